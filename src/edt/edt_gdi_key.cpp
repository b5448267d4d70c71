/* edt_gdi_key.cpp
 *     The keyboard shortcuts of an editor's drawing areas: common keys become
 *     journalled editor commands, S and a second key set the snap mode, a
 *     view is saved and restored, the pointer moves by single pixels, keys
 *     click at the pointer; a key not used is offered to the mouse state and
 *     a number typed over the main area goes to the guide line. */
#include "edt.h"

#include "gui.h"

#include <climits>

namespace {

// X11 key symbols of the keys handled here; letters and digits arrive as their ASCII codes and are
// compared as characters.
enum : int {
    K_SPACE = 0x20,
    K_PLUS = 0x2b,
    K_MINUS = 0x2d,
    K_PERIOD = 0x2e,
    K_BACKSPACE = 0xff08,
    K_HOME = 0xff50,
    K_LEFT = 0xff51,
    K_UP = 0xff52,
    K_RIGHT = 0xff53,
    K_DOWN = 0xff54,
    K_PRIOR = 0xff55,
    K_NEXT = 0xff56,
    K_KP_SPACE = 0xff80,
    K_KP_TAB = 0xff89,
    K_KP_ENTER = 0xff8d,
    K_KP_ADD = 0xffab,
    K_KP_SUBTRACT = 0xffad,
    K_KP_DECIMAL = 0xffae,
    K_KP_0 = 0xffb0,
    K_KP_9 = 0xffb9,
};

// The window's routine table; each member is tested before it is called, since the viewer may
// leave routines out.
const edt_gdi_win_rtns_struc &win()
{
    return *edt__gdi_win_rtns();
}

/* A pan by 90 percent of the view, 10 with Shift. */
int pan(int edt_num, const char *name, int shift)
{
    // The pan size goes out as the "percent" field of the command, so the journal records 90 or,
    // with Shift, 10.
    GEN_RAISE(edt__gdi_comm_real(edt_num, name, "percent", shift ? 10.0 : 90.0));
    return E_OK;
}

/* After a Ctrl pan: a view that left the profile on one side comes back on
 * the other; the view is always centred again. */
int wrap_around(int edt_num, edt_struc *edt, int gd)
{
    mat_limits_struc prf{};
    GEN_RAISE(dml__stp_prf_limits(edt->stpid, &prf));
    int view[4] = {0, 0, 0, 0};
    GEN_RAISE(gui__x_get_view_box(gd, view));
    // The corners are summed in long long so that two large coordinates cannot overflow int before
    // halving; for example, a view from 100 to 300 gives a centre of 200.
    int cx = (int)(((long long)view[0] + view[2]) / 2);
    int cy = (int)(((long long)view[1] + view[3]) / 2);
    // A view wholly past one edge of the profile is centred on the opposite edge; for example, a
    // profile spanning x 0..1000 and a view spanning 1200..1800 give cx = 0.
    if (view[0] > prf.x_max)
        cx = prf.x_min;
    if (view[2] < prf.x_min)
        cx = prf.x_max;
    if (view[1] > prf.y_max)
        cy = prf.y_min;
    if (view[3] < prf.y_min)
        cy = prf.y_max;
    GEN_RAISE(edt__gdi_comm_xy(edt_num, "pan_center", cx, cy));
    return E_OK;
}

/* A double click of button 1 at the pointer, in the element of the key. */
int click(int pd, const char *name, int modifiers, int x, int y)
{
    GEN_RAISE(gui__page_draw_send_event(pd, name, 1, modifiers, 2, x, y));
    return E_OK;
}

// Keys that can belong to a number typed for the guide line: digits, sign, decimal point and
// space, on the main keyboard or the keypad.
bool number_key(int k)
{
    return k == K_PERIOD || k == K_MINUS || k == K_PLUS || k == K_SPACE || (k >= '0' && k <= '9') ||
           k == K_KP_DECIMAL || k == K_KP_SUBTRACT || k == K_KP_ADD || k == K_KP_SPACE ||
           (k >= K_KP_0 && k <= K_KP_9);
}

} // namespace

/* edt__gdi_key_command
 *     Phase 1 acts on the shortcut table (a key it does not consume is
 *     passed on); phase 2 disarms the snap keys, shows a new snap mode and
 *     recentres after a Ctrl pan; phase 3 offers a passed key to the mouse
 *     state; phase 4 moves the focus to the guide line's field for a number
 *     typed over the main area. */
int edt__gdi_key_command(int edt_num, int pd, const char *name, int gd, const gui_page_resp_struc *resp, int keysym,
                         int x, int y, int modifiers)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (edt == nullptr) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDI_STATUS_ARG;
    }
    if (!L_PTR(resp)) {
        gen__log_report("INTERNAL", "(L_PTR (event)) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDI_STATUS_ARG;
    }
    edt_gdi_struc *g = edt__gdi_rec(edt_num);
    const int ctrl = (modifiers & EDT_GDI_CONTROL) != 0;
    const int shift = (modifiers & EDT_GDI_SHIFT) != 0;
    const int alt = (modifiers & EDT_GDI_ALT) != 0;
    // Letters are folded to upper case so that 'a' and 'A' reach the same case; Shift is read from
    // the modifiers, not from the case of the key symbol.
    const int k = keysym >= 'a' && keysym <= 'z' ? keysym - 'a' + 'A' : keysym;
    // Read before the switch, so the key after an S sees the armed flag. Only S (while not armed)
    // and J return before the flag is cleared at the end.
    const int armed = g->snap_armed != 0;
    int grid = 0, mode = 0;
    // Without a snap_get routine, grid and mode stay 0. The old values are kept so that the window
    // is told only of a real change.
    if (win().snap_get)
        GEN_RAISE(win().snap_get(edt_num, &grid, &mode));
    const int old_grid = grid, old_mode = mode;
    bool passed = false, wrap = false;
    // Picks snap mode m and turns grid snapping off; G, by contrast, sets grid 1 and mode 0.
    auto snap = [&](int m) {
        grid = 0;
        mode = m;
    };
    switch (k) {
    case K_SPACE:
        // Ctrl+Shift+Space zooms back to the saved view, and rings the bell if none has been saved
        // yet.
        if (ctrl && shift) {
            if (!g->view_saved) {
                edt__gdi_beep(50);
                break;
            }
            const mat_limits_struc box = {g->view_box[0], g->view_box[1], g->view_box[2], g->view_box[3]};
            GEN_RAISE(edt__gdisp_zoom_area(edt_num, &box));
        } else if (ctrl) {
            // box[0] starts at INT_MAX to tell whether the call filled the box; only a box of
            // positive width and height replaces the saved view.
            int box[4] = {INT_MAX, 0, 0, 0};
            GEN_RAISE(gui__x_get_view_box(gd, box));
            if (box[0] != INT_MAX && box[2] > box[0] && box[3] > box[1]) {
                for (int i = 0; i < 4; i++)
                    g->view_box[i] = box[i];
                g->view_saved = 1;
            }
        }
        break;
    case 'A':
        if (ctrl) {
            // tmp_zoom makes entering state 0 remember the state left. It is cleared before the
            // status is raised, so a failing entry does not leave the flag set.
            g->tmp_zoom = 1;
            const int status = edt__gdi_enter_mouse_state(edt_num, 0);
            g->tmp_zoom = 0;
            GEN_RAISE(status);
        } else if (armed) {
            GEN_RAISE(edt__glyrs_next_snap(edt_num, 1));
        }
        break;
    case 'B':
        // B while armed selects snap mode 7; otherwise it goes back one zoom with or without Ctrl.
        if (armed)
            snap(7);
        else
            GEN_RAISE(edt__gdi_comm(edt_num, "zoom_back"));
        break;
    case 'C':
        if (!ctrl && armed)
            snap(1);
        else
            passed = true;
        break;
    case 'D':
        if (ctrl) {
            GEN_RAISE(pan(edt_num, "pan_down", shift));
            wrap = true;
        } else {
            passed = true;
        }
        break;
    case 'E':
        if (ctrl)
            GEN_RAISE(edt__gdi_comm_xy(edt_num, "pan_center", x, y));
        else if (armed)
            snap(3);
        else
            GEN_RAISE(click(pd, name, modifiers, x, y));
        break;
    case 'F':
        if (ctrl)
            GEN_RAISE(edt__gdi_comm(edt_num, "zoom_refresh"));
        else
            passed = true;
        break;
    case 'G':
        if (ctrl) {
            // The grid display cycles through modes 0 to 3; for example, mode 3 wraps to 0.
            GEN_RAISE(edt__gdi_comm_opt(edt_num, "display_grid", "mode", (edt->grid_mode + 1) % 4));
        } else if (armed) {
            grid = 1;
            mode = 0;
        } else {
            passed = true;
        }
        break;
    case 'H':
        if (ctrl)
            GEN_RAISE(edt__gdi_comm(edt_num, "zoom_home"));
        else
            passed = true;
        break;
    case 'I':
        if (armed)
            snap(4);
        else if (ctrl)
            GEN_RAISE(edt__gdi_comm(edt_num, "zoom_in"));
        else
            passed = true;
        break;
    case 'J':
        return E_OK; /* the snap keys stay armed */
    case 'L':
        if (ctrl) {
            GEN_RAISE(pan(edt_num, "pan_left", shift));
            wrap = true;
        } else {
            passed = true;
        }
        break;
    case 'M':
        // The mode and show_board fields are set before the command runs, so the journal holds
        // their values. mode is 1 exactly when max_disp_lyrs is 4. The key is still passed on to
        // the mouse state afterwards.
        if (ctrl && !alt) {
            const int many = edt->max_disp_lyrs == 4 ? 1 : 0;
            if (win().set_args)
                GEN_RAISE(win().set_args(edt_num, "multi_layer_disp", 2, "mode", EDT_ARG_OPTION, many,
                                         "show_board", EDT_ARG_OPTION, shift ? 1 : 0));
            GEN_RAISE(edt__gdi_comm(edt_num, "multi_layer_disp"));
            passed = true;
        } else if (armed) {
            snap(5);
        } else {
            passed = true;
        }
        break;
    case 'N':
        if (ctrl)
            GEN_RAISE(edt__gdi_comm_opt(edt_num, "negative_data", "mode", (edt->negative_mode + 1) % 2));
        else
            passed = true;
        break;
    case 'O':
        if (ctrl)
            GEN_RAISE(edt__gdi_comm(edt_num, "zoom_out"));
        else if (armed)
            snap(0);
        else
            passed = true;
        break;
    case 'P':
        // Alt+P toggles the profile display and, when armed, also selects snap mode 6.
        if (alt) {
            GEN_RAISE(edt__gdi_comm_opt(edt_num, "display_profile", "display", (edt->profile_display + 1) % 2));
            if (armed)
                snap(6);
        } else if (armed) {
            snap(6);
        } else {
            passed = true;
        }
        break;
    case 'R':
        if (ctrl) {
            GEN_RAISE(pan(edt_num, "pan_right", shift));
            wrap = true;
        } else {
            passed = true;
        }
        break;
    case 'S':
        // The first S only arms the snap keys, returning before they are disarmed; a second S
        // selects snap mode 2.
        if (!armed) {
            g->snap_armed = 1;
            return E_OK;
        }
        snap(2);
        break;
    case 'U':
        // Ctrl pans and Alt toggles the units, so Ctrl+Alt+U does both; only a plain U is passed
        // on.
        if (ctrl) {
            GEN_RAISE(pan(edt_num, "pan_up", shift));
            wrap = true;
        }
        if (alt)
            GEN_RAISE(edt__gdi_comm_opt(edt_num, "units", "type", (edt->units + 1) % 2));
        if (!ctrl && !alt)
            passed = true;
        break;
    case 'V':
        if (ctrl) {
            // Without a pre_rlq_get routine, the flag reads 0 and the command is sent with mode 1.
            int pre_rlq = 0;
            if (win().pre_rlq_get)
                GEN_RAISE(win().pre_rlq_get(edt_num, &pre_rlq));
            GEN_RAISE(edt__gdi_comm_opt(edt_num, "display_pre_rlq_components", "mode", (pre_rlq + 1) % 2));
        } else {
            passed = true;
        }
        break;
    case 'W':
        if (ctrl)
            GEN_RAISE(edt__gdi_comm_opt(edt_num, "display_width", "mode", (edt->width_mode + 1) % 3));
        else
            passed = true;
        break;
    case K_BACKSPACE:
        // Ctrl+Backspace clears the feature selection (and the highlight too with Shift); Shift
        // alone clears the highlight; plain Backspace clears the layers.
        if (ctrl) {
            GEN_RAISE(edt__gdi_comm(edt_num, "sel_clear_feat"));
            if (shift)
                GEN_RAISE(edt__gdi_comm(edt_num, "clear_highlight"));
        } else if (shift) {
            GEN_RAISE(edt__gdi_comm(edt_num, "clear_highlight"));
        } else {
            GEN_RAISE(edt__gdi_comm(edt_num, "clear_layers"));
        }
        break;
    case K_HOME:
        // Ctrl takes precedence over Shift when both are held.
        GEN_RAISE(edt__gdi_comm(edt_num, ctrl ? "zoom_selected" : shift ? "zoom_highlighted" : "zoom_home"));
        break;
    case K_LEFT:
    case K_RIGHT:
    case K_UP:
    case K_DOWN:
        // Plain arrows pan the view. With Ctrl, the pointer moves by one pixel and the key is then
        // passed to the mouse state as well.
        if (!ctrl) {
            const char *name_of = k == K_LEFT ? "pan_left" : k == K_RIGHT ? "pan_right" : k == K_UP ? "pan_up"
                                                                                                    : "pan_down";
            GEN_RAISE(pan(edt_num, name_of, shift));
        } else {
            int cx = x, cy = y;
            GEN_RAISE(edt__gdi_cursor_pos(edt_num, gd, &cx, &cy));
            const int dx = k == K_LEFT ? -1 : k == K_RIGHT ? 1 : 0;
            const int dy = k == K_UP ? -1 : k == K_DOWN ? 1 : 0;
            GEN_RAISE(gui__x_move_pointer(gd, dx, dy));
            passed = true;
        }
        break;
    case K_PRIOR:
        GEN_RAISE(edt__gdi_comm(edt_num, "zoom_in"));
        break;
    case K_NEXT:
        GEN_RAISE(edt__gdi_comm(edt_num, "zoom_out"));
        break;
    case K_KP_TAB:
    case K_KP_ENTER:
        GEN_RAISE(click(pd, name, modifiers, x, y));
        break;
    default:
        passed = true;
        break;
    }
    // Any key that gets this far disarms the snap keys, whether or not it used them.
    g->snap_armed = 0;
    // The window is called only when the grid or mode actually changed, which also redraws its
    // snap options.
    if ((grid != old_grid || mode != old_mode) && win().snap_set)
        GEN_RAISE(win().snap_set(edt_num, grid, mode));
    // Only the Ctrl letter pans (D, L, R, U) set wrap; the arrow pans do not recentre.
    if (wrap)
        GEN_RAISE(wrap_around(edt_num, edt, gd));
    if (!passed)
        return E_OK;
    // A key not consumed above goes to the current mouse state's key handler, if it has one; a
    // mouse state missing from the table is an internal error.
    const edt_gdi_state_struc *r = edt__gdi_state(edt->mouse_state);
    if (r == nullptr) {
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        return EDT_GDI_STATUS_ARG;
    }
    if (r->key)
        GEN_RAISE(r->key(edt_num, gd, keysym, modifiers, x, y));
    // Only over the first main drawing area, with the page open and the guide line offering a text
    // field, does a number key move the focus there. The raw key symbol is tested here, so keypad
    // digits also count.
    if (gd == edt->main_da[0].gd && number_key(keysym) && edt->page >= 0) {
        int offered = 0;
        if (win().guide_has_text)
            GEN_RAISE(win().guide_has_text(edt_num, &offered));
        if (offered)
            GEN_RAISE(gui__page_set_text_focus(edt->page, "guide_text"));
    }
    return E_OK;
}
