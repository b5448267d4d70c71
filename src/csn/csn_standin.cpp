/* csn_standin.cpp
 *     Stand-ins for framework services whose real modules are not built yet:
 *     the site framework, the configuration table and the job list. */
#include "csn.h"

#include <cstdio>

/* ---- csn_fw ---- */

int csn__fw_init(void)
{
    return E_OK;
}

/* ---- csn_cfg ---- */

int csn__cfg_init(void)
{
    return E_OK;
}

int csn__cfg_jox_init(void)
{
    return E_OK;
}

int csn__cfg_set_rtns(csn_cfg_rtn units, csn_cfg_rtn layer_matrix, csn_cfg_rtn accept, csn_cfg_rtn envelope,
                      csn_cfg_rtn fifth)
{
    (void)units;
    (void)layer_matrix;
    (void)accept;
    (void)envelope;
    (void)fifth;
    return E_OK;
}

/* ---- csn_fwutil: a job list of one entry ---- */

namespace {
char last_job_name[LEN_NAME + 1] = "";
char last_job_path[LEN_PATH + 1] = "";
}

int csn__fwutil_get_path(int search_type, const char *name, char *path, int size)
{
    (void)search_type;
    if (!L_PTR(path) || size <= 0)
        return 354001;
    std::snprintf(path, (std::size_t)size, "%s/%s", gen__kavro_get_epath(), name ? name : "");
    return E_OK;
}

int csn__fwutil_job_add(const char *path, const char *name)
{
    if (!L_PTR(path) || !L_PTR(name))
        return 354001;
    gen__str_cpy(last_job_path, path, LEN_PATH);
    gen__str_cpy(last_job_name, name, LEN_NAME);
    return E_OK;
}

int csn__fwutil_job_last(char *name)
{
    if (!L_PTR(name))
        return 354001;
    gen__str_cpy(name, last_job_name, LEN_NAME);
    gen__str_lower(name);
    return E_OK;
}
