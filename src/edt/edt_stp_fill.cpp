/* edt_stp_fill.cpp
 *     The editor's contour fill set: how surfaces are filled (solid, left
 *     as a surface or stroked with a minimal brush, or a pattern of a symbol
 *     at a spacing, with an optional outline), validated for its readers
 *     and set by call; the "Contour Fill Parameters" popup over the line
 *     command "fill_params" with a preview of nine pattern pads, and its
 *     Symbol Selection Popup. */
#include "edt.h"

#include "gdm.h"
#include "gui.h"
#include "gui_util.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Background for every element built by el unless a caller passes another; forms built by form use
// FORM_BG instead.
const int BG = 608585;
const int FORM_BG = 328068;
// Command line whose arguments back the popup's fields; the fields, the screen lookup, the
// argument getters and set_args all name this command.
const char *const COMM = "fill_params";
// Database units per mil; UNITS_PER_INCH is a thousand times it, so half a mil is 5080 units and
// 0.1 inch is 1016000 units.
const double UNITS_PER_MIL = 10160.0;
const double UNITS_PER_INCH = 10160000.0;

// Per-editor fill states; states.of returns an editor's record, starting a new one from
// fresh_state.
edt_opening_recs<edt_stp_fill_state_struc> states;

// Starting value of every editor's state, and the value edt__stp_fill_free resets to. Arcs are on
// and there is no symbol (-1). The spacing is 1016000 units, which is 0.1 inch. The -1 and
// NULL_DID values mark the popup page, the symbol page, the preview view and the temporary step
// and layer as not made yet.
const edt_stp_fill_state_struc fresh_state = [] {
    edt_stp_fill_state_struc s{};
    s.fill.use_arcs = 1;
    s.fill.sym = -1;
    s.fill.dx = s.fill.dy = 1016000;
    s.page = s.sym_page = s.view = -1;
    s.tmp_stpid = s.tmp_lyrid = NULL_DID;
    s.flow = {-1, -1, 0, 0};
    s.coupon_type_shown = -1;
    return s;
}();

// Logs the failed condition text with this file and the given line as an internal report, then
// yields the argument status so callers can return it directly.
int fail(const char *cond, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, __FILE__, line);
    return EDT_STP_STATUS_ARG;
}

// Returns from the enclosing routine with fail's status when the condition is false; the condition
// is turned into text for the report.
#define FILL_CHECK(c)                                                                                                  \
    do {                                                                                                               \
        if (!(c))                                                                                                      \
            return fail("(" #c ")", __LINE__);                                                                         \
    } while (0)

/* ---- the popup's element table ---- */

const char *type_opts[] = {"Solid  ", "Pattern"};
const char *solid_opts[] = {"Surface", "Filled "};
const char *yes_no[] = {"Yes   ", "No    "};
const char *origin_opts[] = {"Datum", "Limits"};

// Each option lists two choices and its response carries the chosen index, so 0 is the first
// string (Solid, Surface, Yes, Datum) and 1 the second.
gui_page_opt_struc opt_type{0, 0, 0, 2, 0, 2, type_opts, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc opt_solid{0, 0, 0, 2, 0, 2, solid_opts, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc opt_yes_no{0, 0, 0, 2, 0, 2, yes_no, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc opt_origin{0, 0, 0, 2, 0, 2, origin_opts, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
// Ten-character text fields; the variant below is used only by the unlabelled symbol field.
gui_page_textf_struc text10{10, 1, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc text10_bare{10, 1, nullptr, 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};

// Each element array ends with an empty element and is sized for exactly that. pat_right_kids
// holds only the terminator: the form stays empty for the preview view. elems ends with two empty
// elements.
gui_page_e_struc solid_kids[2], brush_data_kids[3], brush_emp_kids[2], solid_form_kids[4], pat_left_kids[8],
    pat_right_kids[1], pat_kids[3], outline_data_kids[3], outline_emp_kids[2], outline_kids[4], elems[6];
// Thirteen named fields plus a null entry that ends the list.
gui_screen_field_u_struc fields[14];
const char *comms[] = {COMM, nullptr};
// Zero-filled page description; build sets only its background.
gui_page_struc page_desc{};
// The tables are static and shared by every editor's popup, so this flag lets build fill them
// once.
bool built = false;

// Builds a non-form element with the given row and callback; ext carries its option or text
// descriptor.
gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb, void *ext = nullptr,
                    int bg = BG)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, -1, -1, -1, -1, cb, 0, ext);
}

// A form uses FORM_BG and takes its children, an array ended by an empty element, as extra data.
gui_page_e_struc form(const char *name, short row, gui_page_e_struc *kids)
{
    return gui__util_elem(GUI_PAGE_E_FORM, name, FORM_BG, "cbr12", nullptr, row, -1, -1, -1, -1, nullptr, 0, kids);
}

void build()
{
    if (built)
        return;
    // Set before filling; nothing below can fail, so later popups reuse the tables as they are.
    built = true;
    solid_kids[0] = el(GUI_PAGE_E_OPTION, "solid_type", "Solid type    : ", 0, edt__stp_fill_solid_type_cb, &opt_solid);
    solid_kids[1] = gui_page_e_struc{};
    brush_data_kids[0] = el(GUI_PAGE_E_TEXTF, "min_brush", "Min brush     : ", 0, nullptr, &text10);
    brush_data_kids[1] = el(GUI_PAGE_E_OPTION, "use_arcs", "Use Arcs      : ", 0, nullptr, &opt_yes_no);
    brush_data_kids[2] = gui_page_e_struc{};
    brush_emp_kids[0] = el(GUI_PAGE_E_LABELS, "min_brush_emp", " ", 0, nullptr);
    brush_emp_kids[1] = gui_page_e_struc{};
    // The solid type option comes first; the two forms after it share row 0 and are alternated by
    // form_pair, one sensitive at a time.
    solid_form_kids[0] = form("solid_type_form", 0, solid_kids);
    solid_form_kids[1] = form("min_brush_emp_form", 0, brush_emp_kids);
    solid_form_kids[2] = form("min_brush_data_form", 0, brush_data_kids);
    solid_form_kids[3] = gui_page_e_struc{};
    pat_left_kids[0] = el(GUI_PAGE_E_BUTTON, "symbol_pb", "Symbol       : ", 0, edt__stp_fill_symbol_pb);
    // Row 1, under the symbol button; a typed name redraws the preview and may take the symbol's
    // own spacing.
    pat_left_kids[1] = el(GUI_PAGE_E_TEXTF, "symbol", nullptr, 1, edt__stp_fill_symbol_cb, &text10_bare);
    pat_left_kids[2] = el(GUI_PAGE_E_TEXTF, "dx", "Dx            : ", 0, edt__stp_fill_spacing_cb, &text10);
    pat_left_kids[3] = el(GUI_PAGE_E_TEXTF, "dy", "Dy            : ", 0, edt__stp_fill_spacing_cb, &text10);
    pat_left_kids[4] = el(GUI_PAGE_E_OPTION, "break_partial", "Break partial : ", 0, nullptr, &opt_yes_no);
    pat_left_kids[5] = el(GUI_PAGE_E_OPTION, "cut_prims", "Cut primitive : ", 0, nullptr, &opt_yes_no);
    pat_left_kids[6] = el(GUI_PAGE_E_OPTION, "origin_type", "Origin point  : ", 0, nullptr, &opt_origin);
    pat_left_kids[7] = gui_page_e_struc{};
    pat_right_kids[0] = gui_page_e_struc{};
    pat_kids[0] = form("pat_left_form", 0, pat_left_kids);
    pat_kids[1] = form("pat_right_form", 1, pat_right_kids);
    // The right form stays empty and is at least 200 by 200, so preview_make can place the graphic
    // view inside it.
    pat_kids[1].min_width = 200;
    pat_kids[1].min_height = 200;
    pat_kids[2] = gui_page_e_struc{};
    outline_data_kids[0] = el(GUI_PAGE_E_TEXTF, "outline_width", "Outline width : ", 0, nullptr, &text10);
    outline_data_kids[1] = el(GUI_PAGE_E_OPTION, "outline_invert", "Outline invert: ", 0, nullptr, &opt_yes_no);
    outline_data_kids[2] = gui_page_e_struc{};
    outline_emp_kids[0] = el(GUI_PAGE_E_LABELS, "outline_emp", " ", 0, nullptr);
    outline_emp_kids[1] = gui_page_e_struc{};
    outline_kids[0] =
        el(GUI_PAGE_E_OPTION, "outline_draw", "Outline       : ", 0, edt__stp_fill_outline_cb, &opt_yes_no);
    outline_kids[1] = form("outline_emp_form", 0, outline_emp_kids);
    outline_kids[2] = form("outline_data_form", 0, outline_data_kids);
    outline_kids[3] = gui_page_e_struc{};
    // The type option sits first; its callback makes either solid_form or pat_form sensitive.
    elems[0] = el(GUI_PAGE_E_OPTION, "type", "Type          : ", 0, edt__stp_fill_type_cb, &opt_type);
    elems[1] = form("solid_form", 0, solid_form_kids);
    elems[2] = form("pat_form", 0, pat_kids);
    elems[3] = form("outline_form", 0, outline_kids);
    elems[4] = gui_page_e_struc{};
    elems[5] = gui_page_e_struc{};
    // Each field maps to a "fill_params" argument of the same name, so the popup's values live in
    // the command line and are read back by field_text and field_real.
    const char *const names[] = {
        "type",      "solid_type",  "min_brush",    "use_arcs",      "symbol",        "dx", "dy", "break_partial",
        "cut_prims", "origin_type", "outline_draw", "outline_width", "outline_invert"};
    /* the screen calls the element routines once it stored the element */
    const gui_page_cb rtns[] = {edt__stp_fill_type_cb,
                                edt__stp_fill_solid_type_cb,
                                nullptr,
                                nullptr,
                                edt__stp_fill_symbol_cb,
                                edt__stp_fill_spacing_cb,
                                edt__stp_fill_spacing_cb,
                                nullptr,
                                nullptr,
                                nullptr,
                                edt__stp_fill_outline_cb,
                                nullptr,
                                nullptr};
    // The names and rtns arrays must stay aligned by index: field i gets name i and routine i.
    for (int i = 0; i < 13; i++)
        fields[i] = gui_screen_field_u_struc{names[i], COMM, names[i], 0, 0, nullptr, rtns[i]};
    fields[13] = gui_screen_field_u_struc{nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr};
    page_desc.bg = BG;
}

/* The editor of a popup page, from the page's client value. */
int page_edt(int pd, int *edt_num_p)
{
    int screen = -1, edt_num = -1;
    // A page with no screen or no client value leaves edt_num at -1 for the record check below.
    if (gui__screen_of_page(pd, &screen) != E_OK || screen < 0 || gui__page_get_data(pd, &edt_num) != E_OK)
        edt_num = -1;
    FILL_CHECK(L_PTR(edt__data_rec(edt_num)));
    *edt_num_p = edt_num;
    return E_OK;
}

/* The one choice of an option response. */
int one_choice(const gui_page_resp_struc *resp, int *value_p)
{
    // An option response must carry exactly one choice; anything else is reported as an argument
    // error.
    FILL_CHECK(L_PTR(resp) && resp->r.opt.num == 1);
    *value_p = resp->r.opt.opts[0];
    return E_OK;
}

/* One form of a pair sensitive, the other not. */
int form_pair(int pd, const char *first, const char *second, int first_on)
{
    // first_on 1 makes the first form sensitive and the second not, and 0 does the reverse.
    GEN_RAISE(gui__page_set_sensitivity(pd, first, first_on ? 1 : 0));
    GEN_RAISE(gui__page_set_sensitivity(pd, second, first_on ? 0 : 1));
    return E_OK;
}

int comm_cnum(int edt_num, int *cnum_p)
{
    // Finds the editor's "fill_params" command line number, which the argument getters need.
    GEN_RAISE(gen__line_find(COMM, edt_num, cnum_p));
    return E_OK;
}

/* A text field of "fill_params" (at most 64 characters kept). */
int field_text(int edt_num, const char *name, char *out, int size)
{
    // Cleared first, so out is a valid empty string even when a lookup below fails.
    out[0] = '\0';
    int cnum = -1;
    GEN_RAISE(comm_cnum(edt_num, &cnum));
    char *t = nullptr;
    gen_line_arg_struc arg{};
    arg.name = name;
    arg.val.p = &t;
    // The getter allocates the text into t. It is copied into out, truncated to size, and then
    // freed here.
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    std::snprintf(out, (size_t)size, "%s", t ? t : "");
    if (t)
        GEN_FREE(t);
    return E_OK;
}

int field_real(int edt_num, const char *name, double *value_p)
{
    int cnum = -1;
    GEN_RAISE(comm_cnum(edt_num, &cnum));
    gen_line_arg_struc arg{};
    arg.name = name;
    // The real value is written straight into the caller's double.
    arg.val.p = value_p;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    return E_OK;
}

int set_real(int edt_num, const char *name, double value)
{
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    // Without window routines or a set_args routine, nothing is set and success is returned;
    // set_text behaves the same way.
    if (w && w->set_args)
        GEN_RAISE(w->set_args(edt_num, COMM, 1, name, EDT_ARG_REAL, value));
    return E_OK;
}

int set_text(int edt_num, const char *name, const char *value)
{
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->set_args)
        GEN_RAISE(w->set_args(edt_num, COMM, 1, name, EDT_ARG_TEXT, value));
    return E_OK;
}

int refresh_screen(int edt_num)
{
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, COMM, &screen));
    // A missing screen is not an error; only a found one, with an index of 0 or more, is
    // refreshed.
    if (screen >= 0)
        GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

int job_of(int edt_num, int *jobid_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    FILL_CHECK(L_PTR(edt));
    char name[LEN_NAME + 1];
    // The parent of the editor's step is taken as the job; the parent's name is read and
    // discarded.
    GEN_RAISE(dml__data_get_parent(edt->stpid, jobid_p, name));
    return E_OK;
}

/* The preview's graphic view, temporary step and layer, made once. */
int preview_make(int edt_num, edt_stp_fill_state_struc *st, int pd)
{
    edt_struc *edt = edt__data_rec(edt_num);
    void *outer = nullptr, *inner = nullptr;
    GEN_RAISE(gui__page_get_widget(pd, "pat_right_form", &outer, &inner));
    // The view goes into the inner widget of pat_right_form, or into the outer one when there is
    // no inner.
    GEN_RAISE(gdm__gdisp_view_create(inner ? inner : outer, -1, -1, -1, edt_num, 0, 0, 0, edt->units, 0, &st->view));
    int jobid = NULL_DID;
    GEN_RAISE(job_of(edt_num, &jobid));
    char name[LEN_NAME + 1];
    // Unique per editor and per counter value, e.g. "_edt_fill_preview_.3.17" for editor 3.
    std::snprintf(name, sizeof(name), "_edt_fill_preview_.%d.%d", edt_num, edt__data_temp_counter());
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_STP, name, jobid, 1, &st->tmp_stpid));
    const int status = dml__data_tmp_lyr_create(st->tmp_stpid, &st->tmp_lyrid);
    // If the layer cannot be made, the step is deleted and both ids are reset before the error is
    // raised, so free and the preview checks see neither.
    if (status != E_OK) {
        dml__data_delete(st->tmp_stpid);
        st->tmp_stpid = st->tmp_lyrid = NULL_DID;
        GEN_RAISE(status);
    }
    GEN_RAISE(gdm__gdisp_view_set_title(st->view, "Pattern"));
    // The view shows the temporary layer, which edt__stp_fill_preview refills and redraws.
    GEN_RAISE(gdm__gdisp_view_set_ent(st->view, st->tmp_stpid, st->tmp_lyrid));
    return E_OK;
}

/* A special symbol's own fill spacing ("fill_dx", "fill_dy"); 0 when it
 * has none. */
void own_spacing(int sym, int *dx_p, int *dy_p)
{
    *dx_p = *dy_p = 0;
    int32_t dx = 0, dy = 0;
    dml_data_arg a[2] = {DML_ARG("fill_dx", &dx), DML_ARG("fill_dy", &dy)};
    // A failed read leaves both at 0, which the caller treats as no spacing of its own.
    if (dml__data_get(sym, a, 2) == E_OK) {
        *dx_p = dx;
        *dy_p = dy;
    }
}

} // namespace

edt_stp_fill_state_struc *edt__stp_fill_state(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // No editor, or an editor without a step, yields nullptr; every caller checks for it.
    if (!L_PTR(edt) || edt->stpid == NULL_DID)
        return nullptr;
    edt_stp_fill_state_struc *st = states.of(edt, fresh_state);
    // made marks the brush as read once. edt__stp_fill_free keeps it set, so a reset state is not
    // read from the configuration again.
    if (!st->made) {
        /* the configured brush in mils, half a mil without a value */
        st->made = 1;
        std::string val;
        bool found = false;
        double mils = 0.5;
        // A failed read, a missing or empty value, or text that is not a number all fall back to
        // half a mil. For example, 0.5 × 10160 = 5080 units, and a value of 2 gives 20320.
        if (gen__cfg_get_text("edt_fill_min_brush", &val, &found) != E_OK || !found || val.empty() ||
            gen__str_to_num(val.c_str(), &mils, nullptr) != E_OK)
            mils = 0.5;
        st->fill.min_brush = (int)std::lround(mils * UNITS_PER_MIL);
    }
    return st;
}

int edt__stp_fill_free(int edt_num)
{
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    // Requires the editor's step; the record itself stays and is only returned to fresh_state.
    FILL_CHECK(L_PTR(st));
    if (st->se_verific_p)
        GEN_FREE(st->se_verific_p);
    if (st->sr_sel)
        GEN_FREE(st->sr_sel);
    if (st->view != -1)
        gdm__gdisp_view_close(st->view);
    // Only a step that still exists, is a step and is marked temporary is deleted; a failing
    // delete returns before the reset.
    if (st->tmp_stpid != NULL_DID && IS_STP(st->tmp_stpid) && dml_table[st->tmp_stpid].temporary)
        GEN_RAISE(dml__data_delete(st->tmp_stpid));
    *st = fresh_state;
    // Keeps made after the reset, so the configured brush is not read again.
    st->made = 1;
    return E_OK;
}

/* edt__stp_fill_check
 *     Validates the editor's fill set and copies it. A solid fill needs a
 *     minimal brush of at least one unit; a pattern a symbol the symbol
 *     check accepts.
 * Returns 0, 138008 (reported), 138007, the symbol check's status or
 * 138001. */
int edt__stp_fill_check(int edt_num, dml_fill_struc *fill)
{
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FILL_CHECK(L_PTR(st) && L_PTR(fill));
    const edt_stp_fill_set_struc &f = st->fill;
    // Type 0 is solid and 1 is pattern, in the order of the Type option.
    if (f.type == 0) {
        if (f.min_brush < 1) {
            // The brush is held in units and reported in mils; a brush of 0 is reported as
            // 0.000000.
            gen__log_report("ERROR", "illegal minimal brush - %lf", f.min_brush / UNITS_PER_MIL);
            return EDT_STP_STATUS_BRUSH;
        }
    } else if (f.type == 1) {
        // A pattern whose symbol ids are still -1, as in fresh_state, is refused before the symbol
        // check runs.
        if (f.sym_type < 0 || f.sym < 0)
            return EDT_STP_STATUS_PATTERN;
        GEN_RAISE(dml__fsym_check(f.sym_type, f.sym));
    } else {
        return fail("(fill->type & 0)", __LINE__);
    }
    *fill = dml_fill_struc{};
    fill->type = f.type;
    fill->origin = f.origin_type;
    fill->dx = f.dx;
    fill->dy = f.dy;
    fill->solid = f.solid_type;
    fill->brush = f.min_brush;
    fill->arcs = f.use_arcs;
    fill->pat_sym_type = f.sym_type;
    fill->pat_sym = f.sym;
    fill->pat_flag1 = f.break_partial;
    fill->pat_flag2 = f.cut_prims;
    fill->outline = f.outline_draw;
    fill->outline_width = f.outline_width;
    fill->outline_inv = f.outline_invert;
    return E_OK;
}

/* edt__stp_fill_set
 *     Sets the fill set by call: a pattern resolves its symbol in the
 *     editor's job and units and checks the spacing, the symbol and the
 *     outline width; a solid fill keeps its brush and arcs only when
 *     stroked. */
int edt__stp_fill_set(int edt_num, int type, int origin_type, int solid_type, int min_brush, int use_arcs,
                      const char *symbol, int dx, int dy, int break_partial, int cut_prims, int outline_draw,
                      int outline_width, int outline_invert)
{
    edt_struc *edt = edt__data_rec(edt_num);
    // symbol must be non-null even for solid fills, although only patterns read it.
    if (!(L_PTR(edt) && L_PTR(symbol)))
        return fail("(L_PTR (edt) && L_PTR (symbol))", __LINE__);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FILL_CHECK(L_PTR(st));
    edt_stp_fill_set_struc &f = st->fill;
    // The name is resolved before anything else. The set is changed only after resolution and all
    // checks succeed, so a failing call leaves it as it was.
    if (type == 1) {
        int jobid = NULL_DID, sym_type = -1, sym = -1;
        GEN_RAISE(job_of(edt_num, &jobid));
        GEN_RAISE(dml__fsym_get_by_name(jobid, symbol, edt->units, 0, &sym_type, &sym));
        // Spacing is in units, and both dx and dy must be at least 1.
        if (dx < 1 || dy < 1)
            return EDT_STP_STATUS_PATTERN;
        GEN_RAISE(dml__fsym_check(sym_type, sym));
        GEN_RAISE(dml__fsym_check(0, outline_width));
        f.sym_type = sym_type;
        f.sym = sym;
        f.dx = dx;
        f.dy = dy;
        // The flags are kept as bytes, so only their low eight bits survive.
        f.break_partial = (uint8_t)break_partial;
        f.cut_prims = (uint8_t)cut_prims;
        f.outline_draw = (uint8_t)outline_draw;
        f.outline_width = outline_width;
        f.outline_invert = (uint8_t)outline_invert;
    } else if (type == 0) {
        f.solid_type = solid_type;
        // Brush and arcs are taken only for type 1 (Filled). A surface fill keeps the previous
        // values, e.g. the 5080-unit default the check needs.
        if (solid_type == 1) {
            f.min_brush = min_brush;
            f.use_arcs = (uint8_t)use_arcs;
        }
    } else {
        return fail("(type & 0)", __LINE__);
    }
    // Type and origin are stored only after a branch succeeded; an unknown type leaves the set
    // untouched.
    f.type = type;
    f.origin_type = origin_type;
    return E_OK;
}

/* edt__stp_fill_popup
 *     Opens the "Contour Fill Parameters" popup: on its first opening the
 *     configured minimal brush is set into the command and the set, and the
 *     preview's view, step and layer are made. */
int edt__stp_fill_popup(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FILL_CHECK(L_PTR(edt) && L_PTR(st));
    int screen = -1;
    // A popup already made for this editor is refreshed, shown and redrawn from its current
    // fields, not built again.
    if (st->page != -1 && gui__screen_find(edt_num, COMM, &screen) == E_OK && screen >= 0) {
        GEN_RAISE(gui__screen_refresh(screen));
        GEN_RAISE(gui__screen_show(screen));
        GEN_RAISE(edt__stp_fill_preview(edt_num, 0));
        return E_OK;
    }
    /* without a configured value the set keeps the half mil it got when
     * the editor opened (a zero brush would be refused by the check) */
    std::string val;
    bool found = false;
    int brush = (int)std::lround(0.5 * UNITS_PER_MIL);
    double mils = 0;
    if (gen__cfg_get_text("edt_fill_min_brush", &val, &found) == E_OK && found && !val.empty() &&
        gen__str_to_num(val.c_str(), &mils, nullptr) == E_OK)
        brush = (int)std::lround(mils * UNITS_PER_MIL);
    // The command holds mils and the set holds units, so the popup and the check see the same
    // brush.
    GEN_RAISE(set_real(edt_num, "min_brush", brush / UNITS_PER_MIL));
    st->fill.min_brush = brush;
    build();
    gui_screen_u_struc desc{fields, comms, 7, nullptr, nullptr};
    GEN_RAISE(gui__screen_create(COMM, &desc, &page_desc, elems, edt_num, edt_num, "Contour Fill Parameters",
                                 edt->units, edt->page, "menubar", 250, 0, 0, 0, &screen));
    // The page is tagged with the editor number so element routines can find their editor through
    // page_edt.
    GEN_RAISE(gui__screen_page_num(screen, &st->page));
    GEN_RAISE(gui__page_set_data(st->page, edt_num));
    // The view, step and layer last until edt__stp_fill_free, so only the first opening makes
    // them.
    if (st->view == -1)
        GEN_RAISE(preview_make(edt_num, st, st->page));
    GEN_RAISE(edt__stp_fill_preview(edt_num, 0));
    return E_OK;
}

/* edt__stp_fill_popup_units
 *     The Symbol Selection Popup (when made) follows the editor's units. */
int edt__stp_fill_popup_units(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FILL_CHECK(L_PTR(edt) && L_PTR(st));
    // While no Symbol Selection Popup exists (-1), there is nothing to update.
    if (st->sym_page != -1)
        GEN_RAISE(gdm__fsym_sel_popup_set_units(st->sym_page, edt->units));
    return E_OK;
}

/* edt__stp_fill_preview
 *     The popup's symbol resolved in the editor's job, drawn as nine pads
 *     at (i × dx, j × dy). No symbol, or one that does not resolve, leaves
 *     the preview as it is. */
int edt__stp_fill_preview(int edt_num, int take_spacing)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FILL_CHECK(L_PTR(edt) && L_PTR(st));
    // Requires preview_make to have run; before the popup opens, this reports an argument error.
    FILL_CHECK(st->tmp_lyrid != NULL_DID && st->view != -1);
    char symbol[LEN_NAME + 1];
    GEN_RAISE(field_text(edt_num, "symbol", symbol, (int)sizeof(symbol)));
    // An empty symbol field keeps whatever was drawn last.
    if (symbol[0] == '\0')
        return E_OK;
    int jobid = NULL_DID, sym_type = -1, sym = -1;
    GEN_RAISE(job_of(edt_num, &jobid));
    if (dml__fsym_get_by_name(jobid, symbol, edt->units, 0, &sym_type, &sym) != E_OK) {
        // An unknown name clears the lookup's extended error and keeps the old preview, so a
        // partly typed name is not an error.
        gen__err_ext_reset();
        return E_OK;
    }
    // Only when take_spacing is set, and only for a special symbol that is not a standard name, is
    // the symbol's own spacing read.
    if (take_spacing && sym_type == DML_F_SYM_SPECIAL) {
        int is_std = 0;
        GEN_RAISE(dml__fsymlib_is_std_name(symbol, &is_std));
        int dx = 0, dy = 0;
        if (!is_std)
            own_spacing(sym, &dx, &dy);
        // Both must be positive to be used; fill_dx 508000 and fill_dy 1016000 put 0.05 and 0.1
        // inch into the fields.
        if (dx > 0 && dy > 0) {
            GEN_RAISE(set_real(edt_num, "dx", dx / UNITS_PER_INCH));
            GEN_RAISE(set_real(edt_num, "dy", dy / UNITS_PER_INCH));
            // The refresh comes before the fields are read back below.
            GEN_RAISE(refresh_screen(edt_num));
        }
    }
    double dxd = 0, dyd = 0;
    GEN_RAISE(field_real(edt_num, "dx", &dxd));
    GEN_RAISE(field_real(edt_num, "dy", &dyd));
    // The fields hold inches; 0.1 becomes 1016000 units.
    const int dx = (int)std::lround(dxd * UNITS_PER_INCH), dy = (int)std::lround(dyd * UNITS_PER_INCH);
    // Cleared first, so each call leaves exactly nine pads on the layer.
    GEN_RAISE(dml__f_lyr_clear(st->tmp_lyrid));
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            dml_f_struc f{};
            F_SET_TYPE(&f, DML_F_TYPE_PAD);
            F_SET_SYM_TYPE(&f, sym_type);
            F_SET_POLARITY(&f, DML_F_POL_POS);
            f.sym = sym;
            // With dx at 1016000, the pads sit at x 0, 1016000 and 2032000; y works the same way
            // with dy.
            f.f.pad.x = i * dx;
            f.f.pad.y = j * dy;
            GEN_RAISE(dml__f_add(st->tmp_lyrid, &f, nullptr, nullptr));
        }
    GEN_RAISE(gdm__gdisp_view_redraw(st->view));
    return E_OK;
}

/* ---- element routines ---- */

int edt__stp_fill_type_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int v = 0;
    GEN_RAISE(one_choice(resp, &v));
    // Solid (0) makes solid_form sensitive; Pattern (1) makes pat_form sensitive.
    GEN_RAISE(form_pair(pd, "solid_form", "pat_form", v == 0));
    return E_OK;
}

int edt__stp_fill_solid_type_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int v = 0;
    GEN_RAISE(one_choice(resp, &v));
    // Surface (0) leaves only the empty label form sensitive; Filled (1) enables the brush and
    // arcs fields.
    GEN_RAISE(form_pair(pd, "min_brush_emp_form", "min_brush_data_form", v == 0));
    return E_OK;
}

int edt__stp_fill_outline_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int v = 0;
    GEN_RAISE(one_choice(resp, &v));
    // Yes (0) enables width and invert; No (1) leaves only the empty form sensitive.
    GEN_RAISE(form_pair(pd, "outline_data_form", "outline_emp_form", v == 0));
    return E_OK;
}

int edt__stp_fill_symbol_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_edt(pd, &edt_num));
    // A new name may bring its own spacing, so take_spacing is 1.
    GEN_RAISE(edt__stp_fill_preview(edt_num, 1));
    return E_OK;
}

int edt__stp_fill_spacing_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_edt(pd, &edt_num));
    // A spacing edit only redraws, using the typed spacing.
    GEN_RAISE(edt__stp_fill_preview(edt_num, 0));
    return E_OK;
}

/* The symbol button: the job's Symbol Selection Popup, made once. */
int edt__stp_fill_symbol_pb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_edt(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    FILL_CHECK(L_PTR(st));
    // An existing selection popup is shown again rather than made anew.
    if (st->sym_page != -1) {
        GEN_RAISE(gui__page_show(st->sym_page));
        return E_OK;
    }
    int jobid = NULL_DID;
    GEN_RAISE(job_of(edt_num, &jobid));
    // The chooser calls edt__stp_fill_symbol_chosen with the editor number; its page is kept for
    // showing it again and for unit changes.
    GEN_RAISE(gdm__fsym_sel_popup_open(pd, name, jobid, 0, -100, edt->units, edt_num, edt__stp_fill_symbol_chosen,
                                       nullptr, &st->sym_page));
    return E_OK;
}

/* The symbol chooser's routine: a chosen symbol goes into the field, the
 * popup and the preview (with the symbol's own spacing). */
int edt__stp_fill_symbol_chosen(const char *symbol, int edt_num)
{
    // A null or empty choice is ignored.
    if (!L_PTR(symbol) || symbol[0] == '\0')
        return E_OK;
    // The field is set and the screen refreshed before the preview reads the field back.
    GEN_RAISE(set_text(edt_num, "symbol", symbol));
    GEN_RAISE(refresh_screen(edt_num));
    GEN_RAISE(edt__stp_fill_preview(edt_num, 1));
    return E_OK;
}
