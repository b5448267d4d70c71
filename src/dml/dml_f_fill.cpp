/* dml_f_fill.cpp
 *     Surface fill: one surface feature turned into stroke features of round
 *     or square apertures (solid fill, with the outline rings as the
 *     fallback), or into copies of a pattern symbol with an optional outline
 *     drawn as strokes. Also the count of a layer's surface holes. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

/* The retry list of the solid fill: rotations tried in turn. */
static const double dml_f_fill_angles[] = {0.0};

/* ---- Growing result arrays ---- */

/* A feature array of the caller's allocator; on failure everything made so
 * far is freed. */
struct dml_f_fill_arr {
    dml_f_struc *f = nullptr;
    int num = 0, alloc = 0;
};

static void dml_f_fill_arr_free(dml_f_fill_arr *a)
{
    if (a->f) {
        dml__f_arr_free(a->f, a->num);
        GEN_FREE(a->f);
    }
    a->f = nullptr;
    a->num = a->alloc = 0;
}

/* Appends f (its owned parts move into the array); step 0 grows by twice
 * the length clamped to [1,000, 1,000,000], else by step records. */
static int dml_f_fill_arr_add(dml_f_fill_arr *a, const dml_f_struc *f, int step)
{
    if (a->num == a->alloc) {
        int grow = step > 0 ? step : std::clamp(a->alloc, 1000, 1000000);
        dml_f_struc *_new_buf = (dml_f_struc *)GEN_REALLOC(a->f, (size_t)(a->alloc + grow) * sizeof(dml_f_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
        a->f = _new_buf;
        a->alloc += grow;
    }
    a->f[a->num++] = *f;
    return E_OK;
}

static void dml_f_fill_arr_take(dml_f_fill_arr *a, dml_f_struc **f_p, int *num_f_p)
{
    *f_p = a->f;
    *num_f_p = a->num;
    a->f = nullptr;
    a->num = a->alloc = 0;
}

/* A stroke of a fill width word: bit 0 a square tool, the rest the size. */
static void dml_f_fill_stroke_sym(dml_f_struc *f, int32_t w)
{
    F_SET_SYM_TYPE(f, (w & 1) ? DML_F_SYM_SQUARE : DML_F_SYM_ROUND);
    f->sym = w & ~1;
}

static dml_f_struc dml_f_fill_line(int32_t xs, int32_t ys, int32_t xe, int32_t ye, int pol)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_LINE);
    F_SET_POLARITY(&f, pol);
    f.ind = -1;
    f.f.line = {xs, ys, xe, ye};
    return f;
}

static dml_f_struc dml_f_fill_arc(const mat_point_struc &ps, const mat_point_struc &pe, const mat_point_struc &pc,
                                  int cw, int pol)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_ARC);
    F_SET_POLARITY(&f, pol);
    F_SET_ARC_CW(&f, cw ? 1 : 0);
    f.ind = -1;
    f.f.arc = {ps.x, ps.y, pe.x, pe.y, pc.x, pc.y};
    return f;
}

/* The centre of a feature's limits, in whole units. */
static int dml_f_fill_centre(const dml_f_struc *f, int *cx_p, int *cy_p)
{
    mat_limits_struc l;
    GEN_RAISE(dml__f_limits(f, &l));
    *cx_p = (int)(((int64_t)l.x_min + l.x_max) / 2);
    *cy_p = (int)(((int64_t)l.y_min + l.y_max) / 2);
    return E_OK;
}

static void dml_f_fill_report(int cx, int cy)
{
    gen__log_report("ERROR", "unable to fill surface at: %lf, %lf (inch)", cx / 10160000.0, cy / 10160000.0);
}

/* dml__cont_count
 *     The contour of a surface checked as a legal contour or polygon (53001
 *     otherwise), handed back as its own data block with (size_p may be
 *     NULL) its size in bytes, 32 a record. */
int dml__cont_count(const mat_cont_struc *contour, const mat_cont_struc **contour_p, int *size_p)
{
    GEN_ASSERT(L_PTR (contour) && L_PTR (contour_p), DML_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CP(contour), DML_CONT_STATUS_ARG);
    *contour_p = contour;
    if (L_PTR(size_p)) {
        int nrec = 0;
        GEN_RAISE(mat__cont_nrec(contour, &nrec));
        *size_p = nrec * 32;
    }
    return E_OK;
}

/* ---- Solid fill ---- */

/* dml__f_surface_fill_setup
 *     The stroke-fill setup of a solid fill record: the fixed template with
 *     the brush's half as the smallest round and square tools, accuracy the
 *     smaller of 5,080 and a quarter brush, and the record's arcs switch. */
int dml__f_surface_fill_setup(const dml_fill_struc *fill, fill_setup *setup)
{
    GEN_ASSERT(L_PTR (fill) && L_PTR (setup), DML_F_STATUS_ARG);
    std::memset(setup, 0, sizeof(*setup));
    setup->use_index = 1;
    setup->index_param[0] = 30;
    setup->index_param[1] = 30;
    setup->index_param[2] = 10000;
    setup->index_param[3] = 30;
    setup->print = 0;
    setup->overlap = 10160;
    setup->accuracy = 5080;
    setup->min_round = 5080;
    setup->max_round = 812800;
    setup->min_square = 5080;
    setup->max_square = 1016000;
    setup->tolerance = 10160;
    setup->use_arcs = 0;
    int h = (int)std::lround(fill->brush * 0.5);
    setup->min_round = setup->min_square = h;
    setup->accuracy = std::min(5080, h / 2);
    setup->use_arcs = fill->arcs;
    return E_OK;
}

/* The strokes of a fill list appended as features of polarity pol. */
static int dml_f_fill_lines_to_f(const fill_lines *fl, int pol, dml_f_fill_arr *a)
{
    for (int i = 0; i < fl->num; i++) {
        const fill_line &l = fl->lines[i];
        dml_f_struc f = dml_f_fill_line(l.ps.x, l.ps.y, l.pe.x, l.pe.y, pol);
        dml_f_fill_stroke_sym(&f, l.w);
        GEN_RAISE(dml_f_fill_arr_add(a, &f, 0));
    }
    for (int i = 0; i < fl->num_arcs; i++) {
        const fill_arc &c = fl->arcs[i];
        dml_f_struc f = dml_f_fill_arc(c.ps, c.pe, c.pc, c.cw & 1, pol);
        dml_f_fill_stroke_sym(&f, c.w);
        GEN_RAISE(dml_f_fill_arr_add(a, &f, 0));
    }
    return E_OK;
}

/* dml__f_surface_fill_lines
 *     One solid-fill try of a surface at a rotation (degrees): the contour,
 *     turned about its centre when the angle is not 0, is filled by the
 *     stroke fill or, when that fails, by outline rings; the strokes become
 *     features of the surface's polarity, turned back. Returns 0 with a new
 *     array (the caller's), or the fill's status (22004 when cancelled). */
int dml__f_surface_fill_lines(const dml_f_struc *f_surface, fill_setup *setup, double angle, dml_f_struc **f_p,
                              int *num_f_p)
{
    GEN_ASSERT(L_PTR (f_surface) && L_PTR (setup) && L_PTR (f_p) && L_PTR (num_f_p), DML_F_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    const mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__cont_count(F_SURFACE_CONT(f_surface), &cont, nullptr));
    fill_lines fl{};
    GEN_RAISE(mat__fill_lines_init(&fl, 1000));
    int cx = 0, cy = 0;
    mat_cont_struc *turned = nullptr;
    int status = E_OK;
    if (angle != 0.0) {
        status = dml_f_fill_centre(f_surface, &cx, &cy);
        if (status == E_OK)
            status = mat__cont_dup(cont, &turned, __FILE__, __LINE__);
        mat_point_struc pc = {cx, cy};
        if (status == E_OK)
            status = mat__cont_rotate(turned, &pc, angle * 0.017453292519943295);
        if (status == E_OK)
            cont = turned;
    }
    if (status == E_OK) {
        status = mat__fill_cont(cont, &fl, setup);
        if (status != E_OK)
            status = mat__util_fill_by_outlines(cont, &fl, setup);
    }
    dml_f_fill_arr a;
    if (status == E_OK)
        status = dml_f_fill_lines_to_f(&fl, F_POLARITY(f_surface), &a);
    for (int i = 0; status == E_OK && angle != 0.0 && i < a.num; i++)
        status = dml__f_rotate(&a.f[i], cx, cy, 360.0 - angle);
    if (L_PTR(turned))
        mat__cont_free(turned);
    mat__fill_lines_free(&fl);
    if (status != E_OK) {
        dml_f_fill_arr_free(&a);
        GEN_RAISE(status);
    }
    dml_f_fill_arr_take(&a, f_p, num_f_p);
    return E_OK;
}

/* ---- Square pads filled with round tools ---- */

/* The shared setup of square pad fills: accuracy and smallest round tool
 * follow the last tool asked for. */
static fill_setup dml_f_square_setup = {1, {30, 30, 10000, 30}, 0, 10160, 10160, 10160, 508000, 20320, 508000, 10160, 0};

/* dml__f_square_fill_do
 *     Round strokes of the tool size filling a square pad, with the pad's
 *     polarity; the array is the caller's. Returns 0, 44001 (not a square
 *     pad), or the fill's status. */
int dml__f_square_fill_do(int lyrid, const dml_f_struc *f, int tool, dml_f_struc **f_p, int *num_f_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (f_p) && L_PTR (num_f_p), DML_F_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    GEN_ASSERT(F_TYPE (f) == DML_F_TYPE_PAD, DML_F_STATUS_ARG);
    GEN_ASSERT(F_SYM_TYPE (f) == DML_F_SYM_SQUARE, DML_F_STATUS_ARG);
    dml_f_square_setup.accuracy = tool / 2;
    dml_f_square_setup.min_round = tool;
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__fglobal_f_to_cont(lyrid, f, &cont));
    GEN_ASSERT(L_PTR (cont), DML_F_STATUS_ARG);
    fill_lines fl{};
    int status = mat__fill_lines_init(&fl, 1000);
    if (status == E_OK)
        status = mat__fill_cont(cont, &fl, &dml_f_square_setup);
    /* the shared setup allows no arc strokes: only lines come back */
    dml_f_fill_arr a;
    if (status == E_OK)
        status = dml_f_fill_lines_to_f(&fl, F_POLARITY(f), &a);
    mat__cont_free(cont);
    mat__fill_lines_free(&fl);
    if (status != E_OK) {
        dml_f_fill_arr_free(&a);
        GEN_RAISE(status);
    }
    dml_f_fill_arr_take(&a, f_p, num_f_p);
    return E_OK;
}

int dml__f_square_fill_tool(int lyrid, const dml_f_struc *f, int tool, dml_f_struc **f_p, int *num_f_p)
{
    GEN_RAISE(dml__f_square_fill_do(lyrid, f, tool, f_p, num_f_p));
    return E_OK;
}

/* dml__f_square_fill
 *     dml__f_square_fill_tool with a tool of 5,080 units. */
int dml__f_square_fill(int lyrid, const dml_f_struc *f, dml_f_struc **f_p, int *num_f_p)
{
    GEN_RAISE(dml__f_square_fill_do(lyrid, f, 5080, f_p, num_f_p));
    return E_OK;
}

/* ---- Pattern fill ---- */

/* dml__f_pat_sym_check
 *     Whether a symbol may serve as a fill pattern: round and square ones
 *     may; a special one needs a box of some width and height and features
 *     (else 44030), no arc (44028), no negative feature (44029), and when it
 *     holds a surface a box above 1 x 1 inch (44028 with a message text). */
int dml__f_pat_sym_check(int sym_type, int sym)
{
    GEN_RAISE(dml__fsym_check(sym_type, sym));
    if (sym_type != DML_F_SYM_SPECIAL)
        return E_OK;
    GEN_RAISE(dml__f_lyr_read(sym, 0));
    const mat_limits_struc l = dml_table[sym].ptr.lyr->limits;
    if (l.x_min > l.x_max || l.y_min > l.y_max || l.x_max == l.x_min || l.y_max == l.y_min)
        return DML_F_STATUS_PAT_EMPTY;
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    dml_f_struc *f = nullptr;
    int num = 0;
    GEN_RAISE(dml__ftravel_collect(sym, &ft, &f, &num));
    int status = num == 0 ? DML_F_STATUS_PAT_EMPTY : E_OK;
    bool surface = false;
    for (int i = 0; i < num && status == E_OK; i++) {
        if (F_TYPE(&f[i]) == DML_F_TYPE_ARC)
            status = DML_F_STATUS_PAT_SYM;
        else if (F_POLARITY(&f[i]))
            status = DML_F_STATUS_PAT_NEG;
        surface = surface || F_TYPE(&f[i]) == DML_F_TYPE_SURFACE;
    }
    if (f) {
        dml__f_arr_free(f, num);
        GEN_FREE(f);
    }
    if (status == DML_F_STATUS_PAT_SYM)
        gen__err_ext_set(DML_F_STATUS_PAT_SYM, "%s", ""); /* no text from an earlier refusal */
    if (status != E_OK)
        return status;
    const int64_t inch = 10160000;
    if (surface && !((int64_t)l.x_max - l.x_min > inch && (int64_t)l.y_max - l.y_min > inch)) {
        gen__err_ext_set(DML_F_STATUS_PAT_SYM, "Symbols that contain surfaces must be bigger\nthan 1 x 1 inches !");
        return DML_F_STATUS_PAT_SYM;
    }
    return E_OK;
}

/* One pattern fill shape as a feature of polarity pol (a contour shape
 * hands its contour over). */
static int dml_f_fill_pat_shape(mat_shape_struc *s, int pol, dml_f_fill_arr *a)
{
    dml_f_struc f;
    switch (s->type) {
    case MAT_SHAPE_LINE:
        f = dml_f_fill_line(s->s.line.seg.ps.x, s->s.line.seg.ps.y, s->s.line.seg.pe.x, s->s.line.seg.pe.y, pol);
        dml_f_fill_stroke_sym(&f, s->s.line.w);
        break;
    case MAT_SHAPE_CIRCLE:
    case MAT_SHAPE_SQUARE: {
        const mat_point_struc pc = s->type == MAT_SHAPE_CIRCLE ? s->s.circle.pc : s->s.square.pc;
        f = dml_f_fill_line(pc.x, pc.y, pc.x, pc.y, pol);
        F_SET_SYM_TYPE(&f, s->type == MAT_SHAPE_CIRCLE ? DML_F_SYM_ROUND : DML_F_SYM_SQUARE);
        f.sym = 2 * (s->type == MAT_SHAPE_CIRCLE ? s->s.circle.r : s->s.square.r);
        break;
    }
    case MAT_SHAPE_CONT:
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
        F_SET_POLARITY(&f, pol);
        f.ind = -1;
        F_SURFACE_CONT(&f) = s->s.cont;
        s->s.cont = nullptr;
        s->type = MAT_SHAPE_NULL;
        break;
    default:
        GEN_ASSERT(0, DML_F_STATUS_ARG);
    }
    int status = dml_f_fill_arr_add(a, &f, 100);
    if (status != E_OK) {
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* Every polygon of the contour as round strokes of width w, polarity pol. */
static int dml_f_fill_outline(const mat_cont_struc *cont, int w, int pol, dml_f_fill_arr *a)
{
    mat_pat_poly_list list;
    GEN_RAISE(mat__cont_poly_list(cont, &list.list, &list.num));
    for (int i = 0; i < list.num; i++) {
        mat_poly_struc *poly = nullptr;
        GEN_RAISE(mat__cont_poly_get((mat_cont_struc *)cont, list.list[i].rec_ind, &poly));
        int nedge = C_POLY_NEDGE(poly);
        if (nedge <= 0)
            continue;
        const mat_cont_struc *first = &poly[MAT_CONT_POLY_HDR_NUM];
        mat_point_struc prev = C_TYPE(first) == MAT_CONT_TYPE_CURVE ? first->e.curve.ps : first->e.seg.ps;
        for (int k = 0; k < nedge; k++) {
            const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + k];
            dml_f_struc f;
            if (C_TYPE(e) == MAT_CONT_TYPE_SEG) {
                f = dml_f_fill_line(prev.x, prev.y, e->e.seg.pe.x, e->e.seg.pe.y, pol);
                prev = e->e.seg.pe;
            } else {
                GEN_ASSERT(C_TYPE(e) == MAT_CONT_TYPE_CURVE, DML_F_STATUS_ARG);
                f = dml_f_fill_arc(prev, e->e.curve.pe, e->e.curve.pc, MAT_CURVE_IS_CW(e->e.curve), pol);
                prev = e->e.curve.pe;
            }
            F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
            f.sym = w;
            GEN_RAISE(dml_f_fill_arr_add(a, &f, 100));
        }
    }
    return E_OK;
}

/* Frees n shapes (contours included) and their array. */
static void dml_f_fill_shapes_free(mat_shape_struc *s, int n)
{
    if (!s)
        return;
    for (int i = 0; i < n; i++)
        if (s[i].type == MAT_SHAPE_CONT && L_PTR(s[i].s.cont))
            mat__cont_free(s[i].s.cont);
    GEN_FREE(s);
}

/* dml__f_surface_fill_pat
 *     The pattern fill of a surface contour: copies of the pattern symbol's
 *     shapes from the pattern engine (grid origin at the datum of id's step,
 *     (0, 0) for id -1, or the contour's lower-left corner in origin mode 1)
 *     as features of polarity pol, then, when asked, the outline strokes.
 *     Returns 0 with a new array (the caller's), 44028 to 44030 for a symbol
 *     that cannot serve, or a traced status. */
int dml__f_surface_fill_pat(int id, const mat_cont_struc *cont, const dml_fill_struc *fill, int pol,
                            dml_f_struc **f_p, int *num_f_p)
{
    GEN_ASSERT(L_PTR (cont) && L_PTR (fill) && L_PTR (f_p) && L_PTR (num_f_p), DML_F_STATUS_ARG);
    GEN_ASSERT(fill->type == DML_FILL_PAT, DML_F_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    mat_point_struc origin = {0, 0};
    if (fill->origin == 1) {
        mat_limits_struc l;
        GEN_RAISE(mat__cont_limits(cont, &l));
        origin = {l.x_min, l.y_min};
    } else if (fill->origin == 0) {
        if (id != -1) {
            int x = 0, y = 0;
            dml_data_arg args[] = {DML_ARG("x_datum", &x), DML_ARG("y_datum", &y)};
            GEN_RAISE(dml__data_get(id, args, 2));
            origin = {x, y};
        }
    } else {
        GEN_ASSERT(0, DML_F_STATUS_ARG);
    }
    int st = dml__f_pat_sym_check(fill->pat_sym_type, fill->pat_sym);
    if (st != E_OK)
        return st;
    mat_shape_struc *shapes = nullptr;
    int n_shapes = 0;
    GEN_RAISE(dml__fsym_to_shapes(fill->pat_sym_type, fill->pat_sym, &shapes, &n_shapes));
    if (n_shapes == 0) {
        dml_f_fill_shapes_free(shapes, 0);
        return E_OK;
    }
    mat_pat_struc pat = {shapes, n_shapes, fill->dx, fill->dy};
    mat_pat_const_struc pc;
    std::memset(&pc, 0, sizeof(pc));
    pc.cont_margin = 1000; /* the engine's bias: no margin */
    pc.island_margin = 1000;
    pc.cont_border = fill->pat_val1;
    pc.island_border = fill->pat_val2;
    pc.keep_partial = fill->pat_flag1;
    pc.cut_at_border = fill->pat_flag2;
    pc.origin = origin;
    mat_shape_struc *fill_s = nullptr, *border_s = nullptr;
    int n_fill = 0, n_border = 0;
    int status = mat__pat_fill(cont, &pat, &pc, &fill_s, &n_fill, &border_s, &n_border, nullptr);
    dml_f_fill_shapes_free(shapes, n_shapes);
    dml_f_fill_shapes_free(border_s, n_border);
    dml_f_fill_arr a;
    for (int i = 0; status == E_OK && i < n_fill; i++)
        status = dml_f_fill_pat_shape(&fill_s[i], pol, &a);
    dml_f_fill_shapes_free(fill_s, n_fill);
    if (status == E_OK && fill->outline)
        status = dml_f_fill_outline(cont, fill->outline_width, fill->outline_inv ? !pol : pol, &a);
    if (status != E_OK) {
        dml_f_fill_arr_free(&a);
        GEN_RAISE(status);
    }
    dml_f_fill_arr_take(&a, f_p, num_f_p);
    return E_OK;
}

/* ---- The entry ---- */

/* dml__f_surface_fill
 *     A surface feature as new features by the fill record: strokes (solid
 *     fill, nothing when its solid switch is 0) or pattern copies. id names
 *     the layer or step whose datum is the pattern origin (-1: (0, 0)). A
 *     failed fill reports "unable to fill surface at" with the surface's
 *     centre. Returns 0 with *f_p the caller's (dml__f_arr_free, then
 *     gen__mem_free), 44001 for bad arguments, or the fill's status. */
int dml__f_surface_fill(int id, const dml_f_struc *f_surface, const dml_fill_struc *fill, dml_f_struc **f_p,
                        int *num_f_p)
{
    GEN_ASSERT(L_PTR (f_surface) && L_PTR (fill) && L_PTR (f_p) && L_PTR (num_f_p), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE (f_surface) == DML_F_TYPE_SURFACE, DML_F_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    int cx = 0, cy = 0;
    GEN_RAISE(dml_f_fill_centre(f_surface, &cx, &cy));
    if (fill->type == DML_FILL_SOLID) {
        if (fill->solid == 0)
            return E_OK;
        fill_setup setup;
        GEN_RAISE(dml__f_surface_fill_setup(fill, &setup));
        int status = E_OK;
        for (double angle : dml_f_fill_angles) {
            status = dml__f_surface_fill_lines(f_surface, &setup, angle, f_p, num_f_p);
            if (status == E_OK)
                return E_OK;
            if (status == MAT_FILL_STATUS_CANCEL)
                break;
        }
        dml_f_fill_report(cx, cy);
        GEN_RAISE(status);
    }
    GEN_ASSERT(fill->type == DML_FILL_PAT, DML_F_STATUS_ARG);
    const mat_cont_struc *cont = nullptr;
    int status = dml__cont_count(F_SURFACE_CONT(f_surface), &cont, nullptr);
    if (status == E_OK)
        status = dml__f_surface_fill_pat(id, cont, fill, F_POLARITY(f_surface), f_p, num_f_p);
    if (status != E_OK) {
        dml_f_fill_report(cx, cy);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* ---- Holes ---- */

/* dml__cont_count_holes
 *     The holes of every surface a travel mode picks in the layer (mode 2:
 *     the features of list), added up into *num_holes_p. */
int dml__cont_count_holes(int lyrid, int mode, const ind_str *list, int *num_holes_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (num_holes_p), DML_F_STATUS_ARG);
    *num_holes_p = 0;
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    int cnum = 0, ind = -1, holes = 0;
    while (dml__f_next_ind(lyrid, mode, &cnum, list, &ind)) {
        const dml_f_struc *f = DML_LYR_F(lyr) + ind;
        if (F_TYPE(f) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(f)) || !C_LEGAL_CONT(F_SURFACE_CONT(f)))
            continue;
        mat_pat_poly_list polys;
        GEN_RAISE(mat__cont_poly_list(F_SURFACE_CONT(f), &polys.list, &polys.num));
        for (int i = 0; i < polys.num; i++)
            holes += polys.list[i].is_island ? 0 : 1;
    }
    *num_holes_p = holes;
    return E_OK;
}
