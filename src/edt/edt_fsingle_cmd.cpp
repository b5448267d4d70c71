/* edt_fsingle_cmd.cpp
 *     The commands a double click of a single-feature edit state issues
 *     ("delete_feat", "move_feat" ... "pull_feat"), each naming the feature
 *     by its index and the pick point, and the component edits of the
 *     delete, move, rotate and mirror states on a component layer. */
#include "edt.h"
#include "edt_fsingle_p.h"

#include <cstring>

namespace
{

const edt_win_rtns_struc *win_of(int edt_num, edt_fsingle_state_struc **s_p)
{
    *s_p = edt_fsingle_rec(edt_num) ? edt__fsingle_state(edt_num) : nullptr;
    const edt_win_rtns_struc *w = edt__data_win_rtns();
    return *s_p && w && w->set_args && w->exec ? w : nullptr;
}

#define WIN(w, s, n)                                                                                                   \
    edt_fsingle_state_struc *s = nullptr;                                                                              \
    const edt_win_rtns_struc *w = win_of(n, &s);                                                                       \
    if (!w)                                                                                                            \
    return FSINGLE_BAD("L_PTR (edt)")

int run(const edt_win_rtns_struc *w, int edt_num, const char *name)
{
    GEN_RAISE(w->exec(edt_num, name));
    return E_OK;
}

/* "index", "x", "y", then "tol": the commands that carry nothing else. */
int simple(int edt_num, const char *name, int tol)
{
    WIN(w, s, edt_num);
    GEN_RAISE(w->set_args(edt_num, name, 4, "index", EDT_ARG_INT, F_IND(&s->work), "x", EDT_ARG_X, s->x, "y", EDT_ARG_Y,
                          s->y, "tol", EDT_ARG_SIZE_MIL, tol));
    GEN_RAISE(run(w, edt_num, name));
    return E_OK;
}

int moved(int edt_num, const char *name, int tol)
{
    WIN(w, s, edt_num);
    GEN_RAISE(w->set_args(edt_num, name, 6, "index", EDT_ARG_INT, F_IND(&s->work), "x", EDT_ARG_X, s->x, "y", EDT_ARG_Y,
                          s->y, "dx", EDT_ARG_SIZE, s->dx, "dy", EDT_ARG_SIZE, s->dy, "tol", EDT_ARG_SIZE_MIL, tol));
    GEN_RAISE(run(w, edt_num, name));
    return E_OK;
}

/* The current component of the editor's component page. */
void current_comp(edt_struc *edt, int *stpid, int *side, int *num)
{
    const edt_eda_page_struc *p = edt->eda_page;
    *stpid = p ? p->info_stpid : NULL_DID;
    *side = p ? p->info_side : 0;
    *num = p ? p->info_comp : -1;
}

} // namespace

int edt__fsingle_delete_cmd(int edt_num, int tol)
{
    GEN_RAISE(simple(edt_num, "delete_feat", tol));
    return E_OK;
}

int edt__fsingle_move_cmd(int edt_num, int tol)
{
    GEN_RAISE(moved(edt_num, "move_feat", tol));
    return E_OK;
}

int edt__fsingle_copy_cmd(int edt_num, int tol)
{
    GEN_RAISE(moved(edt_num, "copy_feat", tol));
    return E_OK;
}

int edt__fsingle_stretch_cmd(int edt_num, int tol)
{
    WIN(w, s, edt_num);
    const dml_f_struc &f = s->work;
    const bool arc = F_TYPE(&f) == DML_F_TYPE_ARC;
    const int xs = arc ? f.f.arc.xs : f.f.line.xs, ys = arc ? f.f.arc.ys : f.f.line.ys;
    const int xe = arc ? f.f.arc.xe : f.f.line.xe, ye = arc ? f.f.arc.ye : f.f.line.ye;
    GEN_RAISE(w->set_args(edt_num, "stretch_feat", 8, "index", EDT_ARG_INT, F_IND(&f), "x", EDT_ARG_X, s->x, "y",
                          EDT_ARG_Y, s->y, "xs", EDT_ARG_X, xs, "ys", EDT_ARG_Y, ys, "xe", EDT_ARG_X, xe, "ye",
                          EDT_ARG_Y, ye, "tol", EDT_ARG_SIZE_MIL, tol));
    GEN_RAISE(run(w, edt_num, "stretch_feat"));
    return E_OK;
}

int edt__fsingle_rotate_cmd(int edt_num)
{
    WIN(w, s, edt_num);
    GEN_RAISE(w->set_args(edt_num, "rotate_feat", 4, "index", EDT_ARG_INT, F_IND(&s->work), "x", EDT_ARG_X, s->x, "y",
                          EDT_ARG_Y, s->y, "angle", EDT_ARG_REAL, (double)(s->turns * 90)));
    GEN_RAISE(run(w, edt_num, "rotate_feat"));
    return E_OK;
}

/* Issued only when the working copy is mirrored. */
int edt__fsingle_mirror_cmd(int edt_num, int tol)
{
    edt_fsingle_state_struc *s = edt_fsingle_rec(edt_num) ? edt__fsingle_state(edt_num) : nullptr;
    if (!s)
        return FSINGLE_BAD("L_PTR (edt)");
    if (s->mirrored != 1)
        return E_OK;
    GEN_RAISE(simple(edt_num, "mirror_feat", tol));
    return E_OK;
}

int edt__fsingle_invert_cmd(int edt_num, int tol)
{
    GEN_RAISE(simple(edt_num, "invert_feat", tol));
    return E_OK;
}

int edt__fsingle_break_cmd(int edt_num, int tol)
{
    (void)tol;
    WIN(w, s, edt_num);
    GEN_RAISE(w->set_args(edt_num, "break_feat", 4, "ind", EDT_ARG_INT, F_IND(&s->work), "x", EDT_ARG_X, s->x, "y",
                          EDT_ARG_Y, s->y, "length", EDT_ARG_SIZE, s->dy));
    GEN_RAISE(run(w, edt_num, "break_feat"));
    return E_OK;
}

int edt__fsingle_pull_cmd(int edt_num, int tol)
{
    WIN(w, s, edt_num);
    const dml_f_struc &f = s->work;
    GEN_RAISE(w->set_args(edt_num, "pull_feat", 12, "index", EDT_ARG_INT, F_IND(&f), "x", EDT_ARG_X, s->x, "y",
                          EDT_ARG_Y, s->y, "x1s", EDT_ARG_X, f.f.line.xs, "y1s", EDT_ARG_Y, f.f.line.ys, "x1e",
                          EDT_ARG_X, s->x, "y1e", EDT_ARG_Y, s->y, "x2s", EDT_ARG_X, s->x, "y2s", EDT_ARG_Y, s->y,
                          "x2e", EDT_ARG_X, f.f.line.xe, "y2e", EDT_ARG_Y, f.f.line.ye, "tol", EDT_ARG_SIZE_MIL, tol));
    GEN_RAISE(run(w, edt_num, "pull_feat"));
    return E_OK;
}

/* edt__fsingle_comp_oper
 *     The component edit of the current state on the selected components:
 *     delete marks them ignored, move opens the selection's move, rotate
 *     turns each 90 degrees about its centre, mirror mirrors each. */
int edt__fsingle_comp_oper(int edt_num)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    if (!edt)
        return FSINGLE_BAD("L_PTR (edt)");
    int total = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    if (total == 0)
        return E_OK;
    fselect fs{};
    /* the move enters the selection's own mouse state: the state is taken first */
    const int state = edt->mouse_state;
    switch (state) {
    case 4:
        fs.op = 0;
        fs.u.user.act = edt__fsingle_comp_ignore_act;
        break;
    case 5:
        GEN_RAISE(edt__fselect_menu_action(edt_num, 2, 0, "menubar"));
        break;
    case 10:
    case 11:
        fs.op = 3;
        fs.u.trans.change.mode = 1;
        fs.u.trans.change.oper = state == 10 ? 1 : 2;
        fs.u.trans.change.angle = state == 10 ? 90.0 : 0.0;
        fs.u.trans.change.x_scale = fs.u.trans.change.y_scale = 1.0;
        break;
    default:
        return FSINGLE_BAD("edt->g.m.mouse_state & 0");
    }
    if (state != 5)
        GEN_RAISE(edt__fselect_apply(edt_num, &fs));
    int stpid = NULL_DID, side = 0, num = -1;
    current_comp(edt, &stpid, &side, &num);
    if (num >= 0)
        GEN_RAISE(edt__eda_comp_info_line(edt_num, stpid, side, num, nullptr, 0));
    return E_OK;
}

/* edt__fsingle_comp_ignore_act
 *     Operation 0 of the component delete on one layer: the current
 *     component gets ".comp_ignore" 1; no feature is reported changed. */
int edt__fsingle_comp_ignore_act(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *count_p)
{
    (void)fs;
    edt_struc *edt = edt_fsingle_rec(edt_num);
    if (!edt)
        return FSINGLE_BAD("L_PTR (edt)");
    if (count_p)
        *count_p = 0;
    int stpid = NULL_DID, side = 0, num = -1;
    current_comp(edt, &stpid, &side, &num);
    if (num < 0)
        return E_OK;
    (void)find_mode;
    /* the whole component layer, so that the undo puts the component back */
    GEN_RAISE(dml__data_undo_save(lyrid, edt_num, undo_id, 6, nullptr));
    dml_fatr_struc set{};
    set.num_val = 1;
    GEN_RAISE(dml__atr_name2num(stpid, ".comp_ignore", DML_ATR_MASK_COMPONENT, &set.val[0].atr_num));
    set.val[0].u.b = 1;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    GEN_RAISE(dml__eda_set_comp_atr(edaid, side, num, 0, &set));
    GEN_RAISE(edt__fselect_clear(edt_num, NULL_DID, 0, 1));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}
