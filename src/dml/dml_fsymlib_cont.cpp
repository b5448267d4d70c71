/* Builders of the plain standard families (rectangles, oval, polygons, butterflies,
 * ellipse, moire, hole): each draws its family centred on the origin, either as the
 * features of a symbol layer or as one outline contour of islands and holes. Both
 * modes draw the same shapes, so the outline is the union of the features. */
#include "dml.h"

#include <cmath>
#include <cstring>

#define ELLIPSE_TOLERANCE 5080 /* units the ellipse outline may stray from the true rim */

/* Rounds half away from zero. */
static int32_t dml_fsymlib_round(double v)
{
    return (int32_t)std::lround(v);
}

static dml_f_struc dml_fsymlib_line(int sym_type, int32_t size, int32_t xs, int32_t ys, int32_t xe, int32_t ye)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(&f, sym_type);
    f.sym = size;
    f.f.line = {xs, ys, xe, ye};
    return f;
}

/* The shapes of one family being drawn: in features mode each one goes to the
 * layer as it comes; in contour mode they are gathered and united at the end. */
struct dml_fsymlib_draw {
    int lyr;
    int mode;
    cont_op *ops;
    int num, alloc;
};

static void dml_fsymlib_draw_init(dml_fsymlib_draw *d, int lyr, int mode)
{
    d->lyr = lyr;
    d->mode = mode;
    d->ops = nullptr;
    d->num = d->alloc = 0;
}

static void dml_fsymlib_draw_free(dml_fsymlib_draw *d)
{
    for (int i = 0; i < d->num; i++)
        if (d->ops[i].shape.type == MAT_SHAPE_CONT && L_PTR(d->ops[i].shape.s.cont))
            mat__cont_free(d->ops[i].shape.s.cont);
    if (d->ops)
        GEN_FREE(d->ops);
    d->ops = nullptr;
    d->num = d->alloc = 0;
}

/* Draws one feature. In features mode it is added when add is set; in contour
 * mode its shape is always kept. A surface's contour passes to the drawing (or
 * is released once the layer has its copy). A failure releases the drawing. */
static int dml_fsymlib_draw_f(dml_fsymlib_draw *d, dml_f_struc *f, bool add)
{
    const bool surface = F_TYPE(f) == DML_F_TYPE_SURFACE;
    if (d->mode != DML_FSYMLIB_MODE_CONT) {
        int status = add ? dml__f_add(d->lyr, f, nullptr, nullptr) : E_OK;
        if (surface)
            dml__f_arr_free(f, 1);
        GEN_RAISE(status);
        return E_OK;
    }
    if (d->num == d->alloc) {
        int alloc = d->alloc ? d->alloc * 2 : 8;
        cont_op *_new_buf = (cont_op *)GEN_REALLOC(d->ops, (size_t)alloc * sizeof(cont_op));
        if (!L_PTR(_new_buf)) {
            if (surface)
                dml__f_arr_free(f, 1);
            dml_fsymlib_draw_free(d);
        }
        GEN_ASSERT(L_PTR(_new_buf), DML_FSYMLIB_STATUS_ARG);
        d->ops = _new_buf;
        d->alloc = alloc;
    }
    cont_op *op = &d->ops[d->num];
    std::memset(op, 0, sizeof(*op));
    op->op = CONT_OP_UNION;
    int status = dml__f_to_shape(f, 0, &op->shape);
    if (status != E_OK) {
        if (surface)
            dml__f_arr_free(f, 1);
        dml_fsymlib_draw_free(d);
        GEN_RAISE(status);
    }
    if (surface)
        F_SURFACE_CONT(f) = nullptr;
    d->num++;
    return E_OK;
}

/* Ends a drawing: in contour mode one shape gives its own contour, several their
 * union. The gathered shapes are released either way. */
static int dml_fsymlib_draw_end(dml_fsymlib_draw *d, mat_cont_struc **cont_p)
{
    if (d->mode != DML_FSYMLIB_MODE_CONT)
        return E_OK;
    int status = E_OK;
    mat_cont_struc *cont = nullptr;
    if (d->num == 1 && d->ops[0].shape.type == MAT_SHAPE_CONT) {
        cont = d->ops[0].shape.s.cont;
        d->ops[0].shape.s.cont = nullptr;
    } else if (d->num == 1) {
        status = mat__cont_shape_to_cont(&d->ops[0].shape, &cont);
    } else {
        status = mat__cop_contourize(d->ops, d->num, mat__cop_setup_default(), &cont);
    }
    dml_fsymlib_draw_free(d);
    GEN_RAISE(status);
    *cont_p = cont;
    return E_OK;
}

/* A surface around a new contour the record takes over. */
static dml_f_struc dml_fsymlib_surface(mat_cont_struc *cont)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SURFACE_CONT(&f) = cont;
    return f;
}

/* Draws one surface through a list of points. */
static int dml_fsymlib_points(int lyr, const mat_point_struc *points, int count, int mode, mat_cont_struc **cont_p)
{
    dml_f_struc f;
    GEN_RAISE(dml__f_surface_from_cont(&f, points, count));
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* A closed polygon of segment and curve edges, as a new contour. */
static int dml_fsymlib_poly_cont(mat_shape_struc *edges, int num, mat_cont_struc **cont_p)
{
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__poly_alloc(10, &poly, __FILE__, __LINE__));
    int status = mat__poly_add_shapes(&poly, edges, num);
    if (status == E_OK)
        status = mat__poly_close(poly);
    mat_cont_struc *cont = nullptr;
    if (status == E_OK)
        status = mat__cont_alloc(10, &cont, __FILE__, __LINE__);
    if (status == E_OK)
        status = mat__cont_merge_poly(poly, &cont);
    mat__poly_free(poly);
    if (status != E_OK) {
        if (L_PTR(cont))
            mat__cont_free(cont);
        GEN_RAISE(status);
    }
    *cont_p = cont;
    return E_OK;
}

static mat_shape_struc dml_fsymlib_seg(int32_t xs, int32_t ys, int32_t xe, int32_t ye)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{xs, ys}, {xe, ye}};
    return s;
}

/* A clockwise curve. */
static mat_shape_struc dml_fsymlib_cw(int32_t xs, int32_t ys, int32_t xe, int32_t ye, int32_t xc, int32_t yc)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_CURVE;
    s.s.curve = {{xs, ys}, {xe, ye}, {xc, yc}, MAT_CURVE_CW};
    return s;
}

#define DML_FSYMLIB_CHECK_CONT(mode, cont_p)                                                                \
    do {                                                                                                    \
        if ((mode) == DML_FSYMLIB_MODE_CONT)                                                                \
            GEN_ASSERT(L_PTR(cont_p), DML_FSYMLIB_STATUS_ARG);                                             \
    } while (0)

/* ---- Rectangles ---- */

/* dml__fsymlib_rect_do
 *     Draws a w x h rectangle as one square line.
 * Returns 0 or a traced status. */
int dml__fsymlib_rect_do(int lyr, int32_t w, int32_t h, int mode, mat_cont_struc **cont_p)
{
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    dml_f_struc f = w < h ? dml_fsymlib_line(DML_F_SYM_SQUARE, w, 0, (w - h) / 2, 0, (h - w) / 2)
                          : dml_fsymlib_line(DML_F_SYM_SQUARE, h, (h - w) / 2, 0, (w - h) / 2, 0);
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* dml__fsymlib_rect_r_do
 *     Draws a w x h rectangle with corners rounded by r: a square middle strip,
 *     two round sides and a square dot on every corner flagged sharp.
 * Returns 0, 42001 for a size or radius not above 0, or a traced status. */
int dml__fsymlib_rect_r_do(int lyr, int32_t w, int32_t h, int32_t r, const int32_t *corners, int mode,
                           mat_cont_struc **cont_p)
{
    GEN_ASSERT(w > 0 && h > 0 && r > 0, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(corners), DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t hw = w / 2, hh = h / 2, a = hw - r, c = hh - r;
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    dml_f_struc f;
    int32_t strip;
    if (a < c) {
        strip = w - 2 * r;
        f = dml_fsymlib_line(DML_F_SYM_SQUARE, strip, 0, strip / 2 - hh, 0, hh - strip / 2);
    } else {
        strip = h - 2 * r;
        f = dml_fsymlib_line(DML_F_SYM_SQUARE, strip, strip / 2 - hw, 0, hw - strip / 2, 0);
    }
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, strip > 0));
    f = a < c ? dml_fsymlib_line(DML_F_SYM_ROUND, 2 * r, -a, -c, -a, c)
              : dml_fsymlib_line(DML_F_SYM_ROUND, 2 * r, -a, c, a, c);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    f = a < c ? dml_fsymlib_line(DML_F_SYM_ROUND, 2 * r, a, -c, a, c)
              : dml_fsymlib_line(DML_F_SYM_ROUND, 2 * r, -a, -c, a, -c);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, strip > 0));
    const int32_t side = w < h ? hw : hh;
    const int32_t dot = 2 * r < side ? 2 * r : side;
    static const int sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; i++) {
        if (corners[i] != 1)
            continue;
        const int32_t x = sx[i] * ((w - dot) / 2), y = sy[i] * ((h - dot) / 2);
        f = dml_fsymlib_line(DML_F_SYM_SQUARE, dot, x, y, x, y);
        GEN_RAISE(dml_fsymlib_draw_f(&d, &f, dot > 0));
    }
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* dml__fsymlib_rect_c_do
 *     Draws a w x h rectangle with corners chamfered by c as one surface of 4 to
 *     8 points, corner by corner counter-clockwise from the right side.
 * Returns 0 or a traced status. */
int dml__fsymlib_rect_c_do(int lyr, int32_t w, int32_t h, int32_t c, const int32_t *corners, int mode,
                           mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR(corners), DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t hw = dml_fsymlib_round(w * 0.5), hh = dml_fsymlib_round(h * 0.5);
    static const int sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    mat_point_struc pts[8];
    int n = 0;
    for (int i = 0; i < 4; i++) {
        const int32_t x = sx[i] * hw, y = sy[i] * hh;
        if (corners[i] == 1) {
            pts[n++] = {x, y};
            continue;
        }
        const mat_point_struc on_x = {x, sy[i] * (hh - c)}, on_y = {sx[i] * (hw - c), y};
        /* counter-clockwise, corners 1 and 3 are reached along a vertical side */
        if (i % 2 == 0) {
            pts[n++] = on_x;
            pts[n++] = on_y;
        } else {
            pts[n++] = on_y;
            pts[n++] = on_x;
        }
    }
    GEN_RAISE(dml_fsymlib_points(lyr, pts, n, mode, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_rect
 *     Builds a RECT record. Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_rect(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_RECT, DML_FSYMLIB_STATUS_ARG);
    GEN_RAISE(dml__fsymlib_rect_do(lyr, struc->u.rect.width, struc->u.rect.height, mode, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_rect_r
 *     Builds a RECT_R record; a radius of 0 draws the plain rectangle.
 * Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_rect_r(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_RECT_R, DML_FSYMLIB_STATUS_ARG);
    const auto &r = struc->u.rect_r;
    if (r.corner_rad == 0)
        GEN_RAISE(dml__fsymlib_rect_do(lyr, r.width, r.height, mode, cont_p));
    else
        GEN_RAISE(dml__fsymlib_rect_r_do(lyr, r.width, r.height, r.corner_rad, r.corners, mode, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_rect_c
 *     Builds a RECT_C record; a chamfer of 0 draws the plain rectangle.
 * Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_rect_c(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_RECT_C, DML_FSYMLIB_STATUS_ARG);
    const auto &r = struc->u.rect_c;
    if (r.corner_size == 0)
        GEN_RAISE(dml__fsymlib_rect_do(lyr, r.width, r.height, mode, cont_p));
    else
        GEN_RAISE(dml__fsymlib_rect_c_do(lyr, r.width, r.height, r.corner_size, r.corners, mode, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_oval
 *     Builds an OVAL record: one round line, its ends on the longer axis.
 * Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_oval(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_OVAL, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t w = struc->u.oval.width, h = struc->u.oval.height;
    dml_f_struc f = w < h ? dml_fsymlib_line(DML_F_SYM_ROUND, w, 0, (w - h) / 2, 0, (h - w) / 2)
                          : dml_fsymlib_line(DML_F_SYM_ROUND, h, (h - w) / 2, 0, (w - h) / 2, 0);
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* ---- Polygons ---- */

/* dml__fsymlib_build_diamond
 *     Builds a DIAMOND record: one surface through the four axis points.
 * Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_diamond(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_DIAMOND, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t hw = struc->u.diamond.width / 2, hh = struc->u.diamond.height / 2;
    const mat_point_struc pts[4] = {{-hw, 0}, {0, hh}, {hw, 0}, {0, -hh}};
    GEN_RAISE(dml_fsymlib_points(lyr, pts, 4, mode, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_octagon
 *     Builds an OCTAGON record: one surface of eight points, corners cut by the
 *     corner size. Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_octagon(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_OCTAGON, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t hw = struc->u.octagon.width / 2, hh = struc->u.octagon.height / 2, c = struc->u.octagon.corner_size;
    const mat_point_struc pts[8] = {{c - hw, -hh}, {-hw, c - hh}, {-hw, hh - c}, {c - hw, hh},
                                    {hw - c, hh},  {hw, hh - c},  {hw, c - hh},  {hw - c, -hh}};
    GEN_RAISE(dml_fsymlib_points(lyr, pts, 8, mode, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_hexagon_l
 *     Builds a HEXAGON_L record: pointed at the left and right, the corner size
 *     the horizontal run of each slanted edge.
 * Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_hexagon_l(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_HEXAGON_L, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const auto &x = struc->u.hexagon_l;
    const int32_t hw = x.width / 2, hh = x.height / 2, c = x.corner_size;
    const mat_point_struc pts[6] = {{c - hw, -hh}, {-hw, 0}, {c - hw, hh}, {hw - c, hh}, {hw, 0}, {hw - c, -hh}};
    GEN_RAISE(dml_fsymlib_points(lyr, pts, 6, mode, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_hexagon_s
 *     Builds a HEXAGON_S record: pointed at the bottom and top, the corner size
 *     the vertical run of each slanted edge.
 * Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_hexagon_s(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_HEXAGON_S, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const auto &x = struc->u.hexagon_s;
    const int32_t hw = x.width / 2, hh = x.height / 2, c = x.corner_size;
    const mat_point_struc pts[6] = {{0, -hh}, {-hw, c - hh}, {-hw, hh - c}, {0, hh}, {hw, hh - c}, {hw, c - hh}};
    GEN_RAISE(dml_fsymlib_points(lyr, pts, 6, mode, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_triangle
 *     Builds a TRIANGLE record: standing on its base, apex up.
 * Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_triangle(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_TRIANGLE, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t hb = dml_fsymlib_round(struc->u.triangle.base * 0.5);
    const int32_t hh = dml_fsymlib_round(struc->u.triangle.height * 0.5);
    const mat_point_struc pts[3] = {{-hb, -hh}, {0, hh}, {hb, -hh}};
    GEN_RAISE(dml_fsymlib_points(lyr, pts, 3, mode, cont_p));
    return E_OK;
}

/* ---- Butterflies ---- */

/* dml__fsymlib_build_bfr
 *     Builds a BFR record: quarter discs in the upper left and lower right,
 *     meeting at the origin. Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_bfr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_BFR, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t r = dml_fsymlib_round(struc->u.bfr.size * 0.5);
    mat_shape_struc quarters[2][3] = {
        {dml_fsymlib_seg(0, 0, -r, 0), dml_fsymlib_cw(-r, 0, 0, r, 0, 0), dml_fsymlib_seg(0, r, 0, 0)},
        {dml_fsymlib_seg(0, 0, r, 0), dml_fsymlib_cw(r, 0, 0, -r, 0, 0), dml_fsymlib_seg(0, -r, 0, 0)}};
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    for (auto &q : quarters) {
        mat_cont_struc *cont = nullptr;
        int status = dml_fsymlib_poly_cont(q, 3, &cont);
        if (status != E_OK) {
            dml_fsymlib_draw_free(&d);
            GEN_RAISE(status);
        }
        dml_f_struc f = dml_fsymlib_surface(cont);
        GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    }
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_bfs
 *     Builds a BFS record: two squares of half the size in the upper left and
 *     lower right. Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_bfs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_BFS, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t s = dml_fsymlib_round(struc->u.bfs.size * 0.5), q = s / 2;
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    dml_f_struc f = dml_fsymlib_line(DML_F_SYM_SQUARE, s, -q, q, -q, q);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    f = dml_fsymlib_line(DML_F_SYM_SQUARE, s, q, -q, q, -q);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* ---- Half oval, ellipse, moire, hole ---- */

/* dml__fsymlib_build_oval_h
 *     Builds an OVAL_H record: flat left end, round right end.
 * Returns 0, 42001 for a bad record or a width below half the height, or a
 * traced status. */
int dml__fsymlib_build_oval_h(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_OVAL_H, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const int32_t w = struc->u.oval_h.width, h = struc->u.oval_h.height;
    const int32_t g = dml_fsymlib_round(h * 0.5), blen = w - g;
    GEN_ASSERT(blen >= 0, DML_FSYMLIB_STATUS_ARG);
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    if (w < h) {
        const int32_t hw = dml_fsymlib_round(w * 0.5), x0 = hw - g;
        mat_shape_struc edges[4] = {dml_fsymlib_seg(x0, -g, -hw, -g), dml_fsymlib_seg(-hw, -g, -hw, g),
                                    dml_fsymlib_seg(-hw, g, x0, g), dml_fsymlib_cw(x0, g, x0, -g, x0, 0)};
        mat_cont_struc *cont = nullptr;
        GEN_RAISE(dml_fsymlib_poly_cont(edges, 4, &cont));
        dml_f_struc f = dml_fsymlib_surface(cont);
        GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
        GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
        return E_OK;
    }
    const int32_t xd = dml_fsymlib_round(w * 0.5) - g;
    dml_f_struc f = dml_fsymlib_line(DML_F_SYM_ROUND, h, xd, 0, xd, 0);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, h > 0));
    const int32_t k = dml_fsymlib_round(g * 0.5);
    int32_t body;
    if (blen < h) {
        body = blen;
        f = dml_fsymlib_line(DML_F_SYM_SQUARE, blen, -k, (blen - h) / 2, -k, -((blen - h) / 2));
    } else {
        body = h;
        f = dml_fsymlib_line(DML_F_SYM_SQUARE, h, (h - blen) / 2 - k, 0, -((h - blen) / 2) - k, 0);
    }
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, body > 0));
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_ellipse
 *     Builds an ELLIPSE record: one surface approximating the ellipse.
 * Returns 0, 42001 for a bad record, or a traced status (an ellipse whose
 * smaller half axis does not exceed the tolerance cannot be built). */
int dml__fsymlib_build_ellipse(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_ELLIPSE, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(mat__fill_ellipse(struc->u.ellipse.width, struc->u.ellipse.height, ELLIPSE_TOLERANCE, nullptr, &cont));
    dml_f_struc f = dml_fsymlib_surface(cont);
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_morie
 *     Builds a MORIE record: a cross turned clockwise by the line angle, the
 *     rings and a centre dot; a record with neither gives an empty outline.
 * Returns 0, 42001 for a bad record or a failed allocation, or a traced status. */
int dml__fsymlib_build_morie(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_MORIE, DML_FSYMLIB_STATUS_ARG);
    DML_FSYMLIB_CHECK_CONT(mode, cont_p);
    const auto &m = struc->u.morie;
    dml_fsymlib_draw d;
    dml_fsymlib_draw_init(&d, lyr, mode);
    dml_f_struc f;
    if (m.line_length > 0 && m.line_width > 0) {
        const double half = m.line_length / 2, t = m.line_angle * M_PI / 180.0;
        const int32_t hc = (int32_t)(half * std::cos(t)), hs = (int32_t)(half * std::sin(t));
        f = dml_fsymlib_line(DML_F_SYM_ROUND, m.line_width, -hc, hs, hc, -hs);
        GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
        f = dml_fsymlib_line(DML_F_SYM_ROUND, m.line_width, -hs, -hc, hs, hc);
        GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    }
    if (m.ring_width > 0) {
        int32_t radius = m.ring_gap + 2 * (m.ring_width / 2);
        for (int i = 0; i < m.num_rings; i++) {
            std::memset(&f, 0, sizeof(f));
            F_SET_TYPE(&f, DML_F_TYPE_ARC);
            F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
            F_SET_ARC_CW(&f, 1);
            f.sym = m.ring_width;
            f.f.arc = {radius, 0, radius, 0, 0, 0};
            GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
            radius += m.ring_gap + m.ring_width / 2;
        }
        f = dml_fsymlib_line(DML_F_SYM_ROUND, m.ring_width, 0, 0, 0, 0);
        GEN_RAISE(dml_fsymlib_draw_f(&d, &f, true));
    }
    if (mode == DML_FSYMLIB_MODE_CONT && d.num == 0) {
        GEN_RAISE(mat__cont_alloc(10, cont_p, __FILE__, __LINE__));
        return E_OK;
    }
    GEN_RAISE(dml_fsymlib_draw_end(&d, cont_p));
    return E_OK;
}

/* dml__fsymlib_build_hole
 *     Builds a HOLE record: one round pad of the diameter. In contour mode
 *     nothing is drawn and *cont_p is left as it is.
 * Returns 0, 42001 for a bad record, or a traced status. */
int dml__fsymlib_build_hole(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)cont_p;
    GEN_ASSERT(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_HOLE, DML_FSYMLIB_STATUS_ARG);
    if (mode == DML_FSYMLIB_MODE_CONT)
        return E_OK;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
    f.sym = struc->u.hole.diameter;
    GEN_RAISE(dml__f_add(lyr, &f, nullptr, nullptr));
    return E_OK;
}
