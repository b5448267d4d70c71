/* jox.h
 *     The viewer: program entry and start-up chain, command tables, stubs of the
 *     full system's functions and the viewer's windows.
 * May call every module. Statuses: jox_main and the viewer's main module 112000
 * (112001 failed precondition, 112078 failed copy of an environment text),
 * jox_edt 124000, jox_comm 126000, jox_stubs 173000. */
#ifndef JOX_JOX_H
#define JOX_JOX_H

#include "gen.h"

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
const char *jox__main_login_name(void);
int jox__main_isvo(int code);
int jox__main_isdo(int code);
jox_main_step_struc *jox__main_init_steps(int *num_p);
jox_main_step_struc *jox__main_modules_steps(int *num_p);
const char *jox__main_job_file_path(void);

/* ---- jox_clipb, jox_db, jox_comm: the job browser (stand-ins) ---- */

int jox__clipb_init(void);
int jox__clipb_main_create(void);
int jox__clipb_main_page(int *page_p);
int jox__clipb_show_list(int type, const char *job);
int jox__db_open_path(void *parent, const char *path, int reserved);
int jox__db_open_job(const char *name, int *job_id_p);
int jox__comm_open_entity(int job_id, int type, const char *name);
int jox__comm_register_job(void);

#endif
