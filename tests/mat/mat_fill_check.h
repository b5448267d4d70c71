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

/* The strokes whose boxes meet a box, each with the given operation. */
inline void mat_fill_check_near(const std::vector<cont_op> &all, const std::vector<mat_fill_check_box> &boxes,
                                const mat_fill_check_box &box, int op, std::vector<cont_op> *ops)
{
    for (size_t i = 0; i < all.size(); i++) {
        if (!boxes[i].meets(box))
            continue;
        cont_op o = all[i];
        o.op = (int16_t)op;
        ops->push_back(o);
    }
}

/* The rectangle of a box as a shape of an operation. */
inline cont_op mat_fill_check_rect_op(const mat_fill_check_box &b, int op)
{
    cont_op o{};
    o.shape.type = MAT_SHAPE_RECT;
    o.shape.s.rect.pll = {(int)b.x_min, (int)b.y_min};
    o.shape.s.rect.w = (int)(b.x_max - b.x_min);
    o.shape.s.rect.h = (int)(b.y_max - b.y_min);
    o.op = (int16_t)op;
    return o;
}

/* A new contour of the ops (*res_p null when the result is empty). */
inline int mat_fill_check_run(std::vector<cont_op> &ops, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    mat_cont_struc *res = nullptr;
    GEN_RAISE(mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &res));
    if (mat_fill_check_area(res) > 0)
        *res_p = res;
    else if (res)
        mat__cont_free(res);
    return E_OK;
}

/* The eroded and the grown contour cut to one column of tiles, and the
 * strokes: each tile measures the eroded contour cut to the tile less the
 * strokes near it, and the part of the tile outside the grown contour less
 * what the strokes near it leave of that part. Both take strokes away from a
 * region, which the contour engine does reliably where its union of a few
 * hundred strokes can fail. A tile whose contourization fails is measured
 * again in four quarters. */
struct mat_fill_check_tiles {
    mat_cont_struc *eroded = nullptr, *grown = nullptr; /* null: empty */
    std::vector<cont_op> strokes;
    std::vector<mat_fill_check_box> boxes;

    int area(std::vector<cont_op> &ops, double *area_p)
    {
        mat_cont_struc *res = nullptr;
        GEN_RAISE(mat_fill_check_run(ops, &res));
        *area_p = mat_fill_check_area(res);
        if (res)
            mat__cont_free(res);
        return E_OK;
    }

    int measure(const mat_fill_check_box &tile, int depth, double *missing, double *outside)
    {
        const mat_fill_check_box b = {std::floor(tile.x_min), std::floor(tile.y_min), std::ceil(tile.x_max),
                                      std::ceil(tile.y_max)};
        double m = 0, o = 0;
        int st = E_OK;
        if (eroded != nullptr) {
            std::vector<cont_op> ops = {mat_fill_check_cont_op(eroded, CONT_OP_UNION),
                                        mat_fill_check_rect_op(b, CONT_OP_INTERSECT)};
            mat_fill_check_near(strokes, boxes, b, CONT_OP_DIFF, &ops);
            st = area(ops, &m);
        }
        /* the strokes outside: what of the tile lies outside the grown
         * contour, less what the strokes leave of it */
        std::vector<cont_op> ops = {mat_fill_check_rect_op(b, CONT_OP_UNION)};
        if (grown != nullptr)
            ops.push_back(mat_fill_check_cont_op(grown, CONT_OP_DIFF));
        const size_t num_base = ops.size();
        mat_fill_check_near(strokes, boxes, b, CONT_OP_DIFF, &ops);
        if (st == E_OK && ops.size() > num_base) {
            double all = 0, open = 0;
            if ((st = area(ops, &open)) == E_OK) {
                ops.resize(num_base);
                st = area(ops, &all);
            }
            o = std::fmax(0.0, all - open);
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
            for (const mat_fill_check_box &t : q)
                GEN_RAISE(measure(t, depth + 1, &m, &o));
        }
        *missing += m;
        *outside += o;
        return E_OK;
    }
};

/* A contour cut to a box (null for an empty contour or cut). */
inline int mat_fill_check_cut(mat_cont_struc *contour, const mat_fill_check_box &b, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    if (contour == nullptr)
        return E_OK;
    std::vector<cont_op> ops = {mat_fill_check_cont_op(contour, CONT_OP_UNION),
                                mat_fill_check_rect_op(b, CONT_OP_INTERSECT)};
    return mat_fill_check_run(ops, res_p);
}

/* The measure over a grid of tiles x tiles across the contour's limits and
 * the strokes' boxes: the contour is eroded and grown once, and each column
 * of tiles works on both cut to the column (a little wider, so that no cut
 * runs along a tile's side). */
inline mat_fill_cover mat_fill_measure_tiled(mat_cont_struc *contour, const fill_lines *fl, int erode_t, int grow_t,
                                             int tiles, mat_fill_cover m)
{
    mat_fill_check_tiles t;
    mat_fill_check_stroke_ops(fl, &t.strokes, &t.boxes);
    mat_limits_struc lim{};
    mat_cont_struc *eroded = nullptr, *grown = nullptr;
    int st = mat__cont_limits(contour, &lim);
    if (st == E_OK && erode_t >= 0)
        st = mat_fill_check_offset(contour, erode_t, 0, &eroded);
    if (st == E_OK)
        st = mat_fill_check_offset(contour, grow_t, 1, &grown);
    mat_fill_check_box all = {(double)lim.x_min - grow_t - 5, (double)lim.y_min - grow_t - 5,
                              (double)lim.x_max + grow_t + 5, (double)lim.y_max + grow_t + 5};
    for (const mat_fill_check_box &b : t.boxes) {
        all.x_min = std::fmin(all.x_min, b.x_min);
        all.y_min = std::fmin(all.y_min, b.y_min);
        all.x_max = std::fmax(all.x_max, b.x_max);
        all.y_max = std::fmax(all.y_max, b.y_max);
    }
    const double w = (all.x_max - all.x_min) / tiles, h = (all.y_max - all.y_min) / tiles;
    for (int i = 0; i < tiles && st == E_OK; i++) {
        const double x0 = std::floor(all.x_min + i * w), x1 = std::floor(all.x_min + (i + 1) * w);
        const mat_fill_check_box column = {x0 - 1000, all.y_min - 1000, x1 + 1000, all.y_max + 1000};
        st = mat_fill_check_cut(eroded, column, &t.eroded);
        if (st == E_OK)
            st = mat_fill_check_cut(grown, column, &t.grown);
        for (int j = 0; j < tiles && st == E_OK; j++) {
            const mat_fill_check_box tile = {x0, std::floor(all.y_min + j * h), x1, std::floor(all.y_min + (j + 1) * h)};
            st = t.measure(tile, 0, &m.missing, &m.outside);
        }
        for (mat_cont_struc **c : {&t.eroded, &t.grown}) {
            if (*c)
                mat__cont_free(*c);
            *c = nullptr;
        }
    }
    if (eroded)
        mat__cont_free(eroded);
    if (grown)
        mat__cont_free(grown);
    if (st != E_OK)
        m.error = "contour operation failed with " + std::to_string(st);
    m.valid = m.error.empty() && !std::isnan(m.missing) && !std::isnan(m.outside);
    return m;
}

/* Measures both rests: the contour eroded by erode_t less the strokes, and the
 * strokes less the contour grown by grow_t (no erosion when erode_t is
 * negative: the missing rest is not measured). More than 1,000 strokes are
 * measured tile by tile (a grid of tiles of about 128 strokes each): one
 * contourization of many thousands of strokes comes back without parts of
 * them, and the union of a few hundred can fail. */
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
