/* jox_standin.cpp
 *     Stand-ins for the job browser and the viewer's job commands until the
 *     viewer windows are built: the browser has one page and opens nothing. */
#include "jox.h"

int jox__clipb_init(void)
{
    return E_OK;
}

int jox__clipb_main_create(void)
{
    return E_OK;
}

int jox__clipb_main_page(int *page_p)
{
    if (!L_PTR(page_p))
        return JOX_MAIN_STATUS_ARG;
    *page_p = 1;
    return E_OK;
}

int jox__clipb_show_list(int type, const char *job)
{
    (void)type;
    (void)job;
    return E_OK;
}

int jox__db_open_path(void *parent, const char *path, int reserved)
{
    (void)parent;
    (void)path;
    (void)reserved;
    return E_OK;
}

int jox__db_open_job(const char *name, int *job_id_p)
{
    (void)name;
    if (L_PTR(job_id_p))
        *job_id_p = -1;
    return E_OK;
}

int jox__comm_open_entity(int job_id, int type, const char *name)
{
    (void)job_id;
    (void)type;
    (void)name;
    return E_OK;
}

int jox__comm_register_job(void)
{
    return E_OK;
}

/* ---- jox_main: routines handed to other modules ---- */

const char *jox__main_login_name(void)
{
    return "jox";
}

int jox__main_isvo(int code)
{
    (void)code;
    return 1;
}

int jox__main_isdo(int code)
{
    (void)code;
    return 0;
}
