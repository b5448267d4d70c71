/* edt_dim_mouse.cpp
 *     Mouse state 19, the dimension state of an editor whose Dimensions
 *     Popup is open: what a click does by the tool's pick mode (a source
 *     point, a box position, a dimension, a point to connect or to measure
 *     from, a double click that executes the popup's operation), the box
 *     following the pointer, and the prompt and pointer of each pick mode. */
#include "edt.h"

#include "gui.h"

#include <cstdlib>
#include <cstring>

#define ARG EDT_DIM_STATUS_ARG

namespace
{

/* Set while no single click took the source point since the last
 * execution: a double click then takes its own point. */
int take_point = 1;

struct mode_row {
    const char *prompt;
    int pointer;
};

/* Prompt and pointer by pick mode; mode 0 has two prompts. */
const mode_row modes[7] = {
    {"Add a dimension; <M1><M1> Execute", EDT_DIM_PTR_CROSSHAIR},
    {"<M1> - Select point location; <M1><M1> Execute", EDT_DIM_PTR_CROSSHAIR},
    {"<M1> - Select Dimension Box location; <M1><M1> Execute", EDT_DIM_PTR_CROSSHAIR},
    {"<M1> - Select a Dimension Box; <M1><M1> Execute", EDT_DIM_PTR_ARROW},
    {"<M1> - Select a Point", EDT_DIM_PTR_ARROW},
    {"<M1> - Select Angle Box location; <M1><M1> Execute", EDT_DIM_PTR_CROSSHAIR},
    {"<M1> - Select a Point to calculate distance", EDT_DIM_PTR_DOTBOX},
};
const char *const delete_all_prompt = "Delete all dimensions";

/* Back to the pick mode of the operation: 3 for change and delete. */
void default_pick_mode(edt_dim_struc &dim)
{
    dim.pick_mode =
        dim.oper == EDT_DIM_OPER_CHANGE || dim.oper == EDT_DIM_OPER_DELETE ? EDT_DIM_PICK_DIM : EDT_DIM_PICK_NONE;
}

int redraw(int edt_num)
{
    GEN_RAISE(edt__dim_preview(edt_num, 2, 0));
    return E_OK;
}

/* The popup's operation, the popup kept open. */
int execute(int edt_num)
{
    GEN_RAISE(edt__dim_execute(edt_num, 1));
    return E_OK;
}

int normal_colour(const edt_dim_struc &dim, const char *element)
{
    GEN_RAISE(edt__dim_set_elem_colour(dim.page_num, element, 0, EDT_DIM_BG_POPUP));
    return E_OK;
}

/* A left click placing the dimension box (dim 1) or the angle box. */
int place_box(int edt_num, edt_dim_struc &dim, bool dim_box, int clicks, int x, int y)
{
    if (dim_box) {
        dim.prev_dim_x = dim.dim_x;
        dim.prev_dim_y = dim.dim_y;
        dim.dim_x = x;
        dim.dim_y = y;
    } else {
        dim.prev_ang_x = dim.ang_x;
        dim.prev_ang_y = dim.ang_y;
        dim.ang_x = x;
        dim.ang_y = y;
    }
    default_pick_mode(dim);
    GEN_RAISE(normal_colour(dim, dim_box ? "grp_set_dim" : "grp_set_ang"));
    if (clicks >= 2) {
        GEN_RAISE(execute(edt_num));
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    } else {
        GEN_RAISE(redraw(edt_num));
    }
    return E_OK;
}

/* A left click: false when the pick mode takes none. */
int left(int edt_num, edt_struc *edt, int gd, int clicks, int modifiers, int *x, int *y, int *value, bool *acted)
{
    edt_dim_struc &dim = edt->g.dim;
    switch (dim.pick_mode) {
    case EDT_DIM_PICK_NONE:
        if (clicks >= 2) {
            GEN_RAISE(execute(edt_num));
            take_point = 1;
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        } else {
            GEN_RAISE(redraw(edt_num));
        }
        break;
    case EDT_DIM_PICK_POINT:
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
        if (clicks < 2 || take_point) {
            dim.src_x = *x;
            dim.src_y = *y;
            take_point = 0;
        }
        if (clicks >= 2) {
            GEN_RAISE(execute(edt_num));
            take_point = 1;
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        } else {
            GEN_RAISE(redraw(edt_num));
        }
        break;
    case EDT_DIM_PICK_BOX:
        GEN_RAISE(place_box(edt_num, dim, true, clicks, *x, *y));
        break;
    case EDT_DIM_PICK_DIM:
        if (clicks < 2) {
            GEN_RAISE(edt__dim_pick_box(edt_num, *x, *y));
            GEN_RAISE(redraw(edt_num));
        } else {
            if (dim.dim_index == -1)
                GEN_RAISE(edt__dim_pick_box(edt_num, *x, *y));
            GEN_RAISE(execute(edt_num));
            dim.dim_index = -1;
            GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        }
        break;
    case EDT_DIM_PICK_P2P:
        GEN_RAISE(edt__dim_p2p_press(edt_num, gd, clicks, 1, modifiers, x, y, value));
        GEN_RAISE(redraw(edt_num));
        break;
    case EDT_DIM_PICK_ANG:
        GEN_RAISE(place_box(edt_num, dim, false, clicks, *x, *y));
        break;
    case EDT_DIM_PICK_DIST: {
        GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
        int dx = 0, dy = 0;
        GEN_RAISE(edt__dim_measure_point(edt_num, *x, *y, &dx, &dy));
        dim.dx = dx;
        dim.dy = dy;
        default_pick_mode(dim);
        GEN_RAISE(normal_colour(dim, "dist_sel"));
        int lyrid = NULL_DID, relid = NULL_DID;
        GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
        GEN_RAISE(edt__dim_show_dist(edt_num, relid, 1, 0));
        GEN_RAISE(edt__dim_enter_mouse_state(edt_num));
        GEN_RAISE(edt__dim_preview(edt_num, 2, 1));
        GEN_RAISE(redraw(edt_num));
        break;
    }
    default:
        *acted = false;
        break;
    }
    return E_OK;
}

/* A middle click. */
int middle(int edt_num, edt_struc *edt, int gd, int clicks, int modifiers, int *x, int *y, int *value, bool *acted)
{
    edt_dim_struc &dim = edt->g.dim;
    switch (dim.pick_mode) {
    case EDT_DIM_PICK_POINT:
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        take_point = 1;
        GEN_RAISE(redraw(edt_num));
        break;
    case EDT_DIM_PICK_BOX:
        default_pick_mode(dim);
        GEN_RAISE(normal_colour(dim, "grp_set_dim"));
        dim.dim_x = dim.prev_dim_x;
        dim.dim_y = dim.prev_dim_y;
        GEN_RAISE(redraw(edt_num));
        break;
    case EDT_DIM_PICK_DIM:
        GEN_RAISE(redraw(edt_num));
        break;
    case EDT_DIM_PICK_P2P:
        GEN_RAISE(edt__dim_p2p_press(edt_num, gd, clicks, 2, modifiers, x, y, value));
        GEN_RAISE(redraw(edt_num));
        break;
    case EDT_DIM_PICK_ANG:
        default_pick_mode(dim);
        GEN_RAISE(normal_colour(dim, "grp_set_ang"));
        dim.ang_x = dim.prev_ang_x;
        dim.ang_y = dim.prev_ang_y;
        GEN_RAISE(redraw(edt_num));
        break;
    case EDT_DIM_PICK_DIST:
        default_pick_mode(dim);
        GEN_RAISE(normal_colour(dim, "dist_sel"));
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        GEN_RAISE(redraw(edt_num));
        break;
    default:
        *acted = false;
        break;
    }
    return E_OK;
}

} // namespace

int edt__dim_take_point(void)
{
    return take_point;
}

/* edt__dim_enter_mouse_state
 *     The editor's mouse option shows state 19 and the state is entered
 *     (which opens the popup when it is not shown); nothing while the editor
 *     is in it. */
int edt__dim_enter_mouse_state(int edt_num)
{
    EDT_DIM_REC(edt, edt_num);
    if (edt->mouse_state == EDT_DIM_STATE)
        return E_OK;
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (edt->page >= 0 && L_PTR(win) && win->set_mouse_mode)
        GEN_RAISE(win->set_mouse_mode(edt_num, EDT_DIM_STATE));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, EDT_DIM_STATE));
    return E_OK;
}

int edt__dim_leave(int edt_num)
{
    EDT_DIM_REC(edt, edt_num);
    (void)edt;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    return E_OK;
}

int edt__dim_key(int edt_num, int, int, int, int, int)
{
    EDT_DIM_REC(edt, edt_num);
    (void)edt;
    return E_OK;
}

/* edt__dim_prompt
 *     The guide line of the pick mode; a mode without one writes nothing. */
int edt__dim_prompt(int edt_num)
{
    EDT_DIM_REC(edt, edt_num);
    const edt_dim_struc &dim = edt->g.dim;
    if (dim.pick_mode < 0 || dim.pick_mode > EDT_DIM_PICK_DIST)
        return E_OK;
    const char *text = modes[dim.pick_mode].prompt;
    if (dim.pick_mode == EDT_DIM_PICK_NONE && dim.oper != EDT_DIM_OPER_ADD)
        text = delete_all_prompt;
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (L_PTR(win) && win->guide)
        GEN_RAISE(win->guide(edt_num, text));
    return E_OK;
}

int edt__dim_pointer_shape(int edt_num)
{
    EDT_DIM_REC(edt, edt_num);
    const int mode = edt->g.dim.pick_mode;
    if (mode < 0 || mode > EDT_DIM_PICK_DIST)
        EDT_DIM_BAD("0");
    gui_x_cursor_struc cursor;
    std::memset(&cursor, 0, sizeof(cursor));
    cursor.shape = modes[mode].pointer;
    GEN_RAISE(edt__gdisp_set_cursor(edt_num, &cursor));
    return E_OK;
}

/* edt__dim_press
 *     The online check's clearing hook first; then the click by button and
 *     pick mode; prompt and pointer renewed after every click that did
 *     something. */
int edt__dim_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *value)
{
    EDT_DIM_REC(edt, edt_num);
    GEN_RAISE(edt__fdrc_online_clear(edt_num));
    if (button != 1 && button != 2)
        return E_OK;
    if (edt->g.dim.page_num == -1)
        EDT_DIM_BAD("page_num != -1");
    GEN_ASSERT(L_PTR(x) && L_PTR(y), ARG);
    bool acted = true;
    if (button == 1)
        GEN_RAISE(left(edt_num, edt, gd, clicks, modifiers, x, y, value, &acted));
    else
        GEN_RAISE(middle(edt_num, edt, gd, clicks, modifiers, x, y, value, &acted));
    if (!acted)
        return E_OK;
    GEN_RAISE(edt__dim_prompt(edt_num));
    GEN_RAISE(edt__dim_pointer_shape(edt_num));
    return E_OK;
}

int edt__dim_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    EDT_DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    switch (dim.pick_mode) {
    case EDT_DIM_PICK_BOX:
        dim.dim_x = x;
        dim.dim_y = y;
        GEN_RAISE(redraw(edt_num));
        break;
    case EDT_DIM_PICK_ANG:
        dim.ang_x = x;
        dim.ang_y = y;
        GEN_RAISE(redraw(edt_num));
        break;
    case EDT_DIM_PICK_P2P:
        if (!dim.p2p_auto)
            GEN_RAISE(edt__dim_p2p_motion(edt_num, gd, modifiers, x, y));
        break;
    default:
        break;
    }
    return E_OK;
}

int edt__dim_feedback(int edt_num, int mode)
{
    GEN_RAISE(edt__dim_preview(edt_num, mode, 0));
    return E_OK;
}

/* ---- point collection of pick mode 4 ---- */

namespace
{

void free_points(edt_dim_struc &dim)
{
    if (dim.p2p_pnts)
        GEN_FREE(dim.p2p_pnts);
    dim.p2p_pnts = nullptr;
    dim.p2p_num_pnts = 0;
}

/* The list resized to n points; a failed resize leaves it as it was. */
int resize_points(edt_dim_struc &dim, int n)
{
    int32_t *p = static_cast<int32_t *>(dim.p2p_pnts ? GEN_REALLOC(dim.p2p_pnts, sizeof(int32_t) * 2 * n)
                                                     : GEN_MALLOC(sizeof(int32_t) * 2 * n));
    // clang-format off
    GEN_ASSERT(L_PTR (p), ARG);
    // clang-format on
    dim.p2p_pnts = p;
    dim.p2p_num_pnts = n;
    return E_OK;
}

/* The tool symbol taken again from the popup's symbol text. */
int symbol_from_popup(int edt_num, const edt_dim_struc &dim)
{
    char buf[800] = "";
    GEN_RAISE(gui__page_get_text(dim.page_num, "sym_name", buf, sizeof(buf)));
    gen__str_trim(buf);
    GEN_RAISE(edt__dim_sym_set(edt_num, buf));
    return E_OK;
}

bool before_trailing_is(const edt_dim_struc &dim, int x, int y)
{
    const int n = dim.p2p_num_pnts;
    return n >= 2 && dim.p2p_pnts[2 * (n - 2)] == x && dim.p2p_pnts[2 * (n - 2) + 1] == y;
}

} // namespace

/* edt__dim_p2p_press
 *     A click near an extension pad takes the pad's centre. Left: a point
 *     appended (not the same one twice running); a double click joins the
 *     points (or, in automatic mode, executes). Middle: the last point
 *     dropped; a middle double click drops them all. */
int edt__dim_p2p_press(int edt_num, int gd, int clicks, int button, int, int *x, int *y, int *)
{
    EDT_DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    if (button != 1 && button != 2)
        return E_OK;
    GEN_ASSERT(L_PTR(x) && L_PTR(y), ARG);
    GEN_RAISE(symbol_from_popup(edt_num, dim));
    int lyrid = NULL_DID, relid = NULL_DID;
    GEN_RAISE(edt__dim_work_rel(edt_num, &lyrid, &relid));
    int tol = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(gd, EDT_DIM_NEAR_PIXELS, &tol));
    int ind = -1, dist = 0;
    GEN_RAISE(dml__rel_nearest_ext(relid, *x, *y, tol, &ind, &dist));
    if (ind >= 0) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        GEN_RAISE(dml__f_get(lyrid, ind, &f, __FILE__, __LINE__));
        const bool pad = F_TYPE(&f) == DML_F_TYPE_PAD;
        const int cx = f.f.pad.x, cy = f.f.pad.y;
        dml__f_arr_free(&f, 1);
        if (!pad) {
            GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
            return E_OK;
        }
        *x = cx;
        *y = cy;
    }
    if (button == 2) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        if (clicks >= 2) {
            free_points(dim);
            return E_OK;
        }
        if (dim.p2p_num_pnts > 2) {
            int32_t *pp =
                static_cast<int32_t *>(GEN_REALLOC(dim.p2p_pnts, sizeof(int32_t) * 2 * (dim.p2p_num_pnts - 1)));
            if (!L_PTR(pp)) {
                free_points(dim);
                EDT_DIM_BAD("L_PTR (pp)");
            }
            dim.p2p_pnts = pp;
            dim.p2p_num_pnts--;
        } else {
            free_points(dim);
        }
        GEN_RAISE(redraw(edt_num));
        return E_OK;
    }
    if (clicks < 2) {
        if (before_trailing_is(dim, *x, *y))
            return E_OK;
        const int n = dim.p2p_num_pnts;
        GEN_RAISE(resize_points(dim, n == 0 ? 2 : n + 1));
        const int m = dim.p2p_num_pnts;
        for (int k = (n == 0 ? 0 : n - 1); k < m; k++) {
            dim.p2p_pnts[2 * k] = *x;
            dim.p2p_pnts[2 * k + 1] = *y;
        }
        GEN_RAISE(redraw(edt_num));
        return E_OK;
    }
    if (dim.p2p_num_pnts == 0) {
        GEN_RAISE(edt__gdi_beep(EDT_DIM_BELL));
        return E_OK;
    }
    GEN_RAISE(edt__dim_p2p_reset());
    if (dim.p2p_auto) {
        GEN_RAISE(edt__dim_p2p_execute(edt_num, dim.page_num));
        return E_OK;
    }
    if (before_trailing_is(dim, *x, *y)) {
        dim.p2p_num_pnts--;
    } else {
        dim.p2p_pnts[2 * (dim.p2p_num_pnts - 1)] = *x;
        dim.p2p_pnts[2 * (dim.p2p_num_pnts - 1) + 1] = *y;
    }
    GEN_RAISE(edt__dim_p2p_join_picked(edt_num));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    return E_OK;
}

/* edt__dim_p2p_motion
 *     The trailing point follows the pointer once a point was taken. */
int edt__dim_p2p_motion(int edt_num, int, int, int x, int y)
{
    EDT_DIM_REC(edt, edt_num);
    edt_dim_struc &dim = edt->g.dim;
    if (dim.p2p_num_pnts <= 1 || !dim.p2p_pnts)
        return E_OK;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    dim.p2p_pnts[2 * (dim.p2p_num_pnts - 1)] = x;
    dim.p2p_pnts[2 * (dim.p2p_num_pnts - 1) + 1] = y;
    GEN_RAISE(redraw(edt_num));
    return E_OK;
}
