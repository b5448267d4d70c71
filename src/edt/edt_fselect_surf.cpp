/* edt_fselect_surf.cpp
 *     Surface operations on the selection (break into islands and holes
 *     layers and back, contourize, fill, clean holes and surfaces, drawn data
 *     to surfaces) and the resize family (by a size, thermals and donuts, by
 *     a factor or an area factor, surface islands and holes with the drill
 *     filter, contourize and resize, polylines). */
#include "edt.h"
#include "edt_fselect_p.h"

#include "gui.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Returns the address of the check structure's online member, or nullptr when no check structure
// is given, so every worker can pass its result straight to the dml calls below.
dml_f_online_struc *online_of(edt_ochk_struc *ochk)
{
    return ochk ? &ochk->online : nullptr;
}

// Fills *n_p from edt__lyr_affected_next_v and raises its error status; operations 45 and 47 use
// the count to refuse more than one affected layer.
int num_affected(int edt_num, int *n_p)
{
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, n_p));
    return E_OK;
}

/* The question of the contour engine, asked as the operations ask. */
int cont_question(void *client, const char *text, int *yes_p)
{
    // The client pointer carries the editor number, cast back through intptr_t; the break and
    // replace calls below pass (void *)(intptr_t)edt_num as this client.
    const int status = edt__fselect_ask((int)(intptr_t)client, text);
    *yes_p = status == E_OK;
    // A cancel is taken as a plain "no": *yes_p is 0 and E_OK is returned, so the engine goes on
    // instead of failing. Any status other than E_OK or cancel is returned as an error, also with
    // *yes_p 0.
    if (status == EDT_FSELECT_STATUS_CANCEL)
        return E_OK;
    return status;
}

/* The editor number of the last drill-filter set-up and the layers the
 * drill filter leaves out. */
int stat_edt_num = -1;
// Filled by edt__dfilter_get_undrilled_lyrs, which reports how many entries it wrote. The address
// of stat_edt_num is handed to each drill filter as its hole data, so every filter's callback
// reads the editor number of the latest set-up, not of its own.
int undrilled[1000];

/* A text parameter as yes (1), else 0. */
int cfg_yes(const char *name)
{
    const char *val = nullptr;
    bool found = false;
    // A failed lookup, a missing parameter or a null value all count as not yes. The comparison
    // ignores case, so "YES" and "Yes" give 1.
    if (gen__cfg_get(name, &val, &found) != E_OK || !found || !L_PTR(val))
        return 0;
    return strcasecmp(val, "yes") == 0;
}

int units_of(int edt_num)
{
    // Gives 0 units when the editor record is missing; the result goes to the resize calls as
    // their units argument.
    edt_struc *edt = edt_fselect_rec(edt_num);
    return edt ? edt->units : 0;
}

/* The resize of operations 26 and 27 with the count of resized holes in
 * the popup's status line. */
int surf_resize(int edt_num, int lyrid, int find_mode, fselect *fs, int undo_id, int *num_changed_p,
                edt_ochk_struc *ochk, int page, bool cont)
{
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    // A negative page means no popup, so the status line is left alone. Otherwise it is blanked
    // first so that an earlier count does not stay on show during the work.
    if (page >= 0)
        GEN_RAISE(edt__fselect_status_line_set(page, " "));
    // The undo snapshot of kind 3 is always taken. The contourize path adds kind 1, both before
    // any feature changes.
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    if (cont)
        GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    mat_poly_filter_struc filter{};
    int has = 0;
    // The drill filter is looked up only when the operation asks for it and the editor's filter is
    // active. The look-up may ask the user and can end the resize with its status.
    if (fs->u.surf.drill_filter) {
        int active = 0;
        GEN_RAISE(edt__dfilter_chk_filter_active(edt_num, &active));
        if (active)
            GEN_RAISE(edt__fselect_dfilter_get(edt_num, lyrid, &filter, &has));
    }
    // The enlarge count is reset here and read after the call, so holes counts only this resize.
    GEN_RAISE(mat__cont_enlarge_count_reset());
    if (cont) {
        dml_cont_setup setup{};
        setup.tolerance = fs->u.surf.accuracy;
        setup.islands = fs->u.surf.break_to_islands;
        // The filter pointer is passed only when a filter was found; otherwise nullptr.
        GEN_RAISE(dml__fglobal_contourize_setup(lyrid, find_mode, nullptr, fs->u.surf.island_size,
                                                fs->u.surf.hole_size, has ? &filter : nullptr, &setup, num_changed_p,
                                                online_of(ochk)));
    } else {
        GEN_RAISE(dml__fglobal_resize_surfaces(lyrid, find_mode, nullptr, fs->u.surf.island_size,
                                               fs->u.surf.hole_size, has ? &filter : nullptr, num_changed_p,
                                               online_of(ochk)));
    }
    int holes = 0;
    GEN_RAISE(mat__cont_enlarge_count_get(&holes));
    if (page >= 0) {
        // A negative hole count is reported as a broken state instead of being shown.
        if (holes < 0)
            return FSEL_BAD("num_changed_holes >= 0");
        // For example, 1 shows "One hole resized" and 4 shows "4 holes resized".
        GEN_RAISE(edt__fselect_holes_resized_show(page, holes));
    }
    return E_OK;
}

} // namespace

/* ---- islands and holes layers ---- */

/* edt__fselect_lyr_create
 *     A new layer of the step, with a matrix row when the step has a job
 *     list. */
int edt__fselect_lyr_create(const char *name, int stpid, int *lyrid_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (lyrid_p), EDT_FSELECT_STATUS_ARG);
    // The layer is created and its tree marked changed before the job list is read, so a failed
    // read leaves the new layer in place.
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_LYR, name, stpid, 0, lyrid_p));
    GEN_RAISE(dml__data_mark_changed_tree(*lyrid_p));
    int32_t lstid = NULL_DID;
    dml_data_arg a = DML_ARG("job_lstid", &lstid);
    // job_lstid stays NULL_DID when the step has no job list.
    const int status = dml__data_get(stpid, &a, 1);
    if (status != E_OK)
        return FSEL_BAD("status == E_OK");
    // The layer is added to the list by name and the list refreshed only when the step has a list.
    if (lstid != NULL_DID) {
        GEN_RAISE(dml__lst_add_lyr(lstid, name));
        GEN_RAISE(edt__data_job_lst_refresh(lstid));
    }
    return E_OK;
}

/* edt__fselect_isl_hole_lyrs_find
 *     The islands and holes layers of operations 45 and 47 in a step
 *     (NULL_DID for a missing one). */
int edt__fselect_isl_hole_lyrs_find(const fselect *fs, int stpid, int *isl_p, int *hole_p)
{
    GEN_ASSERT(L_PTR (fs) && L_PTR (isl_p) && L_PTR (hole_p), EDT_FSELECT_STATUS_ARG);
    int32_t exists = 0;
    *isl_p = *hole_p = NULL_DID;
    // Both outputs start as NULL_DID, and each is set back to NULL_DID when dml__data_find reports
    // no such layer, whatever it wrote.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, fs->u.isl_hole.islands_layer, stpid, 0, &exists, isl_p));
    if (!exists)
        *isl_p = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, fs->u.isl_hole.holes_layer, stpid, 0, &exists, hole_p));
    if (!exists)
        *hole_p = NULL_DID;
    return E_OK;
}

/* edt__fselect_isl_hole_lyrs_get
 *     Finds the two layers in the editor's step, creating a missing one. */
int edt__fselect_isl_hole_lyrs_get(int edt_num, const fselect *fs, int *isl_p, int *hole_p)
{
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_FSELECT_STATUS_ARG);
    GEN_RAISE(edt__fselect_isl_hole_lyrs_find(fs, edt->stpid, isl_p, hole_p));
    // An existing layer is reused. For example, when only the islands layer exists, only the holes
    // layer is created, under the name given in fs.
    if (*isl_p == NULL_DID)
        GEN_RAISE(edt__fselect_lyr_create(fs->u.isl_hole.islands_layer, edt->stpid, isl_p));
    if (*hole_p == NULL_DID)
        GEN_RAISE(edt__fselect_lyr_create(fs->u.isl_hole.holes_layer, edt->stpid, hole_p));
    return E_OK;
}

/* Operation 45: surfaces broken into the islands and holes layers. */
EDT_FSELECT_WORKER(edt__fselect_break_isl_hole)
{
    (void)ochk;
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    int n = 0;
    GEN_RAISE(num_affected(edt_num, &n));
    // Several affected layers are refused before any layer is created or saved.
    if (n > 1)
        return EDT_FSELECT_STATUS_MULTI;
    int isl = NULL_DID, hole = NULL_DID;
    GEN_RAISE(edt__fselect_isl_hole_lyrs_get(edt_num, fs, &isl, &hole));
    // Both target layers are read in before their snapshots and the break.
    GEN_RAISE(dml__f_lyr_read(isl, 0));
    GEN_RAISE(dml__f_lyr_read(hole, 0));
    // Snapshots for the source layer and both target layers come before the break, so an undo can
    // restore all three.
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 4, find_mode));
    GEN_RAISE(edt__fselect_save(isl, edt_num, undo_id, 1, find_mode));
    GEN_RAISE(edt__fselect_save(isl, edt_num, undo_id, 2, find_mode));
    GEN_RAISE(edt__fselect_save(hole, edt_num, undo_id, 1, find_mode));
    GEN_RAISE(edt__fselect_save(hole, edt_num, undo_id, 2, find_mode));
    // Questions from the contour engine go through cont_question to the editor's ask dialog. A
    // cancel there is taken as "no" and does not stop the break.
    GEN_RAISE(dml__cont_break_surfaces(lyrid, find_mode, isl, hole, num_changed_p, cont_question,
                                       (void *)(intptr_t)edt_num, 0));
    return E_OK;
}

/* Operation 47: surfaces rebuilt from the islands and holes layers. */
EDT_FSELECT_WORKER(edt__fselect_replace_surfaces)
{
    (void)ochk;
    (void)modified_p;
    edt_struc *edt = edt_fselect_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    int isl = NULL_DID, hole = NULL_DID;
    GEN_RAISE(edt__fselect_isl_hole_lyrs_find(fs, edt->stpid, &isl, &hole));
    // Unlike operation 45, no layer is created here: both must already exist.
    if (isl == NULL_DID || hole == NULL_DID)
        return EDT_FSELECT_STATUS_NO_ISL_HOLE;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    int n = 0;
    GEN_RAISE(num_affected(edt_num, &n));
    if (n > 1)
        return EDT_FSELECT_STATUS_MULTI;
    GEN_RAISE(dml__f_lyr_read(isl, 0));
    GEN_RAISE(dml__f_lyr_read(hole, 0));
    // The count reaches *num_changed_p only after the deletion and the redraw succeed, so on any
    // failure it stays 0.
    int count = 0;
    GEN_RAISE(dml__cont_replace_surfaces(lyrid, find_mode, isl, hole, &count, cont_question,
                                         (void *)(intptr_t)edt_num, 0));
    // Both source layers are deleted by name once the surfaces are rebuilt.
    if (fs->u.isl_hole.remove_layers) {
        GEN_RAISE(edt__lyr_delete(edt_num, fs->u.isl_hole.islands_layer));
        GEN_RAISE(edt__lyr_delete(edt_num, fs->u.isl_hole.holes_layer));
    }
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    *num_changed_p = count;
    return E_OK;
}

/* Operation 14: contourize, the fast raster engine at or above the
 * configured accuracy. */
EDT_FSELECT_WORKER(edt__fselect_contourize)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    // Four undo snapshots are taken in this order before contourizing.
    for (int kind : {2, 3, 1, 4})
        GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, kind, find_mode));
    const int ultra = cfg_yes("edt_ultra_hi_prec");
    const char *fast = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("edt_fast_cont_min_accuracy", &fast, &found));
    dml_cont_setup setup{};
    setup.tolerance = fs->u.cont.accuracy;
    setup.islands = fs->u.cont.break_to_islands;
    setup.copmethod = 0;
    // A missing or empty parameter keeps copmethod 0. Otherwise the value is multiplied by 10160
    // and rounded. For example, "0.5" gives 5080, so an accuracy of 6000 selects copmethod 2 and
    // 4000 keeps 0. Text that strtod cannot read gives 0, so any accuracy of 0 or more selects 2.
    if (found && L_PTR(fast) && *fast) {
        const double mils = std::strtod(fast, nullptr);
        const long units = std::lround(mils * 10160.0);
        if (fs->u.cont.accuracy >= units)
            setup.copmethod = 2;
    }
    setup.hole_size = fs->u.cont.clean_hole_size;
    setup.hole_mode = fs->u.cont.clean_hole_mode;
    // The status is kept before raising so that ultra high precision is always switched off again,
    // even when contourizing fails.
    if (ultra)
        GEN_RAISE(mat__cop_ultra_hi_prec_on());
    const int status = dml__fglobal_contourize_setup(lyrid, find_mode, nullptr, 0, 0, nullptr, &setup,
                                                     num_changed_p, online_of(ochk));
    if (ultra)
        mat__cop_ultra_hi_prec_off();
    GEN_RAISE(status);
    return E_OK;
}

/* Operation 15: surfaces replaced by the strokes of the editor's fill. */
EDT_FSELECT_WORKER(edt__fselect_fill)
{
    (void)modified_p;
    (void)fs;
    GEN_ASSERT(L_PTR(num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    dml_fill_struc fill{};
    // The fill of the editor's step is checked first; a failure raises before any snapshot is
    // taken.
    GEN_RAISE(edt__stp_fill_check(edt_num, &fill));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 2, find_mode));
    int nsurf = 0, nfeat = 0;
    GEN_RAISE(dml__fglobal_pattern_fill(lyrid, find_mode, nullptr, &fill, &nsurf, &nfeat, online_of(ochk)));
    char text[200];
    // The message depends on nsurf. For 0 it is "No surface elements were found", for 1 the
    // singular form, and for, say, 3 surfaces and 40 features "3 surface elements were replaced
    // with 40 features".
    if (nsurf == 1)
        std::snprintf(text, sizeof text, gen__nls_nlst(GEN_NLS_KEY("One surface element was replaced with %d features")),
                      nfeat);
    else if (nsurf == 0)
        std::snprintf(text, sizeof text, "%s", gen__nls_nlst(GEN_NLS_KEY("No surface elements were found")));
    else
        std::snprintf(text, sizeof text, gen__nls_nlst(GEN_NLS_KEY("%d surface elements were replaced with %d features")),
                      nsurf, nfeat);
    GEN_RAISE(edt__gdisp_message(edt_num, text));
    *num_changed_p = nsurf;
    return E_OK;
}

/* Operation 16: small holes of surfaces removed. */
EDT_FSELECT_WORKER(edt__fselect_clean_holes)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    // The maximum size and clean mode come from the operation unchanged.
    GEN_RAISE(dml__fglobal_remove_small_holes(lyrid, find_mode, nullptr, fs->u.clean_holes.max_size,
                                              fs->u.clean_holes.clean_mode, num_changed_p, online_of(ochk)));
    return E_OK;
}

/* Operation 49: small islands and holes removed, the rest simplified. */
EDT_FSELECT_WORKER(edt__fselect_clean_surface)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    GEN_RAISE(dml__fglobal_simplify_surfaces(lyrid, find_mode, nullptr, fs->u.clean_surf.accuracy,
                                             fs->u.clean_surf.clean_size, fs->u.clean_surf.clean_mode,
                                             num_changed_p, online_of(ochk)));
    return E_OK;
}

/* Operation 48: drawn data to surfaces (the full system's conversion). */
EDT_FSELECT_WORKER(edt__fselect_drawn_to_surface)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 1, find_mode));
    dml_blaze_setup_struc setup{};
    setup.type = fs->u.drawn.type;
    // The settings for the type are loaded first, and the lines below override them.
    GEN_RAISE(dml__blaze_setup_by_type(fs->u.drawn.type, &setup));
    // Whatever the type gives, the size is fixed at 20320. Islands are on, copmethod is 0 and
    // give_up is set.
    setup.size = 20320;
    setup.cont.tolerance = fs->u.drawn.accuracy;
    setup.cont.islands = 1;
    setup.cont.copmethod = 0;
    setup.cont.give_up = 1;
    setup.cont.hole_size = fs->u.drawn.clean_hole_size;
    setup.cont.hole_mode = fs->u.drawn.clean_hole_mode;
    // With thermal analysis off, both thermal flags are set to 1.
    if (fs->u.drawn.therm_analyze == 0)
        setup.therm1 = setup.therm2 = 1;
    GEN_RAISE(dml__blaze_lyr(lyrid, find_mode, &setup, ochk));
    return E_OK;
}

/* ---- the resize family ---- */

EDT_FSELECT_WORKER(edt__fselect_resize)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    // The size is passed together with the editor's units.
    GEN_RAISE(dml__fglobal_resize(lyrid, find_mode, nullptr, fs->u.resize.size, num_changed_p, online_of(ochk),
                                  units_of(edt_num)));
    return E_OK;
}

EDT_FSELECT_WORKER(edt__fselect_therm_don_resize)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    // Twice the size is passed; for example, a size of 100 resizes by 200.
    GEN_RAISE(dml__fglobal_resize_special_pads(lyrid, find_mode, nullptr, 2 * fs->u.resize.size, num_changed_p,
                                               online_of(ochk), units_of(edt_num)));
    return E_OK;
}

EDT_FSELECT_WORKER(edt__fselect_resize_factor)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    // Symbols are scaled by the factor itself.
    GEN_RAISE(dml__fglobal_scale_symbols(lyrid, find_mode, nullptr, fs->u.factor.factor, num_changed_p,
                                         online_of(ochk)));
    return E_OK;
}

EDT_FSELECT_WORKER(edt__fselect_resize_area)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    // Unlike operation resize_factor, the area scaling also gets the editor's units.
    GEN_RAISE(dml__fglobal_scale_area(lyrid, find_mode, nullptr, fs->u.factor.factor, num_changed_p,
                                      online_of(ochk), units_of(edt_num)));
    return E_OK;
}

EDT_FSELECT_WORKER(edt__fselect_resize_poly)
{
    (void)modified_p;
    GEN_ASSERT(L_PTR (fs) && L_PTR (num_changed_p), EDT_FSELECT_STATUS_ARG);
    *num_changed_p = 0;
    GEN_RAISE(edt__fselect_save(lyrid, edt_num, undo_id, 3, find_mode));
    // A zero size leaves only the undo snapshot, with a count of 0.
    if (fs->u.resize.size == 0)
        return E_OK;
    ind_str list;
    dml__f_ind_str_init(&list);
    int cnum = 0, status = E_OK;
    // cnum comes out one-based, so cnum - 1 is stored. The loop stops at the first failed add.
    while (status == E_OK && dml__f_next(lyrid, find_mode, &cnum, nullptr, nullptr, __FILE__, __LINE__))
        status = dml__f_ind_str_add(&list, cnum - 1);
    int count = 0;
    // The polylines are resized from the collected list, not from the find mode.
    if (status == E_OK && list.num_ind > 0)
        status = dml__fglobal_resize_polylines(lyrid, DML_F_FIND_LIST, &list, fs->u.resize.size, &count,
                                               online_of(ochk));
    // The changed count is the number of listed features, not the count the resize returns.
    if (status == E_OK)
        *num_changed_p = list.num_ind;
    // The list is freed on every path before any error is raised.
    dml__f_ind_str_free(&list);
    GEN_RAISE(status);
    return E_OK;
}

EDT_FSELECT_WORKER(edt__fselect_resize_surface)
{
    (void)modified_p;
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    // With no per-editor record the page is -1, so surf_resize shows no status line.
    GEN_RAISE(surf_resize(edt_num, lyrid, find_mode, fs, undo_id, num_changed_p, ochk,
                          g ? g->resize_surf_page : -1, false));
    return E_OK;
}

EDT_FSELECT_WORKER(edt__fselect_cont_resize)
{
    (void)modified_p;
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    // The same as the surface resize, but it contourizes as well and uses the contourize-resize
    // popup page.
    GEN_RAISE(surf_resize(edt_num, lyrid, find_mode, fs, undo_id, num_changed_p, ochk,
                          g ? g->cont_resize_page : -1, true));
    return E_OK;
}

/* ---- the drill filter ---- */

/* edt__fselect_lyr_is_drilled
 *     *is_drilled_p 0 when the layer is in the list of undrilled layers. */
int edt__fselect_lyr_is_drilled(int lyrid, const int *undrilled_arr, int num, int *is_drilled_p)
{
    if (!L_PTR(undrilled_arr) || !L_PTR(is_drilled_p))
        return FSEL_BAD("L_PTR (undrilled_arr) && L_PTR (is_drilled_p)");
    *is_drilled_p = 1;
    // The whole list is scanned, and duplicates do no harm. With num 0 the layer counts as
    // drilled.
    for (int i = 0; i < num; i++)
        if (undrilled_arr[i] == lyrid)
            *is_drilled_p = 0;
    return E_OK;
}

/* edt__fselect_dfilter_get
 *     The drill filter of a layer (*has_p 1) or none; an undrilled layer
 *     asks once per run whether to go on without it (No: 133043). */
int edt__fselect_dfilter_get(int edt_num, int lyrid, mat_poly_filter_struc *filter_p, int *has_p)
{
    GEN_ASSERT(L_PTR (edt_fselect_rec(edt_num)) && L_PTR (filter_p) && L_PTR (has_p), EDT_FSELECT_STATUS_ARG);
    // The editor number is stored for the callback, which reads it through data_hole.
    stat_edt_num = edt_num;
    *has_p = 0;
    *filter_p = mat_poly_filter_struc{};
    int num = 0;
    // The undrilled layers of the editor are read into the shared array each call.
    GEN_RAISE(edt__dfilter_get_undrilled_lyrs(edt_num, undrilled, &num));
    int drilled = 1;
    GEN_RAISE(edt__fselect_lyr_is_drilled(lyrid, undrilled, num, &drilled));
    // An undrilled layer gets no filter and *has_p stays 0. The question flag is cleared before
    // asking, so later layers in the same run are not asked. A cancel returns
    // EDT_FSELECT_STATUS_DRILL_NO, and a yes returns E_OK with no filter.
    if (!drilled) {
        uint8_t &ask = edt__fselect_drill_question();
        if (ask) {
            ask = 0;
            const int status = edt__fselect_ask(
                edt_num, gen__nls_nlst(GEN_NLS_KEY("Drill filter cannot be applied for undrilled layers. Continue ? ")));
            if (status == EDT_FSELECT_STATUS_CANCEL)
                return EDT_FSELECT_STATUS_DRILL_NO;
            GEN_RAISE(status);
        }
        return E_OK;
    }
    // The hole callback is edt__dfilter_do, and its data is the shared stat_edt_num.
    filter_p->cb_hole = edt__dfilter_do;
    filter_p->data_hole = &stat_edt_num;
    *has_p = 1;
    return E_OK;
}

/* ---- the surface popups' status line ---- */

int edt__fselect_status_line_set(int pd, const char *text)
{
    GEN_ASSERT(L_PTR(text), EDT_FSELECT_STATUS_ARG);
    // The text goes to the label named "status_line" on page pd.
    GEN_RAISE(gui__page_set_label(pd, "status_line", text));
    return E_OK;
}

int edt__fselect_holes_resized_show(int pd, int count)
{
    char text[100];
    // Only a count of exactly 1 uses the singular; 0 shows "0 holes resized".
    if (count == 1)
        std::snprintf(text, sizeof text, "%s", gen__nls_nlst(GEN_NLS_KEY("One hole resized")));
    else
        std::snprintf(text, sizeof text, gen__nls_nlst(GEN_NLS_KEY("%d holes resized")), count);
    GEN_RAISE(edt__fselect_status_line_set(pd, text));
    return E_OK;
}
