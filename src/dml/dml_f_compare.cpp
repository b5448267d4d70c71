/* dml_f_compare.cpp
 *     Equality of features and of whole layers: exact (symbol contents of
 *     special symbols, each layer possibly under a transform) and within a
 *     distance tolerance (duplicate features). A line equals its reversed
 *     copy, an arc its copy run the other way, and special pads are equal
 *     when their symbols look the same under their orientations. */
#include "dml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

/* A transform takes effect when it is given and moves, turns, mirrors or
 * inverts anything. */
static bool dml_cmp_trans_active(const mat_trans_struc *t)
{
    return L_PTR(t) && (t->origin.x || t->origin.y || t->offset.x || t->offset.y || t->angle || t->mirror ||
                        t->negative);
}

static bool dml_cmp_pt(int x1, int y1, int x2, int y2, int tol)
{
    return std::abs(x1 - x2) <= tol && std::abs(y1 - y2) <= tol;
}

/* The placement of a pad's symbol: its orientation and mirror about the
 * symbol origin. */
static mat_trans_struc dml_cmp_pad_trans(const dml_f_struc *f)
{
    mat_trans_struc t;
    dml__trans_f_orient(f, &t);
    return t;
}

/* Two special symbols equal in content: their layers compare equal. */
static int dml_cmp_sym(int sym1, int sym2, const mat_trans_struc *t1, const mat_trans_struc *t2, int *equal_p)
{
    *equal_p = 0;
    if (sym1 == sym2 && !L_PTR(t1) && !L_PTR(t2)) {
        *equal_p = 1;
        return E_OK;
    }
    GEN_RAISE(dml__f_lyr_compare_trans(sym1, sym2, t1, t2, equal_p));
    return E_OK;
}

/* The worker of dml__f_equal (tol < 0) and dml__f_compare (tol >= 0). */
static int dml_cmp_f(const dml_f_struc *f1, const dml_f_struc *f2, int tol, int *equal_p)
{
    *equal_p = 0;
    const int t = tol < 0 ? 0 : tol;
    uint32_t w1 = f1->word, w2 = f2->word;
    if (((w1 ^ w2) & 0xfu) != 0 || ((w1 ^ w2) & (1u << 6)) != 0)
        return E_OK;
    int eq = 0;
    switch (F_TYPE(f1)) {
    case DML_F_TYPE_LINE: {
        if (F_SYM_TYPE(f1) != F_SYM_TYPE(f2))
            return E_OK;
        const auto &a = f1->f.line, &b = f2->f.line;
        bool same = dml_cmp_pt(a.xs, a.ys, b.xs, b.ys, t) && dml_cmp_pt(a.xe, a.ye, b.xe, b.ye, t);
        bool reversed = dml_cmp_pt(a.xs, a.ys, b.xe, b.ye, t) && dml_cmp_pt(a.xe, a.ye, b.xs, b.ys, t);
        if (!same && !reversed)
            return E_OK;
        if (F_SYM_TYPE(f1) == DML_F_SYM_SPECIAL)
            GEN_RAISE(dml_cmp_sym(f1->sym, f2->sym, nullptr, nullptr, &eq));
        else
            eq = f1->sym == f2->sym;
        break;
    }
    case DML_F_TYPE_PAD:
        if (F_SYM_TYPE(f1) != F_SYM_TYPE(f2) ||
            !dml_cmp_pt(f1->f.pad.x, f1->f.pad.y, f2->f.pad.x, f2->f.pad.y, t))
            return E_OK;
        if (F_SYM_TYPE(f1) != DML_F_SYM_SPECIAL) {
            eq = f1->sym == f2->sym;
        } else if (tol < 0) {
            if (F_ORIENT(f1) != F_ORIENT(f2) || F_MIRROR(f1) != F_MIRROR(f2))
                return E_OK;
            GEN_RAISE(dml_cmp_sym(f1->sym, f2->sym, nullptr, nullptr, &eq));
        } else {
            mat_trans_struc t1 = dml_cmp_pad_trans(f1), t2 = dml_cmp_pad_trans(f2);
            GEN_RAISE(dml__f_lyr_compare_trans(f1->sym, f2->sym, &t1, &t2, &eq));
        }
        break;
    case DML_F_TYPE_SURFACE: {
        const mat_cont_struc *c1 = F_SURFACE_CONT(f1), *c2 = F_SURFACE_CONT(f2);
        GEN_ASSERT(L_PTR (c1) && C_LEGAL_CP (c1), DML_F_STATUS_CONT);
        GEN_ASSERT(L_PTR (c2) && C_LEGAL_CP (c2), DML_F_STATUS_CONT);
        char ceq = 0;
        GEN_RAISE(mat__cont_equal(c1, c2, t, &ceq));
        eq = ceq ? 1 : 0;
        break;
    }
    case DML_F_TYPE_ARC: {
        if (F_SYM_TYPE(f1) != F_SYM_TYPE(f2) || f1->sym != f2->sym)
            return E_OK;
        const auto &a = f1->f.arc, &b = f2->f.arc;
        if (!dml_cmp_pt(a.xc, a.yc, b.xc, b.yc, t))
            return E_OK;
        if (F_ARC_CW(f1) == F_ARC_CW(f2))
            eq = dml_cmp_pt(a.xs, a.ys, b.xs, b.ys, t) && dml_cmp_pt(a.xe, a.ye, b.xe, b.ye, t);
        else
            eq = dml_cmp_pt(a.xs, a.ys, b.xe, b.ye, t) && dml_cmp_pt(a.xe, a.ye, b.xs, b.ys, t);
        break;
    }
    case DML_F_TYPE_TEXT: {
        if (F_ORIENT(f1) != F_ORIENT(f2) || F_MIRROR(f1) != F_MIRROR(f2) || F_TEXT_BAR(f1) != F_TEXT_BAR(f2) ||
            F_TEXT_FLAG(f1) != F_TEXT_FLAG(f2))
            return E_OK;
        if (!dml_cmp_pt(f1->f.text.x, f1->f.text.y, f2->f.text.x, f2->f.text.y, t))
            return E_OK;
        const char *s1 = F_TEXT_STR(f1), *s2 = F_TEXT_STR(f2);
        if (!L_PTR(s1) || !L_PTR(s2) || std::strcmp(s1, s2) != 0)
            return E_OK;
        const dml_f_text_param_struc *p1 = F_TEXT_PARAM(f1), *p2 = F_TEXT_PARAM(f2);
        GEN_ASSERT(L_PTR (p1) && L_PTR (p2), DML_F_STATUS_ARG);
        if (F_TEXT_BAR(f1)) {
            if ((p1->bar_word & 7) != (p2->bar_word & 7))
                return E_OK;
            GEN_ASSERT((p1->bar_word & 7) == 0 || (0), DML_F_STATUS_ARG);
            if ((p1->bar_word & 0xf8) != (p2->bar_word & 0xf8))
                return E_OK;
        }
        eq = p1->xsize == p2->xsize && p1->ysize == p2->ysize;
        break;
    }
    default:
        GEN_ASSERT(0, DML_F_STATUS_ARG);
    }
    *equal_p = eq ? 1 : 0;
    return E_OK;
}

/* dml__f_equal
 *     1 when the two records are equal exactly (fonts and width factors of
 *     texts are not compared). */
int dml__f_equal(const dml_f_struc *f1, const dml_f_struc *f2, int *equal_p)
{
    GEN_ASSERT(L_PTR (f1) && L_PTR (f2) && L_PTR (equal_p), DML_F_STATUS_NOT_LYR);
    GEN_RAISE(dml_cmp_f(f1, f2, -1, equal_p));
    return E_OK;
}

/* dml__f_compare
 *     1 when the records are equal with every coordinate within tol in each
 *     axis; special pads compare their symbols as placed. Sizes, symbol
 *     words and strings are compared exactly. */
int dml__f_compare(const dml_f_struc *f1, const dml_f_struc *f2, int tol, int *equal_p)
{
    GEN_ASSERT(L_PTR (f1) && L_PTR (f2) && L_PTR (equal_p), DML_F_STATUS_ARG);
    GEN_RAISE(dml_cmp_f(f1, f2, tol < 0 ? 0 : tol, equal_p));
    return E_OK;
}

/* A slot of a layer, deep-copied and transformed when the transform takes
 * effect; *copied_p tells whether *f_p is a copy to release. */
static int dml_cmp_place(int lyrid, int ind, const mat_trans_struc *trans, dml_f_struc *copy, const dml_f_struc **f_p,
                         bool *copied_p)
{
    const dml_f_struc *src = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
    *copied_p = false;
    *f_p = src;
    if (!dml_cmp_trans_active(trans))
        return E_OK;
    GEN_RAISE(dml__f_dup(src, copy, __FILE__, __LINE__));
    *copied_p = true;
    *f_p = copy;
    GEN_RAISE(dml__f_transform(copy, trans));
    return E_OK;
}

/* dml__f_compare_ind
 *     Equality of two features (deleted slots compared like live ones), each
 *     under its transform, attribute sets included. */
int dml__f_compare_ind(int lyrid1, int ind1, const mat_trans_struc *trans1, int lyrid2, int ind2,
                       const mat_trans_struc *trans2, int *equal_p)
{
    GEN_ASSERT(IS_LYR (lyrid1) && IS_LYR (lyrid2) && L_PTR (equal_p), DML_F_STATUS_NOT_LYR);
    *equal_p = 0;
    GEN_ASSERT((IS_BOUNDED(ind1, dml_table[lyrid1].ptr.lyr->num_f)), DML_F_STATUS_IND);
    GEN_ASSERT((IS_BOUNDED(ind2, dml_table[lyrid2].ptr.lyr->num_f)), DML_F_STATUS_IND);
    dml_f_struc c1, c2;
    const dml_f_struc *a = nullptr, *b = nullptr;
    bool copied1 = false, copied2 = false;
    int eq = 0;
    int status = dml_cmp_place(lyrid1, ind1, trans1, &c1, &a, &copied1);
    if (status == E_OK)
        status = dml_cmp_place(lyrid2, ind2, trans2, &c2, &b, &copied2);
    if (status == E_OK)
        status = dml_cmp_f(a, b, -1, &eq);
    if (copied1)
        dml__f_arr_free(&c1, 1);
    if (copied2)
        dml__f_arr_free(&c2, 1);
    GEN_RAISE(status);
    if (eq)
        GEN_RAISE(dml__fatr_same_f(lyrid1, ind1, lyrid2, ind2, &eq));
    *equal_p = eq ? 1 : 0;
    return E_OK;
}

/* The walk of both layers' live features in step. */
static int dml_cmp_lyrs(int lyrid1, int lyrid2, const mat_trans_struc *trans1, const mat_trans_struc *trans2,
                        bool dcodes, int *equal_p)
{
    GEN_ASSERT(IS_LYR (lyrid1) && IS_LYR (lyrid2) && L_PTR (equal_p), DML_F_STATUS_NOT_LYR);
    *equal_p = 0;
    int n1 = 0, n2 = 0;
    GEN_RAISE(dml__f_count(lyrid1, &n1));
    GEN_RAISE(dml__f_count(lyrid2, &n2));
    if (n1 != n2)
        return E_OK;
    const dml_lyr_struc *l1 = dml_table[lyrid1].ptr.lyr, *l2 = dml_table[lyrid2].ptr.lyr;
    const int num1 = l1->num_f, num2 = l2->num_f;
    int i = 0, j = 0;
    for (;;) {
        const dml_f_struc *fa = DML_LYR_F(dml_table[lyrid1].ptr.lyr), *fb = DML_LYR_F(dml_table[lyrid2].ptr.lyr);
        while (i < num1 && F_DELETE(&fa[i]))
            i++;
        while (j < num2 && F_DELETE(&fb[j]))
            j++;
        if (i >= num1 || j >= num2)
            break;
        int eq = 0;
        GEN_RAISE(dml__f_compare_ind(lyrid1, i, trans1, lyrid2, j, trans2, &eq));
        if (eq && dcodes)
            eq = F_DCODE(&fa[i]) == F_DCODE(&fb[j]);
        if (!eq)
            return E_OK;
        i++, j++;
    }
    if (i < num1 || j < num2) {
        GEN_ASSERT(0, DML_F_STATUS_ARG);
    }
    *equal_p = 1;
    return E_OK;
}

/* dml__f_lyr_compare_trans
 *     Equality of two layers, each under its transform (or none): the same
 *     number of live features, equal pair by pair in index order. */
int dml__f_lyr_compare_trans(int lyrid1, int lyrid2, const mat_trans_struc *trans1, const mat_trans_struc *trans2,
                             int *equal_p)
{
    GEN_RAISE(dml_cmp_lyrs(lyrid1, lyrid2, trans1, trans2, false, equal_p));
    return E_OK;
}

/* dml__f_lyr_equal
 *     Equality of two layers without transforms, D-codes included. */
int dml__f_lyr_equal(int lyrid1, int lyrid2, int *equal_p)
{
    GEN_RAISE(dml_cmp_lyrs(lyrid1, lyrid2, nullptr, nullptr, true, equal_p));
    return E_OK;
}
