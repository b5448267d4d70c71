/* dml_rel_chg.cpp
 *     The relations of a layer after its features are broken, deleted,
 *     replaced or moved to other places of the feature array: the two pieces
 *     of a broken feature are tied together, relations a delete or replace
 *     violates are deleted (after a question when a confirmation routine is
 *     installed), reversed features swap their point modes, and feature
 *     indices are renumbered. */
#include "dml.h"
#include "dml_rel_fcopy.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{

/* The question asked before relations are given up, and whether to ask. */
dml_rel_confirm_rtn rel_confirm_cb = nullptr;
uint8_t rel_confirm_on = 1;

const char REL_NO_TEXT[] = ".no.text.no.text.123";

rel *rel_rec(int relid)
{
    return (rel *)dml_table[relid].ptr.any;
}

/* Asks the installed question; *yes_p 1 without a routine or with asking
 * off. A refusal sets the silent text of 226008. */
int rel_ask(const char *msg, int relid, int *yes_p)
{
    *yes_p = 1;
    if (!rel_confirm_cb || !rel_confirm_on)
        return E_OK;
    int answer = 1;
    GEN_RAISE(rel_confirm_cb(msg, relid, &answer));
    *yes_p = answer != 0;
    if (!*yes_p)
        gen__err_ext_set(DML_REL_STATUS_DECLINED, "%s", REL_NO_TEXT);
    return E_OK;
}

rel_elem tie_dim(int src, int dst)
{
    rel_elem re;
    std::memset(&re, 0, sizeof re);
    re.rel_type = DML_REL_TYPE_DIM;
    re.dim.dmode = DML_REL_DMODE_DXDY;
    re.dim.src.type = re.dim.dst.type = DML_REL_REF_FEAT;
    re.dim.src.index = src;
    re.dim.dst.index = dst;
    re.dim.src.mode = re.dim.dst.mode = DML_REL_MODE_ALL;
    return re;
}

bool same_pt(int x1, int y1, int x2, int y2)
{
    return x1 == x2 && y1 == y2;
}

/* A new record the same as the old one, or the same reversed. */
void f_same_reversed(const dml_f_struc *o, const dml_f_struc *n, bool *same_p, bool *rev_p)
{
    *same_p = *rev_p = false;
    if (F_TYPE(o) != F_TYPE(n))
        return;
    switch (F_TYPE(o)) {
    case DML_F_TYPE_LINE: {
        const auto &a = o->f.line, &b = n->f.line;
        *same_p = same_pt(a.xs, a.ys, b.xs, b.ys) && same_pt(a.xe, a.ye, b.xe, b.ye);
        *rev_p = same_pt(a.xs, a.ys, b.xe, b.ye) && same_pt(a.xe, a.ye, b.xs, b.ys);
        return;
    }
    case DML_F_TYPE_PAD:
        *same_p = same_pt(o->f.pad.x, o->f.pad.y, n->f.pad.x, n->f.pad.y);
        return;
    case DML_F_TYPE_ARC: {
        const auto &a = o->f.arc, &b = n->f.arc;
        bool centre = same_pt(a.xc, a.yc, b.xc, b.yc);
        *same_p =
            centre && same_pt(a.xs, a.ys, b.xs, b.ys) && same_pt(a.xe, a.ye, b.xe, b.ye) && F_ARC_CW(o) == F_ARC_CW(n);
        *rev_p =
            centre && same_pt(a.xs, a.ys, b.xe, b.ye) && same_pt(a.xe, a.ye, b.xs, b.ys) && F_ARC_CW(o) != F_ARC_CW(n);
        return;
    }
    default:
        return;
    }
}

/* Whether the end of a connection at mode moved from o to n. */
bool end_moved(const dml_f_struc *o, const dml_f_struc *n, int mode)
{
    bool lines = F_TYPE(o) == DML_F_TYPE_LINE && F_TYPE(n) == DML_F_TYPE_LINE;
    bool arcs = F_TYPE(o) == DML_F_TYPE_ARC && F_TYPE(n) == DML_F_TYPE_ARC && F_ARC_CW(o) == F_ARC_CW(n);
    if (!lines && !arcs)
        return true;
    /* a line's and an arc's ends sit at the same place of the record */
    if (mode == DML_REL_MODE_PS)
        return !same_pt(o->f.line.xs, o->f.line.ys, n->f.line.xs, n->f.line.ys);
    if (mode == DML_REL_MODE_PE)
        return !same_pt(o->f.line.xe, o->f.line.ye, n->f.line.xe, n->f.line.ye);
    return true;
}

int swap_mode(int m)
{
    return m == DML_REL_MODE_PS ? DML_REL_MODE_PE : DML_REL_MODE_PS;
}

/* Swaps the point modes of the reference at place for a reversed feature. */
void swap_modes(rel_elem *re, int place)
{
    if (R_TYPE(re) == DML_REL_TYPE_DIM) {
        rel_f_ref &ref = place == 1 ? re->dim.src : re->dim.dst;
        if (ref.mode != DML_REL_MODE_ALL)
            ref.mode = swap_mode(ref.mode);
        return;
    }
    if (place == 1) {
        if (re->con.f1.mode != DML_REL_MODE_ALL)
            re->con.f1.mode = swap_mode(re->con.f1.mode);
        if (re->con.p_mode != DML_REL_MODE_ALL)
            re->con.p_mode = swap_mode(re->con.p_mode);
    } else if (place == 2) {
        if (re->con.f2.mode != DML_REL_MODE_ALL)
            re->con.f2.mode = swap_mode(re->con.f2.mode);
    }
}

/* Whether replacing the feature at place of a dimension by n leaves its
 * measured value within 101 units and 0.01 degree. */
int dim_unchanged(int relid, int lyrid, const rel_elem *re, const dml_f_struc *o, const dml_f_struc *n, int place,
                  bool *same_p)
{
    const rel_f_ref &other_ref = place == 1 ? re->dim.dst : re->dim.src;
    GEN_ASSERT(other_ref.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
    dml_rel_f_copy other;
    GEN_RAISE(other.read(lyrid, other_ref.index));
    int ox = 0, oy = 0, nx = 0, ny = 0;
    double oa = 0, na = 0;
    const int sm = re->dim.src.mode, dm = re->dim.dst.mode, lt = re->dim.linetype;
    if (place == 1) {
        GEN_RAISE(dml__rel_dim_measure(relid, o, sm, &other.f, dm, lt, &ox, &oy, &oa));
        GEN_RAISE(dml__rel_dim_measure(relid, n, sm, &other.f, dm, lt, &nx, &ny, &na));
    } else {
        GEN_RAISE(dml__rel_dim_measure(relid, &other.f, sm, o, dm, lt, &ox, &oy, &oa));
        GEN_RAISE(dml__rel_dim_measure(relid, &other.f, sm, n, dm, lt, &nx, &ny, &na));
    }
    *same_p = std::abs(nx - ox) <= 101 && std::abs(ny - oy) <= 101 && std::fabs(na - oa) <= 0.01;
    return E_OK;
}

/* Relations that the delete (n none) or replace of feature f_ind by n
 * breaks are deleted; reversed features swap their modes. Mode 3 keeps
 * dimensions and examines an unchanged record too. */
int rel_update(int lyrid, int relid, int f_ind, const dml_f_struc *n, int mode)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_REL_STATUS_ARG);
    bool replace = n != nullptr;
    dml_rel_f_copy old;
    bool same = false, reversed = false;
    if (replace) {
        GEN_RAISE(old.read(lyrid, f_ind));
        f_same_reversed(&old.f, n, &same, &reversed);
        if (same && mode != 3)
            return E_OK;
    }
    bool asked = false, swapped = false;
    for (int i = 0; i < rel_rec(relid)->num_rel; i++) {
        rel_elem *re = &rel_rec(relid)->rel[i];
        if (R_DELETE(re))
            continue;
        uint8_t found = 0;
        int place = 0;
        GEN_RAISE(dml__rel_f_place(re, f_ind, 0, &found, &place));
        if (!found)
            continue;
        bool violated = false;
        if (R_TYPE(re) == DML_REL_TYPE_CON) {
            if (replace && reversed) {
                swap_modes(re, place);
                swapped = true;
            } else if (replace && (place == 1 || place == 2) &&
                       !end_moved(&old.f, n, place == 1 ? re->con.f1.mode : re->con.f2.mode)) {
            } else {
                violated = true;
            }
        } else if (R_TYPE(re) == DML_REL_TYPE_DIM) {
            if (mode == 3) {
            } else if (replace && reversed) {
                swap_modes(re, place);
                swapped = true;
            } else if (replace) {
                bool kept = false;
                GEN_RAISE(dim_unchanged(relid, lyrid, re, &old.f, n, place, &kept));
                violated = !kept;
            } else {
                violated = true;
            }
        } else {
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        }
        if (!violated)
            continue;
        if (!asked) {
            asked = true;
            int yes = 1;
            GEN_RAISE(rel_ask(GEN_NLS_KEY("This operation violates and deletes another relation"), relid, &yes));
            if (!yes) {
                /* the swaps made so far stay: they are saved with the entity */
                if (swapped)
                    GEN_RAISE(dml__data_mark_changed(relid));
                return DML_REL_STATUS_DECLINED;
            }
        }
        GEN_RAISE(dml__rel_delete(relid, i));
    }
    GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}

} // namespace

/* dml__rel_set_confirm_cb
 *     Installs the question asked before relations are given up (none
 *     removes it). */
int dml__rel_set_confirm_cb(dml_rel_confirm_rtn cb)
{
    rel_confirm_cb = cb;
    return E_OK;
}

/* dml__rel_set_confirm
 *     Turns the question on (1, the start-up state) or off. */
int dml__rel_set_confirm(uint8_t on)
{
    rel_confirm_on = on;
    return E_OK;
}

/* dml__rel_break
 *     The relations follow the break of feature f_ind into itself and the
 *     new feature new_ind, which took the broken feature's end moved_end
 *     (1 start, 2 end): the pieces are tied by zero-offset dimensions (a
 *     feature held at both ends through a hidden spanning line), relations
 *     at the moved end move to the new piece, and a connection whose corner
 *     feature is broken is deleted (226008 with nothing changed when the
 *     user declines). */
int dml__rel_break(int relid, int lyrid, int f_ind, int moved_end, int new_ind)
{
    GEN_ASSERT(IS_REL(relid), DML_REL_STATUS_ARG);
    int whole = 0, both = 0, start = -1, end = -1, corner = 0;
    GEN_RAISE(dml__rel_f_dims(relid, f_ind, &whole, &both, &start, &end, &corner));
    if (corner) {
        int yes = 1;
        GEN_RAISE(rel_ask(GEN_NLS_KEY("Breaking a connection feat will delete the connection relation"), relid, &yes));
        if (!yes)
            return DML_REL_STATUS_DECLINED;
        /* every connection cornered by the feature is given up, asked or not */
        for (;;) {
            int is = 0, func = 0, num = -1;
            GEN_RAISE(dml__rel_is_intersecting(relid, f_ind, &is, &func, &num));
            if (!is)
                break;
            GEN_RAISE(dml__rel_delete(relid, num));
        }
    }
    if (!whole && !corner && both) {
        dml_f_struc span;
        {
            dml_rel_f_copy broken, piece;
            GEN_RAISE(broken.read(lyrid, f_ind));
            GEN_RAISE(piece.read(lyrid, new_ind));
            std::memset(&span, 0, sizeof span);
            F_SET_TYPE(&span, DML_F_TYPE_LINE);
            span.sym = 0;
            span.ind = -1;
            span.f.line = {broken.f.f.line.xs, broken.f.f.line.ys, piece.f.f.line.xe, piece.f.f.line.ye};
        }
        int span_ind = -1;
        GEN_RAISE(dml__f_add(lyrid, &span, &span_ind, nullptr));
        GEN_RAISE(dml__fatr_set_extended(lyrid, span_ind, DML_ATR_EXTENDED_HIDE));
        for (int slot : {start, end}) {
            rel_elem *re = &rel_rec(relid)->rel[slot];
            if (re->dim.src.index == f_ind)
                re->dim.src.index = span_ind;
            else
                re->dim.dst.index = span_ind;
        }
        rel_elem a = tie_dim(span_ind, f_ind), b = tie_dim(span_ind, new_ind);
        GEN_RAISE(dml__rel_add(relid, lyrid, &a, 0, nullptr));
        GEN_RAISE(dml__rel_add(relid, lyrid, &b, 0, nullptr));
    } else {
        rel_elem a = tie_dim(f_ind, new_ind);
        GEN_RAISE(dml__rel_add(relid, lyrid, &a, 0, nullptr));
    }
    for (int i = 0; i < rel_rec(relid)->num_rel; i++) {
        rel_elem *re = &rel_rec(relid)->rel[i];
        if (R_DELETE(re))
            continue;
        uint8_t found = 0;
        int f_place = 0;
        GEN_RAISE(dml__rel_f_place(re, f_ind, 0, &found, &f_place));
        if (!found)
            continue;
        GEN_ASSERT(f_place == 1 || f_place == 2, DML_REL_STATUS_ARG);
        rel_f_ref *ref = nullptr;
        if (R_TYPE(re) == DML_REL_TYPE_DIM)
            ref = f_place == 1 ? &re->dim.src : &re->dim.dst;
        else if (R_TYPE(re) == DML_REL_TYPE_CON)
            ref = f_place == 1 ? &re->con.f1 : &re->con.f2;
        else
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        if (ref->mode == moved_end)
            ref->index = new_ind;
    }
    GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}

/* dml__rel_f_change
 *     The relation follow-up of the feature layer for feature f_ind, called
 *     before a replace by f (deleted 0; the layer still holds the old
 *     record) or after a delete (deleted 1). rel_mode 0 deletes the
 *     relations the change breaks, 1 makes the related features follow (a
 *     replace only), 2 does nothing, 3 is 0 keeping dimensions (a replace
 *     only). flag is the solver's edit context: none. Returns 0, 226001 for a
 *     bad argument, 226008 when the user declined. */
int dml__rel_f_change(int lyrid, int f_ind, const dml_f_struc *f, int flag, int deleted, int rel_mode)
{
    (void)flag;
    if (f_ind < 0)
        return E_OK;
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    GEN_ASSERT(IS_REL(relid), DML_REL_STATUS_ARG);
    const dml_f_struc *new_f = f;
    if (deleted == 0) {
        GEN_ASSERT(L_PTR(new_f), DML_REL_STATUS_ARG);
        if (rel_mode == 0 || rel_mode == 3)
            GEN_RAISE(rel_update(lyrid, relid, f_ind, new_f, rel_mode));
        else if (rel_mode == 1)
            GEN_RAISE(dml__rel_follow_f(relid, f_ind, new_f, nullptr));
        else if (rel_mode != 2)
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        return E_OK;
    }
    if (deleted == 1) {
        if (rel_mode == 0)
            GEN_RAISE(rel_update(lyrid, relid, f_ind, nullptr, 0));
        else if (rel_mode != 2)
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        return E_OK;
    }
    GEN_ASSERT(0, DML_REL_STATUS_ARG);
}

/* dml__rel_renumber
 *     The feature at old_ind[i] now sits at new_ind[i]: every live relation
 *     takes the new indices (the first entry that moves an index wins). */
int dml__rel_renumber(int relid, const ind_str *old_ind, const ind_str *new_ind)
{
    GEN_ASSERT(IS_REL(relid) && L_PTR(old_ind) && L_PTR(new_ind), DML_REL_STATUS_ARG);
    GEN_ASSERT(old_ind->num_ind == new_ind->num_ind, DML_REL_STATUS_ARG);
    auto map = [&](int32_t *k) {
        for (int i = 0; i < old_ind->num_ind; i++)
            if (old_ind->ind[i] == *k && new_ind->ind[i] != *k) {
                *k = new_ind->ind[i];
                return;
            }
    };
    rel *r = rel_rec(relid);
    for (int i = 0; i < r->num_rel; i++) {
        rel_elem *re = &r->rel[i];
        if (R_DELETE(re))
            continue;
        if (R_TYPE(re) == DML_REL_TYPE_CON) {
            map(&re->con.f1.index);
            map(&re->con.f2.index);
            if (re->con.f3.index != -1)
                map(&re->con.f3.index);
        } else if (R_TYPE(re) == DML_REL_TYPE_DIM) {
            map(&re->dim.src.index);
            map(&re->dim.dst.index);
        } else {
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        }
    }
    GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}
