/* dml_f_geom.cpp
 *     The geometric view of a feature: features to shapes and back, outlines,
 *     limits boxes, box lines, transforms, moving, mirroring, rotating and
 *     scaling, and the change record that combines them. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

/* The width word of a line or arc of size s: rounded down to even, bit 0 the
 * square cap. */
static int32_t dml_f_width(const dml_f_struc *f)
{
    return (f->sym & ~1) | (F_SYM_TYPE(f) == DML_F_SYM_SQUARE ? 1 : 0);
}

/* The pad transform: origin (0, 0), offset the pad position, the
 * orientation (or free angle) and mirror of the pad. */
static void dml_f_pad_trans(const dml_f_struc *f, bool origin_at_pad, mat_trans_struc *t)
{
    dml__trans_f_orient(f, t);
    if (origin_at_pad)
        t->origin = {f->f.pad.x, f->f.pad.y};
    t->offset = {f->f.pad.x, f->f.pad.y};
}

/* ---- Features to shapes ---- */

static int dml_f_to_shape_do(const dml_f_struc *f, int skeleton, mat_shape_struc *shape, bool dup)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(shape), DML_F_STATUS_ARG);
    std::memset(shape, 0, sizeof(*shape));
    int sym_type = F_SYM_TYPE(f);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        if (skeleton) {
            shape->type = MAT_SHAPE_SEG;
            shape->s.seg = {{F_LINE_XS(f), F_LINE_YS(f)}, {F_LINE_XE(f), F_LINE_YE(f)}};
            return E_OK;
        }
        GEN_ASSERT(sym_type != DML_F_SYM_SPECIAL, DML_F_STATUS_ARG);
        shape->type = MAT_SHAPE_LINE;
        shape->s.line.seg = {{F_LINE_XS(f), F_LINE_YS(f)}, {F_LINE_XE(f), F_LINE_YE(f)}};
        shape->s.line.w = dml_f_width(f);
        return E_OK;
    case DML_F_TYPE_PAD: {
        if (skeleton) {
            shape->type = MAT_SHAPE_POINT;
            shape->s.point = {f->f.pad.x, f->f.pad.y};
            return E_OK;
        }
        GEN_ASSERT(sym_type != DML_F_SYM_SPECIAL, DML_F_STATUS_ARG);
        int half = (f->sym > 2 ? f->sym : 2) / 2;
        if (sym_type == DML_F_SYM_ROUND) {
            shape->type = MAT_SHAPE_CIRCLE;
            shape->s.circle = {{f->f.pad.x, f->f.pad.y}, half};
            return E_OK;
        }
        shape->type = MAT_SHAPE_SQUARE;
        shape->s.square = {{f->f.pad.x, f->f.pad.y}, half};
        if (F_ORIENT(f) == DML_F_ORIENT_FREE) {
            mat_cont_struc *cont = nullptr;
            GEN_RAISE(mat__cont_square_to_cont(&shape->s.square, &cont));
            mat_trans_struc t;
            dml_f_pad_trans(f, true, &t);
            int status = mat__cont_trans(cont, &t);
            if (status != E_OK) {
                mat__cont_free(cont);
                GEN_RAISE(status);
            }
            shape->type = MAT_SHAPE_CONT;
            shape->s.cont = cont;
        }
        return E_OK;
    }
    case DML_F_TYPE_SURFACE:
        shape->type = MAT_SHAPE_CONT;
        shape->s.cont = F_SURFACE_CONT(f);
        if (dup && L_PTR(F_SURFACE_CONT(f))) {
            shape->s.cont = nullptr;
            GEN_RAISE(mat__cont_dup(F_SURFACE_CONT(f), &shape->s.cont, __FILE__, __LINE__));
        }
        return E_OK;
    case DML_F_TYPE_ARC: {
        mat_curve_struc c = {{f->f.arc.xs, f->f.arc.ys},
                             {f->f.arc.xe, f->f.arc.ye},
                             {f->f.arc.xc, f->f.arc.yc},
                             F_ARC_CW(f) ? MAT_CURVE_CW : 0u};
        if (skeleton) {
            shape->type = MAT_SHAPE_CURVE;
            shape->s.curve = c;
            return E_OK;
        }
        GEN_ASSERT(sym_type != DML_F_SYM_SPECIAL, DML_F_STATUS_ARG);
        shape->type = MAT_SHAPE_ARC;
        shape->s.arc.curve = c;
        shape->s.arc.w = dml_f_width(f);
        return E_OK;
    }
    default:
        GEN_ASSERT(F_TYPE (f) & 0, DML_F_STATUS_ARG);
    }
    return DML_F_STATUS_ARG;
}

/* dml__f_to_shape
 *     The feature as a shape (a surface's shape shares its contour; a square
 *     pad at a free angle gives a new contour the caller releases). */
int dml__f_to_shape(const dml_f_struc *f, int skeleton, mat_shape_struc *shape)
{
    GEN_RAISE(dml_f_to_shape_do(f, skeleton, shape, false));
    return E_OK;
}

/* dml__f_to_shape_dup
 *     The same with a surface's contour copied, so the shape owns it. */
int dml__f_to_shape_dup(const dml_f_struc *f, int skeleton, mat_shape_struc *shape)
{
    GEN_RAISE(dml_f_to_shape_do(f, skeleton, shape, true));
    return E_OK;
}

/* dml__f_special_sweep
 *     The outline of a line or arc drawn with a special symbol: the contour
 *     of a pad of that symbol at the origin swept along the feature's centre
 *     line; *cont_p NULL when the sweep covers nothing. */
int dml__f_special_sweep(const dml_f_struc *f, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(cont_p), DML_F_STATUS_ARG);
    *cont_p = nullptr;
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&pad, DML_F_SYM_SPECIAL);
    F_SET_POLARITY(&pad, DML_F_POL_POS);
    pad.sym = f->sym;
    pad.ind = -1;
    mat_cont_struc *sym_cont = nullptr;
    GEN_RAISE(dml__fglobal_f_to_cont(f->sym, &pad, &sym_cont));
    if (!L_PTR(sym_cont))
        return E_OK;
    mat_shape_struc trajectory;
    mat_cont_struc *swept = nullptr;
    int status = dml__f_to_shape(f, 1, &trajectory);
    if (status == E_OK)
        status = mat__util_sweep_cont(sym_cont, &trajectory, &swept);
    mat__cont_free(sym_cont);
    GEN_RAISE(status);
    int nrec = 0;
    if (L_PTR(swept))
        status = mat__cont_nrec(swept, &nrec);
    if (status != E_OK || nrec <= MAT_CONT_CONT_HDR_NUM) {
        if (L_PTR(swept))
            mat__cont_free(swept);
        GEN_RAISE(status);
        return E_OK;
    }
    *cont_p = swept;
    return E_OK;
}

/* dml__f_to_cont
 *     The feature's outline shape, owned by the caller: the shape of a line,
 *     arc, pad or surface, nothing for a text, the outline of a special pad;
 *     a special line whose sweep is empty becomes a round line of size 1. */
int dml__f_to_cont(dml_f_struc *f, mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(shape), DML_F_STATUS_ARG);
    std::memset(shape, 0, sizeof(*shape));
    int type = F_TYPE(f), sym_type = F_SYM_TYPE(f);
    if (type == DML_F_TYPE_TEXT)
        return E_OK;
    if (type == DML_F_TYPE_SURFACE || sym_type != DML_F_SYM_SPECIAL) {
        GEN_RAISE(dml__f_to_shape_dup(f, 0, shape));
        return E_OK;
    }
    if (type == DML_F_TYPE_PAD) {
        mat_cont_struc *cont = nullptr;
        GEN_RAISE(dml__fglobal_f_to_cont(f->sym, f, &cont));
        if (L_PTR(cont)) {
            shape->type = MAT_SHAPE_CONT;
            shape->s.cont = cont;
        }
        return E_OK;
    }
    if (type == DML_F_TYPE_LINE || type == DML_F_TYPE_ARC) {
        mat_cont_struc *cont = nullptr;
        GEN_RAISE(dml__f_special_sweep(f, &cont));
        if (L_PTR(cont)) {
            shape->type = MAT_SHAPE_CONT;
            shape->s.cont = cont;
            return E_OK;
        }
        if (type == DML_F_TYPE_ARC) {
            int32_t xs = f->f.arc.xs, ys = f->f.arc.ys, xe = f->f.arc.xe, ye = f->f.arc.ye;
            F_SET_TYPE(f, DML_F_TYPE_LINE);
            F_SET_ARC_CW(f, 0);
            f->f.line = {xs, ys, xe, ye};
        }
        F_SET_SYM_TYPE(f, DML_F_SYM_ROUND);
        f->sym = 1;
        GEN_RAISE(dml__f_to_shape_dup(f, 0, shape));
        return E_OK;
    }
    GEN_ASSERT(F_TYPE (f) & 0, DML_F_STATUS_ARG);
    return DML_F_STATUS_ARG;
}

/* ---- Shapes to features ---- */

/* dml__f_from_shape
 *     The feature for a shape (F_IND -1); with pad, circles and squares
 *     become pads, else zero-length lines. A contour is copied. */
int dml__f_from_shape(const mat_shape_struc *shape, int pad, dml_f_struc *f)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(f), DML_F_STATUS_ARG);
    std::memset(f, 0, sizeof(*f));
    F_IND(f) = -1;
    switch (shape->type) {
    case MAT_SHAPE_LINE:
        F_SET_TYPE(f, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(f, MAT_W_CAP(shape->s.line.w) ? DML_F_SYM_SQUARE : DML_F_SYM_ROUND);
        f->sym = shape->s.line.w & ~1;
        f->f.line = {shape->s.line.seg.ps.x, shape->s.line.seg.ps.y, shape->s.line.seg.pe.x, shape->s.line.seg.pe.y};
        break;
    case MAT_SHAPE_CIRCLE:
    case MAT_SHAPE_SQUARE: {
        bool sq = shape->type == MAT_SHAPE_SQUARE;
        mat_point_struc pc = sq ? shape->s.square.pc : shape->s.circle.pc;
        int r = sq ? shape->s.square.r : shape->s.circle.r;
        F_SET_SYM_TYPE(f, sq ? DML_F_SYM_SQUARE : DML_F_SYM_ROUND);
        f->sym = 2 * r;
        if (pad) {
            F_SET_TYPE(f, DML_F_TYPE_PAD);
            f->f.pad = {pc.x, pc.y};
        } else {
            F_SET_TYPE(f, DML_F_TYPE_LINE);
            f->f.line = {pc.x, pc.y, pc.x, pc.y};
        }
        break;
    }
    case MAT_SHAPE_RECT: {
        const mat_rect_struc *r = &shape->s.rect;
        int m = r->h < r->w ? r->h : r->w;
        F_SET_TYPE(f, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(f, DML_F_SYM_SQUARE);
        f->sym = m;
        if (r->h < r->w)
            f->f.line = {r->pll.x + m / 2, r->pll.y + m / 2, r->pll.x + r->w - m / 2, r->pll.y + m / 2};
        else
            f->f.line = {r->pll.x + m / 2, r->pll.y + m / 2, r->pll.x + m / 2, r->pll.y + r->h - m / 2};
        break;
    }
    case MAT_SHAPE_ARC: {
        const mat_arc_struc *a = &shape->s.arc;
        F_SET_TYPE(f, DML_F_TYPE_ARC);
        F_SET_SYM_TYPE(f, MAT_W_CAP(a->w) ? DML_F_SYM_SQUARE : DML_F_SYM_ROUND);
        f->sym = a->w & ~1;
        F_SET_ARC_CW(f, MAT_CURVE_IS_CW(a->curve) ? 1 : 0);
        f->f.arc = {a->curve.ps.x, a->curve.ps.y, a->curve.pe.x, a->curve.pe.y, a->curve.pc.x, a->curve.pc.y};
        break;
    }
    case MAT_SHAPE_CONT: {
        F_SET_TYPE(f, DML_F_TYPE_SURFACE);
        mat_cont_struc *cont = nullptr;
        GEN_ASSERT(L_PTR (shape->s.cont), DML_F_STATUS_ARG);
        GEN_RAISE(mat__cont_dup(shape->s.cont, &cont, __FILE__, __LINE__));
        int status = mat__cont_to_inh(&cont);
        if (status != E_OK) {
            mat__cont_free(cont);
            GEN_RAISE(status);
        }
        F_SURFACE_CONT(f) = cont;
        break;
    }
    default:
        GEN_ASSERT(shape->type & 0, DML_F_STATUS_ARG);
    }
    return E_OK;
}

/* dml__f_from_shape_std
 *     dml__f_from_shape, except that with pad a rectangle becomes a pad at
 *     its centre of the job's standard rectangle symbol of its sides (made
 *     when the job lacks it). */
int dml__f_from_shape_std(int jobid, const mat_shape_struc *shape, int pad, dml_f_struc *f)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(f), DML_F_STATUS_ARG);
    if (!pad || shape->type != MAT_SHAPE_RECT) {
        GEN_RAISE(dml__f_from_shape(shape, pad, f));
        return E_OK;
    }
    const mat_rect_struc *r = &shape->s.rect;
    sym_struc st;
    std::memset(&st, 0, sizeof st);
    st.type = DML_FSYMLIB_TYPE_RECT;
    st.u.rect = {r->w, r->h};
    int sym_type = 0, sym = NULL_DID;
    GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &st, &sym_type, &sym));
    std::memset(f, 0, sizeof(*f));
    F_IND(f) = -1;
    F_SET_TYPE(f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(f, sym_type);
    f->sym = sym;
    f->f.pad = {(int32_t)(r->pll.x + r->w / 2), (int32_t)(r->pll.y + r->h / 2)};
    return E_OK;
}

/* dml__f_add_special
 *     dml__f_add, a line or arc drawn with a special symbol (which no layer
 *     takes) being first turned into the surface of its outline. */
int dml__f_add_special(int lyrid, dml_f_struc *f, int *f_ind_p, dml_f_online_struc *online)
{
    GEN_ASSERT(L_PTR(f), DML_F_STATUS_ARG);
    if (dml__f_sym_check(F_TYPE(f), F_SYM_TYPE(f), &f->sym) == DML_F_STATUS_SPECIAL)
        GEN_RAISE(dml__f_to_surface(f));
    GEN_RAISE(dml__f_add(lyrid, f, f_ind_p, online));
    return E_OK;
}

/* dml__f_to_surface
 *     Replaces the record by the surface of its outline. */
int dml__f_to_surface(dml_f_struc *f)
{
    GEN_ASSERT(L_PTR(f), DML_F_STATUS_ARG);
    mat_shape_struc shape;
    GEN_RAISE(dml__f_to_cont(f, &shape));
    if (shape.type == 0)
        return E_OK;
    int32_t ind = F_IND(f);
    uint32_t keep = f->word & ~0xFu & ~(3u << 4);
    dml__f_arr_free(f, 1);
    dml_f_struc g;
    int status = dml__f_from_shape(&shape, 0, &g);
    if (shape.type == MAT_SHAPE_CONT)
        mat__cont_free(shape.s.cont);
    GEN_RAISE(status);
    g.word = (g.word & (0xFu | (3u << 4))) | keep;
    F_IND(&g) = ind;
    *f = g;
    return E_OK;
}

/* ---- Limits ---- */

/* dml__f_limits_mode
 *     The limits box of a feature, texts boxed in the given mode. */
int dml__f_limits_mode(const dml_f_struc *f, int mode, mat_limits_struc *limits)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (limits), DML_F_STATUS_ARG);
    int sym_type = F_SYM_TYPE(f);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        if (sym_type == DML_F_SYM_ROUND || sym_type == DML_F_SYM_SPECIAL) {
            mat_limits_struc sb;
            GEN_RAISE(dml__fsym_limits(sym_type, f->sym, &sb));
            *limits = {std::min(F_LINE_XS(f), F_LINE_XE(f)) + sb.x_min, std::min(F_LINE_YS(f), F_LINE_YE(f)) + sb.y_min,
                       std::max(F_LINE_XS(f), F_LINE_XE(f)) + sb.x_max, std::max(F_LINE_YS(f), F_LINE_YE(f)) + sb.y_max};
            return E_OK;
        }
        if (sym_type == DML_F_SYM_SQUARE) {
            /* square caps widen an axis-parallel line by the half width, as
             * the line's shape does; a slanted one needs its outline */
            int32_t r = MAT_W_R(dml_f_width(f));
            if (r <= 0 || F_LINE_XS(f) == F_LINE_XE(f) || F_LINE_YS(f) == F_LINE_YE(f)) {
                *limits = {std::min(F_LINE_XS(f), F_LINE_XE(f)) - r, std::min(F_LINE_YS(f), F_LINE_YE(f)) - r,
                           std::max(F_LINE_XS(f), F_LINE_XE(f)) + r, std::max(F_LINE_YS(f), F_LINE_YE(f)) + r};
                return E_OK;
            }
        }
        [[fallthrough]];
    case DML_F_TYPE_ARC: {
        mat_shape_struc shape;
        dml_f_struc g = *f;
        if (sym_type == DML_F_SYM_SPECIAL)
            F_SET_SYM_TYPE(&g, DML_F_SYM_ROUND);
        GEN_RAISE(dml__f_to_shape(&g, 0, &shape));
        GEN_RAISE(mat__trans_shape_limits(&shape, limits));
        return E_OK;
    }
    case DML_F_TYPE_PAD: {
        mat_limits_struc sb;
        GEN_RAISE(dml__fsym_limits(sym_type, f->sym, &sb));
        if (sym_type == DML_F_SYM_ROUND || (sym_type == DML_F_SYM_SQUARE && F_ORIENT(f) <= 3)) {
            *limits = {sb.x_min + f->f.pad.x, sb.y_min + f->f.pad.y, sb.x_max + f->f.pad.x, sb.y_max + f->f.pad.y};
            return E_OK;
        }
        mat_trans_struc t;
        dml_f_pad_trans(f, false, &t);
        mat__trans_limits(&sb, &t);
        *limits = sb;
        return E_OK;
    }
    case DML_F_TYPE_SURFACE:
        GEN_ASSERT(L_PTR (F_SURFACE_CONT (f)) && C_LEGAL_CP(F_SURFACE_CONT(f)), 53001);
        GEN_RAISE(mat__cont_limits(F_SURFACE_CONT(f), limits));
        return E_OK;
    case DML_F_TYPE_TEXT:
        GEN_RAISE(dml__f_text_limits(f, mode, limits));
        return E_OK;
    default:
        GEN_ASSERT(F_TYPE(f) & 0, DML_F_STATUS_TYPE);
    }
    return DML_F_STATUS_TYPE;
}

/* dml__f_limits
 *     The limits box of a feature (text box mode 2). */
int dml__f_limits(const dml_f_struc *f, mat_limits_struc *limits)
{
    GEN_RAISE(dml__f_limits_mode(f, 2, limits));
    return E_OK;
}

/* dml__f_limits_grow
 *     The limits widened by the margin on every side. */
int dml__f_limits_grow(const dml_f_struc *f, int margin, mat_limits_struc *limits)
{
    GEN_RAISE(dml__f_limits(f, limits));
    GEN_RAISE(mat__trans_limits_grow(limits, margin, margin));
    return E_OK;
}

/* dml__f_arr_limits_mode
 *     The union of the limits of the live records of an array. */
int dml__f_arr_limits_mode(const dml_f_struc *f_array, int num_f, int mode, mat_limits_struc *limits)
{
    GEN_ASSERT(num_f >= 0 && L_PTR (limits), DML_F_STATUS_ARG);
    *limits = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    if (num_f == 0)
        return E_OK;
    GEN_ASSERT(L_PTR(f_array) && L_PTR(limits), DML_F_STATUS_ARG);
    for (int i = 0; i < num_f; i++) {
        if (F_DELETE(&f_array[i]))
            continue;
        mat_limits_struc b;
        GEN_RAISE(dml__f_limits_mode(&f_array[i], mode, &b));
        GEN_RAISE(mat__trans_limits_union(&b, limits));
    }
    return E_OK;
}

/* dml__f_arr_limits
 *     The same in text box mode 2. */
int dml__f_arr_limits(const dml_f_struc *f_array, int num_f, mat_limits_struc *limits)
{
    GEN_RAISE(dml__f_arr_limits_mode(f_array, num_f, 2, limits));
    return E_OK;
}

/* dml__f_limits_to_lines
 *     The box's edges as four round lines (lines holds four records). */
int dml__f_limits_to_lines(const mat_limits_struc *limits, dml_f_struc *lines)
{
    GEN_ASSERT(L_PTR (limits) && L_PTR (lines), DML_F_STATUS_ARG);
    long long side = std::max((long long)limits->x_max - limits->x_min, (long long)limits->y_max - limits->y_min);
    int w = (int)std::max(side / 20, (long long)DML_UNITS_PER_MIL);
    const int32_t pts[5][2] = {{limits->x_min, limits->y_min},
                               {limits->x_min, limits->y_max},
                               {limits->x_max, limits->y_max},
                               {limits->x_max, limits->y_min},
                               {limits->x_min, limits->y_min}};
    for (int i = 0; i < 4; i++) {
        std::memset(&lines[i], 0, sizeof(lines[i]));
        F_SET_TYPE(&lines[i], DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(&lines[i], DML_F_SYM_ROUND);
        lines[i].sym = w;
        lines[i].ind = -1;
        lines[i].f.line = {pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]};
    }
    return E_OK;
}

/* dml__f_box_to_line
 *     The box as one square-capped line as wide as its shorter side; an
 *     empty box gives no shape (type 0). */
int dml__f_box_to_line(const mat_limits_struc *limits, mat_shape_struc *shape)
{
    GEN_ASSERT(L_PTR (limits) && L_PTR (shape), DML_F_STATUS_ARG);
    std::memset(shape, 0, sizeof(*shape));
    if (limits->x_min == INT_MAX || limits->x_max < limits->x_min || limits->y_max < limits->y_min)
        return E_OK;
    long long w = (long long)limits->x_max - limits->x_min, h = (long long)limits->y_max - limits->y_min;
    int m = (int)std::min(w, h);
    shape->type = MAT_SHAPE_LINE;
    shape->s.line.seg.ps = {limits->x_min + m / 2, limits->y_min + m / 2};
    if (w >= h)
        shape->s.line.seg.pe = {limits->x_max - m / 2, limits->y_min + m / 2};
    else
        shape->s.line.seg.pe = {limits->x_min + m / 2, limits->y_max - m / 2};
    shape->s.line.w = (m & ~1) | 1;
    return E_OK;
}

/* dml__f_sort_shape
 *     The shape a feature is sorted by: the box line of a surface, text or
 *     special symbol, the shape of the others. */
int dml__f_sort_shape(const dml_f_struc *f, int value, int *exists_p, dml_f_sort_struc *sort)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (exists_p) && L_PTR (sort), DML_F_STATUS_ARG);
    *exists_p = 0;
    mat_shape_struc shape;
    int type = F_TYPE(f);
    GEN_ASSERT(type < DML_F_TYPES_LEN || 0, DML_F_STATUS_ARG);
    bool box = type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT ||
               ((type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD) && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL);
    if (box) {
        mat_limits_struc b;
        GEN_RAISE(dml__f_limits(f, &b));
        GEN_RAISE(dml__f_box_to_line(&b, &shape));
    } else {
        GEN_RAISE(dml__f_to_shape(f, 0, &shape));
    }
    if (shape.type == 0)
        return E_OK;
    sort->f_ind = F_IND(f);
    sort->value = value;
    sort->shape = shape;
    sort->negative = F_POLARITY(f);
    *exists_p = 1;
    return E_OK;
}

/* ---- Transforms ---- */

static bool dml_f_trans_turns(const mat_trans_struc *t)
{
    return t->angle >= 0 && t->angle <= 3 && (t->angle != 0 || t->mirror);
}

/* dml__f_transform
 *     The record transformed in place; a pad's orientation and mirror follow
 *     quarter turns and mirrors, an arc's direction follows a mirror, and the
 *     transform's polarity flag inverts the polarity. */
int dml__f_transform(dml_f_struc *f, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    if (!trans)
        return E_OK;
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        mat__trans_xy(&f->f.line.xs, &f->f.line.ys, trans);
        mat__trans_xy(&f->f.line.xe, &f->f.line.ye, trans);
        break;
    case DML_F_TYPE_PAD:
        mat__trans_xy(&f->f.pad.x, &f->f.pad.y, trans);
        if (dml_f_trans_turns(trans)) {
            int orient = F_ORIENT(f), mirror = F_MIRROR(f);
            if (orient <= 3)
                GEN_RAISE(mat__trans_quarter_compose(&orient, &mirror, trans->angle, trans->mirror));
            else
                mirror = (mirror != 0) ^ (trans->mirror != 0);
            F_SET_ORIENT(f, orient);
            F_SET_MIRROR(f, mirror);
        }
        break;
    case DML_F_TYPE_SURFACE:
        GEN_ASSERT(L_PTR (F_SURFACE_CONT (f)) && C_LEGAL_CP(F_SURFACE_CONT(f)), 53001);
        GEN_RAISE(mat__cont_trans(F_SURFACE_CONT(f), trans));
        break;
    case DML_F_TYPE_ARC: {
        mat__trans_xy(&f->f.arc.xs, &f->f.arc.ys, trans);
        mat__trans_xy(&f->f.arc.xe, &f->f.arc.ye, trans);
        mat__trans_xy(&f->f.arc.xc, &f->f.arc.yc, trans);
        if (trans->mirror)
            F_SET_ARC_CW(f, !F_ARC_CW(f));
        if (!DML_LEGAL_COORD(f->f.arc.xc) || !DML_LEGAL_COORD(f->f.arc.yc)) {
            int32_t xs = f->f.arc.xs, ys = f->f.arc.ys, xe = f->f.arc.xe, ye = f->f.arc.ye;
            F_SET_TYPE(f, DML_F_TYPE_LINE);
            F_SET_ARC_CW(f, 0);
            f->f.line = {xs, ys, xe, ye};
        }
        break;
    }
    case DML_F_TYPE_TEXT:
        mat__trans_xy(&f->f.text.x, &f->f.text.y, trans);
        if (trans->angle != 0 || trans->mirror)
            GEN_RAISE(dml__trans_text(f, trans));
        break;
    default:
        GEN_ASSERT(0, DML_F_STATUS_ARG);
    }
    if (trans->negative & 1)
        F_SET_POLARITY(f, !F_POLARITY(f));
    return E_OK;
}

/* dml__f_move
 *     Moves every point of the feature by (dx, dy). */
int dml__f_move(dml_f_struc *f, int dx, int dy)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f) < DML_F_TYPES_LEN || 0, DML_F_STATUS_TYPE);
    mat_trans_struc t;
    std::memset(&t, 0, sizeof(t));
    t.offset = {dx, dy};
    GEN_RAISE(dml__f_transform(f, &t));
    return E_OK;
}

/* dml__f_mirror
 *     Mirrors the feature about the point (x, y). */
int dml__f_mirror(dml_f_struc *f, int x, int y)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    mat_trans_struc t;
    std::memset(&t, 0, sizeof(t));
    t.origin = {x, y};
    t.offset = {x, y};
    t.mirror = 1;
    GEN_RAISE(dml__f_transform(f, &t));
    return E_OK;
}

/* dml__f_rotate
 *     Rotates the feature about (x, y) by an angle in degrees (within 0.1
 *     degree of a quarter turn it is that quarter turn). */
int dml__f_rotate(dml_f_struc *f, int x, int y, double angle)
{
    GEN_ASSERT(L_PTR (f) && angle >= 0, DML_F_STATUS_ARG);
    mat_trans_struc t;
    std::memset(&t, 0, sizeof(t));
    t.origin = {x, y};
    t.offset = {x, y};
    GEN_RAISE(mat__trans_set_angle(&t, angle));
    GEN_RAISE(dml__f_transform(f, &t));
    return E_OK;
}

static int32_t dml_f_scale_c(int32_t c, int32_t p, double k)
{
    return (int32_t)((double)p + (double)(c - p) * k);
}

/* Scales the points of every edge of a contour about (x, y). */
static int dml_f_cont_scale(mat_cont_struc **cont_p, int x, int y, double kx, double ky)
{
    mat_cont_struc *c = *cont_p;
    GEN_ASSERT(L_PTR (c) && C_LEGAL_CONT(c), 53001);
    int nrec = C_HDR_NREC(c);
    for (int i = 0; i < nrec; i++) {
        mat_cont_struc *r = &c[i];
        if (C_TYPE(r) == MAT_CONT_TYPE_SEG || C_TYPE(r) == MAT_CONT_TYPE_CURVE) {
            mat_point_struc *pts[3] = {&r->e.curve.ps, &r->e.curve.pe, &r->e.curve.pc};
            int n = C_TYPE(r) == MAT_CONT_TYPE_CURVE ? 3 : 2;
            for (int k = 0; k < n; k++) {
                pts[k]->x = dml_f_scale_c(pts[k]->x, x, kx);
                pts[k]->y = dml_f_scale_c(pts[k]->y, y, ky);
            }
        }
    }
    if (kx < 0 || ky < 0)
        GEN_RAISE(mat__cont_clear_inh(c));
    GEN_RAISE(mat__cont_recalc_limits(c, NULL, 0));
    GEN_RAISE(mat__cont_to_inh(cont_p));
    return E_OK;
}

/* dml__f_scale
 *     Scales the coordinates about (x, y), x and y separately (truncated);
 *     symbol sizes stay, pads and texts move their position only. */
int dml__f_scale(dml_f_struc *f, int x, int y, double x_factor, double y_factor)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        f->f.line = {dml_f_scale_c(F_LINE_XS(f), x, x_factor), dml_f_scale_c(F_LINE_YS(f), y, y_factor),
                     dml_f_scale_c(F_LINE_XE(f), x, x_factor), dml_f_scale_c(F_LINE_YE(f), y, y_factor)};
        break;
    case DML_F_TYPE_PAD:
        f->f.pad = {dml_f_scale_c(f->f.pad.x, x, x_factor), dml_f_scale_c(f->f.pad.y, y, y_factor)};
        break;
    case DML_F_TYPE_TEXT:
        f->f.text.x = dml_f_scale_c(f->f.text.x, x, x_factor);
        f->f.text.y = dml_f_scale_c(f->f.text.y, y, y_factor);
        break;
    case DML_F_TYPE_ARC:
        f->f.arc = {dml_f_scale_c(f->f.arc.xs, x, x_factor), dml_f_scale_c(f->f.arc.ys, y, y_factor),
                    dml_f_scale_c(f->f.arc.xe, x, x_factor), dml_f_scale_c(f->f.arc.ye, y, y_factor),
                    dml_f_scale_c(f->f.arc.xc, x, x_factor), dml_f_scale_c(f->f.arc.yc, y, y_factor)};
        break;
    case DML_F_TYPE_SURFACE:
        GEN_RAISE(dml_f_cont_scale(&F_SURFACE_CONT(f), x, y, x_factor, y_factor));
        break;
    default:
        GEN_ASSERT(F_TYPE (f) & 0, DML_F_STATUS_TYPE);
    }
    return E_OK;
}

/* dml__f_center
 *     The centre of a feature: its box centre for lines and surfaces, the
 *     centre point of an arc, the position of pads and texts. */
int dml__f_center(const dml_f_struc *f, int *x_p, int *y_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (x_p) && L_PTR (y_p), DML_F_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
    case DML_F_TYPE_SURFACE: {
        mat_limits_struc b;
        GEN_RAISE(dml__f_limits(f, &b));
        *x_p = (int)(((long long)b.x_min + b.x_max) / 2);
        *y_p = (int)(((long long)b.y_min + b.y_max) / 2);
        break;
    }
    case DML_F_TYPE_ARC:
        *x_p = f->f.arc.xc;
        *y_p = f->f.arc.yc;
        break;
    case DML_F_TYPE_PAD:
        *x_p = f->f.pad.x;
        *y_p = f->f.pad.y;
        break;
    case DML_F_TYPE_TEXT:
        *x_p = f->f.text.x;
        *y_p = f->f.text.y;
        break;
    default:
        GEN_ASSERT(F_TYPE (f) & 0, DML_F_STATUS_ARG);
    }
    return E_OK;
}

/* dml__f_change
 *     Rotation, mirror and scale as the change record's flags say, about the
 *     feature's centre or the record's point. */
int dml__f_change(dml_f_struc *f, const dml_f_change_struc *change)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (change), DML_F_STATUS_ARG);
    int x = change->x, y = change->y;
    if (change->about_center)
        GEN_RAISE(dml__f_center(f, &x, &y));
    if (change->flags & DML_F_CHANGE_ROTATE)
        GEN_RAISE(dml__f_rotate_sym(f, x, y, change->angle));
    if (change->flags & DML_F_CHANGE_MIRROR)
        GEN_RAISE(dml__f_mirror(f, x, y));
    if (change->flags & DML_F_CHANGE_SCALE)
        GEN_RAISE(dml__f_scale(f, x, y, change->x_factor, change->y_factor));
    return E_OK;
}

/* dml__f_pol_set, dml__f_pol_flip
 *     Set or invert the polarity bit. */
int dml__f_pol_set(dml_f_struc *f, int negative)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    F_SET_POLARITY(f, negative ? 1 : 0);
    return E_OK;
}

int dml__f_pol_flip(dml_f_struc *f)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    F_SET_POLARITY(f, !F_POLARITY(f));
    return E_OK;
}

/* dml__f_lyr_point_near
 *     Whether a point lies within the margin of the layer's transformed
 *     stored limits. */
int dml__f_lyr_point_near(int lyrid, int x, int y, int margin, const mat_trans_struc *trans, int *inside)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (inside), DML_F_STATUS_ARG);
    *inside = 0;
    mat_limits_struc b = dml_table[lyrid].ptr.lyr->limits;
    if (b.x_min > b.x_max)
        return E_OK;
    if (trans)
        mat__trans_limits(&b, trans);
    *inside = x >= b.x_min - margin && x <= b.x_max + margin && y >= b.y_min - margin && y <= b.y_max + margin;
    return E_OK;
}

/* dml__f_ind_pos
 *     A line's middle or a pad's or text's position. */
int dml__f_ind_pos(int lyrid, int f_ind, mat_point_struc *point)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (point) && f_ind >= 0, DML_F_STATUS_ARG);
    int num_f = dml_table[lyrid].ptr.lyr->num_f;
    GEN_ASSERT(f_ind < num_f, DML_F_STATUS_ARG);
    const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + f_ind;
    GEN_ASSERT(!F_DELETE (f), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f) != DML_F_TYPE_SURFACE && F_TYPE (f) != DML_F_TYPE_ARC, DML_F_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        *point = {(int)(((long long)F_LINE_XS(f) + F_LINE_XE(f)) / 2), (int)(((long long)F_LINE_YS(f) + F_LINE_YE(f)) / 2)};
        break;
    case DML_F_TYPE_PAD: *point = {f->f.pad.x, f->f.pad.y}; break;
    case DML_F_TYPE_TEXT: *point = {f->f.text.x, f->f.text.y}; break;
    default: GEN_ASSERT(0, DML_F_STATUS_TYPE);
    }
    return E_OK;
}
