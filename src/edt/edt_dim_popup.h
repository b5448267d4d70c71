/* edt_dim_popup.h (included from edt_dim.h)
 *     The dimension tool's window: the "Dimensions Popup" with its element
 *     table, opening, closing, the operation choice, the display options and
 *     the execution of Ok and Apply (edt_dim_popup.cpp); the rules that show,
 *     hide and grey its parts (edt_dim_popup.cpp); the construction preview
 *     drawn as rubber-band items (edt_dim_preview.cpp); the choice of source,
 *     destination and symbol by text, by pick or by the Symbol Selection
 *     popup (edt_dim_pick.cpp).
 * Statuses as in edt_dim.h and edt_dim_elem.h (148006: an element of the
 * wrong kind named while two sources are chosen). The popup page lives as long as the editor;
 * closing only hides it. */
#ifndef JOX_EDT_DIM_POPUP_H
#define JOX_EDT_DIM_POPUP_H

#include "gui.h"

#define EDT_DIM_BG_POPUP 608585 /* page, and a pick button given back its look */
#define EDT_DIM_BG_SRC 607074   /* the source rows */
#define EDT_DIM_BG_DST 709999   /* the destination rows */
#define EDT_DIM_BELL 50

/* Pick modes of mouse state 19 (edt->g.dim.pick_mode). */
#define EDT_DIM_PICK_NONE 0
#define EDT_DIM_PICK_POINT 1
#define EDT_DIM_PICK_BOX 2
#define EDT_DIM_PICK_DIM 3
#define EDT_DIM_PICK_P2P 4
#define EDT_DIM_PICK_ANG 5
#define EDT_DIM_PICK_DIST 6

/* ---- edt_dim_popup: the Dimensions Popup ---- */

/* The popup's element table (built on first use). */
const gui_page_e_struc *edt__dim_popup_elements(void);
/* edt__dim_open_popup
 *     Opens the popup (made and set up on the first opening) or shows it
 *     again; refreshes it and writes the prompt and pointer of the pick
 *     mode. Nothing for an editor without a window page. */
int edt__dim_open_popup(int edt_num);
/* Sets the elements from the tool state (texts too with with_texts 1), then
 * the layout rules. */
int edt__dim_popup_refresh(int edt_num, int with_texts);
/* edt__dim_popup_layout
 *     Shows, hides and greys the popup's parts for the tool state. Nothing
 *     while the popup was never opened. */
int edt__dim_popup_layout(int edt_num);
/* edt__dim_execute
 *     Runs the chosen operation (Ok with keep_open 0 then hides the popup,
 *     Apply with 1 keeps it). A failing command leaves the popup as it was. */
int edt__dim_execute(int edt_num, int keep_open);
/* Erases the construction preview and hides the popup. */
int edt__dim_close_popup(int edt_num);
/* With one source in mode "All" that is a line: the destination mode
 * becomes "All" and the popup shows it. */
int edt__dim_source_rule(int edt_num);
/* The editor of a page of the popup (its page data). */
int edt__dim_page_edt(int pd, int *edt_num_p);

/* ---- edt_dim_preview: the construction preview ---- */

/* edt__dim_preview
 *     Erases the editor's rubber-band items and draws the dimension being
 *     built from the tool state: its source, destination and dimensions
 *     (the polyline for point connections). Mode 1 only erases; reset 1
 *     places the boxes of an added dimension anew. */
int edt__dim_preview(int edt_num, int mode, int reset);
int edt__dim_preview_one(int edt_num, int mode, int lyrid, const dml_f_struc *src, const dml_f_struc *dst, int src_mode,
                         int dst_mode, int x_val, int y_val, double angle, int linetype, int *box_x, int *box_y);

/* ---- edt_dim_pick: element and symbol choice ---- */

/* Page routines of the element rows (client data 0 source, 1 destination,
 * 2 second source) and of the symbol elements. */
int edt__dim_sel_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__dim_text_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__dim_sym_sel_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__dim_sym_pb_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__dim_sym_name_cb(int pd, const char *name, gui_page_resp_struc *resp);
/* edt__dim_pick_result
 *     The feature picked for a row (data 0, 1, 2): writes its element text
 *     ("f%d", "L%d", "P%d"); 148006 with two sources and a feature of the
 *     wrong kind; the bell for a pick without a usable feature. */
int edt__dim_pick_result(int edt_num, int data, int lyrid, const void *pick);
/* The symbol of a clicked feature becomes the tool symbol. */
int edt__dim_sym_pick_result(int edt_num, int data, int lyrid, const void *pick);
/* The Symbol Selection popup's choice (name, editor). */
int edt__dim_sym_chosen(const char *name, int edt_num);
/* edt__dim_sym_set
 *     The tool symbol from a name (empty: none) and the text of "sym_name";
 *     a name that does not resolve keeps the symbol and returns the lookup's
 *     status. */
int edt__dim_sym_set(int edt_num, const char *name);
/* The tool symbol's name in the editor's units (at most 199 characters into
 * name, which holds 200), empty for none or one that no longer validates. */
int edt__dim_sym_name(int edt_num, char *name);

#endif
