/* edt_eda_hist.cpp
 *     Component histograms of a component layer: the counts of one side's
 *     components by type, part, package, net and BOM values in the
 *     "Components Histogram Popup", the selection and highlighting of the
 *     components behind marked report lines, and the net statistics of the
 *     message line. Also the component-type attribute of a side. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <functional>
#include <vector>

namespace {

// Logs the condition text with the file and line under "INTERNAL" and returns EDT_EDA_STATUS_ARG
// from the enclosing function. cond_text must be a string literal because it is pasted in front of
// the format literal. The do/while(0) wrapper makes the macro one statement, so it works as the
// body of an unbraced if.
#define HIST_FAIL(cond_text)                                                                                        \
    do {                                                                                                             \
        gen__log_report("INTERNAL", cond_text " at %s %d\n", __FILE__, __LINE__);                                   \
        return EDT_EDA_STATUS_ARG;                                                                                   \
    } while (0)

// Growth bounds for the column arrays in edt__eda_hist_add: step = min(max(2 * alloc, 100),
// 1000000). Starting from 0, the capacity goes 0 → 100 → 300 → 900 → 2700, and each step is capped
// at one million columns.
#define HIST_MIN_STEP 100
#define HIST_MAX_STEP 1000000
// note_lyr stops recording once this many distinct layers are held, so any further layers are left
// out of the net line.
#define NET_MAX_LYRS 300 /* layers named in the net statistics */
// The message routine gets line.substr(0, 999); the information text always gets the whole line.
#define NET_MESSAGE_MAX 999 /* characters of its line in the message area */
// Passed unchanged to gui__x_beep when a button is pressed with no text selected.
#define BELL 50
// Length of the all-space string written over the message line and the information text to clear
// them.
#define BLANKS_LEN 108

/* The nine histograms of a side, in the order of the record table. */
enum { H_TYPES, H_PARTS, H_PKGS, H_NETS, H_CPNS, H_IPNS, H_VMPNS, H_RPKGS, H_BPKGS, H_NUM };

// One report section: the index of its histogram, the title printed (and searched for by the View
// menu), and the number of dashes printed under the title.
struct section_def {
    int hist;
    const char *title;
    int dashes;
};

/* The report's sections in printing order; the BOM block starts at 4. */
const section_def sections[H_NUM] = {
    {H_TYPES, "Types Histogram", 23},        {H_PARTS, "Parts Histogram", 23},
    {H_PKGS, "CAD Packages Histogram", 26},  {H_NETS, "Nets Histogram", 22},
    {H_CPNS, "CPNs Histogram", 21},          {H_IPNS, "IPNs Histogram", 21},
    {H_VMPNS, "Vendor/MPNs Histogram", 27},  {H_RPKGS, "RLQ Packages Histogram", 24},
    {H_BPKGS, "BOM Packages Histogram", 24},
};
// edt__eda_hist_text inserts the "BOM INFORMATION" header before sections[4] (CPNs), so the last
// five sections fall under it. This value must stay in step with the order of sections[].
#define BOM_SECTIONS_FROM 4

/* The menu's View items 3 to 11, by section title. */
const char *const view_titles[9] = {"Types Histogram",        "Parts Histogram",        "CAD Packages Histogram",
                                    "RLQ Packages Histogram", "BOM Packages Histogram", "Nets Histogram",
                                    "CPNs Histogram",         "IPNs Histogram",         "Vendor/MPNs Histogram"};

// One set of nine histograms per side, indexed by the side value, so that value must be 0 or 1.
// edt__eda_hist_report fills the set and marked() reads it. Every popup of that side shares it, so
// the column lines always refer to the last report built for the side.
edt_eda_hist_struc side_hists[2][H_NUM];

// Gives the fallback whenever t fails L_PTR, so missing BOM strings can be copied into std::string
// without a null check.
const char *s_or(const char *t, const char *dflt)
{
    return L_PTR(t) ? t : dflt;
}

// Case-insensitive equality. It matches the case folding of edt__eda_hist_add, so a marked name
// finds components and nets whatever their spelling.
bool same_nc(const char *a, const char *b)
{
    return strcasecmp(a, b) == 0;
}

/* ---- the context of one side of a component layer ---- */

struct side_ctx {
    // The editor number, kept so callbacks can pass it on to commands and drawing.
    int edt_num = -1;
    edt_struc *edt = nullptr;
    edt_eda_page_struc *page = nullptr;
    // stpid comes from the editor and edaid from the step; side is derived from the layer's
    // lyr_comp value.
    int stpid = NULL_DID, edaid = NULL_DID, side = 0;
    dml_eda_struc *eda = nullptr;
    // Looked up from the EDA data for the side, not taken from the layer the popup belongs to.
    int comp_lyrid = NULL_DID; /* the side's component layer (default force mode) */
    // Counted with flag 1 through dml__eda_get_num_comps; the loops run n from 0 to this value.
    int num_comps = 0;
    int type_atr = -1;
    char type_name[DML_ATR_LEN_NAME + 1] = "";
};

/* The values a component counts under, per histogram ("" for the nets,
 * which come from its toeprints); BOM values only with BOM data. */
struct comp_values {
    // Indexed by H_*. H_NETS stays empty, and the four BOM entries are filled only when has_bom is
    // set.
    std::string v[H_NUM];
    bool has_bom = false;
    // The package's pin count, or 0 when the component has no package record.
    int pins = 0;
};

int comp_values_of(const side_ctx &c, int n, const dml_eda_comp_struc *comp, comp_values *out)
{
    GEN_RAISE(edt__eda_comp_type_text(c.comp_lyrid, c.type_atr, comp, &out->v[H_TYPES]));
    const char *part = nullptr;
    // Takes the part override for the component rather than reading its part field directly.
    GEN_RAISE(dml__eda_get_cad_part_override(c.edaid, c.side, n, comp, &part));
    if (!L_PTR(part))
        HIST_FAIL("(L_PTR(part_name))");
    out->v[H_PARTS] = part;
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(edt__eda_get_pkg_rec(c.eda, comp->pkg_num, &pkg));
    out->pins = L_PTR(pkg) ? pkg->num_pins : 0;
    const char *cad_pkg = nullptr, *rlq_pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg_name(c.edaid, c.side, n, &cad_pkg, &rlq_pkg));
    if (!L_PTR(cad_pkg))
        HIST_FAIL("(L_PTR(pkg_name))");
    out->v[H_PKGS] = cad_pkg;
    // An RLQ package that is missing or empty is counted as "<NONE>" instead of being skipped.
    out->v[H_RPKGS] = L_PTR(rlq_pkg) && rlq_pkg[0] ? rlq_pkg : "<NONE>";
    const char *cpn = nullptr, *ipn = nullptr, *bom_pkg = nullptr, *mpn = nullptr, *vendor = nullptr,
               *rlq_mpn = nullptr, *rlq_vcode = nullptr;
    int exists = 0;
    // exists says whether the component has a BOM entry; the strings are read only when it does.
    GEN_RAISE(dml__eda_get_comp_bom(c.edaid, c.side, n, &cpn, &ipn, &bom_pkg, &mpn, &vendor, &rlq_mpn, &rlq_vcode,
                                    &exists));
    out->has_bom = exists != 0;
    if (out->has_bom) {
        out->v[H_CPNS] = s_or(cpn, "");
        out->v[H_IPNS] = s_or(ipn, "");
        const std::string v = s_or(vendor, ""), m = s_or(mpn, "");
        // Joins vendor and MPN into one key: vendor "V1" with MPN "M7" gives "V1/M7", and an empty
        // vendor gives just "M7".
        out->v[H_VMPNS] = v.empty() ? m : v + "/" + m;
        out->v[H_BPKGS] = L_PTR(bom_pkg) && bom_pkg[0] ? bom_pkg : "<NONE>";
    }
    return E_OK;
}

/* The vendor and MPN of a component with BOM data. */
int vendor_mpn_of(const side_ctx &c, int n, std::string *vendor_p, std::string *mpn_p)
{
    // Reads the BOM again to get vendor and MPN separately, for the two filter fields the "V/M"
    // key cannot supply. exists is ignored, so missing strings become "".
    const char *cpn = nullptr, *ipn = nullptr, *bom_pkg = nullptr, *mpn = nullptr, *vendor = nullptr,
               *rlq_mpn = nullptr, *rlq_vcode = nullptr;
    int exists = 0;
    GEN_RAISE(dml__eda_get_comp_bom(c.edaid, c.side, n, &cpn, &ipn, &bom_pkg, &mpn, &vendor, &rlq_mpn, &rlq_vcode,
                                    &exists));
    *vendor_p = s_or(vendor, "");
    *mpn_p = s_or(mpn, "");
    return E_OK;
}

/* The component of the side when it takes part (skipped: null). */
int comp_taking_part(const side_ctx &c, int n, dml_eda_comp_struc **comp_p)
{
    // Passes the page's use_placed_comp_only flag, so the report, select and highlight all skip
    // the same components. A null *comp_p means skip.
    GEN_RAISE(dml__eda_get_active_comp(c.edaid, c.side, n, c.page->use_placed_comp_only, comp_p));
    return E_OK;
}

/* The side context of an editor's component layer; *has_eda_p 0 when the
 * step has no EDA data (or the layer is no component layer). */
int side_ctx_of(int edt_num, int lyrid, side_ctx *c, int *has_eda_p)
{
    *has_eda_p = 0;
    // The editor number and page are filled before the checks, so the callers' side_ctx is usable
    // even when has_eda stays 0.
    c->edt_num = edt_num;
    c->edt = edt__data_rec(edt_num);
    if (!L_PTR(c->edt))
        HIST_FAIL("(L_PTR(edt))");
    c->page = c->edt->eda_page;
    if (!L_PTR(c->page))
        HIST_FAIL("(L_PTR(eda_page))");
    // lyr_comp 0 marks a layer that is not a component layer; the function then returns with
    // has_eda 0 and side left at 0.
    int32_t lyr_comp = 0;
    dml_data_arg arg = DML_ARG("lyr_comp", &lyr_comp);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    if (lyr_comp == 0)
        return E_OK;
    // Only lyr_comp 1 means top; any other nonzero value is taken as bottom.
    c->side = lyr_comp == 1 ? EDA_SIDE_TOP : EDA_SIDE_BOT;
    c->stpid = c->edt->stpid;
    GEN_RAISE(dml__eda_get_edaid(c->stpid, &c->edaid));
    // A step without EDA data returns E_OK with has_eda 0, after side is already set.
    // edt__eda_hist_report relies on that side to title the popup.
    if (c->edaid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__eda_get_eda(c->edaid, &c->eda));
    GEN_RAISE(dml__eda_get_comp_lyr(c->edaid, c->side, &c->comp_lyrid));
    GEN_RAISE(dml__eda_get_num_comps(c->edaid, c->side, 1, &c->num_comps));
    // Also fills type_name, which select_cb hands to the attribute filter for type criteria.
    GEN_RAISE(edt__eda_comp_type_atr(c->edaid, c->comp_lyrid, c->side, &c->type_atr, c->type_name));
    *has_eda_p = 1;
    return E_OK;
}

/* The editor and layer of a histogram popup. */
int popup_layer(int pd, int *edt_num_p, int *lyrid_p)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        HIST_FAIL("(L_PTR(edt))");
    int nl = 0;
    for (; nl < edt->num_lyrs; nl++)
        if (edt->lyrs[nl].ecmp_page == pd)
            break;
    if (!(nl < edt->num_lyrs))
        HIST_FAIL("(nl < edt->num_lyrs)");
    *edt_num_p = edt_num;
    *lyrid_p = edt->lyrs[nl].lyrid;
    return E_OK;
}

/* The first and last report lines of the text selection; *any_p 0 when
 * nothing is selected. */
int selected_lines(int pd, int *first_p, int *last_p, int *any_p)
{
    *any_p = 0;
    // A popup without its "text" widget counts as having no selection.
    void *w = nullptr;
    GEN_RAISE(gui__page_get_text_widget(pd, "text", &w));
    if (!w)
        return E_OK;
    // Byte offsets are fetched but only the line numbers are used; whole lines are marked even if
    // the selection starts mid-line.
    int select = 0, from_byte = 0, to_byte = 0, from_line = 0, to_line = 0;
    GEN_RAISE(gui__qt_text_get_selection(w, &select, &from_byte, &to_byte, &from_line, &to_line));
    if (!select)
        return E_OK;
    *first_p = std::min(from_line, to_line);
    *last_p = std::max(from_line, to_line);
    *any_p = 1;
    return E_OK;
}

/* The columns of a histogram printed on the selected lines. */
std::vector<std::string> marked(int hist, int side, int first, int last)
{
    std::vector<std::string> names;
    const edt_eda_hist_struc &h = side_hists[side][hist];
    for (int i = 0; i < h.num_cols; i++)
        if (h.cols[i].line > 0 && h.cols[i].line >= first && h.cols[i].line <= last)
            names.push_back(h.cols[i].name);
    return names;
}

/* A ";"-separated list with a name appended unless it holds it already. */
int list_add_once(std::string *list, const std::string &name)
{
    // The match is exact and case-sensitive. "R1;C2" plus "R1" stays unchanged, and "" plus "R1"
    // gives "R1" with no leading separator. Names that differ only in case are both kept, even
    // though the histogram merged them.
    int has = 0;
    GEN_RAISE(edt__eda_names_has(list->c_str(), name.c_str(), &has));
    if (has)
        return E_OK;
    if (!list->empty())
        *list += ";";
    *list += name;
    return E_OK;
}

int bell()
{
    // Beeps and returns E_OK; the callbacks return its result in place of doing any work.
    GEN_RAISE(gui__x_beep(BELL));
    return E_OK;
}

/* 108 blanks to the message line and the information text. */
int blank_message(int edt_num)
{
    // Writes spaces instead of an empty string; each window routine is called only when its
    // pointer is set.
    const std::string blanks(BLANKS_LEN, ' ');
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    if (w->message)
        GEN_RAISE(w->message(edt_num, blanks.c_str()));
    if (w->info_text)
        GEN_RAISE(w->info_text(edt_num, blanks.c_str()));
    return E_OK;
}

int run_command(int edt_num, const char *comm)
{
    // Runs a named editor command through the window routines and fails with EDT_EDA_STATUS_ARG
    // when no exec routine is installed.
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->exec), EDT_EDA_STATUS_ARG);
    GEN_RAISE(win->exec(edt_num, comm));
    return E_OK;
}

/* Clears the given-marks of a command's fields before its fields are set. */
int clear_marks(int edt_num, const char *comm)
{
    // Finds the command line for comm in this editor with flags 1 and 0, then passes mark 0 to all
    // its fields. It runs before set_args, so fields not set this time keep no earlier marks.
    int cnum = -1;
    GEN_RAISE(gen__line_find_do(comm, edt_num, 1, 0, &cnum));
    GEN_RAISE(gen__line_fields_mark(cnum, 0));
    return E_OK;
}

/* The area selection over a whole component layer with a named filter. */
int select_area(int edt_num, int lyrid, const char *filter)
{
    // Runs the area selection on the given layer with the named filter, flag 1, and zero for every
    // other argument.
    GEN_RAISE(edt__ffilter_cmd_filter_area(edt_num, lyrid, filter, 1, 0, 0, 0, 0, 0.0, 0.0, 0, 0, 0, nullptr, 0));
    return E_OK;
}

/* ---- the popup's element table ---- */

const gui_qt_menu_item_struc edit_items[] = {{1, "&Goto Line ...", 0, "Ctrl+g", nullptr, 1, nullptr},
                                             {2, "&Search...", 0, "Ctrl+s", nullptr, 1, nullptr},
                                             {}};
// Ids 3 to 11 become view_titles[id - 3] in edt__eda_hist_menu_cb, so this order must match
// view_titles, not the printing order. For example, id 6 "RLQ Packages" maps to "RLQ Packages
// Histogram".
const gui_qt_menu_item_struc view_items[] = {{3, "&Types       ", 0, nullptr, nullptr, 1, nullptr},
                                             {4, "&Parts       ", 0, nullptr, nullptr, 1, nullptr},
                                             {5, "P&ackages    ", 0, nullptr, nullptr, 1, nullptr},
                                             {6, "&RLQ Packages", 0, nullptr, nullptr, 1, nullptr},
                                             {7, "&BOM Packages", 0, nullptr, nullptr, 1, nullptr},
                                             {8, "&Nets        ", 0, nullptr, nullptr, 1, nullptr},
                                             {9, "&CPNs        ", 0, nullptr, nullptr, 1, nullptr},
                                             {10, "&IPNs        ", 0, nullptr, nullptr, 1, nullptr},
                                             {11, "Vendor/&MPNs ", 0, nullptr, nullptr, 1, nullptr},
                                             {}};
// Each item and top array ends with an empty entry.
const gui_qt_menu_top_struc menu_tops[] = {{0, "&Edit", 0, edit_items, 1}, {0, "&View", 0, view_items, 1}, {}};
const gui_qt_menubar_struc menubar_ext{608585, 0, "cbr12", menu_tops};
// Not const, unlike the menu tables, because the page descriptors take it as a plain pointer.
gui_page_textf_struc text_ext = {60, 30, "cbr12", 0, 0, 1, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};

// Filled once by build_hist; every histogram popup is created from this same descriptor.
gui_page_struc hist_page_desc = {};
// Each child array has one extra element left empty to end it.
gui_page_e_struc select_kids[3], highlight_kids[3], button_kids[4], hist_elems[6];
// Keeps build_hist from refilling the static tables once popups point at them.
bool hist_built = false;

// Builds one page element with the fixed font "cbr12" and 0 for the fifth argument.
gui_page_e_struc el(unsigned type, const char *name, const char *text, gui_page_cb cb, const void *ext)
{
    return edt__gdi_page_element(type, name, "cbr12", text, 0, cb, ext);
}

// Fills the static descriptors on first use only. The window-close callback and the Close button
// both use edt__eda_hist_close_cb, so either path runs the comp_hist_close command.
void build_hist()
{
    if (hist_built)
        return;
    hist_built = true;
    hist_page_desc.bg = 608585;
    hist_page_desc.close_cb = edt__eda_hist_close_cb;
    select_kids[0] = el(GUI_PAGE_E_BUTTON, "select", "Select", edt__eda_hist_select_cb, nullptr);
    select_kids[1] = el(GUI_PAGE_E_BUTTON, "unselect", "Unselect", edt__eda_hist_unselect_cb, nullptr);
    select_kids[2] = gui_page_e_struc{};
    highlight_kids[0] = el(GUI_PAGE_E_BUTTON, "highlight", "Highlight", edt__eda_hist_highlight_cb, nullptr);
    highlight_kids[1] = el(GUI_PAGE_E_BUTTON, "unhighlight", "Turn Off", edt__eda_hist_unhighlight_cb, nullptr);
    highlight_kids[2] = gui_page_e_struc{};
    button_kids[0] = el(GUI_PAGE_E_FORM, "select_form", nullptr, nullptr, select_kids);
    button_kids[1] = el(GUI_PAGE_E_FORM, "highlight_form", nullptr, nullptr, highlight_kids);
    button_kids[2] = el(GUI_PAGE_E_BUTTON, "update", "Update", edt__eda_hist_update_cb, nullptr);
    button_kids[3] = gui_page_e_struc{};
    hist_elems[0] = el(GUI_PAGE_E_LABELS, "title", " ", nullptr, nullptr);
    hist_elems[1] = el(GUI_PAGE_E_MENUBAR, "menubar", nullptr, edt__eda_hist_menu_cb, &menubar_ext);
    hist_elems[2] = el(GUI_PAGE_E_TEXTF, "text", nullptr, nullptr, &text_ext);
    hist_elems[3] = el(GUI_PAGE_E_FORM, "buttons_form", nullptr, nullptr, button_kids);
    hist_elems[4] = el(GUI_PAGE_E_BUTTON, "close", "Close", edt__eda_hist_close_cb, nullptr);
    hist_elems[5] = gui_page_e_struc{};
}

// hist_free zeroes each record, so the next edt__eda_hist_add starts with fresh arrays.
void free_side(int side)
{
    for (int h = 0; h < H_NUM; h++)
        edt__eda_hist_free(&side_hists[side][h]);
}

/* The net statistics of one net, with selection or with highlighting. */
int net_stats(edt_struc *edt, int edt_num, int stpid, dml_eda_struc *eda, int net_num, int highlight)
{
    // The page is needed because highlighting writes to edt->eda_page->highlights.
    if (!L_PTR(edt) || !L_PTR(edt->eda_page))
        HIST_FAIL("(L_PTR(edt->g.eda.page))");
    // net_num must lie in [0, eda->num_nets), or the function fails before reading eda->nets.
    if (!L_PTR(eda) || !(net_num >= 0 && net_num < eda->num_nets))
        HIST_FAIL("(IS_BOUNDED(net_num, eda->num_nets))");
    int edaid = NULL_DID, jobid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    // Without EDA data nothing is selected, highlighted or written to the message line.
    if (edaid == NULL_DID)
        return E_OK;
    // The step's parent is read into jobid, and the board thickness attribute is looked up on that
    // record.
    dml_data_arg parent = DML_ARG("parent", &jobid);
    GEN_RAISE(dml__data_get(stpid, &parent, 1));
    /* A job without a board thickness gives vias no length. */
    int via_len = 0, atr_num = -1;
    GEN_RAISE(dml__atr_find(jobid, ".board_thickness", -1, &atr_num));
    if (atr_num >= 0) {
        dml_atr_val val{};
        // Logging is turned off around the read, and the status is checked afterwards; on failure
        // via_len stays 0.
        gen__log_echo_off();
        const int status = dml__etr_get_val(jobid, atr_num, &val);
        gen__log_echo_on();
        // Rounds the scaled value half away from zero: a product of 2.5 gives 3, and -2.5 gives
        // -3, because the negative branch rounds the absolute value.
        if (status == E_OK)
            via_len = (int)(val.u.f < 0 ? -std::floor(-val.u.f * 10160000.0 + 0.5)
                                        : std::floor(val.u.f * 10160000.0 + 0.5));
    }
    // The net's name is read through its name index; net_name may fail L_PTR, and the line then
    // shows an empty name.
    const dml_eda_net_struc &net = eda->nets[net_num];
    const char *net_name = EDA_NAME(eda, net.name_ix);
    int toeps = 0, vias = 0, traces = 0, planes = 0, feats = 0;
    double length = 0;
    std::vector<int> lyrs;
    // Records layers in the order first seen, with a linear search for duplicates, up to
    // NET_MAX_LYRS entries.
    auto note_lyr = [&](int lyrid) {
        if ((int)lyrs.size() < NET_MAX_LYRS && std::find(lyrs.begin(), lyrs.end(), lyrid) == lyrs.end())
            lyrs.push_back(lyrid);
    };
    for (int s = 0; s < net.num_subnets; s++) {
        const dml_eda_subnet_struc &sub = net.subnets[s];
        // Toeprint subnets only add to the count unless highlighting is on; they add no length.
        if (sub.type == EDA_SUBNET_TOEP) {
            toeps++;
            if (highlight) {
                // sub.p2 and sub.p1 go in the side and component positions that highlight_cb fills
                // with c.side and n.
                GEN_RAISE(edt__eda_add_highlight(edt, stpid, sub.p2, sub.p1, nullptr));
                // Writes sub.p3 into the entry at num_highlights - 1, which is taken to be the one
                // the add just appended.
                edt->eda_page->highlights[edt->eda_page->num_highlights - 1].toep_num = sub.p3;
            }
        } else if (sub.type == EDA_SUBNET_VIA) {
            vias++;
            // Every via adds the same via_len, so without a board thickness vias add nothing to
            // the length.
            length += via_len;
        } else if (sub.type == EDA_SUBNET_TRC || sub.type == EDA_SUBNET_PLN) {
            if (sub.type == EDA_SUBNET_TRC)
                traces++;
            else
                planes++;
            // Each feature id of a trace or plane subnet is resolved, checked against the EDA
            // layer table, then highlighted or selected.
            for (int k = 0; k < sub.num_fids; k++) {
                const dml_eda_fid_struc &fid = sub.fids[k];
                if (!(fid.lyr_num >= 0 && fid.lyr_num < eda->num_lyrs))
                    HIST_FAIL("(IS_BOUNDED(lyr_num, eda->num_lyrs))");
                const int lyrid = eda->lyrs[fid.lyr_num].lyrid;
                int nf = -1;
                GEN_RAISE(dml__eda_get_fid_feat_do(edaid, &fid, 1, &nf, nullptr));
                // When highlighting, every feature's layer is recorded; when selecting, only the
                // layer of each subnet's last feature id is. The layer is noted even when the
                // feature is not found.
                if (highlight || k == sub.num_fids - 1)
                    note_lyr(lyrid);
                // nf < 0 means the id resolved to no feature; it is skipped without failing.
                if (nf < 0)
                    continue;
                dml_f_struc f{};
                GEN_RAISE(dml__f_get(lyrid, nf, &f, __FILE__, __LINE__));
                // The status is held rather than raised at once, so dml__f_arr_free always
                // releases f before an error is returned.
                int status = E_OK;
                if (highlight)
                    status = edt__gdisp_highlight_feat(edt_num, &f, EDT_TAG_PICK, 0);
                else
                    status = dml__f_select(lyrid, nf, 1);
                // Only lines and arcs add to the length, and only when the highlight or select
                // call succeeded.
                if (status == E_OK && (F_TYPE(&f) == DML_F_TYPE_LINE || F_TYPE(&f) == DML_F_TYPE_ARC)) {
                    int len = 0;
                    status = dml__f_length(&f, &len);
                    length += len;
                }
                dml__f_arr_free(&f, 1);
                GEN_RAISE(status);
            }
        }
        // Counts every feature id of every subnet type, found or not, so feats can exceed the
        // number of features handled.
        feats += sub.num_fids;
    }
    /* the line grows with its layer names: no fixed buffer */
    char head[200];
    std::snprintf(head, sizeof(head), ", %d toeprints, %d vias, %d traces, %d planes, %d features", toeps, vias,
                  traces, planes, feats);
    std::string line = std::string("Net ") + s_or(net_name, "") + head;
    // Layer names are appended only when some subnet has feature ids, with single spaces between
    // them.
    if (feats > 0) {
        line += " - ";
        for (size_t i = 0; i < lyrs.size(); i++) {
            char name[LEN_NAME + 1] = "";
            GEN_RAISE(dml__data_get_name(lyrs[i], name));
            line += (i ? " " : "") + std::string(name);
        }
    }
    char len_text[100] = "";
    /* a long net passes 2^31 units (211 inches): shown whole */
    GEN_RAISE(dml__data_dval2str(length, edt->units, 0, 0, len_text));
    line += std::string(" ") + len_text;
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    /* the message area takes at most 999 characters; the information text
     * keeps the whole line */
    if (w->message)
        GEN_RAISE(w->message(edt_num, line.substr(0, NET_MESSAGE_MAX).c_str()));
    if (w->info_text)
        GEN_RAISE(w->info_text(edt_num, line.c_str()));
    return E_OK;
}

} // namespace

/* ---- histogram records ---- */

/* edt__eda_hist_add
 *     Counts a name: the column of the same name (case ignored, hashes
 *     compared first) grows by one, else a new column is appended. A
 *     missing name is not counted. 152002 when the arrays cannot grow. */
int edt__eda_hist_add(edt_eda_hist_struc *hist, const char *name)
{
    // A null record fails with EDT_EDA_STATUS_ARG; a missing name returns E_OK and counts nothing.
    GEN_ASSERT(L_PTR(hist), EDT_EDA_STATUS_ARG);
    if (!L_PTR(name))
        return E_OK;
    // Sum of the lowercased bytes: "Ab" and "aB" both give 97 + 98 = 195, so case variants share a
    // hash. "ba" gives 195 too, so strcasecmp makes the final decision.
    int32_t hash = 0;
    for (const char *c = name; *c; c++)
        hash += std::tolower((unsigned char)*c);
    // A linear scan, so each add costs time in proportion to the columns already present. The
    // spelling seen first is kept as the column name.
    for (int i = 0; i < hist->num_cols; i++) {
        edt_eda_hist_col_struc &col = hist->cols[i];
        if (col.hash == hash && same_nc(col.name, name)) {
            col.count++;
            return E_OK;
        }
    }
    // cols and order grow separately, each with its own capacity, by the step rule of
    // HIST_MIN_STEP and HIST_MAX_STEP.
    if (hist->num_cols >= hist->alloc_cols) {
        const int step = std::min(std::max(2 * hist->alloc_cols, HIST_MIN_STEP), HIST_MAX_STEP);
        void *_new_buf = GEN_REALLOC(hist->cols, (size_t)(hist->alloc_cols + step) * sizeof(edt_eda_hist_col_struc));
        // On a failed realloc the old buffer stays in place, and the name is not counted.
        if (!L_PTR(_new_buf)) {
            gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
            return EDT_EDA_STATUS_ALLOC;
        }
        hist->cols = (edt_eda_hist_col_struc *)_new_buf;
        hist->alloc_cols += step;
    }
    if (hist->num_cols >= hist->alloc_order) {
        const int step = std::min(std::max(2 * hist->alloc_order, HIST_MIN_STEP), HIST_MAX_STEP);
        void *_new_buf = GEN_REALLOC(hist->order, (size_t)(hist->alloc_order + step) * sizeof(int32_t));
        if (!L_PTR(_new_buf)) {
            gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
            return EDT_EDA_STATUS_ALLOC;
        }
        hist->order = (int32_t *)_new_buf;
        hist->alloc_order += step;
    }
    edt_eda_hist_col_struc &col = hist->cols[hist->num_cols];
    // Zeroing leaves line at 0, which marked() reads as "not printed".
    std::memset(&col, 0, sizeof(col));
    // A name that is too long is logged, then stored cut to the field by snprintf.
    if (std::strlen(name) > EDT_EDA_HIST_NAME_LEN)
        gen__log_report("INTERNAL", "(STRLEN(name) <= EDT_EDA_HIST_NAME_LEN) at %s %d\n", __FILE__, __LINE__);
    std::snprintf(col.name, sizeof(col.name), "%s", name);
    col.hash = hash;
    col.count = 1;
    // The order starts as the identity, and edt__eda_hist_sort permutes it later.
    hist->order[hist->num_cols] = hist->num_cols;
    hist->num_cols++;
    return E_OK;
}

// Frees both arrays and zeroes the record, so the counts and capacities start again from 0.
int edt__eda_hist_free(edt_eda_hist_struc *hist)
{
    GEN_ASSERT(L_PTR(hist), EDT_EDA_STATUS_ARG);
    if (hist->cols)
        GEN_FREE(hist->cols);
    if (hist->order)
        GEN_FREE(hist->order);
    std::memset(hist, 0, sizeof(*hist));
    return E_OK;
}

/* Whether column a's name sorts before b's, case ignored. */
int edt__eda_hist_compare(const edt_eda_hist_struc *hist, int a, int b)
{
    // Returns strcasecmp's sign; only the order array's sort uses it, comparing against 0.
    return strcasecmp(hist->cols[a].name, hist->cols[b].name);
}

/* edt__eda_hist_sort
 *     The printing order by column name, case ignored. */
int edt__eda_hist_sort(edt_eda_hist_struc *hist)
{
    GEN_ASSERT(L_PTR(hist), EDT_EDA_STATUS_ARG);
    // Only the order array is permuted, so column indices and their recorded lines keep pointing
    // at the same entries.
    std::sort(hist->order, hist->order + hist->num_cols,
              [hist](int a, int b) { return edt__eda_hist_compare(hist, a, b) < 0; });
    return E_OK;
}

/* edt__eda_hist_print
 *     Appends a section (title line with the number of columns, dashes,
 *     a line per column) to the text; each column records its line. */
int edt__eda_hist_print(edt_eda_hist_struc *hist, const char *title, int dashes, std::string *text, int *line_p)
{
    // All four pointers are required; line_p is both read and advanced.
    GEN_ASSERT(L_PTR(hist) && L_PTR(title) && L_PTR(text) && L_PTR(line_p), EDT_EDA_STATUS_ARG);
    char buf[EDT_EDA_HIST_NAME_LEN + 64];
    // The count is right-aligned in 5 places, for example "  Parts Histogram (   12)".
    std::snprintf(buf, sizeof(buf), "\n  %s (%5d)\n", title, hist->num_cols);
    *text += buf;
    text->append((size_t)dashes, '-');
    *text += "\n";
    *line_p += 3;
    for (int i = 0; i < hist->num_cols; i++) {
        edt_eda_hist_col_struc &col = hist->cols[hist->order[i]];
        // The name is padded to 24 places and the count to 4; a longer name pushes its count
        // right.
        std::snprintf(buf, sizeof(buf), "%-24s %4d\n", col.name, col.count);
        *text += buf;
        // Lines count from 0 at the totals line, so they match the selection only if the text
        // widget numbers lines the same way.
        col.line = *line_p;
        (*line_p)++;
    }
    return E_OK;
}

/* edt__eda_hist_text
 *     The report of a side's histograms: totals, the sections and the BOM
 *     block. */
int edt__eda_hist_text(edt_eda_hist_struc *hists, int num_comps, int pins, std::string *text)
{
    GEN_ASSERT(L_PTR(hists) && L_PTR(text), EDT_EDA_STATUS_ARG);
    char buf[120];
    // Two total lines, at 0 and 1, so counting continues from 2.
    std::snprintf(buf, sizeof(buf), "  Total Components : %d\n  Total Pins       : %d\n", num_comps, pins);
    *text = buf;
    int line = 2;
    for (int s = 0; s < H_NUM; s++) {
        // The header adds three lines: an empty one, the heading and its rule.
        if (s == BOM_SECTIONS_FROM) { /* BOM data are always enabled */
            *text += "\n      BOM INFORMATION\n      ---------------\n";
            line += 3;
        }
        GEN_RAISE(edt__eda_hist_print(&hists[sections[s].hist], sections[s].title, sections[s].dashes, text, &line));
    }
    // The trailing empty lines hold no column, so selecting them marks nothing.
    text->append(24, '\n');
    return E_OK;
}

/* ---- the component-type attribute ---- */

/* edt__eda_comp_type_atr
 *     The attribute that gives the components of a side their type:
 *     "_comp_type", else ".comp_type" (".comp_type2" when some component
 *     of the side carries it); -1 and "" when the job defines neither. */
int edt__eda_comp_type_atr(int edaid, int comp_lyrid, int side, int *atr_num_p, char *atr_name)
{
    // The outputs are reset first, so a caller always gets -1 and "" unless an attribute is found.
    GEN_ASSERT(L_PTR(atr_num_p) && L_PTR(atr_name), EDT_EDA_STATUS_ARG);
    *atr_num_p = -1;
    atr_name[0] = '\0';
    int num = 0;
    // The component count is fetched with flag 1 before the attribute search; only the .comp_type2
    // scan below uses it.
    GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
    int num1 = -1;
    // "_comp_type" takes precedence; ".comp_type" is tried only when it is absent.
    GEN_RAISE(dml__atr_find(edaid, "_comp_type", DML_ATR_MASK_COMPONENT, &num1));
    if (num1 < 0)
        GEN_RAISE(dml__atr_find(edaid, ".comp_type", DML_ATR_MASK_COMPONENT, &num1));
    if (num1 < 0)
        return E_OK; /* counted as "<none>" rather than refused */
    // Starts from ".comp_type" and lets dml__atr_comp_name rewrite it. The number stored is num1,
    // from the search above.
    char name[DML_ATR_LEN_NAME + 1] = ".comp_type";
    int resolved = -1;
    GEN_RAISE(dml__atr_comp_name(edaid, name, &resolved));
    *atr_num_p = num1;
    std::snprintf(atr_name, DML_ATR_LEN_NAME + 1, "%s", name);
    // A name beginning with '_' ends the search, so .comp_type2 is never checked for it.
    if (name[0] == '_')
        return E_OK;
    int num2 = -1;
    GEN_RAISE(dml__atr_find(edaid, ".comp_type2", DML_ATR_MASK_COMPONENT, &num2));
    // Without .comp_type2 in the job, or without a component layer, the .comp_type choice stands.
    if (num2 < 0 || comp_lyrid == NULL_DID)
        return E_OK;
    // The first component whose body feature has a .comp_type2 value switches both outputs to it;
    // components that fail L_PTR are skipped.
    for (int n = 0; n < num; n++) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp(edaid, side, n, &comp));
        if (!L_PTR(comp))
            continue;
        dml_fatr_struc set{};
        GEN_RAISE(dml__fatr_get_f(comp_lyrid, num2, comp->nf, &set));
        if (set.num_val > 0) {
            *atr_num_p = num2;
            std::snprintf(atr_name, DML_ATR_LEN_NAME + 1, "%s", ".comp_type2");
            return E_OK;
        }
    }
    return E_OK;
}

// Tries the top side, then the bottom. Each call resets the outputs, so the bottom side's answer
// wins unless the top side already found ".comp_type2". When the step has no EDA data, the outputs
// are left untouched.
int edt__eda_step_comp_type_atr(int edt_num, int *atr_num_p, char *atr_name)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        HIST_FAIL("(L_PTR(edt))");
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        GEN_RAISE(edt__eda_comp_type_atr(edaid, lyrid, side, atr_num_p, atr_name));
        if (std::strcmp(atr_name, ".comp_type2") == 0)
            break;
    }
    return E_OK;
}

/* edt__eda_comp_type_text
 *     The option the component's body feature carries for the type
 *     attribute, else "<none>". */
int edt__eda_comp_type_text(int lyrid, int atr_num, const dml_eda_comp_struc *comp, std::string *text)
{
    GEN_ASSERT(L_PTR(comp) && L_PTR(text), EDT_EDA_STATUS_ARG);
    *text = "<none>";
    if (atr_num < 0 || lyrid == NULL_DID)
        return E_OK;
    dml_fatr_struc set{};
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, comp->nf, &set));
    if (set.num_val < 1)
        return E_OK;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(lyrid, atr_num, &elem));
    if (!L_PTR(elem) || elem->type != DML_ATR_TYPE_OPT)
        return E_OK;
    // Only the first value of the feature's attribute is used, and its option index must lie in
    // [0, num_opts).
    const int index = set.val[0].u.o;
    if (index < 0 || index >= elem->u.o.num_opts)
        return E_OK;
    // The buffer allows four times the name length for the option text.
    char buf[DML_ATR_LEN_NAME * 4 + 1] = "";
    GEN_RAISE(dml__atr_opt_text(lyrid, atr_num, index, buf));
    *text = buf;
    return E_OK;
}

/* edt__eda_names_has
 *     Whether the name is one of the ";"-separated names (exact). */
int edt__eda_names_has(const char *names, const char *name, int *flag_p)
{
    // Exact, case-sensitive match on whole segments. Against "R1;R10", the name "R1" matches the
    // first segment, while "R" matches neither, since the segment lengths 2 and 3 differ from 1.
    // An empty list gives 0.
    GEN_ASSERT(L_PTR(names) && L_PTR(name) && L_PTR(flag_p), EDT_EDA_STATUS_ARG);
    *flag_p = 0;
    const char *p = names;
    const size_t n = std::strlen(name);
    while (*p) {
        const char *end = std::strchr(p, ';');
        const size_t len = end ? (size_t)(end - p) : std::strlen(p);
        if (len == n && std::strncmp(p, name, n) == 0) {
            *flag_p = 1;
            return E_OK;
        }
        // The last segment has no ';', so the loop ends after it; a trailing ';' ends it at the
        // next check of *p.
        if (!end)
            break;
        p = end + 1;
    }
    return E_OK;
}

/* ---- the report ---- */

/* edt__eda_hist_report
 *     Builds the side's histograms of a component layer of the editor
 *     (with the select flag: the selected components only) and writes the
 *     report into the layer's popup. */
int edt__eda_hist_report(int edt_num, edt_lyr_struc *lyr, int select)
{
    // The layer record must be non-null; its lyrid and ecmp_page steer the whole report.
    GEN_ASSERT(L_PTR(lyr), EDT_EDA_STATUS_ARG);
    side_ctx c;
    int has_eda = 0;
    GEN_RAISE(side_ctx_of(edt_num, lyr->lyrid, &c, &has_eda));
    // lyr_comp is read again because side_ctx_of does not return it; for a layer that is not a
    // component layer, the popup is left untouched.
    int32_t lyr_comp = 0;
    dml_data_arg arg = DML_ARG("lyr_comp", &lyr_comp);
    GEN_RAISE(dml__data_get(lyr->lyrid, &arg, 1));
    if (lyr_comp == 0)
        return E_OK;
    // The title is set before the EDA check, so a popup on a step without EDA data still names its
    // side.
    if (lyr->ecmp_page >= 0)
        GEN_RAISE(gui__page_set_label(lyr->ecmp_page, "title",
                                     c.side == EDA_SIDE_TOP ? "Top Components" : "Bottom Components"));
    if (!has_eda)
        return E_OK;
    // Both the histograms and their line records are rebuilt from scratch, so earlier counts never
    // add up.
    free_side(c.side);
    edt_eda_hist_struc *h = side_hists[c.side];
    int pins = 0;
    for (int n = 0; n < c.num_comps; n++) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(comp_taking_part(c, n, &comp));
        if (!L_PTR(comp))
            continue;
        // With the select flag set, only components whose body feature is selected are counted;
        // without a component layer, none are.
        if (select) {
            uint8_t selected = 0;
            if (c.comp_lyrid != NULL_DID)
                GEN_RAISE(dml__f_is_selected(c.comp_lyrid, comp->nf, &selected));
            if (!selected)
                continue;
        }
        comp_values v;
        GEN_RAISE(comp_values_of(c, n, comp, &v));
        pins += v.pins;
        // Non-BOM histograms count every component that takes part; BOM ones count only components
        // with BOM data, so their totals can be lower.
        for (int k : {H_TYPES, H_PARTS, H_PKGS, H_RPKGS})
            GEN_RAISE(edt__eda_hist_add(&h[k], v.v[k].c_str()));
        if (v.has_bom)
            for (int k : {H_CPNS, H_IPNS, H_VMPNS, H_BPKGS})
                GEN_RAISE(edt__eda_hist_add(&h[k], v.v[k].c_str()));
        // Each toeprint adds one to its net, so a net on three pins of one component counts 3. Net
        // numbers out of range are skipped.
        for (int t = 0; t < comp->num_toeprints; t++) {
            const int net = comp->toeprints[t].net_num;
            if (net >= 0 && net < c.eda->num_nets)
                GEN_RAISE(edt__eda_hist_add(&h[H_NETS], EDA_NAME(c.eda, c.eda->nets[net].name_ix)));
        }
    }
    for (int k = 0; k < H_NUM; k++)
        GEN_RAISE(edt__eda_hist_sort(&h[k]));
    std::string text;
    // Total Components shows the side's full count even with the select flag, while Total Pins
    // sums only the counted components.
    GEN_RAISE(edt__eda_hist_text(h, c.num_comps, pins, &text));
    // The histograms are kept even when the layer has no popup, but nothing is then shown.
    if (lyr->ecmp_page >= 0)
        GEN_RAISE(gui__page_set_text(lyr->ecmp_page, "text", text.c_str()));
    return E_OK;
}

/* edt__eda_comp_hist_open
 *     The worker of "comp_hist_open": the layer's popup made on first use,
 *     its report rebuilt, shown and raised with the raise flag. */
int edt__eda_comp_hist_open(int edt_num, const char *layer, int select, int raise)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        HIST_FAIL("(L_PTR(edt))");
    if (!L_PTR(edt->eda_page))
        HIST_FAIL("(L_PTR(eda_page))");
    int lyrid = NULL_DID;
    // The layer is looked up by name and its index checked, so an unknown layer fails before any
    // popup work.
    GEN_RAISE(edt__lyr_find_by_name(edt_num, layer, &lyrid));
    int lyr_ind = -1;
    GEN_RAISE(edt__lyr_ind(edt_num, lyrid, &lyr_ind));
    if (!(lyr_ind >= 0))
        HIST_FAIL("(lyr_ind >= 0)");
    int32_t lyr_comp = 0;
    dml_data_arg arg = DML_ARG("lyr_comp", &lyr_comp);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    // Frees by lyr_comp; any value other than 1, including 0, frees the bottom side.
    free_side(lyr_comp == 1 ? EDA_SIDE_TOP : EDA_SIDE_BOT);
    edt_lyr_struc *lyr = &edt->lyrs[lyr_ind];
    // A popup is created only once per layer, and only when the editor has a page to parent it.
    if (lyr->ecmp_page < 0 && edt->page >= 0) {
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR(w) && L_PTR(w->create_popup), EDT_EDA_STATUS_ARG);
        build_hist();
        int pd = -1;
        GEN_RAISE(w->create_popup(edt_num, edt->page, "lyrs_da", &hist_page_desc, hist_elems,
                                  "Components Histogram Popup", 0, 100, 0, 0, &pd, 0));
        // The layer pointer is re-read from edt->lyrs after create_popup, before ecmp_page is
        // stored through it.
        lyr = &edt->lyrs[lyr_ind];
        lyr->ecmp_page = pd;
        GEN_RAISE(gui__page_set_search_text(pd, "text"));
    }
    GEN_RAISE(edt__eda_hist_report(edt_num, lyr, select));
    // Stored so that Update repeats the same mode. It is one flag per editor, so the last open
    // decides the mode for every popup of the editor.
    edt->eda_page->hist_select = (uint8_t)(select != 0);
    // Showing depends on the raise flag; the report is rebuilt either way.
    if (raise && lyr->ecmp_page >= 0)
        GEN_RAISE(gui__page_show(lyr->ecmp_page));
    return E_OK;
}

/* edt__eda_comp_hist_close
 *     The worker of "comp_hist_close": hides the layer's popup. */
int edt__eda_comp_hist_close(int edt_num, const char *layer)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        HIST_FAIL("(L_PTR(edt))");
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, layer, &lyrid));
    int lyr_ind = -1;
    GEN_RAISE(edt__lyr_ind(edt_num, lyrid, &lyr_ind));
    if (!(lyr_ind >= 0))
        HIST_FAIL("(lyr_ind >= 0)");
    // Only hides the popup. ecmp_page keeps its value, so the next open reuses the same popup.
    GEN_RAISE(gui__page_hide(edt->lyrs[lyr_ind].ecmp_page));
    return E_OK;
}

int edt__eda_hist_refresh(int pd)
{
    // The editor number comes from popup_layer, which has already checked the editor record.
    int edt_num = -1, lyrid = NULL_DID;
    GEN_RAISE(popup_layer(pd, &edt_num, &lyrid));
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt->eda_page))
        HIST_FAIL("(L_PTR(eda_page))");
    int lyr_ind = -1;
    GEN_RAISE(edt__lyr_ind(edt_num, lyrid, &lyr_ind));
    if (!(lyr_ind >= 0))
        HIST_FAIL("(lyr_ind >= 0)");
    // Rebuilds with the mode stored by the last open.
    GEN_RAISE(edt__eda_hist_report(edt_num, &edt->lyrs[lyr_ind], edt->eda_page->hist_select));
    return E_OK;
}

/* ---- selecting and highlighting ---- */

/* Selects the components of a layer through the filter "histogram", reset
 * and then given one names field, or two (f2 not null). */
static int filter_histogram(int edt_num, int lyrid, const char *f1, const char *v1, const char *f2, const char *v2)
{
    // The asserts need f1 and v1 always, and v2 whenever f2 is given.
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->set_args) && L_PTR(f1) && L_PTR(v1) && (!f2 || L_PTR(v2)),
               EDT_EDA_STATUS_ARG);
    // Resetting first keeps criteria from earlier runs out of the "histogram" filter.
    GEN_RAISE(edt__ffilter_reset(edt_num, "histogram"));
    const char *comm = "filter_comp_set";
    GEN_RAISE(clear_marks(edt_num, comm));
    // Sets four fields (filter name, update_popup option 1 and two name fields) when f2 is given,
    // otherwise three.
    if (f2)
        GEN_RAISE(win->set_args(edt_num, comm, 4, "filter_name", EDT_ARG_TEXT, "histogram", "update_popup",
                                EDT_ARG_OPTION, 1, f1, EDT_ARG_TEXT, v1, f2, EDT_ARG_TEXT, v2));
    else
        GEN_RAISE(win->set_args(edt_num, comm, 3, "filter_name", EDT_ARG_TEXT, "histogram", "update_popup",
                                EDT_ARG_OPTION, 1, f1, EDT_ARG_TEXT, v1));
    // Running filter_comp_set applies the fields just set; the area selection then uses the
    // updated filter.
    GEN_RAISE(run_command(edt_num, comm));
    GEN_RAISE(select_area(edt_num, lyrid, "histogram"));
    return E_OK;
}

/* edt__eda_hist_filter_names
 *     Selects the components of a layer whose names field holds one of the
 *     names, through the filter "histogram". */
int edt__eda_hist_filter_names(int edt_num, int lyrid, const char *field, const char *names)
{
    GEN_RAISE(filter_histogram(edt_num, lyrid, field, names, nullptr, nullptr));
    return E_OK;
}

int edt__eda_hist_filter_vmpn(int edt_num, int lyrid, const char *vendors, const char *mpns)
{
    // Vendors and MPNs go in as two separate lists, not as pairs.
    GEN_RAISE(filter_histogram(edt_num, lyrid, "vendor_names", vendors, "mpn_names", mpns));
    return E_OK;
}

/* edt__eda_hist_filter_type
 *     Adds a type to the attribute criteria of the filter "popup". */
int edt__eda_hist_filter_type(int edt_num, int lyrid, const char *field, const char *type, int atr_num,
                              const char *atr_name)
{
    (void)lyrid;
    (void)field;
    // Without a type attribute nothing is added; the lyrid and field arguments are not used.
    if (atr_num < 0 || !L_PTR(atr_name) || !atr_name[0])
        return E_OK;
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->set_args) && L_PTR(type), EDT_EDA_STATUS_ARG);
    const char *comm = "filter_atr_set";
    GEN_RAISE(clear_marks(edt_num, comm));
    // Condition option 0 plus the attribute name and option text, set on the "popup" filter and
    // applied by running filter_atr_set.
    GEN_RAISE(win->set_args(edt_num, comm, 4, "filter_name", EDT_ARG_TEXT, "popup", "condition", EDT_ARG_OPTION, 0,
                            "attribute", EDT_ARG_TEXT, atr_name, "option", EDT_ARG_TEXT, type));
    GEN_RAISE(run_command(edt_num, comm));
    return E_OK;
}

/* Walks the names marked between the report lines first and last: a marked
 * net gets its statistics (net_mode 0 selects, 1 highlights), every other
 * marked name hands each component of the side holding it to each (its
 * histogram, number and values). */
static int for_marked(const side_ctx &c, int edt_num, int first, int last, int net_mode,
                      const std::function<int(int hk, int n, const comp_values &v)> &each)
{
    // Sections are walked in printing order, so callbacks for types come before those for parts
    // and so on.
    for (int s = 0; s < H_NUM; s++) {
        const int hk = sections[s].hist;
        for (const std::string &name : marked(hk, c.side, first, last)) {
            // Every net whose name matches the marked name, case ignored, gets net_stats. This
            // handles the net directly and never reaches each.
            if (hk == H_NETS) {
                for (int net = 0; net < c.eda->num_nets; net++) {
                    const char *nn = EDA_NAME(c.eda, c.eda->nets[net].name_ix);
                    if (L_PTR(nn) && same_nc(nn, name.c_str()))
                        GEN_RAISE(net_stats(c.edt, edt_num, c.stpid, c.eda, net, net_mode));
                }
                continue;
            }
            // Each marked name rescans and recomputes every component, so the work grows with
            // marked names times components.
            for (int n = 0; n < c.num_comps; n++) {
                dml_eda_comp_struc *comp = nullptr;
                GEN_RAISE(comp_taking_part(c, n, &comp));
                if (!L_PTR(comp))
                    continue;
                comp_values v;
                GEN_RAISE(comp_values_of(c, n, comp, &v));
                // A component without BOM data has empty BOM values, so it is kept out of BOM
                // histograms rather than matched on those.
                const bool bom_kind = hk == H_CPNS || hk == H_IPNS || hk == H_VMPNS || hk == H_BPKGS;
                if ((bom_kind && !v.has_bom) || !same_nc(v.v[hk].c_str(), name.c_str()))
                    continue;
                GEN_RAISE(each(hk, n, v));
            }
        }
    }
    return E_OK;
}

int edt__eda_hist_select_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Works only on a popup whose step has EDA data, and beeps when no report lines are selected.
    int edt_num = -1, lyrid = NULL_DID;
    GEN_RAISE(popup_layer(pd, &edt_num, &lyrid));
    side_ctx c;
    int has_eda = 0;
    GEN_RAISE(side_ctx_of(edt_num, lyrid, &c, &has_eda));
    if (!has_eda)
        return E_OK;
    int first = 0, last = 0, any = 0;
    GEN_RAISE(selected_lines(pd, &first, &last, &any));
    if (!any)
        return bell();
    // One name list per histogram, plus the "V/M" keys in pairs and their vendors and MPNs split
    // into two lists.
    std::string lists[H_NUM], vendors, mpns, pairs;
    f_filter *hist_filter = nullptr;
    // Both filters are reset before the walk, so criteria from earlier presses do not accumulate.
    GEN_RAISE(edt__ffilter_create(edt_num, "histogram", &hist_filter));
    GEN_RAISE(edt__ffilter_reset(edt_num, "histogram"));
    GEN_RAISE(edt__ffilter_reset(edt_num, EDT_FFILTER_POPUP));
    GEN_RAISE(for_marked(c, edt_num, first, last, 0, [&](int hk, int n, const comp_values &v) {
        // Each distinct type is added to the list once and becomes one attribute criterion of the
        // "popup" filter.
        if (hk == H_TYPES) {
            int has = 0;
            GEN_RAISE(edt__eda_names_has(lists[H_TYPES].c_str(), v.v[hk].c_str(), &has));
            if (!has) {
                GEN_RAISE(list_add_once(&lists[H_TYPES], v.v[hk]));
                GEN_RAISE(edt__eda_hist_filter_type(edt_num, lyrid, "option", v.v[hk].c_str(), c.type_atr,
                                                    c.type_name));
            }
        } else if (hk == H_VMPNS) {
            int has = 0;
            GEN_RAISE(edt__eda_names_has(pairs.c_str(), v.v[hk].c_str(), &has));
            if (!has) {
                GEN_RAISE(list_add_once(&pairs, v.v[hk]));
                std::string vendor, mpn;
                GEN_RAISE(vendor_mpn_of(c, n, &vendor, &mpn));
                GEN_RAISE(list_add_once(&mpns, mpn));
                GEN_RAISE(list_add_once(&vendors, vendor));
            }
        } else {
            GEN_RAISE(list_add_once(&lists[hk], v.v[hk]));
        }
        return E_OK;
    }));
    char lyr_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(c.comp_lyrid, lyr_name));
    struct {
        int hist;
        const char *field;
    } const order[] = {{H_TYPES, nullptr},       {H_PARTS, "part_names"}, {H_PKGS, "pkg_names"},
                       {H_VMPNS, nullptr},       {H_CPNS, "cpn_names"},   {H_IPNS, "ipn_names"},
                       {H_RPKGS, "rpkg_names"},  {H_BPKGS, "bpkg_names"}};
    for (const auto &o : order) {
        const std::string &list = o.hist == H_VMPNS ? pairs : lists[o.hist];
        if (list.empty())
            continue;
        // For types, the criteria are already in the "popup" filter, so only the area selection is
        // run.
        if (o.hist == H_TYPES)
            GEN_RAISE(select_area(edt_num, c.comp_lyrid, EDT_FFILTER_POPUP));
        else if (o.hist == H_VMPNS)
            GEN_RAISE(edt__eda_hist_filter_vmpn(edt_num, c.comp_lyrid, vendors.c_str(), mpns.c_str()));
        else
            GEN_RAISE(edt__eda_hist_filter_names(edt_num, c.comp_lyrid, o.field, list.c_str()));
        break;
    }
    // Redraws even when only nets were marked and no list was applied.
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

int edt__eda_hist_highlight_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1, lyrid = NULL_DID;
    GEN_RAISE(popup_layer(pd, &edt_num, &lyrid));
    side_ctx c;
    int has_eda = 0;
    GEN_RAISE(side_ctx_of(edt_num, lyrid, &c, &has_eda));
    if (!has_eda)
        return E_OK;
    int first = 0, last = 0, any = 0;
    GEN_RAISE(selected_lines(pd, &first, &last, &any));
    if (!any)
        return bell();
    // The pick highlights and the page's highlight count are cleared together, so the list
    // restarts at 0 before nets and components append to it.
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PICK, 0));
    c.page->num_highlights = 0;
    // Every component matched by a marked name is appended, including repeats when it matches
    // several marked lines.
    GEN_RAISE(for_marked(c, edt_num, first, last, 1, [&](int, int n, const comp_values &) {
        return edt__eda_add_highlight(c.edt, c.stpid, c.side, n, nullptr);
    }));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

int edt__eda_hist_unselect_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1, lyrid = NULL_DID;
    GEN_RAISE(popup_layer(pd, &edt_num, &lyrid));
    // Runs the editor's general sel_clear_feat command, then blanks the net line that selecting
    // may have written.
    GEN_RAISE(run_command(edt_num, "sel_clear_feat"));
    GEN_RAISE(blank_message(edt_num));
    return E_OK;
}

int edt__eda_hist_unhighlight_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1, lyrid = NULL_DID;
    GEN_RAISE(popup_layer(pd, &edt_num, &lyrid));
    // Runs clear_highlight and blanks the net line, mirroring Unselect.
    GEN_RAISE(run_command(edt_num, "clear_highlight"));
    GEN_RAISE(blank_message(edt_num));
    return E_OK;
}

int edt__eda_hist_update_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Rebuilds the report in place without raising the popup.
    GEN_RAISE(edt__eda_hist_refresh(pd));
    return E_OK;
}

int edt__eda_hist_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1, lyrid = NULL_DID;
    // Closing goes through the comp_hist_close command with the layer's name, so it takes the same
    // path as the command itself.
    GEN_RAISE(popup_layer(pd, &edt_num, &lyrid));
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR(win) && L_PTR(win->set_args), EDT_EDA_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "comp_hist_close", 1, "layer", EDT_ARG_TEXT, name));
    GEN_RAISE(run_command(edt_num, "comp_hist_close"));
    return E_OK;
}

int edt__eda_hist_menu_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), EDT_EDA_STATUS_ARG);
    // Id 0 does nothing; ids 1 and 2 open the page's goto-line and search popups.
    const int id = resp->r.menubar.id;
    if (id == 0)
        return E_OK;
    if (id == 1) {
        GEN_RAISE(gui__page_goto_line_popup(pd));
        return E_OK;
    }
    if (id == 2) {
        GEN_RAISE(gui__page_search_popup(pd));
        return E_OK;
    }
    // For example, id 8 "&Nets" maps to view_titles[5], "Nets Histogram".
    if (id >= 3 && id <= 11) {
        GEN_RAISE(edt__eda_hist_goto_section(pd, view_titles[id - 3]));
        return E_OK;
    }
    // Any other id fails with EDT_EDA_STATUS_ARG.
    HIST_FAIL("(menub_id & 0)");
}

/* edt__eda_hist_goto_section
 *     The cursor to a section title, searched forward then backward, with
 *     case, scrolled into view without a selection. */
int edt__eda_hist_goto_section(int pd, const char *title)
{
    // A popup without its text widget returns E_OK without searching.
    GEN_ASSERT(L_PTR(title), EDT_EDA_STATUS_ARG);
    void *w = nullptr;
    GEN_RAISE(gui__page_get_text_widget(pd, "text", &w));
    if (!w)
        return E_OK;
    int found = 0;
    // The first call searches from the cursor forward and the second backward, so a title present
    // in the text is found wherever the cursor stands. Titles must match the printed ones exactly.
    GEN_RAISE(gui__qt_text_find(w, title, 1, 1, 0, 1, &found));
    if (!found)
        GEN_RAISE(gui__qt_text_find(w, title, 0, 1, 0, 1, &found));
    return E_OK;
}

/* ---- net statistics ---- */

int edt__eda_net_stats_select(edt_struc *edt, int stpid, dml_eda_struc *eda, int net_num)
{
    // Takes the editor number from edt->num, then runs net_stats in select mode.
    if (!L_PTR(edt))
        HIST_FAIL("(L_PTR(edt))");
    GEN_RAISE(net_stats(edt, edt->num, stpid, eda, net_num, 0));
    return E_OK;
}

int edt__eda_net_stats_highlight(edt_struc *edt, int stpid, dml_eda_struc *eda, int net_num)
{
    if (!L_PTR(edt))
        HIST_FAIL("(L_PTR(edt))");
    // Same as the select variant, with highlight mode 1.
    GEN_RAISE(net_stats(edt, edt->num, stpid, eda, net_num, 1));
    return E_OK;
}

/* edt__eda_entity_changed
 *     Tells the change listeners that an entity changed (action 8) and
 *     marks it changed for saving. */
int edt__eda_entity_changed(int id)
{
    // The inform record is initialised for the entity before its action is set to 8.
    dml_inform_struc inform{};
    GEN_RAISE(dml__data_inform_init(id, &inform));
    inform.act = 8;
    GEN_RAISE(dml__data_inform(&inform));
    // The entity is marked changed after the listeners have been informed.
    GEN_RAISE(dml__data_mark_changed(id));
    return E_OK;
}
