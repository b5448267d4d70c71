/* jox_edt_pages.cpp
 *     Four actions of the editor's menu that open windows of their own: the
 *     BOM Open Popup (a screen of the "bom_open" command with a list of the
 *     step's BOMs), the netlist page, the renaming of every net of the step
 *     to neutral names with its report, and the Symbol Replacement Popup. */
#include "jox_edt_p.h"

#include "csn.h"
#include "gdm.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace jox_edt_p;

#define JOX_EDT_PAGES_STATUS_ARG 137001 /* a bad editor */

namespace
{

/* ---- the BOM Open Popup ---- */

const char *bom_type_opts[2] = {"Original ", "Effective"};
gui_page_opt_struc bom_type_ext{0, 0, 0, 2, 0, 2, bom_type_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc bom_name_ext{17, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};

gui_page_e_struc bom_elems[4];
bool bom_built = false;

gui_screen_field_u_struc bom_fields[] = {{"bom_type", "bom_open", "bom_type", 0, 0, nullptr, jox__edt_bom_type_cb},
                                         {"bom_name", "bom_open", "bom", 0, 0, nullptr, nullptr},
                                         {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *bom_comms[] = {"bom_open", nullptr};

void bom_build()
{
    if (bom_built)
        return;
    bom_built = true;
    bom_elems[0] = gui__util_elem(GUI_PAGE_E_OPTION, "bom_type", 608585, "cbr12", "BOM type :", 0, -1, -1, -1, -1,
                                  jox__edt_bom_type_cb, 0, &bom_type_ext);
    bom_elems[1] = gui__util_elem(GUI_PAGE_E_BUTTON, "bom_name_pb", 608585, "cbr12", "BOM     :", 0, -1, -1, -1, -2,
                                  jox__edt_bom_list_cb, 0, nullptr);
    bom_elems[2] = gui__util_elem(GUI_PAGE_E_TEXTF, "bom_name", 608585, "cbr12", nullptr, 1, -1, -1, -3, -1, nullptr, 0,
                                  &bom_name_ext);
    bom_elems[3] = gui_page_e_struc{};
}

/* The popup and the element whose list is open. */
struct bom_list_udata_struc {
    int pd;
    char ename[65];
} list_udata = {-1, ""};

int bom_choose_text_cb(int, const char *text)
{
    return jox__edt_bom_choose_cb(&list_udata, text);
}

int edt_step_job(int edt_num, int *stpid_p, int *jobid_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt)) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_PAGES_STATUS_ARG;
    }
    *stpid_p = edt->stpid;
    dml_data_arg a = DML_ARG("parent", jobid_p);
    GEN_RAISE(dml__data_get(edt->stpid, &a, 1));
    return E_OK;
}

} // namespace

/* jox__edt_bom_open_popup
 *     Shows the editor's BOM Open Popup, made on first use under the window's
 *     menu bar. */
int jox__edt_bom_open_popup(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt)) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_PAGES_STATUS_ARG;
    }
    bom_build();
    gui_screen_u_struc desc{bom_fields, bom_comms, 255, jox__edt_bom_open_init, nullptr};
    gui_page_struc page{};
    page.bg = 328068;
    int screen = -1;
    GEN_RAISE(gui__screen_create("bom_open", &desc, &page, bom_elems, edt_num, edt_num, "BOM Open Popup", edt->units,
                                 edt->page, "menubar", 0, 0, 480, 0, &screen));
    return E_OK;
}

/* The popup's element table (for tests and other pages), with the popup's
 * own routines: building the popup binds the shared table to the screen's
 * routines, so the table is made again here. */
int jox__edt_bom_elements(gui_page_e_struc **elements_p)
{
    GEN_ASSERT(L_PTR(elements_p), JOX_EDT_MENU_STATUS_ARG);
    bom_built = false;
    bom_build();
    *elements_p = bom_elems;
    return E_OK;
}

/* jox__edt_bom_open_init
 *     Before "bom_open" runs: its "job" and "step" fields name the editor's
 *     step and its job. */
int jox__edt_bom_open_init(int group, int, int, const char *command)
{
    int stpid = NULL_DID, jobid = NULL_DID;
    GEN_RAISE(edt_step_job(group, &stpid, &jobid));
    char stp_name[LEN_NAME + 1] = "", job_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(stpid, stp_name));
    GEN_RAISE(dml__data_get_name(jobid, job_name));
    GEN_RAISE(jox__comm_set_args(group, command ? command : "bom_open", 2, "job", JOX_ARG_TEXT, job_name, "step",
                                 JOX_ARG_TEXT, stp_name));
    return E_OK;
}

/* jox__edt_bom_list_cb
 *     Lists the step's BOMs in the "Bom view select Popup" at the pressed
 *     element; the chosen name goes into "bom_name". */
int jox__edt_bom_list_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt)) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_PAGES_STATUS_ARG;
    }
    list_udata.pd = pd;
    const char *ename = name ? name : "";
    (void)GEN_CHECK(std::strlen(ename) <= sizeof(list_udata.ename) - 1);
    std::snprintf(list_udata.ename, sizeof(list_udata.ename), "%s", ename);
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(edt->stpid, DML_ENT_TYPE_BOM, nullptr, false, false, &names, &num));
    gui_util_list_ext_struc ext{};
    ext.title = "Bom view select Popup";
    ext.ok_cb = bom_choose_text_cb;
    const int status = gui__util_list_popup(pd, list_udata.ename, names, num, 0, &ext);
    gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

int jox__edt_bom_choose_cb(void *udata, const char *name)
{
    const bom_list_udata_struc *lu = static_cast<const bom_list_udata_struc *>(udata);
    if (!L_PTR(lu)) {
        gen__log_report("INTERNAL", "(L_PTR(lu)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_MENU_STATUS_ARG;
    }
    GEN_RAISE(gui__page_set_text(lu->pd, "bom_name", name ? name : ""));
    return E_OK;
}

/* jox__edt_bom_type_cb
 *     "Original " makes the BOM name and its button usable, "Effective"
 *     greys both. */
int jox__edt_bom_type_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int num_options = -1, opt = -1;
    if (L_PTR(resp) && resp->type == GUI_PAGE_E_OPTION) {
        num_options = resp->r.opt.num;
        opt = num_options > 0 ? resp->r.opt.opts[0] : -1;
    } else {
        gui_page_resp_struc own{};
        GEN_RAISE(gui__page_get_resp(pd, "bom_type", &own));
        num_options = own.r.opt.num;
        opt = num_options > 0 ? own.r.opt.opts[0] : -1;
        gui__page_free_resp(&own);
    }
    GEN_ASSERT((num_options == 1), JOX_EDT_MENU_STATUS_ARG);
    const int usable = opt == 0 ? 1 : 0;
    GEN_RAISE(gui__page_set_enabled(pd, "bom_name", usable));
    GEN_RAISE(gui__page_set_enabled(pd, "bom_name_pb", usable));
    return E_OK;
}

/* ---- the netlist page ---- */

/* jox__edt_netlist_page
 *     Runs "netlist_page_open" comparing the editor's step with itself
 *     (current and reference netlists); refused in a symbol editor. */
int jox__edt_netlist_page(int edt_num)
{
    GEN_RAISE(jox__edt_refuse_symbol(edt_num));
    int stpid = NULL_DID, jobid = NULL_DID;
    GEN_RAISE(edt_step_job(edt_num, &stpid, &jobid));
    char stp_name[LEN_NAME + 1] = "", job_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(stpid, stp_name));
    GEN_RAISE(dml__data_get_name(jobid, job_name));
    GEN_RAISE(jox__comm_set_args(edt_num, "netlist_page_open", 7, "set", JOX_ARG_OPTION, 1, "job1", JOX_ARG_TEXT,
                                 job_name, "step1", JOX_ARG_TEXT, stp_name, "type1", JOX_ARG_OPTION, 0, "job2",
                                 JOX_ARG_TEXT, job_name, "step2", JOX_ARG_TEXT, stp_name, "type2", JOX_ARG_OPTION, 3));
    GEN_RAISE(jox__comm_exec(edt_num, "netlist_page_open"));
    return E_OK;
}

/* ---- neutral net names ---- */

/* jox__edt_neutralize_nets
 *     Renames every net of the step to a neutral name; the report goes into
 *     a private directory made for it in the temporary directory, and the
 *     message names the report. A report that cannot be written fails the
 *     action with an error message. */
int jox__edt_neutralize_nets(int edt_num, int stpid)
{
    const char *tmp = csn__ver_get_tmp();
    std::string templ = std::string(tmp ? tmp : "/tmp") + "/neutralize-report-XXXXXX";
    if (templ.size() > LEN_PATH) {
        gen__log_report("INTERNAL", "(STRLEN(path) <= LEN_PATH) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_MENU_STATUS_ARG;
    }
    /* mkdtemp makes the directory readable by its owner only (0700) */
    if (::mkdtemp(templ.data()) == nullptr) {
        gen__log_report("ERROR", "Cannot create the report directory %s : %s", templ.c_str(), std::strerror(errno));
        return JOX_EDT_MENU_STATUS_ARG;
    }
    gen__log_report("NONE", "%s", "dml__net_neutralize");
    const int status = dml__eda_neutralize_nets(stpid, templ.c_str());
    const std::string report = templ + "/eda_net_names_report.txt";
    if (status != E_OK) {
        gen__log_report("ERROR", "The nets report could not be written - %s", report.c_str());
        GEN_TRACE();
        return status;
    }
    char text[LEN_PATH + 100];
    std::snprintf(text, sizeof(text), "Nets have been successfully neutralized.  Report in: %s", report.c_str());
    void *parent = nullptr;
    edt_struc *edt = edt__data_rec(edt_num);
    if (L_PTR(edt) && edt->page >= 0)
        gui__page_get_main_widget(edt->page, &parent);
    GEN_RAISE(gui__qt_message_box(parent, text, 0, 1, nullptr));
    return E_OK;
}

/* ---- the Symbol Replacement Popup ---- */

int jox__edt_sym_repl_done_cb(int, int)
{
    return E_OK;
}

/* jox__edt_sym_repl_popup
 *     Shows the editor's Symbol Replacement Popup, made on first use. */
int jox__edt_sym_repl_popup(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    jox_edt_win_struc *win = jox__edt_win(edt_num);
    if (!L_PTR(edt) || !L_PTR(win)) {
        gen__log_report("INTERNAL", "(L_PTR(edt)) at %s %d\n", __FILE__, __LINE__);
        return JOX_EDT_MENU_STATUS_ARG;
    }
    int stpid = NULL_DID, jobid = NULL_DID;
    GEN_RAISE(edt_step_job(edt_num, &stpid, &jobid));
    if (win->symrepl_page == -1) {
        int page = -1;
        GEN_RAISE(gdm__fsym_repl_open(edt->page, "menubar", jobid, 0, 0, edt->units, edt_num, jox__edt_sym_repl_done_cb,
                                      nullptr, &page));
        win->symrepl_page = page;
    }
    GEN_RAISE(gdm__fsym_repl_show(win->symrepl_page));
    return E_OK;
}
