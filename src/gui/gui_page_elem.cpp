/* gui_page_elem.cpp
 *     Element access by page number and element name: lookup, texts, options,
 *     sensitivity, colours, units, focus, widgets and drawing areas; the
 *     response records handed to element routines, and the routines the
 *     toolkit calls for each element type. */
#include "gui_page_p.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// True when i lies in 0 to n-1; for example IS_BOUNDED(3, 3) is false, so it guards indexes into
// arrays of n entries.
#define IS_BOUNDED(i, n) ((i) >= 0 && (i) < (n))

namespace
{

// Number reader registered by gui__page_set_num_cb; gui__page_norm_number needs it for any text
// that is not a plain decimal number and rejects the call while it is null.
gui_page_num_rtn num_rtn = nullptr;
int note_flag = 0;
// Holds at most 100 characters of the note text plus the terminating NUL; gui__page_set_note_text
// never writes past index 100.
char note_text[101];
// Set by gui__page_set_fallback_cb only while it is still null.
gui_page_cb fallback_cb = nullptr;

// Compares two NUL-terminated names, folding only ASCII A to Z to lower case, so "Width" equals
// "wIDTH" but other letters must match byte for byte. Other bytes are compared as unsigned char
// values.
bool name_eq_nc(const char *a, const char *b)
{
    for (;; a++, b++) {
        const int ca = (*a >= 'A' && *a <= 'Z') ? *a - 'A' + 'a' : (unsigned char)*a;
        const int cb = (*b >= 'A' && *b <= 'Z') ? *b - 'A' + 'a' : (unsigned char)*b;
        if (ca != cb)
            return false;
        // Both characters are equal here, so reaching the end of a means the end of b too and the
        // names match.
        if (*a == 0)
            return true;
    }
}

// Declares ep as the element named name on page pd and returns GUI_PAGE_STATUS_ARG from the
// calling function when the lookup fails, so it fits only in functions returning a status; ep
// points into the page's element array.
#define ELEMENT(ep, pd, name)                                                                                          \
    gui_page_elem_struc *ep = gui_page_element(pd, name);                                                              \
    if (ep == nullptr)                                                                                                 \
    return GUI_PAGE_STATUS_ARG

/* Changes a widget with the page's element routines held off. */
struct Quiet {
    // The busy flag also gates routine_element: while it is cleared, every element routine the
    // toolkit calls returns at once, so changes the program makes itself do not reach the page's
    // routines. The destructor restores the saved value, so nested uses keep the outer state.
    explicit Quiet(int pd) : page(&gui_pages[pd]), was(page->busy) { page->busy = 0; }
    ~Quiet() { page->busy = was; }
    gui_page_rec_struc *page;
    unsigned char was;
};

// Accepts an optional sign, decimal digits and at most one point, with at least one digit: "-1.5",
// "+3" and "7." pass, while "", "+", ".", "1.2.3" and "1e3" fail.
bool is_number(const char *t)
{
    const char *p = t;
    if (*p == '-' || *p == '+')
        p++;
    int digits = 0, points = 0;
    for (; *p; p++) {
        if (*p >= '0' && *p <= '9')
            digits++;
        else if (*p == '.' && points == 0)
            points++;
        else
            return false;
    }
    return digits > 0;
}

/* Reads a text field's text into a response, normalising a units field. */
int read_text(gui_page_elem_struc *ep, char **text_p)
{
    *text_p = nullptr;
    // Only text fields reach here; read_text reads the text widget of the textf part of the
    // element union.
    void *w = ep->ext.textf.w_text;
    GEN_ASSERT(w != NULL, GUI_PAGE_STATUS_ARG);
    char *text = nullptr;
    int len = 0;
    GEN_RAISE(gui__qt_get_text(w, &text, &len));
    // A field with a units kind holding non-empty text is normalised through
    // gui__page_norm_number; an empty text skips normalisation and is returned as a copy.
    if (ep->ext.textf.units_kind && !STREMPTY(text)) {
        char *norm = nullptr;
        const int status = gui__page_norm_number(text, &norm);
        GEN_FREE(text);
        // The widget text has already been freed, so on failure the response keeps a null text and
        // the field is left unchanged.
        if (status != E_OK)
            return status;
        {
            // The normalised text is written back into the field so it shows what the routine
            // receives; Quiet keeps that write from calling the page's routines again.
            Quiet q(ep->pd);
            gui__qt_set_text(w, norm);
        }
        *text_p = norm;
        return E_OK;
    }
    // The text from the toolkit may be null; gui_page_copy_text turns that into an allocated empty
    // string, so a successful response carries a text.
    char *new_text = gui_page_copy_text(text);
    if (text)
        GEN_FREE(text);
    GEN_ASSERT(L_PTR(new_text), GUI_PAGE_STATUS_ALLOC);
    *text_p = new_text;
    return E_OK;
}

// Clears the whole response first, so counts such as r.opt.num and r.list.num start at zero and
// every unfilled pointer is null for gui__page_free_resp; then fills the fields shared by all
// element types.
void head(const gui_page_elem_struc *ep, gui_page_resp_struc *resp, void *w, int value)
{
    std::memset(resp, 0, sizeof(*resp));
    resp->type = (int)ep->type;
    resp->client_data = ep->client_data;
    resp->widget = w;
    resp->value = value;
}

/* The element whose widgets include w, for a routine the toolkit calls. */
gui_page_elem_struc *routine_element(void *w, int pd, unsigned int type)
{
    // A page number out of range is reported by GEN_CHECK and the event is dropped.
    if (!GEN_CHECK(IS_BOUNDED(pd, num_gui_pages)))
        return nullptr;
    gui_page_rec_struc *pg = &gui_pages[pd];
    // A page that is not busy, including one whose busy flag Quiet has cleared, gets no element
    // routine calls.
    if (!pg->busy)
        return nullptr;
    gui_page_elem_struc *ep = gui_page_elem_by_widget(pg, type, w);
    // When no element matches, ie is set to the element count so the check below reports the miss
    // and returns null.
    const int ie = ep ? ep->index : pg->num_elements, ne = pg->num_elements;
    if (!GEN_CHECK(ie < ne))
        return nullptr;
    return ep;
}

/* Calls an element routine and hands its status to the error routine. */
void call(gui_page_cb rtn, int pd, const char *name, gui_page_resp_struc *resp)
{
    // Element types without a registered routine simply ignore the event.
    if (rtn == nullptr)
        return;
    char n[GUI_PAGE_NAME_LEN + 1];
    // The routine gets its own copy of the name, cut to GUI_PAGE_NAME_LEN characters, so it cannot
    // alter the element's stored name through the pointer; its returned status goes to
    // gui_page_report_status with that same copy.
    std::snprintf(n, sizeof(n), "%s", name);
    gui_page_report_status(pd, n, rtn(pd, n, resp));
}

int units_label(gui_page_elem_struc *ep, int units, int kind)
{
    // 16 bytes hold every label of gui__page_units_text, the longest being "mm^2" and "my^2" with
    // their NUL.
    char buf[16];
    GEN_RAISE(gui__page_units_text(units, kind, buf));
    // The pair list ends with a null entry, and the count 1 names the single resource to apply.
    const gui_page_res_struc pairs[2] = {{"text", (intptr_t)buf}, {nullptr, 0}};
    gui__xm_set_values(ep->ext.textf.w_units, nullptr, pairs, 1);
    return E_OK;
}

} // namespace

/* ---- lookup ---- */

gui_page_elem_struc *gui_page_element(int pd, const char *name)
{
    // Resolves name to an index with the same case-insensitive, first-match rule and maps it to
    // the element record; null for an unknown name.
    int ie;
    if (gui__page_find_element(pd, name, &ie) != E_OK)
        return nullptr;
    return &gui_pages[pd].elements[ie];
}

// Returns an allocated copy of t, with a null t copied as an empty string; null only when
// allocation fails. The caller frees it with GEN_FREE.
char *gui_page_copy_text(const char *t)
{
    const size_t n = std::strlen(t ? t : "");
    char *c = static_cast<char *>(GEN_MALLOC(n + 1));
    if (c)
        std::memcpy(c, t ? t : "", n + 1);
    return c;
}

// Finds the element of a page that owns widget w, matching the element type against type, except
// that a request for GUI_PAGE_E_BUTTON also accepts pixmap buttons and arrows.
gui_page_elem_struc *gui_page_elem_by_widget(gui_page_rec_struc *pg, unsigned int type, void *w)
{
    if (!L_PTR(w))
        return nullptr;
    /* the reporting widget itself first, then its parent (a button of a
     * group, the slider of a scale, a field inside its row) */
    void *up = gui__qt_get_parent(w);
    // w is tried against every element before its parent is tried, so an element whose own widget
    // is w wins over one that only contains it.
    for (void *target : {w, up}) {
        if (!L_PTR(target))
            continue;
        for (int i = 0; i < pg->num_elements; i++) {
            gui_page_elem_struc *ep = &pg->elements[i];
            const bool button =
                ep->type == GUI_PAGE_E_BUTTON || ep->type == GUI_PAGE_E_PIXBUTTON || ep->type == GUI_PAGE_E_ARROW;
            if (type != ep->type && !(type == GUI_PAGE_E_BUTTON && button))
                continue;
            // Each element offers up to three widgets: its inner widget and two type-specific
            // ones. The defaults read the text-field part of the union and are replaced below for
            // every other type, so only text fields use their text and button widgets.
            void *ws[] = {ep->w_int, ep->ext.textf.w_text, ep->ext.textf.w_button};
            if (ep->type == GUI_PAGE_E_LIST) {
                ws[1] = ep->ext.list.w_list;
                ws[2] = ep->ext.list.w_filter;
            } else if (ep->type == GUI_PAGE_E_OPTION) {
                ws[1] = ep->ext.opt.w_group;
                ws[2] = ep->ext.opt.w_combo;
            } else if (ep->type == GUI_PAGE_E_SCALE) {
                ws[1] = ep->ext.scale.w_slider;
                ws[2] = nullptr;
            } else if (ep->type != GUI_PAGE_E_TEXTF) {
                ws[1] = ws[2] = nullptr;
            }
            // The L_PTR test keeps a null candidate from matching a null target.
            for (void *x : ws)
                if (L_PTR(x) && x == target)
                    return ep;
        }
    }
    return nullptr;
}

int gui__page_set_num_cb(gui_page_num_rtn rtn)
{
    // Replaces any earlier reader; passing null makes later non-numeric texts fail in
    // gui__page_norm_number.
    num_rtn = rtn;
    return E_OK;
}

/* gui__page_find_element
 *     The index of the first element whose name equals the name without
 *     regard to case. Returns 0, or 32001 after "field not found". */
int gui__page_find_element(int pd, const char *name, int *index_p)
{
    // Without a display no page elements exist; the call succeeds and reports index -1.
    if (gui__x_no_display()) {
        if (L_PTR(index_p))
            *index_p = -1;
        return E_OK;
    }
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL && L_PTR(name) && L_PTR(index_p), GUI_PAGE_STATUS_ARG);
    int ie = 0;
    const int ne = pg->num_elements;
    // Linear search in element order, so with two elements of the same name only the first is ever
    // found.
    while (ie < ne && !name_eq_nc(pg->elements[ie].name, name))
        ie++;
    // A miss is reported through GEN_CHECK and also logged with the translated message and the
    // name searched for.
    if (!GEN_CHECK(ie < ne)) {
        gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("field not found")), name);
        return GUI_PAGE_STATUS_ARG;
    }
    *index_p = ie;
    return E_OK;
}

// Sets flag_p to 1 when some element of the page matches name without regard to case and to 0
// otherwise, without logging a miss; without a display the flag stays 0.
int gui__page_has_element(int pd, const char *name, int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), GUI_PAGE_STATUS_ARG);
    *flag_p = 0;
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL && L_PTR(name), GUI_PAGE_STATUS_ARG);
    for (int ie = 0; ie < pg->num_elements; ie++)
        if (name_eq_nc(pg->elements[ie].name, name)) {
            *flag_p = 1;
            break;
        }
    return E_OK;
}

// Returns false both for a missing element and for any failure of gui__page_has_element, such as
// an invalid page or a null name.
bool gui__page_element_exists(int pd, const char *name)
{
    if (gui__x_no_display())
        return false;
    int flag = 0;
    return gui__page_has_element(pd, name, &flag) == E_OK && flag;
}

// Logs an element description's type and name for internal diagnosis, or notes a null description;
// a null name is logged as empty.
int gui__page_report_element(const gui_page_e_struc *e)
{
    if (e == nullptr)
        gen__log_report("INTERNAL", "Widget is empty");
    else
        gen__log_report("INTERNAL", "Widget type=%2d name=%s", (int)e->type, e->name ? e->name : "");
    return E_OK;
}

/* ---- texts ---- */

#define NO_DISPLAY_OK                                                                                                  \
    if (gui__x_no_display())                                                                                           \
    return E_OK

// Replaces a text field's whole text, writing null as the empty string. While it is set,
// routine_element ignores the page, so a changed routine the toolkit calls then neither runs nor
// marks the field modified.
int gui__page_set_text(int pd, const char *name, const char *text)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    Quiet q(pd);
    return gui__qt_set_text(ep->ext.textf.w_text, text ? text : "");
}

/* gui__page_set_label
 *     Writes the text of a label or button (its "text" value). */
int gui__page_set_label(int pd, const char *name, const char *text)
{
    // Selector 1 targets a text field's label widget in gui__page_set_values; for buttons, labels
    // and the other plain types the selector is ignored and the inner widget gets the value.
    const gui_page_res_struc res[2] = {{"text", (intptr_t)text}, {}};
    GEN_RAISE(gui__page_set_values(pd, name, 1, nullptr, res, 1));
    return E_OK;
}

/* gui__page_get_text
 *     Copies a text field's text (normalised like a response) into buf, at
 *     most size characters and a NUL; a longer text is reported and cut. */
int gui__page_get_text(int pd, const char *name, char *buf, int size)
{
    if (gui__x_no_display()) {
        if (L_PTR(buf))
            buf[0] = '\0';
        return E_OK;
    }
    // buf must hold size + 1 bytes: size characters and the NUL.
    GEN_ASSERT(L_PTR(buf) && size >= 0, GUI_PAGE_STATUS_ARG);
    gui_page_resp_struc resp;
    // The text comes from a full response, so a units field is normalised and written back just as
    // for its routine.
    GEN_RAISE(gui__page_get_resp(pd, name, &resp));
    const size_t str_size = (size_t)size;
    if (resp.type != GUI_PAGE_E_TEXTF) {
        GEN_CHECK(resp.type == GUI_PAGE_E_TEXTF);
        return GUI_PAGE_STATUS_ARG;
    }
    // A longer text is only reported here; the copy below cuts it. For example size 4 and text
    // "hello" give "hell".
    GEN_CHECK(STRLEN(resp.r.textf.text) <= (str_size));
    // A response of another type owns no text, so the early return above needs no free.
    std::snprintf(buf, (size_t)size + 1, "%s", resp.r.textf.text ? resp.r.textf.text : "");
    gui__page_free_resp(&resp);
    return E_OK;
}

int gui__page_insert_text(int pd, const char *name, const char *text)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    // The text is inserted at position -1 as given to the toolkit; it is not normalised, and the
    // modified flag is not set here.
    return gui__qt_insert_text(ep->ext.textf.w_text, text ? text : "", -1);
}

int gui__page_set_auto_accept(int pd, const char *name, int mode)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    // Only the modes -1 and 0 are accepted, and they are handed to the toolkit's focus-loss
    // setting.
    GEN_ASSERT(mode == -1 || mode == 0, GUI_PAGE_STATUS_ARG);
    Quiet q(pd);
    return gui__qt_set_accept_on_focus_loss(ep->ext.textf.w_text, mode);
}

int gui__page_text_show_pos(int pd, const char *name, int pos)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    // Positions other than -1 and 0 are accepted and ignored; 0 is passed to the toolkit as 1 and
    // -1 as 0.
    if (pos != -1 && pos != 0)
        return E_OK;
    return gui__qt_text_home_end(ep->ext.textf.w_text, pos == 0 ? 1 : 0);
}

int gui__page_text_goto_line(int pd, const char *name, int line, int select)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    // Line number and select flag are passed to the toolkit unchanged.
    return gui__qt_text_goto_line(ep->ext.textf.w_text, line, select);
}

/* gui__page_fit_text
 *     Shortens a text in place to the field's width, marking a shortened
 *     text of more than 6 characters with "{...}", and appends a line feed. */
int gui__page_fit_text(int pd, const char *name, char *text)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(text), GUI_PAGE_STATUS_ARG);
    // An empty text is left as is, without a line feed.
    if (text[0] == '\0')
        return E_OK;
    int shortened = 0;
    GEN_RAISE(gui__qt_fit_text(ep->ext.textf.w_text, &shortened, text));
    if (!shortened)
        return E_OK;
    // n is the length after the toolkit shortened the text. For a 10-character result "abcdefghij"
    // the last five characters become "{...}", giving "abcde{...}" and then a line feed. The
    // buffer needs room for two bytes past the shortened text: the line feed and a new NUL.
    const size_t n = std::strlen(text);
    if (n > 6)
        std::memcpy(text + n - 5, "{...}", 5);
    text[n] = '\n';
    text[n + 1] = '\0';
    return E_OK;
}

int gui__page_get_text_widget(int pd, const char *name, void **w_p)
{
    if (gui__x_no_display()) {
        // Without a display the output gets a fixed non-null value instead of a widget.
        if (w_p)
            *w_p = (void *)(uintptr_t)0x10001;
        return E_OK;
    }
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(w_p), GUI_PAGE_STATUS_ARG);
    *w_p = ep->ext.textf.w_text;
    return E_OK;
}

int gui__page_textf_tip_to_label(int pd, const char *name, const char *label_name, const char *tip)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    ELEMENT(lp, pd, label_name);
    GEN_ASSERT(lp->type == GUI_PAGE_E_LABELS, GUI_PAGE_STATUS_ARG);
    // Sets the field's tip text and links it to the label element, which must be a labels element;
    // a failure setting the tip skips the linking.
    GEN_RAISE(gui__qt_set_tip_text(ep->ext.textf.w_text, tip));
    return gui__qt_connect_tip(ep->ext.textf.w_text, lp->w_int);
}

int gui__page_set_modified(int pd, const char *name, int flag)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    // The flag decides whether gui_page_textf_rtn calls the field's routine; any non-zero flag is
    // stored as 1.
    ep->ext.textf.modified = flag ? 1 : 0;
    return E_OK;
}

/* gui__page_norm_number
 *     An allocated copy of a number text; any other text is lower-cased and
 *     handed to the registered number reader, whose status is returned. */
int gui__page_norm_number(const char *text, char **out_p)
{
    // On every return out_p is either an allocated text the caller frees or null.
    GEN_ASSERT(L_PTR(text) && L_PTR(out_p), GUI_PAGE_STATUS_ARG);
    *out_p = nullptr;
    // A plain number such as "-1.5" is copied unchanged without calling the reader.
    if (is_number(text)) {
        *out_p = gui_page_copy_text(text);
        GEN_ASSERT(L_PTR(*out_p), GUI_PAGE_STATUS_ALLOC);
        return E_OK;
    }
    // Anything else, such as "2 In", needs the registered reader, which gets the lower-cased copy
    // "2 in"; the copy is freed whatever the reader returns.
    GEN_ASSERT(num_rtn != NULL, GUI_PAGE_STATUS_ARG);
    char *lower = gui_page_copy_text(text);
    GEN_ASSERT(L_PTR(lower), GUI_PAGE_STATUS_ALLOC);
    gen__str_lower(lower);
    const int status = num_rtn(lower, 0, out_p, nullptr);
    GEN_FREE(lower);
    // On failure the output is nulled, so callers never free a partial result.
    if (status != E_OK) {
        *out_p = nullptr;
        GEN_TRACE();
    }
    return status;
}

/* ---- options ---- */

int gui__page_set_options(int pd, const char *name, const int *opts, int count)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_OPTION, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(count >= 0, GUI_PAGE_STATUS_ARG);
    // Several chosen options are allowed only in XM_OPTION_SET mode; the other modes take zero or
    // one index.
    GEN_ASSERT(count <= 1 || ep->ext.opt.mode == XM_OPTION_SET, GUI_PAGE_STATUS_ARG);
    Quiet q(pd);
    // Mode 2 elements keep their options in a combo widget, the others in a group of buttons; the
    // same choice recurs in every option routine.
    void *w = ep->ext.opt.mode == 2 ? ep->ext.opt.w_combo : ep->ext.opt.w_group;
    // An empty selection clears a button group; a combo is instead handed the empty list.
    if (count == 0 && ep->ext.opt.mode != 2)
        return gui__qt_clear_options(w);
    return gui__qt_select_options(w, opts, count);
}

int gui__page_get_option(int pd, const char *name, int *index_p)
{
    NO_DISPLAY_OK;
    GEN_ASSERT(L_PTR(index_p), GUI_PAGE_STATUS_ARG);
    gui_page_resp_struc resp;
    GEN_RAISE(gui__page_get_resp(pd, name, &resp));
    GEN_ASSERT(resp.type == GUI_PAGE_E_OPTION, GUI_PAGE_STATUS_ARG);
    // With no option chosen, index_p keeps its previous value; otherwise it gets the lowest chosen
    // index, since gui_page_fill_resp collects indexes in increasing order.
    if (resp.r.opt.num > 0)
        *index_p = resp.r.opt.opts[0];
    return E_OK;
}

int gui__page_get_option_text(int pd, const char *name, char **text_p)
{
    if (gui__x_no_display()) {
        if (text_p)
            *text_p = nullptr;
        return E_OK;
    }
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_OPTION, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(text_p), GUI_PAGE_STATUS_ARG);
    // The text of the chosen option is asked for only outside XM_OPTION_SET mode, where at most
    // one option can be chosen.
    GEN_ASSERT(ep->ext.opt.mode != XM_OPTION_SET, GUI_PAGE_STATUS_ARG);
    void *w = ep->ext.opt.mode == 2 ? ep->ext.opt.w_combo : ep->ext.opt.w_group;
    return gui__qt_get_option_text(w, ep->ext.opt.mode, text_p);
}

/* gui__page_get_resp_opt
 *     The single chosen option of a response, or with the mask flag a bit
 *     mask of the chosen options. Returns 0 or 32001. */
int gui__page_get_resp_opt(const gui_page_resp_struc *resp, int mask, int *value_p)
{
    GEN_ASSERT(L_PTR(resp) && L_PTR(value_p), GUI_PAGE_STATUS_ARG);
    const int num = resp->r.opt.num;
    if (!mask) {
        // Without the mask flag exactly one chosen option is required.
        GEN_ASSERT(num == 1, GUI_PAGE_STATUS_ARG);
        *value_p = resp->r.opt.opts[0];
        return E_OK;
    }
    // With the mask flag each chosen index from 0 to 31 sets that bit: options 0 and 3 give 1 | 8
    // = 9. More than 31 chosen options are rejected.
    GEN_ASSERT(num >= 0 && num <= 31, GUI_PAGE_STATUS_ARG);
    int value = 0;
    for (int i = 0; i < num; i++) {
        GEN_ASSERT(resp->r.opt.opts[i] >= 0 && resp->r.opt.opts[i] < 32, GUI_PAGE_STATUS_ARG);
        value |= 1 << resp->r.opt.opts[i];
    }
    *value_p = value;
    return E_OK;
}

int gui__page_show_option_buttons(int pd, const char *name, const gui_page_opt_show_struc *opt)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_OPTION, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(opt), GUI_PAGE_STATUS_ARG);
    // Combo options have no buttons to show or hide, so the call does nothing for them.
    if (ep->ext.opt.mode == 2)
        return E_OK;
    // A count mismatch is only reported; the shorter of the two counts, capped at MAX_OPT_W, is
    // applied.
    GEN_CHECK(opt->num == ep->ext.opt.num_b);
    const int n = opt->num < ep->ext.opt.num_b ? opt->num : ep->ext.opt.num_b;
    for (int i = 0; i < n && i < MAX_OPT_W; i++)
        gui__qt_set_visible(ep->ext.opt.buttons[i], opt->state[i] ? 1 : 0);
    return E_OK;
}

int gui__page_set_opt_sensitivity(int pd, const char *name, const gui_page_opt_show_struc *opt)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_OPTION, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(opt), GUI_PAGE_STATUS_ARG);
    if (ep->ext.opt.mode == 2)
        return E_OK;
    // Unlike showing, here a count that differs from the element's button count is rejected.
    GEN_ASSERT(opt->num == ep->ext.opt.num_b, GUI_PAGE_STATUS_ARG);
    for (int i = 0; i < opt->num && i < MAX_OPT_W; i++)
        gui__qt_set_sensitive(ep->ext.opt.buttons[i], opt->state[i] ? 1 : 0);
    return E_OK;
}

int gui__page_set_combo_items(int pd, const char *name, const char *const *texts, int count)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_OPTION, GUI_PAGE_STATUS_ARG);
    // Only combo options take item texts; other option elements ignore the call.
    if (ep->ext.opt.mode != 2)
        return E_OK;
    GEN_ASSERT(L_PTR(texts) && count >= 1, GUI_PAGE_STATUS_ARG);
    Quiet q(pd);
    GEN_RAISE(gui__qt_set_options(ep->ext.opt.w_combo, texts, count));
    // The new count bounds the scan of chosen items in gui_page_fill_resp.
    ep->ext.opt.num_b = count;
    return E_OK;
}

int gui__page_get_option_button(void **button_p, int pd, const char *name, int index)
{
    if (gui__x_no_display()) {
        if (button_p)
            *button_p = (void *)(uintptr_t)0x10001;
        return E_OK;
    }
    GEN_ASSERT(L_PTR(button_p), GUI_PAGE_STATUS_ARG);
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_OPTION, GUI_PAGE_STATUS_ARG);
    void *b = nullptr;
    // Looks the button up in the group widget whatever the mode; an index without a button fails
    // with GUI_PAGE_STATUS_ARG.
    gui__qt_get_option_button(ep->ext.opt.w_group, index, &b);
    GEN_ASSERT(b != NULL, GUI_PAGE_STATUS_ARG);
    *button_p = b;
    return E_OK;
}

int gui__page_set_option_button_values(int pd, const char *name, int index, const gui_page_res_struc *res, int count)
{
    NO_DISPLAY_OK;
    void *b = nullptr;
    GEN_RAISE(gui__page_get_option_button(&b, pd, name, index));
    // Fails before touching any resources when no button has that index.
    gui__xm_set_values(b, nullptr, res, count);
    return E_OK;
}

int gui__page_get_option_widget(int pd, const char *name, void **w_p)
{
    if (gui__x_no_display()) {
        if (w_p)
            *w_p = (void *)(uintptr_t)0x10001;
        return E_OK;
    }
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_OPTION, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(w_p), GUI_PAGE_STATUS_ARG);
    *w_p = ep->ext.opt.mode == 2 ? ep->ext.opt.w_combo : ep->ext.opt.w_group;
    return E_OK;
}

/* ---- sensitivity, enabling, naming, visibility ---- */

static int set_sensitive(int pd, const char *name, int flag)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    // The stored flag is what gui__page_get_sensitive reports and what gates the focus calls;
    // gui_page_apply_sensitive updates the widgets.
    ep->sensitive = flag ? 1 : 0;
    gui_page_apply_sensitive(ep);
    return E_OK;
}

int gui__page_set_sensitive(int pd, const char *name)
{
    return set_sensitive(pd, name, 1);
}

int gui__page_set_insensitive(int pd, const char *name)
{
    return set_sensitive(pd, name, 0);
}

int gui__page_set_sensitivity(int pd, const char *name, int flag)
{
    // -1 leaves the sensitivity unchanged; any other non-zero flag means sensitive.
    if (flag == -1)
        return E_OK;
    return set_sensitive(pd, name, flag != 0);
}

int gui__page_get_sensitive(int pd, const char *name, int *flag_p)
{
    if (gui__x_no_display()) {
        if (flag_p)
            *flag_p = 1;
        return E_OK;
    }
    ELEMENT(ep, pd, name);
    GEN_ASSERT(L_PTR(flag_p), GUI_PAGE_STATUS_ARG);
    *flag_p = ep->sensitive;
    return E_OK;
}

// Changes the first element of that name, without regard to case, on every busy page; pages
// without such an element are passed over and no miss is reported.
static int set_sensitive_all(const char *name, int flag)
{
    NO_DISPLAY_OK;
    GEN_ASSERT(L_PTR(name), GUI_PAGE_STATUS_ARG);
    for (int pd = 0; pd < num_gui_pages; pd++) {
        gui_page_rec_struc *pg = &gui_pages[pd];
        if (!pg->busy)
            continue;
        for (int ie = 0; ie < pg->num_elements; ie++) {
            gui_page_elem_struc *ep = &pg->elements[ie];
            if (!name_eq_nc(ep->name, name))
                continue;
            // Elements already in the wanted state are left alone, so their widgets are not
            // touched.
            if (ep->sensitive != flag) {
                ep->sensitive = (unsigned char)flag;
                gui_page_apply_sensitive(ep);
            }
            break;
        }
    }
    return E_OK;
}

int gui__page_set_sensitive_all(const char *name)
{
    return set_sensitive_all(name, 1);
}

int gui__page_set_insensitive_all(const char *name)
{
    return set_sensitive_all(name, 0);
}

/* gui__page_e_set_sensitive
 *     Sets the sensitive flag of every element of that name in a static
 *     element array, descending into forms. */
int gui__page_e_set_sensitive(gui_page_e_struc *elements, const char *name, int flag)
{
    GEN_ASSERT(L_PTR(elements) && L_PTR(name), GUI_PAGE_STATUS_ARG);
    // The array ends at the first entry of type 0. Names are compared exactly, unlike page
    // lookups, and every match is set, including matches inside nested forms, whose ext points to
    // their own element array.
    for (int i = 0; elements[i].type != 0; i++) {
        if (elements[i].name && std::strcmp(elements[i].name, name) == 0)
            elements[i].sensitive = flag ? 1 : 0;
        if (elements[i].type == GUI_PAGE_E_FORM && L_PTR(elements[i].ext))
            gui__page_e_set_sensitive(static_cast<gui_page_e_struc *>(elements[i].ext), name, flag);
    }
    return E_OK;
}

int gui__page_set_enabled(int pd, const char *name, int flag)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    // Unlike sensitivity, enabling changes only the widgets and leaves the element's stored
    // sensitive flag as it is; option buttons are enabled one by one, at most MAX_OPT_W of them.
    gui__qt_set_sensitive(ep->w_int, flag);
    if (ep->type == GUI_PAGE_E_OPTION)
        for (int i = 0; i < ep->ext.opt.num_b && i < MAX_OPT_W; i++)
            gui__qt_set_sensitive(ep->ext.opt.buttons[i], flag);
    return E_OK;
}

int gui__page_enable(int pd, const char *name)
{
    return gui__page_set_enabled(pd, name, 1);
}

int gui__page_disable(int pd, const char *name)
{
    return gui__page_set_enabled(pd, name, 0);
}

int gui__page_rename_element(int pd, const char *name, const char *new_name)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(L_PTR(new_name), GUI_PAGE_STATUS_ARG);
    // A name longer than GUI_PAGE_NAME_LEN is logged and cut by the snprintf below to the size of
    // the name field. Since lookups take the first match, renaming an element to the name of one
    // further on hides that later element from lookup.
    if (std::strlen(new_name) > GUI_PAGE_NAME_LEN)
        gen__log_report("INTERNAL", "element name too long, cut to %d characters: %s", GUI_PAGE_NAME_LEN, new_name);
    std::snprintf(ep->name, sizeof(ep->name), "%s", new_name);
    return E_OK;
}

int gui__page_toggle_element(int pd, const char *name)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    char hidden = 0;
    // Inverts the outer widget's visibility: a hidden element is shown and a visible one hidden.
    gui__qt_is_hidden(ep->w_ext, &hidden);
    gui__qt_set_visible(ep->w_ext, hidden ? 1 : 0);
    return E_OK;
}

int gui__page_element_visible(int pd, const char *name, int *flag_p)
{
    if (gui__x_no_display()) {
        if (flag_p)
            *flag_p = 1;
        return E_OK;
    }
    ELEMENT(ep, pd, name);
    GEN_ASSERT(L_PTR(flag_p), GUI_PAGE_STATUS_ARG);
    // Visibility is read from the outer widget, the same one gui__page_toggle_element changes.
    char hidden = 1;
    gui__qt_is_hidden(ep->w_ext, &hidden);
    *flag_p = hidden ? 0 : 1;
    return E_OK;
}

/* ---- colours, fonts, resources, routines ---- */

/* gui__page_set_values
 *     Applies a resource record and name/value resources to the widget of an
 *     element that the selector names. */
int gui__page_set_values(int pd, const char *name, int selector, const gui_xm_res_struc *res,
                         const gui_page_res_struc *pairs, int count)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    // Most element types take the resources on their inner widget; the selector matters only for
    // text fields, menu bars and lists, and types not listed ignore the call with success.
    switch (ep->type) {
    case GUI_PAGE_E_FORM:
    case GUI_PAGE_E_HSEP:
    case GUI_PAGE_E_BUTTON:
    case GUI_PAGE_E_PIXBUTTON:
    case GUI_PAGE_E_LABELS:
    case GUI_PAGE_E_PIXLABEL:
    case GUI_PAGE_E_DRAW:
    case GUI_PAGE_E_SCROLLBAR:
    case GUI_PAGE_E_SCALE:
    case GUI_PAGE_E_SCROLLED:
        return gui__xm_set_values(ep->w_int, res, pairs, count);
    case GUI_PAGE_E_TEXTF: {
        // Selector 1 is the label, 2 the text widget, and any other value the whole field.
        void *w = selector == 1 ? ep->ext.textf.w_label : selector == 2 ? ep->ext.textf.w_text : ep->w_int;
        return gui__xm_set_values(w, res, pairs, count);
    }
    case GUI_PAGE_E_MENUBAR:
        if (selector == 0)
            return gui__xm_set_values(ep->w_int, res, pairs, count);
        // A non-zero selector picks every menu bar item of that kind that has a widget; failures
        // on single items are not reported.
        for (int i = 0; i < ep->ext.menubar.num_items; i++)
            if (ep->ext.menubar.items[i].kind == selector && L_PTR(ep->ext.menubar.items[i].widget))
                gui__xm_set_values(ep->ext.menubar.items[i].widget, res, pairs, count);
        return E_OK;
    case GUI_PAGE_E_LIST:
        // Selector 1 is the list element's inner widget; any other value is the list widget
        // itself.
        return gui__xm_set_values(selector == 1 ? ep->w_int : ep->ext.list.w_list, res, pairs, count);
    default:
        return E_OK;
    }
}

static int set_color(int pd, const char *name, int rrggbb, bool fg)
{
    NO_DISPLAY_OK;
    // Explicit styling is switched on only for this change, and the previous setting is restored
    // afterwards whatever the status.
    const char saved = gui__qt_set_explicit_style(1);
    int status;
    if (fg) {
        const gui_page_res_struc pairs[2] = {{"foregroundColor", (intptr_t)gui__x_color_pixel(rrggbb)}, {}};
        // Foreground uses selector 2, so a text field colours its text widget; background uses
        // selector 0, the whole field.
        status = gui__page_set_values(pd, name, 2, nullptr, pairs, 1);
    } else {
        const gui_page_res_struc pairs[2] = {{"backgroundColor", (intptr_t)gui__x_color_pixel(rrggbb)}, {}};
        status = gui__page_set_values(pd, name, 0, nullptr, pairs, 1);
    }
    gui__qt_set_explicit_style(saved);
    return status;
}

int gui__page_set_bg_color(int pd, const char *name, int rrggbb)
{
    return set_color(pd, name, rrggbb, false);
}

int gui__page_set_fg_color(int pd, const char *name, int rrggbb)
{
    return set_color(pd, name, rrggbb, true);
}

int gui__page_reset_bg_color(int pd, const char *name, int rrggbb)
{
    NO_DISPLAY_OK;
    // With explicit styling on, resetting means setting the given colour; otherwise the colour
    // argument is unused.
    if (gui__qt_explicit_style())
        return gui__page_set_bg_color(pd, name, rrggbb);
    /* the element's own colours are dropped (a marked element would keep
     * its marking otherwise): it shows its form's background again */
    ELEMENT(ep, pd, name);
    // Lists reset their list widget, all other types their inner widget.
    void *w = ep->type == GUI_PAGE_E_LIST ? ep->ext.list.w_list : ep->w_int;
    GEN_RAISE(gui__qt_reset_bg_palette(w));
    return E_OK;
}

int gui__page_set_font(int pd, const char *name, const char *font)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(L_PTR(font), GUI_PAGE_STATUS_ARG);
    // The font goes to the outer widget when the element has one, else to the inner widget; its
    // status is not checked.
    gui__qt_set_font_by_name(L_PTR(ep->w_ext) ? ep->w_ext : ep->w_int, font);
    return E_OK;
}

int gui__page_set_attachments(int pd, const char *name, int top, int bottom, int left, int right)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    const gui_page_res_struc pairs[5] = {{"topAttachment", top},
                                         {"bottomAttachment", bottom},
                                         {"leftAttachment", left},
                                         {"rightAttachment", right},
                                         {nullptr, 0}};
    // The four attachments are passed as resources, with a null end entry.
    return gui__xm_set_values(ep->w_int, nullptr, pairs, 4);
}

int gui__page_set_callback(int pd, const char *name, int kind, gui_page_cb rtn, int client_data)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    const int callback_type = kind;
    // Kind 0 sets the element's main routine, kind 1 a drawing area's input routine; both share
    // the single client_data field, so setting one replaces the data of the other. Other kinds are
    // rejected.
    if (kind == 0) {
        ep->callback = rtn;
        ep->client_data = client_data;
        return E_OK;
    }
    if (kind == 1) {
        GEN_ASSERT(ep->type == GUI_PAGE_E_DRAW, GUI_PAGE_STATUS_ARG);
        ep->ext.draw.input_cb = rtn;
        ep->client_data = client_data;
        return E_OK;
    }
    GEN_ASSERT(callback_type != callback_type, GUI_PAGE_STATUS_ARG);
    return GUI_PAGE_STATUS_ARG;
}

int gui__page_set_form_data(int pd, const char *name, const int *words)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_FORM, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(words), GUI_PAGE_STATUS_ARG);
    // The form becomes a plain widget element: from now on gui_page_fill_resp reports data1 and
    // data2 from words[0] and words[1], and a second call fails the form type check.
    ep->type = GUI_PAGE_E_WIDGET;
    ep->ext.widget.data1 = words[0];
    ep->ext.widget.data2 = words[1];
    return E_OK;
}

/* ---- units and focus ---- */

/* gui__page_units_text
 *     The unit label of a units kind in inch (0) or millimetre (1) units.
 * Returns 0, or 32001 for other units. */
int gui__page_units_text(int units, int kind, char *buf)
{
    GEN_ASSERT(L_PTR(buf), GUI_PAGE_STATUS_ARG);
    // Rows are the units kinds 1 to 4, columns the inch (0) and millimetre (1) units; for example
    // units 1 and kind 3 give "mm^2". A kind outside 1 to 4 leaves buf empty.
    static const char *const labels[4][2] = {{"\" ", "mm"}, {"ml", "my"}, {"in^2", "mm^2"}, {"ml^2", "my^2"}};
    buf[0] = '\0';
    // buf is cleared first, so a rejected units value leaves an empty label.
    if (units != 0 && units != 1) {
        GEN_ASSERT(0, GUI_PAGE_STATUS_ARG);
    }
    if (kind >= 1 && kind <= 4)
        std::strcpy(buf, labels[kind - 1][units]);
    return E_OK;
}

int gui__page_set_units_kind(int pd, int units, int kind)
{
    NO_DISPLAY_OK;
    // The units are stored on the page, then every text field that has a units kind and a units
    // widget gets a new label.
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    pg->units = units;
    for (int ie = 0; ie < pg->num_elements; ie++) {
        gui_page_elem_struc *ep = &pg->elements[ie];
        if (ep->type != GUI_PAGE_E_TEXTF || ep->ext.textf.units_kind == 0 || !L_PTR(ep->ext.textf.w_units))
            continue;
        // Kind 0 relabels each field by its own units kind; a non-zero kind overrides all of them.
        // The first failure stops the loop and leaves later fields unchanged.
        GEN_RAISE(units_label(ep, units, kind ? kind : ep->ext.textf.units_kind));
    }
    return E_OK;
}

int gui__page_set_units(int pd, int units)
{
    return gui__page_set_units_kind(pd, units, 0);
}

int gui__page_set_units_by_data(int key, int units)
{
    NO_DISPLAY_OK;
    // Every busy page whose client data equals key gets the units; the first failure ends the
    // call.
    for (int pd = 0; pd < num_gui_pages; pd++)
        if (gui_pages[pd].busy && gui_pages[pd].client_data == key)
            GEN_RAISE(gui__page_set_units(pd, units));
    return E_OK;
}

int gui__page_set_text_focus(int pd, const char *name)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_TEXTF, GUI_PAGE_STATUS_ARG);
    // An insensitive field neither takes focus nor becomes the recorded focus element.
    if (!ep->sensitive)
        return E_OK;
    // The recorded index is what gui__page_get_text_focus reports; gui__page_set_focus does not
    // update it.
    gui_pages[pd].focus_element = ep->index;
    return gui__qt_set_focus(ep->ext.textf.w_text);
}

int gui__page_get_text_focus(int pd, char *name)
{
    GEN_ASSERT(L_PTR(name), GUI_PAGE_STATUS_ARG);
    // name is cleared before the display check, so it is empty without a display or when no focus
    // element is recorded; it must have room for a full element name.
    name[0] = '\0';
    NO_DISPLAY_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    if (IS_BOUNDED(pg->focus_element, pg->num_elements))
        std::strcpy(name, pg->elements[pg->focus_element].name);
    return E_OK;
}

int gui__page_set_focus(int pd, const char *name)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    // Unlike gui__page_set_text_focus, this works for any element type and does not record the
    // element.
    if (ep->sensitive)
        gui__qt_set_focus(ep->w_int);
    return E_OK;
}

/* ---- widgets and geometry ---- */

int gui__page_get_widget(int pd, const char *name, void **outer_p, void **inner_p)
{
    if (gui__x_no_display()) {
        if (outer_p)
            *outer_p = (void *)(uintptr_t)0x10001;
        if (inner_p)
            *inner_p = (void *)(uintptr_t)0x10001;
        return E_OK;
    }
    ELEMENT(ep, pd, name);
    // Either output may be null to skip it; the outer widget goes to outer_p and the inner one to
    // inner_p.
    if (outer_p)
        *outer_p = ep->w_ext;
    if (inner_p)
        *inner_p = ep->w_int;
    return E_OK;
}

int gui__page_get_geometry(int pd, const char *name, int flag, int *x, int *y, int *width, int *height)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    // The flag is passed to the toolkit unchanged; the geometry is that of the outer widget.
    return gui__qt_get_geometry(ep->w_ext, flag, x, y, width, height);
}

int gui__page_get_gd(int pd, const char *name, int *gd_p)
{
    if (gui__x_no_display()) {
        if (gd_p)
            *gd_p = -1;
        return E_OK;
    }
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_DRAW, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(gd_p), GUI_PAGE_STATUS_ARG);
    *gd_p = ep->ext.draw.gd;
    return E_OK;
}

int gui__page_draw_save(int pd, const char *name, const char *path)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_DRAW, GUI_PAGE_STATUS_ARG);
    // Writes the drawing descriptor's contents to path through the XPM writer and returns its
    // status.
    return gui__x_save_xpm(ep->ext.draw.gd, path);
}

/* gui__page_draw_rect
 *     The rectangle of the first drawing element's widget in the world
 *     coordinates of the second element's drawing descriptor. */
int gui__page_draw_rect(int pd, const char *name, int pd2, const char *name2, int *x, int *y, int *width, int *height)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_DRAW, GUI_PAGE_STATUS_ARG);
    ELEMENT(ep2, pd2, name2);
    GEN_ASSERT(ep2->type == GUI_PAGE_E_DRAW, GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(x) && L_PTR(y) && L_PTR(width) && L_PTR(height), GUI_PAGE_STATUS_ARG);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    // Flag 1 asks the toolkit for the first element's geometry, whose corner is then mapped from
    // screen coordinates into the second element's widget.
    GEN_RAISE(gui__qt_get_geometry(ep->w_int, 1, &wx, &wy, &ww, &wh));
    int ox = 0, oy = 0;
    gui__qt_map_from_screen(ep2->w_int, wx, wy, &ox, &oy);
    int x1, y1, x2, y2;
    GEN_RAISE(gui__x_win_to_world(ep2->ext.draw.gd, ox, oy, &x1, &y1));
    // Both corners are converted to world coordinates; taking the smaller value and the absolute
    // difference keeps the size positive when a world axis runs the other way: y1 = 100 and y2 =
    // 40 give y = 40 and height 60.
    GEN_RAISE(gui__x_win_to_world(ep2->ext.draw.gd, ox + ww, oy + wh, &x2, &y2));
    *x = x1 < x2 ? x1 : x2;
    *y = y1 < y2 ? y1 : y2;
    *width = x1 < x2 ? x2 - x1 : x1 - x2;
    *height = y1 < y2 ? y2 - y1 : y1 - y2;
    return E_OK;
}

/* gui__page_draw_send_event
 *     Calls a drawing element's input routine as if the button had been
 *     pressed at the world position. */
int gui__page_draw_send_event(int pd, const char *name, int button, int state, int value, int wx, int wy)
{
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    GEN_ASSERT(ep->type == GUI_PAGE_E_DRAW, GUI_PAGE_STATUS_ARG);
    // Without an input routine nothing is sent.
    if (ep->ext.draw.input_cb == nullptr)
        return E_OK;
    gui_page_event_struc ev{};
    // Event type 4 with the given button and state; the key stays 0 from the zeroed record.
    ev.type = 4;
    // The event carries window coordinates converted from the world position, while the response
    // carries the world position itself, as for a real input event in gui_page_draw_rtn.
    GEN_RAISE(gui__x_world_to_win(ep->ext.draw.gd, wx, wy, &ev.x, &ev.y));
    ev.state = state;
    ev.button = button;
    gui_page_resp_struc resp;
    head(ep, &resp, ep->w_int, 0);
    resp.event = &ev;
    resp.r.draw.gd = ep->ext.draw.gd;
    resp.r.draw.value = value;
    resp.r.draw.x = wx;
    resp.r.draw.y = wy;
    // The event record lives on this stack frame, so the routine must not keep resp.event after
    // returning.
    call(ep->ext.draw.input_cb, pd, ep->name, &resp);
    return E_OK;
}

/* ---- responses ---- */

int gui_page_fill_resp(gui_page_elem_struc *ep, gui_page_resp_struc *resp)
{
    // Adds the element's current value to a response already headed by head; only text fields and
    // lists allocate memory, which gui__page_free_resp releases.
    switch (ep->type) {
    case GUI_PAGE_E_TEXTF:
        resp->r.textf.reason = 0;
        return read_text(ep, &resp->r.textf.text);
    case GUI_PAGE_E_OPTION: {
        void *w = ep->ext.opt.mode == 2 ? ep->ext.opt.w_combo : ep->ext.opt.w_group;
        // Records the index of each chosen option in increasing order, up to MAX_OPT_W of them.
        for (int i = 0; i < ep->ext.opt.num_b && resp->r.opt.num < MAX_OPT_W; i++) {
            int on = 0;
            gui__qt_option_is_set(w, i, &on);
            if (on)
                resp->r.opt.opts[resp->r.opt.num++] = i;
        }
        return E_OK;
    }
    case GUI_PAGE_E_LIST: {
        int count = 0;
        int *shown = nullptr;
        char **texts = nullptr;
        // The toolkit reports each selected item by its rank among the shown items, together with
        // its text.
        GEN_RAISE(gui__qt_list_get_selected(ep->ext.list.w_list, &count, &shown, &texts));
        if (count <= 0)
            return E_OK;
        const gui_xm_list_struc *l = &ep->ext.list.xm_list;
        resp->r.list.texts = static_cast<char **>(GEN_CALLOC(count, sizeof(char *)));
        resp->r.list.data = static_cast<int *>(GEN_CALLOC(count, sizeof(int)));
        resp->r.list.pos = static_cast<int *>(GEN_CALLOC(count, sizeof(int)));
        int status = E_OK;
        if (!resp->r.list.texts || !resp->r.list.data || !resp->r.list.pos)
            status = GUI_PAGE_STATUS_ALLOC;
        for (int i = 0; i < count; i++) {
            if (status == E_OK) {
                int pos = 0, seen = 0;
                // Walks the full item array until shown[i] shown items have been passed, giving a
                // 1-based position in it: with shown flags 1, 0, 1, 1 and shown[i] = 2 the walk
                // stops at pos 3, the third item.
                while (pos < l->count && seen < shown[i])
                    if (l->items[pos++].shown)
                        seen++;
                // A rank beyond the shown items gives pos 0, as does rank 0, and both fail the
                // check below.
                if (seen < shown[i])
                    pos = 0;
                if (GEN_CHECK(pos > 0 && pos <= ep->ext.list.xm_list.count)) {
                    // The text moves into the response and its slot is nulled so the free below
                    // skips it; the item value and position come from the element's item array.
                    resp->r.list.texts[resp->r.list.num] = texts[i];
                    texts[i] = nullptr;
                    resp->r.list.data[resp->r.list.num] = l->items[pos - 1].value;
                    resp->r.list.pos[resp->r.list.num] = pos;
                    resp->r.list.num++;
                } else {
                    status = GUI_PAGE_STATUS_ARG;
                }
            }
            // Texts not moved into the response, including every one after a failure, are freed
            // here.
            if (texts[i])
                GEN_FREE(texts[i]);
        }
        // On failure the partial response is freed, so the caller gets no list data.
        if (status != E_OK)
            gui__page_free_resp(resp);
        return status;
    }
    case GUI_PAGE_E_SCALE:
        // The slider's current value is read, not the value the toolkit routine was called with.
        return gui__qt_get_slider_value(ep->ext.scale.w_slider, &resp->r.scale.value);
    case GUI_PAGE_E_WIDGET:
        resp->r.widget.data1 = ep->ext.widget.data1;
        resp->r.widget.data2 = ep->ext.widget.data2;
        return E_OK;
    default:
        return E_OK;
    }
}

/* gui__page_get_resp
 *     Fills a response with the element's current value. */
int gui__page_get_resp(int pd, const char *name, gui_page_resp_struc *resp)
{
    // The response is cleared before the display check, so it can always be passed to
    // gui__page_free_resp.
    GEN_ASSERT(L_PTR(resp), GUI_PAGE_STATUS_ARG);
    std::memset(resp, 0, sizeof(*resp));
    NO_DISPLAY_OK;
    ELEMENT(ep, pd, name);
    // The response widget is the element's inner widget and its value 0; only the routines the
    // toolkit calls pass their own widget and value.
    head(ep, resp, ep->w_int, 0);
    return gui_page_fill_resp(ep, resp);
}

int gui__page_free_resp(gui_page_resp_struc *resp)
{
    if (!L_PTR(resp))
        return E_OK;
    // Only text and list responses own memory; responses of other types are left unchanged.
    if (resp->type == GUI_PAGE_E_TEXTF) {
        if (resp->r.textf.text)
            GEN_FREE(resp->r.textf.text);
        resp->r.textf.text = nullptr;
    } else if (resp->type == GUI_PAGE_E_LIST) {
        for (int i = 0; resp->r.list.texts && i < resp->r.list.num; i++)
            if (resp->r.list.texts[i])
                GEN_FREE(resp->r.list.texts[i]);
        if (resp->r.list.texts)
            GEN_FREE(resp->r.list.texts);
        if (resp->r.list.data)
            GEN_FREE(resp->r.list.data);
        if (resp->r.list.pos)
            GEN_FREE(resp->r.list.pos);
        // Pointers and count are reset, so freeing the same response again does nothing more.
        resp->r.list.texts = nullptr;
        resp->r.list.data = nullptr;
        resp->r.list.pos = nullptr;
        resp->r.list.num = 0;
    }
    return E_OK;
}

int gui__page_resp_shift(const gui_page_resp_struc *resp, int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), GUI_PAGE_STATUS_ARG);
    *flag_p = 0;
    if (!L_PTR(resp) || gui__x_no_display())
        return E_OK;
    int mask = 0;
    // Bit 0 of the event state of the response's widget sets the flag; a failed query leaves it 0.
    if (gui__qt_get_event_state(resp->widget, &mask) == E_OK)
        *flag_p = (mask & 1) ? 1 : 0;
    return E_OK;
}

namespace
{
/* The page's button routine, from the toolkit's event filter. */
void page_button_rtn(void *object, void *event, int pd)
{
    // Events for pages that are not busy or have no translation routine are dropped.
    if (!IS_BOUNDED(pd, num_gui_pages) || !gui_pages[pd].busy || gui_pages[pd].trans_cb == nullptr)
        return;
    gui_page_rec_struc *pg = &gui_pages[pd];
    gui_page_resp_struc resp;
    std::memset(&resp, 0, sizeof(resp));
    for (int ie = 0; ie < pg->num_elements; ie++) {
        gui_page_elem_struc *ep = &pg->elements[ie];
        void *w = object;
        // Climbs from the object through its parents to see whether it lies inside this element's
        // inner widget; the first element in page order that contains it takes the event, so an
        // enclosing element listed earlier wins over one inside it.
        while (L_PTR(w) && w != ep->w_int)
            w = gui__qt_get_parent(w);
        if (!L_PTR(w))
            continue;
        int rec[6] = {0, 0, 0, 0, 0, 0};
        // The toolkit fills six values from the mouse event; the first five go into the event
        // record, whose last field is 0.
        gui__qt_translate_mouse_event(event, rec);
        gui_page_event_struc ev = {rec[0], rec[1], rec[2], rec[3], rec[4], 0};
        head(ep, &resp, ep->w_int, 0);
        resp.event = &ev;
        char n[GUI_PAGE_NAME_LEN + 1];
        std::snprintf(n, sizeof(n), "%s", ep->name);
        // The routine's status is only checked, not passed to the error routine.
        const int status = pg->trans_cb(pd, n, &resp);
        GEN_CHECK(status == 0);
        return;
    }
    // A press outside every element calls the routine with a null name and a response that has no
    // element data and no event.
    const int status = pg->trans_cb(pd, nullptr, &resp);
    GEN_CHECK(status == 0);
}
} // namespace

/* gui__page_set_translation
 *     "<BtnNDown>" (N 1 to 3): every press of that button inside the page's
 *     main widget calls the routine. Returns 0 or 32001. */
int gui__page_set_translation(int pd, const char *translation, gui_page_cb rtn)
{
    NO_DISPLAY_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL && L_PTR(translation), GUI_PAGE_STATUS_ARG);
    int button = 0;
    char tail = 0;
    // The pattern must match the whole text: for "<Btn2Down>" sscanf reads button 2 and tail '>',
    // and the length check of 10 rejects trailing text such as "<Btn2Down>x".
    if (std::sscanf(translation, "<Btn%1dDown%c", &button, &tail) != 2 || tail != '>' || button < 1 || button > 3 ||
        std::strlen(translation) != 10)
        return GUI_PAGE_STATUS_ARG;
    // Later calls only replace the routine; the filter, and with it the button number, is the one
    // from the first call on this page.
    pg->trans_cb = rtn;
    if (pg->trans_filter == nullptr) {
        GEN_RAISE(gui__qt_create_mouse_filter(button, page_button_rtn, pd, &pg->trans_filter));
        GEN_RAISE(gui__qt_install_event_filter(pg->w_main, pg->trans_filter, 1));
    }
    return E_OK;
}

int gui__page_set_note_flag(int flag)
{
    note_flag = flag;
    return E_OK;
}

int gui__page_set_note_text(const char *text)
{
    const char *t = text ? text : "";
    size_t n = 0;
    // Copies up to the first line feed and at most 100 characters: "ab\ncd" stores "ab".
    while (t[n] && t[n] != '\n' && n < 100)
        n++;
    std::memcpy(note_text, t, n);
    note_text[n] = '\0';
    return E_OK;
}

int gui__page_is_text(int pd, const char *name, int *flag_p)
{
    (void)pd;
    (void)name;
    if (L_PTR(flag_p))
        *flag_p = 0;
    return E_OK;
}

int gui__page_set_fallback_cb(gui_page_cb rtn)
{
    // A routine is stored only while none is registered, so the first non-null one stays.
    if (fallback_cb == nullptr)
        fallback_cb = rtn;
    return E_OK;
}

int gui__page_current_gd(int *gd_p)
{
    if (L_PTR(gd_p))
        *gd_p = -1;
    return E_OK;
}

int gui__page_draw_reset_flag(int pd, const char *name, int flag)
{
    (void)pd;
    (void)name;
    (void)flag;
    return E_OK;
}

/* ---- routines the toolkit calls ---- */

int gui_page_button_rtn(void *w, int pd, int value)
{
    // A request for GUI_PAGE_E_BUTTON also matches pixmap buttons and arrows; the response carries
    // the toolkit's value but no other element data.
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_BUTTON);
    if (ep == nullptr)
        return E_OK;
    gui_page_resp_struc resp;
    head(ep, &resp, w, value);
    call(ep->callback, pd, ep->name, &resp);
    return E_OK;
}

int gui_page_textf_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_TEXTF);
    if (ep == nullptr)
        return E_OK;
    gui_page_resp_struc resp;
    // The field's own button has its own routine and is handled whether or not the text was
    // modified.
    if (L_PTR(ep->ext.textf.w_button) && w == ep->ext.textf.w_button) {
        head(ep, &resp, w, 0);
        call(ep->ext.textf.button_cb, pd, ep->name, &resp);
        return E_OK;
    }
    // Activation calls the routine only when the text changed since the last call;
    // gui_page_textf_changed_rtn sets the flag.
    if (!ep->ext.textf.modified)
        return E_OK;
    head(ep, &resp, w, value);
    // Index and name are saved before the routine runs, because the routine may change the page;
    // the flag is cleared afterwards only if the page is still busy and the index still within it.
    const int index = ep->index;
    char name[GUI_PAGE_NAME_LEN + 1];
    std::snprintf(name, sizeof(name), "%s", ep->name);
    const int status = gui_page_fill_resp(ep, &resp);
    // A failure reading the text, such as a units text the number reader rejects, is reported
    // instead of calling the routine, and the modified flag stays set.
    if (status != E_OK) {
        gui_page_report_status(pd, name, status);
        return E_OK;
    }
    call(ep->callback, pd, name, &resp);
    gui__page_free_resp(&resp);
    if (IS_BOUNDED(pd, num_gui_pages) && gui_pages[pd].busy && index < gui_pages[pd].num_elements)
        gui_pages[pd].elements[index].ext.textf.modified = 0;
    return E_OK;
}

int gui_page_textf_changed_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_TEXTF);
    if (ep == nullptr)
        return E_OK;
    const int index = ep->index;
    // The changed routine, when set, gets the current text; the field is marked modified in either
    // case.
    if (ep->ext.textf.changed_cb) {
        gui_page_resp_struc resp;
        head(ep, &resp, w, value);
        char name[GUI_PAGE_NAME_LEN + 1];
        std::snprintf(name, sizeof(name), "%s", ep->name);
        const int status = gui_page_fill_resp(ep, &resp);
        if (status != E_OK) {
            gui_page_report_status(pd, name, status);
            return E_OK;
        }
        resp.value = value;
        call(ep->ext.textf.changed_cb, pd, name, &resp);
        gui__page_free_resp(&resp);
    }
    // The index check guards against the routine having removed elements meanwhile.
    if (IS_BOUNDED(pd, num_gui_pages) && index < gui_pages[pd].num_elements)
        gui_pages[pd].elements[index].ext.textf.modified = 1;
    return E_OK;
}

int gui_page_textf_select_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_TEXTF);
    if (ep == nullptr || ep->ext.textf.select_cb == nullptr)
        return E_OK;
    int sel = 0, fb = 0, tb = 0, fl = 0, tl = 0;
    // A value of 0 passes an all-zero selection to the routine without asking the toolkit.
    if (value != 0)
        gui__qt_text_get_selection(w, &sel, &fb, &tb, &fl, &tl);
    char name[GUI_PAGE_NAME_LEN + 1];
    std::snprintf(name, sizeof(name), "%s", ep->name);
    // The select routine receives the selection figures directly instead of a response record; its
    // status goes to the error routine.
    gui_page_report_status(pd, name, ep->ext.textf.select_cb(pd, name, sel, fb, tb, fl, tl));
    return E_OK;
}

int gui_page_option_rtn(void *w, int pd, int value)
{
    (void)value;
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_OPTION);
    if (ep == nullptr)
        return E_OK;
    gui_page_resp_struc resp;
    head(ep, &resp, w, 0);
    // Option filling allocates nothing, so the response needs no free after the routine.
    gui_page_fill_resp(ep, &resp);
    call(ep->callback, pd, ep->name, &resp);
    return E_OK;
}

int gui_page_menubar_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_MENUBAR);
    if (ep == nullptr)
        return E_OK;
    gui_page_resp_struc resp;
    head(ep, &resp, w, value);
    // The toolkit value is passed both as the response value and as the menubar id.
    resp.r.menubar.id = value;
    call(ep->callback, pd, ep->name, &resp);
    return E_OK;
}

int gui_page_list_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_LIST);
    if (ep == nullptr)
        return E_OK;
    gui_page_resp_struc resp;
    head(ep, &resp, w, value);
    char name[GUI_PAGE_NAME_LEN + 1];
    std::snprintf(name, sizeof(name), "%s", ep->name);
    // Value 0 selects the element's main routine, any other value its default routine.
    gui_page_cb rtn = value == 0 ? ep->callback : ep->ext.list.default_cb;
    const int status = gui_page_fill_resp(ep, &resp);
    if (status != E_OK) {
        gui_page_report_status(pd, name, status);
        return E_OK;
    }
    call(rtn, pd, name, &resp);
    gui__page_free_resp(&resp);
    return E_OK;
}

int gui_page_list_filter_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_LIST);
    if (ep == nullptr)
        return E_OK;
    const int index = ep->index;
    gui_page_resp_struc resp;
    head(ep, &resp, w, value);
    char name[GUI_PAGE_NAME_LEN + 1];
    std::snprintf(name, sizeof(name), "%s", ep->name);
    // The filter routine, when set, sees the selection before the filter text is applied.
    if (ep->ext.list.filter_cb) {
        const int status = gui_page_fill_resp(ep, &resp);
        if (status != E_OK) {
            gui_page_report_status(pd, name, status);
            return E_OK;
        }
        call(ep->ext.list.filter_cb, pd, name, &resp);
        gui__page_free_resp(&resp);
    }
    // The routine may have changed the page, so the element is looked up again by index before its
    // filter widget is read.
    if (!IS_BOUNDED(pd, num_gui_pages) || !gui_pages[pd].busy || index >= gui_pages[pd].num_elements)
        return E_OK;
    ep = &gui_pages[pd].elements[index];
    char *text = nullptr;
    int len = 0;
    // The filter text is applied through the element's item array, the same array
    // gui_page_fill_resp uses to map shown ranks back to items.
    if (gui__qt_get_text(ep->ext.list.w_filter, &text, &len) == E_OK && text) {
        gui__page_list_apply_filter(ep->ext.list.w_list, &ep->ext.list.xm_list, text);
        GEN_FREE(text);
    }
    return E_OK;
}

int gui_page_scale_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_SCALE);
    if (ep == nullptr)
        return E_OK;
    gui_page_resp_struc resp;
    head(ep, &resp, w, value);
    // The scale value comes from the toolkit's value rather than from reading the slider.
    resp.r.scale.value = value;
    call(ep->callback, pd, ep->name, &resp);
    return E_OK;
}

int gui_page_scrollbar_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_SCROLLBAR);
    if (ep == nullptr)
        return E_OK;
    gui_page_resp_struc resp;
    head(ep, &resp, w, value);
    call(ep->callback, pd, ep->name, &resp);
    return E_OK;
}

int gui_page_tree_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_TREE);
    if (ep == nullptr)
        return E_OK;
    gui_page_resp_struc resp;
    head(ep, &resp, w, value);
    // Value 0 calls the tree's main routine and any other value its value routine.
    call(value == 0 ? ep->callback : ep->ext.tree.value_cb, pd, ep->name, &resp);
    return E_OK;
}

namespace
{
/* The debugging keys of drawing areas; true when the key was one of them. */
bool debug_key(gui_page_elem_struc *ep, const gui_page_event_struc &ev)
{
    // Letters are folded to lower case, so the keys work with either case.
    const int k = (ev.keysym >= 'A' && ev.keysym <= 'Z') ? ev.keysym - 'A' + 'a' : ev.keysym;
    // Mask 13 holds the bits 1, 4 and 8; the first four keys need all three. The 'p' key instead
    // needs bits 1 and 8 set with bit 4 clear, that is state & 13 == 9.
    const bool sca = (ev.state & 13) == 13;
    if (sca && k == 'd') {
        gui__x_dump(ep->ext.draw.gd);
        return true;
    }
    if (sca && k == 'e') {
        gen__mem_dump();
        return true;
    }
    if (sca && k == 'm') {
        gen__mem_print_info();
        return true;
    }
    if (sca && k == 'v') {
        gen__mem_validate();
        return true;
    }
    if ((ev.state & 13) == 9 && k == 'p') {
        int level = 0;
        gen__com_progress_trace_get(&level);
        // Toggles progress tracing between level 0 and level 3; any non-zero level counts as on
        // and is switched off.
        gen__com_progress_trace_set(level == 0 ? 3 : 0);
        return true;
    }
    return false;
}
} // namespace

/* Drawing areas: the descriptor on the first event, then shown (38),
 * resized (39) and input (40). */
int gui_page_draw_rtn(void *w, int pd, int value)
{
    gui_page_elem_struc *ep = routine_element(w, pd, GUI_PAGE_E_DRAW);
    if (ep == nullptr)
        return E_OK;
    // The drawing descriptor is created on the element's first event; if creation fails the event
    // is dropped and the next event tries again.
    if (ep->ext.draw.gd < 0) {
        int gd = -1;
        if (gui__x_create_window(w, 0, 0, &gd) != E_OK)
            return E_OK;
        ep->ext.draw.gd = gd;
    }
    const int reason = gui__qt_get_event_reason(w);
    gui_page_event_struc ev{};
    gui_page_resp_struc resp;
    head(ep, &resp, w, value);
    resp.event = &ev;
    resp.r.draw.gd = ep->ext.draw.gd;
    // Shown and resized events pass value 1; input events replace it with the toolkit value.
    resp.r.draw.value = 1;
    // Events with other reasons call no routine.
    if (reason == 38) {
        call(ep->callback, pd, ep->name, &resp);
    } else if (reason == 39) {
        // The descriptor takes the new size before the routine is called.
        gui__x_update_size(ep->ext.draw.gd);
        call(ep->callback, pd, ep->name, &resp);
    } else if (reason == 40) {
        // Type, position, state, button and key are read from the toolkit; a failed world
        // conversion is only reported.
        gui__qt_get_event_type(w, &ev.type);
        gui__qt_get_event_position(w, &ev.x, &ev.y);
        gui__qt_get_event_state(w, &ev.state);
        gui__qt_get_event_button(w, &ev.button);
        gui__qt_get_event_keysym(w, &ev.keysym);
        const int status = gui__x_win_to_world(ep->ext.draw.gd, ev.x, ev.y, &resp.r.draw.x, &resp.r.draw.y);
        GEN_CHECK(status == E_OK);
        // For events of type 2 the debugging keys are checked, but the input routine is called
        // whether or not one matched.
        if (ev.type == 2)
            debug_key(ep, ev);
        resp.r.draw.value = value;
        call(ep->ext.draw.input_cb, pd, ep->name, &resp);
    }
    return E_OK;
}
