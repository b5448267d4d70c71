/* edt_lyr_clip_popup.cpp
 *     The "Clip Area Popup": the layers to clip, the area (a rectangle or a
 *     polygon drawn in mouse state 114, or the profile with a margin), inside
 *     or outside and the contour cut, kept in the editor's clip record; its
 *     preview highlights the drawn outline and what a clip would keep, and Ok
 *     and Apply issue clip_area_strt, clip_area_xy and clip_area_end. */
#include "edt.h"
#include "edt_lyr_frame.h"

#include "gui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using edt_lyr_frame::option;
using edt_lyr_frame::page_editor;
using edt_lyr_frame::rec;

// edt__lyr_clip_exec passes this as the type code of the margin argument of clip_area_end.
const int ARG_SIZE = 8; /* a world size given in the editor's units */

// These are declared ahead because build() puts them into the element tables before their
// definitions below.
int mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int layer_pb_cb(int pd, const char *name, gui_page_resp_struc *resp);
int layer_cb(int pd, const char *name, gui_page_resp_struc *resp);
int area_cb(int pd, const char *name, gui_page_resp_struc *resp);
int inout_cb(int pd, const char *name, gui_page_resp_struc *resp);
int contour_cut_cb(int pd, const char *name, gui_page_resp_struc *resp);
int rect_cb(int pd, const char *name, gui_page_resp_struc *resp);
int poly_cb(int pd, const char *name, gui_page_resp_struc *resp);
int cancel_cb(int pd, const char *name, gui_page_resp_struc *resp);
int close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int destroyed(int pd);

// The option texts follow the values kept in the clip record, because each chosen index is stored
// as it is: Manual is area 0, Profile area 1, Inside is inout 0, and Yes is contour_cut 0. The
// mode index (0 affected layers, 1 layer name) is read back from the widget by
// edt__lyr_clip_layers. Reordering a list changes what the stored numbers mean.
const char *mode_texts[] = {"Affected layers", "Layer name"};
const char *area_texts[] = {"Manual", "Profile"};
const char *inout_texts[] = {"Inside", "Outside"};
const char *yes_no_texts[] = {"Yes", "No"};

// Makes a one-row text field in the popup's font, with the given function set as its changed
// callback.
gui_page_textf_struc textf(int columns, gui_page_cb changed)
{
    gui_page_textf_struc t{};
    t.columns = columns;
    t.rows = 1;
    t.font = "cbr12";
    t.changed_cb = changed;
    return t;
}

// These option and text-field descriptors are shared by the popups of all editors. They are set up
// at static initialisation, and the element tables refer to them.
gui_page_opt_struc mode_opt = option(mode_texts, 2), area_opt = option(area_texts, 2),
                   inout_opt = option(inout_texts, 2), cut_opt = option(yes_no_texts, 2);
gui_page_textf_struc layer_text = textf(35, layer_cb), margin_text = textf(10, edt__lyr_clip_margin_cb);

// Each child table ends with a zeroed element as its terminator, so every size is one more than
// its elements: u_kids holds nine and b_kids four. layer_emp_kids holds only the terminator, so it
// is an empty form shown in place of the layer field.
gui_page_e_struc layer_emp_kids[1], layer_data_kids[3], layer_form_kids[3], margin_kids[3], u_kids[10],
    b_kids[5], elems[3];
// built guards build(), so the tables are filled once per process and every editor's popup is made
// from the same descriptors. Each editor keeps its own page number in its clip record.
gui_page_struc page_desc{};
bool built = false;

// Every element gets the popup's font. client is stored as client_data, which edt__lyr_clip_apply
// reads to tell Ok (0) from Apply (1).
gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb, const void *ext,
                    int client = 0)
{
    gui_page_e_struc e = edt__gdi_page_element(type, name, "cbr12", text, row, cb, ext);
    e.client_data = client;
    return e;
}

void build()
{
    if (built)
        return;
    built = true;
    layer_emp_kids[0] = gui_page_e_struc{};
    layer_data_kids[0] = el(GUI_PAGE_E_BUTTON, "layer_pb", "Layer    : ", 0, layer_pb_cb, nullptr);
    layer_data_kids[1] = el(GUI_PAGE_E_TEXTF, "layer", nullptr, 1, layer_cb, &layer_text);
    layer_data_kids[2] = gui_page_e_struc{};
    layer_form_kids[0] = el(GUI_PAGE_E_FORM, "layer_emp_form", nullptr, 0, nullptr, layer_emp_kids);
    layer_form_kids[1] = el(GUI_PAGE_E_FORM, "layer_data_form", nullptr, 0, nullptr, layer_data_kids);
    layer_form_kids[2] = gui_page_e_struc{};
    // margin_form pairs an empty form named emp_margin with the margin field. edt__lyr_clip_sens
    // switches emp_margin together with the shape buttons and the margin field the opposite way.
    margin_kids[0] = el(GUI_PAGE_E_FORM, "emp_margin", nullptr, 0, nullptr, layer_emp_kids);
    margin_kids[1] = el(GUI_PAGE_E_TEXTF, "margin", "Margin    : ", 0, edt__lyr_clip_margin_cb, &margin_text);
    margin_kids[2] = gui_page_e_struc{};
    int n = 0;
    u_kids[n++] = el(GUI_PAGE_E_OPTION, "mode", "Clip data : ", 0, mode_cb, &mode_opt);
    u_kids[n++] = el(GUI_PAGE_E_FORM, "layer_form", nullptr, 0, nullptr, layer_form_kids);
    u_kids[n++] = el(GUI_PAGE_E_OPTION, "area", "Method         : ", 0, area_cb, &area_opt);
    u_kids[n++] = el(GUI_PAGE_E_OPTION, "inout", "Clip area      : ", 0, inout_cb, &inout_opt);
    u_kids[n++] = el(GUI_PAGE_E_OPTION, "contour_cut", "Cut as contour :     ", 0, contour_cut_cb, &cut_opt);
    u_kids[n++] = el(GUI_PAGE_E_FORM, "margin_form", nullptr, 0, edt__lyr_clip_margin_cb, margin_kids);
    u_kids[n++] = el(GUI_PAGE_E_PIXBUTTON, "rect", "clip_rect", 0, rect_cb, nullptr);
    u_kids[n++] = el(GUI_PAGE_E_PIXBUTTON, "poly", "clip_poly", 1, poly_cb, nullptr);
    u_kids[n++] = el(GUI_PAGE_E_PIXBUTTON, "cancel", "clip_cancel", 1, cancel_cb, nullptr);
    u_kids[n++] = gui_page_e_struc{};
    n = 0;
    // Ok and Apply share one callback and differ only in their client value.
    b_kids[n++] = el(GUI_PAGE_E_BUTTON, "ok", "   Ok  ", 0, edt__lyr_clip_apply, nullptr, 0);
    b_kids[n++] = el(GUI_PAGE_E_BUTTON, "apply", " Apply ", 1, edt__lyr_clip_apply, nullptr, 1);
    b_kids[n++] = el(GUI_PAGE_E_BUTTON, "preview", "Preview", 1, edt__lyr_clip_preview_cb, nullptr);
    b_kids[n++] = el(GUI_PAGE_E_BUTTON, "close", " Close ", 1, close_cb, nullptr);
    b_kids[n++] = gui_page_e_struc{};
    elems[0] = el(GUI_PAGE_E_FORM, "u_form", nullptr, 0, nullptr, u_kids);
    elems[1] = el(GUI_PAGE_E_FORM, "b_form", nullptr, 0, nullptr, b_kids);
    elems[2] = gui_page_e_struc{};
    // Closing the window does what the Close button does (reset and hide). The destroy callback
    // lets the editor forget a page that is gone.
    page_desc.close_cb = close_cb;
    page_desc.destroy_cb = destroyed;
}

// Only an editor whose record still holds this page goes back to -1, so its next
// edt__lyr_clip_popup builds a new page.
int destroyed(int pd)
{
    edt_struc *edt = rec(page_editor(pd));
    if (edt && edt->g.clip.page == pd)
        edt->g.clip.page = -1;
    return E_OK;
}

/* The first option of an option response. */
int chosen(const gui_page_resp_struc *resp, int *opt_p)
{
    // An option response with no selection is refused with 131001. inout_cb and contour_cut_cb
    // pass the record's field here directly, so that field is written only on success.
    GEN_ASSERT(L_PTR (resp) && resp->r.opt.num >= 1, EDT_LYR_STATUS_ARG);
    *opt_p = resp->r.opt.opts[0];
    return E_OK;
}

// Nothing is stored here, since the mode is read back from the "mode" widget when needed. Mode 0
// enables the empty form and disables the layer field, mode 1 does the reverse, and any other
// value gives 131001.
int mode_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int opt = 0;
    GEN_RAISE(chosen(resp, &opt));
    if (opt == 0) {
        GEN_RAISE(gui__page_set_sensitive(pd, "layer_emp_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "layer_data_form"));
    } else if (opt == 1) {
        GEN_RAISE(gui__page_set_sensitive(pd, "layer_data_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "layer_emp_form"));
    } else {
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    return E_OK;
}

// This is the callback of the layer list: the picked name goes into the layer field, and a null
// name empties it. It gives 131001 when the editor has no popup.
int choose_layer(int edt_num, const char *name)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && edt->g.clip.page != -1, EDT_LYR_STATUS_ARG);
    GEN_RAISE(gui__page_set_text(edt->g.clip.page, "layer", name ? name : ""));
    return E_OK;
}

int layer_pb_cb(int pd, const char *, gui_page_resp_struc *)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    // Opens the layer list of the editor's step over this page, with choose_layer as the callback
    // that receives the pick.
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, -1, 0, 0, choose_layer));
    return E_OK;
}

// Left empty because the layer field is read only when a clip, a preview or a layer check calls
// edt__lyr_clip_layers.
int layer_cb(int, const char *, gui_page_resp_struc *)
{
    return E_OK;
}

// Acts only on a real change. The reset runs while the old area is still stored, so
// edt__lyr_clip_area_clear still sees Profile (1) and clears its preview highlights when switching
// to Manual. Sensitivity then follows the new area.
int area_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    int opt = 0;
    GEN_RAISE(chosen(resp, &opt));
    if (opt != edt->g.clip.area) {
        GEN_RAISE(edt__lyr_clip_reset(edt_num));
        edt->g.clip.area = opt;
        GEN_RAISE(edt__lyr_clip_sens(edt_num));
    }
    return E_OK;
}

int inout_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    edt_struc *edt = rec(page_editor(pd));
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(chosen(resp, &edt->g.clip.inout));
    return E_OK;
}

int contour_cut_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    edt_struc *edt = rec(page_editor(pd));
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(chosen(resp, &edt->g.clip.contour_cut));
    return E_OK;
}

/* A shape button: the drawing so far is forgotten, then the state entered. */
int start_shape(int pd, int area_type)
{
    // The reset runs before area_type changes, so leaving mouse state 114 unmarks the button of
    // the old shape. Then the new shape is stored, the state entered and its button marked.
    // Pressing the same button again restarts from no points.
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_clip_reset(edt_num));
    edt->g.clip.area_type = area_type;
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 114));
    GEN_RAISE(edt__lyr_clip_shape_mark(edt_num, 1));
    return E_OK;
}

int rect_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(start_shape(pd, 0));
    return E_OK;
}

int poly_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(start_shape(pd, 1));
    return E_OK;
}

int cancel_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Forgets the drawing and leaves the state but keeps the popup open.
    const int edt_num = page_editor(pd);
    GEN_ASSERT(L_PTR (rec(edt_num)), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_clip_reset(edt_num));
    return E_OK;
}

int close_cb(int pd, const char *, gui_page_resp_struc *)
{
    // The page is hidden, not destroyed, so the next edt__lyr_clip_popup shows the same page with
    // its settings.
    const int edt_num = page_editor(pd);
    GEN_ASSERT(L_PTR (rec(edt_num)), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_clip_reset(edt_num));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* The box of the drawn points. */
mat_limits_struc drawn_box(const edt_lyr_clip_struc *clip)
{
    // Needs at least one point, which callers check first. For points (10,20) and (40,5) the box
    // is x 10..40, y 5..20.
    mat_limits_struc b = {clip->p[0].x, clip->p[0].y, clip->p[0].x, clip->p[0].y};
    for (int i = 1; i < clip->num_p; i++) {
        b.x_min = std::min(b.x_min, clip->p[i].x);
        b.y_min = std::min(b.y_min, clip->p[i].y);
        b.x_max = std::max(b.x_max, clip->p[i].x);
        b.y_max = std::max(b.y_max, clip->p[i].y);
    }
    return b;
}

int highlight_line(int edt_num, mat_point_struc a, mat_point_struc b)
{
    // Builds a temporary line feature with a round symbol from a to b and highlights it with no
    // tag.
    dml_f_struc line{};
    F_SET_TYPE(&line, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(&line, DML_F_SYM_ROUND);
    line.sym = 20320;
    line.ind = -1;
    line.f.line = {a.x, a.y, b.x, b.y};
    GEN_RAISE(edt__gdisp_highlight_feat(edt_num, &line, EDT_TAG_NONE, 0));
    return E_OK;
}

/* 131023 when the popup's settings leave no layer to clip. */
int need_clip_layers(int edt_num)
{
    // The list is built only to count it and is freed at once. GEN_TRACE marks the 131023 return.
    int mode = 0;
    dml_id_list_struc list{};
    GEN_RAISE(edt__lyr_clip_layers(edt_num, &mode, &list));
    const int num = list.num_ids;
    if (list.ids)
        GEN_FREE(list.ids);
    if (num == 0) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_CLIP_LYR;
    }
    return E_OK;
}

} // namespace

/* edt__lyr_clip_popup
 *     Opens the "Clip Area Popup" of an editor, made hidden on first use
 *     (rectangle, no contour cut); a layer given is written into the layer
 *     field. Returns 0, 131001, or a callee's status. */
int edt__lyr_clip_popup(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    edt_lyr_clip_struc *clip = &edt->g.clip;
    // Runs on first use or after the page was destroyed. gui__page_set_data ties the page to
    // edt_num, so page_editor(pd) in every callback finds the editor.
    if (clip->page == -1) {
        build();
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR (w) && L_PTR (w->create_popup), EDT_LYR_STATUS_ARG);
        int pd = -1;
        GEN_RAISE(w->create_popup(edt_num, edt->page, "menubar", &page_desc, elems,
                                  GEN_NLS_KEY("Clip Area Popup"), 0, 50, 430, 0, &pd, 0));
        clip->page = pd;
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        // The defaults are set only when the page is made, and contour_cut 1 (No) is also pushed
        // into its widget so the shown option matches the record. Later opens keep the user's
        // settings.
        clip->area_type = 0;
        clip->contour_cut = 1;
        GEN_RAISE(gui__page_set_options(pd, "contour_cut", &clip->contour_cut, 1));
    }
    // Only the field's text changes and the mode option is not switched, so the name is used only
    // while the mode is "Layer name".
    if (lyrid != -1) {
        char name[LEN_NAME + 1] = "";
        dml_data_arg a = DML_ARG("name", name);
        GEN_RAISE(dml__data_get(lyrid, &a, 1));
        GEN_RAISE(gui__page_set_text(clip->page, "layer", name));
    }
    // The margin and sensitivity are refreshed on every open, before the page is shown.
    GEN_RAISE(edt__lyr_clip_margin_show(edt_num));
    GEN_RAISE(edt__lyr_clip_sens(edt_num));
    GEN_RAISE(gui__page_show(clip->page));
    return E_OK;
}

/* edt__lyr_clip_margin_show
 *     Writes the margin into the popup in mil or micron (the editor's units
 *     command calls it). Returns 0, or a callee's status. */
int edt__lyr_clip_margin_show(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    // Without a popup there is no field to write; the margin stays in the record.
    if (edt->g.clip.page == -1)
        return E_OK;
    char text[100] = "";
    GEN_RAISE(edt__size_to_s_milmicron(edt_num, edt->g.clip.margin, 0, text));
    GEN_RAISE(gui__page_set_text(edt->g.clip.page, "margin", text));
    return E_OK;
}

/* edt__lyr_clip_sens
 *     Profile: the margin can be typed, the shape buttons not; Manual: the
 *     reverse. Returns 0 or 131001 for another area. */
int edt__lyr_clip_sens(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    const int pd = edt->g.clip.page;
    if (pd == -1)
        return E_OK;
    // emp_margin is switched together with the shape buttons.
    const char *shapes[] = {"emp_margin", "rect", "poly"};
    if (edt->g.clip.area == 1) {
        GEN_RAISE(gui__page_set_sensitive(pd, "margin"));
        for (const char *s : shapes)
            GEN_RAISE(gui__page_set_insensitive(pd, s));
    } else if (edt->g.clip.area == 0) {
        GEN_RAISE(gui__page_set_insensitive(pd, "margin"));
        for (const char *s : shapes)
            GEN_RAISE(gui__page_set_sensitive(pd, s));
    } else {
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    return E_OK;
}

/* edt__lyr_clip_margin_cb
 *     The margin typed (mil or micron): stored and written back in its
 *     normal form; a bad text brings back the stored margin and returns the
 *     conversion's status. */
int edt__lyr_clip_margin_cb(int pd, const char *, gui_page_resp_struc *)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    // Returns 0 without acting when the editor or its popup is missing.
    if (!edt || edt->g.clip.page == -1)
        return E_OK;
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(edt->g.clip.page, "margin", &resp));
    char buf[100] = "";
    const char *t = resp.r.textf.text ? resp.r.textf.text : "";
    // Text longer than 99 characters is cut to fit buf before it is trimmed and converted from mil
    // or micron into world units.
    if (!GEN_CHECK(STRLEN(resp.r.textf.text) <= (sizeof(buf)-1)))
        std::snprintf(buf, sizeof(buf), "%.*s", (int)sizeof(buf) - 1, t);
    else
        std::snprintf(buf, sizeof(buf), "%s", t);
    gui__page_free_resp(&resp);
    gen__str_trim(buf);
    int margin = 0;
    const int status = edt__size_from_s_milmicron(edt_num, buf, 0, &margin);
    // On a bad text the field is rewritten from the stored margin so that field and record agree,
    // and the conversion's status is returned.
    if (status != E_OK) {
        GEN_RAISE(edt__lyr_clip_margin_show(edt_num));
        GEN_TRACE();
        return status;
    }
    edt->g.clip.margin = margin;
    // The value is written back so the field shows its normal form.
    GEN_RAISE(edt__lyr_clip_margin_show(edt_num));
    return E_OK;
}

/* edt__lyr_clip_shape_mark
 *     Gives the button of the current shape its busy (flag 1) or normal
 *     background. Returns 0 or 131001 for another shape. */
int edt__lyr_clip_shape_mark(int edt_num, int flag)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (edt->g.clip.page == -1)
        return E_OK;
    const char *name = nullptr;
    // The button is chosen by area_type: 0 is "rect", 1 is "poly", and any other value gives
    // 131001.
    if (edt->g.clip.area_type == 0)
        name = "rect";
    else if (edt->g.clip.area_type == 1)
        name = "poly";
    else
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, edt->g.clip.page, name, flag));
    return E_OK;
}

/* edt__lyr_clip_reset
 *     Forgets the drawn area and leaves mouse state 114. */
int edt__lyr_clip_reset(int edt_num)
{
    // Clearing comes first, so the points and highlights are gone before the mouse mode changes.
    GEN_RAISE(edt__lyr_clip_area_clear(edt_num));
    GEN_RAISE(edt__lyr_clip_state_leave(edt_num));
    return E_OK;
}

/* edt__lyr_clip_area_clear
 *     Forgets the drawn points; an outline or preview shown goes with the
 *     highlights. */
int edt__lyr_clip_area_clear(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    edt_lyr_clip_struc *clip = &edt->g.clip;
    if (clip->p)
        GEN_FREE(clip->p);
    clip->p = nullptr;
    clip->num_p = 0;
    // Highlights are cleared only when something may be shown: a drawn outline, or with Profile a
    // preview that needs no drawing. drawn goes back to 0 either way, so Ok, Apply and Preview
    // refuse Manual until a new area is finished.
    if (clip->area == 1 || clip->drawn) {
        GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_NONE, 0));
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    clip->drawn = 0;
    return E_OK;
}

/* edt__lyr_clip_state_leave
 *     In mouse state 114: unmarks the shape button and goes back to the
 *     mouse mode of the window, which ends the state. */
int edt__lyr_clip_state_leave(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    // Outside state 114 nothing happens, so edt__lyr_clip_reset can be called from any state
    // without changing the window's mouse mode.
    if (edt->mouse_state != 114)
        return E_OK;
    GEN_RAISE(edt__lyr_clip_shape_mark(edt_num, 0));
    GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    return E_OK;
}

/* edt__lyr_clip_layers
 *     The layers the popup names: the affected layers (mode 0) or the one
 *     existing layer of the field (mode 1; none for an empty or unknown
 *     name). The caller frees list->ids. Returns 0, 131001, or a callee's
 *     status. */
int edt__lyr_clip_layers(int edt_num, int *mode_p, dml_id_list_struc *list)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (mode_p) && L_PTR (list), EDT_LYR_STATUS_ARG);
    const int page_num = edt->g.clip.page;
    GEN_ASSERT(page_num != -1, EDT_LYR_STATUS_ARG);
    // The list starts empty, so mode 1 with an empty or unknown name returns no ids rather than
    // stale ones.
    list->ids = nullptr;
    list->num_ids = 0;
    gui_page_resp_struc m{};
    GEN_RAISE(gui__page_get_resp(page_num, "mode", &m));
    // With no option selected the mode defaults to 0, the affected layers.
    const int mode = m.r.opt.num >= 1 ? m.r.opt.opts[0] : 0;
    gui__page_free_resp(&m);
    *mode_p = mode;
    if (mode == 0) {
        GEN_RAISE(edt__lyr_affected_list(edt_num, 0, list));
    } else if (mode == 1) {
        gui_page_resp_struc resp{};
        GEN_RAISE(gui__page_get_resp(page_num, "layer", &resp));
        char name[200] = "";
        const char *t = resp.r.textf.text ? resp.r.textf.text : "";
        // A name longer than 199 characters is cut; it is then trimmed, so a field of "  top "
        // finds layer "top".
        if (!GEN_CHECK(STRLEN(resp.r.textf.text) <= (sizeof(name)-1)))
            std::snprintf(name, sizeof(name), "%.*s", (int)sizeof(name) - 1, t);
        else
            std::snprintf(name, sizeof(name), "%s", t);
        gui__page_free_resp(&resp);
        gen__str_trim(name);
        // An empty field or a name not found in the editor's step gives an empty list, not an
        // error. The callers turn that into 131023.
        if (name[0] != '\0') {
            int32_t exists = 0;
            int lyrid = NULL_DID;
            GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, edt->stpid, 0, &exists, &lyrid));
            if (exists) {
                // This one-id array belongs to the caller.
                list->ids = (int32_t *)GEN_MALLOC(sizeof(int32_t));
                GEN_ASSERT(L_PTR (list->ids), EDT_LYR_STATUS_ARG);
                list->ids[0] = lyrid;
                list->num_ids = 1;
            }
        }
    } else {
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    }
    return E_OK;
}

/* edt__lyr_clip_display_check
 *     Passes for the profile, no drawn point, or a drawn area that meets the
 *     main area's view; otherwise asks whether to go on. */
int edt__lyr_clip_display_check(int edt_num, int *pass_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (pass_p), EDT_LYR_STATUS_ARG);
    const edt_lyr_clip_struc *clip = &edt->g.clip;
    *pass_p = 1;
    // Passes at once for Profile or when no point is held, since the box test needs a point.
    if (clip->area == 1 || clip->num_p == 0 || !clip->p)
        return E_OK;
    const mat_limits_struc b = drawn_box(clip);
    int v[4] = {0, 0, 0, 0};
    // v holds the view of the first main drawing area as x min, y min, x max, y max.
    GEN_RAISE(gui__x_get_view_box(edt->main_da[0].gd, v));
    // The overlap test is strict. A box at x 50..150 meets a view at x 100..300 (50 < 300 and 100
    // < 150). A box ending exactly at the view's left edge counts as out of the display and leads
    // to the question.
    if (b.x_min < v[2] && v[0] < b.x_max && b.y_min < v[3] && v[1] < b.y_max)
        return E_OK;
    const int status =
        edt__lyr_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("The clip area is out of the display. Continue ?")));
    // A No answer is not an error: pass becomes 0 and 0 is returned, so the caller stops quietly.
    // Any other failure of the question is returned.
    if (status == EDT_LYR_STATUS_DECLINED) {
        *pass_p = 0;
        return E_OK;
    }
    GEN_RAISE(status);
    return E_OK;
}

/* edt__lyr_clip_apply
 *     Ok (client value 0, hides the popup) and Apply: the area checked
 *     against the view, the commands issued, the area forgotten. Returns 0,
 *     131022 (nothing drawn), 131023 (no layer), or the commands' status (the
 *     area then stays). */
int edt__lyr_clip_apply(int pd, const char *, gui_page_resp_struc *resp)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    const edt_lyr_clip_struc *clip = &edt->g.clip;
    // Manual needs a finished drawing; Profile needs none.
    if (clip->area == 0 && !clip->drawn) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NOT_DRAWN;
    }
    int pass = 0;
    GEN_RAISE(edt__lyr_clip_display_check(edt_num, &pass));
    // The user chose not to go on with an area off the display, so nothing is done and the popup
    // stays open.
    if (!pass)
        return E_OK;
    // The layers are checked before any command is issued, so an empty selection issues no
    // clip_area_strt.
    GEN_RAISE(need_clip_layers(edt_num));
    GEN_RAISE(edt__lyr_clip_exec(edt_num));
    // The reset happens only after success. A failure returns from the exec above and leaves the
    // drawn area for another try.
    GEN_RAISE(edt__lyr_clip_reset(edt_num));
    // A missing response counts as Ok, and only Ok (0) hides the popup.
    const int client = L_PTR(resp) ? resp->client_data : 0;
    if (client == 0)
        GEN_RAISE(gui__page_hide(edt->g.clip.page));
    return E_OK;
}

/* edt__lyr_clip_exec
 *     Runs clip_area_strt, clip_area_xy for each drawn point and
 *     clip_area_end with the popup's settings. Returns 0, 131023, or the
 *     first failure. */
int edt__lyr_clip_exec(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    GEN_ASSERT(L_PTR (w) && L_PTR (w->set_args) && L_PTR (w->exec), EDT_LYR_STATUS_ARG);
    const edt_lyr_clip_struc *clip = &edt->g.clip;
    // The order is required: clip_area_strt forgets earlier points, each clip_area_xy appends one,
    // and clip_area_end uses them. A rectangle issues two xy commands; a closed polygon issues one
    // per point, including its repeated first point.
    GEN_RAISE(w->exec(edt_num, "clip_area_strt"));
    for (int i = 0; i < clip->num_p; i++) {
        GEN_RAISE(w->set_args(edt_num, "clip_area_xy", 2, "x", EDT_ARG_X, clip->p[i].x, "y", EDT_ARG_Y,
                              clip->p[i].y));
        GEN_RAISE(w->exec(edt_num, "clip_area_xy"));
    }
    int mode = 0;
    dml_id_list_struc list{};
    // The layers are read again from the popup. In mode 1 the layer's stored name is fetched, so
    // the command carries that name rather than the field's text; mode 0 leaves the name empty.
    GEN_RAISE(edt__lyr_clip_layers(edt_num, &mode, &list));
    char name[LEN_NAME + 1] = "";
    // The status is kept while the list is freed, so the ids are released whichever way this ends.
    int status = list.num_ids == 0 ? EDT_LYR_STATUS_NO_CLIP_LYR : E_OK;
    if (status == E_OK && mode == 1) {
        dml_data_arg a = DML_ARG("name", name);
        status = dml__data_get(list.ids[0], &a, 1);
    }
    if (list.ids)
        GEN_FREE(list.ids);
    GEN_RAISE(status);
    // The seven arguments of clip_area_end come from the record: the options as their indices, the
    // layer name, and the margin in world units with the size type.
    GEN_RAISE(w->set_args(edt_num, "clip_area_end", 7, "layers_mode", EDT_ARG_OPTION, mode, "layer", EDT_ARG_TEXT,
                          name, "area", EDT_ARG_OPTION, (int)clip->area, "area_type", EDT_ARG_OPTION,
                          (int)clip->area_type, "inout", EDT_ARG_OPTION, (int)clip->inout, "contour_cut",
                          EDT_ARG_OPTION, (int)clip->contour_cut, "margin", ARG_SIZE, (int)clip->margin));
    GEN_RAISE(w->exec(edt_num, "clip_area_end"));
    return E_OK;
}

/* edt__lyr_clip_preview_cb
 *     Preview: the outline and what a clip would keep, highlighted. Returns
 *     0, 131022 (nothing drawn), 131023 (no layer), or a callee's status. */
int edt__lyr_clip_preview_cb(int pd, const char *, gui_page_resp_struc *)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    // These are the same guards as Apply, without the display check.
    if (edt->g.clip.area == 0 && !edt->g.clip.drawn) {
        GEN_TRACE();
        return EDT_LYR_STATUS_NOT_DRAWN;
    }
    GEN_RAISE(need_clip_layers(edt_num));
    GEN_RAISE(edt__lyr_clip_draw(edt_num, 1));
    return E_OK;
}

/* edt__lyr_clip_draw
 *     Highlights the drawn outline (round lines of 2 mil) and, with
 *     preview, what the clip would keep; then the items are drawn. */
int edt__lyr_clip_draw(int edt_num, int preview)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    const edt_lyr_clip_struc *clip = &edt->g.clip;
    // For Manual with nothing finished, nothing is drawn and old highlights are left as they are.
    if (clip->area == 0 && !clip->drawn)
        return E_OK;
    // Old highlights are cleared first, so repeated draws and previews do not pile up.
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_NONE, 0));
    if (clip->area == 0) {
        const mat_point_struc *p = clip->p;
        const int num_p = clip->num_p;
        // A rectangle is traced through five corners that close back to the start. Corners (10,20)
        // and (40,5) give (10,5), (10,20), (40,20), (40,5), (10,5), which makes four lines.
        if (clip->area_type == 0) {
            GEN_ASSERT(num_p == 2 && L_PTR (p), EDT_LYR_STATUS_ARG);
            const mat_limits_struc b = drawn_box(clip);
            const mat_point_struc c[5] = {
                {b.x_min, b.y_min}, {b.x_min, b.y_max}, {b.x_max, b.y_max}, {b.x_max, b.y_min}, {b.x_min, b.y_min}};
            for (int i = 0; i < 4; i++)
                GEN_RAISE(highlight_line(edt_num, c[i], c[i + 1]));
        } else {
            // A polygon drawn with the mouse ends with its first point, so num_p - 1 lines close
            // it.
            GEN_ASSERT(num_p >= 3 && L_PTR (p), EDT_LYR_STATUS_ARG);
            for (int i = 0; i + 1 < num_p; i++)
                GEN_RAISE(highlight_line(edt_num, p[i], p[i + 1]));
        }
    }
    // Profile has no outline to draw, only the preview.
    if (preview)
        GEN_RAISE(edt__lyr_clip_preview(edt_num));
    // Drawing the items makes the new highlights visible.
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__lyr_clip_preview
 *     Highlights, layer by layer, the features a clip would leave, changing
 *     no layer. Returns 0, 131013 (cancelled), or the first failure. */
int edt__lyr_clip_preview(int edt_num)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    const edt_lyr_clip_struc *clip = &edt->g.clip;
    if (clip->area == 0 && !clip->drawn)
        return E_OK;
    int mode = 0;
    dml_id_list_struc list{};
    GEN_RAISE(edt__lyr_clip_layers(edt_num, &mode, &list));
    // With no layer nothing is highlighted and 0 is returned.
    if (list.num_ids == 0) {
        if (list.ids)
            GEN_FREE(list.ids);
        return E_OK;
    }
    // The progress frame counts one step per layer. The flags it gives back outside the stop
    // checks are not used.
    gen__com_progress_show(1);
    const char *frame = GEN_NLS_KEY("Clip preview operation ...");
    int ignored = 0;
    progress_open_frame(frame, list.num_ids, __FILE__, __LINE__, &ignored);
    int status = E_OK;
    // The loop ends at the first failure or cancel. Each layer is read, filtered, previewed and
    // highlighted, and no layer is changed.
    for (int i = 0; i < list.num_ids && status == E_OK; i++) {
        const int lyrid = list.ids[i];
        char name[LEN_NAME + 1] = "";
        dml_data_arg a = DML_ARG("name", name);
        status = dml__data_get(lyrid, &a, 1);
        if (status != E_OK)
            break;
        char title[LEN_DESC + 1];
        std::snprintf(title, sizeof(title), gen__nls_nlst(GEN_NLS_KEY("Clipping layer - %s")), name);
        gen__com_progress_title(title);
        int stop = 0;
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        // A stop at step open still closes the step, so opens and closes stay paired.
        if (stop) {
            progress_step_close(frame, 0, __FILE__, __LINE__, &ignored);
            status = EDT_LYR_STATUS_DECLINED;
            break;
        }
        // The layer's features are read before its filter is built.
        status = dml__f_lyr_read(lyrid, 0);
        f_filter filter;
        std::memset(&filter, 0, sizeof(filter));
        if (status == E_OK)
            status = edt__lyr_clip_filter(edt_num, lyrid, clip->area, clip->area_type, clip->p, clip->num_p,
                                          clip->inout, clip->margin, &filter);
        dml_f_struc *f = nullptr;
        int num_f = 0;
        if (status == E_OK) {
            // The keep-inside flag is 1 for Inside (inout 0), and the contour flag is 1 for
            // contour_cut 0 (Yes). The filter is freed once used, and only a filter that was built
            // is freed.
            status = dml__f_clip_preview(&lyrid, 1, &filter, (uint8_t)(clip->inout == 0),
                                         clip->contour_cut == 0 ? 1 : 0, &f, &num_f);
            dml__f_filter_free(&filter);
        }
        for (int k = 0; k < num_f && status == E_OK; k++)
            status = edt__gdisp_highlight_feat(edt_num, &f[k], EDT_TAG_NONE, 0);
        // The features are freed whether or not highlighting failed.
        if (f) {
            dml__f_arr_free(f, num_f);
            GEN_FREE(f);
        }
        stop = 0;
        // A stop asked at the step close also gives the cancel status.
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        if (status == E_OK && stop)
            status = EDT_LYR_STATUS_DECLINED;
    }
    // The frame is always closed, also after a failure or cancel.
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    GEN_FREE(list.ids);
    // A cancel is returned as it is, without GEN_RAISE. Other failures are raised.
    if (status == EDT_LYR_STATUS_DECLINED)
        return status;
    GEN_RAISE(status);
    return E_OK;
}
