/* edt_lyr_text.cpp
 *     Two popups of one layer of an editor: the "Text Reference Popup",
 *     which shows the layer's reference text, keeps its title in the
 *     layer's display colour, highlights the features of the lines the user
 *     selects and shows the line of a feature the editor snaps to; and the
 *     "Image Production Params Popup", the screen of the command
 *     "image_set_lpd" filled from a layer's production parameters. */
#include "edt.h"

#include "gui_screen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

/* The layer's "read_text_file" routine: the text's path and whether it is
 * a temporary file. */
typedef int (*text_file_rtn)(int lyrid, char *path, bool *temporary_p);

// FG is the title colour used when the layer has no display slot, and the menubar's foreground;
// FORM_BG is the page background of both popups.
const int FG = 608585, FORM_BG = 328068;

// Logs the failed condition text under "INTERNAL" with this file and the caller's line, then
// yields EDT_LYR_STATUS_ARG, so every internal check in this file reports that same status.
int fail(const char *cond, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    return EDT_LYR_STATUS_ARG;
}
// The condition is stringified inside parentheses, matching the hand-written fail calls. The
// do/while(0) wrapper lets the macro stand as a single statement after an unbraced if.
#define TEXT_CHECK(cond)                                                                                             \
    do {                                                                                                             \
        if (!(cond))                                                                                                 \
            return fail("(" #cond ")", __LINE__);                                                                    \
    } while (0)

// Reads the layer's "read_text_file" attribute into a pointer-wide integer and reinterprets it as
// the routine. A zero value comes back as a null routine with E_OK, which callers take to mean the
// layer has no reference text.
int text_routine(int lyrid, text_file_rtn *rtn_p)
{
    std::intptr_t value = 0;
    dml_data_arg a = DML_ARG("read_text_file", &value);
    GEN_RAISE(dml__data_get(lyrid, &a, 1));
    *rtn_p = reinterpret_cast<text_file_rtn>(value);
    return E_OK;
}

// Resolves an editor number and a layer id to their records. It fails with EDT_LYR_STATUS_ARG when
// the editor has no step or the layer lookup fails, and writes the output pointers only on
// success.
int entry(int edt_num, int lyrid, edt_struc **edt_p, edt_lyr_struc **lyr_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    TEXT_CHECK(L_PTR(edt) && edt->stpid != NULL_DID);
    edt_lyr_struc *lyr = nullptr;
    // A failing lookup is folded into the null case, so both paths log the same condition and
    // return the argument status instead of the lookup's own status.
    if (edt__lyr_get_struc(edt_num, lyrid, &lyr) != E_OK)
        lyr = nullptr;
    if (!L_PTR(lyr))
        return fail("(L_PTR (lyr_struc))", __LINE__);
    *edt_p = edt;
    *lyr_p = lyr;
    return E_OK;
}

/* The editor and layer whose entry holds a text page. */
int page_entry(int page, int *edt_num_p, int *lyrid_p)
{
    // Scans every editor slot, skipping those without a step, then each layer for a text_page
    // equal to the page. The first match wins; page -1 never matches, because -1 marks a layer
    // without a popup.
    for (int e = 0; e < EDT_MAX_EDITORS; e++) {
        edt_struc *edt = edt__data_rec(e);
        if (!edt || edt->stpid == NULL_DID)
            continue;
        for (int i = 0; i < edt->num_lyrs; i++)
            if (edt->lyrs[i].text_page == page && page != -1) {
                *edt_num_p = e;
                *lyrid_p = edt->lyrs[i].lyrid;
                return E_OK;
            }
    }
    // No layer owns the page, so it is logged and reported as a bad argument.
    return fail("(0)", __LINE__);
}

// Declared ahead because text_build and text_ext wire these callbacks in before their definitions.
int text_select_cb(int pd, const char *name, int selected, int from_byte, int to_byte, int from_line, int to_line);
int text_menu_cb(int pd, const char *name, gui_page_resp_struc *resp);
int text_close_cb(int pd, const char *name, gui_page_resp_struc *resp);

// Items 1 and 2 are the ids that text_menu_cb switches on.
const gui_qt_menu_item_struc edit_items[] = {{1, "&Goto Line ...", 0, "Ctrl+g", nullptr, 1, nullptr},
                                             {2, "&Search...", 0, "Ctrl+s", nullptr, 1, nullptr},
                                             {}};
const gui_qt_menu_top_struc menu_tops[] = {{0, "&Edit", 0, edit_items, 1}, {}};
const gui_qt_menubar_struc menubar_ext{FG, 0, "cbr12", menu_tops};
// The text_select_cb slot sends line selections in the text field to edt__lyr_text_select.
gui_page_textf_struc text_ext = {80, 25, "cbr12", 0, 0, 1, nullptr, text_select_cb, 0, 1, nullptr, 0, 0, 0, 0};
// Option indices 0, 1 and 2 of these labels are what edt__lyr_text_select tests for highlight, pan
// and zoom, so the order must stay.
const char *hl_opts[] = {"Highlight", "Auto Pan", "Auto Zoom"};
gui_page_opt_struc hl_ext{1, 0, 0, 2, 0, 3, hl_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
// Four elements plus an empty entry, shared by every text popup and filled once.
gui_page_e_struc text_elems[6];
gui_page_struc text_page_desc{};
// Set by the first build, so later popups reuse the same tables.
bool text_built = false;

// Every element in this file goes through this wrapper with the font "cbr12".
gui_page_e_struc el(unsigned type, const char *name, const char *text, gui_page_cb cb, const void *ext)
{
    return edt__gdi_page_element(type, name, "cbr12", text, 0, cb, ext);
}

// Fills the shared page description and element table once. text_close_cb is both the page's close
// routine and the Close button's callback, so either way of closing only hides the page.
void text_build()
{
    if (text_built)
        return;
    text_built = true;
    text_page_desc.bg = FORM_BG;
    text_page_desc.close_cb = text_close_cb;
    text_elems[0] = el(GUI_PAGE_E_LABELS, "title", " ", nullptr, nullptr);
    text_elems[1] = el(GUI_PAGE_E_MENUBAR, "menubar", nullptr, text_menu_cb, &menubar_ext);
    text_elems[2] = el(GUI_PAGE_E_TEXTF, "text", nullptr, nullptr, &text_ext);
    text_elems[3] = el(GUI_PAGE_E_OPTION, "highlight_opts", nullptr, nullptr, &hl_ext);
    text_elems[4] = el(GUI_PAGE_E_BUTTON, "close", "Close", text_close_cb, nullptr);
    text_elems[5] = gui_page_e_struc{};
}

// The page is hidden, not destroyed. The layer keeps its text_page, so a later open only retitles
// and shows it, without reloading the text.
int text_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

// Maps the page back to its editor and layer before acting, so a page owned by no layer, or a
// layer without a popup, is rejected.
int text_menu_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1, lyrid = NULL_DID;
    GEN_RAISE(page_entry(pd, &edt_num, &lyrid));
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    GEN_RAISE(entry(edt_num, lyrid, &edt, &lyr));
    if (lyr->text_page == -1)
        return fail("(text_page_num != -1)", __LINE__);
    // A null response is treated as id 0 and ignored.
    const int id = resp ? resp->r.menubar.id : 0;
    switch (id) {
    case 0:
        return E_OK;
    case 1:
        GEN_RAISE(gui__page_goto_line_popup(pd));
        return E_OK;
    case 2:
        GEN_RAISE(gui__page_search_popup(pd));
        return E_OK;
    // Any id other than the two menu items is an internal error.
    default:
        return fail("(0)", __LINE__);
    }
}

// The byte range is dropped and only the line range is passed on, because features are matched to
// the text by source line.
int text_select_cb(int pd, const char *, int selected, int, int, int from_line, int to_line)
{
    GEN_RAISE(edt__lyr_text_select(pd, selected, from_line, to_line));
    return E_OK;
}

/* ---- the production parameters screen ---- */

int lpd_layer_cb(int pd, const char *name, gui_page_resp_struc *resp);
// Declared ahead for lpd_build and the screen description.
int lpd_layer_pb_cb(int pd, const char *name, gui_page_resp_struc *resp);
int lpd_confirm(int group, int value, int pd, const char *command);

// One row of the parameter page. A non-null opts makes the row an option menu with num choices;
// null makes it a text field using lpd_text_ext.
struct lpd_field {
    const char *name, *label;
    const char **opts;
    int num;
};
// Each list is given as the choices of its option field, in this order.
const char *polarity_opts[] = {"positive", "negative"};
const char *media_opts[] = {"first", "second", "third"};
const char *resolution_opts[] = {"half_mil", "quarter_mil", "eighth_mil"};
const char *smoothing_opts[] = {"smooth", "rough"};
const char *swap_opts[] = {"no_swap", "swap"};
// The order here fixes the page layout and screen fields 1 to 26. Screen field 0 is the "layer"
// field added in lpd_build.
const lpd_field lpd_fields[26] = {
    {"polarity", "Polarity     :  ", polarity_opts, 2},  {"speed", "Speed        :  ", nullptr, 0},
    {"xstretch", "Xstretch     :  ", nullptr, 0},        {"ystretch", "Ystretch     :  ", nullptr, 0},
    {"xshift", "Xshift       :  ", nullptr, 0},          {"yshift", "Yshift       :  ", nullptr, 0},
    {"xmirror", "Xmirror      :  ", nullptr, 0},         {"ymirror", "Ymirror      :  ", nullptr, 0},
    {"copper_area", "Copper Area  :  ", nullptr, 0},     {"xcenter", "XCenter      :  ", nullptr, 0},
    {"ycenter", "YCenter      :  ", nullptr, 0},         {"plot_kind1", "Plot Kind 1  :  ", nullptr, 0},
    {"plot_kind2", "Plot Kind 2  :  ", nullptr, 0},      {"minvec", "Minvec       :  ", nullptr, 0},
    {"advec", "Advec        :  ", nullptr, 0},           {"minflash", "Minflash     :  ", nullptr, 0},
    {"adflash", "Adflash      :  ", nullptr, 0},         {"conductors1", "Conductors1  :  ", nullptr, 0},
    {"conductors2", "Conductors2  :  ", nullptr, 0},     {"conductors3", "Conductors3  :  ", nullptr, 0},
    {"conductors4", "Conductors4  :  ", nullptr, 0},     {"conductors5", "Conductors5  :  ", nullptr, 0},
    {"media", "Media        : ", media_opts, 3},         {"resolution", "Resolution   : ", resolution_opts, 3},
    {"smoothing", "Smoothing    : ", smoothing_opts, 2}, {"swap_axes", "Swap Axes    : ", swap_opts, 2},
};
// Only rows that have opts fill their entry; text rows share lpd_text_ext instead.
gui_page_opt_struc lpd_opt_exts[26];
gui_page_textf_struc lpd_text_ext = {12, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// Editing the layer name fires lpd_layer_cb, which refills the screen from that layer.
gui_page_textf_struc lpd_layer_ext = {20, 1, "cbr12", 0, 0, 0, lpd_layer_cb, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// lpd_kids holds the status label, the layer form, 26 parameter rows and an empty end, 29 entries
// in all. lpd_screen_fields holds "layer", 26 parameters and the null end, 28 entries.
gui_page_e_struc lpd_name_kids[3], lpd_layer_kids[3], lpd_kids[29], lpd_elems[2];
gui_screen_field_u_struc lpd_screen_fields[28];
const char *lpd_comms[] = {"image_set_lpd", nullptr};
bool lpd_built = false;
// lpd_layer_chosen receives only the editor and the layer name, so the page of the last Layer
// button press is kept here. As one shared value, the latest press wins across editors.
int lpd_remembered_page = -1; /* the screen lpd_layer_pb fills */

// Builds once: the layer button and text go in a name form nested inside lpd_layer_form, followed
// by the rows. Row i becomes page element lpd_kids[i + 2] and screen binding lpd_screen_fields[i +
// 1].
void lpd_build()
{
    if (lpd_built)
        return;
    lpd_built = true;
    lpd_name_kids[0] = el(GUI_PAGE_E_BUTTON, "lpd_layer_pb", "Layer : ", lpd_layer_pb_cb, nullptr);
    lpd_name_kids[1] = el(GUI_PAGE_E_TEXTF, "layer", nullptr, nullptr, &lpd_layer_ext);
    lpd_name_kids[2] = gui_page_e_struc{};
    lpd_layer_kids[0] = el(GUI_PAGE_E_FORM, "lpd_layer_name_form", nullptr, nullptr, lpd_name_kids);
    lpd_layer_kids[1] = el(GUI_PAGE_E_FORM, "lpd_layer_emp_form", nullptr, nullptr, nullptr);
    lpd_layer_kids[2] = gui_page_e_struc{};
    lpd_kids[0] = el(GUI_PAGE_E_LABELS, "status", " ", nullptr, nullptr);
    lpd_kids[1] = el(GUI_PAGE_E_FORM, "lpd_layer_form", nullptr, nullptr, lpd_layer_kids);
    lpd_screen_fields[0] = gui_screen_field_u_struc{"layer", "image_set_lpd", "layer", 0, 0, nullptr, nullptr};
    for (int i = 0; i < 26; i++) {
        const lpd_field &f = lpd_fields[i];
        const void *ext = &lpd_text_ext;
        if (f.opts) {
            // Each option row gets its own description, because f.num and f.opts differ per row.
            lpd_opt_exts[i] = gui_page_opt_struc{0, 0, 0, 2, 0, f.num, f.opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
            ext = &lpd_opt_exts[i];
        }
        // The element type follows opts: for example, "polarity" becomes a two-choice option and
        // "speed" becomes a text field.
        lpd_kids[i + 2] = el(f.opts ? GUI_PAGE_E_OPTION : GUI_PAGE_E_TEXTF, f.name, f.label, nullptr, ext);
        lpd_screen_fields[i + 1] = gui_screen_field_u_struc{f.name, "image_set_lpd", f.name, 0, 0, nullptr, nullptr};
    }
    lpd_kids[28] = gui_page_e_struc{};
    lpd_screen_fields[27] = gui_screen_field_u_struc{nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr};
    lpd_elems[0] = el(GUI_PAGE_E_FORM, "lpd_page_e", nullptr, nullptr, lpd_kids);
    lpd_elems[1] = gui_page_e_struc{};
}

// The editor number comes from the page data set in edt__lyr_lpd_popup_open.
int lpd_layer_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(gui__page_get_text(pd, "layer", name, (int)sizeof(name)));
    GEN_RAISE(edt__lyr_lpd_fill(edt_num, pd, name));
    return E_OK;
}

// Called back by the layers popup; it fills the page remembered by lpd_layer_pb_cb.
int lpd_layer_chosen(int edt_num, const char *name)
{
    GEN_RAISE(edt__lyr_lpd_fill(edt_num, lpd_remembered_page, name));
    return E_OK;
}

// The page is stored before the layers popup of the editor's step opens, so the layer the user
// picks fills this screen.
int lpd_layer_pb_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    TEXT_CHECK(L_PTR(edt) && edt->stpid != NULL_DID);
    lpd_remembered_page = pd;
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, 0, 0, 0, 0, lpd_layer_chosen));
    return E_OK;
}

} // namespace

/* ================= Text Reference Popup ================= */

/* edt__lyr_text_popup_open
 *     Makes the layer's popup once (placed by its index in the table), loads
 *     the text and shows it. 131027 for a layer without reference text. */
int edt__lyr_text_popup_open(int edt_num, int lyrid)
{
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    GEN_RAISE(entry(edt_num, lyrid, &edt, &lyr));
    // Only the first open of a layer builds and loads the page; later opens skip straight to the
    // title and show.
    if (lyr->text_page == -1) {
        text_file_rtn rtn = nullptr;
        GEN_RAISE(text_routine(lyrid, &rtn));
        if (!rtn)
            return EDT_LYR_STATUS_NO_TEXT;
        GEN_RAISE(dml__f_lyr_read(lyrid, 1));
        int ind = -1;
        GEN_RAISE(edt__lyr_ind(edt_num, lyrid, &ind));
        if (ind < 0)
            return fail("(lyr_ind >= 0)", __LINE__);
        text_build();
        int pd = -1;
        // The dialog sits in "lyrs_form" offset by 5 * index on both axes; for example, layer
        // index 3 opens at 15,15, so layers at different indices open at different positions.
        GEN_RAISE(gui__page_create_dialog("Text Reference Popup", 0, edt->page, "lyrs_form", 5 * ind, 5 * ind, 0, 0, 1,
                                          &text_page_desc, text_elems, &pd, nullptr, nullptr, 0));
        // The page data holds the editor number.
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        // lpd is looked up again here and before each later write, rather than held across the GUI
        // calls.
        GEN_RAISE(entry(edt_num, lyrid, &edt, &lyr));
        lyr->text_page = pd;
        GEN_RAISE(gui__page_set_search_text(pd, "text"));
        // Kept hidden while it is set up; it is shown at the end, only once the text has loaded.
        GEN_RAISE(gui__page_hide(pd));
        const int all[3] = {0, 1, 2};
        // All three options, Highlight, Auto Pan and Auto Zoom, start selected.
        GEN_RAISE(gui__page_set_options(pd, "highlight_opts", all, 3));
        const int status = edt__lyr_text_load(edt_num, lyrid);
        // If the load fails, the layer's page is cleared and the dialog destroyed, so the next
        // open starts from nothing; the load's status is then returned.
        if (status != E_OK) {
            GEN_RAISE(entry(edt_num, lyrid, &edt, &lyr));
            lyr->text_page = -1;
            gui__page_destroy(pd, 1);
            GEN_RAISE(status);
        }
    }
    GEN_RAISE(edt__lyr_text_title(edt_num, lyrid));
    GEN_RAISE(entry(edt_num, lyrid, &edt, &lyr));
    GEN_RAISE(gui__page_show(lyr->text_page));
    return E_OK;
}

/* edt__lyr_text_load
 *     The whole reference text into the popup; a temporary file is deleted
 *     once read. */
int edt__lyr_text_load(int edt_num, int lyrid)
{
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    GEN_RAISE(entry(edt_num, lyrid, &edt, &lyr));
    const int page = lyr->text_page;
    // A layer without a popup has nowhere to load into, so this returns success.
    if (page == -1)
        return E_OK;
    text_file_rtn rtn = nullptr;
    if (text_routine(lyrid, &rtn) != E_OK)
        return fail("(status == E_OK)", __LINE__);
    TEXT_CHECK(L_PTR(rtn));
    char path[LEN_PATH + 1] = "";
    bool temporary = false;
    // The routine names the file; a set temporary flag makes this function responsible for
    // unlinking it.
    GEN_RAISE(rtn(lyrid, path, &temporary));
    struct stat st {};
    // The size reported by stat sizes the buffer. A file that cannot be found returns
    // EDT_LYR_STATUS_TEXT_MISSING.
    if (stat(path, &st) != 0) {
        gen__log_report("ERROR", "reference text file not found - %s", path);
        return EDT_LYR_STATUS_TEXT_MISSING;
    }
    FILE *fp = std::fopen(path, "rb");
    if (!fp) {
        gen__log_report("ERROR", "System %s call error : %s at %s %d", "fopen", std::strerror(errno), __FILE__,
                        __LINE__);
        gen__log_report("ERROR", "unable to open reference text file - %s", path);
        return EDT_LYR_STATUS_TEXT_OPEN;
    }
    const size_t size = (size_t)st.st_size;
    // One extra byte holds the terminator. An empty file gives a one-byte buffer, so the page text
    // is set to an empty string.
    char *buf = (char *)GEN_MALLOC(size + 1);
    if (!buf) {
        std::fclose(fp);
        if (temporary)
            unlink(path);
        return fail("(0)", __LINE__);
    }
    const size_t got = std::fread(buf, 1, size, fp);
    std::fclose(fp);
    // The temporary file is unlinked straight after closing, before the read is checked, so a
    // short read does not leave it behind. A failed unlink is only logged.
    if (temporary && unlink(path) != 0)
        gen__log_report("INTERNAL", "(_s == E_OK) at %s %d\n", __FILE__, __LINE__);
    // Fewer bytes than stat reported, for example because the file shrank, count as a read error.
    if (got < size) {
        GEN_FREE(buf);
        gen__log_report("ERROR", "unable to read reference text file - %s", path);
        return EDT_LYR_STATUS_TEXT_READ;
    }
    buf[got] = '\0';
    const int status = gui__page_set_text(page, "text", buf);
    GEN_FREE(buf);
    // The buffer is freed before the status of setting the text is raised.
    GEN_RAISE(status);
    return E_OK;
}

// The same as a load, and likewise a no-op for a layer without a popup.
int edt__lyr_text_reload(int edt_num, int lyrid)
{
    GEN_RAISE(edt__lyr_text_load(edt_num, lyrid));
    return E_OK;
}

/* edt__lyr_text_title
 *     "Layer : <name>" on the layer's display colour (608585 when it is not
 *     displayed). */
int edt__lyr_text_title(int edt_num, int lyrid)
{
    edt_struc *edt = nullptr;
    edt_lyr_struc *lyr = nullptr;
    GEN_RAISE(entry(edt_num, lyrid, &edt, &lyr));
    if (lyr->text_page == -1)
        return E_OK;
    // FG stays when the layer holds no display slot (slot < 0).
    int rrggbb = FG, slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    if (slot >= 0) {
        int plane = 0, mask = 0, colour = 0, pixel = 0;
        GEN_RAISE(edt__gdisp_disp_lyr_color(edt_num, slot, &plane, &mask, &colour));
        // A positive plane takes its colour from the plane; otherwise the colour value is used as
        // the pixel. Either way the pixel is converted to rrggbb.
        if (plane > 0)
            GEN_RAISE(gui__x_plane_color(plane, &pixel));
        else
            pixel = colour;
        GEN_RAISE(gui__x_pixel_to_rrggbb(pixel, &rrggbb));
    }
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(lyrid, name));
    char title[LEN_NAME + 64];
    // For layer "top", the label is the translated "Layer : ", a space, then "top". The extra 64
    // bytes of title leave room for the prefix, and snprintf cuts anything longer.
    std::snprintf(title, sizeof(title), "%s %s", gen__nls_nlst("Layer : "), name);
    GEN_RAISE(gui__page_set_label(lyr->text_page, "title", title));
    GEN_RAISE(gui__page_set_bg_color(lyr->text_page, "title", rrggbb));
    return E_OK;
}

/* edt__lyr_text_refresh_all
 *     The titles of every text popup of the editor's layers. */
int edt__lyr_text_refresh_all(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // An editor without a step has no layers to retitle, so this returns success.
    if (!edt || edt->stpid == NULL_DID)
        return E_OK;
    for (int i = 0; i < edt->num_lyrs; i++)
        if (edt->lyrs[i].text_page != -1)
            GEN_RAISE(edt__lyr_text_title(edt_num, edt->lyrs[i].lyrid));
    return E_OK;
}

/* edt__lyr_text_show_feat
 *     The line of a feature, selected, in a visible text popup. */
int edt__lyr_text_show_feat(int edt_num, int lyrid, int f_ind)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_lyr_struc *lyr = nullptr;
    // A missing editor, layer or popup returns success silently, so callers need not check first.
    if (!edt || edt->stpid == NULL_DID || edt__lyr_get_struc(edt_num, lyrid, &lyr) != E_OK || !lyr ||
        lyr->text_page == -1)
        return E_OK;
    int visible = 0;
    GEN_RAISE(gui__page_is_visible(lyr->text_page, &visible));
    // A hidden popup is left where it is.
    if (!visible)
        return E_OK;
    int line = -1;
    GEN_RAISE(dml__f_get_src_line(lyrid, f_ind, &line));
    // A negative line means the feature has no source line, so nothing is selected.
    if (line >= 0)
        GEN_RAISE(gui__page_text_goto_line(lyr->text_page, "text", line, 1));
    return E_OK;
}

/* edt__lyr_text_select
 *     Lines first..last selected in a text popup: with "Highlight" chosen
 *     the features of those lines are highlighted (tag 1); "Auto Pan"
 *     centres the view on the first, "Auto Zoom" zooms to it too. */
int edt__lyr_text_select(int page, int selected, int first, int last)
{
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(page, "highlight_opts", &resp));
    bool hl = false, pan = false, zoom = false;
    // Reads at most MAX_OPT_W chosen options, and any index outside 0..2 frees the response and
    // fails. For example, options {0, 2} give highlight and zoom but no pan, and zoom takes effect
    // only inside the pan step.
    for (int i = 0; i < resp.r.opt.num && i < MAX_OPT_W; i++) {
        const int o = resp.r.opt.opts[i];
        if (o < 0 || o > 2) {
            gui__page_free_resp(&resp);
            return fail("(0)", __LINE__);
        }
        hl = hl || o == 0;
        pan = pan || o == 1;
        zoom = zoom || o == 2;
    }
    gui__page_free_resp(&resp);
    // With Highlight off this returns before clearing, so earlier highlights stay.
    if (!hl)
        return E_OK;
    int edt_num = -1, lyrid = NULL_DID;
    GEN_RAISE(page_entry(page, &edt_num, &lyrid));
    // Earlier highlights are cleared first, so a deselect (selected 0) just clears them and
    // redraws.
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, 1, 1));
    if (selected) {
        int num_f = 0;
        GEN_RAISE(dml__f_num_f(lyrid, &num_f));
        std::vector<int> inds;
        for (int i = 0; i < num_f; i++) {
            int line = -1;
            GEN_RAISE(dml__f_get_src_line(lyrid, i, &line));
            if (line >= first && line <= last)
                inds.push_back(i);
        }
        bool first_done = false;
        for (int i : inds) {
            dml_f_struc f{};
            // Features that cannot be read are skipped, so the first readable one is the one that
            // is prompted and panned to.
            if (dml__f_get(lyrid, i, &f, __FILE__, __LINE__) != E_OK)
                continue; /* a deleted feature */
            GEN_RAISE(edt__gdisp_highlight_feat(edt_num, &f, 1, 0));
            if (pan && !first_done) {
                first_done = true;
                GEN_RAISE(edt__mess_feat_prompt(edt_num, lyrid, &f, 1, 0));
                GEN_RAISE(edt__gdisp_pan_feat(edt_num, &f, zoom ? 1 : 0, 1));
            }
        }
    }
    // One redraw follows all the highlights.
    GEN_RAISE(edt__gdisp_highlight_redraw(edt_num, 2));
    return E_OK;
}

/* ================= Image Production Params Popup ================= */

int edt__lyr_lpd_popup_open(int edt_num, int lyrid)
{
    edt_struc *edt = edt__data_rec(edt_num);
    TEXT_CHECK(L_PTR(edt) && edt->stpid != NULL_DID);
    // An editor without its own page opens nothing and returns success.
    if (edt->page == -1)
        return E_OK;
    lpd_build();
    gui_screen_u_struc desc{lpd_screen_fields, lpd_comms, 7, lpd_confirm, nullptr};
    gui_page_struc page{};
    page.bg = FORM_BG;
    int screen = -1;
    // edt_num is passed as the group, which lpd_confirm receives and uses as the editor number.
    GEN_RAISE(gui__screen_create("image_set_lpd", &desc, &page, lpd_elems, edt_num, edt_num,
                                 "Image Production Params Popup", edt->units, edt->page, "menubar", 0, 0, 430, 800,
                                 &screen));
    int pd = -1;
    GEN_RAISE(gui__screen_page_num(screen, &pd));
    GEN_RAISE(gui__page_set_data(pd, edt_num));
    // With NULL_DID the screen opens unfilled, and the layer field or button fills it later.
    if (lyrid != NULL_DID) {
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__data_get_name(lyrid, name));
        GEN_RAISE(edt__lyr_lpd_fill(edt_num, pd, name));
    }
    return E_OK;
}

/* edt__lyr_lpd_fill
 *     The layer's production parameters as the 27 fields of
 *     "image_set_lpd" (lengths in inches), then the screen refreshed. */
int edt__lyr_lpd_fill(int edt_num, int page, const char *name)
{
    if (!L_PTR(name))
        return fail("(L_PTR(name))", __LINE__);
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, name, &lyrid));
    if (lyrid == NULL_DID) {
        // An unknown name sets the extended text "Layer : <name>".
        gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, "Layer : %s", name);
        return EDT_LYR_STATUS_NO_LYR;
    }
    dml_lpd_struc lpd{};
    GEN_RAISE(dml__lpd_get(lyrid, &lpd));
    // A negative page skips the status label, for example while lpd_remembered_page is still -1,
    // but the fields are still set.
    if (page >= 0) {
        GEN_RAISE(gui__page_set_label(page, "status", lpd.was_input ? "Read at Input Stage" : "Not Read at Input Stage"));
        GEN_RAISE(gui__page_set_fg_color(page, "status", lpd.was_input ? 7446 : 996262));
    }
    // Lengths are divided by u, and shifts and mirrors are first multiplied by 0.001. For example,
    // xcenter 20320 gives 2.0, and xshift 20320000 gives 20320 and then 2.0.
    const double u = 10160.0;
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    int status = E_OK;
    // Without set_args in the window routines, no field is set here, yet edt__gdi_comm still runs.
    if (w && w->set_args) {
        status = w->set_args(
            edt_num, "image_set_lpd", 27, "layer", EDT_ARG_TEXT, name, "polarity", EDT_ARG_OPTION, lpd.polarity,
            "speed", EDT_ARG_INT, lpd.speed, "xstretch", EDT_ARG_REAL, lpd.xstretch, "ystretch", EDT_ARG_REAL,
            lpd.ystretch, "xshift", EDT_ARG_REAL, lpd.xshift * 0.001 / u, "yshift", EDT_ARG_REAL,
            lpd.yshift * 0.001 / u, "xmirror", EDT_ARG_REAL, lpd.xmirror * 0.001 / u, "ymirror", EDT_ARG_REAL,
            lpd.ymirror * 0.001 / u, "copper_area", EDT_ARG_REAL, lpd.copper_area, "xcenter", EDT_ARG_REAL,
            lpd.xcenter / u, "ycenter", EDT_ARG_REAL, lpd.ycenter / u, "plot_kind1", EDT_ARG_INT, lpd.plot_kind1,
            "plot_kind2", EDT_ARG_INT, lpd.plot_kind2, "minvec", EDT_ARG_REAL, lpd.minvec / u, "advec", EDT_ARG_REAL,
            lpd.advec / u, "minflash", EDT_ARG_REAL, lpd.minflash / u, "adflash", EDT_ARG_REAL, lpd.adflash / u,
            "conductors1", EDT_ARG_REAL, lpd.conductor[0] / u, "conductors2", EDT_ARG_REAL, lpd.conductor[1] / u,
            "conductors3", EDT_ARG_REAL, lpd.conductor[2] / u, "conductors4", EDT_ARG_REAL, lpd.conductor[3] / u,
            "conductors5", EDT_ARG_REAL, lpd.conductor[4] / u, "media", EDT_ARG_OPTION, lpd.media, "resolution",
            EDT_ARG_OPTION, lpd.resolution, "smoothing", EDT_ARG_OPTION, lpd.smoothing, "swap_axes", EDT_ARG_OPTION,
            lpd.swap_axes);
    }
    if (status == E_OK)
        status = edt__gdi_comm(edt_num, "image_set_lpd");
    // lpd is freed on both paths before the status is raised.
    dml__lpd_free_struc(&lpd);
    GEN_RAISE(status);
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, "image_set_lpd", &screen));
    // A screen that cannot be found after the fill is an internal error.
    if (screen < 0)
        return fail("(screen_num >= 0)", __LINE__);
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

namespace
{

/* The "layer" text of the editor's screen, at most 64 characters (a
 * longer one is reported and cut). */
int lpd_layer_field(int edt_num, char *name, int size)
{
    // The name is emptied first, so a missing screen leaves an empty name with success.
    name[0] = '\0';
    int screen = -1, pd = -1;
    GEN_RAISE(gui__screen_find(edt_num, "image_set_lpd", &screen));
    if (screen < 0)
        return E_OK;
    GEN_RAISE(gui__screen_page_num(screen, &pd));
    char text[512] = "";
    GEN_RAISE(gui__page_get_text(pd, "layer", text, (int)sizeof(text)));
    // Text is cut at 64 characters, with a log entry, and then copied, bounded by size.
    if (std::strlen(text) > 64) {
        gen__log_report("INTERNAL", "(STRLEN(name2) <= (sizeof(name)-1)) at %s %d\n", __FILE__, __LINE__);
        text[64] = '\0';
    }
    std::snprintf(name, (size_t)size, "%s", text);
    return E_OK;
}

/* The screen's confirm routine: the user agrees to the update. */
int lpd_confirm(int group, int, int, const char *)
{
    // group is the editor number given to gui__screen_create.
    edt_struc *edt = edt__data_rec(group);
    TEXT_CHECK(L_PTR(edt) && edt->stpid != NULL_DID);
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(lpd_layer_field(group, name, (int)sizeof(name)));
    char q[LEN_NAME + 80];
    std::snprintf(q, sizeof(q), gen__nls_nlst("Layer - %s Production params will be updated. Continue ?"), name);
    // A decline is returned as it is without a trace, so the screen sees the No answer; any other
    // failure is raised.
    const int status = edt__lyr_ask(group, q);
    if (status == EDT_LYR_STATUS_DECLINED)
        return EDT_LYR_STATUS_DECLINED;
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* edt__lyr_lpd_confirm
 *     The confirm routine of the screen, for callers that run it. */
int edt__lyr_lpd_confirm(int edt_num)
{
    // lpd_confirm ignores the page -1 and the command name; only the editor number matters.
    GEN_RAISE(lpd_confirm(edt_num, edt_num, -1, "image_set_lpd"));
    return E_OK;
}
