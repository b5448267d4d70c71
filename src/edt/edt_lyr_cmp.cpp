/* edt_lyr_cmp.cpp
 *     Layer comparison: the "Compare Layers Popup", which remembers the
 *     names last seen so that a new job empties its step and layer and a new
 *     step its layer, and the worker, which prepares the two layers, the map
 *     layer, the grid and the tolerance for the full system's raster
 *     comparison and shows how many differences it found. */
#include "edt_lyr_tools_p.h"

#include "edt_stp.h"

#include <charconv>
#include <cmath>
#include <string>

using namespace edt_lyr_p;

namespace {

const char *const COMM = "compare_layers";

/* The raster comparison: the full system's, or one a test hands in. */
edt_lyr_raster_cmp_rtn raster_cmp = dml__raster_cmp;

/* The slot of a remembered field in cmp_names, -1 for any other field. */
int slot(const char *field)
{
    static const char *const names[4] = {"layer1", "job2", "step2", "layer2"};
    for (int i = 0; i < 4; i++)
        if (field && std::strcmp(field, names[i]) == 0)
            return i;
    return -1;
}

int choose_layer1(int edt_num, const char *name)
{
    return edt__lyr_compare_set(edt_num, "layer1", name);
}
int choose_step2(int edt_num, const char *name)
{
    return edt__lyr_compare_set(edt_num, "step2", name);
}
int choose_layer2(int edt_num, const char *name)
{
    return edt__lyr_compare_set(edt_num, "layer2", name);
}
int choose_map(int edt_num, const char *name)
{
    return edt__lyr_compare_set(edt_num, "map_layer", name);
}
int choose_job2(int edt_num, const char *name)
{
    return edt__lyr_compare_job_set(edt_num, name);
}

gui_page_textf_struc texts[8] = {textf(20), textf(20), textf(20), textf(20),
                                 textf(20), textf(20), textf(20), textf(20)};
gui_page_e_struc elems[15];
gui_page_struc page{};

void build()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    gui_page_cb list = edt__lyr_compare_list_cb;
    int n = 0;
    elems[n++] = el(GUI_PAGE_E_BUTTON, "layer1_pb", "Layer1               : ", 0, list, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "layer1", nullptr, 1, nullptr, &texts[0]);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "job2_pb", "Job2                 : ", 0, list, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "job2", nullptr, 1, nullptr, &texts[1]);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "step2_pb", "Step2                : ", 0, list, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "step2", nullptr, 1, nullptr, &texts[2]);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "layer2_pb", "Layer2               : ", 0, list, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "layer2", nullptr, 1, nullptr, &texts[3]);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "layer2_ext", "Layer2 copy extension : ", 0, nullptr, &texts[4]);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "tol", "Comparison tolerance  : ", 0, nullptr, &texts[5]);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "map_layer_pb", "Comparison map layer : ", 0, list, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "map_layer", nullptr, 1, nullptr, &texts[6]);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "map_layer_res", "Map layer resolution : ", 0, nullptr, &texts[7]);
    elems[n++] = el(GUI_PAGE_E_LABELS, "status", "  ", 0, nullptr, nullptr);
    elems[n++] = gui_page_e_struc{};
    page.bg = 328068;
}

gui_screen_field_u_struc fields[] = {
    {"layer1", "compare_layers", "layer1", 0, 0, nullptr, edt__lyr_compare_changed_cb},
    {"job2", "compare_layers", "job2", 0, 0, nullptr, edt__lyr_compare_changed_cb},
    {"step2", "compare_layers", "step2", 0, 0, nullptr, edt__lyr_compare_changed_cb},
    {"layer2", "compare_layers", "layer2", 0, 0, nullptr, edt__lyr_compare_changed_cb},
    {"layer2_ext", "compare_layers", "layer2_ext", 0, 0, nullptr, nullptr},
    {"tol", "compare_layers", "tol", 0, 0, nullptr, nullptr},
    {"map_layer", "compare_layers", "map_layer", 0, 0, nullptr, nullptr},
    {"map_layer_res", "compare_layers", "map_layer_res", 0, 0, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *comms[] = {"compare_layers", nullptr};

int screen_of(int edt_num, int *screen_p)
{
    GEN_RAISE(gui__screen_find(edt_num, COMM, screen_p));
    GEN_ASSERT(*screen_p >= 0, EDT_LYR_STATUS_ARG);
    return E_OK;
}

/* Gets or makes a layer of the editor's step named by free text (a missing
 * one must pass the name rule). */
int lyr_add(int stpid, const char *name, int *lyrid_p)
{
    int lyrid = NULL_DID;
    GEN_RAISE(find_lyr(stpid, name, &lyrid));
    if (lyrid == NULL_DID) {
        const int name_status = dml__data_check_name(name);
        if (name_status != E_OK) {
            GEN_TRACE();
            return name_status;
        }
    }
    int exists = 0;
    GEN_RAISE(dml__data_lyr_add(stpid, name, nullptr, 0, &exists, lyrid_p));
    return E_OK;
}

} // namespace

/* edt__lyr_compare_popup
 *     Opens the "Compare Layers Popup": job2 defaults to the editor's job, a
 *     layer given becomes layer1. Returns 0, 131001, or a callee's status. */
int edt__lyr_compare_popup(int edt_num, int lyrid)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (edt->page < 0)
        return E_OK;
    GEN_RAISE(set_own_job(edt_num, COMM, "job2", "(STRLEN(tmp_job) <= (sizeof(job)-1))"));
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "layer1", build, COMM, fields, comms, edt__lyr_compare_confirm, &page, elems,
                         GEN_NLS_KEY("Compare Layers Popup"), &screen));
    return E_OK;
}

/* edt__lyr_compare_confirm: nothing to ask. Returns 0 or 133001. */
int edt__lyr_compare_confirm(int, int edt_num, int, const char *)
{
    GEN_ASSERT(L_PTR (rec(edt_num)), EDT_LYR_CONFIRM_STATUS_ARG);
    return E_OK;
}

/* edt__lyr_compare_changed_cb
 *     A typed layer1, job2, step2 or layer2: remembered, with the clearing
 *     that goes with it. Returns 0, 131001, or a callee's status. */
int edt__lyr_compare_changed_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    const int i = slot(name);
    GEN_ASSERT(i >= 0, EDT_LYR_STATUS_ARG);
    const int edt_num = page_editor(pd);
    edt_struc *__edt = rec(edt_num);
    GEN_ASSERT(L_PTR (__edt), EDT_LYR_STATUS_ARG);
    (void)resp;
    /* the screen stored the typed text in the field before this call */
    char text[LEN_NAME + 1] = "";
    GEN_RAISE(get_name(edt_num, COMM, name, text, EDT_LYR_STATUS_ARG, "(STRLEN(name2) <= (sizeof(name)-1))"));
    GEN_RAISE(edt__lyr_compare_remember(name, edt_num, __edt->g.cmp_names[i], text));
    return E_OK;
}

/* edt__lyr_compare_remember
 *     A new value of a remembered field: job2 empties step2 and layer2,
 *     step2 empties layer2; the status label is cleared and the popup shows
 *     the fields again. The same value changes nothing. Returns 0, 131001
 *     without the popup, or a callee's status. */
int edt__lyr_compare_remember(const char *field, int edt_num, char *remembered, const char *text)
{
    GEN_ASSERT(L_PTR(field) && L_PTR(remembered) && L_PTR(text), EDT_LYR_STATUS_ARG);
    if (std::strcmp(remembered, text) == 0)
        return E_OK;
    gen__str_cpy(remembered, text, LEN_NAME);
    if (std::strcmp(field, "job2") == 0) {
        GEN_RAISE(set_text(edt_num, COMM, "step2", ""));
        GEN_RAISE(set_text(edt_num, COMM, "layer2", ""));
    } else if (std::strcmp(field, "step2") == 0) {
        GEN_RAISE(set_text(edt_num, COMM, "layer2", ""));
    }
    int screen = -1;
    GEN_RAISE(screen_of(edt_num, &screen));
    GEN_RAISE(edt__lyr_compare_status_clear(screen));
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

/* edt__lyr_compare_set
 *     A list's choice: layer1, step2 and layer2 are remembered first (with
 *     their clearing); then the field is set and shown. Returns 0, 131001
 *     without the popup, or a callee's status. */
int edt__lyr_compare_set(int edt_num, const char *field, const char *text)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR(field) && L_PTR(text), EDT_LYR_STATUS_ARG);
    int screen = -1;
    GEN_RAISE(screen_of(edt_num, &screen));
    const int i = slot(field);
    if (i >= 0)
        GEN_RAISE(edt__lyr_compare_remember(field, edt_num, edt->g.cmp_names[i], text));
    GEN_RAISE(set_text(edt_num, COMM, field, text));
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

/* edt__lyr_compare_job_set: the job list's choice of job2. */
int edt__lyr_compare_job_set(int edt_num, const char *text)
{
    GEN_RAISE(edt__lyr_compare_set(edt_num, "job2", text));
    return E_OK;
}

/* edt__lyr_compare_job_step
 *     The ids of job2 (got by name, -1 when empty or not to be had) and of
 *     step2 in it (-1 when empty or missing). Returns 0, or the status of a
 *     field read or of the step's lookup. */
int edt__lyr_compare_job_step(int edt_num, int *jobid_p, int *stpid_p)
{
    GEN_ASSERT(L_PTR(jobid_p) && L_PTR(stpid_p), EDT_LYR_STATUS_ARG);
    *jobid_p = *stpid_p = -1;
    char *job = nullptr, *stp = nullptr;
    GEN_RAISE(get_text(edt_num, COMM, "job2", &job));
    int status = get_text(edt_num, COMM, "step2", &stp);
    /* a job that cannot be had is no job: its lists only ring the bell */
    int jobid = -1;
    if (status == E_OK && job && *job && edt__data_get_job(job, &jobid) != E_OK)
        jobid = -1;
    if (status == E_OK && jobid >= 0) {
        *jobid_p = jobid;
        if (stp && *stp) {
            int32_t exists = 0;
            int stpid = NULL_DID;
            status = dml__data_find(DML_ENT_TYPE_STP, stp, jobid, 8, &exists, &stpid);
            if (status == E_OK && exists)
                *stpid_p = stpid;
        }
    }
    if (job)
        GEN_FREE(job);
    if (stp)
        GEN_FREE(stp);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__lyr_compare_list_cb
 *     The list buttons: the editor's layers for layer1 and the map layer,
 *     the job list (the full system's), the steps of job2 and the layers of
 *     step2; without the job (or step) only the bell rings. */
int edt__lyr_compare_list_cb(int pd, const char *name, gui_page_resp_struc *)
{
    const int edt_num = page_editor(pd);
    const std::string button = name ? name : "";
    if (button == "job2_pb") {
        GEN_ASSERT(edt_num >= 0, EDT_LYR_STATUS_ARG);
        GEN_RAISE(edt__gpage_show_job_list_popup(pd, name, edt_num, (void *)choose_job2));
        return E_OK;
    }
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    if (button == "layer1_pb" || button == "map_layer_pb") {
        GEN_RAISE(list_lyrs(pd, -1, button == "layer1_pb" ? choose_layer1 : choose_map));
        return E_OK;
    }
    int jobid = -1, stpid = -1;
    GEN_RAISE(edt__lyr_compare_job_step(edt_num, &jobid, &stpid));
    if (button == "step2_pb") {
        if (jobid < 0) {
            edt__gdi_beep(50);
            return E_OK;
        }
        GEN_RAISE(edt__stp_steps_popup(edt_num, jobid, 0, 1, 1, pd, name, 0, 0, choose_step2));
        return E_OK;
    }
    GEN_ASSERT(button == "layer2_pb", EDT_LYR_STATUS_ARG);
    if (jobid < 0 || stpid < 0) {
        edt__gdi_beep(50);
        return E_OK;
    }
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, stpid, pd, nullptr, -1, -1, 0, 0, choose_layer2));
    return E_OK;
}

/* edt__lyr_compare_set_raster_cmp
 *     The raster comparison the worker calls; null the full system's. */
int edt__lyr_compare_set_raster_cmp(edt_lyr_raster_cmp_rtn rtn)
{
    raster_cmp = rtn ? rtn : dml__raster_cmp;
    return E_OK;
}

/* edt__lyr_compare_grid
 *     The comparison grid of a tolerance: edt_compare_lyrs_grid_size in mils
 *     (0.2 mil without a value), at most tol x sqrt(2) x 0.2 x 0.98; and the
 *     tolerance handed to the comparison, ((tol - grid) - grid / sqrt(2)) x
 *     0.98, both rounded half away from zero. Returns 0 or 131001. */
int edt__lyr_compare_grid(int tol, int *grid_p, int *cmp_tol_p)
{
    GEN_ASSERT(L_PTR(grid_p) && L_PTR(cmp_tol_p), EDT_LYR_STATUS_ARG);
    int grid = 2032;
    const char *val = nullptr;
    bool found = false;
    if (gen__cfg_get("edt_compare_lyrs_grid_size", &val, &found) == E_OK && found && L_PTR(val) && *val) {
        double mil = 0;
        const std::from_chars_result r = std::from_chars(val, val + std::strlen(val), mil);
        if (r.ec == std::errc())
            grid = (int)std::lround(mil * 10160.0);
    }
    const double most = tol * std::sqrt(2.0) * 0.2 * 0.98;
    if (most < grid)
        grid = (int)std::lround(most);
    *grid_p = grid;
    *cmp_tol_p = (int)std::lround(((tol - grid) - grid / std::sqrt(2.0)) * 0.98);
    return E_OK;
}

/* edt__lyr_compare
 *     Compares layer1 of the editor's step with layer2 of step2 of job2
 *     (empty: the editor's job) into the map layer (made when missing);
 *     differences in another step copy layer2 beside layer1 under layer2 +
 *     layer2_ext when that is given. Writes *num_diff_p and shows it in the
 *     popup. Returns 0, 131001, 131009, 131010, 131014, or a callee's status. */
int edt__lyr_compare(int edt_num, const char *layer1, const char *job2, const char *step2, const char *layer2,
                     const char *layer2_ext, int tol, const char *map_layer, int map_layer_res, int *num_diff_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (layer1) && L_PTR (step2) && L_PTR (job2) && L_PTR (layer2) && tol > 0 &&
                   L_PTR (map_layer) && L_PTR (num_diff_p),
               EDT_LYR_STATUS_ARG);
    int lyrid1 = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, layer1, &lyrid1));
    if (lyrid1 == NULL_DID) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, gen__nls_nlst(GEN_NLS_KEY("Layer : %s")), layer1);
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    int jobid = NULL_DID;
    if (job2[0])
        GEN_RAISE(edt__data_get_job(job2, &jobid));
    else
        GEN_RAISE(get_int(edt->stpid, "jobid", &jobid));
    *num_diff_p = 0;
    int grid = 0, cmp_tol = 0;
    GEN_RAISE(edt__lyr_compare_grid(tol, &grid, &cmp_tol));
    int32_t exists = 0;
    int stpid2 = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, step2, jobid, 0, &exists, &stpid2));
    if (!exists) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_STEP, gen__nls_nlst(GEN_NLS_KEY("Step : %s")), step2);
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_STEP;
    }
    std::string copy_name;
    if (stpid2 != edt->stpid && L_PTR(layer2_ext) && layer2_ext[0])
        copy_name = std::string(layer2) + layer2_ext;
    int lyrid2 = NULL_DID;
    GEN_RAISE(find_lyr(stpid2, layer2, &lyrid2));
    if (lyrid2 == NULL_DID) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, gen__nls_nlst(GEN_NLS_KEY("Layer : %s")), layer2);
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    if (lyrid1 == lyrid2) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SAME;
    }
    int map_id = NULL_DID;
    GEN_RAISE(lyr_add(edt->stpid, map_layer, &map_id));
    if (map_id == lyrid1 || map_id == lyrid2) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SAME;
    }
    GEN_RAISE(dml__f_lyr_read(lyrid1, 0));
    GEN_RAISE(dml__f_lyr_read(lyrid2, 0));
    gen__com_progress_show(1);
    GEN_RAISE(raster_cmp(lyrid1, lyrid2, cmp_tol, grid, map_layer_res, map_id, num_diff_p));
    if (*num_diff_p > 0 && !copy_name.empty()) {
        int copy_id = NULL_DID;
        GEN_RAISE(lyr_add(edt->stpid, copy_name.c_str(), &copy_id));
        if (copy_id == lyrid1 || copy_id == lyrid2 || copy_id == map_id) {
            GEN_TRACE();
            return EDT_LYR_STATUS_SAME;
        }
        GEN_RAISE(dml__data_copy(lyrid2, edt->stpid, copy_name.c_str(), &copy_id));
        GEN_RAISE(edt__lyr_modified(edt_num, copy_id));
    }
    GEN_RAISE(edt__lyr_modified(edt_num, map_id));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    GEN_RAISE(edt__lyr_compare_status(edt_num, *num_diff_p));
    return E_OK;
}

/* edt__lyr_compare_status
 *     Shows a comparison's result in the popup's status label: "Layers Match
 *     !" on 7446, or "%d Differences were found" on 996262. Nothing without
 *     the popup. */
int edt__lyr_compare_status(int edt_num, int num_diff)
{
    char text[100];
    if (num_diff > 0)
        std::snprintf(text, sizeof(text), gen__nls_nlst(GEN_NLS_KEY("%d Differences were found")), num_diff);
    else
        gen__str_cpy(text, gen__nls_nlst(GEN_NLS_KEY("Layers Match !")), sizeof(text) - 1);
    int pd = -1;
    GEN_RAISE(set_status_text(edt_num, COMM, text, &pd));
    if (pd < 0)
        return E_OK;
    GEN_RAISE(gui__page_set_bg_color(pd, "status", num_diff > 0 ? 996262 : 7446));
    gui__x_process_events();
    return E_OK;
}

/* edt__lyr_compare_status_clear: the status label empty, on its default
 * background. */
int edt__lyr_compare_status_clear(int screen)
{
    int pd = -1;
    GEN_RAISE(gui__screen_page_num(screen, &pd));
    GEN_RAISE(gui__page_reset_bg_color(pd, "status", 328068));
    const gui_page_res_struc res[2] = {{"text", (intptr_t)" "}, {}};
    GEN_RAISE(gui__page_set_values(pd, "status", 1, nullptr, res, 1));
    return E_OK;
}
