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
#include <vector>
#include <set>
#include <string>

int iol__set_question_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

/* ---- iol_eda: services the step EDA reader and writer call ---- */

/* Pin types keep what the data file says. */
int iol__eda_pin_type_override(int edaid)
{
    (void)edaid;
    return E_OK;
}

/* The package file is never read, nor its header and trailer taken apart,
 * nor its counts checked. */
int iol__eda_read_rlq_pkgs(int compress, int mode, const char *eda_path, char **text_p, int *len_p)
{
    (void)compress, (void)mode, (void)eda_path;
    GEN_ASSERT(L_PTR(text_p) && L_PTR(len_p), IOL_EDA_STATUS_ARG);
    *text_p = nullptr;
    *len_p = 0;
    return E_OK;
}

int iol__eda_read_rlq_hdr(const char *text, gen_str_sprintf_struc *hdr, const char **rest_p)
{
    (void)hdr;
    GEN_ASSERT(L_PTR(rest_p), IOL_EDA_STATUS_ARG);
    *rest_p = text;
    return E_OK;
}

int iol__eda_cut_rlq_trailer(char *rest)
{
    (void)rest;
    return E_OK;
}

int iol__eda_check_rlq_counts(int edaid, uint8_t read_flag, const char *hdr_text)
{
    (void)edaid, (void)read_flag, (void)hdr_text;
    return E_OK;
}

/* No package file is written: no header, no trailer, nothing on disk. */
int iol__eda_write_rlq_hdr(gen_str_sprintf_struc *text, int edaid, uint8_t *written_p)
{
    (void)text, (void)edaid;
    GEN_ASSERT(L_PTR(written_p), IOL_EDA_STATUS_ARG);
    *written_p = 0;
    return E_OK;
}

int iol__eda_write_rlq_trailer(gen_str_sprintf_struc *text)
{
    (void)text;
    return E_OK;
}

int iol__eda_write_rlq_pkgs(int compress, int mode, const char *text, int len, const char *eda_path, int gzip)
{
    (void)compress, (void)mode, (void)text, (void)len, (void)eda_path, (void)gzip;
    return E_OK;
}

/* ---- iol_corsane: report paths ---- */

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

/* ---- iol_hdinets: HDI netlists ---- */

/* Writes an empty file; a folder that does not exist fails. */
static int standin_empty_file(const char *path)
{
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

int iol__hdinets_write(int id, const char *path)
{
    (void)id;
    return standin_empty_file(path);
}

/* ---- embedded components whose reader is not built ---- */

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
