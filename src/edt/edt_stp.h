/* edt_stp.h (included from edt.h)
 *     The editor's step tools: the "Steps Popup" chooser of a step with its
 *     step display window, finding a step by name and redrawing the editors
 *     that show changed steps (edt_stp.cpp); the step datum state (mouse
 *     state 101) and its command "datum" (edt_stp_datum.cpp); the
 *     step-and-repeat placement state (mouse state 108) with the outlines of
 *     a line's repeats (edt_stp_place.cpp); the step-and-repeat table's line
 *     commands (edt_stp_sr.cpp); the "Step & Repeat Table Popup" with its
 *     rows (edt_stp_tab.cpp); the component variants of a step and the
 *     "Step Variants Popup" (edt_stp_variant.cpp).
 * Contract: the chooser calls its caller's routine at most once, from Ok or
 * at once when a single step is listed. The per-editor state lives for one
 * opening of the editor. What the states change they change through line
 * commands; the viewer registers none of them. Statuses (module 138):
 * 138001 failed precondition, 138002 step not found, 138003 a value that
 * does not read, 138004 no step to list; callee statuses are passed on with
 * a trace. */
#ifndef JOX_EDT_STP_H
#define JOX_EDT_STP_H

#include "dml.h"

#include <cstdint>

#define EDT_STP_STATUS_ARG 138001
#define EDT_STP_STATUS_NO_STEP 138002
#define EDT_STP_STATUS_VALUE 138003
#define EDT_STP_STATUS_EMPTY 138004

/* The caller's routine of the Steps Popup: the editor and the chosen name. */
typedef int (*edt_stp_chosen_rtn)(int edt_num, const char *name);

/* One row of the Step & Repeat Table popup: its form and its page. */
struct edt_stp_row_struc {
    void *form;
    int32_t page;
};

/* The step tools' state of an editor (one per opening; edt__stp_free
 * releases what it owns when the editor closes). */
struct edt_stp_state_struc {
    struct {
        int32_t job;  /* the job whose steps were listed */
        int32_t view; /* the step display window's graphic view, -1 none */
        int32_t page; /* its page, -1 none */
        edt_stp_chosen_rtn cb;
    } steps_popup;
    struct {
        uint8_t active;
        int32_t line;   /* the line being placed, negative: none */
        int32_t x, y;   /* the last pointer position */
        mat_trans_struc trans; /* the repeat being drawn */
        int32_t mode;
    } sr_place;
    struct {
        int32_t page;   /* the popup, -1 while it does not exist */
        void *form;     /* "sr_tab_form" */
        int32_t line;   /* the line whose step is being chosen, -1 none */
        edt_stp_row_struc *rows; /* owned */
        int32_t num_st; /* rows built */
        int32_t shown;  /* rows shown */
        int32_t alloc;
    } sr_tab;
    int32_t variants_page; /* the Step Variants Popup, -1 until made */
};

/* The step tools' state of an editor in use, null for a bad editor. */
edt_stp_state_struc *edt__stp_state(int edt_num);
/* Releases the state's own memory (the editor closes). */
int edt__stp_free(int edt_num);

/* ---- edt_stp: the Steps Popup, the step display window ---- */

int edt__stp_find_step(int edt_num, const char *name, int *stpid_p);
int edt__stp_steps_list(int edt_num, int jobid, int include_own, int option, char ***list_p, int *num_p);
int edt__stp_steps_popup(int edt_num, int jobid, int extra_items, int include_own, int option, int parent_pd,
                         const char *parent_name, int x, int y, edt_stp_chosen_rtn cb);
int edt__stp_steps_ok(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_display_popup(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_steps_close(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_display_close(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_display_open(int edt_num, int stpid, const char *title, int parent_pd, const char *parent_name,
                          int *page_p, int *view_p);
int edt__stp_refresh_editors(const int *stpids, int num);

/* ---- edt_stp_datum: the step datum (state 101) ---- */

int edt__stp_datum_prompt(int edt_num);
int edt__stp_datum_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__stp_datum_exec(int edt_num, int x, int y);

/* ---- edt_stp_place: step-and-repeat placement (state 108) ---- */

/* Starts placing a line of the step's table (the anchor button of a row of
 * the table popup); a line past the table (the empty row) rings the bell. */
int edt__stp_sr_place_start(int edt_num, int line);
int edt__stp_sr_place_prompt(int edt_num);
int edt__stp_sr_place_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                            int *consumed);
int edt__stp_sr_place_motion(int edt_num, int gd, int clicks, int x, int y);
int edt__stp_sr_place_feedback(int edt_num, int mode);
int edt__stp_sr_place_end(int edt_num);
int edt__stp_sr_place_cancel(int edt_num);
int edt__stp_sr_place_mark(int edt_num, int flag);
int edt__stp_sr_outline_draw(int edt_num, const int *lines, int num_lines, int dx, int dy, int mode);
int edt__stp_sr_outline_step(int stpid, const dml_stp_trans_struc *stp_trans, void *data, char *stop);

/* ---- edt_stp_sr: the step-and-repeat table's line commands ---- */

/* A number text brought to six decimals in place (size: the buffer's). */
int edt__stp_sr_six_decimals(char *text, int size);
int edt__stp_sr_tab_add(int edt_num, int line, const char *stp_name, int x, int y, int nx, int ny, int dx, int dy,
                        double angle, int extra, int flip);
int edt__stp_sr_tab_change(int edt_num, int line, const char *stp_name, int x, int y, int nx, int ny, int dx, int dy,
                           double angle, int extra, int flip);
int edt__stp_sr_tab_del(int edt_num, int line);
int edt__stp_sr_tab_break(int edt_num, int line);

/* ---- edt_stp_tab: the Step & Repeat Table Popup ---- */

int edt__stp_sr_popup(int edt_num);
/* Refills the popup (when it exists) from the step's table and its Dx and
 * Dy titles from the editor's units. */
int edt__stp_sr_popup_units(int edt_num);
/* n + 1 rows shown (n lines and the empty row); rows are reused, never
 * destroyed. */
int edt__stp_sr_rows(int edt_num, int n);
int edt__stp_sr_row_fill(int edt_num, int row, const dml_sr_line_struc *s);
int edt__stp_sr_row_refresh(int edt_num, int line);
int edt__stp_sr_row_read(int edt_num, int line, dml_sr_line_struc *s);
int edt__stp_sr_step_button(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_sr_step_chosen(int edt_num, const char *name);
int edt__stp_sr_row_changed(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_sr_rot_changed(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_sr_anchor_button(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_sr_popup_close(int pd, const char *name, gui_page_resp_struc *resp);

/* ---- edt_stp_variant: component variants ---- */

int edt__stp_variants_popup(int edt_num);
int edt__stp_variants_fill(int stpid, int pd);
int edt__stp_variant_label(int pd, int stpid);
int edt__stp_variants_ok(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_variants_apply(int pd, const char *name, gui_page_resp_struc *resp);
int edt__stp_variants_close(int pd, const char *name, gui_page_resp_struc *resp);
/* Marks the components outside a variant (null or empty: all variants)
 * ignored and records the variant in the step. */
int edt__stp_variant_apply(int edt_num, const char *variant);
int edt__stp_variant_apply_do(int edt_num, const char *variant);

/* ---- edt_stubs: the full system's step-and-repeat table operations (each
 * prints its name, rings the bell and changes nothing) ---- */

int edt__comm_sr_tab_add_exec_hxtv7(int edt_num, const char *stp_name, int line, int x, int y, int nx, int ny, int dx,
                                    int dy, double angle, int extra, int flip);
int edt__comm_sr_tab_change_exec_hxtv7(int edt_num, const char *stp_name, int line, int x, int y, int nx, int ny,
                                       int dx, int dy, double angle, int extra, int flip);
int edt__comm_sr_tab_del_exec(int edt_num, int line);
int edt__comm_sr_tab_break_exec(int edt_num, int line);
int edt__panedt_sr_tab_update(int edt_num);

#endif
