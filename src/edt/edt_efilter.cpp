/* edt_efilter.cpp
 *     The component part of an editor's named filters. "filter_comp_set" and
 *     "filter_comp_reset" store or reset it; the Components Filter Popup
 *     shows the filter "popup" and issues one "filter_comp_set" per change,
 *     fills its name fields from names histograms or from a component picked
 *     in the view; the component search steps through the components of a
 *     side that pass a filter. Also the selection and highlight of the
 *     components passing a filter, and a picked component's selection name. */
#include "edt.h"

#include "gdm.h"
#include "gui.h"

#include "gui_util.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#define ARG EDT_EFILTER_STATUS_ARG

namespace {

/* ---- fields ---- */

/* The name lists of the component part in field order. */
f_filter_names e_filter::*const name_lists[EDT_COMP_NAMES] = {
    &e_filter::ref_des_names, &e_filter::pkg_names,    &e_filter::part_names, &e_filter::net_names,
    &e_filter::cpn_names,     &e_filter::ipn_names,    &e_filter::mpn_names,  &e_filter::vendor_names,
    &e_filter::rpkg_names,    &e_filter::bpkg_names};
const char *const name_fields[EDT_COMP_NAMES] = {"ref_des_names", "pkg_names",    "part_names", "net_names",
                                                 "cpn_names",     "ipn_names",    "mpn_names",  "vendor_names",
                                                 "rpkg_names",    "bpkg_names"};
int32_t e_filter::*const size_members[6] = {&e_filter::min_length, &e_filter::max_length, &e_filter::min_width,
                                            &e_filter::max_width,  &e_filter::min_pitch,  &e_filter::max_pitch};
const char *const size_fields[6] = {"min_length", "max_length", "min_width", "max_width", "min_pitch", "max_pitch"};

/* One popup element: its field code, its element name, the command's field
 * and the value kind. */
struct field_struc {
    int code;
    const char *elem;
    const char *field;
    int kind;
};
const field_struc fields[] = {
    {0, "ref_des_names", "ref_des_names", EDT_EFILTER_KIND_TEXT},
    {1, "pkg_names", "pkg_names", EDT_EFILTER_KIND_TEXT},
    {2, "part_names", "part_names", EDT_EFILTER_KIND_TEXT},
    {3, "net_names", "net_names", EDT_EFILTER_KIND_TEXT},
    {120, "cpn_names", "cpn_names", EDT_EFILTER_KIND_TEXT},
    {121, "ipn_names", "ipn_names", EDT_EFILTER_KIND_TEXT},
    {122, "mpn_names", "mpn_names", EDT_EFILTER_KIND_TEXT},
    {123, "vendor_names", "vendor_names", EDT_EFILTER_KIND_TEXT},
    {124, "rpkg_names", "rpkg_names", EDT_EFILTER_KIND_TEXT},
    {125, "bpkg_names", "bpkg_names", EDT_EFILTER_KIND_TEXT},
    {4, "min_length", "min_length", EDT_EFILTER_KIND_DIST},
    {5, "max_length", "max_length", EDT_EFILTER_KIND_DIST},
    {6, "min_width", "min_width", EDT_EFILTER_KIND_DIST},
    {7, "max_width", "max_width", EDT_EFILTER_KIND_DIST},
    {8, "min_pitch", "min_pitch", EDT_EFILTER_KIND_DIST},
    {9, "max_pitch", "max_pitch", EDT_EFILTER_KIND_DIST},
    {10, "min_pin_count", "min_pin_count", EDT_EFILTER_KIND_INT},
    {11, "max_pin_count", "max_pin_count", EDT_EFILTER_KIND_INT},
    {12, "angles", "angles", EDT_EFILTER_KIND_OPTIONS},
    {13, "mirror", "mirror", EDT_EFILTER_KIND_OPTIONS},
    {14, "spec_angle", "special_angle", EDT_EFILTER_KIND_REAL},
    {15, "spec_angle_tol", "special_angle_tol", EDT_EFILTER_KIND_REAL},
    {16, "pin_type", "pin_type", EDT_EFILTER_KIND_OPTIONS},
    {17, "side", "side", EDT_EFILTER_KIND_OPTIONS},
};

const field_struc *field_of_code(int code)
{
    for (const field_struc &f : fields)
        if (f.code == code)
            return &f;
    return nullptr;
}

const field_struc *field_of_elem(const char *name)
{
    for (const field_struc &f : fields)
        if (name && std::strcmp(f.elem, name) == 0)
            return &f;
    return nullptr;
}

/* The names histograms: field code, title, histogram kind, counts shown. */
struct hist_kind_struc {
    int code;
    const char *title;
    int kind;
    int with_count;
};
const hist_kind_struc hist_kinds[EDT_EDA_NAME_HISTS] = {
    {0, "Components Histogram", EDA_HIST_COMP, 0},   {1, "Packages Histogram", EDA_HIST_PKG, 1},
    {2, "Parts Histogram", EDA_HIST_PART, 1},        {3, "Nets Histogram", EDA_HIST_NET, 0},
    {120, "Cpn Histogram", EDA_HIST_CPN, 1},         {121, "Ipn Histogram", EDA_HIST_IPN, 1},
    {122, "MPN Histogram", EDA_HIST_MPN, 1},         {123, "Vendor Histogram", EDA_HIST_VENDOR, 1},
    {124, "RLQ Package Histogram", EDA_HIST_RLQ_PKG, 1}, {125, "BOM Package Histogram", EDA_HIST_BOM_PKG, 1},
};

bool is_popup_name(const char *name)
{
    return name && strcasecmp(name, EDT_FFILTER_POPUP) == 0;
}

int bell()
{
    edt__gdi_beep(50);
    return E_OK;
}

/* The editor of a page (its client value). */
int page_editor(int pd, int *edt_num_p)
{
    int edt_num = -1;
    gui__page_get_data(pd, &edt_num);
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    *edt_num_p = edt_num;
    return E_OK;
}

/* The popup's page of an editor: kept beside the editor records. */
int popup_pages[EDT_MAX_EDITORS];
bool pages_ready = false;

int &popup_page_of(int edt_num)
{
    if (!pages_ready) {
        for (int &p : popup_pages)
            p = -1;
        pages_ready = true;
    }
    return popup_pages[edt_num];
}

/* ---- the popup's element table ---- */

const char *rot_opts[9] = {"0", "45", "90", "135", "180", "225", "270", "315", "other"};
const char *mirror_opts[2] = {"No", "Yes"};
const char *pin_opts[9] = {"All",       "SMT",             "SMT Recommended", "Through Hole", "Through Hole Recommended",
                           "Press Fit", "Mechanical Hole", "Non-Board",       "Recommended"};
const char *side_opts[2] = {"Top", "Bottom"};
gui_page_opt_struc rot_ext = {1, 0, 0, 2, 0, 9, rot_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc mirror_ext = {1, 0, 0, 2, 0, 2, mirror_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc pin_ext = {0, 0, 0, 2, 0, 9, pin_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc side_ext = {1, 0, 0, 2, 0, 2, side_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc names_ext = {24, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 2, edt__efilter_field_hist, 0, 0, 0, 0};
gui_page_textf_struc num_ext = {8, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};

gui_page_e_struc names_kids[4 * 3 + 1], bom_kids[1 + 6 * 3 + 1], props_kids[32], close_kids[4], elems[5];
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, short row, short top, short left,
                    gui_page_cb cb, int client = 0, void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, -2, left, -2, cb, client, ext);
}

/* The two pixmap buttons and the text field of a name list. */
int add_name_row(gui_page_e_struc *kids, int i, const char *field, const char *label, int pick, int code)
{
    static std::string names[2 * EDT_COMP_NAMES];
    static int used = 0;
    const int U = EDT_FFILTER_BG_USUAL;
    const short top = i == 0 ? -1 : -3;
    names[used] = std::string(field) + "_sel";
    kids[i++] = el(GUI_PAGE_E_PIXBUTTON, names[used++].c_str(), U, "sym_sel", 0, top, -1, edt__efilter_pick_start, pick);
    names[used] = std::string(field) + "_selp";
    kids[i++] = el(GUI_PAGE_E_PIXBUTTON, names[used++].c_str(), U, "sym_sel_plus", 1, top, -3, edt__efilter_pick_start,
                   pick + 1);
    kids[i++] = el(GUI_PAGE_E_TEXTF, field, EDT_FFILTER_BG_FIELD, label, 1, top, -3, edt__efilter_popup_field_cb, code,
                   &names_ext);
    return i;
}

int add_range(gui_page_e_struc *kids, int i, const char *lo, const char *label, const char *label_text,
              const char *hi, int code)
{
    const short top = i == 0 ? -1 : -3;
    kids[i++] = el(GUI_PAGE_E_TEXTF, lo, EDT_FFILTER_BG_FIELD, nullptr, 0, top, -1, edt__efilter_popup_field_cb, code,
                   &num_ext);
    kids[i++] = el(GUI_PAGE_E_LABELS, label, EDT_FFILTER_BG_USUAL, label_text, 1, top, -3, nullptr);
    kids[i++] = el(GUI_PAGE_E_TEXTF, hi, EDT_FFILTER_BG_FIELD, nullptr, 1, top, -3, edt__efilter_popup_field_cb,
                   code + 1, &num_ext);
    return i;
}

void build()
{
    if (built)
        return;
    built = true;
    const int U = EDT_FFILTER_BG_USUAL;
    int i = 0;
    i = add_name_row(names_kids, i, "ref_des_names", "Name     : ", 0, 0);
    i = add_name_row(names_kids, i, "pkg_names", "Package  : ", 2, 1);
    i = add_name_row(names_kids, i, "part_names", "Part Name: ", 4, 2);
    i = add_name_row(names_kids, i, "net_names", "Net Name : ", 6, 3);
    names_kids[i] = gui_page_e_struc{};
    i = 0;
    bom_kids[i++] = el(GUI_PAGE_E_LABELS, "bom_info", U, " BOM INFO: ", 0, -1, -1, nullptr);
    const char *bom_labels[6] = {"CPN      : ", "IPN      : ", "MPN      : ",
                                 "Vendor   : ", "RLQ Pkg  : ", "BOM Pkg  : "};
    for (int k = 0; k < 6; k++)
        i = add_name_row(bom_kids, i, name_fields[4 + k], bom_labels[k], 100 + 2 * k, 120 + k);
    bom_kids[i] = gui_page_e_struc{};
    i = 0;
    i = add_range(props_kids, i, "min_length", "length", " <= LENGTH <= ", "max_length", 4);
    i = add_range(props_kids, i, "min_width", "width", " <= WIDTH <= ", "max_width", 6);
    i = add_range(props_kids, i, "min_pitch", "pitch", " <= PITCH <= ", "max_pitch", 8);
    i = add_range(props_kids, i, "min_pin_count", "pin_count", " <= PIN COUNT <= ", "max_pin_count", 10);
    props_kids[i++] = el(GUI_PAGE_E_HSEP, "sep", U, nullptr, 0, -3, -1, nullptr);
    props_kids[i++] = el(GUI_PAGE_E_OPTION, "angles", U, "Rotation :", 0, -3, -1, edt__efilter_popup_field_cb, 12,
                         &rot_ext);
    props_kids[i++] = el(GUI_PAGE_E_TEXTF, "spec_angle", EDT_FFILTER_BG_FIELD, "Special Rotation :", 0, -3, -1,
                         edt__efilter_popup_field_cb, 14, &num_ext);
    props_kids[i++] = el(GUI_PAGE_E_TEXTF, "spec_angle_tol", EDT_FFILTER_BG_FIELD, "Tol:", 1, -3, -3,
                         edt__efilter_popup_field_cb, 15, &num_ext);
    props_kids[i++] = el(GUI_PAGE_E_HSEP, "sep", U, nullptr, 0, -3, -1, nullptr);
    props_kids[i++] = el(GUI_PAGE_E_OPTION, "mirror", U, "Mirror   :", 0, -3, -1, edt__efilter_popup_field_cb, 13,
                         &mirror_ext);
    props_kids[i++] = el(GUI_PAGE_E_OPTION, "pin_type", U, "Pins :", 0, -3, -1, edt__efilter_popup_field_cb, 16,
                         &pin_ext);
    props_kids[i++] = el(GUI_PAGE_E_OPTION, "side", U, "Side     :", 0, -3, -1, edt__efilter_popup_field_cb, 17,
                         &side_ext);
    props_kids[i] = gui_page_e_struc{};
    close_kids[0] = el(GUI_PAGE_E_BUTTON, "reset", U, "Reset", 0, -1, -1, edt__efilter_reset_cb);
    close_kids[1] = el(GUI_PAGE_E_BUTTON, "close_and_reset", U, "Close && Reset", 1, -1, -3, edt__efilter_close_cb, 1);
    close_kids[2] = el(GUI_PAGE_E_BUTTON, "close", U, "Close", 1, -1, -3, edt__efilter_close_cb, 2);
    close_kids[3] = gui_page_e_struc{};
    const int F = 328068;
    elems[0] = el(GUI_PAGE_E_FORM, "comp_names_elem", F, nullptr, 0, -1, -1, nullptr, 0, names_kids);
    elems[1] = el(GUI_PAGE_E_FORM, "comp_bom_names_elem", F, nullptr, 0, -3, -1, nullptr, 0, bom_kids);
    elems[2] = el(GUI_PAGE_E_FORM, "comp_props_elem", F, nullptr, 0, -3, -1, nullptr, 0, props_kids);
    elems[3] = el(GUI_PAGE_E_FORM, "comp_reset_close_elem", F, nullptr, 0, -3, -1, nullptr, 0, close_kids);
    elems[4] = gui_page_e_struc{};
}

/* ---- filling ---- */

/* A number written with a decimal point whatever the locale. */
void point_decimal(char *text)
{
    for (char *p = text; *p; p++)
        if (*p == ',')
            *p = '.';
}

int fill_one(edt_struc *edt, int pd, const struct e_filter *e, const field_struc &f)
{
    char text[64] = "";
    for (int k = 0; k < EDT_COMP_NAMES; k++)
        if (std::strcmp(f.elem, name_fields[k]) == 0) {
            static char buf[EDT_EFILTER_TEXT_LEN + 1];
            GEN_RAISE(edt__efilter_names_join(&(e->*name_lists[k]), buf, (int)sizeof(buf)));
            GEN_RAISE(gui__page_set_text(pd, f.elem, buf));
            return E_OK;
        }
    for (int k = 0; k < 6; k++)
        if (std::strcmp(f.elem, size_fields[k]) == 0) {
            GEN_RAISE(dml__data_val2str(e->*size_members[k], edt->units, 0, 1, text));
            GEN_RAISE(gui__page_set_text(pd, f.elem, text));
            return E_OK;
        }
    int chosen[9] = {};
    int n = 0;
    auto choose = [&](int opt) {
        for (int j = 0; j < n; j++)
            if (chosen[j] == opt)
                return;
        if (n < 9)
            chosen[n++] = opt;
    };
    switch (f.code) {
    case 10:
    case 11:
        std::snprintf(text, sizeof(text), "%d", f.code == 10 ? e->min_pin_count : e->max_pin_count);
        break;
    case 14:
    case 15: {
        const double v = f.code == 14 ? e->spec_angle : e->spec_angle_tol;
        if (std::fabs(v - EDT_EFILTER_NO_ANGLE) > 1e-6)
            std::snprintf(text, sizeof(text), "%.1lf", v);
        point_decimal(text);
        break;
    }
    case 12:
        for (int b = 0; b < 9; b++)
            if (e->angles & (1u << b))
                choose(b);
        if (e->angles & (1u << 9)) {
            choose(0);
            choose(4);
        }
        if (e->angles & (1u << 10)) {
            choose(2);
            choose(6);
        }
        GEN_RAISE(gui__page_set_options(pd, f.elem, chosen, n));
        return E_OK;
    case 13:
        for (int b = 0; b < 2; b++)
            if (e->mirror & (1 << b))
                choose(b);
        GEN_RAISE(gui__page_set_options(pd, f.elem, chosen, n));
        return E_OK;
    case 16:
        choose(e->pin_type >= 0 && e->pin_type <= 8 ? e->pin_type : 0);
        GEN_RAISE(gui__page_set_options(pd, f.elem, chosen, n));
        return E_OK;
    case 17:
        for (int b = 0; b < 2; b++)
            if ((e->side + 1) & (1 << b))
                choose(b);
        GEN_RAISE(gui__page_set_options(pd, f.elem, chosen, n));
        return E_OK;
    default:
        break;
    }
    GEN_RAISE(gui__page_set_text(pd, f.elem, text));
    return E_OK;
}

/* ---- the search ---- */

/* The state and filter of a search page: the component search bar's, else
 * the Features Filter popup's search. */
int32_t *search_state(edt_struc *edt, int page, bool *bar_p)
{
    *bar_p = page >= 0 && page == edt->search[1][EDT_SEARCH_PAGE];
    return *bar_p ? edt->search[1] : edt->search[0];
}

/* A component layer's side and force mode. */
int comp_lyr_side(int lyrid, int *edaid_p, int *side_p, int *force_mode_p)
{
    int32_t lyr_comp = 0, edaid = NULL_DID;
    dml_data_arg props[2] = {DML_ARG("lyr_comp", &lyr_comp), DML_ARG("edaid", &edaid)};
    GEN_RAISE(dml__data_get(lyrid, props, 2));
    *edaid_p = edaid;
    *side_p = lyr_comp == 1 ? EDA_SIDE_TOP : lyr_comp == 2 ? EDA_SIDE_BOT : -1;
    *force_mode_p = 0;
    if (*side_p >= 0 && edaid != NULL_DID)
        GEN_RAISE(dml__eda_get_lyr_force_mode(edaid, lyrid, force_mode_p));
    return E_OK;
}

/* ---- issuing ---- */

/* A typed length in the editor's units as world units; 150003 when the
 * text does not read. */
int typed_dist(const char *text, int units, int *value_p)
{
    double v = 0;
    if (!text || gen__str_scan_double(text, &v, nullptr) != E_OK) {
        GEN_TRACE();
        return EDT_EFILTER_STATUS_NUMBER;
    }
    if (units)
        v *= 0.03937007874015748;
    v *= 1000.0 * 10160.0;
    v = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    if (v > 2147483647.0 || v < -2147483647.0) {
        GEN_TRACE();
        return EDT_EFILTER_STATUS_NUMBER;
    }
    *value_p = (int)v;
    return E_OK;
}

} // namespace

/* ---- the commands' workers ---- */

/* edt__efilter_comp_set
 *     Stores each given criterion in the named filter's component part (a
 *     names text replaces its list; numbers are kept as given, a minimum
 *     above its maximum too; the pin type mask becomes its index). For
 *     "popup" the Features Filter Popup is refreshed, and this popup refilled
 *     when update is set. Returns 0, 150001 or a callee's status. */
int edt__efilter_comp_set(int edt_num, const char *name, int update, const edt_comp_crit_struc *c)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    GEN_ASSERT(L_PTR (c) && !STREMPTY (name), ARG);
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, name, &filter));
    struct e_filter *e = &filter->e_filter;
    for (int k = 0; k < EDT_COMP_NAMES; k++)
        if (c->names_given[k])
            GEN_RAISE(dml__f_filter_names_add(c->names[k] ? c->names[k] : "", 1, &(e->*name_lists[k])));
    for (int k = 0; k < 6; k++)
        if (c->size_given[k])
            e->*size_members[k] = c->size[k];
    if (c->pins_given[0])
        e->min_pin_count = c->pins[0];
    if (c->pins_given[1])
        e->max_pin_count = c->pins[1];
    if (c->angles_given)
        e->angles = (uint32_t)c->angles;
    if (c->mirror_given)
        e->mirror = c->mirror;
    if (c->pin_type_given) {
        int index = 0;
        GEN_RAISE(edt__efilter_pin_type_index(c->pin_type, &index));
        e->pin_type = index;
    }
    if (c->spec_angle_given)
        e->spec_angle = c->spec_angle;
    if (c->spec_angle_tol_given)
        e->spec_angle_tol = c->spec_angle_tol;
    if (c->side_given)
        e->side = c->side;
    if (is_popup_name(name)) {
        if (update)
            GEN_RAISE(edt__efilter_popup_fill(edt_num, nullptr));
        GEN_RAISE(edt__ffilter_popup_update(edt_num));
    }
    return E_OK;
}

/* edt__efilter_comp_reset
 *     The named filter's component part emptied and set to its defaults
 *     (the filter is made when missing); for "popup" both popups follow. */
int edt__efilter_comp_reset(int edt_num, const char *name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && !STREMPTY (name), ARG);
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, name, &filter));
    GEN_RAISE(dml__f_e_filter_free(&filter->e_filter));
    GEN_RAISE(dml__f_e_filter_init(&filter->e_filter));
    if (is_popup_name(name)) {
        GEN_RAISE(edt__efilter_popup_fill(edt_num, nullptr));
        GEN_RAISE(edt__ffilter_popup_update(edt_num));
    }
    return E_OK;
}

/* edt__efilter_init
 *     Editor start: the filter "comp_search_filter" with default criteria,
 *     and no Components Filter Popup yet. */
int edt__efilter_init(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    popup_page_of(edt_num) = -1;
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, EDT_FFILTER_COMP_SEARCH, &filter));
    return E_OK;
}

/* ---- the popup ---- */

int edt__efilter_popup_page(int edt_num)
{
    if (!L_PTR (edt__data_rec(edt_num)))
        return -1;
    return popup_page_of(edt_num);
}

/* edt__efilter_popup_open
 *     Shows the Components Filter Popup, made at the first opening as a
 *     dialog of the Features Filter Popup; nothing without that popup. */
int edt__efilter_popup_open(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->ffilter_page < 0)
        return E_OK;
    int &pd = popup_page_of(edt_num);
    if (pd < 0) {
        build();
        gui_page_struc page{};
        page.bg = EDT_FFILTER_BG_USUAL;
        page.close_cb = edt__efilter_close_cb;
        int made = -1;
        GEN_RAISE(gui__page_create_dialog(gen__nls_nlst("Components Filter Popup"), 0, edt->ffilter_page,
                                          "attributes", 0, -100, 0, 0, 1, &page, elems, &made, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(made, edt_num));
        pd = made;
    }
    GEN_RAISE(edt__efilter_popup_fill(edt_num, nullptr));
    GEN_RAISE(gui__page_show(pd));
    return E_OK;
}

/* edt__efilter_popup_fill
 *     Every element named field (all when null) from the filter "popup":
 *     names joined with ";", lengths in the editor's units, counts, the
 *     chosen options, the special rotation with one decimal (nothing for
 *     none). Issues no command. */
int edt__efilter_popup_fill(int edt_num, const char *field)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    const int pd = popup_page_of(edt_num);
    if (pd < 0)
        return E_OK;
    f_filter *filter = nullptr;
    GEN_RAISE(edt__ffilter_create(edt_num, EDT_FFILTER_POPUP, &filter));
    if (!field)
        GEN_RAISE(gui__page_set_units(pd, edt->units));
    for (const field_struc &f : fields) {
        if (field && std::strcmp(field, f.elem) != 0 && std::strcmp(field, f.field) != 0)
            continue;
        GEN_RAISE(fill_one(edt, pd, &filter->e_filter, f));
    }
    return E_OK;
}

int edt__efilter_popup_update(int edt_num, const char *field)
{
    GEN_RAISE(edt__efilter_popup_fill(edt_num, field));
    return E_OK;
}

/* edt__efilter_popup_field_cb
 *     A text or option element changed: its field issued on "popup". */
int edt__efilter_popup_field_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    GEN_ASSERT(L_PTR (resp), ARG);
    const field_struc *f = field_of_code(resp->client_data);
    if (!f) {
        gen__log_report("INTERNAL", "(udata & 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return ARG;
    }
    if (f->kind == EDT_EFILTER_KIND_OPTIONS) {
        GEN_RAISE(edt__efilter_issue_field(edt_num, f->code, nullptr, resp->r.opt.opts,
                                           resp->r.opt.num < MAX_OPT_W ? resp->r.opt.num : MAX_OPT_W));
        return E_OK;
    }
    GEN_RAISE(edt__efilter_issue_field(edt_num, f->code, resp->r.textf.text ? resp->r.textf.text : "", nullptr, 0));
    return E_OK;
}

/* edt__efilter_issue_field
 *     "filter_comp_set" with "filter_name" "popup", "update_popup" "no" and
 *     the one field of code: a text as it is, a number read from the text
 *     (150003 and no command when it does not read), a length in the
 *     editor's units, an option set as its bit mask (pin type as its mask,
 *     side as 1 top, 2 bottom, 0 both). */
int edt__efilter_issue_field(int edt_num, int code, const char *text, const int *opts, int num_opts)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    const field_struc *f = field_of_code(code);
    if (!f) {
        gen__log_report("INTERNAL", "(udata & 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return ARG;
    }
    const char *t = text ? text : "";
    int ival = 0;
    double dval = 0;
    switch (f->kind) {
    case EDT_EFILTER_KIND_INT: {
        if (std::sscanf(t, "%d", &ival) != 1) {
            GEN_TRACE();
            return EDT_EFILTER_STATUS_NUMBER;
        }
        break;
    }
    case EDT_EFILTER_KIND_REAL: {
        std::string s(t);
        s.erase(0, s.find_first_not_of(" \t") == std::string::npos ? s.size() : s.find_first_not_of(" \t"));
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.pop_back();
        if (s.empty())
            dval = EDT_EFILTER_NO_ANGLE;
        else if (gen__str_scan_double(s.c_str(), &dval, nullptr) != E_OK) {
            GEN_TRACE();
            return EDT_EFILTER_STATUS_NUMBER;
        }
        break;
    }
    case EDT_EFILTER_KIND_DIST:
        GEN_RAISE(typed_dist(t, edt->units, &ival));
        break;
    case EDT_EFILTER_KIND_OPTIONS:
        GEN_ASSERT(num_opts == 0 || L_PTR (opts), ARG);
        if (code == 16) {
            GEN_RAISE(edt__efilter_pin_type_mask(num_opts > 0 ? opts[0] : 0, &ival));
            if (num_opts == 0)
                ival = 1;
        } else if (code == 17) {
            ival = num_opts == 1 ? opts[0] + 1 : 0;
        } else {
            for (int i = 0; i < num_opts; i++)
                if (opts[i] >= 0 && opts[i] < 31)
                    ival |= 1 << opts[i];
        }
        break;
    case EDT_EFILTER_KIND_TEXT:
        break;
    default:
        gen__log_report("INTERNAL", "(ftype & 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return ARG;
    }
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
    const char *comm = "filter_comp_set";
    int cnum = -1;
    GEN_RAISE(gen__line_find_do(comm, edt_num, 1, 0, &cnum));
    GEN_RAISE(gen__line_fields_mark(cnum, 0));
    GEN_RAISE(win->set_args(edt_num, comm, 2, "filter_name", EDT_ARG_TEXT, EDT_FFILTER_POPUP, "update_popup",
                            EDT_ARG_OPTION, 1));
    switch (f->kind) {
    case EDT_EFILTER_KIND_TEXT:
        GEN_RAISE(win->set_args(edt_num, comm, 1, f->field, EDT_ARG_TEXT, t));
        break;
    case EDT_EFILTER_KIND_DIST:
        GEN_RAISE(win->set_args(edt_num, comm, 1, f->field, EDT_ARG_SIZE, ival));
        break;
    case EDT_EFILTER_KIND_REAL:
        GEN_RAISE(win->set_args(edt_num, comm, 1, f->field, EDT_ARG_REAL, dval));
        break;
    case EDT_EFILTER_KIND_OPTIONS:
        /* side goes as the option of its number: 0 both, 1 top, 2 bottom */
        GEN_RAISE(win->set_args(edt_num, comm, 1, f->field, code == 17 ? EDT_ARG_OPTION : EDT_ARG_INT, ival));
        break;
    default:
        GEN_RAISE(win->set_args(edt_num, comm, 1, f->field, EDT_ARG_INT, ival));
        break;
    }
    GEN_RAISE(win->exec(edt_num, comm));
    return E_OK;
}

/* edt__efilter_pin_type_mask
 *     The mask of a pin type index: 0 for "All", 2 << (k - 1) for 1 to 7,
 *     20 for "Recommended". */
int edt__efilter_pin_type_mask(int index, int *mask_p)
{
    GEN_ASSERT(L_PTR (mask_p), ARG);
    if (index < 0 || index > 8) {
        gen__log_report("INTERNAL", "(IS_BETWEEN(EDA_MTYPE_UNKNOWN, mtype, PIN_TYPE_RECOMMENDED_VALUE)) at %s %d\n",
                        __FILE__, __LINE__);
        gen__err_sound();
        return ARG;
    }
    *mask_p = index == 8 ? 20 : index == 0 ? 0 : 1 << index;
    return E_OK;
}

/* edt__efilter_pin_type_index
 *     The index of a mask: 20 is 8, any other the number of halvings down
 *     to 1 (0 and 1 give 0). */
int edt__efilter_pin_type_index(int mask, int *index_p)
{
    GEN_ASSERT(L_PTR (index_p), ARG);
    if (mask == 20) {
        *index_p = 8;
        return E_OK;
    }
    int n = 0;
    for (unsigned int m = (unsigned int)mask; m > 1; m >>= 1)
        n++;
    if (n > 8) {
        gen__log_report("INTERNAL", "(IS_BETWEEN(EDA_MTYPE_UNKNOWN, mtype, PIN_TYPE_RECOMMENDED_VALUE)) at %s %d\n",
                        __FILE__, __LINE__);
        gen__err_sound();
        return ARG;
    }
    *index_p = n;
    return E_OK;
}

/* edt__efilter_names_join
 *     The names of a list joined with ";", cut to fit buf. */
int edt__efilter_names_join(const f_filter_names *list, char *buf, int size)
{
    GEN_ASSERT(L_PTR (list) && L_PTR (buf) && size > 0, ARG);
    std::string s;
    for (int i = 0; i < list->num_names; i++) {
        if (i)
            s += ";";
        s += list->names[i].name_str ? list->names[i].name_str : "";
    }
    if ((int)s.size() > size - 1)
        s.resize((size_t)(size - 1));
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return E_OK;
}

/* edt__efilter_reset_cb
 *     "Reset": "filter_comp_reset" of "popup". */
int edt__efilter_reset_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), ARG);
    GEN_RAISE(win->set_args(edt_num, "filter_comp_reset", 1, "filter_name", EDT_ARG_TEXT, EDT_FFILTER_POPUP));
    GEN_RAISE(win->exec(edt_num, "filter_comp_reset"));
    return E_OK;
}

/* edt__efilter_close_cb
 *     "Close && Reset" (client 1) resets then hides; "Close" and the
 *     window's own close only hide (the page is kept). */
int edt__efilter_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    if (L_PTR(resp) && resp->client_data == 1)
        GEN_RAISE(edt__efilter_reset_cb(pd, name, resp));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* ---- names histograms ---- */

/* edt__efilter_field_hist
 *     The names histogram of a name field over both sides (all components,
 *     placed ones only when the editor says so): opened at the first time,
 *     refilled later. A step without EDA data rings the bell. */
int edt__efilter_field_hist(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return bell();
    const field_struc *f = field_of_elem(name);
    const int code = f ? f->code : L_PTR(resp) ? resp->client_data : -1;
    int slot = -1;
    for (int k = 0; k < EDT_EDA_NAME_HISTS; k++)
        if (hist_kinds[k].code == code)
            slot = k;
    if (slot < 0)
        return E_OK;
    edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
    GEN_ASSERT(L_PTR (eda_page), EDT_EDA_STATUS_ARG);
    const hist_kind_struc &h = hist_kinds[slot];
    dml_eda_hist_struc hist;
    GEN_RAISE(dml__eda_init_hist(&hist));
    int status = dml__eda_build_hist(edaid, 1, 1, 0, 0, h.kind, &hist, eda_page->use_placed_comp_only);
    if (status == E_OK) {
        int &hp = eda_page->hist_pages[slot];
        if (hp < 0)
            status = gdm__eda_hist_open(&hist, h.with_count, gen__nls_nlst(h.title), pd, name, 15, 1, 0, 0, edt_num,
                                        edt__efilter_hist_replace_cb, edt__efilter_hist_append_cb, nullptr, &hp);
        else
            status = gdm__eda_hist_update(hp, h.with_count, &hist);
    }
    dml__eda_free_hist(&hist);
    GEN_RAISE(status);
    return E_OK;
}

int edt__efilter_hist_replace_cb(int edt_num, int hist_page)
{
    GEN_RAISE(edt__efilter_hist_to_field(edt_num, hist_page, 0));
    return E_OK;
}

int edt__efilter_hist_append_cb(int edt_num, int hist_page)
{
    GEN_RAISE(edt__efilter_hist_to_field(edt_num, hist_page, 1));
    return E_OK;
}

/* edt__efilter_hist_to_field
 *     The selected rows of a names histogram into its field: one name a row
 *     (a counted row loses its count), joined with ";", after the field's
 *     text and ";" when appending; issued, then the field refilled. */
int edt__efilter_hist_to_field(int edt_num, int hist_page, int append)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
    GEN_ASSERT(L_PTR (eda_page), EDT_EDA_STATUS_ARG);
    int slot = -1;
    for (int k = 0; k < EDT_EDA_NAME_HISTS; k++)
        if (hist_page >= 0 && eda_page->hist_pages[k] == hist_page)
            slot = k;
    if (slot < 0)
        return E_OK;
    const hist_kind_struc &h = hist_kinds[slot];
    const field_struc *f = field_of_code(h.code);
    GEN_ASSERT(L_PTR (f), ARG);
    const int pd = popup_page_of(edt_num);
    if (append && pd < 0)
        return E_OK;
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(hist_page, "hist_list", &resp));
    std::string text;
    const int num = resp.r.list.num;
    if (num > 0 && append) {
        static char cur[EDT_EFILTER_TEXT_LEN + 1];
        cur[0] = '\0';
        gui__page_get_text(pd, f->elem, cur, (int)sizeof(cur));
        text = std::string(cur) + ";";
    }
    for (int i = 0; i < num; i++) {
        std::string row = resp.r.list.texts && resp.r.list.texts[i] ? resp.r.list.texts[i] : "";
        if (h.with_count) {
            size_t end = row.find_last_not_of(" \t");
            if (end != std::string::npos) {
                size_t digits = row.find_last_not_of("0123456789", end);
                if (digits != end) {
                    row.resize(digits == std::string::npos ? 0 : digits + 1);
                    while (!row.empty() && (row.back() == ' ' || row.back() == '\t'))
                        row.pop_back();
                }
            }
        }
        if (i)
            text += ";";
        text += row;
    }
    gui__page_free_resp(&resp);
    if (num <= 0)
        return E_OK;
    if (text.size() > EDT_EFILTER_TEXT_LEN)
        text.resize(EDT_EFILTER_TEXT_LEN);
    GEN_RAISE(edt__efilter_issue_field(edt_num, f->code, text.c_str(), nullptr, 0));
    GEN_RAISE(edt__efilter_popup_fill(edt_num, f->elem));
    return E_OK;
}

/* ---- picking in the view ---- */

/* edt__efilter_pick_start
 *     A pixmap button: the next feature picked in the view gives the value
 *     of its field. */
int edt__efilter_pick_start(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(pd, &edt_num));
    const int client = L_PTR(resp) ? resp->client_data : 0;
    std::string elem = name ? name : "";
    size_t cut = elem.rfind("_sel");
    if (cut != std::string::npos)
        elem.resize(cut);
    GEN_RAISE(edt__gdi_f_sel_start(edt_num, client, pd, elem.c_str(), edt__efilter_pick_cb));
    return E_OK;
}

/* edt__efilter_pick_cb
 *     The picked feature's value by client value: the component's name,
 *     package, part, a net, or a BOM value; an even value replaces the
 *     field, an odd one appends. No EDA data, no feature or no net ring the
 *     bell; a missing value changes nothing. */
int edt__efilter_pick_cb(int edt_num, int data, int lyrid, const void *pick)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    const edt_gsnap_ge_struc *ge = (const edt_gsnap_ge_struc *)pick;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID || !L_PTR(ge) || !ge->found || ge->f_ind < 0)
        return bell();
    int lyr_comp = 0;
    GEN_RAISE(dml__eda_get_lyr_comp(lyrid, &lyr_comp));
    GEN_ASSERT(lyr_comp >= 0 && lyr_comp <= 2, ARG);
    const int kind = data & ~1;
    const bool nets = kind == 6;
    if (lyr_comp == 0 && !nets)
        return E_OK;
    const char *value = nullptr;
    if (lyr_comp != 0) {
        int side = lyr_comp - 1, force_mode = 0, comp_num = -1;
        GEN_RAISE(dml__eda_get_lyr_force_mode(edaid, lyrid, &force_mode));
        GEN_RAISE(dml__eda_get_f_comp_num(lyrid, ge->f_ind, &comp_num));
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
        const char *cpn = nullptr, *ipn = nullptr, *bom_pkg = nullptr, *mpn = nullptr, *vendor = nullptr;
        int has_bom = 0;
        GEN_RAISE(dml__eda_get_comp_bom(edaid, side, comp_num, &cpn, &ipn, &bom_pkg, &mpn, &vendor, nullptr, nullptr,
                                        &has_bom));
        const char *cad_pkg = nullptr, *rlq_pkg = nullptr;
        GEN_RAISE(dml__eda_get_comp_pkg_name(edaid, side, comp_num, &cad_pkg, &rlq_pkg));
        switch (kind) {
        case 0:
            value = EDA_NAME(eda, comp->name_ix);
            break;
        case 2:
            value = cad_pkg;
            break;
        case 4:
            GEN_RAISE(dml__eda_get_cad_part_override_mode(edaid, side, comp_num, comp, force_mode, &value));
            break;
        case 6:
            for (int t = 0; t < comp->num_toeprints; t++)
                if (comp->toeprints[t].nf == ge->f_ind && comp->toeprints[t].net_num != EDA_NET_NONE) {
                    GEN_ASSERT(IS_BOUNDED(comp->toeprints[t].net_num, eda->num_nets), ARG);
                    value = EDA_NAME(eda, eda->nets[comp->toeprints[t].net_num].name_ix);
                }
            if (STREMPTY(value))
                return bell();
            break;
        case 108:
            value = rlq_pkg;
            break;
        case 100:
        case 102:
        case 104:
        case 106:
        case 110:
            if (!has_bom)
                return E_OK;
            value = kind == 100 ? cpn : kind == 102 ? ipn : kind == 104 ? mpn : kind == 106 ? vendor : bom_pkg;
            break;
        default:
            return E_OK;
        }
    } else {
        int net = -1, subnet = -1, comp = -1, side = -1;
        GEN_RAISE(dml__eda_get_feat_comp(edaid, lyrid, ge->f_ind, &net, &subnet, &comp, &side));
        if (net != EDA_NET_NONE && net >= 0)
            GEN_RAISE(dml__eda_get_net_name(edaid, net, &value));
        if (STREMPTY(value))
            return bell();
    }
    if (STREMPTY(value))
        return E_OK;
    int code = -1;
    for (int k = 0; k < EDT_EDA_NAME_HISTS; k++) {
        const int pick_base = k < 4 ? 2 * k : 100 + 2 * (k - 4);
        if (pick_base == kind)
            code = hist_kinds[k].code;
    }
    const field_struc *f = field_of_code(code);
    if (!f)
        return E_OK;
    std::string text;
    const int pd = popup_page_of(edt_num);
    if ((data & 1) && pd >= 0) {
        static char cur[EDT_EFILTER_TEXT_LEN + 2];
        cur[0] = '\0';
        GEN_RAISE(gui__page_get_text(pd, f->elem, cur, (int)sizeof(cur)));
        if (std::strlen(cur) > EDT_EFILTER_TEXT_LEN) {
            gen__log_report("INTERNAL", "(STRLEN(text) <= %d) at %s %d\n", EDT_EFILTER_TEXT_LEN, __FILE__, __LINE__);
            cur[EDT_EFILTER_TEXT_LEN] = '\0';
        }
        text = std::string(cur) + ";";
    }
    text += value;
    if (text.size() > EDT_EFILTER_TEXT_LEN)
        text.resize(EDT_EFILTER_TEXT_LEN);
    GEN_RAISE(edt__efilter_issue_field(edt_num, f->code, text.c_str(), nullptr, 0));
    GEN_RAISE(edt__efilter_popup_fill(edt_num, f->elem));
    return E_OK;
}

/* ---- the component search ---- */

/* edt__efilter_comp_search
 *     From the state's position plus or minus one, the next component of
 *     the state's layer's side that passes the state's filter; the old one
 *     is unselected (selected with select) with act, the new one panned to.
 *     With nothing further: the search bar gets 150004, the Features Filter
 *     popup's search the bell. A non-component layer: bell and 150004. */
int edt__efilter_comp_search(int page, int act, int select, int backward)
{
    int edt_num = -1;
    gui__page_get_data(page, &edt_num);
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    bool bar = false;
    int32_t *rec = search_state(edt, page, &bar);
    const char *filter_name = bar ? EDT_FFILTER_COMP_SEARCH : EDT_FFILTER_POPUP;
    const int lyrid = rec[EDT_SEARCH_LYR];
    if (lyrid == NULL_DID) {
        if (bar)
            return EDT_EFILTER_STATUS_NONE;
        return bell();
    }
    int edaid = NULL_DID, side = -1, force_mode = 0;
    GEN_RAISE(comp_lyr_side(lyrid, &edaid, &side, &force_mode));
    if (side < 0 || edaid == NULL_DID) {
        bell();
        return EDT_EFILTER_STATUS_NONE;
    }
    const edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
    GEN_ASSERT(L_PTR (eda_page), EDT_EDA_STATUS_ARG);
    const int old_pos = rec[EDT_SEARCH_CUR];
    int from = backward ? old_pos - 1 : old_pos + 1;
    f_filter filter{};
    GEN_RAISE(edt__ffilter_area_filter(edt_num, filter_name, &filter, lyrid, nullptr));
    int found = 0, comp_num = -1;
    int status = E_OK;
    if (from >= 0)
        status = dml__eda_find_comp_filter_mode(edaid, side, force_mode, backward, &filter, &from, &found, &comp_num,
                                                eda_page->use_placed_comp_only);
    dml__f_filter_free(&filter);
    GEN_RAISE(status);
    if (bar && !found)
        return EDT_EFILTER_STATUS_NONE;
    if (found)
        rec[EDT_SEARCH_CUR] = comp_num;
    const int new_pos = found ? comp_num : old_pos;
    if (new_pos < 0 && (!act || old_pos < 0)) {
        if (bar)
            return EDT_EFILTER_STATUS_NONE;
        return bell();
    }
    GEN_RAISE(edt__ffilter_search_goto(edt_num, rec[EDT_SEARCH_AUTO_ZOOM], lyrid, old_pos, new_pos, new_pos >= 0,
                                       act && old_pos >= 0, select));
    if (!bar)
        GEN_RAISE(edt__ffilter_search_index_show(edt_num, page));
    if (new_pos == old_pos)
        GEN_RAISE(bell());
    return E_OK;
}

/* edt__efilter_search_reset
 *     A side whose component layer is no longer displayed starts the
 *     search bar's next search from its first component. */
int edt__efilter_search_reset(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    if (edt->search[1][EDT_SEARCH_PAGE] < 0)
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, 0, &lyrid));
        int slot = -1;
        if (lyrid != NULL_DID)
            GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
        if (slot < 0)
            edt->search[1][side == EDA_SIDE_TOP ? EDT_SEARCH_TOP_POS : EDT_SEARCH_BOT_POS] = -1;
    }
    return E_OK;
}

/* edt__efilter_search_filter_reset
 *     "comp_search_filter" of the page's editor back to its defaults. */
int edt__efilter_search_filter_reset(int page)
{
    int edt_num = -1;
    GEN_RAISE(page_editor(page, &edt_num));
    GEN_RAISE(edt__efilter_comp_reset(edt_num, EDT_FFILTER_COMP_SEARCH));
    return E_OK;
}

/* edt__efilter_search_step_back
 *     The search bar's saved position one back: the bottom side's when set,
 *     else the top side's. */
int edt__efilter_search_step_back(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    int32_t *rec = edt->search[1];
    if (rec[EDT_SEARCH_BOT_POS] != -1)
        rec[EDT_SEARCH_BOT_POS]--;
    else if (rec[EDT_SEARCH_TOP_POS] != -1)
        rec[EDT_SEARCH_TOP_POS]--;
    return E_OK;
}

/* ---- components passing a filter ---- */

/* edt__eda_filter_comps
 *     The components of a component layer's side passing the filter are
 *     selected (1), unselected (0) or highlighted (2); *count_p counts them
 *     and *box_p takes the union of their boxes (of those whose selection
 *     changed when selecting). */
int edt__eda_filter_comps(int edt_num, int lyrid, const f_filter *filter, int action, int placed_only, int *count_p,
                          mat_limits_struc *box_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (filter) && L_PTR (count_p) && L_PTR (box_p), ARG);
    *count_p = 0;
    *box_p = MAT_LIMITS_EMPTY_INIT;
    int edaid = NULL_DID, side = -1, force_mode = 0;
    GEN_RAISE(comp_lyr_side(lyrid, &edaid, &side, &force_mode));
    GEN_ASSERT(side >= 0 && edaid != NULL_DID, ARG);
    if (action != 2) {
        GEN_RAISE(dml__eda_select_comps_filter_mode(edaid, side, force_mode, filter, action, count_p, box_p,
                                                    placed_only));
        return E_OK;
    }
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, force_mode, 1, &num));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int from = 0;
    for (;;) {
        int found = 0, comp_num = -1;
        GEN_RAISE(dml__eda_find_comp_filter_mode(edaid, side, force_mode, 0, filter, &from, &found, &comp_num,
                                                 placed_only));
        if (!found)
            break;
        GEN_RAISE(edt__eda_highlight_comp(edt_num, edt->stpid, side, comp_num, nullptr));
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
        mat_limits_struc box;
        GEN_RAISE(dml__eda_get_comp_limits(eda, comp, &box));
        GEN_RAISE(mat__trans_limits_union(&box, box_p));
        (*count_p)++;
        if (from >= num)
            break;
    }
    return E_OK;
}

/* edt__eda_comp_select_name
 *     The CAD package (0), parts-library package (1) or customer part
 *     number (2) of a component of a component layer; empty when none. */
int edt__eda_comp_select_name(int edt_num, int lyrid, int comp_num, int select_type, char *name, int size)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)) && L_PTR (name) && size > 0, ARG);
    name[0] = '\0';
    int edaid = NULL_DID, side = -1, force_mode = 0;
    GEN_RAISE(comp_lyr_side(lyrid, &edaid, &side, &force_mode));
    GEN_ASSERT(side >= 0 && edaid != NULL_DID, ARG);
    const char *value = nullptr;
    if (select_type == COMP_CPN_SELECT) {
        GEN_RAISE(dml__eda_get_comp_cpn_mode(edaid, side, force_mode, comp_num, &value));
    } else {
        const char *cad_pkg = nullptr, *rlq_pkg = nullptr;
        GEN_RAISE(dml__eda_get_comp_pkg_name(edaid, side, comp_num, &cad_pkg, &rlq_pkg));
        value = select_type == COMP_RLQ_SELECT ? rlq_pkg : cad_pkg;
    }
    if (value)
        std::snprintf(name, (size_t)size, "%s", value);
    return E_OK;
}
