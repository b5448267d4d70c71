/* Coverage check of a surface fill for the fill tests: the strokes of a
 * fill_lines container are united into one contour (lines and arcs with their
 * width, flashes as circles or squares). The contour eroded by t (radius-t
 * strokes along its edges taken away) less the strokes is what the fill left
 * uncovered; the strokes less the contour grown by g (radius-g strokes added)
 * is what the fill painted outside. Each rest must stay below 1 unit² per unit
 * of the contour's perimeter.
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

/* The strokes united into one new contour (*res_p stays null for no strokes). */
inline int mat_fill_check_strokes(const fill_lines *fl, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    std::vector<cont_op> ops;
    for (int i = 0; i < fl->num; i++) {
        cont_op op{};
        op.shape = mat_fill_check_line_shape(fl->lines[i]);
        op.op = CONT_OP_UNION;
        ops.push_back(op);
    }
    for (int i = 0; i < fl->num_arcs; i++) {
        cont_op op{};
        op.shape = mat_fill_check_arc_shape(fl->arcs[i]);
        op.op = CONT_OP_UNION;
        ops.push_back(op);
    }
    if (ops.empty())
        return E_OK;
    return mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, res_p);
}

/* The contour eroded (grow 0) or grown (grow 1) by t: radius-t round strokes
 * along every edge taken away from it or added to it. A new contour. */
inline int mat_fill_check_offset(mat_cont_struc *contour, int t, int grow, mat_cont_struc **res_p)
{
    *res_p = nullptr;
    std::vector<cont_op> ops;
    cont_op base{};
    base.shape.type = MAT_SHAPE_CONT;
    base.shape.s.cont = contour;
    base.op = CONT_OP_UNION;
    ops.push_back(base);
    const int nrec = C_LEGAL_CONT(contour) ? C_HDR_NREC(contour) : C_POLY_NEDGE(contour) + MAT_CONT_POLY_HDR_NUM;
    for (int i = 0; i < nrec; i++) {
        const mat_cont_struc &edge = contour[i];
        if (!C_LEGAL_EDGE(&edge))
            continue;
        cont_op op{};
        if (C_TYPE(&edge) == MAT_CONT_TYPE_SEG) {
            op.shape.type = MAT_SHAPE_LINE;
            op.shape.s.line.seg.ps = edge.e.seg.ps;
            op.shape.s.line.seg.pe = edge.e.seg.pe;
            op.shape.s.line.w = MAT_W_MAKE(t, MAT_CAP_ROUND);
        } else if (C_TYPE(&edge) == MAT_CONT_TYPE_CURVE) {
            op.shape.type = MAT_SHAPE_ARC;
            op.shape.s.arc.curve = edge.e.curve;
            op.shape.s.arc.w = MAT_W_MAKE(t, MAT_CAP_ROUND);
        }
        op.op = grow ? CONT_OP_UNION : CONT_OP_DIFF;
        ops.push_back(op);
    }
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

/* Measures both rests: the contour eroded by erode_t less the strokes, and the
 * strokes less the contour grown by grow_t (no erosion when erode_t is
 * negative: the missing rest is not measured). */
inline mat_fill_cover mat_fill_measure(mat_cont_struc *contour, const fill_lines *fl, int erode_t, int grow_t)
{
    mat_fill_cover m;
    m.num_strokes = fl->num + fl->num_arcs;
    if (mat__cont_circumference(contour, &m.perimeter) != E_OK) {
        m.error = "no perimeter";
        return m;
    }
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
