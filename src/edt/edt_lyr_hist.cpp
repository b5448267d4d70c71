/* edt_lyr_hist.cpp
 *     The histogram popups of an editor's layers: the features histogram,
 *     the features histogram over the step-and-repeat, and the lines (on a
 *     drill layer the slots) histogram. Opens them from the layer menu,
 *     builds their entries, turns the rows the user chose into journalled
 *     filter commands on the named filters "histogram" and
 *     "lines_histogram", and keeps title, colour, selectability and units of
 *     each popup in line with the editor. */
#include "edt.h"

#include "gdm.h"
#include "gui.h"

#include <string>

#define ARG EDT_LYR_STATUS_ARG

namespace {

const char *const HIST_FILTER = "histogram";
const char *const LHIST_FILTER = "lines_histogram";

/* The filters of a running (+S&R) highlight, for the per-feature routine. */
const f_filter *sr_filters = nullptr;
int sr_num_filters = 0;

#define CHECK(cond)                                                                                                \
    do {                                                                                                           \
        if (!(cond)) {                                                                                             \
            gen__log_report("INTERNAL", "(" #cond ") at %s %d\n", __FILE__, __LINE__);                               \
            gen__err_sound();                                                                                      \
            return ARG;                                                                                            \
        }                                                                                                          \
    } while (0)

#define FAIL0()                                                                                                    \
    do {                                                                                                           \
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);                                          \
        gen__err_sound();                                                                                          \
        return ARG;                                                                                                \
    } while (0)

int run(int edt_num, const char *comm)
{
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    CHECK(L_PTR(w) && L_PTR(w->exec));
    GEN_RAISE(w->exec(edt_num, comm));
    return E_OK;
}

/* "comp_hist_open" on a component layer, raised or not. */
int comp_hist(int edt_num, int lyrid, int raise)
{
    char name[LEN_NAME + 1] = "";
    int status = dml__data_get_name(lyrid, name);
    CHECK(status == E_OK);
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    CHECK(L_PTR(w) && L_PTR(w->set_args));
    GEN_RAISE(w->set_args(edt_num, "comp_hist_open", 3, "layer", EDT_ARG_TEXT, name, "select", EDT_ARG_OPTION, 0,
                          "raise", EDT_ARG_OPTION, raise));
    GEN_RAISE(run(edt_num, "comp_hist_open"));
    return E_OK;
}

/* The editor and the layer's entry, with its component side. */
int entry_of(int edt_num, int lyrid, edt_struc **edt_p, edt_lyr_struc **lyr_p, int *lyr_comp_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    CHECK(L_PTR (edt));
    edt_lyr_struc *lyr = nullptr;
    GEN_RAISE(edt__lyr_get_struc(edt_num, lyrid, &lyr));
    CHECK(L_PTR (lyr));
    int lyr_comp = 0;
    GEN_RAISE(dml__eda_get_lyr_comp(lyrid, &lyr_comp));
    *edt_p = edt;
    *lyr_p = lyr;
    *lyr_comp_p = lyr_comp;
    return E_OK;
}

/* Runs one filter command with the drawing held. */
struct held {
    held() { gui__x_refresh_level(0); }
    ~held() { gui__x_refresh_level(1); }
};

/* The title colour of a layer's popup: its slot's colour when it is shown,
 * else 608585. */
int title_pixel(int edt_num, int lyrid, int *pixel)
{
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    if (slot < 0) {
        *pixel = gui__x_color_pixel(608585);
        return E_OK;
    }
    int plane = 0, mask = 0, colour = 0;
    GEN_RAISE(edt__gdisp_disp_lyr_color(edt_num, slot, &plane, &mask, &colour));
    if (plane > 0)
        GEN_RAISE(gui__x_plane_color(plane, pixel));
    else
        *pixel = colour;
    return E_OK;
}

int title_text(int lyrid, std::string *title)
{
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    *title = std::string(gen__nls_nlst(GEN_NLS_KEY("Layer : "))) + " " + name;
    return E_OK;
}

int drill_flag(int lyrid, int *slots_p)
{
    int32_t type = 0;
    dml_data_arg arg = DML_ARG("lyr_type", &type);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    *slots_p = type == DML_LYR_TYPE_DRL ? 1 : 0;
    return E_OK;
}

/* The per-feature routine of the (+S&R) highlight: the first chosen row
 * that passes the feature (its rotation in the instance taken off) lights
 * the feature where the instance places it. */
int shist_feat(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *data)
{
    const int edt_num = (int)(intptr_t)data;
    bool matched = false;
    for (int i = 0; i < sr_num_filters && !matched; i++) {
        f_filter filter = sr_filters[i];
        int ext = 0;
        GEN_RAISE(dml__f_filter_is_ext_active(lyrid, &filter, &ext));
        filter.a_filter.ref_rotation = 0;
        if (L_PTR(trans)) {
            mat_trans_struc t{};
            GEN_RAISE(mat__trans_set_angle(&t, trans->angle == -1 ? trans->rad_angle * 57.29577951308232
                                                                  : trans->angle * 90.0));
            t.mirror = trans->mirror;
            filter.a_filter.ref_rotation =
                t.angle == -1 ? t.rad_angle : t.angle * 90.0 * 0.017453292519943295;
        }
        uint8_t found = 0;
        GEN_RAISE(dml__f_filter_match(lyrid, f, &filter, 1, ext, &found));
        matched = found != 0;
    }
    if (!matched)
        return E_OK;
    if (!L_PTR(trans)) {
        GEN_RAISE(edt__gdisp_highlight_feat(edt_num, f, -1, 0));
        return E_OK;
    }
    dml_f_struc placed;
    GEN_RAISE(dml__f_dup(f, &placed, __FILE__, __LINE__));
    int status = dml__f_transform(&placed, trans);
    if (status == E_OK)
        status = edt__gdisp_highlight_feat(edt_num, &placed, -1, 0);
    dml__f_arr_free(&placed, 1);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* ---- the openers ---- */

/* The layer's features popup of one kind (its page in the entry's field):
 * opened on first use, shown again after. */
static int features_popup(edt_struc *edt, int edt_num, int lyrid, int edt_lyr_struc::*page_field,
                          gdm_fhist_build_rtn build, gdm_fhist_select_rtn select)
{
    edt_lyr_struc *lyr = nullptr;
    GEN_RAISE(edt__lyr_get_struc(edt_num, lyrid, &lyr));
    if (lyr->*page_field != -1) {
        GEN_RAISE(gdm__fhist_show(lyr->*page_field));
        return E_OK;
    }
    int page = -1;
    GEN_RAISE(gdm__fhist_open(edt->page, "lyrs_da", 0, 100, edt_num, lyrid, edt->units, build, select,
                              edt__lyr_hist_off, &page));
    GEN_RAISE(edt__lyr_get_struc(edt_num, lyrid, &lyr));
    lyr->*page_field = page;
    return E_OK;
}

/* edt__lyr_fhist_open
 *     "Features histogram ..." and "Components histogram ...": the layer's
 *     features popup (made on first use, else refilled and shown), or on a
 *     component layer the component histogram through "comp_hist_open". */
int edt__lyr_fhist_open(int edt_num, int lyrid)
{
    edt_struc *edt = edt__data_rec(edt_num);
    CHECK(L_PTR (edt));
    GEN_RAISE(edt__db_lyr_read(edt_num, lyrid));
    if (edt->page == -1)
        return E_OK;
    edt_lyr_struc *lyr = nullptr;
    int lyr_comp = 0;
    GEN_RAISE(entry_of(edt_num, lyrid, &edt, &lyr, &lyr_comp));
    if (lyr_comp != LYR_COMP_NONE) {
        GEN_RAISE(comp_hist(edt_num, lyrid, 1));
        return E_OK;
    }
    GEN_RAISE(features_popup(edt, edt_num, lyrid, &edt_lyr_struc::fhist_page, edt__lyr_fhist_build,
                             edt__lyr_fhist_select));
    GEN_RAISE(edt__lyr_fhist_state(edt_num, lyrid));
    return E_OK;
}

/* edt__lyr_shist_open
 *     "Features histogram (+S&R) ...": the features popup over the layer of
 *     the same name in the step and its nested steps. */
int edt__lyr_shist_open(int edt_num, int lyrid)
{
    edt_struc *edt = edt__data_rec(edt_num);
    CHECK(L_PTR (edt));
    GEN_RAISE(dml__f_lyr_read(lyrid, 1));
    if (edt->page == -1)
        return E_OK;
    edt_lyr_struc *lyr = nullptr;
    int lyr_comp = 0;
    GEN_RAISE(entry_of(edt_num, lyrid, &edt, &lyr, &lyr_comp));
    GEN_RAISE(features_popup(edt, edt_num, lyrid, &edt_lyr_struc::shist_page, edt__lyr_shist_build,
                             edt__lyr_shist_select));
    GEN_RAISE(edt__lyr_shist_state(edt_num, lyrid));
    return E_OK;
}

/* edt__lyr_lhist_open
 *     "Slots histogram ...": the lines popup of the layer, the slots
 *     histogram on a drill layer; refused on a component layer. */
int edt__lyr_lhist_open(int edt_num, int lyrid)
{
    edt_struc *edt = edt__data_rec(edt_num);
    CHECK(L_PTR (edt));
    GEN_RAISE(edt__db_lyr_read(edt_num, lyrid));
    if (edt->page == -1)
        return E_OK;
    edt_lyr_struc *lyr = nullptr;
    int lyr_comp = 0;
    GEN_RAISE(entry_of(edt_num, lyrid, &edt, &lyr, &lyr_comp));
    CHECK(lyr_comp == LYR_COMP_NONE);
    int slots = 0;
    GEN_RAISE(drill_flag(lyrid, &slots));
    if (lyr->lhist_page == -1) {
        int page = -1;
        GEN_RAISE(gdm__fhist_lin_open(edt_num, edt->page, "lyrs_da", 0, 100, edt_num, lyrid, edt->units, slots,
                                      edt__lyr_lhist_build, edt__lyr_lhist_select, edt__lyr_hist_off, &page,
                                      edt__size_to_inchmm));
        GEN_RAISE(edt__lyr_get_struc(edt_num, lyrid, &lyr));
        lyr->lhist_page = page;
    } else {
        GEN_RAISE(gdm__fhist_lin_show(lyr->lhist_page, edt_num));
    }
    GEN_RAISE(edt__lyr_lhist_state(edt_num, lyrid));
    return E_OK;
}

/* ---- the routines handed to the popups ---- */

int edt__lyr_fhist_build(int, int lyrid, f_hist **rows_p, int *num_p)
{
    int alloc = 0;
    GEN_RAISE(dml__f_hist_lyrs(&lyrid, 1, nullptr, DML_F_FIND_ALL, rows_p, num_p, &alloc));
    return E_OK;
}

int edt__lyr_shist_build(int, int lyrid, f_hist **rows_p, int *num_p)
{
    GEN_RAISE(dml__f_hist_sr(lyrid, rows_p, num_p));
    return E_OK;
}

int edt__lyr_lhist_build(int, int lyrid, l_hist **rows_p, int *num_p, int *slots_p)
{
    CHECK(L_PTR(slots_p));
    GEN_RAISE(drill_flag(lyrid, slots_p));
    int alloc = 0;
    GEN_RAISE(dml__f_lhist_lyrs(&lyrid, 1, nullptr, DML_F_FIND_ALL, rows_p, num_p, &alloc, (uint8_t)*slots_p));
    return E_OK;
}

/* edt__lyr_fhist_select
 *     Each chosen row in turn through the filter "histogram": the layer's
 *     features that pass are selected (on 1) or unselected (on 0), or, for
 *     a highlight, lit after one "clear_highlight". */
int edt__lyr_fhist_select(int edt_num, int lyrid, int select, int on, const f_filter *filters, int num)
{
    CHECK(L_PTR (edt__data_rec(edt_num)));
    CHECK(num == 0 || L_PTR(filters));
    if (select == 0)
        GEN_RAISE(run(edt_num, "clear_highlight"));
    for (int i = 0; i < num; i++) {
        held hold;
        GEN_RAISE(edt__ffilter_reset(edt_num, HIST_FILTER));
        GEN_RAISE(edt__ffilter_cmd_filter_set(edt_num, HIST_FILTER, &filters[i], 0));
        if (select) {
            GEN_RAISE(edt__ffilter_cmd_filter_area(edt_num, lyrid, HIST_FILTER, on, 0, 0, 0, 0, 0.0, 0.0, 0, 0, 0,
                                                   nullptr, 0));
        } else {
            if (!on)
                FAIL0();
            GEN_RAISE(edt__ffilter_cmd_filter_highlight(edt_num, lyrid, HIST_FILTER, 0, 0, 0, 0, 0.0, 0.0));
        }
    }
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__lyr_lhist_select
 *     Each chosen row of a lines popup through the filter
 *     "lines_histogram", restricted to lines (type 0) or ovals (type 1) of
 *     the row's length and angle ranges. A row with ranges out of order stops
 *     the rows after it. */
int edt__lyr_lhist_select(int edt_num, int lyrid, int select, int on, const int *min_len_array,
                          const int *max_len_array, const double *min_angle_array, const double *max_angle_array,
                          const int *filter_typ_array, const f_filter *filters, int num)
{
    CHECK(L_PTR(edt__data_rec(edt_num)));
    CHECK(L_PTR (min_len_array));
    CHECK(L_PTR (max_len_array));
    CHECK(L_PTR (min_angle_array));
    CHECK(L_PTR (max_angle_array));
    CHECK(L_PTR (filter_typ_array));
    CHECK(num == 0 || L_PTR(filters));
    if (select == 0)
        GEN_RAISE(run(edt_num, "clear_highlight"));
    for (int i = 0; i < num; i++) {
        int lines_only = 0, ovals_only = 0;
        if (filter_typ_array[i] == 0)
            lines_only = 1;
        else if (filter_typ_array[i] == 1)
            ovals_only = 1;
        else
            FAIL0();
        GEN_RAISE(dml__f_filter_set_len_angle(min_len_array[i], max_len_array[i], min_angle_array[i],
                                              max_angle_array[i]));
        held hold;
        GEN_RAISE(edt__ffilter_cmd_filter_set(edt_num, LHIST_FILTER, &filters[i], 0));
        if (select) {
            GEN_RAISE(edt__ffilter_cmd_filter_area(edt_num, lyrid, LHIST_FILTER, on, lines_only, ovals_only,
                                                   min_len_array[i], max_len_array[i], min_angle_array[i],
                                                   max_angle_array[i], 0, 0, 0, nullptr, 0));
        } else {
            if (!on)
                FAIL0();
            GEN_RAISE(edt__ffilter_cmd_filter_highlight(edt_num, lyrid, LHIST_FILTER, lines_only, ovals_only,
                                                        min_len_array[i], max_len_array[i], min_angle_array[i],
                                                        max_angle_array[i]));
        }
    }
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__lyr_shist_select
 *     Highlights the features of the layer through its step-and-repeat that
 *     pass any chosen row; the journal records the first row's filter. */
int edt__lyr_shist_select(int edt_num, int lyrid, int, int, const f_filter *filters, int num)
{
    CHECK(L_PTR(edt__data_rec(edt_num)));
    CHECK(num > 0 && L_PTR(filters));
    GEN_RAISE(run(edt_num, "clear_highlight"));
    GEN_RAISE(edt__ffilter_reset(edt_num, HIST_FILTER));
    GEN_RAISE(edt__ffilter_cmd_filter_set(edt_num, HIST_FILTER, &filters[0], 0));
    dml_ftravel_struc ft{};
    ft.sr_travel = 1;
    ft.no_f_dup = 1;
    ft.cb = shist_feat;
    ft.user_data = (void *)(intptr_t)edt_num;
    sr_filters = filters;
    sr_num_filters = num;
    const int status = dml__ftravel_lyr(lyrid, &ft, nullptr);
    sr_filters = nullptr;
    sr_num_filters = 0;
    GEN_RAISE(status);
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__lyr_hist_off
 *     "Turn Off" of the three popups. */
int edt__lyr_hist_off(int edt_num, int)
{
    GEN_RAISE(run(edt_num, "clear_highlight"));
    return E_OK;
}

/* ---- keeping the popups in line ---- */

namespace {

/* kind 0 features, 1 lines, 2 (+S&R) */
int hist_state(int edt_num, int lyrid, int kind)
{
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    int lyr_comp = 0;
    GEN_RAISE(entry_of(edt_num, lyrid, &edt, &lyr, &lyr_comp));
    const int page = kind == 0 ? lyr->fhist_page : kind == 1 ? lyr->lhist_page : lyr->shist_page;
    if ((kind != 2 && lyr_comp != LYR_COMP_NONE) || page == -1)
        return E_OK;
    int pixel = 0;
    GEN_RAISE(title_pixel(edt_num, lyrid, &pixel));
    std::string title;
    GEN_RAISE(title_text(lyrid, &title));
    int allowed = 0;
    if (kind != 2)
        GEN_RAISE(edt__lyr_allowed(edt_num, lyrid, &allowed));
    if (kind == 1) {
        GEN_RAISE(gdm__fhist_lin_set_title(page, title.c_str(), pixel));
        GEN_RAISE(gdm__fhist_lin_set_sensitive(page, allowed, GDM_FHIST_PART_SELECT));
        GEN_RAISE(gdm__fhist_lin_set_units(page, edt->units, edt_num));
    } else {
        GEN_RAISE(gdm__fhist_set_title(page, title.c_str(), pixel));
        GEN_RAISE(gdm__fhist_set_sensitive(page, allowed, GDM_FHIST_PART_SELECT));
        GEN_RAISE(gdm__fhist_set_units(page, edt->units));
    }
    return E_OK;
}

int refresh_all(int edt_num, int kind)
{
    edt_struc *edt = edt__data_rec(edt_num);
    CHECK(L_PTR (edt));
    for (int i = 0; i < edt->num_lyrs; i++) {
        const edt_lyr_struc &l = edt->lyrs[i];
        const int page = kind == 0 ? l.fhist_page : kind == 1 ? l.lhist_page : l.shist_page;
        if (page != -1)
            GEN_RAISE(hist_state(edt_num, l.lyrid, kind));
    }
    return E_OK;
}

} // namespace

int edt__lyr_fhist_state(int edt_num, int lyrid)
{
    GEN_RAISE(hist_state(edt_num, lyrid, 0));
    return E_OK;
}

int edt__lyr_lhist_state(int edt_num, int lyrid)
{
    GEN_RAISE(hist_state(edt_num, lyrid, 1));
    return E_OK;
}

int edt__lyr_shist_state(int edt_num, int lyrid)
{
    GEN_RAISE(hist_state(edt_num, lyrid, 2));
    return E_OK;
}

int edt__lyr_fhist_refresh_all(int edt_num)
{
    GEN_RAISE(refresh_all(edt_num, 0));
    return E_OK;
}

int edt__lyr_lhist_refresh_all(int edt_num)
{
    GEN_RAISE(refresh_all(edt_num, 1));
    return E_OK;
}

int edt__lyr_shist_refresh_all(int edt_num)
{
    GEN_RAISE(refresh_all(edt_num, 2));
    return E_OK;
}

/* edt__lyr_fhist_modified
 *     After the layer's features changed: the component histogram of a
 *     component layer is refilled without raising it, a features popup is
 *     refreshed when it is visible. */
int edt__lyr_fhist_modified(int edt_num, int lyrid)
{
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    int lyr_comp = 0;
    GEN_RAISE(entry_of(edt_num, lyrid, &edt, &lyr, &lyr_comp));
    if (lyr_comp != LYR_COMP_NONE) {
        if (lyr->ecmp_page != -1)
            GEN_RAISE(comp_hist(edt_num, lyrid, 0));
        return E_OK;
    }
    if (lyr->fhist_page == -1)
        return E_OK;
    GEN_RAISE(gdm__fhist_refresh(lyr->fhist_page));
    return E_OK;
}

int edt__lyr_lhist_modified(int edt_num, int lyrid)
{
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    int lyr_comp = 0;
    GEN_RAISE(entry_of(edt_num, lyrid, &edt, &lyr, &lyr_comp));
    if (lyr->lhist_page == -1)
        return E_OK;
    CHECK(lyr_comp == LYR_COMP_NONE);
    GEN_RAISE(gdm__fhist_lin_refresh(lyr->lhist_page, edt_num));
    return E_OK;
}

int edt__lyr_shist_modified(int edt_num, int lyrid)
{
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    int lyr_comp = 0;
    GEN_RAISE(entry_of(edt_num, lyrid, &edt, &lyr, &lyr_comp));
    if (lyr->shist_page == -1)
        return E_OK;
    GEN_RAISE(gdm__fhist_refresh(lyr->shist_page));
    return E_OK;
}

/* edt__lyr_hist_close
 *     A layer leaving the editor takes its three histogram popups along. */
int edt__lyr_hist_close(int edt_num, int lyrid)
{
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    int lyr_comp = 0;
    GEN_RAISE(entry_of(edt_num, lyrid, &edt, &lyr, &lyr_comp));
    if (lyr->fhist_page != -1 && lyr_comp == LYR_COMP_NONE)
        GEN_RAISE(gdm__fhist_close(lyr->fhist_page, 1));
    if (lyr->shist_page != -1)
        GEN_RAISE(gdm__fhist_close(lyr->shist_page, 1));
    if (lyr->lhist_page != -1)
        GEN_RAISE(gdm__fhist_lin_close(lyr->lhist_page, 1));
    lyr->fhist_page = lyr->shist_page = lyr->lhist_page = -1;
    return E_OK;
}
