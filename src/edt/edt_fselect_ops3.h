/* edt_fselect_ops3.h (included from edt.h)
 *     The selection menu actions of an editor (edt_fselect_menu.cpp); the
 *     process-wide selection buffer with its copy, paste, mouse states 109
 *     and 110 and its display popup (edt_fselect_buf.cpp); and the component
 *     operations on the selection with the Library Merge Popup's callbacks
 *     (edt_fselect_compop.cpp).
 * No command table of the viewer registers "sel_buffer_copy",
 * "sel_buffer_paste" or "sel_comp_lib_merge": in the viewer they end in the
 * command language's refusal (8008), and the paste stops without the
 * online-check record (133001).
 * Statuses: 133001 failed precondition or an action without an entry;
 * 133008 an empty selection buffer; 133029 a profile with nothing
 * selected; 133045 a part number holding "," or ";"; 141001 a bad editor of
 * the partial BOM merge; 131010 a missing reference layer ("Layer : %s"). */
#ifndef JOX_EDT_FSELECT_OPS3_H
#define JOX_EDT_FSELECT_OPS3_H

#include "dml.h"

#include <cstdint>

#define EDT_FSELECT_STATUS_BUF_EMPTY 133008
#define EDT_FSELECT_STATUS_NOTHING_SEL 133029
#define EDT_FSELECT_STATUS_CPN_CHARS 133045
#define EDT_FSELECT_STATUS_BOM_ARG 141001

/* The name of the buffer's job, step and layer. */
#define EDT_FSELECT_BUFFER_NAME "_select_buffer_name_._123_"

struct fselect;
struct edt_ochk_struc;

/* ---- edt_fselect_menu: the menu actions ---- */

int edt__fselect_menu_action(int edt_num, int action, int parent_pd, const char *parent_ename);
int edt__fselect_mouse_edit_start(int edt_num, int action);
int edt__fselect_buffer_copy_start(int edt_num);
int edt__fselect_buffer_paste_start(int edt_num);

/* ---- edt_fselect_buf: the selection buffer ---- */

/* The buffer layer (-1 until first needed) and the step that filled it. */
int edt__fselect_buffer_lyr(void);
int edt__fselect_buffer_src_stp(void);
int edt__fselect_buffer_init(void);
int edt__fselect_buffer_is_empty(int *empty_p);
int edt__fselect_buffer_copy(int edt_num, int lyrid, int first, int find_mode, fselect *fs, int undo_id,
                             int *num_changed_p, int *modified_p);
int edt__fselect_buffer_paste(int edt_num, int x, int y);
int edt__fselect_buffer_views_refresh(void);
int edt__fselect_buffer_view_refresh(int edt_num);
int edt__fselect_buffer_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_buffer_display_popup(int edt_num);
int edt__fselect_buffer_prompt(int edt_num);
int edt__fselect_buffer_leave(int edt_num, int same);
int edt__fselect_buffer_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *done);
int edt__fselect_buffer_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__fselect_buffer_feedback(int edt_num, int mode);
int edt__fselect_buffer_copy_press(int edt_num, int x, int y);
int edt__fselect_buffer_paste_press(int edt_num, int x, int y);
int edt__fselect_buffer_paste_motion(int edt_num, int x, int y);
int edt__fselect_buffer_paste_rb(int edt_num, int mode);

/* The paste and display state of an editor. */
struct edt_fselect_buf_ed_struc {
    int32_t page;          /* the display popup, -1 none */
    int32_t view;          /* its graphic view, -1 none */
    int32_t show_features; /* 1: at most 100 features when the paste began */
    mat_limits_struc limits;
    int32_t cur_x, cur_y; /* the last pointer position in state 110 */
};
edt_fselect_buf_ed_struc *edt__fselect_buffer_ed(int edt_num);
/* At an editor's opening and closing (the view closed, the page dropped). */
int edt__fselect_buffer_ed_init(int edt_num);
int edt__fselect_buffer_ed_free(int edt_num);

/* ---- edt_fselect_compop: the component operations ---- */

EDT_FSELECT_WORKER(edt__fselect_tpl_import);
EDT_FSELECT_WORKER(edt__fselect_comp_lib_merge);
EDT_FSELECT_WORKER(edt__fselect_comp_lib_merge_sel);
EDT_FSELECT_WORKER(edt__fselect_comp_lib_merge_sel2);
EDT_FSELECT_WORKER(edt__fselect_comp_reset_pkg);
EDT_FSELECT_WORKER(edt__fselect_comp_cpn);
EDT_FSELECT_WORKER(edt__fselect_comp_move);
EDT_FSELECT_WORKER(edt__fselect_comp_partial_bom);
EDT_FSELECT_WORKER(edt__fselect_comp_avl);
EDT_FSELECT_WORKER(edt__fselect_comp_ignore);
EDT_FSELECT_WORKER(edt__fselect_comp_delete);
int edt__fselect_cpn_check(const char *cpn);
int edt__fselect_lib_merge_after_open(int edt_num);
int edt__fselect_reftop_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_refbot_pb(int pd, const char *name, gui_page_resp_struc *resp);
int edt__fselect_reftop_cb(int edt_num, const char *name);
int edt__fselect_refbot_cb(int edt_num, const char *name);

/* ---- the full system's services these call (stubs) ---- */

int edt__comm_sel_polarity_exec(int edt_num, int polarity);
int edt__cont_popup(int edt_num, int parent_pd, const char *parent_ename);
int edt__reng_merge_rlq(int edt_num, int one, int find_mode, int value, int top_lyrid, int bot_lyrid,
                        const char *name, int one2, int *count_p);
int edt__tpl_sel_import_rlq(int edt_num, int lyrid, const char *name2, const char *name1, int value);

#endif
