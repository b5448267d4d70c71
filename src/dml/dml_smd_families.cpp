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
