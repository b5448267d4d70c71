/* edt_gdi.cpp
 *     The mouse states of the editors: the table of states and their
 *     handlers, entering and leaving a state, the input callback of the
 *     drawing areas and the dispatch of every event kind to the current
 *     state, the middle-button drag that pans and zooms in every state, and
 *     the right-button "Actions" menu. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

edt_gdi_win_rtns_struc win = {};

// Frees the pile index buffer if one is held, then value-initializes the record and sets the
// fields whose empty value is -1 or NULL_DID; the free has to come first because the assignment
// drops the only pointer to the buffer.
void reset(edt_gdi_struc *g)
{
    if (g->pile_ind)
        GEN_FREE(g->pile_ind);
    *g = edt_gdi_struc{};
    // A saved_state of -1 means no state is kept, which makes the restore path of
    // edt__gdi_set_mouse_state return at once.
    g->saved_state = -1;
    g->f_sel_page = -1;
    g->scr_page = -1;
    g->pile_lyrid = NULL_DID;
    g->pile_last = -1;
}

// One work record per editor, indexed by the editor number; it is reached only after edt__data_rec
// confirms the editor exists (GDI_REC, edt__gdi_rec), or in edt__gdi_free after a range check.
edt_gdi_struc recs[EDT_MAX_EDITORS];

// The lambda runs once during static initialization, so every record has its -1 and NULL_DID
// defaults before any editor is used.
const bool recs_reset = [] {
    for (edt_gdi_struc &g : recs)
        reset(&g);
    return true;
}();

/* ---- the table of states ---- */

/* State 23 entered with its page opens the notes popup, no note chosen. */
int notes_popup(int edt_num)
{
    // A note index of -1 opens the popup with no note chosen.
    return edt__notes_popup(edt_num, -1);
}

/* The profile's leave handler is told the state it leaves. */
int profile_leave(int edt_num, int same)
{
    // edt__gdi_set_mouse_state calls the leave handler before it stores the new number, so
    // edt->mouse_state here is still the state being left; it is -1 only when the editor has no
    // data record.
    edt_struc *edt = edt__data_rec(edt_num);
    return edt__stp_profile_leave(same, edt ? edt->mouse_state : -1, edt_num);
}

/* The dimension state's leave erases its construction preview. */
int dim_leave(int edt_num, int same)
{
    (void)same;
    // Row 19 has leave_same 0, so this runs only when the editor moves to a different state
    // number.
    return edt__dim_leave(edt_num);
}

/* The step-and-repeat placement ends whenever its state is left. */
int sr_place_leave(int edt_num, int same)
{
    (void)same;
    // Row 108 has leave_same 1, so this also runs when state 108 is entered again from itself.
    return edt__stp_sr_place_end(edt_num);
}

// NONE marks a handler the row lacks; the dispatchers test each pointer before calling it, except
// press, whose absence edt__gdi_press reports as an error.
#define NONE nullptr

// Each row covers the inclusive range first..last, and edt__gdi_state returns the first row that
// contains a number, so ranges must not overlap; numbers in the gaps (27, 36-39, 46-99, 127,
// 139-199, above 200 and negatives) are no state. For example, state 7 falls in row 4..12 and uses
// the fsingle handlers with a crosshair, while state 16 falls in row 15..18. A glyph of
// EDT_GDI_PTR_BY_OWNER hands the cursor to the row's last routine.
const edt_gdi_state_struc states[] = {
    /* first, last, prompt, press, motion, feedback, key, release, leave, enter, always, same, glyph, pointer */
    {0, 0, edt__gdi_zoom_prompt, edt__gdi_zoom_press, edt__gdi_zoom_motion, edt__gdi_zoom_feedback, NONE, NONE,
     edt__gdi_zoom_leave, NONE, 0, 0, EDT_GDI_PTR_CROSSHAIR, NONE},
    {1, 1, edt__gdi_pv_prompt, edt__gdi_pv_press, edt__gdi_pv_motion, edt__gdi_pv_feedback, NONE, edt__gdi_pv_release,
     edt__gdi_pv_leave, NONE, 0, 0, EDT_GDI_PTR_CROSS, NONE},
    {2, 2, edt__gdi_measure_prompt, edt__gdi_measure_press, edt__gdi_measure_motion, edt__gdi_measure_feedback, NONE,
     NONE, edt__gdi_measure_leave, edt__gdi_measure_enter, 0, 0, EDT_GDI_PTR_SB_RIGHT_ARROW, NONE},
    {3, 3, edt__gdi_hl_prompt, edt__gdi_hl_press, NONE, NONE, edt__gdi_hl_key, NONE, NONE, NONE, 0, 0,
     EDT_GDI_PTR_TOP_LEFT_ARROW, NONE},
    {4, 12, edt__fsingle_prompt, edt__fsingle_press, edt__fsingle_motion, edt__fsingle_feedback, edt__fsingle_key,
     NONE, edt__fsingle_leave, NONE, 0, 0, EDT_GDI_PTR_CROSSHAIR, NONE},
    {13, 13, edt__fadd_gdi_guide_line, edt__fadd_gdi_button_press, edt__fadd_gdi_motion, edt__fadd_gdi_rb,
     edt__fadd_gdi_key, NONE, edt__fadd_gdi_term, edt__fadd_show_page, 0, 0, EDT_GDI_PTR_CROSSHAIR, NONE},
    {14, 14, edt__fedit_gdi_guide_line, edt__fedit_gdi_button_press, NONE, NONE, edt__fedit_gdi_key, NONE,
     edt__fedit_gdi_term, edt__fedit_show_page, 0, 0, EDT_GDI_PTR_CROSSHAIR, NONE},
    {15, 18, edt__ffilter_prompt, edt__ffilter_press, edt__ffilter_motion, edt__ffilter_feedback, edt__ffilter_key,
     NONE, edt__ffilter_leave, NONE, 0, 0, EDT_GDI_PTR_LEFT_PTR, NONE},
    {19, 19, edt__dim_prompt, edt__dim_press, edt__dim_motion, edt__dim_feedback, edt__dim_key, NONE, dim_leave,
     edt__dim_open_popup, 0, 0, EDT_GDI_PTR_BY_OWNER, edt__dim_pointer_shape},
    {20, 21, edt__fsingle_prompt, edt__fsingle_press, edt__fsingle_motion, edt__fsingle_feedback, edt__fsingle_key,
     NONE, edt__fsingle_leave, NONE, 0, 0, EDT_GDI_PTR_CROSSHAIR, NONE},
    {22, 22, edt__rout_gdi_guide_line, edt__rout_gdi_button_press, NONE, edt__rout_gdi_rb, edt__rout_gdi_key, NONE,
     edt__rout_gdi_term, edt__rout_show_page, 0, 0, EDT_GDI_PTR_BY_OWNER, edt__rout_gdi_set_cursor},
    {23, 23, edt__notes_mouse_prompt, edt__notes_mouse_press, edt__notes_mouse_motion, edt__notes_mouse_finish,
     edt__notes_mouse_key, NONE, edt__notes_mouse_enter, notes_popup, 0, 0, EDT_GDI_PTR_BY_OWNER,
     edt__notes_mode_end},
    {24, 26, edt__adv_gdi_guide_line, edt__adv_gdi_button_press, edt__adv_gdi_motion, edt__adv_gdi_rb,
     edt__adv_gdi_key, NONE, edt__adv_gdi_term, NONE, 0, 0, EDT_GDI_PTR_CROSSHAIR, NONE},
    {28, 28, edt__cont_gdi_guide_line, edt__cont_gdi_button_press, edt__cont_gdi_motion, edt__cont_gdi_rb,
     edt__cont_gdi_key, NONE, edt__cont_gdi_term, edt__cont_show_page, 0, 0, EDT_GDI_PTR_BY_OWNER,
     edt__cont_gdi_set_cursor},
    {29, 34, edt__cont_gdi_guide_line, edt__cont_gdi_button_press, edt__cont_gdi_motion, edt__cont_gdi_rb,
     edt__cont_gdi_key, NONE, edt__cont_gdi_term, NONE, 0, 0, EDT_GDI_PTR_BY_OWNER, edt__cont_gdi_set_cursor},
    {35, 35, edt__cont_gdi_guide_line, edt__cont_gdi_button_press, edt__cont_gdi_motion, edt__cont_gdi_rb, NONE,
     NONE, edt__cont_gdi_term, NONE, 0, 0, EDT_GDI_PTR_BY_OWNER, edt__cont_gdi_set_cursor},
    {40, 41, edt__panedt_gdi_guide_line, edt__panedt_gdi_button_press, edt__panedt_gdi_motion, edt__panedt_gdi_rb,
     edt__panedt_gdi_key, NONE, edt__panedt_gdi_term, NONE, 0, 1, EDT_GDI_PTR_BY_OWNER, edt__panedt_gdi_set_cursor},
    {42, 45, edt__mark_sel_gdi_guide_line, edt__mark_gdi_button_press, NONE, NONE, NONE, NONE, NONE, NONE, 0, 0,
     EDT_GDI_PTR_LEFT_SIDE, NONE},
    {100, 100, edt__gdi_origin_prompt, edt__gdi_origin_press, NONE, NONE, NONE, NONE, edt__gdi_origin_leave, NONE, 0,
     1, EDT_GDI_PTR_TARGET, NONE},
    {101, 101, edt__stp_datum_prompt, edt__stp_datum_press, NONE, NONE, NONE, NONE, NONE, NONE, 0, 0,
     EDT_GDI_PTR_X_CURSOR, NONE},
    {102, 102, edt__gdi_fsel_prompt, edt__gdi_fsel_press, NONE, NONE, NONE, NONE, edt__gdi_fsel_leave, NONE, 0, 1,
     EDT_GDI_PTR_LEFT_SIDE, NONE},
    {103, 103, edt__fselect_sym_datum_prompt, edt__fselect_sym_datum_press, NONE, edt__fselect_sym_datum_rb, NONE,
     NONE, edt__fselect_sym_datum_leave, NONE, 0, 1, EDT_GDI_PTR_DOTBOX, NONE},
    {104, 104, edt__fselect_move_prompt, edt__fselect_move_press, edt__fselect_move_motion,
     edt__fselect_move_feedback, NONE, NONE, NONE, NONE, 0, 1, EDT_GDI_PTR_CROSSHAIR, NONE},
    {105, 105, edt__fselect_stp_datum_prompt, edt__fselect_stp_datum_press, NONE, edt__fselect_stp_datum_rb, NONE,
     NONE, edt__fselect_stp_datum_leave, NONE, 0, 1, EDT_GDI_PTR_DOTBOX, NONE},
    {106, 107, edt__stp_profile_prompt, edt__stp_profile_press, edt__stp_profile_motion, edt__stp_profile_finish,
     edt__stp_profile_key, NONE, profile_leave, edt__stp_profile_enter, 1, 1, EDT_GDI_PTR_CROSS, NONE},
    {108, 108, edt__stp_sr_place_prompt, edt__stp_sr_place_press, edt__stp_sr_place_motion,
     edt__stp_sr_place_feedback, NONE, NONE, sr_place_leave, NONE, 0, 1, EDT_GDI_PTR_CROSS, NONE},
    {109, 109, edt__fselect_buffer_prompt, edt__fselect_buffer_press, edt__fselect_buffer_motion,
     edt__fselect_buffer_feedback, NONE, NONE, edt__fselect_buffer_leave, NONE, 0, 1, EDT_GDI_PTR_CROSS, NONE},
    {110, 110, edt__fselect_buffer_prompt, edt__fselect_buffer_press, edt__fselect_buffer_motion,
     edt__fselect_buffer_feedback, NONE, NONE, edt__fselect_buffer_leave, NONE, 0, 1, EDT_GDI_PTR_FLEUR, NONE},
    {111, 111, edt__fselect_anchor_prompt, edt__fselect_anchor_press, NONE, edt__fselect_anchor_feedback, NONE, NONE,
     edt__fselect_anchor_leave, NONE, 0, 1, EDT_GDI_PTR_DOTBOX, NONE},
    {112, 112, edt__cpr_guide_line, edt__cpr_gdi_button, edt__cpr_gdi_motion, edt__cpr_gdi_rb, NONE, NONE,
     edt__cpr_gdi_term, NONE, 0, 1, EDT_GDI_PTR_CROSS, NONE},
    {113, 113, edt__fdrc_guide_line, edt__fdrc_gdi_button, edt__fdrc_gdi_motion, edt__fdrc_gdi_rb, NONE, NONE,
     edt__fdrc_gdi_term, NONE, 0, 1, EDT_GDI_PTR_CROSS, NONE},
    {114, 114, edt__lyr_clip_prompt, edt__lyr_clip_press, edt__lyr_clip_motion, edt__lyr_clip_feedback, NONE, NONE,
     edt__lyr_clip_end_state, NONE, 0, 1, EDT_GDI_PTR_CROSS, NONE},
    {115, 115, edt__sp_datum_prompt, edt__sp_datum_press, NONE, NONE, NONE, NONE, edt__sp_datum_leave, NONE, 0, 1,
     EDT_GDI_PTR_X_CURSOR, NONE},
    {116, 116, edt__sp_rect_prompt, edt__sp_rect_press, edt__sp_rect_motion, edt__sp_rect_feedback, NONE, NONE,
     edt__sp_rect_leave, NONE, 0, 1, EDT_GDI_PTR_CROSS, NONE},
    {117, 117, edt__gdi_scr_prompt, edt__gdi_scr_press, edt__gdi_scr_motion, edt__gdi_scr_feedback, NONE, NONE,
     edt__gdi_scr_leave, NONE, 0, 1, EDT_GDI_PTR_CROSS, NONE},
    {118, 118, edt__int_gdi_guide_line, edt__int_gdi_button_press, NONE, NONE, NONE, NONE, edt__int_gdi_term,
     edt__int_gdi_start, 1, 0, EDT_GDI_PTR_LEFT_SIDE, NONE},
    {119, 119, edt__eda_reg_prompt, edt__eda_reg_press, NONE, NONE, NONE, NONE, edt__eda_reg_leave, NONE, 0, 1,
     EDT_GDI_PTR_DOTBOX, NONE},
    {120, 120, edt__sub_guide_line, edt__sub_gdi_button_press, NONE, edt__sub_gdi_rb, NONE, NONE, edt__sub_term, NONE,
     0, 1, EDT_GDI_PTR_DOTBOX, NONE},
    {121, 121, edt__fselect_stretch_prompt, edt__fselect_stretch_press, edt__fselect_stretch_motion,
     edt__fselect_stretch_feedback, NONE, NONE, NONE, edt__fselect_stretch_enter, 0, 1,
     EDT_GDI_PTR_CROSSHAIR, NONE},
    {122, 122, edt__fselect_orth_stretch_prompt, edt__fselect_orth_stretch_press, edt__fselect_orth_stretch_motion,
     edt__fselect_orth_stretch_feedback, NONE, NONE, NONE, edt__fselect_orth_stretch_enter, 0, 1,
     EDT_GDI_PTR_CROSSHAIR, NONE},
    {123, 123, edt__fselect_tri_prompt, edt__fselect_tri_press, edt__fselect_tri_motion,
     edt__fselect_tri_feedback_cb, NONE, NONE, NONE, NONE, 0, 0, EDT_GDI_PTR_CROSSHAIR, NONE},
    {124, 124, edt__cont_gdi_guide_line, edt__cont_gdi_button_press, edt__cont_gdi_motion, edt__cont_gdi_rb, NONE,
     NONE, NONE, NONE, 0, 0, EDT_GDI_PTR_CROSSHAIR, NONE},
    {125, 125, edt__cont_gdi_guide_line, edt__cont_gdi_button_press, NONE, NONE, NONE, NONE, NONE, NONE, 0, 0,
     EDT_GDI_PTR_CROSSHAIR, NONE},
    {126, 126, edt__cont_gdi_guide_line, edt__cont_gdi_button_press, NONE, edt__cont_gdi_rb, NONE, NONE,
     edt__cont_gdi_term, NONE, 0, 1, EDT_GDI_PTR_DOTBOX, NONE},
    {128, 130, edt__ffilter_prompt, edt__ffilter_press, edt__ffilter_motion, edt__ffilter_feedback, NONE, NONE,
     edt__ffilter_leave, NONE, 0, 0, EDT_GDI_PTR_RIGHT_PTR, NONE},
    {131, 132, edt__ffilter_prompt, edt__ffilter_press, edt__ffilter_motion, edt__ffilter_feedback, edt__ffilter_key,
     NONE, edt__ffilter_leave, NONE, 0, 0, EDT_GDI_PTR_RIGHT_PTR, NONE},
    {133, 134, edt__ffilter_prompt, edt__ffilter_press, edt__ffilter_motion, edt__ffilter_feedback, edt__ffilter_key,
     NONE, edt__ffilter_leave, NONE, 0, 0, EDT_GDI_PTR_LEFT_PTR, NONE},
    {135, 135, edt__ffilter_prompt, edt__ffilter_press, edt__ffilter_motion, edt__ffilter_feedback, NONE, NONE,
     edt__ffilter_leave, NONE, 0, 0, EDT_GDI_PTR_RIGHT_PTR, NONE},
    {136, 136, edt__ffilter_prompt, edt__ffilter_press, edt__ffilter_motion, edt__ffilter_feedback, edt__ffilter_key,
     NONE, edt__ffilter_leave, NONE, 0, 0, EDT_GDI_PTR_RIGHT_PTR, NONE},
    {137, 137, edt__ffilter_prompt, edt__ffilter_press, edt__ffilter_motion, edt__ffilter_feedback, NONE, NONE,
     edt__ffilter_leave, NONE, 0, 0, EDT_GDI_PTR_RIGHT_PTR, NONE},
    {138, 138, edt__ffilter_prompt, edt__ffilter_press, edt__ffilter_motion, edt__ffilter_feedback, edt__ffilter_key,
     NONE, edt__ffilter_leave, NONE, 0, 0, EDT_GDI_PTR_RIGHT_PTR, NONE},
    {200, 200, edt__gdi_stroke_prompt, edt__gdi_stroke_press, edt__gdi_stroke_motion, NONE, NONE,
     edt__gdi_stroke_release, NONE, NONE, 0, 0, EDT_GDI_PTR_CIRCLE, NONE},
};

#undef NONE

// Logs the text with the file and line and yields EDT_GDI_STATUS_ARG, so a single return both
// reports and fails.
#define EDT_GDI_BAD(what) edt__gdi_bad(what, __FILE__, __LINE__)

/* The record of an editor in use and its work record, else the report. */
#define GDI_REC(edt, g, n)                                                                                          \
    edt_struc *edt = edt__data_rec(n);                                                                               \
    if (edt == nullptr)                                                                                              \
        return EDT_GDI_BAD("L_PTR (edt)");                                                                           \
    edt_gdi_struc *g = &recs[n]

/* The row of the current state; a number that is no state is reported. */
#define GDI_ROW(r, edt, what)                                                                                       \
    const edt_gdi_state_struc *r = edt__gdi_state((edt)->mouse_state);                                              \
    if (r == nullptr)                                                                                                \
    return EDT_GDI_BAD(what)

/* Rotation and mirror of the display transform applied to a vector. */
void turn(const edt_struc *edt, int *dx, int *dy)
{
    // The copy has its origin and offset zeroed so that only rotation and mirror act; the inputs
    // are differences and sizes, which a translation would corrupt.
    mat_trans_struc t = edt->disp_trans;
    t.origin = {0, 0};
    t.offset = {0, 0};
    mat__trans_xy(dx, dy, &t);
}

/* The end of a middle-button drag at (x, y) in the area gd. */
int drag_end(int edt_num, edt_struc *edt, edt_gdi_struc *g, int gd, int x, int y)
{
    // A release without a started drag does nothing, for example after a middle press that was
    // swallowed.
    if (!g->drag_active)
        return E_OK;
    // Start minus release is taken in long long so that the subtraction of two ints cannot
    // overflow; the zero test is made on these exact values.
    const long long ldx = (long long)g->drag_x - x, ldy = (long long)g->drag_y - y;
    // Press and release at the same point pan so that the point becomes the centre of the view.
    if (ldx == 0 && ldy == 0) {
        GEN_RAISE(edt__gdi_comm_xy(edt_num, "pan_center", g->drag_x, g->drag_y));
        return E_OK;
    }
    // The view box holds x1, y1, x2, y2; its width and height are turned like the drag vector so
    // that both are compared in the same frame.
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    int dx = (int)ldx, dy = (int)ldy;
    int w = box[2] - box[0], h = box[3] - box[1];
    turn(edt, &dx, &dy);
    turn(edt, &w, &h);
    const double W = std::abs((double)w), H = std::abs((double)h);
    const double adx = std::abs((double)dx), ady = std::abs((double)dy);
    // A drag whose vertical part is more than three times the horizontal one pans vertically. With
    // an identity transform and H = 800, a press at (100,100) and a release at (110,300) give dx =
    // -10 and dy = -200, so m = -200*100/800 = -25, which becomes pan_up by 25 percent.
    if (ady > 3 * adx) {
        // A zero-height view gives m = 0, which becomes pan_down by 0 percent.
        const double m = H > 0 ? dy * 100.0 / H : 0;
        GEN_RAISE(edt__gdi_comm_real(edt_num, m >= 0 ? "pan_down" : "pan_up", "percent", m >= 0 ? m : -m));
    } else if (adx > 3 * ady) {
        // Mostly horizontal drags follow the same rule with the width: a positive dx means the
        // release lies left of the press, which gives pan_left.
        const double m = W > 0 ? dx * 100.0 / W : 0;
        GEN_RAISE(edt__gdi_comm_real(edt_num, m >= 0 ? "pan_left" : "pan_right", "percent", m >= 0 ? m : -m));
    } else if ((dx > 0) == (dy > 0)) {
        GEN_RAISE(edt__gdi_comm(edt_num, dy > 0 ? "zoom_in" : "zoom_out"));
        if (50 * adx < W) {
            GEN_RAISE(gui__x_set_limits_center(gd, x, y));
            GEN_RAISE(edt__gdisp_redraw(edt_num));
        }
    } else if (dx > 0) {
        // With opposite signs and dx positive, the choice between zoom_home and zoom_back depends
        // on whether the release lies inside the view box, edges included.
        const bool inside = x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
        GEN_RAISE(edt__gdi_comm(edt_num, inside ? "zoom_home" : "zoom_back"));
    } else {
        // The remaining case (opposite signs, dx not positive) zooms to the box spanned by the
        // raw, untransformed press and release points.
        GEN_RAISE(edt__gdi_comm_box(edt_num, "zoom_area", g->drag_x, g->drag_y, x, y));
    }
    return E_OK;
}

/* The element of a drawing descriptor: its page and name. */
bool element_of(const edt_struc *edt, int gd, int *pd_p, const char **name_p)
{
    // A negative descriptor never matches. The main area is checked first, then the popview slots,
    // then three named elements of the editor's page.
    if (gd < 0)
        return false;
    // Slot 0 always shows the editor's own page; slots 1 and up carry their own page, and -1 marks
    // a free slot.
    if (gd == edt->main_da[0].gd) {
        *pd_p = edt->page;
        *name_p = "main_da";
        return true;
    }
    for (int i = 1; i < EDT_MAX_DA; i++)
        if (edt->main_da[i].page != -1 && edt->main_da[i].gd == gd) {
            *pd_p = edt->main_da[i].page;
            *name_p = "pv_da";
            return true;
        }
    // A failed lookup of a name only moves on to the next name; it is not returned as an error.
    for (const char *name : {"overview_da", "coords_da", "lyrs_da"}) {
        int other = -1;
        if (edt->page >= 0 && gui__page_get_gd(edt->page, name, &other) == E_OK && other == gd) {
            *pd_p = edt->page;
            *name_p = name;
            return true;
        }
    }
    return false;
}

// client is the editor number given to gui__xm_popup_menu and id is the item id of actions_items;
// the other arguments are dropped.
int actions_menu_cb(void *, int client, int, int id)
{
    return edt__gdi_actions_cb(client, id);
}

/* Items of the "Actions" menu of the view-only application mode. */
gui_xm_menu_item_struc actions_items[] = {
    {1, "Zoom area", 999999, nullptr, 1},
    {2, "Popview", 999999, nullptr, 1},
    {3, "Measure", 999999, nullptr, 1},
    {4, "Display feature", 999999, nullptr, 1},
    {GUI_QT_MENU_SEPARATOR, "", 0, nullptr, 1},
    {5, "Select  feature", 987730, nullptr, 1},
    {6, "Select  area", 987730, nullptr, 1},
    {7, "Select  polygon", 987730, nullptr, 1},
    {GUI_QT_MENU_SEPARATOR, "", 0, nullptr, 1},
    {10, "Clear select && highlight", 848484, nullptr, 1},
    {11, "Toggle pile-up selection", 848484, nullptr, 1},
    {0, nullptr, 0, nullptr, 0},
};

} // namespace

/* ---- records and routines ---- */

int edt__gdi_bad(const char *what, const char *file, int line)
{
    // Always logged under the INTERNAL class; the caller decides whether to return the status.
    gen__log_report("INTERNAL", "(%s) at %s %d\n", what, file, line);
    return EDT_GDI_STATUS_ARG;
}

// The routine table is copied, so the caller's struct need not outlive the call; every later
// dispatch reads this copy.
int edt__gdi_set_win_rtns(const edt_gdi_win_rtns_struc *rtns)
{
    GEN_ASSERT(L_PTR(rtns), EDT_GDI_STATUS_ARG);
    win = *rtns;
    return E_OK;
}

const edt_gdi_win_rtns_struc *edt__gdi_win_rtns(void)
{
    // The pointer refers to the module's copy, so it reflects any later call to
    // edt__gdi_set_win_rtns.
    return &win;
}

edt_gdi_struc *edt__gdi_rec(int edt_num)
{
    // An editor without a data record is reported and yields null; otherwise the record is indexed
    // directly by the editor number.
    if (edt__data_rec(edt_num) == nullptr) {
        EDT_GDI_BAD("L_PTR (edt)");
        return nullptr;
    }
    return &recs[edt_num];
}

int edt__gdi_free(int edt_num)
{
    // Only the range is checked, not that the editor exists; the reset releases any pile buffer
    // and restores the -1 defaults.
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_GDI_STATUS_ARG);
    reset(&recs[edt_num]);
    return E_OK;
}

const edt_gdi_state_struc *edt__gdi_state(int state)
{
    // A linear scan in table order; the first row whose range contains the number wins.
    for (const edt_gdi_state_struc &r : states)
        if (state >= r.first && state <= r.last)
            return &r;
    return nullptr;
}

/* ---- commands ---- */

int edt__gdi_comm(int edt_num, const char *name)
{
    // Without a registered exec, the command is dropped and E_OK is still returned.
    if (win.exec)
        GEN_RAISE(win.exec(edt_num, name));
    return E_OK;
}

int edt__gdi_comm_opt(int edt_num, const char *name, const char *field, int value)
{
    // The argument is set under the command's name before the command runs, so the command sees
    // the new value; 1 is the number of field triples that follow.
    if (win.set_args)
        GEN_RAISE(win.set_args(edt_num, name, 1, field, EDT_ARG_OPTION, value));
    GEN_RAISE(edt__gdi_comm(edt_num, name));
    return E_OK;
}

int edt__gdi_comm_real(int edt_num, const char *name, const char *field, double value)
{
    if (win.set_args)
        GEN_RAISE(win.set_args(edt_num, name, 1, field, EDT_ARG_REAL, value));
    GEN_RAISE(edt__gdi_comm(edt_num, name));
    return E_OK;
}

int edt__gdi_comm_xy(int edt_num, const char *name, int x, int y)
{
    // Two triples: the point's x and y, each with its own argument kind.
    if (win.set_args)
        GEN_RAISE(win.set_args(edt_num, name, 2, "x", EDT_ARG_X, x, "y", EDT_ARG_Y, y));
    GEN_RAISE(edt__gdi_comm(edt_num, name));
    return E_OK;
}

int edt__gdi_comm_box(int edt_num, const char *name, int x1, int y1, int x2, int y2)
{
    // Four triples, giving the corners in the order x1, y1, x2, y2.
    if (win.set_args)
        GEN_RAISE(win.set_args(edt_num, name, 4, "x1", EDT_ARG_X, x1, "y1", EDT_ARG_Y, y1, "x2", EDT_ARG_X, x2, "y2",
                               EDT_ARG_Y, y2));
    GEN_RAISE(edt__gdi_comm(edt_num, name));
    return E_OK;
}

/* ---- entering a state ---- */

/* edt__gdi_set_mouse_state
 *     Leaves the current state (its leave handler; a failure is reported
 *     and passed over), clears the rubber bands and enters the new one: its
 *     prompt, its enter action and its pointer. Entering state 0 from
 *     another state does not leave it: while a temporary zoom area is being
 *     entered the state is kept to return to (restore). A number that is no
 *     state changes nothing. */
int edt__gdi_set_mouse_state(int edt_num, int new_mouse_state, int open_page, int restore)
{
    GDI_REC(edt, g, edt_num);
    // An editor without a page ignores state changes and reports success.
    if (edt->page < 0)
        return E_OK;
    int mode = 0;
    // The mode stays 0 when no mouse_mode routine is registered.
    if (win.mouse_mode)
        GEN_RAISE(win.mouse_mode(edt_num, &mode));
    if (restore) {
        // A restore acts only while the editor is in state 0 with a state saved, and not when the
        // saved state is 0 and the mode is 0. It runs neither state 0's leave nor the restored
        // state's enter; it clears the rubber bands and calls the restored row's feedback with
        // erase 0, its prompt and its pointer.
        if (edt->mouse_state != 0 || g->saved_state == -1 || (g->saved_state == 0 && mode == 0))
            return E_OK;
        edt->mouse_state = g->saved_state;
        g->saved_state = -1;
        GEN_RAISE(edt__gdi_rb_reset(edt_num));
        GEN_RAISE(edt__gdi_feedback(edt_num, 0));
        GEN_RAISE(edt__gdi_prompt(edt_num));
        GEN_RAISE(edt__gdi_pointer_shape(edt_num));
        if (win.mark_free)
            GEN_RAISE(win.mark_free(edt_num));
        return E_OK;
    }
    // Negative numbers are refused before the table lookup.
    if (new_mouse_state < 0)
        return EDT_GDI_BAD("new_mouse_state >= 0");
    const edt_gdi_state_struc *to = edt__gdi_state(new_mouse_state);
    if (to == nullptr)
        return EDT_GDI_BAD("0");
    const int old = edt->mouse_state;
    if (new_mouse_state == 0 && old != 0) {
        // Entering state 0 skips the old state's leave. The old number is kept only while tmp_zoom
        // is set: in state 22 with tmp_zoom 1, entering 0 saves 22 and a later restore returns to
        // 22; with tmp_zoom 0, -1 is stored and the restore does nothing.
        g->saved_state = g->tmp_zoom ? old : -1;
    } else {
        g->saved_state = -1;
        const edt_gdi_state_struc *from = edt__gdi_state(old);
        if (from == nullptr)
            return EDT_GDI_BAD("edt->g.m.mouse_state & 0");
        // same compares numbers, not rows, so moving from 106 to 107 runs the leave handler even
        // though both share a row; a repeat of the same number runs it only when the row's
        // leave_same is set.
        const int same = new_mouse_state == old;
        if (from->leave && (!same || from->leave_same)) {
            const int status = from->leave(edt_num, same);
            // A failing leave handler does not stop the change: it is logged, a sound is made and
            // the new state is still entered.
            if (status != E_OK) {
                gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
                gen__err_sound();
            }
        }
    }
    // The rubber bands and the mark are cleared before the new number is stored; the prompt that
    // follows is taken from the new row.
    GEN_RAISE(edt__gdi_rb_reset(edt_num));
    if (win.mark_free)
        GEN_RAISE(win.mark_free(edt_num));
    edt->mouse_state = new_mouse_state;
    GEN_RAISE(edt__gdi_prompt(edt_num));
    // Leaving any of states 42..45 resets the mark associations, including when one of them is
    // entered again.
    if (old >= 42 && old <= 45)
        GEN_RAISE(edt__mark_reset_assoc(edt_num));
    // edt__gdi_enter_mouse_state passes open_page 1; edt__gdi_enter_mouse_mode passes 0, so there
    // only rows with enter_always set (106-107 and 118) run their enter action.
    if (to->enter && (open_page || to->enter_always))
        GEN_RAISE(to->enter(edt_num));
    // The pointer is set last, after any enter action, and is taken from the new row.
    GEN_RAISE(edt__gdi_pointer_shape(edt_num));
    return E_OK;
}

int edt__gdi_enter_mouse_state(int edt_num, int new_mouse_state)
{
    GEN_RAISE(edt__gdi_set_mouse_state(edt_num, new_mouse_state, 1, 0));
    return E_OK;
}

int edt__gdi_enter_mouse_mode(int edt_num, int new_mouse_state)
{
    GDI_REC(edt, g, edt_num);
    (void)edt;
    // With swallow set, the next middle press starts no drag, and the next release of any button
    // is passed over and clears the flag.
    g->swallow = 1;
    GEN_RAISE(edt__gdi_set_mouse_state(edt_num, new_mouse_state, 0, 0));
    return E_OK;
}

int edt__gdi_apply_mouse_mode(int edt_num)
{
    GDI_REC(edt, g, edt_num);
    (void)edt;
    (void)g;
    // The registered mode number is entered as a state; it is 0 (zoom) when no mouse_mode routine
    // exists.
    int mode = 0;
    if (win.mouse_mode)
        GEN_RAISE(win.mouse_mode(edt_num, &mode));
    GEN_RAISE(edt__gdi_enter_mouse_mode(edt_num, mode));
    return E_OK;
}

int edt__gdi_set_tmp_zoom(int edt_num, int flag)
{
    GDI_REC(edt, g, edt_num);
    (void)edt;
    // Any nonzero flag is stored as 1. While it is set, entering state 0 keeps the old state for a
    // restore, and items 1..7 of "Actions" are refused.
    g->tmp_zoom = flag ? 1 : 0;
    return E_OK;
}

int edt__gdi_swallow_middle(int edt_num)
{
    GDI_REC(edt, g, edt_num);
    (void)edt;
    g->swallow = 1;
    return E_OK;
}

// A count of beeps shared by all editors; edt__gdi_bells reads it and nothing here resets it.
static int bells = 0;

int edt__gdi_beep(int level)
{
    bells++;
    GEN_RAISE(gui__x_beep(level));
    return E_OK;
}

int edt__gdi_bells(void)
{
    return bells;
}

int edt__gdi_rb_reset(int edt_num)
{
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    return E_OK;
}

/* ---- the current state's prompt, feedback and pointer ---- */

int edt__gdi_prompt(int edt_num)
{
    GDI_REC(edt, g, edt_num);
    (void)g;
    // A number outside the table is reported and returned as an error; a row without a prompt is
    // passed over.
    GDI_ROW(r, edt, "0");
    if (r->prompt)
        GEN_RAISE(r->prompt(edt_num));
    return E_OK;
}

int edt__gdi_feedback(int edt_num, int erase)
{
    GDI_REC(edt, g, edt_num);
    (void)g;
    GDI_ROW(r, edt, "0");
    // erase is passed through unchanged to the current row's feedback routine.
    if (r->feedback)
        GEN_RAISE(r->feedback(edt_num, erase));
    return E_OK;
}

int edt__gdi_pointer_shape(int edt_num)
{
    GDI_REC(edt, g, edt_num);
    (void)g;
    GDI_ROW(r, edt, "0");
    // Owner-drawn rows set their own cursor; an owner row without a routine leaves the cursor as
    // it is.
    if (r->glyph == EDT_GDI_PTR_BY_OWNER) {
        if (r->pointer)
            GEN_RAISE(r->pointer(edt_num));
        return E_OK;
    }
    // Other rows get a cursor of kind 0 with the row's glyph as its shape.
    gui_x_cursor_struc c = {};
    c.kind = 0;
    c.shape = r->glyph;
    GEN_RAISE(edt__gdisp_set_cursor(edt_num, &c));
    return E_OK;
}

/* ---- events ---- */

/* edt__gdi_input_cb
 *     The callback of "main_da" and of every "pv_da": keys go to the
 *     shortcuts, the release of Return clicks at the pointer, buttons and
 *     motion go to the current state with the position clamped. */
int edt__gdi_input_cb(int edt_num, int pd, const char *name, const gui_page_resp_struc *resp)
{
    GDI_REC(edt, g, edt_num);
    (void)edt;
    (void)g;
    // A response or event that is null is reported instead of being dispatched.
    if (!L_PTR(resp) || !L_PTR(resp->event))
        return EDT_GDI_BAD("L_PTR (qt_event)");
    const gui_page_event_struc *ev = resp->event;
    const int gd = resp->r.draw.gd;
    // The key handlers get the raw position; only presses, releases and motion are clamped (and
    // shown) by edt__gdi_cursor_pos before use.
    int x = resp->r.draw.x, y = resp->r.draw.y;
    const int mods = ev->state;
    // Event types 2 and 3 go to the key handlers, 4 to press, 5 to release and 6 to motion; every
    // other type is passed over.
    switch (ev->type) {
    case 2:
        GEN_RAISE(edt__gdi_key_command(edt_num, pd, name, gd, resp, ev->keysym, x, y, mods));
        break;
    case 3:
        GEN_RAISE(edt__gdi_key_release(edt_num, pd, name, gd, ev->keysym, x, y, mods));
        break;
    case 4:
        GEN_RAISE(edt__gdi_cursor_pos(edt_num, gd, &x, &y));
        // The click count comes from the draw response's value, not from the event.
        GEN_RAISE(edt__gdi_press(edt_num, gd, resp->r.draw.value, ev->button, mods, x, y, resp));
        break;
    case 5:
        GEN_RAISE(edt__gdi_cursor_pos(edt_num, gd, &x, &y));
        GEN_RAISE(edt__gdi_release(edt_num, gd, ev->button, mods, x, y));
        break;
    case 6:
        GEN_RAISE(edt__gdi_cursor_pos(edt_num, gd, &x, &y));
        GEN_RAISE(edt__gdi_motion(edt_num, gd, mods, x, y));
        break;
    default:
        break;
    }
    return E_OK;
}

/* Only Return acts: a double click of button 1 at the pointer. */
int edt__gdi_key_release(int edt_num, int pd, const char *name, int, int keysym, int x, int y, int modifiers)
{
    GDI_REC(edt, g, edt_num);
    (void)edt;
    (void)g;
    // Every other key release is passed over with success.
    if (keysym != 0xff0d)
        return E_OK;
    // The synthetic event is sent at the unclamped key position, with the key's modifiers.
    GEN_RAISE(gui__page_draw_send_event(pd, name, 1, modifiers, 2, x, y));
    return E_OK;
}

int edt__gdi_cursor_pos(int edt_num, int, int *x, int *y)
{
    GDI_REC(edt, g, edt_num);
    (void)g;
    // Both coordinates are clamped to plus or minus EDT_GDI_MAX_COORD, so a value of
    // -EDT_GDI_MAX_COORD-5 becomes -EDT_GDI_MAX_COORD; the clamped point is shown and stored as
    // the editor's cursor.
    GEN_ASSERT(L_PTR(x) && L_PTR(y), EDT_GDI_STATUS_ARG);
    *x = std::min(std::max(*x, -EDT_GDI_MAX_COORD), EDT_GDI_MAX_COORD);
    *y = std::min(std::max(*y, -EDT_GDI_MAX_COORD), EDT_GDI_MAX_COORD);
    GEN_RAISE(edt__gdisp_coord_show(edt_num, *x, *y));
    edt->cursor_x = *x;
    edt->cursor_y = *y;
    return E_OK;
}

/* edt__gdi_press
 *     The right button opens "Actions" (but for strokes); a middle double
 *     click cancels a drag; the state's press handler runs; then button 1
 *     moves the marked point and a middle click starts a drag. */
int edt__gdi_press(int edt_num, int gd, int clicks, int button, int modifiers, int x, int y,
                   const gui_page_resp_struc *resp)
{
    GDI_REC(edt, g, edt_num);
    // In state 200 the right button reaches the stroke handler instead of opening the menu; in
    // every other state the press handler does not run.
    if (button == 3 && edt->mouse_state != 200) {
        GEN_RAISE(edt__gdi_actions_menu(edt_num, resp));
        return E_OK;
    }
    // A middle double click ends a pending drag unless the press is swallowed; the online check
    // display is cleared in either case, before the state's press handler runs.
    if (button == 2 && clicks == 2) {
        if (!g->swallow)
            g->drag_active = 0;
        GEN_RAISE(edt__fdrc_online_clear(edt_num));
    }
    GDI_ROW(r, edt, "0");
    // Every row in the table has a press handler, so this report marks a row that lacks one.
    if (r->press == nullptr)
        return EDT_GDI_BAD("0");
    int consumed = 0;
    // The handler may move x and y and sets consumed; the steps below use the moved point.
    GEN_RAISE(r->press(edt_num, gd, clicks, button, modifiers, &x, &y, &consumed));
    if (button == 1 && !consumed) {
        if (win.mark_set)
            GEN_RAISE(win.mark_set(edt_num, x, y));
    } else if (button == 2 && clicks == 2) {
        // An unconsumed middle double click frees the mark.
        if (!consumed && win.mark_free)
            GEN_RAISE(win.mark_free(edt_num));
    } else if (button == 2) {
        // A single middle press records the drag start at the point moved by the handler, unless
        // swallowed; mark_back runs in both cases.
        if (!g->swallow) {
            g->drag_active = 1;
            g->drag_x = x;
            g->drag_y = y;
        }
        if (win.mark_back)
            GEN_RAISE(win.mark_back(edt_num));
    }
    return E_OK;
}

int edt__gdi_release(int edt_num, int gd, int button, int modifiers, int x, int y)
{
    GDI_REC(edt, g, edt_num);
    // A middle release ends a drag through drag_end, which checks drag_active itself. A swallowed
    // middle release falls through, clears the flag and may still reach a release handler.
    if (button == 2 && !g->swallow) {
        GEN_RAISE(drag_end(edt_num, edt, g, gd, x, y));
        return E_OK;
    }
    g->swallow = 0;
    // Only states 1 and 200 have release handlers, so only they are asked.
    if (edt->mouse_state == 1 || edt->mouse_state == 200) {
        GDI_ROW(r, edt, "0");
        if (r->release)
            GEN_RAISE(r->release(edt_num, gd, button, modifiers, x, y));
    }
    return E_OK;
}

int edt__gdi_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    GDI_REC(edt, g, edt_num);
    (void)g;
    // The cursor is redrawn before the state's motion handler runs, and also for rows without one.
    GEN_RAISE(edt__gdisp_cursor_redraw(edt_num, 1));
    GDI_ROW(r, edt, "0");
    if (r->motion)
        GEN_RAISE(r->motion(edt_num, gd, modifiers, x, y));
    return E_OK;
}

/* ---- the "Actions" menu ---- */

int edt__gdi_actions_menu(int edt_num, const gui_page_resp_struc *resp)
{
    GDI_REC(edt, g, edt_num);
    (void)g;
    // An editor with no page cannot show the menu.
    if (edt->page == -1)
        return EDT_GDI_BAD("page_num != -1");
    GEN_ASSERT(L_PTR(resp), EDT_GDI_STATUS_ARG);
    int pd = -1;
    const char *name = nullptr;
    // The descriptor must belong to this editor, or the request is reported.
    if (!element_of(edt, resp->r.draw.gd, &pd, &name))
        return EDT_GDI_BAD("found");
    void *outer = nullptr, *inner = nullptr;
    // The inner widget is used as the menu's parent when there is one, else the outer one.
    GEN_RAISE(gui__page_get_widget(pd, name, &outer, &inner));
    /* item 11 is sensitive only while single features are selected: an
     * item of class 0 is not made */
    static gui_xm_menu_item_struc items[std::size(actions_items)];
    // The static copy is rebuilt on each popup, so item 11's class follows the current state:
    // class 1 in state 15, class 0 otherwise.
    for (size_t i = 0; i < std::size(actions_items); i++) {
        items[i] = actions_items[i];
        if (items[i].id == 11)
            items[i].item_class = edt->mouse_state == 15 ? 1 : 0;
    }
    // Type, x and y of the triggering event; without an event, type 4 at (0,0) is sent.
    const int event[3] = {resp->event ? resp->event->type : 4, resp->event ? resp->event->x : 0,
                          resp->event ? resp->event->y : 0};
    gui_xm_menu_struc menu = {};
    menu.font = "cbr12";
    menu.title = "Actions";
    menu.cb = actions_menu_cb;
    menu.items = items;
    GEN_RAISE(gui__xm_popup_menu(inner ? inner : outer, event, &menu, edt_num));
    return E_OK;
}

int edt__gdi_clear_sel_highlight(int edt_num)
{
    // Selection is cleared before highlight; if the first command fails, the second does not run.
    GEN_RAISE(edt__gdi_comm(edt_num, "sel_clear_feat"));
    GEN_RAISE(edt__gdi_comm(edt_num, "clear_highlight"));
    return E_OK;
}

/* edt__gdi_actions_cb
 *     A chosen item of "Actions"; a failure is shown over the editor. */
int edt__gdi_actions_cb(int edt_num, int num_opt)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr || num_opt < 0)
        return EDT_GDI_BAD("L_PTR (edt) && num_opt >= 0");
    edt_gdi_struc *g = &recs[edt_num];
    // Maps item ids 1..7 to states, with index 0 unused: "Select  area" (id 6) enters state 16,
    // which falls in row 15..18, and "Zoom area" (id 1) enters state 0.
    static const int item_states[8] = {-1, 0, 1, 2, 3, 15, 16, 17};
    int status = E_OK;
    if (num_opt >= 1 && num_opt <= 7) {
        // While a temporary zoom is active, the state items are refused and no error is shown.
        if (g->tmp_zoom)
            return EDT_GDI_BAD("!glbEnableTmpZoom");
        status = edt__gdi_enter_mouse_state(edt_num, item_states[num_opt]);
        // The mode is registered only after the state was entered without error.
        if (status == E_OK && win.set_mouse_mode)
            status = win.set_mouse_mode(edt_num, item_states[num_opt]);
    } else if (num_opt == 10) {
        status = edt__gdi_clear_sel_highlight(edt_num);
    } else if (num_opt == 11) {
        status = edt__ffilter_pileup_toggle(edt_num);
    } else {
        // Any other id (8, 9 or above 11) is reported and returned without the error display
        // below.
        return EDT_GDI_BAD("0");
    }
    // A failure is traced and shown through report_error when that routine is registered,
    // otherwise by a beep of level 50; the status is still returned to the menu callback.
    if (status != E_OK) {
        GEN_TRACE();
        if (edt__data_win_rtns()->report_error)
            edt__data_win_rtns()->report_error(edt_num, status);
        else
            edt__gdi_beep(50);
    }
    return status;
}
