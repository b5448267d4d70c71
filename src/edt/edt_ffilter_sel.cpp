/* edt_ffilter_sel.cpp
 *     Selections of whole layers through a filter: lines by length or the
 *     longest line ("sel_lines_length"), the reversal of the selection
 *     ("sel_reverse"), features by type and symbol ("sel_multi_feat"),
 *     components by name ("sel_multi_comp"), and the highlight of what a
 *     filter passes ("filter_highlight"). */
#include "edt.h"

#include <cstdio>
#include <cstring>

namespace {

/* The user filter of a name applied to "popup", which the pass then uses. */
int popup_from_user_filter(int edt_num, const char *name)
{
    // Resetting "popup" first means the user filter's criteria are applied to an emptied filter
    // instead of being merged into what "popup" held before.
    GEN_RAISE(edt__ffilter_reset(edt_num, "popup"));
    f_filter *popup = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, EDT_FFILTER_POPUP, &popup));
    GEN_RAISE(edt__ffilter_udf_apply(edt_num, name, popup));
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    // The filter_name and update_popup arguments are set only when the window routines provide
    // set_args; "filter_set" runs either way.
    if (w && w->set_args)
        GEN_RAISE(w->set_args(edt_num, "filter_set", 2, "filter_name", EDT_ARG_TEXT, "popup", "update_popup",
                              EDT_ARG_OPTION, 1));
    GEN_RAISE(edt__gdi_comm(edt_num, "filter_set"));
    // Highlights on both the graphic display and the EDA side are cleared before the redraw, so
    // earlier highlights do not stay on screen.
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_NONE, 0));
    GEN_RAISE(edt__eda_clear_highlight(edt_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* A line (lines_only) or an oval pad (ovals_only) whose length and angle
 * lie in the ranges. */
int slot_passes(const dml_f_struc *f, int lines_only, int min_len, int max_len, double min_angle, double max_angle,
                bool *pass)
{
    *pass = false;
    // A non-matching feature returns E_OK with pass still false, so it is skipped rather than
    // treated as an error.
    if (lines_only) {
        if (F_TYPE(f) != DML_F_TYPE_LINE)
            return E_OK;
    } else {
        uint8_t oval = 0;
        GEN_RAISE(dml__f_is_oval(f, &oval));
        if (!oval)
            return E_OK;
    }
    int len = 0;
    double angle = 0;
    // All four bounds are inclusive: with min_len 10 and max_len 20, a length of 20 passes and 21
    // fails; angles are compared the same way.
    GEN_RAISE(dml__f_len_angle(f, &len, &angle));
    *pass = len >= min_len && len <= max_len && angle >= min_angle && angle <= max_angle;
    return E_OK;
}

} // namespace

int edt__ffilter_unselect_lyr(int lyrid)
{
    // A non-layer id is refused before any selection changes.
    GEN_ASSERT(IS_LYR (lyrid), EDT_FFILTER_STATUS_ARG);
    GEN_RAISE(dml__f_unselect_all(lyrid));
    return E_OK;
}

int edt__ffilter_unselect_affected(int edt_num)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_FFILTER_STATUS_ARG);
    int num = 0, lyrid = NULL_DID;
    // The first failing layer stops the loop, and the redraw runs only when every layer was
    // unselected.
    while (edt__lyr_affected_next(edt_num, &num, 1, &lyrid))
        GEN_RAISE(edt__ffilter_unselect_lyr(lyrid));
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}

/* edt__ffilter_sel_lines_length
 *     Selects on the affected layers the lines whose length lies from
 *     min_len to max_len, or only the longest line of each layer; a user
 *     filter named restricts them through "popup". */
int edt__ffilter_sel_lines_length(int edt_num, int lyrid, const char *name, int select, int min_len, int max_len,
                                  int unselect_prev, int longest_only, const filter_area_struc *area_in)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_FFILTER_STATUS_ARG);
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    bool use_filter = false;
    // With longest_only, the length range and the filter name are ignored: nothing is checked and
    // "popup" is left untouched.
    if (!longest_only) {
        // The checks run in this order, so min -5 with max -10 gives MIN_MAX, while min -1 with
        // max 10 gives MIN_NEG.
        if (max_len < min_len) {
            GEN_TRACE();
            return EDT_FFILTER_STATUS_MIN_MAX;
        }
        if (min_len < 0) {
            GEN_TRACE();
            return EDT_FFILTER_STATUS_MIN_NEG;
        }
        // A null or empty name, or "NULL_FILTER", means no filter is used.
        if (name && *name && std::strcmp(name, "NULL_FILTER") != 0) {
            GEN_RAISE(popup_from_user_filter(edt_num, name));
            use_filter = true;
        }
    }
    filter_area_struc area{};
    const filter_area_struc *use_area = nullptr;
    // The area is used only when the caller gives one and the select state has points. The points
    // come from st->area, so that vector must not change until the loop ends.
    if (area_in && !st->area.empty()) {
        area = *area_in;
        area.points = st->area.data();
        area.num_points = (int)st->area.size();
        use_area = &area;
    }
    // The empty-set check applies only when no single layer is given, and it runs before the
    // previous selection is touched.
    if (lyrid == NULL_DID) {
        int num_aff = 0;
        GEN_RAISE(edt__lyr_affected_next_v(edt_num, &num_aff));
        if (num_aff == 0) {
            GEN_TRACE();
            return EDT_FFILTER_STATUS_NO_LYR;
        }
    }
    // The previous selection is dropped only after every argument check has passed, so a refused
    // call leaves it as it was.
    if (unselect_prev)
        GEN_RAISE(edt__ffilter_unselect_affected(edt_num));
    // The given layer is converted with edt__lyr_to_rlq to compare with the loop's ids. A given
    // layer that is not affected is never visited, so nothing is selected.
    const int given = lyrid == NULL_DID ? NULL_DID : edt__lyr_to_rlq(lyrid);
    int num = 0, l = NULL_DID;
    while (edt__lyr_affected_next(edt_num, &num, 1, &l)) {
        if (given != NULL_DID && l != given)
            continue;
        int count = 0;
        mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
        // Without a filter, lines are selected over the whole layer. count and box are filled per
        // layer but not used afterwards.
        if (!use_filter) {
            GEN_RAISE(dml__f_select_lines_by_len(l, nullptr, min_len, max_len, select, longest_only, &count, &box));
            continue;
        }
        f_filter filter{};
        GEN_RAISE(edt__ffilter_area_filter(edt_num, "popup", &filter, l, use_area));
        // The filter is freed before its status is raised, so a failed pass still releases it.
        const int status = edt__ffilter_cpr2_pass(edt_num, l, &filter, [&]() {
            return dml__f_select_lines_by_len(l, &filter, min_len, max_len, select, longest_only, &count, &box);
        });
        dml__f_filter_free(&filter);
        GEN_RAISE(status);
    }
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}

/* edt__ffilter_sel_reverse
 *     Reverses the selected state of every feature (every component that
 *     takes part on a component layer) of the affected layers. */
int edt__ffilter_sel_reverse(int edt_num)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_FFILTER_STATUS_ARG);
    int num_aff = 0;
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, &num_aff));
    if (num_aff == 0) {
        GEN_TRACE();
        return EDT_FFILTER_STATUS_NO_LYR;
    }
    const edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
    GEN_ASSERT(L_PTR(eda_page), EDT_FFILTER_STATUS_NO_EDA);
    int stpid = NULL_DID, edaid = NULL_DID;
    GEN_RAISE(edt__data_stpid(edt_num, &stpid));
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    // The progress frame counts one step per affected layer.
    GEN_RAISE(gen__com_progress_show(1));
    bool cancelled = false;
    int status = E_OK;
    {
        const char *text = "Selection process ...";
        gen_progress_frame frame(text, num_aff);
        int num = 0, l = NULL_DID;
        while (edt__lyr_affected_next(edt_num, &num, 1, &l)) {
            // If cancel is requested while a step opens, the step is still closed before leaving.
            if (edt__fselect_step_open(text, l)) {
                edt__fselect_step_close(text);
                cancelled = true;
                break;
            }
            status = dml__f_select_invert(edaid, l, eda_page->use_placed_comp_only);
            // The step is closed even after a failed inversion. An error takes priority over a
            // stop request.
            const bool stop = edt__fselect_step_close(text);
            if (status != E_OK)
                break;
            if (stop) {
                cancelled = true;
                break;
            }
        }
    }
    // The redraw always runs, so a partly done inversion still shows. An inversion error is
    // reported before a draw error, and a cancel only when both succeeded.
    const int drawn = edt__gdisp_draw_selected(edt_num);
    GEN_RAISE(status);
    GEN_RAISE(drawn);
    if (cancelled) {
        GEN_TRACE();
        return EDT_FFILTER_STATUS_CANCEL;
    }
    return E_OK;
}

/* edt__ffilter_sel_multi_feat
 *     Selects on the affected layers every feature of the given types and,
 *     with a symbol text, of those symbols (derived ones by the resize). */
int edt__ffilter_sel_multi_feat(int edt_num, int select, int line, int pad, int surface, int arc, int text,
                                int resize_by, const char *syms)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    f_filter filter{};
    GEN_RAISE(dml__f_filter_init(&filter));
    // The flags follow the type slots in the order line, pad, surface, arc, text. Any non-zero
    // value counts as 1, so pad=5 becomes 1.
    const int types[DML_F_TYPES_LEN] = {line, pad, surface, arc, text};
    for (int t = 0; t < DML_F_TYPES_LEN; t++)
        filter.types[t] = types[t] != 0 ? 1 : 0;
    int status = E_OK;
    // With a symbol text, the minimum and maximum resize are both set to resize_by, so only that
    // exact resize matches. Without a text, they keep their initial values.
    if (syms && *syms) {
        status = dml__f_filter_set_fsym(0, edt->units, syms, &filter);
        filter.a_filter.min_resize = filter.a_filter.max_resize = resize_by;
    }
    // Each step runs only if the previous one succeeded, so the free below is reached on every
    // path.
    if (status == E_OK)
        status = edt__ffilter_area_strt(edt_num);
    if (status == E_OK)
        status = edt__ffilter_area_end(edt_num, NULL_DID, nullptr, select, &filter, nullptr, 0, 0, 0, 0, 0, 0);
    dml__f_filter_free(&filter);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_sel_multi_comp
 *     Selects the components whose package, parts-library package or
 *     customer part number is one of the names. */
int edt__ffilter_sel_multi_comp(int edt_num, int select, int select_type, const char *names)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_FFILTER_STATUS_ARG);
    // The check keeps select_type in range. Inside the range, PKG uses pkg_names, RLQ uses
    // rpkg_names, and any other value uses cpn_names.
    GEN_ASSERT(select_type >= COMP_PKG_SELECT && select_type <= COMP_CPN_SELECT, EDT_FFILTER_STATUS_ARG);
    f_filter filter{};
    GEN_RAISE(dml__f_filter_init(&filter));
    f_filter_names *list = select_type == COMP_PKG_SELECT   ? &filter.e_filter.pkg_names
                           : select_type == COMP_RLQ_SELECT ? &filter.e_filter.rpkg_names
                                                            : &filter.e_filter.cpn_names;
    // A null names is added as an empty text.
    int status = dml__f_filter_names_add(names ? names : "", 1, list);
    if (status == E_OK)
        status = edt__ffilter_area_strt(edt_num);
    if (status == E_OK)
        status = edt__ffilter_area_end(edt_num, NULL_DID, nullptr, select, &filter, nullptr, 0, 0, 0, 0, 0, 0);
    dml__f_filter_free(&filter);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_highlight_lyr
 *     Highlights on one layer what the filter passes: its components on a
 *     component layer, else its features, or only its lines or ovals whose
 *     length and angle lie in the ranges. */
int edt__ffilter_highlight_lyr(int edt_num, int lyrid, const char *name, const f_filter *ready,
                               const filter_area_struc *area, int lines_only, int ovals_only, int min_len,
                               int max_len, double min_angle, double max_angle)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_FFILTER_STATUS_ARG);
    f_filter filter{};
    // A ready filter is copied, so the free below never releases the caller's filter. Otherwise
    // the filter is built from the name and area for this layer.
    GEN_RAISE(ready ? dml__f_filter_copy(ready, &filter) : edt__ffilter_area_filter(edt_num, name, &filter, lyrid, area));
    int comp = 0;
    int status = edt__ffilter_is_comp_lyr(lyrid, &comp);
    if (status == E_OK)
        status = edt__ffilter_cpr2_pass(edt_num, lyrid, &filter, [&]() {
            // On a component layer the lines and ovals options and the ranges are ignored; only
            // components are highlighted.
            if (comp) {
                const edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
                GEN_ASSERT(L_PTR(eda_page), EDT_FFILTER_STATUS_NO_EDA);
                int count = 0;
                mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
                GEN_RAISE(edt__eda_filter_comps(edt_num, lyrid, &filter, 2, eda_page->use_placed_comp_only, &count, &box));
                return E_OK;
            }
            int cnum = 0, found = 0;
            for (;;) {
                dml_f_struc f{};
                // dml__f_filter_next advances cnum on each call, and the loop ends when found
                // comes back 0.
                GEN_RAISE(dml__f_filter_next(lyrid, 0, &filter, nullptr, &cnum, nullptr, &found, &f));
                if (!found)
                    break;
                int st = E_OK;
                bool pass = true;
                if (lines_only || ovals_only) {
                    // The ranges are checked per passing feature. Bad ranges fail at the first
                    // such feature, before it is highlighted, and a layer with no passing features
                    // never checks them.
                    st = edt__ffilter_check_slots(min_len, max_len, min_angle, max_angle);
                    if (st == E_OK)
                        st = slot_passes(&f, lines_only, min_len, max_len, min_angle, max_angle, &pass);
                }
                if (st == E_OK && pass)
                    st = edt__gdisp_highlight_feat(edt_num, &f, EDT_TAG_NONE, 0);
                // The feature is freed before its status is raised, so an error does not skip the
                // free.
                dml__f_arr_free(&f, 1);
                GEN_RAISE(st);
            }
            return E_OK;
        });
    dml__f_filter_free(&filter);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__ffilter_highlight
 *     The highlight through a named filter of one layer, or of every
 *     affected layer that is shown. */
int edt__ffilter_highlight(int edt_num, int lyrid, const char *name, const f_filter *ready,
                           const filter_area_struc *area, int lines_only, int ovals_only, int min_len, int max_len,
                           double min_angle, double max_angle)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_FFILTER_STATUS_ARG);
    // The slot kind is checked once, before any layer is read or highlighted.
    GEN_RAISE(edt__ffilter_slot_kind(lines_only, ovals_only, max_len));
    if (lyrid != NULL_DID) {
        // The single layer is read from the database and converted with edt__lyr_to_rlq. The loop
        // below uses the affected ids as they come.
        GEN_RAISE(edt__db_lyr_read(edt_num, lyrid));
        GEN_RAISE(edt__ffilter_highlight_lyr(edt_num, edt__lyr_to_rlq(lyrid), name, ready, area, lines_only,
                                             ovals_only, min_len, max_len, min_angle, max_angle));
    } else {
        int num = 0, l = NULL_DID;
        while (edt__lyr_affected_next(edt_num, &num, 1, &l)) {
            int slot = -1;
            // Affected layers without a display slot (slot < 0) are skipped.
            GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, edt__lyr_to_cad(l), &slot));
            if (slot < 0)
                continue;
            GEN_RAISE(edt__ffilter_highlight_lyr(edt_num, l, name, ready, area, lines_only, ovals_only, min_len,
                                                 max_len, min_angle, max_angle));
        }
    }
    // Items are drawn once, after all layers. An error on any layer returns before anything is
    // drawn.
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}
