/* gui_screen.cpp
 *     Screens: dialog pages whose elements are bound to the fields of
 *     line-mode commands. The screen table, building a screen around the
 *     caller's element table, showing field values in elements, storing
 *     element values into fields, Ok, Apply and Close. */
#include "gui.h"
#include "gui_util_p.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// One binding between a page element and a field of a line-mode command; names are
// case-insensitive and hold at most GUI_SCREEN_NAME_LEN characters.
typedef struct {
    char gui_ename[GUI_SCREEN_NAME_LEN + 1];
    char gen_comm[GUI_SCREEN_NAME_LEN + 1];
    char gen_ename[GUI_SCREEN_NAME_LEN + 1];
    // When nonzero, gui__screen_elem_cb runs gen_comm after the element's value is stored;
    // copy_description keeps only the low eight bits of the caller's value.
    unsigned char run;
    // Passed unchanged to format_rtn, which show_field uses only for integer and real fields in
    // place of the plain "%d" or six-digit text.
    int format_value;
    gui_screen_format_rtn format_rtn;
    // Called by gui__screen_elem_cb after the value is stored and shown again, because
    // bind_elements replaces the element's own callback.
    gui_page_cb elem_rtn;
} gui_screen_field_struc;

// One screen record; index 0 of the table is never handed out, and a record with pd -1 is free.
typedef struct {
    // group and value are passed to the before, after and format routines; group also selects the
    // commands looked up by name.
    int group;
    int value;
    char name[GUI_SCREEN_NAME_LEN + 1];
    int pd; /* -1: a free record */
    int units;
    // Null-terminated list of owned command names, run in order by gui__screen_apply;
    // copy_description always allocates it, even when it is empty.
    char **comms;
    gui_screen_field_struc *fields;
    int num_fields;
    // Bit 0 is Ok, bit 1 Apply and bit 2 Close, in the order of button_names; 0 leaves the buttons
    // as they were built.
    int buttons;
    gui_screen_before_rtn before;
    gui_screen_after_rtn after;
} gui_screen_struc;

// Grown in steps of 20 by take_record; num_screens counts every record, including the unused
// record 0.
gui_screen_struc *screens = nullptr;
int num_screens = 0;

// True only for a used record with an index from 1 to num_screens - 1.
#define L_SCREEN(s) ((s) > 0 && (s) < num_screens && screens[s].pd != -1)

int ok_first_cb(int pd, const char *name, gui_page_resp_struc *resp);

gui_page_e_struc button(const char *name, const char *text, int client, gui_page_cb cb, short row, short min_w)
{
    // The client argument becomes the button's client data, which the Ok callbacks read: 0 means
    // Ok, 1 means Apply.
    return gui__util_elem(GUI_PAGE_E_BUTTON, name, 608585, "cbr12", text, row, -1, -1, min_w, -2, cb, client, nullptr);
}

// Ok and Apply both use gui__screen_ok_cb and differ only by client data; each table ends with a
// zeroed element.
gui_page_e_struc buttons_apply_first[] = {button("screen_ok", "  Ok  ", 0, gui__screen_ok_cb, 0, 14),
                                          button("screen_apply", " Apply ", 1, gui__screen_ok_cb, 1, 42),
                                          button("screen_close", " Close ", 0, gui__screen_close_cb, 1, 70),
                                          {}};
// The same buttons for gui__screen_create_ok, where Ok and Apply use ok_first_cb.
gui_page_e_struc buttons_hide_first[] = {button("screen_ok", "  Ok  ", 0, ok_first_cb, 0, 14),
                                         button("screen_apply", " Apply ", 1, ok_first_cb, 1, 42),
                                         button("screen_close", " Close ", 0, gui__screen_close_cb, 1, 70),
                                         {}};
// Indexed by the bit number of the button mask in gui__screen_show, so this order has to match
// both button tables.
const char *const button_names[3] = {"screen_ok", "screen_apply", "screen_close"};

gui_page_frame_struc form_frame = {2, 7, 0, 0, 0};

// Wraps a nested element table, given as ext, in a form element that uses the shared frame;
// bind_elements follows ext to reach nested elements.
gui_page_e_struc form(const char *name, short min_h, void *ext)
{
    gui_page_e_struc e{};
    e.type = GUI_PAGE_E_FORM;
    e.name = name;
    e.bg = 328068;
    e.fg = -1;
    e.row = 0;
    e.min_height = min_h;
    e.max_height = -3;
    e.min_width = e.max_width = -1;
    e.frame = &form_frame;
    e.ext = ext;
    e.sensitive = 1;
    return e;
}

bool eq_nc(const char *a, const char *b)
{
    // False when either name is null, so unnamed elements and missing field names never match.
    return a && b && gen__str_eq_nc_not_multibyte(a, b);
}

void copy_name(char *dst, const char *src)
{
    // A null source stores an empty name; a longer source fails GEN_CHECK and snprintf still cuts
    // it to GUI_SCREEN_NAME_LEN characters.
    const char *s = src ? src : "";
    GEN_CHECK(std::strlen(s) <= GUI_SCREEN_NAME_LEN);
    std::snprintf(dst, GUI_SCREEN_NAME_LEN + 1, "%s", s);
}

/* Gives every element bound by a field the screen's routine, through forms. */
void bind_elements(gui_page_e_struc *elements, const gui_screen_field_u_struc *fields)
{
    // The table ends at the first element of type 0; the field list ends at the first null
    // gui_ename.
    for (int i = 0; elements && elements[i].type != 0; i++) {
        gui_page_e_struc &e = elements[i];
        for (int f = 0; fields && fields[f].gui_ename; f++)
            if (eq_nc(e.name, fields[f].gui_ename)) {
                e.callback = gui__screen_elem_cb;
                break;
            }
        // Forms keep their children in ext, so nested elements are bound as well; a form's own
        // name can also match a field.
        if (e.type == GUI_PAGE_E_FORM)
            bind_elements(static_cast<gui_page_e_struc *>(e.ext), fields);
    }
}

void free_record(gui_screen_struc *sc)
{
    // comms is null-terminated and zero-filled by calloc, so this also works on a record that
    // copy_description left half-filled.
    for (int i = 0; sc->comms && sc->comms[i]; i++)
        GEN_FREE(sc->comms[i]);
    if (sc->comms)
        GEN_FREE(sc->comms);
    if (sc->fields)
        GEN_FREE(sc->fields);
    // Zeroing and then setting pd to -1 makes the record free again for take_record,
    // gui__screen_find and gui__screen_of_page.
    std::memset(sc, 0, sizeof(*sc));
    sc->pd = -1;
}

/* Takes a free record (numbers from 1); the table grows by 20 free records. */
int take_record(int *screen_p)
{
    // Searches from 1 for the first free record. With 20 records and 1 to 19 used, s reaches 20,
    // the table grows to 40 and s is 20.
    int s = 1;
    while (s < num_screens && screens[s].pd != -1)
        s++;
    if (s >= num_screens) {
        const int from = num_screens;
        void *_new_buf = GEN_REALLOC(screens, (size_t)(num_screens + 20) * sizeof(gui_screen_struc));
        GEN_ASSERT(L_PTR(_new_buf), GUI_SCREEN_STATUS_ARG);
        screens = static_cast<gui_screen_struc *>(_new_buf);
        num_screens += 20;
        for (int i = from; i < num_screens; i++) {
            std::memset(&screens[i], 0, sizeof(gui_screen_struc));
            screens[i].pd = -1;
        }
        // On the first growth from is 0, so record 1 is taken and record 0, though marked free, is
        // never searched.
        s = from > 0 ? from : 1;
    }
    *screen_p = s;
    return E_OK;
}

/* Copies the caller's fields and command names into a record. */
int copy_description(gui_screen_struc *sc, const gui_screen_u_struc *desc)
{
    // Both caller lists are null-terminated; a null list counts as empty.
    int nf = 0;
    while (desc->fields_u && desc->fields_u[nf].gui_ename)
        nf++;
    int nc = 0;
    while (desc->gen_comm_u && desc->gen_comm_u[nc])
        nc++;
    // One extra zeroed slot ends the list, so a screen without commands still has comms[0] ==
    // null.
    sc->comms = static_cast<char **>(GEN_CALLOC((size_t)nc + 1, sizeof(char *)));
    GEN_ASSERT(L_PTR(sc->comms), GUI_SCREEN_STATUS_ARG);
    for (int i = 0; i < nc; i++) {
        sc->comms[i] = GEN_STRDUP(desc->gen_comm_u[i]);
        GEN_ASSERT(L_PTR(sc->comms[i]), GUI_SCREEN_STATUS_ARG);
    }
    // With no fields, fields stays null and num_fields is 0, so refresh and apply store and show
    // nothing.
    if (nf > 0) {
        sc->fields = static_cast<gui_screen_field_struc *>(GEN_CALLOC((size_t)nf, sizeof(gui_screen_field_struc)));
        GEN_ASSERT(L_PTR(sc->fields), GUI_SCREEN_STATUS_ARG);
    }
    for (int i = 0; i < nf; i++) {
        const gui_screen_field_u_struc &u = desc->fields_u[i];
        gui_screen_field_struc &f = sc->fields[i];
        copy_name(f.gui_ename, u.gui_ename);
        copy_name(f.gen_comm, u.gen_comm);
        copy_name(f.gen_ename, u.gen_ename);
        f.run = (unsigned char)(u.run & 0xff);
        f.format_value = u.format_value;
        f.format_rtn = u.format_rtn;
        f.elem_rtn = u.elem_rtn;
    }
    sc->num_fields = nf;
    sc->buttons = desc->buttons;
    sc->before = desc->before;
    sc->after = desc->after;
    return E_OK;
}

/* The command of a field and its field type. */
int field_command(int s, const gui_screen_field_struc &f, int *cnum_p, int *type_p)
{
    // Fails through GEN_RAISE when the group has no such command or the command has no such field;
    // only the masked type bits are returned.
    gen_line_field_struc *field = nullptr;
    GEN_RAISE(gen__line_field_value(f.gen_comm, screens[s].group, f.gen_ename, &field));
    *type_p = (int)(field->type & GEN_LINE_TYPE_MASK);
    GEN_RAISE(gen__line_find(f.gen_comm, screens[s].group, cnum_p));
    return E_OK;
}

/* The text without leading and trailing blanks and tabs. */
std::string trimmed(const char *text)
{
    // For example "  42\t" gives "42"; a text made only of blanks and tabs, or a null text, gives
    // an empty string.
    std::string t = text ? text : "";
    const size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos)
        return std::string();
    const size_t b = t.find_last_not_of(" \t");
    return t.substr(a, b - a + 1);
}

/* A number that is the whole text, read without regard to the locale. */
template <typename T> bool whole_number(const std::string &t, T *value)
{
    // from_chars takes no leading '+', so a single '+' is skipped first, as in "+12" giving 12;
    // "+-5" and a lone "+" are left alone and fail.
    const char *p = t.c_str(), *end = p + t.size();
    if (p < end && *p == '+' && p + 1 < end && p[1] != '-')
        p++;
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(p, end, *value, std::chars_format::general);
    else
        r = std::from_chars(p, end, *value);
    // An empty text fails, and so does trailing text: "12abc" stops at 'a', so ptr is not end.
    return p < end && r.ec == std::errc() && r.ptr == end;
}

/* Stores an element's response into its field (the command is not run). */
int store(int s, const gui_screen_field_struc &f, const gui_page_resp_struc *resp)
{
    // Writes one argument into the command's stored values with the screen's units; the command
    // itself runs only in gui__screen_apply or gui__screen_elem_cb.
    int cnum = -1, type = -1;
    GEN_RAISE(field_command(s, f, &cnum, &type));
    gen_line_arg_struc arg{};
    arg.name = f.gen_ename;
    std::string text;
    switch (resp->type) {
    case GUI_PAGE_E_TEXTF:
        text = trimmed(resp->r.textf.text);
        if (type == GEN_LINE_INT || type == GEN_LINE_INT_DIST) {
            // Integer types need the whole trimmed text to be a number; otherwise
            // GUI_SCREEN_STATUS_NUM is returned and nothing is stored.
            if (!whole_number(text, &arg.val.i)) {
                GEN_TRACE();
                return GUI_SCREEN_STATUS_NUM;
            }
        } else if (type == GEN_LINE_REAL || type == GEN_LINE_REAL_DIST) {
            if (!whole_number(text, &arg.val.d)) {
                GEN_TRACE();
                return GUI_SCREEN_STATUS_NUM;
            }
        } else if (type == GEN_LINE_TEXT) {
            // Points into the local string, which stays alive until gen__line_set_args below has
            // been called.
            arg.val.s = text.data();
        } else {
            // Any other field type under a text field fails here with the argument status.
            GEN_ASSERT(type == GEN_LINE_TEXT, GUI_SCREEN_STATUS_ARG);
        }
        break;
    case GUI_PAGE_E_OPTION:
        if (type == GEN_LINE_OPTION) {
            // A single option stores the first selected index, or -1 when none is selected.
            arg.val.i = resp->r.opt.num > 0 ? resp->r.opt.opts[0] : -1;
        } else {
            // Other field types get a bit mask; selections 1 and 3 give 0b1010, which is 10, and
            // an index outside 0 to 31 is refused.
            unsigned int mask = 0;
            for (int i = 0; i < resp->r.opt.num; i++) {
                const int opt = resp->r.opt.opts[i];
                GEN_ASSERT(opt >= 0 && opt < 32, GUI_SCREEN_STATUS_ARG);
                mask |= 1u << opt;
            }
            arg.val.mask = mask;
        }
        break;
    default:
        // Element types other than text and option fail here with the argument status.
        GEN_ASSERT(resp->type == GUI_PAGE_E_TEXTF || resp->type == GUI_PAGE_E_OPTION, GUI_SCREEN_STATUS_ARG);
    }
    GEN_RAISE(gen__line_set_args(cnum, &arg, 1, screens[s].units));
    return E_OK;
}

/* Shows a field's current value in its element. */
int show_field(int s, const gui_screen_field_struc &f)
{
    // Reads one argument of the command with the screen's units and puts it into the element, the
    // reverse of store.
    int cnum = -1, type = -1;
    GEN_RAISE(field_command(s, f, &cnum, &type));
    const gui_screen_struc &sc = screens[s];
    const int pd = sc.pd, units = sc.units;
    gen_line_arg_struc arg{};
    arg.name = f.gen_ename;
    // 100 characters and a terminator; to_chars is given one byte less so that room for '\0' is
    // always left.
    char buf[101];
    switch (type) {
    case GEN_LINE_INT:
    case GEN_LINE_INT_DIST: {
        int v = 0;
        arg.val.p = &v;
        GEN_RAISE(gen__line_get_args(cnum, &arg, 1, units));
        if (f.format_rtn)
            GEN_RAISE(f.format_rtn(sc.group, sc.value, f.format_value, units, &v, buf));
        else
            std::snprintf(buf, sizeof(buf), "%d", v);
        GEN_RAISE(gui__page_set_text(pd, f.gui_ename, buf));
        break;
    }
    case GEN_LINE_REAL:
    case GEN_LINE_REAL_DIST: {
        double v = 0;
        arg.val.p = &v;
        GEN_RAISE(gen__line_get_args(cnum, &arg, 1, units));
        if (f.format_rtn) {
            GEN_RAISE(f.format_rtn(sc.group, sc.value, f.format_value, units, &v, buf));
        } else {
            // Six significant digits, without regard to the locale: 3.14159265 gives "3.14159" and
            // 1e20 gives "1e+20".
            const std::to_chars_result r = std::to_chars(buf, buf + sizeof(buf) - 1, v, std::chars_format::general, 6);
            *r.ptr = '\0';
        }
        GEN_RAISE(gui__page_set_text(pd, f.gui_ename, buf));
        break;
    }
    case GEN_LINE_OPTION: {
        int v = 0;
        arg.val.p = &v;
        GEN_RAISE(gen__line_get_args(cnum, &arg, 1, units));
        GEN_RAISE(gui__page_set_options(pd, f.gui_ename, &v, 1));
        break;
    }
    case GEN_LINE_TEXT: {
        char *t = nullptr;
        arg.val.p = &t;
        GEN_RAISE(gen__line_get_args(cnum, &arg, 1, units));
        // The text is freed before the status of set_text is raised, so a failed set_text still
        // frees it.
        const int status = gui__page_set_text(pd, f.gui_ename, t ? t : "");
        if (t)
            GEN_FREE(t);
        GEN_RAISE(status);
        break;
    }
    case GEN_LINE_OPTIONS: {
        unsigned int mask = 0;
        arg.val.p = &mask;
        GEN_RAISE(gen__line_get_args(cnum, &arg, 1, units));
        // Turns the mask back into a list of indexes: 0b1010 shows options 1 and 3 with n = 2.
        int opts[32], n = 0;
        for (int i = 0; i < 32; i++)
            if (mask & (1u << i))
                opts[n++] = i;
        GEN_RAISE(gui__page_set_options(pd, f.gui_ename, opts, n));
        break;
    }
    default:
        // A type above GEN_LINE_OPTIONS fails with the argument status; any other unhandled type
        // leaves the element as it is.
        GEN_ASSERT(type <= GEN_LINE_OPTIONS, GUI_SCREEN_STATUS_ARG);
    }
    return E_OK;
}

/* Runs a command of the screen's group with the screen's units. */
int run_command(int s, const char *comm)
{
    int cnum = -1;
    GEN_RAISE(gen__line_find(comm, screens[s].group, &cnum));
    GEN_RAISE(gen__line_exec_cnum(cnum, screens[s].units, nullptr, nullptr));
    return E_OK;
}

// Index of the field bound to the named element, matched without regard to case; an unknown name
// gives GUI_SCREEN_STATUS_ARG.
int field_of(int s, const char *name, int *index_p)
{
    for (int i = 0; i < screens[s].num_fields; i++)
        if (eq_nc(screens[s].fields[i].gui_ename, name)) {
            *index_p = i;
            return E_OK;
        }
    GEN_TRACE();
    return GUI_SCREEN_STATUS_ARG;
}

// Holds the steps shared by both public create routines; hide_first only chooses which button
// table is used.
int create(const char *name, const gui_screen_u_struc *desc, const gui_page_struc *page, gui_page_e_struc *elements,
           int group, int value, const char *title, int units, int parent_pd, const char *parent_name, int x, int y,
           int width, int height, int *screen_p, bool hide_first)
{
    GEN_ASSERT(L_PTR(desc) && L_PTR(page) && L_PTR(elements) && L_PTR(title) && L_PTR(parent_name),
               GUI_SCREEN_STATUS_ARG);
    // Written first so that every early return, including the no-display case, leaves -1.
    if (screen_p)
        *screen_p = -1;
    if (gui__x_no_display())
        return E_OK;
    int s = -1;
    // A null or empty name never matches, so such calls always build a new screen, which stays
    // unnamed and cannot be found later.
    GEN_RAISE(gui__screen_find(group, name ? name : "", &s));
    if (s > 0) {
        GEN_RAISE(gui__screen_show(s));
        if (screen_p)
            *screen_p = s;
        return E_OK;
    }
    // Changes the caller's element table in place, so every bound element calls
    // gui__screen_elem_cb.
    bind_elements(elements, desc->fields_u);
    // A copy, so the caller's page description keeps its own destroy and close routines.
    gui_page_struc page_copy = *page;
    page_copy.destroy_cb = gui__screen_destroy_cb;
    page_copy.close_cb = gui__screen_close_cb;
    // The caller's form, the optional button form and a zeroed entry that ends the table.
    gui_page_e_struc table[3] = {form("screen_u_form", -1, elements), {}, {}};
    if (desc->buttons != 0)
        table[1] = form("screen_b_form", -2, hide_first ? buttons_hide_first : buttons_apply_first);
    int pd = -1;
    GEN_RAISE(gui__page_create_dialog(title, 0, parent_pd, parent_name, x, y, width, height, 1, &page_copy, table,
                                      &pd, nullptr, nullptr, 0));
    // The record is taken only after the dialog exists, so a failure before this point leaves the
    // table unchanged.
    int status = gui__page_set_units(pd, units);
    if (status == E_OK)
        status = take_record(&s);
    if (status == E_OK) {
        /* from here on the page's destroy routine frees the record */
        screens[s].pd = pd;
        status = copy_description(&screens[s], desc);
    }
    if (status == E_OK) {
        gui_screen_struc &sc = screens[s];
        if (name)
            copy_name(sc.name, name);
        sc.group = group;
        sc.value = value;
        sc.units = units;
        status = gui__page_set_data(pd, group);
    }
    if (status == E_OK)
        status = gui__screen_show(s);
    // Destroying the page runs gui__screen_destroy_cb, which frees the record once pd has been
    // stored in it.
    if (status != E_OK) {
        gui__page_destroy(pd, 1);
        GEN_TRACE();
        return status;
    }
    if (screen_p)
        *screen_p = s;
    return E_OK;
}

/* Ok and Apply of gui__screen_create_ok: Ok hides the page before applying. */
int ok_first_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    GEN_ASSERT(L_PTR(resp), GUI_SCREEN_STATUS_ARG);
    int s = -1;
    GEN_RAISE(gui__screen_of_page(pd, &s));
    // Ok (client data 0) hides the page before applying, so a failed apply leaves it hidden,
    // unlike gui__screen_ok_cb.
    if (resp->client_data == 0)
        GEN_RAISE(gui__page_hide(pd));
    GEN_RAISE(gui__screen_apply(s));
    return E_OK;
}

} // namespace

/* gui__screen_create
 *     Shows the screen of the group and name when it exists; otherwise builds
 *     one around the caller's element table under the parent page and shows
 *     it. A step failing after the page exists destroys the page (and the
 *     record with it). Writes the screen number (-1 first). */
int gui__screen_create(const char *name, const gui_screen_u_struc *desc, const gui_page_struc *page,
                       gui_page_e_struc *elements, int group, int value, const char *title, int units, int parent_pd,
                       const char *parent_name, int x, int y, int width, int height, int *screen_p)
{
    return create(name, desc, page, elements, group, value, title, units, parent_pd, parent_name, x, y, width,
                  height, screen_p, false);
}

// Like gui__screen_create, but its Ok and Apply buttons use ok_first_cb.
int gui__screen_create_ok(const char *name, const gui_screen_u_struc *desc, const gui_page_struc *page,
                          gui_page_e_struc *elements, int group, int value, const char *title, int units,
                          int parent_pd, const char *parent_name, int x, int y, int width, int height, int *screen_p)
{
    return create(name, desc, page, elements, group, value, title, units, parent_pd, parent_name, x, y, width,
                  height, screen_p, true);
}

/* gui__screen_find
 *     The used screen of the group with the name (without regard to case),
 *     -1 when there is none or the name is empty. */
int gui__screen_find(int group, const char *name, int *screen_p)
{
    GEN_ASSERT(L_PTR(screen_p), GUI_SCREEN_STATUS_ARG);
    *screen_p = -1;
    // Stops before the loop, so an empty or null name always gives -1.
    if (STREMPTY(name))
        return E_OK;
    for (int s = 1; s < num_screens; s++)
        if (screens[s].pd != -1 && screens[s].group == group && eq_nc(screens[s].name, name)) {
            *screen_p = s;
            break;
        }
    return E_OK;
}

// Shows, and so refreshes, an existing screen; finding none is not an error, and *screen_p stays
// -1.
int gui__screen_popup(int group, const char *name, int *screen_p)
{
    GEN_RAISE(gui__screen_find(group, name, screen_p));
    if (*screen_p > 0)
        GEN_RAISE(gui__screen_show(*screen_p));
    return E_OK;
}

// The flag is 1 only when a screen was found and shown.
int gui__screen_popup_exists(int group, const char *name, int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), GUI_SCREEN_STATUS_ARG);
    int s = -1;
    GEN_RAISE(gui__screen_popup(group, name, &s));
    *flag_p = s > 0 ? 1 : 0;
    return E_OK;
}

/* gui__screen_show
 *     Refreshes every element from its field, shows the page and makes each
 *     button sensitive by its bit of the button mask. */
int gui__screen_show(int screen)
{
    GEN_ASSERT(L_SCREEN(screen), GUI_SCREEN_STATUS_ARG);
    // The elements are refreshed before the page is shown, so values in the fields appear already
    // filled in.
    GEN_RAISE(gui__screen_refresh(screen));
    const int pd = screens[screen].pd;
    GEN_RAISE(gui__page_show(pd));
    const int mask = screens[screen].buttons;
    if (mask == 0)
        return E_OK;
    // For example mask 5 makes Ok and Close sensitive and Apply insensitive.
    for (int b = 0; b < 3; b++) {
        if (mask & (1 << b))
            GEN_RAISE(gui__page_set_sensitive(pd, button_names[b]));
        else
            GEN_RAISE(gui__page_set_insensitive(pd, button_names[b]));
    }
    return E_OK;
}

int gui__screen_hide(int screen)
{
    GEN_ASSERT(L_SCREEN(screen), GUI_SCREEN_STATUS_ARG);
    GEN_RAISE(gui__page_hide(screens[screen].pd));
    return E_OK;
}

/* gui__screen_destroy
 *     Destroys the screen's page; its destroy routine frees the record. */
int gui__screen_destroy(int screen)
{
    // The record stays in use until the page's destroy routine frees it.
    GEN_ASSERT(L_SCREEN(screen), GUI_SCREEN_STATUS_ARG);
    GEN_RAISE(gui__page_destroy(screens[screen].pd, 1));
    return E_OK;
}

int gui__screen_destroy_group(int group)
{
    // Each destroyed page frees its record through the destroy routine, setting pd to -1, so the
    // loop passes over it afterwards.
    for (int s = 1; s < num_screens; s++)
        if (screens[s].pd != -1 && screens[s].group == group)
            GEN_RAISE(gui__screen_destroy(s));
    return E_OK;
}

/* gui__screen_set_units
 *     New units: stored, every element refreshed, the page's unit labels
 *     changed. */
int gui__screen_set_units(int screen, int units)
{
    GEN_ASSERT(L_SCREEN(screen), GUI_SCREEN_STATUS_ARG);
    // Equal units return at once, with no refresh and no change of labels.
    if (screens[screen].units == units)
        return E_OK;
    screens[screen].units = units;
    // Values are read again in the new units before the page changes its unit labels.
    GEN_RAISE(gui__screen_refresh(screen));
    GEN_RAISE(gui__page_set_units(screens[screen].pd, units));
    return E_OK;
}

int gui__screen_set_group_units(int group, int units)
{
    for (int s = 1; s < num_screens; s++)
        if (screens[s].pd != -1 && screens[s].group == group)
            GEN_RAISE(gui__screen_set_units(s, units));
    return E_OK;
}

int gui__screen_page_num(int screen, int *pd_p)
{
    GEN_ASSERT(L_SCREEN(screen) && L_PTR(pd_p), GUI_SCREEN_STATUS_ARG);
    *pd_p = screens[screen].pd;
    return E_OK;
}

int gui__screen_of_page(int pd, int *screen_p)
{
    // pd -1 is refused because it marks free records, which would otherwise match.
    GEN_ASSERT(pd != -1 && L_PTR(screen_p), GUI_SCREEN_STATUS_ARG);
    for (int s = 1; s < num_screens; s++)
        if (screens[s].pd == pd) {
            *screen_p = s;
            return E_OK;
        }
    GEN_TRACE();
    return GUI_SCREEN_STATUS_ARG;
}

/* gui__screen_refresh
 *     Shows every field's value in its element, in field order; the first
 *     failure stops it. */
int gui__screen_refresh(int screen)
{
    // Fields are shown in the order of the caller's field list.
    GEN_ASSERT(L_SCREEN(screen), GUI_SCREEN_STATUS_ARG);
    for (int i = 0; i < screens[screen].num_fields; i++)
        GEN_RAISE(show_field(screen, screens[screen].fields[i]));
    return E_OK;
}

int gui__screen_refresh_elem(int screen, const char *name)
{
    // An element name that is not bound to a field fails in field_of.
    GEN_ASSERT(L_SCREEN(screen), GUI_SCREEN_STATUS_ARG);
    int i = -1;
    GEN_RAISE(field_of(screen, name, &i));
    GEN_RAISE(show_field(screen, screens[screen].fields[i]));
    return E_OK;
}

/* gui__screen_apply
 *     Stores every element into its field, calls the before-run routine for
 *     each command, runs the commands in order and calls the after-run
 *     routine; the first failure stops it. */
int gui__screen_apply(int screen)
{
    GEN_ASSERT(L_SCREEN(screen), GUI_SCREEN_STATUS_ARG);
    const int pd = screens[screen].pd;
    for (int i = 0; i < screens[screen].num_fields; i++) {
        // Each element's response is read, stored and freed before the next; the response is freed
        // even when store fails, and then its status is raised.
        const gui_screen_field_struc f = screens[screen].fields[i];
        gui_page_resp_struc resp;
        GEN_RAISE(gui__page_get_resp(pd, f.gui_ename, &resp));
        const int status = store(screen, f, &resp);
        gui__page_free_resp(&resp);
        GEN_RAISE(status);
    }
    const gui_screen_struc &sc = screens[screen];
    // comms always exists because copy_description allocates it, so comms[0] is safe to test; the
    // before routine is skipped when there are no commands.
    if (sc.before && sc.comms[0])
        for (int c = 0; sc.comms[c]; c++)
            GEN_RAISE(sc.before(sc.group, sc.value, pd, sc.comms[c]));
    // Commands run in the order the caller gave them; the first failure stops the rest and the
    // after routine.
    for (int c = 0; screens[screen].comms[c]; c++)
        GEN_RAISE(run_command(screen, screens[screen].comms[c]));
    if (screens[screen].after)
        GEN_RAISE(screens[screen].after(screens[screen].group, screens[screen].value, pd));
    return E_OK;
}

/* gui__screen_elem_cb
 *     A changed element: its value goes into its field and the field's value
 *     is shown again (a refused value shows the previous one); then the
 *     field's routine, and its command when the run flag is set. */
int gui__screen_elem_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    // Looks up the field through the page number and the element name; an element without a field
    // fails in field_of.
    GEN_ASSERT(L_PTR(resp), GUI_SCREEN_STATUS_ARG);
    int s = -1, i = -1;
    GEN_RAISE(gui__screen_of_page(pd, &s));
    GEN_RAISE(field_of(s, name, &i));
    // A copy, so f.run and f.gen_comm can still be read if elem_rtn destroys the screen and its
    // record is freed.
    const gui_screen_field_struc f = screens[s].fields[i];
    // The field is shown again even after store fails, so a refused text is replaced by the stored
    // value; a store error is then raised before a show error.
    const int status = store(s, f, resp);
    const int shown = show_field(s, f);
    GEN_RAISE(status);
    GEN_RAISE(shown);
    if (f.elem_rtn)
        GEN_RAISE(f.elem_rtn(pd, name, resp));
    // The screen is looked up again, so when elem_rtn has destroyed the page the command is not
    // run.
    if (f.run && gui__screen_of_page(pd, &s) == E_OK)
        GEN_RAISE(run_command(s, f.gen_comm));
    return E_OK;
}

/* gui__screen_ok_cb
 *     Ok (client data 0) applies and hides the page; Apply (1) only applies.
 *     A failed apply leaves the page shown. */
int gui__screen_ok_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    GEN_ASSERT(L_PTR(resp), GUI_SCREEN_STATUS_ARG);
    int s = -1;
    // Apply comes before hiding, so a failed apply returns while the page stays shown.
    GEN_RAISE(gui__screen_of_page(pd, &s));
    GEN_RAISE(gui__screen_apply(s));
    if (resp->client_data == 0)
        GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* gui__screen_close_cb
 *     Close and the window's close box hide the page; the screen stays. */
int gui__screen_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    // Close uses the page library's popup close routine.
    return gui__page_popup_close_cb(pd, name, resp);
}

/* gui__screen_destroy_cb
 *     The page's destroy routine: frees the screen record of the page. */
int gui__screen_destroy_cb(int pd)
{
    // Looks at every record; free records have pd -1 and never match a page's number.
    for (int s = 1; s < num_screens; s++)
        if (screens[s].pd == pd)
            free_record(&screens[s]);
    return E_OK;
}
