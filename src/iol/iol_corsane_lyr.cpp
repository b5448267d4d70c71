/* iol_corsane_lyr.cpp
 *     Layers on disk: a layer entity is created with the routines through
 *     which the data model reads it on first use; reading finds "features" or
 *     "features.Z" (uncompressed into a private temporary file), holds the
 *     job lock and reads the side files; writing puts the features back,
 *     compressed from a number of feature slots, with the layer's children. */
#include "iol.h"
#include "iol_commit.h"
#include "iol_eda_p.h"

#include "dml.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

#define CORSANE_FILE_NAME_FEATURES "features"
#define CORSANE_FILE_NAME_COMPONENTS "components"
#define CORSANE_FILE_NAME_SHAPES "shapes"
#define IOL_MIN_F_COMP_DEFAULT 1000

static bool cfg_flag(const char *name, bool def)
{
    bool v = def;
    return iol_cfg_value(name, &v, NULL) ? v : def;
}

/* Removes a file (during a save, when the save ends); a failure is
 * reported and answered 60001. */
static int remove_file(const char *path)
{
    if (iol__corsane_commit_active()) {
        GEN_RAISE(iol__corsane_commit_unlink(path));
        return E_OK;
    }
    int status = ::unlink(path) == 0 || errno == ENOENT ? 0 : -1;
    if (status != 0) {
        GEN_SYS_ERROR("unlink");
        GEN_ASSERT(status == 0, IOL_CORSANE_STATUS_ARG);
    }
    return E_OK;
}

/* True when the compressed form of a file exists, path then naming it (a
 * final lower-case "z" is accepted). */
static bool compressed_exists(char *path)
{
    return gen__fs_path_missing(path) == 0;
}

/* iol__corsane_lyr_init
 *     Placeholder step of opening a layer: always 0. */
int iol__corsane_lyr_init(int lyrid)
{
    (void)lyrid;
    return E_OK;
}

/* iol__corsane_lyr_write_init
 *     Placeholder step of writing a layer: always 0. */
int iol__corsane_lyr_write_init(int lyrid)
{
    (void)lyrid;
    return E_OK;
}

/* iol__corsane_dir_f_path
 *     The features file of a folder: "features.Z" (or ".z") when it exists,
 *     to be uncompressed, else "features". Returns 0 or 60001. */
int iol__corsane_dir_f_path(const char *dir, char *path_p, bool *uncompress_p)
{
    GEN_ASSERT(L_PTR (path_p) && L_PTR (uncompress_p), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(L_PTR (dir), IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(iol_path_fmt(path_p, "%s/%s.Z", dir, CORSANE_FILE_NAME_FEATURES));
    *uncompress_p = compressed_exists(path_p);
    if (!*uncompress_p)
        GEN_RAISE(iol_path_fmt(path_p, "%s/%s", dir, CORSANE_FILE_NAME_FEATURES));
    return E_OK;
}

/* iol__corsane_lyr_f_path
 *     The features file of a layer, as iol__corsane_dir_f_path. */
int iol__corsane_lyr_f_path(int lyrid, char *path_p, bool *uncompress_p)
{
    GEN_ASSERT(L_PTR (path_p) && L_PTR (uncompress_p), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_lyr_path(lyrid, dir));
    GEN_RAISE(iol__corsane_dir_f_path(dir, path_p, uncompress_p));
    return E_OK;
}

/* iol__corsane_comp_f_path
 *     The components file of the component layer of one side (0 top, 1
 *     bottom) of a job's step, chosen in a force mode: "components.Z" (or
 *     ".z") when it exists, to be uncompressed, else "components". A step
 *     without EDA data or without such a layer: 60001. */
int iol__corsane_comp_f_path(int jobid, const char *step_name, int side, int force_mode, char *path_p,
                             bool *uncompress_p)
{
    GEN_ASSERT(L_PTR (step_name) && L_PTR (path_p) && L_PTR (uncompress_p), IOL_CORSANE_STATUS_ARG);
    int32_t exists = 0;
    int stpid = NULL_DID, edaid = NULL_DID, lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, step_name, jobid, 0, &exists, &stpid));
    GEN_ASSERT(exists && stpid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    GEN_ASSERT(edaid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
    GEN_ASSERT(lyrid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_lyr_path(lyrid, dir));
    GEN_RAISE(iol_path_fmt(path_p, "%s/%s.Z", dir, CORSANE_FILE_NAME_COMPONENTS));
    *uncompress_p = compressed_exists(path_p);
    if (!*uncompress_p)
        GEN_RAISE(iol_path_fmt(path_p, "%s/%s", dir, CORSANE_FILE_NAME_COMPONENTS));
    return E_OK;
}

/* iol__corsane_lyr_db_data_set
 *     Sets db_data: the layer's folder holds a non-empty "features", a
 *     "features.Z", a non-empty "components" or a "components.Z". */
int iol__corsane_lyr_db_data_set(int lyrid)
{
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_lyr_path(lyrid, dir));
    bool data = false;
    for (const char *file : {CORSANE_FILE_NAME_FEATURES, CORSANE_FILE_NAME_COMPONENTS}) {
        GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, file));
        if (gen__fs_file_size(path) > 0) {
            data = true;
            break;
        }
        GEN_RAISE(iol_path_fmt(path, "%s/%s.Z", dir, file));
        if (compressed_exists(path)) {
            data = true;
            break;
        }
    }
    dml_data_arg a = DML_ARG("db_data", (std::intptr_t)(data ? 1 : 0));
    GEN_RAISE(dml__data_set(lyrid, &a, 1));
    return E_OK;
}

/* The job, the parent's type and the job's name of a layer. */
static int lyr_context(int lyrid, int *jobid, int *ptype, char *job_name)
{
    int parent = NULL_DID;
    dml_data_arg a[2] = {DML_ARG("jobid", jobid), DML_ARG("parent", &parent)};
    GEN_RAISE(dml__data_get(lyrid, a, 2));
    dml_data_arg t = DML_ARG("type", ptype);
    GEN_RAISE(dml__data_get(parent, &t, 1));
    dml_data_arg n = DML_ARG("name", job_name);
    GEN_RAISE(dml__data_get(*jobid, &n, 1));
    return E_OK;
}

static int set_is_read(int lyrid)
{
    dml_data_arg a = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(lyrid, &a, 1));
    return E_OK;
}

/* Parses a features file into the layer, uncompressing it first when
 * needed; the temporary copy is deleted on every path. */
static int read_features_file(int lyrid, const char *path, bool uncompress)
{
    char tmp[LEN_PATH + 1] = "";
    const char *file = path;
    if (uncompress) {
        GEN_RAISE(iol__corsane_uncompress_file(path, tmp));
        file = tmp;
    }
    int status = dml__fatr_load_mode(lyrid, true);
    if (status == E_OK)
        status = iol__corsane_read_features(file, lyrid);
    if (uncompress)
        ::unlink(tmp);
    int off = dml__fatr_load_mode(lyrid, false);
    if (status == E_OK)
        status = off;
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

/* The reading after the lock: features, then the side files. */
static int lyr_read_locked(int lyrid, const char *path, bool uncompress, int ptype)
{
    GEN_RAISE(read_features_file(lyrid, path, uncompress));
    if (ptype != DML_ENT_TYPE_FTP) {
        GEN_RAISE(iol__corsane_read_tools(lyrid));
        if (cfg_flag("iol_img_use_plotprms", false))
            GEN_RAISE(iol__corsane_read_lpd(lyrid));
        int relid = NULL_DID;
        GEN_RAISE(iol__corsane_read_relation(lyrid, "relation", &relid));
    }
    GEN_RAISE(set_is_read(lyrid));
    return E_OK;
}

/* iol__corsane_lyr_comp_read
 *     Reads a component layer (lyr_comp 1 top, 2 bottom) from its
 *     "components" file. Returns 0, 60019 (read already), 60001, or the
 *     reader's status. */
int iol__corsane_lyr_comp_read(int lyrid)
{
    int32_t is_read = 0, lyr_comp = 0;
    dml_data_arg a[2] = {DML_ARG("is_read", &is_read), DML_ARG("lyr_comp", &lyr_comp)};
    GEN_RAISE(dml__data_get(lyrid, a, 2));
    if (is_read)
        GEN_RAISE(IOL_CORSANE_STATUS_IS_READ);
    if (lyr_comp != 1 && lyr_comp != 2)
        GEN_ASSERT(lyr_comp & 0, IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], path[LEN_PATH + 1], job_name[LEN_NAME + 1] = "";
    GEN_RAISE(iol__corsane_lyr_path(lyrid, dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, CORSANE_FILE_NAME_COMPONENTS));
    int jobid = NULL_DID, ptype = DML_ENT_TYPE_NONE, parent = NULL_DID;
    GEN_RAISE(lyr_context(lyrid, &jobid, &ptype, job_name));
    dml_data_arg p = DML_ARG("parent", &parent);
    GEN_RAISE(dml__data_get(lyrid, &p, 1));
    bool lock = ptype == DML_ENT_TYPE_STP;
    if (lock)
        GEN_RAISE(iol__corsane_lock("r", job_name));
    int status = iol__eda_read_comps(parent, path, lyrid, lyr_comp == 1 ? 0 : 1);
    if (status == E_OK)
        status = set_is_read(lyrid);
    if (lock) {
        int st = iol__corsane_unlock("r", job_name);
        if (status == E_OK)
            status = st;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_lyr_read
 *     Reads a layer's features and side files, once, change tracking off;
 *     a step layer under the job's read lock. Returns 0, 60019 (read
 *     already), or the failing step's status; the lock and the uncompressed
 *     copy are released on every path. */
int iol__corsane_lyr_read(int lyrid)
{
    int32_t is_read = 0, lyr_comp = 0;
    dml_data_arg a[2] = {DML_ARG("is_read", &is_read), DML_ARG("lyr_comp", &lyr_comp)};
    GEN_RAISE(dml__data_get(lyrid, a, 2));
    if (is_read)
        GEN_RAISE(IOL_CORSANE_STATUS_IS_READ);
    GEN_RAISE(dml__data_set_track(0));
    if (lyr_comp != 0) {
        GEN_RAISE(iol__corsane_lyr_comp_read(lyrid));
        return E_OK;
    }
    char path[LEN_PATH + 1], job_name[LEN_NAME + 1] = "";
    bool uncompress = false;
    GEN_RAISE(iol__corsane_lyr_f_path(lyrid, path, &uncompress));
    int jobid = NULL_DID, ptype = DML_ENT_TYPE_NONE;
    GEN_RAISE(lyr_context(lyrid, &jobid, &ptype, job_name));
    bool lock = ptype == DML_ENT_TYPE_STP;
    if (lock)
        GEN_RAISE(iol__corsane_lock("r", job_name));
    int status = lyr_read_locked(lyrid, path, uncompress, ptype);
    if (lock) {
        int st = iol__corsane_unlock("r", job_name);
        if (status == E_OK)
            status = st;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_lyr_f_read
 *     The reading routine a layer holds: reads it and sets change tracking
 *     back as it was, so that reading never counts as a change. */
int iol__corsane_lyr_f_read(int lyrid)
{
    bool keep = true;
    if (iol_cfg_value("iol_keep_polygon_direction", &keep, NULL))
        GEN_RAISE(iol__corsane_set_keep_poly_dir(keep));
    int track = 0;
    GEN_RAISE(dml__data_get_track(&track));
    int status = iol__corsane_lyr_read(lyrid);
    if (status == E_OK)
        status = iol__eda_fid_check_lyr(lyrid);
    dml__data_set_track(track);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_lyr_text_file
 *     A readable features file of a layer without reading the layer: the file
 *     itself, or an uncompressed temporary copy (*delete_file_p TRUE: the
 *     caller deletes it). path holds LEN_PATH + 1 bytes. */
int iol__corsane_lyr_text_file(int lyrid, char *path, bool *delete_file_p)
{
    bool *delete_file = delete_file_p;
    GEN_ASSERT(L_PTR (path) && L_PTR (delete_file), IOL_CORSANE_STATUS_ARG);
    *delete_file = false;
    char fpath[LEN_PATH + 1];
    bool uncompress = false;
    GEN_RAISE(iol__corsane_lyr_f_path(lyrid, fpath, &uncompress));
    if (!uncompress) {
        std::strcpy(path, fpath);
        return E_OK;
    }
    *delete_file = true;
    GEN_RAISE(iol__corsane_temp_file(path));
    iol__corsane_msg(0, "un-compressing features file - %s", fpath);
    int status = gen__fs_uncompress_file(fpath, path);
    if (status != E_OK) {
        ::unlink(path);
        *delete_file = false;
        GEN_RAISE(status);
    }
    return E_OK;
}

/* A new layer entity with its reading routines, db_data and opening step. */
static int lyr_create(int parent, const char *name, int temporary, int *lyrid_p)
{
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, name, parent, temporary, lyrid_p));
    dml_data_arg a[2] = {DML_ARG("read_lyr_f", (std::intptr_t)iol__corsane_lyr_f_read),
                         DML_ARG("read_text_file", (std::intptr_t)iol__corsane_lyr_text_file)};
    GEN_RAISE(dml__data_set(*lyrid_p, a, 2));
    GEN_RAISE(iol__corsane_lyr_db_data_set(*lyrid_p));
    GEN_RAISE(iol__corsane_lyr_init(*lyrid_p));
    return E_OK;
}

static int lyr_notes_read(int lyrid)
{
    int notid = NULL_DID;
    GEN_RAISE(dml__notes_get_notid(lyrid, &notid));
    if (notid == NULL_DID)
        return E_OK;
    char path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_not_path(notid, path));
    if (gen__fs_file_size(path) <= 0) {
        dml_data_arg a = DML_ARG("is_read", 1);
        GEN_RAISE(dml__data_set(notid, &a, 1));
        return E_OK;
    }
    GEN_RAISE(dml__notes_set_reading(true));
    int status = iol__corsane_read_notes(lyrid, &notid);
    dml__notes_set_reading(false);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_lyr_open
 *     Finds the layer name under parent or creates it with its reading
 *     routines; reads it now when asked, then its attrlist and, with
 *     with_notes, its notes. A failed reading leaves the layer empty.
 *     Returns 0, 60001 or the failing step's status. */
int iol__corsane_lyr_open(int parent, const char *name, bool read_now, int *lyrid_p, bool with_notes)
{
    int *lyrid = lyrid_p;
    GEN_ASSERT(L_PTR (name) && L_PTR (lyrid), IOL_CORSANE_STATUS_ARG);
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, parent, 0, &exists, &id));
    if (!exists)
        GEN_RAISE(lyr_create(parent, name, 0, &id));
    if (read_now) {
        int status = iol__corsane_lyr_f_read(id);
        if (status != E_OK) {
            GEN_CHECK(dml__f_lyr_clear(id) == E_OK);
            GEN_RAISE(status);
        }
    }
    int status = iol__corsane_read_attrlist(id);
    if (status != E_OK) {
        GEN_CHECK(dml__f_lyr_clear(id) == E_OK);
        GEN_RAISE(status);
    }
    if (with_notes)
        GEN_RAISE(lyr_notes_read(id));
    *lyrid = id;
    return E_OK;
}

/* iol__corsane_lyr_dir_read
 *     Fills a layer from the features file of a given folder, with its
 *     tools. Returns 0, 60019 (read already) or the failing step's status. */
int iol__corsane_lyr_dir_read(const char *dir, int lyrid)
{
    int32_t is_read = 0;
    dml_data_arg a = DML_ARG("is_read", &is_read);
    GEN_RAISE(dml__data_get(lyrid, &a, 1));
    if (is_read)
        GEN_RAISE(IOL_CORSANE_STATUS_IS_READ);
    char path[LEN_PATH + 1], job_name[LEN_NAME + 1] = "";
    bool uncompress = false;
    GEN_RAISE(iol__corsane_dir_f_path(dir, path, &uncompress));
    int jobid = NULL_DID, ptype = DML_ENT_TYPE_NONE;
    GEN_RAISE(lyr_context(lyrid, &jobid, &ptype, job_name));
    bool lock = ptype == DML_ENT_TYPE_STP;
    if (lock)
        GEN_RAISE(iol__corsane_lock("r", job_name));
    int status = read_features_file(lyrid, path, uncompress);
    if (status == E_OK)
        status = iol__corsane_read_tools(lyrid);
    if (status == E_OK)
        status = set_is_read(lyrid);
    if (lock) {
        int st = iol__corsane_unlock("r", job_name);
        if (status == E_OK)
            status = st;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_tmp_lyr_read
 *     Creates a temporary layer under parent and, with read, fills it from
 *     the features file of the folder dir. */
int iol__corsane_tmp_lyr_read(int parent, const char *dir, bool read, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (dir) && L_PTR (lyrid_p), IOL_CORSANE_STATUS_ARG);
    int id = NULL_DID;
    GEN_RAISE(lyr_create(parent, NULL, 1, &id));
    if (read)
        GEN_RAISE(iol__corsane_lyr_dir_read(dir, id));
    *lyrid_p = id;
    return E_OK;
}

/* Compresses <dir>/<file> into <file>.Z when asked to; either form is left
 * alone, never both. Without the compress program the plain file stays. */
static int compress_file(const char *dir, const char *file, const char *message)
{
    char plain[LEN_PATH + 1], packed[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(plain, "%s/%s", dir, file));
    GEN_RAISE(iol_path_fmt(packed, "%s/%s.Z", dir, file));
    iol__corsane_msg(0, message, plain);
    int done = 0;
    int status = iol__corsane_commit_packed(plain, packed, &done);
    if (status == GEN_FS_STATUS_ARG)
        return E_OK; /* the program is missing or cannot start: the file stays plain */
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_shapes_write
 *     Writes the layer's shape buffer as "shapes" (compressed when it pays)
 *     into the layer folder path, when CORSANE_WRITE_SHAPES is exactly "1"
 *     and the full system gives a buffer. Returns 0, 60001 or 60005. */
int iol__corsane_shapes_write(const char *path, int lyrid)
{
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    const char *env = std::getenv("CORSANE_WRITE_SHAPES");
    if (!env || std::strcmp(env, "1") != 0)
        return E_OK;
    char *buf = NULL;
    int size = 0;
    GEN_RAISE(dml__fcb_lyr2buf(lyrid, &buf, &size));
    if (!L_PTR(buf))
        return E_OK;
    char file[LEN_PATH + 1];
    int status = iol_path_fmt(file, "%s/%s", path, CORSANE_FILE_NAME_SHAPES);
    FILE *fp = status == E_OK ? iol__corsane_file_open(file, "w") : NULL;
    if (!fp) {
        GEN_FREE(buf);
        return IOL_CORSANE_STATUS_OPEN;
    }
    iol_out_struc *out = (iol_out_struc *)GEN_MALLOC(sizeof(iol_out_struc));
    if (!GEN_CHECK(out != NULL)) {
        GEN_FREE(buf);
        iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_ARG;
    }
    out->fp = fp;
    out->size = 0;
    for (int at = 0; at < size; at += IOL_OUT_BUF_SIZE) {
        int piece = size - at < IOL_OUT_BUF_SIZE ? size - at : IOL_OUT_BUF_SIZE;
        if (iol__corsane_out_write_raw(out, buf + at, piece) != piece) {
            GEN_FREE(buf);
            GEN_FREE(out);
            iol__corsane_file_close_err(fp);
            return IOL_CORSANE_STATUS_ARG;
        }
    }
    GEN_FREE(buf);
    int flushed = iol__corsane_out_write(out, NULL);
    GEN_FREE(out);
    if (flushed < 0) {
        iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_ARG;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    char packed[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(packed, "%s/%s.Z", path, CORSANE_FILE_NAME_SHAPES));
    GEN_RAISE(remove_file(packed));
    GEN_RAISE(compress_file(path, CORSANE_FILE_NAME_SHAPES, "compressing shapes file - %s"));
    return E_OK;
}

/* The features file of a layer, with its symbol list. */
static int write_features_file(int lyrid, const char *path)
{
    dml_fsym_hist_struc *hist = NULL;
    int num_hist = 0, alloc_hist = 0;
    GEN_RAISE(dml__f_fsym_hist(&lyrid, 1, NULL, DML_F_FIND_ALL, &hist, &num_hist, &alloc_hist));
    iol_fsym_struc *fsyms = NULL;
    if (num_hist > 0) {
        fsyms = (iol_fsym_struc *)GEN_MALLOC((size_t)num_hist * sizeof(iol_fsym_struc));
        if (!GEN_CHECK(fsyms != NULL)) {
            GEN_FREE(hist);
            return IOL_CORSANE_STATUS_ALLOC;
        }
        for (int i = 0; i < num_hist; i++) {
            fsyms[i].sym_type = hist[i].sym_type;
            fsyms[i].sym = hist[i].sym;
        }
        GEN_FREE(hist);
    }
    int status = iol__corsane_write_features(path, lyrid, fsyms, num_hist);
    if (fsyms)
        GEN_FREE(fsyms);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_write_features_dir
 *     Writes a layer's features file as dir/features, with the symbols the
 *     layer uses. */
int iol__corsane_write_features_dir(int lyrid, const char *dir)
{
    GEN_ASSERT(L_PTR (dir), IOL_CORSANE_STATUS_ARG);
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, CORSANE_FILE_NAME_FEATURES));
    GEN_RAISE(write_features_file(lyrid, path));
    return E_OK;
}

/* The layer's own children saved with it: NC, AOI, NC-route sets, notes,
 * films and mania sets that are not temporary. */
static int lyr_children_write(int lyrid)
{
    dml_id_list_struc kids = {NULL, 0};
    GEN_RAISE(dml__data_children_get(lyrid, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        int id = kids.ids[i];
        if (id == NULL_DID)
            continue;
        int type = DML_ENT_TYPE_NONE;
        uint8_t temporary = 0;
        dml_data_arg a[2] = {DML_ARG("type", &type), DML_ARG("temporary", &temporary)};
        status = dml__data_get(id, a, 2);
        if (status != E_OK || temporary)
            continue;
        if (type == DML_ENT_TYPE_NCD || type == DML_ENT_TYPE_CAM || type == DML_ENT_TYPE_NCR ||
            type == DML_ENT_TYPE_NOT || type == DML_ENT_TYPE_1FLM || type == DML_ENT_TYPE_AOI)
            status = iol__corsane_save_ent(id);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_lyr_write
 *     Saves a layer: its features file ("components" and an empty "features"
 *     for a component layer), a step layer compressed from iol_min_f_comp
 *     feature slots, its relation, shapes, tools and plot parameters, and
 *     its children. Returns 0, 60001, 60005 or the failing step's status. */
int iol__corsane_lyr_write(int lyrid)
{
    int parent = NULL_DID, ptype = DML_ENT_TYPE_NONE;
    int32_t lyr_comp = 0;
    dml_data_arg a[2] = {DML_ARG("parent", &parent), DML_ARG("lyr_comp", &lyr_comp)};
    GEN_RAISE(dml__data_get(lyrid, a, 2));
    dml_data_arg t = DML_ARG("type", &ptype);
    GEN_RAISE(dml__data_get(parent, &t, 1));
    char dir[LEN_PATH + 1], fpath[LEN_PATH + 1], packed[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_lyr_path(lyrid, dir));
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol__corsane_lyr_write_init(lyrid));
    GEN_RAISE(iol_path_fmt(fpath, "%s/%s", dir, CORSANE_FILE_NAME_FEATURES));
    if (lyr_comp != 0) {
        GEN_RAISE(iol__eda_write_comps(lyrid, dir));
        FILE *fp = iol__corsane_file_open(fpath, "w");
        if (!fp) {
            gen__log_report("ERROR", "unable to open features file - %s", fpath);
            return IOL_CORSANE_STATUS_OPEN;
        }
        GEN_RAISE(iol__corsane_file_close(fp));
    } else {
        if (ptype == DML_ENT_TYPE_STP)
            GEN_RAISE(iol__corsane_recount_tools(lyrid));
        GEN_RAISE(write_features_file(lyrid, fpath));
    }
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid != NULL_DID)
        GEN_RAISE(iol__corsane_save_ent(relid));
    int num_f = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num_f));
    GEN_RAISE(iol_path_fmt(packed, "%s/%s.Z", dir, CORSANE_FILE_NAME_FEATURES));
    if (compressed_exists(packed))
        GEN_RAISE(remove_file(packed));
    int min_f_comp = IOL_MIN_F_COMP_DEFAULT;
    iol_cfg_value("iol_min_f_comp", NULL, &min_f_comp);
    if (ptype == DML_ENT_TYPE_STP && num_f >= min_f_comp && lyr_comp == 0)
        GEN_RAISE(compress_file(dir, CORSANE_FILE_NAME_FEATURES, "compressing features file - %s"));
    if (ptype == DML_ENT_TYPE_STP) {
        GEN_RAISE(iol__corsane_shapes_write(dir, lyrid));
        GEN_RAISE(iol__corsane_write_tools(lyrid));
        if (cfg_flag("iol_img_use_plotprms", false))
            GEN_RAISE(iol__corsane_write_lpd(lyrid));
    }
    GEN_RAISE(lyr_children_write(lyrid));
    return E_OK;
}
