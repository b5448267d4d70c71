/* dml_data.cpp
 *     The entity table: slots, child lists, find by type, name and parent,
 *     creation and deletion of entities with the routines each type adds,
 *     scratch layers and empty layers made ready for features. Ids are slot
 *     numbers; slot 0 is never used. */
#include "dml.h"
#include "dml_f_shape_ops.h"
#include "csn.h"

#include <climits>
#include <cstdio>
#include <ctime>

dml_ent_struc *dml_table = nullptr;
int num_dml_table = 0;
int dml_data_units_override = -1;

const char *const dml_ent_type_names[DML_ENT_TYPE_NUM] = {
    "job",    "step",           "symbol",  "layer",  "stackup",       "font",         "wheel",
    "matrix", "check",          "attributes", "panel_classes", "wheel_template", "netlist", "shapelist",
    "ent_attributes", "ncset",  "relation", "vodovo-aoiset", "ncrset", "eda",  "notes",
    "films",  "film1",          "vizur-aoi", "etset", "bom",           "report",       "bom_template",
    "footprint", "rule_set",    "hdi_netlist", "user_filter"};

const char *const dml_ent_type_plurals[DML_ENT_TYPE_NUM] = {
    "jobs",     "steps",          "symbols", "layers", "stackups",      "fonts",           "wheels",
    "matrices", "checks",         "attributes", "panel_classes", "wheel_templates", "netlists", "shapelists",
    "ent_attributes", "ncsets",   "relations", "vodovo-aoisets", "ncrsets", "edas", "notes",
    "films",    "film1",          "vizur-aoi", "etset", "boms",          "reports",         "bom_templates",
    "footprints", "rule_sets",    "hdi_netlist", "user_filter"};

static int dml_data_find_depth = 0;
/* The numbers in the names of temporary entities, one count for plain and
 * one for AOI entities: 64 bits wide, so a long process never runs out; past
 * the largest they start again at 1. */
static long long dml_data_temp_count = 0;
static long long dml_data_aoi_temp_count = 0;

static long long dml_data_next_temp_count(long long *count)
{
    *count = *count == LLONG_MAX ? 1 : *count + 1;
    return *count;
}

/* Records that the store allocates but that other modules lay out: one
 * zero-filled block of this size holds each of them. */
#define DML_DATA_OPAQUE_REC_SIZE 1024

static const char *dml_data_type_name(int type)
{
    return type >= 0 && type < DML_ENT_TYPE_NUM ? dml_ent_type_names[type] : "";
}

/* ---- Slots ---- */

/* dml__data_slot_alloc
 *     Takes the free slot with the lowest id, growing the table by 20 slots
 *     when none is free, and gives it fresh name buffers, child list, undo
 *     and change records. Fills *id; returns 0 or 40001. */
int dml__data_slot_alloc(int *id)
{
    GEN_ASSERT(L_PTR (id), DML_DATA_STATUS_ARG);
    int slot = -1;
    for (int i = 1; i < num_dml_table; i++)
        if (dml_table[i].type == DML_ENT_TYPE_NONE) {
            slot = i;
            break;
        }
    if (slot < 0) {
        int old = num_dml_table;
        int grow = 20;
        void *_new_buf = GEN_REALLOC(dml_table, (size_t)(old + grow) * sizeof(dml_ent_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
        dml_table = (dml_ent_struc *)_new_buf;
        num_dml_table = old + grow;
        for (int i = old; i < num_dml_table; i++) {
            std::memset(&dml_table[i], 0, sizeof(dml_ent_struc));
            dml_table[i].type = DML_ENT_TYPE_NONE;
        }
        slot = old == 0 ? 1 : old;
    }
    dml_ent_struc *e = &dml_table[slot];
    std::memset(e, 0, sizeof(*e));
    char *p = (char *)GEN_CALLOC(LEN_NAME + 1, 1);
    if (!GEN_CHECK(L_PTR (p)))
        goto fail;
    e->name = p;
    p = (char *)GEN_CALLOC(LEN_NAME + 1, 1);
    if (!GEN_CHECK(L_PTR (p)))
        goto fail;
    e->db_name = p;
    {
        dml_children_struc *ids = (dml_children_struc *)GEN_CALLOC(1, sizeof(dml_children_struc));
        if (!GEN_CHECK(L_PTR (ids)))
            goto fail;
        e->children = ids;
        dml_undo_struc *undo_stack = (dml_undo_struc *)GEN_CALLOC(1, sizeof(dml_undo_struc));
        if (!GEN_CHECK(L_PTR (undo_stack)))
            goto fail;
        e->undo_stack = undo_stack;
        dml_change_struc *change = (dml_change_struc *)GEN_CALLOC(1, sizeof(dml_change_struc));
        if (!GEN_CHECK(L_PTR (change)))
            goto fail;
        e->change = change;
    }
    *id = slot;
    return E_OK;
fail:
    dml__data_slot_free(slot);
    return DML_DATA_STATUS_ARG;
}

/* dml__data_slot_free
 *     Releases a slot's own buffers and marks it free. Returns 0 or 40001. */
int dml__data_slot_free(int id)
{
    GEN_ASSERT(IS_BOUNDED(id, num_dml_table), DML_DATA_STATUS_ARG);
    dml_ent_struc *e = &dml_table[id];
    if (e->name)
        GEN_FREE(e->name);
    if (e->db_name)
        GEN_FREE(e->db_name);
    if (e->children) {
        if (e->children->ids)
            GEN_FREE(e->children->ids);
        GEN_FREE(e->children);
    }
    if (e->undo_stack)
        GEN_FREE(e->undo_stack);
    if (e->change) {
        if (e->change->del)
            GEN_FREE(e->change->del);
        GEN_FREE(e->change);
    }
    std::memset(e, 0, sizeof(*e));
    e->type = DML_ENT_TYPE_NONE;
    return E_OK;
}

/* dml__data_check_id
 *     Returns 0 when id names an entity in use, else 40002 (no report). */
int dml__data_check_id(int id)
{
    return VALID_ID(id) ? E_OK : DML_DATA_STATUS_ID;
}

/* ---- Child lists ---- */

/* dml__data_child_add
 *     Writes child into the first hole of parent's child list, growing the
 *     list by 20 cells when it has none. Returns 0, 40001 or 40002. */
int dml__data_child_add(int parent, int child)
{
    GEN_ASSERT(VALID_ID(parent), DML_DATA_STATUS_ID);
    GEN_ASSERT(VALID_ID(child), DML_DATA_STATUS_ID);
    dml_children_struc *c = dml_table[parent].children;
    for (int i = 0; i < c->num_ids; i++)
        if (c->ids[i] == -1) {
            c->ids[i] = child;
            return E_OK;
        }
    int old = c->num_ids;
    void *_new_buf = GEN_REALLOC(c->ids, (size_t)(old + 20) * sizeof(int32_t));
    GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
    c->ids = (int32_t *)_new_buf;
    c->num_ids = old + 20;
    for (int i = old; i < c->num_ids; i++)
        c->ids[i] = -1;
    c->ids[old] = child;
    return E_OK;
}

/* dml__data_child_remove
 *     Empties the cell of parent's child list that holds child; a child not
 *     in the list is ignored. Returns 0 or 40002. */
int dml__data_child_remove(int parent, int child)
{
    GEN_ASSERT(VALID_ID(parent), DML_DATA_STATUS_ID);
    dml_children_struc *c = dml_table[parent].children;
    for (int i = 0; i < c->num_ids; i++)
        if (c->ids[i] == child) {
            c->ids[i] = -1;
            break;
        }
    return E_OK;
}

/* ---- Find ---- */

/* dml__data_find
 *     Looks for an entity of the type and name under parent (NULL_DID: among
 *     the top-level entities). flags bit 0 also takes it from the library job,
 *     bits 1 to 3 consult the library job on disk. Fills *exists_p and, when
 *     given, *id_p (NULL_DID when not found); returns 0 or a status. */
int dml__data_find(int type, const char *name, int parent, int flags, int32_t *exists_p, int *id_p)
{
    char correct_name[LEN_NAME + 1];
    const char *use = name;
    int track = 1;
    dml__data_get_track(&track);
    if (track && L_PTR(name)) {
        GEN_CHECK(STRLEN(name) <= (sizeof(correct_name)-1));
        gen__str_cpy(correct_name, name, sizeof(correct_name) - 1);
        if (gen__kavro_name_accept(correct_name) == E_OK)
            use = correct_name;
    }
    if (L_PTR(exists_p))
        *exists_p = 0;
    if (L_PTR(id_p))
        *id_p = NULL_DID;

    dml_id_list_struc lib_ids = {nullptr, 0};
    bool lib_del = false;
    dml_data_find_depth++;
    dml__data_set_list_sort(0);
    int status = dml__data_find_do(type, use, parent, flags, dml_data_find_depth == 1, &lib_ids, &lib_del,
                                   exists_p, id_p);
    dml__data_set_list_sort(1);
    dml_data_find_depth--;

    if (lib_del) {
        int libid = NULL_DID;
        int s = dml__data_get_libid(&libid);
        dml_id_list_struc now = {nullptr, 0};
        if (s == E_OK && VALID_ID(libid))
            s = dml__data_children_get(libid, &now);
        if (!GEN_CHECK(s == E_OK) && status == E_OK)
            status = s;
        for (int i = 0; i < now.num_ids; i++) {
            bool known = false;
            for (int j = 0; j < lib_ids.num_ids && !known; j++)
                known = lib_ids.ids[j] == now.ids[i];
            if (!known) {
                s = dml__data_delete_no_record(now.ids[i]);
                if (!GEN_CHECK(s == E_OK) && status == E_OK)
                    status = s;
            }
        }
        if (now.ids)
            GEN_FREE(now.ids);
    }
    if (lib_ids.ids)
        GEN_FREE(lib_ids.ids);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

/* dml__data_find_do
 *     The worker of find: compares the name checksum before the text. */
int dml__data_find_do(int type, const char *name, int parent, int flags, int outermost,
                      dml_id_list_struc *lib_ids_p, bool *lib_del_p, int32_t *exists_p, int *id_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (exists_p) && L_PTR (lib_ids_p) && L_PTR (lib_del_p),
               DML_DATA_STATUS_ARG);
    *exists_p = 0;
    *lib_del_p = false;
    lib_ids_p->ids = nullptr;
    lib_ids_p->num_ids = 0;
    if (L_PTR(id_p))
        *id_p = NULL_DID;
    int cs = 0;
    gen__str_checksum(name, &cs);

    int found = NULL_DID;
    if (parent != NULL_DID) {
        GEN_ASSERT(VALID_ID (parent), DML_DATA_STATUS_ARG);
        const dml_children_struc *c = dml_table[parent].children;
        for (int i = 0; i < c->num_ids && found == NULL_DID; i++) {
            int k = c->ids[i];
            if (VALID_ID(k) && dml_table[k].type == type && dml_table[k].name_cs == cs &&
                gen__str_eq_nc_not_multibyte(dml_table[k].name, name))
                found = k;
        }
    } else {
        for (int k = 1; k < num_dml_table && found == NULL_DID; k++)
            if (dml_table[k].type == type && dml_table[k].parent == ROOT_ID && dml_table[k].name_cs == cs &&
                gen__str_eq_nc_not_multibyte(dml_table[k].name, name))
                found = k;
    }
    if (found != NULL_DID) {
        *exists_p = 1;
        if (L_PTR(id_p))
            *id_p = found;
        return E_OK;
    }
    if (flags & 1)
        GEN_RAISE(dml__data_lib_find(type, name, parent, outermost, lib_ids_p, lib_del_p, exists_p, id_p));
    if (!*exists_p)
        GEN_RAISE(dml__data_lib_exists(type, name, parent, flags, exists_p, id_p));
    return E_OK;
}

/* dml__data_db_name_exists
 *     Like find over the names on disk, in memory only, without regard to case.
 *     Fills *exists and, when given, *id_p; returns 0 or 40001. */
int dml__data_db_name_exists(int type, const char *db_name, int parent, int32_t *exists, int *id_p)
{
    GEN_ASSERT(L_PTR (db_name) && L_PTR (exists), DML_DATA_STATUS_ARG);
    *exists = 0;
    if (L_PTR(id_p))
        *id_p = NULL_DID;
    int found = NULL_DID;
    if (parent != NULL_DID) {
        GEN_ASSERT(VALID_ID (parent), DML_DATA_STATUS_ARG);
        const dml_children_struc *c = dml_table[parent].children;
        for (int i = 0; i < c->num_ids && found == NULL_DID; i++) {
            int k = c->ids[i];
            if (VALID_ID(k) && dml_table[k].type == type && gen__str_eq_nc_not_multibyte(dml_table[k].db_name, db_name))
                found = k;
        }
    } else {
        for (int k = 1; k < num_dml_table && found == NULL_DID; k++)
            if (dml_table[k].type == type && dml_table[k].parent == ROOT_ID &&
                gen__str_eq_nc_not_multibyte(dml_table[k].db_name, db_name))
                found = k;
    }
    if (found != NULL_DID) {
        *exists = 1;
        if (L_PTR(id_p))
            *id_p = found;
    }
    return E_OK;
}

/* dml__data_jobid_get
 *     The job of an entity, as the job resolver gives it. */
int dml__data_jobid_get(int id, int *jobid_p)
{
    GEN_RAISE(dml__data_job_resolve(id, jobid_p));
    return E_OK;
}

/* ---- Type records ---- */

static size_t dml_data_rec_size(int type)
{
    switch (type) {
    case DML_ENT_TYPE_JOB:
        return sizeof(dml_job_struc);
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP:
        return sizeof(dml_stp_struc);
    case DML_ENT_TYPE_LYR:
        return sizeof(dml_lyr_struc);
    case DML_ENT_TYPE_STK:
        return 0;
    case DML_ENT_TYPE_LST:
        return sizeof(dml_lst_struc);
    case DML_ENT_TYPE_FNT:
        return sizeof(dml_fnt_struc);
    case DML_ENT_TYPE_RSET:
        return sizeof(dml_rset_struc);
    case DML_ENT_TYPE_UFILTER:
        return sizeof(dml_ufilter_struc);
    default:
        return DML_DATA_OPAQUE_REC_SIZE;
    }
}

static void dml_data_grp_init(dml_stp_struc *stp, bool aoi)
{
    stp->profile = NULL_DID;
    stp->online_drc.chkid = NULL_DID;
    stp->online_drc.w6 = 2;
    stp->online_drc.w7 = 500;
    stp->online_net.w5 = 2;
    stp->online_net.w6 = 1000;
    stp->edaid = NULL_DID;
    stp->effect_bomid = NULL_DID;
    if (!aoi) {
        stp->dep_orig_id = NULL_DID;
        stp->dep_orig_type = -1;
    }
}

/* The units of a new layer: the override, else the configuration. */
static int dml_data_lyr_units(uint8_t *units_p)
{
    if (dml_data_units_override >= 0) {
        *units_p = dml_data_units_override == 1;
        return E_OK;
    }
    const char *val = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("get_def_units", &val, &found));
    *units_p = found && L_PTR(val) && strcasecmp(val, "inch") != 0;
    return E_OK;
}

/* Checks the parent of a new layer and fills its record. */
static int dml_data_lyr_rec(int parent, const char *name, dml_lyr_struc **rec_p)
{
    *rec_p = nullptr;
    GEN_ASSERT(IS_GRP(parent), DML_DATA_STATUS_ARG);
    int jobid = ENT_PARENT(parent);
    GEN_ASSERT(IS_JOB (jobid), DML_DATA_STATUS_ARG);
    if (IS_SYM(parent)) {
        int num = 0;
        GEN_RAISE(dml__data_grp_num_lyrs(parent, &num));
        if (num > 0) {
            gen__log_report("ERROR", "entity does not allow multiple layers - %s", dml_table[parent].name);
            return DML_DATA_STATUS_ARG;
        }
    }
    dml_job_struc *job = dml_table[jobid].ptr.job;
    GEN_ASSERT(job->atrid != NULL_DID, DML_DATA_STATUS_ARG);

    int context = DML_LYR_CONTEXT_MISC, ltype = DML_LYR_TYPE_SIGNAL, polarity = 0;
    if (job->lstid != NULL_DID) {
        dml_lst_elem elem;
        std::memset(&elem, 0, sizeof(elem));
        bool found = false;
        GEN_RAISE(dml__lst_find_lyr(job->lstid, name, &elem, &found));
        if (found) {
            context = elem.u.lyr.context;
            ltype = elem.u.lyr.type;
            polarity = elem.u.lyr.polarity;
        }
    }
    uint8_t units = 0;
    GEN_RAISE(dml_data_lyr_units(&units));

    dml_ent_ptr ptr;
    ptr.any = GEN_CALLOC(1, sizeof(dml_lyr_struc));
    GEN_ASSERT(ptr.lyr != NULL, DML_DATA_STATUS_ARG);
    dml_lyr_struc *lyr = ptr.lyr;
    if (IS_SYM(parent)) {
        lyr->is_symbol = 1;
        lyr->is_symbol2 = 1;
        lyr->standard_fsym = dml_table[parent].ptr.stp->standard_fsym;
    }
    lyr->context = context;
    lyr->type = ltype;
    lyr->polarity = polarity;
    dml__ff_grp_limits(parent, &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb);
    dml__data_limits_init(&lyr->limits);
    lyr->atrid = job->atrid;
    lyr->netlist = NULL_DID;
    lyr->shapelist = NULL_DID;
    lyr->inv_lyr_match.orig_id = NULL_DID;
    lyr->comp_pair[0] = NULL_DID;
    lyr->comp_pair[1] = NULL_DID;
    lyr->rlq_lyrid = NULL_DID;
    lyr->units = units;
    *rec_p = lyr;
    return E_OK;
}

/* Checks the parent of a new entity of the type and allocates its record. */
static int dml_data_rec_alloc(int type, int parent, const char *name, void **rec_p)
{
    *rec_p = nullptr;
    switch (type) {
    case DML_ENT_TYPE_JOB:
        GEN_ASSERT(IS_ROOT (parent), DML_DATA_STATUS_ARG);
        break;
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP:
    case DML_ENT_TYPE_FNT:
    case DML_ENT_TYPE_WHL:
    case DML_ENT_TYPE_LST:
    case DML_ENT_TYPE_ATR:
    case DML_ENT_TYPE_PCL:
    case DML_ENT_TYPE_WTP:
        GEN_ASSERT(IS_JOB (parent), DML_DATA_STATUS_ARG);
        break;
    case DML_ENT_TYPE_CHK:
        GEN_ASSERT(IS_JOB (parent) || IS_STP (parent), DML_DATA_STATUS_ARG);
        break;
    case DML_ENT_TYPE_NET:
        GEN_ASSERT(IS_STP (parent) || IS_LYR(parent), DML_DATA_STATUS_ARG);
        break;
    case DML_ENT_TYPE_FCL:
        GEN_ASSERT(IS_LYR(parent), DML_DATA_STATUS_ARG);
        break;
    case DML_ENT_TYPE_LYR: {
        dml_lyr_struc *lyr = nullptr;
        GEN_RAISE(dml_data_lyr_rec(parent, name, &lyr));
        *rec_p = lyr;
        return E_OK;
    }
    default:
        if (type < 0 || type >= DML_ENT_TYPE_NUM) {
            GEN_CHECK(0);
            return E_OK;
        }
        break;
    }
    size_t size = dml_data_rec_size(type);
    if (size == 0)
        return E_OK;
    void *rec = GEN_CALLOC(1, size);
    switch (type) {
    case DML_ENT_TYPE_JOB: {
        dml_ent_ptr ptr;
        ptr.any = rec;
        GEN_ASSERT(ptr.job != NULL, DML_DATA_STATUS_ARG);
        ptr.job->lstid = NULL_DID;
        ptr.job->atrid = NULL_DID;
        ptr.job->pclid = NULL_DID;
        break;
    }
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
    case DML_ENT_TYPE_FTP: {
        dml_ent_ptr ptr;
        ptr.any = rec;
        GEN_ASSERT(ptr.stp != NULL, DML_DATA_STATUS_ARG);
        dml_data_grp_init(ptr.stp, false);
        break;
    }
    default:
        GEN_ASSERT(rec != NULL, DML_DATA_STATUS_ARG);
        break;
    }
    *rec_p = rec;
    return E_OK;
}

static void dml_data_rec_free_unused(int type, void *rec)
{
    if (!rec)
        return;
    if (type == DML_ENT_TYPE_JOB) {
        dml_job_struc *job = (dml_job_struc *)rec;
        if (job->source)
            GEN_FREE(job->source);
        if (job->create_time)
            GEN_FREE(job->create_time);
    }
    GEN_FREE(rec);
}

/* ---- Handlers of the entity types ---- */

/* A step: its profile layer and, outside view-only mode, netlists and films. */
static int dml_data_stp_init(int id)
{
    int prfid = NULL_DID;
    GEN_RAISE(dml__data_tmp_lyr_create(id, &prfid));
    GEN_ASSERT(prfid != NULL_DID, DML_DATA_STATUS_ARG);
    dml_table[id].ptr.stp->profile = prfid;
    if (!csn__ver_is_view_only(0)) {
        for (int i = 0; i < 4; i++) {
            char name[LEN_NAME + 1];
            std::snprintf(name, sizeof(name), "%d", dml__net_type_of(i));
            int netid = NULL_DID;
            GEN_RAISE(dml__data_create(DML_ENT_TYPE_NET, name, id, 0, &netid));
            dml_table[id].ptr.stp->netlists[i] = netid;
        }
        int flms = NULL_DID;
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_FLMS, "films", id, 0, &flms));
    }
    return E_OK;
}

/* A layer: relation, feature attributes, netlist, shapelist and notes children. */
static int dml_data_lyr_init(int id)
{
    int parent = dml_table[id].parent;
    bool view_only = csn__ver_is_view_only(0);
    int child = NULL_DID;
    if (IS_SYM(parent) || IS_FTP(parent))
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_REL, "relation", id, 0, &child));
    GEN_RAISE(dml__fatr_lyr_init(id));
    if (!view_only)
        GEN_RAISE(dml__lpd_lyr_init(id));
    if (IS_STP(parent)) {
        if (!view_only) {
            GEN_RAISE(dml__data_create(DML_ENT_TYPE_NET, "netlist", id, 0, &child));
            dml_table[id].ptr.lyr->netlist = child;
            GEN_RAISE(dml__data_create(DML_ENT_TYPE_FCL, "shapelist", id, 0, &child));
            dml_table[id].ptr.lyr->shapelist = child;
            GEN_RAISE(dml__data_create(DML_ENT_TYPE_REL, "relation", id, 0, &child));
            GEN_RAISE(dml__data_create(DML_ENT_TYPE_1FLM, "film1", id, 0, &child));
        }
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_NOT, "notes", id, 0, &child));
    }
    return E_OK;
}

static int dml_data_eda_init(int id)
{
    GEN_RAISE(dml__eda_create(id));
    int parent = dml_table[id].parent;
    if (!dml_table[id].temporary && IS_GRP(parent))
        dml_table[parent].ptr.stp->edaid = id;
    return E_OK;
}

static int dml_data_ets_unsupported(int id)
{
    (void)id;
    GEN_TRACE();
    return DML_DATA_STATUS_ARG;
}

static int dml_data_job_free(int id)
{
    dml_job_struc *job = dml_table[id].ptr.job;
    if (job->source)
        GEN_FREE(job->source);
    if (job->create_time)
        GEN_FREE(job->create_time);
    job->source = nullptr;
    job->create_time = nullptr;
    return E_OK;
}

static void dml_data_sr_free(int id)
{
    dml_stp_struc *stp = dml_table[id].ptr.stp;
    if (stp->sr.s)
        GEN_FREE(stp->sr.s);
    stp->sr.s = nullptr;
    stp->sr.num_s = 0;
}

static int dml_data_stp_free(int id)
{
    dml_data_sr_free(id);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(id, &jobid));
    GEN_RAISE(dml__stp_sr_remove_refs(jobid, id));
    return E_OK;
}

static int dml_data_sym_free(int id)
{
    dml_data_sr_free(id);
    return E_OK;
}

/* The EDA record of a layer's step forgets the layer: a side whose
 * component layer it was has none, so has the record when it was its
 * net-attribute layer (the next use makes a new one), and the entries of the
 * EDA layer list and the point backs that name it name no layer (the point
 * backs are sorted again before the next look-up). A step's layers are deleted before the
 * step and its EDA record, and whatever asks the record in between (the
 * layer notices of an editor still open on the step) must not meet the id
 * of a layer that is gone. */
static void dml_data_eda_lyr_forget(dml_eda_struc *eda, int id)
{
    for (dml_eda_side_struc &side : eda->side)
        if (side.lyrid == id)
            side.lyrid = NULL_DID;
    if (eda->net_attr_lyrid == id) {
        eda->net_attr_lyrid = NULL_DID;
        eda->net_attr_lyr_shared = 0;
    }
    for (int i = 0; i < eda->num_lyrs; i++)
        if (eda->lyrs[i].lyrid == id)
            eda->lyrs[i].lyrid = NULL_DID;
    for (int i = 0; i < eda->num_point_backs; i++)
        if (eda->point_backs[i].lyrid == id) {
            eda->point_backs[i].lyrid = NULL_DID;
            eda->point_backs_sorted = 0;
        }
}

/* Releases what a layer owns and what other entities hold of it. */
static int dml_data_lyr_free(int id)
{
    dml_lyr_struc *lyr = dml_table[id].ptr.lyr;
    dml__f_arr_free(DML_LYR_F(lyr), lyr->num_f);
    if (lyr->f_cont)
        dml__f_arr_free((dml_f_struc *)lyr->f_cont, 1);
    if (lyr->f2)
        dml__f_arr_free((dml_f_struc *)lyr->f2, lyr->num_f2);
    /* a component layer made without its side still owns its components */
    if (lyr->lyr_comp || lyr->comps)
        GEN_RAISE(dml__eda_free_comp_lyr(id));
    lyr = dml_table[id].ptr.lyr;
    if (lyr->f_cont) {
        GEN_FREE(lyr->f_cont);
        lyr->f_cont = nullptr;
    }
    if (lyr->f2) {
        GEN_FREE(lyr->f2);
        lyr->f2 = nullptr;
        lyr->num_f2 = 0;
    }
    if (lyr->f) {
        dml__f_arr_release(lyr->f, lyr->alloc_f);
        lyr->f = nullptr;
        lyr->num_f = lyr->alloc_f = 0;
    }
    dml__fidx_drop(id);
    if (lyr->text_index) {
        GEN_FREE(lyr->text_index);
        lyr->text_index = nullptr;
    }
    dml__f_src_lines_free(id);
    if (lyr->shapelist > 0)
        dml__fcb_lyr_close(id);
    if (VALID_ID(dml_table[id].ptr.lyr->netlist))
        GEN_RAISE(dml__data_delete(dml_table[id].ptr.lyr->netlist));
    GEN_RAISE(dml__fatr_lyr_free(id));
    GEN_RAISE(dml__drl_lyr_free_tools(id));
    dml__lpd_free(id);
    int parent = dml_table[id].parent;
    if (IS_GRP(parent) && dml_table[parent].ptr.stp->profile == id)
        dml_table[parent].ptr.stp->profile = NULL_DID;
    dml__data_inv_lyr_set(id);
    if (IS_GRP(parent) && VALID_ID(dml_table[parent].ptr.stp->edaid)) {
        int edaid = dml_table[parent].ptr.stp->edaid;
        dml_eda_struc *eda = nullptr;
        int s = dml__eda_get_eda(edaid, &eda);
        GEN_CHECK(s == E_OK);
        if (s == E_OK && L_PTR(eda))
            dml_data_eda_lyr_forget(eda, id);
        dml__edanets_clearances_lyr_deleted(edaid, id);
        if (!dml_table[id].temporary)
            dml__data_mark_changed(edaid);
    }
    return E_OK;
}

static int dml_data_fnt_free(int id) { return dml__f_fnt_free(id); }
static int dml_data_whl_free(int id) { return dml__whl_free(id); }
static int dml_data_chk_free(int id) { return dml__act_free(id); }
static int dml_data_wtp_free(int id) { return dml__wtp_free(id); }
static int dml_data_rel_free(int id) { return dml__rel_free(id); }
static int dml_data_ncr_free(int id) { return dml__ncr_free(id); }
static int dml_data_not_free(int id) { return dml__notes_free(id); }
static int dml_data_rep_free(int id) { return dml__rep_free(id); }
static int dml_data_btp_free(int id) { return dml__btp_free(id); }
static int dml_data_rset_free(int id) { return dml__rset_free(id); }
static int dml_data_hdinet_free(int id) { return dml__hdinets_free(id); }
static int dml_data_ufilter_free(int id) { return dml__ufilter_free(id); }

static int dml_data_job_of(int id)
{
    int jobid = NULL_DID;
    if (dml__data_job_resolve(id, &jobid) != E_OK)
        return NULL_DID;
    return jobid;
}

/* Frees a job's matrix, attribute table or panel classes and clears the
 * job's reference to it. */
static int dml_data_job_part_free(int id, int (*free_rtn)(int), int dml_job_struc::*ref)
{
    GEN_RAISE(free_rtn(id));
    int jobid = dml_data_job_of(id);
    if (IS_JOB(jobid) && dml_table[jobid].ptr.job->*ref == id)
        dml_table[jobid].ptr.job->*ref = NULL_DID;
    return E_OK;
}

static int dml_data_lst_free(int id) { return dml_data_job_part_free(id, dml__lst_free, &dml_job_struc::lstid); }

static int dml_data_atr_free(int id) { return dml_data_job_part_free(id, dml__atr_free, &dml_job_struc::atrid); }

static int dml_data_pcl_free(int id) { return dml_data_job_part_free(id, dml__stp_pcl_free, &dml_job_struc::pclid); }

static int dml_data_net_free(int id)
{
    dml__net_close(id);
    int parent = dml_table[id].parent;
    if (IS_STP(parent)) {
        for (int i = 0; i < 4; i++)
            if (dml_table[parent].ptr.stp->netlists[i] == id)
                dml_table[parent].ptr.stp->netlists[i] = NULL_DID;
    } else if (IS_LYR(parent)) {
        if (dml_table[parent].ptr.lyr->netlist == id)
            dml_table[parent].ptr.lyr->netlist = NULL_DID;
    } else {
        GEN_ASSERT(0, DML_DATA_STATUS_ARG);
    }
    return E_OK;
}

static int dml_data_fcl_free(int id)
{
    int parent = dml_table[id].parent;
    GEN_ASSERT(IS_LYR(parent), DML_DATA_STATUS_ARG);
    dml__fcb_lyr_close(parent);
    if (dml_table[parent].ptr.lyr->shapelist == id)
        dml_table[parent].ptr.lyr->shapelist = NULL_DID;
    return E_OK;
}

static int dml_data_etr_free(int id)
{
    GEN_RAISE(dml__etr_free(id));
    int owner = dml_table[id].parent;
    if (VALID_ID(owner) && dml_table[owner].etrid == id)
        dml_table[owner].etrid = NULL_DID;
    return E_OK;
}

static int dml_data_eda_free(int id)
{
    GEN_RAISE(dml__eda_free(id));
    int parent = dml_table[id].parent;
    if (!dml_table[id].temporary && IS_GRP(parent))
        dml_table[parent].ptr.stp->edaid = NULL_DID;
    return E_OK;
}

static int dml_data_bom_free(int id)
{
    dml__bom_free(id);
    int parent = dml_table[id].parent;
    if (IS_GRP(parent) && dml_table[parent].ptr.stp->effect_bomid == id)
        dml_table[parent].ptr.stp->effect_bomid = NULL_DID;
    return E_OK;
}

/* The routines each entity type adds to creation (after insertion) and to
 * deletion (before its record is freed). */
struct dml_data_handler_struc {
    int (*init)(int id);
    int (*free)(int id);
};

static const dml_data_handler_struc dml_data_handlers[DML_ENT_TYPE_NUM] = {
    /* job */ {nullptr, dml_data_job_free},
    /* step */ {dml_data_stp_init, dml_data_stp_free},
    /* symbol */ {nullptr, dml_data_sym_free},
    /* layer */ {dml_data_lyr_init, dml_data_lyr_free},
    /* stackup */ {nullptr, nullptr},
    /* font */ {nullptr, dml_data_fnt_free},
    /* wheel */ {nullptr, dml_data_whl_free},
    /* matrix */ {dml__lst_init, dml_data_lst_free},
    /* check */ {nullptr, dml_data_chk_free},
    /* attributes */ {dml__atr_init, dml_data_atr_free},
    /* panel_classes */ {nullptr, dml_data_pcl_free},
    /* wheel_template */ {nullptr, dml_data_wtp_free},
    /* netlist */ {nullptr, dml_data_net_free},
    /* shapelist */ {nullptr, dml_data_fcl_free},
    /* ent_attributes */ {dml__etr_init, dml_data_etr_free},
    /* ncset */ {nullptr, nullptr},
    /* relation */ {dml__rel_init, dml_data_rel_free},
    /* vodovo-aoiset */ {nullptr, nullptr},
    /* ncrset */ {dml__ncr_init, dml_data_ncr_free},
    /* eda */ {dml_data_eda_init, dml_data_eda_free},
    /* notes */ {dml__notes_init, dml_data_not_free},
    /* films */ {nullptr, nullptr},
    /* film1 */ {nullptr, nullptr},
    /* mania-aoi */ {nullptr, nullptr},
    /* etset */ {dml_data_ets_unsupported, dml_data_ets_unsupported},
    /* bom */ {dml__bom_init, dml_data_bom_free},
    /* report */ {nullptr, dml_data_rep_free},
    /* bom_template */ {nullptr, dml_data_btp_free},
    /* footprint */ {nullptr, dml_data_sym_free},
    /* rule_set */ {nullptr, dml_data_rset_free},
    /* hdi_netlist */ {nullptr, dml_data_hdinet_free},
    /* user_filter */ {nullptr, dml_data_ufilter_free},
};

/* ---- Create ---- */

/* Deletes an entity that failed half-way through creation and passes the
 * status of the failure on. */
static int dml_data_create_undo(int id, int status)
{
    int s = dml__data_delete_no_record(id);
    GEN_CHECK(s == E_OK);
    GEN_TRACE();
    return status;
}

/* The mania-aoi record begins with the id of the AOI set's own matrix. */
struct dml_data_aoi_head {
    int32_t lstid;
};

/* Checks the parent of an entity made under an AOI set and allocates its
 * record: steps, layers, matrices and entity attributes only. */
static int dml_data_aoi_rec_alloc(int type, int parent, const char *name, void **rec_p)
{
    *rec_p = nullptr;
    switch (type) {
    case DML_ENT_TYPE_STP: {
        GEN_ASSERT(IS_AOI(parent), DML_DATA_STATUS_ARG);
        dml_ent_ptr ptr;
        ptr.any = GEN_CALLOC(1, sizeof(dml_stp_struc));
        GEN_ASSERT(ptr.stp != NULL, DML_DATA_STATUS_ARG);
        dml_data_grp_init(ptr.stp, true);
        *rec_p = ptr.any;
        return E_OK;
    }
    case DML_ENT_TYPE_LYR: {
        GEN_ASSERT(IS_GRP(parent), DML_DATA_STATUS_ARG);
        int setid = ENT_PARENT(parent);
        GEN_ASSERT(IS_AOI (setid), DML_DATA_STATUS_ARG);
        int jobid = NULL_DID;
        GEN_RAISE(dml__data_job_resolve(setid, &jobid));
        GEN_ASSERT(IS_JOB(jobid), DML_DATA_STATUS_ARG);
        dml_job_struc *job = dml_table[jobid].ptr.job;
        GEN_ASSERT(job->atrid != NULL_DID, DML_DATA_STATUS_ARG);
        int context = DML_LYR_CONTEXT_MISC, ltype = DML_LYR_TYPE_SIGNAL, polarity = 0;
        int lstid = ((const dml_data_aoi_head *)dml_table[setid].ptr.any)->lstid;
        if (IS_LST(lstid)) {
            dml_lst_elem elem;
            std::memset(&elem, 0, sizeof(elem));
            bool found = false;
            GEN_RAISE(dml__lst_find_lyr(lstid, name, &elem, &found));
            if (found) {
                context = elem.u.lyr.context;
                ltype = elem.u.lyr.type;
                polarity = elem.u.lyr.polarity;
            }
        }
        dml_ent_ptr ptr;
        ptr.any = GEN_CALLOC(1, sizeof(dml_lyr_struc));
        GEN_ASSERT(ptr.lyr != NULL, DML_DATA_STATUS_ARG);
        dml_lyr_struc *lyr = ptr.lyr;
        lyr->context = context;
        lyr->type = ltype;
        lyr->polarity = polarity;
        dml__ff_grp_limits(parent, &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb);
        dml__data_limits_init(&lyr->limits);
        lyr->atrid = job->atrid;
        lyr->netlist = NULL_DID;
        lyr->shapelist = NULL_DID;
        lyr->inv_lyr_match.orig_id = NULL_DID;
        lyr->comp_pair[0] = NULL_DID;
        lyr->comp_pair[1] = NULL_DID;
        lyr->rlq_lyrid = NULL_DID;
        *rec_p = lyr;
        return E_OK;
    }
    case DML_ENT_TYPE_LST:
        GEN_ASSERT(IS_AOI (parent), DML_DATA_STATUS_ARG);
        break;
    case DML_ENT_TYPE_ETR:
        break;
    default:
        GEN_ASSERT(0, DML_DATA_STATUS_ARG);
    }
    *rec_p = GEN_CALLOC(1, DML_DATA_OPAQUE_REC_SIZE);
    GEN_ASSERT(*rec_p != NULL, DML_DATA_STATUS_ARG);
    return E_OK;
}

/* What an entity made under an AOI set gets after insertion. */
static int dml_data_aoi_init(int id)
{
    int child = NULL_DID;
    switch (dml_table[id].type) {
    case DML_ENT_TYPE_STP: {
        int prfid = NULL_DID;
        GEN_RAISE(dml__data_tmp_lyr_create(id, &prfid));
        GEN_ASSERT(prfid != NULL_DID, DML_DATA_STATUS_ARG);
        dml_table[id].ptr.stp->profile = prfid;
        return E_OK;
    }
    case DML_ENT_TYPE_LYR:
        GEN_RAISE(dml__fatr_lyr_init(id));
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_NET, "netlist", id, 0, &child));
        dml_table[id].ptr.lyr->netlist = child;
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_FCL, "shapelist", id, 0, &child));
        dml_table[id].ptr.lyr->shapelist = child;
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_REL, "relation", id, 0, &child));
        return E_OK;
    case DML_ENT_TYPE_LST:
        return dml__lst_init(id);
    case DML_ENT_TYPE_ETR:
        return dml__etr_init(id);
    default:
        GEN_ASSERT(0, DML_DATA_STATUS_ARG);
    }
}

/* The common road of create and create under an AOI set. */
static int dml_data_create_do(int type, const char *ent_name, int parent, int temporary, int *id, bool aoi)
{
    GEN_ASSERT(L_PTR (id), DML_DATA_STATUS_ARG);
    if (!temporary)
        GEN_ASSERT(L_PTR (ent_name), DML_DATA_STATUS_ARG);
    char name[LEN_NAME + 1];
    if (L_PTR(ent_name)) {
        GEN_CHECK(STRLEN(ent_name) <= (sizeof(name)-1));
        gen__str_cpy(name, ent_name, sizeof(name) - 1);
    } else {
        std::snprintf(name, sizeof(name), "_dml_data_temp_ent_._%d.%lld", (int)std::time(nullptr),
                      dml_data_next_temp_count(aoi ? &dml_data_aoi_temp_count : &dml_data_temp_count));
    }
    if (parent != NULL_DID)
        GEN_ASSERT(VALID_ID(parent), DML_DATA_STATUS_ID);
    /* An etset has no handlers: refuse it before it enters the table. */
    GEN_ASSERT(type != DML_ENT_TYPE_ETS, DML_DATA_STATUS_ARG);

    int32_t exists = 0;
    GEN_RAISE(dml__data_find(type, name, parent, 0, &exists, nullptr));
    if (exists) {
        gen__log_report("ERROR", "data element already exists (type = %s, name = %s)", dml_data_type_name(type),
                        name);
        return DML_DATA_STATUS_EXISTS;
    }
    GEN_RAISE(dml__data_check_new_name(name));
    int cs = 0;
    gen__str_checksum(name, &cs);

    void *rec = nullptr;
    if (aoi)
        GEN_RAISE(dml_data_aoi_rec_alloc(type, parent, name, &rec));
    else
        GEN_RAISE(dml_data_rec_alloc(type, parent, name, &rec));

    int new_id = NULL_DID;
    int status = dml__data_slot_alloc(&new_id);
    if (status != E_OK) {
        dml_data_rec_free_unused(type, rec);
        GEN_TRACE();
        return status;
    }
    dml_ent_struc *e = &dml_table[new_id];
    GEN_CHECK(STRLEN(name) <= (64));
    gen__str_cpy(e->name, name, LEN_NAME);
    GEN_CHECK(STRLEN(name) <= (64));
    gen__str_cpy(e->db_name, name, LEN_NAME);
    e->ptr.any = rec;
    e->parent = parent;
    e->type = type;
    e->temporary = temporary ? 1 : 0;
    e->etrid = NULL_DID;
    e->name_cs = cs;
    e->on_disk = 0;

    if (!aoi && type != DML_ENT_TYPE_STP && type != DML_ENT_TYPE_SYM && type != DML_ENT_TYPE_LYR) {
        char valid[LEN_NAME + 1];
        status = dml__data_valid_name(name, '-', valid, true);
        if (status == E_OK) {
            dml_data_arg arg = DML_ARG("name", valid);
            status = dml__data_set(new_id, &arg, 1);
        }
        if (status != E_OK)
            return dml_data_create_undo(new_id, status);
    }
    if (parent != NULL_DID) {
        status = dml__data_child_add(parent, new_id);
        if (status != E_OK)
            return dml_data_create_undo(new_id, status);
    }
    uint8_t etr_active = 0;
    status = dml__etr_type_active(type, &etr_active);
    if (status != E_OK)
        return dml_data_create_undo(new_id, status);

    if (type < 0 || type >= DML_ENT_TYPE_NUM) {
        GEN_CHECK(0);
        return dml_data_create_undo(new_id, DML_DATA_STATUS_ARG);
    }
    if (aoi || dml_data_handlers[type].init) {
        status = aoi ? dml_data_aoi_init(new_id) : dml_data_handlers[type].init(new_id);
        if (status != E_OK)
            return dml_data_create_undo(new_id, status);
    }

    dml_inform_struc inform;
    status = dml__data_inform_init(new_id, &inform);
    if (status == E_OK) {
        inform.act = DML_INFORM_CREATED;
        status = dml__data_inform_do(&inform);
    }
    if (status != E_OK)
        return dml_data_create_undo(new_id, status);

    if (etr_active && dml_table[new_id].etrid == NULL_DID) {
        int etrid = NULL_DID;
        status = dml__data_create(DML_ENT_TYPE_ETR, "ent_attributes", new_id, 0, &etrid);
        if (status != E_OK)
            return dml_data_create_undo(new_id, status);
        dml_table[new_id].etrid = etrid;
    }
    status = dml__etr_complete_up(new_id);
    if (status != E_OK)
        return dml_data_create_undo(new_id, status);
    *id = new_id;
    return E_OK;
}

/* dml__data_create
 *     Creates an entity of the type under parent (ROOT_ID for a job), with the
 *     children its type always has, tells the change listeners and adds its
 *     entity-attributes child. A missing name is allowed for a temporary
 *     entity, which then gets a generated one. Under an AOI set (the parent,
 *     or a layer's group's parent) the AOI variant is used. Fills *id;
 *     returns 0, 40001, 40002, 40004, the name rule's status or a handler's. */
int dml__data_create(int type, const char *ent_name, int parent, int temporary, int *id)
{
    if (VALID_ID(parent) &&
        (IS_AOI(parent) || (type == DML_ENT_TYPE_LYR && IS_AOI(ENT_PARENT(parent)))))
        return dml__data_create_aoi(type, ent_name, parent, temporary, id);
    return dml_data_create_do(type, ent_name, parent, temporary, id, false);
}

/* dml__data_create_aoi
 *     Creation under an AOI set: steps, layers, matrices and entity
 *     attributes, with their own temporary names and no name correction. */
int dml__data_create_aoi(int type, const char *ent_name, int parent, int temporary, int *id)
{
    return dml_data_create_do(type, ent_name, parent, temporary, id, true);
}

/* dml__data_temp_count_set
 *     For tests: the count of plain temporary names goes on from count;
 *     gives the count it had. */
long long dml__data_temp_count_set(long long count)
{
    const long long old = dml_data_temp_count;
    dml_data_temp_count = count;
    return old;
}

/* ---- Delete ---- */

/* dml__data_delete_do
 *     Deletes an entity and its subtree, children first (attribute children
 *     last), telling the listeners before (act 2) and after (act 4) each
 *     release. With record and top, an on-disk, non-temporary entity is
 *     recorded as deleted in its parent. An invalid id is not an error. */
int dml__data_delete_do(int id, int top, int record)
{
    if (!VALID_ID(id))
        return E_OK;
    uint8_t on_disk = 0;
    GEN_RAISE(dml__data_get_on_disk(id, &on_disk));
    if (IS_STP(id) || IS_SYM(id)) {
        bool dep = false;
        GEN_RAISE(dml__data_is_dependent(id, &dep));
        if (dep)
            GEN_RAISE(dml__data_dependent_clear(id, dml_table[id].temporary));
    }
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; VALID_ID(id) && i < dml_table[id].children->num_ids; i++) {
            int c = dml_table[id].children->ids[i];
            if (!VALID_ID(c))
                continue;
            bool attr = ENT_TYPE(c) == DML_ENT_TYPE_ATR || ENT_TYPE(c) == DML_ENT_TYPE_ETR;
            if (pass == 0 && attr)
                continue;
            GEN_RAISE(dml__data_delete_do(c, 0, record));
        }
    }
    if (!VALID_ID(id))
        return E_OK;

    dml_inform_struc inform;
    int status = dml__data_inform_init(id, &inform);
    if (status == E_OK) {
        inform.act = DML_INFORM_DELETING;
        status = dml__data_inform_do(&inform);
    }
    if (!GEN_CHECK(status == E_OK))
        return status;

    GEN_RAISE(dml__data_undo_free_do(id));
    int type = dml_table[id].type;
    int parent = dml_table[id].parent;
    int temporary = dml_table[id].temporary;
    char db_name[LEN_NAME + 1];
    GEN_CHECK(STRLEN((dml_table[id].db_name)) <= (64));
    gen__str_cpy(db_name, dml_table[id].db_name, LEN_NAME);

    GEN_RAISE(dml__data_user_data_free(id));
    if (dml_table[id].ptr.any) {
        if (type >= 0 && type < DML_ENT_TYPE_NUM) {
            if (dml_data_handlers[type].free)
                GEN_RAISE(dml_data_handlers[type].free(id));
        } else {
            GEN_CHECK(0);
        }
        GEN_FREE(dml_table[id].ptr.any);
        dml_table[id].ptr.any = nullptr;
    }
    dml_children_struc *c = dml_table[id].children;
    if (c->ids)
        GEN_FREE(c->ids);
    c->ids = nullptr;
    c->num_ids = 0;
    dml__data_change_reset(id, 0);
    GEN_RAISE(dml__data_slot_free(id));
    if (parent != NULL_DID)
        dml__data_child_remove(parent, id);
    if (record && top && parent != NULL_DID && !temporary)
        GEN_RAISE(dml__data_change_add_del(id, parent, type, db_name, on_disk));
    int libid = NULL_DID;
    dml__data_get_libid(&libid);
    if (id == libid) {
        dml_data_libid = NULL_DID;
    }
    inform.act = DML_INFORM_DELETED;
    status = dml__data_inform_do(&inform);
    if (!GEN_CHECK(status == E_OK))
        return status;
    return E_OK;
}

/* dml__data_delete
 *     Deletes an entity and its subtree and records the deletion for the job
 *     writer. Returns 0 or a status. */
int dml__data_delete(int id)
{
    return dml__data_delete_do(id, 1, 1);
}

/* dml__data_delete_no_record
 *     Deletes an entity and its subtree without recording it. */
int dml__data_delete_no_record(int id)
{
    return dml__data_delete_do(id, 1, 0);
}

/* ---- Scratch layers and empty layers ---- */

/* dml__data_tmp_lyr_create
 *     Creates a temporary, unnamed layer under a step, symbol or footprint and
 *     marks it read. Fills *lyrid; returns 0, 40001, 40002 or a status. */
int dml__data_tmp_lyr_create(int stpid, int *lyrid)
{
    GEN_ASSERT(IS_GRP (stpid), DML_DATA_STATUS_ID);
    GEN_ASSERT(L_PTR (lyrid), DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, nullptr, stpid, 1, lyrid));
    dml_data_arg arg = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(*lyrid, &arg, 1));
    return E_OK;
}

/* dml__data_lyr_init_ff
 *     Prepares an empty layer for new features: the empty limits box and its
 *     fast-find grid. Returns 0, 40001 when lyrid is not an empty layer, or
 *     a status. */
int dml__data_lyr_init_ff(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_DATA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->num_f == 0, DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__data_limits_init(&lyr->limits));
    GEN_RAISE(dml__f_lyr_ff_setup(lyrid));
    return E_OK;
}
