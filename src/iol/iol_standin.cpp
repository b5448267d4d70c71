/* iol_standin.cpp
 *     Stand-ins for the job database's services whose modules are not built
 *     yet: start-up hooks, attribute definition and EDA files. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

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

/* ---- iol_serv: attribute definition files ---- */

int iol__serv_read_atr(int atrid, const char *path, int apply_force_lib)
{
    (void)atrid, (void)path, (void)apply_force_lib;
    return E_OK;
}

int iol__serv_write_atr(int atrid, const char *path)
{
    (void)atrid, (void)path;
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

/* ---- iol_corsane: features files ---- */

static bool standin_keep_polygon_direction = false;

int iol__corsane_set_keep_poly_dir(bool flag)
{
    standin_keep_polygon_direction = flag;
    return E_OK;
}

int iol__corsane_read_features(const char *path, int lyrid)
{
    (void)lyrid;
    FILE *fp = iol__corsane_file_open(path, "r");
    if (!fp)
        return IOL_CORSANE_STATUS_MISSING;
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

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

/* ---- iol_corsane: tools, plot parameters, relations, notes, entity save ---- */

int iol__corsane_read_tools(int lyrid)
{
    (void)lyrid;
    return E_OK;
}

int iol__corsane_write_tools(int lyrid)
{
    (void)lyrid;
    return E_OK;
}

int iol__corsane_read_lpd(int lyrid)
{
    (void)lyrid;
    return E_OK;
}

int iol__corsane_write_lpd(int lyrid)
{
    (void)lyrid;
    return E_OK;
}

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
