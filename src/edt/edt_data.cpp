/* edt_data.cpp
 *     The table of the 50 editor records: opening an editor on a step, symbol
 *     or footprint (its temporary step, layer table, window, command group and
 *     first commands), closing it, the accessors, the limits of the edited
 *     step, the module's start-up and the two change listeners through which
 *     the data model keeps open editors up to date. */
#include "edt.h"

#include "csn.h"
#include "gdm.h"
#include "gui.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>

static edt_struc edts[EDT_MAX_EDITORS];
static int temp_counter = 0;
static edt_win_rtns_struc win_rtns = {};
static edt_lst_refresh_rtn lst_refresh = nullptr;
static edt_get_job_rtn get_job = nullptr;
static edt_save_rtn save_act_rtn = nullptr;

/* The record of an editor in use, else null. */
edt_struc *edt__data_rec(int edt_num)
{
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS || edts[edt_num].stpid == NULL_DID)
        return nullptr;
    return &edts[edt_num];
}

/* The step and view transform of an editor, for the component display:
 * NULL_DID and none for a free record. */
static int edt_data_view(int edt_num, int *stpid_p, const mat_trans_struc **trans_p)
{
    const edt_struc *edt = edt__data_rec(edt_num);
    *stpid_p = edt ? edt->stpid : NULL_DID;
    *trans_p = edt ? &edt->disp_trans : nullptr;
    return E_OK;
}

/* Every word 0, then the ids, slots, slot order and popup handles of a free
 * record. */
static void edt_reset(edt_struc *edt)
{
    std::memset((void *)edt, 0, sizeof(*edt));
    edt->num = NULL_DID;
    edt->stpid = NULL_DID;
    edt->temp_stpid = NULL_DID;
    edt->work_lyr = NULL_DID;
    edt->page = -1;
    edt->snap_lyr = NULL_DID;
    edt->further_ids[0] = edt->further_ids[1] = NULL_DID;
    for (int i = 0; i < EDT_MAX_DISP_LYRS; i++) {
        edt->disp_lyr[i] = NULL_DID;
        edt->slot_order[i] = (int16_t)i;
    }
    edt->max_disp_lyrs = 4;
    edt->lyrs_gd = edt->menu_lyr = edt->lf_num = edt->acts_lyr = -1;
    edt_sp_struc *sp = &edt->g.sp;
    sp->page_num = sp->sr_draw_gd = sp->prf_preview_page = sp->sr_preview_page = sp->review_page = -1;
    edt->g.dim.page_num = edt->g.dim.grp_screen = edt->g.dim.sym_popup = -1; /* no dimension popups */
    edt__stp_prof_reset(&edt->g.m.prf);
    edt->reg_report_pd = edt->reg_manual_pd = -1;
    edt->g.sr_mat.pd = edt->g.sr_mat.gd = edt->g.sr_mat.gd_stp = -1; /* no Automatic Step & Repeat popup */
    edt->g.clip.page = -1;
}

/* The modules' records of the editors' openings (edt_opening_recs). */
#define EDT_MAX_OPENING_RECS 16
static struct {
    void *recs;
    edt_opening_forget_rtn forget;
} opening_recs[EDT_MAX_OPENING_RECS];
static int num_opening_recs = 0;

void edt__opening_recs_add(void *recs, edt_opening_forget_rtn forget)
{
    if (num_opening_recs >= EDT_MAX_OPENING_RECS) {
        gen__log_report("INTERNAL", "(num_opening_recs < EDT_MAX_OPENING_RECS) at %s %d\n", __FILE__, __LINE__);
        return;
    }
    opening_recs[num_opening_recs].recs = recs;
    opening_recs[num_opening_recs].forget = forget;
    num_opening_recs++;
}

void edt__opening_recs_end(int edt_num)
{
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return;
    for (int i = 0; i < num_opening_recs; i++)
        opening_recs[i].forget(opening_recs[i].recs, edt_num);
}

/* All records are free from the start; start-up resets them again. */
static const bool edts_free = [] {
    for (edt_struc &edt : edts)
        edt_reset(&edt);
    return true;
}();

/* edt__data_set_win_rtns
 *     Takes the viewer's window and command routines that the editor calls. */
int edt__data_set_win_rtns(const edt_win_rtns_struc *rtns)
{
    GEN_ASSERT(L_PTR (rtns), EDT_DATA_STATUS_ARG);
    win_rtns = *rtns;
    return E_OK;
}

/* edt__data_win_rtns
 *     The viewer's routines as handed over (a routine left out is null). */
const edt_win_rtns_struc *edt__data_win_rtns(void)
{
    return &win_rtns;
}

/* ---- change listeners ---- */

static int edt_set_title(int edt_num)
{
    if (win_rtns.set_title)
        GEN_RAISE(win_rtns.set_title(edt_num));
    return E_OK;
}

/* The data model's entity notices: a deleted step or symbol closes its
 * editor, a renamed one (or its job) retitles it, a layer goes to the layer
 * state of the editor that shows its step. */
static int edt_data_inform(dml_inform_struc *inform)
{
    if (inform->temporary || inform->act == DML_INFORM_DELETED || inform->type > DML_ENT_TYPE_LYR)
        return E_OK;
    int edt_num = -1;
    switch (inform->type) {
    case DML_ENT_TYPE_JOB:
        if (inform->act != DML_INFORM_CHANGED)
            return E_OK;
        for (int i = 0; i < EDT_MAX_EDITORS; i++)
            if (edts[i].stpid != NULL_DID && !edts[i].page_only && VALID_ID(edts[i].stpid) &&
                ENT_PARENT(edts[i].stpid) == inform->id)
                GEN_RAISE(edt_set_title(i));
        return E_OK;
    case DML_ENT_TYPE_STP:
    case DML_ENT_TYPE_SYM:
        GEN_RAISE(edt__data_find_stp(inform->id, &edt_num));
        if (edt_num < 0)
            return E_OK;
        if (inform->act == DML_INFORM_DELETING)
            GEN_RAISE(edt__data_close(edt_num));
        else if (inform->act == DML_INFORM_CHANGED)
            GEN_RAISE(edt_set_title(edt_num));
        else if (inform->act != DML_INFORM_CREATED) {
            int oper = inform->act;
            GEN_ASSERT(oper & 0, EDT_DATA_STATUS_ARG);
        }
        return E_OK;
    default: /* a layer */
        GEN_RAISE(edt__data_find_stp(inform->parent, &edt_num));
        if (edt_num >= 0)
            GEN_RAISE(edt__lyr_inform(edt_num, inform->id, inform->act));
        return E_OK;
    }
}

/* The matrix notices: the editors of the changed steps refresh their layer lists. */
static int edt_data_lst_inform(int inform_type, int, const dml_lst_ids_struc *stpids)
{
    if (inform_type != 0)
        GEN_ASSERT(inform_type & 0, EDT_DATA_STATUS_ARG);
    int shown[EDT_MAX_EDITORS];
    int num = 0;
    for (int i = 0; stpids && i < stpids->count; i++) {
        int edt_num = -1;
        GEN_RAISE(edt__data_find_stp(stpids->items[i], &edt_num));
        if (edt_num >= 0 && num < EDT_MAX_EDITORS)
            shown[num++] = stpids->items[i];
    }
    if (num > 0)
        GEN_RAISE(edt__stp_refresh_editors(shown, num));
    return E_OK;
}

/* ---- start-up ---- */

/* edt__data_init
 *     Starts the module once: the resources (unless skipped), the editor
 *     window and sub-panel modules, the registered routines, all records
 *     reset, the marker folder, the negative-data pixmap and the listeners. */
int edt__data_init(int skip_resources, void *sp_rtn, edt_save_rtn save_rtn, void *win_rtn1, void *win_rtn2,
                   void *win_rtn3, edt_lst_refresh_rtn lst_refresh_rtn, int value, edt_get_job_rtn get_job_rtn)
{
    const char *epath = csn__ver_get_epath();
    char buf[LEN_PATH + 1];
    if (!skip_resources) {
        std::snprintf(buf, sizeof(buf), "%s/all/error.snd", epath ? epath : "");
        gen_arg_struc sound[2] = {{"Gen_fsNaudioPath", "/dev/audioIU"}, {"Gen_fsNsoundPath", buf}};
        gen__err_sound_init(sound, 2);
        char errs[LEN_PATH + 1];
        std::snprintf(errs, sizeof(errs), "%s/all/%s", epath ? epath : "", "errs");
        GEN_RAISE(gen__err_load(errs, "*errs"));
        GEN_RAISE(gui__xm_init(0, 128));
        static char pixmaps[LEN_PATH + 1];
        std::snprintf(pixmaps, sizeof(pixmaps), "%s/all/pixmaps", epath ? epath : "");
        const gen_arg_struc x_args[1] = {{"Gui_xNpixmapsDir", pixmaps}};
        GEN_RAISE(gui__x_set_args(x_args, 1));
        static char print_prog[LEN_PATH + 1];
        GEN_RAISE(csn__fwutil_get_path(0, "hooks/lp_prog", print_prog, LEN_PATH + 1));
        GEN_RAISE(gui__page_init(nullptr, print_prog));
    }
    if (win_rtns.init)
        GEN_RAISE(win_rtns.init());
    GEN_RAISE(edt__sp_init(sp_rtn));
    GEN_RAISE(gdm__eda_set_edt_rtns(edt__data_find_stp, edt_data_view));
    GEN_RAISE(gdm__etr_set_edt_rtns(edt__data_find_stp, edt__data_units));
    lst_refresh = lst_refresh_rtn;
    get_job = get_job_rtn;
    for (int i = 0; i < EDT_MAX_EDITORS; i++)
        edt_reset(&edts[i]);
    std::snprintf(buf, sizeof(buf), "%s/all/markers", epath ? epath : "");
    const gen_arg_struc mrk_args[1] = {{"Edt_gdispNmrkDir", buf}};
    GEN_RAISE(edt__gdisp_set_mrk_dir(mrk_args, 1));
    GEN_RAISE(edt__gdisp_load_neg_pixmap());
    GEN_RAISE(edt__gdisp_marker_icons());
    GEN_RAISE(dml__lst_add_change_cb(edt_data_lst_inform, 0));
    GEN_RAISE(dml__data_inform_add(edt_data_inform));
    save_act_rtn = save_rtn;
    if (win_rtns.set_callbacks)
        GEN_RAISE(win_rtns.set_callbacks(win_rtn1, win_rtn2, win_rtn3));
    if (win_rtns.set_value)
        GEN_RAISE(win_rtns.set_value(value));
    scr__main_set_mouse_inp_cb(nullptr);
    return E_OK;
}

/* ---- opening and closing ---- */

/* The units of a new editor: inch without a value or for "inch", else mm. */
static int edt_def_units(void)
{
    const char *val = nullptr;
    bool found = false;
    if (gen__cfg_get("get_def_units", &val, &found) != E_OK || !found || !L_PTR(val) || val[0] == '\0')
        return 0;
    return strcasecmp(val, "inch") == 0 ? 0 : 1;
}

/* The component outline mode of a new editor: Body 0, Envelope 1, T-Envelope 2. */
static int edt_def_outline(void)
{
    const char *val = nullptr;
    bool found = false;
    if (gen__cfg_get("edt_comp_default_outline", &val, &found) != E_OK || !found || !L_PTR(val))
        return 0;
    if (strcasecmp(val, "Envelope") == 0)
        return 1;
    if (strcasecmp(val, "T-Envelope") == 0)
        return 2;
    return 0;
}

/* Releases a record taken by an opening that failed before its window. */
static int edt_open_undo(edt_struc *edt, int status)
{
    if (edt->temp_stpid != NULL_DID && IS_STP(edt->temp_stpid))
        dml__data_delete(edt->temp_stpid);
    if (edt->lyrs)
        GEN_FREE(edt->lyrs);
    edt__data_free(edt);
    edt_reset(edt);
    return status;
}

/* Runs one of the editor's own commands with one option field set. */
static int edt_own_command(int edt_num, const char *comm, const char *field, int value)
{
    if (win_rtns.set_args)
        GEN_RAISE(win_rtns.set_args(edt_num, comm, 1, field, EDT_ARG_OPTION, value));
    if (win_rtns.exec) {
        GEN_RAISE(win_rtns.exec(edt_num, comm));
        GEN_RAISE(win_rtns.exec(edt_num, comm));
    }
    return E_OK;
}

/* The steps of an opening after the record holds its window. */
static int edt_open_finish(edt_struc *edt, int units, int outline)
{
    int num = edt->num;
    edt->page_only = 0;
    if (win_rtns.register_editor)
        GEN_RAISE(win_rtns.register_editor(num));
    if (!csn__ver_is_view_only(0)) {
        GEN_RAISE(edt__fdrc_init(num));
        GEN_RAISE(edt__fedit_init(num));
        GEN_RAISE(edt__int_init(num));
    }
    GEN_RAISE(edt__ffilter_init(num));
    GEN_RAISE(edt__fselect_init(num));
    GEN_RAISE(edt__fselect_g_init(num));
    GEN_RAISE(edt__efilter_init(num));
    GEN_RAISE(edt__eda_init(num));
    edt->sym_popup_page = -1;
    edt->lyr_list_stpid = -1;
    edt->lyr_view_num = -1;
    edt->lyr_view_page = -1;
    GEN_RAISE(edt_own_command(num, "units", "type", units));
    GEN_RAISE(edt_own_command(num, "display_comp_outline_mode", "mode", outline));
    int jobid = NULL_DID;
    dml_data_arg job_arg = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(edt->stpid, &job_arg, 1));
    GEN_RAISE(edt__mess_job_line(num, jobid));
    return E_OK;
}

/* edt__data_open
 *     Opens an editor on an entity (stpid, or the step named in the job) in
 *     window mode 0 (none), 1 (a window) or 3 (page only), or shows the editor
 *     that shows it already. *edt_num_p is the editor number. Returns 0,
 *     120001, 120004 when all records are in use, 120007, or a callee's status. */
int edt__data_open(int stpid, const char *job, const char *job_dir, const char *stp_name, int type, int mode,
                   void *parent, const char *class_name, const char *title, int iconic, int *edt_num_p)
{
    GEN_ASSERT(L_PTR (edt_num_p), EDT_DATA_STATUS_ARG);
    int units = edt_def_units();
    int outline = edt_def_outline();
    *edt_num_p = -1;
    int num = -1;
    for (int i = 0; i < EDT_MAX_EDITORS && num < 0; i++)
        if (edts[i].stpid == NULL_DID)
            num = i;
    if (num < 0) {
        GEN_TRACE();
        return EDT_DATA_STATUS_FULL;
    }
    edt_struc *edt = &edts[num];
    edt_reset(edt);
    edt__opening_recs_end(num);
    if (mode == 3) {
        edt->num = num;
        edt->stpid = stpid;
        edt->page_only = 1;
        *edt_num_p = num;
        GEN_RAISE(edt__gpage_init_page_struc(num));
        GEN_RAISE(edt__eda_init(num));
        return E_OK;
    }
    if (stpid == NULL_DID) {
        int status = edt__db_open_stp(job, job_dir, stp_name, type, &stpid);
        if (status != E_OK) {
            GEN_TRACE();
            return edt_open_undo(edt, status);
        }
    }
    int shown = -1;
    GEN_RAISE(edt__data_find_stp(stpid, &shown));
    if (shown >= 0 && !edts[shown].page_only) {
        if (win_rtns.show)
            GEN_RAISE(win_rtns.show(shown));
        *edt_num_p = shown;
        return E_OK;
    }
    if (shown >= 0) {
        num = shown;
        edt = &edts[num];
    }
    edt->num = num;
    edt->stpid = stpid;

    edt->opening = 1;
    dml_id_list_struc kids = {nullptr, 0};
    int status = dml__data_children_get(stpid, &kids);
    for (int i = 0; status == E_OK && i < kids.num_ids; i++) {
        int c = kids.ids[i];
        if (IS_LYR(c) && !dml_table[c].temporary)
            status = edt__lyr_add(num, c, 1);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    if (status != E_OK) {
        GEN_TRACE();
        return edt_open_undo(edt, status);
    }

    int jobid = NULL_DID;
    dml_data_arg arg = DML_ARG("jobid", &jobid);
    status = dml__data_get(stpid, &arg, 1);
    if (status == E_OK) {
        temp_counter++;
        char name[LEN_NAME + 1];
        std::snprintf(name, sizeof(name), "%s-%d", EDT_TEMP_STP_NAME, temp_counter);
        status = dml__data_create(DML_ENT_TYPE_STP, name, jobid, 1, &edt->temp_stpid);
    }
    if (status != E_OK) {
        GEN_TRACE();
        return edt_open_undo(edt, status);
    }

    edt->message = (char *)GEN_CALLOC(EDT_MESSAGE_LEN + 1, 1);
    if (!GEN_CHECK(edt->message != NULL))
        return edt_open_undo(edt, EDT_DATA_STATUS_ALLOC);
    edt->symbol_name = (char *)GEN_CALLOC(LEN_NAME + 1, 1);
    if (!GEN_CHECK(edt->symbol_name != NULL))
        return edt_open_undo(edt, EDT_DATA_STATUS_ALLOC);

    if (mode != 0 && win_rtns.create_window) {
        status = win_rtns.create_window(num, parent, class_name, title, iconic);
        if (status != E_OK) {
            GEN_TRACE();
            return edt_open_undo(edt, status);
        }
    }

    status = edt_open_finish(edt, units, outline);
    edt->opening = 0;
    if (status != E_OK) {
        GEN_TRACE();
        edt__data_close(num);
        return status;
    }
    *edt_num_p = num;
    return E_OK;
}

/* Releases the full system's entries of a record through their stubs. */
static int edt_full_release(edt_struc *edt)
{
    for (int i = 0; i < edt->chk.num; i++)
        if (edt->chk.active && edt->chk.active[i])
            GEN_RAISE(edt__chk_release(edt->num, i));
    for (int i = 0; i < edt->cres.num; i++)
        if (edt->cres.active && edt->cres.active[i])
            GEN_RAISE(edt__cres_close(edt->num, i));
    if (edt->fill_edit)
        GEN_RAISE(edt__fill_edit_free(edt->num));
    for (edt_full_entries_struc *e : {&edt->chk, &edt->cres}) {
        if (e->active)
            GEN_FREE(e->active);
        e->active = nullptr;
        e->num = 0;
    }
    if (edt->fill_edit)
        GEN_FREE(edt->fill_edit);
    edt->fill_edit = nullptr;
    if (edt->edit_flag)
        GEN_RAISE(edt__fedit_free(edt->num));
    return E_OK;
}

/* edt__data_close
 *     Closes an editor and frees its record: command group, layer table, the
 *     editing modules' state, window and popups, then the temporary step. A
 *     failing report-page close is returned after the record is released. */
int edt__data_close(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_DATA_STATUS_ARG);
    if (win_rtns.unregister_editor)
        GEN_RAISE(win_rtns.unregister_editor(edt_num));
    if (edt->lyrs)
        GEN_FREE(edt->lyrs);
    edt->lyrs = nullptr;
    edt->num_lyrs = 0;
    GEN_RAISE(edt_full_release(edt));
    GEN_RAISE(edt__ffilter_free(edt_num));
    GEN_RAISE(edt__fselect_free(edt_num));
    GEN_RAISE(edt__fselect_buffer_ed_free(edt_num));
    GEN_RAISE(edt__fsingle_free(edt_num));
    GEN_RAISE(edt__fatr_free(edt_num));
    GEN_RAISE(edt__sp_free(edt_num));
    GEN_RAISE(edt__stp_fill_free(edt_num));
    GEN_RAISE(edt__lyr_reg_free(edt_num));
    if (win_rtns.close)
        GEN_RAISE(win_rtns.close(edt_num));
    GEN_RAISE(edt__eda_free(edt_num));
    GEN_RAISE(edt__eda_bom_free(edt_num));
    GEN_RAISE(edt__stp_free(edt_num));
    GEN_RAISE(edt__stp_prof_free(edt_num));
    GEN_RAISE(edt__stp_auto_sr_free(edt_num));
    GEN_RAISE(edt__notes_free(edt_num));
    if (!csn__ver_is_view_only(0))
        GEN_RAISE(edt__int_free(edt_num));
    if (edt->sym_popup_page >= 0) {
        GEN_RAISE(gdm__fsym_sel_popup_close(edt->sym_popup_page));
        edt->sym_popup_page = -1;
    }
    GEN_RAISE(edt__compxtr_free(edt_num));
    GEN_RAISE(edt__viewer_free(edt_num));
    /* the temporary step goes once every module has freed its record of
     * this opening, which the modules tell by it */
    if (edt->temp_stpid != NULL_DID) {
        if (IS_STP(edt->temp_stpid) && dml_table[edt->temp_stpid].temporary)
            GEN_RAISE(dml__data_delete(edt->temp_stpid));
        edt->temp_stpid = NULL_DID;
    }
    /* the report page is closed last; the record is released whatever it says */
    int status = E_OK;
    if (L_PTR(edt->report_page) && *edt->report_page != -1)
        status = gdm__tpl_report_close(*edt->report_page);
    edt__data_free(edt);
    edt__gdi_free(edt_num);
    edt__opening_recs_end(edt_num);
    edt_reset(edt);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__data_free
 *     Frees the message and symbol-name buffers and the work structures of a
 *     record, setting each to null; the record stays as it is otherwise. */
int edt__data_free(edt_struc *edt)
{
    GEN_ASSERT(L_PTR (edt), EDT_DATA_STATUS_ARG);
    if (edt->message)
        GEN_FREE(edt->message);
    edt->message = nullptr;
    if (edt->symbol_name)
        GEN_FREE(edt->symbol_name);
    edt->symbol_name = nullptr;
    if (edt->g.dim.p2p_pnts)
        GEN_FREE(edt->g.dim.p2p_pnts);
    edt->g.dim.p2p_pnts = nullptr;
    edt->g.dim.p2p_num_pnts = 0;
    for (mat_point_struc **pp : {&edt->g.clip.p, &edt->g.clip.xy_p}) {
        if (*pp)
            GEN_FREE(*pp);
        *pp = nullptr;
    }
    edt->g.clip.num_p = edt->g.clip.num_xy = 0;
    for (void *&w : edt->work) {
        if (w)
            GEN_FREE(w);
        w = nullptr;
    }
    if (edt->g.drl_spans.items)
        GEN_FREE(edt->g.drl_spans.items);
    edt->g.drl_spans = edt_drl_spans_struc{};
    edt__lyr_n2l_free(edt);
    return E_OK;
}

/* edt__data_free_num
 *     edt__data_free of an editor in use. */
int edt__data_free_num(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_DATA_STATUS_ARG);
    GEN_RAISE(edt__data_free(edt));
    return E_OK;
}

/* ---- accessors ---- */

/* edt__data_find_stp
 *     The editor that shows an entity, -1 when none or for the id -1. */
int edt__data_find_stp(int stpid, int *edt_num_p)
{
    GEN_ASSERT(L_PTR (edt_num_p), EDT_DATA_STATUS_ARG);
    *edt_num_p = -1;
    if (stpid == NULL_DID)
        return E_OK;
    for (int i = 0; i < EDT_MAX_EDITORS; i++)
        if (edts[i].stpid == stpid) {
            *edt_num_p = i;
            break;
        }
    return E_OK;
}

int edt__data_stpid(int edt_num, int *stpid)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (stpid), EDT_DATA_STATUS_ARG);
    *stpid = edt->stpid;
    return E_OK;
}

int edt__data_is_sym(int edt_num, int *is_sym_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_DATA_STATUS_ARG);
    int type = -1;
    dml_data_arg arg = DML_ARG("type", &type);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    if (L_PTR(is_sym_p))
        *is_sym_p = type == DML_ENT_TYPE_SYM;
    return E_OK;
}

int edt__data_units(int edt_num, int *units_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (units_p), EDT_DATA_STATUS_ARG);
    *units_p = edt->units;
    return E_OK;
}

/* edt__data_exists
 *     Whether a record is in use, and then its units; a free record is no error. */
int edt__data_exists(int edt_num, int *exists_p, int *units_p)
{
    GEN_ASSERT(IS_BOUNDED(edt_num, EDT_MAX_EDITORS) && L_PTR (exists_p), EDT_DATA_STATUS_ARG);
    edt_struc *edt = edt__data_rec(edt_num);
    *exists_p = edt != nullptr;
    if (edt && L_PTR(units_p))
        *units_p = edt->units;
    return E_OK;
}

int edt__data_max_disp_lyrs(int edt_num, int *max_disp_lyrs_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (max_disp_lyrs_p), EDT_DATA_STATUS_ARG);
    *max_disp_lyrs_p = edt->max_disp_lyrs;
    return E_OK;
}

int edt__data_min_brush(int edt_num, int *min_brush)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (min_brush), EDT_DATA_STATUS_ARG);
    *min_brush = edt->min_brush;
    return E_OK;
}

int edt__data_pv_gd(int edt_num, int pv_num, int *gd)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (gd) && IS_BOUNDED(pv_num, EDT_MAX_DA), EDT_DATA_STATUS_ARG);
    *gd = edt->main_da[pv_num].gd;
    return E_OK;
}

int edt__data_temp_counter(void)
{
    return temp_counter;
}

/* ---- limits of the edited step ---- */

/* edt__data_limits
 *     The layers' limits, the datum, the step's profile and the profiles
 *     of the first and last repeat of each step-and-repeat line, grown by
 *     5 % on each side (one inch where 5 % of a side is not above 0). */
int edt__data_limits(int edt_num, mat_limits_struc *limits)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (limits), EDT_DATA_STATUS_ARG);
    dml__data_limits_init(limits);
    for (int i = 0; i < edt->num_lyrs; i++) {
        int lyrid = edt->lyrs[i].lyrid;
        int num_ext = 0;
        GEN_RAISE(dml__fatr_val_extended(lyrid, &num_ext));
        mat_limits_struc box;
        if (num_ext > 0)
            GEN_RAISE(dml__f_lyr_limits_ext(lyrid, &box));
        else
            GEN_RAISE(dml__f_lyr_limits(lyrid, &box));
        if (box.x_min <= box.x_max)
            GEN_RAISE(mat__trans_limits_union(&box, limits));
    }
    int x_datum = 0, y_datum = 0;
    dml_data_arg datum[2] = {DML_ARG("x_datum", &x_datum), DML_ARG("y_datum", &y_datum)};
    GEN_RAISE(dml__data_get(edt->stpid, datum, 2));
    mat_point_struc d = {x_datum, y_datum};
    GEN_RAISE(mat__trans_limits_add_point(limits, &d));
    /* the profile is there before any layer is read: the board is shown
     * whole from the start */
    mat_limits_struc own;
    GEN_RAISE(dml__stp_prf_limits(edt->stpid, &own));
    if (own.x_min < own.x_max || own.y_min < own.y_max)
        GEN_RAISE(mat__trans_limits_union(&own, limits));

    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg arg = DML_ARG("sr", &sr);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    int status = E_OK;
    for (int line = 0; status == E_OK && line < sr.num_s; line++) {
        const dml_sr_line_struc &s = sr.s[line];
        mat_limits_struc prf;
        status = dml__stp_prf_limits(s.id, &prf);
        if (status != E_OK || prf.x_min >= prf.x_max || s.nx < 1 || s.ny < 1)
            continue;
        int sid = NULL_DID;
        mat_trans_struc trans;
        mat_limits_struc first, last;
        status = dml__stp_sr_trans(edt->stpid, line, 0, 0, &sid, &trans, &first);
        if (status == E_OK)
            status = dml__stp_sr_trans(edt->stpid, line, s.nx - 1, s.ny - 1, &sid, &trans, &last);
        if (status == E_OK)
            status = mat__trans_limits_union(&first, limits);
        if (status == E_OK)
            status = mat__trans_limits_union(&last, limits);
    }
    if (sr.s)
        GEN_FREE(sr.s);
    GEN_RAISE(status);
    double gx = 0.05 * ((double)limits->x_max - limits->x_min);
    double gy = 0.05 * ((double)limits->y_max - limits->y_min);
    int dx = gx > 0 ? (int)std::lround(gx) : DML_UNITS_PER_INCH;
    int dy = gy > 0 ? (int)std::lround(gy) : DML_UNITS_PER_INCH;
    GEN_RAISE(mat__trans_limits_grow(limits, dx, dy));
    return E_OK;
}

/* edt__data_sym_find
 *     A symbol name looked up for the edited step in the editor's units. */
int edt__data_sym_find(int edt_num, const char *sym_name, int *sym_type, int *sym)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (sym_name), EDT_DATA_STATUS_ARG);
    GEN_RAISE(dml__fsym_get_by_name(edt->stpid, sym_name, edt->units, 0, sym_type, sym));
    return E_OK;
}

/* ---- lists and registered routines ---- */

/* edt__data_list
 *     A new array of 50 numbers whose first *entries_num_p are the editors in use. */
int edt__data_list(int *entries_num_p, int **edt_num_p)
{
    GEN_ASSERT(L_PTR (entries_num_p) && L_PTR (edt_num_p), EDT_DATA_STATUS_ARG);
    int *edt_num = (int *)GEN_CALLOC(EDT_MAX_EDITORS, sizeof(int));
    GEN_ASSERT(edt_num != NULL, EDT_DATA_STATUS_ALLOC);
    *entries_num_p = 0;
    for (int i = 0; i < EDT_MAX_EDITORS; i++)
        if (edts[i].stpid != NULL_DID)
            edt_num[(*entries_num_p)++] = i;
    *edt_num_p = edt_num;
    return E_OK;
}

/* edt__data_job_editors
 *     Names and numbers of the open editors whose entity belongs to a job
 *     (two new arrays, names new texts). */
int edt__data_job_editors(const char *job, char ***stp_names_p, int **edt_nums_p, int *num_p)
{
    GEN_ASSERT(L_PTR (job) && L_PTR (stp_names_p) && L_PTR (edt_nums_p) && L_PTR (num_p), EDT_DATA_STATUS_ARG);
    *stp_names_p = nullptr;
    *edt_nums_p = nullptr;
    *num_p = 0;
    int32_t exists = 0;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_JOB, job, NULL_DID, 0, &exists, &jobid));
    if (!exists) {
        gen__log_report("ERROR", "job does not exist - %s", job);
        GEN_TRACE();
        return EDT_DATA_STATUS_NO_JOB;
    }
    char **names = nullptr;
    int *nums = nullptr;
    int n = 0;
    for (int i = 0; i < EDT_MAX_EDITORS; i++) {
        if (edts[i].stpid == NULL_DID || !VALID_ID(edts[i].stpid) || ENT_PARENT(edts[i].stpid) != jobid)
            continue;
        void *_new_buf = GEN_REALLOC(names, (size_t)(n + 1) * sizeof(char *));
        void *_new_nums = _new_buf ? GEN_REALLOC(nums, (size_t)(n + 1) * sizeof(int)) : nullptr;
        if (_new_buf)
            names = (char **)_new_buf;
        if (_new_nums)
            nums = (int *)_new_nums;
        if (!_new_buf || !_new_nums) {
            for (int k = 0; k < n; k++)
                GEN_FREE(names[k]);
            if (names)
                GEN_FREE(names);
            if (nums)
                GEN_FREE(nums);
            GEN_ASSERT(L_PTR(_new_buf) && L_PTR(_new_nums), EDT_DATA_STATUS_ARG);
        }
        const char *name = dml_table[edts[i].stpid].name;
        size_t len = STRLEN(name);
        names[n] = (char *)GEN_MALLOC(len + 1);
        if (names[n])
            std::memcpy(names[n], name ? name : "", len + 1);
        nums[n] = i;
        n++;
    }
    *stp_names_p = names;
    *edt_nums_p = nums;
    *num_p = n;
    return E_OK;
}

int edt__data_get_job(const char *job, int *jobid_p)
{
    GEN_ASSERT(L_PTR (get_job), EDT_DATA_STATUS_ARG);
    GEN_RAISE(get_job(job, jobid_p));
    return E_OK;
}

/* edt__data_job_lst_refresh
 *     The job-list refresh routine called with the matrix of an entity's job. */
int edt__data_job_lst_refresh(int id)
{
    int lstid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_lstid", &lstid);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    if (lstid == NULL_DID)
        return E_OK;
    GEN_ASSERT(L_PTR (lst_refresh), EDT_DATA_STATUS_ARG);
    GEN_RAISE(lst_refresh(lstid));
    return E_OK;
}

int edt__data_save_act(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (save_act_rtn), EDT_DATA_STATUS_ARG);
    GEN_RAISE(save_act_rtn(edt->page, edt->stpid));
    return E_OK;
}
