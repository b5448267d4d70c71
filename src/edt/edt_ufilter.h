/* edt_ufilter.h (included from edt.h)
 *     User filters of the Features Filter popup (edt_ffilter_ufilter.cpp):
 *     the "Save User Filter" dialog, saving the filter "popup" into the
 *     library job under the library's check-out, choosing and applying a
 *     saved filter. User filter titles, the runner of one stored command line
 *     and the site's hook filters (edt_ffilter_hook.cpp).
 * A stored line runs only when it is a filter command, a filter reset or
 * "clear_highlight"; any other is refused with 139020 and stops the rest.
 * Statuses: 139001 a failed check, a missing editor or filter, a title of no
 * hook filter; 139008 a hook file that cannot be opened or is missing;
 * 139010 a failed allocation; the data model's 813500/813501 passed on. */
#ifndef JOX_EDT_UFILTER_H
#define JOX_EDT_UFILTER_H

#define EDT_FFILTER_STATUS_FILE 139008    /* a hook file missing or unreadable */
#define EDT_FFILTER_STATUS_REFUSED 139020 /* a stored line that is no filter command */

#define EDT_UFILTER_SEP "   - "
#define EDT_UFILTER_MIN_WIDTH 20
#define EDT_HOOK_FIELD 200 /* a hook filter's name or title, terminator included */

struct gui_page_resp_struc;

/* ---- edt_ffilter_ufilter: user filters and the library check-out ---- */

int edt__ffilter_ufilter_save_open(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_ufilter_save_ok(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_ufilter_save_cancel(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_ufilter_save(int pd, const char *name, const char *desc);
int edt__ffilter_ufilter_delete(int pd, const char *name, int *deleted_p);
int edt__ffilter_ufilter_list(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__ffilter_ufilter_list_cb(int edt_num, const char *title);
int edt__ffilter_ufilter_apply(int edt_num, int ufilter_id);
int edt__ffilter_popup_reset_all(int edt_num);
int edt__ffilter_udf_apply(int edt_num, const char *title);
int edt__ffilter_lib_lock_check(int pd, int *checked_out_p, int *mine_p, int report);
int edt__ffilter_lib_checkout(int pd, int *ok_p);
int edt__ffilter_lib_checkin(void);
int edt__ffilter_message(int pd, const char *text);
int edt__ffilter_name_cmp(const char *a, const char *b);
int edt__ffilter_ufilter_slot_clear(int edt_num);
int edt__ffilter_ufilter_dialog_destroy(int edt_num);

/* ---- full-system services (stubs: each names itself and succeeds; the
 * callers initialise the outputs) ---- */

int scr__main_set_cur_group(void);
int scr__main_run(const char *path, int mode, const char *arg1, const char *arg2, const char *arg3, const char *arg4,
                  int *status_p);
int wox__comm_exec_matrix_layer_sub_type(int jobid, int flag);

/* ---- edt_ffilter_hook: titles, the line runner, hook filters ---- */

int edt__ffilter_ufilter_titles(char ***list_p, int *num_list_p);
int edt__ffilter_ufilter_of_title(const char *title, int *ufilter_id_p);
int edt__ffilter_cmd_line_run(int edt_num, const char *cmd);
int edt__ffilter_hook_dir(char *path_p);
int edt__ffilter_hook_names_read(char ***titles_p, int *num_p, char ***names_p);
int edt__ffilter_hook_name_of(const char *title, char *name_p);
int edt__ffilter_hook_run(int edt_num, const char *name);

#endif
