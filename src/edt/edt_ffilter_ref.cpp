/* edt_ffilter_ref.cpp
 *     Reference selection: the features of the affected layers that touch,
 *     avoid, lie inside or contain the features of reference layers (named
 *     layers through a filter, or the selected features), found through a
 *     bucket index of the references' boxes; the layer names of a reference
 *     text; drawn data selection over the full system's recognition; and the
 *     net selection and net-attribute clear that no path calls. */
#include "edt.h"

#include "gui.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define EDT_FFILTER_STATUS_NOT_FOUND 139011
#define EDT_FFILTER_STATUS_REF_AFFECTED 139012
#define EDT_FFILTER_STATUS_NO_REF 139013
#define EDT_FFILTER_STATUS_NO_TARGET 139014
#define EDT_FFILTER_REF_MAX_LYRS 256
#define EDT_FFILTER_REF_MAX_IND 16777216

namespace {

edt_struc *rec(int edt_num)
{
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return nullptr;
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

int bad(const char *cond, const char *file, int line, int status)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, file, line);
    gen__err_sound();
    return status;
}
#define REF_BAD(cond) bad("(" cond ")", __FILE__, __LINE__, EDT_FFILTER_STATUS_ARG)

/* The candidates of one query, made once. */
gen_ind_list_struc candidates;
bool candidates_made = false;

/* A shape of a feature and whether its contour is the caller's. */
struct ref_shape {
    mat_shape_struc shape{};
    bool owned = false;
    ~ref_shape()
    {
        if (owned && shape.type == MAT_SHAPE_CONT && shape.s.cont)
            mat__cont_free(shape.s.cont);
    }
};

int box_of(const dml_f_struc *f, int ind_id, int id_ind, int *x1, int *y1, int *x2, int *y2)
{
    (void)ind_id;
    (void)id_ind;
    mat_limits_struc b;
    GEN_RAISE(dml__f_limits(f, &b));
    *x1 = (b.x_min - 1) >> 16;
    *y1 = (b.y_min - 1) >> 16;
    *x2 = (b.x_max + 1) >> 16;
    *y2 = (b.y_max + 1) >> 16;
    return E_OK;
}

} // namespace

/* edt__ffilter_ref_shape
 *     The shape a feature is tested by: round and square lines, pads and
 *     arcs as they are; surfaces with their own contour copy; others through
 *     their contour. *owned_p when the shape's contour is the caller's. */
int edt__ffilter_ref_shape(int lyrid, const dml_f_struc *f, mat_shape_struc *shape, int *owned_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (shape) && L_PTR (owned_p), EDT_FFILTER_STATUS_ARG);
    *owned_p = 0;
    const int type = F_TYPE(f);
    if (type > 4)
        return REF_BAD("f_type & 0");
    if (type == DML_F_TYPE_SURFACE) {
        GEN_RAISE(dml__f_to_shape_dup(f, 0, shape));
        *owned_p = shape->type == MAT_SHAPE_CONT;
        return E_OK;
    }
    if (type != DML_F_TYPE_TEXT && (F_SYM_TYPE(f) == DML_F_SYM_ROUND || F_SYM_TYPE(f) == DML_F_SYM_SQUARE)) {
        GEN_RAISE(dml__f_to_shape(f, 0, shape));
        return E_OK;
    }
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__fglobal_f_to_cont(lyrid, f, &cont));
    shape->type = MAT_SHAPE_CONT;
    shape->s.cont = cont;
    *owned_p = cont != nullptr;
    if (!cont)
        shape->type = MAT_SHAPE_NULL;
    return E_OK;
}

/* edt__ffilter_ref_shape_of_id
 *     The shape of a reference by its index item (layer position in the top
 *     8 bits, feature index below). */
int edt__ffilter_ref_shape_of_id(int item, const int *ref_lyrids, int num_ref, mat_shape_struc *shape, int *owned_p)
{
    const int n_lyr = (int)((unsigned)item >> 24);
    if (n_lyr >= num_ref)
        return REF_BAD("n_lyr < num_ref_lyrids");
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(ref_lyrids[n_lyr], item & 0xffffff, &f, __FILE__, __LINE__));
    const int status = edt__ffilter_ref_shape(ref_lyrids[n_lyr], &f, shape, owned_p);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_ref_hit
 *     Whether a target feature meets the references by the mode (0 touch,
 *     1 disjoint, 2 covered, 3 includes). */
int edt__ffilter_ref_hit(int lyrid, const dml_f_struc *f, int index_id, int mode, const int *ref_lyrids, int num_ref,
                         int *hit_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (hit_p), EDT_FFILTER_STATUS_ARG);
    if (!candidates_made) {
        GEN_RAISE(gen__sort_ind_list_init(&candidates, 1000, 1000));
        candidates_made = true;
    }
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GEN_RAISE(box_of(f, 0, 0, &x1, &y1, &x2, &y2));
    GEN_RAISE(gen__sort_ind_list_reset(&candidates));
    GEN_RAISE(gen__2d_query(index_id, x1, y1, x2, y2, 0, &candidates));
    *hit_p = mode == 1 ? 1 : 0;
    if (candidates.num == 0)
        return E_OK;
    ref_shape target;
    int owned = 0;
    GEN_RAISE(edt__ffilter_ref_shape(lyrid, f, &target.shape, &owned));
    target.owned = owned;
    if (target.shape.type == MAT_SHAPE_NULL)
        return E_OK;
    for (int i = 0; i < candidates.num; i++) {
        ref_shape ref;
        GEN_RAISE(edt__ffilter_ref_shape_of_id(candidates.ind[i], ref_lyrids, num_ref, &ref.shape, &owned));
        ref.owned = owned;
        if (ref.shape.type == MAT_SHAPE_NULL)
            continue;
        mat_dist_struc d{};
        if (mode <= 1) {
            GEN_RAISE(mat__dist_shapes(&target.shape, &ref.shape, &d, DIST_MODE_INT_ONLY));
            if (d.intersect) {
                *hit_p = mode == 0 ? 1 : 0;
                return E_OK;
            }
            continue;
        }
        d.dist = 10;
        GEN_RAISE(mat__dist_shapes(&target.shape, &ref.shape, &d, DIST_MODE_FULL_BOUNDED));
        const int inside = mode == 2 ? MAT_DIST_INC_1_IN_2 : MAT_DIST_INC_2_IN_1;
        char equal = 0;
        if (d.intersect)
            GEN_RAISE(mat__query_shapes_equal(&target.shape, &ref.shape, &equal));
        if (d.inclusion == inside || (d.intersect && equal)) {
            *hit_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* edt__ffilter_ref_layer_ids
 *     The layers of the editor's step named in a text (";" between names),
 *     read when asked. 139011 names the first that is not found. */
int edt__ffilter_ref_layer_ids(int edt_num, const char *layers, int read, int *id_list, int *num_ids_p)
{
    edt_struc *edt = rec(edt_num);
    if (!L_PTR(edt) || !L_PTR(layers) || !L_PTR(id_list) || !L_PTR(num_ids_p))
        return REF_BAD("L_PTR(edt) && L_PTR(layers) && L_PTR(id_list) && L_PTR(num_ids_p)");
    *num_ids_p = 0;
    std::string text(layers);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(start, end - start);
        start = end + 1;
        if (name.empty())
            continue;
        int32_t exists = 0;
        int id = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name.c_str(), edt->stpid, 2, &exists, &id));
        if (!exists) {
            gen__err_ext_set(EDT_FFILTER_STATUS_NOT_FOUND, "%s", name.c_str());
            GEN_TRACE();
            return EDT_FFILTER_STATUS_NOT_FOUND;
        }
        if (read)
            GEN_RAISE(edt__db_lyr_read(edt_num, id));
        id_list[(*num_ids_p)++] = id;
    }
    return E_OK;
}

namespace {

/* The targets tested against the index, under one progress frame. */
int ref_targets(int edt_num, const std::vector<int> &targets, int index_id, int mode, const int *refs, int num_ref,
                mat_limits_struc box, int *total_p)
{
    edt_struc *edt = rec(edt_num);
    f_filter *popup = nullptr;
    GEN_RAISE(edt__ffilter_find(edt_num, EDT_FFILTER_POPUP, nullptr, &popup));
    const char *const frame = "Reference feature selection ...";
    gen__com_progress_show(1);
    progress_open_frame(frame, (double)targets.size(), __FILE__, __LINE__, nullptr);
    const bool all_shown = edt->sel_opts && edt->sel_opts->display_mode == FFILTER_SEL_DISPLAY_ALL;
    int status = E_OK, total = 0;
    bool cancel = false;
    for (int lyrid : targets) {
        if (edt__fselect_step_open(frame, lyrid)) {
            cancel = true;
            break;
        }
        mat_limits_struc lbox = MAT_LIMITS_EMPTY_INIT;
        int hits = 0, cnum = 0;
        dml_f_struc f{};
        while (status == E_OK && dml__f_next(lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            uint8_t pass = 1;
            if (popup)
                status = dml__f_filter_match(lyrid, &f, popup, 1, 1, &pass);
            int hit = 0;
            if (status == E_OK && pass)
                status = edt__ffilter_ref_hit(lyrid, &f, index_id, mode, refs, num_ref, &hit);
            if (status == E_OK && hit) {
                status = dml__f_select(lyrid, cnum - 1, 1);
                mat_limits_struc b;
                if (status == E_OK && dml__f_limits(&f, &b) == E_OK)
                    mat__trans_limits_union(&b, &lbox);
                hits++;
            }
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
        }
        if (status != E_OK)
            break;
        int slot = -1;
        edt__lyr_disp_lyr_of(edt_num, lyrid, &slot);
        if (hits > 0 && (slot != -1 || all_shown)) {
            total += hits;
            if (lbox.x_min <= lbox.x_max)
                mat__trans_limits_union(&lbox, &box);
        }
        if (edt__fselect_step_close(frame)) {
            cancel = true;
            break;
        }
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    if (cancel || total > 0)
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    if (cancel)
        return EDT_FFILTER_STATUS_CANCEL;
    *total_p = total;
    return E_OK;
}

} // namespace

/* edt__ffilter_ref_select
 *     Selects in the affected layers the features that meet the references
 *     by the mode. use 0: the features of the named layers that pass the
 *     types, polarity and symbol lists; use 1: the selected features of the
 *     affected layers (unselected, those layers leave the targets).
 *     *count_p: the features newly selected. Returns 0, 139001 (more than
 *     256 reference layers or a feature index past 24 bits), 139006,
 *     139011 to 139014, or a callee's status. */
int edt__ffilter_ref_select(int edt_num, const char *layers, int use, int mode, const int types[5], int inc_given,
                            const char *inc, int exc_given, const char *exc, int pol_given, const int pol[2],
                            int *count_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (count_p), EDT_FFILTER_STATUS_ARG);
    *count_p = 0;
    f_filter filter;
    GEN_RAISE(dml__f_filter_init(&filter));
    std::vector<int> refs(EDT_FFILTER_REF_MAX_LYRS + 1);
    int num_ref = 0;
    int status = E_OK;
    if (use == 0) {
        for (int i = 0; i < 5; i++)
            filter.types[i] = types && types[i] ? 1 : 0;
        if (pol_given && pol) {
            filter.polarity[0] = pol[0] ? 1 : 0;
            filter.polarity[1] = pol[1] ? 1 : 0;
        }
        filter.active = 1;
        if (inc_given && inc)
            status = dml__f_filter_set_fsym(0, edt->units, inc, &filter);
        if (status == E_OK && exc_given && exc)
            status = dml__f_filter_set_fsym(1, edt->units, exc, &filter);
        int names = 1;
        for (const char *c = layers ? layers : ""; *c; c++)
            names += *c == ';';
        std::vector<int> ids((size_t)names);
        int n = 0;
        if (status == E_OK)
            status = edt__ffilter_ref_layer_ids(edt_num, layers ? layers : "", 1, ids.data(), &n);
        if (status == E_OK && n > EDT_FFILTER_REF_MAX_LYRS)
            status = REF_BAD("num_ref_lyrids <= 256");
        for (int i = 0; status == E_OK && i < n; i++)
            refs[num_ref++] = ids[i];
    }
    std::vector<int> targets;
    int num = 0, lyrid = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        const int work = edt__lyr_to_rlq(lyrid);
        if (use == 1) {
            int sel = 0;
            status = dml__f_num_select(work, &sel);
            if (status == E_OK && sel > 0) {
                if (num_ref >= EDT_FFILTER_REF_MAX_LYRS)
                    status = REF_BAD("num_ref_lyrids <= 256");
                else
                    refs[num_ref++] = work;
                continue;
            }
        } else {
            bool is_ref = false;
            for (int i = 0; i < num_ref; i++)
                is_ref = is_ref || refs[i] == work;
            if (is_ref) {
                char name[LEN_NAME + 1] = "";
                dml__data_get_name(lyrid, name);
                gen__err_ext_set(EDT_FFILTER_STATUS_REF_AFFECTED, "%s", name);
                status = EDT_FFILTER_STATUS_REF_AFFECTED;
                break;
            }
        }
        targets.push_back(work);
    }
    if (status == E_OK && use == 1 && num_ref == 0)
        status = EDT_FFILTER_STATUS_NO_REF;
    if (status == E_OK && targets.empty())
        status = EDT_FFILTER_STATUS_NO_TARGET;
    int index_id = -1;
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    if (status == E_OK) {
        const gen_2d_param_struc param = {30, 30, 10000, 30};
        status = gen__2d_create(nullptr, 0, &param, &index_id);
    }
    for (int r = 0; status == E_OK && r < num_ref; r++) {
        int cnum = 0;
        dml_f_struc f{};
        while (status == E_OK && dml__f_next(refs[r], use == 1 ? 1 : 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            const int ind = cnum - 1;
            uint8_t pass = 1;
            if (use == 0)
                status = dml__f_filter_match(refs[r], &f, &filter, 1, 1, &pass);
            if (status == E_OK && use == 1) {
                status = dml__f_select(refs[r], ind, 0);
                mat_limits_struc b;
                if (status == E_OK && dml__f_limits(&f, &b) == E_OK)
                    mat__trans_limits_union(&b, &box);
            }
            if (status == E_OK && pass) {
                if (ind >= EDT_FFILTER_REF_MAX_IND) {
                    status = REF_BAD("f_ind < 16777216");
                } else {
                    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    status = box_of(&f, 0, 0, &x1, &y1, &x2, &y2);
                    if (status == E_OK)
                        status = gen__2d_add(index_id, x1, y1, x2, y2, (r << 24) | ind);
                }
            }
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
        }
    }
    if (status == E_OK && index_id >= 0)
        status = gen__2d_sort(index_id, 0);
    dml__f_filter_free(&filter);
    if (status == E_OK)
        status = ref_targets(edt_num, targets, index_id, mode, refs.data(), num_ref, box, count_p);
    if (index_id >= 0)
        gen__2d_free(index_id);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- drawn data ---- */

/* edt__ffilter_drawn_layer
 *     The drawn-data service on one layer, one progress step; its count is
 *     added to *total_p. */
int edt__ffilter_drawn_layer(int lyrid, const char *frame, dml_blaze_select_struc *params, int *total_p)
{
    if (!L_PTR(total_p))
        return REF_BAD("L_PTR(n)");
    if (edt__fselect_step_open(frame, lyrid))
        return EDT_FFILTER_STATUS_CANCEL;
    params->frame = frame;
    int count = 0;
    GEN_RAISE(dml__blaze_select_drawn(lyrid, params, &count));
    if (edt__fselect_step_close(frame))
        return EDT_FFILTER_STATUS_CANCEL;
    *total_p += count;
    return E_OK;
}

/* edt__ffilter_drawn_select
 *     Drawn data selection over the affected layers (when they take part),
 *     stopping after the first layer on which something was selected. */
int edt__ffilter_drawn_select(int edt_num, int take_part, dml_blaze_select_struc *params)
{
    edt_struc *edt = rec(edt_num);
    if (!L_PTR(edt))
        return REF_BAD("L_PTR (edt)");
    GEN_ASSERT(L_PTR(params), EDT_FFILTER_STATUS_ARG);
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    if (st)
        st->sel_area_box = MAT_LIMITS_EMPTY_INIT;
    int n = 0;
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, &n));
    if (n == 0)
        return EDT_FFILTER_STATUS_NO_LYR;
    const char *const frame = "Drawn area selection ...";
    gen__com_progress_show(1);
    progress_open_frame(frame, n, __FILE__, __LINE__, nullptr);
    int status = E_OK, total = 0, num = 0, lyrid = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        if (take_part)
            status = edt__ffilter_drawn_layer(lyrid, frame, params, &total);
        if (total > 0)
            break;
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    if (status == EDT_FFILTER_STATUS_CANCEL) {
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
        return status;
    }
    GEN_RAISE(status);
    if (total >= 1)
        GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    return E_OK;
}

int edt__ffilter_drawn_select_cmd(int edt_num, dml_blaze_select_struc *params)
{
    GEN_RAISE(edt__ffilter_drawn_select(edt_num, 1, params));
    return E_OK;
}

/* ---- nets ---- */

/* edt__ffilter_sel_net
 *     The net at a point on each affected layer (the full system's lookup:
 *     none is found here). */
int edt__ffilter_sel_net(int edt_num, int select, int x, int y, int tol)
{
    (void)select;
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FFILTER_STATUS_ARG);
    const char *const frame = "Net selection ...";
    int n = 0;
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, &n));
    gen__com_progress_show(1);
    progress_open_frame(frame, n, __FILE__, __LINE__, nullptr);
    int status = E_OK, num = 0, lyrid = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        if (edt__fselect_step_open(frame, lyrid)) {
            status = EDT_FFILTER_STATUS_CANCEL;
            break;
        }
        int net = -1;
        status = dml__fcg_get_fcnet_by_point(lyrid, x, y, tol, &net);
        if (status == E_OK && net >= 0) {
            char text[100];
            std::snprintf(text, sizeof text, gen__nls_nlst(GEN_NLS_KEY("Net %d contains %d elements")), net, 0);
            const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
            if (w && w->message)
                status = w->message(edt_num, text);
        }
        if (edt__fselect_step_close(frame) && status == E_OK)
            status = EDT_FFILTER_STATUS_CANCEL;
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_clear_net_attr
 *     Clears the selection of the step's net-attribute layer under the clear
 *     mode rule (force: always). 133046 without EDA data. */
int edt__fselect_clear_net_attr(int edt_num, int force)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return EDT_FSELECT_STATUS_NO_EDA;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(IS_LYR(eda->net_attr_lyrid), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__fselect_clear(edt_num, eda->net_attr_lyrid, 1, force));
    return E_OK;
}
