/* edt_lyr_op.h (included from edt.h)
 *     The editor's layer operations. Each is one frame: a popup bound to its
 *     command's fields, the opener that primes the fields and makes the
 *     popup, list buttons that write a chosen name into a field, a
 *     confirmation asked before the command runs, and the worker that the
 *     command's handler calls. Copy layer is built on it (edt_lyr_op.cpp);
 *     re-read, truncate and removing a layer's dimensions ask their
 *     questions and issue their commands (edt_lyr_reread.cpp).
 * Workers that copy into the editor's layers need the editor's online-check
 * record (`ochk`), which only the full system makes.
 * Statuses: 131001 failed precondition of a worker, opener, list button or
 * field setter; 133001 of a confirmation; 138001 of an option-change
 * routine; 131009 source step not found; 131010 layer not found; 131012 a
 * layer without a file in the job; 131013 declined by the user (its
 * extended text asks for no message); 131014 source and destination are one
 * layer; 131015 no affected layers; 124008 the editor's job is the library. */
#ifndef JOX_EDT_LYR_OP_H
#define JOX_EDT_LYR_OP_H

#define EDT_LYR_STATUS_NO_STEP 131009
#define EDT_LYR_STATUS_NO_FILE 131012
#define EDT_LYR_STATUS_DECLINED 131013
#define EDT_LYR_STATUS_SAME 131014
#define EDT_LYR_STATUS_NO_AFFECTED 131015
#define EDT_LYR_CONFIRM_STATUS_ARG 133001
#define EDT_LYR_OPTION_STATUS_ARG 138001
#define EDT_LYR_STATUS_LIB_JOB 124008

/* The yes/no question of the layer operations: *ok_p 1 for yes. */
typedef int (*edt_lyr_question_rtn)(int edt_num, const char *question, int *ok_p);
/* The viewer hands its editor question over at start-up (null: a plain
 * question over the editor window). Returns 0. */
int edt__lyr_set_question_rtn(edt_lyr_question_rtn rtn);
/* Asks a question through that routine; No sets the no-message text of
 * 131013 and returns it. */
int edt__lyr_ask(int edt_num, const char *question);

/* ---- edt_lyr_op: the copy-layer popup and its worker ---- */

int edt__lyr_copy_popup(int edt_num, int lyrid);
int edt__lyr_copy_set_field(int edt_num, const char *field, const char *text);
/* The screen's confirmation (group, value = editor, page, command). */
int edt__lyr_copy_confirm(int group, int edt_num, int pd, const char *command);
/* The "dest" option: shows the destination name field or the empty form. */
int edt__lyr_copy_dest_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* The list buttons of source_job_pb, source_step_pb, source_layer_pb and
 * dest_layer_pb. */
int edt__lyr_copy_job_list_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__lyr_copy_step_list_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__lyr_copy_source_list_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__lyr_copy_dest_list_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* The ids of the popup's source job and step (-1 when not given or found). */
int edt__lyr_copy_source_ids(int edt_num, int *jobid_p, int *stpid_p);
/* Copies a layer of any job and step into the editor's layers: dest 0 the
 * affected layers, 1 the named layer (created when missing); mode 0
 * replaces, else appends; invert non-zero flips the copies' polarity. One
 * undo step; a failure undoes it. */
int edt__lyr_copy(int edt_num, const char *s_job, const char *s_stp, const char *s_lyr, int dest, const char *d_lyr,
                  int mode, int invert);

/* ---- edt_lyr_reread: re-read, truncate, delete dimensions ---- */

/* The layer menu's "Re-read": two questions, then reread_comp for a
 * component layer, else reread_layer. */
int edt__lyr_reread_ask(int edt_num, int lyrid);
/* Worker of reread_layer: the layer as last saved in the job. */
int edt__lyr_reread(int edt_num, const char *layer);
int edt__lyr_truncate_ask(int edt_num, int lyrid);
/* Worker of truncate_layer: the layer emptied, counting as read. */
int edt__lyr_truncate(int edt_num, const char *layer);
/* The Dimensions popup's delete-all: one question, then the command. */
int edt__lyr_del_dims(int edt_num, int lyrid);
/* Worker of truncate_dims: every relation of the layer removed, one undo step. */
int edt__lyr_truncate_dims(int edt_num, const char *layer);

#endif
