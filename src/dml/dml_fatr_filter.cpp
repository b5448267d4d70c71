/* dml_fatr_filter.cpp
 *     The attribute part of a feature filter: entries that ask for an
 *     attribute, with or without its value, checked against the job's
 *     definitions, and the test of one feature against them. The filter
 *     holds at most DML_FATR_FILTER_MAX entries; one more is refused. */
#include "dml.h"

#include <cstring>

/* dml__fatr_filter_check
 *     Fills in the entry's kind; with check set, its value must fit the
 *     definition (210003 when not). */
int dml__fatr_filter_check(int id, dml_fatr_filter_elem *e)
{
    GEN_ASSERT(L_PTR (e), DML_FATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(id, e->atr_num, &elem));
    e->type = elem->type;
    if (!e->check)
        return E_OK;
    switch (e->type) {
    case DML_ATR_TYPE_BOL: return E_OK;
    case DML_ATR_TYPE_TXT: {
        e->value.text[sizeof(e->value.text) - 1] = '\0';
        e->wildcard = gen__str_is_pattern(e->value.text);
        if (e->wildcard)
            return E_OK;
        e->sum = gen__str_sum(e->value.text);
        int len = (int)std::strlen(e->value.text);
        return len >= elem->u.t.min_len && len <= elem->u.t.max_len ? E_OK : DML_FATR_STATUS_FILTER;
    }
    case DML_ATR_TYPE_OPT:
        return IS_BOUNDED(e->value.w[0], elem->u.o.num_opts) ? E_OK : DML_FATR_STATUS_FILTER;
    case DML_ATR_TYPE_INT: {
        int lo = elem->u.i.min_val, hi = elem->u.i.max_val;
        bool ok = (e->value.w[0] >= lo && e->value.w[0] <= hi) || (e->value.w[1] >= lo && e->value.w[1] <= hi);
        return ok ? E_OK : DML_FATR_STATUS_FILTER;
    }
    case DML_ATR_TYPE_FLT: {
        float mn, mx;
        std::memcpy(&mn, &e->value.w[0], sizeof mn);
        std::memcpy(&mx, &e->value.w[1], sizeof mx);
        float lo = elem->u.f.min_val, hi = elem->u.f.max_val;
        bool ok = (mn >= lo && mn <= hi) || (mx >= lo && mx <= hi);
        return ok ? E_OK : DML_FATR_STATUS_FILTER;
    }
    default: GEN_ASSERT(e->type & 0, DML_FATR_STATUS_ARG);
    }
    return E_OK;
}

/* dml__fatr_filter_add
 *     Appends an entry asking for a boolean, option or integer feature
 *     attribute with the value; a full filter refuses it (210001) and stays
 *     as it was, as does a failed check. */
int dml__fatr_filter_add(int id, dml_fatr_filter_struc *fatr_filter, const char *atr_name, int value)
{
    int stpid = id;
    GEN_ASSERT(stpid != NULL_DID && L_PTR(fatr_filter) && L_PTR(atr_name), DML_FATR_STATUS_ARG);
    GEN_ASSERT(fatr_filter->num_elem >= 0 && fatr_filter->num_elem < DML_FATR_FILTER_MAX, DML_FATR_STATUS_ARG);
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num(id, atr_name, DML_ATR_MASK_FEATURE, &atr_num));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(id, atr_num, &elem));
    GEN_ASSERT(elem->type == DML_ATR_TYPE_BOL || elem->type == DML_ATR_TYPE_OPT || elem->type == DML_ATR_TYPE_INT,
               DML_FATR_STATUS_ARG);
    dml_fatr_filter_elem e;
    std::memset(&e, 0, sizeof e);
    e.atr_num = atr_num;
    e.type = elem->type;
    e.check = 1;
    if (elem->type == DML_ATR_TYPE_OPT)
        e.value.w[0] = value;
    else if (elem->type == DML_ATR_TYPE_INT)
        e.value.w[0] = e.value.w[1] = value;
    GEN_RAISE(dml__fatr_filter_check(id, &e));
    fatr_filter->elem[fatr_filter->num_elem++] = e;
    return E_OK;
}

/* One entry against the feature's value; true when it passes. */
static bool fatr_filter_value(int lyrid, const dml_fatr_filter_elem *e, const dml_fatr_val *val)
{
    switch (e->type) {
    case DML_ATR_TYPE_BOL: return true;
    case DML_ATR_TYPE_TXT: {
        const char *text = nullptr;
        if (dml__fatr_get_txt(lyrid, val->u.i, &text) != E_OK || !text)
            return false;
        if (e->wildcard)
            return gen__str_match(text, e->value.text);
        return gen__str_sum(text) == e->sum && gen__str_cmp_nc(text, e->value.text) == 0;
    }
    case DML_ATR_TYPE_OPT: return val->u.o == e->value.w[0];
    case DML_ATR_TYPE_INT: {
        int mn = e->value.w[0], mx = e->value.w[1], v = val->u.i;
        return mn <= mx ? (v >= mn && v <= mx) : (v < mx || v > mn);
    }
    case DML_ATR_TYPE_FLT: {
        float mn, mx, v = val->u.f;
        std::memcpy(&mn, &e->value.w[0], sizeof mn);
        std::memcpy(&mx, &e->value.w[1], sizeof mx);
        return mn <= mx ? (v >= mn && v <= mx) : (v < mx || v > mn);
    }
    default: GEN_CHECK(e->type & 0); return false;
    }
}

/* dml__fatr_filter_f
 *     1 when the feature passes every entry whose attribute applies to the
 *     layer's class (component or feature), else 0. */
int dml__fatr_filter_f(int lyrid, const dml_f_struc *f, const dml_fatr_filter_struc *fatr_filter)
{
    if (!GEN_CHECK(L_PTR (f) && L_PTR (fatr_filter)))
        return 0;
    if (!F_HAS_ATTR(f) || fatr_filter->num_elem == 0)
        return 0;
    if (!GEN_CHECK(IS_LYR (lyrid)))
        return 0;
    dml_lyr_struc *lyr = ENT_PTR(lyrid).lyr;
    uint32_t class_bit = lyr->lyr_comp ? DML_ATR_MASK_COMPONENT : DML_ATR_MASK_FEATURE;
    for (int k = 0; k < fatr_filter->num_elem && k < DML_FATR_FILTER_MAX; k++) {
        const dml_fatr_filter_elem *e = fatr_filter->elem + k;
        dml_atr_elem *elem = nullptr;
        int status = dml__atr_get_elem(lyrid, e->atr_num, &elem);
        if (!GEN_CHECK(status == E_OK))
            return 0;
        if (!(elem->ent_mask & class_bit))
            continue;
        dml_fatr_val val;
        int found = 0;
        if (dml__fatr_lyr_find_val(&lyr->fatr_lyr, e->atr_num, F_IND(f), &val, &found) != E_OK || !found)
            return 0;
        if (e->check && !fatr_filter_value(lyrid, e, &val))
            return 0;
    }
    return 1;
}

/* dml__fatr_a_filter
 *     The attribute criterion of the advanced filter: with a name or value
 *     pattern set, the feature passes when one of its values has a matching
 *     attribute name and a matching value text. */
int dml__fatr_a_filter(int lyrid, int f_ind, const struct a_filter *a_filter, int *pass_p)
{
    GEN_ASSERT(L_PTR(a_filter) && L_PTR(pass_p), DML_FATR_STATUS_ARG);
    *pass_p = 1;
    bool no_name = !a_filter->atr_name || !*a_filter->atr_name;
    bool no_val = !a_filter->atr_val || !*a_filter->atr_val;
    if (no_name && no_val)
        return E_OK;
    *pass_p = 0;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, -1, f_ind, &fatr));
    const char *name_pat = no_name ? "" : a_filter->atr_name, *val_pat = no_val ? "" : a_filter->atr_val;
    for (int k = 0; k < fatr.num_val; k++) {
        char name[DML_ATR_LEN_NAME + 1], text[DML_FATR_LEN_VAL_TEXT + 1];
        GEN_RAISE(dml__fatr_val2str(lyrid, fatr.val + k, 0, name, text));
        if (gen__str_match(name, name_pat) && gen__str_match(text, val_pat)) {
            *pass_p = 1;
            return E_OK;
        }
    }
    return E_OK;
}
