/* iol_corsane_path.cpp
 *     The place of every entity in the job directory tree: one builder per
 *     entity type, the path of a child given by type and name on disk, and
 *     the job-level folders. A name that is not a legal entity name never
 *     becomes part of a path. */
#include "iol.h"

#include "dml.h"

#include <cstring>

#define CORSANE_ENT_NAME_RSET "rule_sets"
#define CORSANE_ENT_NAME_UFILTER "user_filters"
#define CORSANE_FILE_NAME_HDINET "hdi_netlist"

/* True for a name that may name a file or folder of the job: a legal
 * entity name, or one followed by the "$" of a name being swapped. */
static bool disk_name_ok(const char *name)
{
    if (dml__data_check_name(name) == E_OK)
        return true;
    size_t len = std::strlen(name);
    if (len < 2 || len > LEN_NAME || name[len - 1] != '$')
        return false;
    char base[LEN_NAME + 1];
    std::memcpy(base, name, len - 1);
    base[len - 1] = '\0';
    return dml__data_check_name(base) == E_OK;
}

/* The parent, the name on disk (checked against the entity-name rule) and
 * the type of an entity. */
static int ent_props(int id, int *parent, char *db_name, int *type)
{
    int p = NULL_DID, t = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1] = "";
    dml_data_arg a[3] = {DML_ARG("parent", &p), DML_ARG("db_name", name), DML_ARG("type", &t)};
    GEN_RAISE(dml__data_get(id, a, 3));
    if (L_PTR(db_name)) {
        GEN_ASSERT(disk_name_ok(name), IOL_CORSANE_STATUS_ARG);
        std::strcpy(db_name, name);
    }
    if (L_PTR(parent))
        *parent = p;
    if (L_PTR(type))
        *type = t;
    return E_OK;
}

static int ent_type(int id, int *type)
{
    dml_data_arg a = DML_ARG("type", type);
    GEN_RAISE(dml__data_get(id, &a, 1));
    return E_OK;
}

/* J: the directory of the job that owns an entity. */
static int job_dir(int id, char *path)
{
    char dir[LEN_PATH + 1] = "";
    dml_data_arg a = DML_ARG("dir_path", dir);
    GEN_RAISE(dml__data_get(id, &a, 1));
    GEN_RAISE(iol_path_fmt(path, "%s", dir));
    return E_OK;
}

/* J/<word>/D */
static int job_child(int id, const char *word, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char name[LEN_PATH + 1], dir[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, NULL, name, NULL));
    GEN_RAISE(job_dir(id, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, word, name));
    return E_OK;
}

/* S/<word>/D for an entity of a step, checked to be of its type. */
static int stp_child(int id, int want, const char *word, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], base[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == want, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol__corsane_stp_path(parent, base));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", base, word, name));
    return E_OK;
}

/* L/<word>/D (or L/D without a word) for an entity of a layer. */
static int lyr_child(int id, int want, const char *word, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], base[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == want, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol__corsane_lyr_path(parent, base));
    if (word)
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", base, word, name));
    else
        GEN_RAISE(iol_path_fmt(path, "%s/%s", base, name));
    return E_OK;
}

/* iol__corsane_job_path
 *     The job directory of a job. */
int iol__corsane_job_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(job_dir(id, path));
    return E_OK;
}

/* iol__corsane_stp_path
 *     The folder of a step (P/steps/D), symbol (P/symbols/D) or footprint
 *     (P/footprints/D); 60001 for another type. */
int iol__corsane_stp_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], base[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    const char *word = type == DML_ENT_TYPE_STP ? "steps"
                       : type == DML_ENT_TYPE_SYM ? "symbols"
                       : type == DML_ENT_TYPE_FTP ? "footprints"
                                                  : NULL;
    GEN_ASSERT(word != NULL, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol__corsane_ent_path(parent, base));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", base, word, name));
    return E_OK;
}

/* iol__corsane_lyr_path
 *     The folder of a layer: S/layers/D under a step or footprint, the
 *     symbol's own folder under a symbol. */
int iol__corsane_lyr_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE, ptype = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], base[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_LYR, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(ent_type(parent, &ptype));
    GEN_RAISE(iol__corsane_stp_path(parent, base));
    if (ptype == DML_ENT_TYPE_STP || ptype == DML_ENT_TYPE_FTP)
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", base, "layers", name));
    else
        GEN_RAISE(iol_path_fmt(path, "%s", base));
    return E_OK;
}

int iol__corsane_stk_path(int id, char *path) { return job_child(id, "stackups", path); }
int iol__corsane_font_path(int id, char *path) { return job_child(id, "fonts", path); }
int iol__corsane_whl_path(int id, char *path) { return job_child(id, "wheels", path); }
int iol__corsane_wtp_path(int id, char *path) { return job_child(id, "whltemps", path); }
int iol__corsane_btp_path(int id, char *path) { return job_child(id, "bomtemps", path); }
int iol__corsane_pcl_path(int id, char *path) { return job_child(id, "misc", path); }

/* iol__corsane_lst_path
 *     The matrix file, P/matrix/D. */
int iol__corsane_lst_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID;
    char name[LEN_PATH + 1], base[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, NULL));
    GEN_RAISE(iol__corsane_ent_path(parent, base));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", base, "matrix", name));
    return E_OK;
}

/* iol__corsane_atr_path
 *     The attribute table of a job: always J/misc/userattr. */
int iol__corsane_atr_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(job_dir(id, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", dir, "misc", "userattr"));
    return E_OK;
}

int iol__corsane_chk_path(int id, char *path) { return stp_child(id, DML_ENT_TYPE_CHK, "chk", path); }
int iol__corsane_net_path(int id, char *path) { return stp_child(id, DML_ENT_TYPE_NET, "netlists", path); }
int iol__corsane_ncd_path(int id, char *path) { return lyr_child(id, DML_ENT_TYPE_NCD, "ncd", path); }
int iol__corsane_rel_path(int id, char *path) { return lyr_child(id, DML_ENT_TYPE_REL, "relation", path); }
int iol__corsane_cam_path(int id, char *path) { return lyr_child(id, DML_ENT_TYPE_CAM, "vodovo", path); }
int iol__corsane_ncr_path(int id, char *path) { return lyr_child(id, DML_ENT_TYPE_NCR, "ncr", path); }
int iol__corsane_aoi_path(int id, char *path) { return lyr_child(id, DML_ENT_TYPE_AOI, "vizur", path); }
int iol__corsane_not_path(int id, char *path) { return lyr_child(id, DML_ENT_TYPE_NOT, NULL, path); }

/* iol__corsane_bom_path
 *     A BOM of a step, S/boms/D. */
int iol__corsane_bom_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], stp_path[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_BOM, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol__corsane_stp_path(parent, stp_path));
    GEN_ASSERT((STRLEN(stp_path) + STRLEN(name)) <= LEN_PATH + 1, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", stp_path, "boms", name));
    return E_OK;
}

/* iol__corsane_report_path
 *     A report of a job, J/misc/reps/D, or of a step, S/reps/D; a report
 *     under any other parent is refused with 60001. */
int iol__corsane_report_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE, ptype = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], base[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_REP, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(ent_type(parent, &ptype));
    if (ptype == DML_ENT_TYPE_JOB) {
        GEN_RAISE(iol__corsane_job_path(parent, base));
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s/%s", base, "misc", "reps", name));
    } else if (ptype == DML_ENT_TYPE_STP) {
        GEN_RAISE(iol__corsane_stp_path(parent, base));
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", base, "reps", name));
    } else {
        return IOL_CORSANE_STATUS_ARG;
    }
    return E_OK;
}

/* iol__corsane_etr_path
 *     The attribute list of an entity: J/misc/attrlist for the job's own,
 *     P/attrlist for any other entity's. */
int iol__corsane_etr_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE, ptype = DML_ENT_TYPE_NONE;
    GEN_RAISE(ent_props(id, &parent, NULL, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_ETR, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(ent_type(parent, &ptype));
    char base[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(parent, base));
    if (ptype == DML_ENT_TYPE_JOB)
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", base, "misc", "attrlist"));
    else
        GEN_RAISE(iol_path_fmt(path, "%s/%s", base, "attrlist"));
    return E_OK;
}

/* iol__corsane_flms_path
 *     A films entity of a step, S/D. */
int iol__corsane_flms_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], base[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_FLMS, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol__corsane_stp_path(parent, base));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", base, name));
    return E_OK;
}

/* S/layers/F/D for a film under the films entity films_id, F its name. */
static int film_path(int films_id, const char *name, char *path)
{
    int step = NULL_DID;
    char films[LEN_PATH + 1], base[LEN_PATH + 1];
    GEN_RAISE(ent_props(films_id, &step, films, NULL));
    GEN_RAISE(iol__corsane_stp_path(step, base));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s/%s", base, "layers", films, name));
    return E_OK;
}

/* iol__corsane_1flm_path
 *     One film: its films entity taken as a layer of the step, S/layers/F/D. */
int iol__corsane_1flm_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_1FLM, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(film_path(parent, name, path));
    return E_OK;
}

/* iol__corsane_etset_path
 *     The etset of the given name under a parent, P/et/N. */
int iol__corsane_etset_path(int parent, const char *etset_name, char *path)
{
    GEN_ASSERT(parent != NULL_DID && L_PTR (etset_name) && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(dml__data_check_name(etset_name) == E_OK, IOL_CORSANE_STATUS_ARG);
    char base[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(parent, base));
    GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", base, "et", etset_name));
    return E_OK;
}

/* iol__corsane_et_path
 *     An etset: it follows its name, not its name on disk. */
int iol__corsane_et_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID;
    char name[LEN_PATH + 1] = "";
    dml_data_arg a[2] = {DML_ARG("parent", &parent), DML_ARG("name", name)};
    GEN_RAISE(dml__data_get(id, a, 2));
    GEN_RAISE(iol__corsane_etset_path(parent, name, path));
    return E_OK;
}

/* iol__corsane_rep_path
 *     A report: J/misc/reps/D of a job, S/reps/D of a step; 60001 for any
 *     other parent. */
int iol__corsane_rep_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE, ptype = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], out_path[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_REP, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(ent_type(parent, &ptype));
    if (ptype == DML_ENT_TYPE_JOB) {
        char dir[LEN_PATH + 1];
        GEN_RAISE(job_dir(parent, dir));
        GEN_RAISE(iol_path_fmt(out_path, "%s/%s/%s", dir, "misc", "reps"));
    } else if (ptype == DML_ENT_TYPE_STP) {
        char base[LEN_PATH + 1];
        GEN_RAISE(iol__corsane_stp_path(parent, base));
        GEN_RAISE(iol_path_fmt(out_path, "%s/%s", base, "reps"));
    } else {
        GEN_ASSERT(ptype == DML_ENT_TYPE_JOB || ptype == DML_ENT_TYPE_STP, IOL_CORSANE_STATUS_ARG);
    }
    GEN_ASSERT(STRLEN(out_path) + STRLEN(name) < LEN_PATH, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol_path_fmt(path, "%s/%s", out_path, name));
    return E_OK;
}

/* iol__corsane_hdinet_path
 *     The HDI netlist of a step, S/eda/hdi_netlist; 60001 for a step without
 *     EDA data. */
int iol__corsane_hdinet_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE, edaid = NULL_DID;
    GEN_RAISE(ent_props(id, &parent, NULL, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_HDINET, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(dml__eda_get_edaid(parent, &edaid));
    GEN_ASSERT(edaid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    char eda_path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_eda_dir(edaid, eda_path));
    GEN_ASSERT(STRLEN(eda_path) + STRLEN(CORSANE_FILE_NAME_HDINET) < LEN_PATH, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol_path_fmt(path, "%s/%s", eda_path, CORSANE_FILE_NAME_HDINET));
    return E_OK;
}

/* A child of a job kept in a folder of its kind, J/<folder>/D; without
 * with_name the folder itself. */
static int job_child_path(int id, char *path, bool with_name, int kind, const char *folder)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int parent = NULL_DID, type = DML_ENT_TYPE_NONE;
    char name[LEN_PATH + 1], out_path[LEN_PATH + 1];
    GEN_RAISE(ent_props(id, &parent, name, &type));
    GEN_ASSERT(type == kind, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(ent_type(parent, &type));
    GEN_ASSERT(type == DML_ENT_TYPE_JOB, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(job_dir(parent, out_path));
    if (with_name) {
        GEN_ASSERT(STRLEN(out_path) + STRLEN(folder) + STRLEN(name) + 2 < LEN_PATH, IOL_CORSANE_STATUS_ARG);
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", out_path, folder, name));
    } else {
        GEN_ASSERT(STRLEN(out_path) + STRLEN(folder) + 1 < LEN_PATH, IOL_CORSANE_STATUS_ARG);
        GEN_RAISE(iol_path_fmt(path, "%s/%s", out_path, folder));
    }
    return E_OK;
}

/* iol__corsane_rset_path
 *     A rule set of a job, J/rule_sets/D; without with_name the folder of all
 *     rule sets. */
int iol__corsane_rset_path(int id, char *path, bool with_name)
{
    GEN_RAISE(job_child_path(id, path, with_name, DML_ENT_TYPE_RSET, CORSANE_ENT_NAME_RSET));
    return E_OK;
}

/* iol__corsane_ufilter_path
 *     A user filter of a job, J/user_filters/D; without with_name the folder
 *     of all user filters. */
int iol__corsane_ufilter_path(int id, char *path, bool with_name)
{
    GEN_RAISE(job_child_path(id, path, with_name, DML_ENT_TYPE_UFILTER, CORSANE_ENT_NAME_UFILTER));
    return E_OK;
}

static int eda_path_of(int id, char *path)
{
    GEN_RAISE(iol__corsane_eda_dir(id, path));
    return E_OK;
}

typedef int (*path_rtn)(int id, char *path);

static int rset_with_name(int id, char *path) { return iol__corsane_rset_path(id, path, true); }
static int ufilter_with_name(int id, char *path) { return iol__corsane_ufilter_path(id, path, true); }

/* The builders of the entity types, by type code; none for a shapelist. */
static const path_rtn path_rtns[DML_ENT_TYPE_NUM] = {
    iol__corsane_job_path,  iol__corsane_stp_path,   iol__corsane_stp_path,  iol__corsane_lyr_path,
    iol__corsane_stk_path,  iol__corsane_font_path,  iol__corsane_whl_path,  iol__corsane_lst_path,
    iol__corsane_chk_path,  iol__corsane_atr_path,   iol__corsane_pcl_path,  iol__corsane_wtp_path,
    iol__corsane_net_path,  NULL,                    iol__corsane_etr_path,  iol__corsane_ncd_path,
    iol__corsane_rel_path,  iol__corsane_cam_path,   iol__corsane_ncr_path,  eda_path_of,
    iol__corsane_not_path,  iol__corsane_flms_path,  iol__corsane_1flm_path, iol__corsane_aoi_path,
    iol__corsane_et_path,   iol__corsane_bom_path,   iol__corsane_rep_path,  iol__corsane_btp_path,
    iol__corsane_stp_path,  rset_with_name,          iol__corsane_hdinet_path, ufilter_with_name,
};

/* iol__corsane_ent_path
 *     The path of an existing entity in its job's directory tree, by its
 *     type. Returns 0, 60001 (no path for the type, a mismatch, a name
 *     that is not a legal entity name, too long) or a failing read. */
int iol__corsane_ent_path(int id, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    int type = DML_ENT_TYPE_NONE;
    GEN_RAISE(ent_type(id, &type));
    if (type < 0 || type >= DML_ENT_TYPE_NUM || path_rtns[type] == NULL)
        GEN_ASSERT(type & 0, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(path_rtns[type](id, path));
    return E_OK;
}

/* iol__corsane_db_name_path
 *     The path that a child of a type and name on disk has, or would have,
 *     under a parent: the same path as the child's own builder gives, so a
 *     delete, rename or existence test reaches the files that were written.
 *     Returns 0 or 60001 (a job, a shapelist or an unknown type, a name that
 *     is not a legal entity name, too long). */
int iol__corsane_db_name_path(int parent, int type, const char *db_name, char *path_p)
{
    GEN_ASSERT(L_PTR (db_name) && L_PTR (path_p), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(disk_name_ok(db_name), IOL_CORSANE_STATUS_ARG);
    int ptype = DML_ENT_TYPE_NONE;
    GEN_RAISE(ent_type(parent, &ptype));
    char b[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_ent_path(parent, b));
    const char *d = db_name;
    switch (type) {
    case DML_ENT_TYPE_JOB:
        GEN_ASSERT(0, IOL_CORSANE_STATUS_ARG);
        break;
    case DML_ENT_TYPE_STP: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "steps", d)); break;
    case DML_ENT_TYPE_SYM: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "symbols", d)); break;
    case DML_ENT_TYPE_LYR:
        if (ptype == DML_ENT_TYPE_SYM)
            GEN_RAISE(iol_path_fmt(path, "%s", b));
        else
            GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "layers", d));
        break;
    case DML_ENT_TYPE_STK: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "stackups", d)); break;
    case DML_ENT_TYPE_FNT: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "fonts", d)); break;
    case DML_ENT_TYPE_WHL: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "wheels", d)); break;
    case DML_ENT_TYPE_LST: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "matrix", d)); break;
    case DML_ENT_TYPE_CHK: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "chk", d)); break;
    case DML_ENT_TYPE_ATR: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "misc", "userattr")); break;
    case DML_ENT_TYPE_PCL: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "misc", d)); break;
    case DML_ENT_TYPE_WTP: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "whltemps", d)); break;
    case DML_ENT_TYPE_NET: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "netlists", d)); break;
    case DML_ENT_TYPE_ETR:
        if (ptype == DML_ENT_TYPE_JOB)
            GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "misc", "attrlist"));
        else
            GEN_RAISE(iol_path_fmt(path, "%s/%s", b, "attrlist"));
        break;
    case DML_ENT_TYPE_NCD: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "ncd", d)); break;
    case DML_ENT_TYPE_REL: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "relation", d)); break;
    case DML_ENT_TYPE_CAM: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "vodovo", d)); break;
    case DML_ENT_TYPE_NCR: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "ncr", d)); break;
    case DML_ENT_TYPE_EDA: GEN_RAISE(iol_path_fmt(path, "%s/%s", b, "eda")); break;
    case DML_ENT_TYPE_NOT: GEN_RAISE(iol_path_fmt(path, "%s/%s", b, d)); break;
    case DML_ENT_TYPE_FLMS: GEN_RAISE(iol_path_fmt(path, "%s/%s", b, d)); break;
    case DML_ENT_TYPE_1FLM: GEN_RAISE(film_path(parent, d, path)); break;
    case DML_ENT_TYPE_AOI: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "vizur", d)); break;
    case DML_ENT_TYPE_ETS: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "et", d)); break;
    case DML_ENT_TYPE_BOM: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "boms", d)); break;
    case DML_ENT_TYPE_REP:
        if (ptype == DML_ENT_TYPE_JOB)
            GEN_RAISE(iol_path_fmt(path, "%s/%s/%s/%s", b, "misc", "reps", d));
        else
            GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "reps", d));
        break;
    case DML_ENT_TYPE_BTP: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "bomtemps", d)); break;
    case DML_ENT_TYPE_FTP: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "footprints", d)); break;
    case DML_ENT_TYPE_RSET: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "rule_sets", d)); break;
    case DML_ENT_TYPE_HDINET: GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", b, "eda", CORSANE_FILE_NAME_HDINET)); break;
    case DML_ENT_TYPE_UFILTER: {
        const char *p_path = b;
        GEN_ASSERT(STRLEN(p_path) + STRLEN(CORSANE_ENT_NAME_UFILTER) + STRLEN(db_name) + 2 < LEN_PATH,
                   IOL_CORSANE_STATUS_ARG);
        GEN_RAISE(iol_path_fmt(path, "%s/%s/%s", p_path, CORSANE_ENT_NAME_UFILTER, d));
        break;
    }
    default:
        GEN_ASSERT(type & 0, IOL_CORSANE_STATUS_ARG);
    }
    std::strcpy(path_p, path);
    return E_OK;
}

/* J/<word> with a bounded append. */
static int job_folder(int id, const char *word, char *path)
{
    GEN_ASSERT(id != NULL_DID && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(job_dir(id, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, word));
    return E_OK;
}

int iol__corsane_input_dir(int id, char *path) { return job_folder(id, "input", path); }
int iol__corsane_output_dir(int id, char *path) { return job_folder(id, "output", path); }
int iol__corsane_user_dir(int id, char *path) { return job_folder(id, "user", path); }

/* iol__corsane_input_reports_dir
 *     J/user/input_reports, created when missing. */
int iol__corsane_input_reports_dir(int id, int ignored, char *path)
{
    (void)ignored;
    char user[LEN_PATH + 1];
    GEN_RAISE(job_folder(id, "user", user));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", user, "input_reports"));
    if (gen__fs_path_type(path) == 0)
        GEN_RAISE(iol__corsane_mkdir(path));
    return E_OK;
}

/* iol__corsane_lines_dir
 *     S/lines of a step, created when asked and missing. */
int iol__corsane_lines_dir(int stpid, bool create, char *path)
{
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char base[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_stp_path(stpid, base));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", base, "lines"));
    if (create && gen__fs_path_type(path) == 0)
        GEN_RAISE(iol__corsane_mkdir(path));
    return E_OK;
}

/* iol__corsane_is_job_dir
 *     Whether a folder holds a job: both matrix/matrix and steps exist. */
int iol__corsane_is_job_dir(const char *dir, int ignored, bool *ok_p)
{
    (void)ignored;
    GEN_ASSERT(L_PTR (dir) && L_PTR (ok_p), IOL_CORSANE_STATUS_ARG);
    char matrix[LEN_PATH + 1], steps[LEN_PATH + 1];
    *ok_p = false;
    GEN_RAISE(iol_path_fmt(matrix, "%s/%s/%s", dir, "matrix", "matrix"));
    GEN_RAISE(iol_path_fmt(steps, "%s/%s", dir, "steps"));
    *ok_p = gen__fs_path_type(matrix) != 0 && gen__fs_path_type(steps) != 0;
    return E_OK;
}
