/* dml_f_break.cpp
 *     Breaking features into basic ones (texts stroked, special symbols
 *     expanded by the traversal), the cached outline of a symbol, lines
 *     drawn with a special symbol turned into pads and a connecting feature,
 *     and a rectangle made into one feature. */
#include "dml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

/* A text stroked, or a special pad or line broken through sym. */
static int dml_f_break_do(const dml_f_struc *f, int sym, int text_mode, int trav_mode, dml_f_struc **f_arr_p,
                          int *num_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (f_arr_p) && L_PTR (num_p), DML_F_STATUS_ARG);
    *f_arr_p = nullptr;
    *num_p = 0;
    if (F_TYPE(f) == DML_F_TYPE_TEXT) {
        dml_f_struc text = *f;
        text.sym = sym;
        GEN_RAISE(dml__f_text_to_lines(&text, text_mode, f_arr_p, num_p));
        return E_OK;
    }
    GEN_RAISE(dml__ftravel_break_at(f, sym, 0, trav_mode, f_arr_p, num_p));
    return E_OK;
}

/* dml__f_break
 *     Basic features of one symbol level; the array is the caller's. */
int dml__f_break(const dml_f_struc *f, int text_mode, dml_f_struc **f_arr_p, int *num_p)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    GEN_RAISE(dml_f_break_do(f, f->sym, text_mode, 0, f_arr_p, num_p));
    return E_OK;
}

/* dml__f_break_at
 *     As dml__f_break through the given symbol word; trav_mode 1 goes
 *     through every level. */
int dml__f_break_at(const dml_f_struc *f, int sym, int text_mode, int trav_mode, dml_f_struc **f_arr_p, int *num_p)
{
    GEN_RAISE(dml_f_break_do(f, sym, text_mode, trav_mode, f_arr_p, num_p));
    return E_OK;
}

/* dml__f_break_all
 *     Basic features through every symbol level. */
int dml__f_break_all(const dml_f_struc *f, int text_mode, dml_f_struc **f_arr_p, int *num_p)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    GEN_RAISE(dml_f_break_do(f, f->sym, text_mode, 1, f_arr_p, num_p));
    return E_OK;
}

/* dml__f_sym_outline
 *     The outline of symbol layer symid as a positive pad at the origin,
 *     computed in lyrid on first use and kept as the symbol layer's outline
 *     record until its features change. Returns 0 or 44001. */
int dml__f_sym_outline(int lyrid, int symid, mat_cont_struc **cont_p)
{
    GEN_ASSERT(IS_LYR(symid) && IS_LYR(lyrid), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR (cont_p), DML_F_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[symid].ptr.lyr;
    if (L_PTR(lyr->f_cont)) {
        *cont_p = F_SURFACE_CONT((dml_f_struc *)lyr->f_cont);
        return E_OK;
    }
    dml_f_struc *rec = (dml_f_struc *)GEN_CALLOC(1, sizeof(dml_f_struc));
    GEN_ASSERT(rec != nullptr, DML_F_STATUS_ARG);
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, DML_F_SYM_SPECIAL);
    pad.sym = symid;
    pad.ind = -1;
    mat_cont_struc *c1 = nullptr, *c2 = nullptr, *cont = nullptr;
    int status = dml__fglobal_pad_to_cont(lyrid, &pad, &c1, &c2);
    if (status == E_OK) {
        if (L_PTR(c1) && L_PTR(c2)) {
            cont_op ops[2];
            ops[0].shape.type = ops[1].shape.type = MAT_SHAPE_CONT;
            ops[0].shape.s.cont = c1;
            ops[1].shape.s.cont = c2;
            ops[0].op = ops[1].op = CONT_OP_UNION;
            status = mat__cop_contourize(ops, 2, nullptr, &cont);
            mat__cont_free(c1);
            mat__cont_free(c2);
        } else if (L_PTR(c1) || L_PTR(c2)) {
            cont = L_PTR(c1) ? c1 : c2;
        } else {
            mat_circle_struc circle;
            circle.pc.x = circle.pc.y = 0;
            circle.r = 1;
            status = mat__cont_circle_to_cont(&circle, &cont);
        }
    }
    if (status != E_OK) {
        if (L_PTR(cont))
            mat__cont_free(cont);
        GEN_FREE(rec);
        GEN_RAISE(status);
    }
    F_SET_TYPE(rec, DML_F_TYPE_SURFACE);
    rec->ind = -1;
    F_SURFACE_CONT(rec) = cont;
    lyr->f_cont = rec;
    *cont_p = cont;
    return E_OK;
}

/* One pad of a special line at (x, y). */
static void dml_f_special_pad(const dml_f_struc *sl, int x, int y, dml_f_struc *pad)
{
    std::memset(pad, 0, sizeof(*pad));
    F_SET_TYPE(pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(pad, DML_F_SYM_SPECIAL);
    F_SET_POLARITY(pad, F_POLARITY(sl));
    F_SET_DCODE(pad, F_DCODE(sl));
    pad->sym = sl->sym;
    pad->ind = -1;
    pad->f.pad.x = x;
    pad->f.pad.y = y;
}

static int dml_f_round_away(double v) { return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

/* dml__f_special_line_to_f
 *     A line of a special symbol as a pad at each end and a feature joining
 *     them over the symbol's box: a square line for a vertical or horizontal
 *     line, a four-corner surface for an oblique line of a centred symbol,
 *     else a thin round line through the symbol's centre. A line of zero
 *     length is one pad. Returns 0, 44001, 44007 or 44010. */
int dml__f_special_line_to_f(const dml_f_struc *sl, dml_f_struc **f_p, int *num_f_p)
{
    GEN_ASSERT(L_PTR (sl) && L_PTR (f_p) && L_PTR (num_f_p), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (sl) == DML_F_TYPE_LINE, DML_F_STATUS_TYPE);
    GEN_ASSERT(F_SYM_TYPE (sl) == DML_F_SYM_SPECIAL, DML_F_STATUS_SPECIAL);
    *f_p = nullptr;
    *num_f_p = 0;
    int xs = sl->f.line.xs, ys = sl->f.line.ys, xe = sl->f.line.xe, ye = sl->f.line.ye;
    if (xs == xe && ys == ye) {
        dml_f_struc *tf = (dml_f_struc *)GEN_CALLOC(1, sizeof(dml_f_struc));
        GEN_ASSERT(tf != nullptr, DML_F_STATUS_ARG);
        dml_f_special_pad(sl, xs, ys, tf);
        *f_p = tf;
        *num_f_p = 1;
        return E_OK;
    }
    mat_limits_struc box;
    GEN_RAISE(dml__fsym_limits(F_SYM_TYPE(sl), sl->sym, &box));
    int cx = (int)(((long long)box.x_min + box.x_max) / 2), cy = (int)(((long long)box.y_min + box.y_max) / 2);
    dml_f_struc *tf = (dml_f_struc *)GEN_CALLOC(3, sizeof(dml_f_struc));
    GEN_ASSERT(tf != nullptr, DML_F_STATUS_ARG);
    dml_f_special_pad(sl, xs, ys, &tf[0]);
    dml_f_special_pad(sl, xe, ye, &tf[1]);
    dml_f_struc *c = &tf[2];
    int made = 1, status = E_OK;
    int neg = F_POLARITY(sl) == DML_F_POL_NEG;
    if (xs == xe) {
        status = dml__f_rect_to_f(c, xs + box.x_min, ys + cy, xs + box.x_max, ye + cy, neg, &made);
    } else if (ys == ye) {
        status = dml__f_rect_to_f(c, xs + cx, ys + box.y_min, xe + cx, ys + box.y_max, neg, &made);
    } else {
        int centred = 0;
        status = dml__fsym_is_centred(F_SYM_TYPE(sl), sl->sym, &centred);
        if (status == E_OK && centred) {
            double dx = (double)xe - xs, dy = (double)ye - ys, len = std::sqrt(dx * dx + dy * dy);
            int q = dml_f_round_away(dy * ((double)box.x_max - box.x_min) / len);
            int r = dml_f_round_away(dx * ((double)box.y_max - box.y_min) / len);
            mat_point_struc p[4];
            p[0].x = xs + q, p[0].y = ys - r;
            p[1].x = xe + q, p[1].y = ye - r;
            p[2].x = xe - q, p[2].y = ye + r;
            p[3].x = xs - q, p[3].y = ys + r;
            status = dml__f_surface_from_cont(c, p, 4);
        } else if (status == E_OK) {
            std::memset(c, 0, sizeof(*c));
            F_SET_TYPE(c, DML_F_TYPE_LINE);
            F_SET_SYM_TYPE(c, DML_F_SYM_ROUND);
            c->sym = 10160;
            c->f.line.xs = xs + cx, c->f.line.ys = ys + cy;
            c->f.line.xe = xe + cx, c->f.line.ye = ye + cy;
        }
        if (status == E_OK) {
            F_SET_POLARITY(c, neg ? DML_F_POL_NEG : DML_F_POL_POS);
            c->ind = -1;
        }
    }
    if (status != E_OK) {
        dml__f_arr_free(tf, 3);
        GEN_FREE(tf);
        GEN_RAISE(status);
    }
    F_SET_DCODE(c, 0);
    *f_p = tf;
    *num_f_p = made ? 3 : 2;
    return E_OK;
}

/* dml__f_rect_to_f
 *     The rectangle (x1, y1)-(x2, y2) as a square line of its shorter side
 *     along its middle, or as a surface when that side exceeds the largest
 *     symbol; nothing (*made_p 0) for an empty rectangle. */
int dml__f_rect_to_f(dml_f_struc *f, int x1, int y1, int x2, int y2, int negative, int *made_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (made_p), DML_F_STATUS_ARG);
    *made_p = 0;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    long long w = (long long)x2 - x1, h = (long long)y2 - y1;
    long long m = w < h ? w : h;
    if (m <= 0)
        return E_OK;
    if (m <= DML_F_MAX_SYM) {
        std::memset(f, 0, sizeof(*f));
        F_SET_TYPE(f, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(f, DML_F_SYM_SQUARE);
        f->sym = (int32_t)m;
        int half = (int)(m / 2);
        if (w >= h) {
            int y = (int)(((long long)y1 + y2) / 2);
            f->f.line.xs = x1 + half, f->f.line.xe = x2 - half;
            f->f.line.ys = f->f.line.ye = y;
        } else {
            int x = (int)(((long long)x1 + x2) / 2);
            f->f.line.ys = y1 + half, f->f.line.ye = y2 - half;
            f->f.line.xs = f->f.line.xe = x;
        }
    } else {
        mat_point_struc p[4];
        p[0].x = x1, p[0].y = y1;
        p[1].x = x1, p[1].y = y2;
        p[2].x = x2, p[2].y = y2;
        p[3].x = x2, p[3].y = y1;
        GEN_RAISE(dml__f_surface_from_cont(f, p, 4));
    }
    F_SET_POLARITY(f, negative ? DML_F_POL_NEG : DML_F_POL_POS);
    f->ind = -1;
    *made_p = 1;
    return E_OK;
}
