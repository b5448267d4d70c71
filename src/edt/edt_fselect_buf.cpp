/* edt_fselect_buf.cpp
 *     The selection buffer, one per process: a layer of a temporary job of
 *     its own that holds copied features relative to a datum, so that they
 *     can be pasted into any editor. Copying is an operation of the driver;
 *     pasting has its own worker. Mouse states 109 (the datum) and 110 (the
 *     location, with a preview that follows the pointer), and the Selection
 *     Buffer Display Popup of an editor. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gdm.h"
#include "gui.h"

#include <climits>
#include <cstdio>

namespace {

/* The buffer: its layer and the step that filled it last. */
struct {
    int32_t lyrid = NULL_DID;
    int32_t src_stpid = NULL_DID;
} buffer;

edt_fselect_buf_ed_struc eds[EDT_MAX_EDITORS];

const char *const PASTE_FRAME = "Paste features buffer ...";
constexpr int HIGHLIGHT_MARGIN = 20320; /* two mils around a pasted area */

int set_is_read(int id)
{
    dml_data_arg a = DML_ARG("is_read", 1);
    const int status = dml__data_set(id, &a, 1);
    if (status != E_OK) {
        FSEL_BAD("status == E_OK");
        return status;
    }
    return E_OK;
}

int live_count(int *count_p)
{
    *count_p = 0;
    if (buffer.lyrid == NULL_DID || !IS_LYR(buffer.lyrid))
        return E_OK;
    GEN_RAISE(dml__f_count(buffer.lyrid, count_p));
    return E_OK;
}

int guide(int edt_num, const char *text)
{
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win && win->guide)
        GEN_RAISE(win->guide(edt_num, gen__nls_nlst(text)));
    return E_OK;
}

/* Undoes a paste's step; a failing undo is reported. */
void paste_undo(int edt_num, int undo_id)
{
    int done = 0;
    if (dml__data_undo(edt_num, undo_id, nullptr, &done) != E_OK)
        FSEL_BAD("s == E_OK");
}

gui_page_e_struc display_elems[3];

void display_build()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    display_elems[0] = edt__gdi_page_element(GUI_PAGE_E_FORM, "form", "cbr12", nullptr, 0, nullptr, nullptr);
    display_elems[1] =
        edt__gdi_page_element(GUI_PAGE_E_BUTTON, "close", "cbr12", "Close", 0, edt__fselect_buffer_close_cb, nullptr);
    display_elems[2] = gui_page_e_struc{};
    /* the view's form takes the popup's height; the button row below it
     * keeps the button's height and leaves no stretch under it */
    display_elems[0].max_height = -1;
    display_elems[1].min_height = -2;
    display_elems[1].max_height = -1;
}

} // namespace

int edt__fselect_buffer_lyr(void)
{
    return buffer.lyrid;
}

int edt__fselect_buffer_src_stp(void)
{
    return buffer.src_stpid;
}

edt_fselect_buf_ed_struc *edt__fselect_buffer_ed(int edt_num)
{
    return edt_fselect_rec(edt_num) ? &eds[edt_num] : nullptr;
}

/* edt__fselect_buffer_ed_init
 *     An editor's paste and display state as at its opening. */
int edt__fselect_buffer_ed_init(int edt_num)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    edt_fselect_buf_ed_struc &e = eds[edt_num];
    e.page = e.view = -1;
    e.show_features = 0;
    e.limits = MAT_LIMITS_EMPTY_INIT;
    e.cur_x = e.cur_y = 0;
    return E_OK;
}

/* edt__fselect_buffer_ed_free
 *     At an editor's closing: its display view closed; the page goes with
 *     the editor window. */
int edt__fselect_buffer_ed_free(int edt_num)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    edt_fselect_buf_ed_struc &e = eds[edt_num];
    const int view = e.view;
    e.view = -1;
    e.page = -1;
    if (view != -1)
        GEN_RAISE(gdm__gdisp_view_close(view));
    return E_OK;
}

/* edt__fselect_buffer_init
 *     Makes the buffer's job, step and layer once (all temporary). Returns
 *     0 or the data model's status (the job is deleted again). */
int edt__fselect_buffer_init(void)
{
    if (buffer.lyrid != NULL_DID)
        return E_OK;
    int jobid = NULL_DID, stpid = NULL_DID, lyrid = NULL_DID;
    GEN_RAISE(dml__data_job_create(EDT_FSELECT_BUFFER_NAME, &jobid));
    dml_data_arg t = DML_ARG("temporary", 1);
    int status = dml__data_set(jobid, &t, 1);
    if (status == E_OK)
        status = dml__data_create(DML_ENT_TYPE_STP, EDT_FSELECT_BUFFER_NAME, jobid, 1, &stpid);
    if (status != E_OK) {
        dml__data_delete(jobid);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(set_is_read(stpid));
    status = dml__data_create(DML_ENT_TYPE_LYR, EDT_FSELECT_BUFFER_NAME, stpid, 1, &lyrid);
    if (status != E_OK) {
        dml__data_delete(jobid);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(set_is_read(lyrid));
    buffer.lyrid = lyrid;
    return E_OK;
}

/* edt__fselect_buffer_is_empty
 *     *empty_p 1 without a buffer layer or without a live feature in it. */
int edt__fselect_buffer_is_empty(int *empty_p)
{
    GEN_ASSERT(L_PTR(empty_p), EDT_FSELECT_STATUS_ARG);
    int n = 0;
    GEN_RAISE(live_count(&n));
    *empty_p = n == 0;
    return E_OK;
}

/* edt__fselect_buffer_copy
 *     Op 20 on one layer: the first layer of the run empties the buffer and
 *     names the source step; the layer's features that the travel mode
 *     gives go into the buffer with the datum on (0, 0). The source layer
 *     does not change. */
int edt__fselect_buffer_copy(int edt_num, int lyrid, int first, int find_mode, fselect *fs, int undo_id,
                             int *num_changed_p, int *modified_p)
{
    (void)undo_id;
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs) && L_PTR (num_changed_p) && L_PTR (modified_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    *modified_p = 0;
    GEN_RAISE(edt__fselect_buffer_init());
    if (first) {
        GEN_RAISE(dml__f_lyr_clear(buffer.lyrid));
        buffer.src_stpid = edt->stpid;
    }
    mat_trans_struc t{};
    t.origin.x = fs->u.buffer.x_datum;
    t.origin.y = fs->u.buffer.y_datum;
    const dml_fglobal_copy_struc copy{lyrid, buffer.lyrid, find_mode, nullptr, &t, nullptr, nullptr};
    GEN_RAISE(dml__fglobal_copy(&copy));
    return E_OK;
}

/* edt__fselect_buffer_paste
 *     The worker of "sel_buffer_paste": the whole buffer into every affected
 *     layer with its datum on (x, y), under one undo step. An active online
 *     check (as the driver judges it) sees the first layer and the paste is
 *     undone. Returns 0, 133001 (bad editor, no online-check record),
 *     133008 (empty buffer), 133009 (no affected layer), 133007 (cancelled)
 *     or a copy's status; a failure or a cancel undoes every layer. */
int edt__fselect_buffer_paste(int edt_num, int x, int y)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!edt)
        return FSEL_BAD("L_PTR(edt)");
    edt_ochk_struc *ochk = edt->ochk;
    if (!L_PTR(ochk))
        return FSEL_BAD("L_PTR(ochk)");
    int num_buf = 0;
    GEN_RAISE(live_count(&num_buf));
    if (num_buf == 0) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_BUF_EMPTY;
    }
    int num_affected = 0;
    GEN_RAISE(edt__lyr_affected_count(edt_num, &num_affected));
    if (num_affected < 1) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_NO_LYR;
    }
    if ((long long)num_buf * num_affected > EDT_FSELECT_PREVIEW_MAX)
        GEN_RAISE(edt__fdrc_reduce_online(edt_num));
    mat_trans_struc t{};
    t.offset.x = x;
    t.offset.y = y;
    int undo_id = -1;
    GEN_RAISE(dml__data_undo_open(edt_num, &undo_id));
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    int status = dml__fglobal_limits(buffer.lyrid, 0, nullptr, &box);
    if (status == E_OK && box.x_min != INT_MAX) {
        box.x_min += x - HIGHLIGHT_MARGIN;
        box.y_min += y - HIGHLIGHT_MARGIN;
        box.x_max += x + HIGHLIGHT_MARGIN;
        box.y_max += y + HIGHLIGHT_MARGIN;
    }
    gen__com_progress_show(1);
    progress_open_frame(PASTE_FRAME, num_affected, __FILE__, __LINE__, nullptr);
    const bool checked = edt__fselect_ochk_active(ochk) != 0;
    bool cancel = false, undone = false;
    int num = 0, lyrid = NULL_DID;
    while (status == E_OK && !undone && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        char name[LEN_NAME + 1] = "", title[LEN_NAME + 20];
        dml__data_get_name(lyrid, name);
        std::snprintf(title, sizeof(title), gen__nls_nlst(GEN_NLS_KEY("Layer - %s")), name);
        gen__com_progress_title(title);
        int stop = 0;
        progress_step_open(PASTE_FRAME, 1, 0, __FILE__, __LINE__, &stop);
        if (stop) {
            cancel = true;
            break;
        }
        status = edt__fselect_save(lyrid, edt_num, undo_id, 1, 0);
        int copied = 0;
        if (status == E_OK) {
            const dml_fglobal_copy_struc copy{buffer.lyrid, lyrid, 0, nullptr, &t, &copied, &ochk->online};
            status = dml__fglobal_copy(&copy);
        }
        if (status != E_OK) {
            progress_step_close(PASTE_FRAME, 0, __FILE__, __LINE__, nullptr);
            break;
        }
        if (checked) {
            status = edt__fdrc_online(edt_num, ochk, lyrid, 0, 7, 0, 0);
            paste_undo(edt_num, undo_id);
            undone = true;
        } else {
            status = edt__fdrc_online_clear(edt_num);
            if (status == E_OK && copied > 0)
                status = edt__lyr_modified(edt_num, lyrid);
        }
        progress_step_close(PASTE_FRAME, 0, __FILE__, __LINE__, &stop);
        if (stop && !undone)
            cancel = true;
        if (cancel)
            break;
    }
    progress_frame_close(PASTE_FRAME, __FILE__, __LINE__, nullptr);
    if (status != E_OK || cancel) {
        if (!undone)
            paste_undo(edt_num, undo_id);
        if (cancel && status == E_OK)
            status = EDT_FSELECT_STATUS_CANCEL;
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__fselect_clear(edt_num, NULL_DID, 1, 0));
    GEN_RAISE(edt__gdisp_lyrs_redraw(edt_num, -1, 1));
    return E_OK;
}

/* edt__fselect_buffer_view_refresh
 *     Redraws an editor's buffer display and titles it with the source job
 *     and step ("Source job - unknown" when that step is gone). */
int edt__fselect_buffer_view_refresh(int edt_num)
{
    edt_fselect_buf_ed_struc *e = edt__fselect_buffer_ed(edt_num);
    GEN_ASSERT(L_PTR(e), EDT_FSELECT_STATUS_ARG);
    if (e->view == -1)
        return E_OK;
    if (buffer.lyrid == NULL_DID) {
        GEN_RAISE(gdm__gdisp_view_set_title(e->view, ""));
        return E_OK;
    }
    GEN_RAISE(gdm__gdisp_view_draw(e->view));
    char text[2 * LEN_NAME + 40];
    if (buffer.src_stpid != NULL_DID && dml__data_check_id(buffer.src_stpid) == E_OK) {
        char stp[LEN_NAME + 1] = "", job[LEN_NAME + 1] = "";
        int32_t jobid = NULL_DID;
        dml__data_get_name(buffer.src_stpid, stp);
        dml_data_arg a = DML_ARG("jobid", &jobid);
        GEN_RAISE(dml__data_get(buffer.src_stpid, &a, 1));
        dml__data_get_name(jobid, job);
        std::snprintf(text, sizeof(text), gen__nls_nlst(GEN_NLS_KEY("Source job - %s, Step - %s")), job, stp);
    } else {
        std::snprintf(text, sizeof(text), "%s", gen__nls_nlst(GEN_NLS_KEY("Source job - unknown")));
    }
    GEN_RAISE(gdm__gdisp_view_set_title(e->view, text));
    return E_OK;
}

/* edt__fselect_buffer_views_refresh
 *     Refreshes the visible buffer displays of all editors; the first
 *     failure is returned. */
int edt__fselect_buffer_views_refresh(void)
{
    int first = E_OK;
    for (int n = 0; n < EDT_MAX_EDITORS; n++) {
        edt_fselect_buf_ed_struc *e = edt__fselect_buffer_ed(n);
        if (!e || e->page < 0)
            continue;
        int visible = 0;
        int status = gui__page_is_visible(e->page, &visible);
        if (status == E_OK && visible)
            status = edt__fselect_buffer_view_refresh(n);
        if (status != E_OK && first == E_OK)
            first = status;
    }
    GEN_RAISE(first);
    return E_OK;
}

int edt__fselect_buffer_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__fselect_buffer_display_popup
 *     Shows the buffer in a graphic view of a popup under the editor
 *     window's menubar (built once per editor). */
int edt__fselect_buffer_display_popup(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!edt)
        return FSEL_BAD("L_PTR (edt)");
    edt_fselect_buf_ed_struc &e = eds[edt_num];
    GEN_RAISE(edt__fselect_buffer_init());
    if (e.page < 0) {
        const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR (win) && L_PTR (win->create_popup), EDT_FSELECT_STATUS_ARG);
        display_build();
        static gui_page_struc page{};
        page.bg = 608585;
        page.close_cb = edt__fselect_buffer_close_cb;
        int pd = -1;
        GEN_RAISE(win->create_popup(edt_num, edt->page, "menubar", &page, display_elems,
                                    gen__nls_nlst(GEN_NLS_KEY("Selection Buffer Display Popup")), 0, 0, 400, 400,
                                    &pd, 0));
        void *form = nullptr, *inner = nullptr;
        int view = -1;
        int status = gui__page_get_widget(pd, "form", &form, &inner);
        /* titled with the source, with the coordinates line and the buffer
         * step's datum cross */
        if (status == E_OK)
            status = gdm__gdisp_view_create(form, -1, -1, -1, edt_num, edt_num, 1, 0, edt->units, 1, &view);
        if (status == E_OK)
            status = gdm__gdisp_view_set_ent(view, -1, buffer.lyrid);
        if (status != E_OK) {
            if (view != -1)
                gdm__gdisp_view_close(view);
            gui__page_destroy(pd, 1);
            GEN_TRACE();
            return status;
        }
        e.page = pd;
        e.view = view;
    }
    GEN_RAISE(gui__page_show(e.page));
    GEN_RAISE(edt__fselect_buffer_view_refresh(edt_num));
    return E_OK;
}

/* ---- mouse states 109 and 110 ---- */

int edt__fselect_buffer_prompt(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    if (edt->mouse_state == 109)
        GEN_RAISE(guide(edt_num, GEN_NLS_KEY("<M1> - Select datum point")));
    else if (edt->mouse_state == 110)
        GEN_RAISE(guide(edt_num, GEN_NLS_KEY("<M1> - Select location")));
    else
        return FSEL_BAD("0");
    return E_OK;
}

int edt__fselect_buffer_leave(int edt_num, int same)
{
    (void)same;
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    if (edt->mouse_state != 109 && edt->mouse_state != 110)
        return FSEL_BAD("0");
    return E_OK;
}

int edt__fselect_buffer_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *done)
{
    (void)clicks, (void)modifiers, (void)done;
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (x) && L_PTR (y), EDT_FSELECT_STATUS_ARG);
    const int state = edt->mouse_state;
    if (state != 109 && state != 110)
        return FSEL_BAD("0");
    if (button != 1 && button != 2)
        return E_OK;
    GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    if (button != 1)
        return E_OK;
    GEN_RAISE(edt__gsnap_snap(edt_num, gd, 1, 1, -1, x, y));
    if (state == 109)
        GEN_RAISE(edt__fselect_buffer_copy_press(edt_num, *x, *y));
    else
        GEN_RAISE(edt__fselect_buffer_paste_press(edt_num, *x, *y));
    return E_OK;
}

/* edt__fselect_buffer_copy_press, _paste_press
 *     Issue "sel_buffer_copy" with the datum, "sel_buffer_paste" with the
 *     location. */
int edt__fselect_buffer_copy_press(int edt_num, int x, int y)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "sel_buffer_copy", 2, "x_datum", EDT_ARG_X, x, "y_datum", EDT_ARG_Y, y));
    GEN_RAISE(win->exec(edt_num, "sel_buffer_copy"));
    return E_OK;
}

int edt__fselect_buffer_paste_press(int edt_num, int x, int y)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args) && L_PTR (win->exec), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "sel_buffer_paste", 2, "x", EDT_ARG_X, x, "y", EDT_ARG_Y, y));
    GEN_RAISE(win->exec(edt_num, "sel_buffer_paste"));
    return E_OK;
}

int edt__fselect_buffer_motion(int edt_num, int gd, int modifiers, int x, int y)
{
    (void)gd, (void)modifiers;
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    if (edt->mouse_state != 110)
        return E_OK;
    GEN_RAISE(edt__fselect_buffer_paste_motion(edt_num, x, y));
    return E_OK;
}

int edt__fselect_buffer_paste_motion(int edt_num, int x, int y)
{
    edt_fselect_buf_ed_struc *e = edt__fselect_buffer_ed(edt_num);
    GEN_ASSERT(L_PTR(e), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__fselect_buffer_paste_rb(edt_num, 1));
    e->cur_x = x;
    e->cur_y = y;
    GEN_RAISE(edt__fselect_buffer_paste_rb(edt_num, 0));
    return E_OK;
}

int edt__fselect_buffer_feedback(int edt_num, int mode)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    if (edt->mouse_state != 110)
        return E_OK;
    GEN_RAISE(edt__fselect_buffer_paste_rb(edt_num, mode));
    return E_OK;
}

/* edt__fselect_buffer_paste_rb
 *     Mode 1 takes the preview away; otherwise draws the anchor at the
 *     pointer, the buffer's box around it and, for a small buffer, its
 *     features moved there. */
int edt__fselect_buffer_paste_rb(int edt_num, int mode)
{
    edt_fselect_buf_ed_struc *e = edt__fselect_buffer_ed(edt_num);
    GEN_ASSERT(L_PTR(e), EDT_FSELECT_STATUS_ARG);
    if (mode == 1) {
        GEN_RAISE(edt__gdisp_rb_clear(edt_num));
        return E_OK;
    }
    if (buffer.lyrid == NULL_DID)
        return E_OK;
    edt_rb_struc rb{};
    rb.type = EDT_RB_ANCHOR;
    rb.u.anchor.x = e->cur_x;
    rb.u.anchor.y = e->cur_y;
    rb.u.anchor.size = 12;
    GEN_RAISE(edt__gdisp_rb_draw(edt_num, &rb, mode, 0));
    if (e->limits.x_min != INT_MAX) {
        const int w = e->limits.x_max - e->limits.x_min, h = e->limits.y_max - e->limits.y_min;
        if (w < 0 || h < 0)
            return FSEL_BAD("w >= 0 && h >= 0");
        edt_rb_struc r{};
        r.type = EDT_RB_RECT;
        r.u.rect.x = e->cur_x + e->limits.x_min;
        r.u.rect.y = e->cur_y + e->limits.y_min;
        r.u.rect.width = w;
        r.u.rect.height = h;
        r.u.rect.mode = 1;
        GEN_RAISE(edt__gdisp_rb_draw(edt_num, &r, mode, 0));
    }
    if (!e->show_features)
        return E_OK;
    mat_trans_struc t{};
    t.offset.x = e->cur_x;
    t.offset.y = e->cur_y;
    int cnum = 0;
    dml_f_struc f{};
    while (dml__f_next(buffer.lyrid, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        int status = dml__f_transform(&f, &t);
        if (status == E_OK) {
            edt_rb_struc fr{};
            fr.type = EDT_RB_F;
            fr.u.f = f;
            status = edt__gdisp_rb_draw(edt_num, &fr, mode, 0);
        }
        dml__f_arr_free(&f, 1);
        f = dml_f_struc{};
        GEN_RAISE(status);
    }
    return E_OK;
}
