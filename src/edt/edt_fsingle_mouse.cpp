/* edt_fsingle_mouse.cpp
 *     The single-feature edit mouse states: 4 delete, 5 move, 6 copy, 7
 *     none, 8 and 9 stretch, 10 rotate, 11 mirror, 12 invert, 20 break and
 *     21 pull. A click picks the feature under the pointer, a working copy
 *     shows the change as rubber band, and a double click issues the edit
 *     as a command; on a component layer delete, move, rotate and mirror act
 *     on the component under the pointer instead. */
#include "edt.h"
#include "edt_fsingle_p.h"

#include <cmath>
#include <cstring>

namespace
{

// One state per editor, indexed by the editor number. It holds the pick flag, the working copy,
// the untouched original, the anchor point and the drag offsets.
edt_fsingle_state_struc states[EDT_MAX_EDITORS];
// Runs once at static initialisation and marks every slot with lyrid -1, so no slot starts out
// tied to a layer. The returned true only exists so the lambda can serve as an initializer.
bool states_set = [] {
    for (edt_fsingle_state_struc &s : states) {
        s = edt_fsingle_state_struc{};
        s.lyrid = -1;
    }
    return true;
}();

// Declares both edt and s for editor n. It returns the failed-check status when the editor record
// is null; s itself is indexed without a range check.
#define STATE(edt, s, n)                                                                                               \
    edt_struc *edt = edt_fsingle_rec(n);                                                                               \
    if (!edt)                                                                                                          \
        return FSINGLE_BAD("L_PTR (edt)");                                                                             \
    edt_fsingle_state_struc &s = states[n]

// The states this file handles: 4 to 12, including 7 ("none"), plus 20 and 21. Any other state
// reaching the public handlers is reported as a failed check.
bool ours(int state)
{
    return (state >= 4 && state <= 12) || state == 20 || state == 21;
}

/* States whose working copy follows the pointer. */
bool dragging(int state)
{
    // Motion events are ignored for states 4, 7, 10, 11 and 12, because only these states have a
    // working copy that can follow the pointer.
    return state == 5 || state == 6 || state == 8 || state == 9 || state == 20 || state == 21;
}

// Converts the fixed pixel tolerance EDT_PICK_TOL_PIX into world units for display gd. *tol is
// zeroed first, so it is still 0 if the conversion fails.
int pick_tol(int gd, int *tol)
{
    *tol = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(gd, EDT_PICK_TOL_PIX, tol));
    return E_OK;
}

const edt_gdi_win_rtns_struc *gdi_win()
{
    return edt__gdi_win_rtns();
}

// Frees the record's arrays and then value-resets it. This lets work and orig be freed again, or
// refilled, without touching stale arrays.
void free_rec(dml_f_struc *f)
{
    dml__f_arr_free(f, 1);
    *f = dml_f_struc{};
}

// Does nothing without a pick. Otherwise it swallows the middle button, clears the rubber band,
// resets the flags, frees both copies and blanks the message.
int unpick(int edt_num)
{
    edt_fsingle_state_struc &s = states[edt_num];
    if (!s.picked)
        return E_OK;
    GEN_RAISE(edt__gdi_swallow_middle(edt_num));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    // dx, dy, x and y are left as they are; the next pick and press_button1 set them again before
    // use.
    s.picked = s.start_moves = s.m_state = s.turns = s.mirrored = 0;
    free_rec(&s.work);
    free_rec(&s.orig);
    GEN_RAISE(edt__gdisp_message(edt_num, " "));
    return E_OK;
}

/* The trial of a change for the online check: an operation record, or
 * none to clear the check's marks. */
int trial(int edt_num, fsingle *fs)
{
    // A pick with a record runs edt__fsingle_apply in trial mode (last argument 1). In every other
    // case the online check's marks are cleared.
    if (fs && states[edt_num].picked) {
        GEN_RAISE(edt__fsingle_apply(edt_num, fs, 1));
        return E_OK;
    }
    GEN_RAISE(edt__fdrc_online_clear(edt_num));
    return E_OK;
}

// Builds an operation record from the working copy's feature index and the anchor s.x, s.y.
// Callers add prm values, or a moved point, where the operation needs them.
fsingle record(const edt_fsingle_state_struc &s, int oper)
{
    fsingle fs{};
    fs.oper = oper;
    fs.index = F_IND(&s.work);
    fs.x = s.x;
    fs.y = s.y;
    return fs;
}

/* The end points of a line or arc record. */
void ends(const dml_f_struc &f, int *xs, int *ys, int *xe, int *ye)
{
    // Arcs are read through the arc fields; every other type is read as a line. Stretch and break
    // pick only lines and arcs.
    if (F_TYPE(&f) == DML_F_TYPE_ARC) {
        *xs = f.f.arc.xs, *ys = f.f.arc.ys, *xe = f.f.arc.xe, *ye = f.f.arc.ye;
    } else {
        *xs = f.f.line.xs, *ys = f.f.line.ys, *xe = f.f.line.xe, *ye = f.f.line.ye;
    }
}

// A nonzero start sets the start point; zero sets the end point.
void set_end(dml_f_struc *f, int start, int x, int y)
{
    if (F_TYPE(f) == DML_F_TYPE_ARC) {
        (start ? f->f.arc.xs : f->f.arc.xe) = x;
        (start ? f->f.arc.ys : f->f.arc.ye) = y;
    } else {
        (start ? f->f.line.xs : f->f.line.xe) = x;
        (start ? f->f.line.ys : f->f.line.ye) = y;
    }
}

// Rebuilds work from orig on each drag step, so offsets are always measured from the original and
// never pile up between motion events.
int redup(edt_fsingle_state_struc &s)
{
    free_rec(&s.work);
    GEN_RAISE(dml__f_dup(&s.orig, &s.work, __FILE__, __LINE__));
    return E_OK;
}

/* ---- drags ---- */

int drag_move(int edt_num, int gd, int mods, int *x, int *y)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    edt_fsingle_state_struc &s = states[edt_num];
    int px = *x, py = *y;
    // When moving (state 5), snapping skips the feature's own index so it cannot snap to itself.
    // Copy (6) may snap to the original, which stays in place.
    const int skip = edt->mouse_state == 5 ? F_IND(&s.orig) : -1;
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, skip, &px, &py));
    // The offset is measured from the pick anchor, which never changes during the drag. Example:
    // anchor (100,200) and snapped pointer (150,180) give dx 50 and dy -20.
    const int dx = px - s.x, dy = py - s.y;
    GEN_RAISE(redup(s));
    GEN_RAISE(dml__f_move(&s.work, dx, dy));
    // Modifier bit 4 asks for the online trial of the move or copy at the snapped point. Without
    // it, any earlier marks are cleared.
    if (mods & 4) {
        fsingle fs = record(s, edt->mouse_state == 5 ? EDT_FSINGLE_MOVE : EDT_FSINGLE_COPY);
        fs.x = px;
        fs.y = py;
        fs.prm[0] = dx;
        fs.prm[1] = dy;
        GEN_RAISE(trial(edt_num, &fs));
    } else {
        GEN_RAISE(trial(edt_num, nullptr));
    }
    // The offsets stay in the state; the snapped point is handed back through *x and *y.
    s.dx = dx;
    s.dy = dy;
    *x = px;
    *y = py;
    return E_OK;
}

int drag_stretch(int edt_num, int gd, int mods, int *x, int *y)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    edt_fsingle_state_struc &s = states[edt_num];
    int px = *x, py = *y;
    // Snapping skips the feature itself, so the moving end cannot snap onto its own line or arc.
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, F_IND(&s.orig), &px, &py));
    int xs = 0, ys = 0, xe = 0, ye = 0;
    ends(s.orig, &xs, &ys, &xe, &ye);
    // start_moves chooses which end is M (the one that moves) and which is F (the one that stays
    // put).
    const int mx = s.start_moves ? xs : xe, my = s.start_moves ? ys : ye;
    const int fx = s.start_moves ? xe : xs, fy = s.start_moves ? ye : ys;
    int nx = px, ny = py;
    // State 8 lets the end follow the pointer freely. The window's snap_point routine, if present,
    // adjusts it relative to the fixed end, using modifier bit 1. Without that routine the snapped
    // pointer is used as it is.
    if (edt->mouse_state == 8) {
        const edt_gdi_win_rtns_struc *w = gdi_win();
        if (w && w->snap_point)
            GEN_RAISE(w->snap_point(edt_num, fx, fy, mods & 1, &nx, &ny));
    } else if (F_TYPE(&s.orig) == DML_F_TYPE_ARC) {
        // Arc in state 9: the moving end stays on the circle through the fixed end, at the
        // pointer's angle about the centre. Example: centre (0,0), fixed end (100,0), pointer
        // (0,50) gives r 100, angle 90 degrees, and end (0,100).
        const int cx = s.orig.f.arc.xc, cy = s.orig.f.arc.yc;
        const double r = std::hypot((double)fx - cx, (double)fy - cy);
        const double vx = (double)px - cx, vy = (double)py - cy;
        // A pointer sitting on the centre has no angle, so it takes angle 0; the end then goes to
        // (cx + r, cy).
        const double a = std::fabs(vx) <= 1e-6 && std::fabs(vy) <= 1e-6 ? 0.0 : std::atan2(vy, vx);
        nx = cx + (int)std::trunc(r * std::cos(a));
        ny = cy + (int)std::trunc(r * std::sin(a));
    } else {
        /* the pointer projected onto the line's direction: |P - F| cos (the
         * angle between F->M and F->P), taken as a dot product */
        const double lx = (double)mx - fx, ly = (double)my - fy, qx = (double)px - fx, qy = (double)py - fy;
        // Example: F (0,0), M (100,0), P (60,40) gives l 60 and end (60,0). A negative l puts the
        // end on the far side of F. A zero-length line, or a pointer exactly on F, keeps the
        // snapped pointer.
        const double len = std::hypot(lx, ly);
        if (len > 0 && (qx != 0 || qy != 0)) {
            const double l = (qx * lx + qy * ly) / len;
            nx = fx + (int)std::trunc(l * (lx / len));
            ny = fy + (int)std::trunc(l * (ly / len));
        }
    }
    // set_end must follow redup, because redup replaces work with a fresh copy of orig.
    GEN_RAISE(redup(s));
    set_end(&s.work, s.start_moves, nx, ny);
    if (mods & 4) {
        // The trial's prm holds the four new end coordinates of the working copy, start point
        // first.
        fsingle fs = record(s, EDT_FSINGLE_STRETCH);
        ends(s.work, &fs.prm[0], &fs.prm[1], &fs.prm[2], &fs.prm[3]);
        GEN_RAISE(trial(edt_num, &fs));
    } else {
        GEN_RAISE(trial(edt_num, nullptr));
    }
    *x = nx;
    *y = ny;
    return E_OK;
}

// With drawing set, the old rubber band is erased (feedback mode 1) before the working copy
// changes, and drawn again (mode 0) afterwards.
int drag(int edt_num, int gd, int drawing, int mods, int *x, int *y)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    if (!L_PTR(x) || !L_PTR(y))
        return FSINGLE_BAD("L_PTR(x_p) && L_PTR(y_p)");
    edt_fsingle_state_struc &s = states[edt_num];
    if (drawing)
        GEN_RAISE(edt__fsingle_feedback(edt_num, 1));
    switch (edt->mouse_state) {
    case 5:
    case 6:
        GEN_RAISE(drag_move(edt_num, gd, mods, x, y));
        break;
    case 8:
    case 9:
        GEN_RAISE(drag_stretch(edt_num, gd, mods, x, y));
        break;
    // Break keeps its anchor. dy becomes the rounded distance from the anchor to the snapped
    // pointer, and feedback uses it as the gap. Example: anchor (0,0), pointer (3,4) gives 5.
    case 20: {
        int px = *x, py = *y;
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, &px, &py));
        s.dy = (int)std::lround(std::hypot((double)px - s.x, (double)py - s.y));
        break;
    }
    // Pull moves the anchor itself. Feedback then draws the line's two halves meeting at the new
    // point.
    case 21: {
        int px = *x, py = *y;
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, &px, &py));
        s.x = px;
        s.y = py;
        break;
    }
    default:
        return FSINGLE_BAD("edt->g.m.mouse_state & 0");
    }
    if (drawing)
        GEN_RAISE(edt__fsingle_feedback(edt_num, 0));
    return E_OK;
}

/* ---- picking ---- */

/* The feature under (x, y) on the work layer becomes the pick; on a
 * component layer the component there is selected and edited instead
 * (*handled_p set), or the state refuses (no handled flag: 132007). */
int pick(int edt_num, int gd, int next, int x, int y, const int *types, int snap, int *handled_p, int *found_p)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    edt_fsingle_state_struc &s = states[edt_num];
    *found_p = 0;
    // With no work layer the press is ignored, and *found_p stays 0.
    int work = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 1, &work));
    if (work == NULL_DID)
        return E_OK;
    int tol = 0;
    GEN_RAISE(pick_tol(gd, &tol));
    int32_t comp = LYR_COMP_NONE;
    GEN_RAISE(dml__eda_get_lyr_comp(work, &comp));
    if (comp != LYR_COMP_NONE) {
        // Only states 4, 5, 10 and 11 pass a handled flag; any other state gets the status.
        if (!handled_p) {
            GEN_TRACE();
            return EDT_FSINGLE_STATUS_COMP;
        }
        // Selects the one component within tolerance and runs the component operation. *found_p
        // stays 0, so callers test the handled flag first.
        GEN_RAISE(edt__ffilter_sel_single(edt_num, 1, 0, x, y, tol, 0));
        GEN_RAISE(edt__fsingle_comp_oper(edt_num));
        *handled_p = 1;
        return E_OK;
    }
    (void)edt;
    dml_f_struc f{};
    int found = 0;
    // With next set, the search starts just past the current feature's index and wraps round to
    // index 0 if nothing follows. Repeated "N" presses cycle through the features under the
    // pointer.
    if (next && s.picked)
        GEN_RAISE(edt__fsingle_find(edt_num, work, x, y, types, F_IND(&s.work) + 1, tol, &f, &found));
    if (!found)
        GEN_RAISE(edt__fsingle_find(edt_num, work, x, y, types, 0, tol, &f, &found));
    if (!found)
        return E_OK;
    int px = x, py = y;
    // Snapping moves the anchor onto the found feature. If snapping fails, unpick is skipped and
    // the found record is freed below.
    int status = snap ? edt__gsnap_to_feat(edt_num, gd, &f, &px, &py) : E_OK;
    if (status == E_OK)
        status = unpick(edt_num);
    if (status != E_OK) {
        dml__f_arr_free(&f, 1);
        GEN_TRACE();
        return status;
    }
    // work takes over f's arrays. orig gets its own duplicate, so redup can rebuild work from it
    // any number of times.
    s.work = f;
    GEN_RAISE(dml__f_dup(&s.work, &s.orig, __FILE__, __LINE__));
    s.picked = 1;
    s.x = px;
    s.y = py;
    GEN_RAISE(edt__fsingle_feedback(edt_num, 0));
    GEN_RAISE(edt__mess_feat_prompt(edt_num, work, &s.work, 1, 0));
    *found_p = 1;
    return E_OK;
}

// Flag arrays passed to edt__fsingle_find as its types argument. LINE_ARC sets entries 0 and 3;
// LINE_ONLY sets only entry 0. Move, copy and the other states pass nullptr.
const int LINE_ARC[5] = {1, 0, 0, 1, 0};
const int LINE_ONLY[5] = {1, 0, 0, 0, 0};

/* Issues the state's command through its builder. */
int issue(int edt_num, int state, int tol)
{
    switch (state) {
    case 4:
        GEN_RAISE(edt__fsingle_delete_cmd(edt_num, tol));
        break;
    case 5:
        GEN_RAISE(edt__fsingle_move_cmd(edt_num, tol));
        break;
    case 6:
        GEN_RAISE(edt__fsingle_copy_cmd(edt_num, tol));
        break;
    case 8:
    case 9:
        GEN_RAISE(edt__fsingle_stretch_cmd(edt_num, tol));
        break;
    case 10:
        // The rotate builder takes no tolerance.
        GEN_RAISE(edt__fsingle_rotate_cmd(edt_num));
        break;
    case 11:
        GEN_RAISE(edt__fsingle_mirror_cmd(edt_num, tol));
        break;
    case 12:
        GEN_RAISE(edt__fsingle_invert_cmd(edt_num, tol));
        break;
    case 20:
        GEN_RAISE(edt__fsingle_break_cmd(edt_num, tol));
        break;
    case 21:
        GEN_RAISE(edt__fsingle_pull_cmd(edt_num, tol));
        break;
    default:
        return FSINGLE_BAD("edt->g.m.mouse_state & 0");
    }
    return E_OK;
}

/* Issues the command and drops the pick; a failing command keeps it. */
int issue_unpick(int edt_num, int state, int tol)
{
    GEN_RAISE(issue(edt_num, state, tol));
    GEN_RAISE(unpick(edt_num));
    return E_OK;
}

/* work turned a quarter turn about its centre. */
int turn(edt_fsingle_state_struc &s)
{
    // Turns about the centre of the working copy's current shape. turns counts modulo 4, so four
    // presses bring it back to 0.
    int cx = 0, cy = 0;
    GEN_RAISE(dml__f_center(&s.work, &cx, &cy));
    GEN_RAISE(dml__f_rotate(&s.work, cx, cy, 90.0));
    s.turns = (s.turns + 1) % 4;
    return E_OK;
}

int press_button1(int edt_num, int gd, int count, int mods, int next, int *x, int *y, int tol)
{
    edt_struc *edt = edt_fsingle_rec(edt_num);
    edt_fsingle_state_struc &s = states[edt_num];
    const int state = edt->mouse_state;
    int found = 0, handled = 0;
    switch (state) {
    case 4:
    case 12:
        // Delete picks again on every single click, so a new click changes the target. Invert
        // keeps its pick until a double click or "N". Invert passes no handled flag, so on a
        // component layer it gets EDT_FSINGLE_STATUS_COMP.
        if (!s.picked || (state == 4 && count <= 1) || next)
            GEN_RAISE(pick(edt_num, gd, next, *x, *y, nullptr, 1, state == 4 ? &handled : nullptr, &found));
        if (handled)
            return E_OK;
        if (count > 1 && s.picked)
            GEN_RAISE(issue_unpick(edt_num, state, tol));
        return E_OK;
    case 5:
    case 6:
    case 8:
    case 9:
    case 20:
    case 21:
        if (!s.picked || next) {
            const bool stretch = state == 8 || state == 9;
            // Stretch and break pick lines or arcs, pull picks lines only, and move or copy pick
            // any feature.
            const int *types = stretch || state == 20 ? LINE_ARC : state == 21 ? LINE_ONLY : nullptr;
            int px = *x, py = *y;
            // Break and pull snap the press point first, and then pick without snapping to the
            // feature, so the anchor is the snapped press point.
            if (state >= 20)
                GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, &px, &py));
            GEN_RAISE(pick(edt_num, gd, next, px, py, types, state < 20, state == 5 ? &handled : nullptr, &found));
            if (handled || !found)
                return E_OK;
            s.dx = s.dy = 0;
            // The end nearer the unsnapped press point becomes the moving end. Example: line
            // (0,0)-(100,0) pressed at (80,5) is nearer the end point, so start_moves is 0. On a
            // tie the end point moves.
            if (stretch) {
                int xs = 0, ys = 0, xe = 0, ye = 0;
                ends(s.work, &xs, &ys, &xe, &ye);
                s.start_moves =
                    std::hypot((double)*x - xs, (double)*y - ys) < std::hypot((double)*x - xe, (double)*y - ye);
            }
            // A double click on the picking press issues the command straight away.
            if (count >= 2)
                GEN_RAISE(issue_unpick(edt_num, state, tol));
            return E_OK;
        }
        if (count > 1) {
            GEN_RAISE(issue_unpick(edt_num, state, tol));
            return E_OK;
        }
        // After a move or copy pick, the first single click only sets m_state 1. This freezes the
        // copy where motion left it, since motion drags only while m_state is 0.
        if ((state == 5 || state == 6) && s.m_state == 0) {
            s.m_state = 1;
            return E_OK;
        }
        // Any later single click drags the copy to the press point and keeps it fixed there.
        GEN_RAISE(drag(edt_num, gd, 1, mods, x, y));
        if (s.m_state == 0)
            s.m_state = 1;
        return E_OK;
    case 10: {
        // Records whether a pick existed before this press, so the click that picks does not also
        // turn the copy.
        const bool was = s.picked != 0;
        if (!s.picked || next) {
            GEN_RAISE(pick(edt_num, gd, next, *x, *y, nullptr, 1, &handled, &found));
            if (handled || !s.picked)
                return E_OK;
            if (found && count == 1)
                return E_OK;
            // A double click on an unpicked feature picks it, turns it once and issues.
            if (found && count >= 2) {
                GEN_RAISE(turn(s));
                GEN_RAISE(issue_unpick(edt_num, state, tol));
                return E_OK;
            }
        }
        // A single click on an existing pick runs the trial at the copy's current angle, then
        // turns it. Orientation 7 converts the stored radians to degrees; any other orientation is
        // multiplied by 90, so 2 gives 180.
        if (was && count == 1) {
            if (mods & 4) {
                fsingle fs = record(s, EDT_FSINGLE_ROTATE);
                edt__fsingle_set_angle(&fs,
                                       F_ORIENT(&s.work) == 7 ? s.work.angle * 180.0 / M_PI : F_ORIENT(&s.work) * 90.0);
                GEN_RAISE(trial(edt_num, &fs));
            } else {
                GEN_RAISE(trial(edt_num, nullptr));
            }
            GEN_RAISE(edt__fsingle_feedback(edt_num, 1));
            GEN_RAISE(turn(s));
            GEN_RAISE(edt__fsingle_feedback(edt_num, 0));
            return E_OK;
        }
        if (s.picked && count > 1)
            GEN_RAISE(issue_unpick(edt_num, state, tol));
        return E_OK;
    }
    case 11: {
        if (!s.picked || next) {
            GEN_RAISE(pick(edt_num, gd, next, *x, *y, nullptr, 1, &handled, &found));
            if (handled || !s.picked)
                return E_OK;
        }
        // Each single click mirrors the copy about its current centre and toggles mirrored, so two
        // clicks restore it.
        if (count == 1) {
            GEN_RAISE(edt__fsingle_feedback(edt_num, 1));
            int cx = 0, cy = 0;
            GEN_RAISE(dml__f_center(&s.work, &cx, &cy));
            GEN_RAISE(dml__f_mirror(&s.work, cx, cy));
            s.mirrored = !s.mirrored;
            if (mods & 4) {
                fsingle fs = record(s, EDT_FSINGLE_MIRROR);
                GEN_RAISE(trial(edt_num, &fs));
            } else {
                GEN_RAISE(trial(edt_num, nullptr));
            }
            GEN_RAISE(edt__fsingle_feedback(edt_num, 0));
            return E_OK;
        }
        // Reached on a double click, even right after picking.
        GEN_RAISE(issue_unpick(edt_num, state, tol));
        return E_OK;
    }
    case 7:
        return E_OK;
    default:
        return FSINGLE_BAD("edt->g.m.mouse_state & 0");
    }
}

int press_do(int edt_num, int gd, int count, int button, int mods, int next, int *x, int *y)
{
    STATE(edt, s, edt_num);
    // Without a pick, only button 1 does anything.
    if (!s.picked && button != 1)
        return E_OK;
    if (edt->work_lyr == NULL_DID)
        return E_OK;
    if (!ours(edt->mouse_state))
        return FSINGLE_BAD("edt->g.m.mouse_state & 0");
    // The earlier m_state is saved so the middle button can be swallowed when a press changes it.
    const int m_state = s.m_state;
    // Records the layer being edited; edt__fsingle_work_changed compares against it.
    s.lyrid = edt->work_lyr;
    int tol = 0;
    GEN_RAISE(pick_tol(gd, &tol));
    if (button == 1) {
        GEN_RAISE(press_button1(edt_num, gd, count, mods, next, x, y, tol));
    } else if (button == 2) {
        if (s.m_state != 0 && s.m_state != 1)
            return FSINGLE_BAD("m_state & 0");
        // In a drag state, a middle press on a frozen copy sets m_state back to 0, so motion moves
        // it again. Otherwise the middle button drops the pick; state 7 ignores it.
        if (dragging(edt->mouse_state) && s.m_state == 1)
            s.m_state = 0;
        else if (edt->mouse_state != 7)
            GEN_RAISE(unpick(edt_num));
    }
    /* a component move hands the editor to the selection's move state,
     * which shows its own prompt */
    if (ours(edt->mouse_state))
        GEN_RAISE(edt__fsingle_prompt(edt_num));
    // Swallows the middle button only when this press released a frozen copy.
    if (button == 2 && s.m_state != m_state)
        GEN_RAISE(edt__gdi_swallow_middle(edt_num));
    return E_OK;
}

// If the window routines or their guide entry are missing, nothing is shown and E_OK is still
// returned.
int guide(int edt_num, const char *text)
{
    const edt_gdi_win_rtns_struc *w = gdi_win();
    if (w && w->guide)
        GEN_RAISE(w->guide(edt_num, gen__nls_nlst(text)));
    return E_OK;
}

int set_guide(int edt_num, const char *text)
{
    const edt_gdi_win_rtns_struc *w = gdi_win();
    if (w && w->set_guide)
        GEN_RAISE(w->set_guide(edt_num, gen__nls_nlst(text), 0, 0, 0, 0, 0));
    return E_OK;
}

int guide_value(int edt_num, int x, int y, int dx, int dy)
{
    const edt_gdi_win_rtns_struc *w = gdi_win();
    if (w && w->guide_value)
        GEN_RAISE(w->guide_value(edt_num, 1, x, y, dx, dy));
    return E_OK;
}

/* The distance guide of state 9 at the moving end of orig. */
int stretch_guide(int edt_num, const edt_fsingle_state_struc &s)
{
    // For a line, the guide direction runs from the fixed end to the moving end. For an arc it is
    // the tangent at the moving end, a quarter turn from the radius, signed by direction and end.
    // Example: counter-clockwise arc, centre (0,0), end (0,100) moving gives (-100,0).
    int xs = 0, ys = 0, xe = 0, ye = 0;
    ends(s.orig, &xs, &ys, &xe, &ye);
    const int mx = s.start_moves ? xs : xe, my = s.start_moves ? ys : ye;
    if (F_TYPE(&s.orig) != DML_F_TYPE_ARC) {
        const int fx = s.start_moves ? xe : xs, fy = s.start_moves ? ye : ys;
        GEN_RAISE(guide_value(edt_num, mx, my, mx - fx, my - fy));
        return E_OK;
    }
    const int cx = s.orig.f.arc.xc, cy = s.orig.f.arc.yc;
    const bool cw = F_ARC_CW(&s.orig) != 0;
    int dx = 0, dy = 0;
    if (!s.start_moves) {
        dx = cw ? ye - cy : -(ye - cy);
        dy = cw ? -(xe - cx) : xe - cx;
    } else {
        dx = cw ? -(ys - cy) : ys - cy;
        dy = cw ? xs - cx : -(xs - cx);
    }
    GEN_RAISE(guide_value(edt_num, mx, my, dx, dy));
    return E_OK;
}

// Wraps a copy of the record struct in a feature rubber-band item and draws it in the given mode.
int draw_item(int edt_num, const dml_f_struc &f, int mode)
{
    edt_rb_struc rb{};
    rb.type = EDT_RB_F;
    rb.u.f = f;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    return E_OK;
}

} // namespace

// Unknown editor numbers return E_OK. Unlike edt__fsingle_leave, this does not clear the rubber
// band; it only frees both copies and resets the slot.
int edt__fsingle_free(int edt_num)
{
    edt_fsingle_state_struc *s = edt__fsingle_state(edt_num);
    if (!s)
        return E_OK;
    free_rec(&s->work);
    free_rec(&s->orig);
    *s = edt_fsingle_state_struc{};
    s->lyrid = -1;
    return E_OK;
}

edt_fsingle_state_struc *edt__fsingle_state(int edt_num)
{
    // The only range check on the editor number in this file.
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return nullptr;
    return &states[edt_num];
}

/* edt__fsingle_press
 *     The press handler of states 4-12, 20 and 21. */
int edt__fsingle_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed)
{
    (void)consumed;
    // consumed is not set. A press never acts as "next".
    GEN_ASSERT(L_PTR(x) && L_PTR(y), EDT_FSINGLE_STATUS_ARG);
    GEN_RAISE(press_do(edt_num, gd, clicks, button, modifiers, 0, x, y));
    return E_OK;
}

/* edt__fsingle_key
 *     "N" picks the next feature under the pointer, wrapping round. */
int edt__fsingle_key(int edt_num, int gd, int keysym, int modifiers, int x, int y)
{
    STATE(edt, s, edt_num);
    // "N" only acts on an existing pick. It runs as a single button-1 press with next set, at
    // copies of the key's position.
    if ((keysym != 'N' && keysym != 'n') || !s.picked || edt->work_lyr == NULL_DID)
        return E_OK;
    GEN_RAISE(press_do(edt_num, gd, 1, 1, modifiers, 1, &x, &y));
    return E_OK;
}

int edt__fsingle_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    STATE(edt, s, edt_num);
    if (!ours(edt->mouse_state))
        return FSINGLE_BAD("edt->g.m.mouse_state & 0");
    // Motion drags only in a drag state, with a pick and an unfrozen copy (m_state 0).
    if (!dragging(edt->mouse_state) || !s.picked || s.m_state != 0)
        return E_OK;
    GEN_RAISE(drag(edt_num, gd, 1, modifiers, &x, &y));
    return E_OK;
}

int edt__fsingle_prompt(int edt_num)
{
    STATE(edt, s, edt_num);
    const bool p = s.picked != 0;
    const char *target = GEN_NLS_KEY("<M1> - Select target position ; <M1><M1> - Execute");
    switch (edt->mouse_state) {
    case 4:
        GEN_RAISE(guide(edt_num, GEN_NLS_KEY("<M1> - Select feature to be deleted ; <M1><M1> - Execute")));
        break;
    case 5:
        GEN_RAISE(guide(edt_num, p ? target : GEN_NLS_KEY("<M1> - Select feature to be moved")));
        break;
    case 6:
        GEN_RAISE(guide(edt_num, p ? target : GEN_NLS_KEY("<M1> - Select feature to be copied")));
        break;
    case 7:
        break;
    case 8:
        GEN_RAISE(guide(edt_num, p ? GEN_NLS_KEY("<M1> - Select line end point ; <M1><M1> - Execute")
                                   : GEN_NLS_KEY("<M1> - Select line feature to be stretched & rotated")));
        break;
    case 9:
        GEN_RAISE(guide(edt_num, p ? GEN_NLS_KEY("<M1> - Select stretch distance ; <M1><M1> - Execute")
                                   : GEN_NLS_KEY("<M1> - Select line feature to be stretched")));
        // Stretch (state 9) also shows the distance guide at the moving end.
        if (p)
            GEN_RAISE(stretch_guide(edt_num, s));
        break;
    case 10:
        if (p)
            GEN_RAISE(set_guide(edt_num, GEN_NLS_KEY("<M1> - rotate by 90 degrees ; <M1><M1> - Execute")));
        else
            GEN_RAISE(guide(edt_num, GEN_NLS_KEY("<M1> - Select feature to be rotated")));
        break;
    case 11:
        if (p)
            GEN_RAISE(set_guide(edt_num, GEN_NLS_KEY("<M1> - mirror feature ; <M1><M1> - Execute")));
        else
            GEN_RAISE(guide(edt_num, GEN_NLS_KEY("<M1> - Select pad/text feature to be mirrored")));
        break;
    case 12:
        if (p)
            GEN_RAISE(set_guide(edt_num, GEN_NLS_KEY("<M1><M1> - Execute")));
        else
            GEN_RAISE(guide(edt_num, GEN_NLS_KEY("<M1> - Select feature to be inverted")));
        break;
    case 20:
        GEN_RAISE(guide(edt_num, p ? GEN_NLS_KEY("<M1> - Select length of break ; <M1><M1> - Execute")
                                   : GEN_NLS_KEY("<M1> - Select feature & position to be broken")));
        // Break shows the guide value at its anchor with no direction.
        if (p)
            GEN_RAISE(guide_value(edt_num, s.x, s.y, 0, 0));
        break;
    case 21:
        GEN_RAISE(guide(edt_num, p ? GEN_NLS_KEY("<M1> - Select break point ; <M1><M1> - Execute")
                                   : GEN_NLS_KEY("<M1> - Select feature & pull")));
        break;
    default:
        return FSINGLE_BAD("edt->g.m.mouse_state & 0");
    }
    return E_OK;
}

/* edt__fsingle_feedback
 *     Mode 1 erases the working copy; any other mode draws it: the two
 *     pieces of a break, the two lines of a pull, else the copy itself. */
int edt__fsingle_feedback(int edt_num, int mode)
{
    STATE(edt, s, edt_num);
    if (!s.picked)
        return E_OK;
    if (mode == 1) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    if (edt->mouse_state == 20) {
        dml_f_struc first{}, second{};
        // Splits the working copy at the anchor with a gap of dy.
        const int st = edt__fsingle_break_pieces(&s.work, s.x, s.y, s.dy, &first, &second);
        if (st != E_OK)
            return E_OK; /* a gap too wide for the arc shows nothing */
        GEN_RAISE(draw_item(edt_num, first, 0));
        GEN_RAISE(draw_item(edt_num, second, 0));
        return E_OK;
    }
    if (edt->mouse_state == 21 && F_TYPE(&s.work) == DML_F_TYPE_LINE) {
        // The two halves are plain struct copies of work, not dml__f_dup copies. They are only
        // drawn here and never freed.
        dml_f_struc one = s.work, two = s.work;
        one.f.line.xe = two.f.line.xs = s.x;
        one.f.line.ye = two.f.line.ys = s.y;
        GEN_RAISE(draw_item(edt_num, one, 0));
        GEN_RAISE(draw_item(edt_num, two, 0));
        return E_OK;
    }
    GEN_RAISE(draw_item(edt_num, s.work, 0));
    return E_OK;
}

/* edt__fsingle_leave
 *     Leaving the states drops the pick and clears the state; entering the
 *     same state again keeps it. */
int edt__fsingle_leave(int edt_num, int same)
{
    // Re-entering the same state keeps the pick and the working copy.
    if (same)
        return E_OK;
    STATE(edt, s, edt_num);
    (void)edt;
    GEN_RAISE(unpick(edt_num));
    // Clears the slot after unpick has freed both copies, and sets lyrid back to -1.
    s = edt_fsingle_state_struc{};
    s.lyrid = -1;
    return E_OK;
}

/* edt__fsingle_work_changed
 *     A work layer other than the edit's ends the edit; the state stays. */
int edt__fsingle_work_changed(int edt_num)
{
    STATE(edt, s, edt_num);
    // Only a change away from the layer recorded by the last press ends the edit. Other states, or
    // the same layer, leave it untouched.
    if (!ours(edt->mouse_state) || edt->work_lyr == s.lyrid)
        return E_OK;
    GEN_RAISE(edt__fsingle_leave(edt_num, 0));
    return E_OK;
}
