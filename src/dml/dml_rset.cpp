/* dml_rset.cpp
 *     Rule sets of the library job: a header and an ordered list of rules,
 *     each naming layers through a layer filter text, carrying attribute
 *     values, and saying how features are selected and what is then done.
 *     Every operation on a rule set checks it first. */
#include "dml.h"
#include "dml_ufilter_p.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#define ARG DML_RSET_STATUS_ARG
#define RSET_GROW_MIN 10
#define RSET_GROW_MAX 1000000
#define RSET_LIB_GROW_MIN 100

namespace {

dml_rset_struc *rs_rec(int id)
{
    return (dml_rset_struc *)ENT_PTR(id).any;
}

/* New allocation size of a full array: twice its size, at least lo, at most
 * RSET_GROW_MAX more entries. */
int grown(int alloc, int lo)
{
    return alloc + std::clamp(2 * alloc, lo, RSET_GROW_MAX);
}

/* The rule at an index, or nullptr when out of range. */
dml_rset_rule_struc *rule_at(int rsetid, int ind)
{
    dml_rset_struc *rs = rs_rec(rsetid);
    if (ind < 0 || ind >= rs->num_rules)
        return nullptr;
    return &rs->rules[ind];
}

/* The type of an attribute number in the library's table, -1 when none. */
int atr_type(int atr_num)
{
    int libid = NULL_DID;
    if (dml__data_get_libid(&libid) != E_OK || !IS_JOB(libid))
        return -1;
    int atrid = dml_table[libid].ptr.job->atrid;
    if (!IS_ATR(atrid))
        return -1;
    const dml_atr_struc *atr = (const dml_atr_struc *)ENT_PTR(atrid).any;
    if (!IS_BOUNDED(atr_num, atr->num_elem))
        return -1;
    return atr->elem[atr_num].type;
}

/* A copy of a value; a text is duplicated. */
int copy_val(dml_atr_val *dst, const dml_atr_val *src)
{
    *dst = *src;
    if (atr_type(src->atr_num) == DML_ATR_TYPE_TXT) {
        dst->u.t = GEN_STRDUP(src->u.t ? src->u.t : "");
        if (!dst->u.t) {
            gen__log_report("INTERNAL", "((attr_p->u.t) != NULL) at %s %d\n", __FILE__, __LINE__);
            return DML_STATUS_STRDUP;
        }
    }
    return E_OK;
}

void free_val(dml_atr_val *v)
{
    if (atr_type(v->atr_num) == DML_ATR_TYPE_TXT && v->u.t) {
        GEN_FREE(v->u.t);
        v->u.t = nullptr;
    }
}

void free_rules(dml_rset_struc *rs)
{
    for (int i = 0; i < rs->num_rules; i++)
        dml__rset_free_rule(&rs->rules[i]);
    if (rs->rules)
        GEN_FREE(rs->rules);
    rs->rules = nullptr;
    rs->num_rules = rs->alloc_rules = 0;
}

/* The library job, or 814001 when none is open. */
int need_lib(int *libid_p)
{
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    GEN_ASSERT(libid != NULL_DID, ARG);
    *libid_p = libid;
    return E_OK;
}

/* The non-temporary rule sets of the library, in child order. */
int lib_sets(std::vector<int> *ids)
{
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    dml__ufilter_lib_kids(libid, DML_ENT_TYPE_RSET, ids);
    return E_OK;
}

/* The legal entity name of a rule set's name; one that cannot be made
 * legal, or is a dot name, is refused. */
int ent_name(const char *name, char *legal)
{
    if (dml__ufilter_ent_name(name, legal) != E_OK) {
        GEN_TRACE();
        return ARG;
    }
    return E_OK;
}

bool same_text(const char *a, const char *b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

} // namespace

/* dml__rset_check_rule */
int dml__rset_check_rule(const dml_rset_rule_struc *r)
{
    GEN_ASSERT(L_PTR(r), ARG);
    GEN_ASSERT(strlen(r->name) <= LEN_NAME && strlen(r->desc) <= LEN_DESC, ARG);
    GEN_ASSERT(r->lf == NULL || L_PTR(r->lf), ARG);
    return E_OK;
}

/* dml__rset_check
 *     The rule set's counts and arrays, then each rule in use. */
int dml__rset_check(int rsetid)
{
    GEN_ASSERT(IS_RSET(rsetid), ARG);
    const dml_rset_struc *rset = rs_rec(rsetid);
    GEN_ASSERT((rset->num_rules >= 0 ) && (rset->num_rules <= rset->alloc_rules), ARG);
    if (rset->alloc_rules > 0)
        GEN_ASSERT(L_PTR(rset->rules), ARG);
    else
        GEN_ASSERT(rset->rules == NULL, ARG);
    for (int i = 0; i < rset->num_rules; i++)
        GEN_RAISE(dml__rset_check_rule(&rset->rules[i]));
    return E_OK;
}

/* dml__rset_create
 *     A new rule set under the library job; its entity name is the legal
 *     form of name, its header the name as given and desc. */
int dml__rset_create(const char *name, const char *desc, int *rsetid_p)
{
    GEN_ASSERT(L_PTR (rsetid_p), ARG);
    GEN_ASSERT(name != NULL && !STREMPTY(name), ARG);
    GEN_ASSERT(desc != NULL && !STREMPTY(desc), ARG);
    *rsetid_p = NULL_DID;
    char legal[LEN_NAME + 1];
    GEN_RAISE(ent_name(name, legal));
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    int id = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_RSET, legal, libid, FALSE, &id));
    int status = dml__rset_set_hdr(id, name, desc);
    if (status != E_OK) {
        int s = dml__data_delete(id);
        GEN_CHECK(s == E_OK);
        GEN_TRACE();
        return status;
    }
    *rsetid_p = id;
    return E_OK;
}

/* dml__rset_find
 *     The library's rule set of that name (by its legal form), or NULL_DID. */
int dml__rset_find(const char *name, int *rsetid_p)
{
    GEN_ASSERT(L_PTR (rsetid_p), ARG);
    *rsetid_p = NULL_DID;
    if (STREMPTY(name))
        return E_OK;
    char legal[LEN_NAME + 1];
    gen__str_cpy(legal, name, LEN_NAME);
    if (gen__kavro_name_correct(legal, '_') != E_OK)
        return E_OK;
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    int32_t exists = 0;
    int id = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_RSET, legal, libid, 0, &exists, &id));
    if (exists)
        *rsetid_p = id;
    return E_OK;
}

/* dml__rset_delete
 *     Removes the rule set's one file in the library's "rule_sets" folder
 *     (never a folder) and deletes the entity. */
int dml__rset_delete(int rsetid)
{
    GEN_RAISE(dml__rset_check(rsetid));
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    char legal[LEN_NAME + 1];
    GEN_RAISE(ent_name(dml_table[rsetid].name, legal));
    char path[LEN_PATH + 1];
    int n = std::snprintf(path, sizeof(path), "%s/%s/%s", dml_table[libid].ptr.job->dir_path, "rule_sets", legal);
    GEN_ASSERT(n > 0 && n < (int)sizeof(path), ARG);
    struct stat st;
    if (dml_table[libid].ptr.job->dir_path[0] != '\0' && ::lstat(path, &st) == 0 && !S_ISDIR(st.st_mode))
        GEN_RAISE(gen__fs_remove(path, 0));
    GEN_RAISE(dml__data_delete(rsetid));
    return E_OK;
}

/* dml__rset_free
 *     Free handler: every rule and the array; counts 0. */
int dml__rset_free(int rsetid)
{
    GEN_RAISE(dml__rset_check(rsetid));
    free_rules(rs_rec(rsetid));
    return E_OK;
}

/* dml__rset_set_hdr
 *     Clears the header, copies name (cut to 64) and desc (cut to 1000). */
int dml__rset_set_hdr(int rsetid, const char *name, const char *desc)
{
    GEN_RAISE(dml__rset_check(rsetid));
    dml_rset_struc *rs = rs_rec(rsetid);
    std::memset(&rs->hdr, 0, sizeof(rs->hdr));
    gen__str_cpy(rs->hdr.name, name ? name : "", LEN_NAME);
    gen__str_cpy(rs->hdr.desc, desc ? desc : "", LEN_DESC);
    return E_OK;
}

/* dml__rset_get_name */
int dml__rset_get_name(int rsetid, char *name_p)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(name_p), ARG);
    std::strcpy(name_p, rs_rec(rsetid)->hdr.name);
    return E_OK;
}

/* dml__rset_get_hdr */
int dml__rset_get_hdr(int rsetid, char *name_p, char *desc_p)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(name_p) && L_PTR(desc_p), ARG);
    std::strcpy(name_p, rs_rec(rsetid)->hdr.name);
    std::strcpy(desc_p, rs_rec(rsetid)->hdr.desc);
    return E_OK;
}

/* dml__rset_num_rules */
int dml__rset_num_rules(int rsetid, int *num_rules_p)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(num_rules_p), ARG);
    *num_rules_p = rs_rec(rsetid)->num_rules;
    return E_OK;
}

/* dml__rset_get_rule
 *     The rule inside the set (not a copy); NULL out of range. */
int dml__rset_get_rule(int rsetid, int rule_ind, dml_rset_rule_struc **rule_p)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(rule_p), ARG);
    *rule_p = rule_at(rsetid, rule_ind);
    return E_OK;
}

/* dml__rset_add_rule
 *     Appends a deep copy; a failed copy is not counted. */
int dml__rset_add_rule(int rsetid, const dml_rset_rule_struc *rule)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_RAISE(dml__rset_check_rule(rule));
    dml_rset_struc *rs = rs_rec(rsetid);
    if (rs->num_rules == rs->alloc_rules) {
        int alloc = grown(rs->alloc_rules, RSET_GROW_MIN);
        void *_new_buf = GEN_REALLOC(rs->rules, (size_t)alloc * sizeof(dml_rset_rule_struc));
        GEN_ASSERT(L_PTR(_new_buf), ARG);
        rs->rules = (dml_rset_rule_struc *)_new_buf;
        rs->alloc_rules = alloc;
    }
    GEN_RAISE(dml__rset_copy_rule_do(&rs->rules[rs->num_rules], rule));
    rs->num_rules++;
    return E_OK;
}

/* dml__rset_set_rule
 *     Replaces rule rid by a deep copy; the slot itself is left alone. */
int dml__rset_set_rule(int rsetid, int rid, const dml_rset_rule_struc *rule)
{
    GEN_RAISE(dml__rset_check(rsetid));
    dml_rset_struc *rset = rs_rec(rsetid);
    GEN_ASSERT(rid >= 0 && rid < rset->num_rules, ARG);
    GEN_RAISE(dml__rset_check_rule(rule));
    if (rule == &rset->rules[rid])
        return E_OK;
    dml_rset_rule_struc copy;
    GEN_RAISE(dml__rset_copy_rule_do(&copy, rule));
    dml__rset_free_rule(&rset->rules[rid]);
    rset->rules[rid] = copy;
    return E_OK;
}

/* dml__rset_delete_rule
 *     Frees a rule and moves the following ones down; out of range: nothing. */
int dml__rset_delete_rule(int rsetid, int rule_ind)
{
    GEN_RAISE(dml__rset_check(rsetid));
    dml_rset_struc *rs = rs_rec(rsetid);
    if (rule_ind < 0 || rule_ind >= rs->num_rules)
        return E_OK;
    dml__rset_free_rule(&rs->rules[rule_ind]);
    std::memmove(&rs->rules[rule_ind], &rs->rules[rule_ind + 1],
                 (size_t)(rs->num_rules - rule_ind - 1) * sizeof(dml_rset_rule_struc));
    rs->num_rules--;
    return E_OK;
}

/* dml__rset_move_rule
 *     The rule at from_ind lifted out and put at to_ind. */
int dml__rset_move_rule(int rsetid, int from_ind, int to_ind)
{
    GEN_RAISE(dml__rset_check(rsetid));
    dml_rset_struc *rset = rs_rec(rsetid);
    GEN_ASSERT(from_ind >= 0 && from_ind < rset->num_rules && to_ind >= 0 && to_ind < rset->num_rules, ARG);
    dml_rset_rule_struc *r = rset->rules;
    if (from_ind < to_ind)
        std::rotate(r + from_ind, r + from_ind + 1, r + to_ind + 1);
    else if (from_ind > to_ind)
        std::rotate(r + to_ind, r + from_ind, r + from_ind + 1);
    return E_OK;
}

/* dml__rset_num_attrs
 *     The values of a rule; 0 out of range. */
int dml__rset_num_attrs(int rsetid, int rule_ind, int *num_attrs_p)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(num_attrs_p), ARG);
    const dml_rset_rule_struc *r = rule_at(rsetid, rule_ind);
    *num_attrs_p = r ? r->num_attrs : 0;
    return E_OK;
}

/* dml__rset_get_attr
 *     A copy of value attr_ind (text duplicated; the caller frees it);
 *     atr_num -1 out of range. */
int dml__rset_get_attr(int rsetid, int rule_ind, int attr_ind, dml_atr_val *attr_p)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(attr_p), ARG);
    std::memset(attr_p, 0, sizeof(*attr_p));
    attr_p->atr_num = -1;
    const dml_rset_rule_struc *r = rule_at(rsetid, rule_ind);
    if (!r || attr_ind < 0 || attr_ind >= r->num_attrs)
        return E_OK;
    int status = copy_val(attr_p, &r->attributes[attr_ind]);
    if (status != E_OK) {
        attr_p->atr_num = -1;
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__rset_set_attr
 *     The rule's value of val's attribute replaced, or appended; out of
 *     range: nothing. */
int dml__rset_set_attr(int rsetid, int rule_ind, const dml_atr_val *val)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(val), ARG);
    dml_rset_rule_struc *r = rule_at(rsetid, rule_ind);
    if (!r)
        return E_OK;
    dml_atr_val copy;
    GEN_RAISE(copy_val(&copy, val));
    for (int i = 0; i < r->num_attrs; i++)
        if (r->attributes[i].atr_num == val->atr_num) {
            free_val(&r->attributes[i]);
            r->attributes[i] = copy;
            return E_OK;
        }
    if (r->num_attrs == r->alloc_attrs) {
        int alloc = grown(r->alloc_attrs, RSET_GROW_MIN);
        void *_new_buf = GEN_REALLOC(r->attributes, (size_t)alloc * sizeof(dml_atr_val));
        if (!L_PTR(_new_buf))
            free_val(&copy);
        GEN_ASSERT(L_PTR(_new_buf), ARG);
        r->attributes = (dml_atr_val *)_new_buf;
        r->alloc_attrs = alloc;
    }
    r->attributes[r->num_attrs++] = copy;
    return E_OK;
}

/* dml__rset_clear_attrs
 *     Removes every value of a rule; out of range: nothing. */
int dml__rset_clear_attrs(int rsetid, int rule_ind)
{
    GEN_RAISE(dml__rset_check(rsetid));
    dml_rset_rule_struc *r = rule_at(rsetid, rule_ind);
    if (!r)
        return E_OK;
    for (int i = 0; i < r->num_attrs; i++)
        free_val(&r->attributes[i]);
    r->num_attrs = 0;
    return E_OK;
}

/* dml__rset_set_lf
 *     Replaces the rule's layer filter text by a copy (none for NULL). */
int dml__rset_set_lf(int rsetid, int rule_ind, const char *lf)
{
    GEN_RAISE(dml__rset_check(rsetid));
    dml_rset_rule_struc *rule = rule_at(rsetid, rule_ind);
    GEN_ASSERT(L_PTR(rule), ARG);
    if (rule->lf)
        GEN_FREE(rule->lf);
    rule->lf = nullptr;
    if (!lf)
        return E_OK;
    rule->lf = GEN_STRDUP(lf);
    if (!rule->lf) {
        gen__log_report("INTERNAL", "((rule->lf) != NULL) at %s %d\n", __FILE__, __LINE__);
        return DML_STATUS_STRDUP;
    }
    return E_OK;
}

/* dml__rset_get_lf
 *     A copy of the rule's layer filter text (NULL when none); the caller
 *     frees it. */
int dml__rset_get_lf(int rsetid, int rule_ind, char **text_p)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(text_p), ARG);
    *text_p = nullptr;
    const dml_rset_rule_struc *rule = rule_at(rsetid, rule_ind);
    GEN_ASSERT(L_PTR(rule), ARG);
    if (!rule->lf)
        return E_OK;
    char *text = GEN_STRDUP(rule->lf);
    if (!text) {
        gen__log_report("INTERNAL", "((text) != NULL) at %s %d\n", __FILE__, __LINE__);
        return DML_STATUS_STRDUP;
    }
    *text_p = text;
    return E_OK;
}

/* dml__rset_set_filter_name
 *     Cut to 64 characters; out of range: nothing. */
int dml__rset_set_filter_name(int rsetid, int rule_ind, const char *name)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(name), ARG);
    dml_rset_rule_struc *r = rule_at(rsetid, rule_ind);
    if (r)
        gen__str_cpy(r->filter_name, name, LEN_NAME);
    return E_OK;
}

/* Reads (value_p) or writes (value) one number field of a rule. */
static int rule_field(int rsetid, int rule_ind, int32_t dml_rset_rule_struc::*field, int *value_p, int value)
{
    GEN_RAISE(dml__rset_check(rsetid));
    dml_rset_rule_struc *r = rule_at(rsetid, rule_ind);
    GEN_ASSERT(L_PTR(r), ARG);
    if (value_p)
        *value_p = r->*field;
    else
        r->*field = value;
    return E_OK;
}

int dml__rset_get_selection_mode(int rsetid, int rule_ind, int *value_p)
{
    GEN_ASSERT(L_PTR(value_p), ARG);
    return rule_field(rsetid, rule_ind, &dml_rset_rule_struc::selection_mode, value_p, 0);
}

int dml__rset_set_selection_mode(int rsetid, int rule_ind, int value)
{
    return rule_field(rsetid, rule_ind, &dml_rset_rule_struc::selection_mode, nullptr, value);
}

int dml__rset_get_action(int rsetid, int rule_ind, int *value_p)
{
    GEN_ASSERT(L_PTR(value_p), ARG);
    return rule_field(rsetid, rule_ind, &dml_rset_rule_struc::action, value_p, 0);
}

int dml__rset_set_action(int rsetid, int rule_ind, int value)
{
    return rule_field(rsetid, rule_ind, &dml_rset_rule_struc::action, nullptr, value);
}

/* dml__rset_init_rule
 *     A zero-filled rule whose action is "set the attributes". */
int dml__rset_init_rule(dml_rset_rule_struc *r)
{
    GEN_ASSERT(L_PTR(r), ARG);
    std::memset(r, 0, sizeof(*r));
    r->action = DML_RSET_ACT_SET_ATTR;
    return E_OK;
}

/* dml__rset_copy_rule: the checked deep copy. */
int dml__rset_copy_rule(dml_rset_rule_struc *dest, const dml_rset_rule_struc *src)
{
    GEN_RAISE(dml__rset_check_rule(src));
    GEN_RAISE(dml__rset_copy_rule_do(dest, src));
    return E_OK;
}

/* dml__rset_copy_rule_do
 *     A deep copy into a new (or freed) rule record; on failure dest holds
 *     nothing to free. */
int dml__rset_copy_rule_do(dml_rset_rule_struc *dest, const dml_rset_rule_struc *src)
{
    GEN_ASSERT(L_PTR(dest) && L_PTR(src), ARG);
    std::memset(dest, 0, sizeof(*dest));
    std::memcpy(dest->name, src->name, sizeof(dest->name));
    std::memcpy(dest->desc, src->desc, sizeof(dest->desc));
    std::memcpy(dest->filter_name, src->filter_name, sizeof(dest->filter_name));
    dest->selection_mode = src->selection_mode;
    dest->action = src->action;
    if (src->lf) {
        dest->lf = GEN_STRDUP(src->lf);
        if (!dest->lf) {
            gen__log_report("INTERNAL", "((dest->lf) != NULL) at %s %d\n", __FILE__, __LINE__);
            return DML_STATUS_STRDUP;
        }
    }
    if (src->num_attrs > 0) {
        dest->attributes = (dml_atr_val *)GEN_CALLOC(src->num_attrs, sizeof(dml_atr_val));
        if (!(dest->attributes != NULL && L_PTR(dest->attributes))) {
            dml__rset_free_rule(dest);
            GEN_ASSERT(dest->attributes != NULL && L_PTR(dest->attributes), ARG);
        }
        dest->num_attrs = dest->alloc_attrs = src->num_attrs;
        for (int i = 0; i < src->num_attrs; i++) {
            int status = copy_val(&dest->attributes[i], &src->attributes[i]);
            if (status != E_OK) {
                dest->num_attrs = i;
                dml__rset_free_rule(dest);
                GEN_RAISE(status);
            }
        }
    }
    return E_OK;
}

/* dml__rset_free_rule
 *     Frees the rule's values, filter text and value array. */
int dml__rset_free_rule(dml_rset_rule_struc *rule)
{
    GEN_ASSERT(L_PTR(rule), ARG);
    for (int i = 0; i < rule->num_attrs; i++)
        free_val(&rule->attributes[i]);
    if (rule->attributes)
        GEN_FREE(rule->attributes);
    rule->attributes = nullptr;
    rule->num_attrs = rule->alloc_attrs = 0;
    if (rule->lf)
        GEN_FREE(rule->lf);
    rule->lf = nullptr;
    return E_OK;
}

/* dml__rset_copy_tmp
 *     A temporary copy under the library: named name+suffix when that fits
 *     63 characters, else by the store. */
int dml__rset_copy_tmp(int rsetid, int *tmp_rsetid_p, const char *name_suffix)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(tmp_rsetid_p), ARG);
    GEN_ASSERT(L_PTR(name_suffix), ARG);
    *tmp_rsetid_p = NULL_DID;
    int libid = NULL_DID;
    GEN_RAISE(need_lib(&libid));
    std::string name = dml_table[rsetid].name;
    bool fits = name.size() + std::strlen(name_suffix) <= 63;
    name += name_suffix;
    int id = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_RSET, fits ? name.c_str() : nullptr, libid, TRUE, &id));
    const dml_rset_struc *src = rs_rec(rsetid);
    int status = dml__rset_set_hdr(id, src->hdr.name, src->hdr.desc);
    for (int i = 0; status == E_OK && i < src->num_rules; i++)
        status = dml__rset_add_rule(id, &rs_rec(rsetid)->rules[i]);
    if (status != E_OK) {
        int s = dml__data_delete(id);
        GEN_CHECK(s == E_OK);
        GEN_TRACE();
        return status;
    }
    *tmp_rsetid_p = id;
    return E_OK;
}

/* dml__rset_copy_from
 *     d becomes a copy of s. */
int dml__rset_copy_from(int d_rsetid, int s_rsetid)
{
    GEN_RAISE(dml__rset_check(s_rsetid));
    GEN_RAISE(dml__rset_check(d_rsetid));
    if (d_rsetid == s_rsetid)
        return E_OK;
    free_rules(rs_rec(d_rsetid));
    const dml_rset_struc *s = rs_rec(s_rsetid);
    GEN_RAISE(dml__rset_set_hdr(d_rsetid, s->hdr.name, s->hdr.desc));
    for (int i = 0; i < rs_rec(s_rsetid)->num_rules; i++)
        GEN_RAISE(dml__rset_add_rule(d_rsetid, &rs_rec(s_rsetid)->rules[i]));
    return E_OK;
}

/* dml__rset_equal
 *     Field-by-field equality of two rule sets. */
int dml__rset_equal(int rsetid, int rsetid2, int *eq_p)
{
    GEN_ASSERT(L_PTR(eq_p), ARG);
    *eq_p = 0;
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_RAISE(dml__rset_check(rsetid2));
    const dml_rset_struc *a = rs_rec(rsetid), *b = rs_rec(rsetid2);
    if (std::strcmp(a->hdr.name, b->hdr.name) != 0 || std::strcmp(a->hdr.desc, b->hdr.desc) != 0 ||
        a->num_rules != b->num_rules)
        return E_OK;
    for (int i = 0; i < a->num_rules; i++) {
        const dml_rset_rule_struc *ra = &a->rules[i], *rb = &b->rules[i];
        if (std::strcmp(ra->name, rb->name) != 0 || std::strcmp(ra->desc, rb->desc) != 0 ||
            !same_text(ra->lf, rb->lf) || std::strcmp(ra->filter_name, rb->filter_name) != 0 ||
            ra->selection_mode != rb->selection_mode || ra->action != rb->action || ra->num_attrs != rb->num_attrs)
            return E_OK;
        for (int k = 0; k < ra->num_attrs; k++) {
            const dml_atr_val *va = &ra->attributes[k], *vb = &rb->attributes[k];
            if (va->atr_num != vb->atr_num)
                return E_OK;
            int atrid = NULL_DID;
            GEN_RAISE(dml__atr_get_atrid(&atrid));
            dml_atr_elem *elem = nullptr;
            GEN_RAISE(dml__atr_get_elem(atrid, va->atr_num, &elem));
            GEN_ASSERT(L_PTR(elem), DML_ATR_STATUS_ARG);
            bool same = true;
            switch (elem->type) {
            case DML_ATR_TYPE_TXT:
                same = same_text(va->u.t, vb->u.t);
                break;
            case DML_ATR_TYPE_FLT:
                same = va->u.f == vb->u.f;
                break;
            case DML_ATR_TYPE_BOL:
            case DML_ATR_TYPE_OPT:
            case DML_ATR_TYPE_INT:
                same = va->u.i == vb->u.i;
                break;
            default:
                GEN_ASSERT(elem->type & 0, DML_ATR_STATUS_ARG);
            }
            if (!same)
                return E_OK;
        }
    }
    *eq_p = 1;
    return E_OK;
}

/* dml__rset_list
 *     One line per rule set of the library: name padded to the larger of
 *     min_width and the longest name, sep, description. */
int dml__rset_list(char ***strings_p, int *num_sets_p, int min_width, int *max_length_p, const char *sep)
{
    GEN_ASSERT(L_PTR (strings_p), ARG);
    GEN_ASSERT(L_PTR (num_sets_p), ARG);
    GEN_ASSERT(L_PTR (max_length_p), ARG);
    *strings_p = nullptr;
    *num_sets_p = 0;
    std::vector<int> ids;
    GEN_RAISE(lib_sets(&ids));
    int width = min_width;
    for (int id : ids)
        width = std::max(width, (int)std::strlen(rs_rec(id)->hdr.name));
    *max_length_p = width;
    if (ids.empty())
        return E_OK;
    char **strings = (char **)GEN_CALLOC(ids.size(), sizeof(char *));
    GEN_ASSERT(strings != NULL, ARG);
    for (size_t i = 0; i < ids.size(); i++) {
        const dml_rset_struc *rs = rs_rec(ids[i]);
        std::string line = rs->hdr.name;
        line.append((size_t)std::max(0, width - (int)line.size()), ' ');
        line += L_PTR(sep) ? sep : "";
        line += rs->hdr.desc;
        strings[i] = GEN_STRDUP(line.c_str());
        if (!strings[i]) {
            gen__str_list_free(strings, (int)i);
            return DML_STATUS_STRDUP;
        }
    }
    *strings_p = strings;
    *num_sets_p = (int)ids.size();
    return E_OK;
}

/* dml__rset_info
 *     One header record. */
int dml__rset_info(int rsetid, dml_rset_info_struc *rset_info)
{
    GEN_RAISE(dml__rset_check(rsetid));
    GEN_ASSERT(L_PTR(rset_info), ARG);
    std::memset(rset_info, 0, sizeof(*rset_info));
    std::strcpy(rset_info->name, rs_rec(rsetid)->hdr.name);
    std::strcpy(rset_info->desc, rs_rec(rsetid)->hdr.desc);
    rset_info->rsetid = rsetid;
    return E_OK;
}

/* dml__rset_lib_list
 *     The sorted header list of the library's rule sets. */
int dml__rset_lib_list(dml_rset_lib_struc *rslib)
{
    GEN_ASSERT(L_PTR(rslib), ARG);
    std::memset(rslib, 0, sizeof(*rslib));
    std::vector<int> ids;
    GEN_RAISE(lib_sets(&ids));
    for (int id : ids) {
        if (rslib->num_infos == rslib->alloc_infos) {
            int alloc = rslib->alloc_infos + std::clamp(2 * rslib->alloc_infos, RSET_LIB_GROW_MIN, RSET_GROW_MAX);
            void *_new_buf = GEN_REALLOC(rslib->infos, (size_t)alloc * sizeof(dml_rset_info_struc));
            if (!L_PTR(_new_buf))
                dml__rset_lib_free(rslib);
            GEN_ASSERT(L_PTR(_new_buf), ARG);
            rslib->infos = (dml_rset_info_struc *)_new_buf;
            rslib->alloc_infos = alloc;
        }
        int status = dml__rset_info(id, &rslib->infos[rslib->num_infos]);
        if (status != E_OK) {
            dml__rset_lib_free(rslib);
            GEN_RAISE(status);
        }
        rslib->num_infos++;
    }
    std::sort(rslib->infos, rslib->infos + rslib->num_infos,
              [](const dml_rset_info_struc &x, const dml_rset_info_struc &y) {
                  return std::strcmp(x.name, y.name) < 0;
              });
    return E_OK;
}

/* dml__rset_lib_free */
int dml__rset_lib_free(dml_rset_lib_struc *rslib)
{
    GEN_ASSERT(L_PTR(rslib), ARG);
    if (rslib->infos)
        GEN_FREE(rslib->infos);
    std::memset(rslib, 0, sizeof(*rslib));
    return E_OK;
}
