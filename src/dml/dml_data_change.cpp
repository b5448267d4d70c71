/* dml_data_change.cpp
 *     Change tracking for the job writer: change marks, deleted children,
 *     the update pass that carries changes up the tree, the queries, the
 *     on-disk flag, and the change listeners with their inform records. */
#include "dml.h"
#include "dml_change_keep.h"

#include <cstring>

#include <vector>

static uint8_t dml_data_track = 1;

struct dml_data_listener_struc {
    int enabled;
    dml_inform_rtn routine;
};

static dml_data_listener_struc *dml_data_listeners = nullptr;
static int dml_data_num_listeners = 0;

static void dml_data_mark(int id, int flag)
{
    dml_table[id].change->flags |= flag;
    dml_table[id].change->changed = 1;
}

/* ---- Marking ---- */

/* dml__data_mark_changed
 *     Marks an entity's own data changed, with its dependents and its paired
 *     CAD component layer. Nothing while tracking is off or the entity is not
 *     read. Returns 0 or 40001. */
int dml__data_mark_changed(int id)
{
    if (!dml_data_track)
        return E_OK;
    GEN_ASSERT(VALID_ID(id), DML_DATA_STATUS_ARG);
    if (!dml_table[id].is_read)
        return E_OK;
    dml_data_mark(id, DML_CHANGE_DATA);
    int parent = dml_table[id].parent;
    if (IS_SYM(parent)) {
        bool any = false;
        int *deps = nullptr, num_deps = 0;
        GEN_RAISE(dml__data_dependents(id, &any, &deps, &num_deps));
        for (int i = 0; i < num_deps; i++)
            if (VALID_ID(deps[i]))
                dml_data_mark(deps[i], DML_CHANGE_DATA);
        if (deps)
            GEN_FREE(deps);
    }
    if (IS_LYR(id)) {
        int cad = NULL_DID;
        if (dml__eda_get_cad_lyr(id, &cad) == E_OK && VALID_ID(cad))
            dml_data_mark(cad, DML_CHANGE_DATA);
    }
    return E_OK;
}

/* dml__data_mark_changed_tree
 *     Marks an entity and its whole subtree to be rewritten, reading an unread
 *     layer first and marking everything read. */
int dml__data_mark_changed_tree(int id)
{
    if (!dml_data_track)
        return E_OK;
    GEN_ASSERT(VALID_ID(id), DML_DATA_STATUS_ARG);
    int type = dml_table[id].type;
    if (type == DML_ENT_TYPE_NET) {
        int parent = dml_table[id].parent;
        GEN_ASSERT(VALID_ID (parent), DML_DATA_STATUS_ARG);
        if (IS_LYR(parent))
            return E_OK;
    }
    if (type == DML_ENT_TYPE_FCL)
        return E_OK;
    if (type == DML_ENT_TYPE_LYR && !dml_table[id].is_read && dml_table[id].ptr.lyr->read_lyr_f)
        GEN_RAISE(dml__f_lyr_read(id, 0));
    for (int i = 0; i < dml_table[id].children->num_ids; i++) {
        int c = dml_table[id].children->ids[i];
        if (VALID_ID(c))
            GEN_RAISE(dml__data_mark_changed_tree(c));
    }
    dml_data_mark(id, DML_CHANGE_TREE);
    dml_data_arg arg = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(id, &arg, 1));
    if (type == DML_ENT_TYPE_LYR)
        dml_table[id].ptr.lyr->sym_edited = 0;
    else if (type >= DML_ENT_TYPE_NUM)
        GEN_ASSERT(ENT_TYPE(id) & 0, DML_DATA_STATUS_ARG);
    return E_OK;
}

/* dml__data_mark_changed_attr
 *     Marks an entity's attributes changed, whether tracking is on or off. */
int dml__data_mark_changed_attr(int id)
{
    GEN_ASSERT(VALID_ID(id), DML_DATA_STATUS_ARG);
    if (!dml_table[id].is_read)
        return E_OK;
    dml_data_mark(id, DML_CHANGE_ATTR);
    if (IS_LYR(id)) {
        int cad = NULL_DID, rlq = NULL_DID;
        if (dml__eda_get_cad_lyr(id, &cad) == E_OK && VALID_ID(cad)) {
            dml_data_mark(cad, DML_CHANGE_ATTR);
        } else if (dml__eda_get_rlq_lyr(id, &rlq) == E_OK && VALID_ID(rlq)) {
            dml_table[rlq].change->flags = dml_table[id].change->flags;
            dml_table[rlq].change->changed = 1;
        }
    }
    return E_OK;
}

/* dml__data_change_add_del
 *     Records a deleted on-disk child (type, db_name) in its parent, once per
 *     type and name. Returns 0 or 40001. */
int dml__data_change_add_del(int id, int parent, int type, const char *db_name, int record)
{
    (void)id;
    GEN_ASSERT(VALID_ID(parent), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (db_name), DML_DATA_STATUS_ARG);
    if (!record)
        return E_OK;
    dml_change_struc *change = dml_table[parent].change;
    for (int i = 0; i < change->num_del; i++)
        if (change->del[i].type == type && gen__str_eq_nc_not_multibyte(change->del[i].db_name, db_name))
            return E_OK;
    void *_new_buf = GEN_REALLOC(change->del, (size_t)(change->num_del + 1) * sizeof(dml_change_del_struc));
    GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
    change->del = (dml_change_del_struc *)_new_buf;
    change->del[change->num_del].type = type;
    GEN_CHECK(STRLEN(db_name) <= (sizeof(change->del[change->num_del].db_name)-1));
    gen__str_cpy(change->del[change->num_del].db_name, db_name, LEN_NAME);
    change->num_del++;
    dml_data_mark(parent, DML_CHANGE_DEL);
    return E_OK;
}

/* dml__data_change_reset
 *     Clears the change record (and with tree those of the subtree) after a
 *     save; the name on disk becomes the current name. */
int dml__data_change_reset(int id, int tree)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ARG);
    if (tree)
        for (int i = 0; i < dml_table[id].children->num_ids; i++) {
            int c = dml_table[id].children->ids[i];
            if (c != -1 && VALID_ID(c))
                GEN_RAISE(dml__data_change_reset(c, tree));
        }
    dml_change_struc *change = dml_table[id].change;
    change->flags = 0;
    change->changed = 0;
    if (change->del)
        GEN_FREE(change->del);
    change->del = nullptr;
    change->num_del = 0;
    gen__str_cpy(dml_table[id].db_name, dml_table[id].name, LEN_NAME);
    return E_OK;
}

/* dml__data_set_track
 *     Switches change tracking (and the name correction of find) on or off. */
int dml__data_set_track(int flag)
{
    dml_data_track = flag ? 1 : 0;
    return E_OK;
}

/* dml__data_get_track
 *     The tracking switch. */
int dml__data_get_track(int *flag_p)
{
    GEN_ASSERT(L_PTR (flag_p), DML_DATA_STATUS_ARG);
    *flag_p = dml_data_track;
    return E_OK;
}

/* ---- Update pass ---- */

/* dml__data_change_update_do
 *     Recomputes the changed flags of a tree, children first, and spreads a
 *     few kinds of change to related entities. */
int dml__data_change_update_do(int id, uint8_t *changed_p)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ARG);
    dml_table[id].change->changed = dml_table[id].change->flags != 0;
    for (int i = 0; i < dml_table[id].children->num_ids; i++) {
        int c = dml_table[id].children->ids[i];
        if (c == -1 || !VALID_ID(c))
            continue;
        uint8_t child_changed = 0;
        GEN_RAISE(dml__data_change_update_do(c, &child_changed));
        if (child_changed)
            dml_table[id].change->changed = 1;
    }
    int type = dml_table[id].type;
    int flags = dml_table[id].change->flags;
    if (type == DML_ENT_TYPE_STP && (flags & DML_CHANGE_RENAMED))
        GEN_RAISE(dml__stp_mark_sr_users(id));
    if (type == DML_ENT_TYPE_SYM && dml_table[id].ptr.stp->standard_fsym) {
        dml_table[id].change->flags = 0;
        dml_table[id].change->changed = 0;
    }
    if (type == DML_ENT_TYPE_LYR && (flags & DML_CHANGE_DATA)) {
        int relid = NULL_DID;
        if (dml__rel_lyr_relid(id, &relid) == E_OK && VALID_ID(relid))
            dml_data_mark(relid, DML_CHANGE_DATA);
        GEN_RAISE(dml__eda_mark_cad_lyr(id));
        GEN_RAISE(dml__edanets_net_attr_lyr_changed(id));
    }
    if (type == DML_ENT_TYPE_REL && (flags & DML_CHANGE_DATA)) {
        int parent = dml_table[id].parent;
        if (VALID_ID(parent))
            dml_data_mark(parent, DML_CHANGE_DATA);
    }
    if (dml_table[id].temporary)
        GEN_RAISE(dml__data_change_reset(id, 1));
    if (L_PTR(changed_p))
        *changed_p = dml_table[id].change->changed;
    return E_OK;
}

/* dml__data_change_update
 *     The update pass over the tree of id. */
int dml__data_change_update(int id)
{
    GEN_RAISE(dml__data_change_update_do(id, nullptr));
    return E_OK;
}

/* ---- Queries ---- */

/* dml__data_is_changed
 *     Whether the entity or anything below it changed. */
int dml__data_is_changed(int id, uint8_t *changed_p)
{
    GEN_ASSERT(L_PTR (changed_p), DML_DATA_STATUS_ARG);
    GEN_RAISE(dml__data_change_update(id));
    *changed_p = dml_table[id].change->changed;
    return E_OK;
}

/* Pre-order walk over changed entities, pruning unchanged subtrees. */
template <typename F> static int dml_data_changed_walk(int id, F &&visit)
{
    if (!dml_table[id].change->changed)
        return E_OK;
    GEN_RAISE(visit(id));
    for (int i = 0; i < dml_table[id].children->num_ids; i++) {
        int c = dml_table[id].children->ids[i];
        if (c != -1 && VALID_ID(c))
            GEN_RAISE(dml_data_changed_walk(c, visit));
    }
    return E_OK;
}

/* dml__data_num_changed
 *     Number of changed entities in the tree of id. */
int dml__data_num_changed(int id, int *num_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (num_p), DML_DATA_STATUS_ARG);
    *num_p = 0;
    GEN_RAISE(dml__data_change_update(id));
    return dml_data_changed_walk(id, [&](int) {
        (*num_p)++;
        return E_OK;
    });
}

static int dml_data_id_list_add(dml_id_list_struc *list, int id)
{
    void *_new_buf = GEN_REALLOC(list->ids, (size_t)(list->num_ids + 1) * sizeof(int32_t));
    GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
    list->ids = (int32_t *)_new_buf;
    list->ids[list->num_ids++] = id;
    return E_OK;
}

/* dml__data_changed_ids
 *     Ids of the changed entities whose flags share a bit with mask; with
 *     skip_tree an entity marked for rewriting is left out. */
int dml__data_changed_ids(int id, int mask, int skip_tree, dml_id_list_struc *list)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (list), DML_DATA_STATUS_ARG);
    list->ids = nullptr;
    list->num_ids = 0;
    int status = dml__data_change_update(id);
    if (status == E_OK)
        status = dml_data_changed_walk(id, [&](int k) {
            int flags = dml_table[k].change->flags;
            if ((flags & mask) && !(skip_tree && (flags & DML_CHANGE_TREE)))
                return dml_data_id_list_add(list, k);
            return E_OK;
        });
    if (status != E_OK && list->ids) {
        GEN_FREE(list->ids);
        list->ids = nullptr;
        list->num_ids = 0;
    }
    return status;
}

/* dml__data_changed_children
 *     The direct, non-temporary children of id that changed. */
int dml__data_changed_children(int id, dml_id_list_struc *list)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (list), DML_DATA_STATUS_ARG);
    list->ids = nullptr;
    list->num_ids = 0;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        int k = kids.ids[i];
        if (dml_table[k].temporary)
            continue;
        uint8_t changed = 0;
        status = dml__data_change_update_do(k, &changed);
        if (status == E_OK && changed)
            status = dml_data_id_list_add(list, k);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    if (status != E_OK && list->ids) {
        GEN_FREE(list->ids);
        list->ids = nullptr;
        list->num_ids = 0;
    }
    return status;
}

/* dml__data_deleted_list
 *     The deleted-child records of the changed entities (with recurse, of the
 *     whole tree) and, for each, the id of the entity that holds it. */
int dml__data_deleted_list(int id, int recurse, dml_change_del_struc **child_p, int *num_child_p, int **parent_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (child_p) && L_PTR (num_child_p) && L_PTR (parent_p), DML_DATA_STATUS_ARG);
    *child_p = nullptr;
    *num_child_p = 0;
    *parent_p = nullptr;
    GEN_RAISE(dml__data_change_update(id));
    std::vector<dml_change_del_struc> recs;
    std::vector<int> parents;
    auto collect = [&](int k) {
        const dml_change_struc *c = dml_table[k].change;
        for (int i = 0; i < c->num_del; i++) {
            recs.push_back(c->del[i]);
            parents.push_back(k);
        }
        return E_OK;
    };
    if (recurse)
        GEN_RAISE(dml_data_changed_walk(id, collect));
    else if (dml_table[id].change->changed)
        collect(id);
    if (recs.empty())
        return E_OK;
    void *_new_buf = GEN_MALLOC(recs.size() * sizeof(dml_change_del_struc));
    GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
    void *ids = GEN_MALLOC(parents.size() * sizeof(int));
    if (!GEN_CHECK(L_PTR(ids))) {
        GEN_FREE(_new_buf);
        return DML_DATA_STATUS_ARG;
    }
    std::memcpy(_new_buf, recs.data(), recs.size() * sizeof(dml_change_del_struc));
    std::memcpy(ids, parents.data(), parents.size() * sizeof(int));
    *child_p = (dml_change_del_struc *)_new_buf;
    *parent_p = (int *)ids;
    *num_child_p = (int)recs.size();
    return E_OK;
}

/* ---- Disk state ---- */

/* dml__data_get_on_disk
 *     The entity's on-disk flag as a byte. */
int dml__data_get_on_disk(int id, uint8_t *od_p)
{
    GEN_ASSERT(IS_BOUNDED(id, num_dml_table), DML_DATA_STATUS_ARG);
    GEN_ASSERT(ENT_TYPE (id) != DML_ENT_TYPE_NONE, DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR(od_p), DML_DATA_STATUS_ARG);
    int32_t od = 0;
    dml_data_arg arg = DML_ARG("on_disk", &od);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    *od_p = (uint8_t)od;
    GEN_CHECK(*od_p==TRUE || *od_p==FALSE);
    return E_OK;
}

/* dml__data_set_on_disk_one
 *     Sets the on-disk flag of one entity. */
int dml__data_set_on_disk_one(int id, int flag)
{
    dml_data_arg arg = DML_ARG("on_disk", flag);
    GEN_RAISE(dml__data_set(id, &arg, 1));
    return E_OK;
}

/* dml__data_set_on_disk
 *     Sets the on-disk flag of an entity and of its non-temporary descendants. */
int dml__data_set_on_disk(int id, int val)
{
    GEN_ASSERT(val==TRUE || val==FALSE, DML_DATA_STATUS_ARG);
    if (!VALID_ID(id))
        return DML_DATA_STATUS_ID;
    GEN_RAISE(dml__data_set_on_disk_one(id, val));
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++)
        if (VALID_ID(kids.ids[i]) && !dml_table[kids.ids[i]].temporary)
            status = dml__data_set_on_disk(kids.ids[i], val);
    if (kids.ids)
        GEN_FREE(kids.ids);
    return status;
}

/* dml__data_find_db_name
 *     The first non-temporary child of the type whose name on disk equals
 *     ent_db_name (with case). *is_none_p = 0 when found, else untouched. */
int dml__data_find_db_name(int parent_id, int type, const char *ent_db_name, int *id_p, uint8_t *is_none_p)
{
    GEN_ASSERT(VALID_ID(parent_id), DML_DATA_STATUS_ID);
    GEN_ASSERT(L_PTR(ent_db_name) && L_PTR(id_p) && L_PTR(is_none_p), DML_DATA_STATUS_ARG);
    *id_p = NULL_DID;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(parent_id, &kids));
    for (int i = 0; i < kids.num_ids; i++) {
        int k = kids.ids[i];
        if (!dml_table[k].temporary && dml_table[k].type == type && std::strcmp(dml_table[k].db_name, ent_db_name) == 0) {
            *id_p = k;
            *is_none_p = 0;
            break;
        }
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    return E_OK;
}

/* dml__data_lib_reset
 *     Empties the library job of its steps, symbols, wheels, matrix and
 *     footprints without recording, and clears its own change record. */
int dml__data_lib_reset(void)
{
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (!IS_JOB(libid))
        return E_OK;
    GEN_RAISE(dml__data_close_lib_children());
    dml_table[libid].ptr.job->net_saved = 0;
    GEN_RAISE(dml__data_change_reset(libid, 0));
    return E_OK;
}

/* ---- Listeners ---- */

/* dml__data_inform_add
 *     Registers a change listener, enabled. */
int dml__data_inform_add(dml_inform_rtn act)
{
    GEN_ASSERT(L_PTR (act), DML_DATA_STATUS_ARG);
    void *inform = GEN_REALLOC(dml_data_listeners, (size_t)(dml_data_num_listeners + 1) * sizeof(dml_data_listener_struc));
    GEN_ASSERT(L_PTR (inform), DML_DATA_STATUS_ARG);
    dml_data_listeners = (dml_data_listener_struc *)inform;
    dml_data_listeners[dml_data_num_listeners].enabled = 1;
    dml_data_listeners[dml_data_num_listeners].routine = act;
    dml_data_num_listeners++;
    return E_OK;
}

/* dml__data_inform_enable
 *     Enables or disables the first entry with that routine. */
int dml__data_inform_enable(dml_inform_rtn act, int flag)
{
    for (int i = 0; i < dml_data_num_listeners; i++)
        if (dml_data_listeners[i].routine == act) {
            dml_data_listeners[i].enabled = flag;
            return E_OK;
        }
    GEN_ASSERT(0, DML_DATA_STATUS_ARG);
}

/* dml__data_inform_init
 *     Fills an inform record of an entity; act is left -1. */
int dml__data_inform_init(int id, dml_inform_struc *inform_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (inform_p), DML_DATA_STATUS_ARG);
    std::memset(inform_p, 0, sizeof(*inform_p));
    inform_p->act = -1;
    inform_p->id = id;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(id, &jobid));
    inform_p->jobid = jobid;
    inform_p->parent = dml_table[id].parent;
    inform_p->type = dml_table[id].type;
    inform_p->temporary = dml_table[id].temporary;
    GEN_CHECK(STRLEN((dml_table[id].name)) <= (sizeof(inform_p->name)-1));
    gen__str_cpy(inform_p->name, dml_table[id].name, LEN_NAME);
    return E_OK;
}

/* dml__data_inform_do
 *     Calls every enabled listener with the record; a failing one is
 *     reported and the others still run. The creation of a standard symbol
 *     and of its layer is not announced. Returns 0. */
int dml__data_inform_do(dml_inform_struc *inform_p)
{
    if (inform_p->act == DML_INFORM_CREATED) {
        int s = NULL_DID;
        if (IS_SYM(inform_p->id))
            s = inform_p->id;
        if (IS_SYM(inform_p->parent))
            s = inform_p->parent;
        if (s != NULL_DID && dml_table[s].ptr.stp->standard_fsym)
            return E_OK;
    }
    for (int i = 0; i < dml_data_num_listeners; i++) {
        dml_data_listener_struc l = dml_data_listeners[i];
        if (!L_PTR(l.routine) || !l.enabled)
            continue;
        if (l.routine(inform_p) != E_OK)
            gen__log_report("ERROR", "Error while inform");
    }
    return E_OK;
}

/* dml__data_inform
 *     dml__data_inform_do with a status trace on failure. */
int dml__data_inform(dml_inform_struc *inform_p)
{
    GEN_RAISE(dml__data_inform_do(inform_p));
    return E_OK;
}

/* ---- Change records kept aside ---- */

static int change_keep_tree(int id, std::vector<dml_change_keep_struc> &keep)
{
    if (!VALID_ID(id))
        return E_OK;
    dml_change_keep_struc k;
    std::memset(&k, 0, sizeof(k));
    k.id = id;
    const dml_change_struc *c = dml_table[id].change;
    if (c) {
        k.change = *c;
        k.change.del = nullptr;
        if (c->num_del > 0) {
            k.change.del = (dml_change_del_struc *)GEN_MALLOC((size_t)c->num_del * sizeof(dml_change_del_struc));
            GEN_ASSERT(L_PTR(k.change.del), DML_DATA_STATUS_ARG);
            std::memcpy(k.change.del, c->del, (size_t)c->num_del * sizeof(dml_change_del_struc));
        }
    }
    gen__str_cpy(k.db_name, dml_table[id].db_name, LEN_NAME);
    k.on_disk = dml_table[id].on_disk;
    keep.push_back(k);
    if (dml_table[id].children)
        for (int i = 0; i < dml_table[id].children->num_ids; i++)
            GEN_RAISE(change_keep_tree(dml_table[id].children->ids[i], keep));
    return E_OK;
}

/* dml__data_change_keep
 *     Copies the change records, names on disk and on-disk flags of an
 *     entity and everything under it, so that a save that fails can give
 *     them back (dml__data_change_give_back). *keep_p is freed by
 *     dml__data_change_give_back or dml__data_change_keep_free. Returns 0
 *     or 40001. */
int dml__data_change_keep(int id, dml_change_keep_struc **keep_p, int *num_p)
{
    GEN_ASSERT(VALID_ID(id) && L_PTR(keep_p) && L_PTR(num_p), DML_DATA_STATUS_ARG);
    *keep_p = nullptr;
    *num_p = 0;
    std::vector<dml_change_keep_struc> keep;
    int status = change_keep_tree(id, keep);
    if (status == E_OK && !keep.empty()) {
        *keep_p = (dml_change_keep_struc *)GEN_MALLOC(keep.size() * sizeof(dml_change_keep_struc));
        status = L_PTR(*keep_p) ? E_OK : DML_DATA_STATUS_ARG;
    }
    if (status != E_OK) {
        for (dml_change_keep_struc &k : keep)
            if (k.change.del)
                GEN_FREE(k.change.del);
        *keep_p = nullptr;
        GEN_RAISE(status);
    }
    if (!keep.empty())
        std::memcpy(*keep_p, keep.data(), keep.size() * sizeof(dml_change_keep_struc));
    *num_p = (int)keep.size();
    return E_OK;
}

/* dml__data_change_give_back
 *     Puts the kept records back on the entities that still exist and frees
 *     the copy. Always 0. */
int dml__data_change_give_back(dml_change_keep_struc *keep, int num)
{
    for (int i = 0; i < num; i++) {
        dml_change_keep_struc &k = keep[i];
        if (!VALID_ID(k.id) || !dml_table[k.id].change)
            continue;
        dml_change_struc *c = dml_table[k.id].change;
        if (c->del)
            GEN_FREE(c->del);
        *c = k.change;
        k.change.del = nullptr;
        gen__str_cpy(dml_table[k.id].db_name, k.db_name, LEN_NAME);
        dml_table[k.id].on_disk = k.on_disk;
    }
    return dml__data_change_keep_free(keep, num);
}

/* dml__data_change_keep_free: frees a copy of change records. Always 0. */
int dml__data_change_keep_free(dml_change_keep_struc *keep, int num)
{
    if (!keep)
        return E_OK;
    for (int i = 0; i < num; i++)
        if (keep[i].change.del)
            GEN_FREE(keep[i].change.del);
    GEN_FREE(keep);
    return E_OK;
}
