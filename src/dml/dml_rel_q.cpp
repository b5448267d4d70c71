/* dml_rel_q.cpp
 *     Services of the relation module for the dimension tool, the solver and
 *     the layer-wide operations: the undo records of relation-driven changes,
 *     the extension numbers of a layer's features, lookups in a relation
 *     entity (corner features, chains of tied lines, common anchors), the
 *     text dump to the log and an arc's centre rebuilt from its ends and
 *     sweep. */
#include "dml.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

/* The undo id of relation-driven changes (-1: none) and its editor. */
int rel_undo_id = -1;
int rel_undo_ctx = 0;

/* The change descriptor handed to the undo store: kind 0 none, kind 2 a
 * feature-index list. */
struct rel_undo_desc {
    int32_t kind;
    void *data;
};

const rel *rel_rec(int relid) { return (const rel *)dml_table[relid].ptr.any; }

int rel_parent(int relid, int *lyrid_p)
{
    dml_data_arg a = DML_ARG("parent", lyrid_p);
    GEN_RAISE(dml__data_get(relid, &a, 1));
    return E_OK;
}

bool is_number(int v) { return v != DML_ATR_EXTENDED_NONE && v != DML_ATR_EXTENDED_HIDE; }

/* Calls visit(index, value) for every live feature of the layer, in index
 * order, with its ".extended" value. */
template <typename F> int ext_walk(int lyrid, F &&visit)
{
    int cnum = 0, ind = -1;
    while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
        int v = DML_ATR_EXTENDED_NONE;
        GEN_RAISE(dml__fatr_get_extended(lyrid, ind, &v));
        visit(ind, v);
    }
    return E_OK;
}

/* Whether a live feature of the layer is a line; a missing one is not. */
int f_is_line(int lyrid, int f_ind, bool *line_p)
{
    *line_p = false;
    int exists = 0;
    GEN_RAISE(dml__f_exists(lyrid, f_ind, &exists));
    if (!exists)
        return E_OK;
    int type = -1;
    GEN_RAISE(dml__f_get_type(lyrid, f_ind, &type, nullptr, nullptr));
    *line_p = type == DML_F_TYPE_LINE;
    return E_OK;
}

int chain_link_lyr(int lyrid, const rel_elem *re, int *ok_p)
{
    *ok_p = 0;
    if (R_TYPE(re) != DML_REL_TYPE_DIM || re->dim.src.mode != 0 || re->dim.dst.mode != 0 || re->dim.dx != 0 ||
        re->dim.dy != 0)
        return E_OK;
    bool src_line = false, dst_line = false;
    GEN_RAISE(f_is_line(lyrid, re->dim.src.index, &src_line));
    GEN_RAISE(f_is_line(lyrid, re->dim.dst.index, &dst_line));
    *ok_p = src_line && dst_line;
    return E_OK;
}

} // namespace

/* ---- Undo records ---- */

/* dml__rel_undo_set
 *     Sets the undo id of relation-driven changes and its editor (-1 ends
 *     the recording). */
int dml__rel_undo_set(int undo_id, int edt_num)
{
    rel_undo_id = undo_id;
    rel_undo_ctx = edt_num;
    return E_OK;
}

/* dml__rel_undo_save
 *     Records an undo state under the relation undo id: action 0 the relation
 *     entity, another action its layer with a one-index list of f_ind (none
 *     with no_list). Nothing when the id is -1. */
int dml__rel_undo_save(int relid, int action, int f_ind, int no_list)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    if (rel_undo_id == -1)
        return E_OK;
    rel_undo_desc desc = {0, nullptr};
    if (action == 0) {
        GEN_RAISE(dml__data_undo_save(relid, rel_undo_ctx, rel_undo_id, 0, &desc));
        return E_OK;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    int one = f_ind;
    ind_str list = {&one, 1, 1};
    if (!no_list)
        desc = {2, &list};
    GEN_RAISE(dml__data_undo_save(lyrid, rel_undo_ctx, rel_undo_id, action, &desc));
    return E_OK;
}

/* ---- Extension numbers ---- */

/* dml__rel_f_ext_num
 *     The extension number of a feature; one without fails. */
int dml__rel_f_ext_num(int lyrid, int f_ind, int *num_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (num_p), DML_REL_STATUS_ARG);
    int extended = DML_ATR_EXTENDED_NONE;
    GEN_RAISE(dml__fatr_get_extended(lyrid, f_ind, &extended));
    GEN_ASSERT(extended != DML_ATR_EXTENDED_NONE && extended != DML_ATR_EXTENDED_HIDE, DML_REL_STATUS_ARG);
    *num_p = extended;
    return E_OK;
}

/* dml__rel_lyr_find_ext
 *     The first feature whose ".extended" equals num; found 0, index 0 when
 *     none. */
int dml__rel_lyr_find_ext(int lyrid, int num, int *ind_p, int *found_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (ind_p) && L_PTR (found_p), DML_REL_STATUS_ARG);
    *ind_p = 0;
    *found_p = 0;
    GEN_RAISE(ext_walk(lyrid, [&](int ind, int v) {
        if (!*found_p && v == num) {
            *found_p = 1;
            *ind_p = ind;
        }
    }));
    return E_OK;
}

/* dml__rel_lyr_next_ext_num
 *     The largest extension number of the layer plus 1 (1 when it has none). */
int dml__rel_lyr_next_ext_num(int lyrid, int *next_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (next_p), DML_REL_STATUS_ARG);
    int max = 0;
    GEN_RAISE(ext_walk(lyrid, [&](int, int v) {
        if (is_number(v) && v > max)
            max = v;
    }));
    *next_p = max + 1;
    return E_OK;
}

/* dml__rel_lyr_min_ext_num
 *     The smallest number of at least 1 from index max(first_ind, 0) on;
 *     2147483647 when none. */
int dml__rel_lyr_min_ext_num(int lyrid, int first_ind, int *min_num_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (min_num_p), DML_REL_STATUS_ARG);
    int min = INT_MAX, first = first_ind > 0 ? first_ind : 0;
    GEN_RAISE(ext_walk(lyrid, [&](int ind, int v) {
        if (ind >= first && v >= 1 && v < min)
            min = v;
    }));
    *min_num_p = min;
    return E_OK;
}

/* dml__rel_lyr_max_ext_num
 *     The largest positive number up to index last_ind; 0 when none. */
int dml__rel_lyr_max_ext_num(int lyrid, int last_ind, int *max_num_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (max_num_p), DML_REL_STATUS_ARG);
    int max = 0;
    GEN_RAISE(ext_walk(lyrid, [&](int ind, int v) {
        if (ind <= last_ind && v > max)
            max = v;
    }));
    *max_num_p = max;
    return E_OK;
}

/* dml__rel_lyr_ext_after
 *     The smallest number above after, with the index of its first feature;
 *     an after of -1 gives the smallest number of the layer. */
int dml__rel_lyr_ext_after(int lyrid, int ignored, int after, int *ind_p, int *num_p, int *found_p)
{
    (void)ignored;
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (ind_p) && L_PTR (num_p) && L_PTR (found_p), DML_REL_STATUS_ARG);
    *found_p = 0;
    int best = INT_MAX, best_ind = -1;
    bool any = false;
    GEN_RAISE(ext_walk(lyrid, [&](int ind, int v) {
        if (!is_number(v))
            return;
        /* -1: from the smallest number, wherever it lies */
        if ((after == -1 || v > after) && (!any || v < best)) {
            any = true;
            best = v;
            best_ind = ind;
        }
    }));
    if (any) {
        *found_p = 1;
        *num_p = best;
        *ind_p = best_ind;
    }
    return E_OK;
}

/* ---- Lookups ---- */

/* dml__rel_is_intersecting
 *     The first live connection whose corner feature is f_ind: 1, whether its
 *     func is set, its number. Else 0, 0 and -1. */
int dml__rel_is_intersecting(int relid, int f_ind, int *is_intersecting, int *func_p, int *num_p)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR(is_intersecting), DML_REL_STATUS_ARG);
    *is_intersecting = 0;
    if (L_PTR(func_p))
        *func_p = 0;
    if (L_PTR(num_p))
        *num_p = -1;
    const rel *r = rel_rec(relid);
    for (int i = 0; i < r->num_rel; i++) {
        const rel_elem *re = &r->rel[i];
        if (R_DELETE(re) || R_TYPE(re) != DML_REL_TYPE_CON || re->con.f3.index != f_ind)
            continue;
        *is_intersecting = 1;
        if (L_PTR(func_p))
            *func_p = re->con.func != 0;
        if (L_PTR(num_p))
            *num_p = re->number;
        break;
    }
    return E_OK;
}

/* dml__rel_lyr_is_intersecting
 *     dml__rel_is_intersecting on the layer's relation entity (none: 0). */
int dml__rel_lyr_is_intersecting(int lyrid, int f_ind, int *is_intersecting, int *func_p, int *num_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_REL_STATUS_ARG);
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid == NULL_DID) {
        GEN_ASSERT(L_PTR(is_intersecting), DML_REL_STATUS_ARG);
        *is_intersecting = 0;
        if (L_PTR(func_p))
            *func_p = 0;
        if (L_PTR(num_p))
            *num_p = -1;
        return E_OK;
    }
    GEN_RAISE(dml__rel_is_intersecting(relid, f_ind, is_intersecting, func_p, num_p));
    return E_OK;
}

/* dml__rel_chain_link
 *     Whether re is a chain link: a dimension tying two whole lines at no
 *     offset. A feature that is gone is no line. */
int dml__rel_chain_link(int relid, const rel_elem *re, int *ok_p)
{
    GEN_ASSERT(L_PTR(re) && L_PTR(ok_p), DML_REL_STATUS_ARG);
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    GEN_RAISE(chain_link_lyr(lyrid, re, ok_p));
    return E_OK;
}

/* dml__rel_chain_first
 *     Walks a chain of links backwards from re (to the live dimension whose
 *     destination is the link's source) and copies where it stops. A chain
 *     that comes back to a relation already visited stops there. */
int dml__rel_chain_first(int relid, const rel_elem *rel_elem, struct rel_elem *first_rel_elem_p)
{
    GEN_ASSERT(IS_REL (relid) && L_PTR(rel_elem) && L_PTR(first_rel_elem_p), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    const rel *r = rel_rec(relid);
    std::vector<bool> seen((size_t)r->num_rel, false);
    if (IS_BOUNDED(rel_elem->number, r->num_rel))
        seen[(size_t)rel_elem->number] = true;
    const struct rel_elem *at = rel_elem;
    for (;;) {
        int ok = 0;
        GEN_RAISE(chain_link_lyr(lyrid, at, &ok));
        if (!ok)
            break;
        int next = -1;
        for (int i = 0; i < r->num_rel && next < 0; i++) {
            const struct rel_elem *re = &r->rel[i];
            if (!R_DELETE(re) && R_TYPE(re) == DML_REL_TYPE_DIM && re->dim.dst.index == at->dim.src.index)
                next = i;
        }
        if (next < 0 || seen[(size_t)next])
            break;
        seen[(size_t)next] = true;
        at = &r->rel[next];
    }
    *first_rel_elem_p = *at;
    return E_OK;
}

/* dml__rel_lyr_common_anchor
 *     Whether features f1 (at mode1) and f2 (at mode2) are tied through a
 *     common extension point by dimensions of the layer, and whether the
 *     point last read lies at (x, y). */
int dml__rel_lyr_common_anchor(int lyrid, int f1, int mode1, int f2, int mode2, int x, int y, int *tied_p,
                               int *at_point_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (tied_p) && L_PTR (at_point_p), DML_REL_STATUS_ARG);
    *tied_p = 0;
    *at_point_p = 0;
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid == NULL_DID)
        return E_OK;
    const rel *r = rel_rec(relid);
    int anchor1 = -1, anchor2 = -1;
    dml_f_struc last;
    bool have_last = false;
    /* Of a dimension holding f: *leave_p when f is there at another mode;
     * else the extension feature at the other place, read, is the anchor
     * when it is a pad. */
    auto anchor_of = [&](const rel_elem *re, int f, int mode, int *anchor_p, bool *leave_p) -> int {
        uint8_t found = 0;
        int place = 0;
        GEN_RAISE(dml__rel_f_place(re, f, 0, &found, &place));
        if (!found)
            return E_OK;
        int at_mode = place == 1 ? re->dim.src.mode : re->dim.dst.mode;
        if (at_mode != mode) {
            *leave_p = true;
            return E_OK;
        }
        int other = place == 1 ? re->dim.dst.index : re->dim.src.index;
        int num = 0;
        GEN_RAISE(dml__rel_f_ext_num(lyrid, other, &num));
        if (have_last)
            dml__f_arr_free(&last, 1);
        have_last = false;
        GEN_RAISE(dml__f_get(lyrid, other, &last, __FILE__, __LINE__));
        have_last = true;
        if (F_TYPE(&last) == DML_F_TYPE_PAD)
            *anchor_p = other;
        else
            *leave_p = true;
        return E_OK;
    };
    int status = E_OK;
    for (int i = 0; i < r->num_rel && status == E_OK; i++) {
        const rel_elem *re = &r->rel[i];
        if (R_DELETE(re) || R_TYPE(re) != DML_REL_TYPE_DIM)
            continue;
        bool leave = false;
        status = anchor_of(re, f1, mode1, &anchor1, &leave);
        if (status == E_OK && !leave)
            status = anchor_of(re, f2, mode2, &anchor2, &leave);
    }
    if (status == E_OK && (anchor1 != -1 || anchor2 != -1)) {
        if (anchor1 == anchor2) {
            *tied_p = 1;
        } else {
            int anchor = anchor1 != -1 ? anchor1 : anchor2, other = anchor1 != -1 ? f2 : f1;
            for (int i = 0; i < r->num_rel && !*tied_p; i++) {
                const rel_elem *re = &r->rel[i];
                *tied_p = !R_DELETE(re) && R_TYPE(re) != DML_REL_TYPE_CON && re->dim.src.index == anchor &&
                          re->dim.dst.index == other && re->dim.dst.mode == 0 && re->dim.dx == 0 && re->dim.dy == 0;
            }
        }
        if (*tied_p && have_last)
            *at_point_p = std::abs(last.f.pad.x - x) <= 1 && std::abs(last.f.pad.y - y) <= 1;
    }
    if (have_last)
        dml__f_arr_free(&last, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- Dump ---- */

/* dml__rel_print
 *     Writes the live relations, then the deleted ones, to the log. */
int dml__rel_print(int relid)
{
    GEN_ASSERT(IS_REL (relid), DML_REL_STATUS_ARG);
    const rel *r = rel_rec(relid);
    for (int pass = 0; pass < 2; pass++) {
        gen__log_print(0, pass == 0 ? "relations\n" : "deleted relations\n");
        for (int i = 0; i < r->num_rel; i++) {
            const rel_elem *re = &r->rel[i];
            if ((R_DELETE(re) != 0) != (pass == 1))
                continue;
            gen__log_printf("rel-%d", re->number);
            if (R_TYPE(re) == DML_REL_TYPE_CON) {
                const rel_con *c = &re->con;
                gen__log_printf(" con ");
                gen__log_printf(pass == 0 ? "ind1=%d mode1=%d ind2=%d mode2=%d ind3=%d mode3=%d p_mode=%d func=%d "
                                          : "ind1=%d mode1=%d ind2=%d mode2=%d ind3=%d mode3=%d p_mode=%d func=%d",
                                c->f1.index, c->f1.mode, c->f2.index, c->f2.mode, c->f3.index, c->f3.mode, c->p_mode,
                                c->func);
                gen__log_printf("\n");
            } else if (R_TYPE(re) == DML_REL_TYPE_DIM) {
                const rel_dim *d = &re->dim;
                gen__log_printf(" dim ");
                gen__log_printf("src=%d s_mode=%d dst=%d d_mode=%d", d->src.index, d->src.mode, d->dst.index,
                                d->dst.mode);
                gen__log_printf("dx=%d dy=%d angle=%g ", d->dx, d->dy, d->angle);
                gen__log_printf("\n");
            }
        }
    }
    return E_OK;
}

/* ---- Arc centre ---- */

/* dml__rel_arc_centre
 *     Sets the centre of the arc record from its start, end and direction
 *     for the sweep (radians), then corrects it so that both ends lie at one
 *     radius. A zero chord or a sweep with no bend (sin of half the sweep
 *     about 0) gives no centre: 226001. */
int dml__rel_arc_centre(dml_f_struc *f, double sweep)
{
    GEN_ASSERT(L_PTR (f), DML_REL_STATUS_ARG);
    double half = std::fabs(sweep) / 2;
    int x1 = f->f.arc.xs, y1 = f->f.arc.ys, x2 = f->f.arc.xe, y2 = f->f.arc.ye;
    double chord = std::hypot((double)x2 - x1, (double)y2 - y1);
    GEN_ASSERT(chord > 0 && std::fabs(std::sin(half)) > 1e-9, DML_REL_STATUS_ARG);
    mat_point_struc m = {(int32_t)(x1 + ((int64_t)x2 - x1) / 2), (int32_t)(y1 + ((int64_t)y2 - y1) / 2)};
    double h = chord / 2 / std::sin(half) * std::cos(half);
    mat_point_struc p;
    if (F_ARC_CW(f))
        p = {(int32_t)(m.x - ((int64_t)y1 - m.y)), (int32_t)(m.y + ((int64_t)x1 - m.x))};
    else
        p = {(int32_t)(m.x + ((int64_t)y1 - m.y)), (int32_t)(m.y - ((int64_t)x1 - m.x))};
    mat_query_ext_struc ext = {};
    ext.type = MAT_QUERY_EXT_TYPE_VALUE;
    ext.dir = MAT_QUERY_EXT_DIR_INSIDE;
    ext.npoint = 1;
    ext.value = (int)h;
    mat_point_struc c = m;
    if (ext.value != 0)
        GEN_RAISE(mat__query_ext_point(&m, &p, &ext, &c));
    f->f.arc.xc = c.x;
    f->f.arc.yc = c.y;
    mat_dcurve_struc dc = {{(double)x1, (double)y1}, {(double)x2, (double)y2}, {(double)c.x, (double)c.y},
                           F_ARC_CW(f) ? (uint32_t)MAT_CURVE_CW : 0u};
    double r = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &r));
    f->f.arc.xc = (int32_t)std::trunc(dc.pc.x);
    f->f.arc.yc = (int32_t)std::trunc(dc.pc.y);
    return E_OK;
}
