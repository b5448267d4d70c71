/* edt_fselect_stretch.cpp
 *     The two stretches of the selection: parallel selected lines lengthened
 *     or shortened by one amount at the side of a chosen end (mouse state
 *     121, "sel_stretch"), and the contents of the selection rectangle moved
 *     along one axis with the lines leaving its opposite side stretched
 *     (mouse state 122, "sel_orthogonal_stretch"). The features a gesture
 *     works on are collected and classified once per gesture; each pointer
 *     motion only moves the copies. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One degree in radians, the tolerance of both the near-vertical test in edt__fselect_line_dir and
// the slope test in edt__fselect_lines_parallel.
constexpr double ONE_DEG = 0.017453292519943295;

// Zero within 1e-6 either way; for differences of integer coordinates, as most callers pass, this
// amounts to an exact zero test.
bool dp0(double v)
{
    return v > -1e-6 && v < 1e-6;
}

// Same sign, with zero agreeing with either sign: agree(0, -3) and agree(2, 5) are true, agree(2,
// -3) is false.
bool agree(double a, double b)
{
    return (a >= 0 && b >= 0) || (a <= 0 && b <= 0);
}

// One record per editor, indexed by the editor number; the two rec accessors below hand them out
// only for an editor that edt_fselect_rec knows.
edt_fselect_stretch_struc stretch_recs[EDT_MAX_EDITORS];
edt_fselect_orth_stretch_struc orth_recs[EDT_MAX_EDITORS];

/* The features of one gesture: copies of the operation's features as they
 * were at its start, with their classification for the orthogonal
 * stretch. */
struct gesture_cache {
    // Set only after every feature has been classified, so a failed or half-built cache is never
    // reused.
    bool valid = false;
    // The moving side the classes were made for: 0 the x_min side, 1 x_max, 2 y_max, 3 y_min, as
    // edt__fselect_orth_stretch_side chooses it.
    int direction = -1;
    // Together with direction the key of the cache: orth_prepare reuses it only when both match
    // exactly.
    mat_limits_struc box{};
    // Owned by the cache; their contents are released through dml__f_arr_free in cache_drop, never
    // by the vector alone.
    std::vector<dml_f_struc> feats;
    // Kept parallel to feats, one class per feature at the same index.
    std::vector<uint8_t> cls; /* 0 unchanged, 1 translated, 2 end moved */
};
// One cache per editor, so two editors' gestures never share classifications.
gesture_cache orth_cache[EDT_MAX_EDITORS];

// Releases the features' contents before emptying the vectors; on an empty cache only the flag is
// cleared.
void cache_drop(gesture_cache &c)
{
    if (!c.feats.empty())
        dml__f_arr_free(c.feats.data(), (int)c.feats.size());
    c.feats.clear();
    c.cls.clear();
    c.valid = false;
}

// Shows the translated text on the editor's guide line; without a guide routine nothing is shown
// and the call still succeeds.
int guide(int edt_num, const char *text)
{
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win && win->guide)
        GEN_RAISE(win->guide(edt_num, gen__nls_nlst(text)));
    return E_OK;
}


/* Copies of the operation's features (identity transform); the caller
 * frees them. */
int collect(int edt_num, std::vector<dml_f_struc> *out)
{
    // Zero-initialised, taken here as the identity, so the copies keep the features' own
    // coordinates.
    mat_trans_struc t{};
    dml_f_struc *f = nullptr;
    int num = 0;
    GEN_RAISE(edt__fselect_sel_transformed(edt_num, &t, &f, &num));
    // The structs are copied into the vector and the returned array itself is released; the
    // features' own contents now belong to the vector's elements and must be freed through
    // free_all or cache_drop.
    out->assign(f, f + num);
    if (f)
        GEN_FREE(f);
    return E_OK;
}

// Frees the features' contents, then empties the vector so no element is freed twice.
void free_all(std::vector<dml_f_struc> &v)
{
    if (!v.empty())
        dml__f_arr_free(v.data(), (int)v.size());
    v.clear();
}

/* Hands a vector of features over as an allocated array. */
int hand_over(std::vector<dml_f_struc> &v, dml_f_struc **f_p, int *num_p)
{
    *f_p = nullptr;
    *num_p = 0;
    // An empty vector gives a null array and a count of zero, which every caller treats as nothing
    // to draw or write.
    if (v.empty())
        return E_OK;
    dml_f_struc *arr = (dml_f_struc *)GEN_MALLOC((int)(v.size() * sizeof(dml_f_struc)));
    // On allocation failure the features are freed here, so the caller owns nothing after the
    // error.
    if (!L_PTR(arr)) {
        free_all(v);
        return FSEL_BAD("L_PTR (f)");
    }
    // The structs move bitwise into the new array; the vector is cleared without freeing because
    // the array now owns their contents.
    std::memcpy(arr, v.data(), v.size() * sizeof(dml_f_struc));
    *f_p = arr;
    *num_p = (int)v.size();
    v.clear();
    return E_OK;
}

// Draws one feature as a rubber-band item of type EDT_RB_F with the given mode; the gesture
// feedback always passes mode 2.
int draw_f(int edt_num, const dml_f_struc *f, int mode)
{
    edt_rb_struc rb{};
    rb.type = EDT_RB_F;
    rb.u.f = *f;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    return E_OK;
}

// A failing work-layer lookup counts as no work layer instead of an error.
int has_work_layer(int edt_num)
{
    int work = NULL_DID;
    if (edt__lyr_work_lyr(edt_num, 0, &work) != E_OK)
        return 0;
    return work != NULL_DID;
}

/* The gesture of both stretches (mouse states 121 and 122): state 0 waits
 * for the point to stretch, state 1 lets the new point follow the pointer,
 * state 2 holds a chosen new point; a double click executes, the middle
 * button steps back one state. What differs is told by a table. */
struct stretch_kind {
    // The gesture's state field in the editor's record, or null when the record is missing;
    // gesture_press and gesture_prompt assert it.
    int32_t *(*state)(int edt_num);
    /* state 0: the first click; *taken_p 0 rings the bell */
    int (*first)(int edt_num, int gd, int clicks, int x, int y, int *taken_p);
    /* the new point, at a click or a motion */
    int (*track)(int edt_num, int x, int y);
    /* state 2: a double click's point before the command */
    int (*last)(int edt_num, int x, int y);
    /* the middle button in state 0 (from 0) or back from state 1 (from 1) */
    int (*back)(int edt_num, int from);
    // Draws the preview in the given mode; both feedback routines return at once in state 0.
    int (*feedback)(int edt_num, int mode);
    // Issues the command from the record; called only from gesture_exec_and_leave.
    int (*exec)(int edt_num);
    // Indexed by the state, so the state must stay within 0 to 2.
    const char *texts[3]; /* the guide line of each state */
};

// A state outside 0 to 2 is reported as an internal error and no guide text is shown.
int gesture_prompt(const stretch_kind &k, int edt_num)
{
    int32_t *state = k.state(edt_num);
    GEN_ASSERT(L_PTR(state), EDT_FSELECT_STATUS_ARG);
    if (*state < 0 || *state > 2)
        return FSEL_BAD("0");
    GEN_RAISE(guide(edt_num, k.texts[*state]));
    return E_OK;
}

// The command's status is raised only after the mouse mode is applied, so the editor leaves the
// gesture even when the command fails.
int gesture_exec_and_leave(const stretch_kind &k, int edt_num)
{
    const int status = k.exec(edt_num);
    GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    GEN_RAISE(status);
    return E_OK;
}

// Example: a click on a line's end takes state 0 to 1 and the new point follows the pointer; a
// single click fixes it in state 2; a double click in state 1 or 2 executes; the middle button
// steps back.
int gesture_press(const stretch_kind &k, int edt_num, int gd, int clicks, int button, int *x, int *y)
{
    int32_t *state = k.state(edt_num);
    GEN_ASSERT(L_PTR (state) && L_PTR (x) && L_PTR (y), EDT_FSELECT_STATUS_ARG);
    if (button == 1) {
        // The point is snapped in place through the caller's pointers, so the caller also sees the
        // snapped coordinates.
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
        switch (*state) {
        case 0: {
            int taken = 0;
            GEN_RAISE(k.first(edt_num, gd, clicks, *x, *y, &taken));
            // Nothing usable was hit: the bell rings and the state stays 0.
            if (!taken) {
                gui__x_beep(50);
                return E_OK;
            }
            *state = 1;
            // The state is set before the feedback call, since feedback draws nothing while the
            // state is 0.
            GEN_RAISE(k.feedback(edt_num, 2));
            break;
        }
        case 1:
            // The clicked point becomes the new point before a double click executes with it.
            GEN_RAISE(k.track(edt_num, *x, *y));
            if (clicks >= 2)
                return gesture_exec_and_leave(k, edt_num);
            // The following preview is cleared before state 2 redraws it with the fixed point.
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
            *state = 2;
            GEN_RAISE(k.feedback(edt_num, 2));
            break;
        case 2:
            // A double click in state 2 passes its point to last, which may keep the point chosen
            // earlier, then executes.
            if (clicks >= 2) {
                GEN_RAISE(k.last(edt_num, *x, *y));
                return gesture_exec_and_leave(k, edt_num);
            }
            // A single click in state 2 replaces the chosen point and stays in state 2.
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
            GEN_RAISE(k.track(edt_num, *x, *y));
            GEN_RAISE(k.feedback(edt_num, 2));
            break;
        default:
            return FSEL_BAD("0");
        }
        GEN_RAISE(gesture_prompt(k, edt_num));
        return E_OK;
    }
    if (button == 2) {
        // A middle double click leaves the gesture through apply_mouse_mode without executing.
        if (clicks >= 2) {
            GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
            return E_OK;
        }
        // In state 0 there is no preview to clear and the middle click is not swallowed.
        if (*state != 0) {
            GEN_RAISE(edt__gdi_swallow_middle(edt_num));
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        }
        switch (*state) {
        case 0:
            // State 0 stays 0; the kind's back routine decides what is forgotten.
            GEN_RAISE(k.back(edt_num, 0));
            break;
        case 1:
            *state = 0;
            GEN_RAISE(k.back(edt_num, 1));
            break;
        case 2:
            *state = 1;
            GEN_RAISE(k.feedback(edt_num, 2));
            break;
        default:
            return FSEL_BAD("0");
        }
        GEN_RAISE(gesture_prompt(k, edt_num));
    }
    return E_OK;
}

// Only state 1 follows the pointer; motion in states 0 and 2 changes nothing.
int gesture_motion(const stretch_kind &k, int edt_num, int gd, int x, int y)
{
    int32_t *state = k.state(edt_num);
    GEN_ASSERT(L_PTR(state), EDT_FSELECT_STATUS_ARG);
    if (*state != 1)
        return E_OK;
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, &x, &y));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(k.track(edt_num, x, y));
    GEN_RAISE(k.feedback(edt_num, 2));
    return E_OK;
}

} // namespace

// The editor number is used as an index only after edt_fselect_rec finds the editor.
edt_fselect_stretch_struc *edt__fselect_stretch_rec(int edt_num)
{
    return edt_fselect_rec(edt_num) ? &stretch_recs[edt_num] : nullptr;
}

edt_fselect_orth_stretch_struc *edt__fselect_orth_stretch_rec(int edt_num)
{
    return edt_fselect_rec(edt_num) ? &orth_recs[edt_num] : nullptr;
}

// The range is asserted because both record arrays and the cache are indexed by the editor number;
// the cache's features are freed, not only forgotten.
int edt__fselect_stretch_init(int edt_num)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    stretch_recs[edt_num] = edt_fselect_stretch_struc{};
    orth_recs[edt_num] = edt_fselect_orth_stretch_struc{};
    cache_drop(orth_cache[edt_num]);
    return E_OK;
}

// Forces the next orth_prepare to recollect and reclassify the features.
int edt__fselect_stretch_cache_reset(int edt_num)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    cache_drop(orth_cache[edt_num]);
    return E_OK;
}

/* ---- geometry of the parallel stretch ---- */

/* edt__fselect_line_dir
 *     The direction of a line from its fixed to its moving end (end set: the
 *     start point moves): tangent, sine and cosine, and the vertical flag (a
 *     line within one degree of the vertical; its tangent is not written). */
int edt__fselect_line_dir(const dml_f_struc *f, int end, double *tana_p, double *sina_p, double *cosa_p,
                          uint8_t *ver_p)
{
    // Example: (0,0) to (100,100) with end 0 gives dx 100, dy 100, tangent 1, sine and cosine
    // about 0.707; end 1 reverses the direction, giving sine and cosine about -0.707.
    if (!L_PTR(f) || !L_PTR(tana_p))
        return FSEL_BAD("L_PTR (f) && L_PTR (tana_p)");
    if (ver_p)
        *ver_p = 0;
    const double dx = end ? (double)f->f.line.xs - f->f.line.xe : (double)f->f.line.xe - f->f.line.xs;
    const double dy = end ? (double)f->f.line.ys - f->f.line.ye : (double)f->f.line.ye - f->f.line.ys;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Sine and cosine are written only when both pointers are given; a zero-length line gives sine
    // 0 and cosine 1.
    if (sina_p && cosa_p) {
        *sina_p = dp0(len) ? 0 : dy / len;
        *cosa_p = dp0(len) ? 1 : dx / len;
    }
    // The horizontal test comes first, so a zero-length line also reports tangent 0 and no
    // vertical flag.
    if (dp0(dy)) {
        *tana_p = 0;
        return E_OK;
    }
    // asin(dx/len) is the angle from the vertical: (0,0) to (1,100) gives about 0.01 rad, under
    // one degree (about 0.0175), so it counts as vertical and the tangent is left as the caller
    // set it.
    if (dp0(dx) || (!dp0(len) && std::fabs(std::asin(dx / len)) <= ONE_DEG)) {
        if (ver_p)
            *ver_p = 1;
        return E_OK;
    }
    *tana_p = dy / dx;
    return E_OK;
}

/* edt__fselect_lines_parallel
 *     Both vertical, or slopes within tan(one degree) of each other. */
int edt__fselect_lines_parallel(const dml_f_struc *f1, const dml_f_struc *f2, int *parallel_p)
{
    // Both directions are taken from start to end (end 0), so lines drawn in opposite directions
    // have equal slopes and count as parallel.
    if (!L_PTR(f1) || !L_PTR(f2) || !L_PTR(parallel_p))
        return FSEL_BAD("L_PTR (f1) && L_PTR (f2) && L_PTR (parallel_p)");
    if (F_TYPE(f1) != DML_F_TYPE_LINE || F_TYPE(f2) != DML_F_TYPE_LINE)
        return FSEL_BAD("F_TYPE (f1) == DML_F_TYPE_LINE && F_TYPE (f2) == DML_F_TYPE_LINE");
    *parallel_p = 0;
    double t1 = 0, t2 = 0;
    uint8_t v1 = 0, v2 = 0;
    GEN_RAISE(edt__fselect_line_dir(f1, 0, &t1, nullptr, nullptr, &v1));
    GEN_RAISE(edt__fselect_line_dir(f2, 0, &t2, nullptr, nullptr, &v2));
    // A line counts as parallel to another only when both are inside the one-degree vertical band,
    // or neither is; one inside and one outside are never parallel.
    if (v1 && v2)
        *parallel_p = 1;
    else if (v1 || v2)
        *parallel_p = 0;
    else
        *parallel_p = std::fabs(t1 - t2) <= std::tan(ONE_DEG);
    return E_OK;
}

/* edt__fselect_stretch_new_end
 *     The given point projected onto the reference line (vertical and
 *     horizontal lines keep the line's x or y) and the change of the line's
 *     length; a point beyond the fixed end turns the line over (the change
 *     is minus the sum of the new and old lengths). */
int edt__fselect_stretch_new_end(const dml_f_struc *f, int end, int *x_new_p, int *y_new_p, int *change_p)
{
    // mx, my is the moving end and fx, fy the fixed end, chosen by the end flag as in
    // edt__fselect_line_dir.
    if (!L_PTR(f) || !L_PTR(x_new_p) || !L_PTR(y_new_p))
        return FSEL_BAD("L_PTR (f) && L_PTR (x_new_p) && L_PTR (y_new_p)");
    double tana = 0;
    uint8_t ver = 0;
    GEN_RAISE(edt__fselect_line_dir(f, end, &tana, nullptr, nullptr, &ver));
    const double mx = end ? f->f.line.xs : f->f.line.xe, my = end ? f->f.line.ys : f->f.line.ye;
    const double fx = end ? f->f.line.xe : f->f.line.xs, fy = end ? f->f.line.ye : f->f.line.ys;
    const double nx = *x_new_p, ny = *y_new_p;
    double px = nx, py = ny;
    const bool horizontal = !ver && dp0(tana);
    // For a line in the vertical band the new end keeps the start point's x and takes the given y.
    if (ver) {
        px = f->f.line.xs;
        py = ny;
    } else if (horizontal) {
        px = nx;
        py = f->f.line.ys;
    } else if (!(nx == fx && ny == fy)) {
        if (dp0(mx - fx) || dp0(my - fy))
            return FSEL_BAD("!DP_0 (dx) && !DP_0 (dy)");
        const double a = std::atan2(my - fy, mx - fx), b = std::atan2(ny - fy, nx - fx);
        const double l = std::cos(a - b) * std::hypot(nx - fx, ny - fy);
        px = std::trunc(fx + l * std::cos(a));
        py = std::trunc(fy + l * std::sin(a));
    }
    // Example: old length 141.42, new 70.71 on the same side gives a change of -70; a new point at
    // (-50,-50), past the fixed end, gives trunc(-70.71 - 141.42) = -212.
    const double old_len = std::hypot(mx - fx, my - fy), new_len = std::hypot(px - fx, py - fy);
    // The side is judged by the y differences, except for horizontal lines, where those are zero
    // and the x differences decide.
    const bool same = horizontal ? agree(mx - fx, px - fx) : agree(my - fy, py - fy);
    if (change_p)
        *change_p = same ? (int)std::trunc(new_len - old_len) : (int)std::trunc(-new_len - old_len);
    *x_new_p = (int)px;
    *y_new_p = (int)py;
    return E_OK;
}

/* edt__fselect_stretch_line
 *     Moves the line's end on the reference's moving side by the change,
 *     along the line's own direction. */
int edt__fselect_stretch_line(dml_f_struc *f, int end, int change, double ref_tana, double ref_sina, double ref_cosa,
                              uint8_t ref_ver)
{
    // Every line moves the end on the same side as the reference's moving end, by the same change
    // along its own direction.
    GEN_ASSERT(L_PTR(f), EDT_FSELECT_STATUS_ARG);
    double tana = 0, sina = 0, cosa = 0;
    uint8_t ver = 0;
    GEN_RAISE(edt__fselect_line_dir(f, end, &tana, &sina, &cosa, &ver));
    // Example: a horizontal reference from (0,0) to (100,0) with end 0 and a line from (100,50) to
    // (0,50): the cosines differ, so the line counts as against, and its start point, not its end,
    // is the one moved.
    bool against = false;
    // For a vertical reference the sines decide whether the line runs opposite to it.
    if (ref_ver) {
        against = !agree(sina, ref_sina);
    } else {
        // A vertical line with a non-vertical reference is an error; the parallel test in the
        // check rules this out for a checked selection.
        if (ver)
            return FSEL_BAD("!ver");
        if (agree(tana, ref_tana))
            against = !agree(cosa, ref_cosa);
        else
            against = agree(cosa, ref_cosa);
    }
    // Swapped copies make the end flag name the same side as on the reference.
    int xs = f->f.line.xs, ys = f->f.line.ys, xe = f->f.line.xe, ye = f->f.line.ye;
    if (against) {
        std::swap(xs, xe);
        std::swap(ys, ye);
    }
    const double dx = end ? (double)xs - xe : (double)xe - xs;
    const double dy = end ? (double)ys - ye : (double)ye - ys;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A zero-length line has no direction to move along and is reported as an error.
    if (dp0(len))
        return FSEL_BAD("!DP_0 (len)");
    // References to the moving end's coordinates, so the next two lines write into the swapped
    // copies.
    int &mx = end ? xs : xe, &my = end ? ys : ye;
    // The change goes along the unit direction, truncated toward zero: -70 along a 45-degree line
    // gives about -49.5 on each axis, truncated to -49.
    mx = (int)std::trunc(mx + change * dx / len);
    my = (int)std::trunc(my + change * dy / len);
    // Swapping back keeps each feature's own start and end order.
    if (against) {
        std::swap(xs, xe);
        std::swap(ys, ye);
    }
    f->f.line.xs = xs;
    f->f.line.ys = ys;
    f->f.line.xe = xe;
    f->f.line.ye = ye;
    return E_OK;
}

/* edt__fselect_stretch_check
 *     0 when the selection can be stretched: one affected layer, the work
 *     layer; only lines (133023), none too short (133027, "Feature : %d"),
 *     all parallel to the longest (133024, "Features #%d, #%d"); 133026
 *     without a work layer or with several affected layers. */
int edt__fselect_stretch_check(int edt_num)
{
    // The order of checks decides the status: the work layer first, then the affected layer count,
    // then the features one by one.
    if (!has_work_layer(edt_num)) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_ONE_LYR;
    }
    int n = 0;
    GEN_RAISE(edt__lyr_affected_count(edt_num, &n));
    // Two or more affected layers fail; zero passes on to the feature checks.
    if (n >= 2) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_ONE_LYR;
    }
    std::vector<dml_f_struc> feats;
    GEN_RAISE(collect(edt_num, &feats));
    int status = E_OK;
    int ref = -1;
    double best = -1;
    // The first non-line or too-short feature stops the scan; the longest line becomes the
    // reference, and of equal lengths the earlier one is kept.
    for (size_t i = 0; i < feats.size() && status == E_OK; i++) {
        const dml_f_struc &f = feats[i];
        if (F_TYPE(&f) != DML_F_TYPE_LINE) {
            // Features are reported from 1 in the message, hence the + 1 on the 0-based index.
            gen__err_ext_set(EDT_FSELECT_STATUS_NOT_LINE, "Feature : %d", F_IND(&f) + 1);
            status = EDT_FSELECT_STATUS_NOT_LINE;
            break;
        }
        const double dx = (double)f.f.line.xs - f.f.line.xe, dy = (double)f.f.line.ys - f.f.line.ye;
        // Short means both extents at most 50: (0,0) to (40,40) is short although about 56.6 long;
        // (0,0) to (51,0) is not.
        if (std::fabs(dx) <= 50 && std::fabs(dy) <= 50) {
            gen__err_ext_set(EDT_FSELECT_STATUS_SHORT, "Feature : %d", F_IND(&f) + 1);
            status = EDT_FSELECT_STATUS_SHORT;
            break;
        }
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len > best) {
            best = len;
            ref = (int)i;
        }
    }
    // Runs only when the first pass succeeded and found a reference; an empty selection therefore
    // passes. The reference is also compared with itself, which is always parallel.
    for (size_t i = 0; status == E_OK && ref >= 0 && i < feats.size(); i++) {
        int parallel = 0;
        // A failure of the parallel test ends the loop with its own status.
        status = edt__fselect_lines_parallel(&feats[i], &feats[ref], &parallel);
        if (status == E_OK && !parallel) {
            gen__err_ext_set(EDT_FSELECT_STATUS_NOT_PARALLEL, "Features #%d, #%d", F_IND(&feats[i]) + 1,
                             F_IND(&feats[ref]) + 1);
            status = EDT_FSELECT_STATUS_NOT_PARALLEL;
        }
    }
    // The copies are freed before any status is raised, on success and on failure alike.
    free_all(feats);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_stretch_lines
 *     The stretched copies of the operation's lines for the reference line
 *     (index from 0), the end flag and the new point; the caller frees them.
 *     Returns 0, the check's status, 133025 ("Feature : %d") when the
 *     reference is not among them, or a computation's failure. */
int edt__fselect_stretch_lines(int edt_num, int index, int start, int x_new, int y_new, dml_f_struc **lines_p,
                               int *num_p)
{
    // The check runs first, so the lines handled below are all lines, none too short, all
    // parallel.
    GEN_ASSERT(L_PTR (lines_p) && L_PTR (num_p), EDT_FSELECT_STATUS_ARG);
    *lines_p = nullptr;
    *num_p = 0;
    GEN_RAISE(edt__fselect_stretch_check(edt_num));
    std::vector<dml_f_struc> feats;
    GEN_RAISE(collect(edt_num, &feats));
    // No features: success with a null array and a count of zero.
    if (feats.empty())
        return E_OK;
    // The reference is found by the feature's index (F_IND), not by its position in the vector.
    int ref = -1;
    for (size_t i = 0; i < feats.size() && ref < 0; i++)
        if (F_IND(&feats[i]) == index)
            ref = (int)i;
    if (ref < 0) {
        free_all(feats);
        gen__err_ext_set(EDT_FSELECT_STATUS_NO_REF, "Feature : %d", index + 1);
        GEN_TRACE();
        return EDT_FSELECT_STATUS_NO_REF;
    }
    int change = 0, xn = x_new, yn = y_new;
    double tana = 0, sina = 0, cosa = 0;
    uint8_t ver = 0;
    // The change and the reference's direction are computed once from its original shape; every
    // line, the reference included, then moves its end by that same change.
    const dml_f_struc reference = feats[ref];
    int status = edt__fselect_stretch_new_end(&reference, start, &xn, &yn, &change);
    if (status == E_OK)
        status = edt__fselect_line_dir(&reference, start, &tana, &sina, &cosa, &ver);
    for (size_t i = 0; i < feats.size() && status == E_OK; i++)
        status = edt__fselect_stretch_line(&feats[i], start, change, tana, sina, cosa, ver);
    // Any failure frees the copies before raising, so the caller receives nothing.
    if (status != E_OK) {
        free_all(feats);
        GEN_RAISE(status);
    }
    // On success the caller owns the array and must free both the contents and the array, as the
    // feedback and the worker do.
    GEN_RAISE(hand_over(feats, lines_p, num_p));
    return E_OK;
}

namespace {

// Null when the editor has no record; gesture_press asserts on that.
int32_t *stretch_state(int edt_num)
{
    edt_fselect_stretch_struc *s = edt__fselect_stretch_rec(edt_num);
    return s ? &s->state : nullptr;
}

/* The line end nearest the click on the work layer becomes the end to
 * stretch (the start when it is nearer or as near). */
int stretch_first(int edt_num, int gd, int clicks, int x, int y, int *taken_p)
{
    // Not taken, so the bell rings, on a double click, without a work layer, or when nothing is
    // found within the tolerance.
    edt_fselect_stretch_struc *s = edt__fselect_stretch_rec(edt_num);
    *taken_p = 0;
    int work = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 1, &work));
    if (clicks >= 2 || work == NULL_DID)
        return E_OK;
    int tol = 0;
    // The snap tolerance is 5 pixels converted to world units for this window.
    GEN_RAISE(edt__gdisp_pixels_to_world(gd, 5, &tol));
    const int types[5] = {1, 0, 0, 0, 0};
    int ind = -1, fx = 0, fy = 0, d = 0;
    GEN_RAISE(dml__fsnap_nearest(x, y, work, nullptr, DML_FSNAP_SKELETON, -1, tol, types, 0, 0, -1, &ind, &fx, &fy,
                                 &d));
    if (ind < 0)
        return E_OK;
    dml_f_struc f{};
    // The feature is read, its end distances taken and its copy freed before the type is tested; a
    // hit that is not a line is an error, not a bell.
    GEN_RAISE(dml__f_get(work, ind, &f, __FILE__, __LINE__));
    const int type = F_TYPE(&f);
    const double d1 = std::trunc(std::hypot((double)x - f.f.line.xs, (double)y - f.f.line.ys));
    const double d2 = std::trunc(std::hypot((double)x - f.f.line.xe, (double)y - f.f.line.ye));
    dml__f_arr_free(&f, 1);
    if (type != DML_F_TYPE_LINE)
        return FSEL_BAD("F_TYPE (&f) == DML_F_TYPE_LINE");
    s->index = ind;
    // Start is set when the click is nearer the start point or equally near both ends.
    s->start = d1 <= d2 ? 1 : 0;
    // The new point begins at the click itself, so the first preview shows no change.
    s->x_new = x;
    s->y_new = y;
    *taken_p = 1;
    return E_OK;
}

// Stores the point only; the projection onto the line happens in edt__fselect_stretch_lines at
// each feedback.
int stretch_track(int edt_num, int x, int y)
{
    edt_fselect_stretch_struc *s = edt__fselect_stretch_rec(edt_num);
    s->x_new = x;
    s->y_new = y;
    return E_OK;
}

/* a double click in state 2 executes with the point already chosen */
int stretch_last(int, int, int)
{
    return E_OK;
}

// Nothing to forget for this stretch: the record is overwritten at the next first click.
int stretch_back(int, int)
{
    return E_OK;
}

// Guide texts in state order 0, 1, 2, matching the states gesture_prompt indexes.
const stretch_kind stretch_gesture = {stretch_state,
                                      stretch_first,
                                      stretch_track,
                                      stretch_last,
                                      stretch_back,
                                      edt__fselect_stretch_feedback,
                                      edt__fselect_stretch_exec,
                                      {"<M1> - Select line edge to be stretched",
                                       "<M1> - Select new point;<M1><M1> - Select point & execute",
                                       "<M1><M1> - Execute stretch"}};

} // namespace

/* ---- mouse state 121 ---- */

/* edt__fselect_stretch_start
 *     Action 34: the check, then mouse state 121 waiting for a line's end. */
int edt__fselect_stretch_start(int edt_num)
{
    // The check runs before the mouse state is entered, so a selection that cannot be stretched
    // never starts the gesture and its status goes back to the caller.
    edt_fselect_stretch_struc *s = edt__fselect_stretch_rec(edt_num);
    if (!L_PTR(s))
        return FSEL_BAD("L_PTR (edt)");
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__fselect_stretch_check(edt_num));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 121));
    s->state = 0;
    return E_OK;
}

int edt__fselect_stretch_enter(int edt_num)
{
    (void)edt_num;
    return E_OK;
}

// Shows the guide text for the record's current state.
int edt__fselect_stretch_prompt(int edt_num)
{
    GEN_RAISE(gesture_prompt(stretch_gesture, edt_num));
    return E_OK;
}

// Nothing is cached here: every redraw runs the check again and recollects and stretches the
// lines.
int edt__fselect_stretch_feedback(int edt_num, int mode)
{
    edt_fselect_stretch_struc *s = edt__fselect_stretch_rec(edt_num);
    GEN_ASSERT(L_PTR(s), EDT_FSELECT_STATUS_ARG);
    if (s->state == 0)
        return E_OK;
    dml_f_struc *lines = nullptr;
    int num = 0;
    GEN_RAISE(edt__fselect_stretch_lines(edt_num, s->index, s->start, s->x_new, s->y_new, &lines, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = draw_f(edt_num, &lines[i], mode);
    // Contents first, then the array itself, matching how edt__fselect_stretch_lines hands them
    // over.
    if (lines) {
        dml__f_arr_free(lines, num);
        GEN_FREE(lines);
    }
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_stretch_exec
 *     Issues "sel_stretch" with the record's reference line (from 1), end
 *     and new point. */
int edt__fselect_stretch_exec(int edt_num)
{
    // The reference index is sent from 1, so it is the record's 0-based index plus one.
    edt_fselect_stretch_struc *s = edt__fselect_stretch_rec(edt_num);
    GEN_ASSERT(L_PTR(s), EDT_FSELECT_STATUS_ARG);
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "sel_stretch", 4, "index", EDT_ARG_INT, s->index + 1, "start", EDT_ARG_OPTION,
                            s->start, "x_new", EDT_ARG_X, s->x_new, "y_new", EDT_ARG_Y, s->y_new));
    GEN_RAISE(win->exec(edt_num, "sel_stretch"));
    return E_OK;
}

int edt__fselect_stretch_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                               int *done)
{
    (void)modifiers;
    (void)done;
    GEN_RAISE(gesture_press(stretch_gesture, edt_num, gd, clicks, button, x, y));
    return E_OK;
}

int edt__fselect_stretch_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)modifiers;
    GEN_RAISE(gesture_motion(stretch_gesture, edt_num, gd, x, y));
    return E_OK;
}

/* edt__fselect_stretch
 *     Operation 34: the layer's lines replaced by their stretched copies. */
EDT_FSELECT_WORKER(edt__fselect_stretch)
{
    (void)modified_p;
    // The features are saved for undo before anything changes.
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    dml_f_struc *lines = nullptr;
    int num = 0;
    GEN_RAISE(edt__fselect_stretch_lines(edt_num, fs->u.stretch.index, fs->u.stretch.start, fs->u.stretch.x_new,
                                         fs->u.stretch.y_new, &lines, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = dml__f_replace(lyrid, &lines[i], 0, 0, ochk ? &ochk->online : nullptr);
    if (lines) {
        dml__f_arr_free(lines, num);
        GEN_FREE(lines);
    }
    GEN_RAISE(status);
    *num_changed_p = num;
    return E_OK;
}

/* ---- the orthogonal stretch ---- */

int edt__fselect_orth_stretch_side(int xmin, int ymin, int xmax, int ymax, int x, int y, int *direction_p)
{
    // Distances to the four sides, in long long so the differences cannot overflow int. Ties
    // choose 0, then 1, then 3, then 2.
    const long long dl = std::llabs((long long)x - xmin), dr = std::llabs((long long)xmax - x);
    const long long db = std::llabs((long long)y - ymin), dt = std::llabs((long long)ymax - y);
    const long long m = std::min(std::min(dl, dr), std::min(db, dt));
    *direction_p = m == dl ? 0 : m == dr ? 1 : m == db ? 3 : 2;
    return E_OK;
}

// The signed move along the side's axis: direction 1 with first x 100 and pointer x 130 gives 30;
// any other direction gives 0.
int edt__fselect_orth_stretch_diff(int x_first, int y_first, int x, int y, int direction, int *diff_p)
{
    *diff_p = direction == 2 || direction == 3 ? y - y_first : direction == 0 || direction == 1 ? x - x_first : 0;
    return E_OK;
}

/* edt__fselect_orth_stretch_classify
 *     Whole: a pad or text whose point lies in the rectangle (borders
 *     included), a line or arc overlapping it; end: a line or arc touching
 *     it with an end beyond the side opposite to the chosen one. */
int edt__fselect_orth_stretch_classify(const dml_f_struc *f, int direction, int xmin, int ymin, int xmax, int ymax,
                                       int *whole_p, int *end_p)
{
    // Both flags start at 0, so a type other than pad, text, line or arc is left untouched.
    GEN_ASSERT(L_PTR (f) && L_PTR (whole_p) && L_PTR (end_p), EDT_FSELECT_STATUS_ARG);
    *whole_p = *end_p = 0;
    const int type = F_TYPE(f);
    // A pad or text goes by its reference point alone, the rectangle's borders included.
    if (type == DML_F_TYPE_PAD || type == DML_F_TYPE_TEXT) {
        const int x = type == DML_F_TYPE_PAD ? f->f.pad.x : f->f.text.x;
        const int y = type == DML_F_TYPE_PAD ? f->f.pad.y : f->f.text.y;
        *whole_p = xmin <= x && x <= xmax && ymin <= y && y <= ymax;
        return E_OK;
    }
    if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_ARC)
        return E_OK;
    // The rectangle and the feature become shapes for a full distance test: a negative distance
    // marks the feature whole, a positive one leaves it unchanged, exactly zero goes on to the end
    // test.
    const mat_limits_struc box = {xmin, ymin, xmax, ymax};
    mat_shape_struc rect{}, shape{};
    GEN_RAISE(mat__trans_limits_to_rect(&box, &rect));
    GEN_RAISE(dml__f_to_shape(f, 0, &shape));
    mat_dist_struc d{};
    GEN_RAISE(mat__dist_shapes(&rect, &shape, &d, DIST_MODE_FULL));
    if (d.dist < 0) {
        *whole_p = 1;
        return E_OK;
    }
    if (d.dist > 0)
        return E_OK;
    // The end points are read through the line fields, for arcs as well as lines.
    const int xs = f->f.line.xs, ys = f->f.line.ys, xe = f->f.line.xe, ye = f->f.line.ye;
    // An end is beyond when it lies past the side opposite the chosen one and within the
    // rectangle's range on the other axis: for direction 0, x greater than x_max with y inside
    // y_min..y_max.
    auto beyond = [&](int x, int y) {
        switch (direction) {
        case 0:
            return x > xmax && ymin <= y && y <= ymax;
        case 1:
            return x < xmin && ymin <= y && y <= ymax;
        case 2:
            return y < ymin && xmin <= x && x <= xmax;
        case 3:
            return y > ymax && xmin <= x && x <= xmax;
        default:
            return false;
        }
    };
    *end_p = beyond(xs, ys) || beyond(xe, ye);
    return E_OK;
}

// Translates the whole feature along the axis of the chosen side: x for directions 0 and 1, y for
// 2 and 3.
int edt__fselect_orth_stretch_move(dml_f_struc *f, int diff, int direction)
{
    mat_trans_struc t{};
    if (direction == 0 || direction == 1)
        t.offset.x = diff;
    else
        t.offset.y = diff;
    GEN_RAISE(dml__f_transform(f, &t));
    return E_OK;
}

// Only lines get an end moved; an arc classified for an end move stays unchanged.
int edt__fselect_orth_stretch_end(dml_f_struc *f, int diff, int direction)
{
    if (F_TYPE(f) != DML_F_TYPE_LINE)
        return E_OK;
    // The end moved is the one nearer the chosen side. Example: direction 0, diff -20, line
    // (100,20) to (200,20) becomes (80,20) to (200,20).
    int &xs = f->f.line.xs, &ys = f->f.line.ys, &xe = f->f.line.xe, &ye = f->f.line.ye;
    switch (direction) {
    case 0:
        (xs < xe ? xs : xe) += diff;
        break;
    case 1:
        (xs <= xe ? xe : xs) += diff;
        break;
    case 2:
        (ys > ye ? ys : ye) += diff;
        break;
    case 3:
        (ys < ye ? ys : ye) += diff;
        break;
    default:
        break;
    }
    return E_OK;
}

namespace {

/* The gesture's features and their classes, made once for a rectangle
 * and side. */
int orth_prepare(int edt_num, int direction, int xmin, int ymin, int xmax, int ymax, gesture_cache **c_p)
{
    // The editor number indexes the cache, hence the range check.
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    gesture_cache &c = orth_cache[edt_num];
    // Same side and same rectangle: the earlier collection and classes are reused, so pointer
    // motions only copy and move.
    if (c.valid && c.direction == direction && c.box.x_min == xmin && c.box.y_min == ymin && c.box.x_max == xmax &&
        c.box.y_max == ymax) {
        *c_p = &c;
        return E_OK;
    }
    // Any other key rebuilds from scratch, releasing the old copies first.
    cache_drop(c);
    GEN_RAISE(collect(edt_num, &c.feats));
    c.cls.assign(c.feats.size(), 0);
    for (size_t i = 0; i < c.feats.size(); i++) {
        int whole = 0, end = 0;
        const int status =
            edt__fselect_orth_stretch_classify(&c.feats[i], direction, xmin, ymin, xmax, ymax, &whole, &end);
        // A failed classification drops everything, so a partly classified cache is never taken as
        // valid.
        if (status != E_OK) {
            cache_drop(c);
            GEN_RAISE(status);
        }
        // Whole wins over end: class 1 means translated, 2 an end moved, 0 unchanged.
        c.cls[i] = whole ? 1 : end ? 2 : 0;
    }
    // The key is written only after every feature has been classified.
    c.valid = true;
    c.direction = direction;
    c.box = {xmin, ymin, xmax, ymax};
    *c_p = &c;
    return E_OK;
}

} // namespace

/* edt__fselect_orth_stretch_feats
 *     Copies of all the operation's features, translated or with an end
 *     moved as their class says; the caller frees them. */
int edt__fselect_orth_stretch_feats(int edt_num, int diff, int direction, int xmin, int ymin, int xmax, int ymax,
                                    dml_f_struc **f_p, int *num_p)
{
    // The cached copies are duplicated, never changed, so each call starts again from the features
    // as they were at the start of the gesture.
    GEN_ASSERT(L_PTR (f_p) && L_PTR (num_p), EDT_FSELECT_STATUS_ARG);
    *f_p = nullptr;
    *num_p = 0;
    gesture_cache *c = nullptr;
    GEN_RAISE(orth_prepare(edt_num, direction, xmin, ymin, xmax, ymax, &c));
    if (c->feats.empty())
        return E_OK;
    dml_f_struc *arr = (dml_f_struc *)GEN_MALLOC((int)(c->feats.size() * sizeof(dml_f_struc)));
    // An allocation failure is reported with the argument status.
    GEN_ASSERT(L_PTR(arr), EDT_FSELECT_STATUS_ARG);
    int n = 0, status = E_OK;
    for (size_t i = 0; i < c->feats.size() && status == E_OK; i++) {
        // n counts only the duplicated features, so the cleanup below frees exactly those.
        status = dml__f_dup(&c->feats[i], &arr[n], __FILE__, __LINE__);
        if (status != E_OK)
            break;
        n++;
        // Class 0 features are duplicated unchanged, so the result always holds every cached
        // feature.
        if (c->cls[i] == 1)
            status = edt__fselect_orth_stretch_move(&arr[n - 1], diff, direction);
        else if (c->cls[i] == 2)
            status = edt__fselect_orth_stretch_end(&arr[n - 1], diff, direction);
    }
    // On failure the duplicates made so far and the array are freed before raising.
    if (status != E_OK) {
        dml__f_arr_free(arr, n);
        GEN_FREE(arr);
        GEN_RAISE(status);
    }
    *f_p = arr;
    *num_p = n;
    return E_OK;
}

/* edt__fselect_orth_stretch_box
 *     The rectangle with the chosen side moved by diff, as four lines. */
int edt__fselect_orth_stretch_box(int edt_num, int mode, int direction, int diff, int xmin, int ymin, int xmax,
                                  int ymax)
{
    // Moves the chosen side by diff; any other direction draws the rectangle as it is.
    switch (direction) {
    case 0:
        xmin += diff;
        break;
    case 1:
        xmax += diff;
        break;
    case 2:
        ymax += diff;
        break;
    case 3:
        ymin += diff;
        break;
    default:
        break;
    }
    // Corners in drawing order with the first repeated, so four consecutive pairs give the four
    // edges.
    const int pts[5][2] = {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}, {xmin, ymin}};
    for (int i = 0; i < 4; i++) {
        dml_f_struc l{};
        F_SET_TYPE(&l, DML_F_TYPE_LINE);
        l.f.line.xs = pts[i][0];
        l.f.line.ys = pts[i][1];
        l.f.line.xe = pts[i + 1][0];
        l.f.line.ye = pts[i + 1][1];
        GEN_RAISE(draw_f(edt_num, &l, mode));
    }
    return E_OK;
}

namespace {

// The rectangle of the last area selection in the selection state; an x_min of INT_MAX marks that
// there is none, as the start function tests.
mat_limits_struc *area_box(int edt_num)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    return st ? &st->sel_area_box : nullptr;
}

// Null unless both the record and the rectangle exist; gesture_press asserts on it, so the kind's
// routines below can use the rectangle without testing it.
int32_t *orth_state(int edt_num)
{
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(edt_num);
    return o && area_box(edt_num) ? &o->state : nullptr;
}

/* The first point chooses the side of the rectangle that moves. */
int orth_first(int edt_num, int, int clicks, int x, int y, int *taken_p)
{
    // A double click or the lack of a work layer leaves the click untaken, and the bell rings.
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(edt_num);
    const mat_limits_struc *box = area_box(edt_num);
    *taken_p = 0;
    if (clicks >= 2 || !has_work_layer(edt_num))
        return E_OK;
    o->x_first = x;
    o->y_first = y;
    GEN_RAISE(edt__fselect_orth_stretch_side(box->x_min, box->y_min, box->x_max, box->y_max, x, y, &o->direction));
    *taken_p = 1;
    return E_OK;
}

// Only the offset along the chosen side's axis is kept; the other coordinate of the pointer is
// ignored.
int orth_track(int edt_num, int x, int y)
{
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(edt_num);
    GEN_RAISE(edt__fselect_orth_stretch_diff(o->x_first, o->y_first, x, y, o->direction, &o->diff));
    return E_OK;
}

/* a double click in state 2 takes its own point only when none was chosen */
int orth_last(int edt_num, int x, int y)
{
    // d is computed from the double click's point but used only when no offset was chosen before.
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(edt_num);
    int d = 0;
    GEN_RAISE(edt__fselect_orth_stretch_diff(o->x_first, o->y_first, x, y, o->direction, &d));
    if (o->diff == 0)
        o->diff = d;
    return E_OK;
}

/* Back in state 0: the first point forgotten; back from state 1: the
 * rectangle shown alone again. */
int orth_back(int edt_num, int from)
{
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(edt_num);
    const mat_limits_struc *box = area_box(edt_num);
    if (from == 0) {
        // Forgets the first point and the offset; the side stays until the next first click sets
        // it.
        o->x_first = o->y_first = o->diff = 0;
        return E_OK;
    }
    // Back from state 1: no offset, and the rectangle is drawn again unmoved.
    o->diff = 0;
    GEN_RAISE(edt__fselect_orth_stretch_box(edt_num, 2, o->direction, 0, box->x_min, box->y_min, box->x_max,
                                            box->y_max));
    return E_OK;
}

// Guide texts in state order, as for the parallel stretch.
const stretch_kind orth_gesture = {orth_state,
                                   orth_first,
                                   orth_track,
                                   orth_last,
                                   orth_back,
                                   edt__fselect_orth_stretch_feedback,
                                   edt__fselect_orth_stretch_exec,
                                   {"<M1> - Select point to be stretched in the wanted direction",
                                    "<M1> - Select new point;<M1><M1> - Select point & execute",
                                    "<M1><M1> - Execute orthogonal stretch"}};

} // namespace

/* edt__fselect_orth_stretch_start
 *     Action 36: needs the last rectangle area selection (else 133028);
 *     enters mouse state 122 and shows the rectangle. */
int edt__fselect_orth_stretch_start(int edt_num)
{
    // Without the record or the rectangle's state this is an internal error.
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(edt_num);
    mat_limits_struc *box = area_box(edt_num);
    if (!L_PTR(o) || !L_PTR(box))
        return FSEL_BAD("L_PTR (edt)");
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    // No area selection: its own status, returned without a trace.
    if (box->x_min == INT_MAX)
        return EDT_FSELECT_STATUS_NO_BOX;
    // Dropped so the new gesture collects and classifies the current selection.
    GEN_RAISE(edt__fselect_stretch_cache_reset(edt_num));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, 122));
    // The state and offset are reset after entering the mouse state; the rectangle is then shown
    // unmoved.
    o->state = o->diff = o->direction = 0;
    GEN_RAISE(edt__fselect_orth_stretch_box(edt_num, 2, 0, 0, box->x_min, box->y_min, box->x_max, box->y_max));
    return E_OK;
}

int edt__fselect_orth_stretch_enter(int edt_num)
{
    (void)edt_num;
    return E_OK;
}

int edt__fselect_orth_stretch_prompt(int edt_num)
{
    GEN_RAISE(gesture_prompt(orth_gesture, edt_num));
    return E_OK;
}

// The moved rectangle is drawn first, then every feature as its class places it.
int edt__fselect_orth_stretch_feedback(int edt_num, int mode)
{
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(edt_num);
    mat_limits_struc *box = area_box(edt_num);
    GEN_ASSERT(L_PTR (o) && L_PTR (box), EDT_FSELECT_STATUS_ARG);
    if (o->state == 0)
        return E_OK;
    GEN_RAISE(edt__fselect_orth_stretch_box(edt_num, mode, o->direction, o->diff, box->x_min, box->y_min, box->x_max,
                                            box->y_max));
    dml_f_struc *f = nullptr;
    int num = 0;
    GEN_RAISE(edt__fselect_orth_stretch_feats(edt_num, o->diff, o->direction, box->x_min, box->y_min, box->x_max,
                                              box->y_max, &f, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = draw_f(edt_num, &f[i], mode);
    if (f) {
        dml__f_arr_free(f, num);
        GEN_FREE(f);
    }
    GEN_RAISE(status);
    return E_OK;
}

/* edt__fselect_orth_stretch_exec
 *     Issues "sel_orthogonal_stretch"; on success the record is reset and
 *     the selection rectangle forgotten. */
int edt__fselect_orth_stretch_exec(int edt_num)
{
    // If the command fails, the status returns before the resets below, so the record and the
    // rectangle are kept.
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(edt_num);
    mat_limits_struc *box = area_box(edt_num);
    GEN_ASSERT(L_PTR (o) && L_PTR (box), EDT_FSELECT_STATUS_ARG);
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "sel_orthogonal_stretch", 6, "diff", EDT_ARG_INT, o->diff, "direction",
                            EDT_ARG_INT, o->direction, "x_s", EDT_ARG_X, box->x_min, "y_s", EDT_ARG_Y, box->y_min,
                            "x_e", EDT_ARG_X, box->x_max, "y_e", EDT_ARG_Y, box->y_max));
    GEN_RAISE(win->exec(edt_num, "sel_orthogonal_stretch"));
    o->diff = o->direction = o->state = 0;
    // The rectangle is reinitialised and the cache dropped only after the command succeeded.
    GEN_RAISE(dml__data_limits_init(box));
    GEN_RAISE(edt__fselect_stretch_cache_reset(edt_num));
    return E_OK;
}

int edt__fselect_orth_stretch_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y,
                                    int *done)
{
    (void)modifiers;
    (void)done;
    // Modifiers and the done flag are not used by this gesture.
    GEN_RAISE(gesture_press(orth_gesture, edt_num, gd, clicks, button, x, y));
    return E_OK;
}

int edt__fselect_orth_stretch_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)modifiers;
    GEN_RAISE(gesture_motion(orth_gesture, edt_num, gd, x, y));
    return E_OK;
}

/* edt__fselect_orth_stretch
 *     Operation 36: every feature of the result written back. */
EDT_FSELECT_WORKER(edt__fselect_orth_stretch)
{
    (void)modified_p;
    // The features are saved for undo before the result is computed.
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    /* the worker computes from the command's record, not the gesture */
    GEN_RAISE(edt__fselect_stretch_cache_reset(edt_num));
    dml_f_struc *f = nullptr;
    int num = 0;
    const auto &r = fs->u.orth_stretch;
    // The result is computed from the command's own diff, side and rectangle.
    const int status0 =
        edt__fselect_orth_stretch_feats(edt_num, r.diff, r.direction, r.xmin, r.ymin, r.xmax, r.ymax, &f, &num);
    // Dropped again so a later gesture does not reuse classes made from the features before this
    // stretch; the status of this reset is not checked.
    edt__fselect_stretch_cache_reset(edt_num);
    GEN_RAISE(status0);
    int status = E_OK;
    // Every feature is replaced, the unchanged ones too, and the first failure stops the loop
    // before the count is set.
    for (int i = 0; i < num && status == E_OK; i++)
        status = dml__f_replace(lyrid, &f[i], 0, 0, ochk ? &ochk->online : nullptr);
    if (f) {
        dml__f_arr_free(f, num);
        GEN_FREE(f);
    }
    GEN_RAISE(status);
    *num_changed_p = num;
    return E_OK;
}
