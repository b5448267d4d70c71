/* mat_fill_class.cpp
 *     Polygon classes of the surface fill: a simple polygon is sorted by shape
 *     into one of 21 classes and handed to the filler of its class; a general
 *     polygon is filled only when it is thin, by the cont_op fill. */
#include "mat.h"

#include "mat_fill_class_p.h"

/* mat__fill_poly_class
 *     The class of a polygon (see FILL_CLASS_*); writes the convexity bit of the
 *     curve edges of a polygon of 1 to 4 edges. */
int mat__fill_poly_class(mat_poly_struc *poly, int *poly_class)
{
    GEN_ASSERT(L_PTR(poly_class) && L_PTR(poly) && C_LEGAL_POLY(poly), MAT_FILL_STATUS_ARG);
    /* the count mat__poly_nedge gives for the polygon asserted legal */
    const int nedges = C_POLY_NEDGE(poly);
    if (nedges > 4 || nedges < 1) {
        *poly_class = FILL_CLASS_GENERAL;
        return E_OK;
    }
    int num_d = 0, num_h = 0, num_v = 0, num_c = 0, num_curves = 0;
    int low = 0, high = 0;
    for (int i = 0; i < nedges; i++) {
        mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
        if (fill_is_seg(edge)) {
            /* the kind of mat__query_seg_type, without the call */
            const mat_point_struc &ps = edge->e.seg.ps, &pe = edge->e.seg.pe;
            const int kind = (ps.y != pe.y ? 1 : 0) | (ps.x != pe.x ? 2 : 0);
            if (kind == 3) {
                num_d++;
            } else if (kind == 2) {
                const int y = ps.y;
                if (num_h == 0) {
                    low = high = y;
                } else if (y < low) {
                    high = low;
                    low = y;
                } else {
                    high = y;
                }
                num_h++;
            }
        } else if (fill_is_curve(edge)) {
            int kind;
            GEN_RAISE(mat__query_curve_type(&edge->e.curve, poly, &kind));
            num_curves++;
            if (kind == 1) {
                edge->e.curve.flags |= MAT_CONVEX;
                num_v++;
            } else {
                edge->e.curve.flags &= ~MAT_CONVEX;
                num_c++;
            }
        }
    }
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    int cls = FILL_CLASS_GENERAL;
    if (nedges == 1) {
        *poly_class = num_curves == 1 ? FILL_CLASS_CIRCLE : FILL_CLASS_GENERAL;
        return E_OK;
    }
    if (nedges == 2) {
        if (num_curves == 2)
            cls = FILL_CLASS_LENS;
        else if (num_v == 1 && num_h == 0)
            cls = FILL_CLASS_GENERAL;
        else
            cls = FILL_CLASS_HALF_DISC;
        *poly_class = cls;
        return E_OK;
    }
    if (nedges == 3) {
        /* a triangle whose ends do not reach its limits' heights (a curve
         * bulging beyond them), or without a level edge, is general */
        int ymin_ends = MAXINT, ymax_ends = -MAXINT;
        for (int i = 0; i < 3; i++) {
            const mat_cont_struc *edge = &poly[MAT_CONT_POLY_HDR_NUM + i];
            const int32_t ys = edge->e.seg.ps.y, ye = edge->e.seg.pe.y;
            ymin_ends = std::min(ymin_ends, std::min(ys, ye));
            ymax_ends = std::max(ymax_ends, std::max(ys, ye));
        }
        if (lim.y_min < ymin_ends || lim.y_max > ymax_ends || num_h == 0) {
            *poly_class = FILL_CLASS_GENERAL;
            return E_OK;
        }
    }
    if (nedges == 4) {
        if (num_h < 2) {
            *poly_class = FILL_CLASS_GENERAL;
            return E_OK;
        }
        if (low == high) {
            *poly_class = FILL_CLASS_FLAT;
            return E_OK;
        }
        if (low > lim.y_min || high < lim.y_max) {
            *poly_class = FILL_CLASS_GENERAL;
            return E_OK;
        }
    }
    GEN_ASSERT(num_v + num_c + num_d < nedges || nedges <= 2, MAT_FILL_STATUS_ARG);
    if (nedges == 3) {
        static const int tri[3][3] = {{3, 7, 8}, {5, 9, -1}, {6, -1, -1}}; /* [convex][concave] */
        if (num_v <= 2 && num_c <= 2 && tri[num_v][num_c] >= 0)
            cls = tri[num_v][num_c];
    } else {
        /* [diagonal][convex][concave] */
        static const int band[3][3][3] = {{{4, 15, 17}, {12, 18, -1}, {14, -1, -1}},
                                          {{10, 16, -1}, {13, -1, -1}, {-1, -1, -1}},
                                          {{11, -1, -1}, {-1, -1, -1}, {-1, -1, -1}}};
        if (num_d <= 2 && num_v <= 2 && num_c <= 2 && band[num_d][num_v][num_c] >= 0)
            cls = band[num_d][num_v][num_c];
    }
    *poly_class = cls;
    return E_OK;
}

typedef int (*fill_class_rtn)(mat_poly_struc *poly, fill_lines *fill_lines);

/* The filler of each class 0 to 18. */
static const fill_class_rtn class_fillers[19] = {
    mat__fill_circle,          mat__fill_half_disc,        mat__fill_lens,
    mat__fill_tri,             mat__fill_rect,             mat__fill_tri_convex,
    mat__fill_tri_convex2,     mat__fill_tri_concave,      mat__fill_tri_concave2,
    mat__fill_tri_mixed,       mat__fill_trap_right,       mat__fill_trap,
    mat__fill_band_convex,     mat__fill_band_diag_convex, mat__fill_band_convex2,
    mat__fill_band_concave,    mat__fill_band_diag_concave, mat__fill_band_concave2,
    mat__fill_band_mixed,
};

static void report_filled(int poly_class, const fill_lines *fill_lines, int num, int num_arcs)
{
    if (mat_fill_verbose)
        gen__log_print_raw(" polygon %d filled by %d lines && %d arcs\n", poly_class, fill_lines->num - num,
                           fill_lines->num_arcs - num_arcs);
}

/* mat__fill_poly_by_class
 *     Adds the strokes of a polygon's class filler; class 19 adds nothing; a
 *     general polygon is skipped when it is at most accuracy / 5 wide or high,
 *     fails when it is higher than twice min_round, and else gets the cont_op fill. */
int mat__fill_poly_by_class(mat_poly_struc *poly, int poly_class, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines) && C_LEGAL_POLY(poly), MAT_FILL_STATUS_ARG);
    const int num = fill_lines->num, num_arcs = fill_lines->num_arcs;
    if (poly_class >= 0 && poly_class <= 18) {
        GEN_RAISE(class_fillers[poly_class](poly, fill_lines));
        report_filled(poly_class, fill_lines, num, num_arcs);
        return E_OK;
    }
    if (poly_class == FILL_CLASS_FLAT) {
        report_filled(poly_class, fill_lines, num, num_arcs);
        return E_OK;
    }
    const mat_limits_struc &lim = C_POLY_LIMITS(poly);
    const int a = FILL_SETUP->accuracy / 5;
    const int h = lim.y_max - lim.y_min, w = lim.x_max - lim.x_min;
    if (h <= a || w <= a || h == 0 || w == 0) {
        report_filled(poly_class, fill_lines, num, num_arcs);
        return E_OK;
    }
    int r;
    GEN_RAISE(mat__fill_min_aperture(&r, MAT_CAP_ROUND));
    if (h > 2 * r) {
        gen__log_report("INTERNAL", "(class != class) at %s %d\n", __FILE__, __LINE__);
        gen__log_report("INTERNAL", "problem area: xmin=%f, xmax=%f, ymin=%f, ymax=%f (inch)", lim.x_min / 10160000.0,
                        lim.x_max / 10160000.0, lim.y_min / 10160000.0, lim.y_max / 10160000.0);
        gen__err_sound();
        return MAT_FILL_STATUS_ARG;
    }
    GEN_RAISE(mat__fill_cont_op(poly, &mat_fill_edges, fill_lines));
    report_filled(poly_class, fill_lines, num, num_arcs);
    return E_OK;
}

/* mat__fill_poly
 *     Classifies a polygon and fills it by its class. */
int mat__fill_poly(mat_poly_struc *poly, fill_lines *fill_lines)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(fill_lines), MAT_FILL_STATUS_ARG);
    int poly_class;
    GEN_RAISE(mat__fill_poly_class(poly, &poly_class));
    GEN_RAISE(mat__fill_poly_by_class(poly, poly_class, fill_lines));
    return E_OK;
}
