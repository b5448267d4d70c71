/* edt_gdi_meas.cpp
 *     The measure state of the graphic input (mouse state 2): two clicks in
 *     the main area, each point snapped by the editor's snap settings; while
 *     the second point follows the pointer a rubber-band rectangle, the line
 *     between the points and the measurement text are drawn; the result
 *     "DX=%s,DY=%s,D=%s" goes to the message line and the information page.
 *     The full system's feature, net and clearance measures keep their record
 *     fields here; their gauges are not carried by the viewer, whose measure
 *     options leave the mode at point to point. A middle click cancels. */
#include "edt.h"

#include "gui.h"

#include <algorithm>

namespace {

#define MEASURE_FONT "tbr14"

edt_opening_recs<edt_measure_struc> measures;

edt_struc *meas_edt(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr)
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
    return edt;
}

/* The record of an open editor, fresh for each opening. */
edt_measure_struc *rec_of(edt_struc *edt)
{
    return measures.of(edt, edt_measure_struc{});
}

int phase_error()
{
    gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
    return EDT_GDI_STATUS_ARG;
}

/* Rubber bands off, pick highlights cleared, back to the first pick. */
int restart(int edt_num, edt_measure_struc *m)
{
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PICK, 1));
    m->phase = 0;
    m->mode_of_prev_selection = 0;
    return E_OK;
}

int snap(int edt_num, int gd, int *x, int *y)
{
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
    return E_OK;
}

/* The place of the measurement text in main-area pixels: left of the second
 * point when the first lies left of it, below it when the first lies above,
 * always inside the window. */
int text_place(int gd, const edt_measure_struc *m, const char *text, int *x, int *y)
{
    int px1 = 0, py1 = 0, px2 = 0, py2 = 0, tw = 0, th = 0, ww = 0, wh = 0;
    GEN_RAISE(gui__x_world_to_win(gd, m->x1, m->y1, &px1, &py1));
    GEN_RAISE(gui__x_world_to_win(gd, m->x2, m->y2, &px2, &py2));
    GEN_RAISE(gui__x_text_extent(MEASURE_FONT, text, &tw, &th));
    GEN_RAISE(gui__x_get_size(gd, &ww, &wh));
    int tx = px2, ty = py2;
    if (px1 < px2)
        tx -= tw + 5;
    tx = std::max(tx, 5);
    ty += py1 < py2 ? 20 : -5;
    ty = std::max(ty, th + 5);
    tx = std::min(tx, ww - tw - 5);
    ty = std::min(ty, wh - 5);
    GEN_RAISE(gui__x_win_to_world(gd, tx, ty, x, y));
    return E_OK;
}

} // namespace

edt_measure_struc *edt__gdi_measure_rec(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    return edt ? rec_of(edt) : nullptr;
}

int edt__gdi_measure_prompt(int edt_num)
{
    edt_struc *edt = meas_edt(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDI_STATUS_ARG);
    const edt_measure_struc *m = rec_of(edt);
    if (m->phase != 0 && m->phase != 1)
        return phase_error();
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->guide)
        GEN_RAISE(w->guide(edt_num, m->phase == 0 ? "<M1> - Select first point" : "<M1> - Select second point"));
    return E_OK;
}

int edt__gdi_measure_press(int edt_num, int gd, int, int button, int, int *x, int *y, int *)
{
    edt_struc *edt = meas_edt(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(x) && L_PTR(y)), EDT_GDI_STATUS_ARG);
    edt_measure_struc *m = rec_of(edt);
    if (m->phase != 0 && m->phase != 1)
        return phase_error();
    int px = *x, py = *y;
    if (button == 2) {
        if (m->phase == 1)
            GEN_RAISE(edt__gdi_swallow_middle(edt_num));
        GEN_RAISE(edt__gdi_measure_reset(edt_num));
        *x = px, *y = py;
        return E_OK;
    }
    if (m->phase == 0) {
        if (button == 1) {
            switch (m->mode) {
            case 0:
                GEN_RAISE(snap(edt_num, gd, &px, &py));
                m->x1 = m->x2 = px;
                m->y1 = m->y2 = py;
                m->phase = 1;
                break;
            default:
                /* the feature, net and clearance gauges are the full
                 * system's: only their highlights are cleared */
                GEN_RAISE(edt__gdisp_highlight_clear(edt_num, EDT_TAG_PICK, 1));
                break;
            }
            m->mode_of_prev_selection = m->mode;
        }
        GEN_RAISE(edt__gdi_measure_prompt(edt_num));
        *x = px, *y = py;
        return E_OK;
    }
    GEN_RAISE(edt__gdi_swallow_middle(edt_num));
    if (button == 1) {
        if (m->mode != m->mode_of_prev_selection) {
            gen__log_report("INTERNAL",
                            "(edt->g.m.measure.mode == edt->g.m.measure.mode_of_prev_selection) at %s %d\n", __FILE__,
                            __LINE__);
            return EDT_GDI_STATUS_MEASURE;
        }
        if (m->mode == 0) {
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
            m->phase = 0;
            GEN_RAISE(snap(edt_num, gd, &px, &py));
            m->x2 = px;
            m->y2 = py;
            GEN_RAISE(edt__mess_measure_show(edt_num, m->x1, m->y1, m->x2, m->y2, 0, 1, 1));
            m->mode_of_prev_selection = 0;
        }
        GEN_RAISE(edt__gdi_measure_prompt(edt_num));
    }
    *x = px, *y = py;
    return E_OK;
}

int edt__gdi_measure_motion(int edt_num, int gd, int, int x, int y)
{
    edt_struc *edt = meas_edt(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDI_STATUS_ARG);
    edt_measure_struc *m = rec_of(edt);
    if (m->phase != 0 && m->phase != 1)
        return phase_error();
    if (m->phase != 1 || m->mode != 0)
        return E_OK;
    GEN_RAISE(snap(edt_num, gd, &x, &y));
    GEN_RAISE(edt__gdi_measure_feedback(edt_num, 1));
    m->x2 = x;
    m->y2 = y;
    GEN_RAISE(edt__gdi_measure_feedback(edt_num, 0));
    return E_OK;
}

/* edt__gdi_measure_feedback
 *     The rectangle, the line and the measurement text between the points,
 *     drawn (erase 0) or taken off (erase 1) as rubber bands. */
int edt__gdi_measure_feedback(int edt_num, int erase)
{
    edt_struc *edt = meas_edt(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDI_STATUS_ARG);
    const edt_measure_struc *m = rec_of(edt);
    if (m->phase != 0 && m->phase != 1)
        return phase_error();
    const int gd = edt->main_da[0].gd;
    if (m->mode != 0 || m->phase != 1 || gd < 0)
        return E_OK;
    const int mode = erase ? 1 : 0;
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect = {m->x1, m->y1, m->x2 - m->x1, m->y2 - m->y1, 1, 0, 0};
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    rb = edt_rb_struc{};
    rb.type = EDT_RB_LINE;
    rb.u.line = {m->x1, m->y1, m->x2, m->y2, 0, 0, 0};
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    char *text = nullptr;
    GEN_RAISE(edt__mess_measure(edt_num, m->x1, m->y1, m->x2, m->y2, 0, &text));
    int tx = 0, ty = 0;
    int status = text_place(gd, m, text, &tx, &ty);
    if (status == E_OK) {
        rb = edt_rb_struc{};
        rb.type = EDT_RB_TEXT;
        rb.u.text = {tx, ty, 0, 1, text, MEASURE_FONT};
        status = edt__gdisp_rb_draw(edt_num, &rb, mode, 0);
    }
    GEN_FREE(text);
    GEN_RAISE(status);
    return E_OK;
}

int edt__gdi_measure_leave(int edt_num, int)
{
    edt_struc *edt = meas_edt(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDI_STATUS_ARG);
    GEN_RAISE(restart(edt_num, rec_of(edt)));
    return E_OK;
}

int edt__gdi_measure_reset(int edt_num)
{
    edt_struc *edt = meas_edt(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDI_STATUS_ARG);
    GEN_RAISE(restart(edt_num, rec_of(edt)));
    return E_OK;
}

/* Entered with its page: the window's measure options. */
int edt__gdi_measure_enter(int edt_num)
{
    edt_struc *edt = meas_edt(edt_num);
    GEN_ASSERT((L_PTR(edt)), EDT_GDI_STATUS_ARG);
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->measure_options)
        GEN_RAISE(w->measure_options(edt_num));
    return E_OK;
}
