/* dml_smd_families.cpp
 *     SMD construction, groups into families: the members of candidate
 *     groups (in quarter-turn rotations) go into the pad sort under their
 *     group numbers; after a first family pass the groups lose the features
 *     the families took. */
#include "dml_smd_build.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

/* dml__smd_sort_add_feature */
int dml__smd_sort_add_feature(int lyr, const dml_f_struc *f, int nf, int rotation, int group, int tol, int sortd)
{
    // When f is given, nf is replaced by f->ind and the caller's feature is used; otherwise
    // feature nf is fetched from the layer into own.
    dml_f_struc own;
    if (f) {
        own = *f;
        nf = f->ind;
    } else {
        GEN_RAISE(dml__f_get_any(lyr, nf, &own, __FILE__, __LINE__));
    }
    int st = E_OK;
    int type = F_TYPE(&own);
    // Surfaces and texts never enter the sort: they jump to done with st still E_OK, so the call
    // succeeds without adding anything.
    if (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT)
        goto done;
    // rotation is a single quarter-turn bit: 2, 4 and 8 give 1, 2 and 3 turns, so 8 rotates by 270
    // degrees. Any other value, such as a combined mask like 6, is rejected with
    // DML_SMD_STATUS_ARG.
    if (rotation != 1) {
        int turns = rotation == 2 ? 1 : rotation == 4 ? 2 : rotation == 8 ? 3 : -1;
        if (turns < 0) {
            // The copy is freed here only when it was fetched above, because this path returns
            // without reaching done.
            if (!f)
                dml__f_arr_free(&own, 1);
            GEN_ASSERT(rotation != rotation, DML_SMD_STATUS_ARG);
            return DML_SMD_STATUS_ARG;
        }
        mat_trans_struc t;
        // The transform is zeroed so only the angle set next is in it.
        std::memset(&t, 0, sizeof(t));
        mat__trans_set_angle(&t, 90.0 * turns);
        if ((st = dml__f_transform(&own, &t)) != E_OK)
            goto done;
    }
    {
        // Each sort record carries the feature number and its group, so families can later be
        // traced back to features and to the groups they came from.
        mat_sort_shape_struc rec;
        std::memset(&rec, 0, sizeof(rec));
        rec.id = nf;
        rec.group = group;
        // A special symbol is broken into parts, and only one that breaks into exactly one part is
        // added, with that part's shape and polarity. Zero or several parts leave the feature out
        // and still return E_OK.
        if (F_SYM_TYPE(&own) == DML_F_SYM_SPECIAL) {
            dml_f_struc *parts = nullptr;
            int num = 0;
            if ((st = dml__f_break(&own, 0, &parts, &num)) != E_OK)
                goto done;
            if (num == 1) {
                st = dml__f_to_shape(&parts[0], 0, &rec.shape);
                rec.negative = (unsigned char)F_POLARITY(&parts[0]);
            }
            if (parts) {
                dml__f_arr_free(parts, num);
                GEN_FREE(parts);
            }
            if (st != E_OK || num != 1)
                goto done;
        } else {
            if ((st = dml__f_to_shape(&own, 0, &rec.shape)) != E_OK)
                goto done;
            rec.negative = (unsigned char)F_POLARITY(&own);
        }
        st = mat__sort_add(sortd, tol, &rec);
    }
// own is released only when it was fetched here; a feature passed in by the caller stays the
// caller's to free.
done:
    if (!f)
        dml__f_arr_free(&own, 1);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__smd_groups_prune */
int dml__smd_groups_prune(int lyr, gen_ind_list_struc *groups, int num_groups, const mat_sort_family_struc *families,
                          int num_families, int min_side, int min_count, int f_count)
{
    // With no feature count there is nothing to mark, and the groups are left untouched.
    if (f_count <= 0)
        return E_OK;
    // One byte per feature number, set to 1 for every feature that any family holds.
    char *f_array = (char *)GEN_CALLOC(f_count, 1);
    GEN_ASSERT(L_PTR(f_array), DML_SMD_STATUS_ALLOC);
    int st = E_OK;
    for (int i = 0; st == E_OK && i < num_families; i++)
        for (int g = 0; st == E_OK && g < families[i].num_groups; g++)
            for (int k = 0; k < families[i].groups[g].num_keys; k++) {
                int nf = families[i].groups[g].keys[k];
                // A family key outside 0..f_count-1 ends the marking with DML_SMD_STATUS_ARG. The
                // break leaves only this loop; the st checks stop the outer ones.
                if (!GEN_CHECK(IS_BOUNDED(nf, f_count))) {
                    st = DML_SMD_STATUS_ARG;
                    break;
                }
                f_array[nf] = 1;
            }
    // Each group is compacted in place: members held by a family are dropped, the rest keep their
    // order at the front of ind, and their boxes are merged into u.
    for (int i = 0; st == E_OK && i < num_groups; i++) {
        gen_ind_list_struc &g = groups[i];
        int kept = 0;
        mat_limits_struc u = {0, 0, 0, 0};
        bool empty = true;
        for (int k = 0; st == E_OK && k < g.num; k++) {
            int nf = g.ind[k];
            // An index outside the marked range is never treated as taken, so it is fetched and
            // kept.
            if (IS_BOUNDED(nf, f_count) && f_array[nf])
                continue;
            dml_f_struc f;
            mat_limits_struc l;
            if ((st = dml__f_get_any(lyr, nf, &f, __FILE__, __LINE__)) != E_OK)
                break;
            // A failure from the limits call is caught by the loop condition after the feature is
            // freed.
            st = dml__f_limits(&f, &l);
            dml__f_arr_free(&f, 1);
            if (empty)
                u = l, empty = false;
            else
                u = {std::min(u.x_min, l.x_min), std::min(u.y_min, l.y_min), std::max(u.x_max, l.x_max),
                     std::max(u.y_max, l.y_max)};
            g.ind[kept++] = nf;
        }
        // A group is emptied (num set to 0, ind kept) when nothing remains, when its merged box is
        // narrower or lower than min_side, or when fewer than min_count members remain. For
        // example, with min_side 100, a box spanning x 0..80 is emptied. The 64-bit difference
        // keeps wide boxes from overflowing.
        bool small = empty || (int64_t)u.x_max - u.x_min < min_side || (int64_t)u.y_max - u.y_min < min_side;
        g.num = small || kept < min_count ? 0 : kept;
    }
    GEN_FREE(f_array);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__smd_group_list_free */
int dml__smd_group_list_free(gen_ind_list_struc *groups, int num_groups, int free_array)
{
    if (!groups)
        return E_OK;
    // Only lists whose magic matches are released. This lets a partly initialised array, as left
    // by a failed init in dml_smd_selected_do, be freed.
    for (int i = 0; i < num_groups; i++)
        if (groups[i].magic == IND_LIST_MAGIC)
            gen__sort_ind_list_free(&groups[i]);
    if (free_array)
        GEN_FREE(groups);
    return E_OK;
}

/* The scratch copy of one listed feature: a text, a surface or a special
 * feature becomes a square line across the middle of its box's longer
 * side; anything else stays as it is, made positive. */
static int dml_smd_selected_copy(int lyr, int nf, dml_f_struc *out)
{
    dml_f_struc f;
    GEN_RAISE(dml__f_get(lyr, nf, &f, __FILE__, __LINE__));
    int type = F_TYPE(&f);
    if (type == DML_F_TYPE_TEXT || type == DML_F_TYPE_SURFACE || F_SYM_TYPE(&f) == DML_F_SYM_SPECIAL) {
        mat_limits_struc l;
        int st = dml__f_limits(&f, &l);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(st);
        // w is the box's shorter side rounded down to even. For a box 0..300 by 0..101, w is 100
        // and the line runs from (50,50) to (250,50); a 100-wide square line along it covers the
        // box.
        int64_t bw = (int64_t)l.x_max - l.x_min, bh = (int64_t)l.y_max - l.y_min;
        int32_t w = (int32_t)(2 * (std::min(bw, bh) / 2));
        std::memset(out, 0, sizeof(*out));
        F_SET_TYPE(out, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(out, DML_F_SYM_SQUARE);
        // The square's width goes in sym. ind -1 marks the copy as a new feature, not one of the
        // layer's.
        out->sym = w;
        out->ind = -1;
        out->f.line.xs = l.x_min + w / 2;
        out->f.line.ys = l.y_min + w / 2;
        if (bw > bh) {
            out->f.line.xe = l.x_max - w / 2;
            out->f.line.ye = l.y_min + w / 2;
        } else {
            out->f.line.xe = l.x_min + w / 2;
            out->f.line.ye = l.y_max - w / 2;
        }
        return E_OK;
    }
    F_SET_POLARITY(&f, 0);
    *out = f;
    return E_OK;
}

// Puts copies of the listed features on the scratch layer, builds connectivity over it, and turns
// each net into one group of original feature numbers. On success the caller owns the group array.
static int dml_smd_selected_do(int lyr, int scratch, const gen_ind_list_struc *list, gen_ind_list_struc **groups_p,
                               int *num_p)
{
    // Copies are added in list order, so scratch item k stands for list->ind[k]; the mapping below
    // relies on this.
    for (int i = 0; i < list->num; i++) {
        dml_f_struc f;
        GEN_RAISE(dml_smd_selected_copy(lyr, list->ind[i], &f));
        int ind = -1;
        int st = dml__f_add(scratch, &f, &ind, nullptr);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(st);
    }
    int fcb = -1, num_items = 0, num_nets = 0;
    GEN_RAISE(dml_smd_fc_all.lyr_create(scratch, 0, 0, &fcb));
    GEN_RAISE(dml_smd_fc_all.get_fclist_info(fcb, 0, &num_items, &num_nets, 0));
    // With no nets the outputs stay null and zero.
    if (num_nets <= 0)
        return E_OK;
    // One index list per net, indexed by net number.
    int num_ind_lists = num_nets;
    gen_ind_list_struc *groups = (gen_ind_list_struc *)GEN_CALLOC(num_ind_lists, sizeof(*groups));
    GEN_ASSERT(L_PTR(groups), DML_SMD_STATUS_ALLOC);
    int st = E_OK;
    for (int i = 0; st == E_OK && i < num_ind_lists; i++)
        st = gen__sort_ind_list_init(&groups[i], 20, 200);
    int cursor = 0, last_step = 0;
    // Items are walked until none is left; each adds its original feature number to its net's
    // list.
    while (st == E_OK) {
        int net = -1, new_nf = -1, found = 0;
        st = dml__smd_item_next(fcb, "Construct/Selected", &cursor, &last_step, &net, &new_nf, &found);
        if (st != E_OK || !found)
            break;
        // A net or item number outside its range aborts with DML_SMD_STATUS_ARG instead of writing
        // past an array.
        if (!GEN_CHECK(IS_BOUNDED(net, num_ind_lists)) || !GEN_CHECK(IS_BOUNDED(new_nf, list->num)))
            st = DML_SMD_STATUS_ARG;
        else
            st = gen__sort_ind_list_add(&groups[net], list->ind[new_nf]);
    }
    // On failure every initialised list and the array are freed, and the outputs keep the null and
    // zero set by the caller.
    if (st != E_OK) {
        dml__smd_group_list_free(groups, num_ind_lists, 1);
        GEN_RAISE(st);
    }
    *groups_p = groups;
    *num_p = num_ind_lists;
    return E_OK;
}

/* dml__smd_selected_groups */
int dml__smd_selected_groups(int lyr, const gen_ind_list_struc *list, gen_ind_list_struc **groups_p, int *num_p)
{
    GEN_ASSERT(L_PTR(list) && L_PTR(groups_p) && L_PTR(num_p), DML_SMD_STATUS_ARG);
    *groups_p = nullptr;
    *num_p = 0;
    // An empty list gives no groups: null and zero, with E_OK.
    if (list->num <= 0)
        return E_OK;
    // The scratch layer is created under the layer's parent and deleted whatever the outcome,
    // before any error is raised.
    int parent = NULL_DID, scratch = NULL_DID;
    dml_data_arg a = DML_ARG("parent", &parent);
    GEN_RAISE(dml__data_get(lyr, &a, 1));
    GEN_RAISE(dml__data_tmp_lyr_create(parent, &scratch));
    int st = dml_smd_selected_do(lyr, scratch, list, groups_p, num_p);
    dml__data_delete_no_record(scratch);
    GEN_RAISE(st);
    return E_OK;
}

/* Group order of the sort: groups of more than three members first, by
 * ascending size, then those of three, two, one and none. */
static int64_t dml_smd_group_key(const gen_ind_list_struc &g)
{
    // For example, 5 and 4 members give keys 5 and 4, while 3, 1 and 0 members give 2147483644,
    // 2147483646 and 2147483647. Groups with equal keys keep their order under the stable sort.
    return g.num > 3 ? g.num : (int64_t)2147483647 - g.num;
}

/* Whether the job's attribute table defines the nomenclature attribute (a
 * table without it means no feature carries it). */
static int dml_smd_nomenclature_defined(int lyr, bool *defined_p)
{
    *defined_p = false;
    // atrid starts as the layer and is replaced by its attribute table. num stays -1 when the name
    // is absent.
    int atrid = lyr, num = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".nomenclature", DML_ATR_MASK_FEATURE, &num));
    *defined_p = num >= 0;
    return E_OK;
}

/* The layer's single features (all, or the selected ones, within the clip
 * box) into the pad sort outside every group; features with the
 * nomenclature attribute stay out. */
static int dml_smd_sort_add_singles(int lyr, const mat_limits_struc *clip, char sel_only, int tol, int sortd)
{
    f_filter filter;
    std::memset(&filter, 0, sizeof(filter));
    GEN_RAISE(dml__f_filter_init(&filter));
    // All-ones masks mean no area mask applies. The box filter is used only to read the first
    // area's masks and is freed at once.
    uint32_t x_mask = 0xFFFFFFFFu, y_mask = 0xFFFFFFFFu;
    if (clip) {
        int st = dml__f_filter_set_box(lyr, clip, 4, &filter);
        if (st == E_OK && filter.num_area > 0 && filter.area)
            x_mask = filter.area[0].x_mask, y_mask = filter.area[0].y_mask;
        dml__f_filter_free(&filter);
        GEN_RAISE(st);
    }
    bool nomenclature_defined = false;
    GEN_RAISE(dml_smd_nomenclature_defined(lyr, &nomenclature_defined));
    const char *frame = "Construct/Groups...";
    int count = 0, stop = 0;
    GEN_RAISE(dml__f_count(lyr, &count));
    progress_open_frame(frame, count > 0 ? count : 1, __FILE__, __LINE__, &stop);
    int cnum = 0, seen = 0, st = E_OK;
    dml_f_struc f;
    while (st == E_OK && dml__f_next(lyr, sel_only ? 1 : 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        // Progress advances once per 2000 features. A stop request turns into
        // DML_SMD_STATUS_CANCEL, which skips the current feature and ends the loop.
        if (++seen % 2000 == 0) {
            progress_step_open(frame, 2000, 1, __FILE__, __LINE__, &stop);
            progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
            if (stop)
                st = DML_SMD_STATUS_CANCEL;
        }
        bool take = st == E_OK;
        if (take && clip) {
            // The cheap mask test runs first; only features passing it get the exact clip test.
            bool masks_all = x_mask == 0xFFFFFFFFu && y_mask == 0xFFFFFFFFu;
            take = masks_all || ((f.x_mask & x_mask) && (f.y_mask & y_mask));
            take = take && dml__fclip_test(2, &f, clip, nullptr);
        }
        // The attribute lookup runs only when the table defines the attribute.
        if (take && nomenclature_defined) {
            int nomenclature = 0;
            st = dml__fatr_get_nomenclature(lyr, f.ind, &nomenclature);
            take = st == E_OK && !nomenclature;
        }
        if (take)
            st = dml__smd_sort_add_feature(lyr, &f, f.ind, 1, MAT_SORT_NO_GROUP, tol, sortd);
        dml__f_arr_free(&f, 1);
    }
    progress_frame_close(frame, __FILE__, __LINE__, nullptr);
    // A cancel goes back to the caller without being raised.
    if (st == DML_SMD_STATUS_CANCEL)
        return st;
    GEN_RAISE(st);
    return E_OK;
}

// Each rotation bit in rotations, taken in the order 1, 2, 4, 8, adds every non-empty group under
// a new group number. For example, three non-empty groups with rotations 1|4 get numbers 0 to 2
// unrotated and 3 to 5 at a half turn, leaving last_group at 5.
static int dml_smd_groups_to_pads_do(int lyr, int ref, int tol, const mat_limits_struc *clip, int rotations,
                                     gen_ind_list_struc *ind_lists, int num_ind_lists, int flags, int min_instances,
                                     int min_shapes, int in_modify_mode, int keep_existing, const dml_f_struc *tmpl,
                                     int x_off, int y_off, mat_sort_family_struc **families_p, int *num_families_p,
                                     dml_f_struc **pads_p, int *num_pads_p, int *alloc_pads_p,
                                     const uint32_t *word0, int in_select_mode, char sel_only,
                                     dml_f_online_struc *chg, int sortd)
{
    const char *frame = "Construct/Groups";
    int stop = 0, last_group = -1;
    progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
    static const int rots[4] = {1, 2, 4, 8};
    for (int r : rots) {
        if (!(rotations & r))
            continue;
        for (int i = 0; i < num_ind_lists; i++) {
            if (ind_lists[i].num <= 0)
                continue;
            last_group++;
            for (int k = 0; k < ind_lists[i].num; k++)
                GEN_RAISE(dml__smd_sort_add_feature(lyr, nullptr, ind_lists[i].ind[k], r, last_group, tol, sortd));
        }
    }
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    // With no group added, no singles are sorted and no families are made.
    if (last_group < 0)
        return E_OK;
    progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
    int st = dml_smd_sort_add_singles(lyr, clip, sel_only, tol, sortd);
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    if (st != E_OK)
        return st;
    progress_step_open(frame, 5, 0, __FILE__, __LINE__, &stop);
    // The first tolerance is half of tol, capped at 5080: tol 2540 gives 1270, and tol 20000 gives
    // 5080.
    st = mat__sort_families(sortd, std::min(tol / 2, 5080), tol, 0, families_p, num_families_p, 0);
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    GEN_RAISE(st);
    progress_step_open(frame, 3, 0, __FILE__, __LINE__, &stop);
    // flags pass unchanged only when rotations is exactly 31; otherwise bit 8 is added.
    st = dml__smd_families_place(lyr, ref, *families_p, *num_families_p, last_group, tol,
                                 rotations == 31 ? flags : flags | 8, min_instances, min_shapes, in_modify_mode,
                                 keep_existing, tmpl, x_off, y_off, pads_p, num_pads_p, alloc_pads_p, word0,
                                 in_select_mode, chg);
    progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
    if (st == DML_SMD_STATUS_CANCEL)
        return st;
    GEN_RAISE(st);
    return E_OK;
}

/* dml__smd_groups_to_pads */
int dml__smd_groups_to_pads(int lyr, int ref, int tol, const mat_limits_struc *clip, int rotations,
                            gen_ind_list_struc *ind_lists, int num_ind_lists, int flags, int min_instances,
                            int min_shapes, int in_modify_mode, int keep_existing, const dml_f_struc *tmpl, int x_off,
                            int y_off, mat_sort_family_struc **families_p, int *num_families_p, dml_f_struc **pads_p,
                            int *num_pads_p, int *alloc_pads_p, const uint32_t *word0, int in_select_mode,
                            char sel_only, dml_f_online_struc *chg)
{
    GEN_ASSERT(L_PTR(ind_lists), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(families_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_families_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(pads_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_pads_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(alloc_pads_p), DML_SMD_STATUS_ARG);
    *families_p = nullptr;
    *num_families_p = 0;
    // The caller's array is reordered in place, by dml_smd_group_key.
    if (num_ind_lists > 1)
        std::stable_sort(ind_lists, ind_lists + num_ind_lists,
                         [](const gen_ind_list_struc &a, const gen_ind_list_struc &b) {
                             return dml_smd_group_key(a) < dml_smd_group_key(b);
                         });
    gen__com_progress_show(1);
    int stop = 0, sortd = -1;
    progress_open_frame("Construct/Groups", 10, __FILE__, __LINE__, &stop);
    int st = mat__sort_open(&sortd);
    if (st == E_OK)
        st = dml_smd_groups_to_pads_do(lyr, ref, tol, clip, rotations, ind_lists, num_ind_lists, flags,
                                       min_instances, min_shapes, in_modify_mode, keep_existing, tmpl, x_off, y_off,
                                       families_p, num_families_p, pads_p, num_pads_p, alloc_pads_p, word0,
                                       in_select_mode, sel_only, chg, sortd);
    // The sort is closed whether or not the work succeeded.
    if (sortd >= 0)
        mat__sort_close(sortd);
    progress_frame_close("Construct/Groups", __FILE__, __LINE__, nullptr);
    // On failure any families already built are freed, so the caller gets none.
    if (st != E_OK && *families_p)
        mat__sort_free_families(families_p, num_families_p);
    if (st == DML_SMD_STATUS_CANCEL)
        return st;
    GEN_RAISE(st);
    return E_OK;
}
