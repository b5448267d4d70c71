/* Coverage check of a surface fill for the fill tests: the strokes of a
 * fill_lines container are united into one contour (lines and arcs with their
 * width, flashes as circles or squares). The contour eroded by t (radius-t
 * strokes along its edges taken away) less the strokes is what the fill left
 * uncovered; the strokes less the contour grown by g (radius-g strokes added)
 * is what the fill painted outside. Each rest must stay below 1 unit² per unit
 * of the contour's perimeter. More than 1,000 strokes are measured tile by
 * tile, so that no one contourization has to unite all of them.
 *   EXPECT_TRUE(mat_fill_covers(contour, &fl, accuracy));         both rests
 *   EXPECT_TRUE(mat_fill_inside(contour, &fl, accuracy + 2));     strokes inside only
 *   mat_fill_cover m = mat_fill_measure(contour, &fl, t, g);       the areas themselves
 * The contour is a contour or a checked stand-alone polygon and is not changed. */
#ifndef JOX_TESTS_MAT_FILL_CHECK_H
#define JOX_TESTS_MAT_FILL_CHECK_H

#include "mat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

/* The measured rests of one fill. */
struct mat_fill_cover {
    bool valid = false; /* false: a contour operation failed (see error) */
    std::string error;
    double missing = 0;   /* area of the eroded contour the strokes leave uncovered */
    double outside = 0;   /* area of the strokes outside the grown contour */
    double perimeter = 0; /* of the contour: the bound of both rests */
    int num_strokes = 0;
};

/* One stroke as a shape: a line or arc with its width word, a flash as a circle or square. */
inline mat_shape_struc mat_fill_check_line_shape(const fill_line &l)
{
    mat_shape_struc s{};
    const int r = MAT_W_R(l.w);
    if (PT_EQ_INT(l.ps, l.pe)) {
        if (MAT_W_CAP(l.w) == MAT_CAP_SQUARE) {
            s.type = MAT_SHAPE_SQUARE;
            s.s.square.pc = l.ps;
            s.s.square.r = r;
        } else {
            s.type = MAT_SHAPE_CIRCLE;
            s.s.circle.pc = l.ps;
            s.s.circle.r = r;
        }
        return s;
    }
    s.type = MAT_SHAPE_LINE;
    s.s.line.seg.ps = l.ps;
    s.s.line.seg.pe = l.pe;
    s.s.line.w = l.w;
    return s;
}

inline mat_shape_struc mat_fill_check_arc_shape(const fill_arc &a)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_ARC;
    s.s.arc.curve.ps = a.ps;
    s.s.arc.curve.pe = a.pe;
    s.s.arc.curve.pc = a.pc;
    s.s.arc.curve.flags = (a.cw & 1u) ? MAT_CURVE_CW : 0u;
    s.s.arc.w = a.w;
    return s;
}

/* A box of the plane. */
struct mat_fill_check_box {
    double x_min, y_min, x_max, y_max;
    bool meets(const mat_fill_check_box &o) const
    {
        return x_min <= o.x_max && o.x_min <= x_max && y_min <= o.y_max && o.y_min <= y_max;
    }
};

/* The box a stroke paints (its path grown by its radius). */
inline mat_fill_check_box mat_fill_check_line_box(const fill_line &l)
{
    const double r = MAT_W_R(l.w) + 1.0;
    return {std::fmin(l.ps.x, l.pe.x) - r, std::fmin(l.ps.y, l.pe.y) - r, std::fmax(l.ps.x, l.pe.x) + r,
            std::fmax(l.ps.y, l.pe.y) + r};
}

inline mat_fill_check_box mat_fill_check_circle_box(mat_point_struc pc, mat_point_struc p, double w)
{
    const double r = std::hypot((double)p.x - pc.x, (double)p.y - pc.y) + w + 1.0;
    return {pc.x - r, pc.y - r, pc.x + r, pc.y + r};
}

/* The contour's segment and curve records as radius-t round strokes, with
 * their boxes (a curve's box is its whole circle's). */
inline void mat_fill_check_edge_ops(mat_cont_struc *contour, int t, std::vector<cont_op> *ops,
                                    std::vector<mat_fill_check_box> *boxes)
{
    const int nrec = C_LEGAL_CONT(contour) ? C_HDR_NREC(contour) : C_POLY_NEDGE(contour) + MAT_CONT_POLY_HDR_NUM;
    for (int i = 0; i < nrec; i++) {
        const mat_cont_struc &edge = contour[i];
        cont_op op{};
        if (C_TYPE(&edge) == MAT_CONT_TYPE_SEG) {
            op.shape.type = MAT_SHAPE_LINE;
            op.shape.s.line.seg.ps = edge.e.seg.ps;
            op.shape.s.line.seg.pe = edge.e.seg.pe;
            op.shape.s.line.w = MAT_W_MAKE(t, MAT_CAP_ROUND);
            boxes->push_back(mat_fill_check_line_box({edge.e.seg.ps, edge.e.seg.pe, op.shape.s.line.w}));
        } else if (C_TYPE(&edge) == MAT_CONT_TYPE_CURVE) {
            op.shape.type = MAT_SHAPE_ARC;
            op.shape.s.arc.curve = edge.e.curve;
            op.shape.s.arc.w = MAT_W_MAKE(t, MAT_CAP_ROUND);
            boxes->push_back(mat_fill_check_circle_box(edge.e.curve.pc, edge.e.curve.ps, t));
        } else {
            continue;
        }
        op.op = CONT_OP_UNION;
        ops->push_back(op);
    }
}

/* The strokes as shapes, with their boxes. */
inline void mat_fill_check_stroke_ops(const fill_lines *fl, std::vector<cont_op> *ops,
                                      std::vector<mat_fill_check_box> *boxes)
{
    for (int i = 0; i < fl->num; i++) {
        cont_op op{};
        op.shape = mat_fill_check_line_shape(fl->lines[i]);
        op.op = CONT_OP_UNION;
        ops->push_back(op);
        boxes->push_back(mat_fill_check_line_box(fl->lines[i]));
    }
    for (int i = 0; i < fl->num_arcs; i++) {
        const fill_arc &a = fl->arcs[i];
        cont_op op{};
        op.shape = mat_fill_check_arc_shape(a);
        op.op = CONT_OP_UNION;
        ops->push_back(op);
        boxes->push_back(mat_fill_check_circle_box(a.pc, a.ps, MAT_W_R(a.w)));
    }
}

/* A contour as a shape of an operation. */
inline cont_op mat_fill_check_cont_op(mat_cont_struc *contour, int op)
{
    cont_op o{};
    o.shape.type = MAT_SHAPE_CONT;
    o.shape.s.cont = contour;
    o.op = (int16_t)op;
    return o;
}

/* The strokes united into one new contour (*res_p stays null for no strokes). */
inline int mat_fill_check_strokes(const fill_lines *fl, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    std::vector<cont_op> ops;
    std::vector<mat_fill_check_box> boxes;
    mat_fill_check_stroke_ops(fl, &ops, &boxes);
    if (ops.empty())
        return E_OK;
    return mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, res_p);
}

/* The contour eroded (grow 0) or grown (grow 1) by t: radius-t round strokes
 * along every edge taken away from it or added to it. A new contour. */
inline int mat_fill_check_offset(mat_cont_struc *contour, int t, int grow, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    std::vector<cont_op> ops = {mat_fill_check_cont_op(contour, CONT_OP_UNION)};
    std::vector<mat_fill_check_box> boxes;
    mat_fill_check_edge_ops(contour, t, &ops, &boxes);
    for (size_t i = 1; i < ops.size(); i++)
        ops[i].op = grow ? CONT_OP_UNION : CONT_OP_DIFF;
    return mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, res_p);
}

inline double mat_fill_check_area(const mat_cont_struc *cont)
{
    if (cont == nullptr || (C_LEGAL_CONT(cont) && C_HDR_NREC(cont) <= MAT_CONT_CONT_HDR_NUM))
        return 0;
    double area = 0;
    if (mat__cont_area(cont, &area) != E_OK)
        return NAN;
    return std::fabs(area);
}

/* Area of a less b (a or b may be null: no area). */
inline double mat_fill_check_diff_area(mat_cont_struc *a, mat_cont_struc *b, std::string *error)
{
    if (a == nullptr || mat_fill_check_area(a) == 0)
        return 0;
    if (b == nullptr)
        return mat_fill_check_area(a);
    mat_cont_struc *res = nullptr;
    int st = mat__cop_cont_diff(a, b, &res, nullptr);
    if (st != E_OK) {
        *error = "difference failed with " + std::to_string(st);
        return NAN;
    }
    double area = mat_fill_check_area(res);
    mat__cont_free(res);
    return area;
}

/* ---- The measure tile by tile ---- */

/* The shapes of a tile's contourization: the ops whose boxes meet the tile,
 * each with the given operation. */
inline void mat_fill_check_near(const std::vector<cont_op> &all, const std::vector<mat_fill_check_box> &boxes,
                                const mat_fill_check_box &tile, int op, std::vector<cont_op> *ops)
{
    for (size_t i = 0; i < all.size(); i++) {
        if (!boxes[i].meets(tile))
            continue;
        cont_op o = all[i];
        o.op = (int16_t)op;
        ops->push_back(o);
    }
}

inline int mat_fill_check_tile_area(std::vector<cont_op> &ops, double *area_p)
{
    mat_cont_struc *res = nullptr;
    int st = mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &res);
    *area_p = st == E_OK ? mat_fill_check_area(res) : NAN;
    if (res)
        mat__cont_free(res);
    return st;
}

/* The pieces of the measure within one tile: the contour cut to the tile,
 * less its edge strokes of radius erode_t, less the strokes; and the strokes
 * cut to the tile less the contour and its edge strokes of radius grow_t.
 * A tile whose contourization fails is measured again in four quarters. */
struct mat_fill_check_tiles {
    mat_cont_struc *contour;
    std::vector<cont_op> strokes, erode_edges, grow_edges;
    std::vector<mat_fill_check_box> stroke_boxes, erode_boxes, grow_boxes;
    int erode_t;

    int measure(const mat_fill_check_box &tile, int depth, double *missing, double *outside)
    {
        const int x0 = (int)std::floor(tile.x_min), y0 = (int)std::floor(tile.y_min);
        const int x1 = (int)std::ceil(tile.x_max), y1 = (int)std::ceil(tile.y_max);
        cont_op cut{};
        cut.shape.type = MAT_SHAPE_RECT;
        cut.shape.s.rect.pll = {x0, y0};
        cut.shape.s.rect.w = x1 - x0;
        cut.shape.s.rect.h = y1 - y0;
        cut.op = CONT_OP_INTERSECT;
        const mat_fill_check_box b = {(double)x0, (double)y0, (double)x1, (double)y1};
        double m = 0, o = 0;
        int st = E_OK;
        if (erode_t >= 0 && contour != nullptr) {
            std::vector<cont_op> ops = {mat_fill_check_cont_op(contour, CONT_OP_UNION), cut};
            mat_fill_check_near(erode_edges, erode_boxes, b, CONT_OP_DIFF, &ops);
            mat_fill_check_near(strokes, stroke_boxes, b, CONT_OP_DIFF, &ops);
            st = mat_fill_check_tile_area(ops, &m);
        }
        std::vector<cont_op> ops;
        mat_fill_check_near(strokes, stroke_boxes, b, CONT_OP_UNION, &ops);
        if (st == E_OK && !ops.empty()) {
            ops.push_back(cut);
            if (contour != nullptr)
                ops.push_back(mat_fill_check_cont_op(contour, CONT_OP_DIFF));
            mat_fill_check_near(grow_edges, grow_boxes, b, CONT_OP_DIFF, &ops);
            st = mat_fill_check_tile_area(ops, &o);
        }
        if (st != E_OK) {
            if (depth >= 3)
                return st;
            /* quarters cut a little off the middle, away from what met the old cuts */
            const double xm = std::floor((b.x_min + b.x_max) / 2) + 7, ym = std::floor((b.y_min + b.y_max) / 2) + 13;
            const mat_fill_check_box q[4] = {{b.x_min, b.y_min, xm, ym},
                                             {xm, b.y_min, b.x_max, ym},
                                             {b.x_min, ym, xm, b.y_max},
                                             {xm, ym, b.x_max, b.y_max}};
            m = o = 0;
            for (const mat_fill_check_box &t : q) {
                double qm = 0, qo = 0;
                if ((st = measure(t, depth + 1, &qm, &qo)) != E_OK)
                    return st;
                m += qm;
                o += qo;
            }
        }
        *missing += m;
        *outside += o;
        return E_OK;
    }
};

/* The measure over a grid of tiles x tiles across the contour's limits grown
 * by grow_t and the widest stroke. */
inline mat_fill_cover mat_fill_measure_tiled(mat_cont_struc *contour, const fill_lines *fl, int erode_t, int grow_t,
                                             int tiles, mat_fill_cover m)
{
    mat_fill_check_tiles t;
    t.contour = contour;
    t.erode_t = erode_t;
    mat_fill_check_stroke_ops(fl, &t.strokes, &t.stroke_boxes);
    if (erode_t >= 0)
        mat_fill_check_edge_ops(contour, erode_t, &t.erode_edges, &t.erode_boxes);
    mat_fill_check_edge_ops(contour, grow_t, &t.grow_edges, &t.grow_boxes);
    mat_limits_struc lim{};
    if (mat__cont_limits(contour, &lim) != E_OK) {
        m.error = "no limits";
        return m;
    }
    mat_fill_check_box all = {(double)lim.x_min, (double)lim.y_min, (double)lim.x_max, (double)lim.y_max};
    for (const mat_fill_check_box &b : t.stroke_boxes) {
        all.x_min = std::fmin(all.x_min, b.x_min);
        all.y_min = std::fmin(all.y_min, b.y_min);
        all.x_max = std::fmax(all.x_max, b.x_max);
        all.y_max = std::fmax(all.y_max, b.y_max);
    }
    const double w = (all.x_max - all.x_min + 2.0 * grow_t + 10) / tiles;
    const double h = (all.y_max - all.y_min + 2.0 * grow_t + 10) / tiles;
    const double x0 = all.x_min - grow_t - 5, y0 = all.y_min - grow_t - 5;
    for (int i = 0; i < tiles && m.error.empty(); i++) {
        /* the contour cut to the column (a little wider, so that no cut runs
         * along a tile's side) stands for the contour in the column's tiles */
        const double cx0 = std::floor(x0 + i * w), cx1 = std::floor(x0 + (i + 1) * w);
        std::vector<cont_op> ops = {mat_fill_check_cont_op(contour, CONT_OP_UNION), cont_op{}};
        ops[1].shape.type = MAT_SHAPE_RECT;
        ops[1].shape.s.rect.pll = {(int)cx0 - 1000, (int)y0 - 1000};
        ops[1].shape.s.rect.w = (int)(cx1 - cx0) + 2000;
        ops[1].shape.s.rect.h = (int)(tiles * h) + 2000;
        ops[1].op = CONT_OP_INTERSECT;
        mat_cont_struc *column = nullptr;
        const bool cut = mat__cop_contourize(ops.data(), 2, nullptr, &column) == E_OK;
        t.contour = !cut ? contour : mat_fill_check_area(column) > 0 ? column : nullptr;
        for (int j = 0; j < tiles && m.error.empty(); j++) {
            const mat_fill_check_box tile = {cx0, std::floor(y0 + j * h), cx1, std::floor(y0 + (j + 1) * h)};
            int st = t.measure(tile, 0, &m.missing, &m.outside);
            if (st != E_OK)
                m.error = "a tile does not contourize: " + std::to_string(st);
        }
        if (column)
            mat__cont_free(column);
    }
    m.valid = m.error.empty() && !std::isnan(m.missing) && !std::isnan(m.outside);
    return m;
}

/* Measures both rests: the contour eroded by erode_t less the strokes, and the
 * strokes less the contour grown by grow_t (no erosion when erode_t is
 * negative: the missing rest is not measured). More than 1,000 strokes are
 * measured tile by tile (a grid of tiles of about 128 strokes each): the
 * contour engine's union of tens of thousands of strokes in one piece leaves
 * parts of them out. */
inline mat_fill_cover mat_fill_measure(mat_cont_struc *contour, const fill_lines *fl, int erode_t, int grow_t)
{
    mat_fill_cover m;
    m.num_strokes = fl->num + fl->num_arcs;
    if (mat__cont_circumference(contour, &m.perimeter) != E_OK) {
        m.error = "no perimeter";
        return m;
    }
    const int tiles = (int)std::ceil(std::sqrt(m.num_strokes / 128.0));
    if (m.num_strokes > 1000)
        return mat_fill_measure_tiled(contour, fl, erode_t, grow_t, tiles, m);
    mat_cont_struc *strokes = nullptr, *eroded = nullptr, *grown = nullptr;
    int st = mat_fill_check_strokes(fl, &strokes);
    if (st != E_OK) {
        m.error = "strokes do not unite: " + std::to_string(st);
        return m;
    }
    if (erode_t >= 0) {
        st = mat_fill_check_offset(contour, erode_t, 0, &eroded);
        if (st != E_OK) {
            m.error = "erosion failed: " + std::to_string(st);
            mat__cont_free(strokes);
            return m;
        }
        m.missing = mat_fill_check_diff_area(eroded, strokes, &m.error);
    }
    st = mat_fill_check_offset(contour, grow_t, 1, &grown);
    if (st != E_OK) {
        m.error = "growth failed: " + std::to_string(st);
    } else {
        m.outside = mat_fill_check_diff_area(strokes, grown, &m.error);
    }
    if (strokes)
        mat__cont_free(strokes);
    if (eroded)
        mat__cont_free(eroded);
    if (grown)
        mat__cont_free(grown);
    m.valid = m.error.empty() && !std::isnan(m.missing) && !std::isnan(m.outside);
    return m;
}

/* Both rests below 1 unit² per unit of perimeter (missing_bound, when given,
 * replaces the bound of the uncovered rest: a measured bound of a shape the
 * fill's rules leave partly open). */
inline ::testing::AssertionResult mat_fill_covers(mat_cont_struc *contour, const fill_lines *fl, int erode_t,
                                                  int grow_t = -1, double missing_bound = -1)
{
    const int accuracy = mat_fill_cur_setup ? mat_fill_cur_setup->accuracy : erode_t;
    if (grow_t < 0)
        grow_t = accuracy + 2;
    mat_fill_cover m = mat_fill_measure(contour, fl, erode_t, grow_t);
    if (!m.valid)
        return ::testing::AssertionFailure() << "coverage not measured: " << m.error;
    const double bound = missing_bound >= 0 ? missing_bound : m.perimeter;
    if (m.missing >= bound || m.outside >= m.perimeter)
        return ::testing::AssertionFailure() << m.num_strokes << " strokes leave " << m.missing
                                             << " unit² uncovered (bound " << bound << ") and paint " << m.outside
                                             << " unit² outside (perimeter " << m.perimeter << ")";
    return ::testing::AssertionSuccess();
}

/* The strokes stay inside the contour grown by grow_t (polygons too thin to be covered). */
inline ::testing::AssertionResult mat_fill_inside(mat_cont_struc *contour, const fill_lines *fl, int grow_t)
{
    mat_fill_cover m = mat_fill_measure(contour, fl, -1, grow_t);
    if (!m.valid)
        return ::testing::AssertionFailure() << "coverage not measured: " << m.error;
    if (m.outside >= m.perimeter)
        return ::testing::AssertionFailure() << m.num_strokes << " strokes paint " << m.outside
                                             << " unit² outside (perimeter " << m.perimeter << ")";
    return ::testing::AssertionSuccess();
}

#endif
