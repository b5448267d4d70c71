/* edt_fselect_rout.cpp
 *     Drawn data prepared for routing: the lines and arcs of a layer chained
 *     within a tolerance into closed outlines, each simplified and laid back
 *     as lines and arcs with the look of its chain's first feature
 *     (operation 29, "sel_design2rout"); and the layer handed to the cutting
 *     engine, which writes into the layer named after it with "+++"
 *     (operation 33, "sel_cut_data"). */
#include "edt.h"
#include "edt_fselect_p.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

dml_f_online_struc *online_of(edt_ochk_struc *ochk)
{
    return ochk ? &ochk->online : nullptr;
}

/* Whether an edge of a polygon is the left-out edge: a segment with the
 * same ends in either order, a curve with the same ends, centre and
 * direction or reversed with the opposite direction. */
bool same_edge(const mat_cont_struc *a, const mat_cont_struc *b)
{
    if (C_TYPE(a) != C_TYPE(b))
        return false;
    auto eq = [](const mat_point_struc &p, const mat_point_struc &q) { return p.x == q.x && p.y == q.y; };
    if (C_TYPE(a) == MAT_CONT_TYPE_SEG) {
        const mat_cont_seg_struc &s = a->e.seg, &t = b->e.seg;
        return (eq(s.ps, t.ps) && eq(s.pe, t.pe)) || (eq(s.ps, t.pe) && eq(s.pe, t.ps));
    }
    if (C_TYPE(a) == MAT_CONT_TYPE_CURVE) {
        const mat_cont_curve_struc &c = a->e.curve, &d = b->e.curve;
        if (!eq(c.pc, d.pc))
            return false;
        if (eq(c.ps, d.ps) && eq(c.pe, d.pe) && MAT_CURVE_IS_CW(c) == MAT_CURVE_IS_CW(d))
            return true;
        return eq(c.ps, d.pe) && eq(c.pe, d.ps) && MAT_CURVE_IS_CW(c) != MAT_CURVE_IS_CW(d);
    }
    return false;
}

/* The growth of the collection array: twice its size, at least 200 and at
 * most 1,000,000 records at a time. */
size_t next_capacity(size_t cap)
{
    const size_t step = std::min<size_t>(std::max<size_t>(2 * cap, 200), 1000000);
    return cap + step;
}

} // namespace

/* edt__fselect_design2rout
 *     Operation 29 on one layer: its lines and arcs (not those marked
 *     .extended) replaced by the simplified closed chains they form. A
 *     failed chaining undoes the whole run here. */
EDT_FSELECT_WORKER(edt__fselect_design2rout)
{
    (void)modified_p;
    if (!L_PTR(edt_fselect_rec(edt_num)))
        return FSEL_BAD("L_PTR(edt)");
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    std::vector<dml_f_struc> feats;
    int cnum = 0;
    dml_f_struc f{};
    int status = E_OK;
    while (status == E_OK && dml__f_next(lyrid, find_mode, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int ext = 0;
        status = dml__fatr_get_extended(lyrid, F_IND(&f), &ext);
        const int type = F_TYPE(&f);
        if (status != E_OK || ext || (type != DML_F_TYPE_LINE && type != DML_F_TYPE_ARC)) {
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
            continue;
        }
        if (feats.size() == feats.capacity())
            feats.reserve(next_capacity(feats.capacity()));
        feats.push_back(f);
        f = dml_f_struc{};
    }
    if (status == E_OK) {
        *num_changed_p = (int)feats.size();
        status = edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode);
    }
    if (status == E_OK)
        status = edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode);
    if (status == E_OK) {
        status = edt__fselect_design2rout_chains(lyrid, feats.data(), (int)feats.size(), fs->u.design2rout.con_tol,
                                                 fs->u.design2rout.rad_tol, ochk);
        if (status != E_OK && undo_id >= 0) {
            int done = 0;
            if (dml__data_undo(edt_num, undo_id, nullptr, &done) != E_OK)
                edt_fselect_bad("(status == E_OK)", __FILE__, __LINE__);
        }
    }
    if (!feats.empty())
        dml__f_arr_free(feats.data(), (int)feats.size());
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_design2rout_chains
 *     Deletes the features from the layer and adds, for each closed chain of
 *     their centre lines (ends joined within con_tol, gaps closed), the
 *     polygon's edges simplified within rad_tol, as copies of the chain's
 *     first feature. */
int edt__fselect_design2rout_chains(int lyrid, dml_f_struc *feats, int num, int con_tol, int rad_tol,
                                    edt_ochk_struc *ochk)
{
    if (num < 1)
        return E_OK;
    GEN_ASSERT(L_PTR(feats), EDT_FSELECT_STATUS_ARG);
    std::vector<mat_shape_struc> shapes((size_t)num);
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++) {
        status = dml__f_to_shape(&feats[i], 1, &shapes[i]);
        if (status == E_OK && shapes[i].type != MAT_SHAPE_CURVE && shapes[i].type != MAT_SHAPE_SEG)
            status = FSEL_BAD("shapes[i].type == MAT_SHAPE_CURVE || shapes[i].type == MAT_SHAPE_SEG");
        if (status == E_OK)
            status = dml__f_delete(lyrid, F_IND(&feats[i]), 1, 0, online_of(ochk));
    }
    GEN_RAISE(status);
    mat_pline_set_struc plines{};
    GEN_RAISE(mat__pline_set_init(&plines));
    status = mat__pline_from_shapes(shapes.data(), nullptr, num, con_tol, &plines, nullptr);
    if (status == E_OK)
        status = mat__pline_set_close(&plines, 1, con_tol);
    mat_poly_struc **polys = nullptr;
    int *pline_ids = nullptr, n_poly = 0;
    if (status == E_OK)
        status = mat__pline_set_to_polys(&plines, 1, -1, &polys, &pline_ids, &n_poly);
    for (int i = 0; i < n_poly && status == E_OK; i++) {
        status = mat__poly_simplify(&polys[i], rad_tol, 200, 609600000, 1);
        if (status != E_OK)
            break;
        const int pi = pline_ids[i];
        if (pi < 0 || pi >= plines.num) {
            status = FSEL_BAD("pi < plines.num");
            break;
        }
        const mat_pline_struc &pl = plines.pline[pi];
        int id = -1;
        for (int k = 0; k < pl.nid && id < 0; k++)
            if (pl.id[k] >= 0)
                id = pl.id[k];
        if (id < 0 || id >= num) {
            status = FSEL_BAD("id < num_list");
            break;
        }
        const mat_cont_struc *excluded = nullptr;
        const bool next_same = i + 1 < n_poly && pline_ids[i + 1] == pi;
        if (pl.nid > 0 && pl.id[pl.nid - 1] == -2 && !next_same && pl.num > 0)
            excluded = &pl.edge[pl.num - 1];
        dml_f_struc ref{};
        status = dml__f_dup(&feats[id], &ref, __FILE__, __LINE__);
        if (status == E_OK) {
            status = edt__fselect_design2rout_add_poly(lyrid, polys[i], &ref, ochk, excluded);
            dml__f_arr_free(&ref, 1);
        }
    }
    for (int i = 0; i < n_poly; i++)
        if (polys && polys[i])
            mat__poly_free(polys[i]);
    if (polys)
        GEN_FREE(polys);
    if (pline_ids)
        GEN_FREE(pline_ids);
    mat__pline_set_free(&plines);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_design2rout_add_poly
 *     The polygon's edges (but the left-out one) added to the layer as lines
 *     and arcs, each a copy of the reference feature. */
int edt__fselect_design2rout_add_poly(int lyrid, mat_poly_struc *poly, const dml_f_struc *ref, edt_ochk_struc *ochk,
                                      const mat_cont_struc *excluded)
{
    if (!L_PTR(poly) || !L_PTR(ref))
        return FSEL_BAD("L_PTR(poly) && L_PTR(ref_f)");
    int nedge = 0;
    GEN_RAISE(mat__poly_nedge(poly, &nedge));
    for (int ne = 0; ne < nedge; ne++) {
        mat_cont_struc *edge = nullptr;
        GEN_RAISE(mat__poly_edge(poly, ne, &edge));
        if (excluded && same_edge(edge, excluded))
            continue;
        dml_f_struc f{};
        GEN_RAISE(dml__f_dup(ref, &f, __FILE__, __LINE__));
        if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
            F_SET_TYPE(&f, DML_F_TYPE_LINE);
            f.f.line.xs = edge->e.seg.ps.x;
            f.f.line.ys = edge->e.seg.ps.y;
            f.f.line.xe = edge->e.seg.pe.x;
            f.f.line.ye = edge->e.seg.pe.y;
        } else if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
            F_SET_TYPE(&f, DML_F_TYPE_ARC);
            f.f.arc.xs = edge->e.curve.ps.x;
            f.f.arc.ys = edge->e.curve.ps.y;
            f.f.arc.xe = edge->e.curve.pe.x;
            f.f.arc.ye = edge->e.curve.pe.y;
            f.f.arc.xc = edge->e.curve.pc.x;
            f.f.arc.yc = edge->e.curve.pc.y;
            F_SET_ARC_CW(&f, MAT_CURVE_IS_CW(edge->e.curve) ? 1 : 0);
        } else {
            dml__f_arr_free(&f, 1);
            return FSEL_BAD("0");
        }
        int ind = -1;
        const int status = dml__f_add(lyrid, &f, &ind, online_of(ochk));
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* edt__fselect_cut_data
 *     Operation 33 on one layer: the layer "<name>+++" of the step made or
 *     emptied, then the cutting engine from the layer into it, under the
 *     ultra-high precision when "edt_ultra_hi_prec" asks for it. */
EDT_FSELECT_WORKER(edt__fselect_cut_data)
{
    (void)modified_p;
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    const auto &c = fs->u.cut_data;
    const int filter_overlaps = c.use_order ? 0 : c.filter_overlaps;
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    char res_name[LEN_NAME + 8];
    std::snprintf(res_name, sizeof(res_name), "%s+++", name);
    GEN_ASSERT(std::strlen(res_name) <= LEN_NAME, EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    int exists = 0, res = NULL_DID;
    GEN_RAISE(dml__data_lyr_add(edt->stpid, res_name, nullptr, 0, &exists, &res));
    if (exists) {
        /* emptied feature by feature: clearing the layer would drop the
         * saved state the undo needs */
        GEN_RAISE(dml__f_lyr_read(res, 0));
        GEN_RAISE(edt__fselect_save(res, edt_num, undo_id, 2, find_mode));
        int cnum = 0, ind = -1;
        while (dml__f_next_ind(res, 0, &cnum, nullptr, &ind))
            GEN_RAISE(dml__f_delete(res, ind, 1, 0, online_of(ochk)));
        GEN_RAISE(edt__fselect_save(res, edt_num, undo_id, 1, find_mode));
    }
    uint8_t ultra = 0;
    bool found = false;
    GEN_RAISE(gen__cfg_get("edt_ultra_hi_prec", &ultra, &found));
    const bool hi = found && ultra;
    if (hi) {
        GEN_RAISE(mat__cop_ultra_hi_prec_on());
        GEN_RAISE(mat__pline_ultra_hi_prec_on());
    }
    int count = 0;
    const int status = dml__cut_call(lyrid, find_mode, c.rad_tol, c.con_tol, filter_overlaps, c.use_order,
                                     c.delete_doubles, c.ignore_width, c.ignore_holes, res, &count, online_of(ochk));
    if (hi) {
        mat__cop_ultra_hi_prec_off();
        mat__pline_ultra_hi_prec_off();
    }
    GEN_RAISE(status);
    GEN_RAISE(edt__lyr_modified(edt_num, res));
    *num_changed_p = count;
    return E_OK;
}
