/* dml_act.cpp
 *     The checklist action model: a checklist entity keeps its actions in
 *     order, each with its definition (parameters of three sets, the current
 *     ERF with its range entries, online values and variables) and the
 *     results of its last run and last online run (categories, attributes,
 *     report, tags and layer results with displays and measurements). It
 *     keeps what the readers hand over so that a save writes it back. */
#include "dml.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

/* The record of a checklist entity (inside its type block). */
struct chk_rec {
    dml_act_struc **acts;
    int32_t num_acts;
    int32_t alloc_acts;
    char key[16];
    int32_t no_acts; /* opened without its actions: never written */
};
static_assert(sizeof(chk_rec) <= 1024, "the checklist record fits the entity's type block");

chk_rec *rec_of(int chkid) { return (chk_rec *)ENT_PTR(chkid).any; }

int act_of(int chkid, int index, dml_act_struc **act_p)
{
    GEN_ASSERT(IS_CHK(chkid) && L_PTR(act_p), DML_ACT_STATUS_ARG);
    chk_rec *c = rec_of(chkid);
    *act_p = IS_BOUNDED(index, c->num_acts) ? c->acts[index] : nullptr;
    GEN_ASSERT(*act_p != nullptr, DML_ACT_STATUS_ARG);
    return E_OK;
}

char *dup_text(const char *text) { return GEN_STRDUP(text ? text : ""); }

void free_text(char **text)
{
    if (*text)
        GEN_FREE(*text);
    *text = nullptr;
}

/* Grows an array by one record, zero-filled. */
template <class T> int grow_one(T **arr, int32_t num)
{
    void *p = GEN_REALLOC(*arr, (size_t)(num + 1) * sizeof(T));
    GEN_ASSERT(L_PTR(p), DML_ACT_STATUS_ARG);
    *arr = (T *)p;
    std::memset(&(*arr)[num], 0, sizeof(T));
    return E_OK;
}

/* The record of an array whose name is given, appended (zero-filled) when
 * there is none. */
template <class T> int find_or_add(T **arr, int32_t *num, const char *name, int *index_p)
{
    int i = 0;
    while (i < *num && std::strcmp((*arr)[i].name, name) != 0)
        i++;
    if (i == *num) {
        GEN_RAISE(grow_one(arr, *num));
        (*num)++;
    }
    *index_p = i;
    return E_OK;
}

/* ---- Block texts: "((name=value)(name=value)...)" ---- */

struct item {
    std::string name, value;
};

/* Splits a block text into its items. A value may hold balanced
 * parentheses. */
int parse_block(const char *text, std::vector<item> &items)
{
    items.clear();
    if (STREMPTY(text))
        return E_OK;
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p != '(')
        return DML_ACT_STATUS_ARG;
    p++;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            p++;
        if (*p == ')' || *p == '\0')
            return E_OK;
        if (*p != '(')
            return DML_ACT_STATUS_ARG;
        p++;
        const char *eq = std::strchr(p, '=');
        if (!eq)
            return DML_ACT_STATUS_ARG;
        item it;
        it.name.assign(p, (size_t)(eq - p));
        p = eq + 1;
        int depth = 0;
        const char *v = p;
        for (; *p; p++) {
            if (*p == '(')
                depth++;
            else if (*p == ')') {
                if (depth == 0)
                    break;
                depth--;
            }
        }
        if (*p != ')')
            return DML_ACT_STATUS_ARG;
        it.value.assign(v, (size_t)(p - v));
        p++;
        items.push_back(std::move(it));
    }
}

/* A length in mils to units; false beyond the coordinate bound or for a
 * text that is no number. */
bool mils_to_units(const std::string &text, int32_t *units_p)
{
    double v = 0;
    const char *rest = nullptr;
    if (text.empty() || gen__str_to_num(text.c_str(), &v, &rest) != E_OK)
        return false;
    double u = v * (DML_UNITS_PER_INCH / 1000.0);
    if (!std::isfinite(u) || std::fabs(u) > DML_MAX_COORD)
        return false;
    *units_p = (int32_t)std::llround(u);
    return true;
}

int cur_erf(dml_act_struc *act, dml_act_erf_struc **erf_p)
{
    GEN_ASSERT(IS_BOUNDED(act->def.cur_erf, act->def.num_erfs), DML_ACT_STATUS_ARG);
    *erf_p = &act->def.erfs[act->def.cur_erf];
    return E_OK;
}

/* The current ERF of an action and the items of a block text for it;
 * 58001 for a text that cannot be parsed. */
int erf_items(int chkid, int index, const char *text, dml_act_erf_struc **erf_p, std::vector<item> &items)
{
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    GEN_RAISE(cur_erf(act, erf_p));
    if (parse_block(text, items) != E_OK)
        return DML_ACT_STATUS_ARG;
    return E_OK;
}

void free_erf(dml_act_erf_struc *erf)
{
    for (int i = 0; i < erf->num_vars; i++) {
        free_text(&erf->vars[i].name);
        free_text(&erf->vars[i].value);
    }
    if (erf->vars)
        GEN_FREE(erf->vars);
    erf->vars = nullptr;
    erf->num_vars = 0;
    for (int i = 0; i < erf->num_entries; i++)
        free_text(&erf->entries[i].name);
    if (erf->entries)
        GEN_FREE(erf->entries);
    erf->entries = nullptr;
    erf->num_entries = 0;
}

int find_entry(dml_act_erf_struc *erf, const std::string &name, bool create, dml_act_erf_entry_struc **entry_p)
{
    *entry_p = nullptr;
    for (int i = 0; i < erf->num_entries; i++)
        if (name == erf->entries[i].name) {
            *entry_p = &erf->entries[i];
            return E_OK;
        }
    if (!create)
        return E_OK;
    GEN_RAISE(grow_one(&erf->entries, erf->num_entries));
    dml_act_erf_entry_struc *e = &erf->entries[erf->num_entries++];
    e->name = dup_text(name.c_str());
    e->online = DML_ACT_NO_ONLINE;
    *entry_p = e;
    return E_OK;
}

/* ---- Results ---- */

void free_lyr_res(dml_act_lyr_res_struc *lyr)
{
    for (int i = 0; i < lyr->num_meas; i++)
        dml__act_free_meas(&lyr->meas[i]);
    if (lyr->meas)
        GEN_FREE(lyr->meas);
    if (lyr->disp)
        GEN_FREE(lyr->disp);
    GEN_FREE(lyr);
}

void free_res(dml_act_res_struc *res)
{
    for (int i = 0; i < res->num_cats; i++)
        if (res->cats[i].desc)
            GEN_FREE(res->cats[i].desc);
    if (res->cats)
        GEN_FREE(res->cats);
    for (int i = 0; i < res->num_lyrs; i++)
        free_lyr_res(res->lyrs[i]);
    if (res->lyrs)
        GEN_FREE(res->lyrs);
    free_text(&res->rep);
    if (res->tags)
        GEN_FREE(res->tags);
    if (res->attrs)
        GEN_FREE(res->attrs);
    std::memset(res, 0, sizeof(*res));
}

int res_of(int chkid, int index, int code, dml_act_res_struc **res_p)
{
    GEN_ASSERT(code == DML_ACT_RES_RUN || code == DML_ACT_RES_ONLINE, DML_ACT_STATUS_ARG);
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    *res_p = code == DML_ACT_RES_RUN ? &act->res : &act->ol_res;
    return E_OK;
}

/* Splits a description at ";" into lines; a longer piece takes more lines. */
int set_desc(dml_act_cat_struc *cat, const char *desc)
{
    if (cat->desc)
        GEN_FREE(cat->desc);
    cat->desc = nullptr;
    cat->num_desc = 0;
    if (STREMPTY(desc))
        return E_OK;
    std::string all(desc);
    size_t pos = 0;
    for (;;) {
        size_t end = all.find(';', pos);
        std::string piece = all.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        do {
            GEN_RAISE(grow_one(&cat->desc, cat->num_desc));
            std::string part = piece.substr(0, DML_ACT_DESC_LEN - 1);
            gen__str_cpy(cat->desc[cat->num_desc++], part.c_str(), DML_ACT_DESC_LEN - 1);
            piece.erase(0, part.size());
        } while (!piece.empty());
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return E_OK;
}

/* The range text of a category, "v v ... \n" in inches, taken back to the
 * entry of the current ERF (the category's own name first) and the offset
 * that give the same text. */
void resolve_range(dml_act_struc *act, dml_act_cat_struc *cat)
{
    if (!cat->range_text[0] || cat->range_ind >= 0 || !IS_BOUNDED(act->def.cur_erf, act->def.num_erfs))
        return;
    std::vector<std::string> toks;
    {
        std::string t(cat->range_text);
        size_t pos = 0;
        while (pos < t.size()) {
            size_t s = t.find_first_not_of(" \t\r\n", pos);
            if (s == std::string::npos)
                break;
            size_t e = t.find_first_of(" \t\r\n", s);
            toks.push_back(t.substr(s, e == std::string::npos ? std::string::npos : e - s));
            pos = e == std::string::npos ? t.size() : e;
        }
    }
    if (toks.empty())
        return;
    double first = 0;
    const char *rest = nullptr;
    if (gen__str_to_num(toks[0].c_str(), &first, &rest) != E_OK || !std::isfinite(first) ||
        std::fabs(first) > 1e4)
        return;
    dml_act_erf_struc *erf = &act->def.erfs[act->def.cur_erf];
    std::vector<int> order;
    for (int i = 0; i < erf->num_entries; i++)
        if (std::strcmp(erf->entries[i].name, cat->name) == 0)
            order.push_back(i);
    for (int i = 0; i < erf->num_entries; i++)
        if (std::strcmp(erf->entries[i].name, cat->name) != 0)
            order.push_back(i);
    for (int e : order) {
        const dml_act_erf_entry_struc *en = &erf->entries[e];
        if (en->num_range != (int)toks.size())
            continue;
        long long base = std::llround(first * DML_UNITS_PER_INCH) - en->range[0];
        for (long long d : {base, base - 1, base + 1}) {
            if (d < INT32_MIN || d > INT32_MAX)
                continue;
            bool same = true;
            for (int k = 0; same && k < en->num_range; k++) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.7f", ((double)en->range[k] + (double)d) / 1000.0 / 10160.0);
                same = toks[(size_t)k] == buf;
            }
            if (same) {
                cat->range_ind = e;
                cat->range_offset = (int32_t)d;
                cat->range_text[0] = '\0';
                return;
            }
        }
    }
}

} // namespace

/* ---- Checklists ---- */

/* dml__act_chk_create
 *     Creates an empty checklist entity of that name under a step.
 * Fills *chkid_p; returns 0 or the store's status. */
int dml__act_chk_create(const char *name, int stpid, int flags, int *chkid_p)
{
    (void)flags;
    GEN_ASSERT(L_PTR(name) && L_PTR(chkid_p) && IS_STP(stpid), DML_ACT_STATUS_ARG);
    *chkid_p = NULL_DID;
    GEN_RAISE(dml__data_create(DML_ENT_TYPE_CHK, name, stpid, 0, chkid_p));
    return E_OK;
}

/* dml__act_chk_protect
 *     Gives the checklist its protection key. */
int dml__act_chk_protect(int chkid, const char *key)
{
    GEN_ASSERT(IS_CHK(chkid) && L_PTR(key), DML_ACT_STATUS_ARG);
    gen__str_cpy(rec_of(chkid)->key, key, (int)sizeof(rec_of(chkid)->key) - 1);
    return E_OK;
}

/* dml__act_chk_get_key
 *     The checklist's protection key, empty when it has none. */
int dml__act_chk_get_key(int chkid, const char **key_p)
{
    GEN_ASSERT(IS_CHK(chkid) && L_PTR(key_p), DML_ACT_STATUS_ARG);
    *key_p = rec_of(chkid)->key;
    return E_OK;
}

/* dml__act_chk_set_no_acts, dml__act_chk_no_acts
 *     Whether the checklist was opened without its actions; such a
 *     checklist is never written. */
int dml__act_chk_set_no_acts(int chkid, bool flag)
{
    GEN_ASSERT(IS_CHK(chkid), DML_ACT_STATUS_ARG);
    rec_of(chkid)->no_acts = flag ? 1 : 0;
    return E_OK;
}

int dml__act_chk_no_acts(int chkid, bool *flag_p)
{
    GEN_ASSERT(IS_CHK(chkid) && L_PTR(flag_p), DML_ACT_STATUS_ARG);
    *flag_p = rec_of(chkid)->no_acts != 0;
    return E_OK;
}

/* dml__act_chk_read_done
 *     The end of a definition (step 1) or results (step 3) read. */
int dml__act_chk_read_done(int chkid, int step)
{
    (void)step;
    GEN_ASSERT(IS_CHK(chkid), DML_ACT_STATUS_ARG);
    return E_OK;
}

/* dml__act_num
 *     The number of actions of a checklist. */
int dml__act_num(int chkid, int *num_p)
{
    GEN_ASSERT(IS_CHK(chkid) && L_PTR(num_p), DML_ACT_STATUS_ARG);
    *num_p = rec_of(chkid)->num_acts;
    return E_OK;
}

/* dml__act_free
 *     Type free of a checklist: every action goes. */
int dml__act_free(int chkid)
{
    GEN_ASSERT(IS_CHK(chkid), DML_ACT_STATUS_ARG);
    chk_rec *c = rec_of(chkid);
    for (int i = 0; i < c->num_acts; i++) {
        dml__act_free_rec(c->acts[i]);
        GEN_FREE(c->acts[i]);
    }
    if (c->acts)
        GEN_FREE(c->acts);
    std::memset(c, 0, sizeof(*c));
    return E_OK;
}

/* ---- Actions ---- */

/* dml__act_create
 *     Builds an action record from a definition: the parameter texts of sets
 *     0, 2 and 1 and the name of its ERF, which becomes its only and current
 *     ERF (ERF mode 1; 0 without an ERF name). Fills *act; returns 0, or
 *     58008 for a parameter text that cannot be parsed. */
int dml__act_create(const char *name, const char *params0, const char *params2, const char *params1,
                    const char *erf_name, dml_act_struc *act, int a, int b)
{
    (void)a, (void)b;
    GEN_ASSERT(L_PTR(name) && L_PTR(act), DML_ACT_STATUS_ARG);
    std::vector<item> sets[DML_ACT_NUM_SETS];
    if (parse_block(params0, sets[0]) != E_OK || parse_block(params1, sets[1]) != E_OK ||
        parse_block(params2, sets[2]) != E_OK)
        return DML_ACT_STATUS_NO_DEF;
    GEN_RAISE(dml__act_create_default(name, erf_name, 0, act));
    for (int s = 0; s < DML_ACT_NUM_SETS; s++) {
        for (const item &it : sets[s]) {
            int p = 0;
            while (p < act->def.num_params && it.name != act->def.params[p].name)
                p++;
            if (p == act->def.num_params) {
                int st = grow_one(&act->def.params, act->def.num_params);
                if (st != E_OK) {
                    dml__act_free_rec(act);
                    GEN_RAISE(st);
                }
                act->def.params[act->def.num_params++].name = dup_text(it.name.c_str());
            }
            free_text(&act->def.params[p].val[s]);
            act->def.params[p].val[s] = dup_text(it.value.c_str());
        }
    }
    return E_OK;
}

/* dml__act_create_default
 *     Builds an action record of that name with no parameters and one ERF of
 *     that name. Fills *act. */
int dml__act_create_default(const char *name, const char *erf_name, int a, dml_act_struc *act)
{
    (void)a;
    GEN_ASSERT(L_PTR(name) && L_PTR(act), DML_ACT_STATUS_ARG);
    std::memset(act, 0, sizeof(*act));
    gen__str_cpy(act->name, name, LEN_NAME);
    act->def.erfs = (dml_act_erf_struc *)GEN_CALLOC(1, sizeof(dml_act_erf_struc));
    GEN_ASSERT(L_PTR(act->def.erfs), DML_ACT_STATUS_ARG);
    act->def.num_erfs = 1;
    act->def.cur_erf = 0;
    gen__str_cpy(act->def.erfs[0].name, erf_name ? erf_name : "", LEN_NAME);
    act->def.erf_mode = STREMPTY(erf_name) ? 0 : 1;
    act->number = -1;
    return E_OK;
}

/* dml__act_free_rec
 *     Frees what an action record owns and zero-fills it. */
int dml__act_free_rec(dml_act_struc *act)
{
    GEN_ASSERT(L_PTR(act), DML_ACT_STATUS_ARG);
    for (int i = 0; i < act->def.num_params; i++) {
        free_text(&act->def.params[i].name);
        for (char *&v : act->def.params[i].val)
            free_text(&v);
    }
    if (act->def.params)
        GEN_FREE(act->def.params);
    for (int i = 0; i < act->def.num_erfs; i++)
        free_erf(&act->def.erfs[i]);
    if (act->def.erfs)
        GEN_FREE(act->def.erfs);
    free_res(&act->res);
    free_res(&act->ol_res);
    std::memset(act, 0, sizeof(*act));
    return E_OK;
}

/* dml__act_add
 *     Appends an action to the checklist. The store takes over what the
 *     record owns; the caller's record keeps only its number, the index of
 *     the new action. */
int dml__act_add(int chkid, dml_act_struc *act)
{
    GEN_ASSERT(IS_CHK(chkid) && L_PTR(act), DML_ACT_STATUS_ARG);
    chk_rec *c = rec_of(chkid);
    if (c->num_acts == c->alloc_acts) {
        int32_t n = c->alloc_acts ? c->alloc_acts * 2 : 8;
        void *p = GEN_REALLOC(c->acts, (size_t)n * sizeof(dml_act_struc *));
        GEN_ASSERT(L_PTR(p), DML_ACT_STATUS_ARG);
        c->acts = (dml_act_struc **)p;
        c->alloc_acts = n;
    }
    dml_act_struc *copy = (dml_act_struc *)GEN_MALLOC(sizeof(dml_act_struc));
    GEN_ASSERT(L_PTR(copy), DML_ACT_STATUS_ARG);
    std::memcpy(copy, act, sizeof(*copy));
    copy->number = c->num_acts;
    c->acts[c->num_acts++] = copy;
    std::memset(act, 0, sizeof(*act));
    act->number = copy->number;
    return E_OK;
}

/* dml__act_get
 *     The action at an index, or none. */
int dml__act_get(int chkid, int index, dml_act_struc **act_p)
{
    GEN_ASSERT(IS_CHK(chkid) && L_PTR(act_p), DML_ACT_STATUS_ARG);
    chk_rec *c = rec_of(chkid);
    *act_p = IS_BOUNDED(index, c->num_acts) ? c->acts[index] : nullptr;
    return E_OK;
}

/* dml__act_get_next
 *     The action at *index_p, or none; *index_p moves to the next action
 *     and becomes -1 after the last. */
int dml__act_get_next(int chkid, int *index_p, dml_act_struc **act_p)
{
    GEN_ASSERT(IS_CHK(chkid) && L_PTR(index_p) && L_PTR(act_p), DML_ACT_STATUS_ARG);
    chk_rec *c = rec_of(chkid);
    if (!IS_BOUNDED(*index_p, c->num_acts)) {
        *act_p = nullptr;
        *index_p = -1;
        return E_OK;
    }
    *act_p = c->acts[*index_p];
    *index_p = *index_p + 1 < c->num_acts ? *index_p + 1 : -1;
    return E_OK;
}

/* dml__act_set_src_dir
 *     Remembers the action folder an action was read from. */
int dml__act_set_src_dir(int chkid, int index, const char *dir_name)
{
    GEN_ASSERT(L_PTR(dir_name), DML_ACT_STATUS_ARG);
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    gen__str_cpy(act->src_dir, dir_name, LEN_NAME);
    return E_OK;
}

/* dml__act_param_text
 *     The value of a parameter in a set, empty when the set lacks it. */
int dml__act_param_text(const dml_act_param_struc *param, int set, char *text, int text_max, int a, int b)
{
    (void)a, (void)b;
    GEN_ASSERT(L_PTR(param) && IS_BOUNDED(set, DML_ACT_NUM_SETS) && L_PTR(text) && text_max > 0,
               DML_ACT_STATUS_ARG);
    gen__str_cpy(text, param->val[set] ? param->val[set] : "", text_max - 1);
    return E_OK;
}

int dml__act_get_erf_mode(int chkid, int index, int *mode_p)
{
    GEN_ASSERT(L_PTR(mode_p), DML_ACT_STATUS_ARG);
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    *mode_p = act->def.erf_mode;
    return E_OK;
}

int dml__act_set_erf_mode(int chkid, int index, int mode)
{
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    act->def.erf_mode = mode;
    return E_OK;
}

/* dml__act_set_units
 *     Units of the current ERF: 0 inch, 1 mm, -1 not given (kept). */
int dml__act_set_units(int chkid, int index, int units)
{
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    dml_act_erf_struc *erf = nullptr;
    GEN_RAISE(cur_erf(act, &erf));
    if (units >= 0)
        erf->metric = units ? 1 : 0;
    return E_OK;
}

/* dml__act_set_variables
 *     Replaces the variables of the current ERF by those of a block text.
 * Returns 0, or 58001 for a text that cannot be parsed. */
int dml__act_set_variables(int chkid, int index, const char *text)
{
    dml_act_erf_struc *erf = nullptr;
    std::vector<item> items;
    if (erf_items(chkid, index, text, &erf, items) != E_OK)
        return DML_ACT_STATUS_ARG;
    for (int i = 0; i < erf->num_vars; i++) {
        free_text(&erf->vars[i].name);
        free_text(&erf->vars[i].value);
    }
    erf->num_vars = 0;
    for (const item &it : items) {
        GEN_RAISE(grow_one(&erf->vars, erf->num_vars));
        erf->vars[erf->num_vars].name = dup_text(it.name.c_str());
        erf->vars[erf->num_vars++].value = dup_text(it.value.c_str());
    }
    return E_OK;
}

/* dml__act_set_ranges
 *     Sets the range values (mils separated by ";") of the range entries of
 *     the current ERF, entries made as named. Returns 0, or 58001 for a text
 *     that cannot be parsed, a value that is no number or lies beyond the
 *     coordinate bound, or more than ten values. */
int dml__act_set_ranges(int chkid, int index, const char *text, int a)
{
    (void)a;
    dml_act_erf_struc *erf = nullptr;
    std::vector<item> items;
    if (erf_items(chkid, index, text, &erf, items) != E_OK)
        return DML_ACT_STATUS_ARG;
    for (const item &it : items) {
        int32_t vals[DML_ACT_MAX_RANGE];
        int n = 0;
        size_t pos = 0;
        while (!it.value.empty() && pos <= it.value.size()) {
            size_t end = it.value.find(';', pos);
            std::string v = it.value.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (n == DML_ACT_MAX_RANGE || !mils_to_units(v, &vals[n]))
                return DML_ACT_STATUS_ARG;
            n++;
            if (end == std::string::npos)
                break;
            pos = end + 1;
        }
        dml_act_erf_entry_struc *e = nullptr;
        GEN_RAISE(find_entry(erf, it.name, true, &e));
        std::memcpy(e->range, vals, sizeof(int32_t) * (size_t)n);
        e->num_range = n;
    }
    return E_OK;
}

/* dml__act_set_online_values
 *     Sets the online values (mils, or "unused") of the range entries of the
 *     current ERF and marks the ERF as having online values. Returns 0, or
 *     58001 as dml__act_set_ranges. */
int dml__act_set_online_values(int chkid, int index, const char *text)
{
    dml_act_erf_struc *erf = nullptr;
    std::vector<item> items;
    if (erf_items(chkid, index, text, &erf, items) != E_OK)
        return DML_ACT_STATUS_ARG;
    std::vector<int32_t> vals;
    for (const item &it : items) {
        int32_t v = DML_ACT_NO_ONLINE;
        if (it.value != "unused" && !mils_to_units(it.value, &v))
            return DML_ACT_STATUS_ARG;
        vals.push_back(v);
    }
    for (size_t i = 0; i < items.size(); i++) {
        dml_act_erf_entry_struc *e = nullptr;
        GEN_RAISE(find_entry(erf, items[i].name, true, &e));
        e->online = vals[i];
    }
    erf->online = 1;
    return E_OK;
}

int dml__act_def_done(int chkid, int index)
{
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    act->flags |= DML_ACT_DEF_READ;
    return E_OK;
}

/* ---- Results ---- */

/* dml__act_reset_res
 *     Clears the results of both kinds of every action before they are read
 *     again. */
int dml__act_reset_res(int chkid, int all, int first, int last, int code)
{
    (void)all, (void)first, (void)last, (void)code;
    GEN_ASSERT(IS_CHK(chkid), DML_ACT_STATUS_ARG);
    chk_rec *c = rec_of(chkid);
    for (int i = 0; i < c->num_acts; i++) {
        free_res(&c->acts[i]->res);
        free_res(&c->acts[i]->ol_res);
    }
    return E_OK;
}

int dml__act_res_updatable(int chkid, int index, bool *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), DML_ACT_STATUS_ARG);
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    *flag_p = true;
    return E_OK;
}

/* dml__act_add_res_cat
 *     Adds a category to a result, or replaces the one of the same name (a
 *     header read twice gives the same categories). */
int dml__act_add_res_cat(int chkid, int index, int code, const char *name, const char *title, const char *desc,
                         int sort_order, const char *range)
{
    dml_act_res_struc *res = nullptr;
    GEN_RAISE(res_of(chkid, index, code, &res));
    const char *nm = name ? name : "";
    int i = 0;
    GEN_RAISE(find_or_add(&res->cats, &res->num_cats, nm, &i));
    dml_act_cat_struc *cat = &res->cats[i];
    gen__str_cpy(cat->name, nm, (int)sizeof(cat->name) - 1);
    gen__str_cpy(cat->title, title ? title : "", (int)sizeof(cat->title) - 1);
    GEN_RAISE(set_desc(cat, desc));
    cat->sort_order = sort_order;
    cat->range_ind = -1;
    cat->range_offset = 0;
    gen__str_cpy(cat->range_text, range ? range : "", (int)sizeof(cat->range_text) - 1);
    return E_OK;
}

/* dml__act_add_res_attr
 *     Adds an attribute to a result, or sets the value of the one of that
 *     name. */
int dml__act_add_res_attr(int chkid, int index, int code, const char *name, const char *value)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(value), DML_ACT_STATUS_ARG);
    dml_act_res_struc *res = nullptr;
    GEN_RAISE(res_of(chkid, index, code, &res));
    int i = 0;
    GEN_RAISE(find_or_add(&res->attrs, &res->num_attrs, name, &i));
    gen__str_cpy(res->attrs[i].name, name, (int)sizeof(res->attrs[i].name) - 1);
    gen__str_cpy(res->attrs[i].value, value, (int)sizeof(res->attrs[i].value) - 1);
    return E_OK;
}

/* dml__act_res_ranges_done
 *     Takes the range texts of the categories back to range entries of the
 *     current ERF; a text that matches none is kept as read. */
int dml__act_res_ranges_done(int chkid, int index)
{
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    for (dml_act_res_struc *res : {&act->res, &act->ol_res})
        for (int i = 0; i < res->num_cats; i++)
            resolve_range(act, &res->cats[i]);
    return E_OK;
}

int dml__act_add_res_rep(int chkid, int index, const char *text, int a, int b, int c)
{
    (void)a, (void)b, (void)c;
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    free_text(&act->res.rep);
    act->res.rep = dup_text(text);
    GEN_ASSERT(L_PTR(act->res.rep), DML_ACT_STATUS_ARG);
    act->res.rep_len = (int32_t)std::strlen(act->res.rep);
    return E_OK;
}

int dml__act_add_res_tag(int chkid, int index, int n1, int n2, mat_point_struc point, int n3, int n4)
{
    dml_act_struc *act = nullptr;
    GEN_RAISE(act_of(chkid, index, &act));
    dml_act_res_struc *res = &act->res;
    GEN_RAISE(grow_one(&res->tags, res->num_tags));
    res->tags[res->num_tags++] = {n1, n2, point.x, point.y, n3, n4};
    return E_OK;
}

/* dml__act_add_res_lyr
 *     Appends an empty layer result of that layer to a result. Fills *lyr_p
 *     (the store's record, valid while the result lives) and its index. */
int dml__act_add_res_lyr(int chkid, int index, int code, const char *lyr_name, dml_act_lyr_res_struc **lyr_p,
                         int *lyr_index_p)
{
    GEN_ASSERT(L_PTR(lyr_name) && L_PTR(lyr_p), DML_ACT_STATUS_ARG);
    dml_act_res_struc *res = nullptr;
    GEN_RAISE(res_of(chkid, index, code, &res));
    dml_act_lyr_res_struc *lyr = (dml_act_lyr_res_struc *)GEN_CALLOC(1, sizeof(dml_act_lyr_res_struc));
    GEN_ASSERT(L_PTR(lyr), DML_ACT_STATUS_ARG);
    int st = grow_one(&res->lyrs, res->num_lyrs);
    if (st != E_OK) {
        GEN_FREE(lyr);
        GEN_RAISE(st);
    }
    gen__str_cpy(lyr->name, lyr_name, LEN_NAME);
    res->lyrs[res->num_lyrs] = lyr;
    if (L_PTR(lyr_index_p))
        *lyr_index_p = res->num_lyrs;
    res->num_lyrs++;
    *lyr_p = lyr;
    return E_OK;
}

int dml__act_set_lyr_disp(dml_act_lyr_res_struc *lyr, const dml_act_disp_struc *disp, int *disp_index_p)
{
    GEN_ASSERT(L_PTR(lyr) && L_PTR(disp), DML_ACT_STATUS_ARG);
    GEN_RAISE(grow_one(&lyr->disp, lyr->num_disp));
    lyr->disp[lyr->num_disp] = *disp;
    if (L_PTR(disp_index_p))
        *disp_index_p = lyr->num_disp;
    lyr->num_disp++;
    return E_OK;
}

/* dml__act_add_lyr_meas
 *     Appends a measurement; the layer result takes over its end texts. */
int dml__act_add_lyr_meas(dml_act_lyr_res_struc *lyr, dml_act_meas_struc *meas)
{
    GEN_ASSERT(L_PTR(lyr) && L_PTR(meas), DML_ACT_STATUS_ARG);
    if (lyr->num_meas == lyr->alloc_meas) {
        int32_t n = lyr->alloc_meas ? lyr->alloc_meas * 2 : 16;
        void *p = GEN_REALLOC(lyr->meas, (size_t)n * sizeof(dml_act_meas_struc));
        GEN_ASSERT(L_PTR(p), DML_ACT_STATUS_ARG);
        lyr->meas = (dml_act_meas_struc *)p;
        lyr->alloc_meas = n;
    }
    lyr->meas[lyr->num_meas++] = *meas;
    meas->end[0].text = meas->end[1].text = nullptr;
    return E_OK;
}

/* dml__act_free_meas
 *     Frees the end texts of a measurement. */
int dml__act_free_meas(dml_act_meas_struc *meas)
{
    GEN_ASSERT(L_PTR(meas), DML_ACT_STATUS_ARG);
    free_text(&meas->end[0].text);
    free_text(&meas->end[1].text);
    return E_OK;
}
