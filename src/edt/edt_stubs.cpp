/* edt_stubs.cpp
 *     The full system's editing functions that the editor records call at
 *     opening and closing: each reports its own name (or module word) and
 *     returns 0. */
#include "edt.h"

#include "gui.h"

// Defines a one-argument editor hook that reports the given text through jox__stubs_print and
// returns E_OK, so a caller that checks the status goes on as though the work had been done. The
// text is a separate argument rather than a stringized name, so a stub could report a module word
// instead of its own name; each use in this file passes the function's own name. The cast of
// edt_num to void keeps the unused-parameter warning quiet.
#define EDT_STUB(rtn, text)                                                                        \
    int rtn(int edt_num)                                                                           \
    {                                                                                              \
        (void)edt_num;                                                                             \
        jox__stubs_print(text);                                                                    \
        return E_OK;                                                                               \
    }

// Each line below expands to one full function definition with the signature int(int edt_num). The
// editor's open and close paths can therefore call these names and get E_OK back.
EDT_STUB(edt__fdrc_init, "edt__fdrc_init")
EDT_STUB(edt__fedit_init, "edt__fedit_init")
EDT_STUB(edt__int_init, "edt__int_init")
EDT_STUB(edt__gpage_init_page_struc, "edt__gpage_init_page_struc")
EDT_STUB(edt__fdrc_free, "edt__fdrc_free")
EDT_STUB(edt__fedit_free, "edt__fedit_free")
EDT_STUB(edt__int_free, "edt__int_free")
EDT_STUB(edt__fill_edit_free, "edt__fill_edit_free")
EDT_STUB(edt__compxtr_free, "edt__compxtr_free")
EDT_STUB(edt__compxtr_show_sel_syms, "edt__compxtr_show_sel_syms")
EDT_STUB(edt__viewer_free, "edt__viewer_free")
EDT_STUB(edt__rot_refresh_show_pin1, "edt__rot_refresh_show_pin1")
EDT_STUB(edt__fdrc_reduce_online, "edt__fdrc_reduce_online")

/* The issuers of the full system's layer commands. */
int edt__comm_truncate_layer_exec(int edt_num, const char *name)
{
    (void)edt_num;
    (void)name;
    // The layer name is ignored, so no layer is truncated, measured or deleted. Only the routine's
    // name is reported.
    jox__stubs_print("edt__comm_truncate_layer_exec");
    return E_OK;
}

// This has the same shape as the truncate-layer issuer: two ignored arguments, one report and
// E_OK.
int edt__comm_truncate_dims_exec(int edt_num, const char *name)
{
    (void)edt_num;
    (void)name;
    jox__stubs_print("edt__comm_truncate_dims_exec");
    return E_OK;
}

// The named layer is left in place, and callers see success.
int edt__comm_delete_layer_exec(int edt_num, const char *name)
{
    (void)edt_num;
    (void)name;
    jox__stubs_print("edt__comm_delete_layer_exec");
    return E_OK;
}

/* The job list of a popup's button: no list opens. */
int edt__gpage_show_job_list_popup(int pd, const char *name, int edt_num, void *rtn)
{
    (void)pd;
    (void)name;
    (void)edt_num;
    (void)rtn;
    // The callback in rtn is never called, so no selection reaches the caller through it.
    jox__stubs_print("edt__gpage_show_job_list_popup");
    return E_OK;
}

int edt__chk_release(int edt_num, int index)
{
    (void)edt_num;
    (void)index;
    // The report is the module word "edt__chk call", not the function's name. The index is
    // ignored.
    jox__stubs_print("edt__chk call");
    return E_OK;
}

int edt__cres_close(int edt_num, int index)
{
    (void)edt_num;
    (void)index;
    // The index is ignored, and E_OK is returned without any resource being closed.
    jox__stubs_print("edt__cres_close");
    return E_OK;
}

/* The script mouse input of the full system: nothing is registered. */
int scr__main_set_mouse_inp_cb(void *rtn)
{
    (void)rtn;
    // This uses jox__stubs_silent rather than jox__stubs_print. The callback is not stored, so a
    // later mouse event has no script handler to reach.
    jox__stubs_silent("scr__main_set_mouse_inp_cb");
    return E_OK;
}

/* The full system's script runner. */
int scr__page_show_run(void)
{
    // This shows no page. The caller gets E_OK as if the runner page had opened.
    jox__stubs_print("scr__page_show_run");
    return E_OK;
}

int scr__page_set_path_name(const char *dir, const char *file, const char *params)
{
    (void)dir, (void)file, (void)params;
    // None of the directory, file or parameter strings is copied or kept. A later run therefore
    // has no path from this call.
    jox__stubs_print("scr__page_set_path_name");
    return E_OK;
}

/* Editor upkeep of the full system after layer changes. */
int edt__drill_layer_changed(int edt_num, int lyrid)
{
    (void)edt_num;
    (void)lyrid;
    // This is reported through jox__stubs_print, while the two act notifications below go through
    // jox__stubs_silent.
    jox__stubs_print("edt__drill_layer_changed");
    return E_OK;
}

int edt__drill_inform_act(int edt_num, int lyrid, int act)
{
    (void)edt_num;
    (void)lyrid;
    (void)act;
    // The act value is ignored for every layer, and the silent variant is used for the report.
    jox__stubs_silent("edt__drill_inform_act");
    return E_OK;
}

int edt__drill_list_inform_act(int edt_num, int lyrid, int act)
{
    (void)edt_num;
    (void)lyrid;
    (void)act;
    // This is the list counterpart of the drill act notification, with the same silent report and
    // E_OK.
    jox__stubs_silent("edt__drill_list_inform_act");
    return E_OK;
}

/* The pad attributes of a picked feature: a silent stub, as every single
 * pick calls it. */
int edt__compxtr_disp_pad_attr(int edt_num)
{
    (void)edt_num;
    jox__stubs_silent("edt__compxtr_disp_pad_attr");
    return E_OK;
}

int edt__rout_set(int edt_num, int lyrid, int flag)
{
    (void)edt_num;
    (void)lyrid;
    (void)flag;
    // The flag is ignored, and the silent variant reports the name.
    jox__stubs_silent("edt__rout_set");
    return E_OK;
}

// This stub is declared apart from the group near the top but expands the same way: it reports its
// own name and returns E_OK.
EDT_STUB(edt__compxtr_refresh_da, "edt__compxtr_refresh_da")

/* ---- the full system's editing mouse states ---- */

namespace {

/* Every handler of a full-system state reports its name (or its module's
 * word), rings the bell and leaves its out-arguments alone. */
int state_stub(const char *name, const char *word = nullptr)
{
    // A non-null word takes the place of the handler's own name. For example, every handler made
    // from edt__rout_gdi reports "edt__rout call". The bell rings with 10 on each call, and the
    // status is always E_OK.
    jox__stubs_print(word ? word : name);
    gui__x_beep(10);
    return E_OK;
}

} // namespace

// Each expansion defines eight handlers by token pasting, and each handler's report string is
// built by literal concatenation. For example, f = edt__fadd_gdi gives edt__fadd_gdi_button_press,
// which reports "edt__fadd_gdi_button_press" when word is nullptr. The parameters are unnamed, so
// button_press never writes its three int pointers; a caller must set them before the call.
#define EDT_STATE_STUBS(f, word)                                                                                   \
    int f##_guide_line(int)                                                                                         \
    {                                                                                                               \
        return state_stub(#f "_guide_line", word);                                                          \
    }                                                                                                               \
    int f##_button_press(int, int, int, int, int, int *, int *, int *)                                              \
    {                                                                                                               \
        return state_stub(#f "_button_press", word);                                                        \
    }                                                                                                               \
    int f##_motion(int, int, int, int, int)                                                                         \
    {                                                                                                               \
        return state_stub(#f "_motion", word);                                                              \
    }                                                                                                               \
    int f##_rb(int, int)                                                                                            \
    {                                                                                                               \
        return state_stub(#f "_rb", word);                                                                  \
    }                                                                                                               \
    int f##_key(int, int, int, int, int, int)                                                                       \
    {                                                                                                               \
        return state_stub(#f "_key", word);                                                                 \
    }                                                                                                               \
    int f##_term(int, int)                                                                                          \
    {                                                                                                               \
        return state_stub(#f "_term", word);                                                                \
    }                                                                                                               \
    int f##_set_cursor(int)                                                                                         \
    {                                                                                                               \
        return state_stub(#f "_set_cursor", word);                                                          \
    }                                                                                                               \
    int f##_start(int)                                                                                              \
    {                                                                                                               \
        return state_stub(#f "_start", word);                                                               \
    }

// Seven states are defined in full. Only the rout and cont states pass a module word; the other
// five report each handler's own name.
EDT_STATE_STUBS(edt__fadd_gdi, nullptr)
EDT_STATE_STUBS(edt__fedit_gdi, nullptr)
EDT_STATE_STUBS(edt__rout_gdi, "edt__rout call")
EDT_STATE_STUBS(edt__adv_gdi, nullptr)
EDT_STATE_STUBS(edt__cont_gdi, "edt__cont call")
EDT_STATE_STUBS(edt__panedt_gdi, nullptr)
EDT_STATE_STUBS(edt__int_gdi, nullptr)

int edt__fadd_show_page(int)
{
    // The word argument defaults to nullptr here, so the report is the function's own name.
    return state_stub("edt__fadd_show_page");
}

int edt__fedit_show_page(int)
{
    return state_stub("edt__fedit_show_page");
}

int edt__rout_show_page(int)
{
    // This reports the same module word as the rout state's handlers, so all of that module's
    // calls print one shared text.
    return state_stub("edt__rout call");
}

int edt__cont_show_page(int)
{
    return state_stub("edt__cont call");
}

int edt__mark_sel_gdi_guide_line(int)
{
    return state_stub("edt__mark_sel_gdi_guide_line");
}

// The three out-pointers are neither read nor written. Whatever the caller stored in them before
// the call is what it sees after.
int edt__mark_gdi_button_press(int, int, int, int, int, int *, int *, int *)
{
    return state_stub("edt__mark_gdi_button_press");
}

int edt__mark_reset_assoc(int)
{
    return state_stub("edt__mark_reset_assoc");
}

int edt__cpr_guide_line(int)
{
    return state_stub("edt__cpr_guide_line");
}

int edt__cpr_gdi_button(int, int, int, int, int, int *, int *, int *)
{
    // The cpr handlers are written out one by one rather than through the macro, because their
    // names, such as _gdi_button and _gdi_term, do not follow the macro's pattern.
    return state_stub("edt__cpr_gdi_button");
}

int edt__cpr_gdi_motion(int, int, int, int, int)
{
    return state_stub("edt__cpr_gdi_motion");
}

int edt__cpr_gdi_rb(int, int)
{
    return state_stub("edt__cpr_gdi_rb");
}

int edt__cpr_gdi_term(int, int)
{
    return state_stub("edt__cpr_gdi_term");
}

int edt__fdrc_guide_line(int)
{
    return state_stub("edt__fdrc_guide_line");
}

int edt__fdrc_gdi_button(int, int, int, int, int, int *, int *, int *)
{
    // The fdrc handlers follow the cpr pattern. Each rings the bell, and none sets its
    // out-pointers.
    return state_stub("edt__fdrc_gdi_button");
}

int edt__fdrc_gdi_motion(int, int, int, int, int)
{
    return state_stub("edt__fdrc_gdi_motion");
}

int edt__fdrc_gdi_rb(int, int)
{
    return state_stub("edt__fdrc_gdi_rb");
}

int edt__fdrc_gdi_term(int, int)
{
    return state_stub("edt__fdrc_gdi_term");
}

int edt__fdrc_online_clear(int)
{
    // This clears nothing; it only reports the name and beeps.
    return state_stub("edt__fdrc_online_clear");
}

int edt__sub_guide_line(int)
{
    return state_stub("edt__sub_guide_line");
}

int edt__sub_gdi_button_press(int, int, int, int, int, int *, int *, int *)
{
    // The sub state has no motion, key, cursor or start handler here, only these four.
    return state_stub("edt__sub_gdi_button_press");
}

int edt__sub_gdi_rb(int, int)
{
    return state_stub("edt__sub_gdi_rb");
}

int edt__sub_term(int, int)
{
    return state_stub("edt__sub_term");
}

int edt__gpage_bad_connectivity_warning(int, int)
{
    // Unlike the state handlers around it, this warning stub calls jox__stubs_print directly, so
    // no bell rings.
    jox__stubs_print("edt__gpage_bad_connectivity_warning");
    return E_OK;
}

/* The full system's component edit page: its re-read of the selection and
 * its clearing of the selected components. */
int edt__comp_reread_op(int page)
{
    (void)page;
    // The page argument is ignored, so the selection is not read again.
    jox__stubs_print("edt__comp_reread_op");
    return E_OK;
}

int edt__comp_clean_selected(int edt_num, int page)
{
    (void)edt_num, (void)page;
    // The selected components keep their state; only the name is reported.
    jox__stubs_print("edt__comp_clean_selected");
    return E_OK;
}

/* The script engine of the full system: the hook script of a hook filter
 * is not run here. */
int scr__main_set_cur_group(void)
{
    jox__stubs_print("scr__main_set_cur_group");
    return E_OK;
}

int scr__main_run(const char *path, int mode, const char *arg1, const char *arg2, const char *arg3, const char *arg4,
                  int *status_p)
{
    (void)path, (void)mode, (void)arg1, (void)arg2, (void)arg3, (void)arg4, (void)status_p;
    // status_p is not written, so the caller reads whatever status it set before the call as the
    // script's result.
    jox__stubs_print("scr__main_run");
    return E_OK;
}

/* Whether the full system's main screen is active: reports its name and
 * leaves the answer as the caller set it. */
int scr__main_is_active(int *active_p)
{
    (void)active_p;
    // Calling through the print variant means every query of this flag leaves a report.
    jox__stubs_print("scr__main_is_active");
    return E_OK;
}

/* The library's layer sub-types after a user filter was deleted: kept by
 * the full system only. */
int wox__comm_exec_matrix_layer_sub_type(int jobid, int flag)
{
    (void)jobid, (void)flag;
    // Neither the job nor the flag is used, and E_OK is returned.
    jox__stubs_print("wox__comm_exec_matrix_layer_sub_type");
    return E_OK;
}

/* ---- the full system's step-and-repeat table operations ---- */

int edt__comm_sr_tab_add_exec_hxtv7(int edt_num, const char *stp_name, int line, int x, int y, int nx, int ny, int dx,
                                    int dy, double angle, int extra, int flip)
{
    (void)edt_num, (void)stp_name, (void)line, (void)x, (void)y, (void)nx, (void)ny, (void)dx, (void)dy, (void)angle,
        (void)extra, (void)flip;
    // Each step-and-repeat table stub rings the bell after its report. No table line is added,
    // changed, deleted or broken.
    jox__stubs_print("edt__comm_sr_tab_add_exec_hxtv7");
    gui__x_beep(10);
    return E_OK;
}

int edt__comm_sr_tab_change_exec_hxtv7(int edt_num, const char *stp_name, int line, int x, int y, int nx, int ny,
                                       int dx, int dy, double angle, int extra, int flip)
{
    (void)edt_num, (void)stp_name, (void)line, (void)x, (void)y, (void)nx, (void)ny, (void)dx, (void)dy, (void)angle,
        (void)extra, (void)flip;
    // The step name and the eleven numeric values are ignored, as in the add stub.
    jox__stubs_print("edt__comm_sr_tab_change_exec_hxtv7");
    gui__x_beep(10);
    return E_OK;
}

int edt__comm_sr_tab_del_exec(int edt_num, int line)
{
    (void)edt_num, (void)line;
    jox__stubs_print("edt__comm_sr_tab_del_exec");
    // The line number is not checked against any table.
    gui__x_beep(10);
    return E_OK;
}

int edt__comm_sr_tab_break_exec(int edt_num, int line)
{
    (void)edt_num, (void)line;
    jox__stubs_print("edt__comm_sr_tab_break_exec");
    // This returns E_OK whatever line is given.
    gui__x_beep(10);
    return E_OK;
}

int edt__panedt_sr_tab_update(int edt_num)
{
    (void)edt_num;
    jox__stubs_print("edt__panedt_sr_tab_update");
    // The bell rings here too, though no table line was named.
    gui__x_beep(10);
    return E_OK;
}

/* The step profile's operations of the full system: by rectangle, by the
 * selection, by the step's limits and by the affected layers. */
int edt__comm_profile_rect_exec(int edt_num, int x1, int y1, int x2, int y2)
{
    (void)edt_num, (void)x1, (void)y1, (void)x2, (void)y2;
    // All four corner values are ignored, so no profile is set from the rectangle.
    jox__stubs_print("edt__comm_profile_rect_exec");
    gui__x_beep(10);
    return E_OK;
}

// Unlike EDT_STUB, this macro stringizes rtn. The reported text therefore always equals the
// function's name, and the bell rings after the report.
#define EDT_PROFILE_STUB(rtn)                                                                      \
    int rtn(int edt_num)                                                                           \
    {                                                                                              \
        (void)edt_num;                                                                             \
        jox__stubs_print(#rtn);                                                                    \
        gui__x_beep(10);                                                                           \
        return E_OK;                                                                               \
    }

// These three profile stubs share one signature, int(int edt_num), which is what lets one macro
// define them all.
EDT_PROFILE_STUB(edt__comm_profile_sel_exec)
EDT_PROFILE_STUB(edt__comm_profile_limits_exec)
EDT_PROFILE_STUB(edt__comm_profile_affected_exec)

/* The library merge engine of the full system, after a change of the BOM
 * data of components. */
int edt__eda_lib_merge(int edt_num, int top_lyrid, int bot_lyrid)
{
    (void)edt_num, (void)top_lyrid, (void)bot_lyrid;
    // Neither the top nor the bottom layer id is read, so no library data is merged into the
    // components.
    jox__stubs_print("edt__eda_lib_merge");
    return E_OK;
}

/* The full system's package display of the "View Package(s)" button. */
int edt__eda_pkg_display(int edt_num, int open, const char *const *pkgs, int num_pkgs)
{
    (void)edt_num, (void)open, (void)pkgs, (void)num_pkgs;
    // The package list and its count are ignored, so no display opens whatever the count is.
    jox__stubs_print("edt__eda_pkg_display");
    return E_OK;
}

/* The parts-library part reader of the full system: no package is known. */
int edt__eda_rlq_part_pkg(const char *rlq_vendor, const char *rlq_mpn, char *pkg, int size)
{
    (void)rlq_vendor, (void)rlq_mpn;
    // This is the only stub here that writes an out-argument. It makes pkg the empty string when
    // there is a buffer with room for at least one char. For example, size 1 gives "", while a
    // null pkg or a size of 0 leaves the memory untouched.
    if (pkg && size > 0)
        pkg[0] = '\0';
    // This returns with no report at all, unlike the other stubs.
    return E_OK;
}

/* The online rule check after an operation. */
int edt__fdrc_online(int edt_num, edt_ochk_struc *ochk, int lyrid, int a, int mode, int b, int c)
{
    (void)edt_num;
    (void)ochk;
    (void)lyrid;
    (void)a;
    (void)mode;
    (void)b;
    (void)c;
    // All seven arguments are ignored, so no check runs after the operation.
    jox__stubs_print("edt__fdrc_online");
    return E_OK;
}

/* The drill filter of the surface resizes. */
int edt__dfilter_chk_filter_active(int edt_num, int *active_p)
{
    (void)edt_num;
    (void)active_p;
    // active_p is not written, so the caller's prior value decides whether it treats the filter as
    // active.
    jox__stubs_print("edt__dfilter_chk_filter_active");
    return E_OK;
}

int edt__dfilter_get_undrilled_lyrs(int edt_num, int *lyrids, int *num_p)
{
    (void)edt_num;
    (void)lyrids;
    (void)num_p;
    // Neither lyrids nor num_p is filled. A caller that did not set *num_p first reads an unset
    // count.
    jox__stubs_print("edt__dfilter_get_undrilled_lyrs");
    return E_OK;
}

EDT_STUB(edt__dfilter_set_filter_status, "edt__dfilter_set_filter_status")

int edt__dfilter_page(int edt_num, int arg)
{
    (void)edt_num;
    (void)arg;
    // No page is shown, and the argument is ignored.
    jox__stubs_print("edt__dfilter_page");
    return E_OK;
}

int edt__dfilter_do(mat_poly_struc *poly, void *data, unsigned char *passed, void *arg, int *enlarge_by)
{
    (void)poly;
    (void)data;
    (void)passed;
    (void)arg;
    (void)enlarge_by;
    // passed and enlarge_by are not written, so the surface resize sees whatever values the caller
    // set.
    jox__stubs_print("edt__dfilter_do");
    return E_OK;
}

/* The contour editor's temporary layer: the module word only; the layer id
 * is left as the caller set it. */
int edt__cont_tmp_lyr(int edt_num, int *lyrid_p)
{
    (void)edt_num;
    (void)lyrid_p;
    // The bell rings here, but not in edt__cont_popup below, although both report "edt__cont
    // call".
    jox__stubs_print("edt__cont call");
    gui__x_beep(10);
    return E_OK;
}

/* The full system's editor functions of the selection menu and the
 * component operations: each reports itself and writes no out-argument. */
int edt__comm_sel_polarity_exec(int edt_num, int polarity)
{
    (void)edt_num, (void)polarity;
    // The polarity value is not applied to any selection.
    jox__stubs_print("edt__comm_sel_polarity_exec");
    return E_OK;
}

int edt__cont_popup(int edt_num, int parent_pd, const char *parent_ename)
{
    (void)edt_num, (void)parent_pd, (void)parent_ename;
    // No popup opens under the parent page, and no bell rings.
    jox__stubs_print("edt__cont call");
    return E_OK;
}

int edt__reng_merge_rlq(int edt_num, int one, int find_mode, int value, int top_lyrid, int bot_lyrid,
                        const char *name, int one2, int *count_p)
{
    (void)edt_num, (void)one, (void)find_mode, (void)value, (void)top_lyrid, (void)bot_lyrid, (void)name,
        (void)one2, (void)count_p;
    // count_p is not written, so the merged count is the caller's own prior value.
    jox__stubs_print("edt__reng_merge_rlq");
    return E_OK;
}

int edt__tpl_sel_import_rlq(int edt_num, int lyrid, const char *name2, const char *name1, int value)
{
    (void)edt_num, (void)lyrid, (void)name2, (void)name1, (void)value;
    // The layer, the two names and the value are all ignored.
    jox__stubs_print("edt__tpl_sel_import_rlq");
    return E_OK;
}

/* The full system's automatic step-and-repeat of a panel: the 19 values
 * of the parameters worker are not used here. */
int edt__comm_sr_auto_exec(int edt_num, const char *stp, int num_stps, int xmin, int ymin, int width, int height,
                           int margin, int dx, int dy, int gold, int gold_side, int orient, int compute_only,
                           int individual, int top, int bottom, int left, int right)
{
    (void)edt_num, (void)stp, (void)num_stps, (void)xmin, (void)ymin, (void)width, (void)height, (void)margin;
    (void)dx, (void)dy, (void)gold, (void)gold_side, (void)orient, (void)compute_only, (void)individual;
    (void)top, (void)bottom, (void)left, (void)right;
    // All nineteen layout values are ignored, including compute_only, so nothing is computed
    // either. The bell rings after the report.
    jox__stubs_print("edt__comm_sr_auto_exec");
    gui__x_beep(10);
    return E_OK;
}
