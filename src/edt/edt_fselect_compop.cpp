/* edt_fselect_compop.cpp
 *     The component operations on the selection: per-layer workers of the
 *     driver that save a component layer (and its EDA record) for undo and
 *     hand the selected components to the EDA edits, the partial BOM merge,
 *     the parts-library merge or the template import; and the callbacks of
 *     the Library Merge Popup. */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <cstring>

namespace {

/* A component layer saved whole for undo (its components and their body
 * attributes); the travel mode goes with the feature-level saves only,
 * which keep no components. */
int save_comp_lyr(int lyrid, int edt_num, int undo_id, int kind, int find_mode)
{
    if (kind != 6)
        return edt__fselect_save(lyrid, edt_num, undo_id, kind, find_mode);
    if (undo_id < 0)
        return E_OK;
    GEN_RAISE(dml__data_undo_save(lyrid, edt_num, undo_id, kind, nullptr));
    return E_OK;
}

/* The common frame of most workers: the modified flag off, the layer saved
 * for undo with the component-data kind. */
/* The checks every component operation opens with; clears *modified_p. */
int comp_args(int edt_num, int *num_changed_p, int *modified_p)
{
    if (!edt_fselect_rec(edt_num))
        return FSEL_BAD("L_PTR (edt)");
    GEN_ASSERT(L_PTR (num_changed_p) && L_PTR (modified_p), EDT_FSELECT_STATUS_ARG);
    *modified_p = 0;
    return E_OK;
}

int comp_begin(int edt_num, int lyrid, int find_mode, int undo_id, int *num_changed_p, int *modified_p, int kind = 6)
{
    GEN_RAISE(comp_args(edt_num, num_changed_p, modified_p));
    GEN_RAISE(save_comp_lyr(lyrid, edt_num, undo_id, kind, find_mode));
    return E_OK;
}

/* Ops 60 and 66 undo the run themselves on a failure; then the editor and
 * its layer matrix are redrawn. */
int comp_set_changed(int edt_num, int undo_id, int status)
{
    if (status != E_OK) {
        int done = 0;
        if (undo_id >= 0)
            dml__data_undo(edt_num, undo_id, nullptr, &done);
        GEN_TRACE();
        return status;
    }
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    GEN_RAISE(edt__glyrs_draw(edt_num));
    return E_OK;
}

int lib_merge_sel(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                  int *modified_p, int last)
{
    GEN_ASSERT(L_PTR(fs), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(comp_begin(edt_num, lyrid, find_mode, undo_id, num_changed_p, modified_p));
    const char *lib = fs->u.comp.lib_name ? fs->u.comp.lib_name : "";
    int checked = 0;
    GEN_RAISE(edt__eda_sel_check_vmpn(edt_num, lyrid, "", lib, find_mode, &checked, 0));
    GEN_RAISE(edt__eda_sel_comp_change(edt_num, lyrid, "", lib, find_mode, num_changed_p, last));
    return E_OK;
}

/* A reference layer of the merge among the editor's layers. */
int ref_lyr(int edt_num, const char *name, int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, name, lyrid_p));
    if (*lyrid_p == NULL_DID) {
        gen__err_ext_set(EDT_LYR_STATUS_NO_LYR, "Layer : %s", name);
        GEN_TRACE();
        return EDT_LYR_STATUS_NO_LYR;
    }
    return E_OK;
}

/* A choice of the Layers Popup into a field of "sel_comp_lib_merge". */
int ref_choice(int edt_num, const char *field, const char *name)
{
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(win->set_args(edt_num, "sel_comp_lib_merge", 1, field, EDT_ARG_TEXT, name ? name : ""));
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, "sel_comp_lib_merge", &screen));
    if (screen < 0)
        return FSEL_BAD("screen_num >= 0");
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

/* The editor whose Library Merge Popup a page is. */
int popup_editor(int pd, int *edt_num_p)
{
    for (int e = 0; e < EDT_MAX_EDITORS; e++) {
        int screen = -1, p = -1;
        if (edt_fselect_rec(e) && gui__screen_find(e, "sel_comp_lib_merge", &screen) == E_OK && screen >= 0 &&
            gui__screen_page_num(screen, &p) == E_OK && p == pd) {
            *edt_num_p = e;
            return E_OK;
        }
    }
    *edt_num_p = -1;
    return FSEL_BAD("L_PTR (edt)");
}

int ref_pb(int pd, edt_lyr_list_rtn rtn)
{
    int edt_num = -1;
    GEN_RAISE(popup_editor(pd, &edt_num));
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_RAISE(edt__lyr_lyrs_popup(edt_num, edt->stpid, pd, nullptr, -1, -1, 0, 0, rtn));
    return E_OK;
}

} // namespace

/* edt__fselect_tpl_import
 *     Op 51: the template import of the full system on the layer's selected
 *     components (saved with the kind of a feature change). */
EDT_FSELECT_WORKER(edt__fselect_tpl_import)
{
    (void)ochk;
    GEN_ASSERT(L_PTR(fs), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(comp_begin(edt_num, lyrid, find_mode, undo_id, num_changed_p, modified_p, 4));
    GEN_RAISE(edt__tpl_sel_import_rlq(edt_num, lyrid, fs->u.comp.name2, fs->u.comp.name1, fs->u.comp.value));
    return E_OK;
}

/* edt__fselect_comp_lib_merge
 *     Op 53: the parts-library merge of a component layer against the two
 *     reference layers. A layer that is not a component layer, or a step
 *     without EDA data, is a success without change. Returns 0, 133001, or
 *     131010 ("Layer : %s") for a reference layer the editor lacks. */
EDT_FSELECT_WORKER(edt__fselect_comp_lib_merge)
{
    (void)ochk;
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!edt)
        return FSEL_BAD("L_PTR (edt)");
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p) && L_PTR (modified_p), EDT_FSELECT_STATUS_ARG);
    *modified_p = 0;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    int type = 0;
    GEN_RAISE(dml__lst_lyr_type(lyrid, &type));
    if (type != DML_LYR_TYPE_COMP)
        return E_OK;
    int top = NULL_DID, bot = NULL_DID;
    GEN_RAISE(ref_lyr(edt_num, fs->u.comp.name2, &top));
    GEN_RAISE(ref_lyr(edt_num, fs->u.comp.name3, &bot));
    GEN_RAISE(edt__fselect_save(edaid, edt_num, undo_id, 0, find_mode));
    GEN_RAISE(save_comp_lyr(lyrid, edt_num, undo_id, 6, find_mode));
    GEN_RAISE(edt__reng_merge_rlq(edt_num, 1, find_mode, fs->u.comp.value, top, bot, fs->u.comp.name1, 1,
                                  num_changed_p));
    return E_OK;
}

/* edt__fselect_comp_lib_merge_sel, _sel2
 *     Ops 54 and 63: the library's vendor+MPN checked on the selected
 *     components, then chosen (54) or dropped (63). */
EDT_FSELECT_WORKER(edt__fselect_comp_lib_merge_sel)
{
    (void)ochk;
    GEN_RAISE(lib_merge_sel(edt_num, lyrid, find_mode, fs, undo_id, num_changed_p, modified_p, 0));
    return E_OK;
}

EDT_FSELECT_WORKER(edt__fselect_comp_lib_merge_sel2)
{
    (void)ochk;
    GEN_RAISE(lib_merge_sel(edt_num, lyrid, find_mode, fs, undo_id, num_changed_p, modified_p, 1));
    return E_OK;
}

/* edt__fselect_comp_reset_pkg
 *     Op 55: the selected components back to their CAD packages. */
EDT_FSELECT_WORKER(edt__fselect_comp_reset_pkg)
{
    (void)fs, (void)ochk;
    GEN_RAISE(comp_begin(edt_num, lyrid, find_mode, undo_id, num_changed_p, modified_p));
    GEN_RAISE(edt__eda_sel_reset_pkg(edt_num, lyrid, find_mode, num_changed_p));
    return E_OK;
}

/* edt__fselect_cpn_check
 *     A part number may hold neither "," nor ";": 133045 otherwise. */
int edt__fselect_cpn_check(const char *cpn)
{
    if (L_PTR(cpn) && (std::strchr(cpn, ',') || std::strchr(cpn, ';'))) {
        GEN_TRACE();
        return EDT_FSELECT_STATUS_CPN_CHARS;
    }
    return E_OK;
}

/* edt__fselect_comp_cpn
 *     Op 59: a new customer part number on the selected components; the
 *     number is tested before anything is saved. */
EDT_FSELECT_WORKER(edt__fselect_comp_cpn)
{
    (void)ochk;
    GEN_ASSERT(L_PTR(fs), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__fselect_cpn_check(fs->u.comp.text));
    GEN_RAISE(comp_begin(edt_num, lyrid, find_mode, undo_id, num_changed_p, modified_p));
    GEN_RAISE(edt__eda_sel_set_cpn(edt_num, lyrid, fs->u.comp.text, fs->u.comp.text2, fs->u.comp.flag,
                                   (const edt_eda_desc_struc *)fs->u.comp.block, find_mode, num_changed_p));
    return E_OK;
}

/* edt__fselect_comp_move, _delete
 *     Ops 60 and 66: the selected components to the other side, or away;
 *     the EDA edit saves what it changes. A failure undoes the run. */
EDT_FSELECT_WORKER(edt__fselect_comp_move)
{
    (void)fs, (void)ochk;
    GEN_RAISE(comp_args(edt_num, num_changed_p, modified_p));
    GEN_RAISE(comp_set_changed(edt_num, undo_id,
                               edt__eda_sel_move_comps(edt_num, lyrid, find_mode, undo_id, num_changed_p)));
    return E_OK;
}

EDT_FSELECT_WORKER(edt__fselect_comp_delete)
{
    (void)fs, (void)ochk;
    GEN_RAISE(comp_args(edt_num, num_changed_p, modified_p));
    GEN_RAISE(comp_set_changed(edt_num, undo_id,
                               edt__eda_sel_delete_comps(edt_num, lyrid, find_mode, undo_id, num_changed_p)));
    return E_OK;
}

/* edt__fselect_comp_partial_bom
 *     Op 61 (the driver runs it for the first layer only): both component
 *     layers of the step saved, then the partial BOM merge. Returns 0,
 *     141001 for a bad editor, or the merge's status. */
EDT_FSELECT_WORKER(edt__fselect_comp_partial_bom)
{
    (void)ochk;
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!edt) {
        gen__log_report("INTERNAL", "(L_PTR (edt)) at %s %d\n", __FILE__, __LINE__);
        return EDT_FSELECT_STATUS_BOM_ARG;
    }
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p) && L_PTR (modified_p), EDT_FSELECT_STATUS_BOM_ARG);
    *modified_p = 0;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = 0; side < 2; side++) {
        int comp = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_RLQ, &comp));
        if (comp != NULL_DID)
            GEN_RAISE(save_comp_lyr(comp, edt_num, undo_id, 6, find_mode));
    }
    GEN_RAISE(edt__eda_sel_merge_partial_bom(edt_num, lyrid, fs->u.comp.text, fs->u.comp.text2, fs->u.comp.value,
                                             find_mode, num_changed_p));
    return E_OK;
}

/* edt__fselect_comp_avl
 *     Op 62: an AVL entry on the selected components. */
EDT_FSELECT_WORKER(edt__fselect_comp_avl)
{
    (void)ochk;
    GEN_ASSERT(L_PTR(fs), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(comp_begin(edt_num, lyrid, find_mode, undo_id, num_changed_p, modified_p));
    GEN_RAISE(edt__eda_sel_set_avl(edt_num, lyrid, fs->u.comp.text, fs->u.comp.text2, fs->u.comp.value2,
                                   (const edt_eda_desc_struc *)fs->u.comp.block, find_mode, num_changed_p));
    return E_OK;
}

/* edt__fselect_comp_ignore
 *     Ops 64 and 65: the ignore mark of the selected components cleared
 *     (64) or set (65); the EDA edit takes a clear flag. */
EDT_FSELECT_WORKER(edt__fselect_comp_ignore)
{
    (void)ochk;
    GEN_ASSERT(L_PTR(fs), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(comp_begin(edt_num, lyrid, find_mode, undo_id, num_changed_p, modified_p));
    GEN_RAISE(edt__eda_sel_set_ignore(edt_num, lyrid, fs->op == 64 ? 1 : 0, find_mode, num_changed_p));
    return E_OK;
}

/* ---- the Library Merge Popup ---- */

/* edt__fselect_lib_merge_after_open
 *     After the popup is up: the step's default reference layers of both
 *     sides into "reftop" and "refbot" (empty without one), the screen
 *     refilled. */
int edt__fselect_lib_merge_after_open(int edt_num)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    if (!edt)
        return FSEL_BAD("L_PTR (edt)");
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, "sel_comp_lib_merge", &screen));
    if (screen < 0)
        return FSEL_BAD("screen_num >= 0");
    const edt_win_rtns_struc *win = edt__data_win_rtns();
    GEN_ASSERT(L_PTR (win) && L_PTR (win->set_args), EDT_FSELECT_STATUS_ARG);
    const char *fields[2] = {"reftop", "refbot"};
    for (int side = 0; side < 2; side++) {
        char name[LEN_NAME + 1] = "";
        int lyrid = NULL_DID;
        GEN_RAISE(dml__lst_default_ref_lyr(edt->stpid, side, &lyrid, name));
        if (lyrid == NULL_DID)
            name[0] = '\0';
        GEN_RAISE(win->set_args(edt_num, "sel_comp_lib_merge", 1, fields[side], EDT_ARG_TEXT, name));
    }
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

int edt__fselect_reftop_cb(int edt_num, const char *name)
{
    return ref_choice(edt_num, "reftop", name);
}

int edt__fselect_refbot_cb(int edt_num, const char *name)
{
    return ref_choice(edt_num, "refbot", name);
}

int edt__fselect_reftop_pb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    return ref_pb(pd, edt__fselect_reftop_cb);
}

int edt__fselect_refbot_pb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    return ref_pb(pd, edt__fselect_refbot_cb);
}
