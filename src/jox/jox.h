/* jox.h
 *     The viewer: program entry and start-up chain, command tables, stubs of the
 *     full system's functions and the viewer's windows.
 * May call every module. Statuses: jox_main and the viewer's main module 112000
 * (112001 failed precondition, 112078 failed copy of an environment text),
 * jox_edt 124000, jox_comm 126000, jox_stubs 173000. */
#ifndef JOX_JOX_H
#define JOX_JOX_H

#include "gen.h"

#include <cstdarg>
#include <string>

/* ---- jox_cfg: the configuration popup (the window of csn's configuration
 * commands; its routines keep their csn names) ---- */

struct gui_page_resp_struc;
int jox__cfg_init(void);
int jox__cfg_pages(int *popup_pd_p, int *edit_pd_p);
std::string jox__cfg_cut_value(const char *text, int width);
int csn__cfg_popup(void);
int csn__cfg_list_fill(void);
int csn__cfg_edit_open(const char *name);
int csn__cfg_edit_fill(const char *name, int select_row);
int csn__cfg_menu_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int csn__cfg_list_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int csn__cfg_close_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
int csn__cfg_name_choose(int pd, const char *name, struct gui_page_resp_struc *resp);
int csn__cfg_name_check(int pd, const char *name, struct gui_page_resp_struc *resp);
int csn__cfg_value_check(int pd, const char *name, struct gui_page_resp_struc *resp);
int csn__cfg_mode_check(int pd, const char *name, struct gui_page_resp_struc *resp);
int csn__fw_msg_popup(int pd, const char *dest);

/* ---- jox_main: program entry and start-up chain ---- */

#define JOX_MAIN_STATUS_ARG 112001 /* failed precondition */
#define JOX_MAIN_STATUS_ENV 112078 /* failed copy of an environment text */

/* One step of a start-up list: a step whose result is examined ends the list
 * with its status; the others run for their effect. */
typedef struct {
    const char *name;
    int (*rtn)(void);
    int examined;
} jox_main_step_struc;

int jox__main_run(int ac, char **av);
void jox__main_exit(int save_log);
void jox__main_fatal_exit(int code);
int jox__main_options(int ac, char **av);
int jox__main_job_path(int ac, char **av, int *file_type_p);
int jox__main_env(void);
void jox__main_usage(void);
int jox__main_init(void);
int jox__main_modules_init(void);
int jox__main_browser_init(void);
int jox__main_open_job(int ac, char **av, int file_type);
void jox__main_loop(void);
int jox__main_pixmaps_dir(char *buf);
int jox__main_shell_init(void);
int jox__main_read_pixmap(const char *path, int *int_pixmap_p);
void *jox__main_icon_pixmap(int icon);
const char *jox__main_login_name(void);
int jox__main_isvo(int code);
int jox__main_isdo(int code);
jox_main_step_struc *jox__main_init_steps(int *num_p);
jox_main_step_struc *jox__main_modules_steps(int *num_p);
const char *jox__main_job_file_path(void);

/* ---- jox_main: statuses of the viewer's windows, and the progress callback ---- */

#define JOX_MAIN_STATUS_NOT_OPEN 112002 /* job is not open */
#define JOX_MAIN_STATUS_ENTITY 112015   /* entity does not exist */
#define JOX_MAIN_STATUS_STACKUP 112151  /* stackups are not opened */

int jox__main_progress(const char *name, int mode, int ended, double position, double total,
                       const char *title, int title_set, int show, int flag3, int *stop);

/* ---- jox_comm: job-level commands and issuing commands by name ---- */

#define JOX_COMM_STATUS_ARG 126001 /* bad editor number or argument kind */
#define JOX_COMM_MAX_ARGS 60
#define JOX_UNITS_PER_INCH 10160000.0
#define JOX_UNITS_PER_MM 400000.0
#define JOX_AREA_MAX 2.58064e17 /* the largest area of a filter, square world units */

/* Kinds of a typed argument: field name, kind, value (or variable address). */
enum {
    JOX_ARG_INT = 0,      /* int */
    JOX_ARG_REAL = 1,     /* double */
    JOX_ARG_INT_MM = 2,   /* int; read back in inch terms in a millimetre editor */
    JOX_ARG_REAL_MM = 3,  /* double; read back rounded in inch terms in a millimetre editor */
    JOX_ARG_OPTION = 4,   /* option index */
    JOX_ARG_TEXT = 5,     /* text (a fresh copy when read) */
    JOX_ARG_X = 6,        /* world x coordinate */
    JOX_ARG_Y = 7,        /* world y coordinate */
    JOX_ARG_SIZE = 8,     /* world size held in inches */
    JOX_ARG_SIZE_MIL = 9, /* world size held in mils */
    JOX_ARG_AREA = 10,    /* double, square world units; given in square inches or millimetres */
    JOX_ARG_OPTIONS = 11  /* option-set bit mask */
};

int jox__comm_register_job(void);
int jox__comm_set_job_units(int units);
int jox__comm_set_job_args(const char *name);
int jox__comm_set_job_args_cnum(int cnum);
int jox__comm_exec_job(const char *name);
int jox__comm_exec_job_cnum(int cnum);
int jox__comm_get_job_args(int cnum);
int jox__comm_entity_name(int id, char *name);
int jox__comm_entity_job_name(int id, char *name);

int jox__comm_cnum(int edt_num, const char *name, int *cnum);
int jox__comm_set_args(int edt_num, const char *name, int num_args, ...);
int jox__comm_set_args_cnum(int edt_num, int cnum, int num_args, ...);
int jox__comm_set_args_do(int edt_num, int cnum, int num_args, va_list args);
int jox__comm_exec(int edt_num, const char *name);
int jox__comm_exec_cnum(int edt_num, int cnum);
int jox__comm_get_args_cnum(int edt_num, int cnum, int num_args, ...);
int jox__comm_get_args(int edt_num, const char *name, int num_args, ...);
int jox__comm_get_arg_if_given(int edt_num, int cnum, const char *field, int *given, int kind, void *var);

int jox__comm_close_toolkit(int save_log);
int jox__comm_import_job(const char *path);
int jox__comm_open_entity(int jobid, int type, const char *name);
int jox__comm_open_job_attr_page(int jobid);
int jox__comm_open_step_attr_page(int stpid);
int jox__comm_close_attr_page(int id);
int jox__comm_close_job(const char *job);
int jox__comm_matrix_refresh(int lstid);
int jox__comm_matrix_page_close(int lstid);
int jox__comm_matrix_insert_row(int lstid, int row);
int jox__comm_matrix_insert_col(int lstid, int col);
int jox__comm_matrix_delete_row(int lstid, int row);
int jox__comm_matrix_delete_col(int lstid, int col);
int jox__comm_matrix_move_row(int lstid, int row, int ins_row);
int jox__comm_matrix_move_col(int lstid, int col, int ins_col);
int jox__comm_matrix_copy_row(int lstid, int row, int ins_row);
int jox__comm_matrix_copy_col(int lstid, int col, int ins_col);
int jox__comm_matrix_dup_row(int lstid, int row);
int jox__comm_matrix_dup_col(int lstid, int col);
int jox__comm_matrix_add_row(int lstid);
int jox__comm_matrix_add_col(int lstid);
int jox__comm_matrix_add_step(int lstid, const char *step, int col);
int jox__comm_matrix_rename_step(int lstid, const char *step, const char *new_name);
int jox__comm_matrix_add_layer(int lstid, const char *layer, int row, int context, int type, int polarity);
int jox__comm_matrix_rename_layer(int lstid, const char *layer, const char *new_name);
int jox__comm_matrix_layer_context(int lstid, const char *layer, int context);
int jox__comm_matrix_layer_type(int lstid, const char *layer, int type);
int jox__comm_matrix_layer_polar(int lstid, const char *layer, int polarity);
int jox__comm_matrix_layer_drill(int lstid, const char *layer, const char *start, const char *end);
int jox__comm_pan_up(int edt_num, double percent);
int jox__comm_pan_down(int edt_num, double percent);
int jox__comm_pan_left(int edt_num, double percent);
int jox__comm_pan_right(int edt_num, double percent);
int jox__comm_display_transform(int edt_num, int angle, int mirror);
int jox__comm_sel_options(int edt_num, int o1, int o2, int o3, int o4, int o5, int o6, int o7);
int jox__comm_reread_layer(int edt_num, const char *layer);

/* ---- jox_comm: the editor command table (table B) ---- */

#define JOX_COMM_STATUS_LAYER 126002  /* unknown layer */
#define JOX_COMM_STATUS_BOX 126003    /* degenerate zoom box */
#define JOX_COMM_STATUS_FACTOR 126004 /* bad zoom factor text */
#define JOX_COMM_STATUS_SYM 126008    /* command refused on a symbol editor */
#define JOX_EDT_STATUS_ARG 124001     /* bad editor number */
#define JOX_COMM_EDT_NUM_COMMS 89

int jox__comm_register_editor(int edt_num);
int jox__comm_unregister_editor(int edt_num);
int jox__comm_register_group(int group, gen_line_comm_struc *table, int count);
int jox__comm_check_not_sym(int edt_num);
int jox__comm_set_edt_rtns(void);

/* ---- jox_db: opening jobs by name or path, closing them, id lookups ---- */

#define JOX_DB_STATUS_LAYER 112003   /* the step has no such layer */
#define JOX_DB_STATUS_NO_PATH 112045 /* path missing, unreadable or of no known kind */
#define JOX_DB_STATUS_NOT_JOB 112112 /* neither an archive nor an HXT++(X) file */
#define JOX_DB_STATUS_ARCHIVE 112113 /* the archive holds not exactly one folder */

int jox__db_list_jobs(char ***list_p, int *num_p);
int jox__db_list_jobs_do(char ***list_p, int *num_p);
int jox__db_open_job(const char *job, int *id_p);
int jox__db_close_job(const char *job);
int jox__db_get_job_id(const char *job, int *id_p);
int jox__db_get_entity_id(int jobid, const char *name, int type, int allow_lib, int *id_p);
int jox__db_entity_exists(int parent, int type, const char *name, int *exists_p, int *id_p);
int jox__db_get_layer_id(int stpid, const char *name, int *id_p);
int jox__db_open_lib(const char *dir, const char *job, int *id_p);
int jox__db_create_xml_job(const char *name, const char *path);
int jox__db_open_path(char *path);
int jox__db_open_path_do(const char *path);
/* The filter list of the import file dialog, ended by a null label. */
extern const char *const jox_db_import_filters[];

/* ---- jox_clipb: the main job-browser window ---- */

#define JOX_CLIPB_STATUS_NAV 112006     /* a navigation the list does not offer */
#define JOX_CLIPB_STATUS_NO_SEL 112007  /* "Entity attributes" without a selected button */
#define JOX_CLIPB_STATUS_NO_MAT 112010  /* a job without matrix */
#define JOX_CLIPB_STATUS_NO_ATTR 112014 /* a list whose entities carry no entity attributes */

/* List kinds of a window. */
enum {
    CLIPB_TYPE_JOBS = 0,
    CLIPB_TYPE_JOB = 1,
    CLIPB_TYPE_STEPS = 2,
    CLIPB_TYPE_SYMBOLS = 3,
    CLIPB_TYPE_STACKUPS = 4,
    CLIPB_TYPE_MATRICES = 5,
    CLIPB_TYPE_WHEELS = 6,
    CLIPB_TYPE_FORMS = 7,
    CLIPB_TYPE_FLOWS = 8,
    CLIPB_TYPE_WHEEL_TEMPLATES = 9,
    CLIPB_TYPE_USER = 10,
    CLIPB_TYPE_RESERVED = 11,
    CLIPB_TYPE_BOM_TEMPLATES = 12,
    CLIPB_TYPE_FOOTPRINTS = 13,
    CLIPB_TYPE_NUM = 14
};

#define JOX_CLIPB_FILTER_LEN 49

typedef struct {
    unsigned char in_use;
    int page; /* pd, -1 until built */
    int type;
    int ent;
    int last_job;
    int menu_serial;
    int bid;
    int start_row;
    int num_elem;
    char wild[CLIPB_TYPE_NUM][JOX_CLIPB_FILTER_LEN + 1];
    char user[CLIPB_TYPE_NUM][JOX_CLIPB_FILTER_LEN + 1];
    char db[CLIPB_TYPE_NUM][JOX_CLIPB_FILTER_LEN + 1];
} jox_clipb_struc;

int jox__clipb_init(void);
int jox__clipb_create_main(void);
int jox__clipb_open(int src, int *clipb_num_p);
int jox__clipb_build(int clipb_num);
int jox__clipb_main_widget(void **widget_p);
int jox__clipb_main_pd(int *pd_p);
int jox__clipb_show_main(void);
int jox__clipb_tick(void);
/* Replaces the clock of the main window's time field (seconds); null gives the
 * wall clock back. Either way the next tick writes the time. */
int jox__clipb_set_clock(long long (*rtn)(void));
int jox__clipb_show_time(void);
int jox__clipb_refresh(int jobid, int type);
int jox__clipb_refresh_do(int jobid, int type, int flag);
int jox__clipb_refresh_all(void);
int jox__clipb_set_update(int flag);
int jox__clipb_show_job_list(int type, const char *job);
int jox__clipb_job_closed(int jobid);
int jox__clipb_show_matrix(int lstid, int iconic);
int jox__clipb_err_act_cb(int pd, const char *name, int status);
int jox__clipb_set(int clipb_num, int type, int jobid);
int jox__clipb_set_filter(int clipb_num, const char *wild, const char *db, const char *user);
int jox__clipb_open_elem(int clipb_num, const char *title);
int jox__clipb_descend(int clipb_num, const char *title);
int jox__clipb_open_matrix(int clipb_num, const char *name);
int jox__clipb_open_job_attr(int clipb_num);
int jox__clipb_go_up(int clipb_num);
int jox__clipb_attributes(int clipb_num);
int jox__clipb_view_log(int pd, const char *anchor);
int jox__clipb_about(void);
int jox__clipb_quit(void);
/* Shows a file in the file viewer as a main page. */
int jox__clipb_view_file(const char *path, const char *title, int rows, int columns);
int jox__clipb_import(void);
/* Opens a file of a job's user folder: after the user confirms, in the
 * desktop program of its type; in the "User File Viewer" when the user
 * declines, when no program takes it, and always for an executable, a script
 * or a ".desktop" file. */
int jox__clipb_open_user_file(const char *path);
/* Replaces the program that hands a file to its desktop program (called as
 * program + path, its exit code 0 when a program took the file); null
 * restores "xdg-open". */
void jox__clipb_set_desktop_program(const char *program);
int jox__clipb_menu_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* The buttons of a window's current list as its box is given them, one line
 * each: pixmap, title, "selectable" or "fixed", "highlighted" or "plain";
 * for tools that print a window. */
int jox__clipb_buttons_text(int clipb_num, std::string *out);
/* The window record of a number, null when the number is not a window. */
const jox_clipb_struc *jox__clipb_record(int clipb_num);
/* Change notices of the data model reach the browser here. */
struct dml_inform_struc;
int jox__clipb_inform_cb(struct dml_inform_struc *inform);

/* ---- jox_main: the loop's hooks ---- */

char jox__main_event_before(int input_event);
void jox__main_event_after(void);
int jox__main_timer(void);

/* ---- jox_stubs: the full system's functions carried as stubs ---- */

#define JOX_STUBS_STATUS_ARG 173001 /* missing or empty text */
#define JOX_STUBS_STATUS_NUM 173002 /* text is not wholly a number */

int jox__stubs_zero(void *ignored);
int jox__stubs_check_num(char *in_str, int reserved, char **out_str, double *value);

#include "jox_edt.h"

#endif
