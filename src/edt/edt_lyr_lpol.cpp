/* edt_lyr_lpol.cpp
 *     Polarity-level optimisation: the "Optimize Polarity Levels Popup", its
 *     two questions, and the worker that has the full system's polarity-level
 *     sort rewrite a layer into an output layer of the same step and counts
 *     the output's polarity levels. */
#include "edt_lyr_tools_p.h"

#include <string>

using namespace edt_lyr_p;

namespace {

const char *const COMM = "optimize_levels";

int choose_layer(int edt_num, const char *name)
{
    return edt__lyr_optimize_levels_set_field(edt_num, "layer", name);
}
int choose_opt_layer(int edt_num, const char *name)
{
    return edt__lyr_optimize_levels_set_field(edt_num, "opt_layer", name);
}
int layer_cb(int pd, const char *, gui_page_resp_struc *)
{
    return list_lyrs(pd, -1, choose_layer);
}
int opt_layer_cb(int pd, const char *, gui_page_resp_struc *)
{
    return list_lyrs(pd, -1, choose_opt_layer);
}

gui_page_textf_struc lyr_text = textf(20), opt_text = textf(20), levels_text = textf(20);
gui_page_e_struc elems[7];
gui_page_struc page{};

void build()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    elems[0] = el(GUI_PAGE_E_BUTTON, "layer_pb", "Source layer : ", 0, layer_cb, nullptr);
    elems[1] = el(GUI_PAGE_E_TEXTF, "layer", nullptr, 1, nullptr, &lyr_text);
    elems[2] = el(GUI_PAGE_E_BUTTON, "opt_layer_pb", "Opt.  layer  : ", 0, opt_layer_cb, nullptr);
    elems[3] = el(GUI_PAGE_E_TEXTF, "opt_layer", nullptr, 1, nullptr, &opt_text);
    elems[4] = el(GUI_PAGE_E_TEXTF, "levels", "Max levels    : ", 0, nullptr, &levels_text);
    elems[5] = el(GUI_PAGE_E_LABELS, "status", "  ", 0, nullptr, nullptr);
    elems[6] = gui_page_e_struc{};
    page.bg = 328068;
}

gui_screen_field_u_struc fields[] = {{"layer", "optimize_levels", "layer", 0, 0, nullptr, nullptr},
                                     {"opt_layer", "optimize_levels", "opt_layer", 0, 0, nullptr, nullptr},
                                     {"levels", "optimize_levels", "levels", 0, 0, nullptr, nullptr},
                                     {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *comms[] = {"optimize_levels", nullptr};

/* Steps 5 to 9 of the worker: the output layer emptied and filled from the
 * sorted layer, its levels counted. *undo_id_p is the undo step opened. */
int fill_output(int edt_num, edt_struc *edt, int lyrid, int tmp_lyrid, const char *opt_layer, int *opt_id_p,
                int *undo_id_p, int *num_levels_p)
{
    int opt_id = NULL_DID;
    GEN_RAISE(find_lyr(edt->stpid, opt_layer, &opt_id));
    const bool existed = opt_id != NULL_DID;
    if (!existed) {
        /* a typed name: refused by the name rule, never cut */
        const int name_status = dml__data_check_name(opt_layer);
        if (name_status != E_OK) {
            GEN_TRACE();
            return name_status;
        }
        int exists = 0;
        GEN_RAISE(dml__data_lyr_add(edt->stpid, opt_layer, nullptr, 0, &exists, &opt_id));
    }
    *opt_id_p = opt_id;
    GEN_RAISE(dml__f_lyr_read(opt_id, 0));
    if (existed) {
        GEN_RAISE(dml__data_undo_open(edt_num, undo_id_p));
        int32_t save[5] = {0, 0, 0, 0, 0};
        GEN_RAISE(dml__data_undo_save(opt_id, edt_num, *undo_id_p, 2, save));
        GEN_RAISE(edt__fdrc_reduce_online(edt_num));
    }
    int count = 0;
    GEN_RAISE(dml__fglobal_delete(opt_id, 0, nullptr, 1, &count, nullptr));
    mat_trans_struc trans{};
    dml_fglobal_copy_struc copy{};
    copy.s_lyrid = tmp_lyrid != NULL_DID ? tmp_lyrid : lyrid;
    copy.d_lyrid = opt_id;
    copy.mode = 0;
    copy.trans = &trans;
    copy.count_p = &count;
    GEN_RAISE(dml__fglobal_copy(&copy));
    int changes = 0;
    GEN_RAISE(dml__f_num_pol_changes(opt_id, &changes));
    *num_levels_p = changes + 1;
    return E_OK;
}

} // namespace

/* edt__lyr_optimize_levels_popup
 *     Opens the "Optimize Polarity Levels Popup"; a layer given becomes the
 *     layer to optimise. Returns 0, 131001, or a callee's status. */
int edt__lyr_optimize_levels_popup(int edt_num, int lyrid)
{
    int screen = -1;
    GEN_RAISE(open_popup(edt_num, lyrid, "layer", build, COMM, fields, comms, edt__lyr_optimize_levels_confirm, &page,
                         elems, GEN_NLS_KEY("Optimize Polarity Levels Popup"), &screen));
    return E_OK;
}

int edt__lyr_optimize_levels_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, COMM, field, text));
    return E_OK;
}

/* edt__lyr_optimize_levels_confirm
 *     Warns that texts and special symbols with negative data are broken up,
 *     then asks whether the output layer is to be changed, or created.
 * Returns 0, 131013 for No, 133001, or a callee's status. */
int edt__lyr_optimize_levels_confirm(int, int edt_num, int, const char *)
{
    GEN_ASSERT(L_PTR (rec(edt_num)), EDT_LYR_CONFIRM_STATUS_ARG);
    GEN_RAISE(edt__lyr_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("Text features, and special symbols that contain\n"
                                                              "negative data will be broken into their "
                                                              "primitives.Continue ? "))));
    GEN_RAISE(confirm_dest(edt_num, COMM, "opt_layer", EDT_LYR_CONFIRM_STATUS_ARG));
    return E_OK;
}

/* edt__lyr_optimize_levels
 *     Rewrites a layer of the editor's step into the output layer (made when
 *     missing; an existing one is saved in one undo step first) with at most
 *     the given number of polarity levels, through the polarity-level sort;
 *     writes the output's number of levels. Returns 0, 131001, 131010, 131014
 *     (the same name, whatever the case), or a callee's status. */
int edt__lyr_optimize_levels(int edt_num, const char *layer, const char *opt_layer, int levels, int *num_levels_p)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (layer) && L_PTR (opt_layer) && levels >= 1 && L_PTR (num_levels_p),
               EDT_LYR_STATUS_ARG);
    *num_levels_p = 0;
    if (gen__str_cmp_nc(layer, opt_layer) == 0) {
        GEN_TRACE();
        return EDT_LYR_STATUS_SAME;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, layer, &lyrid));
    if (lyrid == NULL_DID) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, gen__nls_nlst(GEN_NLS_KEY("Layer : %s")), layer);
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    gen__com_progress_show(1);
    /* the sort leaves its outputs alone when it makes no layer */
    int tmp_lyrid = NULL_DID;
    void *buffer = nullptr;
    GEN_RAISE(dml__lpol_sort(lyrid, levels, 10000, levels < 2 ? levels : 2, 1, 0, 0, 1, &tmp_lyrid, &buffer));
    if (buffer)
        GEN_FREE(buffer);
    int opt_id = NULL_DID, undo_id = -1;
    const int status = fill_output(edt_num, edt, lyrid, tmp_lyrid, opt_layer, &opt_id, &undo_id, num_levels_p);
    if (tmp_lyrid != NULL_DID)
        dml__data_delete(tmp_lyrid);
    if (status != E_OK) {
        take_back(edt_num, undo_id);
        *num_levels_p = 0;
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__lyr_modified(edt_num, opt_id));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, 0, 1));
    GEN_RAISE(edt__lyr_optimize_levels_status(edt_num, *num_levels_p));
    return E_OK;
}

/* edt__lyr_optimize_levels_status: "Number of levels : %d" in the popup's
 * status label, when the popup is open. */
int edt__lyr_optimize_levels_status(int edt_num, int num_levels)
{
    char text[100];
    std::snprintf(text, sizeof(text), gen__nls_nlst(GEN_NLS_KEY("Number of levels : %d")), num_levels);
    int pd = -1;
    GEN_RAISE(set_status_text(edt_num, COMM, text, &pd));
    return E_OK;
}
