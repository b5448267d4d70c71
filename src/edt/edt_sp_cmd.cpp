/* edt_sp_cmd.cpp
 *     The sub-panel run: Ok and Apply record the optimisation as "sub_pnl_"
 *     commands; their workers collect the definitions and the profile and
 *     run it: the cut analysis, the one-up step with the profile and each
 *     layer's one-up content, the step-and-repeat lines of the panel and the
 *     removal of the features the repeats now supply, under one undo step. */
#include "edt.h"
#include "gui.h"
#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#define EDT_SP_FLAT_SUFFIX ".sub.flat"

static edt_sp_question_rtn sp_question = nullptr;

static edt_struc *edt_sp_cmd_rec(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

/* edt__sp_set_question_rtn
 *     Replaces the yes/no question of Apply (null: the modal question over
 *     the popup). Returns 0. */
int edt__sp_set_question_rtn(edt_sp_question_rtn rtn)
{
    sp_question = rtn;
    return E_OK;
}

/* edt__sp_name_legal
 *     Whether a name may name a step or layer: only a-z, 0-9, "+", "-", "_"
 *     and ".", 1 to 64 characters, not "." or "..". */
bool edt__sp_name_legal(const char *name)
{
    if (!L_PTR(name))
        return false;
    size_t n = std::strlen(name);
    if (n == 0 || n > LEN_NAME || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strspn(name, GEN_LINE_ENT_CHARS) == n;
}

/* ---- Ok and Apply ---- */

/* edt__sp_cmds_issue
 *     Issues the optimisation as commands in the editor's group: the reset,
 *     one sub_pnl_sr_add per definition, the profile polygon and
 *     sub_pnl_exec. The first failing command ends the sequence. */
int edt__sp_cmds_issue(int edt_num)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (edt) && L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), EDT_SP_STATUS_ARG);
    edt_sp_struc *sp = &edt->g.sp;
    GEN_RAISE(win->exec(edt_num, "sub_pnl_sr_reset"));
    for (int i = 0; i < sp->num_s; i++) {
        const dml_sr_line_struc *s = &sp->s[i];
        GEN_RAISE(win->set_args(edt_num, "sub_pnl_sr_add", 7, "x", EDT_ARG_X, s->x, "y", EDT_ARG_Y, s->y, "nx",
                                EDT_ARG_INT, s->nx, "ny", EDT_ARG_INT, s->ny, "dx", EDT_ARG_SIZE, s->dx, "dy",
                                EDT_ARG_SIZE, s->dy, "angle", EDT_ARG_OPTION, s->orient));
        GEN_RAISE(win->exec(edt_num, "sub_pnl_sr_add"));
    }
    GEN_ASSERT(sp->num_shape > 0, EDT_SP_STATUS_ARG);
    const mat_shape_struc *first = &sp->shapes[0];
    if (first->type != MAT_SHAPE_SEG && first->type != MAT_SHAPE_CURVE)
        GEN_ASSERT(0, EDT_SP_STATUS_ARG);
    mat_point_struc ps = first->type == MAT_SHAPE_SEG ? first->s.seg.ps : first->s.curve.ps;
    GEN_RAISE(win->set_args(edt_num, "sub_pnl_poly_strt", 2, "x", EDT_ARG_X, ps.x, "y", EDT_ARG_Y, ps.y));
    GEN_RAISE(win->exec(edt_num, "sub_pnl_poly_strt"));
    for (int i = 0; i < sp->num_shape; i++) {
        const mat_shape_struc *sh = &sp->shapes[i];
        if (sh->type == MAT_SHAPE_SEG) {
            GEN_RAISE(win->set_args(edt_num, "sub_pnl_poly_seg", 2, "x", EDT_ARG_X, sh->s.seg.pe.x, "y", EDT_ARG_Y,
                                    sh->s.seg.pe.y));
            GEN_RAISE(win->exec(edt_num, "sub_pnl_poly_seg"));
        } else if (sh->type == MAT_SHAPE_CURVE) {
            const mat_curve_struc *c = &sh->s.curve;
            GEN_RAISE(win->set_args(edt_num, "sub_pnl_poly_crv", 5, "xc", EDT_ARG_X, c->pc.x, "yc", EDT_ARG_Y,
                                    c->pc.y, "xe", EDT_ARG_X, c->pe.x, "ye", EDT_ARG_Y, c->pe.y, "cw",
                                    EDT_ARG_OPTION, MAT_CURVE_IS_CW(*c) ? 0 : 1));
            GEN_RAISE(win->exec(edt_num, "sub_pnl_poly_crv"));
        } else {
            GEN_ASSERT(0, EDT_SP_STATUS_ARG);
        }
    }
    char name[EDT_SP_NAME_LEN + 1] = "";
    int stpid = NULL_DID;
    GEN_RAISE(edt__sp_step_get(edt_num, name, &stpid));
    GEN_RAISE(win->set_args(edt_num, "sub_pnl_exec", 7, "step", EDT_ARG_TEXT, name, "x_datum", EDT_ARG_X,
                            sp->x_datum, "y_datum", EDT_ARG_Y, sp->y_datum, "action", EDT_ARG_OPTION, sp->action,
                            "prf_margin", EDT_ARG_SIZE_MIL, sp->prf_margin, "keep_flat", EDT_ARG_OPTION,
                            1 - sp->keep_flat, "complete_match", EDT_ARG_OPTION, 1 - sp->complete_match));
    GEN_RAISE(win->exec(edt_num, "sub_pnl_exec"));
    return E_OK;
}

/* edt__sp_apply
 *     Ok and Apply: checks the step name, the profile and the definitions,
 *     asks before an existing step is re-created and issues the commands.
 * Returns 0, 146017 (no or illegal step name), 146010, 146013, 146018 when
 * the user declines, or a callee's status. */
int edt__sp_apply(int edt_num)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    char name[EDT_SP_NAME_LEN + 1] = "";
    int stpid = NULL_DID;
    GEN_RAISE(edt__sp_step_get(edt_num, name, &stpid));
    if (name[0] == '\0')
        return EDT_SP_STATUS_NO_STEP;
    if (!edt__sp_name_legal(name)) {
        gen__err_ext_set(EDT_SP_STATUS_NAME, gen__nls_nlst(GEN_NLS_KEY("Name : %s")), name);
        return EDT_SP_STATUS_NAME;
    }
    if (edt->g.sp.num_shape <= 0)
        return EDT_SP_STATUS_NO_PRF;
    if (edt->g.sp.num_s <= 0)
        return EDT_SP_STATUS_NO_SR;
    if (stpid != NULL_DID) {
        char question[LEN_DESC + 1];
        std::snprintf(question, sizeof(question),
                      gen__nls_nlst(GEN_NLS_KEY("Step - %s already exists. It will be deleted\nand re-created. This "
                                                "operation cannot be undone !!!")),
                      name);
        int ok = 0;
        if (sp_question)
            GEN_RAISE(sp_question(edt_num, question, &ok));
        else
            GEN_RAISE(gui__util_question(edt->g.sp.page_num, question, "Yes", "No", &ok));
        if (!ok) {
            gen__err_ext_set(EDT_SP_STATUS_DECLINED, GUI_UTIL_NO_TEXT);
            return EDT_SP_STATUS_DECLINED;
        }
    }
    GEN_RAISE(edt__sp_cmds_issue(edt_num));
    return E_OK;
}

/* edt__sp_ok
 *     Ok: Apply, then Close when it succeeded. */
int edt__sp_ok(int edt_num)
{
    GEN_RAISE(edt__sp_apply(edt_num));
    GEN_RAISE(edt__sp_close(edt_num));
    return E_OK;
}

/* ---- Workers of the collecting commands ---- */

int edt__sp_cmd_sr_reset(int edt_num)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    if (edt->g.sp.cmd_s)
        GEN_FREE(edt->g.sp.cmd_s);
    edt->g.sp.cmd_s = nullptr;
    edt->g.sp.cmd_num_s = 0;
    return E_OK;
}

int edt__sp_cmd_sr_add(int edt_num, int x, int y, int nx, int ny, int dx, int dy, int angle)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && nx >= 1 && ny >= 1 && dx >= 0 && dy >= 0 && angle >= 0 && angle <= 3,
               EDT_SP_STATUS_ARG);
    edt_sp_struc *sp = &edt->g.sp;
    void *_new_buf = GEN_REALLOC(sp->cmd_s, (size_t)(sp->cmd_num_s + 1) * sizeof(dml_sr_line_struc));
    GEN_ASSERT(L_PTR (_new_buf), EDT_SP_STATUS_ARG);
    sp->cmd_s = (dml_sr_line_struc *)_new_buf;
    dml_sr_line_struc s{};
    s.id = -1;
    s.x = x;
    s.y = y;
    s.dx = dx;
    s.dy = dy;
    s.nx = nx;
    s.ny = ny;
    s.orient = angle;
    sp->cmd_s[sp->cmd_num_s++] = s;
    return E_OK;
}

int edt__sp_cmd_poly_strt(int edt_num, int x, int y)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    if (edt->g.sp.cmd_shapes)
        GEN_FREE(edt->g.sp.cmd_shapes);
    edt->g.sp.cmd_shapes = nullptr;
    edt->g.sp.cmd_num_shape = 0;
    edt->g.sp.cmd_x = x;
    edt->g.sp.cmd_y = y;
    return E_OK;
}

/* The current end of the command polygon. */
static int edt_sp_cmd_end(const edt_sp_struc *sp, mat_point_struc *end_p)
{
    if (sp->cmd_num_shape == 0) {
        *end_p = {sp->cmd_x, sp->cmd_y};
        return E_OK;
    }
    const mat_shape_struc *last = &sp->cmd_shapes[sp->cmd_num_shape - 1];
    if (last->type == MAT_SHAPE_SEG)
        *end_p = last->s.seg.pe;
    else if (last->type == MAT_SHAPE_CURVE)
        *end_p = last->s.curve.pe;
    else
        GEN_ASSERT(0, EDT_SP_STATUS_ARG);
    return E_OK;
}

static int edt_sp_cmd_append(edt_sp_struc *sp, const mat_shape_struc *shape)
{
    void *_new_buf = GEN_REALLOC(sp->cmd_shapes, (size_t)(sp->cmd_num_shape + 1) * sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR (_new_buf), EDT_SP_STATUS_ARG);
    sp->cmd_shapes = (mat_shape_struc *)_new_buf;
    sp->cmd_shapes[sp->cmd_num_shape++] = *shape;
    return E_OK;
}

int edt__sp_cmd_poly_seg(int edt_num, int x, int y)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    mat_shape_struc sh;
    std::memset(&sh, 0, sizeof(sh));
    sh.type = MAT_SHAPE_SEG;
    GEN_RAISE(edt_sp_cmd_end(&edt->g.sp, &sh.s.seg.ps));
    sh.s.seg.pe = {x, y};
    GEN_RAISE(edt_sp_cmd_append(&edt->g.sp, &sh));
    return E_OK;
}

int edt__sp_cmd_poly_crv(int edt_num, int xc, int yc, int xe, int ye, int cw)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_SP_STATUS_ARG);
    mat_shape_struc sh;
    std::memset(&sh, 0, sizeof(sh));
    sh.type = MAT_SHAPE_CURVE;
    GEN_RAISE(edt_sp_cmd_end(&edt->g.sp, &sh.s.curve.ps));
    sh.s.curve.pe = {xe, ye};
    sh.s.curve.pc = {xc, yc};
    sh.s.curve.flags = (cw & 1) ? MAT_CURVE_CW : 0u;
    GEN_RAISE(edt_sp_cmd_append(&edt->g.sp, &sh));
    return E_OK;
}

/* ---- The one-up step ---- */

/* The one-up content of each layer, held in temporary layers of the panel
 * step until the run has succeeded. */
struct edt_sp_onup_struc {
    std::vector<int> lyrids; /* panel layers */
    std::vector<int> tmp;    /* their one-up content, datum at 0, 0 */
};

static void edt_sp_onup_free(edt_sp_onup_struc *o)
{
    for (int id : o->tmp)
        if (IS_LYR(id))
            dml__data_delete(id);
    o->tmp.clear();
    o->lyrids.clear();
}

/* Cuts each listed layer's features inside the profile grown by the margin
 * into a temporary layer, placed with the datum at 0, 0, inside the
 * progress "Cutting one-up step ...". 146020 on cancel. */
static int edt_sp_onup_cut(int edt_num, const edt_sp_ids_struc *ids, edt_sp_onup_struc *o)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    edt_sp_struc *sp = &edt->g.sp;
    mat_trans_struc t0;
    std::memset(&t0, 0, sizeof(t0));
    t0.origin = {sp->x_datum, sp->y_datum};
    gen__com_progress_show(1);
    const char *frame = GEN_NLS_KEY("Cutting one-up step ...");
    int stop = 0;
    progress_open_frame(frame, ids->num_ids, __FILE__, __LINE__, &stop);
    int status = E_OK;
    for (int i = 0; i < ids->num_ids && status == E_OK; i++) {
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        const int lyrid = ids->ids[i];
        int tmp = NULL_DID;
        status = dml__data_tmp_lyr_create(ENT_PARENT(lyrid), &tmp);
        if (status == E_OK) {
            o->lyrids.push_back(lyrid);
            o->tmp.push_back(tmp);
        }
        mat_cont_struc *area = nullptr;
        if (status == E_OK)
            status = edt__sp_area_cont(edt_num, nullptr, &area);
        ind_str list;
        dml__f_ind_str_init(&list);
        if (status == E_OK)
            status = edt__sp_feats_inside(lyrid, area, &list);
        if (area)
            mat__cont_free(area);
        if (status == E_OK && list.num_ind > 0) {
            dml_fglobal_copy_struc copy = {lyrid, tmp, DML_F_FIND_LIST, &list, &t0, nullptr, nullptr};
            status = dml__fglobal_copy(&copy);
        }
        dml__f_ind_str_free(&list);
        stop = 0;
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        if (status == E_OK && stop)
            status = EDT_SP_STATUS_CANCEL;
    }
    int ignored = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    if (status == EDT_SP_STATUS_CANCEL)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* Gives the one-up content its step: the step of the name is emptied, or
 * created, and receives the profile (datum at 0, 0) and each layer's
 * content. */
static int edt_sp_onup_place(int edt_num, const char *step, const edt_sp_onup_struc *o, int *stpid_p)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    edt_sp_struc *sp = &edt->g.sp;
    *stpid_p = NULL_DID;
    int jobid = NULL_DID;
    dml_data_arg ja = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(edt->stpid, &ja, 1));
    int32_t exists = 0;
    int stpid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, step, jobid, 0, &exists, &stpid));
    if (exists) {
        GEN_RAISE(dml__stp_clear(stpid, -1, edt_num));
        GEN_RAISE(dml__data_undo_free_tree(stpid));
    } else {
        GEN_RAISE(dml__stp_create(jobid, step, NULL_DID, &stpid));
        GEN_RAISE(dml__data_mark_changed_tree(stpid));
    }
    mat_trans_struc t0;
    std::memset(&t0, 0, sizeof(t0));
    t0.origin = {sp->x_datum, sp->y_datum};
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(edt__sp_profile_poly(sp->shapes, sp->num_shape, 0, &t0, &poly));
    GEN_ASSERT(L_PTR (poly), EDT_SP_STATUS_ARG);
    mat_cont_struc *cont = nullptr;
    int status = mat__cont_poly_to_cont(poly, 1, &cont);
    mat__poly_free(poly);
    GEN_RAISE(status);
    dml_f_struc surf;
    std::memset(&surf, 0, sizeof(surf));
    F_SET_TYPE(&surf, DML_F_TYPE_SURFACE);
    F_SURFACE_CONT(&surf) = cont;
    surf.ind = -1;
    dml_prf_set_struc prf;
    std::memset(&prf, 0, sizeof(prf));
    prf.kind = DML_PRF_SET_FEATURE;
    prf.f = &surf;
    status = dml__stp_prf_set(stpid, &prf);
    mat__cont_free(cont);
    GEN_RAISE(status);
    dml_data_arg datum[] = {DML_ARG("x_datum", 0), DML_ARG("y_datum", 0)};
    GEN_RAISE(dml__data_set(stpid, datum, 2));
    for (size_t i = 0; i < o->lyrids.size(); i++) {
        int32_t lyr_exists = 0;
        int d_lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, dml_table[o->lyrids[i]].name, stpid, 0, &lyr_exists, &d_lyrid));
        GEN_ASSERT(lyr_exists, EDT_SP_STATUS_ARG);
        GEN_RAISE(dml__f_lyr_read(d_lyrid, 0));
        GEN_RAISE(dml__fglobal_copy(o->tmp[i], d_lyrid, nullptr));
    }
    *stpid_p = stpid;
    return E_OK;
}

/* edt__sp_onup_step_cut
 *     Builds the one-up step of the name: its profile is the profile and its
 *     layers of the list receive everything inside the profile grown by the
 *     margin, with the datum at 0, 0. The content is cut aside first; an
 *     existing step is emptied only once all of it is ready. Sets *stpid_p.
 * Returns 0, 146020 on cancel, 146001 when the step lacks a listed layer,
 * or a callee's status. */
int edt__sp_onup_step_cut(int edt_num, const char *step, const edt_sp_ids_struc *ids, int *stpid_p)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (step) && L_PTR (ids) && L_PTR (stpid_p), EDT_SP_STATUS_ARG);
    *stpid_p = NULL_DID;
    edt_sp_onup_struc o;
    int status = edt_sp_onup_cut(edt_num, ids, &o);
    if (status == E_OK)
        status = edt_sp_onup_place(edt_num, step, &o, stpid_p);
    edt_sp_onup_free(&o);
    if (status == EDT_SP_STATUS_CANCEL)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* ---- The run ---- */

/* The name of a layer's flat copy; false when it is no legal name. */
static bool edt_sp_flat_name(int lyrid, char *name, size_t len)
{
    std::snprintf(name, len, "%s%s", dml_table[lyrid].name, EDT_SP_FLAT_SUFFIX);
    return std::strlen(dml_table[lyrid].name) + std::strlen(EDT_SP_FLAT_SUFFIX) < len && edt__sp_name_legal(name);
}

/* Removes the features the repeats supply from the complete layers (a flat
 * copy first with keep_flat) and empties the one-up layers of the others. */
static int edt_sp_run_final(int edt_num, int onup_stpid, int keep_flat, int undo_id, edt_sp_cut_struc *cut,
                            int num_cut)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    const char *frame = GEN_NLS_KEY("Sub-panels optimization - final ...");
    int stop = 0;
    progress_open_frame(frame, num_cut, __FILE__, __LINE__, &stop);
    /* A layer that this run rewrites as another layer's flat copy is not
     * cut by the results of its old content. */
    std::vector<uint8_t> rewritten((size_t)num_cut, 0);
    for (int i = 0; keep_flat && i < num_cut; i++) {
        char flat[LEN_NAME + 1];
        if (!cut[i].complete || !edt_sp_flat_name(cut[i].lyrid, flat, sizeof(flat)))
            continue;
        for (int j = 0; j < num_cut; j++)
            if (strcasecmp(dml_table[cut[j].lyrid].name, flat) == 0)
                rewritten[(size_t)j] = 1;
    }
    int status = E_OK;
    for (int i = 0; i < num_cut && status == E_OK; i++) {
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        const int lyrid = cut[i].lyrid;
        char name[LEN_NAME + 1];
        std::snprintf(name, sizeof(name), "%s", dml_table[lyrid].name);
        if (cut[i].complete && !rewritten[(size_t)i]) {
            if (keep_flat) {
                char flat[LEN_NAME + 1];
                edt_sp_flat_name(lyrid, flat, sizeof(flat));
                int exists = 0, flat_id = NULL_DID;
                status = dml__data_lyr_add(edt->stpid, flat, nullptr, 0, &exists, &flat_id);
                if (status == E_OK)
                    status = dml__f_lyr_read(flat_id, 0);
                if (status == E_OK)
                    status = dml__f_lyr_clear(flat_id);
                if (status == E_OK)
                    status = dml__fglobal_copy(lyrid, flat_id, nullptr);
                if (status == E_OK)
                    status = edt__lyr_modified(edt_num, flat_id);
            }
            if (status == E_OK)
                status = dml__data_undo_save(lyrid, edt_num, undo_id, 2, &cut[i].ind);
            int count = 0;
            if (status == E_OK && cut[i].ind.num_ind > 0)
                status = dml__fglobal_delete(lyrid, DML_F_FIND_LIST, &cut[i].ind, 1, &count, nullptr);
            if (status == E_OK)
                status = edt__lyr_modified(edt_num, lyrid);
        } else {
            int32_t exists = 0;
            int onup_lyrid = NULL_DID;
            status = dml__data_find(DML_ENT_TYPE_LYR, name, onup_stpid, 0, &exists, &onup_lyrid);
            if (status == E_OK && exists) {
                status = dml__f_lyr_read(onup_lyrid, 0);
                if (status == E_OK)
                    status = dml__f_lyr_clear(onup_lyrid);
            }
        }
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    }
    int ignored = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    GEN_RAISE(status);
    return E_OK;
}

/* The panel's part of the run under the open undo step: the step-and-repeat
 * lines of the one-up, then the cut of each layer. */
static int edt_sp_run_panel(int edt_num, int onup_stpid, int keep_flat, int undo_id, edt_sp_cut_struc *cut,
                            int num_cut)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    edt_sp_struc *sp = &edt->g.sp;
    for (int i = 0; i < sp->num_s; i++) {
        dml_sr_line_struc s = sp->s[i];
        s.id = onup_stpid;
        GEN_RAISE(dml__stp_sr_insert(edt->stpid, &s, -1));
    }
    GEN_RAISE(edt_sp_run_final(edt_num, onup_stpid, keep_flat, undo_id, cut, num_cut));
    return E_OK;
}

/* edt__sp_run
 *     The whole run inside the progress "Sub-panels optimization ...": the
 *     cut analysis, the complete-match check, the one-up step, and under one
 *     undo step of the editor the panel's step-and-repeat lines and the cut
 *     of each layer. Hands out the cut records (free with edt__sp_cut_free).
 * Returns 0, 146015 with "Layer : %s", 146021 with "Name : %s" for a flat
 * copy without a legal name, 146020 on cancel, or a callee's status; after
 * a failure no records are handed out, and a failure inside the undo step
 * is undone. */
int edt__sp_run(int edt_num, const char *step, int action, int keep_flat, int complete_match,
                edt_sp_cut_struc **cut_p, int *num_cut_p)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (step) && L_PTR (cut_p) && L_PTR (num_cut_p), EDT_SP_STATUS_ARG);
    *cut_p = nullptr;
    *num_cut_p = 0;
    gen__com_progress_show(1);
    const char *frame = GEN_NLS_KEY("Sub-panels optimization ...");
    int stop = 0;
    progress_open_frame(frame, 100, __FILE__, __LINE__, &stop);
    edt_sp_cut_struc *cut = nullptr;
    int num_cut = 0;
    progress_step_open(frame, 50, 0, __FILE__, __LINE__, &stop);
    int status = edt__sp_cut_analyse(edt_num, action, &cut, &num_cut);
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    for (int i = 0; status == E_OK && i < num_cut; i++) {
        char flat[LEN_NAME + 1];
        if (complete_match && !cut[i].complete) {
            gen__err_ext_set(EDT_SP_STATUS_INCOMPLETE, gen__nls_nlst(GEN_NLS_KEY("Layer : %s")),
                             dml_table[cut[i].lyrid].name);
            status = EDT_SP_STATUS_INCOMPLETE;
        } else if (keep_flat && cut[i].complete && !edt_sp_flat_name(cut[i].lyrid, flat, sizeof(flat))) {
            gen__err_ext_set(EDT_SP_STATUS_NAME, gen__nls_nlst(GEN_NLS_KEY("Name : %s")), flat);
            status = EDT_SP_STATUS_NAME;
        }
    }
    int onup = NULL_DID;
    if (status == E_OK) {
        edt_sp_ids_struc ids = {nullptr, 0};
        status = edt__sp_lyr_ids(edt_num, action, &ids);
        if (status == E_OK) {
            progress_step_open(frame, 30, 0, __FILE__, __LINE__, &stop);
            status = edt__sp_onup_step_cut(edt_num, step, &ids, &onup);
            progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        }
        edt__sp_ids_free(&ids);
    }
    int undo_id = -1;
    if (status == E_OK)
        status = dml__data_undo_open(edt_num, &undo_id);
    if (status == E_OK)
        status = dml__data_undo_save(edt->stpid, edt_num, undo_id, 0, nullptr);
    if (status == E_OK) {
        progress_step_open(frame, 20, 0, __FILE__, __LINE__, &stop);
        status = edt_sp_run_panel(edt_num, onup, keep_flat ? 1 : 0, undo_id, cut, num_cut);
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        if (status != E_OK) {
            int done = 0;
            dml__data_undo(edt_num, undo_id, nullptr, &done);
        }
    }
    int ignored = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    if (status != E_OK) {
        edt__sp_cut_free(&cut, &num_cut);
        if (status == EDT_SP_STATUS_INCOMPLETE || status == EDT_SP_STATUS_CANCEL || status == EDT_SP_STATUS_NAME)
            return status;
        GEN_RAISE(status);
    }
    *cut_p = cut;
    *num_cut_p = num_cut;
    return E_OK;
}

/* Hides the step-and-repeat Preview Popup and the Review Popup. */
static void edt_sp_hide_results(const edt_sp_struc *sp)
{
    if (sp->sr_preview_page >= 0)
        gui__page_hide(sp->sr_preview_page);
    if (sp->review_page >= 0)
        gui__page_hide(sp->review_page);
}

/* edt__sp_cmd_exec
 *     sub_pnl_exec: runs the optimisation with the command profile and
 *     definitions, the given datum, margin and options (yes flags). On
 *     success they become the popup's state (the command lists are handed
 *     over) with the run's cut records; on failure everything is as before.
 * Returns 0, 146017 (no step name or command profile, or an illegal name
 * 146021), 146013, 146019 (not a legal closed polygon), or the run's
 * status. */
int edt__sp_cmd_exec(int edt_num, const char *step, int x_datum, int y_datum, int action, int prf_margin,
                     int keep_flat, int complete_match)
{
    edt_struc *edt = edt_sp_cmd_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (step), EDT_SP_STATUS_ARG);
    edt_sp_struc *sp = &edt->g.sp;
    if (step[0] == '\0' || sp->cmd_num_shape <= 0)
        return EDT_SP_STATUS_NO_STEP;
    if (!edt__sp_name_legal(step)) {
        gen__err_ext_set(EDT_SP_STATUS_NAME, gen__nls_nlst(GEN_NLS_KEY("Name : %s")), step);
        return EDT_SP_STATUS_NAME;
    }
    if (sp->cmd_num_s <= 0)
        return EDT_SP_STATUS_NO_SR;
    unsigned char legal = 0;
    int status = mat__poly_shapes_legal(sp->cmd_shapes, sp->cmd_num_shape, 0, &legal);
    if (status != E_OK || !legal)
        return EDT_SP_STATUS_BAD_POLY;
    const edt_sp_struc kept = *sp;
    sp->shapes = sp->cmd_shapes;
    sp->num_shape = sp->cmd_num_shape;
    sp->s = sp->cmd_s;
    sp->num_s = sp->cmd_num_s;
    sp->prf_margin = prf_margin;
    sp->x_datum = x_datum;
    sp->y_datum = y_datum;
    sp->cut = nullptr;
    sp->num_cut = 0;
    edt_sp_cut_struc *cut = nullptr;
    int num_cut = 0;
    status = edt__sp_run(edt_num, step, action, keep_flat, complete_match, &cut, &num_cut);
    if (status != E_OK) {
        sp->shapes = kept.shapes;
        sp->num_shape = kept.num_shape;
        sp->s = kept.s;
        sp->num_s = kept.num_s;
        sp->prf_margin = kept.prf_margin;
        sp->x_datum = kept.x_datum;
        sp->y_datum = kept.y_datum;
        sp->cut = kept.cut;
        sp->num_cut = kept.num_cut;
        if (status == EDT_SP_STATUS_INCOMPLETE || status == EDT_SP_STATUS_CANCEL || status == EDT_SP_STATUS_NAME)
            return status;
        GEN_RAISE(status);
    }
    if (kept.shapes)
        GEN_FREE(kept.shapes);
    if (kept.s)
        GEN_FREE(kept.s);
    edt_sp_cut_struc *old_cut = kept.cut;
    int old_num = kept.num_cut;
    edt__sp_cut_free(&old_cut, &old_num);
    sp->cmd_shapes = nullptr;
    sp->cmd_num_shape = 0;
    sp->cmd_s = nullptr;
    sp->cmd_num_s = 0;
    sp->cut = cut;
    sp->num_cut = num_cut;
    edt__stp_sr_popup_units(edt_num);
    GEN_RAISE(edt__sp_popup_refresh(edt_num));
    GEN_RAISE(edt__sp_area_draw(edt_num));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    edt_sp_hide_results(sp);
    return E_OK;
}
