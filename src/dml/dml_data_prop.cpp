/* dml_data_prop.cpp
 *     Properties of entities by name: the fixed table of property rows with
 *     their getters, setters and owner resolvers, the two entry points get and
 *     set, renaming, user data and the library-job mark. */
#include "dml.h"

#include <cmath>

// The library job's id, or NULL_DID when there is none. Only the "is_lib" row sets or clears it in
// this file, and dml__data_get_libid reads it.
int dml_data_libid = NULL_DID;

// Each getter and setter gets the owner id and one value. For getters and for setters of strings
// or structs, the value is a pointer cast to std::intptr_t. For setters of ids, coordinates, sizes
// and flags, it is the plain number.
typedef int (*dml_data_prop_rtn)(int id, std::intptr_t value);
typedef int (*dml_data_resolve_rtn)(int id, int *owner);

// One row of the property table. A nullptr set or get makes that direction unavailable, and a set
// or get of it fails with 40001. A non-null resolve first maps the id the caller passed to the
// entity that owns the field. With a null resolve, the routine gets the caller's id unchanged.
struct dml_data_param_struc {
    const char *name;
    dml_data_prop_rtn set;
    dml_data_prop_rtn get;
    dml_data_resolve_rtn resolve;
};

/* ---- Resolvers ---- */

/* dml__data_job_resolve
 *     The top-level ancestor of an entity when it is a job; NULL_DID for a
 *     top-level entity that is not a job. Returns 0, 40001 or 40002. */
int dml__data_job_resolve(int id, int *jobid)
{
    // Every row that uses this resolver (jobid, etrids, is_lib and the job_* rows) relies on it to
    // turn any descendant into its job.
    GEN_ASSERT(L_PTR (jobid), DML_DATA_STATUS_ARG);
    if (!VALID_ID(id))
        return DML_DATA_STATUS_ID;
    // The walk climbs parent links until it reaches an entity whose parent is ROOT_ID. For
    // example, a layer under a step under a job ends at the job after two steps.
    int jid = id;
    int guard = 0;
    // The walk stops early on an invalid parent. It also stops after more steps than the table has
    // entries, so a parent cycle cannot loop forever.
    while (dml_table[jid].parent != ROOT_ID) {
        jid = dml_table[jid].parent;
        if (!VALID_ID(jid) || ++guard > num_dml_table)
            break;
    }
    // jid == id only when id itself is top-level. A top-level non-job then yields NULL_DID and 0,
    // not an error.
    if (jid == id && ENT_TYPE(id) != DML_ENT_TYPE_JOB) {
        *jobid = NULL_DID;
        return E_OK;
    }
    // A walk that stopped on an invalid id, or that ended on a top-level entity that is not a job,
    // fails here with 40002.
    GEN_ASSERT(IS_JOB (jid), DML_DATA_STATUS_ID);
    *jobid = jid;
    return E_OK;
}

/* dml__data_grp_resolve
 *     A step, symbol or footprint itself, or the group of a layer. */
int dml__data_grp_resolve(int id, int *grpid)
{
    GEN_ASSERT(L_PTR (grpid), DML_DATA_STATUS_ARG);
    if (!VALID_ID(id))
        return DML_DATA_STATUS_ID;
    // Steps, symbols and footprints own their group fields themselves. A layer's fields are looked
    // up on its parent group.
    switch (ENT_TYPE(id)) {
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP:
        *grpid = id;
        return E_OK;
    case DML_ENT_TYPE_LYR: {
        int gid = ENT_PARENT(id);
        GEN_ASSERT(IS_GRP (gid), DML_DATA_STATUS_ID);
        *grpid = gid;
        return E_OK;
    }
    // Jobs and stacks are reported as an error and fail with 40002.
    case DML_ENT_TYPE_JOB:
    case DML_ENT_TYPE_STK:
        GEN_CHECK(0);
        gen__log_report("ERROR", "the step id cannot be resolved - %d", id);
        GEN_TRACE();
        return DML_DATA_STATUS_ID;
    default:
        // Every other type, fonts included, fails here with 40002.
        GEN_ASSERT(0, DML_DATA_STATUS_ID);
    }
}

/* dml__data_lyr_resolve
 *     A layer itself; any other entity fails with 40002. */
int dml__data_lyr_resolve(int id, int *lyrid)
{
    GEN_ASSERT(L_PTR (lyrid), DML_DATA_STATUS_ARG);
    // Only an actual layer passes; the id is never mapped up or down the tree.
    if (!IS_LYR(id)) {
        GEN_CHECK(0);
        gen__log_report("ERROR", "the layer id cannot be resolved - %d", id);
        return DML_DATA_STATUS_ID;
    }
    *lyrid = id;
    return E_OK;
}

/* dml__data_fnt_resolve
 *     A font itself; any other entity fails with 40002. */
int dml__data_fnt_resolve(int id, int *fntid)
{
    GEN_ASSERT(L_PTR (fntid), DML_DATA_STATUS_ARG);
    // Only an actual font passes; the font rows reject everything else here before their getter or
    // setter runs.
    if (!IS_FNT(id)) {
        GEN_CHECK(0);
        gen__log_report("ERROR", "the font id cannot be resolved - %d", id);
        return DML_DATA_STATUS_ID;
    }
    *fntid = id;
    return E_OK;
}

/* ---- Entity rows ---- */

static int dml_data_parent_get(int id, std::intptr_t value)
{
    // The "parent" row has no resolver, so this reads the parent of whatever entity was passed,
    // ROOT_ID included.
    int32_t *parent = (int32_t *)value;
    GEN_ASSERT(L_PTR (parent), DML_DATA_STATUS_ARG);
    *parent = dml_table[id].parent;
    return E_OK;
}

/* dml__data_children_get
 *     Ids of every entity whose parent is id (NULL_DID: the top-level ones),
 *     by a scan of the table. The caller frees list->ids. */
int dml__data_children_get(int id, dml_id_list_struc *list)
{
    GEN_ASSERT(L_PTR (list), DML_DATA_STATUS_ARG);
    list->ids = nullptr;
    list->num_ids = 0;
    int32_t *ids = nullptr;
    int num = 0, cap = 0;
    // A full linear scan of the table starting at entry 1, so the cost grows with the table size,
    // not with the number of children. Free slots are skipped by their DML_ENT_TYPE_NONE type.
    for (int k = 1; k < num_dml_table; k++) {
        if (dml_table[k].type == DML_ENT_TYPE_NONE || dml_table[k].parent != id)
            continue;
        if (num == cap) {
            // The first allocation holds 10 ids. After that, the capacity doubles (10, 20, 40,
            // ...) until it passes 1000000, and from then on grows by 1000000 at a time.
            int grow = cap < 10 ? 10 : (cap > 1000000 ? 1000000 : cap);
            void *_new_buf = GEN_REALLOC(ids, (size_t)(cap + grow) * sizeof(int32_t));
            // On a failed growth, the partial buffer is freed and the list stays empty (nullptr
            // and 0), since it was cleared at the start.
            if (!GEN_CHECK(L_PTR(_new_buf))) {
                if (ids)
                    GEN_FREE(ids);
                return DML_DATA_STATUS_ARG;
            }
            ids = (int32_t *)_new_buf;
            cap += grow;
        }
        ids[num++] = k;
    }
    // The buffer is trimmed to the exact count. With no children nothing was ever allocated, and
    // the list comes back as nullptr and 0.
    if (num > 0 && num < cap) {
        void *_new_buf = GEN_REALLOC(ids, (size_t)num * sizeof(int32_t));
        if (!GEN_CHECK(L_PTR (ids))) {
            GEN_FREE(ids);
            return DML_DATA_STATUS_ARG;
        }
        ids = (int32_t *)_new_buf;
    }
    list->ids = ids;
    list->num_ids = num;
    return E_OK;
}

static int dml_data_children_row_get(int id, std::intptr_t value)
{
    // The row passes the raw id straight through, so the result lists the children of that entity
    // itself.
    return dml__data_children_get(id, (dml_id_list_struc *)value);
}

static int dml_data_type_get(int id, std::intptr_t value)
{
    int32_t *type = (int32_t *)value;
    GEN_ASSERT(L_PTR (type), DML_DATA_STATUS_ARG);
    *type = dml_table[id].type;
    return E_OK;
}

static int dml_data_temporary_get(int id, std::intptr_t value)
{
    uint8_t *temporary = (uint8_t *)value;
    GEN_ASSERT(L_PTR (temporary), DML_DATA_STATUS_ARG);
    *temporary = dml_table[id].temporary;
    return E_OK;
}

static int dml_data_temporary_set(int id, std::intptr_t value)
{
    // Only the low byte of the value is kept. For example, 0x101 stores 1 and 0x100 stores 0.
    dml_table[id].temporary = (uint8_t)(value & 0xff);
    return E_OK;
}

static int dml_data_name_get(int id, std::intptr_t value)
{
    char *name = (char *)value;
    GEN_ASSERT(L_PTR (name), DML_DATA_STATUS_ARG);
    // A layer tied to a CAD layer reports the CAD layer's name. When the lookup fails or gives no
    // valid id, the layer's own name is used.
    int src = id;
    if (IS_LYR(id)) {
        int cad = NULL_DID;
        if (dml__eda_get_cad_lyr(id, &cad) == E_OK && VALID_ID(cad))
            src = cad;
    }
    // At most LEN_NAME characters are copied, so the caller's buffer needs LEN_NAME + 1 bytes.
    gen__str_cpy(name, dml_table[src].name, LEN_NAME);
    return E_OK;
}

/* Renaming: marks the entity renamed, tells the listeners and, for a symbol,
 * renames the symbol's layer too. */
static int dml_data_name_set(int id, std::intptr_t value)
{
    const char *new_name = (const char *)value;
    GEN_ASSERT(L_PTR (new_name) && VALID_ID (id), DML_DATA_STATUS_ARG);
    // The name passes dml__data_check_name before anything is compared or stored. A rejected name
    // leaves the entity untouched.
    GEN_RAISE(dml__data_check_name(new_name));
    char old_name[LEN_NAME + 1];
    gen__str_cpy(old_name, dml_table[id].name, LEN_NAME);
    // A name equal to the current one, as judged by gen__str_eq_nc_not_multibyte, returns at once.
    // Nothing is marked, no listener is told and no layer is renamed.
    if (gen__str_eq_nc_not_multibyte(new_name, old_name))
        return E_OK;
    int type = dml_table[id].type;
    int32_t exists = 0;
    // The new name must not already be used by an entity of the same type under the same parent.
    GEN_RAISE(dml__data_find(type, new_name, dml_table[id].parent, 0, &exists, nullptr));
    if (exists) {
        gen__log_report("ERROR", "data element already exists (type = %d, name = %s)", type, new_name);
        GEN_TRACE();
        return DML_DATA_STATUS_EXISTS;
    }
    // A symbol not flagged as standard may not take a name that the standard-symbol library
    // reserves. A standard symbol skips this check.
    if (type == DML_ENT_TYPE_SYM && !dml_table[id].ptr.stp->standard_fsym) {
        int is_std = 0;
        GEN_RAISE(dml__fsymlib_is_std_name(new_name, &is_std));
        if (is_std) {
            gen__log_report("ERROR", "the symbol name is reserved - %s", new_name);
            return DML_DATA_STATUS_RESERVED;
        }
    }
    // An empty old name means the entity is being named for the first time. That is not counted as
    // a rename: there is no change flag, no listener call and no layer rename.
    bool had_name = old_name[0] != '\0';
    // Jobs are never flagged as renamed here, but their listeners are still told below.
    if (had_name && type != DML_ENT_TYPE_JOB) {
        dml_table[id].change->flags |= DML_CHANGE_RENAMED;
        dml_table[id].change->changed = 1;
    }
    int cs = 0;
    gen__str_checksum(new_name, &cs);
    // The checksum is stored next to the name, so name_cs always matches the text just written.
    gen__str_cpy(dml_table[id].name, new_name, LEN_NAME);
    dml_table[id].name_cs = cs;
    // Listeners are told only after the new name and checksum are in place. A failure here returns
    // after the rename is already stored.
    if (had_name) {
        dml_inform_struc inform;
        int status = dml__data_inform_init(id, &inform);
        if (status == E_OK) {
            inform.act = DML_INFORM_CHANGED;
            status = dml__data_inform_do(&inform);
        }
        if (!GEN_CHECK(status == E_OK))
            return status;
    }
    // A symbol's layer carries the symbol's name. The layer is found by the old name saved above,
    // searched under the symbol. It is renamed by recursion with the same value, so it goes
    // through the same checks and listener call as the symbol did.
    if (type == DML_ENT_TYPE_SYM && had_name) {
        int32_t lyr_exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, old_name, id, 0, &lyr_exists, &lyrid));
        if (lyr_exists)
            GEN_RAISE(dml_data_name_set(lyrid, value));
    }
    return E_OK;
}

static int dml_data_db_name_get(int id, std::intptr_t value)
{
    char *db_name = (char *)value;
    GEN_ASSERT(L_PTR (db_name), DML_DATA_STATUS_ARG);
    gen__str_cpy(db_name, dml_table[id].db_name, LEN_NAME);
    return E_OK;
}

static int dml_data_db_name_set(int id, std::intptr_t value)
{
    const char *db_name = (const char *)value;
    GEN_ASSERT(L_PTR (db_name), DML_DATA_STATUS_ARG);
    // A db name longer than LEN_NAME is refused, not cut short.
    GEN_ASSERT(STRLEN (db_name) <= LEN_NAME, DML_DATA_STATUS_ARG);
    gen__str_cpy(dml_table[id].db_name, db_name, LEN_NAME);
    return E_OK;
}

static int dml_data_change_get(int id, std::intptr_t value)
{
    dml_change_struc *change = (dml_change_struc *)value;
    GEN_ASSERT(L_PTR (change), DML_DATA_STATUS_ARG);
    const dml_change_struc *c = dml_table[id].change;
    *change = *c;
    change->del = nullptr;
    // With no deletions, change->del stays nullptr.
    if (c->num_del > 0) {
        void *_new_buf = GEN_MALLOC((size_t)c->num_del * sizeof(dml_change_del_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
        std::memcpy(_new_buf, c->del, (size_t)c->num_del * sizeof(dml_change_del_struc));
        change->del = (dml_change_del_struc *)_new_buf;
    }
    return E_OK;
}

static int dml_data_jobid_get(int id, std::intptr_t value)
{
    int32_t *jobid = (int32_t *)value;
    GEN_ASSERT(L_PTR (jobid), DML_DATA_STATUS_ARG);
    *jobid = id;
    return E_OK;
}

static int dml_data_etrid_get(int id, std::intptr_t value)
{
    int32_t *etrid = (int32_t *)value;
    GEN_ASSERT(L_PTR (etrid), DML_DATA_STATUS_ARG);
    *etrid = dml_table[id].etrid;
    return E_OK;
}

static int dml_data_etrids_collect(int id, dml_id_list_struc *list)
{
    const dml_children_struc *c = dml_table[id].children;
    // Children are visited depth first, before the entity's own id is added. So a job's id comes
    // last, after every descendant's.
    for (int i = 0; i < c->num_ids; i++) {
        int k = dml_table[id].children->ids[i];
        if (VALID_ID(k))
            GEN_RAISE(dml_data_etrids_collect(k, list));
    }
    int etrid = dml_table[id].etrid;
    if (IS_ETR(etrid)) {
        // The list grows by one slot for each entity with a valid entry-table id. Entities without
        // one add nothing.
        void *_new_buf = GEN_REALLOC(list->ids, (size_t)(list->num_ids + 1) * sizeof(int32_t));
        GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
        list->ids = (int32_t *)_new_buf;
        list->ids[list->num_ids++] = etrid;
    }
    return E_OK;
}

static int dml_data_etrids_get(int id, std::intptr_t value)
{
    dml_id_list_struc *list = (dml_id_list_struc *)value;
    GEN_ASSERT(L_PTR (list), DML_DATA_STATUS_ARG);
    // If the resolver gave NULL_DID because the entity has no job above it, this fails with 40001.
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    list->ids = nullptr;
    list->num_ids = 0;
    int status = dml_data_etrids_collect(id, list);
    // On failure, the partial list is freed so the caller never receives half a list.
    if (status != E_OK && list->ids) {
        GEN_FREE(list->ids);
        list->ids = nullptr;
        list->num_ids = 0;
    }
    return status;
}

/* ---- Job rows ---- */

#define DML_JOB(id) (dml_table[(id)].ptr.job)

static int dml_data_is_lib_get(int id, std::intptr_t value)
{
    int32_t *is_lib = (int32_t *)value;
    GEN_ASSERT(L_PTR (is_lib), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    *is_lib = id == dml_data_libid;
    return E_OK;
}

static int dml_data_is_lib_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    // Setting the flag on a second job moves the library mark to it. Clearing it changes nothing
    // unless this job is the current library job.
    if (value)
        dml_data_libid = id;
    else if (dml_data_libid == id)
        dml_data_libid = NULL_DID;
    return E_OK;
}

static int dml_data_job_lstid_get(int id, std::intptr_t value)
{
    int32_t *lid = (int32_t *)value;
    GEN_ASSERT(L_PTR (lid), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    *lid = DML_JOB(id)->lstid;
    return E_OK;
}

static int dml_data_job_lstid_set(int id, std::intptr_t value)
{
    int lid = (int)value;
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    // The list id must be NULL_DID, to detach it, or an existing list entity.
    GEN_ASSERT(lid == NULL_DID || IS_LST (lid), DML_DATA_STATUS_ARG);
    DML_JOB(id)->lstid = lid;
    return E_OK;
}

static int dml_data_job_atrid_get(int id, std::intptr_t value)
{
    int32_t *aid = (int32_t *)value;
    GEN_ASSERT(L_PTR (aid), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    *aid = DML_JOB(id)->atrid;
    return E_OK;
}

static int dml_data_job_atrid_set(int id, std::intptr_t value)
{
    int aid = (int)value;
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(aid == NULL_DID || IS_ATR (aid), DML_DATA_STATUS_ARG);
    DML_JOB(id)->atrid = aid;
    return E_OK;
}

static int dml_data_job_pclid_get(int id, std::intptr_t value)
{
    int32_t *pid = (int32_t *)value;
    GEN_ASSERT(L_PTR (pid), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    *pid = DML_JOB(id)->pclid;
    return E_OK;
}

static int dml_data_job_pclid_set(int id, std::intptr_t value)
{
    int pid = (int)value;
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(pid == NULL_DID || IS_PCL (pid), DML_DATA_STATUS_ARG);
    DML_JOB(id)->pclid = pid;
    return E_OK;
}

static int dml_data_net_saved_get(int id, std::intptr_t value)
{
    int32_t *net_saved = (int32_t *)value;
    GEN_ASSERT(L_PTR (net_saved), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    *net_saved = DML_JOB(id)->net_saved;
    return E_OK;
}

static int dml_data_net_saved_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    DML_JOB(id)->net_saved = (int32_t)value;
    return E_OK;
}

static int dml_data_dir_path_get(int id, std::intptr_t value)
{
    char *dir_path = (char *)value;
    GEN_ASSERT(L_PTR (dir_path), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    gen__str_cpy(dir_path, DML_JOB(id)->dir_path, LEN_PATH);
    return E_OK;
}

/* A job directory is kept whole up to LEN_PATH; a longer one is refused. */
static int dml_data_dir_path_set(int id, std::intptr_t value)
{
    const char *dir_path = (const char *)value;
    GEN_ASSERT(L_PTR (dir_path), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    dml_ent_ptr ptr = dml_table[id].ptr;
    // The path must fit the job's buffer with room for its terminator. Anything longer returns
    // 40001 before the old path is touched.
    GEN_ASSERT(STRLEN(dir_path) <= (sizeof(ptr.job->dir_path) - 1), DML_DATA_STATUS_ARG);
    gen__str_cpy(ptr.job->dir_path, dir_path, LEN_PATH);
    return E_OK;
}

static int dml_data_text_copy_out(const char *text, std::intptr_t value)
{
    char *out = (char *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    // The caller's buffer must hold the whole text, since the copy has no limit. A job with no
    // text gives an empty string.
    std::strcpy(out, text ? text : "");
    return E_OK;
}

static int dml_data_job_source_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    return dml_data_text_copy_out(DML_JOB(id)->source, value);
}

static int dml_data_job_source_set(int id, std::intptr_t value)
{
    const char *source = (const char *)value;
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (source), DML_DATA_STATUS_ARG);
    dml_ent_ptr ptr = dml_table[id].ptr;
    // The old source is freed first. If the allocation below fails, the job is left with no source
    // and the call returns 2.
    if (ptr.job->source)
        GEN_FREE(ptr.job->source);
    // At most 320 bytes of the source are kept. A longer source is stored as its first 320 bytes
    // plus a terminator.
    size_t len = strnlen(source, 320);
    ptr.job->source = (char *)GEN_MALLOC(len + 1);
    GEN_ASSERT((ptr.job->source) != NULL, 2);
    std::memcpy(ptr.job->source, source, len);
    ptr.job->source[len] = '\0';
    return E_OK;
}

static int dml_data_job_create_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    return dml_data_text_copy_out(DML_JOB(id)->create_time, value);
}

static int dml_data_job_create_set(int id, std::intptr_t value)
{
    const char *create_time = (const char *)value;
    GEN_ASSERT(IS_JOB (id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (create_time), DML_DATA_STATUS_ARG);
    dml_ent_ptr ptr = dml_table[id].ptr;
    if (ptr.job->create_time)
        GEN_FREE(ptr.job->create_time);
    // Unlike the source, the creation text is copied whole, terminator included.
    size_t len = std::strlen(create_time);
    ptr.job->create_time = (char *)GEN_MALLOC(len + 1);
    GEN_ASSERT((ptr.job->create_time) != NULL, 2);
    std::memcpy(ptr.job->create_time, create_time, len + 1);
    return E_OK;
}

/* ---- Group rows ---- */

#define DML_STP(id) (dml_table[(id)].ptr.stp)

// Each caller reads the field before this runs, so each one checks IS_GRP itself first.
static int dml_data_grp_int_out(int id, std::intptr_t value, int32_t field)
{
    int32_t *out = (int32_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    *out = field;
    return E_OK;
}

static int dml_data_standard_fsym_get(int id, std::intptr_t value)
{
    uint8_t *out = (uint8_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    *out = DML_STP(id)->standard_fsym;
    return E_OK;
}

/* The standard-symbol flag belongs to symbols only: a step or footprint is
 * refused before anything is stored. */
static int dml_data_standard_fsym_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    // Steps and footprints get DML_FSYM_STATUS_NOSYM, not 40001.
    if (!IS_SYM(id))
        return DML_FSYM_STATUS_NOSYM;
    int lyrid = NULL_DID;
    // The layer lookup runs before anything is stored, so a failed lookup leaves both flags
    // unchanged. When a layer is found, it gets the same 0 or 1 as the symbol.
    GEN_RAISE(dml__fsym_find_lyr(id, &lyrid));
    DML_STP(id)->standard_fsym = (uint8_t)(value != 0);
    if (IS_LYR(lyrid))
        dml_table[lyrid].ptr.lyr->standard_fsym = (uint8_t)(value != 0);
    return E_OK;
}

static int dml_data_fsym_struc_get(int id, std::intptr_t value)
{
    dml_sym_words_struc *out = (dml_sym_words_struc *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    *out = dml_table[id].ptr.lyr->fsym_struc;
    return E_OK;
}

static int dml_data_fsym_struc_set(int id, std::intptr_t value)
{
    const dml_sym_words_struc *in = (const dml_sym_words_struc *)value;
    GEN_ASSERT(L_PTR (in), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    dml_table[id].ptr.lyr->fsym_struc = *in;
    return E_OK;
}

static int dml_data_prfid_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    return dml_data_grp_int_out(id, value, DML_STP(id)->profile);
}

static int dml_data_x_datum_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    return dml_data_grp_int_out(id, value, DML_STP(id)->x_datum);
}

static int dml_data_y_datum_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    return dml_data_grp_int_out(id, value, DML_STP(id)->y_datum);
}

static int dml_data_x_origin_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    return dml_data_grp_int_out(id, value, DML_STP(id)->x_origin);
}

static int dml_data_y_origin_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    return dml_data_grp_int_out(id, value, DML_STP(id)->y_origin);
}

static int dml_data_coord_store(int id, int32_t *field, std::intptr_t value, int range_status)
{
    // The range check happens on the full std::intptr_t before narrowing, so a value outside
    // ±DML_MAX_COORD is refused, not wrapped.
    if (value < -DML_MAX_COORD || value > DML_MAX_COORD) {
        GEN_TRACE();
        return range_status;
    }
    // The entity is marked changed only when the stored value actually differs. Writing the
    // current value again does not mark it.
    if (*field != (int32_t)value) {
        *field = (int32_t)value;
        GEN_RAISE(dml__data_mark_changed(id));
    }
    return E_OK;
}

static int dml_data_x_datum_set(int id, std::intptr_t value)
{
    // The group resolver also lets symbols and footprints through, but a datum can be set only on
    // a step. Anything else fails with 40001.
    GEN_ASSERT(IS_STP (id), DML_DATA_STATUS_ARG);
    return dml_data_coord_store(id, &DML_STP(id)->x_datum, value, DML_DATA_STATUS_DATUM);
}

static int dml_data_y_datum_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_STP (id), DML_DATA_STATUS_ARG);
    return dml_data_coord_store(id, &DML_STP(id)->y_datum, value, DML_DATA_STATUS_DATUM);
}

static int dml_data_x_origin_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    // For a symbol or footprint, setting the origin is silently ignored and returns 0.
    if (!IS_STP(id))
        return E_OK;
    return dml_data_coord_store(id, &DML_STP(id)->x_origin, value, DML_DATA_STATUS_ORIGIN);
}

static int dml_data_y_origin_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    if (!IS_STP(id))
        return E_OK;
    return dml_data_coord_store(id, &DML_STP(id)->y_origin, value, DML_DATA_STATUS_ORIGIN);
}

/* Fill pitch of a symbol, kept as an entity attribute in inches. */
static int dml_data_fill_get(int id, std::intptr_t value, const char *atr_name)
{
    int32_t *out = (int32_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_SYM (id), DML_DATA_STATUS_ARG);
    dml_atr_val val;
    std::memset(&val, 0, sizeof(val));
    GEN_RAISE(dml__etr_get_val_by_name(id, atr_name, &val));
    *out = (int32_t)std::round((double)val.u.f * 1000.0 * 10160.0);
    int atrid = NULL_DID;
    // The job's attribute table is looked up only to release the value just read. The status of
    // this lookup is not checked.
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    dml__data_get(id, &arg, 1);
    dml__atr_free_val(atrid, &val);
    return E_OK;
}

static int dml_data_fill_set(int id, std::intptr_t value, const char *atr_name)
{
    GEN_ASSERT(IS_SYM (id), DML_DATA_STATUS_ARG);
    // A negative pitch is refused with DML_DATA_STATUS_FILL. Zero is accepted.
    if (value < 0)
        return DML_DATA_STATUS_FILL;
    int atrid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    dml_atr_val val;
    std::memset(&val, 0, sizeof(val));
    // The attribute name is turned into a number through the job's attribute table before the
    // value is stored on the symbol.
    GEN_RAISE(dml__atr_name2num(atrid, atr_name, -1, &val.atr_num));
    // This is the reverse of the getter: multiplying by 0.001 and by 1/10160 turns 5080000 back
    // into 0.5.
    val.u.f = (float)((double)value * 0.001 * 0.0000984251968503937);
    GEN_RAISE(dml__etr_set_val(id, &val));
    return E_OK;
}

// The four wrappers differ only in the attribute name they pass to the shared getter and setter.
static int dml_data_fill_dx_get(int id, std::intptr_t value) { return dml_data_fill_get(id, value, ".fill_dx"); }
static int dml_data_fill_dy_get(int id, std::intptr_t value) { return dml_data_fill_get(id, value, ".fill_dy"); }
static int dml_data_fill_dx_set(int id, std::intptr_t value) { return dml_data_fill_set(id, value, ".fill_dx"); }
static int dml_data_fill_dy_set(int id, std::intptr_t value) { return dml_data_fill_set(id, value, ".fill_dy"); }

static int dml_data_sr_get(int id, std::intptr_t value)
{
    dml_sr_struc *tsr = (dml_sr_struc *)value;
    GEN_ASSERT(L_PTR (tsr), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    const dml_sr_struc *own = &DML_STP(id)->sr;
    tsr->num_s = own->num_s;
    tsr->s = nullptr;
    // The caller gets its own copy of the rows and frees tsr->s. With no rows, tsr->s is nullptr.
    if (own->num_s > 0) {
        tsr->s = (dml_sr_line_struc *)GEN_MALLOC((size_t)own->num_s * sizeof(dml_sr_line_struc));
        GEN_ASSERT(tsr->s != NULL, DML_DATA_STATUS_ARG);
        std::memcpy(tsr->s, own->s, (size_t)own->num_s * sizeof(dml_sr_line_struc));
    }
    return E_OK;
}

static int dml_data_sr_set(int id, std::intptr_t value)
{
    const dml_sr_struc *tsr = (const dml_sr_struc *)value;
    GEN_ASSERT(L_PTR (tsr), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_STP(id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(tsr->num_s >= 0, DML_DATA_STATUS_ARG);
    // The new table is checked before the old one is freed, so a refused table leaves the step's
    // rows as they were.
    GEN_RAISE(dml__stp_sr_check(id, tsr));
    dml_ent_ptr ptr = dml_table[id].ptr;
    if (ptr.stp->sr.s)
        GEN_FREE(ptr.stp->sr.s);
    ptr.stp->sr.s = nullptr;
    ptr.stp->sr.num_s = 0;
    // The rows are copied, so the caller keeps ownership of tsr->s. An empty table leaves s as
    // nullptr and num_s as 0.
    if (tsr->num_s > 0) {
        ptr.stp->sr.s = (dml_sr_line_struc *)GEN_MALLOC((size_t)tsr->num_s * sizeof(dml_sr_line_struc));
        GEN_ASSERT(ptr.stp->sr.s != NULL, DML_DATA_STATUS_ARG);
        std::memcpy(ptr.stp->sr.s, tsr->s, (size_t)tsr->num_s * sizeof(dml_sr_line_struc));
        ptr.stp->sr.num_s = tsr->num_s;
    }
    GEN_RAISE(dml__data_mark_changed(id));
    return E_OK;
}

static int dml_data_sr_active_get(int id, std::intptr_t value)
{
    dml_sr_active_struc *out = (dml_sr_active_struc *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_STP (id), DML_DATA_STATUS_ARG);
    *out = DML_STP(id)->sr_active;
    return E_OK;
}

static int dml_data_sr_active_set(int id, std::intptr_t value)
{
    const dml_sr_active_struc *in = (const dml_sr_active_struc *)value;
    GEN_ASSERT(IS_STP (id), DML_DATA_STATUS_ARG);
    // The new settings are checked before being stored, and the step is marked changed on every
    // successful set, even if the value is the same.
    GEN_RAISE(dml__stp_sr_active_check(in));
    DML_STP(id)->sr_active = *in;
    GEN_RAISE(dml__data_mark_changed(id));
    return E_OK;
}

static int dml_data_online_drc_get(int id, std::intptr_t value)
{
    dml_online_drc_struc *out = (dml_online_drc_struc *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    *out = DML_STP(id)->online_drc;
    return E_OK;
}

static int dml_data_online_drc_set(int id, std::intptr_t value)
{
    const dml_online_drc_struc *in = (const dml_online_drc_struc *)value;
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    // The settings are checked against this group before being stored. A refused value keeps the
    // old settings and does not mark the group changed.
    GEN_RAISE(dml__stp_online_drc_check(id, in));
    DML_STP(id)->online_drc = *in;
    GEN_RAISE(dml__data_mark_changed(id));
    return E_OK;
}

static int dml_data_online_net_get(int id, std::intptr_t value)
{
    dml_online_net_struc *out = (dml_online_net_struc *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    *out = DML_STP(id)->online_net;
    return E_OK;
}

static int dml_data_online_net_set(int id, std::intptr_t value)
{
    const dml_online_net_struc *in = (const dml_online_net_struc *)value;
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__stp_online_net_check(id, in));
    DML_STP(id)->online_net = *in;
    GEN_RAISE(dml__data_mark_changed(id));
    return E_OK;
}

static int dml_data_edaid_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    return dml_data_grp_int_out(id, value, DML_STP(id)->edaid);
}

static int dml_data_edaid_set(int id, std::intptr_t value)
{
    int edaid = (int)value;
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    // Only a valid EDA entity id is accepted.
    GEN_ASSERT(IS_EDA (edaid), DML_DATA_STATUS_ARG);
    DML_STP(id)->edaid = edaid;
    return E_OK;
}

static int dml_data_effect_bomid_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    return dml_data_grp_int_out(id, value, DML_STP(id)->effect_bomid);
}

static int dml_data_effect_bomid_set(int id, std::intptr_t value)
{
    int bomid = (int)value;
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    // Only a valid BOM entity id is accepted.
    GEN_ASSERT(IS_BOM(bomid), DML_DATA_STATUS_ARG);
    DML_STP(id)->effect_bomid = bomid;
    return E_OK;
}

static int dml_data_affect_bom_chg_get(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    return dml_data_grp_int_out(id, value, DML_STP(id)->affect_bom_chg);
}

static int dml_data_affect_bom_chg_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_GRP (id), DML_DATA_STATUS_ARG);
    DML_STP(id)->affect_bom_chg = (int32_t)value;
    return E_OK;
}

/* ---- Layer rows ---- */

#define DML_LYR(id) (dml_table[(id)].ptr.lyr)

static int dml_data_limits_get(int id, std::intptr_t value)
{
    mat_limits_struc *out = (mat_limits_struc *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    *out = DML_LYR(id)->limits;
    return E_OK;
}

static int dml_data_db_data_get(int id, std::intptr_t value)
{
    std::intptr_t *out = (std::intptr_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    *out = DML_LYR(id)->db_data;
    return E_OK;
}

static int dml_data_db_data_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    DML_LYR(id)->db_data = value;
    return E_OK;
}

static int dml_data_is_read_get(int id, std::intptr_t value)
{
    int32_t *out = (int32_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    *out = dml_table[id].is_read;
    return E_OK;
}

static int dml_data_is_read_set(int id, std::intptr_t value)
{
    // Marking a non-standard symbol as read is refused if its current name is reserved by the
    // standard-symbol library. Clearing the mark is never checked.
    if (value && IS_SYM(id) && !DML_STP(id)->standard_fsym) {
        int is_std = 0;
        GEN_RAISE(dml__fsymlib_is_std_name(dml_table[id].name, &is_std));
        if (is_std) {
            gen__log_report("ERROR", "the symbol name is reserved - %s", dml_table[id].name);
            GEN_TRACE();
            return DML_DATA_STATUS_RESERVED;
        }
    }
    dml_table[id].is_read = (int32_t)value;
    return E_OK;
}

static int dml_data_lyr_type_get(int id, std::intptr_t value)
{
    int32_t *out = (int32_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    *out = DML_LYR_TYPE_SIGNAL;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(id, &jobid));
    if (!IS_JOB(jobid) || DML_JOB(jobid)->lstid == NULL_DID)
        return E_OK;
    dml_lst_elem elem;
    std::memset(&elem, 0, sizeof(elem));
    bool found = false;
    GEN_RAISE(dml__lst_find_lyr(DML_JOB(jobid)->lstid, dml_table[id].name, &elem, &found));
    if (found)
        *out = elem.u.lyr.type;
    return E_OK;
}

static int dml_data_user_data_row_get(int id, std::intptr_t value)
{
    return dml__data_user_data_get(id, (dml_user_data_struc *)value);
}

static int dml_data_user_data_row_set(int id, std::intptr_t value)
{
    return dml__data_user_data_add(id, (const dml_user_data_struc *)value);
}

static int dml_data_read_lyr_f_get(int id, std::intptr_t value)
{
    dml_read_lyr_rtn *out = (dml_read_lyr_rtn *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    *out = DML_LYR(id)->read_lyr_f;
    return E_OK;
}

static int dml_data_read_lyr_f_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    // The function pointer arrives cast to std::intptr_t and is stored as the layer's read
    // routine.
    DML_LYR(id)->read_lyr_f = (dml_read_lyr_rtn)value;
    return E_OK;
}

static int dml_data_read_text_file_get(int id, std::intptr_t value)
{
    dml_read_text_rtn *out = (dml_read_text_rtn *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    *out = DML_LYR(id)->read_text_file;
    return E_OK;
}

static int dml_data_read_text_file_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    DML_LYR(id)->read_text_file = (dml_read_text_rtn)value;
    return E_OK;
}

static int dml_data_lyr_comp_get(int id, std::intptr_t value)
{
    int32_t *out = (int32_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    *out = DML_LYR(id)->lyr_comp;
    return E_OK;
}

static int dml_data_lyr_comp_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    DML_LYR(id)->lyr_comp = (int32_t)value;
    return E_OK;
}

static int dml_data_lyr_rels_get(int id, std::intptr_t value)
{
    int32_t *out = (int32_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    *out = DML_LYR(id)->lyr_rels;
    return E_OK;
}

static int dml_data_lyr_rels_set(int id, std::intptr_t value)
{
    GEN_ASSERT(IS_LYR (id), DML_DATA_STATUS_ARG);
    DML_LYR(id)->lyr_rels = (int32_t)value;
    return E_OK;
}

/* ---- Font rows ---- */

#define DML_FNT(id) ((dml_fnt_struc *)dml_table[(id)].ptr.any)

static int dml_data_fnt_get(int id, std::intptr_t value, int which)
{
    int32_t *out = (int32_t *)value;
    GEN_ASSERT(L_PTR (out), DML_DATA_STATUS_ARG);
    GEN_ASSERT(IS_FNT (id), DML_DATA_STATUS_ARG);
    *out = which == 0 ? DML_FNT(id)->fnt_xsize : which == 1 ? DML_FNT(id)->fnt_ysize : DML_FNT(id)->fnt_offset;
    return E_OK;
}

static int dml_data_fnt_set(int id, std::intptr_t value, int which)
{
    GEN_ASSERT(IS_FNT (id), DML_DATA_STATUS_ARG);
    // A negative offset returns DML_DATA_STATUS_FNT_OFF and a negative size returns
    // DML_DATA_STATUS_FNT_SIZE. Zero is accepted in both cases.
    if (value < 0) {
        if (which == 2) {
            GEN_TRACE();
            return DML_DATA_STATUS_FNT_OFF;
        }
        return DML_DATA_STATUS_FNT_SIZE;
    }
    int32_t *field = which == 0 ? &DML_FNT(id)->fnt_xsize : which == 1 ? &DML_FNT(id)->fnt_ysize : &DML_FNT(id)->fnt_offset;
    *field = (int32_t)value;
    GEN_RAISE(dml__data_mark_changed(id));
    return E_OK;
}

static int dml_data_fnt_xsize_get(int id, std::intptr_t v) { return dml_data_fnt_get(id, v, 0); }
static int dml_data_fnt_ysize_get(int id, std::intptr_t v) { return dml_data_fnt_get(id, v, 1); }
static int dml_data_fnt_offset_get(int id, std::intptr_t v) { return dml_data_fnt_get(id, v, 2); }
static int dml_data_fnt_xsize_set(int id, std::intptr_t v) { return dml_data_fnt_set(id, v, 0); }
static int dml_data_fnt_ysize_set(int id, std::intptr_t v) { return dml_data_fnt_set(id, v, 1); }
static int dml_data_fnt_offset_set(int id, std::intptr_t v) { return dml_data_fnt_set(id, v, 2); }

/* ---- On disk ---- */

static int dml_data_on_disk_get(int id, std::intptr_t value)
{
    int32_t *od = (int32_t *)value;
    GEN_ASSERT(L_PTR (od), DML_DATA_STATUS_ARG);
    *od = dml_table[id].on_disk;
    // A value other than TRUE or FALSE is only reported; it is still returned.
    GEN_CHECK(*od==TRUE || *od==FALSE);
    return E_OK;
}

static int dml_data_on_disk_set(int id, std::intptr_t value)
{
    int on_disk = (int)value;
    // The check only reports. Whatever int arrives is stored.
    GEN_CHECK(on_disk==TRUE || on_disk==FALSE);
    dml_table[id].on_disk = on_disk;
    return E_OK;
}

/* ---- The table ---- */

static const dml_data_param_struc dml_data_params[] = {
    {"parent", nullptr, dml_data_parent_get, nullptr},
    {"children", nullptr, dml_data_children_row_get, nullptr},
    {"type", nullptr, dml_data_type_get, nullptr},
    {"temporary", dml_data_temporary_set, dml_data_temporary_get, nullptr},
    {"name", dml_data_name_set, dml_data_name_get, nullptr},
    {"db_name", dml_data_db_name_set, dml_data_db_name_get, nullptr},
    {"change", nullptr, dml_data_change_get, nullptr},
    {"jobid", nullptr, dml_data_jobid_get, dml__data_job_resolve},
    {"etrid", nullptr, dml_data_etrid_get, nullptr},
    {"etrids", nullptr, dml_data_etrids_get, dml__data_job_resolve},
    {"is_lib", dml_data_is_lib_set, dml_data_is_lib_get, dml__data_job_resolve},
    {"job_lstid", dml_data_job_lstid_set, dml_data_job_lstid_get, dml__data_job_resolve},
    {"job_atrid", dml_data_job_atrid_set, dml_data_job_atrid_get, dml__data_job_resolve},
    {"job_pclid", dml_data_job_pclid_set, dml_data_job_pclid_get, dml__data_job_resolve},
    {"net_saved", dml_data_net_saved_set, dml_data_net_saved_get, dml__data_job_resolve},
    {"dir_path", dml_data_dir_path_set, dml_data_dir_path_get, dml__data_job_resolve},
    {"job_source", dml_data_job_source_set, dml_data_job_source_get, dml__data_job_resolve},
    {"job_create", dml_data_job_create_set, dml_data_job_create_get, dml__data_job_resolve},
    {"standard_fsym", dml_data_standard_fsym_set, dml_data_standard_fsym_get, dml__data_grp_resolve},
    {"fsym_struc", dml_data_fsym_struc_set, dml_data_fsym_struc_get, dml__data_lyr_resolve},
    {"prfid", nullptr, dml_data_prfid_get, dml__data_grp_resolve},
    {"x_datum", dml_data_x_datum_set, dml_data_x_datum_get, dml__data_grp_resolve},
    {"y_datum", dml_data_y_datum_set, dml_data_y_datum_get, dml__data_grp_resolve},
    {"x_origin", dml_data_x_origin_set, dml_data_x_origin_get, dml__data_grp_resolve},
    {"y_origin", dml_data_y_origin_set, dml_data_y_origin_get, dml__data_grp_resolve},
    {"fill_dx", dml_data_fill_dx_set, dml_data_fill_dx_get, dml__data_grp_resolve},
    {"fill_dy", dml_data_fill_dy_set, dml_data_fill_dy_get, dml__data_grp_resolve},
    {"sr", dml_data_sr_set, dml_data_sr_get, dml__data_grp_resolve},
    {"sr_active", dml_data_sr_active_set, dml_data_sr_active_get, dml__data_grp_resolve},
    {"online_drc", dml_data_online_drc_set, dml_data_online_drc_get, dml__data_grp_resolve},
    {"online_net", dml_data_online_net_set, dml_data_online_net_get, dml__data_grp_resolve},
    {"limits", nullptr, dml_data_limits_get, dml__data_lyr_resolve},
    {"db_data", dml_data_db_data_set, dml_data_db_data_get, dml__data_lyr_resolve},
    {"is_read", dml_data_is_read_set, dml_data_is_read_get, nullptr},
    {"lyr_type", nullptr, dml_data_lyr_type_get, dml__data_lyr_resolve},
    {"user_data", dml_data_user_data_row_set, dml_data_user_data_row_get, nullptr},
    {"read_lyr_f", dml_data_read_lyr_f_set, dml_data_read_lyr_f_get, dml__data_lyr_resolve},
    {"read_text_file", dml_data_read_text_file_set, dml_data_read_text_file_get, dml__data_lyr_resolve},
    {"fnt_xsize", dml_data_fnt_xsize_set, dml_data_fnt_xsize_get, dml__data_fnt_resolve},
    {"fnt_ysize", dml_data_fnt_ysize_set, dml_data_fnt_ysize_get, dml__data_fnt_resolve},
    {"fnt_offset", dml_data_fnt_offset_set, dml_data_fnt_offset_get, dml__data_fnt_resolve},
    {"edaid", dml_data_edaid_set, dml_data_edaid_get, dml__data_grp_resolve},
    {"effect_bomid", dml_data_effect_bomid_set, dml_data_effect_bomid_get, dml__data_grp_resolve},
    {"affect_bom_chg", dml_data_affect_bom_chg_set, dml_data_affect_bom_chg_get, dml__data_grp_resolve},
    {"lyr_comp", dml_data_lyr_comp_set, dml_data_lyr_comp_get, dml__data_lyr_resolve},
    {"lyr_rels", dml_data_lyr_rels_set, dml_data_lyr_rels_get, dml__data_lyr_resolve},
    {"on_disk", dml_data_on_disk_set, dml_data_on_disk_get, nullptr},
};

// Adding or removing a row requires updating this count; otherwise the build fails.
static_assert(sizeof(dml_data_params) / sizeof(dml_data_params[0]) == 47, "the property table has 47 rows");

static const dml_data_param_struc *dml_data_param_find(const char *name)
{
    // A linear search with an exact, case-sensitive strcmp. A NULL name matches no row.
    for (const auto &row : dml_data_params)
        if (L_PTR(name) && std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

static int dml_data_get_set(int id, const dml_data_arg *args, int num_args, bool set)
{
    // The id must be valid before any row is looked up, and an empty argument list returns 0.
    GEN_ASSERT(VALID_ID(id), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (args) && num_args >= 0, DML_DATA_STATUS_ARG);
    for (int i = 0; i < num_args; i++) {
        const char *name = args[i].name;
        const dml_data_param_struc *row = dml_data_param_find(name);
        // An unknown name stops the whole call. Earlier arguments keep their effect.
        if (!row) {
            GEN_CHECK(0);
            gen__log_report("ERROR", "parameter does not exist - %s", L_PTR(name) ? name : "");
            GEN_TRACE();
            return DML_DATA_STATUS_ARG;
        }
        dml_data_prop_rtn rtn = set ? row->set : row->get;
        if (!rtn) {
            gen__log_report("ERROR", set ? "the parameter cannot be changed - %s" : "the parameter cannot be aquired - %s",
                            name);
            GEN_TRACE();
            return DML_DATA_STATUS_ARG;
        }
        int owner = id;
        // A resolver failure returns its own status without the "value error" report.
        if (row->resolve)
            GEN_RAISE(row->resolve(id, &owner));
        // The routine runs on the resolved owner. For example, "x_datum" on a layer writes its
        // parent step's datum.
        int status = rtn(owner, args[i].value);
        if (status != E_OK) {
            gen__log_report("ERROR", set ? "set value error in parameter - %s" : "get value error in parameter - %s",
                            name);
            return status;
        }
    }
    return E_OK;
}

/* dml__data_get
 *     Reads each named property of entity id into the place its argument's
 *     value points at, in array order. Returns 0, 40001 for an unknown or
 *     write-only name, or the getter's or resolver's status; arguments before
 *     a failing one keep their effect. */
int dml__data_get(int id, const dml_data_arg *args, int num_args)
{
    return dml_data_get_set(id, args, num_args, false);
}

/* dml__data_set
 *     Writes each named property of entity id from its argument's value, in
 *     array order, with no rollback. Returns 0 or the first failure's status. */
int dml__data_set(int id, const dml_data_arg *args, int num_args)
{
    return dml_data_get_set(id, args, num_args, true);
}

/* ---- User data ---- */

/* dml__data_user_data_get
 *     Copies out the entry whose tag the caller filled in. Returns 0 or 40001. */
int dml__data_user_data_get(int id, dml_user_data_struc *user_data_p)
{
    GEN_ASSERT(VALID_ID(id) && L_PTR (user_data_p), DML_DATA_STATUS_ARG);
    GEN_ASSERT(user_data_p->tag >= 0, DML_DATA_STATUS_ARG);
    // A linear search by tag. Only the first entry with the tag is copied out, and the copy is
    // shallow.
    for (int i = 0; i < ENT_NUM_USER_DATA(id); i++)
        if (ENT_USER_DATA(id)[i].tag == user_data_p->tag) {
            *user_data_p = ENT_USER_DATA(id)[i];
            return E_OK;
        }
    GEN_CHECK(0);
    gen__log_report("ERROR", "user data was not found (tag = %d)", user_data_p->tag);
    GEN_TRACE();
    return DML_DATA_STATUS_ARG;
}

/* dml__data_user_data_add
 *     Attaches a new entry under a tag not yet in use. Returns 0 or 40001. */
int dml__data_user_data_add(int id, const dml_user_data_struc *user_data_p)
{
    GEN_ASSERT(VALID_ID(id) && L_PTR (user_data_p), DML_DATA_STATUS_ARG);
    GEN_ASSERT(user_data_p->tag >= 0, DML_DATA_STATUS_ARG);
    // Tags must be unique on an entity, so adding a tag that is already in use is refused.
    for (int i = 0; i < ENT_NUM_USER_DATA(id); i++)
        if (ENT_USER_DATA(id)[i].tag == user_data_p->tag) {
            GEN_CHECK(0);
            gen__log_report("ERROR", "user data tag is already in usage - %d", user_data_p->tag);
            GEN_TRACE();
            return DML_DATA_STATUS_ARG;
        }
    int num = ENT_NUM_USER_DATA(id);
    // The array grows by exactly one entry per add. The table pointer is replaced only after
    // realloc succeeds.
    void *_new_buf = GEN_REALLOC(ENT_USER_DATA(id), (size_t)(num + 1) * sizeof(dml_user_data_struc));
    GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
    ENT_USER_DATA(id) = (dml_user_data_struc *)_new_buf;
    ENT_USER_DATA(id)[num] = *user_data_p;
    ENT_NUM_USER_DATA(id) = num + 1;
    return E_OK;
}

/* dml__data_user_data_free
 *     Calls each entry's release routine, then frees the entries. A failing
 *     routine stops the walk and keeps the entries. */
int dml__data_user_data_free(int id)
{
    GEN_ASSERT(VALID_ID(id), DML_DATA_STATUS_ARG);
    for (int i = 0; i < ENT_NUM_USER_DATA(id); i++) {
        dml_user_data_struc ud = ENT_USER_DATA(id)[i];
        // Entries with tag -1 or no release routine are skipped.
        if (ud.tag != -1 && ud.free_rtn)
            GEN_RAISE(ud.free_rtn(ud.tag, ud.data));
    }
    if (ENT_USER_DATA(id))
        GEN_FREE(ENT_USER_DATA(id));
    ENT_USER_DATA(id) = nullptr;
    ENT_NUM_USER_DATA(id) = 0;
    return E_OK;
}

/* ---- Small services ---- */

/* dml__data_grp_num_lyrs
 *     Number of layer children of a step, symbol or footprint. */
int dml__data_grp_num_lyrs(int grpid, int *num)
{
    GEN_ASSERT(IS_GRP (grpid) && L_PTR (num), DML_DATA_STATUS_ARG);
    *num = 0;
    const dml_children_struc *c = dml_table[grpid].children;
    // Only direct children are counted, and only those that are layers.
    for (int i = 0; i < c->num_ids; i++)
        if (IS_LYR(c->ids[i]))
            (*num)++;
    return E_OK;
}

/* dml__data_limits_init
 *     Fills a box with the empty box. */
int dml__data_limits_init(mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR (limits), DML_DATA_STATUS_ARG);
    // The minimum starts above the maximum, so the box is empty. Taking the min and max with any
    // point replaces both bounds. For example, x 5 gives x_min = x_max = 5.
    limits->x_min = 2147483647;
    limits->y_min = 2147483647;
    limits->x_max = -2147483647;
    limits->y_max = -2147483647;
    return E_OK;
}

/* dml__data_get_libid
 *     The library job, NULL_DID when none. */
int dml__data_get_libid(int *libid_p)
{
    // The id is returned even if no job is marked, so callers must check for NULL_DID.
    GEN_ASSERT(L_PTR (libid_p), DML_DATA_STATUS_ARG);
    *libid_p = dml_data_libid;
    return E_OK;
}
