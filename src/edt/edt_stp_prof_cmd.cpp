/* edt_stp_prof_cmd.cpp
 *     The step profile given as a polygon one edge at a time: "start" sets
 *     the first point, segments and curves are appended to the chain, the
 *     arc by sweep works out its centre, and "end" checks the chain as a
 *     closed polygon and makes it the step's profile (an island whichever
 *     way it runs) as one undo step, then redraws the editor's items. */
#include "edt.h"

#include <vector>

namespace {

/* The editor showing an entity, else the report. */
edt_struc *cmd_edt(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt) || edt->stpid == NULL_DID) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return nullptr;
    }
    return edt;
}

/* The profile record of an editor whose polygon has begun: *p_p; 138001
 * for no editor, 138012 before any start. */
int started_prf(int edt_num, edt_stp_prf_struc **p_p)
{
    edt_struc *edt = cmd_edt(edt_num);
    if (edt == nullptr)
        return EDT_STP_STATUS_ARG;
    *p_p = &edt->g.m.prf;
    if (!(*p_p)->poly.started) {
        GEN_TRACE();
        return EDT_STP_STATUS_NOT_STARTED;
    }
    return E_OK;
}

/* The point the next edge starts from: the end of the last edge, or the
 * start point while there is none. */
int current_point(edt_stp_prf_struc *p, mat_point_struc *pt)
{
    if (p->poly.count == 0) {
        *pt = {p->poly.x, p->poly.y};
        return E_OK;
    }
    mat_point_struc *pe = nullptr;
    GEN_RAISE(mat__util_shape_ends(&p->poly.edges[p->poly.count - 1], nullptr, &pe));
    *pt = *pe;
    return E_OK;
}

/* Appends one edge; a failed allocation leaves the chain as it was. */
int append(edt_stp_prf_struc *p, const mat_shape_struc &s)
{
    void *_new_buf = GEN_REALLOC(p->poly.edges, (size_t)(p->poly.count + 1) * sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(_new_buf), EDT_STP_STATUS_ARG);
    p->poly.edges = (mat_shape_struc *)_new_buf;
    p->poly.edges[p->poly.count++] = s;
    return E_OK;
}

/* A curve from the current point; the centre is judged by "end". */
int append_curve(edt_stp_prf_struc *p, int xc, int yc, int xe, int ye, int cw)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CURVE;
    GEN_RAISE(current_point(p, &s.s.curve.ps));
    s.s.curve.pe = {xe, ye};
    s.s.curve.pc = {xc, yc};
    s.s.curve.flags = (uint32_t)cw & MAT_CURVE_CW;
    GEN_RAISE(append(p, s));
    return E_OK;
}

} // namespace

/* edt__stp_profile_poly_strt_exec
 *     "profile_poly_strt": drops any earlier edges and starts the chain at
 *     (x, y). */
int edt__stp_profile_poly_strt_exec(int edt_num, int x, int y)
{
    edt_struc *edt = cmd_edt(edt_num);
    if (edt == nullptr)
        return EDT_STP_STATUS_ARG;
    edt_stp_prf_struc *p = &edt->g.m.prf;
    if (p->poly.edges)
        GEN_FREE(p->poly.edges);
    p->poly.edges = nullptr;
    p->poly.count = 0;
    p->poly.started = 1;
    p->poly.x = x;
    p->poly.y = y;
    return E_OK;
}

/* edt__stp_profile_poly_seg_exec
 *     "profile_poly_seg": a straight edge from the current point to (x, y);
 *     138012 before any start. */
int edt__stp_profile_poly_seg_exec(int edt_num, int x, int y)
{
    edt_stp_prf_struc *p = nullptr;
    if (const int st = started_prf(edt_num, &p); st != E_OK)
        return st;
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SEG;
    GEN_RAISE(current_point(p, &s.s.seg.ps));
    s.s.seg.pe = {x, y};
    GEN_RAISE(append(p, s));
    return E_OK;
}

/* edt__stp_profile_poly_crv_exec
 *     "profile_poly_crv": a circular edge from the current point to
 *     (xe, ye) around (xc, yc), clockwise when bit 0 of cw is set; 138012
 *     before any start. */
int edt__stp_profile_poly_crv_exec(int edt_num, int xc, int yc, int xe, int ye, int cw)
{
    edt_stp_prf_struc *p = nullptr;
    if (const int st = started_prf(edt_num, &p); st != E_OK)
        return st;
    GEN_RAISE(append_curve(p, xc, yc, xe, ye, cw));
    return E_OK;
}

/* edt__stp_profile_poly_arc_exec
 *     A circular edge from the current point to (xe, ye) sweeping the
 *     signed angle in degrees (negative: clockwise); 138012 before any
 *     start; a sweep that gives no centre adds nothing. */
int edt__stp_profile_poly_arc_exec(int edt_num, int xe, int ye, double sweep)
{
    edt_stp_prf_struc *p = nullptr;
    if (const int st = started_prf(edt_num, &p); st != E_OK)
        return st;
    mat_point_struc ps{};
    GEN_RAISE(current_point(p, &ps));
    mat_point_struc pc{};
    char cw = 0;
    GEN_RAISE(mat__query_arc_center(ps.x, ps.y, xe, ye, sweep, &pc, &cw));
    GEN_RAISE(append_curve(p, pc.x, pc.y, xe, ye, cw ? 1 : 0));
    return E_OK;
}

/* edt__stp_profile_poly_end_exec
 *     "profile_poly_end": the chain as a closed polygon becomes the step's
 *     profile, an island in either direction. 138012 before any start,
 *     138013 without edges or when they do not close legally. The chain
 *     stays for more edges or another end. */
int edt__stp_profile_poly_end_exec(int edt_num)
{
    edt_stp_prf_struc *p = nullptr;
    if (const int st = started_prf(edt_num, &p); st != E_OK)
        return st;
    if (p->poly.count == 0) {
        GEN_TRACE();
        return EDT_STP_STATUS_BAD_POLY;
    }
    unsigned char legal = 0;
    GEN_RAISE(mat__poly_shapes_legal(p->poly.edges, p->poly.count, 0, &legal));
    if (!legal) {
        GEN_TRACE();
        return EDT_STP_STATUS_BAD_POLY;
    }
    std::vector<mat_shape_struc> edges(p->poly.edges, p->poly.edges + p->poly.count);
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__poly_alloc(p->poly.count, &poly, __FILE__, __LINE__));
    int status = mat__poly_add_shapes(&poly, edges.data(), (int)edges.size());
    if (status == E_OK)
        status = mat__poly_close(poly);
    if (status == E_OK && !C_POLY_ISLAND(poly))
        status = mat__poly_reverse(poly);
    dml_f_struc f{};
    if (status == E_OK) {
        mat_shape_struc shape{};
        shape.type = MAT_SHAPE_CONT;
        shape.s.cont = poly;
        status = dml__f_from_shape(&shape, 0, &f);
    }
    if (status != E_OK) {
        mat__poly_free(poly);
        GEN_TRACE();
        return status;
    }
    dml_prf_set_struc req{};
    req.kind = DML_PRF_SET_FEATURE;
    req.f = &f;
    status = edt__stp_profile_set(edt_num, &req);
    dml__f_arr_free(&f, 1);
    mat__poly_free(poly);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__stp_profile_set
 *     The step's profile set from the record under one undo step of the
 *     editor (undone when the setting fails), then the editor's items, the
 *     profile among them, and its overview redrawn. */
int edt__stp_profile_set(int edt_num, const dml_prf_set_struc *prf_set)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (prf_set), EDT_STP_STATUS_ARG);
    int undo_id = -1;
    int status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = dml__data_undo_save(edt->stpid, edt_num, undo_id, 0, nullptr);
    if (status != E_OK) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return status;
    }
    gen__com_progress_show(1);
    status = dml__stp_prf_set(edt->stpid, prf_set);
    if (status != E_OK) {
        int done = 0;
        const int s = dml__data_undo(edt_num, undo_id, nullptr, &done);
        if (s != E_OK) {
            gen__log_report("INTERNAL", "(s == E_OK) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
        }
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    GEN_RAISE(edt__gdisp_overview_draw(edt_num));
    return E_OK;
}
