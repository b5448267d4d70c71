/* edt_dim_grp.cpp
 *     The group form of the Dimensions Popup: "Set Dim" and "Set Ang" let
 *     the next click place the dimension box or the angle box, the picture
 *     button dist_sel the point the distance is measured from, and
 *     "Prms..." opens the "Dimension Parameters" popup, a screen whose
 *     elements hold the fields of the command "dim_grp_params" (arrows,
 *     boxes, lines and font of new dimensions). */
#include "edt.h"

#include "gui.h"

#include "gui_util.h"

#include <cstring>

#define ARG EDT_DIM_STATUS_ARG

namespace
{

const char *const arr_opts[3] = {"Edge", "Full", "None"};
const char *const box_opts[4] = {"Square", "Round", "None", "Empty"};
const char *const inline_opts[2] = {"Show", "Don't Show"};
const char *const outline_opts[3] = {"Show all", "Horizontal", "Vertical"};
const char *const font_type_opts[3] = {"Times", "Helvetica", "Courier"};
const char *const font_style_pix[2] = {"font_medium", "font_bold"};
const char *const font_mode_pix[2] = {"font_regular", "font_italic"};
const char *const font_size_opts[5] = {"10", "12", "14", "18", "24"};

/* an option menu of texts, or a row of picture buttons */
#define MENU(arr)                                                                                                      \
    {                                                                                                                  \
        2, 0, 0, 2, 0, (int)(sizeof(arr) / sizeof(arr[0])), const_cast<const char **>(arr), nullptr, "cbr12", 0,       \
            {0, 0}, 0, {0, 0}, 0                                                                                       \
    }
#define PICTURES(arr)                                                                                                  \
    {                                                                                                                  \
        0, 1, 0, 2, 0, (int)(sizeof(arr) / sizeof(arr[0])), const_cast<const char **>(arr), nullptr, "cbr12", 0,       \
            {0, 0}, 0, {0, 0}, 0                                                                                       \
    }

gui_page_opt_struc dim_arr_ext = MENU(arr_opts);
gui_page_opt_struc dim_box_ext = MENU(box_opts);
gui_page_opt_struc ang_arr_ext = MENU(arr_opts);
gui_page_opt_struc ang_box_ext = MENU(box_opts);
gui_page_opt_struc inline_ext = MENU(inline_opts);
gui_page_opt_struc outline_ext = MENU(outline_opts);
gui_page_opt_struc font_type_ext = MENU(font_type_opts);
gui_page_opt_struc font_style_ext = PICTURES(font_style_pix);
gui_page_opt_struc font_mode_ext = PICTURES(font_mode_pix);
gui_page_opt_struc font_size_ext = MENU(font_size_opts);
gui_page_textf_struc suffix_ext = {9, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 1, 0, 0};

/* The elements, in order, and the command fields they hold. */
const char *const field_names[11] = {"dim_arrmode", "dim_boxmode",  "ang_arrmode", "ang_boxmode",
                                     "inline_mode", "outline_mode", "font_type",   "font_style",
                                     "font_mode",   "font_size",    "text_suffix"};

gui_page_e_struc font_kids[5], elems[12];
gui_screen_field_u_struc fields[12];
const char *no_commands[1] = {nullptr};
gui_screen_u_struc screen_desc = {fields, no_commands, 0, nullptr, nullptr};
gui_page_struc page_desc = {};
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, const char *text, bool new_row, bool first_row, void *ext)
{
    const short top = first_row ? -1 : -3;
    return gui__util_elem(type, name, EDT_DIM_BG_POPUP, "cbr12", text, new_row ? 0 : 1, top, -2, new_row ? -1 : -3, -2,
                          nullptr, 0, ext);
}

void build()
{
    if (built)
        return;
    built = true;
    page_desc.bg = EDT_DIM_BG_POPUP;
    int i = 0;
    elems[i++] = el(GUI_PAGE_E_OPTION, "dim_arrmode", "Dim Arrow     : ", true, true, &dim_arr_ext);
    elems[i++] = el(GUI_PAGE_E_OPTION, "dim_boxmode", "Dim Box       : ", true, false, &dim_box_ext);
    elems[i++] = el(GUI_PAGE_E_OPTION, "ang_arrmode", "Angle Arrow   : ", true, false, &ang_arr_ext);
    elems[i++] = el(GUI_PAGE_E_OPTION, "ang_boxmode", "Angle Box     : ", true, false, &ang_box_ext);
    elems[i++] = el(GUI_PAGE_E_OPTION, "inline_mode", "Inner Line    : ", true, false, &inline_ext);
    elems[i++] = el(GUI_PAGE_E_OPTION, "outline_mode", "Extended Line : ", true, false, &outline_ext);
    int k = 0;
    font_kids[k++] = el(GUI_PAGE_E_OPTION, "font_type", "Font : ", true, true, &font_type_ext);
    font_kids[k++] = el(GUI_PAGE_E_OPTION, "font_style", nullptr, false, true, &font_style_ext);
    font_kids[k++] = el(GUI_PAGE_E_OPTION, "font_mode", nullptr, false, true, &font_mode_ext);
    font_kids[k++] = el(GUI_PAGE_E_OPTION, "font_size", nullptr, false, true, &font_size_ext);
    font_kids[k] = gui_page_e_struc{};
    elems[i++] = el(GUI_PAGE_E_FORM, "font_form", nullptr, true, false, font_kids);
    elems[i++] = el(GUI_PAGE_E_TEXTF, "text_suffix", "Text Suffix   : ", true, false, &suffix_ext);
    elems[i] = gui_page_e_struc{};
    for (int f = 0; f < 11; f++)
        fields[f] = {field_names[f], "dim_grp_params", field_names[f], 0, 0, nullptr, nullptr};
    fields[11] = gui_screen_field_u_struc{};
}

/* The editor of a page of the Dimensions Popup. */
int editor_of(int pd, edt_struc **edt_p, int *edt_num_p)
{
    int edt_num = -1;
    GEN_RAISE(edt__dim_page_edt(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        EDT_DIM_BAD("L_PTR(edt)");
    *edt_p = edt;
    *edt_num_p = edt_num;
    return E_OK;
}

} // namespace

gui_page_e_struc *edt__dim_grp_elements(void)
{
    build();
    return elems;
}

/* edt__dim_grp_params_cb
 *     The parameters screen made once under "grp_params" (the screen layer
 *     hands back the one of the editor's group when the popup was rebuilt),
 *     shown, and set from the tool's parameters. Its elements only set their
 *     fields; the screen issues no command. */
int edt__dim_grp_params_cb(int pd, const char *, gui_page_resp_struc *)
{
    edt_struc *edt = nullptr;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt, &edt_num));
    edt_dim_struc &dim = edt->g.dim;
    build();
    if (dim.grp_screen == -1) {
        int screen = -1;
        GEN_RAISE(gui__screen_create("dim_grp_params", &screen_desc, &page_desc, elems, edt_num, 0,
                                     "Dimension Parameters", edt->units, dim.page_num, "grp_params", 250, 0, 0, 0,
                                     &screen));
        dim.grp_screen = screen;
    }
    if (dim.grp_screen == -1)
        return E_OK;
    GEN_RAISE(gui__screen_show(dim.grp_screen));
    GEN_RAISE(edt__dim_grp_form_set(edt_num));
    return E_OK;
}

/* edt__dim_grp_place_cb
 *     "Set Dim" (pick mode 2), "Set Ang" (5) or dist_sel (6): the button
 *     marked active (the other of the first two back to normal), state 19
 *     with the prompt and pointer of the new pick mode. */
int edt__dim_grp_place_cb(int pd, const char *name, gui_page_resp_struc *)
{
    edt_struc *edt = nullptr;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt, &edt_num));
    GEN_ASSERT(L_PTR(name), ARG);
    edt_dim_struc &dim = edt->g.dim;
    const char *other = nullptr;
    if (std::strcmp(name, "grp_set_dim") == 0) {
        dim.pick_mode = EDT_DIM_PICK_BOX;
        other = "grp_set_ang";
    } else if (std::strcmp(name, "grp_set_ang") == 0) {
        dim.pick_mode = EDT_DIM_PICK_ANG;
        other = "grp_set_dim";
    } else if (std::strcmp(name, "dist_sel") == 0) {
        dim.pick_mode = EDT_DIM_PICK_DIST;
    } else {
        EDT_DIM_BAD("0");
    }
    GEN_RAISE(edt__dim_set_elem_colour(pd, name, 1, 0));
    if (other)
        GEN_RAISE(edt__dim_set_elem_colour(pd, other, 0, EDT_DIM_BG_POPUP));
    GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
    GEN_RAISE(edt__dim_prompt(edt_num));
    GEN_RAISE(edt__dim_pointer_shape(edt_num));
    return E_OK;
}
