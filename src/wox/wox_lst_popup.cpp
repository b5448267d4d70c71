/* wox_lst_popup.cpp
 *     What a double click on the matrix page opens: a step in an editor, a
 *     layer in the Graphic Viewer Popup, or a step with a layer displayed;
 *     and the lock items and the script environment of the full modes. */
#include "wox_lst_p.h"

#include "edt.h"
#include "edt_lyr.h"
#include "gdm.h"

#include <algorithm>

using namespace wox_lst_p;

namespace {

// Hides the dialog without destroying it, so lst->view and lst->view_page keep their values and
// the next wox__lst_viewer_open only shows the page again. It serves both as the Close button's
// callback and as the page's close callback; only wox__lst_viewer_close destroys the dialog.
int viewer_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

// The viewer dialog's element table, shared by the viewer of every page record: a form, a Close
// button and a value-initialised last entry.
gui_page_e_struc viewer_elements[3];
bool viewer_built = false;

void build_viewer()
{
    // The table is filled on the first call only, so each later dialog gets the same elements.
    if (viewer_built)
        return;
    viewer_built = true;
    // wox__lst_viewer_open finds this form by its name "form" and creates the graphic view inside
    // it.
    viewer_elements[0] = gui__util_elem(GUI_PAGE_E_FORM, "form", 328068, nullptr, "", 0, -1, -1, -1, -1, nullptr, 0,
                                        nullptr);
    viewer_elements[0].border = 1;
    viewer_elements[1] = gui__util_elem(GUI_PAGE_E_BUTTON, "close", 608585, "cbr12", "Close", 0, -2, -1, -1, -1,
                                        viewer_close_cb, 0, nullptr);
    viewer_elements[2] = gui_page_e_struc{};
}

/* The layer entity of a cell; -1 for none. */
int cell_layer(const wox_lst_struc *lst, int row, int col, int *lyrid_p)
{
    dml_lst_elem e{};
    // The cell is read again by row and column; any element that is not an entity gives -1.
    GEN_RAISE(dml__lst_get_elem(lst->lstid, row, col, &e));
    *lyrid_p = e.type == DML_LST_ENT ? e.u.val : -1;
    return E_OK;
}

} // namespace

/* wox__lst_stp_id
 *     The step entity of a name under the page's job, NULL_DID when none. */
int wox__lst_stp_id(const wox_lst_struc *lst, const char *name, int *stpid_p)
{
    // NULL_DID is stored before the lookup, so the caller sees NULL_DID whenever the find fails or
    // finds no step.
    GEN_ASSERT(L_PTR (lst) && L_PTR (name) && L_PTR (stpid_p), WOX_LST_STATUS_ARG);
    *stpid_p = NULL_DID;
    int32_t exists = 0;
    int id = NULL_DID;
    // The step is searched by type and name under lst->jobid only; id is copied out only when
    // exists is set.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_STP, name, lst->jobid, 0, &exists, &id));
    if (exists)
        *stpid_p = id;
    return E_OK;
}

int wox__lst_open_step(int lst_num, const char *name)
{
    GEN_ASSERT(L_LST (lst_num) && L_PTR (name), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    int stpid = NULL_DID;
    GEN_RAISE(wox__lst_stp_id(lst, name, &stpid));
    // A name with no step in the job opens nothing and still returns E_OK.
    if (stpid == NULL_DID)
        return E_OK;
    GEN_RAISE(jox__comm_open_entity(lst->jobid, DML_ENT_TYPE_STP, name));
    return E_OK;
}

int wox__lst_double_click(int lst_num, int state, int x, int y)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    int row = -1, col = -1, found = 0;
    GEN_RAISE(wox__lst_hit(lst_num, x, y, &row, &col, &found));
    if (!found)
        return E_OK;
    // A negative column from the hit test is read as column 0; for example, col -1 becomes 0.
    col = std::max(col, 0);
    dml_lst_elem e{};
    GEN_RAISE(dml__lst_get_elem(lst->lstid, row, col, &e));
    // A step header cell opens its step. Every other cell that is not an entity ends here without
    // an error.
    if (e.type == DML_LST_STP) {
        GEN_RAISE(wox__lst_open_step(lst_num, e.u.stp.name));
        return E_OK;
    }
    if (e.type != DML_LST_ENT)
        return E_OK;
    int lyrid = -1;
    GEN_RAISE(cell_layer(lst, row, col, &lyrid));
    // Covers both the -1 from cell_layer and an entity value of zero.
    if (lyrid <= 0)
        return E_OK;
    // With bit 1 of the event state set, the layer is displayed in its step's editor; otherwise it
    // goes to the viewer popup.
    if (state & 1)
        GEN_RAISE(wox__lst_open_layers(lst_num, &lyrid, 1));
    else
        GEN_RAISE(wox__lst_viewer_open(lst_num, lyrid));
    return E_OK;
}

/* wox__lst_open_layers
 *     Opens the step of the first layer in an editor and displays the first
 *     four layers there, each in the slot of its place in the list. */
int wox__lst_open_layers(int lst_num, const int *ids, int count)
{
    GEN_ASSERT(L_LST (lst_num) && L_PTR (ids), WOX_LST_STATUS_ARG);
    if (count <= 0)
        return E_OK;
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    int stpid = NULL_DID;
    {
        // Only the first id's parent is read, so every later id is displayed in that one step's
        // editor.
        const int status = get_int(ids[0], "parent", &stpid);
        GEN_ASSERT(status == E_OK, status);
    }
    char name[LEN_NAME + 1];
    READ_NAME(stpid, name);
    GEN_RAISE(jox__comm_open_entity(lst->jobid, DML_ENT_TYPE_STP, name));
    int edt_num = -1;
    GEN_RAISE(edt__data_find_stp(stpid, &edt_num));
    // The editor must exist once the step has been opened; if it does not, the call fails with
    // WOX_LST_STATUS_ARG.
    GEN_ASSERT(edt_num != -1, WOX_LST_STATUS_ARG);
    // At most four layers are handled; for example, a count of 6 displays ids[0] to ids[3] in
    // slots 0 to 3.
    for (int i = 0; i < count && i < 4; i++) {
        int slot = -1;
        GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, ids[i], &slot));
        // A layer that already has a slot keeps it and is not displayed a second time.
        if (slot == -1)
            GEN_RAISE(edt__glyrs_cmd_display_layer(edt_num, ids[i], 1, i));
    }
    return E_OK;
}

/* ---- the Graphic Viewer Popup ---- */

int wox__lst_viewer_open(int lst_num, int lyrid)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // A view of -1 means this record has no viewer yet. The dialog and the view are then built
    // once, and later calls only show and refill them.
    if (lst->view == -1) {
        build_viewer();
        static gui_page_struc page{};
        page.bg = 328068;
        page.close_cb = viewer_close_cb;
        int x = -500, y = 0;
        int px = 0, py = 0, pw = 0, ph = 0;
        // When the menubar's geometry is known, the dialog is placed 500 to its left; for example,
        // px 700 gives x 200.
        if (gui__page_get_geometry(lst->page, "menubar", 1, &px, &py, &pw, &ph) == E_OK) {
            x = px - 500;
            y = py;
        }
        // Negative positions are replaced by 30. This covers the default x of -500 and any menubar
        // closer than 500 to the left edge.
        x = x < 0 ? 30 : x;
        y = y < 0 ? 30 : y;
        int pd = -1;
        void *shell = nullptr, *form = nullptr;
        GEN_RAISE(gui__page_create_dialog(GEN_NLS_KEY("Graphic Viewer Popup"), 0, lst->page, "menubar", x, y, 360,
                                          360, 0, &page, viewer_elements, &pd, &shell, &form, 0));
        lst->view_page = pd;
        void *outer = nullptr, *inner = nullptr;
        GEN_RAISE(gui__page_get_widget(pd, "form", &outer, &inner));
        int view = -1;
        // The view goes into the form's inner widget, or into the outer widget when there is no
        // inner one.
        GEN_RAISE(gdm__gdisp_view_create(inner ? inner : outer, -1, -1, -1, -1, -1, 1, 0, 0, 1, &view));
        lst->view = view;
    }
    GEN_RAISE(gui__page_show(lst->view_page));
    GEN_RAISE(gdm__gdisp_view_set_ent(lst->view, -1, lyrid));
    char lyr[LEN_NAME + 1], stp[LEN_NAME + 1];
    int stpid = NULL_DID;
    // The title names the layer and its parent step, both read from the data by id.
    GEN_RAISE(get_name(lyrid, lyr));
    GEN_RAISE(get_int(lyrid, "parent", &stpid));
    GEN_RAISE(get_name(stpid, stp));
    char title[2 * LEN_NAME + 40];
    std::snprintf(title, sizeof(title), "Step = %s, Layer = %s", stp, lyr);
    GEN_RAISE(gdm__gdisp_view_set_title(lst->view, title));
    return E_OK;
}

int wox__lst_viewer_close(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // The view is closed before its page is destroyed. Each field is then reset to -1, so a
    // repeated close does nothing and the next open rebuilds both.
    if (lst->view != -1) {
        GEN_RAISE(gdm__gdisp_view_close(lst->view));
        lst->view = -1;
    }
    if (lst->view_page != -1) {
        GEN_RAISE(gui__page_destroy(lst->view_page, 1));
        lst->view_page = -1;
    }
    return E_OK;
}

/* ---- locks and the script environment (full modes) ---- */

int wox__lst_checkinout(int lst_num, int out)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    const char *word = gen__nls_nlst(out ? GEN_NLS_KEY("Out") : GEN_NLS_KEY("In"));
    char job[LEN_NAME + 1];
    READ_NAME(lst->jobid, job);
    char text[200];
    std::snprintf(text, sizeof(text), gen__nls_nlst(GEN_NLS_KEY("Checking %s %s . Continue ?")), word, job);
    void *w = nullptr;
    GEN_RAISE(gui__page_get_main_widget(lst->page, &w));
    int ok = 0;
    // The check in or out runs only when the user confirms. A refusal returns E_OK.
    GEN_RAISE(gui__qt_question_box(w, text, &ok));
    if (ok)
        GEN_RAISE(csn__lock_checkinout_comm(out, 0, job, 0));
    return E_OK;
}

int wox__lst_lock_status(int pd, const char *name)
{
    GEN_RAISE(csn__lock_show_checks(pd, name, -1, "*"));
    return E_OK;
}

int wox__lst_script_env(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    char job[LEN_NAME + 1];
    const int status = get_name(lst->jobid, job);
    // A failed name read is reported through GEN_CHECK and returns WOX_LST_STATUS_ARG rather than
    // the read's own status.
    if (!GEN_CHECK(status == E_OK))
        return WOX_LST_STATUS_ARG;
    // The buffer holds "JOB=", a name of up to LEN_NAME characters and the terminator.
    char env[LEN_NAME + 8];
    std::snprintf(env, sizeof(env), "JOB=%s", job);
    GEN_RAISE(scr__page_set_env(env, "", "", ""));
    return E_OK;
}
