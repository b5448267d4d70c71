/* dml_data_undo.cpp
 *     Per-editor undo: before an edit an editor opens an undo step on its
 *     stack and saves a snapshot of every entity it will change under the
 *     step's id; undo restores the newest step. Each entity keeps its entries
 *     (oldest first) in its undo record, all of one stack. A stack keeps at
 *     most "edt_max_undo" steps. Snapshots: a job's directory path; a step's
 *     datum, origin, profile, active area and step-and-repeat table; a
 *     layer's limits, drill tools, features and their attribute values (a
 *     component layer: its limits and the full system's component undo); a
 *     wheel's D-codes; a relation entity's relations; the full system's
 *     copies of netlists and BOMs; the old component names of an EDA's
 *     rename, else the EDA's layers, names, packages and sides (its undo
 *     copy). Other types carry no snapshot: restoring them only marks them
 *     changed. */
#include "dml.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

/* Callees in other data-model files and the full system's (stubs in
 * dml_stubs.cpp). */
int dml__fundo_save_comp(int lyrid, int mode, void *data, void **snap_p);
int dml__fundo_restore_comp(int lyrid, int mode, void **snap_p);
int dml__fundo_term_comp(int lyrid, int mode, void **snap_p);
int dml__lpd_copy_struc(int lyrid, dml_lpd_struc *lpd);
int dml__net_copy_struc(int netid, void **snap_p);
int dml__net_free_struc(void **snap_p);
int dml__bom_copy_struc(int bomid, void **snap_p);
int dml__bom_free_struc(void **snap_p);
/* Large pages under a large block (dml_f.cpp): a snapshot's feature array
 * is written at once, and small pages cost a fault every 4 kB. */
void dml__f_huge_pages(void *p, size_t bytes);

namespace {

struct dml_undo_entry {
    int32_t undo_id;
    int32_t mode;
    void *snap;
};

struct dml_undo_job_snap {
    char dir_path[LEN_PATH + 1];
};

struct dml_undo_stp_snap {
    uint8_t standard_fsym;
    int32_t profile;
    int32_t x_datum, y_datum, x_origin, y_origin;
    dml_sr_active_struc sr_active;
    dml_sr_struc sr;
};

/* The attribute values of a feature of a layer snapshot: its position in
 * the snapshot's features and where its values lie in the value list. */
struct dml_undo_f_atr {
    int32_t pos;
    int32_t first_val;
    int32_t num_val;
};

struct dml_undo_lyr_snap {
    int32_t comp; /* the layer's component side when it was saved */
    mat_limits_struc limits;
    dml_drl_tools tools;
    dml_lpd_struc lpd;
    void *comp_undo;
    dml_f_struc *f; /* the live features in index order, own copies */
    int32_t num_f;
    std::vector<dml_undo_f_atr> *atrs; /* of the few features that have values */
    std::vector<dml_fatr_val> *vals;
};

/* The full system's copy of a netlist or BOM. */
struct dml_undo_copy_snap {
    void *copy;
};

struct dml_undo_rel_snap {
    rel_elem *rels;
    int32_t count;
};

struct dml_undo_whl_snap {
    dml_whl_dcode_struc *dcodes;
    int32_t num;
};

dml_undo_struc *dml_undo_rec(int id) { return dml_table[id].undo_stack; }
dml_undo_entry *dml_undo_entries(int id) { return (dml_undo_entry *)dml_undo_rec(id)->entries; }

bool dml_undo_grp(int id) { return IS_STP(id) || IS_SYM(id) || IS_FTP(id); }

void dml_undo_lyr_features_free(dml_undo_lyr_snap *s)
{
    if (s->f) {
        dml__f_arr_free(s->f, s->num_f);
        GEN_FREE(s->f);
        s->f = nullptr;
        s->num_f = 0;
    }
    delete s->atrs;
    s->atrs = nullptr;
    delete s->vals;
    s->vals = nullptr;
}

/* Fills the snapshot of a layer: a component layer its limits and the
 * component undo; an ordinary one its limits, drill tools, pad data and
 * every live feature (one flat array on large pages) with the attribute
 * values of those that have some. */
int dml_undo_lyr_fill(int id, int mode, void *data, dml_undo_lyr_snap *s)
{
    s->comp = dml_table[id].ptr.lyr->lyr_comp;
    if (s->comp != LYR_COMP_NONE) {
        GEN_RAISE(dml__fundo_save_comp(id, mode, data, &s->comp_undo));
        s->limits = dml_table[id].ptr.lyr->limits;
        return E_OK;
    }
    GEN_RAISE(dml__f_lyr_read(id, 0));
    s->atrs = new std::vector<dml_undo_f_atr>;
    s->vals = new std::vector<dml_fatr_val>;
    const size_t max_f = (size_t)std::max(dml_table[id].ptr.lyr->num_f, 1);
    s->f = (dml_f_struc *)GEN_MALLOC(max_f * sizeof(dml_f_struc));
    GEN_ASSERT((s->f) != NULL, DML_DATA_STATUS_ARG);
    dml__f_huge_pages(s->f, max_f * sizeof(dml_f_struc));
    int cnum = 0;
    dml_fatr_struc fatr;
    while (dml__f_next(id, 0, &cnum, nullptr, &s->f[s->num_f], __FILE__, __LINE__)) {
        const dml_f_struc *f = &s->f[s->num_f++];
        if (!F_HAS_ATTR(f))
            continue;
        GEN_RAISE(dml__fatr_get_f(id, -1, f->ind, &fatr));
        s->atrs->push_back({s->num_f - 1, (int32_t)s->vals->size(), fatr.num_val});
        s->vals->insert(s->vals->end(), fatr.val, fatr.val + fatr.num_val);
    }
    s->limits = dml_table[id].ptr.lyr->limits;
    GEN_RAISE(dml__drl_get_tools(id, 0, &s->tools));
    GEN_RAISE(dml__lpd_copy_struc(id, &s->lpd));
    return E_OK;
}

/* Puts a layer back as its snapshot holds it. */
int dml_undo_lyr_restore(int id, int mode, dml_undo_lyr_snap *s)
{
    /* Emptying a layer drops its undo history, which is being restored:
     * the record is kept aside meanwhile (a component layer is emptied when
     * its components are placed again). */
    if (s->comp != LYR_COMP_NONE) {
        dml_undo_struc kept = *dml_undo_rec(id);
        std::memset(dml_undo_rec(id), 0, sizeof(kept));
        const int status = dml__fundo_restore_comp(id, mode, &s->comp_undo);
        dml__data_undo_free_do(id);
        *dml_undo_rec(id) = kept;
        GEN_RAISE(status);
        dml_table[id].ptr.lyr->limits = s->limits;
        return E_OK;
    }
    dml_undo_struc kept = *dml_undo_rec(id);
    std::memset(dml_undo_rec(id), 0, sizeof(kept));
    int status = dml__f_lyr_clear(id);
    dml__data_undo_free_do(id);
    *dml_undo_rec(id) = kept;
    GEN_RAISE(status);
    GEN_RAISE(dml__f_lyr_alloc(id, s->num_f));
    dml_fatr_struc fatr;
    size_t next = 0;
    for (int k = 0; k < s->num_f; k++) {
        int ind = -1;
        GEN_RAISE(dml__f_add(id, &s->f[k], &ind, nullptr));
        if (next >= s->atrs->size() || (*s->atrs)[next].pos != k)
            continue;
        const dml_undo_f_atr &a = (*s->atrs)[next++];
        fatr.num_val = a.num_val;
        std::copy(s->vals->begin() + a.first_val, s->vals->begin() + a.first_val + a.num_val, fatr.val);
        GEN_RAISE(dml__fatr_set_f(id, &fatr, ind, 1, nullptr));
    }
    dml_table[id].ptr.lyr->limits = s->limits;
    GEN_RAISE(dml__drl_set_tools(id, &s->tools));
    GEN_RAISE(dml__lpd_set(id, &s->lpd));
    GEN_RAISE(dml__drl_tools_free(&s->tools));
    GEN_RAISE(dml__lpd_free_struc(&s->lpd));
    return E_OK;
}

/* Releases what a layer snapshot holds (the snapshot record stays). */
int dml_undo_lyr_term(int id, int mode, dml_undo_lyr_snap *s)
{
    dml_undo_lyr_features_free(s);
    if (s->comp != LYR_COMP_NONE)
        GEN_RAISE(dml__fundo_term_comp(id, mode, &s->comp_undo));
    else
        GEN_RAISE(dml__drl_tools_free(&s->tools));
    return E_OK;
}

int dml_undo_sr_copy(const dml_sr_struc &from, dml_sr_struc *to)
{
    to->s = nullptr;
    to->num_s = 0;
    if (from.num_s <= 0)
        return E_OK;
    to->s = (dml_sr_line_struc *)GEN_MALLOC((size_t)from.num_s * sizeof(dml_sr_line_struc));
    GEN_ASSERT((to->s) != NULL, DML_DATA_STATUS_ARG);
    std::memcpy(to->s, from.s, (size_t)from.num_s * sizeof(dml_sr_line_struc));
    to->num_s = from.num_s;
    return E_OK;
}

/* A copy of a wheel's D-codes in the project's allocator (null for none). */
int dml_undo_dcodes_copy(const dml_whl_dcode_struc *from, int num, dml_whl_dcode_struc **to_p)
{
    *to_p = nullptr;
    if (num <= 0)
        return E_OK;
    dml_whl_dcode_struc *dcodes = (dml_whl_dcode_struc *)GEN_MALLOC((size_t)num * sizeof(dml_whl_dcode_struc));
    GEN_ASSERT(dcodes != NULL, DML_DATA_STATUS_ARG);
    std::memcpy(dcodes, from, (size_t)num * sizeof(dml_whl_dcode_struc));
    *to_p = dcodes;
    return E_OK;
}

/* A wheel's D-codes replaced by a fresh copy of a snapshot's. */
int dml_undo_whl_restore(int id, const dml_undo_whl_snap *s)
{
    GEN_ASSERT(IS_WHL(id), DML_DATA_STATUS_ARG);
    dml_whl_dcode_struc *dcodes = nullptr;
    GEN_RAISE(dml_undo_dcodes_copy(s->dcodes, s->num, &dcodes));
    const int status = dml__whl_put_dcodes(id, dcodes, s->num);
    if (status != E_OK) {
        if (dcodes)
            GEN_FREE(dcodes);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* Makes the snapshot of an entity; types without one give none. */
int dml_undo_snap_make(int id, int mode, void *data, void **snap_p)
{
    *snap_p = nullptr;
    int type = ENT_TYPE(id);
    if (type == DML_ENT_TYPE_ETS) {
        GEN_TRACE();
        return DML_DATA_STATUS_ARG;
    }
    if (type == DML_ENT_TYPE_JOB) {
        dml_undo_job_snap *s = (dml_undo_job_snap *)GEN_CALLOC(1, sizeof(dml_undo_job_snap));
        GEN_ASSERT((s) != NULL, DML_DATA_STATUS_ARG);
        std::memcpy(s->dir_path, dml_table[id].ptr.job->dir_path, sizeof(s->dir_path));
        *snap_p = s;
    } else if (dml_undo_grp(id)) {
        dml_undo_stp_snap *s = (dml_undo_stp_snap *)GEN_CALLOC(1, sizeof(dml_undo_stp_snap));
        GEN_ASSERT((s) != NULL, DML_DATA_STATUS_ARG);
        const dml_stp_struc *stp = dml_table[id].ptr.stp;
        s->standard_fsym = stp->standard_fsym;
        s->profile = stp->profile;
        s->x_datum = stp->x_datum;
        s->y_datum = stp->y_datum;
        s->x_origin = stp->x_origin;
        s->y_origin = stp->y_origin;
        s->sr_active = stp->sr_active;
        int status = dml_undo_sr_copy(stp->sr, &s->sr);
        if (status != E_OK) {
            GEN_FREE(s);
            GEN_RAISE(status);
        }
        *snap_p = s;
    } else if (type == DML_ENT_TYPE_LYR) {
        dml_undo_lyr_snap *s = (dml_undo_lyr_snap *)GEN_CALLOC(1, sizeof(dml_undo_lyr_snap));
        GEN_ASSERT((s) != NULL, DML_DATA_STATUS_ARG);
        int status = dml_undo_lyr_fill(id, mode, data, s);
        if (status != E_OK) {
            dml_undo_lyr_term(id, mode, s);
            GEN_FREE(s);
            GEN_RAISE(status);
        }
        *snap_p = s;
    } else if (type == DML_ENT_TYPE_NET || type == DML_ENT_TYPE_BOM) {
        dml_undo_copy_snap *s = (dml_undo_copy_snap *)GEN_CALLOC(1, sizeof(dml_undo_copy_snap));
        GEN_ASSERT((s) != NULL, DML_DATA_STATUS_ARG);
        int status = type == DML_ENT_TYPE_NET ? dml__net_copy_struc(id, &s->copy) : dml__bom_copy_struc(id, &s->copy);
        if (status != E_OK) {
            GEN_FREE(s);
            GEN_RAISE(status);
        }
        *snap_p = s;
    } else if (type == DML_ENT_TYPE_EDA && mode == DML_EDA_UNDO_NAMES) {
        GEN_RAISE(dml__eda_names_undo_make(id, data, snap_p));
    } else if (type == DML_ENT_TYPE_EDA) {
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda_ptr(id, &eda));
        if (!eda)
            return E_OK;
        dml_eda_struc *s = (dml_eda_struc *)GEN_CALLOC(1, sizeof(dml_eda_struc));
        GEN_ASSERT((s) != NULL, DML_DATA_STATUS_ARG);
        int status = dml__eda_undo_copy(eda, s);
        if (status != E_OK) {
            dml__eda_undo_free(s);
            GEN_FREE(s);
            GEN_RAISE(status);
        }
        *snap_p = s;
    } else if (type == DML_ENT_TYPE_REL) {
        dml_undo_rel_snap *s = (dml_undo_rel_snap *)GEN_CALLOC(1, sizeof(dml_undo_rel_snap));
        GEN_ASSERT((s) != NULL, DML_DATA_STATUS_ARG);
        int status = dml__rel_get(id, &s->rels, &s->count);
        if (status != E_OK) {
            GEN_FREE(s);
            GEN_RAISE(status);
        }
        *snap_p = s;
    } else if (type == DML_ENT_TYPE_WHL) {
        dml_undo_whl_snap *s = (dml_undo_whl_snap *)GEN_CALLOC(1, sizeof(dml_undo_whl_snap));
        GEN_ASSERT((s) != NULL, DML_DATA_STATUS_ARG);
        const dml_whl_dcode_struc *dcodes = nullptr;
        int num = 0;
        int status = dml__whl_dcodes(id, &dcodes, &num);
        if (status == E_OK)
            status = dml_undo_dcodes_copy(dcodes, num, &s->dcodes);
        if (status != E_OK) {
            GEN_FREE(s);
            GEN_RAISE(status);
        }
        s->num = num;
        *snap_p = s;
    }
    return E_OK;
}

/* Releases the snapshot of an entry of an entity: what it holds, then the
 * record. */
int dml_undo_snap_free(int id, int mode, void *snap)
{
    if (!snap)
        return E_OK;
    int type = ENT_TYPE(id), status = E_OK;
    if (type == DML_ENT_TYPE_EDA && mode == DML_EDA_UNDO_NAMES) {
        GEN_RAISE(dml__eda_names_undo_free(snap));
        return E_OK;
    }
    if (dml_undo_grp(id)) {
        dml_undo_stp_snap *s = (dml_undo_stp_snap *)snap;
        if (s->sr.s)
            GEN_FREE(s->sr.s);
    } else if (type == DML_ENT_TYPE_LYR) {
        status = dml_undo_lyr_term(id, mode, (dml_undo_lyr_snap *)snap);
    } else if (type == DML_ENT_TYPE_NET) {
        status = dml__net_free_struc(&((dml_undo_copy_snap *)snap)->copy);
    } else if (type == DML_ENT_TYPE_BOM) {
        status = dml__bom_free_struc(&((dml_undo_copy_snap *)snap)->copy);
    } else if (type == DML_ENT_TYPE_EDA) {
        status = dml__eda_undo_free((dml_eda_struc *)snap);
    } else if (type == DML_ENT_TYPE_REL) {
        const dml_undo_rel_snap *s = (const dml_undo_rel_snap *)snap;
        status = dml__rel_arr_free(s->rels, s->count);
    } else if (type == DML_ENT_TYPE_WHL) {
        const dml_undo_whl_snap *s = (const dml_undo_whl_snap *)snap;
        if (s->dcodes)
            GEN_FREE(s->dcodes);
    }
    GEN_FREE(snap);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* dml__data_undo_entry_free
 *     Releases one entry's snapshot. */
int dml__data_undo_entry_free(int id, int mode, void **snap_p)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ID);
    GEN_ASSERT(L_PTR (snap_p), DML_DATA_STATUS_ARG);
    if (ENT_TYPE(id) == DML_ENT_TYPE_ETS) {
        GEN_TRACE();
        return DML_DATA_STATUS_ARG;
    }
    void *snap = *snap_p;
    *snap_p = nullptr;
    GEN_RAISE(dml_undo_snap_free(id, mode, snap));
    return E_OK;
}

/* dml__data_undo_entry_restore
 *     Puts an entity back as an entry's snapshot holds it, releases the
 *     snapshot and marks the entity changed. */
int dml__data_undo_entry_restore(int id, int mode, void **snap_p)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ID);
    GEN_ASSERT(L_PTR (snap_p), DML_DATA_STATUS_ARG);
    int type = ENT_TYPE(id);
    if (type == DML_ENT_TYPE_ETS) {
        GEN_TRACE();
        return DML_DATA_STATUS_ARG;
    }
    void *snap = *snap_p;
    int status = E_OK;
    if (snap && type == DML_ENT_TYPE_JOB) {
        std::memcpy(dml_table[id].ptr.job->dir_path, ((dml_undo_job_snap *)snap)->dir_path, LEN_PATH + 1);
    } else if (snap && dml_undo_grp(id)) {
        dml_undo_stp_snap *s = (dml_undo_stp_snap *)snap;
        dml_stp_struc *stp = dml_table[id].ptr.stp;
        stp->standard_fsym = s->standard_fsym;
        stp->profile = s->profile;
        stp->x_datum = s->x_datum;
        stp->y_datum = s->y_datum;
        stp->x_origin = s->x_origin;
        stp->y_origin = s->y_origin;
        stp->sr_active = s->sr_active;
        dml_sr_struc copy;
        status = dml_undo_sr_copy(s->sr, &copy);
        if (status == E_OK) {
            if (stp->sr.s)
                GEN_FREE(stp->sr.s);
            stp->sr = copy;
        }
    } else if (snap && type == DML_ENT_TYPE_LYR) {
        status = dml_undo_lyr_restore(id, mode, (dml_undo_lyr_snap *)snap);
    } else if (snap && type == DML_ENT_TYPE_NET) {
        status = dml__net_copy_struc(id, &((dml_undo_copy_snap *)snap)->copy);
    } else if (snap && type == DML_ENT_TYPE_BOM) {
        status = dml__bom_copy_struc(id, &((dml_undo_copy_snap *)snap)->copy);
    } else if (snap && type == DML_ENT_TYPE_REL) {
        const dml_undo_rel_snap *s = (const dml_undo_rel_snap *)snap;
        status = dml__rel_put(id, s->rels, s->count);
    } else if (snap && type == DML_ENT_TYPE_WHL) {
        status = dml_undo_whl_restore(id, (const dml_undo_whl_snap *)snap);
    } else if (snap && type == DML_ENT_TYPE_EDA && mode == DML_EDA_UNDO_NAMES) {
        status = dml__eda_names_undo_restore(id, snap);
    } else if (snap && type == DML_ENT_TYPE_EDA) {
        dml_eda_struc *eda = nullptr;
        status = dml__eda_get_eda_ptr(id, &eda);
        if (status == E_OK && eda)
            status = dml__eda_undo_copy((const dml_eda_struc *)snap, eda);
    }
    GEN_RAISE(status);
    *snap_p = nullptr;
    GEN_RAISE(dml_undo_snap_free(id, mode, snap));
    GEN_RAISE(dml__data_mark_changed(id));
    return E_OK;
}

/* dml__data_undo_range
 *     The oldest and newest undo ids of a stack (2147483647 and -2147483647
 *     when it is empty). */
int dml__data_undo_range(int stack, int *oldest_p, int *newest_p)
{
    *oldest_p = INT_MAX;
    *newest_p = -INT_MAX;
    for (int id = 1; id < num_dml_table; id++) {
        if (dml_table[id].type == DML_ENT_TYPE_NONE || !dml_table[id].undo_stack)
            continue;
        const dml_undo_struc *u = dml_undo_rec(id);
        if (u->undo_num != stack || u->num_entries == 0)
            continue;
        const dml_undo_entry *e = (const dml_undo_entry *)u->entries;
        *oldest_p = std::min(*oldest_p, (int)e[0].undo_id);
        *newest_p = std::max(*newest_p, (int)e[u->num_entries - 1].undo_id);
    }
    return E_OK;
}

/* dml__data_undo_drop
 *     Releases the leading entries of a stack that carry the undo id. */
int dml__data_undo_drop(int stack, int undo_id)
{
    for (int id = 1; id < num_dml_table; id++) {
        if (dml_table[id].type == DML_ENT_TYPE_NONE || !dml_table[id].undo_stack)
            continue;
        dml_undo_struc *u = dml_undo_rec(id);
        if (u->undo_num != stack || u->num_entries == 0)
            continue;
        dml_undo_entry *e = dml_undo_entries(id);
        int k = 0;
        while (k < u->num_entries && e[k].undo_id == undo_id) {
            GEN_RAISE(dml__data_undo_entry_free(id, e[k].mode, &e[k].snap));
            k++;
        }
        GEN_ASSERT(u->num_entries >= k, DML_DATA_STATUS_ARG);
        std::memmove(e, e + k, (size_t)(u->num_entries - k) * sizeof(dml_undo_entry));
        u->num_entries -= k;
    }
    return E_OK;
}

/* dml__data_undo_open
 *     Starts a new step of a stack: 0 on an empty stack, else the newest id
 *     plus one, after dropping the oldest step when the stack is full. */
int dml__data_undo_open(int stack, int *undo_id_p)
{
    GEN_ASSERT(L_PTR (undo_id_p), DML_DATA_STATUS_ARG);
    int oldest = 0, newest = 0;
    GEN_RAISE(dml__data_undo_range(stack, &oldest, &newest));
    if (newest < 0) {
        *undo_id_p = 0;
        return E_OK;
    }
    int max_undo = 10;
    const char *val = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("edt_max_undo", &val, &found));
    if (found && L_PTR(val) && *val) {
        char *end = nullptr;
        long v = std::strtol(val, &end, 10);
        if (end && *end == '\0' && v >= 2 && v <= 100000)
            max_undo = (int)v;
    }
    if (newest - oldest + 1 >= max_undo)
        GEN_RAISE(dml__data_undo_drop(stack, oldest));
    *undo_id_p = newest + 1;
    return E_OK;
}

/* dml__data_undo_push
 *     Appends a snapshot of the entity under the stack and undo id; entries
 *     of another stack are released first. A relation is kept once a step. */
int dml__data_undo_push(int id, int stack, int undo_id, int mode, void *data)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ID);
    dml_undo_struc *u = dml_undo_rec(id);
    GEN_ASSERT(L_PTR (u), DML_DATA_STATUS_ARG);
    if (IS_REL(id) && u->undo_num == stack && u->num_entries > 0 &&
        dml_undo_entries(id)[u->num_entries - 1].undo_id == undo_id)
        return E_OK;
    if (u->undo_num != stack && u->num_entries > 0)
        GEN_RAISE(dml__data_undo_free_do(id));
    if (u->num_entries == u->alloc_entries) {
        int inc = std::min(std::max(2 * u->alloc_entries, 10), 1000000);
        void *_new_buf = GEN_REALLOC(u->entries, (size_t)(u->alloc_entries + inc) * sizeof(dml_undo_entry));
        GEN_ASSERT(L_PTR(_new_buf), DML_DATA_STATUS_ARG);
        u->entries = _new_buf;
        u->alloc_entries += inc;
    }
    void *snap = nullptr;
    GEN_RAISE(dml_undo_snap_make(id, mode, data, &snap));
    u->undo_num = stack;
    dml_undo_entries(id)[u->num_entries++] = {undo_id, mode, snap};
    return E_OK;
}

/* dml__data_undo_save
 *     Saves an entity under an undo step: a layer's relation first (an
 *     inverse copy of another layer is not saved), then the entity, then a
 *     step's profile layer twice (modes 3 and 1). */
int dml__data_undo_save(int id, int stack, int undo_id, int mode, void *data)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ID);
    if (IS_LYR(id)) {
        if (dml_table[id].ptr.lyr->inv_lyr_stat == 2)
            return E_OK;
        int relid = NULL_DID;
        GEN_RAISE(dml__rel_lyr_relid(id, &relid));
        if (relid != NULL_DID)
            GEN_RAISE(dml__data_undo_push(relid, stack, undo_id, 0, nullptr));
    }
    GEN_RAISE(dml__data_undo_push(id, stack, undo_id, mode, data));
    if (IS_STP(id) && dml_table[id].ptr.stp->profile != NULL_DID) {
        int prfid = dml_table[id].ptr.stp->profile;
        GEN_RAISE(dml__data_undo_push(prfid, stack, undo_id, 3, nullptr));
        GEN_RAISE(dml__data_undo_push(prfid, stack, undo_id, 1, nullptr));
    }
    return E_OK;
}

/* dml__data_undo_is_top
 *     Whether the entity's newest entry of the stack carries the undo id. */
int dml__data_undo_is_top(int id, int stack, int undo_id, bool *is_any)
{
    *is_any = false;
    const dml_undo_struc *u = dml_table[id].undo_stack;
    if (u && u->undo_num == stack && u->num_entries > 0)
        *is_any = ((const dml_undo_entry *)u->entries)[u->num_entries - 1].undo_id == undo_id;
    return E_OK;
}

/* dml__data_undo_count
 *     The number of entities whose newest entry carries the undo id. */
int dml__data_undo_count(int stack, int undo_id, int *count)
{
    *count = 0;
    for (int id = 1; id < num_dml_table; id++) {
        bool top = false;
        if (dml_table[id].type != DML_ENT_TYPE_NONE)
            GEN_RAISE(dml__data_undo_is_top(id, stack, undo_id, &top));
        *count += top ? 1 : 0;
    }
    return E_OK;
}

/* dml__data_undo_pop
 *     Restores the entity's newest entries that carry the undo id. */
int dml__data_undo_pop(int id, int stack, int undo_id, int *pop)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ID);
    GEN_ASSERT(L_PTR (pop), DML_DATA_STATUS_ARG);
    *pop = 0;
    dml_undo_struc *u = dml_undo_rec(id);
    if (!u || u->undo_num != stack)
        return E_OK;
    while (u->num_entries > 0 && dml_undo_entries(id)[u->num_entries - 1].undo_id == undo_id) {
        dml_undo_entry *e = &dml_undo_entries(id)[u->num_entries - 1];
        GEN_RAISE(dml__data_undo_entry_restore(id, e->mode, &e->snap));
        u->num_entries--;
        *pop = 1;
    }
    return E_OK;
}

/* dml__data_undo
 *     Restores the newest step of a stack (only the newest may be named);
 *     lists the restored entities when asked (the caller frees the list). */
int dml__data_undo(int stack, int undo_id, dml_id_list_struc *ids, int *done_p)
{
    if (ids) {
        ids->ids = nullptr;
        ids->num_ids = 0;
    }
    if (L_PTR(done_p))
        *done_p = 0;
    int oldest = 0, newest = 0;
    GEN_RAISE(dml__data_undo_range(stack, &oldest, &newest));
    if (newest < 0 || (undo_id != -1 && undo_id != newest))
        return E_OK;
    if (L_PTR(done_p))
        *done_p = 1;
    int count = 0;
    GEN_RAISE(dml__data_undo_count(stack, newest, &count));
    const char *frame = "Undo ...";
    gen_progress_frame progress(frame, count);
    gen__com_progress_flag_set(0);
    std::vector<int32_t> done;
    for (int id = 1; id < num_dml_table; id++) {
        bool top = false;
        if (dml_table[id].type == DML_ENT_TYPE_NONE)
            continue;
        GEN_RAISE(dml__data_undo_is_top(id, stack, newest, &top));
        if (!top)
            continue;
        int pop = 0;
        {
            gen_progress_step step(frame);
            GEN_RAISE(dml__data_undo_pop(id, stack, newest, &pop));
        }
        GEN_ASSERT(pop, DML_DATA_STATUS_ARG);
        done.push_back(id);
    }
    if (ids && !done.empty()) {
        ids->ids = (int32_t *)GEN_MALLOC(done.size() * sizeof(int32_t));
        GEN_ASSERT(L_PTR(ids->ids), DML_DATA_STATUS_ARG);
        std::memcpy(ids->ids, done.data(), done.size() * sizeof(int32_t));
        ids->num_ids = (int32_t)done.size();
    }
    return E_OK;
}

/* dml__data_undo_free_do
 *     Releases every entry of an entity; its record is zeroed. */
int dml__data_undo_free_do(int id)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ID);
    dml_undo_struc *u = dml_undo_rec(id);
    if (!u)
        return E_OK;
    int status = E_OK;
    for (int i = 0; i < u->num_entries && status == E_OK; i++)
        status = dml__data_undo_entry_free(id, dml_undo_entries(id)[i].mode, &dml_undo_entries(id)[i].snap);
    if (u->entries)
        GEN_FREE(u->entries);
    std::memset(u, 0, sizeof(*u));
    GEN_RAISE(status);
    return E_OK;
}

int dml__data_undo_free(int id)
{
    GEN_RAISE(dml__data_undo_free_do(id));
    return E_OK;
}

/* dml__data_undo_free_tree
 *     Releases the entries of an entity and its whole subtree, children
 *     first. */
int dml__data_undo_free_tree(int id)
{
    GEN_ASSERT(VALID_ID (id), DML_DATA_STATUS_ID);
    dml_id_list_struc kids;
    GEN_RAISE(dml__data_children_get(id, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++)
        status = dml__data_undo_free_tree(kids.ids[i]);
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    GEN_RAISE(dml__data_undo_free_do(id));
    return E_OK;
}

/* dml__data_undo_close
 *     Drops every entry of a stack (an editor closes). */
int dml__data_undo_close(int stack)
{
    for (int id = 1; id < num_dml_table; id++) {
        if (dml_table[id].type == DML_ENT_TYPE_NONE || !dml_table[id].undo_stack)
            continue;
        if (dml_undo_rec(id)->undo_num == stack && dml_undo_rec(id)->num_entries > 0)
            GEN_RAISE(dml__data_undo_free_do(id));
    }
    return E_OK;
}
