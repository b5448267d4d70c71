/* csn_standin.cpp
 *     Stand-ins for framework services whose real modules are not built yet:
 *     the job-list locks, the configuration popup's commands and the job and
 *     database list files (the viewer never reads them). */
#include "csn.h"

/* ---- csn_fw ---- */

int csn__fw_init(void)
{
    return E_OK;
}

/* ---- csn_cfg: the popup's "config_edit" and "get_config" are not registered ---- */

int csn__cfg_popup_register(void)
{
    return E_OK;
}

/* ---- csn_fwutil: empty job and database lists ---- */

int csn__fwutil_joblist_read(csn_job_struc **jobs_p, int *num_p)
{
    GEN_ASSERT(L_PTR(jobs_p) && L_PTR(num_p), 354001);
    *jobs_p = nullptr;
    *num_p = 0;
    return E_OK;
}

int csn__fwutil_dblist_read(csn_db_struc **dbs_p, int *num_p)
{
    GEN_ASSERT(L_PTR(dbs_p) && L_PTR(num_p), 354001);
    *dbs_p = nullptr;
    *num_p = 0;
    return E_OK;
}

/* The configuration popup is not built: opening it only reports. */
int csn__cfg_popup(void)
{
    gen__log_report("WARNING", "the configuration popup is not available");
    return E_OK;
}
