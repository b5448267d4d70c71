/* dml_rel.cpp
 *     The relations of a layer: the relation entity's handlers (create, free,
 *     copy, check), the check of one relation, the store (add, replace, mark
 *     deleted, put, get) and the queries of the dimension tool, the solver and
 *     the layer-wide operations. Every change marks the entity changed. */
#include "dml.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace
{

rel *rel_rec(int relid) { return (rel *)dml_table[relid].ptr.any; }

/* The relation entity's layer (its parent). */
int rel_parent(int relid, int *lyrid_p)
{
    int parent = NULL_DID;
    dml_data_arg a = DML_ARG("parent", &parent);
    GEN_RAISE(dml__data_get(relid, &a, 1));
    *lyrid_p = parent;
    return E_OK;
}

int set_lyr_rels(int lyrid, int flag)
{
    dml_data_arg a = DML_ARG("lyr_rels", flag);
    GEN_RAISE(dml__data_set(lyrid, &a, 1));
    return E_OK;
}

/* Releases the array and empties the record. */
void rel_release(rel *r)
{
    if (r->rel)
        GEN_FREE(r->rel);
    r->rel = nullptr;
    r->num_rel = 0;
    r->rel_alloc = 0;
}

bool mode_ok(int mode) { return mode >= 0 && mode <= 2; }

/* A feature of the layer that exists and is not deleted. */
int f_live(int lyrid, int f_ind, int *exist_p)
{
    GEN_RAISE(dml__f_exists(lyrid, f_ind, exist_p));
    return E_OK;
}

/* A failed check that names no condition of its own. */
#define REL_REFUSE(bad)                                                                                    \
    do {                                                                                                   \
        if (bad)                                                                                           \
            GEN_ASSERT(0, DML_REL_STATUS_ARG);                                                             \
    } while (0)

/* One feature reference of a stored relation: a live feature, a known mode. */
int ref_check(int lyrid, const rel_f_ref *ref, bool check_type)
{
    REL_REFUSE(check_type && ref->type != DML_REL_REF_FEAT);
    int exist = 0;
    GEN_RAISE(f_live(lyrid, ref->index, &exist));
    GEN_ASSERT(exist, DML_REL_STATUS_ARG);
    REL_REFUSE(!mode_ok(ref->mode));
    return E_OK;
}

/* The check of one relation against the layer's features. */
int elem_check_lyr(int lyrid, const rel_elem *rel)
{
    GEN_ASSERT(R_DELETE(rel) == FALSE, DML_REL_STATUS_ARG);
    if (R_TYPE(rel) == DML_REL_TYPE_DIM) {
        const rel_dim *d = &rel->dim;
        GEN_RAISE(ref_check(lyrid, &d->src, true));
        GEN_RAISE(ref_check(lyrid, &d->dst, true));
        REL_REFUSE(d->dmode != 0 && d->dmode != 1);
        const grp_prm *p = &rel->grp.prm;
        REL_REFUSE(!mode_ok(p->ang_arrmode) || !mode_ok(p->dim_arrmode));
        REL_REFUSE(p->ang_boxmode < 0 || p->ang_boxmode > 3 || p->dim_boxmode < 0 || p->dim_boxmode > 3);
        return E_OK;
    }
    if (R_TYPE(rel) == DML_REL_TYPE_CON) {
        const rel_con *c = &rel->con;
        GEN_RAISE(ref_check(lyrid, &c->f1, true));
        GEN_RAISE(ref_check(lyrid, &c->f2, false));
        if (c->f3.index != -1)
            GEN_RAISE(ref_check(lyrid, &c->f3, false));
        REL_REFUSE(!mode_ok(c->mode));
        REL_REFUSE(c->type_x != 0 && c->type_x != 1);
        REL_REFUSE(c->func < 0 || c->func > 3);
        return E_OK;
    }
    GEN_ASSERT(0, DML_REL_STATUS_ARG);
}

/* Calls visit(relation, place) for every live relation that holds feature
 * f_ind, in array order, until visit answers false. */
template <typename F> int holders(int relid, int f_ind, F &&visit)
{
    const rel *r = rel_rec(relid);
    for (int i = 0; i < r->num_rel; i++) {
        const rel_elem *re = &r->rel[i];
        if (R_DELETE(re))
            continue;
        uint8_t found = 0;
        int place = 0;
        GEN_RAISE(dml__rel_f_place(re, f_ind, 0, &found, &place));
        if (found && !visit(re, place))
            break;
    }
    return E_OK;
}

/* The first failing check among the live records of an array. */
int arr_check(int lyrid, const rel_elem *rels, int count)
{
    for (int i = 0; i < count; i++)
        if (!R_DELETE(&rels[i]))
            GEN_RAISE(elem_check_lyr(lyrid, &rels[i]));
    return E_OK;
}

} // namespace

/* ---- Entity handlers ---- */

/* dml__rel_init
 *     Create handler: frees what the record holds and leaves it empty. */
int dml__rel_init(int relid)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    rel_release(rel_rec(relid));
    return E_OK;
}

/* dml__rel_free
 *     Free handler: frees the relations; an entity that held any is marked
 *     changed. */
int dml__rel_free(int relid)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    rel *r = rel_rec(relid);
    bool had = r->num_rel > 0;
    rel_release(r);
    if (had)
        GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}

/* dml__rel_copy
 *     Copy handler: the destination takes a copy of every record of the
 *     source (deleted ones too), unvalidated; its layer's lyr_rels tells
 *     whether it holds any. Nothing happens when both ids are the same. */
int dml__rel_copy(int s_relid, int d_relid)
{
    if (s_relid == d_relid)
        return E_OK;
    rel *s_rel = IS_REL(s_relid) ? rel_rec(s_relid) : nullptr;
    rel *d_rel = IS_REL(d_relid) ? rel_rec(d_relid) : nullptr;
    GEN_ASSERT(IS_REL (s_relid) && IS_REL (d_relid) && L_PTR(s_rel) && L_PTR(d_rel), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(d_relid, &lyrid));
    GEN_RAISE(dml__rel_free(d_relid));
    int num = s_rel->num_rel;
    if (num > 0) {
        rel_elem *d_elem = (rel_elem *)GEN_MALLOC((size_t)num * sizeof(rel_elem));
        GEN_ASSERT(L_PTR (d_elem), DML_REL_STATUS_ARG);
        std::memcpy(d_elem, s_rel->rel, (size_t)num * sizeof(rel_elem));
        d_rel->rel = d_elem;
    }
    d_rel->num_rel = num;
    d_rel->rel_alloc = num;
    GEN_RAISE(set_lyr_rels(lyrid, num > 0));
    return E_OK;
}

/* dml__rel_val
 *     Check handler: the first failing check among the live relations. */
int dml__rel_val(int relid)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    const rel *r = rel_rec(relid);
    GEN_RAISE(arr_check(lyrid, r->rel, r->num_rel));
    return E_OK;
}

/* ---- The store ---- */

/* dml__rel_num
 *     The number of records, deleted ones included. */
int dml__rel_num(int relid, int *num_p)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR (num_p), DML_REL_STATUS_ARG);
    *num_p = rel_rec(relid)->num_rel;
    return E_OK;
}

/* dml__rel_lyr_relid
 *     The layer's first relation child that is not temporary; -1 when none. */
int dml__rel_lyr_relid(int lyrid, int *relid)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(relid), DML_REL_STATUS_ARG);
    *relid = NULL_DID;
    dml_id_list_struc kids = {nullptr, 0};
    dml_data_arg a = DML_ARG("children", &kids);
    GEN_RAISE(dml__data_get(lyrid, &a, 1));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        if (!VALID_ID(kids.ids[i]))
            continue;
        int type = DML_ENT_TYPE_NONE;
        uint8_t temporary = 0;
        dml_data_arg t[2] = {DML_ARG("type", &type), DML_ARG("temporary", &temporary)};
        status = dml__data_get(kids.ids[i], t, 2);
        if (status == E_OK && type == DML_ENT_TYPE_REL && !temporary) {
            *relid = kids.ids[i];
            break;
        }
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__rel_elem_check
 *     The check of one relation: a live record whose features exist and whose
 *     modes are in range. Returns 0 or 226001 with the failed condition. */
int dml__rel_elem_check(int relid, const rel_elem *rel)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR (rel), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    GEN_RAISE(elem_check_lyr(lyrid, rel));
    return E_OK;
}

/* dml__rel_add
 *     Appends a checked copy of re; its number is its position, handed back
 *     through ind_p when given. The layer lyrid gets lyr_rels 1. */
int dml__rel_add(int relid, int lyrid, const rel_elem *re, int unused, int *ind_p)
{
    (void)unused;
    GEN_RAISE(dml__rel_elem_check(relid, re));
    rel *r = rel_rec(relid);
    if (r->num_rel >= r->rel_alloc) {
        int step = 2 * r->rel_alloc;
        if (step < 20)
            step = 20;
        if (step >= 1000000)
            step = 1000000;
        void *_new_buf = GEN_REALLOC(r->rel, (size_t)(r->rel_alloc + step) * sizeof(rel_elem));
        GEN_ASSERT(L_PTR(_new_buf), DML_REL_STATUS_ARG);
        r->rel = (rel_elem *)_new_buf;
        r->rel_alloc += step;
    }
    int ind = r->num_rel;
    r->rel[ind] = *re;
    r->rel[ind].number = ind;
    if (L_PTR(ind_p))
        *ind_p = ind;
    r->num_rel++;
    GEN_RAISE(dml__data_mark_changed(relid));
    GEN_RAISE(set_lyr_rels(lyrid, 1));
    return E_OK;
}

/* dml__rel_set_elem
 *     Replaces the record at ind by a checked copy of re numbered ind. */
int dml__rel_set_elem(int relid, int ind, const rel_elem *re)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    rel *rel = rel_rec(relid);
    GEN_ASSERT(IS_BOUNDED(ind, rel->num_rel), DML_REL_STATUS_ARG);
    GEN_RAISE(dml__rel_elem_check(relid, re));
    rel->rel[ind] = *re;
    rel->rel[ind].number = ind;
    GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}

/* dml__rel_get_elem
 *     Copies the record at indx (deleted or not). */
int dml__rel_get_elem(int relid, int indx, rel_elem *re)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR (re), DML_REL_STATUS_ARG);
    const rel *rel = rel_rec(relid);
    GEN_ASSERT(IS_BOUNDED(indx, rel->num_rel), DML_REL_STATUS_ARG);
    *re = rel->rel[indx];
    return E_OK;
}

/* dml__rel_delete
 *     Marks the record at ind deleted. */
int dml__rel_delete(int relid, int ind)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    rel *rel = rel_rec(relid);
    GEN_ASSERT(IS_BOUNDED(ind, rel->num_rel), DML_REL_STATUS_ARG);
    rel->rel[ind].deleted = 1;
    GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}

/* dml__rel_lyr_delete
 *     dml__rel_delete on the layer's relation entity; a layer without one
 *     has no relation to delete. */
int dml__rel_lyr_delete(int lyrid, int ind)
{
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    int num_rel = 0;
    if (relid != NULL_DID)
        num_rel = rel_rec(relid)->num_rel;
    GEN_ASSERT(IS_BOUNDED(ind, num_rel), DML_REL_STATUS_ARG);
    GEN_RAISE(dml__rel_delete(relid, ind));
    return E_OK;
}

/* dml__rel_put
 *     Replaces the whole content by a copy of rels (count records; none for
 *     0), after checking its live records; the numbers are kept as given.
 *     An empty put into an empty entity changes nothing. The caller keeps
 *     its array. */
int dml__rel_put(int relid, const rel_elem *rels, int count)
{
    GEN_ASSERT(IS_REL (relid) && (count <= 0 || L_PTR (rels)), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    rel *r = rel_rec(relid);
    if (count <= 0 && r->num_rel == 0 && r->rel == nullptr)
        return E_OK;
    GEN_RAISE(arr_check(lyrid, rels, count));
    rel_elem *copy = nullptr;
    if (count >= 1) {
        copy = (rel_elem *)GEN_MALLOC((size_t)count * sizeof(rel_elem));
        GEN_ASSERT(L_PTR (copy), DML_REL_STATUS_ARG);
        std::memcpy(copy, rels, (size_t)count * sizeof(rel_elem));
    }
    rel_release(r);
    r->rel = copy;
    r->num_rel = count > 0 ? count : 0;
    r->rel_alloc = r->num_rel;
    GEN_RAISE(dml__data_mark_changed(relid));
    GEN_RAISE(set_lyr_rels(lyrid, !(rels == nullptr && count == 0)));
    return E_OK;
}

/* dml__rel_get
 *     A new array holding a copy of every record (deleted ones flagged; none
 *     when empty) and the count. The records are not checked, so relations
 *     naming a feature deleted since can still be undone, drawn and saved
 *     past. The caller frees the array with dml__rel_arr_free. */
int dml__rel_get(int relid, rel_elem **rels_p, int *count_p)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR (rels_p) && L_PTR (count_p), DML_REL_STATUS_ARG);
    *rels_p = nullptr;
    *count_p = 0;
    const rel *r = rel_rec(relid);
    if (r->num_rel > 0) {
        rel_elem *copy = (rel_elem *)GEN_MALLOC((size_t)r->num_rel * sizeof(rel_elem));
        GEN_ASSERT(L_PTR (copy), DML_REL_STATUS_ARG);
        std::memcpy(copy, r->rel, (size_t)r->num_rel * sizeof(rel_elem));
        *rels_p = copy;
    }
    *count_p = r->num_rel;
    return E_OK;
}

/* dml__rel_arr_free
 *     Frees an array that dml__rel_get returned; none is ignored. */
int dml__rel_arr_free(rel_elem *rels, int count)
{
    (void)count;
    if (rels)
        GEN_FREE(rels);
    return E_OK;
}

/* dml__rel_elem_copy
 *     Copies one record whole. */
int dml__rel_elem_copy(const rel_elem *rel_elem_s, rel_elem *rel_elem_d)
{
    GEN_ASSERT(L_PTR (rel_elem_s) && L_PTR (rel_elem_d), DML_REL_STATUS_ARG);
    *rel_elem_d = *rel_elem_s;
    return E_OK;
}

/* ---- Queries ---- */

/* dml__rel_f_place
 *     Where feature f_ind sits in re: a dimension 1 source, 2 destination; a
 *     connection 1, 2 or 3 (corner). *found_p 0 and *place_p 0 when it is not
 *     in it; only key type 0 (a feature) can match. */
int dml__rel_f_place(const rel_elem *re, int f_ind, int key_type, uint8_t *found_p, int *place_p)
{
    GEN_ASSERT(L_PTR (re) && L_PTR (found_p) && L_PTR (place_p), DML_REL_STATUS_ARG);
    *found_p = 0;
    *place_p = 0;
    if (key_type != 0)
        return E_OK;
    int place = 0;
    if (R_TYPE(re) == DML_REL_TYPE_DIM) {
        GEN_ASSERT(re->dim.src.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
        if (re->dim.src.index == f_ind) {
            place = 1;
        } else {
            GEN_ASSERT(re->dim.dst.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
            if (re->dim.dst.index == f_ind)
                place = 2;
        }
    } else if (R_TYPE(re) == DML_REL_TYPE_CON) {
        if (re->con.f1.index == f_ind)
            place = 1;
        else if (re->con.f2.index == f_ind)
            place = 2;
        else if (re->con.f3.index == f_ind)
            place = 3;
    }
    *found_p = place != 0;
    *place_p = place;
    return E_OK;
}

/* dml__rel_ref_same
 *     Whether two references are equal: same type and, for "feat", index and
 *     mode, for "formula", the text. */
int dml__rel_ref_same(const rel_f_ref *a, const rel_f_ref *b, int *same_p)
{
    GEN_ASSERT(L_PTR (a) && L_PTR (b) && L_PTR (same_p), DML_REL_STATUS_ARG);
    *same_p = 0;
    if (a->type != b->type)
        return E_OK;
    if (a->type == DML_REL_REF_FEAT)
        *same_p = a->index == b->index && a->mode == b->mode;
    else if (a->type == DML_REL_REF_FORMULA)
        *same_p = gen__str_cmp(a->text, b->text) == 0;
    else
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    return E_OK;
}

/* dml__rel_find_pair
 *     The first live relation joining references a and b in either order:
 *     kind 0 any, 1 connections (f1, f2), 2 dimensions (src, dst). -1 when
 *     none. */
int dml__rel_find_pair(int relid, int kind, const rel_f_ref *a, const rel_f_ref *b, int *ind_p)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR (a) && L_PTR (b) && L_PTR (ind_p), DML_REL_STATUS_ARG);
    *ind_p = -1;
    const rel *r = rel_rec(relid);
    for (int i = 0; i < r->num_rel; i++) {
        const rel_elem *re = &r->rel[i];
        if (R_DELETE(re))
            continue;
        const rel_f_ref *one = nullptr, *two = nullptr;
        if (R_TYPE(re) == DML_REL_TYPE_CON && kind != 2)
            one = &re->con.f1, two = &re->con.f2;
        else if (R_TYPE(re) == DML_REL_TYPE_DIM && kind != 1)
            one = &re->dim.src, two = &re->dim.dst;
        else
            continue;
        int s1 = 0, s2 = 0;
        GEN_RAISE(dml__rel_ref_same(one, a, &s1));
        GEN_RAISE(dml__rel_ref_same(two, b, &s2));
        bool match = s1 && s2;
        if (!s1 && !s2) {
            GEN_RAISE(dml__rel_ref_same(one, b, &s1));
            GEN_RAISE(dml__rel_ref_same(two, a, &s2));
            match = s1 && s2;
        }
        if (match) {
            *ind_p = i;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__rel_find_con
 *     The first live connection whose f1 or f2 is (f_ind, mode); -1 when none. */
int dml__rel_find_con(int relid, int f_ind, int mode, int *ind_p)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR (ind_p), DML_REL_STATUS_ARG);
    *ind_p = -1;
    const rel *r = rel_rec(relid);
    for (int i = 0; i < r->num_rel; i++) {
        const rel_elem *re = &r->rel[i];
        if (R_DELETE(re) || R_TYPE(re) != DML_REL_TYPE_CON)
            continue;
        if ((re->con.f1.index == f_ind && re->con.f1.mode == mode) ||
            (re->con.f2.index == f_ind && re->con.f2.mode == mode)) {
            *ind_p = i;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__rel_f_dims
 *     What holds feature f_ind: as a dimension's destination, whole (*whole_p)
 *     or by its start or end (the dimension's number in *start_p or *end_p);
 *     as a connection's corner feature (*corner_p, its number in *start_p).
 *     *both_p when both ends are held. */
int dml__rel_f_dims(int relid, int f_ind, int *whole_p, int *both_p, int *start_p, int *end_p, int *corner_p)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR (whole_p) && L_PTR (both_p) && L_PTR (start_p) && L_PTR (end_p) &&
                   L_PTR (corner_p),
               DML_REL_STATUS_ARG);
    *whole_p = *both_p = *corner_p = 0;
    *start_p = *end_p = -1;
    GEN_RAISE(holders(relid, f_ind, [&](const rel_elem *re, int place) {
        if (R_TYPE(re) == DML_REL_TYPE_CON && place == 3) {
            *corner_p = 1;
            *start_p = re->number;
        } else if (R_TYPE(re) == DML_REL_TYPE_DIM && place == 2) {
            if (re->dim.dst.mode == DML_REL_MODE_ALL)
                *whole_p = 1;
            else if (re->dim.dst.mode == DML_REL_MODE_PS)
                *start_p = re->number;
            else if (re->dim.dst.mode == DML_REL_MODE_PE)
                *end_p = re->number;
        }
        return true;
    }));
    *both_p = *start_p != -1 && *end_p != -1;
    return E_OK;
}

/* dml__rel_f_involved
 *     Whether a live relation holds f_ind anywhere, and whether the first
 *     such relation is a connection. */
int dml__rel_f_involved(int relid, int f_ind, int *involved_p, int *is_con_p)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    GEN_ASSERT(L_PTR (involved_p) && L_PTR (is_con_p), DML_REL_STATUS_ARG);
    *involved_p = *is_con_p = 0;
    GEN_RAISE(holders(relid, f_ind, [&](const rel_elem *re, int) {
        *involved_p = 1;
        *is_con_p = R_TYPE(re) == DML_REL_TYPE_CON;
        return false;
    }));
    return E_OK;
}

/* dml__rel_nearest_dim
 *     The live dimension whose text or angle box position lies nearest to
 *     (x, y) (the first on ties), with the distance cut to an integer; -1
 *     and 2147483647 when there is none. */
int dml__rel_nearest_dim(int relid, int ignored, int x, int y, int *ind_p, int *dist_p)
{
    (void)ignored;
    GEN_ASSERT(L_PTR(ind_p), DML_REL_STATUS_ARG);
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    *ind_p = -1;
    double best = 0;
    const rel *r = rel_rec(relid);
    for (int i = 0; i < r->num_rel; i++) {
        const rel_elem *re = &r->rel[i];
        if (R_DELETE(re) || R_TYPE(re) != DML_REL_TYPE_DIM)
            continue;
        double d1 = std::hypot((double)re->grp.dim_x - x, (double)re->grp.dim_y - y);
        double d2 = std::hypot((double)re->grp.ang_x - x, (double)re->grp.ang_y - y);
        double d = d1 < d2 ? d1 : d2;
        if (*ind_p == -1 || d < best) {
            best = d;
            *ind_p = i;
        }
    }
    if (L_PTR(dist_p))
        *dist_p = *ind_p == -1 ? INT_MAX : best >= (double)INT_MAX ? INT_MAX : (int)best;
    return E_OK;
}

/* dml__rel_add_ext
 *     Adds rel_ext to the relation's layer and gives it the layer's next free
 *     extension number. *ind_p = its index. */
int dml__rel_add_ext(int relid, const dml_f_struc *rel_ext, int *ind_p)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR(rel_ext), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    dml_f_struc f = *rel_ext;
    int ind = -1;
    GEN_RAISE(dml__f_add(lyrid, &f, &ind, nullptr));
    int next = 1;
    GEN_RAISE(dml__rel_lyr_next_ext_num(lyrid, &next));
    GEN_RAISE(dml__fatr_set_extended(lyrid, ind, next));
    if (L_PTR(ind_p))
        *ind_p = ind;
    return E_OK;
}

/* dml__rel_nearest_ext
 *     Among the features within tol of (x, y), the extension feature at the
 *     smallest distance (the first on ties); -1 and 2147483647 when none. */
int dml__rel_nearest_ext(int relid, int x, int y, int tol, int *ind_p, int *dist_p)
{
    GEN_ASSERT(L_PTR(ind_p) && L_PTR(dist_p), DML_REL_STATUS_ARG);
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    *ind_p = -1;
    *dist_p = INT_MAX;
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    int start = 0;
    for (;;) {
        int ind = -1, fx = 0, fy = 0, d = INT_MAX;
        GEN_RAISE(dml__fsnap_nearest(x, y, lyrid, nullptr, DML_FSNAP_SKELETON, -1, tol, nullptr, 1, start, -1, &ind,
                                     &fx, &fy, &d));
        if (ind < 0)
            break;
        int ext = DML_ATR_EXTENDED_NONE;
        GEN_RAISE(dml__fatr_get_extended(lyrid, ind, &ext));
        if (ext != DML_ATR_EXTENDED_NONE && ext != DML_ATR_EXTENDED_HIDE && (*ind_p == -1 || d < *dist_p)) {
            *ind_p = ind;
            *dist_p = d;
        }
        start = ind + 1;
    }
    return E_OK;
}
