/* gdm_util.cpp
 *     The Layers Filter Popup: option sets of contexts, sides, polarities,
 *     layer types, drill types and HDI types, a list of predefined filters,
 *     and the buttons that hand the filter read from the page to the
 *     opener's routine. Popups live in a table of records found by page
 *     number; the table grows by 10 records when none is free. */
#include "gdm.h"

#include <cstring>

namespace {

// The Layers Filter popup: one element tree is built once and shared by every page made from it,
// and a table of records ties each page number to the opener's client value and routine. load_page
// writes a filter's bitmasks into the option sets and read_page reads them back. The button
// routines change the page through these two, and ok_cb hands the read filter to the record's
// routine. A page needs a record from gdm__util_lf_open or gdm__util_lf_attach before any call
// that looks it up by page number. lfs is the record table, resized with GEN_REALLOC; a record
// with page -1 is free.
gdm_util_lf_struc *lfs = nullptr;
// Count of allocated records, used or free; it grows in steps of 10 and never shrinks.
int num_lfs = 0;

bool L_LF(int lf_num)
{
    // True only for an index inside the table whose record is in use.
    return lf_num >= 0 && lf_num < num_lfs && lfs[lf_num].page != -1;
}

/* ---- element tables ---- */

int predefined_cb(int pd, const char *name, gui_page_resp_struc *resp);
int type_cb(int pd, const char *name, gui_page_resp_struc *resp);
int type_all_cb(int pd, const char *name, gui_page_resp_struc *resp);
int type_none_cb(int pd, const char *name, gui_page_resp_struc *resp);
// Shared by the Ok and Apply buttons, which differ only in their client value.
int ok_cb(int pd, const char *name, gui_page_resp_struc *resp);
int all_cb(int pd, const char *name, gui_page_resp_struc *resp);
int none_cb(int pd, const char *name, gui_page_resp_struc *resp);
int close_cb(int pd, const char *name, gui_page_resp_struc *resp);

// Option k of each set stands for bit k of the matching mask, so context_opts[1] is bit 1 of the
// context mask.
const char *context_opts[2] = {"context_board", "context_misc"};
const char *side_opts[3] = {"side_top", "side_bottom", "side_inner"};
const char *polar_opts[2] = {"polar_pos", "polar_neg"};
// Eleven names for bits 0 to 10 of the type mask, laid out in two columns.
const char *type_opts[11] = {"signal",       "power_ground", "mixed", "solder_mask", "silk_screen", "solder_paste",
                             "drill",        "rout",         "document", "components", "mask"};
const char *drl_opts[3] = {"through", "blind", "buried"};
const char *hdi_opts[2] = {"buildup", "core"};
// Option 0, Select..., applies nothing; option k from 1 to 16 applies row k - 1 of predefined.
const char *predefined_opts[17] = {"Select...",         "Components",    "Top Components", "Bottom Components",
                                   "Outer Copper",      "Top Copper",    "Bottom Copper",  "Inner Signal",
                                   "Inner PG",          "Inner Mixed",   "Silkscreen",     "Soldermask",
                                   "Solderpaste",       "Through Drill", "Blind Drill",    "Buried Drill",
                                   "Rout"};

/* A set of check buttons, any number chosen. The installation carries no
 * pictures of these names, so the buttons show the names themselves. */
gui_page_opt_struc set_of(int num, const char **options, int columns)
{
    // Every set shares this layout and differs only in count, names and columns.
    return gui_page_opt_struc{XM_OPTION_SET, 0, 0, 2, columns, num, options, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0},
                              0};
}

gui_page_opt_struc context_ext = set_of(2, context_opts, 1);
gui_page_opt_struc side_ext = set_of(3, side_opts, 1);
gui_page_opt_struc polar_ext = set_of(2, polar_opts, 1);
gui_page_opt_struc type_ext = set_of(11, type_opts, 2);
gui_page_opt_struc drl_ext = set_of(3, drl_opts, 1);
gui_page_opt_struc hdi_ext = set_of(2, hdi_opts, 1);
// Built directly rather than through set_of, with a different first value and a trailing 17 equal
// to its option count.
gui_page_opt_struc predefined_ext{2, 0, 0, 2, 0, 17, predefined_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 17};

gui_page_e_struc elem(unsigned type, const char *name, const char *text, short row, short top, short bottom,
                      short left, short right, gui_page_cb cb = nullptr, void *ext = nullptr, int client = 0)
{
    // Forms get 328068, the same value gdm__util_lf_open gives page.bg; every other element gets
    // 608585.
    return gui__util_elem(type, name, type == GUI_PAGE_E_FORM ? 328068 : 608585, "cbr12", text, row, top, bottom,
                          left, right, cb, client, ext);
}

// Each child array ends in a zero-initialised element, so every array is one longer than its
// children.
gui_page_e_struc top_button_kids[4], fixed_kids[2], top_kids[3], type_btn_kids[3], type_kids[3], drl_kids[3],
    hdi_kids[3], btn_kids[6], lf_elems[6];
// Every page holds pointers into these static arrays, so they are filled once and never freed.
bool built = false;

void build()
{
    // Both gdm__util_lf_open and gdm__util_lf_elements call build, so whichever runs first fills
    // the tables.
    if (built)
        return;
    built = true;
    // The ext pointers point at namespace-scope option structs, which outlive every page.
    top_button_kids[0] = elem(GUI_PAGE_E_OPTION, "context", nullptr, 0, -1, -1, -1, -2, nullptr, &context_ext);
    top_button_kids[1] = elem(GUI_PAGE_E_OPTION, "side", nullptr, 1, -1, -1, -3, -2, nullptr, &side_ext);
    top_button_kids[2] = elem(GUI_PAGE_E_OPTION, "polar", nullptr, 1, -1, -1, -3, -2, nullptr, &polar_ext);
    top_button_kids[3] = gui_page_e_struc{};
    fixed_kids[0] = elem(GUI_PAGE_E_OPTION, "predefined", "Predefined: ", 0, -1, -1, -1, -1, predefined_cb,
                         &predefined_ext);
    fixed_kids[1] = gui_page_e_struc{};
    top_kids[0] = elem(GUI_PAGE_E_FORM, "top_button_form", nullptr, 0, -1, -2, -1, -1, nullptr, top_button_kids);
    top_kids[1] = elem(GUI_PAGE_E_FORM, "fixed_filter_form", nullptr, 0, -3, -1, -1, -1, nullptr, fixed_kids);
    top_kids[2] = gui_page_e_struc{};

    type_btn_kids[0] = elem(GUI_PAGE_E_BUTTON, "type_all", "All", 0, -1, -2, -1, -1, type_all_cb);
    type_btn_kids[1] = elem(GUI_PAGE_E_BUTTON, "type_none", " None ", 0, -3, -1, -1, -1, type_none_cb);
    type_btn_kids[2] = gui_page_e_struc{};
    type_kids[0] = elem(GUI_PAGE_E_OPTION, "type", nullptr, 0, -1, -1, -1, -2, type_cb, &type_ext);
    type_kids[1] = elem(GUI_PAGE_E_FORM, "type_btn_form", nullptr, 1, -1, -1, -3, -1, nullptr, type_btn_kids);
    type_kids[2] = gui_page_e_struc{};

    drl_kids[0] = elem(GUI_PAGE_E_LABELS, "label_drl_type", "Drill Types :", 0, -1, -1, -1, -2);
    drl_kids[1] = elem(GUI_PAGE_E_OPTION, "drl_type", nullptr, 1, -1, -1, -3, -1, nullptr, &drl_ext);
    drl_kids[2] = gui_page_e_struc{};
    hdi_kids[0] = elem(GUI_PAGE_E_LABELS, "label_hdi_type", "HDI Types :", 0, -1, -1, -1, -2);
    hdi_kids[1] = elem(GUI_PAGE_E_OPTION, "hdi_type", nullptr, 1, -1, -1, -3, -1, nullptr, &hdi_ext);
    hdi_kids[2] = gui_page_e_struc{};

    // Ok and Apply share the name "ok" and ok_cb; client 0 here makes ok_cb hide the page
    // afterwards, and client 1 on Apply keeps it shown.
    btn_kids[0] = elem(GUI_PAGE_E_BUTTON, "ok", "Ok", 0, -1, -1, -1, -2, ok_cb, nullptr, 0);
    btn_kids[1] = elem(GUI_PAGE_E_BUTTON, "ok", "Apply", 1, -1, -1, -3, -2, ok_cb, nullptr, 1);
    btn_kids[2] = elem(GUI_PAGE_E_BUTTON, "all", "Set", 1, -1, -1, -3, -2, all_cb);
    btn_kids[3] = elem(GUI_PAGE_E_BUTTON, "none", "Clear", 1, -1, -1, -3, -2, none_cb);
    btn_kids[4] = elem(GUI_PAGE_E_BUTTON, "close", "Close", 1, -1, -1, -3, -1, close_cb);
    btn_kids[5] = gui_page_e_struc{};

    // The top-level table passed to gui__page_create_dialog and handed out by
    // gdm__util_lf_elements.
    lf_elems[0] = elem(GUI_PAGE_E_FORM, "top_form", nullptr, 0, -1, -2, -1, -1, nullptr, top_kids);
    lf_elems[1] = elem(GUI_PAGE_E_FORM, "type_form", nullptr, 0, -3, -2, -1, -1, nullptr, type_kids);
    lf_elems[2] = elem(GUI_PAGE_E_FORM, "drl_type_form", nullptr, 0, -3, -2, -1, -1, nullptr, drl_kids);
    lf_elems[3] = elem(GUI_PAGE_E_FORM, "hdi_type_form", nullptr, 0, -3, -2, -1, -1, nullptr, hdi_kids);
    lf_elems[4] = elem(GUI_PAGE_E_FORM, "btn_form", nullptr, 0, -3, -1, -1, -1, nullptr, btn_kids);
    lf_elems[5] = gui_page_e_struc{};
}

/* ---- predefined filters ---- */

const int COPPER = DML_LYR_TYPE_SIGNAL | DML_LYR_TYPE_POWER_GROUND | DML_LYR_TYPE_MIXED;
const int TOP = DML_LYR_SIDE_TOP, BOT = DML_LYR_SIDE_BOTTOM, INN = DML_LYR_SIDE_INNER;

// One predefined filter; -1 chooses every button of a group and 0 chooses none.
struct predefined_struc {
    const char *name;
    int32_t type, side, drill_type, hdi_type;
};

/* Option k (1 to 16) takes row k - 1; every row has context board and both
 * polarities. */
const predefined_struc predefined[16] = {
    {"out_comp", DML_LYR_TYPE_COMP, TOP | BOT, -1, 0},
    {"top_comp", DML_LYR_TYPE_COMP, TOP, -1, 0},
    {"bot_comp", DML_LYR_TYPE_COMP, BOT, -1, 0},
    {"out_copper", COPPER, TOP | BOT, -1, -1},
    {"top_copper", COPPER, TOP, -1, -1},
    {"bot_copper", COPPER, BOT, -1, -1},
    {"inn_signal", DML_LYR_TYPE_SIGNAL, INN, -1, -1},
    {"inn_pg", DML_LYR_TYPE_POWER_GROUND, INN, -1, -1},
    {"inn_mixed", DML_LYR_TYPE_MIXED, INN, -1, -1},
    {"silkscreen", DML_LYR_TYPE_SILK_SCREEN, -1, -1, 0},
    {"soldermask", DML_LYR_TYPE_SOLDER_MASK, -1, -1, 0},
    {"solderpaste", DML_LYR_TYPE_SOLDER_PASTE, -1, -1, 0},
    {"through", DML_LYR_TYPE_DRL, -1, DML_LST_FILTER_THROUGH, 0},
    {"blind", DML_LYR_TYPE_DRL, -1, DML_LST_FILTER_BLIND, 0},
    {"buried", DML_LYR_TYPE_DRL, -1, DML_LST_FILTER_BURIED, 0},
    {"rout", DML_LYR_TYPE_ROUT, -1, -1, 0},
};

/* A filter with only its masks set. */
dml_lst_filter_struc masks_filter(int32_t mask)
{
    // memset zeroes every field, including any the assignments below skip, before the magic is
    // set.
    dml_lst_filter_struc f;
    std::memset(&f, 0, sizeof(f));
    f.magic = DML_LST_FILTER_MAGIC;
    // With -1 every bit is set, so load_page chooses every button; with 0 it chooses none.
    f.type = f.context = f.side = f.pol = f.drill_type = f.hdi_type = mask;
    return f;
}

/* ---- reading and writing the page ---- */

/* Chooses the buttons of the first num bits of the mask. */
int set_mask(int pd, const char *name, int32_t mask, int num)
{
    // For mask 5 and num 3, bits 0 and 2 are set, giving opts {0, 2} and n = 2; the largest num
    // passed is 11, within the 16 slots.
    int opts[16] = {0};
    int n = 0;
    for (int k = 0; k < num; k++)
        if (mask & (1 << k))
            opts[n++] = k;
    GEN_RAISE(gui__page_set_options(pd, name, opts, n));
    return E_OK;
}

int get_mask(int pd, const char *name, int32_t *mask_p)
{
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(pd, name, &resp));
    int value = 0;
    // The status is kept and raised only after gui__page_free_resp, so the response is freed on
    // failure too.
    const int status = gui__page_get_resp_opt(&resp, 1, &value);
    gui__page_free_resp(&resp);
    GEN_RAISE(status);
    *mask_p = value;
    return E_OK;
}

/* Enables the drill types for drill and rout layers, the HDI types for
 * copper layers. */
int enable_groups(int pd, int32_t type)
{
    // A type mask holding the drill or rout bit makes the drill group sensitive; any copper bit
    // makes the HDI group sensitive.
    GEN_RAISE(gui__page_set_sensitivity(pd, "drl_type", (type & (DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT)) ? 1 : 0));
    GEN_RAISE(gui__page_set_sensitivity(pd, "hdi_type", (type & COPPER) ? 1 : 0));
    return E_OK;
}

int load_page(int pd, const dml_lst_filter_struc *filter)
{
    // enable_groups runs last, so sensitivity follows the type mask just written.
    GEN_RAISE(set_mask(pd, "context", filter->context, 2));
    GEN_RAISE(set_mask(pd, "polar", filter->pol, 2));
    GEN_RAISE(set_mask(pd, "side", filter->side, 3));
    GEN_RAISE(set_mask(pd, "type", filter->type, 11));
    GEN_RAISE(set_mask(pd, "drl_type", filter->drill_type, 3));
    GEN_RAISE(set_mask(pd, "hdi_type", filter->hdi_type, 2));
    GEN_RAISE(enable_groups(pd, filter->type));
    return E_OK;
}

int read_page(int pd, dml_lst_filter_struc *filter)
{
    *filter = masks_filter(0);
    GEN_RAISE(get_mask(pd, "context", &filter->context));
    GEN_RAISE(get_mask(pd, "side", &filter->side));
    GEN_RAISE(get_mask(pd, "polar", &filter->pol));
    GEN_RAISE(get_mask(pd, "type", &filter->type));
    GEN_RAISE(get_mask(pd, "drl_type", &filter->drill_type));
    GEN_RAISE(get_mask(pd, "hdi_type", &filter->hdi_type));
    // All three sides chosen is reported as -1, the same value a filter uses for all sides; the
    // other masks are returned as read.
    if (filter->side == (TOP | BOT | INN))
        filter->side = -1;
    return E_OK;
}

/* The record of a page: the first used one with that page number. */
int find_lf(int pd, int *lf_num_p)
{
    // A page with no record fails the final assertion, and *lf_num_p is left untouched.
    GEN_ASSERT(L_PTR (lf_num_p), GDM_UTIL_STATUS_ARG);
    for (int i = 0; i < num_lfs; i++)
        if (lfs[i].page != -1 && lfs[i].page == pd) {
            *lf_num_p = i;
            return E_OK;
        }
    GEN_ASSERT(0, GDM_UTIL_STATUS_ARG);
    return E_OK;
}

/* A free record, growing the table by 10 when none is free. */
int new_lf(int *lf_num_p)
{
    // A freed record is reused before the table grows.
    for (int i = 0; i < num_lfs; i++)
        if (lfs[i].page == -1) {
            *lf_num_p = i;
            return E_OK;
        }
    // The table may move, so only indices, never pointers into lfs, stay valid across this call.
    gdm_util_lf_struc *_new_buf =
        (gdm_util_lf_struc *)GEN_REALLOC(lfs, (size_t)(num_lfs + 10) * sizeof(gdm_util_lf_struc));
    // lfs and num_lfs change only after this check passes.
    GEN_ASSERT(L_PTR(_new_buf), GDM_UTIL_STATUS_ARG);
    lfs = _new_buf;
    // The ten new records start free.
    for (int i = num_lfs; i < num_lfs + 10; i++)
        lfs[i] = gdm_util_lf_struc{-1, 0, nullptr};
    *lf_num_p = num_lfs;
    num_lfs += 10;
    return E_OK;
}

/* ---- element routines ---- */

int choose_types(int pd, int on)
{
    dml_lst_filter_struc f;
    // read_page fills f, but only the three type masks are written back; context, side and
    // polarity stay as shown.
    GEN_RAISE(read_page(pd, &f));
    // On sets all bits of type, drill and HDI; off clears them.
    f.type = f.drill_type = f.hdi_type = on ? -1 : 0;
    GEN_RAISE(set_mask(pd, "type", f.type, 11));
    GEN_RAISE(set_mask(pd, "drl_type", f.drill_type, 3));
    GEN_RAISE(set_mask(pd, "hdi_type", f.hdi_type, 2));
    GEN_RAISE(enable_groups(pd, f.type));
    return E_OK;
}

int type_all_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    GEN_RAISE(choose_types(pd, 1));
    return E_OK;
}

int type_none_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    GEN_RAISE(choose_types(pd, 0));
    return E_OK;
}

int type_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int32_t type = 0;
    // Reads the type set as it now stands and updates the drill and HDI groups to match.
    GEN_RAISE(get_mask(pd, "type", &type));
    GEN_RAISE(enable_groups(pd, type));
    return E_OK;
}

int predefined_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), GDM_UTIL_STATUS_ARG);
    // Only a single choice from 1 to 16 acts; Select... or any other response returns at once.
    if (resp->r.opt.num != 1 || resp->r.opt.opts[0] < 1 || resp->r.opt.opts[0] > 16)
        return E_OK;
    // Option 5, Top Copper, takes row 4: copper types, top side, all drill and all HDI bits.
    const predefined_struc &row = predefined[resp->r.opt.opts[0] - 1];
    // Clears the type groups first; load_page then writes every group from f.
    GEN_RAISE(type_none_cb(pd, name, resp));
    dml_lst_filter_struc f = masks_filter(0);
    f.context = DML_LYR_CONTEXT_BOARD;
    f.pol = -1;
    f.type = row.type;
    f.side = row.side;
    f.drill_type = row.drill_type;
    f.hdi_type = row.hdi_type;
    GEN_RAISE(load_page(pd, &f));
    // Puts the chooser back on option 0, Select....
    const int select = 0;
    GEN_RAISE(gui__page_set_options(pd, "predefined", &select, 1));
    return E_OK;
}

int ok_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    int lf_num = -1;
    // A page with no record fails here, before the page is read.
    GEN_RAISE(find_lf(pd, &lf_num));
    dml_lst_filter_struc f;
    GEN_RAISE(read_page(pd, &f));
    GEN_ASSERT(L_PTR (lfs[lf_num].cb), GDM_UTIL_STATUS_ARG);
    // The routine gets the record's client and a pointer to the local filter.
    GEN_RAISE(lfs[lf_num].cb(lfs[lf_num].client, &f));
    // A null response counts as Ok and hides the page.
    if (resp == nullptr || resp->client_data == 0)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int all_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    const dml_lst_filter_struc f = masks_filter(-1);
    GEN_RAISE(load_page(pd, &f));
    return E_OK;
}

int none_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    const dml_lst_filter_struc f = masks_filter(0);
    GEN_RAISE(load_page(pd, &f));
    return E_OK;
}

int close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    // Hides without destroying; the record stays until gdm__util_lf_close.
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

} // namespace

/* gdm__util_lf_open
 *     Creates the popup hidden, with every button chosen, under the parent
 *     page's element at the offset; its page number identifies it. */
int gdm__util_lf_open(int parent_pd, const char *parent_name, int x, int y, int client, gdm_util_lf_rtn cb,
                      int *page_num_p)
{
    GEN_ASSERT(L_PTR (cb) && L_PTR (page_num_p), GDM_UTIL_STATUS_ARG);
    int lf_num = -1;
    GEN_RAISE(new_lf(&lf_num));
    build();
    gui_page_struc page{};
    page.bg = 328068;
    // Closing the window runs close_cb, which only hides the page.
    page.close_cb = close_cb;
    int pd = -1;
    // If creation fails, the record from new_lf stays free, since its page is still -1.
    GEN_RAISE(gui__page_create_dialog("Layers Filter Popup", 0, parent_pd, parent_name, x, y, 0, 0, 1, &page,
                                      lf_elems, &pd, nullptr, nullptr, 0));
    // The record is filled only once the page number is known.
    lfs[lf_num] = gdm_util_lf_struc{pd, client, cb};
    *page_num_p = pd;
    const dml_lst_filter_struc all = masks_filter(-1);
    // A new popup starts with every button chosen.
    GEN_RAISE(load_page(pd, &all));
    return E_OK;
}

/* gdm__util_lf_show
 *     Shows the popup, first writing the filter's masks when one is given. */
int gdm__util_lf_show(int page_num, const dml_lst_filter_struc *filter)
{
    int lf_num = -1;
    GEN_RAISE(find_lf(page_num, &lf_num));
    // A null filter shows the page as it was last left.
    if (filter)
        GEN_RAISE(load_page(page_num, filter));
    GEN_RAISE(gui__page_show(page_num));
    return E_OK;
}

/* gdm__util_lf_close
 *     Destroys the popup and frees its record. */
int gdm__util_lf_close(int page_num)
{
    int lf_num = -1;
    GEN_RAISE(find_lf(page_num, &lf_num));
    // On success find_lf has already set a valid index.
    GEN_ASSERT(lf_num >= 0, GDM_UTIL_STATUS_ARG);
    GEN_RAISE(gui__page_destroy(page_num, 1));
    // Marks the record free for new_lf to reuse.
    lfs[lf_num] = gdm_util_lf_struc{-1, 0, nullptr};
    return E_OK;
}

/* gdm__util_lf_elements
 *     The popup's element table, for a page built elsewhere. */
int gdm__util_lf_elements(const gui_page_e_struc **elements_p)
{
    GEN_ASSERT(L_PTR (elements_p), GDM_UTIL_STATUS_ARG);
    // Fills the tables even when no popup has been opened.
    build();
    *elements_p = lf_elems;
    return E_OK;
}

/* gdm__util_lf_attach
 *     Registers a page built from the element table as a popup. */
int gdm__util_lf_attach(int page_num, int client, gdm_util_lf_rtn cb)
{
    GEN_ASSERT(L_PTR (cb), GDM_UTIL_STATUS_ARG);
    int lf_num = -1;
    GEN_RAISE(new_lf(&lf_num));
    // new_lf returns a free record, so the second condition holds.
    GEN_ASSERT(L_LF (lf_num) || lfs[lf_num].page == -1, GDM_UTIL_STATUS_ARG);
    // No check is made for a page attached twice; find_lf would then use the first record.
    lfs[lf_num] = gdm_util_lf_struc{page_num, client, cb};
    return E_OK;
}

/* gdm__util_lf_read
 *     The filter the page shows. */
int gdm__util_lf_read(int page_num, dml_lst_filter_struc *filter)
{
    GEN_ASSERT(L_PTR (filter), GDM_UTIL_STATUS_ARG);
    int lf_num = -1;
    GEN_RAISE(find_lf(page_num, &lf_num));
    // The page must have a record, though only the page itself is read.
    GEN_RAISE(read_page(page_num, filter));
    return E_OK;
}

/* gdm__util_lf_load
 *     Writes a filter's masks into the page. */
int gdm__util_lf_load(int page_num, const dml_lst_filter_struc *filter)
{
    GEN_ASSERT(L_PTR (filter), GDM_UTIL_STATUS_ARG);
    int lf_num = -1;
    GEN_RAISE(find_lf(page_num, &lf_num));
    // Load accepts any filter; set_mask uses only the bits each group has.
    GEN_RAISE(load_page(page_num, filter));
    return E_OK;
}
