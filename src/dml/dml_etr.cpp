/* dml_etr.cpp
 *     Entity attributes: the value set (an ent_attributes child entity) of a
 *     job, step, symbol, layer and a few other types, filled with defaults of
 *     the job's definitions, read and written by number or name, copied with
 *     its owner, and the actions that some system attributes trigger. */
#include "dml.h"

#include <algorithm>
#include <cstring>

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))
#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

/* Entity types that carry entity attributes, by type code. */
static const uint8_t ent_etr[33] = {1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1};

typedef int (*dml_etr_action_rtn)(int id, const dml_atr_val *val);

static const struct {
    const char *name;
    int mask;
    dml_etr_action_rtn cb;
} act_array[] = {
    {".out_break", 1 << DML_ENT_TYPE_SYM, dml__fsym_atr_out_break},
    {".out_scale", 1 << DML_ENT_TYPE_SYM, dml__fsym_atr_out_scale},
};

static dml_etr_struc *dml_etr_rec(int etrid)
{
    return (dml_etr_struc *)ENT_PTR(etrid).any;
}

static int dml_etr_job_atrid(int id)
{
    int jobid = NULL_DID;
    if (dml__data_job_resolve(id, &jobid) != E_OK || !IS_JOB(jobid))
        return NULL_DID;
    return dml_table[jobid].ptr.job->atrid;
}

/* dml__etr_type_active
 *     Whether entities of a type carry entity attributes. */
int dml__etr_type_active(int type, uint8_t *active_p)
{
    GEN_ASSERT(L_PTR (active_p), DML_ETR_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN(0, type, LENGTH (ent_etr) - 1), DML_ETR_STATUS_ARG);
    *active_p = ent_etr[type];
    return E_OK;
}

/* dml__etr_get_etrid
 *     The value set of an entity (the entity itself for a set); NULL_DID when
 *     it has none. */
int dml__etr_get_etrid(int id, int *etrid_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (etrid_p), DML_ETR_STATUS_ARG);
    *etrid_p = ENT_TYPE(id) == DML_ENT_TYPE_ETR ? id : dml_table[id].etrid;
    if (!VALID_ID(*etrid_p))
        *etrid_p = NULL_DID;
    return E_OK;
}

/* dml__etr_call_actions
 *     Runs the actions whose attribute is the value's. */
int dml__etr_call_actions(int etrid, const dml_atr_val *val)
{
    GEN_ASSERT(IS_ETR (etrid) && L_PTR (val), DML_ETR_STATUS_ARG);
    int owner = ENT_PARENT(etrid);
    GEN_ASSERT(VALID_ID (owner), DML_ETR_STATUS_ARG);
    int type = ENT_TYPE(owner);
    for (int i = 0; i < LENGTH(act_array); i++) {
        if (!(act_array[i].mask & (1 << type)))
            continue;
        int atr_num = -1;
        GEN_RAISE(dml__atr_name2num(etrid, act_array[i].name, act_array[i].mask, &atr_num));
        if (atr_num != val->atr_num)
            continue;
        GEN_ASSERT(L_PTR (act_array[i].cb), DML_ETR_STATUS_ARG);
        GEN_RAISE(act_array[i].cb(owner, val));
    }
    return E_OK;
}

/* dml__etr_call_actions_all
 *     Runs the actions of every value of a set, in order. */
int dml__etr_call_actions_all(int etrid)
{
    GEN_ASSERT(IS_ETR (etrid), DML_ETR_STATUS_ARG);
    dml_etr_struc *etr = dml_etr_rec(etrid);
    for (int k = 0; k < etr->num_val; k++)
        GEN_RAISE(dml__etr_call_actions(etrid, &etr->val[k]));
    return E_OK;
}

/* dml__etr_free_vals
 *     Frees num values through the table of etrid's job. */
int dml__etr_free_vals(int etrid, dml_atr_val *vals, int num)
{
    int atrid = dml_etr_job_atrid(etrid);
    if (!IS_ATR(atrid) || num <= 0 || !L_PTR(vals))
        return E_OK;
    for (int k = 0; k < num; k++)
        dml__atr_free_val(atrid, &vals[k]);
    return E_OK;
}

/* dml__etr_free
 *     Type release: frees every value and the array. */
int dml__etr_free(int etrid)
{
    GEN_ASSERT(IS_ETR (etrid), DML_ETR_STATUS_ARG);
    dml_etr_struc *etr = dml_etr_rec(etrid);
    if (L_PTR(etr->val)) {
        dml__etr_free_vals(etrid, etr->val, etr->num_val);
        GEN_FREE(etr->val);
    }
    etr->val = nullptr;
    etr->num_val = 0;
    return E_OK;
}

/* dml__etr_init
 *     Type initialiser: the default of every definition that applies to the
 *     owner's type; the set stays empty when the job has no table. */
int dml__etr_init(int etrid)
{
    GEN_ASSERT(IS_ETR (etrid), DML_ETR_STATUS_ARG);
    int atrid = dml_etr_job_atrid(etrid);
    if (atrid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__etr_free(etrid));
    int owner = ENT_PARENT(etrid);
    GEN_ASSERT(VALID_ID (owner), DML_ETR_STATUS_ARG);
    int type = ENT_TYPE(owner);
    int mask = (int)(1u << type);
    int n = 0;
    GEN_RAISE(dml__atr_num_elem(atrid, 1, mask, &n));
    if (n <= 0)
        return E_OK;
    dml_atr_val *val = (dml_atr_val *)GEN_CALLOC(n, sizeof(dml_atr_val));
    GEN_ASSERT(L_PTR (val), DML_ETR_STATUS_ARG);
    int pos = 0, filled = 0, status = E_OK;
    dml_atr_elem *elem = nullptr;
    while (filled < n) {
        status = dml__atr_next_elem(atrid, 1, mask, &pos, &elem);
        if (status != E_OK || !elem)
            break;
        int atr_num = -1;
        status = dml__atr_name2num(atrid, elem->name, mask, &atr_num);
        if (status == E_OK)
            status = dml__atr_get_def(atrid, atr_num, &val[filled]);
        if (status != E_OK)
            break;
        filled++;
        status = dml__etr_call_actions(etrid, &val[filled - 1]);
        if (status != E_OK)
            break;
    }
    if (status != E_OK) {
        dml__etr_free_vals(etrid, val, filled);
        GEN_FREE(val);
        GEN_RAISE(status);
    }
    dml_etr_struc *etr = dml_etr_rec(etrid);
    etr->val = val;
    etr->num_val = filled;
    GEN_RAISE(dml__data_mark_changed(etrid));
    return E_OK;
}

/* dml__etr_complete
 *     Adds the default of every applicable definition the set has no value
 *     for; present values are kept. */
int dml__etr_complete(int etrid)
{
    GEN_ASSERT(IS_ETR (etrid), DML_ETR_STATUS_ARG);
    int atrid = dml_etr_job_atrid(etrid);
    if (!IS_ATR(atrid))
        return E_OK;
    int owner = ENT_PARENT(etrid);
    GEN_ASSERT(VALID_ID (owner), DML_ETR_STATUS_ARG);
    int mask = (int)(1u << ENT_TYPE(owner));
    int n = 0;
    GEN_RAISE(dml__atr_num_elem(atrid, 1, mask, &n));
    dml_etr_struc *etr = dml_etr_rec(etrid);
    if (etr->num_val >= n)
        return E_OK;
    bool added = false;
    int pos = 0;
    for (;;) {
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_next_elem(atrid, 1, mask, &pos, &elem));
        if (!elem)
            break;
        int atr_num = pos - 1;
        bool present = false;
        for (int k = 0; k < etr->num_val && !present; k++)
            present = etr->val[k].atr_num == atr_num;
        if (present)
            continue;
        dml_atr_val v{};
        GEN_RAISE(dml__atr_get_def(atrid, atr_num, &v));
        int status = dml__etr_call_actions(etrid, &v);
        if (status != E_OK) {
            dml__atr_free_val(atrid, &v);
            GEN_RAISE(status);
        }
        void *_new_buf = GEN_REALLOC(etr->val, (etr->num_val + 1) * (int)sizeof(dml_atr_val));
        if (!L_PTR(_new_buf))
            dml__atr_free_val(atrid, &v);
        GEN_ASSERT(L_PTR(_new_buf), DML_ETR_STATUS_ARG);
        etr->val = (dml_atr_val *)_new_buf;
        etr->val[etr->num_val++] = v;
        added = true;
    }
    if (added)
        GEN_RAISE(dml__data_mark_changed(etrid));
    return E_OK;
}

/* dml__etr_complete_up
 *     dml__etr_complete on the sets of an entity and of its ancestors. */
int dml__etr_complete_up(int id)
{
    for (int k = id; VALID_ID(k); k = ENT_PARENT(k))
        if (IS_ETR(dml_table[k].etrid))
            GEN_RAISE(dml__etr_complete(dml_table[k].etrid));
    return E_OK;
}

/* dml__etr_complete_job
 *     dml__etr_complete on every set of an entity's job. */
int dml__etr_complete_job(int id)
{
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    dml_id_list_struc list{nullptr, 0};
    dml_data_arg a = DML_ARG("etrids", &list);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    int status = E_OK;
    if (IS_ATR(dml_etr_job_atrid(jobid)))
        for (int k = 0; k < list.num_ids && status == E_OK; k++)
            if (IS_ETR(list.ids[k]))
                status = dml__etr_complete(list.ids[k]);
    if (list.ids)
        GEN_FREE(list.ids);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__etr_num_vals
 *     Number of values of an entity's set; 0 when it has none. */
int dml__etr_num_vals(int id, int *num_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (num_p), DML_ETR_STATUS_ARG);
    int etrid = NULL_DID;
    GEN_RAISE(dml__etr_get_etrid(id, &etrid));
    *num_p = IS_ETR(etrid) ? dml_etr_rec(etrid)->num_val : 0;
    return E_OK;
}

/* dml__etr_next
 *     Iteration over the attribute numbers of an entity's set; -1 at the end. */
int dml__etr_next(int id, int *num_p, int *atr_num_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (num_p) && L_PTR (atr_num_p) && *num_p >= 0, DML_ETR_STATUS_ARG);
    *atr_num_p = -1;
    int etrid = NULL_DID;
    GEN_RAISE(dml__etr_get_etrid(id, &etrid));
    if (!IS_ETR(etrid))
        return E_OK;
    dml_etr_struc *etr = dml_etr_rec(etrid);
    if (*num_p >= etr->num_val)
        return E_OK;
    GEN_ASSERT(L_PTR (etr->val), DML_ETR_STATUS_ARG);
    *atr_num_p = etr->val[*num_p].atr_num;
    (*num_p)++;
    return E_OK;
}

static int dml_etr_find_val(dml_etr_struc *etr, int atr_num)
{
    for (int k = 0; k < etr->num_val; k++)
        if (etr->val[k].atr_num == atr_num)
            return k;
    return -1;
}

/* dml__etr_get_val
 *     A copy of the entity's value of attribute atr_num (text duplicated);
 *     219002 when the set has none. */
int dml__etr_get_val(int id, int atr_num, dml_atr_val *val_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (val_p), DML_ETR_STATUS_ARG);
    int atrid = dml_etr_job_atrid(id);
    GEN_ASSERT(IS_ATR (atrid), DML_ATR_STATUS_ARG);
    int etrid = NULL_DID;
    GEN_RAISE(dml__etr_get_etrid(id, &etrid));
    GEN_ASSERT(IS_ETR (etrid), DML_ETR_STATUS_ARG);
    dml_etr_struc *etr = dml_etr_rec(etrid);
    int k = dml_etr_find_val(etr, atr_num);
    if (k < 0) {
        gen__log_report("ERROR", "attribute not found - %d", atr_num);
        return DML_ETR_STATUS_NOVAL;
    }
    GEN_RAISE(dml__atr_copy_val(atrid, &etr->val[k], val_p));
    return E_OK;
}

/* dml__etr_get_val_by_name
 *     dml__etr_get_val by attribute name. */
int dml__etr_get_val_by_name(int id, const char *name, dml_atr_val *val_p)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (val_p), DML_ETR_STATUS_ARG);
    GEN_ASSERT(L_PTR (name), DML_ETR_STATUS_ARG);
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num(id, name, -1, &atr_num));
    int status = dml__etr_get_val(id, atr_num, val_p);
    if (status == DML_ETR_STATUS_NOVAL)
        gen__log_report("NONE", "attribute name - %s", name);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__etr_get_str_mode
 *     The entity's value of atr_num as text in a print mode. */
int dml__etr_get_str_mode(int id, int atr_num, char *str_p, int mode)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (str_p), DML_ETR_STATUS_ARG);
    dml_atr_val val{};
    GEN_RAISE(dml__etr_get_val(id, atr_num, &val));
    int atrid = dml_etr_job_atrid(id);
    int status = dml__atr_val2str_do(atrid, &val, str_p, mode);
    dml__atr_free_val(atrid, &val);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__etr_get_str
 *     The entity's value of atr_num as text. */
int dml__etr_get_str(int id, int atr_num, char *str_p)
{
    GEN_RAISE(dml__etr_get_str_mode(id, atr_num, str_p, 0));
    return E_OK;
}

/* dml__etr_get_str_by_name
 *     The text of a named attribute of the entity or its nearest ancestor
 *     whose type it applies to; *found_p 0 and "" when none. */
int dml__etr_get_str_by_name(int id, const char *name, char *str_p, int *found_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (str_p) && L_PTR (found_p), DML_ETR_STATUS_ARG);
    *found_p = 0;
    str_p[0] = '\0';
    for (int k = id; k != NULL_DID && VALID_ID(k); k = ENT_PARENT(k)) {
        if (!IS_ETR(dml_table[k].etrid))
            continue;
        int atr_num = -1;
        GEN_RAISE(dml__atr_name2num_try(k, name, (int)(1u << ENT_TYPE(k)), &atr_num));
        if (atr_num < 0)
            continue;
        char buf[500];
        GEN_RAISE(dml__etr_get_str(k, atr_num, buf));
        std::strcpy(str_p, buf);
        *found_p = 1;
        return E_OK;
    }
    return E_OK;
}

/* dml__etr_check_report
 *     Turns an out-of-range report (59005) into a message naming the entity:
 *     a warning and success when correcting, else the extended error text. */
static int dml__etr_check_report(int id, int status, int correct)
{
    if (status != DML_ATR_STATUS_VALUE)
        return status;
    int type = ENT_TYPE(id);
    char msg[5000];
    const char *w_job = gen__nls_nlst(GEN_NLS_KEY("Job"));
    const char *w_stp = gen__nls_nlst(GEN_NLS_KEY("Step"));
    const char *w_lyr = gen__nls_nlst(GEN_NLS_KEY("Layer"));
    switch (type) {
    case DML_ENT_TYPE_JOB:
        std::snprintf(msg, sizeof msg, "%s %s : \n", w_job, dml_table[id].name);
        break;
    case DML_ENT_TYPE_STP: {
        int jobid = ENT_PARENT(id);
        std::snprintf(msg, sizeof msg, "%s %s %s %s :\n", w_job, dml_table[jobid].name, w_stp, dml_table[id].name);
        break;
    }
    case DML_ENT_TYPE_LYR: {
        int stpid = ENT_PARENT(id);
        int jobid = ENT_PARENT(stpid);
        std::snprintf(msg, sizeof msg, "%s %s %s %s %s %s :\n", w_job, dml_table[jobid].name, w_stp,
                      dml_table[stpid].name, w_lyr, dml_table[id].name);
        break;
    }
    default:
        GEN_ASSERT(type & 0, DML_ETR_STATUS_ARG);
    }
    const char *ext = gen__err_ext_get(DML_ATR_STATUS_VALUE);
    if (L_PTR(ext))
        std::strncat(msg, ext, sizeof msg - std::strlen(msg) - 1);
    if (correct) {
        gen__log_report("WARNING", "%s", msg);
        gen__err_ext_reset();
        dml__atr_set_corrected(1);
        return E_OK;
    }
    gen__err_ext_set(DML_ATR_STATUS_VALUE, "%s", msg);
    return DML_ATR_STATUS_VALUE;
}

static int dml_etr_set_val_do(int id, const dml_atr_val *val, int check)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (val), DML_ETR_STATUS_ARG);
    int atrid = dml_etr_job_atrid(id);
    GEN_ASSERT(IS_ATR (atrid), DML_ATR_STATUS_ARG);
    dml_atr_val in{};
    GEN_RAISE(dml__atr_copy_val(atrid, val, &in));
    int status;
    if (!check)
        status = dml__atr_fix_val(atrid, &in);
    else {
        int correct = dml__atr_get_value_correct();
        status = dml__etr_check_report(id, dml__atr_check_val_do(atrid, &in, nullptr, correct), correct);
    }
    if (status == E_OK) {
        int etrid = NULL_DID;
        status = dml__etr_get_etrid(id, &etrid);
        if (status == E_OK && !IS_ETR(etrid)) {
            gen__log_report("INTERNAL", "(IS_ETR (etrid)) at %s %d\n", __FILE__, __LINE__);
            status = DML_ETR_STATUS_ARG;
        }
        if (status == E_OK) {
            dml_etr_struc *etr = dml_etr_rec(etrid);
            int k = dml_etr_find_val(etr, in.atr_num);
            if (k < 0) {
                gen__log_report("ERROR", "attribute was not found - %d", in.atr_num);
                status = DML_ETR_STATUS_NOVAL;
            } else {
                dml__atr_free_val(atrid, &etr->val[k]);
                etr->val[k] = in;
                in.u.t = nullptr;
                status = dml__etr_call_actions(etrid, &etr->val[k]);
                if (status == E_OK)
                    status = dml__data_mark_changed(etrid);
            }
        }
    }
    if (in.u.t != nullptr)
        dml__atr_free_val(atrid, &in);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__etr_set_val
 *     Sets the entity's value of val's attribute (an option index checked);
 *     219002 when the set has no such value. The caller keeps val. */
int dml__etr_set_val(int id, const dml_atr_val *val)
{
    GEN_RAISE(dml_etr_set_val_do(id, val, 0));
    return E_OK;
}

/* dml__etr_set_val_check
 *     dml__etr_set_val with the range check of the definition. */
int dml__etr_set_val_check(int id, const dml_atr_val *val)
{
    GEN_RAISE(dml_etr_set_val_do(id, val, 1));
    return E_OK;
}

static int dml_etr_set_str_do(int id, int atr_num, const char *text, int check)
{
    GEN_ASSERT(VALID_ID (id) && L_PTR (text), DML_ETR_STATUS_ARG);
    dml_atr_val val{};
    GEN_RAISE(dml__atr_str2val(id, atr_num, text, &val));
    int status = dml_etr_set_val_do(id, &val, check);
    dml__atr_free_val(id, &val);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__etr_set_str
 *     Parses a text by the definition and sets the value. */
int dml__etr_set_str(int id, int atr_num, const char *text)
{
    GEN_RAISE(dml_etr_set_str_do(id, atr_num, text, 0));
    return E_OK;
}

/* dml__etr_set_str_check
 *     dml__etr_set_str with the range check. */
int dml__etr_set_str_check(int id, int atr_num, const char *text)
{
    GEN_RAISE(dml_etr_set_str_do(id, atr_num, text, 1));
    return E_OK;
}

/* dml__etr_names
 *     Sorted names of the attributes that apply to the entity and its
 *     ancestors, each once (case ignored). The caller frees the list with
 *     gen__str_list_free. */
int dml__etr_names(int id, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(L_PTR (names_p) && L_PTR (num_names_p), DML_ETR_STATUS_ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    GEN_ASSERT(VALID_ID (id), DML_ETR_STATUS_ARG);
    int atrid = dml_etr_job_atrid(id);
    if (!IS_ATR(atrid))
        return E_OK;
    char **names = nullptr;
    int num_names = 0, status = E_OK;
    for (int k = id; VALID_ID(k) && status == E_OK; k = ENT_PARENT(k)) {
        if (!IS_ETR(dml_table[k].etrid))
            continue;
        int pos = 0;
        for (;;) {
            dml_atr_elem *elem = nullptr;
            status = dml__atr_next_elem(atrid, 1, (int)(1u << ENT_TYPE(k)), &pos, &elem);
            if (status != E_OK || !elem)
                break;
            bool dup = false;
            for (int n = 0; n < num_names && !dup; n++)
                dup = gen__str_cmp_nc(names[n], elem->name) == 0;
            if (dup)
                continue;
            void *_new_buf = GEN_REALLOC(names, (num_names + 1) * (int)sizeof(char *));
            if (!L_PTR(_new_buf)) {
                gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
                status = DML_ETR_STATUS_ARG;
                break;
            }
            names = (char **)_new_buf;
            names[num_names] = GEN_STRDUP(elem->name);
            if (!L_PTR(names[num_names])) {
                gen__log_report("INTERNAL", "(L_PTR (names[num_names])) at %s %d\n", __FILE__, __LINE__);
                status = DML_ETR_STATUS_ARG;
                break;
            }
            num_names++;
        }
    }
    if (status != E_OK) {
        if (names)
            gen__str_list_free(names, num_names);
        GEN_RAISE(status);
    }
    std::sort(names, names + num_names, [](const char *a, const char *b) { return gen__str_cmp(a, b) < 0; });
    *names_p = names;
    *num_names_p = num_names;
    return E_OK;
}

/* dml__etr_val
 *     Type check: every value passes its definition's option check. */
int dml__etr_val(int etrid)
{
    GEN_ASSERT(IS_ETR (etrid), DML_ETR_STATUS_ARG);
    int atrid = dml_etr_job_atrid(etrid);
    dml_etr_struc *etr = dml_etr_rec(etrid);
    for (int k = 0; k < etr->num_val; k++)
        GEN_RAISE(dml__atr_fix_val(atrid, &etr->val[k]));
    return E_OK;
}

/* dml__etr_copy
 *     Replaces the values of d_etrid by copies of s_etrid's, renumbered for
 *     d's job; a failure leaves d empty. The same set is left alone. */
int dml__etr_copy(int s_etrid, int d_etrid)
{
    GEN_ASSERT(IS_ETR (s_etrid) && IS_ETR (d_etrid), DML_ETR_STATUS_ARG);
    if (s_etrid == d_etrid)
        return E_OK;
    GEN_RAISE(dml__etr_free(d_etrid));
    dml_etr_struc *s = dml_etr_rec(s_etrid);
    if (s->num_val <= 0)
        return E_OK;
    int s_atrid = dml_etr_job_atrid(s_etrid);
    int d_atrid = dml_etr_job_atrid(d_etrid);
    dml_atr_val *d_val = (dml_atr_val *)GEN_CALLOC(s->num_val, sizeof(dml_atr_val));
    GEN_ASSERT(L_PTR (d_val), DML_ETR_STATUS_ARG);
    int done = 0, status = E_OK;
    for (int k = 0; k < s->num_val && status == E_OK; k++) {
        int d_num = -1;
        status = dml__atr_translate(1, s->val[k].atr_num, s_atrid, d_atrid, &d_num);
        if (status != E_OK || d_num < 0)
            continue;
        status = dml__atr_copy_val(s_atrid, &s->val[k], &d_val[done]);
        if (status != E_OK)
            break;
        d_val[done++].atr_num = d_num;
        status = dml__etr_call_actions(d_etrid, &d_val[done - 1]);
    }
    if (status != E_OK) {
        dml__etr_free_vals(d_etrid, d_val, done);
        GEN_FREE(d_val);
        GEN_RAISE(status);
    }
    dml_etr_struc *d = dml_etr_rec(d_etrid);
    d->val = d_val;
    d->num_val = done;
    GEN_RAISE(dml__data_mark_changed(d_etrid));
    return E_OK;
}
