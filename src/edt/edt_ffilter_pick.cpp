/* edt_ffilter_pick.cpp
 *     The selection state of an editor and the single pick: clearing,
 *     counting and the limits of the selection; "sel_single_feat", which
 *     picks at a point on every affected layer (the first feature within the
 *     tolerance in index order, cycling through a pile on the work layer),
 *     and "sel_layer_feat", which names the feature by layer and index; the
 *     pile-up list and the inclusion order of component layers. */
#include "edt.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Holds one selection state per editor, indexed by the editor number. edt__fselect_state hands an
// entry out only when the editor record exists, and edt__fselect_init and edt__fselect_free reset
// it.
edt_fselect_state_struc states[EDT_MAX_EDITORS];

// Value-initialisation zeroes every field first. The pile-up is then put on no layer at position 0
// with no entries, both selection boxes are made empty, and all three cpr2 layers are set to
// NULL_DID.
edt_fselect_state_struc fresh_state()
{
    edt_fselect_state_struc s{};
    s.pile.lyrid = NULL_DID;
    s.pile.cur = 0;
    s.pile.num = 0;
    s.sel_box = MAT_LIMITS_EMPTY_INIT;
    s.sel_area_box = MAT_LIMITS_EMPTY_INIT;
    s.cpr2 = {NULL_DID, NULL_DID, NULL_DID};
    return s;
}

// A box counts as empty when either axis has its minimum above its maximum. For example, x_min 5
// with x_max 3 is empty even if the y range is valid.
bool box_empty(const mat_limits_struc &b)
{
    return b.x_min > b.x_max || b.y_min > b.y_max;
}

// An empty box is skipped, so it can never widen the union held in *to. An error from the union is
// raised.
int add_box(mat_limits_struc *to, const mat_limits_struc &b)
{
    if (!box_empty(b))
        GEN_RAISE(mat__trans_limits_union(&b, to));
    return E_OK;
}

// The text is translated and shown through the display window routines. When those routines or
// their message entry are absent, nothing is shown and E_OK is returned.
int message(int edt_num, const char *text)
{
    const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
    if (w && w->message)
        GEN_RAISE(w->message(edt_num, gen__nls_nlst(text)));
    return E_OK;
}

/* The selected flag of a feature. */
int is_selected(int lyrid, int f_ind, int *selected)
{
    // The data model's byte flag is reduced to 0 or 1.
    uint8_t sel = 0;
    GEN_RAISE(dml__f_is_selected(lyrid, f_ind, &sel));
    *selected = sel ? 1 : 0;
    return E_OK;
}

int feat_limits(int lyrid, int f_ind, mat_limits_struc *box)
{
    // The feature is freed before the status of dml__f_limits is raised, so a failed limits call
    // still releases it.
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
    const int status = dml__f_limits(&f, box);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* The D-code of a feature. */
int dcode_of(int lyrid, int f_ind, int *dcode)
{
    // The D-code is read before the feature is freed; callers treat D-code 0 as a feature to skip.
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
    *dcode = F_DCODE(&f);
    dml__f_arr_free(&f, 1);
    return E_OK;
}

/* The search at a point from a start, keeping only features that pass a
 * test; the next start follows each rejected find. */
template <class T> int search_from(int edt_num, int lyrid, int x, int y, int tol, int start, T keep, int *f_ind_p)
{
    *f_ind_p = -1;
    // Each round searches from start. When the found feature fails keep, the next round begins
    // after that index. For example, with hits 3 and 7 where 3 is rejected: start 0 finds 3, start
    // becomes 4, and 7 is returned. *f_ind_p stays -1 when the search finds nothing or start
    // reaches the feature count.
    int num_f = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num_f));
    while (start < num_f) {
        int ind = -1;
        GEN_RAISE(edt__ffilter_search_at(edt_num, lyrid, x, y, tol, start, &ind));
        if (ind < 0)
            return E_OK;
        bool ok = false;
        GEN_RAISE(keep(ind, &ok));
        if (ok) {
            *f_ind_p = ind;
            return E_OK;
        }
        start = ind + 1;
    }
    return E_OK;
}

/* The display condition of a hit: the layer has a display slot or the
 * selection shows on all layers. */
int counts(int edt_num, int lyrid, int *yes)
{
    // A hit counts for redraw and description only when the layer has a display slot or the
    // options show the selection on all layers.
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    GEN_ASSERT(L_PTR(o), EDT_FFILTER_STATUS_ARG);
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, edt__lyr_to_cad(lyrid), &slot));
    *yes = slot >= 0 || o->display_mode == FFILTER_SEL_DISPLAY_ALL;
    return E_OK;
}

/* ---- pile-up collection and the inclusion order ---- */

int pileup_collect(int edt_num, edt_fselect_state_struc *st, int lyrid, int x, int y, int tol, int dcode_only,
                   int *found_p, int *f_ind_p)
{
    *found_p = 0;
    // The pile position from before this call is kept. It is restored when nothing is collected or
    // when the popup overflows, with -1 turned into 0.
    const int kept = st->pile.cur;
    st->pile.num = 0;
    // A position of -1 marks "no hit yet"; the first hit overwrites it.
    st->pile.cur = -1;
    int start = 0, num_f = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num_f));
    // Collects hits in index order, at most EDT_PILE_MAX of them. With dcode_only, features of
    // D-code 0 are passed over. Without it, d stays 1, so every hit is kept.
    while (start < num_f && st->pile.num < EDT_PILE_MAX) {
        int ind = -1;
        GEN_RAISE(search_from(edt_num, lyrid, x, y, tol, start,
                              [&](int i, bool *ok) {
                                  int d = 1;
                                  if (dcode_only)
                                      GEN_RAISE(dcode_of(lyrid, i, &d));
                                  *ok = d != 0;
                                  return E_OK;
                              },
                              &ind));
        if (ind < 0)
            break;
        // Only the first hit records the pile's layer, point and current index.
        if (st->pile.num == 0) {
            st->pile.lyrid = lyrid;
            st->pile.cur = ind;
            st->pile.x = x;
            st->pile.y = y;
        }
        st->pile.ind[st->pile.num++] = ind;
        start = ind + 1;
    }
    // The list goes to the pile-up display even when it is empty.
    GEN_RAISE(edt__gdi_pileup_set(edt_num, lyrid, st->pile.ind, st->pile.num));
    // On overflow the pile-up is abandoned: pick_next selects cyclically from the restored
    // position, and its result replaces the collected one.
    if (st->pile.num > 0 && edt__gdi_pileup_overflow(edt_num)) {
        st->pile.cur = kept == -1 ? 0 : kept;
        GEN_RAISE(edt__ffilter_pick_next(edt_num, lyrid, x, y, tol, 1, 0, found_p, f_ind_p));
        return E_OK;
    }
    // The popup opens only for two or more hits, and only when the editor has a page and a main
    // drawing area.
    if (st->pile.num >= 2) {
        const edt_struc *edt = edt__data_rec(edt_num);
        if (edt && edt->page >= 0 && edt->main_da[0].gd >= 0)
            GEN_RAISE(edt__gdi_pileup_show(edt_num, x, y));
    }
    if (st->pile.num == 0) {
        st->pile.cur = kept == -1 ? 0 : kept;
        return E_OK;
    }
    *found_p = 1;
    *f_ind_p = st->pile.ind[0];
    return E_OK;
}

/* edt__ffilter_inclusion_cmp: higher score first, then the lower index. */
struct cand {
    // The feature's index on the layer.
    int ind;
    // The number of other candidates whose shapes contain this one.
    int score;
};

// Collects every hit with a non-zero D-code and ranks each by how many other hits contain it. For
// example, a pad inside two surfaces scores 2 and comes first; ties go to the lower index. A
// cyclic pick on the same layer then moves past the remembered feature.
int pick_inclusion(int edt_num, edt_fselect_state_struc *st, int lyrid, int x, int y, int tol, int cyclic,
                   int unselect, int *found_p, int *f_ind_p)
{
    *found_p = 0;
    std::vector<cand> c;
    int start = 0, num_f = 0;
    GEN_RAISE(dml__f_num_f(lyrid, &num_f));
    while (start < num_f) {
        int ind = -1;
        GEN_RAISE(search_from(edt_num, lyrid, x, y, tol, start,
                              [&](int i, bool *ok) {
                                  int d = 0;
                                  GEN_RAISE(dcode_of(lyrid, i, &d));
                                  *ok = d != 0;
                                  return E_OK;
                              },
                              &ind));
        if (ind < 0)
            break;
        const int num_found = (int)c.size();
        // The check comes before the push, so at most EDT_MAX_SELECTED_NUM candidates are kept.
        GEN_ASSERT(num_found < EDT_MAX_SELECTED_NUM, EDT_FFILTER_STATUS_ARG);
        c.push_back({ind, 0});
        start = ind + 1;
    }
    if (c.empty())
        return E_OK;
    std::vector<mat_shape_struc> shapes(c.size());
    std::vector<dml_f_struc> feats(c.size());
    for (size_t i = 0; i < c.size(); i++)
        GEN_RAISE(dml__f_get(lyrid, c[i].ind, &feats[i], __FILE__, __LINE__));
    int status = E_OK;
    // Shape building and the pair loop stop at the first failure. The features are freed before
    // that status is raised.
    for (size_t i = 0; i < c.size() && status == E_OK; i++)
        status = dml__f_to_shape(&feats[i], 0, &shapes[i]);
    // Each unordered pair is compared once, with d.dist preset before every call. Only the
    // contained shape of the pair gains a point: case 1_IN_2 means shapes[i] lies in shapes[j].
    for (size_t i = 1; i < c.size() && status == E_OK; i++)
        for (size_t j = 0; j < i && status == E_OK; j++) {
            mat_dist_struc d{};
            d.dist = 10;
            status = mat__dist_shapes(&shapes[i], &shapes[j], &d, DIST_MODE_FULL_BOUNDED);
            if (d.inclusion == MAT_DIST_INC_1_IN_2)
                c[i].score++;
            else if (d.inclusion == MAT_DIST_INC_2_IN_1)
                c[j].score++;
        }
    dml__f_arr_free(feats.data(), (int)feats.size());
    GEN_RAISE(status);
    std::sort(c.begin(), c.end(), [](const cand &a, const cand &b) {
        return a.score != b.score ? a.score > b.score : a.ind < b.ind;
    });
    // Here r is pile.cur only when the pile is on this layer, and a non-cyclic pick resets it to
    // 0. pile.cur holds a feature index here, not a position.
    int r = 0;
    if (st->pile.lyrid == lyrid) {
        if (!cyclic)
            st->pile.cur = 0;
        r = st->pile.cur;
    }
    size_t pick = 0;
    // The pick is the candidate after the one whose index equals r. When r is not a candidate, or
    // is the last one, the pick wraps to the first. For example, with sorted indices 9, 4, 6: r 4
    // gives 6, and r 6 gives 9.
    for (size_t i = 0; i + 1 < c.size(); i++)
        if (c[i].ind == r) {
            pick = i + 1;
            break;
        }
    *found_p = 1;
    *f_ind_p = c[pick].ind;
    int work = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 0, &work));
    // Only a select on the work layer remembers the pick, so the next cyclic click moves on from
    // it.
    if (!unselect && edt__lyr_to_rlq(work) == lyrid) {
        st->pile.lyrid = lyrid;
        st->pile.cur = *f_ind_p;
    }
    return E_OK;
}

/* The pick on one layer; *select may turn round with shift. */
int pick_on(int edt_num, edt_fselect_state_struc *st, int lyrid, int num_aff, int *select, int cyclic, int x, int y,
            int tol, int shift, int *found_p, int *f_ind_p)
{
    // Chooses how one layer is picked. On component layers, numeric order uses pick_next. Popup
    // order with a single affected layer uses a D-code-limited pile-up, and any other order uses
    // the inclusion order. On other layers, a single affected layer with feature_select 1, or
    // measurement mode 1, uses a full pile-up; everything else uses pick_next.
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    GEN_ASSERT(L_PTR(o), EDT_FFILTER_STATUS_ARG);
    const edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
    const bool measuring = m && m->mode == 1;
    int comp = 0;
    GEN_RAISE(edt__ffilter_is_comp_lyr(lyrid, &comp));
    bool may_turn = false;
    if (comp) {
        if (o->components_order == FFILTER_ORDER_NUM) {
            GEN_RAISE(edt__ffilter_pick_next(edt_num, lyrid, x, y, tol, cyclic, !*select, found_p, f_ind_p));
        } else if (o->components_order == FFILTER_ORDER_POPUP && num_aff == 1) {
            GEN_RAISE(pileup_collect(edt_num, st, lyrid, x, y, tol, 1, found_p, f_ind_p));
            may_turn = true;
        } else {
            GEN_RAISE(pick_inclusion(edt_num, st, lyrid, x, y, tol, cyclic, !*select, found_p, f_ind_p));
            may_turn = true;
        }
    } else if ((num_aff == 1 && o->feature_select == 1) || measuring) {
        GEN_RAISE(pileup_collect(edt_num, st, lyrid, x, y, tol, 0, found_p, f_ind_p));
        may_turn = true;
    } else {
        GEN_RAISE(edt__ffilter_pick_next(edt_num, lyrid, x, y, tol, cyclic, !*select, found_p, f_ind_p));
    }
    // With shift, pile-up and inclusion picks follow the hit's state: a selected hit is unselected
    // and an unselected one is selected. *select is the caller's variable, so the new operation
    // also applies to the layers picked after this one.
    if (may_turn && shift && *found_p) {
        int sel = 0;
        GEN_RAISE(is_selected(lyrid, *f_ind_p, &sel));
        *select = sel ? 0 : 1;
    }
    return E_OK;
}

/* Runs "sel_layer_feat" for a feature picked with the pile-up or for the
 * measurement, so that the journal names it. */
int cmd_sel_layer_feat(int edt_num, int lyrid, int select, int index)
{
    // The command names the layer by the name of its CAD id.
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__data_get_name(edt__lyr_to_cad(lyrid), name));
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    // The "operation" option is 0 for select and 1 for unselect. The index is passed as given; the
    // caller adds 1 to the feature or component number.
    if (w && w->set_args)
        GEN_RAISE(w->set_args(edt_num, "sel_layer_feat", 3, "operation", EDT_ARG_OPTION, select ? 0 : 1, "layer",
                              EDT_ARG_TEXT, name, "index", EDT_ARG_INT, index));
    // The command runs by name even when no set_args routine exists.
    GEN_RAISE(edt__gdi_comm(edt_num, "sel_layer_feat"));
    return E_OK;
}

} // namespace

bool edt__fselect_step_open(const char *frame, int lyrid)
{
    // snprintf truncates the title if the layer name leaves no room.
    char name[LEN_NAME + 1] = "", text[LEN_NAME + 40];
    dml__data_get_name(edt__lyr_to_cad(lyrid), name);
    std::snprintf(text, sizeof(text), gen__nls_nlst("Processing layer - %s"), name);
    gen__com_progress_title(text);
    int stop = 0;
    // A stop request reported by the progress step is returned as true; callers treat it as a
    // cancel.
    progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
    return stop != 0;
}

bool edt__fselect_step_close(const char *frame)
{
    int stop = 0;
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    return stop != 0;
}

// Returns null when edt__data_rec has no record for the editor number.
edt_fselect_state_struc *edt__fselect_state(int edt_num)
{
    if (edt__data_rec(edt_num) == nullptr)
        return nullptr;
    return &states[edt_num];
}

int edt__fselect_init(int edt_num)
{
    // The state is overwritten without releasing anything; edt__fselect_free is the path that
    // deletes the cpr2 drill layer.
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    states[edt_num] = fresh_state();
    return E_OK;
}

int edt__fselect_free(int edt_num)
{
    GEN_ASSERT(edt_num >= 0 && edt_num < EDT_MAX_EDITORS, EDT_FSELECT_STATUS_ARG);
    edt_fselect_state_struc &st = states[edt_num];
    int status = E_OK;
    // The drill layer is deleted only while its id still names a layer. The state is reset before
    // the delete status is raised, so it is fresh even on failure.
    if (st.cpr2.drill_lyr != NULL_DID && IS_LYR(st.cpr2.drill_lyr))
        status = dml__data_delete(st.cpr2.drill_lyr);
    st = fresh_state();
    GEN_RAISE(status);
    return E_OK;
}

/* ---- the selection state ---- */

/* edt__fselect_clear
 *     Unselects one layer (mapped to its partner) when forced or when the
 *     selection options clear after an operation, or every layer of the
 *     editor's table; redraws the selection when asked. */
int edt__fselect_clear(int edt_num, int lyrid, int redraw, int force)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FSELECT_STATUS_ARG);
    // With NULL_DID every layer of the editor's table is cleared with redraw 0, so the selection
    // is drawn once at the end.
    if (lyrid == NULL_DID) {
        for (int i = 0; i < edt->num_lyrs; i++)
            GEN_RAISE(edt__fselect_clear(edt_num, edt->lyrs[i].lyrid, 0, force));
        if (redraw)
            GEN_RAISE(edt__gdisp_draw_selected(edt_num));
        return E_OK;
    }
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    GEN_ASSERT(L_PTR(o), EDT_FSELECT_STATUS_ARG);
    // The layer is mapped to its partner, and ids that are not layers are ignored.
    const int id = edt__lyr_to_rlq(lyrid);
    if (!IS_LYR(id))
        return E_OK;
    int count = 0;
    GEN_RAISE(dml__f_num_select(id, &count));
    // Unselects only when something is selected and either force is set or the options clear after
    // an operation.
    if (count > 0 && (force || o->clear_mode == FFILTER_SEL_CLEAR_AFTER))
        GEN_RAISE(dml__f_unselect_all(id));
    // A selected layer is redrawn even when the clear mode left its selection in place.
    if (redraw && count > 0)
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    return E_OK;
}

int edt__fselect_count(int edt_num, int *num_select)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (num_select), EDT_FSELECT_STATUS_ARG);
    *num_select = 0;
    // Each table layer is mapped to its partner before its selected features are counted.
    for (int i = 0; i < edt->num_lyrs; i++) {
        const int id = edt__lyr_to_rlq(edt->lyrs[i].lyrid);
        if (!IS_LYR(id))
            continue;
        int n = 0;
        GEN_RAISE(dml__f_num_select(id, &n));
        *num_select += n;
    }
    return E_OK;
}

int edt__fselect_count_mode(int edt_num, int lyrid, int wanted, int *find_mode, int *num_select_p)
{
    GEN_ASSERT(L_PTR (find_mode) && L_PTR (num_select_p), EDT_FSELECT_STATUS_ARG);
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_FSELECT_STATUS_ARG);
    *num_select_p = 0;
    const int id = edt__lyr_to_rlq(lyrid);
    if (IS_LYR(id))
        GEN_RAISE(dml__f_num_select(id, num_select_p));
    *find_mode = *num_select_p >= 1 || wanted > 0 ? 1 : 0;
    return E_OK;
}

/* edt__fselect_limits
 *     The box an operation on the affected layers would touch: the selected
 *     features when any is selected in the editor, else all features. */
int edt__fselect_limits(int edt_num, mat_limits_struc *limits_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (limits_p), EDT_FSELECT_STATUS_ARG);
    *limits_p = MAT_LIMITS_EMPTY_INIT;
    int total = 0;
    GEN_RAISE(edt__fselect_count(edt_num, &total));
    int num = 0, lyrid = NULL_DID;
    // The editor-wide count is passed as wanted. When anything is selected, layers without a
    // selection add nothing; when nothing is, every affected layer adds the box of all its
    // features.
    while (edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
        int mode = 0, count = 0;
        GEN_RAISE(edt__fselect_count_mode(edt_num, lyrid, total, &mode, &count));
        if (mode == 1 && count == 0)
            continue;
        mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
        GEN_RAISE(dml__fglobal_limits(lyrid, mode, nullptr, &box));
        GEN_RAISE(add_box(limits_p, box));
    }
    return E_OK;
}

/* ---- picks ---- */

int edt__ffilter_search_at(int edt_num, int lyrid, int x, int y, int tol, int start, int *f_ind_p)
{
    const edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (f_ind_p), EDT_FFILTER_STATUS_ARG);
    *f_ind_p = -1;
    int fx = 0, fy = 0, d = 0;
    // A centre snap within tol from feature start, on the layer only. The snap point and distance
    // are discarded, and -1 remains unless the snap reports a feature.
    GEN_RAISE(dml__fsnap_nearest(x, y, lyrid, nullptr, DML_FSNAP_CENTER, edt->text_display, tol, nullptr, 1, start,
                                 -1, f_ind_p, &fx, &fy, &d));
    return E_OK;
}

/* edt__ffilter_pick_next
 *     The next feature at the point that the operation changes; on the work
 *     layer a cyclic select starts where the last one stopped and wraps
 *     round once. */
int edt__ffilter_pick_next(int edt_num, int lyrid, int x, int y, int tol, int cyclic, int unselect, int *found_p,
                           int *f_ind_p)
{
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (found_p) && L_PTR (f_ind_p), EDT_FFILTER_STATUS_ARG);
    *found_p = 0;
    *f_ind_p = -1;
    int work = NULL_DID;
    GEN_RAISE(edt__lyr_work_lyr(edt_num, 0, &work));
    work = edt__lyr_to_rlq(work);
    int start = 0;
    bool cycles = false;
    // On the work layer, a cyclic select resumes at the stored position (at least 0), or moves the
    // pile to the work layer at 0. Any other pick on the work layer resets the position to 0.
    if (lyrid == work) {
        if (!unselect && cyclic) {
            if (st->pile.lyrid == work) {
                start = std::max(st->pile.cur, 0);
            } else {
                st->pile.lyrid = work;
                st->pile.cur = 0;
            }
            cycles = true;
        } else {
            st->pile.cur = 0;
        }
    }
    // Unselect looks for selected hits and select for unselected ones, so a pick never lands on a
    // feature it would not change.
    auto changes = [&](int i, bool *ok) {
        int sel = 0;
        GEN_RAISE(is_selected(lyrid, i, &sel));
        *ok = unselect ? sel != 0 : sel == 0;
        return E_OK;
    };
    int ind = -1;
    GEN_RAISE(search_from(edt_num, lyrid, x, y, tol, start, changes, &ind));
    // The wrap-around runs once. For example, with unselected hits 2 and 5 and a stored position
    // of 6, the first search finds nothing and the second, from 0, finds 2.
    if (ind < 0 && cycles && start > 0)
        GEN_RAISE(search_from(edt_num, lyrid, x, y, tol, 0, changes, &ind));
    if (ind < 0)
        return E_OK;
    *found_p = 1;
    *f_ind_p = ind;
    if (!unselect && lyrid == work) {
        st->pile.lyrid = work;
        // Storing ind + 1 makes the next cyclic click begin after this feature.
        st->pile.cur = ind + 1;
    }
    return E_OK;
}

/* edt__ffilter_sel_single
 *     Picks at a point on every affected layer, the work layer first: at
 *     most one feature per layer is selected or unselected; with the pile-up
 *     option or the feature measurement the hit is named by
 *     "sel_layer_feat" instead. */
int edt__ffilter_sel_single(int edt_num, int select, int cyclic, int x, int y, int tol, int shift)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    edt_fselect_state_struc *st = edt__fselect_state(edt_num);
    mat_limits_struc change = MAT_LIMITS_EMPTY_INIT;
    // The selection box of the previous pick is emptied.
    st->sel_box = MAT_LIMITS_EMPTY_INIT;
    int num_aff = 0;
    GEN_RAISE(edt__lyr_affected_next_v(edt_num, &num_aff));
    // Without an affected layer the pick fails with EDT_FFILTER_STATUS_NO_LYR.
    if (num_aff == 0) {
        GEN_TRACE();
        return EDT_FFILTER_STATUS_NO_LYR;
    }
    const edt_eda_page_struc *eda_page = edt__eda_page(edt_num);
    GEN_ASSERT(L_PTR(eda_page), EDT_FFILTER_STATUS_ARG);
    const edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
    const bool measuring = m && m->mode == 1;
    GEN_RAISE(gen__com_progress_show(1));
    int hits = 0, hit_lyr = NULL_DID, hit_ind = -1;
    bool cancelled = false;
    int status = E_OK;
    {
        const char *frame_name = "Single feature selection ...";
        gen_progress_frame frame(frame_name, num_aff);
        int num = 0, lyrid = NULL_DID;
        // The loop ends on the first error. That status is raised only after the progress frame
        // goes out of scope.
        while (status == E_OK && edt__lyr_affected_next(edt_num, &num, 1, &lyrid)) {
            const char *text = frame_name;
            // A stop request at step opening closes the step and cancels the rest.
            if (edt__fselect_step_open(text, lyrid)) {
                edt__fselect_step_close(text);
                cancelled = true;
                break;
            }
            int found = 0, ind = -1;
            status = pick_on(edt_num, st, lyrid, num_aff, &select, cyclic, x, y, tol, shift, &found, &ind);
            // A layer without a hit, or with an error, closes its step. The loop then moves to the
            // next layer unless cancelled, and the while condition ends it on an error.
            if (status != E_OK || !found) {
                if (edt__fselect_step_close(text))
                    cancelled = true;
                if (cancelled)
                    break;
                continue;
            }
            // In pile-up or measurement mode, the hit is not selected here; it goes to the
            // journalled command. A component layer's hit is renumbered by its component number,
            // and measurement stops after the first layer with a hit.
            if (edt__ffilter_pileup_on(edt_num) == 1 || measuring) {
                edt_measure_struc *mm = edt__gdi_measure_rec(edt_num);
                if (mm)
                    mm->last_picked = ind;
                int comp = 0, index = ind;
                status = edt__ffilter_is_comp_lyr(lyrid, &comp);
                if (status == E_OK && comp)
                    status = dml__eda_get_f_comp_num(lyrid, ind, &index);
                if (status == E_OK)
                    status = cmd_sel_layer_feat(edt_num, lyrid, select, index + 1);
                if (edt__fselect_step_close(text))
                    cancelled = true;
                if (measuring || cancelled)
                    break;
                continue;
            }
            int inactive = 0;
            // Pages limited to placed components leave out features of components that do not take
            // part.
            if (eda_page->use_placed_comp_only) {
                status = edt__ffilter_comp_inactive(edt_num, lyrid, ind, &inactive);
                if (status != E_OK || inactive) {
                    if (edt__fselect_step_close(text))
                        cancelled = true;
                    if (cancelled)
                        break;
                    continue;
                }
            }
            // Every selected hit updates hit_lyr and hit_ind. Only hits that pass counts are
            // tallied and have their box added to change.
            status = dml__f_select(lyrid, ind, select);
            int yes = 0;
            if (status == E_OK)
                status = counts(edt_num, lyrid, &yes);
            if (status == E_OK && yes) {
                hits++;
                mat_limits_struc b = MAT_LIMITS_EMPTY_INIT;
                status = feat_limits(lyrid, ind, &b);
                if (status == E_OK)
                    status = add_box(&change, b);
            }
            hit_lyr = lyrid;
            hit_ind = ind;
            if (edt__fselect_step_close(text)) {
                cancelled = true;
                break;
            }
        }
    }
    GEN_RAISE(status);
    // A cancel still redraws, since earlier layers may already have changed, and then returns
    // EDT_FFILTER_STATUS_CANCEL.
    if (cancelled) {
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
        return EDT_FFILTER_STATUS_CANCEL;
    }
    if (hits > 0)
        GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    // The feature is described only when exactly one counted hit was selected; it is the feature
    // of the last layer that was selected.
    if (hits == 1 && select)
        GEN_RAISE(edt__ffilter_single_info(edt_num, hit_lyr, hit_ind));
    // The overflow message appears only when the pile filled to EDT_PILE_MAX and the display
    // reports an overflow.
    if (st->pile.num >= EDT_PILE_MAX && edt__gdi_pileup_overflow(edt_num))
        GEN_RAISE(message(edt_num, "Too many features to display in pile-up popup"));
    return E_OK;
}

/* edt__ffilter_sel_layer_feat
 *     Selects or unselects one feature (a component on a component layer)
 *     named by layer and index from 0, then redraws and describes it. */
int edt__ffilter_sel_layer_feat(int edt_num, int select, int lyrid, int index)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(lyrid != NULL_DID && L_PTR (edt), EDT_FFILTER_STATUS_ARG);
    const int id = edt__lyr_to_rlq(lyrid);
    int allowed = 0;
    GEN_RAISE(edt__lyr_allowed(edt_num, edt__lyr_to_cad(id), &allowed));
    // A layer the editor does not allow fails with status 139003 and a trace.
    if (!allowed) {
        GEN_TRACE();
        return 139003;
    }
    // The layer is read into the editor before its feature is selected.
    GEN_RAISE(edt__db_lyr_read(edt_num, id));
    int comp = 0;
    GEN_RAISE(edt__ffilter_is_comp_lyr(id, &comp));
    int f_ind = index;
    if (comp) {
        /* a component's feature is found through the data model's
         * components of the side */
        int num_f = 0;
        GEN_RAISE(dml__f_num_f(id, &num_f));
        f_ind = -1;
        // On a component layer, index is a component number. The first feature whose component
        // number matches is used, and lookup errors for single features are passed over. No match
        // fails the assertion.
        for (int i = 0; i < num_f && f_ind < 0; i++) {
            int c = -1;
            if (dml__eda_get_f_comp_num(id, i, &c) == E_OK && c == index)
                f_ind = i;
        }
        GEN_ASSERT(f_ind >= 0, EDT_FFILTER_STATUS_ARG);
    }
    GEN_RAISE(dml__f_select(id, f_ind, select));
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    GEN_ASSERT(L_PTR(o), EDT_FFILTER_STATUS_ARG);
    int slot = -1;
    GEN_RAISE(edt__lyr_disp_lyr_of(edt_num, edt__lyr_to_cad(id), &slot));
    // With the layers display mode and no display slot, the feature stays selected but is neither
    // redrawn nor described.
    if (slot < 0 && o->display_mode == FFILTER_SEL_DISPLAY_LAYERS)
        return E_OK;
    GEN_RAISE(edt__gdisp_draw_selected(edt_num));
    GEN_RAISE(edt__ffilter_single_info(edt_num, id, f_ind));
    return E_OK;
}

/* edt__ffilter_single_info
 *     The description of one feature in the message line; a component's
 *     information on a component layer. */
int edt__ffilter_single_info(int edt_num, int lyrid, int index)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_FFILTER_STATUS_ARG);
    int comp = 0;
    GEN_RAISE(edt__ffilter_is_comp_lyr(lyrid, &comp));
    // Component layers get the component's information and nothing else.
    if (comp) {
        GEN_RAISE(edt__eda_feat_comp_info(edt_num, lyrid, index, nullptr));
        return E_OK;
    }
    dml_f_struc f{};
    GEN_RAISE(dml__f_get(lyrid, index, &f, __FILE__, __LINE__));
    // The feature is freed before the prompt's status is raised.
    int status = edt__mess_feat_prompt(edt_num, edt__lyr_to_cad(lyrid), &f, 1, 0);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    GEN_RAISE(edt__compxtr_disp_pad_attr(edt_num));
    /* a picked text fills an open Change Text Popup */
    GEN_RAISE(edt__fselect_change_txt_from_f(edt_num, lyrid, index));
    return E_OK;
}

int edt__ffilter_pileup_on(int edt_num)
{
    const ffilter_sel_opts_struc *o = edt__ffilter_sel_opts(edt_num);
    if (o == nullptr)
        return 0;
    int work = NULL_DID;
    // Without options or a work layer, the pile-up counts as off.
    if (edt__lyr_work_lyr(edt_num, 0, &work) != E_OK || work == NULL_DID)
        return 0;
    int comp = 0;
    const int status = edt__ffilter_is_comp_lyr(edt__lyr_to_rlq(work), &comp);
    // A failed component check returns its own status in place of 0 or 1.
    if (status != E_OK)
        return status;
    // A component work layer follows the components order; any other work layer follows
    // feature_select.
    return comp ? (o->components_order == FFILTER_ORDER_POPUP ? 1 : 0) : (o->feature_select == 1 ? 1 : 0);
}

int edt__ffilter_is_comp_lyr(int lyrid, int *is_comp_p)
{
    GEN_ASSERT(L_PTR(is_comp_p), 128001);
    *is_comp_p = 0;
    if (lyrid == NULL_DID)
        return E_OK;
    int side = 0;
    // A non-zero component side marks a component layer.
    GEN_RAISE(dml__eda_get_lyr_comp(lyrid, &side));
    *is_comp_p = side != 0 ? 1 : 0;
    return E_OK;
}

/* edt__ffilter_comp_inactive
 *     Set when the feature of a component layer (CAD or parts library) of
 *     either side belongs to a component that does not take part. */
int edt__ffilter_comp_inactive(int edt_num, int lyrid, int f_ind, int *inactive_p)
{
    GEN_ASSERT(L_PTR (inactive_p), EDT_FFILTER_STATUS_ARG);
    *inactive_p = 0;
    int stpid = NULL_DID, edaid = NULL_DID;
    GEN_RAISE(edt__data_stpid(edt_num, &stpid));
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    // Four layers are checked: each side with modes 1 and 2. The first that equals lyrid decides
    // from its component's activity; with no match, or no EDA data, the result stays 0.
    for (int side = 0; side < 2; side++)
        for (int mode = 1; mode <= 2; mode++) {
            int comp_lyr = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, mode, &comp_lyr));
            if (comp_lyr == NULL_DID || comp_lyr != lyrid)
                continue;
            int comp = -1, active = 1;
            GEN_RAISE(dml__eda_get_f_comp_num(lyrid, f_ind, &comp));
            GEN_RAISE(dml__eda_is_comp_active(edaid, side, comp, &active));
            *inactive_p = active ? 0 : 1;
            return E_OK;
        }
    return E_OK;
}
