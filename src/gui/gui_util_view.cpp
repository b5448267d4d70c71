/* gui_util_view.cpp
 *     The file viewer: a text file shown read-only in a window of its own with
 *     a menu to save a copy, print, go to a line and search. Characters that
 *     cannot be shown become blanks; a text without line feeds near its start
 *     is broken into lines. */
#include "gui.h"
#include "gui_util_p.h"

#include "gen.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>

namespace
{

// These replace a rows or columns value of zero or less in the caller's view; default_columns is
// also the break width when gui__util_view_prepare breaks a long text at fixed columns without a
// usable break_col.
const int default_rows = 60;
const int default_columns = 35;
const int default_menu_color = 608585;
const int default_text_color = 328068;
// Counted in characters, not bytes. A text of at most 299 characters, or one with a line feed
// among its first 299 characters, is shown unbroken. A break_col is used only if it lies between
// 11 and this value.
const int scan_length = 299;

/* The last file chosen by Save. */
char glb_path[LEN_PATH + 1] = "";

/* The path shown by each "keep" viewer: Save copies that file. */
std::map<int, std::string> keep_paths;

// Declared here because element and view_file name them before their bodies appear.
int view_menu_cb(int pd, const char *name, gui_page_resp_struc *resp);
int view_close_hide_cb(int pd, const char *name, gui_page_resp_struc *resp);
int view_close_destroy_cb(int pd, const char *name, gui_page_resp_struc *resp);

// The ids 10, 11, 20 and 21 are the values view_menu_cb switches on, and 0 and 1 below are the top
// menus it ignores. The empty entry ends each list.
const gui_qt_menu_item_struc file_items[] = {{10, "&Save ...", 0, nullptr, nullptr, 1, nullptr},
                                             {11, "&Print ", 0, nullptr, nullptr, 1, nullptr},
                                             {}};
const gui_qt_menu_item_struc edit_items[] = {{20, "&Goto Line ...", 0, "Ctrl+g", nullptr, 1, nullptr},
                                             {21, "&Search...", 0, "Ctrl+s", nullptr, 1, nullptr},
                                             {}};
const gui_qt_menu_top_struc menus[] = {{0, "&File", 0, file_items, 1}, {1, "&Edit", 0, edit_items, 1}, {}};
// menubar and text_rec are shared by every viewer. Before each page is created from them,
// view_file rewrites their menu colour, rows, columns and select callback.
gui_qt_menubar_struc menubar = {default_menu_color, -1, "cbr12", menus};
gui_page_textf_struc text_rec = {default_columns, default_rows, "cbr12", 0, 0, 1, nullptr, nullptr, 0, 0, nullptr,
                                 0, 0, 0, 0};

// Only the menubar gets view_menu_cb, and it gets -2 where the other elements get -3. The text
// element's callback is set afterwards in view_file.
gui_page_e_struc element(unsigned int type, const char *name, int bg, const char *font, void *ext)
{
    const bool bar = type == GUI_PAGE_E_MENUBAR;
    return gui__util_elem(type, name, bg, font, nullptr, 0, -3, bar ? -2 : -3, -1, -1, bar ? view_menu_cb : nullptr,
                          0, ext);
}

/* Length in bytes of the UTF-8 character at s (1 for a stray byte), and
 * whether it is one the text area can show. */
size_t char_at(const unsigned char *s, size_t left, bool *printable)
{
    // Plain ASCII is printable only from 0x20 to 0x7e, so tab, carriage return and line feed count
    // as unprintable here. The caller tests for line feed itself.
    const unsigned char c = s[0];
    if (c < 0x80) {
        *printable = c >= 0x20 && c < 0x7f;
        return 1;
    }
    // Lead bytes 0xc2–0xdf give 2, 0xf0–0xf4 give 4, and any other byte from 0xe0 up gives 3.
    // 0x80–0xc1 give 0. For example, 0xc3 0xa9 passes the continuation test below and returns 2 as
    // printable.
    size_t n = c >= 0xf0 && c < 0xf5 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    // A stray lead byte, or a sequence cut off by the end of the data, reports just 1 byte. The
    // caller then blanks only that byte and carries on decoding from the next one.
    if (n == 0 || n > left) {
        *printable = false;
        return 1;
    }
    for (size_t i = 1; i < n; i++)
        if ((s[i] & 0xc0) != 0x80) {
            *printable = false;
            return 1;
        }
    *printable = true;
    return n;
}

// The file dialog supplies the path. Cancelling saves nothing. An empty file name keeps the path
// chosen by the previous Save, so glb_path persists across viewers.
int save_text(int pd)
{
    void *w = nullptr;
    GEN_RAISE(gui__page_get_main_widget(pd, &w));
    static const char *const filters[] = {"All Files (*)", nullptr};
    char file[LEN_PATH + 1] = "", dir[LEN_PATH + 1] = "", filter[LEN_PATH + 1] = "";
    int ok = 0;
    GEN_RAISE(gui__file_dialog(w, 1, "*", filters, file, dir, filter, &ok));
    if (!ok)
        return E_OK;
    if (file[0]) {
        // An over-long name is only logged. snprintf then stores its first LEN_PATH bytes.
        if (std::strlen(file) > LEN_PATH)
            gen__log_report("ERROR", "file name too long - %s", file);
        std::snprintf(glb_path, sizeof(glb_path), "%s", file);
    }
    GEN_RAISE(gui__util_view_save(pd, glb_path));
    char msg[LEN_PATH + 64];
    std::snprintf(msg, sizeof(msg), gen__nls_nlst(GEN_NLS_KEY("%s saved successfully")), glb_path);
    gui__qt_message_box(w, msg, 0, 1, nullptr);
    return E_OK;
}

int view_menu_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    GEN_ASSERT(L_PTR(resp), GUI_UTIL_STATUS_ARG);
    // 0 and 1 are the File and Edit top menus themselves and need no action. Any id not in the
    // tables fails the assertion.
    switch (resp->r.menubar.id) {
    case 0:
    case 1:
        return E_OK;
    case 10:
        GEN_RAISE(save_text(pd));
        return E_OK;
    case 11: {
        void *w = nullptr;
        GEN_RAISE(gui__page_get_text_widget(pd, "text", &w));
        GEN_RAISE(gui__qt_print_text(w));
        return E_OK;
    }
    case 20:
        GEN_RAISE(gui__page_goto_line_popup(pd));
        return E_OK;
    case 21:
        GEN_RAISE(gui__page_search_popup(pd));
        return E_OK;
    default:
        GEN_ASSERT(0, GUI_UTIL_STATUS_ARG);
    }
}

int view_close_hide_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    // The page stays alive, and so does its keep_paths entry, so Save keeps copying the shown file
    // if the viewer is shown again.
    GEN_RAISE(gui__page_hide(pd));
    gui__xqt_process_events();
    return E_OK;
}

int view_close_destroy_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    GEN_RAISE(gui__page_hide(pd));
    gui__xqt_process_events();
    // The entry is dropped before the page is destroyed, so keep_paths never holds a path for a
    // number that no longer names this viewer.
    keep_paths.erase(pd);
    GEN_RAISE(gui__page_destroy(pd, 1));
    return E_OK;
}

/* One routine behind the three forms: keep hides on close and keeps the
 * path for Save; icon sets the window icon. */
int view_file(int parent_pd, const char *parent_name, const char *path, const gui_util_view_struc *view,
              const char *title, int *pd_p, bool keep, bool icon)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(view), GUI_UTIL_STATUS_ARG);
    if (!path[0]) {
        gen__log_report("ERROR", "%s", gen__nls_nlst(GEN_NLS_KEY("file name is empty")));
        return GUI_UTIL_STATUS_FILE;
    }
    struct stat st;
    // The existence test comes first so that a missing file gets its own message.
    // gui__util_view_read repeats the stat to learn the size.
    if (stat(path, &st) != 0) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("file does not exist - %s")), path);
        return GUI_UTIL_STATUS_FILE;
    }
    char *text = nullptr;
    // text is owned here until handed to the widget. Each path below frees it once, on a failed
    // page creation or after set_text.
    GEN_RAISE(gui__util_view_read(path, view, &text));

    text_rec.rows = view->rows > 0 ? view->rows : default_rows;
    text_rec.columns = view->columns > 0 ? view->columns : default_columns;
    text_rec.select_cb = view->select_cb;
    // own_colors must be exactly 1 for the caller's menu and text colours to replace the defaults.
    menubar.pd_bg = view->own_colors == 1 ? view->menu_color : default_menu_color;
    gui_page_e_struc elements[] = {element(GUI_PAGE_E_MENUBAR, "menubar", -1, "cbr12", &menubar),
                                   element(GUI_PAGE_E_TEXTF, "text",
                                           view->own_colors == 1 ? view->text_color : default_text_color, nullptr,
                                           &text_rec),
                                   gui_page_e_struc{}};
    // The caller's verify_cb is attached to the text element by a cast to the page callback type.
    elements[1].callback = reinterpret_cast<gui_page_cb>(view->verify_cb);
    gui_page_struc page{};
    page.bg = default_text_color;
    page.layout_kind = 0;
    page.close_cb = keep ? view_close_hide_cb : view_close_destroy_cb;

    const char *caption_title = gen__nls_nlst(GEN_NLS_KEY("File Viewer Popup"));
    int pd = -1;
    void *shell = nullptr, *form = nullptr;
    int status;
    // Without a parent the viewer becomes a main window. Otherwise it is a dialog that is modal
    // only when the parent's main widget is.
    if (parent_pd < 0) {
        status = gui__page_create_main(caption_title, caption_title, 0, 0, 0, &page, elements, &pd, &shell, &form, 0);
    } else {
        void *parent_w = nullptr;
        char modal = 0;
        if (gui__page_get_main_widget(parent_pd, &parent_w) == E_OK && parent_w)
            gui__qt_is_modal(parent_w, &modal);
        status = gui__page_create_dialog_ex(caption_title, 0, parent_pd, parent_name, 0, 0, 0, 0, 1, &page, elements,
                                            &pd, &shell, &form, 0, modal ? 1 : 0);
    }
    if (status != E_OK) {
        GEN_FREE(text);
        GEN_RAISE(status);
    }
    /* Save is never offered by the viewer of this system */
    gui__page_menu_set_sensitive(pd, "menubar", 10, gui__util_viewer_mode() ? 0 : 1);
    gui__page_set_search_text(pd, "text");
    if (icon)
        gui__page_set_icon(pd, "wox_log");
    gui__page_set_data(pd, view->page_data);
    if (keep)
        keep_paths[pd] = path;
    else
        keep_paths.erase(pd);

    char caption[200];
    if (title) {
        // The caption buffer holds 199 characters. A longer title is noted in the log and cut by
        // snprintf.
        if (std::strlen(title) >= sizeof(caption))
            gen__log_report("NONE", "Title cut to %d characters", (int)sizeof(caption) - 1);
        std::snprintf(caption, sizeof(caption), "%s", title);
    } else {
        std::snprintf(caption, sizeof(caption), gen__nls_nlst(GEN_NLS_KEY("File : %s")), path);
    }
    /* the caption belongs to the window, not to the page's form */
    if (shell)
        gui__qt_set_caption(shell, caption);
    else
        gui__page_set_title(pd, caption);
    // The text is freed before the status is checked, so it is released whether or not setting it
    // succeeded.
    status = gui__page_set_text(pd, "text", text);
    GEN_FREE(text);
    GEN_RAISE(status);
    if (pd_p)
        *pd_p = pd;
    // *pd_p is already set here, so a failing show still leaves the caller the viewer's number.
    GEN_RAISE(parent_pd < 0 ? gui__page_show_main(pd) : gui__page_show(pd));
    return E_OK;
}

} // namespace

/* gui__util_view_prepare
 *     Turns a file's bytes into the text the viewer shows: characters that
 *     cannot be shown become blanks (one per byte) and a text of 300 or more
 *     characters without a line feed in its first 299 is broken into lines.
 *     The caller frees *text_p. */
int gui__util_view_prepare(const char *data, size_t size, const gui_util_view_struc *view, char **text_p)
{
    GEN_ASSERT(L_PTR(data) && L_PTR(view) && L_PTR(text_p), GUI_UTIL_STATUS_ARG);
    *text_p = nullptr;
    std::string text(data, size);
    size_t chars = 0;
    bool feed_early = false;
    // i steps by whole characters while chars counts them once each. The '\n' test comes before
    // the printable one so that line feeds survive. Other unprintable characters become one blank
    // per byte, which keeps every byte offset unchanged.
    for (size_t i = 0; i < size;) {
        bool printable = false;
        const size_t n = char_at(reinterpret_cast<const unsigned char *>(text.data()) + i, size - i, &printable);
        if (text[i] == '\n') {
            if (chars < (size_t)scan_length)
                feed_early = true;
        } else if (!printable) {
            for (size_t k = 0; k < n; k++)
                text[i + k] = ' ';
        }
        i += n;
        chars++;
    }
    std::string out;
    // Example: 500 characters with a line feed at character 120 are kept as they are, as are 250
    // characters with no line feed at all.
    if (feed_early || chars <= (size_t)scan_length) {
        out.swap(text);
    } else if (view->break_mode == 2 && view->break_char >= 0x20 && view->break_char < 0x7f) {
        out.reserve(size + 20010);
        for (size_t i = 0; i < text.size(); i++) {
            if (i > 0 && text[i] == view->break_char)
                out += '\n';
            out += text[i];
        }
    } else {
        const int columns = view->columns > 0 ? view->columns : default_columns;
        // The width h counts bytes. It is break_col in mode 1 when break_col lies within 11–299;
        // otherwise it is the view's column count or 35. A width under 3 fails the assertion.
        const int h = view->break_mode == 1 && view->break_col >= 11 && view->break_col <= scan_length
                          ? view->break_col
                          : columns;
        GEN_ASSERT(h - 2 > 0, GUI_UTIL_STATUS_ARG);
        out.reserve(size / (size_t)(h - 2) + size + 1);
        int counter = 0;
        // After an inserted break the counter starts at 0, so the next break comes after h bytes.
        // When the next byte is an existing line feed the counter becomes 1, and the feed itself
        // makes it 2, so the following break comes h−2 bytes after the feed. With h=35, a 35-byte
        // run gets a feed after its 35th byte. The reserve above uses h−2 because that is the
        // shortest gap between breaks.
        for (size_t i = 0; i < text.size(); i++) {
            out += text[i];
            if (i + 1 < text.size() && text[i + 1] == '\n')
                counter = 1;
            else
                counter++;
            if (counter == h) {
                out += '\n';
                counter = 0;
            }
        }
    }
    // The result is a NUL-terminated copy in GEN_MALLOC memory that the caller must free.
    char *result = static_cast<char *>(GEN_MALLOC(out.size() + 1));
    GEN_ASSERT(L_PTR(result), GUI_UTIL_STATUS_ARG);
    std::memcpy(result, out.data(), out.size());
    result[out.size()] = '\0';
    *text_p = result;
    return E_OK;
}

/* gui__util_view_read
 *     Reads a whole file and prepares it for the viewer. */
int gui__util_view_read(const char *path, const gui_util_view_struc *view, char **text_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(view) && L_PTR(text_p), GUI_UTIL_STATUS_ARG);
    struct stat st;
    // stat supplies the byte count to read. A missing file is logged and reported as an argument
    // status, not a file status.
    if (stat(path, &st) != 0) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("unable to read file - %s")), path);
        return GUI_UTIL_STATUS_ARG;
    }
    // The file is opened in binary mode, so prepare sees the exact bytes, carriage returns
    // included; those are then blanked as unprintable.
    FILE *fp = std::fopen(path, "rb");
    GEN_ASSERT(L_PTR(fp), GUI_UTIL_STATUS_ARG);
    const size_t size = (size_t)st.st_size;
    std::string data(size, '\0');
    // An empty file skips fread and gives an empty prepared text. A short read, for example from a
    // file that shrank after stat, fails the assertion.
    const size_t got = size ? std::fread(&data[0], 1, size, fp) : 0;
    std::fclose(fp);
    GEN_ASSERT(got == size, GUI_UTIL_STATUS_ARG);
    GEN_RAISE(gui__util_view_prepare(data.data(), size, view, text_p));
    return E_OK;
}

/* gui__util_view_save
 *     Save of a viewer to a chosen path: a "keep" viewer copies the file it
 *     shows byte for byte, the others write the shown text. */
int gui__util_view_save(int pd, const char *path)
{
    GEN_ASSERT(L_PTR(path) && path[0], GUI_UTIL_STATUS_ARG);
    auto it = keep_paths.find(pd);
    struct stat st;
    // A keep viewer whose file still exists is saved by a byte copy, and choosing its own path as
    // the target does nothing. When that file has gone, the shown text is written instead, as for
    // other viewers.
    if (it != keep_paths.end() && stat(it->second.c_str(), &st) == 0) {
        if (it->second != path)
            GEN_RAISE(gen__fs_copy_file(it->second.c_str(), path));
        return E_OK;
    }
    void *w = nullptr;
    GEN_RAISE(gui__page_get_text_widget(pd, "text", &w));
    gui_page_resp_struc resp;
    // resp owns the widget text. Every return after this point frees it, on the open failure and
    // after the write.
    GEN_RAISE(gui__page_get_resp(pd, "text", &resp));
    const char *text = resp.r.textf.text ? resp.r.textf.text : "";
    FILE *fp = std::fopen(path, "w");
    if (!fp) {
        gui__page_free_resp(&resp);
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("unable to open file - %s")), path);
        return GUI_UTIL_STATUS_FILE;
    }
    const size_t len = std::strlen(text);
    const size_t put = std::fwrite(text, 1, len, fp);
    const int closed = std::fclose(fp);
    gui__page_free_resp(&resp);
    // A short write or a failed close is caught here. Both happen after resp is freed, so nothing
    // is left open.
    GEN_ASSERT(put == len && closed == 0, GUI_UTIL_STATUS_ARG);
    return E_OK;
}

int gui__util_view_file(int pd, const char *name, int reserved, const char *path, const gui_util_view_struc *view,
                        const char *title, int *pd_p)
{
    (void)reserved;
    // The three public forms differ only in the keep and icon flags: this one destroys the viewer
    // on close and sets the icon. The reserved argument is ignored by all three.
    GEN_RAISE(view_file(pd, name, path, view, title, pd_p, false, true));
    return E_OK;
}

int gui__util_view_file_keep(int pd, const char *name, int reserved, const char *path,
                             const gui_util_view_struc *view, const char *title, int *pd_p)
{
    (void)reserved;
    // This form hides the viewer on close and keeps the path, so Save copies the original file.
    GEN_RAISE(view_file(pd, name, path, view, title, pd_p, true, true));
    return E_OK;
}

int gui__util_view_file_plain(int pd, const char *name, int reserved, const char *path,
                              const gui_util_view_struc *view, const char *title, int *pd_p)
{
    (void)reserved;
    // This form is like gui__util_view_file but leaves the window icon unset.
    GEN_RAISE(view_file(pd, name, path, view, title, pd_p, false, false));
    return E_OK;
}
