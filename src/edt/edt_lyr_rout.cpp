/* edt_lyr_rout.cpp
 *     Two layer operations on rout data: compensation, which writes the
 *     tool-compensated rout chains of a rout layer into a destination layer
 *     (the "Compensate Layers Popup" and its worker), and rout editing, which
 *     hands a reference and a destination layer with the job and step to the
 *     site hook "hooks/routedit" (the "Rout Edit Popup" and its worker). */
#include "edt_lyr_tools_p.h"

#include "csn.h"
#include "edt_ufilter.h"

#include <string>

using namespace edt_lyr_p;

namespace {

const char *const COMP_COMM = "compensate_layer";
const char *const ROUT_COMM = "rout_edit";

edt_lyr_script_rtn runner = nullptr; /* null: the full system's */

int choose_comp_source(int edt_num, const char *name)
{
    return edt__lyr_compensate_set_field(edt_num, "source_layer", name);
}
int choose_comp_dest(int edt_num, const char *name)
{
    return edt__lyr_compensate_set_field(edt_num, "dest_layer", name);
}
int choose_rout_ref(int edt_num, const char *name)
{
    return edt__lyr_rout_edit_set_field(edt_num, "ref_layer", name);
}
int choose_rout_dest(int edt_num, const char *name)
{
    return edt__lyr_rout_edit_set_field(edt_num, "dest_layer", name);
}

int comp_source_cb(int pd, const char *, gui_page_resp_struc *)
{
    return list_lyrs(pd, DML_LYR_TYPE_ROUT, choose_comp_source);
}
int comp_dest_cb(int pd, const char *, gui_page_resp_struc *)
{
    return list_lyrs(pd, -1, choose_comp_dest);
}
int rout_ref_cb(int pd, const char *, gui_page_resp_struc *)
{
    return list_lyrs(pd, -1, choose_rout_ref);
}
int rout_dest_cb(int pd, const char *, gui_page_resp_struc *)
{
    return list_lyrs(pd, -1, choose_rout_dest);
}

gui_page_textf_struc comp_src_text = textf(20), comp_dest_text = textf(20), rout_ref_text = textf(20),
                     rout_dest_text = textf(20);
gui_page_e_struc comp_elems[5], rout_elems[5];
gui_page_struc page{};

void build()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    comp_elems[0] = el(GUI_PAGE_E_BUTTON, "source_layer_pb", "Source layer : ", 0, comp_source_cb, nullptr);
    comp_elems[1] = el(GUI_PAGE_E_TEXTF, "source_layer", nullptr, 1, nullptr, &comp_src_text);
    comp_elems[2] = el(GUI_PAGE_E_BUTTON, "dest_layer_pb", "Dest   layer : ", 0, comp_dest_cb, nullptr);
    comp_elems[3] = el(GUI_PAGE_E_TEXTF, "dest_layer", nullptr, 1, nullptr, &comp_dest_text);
    comp_elems[4] = gui_page_e_struc{};
    rout_elems[0] = el(GUI_PAGE_E_BUTTON, "ref_layer_pb", "Ref. layer : ", 0, rout_ref_cb, nullptr);
    rout_elems[1] = el(GUI_PAGE_E_TEXTF, "ref_layer", nullptr, 1, nullptr, &rout_ref_text);
    rout_elems[2] = el(GUI_PAGE_E_BUTTON, "dest_layer_pb", "Dest layer : ", 0, rout_dest_cb, nullptr);
    rout_elems[3] = el(GUI_PAGE_E_TEXTF, "dest_layer", nullptr, 1, nullptr, &rout_dest_text);
    rout_elems[4] = gui_page_e_struc{};
    page.bg = 328068;
}

gui_screen_field_u_struc comp_fields[] = {
    {"source_layer", "compensate_layer", "source_layer", 0, 0, nullptr, nullptr},
    {"dest_layer", "compensate_layer", "dest_layer", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *comp_comms[] = {"compensate_layer", nullptr};
gui_screen_field_u_struc rout_fields[] = {{"ref_layer", "rout_edit", "ref_layer", 0, 0, nullptr, nullptr},
                                          {"dest_layer", "rout_edit", "dest_layer", 0, 0, nullptr, nullptr},
                                          {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *rout_comms[] = {"rout_edit", nullptr};

} // namespace

/* edt__lyr_rout_edit_set_runner
 *     The script runner of the rout-edit hook; null the full system's. */
int edt__lyr_rout_edit_set_runner(edt_lyr_script_rtn rtn)
{
    runner = rtn;
    return E_OK;
}

/* edt__lyr_compensate_popup
 *     Opens the "Compensate Layers Popup"; a layer given becomes the source.
 * Returns 0, 131001, or a callee's status. */
int edt__lyr_compensate_popup(int edt_num, int lyrid)
{
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "source_layer", build, COMP_COMM, comp_fields, comp_comms,
                         edt__lyr_compensate_confirm, &page, comp_elems, GEN_NLS_KEY("Compensate Layers Popup"),
                         &screen));
    return E_OK;
}

int edt__lyr_compensate_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, COMP_COMM, field, text));
    return E_OK;
}

/* edt__lyr_compensate_confirm
 *     Asks whether the destination is to be changed, or created. Returns 0,
 *     131013 for No, 131001, or a callee's status. */
int edt__lyr_compensate_confirm(int, int edt_num, int, const char *)
{
    GEN_RAISE(confirm_dest(edt_num, COMP_COMM, "dest_layer", EDT_LYR_STATUS_ARG));
    return E_OK;
}

/* edt__lyr_compensate
 *     Writes the compensated rout chains of the rout layer s_lyrid into the
 *     layer dest_lyr of its step (created with a default matrix row when
 *     missing), whose features it replaces under one undo step; a failed
 *     compensation undoes it. Returns 0, 131001 (bad arguments, no
 *     online-check record), 223006 (one layer), or a callee's status. */
int edt__lyr_compensate(int edt_num, int s_lyrid, const char *dest_lyr)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (dest_lyr), EDT_LYR_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_LYR_STATUS_ARG);
    char s_name[LEN_NAME + 1] = "";
    int32_t lstid = NULL_DID, stpid = NULL_DID;
    dml_data_arg a[3] = {DML_ARG("name", s_name), DML_ARG("job_lstid", &lstid), DML_ARG("parent", &stpid)};
    GEN_RAISE(dml__data_get(s_lyrid, a, 3));
    int d_lyrid = NULL_DID;
    GEN_RAISE(find_lyr(stpid, dest_lyr, &d_lyrid));
    if (d_lyrid == NULL_DID) {
        /* a typed name: refused by the name rule, never cut */
        const int name_status = dml__data_check_name(dest_lyr);
        if (name_status != E_OK) {
            GEN_TRACE();
            return name_status;
        }
        GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, dest_lyr, stpid, 0, &d_lyrid));
        GEN_RAISE(dml__data_mark_changed_tree(d_lyrid));
        if (lstid != NULL_DID) {
            GEN_RAISE(dml__lst_add_lyr(lstid, dest_lyr));
            GEN_RAISE(edt__data_job_lst_refresh(lstid));
        }
    }
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int32_t save[5] = {0, 0, 0, 0, 0};
    GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 2, save));
    int count = 0;
    GEN_RAISE(dml__fglobal_delete(d_lyrid, 0, nullptr, 1, &count, &ochk->online));
    std::memset(save, 0, sizeof(save));
    GEN_RAISE(dml__data_undo_save(d_lyrid, edt_num, undo_id, 1, save));
    GEN_RAISE(edt__db_lyr_read(edt_num, s_lyrid));
    const int status = dml__rout_compensate(s_lyrid, d_lyrid, 1, 1, 1);
    if (status != E_OK) {
        take_back(edt_num, undo_id);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__lyr_modified(edt_num, d_lyrid));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    return E_OK;
}

/* edt__lyr_rout_edit_popup
 *     Opens the "Rout Edit Popup". Returns 0, 131001, or a callee's status. */
int edt__lyr_rout_edit_popup(int edt_num)
{
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, -1, nullptr, build, ROUT_COMM, rout_fields, rout_comms, nullptr, &page, rout_elems,
                         GEN_NLS_KEY("Rout Edit Popup"), &screen));
    return E_OK;
}

int edt__lyr_rout_edit_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, ROUT_COMM, field, text));
    return E_OK;
}

/* edt__lyr_rout_edit
 *     Runs the site hook "hooks/routedit" with "JOB=" and "STEP=" of the
 *     editor's step and the argument text "ref dest" (the destination alone
 *     for an empty reference). The editor re-reads nothing afterwards.
 * Returns the runner's status, 131001, 131028 (no hook; its text names the
 * path looked for), or a callee's status. */
int edt__lyr_rout_edit(int edt_num, const char *ref_lyr, const char *dest_lyr)
{
    GEN_ASSERT(L_PTR(ref_lyr) && L_PTR(dest_lyr), EDT_LYR_STATUS_ARG);
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    char path[513] = "";
    GEN_RAISE(csn__fwutil_get_path(0, "hooks/routedit", path, (int)sizeof(path)));
    if (gen__unix_access(path, 0) != 0) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_HOOK, gen__nls_nlst(GEN_NLS_KEY("Rout Hook: %s")), path);
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_HOOK;
    }
    const int stpid = edt->stpid;
    GEN_ASSERT(stpid != NULL_DID, EDT_LYR_STATUS_ARG);
    char stp[LEN_NAME + 1] = "", job[LEN_NAME + 1] = "";
    int32_t jobid = NULL_DID;
    int status = get_ent_name(stpid, stp);
    if (status == E_OK)
        status = get_int(stpid, "parent", &jobid);
    if (status == E_OK)
        status = get_ent_name(jobid, job);
    if (status != E_OK) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return status;
    }
    const std::string job_env = std::string("JOB=") + job, stp_env = std::string("STEP=") + stp;
    const std::string args = ref_lyr[0] ? std::string(ref_lyr) + " " + dest_lyr : std::string(dest_lyr);
    int run_status = 0;
    const edt_lyr_script_rtn run = runner ? runner : scr__main_run;
    GEN_RAISE(run(path, -1, args.c_str(), job_env.c_str(), stp_env.c_str(), "", &run_status));
    return run_status;
}
