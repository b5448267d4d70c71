/* edt_ffilter_adv.cpp
 *     The Advanced Filter popup on the advanced part of the filter "popup":
 *     forty criteria in seven groups, shown as tabs or as one long form; each
 *     element gives the field of "filter_adv_set" of its own name, converting
 *     lengths and areas between the display units and world units. */
#include "edt.h"

#include "gui.h"

#include "gui_util.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define ARG EDT_FFILTER_STATUS_ARG

namespace {

/* How an element's text is read and written. */
enum crit_kind { K_LEN, K_REAL, K_INT, K_AREA, K_TEXT, K_OPTS };

/* One criterion: its element (the field of "filter_adv_set"), client value,
 * kind and the member of the advanced part it shows. */
struct crit_struc {
    const char *name;
    int client;
    crit_kind kind;
    int32_t a_filter::*i;
    double a_filter::*d;
    uint32_t a_filter::*m;
    char *a_filter::*t;
};

#define C_LEN(n, c, mem) {n, c, K_LEN, &a_filter::mem, nullptr, nullptr, nullptr}
#define C_INT(n, c, mem) {n, c, K_INT, &a_filter::mem, nullptr, nullptr, nullptr}
#define C_REAL(n, c, mem) {n, c, K_REAL, nullptr, &a_filter::mem, nullptr, nullptr}
#define C_AREA(n, c, mem) {n, c, K_AREA, nullptr, &a_filter::mem, nullptr, nullptr}
#define C_MASK(n, c, mem) {n, c, K_OPTS, nullptr, nullptr, &a_filter::mem, nullptr}
#define C_IMASK(n, c, mem) {n, c, K_OPTS, &a_filter::mem, nullptr, nullptr, nullptr}
#define C_TEXT(n, c, mem) {n, c, K_TEXT, nullptr, nullptr, nullptr, &a_filter::mem}

/* The criteria in group order (General, Trace, Arc, Pad && Text, Surface,
 * Text, Copper). */
const crit_struc crits[] = {
    C_LEN("min_dx", 0, min_dx), C_LEN("max_dx", 1, max_dx), C_LEN("min_dy", 2, min_dy), C_LEN("max_dy", 3, max_dy),
    C_MASK("select", 4, select), C_MASK("atr", 5, atr), C_TEXT("atr_name", 6, atr_name),
    C_TEXT("atr_val", 7, atr_val),
    C_LEN("min_length", 10, min_length), C_LEN("max_length", 11, max_length), C_LEN("min_width", 12, min_width),
    C_LEN("max_width", 13, max_width), C_REAL("min_t_ang", 14, min_t_ang), C_REAL("max_t_ang", 15, max_t_ang),
    C_REAL("min_sweep", 20, min_sweep), C_REAL("max_sweep", 21, max_sweep), C_LEN("min_diameter", 22, min_diameter),
    C_LEN("max_diameter", 23, max_diameter), C_MASK("cw", 24, cw),
    C_MASK("angles", 30, angles), C_REAL("min_angle", 31, min_angle), C_REAL("max_angle", 32, max_angle),
    C_MASK("mirror", 33, mirror), C_LEN("min_resize", 34, min_resize), C_LEN("max_resize", 35, max_resize),
    C_INT("min_islands", 40, min_islands), C_INT("max_islands", 41, max_islands), C_INT("min_holes", 42, min_holes),
    C_INT("max_holes", 43, max_holes), C_INT("min_edges", 44, min_edges), C_INT("max_edges", 45, max_edges),
    C_AREA("min_area", 46, min_area), C_AREA("max_area", 47, max_area),
    C_TEXT("string", 50, string), C_TEXT("font", 51, font), C_INT("min_strlen", 52, min_strlen),
    C_INT("max_strlen", 53, max_strlen), C_MASK("barcode", 54, barcode),
    C_IMASK("tbsm", 55, tbsm), C_IMASK("drilled", 56, drilled),
};
const int num_crits = (int)(sizeof(crits) / sizeof(crits[0]));

/* ---- element tables ---- */

const char *no_yes[2] = {"No", "Yes"};
const char *rotations[5] = {"0", "90", "180", "270", "Other"};
const char *tabulated_opts[1] = {"Tabulated"};
gui_page_opt_struc two_way_ext = {1, 0, 0, 2, 0, 2, no_yes, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc rot_ext = {1, 0, 0, 2, 0, 5, rotations, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc tab_ext = {1, 0, 0, 2, 0, 1, tabulated_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc len_ext = {8, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 2};
gui_page_textf_struc area_ext = {8, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 3};
gui_page_textf_struc num_ext = {8, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_textf_struc long_ext = {31, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};

/* The seven groups: (tab name, tab title, label name and text before it in
 * the spread form). */
struct group_struc {
    const char *form, *title, *label, *label_text;
};
const group_struc groups[7] = {
    {"adv_general_elem", "General", nullptr, nullptr},
    {"adv_trace_elem", "Trace", "f_traces", "Trace related:"},
    {"adv_arc_elem", "Arc", "f_arc", "Arcs related:"},
    {"adv_pad_elem", "Pad && Text", "f_symbols", "Pads & Text related:"},
    {"adv_surface_elem", "Surface", "f_cont", "Surface related:"},
    {"adv_text_elem", "Text", "f_text", "Text related:"},
    {"adv_copper_elem", "Copper", "f_copper", "Copper related:"},
};

std::vector<gui_page_e_struc> group_kids[7];
gui_page_e_struc group_forms[8], spread_kids[7 * 3 + 1], close_kids[5], tab_elems[3], spread_elems[3];
bool built = false;

/* Adds an element to a group: row 0 starts a new row. */
void add(int g, unsigned type, const char *name, const char *text, short row, gui_page_cb cb = nullptr,
         int client = 0, void *ext = nullptr)
{
    static short row_top[7] = {};
    std::vector<gui_page_e_struc> &kids = group_kids[g];
    if (row == 0 || kids.empty())
        row_top[g] = kids.empty() ? -1 : -3;
    const short left = row == 0 ? -1 : -3;
    int bg = type == GUI_PAGE_E_TEXTF ? EDT_FFILTER_BG_FIELD : EDT_FFILTER_BG_USUAL;
    kids.push_back(gui__util_elem(type, name, bg, "cbr12", text, row, row_top[g], -2, left, -2, cb, client, ext));
}

void range(int g, const char *lo, const char *label, const char *label_text, const char *hi, int client,
           void *ext)
{
    add(g, GUI_PAGE_E_TEXTF, lo, nullptr, 0, edt__ffilter_adv_popup_cb, client, ext);
    add(g, GUI_PAGE_E_LABELS, label, label_text, 1);
    add(g, GUI_PAGE_E_TEXTF, hi, nullptr, 1, edt__ffilter_adv_popup_cb, client + 1, ext);
}

void two_way(int g, const char *name, const char *label, int client)
{
    add(g, GUI_PAGE_E_OPTION, name, label, 0, edt__ffilter_adv_popup_cb, client, &two_way_ext);
}

gui_page_e_struc form(const char *name, int bg, const char *text, short row, short top, void *kids)
{
    return gui__util_elem(GUI_PAGE_E_FORM, name, bg, "cbr12", text, row, top, -2, -1, -2, nullptr, 0, kids);
}

void build()
{
    if (built)
        return;
    built = true;
    range(0, "min_dx", "f_dx", " <= DX <= ", "max_dx", 0, &len_ext);
    range(0, "min_dy", "f_dy", " <= DY <= ", "max_dy", 2, &len_ext);
    two_way(0, "select", "Selected   :", 4);
    two_way(0, "atr", "Attributes :", 5);
    add(0, GUI_PAGE_E_LABELS, "f_atr_name", "Attr Name:", 0);
    add(0, GUI_PAGE_E_TEXTF, "atr_name", nullptr, 1, edt__ffilter_adv_popup_cb, 6, &num_ext);
    add(0, GUI_PAGE_E_LABELS, "f_atr_val", "Value:", 1);
    add(0, GUI_PAGE_E_TEXTF, "atr_val", nullptr, 1, edt__ffilter_adv_popup_cb, 7, &num_ext);
    range(1, "min_length", "f_length", "  <= Length <=  ", "max_length", 10, &len_ext);
    range(1, "min_width", "f_width", "  <= Width <=   ", "max_width", 12, &len_ext);
    range(1, "min_t_ang", "f_t_ang", " <= Trace Angle <= ", "max_t_ang", 14, &num_ext);
    range(2, "min_sweep", "f_sweep", " <= Sweep Angle <= ", "max_sweep", 20, &num_ext);
    range(2, "min_diameter", "f_diameter", " <= Diameter <=  ", "max_diameter", 22, &len_ext);
    two_way(2, "cw", "Clockwise   :", 24);
    add(3, GUI_PAGE_E_OPTION, "angles", "Rotation :", 0, edt__ffilter_adv_popup_cb, 30, &rot_ext);
    range(3, "min_angle", "f_angle", " <= Angle <= ", "max_angle", 31, &num_ext);
    two_way(3, "mirror", "Mirror   :", 33);
    range(3, "min_resize", "f_resize", " <= Resize <= ", "max_resize", 34, &len_ext);
    range(4, "min_islands", "f_islands", " <= Islands <=  ", "max_islands", 40, &num_ext);
    range(4, "min_holes", "f_holes", "  <= Holes <=   ", "max_holes", 42, &num_ext);
    range(4, "min_edges", "f_edges", "  <= Edges <=   ", "max_edges", 44, &num_ext);
    range(4, "min_area", "f_area", " <= Area <= ", "max_area", 46, &area_ext);
    add(5, GUI_PAGE_E_LABELS, "f_string", "Text:      ", 0);
    add(5, GUI_PAGE_E_TEXTF, "string", nullptr, 1, edt__ffilter_adv_popup_cb, 50, &long_ext);
    add(5, GUI_PAGE_E_BUTTON, "f_font", "Font:", 0, edt__ffilter_adv_font_list);
    add(5, GUI_PAGE_E_TEXTF, "font", nullptr, 1, edt__ffilter_adv_popup_cb, 51, &long_ext);
    range(5, "min_strlen", "f_strlen", " <= String Length <= ", "max_strlen", 52, &num_ext);
    two_way(5, "barcode", "Barcode  :", 54);
    two_way(6, "tbsm", "Solder Mask Exposure :", 55);
    two_way(6, "drilled", "Drill Presence       :", 56);
    for (int g = 0; g < 7; g++) {
        group_kids[g].push_back(gui_page_e_struc{});
        group_forms[g] = form(groups[g].form, EDT_FFILTER_BG_USUAL, groups[g].title, 0, -1, group_kids[g].data());
    }
    group_forms[7] = gui_page_e_struc{};
    int n = 0;
    for (int g = 0; g < 7; g++) {
        if (groups[g].label) {
            spread_kids[n++] = gui__util_elem(GUI_PAGE_E_HSEP, "sep", EDT_FFILTER_BG_FIELD, "cbr12", nullptr, 0, -3,
                                              -2, -1, -2, nullptr, 0, nullptr);
            spread_kids[n++] = gui__util_elem(GUI_PAGE_E_LABELS, groups[g].label, EDT_FFILTER_BG_FIELD, "cbr12",
                                              groups[g].label_text, 0, -3, -2, -1, -2, nullptr, 0, nullptr);
        }
        spread_kids[n] = group_forms[g];
        spread_kids[n].min_height = n == 0 ? -1 : -3;
        n++;
    }
    spread_kids[n] = gui_page_e_struc{};
    const int U = EDT_FFILTER_BG_USUAL;
    close_kids[0] = gui__util_elem(GUI_PAGE_E_BUTTON, "reset", U, "cbr12", "Reset", 0, -1, -2, -1, -2,
                                   edt__ffilter_adv_popup_close_cb, 2, nullptr);
    close_kids[1] = gui__util_elem(GUI_PAGE_E_OPTION, "tabulated", U, "cbr12", nullptr, 1, -1, -2, -3, -2,
                                   edt__ffilter_adv_popup_layout_cb, 0, &tab_ext);
    close_kids[2] = gui__util_elem(GUI_PAGE_E_BUTTON, "close_and_reset", U, "cbr12", "Close && Reset", 1, -1, -2, -3,
                                   -2, edt__ffilter_adv_popup_close_cb, 1, nullptr);
    close_kids[3] = gui__util_elem(GUI_PAGE_E_BUTTON, "close", U, "cbr12", "Close", 1, -1, -2, -3, -2,
                                   edt__ffilter_adv_popup_close_cb, 0, nullptr);
    close_kids[4] = gui_page_e_struc{};
    tab_elems[0] = gui__util_elem(GUI_PAGE_E_TABS, "adv_tabs_form", EDT_FFILTER_BG_FIELD, "cbr12", nullptr, 0, -1,
                                  -2, -1, -2, nullptr, 0, group_forms);
    tab_elems[1] = form("adv_close_reset_elem", U, nullptr, 0, -3, close_kids);
    tab_elems[2] = gui_page_e_struc{};
    spread_elems[0] = form("adv_spread_form", EDT_FFILTER_BG_FIELD, nullptr, 0, -1, spread_kids);
    spread_elems[1] = tab_elems[1];
    spread_elems[2] = gui_page_e_struc{};
}


/* Creates the popup under the Features Filter popup with one of the two
 * tables, fills it and shows the toggle's state. */
int create(int edt_num, int tabulated, int width, int height)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    build();
    gui_page_struc page{};
    page.bg = EDT_FFILTER_BG_USUAL;
    page.close_cb = edt__ffilter_adv_popup_close_cb;
    int pd = -1;
    GEN_RAISE(gui__page_create_dialog("Advanced Filter Popup", 0, edt->ffilter_page, "advanced", 0, -100, width,
                                      height, 1, &page, tabulated ? tab_elems : spread_elems, &pd, nullptr, nullptr,
                                      0));
    GEN_RAISE(gui__page_set_data(pd, edt_num));
    edt->adv_page = pd;
    GEN_RAISE(edt__ffilter_adv_popup_fill(edt_num, nullptr));
    int opts[1] = {0};
    GEN_RAISE(gui__page_set_options(pd, "tabulated", opts, tabulated ? 1 : 0));
    return E_OK;
}

/* The chosen options of a response as a bit mask. */
unsigned int chosen_mask(const gui_page_resp_struc *resp)
{
    unsigned int mask = 0;
    for (int i = 0; i < resp->r.opt.num && i < MAX_OPT_W; i++)
        if (resp->r.opt.opts[i] >= 0 && resp->r.opt.opts[i] < 32)
            mask |= 1u << resp->r.opt.opts[i];
    return mask;
}

/* Writes one criterion's element from the advanced part. */
int fill_one(int pd, int units, struct a_filter *a, const crit_struc &c)
{
    char text[100] = "";
    switch (c.kind) {
    case K_LEN:
        GEN_RAISE(dml__data_val2str(a->*c.i, units, 1, 1, text));
        break;
    case K_REAL:
        std::snprintf(text, sizeof(text), "%.1lf", a->*c.d);
        break;
    case K_INT:
        std::snprintf(text, sizeof(text), "%d", a->*c.i);
        break;
    case K_AREA:
        GEN_RAISE(dml__data_dval2str(a->*c.d / 10160.0, units ? 5 : 4, 0, 0, text));
        break;
    case K_TEXT: {
        const char *t = a->*c.t;
        GEN_RAISE(gui__page_set_text(pd, c.name, t ? t : ""));
        return E_OK;
    }
    case K_OPTS: {
        uint32_t mask = c.m ? a->*c.m : (uint32_t)(a->*c.i);
        int bits = 2;
        if (c.m == &a_filter::angles) {
            /* the two half-turn choices stand for their two angles */
            if (a->angles & (1u << 5))
                a->angles |= (1u << 0) | (1u << 2);
            if (a->angles & (1u << 6))
                a->angles |= (1u << 1) | (1u << 3);
            mask = a->angles;
            bits = 5;
        }
        int chosen[5] = {};
        int n = 0;
        for (int i = 0; i < bits; i++)
            if (mask & (1u << i))
                chosen[n++] = i;
        GEN_RAISE(gui__page_set_options(pd, c.name, chosen, n));
        return E_OK;
    }
    }
    /* "%.1lf" of the C library: a decimal point whatever the locale */
    for (char *p = text; *p; p++)
        if (*p == ',')
            *p = '.';
    GEN_RAISE(gui__page_set_text(pd, c.name, text));
    return E_OK;
}

/* A typed number in world units: a length in mils or microns, or an area in
 * square inches or square millimetres. 139009 when the text does not read. */
int typed_world(const char *text, int metric, bool area, double *value_p)
{
    double v = 0;
    if (!text || gen__str_scan_double(text, &v, nullptr) != E_OK)
        return EDT_FFILTER_STATUS_NUMBER;
    if (area) {
        if (metric)
            v = v / 25.4 / 25.4;
        *value_p = v * 103225600000000.0;
        return E_OK;
    }
    if (metric)
        v /= 25.4;
    v *= 10160.0;
    *value_p = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return E_OK;
}

} // namespace

/* edt__ffilter_page_editor
 *     The editor of a filter popup's page, or the report and 139001. */
int edt__ffilter_page_editor(int pd, int *edt_num_p)
{
    int edt_num = -1;
    gui__page_get_data(pd, &edt_num);
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    *edt_num_p = edt_num;
    return E_OK;
}

/* edt__ffilter_close_reset
 *     The close routine of a filter popup: client value above 0 runs the
 *     reset command on "popup", below 2 hides the page. */
int edt__ffilter_close_reset(int pd, const gui_page_resp_struc *resp, const char *reset_comm)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    int value = L_PTR(resp) ? resp->client_data : 0;
    if (value > 0) {
        const edt_win_rtns_struc *win = edt__data_win_rtns();
        GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
        GEN_RAISE(win->set_args(edt_num, reset_comm, 1, "filter_name", EDT_ARG_TEXT, EDT_FFILTER_POPUP));
        GEN_RAISE(win->exec(edt_num, reset_comm));
    }
    if (value < 2)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__ffilter_eda_sensitive
 *     An element of a filter popup offered exactly when the step has EDA data. */
int edt__ffilter_eda_sensitive(int edt_num, int pd, const char *name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    GEN_RAISE(gui__page_set_sensitivity(pd, name, edaid != NULL_DID ? 1 : 0));
    return E_OK;
}

/* edt__ffilter_adv_popup_open
 *     Shows the Advanced Filter popup, made at the first opening (tabulated,
 *     380 by 250, placed by "advanced"); nothing without the Features Filter
 *     popup. */
int edt__ffilter_adv_popup_open(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->ffilter_page < 0)
        return E_OK;
    if (edt->adv_page < 0)
        GEN_RAISE(create(edt_num, 1, 380, 250));
    GEN_RAISE(gui__page_show(edt->adv_page));
    gui__x_process_events();
    return E_OK;
}

/* edt__ffilter_adv_popup_fill
 *     The popup's elements (or the one named) from the filter "popup":
 *     lengths in mils or microns, areas in square inches or millimetres,
 *     angles with one decimal; a rotation set holding a half-turn choice is
 *     widened by its two angles first. */
int edt__ffilter_adv_popup_fill(int edt_num, const char *name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->adv_page < 0)
        return E_OK;
    f_filter *filter = nullptr;
    int status = edt__ffilter_create(edt_num, EDT_FFILTER_POPUP, &filter);
    GEN_ASSERT(status == E_OK && L_PTR (filter), ARG);
    const int pd = edt->adv_page;
    if (!name)
        GEN_RAISE(gui__page_set_units(pd, edt->units));
    for (const crit_struc &c : crits) {
        if (name && std::strcmp(name, c.name) != 0)
            continue;
        GEN_RAISE(fill_one(pd, edt->units, &filter->a_filter, c));
    }
    return E_OK;
}

/* edt__ffilter_adv_popup_cb
 *     A criterion changed: "filter_adv_set" on "popup" with "update_popup"
 *     "no" and the element's own field. A length or area that does not read
 *     returns 139009 and runs nothing. */
int edt__ffilter_adv_popup_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    GEN_ASSERT(L_PTR (resp), ARG);
    const crit_struc *c = nullptr;
    for (int k = 0; k < num_crits && !c; k++)
        if (crits[k].client == resp->client_data)
            c = &crits[k];
    if (!c)
        return E_OK;
    int units = 0;
    GEN_RAISE(edt__data_units(edt_num, &units));
    const char *text = c->kind != K_OPTS && resp->r.textf.text ? resp->r.textf.text : "";
    /* the value is worked out before the command's fields are touched */
    int ival = 0;
    double dval = 0;
    switch (c->kind) {
    case K_INT:
        ival = (int)std::strtol(text, nullptr, 10);
        break;
    case K_REAL:
        if (gen__str_scan_double(text, &dval, nullptr) != E_OK)
            dval = 0.0;
        break;
    case K_LEN:
    case K_AREA: {
        int status = typed_world(text, units, c->kind == K_AREA, &dval);
        if (status != E_OK)
            return status;
        break;
    }
    default:
        break;
    }
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
    const char *comm = "filter_adv_set";
    int cnum = -1;
    GEN_RAISE(gen__line_find_do(comm, edt_num, 1, 0, &cnum));
    GEN_RAISE(gen__line_fields_mark(cnum, 0));
    GEN_RAISE(win->set_args(edt_num, comm, 2, "filter_name", EDT_ARG_TEXT, EDT_FFILTER_POPUP, "update_popup",
                            EDT_ARG_OPTION, 1));
    switch (c->kind) {
    case K_INT:
        GEN_RAISE(win->set_args(edt_num, comm, 1, c->name, EDT_ARG_INT, ival));
        break;
    case K_REAL:
        GEN_RAISE(win->set_args(edt_num, comm, 1, c->name, EDT_ARG_REAL, dval));
        break;
    case K_LEN:
        GEN_RAISE(win->set_args(edt_num, comm, 1, c->name, EDT_ARG_SIZE_MIL, (int)dval));
        break;
    case K_AREA:
        GEN_RAISE(win->set_args(edt_num, comm, 1, c->name, EDT_ARG_AREA, dval));
        break;
    case K_TEXT:
        GEN_RAISE(win->set_args(edt_num, comm, 1, c->name, EDT_ARG_TEXT, text));
        break;
    case K_OPTS:
        GEN_RAISE(win->set_args(edt_num, comm, 1, c->name, EDT_ARG_OPTIONS, chosen_mask(resp)));
        break;
    }
    GEN_RAISE(win->exec(edt_num, comm));
    return E_OK;
}

namespace {

int font_chosen(int client, const char *text)
{
    GEN_RAISE(edt__ffilter_adv_font_list_cb(client, text ? text : ""));
    return E_OK;
}

} // namespace

/* edt__ffilter_adv_font_list
 *     "Font:": the "Font List" of the fonts of the step's job. */
int edt__ffilter_adv_font_list(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    int jobid = NULL_DID;
    dml_data_arg a = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_FNT, nullptr, true, false, &names, &num));
    static std::vector<std::string> kept;
    static std::vector<const char *> items;
    kept.assign(names, names + num);
    gen__str_list_free(names, num);
    items.clear();
    for (const std::string &s : kept)
        items.push_back(s.c_str());
    static gui_util_list_ext_struc ext{};
    ext.title = "Font List";
    ext.ok_cb = font_chosen;
    GEN_RAISE(gui__util_list_popup(pd, name ? name : "f_font", items.data(), (int)items.size(), edt_num, &ext));
    return E_OK;
}

/* edt__ffilter_adv_font_list_cb
 *     A chosen font: written into "font" and given as its criterion. */
int edt__ffilter_adv_font_list_cb(int edt_num, const char *font)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (font), ARG);
    if (edt->adv_page < 0)
        return E_OK;
    GEN_RAISE(gui__page_set_text(edt->adv_page, "font", font));
    gui_page_resp_struc resp{};
    resp.client_data = 51;
    resp.r.textf.text = const_cast<char *>(font);
    GEN_RAISE(edt__ffilter_adv_popup_cb(edt->adv_page, "font", &resp));
    return E_OK;
}

/* edt__ffilter_adv_popup_layout_cb
 *     "Tabulated": the popup rebuilt at its natural size, as tabs when
 *     checked, as one long form otherwise, filled from the filter. */
int edt__ffilter_adv_popup_layout_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(edt__ffilter_page_editor(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    const int tabulated = L_PTR(resp) && (chosen_mask(resp) & 1u) ? 1 : 0;
    edt->adv_page = -1;
    GEN_RAISE(gui__page_destroy(pd, 1));
    GEN_RAISE(create(edt_num, tabulated, 0, 0));
    GEN_RAISE(gui__page_show(edt->adv_page));
    return E_OK;
}

/* edt__ffilter_adv_popup_close_cb
 *     Client value above 0: "filter_adv_reset" of "popup"; below 2: hidden. */
int edt__ffilter_adv_popup_close_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_RAISE(edt__ffilter_close_reset(pd, resp, "filter_adv_reset"));
    return E_OK;
}
