/* edt_ffilter_mouse.cpp
 *     The selection mouse states of an editor: 15 single feature (a double
 *     click selects all features of that type and symbol), 16 rectangle,
 *     17 polygon, 18 net, and the component-extraction states 128 to 138
 *     that no path of the viewer enters. Every gesture ends in journalled
 *     commands of the editor's command group; the area sequence
 *     "filter_area_strt", "filter_area_xy"..., "filter_area_end" is built
 *     here for the other popups too. */
#include "edt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Logs an internal report carrying the file and line, then returns EDT_FFILTER_STATUS_ARG from the
// enclosing handler. The do/while(0) wrapper lets it stand as the single statement of an unbraced
// else.
#define MOUSE_BAD_STATE()                                                                                           \
    do {                                                                                                             \
        gen__log_report("INTERNAL", "(edt->g.m.mouse_state & 0) at %s %d\n", __FILE__, __LINE__);                    \
        return EDT_FFILTER_STATUS_ARG;                                                                              \
    } while (0)

// Rectangle gestures are state 16 and the extraction states 128–130, 135 and 137. All of them
// share rect_press, rect_feedback and the two-point gest buffer that motion updates.
bool is_rect_state(int s)
{
    return s == 16 || (s >= 128 && s <= 130) || s == 135 || s == 137;
}

// Polygon gestures are state 17 and the extraction states 131, 132, 136 and 138. This set shares
// no value with is_rect_state or with 15, 18, 133 and 134.
bool is_poly_state(int s)
{
    return s == 17 || s == 131 || s == 132 || s == 136 || s == 138;
}

// Dereferences the routine table without a check. Callers test each routine pointer (guide,
// set_args) before calling it, since either may be null.
const edt_gdi_win_rtns_struc &win()
{
    return *edt__gdi_win_rtns();
}

// Shows the prompt only when the window routines supply a guide; otherwise it succeeds and nothing
// is shown.
int guide(int edt_num, const char *text)
{
    if (win().guide)
        GEN_RAISE(win().guide(edt_num, text));
    return E_OK;
}

/* The selected features of the reference layer: the work layer's
 * parts-library partner, else the work layer; 0 without one. */
int ref_count(int edt_num, int *count)
{
    *count = 0;
    int work = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 0, &work));
    // Counts the reference layer's selected features. The count stays 0 when the mapping yields
    // NULL_DID or an id that is not a layer.
    const int id = edt__lyr_to_rlq(work);
    if (id != NULL_DID && IS_LYR(id))
        GEN_RAISE(dml__f_num_select(id, count));
    return E_OK;
}

int tolerance(int gd, int pixels, int *tol)
{
    *tol = 0;
    // A negative display number leaves the tolerance at 0, so the pick must hit exactly. Otherwise
    // the pixel count is converted to world units for display gd.
    if (gd >= 0)
        GEN_RAISE(edt__gdisp_pixels_to_world(gd, pixels, tol));
    return E_OK;
}

/* ---- state 15: the click ---- */

int symbol_text(int edt_num, const dml_f_struc *f, char *text, int *resize)
{
    // Emptied first so that surfaces and texts, which return at once, yield an empty include_syms
    // and a message without a symbol name.
    text[0] = '\0';
    *resize = 0;
    const int type = F_TYPE(f);
    if (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT)
        return E_OK;
    const edt_struc *edt = edt__data_rec(edt_num);
    // A special symbol with a base reports the base name and its offset. sel_multi_feat then
    // receives that name as include_syms and the offset as resize_by. Other symbols report their
    // own name with resize 0.
    if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        int has_base = 0, offset = 0, base_sym = 0;
        double rotation = 0;
        char base[LEN_NAME + 1] = "";
        GEN_RAISE(dml__fsym_base(f->sym, edt->units, base, &has_base, &offset, &rotation, &base_sym));
        if (has_base) {
            std::snprintf(text, LEN_NAME + 1, "%s", base);
            *resize = offset;
            return E_OK;
        }
    }
    GEN_RAISE(dml__fsym_get_name(text, edt->units, F_SYM_TYPE(f), f->sym));
    return E_OK;
}

// Handles state 15 and is reused by the other states for single picks. A single click picks one
// feature near (x, y). A double click selects every feature with the picked feature's type and
// symbol, or the picked component's group, and reports how many were added.
int click(int edt_num, int gd, int clicks, int button, int modifiers, int x, int y)
{
    if (button != 1 && button != 2)
        return E_OK;
    // Button 1 selects and button 2 unselects. The commands' operation option is the inverse: 0
    // for select, 1 for unselect.
    const int select = button == 1 ? 1 : 0;
    int before = 0, tol = 0;
    // The reference-layer count before the pick serves two purposes. It makes the pick cyclic (1)
    // only when nothing is selected there yet, and it is compared with the later count to decide
    // whether to call edt__gdi_swallow_middle.
    GEN_RAISE(ref_count(edt_num, &before));
    GEN_RAISE(tolerance(gd, 5, &tol));
    const int shift = (modifiers & EDT_GDI_SHIFT) ? 1 : 0;
    if (clicks < 2) {
        // A plain M1 replaces the selection; with Shift the pick is added to what is already
        // selected.
        if (button == 1 && !shift) {
            GEN_RAISE(edt__ffilter_clear_if_any(edt_num));
            GEN_RAISE(edt__gdisp_message(edt_num, gen__nls_nlst("No features selected")));
        }
        const edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
        // With pile-up on, or measure mode 1, the selector is called directly. Otherwise the pick
        // runs as the sel_single_feat command with its arguments set first.
        if (edt__ffilter_pileup_on(edt_num) == 1 || (m && m->mode == 1)) {
            GEN_RAISE(edt__ffilter_sel_single(edt_num, select, before == 0 ? 1 : 0, x, y, tol, shift));
        } else {
            if (win().set_args)
                GEN_RAISE(win().set_args(edt_num, "sel_single_feat", 6, "operation", EDT_ARG_OPTION, select ? 0 : 1,
                                         "x", EDT_ARG_X, x, "y", EDT_ARG_Y, y, "tol", EDT_ARG_SIZE_MIL, tol, "cyclic",
                                         EDT_ARG_OPTION, before > 0 ? 0 : 1, "shift", EDT_ARG_OPTION, shift));
            GEN_RAISE(edt__gdi_comm(edt_num, "sel_single_feat"));
        }
        // Shift+M2 clears everything after the single unselect has run. Otherwise
        // edt__gdi_swallow_middle is called only if the pick changed the reference-layer count.
        if (button == 2 && shift) {
            GEN_RAISE(edt__ffilter_clear_if_any(edt_num));
            GEN_RAISE(edt__gdi_swallow_middle(edt_num));
        } else {
            int after = 0;
            GEN_RAISE(ref_count(edt_num, &after));
            if (after != before)
                GEN_RAISE(edt__gdi_swallow_middle(edt_num));
        }
        return E_OK;
    }
    /* a double click: the single click of the gesture has already run */
    int found_lyr = NULL_DID, found_ind = -1;
    // Searches the affected layers in up to two passes. Pass 0 passes flag 1 to
    // edt__ffilter_pick_next and pass 1 passes 0. The search stops at the first layer with a hit.
    for (int pass = 0; pass < 2 && found_lyr == NULL_DID; pass++) {
        int num = 0, lyrid = NULL_DID;
        while (edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
            int found = 0, ind = -1;
            GEN_RAISE(edt__ffilter_pick_next(edt_num, lyrid, x, y, tol, before > 0 ? 1 : 0, pass == 0 ? 1 : 0, &found,
                                             &ind));
            if (found) {
                found_lyr = lyrid;
                found_ind = ind;
                break;
            }
        }
    }
    // The clear comes after the search, so the pick sees the selection as it stood, including the
    // single click's result.
    if (button == 1 && !shift)
        GEN_RAISE(edt__ffilter_clear_if_any(edt_num));
    if (found_lyr == NULL_DID) {
        GEN_RAISE(edt__gdisp_message(edt_num, gen__nls_nlst("No features selected")));
        return E_OK;
    }
    // count0 is read after the clear, so the message counts only what this double click added. For
    // example, count0 3 and count1 10 give "7 …".
    int count0 = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &count0));
    int comp = 0;
    GEN_RAISE(edt__ffilter_is_comp_lyr(found_lyr, &comp));
    char text[EDT_MESSAGE_LEN + 1];
    // A feature on a component layer selects its component group through sel_multi_comp, using the
    // components_select option.
    if (comp) {
        const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
        GEN_ASSERT(L_PTR(o), EDT_FFILTER_STATUS_ARG);
        int comp_num = -1;
        GEN_RAISE(dml__eda_get_f_comp_num(found_lyr, found_ind, &comp_num));
        char name[LEN_DESC + 1] = "";
        GEN_RAISE(edt__eda_comp_select_name(edt_num, found_lyr, comp_num, o->components_select, name, sizeof(name)));
        // An empty name runs no command, and the message then reports that no components were
        // selected.
        if (name[0]) {
            if (win().set_args)
                GEN_RAISE(win().set_args(edt_num, "sel_multi_comp", 3, "operation", EDT_ARG_OPTION, select ? 0 : 1,
                                         "select_type", EDT_ARG_OPTION, o->components_select, "name", EDT_ARG_TEXT,
                                         name));
            GEN_RAISE(edt__gdi_comm(edt_num, "sel_multi_comp"));
        }
        int count1 = 0;
        GEN_RAISE(edt__fselect_count(edt_num, &count1));
        if (count1 > count0)
            std::snprintf(text, sizeof(text), gen__nls_nlst("%d %s"), count1 - count0,
                          gen__nls_nlst("Components were selected"));
        else
            std::snprintf(text, sizeof(text), "%s", gen__nls_nlst("No components selected"));
        GEN_RAISE(edt__gdisp_message(edt_num, text));
        return E_OK;
    }
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(found_lyr, found_ind, &f, __FILE__, __LINE__));
    char sym[LEN_NAME + 1] = "";
    int resize = 0;
    const int type = F_TYPE(&f);
    int status = symbol_text(edt_num, &f, sym, &resize);
    // The feature record is freed before the lookup status is raised, so a failed symbol lookup
    // still releases it.
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    // The type must index done[] and the feat_types bit. For example, type 3 gives feat_types
    // 1u<<3 = 8 and the text "Arcs were selected".
    if (type < 0 || type > 4) {
        gen__log_report("INTERNAL", "(type & 0) at %s %d\n", __FILE__, __LINE__);
        return EDT_FFILTER_STATUS_ARG;
    }
    if (win().set_args)
        GEN_RAISE(win().set_args(edt_num, "sel_multi_feat", 4, "operation", EDT_ARG_OPTION, select ? 0 : 1,
                                 "feat_types", EDT_ARG_OPTIONS, 1u << type, "resize_by", EDT_ARG_SIZE_MIL, resize,
                                 "include_syms", EDT_ARG_TEXT, sym));
    GEN_RAISE(edt__gdi_comm(edt_num, "sel_multi_feat"));
    int count1 = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &count1));
    static const char *const done[5] = {"Lines were selected", "Pads were selected", "Surfaces were selected",
                                        "Arcs were selected", "Texts were selected"};
    // Surfaces and texts have an empty sym, so their message leaves the symbol out.
    if (count1 <= count0)
        std::snprintf(text, sizeof(text), "%s", gen__nls_nlst("No features selected"));
    else if (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT)
        std::snprintf(text, sizeof(text), gen__nls_nlst("%d %s"), count1 - count0, gen__nls_nlst(done[type]));
    else
        std::snprintf(text, sizeof(text), gen__nls_nlst("%d %s %s"), count1 - count0, sym, gen__nls_nlst(done[type]));
    GEN_RAISE(edt__gdisp_message(edt_num, text));
    return E_OK;
}

/* ---- area gestures ---- */

void drop_points(edt_fselect_state_struc *st)
{
    // Swapping with an empty vector releases the capacity too, not just the size.
    std::vector<mat_point_struc>().swap(st->gest);
}

int area_run(int edt_num, int modifiers, int area_type)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    GEN_ASSERT(L_PTR(st) && L_PTR(o), EDT_FFILTER_STATUS_ARG);
    // Copies the points first, so commands run by the area sequence cannot alter the list being
    // passed.
    const std::vector<mat_point_struc> points = st->gest;
    // No layer, filter name "popup", and zero length and angle limits. area_select 0 selects,
    // area_inout 0 means inside, and Control turns on intersect.
    GEN_RAISE(edt__ffilter_cmd_filter_area(edt_num, NULL_DID, "popup", o->area_select == 0 ? 1 : 0, 0, 0, 0, 0, 0, 0,
                                           area_type, o->area_inout == 0 ? 1 : 0,
                                           (modifiers & EDT_GDI_CONTROL) ? 1 : 0, points.data(),
                                           (int)points.size()));
    return E_OK;
}

/* The end of a gesture of the component-extraction states: the full
 * system's extraction takes the area; the viewer drops it. */
int extraction_done(int edt_num, edt_fselect_state_struc *st)
{
    // Extraction states only drop the points and show the selected symbols; no area command runs.
    drop_points(st);
    GEN_RAISE(edt__compxtr_show_sel_syms(edt_num));
    return E_OK;
}

int rect_feedback(int edt_num, int erase)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_ASSERT(L_PTR(st), EDT_FFILTER_STATUS_ARG);
    if (erase) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    // Draws only once both corners exist, and only when width and height are positive. For
    // example, corners (10,40) and (30,20) give x 10, y 20, width 20, height 20.
    if (st->gest.size() < 2)
        return E_OK;
    const mat_point_struc a = st->gest[0], b = st->gest[1];
    edt_rb_struc rb{};
    rb.type = EDT_RB_RECT;
    rb.u.rect.x = std::min(a.x, b.x);
    rb.u.rect.y = std::min(a.y, b.y);
    rb.u.rect.width = std::abs(a.x - b.x);
    rb.u.rect.height = std::abs(a.y - b.y);
    rb.u.rect.mode = 1;
    rb.u.rect.line_width = 1;
    rb.u.rect.line_style = 0;
    if (rb.u.rect.width > 0 && rb.u.rect.height > 0)
        GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
    return E_OK;
}

int poly_feedback(int edt_num, int erase)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_ASSERT(L_PTR(st), EDT_FFILTER_STATUS_ARG);
    if (erase) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    const std::vector<mat_point_struc> &p = st->gest;
    const size_t n = p.size();
    if (n < 2)
        return E_OK;
    // Two points draw one segment. Three or more also draw the closing edge through the modulo:
    // with n 3 the edges are 0–1, 1–2 and 2–0.
    for (size_t i = 0; i < n; i++) {
        if (i + 1 == n && n < 3)
            break;
        const mat_point_struc a = p[i], b = p[(i + 1) % n];
        edt_rb_struc rb{};
        rb.type = EDT_RB_LINE;
        rb.u.line = {a.x, a.y, b.x, b.y, 2, 0, 1};
        GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, 0, 0));
    }
    return E_OK;
}

int rect_press(int edt_num, int gd, int clicks, int button, int modifiers, int x, int y, int state)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    GEN_ASSERT(L_PTR(st) && L_PTR(o), EDT_FFILTER_STATUS_ARG);
    if (button == 1) {
        // The first M1 stores the corner twice, so gest[1] is the moving corner that motion
        // updates.
        if (st->gest.size() < 1) {
            try {
                st->gest.assign(2, mat_point_struc{x, y});
            } catch (const std::bad_alloc &) {
                drop_points(st);
                gen__log_report("INTERNAL", "(edt->g.m.fselect.p != NULL) at %s %d\n", __FILE__, __LINE__);
                return EDT_FFILTER_STATUS_ALLOC;
            }
            return E_OK;
        }
        // In extraction states the second corner ends the gesture without any selection.
        if (state != 16) {
            GEN_RAISE(rect_feedback(edt_num, 1));
            return extraction_done(edt_num, st);
        }
        // Unless the area operation is Unselect (1) or Shift is held, the previous selection is
        // cleared first.
        if (o->area_select != 1 && !(modifiers & EDT_GDI_SHIFT))
            GEN_RAISE(edt__ffilter_clear_if_any(edt_num));
        GEN_RAISE(rect_feedback(edt_num, 1));
        st->gest.resize(2);
        st->gest[1] = {x, y};
        // The points are dropped before the status is raised, so a failed area command never
        // leaves a half gesture behind.
        const int status = area_run(edt_num, modifiers, EDT_AREA_RECT);
        drop_points(st);
        GEN_RAISE(status);
        return E_OK;
    }
    // M2 cancels a pending rectangle; with no corner yet it acts as a single unselect click.
    if (button == 2) {
        if (!st->gest.empty()) {
            GEN_RAISE(rect_feedback(edt_num, 1));
            drop_points(st);
            GEN_RAISE(edt__gdi_swallow_middle(edt_num));
            return E_OK;
        }
        GEN_RAISE(click(edt_num, gd, clicks, 2, modifiers, x, y));
    }
    return E_OK;
}

/* Whether the points as an open polyline keep their edges from crossing
 * (zero-length edges dropped); two points or fewer always pass. */
int open_polyline_legal(const std::vector<mat_point_struc> &p, bool *legal)
{
    *legal = true;
    std::vector<mat_shape_struc> segs;
    for (size_t i = 0; i + 1 < p.size(); i++) {
        if (p[i].x == p[i + 1].x && p[i].y == p[i + 1].y)
            continue;
        mat_shape_struc s{};
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = p[i];
        s.s.seg.pe = p[i + 1];
        segs.push_back(s);
    }
    // Fewer than two non-degenerate segments cannot cross, so the polyline passes.
    if (segs.size() < 2)
        return E_OK;
    unsigned char ok = 1;
    GEN_RAISE(mat__poly_shapes_legal(segs.data(), (int)segs.size(), 1, &ok));
    *legal = ok != 0;
    return E_OK;
}

int poly_press(int edt_num, int gd, int clicks, int button, int modifiers, int x, int y, bool key_mode,
               int *consumed, int state)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    GEN_ASSERT(L_PTR(st) && L_PTR(o), EDT_FFILTER_STATUS_ARG);
    std::vector<mat_point_struc> &p = st->gest;
    // A single M1 fixes a vertex. It is refused with a beep when the current points, including the
    // moving one, already cross.
    if (button == 1 && clicks < 2 && !key_mode) {
        bool legal = true;
        GEN_RAISE(open_polyline_legal(p, &legal));
        if (!legal) {
            edt__gdi_beep(50);
            if (consumed)
                *consumed = 1;
            return E_OK;
        }
        try {
            // The first press stores the point twice: one fixed vertex and one moving point. Each
            // later press duplicates the moving point to fix it, so after presses at A and then B
            // the points go from [A, B] to [A, B, B].
            if (p.empty())
                p.push_back({x, y});
            p.push_back(p.back());
        } catch (const std::bad_alloc &) {
            drop_points(st);
            gen__log_report("INTERNAL", "(edt->g.m.fselect.p != NULL) at %s %d\n", __FILE__, __LINE__);
            return EDT_FFILTER_STATUS_ALLOC;
        }
        return E_OK;
    }
    if (button == 1 || key_mode) {
        GEN_RAISE(poly_feedback(edt_num, 1));
        const size_t n = p.size();
        // Too few points beeps and discards the polygon. The key path needs more than three points
        // because its last point is the moving one.
        if ((!key_mode && n < 2) || (key_mode && n <= 3)) {
            edt__gdi_beep(50);
            drop_points(st);
            return E_OK;
        }
        if (state != 17)
            return extraction_done(edt_num, st);
        if (o->area_select != 1 && !(modifiers & EDT_GDI_SHIFT))
            GEN_RAISE(edt__ffilter_clear_if_any(edt_num));
        const mat_point_struc first = p[0];
        auto same = [](const mat_point_struc &a, const mat_point_struc &b) { return a.x == b.x && a.y == b.y; };
        // A mouse close appends the first point unless only two points exist or the polygon is
        // already closed. A key close replaces the moving point with the first point, or drops the
        // moving point when the one before it already equals the first. For example, [A, B, C, M]
        // becomes [A, B, C, A].
        if (!key_mode) {
            if (p.size() != 2 && !same(p.back(), first))
                p.push_back(first);
        } else if (!same(p[p.size() - 2], first)) {
            p.back() = first;
        } else {
            p.pop_back();
        }
        const int status = area_run(edt_num, modifiers, EDT_AREA_POLY);
        drop_points(st);
        GEN_RAISE(status);
        return E_OK;
    }
    // Only M2 is handled past this point.
    if (button != 2)
        return E_OK;
    if (!p.empty())
        GEN_RAISE(edt__gdi_swallow_middle(edt_num));
    // An M2 double click cancels the polygon.
    if (clicks >= 2) {
        if (!p.empty()) {
            GEN_RAISE(poly_feedback(edt_num, 1));
            drop_points(st);
        }
        return E_OK;
    }
    if (p.empty()) {
        GEN_RAISE(click(edt_num, gd, clicks, 2, modifiers, x, y));
        return E_OK;
    }
    // An M2 single click removes the last fixed vertex. The moving point is popped and the new
    // last point follows the cursor, so [A, B, M] becomes [A, (x, y)]. A single point drops the
    // gesture.
    GEN_RAISE(poly_feedback(edt_num, 1));
    if (p.size() >= 2) {
        p.pop_back();
        p.back() = {x, y};
    } else {
        drop_points(st);
    }
    GEN_RAISE(poly_feedback(edt_num, 0));
    return E_OK;
}

int net_press(int edt_num, int gd, int clicks, int button, int modifiers, int x, int y)
{
    // The clear runs for a plain M1 before the button and double-click checks, and a double click
    // then stops after the clear.
    if (button == 1 && !(modifiers & EDT_GDI_SHIFT))
        GEN_RAISE(edt__ffilter_clear_if_any(edt_num));
    if (button != 1 && button != 2)
        return E_OK;
    int tol = 0;
    GEN_RAISE(tolerance(gd, 4, &tol));
    if (clicks >= 2)
        return E_OK;
    int before = 0, after = 0;
    GEN_RAISE(ref_count(edt_num, &before));
    if (win().set_args)
        GEN_RAISE(win().set_args(edt_num, "sel_net_feat", 4, "operation", EDT_ARG_OPTION, button == 1 ? 0 : 1, "x",
                                 EDT_ARG_X, x, "y", EDT_ARG_Y, y, "tol", EDT_ARG_SIZE_MIL, tol));
    GEN_RAISE(edt__gdi_comm(edt_num, "sel_net_feat"));
    GEN_RAISE(ref_count(edt_num, &after));
    // edt__gdi_swallow_middle is called only when the net pick changed the reference-layer count.
    if (after != before)
        GEN_RAISE(edt__gdi_swallow_middle(edt_num));
    return E_OK;
}

} // namespace

/* ---- handlers of the states ---- */

int edt__ffilter_prompt(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
    // Resets the measure mode, so that state 15 picks use the command path unless pile-up is on.
    if (m) {
        m->mode = 0;
        m->phase = 0;
        m->mode_of_prev_selection = 0;
    }
    const int s = edt->mouse_state;
    const size_t n = st->gest.size();
    const char *text = nullptr;
    // The prompt depends on the state and the points so far. The polygon close hint appears only
    // after more than two points, one fixed plus one moving.
    if (s == 15)
        text = "<M1> - Single feature selection ; <M1><M1> Global selection";
    else if (s == 16)
        text = n < 1 ? "<M1> - Select first rectangle corner"
                     : "<M1> - Select second rectangle corner (+Ctrl - Intersect, +Shift - Add)";
    else if (is_poly_state(s))
        text = n <= 2 ? "<M1> - Select polygon point"
                      : "<M1> - Select point ; <M1><M1> - Close polygon (+Ctrl - Intersect, +Shift - Add)";
    else if (s == 18)
        text = "<M1> - Select net ; <M2> Unselect net";
    else if (is_rect_state(s))
        text = n < 1 ? "<M1> - Select first rectangle corner" : "<M1> - Select second rectangle corner";
    else if (s == 133 || s == 134)
        text = "<M1> - Single feature selection";
    else
        MOUSE_BAD_STATE();
    GEN_RAISE(guide(edt_num, text));
    return E_OK;
}

int edt__ffilter_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (x) && L_PTR (y), EDT_FFILTER_STATUS_ARG);
    const int s = edt->mouse_state;
    // After rectangle and polygon presses the prompt is refreshed, since the point count changes
    // its text.
    if (s == 15) {
        GEN_RAISE(click(edt_num, gd, clicks, button, modifiers, *x, *y));
    } else if (is_rect_state(s)) {
        GEN_RAISE(rect_press(edt_num, gd, clicks, button, modifiers, *x, *y, s));
        GEN_RAISE(edt__ffilter_prompt(edt_num));
    } else if (is_poly_state(s)) {
        GEN_RAISE(poly_press(edt_num, gd, clicks, button, modifiers, *x, *y, false, consumed, s));
        GEN_RAISE(edt__ffilter_prompt(edt_num));
    } else if (s == 18) {
        GEN_RAISE(net_press(edt_num, gd, clicks, button, modifiers, *x, *y));
    } else if (s == 133 || s == 134) {
        GEN_RAISE(click(edt_num, gd, clicks, button, modifiers, *x, *y));
        GEN_RAISE(edt__compxtr_show_sel_syms(edt_num));
    } else {
        MOUSE_BAD_STATE();
    }
    return E_OK;
}

int edt__ffilter_key(int edt_num, int gd, int keysym, int modifiers, int x, int y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    const int s = edt->mouse_state;
    // Keys are accepted in states 15–18 and in the polygon states. 'N' in state 15 acts as a
    // single M1 click at the cursor, and 'C' in a polygon state closes through the key path.
    if (!(s >= 15 && s <= 18) && !is_poly_state(s))
        MOUSE_BAD_STATE();
    if (s == 15 && (keysym == 'N' || keysym == 'n')) {
        GEN_RAISE(click(edt_num, gd, 1, 1, modifiers, x, y));
    } else if (is_poly_state(s) && (keysym == 'C' || keysym == 'c')) {
        GEN_RAISE(poly_press(edt_num, gd, 2, 1, modifiers, x, y, true, nullptr, s));
        GEN_RAISE(edt__ffilter_prompt(edt_num));
    }
    return E_OK;
}

int edt__ffilter_motion(int edt_num, int, int, int x, int y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    const int s = edt->mouse_state;
    if (is_rect_state(s)) {
        // Moves the second corner only after the first press: erase the old rectangle, move the
        // corner, redraw.
        if (st->gest.size() != 2)
            return E_OK;
        GEN_RAISE(rect_feedback(edt_num, 1));
        st->gest[1] = {x, y};
        GEN_RAISE(rect_feedback(edt_num, 0));
    } else if (is_poly_state(s)) {
        // Each motion erases the polygon outline, moves the last (moving) point and redraws.
        if (st->gest.empty())
            return E_OK;
        GEN_RAISE(poly_feedback(edt_num, 1));
        st->gest.back() = {x, y};
        GEN_RAISE(poly_feedback(edt_num, 0));
    } else if (!(s == 15 || s == 18 || s == 133 || s == 134)) {
        MOUSE_BAD_STATE();
    }
    return E_OK;
}

int edt__ffilter_feedback(int edt_num, int erase)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    const int s = edt->mouse_state;
    if (is_rect_state(s))
        GEN_RAISE(rect_feedback(edt_num, erase));
    else if (is_poly_state(s))
        GEN_RAISE(poly_feedback(edt_num, erase));
    else if (!(s == 15 || s == 18 || s == 133 || s == 134))
        MOUSE_BAD_STATE();
    return E_OK;
}

/* edt__ffilter_mouse_end
 *     Leaving a state erases its feedback and drops a half-drawn area. */
int edt__ffilter_mouse_end(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    // Erases the feedback before dropping the points, because feedback drawing reads the points.
    GEN_RAISE(edt__ffilter_feedback(edt_num, 1));
    const int s = edt->mouse_state;
    if (!(s == 15 || s == 18 || s == 133 || s == 134))
        drop_points(edt__fselect_state(edt_num));
    return E_OK;
}

int edt__ffilter_leave(int edt_num, int)
{
    // Leaving the window ends the state the same way as leaving the mouse state.
    GEN_RAISE(edt__ffilter_mouse_end(edt_num));
    return E_OK;
}

/* ---- services ---- */

int edt__ffilter_clear_if_any(int edt_num)
{
    int count = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &count));
    // When nothing is selected, no sel_clear_feat command runs.
    if (count == 0)
        return E_OK;
    GEN_RAISE(edt__gdi_swallow_middle(edt_num));
    GEN_RAISE(edt__gdi_comm(edt_num, "sel_clear_feat"));
    return E_OK;
}

/* edt__ffilter_cmd_filter_area
 *     Runs and journals the area sequence: "filter_area_strt", one
 *     "filter_area_xy" per point, then "filter_area_end" with the filter,
 *     the operation and the area's options; the first failing command ends
 *     it. */
int edt__ffilter_cmd_filter_area(int edt_num, int lyrid, const char *name, int select, int lines_only,
                                 int ovals_only, int min_len, int max_len, double min_angle, double max_angle,
                                 int area_type, int inside, int intersect, const mat_point_struc *points,
                                 int num_points)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    // num_points may be 0 with points null.
    GEN_ASSERT(L_PTR (st) && num_points >= 0 && (num_points == 0 || L_PTR(points)), EDT_FFILTER_STATUS_ARG);
    const edt_gdi_win_rtns_struc &w = win();
    GEN_RAISE(edt__gdi_comm(edt_num, "filter_area_strt"));
    // The box is reset, then set only for a two-point rectangle. For example, (30,5) and (10,20)
    // give (10,5,30,20).
    st->sel_area_box = MAT_LIMITS_EMPTY_INIT;
    if (area_type == EDT_AREA_RECT && num_points == 2)
        st->sel_area_box = {std::min(points[0].x, points[1].x), std::min(points[0].y, points[1].y),
                            std::max(points[0].x, points[1].x), std::max(points[0].y, points[1].y)};
    for (int i = 0; i < num_points; i++) {
        if (w.set_args)
            GEN_RAISE(w.set_args(edt_num, "filter_area_xy", 2, "x", EDT_ARG_X, points[i].x, "y", EDT_ARG_Y,
                                 points[i].y));
        GEN_RAISE(edt__gdi_comm(edt_num, "filter_area_xy"));
    }
    char layer[LEN_NAME + 1] = "";
    // NULL_DID leaves the layer name empty.
    if (lyrid != NULL_DID)
        GEN_RAISE(dml__data_get_name(lyrid, layer));
    // Each flag becomes an option index: true gives 0 and false gives 1.
    if (w.set_args)
        GEN_RAISE(w.set_args(edt_num, "filter_area_end", 12, "layer", EDT_ARG_TEXT, layer, "filter_name", EDT_ARG_TEXT,
                             name ? name : "", "operation", EDT_ARG_OPTION, select ? 0 : 1, "area_type",
                             EDT_ARG_OPTION, area_type, "inside_area", EDT_ARG_OPTION, inside ? 0 : 1,
                             "intersect_area", EDT_ARG_OPTION, intersect ? 0 : 1, "lines_only", EDT_ARG_OPTION,
                             lines_only ? 0 : 1, "ovals_only", EDT_ARG_OPTION, ovals_only ? 0 : 1, "min_len",
                             EDT_ARG_SIZE, min_len, "max_len", EDT_ARG_SIZE, max_len, "min_angle", EDT_ARG_REAL,
                             min_angle, "max_angle", EDT_ARG_REAL, max_angle));
    GEN_RAISE(edt__gdi_comm(edt_num, "filter_area_end"));
    return E_OK;
}
