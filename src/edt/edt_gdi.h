/* edt_gdi.h (included from edt.h)
 *     The graphic input of an editor: its mouse state, the table of states
 *     with their handlers, the input callback of the drawing areas ("main_da"
 *     and every "pv_da") and the dispatch of each event kind to the current
 *     state, the middle-button drag, the right-button "Actions" menu
 *     (edt_gdi.cpp); the keyboard shortcuts (edt_gdi_key.cpp); the feature
 *     pick for a popup, the script mouse input, the pile-up list and the
 *     mouse strokes (edt_gdi_pick.cpp).
 * Events follow the X11 conventions: kinds 2 key press, 3 key release,
 * 4 button press, 5 button release, 6 motion; modifiers Shift 1, Control 4,
 * Alt 8; buttons 1 left, 2 middle, 3 right; X11 key symbols. Pointer shapes
 * are glyphs of the standard X11 cursor font.
 * Every routine checks the editor number first ("(L_PTR (edt))", 128001); a
 * number that is no state is an internal error (128001). A failing handler's
 * status is returned, except a failing leave handler, which is reported and
 * passed over. */
#ifndef JOX_EDT_GDI_H
#define JOX_EDT_GDI_H

#include "gui.h"

#include <cstdint>

#define EDT_GDI_STATUS_ARG 128001     /* bad editor, state, phase or argument */
#define EDT_GDI_STATUS_NET 128002     /* no result of the net gauge */
#define EDT_GDI_STATUS_MEASURE 128003 /* the measure mode changed between two picks */

#define EDT_GDI_MAX_COORD 1016000000 /* positions are clamped to plus or minus this */

/* Modifier bits and buttons of an event. */
#define EDT_GDI_SHIFT 1
#define EDT_GDI_CONTROL 4
#define EDT_GDI_ALT 8

/* Glyphs of the X11 cursor font used as pointer shapes. */
#define EDT_GDI_PTR_X_CURSOR 0
#define EDT_GDI_PTR_CIRCLE 24
#define EDT_GDI_PTR_CROSS 30
#define EDT_GDI_PTR_CROSSHAIR 34
#define EDT_GDI_PTR_DOTBOX 40
#define EDT_GDI_PTR_FLEUR 52
#define EDT_GDI_PTR_LEFT_PTR 68
#define EDT_GDI_PTR_LEFT_SIDE 70
#define EDT_GDI_PTR_RIGHT_PTR 94
#define EDT_GDI_PTR_SB_RIGHT_ARROW 112
#define EDT_GDI_PTR_TARGET 128
#define EDT_GDI_PTR_TOP_LEFT_ARROW 132
#define EDT_GDI_PTR_BY_OWNER (-1) /* the state's own pointer routine sets it */

/* Handlers of a mouse state. The press handler may replace x, y by a snapped
 * point and sets *consumed when the press must not move the marked point.
 * The leave handler is told whether the state is being entered again. */
typedef int (*edt_gdi_prompt_rtn)(int edt_num);
typedef int (*edt_gdi_press_rtn)(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                                 int *consumed);
typedef int (*edt_gdi_motion_rtn)(int edt_num, int gd, int modifiers, int x, int y);
typedef int (*edt_gdi_feedback_rtn)(int edt_num, int erase);
typedef int (*edt_gdi_key_rtn)(int edt_num, int gd, int keysym, int modifiers, int x, int y);
typedef int (*edt_gdi_release_rtn)(int edt_num, int gd, int button, int modifiers, int x, int y);
typedef int (*edt_gdi_leave_rtn)(int edt_num, int same);
typedef int (*edt_gdi_enter_rtn)(int edt_num);
typedef int (*edt_gdi_pointer_rtn)(int edt_num);

/* One row of the state table: the states from first to last, their handlers
 * (null: none), the enter action (run when the state is entered with its
 * page; always with enter_always), whether the leave handler also runs when
 * the state is entered again, and the pointer glyph. */
struct edt_gdi_state_struc {
    int32_t first, last;
    edt_gdi_prompt_rtn prompt;
    edt_gdi_press_rtn press;
    edt_gdi_motion_rtn motion;
    edt_gdi_feedback_rtn feedback;
    edt_gdi_key_rtn key;
    edt_gdi_release_rtn release;
    edt_gdi_leave_rtn leave;
    edt_gdi_enter_rtn enter;
    uint8_t enter_always;
    uint8_t leave_same;
    int32_t glyph;               /* EDT_GDI_PTR_BY_OWNER: pointer routine */
    edt_gdi_pointer_rtn pointer; /* null: nothing */
};

/* The window's routines the graphic input calls, handed over by the viewer
 * at start-up; a routine left out is not called (the mouse mode reads 0). */
struct edt_gdi_win_rtns_struc {
    int (*mouse_mode)(int edt_num, int *state_p);   /* the state of the "mouse" option */
    int (*set_mouse_mode)(int edt_num, int state); /* shows a state in the option */
    int (*guide)(int edt_num, const char *label);
    int (*set_guide)(int edt_num, const char *label, int active, int present, int coord, int x, int y);
    int (*guide_has_text)(int edt_num, int *flag_p); /* the guide line offers "guide_text" */
    int (*snap_get)(int edt_num, int *grid_p, int *mode_p);
    int (*snap_set)(int edt_num, int grid, int mode); /* also redraws the snap options */
    int (*mark_set)(int edt_num, int x, int y);
    int (*mark_back)(int edt_num);
    int (*mark_free)(int edt_num);
    int (*measure_options)(int edt_num);
    int (*set_origin)(int edt_num, int flag);
    int (*pre_rlq_get)(int edt_num, int *flag_p); /* components not in the parts library shown */
    int (*set_args)(int edt_num, const char *name, int num_args, ...); /* typed fields of a command */
    int (*exec)(int edt_num, const char *name);                       /* runs it, journalled */
    int (*create_popup)(int edt_num, int parent_pd, const char *parent_name, const void *page,
                        const gui_page_e_struc *elements, const char *title, int x, int y, int width, int height,
                        int *pd_p, int shown);
    int (*set_eda_flag)(int edt_num, int flag); /* the component display redrawn with the flag */
    int (*guide_value)(int edt_num, int kind, int x, int y, int dx, int dy); /* the guide's value at a point */
    /* a point constrained relative to (x0, y0) by the editor's line mode */
    int (*snap_point)(int edt_num, int x0, int y0, int force, int *x, int *y);
};

/* Work records of an editor kept by the graphic input (reset when the
 * editor closes). */
struct edt_gdi_struc {
    uint8_t swallow;          /* the next middle release ends no drag */
    uint8_t drag_active;      /* middle-button drag */
    int32_t drag_x, drag_y;   /* its start (world units) */
    uint8_t tmp_zoom;         /* a temporary zoom area is being entered */
    int32_t saved_state;      /* the state to return to after it, -1 none */
    /* keys */
    int16_t snap_armed;
    uint8_t view_saved;
    int32_t view_box[4];      /* xmin, ymin, xmax, ymax */
    /* feature pick (state 102) */
    int32_t f_sel_data;
    int (*f_sel_cb)(int edt_num, int data, int lyrid, const void *pick);
    int32_t f_sel_page;
    char f_sel_ename[100];
    /* script mouse input (state 117) */
    int32_t scr_page;
    uint8_t scr_active;
    int32_t scr_kind;         /* 0 point, 1 rectangle */
    int (*scr_cb)(int edt_num, int data, int zero, int done, const char *text);
    int32_t scr_data;
    int32_t scr_corners;
    int32_t scr_x, scr_y;
    int32_t scr_x1, scr_y1, scr_x2, scr_y2;
    /* pile-up list */
    int32_t pile_lyrid;
    int32_t *pile_ind;
    int32_t pile_count;
    int32_t pile_last;
    int32_t pile_select_all;
};

/* ---- edt_gdi: states and dispatch ---- */

int edt__gdi_set_win_rtns(const edt_gdi_win_rtns_struc *rtns);
/* One element of an editor popup's element table. */
gui_page_e_struc edt__gdi_page_element(unsigned type, const char *name, const char *font, const char *text,
                                       short row, gui_page_cb cb, const void *ext);
const edt_gdi_win_rtns_struc *edt__gdi_win_rtns(void);
/* The work record of an editor in use, else null after the report. */
edt_gdi_struc *edt__gdi_rec(int edt_num);
/* Forgets an editor's graphic-input records (at closing). */
int edt__gdi_free(int edt_num);
/* The table row of a state, null when the number is no state. */
const edt_gdi_state_struc *edt__gdi_state(int state);

int edt__gdi_enter_mouse_state(int edt_num, int new_mouse_state);
int edt__gdi_enter_mouse_mode(int edt_num, int new_mouse_state);
int edt__gdi_set_mouse_state(int edt_num, int new_mouse_state, int open_page, int restore);
/* Back to the state of the window's "mouse" option. */
int edt__gdi_apply_mouse_mode(int edt_num);
/* Sets or clears the flag that makes entering state 0 remember the state left. */
int edt__gdi_set_tmp_zoom(int edt_num, int flag);

int edt__gdi_input_cb(int edt_num, int pd, const char *name, const gui_page_resp_struc *resp);
int edt__gdi_prompt(int edt_num);
int edt__gdi_feedback(int edt_num, int erase);
int edt__gdi_pointer_shape(int edt_num);
int edt__gdi_press(int edt_num, int gd, int clicks, int button, int modifiers, int x, int y,
                   const gui_page_resp_struc *resp);
int edt__gdi_release(int edt_num, int gd, int button, int modifiers, int x, int y);
int edt__gdi_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__gdi_key_release(int edt_num, int pd, const char *name, int gd, int keysym, int x, int y, int modifiers);
int edt__gdi_cursor_pos(int edt_num, int gd, int *x, int *y);
int edt__gdi_actions_menu(int edt_num, const gui_page_resp_struc *resp);
int edt__gdi_actions_cb(int edt_num, int num_opt);
int edt__gdi_clear_sel_highlight(int edt_num);
/* Reports a failed precondition "(what)" and gives 128001. */
int edt__gdi_bad(const char *what, const char *file, int line);
/* Sets the middle-button swallow flag (states that use the middle button). */
int edt__gdi_swallow_middle(int edt_num);
/* Rings the bell; the rings since start-up are counted (tests). */
int edt__gdi_beep(int level);
int edt__gdi_bells(void);
/* Clears the rubber bands of an editor (every state change does it). */
int edt__gdi_rb_reset(int edt_num);
/* Editor commands issued with their fields, so that they are journalled. */
int edt__gdi_comm(int edt_num, const char *name);
int edt__gdi_comm_opt(int edt_num, const char *name, const char *field, int value);
int edt__gdi_comm_real(int edt_num, const char *name, const char *field, double value);
int edt__gdi_comm_xy(int edt_num, const char *name, int x, int y);
int edt__gdi_comm_box(int edt_num, const char *name, int x1, int y1, int x2, int y2);

/* ---- edt_gdi_key: keyboard shortcuts ---- */

int edt__gdi_key_command(int edt_num, int pd, const char *name, int gd, const gui_page_resp_struc *resp, int keysym,
                         int x, int y, int modifiers);

/* ---- edt_gdi_pick: feature pick, script input, pile-up list, strokes ---- */

typedef int (*edt_gdi_f_sel_rtn)(int edt_num, int data, int lyrid, const void *pick);
typedef int (*edt_gdi_scr_rtn)(int edt_num, int data, int zero, int done, const char *text);

int edt__gdi_f_sel_start(int edt_num, int data, int page, const char *ename, edt_gdi_f_sel_rtn callback);
int edt__gdi_script_mouse_input(int edt_num, int kind, const char *title, int data, edt_gdi_scr_rtn callback);
/* The selection module hands over the layer searched and its candidates
 * (copied) before it asks for the overflow or shows the list. */
int edt__gdi_pileup_set(int edt_num, int lyrid, const int *ind, int count);
int edt__gdi_pileup_show(int edt_num, int x, int y);
int edt__gdi_pileup_overflow(int edt_num);
int edt__gdi_pileup_cb(int edt_num, int num_opt);
/* The labels and looks of the pile-up menu as last shown (tests). */
int edt__gdi_pileup_item(int item, const char **label_p, int *colour_p, int *sensitive_p);
/* The cells of the last evaluated stroke, null when none (tests). */
const char *edt__gdi_stroke_cells(void);

/* State 102: feature pick. */
int edt__gdi_fsel_prompt(int edt_num);
int edt__gdi_fsel_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__gdi_fsel_leave(int edt_num, int same);
/* State 117: script mouse input. */
int edt__gdi_scr_prompt(int edt_num);
int edt__gdi_scr_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__gdi_scr_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__gdi_scr_feedback(int edt_num, int erase);
int edt__gdi_scr_leave(int edt_num, int same);
/* State 200: mouse strokes. */
int edt__gdi_stroke_prompt(int edt_num);
int edt__gdi_stroke_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                          int *consumed);
int edt__gdi_stroke_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__gdi_stroke_release(int edt_num, int gd, int button, int modifiers, int x, int y);

/* ---- handlers of the display's other own states ----
 * Zoom area (0), pop-view (1), highlight (3) and origin (100): edt_gdisp_zoom.h. */

/* State 2: measure. */
int edt__gdi_measure_prompt(int edt_num);
int edt__gdi_measure_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                           int *consumed);
int edt__gdi_measure_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__gdi_measure_feedback(int edt_num, int erase);
int edt__gdi_measure_leave(int edt_num, int same);
int edt__gdi_measure_enter(int edt_num);

/* ---- handlers of states of the other editor modules ---- */

/* Single-feature edits (4-12, 20, 21), feature selection (15-18, 128-138)
 * and operations on selected features (103-105, 109-111, 121-123). */
int edt__fsingle_prompt(int edt_num);
int edt__fsingle_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__fsingle_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__fsingle_feedback(int edt_num, int erase);
int edt__fsingle_key(int edt_num, int gd, int keysym, int modifiers, int x, int y);
int edt__fsingle_leave(int edt_num, int same);
int edt__ffilter_prompt(int edt_num);
int edt__ffilter_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__ffilter_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__ffilter_feedback(int edt_num, int erase);
int edt__ffilter_key(int edt_num, int gd, int keysym, int modifiers, int x, int y);
int edt__ffilter_leave(int edt_num, int same);
int edt__ffilter_is_comp_lyr(int lyrid, int *flag_p);
/* The side (0 top, 1 bottom) and part text of a component of a layer. */
int edt__eda_comp_part(int edt_num, int lyrid, int comp_num, int *side_p, char *part, int size);
/* Notes (23) and profile (106, 107). */
int edt__notes_mouse_prompt(int edt_num);
int edt__notes_mouse_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                           int *consumed);
int edt__notes_mouse_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__notes_mouse_finish(int edt_num, int erase);
int edt__notes_mouse_key(int edt_num, int gd, int keysym, int modifiers, int x, int y);
int edt__notes_mouse_enter(int edt_num, int same);
int edt__notes_mode_end(int edt_num);
int edt__stp_profile_enter(int edt_num);
int edt__stp_profile_prompt(int edt_num);
int edt__stp_profile_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                           int *consumed);
int edt__stp_profile_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__stp_profile_finish(int edt_num, int erase);
int edt__stp_profile_key(int edt_num, int gd, int keysym, int modifiers, int x, int y);
int edt__stp_profile_leave(int same, int state, int edt_num);
/* Step datum (101) and step-and-repeat placement (108): edt_stp.h. */
/* Clip area (114): edt_lyr_clip.h. Sub-panels: step datum (115), rectangle (116). */
int edt__sp_datum_prompt(int edt_num);
int edt__sp_datum_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__sp_datum_leave(int edt_num, int same);
int edt__sp_rect_prompt(int edt_num);
int edt__sp_rect_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__sp_rect_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__sp_rect_feedback(int edt_num, int erase);
int edt__sp_rect_leave(int edt_num, int same);
/* EDA component registration (119). */
int edt__eda_reg_prompt(int edt_num);
int edt__eda_reg_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__eda_reg_leave(int edt_num, int same);

/* ---- the full system's editing states (stubs, edt_stubs.cpp) ---- */

#define EDT_GDI_STUB_FAMILY(f)                                                                                      \
    int f##_guide_line(int edt_num);                                                                                \
    int f##_button_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed); \
    int f##_motion(int edt_num, int gd, int modifiers, int x, int y);                                               \
    int f##_rb(int edt_num, int erase);                                                                             \
    int f##_key(int edt_num, int gd, int keysym, int modifiers, int x, int y);                                      \
    int f##_term(int edt_num, int same);                                                                            \
    int f##_set_cursor(int edt_num);                                                                                \
    int f##_start(int edt_num)
EDT_GDI_STUB_FAMILY(edt__fadd_gdi);
EDT_GDI_STUB_FAMILY(edt__fedit_gdi);
EDT_GDI_STUB_FAMILY(edt__rout_gdi);
EDT_GDI_STUB_FAMILY(edt__adv_gdi);
EDT_GDI_STUB_FAMILY(edt__cont_gdi);
EDT_GDI_STUB_FAMILY(edt__panedt_gdi);
EDT_GDI_STUB_FAMILY(edt__int_gdi);
#undef EDT_GDI_STUB_FAMILY
int edt__fadd_show_page(int edt_num);
int edt__fedit_show_page(int edt_num);
int edt__rout_show_page(int edt_num);
int edt__cont_show_page(int edt_num);
int edt__mark_sel_gdi_guide_line(int edt_num);
int edt__mark_gdi_button_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                               int *consumed);
int edt__mark_reset_assoc(int edt_num);
int edt__cpr_guide_line(int edt_num);
int edt__cpr_gdi_button(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__cpr_gdi_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__cpr_gdi_rb(int edt_num, int erase);
int edt__cpr_gdi_term(int edt_num, int same);
int edt__fdrc_guide_line(int edt_num);
int edt__fdrc_gdi_button(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__fdrc_gdi_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__fdrc_gdi_rb(int edt_num, int erase);
int edt__fdrc_gdi_term(int edt_num, int same);
int edt__fdrc_online_clear(int edt_num);
int edt__sub_guide_line(int edt_num);
int edt__sub_gdi_button_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                              int *consumed);
int edt__sub_gdi_rb(int edt_num, int erase);
int edt__sub_term(int edt_num, int same);
/* The warning that layer data linked to nets was removed. */
int edt__gpage_bad_connectivity_warning(int edt_num, int pd);

#endif
