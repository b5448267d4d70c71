/* dml_fatr_copy.cpp
 *     Copying a feature's attribute values to another feature of its layer,
 *     and comparing the attribute sets of two features, also of layers whose
 *     jobs number the attributes differently. */
#include "dml.h"

#include <cstring>
#include <string>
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

/* dml__fatr_atr_table
 *     The translation table from layer 1's job to layer 2's job: one entry
 *     per attribute number of layer 1's store, each the number of the equal
 *     definition in layer 2's table, added there when it lacks one. Layers
 *     of one job need no table (NULL, 0). The caller frees the table. */
int dml__fatr_atr_table(int lyrid1, int lyrid2, int **atr_table_p, int *num_atr_table_p)
{
    GEN_ASSERT(L_PTR (atr_table_p) && L_PTR (num_atr_table_p), DML_FATR_STATUS_ARG);
    *atr_table_p = nullptr;
    *num_atr_table_p = 0;
    if (lyrid1 == lyrid2)
        return E_OK;
    GEN_ASSERT(IS_LYR (lyrid1) && IS_LYR (lyrid2), DML_FATR_STATUS_ARG);
    int jobid1 = NULL_DID, jobid2 = NULL_DID;
    dml_data_arg a1 = DML_ARG("jobid", &jobid1), a2 = DML_ARG("jobid", &jobid2);
    GEN_RAISE(dml__data_get(lyrid1, &a1, 1));
    GEN_RAISE(dml__data_get(lyrid2, &a2, 1));
    if (jobid1 == jobid2)
        return E_OK;
    int atrid1 = lyrid1, atrid2 = lyrid2;
    GEN_RAISE(dml__atr_get_atrid(&atrid1));
    GEN_RAISE(dml__atr_get_atrid(&atrid2));
    int num = ENT_PTR(lyrid1).lyr->fatr_lyr.num_list;
    if (num == 0)
        return E_OK;
    int *table = (int *)GEN_MALLOC(num * (int)sizeof(int));
    GEN_ASSERT(L_PTR (table), DML_FATR_STATUS_ARG);
    for (int i = 0; i < num; i++) {
        int status = dml__atr_translate(1, i, atrid1, atrid2, &table[i]);
        if (status != E_OK) {
            GEN_FREE(table);
            GEN_TRACE();
            return status;
        }
    }
    *atr_table_p = table;
    *num_atr_table_p = num;
    return E_OK;
}

/* dml__fatr_copy_val
 *     Copies the live value of attribute atr_num of feature f_ind1 to
 *     feature f_ind2 of layer 2 under d_atr_num; a text value of another
 *     store enters that store's text table. The destination's icons and
 *     ".comp" bit follow; the assignment-order rule does not run. */
int dml__fatr_copy_val(int atrid1, dml_fatr_lyr_struc *fatr_lyr1, int atr_num, int f_ind1,
                       dml_fatr_lyr_struc *fatr_lyr2, int d_atr_num, int f_ind2, int lyrid2,
                       dml_f_online_struc *online)
{
    GEN_ASSERT(L_PTR (fatr_lyr1) && L_PTR (fatr_lyr2) && IS_LYR (lyrid2), DML_FATR_STATUS_ARG);
    dml_fatr_val val;
    int found = 0;
    GEN_RAISE(dml__fatr_lyr_find_val(fatr_lyr1, atr_num, f_ind1, &val, &found));
    if (!found)
        return E_OK;
    val.atr_num = d_atr_num;
    if (fatr_lyr1 != fatr_lyr2) {
        int type = -1;
        GEN_RAISE(dml__atr_get_type(atrid1, atr_num, &type));
        if (type == DML_ATR_TYPE_TXT) {
            dml_fatr_txt *entry = nullptr;
            GEN_RAISE(dml__fatr_txt_entry(fatr_lyr1, val.u.tind, &entry));
            std::string text = fatr_store_text(fatr_lyr1, entry);
            int tind = -1;
            GEN_RAISE(dml__fatr_find_txt_do(fatr_lyr2, text.c_str(), 1, &tind, 1));
            val.u.tind = tind;
        }
    }
    GEN_RAISE(dml__fatr_assign(lyrid2, dml_table[lyrid2].is_read, fatr_lyr2, &val, f_ind2, online, 0));
    return E_OK;
}

/* dml__fatr_copy_f_lyr
 *     Copies the values of feature f_ind1 of layer 1 to feature f_ind2 of
 *     layer 2, numbers translated through atr_table when one is given. */
int dml__fatr_copy_f_lyr(int lyrid1, int f_ind1, int lyrid2, int f_ind2, const int *atr_table, int num_atr_table,
                         dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid1) && IS_LYR (lyrid2), DML_FATR_STATUS_ARG);
    dml_lyr_struc *lyr1 = ENT_PTR(lyrid1).lyr;
    GEN_ASSERT(IS_BOUNDED(f_ind1, lyr1->num_f), DML_FATR_STATUS_ARG);
    if (!F_HAS_ATTR(DML_LYR_F(lyr1) + f_ind1))
        return E_OK;
    int atrid1 = lyrid1;
    GEN_RAISE(dml__atr_get_atrid(&atrid1));
    for (int i = 0; i < ENT_PTR(lyrid1).lyr->fatr_lyr.num_list; i++) {
        int d_num = i;
        if (atr_table) {
            GEN_ASSERT(i < num_atr_table, DML_FATR_STATUS_ARG);
            d_num = atr_table[i];
        }
        /* the stores are looked up again: an assignment may grow layer 2's */
        GEN_RAISE(dml__fatr_copy_val(atrid1, &ENT_PTR(lyrid1).lyr->fatr_lyr, i, f_ind1, &ENT_PTR(lyrid2).lyr->fatr_lyr,
                                     d_num, f_ind2, lyrid2, online));
        if (L_PTR(online) && ((online->drc_mode == 2 && !online->progress1) ||
                              (online->net_mode == 2 && !online->progress2)))
            break;
    }
    GEN_RAISE(dml__data_mark_changed(lyrid2));
    return E_OK;
}

/* dml__fatr_copy_set
 *     Copies a value set between layers of one table: text values enter the
 *     destination's text table, a boolean keeps the destination slot's
 *     value, the count becomes the source's. */
int dml__fatr_copy_set(int src_lyrid, int dst_lyrid, const dml_fatr_struc *src_fatr, dml_fatr_struc *dst_fatr)
{
    GEN_ASSERT(IS_LYR (src_lyrid) && IS_LYR (dst_lyrid) && L_PTR (src_fatr) && L_PTR (dst_fatr),
               DML_FATR_STATUS_ARG);
    GEN_ASSERT(src_fatr->num_val >= 0 && src_fatr->num_val <= DML_FATR_MAX_VALS, DML_FATR_STATUS_ARG);
    int atrid = src_lyrid;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    dml_fatr_struc keep = *dst_fatr;
    GEN_RAISE(dml__fatr_clear(dst_fatr));
    for (int k = 0; k < src_fatr->num_val; k++) {
        const dml_fatr_val *s = src_fatr->val + k;
        dml_fatr_val *d = dst_fatr->val + k;
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, s->atr_num, &elem));
        d->atr_num = s->atr_num;
        switch (elem->type) {
        case DML_ATR_TYPE_TXT: {
            const char *txt = nullptr;
            GEN_RAISE(dml__fatr_get_txt(src_lyrid, s->u.tind, &txt));
            int tind = -1;
            GEN_RAISE(dml__fatr_check_txt(dst_lyrid, txt ? txt : "", &tind));
            d->u.tind = tind;
            break;
        }
        case DML_ATR_TYPE_OPT:
        case DML_ATR_TYPE_INT:
        case DML_ATR_TYPE_FLT: d->u = s->u; break;
        case DML_ATR_TYPE_BOL: d->u = k < keep.num_val ? keep.val[k].u : s->u; break;
        default: GEN_ASSERT(elem->type != elem->type, DML_FATR_STATUS_ARG);
        }
    }
    dst_fatr->num_val = src_fatr->num_val;
    return E_OK;
}
