/* edt_lyr_clip_mouse.cpp
 *     Mouse state 114, drawing the clip area: a rectangle by its two corners
 *     or a polygon point by point (a floating last point follows the pointer
 *     and a double click closes it), with the rubber band and the prompt. */
#include "edt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

edt_lyr_clip_struc *clip_of(int edt_num)
{
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return nullptr;
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? &edt->g.clip : nullptr;
}

/* Resizes the point array to num points (freed at 0); a failure frees and
 * empties it. */
int resize(edt_lyr_clip_struc *clip, int num)
{
    if (num == 0) {
        if (clip->p)
            GEN_FREE(clip->p);
        clip->p = nullptr;
        clip->num_p = 0;
        return E_OK;
    }
    mat_point_struc *pp = (mat_point_struc *)GEN_REALLOC(clip->p, num * (int)sizeof(mat_point_struc));
    if (!L_PTR(pp)) {
        if (clip->p)
            GEN_FREE(clip->p);
        clip->p = nullptr;
        clip->num_p = 0;
    }
    GEN_ASSERT(L_PTR (pp), EDT_LYR_STATUS_ARG);
    clip->p = pp;
    clip->num_p = num;
    return E_OK;
}

int rb_line(int edt_num, mat_point_struc a, mat_point_struc b)
{
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    rb.u.line = {a.x, a.y, b.x, b.y, 1, 0, 1};
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
    return E_OK;
}

int rect_press(int edt_num, edt_lyr_clip_struc *clip, int button, int x, int y)
{
    if (button == 1) {
        if (clip->num_p == 0) {
            mat_point_struc *pp = (mat_point_struc *)GEN_MALLOC(2 * sizeof(mat_point_struc));
            GEN_ASSERT(L_PTR (pp), EDT_LYR_CLIP_STATUS_ALLOC);
            pp[0] = pp[1] = {x, y};
            if (clip->p)
                GEN_FREE(clip->p);
            clip->p = pp;
            clip->num_p = 2;
            GEN_RAISE(edt__lyr_clip_prompt(edt_num));
            return E_OK;
        }
        clip->p[clip->num_p - 1] = {x, y};
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        clip->drawn = 1;
        GEN_RAISE(edt__lyr_clip_draw(edt_num, 0));
        GEN_RAISE(edt__lyr_clip_state_leave(edt_num));
    } else if (button == 2) {
        if (clip->num_p == 2) {
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
            GEN_RAISE(edt__lyr_clip_area_clear(edt_num));
            GEN_RAISE(edt__lyr_clip_prompt(edt_num));
        } else {
            GEN_RAISE(edt__lyr_clip_reset(edt_num));
        }
    }
    return E_OK;
}

int poly_press(int edt_num, edt_lyr_clip_struc *clip, int clicks, int button, int x, int y, int *consumed)
{
    if (button == 1 && clicks >= 2) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        if (clip->num_p <= 2) {
            GEN_RAISE(edt__gdi_beep(50));
            GEN_RAISE(edt__lyr_clip_reset(edt_num));
            return E_OK;
        }
        clip->p[clip->num_p - 1] = {x, y};
        const mat_point_struc first = clip->p[0];
        if (clip->p[clip->num_p - 1].x != first.x || clip->p[clip->num_p - 1].y != first.y) {
            GEN_RAISE(resize(clip, clip->num_p + 1));
            clip->p[clip->num_p - 1] = first;
        }
        clip->drawn = 1;
        GEN_RAISE(edt__lyr_clip_draw(edt_num, 0));
        GEN_RAISE(edt__lyr_clip_state_leave(edt_num));
    } else if (button == 1) {
        if (clip->num_p == 0) {
            mat_point_struc *pp = (mat_point_struc *)GEN_MALLOC(sizeof(mat_point_struc));
            GEN_ASSERT(L_PTR (pp), EDT_LYR_STATUS_ARG);
            clip->p = pp;
            clip->num_p = 1;
        } else {
            /* the outline up to the click must not cross itself */
            mat_point_struc *held =
                (mat_point_struc *)GEN_MALLOC(clip->num_p * (int)sizeof(mat_point_struc));
            GEN_ASSERT(L_PTR (held), EDT_LYR_STATUS_ARG);
            std::memcpy(held, clip->p, (size_t)clip->num_p * sizeof(mat_point_struc));
            held[clip->num_p - 1] = {x, y};
            const int legal = dml__f_filter_area_alloc(held, clip->num_p, 1);
            GEN_FREE(held);
            if (legal != E_OK) {
                GEN_RAISE(edt__gdi_beep(50));
                if (consumed)
                    *consumed = 1;
                return E_OK;
            }
        }
        clip->p[clip->num_p - 1] = {x, y};
        GEN_RAISE(resize(clip, clip->num_p + 1));
        clip->p[clip->num_p - 1] = {x, y};
        GEN_RAISE(edt__lyr_clip_prompt(edt_num));
    } else if (button == 2 && clicks >= 2) {
        GEN_RAISE(edt__lyr_clip_reset(edt_num));
    } else if (button == 2) {
        if (clip->num_p == 0) {
            GEN_RAISE(edt__lyr_clip_reset(edt_num));
            return E_OK;
        }
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        GEN_RAISE(resize(clip, clip->num_p - 1));
        if (clip->num_p > 0)
            clip->p[clip->num_p - 1] = {x, y};
        GEN_RAISE(edt__lyr_clip_feedback(edt_num, 0));
        GEN_RAISE(edt__lyr_clip_prompt(edt_num));
    }
    return E_OK;
}

} // namespace

/* edt__lyr_clip_prompt
 *     The prompt of the shape being drawn and the points held. */
int edt__lyr_clip_prompt(int edt_num)
{
    edt_lyr_clip_struc *clip = clip_of(edt_num);
    GEN_ASSERT(L_PTR (clip), EDT_LYR_STATUS_ARG);
    const char *label = nullptr;
    if (clip->area_type == 0)
        label = clip->num_p > 0 ? "<M1> - Select second rectangle corner" : "<M1> - Select first rectangle corner";
    else if (clip->area_type == 1)
        label = clip->num_p > 2 ? "<M1> - Select point ; <M1><M1> - Close polygon" : "<M1> - Select polygon point";
    else
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    if (w && w->guide)
        GEN_RAISE(w->guide(edt_num, label));
    return E_OK;
}

/* edt__lyr_clip_press
 *     A click of the drawing: button 1 (snapped to the grid and features)
 *     takes a rectangle corner or a polygon point, a double click closes the
 *     polygon; button 2 forgets or takes back. A polygon point that would
 *     make the outline cross itself rings the bell and is refused
 *     (*consumed 1). Returns 0, 131001, 139001, or a callee's status. */
int edt__lyr_clip_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed)
{
    (void)modifiers;
    edt_lyr_clip_struc *clip = clip_of(edt_num);
    GEN_ASSERT(L_PTR (clip) && L_PTR (x) && L_PTR (y), EDT_LYR_STATUS_ARG);
    if (button == 1)
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, x, y));
    if (clip->area_type == 0)
        GEN_RAISE(rect_press(edt_num, clip, button, *x, *y));
    else if (clip->area_type == 1)
        GEN_RAISE(poly_press(edt_num, clip, clicks, button, *x, *y, consumed));
    else
        GEN_ASSERT(0, EDT_LYR_STATUS_ARG);
    return E_OK;
}

/* edt__lyr_clip_motion
 *     The floating point follows the pointer (a polygon's through the
 *     editor's direction snap from the last fixed point, Shift forcing it). */
int edt__lyr_clip_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)gd;
    edt_lyr_clip_struc *clip = clip_of(edt_num);
    GEN_ASSERT(L_PTR (clip), EDT_LYR_STATUS_ARG);
    const bool rect = clip->area_type == 0 && clip->num_p == 2;
    const bool poly = clip->area_type == 1 && clip->num_p >= 1;
    if (!rect && !poly)
        return E_OK;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    if (poly && clip->num_p >= 2) {
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        const mat_point_struc fixed = clip->p[clip->num_p - 2];
        if (w && w->snap_point)
            GEN_RAISE(w->snap_point(edt_num, fixed.x, fixed.y, modifiers & 1, &x, &y));
    }
    clip->p[clip->num_p - 1] = {x, y};
    GEN_RAISE(edt__lyr_clip_feedback(edt_num, 0));
    return E_OK;
}

/* edt__lyr_clip_feedback
 *     Erases (erase set) or draws the rubber band: the rectangle of the two
 *     corners, or the polygon's lines closed back to its first point. */
int edt__lyr_clip_feedback(int edt_num, int erase)
{
    edt_lyr_clip_struc *clip = clip_of(edt_num);
    GEN_ASSERT(L_PTR (clip), EDT_LYR_STATUS_ARG);
    if (erase) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    if (clip->area_type == 0 && clip->num_p == 2) {
        const mat_point_struc a = clip->p[0], b = clip->p[1];
        const int w = std::abs(b.x - a.x), h = std::abs(b.y - a.y);
        if (w > 0 && h > 0) {
            edt_rb_struc rb{};
            rb.type = EDT_RB_RECT;
            rb.u.rect = {std::min(a.x, b.x), std::min(a.y, b.y), w, h, 1, 1, 0};
            GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
        }
    } else if (clip->area_type == 1 && clip->num_p >= 2) {
        for (int i = 0; i + 1 < clip->num_p; i++)
            GEN_RAISE(rb_line(edt_num, clip->p[i], clip->p[i + 1]));
        GEN_RAISE(rb_line(edt_num, clip->p[clip->num_p - 1], clip->p[0]));
    }
    return E_OK;
}

/* edt__lyr_clip_end_state
 *     The state is left: the shape button is unmarked and a drawing not
 *     completed is forgotten. */
int edt__lyr_clip_end_state(int edt_num, int same)
{
    (void)same;
    edt_lyr_clip_struc *clip = clip_of(edt_num);
    GEN_ASSERT(L_PTR (clip), EDT_LYR_STATUS_ARG);
    GEN_RAISE(edt__lyr_clip_shape_mark(edt_num, 0));
    if (!clip->drawn)
        GEN_RAISE(edt__lyr_clip_area_clear(edt_num));
    return E_OK;
}
