/* dml_fatr_copy.cpp
 *     Copying a feature's attribute values to another feature of its layer,
 *     and comparing the attribute sets of two features, also of layers whose
 *     jobs number the attributes differently. */
#include "dml.h"

#include <cstring>
#include <vector>

/* The characters of a text entry of a store ("" when out of place). */
static const char *fatr_store_text(const dml_fatr_lyr_struc *fatr_lyr, const dml_fatr_txt *entry)
{
    if (entry->str_ix >= 0 && entry->str_ix < fatr_lyr->strings.line_len && fatr_lyr->strings.line)
        return fatr_lyr->strings.line + entry->str_ix;
    return "";
}

/* dml__fatr_copy_f
 *     Assigns all values of feature s_f_ind to d_f_ind of the same layer;
 *     the twin and the assignment-order rule follow. */
int dml__fatr_copy_f(int lyrid, int s_f_ind, int d_f_ind)
{
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, -1, s_f_ind, &fatr));
    GEN_RAISE(dml__fatr_set_f(lyrid, &fatr, d_f_ind, 0, nullptr));
    return E_OK;
}

/* dml__fatr_same_val
 *     Whether two values of one attribute are equal: booleans always,
 *     options and integers by value, floats exactly, texts by index within
 *     one store and by their characters (case counting) across stores. */
int dml__fatr_same_val(int atrid, dml_fatr_lyr_struc *fatr_lyr1, const dml_fatr_val *fatr_val1,
                       dml_fatr_lyr_struc *fatr_lyr2, const dml_fatr_val *fatr_val2, int *same_p)
{
    GEN_ASSERT(L_PTR (fatr_lyr1) && L_PTR (fatr_lyr2) && L_PTR (fatr_val1) && L_PTR (fatr_val2) && L_PTR (same_p),
               DML_FATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, fatr_val1->atr_num, &elem));
    switch (elem->type) {
    case DML_ATR_TYPE_BOL: *same_p = 1; break;
    case DML_ATR_TYPE_OPT:
    case DML_ATR_TYPE_INT: *same_p = fatr_val1->u.i == fatr_val2->u.i; break;
    case DML_ATR_TYPE_FLT: *same_p = fatr_val1->u.f == fatr_val2->u.f; break;
    case DML_ATR_TYPE_TXT: {
        if (fatr_lyr1 == fatr_lyr2) {
            *same_p = fatr_val1->u.i == fatr_val2->u.i;
            break;
        }
        dml_fatr_txt *t1 = nullptr, *t2 = nullptr;
        GEN_RAISE(dml__fatr_txt_entry(fatr_lyr1, fatr_val1->u.i, &t1));
        GEN_RAISE(dml__fatr_txt_entry(fatr_lyr2, fatr_val2->u.i, &t2));
        *same_p = t1->sum == t2->sum && std::strcmp(fatr_store_text(fatr_lyr1, t1), fatr_store_text(fatr_lyr2, t2)) == 0;
        break;
    }
    default: GEN_ASSERT(elem->type & 0, DML_FATR_STATUS_ARG);
    }
    return E_OK;
}

int dml__fatr_same_f_do(int lyrid1, int f_ind1, int lyrid2, int f_ind2, int *same_p)
{
    GEN_ASSERT(IS_LYR (lyrid1) && IS_LYR (lyrid2) && L_PTR (same_p), DML_FATR_STATUS_ARG);
    dml_lyr_struc *lyr1 = ENT_PTR(lyrid1).lyr, *lyr2 = ENT_PTR(lyrid2).lyr;
    GEN_ASSERT(IS_BOUNDED(f_ind1, lyr1->num_f) && IS_BOUNDED(f_ind2, lyr2->num_f), DML_FATR_STATUS_ARG);
    *same_p = 0;
    bool has1 = F_HAS_ATTR(DML_LYR_F(lyr1) + f_ind1), has2 = F_HAS_ATTR(DML_LYR_F(lyr2) + f_ind2);
    if (has1 != has2)
        return E_OK;
    dml_fatr_struc set1, set2;
    GEN_RAISE(dml__fatr_get_f(lyrid1, -1, f_ind1, &set1));
    GEN_RAISE(dml__fatr_get_f(lyrid2, -1, f_ind2, &set2));
    if (set1.num_val != set2.num_val)
        return E_OK;
    int atrid1 = lyrid1, atrid2 = lyrid2;
    GEN_RAISE(dml__atr_get_atrid(&atrid1));
    GEN_RAISE(dml__atr_get_atrid(&atrid2));
    if (atrid1 == atrid2) {
        for (int k = 0; k < set1.num_val; k++) {
            if (set1.val[k].atr_num != set2.val[k].atr_num)
                return E_OK;
            int same = 0;
            GEN_RAISE(dml__fatr_same_val(atrid1, &lyr1->fatr_lyr, set1.val + k, &lyr2->fatr_lyr, set2.val + k,
                                         &same));
            if (!same)
                return E_OK;
        }
        *same_p = 1;
        return E_OK;
    }
    std::vector<char> matched((size_t)set2.num_val, 0);
    for (int k = 0; k < set1.num_val; k++) {
        int d_num = -1;
        if (dml__atr_translate(0, set1.val[k].atr_num, atrid1, atrid2, &d_num) != E_OK || d_num < 0)
            return E_OK;
        bool found = false;
        for (int j = 0; j < set2.num_val && !found; j++) {
            if (matched[(size_t)j] || set2.val[j].atr_num != d_num)
                continue;
            int same = 0;
            GEN_RAISE(dml__fatr_same_val(atrid2, &lyr1->fatr_lyr, set1.val + k, &lyr2->fatr_lyr, set2.val + j,
                                         &same));
            if (same)
                matched[(size_t)j] = found = true;
        }
        if (!found)
            return E_OK;
    }
    *same_p = 1;
    return E_OK;
}

/* dml__fatr_same_f
 *     Whether two features carry equal attribute sets. */
int dml__fatr_same_f(int lyrid1, int f_ind1, int lyrid2, int f_ind2, int *same_p)
{
    GEN_RAISE(dml__fatr_same_f_do(lyrid1, f_ind1, lyrid2, f_ind2, same_p));
    return E_OK;
}
