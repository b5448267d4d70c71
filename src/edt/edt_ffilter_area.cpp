/* edt_ffilter_area.cpp
 *     Area selection: the editor's area points ("filter_area_strt",
 *     "filter_area_xy"), the selection of the features of the affected
 *     layers that pass a named filter restricted to the area and to the step
 *     profile ("filter_area_end", "sel_all_feat"), the widening of a
 *     two-point area into a thin strip, and the drill and solder-mask pair
 *     that lends a filter pass a copy of the drill features and the mask
 *     layer of a copper layer. The pair is closed on every path out of a
 *     pass, so no failure leaves it filled or leaks its temporary layer. */
#include "edt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

namespace {

/* The matrix side of a layer (DML_LYR_SIDE_*) and its type. */
int lyr_side_type(int lyrid, int *side, int *type)
{
    *side = DML_LYR_SIDE_NONE;
    *type = 0;
    dml_lst_elem e{};
    bool found = false;
    GEN_RAISE(dml__lst_lyr_elem(lyrid, &e, &found));
    if (!found)
        return E_OK;
    *type = e.u.lyr.type;
    int stpid = NULL_DID, lstid = NULL_DID;
    GEN_RAISE(dml__data_get_parent(lyrid, &stpid, nullptr));
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    GEN_RAISE(dml__lst_lyr_side(lstid, e.u.lyr.name, side));
    return E_OK;
}

/* The solder-mask layer of a side: of several the highest row on top, the
 * lowest on the bottom. */
int side_mask_lyr(int lyrid, int side, int *sm_p)
{
    *sm_p = NULL_DID;
    int stpid = NULL_DID, lstid = NULL_DID;
    GEN_RAISE(dml__data_get_parent(lyrid, &stpid, nullptr));
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(stpid, &arg, 1));
    int pos = 0, best_row = -1;
    for (;;) {
        dml_lst_elem e{};
        bool found = false;
        GEN_RAISE(dml__lst_next_lyr(lstid, nullptr, DML_LYR_TYPE_SOLDER_MASK, DML_LYR_CONTEXT_BOARD, side, &pos, &e,
                                    &found));
        if (!found)
            break;
        if (best_row >= 0 && (side == DML_LYR_SIDE_TOP ? e.row < best_row : e.row > best_row))
            continue;
        int32_t exists = 0;
        int id = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, e.u.lyr.name, stpid, 0, &exists, &id));
        if (!exists)
            continue;
        best_row = e.row;
        *sm_p = id;
    }
    return E_OK;
}

/* Appends a copy of every live feature of one layer to another. */
int copy_feats(int from, int to)
{
    int cnum = 0;
    for (;;) {
        dml_f_struc f{};
        if (!dml__f_next(from, 0, &cnum, nullptr, &f, __FILE__, __LINE__))
            return E_OK;
        int ind = -1;
        const int status = dml__f_add(to, &f, &ind, nullptr);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
}

} // namespace

int edt__ffilter_slot_kind(int lines_only, int ovals_only, int max_len)
{
    if (lines_only && ovals_only) {
        GEN_TRACE();
        return EDT_FFILTER_STATUS_LINES_OVALS;
    }
    if ((lines_only || ovals_only) && max_len > EDT_MAX_LEN_BOUND) {
        GEN_TRACE();
        return EDT_FFILTER_STATUS_LEN;
    }
    return E_OK;
}

int edt__ffilter_check_slots(int min_len, int max_len, double min_angle, double max_angle)
{
    GEN_ASSERT(min_len > 0 && min_len <= max_len, EDT_FFILTER_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN(0.0, min_angle, 360.0), EDT_FFILTER_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN(0.0, max_angle, 360.0), EDT_FFILTER_STATUS_ARG);
    GEN_ASSERT(min_angle <= max_angle, EDT_FFILTER_STATUS_ARG);
    return E_OK;
}

int edt__ffilter_area_strt(int edt_num)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_ASSERT(L_PTR (st), EDT_FFILTER_STATUS_ARG);
    std::vector<mat_point_struc>().swap(st->area);
    return E_OK;
}

int edt__ffilter_area_xy(int edt_num, int x, int y)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_ASSERT(L_PTR (st), EDT_FFILTER_STATUS_ARG);
    try {
        st->area.push_back({x, y});
    } catch (const std::bad_alloc &) {
        gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
        return EDT_FFILTER_STATUS_ALLOC;
    }
    return E_OK;
}

/* edt__ffilter_area_widen
 *     Two points, and further points each within 1,016 units of the first
 *     or the second, become the outline of a 2,032-unit strip with square
 *     ends along the segment of the first two. */
int edt__ffilter_area_widen(int edt_num)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_ASSERT(L_PTR (st), EDT_FFILTER_STATUS_ARG);
    std::vector<mat_point_struc> &p = st->area;
    if (p.size() < 2)
        return E_OK;
    auto near = [](const mat_point_struc &a, const mat_point_struc &b) {
        return std::abs((long long)a.x - b.x) <= EDT_WIDEN_HALF && std::abs((long long)a.y - b.y) <= EDT_WIDEN_HALF;
    };
    for (size_t i = 2; i < p.size(); i++)
        if (!near(p[i], p[0]) && !near(p[i], p[1]))
            return E_OK;
    /* the outline of the segment's line with square ends: the end points
     * moved back and on along the segment by the half width, then out to
     * either side */
    const double dx = (double)p[1].x - p[0].x, dy = (double)p[1].y - p[0].y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = len > 0 ? dx / len : 1.0, uy = len > 0 ? dy / len : 0.0;
    const double h = EDT_WIDEN_HALF;
    auto at = [&](const mat_point_struc &q, double along, double side) {
        const double x = q.x + ux * along - uy * side, y = q.y + uy * along + ux * side;
        return mat_point_struc{(int32_t)std::lround(x), (int32_t)std::lround(y)};
    };
    std::vector<mat_point_struc> out;
    try {
        out = {at(p[0], -h, h), at(p[1], h, h), at(p[1], h, -h), at(p[0], -h, -h)};
        out.push_back(out.front());
    } catch (const std::bad_alloc &) {
        gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
        return EDT_FFILTER_STATUS_ALLOC;
    }
    p.swap(out);
    return E_OK;
}

/* edt__ffilter_area_filter
 *     A copy of the named filter restricted to the area (a box of two
 *     points or a polygon) and, when the filter asks, to the step profile. */
int edt__ffilter_area_filter(int edt_num, const char *name, f_filter *filter, int lyrid, const filter_area_struc *area)
{
    GEN_ASSERT(L_PTR (filter), EDT_FFILTER_STATUS_ARG);
    edt_f_filter *entry = nullptr;
    f_filter *named = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, name, &entry, &named));
    const int profile = entry->profile;
    GEN_RAISE(dml__f_filter_copy(named, filter));
    int status = E_OK;
    if (area) {
        const int mode = (area->intersect ? 4 : 0) + (area->inside ? 0 : 1);
        const int num_points = area->num_points;
        if (area->area_type == EDT_AREA_RECT) {
            if (!GEN_CHECK(num_points == 2)) {
                status = EDT_FFILTER_STATUS_ARG;
            } else {
                const mat_point_struc *p = area->points;
                const mat_limits_struc box = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y),
                                              std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
                status = dml__f_filter_set_box(lyrid, &box, mode, filter);
            }
        } else if (area->area_type == EDT_AREA_POLY) {
            status = dml__f_filter_add_poly(lyrid, area->points, area->num_points, mode, filter);
        } else if (area->area_type != EDT_AREA_NONE) {
            gen__log_report("INTERNAL", "(area->area_type & 0) at %s %d\n", __FILE__, __LINE__);
            status = EDT_FFILTER_STATUS_ARG;
        }
    }
    if (status == E_OK && filter->active && (profile == 1 || profile == 2)) {
        int stpid = NULL_DID, exists = 0;
        mat_cont_struc *cont = nullptr;
        status = edt__data_stpid(edt_num, &stpid);
        if (status == E_OK)
            status = dml__stp_prf_cont_copy(stpid, nullptr, &cont, &exists);
        if (status == E_OK && exists && cont)
            status = dml__f_filter_add_cont(lyrid, cont, profile == 1 ? 0 : 5, filter);
        if (cont)
            mat__cont_free(cont);
    }
    if (status != E_OK) {
        dml__f_filter_free(filter);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* edt__ffilter_cpr2_prepare
 *     When the filter's extended part asks whether features are drilled or
 *     exposed by the mask, fills the editor's pair for a copper layer: a
 *     temporary layer with the features of the drill layers that reach it,
 *     and the solder-mask layer of its side; the filter consults both. */
int edt__ffilter_cpr2_prepare(int edt_num, int lyrid, f_filter *filter, int *created_p)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (filter) && L_PTR (created_p), EDT_FFILTER_STATUS_ARG);
    *created_p = 0;
    int ext = 0;
    GEN_RAISE(dml__f_a_filter_is_active(filter, &ext));
    const a_filter &a = filter->a_filter;
    if (!ext || !(a.drilled == 1 || a.drilled == 2 || a.tbsm == 1 || a.tbsm == 2))
        return E_OK;
    int side = 0, type = 0;
    GEN_RAISE(lyr_side_type(lyrid, &side, &type));
    const bool copper = (type & DML_LYR_TYPE_COPPER) != 0;
    const bool outer = copper && (side == DML_LYR_SIDE_TOP || side == DML_LYR_SIDE_BOTTOM);
    const bool need_drill = copper && (a.drilled == 1 || a.drilled == 2);
    const bool need_sm = outer && (a.tbsm == 1 || a.tbsm == 2);
    if (!need_drill && !need_sm)
        return E_OK;
    edt_fselect_state_struc *edt = st; /* the pair lives in the editor's selection state */
    GEN_ASSERT(edt->cpr2.cpr_lyr == NULL_DID && edt->cpr2.drill_lyr == NULL_DID && edt->cpr2.sm_lyr == NULL_DID,
               EDT_FFILTER_STATUS_ARG);
    int drill = NULL_DID, sm = NULL_DID;
    if (need_drill) {
        int num = 0, *ids = nullptr;
        GEN_RAISE(dml__lst_lyr_drills(lyrid, DML_LYR_TYPE_DRL, &num, &ids));
        int status = E_OK;
        if (num > 0) {
            int stpid = NULL_DID;
            status = dml__data_get_parent(lyrid, &stpid, nullptr);
            if (status == E_OK)
                status = dml__data_tmp_lyr_create(stpid, &drill);
            for (int i = 0; i < num && i < 64 && status == E_OK; i++) {
                status = edt__db_lyr_read(edt_num, ids[i]);
                if (status == E_OK)
                    status = copy_feats(ids[i], drill);
            }
        }
        if (ids)
            GEN_FREE(ids);
        if (status != E_OK) {
            if (drill != NULL_DID)
                dml__data_delete(drill);
            GEN_RAISE(status);
        }
    }
    if (need_sm) {
        const int status = side_mask_lyr(lyrid, side, &sm);
        if (status != E_OK) {
            if (drill != NULL_DID)
                dml__data_delete(drill);
            GEN_RAISE(status);
        }
    }
    edt->cpr2 = {lyrid, drill, sm};
    filter->a_filter.tbsm_lyr = sm;
    filter->a_filter.drilled_lyr = drill;
    *created_p = 1;
    return E_OK;
}

/* edt__ffilter_cpr2_close
 *     Empties the pair a pass filled and deletes its temporary layer; the
 *     pair is empty after the call whatever the outcome. */
int edt__ffilter_cpr2_close(int edt_num, int lyrid, int created)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_ASSERT(L_PTR (st), EDT_FFILTER_STATUS_ARG);
    if (!created)
        return E_OK;
    const cpr2_drill_and_sm pair = st->cpr2;
    st->cpr2 = {NULL_DID, NULL_DID, NULL_DID};
    int status = E_OK;
    if (pair.drill_lyr != NULL_DID)
        status = dml__data_delete(pair.drill_lyr);
    if (!GEN_CHECK(lyrid == pair.cpr_lyr))
        return EDT_FFILTER_STATUS_ARG;
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_area_end
 *     Selects or unselects on the affected layers (or the one given) the
 *     features that pass the filter restricted to the area; the command's
 *     response is the number changed on the layers that count. */
int edt__ffilter_area_end(int edt_num, int lyrid, const char *name, int select, const f_filter *ready,
                          const filter_area_struc *area_in, int lines_only, int ovals_only, int min_len, int max_len,
                          double min_angle, double max_angle)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_RAISE(edt__ffilter_slot_kind(lines_only, ovals_only, max_len));
    filter_area_struc area{};
    const filter_area_struc *use_area = nullptr;
    int intersect_forced = 0;
    if (area_in && !st->area.empty()) {
        area = *area_in;
        if (area.area_type == EDT_AREA_POLY && st->area.size() < 5) {
            const size_t before = st->area.size();
            GEN_RAISE(edt__ffilter_area_widen(edt_num));
            if (st->area.size() != before) {
                lines_only = ovals_only = 0;
                intersect_forced = 1;
            }
        }
        area.points = st->area.data();
        area.num_points = (int)st->area.size();
        if (intersect_forced)
            area.intersect = 1;
        use_area = &area;
    }
    const int given = lyrid == NULL_DID ? NULL_DID : edt__lyr_to_rlq(lyrid);
    int num_aff = 0;
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, &num_aff));
    if (num_aff == 0) {
        GEN_TRACE();
        return EDT_FFILTER_STATUS_NO_LYR;
    }
    const edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    GEN_ASSERT(L_PTR(o), EDT_FFILTER_STATUS_ARG);
    int total = 0, status = E_OK;
    bool cancelled = false;
    GEN_RAISE(gen__com_progress_show(1));
    {
        const char *text = "Features selection ...";
        gen_progress_frame frame(text, given == NULL_DID ? num_aff : 1);
        int num = 0, l = NULL_DID;
        while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &l)) {
            if (given != NULL_DID && l != given)
                continue;
            if (edt__fselect_step_open(text, l)) {
                edt__fselect_step_close(text);
                cancelled = true;
                break;
            }
            int comp = 0;
            status = edt__ffilter_is_comp_lyr(l, &comp);
            f_filter filter{};
            if (status == E_OK)
                status = ready ? dml__f_filter_copy(ready, &filter)
                               : edt__ffilter_area_filter(edt_num, name, &filter, l, use_area);
            if (status != E_OK) {
                edt__fselect_step_close(text);
                break;
            }
            /* only the count is wanted (the selection is redrawn whole), so
             * the features' selections do not gather the box of the change */
            int count = 0;
            mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
            status = edt__ffilter_cpr2_pass(edt_num, l, &filter, [&]() {
                if (comp) {
                    GEN_ASSERT(L_PTR(eda_page), EDT_FFILTER_STATUS_NO_EDA);
                    GEN_RAISE(edt__eda_filter_comps(edt_num, l, &filter, select ? 1 : 0, eda_page->use_placed_comp_only,
                                                    &count, &box));
                } else if (lines_only || ovals_only) {
                    GEN_RAISE(edt__ffilter_check_slots(min_len, max_len, min_angle, max_angle));
                    if (lines_only)
                        GEN_RAISE(dml__f_filter_select_lines(l, &filter, select, &count, nullptr, min_len, max_len,
                                                             min_angle, max_angle));
                    else
                        GEN_RAISE(dml__f_filter_select_ovals(l, &filter, select, &count, nullptr, min_len, max_len,
                                                             min_angle, max_angle));
                } else {
                    GEN_RAISE(dml__f_filter_select(l, &filter, select, &count, nullptr));
                }
                return E_OK;
            });
            dml__f_filter_free(&filter);
            if (status != E_OK) {
                edt__fselect_step_close(text);
                break;
            }
            int slot = -1;
            status = edt__lyr_disp_lyr_of(edt_num, edt__lyr_to_cad(l), &slot);
            if (status == E_OK && count > 0 && (slot >= 0 || o->display_mode == FFILTER_SEL_DISPLAY_ALL))
                total += count;
            const bool stop = edt__fselect_step_close(text);
            if (given != NULL_DID)
                break;
            if (stop) {
                cancelled = true;
                break;
            }
        }
    }
    GEN_RAISE(status);
    if (cancelled) {
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
        return EDT_FFILTER_STATUS_CANCEL;
    }
    if (total > 0) {
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
        edt_struc *edt = edt__data_rec(edt_num);
        GEN_RAISE(edt__fselect_comp_page_refresh(edt && edt->edit_comp_p ? edt->edit_comp_p->page : -1, edt_num));
    }
    const std::string response = std::to_string(total);
    GEN_RAISE(gen__line_response_set(response.c_str()));
    return E_OK;
}
