/* dml_ftravel_draw.cpp
 *     The drawing traversal: travels a layer as the layer traversal does and
 *     turns every feature into drawing primitives (circles, rectangles,
 *     segments, arcs, boxes, polygons) grouped by kind and size in one batch
 *     of one polarity, handed to the renderer's batch routine at every change
 *     of polarity, past 199,999 primitives and at the end. Features of a few
 *     pixels become a square or a dot; surface vertices can be collected. */
#include "dml_ftravel_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>

/* The drawing parameters of the layer being drawn. */
struct dml_ftravel_draw_par {
    int w2px, w1px, rout_width, w2px_pad, w3px, width_code;
    double ratio;
    dml_ftravel_batch_rtn batch_rtn;
    void *user_data;
    int show_vertices;
    int partition;
    int mode;
    const mat_limits_struc *window;
};

static gdm_draw_batch dml_ftravel_batch;
static int dml_ftravel_pol = -1;
static dml_ftravel_draw_par dml_ftravel_dp;

/* Surface vertices collected for the vertex display. */
static mat_point_struc *dml_ftravel_vert = nullptr;
static int dml_ftravel_num_vert = 0, dml_ftravel_alloc_vert = 0;

/* The point list of the polygon being written, kept between polygons. */
static mat_point_struc *dml_ftravel_pts = nullptr;
static int dml_ftravel_alloc_pts = 0;

static int32_t dml_ftravel_draw_round(double v)
{
    return (int32_t)(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
}

/* ---- The batch ---- */

static void dml_ftravel_list_reset(gdm_draw_list *l)
{
    for (int i = 0; i < l->num; i++)
        l->elem[i].num = 0;
    l->num = 0;
    l->last_size = l->last_ind = -1;
}

/* Empties the batch, keeping every array for reuse. */
static void dml_ftravel_batch_reset(void)
{
    gdm_draw_batch *b = &dml_ftravel_batch;
    b->count = 0;
    dml_ftravel_list_reset(&b->circles);
    dml_ftravel_list_reset(&b->rects);
    dml_ftravel_list_reset(&b->segs_round);
    dml_ftravel_list_reset(&b->segs_flat);
    dml_ftravel_list_reset(&b->arcs);
    b->num_boxes = 0;
    b->poly_len = 0;
}

/* Frees a keyed list's arrays after a failed growth. */
static void dml_ftravel_list_free(gdm_draw_list *l)
{
    for (int i = 0; i < l->alloc; i++)
        if (L_PTR(l->elem[i].elem))
            GEN_FREE(l->elem[i].elem);
    if (L_PTR(l->elem))
        GEN_FREE(l->elem);
    std::memset(l, 0, sizeof(*l));
    l->last_size = l->last_ind = -1;
}

/* The sub-list of a key other than the last one looked up, made at its
 * sorted place when missing. */
static int dml_ftravel_sub_find(gdm_draw_list *l, int size, gdm_draw_sub **sub_p)
{
    int lo = 0, hi = l->num;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (l->elem[mid].size < size)
            lo = mid + 1;
        else
            hi = mid;
    }
    int i = lo;
    if (i >= l->num || l->elem[i].size != size) {
        if (l->num == l->alloc) {
            void *_new_buf = GEN_REALLOC(l->elem, sizeof(gdm_draw_sub) * (size_t)(l->alloc + 10));
            if (!L_PTR(_new_buf)) {
                dml_ftravel_list_free(l);
                GEN_ASSERT(L_PTR(_new_buf), DML_FTRAVEL_STATUS_ARG);
            }
            l->elem = (gdm_draw_sub *)_new_buf;
            std::memset(l->elem + l->alloc, 0, sizeof(gdm_draw_sub) * 10);
            l->alloc += 10;
        }
        gdm_draw_sub spare = l->elem[l->num];
        std::memmove(l->elem + i + 1, l->elem + i, sizeof(gdm_draw_sub) * (size_t)(l->num - i));
        spare.size = size;
        spare.num = 0;
        l->elem[i] = spare;
        l->num++;
    }
    GEN_ASSERT(!(size != l->elem[i].size), DML_FTRAVEL_STATUS_ARG);
    l->last_size = size;
    l->last_ind = i;
    *sub_p = &l->elem[i];
    return E_OK;
}

/* The sub-list of a key, made at its sorted place when missing. */
static inline int dml_ftravel_sub(gdm_draw_list *l, int size, gdm_draw_sub **sub_p)
{
    if (l->last_ind >= 0 && l->last_size == size) {
        *sub_p = &l->elem[l->last_ind];
        return E_OK;
    }
    return dml_ftravel_sub_find(l, size, sub_p);
}

/* The growth of a shape array: 50 while small, then doubling (at least
 * 2,000 shapes past 1,000). */
static int dml_ftravel_shape_grow(int alloc)
{
    return alloc <= 50 ? 50 : alloc <= 1000 ? alloc : std::max(alloc, 2000);
}

/* Room for one more shape in a full sub-list of l. */
static int dml_ftravel_sub_grow(gdm_draw_list *l, gdm_draw_sub *sub)
{
    int status = dml_ftravel_grow_by((void **)&sub->elem, &sub->num, &sub->alloc, (int)sizeof(mat_shape_struc),
                                     dml_ftravel_shape_grow(sub->alloc));
    if (status != E_OK) {
        dml_ftravel_list_free(l);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* A new shape of a keyed list, all zero but its type, counted in the
 * batch: *shape_p is where the caller writes it. */
static inline int dml_ftravel_add(gdm_draw_list *l, int size, int type, mat_shape_struc **shape_p)
{
    gdm_draw_sub *sub = nullptr;
    GEN_RAISE(dml_ftravel_sub(l, size, &sub));
    if (sub->num == sub->alloc)
        GEN_RAISE(dml_ftravel_sub_grow(l, sub));
    mat_shape_struc *s = &sub->elem[sub->num++];
    std::memset(s, 0, sizeof(*s));
    s->type = type;
    dml_ftravel_batch.count++;
    *shape_p = s;
    return E_OK;
}

static inline int dml_ftravel_hairline(mat_point_struc p1, mat_point_struc p2)
{
    mat_shape_struc *s = nullptr;
    GEN_RAISE(dml_ftravel_add(&dml_ftravel_batch.segs_round, 0, MAT_SHAPE_LINE, &s));
    s->s.line.seg = {p1, p2};
    return E_OK;
}

static int dml_ftravel_flat(mat_point_struc p1, mat_point_struc p2, int w)
{
    mat_shape_struc *s = nullptr;
    GEN_RAISE(dml_ftravel_add(&dml_ftravel_batch.segs_flat, w, MAT_SHAPE_LINE, &s));
    s->s.line.seg = {p1, p2};
    s->s.line.w = (w & ~1) | 1;
    return E_OK;
}

/* A circle of diameter d; with near, dropped when the last circle of its
 * group lies within 10 units. */
static inline int dml_ftravel_circle(mat_point_struc p, int d, int near)
{
    if (near) {
        gdm_draw_sub *sub = nullptr;
        GEN_RAISE(dml_ftravel_sub(&dml_ftravel_batch.circles, d, &sub));
        if (sub->num > 0) {
            const mat_point_struc &q = sub->elem[sub->num - 1].s.circle.pc;
            if (std::llabs((long long)q.x - p.x) <= 10 && std::llabs((long long)q.y - p.y) <= 10)
                return E_OK;
        }
    }
    mat_shape_struc *s = nullptr;
    GEN_RAISE(dml_ftravel_add(&dml_ftravel_batch.circles, d, MAT_SHAPE_CIRCLE, &s));
    s->s.circle.pc = p;
    s->s.circle.r = d / 2;
    return E_OK;
}

/* A square of side a centred on p. */
static inline int dml_ftravel_square(mat_point_struc p, int a)
{
    mat_shape_struc *s = nullptr;
    GEN_RAISE(dml_ftravel_add(&dml_ftravel_batch.rects, a, MAT_SHAPE_RECT, &s));
    s->s.rect.pll = {p.x - a / 2, p.y - a / 2};
    s->s.rect.w = s->s.rect.h = a;
    return E_OK;
}

static int dml_ftravel_box(int x, int y, int w, int h)
{
    gdm_draw_batch *b = &dml_ftravel_batch;
    if (b->num_boxes == b->alloc_boxes)
        GEN_RAISE(dml_ftravel_grow_by((void **)&b->boxes, &b->num_boxes, &b->alloc_boxes, (int)sizeof(mat_shape_struc),
                                      dml_ftravel_shape_grow(b->alloc_boxes)));
    mat_shape_struc &s = b->boxes[b->num_boxes++];
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {x, y};
    s.s.rect.w = w;
    s.s.rect.h = h;
    b->count++;
    return E_OK;
}

/* An arc of width w (0: a hairline, kept under key 0). */
static int dml_ftravel_arc(const mat_curve_struc &c, int w)
{
    mat_shape_struc *s = nullptr;
    GEN_RAISE(dml_ftravel_add(&dml_ftravel_batch.arcs, w, MAT_SHAPE_ARC, &s));
    s->s.arc.curve = c;
    s->s.arc.w = w & ~1;
    return E_OK;
}

static int dml_ftravel_vert_add(mat_point_struc p)
{
    if (dml_ftravel_num_vert == dml_ftravel_alloc_vert)
        GEN_RAISE(dml_ftravel_grow_by((void **)&dml_ftravel_vert, &dml_ftravel_num_vert, &dml_ftravel_alloc_vert,
                                      (int)sizeof(mat_point_struc), std::clamp(dml_ftravel_alloc_vert * 2, 1000, 1000000)));
    dml_ftravel_vert[dml_ftravel_num_vert++] = p;
    return E_OK;
}

/* ---- Lines, arcs, pads and surfaces ---- */

/* The four sides of the rectangle p1-p2 widened by n on both sides. */
static int dml_ftravel_sides(mat_point_struc p1, mat_point_struc p2, mat_point_struc n)
{
    mat_point_struc a = {p1.x + n.x, p1.y + n.y}, b = {p2.x + n.x, p2.y + n.y};
    mat_point_struc c = {p2.x - n.x, p2.y - n.y}, d = {p1.x - n.x, p1.y - n.y};
    GEN_RAISE(dml_ftravel_hairline(a, b));
    GEN_RAISE(dml_ftravel_hairline(b, c));
    GEN_RAISE(dml_ftravel_hairline(c, d));
    GEN_RAISE(dml_ftravel_hairline(d, a));
    return E_OK;
}

/* The width a feature is drawn at: rout features at the rout width. */
static int dml_ftravel_width(const dml_f_struc *f)
{
    if ((f->word & 0x80000000u) && dml_ftravel_dp.rout_width != 0)
        return dml_ftravel_dp.rout_width;
    return f->sym;
}

/* A square line whose ends are pushed out by u: a flat line, or its
 * outline. */
static int dml_ftravel_line_square(mat_point_struc p1, mat_point_struc p2, mat_point_struc u, int w)
{
    mat_point_struc q1 = {p1.x - u.x, p1.y - u.y}, q2 = {p2.x + u.x, p2.y + u.y};
    if (dml_ftravel_dp.width_code == 0)
        GEN_RAISE(dml_ftravel_flat(q1, q2, w));
    else
        GEN_RAISE(dml_ftravel_sides(q1, q2, {-u.y, u.x}));
    return E_OK;
}

static int dml_ftravel_draw_line(const dml_f_struc *f, const mat_trans_struc *t)
{
    const dml_ftravel_draw_par &dp = dml_ftravel_dp;
    int w = dml_ftravel_width(f), h = (w + 1) / 2;
    mat_point_struc p1 = {f->f.line.xs, f->f.line.ys}, p2 = {f->f.line.xe, f->f.line.ye};
    if (L_PTR(t)) {
        mat__trans_point(&p1, t);
        mat__trans_point(&p2, t);
    }
    if (dp.width_code == 1) {
        GEN_RAISE(dml_ftravel_hairline(p1, p2));
        return E_OK;
    }
    int square = F_SYM_TYPE(f) == DML_F_SYM_SQUARE;
    long long dx = (long long)p2.x - p1.x, dy = (long long)p2.y - p1.y;
    if (dx == 0 && dy == 0) {
        if (square && L_PTR(t) && t->angle == -1) {
            double s = h * std::sin(t->rad_angle), c = h * std::cos(t->rad_angle);
            mat_point_struc u = t->mirror ? mat_point_struc{dml_ftravel_draw_round(c), dml_ftravel_draw_round(s)}
                                          : mat_point_struc{dml_ftravel_draw_round(s), dml_ftravel_draw_round(c)};
            GEN_RAISE(dml_ftravel_line_square(p1, p2, u, w));
        } else if (square) {
            GEN_RAISE(dml_ftravel_square(p1, w));
        } else {
            GEN_RAISE(dml_ftravel_circle(p1, w, 1));
        }
        return E_OK;
    }
    int diagonal = dx != 0 && dy != 0;
    if ((diagonal || !square) && w <= dp.w1px) {
        GEN_RAISE(dml_ftravel_hairline(p1, p2));
        return E_OK;
    }
    int circles = !square && (dp.width_code == 2 || w >= dp.w2px);
    if (diagonal) {
        double a = std::atan2((double)dy, (double)dx);
        mat_point_struc u = {dml_ftravel_draw_round(h * std::cos(a)), dml_ftravel_draw_round(h * std::sin(a))};
        if (square) {
            GEN_RAISE(dml_ftravel_line_square(p1, p2, u, w));
        } else if (dp.width_code == 0) {
            GEN_RAISE(dml_ftravel_flat(p1, p2, w));
        } else {
            GEN_RAISE(dml_ftravel_sides(p1, p2, {-u.y, u.x}));
        }
    } else if (dy == 0) {
        int x = std::min(p1.x, p2.x), len = (int)std::llabs(dx);
        if (square)
            GEN_RAISE(dml_ftravel_box(x - h, p1.y - h, len + w, w));
        else
            GEN_RAISE(dml_ftravel_box(x, p1.y - h, len, w));
    } else {
        int y = std::min(p1.y, p2.y), len = (int)std::llabs(dy);
        if (square)
            GEN_RAISE(dml_ftravel_box(p1.x - h, y - h, w, len + w));
        else
            GEN_RAISE(dml_ftravel_box(p1.x - h, y, w, len));
    }
    if (circles) {
        GEN_RAISE(dml_ftravel_circle(p1, w, 1));
        GEN_RAISE(dml_ftravel_circle(p2, w, 0));
    }
    return E_OK;
}

static int dml_ftravel_draw_arc(const dml_f_struc *f, const mat_trans_struc *t)
{
    const dml_ftravel_draw_par &dp = dml_ftravel_dp;
    int w = dml_ftravel_width(f);
    mat_curve_struc c;
    c.ps = {f->f.arc.xs, f->f.arc.ys};
    c.pe = {f->f.arc.xe, f->f.arc.ye};
    c.pc = {f->f.arc.xc, f->f.arc.yc};
    int cw = F_ARC_CW(f) ^ (L_PTR(t) && t->mirror ? 1 : 0);
    c.flags = cw ? MAT_CURVE_CW : 0;
    if (L_PTR(t)) {
        mat__trans_point(&c.ps, t);
        mat__trans_point(&c.pe, t);
        mat__trans_point(&c.pc, t);
    }
    if (dp.width_code == 0) {
        GEN_RAISE(dml_ftravel_arc(c, w));
    } else if (dp.width_code == 1 || (dp.width_code == 2 && w <= dp.w1px)) {
        GEN_RAISE(dml_ftravel_arc(c, 0));
    } else if (dp.width_code == 2) {
        double d = 0, ang = 0, sweep = 0;
        GEN_RAISE(mat__trans_curve_to_angles(0, &c, &d, &ang, &sweep));
        mat_curve_struc outer = c, inner = c;
        double d_out = d + w, d_in = d - w > 0 ? d - w : 1;
        GEN_RAISE(mat__trans_curve_to_angles(1, &outer, &d_out, &ang, &sweep));
        GEN_RAISE(mat__trans_curve_to_angles(1, &inner, &d_in, &ang, &sweep));
        GEN_RAISE(dml_ftravel_arc(outer, 0));
        GEN_RAISE(dml_ftravel_arc(inner, 0));
        GEN_RAISE(dml_ftravel_circle(c.ps, w, 1));
        GEN_RAISE(dml_ftravel_circle(c.pe, w, 0));
    } else {
        GEN_ASSERT(0, DML_FTRAVEL_STATUS_ARG);
    }
    return E_OK;
}

/* The edges of one polygon as hairlines under T; with vertices their start
 * points join the vertex list. */
static int dml_ftravel_edges(mat_cont_struc *poly, const mat_trans_struc *t, int vertices)
{
    int nedge = C_POLY_NEDGE(poly);
    for (int e = 0; e < nedge; e++) {
        const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + e];
        mat_point_struc start;
        if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
            mat_point_struc p1 = edge->e.seg.ps, p2 = edge->e.seg.pe;
            if (L_PTR(t)) {
                mat__trans_point(&p1, t);
                mat__trans_point(&p2, t);
            }
            GEN_RAISE(dml_ftravel_hairline(p1, p2));
            start = p1;
        } else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
            mat_curve_struc c = edge->e.curve;
            if (L_PTR(t)) {
                mat__trans_point(&c.ps, t);
                mat__trans_point(&c.pe, t);
                mat__trans_point(&c.pc, t);
                if (t->mirror)
                    c.flags ^= MAT_CURVE_CW;
            }
            GEN_RAISE(dml_ftravel_arc(c, 0));
            start = c.ps;
        } else {
            continue;
        }
        if (vertices)
            GEN_RAISE(dml_ftravel_vert_add(start));
    }
    return E_OK;
}

/* Writes one polygon into the polygon buffer, its points under T. */
static int dml_ftravel_poly_record(mat_cont_struc *poly, const mat_trans_struc *t, int flags, int sym)
{
    gdm_draw_batch *b = &dml_ftravel_batch;
    int n = 0;
    GEN_RAISE(mat__poly_to_points_box(poly, 0, const_cast<mat_trans_struc *>(t),
                                      const_cast<mat_limits_struc *>(dml_ftravel_dp.window), dml_ftravel_dp.ratio,
                                      &dml_ftravel_pts, &n, &dml_ftravel_alloc_pts));
    if (b->poly_len + n + 2 >= b->poly_alloc)
        GEN_RAISE(dml_ftravel_grow_by((void **)&b->poly, &b->poly_len, &b->poly_alloc, 2 * (int)sizeof(int32_t),
                                      std::max(n + 20002, b->poly_alloc)));
    int32_t *r = b->poly + 2 * b->poly_len;
    r[0] = flags;
    r[1] = n;
    r[2] = sym;
    r[3] = 0;
    for (int i = 0; i < n; i++) {
        r[4 + 2 * i] = dml_ftravel_pts[i].x;
        r[5 + 2 * i] = dml_ftravel_pts[i].y;
    }
    b->poly_len += n + 2;
    b->count++;
    return E_OK;
}

static int dml_ftravel_boxes_near(const mat_limits_struc &a, const mat_limits_struc &b, int tol)
{
    return std::llabs((long long)a.x_min - b.x_min) <= tol || std::llabs((long long)a.x_max - b.x_max) <= tol ||
           std::llabs((long long)a.y_min - b.y_min) <= tol || std::llabs((long long)a.y_max - b.y_max) <= tol;
}

/* A surface's contour under T: a square or a dot when small, else polygon
 * by polygon (records when filled, edges otherwise). */
static int dml_ftravel_draw_cont(mat_cont_struc *cont, int sym, const mat_trans_struc *t, int w1px, int vertices)
{
    const dml_ftravel_draw_par &dp = dml_ftravel_dp;
    /* a contour, or a stand-alone polygon (a contourized pad) */
    int start = 0, nrec = 0;
    if (!dml_ftravel_cont_records(cont, &start, &nrec))
        return E_OK;
    const mat_limits_struc box = cont[1].e.lim.box;
    long long wx = (long long)box.x_max - box.x_min, wy = (long long)box.y_max - box.y_min;
    if (wx <= 0 || wy <= 0)
        return E_OK;
    mat_point_struc c = {(int32_t)(((long long)box.x_min + box.x_max) / 2),
                         (int32_t)(((long long)box.y_min + box.y_max) / 2)};
    if (L_PTR(t))
        mat__trans_point(&c, t);
    if (wx <= dp.w2px_pad && wy <= dp.w2px_pad) {
        GEN_RAISE(dml_ftravel_square(c, (int)wx));
        return E_OK;
    }
    if (wx <= dp.w3px && wy <= dp.w3px) {
        GEN_RAISE(dml_ftravel_circle(c, (int)wx, 0));
        return E_OK;
    }
    mat_limits_struc win = {0, 0, 0, 0};
    if (L_PTR(dp.window)) {
        win = *dp.window;
        if (L_PTR(t))
            mat__trans_limits_rev(&win, t);
    }
    int holes = 0;
    for (int r = start; r < nrec; r += MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(&cont[r]))
        holes |= C_TYPE(&cont[r]) == MAT_CONT_TYPE_POLY && !C_POLY_ISLAND(&cont[r]);
    int first = 1, have_isl = 0, num_ps = dml_ftravel_batch.poly_len;
    mat_limits_struc isl_box = box;
    auto draw_poly = [&](mat_cont_struc *poly) -> int {
        const mat_limits_struc pb = C_POLY_LIMITS(poly);
        if (L_PTR(dp.window) &&
            (pb.x_max < win.x_min || pb.x_min > win.x_max || pb.y_max < win.y_min || pb.y_min > win.y_max))
            return E_OK;
        int island = C_POLY_ISLAND(poly);
        if (dp.width_code != 0) {
            GEN_RAISE(dml_ftravel_edges(poly, t, vertices));
            return E_OK;
        }
        int edges = 0;
        if (island) {
            isl_box = pb;
            have_isl = 1;
        } else if (have_isl && dml_ftravel_boxes_near(pb, isl_box, w1px)) {
            edges = 1;
        }
        int flags = island ? GDM_POLY_ISLAND : 0;
        if (first) {
            int num_p = dml_ftravel_batch.poly_len;
            GEN_ASSERT(num_p == num_ps, DML_FTRAVEL_STATUS_ARG);
            flags |= GDM_POLY_FIRST | (holes ? GDM_POLY_HOLES : 0) | (sym != 0 ? GDM_POLY_SYM : 0);
            first = 0;
        }
        GEN_RAISE(dml_ftravel_poly_record(poly, t, flags, sym));
        if (edges)
            GEN_RAISE(dml_ftravel_edges(poly, t, vertices));
        return E_OK;
    };
    if (dp.partition && holes) {
        /* cut into simple polygons first; the list is released on every exit */
        mat_fill_poly_list poly_list1 = {};
        struct list_guard {
            mat_fill_poly_list *l;
            ~list_guard()
            {
                if (l->magic == PL_MAGIC)
                    mat__fill_poly_list_free(l, 1);
            }
        } guard{&poly_list1};
        GEN_RAISE(mat__fill_partition(cont, 0, 0, &poly_list1));
        GEN_ASSERT(poly_list1.num > 1, DML_FTRAVEL_STATUS_ARG);
        for (int i = 0; i < poly_list1.num; i++)
            GEN_RAISE(draw_poly(poly_list1.polys[i]));
        return E_OK;
    }
    for (int r = start; r < nrec; r += MAT_CONT_POLY_HDR_NUM + C_POLY_NEDGE(&cont[r])) {
        mat_cont_struc *poly = &cont[r];
        if (C_TYPE(poly) != MAT_CONT_TYPE_POLY)
            break;
        GEN_RAISE(draw_poly(poly));
    }
    return E_OK;
}

/* A square pad at a free angle: its square as a contour, placed by the pad
 * and T, drawn as a surface. */
static int dml_ftravel_draw_square_pad(const dml_f_struc *f, const mat_trans_struc *t)
{
    cont_op op;
    std::memset(&op, 0, sizeof(op));
    op.shape.type = MAT_SHAPE_SQUARE;
    op.shape.s.square.pc = {0, 0};
    op.shape.s.square.r = f->sym / 2;
    op.op = CONT_OP_UNION;
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(mat__cop_contourize(&op, 1, nullptr, &cont));
    mat_trans_struc pt;
    int status = dml_ftravel_pad_trans(f, 0, t, &pt);
    if (status == E_OK)
        status = dml_ftravel_draw_cont(cont, 0, &pt, 0, 0);
    mat__cont_free(cont);
    GEN_RAISE(status);
    return E_OK;
}

static int dml_ftravel_draw_pad(const dml_f_struc *f, const mat_trans_struc *t)
{
    mat_point_struc p = {f->f.pad.x, f->f.pad.y};
    if (L_PTR(t))
        mat__trans_point(&p, t);
    switch (F_SYM_TYPE(f)) {
    case DML_F_SYM_ROUND: GEN_RAISE(dml_ftravel_circle(p, f->sym, 0)); break;
    case DML_F_SYM_SQUARE:
        if (F_ORIENT(f) == DML_F_ORIENT_FREE || (L_PTR(t) && t->angle == -1))
            GEN_RAISE(dml_ftravel_draw_square_pad(f, t));
        else
            GEN_RAISE(dml_ftravel_square(p, f->sym));
        break;
    default: GEN_ASSERT(0, DML_FTRAVEL_STATUS_ARG);
    }
    return E_OK;
}

/* The per-feature step of the drawing: flushes on a change of polarity or
 * a full batch, then adds the feature's primitives. */
static int dml_ftravel_draw_f(const dml_f_struc *f, const mat_trans_struc *t, int lyrid, int vertices)
{
    gdm_draw_batch *b = &dml_ftravel_batch;
    int pol = F_POLARITY(f) ^ (L_PTR(t) ? (t->negative & 1) : 0);
    if (pol != dml_ftravel_pol || b->count > DML_FTRAVEL_FLUSH_COUNT) {
        if (dml_ftravel_pol != -1 || b->count > DML_FTRAVEL_FLUSH_COUNT)
            GEN_RAISE(dml_ftravel_dp.batch_rtn(b, dml_ftravel_pol, dml_ftravel_dp.user_data, 0));
        dml_ftravel_batch_reset();
        dml_ftravel_pol = pol;
    }
    if (dml_ftravel_dp.mode == 1 && F_IND(f) >= 0) {
        ind_str related = {nullptr, 0, 0};
        GEN_RAISE(dml__fcg_get_sel_f_by_f(lyrid, F_IND(f), 0, &related));
        if (related.num_ind > 0) {
            for (int i = 0; i < related.num_ind; i++) {
                dml_f_struc g;
                std::memset(&g, 0, sizeof(g));
                GEN_RAISE(dml__fcg_get_f_by_fc(lyrid, i, &g));
                g.ind = -1;
                int status = dml_ftravel_draw_f(&g, t, lyrid, vertices);
                dml__f_arr_free(&g, 1);
                GEN_RAISE(status);
            }
            return E_OK;
        }
    }
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE: GEN_RAISE(dml_ftravel_draw_line(f, t)); break;
    case DML_F_TYPE_PAD: GEN_RAISE(dml_ftravel_draw_pad(f, t)); break;
    case DML_F_TYPE_SURFACE:
        GEN_RAISE(dml_ftravel_draw_cont(F_SURFACE_CONT(f), f->sym, t, dml_ftravel_dp.w1px, vertices));
        break;
    case DML_F_TYPE_ARC: GEN_RAISE(dml_ftravel_draw_arc(f, t)); break;
    default: GEN_ASSERT(0, DML_FTRAVEL_STATUS_ARG);
    }
    return E_OK;
}

/* The feature step of the fast traversal: the stored feature itself with
 * the current transform. */
static int dml_ftravel_draw_step(const dml_ftravel_run *run, const dml_ftravel_loop *lp, const dml_f_struc *f,
                                 int scale_flag, void *data)
{
    (void)run, (void)scale_flag, (void)data;
    /* a round pad or a square one at a quarter turn, without a transform,
     * that neither ends the batch nor stands for related features: its
     * circle or square straight away */
    if (lp->present == nullptr && F_TYPE(f) == DML_F_TYPE_PAD && (int)F_POLARITY(f) == dml_ftravel_pol &&
        dml_ftravel_batch.count <= DML_FTRAVEL_FLUSH_COUNT && (dml_ftravel_dp.mode != 1 || F_IND(f) < 0)) {
        const mat_point_struc p = {f->f.pad.x, f->f.pad.y};
        if (F_SYM_TYPE(f) == DML_F_SYM_ROUND) {
            GEN_RAISE(dml_ftravel_circle(p, f->sym, 0));
            return E_OK;
        }
        if (F_SYM_TYPE(f) == DML_F_SYM_SQUARE && F_ORIENT(f) != DML_F_ORIENT_FREE) {
            GEN_RAISE(dml_ftravel_square(p, f->sym));
            return E_OK;
        }
    }
    GEN_RAISE(dml_ftravel_draw_f(f, lp->present, lp->lyrid, lp->top && dml_ftravel_dp.show_vertices));
    return E_OK;
}

/* The routine of the general traversal when the drawing scales. */
static int dml_ftravel_draw_cb(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)user_data;
    GEN_RAISE(dml_ftravel_draw_f(f, dml_ftravel_trans_present(trans) ? trans : nullptr, lyrid, 0));
    return E_OK;
}

/* dml__ftravel_draw
 *     Draws one layer: travels it by the record's window, mode, index list,
 *     nested steps, text mode, stored feature and scale, and hands batches of
 *     primitives of one polarity to batch_rtn (the last one with
 *     show_vertices). The lengths are world lengths of 1, 2 and 3 pixels;
 *     width_code 0 filled, 1 centre lines, 2 outlines.
 * Returns 0, 45001, 45002, 45003, or a failure of the batch routine or the
 * traversal (batches handed before it stay drawn). */
static int dml_ftravel_draw_do(int lyrid, const dml_ftravel_struc *ftravel, const mat_trans_struc *trans, int w2px,
                               int w1px, int rout_width, int w2px_pad, int w3px, int width_code, double ratio,
                               dml_ftravel_batch_rtn batch_rtn, int show_vertices, int partition);

static int dml_ftravel_depth = 0;

/* A drawing may start inside another one (the break routine lets a paint
 * event through): the outer drawing's pending batch is handed to its own
 * routine first, and its parameters come back when the inner one ends. */
int dml__ftravel_draw(int lyrid, const dml_ftravel_struc *ftravel, const mat_trans_struc *trans, int w2px,
                      int w1px, int rout_width, int w2px_pad, int w3px, int width_code, double ratio,
                      dml_ftravel_batch_rtn batch_rtn, int show_vertices, int partition)
{
    const bool nested = dml_ftravel_depth > 0;
    const dml_ftravel_draw_par outer = dml_ftravel_dp;
    if (nested && dml_ftravel_pol != -1) {
        GEN_RAISE(outer.batch_rtn(&dml_ftravel_batch, dml_ftravel_pol, outer.user_data, 0));
        dml_ftravel_batch_reset();
        dml_ftravel_pol = -1;
    }
    dml_ftravel_depth++;
    const int status = dml_ftravel_draw_do(lyrid, ftravel, trans, w2px, w1px, rout_width, w2px_pad, w3px,
                                           width_code, ratio, batch_rtn, show_vertices, partition);
    dml_ftravel_depth--;
    if (nested) {
        dml_ftravel_dp = outer;
        dml_ftravel_batch_reset();
        dml_ftravel_pol = -1;
    }
    GEN_RAISE(status);
    return E_OK;
}

static int dml_ftravel_draw_do(int lyrid, const dml_ftravel_struc *ftravel, const mat_trans_struc *trans, int w2px,
                               int w1px, int rout_width, int w2px_pad, int w3px, int width_code, double ratio,
                               dml_ftravel_batch_rtn batch_rtn, int show_vertices, int partition)
{
    dml_ftravel_batch_rtn cb = batch_rtn;
    GEN_ASSERT(IS_LYR (lyrid), DML_FTRAVEL_STATUS_ARG);
    GEN_ASSERT(L_PTR (ftravel) && L_PTR (cb), DML_FTRAVEL_STATUS_ARG);
    dml_ftravel_batch_reset();
    dml_ftravel_pol = -1;
    dml_ftravel_draw_par &dp = dml_ftravel_dp;
    dp = {w2px, w1px, rout_width, w2px_pad, w3px, width_code, ratio, batch_rtn, ftravel->user_data,
          show_vertices, partition, ftravel->mode, ftravel->window};
    dml_ftravel_struc rec;
    int status = E_OK;
    if (ftravel->scale_mode != 0) {
        rec = *ftravel;
        rec.break_sym = rec.break_text = 1;
        rec.no_f_dup = rec.no_trans = 0;
        rec.with_extended = 0;
        rec.cb = dml_ftravel_draw_cb;
        status = dml__ftravel_lyr(lyrid, &rec, trans);
    } else {
        std::memset(&rec, 0, sizeof(rec));
        rec.window = ftravel->window;
        rec.mode = ftravel->mode;
        rec.ind = ftravel->ind;
        rec.sr_travel = ftravel->sr_travel;
        rec.text_mode = ftravel->text_mode;
        rec.sym_f = ftravel->sym_f;
        rec.user_data = ftravel->user_data;
        rec.break_sym = rec.break_text = rec.no_f_dup = 1;
        rec.xscale = rec.yscale = 1.0;
        long long counted = 0;
        dml_ftravel_run run;
        std::memset(&run, 0, sizeof(run));
        run.counted = &counted;
        run.draw = 1;
        run.step = dml_ftravel_draw_step;
        status = dml_ftravel_level(&run, lyrid, &rec, lyrid, trans, 0, 0);
    }
    GEN_RAISE(status);
    if (dml_ftravel_pol != -1)
        GEN_RAISE(batch_rtn(&dml_ftravel_batch, dml_ftravel_pol, dp.user_data, show_vertices));
    return E_OK;
}

/* dml__ftravel_vert_clear
 *     Empties the vertex list and frees it. */
int dml__ftravel_vert_clear(void)
{
    if (L_PTR(dml_ftravel_vert))
        GEN_FREE(dml_ftravel_vert);
    dml_ftravel_vert = nullptr;
    dml_ftravel_num_vert = dml_ftravel_alloc_vert = 0;
    return E_OK;
}

/* dml__ftravel_vert_free
 *     The same as dml__ftravel_vert_clear. */
int dml__ftravel_vert_free(void)
{
    return dml__ftravel_vert_clear();
}

/* dml__ftravel_vert_next
 *     The vertex at *current_p, advancing it; *no_more_p set at the end. */
int dml__ftravel_vert_next(mat_point_struc *vert_p, int *current_p, int *no_more_p)
{
    GEN_ASSERT(L_PTR (vert_p) && L_PTR (current_p) && L_PTR (no_more_p), DML_FTRAVEL_STATUS_ARG);
    if (*current_p >= 0 && *current_p < dml_ftravel_num_vert) {
        *vert_p = dml_ftravel_vert[*current_p];
        (*current_p)++;
        *no_more_p = 0;
    } else {
        *no_more_p = 1;
    }
    return E_OK;
}
