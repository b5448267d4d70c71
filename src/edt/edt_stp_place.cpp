/* edt_stp_place.cpp
 *     The step-and-repeat placement state (mouse state 108): the profile
 *     outlines of every repeat of one line of the step's table follow the
 *     pointer as rubber-band lines; button 1 hands the new anchor to the
 *     full system's change operation, button 2 cancels. */
#include "edt.h"

#include "gui.h"

#include <cstring>

namespace {

struct outline_ctx {
    int edt_num;
    edt_stp_state_struc *st;
};

/* The table line of the placement, read from the step's table. */
int place_line(int edt_num, edt_struc *edt, int line, dml_sr_line_struc *s)
{
    (void)edt_num;
    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg arg = DML_ARG("sr", &sr);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    const bool inside = line >= 0 && line < sr.num_s;
    if (inside)
        *s = sr.s[line];
    if (sr.s)
        GEN_FREE(sr.s);
    GEN_ASSERT(inside, EDT_STP_STATUS_ARG);
    return E_OK;
}

/* The angle of a line in degrees: the free angle or the quarter turns. */
double line_degrees(const dml_sr_line_struc &s)
{
    return s.orient == -1 ? s.angle * 180.0 / 3.14159265358979323846 : 90.0 * s.orient;
}

} // namespace

/* edt__stp_sr_place_start
 *     Enters state 108 for a line of the table and draws its outlines at the
 *     anchor; a line outside the table rings the bell. */
int edt__stp_sr_place_start(int edt_num, int line)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st), EDT_STP_STATUS_ARG);
    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg arg = DML_ARG("sr", &sr);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    const int num_s = sr.num_s;
    if (sr.s)
        GEN_FREE(sr.s);
    if (line < 0 || line >= num_s) {
        edt__gdi_beep(50);
        return E_OK;
    }
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 108));
    dml_sr_line_struc s{};
    GEN_RAISE(place_line(edt_num, edt, line, &s));
    st->sr_place.active = 1;
    st->sr_place.line = line;
    st->sr_place.x = s.x;
    st->sr_place.y = s.y;
    GEN_RAISE(edt__stp_sr_place_mark(edt_num, 1));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__stp_sr_place_feedback(edt_num, 0));
    GEN_RAISE(edt__stp_sr_place_prompt(edt_num));
    return E_OK;
}

/* edt__stp_sr_place_prompt
 *     The guide line, with the line's anchor as its coordinate. */
int edt__stp_sr_place_prompt(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st), EDT_STP_STATUS_ARG);
    const char *label = "<M1> - Select step & repeat position<M2> - cancel operation";
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (st->sr_place.line < 0) {
        if (win->guide)
            GEN_RAISE(win->guide(edt_num, label));
        return E_OK;
    }
    dml_sr_line_struc s{};
    GEN_RAISE(place_line(edt_num, edt, st->sr_place.line, &s));
    if (win->set_guide)
        GEN_RAISE(win->set_guide(edt_num, label, 1, 1, 1, s.x, s.y));
    return E_OK;
}

/* edt__stp_sr_place_motion
 *     The outlines follow the pointer. */
int edt__stp_sr_place_motion(int edt_num, int gd, int clicks, int x, int y)
{
    (void)gd, (void)clicks;
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(st), EDT_STP_STATUS_ARG);
    st->sr_place.x = x;
    st->sr_place.y = y;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__stp_sr_place_feedback(edt_num, 0));
    return E_OK;
}

/* edt__stp_sr_place_feedback
 *     The line's outlines moved from its anchor to the pointer. */
int edt__stp_sr_place_feedback(int edt_num, int mode)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st), EDT_STP_STATUS_ARG);
    if (st->sr_place.line < 0)
        return E_OK;
    dml_sr_line_struc s{};
    GEN_RAISE(place_line(edt_num, edt, st->sr_place.line, &s));
    const int line = st->sr_place.line;
    GEN_RAISE(edt__stp_sr_outline_draw(edt_num, &line, 1, st->sr_place.x - s.x, st->sr_place.y - s.y, mode));
    return E_OK;
}

/* edt__stp_sr_place_press
 *     Button 1: the snapped point goes back to the caller, the window's
 *     mouse mode is restored (which ends the state) and the line with the
 *     new anchor goes to the change operation. Button 2 only restores the
 *     mouse mode. */
int edt__stp_sr_place_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                            int *consumed)
{
    (void)clicks, (void)modifiers, (void)consumed;
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st) && L_PTR(x) && L_PTR(y), EDT_STP_STATUS_ARG);
    if (button == 2) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
    const int line = st->sr_place.line;
    GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    dml_sr_line_struc s{};
    GEN_RAISE(place_line(edt_num, edt, line, &s));
    char stp_name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(s.id, stp_name));
    GEN_RAISE(edt__comm_sr_tab_change_exec_hxtv7(edt_num, stp_name, line, *x, *y, s.nx, s.ny, s.dx, s.dy,
                                                 line_degrees(s), s.mirror, s.flip));
    return E_OK;
}

/* edt__stp_sr_place_end
 *     Leaving the state: the row unmarked, the rubber band cleared. */
int edt__stp_sr_place_end(int edt_num)
{
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(st), EDT_STP_STATUS_ARG);
    GEN_RAISE(edt__stp_sr_place_mark(edt_num, 0));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    st->sr_place.active = 0;
    return E_OK;
}

/* edt__stp_sr_place_cancel
 *     Leaves state 108 when the editor is in it. */
int edt__stp_sr_place_cancel(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    if (edt->mouse_state == 108)
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    return E_OK;
}

/* edt__stp_sr_place_mark
 *     While placing, the placed row's "st_xy" shows as editable (1) or
 *     read-only (0). */
int edt__stp_sr_place_mark(int edt_num, int flag)
{
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(st), EDT_STP_STATUS_ARG);
    if (!st->sr_place.active)
        return E_OK;
    const int line = st->sr_place.line;
    if (line < 0 || line >= st->sr_tab.num_st)
        return E_OK;
    GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, st->sr_tab.rows[line].page, "st_xy", flag));
    return E_OK;
}

/* edt__stp_sr_outline_draw
 *     The profile outlines of every repeat of the listed lines (with their
 *     nested steps) moved by (dx, dy), as rubber-band lines in the mode. */
int edt__stp_sr_outline_draw(int edt_num, const int *lines, int num_lines, int dx, int dy, int mode)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st) && L_PTR(lines) && num_lines >= 1, EDT_STP_STATUS_ARG);
    dml_sr_struc sr = {nullptr, 0};
    dml_data_arg arg = DML_ARG("sr", &sr);
    GEN_RAISE(dml__data_get(edt->stpid, &arg, 1));
    int status = E_OK;
    for (int i = 0; status == E_OK && i < num_lines; i++) {
        const int line = lines[i];
        if (line < 0 || line >= sr.num_s) {
            gen__log_report("INTERNAL", "(line in the table) at %s %d\n", __FILE__, __LINE__);
            status = EDT_STP_STATUS_ARG;
            break;
        }
        for (int ix = 0; status == E_OK && ix < sr.s[line].nx; ix++)
            for (int iy = 0; status == E_OK && iy < sr.s[line].ny; iy++) {
                int sr_stpid = NULL_DID;
                mat_trans_struc trans{};
                status = dml__stp_sr_trans(edt->stpid, line, ix, iy, &sr_stpid, &trans, nullptr);
                if (status != E_OK)
                    break;
                trans.offset.x += dx;
                trans.offset.y += dy;
                st->sr_place.trans = trans;
                st->sr_place.mode = mode;
                outline_ctx ctx{edt_num, st};
                status = dml__stp_travel(sr_stpid, 1, 0, edt__stp_sr_outline_step, &ctx);
            }
    }
    if (sr.s)
        GEN_FREE(sr.s);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__stp_sr_outline_step
 *     One visited step: its profile under the stored repeat's transform,
 *     drawn edge by edge. Never stops the travel. */
int edt__stp_sr_outline_step(int stpid, const dml_stp_trans_struc *stp_trans, void *data, char *stop)
{
    (void)stop;
    outline_ctx *ctx = (outline_ctx *)data;
    GEN_ASSERT(L_PTR(ctx) && L_PTR(stp_trans), EDT_STP_STATUS_ARG);
    mat_trans_struc trans = stp_trans->trans;
    GEN_RAISE(mat__trans_compose(&trans, &ctx->st->sr_place.trans));
    mat_simple_points_struc points{nullptr, 0};
    int exists = 0;
    GEN_RAISE(dml__stp_prf_cont(stpid, &trans, 0, &points, &exists));
    if (!exists) {
        if (points.points)
            GEN_FREE(points.points);
        return E_OK;
    }
    gui__x_refresh_level(0);
    int status = E_OK;
    for (int i = 0; status == E_OK && i + 1 < points.num; i++) {
        edt_rb_struc rb{};
        rb.type = EDT_RB_LINE;
        rb.u.line = {points.points[i].x, points.points[i].y, points.points[i + 1].x, points.points[i + 1].y, 0, 0, 0};
        status = edt__gdisp_rb_draw(ctx->edt_num, &rb, ctx->st->sr_place.mode, 0);
    }
    if (points.points)
        GEN_FREE(points.points);
    gui__x_refresh_level(1);
    GEN_RAISE(status);
    GEN_RAISE(edt__gdisp_flush_areas(ctx->edt_num, 0));
    return E_OK;
}
