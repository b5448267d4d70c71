/* edt_stp_tab.cpp
 *     The "Step & Repeat Table Popup": one row per line of the step's
 *     step-and-repeat table and one empty row for a new line. Rows are pages
 *     built in forms of their own inside "sr_tab_form"; they are made when
 *     the table grows and hidden, never destroyed, when it shrinks. Edits of
 *     the rows go to the full system's table operations; in the view-only
 *     mode a typed value is replaced at once by the table's value. */
#include "edt.h"

#include "csn.h"
#include "gui.h"
#include "gui_util.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

const int BG = 608585;
const double PI = 3.14159265358979323846;

const char *rot_opts[5] = {"0", "90", "180", "270", "Any"};
const char *flip_opts[2] = {"No", "Yes"};
gui_page_opt_struc rot_ext = {2, 0, 0, 2, 0, 5, rot_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc flip_ext = {2, 0, 0, 2, 0, 2, flip_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc count_ext = {4, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 1, 0, 0};
gui_page_textf_struc size_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 1, 0, 0};
gui_page_textf_struc angle_ext = {8, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 1, 0, 0};

/* header: one form per column with its title and, below it, an element of
 * the column's kind; insensitive and without a routine, it is masked away
 * but keeps its place, so the column is as wide as the rows' element */
const char *const col_forms[8] = {"t_step_form", "t_xy_form", "t_nx_form",    "t_ny_form",
                                  "t_dx_form",   "t_dy_form", "t_angle_form", "t_flip_form"};
const char *const col_titles[8] = {"     Step     ", "Anchor Point", "Nx", "Ny", "Dx", "Dy", "Angle", "Flip"};
const char *const col_labels[8] = {"t_step", "t_xy", "t_nx", "t_ny", "t_dx", "t_dy", "t_angle", "t_flip"};

gui_page_e_struc col_kids[8][3], head_kids[9], page_elems[4], head_angle_kids[3], angle_kids[3], row_elems[9];
gui_page_struc page_desc{}, row_desc{};
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb, void *ext = nullptr)
{
    return gui__util_elem(type, name, BG, "cbr12", text, row, -1, -2, row ? -3 : -1, -2, cb, 0, ext);
}

int popup_destroyed(int pd);

void build()
{
    if (built)
        return;
    built = true;
    head_angle_kids[0] = el(GUI_PAGE_E_OPTION, "t_st_rot_idx", nullptr, 0, nullptr, &rot_ext);
    head_angle_kids[1] = el(GUI_PAGE_E_TEXTF, "t_st_rot_ang", nullptr, 1, nullptr, &angle_ext);
    head_angle_kids[2] = gui_page_e_struc{};
    const gui_page_e_struc col_elems[8] = {
        el(GUI_PAGE_E_BUTTON, "t_st_step", " ", 0, nullptr),
        el(GUI_PAGE_E_BUTTON, "t_st_xy", " ", 0, nullptr),
        el(GUI_PAGE_E_TEXTF, "t_st_nx", nullptr, 0, nullptr, &count_ext),
        el(GUI_PAGE_E_TEXTF, "t_st_ny", nullptr, 0, nullptr, &count_ext),
        el(GUI_PAGE_E_TEXTF, "t_st_dx", nullptr, 0, nullptr, &size_ext),
        el(GUI_PAGE_E_TEXTF, "t_st_dy", nullptr, 0, nullptr, &size_ext),
        el(GUI_PAGE_E_FORM, "t_st_angle", nullptr, 0, nullptr, head_angle_kids),
        el(GUI_PAGE_E_OPTION, "t_st_flip", nullptr, 0, nullptr, &flip_ext),
    };
    for (int c = 0; c < 8; c++) {
        col_kids[c][0] = el(GUI_PAGE_E_LABELS, col_labels[c], col_titles[c], 0, nullptr);
        col_kids[c][1] = col_elems[c];
        col_kids[c][1].sensitive = 0;
        col_kids[c][2] = gui_page_e_struc{};
        head_kids[c] = el(GUI_PAGE_E_FORM, col_forms[c], nullptr, c ? 1 : 0, nullptr, col_kids[c]);
    }
    head_kids[8] = gui_page_e_struc{};
    page_elems[0] = el(GUI_PAGE_E_FORM, "t_page_form", nullptr, 0, nullptr, head_kids);
    page_elems[1] = el(GUI_PAGE_E_FORM, "sr_tab_form", nullptr, 0, nullptr);
    page_elems[2] = el(GUI_PAGE_E_BUTTON, "close", "Close", 0, edt__stp_sr_popup_close);
    page_elems[3] = gui_page_e_struc{};
    angle_kids[0] = el(GUI_PAGE_E_OPTION, "st_rot_idx", nullptr, 0, edt__stp_sr_rot_changed, &rot_ext);
    angle_kids[1] = el(GUI_PAGE_E_TEXTF, "st_rot_ang", nullptr, 1, edt__stp_sr_row_changed, &angle_ext);
    angle_kids[2] = gui_page_e_struc{};
    int i = 0;
    row_elems[i++] = el(GUI_PAGE_E_BUTTON, "st_step", "New step : ", 0, edt__stp_sr_step_button);
    row_elems[i++] = el(GUI_PAGE_E_BUTTON, "st_xy", " ", 1, edt__stp_sr_anchor_button);
    row_elems[i++] = el(GUI_PAGE_E_TEXTF, "st_nx", nullptr, 1, edt__stp_sr_row_changed, &count_ext);
    row_elems[i++] = el(GUI_PAGE_E_TEXTF, "st_ny", nullptr, 1, edt__stp_sr_row_changed, &count_ext);
    row_elems[i++] = el(GUI_PAGE_E_TEXTF, "st_dx", nullptr, 1, edt__stp_sr_row_changed, &size_ext);
    row_elems[i++] = el(GUI_PAGE_E_TEXTF, "st_dy", nullptr, 1, edt__stp_sr_row_changed, &size_ext);
    row_elems[i++] = el(GUI_PAGE_E_FORM, "st_angle", nullptr, 1, nullptr, angle_kids);
    row_elems[i++] = el(GUI_PAGE_E_OPTION, "st_flip", nullptr, 1, edt__stp_sr_row_changed, &flip_ext);
    row_elems[i] = gui_page_e_struc{};
    page_desc.bg = BG;
    page_desc.close_cb = edt__stp_sr_popup_close;
    page_desc.destroy_cb = popup_destroyed;
    row_desc.bg = BG;
}

/* The row pages of each popup (popup page, row page): they go with the
 * popup's window, whichever editor state is current by then. */
std::vector<std::pair<int, int>> row_pages;

/* The popup goes with the editor's window: its rows' pages are released
 * while their widgets still exist, and the editor forgets the popup. */
int popup_destroyed(int pd)
{
    int status = E_OK;
    for (size_t i = 0; i < row_pages.size();) {
        if (row_pages[i].first != pd) {
            i++;
            continue;
        }
        const int row_status = gui__page_destroy(row_pages[i].second, 0);
        if (status == E_OK)
            status = row_status;
        row_pages.erase(row_pages.begin() + (long)i);
    }
    int edt_num = -1;
    if (gui__page_get_data(pd, &edt_num) == E_OK && L_PTR(edt__data_rec(edt_num))) {
        edt_stp_state_struc *st = edt__stp_state(edt_num);
        if (L_PTR(st) && st->sr_tab.page == pd) {
            st->sr_tab.page = -1;
            st->sr_tab.form = nullptr;
            st->sr_tab.line = -1;
            st->sr_tab.num_st = st->sr_tab.shown = 0;
        }
    }
    GEN_RAISE(status);
    return E_OK;
}

/* A copy of the step's table (the caller frees sr->s). */
int table_of(const edt_struc *edt, dml_sr_struc *sr)
{
    *sr = {nullptr, 0};
    dml_data_arg arg = DML_ARG("sr", sr);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    return E_OK;
}

void free_table(dml_sr_struc *sr)
{
    if (sr->s)
        GEN_FREE(sr->s);
    *sr = {nullptr, 0};
}

/* The editor and the row (its line) of a row page. */
int row_of(int pd, int *edt_num_p, int *line_p)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(st), EDT_STP_STATUS_ARG);
    int line = -1;
    for (int i = 0; i < st->sr_tab.num_st && line < 0; i++)
        if (st->sr_tab.rows[i].page == pd)
            line = i;
    GEN_ASSERT(line >= 0, EDT_STP_STATUS_ARG);
    *edt_num_p = edt_num;
    *line_p = line;
    return E_OK;
}

/* A text that reads as exactly one integer. */
bool one_int(const char *text, int *v)
{
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || n < INT32_MIN || n > INT32_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        end++;
    if (*end != '\0')
        return false;
    *v = (int)n;
    return true;
}

/* A text that reads as exactly one number (read in the C locale's form). */
bool one_number(const char *text, double *v)
{
    const char *end = nullptr;
    double d = 0;
    if (gen__str_scan_double(text, &d, &end) != E_OK || !std::isfinite(d))
        return false;
    while (*end == ' ' || *end == '\t')
        end++;
    if (*end != '\0')
        return false;
    *v = d;
    return true;
}

/* The degrees of a line: the free angle or the quarter turns. */
double line_degrees(const dml_sr_line_struc &s)
{
    return s.orient == -1 ? s.angle * 180.0 / PI : 90.0 * s.orient;
}

/* Puts a row back: the empty row cleared, an existing line refilled. */
int restore_row(int edt_num, int line)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    dml_sr_struc sr;
    GEN_RAISE(table_of(edt, &sr));
    const bool existing = line < sr.num_s;
    free_table(&sr);
    if (existing) {
        GEN_RAISE(edt__stp_sr_row_refresh(edt_num, line));
    } else {
        dml_sr_line_struc empty{};
        empty.id = NULL_DID;
        empty.nx = empty.ny = 1;
        GEN_RAISE(edt__stp_sr_row_fill(edt_num, line, &empty));
    }
    return E_OK;
}

/* Shows or hides the form of a row. */
void show_row(const edt_stp_row_struc &row, bool show)
{
    if (show)
        gui__xm_show(row.form);
    else
        gui__xm_hide(row.form);
}

/* The step's name for a line (empty without a step). */
int step_name(const dml_sr_line_struc &s, char *name)
{
    name[0] = '\0';
    if (s.id != NULL_DID)
        GEN_RAISE(dml__data_get_name(s.id, name));
    return E_OK;
}

} // namespace

/* edt__stp_sr_popup
 *     Opens the Step & Repeat Table Popup of the editor, making it on first
 *     use, with its rows filled from the step's table. */
int edt__stp_sr_popup(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st), EDT_STP_STATUS_ARG);
    if (st->sr_tab.page == -1) {
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR(w) && L_PTR(w->create_popup), EDT_STP_STATUS_ARG);
        build();
        int pd = -1;
        GEN_RAISE(w->create_popup(edt_num, edt->page, "menubar", &page_desc, page_elems, "Step & Repeat Table Popup",
                                  50, -100, 0, 0, &pd, 0));
        void *outer = nullptr, *inner = nullptr;
        GEN_RAISE(gui__page_get_widget(pd, "sr_tab_form", &outer, &inner));
        st->sr_tab.page = pd;
        st->sr_tab.form = inner;
        st->sr_tab.line = -1;
    }
    GEN_RAISE(edt__stp_sr_popup_units(edt_num));
    GEN_RAISE(gui__page_show(st->sr_tab.page));
    return E_OK;
}

/* edt__stp_sr_popup_units
 *     Refills the popup, when it exists, from the step's table, and writes
 *     the editor's unit label into the Dx and Dy titles. */
int edt__stp_sr_popup_units(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st), EDT_STP_STATUS_ARG);
    if (st->sr_tab.page == -1)
        return E_OK;
    dml_sr_struc sr;
    GEN_RAISE(table_of(edt, &sr));
    int status = edt__stp_sr_rows(edt_num, sr.num_s);
    for (int i = 0; status == E_OK && i < sr.num_s; i++)
        status = edt__stp_sr_row_fill(edt_num, i, &sr.s[i]);
    free_table(&sr);
    GEN_RAISE(status);
    char units[16] = "";
    GEN_RAISE(gui__page_units_text(edt->units, 1, units));
    char title[40];
    std::snprintf(title, sizeof(title), "Dx (%s)", units);
    GEN_RAISE(edt__gdisp_page_text(st->sr_tab.page, "t_dx", title));
    std::snprintf(title, sizeof(title), "Dy (%s)", units);
    GEN_RAISE(edt__gdisp_page_text(st->sr_tab.page, "t_dy", title));
    return E_OK;
}

/* edt__stp_sr_rows
 *     Makes the popup hold n + 1 shown rows (n lines and the empty row):
 *     missing rows are built, the empty row cleared, rows past it hidden. */
int edt__stp_sr_rows(int edt_num, int n)
{
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(st) && st->sr_tab.page != -1 && n >= 0, EDT_STP_STATUS_ARG);
    build();
    const dml_sr_line_struc empty = [] {
        dml_sr_line_struc s{};
        s.id = NULL_DID;
        s.nx = s.ny = 1;
        return s;
    }();
    while (st->sr_tab.num_st < n + 1) {
        if (st->sr_tab.num_st == st->sr_tab.alloc) {
            const int alloc = st->sr_tab.alloc < 8 ? 8 : 2 * st->sr_tab.alloc;
            auto *rows = (edt_stp_row_struc *)GEN_REALLOC(st->sr_tab.rows, (size_t)alloc * sizeof(edt_stp_row_struc));
            GEN_ASSERT(L_PTR(rows), EDT_STP_STATUS_ARG);
            st->sr_tab.rows = rows;
            st->sr_tab.alloc = alloc;
        }
        gui_xm_res_struc res{};
        res.bg = BG;
        void *form = nullptr;
        gui__xm_create_form(st->sr_tab.form, &res, 0, 0, "sr_row", &form);
        GEN_ASSERT(L_PTR(form), EDT_STP_STATUS_ARG);
        int pd = -1;
        GEN_RAISE(gui__page_create_in_widget(form, &row_desc, row_elems, &pd, 0));
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        row_pages.push_back({st->sr_tab.page, pd});
        st->sr_tab.rows[st->sr_tab.num_st] = {form, pd};
        st->sr_tab.num_st++;
        GEN_RAISE(edt__stp_sr_row_fill(edt_num, st->sr_tab.num_st - 1, &empty));
    }
    GEN_RAISE(edt__stp_sr_row_fill(edt_num, n, &empty));
    for (int i = st->sr_tab.shown - 1; i >= n + 1; i--)
        show_row(st->sr_tab.rows[i], false);
    for (int i = st->sr_tab.shown; i <= n; i++)
        show_row(st->sr_tab.rows[i], true);
    st->sr_tab.shown = n + 1;
    return E_OK;
}

/* edt__stp_sr_row_fill
 *     Writes a line into a row, column by column; the first failing column
 *     stops the fill. */
int edt__stp_sr_row_fill(int edt_num, int row, const dml_sr_line_struc *s)
{
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(st) && L_PTR(s) && row >= 0 && row < st->sr_tab.num_st, EDT_STP_STATUS_ARG);
    const int pd = st->sr_tab.rows[row].page;
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(step_name(*s, name));
    char text[80];
    std::snprintf(text, sizeof(text), "%-14.14s", s->id == NULL_DID ? "New step : " : name);
    GEN_RAISE(edt__gdisp_page_text(pd, "st_step", text));

    char xs[64] = "", ys[64] = "";
    GEN_RAISE(edt__gcoord_x_to_s(edt_num, s->x, 1, xs));
    GEN_RAISE(edt__stp_sr_six_decimals(xs, sizeof(xs)));
    GEN_RAISE(edt__gcoord_y_to_s(edt_num, s->y, 1, ys));
    GEN_RAISE(edt__stp_sr_six_decimals(ys, sizeof(ys)));
    std::snprintf(text, sizeof(text), "%-11s,%-11s", xs, ys);
    GEN_RAISE(edt__gdisp_page_text(pd, "st_xy", text));

    std::snprintf(text, sizeof(text), "%d", s->nx);
    GEN_RAISE(gui__page_set_text(pd, "st_nx", text));
    std::snprintf(text, sizeof(text), "%d", s->ny);
    GEN_RAISE(gui__page_set_text(pd, "st_ny", text));

    GEN_RAISE(edt__size_to_s_inchmm(edt_num, s->dx, 1, xs));
    GEN_RAISE(edt__stp_sr_six_decimals(xs, sizeof(xs)));
    GEN_RAISE(gui__page_set_text(pd, "st_dx", xs));
    GEN_RAISE(edt__size_to_s_inchmm(edt_num, s->dy, 1, ys));
    GEN_RAISE(edt__stp_sr_six_decimals(ys, sizeof(ys)));
    GEN_RAISE(gui__page_set_text(pd, "st_dy", ys));

    if (s->orient == -1) {
        GEN_RAISE(gui__page_set_sensitivity(pd, "st_rot_ang", 1));
        const int any = 4;
        GEN_RAISE(gui__page_set_options(pd, "st_rot_idx", &any, 1));
        std::snprintf(text, sizeof(text), "%g", s->angle * 180.0 / PI);
    } else {
        GEN_ASSERT(s->orient >= 0 && s->orient <= 3, EDT_STP_STATUS_ARG);
        GEN_RAISE(gui__page_set_sensitivity(pd, "st_rot_ang", 0));
        std::snprintf(text, sizeof(text), "%g", 90.0 * s->orient);
        const int idx = s->orient;
        GEN_RAISE(gui__page_set_options(pd, "st_rot_idx", &idx, 1));
    }
    GEN_RAISE(gui__page_set_text(pd, "st_rot_ang", text));
    const int flip = s->flip ? 1 : 0;
    GEN_RAISE(gui__page_set_options(pd, "st_flip", &flip, 1));
    return E_OK;
}

/* edt__stp_sr_row_refresh
 *     Refills one row from the step's table. */
int edt__stp_sr_row_refresh(int edt_num, int line)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    dml_sr_struc sr;
    GEN_RAISE(table_of(edt, &sr));
    const bool inside = line >= 0 && line < sr.num_s;
    const dml_sr_line_struc s = inside ? sr.s[line] : dml_sr_line_struc{};
    free_table(&sr);
    GEN_ASSERT(inside, EDT_STP_STATUS_ARG);
    GEN_RAISE(edt__stp_sr_row_fill(edt_num, line, &s));
    return E_OK;
}

/* edt__stp_sr_row_read
 *     Reads a row into a line: step, anchor and the extra word from the
 *     table (none and (0, 0) for the empty row), the rest from the fields.
 *     A count, step or angle that does not read gives 138003; a flip the
 *     step does not allow leaves the flip 0 and returns the check's status. */
int edt__stp_sr_row_read(int edt_num, int line, dml_sr_line_struc *s)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st) && L_PTR(s) && line >= 0 && line < st->sr_tab.num_st, EDT_STP_STATUS_ARG);
    const int pd = st->sr_tab.rows[line].page;
    dml_sr_struc sr;
    GEN_RAISE(table_of(edt, &sr));
    *s = dml_sr_line_struc{};
    s->id = NULL_DID;
    const int num_s = sr.num_s;
    if (line < num_s)
        *s = sr.s[line];
    free_table(&sr);
    GEN_ASSERT(line <= num_s, EDT_STP_STATUS_ARG);

    char text[200];
    const char *counts[2] = {"st_nx", "st_ny"};
    int32_t *count_p[2] = {&s->nx, &s->ny};
    for (int i = 0; i < 2; i++) {
        GEN_RAISE(gui__page_get_text(pd, counts[i], text, sizeof(text) - 1));
        int v = 0;
        if (!one_int(text, &v) || v <= 0) {
            GEN_TRACE();
            return EDT_STP_STATUS_VALUE;
        }
        *count_p[i] = v;
    }
    const char *sizes[2] = {"st_dx", "st_dy"};
    int32_t *size_p[2] = {&s->dx, &s->dy};
    for (int i = 0; i < 2; i++) {
        GEN_RAISE(gui__page_get_text(pd, sizes[i], text, sizeof(text) - 1));
        double d = 0;
        int v = 0;
        if (!one_number(text, &d) || edt__size_from_inchmm(edt_num, d, 1, &v) != E_OK) {
            GEN_TRACE();
            return EDT_STP_STATUS_VALUE;
        }
        *size_p[i] = v;
    }
    int idx = 0;
    GEN_RAISE(gui__page_get_option(pd, "st_rot_idx", &idx));
    double radians = 0;
    if (idx == 4) {
        GEN_RAISE(gui__page_get_text(pd, "st_rot_ang", text, sizeof(text) - 1));
        gen__str_trim(text);
        double deg = 0;
        if (text[0] != '\0') {
            if (!one_number(text, &deg)) {
                GEN_TRACE();
                return EDT_STP_STATUS_VALUE;
            }
            if (deg == 360.0)
                deg = 0;
            if (!(deg > -0.0001 && deg <= 359.9999)) {
                GEN_TRACE();
                return EDT_STP_STATUS_VALUE;
            }
        }
        radians = deg * PI / 180.0;
    } else {
        GEN_ASSERT(idx >= 0 && idx <= 3, EDT_STP_STATUS_ARG);
        radians = idx * PI / 2.0;
    }
    GEN_RAISE(dml__stp_sr_set_angle(s, radians));
    int flip = 0;
    GEN_RAISE(gui__page_get_option(pd, "st_flip", &flip));
    s->flip = 0;
    if (flip == 1) {
        const int status = dml__lst_flip_check(edt->stpid);
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
        s->flip = 1;
    }
    return E_OK;
}

/* edt__stp_sr_step_button
 *     The "st_step" button: in the full system the Steps Popup chooses the
 *     row's step ("<Delete>" and "<Break>" for an existing line); in the
 *     view-only mode nothing happens. */
int edt__stp_sr_step_button(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)resp;
    int edt_num = -1, line = -1;
    GEN_RAISE(row_of(pd, &edt_num, &line));
    if (csn__ver_is_view_only(0))
        return E_OK;
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st), EDT_STP_STATUS_ARG);
    dml_sr_struc sr;
    GEN_RAISE(table_of(edt, &sr));
    const bool existing = line < sr.num_s;
    free_table(&sr);
    st->sr_tab.line = line;
    GEN_RAISE(edt__stp_steps_popup(edt_num, -1, existing ? 1 : 0, 0, 1, pd, name, 0, 0, edt__stp_sr_step_chosen));
    return E_OK;
}

/* edt__stp_sr_step_chosen
 *     The Steps Popup's answer for the remembered line: "<Delete>" and
 *     "<Break>" delete or break the line, a step name adds the empty row's
 *     line or changes an existing one (all through the full system). */
int edt__stp_sr_step_chosen(int edt_num, const char *name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st) && L_PTR(name), EDT_STP_STATUS_ARG);
    const int line = st->sr_tab.line;
    st->sr_tab.line = -1;
    GEN_ASSERT(line >= 0, EDT_STP_STATUS_ARG);
    if (std::strcmp(name, "<Delete>") == 0) {
        GEN_RAISE(edt__comm_sr_tab_del_exec(edt_num, line));
        return E_OK;
    }
    if (std::strcmp(name, "<Break>") == 0) {
        GEN_RAISE(edt__comm_sr_tab_break_exec(edt_num, line));
        return E_OK;
    }
    dml_sr_line_struc s{};
    GEN_RAISE(edt__stp_sr_row_read(edt_num, line, &s));
    dml_sr_struc sr;
    GEN_RAISE(table_of(edt, &sr));
    const bool existing = line < sr.num_s;
    free_table(&sr);
    if (existing)
        GEN_RAISE(edt__comm_sr_tab_change_exec_hxtv7(edt_num, name, line, s.x, s.y, s.nx, s.ny, s.dx, s.dy,
                                                     line_degrees(s), s.mirror, s.flip));
    else
        GEN_RAISE(edt__comm_sr_tab_add_exec_hxtv7(edt_num, name, line, s.x, s.y, s.nx, s.ny, s.dx, s.dy,
                                                  line_degrees(s), s.mirror, s.flip));
    return E_OK;
}

/* edt__stp_sr_row_changed
 *     A typed count, step, angle or a flip: in the view-only mode the popup
 *     shows the table again; otherwise a row that does not read is put back
 *     and its status returned, the empty row keeps what was typed, and an
 *     existing line goes to the full system's change. */
int edt__stp_sr_row_changed(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int edt_num = -1, line = -1;
    GEN_RAISE(row_of(pd, &edt_num, &line));
    if (csn__ver_is_view_only(0)) {
        GEN_RAISE(edt__stp_sr_popup_units(edt_num));
        GEN_RAISE(edt__gdisp_redraw(edt_num));
        return E_OK;
    }
    dml_sr_line_struc s{};
    const int status = edt__stp_sr_row_read(edt_num, line, &s);
    if (status != E_OK) {
        GEN_RAISE(restore_row(edt_num, line));
        GEN_TRACE();
        return status;
    }
    if (s.id == NULL_DID)
        return E_OK;
    char stp_name[LEN_NAME + 1] = "";
    GEN_RAISE(step_name(s, stp_name));
    const int changed = edt__comm_sr_tab_change_exec_hxtv7(edt_num, stp_name, line, s.x, s.y, s.nx, s.ny, s.dx, s.dy,
                                                           line_degrees(s), s.mirror, s.flip);
    const int refilled = edt__stp_sr_row_refresh(edt_num, line);
    GEN_ASSERT(refilled == E_OK, EDT_STP_STATUS_ARG);
    GEN_RAISE(changed);
    return E_OK;
}

/* edt__stp_sr_rot_changed
 *     "Any" opens the free angle (a text that is no angle in [0, 360)
 *     becomes 0); a quarter turn closes it and counts as a changed value. */
int edt__stp_sr_rot_changed(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1, line = -1;
    GEN_RAISE(row_of(pd, &edt_num, &line));
    int idx = 0;
    GEN_RAISE(gui__page_get_option(pd, "st_rot_idx", &idx));
    if (idx == 4) {
        GEN_RAISE(gui__page_set_sensitivity(pd, "st_rot_ang", 1));
        char text[200];
        GEN_RAISE(gui__page_get_text(pd, "st_rot_ang", text, sizeof(text) - 1));
        double deg = 0;
        if (!one_number(text, &deg) || deg < 0 || deg >= 360.0)
            deg = 0;
        std::snprintf(text, sizeof(text), "%g", deg);
        GEN_RAISE(gui__page_set_text(pd, "st_rot_ang", text));
        return E_OK;
    }
    GEN_RAISE(gui__page_set_sensitivity(pd, "st_rot_ang", 0));
    GEN_RAISE(edt__stp_sr_row_changed(pd, name, resp));
    return E_OK;
}

/* edt__stp_sr_anchor_button
 *     The "st_xy" button: placing the row's line with the mouse (the empty
 *     row rings the bell). */
int edt__stp_sr_anchor_button(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int edt_num = -1, line = -1;
    GEN_RAISE(row_of(pd, &edt_num, &line));
    GEN_RAISE(edt__stp_sr_place_start(edt_num, line));
    return E_OK;
}

/* edt__stp_sr_popup_close
 *     Hides the popup; its rows stay for the next opening. */
int edt__stp_sr_popup_close(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(st) && st->sr_tab.page != -1, EDT_STP_STATUS_ARG);
    GEN_RAISE(gui__page_hide(st->sr_tab.page));
    return E_OK;
}
