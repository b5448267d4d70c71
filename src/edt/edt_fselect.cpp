/* edt_fselect.cpp
 *     The operation driver on the selected features of an editor: one
 *     operation over the affected layers under one undo step and one
 *     progress frame, undone as a whole on a failure, a cancel or an active
 *     online check; the questions asked before an operation runs; and the
 *     operation popups' record of an editor. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

namespace {

edt_fselect_question_rtn question_rtn = nullptr;
bool no_undo = false;
uint8_t drill_question = 0;
edt_fselect_g_struc g_recs[EDT_MAX_EDITORS];

typedef int (*worker_rtn)(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                          edt_ochk_struc *ochk, int *modified_p);

struct worker_row {
    int op;
    worker_rtn rtn;
};

/* The per-layer work of each operation number built so far. */
const worker_row workers[] = {
    {1, edt__fselect_delete},
    {2, edt__fselect_move},
    {3, edt__fselect_transform},
    {5, edt__fselect_resize},
    {7, edt__fselect_copy},
    {10, edt__fselect_invert},
    {14, edt__fselect_contourize},
    {15, edt__fselect_fill},
    {16, edt__fselect_clean_holes},
    {26, edt__fselect_resize_surface},
    {27, edt__fselect_cont_resize},
    {31, edt__fselect_resize_poly},
    {32, edt__fselect_resize_factor},
    {35, edt__fselect_arc_dir},
    {41, edt__fselect_therm_don_resize},
    {45, edt__fselect_break_isl_hole},
    {47, edt__fselect_replace_surfaces},
    {48, edt__fselect_drawn_to_surface},
    {49, edt__fselect_clean_surface},
    {58, edt__fselect_resize_area},
    {4, edt__fselect_break},
    {6, edt__fselect_change_sym},
    {8, edt__fselect_line2pad},
    {9, edt__fselect_pad2line},
    {13, edt__fselect_change_atr},
    {19, edt__fselect_delete_atr},
    {23, edt__fselect_pads_fill},
    {24, edt__fselect_copy_other},
    {28, edt__fselect_copy_repeat},
    {29, edt__fselect_design2rout},
    {30, edt__fselect_move_other},
    {33, edt__fselect_cut_data},
    {34, edt__fselect_stretch},
    {36, edt__fselect_orth_stretch},
    {37, edt__fselect_cont2pad},
    {38, edt__fselect_change_txt},
    {39, edt__fselect_pads2slots},
    {40, edt__fselect_arc2lines},
    {42, edt__fselect_space_evenly},
    {43, edt__fselect_tri_bundle},
    {44, edt__fselect_tri_bundle},
    {51, edt__fselect_tpl_import},
    {53, edt__fselect_comp_lib_merge},
    {54, edt__fselect_comp_lib_merge_sel},
    {55, edt__fselect_comp_reset_pkg},
    {59, edt__fselect_comp_cpn},
    {60, edt__fselect_comp_move},
    {61, edt__fselect_comp_partial_bom},
    {62, edt__fselect_comp_avl},
    {63, edt__fselect_comp_lib_merge_sel2},
    {64, edt__fselect_comp_ignore},
    {65, edt__fselect_comp_ignore},
    {66, edt__fselect_comp_delete},
};

worker_rtn worker_of(int op)
{
    for (const worker_row &w : workers)
        if (w.op == op)
            return w.rtn;
    return nullptr;
}

/* Whether one of the record's online checks is active: its mode is 2 (the
 * record here carries no suspension of its own). */
bool check_active(const edt_ochk_struc *ochk)
{
    const dml_f_online_struc &o = ochk->online;
    return o.drc_mode == 2 || o.net_mode == 2;
}

/* Calls the worker of the operation on one layer. */
int run_worker(int edt_num, edt_struc *edt, int lyrid, int find_mode, int num_sel, fselect *fs, int undo_id,
               int *num_changed_p, int *modified_p, bool first)
{
    edt_ochk_struc *ochk = edt->ochk;
    switch (fs->op) {
    case 0:
        if (!L_PTR(fs->u.user.act))
            return FSEL_BAD("L_PTR (fselect->u.user.act)");
        GEN_RAISE(fs->u.user.act(edt_num, lyrid, find_mode, fs, undo_id, num_changed_p));
        return E_OK;
    case 17:
    case 18:
        GEN_RAISE(edt__fselect_polarity(edt_num, lyrid, find_mode, fs, fs->op == 18 ? 1 : 0, undo_id, num_changed_p,
                                        ochk, modified_p));
        return E_OK;
    case 20:
        GEN_RAISE(edt__fselect_buffer_copy(edt_num, lyrid, first ? 1 : 0, find_mode, fs, undo_id, num_changed_p,
                                           modified_p));
        return E_OK;
    case 50:
        GEN_RAISE(edt__fselect_move_repeat(edt_num, lyrid, find_mode, fs, num_changed_p, ochk));
        return E_OK;
    case 59:
        if (num_sel < 1)
            return EDT_FSELECT_STATUS_NO_SEL;
        break;
    case 61:
        if (!first)
            return E_OK;
        break;
    case 62:
    case 63:
        if (num_sel < 1)
            return E_OK;
        break;
    default:
        break;
    }
    worker_rtn w = worker_of(fs->op);
    if (!w)
        return FSEL_BAD("0");
    if (fs->op == 3)
        GEN_RAISE(dml__f_edit_ctx_set(edt->units, edt->stpid));
    const int status = w(edt_num, lyrid, find_mode, fs, undo_id, num_changed_p, ochk, modified_p);
    if (fs->op == 3)
        dml__f_edit_ctx_reset();
    GEN_RAISE(status);
    return E_OK;
}

/* Marks a layer that a worker changed. */
int mark_changed(int edt_num, int lyrid, int num_changed, int modified)
{
    if (num_changed <= 0)
        return E_OK;
    if (modified)
        GEN_RAISE(edt__lyr_modified(edt_num, lyrid));
    else
        GEN_RAISE(edt__lyr_changed(edt_num, lyrid));
    return E_OK;
}

/* Saves the relation entity of a layer into the run's undo step. */
int save_rel(int lyrid, int edt_num, int undo_id)
{
    if (no_undo)
        return E_OK;
    int relid = NULL_DID;
    GEN_RAISE(dml__rel_lyr_relid(lyrid, &relid));
    if (relid != NULL_DID)
        GEN_RAISE(dml__data_undo_push(relid, edt_num, undo_id, 0, nullptr));
    return E_OK;
}

/* Undoes the run's step after a failure, a cancel or an online check. */
void undo_run(int edt_num, int undo_id, const char *cond)
{
    if (no_undo || undo_id < 0)
        return;
    int done = 0;
    if (dml__data_undo(edt_num, undo_id, nullptr, &done) != E_OK)
        edt_fselect_bad(cond, __FILE__, __LINE__);
}

/* The frame's progress title for a layer. */
void layer_title(int lyrid)
{
    char name[LEN_NAME + 1] = "", text[LEN_NAME + 40];
    dml__data_get_name(lyrid, name);
    std::snprintf(text, sizeof(text), gen__nls_nlst(GEN_NLS_KEY("Working on layer %s")), name);
    gen__com_progress_title(text);
}

const char *const FRAME = "Editing...";

/* The selected features of the affected layers by their place among the
 * live features: an undo puts the features back without their selection,
 * which a run the online check undoes keeps. */
struct kept_sel {
    int lyrid;
    std::vector<int> places;
};

int sel_keep(int edt_num, std::vector<kept_sel> *kept)
{
    int num = 0, lyrid = NULL_DID;
    while (edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        kept_sel k{edt__lyr_to_rlq(lyrid), {}};
        int cnum = 0, place = 0;
        while (dml__f_next(k.lyrid, 0, &cnum, nullptr, nullptr, __FILE__, __LINE__)) {
            uint8_t sel = 0;
            GEN_RAISE(dml__f_is_selected(k.lyrid, cnum - 1, &sel));
            if (sel)
                k.places.push_back(place);
            place++;
        }
        if (!k.places.empty())
            kept->push_back(std::move(k));
    }
    return E_OK;
}

int sel_put_back(const std::vector<kept_sel> &kept)
{
    for (const kept_sel &k : kept) {
        if (!IS_LYR(k.lyrid))
            continue;
        int cnum = 0, place = 0;
        size_t next = 0;
        while (next < k.places.size() && dml__f_next(k.lyrid, 0, &cnum, nullptr, nullptr, __FILE__, __LINE__)) {
            if (place++ == k.places[next]) {
                GEN_RAISE(dml__f_select(k.lyrid, cnum - 1, 1));
                next++;
            }
        }
    }
    return E_OK;
}

} // namespace

/* edt__fselect_ochk_active
 *     Whether an online check of the record is active (the driver's and
 *     the paste's test). */
int edt__fselect_ochk_active(const edt_ochk_struc *ochk)
{
    return L_PTR(ochk) && check_active(ochk) ? 1 : 0;
}

/* edt__fselect_set_question_rtn
 *     Takes the yes/no question the operations ask (null: the plain question
 *     over the editor window). Returns 0. */
int edt__fselect_set_question_rtn(edt_fselect_question_rtn rtn)
{
    question_rtn = rtn;
    return E_OK;
}

/* edt__fselect_ask
 *     Asks a question of the operations. Returns 0 for Yes; for No 133007
 *     with the silent extended text; or the question's failure. */
int edt__fselect_ask(int edt_num, const char *question)
{
    int ok = 0;
    if (question_rtn) {
        GEN_RAISE(question_rtn(edt_num, question, &ok));
    } else {
        edt_struc *edt = edt_fselect_rec(edt_num);
        GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
        GEN_RAISE(gui__util_question(edt->page, question, "Yes", "No", &ok));
    }
    if (!ok) {
        gen__err_ext_set(EDT_FSELECT_STATUS_CANCEL, "%s", EDT_FSELECT_SILENT);
        return EDT_FSELECT_STATUS_CANCEL;
    }
    return E_OK;
}

edt_fselect_g_struc *edt__fselect_g(int edt_num)
{
    return edt_fselect_rec(edt_num) ? &g_recs[edt_num] : nullptr;
}

/* edt__fselect_g_init
 *     The popups' record of an editor as at its opening: no page, points 0. */
int edt__fselect_g_init(int edt_num)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    edt_fselect_g_struc &g = g_recs[edt_num];
    std::memset(&g, 0, sizeof g);
    g.chg_sym_page = g.chg_sym_chooser_page = g.chg_txt_page = g.sym_page = g.stp_page = g.trans_page = -1;
    g.chg_atr_page = g.cont_resize_page = g.resize_surf_page = -1;
    g.move.limits = MAT_LIMITS_EMPTY_INIT;
    GEN_RAISE(edt__fselect_ops2_init(edt_num));
    GEN_RAISE(edt__fselect_buffer_ed_init(edt_num));
    return E_OK;
}

int edt__fselect_undo_off(void)
{
    no_undo = true;
    return E_OK;
}

int edt__fselect_undo_on(void)
{
    no_undo = false;
    return E_OK;
}

uint8_t &edt__fselect_drill_question(void)
{
    return drill_question;
}

/* edt__fselect_save
 *     Saves a layer into the run's undo step (nothing while undo is off). */
int edt__fselect_save(int lyrid, int edt_num, int undo_id, int kind, int find_mode)
{
    if (no_undo)
        return E_OK;
    int32_t save[5] = {find_mode, 0, 0, 0, 0};
    GEN_RAISE(dml__data_undo_save(lyrid, edt_num, undo_id, kind, save));
    return E_OK;
}

/* edt__fselect_apply
 *     Runs one operation over the affected layers of the editor: the selected
 *     features of the layers that have some, or every feature of every
 *     affected layer when nothing is selected. One undo step; a failure or a
 *     cancel undoes it, as does an active online check (which returns 0).
 *     Returns 0, 133001 (bad editor or record, no online-check record, an
 *     operation without work), 133007 (cancelled), 133009 (no affected
 *     layer), or the worker's status. */
int edt__fselect_apply(int edt_num, fselect *fs)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs), EDT_FSELECT_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_FSELECT_STATUS_ARG);
    int num_affected = 0;
    GEN_RAISE(edt__lyr_affected_count(edt_num, &num_affected));
    if (num_affected < 1) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_NO_LYR;
    }
    std::vector<kept_sel> kept;
    if (check_active(ochk))
        GEN_RAISE(sel_keep(edt_num, &kept));
    int undo_id = -1;
    if (!no_undo)
        GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int total = 0;
    int status = edt__fselect_count(edt_num, &total);
    gen__com_progress_show(1);
    progress_open_frame(FRAME, num_affected, __FILE__, __LINE__, nullptr);
    drill_question = 1;
    bool reduced = false, first = true, eda = false, cancel = false;
    int num = 0, lyrid = NULL_DID, work = NULL_DID;
    while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        int rlq = NULL_DID;
        work = lyrid;
        if (dml__eda_get_rlq_lyr(lyrid, &rlq) == E_OK && IS_LYR(rlq))
            work = rlq;
        int find_mode = 0, num_sel = 0;
        status = edt__fselect_count_mode(edt_num, work, total, &find_mode, &num_sel);
        if (status != E_OK)
            break;
        if ((find_mode == 0 || num_sel > EDT_FSELECT_PREVIEW_MAX) && !reduced) {
            int context = 0;
            status = dml__lst_lyr_context(lyrid, &context);
            if (status != E_OK)
                break;
            if (context == DML_LYR_CONTEXT_BOARD) {
                status = edt__fdrc_reduce_online(edt_num);
                reduced = true;
                if (status != E_OK)
                    break;
            }
        }
        layer_title(lyrid);
        int stop = 0;
        progress_step_open(FRAME, 1, 0, __FILE__, __LINE__, &stop);
        if (stop) {
            cancel = true;
            break;
        }
        if (find_mode == 1 && num_sel == 0) {
            progress_step_close(FRAME, 0, __FILE__, __LINE__, nullptr);
            continue;
        }
        int modified = 1, num_changed = 0;
        status = save_rel(lyrid, edt_num, undo_id);
        if (status == E_OK)
            status = run_worker(edt_num, edt, work, find_mode, num_sel, fs, undo_id, &num_changed, &modified, first);
        first = false;
        if (status != E_OK) {
            progress_step_close(FRAME, 0, __FILE__, __LINE__, nullptr);
            if (fs->op == 29) {
                progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
                GEN_TRACE();
                return status;
            }
            break;
        }
        status = mark_changed(edt_num, work, num_changed, modified);
        if (num_changed > 0 && (fs->op == 60 || fs->op == 66))
            eda = true;
        progress_step_close(FRAME, 0, __FILE__, __LINE__, &stop);
        if (stop)
            cancel = true;
        if (cancel)
            break;
    }
    if (status == E_OK && !cancel && eda) {
        int edaid = NULL_DID;
        if (dml__eda_get_edaid(edt->stpid, &edaid) == E_OK && edaid != NULL_DID)
            status = dml__eda_comps_changed(edaid);
    }
    edt__dim_mark_changed();
    if (status != E_OK || cancel) {
        undo_run(edt_num, undo_id, "(_s == E_OK)");
        progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
        if (cancel && status == E_OK)
            status = EDT_FSELECT_STATUS_CANCEL;
        GEN_TRACE();
        return status;
    }
    if (check_active(ochk)) {
        status = edt__fdrc_online(edt_num, ochk, work, 0, 7, 0, 0);
        undo_run(edt_num, undo_id, "(status == E_OK)");
        if (status == E_OK && !no_undo)
            status = sel_put_back(kept);
        progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
        GEN_RAISE(status);
        return E_OK;
    }
    status = edt__fdrc_online_clear(edt_num);
    if (status == E_OK)
        status = edt__fselect_clear(edt_num, NULL_DID, 1, 0);
    if (status == E_OK)
        status = edt__gdisp_lyrs_redraw(edt_num, -1, 1);
    if (status == E_OK && fs->op == 20)
        status = edt__fselect_buffer_views_refresh();
    progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_apply_nets
 *     The attribute operations 13 and 19 on the step's net-attribute layer;
 *     a changed layer is marked whenever features changed. Returns as the
 *     driver, or 133046 for a step without EDA data. */
int edt__fselect_apply_nets(int edt_num, fselect *fs)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs), EDT_FSELECT_STATUS_ARG);
    edt_ochk_struc *ochk = edt->ochk;
    GEN_ASSERT(L_PTR(ochk), EDT_FSELECT_STATUS_ARG);
    int undo_id = -1;
    if (!no_undo)
        GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    int edaid = NULL_DID;
    int status = dml__eda_get_edaid(edt->stpid, &edaid);
    if (status == E_OK && edaid == NULL_DID) {
        edt_fselect_bad("(edaid != NULL_DID)", __FILE__, __LINE__);
        status = EDT_FSELECT_STATUS_NO_EDA;
    }
    int lyrid = NULL_DID;
    if (status == E_OK) {
        dml_eda_struc *eda = nullptr;
        status = dml__eda_get_eda(edaid, &eda);
        if (status == E_OK)
            lyrid = eda->net_attr_lyrid;
    }
    if (status == E_OK && !IS_LYR(lyrid))
        status = FSEL_BAD("net_attr_lyrid != NULL_DID");
    if (status != E_OK) {
        undo_run(edt_num, undo_id, "(_s == E_OK)");
        GEN_TRACE();
        return status;
    }
    int total = 0, find_mode = 0, num_sel = 0;
    status = dml__f_num_select(lyrid, &total);
    gen__com_progress_show(1);
    progress_open_frame(FRAME, 1, __FILE__, __LINE__, nullptr);
    drill_question = 1;
    if (status == E_OK)
        status = edt__fselect_count_mode(edt_num, lyrid, total, &find_mode, &num_sel);
    if (status == E_OK && !(find_mode == 1 && num_sel <= EDT_FSELECT_PREVIEW_MAX))
        status = edt__fdrc_reduce_online(edt_num);
    bool cancel = false;
    if (status == E_OK) {
        gen__com_progress_title(gen__nls_nlst(GEN_NLS_KEY("Working on EDA nets")));
        int stop = 0;
        progress_step_open(FRAME, 1, 0, __FILE__, __LINE__, &stop);
        cancel = stop != 0;
        if (!cancel && !(find_mode == 1 && num_sel == 0)) {
            int modified = 1, num_changed = 0;
            status = save_rel(lyrid, edt_num, undo_id);
            if (status == E_OK) {
                if (fs->op == 13 || fs->op == 19) {
                    worker_rtn w = worker_of(fs->op);
                    status = w ? w(edt_num, lyrid, find_mode, fs, undo_id, &num_changed, ochk, &modified)
                               : FSEL_BAD("0");
                } else {
                    status = FSEL_BAD("0");
                }
            }
            if (status == E_OK)
                status = mark_changed(edt_num, lyrid, num_changed, modified);
        }
        if (!cancel)
            progress_step_close(FRAME, 0, __FILE__, __LINE__, nullptr);
    }
    edt__dim_mark_changed();
    if (status != E_OK || cancel) {
        undo_run(edt_num, undo_id, "(_s == E_OK)");
        progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
        if (cancel && status == E_OK)
            status = EDT_FSELECT_STATUS_CANCEL;
        GEN_TRACE();
        return status;
    }
    if (check_active(ochk)) {
        status = edt__fdrc_online(edt_num, ochk, lyrid, 0, 7, 0, 0);
        undo_run(edt_num, undo_id, "(status == E_OK)");
        progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
        GEN_RAISE(status);
        return E_OK;
    }
    status = edt__fdrc_online_clear(edt_num);
    if (status == E_OK)
        status = edt__fselect_clear(edt_num, lyrid, 1, 0);
    if (status == E_OK)
        status = edt__gdisp_lyrs_redraw(edt_num, -1, 1);
    progress_frame_close(FRAME, __FILE__, __LINE__, nullptr);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- the questions before an operation ---- */

/* edt__fselect_outside_view
 *     *out_p 1 when a feature that the operation would touch on a displayed
 *     affected layer lies outside the main drawing area's view. Returns 0 or
 *     133001. */
int edt__fselect_outside_view(int edt_num, int *out_p)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (out_p), EDT_FSELECT_STATUS_ARG);
    *out_p = 0;
    const int gd = edt->main_da[0].gd;
    GEN_ASSERT(gd != -1, EDT_FSELECT_STATUS_ARG);
    int box[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, box));
    const mat_limits_struc view = {box[0], box[1], box[2], box[3]};
    int total = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    int num = 0, lyrid = NULL_DID;
    while (edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        int find_mode = 0, num_sel = 0;
        GEN_RAISE(edt__fselect_count_mode(edt_num, lyrid, total, &find_mode, &num_sel));
        if (find_mode == 1 && num_sel == 0)
            continue;
        int slot = -1;
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, lyrid, &slot));
        if (slot == -1)
            continue;
        int out = 0;
        GEN_RAISE(dml__fglobal_outside_box(edt__lyr_to_rlq(lyrid), find_mode, nullptr, &view, &out));
        if (out) {
            *out_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}

/* edt__fselect_confirm
 *     The questions before an operation: several layers (when
 *     "edt_affect_confirm" is on), all features (nothing selected), features
 *     outside the view. Returns 0, 133007 after a No (silent), or a
 *     callee's status. */
int edt__fselect_confirm(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    std::string confirm;
    bool found = false;
    GEN_RAISE(gen__cfg_get_text("edt_affect_confirm", &confirm, &found));
    if (found && strcasecmp(confirm.c_str(), "yes") == 0) {
        dml_id_list_struc affected{};
        GEN_RAISE(edt__lyr_affected_list(edt_num, 0, &affected));
        const int n = affected.num_ids;
        if (affected.ids)
            GEN_FREE(affected.ids);
        if (n > 1)
            GEN_RAISE(edt__fselect_ask(edt_num,
                                       gen__nls_nlst(GEN_NLS_KEY("Operation will be done on multiple layers. Continue ?"))));
    }
    int total = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    if (total < 1) {
        GEN_RAISE(
            edt__fselect_ask(edt_num, gen__nls_nlst(GEN_NLS_KEY("Operation will be performed on ALL features. Continue ?"))));
        return E_OK;
    }
    int out = 0;
    GEN_RAISE(edt__fselect_outside_view(edt_num, &out));
    if (out)
        GEN_RAISE(edt__fselect_ask(
            edt_num, gen__nls_nlst(GEN_NLS_KEY("There are features outside the graphic display. Continue ?"))));
    return E_OK;
}

int edt__fselect_confirm_hook(int group, int edt_num, int pd, const char *command)
{
    (void)group;
    (void)pd;
    (void)command;
    GEN_RAISE(edt__fselect_confirm(edt_num));
    return E_OK;
}
