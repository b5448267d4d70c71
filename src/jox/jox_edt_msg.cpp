/* jox_edt_msg.cpp
 *     How the editor talks to the user: the message line and the Message
 *     Popup, questions and error boxes, the guide line (typed points and
 *     distances, the marked point and its stack, the Special Coordinates
 *     Popup), option responses, the Features Information Popup, and the
 *     window's close routine. */
#include "jox_edt_p.h"

#include "gui_util.h"

#include <cmath>
#include <string>

using namespace jox_edt_p;

namespace {

// Counts every bell rung through bell() since start; jox__edt_bells returns it.
int bells = 0;
// Hold the last values given to jox__edt_keep_value and jox__edt_keep_value2.
int kept_value = 0, kept_value2 = 0;

// Each bell is counted before the beep, so the count also covers beeps the GUI does not sound.
// Rejected guide input and special coordinates ring with 50, error boxes with 10.
void bell(int v)
{
    bells++;
    gui__x_beep(v);
}

/* ---- element tables ---- */

const char *guide_opts[2] = {"edt_inc", "edt_polar"};
// The two options of guide_mode. With the several flag, jox__edt_get_resp_opt turns option 0
// ("edt_inc") into bit 1 and option 1 ("edt_polar") into bit 2 of guide_mode. The code tests these
// bits as incremental (mode & 1) and polar (mode & 2).
gui_page_opt_struc guide_opt = {1, 1, 0, 2, 0, 2, guide_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc guide_textf = {17, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_res_struc align33[2] = {{"alignment", 33}, {}};

// Filled once by build_tables. The last entry of each is an empty element that closes the table,
// so each array holds one more slot than it has elements.
gui_page_e_struc guide_elems[7];
gui_page_e_struc msg_elems[4];
gui_page_e_struc info_elems[7];
// Set on the first build_tables call so the tables are filled only once, however many of the
// element getters and popups ask for them.
bool tables = false;

// Ids 1 and 2 are the cases handled by jox__edt_message_menu_cb; any other id is logged there as
// internal.
const gui_qt_menu_item_struc msg_edit_items[] = {{1, "&Goto Line ...", 0, "Ctrl+g", nullptr, 1, nullptr},
                                                 {2, "&Search...", 0, "Ctrl+s", nullptr, 1, nullptr},
                                                 {}};
const gui_qt_menu_top_struc msg_tops[] = {{0, "&Edit", 65536, msg_edit_items, 1}, {}};
const gui_qt_menubar_struc msg_menubar{328068, 0, "cbr12", msg_tops};
gui_page_textf_struc msg_textf = {80, 10, "cbr12", 0, 0, 1, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_frame_struc sunken3{3, 7, 0, 0, 0};
gui_page_frame_struc sunken1{1, 7, 0, 0, 0};
gui_page_list_struc info_list{6, 0, nullptr, 1, nullptr};

// Fills the guide line, Message Popup and Features Information Popup tables. It is called by
// jox__edt_guide_elements, jox__edt_message_elements and jox__edt_create_info_popup, and returns
// at once after the first call.
void build_tables()
{
    if (tables)
        return;
    tables = true;
    guide_elems[0] = el(GUI_PAGE_E_OPTION, "guide_mode", 999980, 1, nullptr, nullptr, 0, -1, -2, -1, -2,
                        jox__edt_guide_mode_cb, &guide_opt);
    guide_elems[1] = el(GUI_PAGE_E_PIXBUTTON, "guide_spec", 999980, 1, nullptr, "edt_xy_spec", 1, -1, -2, -3, -2,
                        jox__edt_guide_spec_cb);
    guide_elems[2] = el(GUI_PAGE_E_LABELS, "guide_text_label", 999980, 0, ".cbr12", "X Y : ", 1, -1, -2, -3, -2);
    guide_elems[2].resources = align33;
    guide_elems[3] = el(GUI_PAGE_E_TEXTF, "guide_text", 999980, 1, "cbr12", nullptr, 1, -1, -2, -3, -2,
                        jox__edt_guide_text_cb, &guide_textf);
    guide_elems[4] = el(GUI_PAGE_E_PIXBUTTON, "guide_exec", 999980, 1, nullptr, "edt_mouse_exec", 1, -1, -2, -3, -2,
                        jox__edt_guide_exec_cb);
    guide_elems[5] = el(GUI_PAGE_E_LABELS, "guide_label", 999980, 1, ".cbr12", " ", 1, -1, -2, -3, -2);
    guide_elems[5].resources = align33;
    guide_elems[6] = gui_page_e_struc{};

    msg_elems[0] = el(GUI_PAGE_E_MENUBAR, "menubar", 608585, 1, "cbr12", nullptr, 0, -1, -2, -1, -1,
                      jox__edt_message_menu_cb, &msg_menubar);
    msg_elems[1] = el(GUI_PAGE_E_TEXTF, "text", 328068, 1, "cbr12", nullptr, 0, -3, -3, -1, -1, nullptr, &msg_textf);
    msg_elems[1].frame = &sunken3;
    msg_elems[2] = el(GUI_PAGE_E_BUTTON, "close", 608585, 1, "cbr12", "Close", 0, -2, -1, -1, -1,
                      jox__edt_message_close_cb);
    msg_elems[3] = gui_page_e_struc{};

    // The layer label starts as 39 spaces. The buffer is static because the element keeps a
    // pointer to it after this function returns.
    static char blanks[40];
    std::memset(blanks, ' ', 39);
    blanks[39] = '\0';
    info_elems[0] = el(GUI_PAGE_E_LABELS, "layer", 608585, 2, "cbr12", blanks, 0, -1, -2, -1, -1);
    info_elems[0].resources = align33;
    info_elems[1] = el(GUI_PAGE_E_LABELS, "params", 608585, 1, "cbr12", " ", 0, -3, 45, -1, -1);
    info_elems[1].resources = align33;
    info_elems[1].frame = &sunken1;
    info_elems[2] = el(GUI_PAGE_E_LIST, "atr", 999980, 1, "cbr12", nullptr, 0, -3, 68, -1, -1, nullptr, &info_list);
    info_elems[3] = el(GUI_PAGE_E_LABELS, "net_name", 608585, 2, "cbr12", " ", 0, -3, -2, -1, -1);
    info_elems[3].resources = align33;
    info_elems[4] = el(GUI_PAGE_E_LIST, "net_atr", 999980, 1, "cbr12", nullptr, 0, -3, -3, -1, -1, nullptr,
                       &info_list);
    info_elems[5] = el(GUI_PAGE_E_BUTTON, "close", 608585, 1, "cbr12", "Close", 0, -2, -1, -1, -1,
                       jox__edt_popup_hide_cb);
    info_elems[6] = gui_page_e_struc{};
}

// Strips spaces, tabs and line ends at both ends. A text of only such characters, or an empty one,
// gives "".
std::string trim(const std::string &s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

/* Reads up to two numbers; the count read. */
int read_two(const std::string &text, double *p, double *q)
{
    // sscanf returns EOF (negative) on an empty text, which becomes 0. So "3" gives 1, "3 4" gives
    // 2, and "" or "x" gives 0.
    const int n = std::sscanf(text.c_str(), "%lf %lf", p, q);
    return n < 0 ? 0 : n;
}

/* The offset of a kind 1 (Dim) or 2 (Ang) input of length or angle p. */
void kind_offset(const jox_edt_win_struc *win, double p, double *ox, double *oy)
{
    // Dim: p is a length along the direction (dir_x, dir_y). For example, direction (3, 4) and p =
    // 10 give (6, 8). A zero direction falls back to the x axis.
    if (win->guide_kind == 1) {
        const double len = std::hypot((double)win->dir_x, (double)win->dir_y);
        if (len == 0) {
            *ox = p;
            *oy = 0;
        } else {
            *ox = win->dir_x * p / len;
            *oy = win->dir_y * p / len;
        }
    } else {
        // Ang: p is handed to jox__edt_angle_dir, which fills the offset.
        jox__edt_angle_dir(p, ox, oy);
    }
}

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. This keeps positive and negative
// sizes symmetric.
long long round_away(double v)
{
    return v < 0 ? -(long long)std::floor(-v + 0.5) : (long long)std::floor(v + 0.5);
}

/* A size in the editor's units (inch or mm) in world units, or false when
 * outside the coordinate range. */
bool size_to_world(const edt_struc *edt, double v, int *out)
{
    // Units 1 are millimetres and are turned into inches first. Other values are taken as inches.
    if (edt->units == 1)
        v /= 25.4;
    // One inch is 10160 * 1000 world units. For example, 0.5 inch gives 5,080,000, and 25.4 mm
    // gives 10,160,000. The product is held in long long so the range test sees values past int
    // before narrowing.
    const long long w = round_away(v * 1000.0 * 10160.0);
    if (w > DML_MAX_COORD || w < -DML_MAX_COORD)
        return false;
    *out = (int)w;
    return true;
}

/* A failed parse: the bell and the point text again. */
int parse_failed(int edt_num, int status)
{
    // Returns the given status, so E_OK lets the caller go on with no point. jox__edt_guide_parse
    // clears guide_present before parsing, so this redisplay empties guide_text.
    bell(50);
    jox__edt_guide_show_point(edt_num);
    return status;
}

// Absolute input. Dim and Ang need one number; otherwise two numbers are needed, read as x y, or
// in polar mode as angle in degrees then length. For example, "90 2" gives about (0, 2).
// Coordinate mode converts through the edt__gcoord converters, and size mode through
// size_to_world. Dim and Ang offsets are added to the base point.
int parse_absolute(int edt_num, edt_struc *edt, jox_edt_win_struc *win, const std::string &text, bool *got)
{
    double p = 0, q = 0;
    const int n = read_two(trim(text), &p, &q);
    double ox = 0, oy = 0;
    if ((win->guide_kind == 1 || win->guide_kind == 2) && n >= 1) {
        kind_offset(win, p, &ox, &oy);
    } else if (n == 2) {
        if (win->guide_mode & 2) {
            ox = q * std::cos(p * M_PI / 180.0);
            oy = q * std::sin(p * M_PI / 180.0);
        } else {
            ox = p;
            oy = q;
        }
    } else {
        // Too few numbers: the point is dropped and the bell rings, but the call still succeeds.
        return parse_failed(edt_num, E_OK);
    }
    int x = 0, y = 0;
    if (win->guide_coord) {
        int status = edt__gcoord_xd_to_x(edt_num, ox, 1, &x);
        if (status == E_OK)
            status = edt__gcoord_yd_to_y(edt_num, oy, 1, &y);
        if (status != E_OK)
            return parse_failed(edt_num, status);
    } else if (!size_to_world(edt, ox, &x) || !size_to_world(edt, oy, &y)) {
        return parse_failed(edt_num, E_OK);
    }
    if (win->guide_kind == 1 || win->guide_kind == 2) {
        // base_x was stored as x minus x_origin by jox__edt_guide_value, so adding x_origin back
        // gives the base in world units. For example, base 800 with origin 200 is world 1000.
        x += win->base_x + edt->x_origin;
        y += win->base_y + edt->y_origin;
    }
    win->guide_x = x;
    win->guide_y = y;
    win->guide_present = 1;
    *got = true;
    return E_OK;
}

// Incremental input is an offset from the marked point, or from the base point for Dim and Ang.
// Dim, Ang and polar values are first rewritten as an "x y" text. Each word then goes through
// edt__size_from_s_inchmm, so a single word moves only in x.
int parse_incremental(int edt_num, edt_struc *edt, jox_edt_win_struc *win, const std::string &in, bool *got)
{
    // The input is cut to 199 characters, so each word fits w1 and w2 and the rewritten text fits
    // buf.
    std::string text = trim(in.substr(0, 199));
    double p = 0, q = 0;
    const int n = read_two(text, &p, &q);
    char buf[200];
    if (win->guide_kind == 1 || win->guide_kind == 2) {
        // Dim and Ang need one number, while polar needs both angle and length.
        if (n < 1)
            return parse_failed(edt_num, E_OK);
        double ox = 0, oy = 0;
        kind_offset(win, p, &ox, &oy);
        std::snprintf(buf, sizeof(buf), "%lf %lf", ox, oy);
        text = buf;
    } else if (win->guide_mode & 2) {
        if (n < 2)
            return parse_failed(edt_num, E_OK);
        // Polar: p is the angle in degrees and q the length. For example, "0 5" becomes "5.000000
        // 0.000000".
        std::snprintf(buf, sizeof(buf), "%lf %lf", q * std::cos(p * M_PI / 180.0), q * std::sin(p * M_PI / 180.0));
        text = buf;
    }
    char w1[200] = "", w2[200] = "";
    const int words = std::sscanf(text.c_str(), "%199s %199s", w1, w2);
    if (words < 1)
        return parse_failed(edt_num, E_OK);
    int dx = 0, dy = 0;
    int status = edt__size_from_s_inchmm(edt_num, trim(w1).c_str(), 1, &dx);
    if (status == E_OK && words == 2)
        status = edt__size_from_s_inchmm(edt_num, trim(w2).c_str(), 1, &dy);
    if (status != E_OK)
        return parse_failed(edt_num, status);
    const bool kinded = win->guide_kind == 1 || win->guide_kind == 2;
    // The sum is done in long long, so an offset that leaves the coordinate range is refused
    // instead of wrapping. mark_x and mark_y are the marked point kept by
    // jox__edt_guide_push_point and jox__edt_guide_pop_point.
    const long long nx = (long long)(kinded ? win->base_x + edt->x_origin : win->mark_x) + dx;
    const long long ny = (long long)(kinded ? win->base_y + edt->y_origin : win->mark_y) + dy;
    if (nx > DML_MAX_COORD || nx < -DML_MAX_COORD || ny > DML_MAX_COORD || ny < -DML_MAX_COORD)
        return parse_failed(edt_num, E_OK);
    win->guide_x = (int)nx;
    win->guide_y = (int)ny;
    win->guide_present = 1;
    *got = true;
    return E_OK;
}

// The prompt before guide_text: Dim or Ang while a kind is set, otherwise "A L" in polar mode and
// "X Y" without it.
const char *kind_label(const jox_edt_win_struc *win)
{
    if (win->guide_kind == 1)
        return "Dim : ";
    if (win->guide_kind == 2)
        return "Ang : ";
    return (win->guide_mode & 2) ? "A L : " : "X Y : ";
}

// The list popup passes back as client the edt_num given to gui__util_list_popup in
// jox__edt_guide_spec_cb.
int spec_ok_cb(int client, const char *text)
{
    return jox__edt_guide_spec_ok(client, text);
}

// The order sets the index used by jox__edt_guide_spec_ok: 0 to 4 are profile points, 5 is the
// work layer centre and 6 is the datum. The translated names are compared there, so the two places
// must use the same texts.
const char *const spec_items[] = {"Profile center",      "Profile lower left", "Profile upper left",
                                  "Profile upper right", "Profile lower right", "Work layer center",
                                  "Step Datum"};

} // namespace

/* ---- messages ---- */

/* jox__edt_message
 *     A one-line message on the message button; without a window it goes to
 *     the standard output. */
int jox__edt_message(int edt_num, const char *text)
{
    // edt->message keeps the full text for jox__edt_get_message, while the label may get a
    // shortened copy.
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || !L_PTR(edt->message)) {
        gen__log_report("INTERNAL", "(L_PTR (edt->message)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // The text must be shorter than JOX_EDT_MESSAGE_LEN; a longer one is refused, not cut.
    if (STRLEN(text) >= JOX_EDT_MESSAGE_LEN) {
        gen__log_report("INTERNAL", "(STRLEN(mess) < MAX_EDT_MESSAGE_LEN) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // Without a window the text is printed on a line of its own; a null text is then ignored
    // without error.
    if (edt->page < 0) {
        if (L_PTR(text)) {
            std::fputs(text, stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
        return E_OK;
    }
    GEN_ASSERT(L_PTR(text), JOX_EDT_STATUS_ARG);
    std::snprintf(edt->message, JOX_EDT_MESSAGE_LEN + 1, "%s", text);
    char copy[JOX_EDT_MESSAGE_LEN + 1];
    // A separate copy, because gui__qt_fit_text may shorten it to the label's width while
    // edt->message must stay whole.
    std::snprintf(copy, sizeof(copy), "%s", text);
    void *outer = nullptr, *inner = nullptr;
    GEN_RAISE(gui__page_get_widget(edt->page, "main_mess", &outer, &inner));
    int shortened = 0;
    // The inner widget is measured when the page has one, else the outer one; the shortened flag
    // is not used.
    GEN_RAISE(gui__qt_fit_text(inner ? inner : outer, &shortened, copy));
    GEN_RAISE(set_label(edt->page, "main_mess", copy));
    return E_OK;
}

int jox__edt_message_fwd(int edt_num, const char *text)
{
    GEN_RAISE(jox__edt_message(edt_num, text));
    return E_OK;
}

// Appends the text and a line end to the Message Popup's text field. A null text adds only the
// line end, and nothing happens while the popup does not exist.
int jox__edt_set_info_text(int edt_num, const char *text)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    if (win->msg_page < 0)
        return E_OK;
    GEN_RAISE(gui__page_insert_text(win->msg_page, "text", text ? text : ""));
    GEN_RAISE(gui__page_insert_text(win->msg_page, "text", "\n"));
    return E_OK;
}

/* jox__edt_question
 *     Ok and Cancel over the editor window (or the page -edt_num). */
int jox__edt_question(int edt_num, const char *mess, int *ok_p)
{
    // Both pointers are checked before *ok_p is written, so a bad call leaves it untouched.
    if (!(L_PTR(mess) && L_PTR(ok_p))) {
        gen__log_report("INTERNAL", "(L_PTR (mess) && L_PTR (ok_p)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    *ok_p = 0;
    int pd = -1;
    // A negative edt_num names a page directly: -5 means page 5, with no editor record looked up.
    if (edt_num < 0) {
        pd = -edt_num;
    } else {
        edt_struc *edt = nullptr;
        JOX_EDT_CHECK(edt_num, &edt, nullptr);
        pd = edt->page;
    }
    void *w = nullptr;
    GEN_RAISE(gui__page_get_main_widget(pd, &w));
    // Starts at 1 so that only a returned 0 sets *ok_p; 1 leaves it 0, and any other index fails.
    int index = 1;
    GEN_RAISE(gui__qt_ok_cancel_box(w, gen__nls_nlst(mess), 0, 2, nullptr, 1, nullptr, &index));
    if (index == 0)
        *ok_p = 1;
    else if (index != 1)
        GEN_ASSERT(0, JOX_EDT_STATUS_ARG);
    return E_OK;
}

void jox__edt_report_error(int edt_num, int status)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        return;
    }
    // Without a window nothing is shown or logged for the status.
    if (edt->page >= 0)
        jox__edt_error_box(edt_num, edt->page, status);
}

/* jox__edt_error_box
 *     The text of a status with its extended text in a message box; the
 *     extended text ".no.text.no.text.123" shows nothing. */
int jox__edt_error_box(int, int pd, int status)
{
    char buf[1000] = "";
    gen__err_status_text(status, buf);
    const char *ext = gen__err_ext_get(status);
    if (L_PTR(ext) && ext[0] != '\0') {
        // JOX_EDT_NO_TEXT silences the whole report: no log, bell or box. The extended text is
        // still reset, so it does not cling to the next status.
        if (std::strcmp(ext, JOX_EDT_NO_TEXT) == 0) {
            gen__err_ext_reset();
            return E_OK;
        }
        // The extended text goes on a new line after the status text. The result is cut to the
        // 1000-byte buffer.
        std::string t = std::string(buf) + "\n" + ext;
        std::snprintf(buf, sizeof(buf), "%s", t.c_str());
    }
    // Reset on every path, so the next error box never shows this status's extended text.
    gen__err_ext_reset();
    gen__log_report("ERROR", "%s", buf);
    bell(10);
    void *w = nullptr;
    // The log and bell come before the widget lookup, so they happen even when no box can be
    // shown.
    if (gui__page_get_main_widget(pd, &w) != E_OK || w == nullptr) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    GEN_RAISE(gui__qt_message_box(w, gen__nls_nlst(buf), 0, 2, nullptr));
    return E_OK;
}

// A page error routine. The page's data gives the editor number, and a failed lookup is only
// logged, so E_OK is always returned.
int jox__edt_page_err_act(int pd, const char *, int status)
{
    int edt_num = -1;
    if (gui__page_get_data(pd, &edt_num) != E_OK) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        return E_OK;
    }
    jox__edt_error_box(edt_num, pd, status);
    return E_OK;
}

/* jox__edt_get_resp_opt
 *     The chosen option of a response, or with the several flag the bit mask
 *     of the chosen options. */
int jox__edt_get_resp_opt(const gui_page_resp_struc *resp, int several, int *opt_p)
{
    // With several set, each chosen option i sets bit 1 << i: options {0, 1} give 3. Options are
    // limited to 0..31 so the shift stays inside an int. Without several, exactly one option must
    // be chosen.
    GEN_ASSERT(L_PTR(resp) && L_PTR(opt_p), JOX_EDT_STATUS_ARG);
    const int num_opts = resp->r.opt.num;
    GEN_ASSERT(num_opts >= 0 && num_opts < 32, JOX_EDT_STATUS_ARG);
    if (several) {
        int mask = 0;
        for (int i = 0; i < num_opts; i++) {
            const int *opts = resp->r.opt.opts;
            GEN_ASSERT(opts[i] >= 0 && opts[i] < 32, JOX_EDT_STATUS_ARG);
            mask |= 1 << opts[i];
        }
        *opt_p = mask;
        return E_OK;
    }
    GEN_ASSERT(num_opts == 1, JOX_EDT_STATUS_ARG);
    *opt_p = resp->r.opt.opts[0];
    return E_OK;
}

int jox__edt_resp_text(const gui_page_resp_struc *resp, char **text_p)
{
    // Hands back the response's own text pointer, not a copy, so it lasts only as long as the
    // response does.
    GEN_ASSERT(L_PTR(resp) && L_PTR(text_p), JOX_EDT_STATUS_ARG);
    *text_p = resp->r.textf.text;
    return E_OK;
}

/* ---- the guide line ---- */

const gui_page_e_struc *jox__edt_guide_elements(void)
{
    build_tables();
    return guide_elems;
}

const gui_page_e_struc *jox__edt_message_elements(void)
{
    build_tables();
    return msg_elems;
}

// Shows the label beside the guide, stores the guide state and point, and shows the point. It then
// sets the sensitivity of the mode, special and text elements from active, and resets the kind to
// plain.
int jox__edt_set_guide(int edt_num, const char *label, int active, int present, int coord, int x, int y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (edt == nullptr || win == nullptr || !L_PTR(label)) {
        gen__log_report("INTERNAL", "(L_PTR (edt) && L_PTR (label)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    GEN_ASSERT(STRLEN(label) < JOX_EDT_ACT_MESS_LEN, JOX_EDT_STATUS_ARG);
    // Without a window it returns before any state is stored, so the stored guide fields keep
    // their old values.
    if (edt->page < 0)
        return E_OK;
    char buf[500];
    const char *t = gen__nls_nlst(label);
    // Translations longer than 499 bytes are logged and then cut by the snprintf below.
    if (STRLEN(t) > sizeof(buf) - 1)
        gen__log_report("INTERNAL", "(STRLEN(gen__nls_nlst((label))) <= (sizeof(buf)-1)) at %s %d\n", __FILE__,
                        __LINE__);
    std::snprintf(buf, sizeof(buf), "%s", t);
    std::string shown = std::string(buf) + " ";
    GEN_RAISE(set_label(edt->page, "guide_label", shown.c_str()));
    win->guide_active = active;
    win->guide_present = present;
    win->guide_coord = coord;
    win->guide_x = x;
    win->guide_y = y;
    // The point is shown before the sensitivity change, and jox__edt_guide_show_point does nothing
    // while guide_active is 0.
    GEN_RAISE(jox__edt_guide_show_point(edt_num));
    for (const char *name : {"guide_mode", "guide_spec", "guide_text"})
        GEN_RAISE(gui__page_set_sensitivity(edt->page, name, active ? 1 : 0));
    // Kind 0 with base 0 drops any Dim or Ang input left from an earlier guide and puts back the
    // plain prompt.
    GEN_RAISE(jox__edt_guide_value(edt_num, 0, 0, 0, 0, 0));
    return E_OK;
}

// An active guide in coordinate mode, with no point yet.
int jox__edt_guide(int edt_num, const char *label)
{
    GEN_RAISE(jox__edt_set_guide(edt_num, label, 1, 0, 1, 0, 0));
    return E_OK;
}

int jox__edt_guide_value(int edt_num, int kind, int x, int y, int dx, int dy)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    // The base is kept relative to the origin, and the parsers add x_origin and y_origin back. x =
    // 1000 with origin 200 is stored as 800.
    win->base_x = x - edt->x_origin;
    win->base_y = y - edt->y_origin;
    win->dir_x = dx;
    win->dir_y = dy;
    // The prompt is rewritten only when the kind changes. jox__edt_guide_mode_cb rewrites it for
    // mode changes.
    if (kind != win->guide_kind) {
        win->guide_kind = kind;
        if (edt->page >= 0)
            GEN_RAISE(set_label(edt->page, "guide_text_label", gen__nls_nlst(kind_label(win))));
    }
    return E_OK;
}

int jox__edt_guide_is_active(int edt_num, int *flag_p)
{
    edt_struc *edt = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, nullptr);
    GEN_ASSERT(L_PTR(flag_p), JOX_EDT_STATUS_ARG);
    *flag_p = 0;
    // Activity is read from guide_text's sensitivity, which jox__edt_set_guide sets from active.
    // Without a window the result is 0.
    if (edt->page >= 0)
        GEN_RAISE(gui__page_get_sensitive(edt->page, "guide_text", flag_p));
    return E_OK;
}

/* jox__edt_guide_show_point
 *     The guide point in guide_text: coordinates or lengths, empty without a
 *     point or in incremental mode. */
int jox__edt_guide_show_point(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    // An inactive guide leaves guide_text as it is instead of emptying it.
    if (edt->page < 0 || !win->guide_active)
        return E_OK;
    std::string text;
    // Incremental mode always shows an empty field, since its input is an offset from the mark,
    // not a point.
    if (win->guide_present && !(win->guide_mode & 1)) {
        char sx[64] = "", sy[64] = "";
        if (win->guide_coord) {
            GEN_RAISE(edt__gcoord_x_to_s(edt_num, win->guide_x, 1, sx));
            GEN_RAISE(edt__gcoord_y_to_s(edt_num, win->guide_y, 1, sy));
        } else {
            GEN_RAISE(edt__size_to_s_inchmm(edt_num, win->guide_x, 1, sx));
            GEN_RAISE(edt__size_to_s_inchmm(edt_num, win->guide_y, 1, sy));
        }
        text = std::string(sx) + " " + sy;
    }
    GEN_RAISE(gui__page_set_text(edt->page, "guide_text", text.c_str()));
    return E_OK;
}

int jox__edt_guide_show_point_fwd(int edt_num)
{
    GEN_RAISE(jox__edt_guide_show_point(edt_num));
    return E_OK;
}

/* jox__edt_guide_parse
 *     Reads a typed input by the guide mode; *done_p is 1 when a guide point
 *     resulted. */
int jox__edt_guide_parse(int edt_num, const char *text, int *done_p)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    GEN_ASSERT(L_PTR(done_p), JOX_EDT_STATUS_ARG);
    *done_p = 0;
    if (edt->page < 0 || !win->guide_active)
        return E_OK;
    // Cleared first, so any failed parse leaves no guide point behind.
    win->guide_present = 0;
    bool got = false;
    const std::string t = text ? text : "";
    if (win->guide_mode & 1)
        GEN_RAISE(parse_incremental(edt_num, edt, win, t, &got));
    else
        GEN_RAISE(parse_absolute(edt_num, edt, win, t, &got));
    *done_p = got ? 1 : 0;
    return E_OK;
}

/* jox__edt_guide_exec
 *     Parses guide_text and sends the point to main_da as a press of the
 *     button, never snapped. */
int jox__edt_guide_exec(int edt_num, int button)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    if (edt->page < 0)
        return E_OK;
    char text[200] = "";
    GEN_RAISE(gui__page_get_text(edt->page, "guide_text", text, sizeof(text)));
    int done = 0;
    GEN_RAISE(jox__edt_guide_parse(edt_num, text, &done));
    if (!done)
        return E_OK;
    // Snapping is turned off just for the sent event so the typed point reaches main_da exactly.
    // It is restored before the status is raised, so a failed send still restores it.
    const int grid = win->snap_grid, mode = win->snap_mode;
    win->snap_grid = 0;
    win->snap_mode = 0;
    const int status =
        gui__page_draw_send_event(edt->page, "main_da", button, 0, 0, win->guide_x, win->guide_y);
    win->snap_grid = grid;
    win->snap_mode = mode;
    GEN_RAISE(status);
    return E_OK;
}

// Pressing Enter in guide_text: the point goes out as button 1 and focus returns to the drawing
// area. drop_next_event is set after both.
int jox__edt_guide_text_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_RAISE(jox__edt_guide_exec(edt_num, 1));
    GEN_RAISE(gui__page_set_focus(pd, "main_da"));
    win->drop_next_event = 1;
    return E_OK;
}

// The exec button sends the point as button 2.
int jox__edt_guide_exec_cb(int pd, const char *, gui_page_resp_struc *)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    GEN_RAISE(jox__edt_guide_exec(edt_num, 2));
    return E_OK;
}

/* The routine of guide_mode: incremental and polar bits. */
int jox__edt_guide_mode_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int mode = 0;
    GEN_RAISE(jox__edt_get_resp_opt(resp, 1, &mode));
    // Choosing the same mode again does nothing, so the stack of marked points survives.
    if (mode == win->guide_mode)
        return E_OK;
    // The mark is drawn only in incremental mode. It is erased before that bit is left and drawn
    // after it is set, and any change empties the point stack.
    if (!(mode & 1))
        GEN_RAISE(edt__gdisp_mark_draw(edt_num, 0));
    win->guide_mode = mode;
    GEN_RAISE(jox__edt_guide_clear_points(edt_num));
    if (mode & 1)
        GEN_RAISE(edt__gdisp_mark_draw(edt_num, 1));
    GEN_RAISE(set_label(pd, "guide_text_label", gen__nls_nlst(kind_label(win))));
    return E_OK;
}

// Moves the mark to (x, y), erasing and redrawing it. In incremental mode the old mark is first
// pushed, growing the stack by one element each time. When realloc fails, the old array stays in
// win->points.
int jox__edt_guide_push_point(int edt_num, int x, int y)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    if (win->guide_mode & 1) {
        auto *p = static_cast<jox_edt_point_struc *>(
            GEN_REALLOC(win->points, (size_t)(win->num_points + 1) * sizeof(jox_edt_point_struc)));
        if (!L_PTR(p)) {
            gen__log_report("INTERNAL", "(L_PTR (p)) at %s %d\n", __FILE__, __LINE__);
            return JOX_EDT_STATUS_ARG;
        }
        win->points = p;
        win->points[win->num_points++] = jox_edt_point_struc{win->mark_x, win->mark_y};
    }
    GEN_RAISE(edt__gdisp_mark_draw(edt_num, 0));
    win->mark_x = x;
    win->mark_y = y;
    GEN_RAISE(edt__gdisp_mark_draw(edt_num, 1));
    return E_OK;
}

// Puts back the mark pushed last, and does nothing on an empty stack. The array is freed when the
// last point is taken.
int jox__edt_guide_pop_point(int edt_num)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    if (win->num_points <= 0)
        return E_OK;
    GEN_RAISE(edt__gdisp_mark_draw(edt_num, 0));
    const jox_edt_point_struc p = win->points[--win->num_points];
    win->mark_x = p.x;
    win->mark_y = p.y;
    GEN_RAISE(edt__gdisp_mark_draw(edt_num, 1));
    if (win->num_points == 0) {
        GEN_FREE(win->points);
        win->points = nullptr;
    }
    return E_OK;
}

// Empties the stack without touching the mark or its drawing.
int jox__edt_guide_clear_points(int edt_num)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    if (win->points)
        GEN_FREE(win->points);
    win->points = nullptr;
    win->num_points = 0;
    return E_OK;
}

/* ---- the Special Coordinates Popup ---- */

int jox__edt_guide_spec_cb(int pd, const char *, gui_page_resp_struc *)
{
    // The names are translated, and jox__edt_guide_spec_ok compares the chosen text with the same
    // translations.
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    const char *items[7];
    for (int i = 0; i < 7; i++)
        items[i] = gen__nls_nlst(spec_items[i]);
    gui_util_list_ext_struc ext{};
    ext.title = "Special Coordinates Popup";
    ext.ok_cb = spec_ok_cb;
    ext.sel_mode = 0;
    // edt_num goes in as the client, so spec_ok_cb gets it back with the choice.
    GEN_RAISE(gui__util_list_popup(pd, "guide_spec", items, 7, edt_num, &ext));
    return E_OK;
}

/* jox__edt_guide_spec_ok
 *     The point of a chosen special coordinate becomes the guide point. */
int jox__edt_guide_spec_ok(int edt_num, const char *choice)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    int ind = -1;
    for (int i = 0; i < 7 && ind < 0 && L_PTR(choice); i++)
        if (std::strcmp(choice, gen__nls_nlst(spec_items[i])) == 0)
            ind = i;
    // A choice that matches none of the names, or a null one, fails here.
    GEN_ASSERT(ind >= 0, JOX_EDT_STATUS_ARG);
    int type = 0;
    GEN_RAISE(get_int(edt->stpid, "type", &type));
    // The profile points and the datum exist only when edt->stpid is of the step type; otherwise
    // the bell rings.
    const bool step = type == DML_ENT_TYPE_STP;
    mat_limits_struc lim{};
    bool ok = false;
    int x = 0, y = 0;
    if (ind <= 4) {
        ok = step && dml__stp_limits(edt->stpid, &lim) == E_OK && lim.x_min <= lim.x_max && lim.y_min <= lim.y_max;
        if (ok) {
            // Centres are summed in double so large limits do not overflow int; the cast then cuts
            // toward zero. For example, x_min -3 and x_max 0 give -1.5, then -1. Limits with min
            // above max count as empty and ring the bell.
            const int xs[5] = {(int)(((double)lim.x_min + lim.x_max) * 0.5), lim.x_min, lim.x_min, lim.x_max, lim.x_max};
            const int ys[5] = {(int)(((double)lim.y_min + lim.y_max) * 0.5), lim.y_min, lim.y_max, lim.y_max, lim.y_min};
            x = xs[ind];
            y = ys[ind];
        }
    } else if (ind == 5) {
        if (edt->work_lyr != NULL_DID) {
            dml_data_arg arg = DML_ARG("limits", &lim);
            ok = dml__data_get(edt->work_lyr, &arg, 1) == E_OK && lim.x_min <= lim.x_max && lim.y_min <= lim.y_max;
            x = (int)(((double)lim.x_min + lim.x_max) * 0.5);
            y = (int)(((double)lim.y_min + lim.y_max) * 0.5);
        }
    } else {
        ok = step && get_int(edt->stpid, "x_datum", &x) == E_OK && get_int(edt->stpid, "y_datum", &y) == E_OK;
    }
    if (!ok) {
        bell(50);
        return E_OK;
    }
    // A special coordinate is always a coordinate-mode point and makes the guide active.
    win->guide_active = 1;
    win->guide_present = 1;
    win->guide_coord = 1;
    win->guide_x = x;
    win->guide_y = y;
    GEN_RAISE(jox__edt_guide_show_point(edt_num));
    return E_OK;
}

/* ---- the Features Information Popup ---- */

int jox__edt_create_info_popup(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    // Creates the popup once: a second call fails while info_page is set.
    GEN_ASSERT(win->info_page == -1, JOX_EDT_STATUS_ARG);
    build_tables();
    // Static, so the page handed over stays valid after this call returns.
    static gui_page_struc page;
    page = popup_page(328068, jox__edt_popup_hide_cb);
    GEN_RAISE(jox__edt_create_popup(edt_num, edt->page, "overview_da", &page, info_elems,
                                    "Features Information Popup", 0, 0, 0, 0, &win->info_page, 0));
    return E_OK;
}

// Chooses which popup jox__edt_show_info_page opens: 1 the EDA component popup, 0 the Features
// Information Popup.
int jox__edt_set_comp_message(int edt_num, int flag)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    win->comp_message = flag ? 1 : 0;
    return E_OK;
}

int jox__edt_show_feat_info(int edt_num, int lyrid, const dml_f_struc *f)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    // Reset on every call, even without the popup, so the next request shows feature information.
    win->comp_message = 0;
    if (win->info_page < 0)
        return E_OK;
    const int pd = win->info_page;
    char *desc = nullptr;
    GEN_RAISE(edt__mess_feat_info(edt_num, lyrid, f, &desc));
    // desc is freed before the label status is raised, so a failed label does not leak it.
    const int status = set_label(pd, "params", desc ? desc : "");
    if (desc)
        GEN_FREE(desc);
    GEN_RAISE(status);
    win->info_lyr = lyrid;
    GEN_RAISE(jox__edt_set_layer_label(edt_num));

    GEN_RAISE(gui__page_list_clear(pd, "atr"));
    int atrid = NULL_DID;
    if (get_int(lyrid, "job_atrid", &atrid) != E_OK) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    static dml_fatr_struc fatr;
    fatr.num_val = 0;
    // A null feature, or one without attributes, leaves the atr list empty.
    if (L_PTR(f) && dml__fatr_get_f(lyrid, -1, f->ind, &fatr) == E_OK) {
        for (int i = 0; i < fatr.num_val; i++) {
            dml_atr_elem *elem = nullptr;
            if (dml__atr_get_elem(atrid, fatr.val[i].atr_num, &elem) != E_OK || !L_PTR(elem)) {
                gen__log_report("INTERNAL", "(L_PTR (elem)) at %s %d\n", __FILE__, __LINE__);
                return JOX_EDT_STATUS_ARG;
            }
            char line[LEN_DESC + 1];
            const dml_fatr_u &u = fatr.val[i].u;
            switch (elem->type) {
            case DML_ATR_TYPE_BOL:
                std::snprintf(line, sizeof(line), "%s", elem->name);
                break;
            case DML_ATR_TYPE_TXT: {
                const char *txt = nullptr;
                dml__fatr_get_txt(lyrid, u.tind, &txt);
                GEN_ASSERT(L_PTR(txt), JOX_EDT_STATUS_ARG);
                std::snprintf(line, sizeof(line), "%s = %s", elem->name, txt);
                break;
            }
            case DML_ATR_TYPE_OPT:
                std::snprintf(line, sizeof(line), "%s = %s", elem->name,
                              u.o >= 0 && u.o < elem->u.o.num_opts ? elem->u.o.opts[u.o] : "");
                break;
            case DML_ATR_TYPE_INT:
                std::snprintf(line, sizeof(line), "%s = %d", elem->name, u.i);
                break;
            case DML_ATR_TYPE_FLT:
                std::snprintf(line, sizeof(line), "%s = %f", elem->name, (double)u.f);
                break;
            default:
                GEN_ASSERT(0, JOX_EDT_STATUS_ARG);
            }
            GEN_RAISE(gui__page_list_add(pd, "atr", line, 0));
        }
    }
    GEN_RAISE(gui__page_list_clear(pd, "net_atr"));
    int edaid = NULL_DID;
    // The net list is cleared in every case; without EDA data for the step the net name label is
    // left as it was.
    if (dml__eda_get_edaid(edt->stpid, &edaid) != E_OK || edaid == NULL_DID)
        return E_OK;
    GEN_RAISE(set_label(pd, "net_name", gen__nls_nlst("No NET Information")));
    return E_OK;
}

/* ---- message line, Message Popup and window close ---- */

int jox__edt_message_click_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    // Event state bit 1, from the widget or the event, opens the information popup; otherwise the
    // Message Popup opens when it exists.
    JOX_EDT_OF_PAGE(pd, edt_num, edt, win);
    int state = 0;
    if (L_PTR(resp) && L_PTR(resp->widget))
        gui__qt_get_event_state(resp->widget, &state);
    if (L_PTR(resp) && L_PTR(resp->event))
        state |= resp->event->state;
    if (state & 1)
        GEN_RAISE(jox__edt_show_info_page(edt_num));
    else if (win->msg_page >= 0)
        GEN_RAISE(gui__page_show(win->msg_page));
    return E_OK;
}

int jox__edt_show_info_page(int edt_num)
{
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, nullptr, &win);
    // When comp_message is set, the EDA component popup is refreshed first and then shown. It must
    // exist after the refresh.
    if (win->comp_message) {
        const edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
        if (!L_PTR(eda_page)) {
            gen__log_report("INTERNAL", "(L_PTR(edt->g.eda.page)) at %s %d\n", __FILE__, __LINE__);
            return JOX_EDT_STATUS_ARG;
        }
        GEN_RAISE(edt__eda_info_popup_refresh(edt_num));
        if (eda_page->info_page < 0) {
            gen__log_report("INTERNAL", "(page_num != -1) at %s %d\n", __FILE__, __LINE__);
            return JOX_EDT_STATUS_ARG;
        }
        GEN_RAISE(gui__page_show(eda_page->info_page));
        return E_OK;
    }
    if (win->info_page < 0) {
        gen__log_report("INTERNAL", "(page_num != -1) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    // The layer label is refreshed each time before the Features Information Popup is shown.
    GEN_RAISE(jox__edt_set_layer_label(edt_num));
    GEN_RAISE(gui__page_show(win->info_page));
    return E_OK;
}

int jox__edt_message_menu_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), JOX_EDT_MSG_STATUS_ARG);
    // Id 0 is accepted without action; ids 1 and 2 are the Goto Line and Search items of
    // msg_edit_items.
    switch (resp->r.menubar.id) {
    case 0:
        return E_OK;
    case 1:
        GEN_RAISE(gui__page_goto_line_popup(pd));
        return E_OK;
    case 2:
        GEN_RAISE(gui__page_search_popup(pd));
        return E_OK;
    default:
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_MSG_STATUS_ARG;
    }
}

// Only hides the Message Popup, so its text stays for the next showing.
int jox__edt_message_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* jox__edt_page_close_cb
 *     The window's close box: the editor command "editor_page_close". */
int jox__edt_page_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    // The close box runs the "editor_page_close" command instead of hiding or destroying the page
    // here.
    const int edt_num = jox__edt_of_page(pd);
    JOX_EDT_CHECK(edt_num, nullptr, nullptr);
    GEN_RAISE(jox__comm_exec(edt_num, "editor_page_close"));
    return E_OK;
}

int jox__edt_show_units_options(int edt_num)
{
    edt_struc *edt = nullptr;
    jox_edt_win_struc *win = nullptr;
    JOX_EDT_CHECK(edt_num, &edt, &win);
    if (win->control_page < 0)
        return E_OK;
    // Units must be 0 or 1, the values size_to_world knows; the outline mode option is set only
    // when an EDA page exists.
    if (edt->units != 0 && edt->units != 1) {
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    GEN_RAISE(set_option(win->control_page, "units", edt->units));
    if (L_PTR(edt->eda_page))
        GEN_RAISE(set_option(win->control_page, "display_comp_outline_mode", edt->eda_page->outline_mode));
    return E_OK;
}

// Hands out the editor's own buffer, which holds the last full message, not a copy.
int jox__edt_get_message(int edt_num, char **buf_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(buf_p) && edt != nullptr && L_PTR(edt->message))) {
        gen__log_report("INTERNAL", "(L_PTR(buf_p) && L_PTR(edt) && L_PTR(edt->message)) at %s %d\n", __FILE__,
                        __LINE__);
        return JOX_EDT_STATUS_ARG;
    }
    *buf_p = edt->message;
    return E_OK;
}

int jox__edt_keep_value(int value)
{
    kept_value = value;
    return E_OK;
}

int jox__edt_keep_value2(int value)
{
    kept_value2 = value;
    return E_OK;
}

int jox__edt_nothing(void)
{
    return E_OK;
}

// The number of bells rung so far through bell().
int jox__edt_bells(void)
{
    return bells;
}

/* Hides the popup of the page (its "Close" button and close box). */
int jox__edt_popup_hide_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}
