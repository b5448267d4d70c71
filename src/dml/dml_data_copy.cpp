/* dml_data_copy.cpp
 *     Copying an entity with its contents under a parent and a name, in the
 *     same job or into another one: the common frame (destination found or
 *     made, entity attributes) and the contents of steps, symbols,
 *     footprints and layers; the other types go to their copy routines. */
#include "dml.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

/* The children of a layer that a layer copy replaces: ncset, vodovo-aoiset,
 * mania-aoi, notes, film1 and ncrset. */
static bool dml_data_copy_lyr_kid(int type)
{
    // A layer copy replaces every child of the destination for which this returns true, and copies
    // across the source's children of these types.
    return type == DML_ENT_TYPE_NCD || type == DML_ENT_TYPE_CAM || type == DML_ENT_TYPE_AOI ||
           type == DML_ENT_TYPE_NOT || type == DML_ENT_TYPE_1FLM || type == DML_ENT_TYPE_NCR;
}

// Appends to kids the valid children of id whose type passes dml_data_copy_lyr_kid, keeping their
// order; the child list from dml__data_children_get is freed here, and an early failure leaves
// kids unchanged.
static int dml_data_copy_kids_of(int id, std::vector<int> *kids)
{
    dml_id_list_struc list = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &list));
    for (int i = 0; i < list.num_ids; i++)
        if (VALID_ID(list.ids[i]) && dml_data_copy_lyr_kid(ENT_TYPE(list.ids[i])))
            kids->push_back(list.ids[i]);
    if (list.ids)
        GEN_FREE(list.ids);
    return E_OK;
}

/* Layer s onto layer d: features with their attributes, components, drill
 * tools, and the children above in place of d's. */
static int dml_data_copy_lyr(int s, int d)
{
    // The source is read first so that its features are in memory, and the destination is cleared
    // so that the copy replaces its features rather than adding to them.
    GEN_RAISE(dml__f_lyr_read(s, 0));
    GEN_RAISE(dml__f_lyr_clear(d));
    GEN_RAISE(dml__fglobal_copy(s, d, nullptr));
    // lyr_comp is written to d even when it is zero, so a component layer copied from a plain one
    // loses its component flag; component data is copied only when the source has it.
    int comp = dml_table[s].ptr.lyr->lyr_comp;
    if (comp != 0)
        GEN_RAISE(dml__eda_copy_comp_lyr(s, d));
    dml_table[d].ptr.lyr->lyr_comp = comp;
    dml_table[d].ptr.lyr->units = dml_table[s].ptr.lyr->units;
    GEN_RAISE(dml__drl_copy_tools(s, d));
    // The destination counts as read from here on; dml__data_mark_changed and
    // dml__data_mark_changed_attr do nothing for an unread entity.
    dml_table[d].is_read = 1;
    std::vector<int> old_kids, new_kids;
    // The old children are deleted before the new ones are copied. This way dml__data_copy finds
    // no entity of that type and name, creates each child fresh and marks its tree for rewriting.
    GEN_RAISE(dml_data_copy_kids_of(d, &old_kids));
    for (int k : old_kids)
        if (VALID_ID(k))
            GEN_RAISE(dml__data_delete(k));
    GEN_RAISE(dml_data_copy_kids_of(s, &new_kids));
    for (int k : new_kids) {
        if (!VALID_ID(k))
            continue;
        char kid_name[LEN_NAME + 1];
        gen__str_cpy(kid_name, dml_table[k].name, LEN_NAME);
        int copy = NULL_DID;
        // Recursive copy under d with the child's own name; the id of the copy is not used
        // further.
        GEN_RAISE(dml__data_copy(k, d, kid_name, &copy));
    }
    return E_OK;
}

/* A new step of a job with a matrix gets its column; when the contents
 * cannot be copied, the column and the new step go again. */
static int dml_data_copy_stp(int s_id, int d_id, int parent, const char *name, bool created)
{
    int jobid = NULL_DID;
    bool column = false;
    // Only a newly created, non-temporary step gets a matrix column, and only when its job has a
    // valid list entity. An existing step that is being overwritten keeps its place.
    if (created && !dml_table[d_id].temporary) {
        GEN_ASSERT(IS_JOB (parent) || (0), DML_DATA_STATUS_ARG);
        jobid = parent;
        int lstid = dml_table[jobid].ptr.job->lstid;
        if (IS_LST(lstid)) {
            int status = dml__lst_add_stp(lstid, name);
            if (!GEN_CHECK(status == E_OK))
                return status;
            column = true;
        }
    }
    // When this fails, the column and the new step are removed and the copy's status is returned.
    // The statuses of the two clean-up calls are ignored.
    int status = dml__stp_copy_data(s_id, d_id);
    if (status == E_OK)
        return E_OK;
    if (column)
        dml__lst_delete_stp(jobid, name);
    if (created && VALID_ID(d_id))
        dml__data_delete(d_id);
    GEN_TRACE();
    return status;
}

// Folds a failed job lookup into NULL_DID, so the caller sees only an id.
static int dml_data_copy_job(int id)
{
    int jobid = NULL_DID;
    return dml__data_job_resolve(id, &jobid) == E_OK ? jobid : NULL_DID;
}

/* A symbol's contents, then its entity attributes' actions; a derived
 * symbol's copy depends on what its original is called in the
 * destination's job. */
static int dml_data_copy_sym(int s_id, int d_id)
{
    // The contents go first, and then the destination's attribute actions run over the copied
    // data.
    GEN_RAISE(dml__stp_copy_data(s_id, d_id));
    int d_etrid = dml_table[d_id].etrid;
    if (IS_ETR(d_etrid))
        GEN_RAISE(dml__etr_call_actions_all(d_etrid));
    int is_dep = 0, orig = NULL_DID, orig_type = -1, offset = 0;
    double rotation = 0.0;
    GEN_RAISE(dml__data_dependent_get(s_id, &is_dep, &orig, &orig_type, &offset, &rotation));
    if (!is_dep)
        return E_OK;
    // When the original is a symbol, or an entity whose parent is a symbol, it is found again by
    // name and units in the destination's job, so the copy refers to a symbol of its own job. Any
    // other original keeps its id.
    if (VALID_ID(orig) && (IS_SYM(orig) || IS_SYM(ENT_PARENT(orig)))) {
        char o_name[LEN_NAME + 1];
        int o_units = 0;
        GEN_RAISE(dml__data_get_name(orig, o_name));
        GEN_RAISE(dml__data_lyr_units(orig, &o_units));
        GEN_RAISE(dml__fsym_get_by_name(dml_data_copy_job(d_id), o_name, o_units, 0, &orig_type, &orig));
    }
    GEN_RAISE(dml__data_dependent_set_orig(d_id, orig, orig_type));
    GEN_RAISE(dml__data_dependent_set_offset(d_id, offset));
    GEN_RAISE(dml__data_dependent_set_rotation(d_id, rotation));
    return E_OK;
}

/* The contents of the types that have a copy routine of their own; the
 * others are copied as bare entities. */
static int dml_data_copy_other(int type, int s_id, int d_id)
{
    // Types with no case here get no contents copied: the new entity keeps only what
    // dml__data_create and the attribute copy gave it.
    switch (type) {
    case DML_ENT_TYPE_FNT: GEN_RAISE(dml__f_fnt_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_LST: GEN_RAISE(dml__lst_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_ETR: GEN_RAISE(dml__etr_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_ATR: GEN_RAISE(dml__atr_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_NOT: GEN_RAISE(dml__notes_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_REL: GEN_RAISE(dml__rel_copy(s_id, d_id)); break;
    case DML_ENT_TYPE_EDA: GEN_RAISE(dml__eda_copy(s_id, d_id)); break;
    default: break;
    }
    return E_OK;
}

/* dml__data_copy
 *     Copies s_id with its contents as the child name of parent; an entity
 *     of that type and name already there is overwritten. *d_id_p = the
 *     copy; NULL_DID when a component layer is refused for the library job.
 * Returns 0, 40001 or a callee's status. */
int dml__data_copy(int s_id, int parent, const char *name, int *d_id_p)
{
    GEN_ASSERT(VALID_ID (s_id) && VALID_ID (parent) && L_PTR (name) && L_PTR (d_id_p), DML_DATA_STATUS_ARG);
    int type = ENT_TYPE(s_id);
    // A component layer is not copied into the library job. The call still succeeds, with *d_id_p
    // set to NULL_DID, so callers must check the id as well as the status.
    if (type == DML_ENT_TYPE_LYR && dml_table[s_id].ptr.lyr->lyr_comp != 0) {
        int jobid = NULL_DID, libid = NULL_DID;
        GEN_RAISE(dml__data_job_resolve(parent, &jobid));
        GEN_RAISE(dml__data_get_libid(&libid));
        if (jobid == libid) {
            *d_id_p = NULL_DID;
            return E_OK;
        }
    }
    if (type == DML_ENT_TYPE_ETS) {
        GEN_TRACE();
        return DML_DATA_STATUS_ARG;
    }
    if (type < 0 || type >= DML_ENT_TYPE_NUM || type == DML_ENT_TYPE_FCL)
        GEN_ASSERT(0, DML_DATA_STATUS_ARG);
    int32_t exists = 0;
    int d_id = NULL_DID;
    // Lookup is by type and name under parent, so a same-named entity of another type does not
    // count. A new entity takes the source's temporary flag and is marked for rewriting in full.
    GEN_RAISE(dml__data_find(type, name, parent, 0, &exists, &d_id));
    bool created = !exists;
    if (created) {
        GEN_RAISE(dml__data_create(type, name, parent, dml_table[s_id].temporary, &d_id));
        GEN_RAISE(dml__data_mark_changed_tree(d_id));
    }
    int s_etrid = dml_table[s_id].etrid, d_etrid = dml_table[d_id].etrid;
    // Entity attributes are copied only when both source and destination have an attribute entity.
    if (IS_ETR(s_etrid) && IS_ETR(d_etrid))
        GEN_RAISE(dml__etr_copy(s_etrid, d_etrid));
    switch (type) {
    case DML_ENT_TYPE_STP: GEN_RAISE(dml_data_copy_stp(s_id, d_id, parent, name, created)); break;
    case DML_ENT_TYPE_SYM: GEN_RAISE(dml_data_copy_sym(s_id, d_id)); break;
    case DML_ENT_TYPE_FTP: GEN_RAISE(dml__stp_copy_data(s_id, d_id)); break;
    case DML_ENT_TYPE_LYR: GEN_RAISE(dml_data_copy_lyr(s_id, d_id)); break;
    case DML_ENT_TYPE_JOB:
    case DML_ENT_TYPE_PCL:
    case DML_ENT_TYPE_WTP:
    // These types get no contents copied; the check reports the case, and the call still returns
    // the destination id.
    case DML_ENT_TYPE_BTP: GEN_CHECK(0); break;
    default: GEN_RAISE(dml_data_copy_other(type, s_id, d_id)); break;
    }
    *d_id_p = d_id;
    return E_OK;
}

/* ---- Clean-up of unused symbols ---- */

/* dml__data_clean_list_free
 *     Releases the records of the clean-up and their lists of used names. */
int dml__data_clean_list_free(dml_clean_rec *records, int num)
{
    // A null array is accepted. Each record's name list is freed with its own count before the
    // array itself is freed.
    if (!records)
        return E_OK;
    for (int k = 0; k < num; k++)
        if (records[k].syms)
            gen__str_list_free(records[k].syms, records[k].num_syms);
    GEN_FREE(records);
    return E_OK;
}

/* The growing record array of the clean-up. */
struct dml_clean_list {
    // The destructor releases the records and their name lists, so dml__data_clean_unused_syms
    // frees them on every return path.
    dml_clean_rec *rec = nullptr;
    int num = 0, alloc = 0;
    ~dml_clean_list() { dml__data_clean_list_free(rec, num); }
    dml_clean_rec *add()
    {
        // Capacity grows 0, 16, 32, 64 and so on: the 17th add reallocates from 16 to 32 records.
        // Each new record is zeroed, so its syms is null and marked is 0. A failed reallocation
        // returns null and keeps the old array.
        if (num >= alloc) {
            int grow = alloc ? 2 * alloc : 16;
            dml_clean_rec *p = (dml_clean_rec *)GEN_REALLOC(rec, grow * (int)sizeof(dml_clean_rec));
            if (!p)
                return nullptr;
            rec = p;
            alloc = grow;
        }
        dml_clean_rec *r = rec + num++;
        std::memset(r, 0, sizeof *r);
        return r;
    }
};

/* The names of the non-standard symbols a read layer's features use. */
static int dml_data_clean_lyr_syms(int lyrid, char ***list_p, int *num_p)
{
    dml_fsym_hist_struc *hist = nullptr;
    int num_hist = 0, alloc_hist = 0;
    // The layer's symbol usage comes from one histogram over all features. Standard symbols are
    // left out, and a status failure stops the loop but the histogram is still freed.
    GEN_RAISE(dml__f_fsym_hist(&lyrid, 1, nullptr, DML_F_FIND_ALL, &hist, &num_hist, &alloc_hist));
    std::vector<std::string> names;
    int status = E_OK;
    for (int k = 0; k < num_hist && status == E_OK; k++) {
        int standard = 0;
        status = dml__fsym_is_standard(hist[k].sym_type, hist[k].sym, &standard);
        char name[LEN_NAME + 1] = "";
        if (status == E_OK && !standard)
            status = dml__fsym_get_name(name, 0, hist[k].sym_type, hist[k].sym);
        if (status == E_OK && !standard)
            names.push_back(name);
    }
    if (hist)
        GEN_FREE(hist);
    GEN_RAISE(status);
    *num_p = 0;
    *list_p = nullptr;
    if (names.empty())
        return E_OK;
    char **list = (char **)GEN_CALLOC((int)names.size(), sizeof(char *));
    GEN_ASSERT(L_PTR (list), DML_DATA_STATUS_ARG);
    for (size_t k = 0; k < names.size(); k++)
        list[k] = GEN_STRDUP(names[k].c_str());
    *list_p = list;
    *num_p = (int)names.size();
    return E_OK;
}

/* Whether some record's list of used symbols holds the name (case counts). */
static bool dml_data_clean_named(const dml_clean_list &recs, const char *name)
{
    // A symbol counts as used when any record lists its name, whatever the record's type,
    // including records whose entity the pass has already deleted.
    for (int k = 0; k < recs.num; k++)
        for (int j = 0; j < recs.rec[k].num_syms; j++)
            if (recs.rec[k].syms[j] && std::strcmp(recs.rec[k].syms[j], name) == 0)
                return true;
    return false;
}

/* The records of the clean-up: every symbol and every layer of every step. */
static int dml_data_clean_records(int jobid, const dml_id_list_struc &kids, dml_clean_list *recs, int *stop)
{
    for (int i = 0; i < kids.num_ids; i++) {
        // One progress step per child of the job, whether it is a symbol, a step or neither.
        progress_step_open("Clean unused symbols(1)", 1, 1, __FILE__, __LINE__, stop);
        int id = kids.ids[i];
        int status = E_OK;
        if (IS_SYM(id)) {
            dml_clean_rec *r = recs->add();
            GEN_ASSERT(L_PTR (r), DML_DATA_STATUS_ARG);
            r->id = id;
            r->type = DML_ENT_TYPE_SYM;
            r->temporary = dml_table[id].temporary;
            bool dep = false;
            status = dml__data_is_dependent(id, &dep);
            r->dependent = dep;
            std::snprintf(r->name, sizeof r->name, "%s", dml_table[id].name);
            if (status == E_OK)
                status = dml__data_sym_syms_list(jobid, r->name, &r->syms, &r->num_syms);
        } else if (IS_STP(id)) {
            dml_id_list_struc lyrs = {nullptr, 0};
            status = dml__data_children_get(id, &lyrs);
            for (int j = 0; j < lyrs.num_ids && status == E_OK; j++) {
                int lyrid = lyrs.ids[j];
                if (!IS_LYR(lyrid))
                    continue;
                dml_clean_rec *r = recs->add();
                if (!r) {
                    status = DML_DATA_STATUS_ARG;
                    break;
                }
                r->id = lyrid;
                r->type = DML_ENT_TYPE_LYR;
                r->temporary = dml_table[lyrid].temporary;
                const char *lyr_name = dml_table[lyrid].name, *name = dml_table[id].name;
                GEN_CHECK(STRLEN(lyr_name) <= (sizeof(r->name) - 1));
                GEN_CHECK(STRLEN(name) <= (sizeof(r->pname) - 1));
                std::snprintf(r->name, sizeof r->name, "%s", lyr_name);
                std::snprintf(r->pname, sizeof r->pname, "%s", name);
                if (dml_table[lyrid].is_read)
                    status = dml_data_clean_lyr_syms(lyrid, &r->syms, &r->num_syms);
                else
                    status = dml__data_lyr_syms_list(jobid, name, lyr_name, &r->syms, &r->num_syms);
            }
            if (lyrs.ids)
                GEN_FREE(lyrs.ids);
        }
        progress_step_close("Clean unused symbols(1)", 0, __FILE__, __LINE__, stop);
        GEN_RAISE(status);
        // A cancellation stops the loop with E_OK; the caller reads *stop.
        if (*stop)
            return E_OK;
    }
    return E_OK;
}

/* One pass over the symbol records: marked ones only in the second. */
static int dml_data_clean_pass(int jobid, dml_clean_list *recs, int pass, bool *freed_undo, int *count, int *stop)
{
    for (int k = 0; k < recs->num; k++) {
        progress_step_open("Clean unused symbols(2)", 1, 1, __FILE__, __LINE__, stop);
        dml_clean_rec *r = recs->rec + k;
        int status = E_OK;
        // A record is taken if it is a symbol record that has not yet been deleted, and that is
        // either non-temporary or dependent. In pass 2 it must also have been marked in pass 1.
        bool take = r->type == DML_ENT_TYPE_SYM && (!r->temporary || r->dependent) && r->id != NULL_DID &&
                    (pass == 1 || r->marked);
        if (take) {
            GEN_ASSERT(IS_SYM (r->id), DML_DATA_STATUS_ARG);
            int exists = 0, derived = 0;
            // A standard symbol, or one that a wheel of the job uses, is kept.
            bool keep = dml_table[r->id].ptr.stp->standard_fsym != 0;
            if (!keep)
                status = dml__whl_sym_exists_all(jobid, r->name, &exists);
            keep = keep || exists;
            if (status == E_OK && !keep)
                status = dml__fsym_has_derived(jobid, 1, r->name, &derived);
            // A symbol with derived symbols is only marked in pass 1. For example, symbol A with
            // an unused derived B: pass 1 marks A and deletes B. Pass 2 then checks A again, and
            // deletes it if the derived check now finds none and no record names it.
            if (status == E_OK && !keep && derived) {
                r->marked = 1;
            } else if (status == E_OK && !keep && !dml_data_clean_named(*recs, r->name)) {
                status = dml__data_delete(r->id);
                r->id = NULL_DID;
                r->marked = 0;
                (*count)++;
                // The job's undo tree is freed once, on the first deletion of the whole clean-up.
                if (status == E_OK && !*freed_undo) {
                    *freed_undo = true;
                    status = dml__data_undo_free_tree(jobid);
                }
            }
        }
        progress_step_close("Clean unused symbols(2)", 0, __FILE__, __LINE__, stop);
        GEN_RAISE(status);
        if (*stop)
            return E_OK;
    }
    return E_OK;
}

/* dml__data_clean_unused_syms
 *     Deletes the symbols of a job that no layer, symbol, wheel or derived
 *     symbol uses; *num_deleted_p (optional) their number. 40022 for the
 *     library job, 40023 when cancelled. */
int dml__data_clean_unused_syms(int jobid, int *num_deleted_p)
{
    GEN_ASSERT(IS_JOB (jobid), DML_DATA_STATUS_ARG);
    if (num_deleted_p)
        *num_deleted_p = 0;
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (jobid == libid)
        return DML_DATA_STATUS_LIB_CLEAN;
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    // A job without children returns 0 without opening any progress frames.
    if (kids.num_ids == 0) {
        if (kids.ids)
            GEN_FREE(kids.ids);
        return E_OK;
    }
    int stop = 0, count = 0;
    dml_clean_list recs;
    // The outer frame has two steps: collecting the records, then the deletion passes. The passes'
    // frame is sized 2 * recs.num because each of the two passes advances once per record.
    progress_open_frame("Clean unused symbols(0)", 2, __FILE__, __LINE__, &stop);
    progress_step_open("Clean unused symbols(0)", 1, 1, __FILE__, __LINE__, &stop);
    progress_open_frame("Clean unused symbols(1)", kids.num_ids, __FILE__, __LINE__, &stop);
    int status = stop ? E_OK : dml_data_clean_records(jobid, kids, &recs, &stop);
    progress_frame_close("Clean unused symbols(1)", __FILE__, __LINE__, &stop);
    progress_step_close("Clean unused symbols(0)", 0, __FILE__, __LINE__, &stop);
    GEN_FREE(kids.ids);
    bool freed_undo = false;
    if (status == E_OK && !stop) {
        progress_step_open("Clean unused symbols(0)", 1, 1, __FILE__, __LINE__, &stop);
        progress_open_frame("Clean unused symbols(2)", 2.0 * recs.num, __FILE__, __LINE__, &stop);
        for (int pass = 1; pass <= 2 && status == E_OK && !stop; pass++)
            status = dml_data_clean_pass(jobid, &recs, pass, &freed_undo, &count, &stop);
        progress_frame_close("Clean unused symbols(2)", __FILE__, __LINE__, &stop);
        progress_step_close("Clean unused symbols(0)", 0, __FILE__, __LINE__, &stop);
    }
    progress_frame_close("Clean unused symbols(0)", __FILE__, __LINE__, &stop);
    // The count of deleted symbols is reported even when the clean-up fails or is cancelled.
    if (num_deleted_p)
        *num_deleted_p = count;
    GEN_RAISE(status);
    // A cancellation returns DML_DATA_STATUS_CANCEL after the symbols deleted so far.
    if (stop)
        return DML_DATA_STATUS_CANCEL;
    return E_OK;
}

/* dml__data_del_small_pads
 *     Deletes the pads of the entity's layers whose box is small: mode 0
 *     both sides at most size, mode 1 either side, mode 2 the shape's area
 *     at most size; then cleans the job's unused symbols. */
int dml__data_del_small_pads(int id, int size, int mode, int *num_deleted_p)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ARG);
    int jobid = NULL_DID, libid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(id, &jobid));
    GEN_RAISE(dml__data_get_libid(&libid));
    if (jobid == libid)
        return DML_DATA_STATUS_LIB_CLEAN;
    dml_id_list_struc lyrs = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(id, &lyrs));
    int status = E_OK;
    // Only the direct layer children of id are handled; each one is read before its features are
    // walked.
    for (int j = 0; j < lyrs.num_ids && status == E_OK; j++) {
        int lyrid = lyrs.ids[j];
        if (!IS_LYR(lyrid))
            continue;
        status = dml__f_lyr_read(lyrid, 0);
        std::vector<int> small;
        int cnum = 0;
        dml_f_struc f;
        while (status == E_OK && dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            if (F_TYPE(&f) == DML_F_TYPE_PAD) {
                mat_limits_struc box;
                status = dml__f_limits(&f, &box);
                // Example with size 10 and a pad whose box is 8 by 12. Mode 0 misses it because 12
                // > 10. Mode 1 hits it because 8 <= 10. Any mode other than 0 and 1 compares the
                // shape's area instead.
                double w = (double)box.x_max - box.x_min, h = (double)box.y_max - box.y_min, area = 0;
                bool hit = false;
                if (status == E_OK && mode == 0)
                    hit = w <= size && h <= size;
                else if (status == E_OK && mode == 1)
                    hit = w <= size || h <= size;
                else if (status == E_OK) {
                    mat_shape_struc shape;
                    status = dml__f_to_shape(&f, 0, &shape);
                    if (status == E_OK)
                        status = mat__query_shape_area(&shape, &area);
                    hit = area <= size;
                }
                if (status == E_OK && hit)
                    small.push_back(F_IND(&f));
            }
            // Every fetched feature is freed, whether it is a pad or not.
            dml__f_arr_free(&f, 1);
        }
        for (int ind : small)
            if (status == E_OK)
                status = dml__f_delete(lyrid, ind, 1, 0, nullptr);
    }
    if (lyrs.ids)
        GEN_FREE(lyrs.ids);
    GEN_RAISE(status);
    // The symbol clean-up runs only when all layers succeeded, and its count replaces
    // *num_deleted_p. That count is the number of symbols deleted, not of pads.
    GEN_RAISE(dml__data_clean_unused_syms(jobid, num_deleted_p));
    return E_OK;
}
