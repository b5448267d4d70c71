/* edt_dim_mouse.h (included from edt_dim.h)
 *     The dimension tool's mouse state 19 (edt_dim_mouse.cpp): entering and
 *     leaving it, its prompt and pointer, and the press, motion and
 *     feedback handlers the graphic input calls; the point connections of
 *     the operation connect points (edt_dim_p2p.cpp): the chain of joined
 *     pads, manual and automatic joining, the command "p2p_auto" and the
 *     connection form's routines; the group form's buttons and the
 *     "Dimension Parameters" popup (edt_dim_grp.cpp).
 * Statuses as in edt_dim.h. The take-point flag and the connection chain
 * are module state shared by all editors. The point list p2p_pnts of the
 * tool state is owned by the tool: freed here whenever it is consumed. */
#ifndef JOX_EDT_DIM_MOUSE_H
#define JOX_EDT_DIM_MOUSE_H

#define EDT_DIM_STATE 19       /* the editor's dimension mouse state */
#define EDT_DIM_NEAR_PIXELS 50 /* how near an extension feature is picked */

/* Pointer shapes of the pick modes (glyphs of the toolkit's cursor table). */
#define EDT_DIM_PTR_CROSSHAIR 34
#define EDT_DIM_PTR_DOTBOX 40
#define EDT_DIM_PTR_ARROW 68

/* ---- edt_dim_mouse: mouse state 19 ---- */

/* Shows state 19 in the editor's mouse option and enters it; nothing when
 * the editor is in it already. */
int edt__dim_enter_mouse_state(int edt_num);
/* Erases the construction preview when the editor leaves the state. */
int edt__dim_leave(int edt_num);
int edt__dim_key(int edt_num, int gd, int keysym, int modifiers, int x, int y);
/* The guide line of the pick mode. */
int edt__dim_prompt(int edt_num);
/* The pointer of the pick mode on the editor's areas; a pick mode outside
 * 0..6 is 148001. */
int edt__dim_pointer_shape(int edt_num);
/* edt__dim_press
 *     A button press in state 19 by pick mode: stores a point or box
 *     position, picks a dimension or a connection point, measures, or on a
 *     double click executes the popup's operation (the popup stays open);
 *     then renews prompt and pointer. Buttons other than 1 and 2 are
 *     ignored. 148001 without the popup. */
int edt__dim_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *value);
/* The point collection of pick mode 4; (x, y) may come back as the centre
 * of the extension pad near them. */
int edt__dim_p2p_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *value);
/* Motion: the dimension or angle box follows the pointer in pick modes 2
 * and 5, the trailing connection point in mode 4. */
int edt__dim_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__dim_p2p_motion(int edt_num, int gd, int modifiers, int x, int y);
/* The construction preview again in the given mode, without its reset. */
int edt__dim_feedback(int edt_num, int mode);
/* The take-point flag (1: a double click in pick mode 1 takes its point). */
int edt__dim_take_point(void);

/* ---- edt_dim_p2p: point connections ---- */

/* Empties the connection chain. */
int edt__dim_p2p_reset(void);
/* edt__dim_p2p_join_pad
 *     Joins one extension pad to the chain: from the pad joined before, a
 *     new "r10" line held by two zero dimensions and two connections. The
 *     first pad only starts the chain. undo_id -1: the routine opens and,
 *     on failure, undoes its own step. 148001 without the online check. */
int edt__dim_p2p_join_pad(int edt_num, const dml_f_struc *pad, int undo_id);
/* Joins the extension pad nearest to (x, y) within 50 pixels; the bell for
 * an extension feature that is no pad; nothing for none. */
int edt__dim_p2p_join_at(int edt_num, int x, int y, int undo_id);
/* Joins the collected points in order under one undo step; consumes the
 * point list. */
int edt__dim_p2p_join_picked(int edt_num);
/* The centres of the range's extension pads into the point list for the
 * preview (the first again to close a chain of more than two). */
int edt__dim_p2p_collect(int edt_num);
/* Ok and Apply of connect points: "p2p_auto" in automatic mode, else the
 * collected points joined. */
int edt__dim_p2p_execute(int edt_num, int page);
/* edt__dim_p2p_auto_exec
 *     The worker of "p2p_auto": joins the extension pads numbered from
 *     "from" to "to" (0: open end) in number order under one undo step;
 *     with connect_last and more than two numbered features the first pad
 *     closes the chain. */
int edt__dim_p2p_auto_exec(int edt_num, int connect_last, int from, int to);
/* Page routines of the connection form: the mode option sets and the
 * range texts. */
int edt__dim_p2p_mode_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__dim_p2p_range_cb(int pd, const char *name, struct gui_page_resp_struc *resp);

/* ---- edt_dim_grp: the group form and the parameters popup ---- */

/* "Prms...": opens the "Dimension Parameters" screen (one per editor) and
 * sets it from the tool's parameters. */
int edt__dim_grp_params_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* "Set Dim", "Set Ang" and dist_sel: the pick mode of their client data
 * (2, 5, 6), the pressed button marked, state 19. */
int edt__dim_grp_place_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* The parameters screen's element table (built on first use). */
gui_page_e_struc *edt__dim_grp_elements(void);

#endif
