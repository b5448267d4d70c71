/* wox_stubs.cpp
 *     The full system's job-page functions that this system carries as stubs:
 *     each reports that it was reached and answers with success. */
#include "wox.h"

#include "jox.h"

/* wox__db_set_attribute_exec
 *     Setting an attribute from the attributes popup: not carried. */
int wox__db_set_attribute_exec(int, const char *, const char *)
{
    jox__stubs_print("wox__db_set_attribute_exec");
    return E_OK;
}

/* wox__comm_exec_create_entity
 *     Creating an entity from a symbol popup: not carried. */
int wox__comm_exec_create_entity(int, int, const char *)
{
    jox__stubs_print("wox__comm_exec_create_entity");
    return E_OK;
}

/* wox__page_create_symbol
 *     The creation routine of the New Symbol popups: the full system's
 *     entity creation, then the symbol opened in an editor. */
int wox__page_create_symbol(int jobid, const char *name)
{
    GEN_RAISE(wox__comm_exec_create_entity(jobid, DML_ENT_TYPE_SYM, name));
    GEN_RAISE(jox__comm_open_entity(jobid, DML_ENT_TYPE_SYM, name));
    return E_OK;
}

/* wox__clipb_get_job_step_name
 *     The full system's current job and step: none here. */
int wox__clipb_get_job_step_name(char *job, char *step)
{
    jox__stubs_print("wox__clipb_get_job_step_name");
    if (job)
        job[0] = '\0';
    if (step)
        step[0] = '\0';
    return E_OK;
}

/* wox__db_adjust_direct_mode_path
 *     The job path of direct-access mode: left empty. */
int wox__db_adjust_direct_mode_path(char *path)
{
    jox__stubs_print("wox__db_adjust_direct_mode_path");
    if (path)
        path[0] = '\0';
    return E_OK;
}

/* gdm__whl_id2num
 *     The wheel number of a wheel entity: the value given is left. */
int gdm__whl_id2num(int, int *)
{
    jox__stubs_print("gdm__whl_id2num");
    return E_OK;
}

/* dml__ftp_get_lyrid
 *     The layer of a footprint: the value given is left. */
int dml__ftp_get_lyrid(int, int *)
{
    jox__stubs_print("dml__ftp_get_lyrid");
    return E_OK;
}

int csn__formutil_init_params(void)
{
    jox__stubs_print("csn__formutil_init_params");
    return E_OK;
}

int csn__form_build_run(const char *)
{
    jox__stubs_print("csn__form_build_run");
    return E_OK;
}

int csn__flow_build_run(const char *)
{
    jox__stubs_print("csn__flow_build_run");
    return E_OK;
}

/* ---- the matrix page's reach into the full system ---- */

int wox__clipb_save_job(int, int)
{
    jox__stubs_print("wox__clipb_save_job");
    return E_OK;
}

/* wox__comm_exec_save_job
 *     Setting a layer's sub type from the matrix page: not carried. */
int wox__comm_exec_save_job(int, const char *, const char *)
{
    jox__stubs_print("wox__comm_exec_save_job");
    return E_OK;
}

int wox__comm_exec_matrix_auto_rows(int)
{
    jox__stubs_print("wox__comm_exec_matrix_auto_rows");
    return E_OK;
}

int scr__page_get_menu(void **)
{
    jox__stubs_print("scr__page_get_menu");
    return E_OK;
}

int scr__page_menu_cb(int, int)
{
    jox__stubs_print("scr__page_menu_cb");
    return E_OK;
}

int scr__page_set_env(const char *, const char *, const char *, const char *)
{
    jox__stubs_print("scr__page_set_env");
    return E_OK;
}

/* scr__page_is_menu_id
 *     No menu id belongs to a script menu here. */
bool scr__page_is_menu_id(int)
{
    return false;
}
