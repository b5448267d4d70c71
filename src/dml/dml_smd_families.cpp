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
    dml_f_struc own;
    if (f) {
        own = *f;
        nf = f->ind;
    } else {
        GEN_RAISE(dml__f_get_any(lyr, nf, &own, __FILE__, __LINE__));
    }
    int st = E_OK;
    int type = F_TYPE(&own);
    if (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT)
        goto done;
    if (rotation != 1) {
        int turns = rotation == 2 ? 1 : rotation == 4 ? 2 : rotation == 8 ? 3 : -1;
        if (turns < 0) {
            if (!f)
                dml__f_arr_free(&own, 1);
            GEN_ASSERT(rotation != rotation, DML_SMD_STATUS_ARG);
            return DML_SMD_STATUS_ARG;
        }
        mat_trans_struc t;
        std::memset(&t, 0, sizeof(t));
        mat__trans_set_angle(&t, 90.0 * turns);
        if ((st = dml__f_transform(&own, &t)) != E_OK)
            goto done;
    }
    {
        mat_sort_shape_struc rec;
        std::memset(&rec, 0, sizeof(rec));
        rec.id = nf;
        rec.group = group;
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
    if (f_count <= 0)
        return E_OK;
    char *f_array = (char *)GEN_CALLOC(f_count, 1);
    GEN_ASSERT(L_PTR(f_array), DML_SMD_STATUS_ALLOC);
    int st = E_OK;
    for (int i = 0; st == E_OK && i < num_families; i++)
        for (int g = 0; st == E_OK && g < families[i].num_groups; g++)
            for (int k = 0; k < families[i].groups[g].num_keys; k++) {
                int nf = families[i].groups[g].keys[k];
                if (!GEN_CHECK(IS_BOUNDED(nf, f_count))) {
                    st = DML_SMD_STATUS_ARG;
                    break;
                }
                f_array[nf] = 1;
            }
    for (int i = 0; st == E_OK && i < num_groups; i++) {
        gen_ind_list_struc &g = groups[i];
        int kept = 0;
        mat_limits_struc u = {0, 0, 0, 0};
        bool empty = true;
        for (int k = 0; st == E_OK && k < g.num; k++) {
            int nf = g.ind[k];
            if (IS_BOUNDED(nf, f_count) && f_array[nf])
                continue;
            dml_f_struc f;
            mat_limits_struc l;
            if ((st = dml__f_get_any(lyr, nf, &f, __FILE__, __LINE__)) != E_OK)
                break;
            st = dml__f_limits(&f, &l);
            dml__f_arr_free(&f, 1);
            if (empty)
                u = l, empty = false;
            else
                u = {std::min(u.x_min, l.x_min), std::min(u.y_min, l.y_min), std::max(u.x_max, l.x_max),
                     std::max(u.y_max, l.y_max)};
            g.ind[kept++] = nf;
        }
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
        int64_t bw = (int64_t)l.x_max - l.x_min, bh = (int64_t)l.y_max - l.y_min;
        int32_t w = (int32_t)(2 * (std::min(bw, bh) / 2));
        std::memset(out, 0, sizeof(*out));
        F_SET_TYPE(out, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(out, DML_F_SYM_SQUARE);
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

static int dml_smd_selected_do(int lyr, int scratch, const gen_ind_list_struc *list, gen_ind_list_struc **groups_p,
                               int *num_p)
{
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
    if (num_nets <= 0)
        return E_OK;
    int num_ind_lists = num_nets;
    gen_ind_list_struc *groups = (gen_ind_list_struc *)GEN_CALLOC(num_ind_lists, sizeof(*groups));
    GEN_ASSERT(L_PTR(groups), DML_SMD_STATUS_ALLOC);
    int st = E_OK;
    for (int i = 0; st == E_OK && i < num_ind_lists; i++)
        st = gen__sort_ind_list_init(&groups[i], 20, 200);
    int cursor = 0, last_step = 0;
    while (st == E_OK) {
        int net = -1, new_nf = -1, found = 0;
        st = dml__smd_item_next(fcb, "Construct/Selected", &cursor, &last_step, &net, &new_nf, &found);
        if (st != E_OK || !found)
            break;
        if (!GEN_CHECK(IS_BOUNDED(net, num_ind_lists)) || !GEN_CHECK(IS_BOUNDED(new_nf, list->num)))
            st = DML_SMD_STATUS_ARG;
        else
            st = gen__sort_ind_list_add(&groups[net], list->ind[new_nf]);
    }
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
    if (list->num <= 0)
        return E_OK;
    int parent = NULL_DID, scratch = NULL_DID;
    dml_data_arg a = DML_ARG("parent", &parent);
    GEN_RAISE(dml__data_get(lyr, &a, 1));
    GEN_RAISE(dml__data_tmp_lyr_create(parent, &scratch));
    int st = dml_smd_selected_do(lyr, scratch, list, groups_p, num_p);
    dml__data_delete_no_record(scratch);
    GEN_RAISE(st);
    return E_OK;
}
