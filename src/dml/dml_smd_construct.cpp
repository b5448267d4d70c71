/* dml_smd_construct.cpp
 *     SMD construction, the entry operations: the automatic construction of
 *     a layer (candidate groups, a first family pass, pruning and a second
 *     pass into one pad list), the construction from the selected features
 *     (optionally after a template pad) and the selection of the features
 *     that a construction would replace. */
#include "dml_smd_build.h"

#include <cstring>

static const char *const AUTO_FRAME = "Construct/Automatic";
static const char *const SEL_FRAME = "Construct/Selected";

/* A progress step of the given size; *stop_p set on cancel. */
static void dml_smd_step_open(const char *frame, int size, int *stop_p)
{
    progress_step_open(frame, size, 0, __FILE__, __LINE__, stop_p);
}
static void dml_smd_step_close(const char *frame, int *stop_p)
{
    progress_step_close(frame, 0, __FILE__, __LINE__, stop_p);
}

/* The end of a construction: the families freed, the frame closed and, on
 * a failure, the pad list freed; the status returned (a cancel untraced). */
static int dml_smd_entry_end(const char *frame, int st, mat_sort_family_struc **fam_p, int *num_fam_p,
                             dml_f_struc **pads_p, int *num_pads_p)
{
    // Runs on every exit of an entry operation, so families left by a finished or failed pass are
    // released here. The pad list is freed only on failure, so on success it passes to the caller.
    // A cancel is returned as it is, past GEN_RAISE, while any other failure is raised.
    if (*fam_p)
        mat__sort_free_families(fam_p, num_fam_p);
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    if (st != E_OK && *pads_p) {
        GEN_FREE(*pads_p);
        *pads_p = nullptr;
        *num_pads_p = 0;
    }
    if (st == DML_SMD_STATUS_CANCEL)
        return st;
    GEN_RAISE(st);
    return E_OK;
}

/* The reference layer's connectivity handle (-1 without one). */
static int dml_smd_ref_handle(int ref_lyr, int *ref_p)
{
    *ref_p = -1;
    // Without a reference layer no connectivity layer is made and the handle stays -1 for the
    // later stages.
    if (ref_lyr != NULL_DID)
        GEN_RAISE(dml_smd_fc_all.lyr_create(ref_lyr, 1, 1, ref_p));
    return E_OK;
}

// Runs four weighted stages: candidate groups, a first family pass, pruning of the groups by that
// pass's families, and a second pass. Both passes append to one pad list through the shared
// alloc_pads count. The first pass uses construct flags 6 when flags bit 0 is set, else 2, with
// min_instances 2 and min_shapes 1. The second uses flags 15 and min_shapes 3. Both run in modify
// mode at rotation mask 1, which means no quarter turn.
static int dml_smd_auto_do(int lyr, int ref, int tol, const mat_limits_struc *clip, int max_size, int min_size,
                           int flags, dml_f_struc **pads, int *num_pads, int *alloc_pads, dml_f_online_struc *chg,
                           char sel_only, gen_ind_list_struc **groups_p, int *num_groups_p,
                           mat_sort_family_struc **fam_p, int *num_fam_p)
{
    int stop = 0;
    dml_smd_step_open(AUTO_FRAME, 6, &stop);
    int st = dml__smd_find_groups(lyr, ref, tol, clip, max_size, min_size, groups_p, num_groups_p);
    // Each step is closed before its status is raised, so the frame's steps stay balanced even
    // when a stage fails.
    dml_smd_step_close(AUTO_FRAME, &stop);
    GEN_RAISE(st);
    // No candidate group is a success with an empty pad list.
    if (*num_groups_p <= 0)
        return E_OK;
    dml_smd_step_open(AUTO_FRAME, 3, &stop);
    st = dml__smd_groups_to_pads(lyr, ref, tol, clip, 1, *groups_p, *num_groups_p, (flags & 1) ? 6 : 2, 2, 1, 1, 0,
                                 nullptr, 0, 0, fam_p, num_fam_p, pads, num_pads, alloc_pads, nullptr, 0, sel_only,
                                 chg);
    dml_smd_step_close(AUTO_FRAME, &stop);
    GEN_RAISE(st);
    dml_smd_step_open(AUTO_FRAME, 1, &stop);
    int f_count = 0;
    st = dml__f_num_f(lyr, &f_count);
    if (st == E_OK)
        st = dml__smd_groups_prune(lyr, *groups_p, *num_groups_p, *fam_p, *num_fam_p, min_size, 8, f_count);
    // The first pass's families are freed whether or not pruning ran, so the second pass starts
    // with *fam_p empty and its families are the ones dml_smd_entry_end frees.
    mat__sort_free_families(fam_p, num_fam_p);
    dml_smd_step_close(AUTO_FRAME, &stop);
    GEN_RAISE(st);
    dml_smd_step_open(AUTO_FRAME, 2, &stop);
    st = dml__smd_groups_to_pads(lyr, ref, tol, clip, 1, *groups_p, *num_groups_p, 15, 2, 3, 1, 0, nullptr, 0, 0,
                                 fam_p, num_fam_p, pads, num_pads, alloc_pads, nullptr, 0, sel_only, chg);
    dml_smd_step_close(AUTO_FRAME, &stop);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__smd_construct_auto */
int dml__smd_construct_auto(int lyr, int ref_lyr, int tol, const mat_limits_struc *clip, int max_size, int min_size,
                            int unused, int flags, dml_f_struc **pads_p, int *num_pads_p, dml_f_online_struc *chg,
                            char sel_only)
{
    (void)unused;
    GEN_ASSERT(L_PTR(pads_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_pads_p), DML_SMD_STATUS_ARG);
    *pads_p = nullptr;
    *num_pads_p = 0;
    gen__com_progress_show(1);
    int stop = 0, ref = -1;
    // The 14 steps are the reference handle's 2 plus the four stages' 6, 3, 1 and 2 in
    // dml_smd_auto_do.
    progress_open_frame(AUTO_FRAME, 14, __FILE__, __LINE__, &stop);
    dml_smd_step_open(AUTO_FRAME, 2, &stop);
    // The status is carried on rather than returned, so groups and families are released in one
    // place below.
    int st = dml_smd_ref_handle(ref_lyr, &ref);
    dml_smd_step_close(AUTO_FRAME, &stop);
    gen_ind_list_struc *groups = nullptr;
    int num_groups = 0, num_fam = 0, alloc_pads = 0;
    mat_sort_family_struc *fam = nullptr;
    if (st == E_OK)
        st = dml_smd_auto_do(lyr, ref, tol, clip, max_size, min_size, flags, pads_p, num_pads_p, &alloc_pads, chg,
                             sel_only, &groups, &num_groups, &fam, &num_fam);
    // Freed even when a stage failed after the groups were found.
    if (groups)
        dml__smd_groups_free(groups, num_groups);
    return dml_smd_entry_end(AUTO_FRAME, st, &fam, &num_fam, pads_p, num_pads_p);
}

/* The layer's selected features in one index list. */
static int dml_smd_selected_list(int lyr, gen_ind_list_struc *list)
{
    // Zeroed first so the list is in a known state before the initialiser runs. On a failed add
    // the list is freed here, so the caller frees it only after success.
    std::memset(list, 0, sizeof(*list));
    GEN_RAISE(gen__sort_ind_list_init(list, 100, 10));
    int cnum = 0, nf = -1;
    while (dml__f_next_ind(lyr, 1, &cnum, nullptr, &nf)) {
        int st = gen__sort_ind_list_add(list, nf);
        if (st != E_OK) {
            gen__sort_ind_list_free(list);
            GEN_RAISE(st);
        }
    }
    return E_OK;
}

static int dml_smd_selected_do(int lyr, int ref, int tol, const mat_limits_struc *clip, int rotations, char one_group,
                               const dml_f_struc *tmpl, char sel_only, dml_f_struc **pads_p, int *num_pads_p,
                               dml_f_online_struc *chg, gen_ind_list_struc *list, gen_ind_list_struc **groups_p,
                               int *num_groups_p, mat_sort_family_struc **fam_p, int *num_fam_p)
{
    // With one_group the selected list itself is the single group, not a copy. That is why the
    // caller frees the group array only when it differs from the list.
    if (one_group) {
        *groups_p = list;
        *num_groups_p = 1;
    } else {
        GEN_RAISE(dml__smd_selected_groups(lyr, list, groups_p, num_groups_p));
    }
    int x_off = 0, y_off = 0;
    uint32_t word0 = 0;
    // A template moves the pads by its centre minus the centre of the box from
    // dml__fglobal_limits. For example, a template at (5000, 3000) with a box of x 0..4000 and y
    // 0..2000 gives offsets (3000, 2000). The sums are taken in 64 bits so two large coordinates
    // cannot overflow.
    if (tmpl) {
        // Checked before the empty case, so a template with no group passes and builds nothing.
        GEN_ASSERT(*num_groups_p <= 1, DML_SMD_STATUS_TEMPLATE);
        mat_limits_struc box;
        GEN_RAISE(dml__fglobal_limits(lyr, 1, nullptr, &box));
        x_off = (int)(tmpl->f.pad.x - ((int64_t)box.x_min + box.x_max) / 2);
        y_off = (int)(tmpl->f.pad.y - ((int64_t)box.y_min + box.y_max) / 2);
        // 0x1FFF shifted by 16 keeps bits 16 to 28 of the template's word for the new pads.
        word0 = tmpl->word & (0x1FFFu << 16);
    }
    if (*num_groups_p <= 0)
        return E_OK;
    int stop = 0, alloc_pads = 0;
    dml_smd_step_open(SEL_FRAME, 2, &stop);
    // Uses construct flags 0, min_instances 1, min_shapes 1, modify mode with keep_existing set,
    // and the caller's rotation mask. word0 is handed on only with a template.
    int st = dml__smd_groups_to_pads(lyr, ref, tol, clip, rotations, *groups_p, *num_groups_p, 0, 1, 1, 1, 1, tmpl,
                                     x_off, y_off, fam_p, num_fam_p, pads_p, num_pads_p, &alloc_pads,
                                     tmpl ? &word0 : nullptr, 0, sel_only, chg);
    dml_smd_step_close(SEL_FRAME, &stop);
    // A cancel goes back unraised so dml_smd_entry_end can return it untraced.
    if (st == DML_SMD_STATUS_CANCEL)
        return st;
    GEN_RAISE(st);
    return E_OK;
}

/* dml__smd_construct_selected */
int dml__smd_construct_selected(int lyr, int ref_lyr, int tol, const mat_limits_struc *clip, int rotations,
                                char one_group, const dml_f_struc *tmpl, char sel_only, dml_f_struc **pads_p,
                                int *num_pads_p, dml_f_online_struc *chg)
{
    GEN_ASSERT(L_PTR(pads_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_pads_p), DML_SMD_STATUS_ARG);
    *pads_p = nullptr;
    *num_pads_p = 0;
    int stop = 0, ref = -1;
    progress_open_frame(SEL_FRAME, 4, __FILE__, __LINE__, &stop);
    gen_ind_list_struc list;
    gen_ind_list_struc *groups = nullptr;
    int num_groups = 0, num_fam = 0;
    mat_sort_family_struc *fam = nullptr;
    int st = dml_smd_ref_handle(ref_lyr, &ref);
    if (st == E_OK)
        st = dml_smd_selected_list(lyr, &list);
    if (st == E_OK) {
        st = dml_smd_selected_do(lyr, ref, tol, clip, rotations, one_group, tmpl, sel_only, pads_p, num_pads_p, chg,
                                 &list, &groups, &num_groups, &fam, &num_fam);
        // The groups are freed only when they are a separate array. In the one_group case they are
        // the local list, which is freed on the next line.
        if (groups && groups != &list)
            dml__smd_group_list_free(groups, num_groups, 1);
        gen__sort_ind_list_free(&list);
    }
    return dml_smd_entry_end(SEL_FRAME, st, &fam, &num_fam, pads_p, num_pads_p);
}

/* dml__smd_select_constructible */
int dml__smd_select_constructible(int lyr, int tol, int *nsel_p, dml_f_online_struc *chg)
{
    GEN_ASSERT(L_PTR(nsel_p), DML_SMD_STATUS_ARG);
    *nsel_p = 0;
    gen_ind_list_struc list;
    GEN_RAISE(dml_smd_selected_list(lyr, &list));
    mat_sort_family_struc *fam = nullptr;
    dml_f_struc *pads = nullptr;
    int num_fam = 0, num_pads = 0, alloc_pads = 0, st = E_OK;
    // An empty selection makes no call and leaves *nsel_p at 0. Otherwise the whole selection is
    // one group, handed on with no reference (-1), no clip, no template, modify mode off and
    // select mode on, so features are selected rather than replaced.
    if (list.num > 0)
        st = dml__smd_groups_to_pads(lyr, -1, tol, nullptr, 1, &list, 1, 0, 1, 1, 0, 1, nullptr, 0, 0, &fam, &num_fam,
                                     &pads, &num_pads, &alloc_pads, nullptr, 1, 0, chg);
    gen__sort_ind_list_free(&list);
    if (fam)
        mat__sort_free_families(&fam, &num_fam);
    // Only the count is wanted, so the pads built are freed at once.
    if (pads)
        GEN_FREE(pads);
    // *nsel_p is set only after success; a cancel or a failure leaves it at 0.
    if (st == DML_SMD_STATUS_CANCEL)
        return st;
    GEN_RAISE(st);
    *nsel_p = num_pads;
    return E_OK;
}
