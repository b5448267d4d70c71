/* mat_cont_scale.cpp
 *     Scaling contours about a point (islands and holes kept apart), growing
 *     or shrinking polygon by polygon, and the resize that multiplies a
 *     contour's area by a factor. */
#include "mat.h"
#include "mat_cop.h"

#include <algorithm>
#include <cmath>
#include <vector>

/* One island with its holes scaled; the island's new contour replaces *isl_p. */
static int scale_island(mat_cont_struc **isl_p, double scale_x, double scale_y, int cx, int cy)
{
    // Scale_island expects the polygon list to begin with the island and follow with its holes;
    // any other order stops the scaling with an argument status.
    mat_cont_poly_ref *list = NULL;
    int npoly = 0;
    GEN_RAISE(mat__cont_poly_list(*isl_p, &list, &npoly));
    int st = E_OK;
    std::vector<cont_op> cont_op_arr;
    for (int i = 0; i < npoly && st == E_OK; i++) {
        mat_poly_struc *poly = &(*isl_p)[list[i].rec_ind];
        bool in_order = i == 0 ? C_POLY_ISLAND(poly) : !C_POLY_ISLAND(poly);
        if (!in_order) {
            gen__log_report("INTERNAL", "(i==0 && C_POLY_ISLAND(poly) || i > 0 && !C_POLY_ISLAND(poly)) at %s %d\n",
                            __FILE__, __LINE__);
            gen__err_sound();
            st = MAT_CONT_STATUS_ARG;
            break;
        }
        // Each hole is scaled and then reversed before it becomes a difference operand; the island
        // alone is the union operand.
        st = mat__poly_scale(poly, scale_x, scale_y, cx, cy);
        if (st == E_OK && i > 0)
            st = mat__poly_reverse(poly);
        if (st == E_OK) {
            ::cont_op rec{};
            rec.shape.type = MAT_SHAPE_CONT;
            rec.shape.s.cont = poly;
            rec.op = i == 0 ? CONT_OP_UNION : CONT_OP_DIFF;
            cont_op_arr.push_back(rec);
        }
    }
    GEN_FREE(list);
    mat_cont_struc *res = NULL;
    if (st == E_OK)
        st = mat__cop_contourize(cont_op_arr.data(), (int)cont_op_arr.size(), NULL, &res);
    GEN_RAISE(st);
    // The old island is released only after contourize succeeded, so on any error the caller still
    // owns *isl_p.
    mat__cont_free(*isl_p);
    *isl_p = res;
    return E_OK;
}

int mat__cont_scale(mat_cont_struc **cont_p, double scale_x, double scale_y, int cx, int cy)
{
    GEN_ASSERT(L_PTR(cont_p) && C_LEGAL_CP(*cont_p), MAT_CONT_STATUS_ARG);
    mat_limits_struc box;
    GEN_RAISE(mat__cont_limits(*cont_p, &box));
    double w = (double)box.x_max - box.x_min, h = (double)box.y_max - box.y_min;
    // Change is the largest shift of a box side the scaling would cause. Below 5080 units the
    // contour is only moved so that its box centre lands where scaling would put it. Example: x
    // box 0..1000, scale_x 1.5, cx 0 gives change 500, mx 500, offset trunc(750 - 500) = 250.
    double change = std::max(std::fabs(scale_y - 1) * h, std::fabs(scale_x - 1) * w);
    if (change < 5080) {
        int mx = (int)(((int64_t)box.x_min + box.x_max) / 2), my = (int)(((int64_t)box.y_min + box.y_max) / 2);
        mat_trans_struc t = {};
        t.offset = {(int32_t)std::trunc(scale_x * ((double)mx - cx) + cx - mx),
                    (int32_t)std::trunc(scale_y * ((double)my - cy) + cy - my)};
        GEN_RAISE(mat__cont_trans(*cont_p, &t));
        return E_OK;
    }
    if (C_LEGAL_POLY(*cont_p)) {
        GEN_RAISE(mat__poly_scale(*cont_p, scale_x, scale_y, cx, cy));
        return E_OK;
    }
    mat_cont_kind kind;
    GEN_RAISE(mat__cont_type(*cont_p, &kind));
    // Unequal scales are refused when either absolute factor is below 0.94. Example: scale_x 0.9
    // and scale_y 1.0 give 0.9 - 1 = -0.1, which is below -0.06.
    bool go_on = std::fabs(scale_x - scale_y) <= 1e-6 || std::min(std::fabs(scale_x), std::fabs(scale_y)) - 1 >= -0.06;
    GEN_ASSERT(go_on, MAT_CONT_STATUS_ARG);
    // Islands without holes are scaled in place, and the header limits are rebuilt as the union of
    // the scaled polygon limits.
    if (kind == ISLANDS_C) {
        mat_cont_struc *cont = *cont_p;
        mat_limits_struc all = MAT_LIMITS_EMPTY_INIT;
        int ind = 0;
        for (;;) {
            mat_poly_struc *poly = NULL;
            GEN_RAISE(mat__cont_next_poly(cont, &ind, &poly));
            if (!poly)
                break;
            GEN_RAISE(mat__poly_scale(poly, scale_x, scale_y, cx, cy));
            GEN_RAISE(mat__trans_limits_union(&C_POLY_LIMITS(poly), &all));
        }
        C_HDR_LIMITS(cont) = all;
        return E_OK;
    }
    // The island/hole form lets each island be taken out with its holes and scaled as one unit.
    if (!C_HDR_INH(*cont_p))
        GEN_RAISE(mat__cont_to_inh(cont_p));
    mat_cont_struc *cont = *cont_p;
    int nisl = 0;
    GEN_RAISE(mat__cont_nisl(cont, &nisl));
    mat_cont_struc *out = NULL;
    GEN_RAISE(mat__cont_alloc(std::max(C_HDR_NREC(cont), MAT_CONT_CONT_HDR_NUM), &out, __FILE__, __LINE__));
    int st = E_OK;
    for (int n = 0; n < nisl && st == E_OK; n++) {
        mat_cont_struc *isl = NULL;
        st = mat__cont_get_island(cont, n, &isl);
        if (st == E_OK)
            st = scale_island(&isl, scale_x, scale_y, cx, cy);
        int ind = 0;
        // The polygons of each scaled island are appended to out in turn. A failure stops the
        // island loop after its island is released.
        while (st == E_OK && L_PTR(isl)) {
            mat_poly_struc *poly = NULL;
            st = mat__cont_next_poly(isl, &ind, &poly);
            if (st != E_OK || !poly)
                break;
            st = mat__cont_add_poly(poly, &out);
        }
        if (L_PTR(isl))
            mat__cont_free(isl);
    }
    if (st != E_OK) {
        mat__cont_free(out);
        GEN_RAISE(st);
    }
    // The source contour is released only once every island made it into out; on failure out is
    // freed and *cont_p is kept.
    mat__cont_free(cont);
    *cont_p = out;
    return E_OK;
}

int mat__cont_resize_each(mat_cont_struc **cont_p, int dist, unsigned char *ok_p)
{
    GEN_ASSERT(L_PTR(cont_p) && L_PTR(*cont_p) && C_LEGAL_CP(*cont_p) && L_PTR(ok_p), MAT_CONT_STATUS_ARG);
    *ok_p = 0;
    // A zero distance changes nothing and leaves *ok_p at 0.
    if (dist == 0)
        return E_OK;
    auto one = [dist](const mat_poly_struc *poly, mat_poly_struc **res_p) {
        return dist >= 1 ? mat__poly_grow(poly, dist, res_p) : mat__poly_shrink(poly, dist, res_p);
    };
    mat_cont_struc *cont = *cont_p;
    if (C_LEGAL_POLY(cont)) {
        mat_poly_struc *res = NULL;
        GEN_RAISE(one(cont, &res));
        // A null result leaves the polygon as it was, with *ok_p 0.
        if (!L_PTR(res))
            return E_OK;
        if (!GEN_CHECK(C_LEGAL_CP(res))) {
            mat__poly_free(res);
            return MAT_CONT_STATUS_ARG;
        }
        mat__cont_free(cont);
        *cont_p = res;
        *ok_p = 1;
        return E_OK;
    }
    mat_cont_struc *out = NULL;
    GEN_RAISE(mat__cont_alloc(std::max(C_HDR_NREC(cont), MAT_CONT_CONT_HDR_NUM), &out, __FILE__, __LINE__));
    int st = E_OK, made = 0, ind = 0;
    // Each polygon is grown or shrunk on its own; the results are appended without being merged.
    // Made counts the polygons that produced a result.
    while (st == E_OK) {
        mat_poly_struc *poly = NULL;
        st = mat__cont_next_poly(cont, &ind, &poly);
        if (st != E_OK || !poly)
            break;
        mat_poly_struc *res = NULL;
        st = one(poly, &res);
        if (st == E_OK && L_PTR(res)) {
            st = mat__cont_add_poly(res, &out);
            made++;
        }
        if (L_PTR(res))
            mat__poly_free(res);
    }
    // When no polygon produced a result, the contour is kept, *ok_p stays 0 and E_OK is returned.
    if (st != E_OK || made == 0) {
        mat__cont_free(out);
        GEN_RAISE(st);
        return E_OK;
    }
    // The output buffer is cut down to its record count, and nalloc is set to match.
    mat_cont_struc *_new_buf = (mat_cont_struc *)GEN_REALLOC(out, sizeof(mat_cont_struc) * (size_t)C_HDR_NREC(out));
    if (!L_PTR(_new_buf)) {
        mat__cont_free(out);
        GEN_ASSERT(L_PTR(_new_buf), MAT_CONT_STATUS_ALLOC);
    }
    _new_buf[0].e.hdr.nalloc = C_HDR_NREC(_new_buf);
    mat__cont_free(cont);
    *cont_p = _new_buf;
    *ok_p = 1;
    return E_OK;
}

int mat__cont_area_resize(const mat_cont_struc *cont, double factor, int *size_p)
{
    GEN_ASSERT(L_PTR(cont) && C_LEGAL_CP(cont) && L_PTR(size_p), MAT_CONT_STATUS_ARG);
    *size_p = 0;
    if (factor == 1.0)
        return E_OK;
    mat_limits_struc box;
    GEN_RAISE(mat__cont_limits(cont, &box));
    // Tol is 7.5 times the box width plus height plus 2, in integer arithmetic. Example: width and
    // height 999 give (999 + 999 + 2) * 15 / 2 = 15000.
    double tol = (double)(((int64_t)box.x_max - box.x_min + box.y_max - box.y_min + 2) * 15 / 2);
    double a0 = 0;
    GEN_RAISE(mat__cont_area(cont, &a0));
    double target = a0 * factor, e = target - a0;
    // The first step is a quarter of the root of the area error, with its sign. Example: area 1e6
    // and factor 1.21 give e = 210000 and a step of about 114.6.
    double step = std::sqrt(std::fabs(e)) / 4 * (e < 0 ? -1 : 1);
    int s = 0, trials = 0;
    do {
        // When the step and the error disagree in sign the target was overshot, so the step turns
        // back at half its size.
        if ((step < 0) != (e < 0))
            step = -step / 2;
        int s_before = s;
        s = (int)std::trunc(s + step);
        // Values of s from -1 to 1 give a resize of 0 and are not tried.
        if (s / 2 == 0) {
            if (s == s_before)
                break; /* a step below one unit would try nothing for ever */
            continue;
        }
        if (++trials > 31)
            break;
        mat_cont_struc *copy = NULL;
        GEN_RAISE(mat__cont_dup(cont, &copy, __FILE__, __LINE__));
        unsigned char ok = 0;
        int st = mat__cont_resize(&copy, s / 2, &ok);
        double area = 0;
        if (st == E_OK && ok)
            st = mat__cont_area(copy, &area);
        mat__cont_free(copy);
        GEN_RAISE(st);
        // A resize that failed undoes this step and halves it.
        if (!ok) {
            s = (int)std::trunc(s - step);
            step /= 2;
        } else if (std::fabs(area) > 1e-6) {
            e = target - area;
        }
    } while (std::fabs(e) > tol);
    *size_p = s;
    return E_OK;
}
