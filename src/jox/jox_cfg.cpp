/* jox_cfg.cpp
 *     The configuration popup "Configuration Parameters": every registered
 *     parameter with its value and description, and the edit screen "Edit
 *     Configuration parameter" whose Ok runs the command "config_edit". The
 *     commands themselves and their values live in csn (csn_cfg.cpp); this
 *     file is their window. */
#include "csn.h"
#include "gui.h"
#include "gui_page_ext.h"
#include "gui_util.h"
#include "jox.h"

#include <string>
#include <strings.h>
#include <vector>

namespace
{

// Page of the popup, -1 until csn__cfg_popup creates it. While it is negative, csn__cfg_list_fill
// does nothing and csn__cfg_edit_fill selects no row, so both can be called before the popup
// exists.
int cfg_pd = -1;       /* the popup's page */
// Screen handle from gui__screen_create. edit_pd only looks it up when it is positive, so 0 and -1
// both count as no edit screen.
int edit_screen = -1;  /* the edit screen */
// Option index (0 user, 1 host, 2 system) last accepted by csn__cfg_mode_check. A refused choice
// puts the option menu back on this value.
int last_mode = 0;     /* the mode chosen last in the edit screen */

/* ---- element tables ---- */

const gui_qt_menu_item_struc file_items[] = {{10, "&Update List", 0, "Ctrl+u", nullptr, 1, nullptr},
                                             {11, "&Close", 0, "Ctrl+w", nullptr, 1, nullptr},
                                             {}};
// The item ids 10, 11 and 20 here and in file_items are the cases csn__cfg_menu_cb switches on.
// The empty entry ends each table.
const gui_qt_menu_item_struc edit_items[] = {{20, "&Modify ...", 0, nullptr, nullptr, 1, nullptr}, {}};
// The top menus carry ids 0 and 1, which csn__cfg_menu_cb accepts and ignores.
const gui_qt_menu_top_struc cfg_tops[] = {{0, "&File", 0, file_items, 1}, {1, "&Edit", 0, edit_items, 1}, {}};
const gui_qt_menubar_struc cfg_menubar{328068, 0, "cbr12", cfg_tops};
gui_page_list_struc cfg_list_ext{20, 2, nullptr, 1, nullptr};
// Resource list that label() attaches to every label it makes; the empty entry ends it.
gui_page_res_struc align_left[2] = {{"alignment", 33}, {}};
// Four popup elements plus an empty terminator, filled by build_tables.
gui_page_e_struc cfg_elems[5];

// The order matches the option index csn__cfg_mode_check reads: 0 maps to the user level, 1 to
// host, 2 to system.
const char *mode_opts[] = {"user", "host", "system"};
gui_page_opt_struc mode_ext = {0, 0, 0, 2, 0, 3, mode_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
// build_tables fills in its button_cb with csn__cfg_name_choose, which gives the name field its
// chooser.
gui_page_textf_struc name_ext = {30, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 2, nullptr, 0, 0, 0, 0};
gui_page_textf_struc value_ext = {40, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// Child and element arrays are one longer than the entries build_tables puts in them, so each
// keeps an empty terminator.
gui_page_e_struc info_kids[5];
gui_page_e_struc val_kids[9];
gui_page_e_struc edit_elems[8];

// Each edit field names the config_edit argument it supplies and the check routine that validates
// it; the all-null row ends the table.
gui_screen_field_u_struc edit_fields[] = {
    {"name", "config_edit", "name", 0, 0, nullptr, csn__cfg_name_check},
    {"value", "config_edit", "value", 0, 0, nullptr, csn__cfg_value_check},
    {"mode", "config_edit", "mode", 0, 0, nullptr, csn__cfg_mode_check},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
// Commands the edit screen can issue, null-terminated.
const char *edit_comms[] = {"config_edit", nullptr};

// Set by the first build_tables so the tables are filled only once. Both page-making functions
// call build_tables before they use the tables.
bool tables = false;

// Builds a label in the common font with align_left attached. The val_kids rows pass 0 for the
// captions and 1 for the values beside them.
gui_page_e_struc label(const char *name, const char *text, short row)
{
    gui_page_e_struc e = gui__util_elem(GUI_PAGE_E_LABELS, name, 608585, "cbr12", text, row, -1, -2, -1, -1, nullptr,
                                        0, nullptr);
    e.resources = align_left;
    return e;
}

// Fills the element tables of both pages. Every ext pointer stored here refers to a
// namespace-level object, so the tables stay valid after the call.
void build_tables()
{
    if (tables)
        return;
    tables = true;
    cfg_elems[0] = gui__util_elem(GUI_PAGE_E_MENUBAR, "menubar", 608585, "cbr12", nullptr, 0, -1, -2, -1, -1,
                                  csn__cfg_menu_cb, 0, (void *)&cfg_menubar);
    // This header is only a placeholder; csn__cfg_list_fill rewrites the label to fit the list's
    // width each time it fills the list.
    cfg_elems[1] = label("label", "Parameter       Default       User      Host      System     Description", 0);
    // csn__cfg_list_cb answers a selection here by refilling an edit screen that is shown.
    cfg_elems[2] = gui__util_elem(GUI_PAGE_E_LIST, "list", 999980, "cbr12", nullptr, 0, -3, -3, -1, -1,
                                  csn__cfg_list_cb, 0, &cfg_list_ext);
    cfg_elems[3] = gui__util_elem(GUI_PAGE_E_BUTTON, "close", 608585, "cbr12", "Close", 0, -2, -1, -1, -1,
                                  csn__cfg_close_cb, 0, nullptr);
    cfg_elems[4] = gui_page_e_struc{};

    // The four info labels start blank. csn__cfg_edit_fill writes into them the type, the legal
    // modes, the limits and the legal texts.
    info_kids[0] = label("info1", " ", 0);
    info_kids[1] = label("info2", " ", 0);
    info_kids[2] = label("info3", " ", 0);
    info_kids[3] = label("info4", " ", 0);
    info_kids[4] = gui_page_e_struc{};
    // Caption and value labels alternate. csn__cfg_edit_fill writes the default, user, host and
    // system values into the value labels by these names.
    val_kids[0] = label("ldef_val", "Default Value  :", 0);
    val_kids[1] = label("def_val", " ", 1);
    val_kids[2] = label("luser_val", "User    Value  :", 0);
    val_kids[3] = label("user_val", " ", 1);
    val_kids[4] = label("lhost_val", "Host    Value  :", 0);
    val_kids[5] = label("host_val", " ", 1);
    val_kids[6] = label("lsys_val", "System  Value  :", 0);
    val_kids[7] = label("sys_val", " ", 1);
    val_kids[8] = gui_page_e_struc{};
    name_ext.button_cb = csn__cfg_name_choose;
    edit_elems[0] = gui__util_elem(GUI_PAGE_E_TEXTF, "name", 608585, "cbr12", "Name       :", 0, -1, -2, -1, -1,
                                   nullptr, 0, &name_ext);
    edit_elems[1] = label("info_label", "Information :", 0);
    edit_elems[2] = gui__util_elem(GUI_PAGE_E_FORM, "info_form", 608585, "cbr12", nullptr, 0, -1, -2, -1, -1, nullptr,
                                   0, info_kids);
    edit_elems[3] = label("val_label", "Current Values :", 0);
    edit_elems[4] = gui__util_elem(GUI_PAGE_E_FORM, "val_form", 608585, "cbr12", nullptr, 0, -1, -2, -1, -1, nullptr,
                                   0, val_kids);
    edit_elems[5] = gui__util_elem(GUI_PAGE_E_TEXTF, "value", 608585, "cbr12", "Value      :", 0, -1, -2, -1, -1,
                                   nullptr, 0, &value_ext);
    edit_elems[6] = gui__util_elem(GUI_PAGE_E_OPTION, "mode", 608585, "cbr12", "Mode       :", 0, -1, -2, -1, -1,
                                   nullptr, 0, &mode_ext);
    edit_elems[7] = gui_page_e_struc{};
}

// True when running as the viewer. It chooses which configuration level load_files reads, disables
// the host and system rows, and fixes the mode level in csn__cfg_mode_check.
bool view_only(void)
{
    return csn__ver_is_view_only(0);
}

/* The registered row of a name, compared without regard to case. */
const gen_cfg_param_struc *param_nc(const char *name, int *index_p = nullptr)
{
    gen_cfg_param_struc *table = nullptr;
    int n = 0;
    // A null name and a failed registry read both return nullptr, the same as an unknown name, so
    // callers report all three as an unknown parameter.
    if (!L_PTR(name) || gen__cfg_params_get(&table, &n) != E_OK)
        return nullptr;
    // Linear search in which the first match wins. index_p gets the table index, which
    // csn__cfg_edit_fill uses as the list row because the list is filled in table order.
    for (int i = 0; i < n; i++)
        if (strcasecmp(table[i].name, name) == 0) {
            if (index_p)
                *index_p = i;
            return &table[i];
        }
    return nullptr;
}

std::string trim(const char *text)
{
    // Null becomes empty text. Blanks, tabs, CR and LF are removed from both ends: "  abc \n"
    // gives "abc", and text made only of blanks gives "".
    std::string s = L_PTR(text) ? text : "";
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string cut(const char *text, int width)
{
    // Shorthand used by csn__cfg_list_fill.
    return jox__cfg_cut_value(text, width);
}

} // namespace

/* jox__cfg_cut_value
 *     A text cut to a column of width characters (at most 64, characters of
 *     the language); a cut text ends in "@". */
std::string jox__cfg_cut_value(const char *text, int width)
{
    if (!L_PTR(text))
        return "";
    // Widths above 64 are clamped, so even a wide list never shows more than 64 characters of a
    // value.
    if (width > 64)
        width = 64;
    // Length is counted in characters of the language, not bytes, so the cut below never splits a
    // multibyte character.
    if ((int)gen__i18n_strlen(text) <= width)
        return text;
    // Keeps width-1 characters to leave room for the marker. A 15-character text at width 10 gives
    // 9 characters plus "@", which is 10 in all. A non-empty text at width 0 or less gives "@"
    // alone.
    const char *end = gen__i18n_advance(text, width > 0 ? width - 1 : 0);
    return std::string(text, (size_t)(end - text)) + "@";
}

namespace
{

int load_files(void)
{
    // The viewer loads only its own level. Otherwise the system, host and user levels are read
    // together, so values at all three levels appear in the list.
    GEN_RAISE(gen__cfg_load(view_only() ? GEN_CFG_LEVEL_JOX
                                        : GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER));
    return E_OK;
}

/* The name in the edit screen, stripped of blanks. */
std::string screen_name(int pd)
{
    char buf[LEN_NAME + 10] = "";
    // A failed read is ignored: buf stays empty, and param_nc then finds no parameter by that
    // name.
    gui__page_get_text(pd, "name", buf, sizeof(buf));
    return trim(buf);
}

int level_text(const gen_cfg_param_struc *p, int level, std::string *out)
{
    // System and host pick their own value. Every other level, including the viewer's, falls back
    // to the user value, and a null value becomes "".
    const char *t = level == GEN_CFG_LEVEL_SYS ? p->sys_val : level == GEN_CFG_LEVEL_HOST ? p->host_val : p->user_val;
    *out = L_PTR(t) ? t : "";
    return E_OK;
}

int edit_pd(void)
{
    // Stays -1 when no screen has been made or the page lookup fails.
    int pd = -1;
    if (edit_screen > 0)
        gui__screen_page_num(edit_screen, &pd);
    return pd;
}

// jox__cfg_init installs this as the popup refresh. It refills the list and, if the edit screen
// exists, refills it for name with that parameter's row selected.
int refresh_after_save(const char *name)
{
    GEN_RAISE(csn__cfg_list_fill());
    if (edit_pd() >= 0)
        GEN_RAISE(csn__cfg_edit_fill(name, 1));
    return E_OK;
}

} // namespace

/* jox__cfg_init: hands the popup's refresh to the configuration commands. */
int jox__cfg_init(void)
{
    GEN_RAISE(csn__cfg_set_popup_refresh(refresh_after_save));
    return E_OK;
}

/* jox__cfg_pages: the popup's and the edit screen's pages (-1 when none). */
int jox__cfg_pages(int *popup_pd_p, int *edit_pd_p)
{
    // Either pointer may be null to skip that output.
    if (L_PTR(popup_pd_p))
        *popup_pd_p = cfg_pd;
    if (L_PTR(edit_pd_p))
        *edit_pd_p = edit_pd();
    return E_OK;
}

/* csn__cfg_popup
 *     Opens "Configuration Parameters" (made once): the configuration files
 *     are loaded again and the list filled. */
int csn__cfg_popup(void)
{
    // The tables must be filled before the page is created, because creation reads cfg_elems.
    build_tables();
    // The page is created once and reused by later calls. Without a display nothing is created and
    // the call returns E_OK.
    if (cfg_pd < 0) {
        if (gui__x_no_display())
            return E_OK;
        gui_page_struc page{};
        page.bg = 328068;
        GEN_RAISE(gui__page_create_main("Configuration Parameters", "Config", 0, 900, 500, &page, cfg_elems, &cfg_pd,
                                        nullptr, nullptr, 0));
        gui__page_set_icon(cfg_pd, "wox_user");
    }
    // The files are read again on every open, so values changed on disk since the last open
    // appear.
    GEN_RAISE(load_files());
    GEN_RAISE(csn__cfg_list_fill());
    GEN_RAISE(gui__page_show(cfg_pd));
    return E_OK;
}

/* csn__cfg_list_fill
 *     One line per registered parameter: name, value shown (the first of
 *     user, host and system, else the default) and description, cut to
 *     columns measured from the list's width. */
int csn__cfg_list_fill(void)
{
    if (cfg_pd < 0)
        return E_OK;
    int x = 0, y = 0, w = 0, h = 0;
    gui__page_get_geometry(cfg_pd, "list", 0, &x, &y, &w, &h);
    // The list width divided by 10 is taken as its width in characters, with a minimum of 120. A
    // 1500-wide list gives 150 characters, a 37-character name column and a 45-character value
    // column; a width of 0 gives 120, 30 and 35.
    int line_w = w / 10;
    if (line_w < 120)
        line_w = 120;
    const int name_w = line_w / 4;
    const int val_w = line_w / 3 - 5;
    char fmt[100];
    // Row format: name and value each padded and truncated to their column, then the description
    // and a level letter. The "%%" becomes a literal "%" in the built format.
    std::snprintf(fmt, sizeof(fmt), "%%-%d.%ds  %%-%d.%ds  %%-s %%c", name_w, name_w, val_w, val_w);
    char line[2000];
    // The header format is the row format with a leading blank and without the letter. It is
    // copied out of line because line is overwritten by the header text next.
    std::snprintf(line, sizeof(line), " %%-%d.%ds  %%-%d.%ds  %%-s", name_w, name_w, val_w, val_w);
    std::string head_fmt = line;
    std::snprintf(line, sizeof(line), head_fmt.c_str(), gen__nls_nlst("Parameter"), gen__nls_nlst("Current"),
                  gen__nls_nlst("Description"));
    GEN_RAISE(gui__page_set_label(cfg_pd, "label", line));
    // The list is emptied first, so refills never duplicate rows.
    GEN_RAISE(gui__page_list_clear(cfg_pd, "list"));
    gen_cfg_param_struc *table = nullptr;
    int n = 0;
    GEN_RAISE(gen__cfg_params_get(&table, &n));
    // The level letter is printed only while debug logging is on for csn_cfg; otherwise a blank
    // takes its place.
    const bool debug = gen__log_debug_on("csn_cfg");
    for (int i = 0; i < n; i++) {
        const gen_cfg_param_struc &p = table[i];
        // The default is cut the same way as the level values, so a level value that equals the
        // default also compares equal after cutting.
        const std::string def = cut(p.def_val, val_w);
        std::string shown = def;
        char letter = ' ';
        const struct {
            const char *text;
            char letter;
        } levels[] = {{p.user_val, 'u'}, {p.host_val, 'h'}, {p.sys_val, 's'}};
        for (const auto &l : levels)
            if (L_PTR(l.text)) {
                shown = cut(l.text, val_w);
                letter = l.letter;
                break;
            }
        // An uppercase letter marks a level value that differs from the default. A user value 5
        // over a default of 5 shows "u"; over a default of 3 it shows "U". When no level is set,
        // the letter stays blank.
        if (letter != ' ' && shown != def)
            letter = (char)(letter - 'a' + 'A');
        std::snprintf(line, sizeof(line), fmt, p.name, shown.c_str(), gen__nls_nlst(p.desc ? p.desc : ""),
                      debug ? letter : ' ');
        std::string text = line;
        // Trailing blanks, including a blank letter, are stripped before the row is added.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        // The table index is stored as the row's data. Because rows are added in table order, list
        // position minus one gives the table index elsewhere in this file.
        GEN_RAISE(gui__page_list_add(cfg_pd, "list", text.c_str(), i));
    }
    return E_OK;
}

/* csn__cfg_menu_cb
 *     10 loads the files again and refills the list, 11 hides the popup, 20
 *     opens the edit screen for the one selected row (351004 otherwise). */
int csn__cfg_menu_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), CSN_CFG_STATUS_ARG);
    switch (resp->r.menubar.id) {
    case 10:
        GEN_RAISE(load_files());
        GEN_RAISE(csn__cfg_list_fill());
        return E_OK;
    case 11:
        GEN_RAISE(gui__page_hide(pd));
        return E_OK;
    case 20: {
        gui_page_resp_struc lr{};
        // The selection is read fresh from the list. Positions are 1-based, hence the minus one.
        GEN_RAISE(gui__page_get_resp(pd, "list", &lr));
        const int num = lr.r.list.num;
        const int pos = num == 1 ? lr.r.list.pos[0] - 1 : -1;
        gui__page_free_resp(&lr);
        if (num != 1)
            return CSN_CFG_STATUS_ONE_ROW;
        gen_cfg_param_struc *table = nullptr;
        int n = 0;
        GEN_RAISE(gen__cfg_params_get(&table, &n));
        // The registry may have changed since the list was filled, so a position outside the table
        // is refused as an argument error.
        GEN_ASSERT(pos >= 0 && pos < n, CSN_CFG_STATUS_ARG);
        GEN_RAISE(csn__cfg_edit_open(table[pos].name));
        return E_OK;
    }
    // The top menu ids 0 and 1, and 21 and 22, are accepted and ignored.
    case 21:
    case 0:
    case 1:
    case 22:
        return E_OK;
    default:
        break;
    }
    // Any other id is an argument error.
    GEN_ASSERT(0, CSN_CFG_STATUS_ARG);
    return CSN_CFG_STATUS_ARG;
}

/* csn__cfg_edit_open: the edit screen "Edit Configuration parameter", made
 * once, filled for a parameter. */
int csn__cfg_edit_open(const char *name)
{
    build_tables();
    if (gui__x_no_display())
        return E_OK;
    // Ties the edit fields, with their check routines, and the command list to the screen.
    gui_screen_u_struc desc{edit_fields, edit_comms, 7, nullptr, nullptr};
    gui_page_struc page{};
    page.bg = 328068;
    // The screen is anchored on the popup's list, and edit_screen receives its handle. This runs
    // on every open.
    GEN_RAISE(gui__screen_create("config_edit", &desc, &page, edit_elems, GEN_LINE_GROUP_NULL, 0,
                                 "Edit Configuration parameter", 0, cfg_pd, "list", 0, 0, 520, 0, &edit_screen));
    // Passes 0 because the caller already has the row selected in the list.
    GEN_RAISE(csn__cfg_edit_fill(name, 0));
    return E_OK;
}

/* csn__cfg_list_cb: a selected row fills the open edit screen. */
int csn__cfg_list_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    int epd = edit_pd();
    int shown = 0;
    // Only an edit screen that is shown follows the selection; a hidden or missing one is left
    // alone.
    if (epd < 0 || gui__page_is_shown(epd, &shown) != E_OK || !shown)
        return E_OK;
    gui_page_resp_struc lr{};
    const gui_page_resp_struc *r = resp;
    // When the response passed in is not a list response, the list's current selection is fetched
    // instead and freed once pos is read.
    if (!L_PTR(r) || r->type != GUI_PAGE_E_LIST) {
        GEN_RAISE(gui__page_get_resp(pd, "list", &lr));
        r = &lr;
    }
    // Exactly one selected row is needed; otherwise pos is -1 and the screen is not filled.
    int pos = r->r.list.num == 1 ? r->r.list.pos[0] - 1 : -1;
    if (r == &lr)
        gui__page_free_resp(&lr);
    gen_cfg_param_struc *table = nullptr;
    int n = 0;
    GEN_RAISE(gen__cfg_params_get(&table, &n));
    // A position outside the table is ignored rather than reported.
    if (pos >= 0 && pos < n)
        GEN_RAISE(csn__cfg_edit_fill(table[pos].name, 0));
    return E_OK;
}

int csn__cfg_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    // The popup is hidden, not destroyed, so cfg_pd stays valid and the next csn__cfg_popup reuses
    // the page.
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* csn__cfg_edit_fill
 *     Shows a parameter in the edit screen: its type, levels, limits and
 *     legal texts, its values per level; in the viewer the host and system
 *     rows and the mode are insensitive. 351003 for an unknown name. */
int csn__cfg_edit_fill(const char *name, int select_row)
{
    const int pd = edit_pd();
    if (pd < 0)
        return E_OK;
    // On every fill the viewer makes the host and system rows and the mode insensitive; nothing in
    // this file makes them sensitive again.
    if (view_only()) {
        for (const char *e : {"info2", "lhost_val", "host_val", "lsys_val", "sys_val", "mode"})
            GEN_RAISE(gui__page_set_insensitive(pd, e));
    }
    int row = -1;
    const gen_cfg_param_struc *p = param_nc(name, &row);
    if (!p)
        return CSN_CFG_STATUS_UNKNOWN;
    // Every selection is cleared (position -1, state 0) and the parameter's row is then selected.
    // The status of the clearing call is ignored.
    if (select_row && cfg_pd >= 0) {
        gui__page_list_select_pos(cfg_pd, "list", -1, 0);
        GEN_RAISE(gui__page_list_select_pos(cfg_pd, "list", row, 1));
    }
    GEN_RAISE(gui__page_set_text(pd, "name", p->name));
    static const char *const types[] = {"Type        : Integer", "Type        : Float", "Type        : Boolean",
                                        "Type        : Text"};
    // Type values 0 to 3 pick a label; any other value is shown as Text.
    GEN_RAISE(gui__page_set_label(pd, "info1", types[p->type >= 0 && p->type <= 3 ? p->type : 3]));
    char buf[LEN_PATH + 100];
    // Bits 1 and 8 each print "user ", bit 2 prints "host " and bit 4 prints "system ". A mask of
    // 6 gives "Legal mode  : host system ".
    std::snprintf(buf, sizeof(buf), "Legal mode  : %s%s%s%s", (p->loc_mask & 1) ? "user " : "",
                  (p->loc_mask & 8) ? "user " : "", (p->loc_mask & 2) ? "host " : "",
                  (p->loc_mask & 4) ? "system " : "");
    GEN_RAISE(gui__page_set_label(pd, "info2", buf));
    // Integers show whole-number limits, reals show limits with six decimals, text shows its
    // length bounds, and booleans get a blank line.
    if (p->type == GEN_CFG_INT)
        std::snprintf(buf, sizeof(buf), "Min         : %d    Max  : %d", (int)p->min, (int)p->max);
    else if (p->type == GEN_CFG_REAL)
        std::snprintf(buf, sizeof(buf), "Min         : %f    Max     : %f", p->min, p->max);
    else if (p->type == GEN_CFG_TEXT)
        std::snprintf(buf, sizeof(buf), "Min Len     : %d    Max Len : %d", p->min_len, p->max_len);
    else
        std::snprintf(buf, sizeof(buf), " ");
    GEN_RAISE(gui__page_set_label(pd, "info3", buf));
    // Booleans accept yes or no. Text lists its legal characters in quotes, or "Any text" when
    // none are set. Other types get a blank line.
    if (p->type == GEN_CFG_BOOL)
        std::snprintf(buf, sizeof(buf), "Legal text  :  %s/%s", "yes", "no");
    else if (p->type == GEN_CFG_TEXT) {
        if (L_PTR(p->legal_chars))
            std::snprintf(buf, sizeof(buf), "Legal chars : \"%s\"", p->legal_chars);
        else
            std::snprintf(buf, sizeof(buf), "Legal chars : %s", "Any text");
    } else
        std::snprintf(buf, sizeof(buf), " ");
    GEN_RAISE(gui__page_set_label(pd, "info4", buf));
    const struct {
        const char *elem;
        const char *text;
    } vals[] = {{"def_val", p->def_val}, {"user_val", p->user_val}, {"host_val", p->host_val},
                {"sys_val", p->sys_val}};
    for (const auto &v : vals)
        GEN_RAISE(gui__page_set_label(pd, v.elem, STREMPTY(v.text) ? " " : v.text));
    return E_OK;
}

/* csn__cfg_name_choose: the chooser of "name": "Parameter Selection" with
 * the registered names. */
namespace
{
// Ok callback of the name chooser. An empty choice changes nothing; otherwise the name is written
// into the field and the screen is refilled with the row selected.
int name_chosen(int, const char *text)
{
    if (STREMPTY(text))
        return E_OK;
    const int pd = edit_pd();
    if (pd >= 0)
        GEN_RAISE(gui__page_set_text(pd, "name", text));
    GEN_RAISE(csn__cfg_edit_fill(text, 1));
    return E_OK;
}
} // namespace

int csn__cfg_name_choose(int pd, const char *name, gui_page_resp_struc *)
{
    gen_cfg_param_struc *table = nullptr;
    int n = 0;
    GEN_RAISE(gen__cfg_params_get(&table, &n));
    std::vector<const char *> names;
    // The chooser is given pointers into the registry table, in table order, and name_chosen as
    // its Ok callback.
    for (int i = 0; i < n; i++)
        names.push_back(table[i].name);
    gui_util_list_ext_struc ext{};
    ext.title = "Parameter Selection";
    ext.ok_cb = name_chosen;
    GEN_RAISE(gui__util_list_popup(pd, name, names.data(), (int)names.size(), 0, &ext));
    return E_OK;
}

/* csn__cfg_name_check: the name must be registered (351003). */
int csn__cfg_name_check(int pd, const char *, gui_page_resp_struc *)
{
    // The name is trimmed and matched without regard to case, so " Foo " finds a parameter named
    // foo.
    const std::string nm = screen_name(pd);
    if (!param_nc(nm.c_str()))
        return CSN_CFG_STATUS_UNKNOWN;
    return E_OK;
}

/* csn__cfg_value_check
 *     The value must suit the parameter; a refused one is replaced by the
 *     value shown last and the status returned. */
int csn__cfg_value_check(int pd, const char *, gui_page_resp_struc *)
{
    char buf[200] = "";
    GEN_RAISE(gui__page_get_text(pd, "value", buf, sizeof(buf)));
    const std::string value = trim(buf);
    const std::string nm = screen_name(pd);
    const gen_cfg_param_struc *p = param_nc(nm.c_str());
    // An unknown name is refused with the unknown status; otherwise the registry's value check
    // decides.
    const int st = p ? gen__cfg_check_value(p->name, value.c_str()) : CSN_CFG_STATUS_UNKNOWN;
    if (st != E_OK) {
        // The refused text is replaced by the last accepted value. A failure of this write is
        // ignored, so the check's own status is what returns.
        gui__page_set_text(pd, "value", csn__cfg_edit_value());
        return st;
    }
    // Records the accepted value, trimmed, as the one to restore after the next refusal.
    csn__cfg_set_edit_value(value.c_str());
    return E_OK;
}

/* csn__cfg_mode_check
 *     The chosen mode must be legal for the parameter (the viewer level in
 *     the viewer); a refused one returns to the last mode. The value field
 *     then shows the parameter's text at that level. */
int csn__cfg_mode_check(int pd, const char *, gui_page_resp_struc *)
{
    int mode = -1;
    GEN_RAISE(gui__page_get_option(pd, "mode", &mode));
    // Only the three options of mode_opts are valid.
    GEN_ASSERT(mode >= 0 && mode <= 2, CSN_CFG_STATUS_ARG);
    const std::string nm = screen_name(pd);
    const gen_cfg_param_struc *p = param_nc(nm.c_str());
    if (!p)
        return CSN_CFG_STATUS_UNKNOWN;
    // The viewer always uses its own level, whatever the option says. Otherwise option 0, 1 and 2
    // map to the user, host and system levels.
    int level = view_only() ? GEN_CFG_LEVEL_JOX : mode == 0 ? GEN_CFG_LEVEL_USER : mode == 1 ? GEN_CFG_LEVEL_HOST
                                                                                            : GEN_CFG_LEVEL_SYS;
    int st = gen__cfg_level_legal(p->name, level);
    // Outside the viewer, the host and system levels also need csn__priv_check(1) to pass.
    if (st == E_OK && !view_only() && mode > 0)
        st = csn__priv_check(1);
    if (st != E_OK) {
        // On refusal the option returns to last_mode and the status is returned; the value field
        // keeps its text.
        const int back[1] = {last_mode};
        gui__page_set_options(pd, "mode", back, 1);
        return st;
    }
    last_mode = mode;
    std::string text;
    // The viewer's level shows the user value.
    level_text(p, level == GEN_CFG_LEVEL_JOX ? GEN_CFG_LEVEL_USER : level, &text);
    GEN_RAISE(gui__page_set_text(pd, "value", text.c_str()));
    // The shown text becomes the value that a later refused value check restores.
    csn__cfg_set_edit_value(text.c_str());
    return E_OK;
}
