/* wox.h
 *     Job pages and the matrix page of the viewer.
 * May call every module but eif; the job browser and the job list of jox are
 * reached by name. Statuses: wox_lst and wox_page 112000.
 */
#ifndef JOX_WOX_H
#define JOX_WOX_H

#include "gen.h"
#include "gui.h"

struct dml_inform_struc;

#define WOX_PAGE_STATUS_ARG 112001       /* failed argument or precondition */
#define WOX_PAGE_STATUS_NO_JOB 112002    /* job not found ("Job: %s") */
#define WOX_PAGE_STATUS_NO_ENTITY 112015 /* entity not found ("Entity name: %s") */
#define WOX_PAGE_STATUS_WRONG_TYPE 112050 /* entity of the wrong type ("%s entity: %s") */
#define WOX_PAGE_STATUS_NO_FILE 112052   /* entity file missing ("Path: %s") */
#define WOX_PAGE_STATUS_ALLOC 112078     /* a menu cannot be built */

/* ---- wox_page: job pages and entity editors ---- */

/* The menus of this module are item lists of the page layer's menu bar: each
 * item's text is allocated, its flags carry GUI_QT_MENU_INSENSITIVE, its
 * sub_items an allocated submenu; a list ends at an item without text. */
typedef gui_qt_menu_item_struc wox_page_menu_item_struc;

/* One record of the Windows menu: kind 0 an entity of a job, 2 the job
 * browser, 3 the input page, 4 the output page. */
typedef struct {
    int32_t kind;
    char job[LEN_NAME + 1];
    int32_t type;
    char name[LEN_NAME + 1];
} wox__page_win_ext_struc;

#define WOX_PAGE_WIN_FIRST_ID 1000000
#define WOX_PAGE_RECENT_FIRST_ID 2000000
#define WOX_PAGE_ALL_JOBS_FIRST_ID 3000000

int wox__page_init(void);
int wox__page_set_inform(int flag);
int wox__page_inform_cb(dml_inform_struc *inform);
int wox__page_open_editor(int id, int iconic);
int wox__page_show_lyr(int id, int lyrid);
int wox__page_hide_editor(int id);
int wox__page_user_attributes(int id);
int wox__page_panel_classes(int id);
int wox__page_show_ent_file(int id, int type, const char *title);
int wox__page_show_fw(int jobid, const char *job_name, int fw_type, const char *name);
int wox__page_is_opened(int jobid, int type, const char *name, int *opened_p);
int wox__page_find_entity(const char *job, int is_step, const char *name, int *edt_num_p);
int wox__page_symbol_cb(int jobid, const char *name);

/* ---- wox_page: the Windows menu ---- */

int wox__page_win_menu_first_id(int *id_p);
int wox__page_win_menu_dirty(void);
int wox__page_win_menu_get(int *serial_p, wox_page_menu_item_struc **menu_p);
int wox__page_win_menu_select(int id);
int wox__page_win_menu_build(void);
int wox__page_win_ext_add(const wox__page_win_ext_struc *rec, int *id_p);
int wox__page_menu_free(wox_page_menu_item_struc **menu_p);
int wox__page_job_submenu(int jobid, wox_page_menu_item_struc **submenu_p);
int wox__page_job_submenu_entry(int jobid, int type, wox_page_menu_item_struc *item_p);

/* ---- wox_page: recent jobs and the All Jobs menu ---- */

int wox__page_recent_menu_get(int *serial_p, wox_page_menu_item_struc **menu_p, int *num_items_p);
int wox__page_recent_menu_read(int *num_items_p);
int wox__page_recent_remove(const char *job);
int wox__page_recent_is_item(int id, int *flag_p);
int wox__page_recent_index(int id, int *index_p);
int wox__page_all_jobs_menu_get(int *serial_p, wox_page_menu_item_struc **menu_p);
int wox__page_single_job(int *flag_p);
int wox__page_all_jobs_is_item(int id, int *flag_p);
int wox__page_all_jobs_index(int id, int *index_p);
int wox__page_blank_menu(int *serial_p, wox_page_menu_item_struc **menu_p);
int wox__page_menu_free_items(wox_page_menu_item_struc **menu_p);

/* The recent-jobs file this module reads and prunes. */
int wox__page_recent_path(char *path, size_t size);

/* ---- the full system's routines, carried as stubs ---- */

int wox__db_set_attribute_exec(int id, const char *attr_name, const char *value);
int wox__comm_exec_create_entity(int jobid, int type, const char *name);
/* The New Symbol popups' creation routine: creation, then "open_entity". */
int wox__page_create_symbol(int jobid, const char *name);
int wox__clipb_get_job_step_name(char *job, char *step);
int wox__db_adjust_direct_mode_path(char *path);
int gdm__whl_id2num(int id, int *num_p);
int dml__ftp_get_lyrid(int ftpid, int *lyrid_p);
int csn__formutil_init_params(void);
int csn__form_build_run(const char *name);
int csn__flow_build_run(const char *name);

#include "wox_lst.h"

#endif
