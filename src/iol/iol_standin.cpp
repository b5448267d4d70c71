/* iol_standin.cpp
 *     Stand-ins for the job database's services whose modules are not built
 *     yet: start-up hooks, attribute definition and EDA files. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>

int iol__set_question_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

/* ---- iol_eda: a step's EDA data files ---- */

int iol__eda_read(int stpid, const char *path, const char *lyrs_name, const char *comps_name)
{
    (void)stpid, (void)path, (void)lyrs_name, (void)comps_name;
    return E_OK;
}

int iol__eda_write(int edaid, const char *path)
{
    (void)edaid, (void)path;
    return E_OK;
}

/* ---- iol_corsane: entity announcement, report paths, symbol and job writers ---- */

int iol__corsane_announce(int announce, int id)
{
    int type = DML_ENT_TYPE_NONE;
    char name[LEN_NAME + 1] = "";
    dml_data_arg a[2] = {DML_ARG("type", &type), DML_ARG("name", name)};
    GEN_RAISE(dml__data_get(id, a, 2));
    GEN_ASSERT(type >= 0 && type < DML_ENT_TYPE_NUM && name[0], IOL_CORSANE_STATUS_ARG);
    if (announce)
        iol__corsane_msg(0, "%s %s - %s", "saving", dml_ent_type_names[type], name);
    return E_OK;
}

/* A job's reports lie in misc/reps, a step's in reps. */
int iol__corsane_report_path(int repid, char *path)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, ptype = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1] = "";
    dml_data_arg a[2] = {DML_ARG("parent", &parent), DML_ARG("db_name", name)};
    GEN_RAISE(dml__data_get(repid, a, 2));
    dml_data_arg t = DML_ARG("type", &ptype);
    GEN_RAISE(dml__data_get(parent, &t, 1));
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(parent, dir));
    GEN_RAISE(iol_path_fmt(path, ptype == DML_ENT_TYPE_JOB ? "%s/misc/%s/%s" : "%s/%s/%s", dir, "reps", name));
    return E_OK;
}

/* The job writer without the entity tree: the write lock around nothing, then
 * misc/last_save, the job name file and misc/info. */
int iol__corsane_save_job(int jobid)
{
    char name[LEN_NAME + 1] = "";
    dml_data_arg a = DML_ARG("name", name);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    GEN_RAISE(iol__corsane_lock("w", name));
    GEN_RAISE(iol__corsane_unlock("w", name));
    GEN_RAISE(iol__corsane_write_last_save(jobid));
    GEN_RAISE(iol__corsane_write_job_name(name));
    GEN_RAISE(iol__corsane_save_info(jobid));
    return E_OK;
}

int iol__corsane_save_quiet(int jobid, iol_corsane_msg_rtn rtn, int client)
{
    iol__corsane_set_msg_rtn(rtn, client);
    iol__corsane_set_old_version_save(false);
    GEN_RAISE(iol__corsane_save_job(jobid));
    return E_OK;
}

/* ---- iol_eda: component layers ---- */

int iol__eda_read_comps(int stpid, const char *path, int lyrid, int side)
{
    (void)stpid, (void)path, (void)lyrid, (void)side;
    return E_OK;
}

int iol__eda_write_comps(int lyrid, const char *path)
{
    (void)lyrid;
    char file[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(file, "%s/%s", path, "components"));
    FILE *fp = iol__corsane_file_open(file, "w");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

/* ---- iol_corsane: the features-file writer ---- */

int iol__corsane_write_features(const char *path, int lyrid, const iol_fsym_struc *fsyms, int num_fsyms)
{
    (void)fsyms, (void)num_fsyms;
    int num_f = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num_f));
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    for (int i = 0; i < num_f; i++)
        std::fprintf(fp, "#%d\n", i);
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

/* ---- iol_corsane: relations, notes, entity save ---- */

int iol__corsane_rel_read(int lyrid, const char *name, int *relid_p)
{
    (void)lyrid, (void)name;
    GEN_ASSERT(L_PTR(relid_p), IOL_CORSANE_STATUS_ARG);
    *relid_p = NULL_DID;
    return E_OK;
}

int iol__corsane_not_read(int lyrid, int *notid_p)
{
    (void)lyrid, (void)notid_p;
    return E_OK;
}

int iol__corsane_save_ent(int id)
{
    (void)id;
    return E_OK;
}

/* ---- iol_serv: user filters and rule sets; iol_hdinets: HDI netlists ---- */

/* Each writes an empty file; a folder that does not exist fails. */
static int standin_empty_file(const char *path)
{
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

int iol__serv_write_ufilter(int ufid, const char *path)
{
    (void)ufid;
    return standin_empty_file(path);
}

int iol__serv_write_rset(int rsid, const char *path)
{
    (void)rsid;
    return standin_empty_file(path);
}

int iol__hdinets_write(int id, const char *path)
{
    (void)id;
    return standin_empty_file(path);
}

/* ---- job and step files whose readers are not built: the entity is made,
 * nothing is read, and each kind is reported once ---- */

static void standin_warn_once(bool *warned, const char *what)
{
    if (*warned)
        return;
    *warned = true;
    gen__log_print(GEN_LOG_TYPE_WARNING, "%s are not read or written by this program\n", what);
}

static int standin_entity(int parent, int type, const char *name, int *id_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (id_p), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(dml__data_create(type, name, parent, 0, id_p));
    return E_OK;
}

int iol__serv_read_ufilter(int ufid, const char *path)
{
    static bool warned = false;
    (void)ufid, (void)path;
    standin_warn_once(&warned, "user filters");
    return E_OK;
}

int iol__serv_read_rset(int rsid, const char *path)
{
    static bool warned = false;
    (void)rsid, (void)path;
    standin_warn_once(&warned, "rule sets");
    return E_OK;
}

int iol__corsane_whl_read(int jobid, const char *name, int *whlid_p)
{
    static bool warned = false;
    standin_warn_once(&warned, "wheels");
    GEN_RAISE(standin_entity(jobid, DML_ENT_TYPE_WHL, name, whlid_p));
    return E_OK;
}

int iol__corsane_chk_read(int stpid, const char *name, int mode, int *chkid_p)
{
    static bool warned = false;
    (void)mode;
    standin_warn_once(&warned, "checklists");
    GEN_RAISE(standin_entity(stpid, DML_ENT_TYPE_CHK, name, chkid_p));
    return E_OK;
}

int iol__corsane_chk_needs_update(int chkid, bool *update_p)
{
    (void)chkid;
    GEN_ASSERT(L_PTR (update_p), IOL_CORSANE_STATUS_ARG);
    *update_p = false;
    return E_OK;
}

int iol__corsane_chk_update(int chkid)
{
    (void)chkid;
    return E_OK;
}

int iol__corsane_net_read(int stpid, const char *name, int *netid_p)
{
    static bool warned = false;
    standin_warn_once(&warned, "netlists");
    GEN_RAISE(standin_entity(stpid, DML_ENT_TYPE_NET, name, netid_p));
    return E_OK;
}

int iol__corsane_emb_comps_read(int stpid)
{
    (void)stpid;
    return E_OK;
}

int iol__corsane_emb_comps_write(int stpid)
{
    (void)stpid;
    return E_OK;
}

/* ---- iol_eda: the parts-library packages of a step's EDA data (none) ---- */

int iol__eda_has_rlq_pkgs(int edaid, bool *needed_p)
{
    (void)edaid;
    GEN_ASSERT(L_PTR (needed_p), IOL_CORSANE_STATUS_ARG);
    *needed_p = false;
    return E_OK;
}

int iol__eda_reorder_pkgs(int edaid)
{
    (void)edaid;
    return E_OK;
}

int iol__eda_mark_comp_lyrs(int edaid)
{
    (void)edaid;
    return E_OK;
}
