/* edt_stp_prof.cpp
 *     Drawing the step's profile with the mouse: a rectangle of two corners
 *     (mouse state 106) or a closed polygon of segments and arcs (mouse
 *     state 107) whose moving last edge follows the pointer, the "Profile
 *     Options Popup" that chooses the next edge's kind and an arc's
 *     direction, and the issuing of a closed polygon as the commands
 *     "profile_poly_strt", "profile_poly_seg", "profile_poly_crv" and
 *     "profile_poly_end" (or its hand-over to the sub-panel tool). */
#include "edt.h"

#include "gui.h"
#include "gui_util.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int BG = 608585;
const int RECT = 106, POLY = 107;
const char *const CLOSE_Q = "Do you wish to close the profile ?";
const char *const END_Q = "Profile session will be terminated. Continue ?";

edt_stp_prof_question_rtn question_rtn = nullptr;

/* ---- the editor and its state ---- */

edt_struc *prf_edt(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt)) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
    }
    return edt;
}

/* The editor in one of the two states, else the report. */
edt_struc *state_edt(int edt_num)
{
    edt_struc *edt = prf_edt(edt_num);
    if (edt && edt->mouse_state != RECT && edt->mouse_state != POLY) {
        gen__log_report("INTERNAL", "(edt->g.m.mouse_state & 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return nullptr;
    }
    return edt;
}

int guide(int edt_num, const char *text)
{
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->guide)
        GEN_RAISE(w->guide(edt_num, text));
    return E_OK;
}

int ask(int edt_num, const edt_struc *edt, const char *question, int *ok_p)
{
    *ok_p = 0;
    if (question_rtn)
        GEN_RAISE(question_rtn(edt_num, question, ok_p));
    else
        GEN_RAISE(gui__util_question(edt->page, question, "Yes", "No", ok_p));
    return E_OK;
}

int round_half_away(double v)
{
    return v >= 0 ? (int)(v + 0.5) : (int)(v - 0.5);
}

mat_point_struc start_of(mat_shape_struc *s)
{
    mat_point_struc *ps = nullptr;
    if (mat__util_shape_ends(s, &ps, nullptr) != E_OK || ps == nullptr)
        return {0, 0};
    return *ps;
}

mat_point_struc end_of(mat_shape_struc *s)
{
    mat_point_struc *pe = nullptr;
    if (mat__util_shape_ends(s, nullptr, &pe) != E_OK || pe == nullptr)
        return {0, 0};
    return *pe;
}

bool same(mat_point_struc a, mat_point_struc b)
{
    return a.x == b.x && a.y == b.y;
}

mat_shape_struc seg(mat_point_struc ps, mat_point_struc pe)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {ps, pe};
    return s;
}

mat_shape_struc curve(mat_point_struc p, int cw)
{
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CURVE;
    s.s.curve.ps = s.s.curve.pe = s.s.curve.pc = p;
    s.s.curve.flags = cw ? MAT_CURVE_CW : 0u;
    return s;
}

/* The edges replaced by n records (none: released). */
int set_shapes(edt_stp_prf_struc *p, const mat_shape_struc *shapes, int n)
{
    if (n == 0) {
        if (p->shape)
            GEN_FREE(p->shape);
        p->shape = nullptr;
        p->num_shape = 0;
        return E_OK;
    }
    /* the edges' own first records keep their place through the realloc */
    const bool own = shapes == p->shape;
    void *_new_buf = GEN_REALLOC(p->shape, (size_t)n * sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(_new_buf), EDT_STP_STATUS_ARG);
    p->shape = (mat_shape_struc *)_new_buf;
    if (!own)
        std::memcpy(p->shape, shapes, (size_t)n * sizeof(mat_shape_struc));
    p->num_shape = n;
    return E_OK;
}

int append(edt_stp_prf_struc *p, const mat_shape_struc &s)
{
    const int n = p->num_shape;
    void *_new_buf = n == 0 ? GEN_CALLOC(1, sizeof(mat_shape_struc))
                            : GEN_REALLOC(p->shape, (size_t)(n + 1) * sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(_new_buf), EDT_STP_STATUS_ARG);
    p->shape = (mat_shape_struc *)_new_buf;
    p->shape[n] = s;
    p->num_shape = n + 1;
    return E_OK;
}

/* The polygon dropped with its rubber band. */
int discard(int edt_num, edt_stp_prf_struc *p)
{
    if (p->shape)
        GEN_FREE(p->shape);
    p->shape = nullptr;
    p->num_shape = 0;
    p->curve_state = EDT_PRF_CURVE_NONE;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    return E_OK;
}

/* ---- rubber bands ---- */

int rect_band(int edt_num, const edt_stp_prf_struc *p)
{
    const int w = std::abs(p->x2 - p->x1), h = std::abs(p->y2 - p->y1);
    if (w == 0 || h == 0)
        return E_OK;
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect = {std::min(p->x1, p->x2), std::min(p->y1, p->y2), w, h, 1, 1, 0};
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
    return E_OK;
}

int band_line(int edt_num, mat_point_struc a, mat_point_struc b)
{
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    rb.u.line = {a.x, a.y, b.x, b.y, 2, 0, 1};
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
    return E_OK;
}

/* Every edge, the closing line back to the first point and the cross at
 * the centre of a curve whose end is being chosen. */
int poly_band(int edt_num, const edt_struc *edt, edt_stp_prf_struc *p)
{
    const int n = p->num_shape;
    for (int i = 0; i < n; i++) {
        const mat_shape_struc &s = p->shape[i];
        if (s.type == MAT_SHAPE_SEG) {
            GEN_RAISE(band_line(edt_num, s.s.seg.ps, s.s.seg.pe));
        } else if (s.type == MAT_SHAPE_CURVE) {
            const mat_curve_struc &c = s.s.curve;
            edt_rb_struc rb{};
            rb.type = EDT_RB_ARC;
            rb.u.arc = {c.ps.x, c.ps.y, c.pe.x, c.pe.y, c.pc.x, c.pc.y, (int32_t)(c.flags & MAT_CURVE_CW), 2, 0, 1};
            GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
        } else {
            GEN_ASSERT(s.type & 0, EDT_STP_STATUS_ARG);
        }
    }
    if (n == 0)
        return E_OK;
    if (n > 1 || p->shape[0].type != MAT_SHAPE_SEG)
        GEN_RAISE(band_line(edt_num, end_of(&p->shape[n - 1]), start_of(&p->shape[0])));
    const mat_shape_struc &last = p->shape[n - 1];
    if (last.type == MAT_SHAPE_CURVE && p->curve_state == EDT_PRF_CURVE_CENTER && edt->main_da[0].gd >= 0) {
        int d = 0;
        GEN_RAISE(edt__gdisp_pixels_to_world(edt->main_da[0].gd, 5, &d));
        const mat_point_struc c = last.s.curve.pc;
        GEN_RAISE(band_line(edt_num, {c.x - d, c.y}, {c.x + d, c.y}));
        GEN_RAISE(band_line(edt_num, {c.x, c.y - d}, {c.x, c.y + d}));
    }
    return E_OK;
}

int redraw_band(int edt_num)
{
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__stp_profile_finish(edt_num, 0));
    return E_OK;
}

/* ---- the polygon ---- */

int chain_legal(const edt_stp_prf_struc *p, int open, bool *legal)
{
    unsigned char ok = 0;
    GEN_RAISE(mat__poly_shapes_legal(p->shape, p->num_shape, (unsigned char)open, &ok));
    *legal = ok != 0;
    return E_OK;
}

/* The moving edge made of the kind of the next edge: a zero-length segment
 * at its start, or a curve collapsed on its start waiting for its centre. */
int convert_moving(edt_stp_prf_struc *p)
{
    if (p->num_shape == 0) {
        p->curve_state = EDT_PRF_CURVE_NONE;
        return E_OK;
    }
    mat_shape_struc *last = &p->shape[p->num_shape - 1];
    const mat_point_struc ps = start_of(last);
    if (last->type != p->cur_shape) {
        if (p->cur_shape == MAT_SHAPE_SEG)
            *last = seg(ps, ps);
        else if (p->cur_shape == MAT_SHAPE_CURVE)
            *last = curve(ps, p->cw);
        else
            GEN_ASSERT(p->cur_shape & 0, EDT_STP_STATUS_ARG);
    }
    if (last->type == MAT_SHAPE_CURVE) {
        last->s.curve.pe = last->s.curve.pc = ps;
        p->curve_state = EDT_PRF_CURVE_START;
    } else {
        p->curve_state = EDT_PRF_CURVE_NONE;
    }
    return E_OK;
}

/* A point for the moving edge (commit 0: it follows the pointer; 1: it is
 * fixed and a new moving edge starts there). A refused point keeps the
 * edge, sets *refused and rings the bell. The point goes back through x, y. */
int add_point(int edt_num, edt_stp_prf_struc *p, int modifiers, int *x, int *y, int commit, int *refused)
{
    const int n = p->num_shape;
    const mat_point_struc pt = {*x, *y};
    if (p->cur_shape == MAT_SHAPE_SEG) {
        if (n == 0) {
            if (commit)
                GEN_RAISE(append(p, seg(pt, pt)));
            return E_OK;
        }
        mat_shape_struc *last = &p->shape[n - 1];
        GEN_ASSERT(last->type == MAT_SHAPE_SEG, EDT_STP_STATUS_ARG);
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        if (w && w->snap_point)
            GEN_RAISE(w->snap_point(edt_num, last->s.seg.ps.x, last->s.seg.ps.y, modifiers & 1, x, y));
        const mat_shape_struc saved = *last;
        last->s.seg.pe = {*x, *y};
        if (!commit)
            return E_OK;
        bool legal = false;
        GEN_RAISE(chain_legal(p, 1, &legal));
        if (!legal) {
            *last = saved;
            *refused = 1;
            GEN_RAISE(edt__gdi_beep(50));
            return E_OK;
        }
        GEN_RAISE(append(p, seg({*x, *y}, {*x, *y})));
        return E_OK;
    }
    GEN_ASSERT(p->cur_shape == MAT_SHAPE_CURVE, EDT_STP_STATUS_ARG);
    if (n == 0) {
        if (commit) {
            GEN_RAISE(append(p, curve(pt, p->cw)));
            p->curve_state = EDT_PRF_CURVE_START;
        }
        return E_OK;
    }
    mat_shape_struc *last = &p->shape[n - 1];
    GEN_ASSERT(last->type == MAT_SHAPE_CURVE, EDT_STP_STATUS_ARG);
    if (p->curve_state == EDT_PRF_CURVE_START) {
        if (commit) {
            last->s.curve.pc = pt;
            last->s.curve.pe = last->s.curve.ps;
            p->curve_state = EDT_PRF_CURVE_CENTER;
        }
        return E_OK;
    }
    GEN_ASSERT(p->curve_state == EDT_PRF_CURVE_CENTER, EDT_STP_STATUS_ARG);
    const mat_shape_struc saved = *last;
    mat_curve_struc &c = last->s.curve;
    const double cx = c.pc.x, cy = c.pc.y;
    const double r = std::hypot((double)c.ps.x - cx, (double)c.ps.y - cy);
    const double dx = *x - cx, dy = *y - cy;
    const double a = std::fabs(dx) <= 1e-6 && std::fabs(dy) <= 1e-6 ? 0.0 : std::atan2(dy, dx);
    mat_dcurve_struc dc{};
    dc.ps = {(double)c.ps.x, (double)c.ps.y};
    dc.pe = {cx + r * std::cos(a), cy + r * std::sin(a)};
    dc.pc = {cx, cy};
    dc.flags = c.flags;
    double radius = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&dc, &radius));
    c.ps = {round_half_away(dc.ps.x), round_half_away(dc.ps.y)};
    c.pe = {round_half_away(dc.pe.x), round_half_away(dc.pe.y)};
    c.pc = {round_half_away(dc.pc.x), round_half_away(dc.pc.y)};
    *x = c.pe.x;
    *y = c.pe.y;
    if (!commit)
        return E_OK;
    bool legal = false;
    GEN_RAISE(chain_legal(p, 1, &legal));
    if (!legal) {
        *last = saved;
        *refused = 1;
        GEN_RAISE(edt__gdi_beep(50));
        return E_OK;
    }
    const mat_point_struc end = c.pe;
    GEN_RAISE(append(p, curve(end, p->cw)));
    p->curve_state = EDT_PRF_CURVE_START;
    return E_OK;
}

/* Closes the polygon when it can be closed (by the key: at least two
 * edges; by a double press at (x, y): at least one, a curve with its
 * centre), adding or reshaping the last edge to reach the first point; an
 * illegal result is taken back. */
int close_poly(int edt_num, edt_stp_prf_struc *p, bool key, int modifiers, int x, int y, bool *closed)
{
    *closed = false;
    const int n = p->num_shape;
    if (key ? n < 2 : n < 1)
        return E_OK;
    if (!key && p->shape[n - 1].type == MAT_SHAPE_CURVE && p->curve_state != EDT_PRF_CURVE_CENTER)
        return E_OK;
    bool legal = false;
    GEN_RAISE(chain_legal(p, 0, &legal));
    if (legal) {
        *closed = true;
        return E_OK;
    }
    const std::vector<mat_shape_struc> kept(p->shape, p->shape + n);
    const int kept_state = p->curve_state;
    const mat_point_struc first = start_of(&p->shape[0]);
    if (!key) {
        int refused = 0;
        GEN_RAISE(add_point(edt_num, p, modifiers, &x, &y, 0, &refused));
        GEN_RAISE(chain_legal(p, 0, &legal));
        if (legal && same(end_of(&p->shape[n - 1]), first)) {
            *closed = true;
            return E_OK;
        }
    }
    if (key) {
        const mat_point_struc before = end_of(&p->shape[n - 2]);
        if (same(before, first))
            GEN_RAISE(set_shapes(p, p->shape, n - 1));
        else
            p->shape[n - 1] = seg(before, first);
    } else {
        mat_shape_struc *last = &p->shape[n - 1];
        if (last->type == MAT_SHAPE_SEG && same(last->s.seg.ps, last->s.seg.pe))
            last->s.seg.pe = first;
        else
            GEN_RAISE(append(p, seg(end_of(last), first)));
    }
    GEN_RAISE(chain_legal(p, 0, &legal));
    if (legal) {
        *closed = true;
        return E_OK;
    }
    GEN_RAISE(set_shapes(p, kept.data(), (int)kept.size()));
    p->curve_state = kept_state;
    return E_OK;
}

/* The double press of the first button and the key "C": the closed
 * polygon goes to its user, after which the state ends; a polygon that
 * cannot close, or that its user refuses, stays as it was with a bell. */
int close_and_issue(int edt_num, edt_stp_prf_struc *p, bool key, int modifiers, int x, int y, int *refused)
{
    const std::vector<mat_shape_struc> kept(p->shape, p->shape + p->num_shape);
    const int kept_state = p->curve_state;
    bool closed = false;
    GEN_RAISE(close_poly(edt_num, p, key, modifiers, x, y, &closed));
    int status = E_OK;
    if (closed) {
        status = p->user ? edt__sp_profile_set(edt_num, p->shape, p->num_shape) : edt__stp_profile_cmds(edt_num);
        if (status == E_OK) {
            GEN_RAISE(discard(edt_num, p));
            GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
            return E_OK;
        }
        GEN_TRACE();
        GEN_RAISE(set_shapes(p, kept.data(), (int)kept.size()));
        p->curve_state = kept_state;
    }
    *refused = 1;
    GEN_RAISE(edt__gdi_beep(50));
    GEN_RAISE(redraw_band(edt_num));
    GEN_RAISE(edt__stp_profile_prompt(edt_num));
    return E_OK;
}

/* The second button's single press: the curve's end (back to waiting for
 * its centre) or the last edge is taken back; the edge before it becomes
 * the moving edge of the current kind. */
int cancel_point(int edt_num, edt_stp_prf_struc *p)
{
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    const int n = p->num_shape;
    if (n > 0) {
        mat_shape_struc *last = &p->shape[n - 1];
        if (last->type == MAT_SHAPE_CURVE && p->curve_state == EDT_PRF_CURVE_CENTER) {
            p->curve_state = EDT_PRF_CURVE_START;
            last->s.curve.pe = last->s.curve.pc = last->s.curve.ps;
        } else {
            const int status = set_shapes(p, p->shape, n - 1);
            if (status != E_OK) {
                GEN_RAISE(discard(edt_num, p));
                GEN_TRACE();
                return status;
            }
            if (p->num_shape == 0)
                p->curve_state = EDT_PRF_CURVE_NONE;
            GEN_RAISE(convert_moving(p));
        }
    }
    GEN_RAISE(edt__stp_profile_finish(edt_num, 0));
    GEN_RAISE(edt__stp_profile_prompt(edt_num));
    return E_OK;
}

int poly_press(int edt_num, edt_struc *edt, edt_stp_prf_struc *p, int clicks, int button, int modifiers, int *x,
               int *y, int *refused)
{
    if (clicks == 2 && p->num_shape > 0) {
        int ok = 0;
        GEN_RAISE(ask(edt_num, edt, button == 1 ? CLOSE_Q : END_Q, &ok));
        if (!ok) {
            *refused = 1;
            return E_OK;
        }
    }
    if (button == 2) {
        if (clicks == 2) {
            GEN_RAISE(discard(edt_num, p));
            GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
            return E_OK;
        }
        GEN_RAISE(cancel_point(edt_num, p));
        return E_OK;
    }
    if (button != 1)
        return E_OK;
    if (clicks == 2) {
        GEN_RAISE(close_and_issue(edt_num, p, false, modifiers, *x, *y, refused));
        return E_OK;
    }
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(add_point(edt_num, p, modifiers, x, y, 1, refused));
    GEN_RAISE(edt__stp_profile_finish(edt_num, 0));
    GEN_RAISE(edt__stp_profile_prompt(edt_num));
    return E_OK;
}

int rect_press(int edt_num, edt_stp_prf_struc *p, int button, int x, int y)
{
    if (button == 1 && !p->rect_pending) {
        p->x1 = p->x2 = x;
        p->y1 = p->y2 = y;
        p->rect_pending = 1;
        GEN_RAISE(edt__stp_profile_prompt(edt_num));
    } else if (button == 1) {
        p->x2 = x;
        p->y2 = y;
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        p->rect_pending = 0;
        const int status = edt__comm_profile_rect_exec(edt_num, p->x1, p->y1, p->x2, p->y2);
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
        GEN_RAISE(status);
    } else if (button == 2 && p->rect_pending) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        p->rect_pending = 0;
        GEN_RAISE(edt__stp_profile_prompt(edt_num));
    }
    return E_OK;
}

/* ---- the options popup ---- */

const char *shape_opts[2] = {"Segment   ", "Curve     "};
const char *cw_opts[2] = {"Clockwise ", "CClockwise"};
gui_page_opt_struc shape_ext = {2, 0, 0, 2, 0, 2, shape_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc cw_ext = {2, 0, 0, 2, 0, 2, cw_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_e_struc cw_kids[3], elems[5];
gui_page_struc page_desc{};
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb, void *ext = nullptr)
{
    return gui__util_elem(type, name, BG, "cbr12", text, row, row ? -1 : -3, -2, row ? -3 : -1, -2, cb, 0, ext);
}

int popup_destroyed(int pd)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    if (L_PTR(edt) && edt->g.m.prf.page == pd)
        edt->g.m.prf.page = -1;
    return E_OK;
}

void build()
{
    if (built)
        return;
    built = true;
    cw_kids[0] = el(GUI_PAGE_E_FORM, "cw_emp_form", nullptr, 0, nullptr);
    cw_kids[1] = el(GUI_PAGE_E_OPTION, "cw", "Direction : ", 1, edt__stp_profile_cw_cb, &cw_ext);
    cw_kids[1].sensitive = 0;
    cw_kids[2] = gui_page_e_struc{};
    elems[0] = el(GUI_PAGE_E_BUTTON, "define", "Define Profile", 0, edt__stp_profile_define_cb);
    elems[1] = el(GUI_PAGE_E_OPTION, "shape", "Shape     : ", 0, edt__stp_profile_shape_cb, &shape_ext);
    elems[2] = el(GUI_PAGE_E_FORM, "cw_form", nullptr, 0, nullptr, cw_kids);
    elems[3] = el(GUI_PAGE_E_BUTTON, "close", "Close", 0, edt__stp_profile_close_cb);
    elems[4] = gui_page_e_struc{};
    page_desc.bg = BG;
    page_desc.close_cb = edt__stp_profile_close_cb;
    page_desc.destroy_cb = popup_destroyed;
}

/* The editor of a page of the options popup. */
int page_edt(int pd, int *edt_num_p, edt_struc **edt_p)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_POPUP_ARG);
    *edt_num_p = edt_num;
    *edt_p = edt;
    return E_OK;
}

/* The chosen index of an option's response, -1 without one. */
int chosen(const gui_page_resp_struc *resp)
{
    return L_PTR(resp) && resp->r.opt.num > 0 ? resp->r.opt.opts[0] : -1;
}

} // namespace

/* ---- the state record ---- */

void edt__stp_prof_reset(edt_stp_prf_struc *prf)
{
    *prf = edt_stp_prf_struc{};
    prf->page = -1;
    prf->cur_shape = MAT_SHAPE_SEG;
    prf->cw = 1;
}

/* edt__stp_prof_free
 *     The editor closes: the polygon being drawn and the command chain are
 *     released. */
int edt__stp_prof_free(int edt_num)
{
    edt_struc *edt = prf_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    edt_stp_prf_struc *p = &edt->g.m.prf;
    if (p->shape)
        GEN_FREE(p->shape);
    if (p->poly.edges)
        GEN_FREE(p->poly.edges);
    edt__stp_prof_reset(p);
    return E_OK;
}

int edt__stp_prof_set_question_rtn(edt_stp_prof_question_rtn rtn)
{
    question_rtn = rtn;
    return E_OK;
}

/* ---- the menu's entry ---- */

/* edt__stp_profile_popup
 *     The editor menu's profile actions: the selection's profile, the
 *     rectangle state, the full system's limits and affected-layer
 *     profiles, or the options popup with the polygon state for the step. */
int edt__stp_profile_popup(int edt_num, int action, int from_sel)
{
    edt_struc *edt = prf_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    if (from_sel) {
        GEN_RAISE(edt__comm_profile_sel_exec(edt_num));
        return E_OK;
    }
    switch (action) {
    case 0:
        GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, RECT));
        break;
    case 3:
        GEN_RAISE(edt__comm_profile_limits_exec(edt_num));
        break;
    case 4:
        GEN_RAISE(edt__comm_profile_affected_exec(edt_num));
        break;
    case 5:
        GEN_RAISE(edt__stp_profile_options_popup(edt_num));
        GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, POLY));
        edt->g.m.prf.user = 0;
        break;
    default:
        gen__log_report("INTERNAL", "(type & 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return EDT_STP_STATUS_ARG;
    }
    return E_OK;
}

/* ---- the mouse-state handlers (106 rectangle, 107 polygon) ---- */

/* edt__stp_profile_enter
 *     The polygon state marks "Define Profile" busy. Entered from another
 *     state it starts without edges: the display enters its zoom state
 *     without leaving the state before, so a polygon left from then goes. */
int edt__stp_profile_enter(int edt_num)
{
    edt_struc *edt = state_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    edt_stp_prf_struc *p = &edt->g.m.prf;
    if (edt->mouse_state == POLY && !p->reentering && p->num_shape > 0)
        GEN_RAISE(discard(edt_num, p));
    p->reentering = 0;
    if (edt->mouse_state == POLY && p->page != -1)
        GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, p->page, "define", 1));
    return E_OK;
}

/* edt__stp_profile_leave
 *     Leaving the rectangle erases its band and keeps a pending corner;
 *     leaving the polygon discards it and ends its user's definition.
 *     Entering the same state again leaves nothing. */
int edt__stp_profile_leave(int same_state, int state, int edt_num)
{
    edt_struc *edt = prf_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    if (state != RECT && state != POLY) {
        gen__log_report("INTERNAL", "(edt->g.m.mouse_state & 0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return EDT_STP_STATUS_ARG;
    }
    edt_stp_prf_struc *p = &edt->g.m.prf;
    if (same_state) {
        p->reentering = 1;
        return E_OK;
    }
    if (state == RECT) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    GEN_RAISE(discard(edt_num, p));
    if (p->user == 0) {
        if (p->page != -1)
            GEN_RAISE(edt__gcoord_elem_sensitive(edt_num, p->page, "define", 0));
    } else {
        GEN_RAISE(edt__sp_poly_leave(edt_num));
    }
    return E_OK;
}

int edt__stp_profile_prompt(int edt_num)
{
    edt_struc *edt = state_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    const edt_stp_prf_struc *p = &edt->g.m.prf;
    if (edt->mouse_state == RECT) {
        GEN_RAISE(guide(edt_num, p->rect_pending ? "<M1> - Select second rectangle corner <M2> - Cancel operation"
                                                  : "<M1> - Select first rectangle corner"));
        return E_OK;
    }
    if (p->cur_shape == MAT_SHAPE_SEG) {
        GEN_RAISE(guide(edt_num,
                        "<M1> - Select point ; <M1><M1> - Close polygon <M2> - Cancel point ; <M2><M2> - Cancel polygon"));
        return E_OK;
    }
    GEN_ASSERT(p->cur_shape == MAT_SHAPE_CURVE, EDT_STP_STATUS_ARG);
    switch (p->curve_state) {
    case EDT_PRF_CURVE_NONE:
        GEN_RAISE(guide(edt_num, "<M1> - Select start point"));
        break;
    case EDT_PRF_CURVE_START:
        GEN_RAISE(guide(edt_num, "<M1> - Select center point ; <M2> - Cancel point ; <M2><M2> - Cancel polygon"));
        break;
    case EDT_PRF_CURVE_CENTER:
        GEN_RAISE(guide(edt_num, "<M1> - Select end point ; <M1><M1> - Close polygon <M2> - Cancel point ; "
                                 "<M2><M2> - Cancel polygon"));
        break;
    default:
        GEN_ASSERT(p->curve_state & 0, EDT_STP_STATUS_ARG);
    }
    return E_OK;
}

/* edt__stp_profile_press
 *     The point snapped to the grid and features; the second button is the
 *     state's own while a corner is pending or an edge exists (else its
 *     release pans as usual); then the rectangle's or the polygon's press.
 *     *refused is set when the point was not taken. */
int edt__stp_profile_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                           int *refused)
{
    edt_struc *edt = state_edt(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(x) && L_PTR(y), EDT_STP_STATUS_ARG);
    int ignored = 0;
    if (!L_PTR(refused))
        refused = &ignored;
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
    edt_stp_prf_struc *p = &edt->g.m.prf;
    const bool own_m2 = edt->mouse_state == RECT ? p->rect_pending != 0 : p->num_shape > 0;
    if (own_m2 && button == 2)
        GEN_RAISE(edt__gdi_swallow_middle(edt_num));
    if (edt->mouse_state == RECT) {
        GEN_RAISE(rect_press(edt_num, p, button, *x, *y));
        return E_OK;
    }
    GEN_RAISE(poly_press(edt_num, edt, p, clicks, button, modifiers, x, y, refused));
    return E_OK;
}

int edt__stp_profile_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)gd;
    edt_struc *edt = state_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    edt_stp_prf_struc *p = &edt->g.m.prf;
    if (edt->mouse_state == RECT) {
        if (!p->rect_pending)
            return E_OK;
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        p->x2 = x;
        p->y2 = y;
        GEN_RAISE(rect_band(edt_num, p));
        return E_OK;
    }
    if (p->num_shape == 0)
        return E_OK;
    if (p->cur_shape == MAT_SHAPE_CURVE && p->curve_state != EDT_PRF_CURVE_CENTER)
        return E_OK;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    int refused = 0;
    GEN_RAISE(add_point(edt_num, p, modifiers, &x, &y, 0, &refused));
    GEN_RAISE(edt__stp_profile_finish(edt_num, 0));
    return E_OK;
}

/* edt__stp_profile_finish
 *     Draws (0) the state's rubber band or erases (1) every rubber-band
 *     item of the editor. */
int edt__stp_profile_finish(int edt_num, int erase)
{
    edt_struc *edt = state_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    if (erase) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    edt_stp_prf_struc *p = &edt->g.m.prf;
    if (edt->mouse_state == RECT) {
        if (p->rect_pending)
            GEN_RAISE(rect_band(edt_num, p));
        return E_OK;
    }
    GEN_RAISE(poly_band(edt_num, edt, p));
    return E_OK;
}

/* edt__stp_profile_key
 *     "C" or "c" in the polygon state closes it as a double press of the
 *     first button would, from the edges as they are. */
int edt__stp_profile_key(int edt_num, int gd, int keysym, int modifiers, int x, int y)
{
    (void)gd;
    edt_struc *edt = state_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    if (edt->mouse_state != POLY || (keysym != 'C' && keysym != 'c'))
        return E_OK;
    edt_stp_prf_struc *p = &edt->g.m.prf;
    if (p->num_shape > 0) {
        int ok = 0;
        GEN_RAISE(ask(edt_num, edt, CLOSE_Q, &ok));
        if (!ok)
            return E_OK;
    }
    int refused = 0;
    GEN_RAISE(close_and_issue(edt_num, p, true, modifiers, x, y, &refused));
    return E_OK;
}

/* ---- issuing ---- */

/* edt__stp_profile_cmds
 *     The polygon as the commands "profile_poly_strt", one
 *     "profile_poly_seg" or "profile_poly_crv" per edge (a curve's
 *     clockwise bit as its "cw"), a closing segment when the last end is not
 *     the first start, and "profile_poly_end"; the first failure ends it. */
int edt__stp_profile_cmds(int edt_num)
{
    edt_struc *edt = prf_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    edt_stp_prf_struc *p = &edt->g.m.prf;
    GEN_ASSERT(p->num_shape > 0, EDT_STP_STATUS_ARG);
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    GEN_ASSERT(L_PTR(w) && w->set_args && w->exec, EDT_STP_STATUS_ARG);
    const mat_point_struc first = start_of(&p->shape[0]);
    GEN_RAISE(w->set_args(edt_num, "profile_poly_strt", 2, "x", EDT_ARG_X, first.x, "y", EDT_ARG_Y, first.y));
    GEN_RAISE(w->exec(edt_num, "profile_poly_strt"));
    for (int i = 0; i < p->num_shape; i++) {
        const mat_shape_struc &s = p->shape[i];
        if (s.type == MAT_SHAPE_SEG) {
            GEN_RAISE(w->set_args(edt_num, "profile_poly_seg", 2, "x", EDT_ARG_X, s.s.seg.pe.x, "y", EDT_ARG_Y,
                                  s.s.seg.pe.y));
            GEN_RAISE(w->exec(edt_num, "profile_poly_seg"));
        } else if (s.type == MAT_SHAPE_CURVE) {
            const mat_curve_struc &c = s.s.curve;
            GEN_RAISE(w->set_args(edt_num, "profile_poly_crv", 5, "xc", EDT_ARG_X, c.pc.x, "yc", EDT_ARG_Y, c.pc.y,
                                  "xe", EDT_ARG_X, c.pe.x, "ye", EDT_ARG_Y, c.pe.y, "cw", EDT_ARG_INT,
                                  (int)(c.flags & MAT_CURVE_CW)));
            GEN_RAISE(w->exec(edt_num, "profile_poly_crv"));
        } else {
            GEN_ASSERT(s.type & 0, EDT_STP_STATUS_ARG);
        }
    }
    const mat_point_struc last = end_of(&p->shape[p->num_shape - 1]);
    if (!same(last, first)) {
        GEN_RAISE(w->set_args(edt_num, "profile_poly_seg", 2, "x", EDT_ARG_X, first.x, "y", EDT_ARG_Y, first.y));
        GEN_RAISE(w->exec(edt_num, "profile_poly_seg"));
    }
    GEN_RAISE(w->exec(edt_num, "profile_poly_end"));
    return E_OK;
}

/* ---- the options popup ---- */

/* edt__stp_profile_options_popup
 *     Shows the "Profile Options Popup", made on first use under the
 *     editor's menu bar with the choices in force. */
int edt__stp_profile_options_popup(int edt_num)
{
    edt_struc *edt = prf_edt(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    edt_stp_prf_struc *p = &edt->g.m.prf;
    if (p->page == -1) {
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR(w) && L_PTR(w->create_popup), EDT_STP_STATUS_ARG);
        build();
        int pd = -1;
        GEN_RAISE(w->create_popup(edt_num, edt->page, "menubar", &page_desc, elems, "Profile Options Popup", 400,
                                  -100, 0, 0, &pd, 0));
        p->page = pd;
        const int shape = p->cur_shape == MAT_SHAPE_CURVE ? 1 : 0, cw = p->cw ? 0 : 1;
        GEN_RAISE(gui__page_set_options(pd, "shape", &shape, 1));
        GEN_RAISE(gui__page_set_options(pd, "cw", &cw, 1));
        if (p->cur_shape == MAT_SHAPE_CURVE) {
            GEN_RAISE(gui__page_set_insensitive(pd, "cw_emp_form"));
            GEN_RAISE(gui__page_set_sensitive(pd, "cw"));
        }
    }
    GEN_RAISE(gui__page_show(p->page));
    return E_OK;
}

int edt__stp_profile_define_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(page_edt(pd, &edt_num, &edt));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, POLY));
    return E_OK;
}

/* edt__stp_profile_shape_cb
 *     "Shape     : ": the next edge's kind, the direction offered only for
 *     curves, the polygon state entered and its moving edge converted. */
int edt__stp_profile_shape_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(page_edt(pd, &edt_num, &edt));
    const int index = chosen(resp);
    GEN_ASSERT(index == 0 || index == 1, EDT_STP_STATUS_POPUP_ARG);
    edt_stp_prf_struc *p = &edt->g.m.prf;
    const int kind = index == 0 ? MAT_SHAPE_SEG : MAT_SHAPE_CURVE;
    if (kind == p->cur_shape)
        return E_OK;
    p->cur_shape = kind;
    if (kind == MAT_SHAPE_SEG) {
        GEN_RAISE(gui__page_set_sensitive(pd, "cw_emp_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "cw"));
    } else {
        GEN_RAISE(gui__page_set_insensitive(pd, "cw_emp_form"));
        GEN_RAISE(gui__page_set_sensitive(pd, "cw"));
    }
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, POLY));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(convert_moving(p));
    GEN_RAISE(edt__stp_profile_finish(edt_num, 0));
    GEN_RAISE(edt__stp_profile_prompt(edt_num));
    return E_OK;
}

/* edt__stp_profile_cw_cb
 *     "Direction : ": the direction of the next arcs and of the moving one. */
int edt__stp_profile_cw_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(page_edt(pd, &edt_num, &edt));
    const int index = chosen(resp);
    GEN_ASSERT(index == 0 || index == 1, EDT_STP_STATUS_POPUP_ARG);
    edt_stp_prf_struc *p = &edt->g.m.prf;
    const int cw = index == 0 ? 1 : 0;
    if (cw == p->cw)
        return E_OK;
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, POLY));
    p->cw = cw;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    if (p->num_shape > 0 && p->shape[p->num_shape - 1].type == MAT_SHAPE_CURVE) {
        mat_curve_struc &c = p->shape[p->num_shape - 1].s.curve;
        c.flags = cw ? (c.flags | MAT_CURVE_CW) : (c.flags & ~MAT_CURVE_CW);
    }
    GEN_RAISE(edt__stp_profile_finish(edt_num, 0));
    return E_OK;
}

int edt__stp_profile_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(page_edt(pd, &edt_num, &edt));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}
