/* wox_page.cpp
 *     Job pages: opening steps, symbols and footprints in editors, the
 *     user-attribute and panel-class pages, forms and flows, which listed
 *     entities are open, and the change listener that marks the Windows menu
 *     for rebuilding. */
#include "wox.h"

#include "csn.h"
#include "dml.h"
#include "dml_fsym.h"
#include "edt.h"
#include "gui_util.h"
#include "iol.h"
#include "jox.h"

#include <cstdio>
#include <cstring>
#include <iterator>

/* wox__page_init
 *     Registers the job pages' change listener with the data model. */
static bool listening = false;

int wox__page_init(void)
{
    GEN_RAISE(dml__data_inform_add(wox__page_inform_cb));
    listening = true;
    return E_OK;
}

/* wox__page_set_inform
 *     Switches the job pages' change listener on or off (once registered). */
int wox__page_set_inform(int flag)
{
    if (!listening)
        return E_OK;
    GEN_RAISE(dml__data_inform_enable(wox__page_inform_cb, flag));
    return E_OK;
}

/* wox__page_inform_cb
 *     Marks the Windows menu dirty after a change that can alter it. A layer,
 *     a temporary entity or the deletion of an entity inside a job changes
 *     nothing; a job that is deleted leaves the menu. */
int wox__page_inform_cb(dml_inform_struc *inform)
{
    GEN_ASSERT(L_PTR(inform), WOX_PAGE_STATUS_ARG);
    if (inform->temporary || inform->type == DML_ENT_TYPE_LYR)
        return E_OK;
    if (inform->act == DML_INFORM_DELETING && inform->type != DML_ENT_TYPE_JOB)
        return E_OK;
    GEN_RAISE(wox__page_win_menu_dirty());
    return E_OK;
}

static int get_type(int id, int *type_p)
{
    int32_t type = -1;
    dml_data_arg arg = DML_ARG("type", &type);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    *type_p = type;
    return E_OK;
}

/* wox__page_open_editor
 *     Opens an editor on a step, symbol or footprint under the job browser's
 *     window; a symbol's or footprint's layer is put on display. The running
 *     command's response becomes the editor number. */
int wox__page_open_editor(int id, int iconic)
{
    int edt_num = -1;
    GEN_RAISE(edt__data_find_stp(id, &edt_num));
    /* The editor's window belongs to the job browser's; without the browser
     * (line mode, tests) it has no parent page. */
    const jox_clipb_struc *browser = jox__clipb_record(1);
    int pd = browser != nullptr && browser->page >= 0 ? browser->page : -1;

    GEN_RAISE(wox__page_set_inform(0));
    int status = edt__data_open(id, "", "", "", 0, 1, (void *)(intptr_t)pd, gen__nls_nlst(GEN_NLS_KEY("corsane")),
                                gen__nls_nlst(GEN_NLS_KEY("HXT++ Viewer")), iconic, &edt_num);
    int status2 = wox__page_set_inform(1);
    GEN_RAISE(status);
    GEN_RAISE(status2);

    int type = -1;
    GEN_RAISE(get_type(id, &type));
    if (type == DML_ENT_TYPE_SYM) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__fsym_get_lyr(id, &lyrid));
        GEN_RAISE(wox__page_show_lyr(id, lyrid));
    } else if (type == DML_ENT_TYPE_FTP) {
        int lyrid = id;
        GEN_RAISE(dml__ftp_get_lyrid(id, &lyrid));
        GEN_ASSERT(lyrid != NULL_DID, WOX_PAGE_STATUS_ARG);
        GEN_RAISE(wox__page_show_lyr(id, lyrid));
    }
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%d", edt_num);
    GEN_RAISE(gen__line_response_set(buf));
    return E_OK;
}

/* wox__page_show_lyr
 *     Displays a layer in the editor that shows the entity, unless it is
 *     displayed already. */
int wox__page_show_lyr(int id, int lyrid)
{
    int edt_num = -1;
    GEN_RAISE(edt__data_find_stp(id, &edt_num));
    GEN_ASSERT(edt_num >= 0, WOX_PAGE_STATUS_ARG);
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
    if (slot < 0)
        GEN_RAISE(edt__glyrs_display_lyr(edt_num, lyrid, 1, 0));
    return E_OK;
}

/* wox__page_hide_editor
 *     Hides the window of the editor that shows the entity. */
int wox__page_hide_editor(int id)
{
    int edt_num = -1;
    GEN_RAISE(edt__data_find_stp(id, &edt_num));
    GEN_ASSERT(edt_num >= 0, WOX_PAGE_STATUS_ARG);
    GEN_RAISE(jox__edt_hide(edt_num));
    return E_OK;
}

int wox__page_user_attributes(int id)
{
    GEN_RAISE(wox__page_show_ent_file(id, DML_ENT_TYPE_ATR, gen__nls_nlst(GEN_NLS_KEY("User Attributes"))));
    return E_OK;
}

int wox__page_panel_classes(int id)
{
    GEN_RAISE(wox__page_show_ent_file(id, DML_ENT_TYPE_PCL, gen__nls_nlst(GEN_NLS_KEY("Panel Classes"))));
    return E_OK;
}

/* wox__page_show_ent_file
 *     Shows the file of an entity of the expected type read-only in a file
 *     viewer titled with the page's title and the job's name. */
int wox__page_show_ent_file(int id, int type, const char *title)
{
    GEN_ASSERT(L_PTR(title), WOX_PAGE_STATUS_ARG);
    int32_t ent_type = -1, jobid = NULL_DID;
    char name[LEN_NAME + 1] = "";
    dml_data_arg args[] = {DML_ARG("type", &ent_type), DML_ARG("name", name), DML_ARG("jobid", &jobid)};
    GEN_RAISE(dml__data_get(id, args, (int)std::size(args)));
    if (ent_type != type) {
        gen__err_ext_set(WOX_PAGE_STATUS_WRONG_TYPE, "%s entity: %s", title, name);
        return WOX_PAGE_STATUS_WRONG_TYPE;
    }
    char job[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(jobid, job));
    char path[LEN_PATH + 1] = "";
    GEN_RAISE(iol__corsane_ent_path(id, path));
    int exists = 0;
    if (gen__unix_stat_exists(path, &exists) != E_OK || !exists) {
        gen__err_ext_set(WOX_PAGE_STATUS_NO_FILE, "Path: %s", path);
        return WOX_PAGE_STATUS_NO_FILE;
    }
    gui_util_view_struc view = {};
    view.rows = 40;
    view.columns = 60;
    char caption[512];
    std::snprintf(caption, sizeof(caption), gen__nls_nlst(GEN_NLS_KEY("%s (Job - %s)")), title, job);
    GEN_RAISE(gui__util_view_file(-1, nullptr, 0, path, &view, caption, nullptr));
    return E_OK;
}

/* wox__page_show_fw
 *     Shows a form (kind 2) or flow (kind 3) of a job through the full
 *     system's commands. */
int wox__page_show_fw(int jobid, const char *job_name, int fw_type, const char *name)
{
    char job[LEN_NAME + 1] = "";
    int32_t is_lib = 0;
    if (jobid == NULL_DID) {
        GEN_ASSERT(L_PTR(job_name), WOX_PAGE_STATUS_ARG);
        std::snprintf(job, sizeof(job), "%s", job_name);
        is_lib = std::strcmp(job, "corsanelib") == 0;
    } else {
        dml_data_arg args[] = {DML_ARG("name", job), DML_ARG("is_lib", &is_lib)};
        GEN_RAISE(dml__data_get(jobid, args, (int)std::size(args)));
    }
    const char *fw_name = name ? name : "";
    int cnum = -1;
    switch (fw_type) {
    case 2:
        GEN_RAISE(csn__formutil_init_params());
        if (is_lib) {
            GEN_RAISE(csn__form_build_run(fw_name));
            return E_OK;
        }
        GEN_RAISE(jox__comm_cnum(-1, "show_form", &cnum));
        GEN_RAISE(jox__comm_set_args_cnum(-1, cnum, 3, "job", JOX_ARG_TEXT, job, "form", JOX_ARG_TEXT, fw_name,
                                          "updelem", JOX_ARG_TEXT, ""));
        GEN_RAISE(jox__comm_exec_cnum(-1, cnum));
        return E_OK;
    case 3:
        if (is_lib) {
            GEN_RAISE(csn__flow_build_run(fw_name));
            return E_OK;
        }
        GEN_RAISE(jox__comm_cnum(-1, "show_flow", &cnum));
        GEN_RAISE(jox__comm_set_args_cnum(-1, cnum, 2, "job", JOX_ARG_TEXT, job, "flow", JOX_ARG_TEXT, fw_name));
        GEN_RAISE(jox__comm_exec_cnum(-1, cnum));
        return E_OK;
    case 4:
        gen__log_report("NONE", "Framework kind %d is not shown", fw_type);
        return WOX_PAGE_STATUS_ARG;
    default:
        GEN_ASSERT(fw_type & 0, WOX_PAGE_STATUS_ARG);
    }
    return E_OK;
}

/* wox__page_is_opened
 *     Whether a listed entity of a job is open: a step or symbol in an editor,
 *     a matrix on a matrix page; every existing wheel counts as open. */
int wox__page_is_opened(int jobid, int type, const char *name, int *opened_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(opened_p), WOX_PAGE_STATUS_ARG);
    *opened_p = 0;
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(type, name, jobid, 0, &exists, &id));
    if (!exists || id == NULL_DID)
        return E_OK;
    int num = -1;
    switch (type) {
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
        GEN_RAISE(edt__data_find_stp(id, &num));
        break;
    case DML_ENT_TYPE_WHL:
        num = type;
        GEN_RAISE(gdm__whl_id2num(id, &num));
        break;
    case DML_ENT_TYPE_LST:
        GEN_RAISE(wox__lst_num(id, &num));
        break;
    default:
        break;
    }
    *opened_p = num >= 0;
    return E_OK;
}

/* wox__page_find_entity
 *     The editor that shows a step (or a symbol, or a library job's
 *     footprint) of a job; -1 when none does. */
int wox__page_find_entity(const char *job, int is_step, const char *name, int *edt_num_p)
{
    GEN_ASSERT(L_PTR(job) && L_PTR(name) && L_PTR(edt_num_p), WOX_PAGE_STATUS_ARG);
    *edt_num_p = -1;
    int jobid = NULL_DID;
    GEN_RAISE(jox__db_get_job_id(job, &jobid));
    if (jobid == NULL_DID) {
        gen__err_ext_set(WOX_PAGE_STATUS_NO_JOB, "Job: %s", job);
        return WOX_PAGE_STATUS_NO_JOB;
    }
    int id = NULL_DID;
    const int status = jox__db_get_entity_id(jobid, name, is_step ? DML_ENT_TYPE_STP : DML_ENT_TYPE_SYM, 0, &id);
    if (status != E_OK || id == NULL_DID) {
        int32_t is_lib = 0;
        dml_data_arg arg = DML_ARG("is_lib", &is_lib);
        const int status1 = dml__data_get(jobid, &arg, 1);
        GEN_ASSERT(status1 == E_OK, status != E_OK ? status : status1);
        int status2 = status;
        if (is_lib) {
            status2 = jox__db_get_entity_id(jobid, name, DML_ENT_TYPE_FTP, 1, &id);
            if (status2 != E_OK)
                id = NULL_DID;
        }
        if (status != E_OK && status2 != E_OK) {
            GEN_TRACE();
            return status;
        }
        if (id == NULL_DID) {
            gen__err_ext_set(WOX_PAGE_STATUS_NO_ENTITY, "Entity name: %s", name);
            return WOX_PAGE_STATUS_NO_ENTITY;
        }
    }
    GEN_RAISE(edt__data_find_stp(id, edt_num_p));
    return E_OK;
}

/* wox__page_symbol_cb
 *     Opens a symbol chosen in a symbol popup in an editor. */
int wox__page_symbol_cb(int jobid, const char *name)
{
    GEN_ASSERT(L_PTR(name), WOX_PAGE_STATUS_ARG);
    GEN_RAISE(wox__comm_exec_create_entity(jobid, DML_ENT_TYPE_SYM, name));
    GEN_RAISE(jox__comm_open_entity(jobid, DML_ENT_TYPE_SYM, name));
    return E_OK;
}
