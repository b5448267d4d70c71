/* edt_notes_mouse.cpp
 *     The notes mouse state (23): picking a note to show, a location for a
 *     new, moved or copied note, or a note to delete; the popup's mode and
 *     delete buttons; the six note commands built as journalled lines
 *     ("note_add", "note_change", "note_move", "note_copy", "note_delete",
 *     "note_delete_all") and the handlers that carry them out on a layer's
 *     notes. The viewer registers none of the commands, so the command
 *     language refuses them with 8008 and nothing changes. */
#include "edt.h"

#include "csn.h"
#include "gui.h"
#include "gui_util.h"

#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

#define ARG EDT_NOTES_STATUS_ARG

namespace {

// Converted to world units per drawing area on each press, so the pick radius stays the same on
// screen at any zoom.
const int PICK_PIXELS = 50;
// Cursor shape that edt__notes_mode_end sets while the popup is at stage 1 or 2.
const int PENCIL_CURSOR = 86;

// Returns the editor's notes state unchecked; each caller asserts the pointer itself.
edt_notes_state_struc *state_of(int edt_num)
{
    return edt__notes_state(edt_num);
}

/* The name of the notes popup's layer. */
int layer_name(const edt_notes_state_struc *st, char *name)
{
    // Cleared first, so the caller's buffer holds an empty string even when the assertion or the
    // lookup fails.
    name[0] = '\0';
    GEN_ASSERT((st->lyrid != NULL_DID), ARG);
    GEN_RAISE(edt__lyr_prop_name(st->lyrid, name));
    return E_OK;
}

/* The login name (none in the viewer). */
std::string login_name()
{
    // Zero-filled and cut at LEN_NAME, so the returned string never runs past LEN_NAME characters
    // whatever csn__login_name writes.
    char name[LEN_NAME + 1] = "";
    csn__login_name(name);
    name[LEN_NAME] = '\0';
    return name;
}

int win_exec(int edt_num, const char *name)
{
    // Runs a command whose arguments were set just before under the same name by set_args; asserts
    // that the window routines table and its exec entry exist.
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->exec), ARG);
    GEN_RAISE(win->exec(edt_num, name));
    return E_OK;
}

const edt_gdi_win_rtns_struc *win_args()
{
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    // Returns null instead of asserting, so each caller asserts at its own place.
    return L_PTR(win) && L_PTR(win->set_args) ? win : nullptr;
}

// Both outputs are reset first, so a failing call leaves NULL_DID and 0; a layer without a notes
// object is an assertion failure here.
int notes_of(int lyrid, int *notid_p, int *num_p)
{
    *notid_p = NULL_DID;
    *num_p = 0;
    GEN_RAISE(dml__notes_get_notid(lyrid, notid_p));
    GEN_ASSERT((*notid_p != NULL_DID), ARG);
    GEN_RAISE(dml__notes_num(*notid_p, num_p));
    return E_OK;
}

/* After a delete button: the popup, the state, the rubber band, the prompt
 * and the pointer. */
int after_delete(int edt_num)
{
    // Order kept from edt__notes_mode_button: popup, state, rubber band, guide line, then cursor,
    // which depends on the stage already set.
    GEN_RAISE(edt__notes_refresh(edt_num));
    GEN_RAISE(edt__notes_enter_state(edt_num));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__notes_mouse_prompt(edt_num));
    GEN_RAISE(edt__notes_mode_end(edt_num));
    return E_OK;
}

/* Asks a delete question with the button highlighted: E_OK for yes,
 * 154009 with ".no.text.no.text.123" for no. */
int ask(int edt_num, const char *button, const char *question)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (st), ARG);
    // The button is lit before the question so the user sees which delete is asked about; on yes
    // it stays lit and delete_by_button turns it off after the run.
    GEN_RAISE(edt__notes_highlight(st->page_num, button, 1));
    int ok = 0;
    const int status = gui__util_question(edt->page, question, "Yes", "No", &ok);
    if (status != E_OK || !ok) {
        edt__notes_highlight(st->page_num, button, 0);
        // A failed question is raised with its own status; only a clean "No" reaches the NO status
        // with its extended text.
        GEN_RAISE(status);
        gen__err_ext_set(EDT_NOTES_STATUS_NO, GUI_UTIL_NO_TEXT);
        return EDT_NOTES_STATUS_NO;
    }
    return E_OK;
}

} // namespace

/* edt__notes_enter_state
 *     Puts the editor into the notes state, which shows the popup again. */
int edt__notes_enter_state(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    // Returning early when already in the notes state keeps repeated calls from entering it again;
    // set_mouse_mode is optional and called only when the window routines provide it.
    if (edt->mouse_state == EDT_NOTES_STATE)
        return E_OK;
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (L_PTR(win) && L_PTR(win->set_mouse_mode))
        GEN_RAISE(win->set_mouse_mode(edt_num, EDT_NOTES_STATE));
    GEN_RAISE(edt__gdi_enter_mouse_state(edt_num, EDT_NOTES_STATE));
    return E_OK;
}

/* edt__notes_mode_button
 *     A mode button: display (1) needs nothing, the others a layer (154007). */
int edt__notes_mode_button(int edt_num, int mode)
{
    edt_notes_state_struc *st = state_of(edt_num);
    // Modes are 1 display, 2 add, 3 move, 4 copy and 5 delete, matching the button table below and
    // edt__notes_execute; slot 0 of the table is unused.
    GEN_ASSERT(L_PTR (st) && mode >= 1 && mode <= 5, ARG);
    if (mode != 1 && st->lyrid == NULL_DID)
        GEN_RAISE(EDT_NOTES_STATUS_NEED_LYR);
    static const char *const buttons[6] = {nullptr, "notes_select", "notes_add", "notes_move", "notes_copy",
                                           "notes_delete"};
    GEN_RAISE(edt__notes_highlight(st->page_num, buttons[mode], 1));
    st->mode = mode;
    // Clearing the stored location lets edt__notes_mouse_motion draw the outline at the pointer
    // again.
    st->x = st->y = 0;
    // Add needs only a location, so it starts at stage 2; the other modes start at stage 1 by
    // picking a note.
    st->stage = mode == 2 ? 2 : 1;
    if (mode == 2)
        GEN_RAISE(edt__notes_show_selected(edt_num));
    GEN_RAISE(edt__notes_enter_state(edt_num));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    GEN_RAISE(edt__notes_mouse_prompt(edt_num));
    GEN_RAISE(edt__notes_mode_end(edt_num));
    GEN_RAISE(edt__notes_update_buttons(edt_num));
    return E_OK;
}

/* The two delete buttons: the current note (all 0) or every note the
 * filter passes (all 1), after the question. */
static int delete_by_button(int edt_num, int all)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // The stage is reset before any check, so a refused or answered-no delete still leaves the
    // popup at stage 0.
    st->stage = 0;
    if (st->lyrid == NULL_DID)
        GEN_RAISE(EDT_NOTES_STATUS_NEED_LYR);
    // Only the single delete needs a current note; the delete-all runs with cur at -1 as well.
    if (!all && st->cur == -1)
        GEN_RAISE(EDT_NOTES_STATUS_NO_CUR);
    const char *button = all ? "notes_del_text_all" : "notes_del_text";
    GEN_RAISE(ask(edt_num, button,
                  all ? "All notes in the filter will be deleted. Continue ?" : "Note will be deleted. Continue ?"));
    if (!all)
        GEN_RAISE(edt__notes_redraw_marker(edt_num, st->cur, 1));
    const int status = all ? edt__notes_run_delete_all(edt_num) : edt__notes_run_delete(edt_num);
    // The highlight is turned off whatever the run returned, before its status is raised.
    edt__notes_highlight(st->page_num, button, 0);
    GEN_RAISE(status);
    // prev keeps the old index for later marker redraws, and -1 marks that no note is current.
    st->prev = st->cur;
    st->cur = -1;
    // Many markers may go at once, so the delete-all redraws the popup and all items instead of
    // one marker.
    if (all) {
        GEN_RAISE(edt__notes_refresh(edt_num));
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    GEN_RAISE(after_delete(edt_num));
    return E_OK;
}

int edt__notes_del_text(int edt_num)
{
    GEN_RAISE(delete_by_button(edt_num, 0));
    return E_OK;
}

int edt__notes_del_text_all(int edt_num)
{
    GEN_RAISE(delete_by_button(edt_num, 1));
    return E_OK;
}

/* edt__notes_text_changed
 *     The note field's text, cut to 999 characters, goes to "note_change". */
int edt__notes_text_changed(int edt_num, const char *text)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (text), ARG);
    std::string t = text;
    // Copied into a writable buffer because edt__notes_check_length cuts the text in place.
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    GEN_RAISE(edt__notes_check_length(buf.data()));
    // When the text was cut, for example 1200 typed characters, the field "one_note" is rewritten
    // with the kept part, but only while a popup page exists.
    if (std::strlen(buf.data()) != t.size() && st->page_num != -1)
        GEN_RAISE(gui__page_set_text(st->page_num, "one_note", buf.data()));
    GEN_RAISE(edt__notes_run_change(edt_num, buf.data()));
    GEN_RAISE(edt__notes_refresh(edt_num));
    GEN_RAISE(edt__notes_mouse_prompt(edt_num));
    GEN_RAISE(edt__notes_mode_end(edt_num));
    return E_OK;
}

/* edt__notes_mouse_press
 *     Button 1 picks a note (within 50 pixels; ties to the lower index) or a
 *     location by stage and mode, a double click executing; button 2 steps
 *     back. */
int edt__notes_mouse_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x_p, int *y_p,
                           int *consumed)
{
    (void)modifiers;
    (void)consumed;
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (x_p) && L_PTR (y_p), ARG);
    // Done on every press, before the button check below.
    GEN_RAISE(edt__fdrc_online_clear(edt_num));
    int tolerance = 0;
    GEN_RAISE(edt__gdisp_pixels_to_world(gd, PICK_PIXELS, &tolerance));
    // Other buttons are ignored, without a redraw or a prompt.
    if (button != 1 && button != 2)
        return E_OK;
    const int page_num = st->page_num;
    GEN_ASSERT((page_num != -1), ARG);
    const bool single = clicks < 2;
    // A stored location of (0, 0) counts as none, so a point exactly at the world origin is never
    // kept as a location.
    const bool have_loc = st->x != 0 || st->y != 0;
    bool outline = false, refresh = false, flush = false, deleted = false;
    int x = *x_p, y = *y_p;
    if (button == 1) {
        if (st->stage == 1) {
            int picked = -1;
            // A new search is made unless a double click follows with a current note and a stored
            // location; then the current note is reused. For example, in delete mode the first
            // click picks note 3 and stores its point, and the double click deletes note 3 without
            // searching again.
            if (single || st->cur == -1 || !have_loc) {
                GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, &x, &y));
                // A missing layer is logged and beeped, and the status returned directly, before
                // any search.
                if (st->lyrid == NULL_DID) {
                    gen__log_report("INTERNAL", "(edt->g.notes.lyrid != NULL_DID) at %s %d\n", __FILE__, __LINE__);
                    gen__err_sound();
                    return EDT_NOTES_STATUS_NEED_LYR;
                }
                GEN_RAISE(dml__notes_find(st->lyrid, x, y, tolerance, &picked));
            } else {
                picked = st->cur;
            }
            // When no note is picked (still -1), the press changes no state and only the common
            // tail below runs.
            if (picked != -1) {
                switch (st->mode) {
                // Display: the picked note just becomes current.
                case 1:
                    st->prev = st->cur;
                    st->cur = picked;
                    refresh = true;
                    break;
                case 3:
                // Move and copy go on to stage 2 to pick the target location, with none stored
                // yet.
                case 4:
                    st->prev = st->cur;
                    st->cur = picked;
                    st->stage = 2;
                    st->x = st->y = 0;
                    refresh = true;
                    break;
                case 5:
                    st->prev = st->cur;
                    st->cur = picked;
                    st->x = x;
                    st->y = y;
                    // A double click erases the marker, runs the delete and goes back to picking
                    // with no current note; deleted skips edt__notes_redraw_current later, since
                    // the index no longer addresses that note.
                    if (!single) {
                        GEN_RAISE(edt__notes_redraw_marker(edt_num, st->cur, 1));
                        GEN_RAISE(edt__notes_execute(edt_num));
                        st->stage = 1;
                        st->prev = st->cur;
                        st->cur = -1;
                        st->x = st->y = 0;
                        flush = deleted = true;
                    }
                    refresh = true;
                    break;
                // Mode 0 or 2 at stage 1 returns without any redraw or prompt.
                default:
                    return E_OK;
                }
            }
        } else if (st->stage == 2) {
            // The location is taken on a first click, or on a double click when none is stored
            // yet; otherwise the double click keeps the first click's snapped point.
            if (clicks == 1 || !have_loc) {
                GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, 0, &x, &y));
                st->x = x;
                st->y = y;
            }
            switch (st->mode) {
            case 2:
                // A single click only shows the outline at the stored point.
                if (single) {
                    outline = true;
                } else {
                    GEN_RAISE(edt__notes_execute(edt_num));
                    st->x = st->y = 0;
                    int passes = 0;
                    GEN_RAISE(edt__notes_passes(edt_num, st->cur, st->lyrid, &passes));
                    // After the add, a current note the filter no longer passes is dropped; add
                    // stays at stage 2 for the next note.
                    if (st->cur != -1 && !passes) {
                        st->prev = st->cur;
                        st->cur = -1;
                    }
                    refresh = flush = true;
                }
                GEN_RAISE(edt__notes_enter_state(edt_num));
                break;
            case 3:
            case 4:
                if (single) {
                    outline = true;
                } else {
                    GEN_RAISE(edt__notes_execute(edt_num));
                    st->x = st->y = 0;
                    // After a move or copy the popup goes back to picking the next note.
                    st->stage = 1;
                    refresh = flush = true;
                }
                break;
            default:
                return E_OK;
            }
        }
    } else if (single) {
        // A single button-2 press steps back one level and always drops the stored location: at
        // stage 1 with no location the mode ends; at stage 2 with no location add ends and move or
        // copy return to picking a note.
        if (st->stage == 1) {
            if (!have_loc) {
                st->stage = st->mode = 0;
                refresh = true;
            }
            st->x = st->y = 0;
        } else if (st->stage == 2) {
            if (!have_loc) {
                if (st->mode == 2) {
                    st->stage = st->mode = 0;
                    refresh = true;
                } else if (st->mode == 3 || st->mode == 4) {
                    st->stage = 1;
                }
            }
            st->x = st->y = 0;
        }
    } else {
        // A double button-2 press abandons the mode entirely.
        st->x = st->y = 0;
        st->stage = st->mode = 0;
        refresh = true;
    }
    // The rubber band is always cleared, and the outline is drawn again only for a single click
    // that stored a location.
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    if (outline)
        GEN_RAISE(edt__notes_draw_location(edt_num, 2, st->x, st->y));
    if (refresh) {
        GEN_RAISE(edt__notes_refresh(edt_num));
        // After a delete the markers are not redrawn here, because the erased note's index is
        // gone.
        if (!deleted) {
            GEN_RAISE(edt__notes_redraw_current(edt_num));
            flush = true;
        }
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
    }
    GEN_RAISE(edt__notes_mouse_prompt(edt_num));
    GEN_RAISE(edt__notes_mode_end(edt_num));
    if (flush)
        GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__notes_mouse_motion
 *     The location outline follows the pointer until a location is stored. */
int edt__notes_mouse_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)gd;
    (void)modifiers;
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // The outline follows the pointer only in add, move or copy at stage 2, and only while no
    // location is stored.
    if (st->stage == 2 && st->mode >= 2 && st->mode <= 4 && st->x == 0 && st->y == 0)
        GEN_RAISE(edt__notes_draw_location(edt_num, 2, x, y));
    return E_OK;
}

int edt__notes_mouse_finish(int edt_num, int mode)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // edt__notes_draw_location clears the rubber band first and draws nothing for mode 1 or a
    // location of (0, 0).
    GEN_RAISE(edt__notes_draw_location(edt_num, mode, st->x, st->y));
    return E_OK;
}

int edt__notes_mouse_key(int, int, int, int, int, int)
{
    // Keys are ignored in the notes state.
    return E_OK;
}

/* edt__notes_mouse_prompt
 *     The guide line of the stage and mode. */
int edt__notes_mouse_prompt(int edt_num)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    struct row {
        int stage, mode;
        const char *text;
    };
    // Rows are looked up by the stage and mode pair; a pair with no row, such as stage 1 with mode
    // 2, changes no guide line, and the line is written only when the window routines provide
    // guide.
    static const row prompts[] = {
        {0, 0, " Change a note  <Tab> "},
        {0, 2, "<M1> - Select location for note;<M1><M1> - Execute "},
        {1, 1, "<M1> - Select note to display "},
        {1, 3, "<M1> - Select note to move "},
        {1, 4, "<M1> - Select note to copy "},
        {1, 5, "<M1> - Select note to delete; <M1><M1> Execute"},
        {2, 2, "<M1> - Select location for note;<M1><M1> Execute "},
        {2, 3, "<M1> - Select new location for note; <M1><M1> Execute "},
        {2, 4, "<M1> - Select location for copied note; <M1><M1> Execute  "},
    };
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    for (const row &r : prompts)
        if (r.stage == st->stage && r.mode == st->mode) {
            if (L_PTR(win) && L_PTR(win->guide))
                GEN_RAISE(win->guide(edt_num, r.text));
            break;
        }
    return E_OK;
}

/* edt__notes_mode_end
 *     The pencil while something is to be picked; at stage 0 the editor goes
 *     back to its control page's mouse mode. */
int edt__notes_mode_end(int edt_num)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // Stages 1 and 2 are the picking stages; any stage outside 0 to 2 is an assertion failure.
    if (st->stage == 1 || st->stage == 2) {
        gui_x_cursor_struc c = {};
        c.kind = 0;
        c.shape = PENCIL_CURSOR;
        GEN_RAISE(edt__gdisp_set_cursor(edt_num, &c));
    } else if (st->stage == 0) {
        GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    } else {
        GEN_ASSERT((0), ARG);
    }
    return E_OK;
}

/* edt__notes_mouse_enter
 *     Leaving the notes state: no mode, no stage. */
int edt__notes_mouse_enter(int edt_num, int same)
{
    (void)same;
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // Also turns off the mode buttons through edt__notes_update_buttons and removes any location
    // outline.
    st->mode = st->stage = 0;
    GEN_RAISE(edt__notes_update_buttons(edt_num));
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    return E_OK;
}

/* edt__notes_execute
 *     The command of the active mode, drawing held. */
int edt__notes_execute(int edt_num)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    int status = E_OK;
    // Drawing is held at refresh level 0 during the run and set back to 1 on every path, including
    // the unknown mode, before any status is raised.
    gui__x_refresh_level(0);
    switch (st->mode) {
    case 2:
        status = edt__notes_run_add(edt_num);
        break;
    case 3:
        status = edt__notes_run_move(edt_num);
        break;
    case 4:
        status = edt__notes_run_copy(edt_num);
        break;
    case 5:
        status = edt__notes_run_delete(edt_num);
        break;
    default:
        gui__x_refresh_level(1);
        GEN_ASSERT((0), ARG);
    }
    gui__x_refresh_level(1);
    GEN_RAISE(status);
    // The rubber band is cleared only after a successful run.
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    return E_OK;
}

int edt__notes_run_add(int edt_num)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    char lname[LEN_NAME + 1];
    GEN_RAISE(layer_name(st, lname));
    // The text is taken from the popup field when special is 1, from edt__notes_special_text when
    // that gives one, and is otherwise a single space.
    std::string text = " ";
    if (st->special == 1) {
        char buf[EDT_NOTES_TEXT_MAX + 1] = "";
        if (st->page_num != -1)
            GEN_RAISE(gui__page_get_text(st->page_num, "one_note", buf, sizeof(buf)));
        text = buf;
    } else if (edt__notes_special_text(st->special)) {
        text = edt__notes_special_text(st->special);
    }
    char *enc = nullptr;
    // Encoding turns commas into '^', so "a,b" is sent as "a^b"; edt__notes_cmd_add decodes it
    // back.
    GEN_RAISE(edt__notes_encode_text(text.c_str(), &enc));
    const std::string user = login_name();
    const edt_gdi_win_rtns_struc *win = win_args();
    GEN_ASSERT(L_PTR (win), ARG);
    // The count 5 is the number of name, type and value triples that follow.
    int status = win->set_args(edt_num, "note_add", 5, "layer", EDT_ARG_TEXT, lname, "x", EDT_ARG_X, st->x, "y",
                               EDT_ARG_Y, st->y, "user", EDT_ARG_TEXT, user.c_str(), "text", EDT_ARG_TEXT, enc);
    // The encoded copy is freed before the status is checked, so it is released on both paths.
    GEN_FREE(enc);
    GEN_RAISE(status);
    GEN_RAISE(win_exec(edt_num, "note_add"));
    return E_OK;
}

int edt__notes_run_change(int edt_num, const char *text)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (text), ARG);
    const edt_gdi_win_rtns_struc *win = win_args();
    GEN_ASSERT(L_PTR (win), ARG);
    char lname[LEN_NAME + 1] = "";
    // Unlike add, move and copy, a missing layer here sends an empty layer name instead of
    // failing.
    if (st->lyrid != NULL_DID)
        GEN_RAISE(edt__lyr_prop_name(st->lyrid, lname));
    char *enc = nullptr;
    GEN_RAISE(edt__notes_encode_text(text, &enc));
    const std::string user = login_name();
    // Commands number notes from 1, so index cur 0 is sent as note_n 1, and no current note (-1)
    // is sent as 0.
    int status = win->set_args(edt_num, "note_change", 4, "layer", EDT_ARG_TEXT, lname, "note_n", EDT_ARG_INT,
                               st->cur + 1, "user", EDT_ARG_TEXT, user.c_str(), "text", EDT_ARG_TEXT, enc);
    GEN_FREE(enc);
    GEN_RAISE(status);
    GEN_RAISE(win_exec(edt_num, "note_change"));
    return E_OK;
}

static int run_move_copy(int edt_num, const char *command)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    char lname[LEN_NAME + 1];
    GEN_RAISE(layer_name(st, lname));
    const edt_gdi_win_rtns_struc *win = win_args();
    GEN_ASSERT(L_PTR (win), ARG);
    const std::string user = login_name();
    // Move and copy send the same five arguments, the stored location and the current note's
    // number, and differ only in the command name.
    GEN_RAISE(win->set_args(edt_num, command, 5, "layer", EDT_ARG_TEXT, lname, "x", EDT_ARG_X, st->x, "y", EDT_ARG_Y,
                            st->y, "user", EDT_ARG_TEXT, user.c_str(), "note_n", EDT_ARG_INT, st->cur + 1));
    GEN_RAISE(win_exec(edt_num, command));
    return E_OK;
}

int edt__notes_run_move(int edt_num)
{
    GEN_RAISE(run_move_copy(edt_num, "note_move"));
    return E_OK;
}

int edt__notes_run_copy(int edt_num)
{
    GEN_RAISE(run_move_copy(edt_num, "note_copy"));
    return E_OK;
}

int edt__notes_run_delete(int edt_num)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // Needs a layer and a current note, and the index must lie below the layer's note count;
    // note_ind is 1-based.
    GEN_ASSERT((st->lyrid != NULL_DID && st->cur != -1), ARG);
    int notid = NULL_DID, num_notes = 0;
    GEN_RAISE(notes_of(st->lyrid, &notid, &num_notes));
    GEN_ASSERT((st->cur < num_notes), ARG);
    char lname[LEN_NAME + 1];
    GEN_RAISE(layer_name(st, lname));
    const edt_gdi_win_rtns_struc *win = win_args();
    GEN_ASSERT(L_PTR (win), ARG);
    GEN_RAISE(win->set_args(edt_num, "note_delete", 2, "layer", EDT_ARG_TEXT, lname, "note_ind", EDT_ARG_INT,
                            st->cur + 1));
    GEN_RAISE(win_exec(edt_num, "note_delete"));
    return E_OK;
}

int edt__notes_run_delete_all(int edt_num)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    GEN_ASSERT((st->lyrid != NULL_DID), ARG);
    int notid = NULL_DID, num_notes = 0;
    GEN_RAISE(notes_of(st->lyrid, &notid, &num_notes));
    GEN_ASSERT((st->cur < num_notes), ARG);
    char lname[LEN_NAME + 1];
    GEN_RAISE(layer_name(st, lname));
    const edt_gdi_win_rtns_struc *win = win_args();
    GEN_ASSERT(L_PTR (win), ARG);
    // The filter's time bounds and user are taken from the state and sent unchanged; the index
    // check above also passes with cur at -1.
    GEN_RAISE(win->set_args(edt_num, "note_delete_all", 4, "layer", EDT_ARG_TEXT, lname, "note_from", EDT_ARG_INT,
                            st->from_time, "note_to", EDT_ARG_INT, st->to_time, "user", EDT_ARG_TEXT, st->user));
    GEN_RAISE(win_exec(edt_num, "note_delete_all"));
    return E_OK;
}

/* ---- the commands' handlers ---- */

/* edt__notes_cmd_add
 *     A new note with the decoded text, the user and the current time;
 *     it becomes the current note. */
int edt__notes_cmd_add(int edt_num, int lyrid, int x, int y, const char *user, const char *text, int *note_n_p)
{
    edt_notes_state_struc *st = state_of(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (user) && L_PTR (text) && L_PTR (note_n_p), ARG);
    int notid = NULL_DID, num = 0;
    GEN_RAISE(notes_of(lyrid, &notid, &num));
    char *dec = nullptr;
    GEN_RAISE(edt__notes_decode_text(text, &dec));
    dml_note_struc note{};
    note.text = dec;
    note.x = x;
    note.y = y;
    // The user is cut to 64 characters and terminated at index 64 whatever its length.
    gen__str_ncpy(note.user, user, 64);
    note.user[64] = '\0';
    // The creation time is the current time in seconds, narrowed to 32 bits.
    note.cre_time = (int32_t)std::time(nullptr);
    int ind = -1;
    const int status = dml__notes_add(notid, &note, &ind);
    // The decoded text is freed after the add whether or not it succeeded, before the status is
    // raised.
    GEN_FREE(dec);
    GEN_RAISE(status);
    *note_n_p = ind + 1;
    // Items are drawn before and after the current note changes, so the new current marker is
    // drawn solid over the rest.
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    st->prev = st->cur;
    st->cur = ind;
    GEN_RAISE(edt__notes_redraw_current(edt_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* Reads note n - 1 of a layer. */
static int read_note(int lyrid, int note_n, int *notid_p, dml_note_struc *note)
{
    // note_n is 1-based and must lie between 1 and the layer's count; each caller releases the
    // read note with dml__notes_free_note.
    int num = 0;
    GEN_RAISE(notes_of(lyrid, notid_p, &num));
    GEN_ASSERT(note_n >= 1 && note_n <= num, ARG);
    GEN_RAISE(dml__notes_get(*notid_p, note_n - 1, note));
    return E_OK;
}

int edt__notes_cmd_copy(int edt_num, int lyrid, int x, int y, const char *user, int note_n)
{
    GEN_ASSERT(L_PTR (user), ARG);
    int notid = NULL_DID;
    dml_note_struc note{};
    GEN_RAISE(read_note(lyrid, note_n, &notid, &note));
    note.x = x;
    note.y = y;
    // The copy is a new note at the target location, with the current time and the given user
    // replacing the source's.
    note.cre_time = (int32_t)std::time(nullptr);
    gen__str_ncpy(note.user, user, 64);
    note.user[64] = '\0';
    int ind = -1;
    const int status = dml__notes_add(notid, &note, &ind);
    dml__notes_free_note(&note);
    GEN_RAISE(status);
    // The new note's marker is drawn at its new index, solid only if that index is current.
    GEN_RAISE(edt__notes_redraw_marker(edt_num, ind, 0));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

int edt__notes_cmd_move(int edt_num, int lyrid, int x, int y, const char *user, int note_n)
{
    GEN_ASSERT(L_PTR (user), ARG);
    int notid = NULL_DID;
    dml_note_struc note{};
    GEN_RAISE(read_note(lyrid, note_n, &notid, &note));
    // The marker is erased at the old location before the note moves; if that fails the replace is
    // skipped, but the note is still freed.
    int status = edt__notes_redraw_marker(edt_num, note_n - 1, 1);
    note.x = x;
    note.y = y;
    note.cre_time = (int32_t)std::time(nullptr);
    gen__str_ncpy(note.user, user, 64);
    note.user[64] = '\0';
    if (status == E_OK)
        status = dml__notes_replace(notid, note_n - 1, &note);
    dml__notes_free_note(&note);
    GEN_RAISE(status);
    GEN_RAISE(edt__notes_redraw_marker(edt_num, note_n - 1, 0));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

int edt__notes_cmd_change(int edt_num, int lyrid, int note_n, const char *user, const char *text)
{
    GEN_ASSERT(L_PTR (user) && L_PTR (text), ARG);
    int notid = NULL_DID;
    dml_note_struc note{};
    GEN_RAISE(read_note(lyrid, note_n, &notid, &note));
    char *dec = nullptr;
    int status = edt__notes_decode_text(text, &dec);
    if (status == E_OK) {
        // The old text is freed and replaced by the decoded one, so dml__notes_free_note below
        // releases the new text; the replace runs only if decoding succeeded.
        if (note.text)
            GEN_FREE(note.text);
        note.text = dec;
        note.cre_time = (int32_t)std::time(nullptr);
        gen__str_ncpy(note.user, user, 64);
        note.user[64] = '\0';
        status = dml__notes_replace(notid, note_n - 1, &note);
    }
    dml__notes_free_note(&note);
    GEN_RAISE(status);
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

int edt__notes_cmd_delete(int edt_num, int lyrid, int note_n)
{
    int notid = NULL_DID, num = 0;
    GEN_RAISE(notes_of(lyrid, &notid, &num));
    GEN_ASSERT(note_n >= 1 && note_n <= num, ARG);
    // The marker is erased while note_n - 1 still addresses the note to delete.
    GEN_RAISE(edt__notes_redraw_marker(edt_num, note_n - 1, 1));
    GEN_RAISE(dml__notes_delete(notid, note_n - 1));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__notes_cmd_delete_all
 *     Deletes the notes with from <= time <= to (both bounds included) of
 *     the user (any case; empty: all). */
int edt__notes_cmd_delete_all(int edt_num, int lyrid, int from, int to, const char *user)
{
    GEN_ASSERT(L_PTR (user), ARG);
    int notid = NULL_DID, num = 0;
    GEN_RAISE(notes_of(lyrid, &notid, &num));
    // After a delete i stays and num drops by one, so the next note is read at the same index. For
    // example, with three notes where the first two hit: index 0 is deleted (num 2), index 0 is
    // deleted again (num 1), then index 0 is kept and i becomes 1, which ends the loop.
    int i = 0;
    while (i < num) {
        dml_note_struc note{};
        GEN_RAISE(dml__notes_get(notid, i, &note));
        // Each note is freed before any delete; an empty user matches every note, and user names
        // are compared without regard to case.
        const bool hit = from <= note.cre_time && note.cre_time <= to &&
                         (user[0] == '\0' || strcasecmp(user, note.user) == 0);
        dml__notes_free_note(&note);
        if (hit) {
            GEN_RAISE(dml__notes_delete(notid, i));
            num--;
        } else {
            i++;
        }
    }
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* ---- note texts ---- */

int edt__notes_encode_text(const char *text, char **out_p)
{
    GEN_ASSERT(L_PTR (text) && L_PTR (out_p), ARG);
    std::string s = text;
    // Every comma becomes '^'; the result comes from GEN_MALLOC, and callers release it with
    // GEN_FREE as edt__notes_run_add does.
    for (char &c : s)
        if (c == ',')
            c = '^';
    *out_p = (char *)GEN_MALLOC(s.size() + 1);
    GEN_ASSERT(L_PTR (*out_p), ARG);
    std::memcpy(*out_p, s.c_str(), s.size() + 1);
    return E_OK;
}

int edt__notes_decode_text(const char *text, char **out_p)
{
    GEN_ASSERT(L_PTR (text) && L_PTR (out_p), ARG);
    std::vector<char> buf(text, text + std::strlen(text) + 1);
    // The length is cut before decoding, and every '^' then becomes a comma, including one that
    // was typed as '^'.
    GEN_RAISE(edt__notes_check_length(buf.data()));
    for (char *p = buf.data(); *p; p++)
        if (*p == '^')
            *p = ',';
    *out_p = (char *)GEN_MALLOC(std::strlen(buf.data()) + 1);
    GEN_ASSERT(L_PTR (*out_p), ARG);
    std::strcpy(*out_p, buf.data());
    return E_OK;
}

/* edt__notes_check_length
 *     A text of 1000 characters or more keeps its first 999; the message
 *     shows at most ten characters after the first thousand and "...". */
int edt__notes_check_length(char *text)
{
    GEN_ASSERT(L_PTR (text), ARG);
    const size_t len = std::strlen(text);
    // Shorter texts pass untouched; a longer one is cut in place and still returns E_OK, so
    // callers go on with the kept part.
    if (len < EDT_NOTES_TEXT_MAX + 1)
        return E_OK;
    // With exactly 1000 characters the excerpt is just "..."; with 1005 it is characters 1000 to
    // 1004 followed by "...".
    std::string excerpt = len > 1000 ? std::string(text + 1000, std::min<size_t>(10, len - 1000)) : "";
    excerpt += "...";
    text[EDT_NOTES_TEXT_MAX] = '\0';
    gen__err_ext_set(EDT_NOTES_STATUS_LONG, "Data ignored : %s", excerpt.c_str());
    char desc[LEN_DESC + 1] = "";
    gen__err_status_text(EDT_NOTES_STATUS_LONG, desc);
    // The cut is reported only through the log, the extended error text and a beep, never as a
    // failing status.
    gen__log_report("ERROR", "%s\n%s\n", desc, gen__err_ext_get(EDT_NOTES_STATUS_LONG));
    edt__gdi_beep(50);
    return E_OK;
}
