/* dml_atr_merge.cpp
 *     Filling attribute-definition tables and keeping them consistent
 *     between jobs: definitions added one at a time (merged with one of the
 *     same name), the library job's forcing of its definitions with the
 *     conflicting ones set aside, copies of tables, translation of attribute
 *     numbers between the tables of two jobs (a copy under a new name added
 *     when the target lacks an equal definition), and the refresh of a job
 *     after a table changed or was read under a forcing library. */
#include "dml.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static dml_atr_struc *atr_rec(int atrid) { return (dml_atr_struc *)ENT_PTR(atrid).any; }

/* The table serving id. */
static int atr_table(int id, dml_atr_struc **atr_p, int *atrid_p = nullptr)
{
    int atrid = id;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    *atr_p = atr_rec(atrid);
    if (atrid_p)
        *atrid_p = atrid;
    return E_OK;
}

/* Releases what one definition owns. */
static void atr_elem_release(dml_atr_elem *e)
{
    if (e->type == DML_ATR_TYPE_TXT && L_PTR(e->u.t.def)) {
        GEN_FREE(e->u.t.def);
        e->u.t.def = nullptr;
    } else if (e->type == DML_ATR_TYPE_OPT) {
        if (L_PTR(e->u.o.opts)) {
            for (int k = 0; k < e->u.o.num_opts; k++)
                if (L_PTR(e->u.o.opts[k]))
                    GEN_FREE(e->u.o.opts[k]);
            GEN_FREE(e->u.o.opts);
        }
        if (L_PTR(e->u.o.del))
            GEN_FREE(e->u.o.del);
        e->u.o.opts = nullptr;
        e->u.o.del = nullptr;
    }
}

/* How much of a definition is checked when it is copied into a table. */
enum atr_dup_check { ATR_DUP_NONE, ATR_DUP_ADD, ATR_DUP_DEL };

/* A copy of s that owns its texts, the first prompt character upper-cased;
 * with ATR_DUP_ADD every kind is checked, with ATR_DUP_DEL texts and
 * options. Returns 59001 for a failed check, 2 for a failed duplicate. */
static int atr_elem_dup(const dml_atr_elem *s, dml_atr_elem *d, atr_dup_check check)
{
    *d = *s;
    if ((unsigned char)d->prompt[0] < 128)
        d->prompt[0] = (char)std::toupper((unsigned char)d->prompt[0]);
    switch (s->type) {
    case DML_ATR_TYPE_TXT: {
        const dml_atr_elem *elem = s;
        if (check == ATR_DUP_ADD) {
            GEN_ASSERT(0 <= elem->u.t.min_len && elem->u.t.min_len <= elem->u.t.max_len, DML_ATR_STATUS_ARG);
            GEN_ASSERT(L_PTR (elem->u.t.def), DML_ATR_STATUS_ARG);
        }
        int len = (int)STRLEN(elem->u.t.def);
        if (check != ATR_DUP_NONE)
            GEN_ASSERT(elem->u.t.min_len <= len && len <= elem->u.t.max_len, DML_ATR_STATUS_ARG);
        d->u.t.def = GEN_STRDUP(L_PTR(elem->u.t.def) ? elem->u.t.def : "");
        if (!L_PTR(d->u.t.def))
            return 2;
        return E_OK;
    }
    case DML_ATR_TYPE_OPT: {
        const dml_atr_elem *elem = s;
        if (check != ATR_DUP_NONE) {
            if (!L_PTR(elem->u.o.opts))
                gen__log_report("WARNING", "elem->u.o.opts");
            if (!L_PTR(elem->u.o.del))
                gen__log_report("WARNING", "elem->u.o.del");
            if (elem->u.o.num_opts < 0)
                gen__log_report("WARNING", "num_opts = %d", (int)elem->u.o.num_opts);
            GEN_ASSERT(L_PTR (elem->u.o.opts) && L_PTR (elem->u.o.del) && elem->u.o.num_opts > 0,
                       DML_ATR_STATUS_ARG);
            GEN_ASSERT(IS_BOUNDED(elem->u.o.def, elem->u.o.num_opts), DML_ATR_STATUS_ARG);
            for (int k = 0; k < elem->u.o.num_opts; k++) {
                const char *opt = elem->u.o.opts[k];
                GEN_ASSERT(!STREMPTY(opt), DML_ATR_STATUS_ARG);
            }
        }
        d->u.o.opts = nullptr;
        d->u.o.del = nullptr;
        int n = std::max(elem->u.o.num_opts, 0);
        if (n == 0)
            return E_OK;
        d->u.o.opts = (char **)GEN_CALLOC(n, sizeof(char *));
        d->u.o.del = (int32_t *)GEN_CALLOC(n, sizeof(int32_t));
        if (!L_PTR(d->u.o.opts) || !L_PTR(d->u.o.del)) {
            atr_elem_release(d);
            return 2;
        }
        for (int k = 0; k < n; k++) {
            d->u.o.del[k] = L_PTR(elem->u.o.del) ? elem->u.o.del[k] : 0;
            d->u.o.opts[k] = GEN_STRDUP(L_PTR(elem->u.o.opts) && elem->u.o.opts[k] ? elem->u.o.opts[k] : "");
            if (!L_PTR(d->u.o.opts[k])) {
                atr_elem_release(d);
                return 2;
            }
        }
        return E_OK;
    }
    case DML_ATR_TYPE_INT:
        if (check == ATR_DUP_ADD)
            GEN_ASSERT(s->u.i.min_val <= s->u.i.def && s->u.i.def <= s->u.i.max_val, DML_ATR_STATUS_ARG);
        return E_OK;
    case DML_ATR_TYPE_FLT:
        if (check == ATR_DUP_ADD)
            GEN_ASSERT(s->u.f.min_val <= s->u.f.def && s->u.f.def <= s->u.f.max_val, DML_ATR_STATUS_ARG);
        return E_OK;
    case DML_ATR_TYPE_BOL: return E_OK;
    default: GEN_ASSERT(s->type & 0, DML_ATR_STATUS_ARG);
    }
    return E_OK;
}

/* Appends an owned definition to an array of definitions. */
static int atr_append(dml_atr_elem **arr, int32_t *num, const dml_atr_elem *e)
{
    dml_atr_elem *grown = (dml_atr_elem *)GEN_REALLOC(*arr, (*num + 1) * (int)sizeof(dml_atr_elem));
    if (!L_PTR(grown))
        return 2;
    *arr = grown;
    (*arr)[(*num)++] = *e;
    return E_OK;
}

/* ---- Switches of a table ---- */

int dml__atr_set_force_lib(int atrid, int flag)
{
    GEN_ASSERT(IS_ATR (atrid), DML_ATR_STATUS_ARG);
    atr_rec(atrid)->force_lib = flag;
    return E_OK;
}

int dml__atr_get_force_lib(int atrid, int *force_lib_p)
{
    GEN_ASSERT(L_PTR (force_lib_p), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    *force_lib_p = atr->force_lib;
    return E_OK;
}

/* dml__atr_lib_force
 *     The library job's force_lib switch; 0 when no library job is open. */
int dml__atr_lib_force(int *force_lib_p)
{
    GEN_ASSERT(L_PTR (force_lib_p), DML_ATR_STATUS_ARG);
    *force_lib_p = 0;
    int libid = NULL_DID;
    GEN_RAISE(dml__data_get_libid(&libid));
    if (libid == NULL_DID)
        return E_OK;
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(libid, &a, 1));
    if (IS_ATR(atrid))
        *force_lib_p = atr_rec(atrid)->force_lib;
    return E_OK;
}

int dml__atr_get_match_lib(int atrid, int *match_lib_p)
{
    GEN_ASSERT(L_PTR (match_lib_p), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    *match_lib_p = atr->match_lib;
    return E_OK;
}

int dml__atr_set_base(int atrid)
{
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    atr->base = 1;
    return E_OK;
}

int dml__atr_get_base(int atrid, int *base_p)
{
    GEN_ASSERT(L_PTR (base_p), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    *base_p = atr->base;
    return E_OK;
}

/* ---- Comparing definitions ---- */

/* dml__atr_same_elem
 *     Lenient: equal kind and entity mask, and for options equal texts
 *     (case ignored) position by position; with_name also the names. */
int dml__atr_same_elem(const dml_atr_elem *elem1, const dml_atr_elem *elem2, int with_name, int *same_p)
{
    GEN_ASSERT(L_PTR (elem1) && L_PTR (elem2) && L_PTR (same_p), DML_ATR_STATUS_ARG);
    *same_p = 0;
    if (elem1->type != elem2->type || elem1->ent_mask != elem2->ent_mask)
        return E_OK;
    if (with_name && std::strcmp(elem1->name, elem2->name) != 0)
        return E_OK;
    if (elem1->type == DML_ATR_TYPE_OPT) {
        if (elem1->u.o.num_opts != elem2->u.o.num_opts)
            return E_OK;
        for (int k = 0; k < elem1->u.o.num_opts; k++)
            if (gen__str_cmp_nc(elem1->u.o.opts[k], elem2->u.o.opts[k]) != 0)
                return E_OK;
    }
    *same_p = 1;
    return E_OK;
}

/* dml__atr_equal_elem
 *     Strict: kind, entity mask and, by kind, bounds, defaults, options and
 *     their deleted flags; with_name also the names. */
int dml__atr_equal_elem(const dml_atr_elem *elem1, const dml_atr_elem *elem2, int with_name, int *same_p)
{
    GEN_ASSERT(L_PTR (elem1) && L_PTR (elem2) && L_PTR (same_p), DML_ATR_STATUS_ARG);
    *same_p = 0;
    if (elem1->type != elem2->type || elem1->ent_mask != elem2->ent_mask)
        return E_OK;
    if (with_name && std::strcmp(elem1->name, elem2->name) != 0)
        return E_OK;
    bool same = false;
    switch (elem1->type) {
    case DML_ATR_TYPE_BOL: same = elem1->u.b.def == elem2->u.b.def; break;
    case DML_ATR_TYPE_TXT:
        same = elem1->u.t.min_len == elem2->u.t.min_len && elem1->u.t.max_len == elem2->u.t.max_len &&
               gen__str_cmp_nc(elem1->u.t.def ? elem1->u.t.def : "", elem2->u.t.def ? elem2->u.t.def : "") == 0;
        break;
    case DML_ATR_TYPE_OPT:
        same = elem1->u.o.num_opts == elem2->u.o.num_opts && elem1->u.o.def == elem2->u.o.def;
        for (int k = 0; same && k < elem1->u.o.num_opts; k++)
            same = gen__str_cmp_nc(elem1->u.o.opts[k], elem2->u.o.opts[k]) == 0 &&
                   elem1->u.o.del[k] == elem2->u.o.del[k];
        break;
    case DML_ATR_TYPE_INT:
        same = elem1->u.i.min_val == elem2->u.i.min_val && elem1->u.i.max_val == elem2->u.i.max_val &&
               elem1->u.i.def == elem2->u.i.def;
        break;
    case DML_ATR_TYPE_FLT:
        same = elem1->u.f.min_val == elem2->u.f.min_val && elem1->u.f.max_val == elem2->u.f.max_val &&
               elem1->u.f.def == elem2->u.f.def;
        break;
    default: GEN_ASSERT(elem1->type & 0, DML_ATR_STATUS_ARG);
    }
    *same_p = same;
    return E_OK;
}

int dml__atr_same_num(int atrid1, int atr_num1, int atrid2, int atr_num2, int with_name, int *same_p)
{
    dml_atr_elem *e1 = nullptr, *e2 = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid1, atr_num1, &e1));
    GEN_RAISE(dml__atr_get_elem(atrid2, atr_num2, &e2));
    GEN_RAISE(dml__atr_same_elem(e1, e2, with_name, same_p));
    return E_OK;
}

int dml__atr_equal_num(int atrid1, int atr_num1, int atrid2, int atr_num2, int with_name, int *same_p)
{
    dml_atr_elem *e1 = nullptr, *e2 = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid1, atr_num1, &e1));
    GEN_RAISE(dml__atr_get_elem(atrid2, atr_num2, &e2));
    GEN_RAISE(dml__atr_equal_elem(e1, e2, with_name, same_p));
    return E_OK;
}

/* dml__atr_cmp_lib
 *     The change marks between an existing definition and an incoming one
 *     of the same name: 1 other kind, 2 other entity mask, 4 other options. */
int dml__atr_cmp_lib(const dml_atr_elem *elem1, const dml_atr_elem *elem2, int *changed_p)
{
    GEN_ASSERT(L_PTR (elem1) && L_PTR (elem2) && L_PTR (changed_p), DML_ATR_STATUS_ARG);
    GEN_ASSERT(gen__str_cmp_nc(elem1->name, elem2->name) == 0, DML_ATR_STATUS_ARG);
    int marks = 0;
    if (elem1->ent_mask != elem2->ent_mask)
        marks |= 2;
    if (elem1->type != elem2->type) {
        *changed_p = marks | 1;
        return E_OK;
    }
    if (elem1->type == DML_ATR_TYPE_OPT) {
        if (elem1->u.o.num_opts < elem2->u.o.num_opts) {
            marks |= 4;
        } else {
            GEN_ASSERT(elem1->u.o.num_opts > 0 && elem2->u.o.num_opts > 0, DML_ATR_STATUS_ARG);
            bool ok = true;
            if (elem1->ent_mask & (DML_ATR_MASK_FEATURE | DML_ATR_MASK_COMPONENT)) {
                for (int k = 0; ok && k < elem2->u.o.num_opts; k++)
                    ok = gen__str_cmp_nc(elem1->u.o.opts[k], elem2->u.o.opts[k]) == 0;
            } else {
                for (int k = 0; ok && k < elem2->u.o.num_opts; k++) {
                    bool found = false;
                    for (int j = 0; !found && j < elem1->u.o.num_opts; j++)
                        found = gen__str_cmp_nc(elem1->u.o.opts[j], elem2->u.o.opts[k]) == 0;
                    ok = found;
                }
            }
            if (!ok)
                marks |= 4;
        }
    }
    *changed_p = marks;
    return E_OK;
}

/* dml__atr_extend_opts
 *     An incoming option definition with fewer options, each equal to the
 *     existing one's at its index, takes the existing one's extra options
 *     and deleted flags (*changed_p = 1), so that option numbers in use stay
 *     valid. */
int dml__atr_extend_opts(const dml_atr_elem *ref_elem, dml_atr_elem *elem, int *changed_p)
{
    GEN_ASSERT(L_PTR (ref_elem) && L_PTR (elem) && L_PTR (changed_p), DML_ATR_STATUS_ARG);
    *changed_p = 0;
    if (ref_elem->type != DML_ATR_TYPE_OPT || elem->type != DML_ATR_TYPE_OPT)
        return E_OK;
    int n1 = ref_elem->u.o.num_opts, n2 = elem->u.o.num_opts;
    if (n2 >= n1)
        return E_OK;
    for (int k = 0; k < n2; k++)
        if (gen__str_cmp_nc(elem->u.o.opts[k], ref_elem->u.o.opts[k]) != 0)
            return E_OK;
    char **opts = (char **)GEN_REALLOC(elem->u.o.opts, n1 * (int)sizeof(char *));
    GEN_ASSERT(L_PTR (opts), 2);
    elem->u.o.opts = opts;
    for (int k = n2; k < n1; k++)
        opts[k] = GEN_STRDUP(ref_elem->u.o.opts[k]);
    int32_t *del = (int32_t *)GEN_MALLOC(n1 * (int)sizeof(int32_t));
    GEN_ASSERT(L_PTR (del), 2);
    std::memcpy(del, ref_elem->u.o.del, (size_t)n1 * sizeof(int32_t));
    if (L_PTR(elem->u.o.del))
        GEN_FREE(elem->u.o.del);
    elem->u.o.del = del;
    elem->u.o.num_opts = n1;
    *changed_p = 1;
    return E_OK;
}

/* dml__atr_elem_copy
 *     Overwrites a definition of a table by a copy of s that the table owns. */
int dml__atr_elem_copy(const dml_atr_elem *s_elem, dml_atr_elem *d_elem)
{
    GEN_ASSERT(L_PTR (s_elem) && L_PTR (d_elem), DML_ATR_STATUS_ARG);
    dml_atr_elem copy;
    GEN_RAISE(atr_elem_dup(s_elem, &copy, ATR_DUP_NONE));
    std::snprintf(copy.prompt, sizeof copy.prompt, "%s", s_elem->prompt);
    atr_elem_release(d_elem);
    *d_elem = copy;
    return E_OK;
}

/* ---- Set-aside definitions ---- */

/* dml__atr_find_del
 *     The serial of the set-aside definition named name (case ignored) when
 *     its mask shares a bit with mask, else -1. */
int dml__atr_find_del(int atrid, const char *name, int mask, int *num_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (num_p), DML_ATR_STATUS_ARG);
    *num_p = -1;
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    for (int k = 0; k < atr->num_del_elem; k++)
        if (gen__str_cmp_nc(atr->del_elem[k].name, name) == 0) {
            if (atr->del_elem[k].ent_mask & (uint32_t)mask)
                *num_p = k;
            break;
        }
    return E_OK;
}

/* dml__atr_add_del
 *     Sets a definition aside (once per name); the table no longer matches
 *     the library. */
int dml__atr_add_del(int atrid, const dml_atr_elem *elem)
{
    GEN_ASSERT(IS_ATR (atrid) && L_PTR (elem), DML_ATR_STATUS_ARG);
    int num = -1;
    GEN_RAISE(dml__atr_find_del(atrid, elem->name, -1, &num));
    if (num >= 0)
        return E_OK;
    dml_atr_struc *atr = atr_rec(atrid);
    atr->match_lib = 1;
    dml_atr_elem copy;
    GEN_RAISE(atr_elem_dup(elem, &copy, ATR_DUP_DEL));
    int status = atr_append(&atr->del_elem, &atr->num_del_elem, &copy);
    if (status != E_OK)
        atr_elem_release(&copy);
    GEN_RAISE(status);
    return E_OK;
}

int dml__atr_get_del_elem(int atrid, int serial, dml_atr_elem **elem_p)
{
    GEN_ASSERT(L_PTR (elem_p), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    GEN_ASSERT(IS_BOUNDED(serial, atr->num_del_elem), DML_ATR_STATUS_ARG);
    *elem_p = atr->del_elem + serial;
    return E_OK;
}

int dml__atr_num_del_elem(int atrid, int mask, int *num_p)
{
    GEN_ASSERT(L_PTR (num_p), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    *num_p = 0;
    for (int k = 0; k < atr->num_del_elem; k++)
        if (atr->del_elem[k].ent_mask & (uint32_t)mask)
            (*num_p)++;
    return E_OK;
}

/* dml__atr_del_names
 *     A new list of the names of the set-aside definitions of a mask, but
 *     those set aside only for another entity mask. */
int dml__atr_del_names(int atrid, int mask, char ***names_p, int *num_names_p)
{
    GEN_ASSERT(L_PTR (names_p) && L_PTR (num_names_p), DML_ATR_STATUS_ARG);
    *names_p = nullptr;
    *num_names_p = 0;
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    std::vector<const char *> names;
    for (int k = 0; k < atr->num_del_elem; k++) {
        const dml_atr_elem *e = atr->del_elem + k;
        if (!(e->ent_mask & (uint32_t)mask))
            continue;
        int changed = e->changed;
        GEN_ASSERT(changed, DML_ATR_STATUS_ARG);
        if (changed != 2)
            names.push_back(e->name);
    }
    if (names.empty())
        return E_OK;
    char **list = (char **)GEN_CALLOC((int)names.size(), sizeof(char *));
    GEN_ASSERT(L_PTR (list), 2);
    for (size_t k = 0; k < names.size(); k++)
        list[k] = GEN_STRDUP(names[k]);
    *names_p = list;
    *num_names_p = (int)names.size();
    return E_OK;
}

/* ---- Adding definitions ---- */

/* dml__atr_changed
 *     Marks the table changed, fits the feature-attribute stores of its job
 *     to it and completes the job's entity-attribute sets. */
int dml__atr_changed(int atrid)
{
    GEN_RAISE(dml__data_mark_changed(atrid));
    GEN_RAISE(dml__fatr_job_refresh(atrid));
    GEN_RAISE(dml__etr_complete_job(atrid));
    return E_OK;
}

/* dml__atr_add
 *     Adds a definition, or merges it with the table's one of the same name
 *     (case ignored). While the library forces, a job's own new definitions
 *     are set aside and the library's form of an existing one stays; a
 *     table filled completely accepts nothing more then. A system attribute
 *     or any attribute of the library job may not come twice (59004). */
int dml__atr_add(int atrid, const dml_atr_elem *elem, int merge, int mark)
{
    GEN_ASSERT(IS_ATR (atrid) && L_PTR (elem), DML_ATR_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(atrid, &jobid));
    int32_t is_lib = 0;
    dml_data_arg a = DML_ARG("is_lib", &is_lib);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    int force = 0;
    GEN_RAISE(dml__atr_lib_force(&force));
    dml_atr_struc *atr = atr_rec(atrid);
    if (force && atr->base == 1) {
        gen__log_report("ERROR",
                        GEN_NLS_KEY("An attempt to add the attribute - %s failed !!!\nWhen forcing the library "
                                    "attributes the system\nshould never add new attributes. The is a severe\n"
                                    "internal error that should be reported to Kavro."),
                        elem->name);
        GEN_ASSERT(0, DML_ATR_STATUS_ARG);
    }
    int n = -1;
    GEN_RAISE(dml__atr_find(atrid, elem->name, -1, &n));
    bool system = elem->name[0] == '.';
    if (n < 0) {
        dml_atr_elem copy;
        if (is_lib || system || !merge || !force) {
            GEN_RAISE(atr_elem_dup(elem, &copy, ATR_DUP_ADD));
            copy.changed = 0;
            int status = atr_append(&atr->elem, &atr->num_elem, &copy);
            if (status != E_OK) {
                atr_elem_release(&copy);
                return status;
            }
            if (mark)
                GEN_RAISE(dml__atr_changed(atrid));
            return E_OK;
        }
        copy = *elem;
        copy.changed = 8;
        GEN_RAISE(dml__atr_add_del(atrid, &copy));
        return E_OK;
    }
    if (is_lib || system) {
        gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("attribute already exists")), elem->name);
        return DML_ATR_STATUS_EXISTS;
    }
    if (force) {
        int marks = 0;
        GEN_RAISE(dml__atr_cmp_lib(atr->elem + n, elem, &marks));
        atr->elem[n].changed = (uint8_t)marks;
        if (marks) {
            dml_atr_elem copy = *elem;
            copy.changed = (uint8_t)marks;
            GEN_RAISE(dml__atr_add_del(atrid, &copy));
        } else {
            int equal = 0;
            GEN_RAISE(dml__atr_equal_elem(atr->elem + n, elem, 0, &equal));
            if (!equal)
                atr->match_lib = 1;
        }
        return E_OK;
    }
    /* the incoming definition is extended on a copy of it: the caller's
     * arrays stay as they were */
    dml_atr_elem in;
    GEN_RAISE(atr_elem_dup(elem, &in, ATR_DUP_NONE));
    std::snprintf(in.prompt, sizeof in.prompt, "%s", elem->prompt);
    int extended = 0, same = 0;
    int status = dml__atr_extend_opts(atr->elem + n, &in, &extended);
    if (status == E_OK && !extended)
        status = dml__atr_same_elem(atr->elem + n, &in, 0, &same);
    if (status == E_OK && (extended || !same))
        status = dml__atr_elem_copy(&in, atr->elem + n);
    atr_elem_release(&in);
    GEN_RAISE(status);
    if ((extended || !same) && mark)
        GEN_RAISE(dml__atr_changed(atrid));
    return E_OK;
}

/* dml__atr_add_serv
 *     Adds a definition read from an attribute file: the options of the
 *     component type have "_" turned into "-" (a change marks the table). */
int dml__atr_add_serv(int atrid, dml_atr_elem *elem)
{
    GEN_ASSERT(IS_ATR (atrid) && L_PTR (elem), DML_ATR_STATUS_ARG);
    int fixed = 0;
    GEN_RAISE(dml__eda_comp_type_opts_fix(elem, &fixed));
    GEN_RAISE(dml__atr_add(atrid, elem, 1, fixed > 0));
    return E_OK;
}

/* dml__atr_copy
 *     Copy handler of tables: d becomes a copy of s with its set-aside
 *     definitions; match_lib and base are not copied. */
int dml__atr_copy(int s_atrid, int d_atrid)
{
    GEN_ASSERT(IS_ATR (s_atrid) && IS_ATR (d_atrid), DML_ATR_STATUS_ARG);
    int match = atr_rec(d_atrid)->match_lib, base = atr_rec(d_atrid)->base;
    GEN_RAISE(dml__atr_free(d_atrid));
    dml_atr_struc *d = atr_rec(d_atrid);
    d->match_lib = match;
    d->base = base;
    d->force_lib = atr_rec(s_atrid)->force_lib;
    for (int k = 0; k < atr_rec(s_atrid)->num_elem; k++)
        GEN_RAISE(dml__atr_add(d_atrid, atr_rec(s_atrid)->elem + k, 0, 1));
    for (int k = 0; k < atr_rec(s_atrid)->num_del_elem; k++) {
        dml_atr_elem copy;
        GEN_RAISE(atr_elem_dup(atr_rec(s_atrid)->del_elem + k, &copy, ATR_DUP_NONE));
        std::snprintf(copy.prompt, sizeof copy.prompt, "%s", atr_rec(s_atrid)->del_elem[k].prompt);
        int status = atr_append(&atr_rec(d_atrid)->del_elem, &atr_rec(d_atrid)->num_del_elem, &copy);
        if (status != E_OK)
            atr_elem_release(&copy);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* ---- After a job was read ---- */

/* dml__atr_type_has_atr
 *     1 when some definition applies to entity type `type`. */
int dml__atr_type_has_atr(int atrid, int type, int *flag_p)
{
    GEN_ASSERT(L_PTR (flag_p), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    *flag_p = 0;
    uint32_t bit = 1u << (type & 31);
    for (int k = 0; k < atr->num_elem && !*flag_p; k++)
        *flag_p = (atr->elem[k].ent_mask & bit) != 0;
    return E_OK;
}

/* dml__atr_lyr_read_if_used
 *     Reads an unread layer (without its symbols) when its features file
 *     uses one of the names, as the application's hook tells. */
int dml__atr_lyr_read_if_used(int lyrid, char **names, int num_names)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (names) && num_names > 0, DML_ATR_STATUS_ARG);
    if (dml_table[lyrid].is_read)
        return E_OK;
    uint8_t exists = 0;
    GEN_RAISE(dml__data_attr_exists(lyrid, names, num_names, &exists));
    if (exists)
        GEN_RAISE(dml__f_lyr_read_one(lyrid));
    return E_OK;
}

static void atr_names_free(char **names, int num)
{
    for (int k = 0; k < num; k++)
        if (names[k])
            GEN_FREE(names[k]);
    if (names)
        GEN_FREE(names);
}

/* One level of the refresh: the entity-attribute sets of the children are
 * marked changed, layers using set-aside names are read. */
static int atr_refresh_tree(int id, int atrid)
{
    char **names = nullptr;
    int num_names = 0;
    if (IS_STP(id))
        GEN_RAISE(dml__atr_del_names(atrid, DML_ATR_MASK_FEATURE, &names, &num_names));
    dml_id_list_struc kids = {nullptr, 0};
    int status = dml__data_children_get(id, &kids);
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        int kid = kids.ids[i];
        if (!VALID_ID(kid) || dml_table[kid].temporary)
            continue;
        int has = 0;
        status = dml__atr_type_has_atr(atrid, ENT_TYPE(kid), &has);
        if (status == E_OK && has && IS_ETR(dml_table[kid].etrid)) {
            int track = 0;
            dml__data_get_track(&track);
            dml__data_set_track(1);
            status = dml__data_mark_changed(dml_table[kid].etrid);
            dml__data_set_track(track);
        }
        if (status == E_OK && IS_LYR(kid) && num_names > 0)
            status = dml__atr_lyr_read_if_used(kid, names, num_names);
        if (status == E_OK)
            status = atr_refresh_tree(kid, atrid);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    atr_names_free(names, num_names);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__atr_job_check
 *     After a job was read under a forcing library: its entity-attribute
 *     sets are marked for writing and the layers whose files use set-aside
 *     feature attributes are read. Nothing for the library job itself or
 *     when the library does not force. */
int dml__atr_job_check(int id)
{
    GEN_ASSERT(VALID_ID (id), DML_ATR_STATUS_ARG);
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    int32_t is_lib = 0;
    dml_data_arg a = DML_ARG("is_lib", &is_lib);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    int force = 0;
    GEN_RAISE(dml__atr_lib_force(&force));
    if (is_lib || !force)
        return E_OK;
    int atrid = id;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    GEN_RAISE(atr_refresh_tree(id, atrid));
    return E_OK;
}

/* ---- Translation between tables ---- */

/* dml__atr_basic_name
 *     The name without a "+<n>" suffix (n a whole number above 0). */
int dml__atr_basic_name(const char *name, char *basic)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (basic), DML_ATR_STATUS_ARG);
    std::snprintf(basic, DML_ATR_LEN_NAME + 1, "%s", name);
    const char *plus = std::strrchr(name, '+');
    if (!plus)
        return E_OK;
    const char *digits = plus + 1;
    bool is_int = *digits != '\0';
    for (const char *c = digits; *c && is_int; c++)
        is_int = std::isdigit((unsigned char)*c) != 0;
    if (is_int && std::strtol(digits, nullptr, 10) > 0)
        basic[plus - name] = '\0';
    return E_OK;
}

int dml__atr_is_dup(const char *name, const char *basic, int *is_dup_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (basic) && L_PTR (is_dup_p), DML_ATR_STATUS_ARG);
    char b[DML_ATR_LEN_NAME + 1];
    GEN_RAISE(dml__atr_basic_name(name, b));
    *is_dup_p = std::strcmp(b, basic) == 0;
    return E_OK;
}

/* dml__atr_dup_list
 *     A new list of the numbers of the definitions sharing the basic name
 *     of name: the one named by the basic name first, the rest by name in
 *     byte order. */
int dml__atr_dup_list(int atrid, const char *name, int **list_p, int *num_list_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (list_p) && L_PTR (num_list_p), DML_ATR_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(atr_table(atrid, &atr));
    char basic[DML_ATR_LEN_NAME + 1];
    GEN_RAISE(dml__atr_basic_name(name, basic));
    std::vector<int> nums;
    for (int k = 0; k < atr->num_elem; k++) {
        int is_dup = 0;
        GEN_RAISE(dml__atr_is_dup(atr->elem[k].name, basic, &is_dup));
        if (is_dup)
            nums.push_back(k);
    }
    if (nums.empty())
        return E_OK;
    std::sort(nums.begin(), nums.end(), [&](int a, int b) {
        bool a0 = std::strcmp(atr->elem[a].name, basic) == 0, b0 = std::strcmp(atr->elem[b].name, basic) == 0;
        if (a0 != b0)
            return a0;
        return std::strcmp(atr->elem[a].name, atr->elem[b].name) < 0;
    });
    int *list = (int *)GEN_MALLOC((int)nums.size() * (int)sizeof(int));
    GEN_ASSERT(L_PTR (list), 2);
    std::copy(nums.begin(), nums.end(), list);
    *list_p = list;
    *num_list_p = (int)nums.size();
    return E_OK;
}

/* dml__atr_dup_name
 *     A name not in the table for a copy of name: its basic name when free,
 *     else the basic name with the first free "+<n>". */
int dml__atr_dup_name(int atrid, const char *name, char *dup_name)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (dup_name), DML_ATR_STATUS_ARG);
    char basic[DML_ATR_LEN_NAME + 1];
    GEN_RAISE(dml__atr_basic_name(name, basic));
    int n = -1;
    GEN_RAISE(dml__atr_find(atrid, basic, -1, &n));
    if (n < 0) {
        std::strcpy(dup_name, basic);
        return E_OK;
    }
    int num = 1;
    for (; num < 100000; num++) {
        char cand[DML_ATR_LEN_NAME + 16];
        std::snprintf(cand, sizeof cand, "%s+%d", basic, num);
        if ((int)std::strlen(cand) > DML_ATR_LEN_NAME)
            continue;
        GEN_RAISE(dml__atr_find(atrid, cand, -1, &n));
        if (n < 0) {
            std::strcpy(dup_name, cand);
            return E_OK;
        }
    }
    GEN_ASSERT(num < 100000, DML_ATR_STATUS_ARG);
    return E_OK;
}

/* dml__atr_translate
 *     The number in table d of the definition equal to definition
 *     s_atr_num of table s: the same name, else a copy under another name
 *     (name+<n>); with dup set a missing one is added as such a copy, else
 *     the result is -1. A system attribute keeps its name (59002 when d
 *     lacks it). */
int dml__atr_translate(int dup, int s_atr_num, int s_atrid, int d_atrid, int *d_atr_num_p)
{
    GEN_ASSERT(L_PTR (d_atr_num_p), DML_ATR_STATUS_ARG);
    *d_atr_num_p = -1;
    dml_atr_struc *s_atr = nullptr, *d_atr = nullptr;
    GEN_RAISE(atr_table(s_atrid, &s_atr, &s_atrid));
    GEN_RAISE(atr_table(d_atrid, &d_atr, &d_atrid));
    if (s_atrid == d_atrid) {
        *d_atr_num_p = s_atr_num;
        return E_OK;
    }
    GEN_ASSERT(IS_BOUNDED(s_atr_num, s_atr->num_elem), DML_ATR_STATUS_ARG);
    char name[DML_ATR_LEN_NAME + 1];
    std::snprintf(name, sizeof name, "%s", s_atr->elem[s_atr_num].name);
    if (name[0] == '.') {
        GEN_RAISE(dml__atr_name2num(d_atrid, name, -1, d_atr_num_p));
        return E_OK;
    }
    int n = -1, same = 0;
    GEN_RAISE(dml__atr_find(d_atrid, name, -1, &n));
    if (n >= 0) {
        GEN_RAISE(dml__atr_same_num(s_atrid, s_atr_num, d_atrid, n, 0, &same));
        if (same) {
            *d_atr_num_p = n;
            return E_OK;
        }
    }
    int *list = nullptr, num_list = 0;
    GEN_RAISE(dml__atr_dup_list(d_atrid, name, &list, &num_list));
    int status = E_OK;
    for (int k = 0; k < num_list && status == E_OK; k++) {
        status = dml__atr_same_num(s_atrid, s_atr_num, d_atrid, list[k], 0, &same);
        if (status == E_OK && same) {
            *d_atr_num_p = list[k];
            break;
        }
    }
    if (list)
        GEN_FREE(list);
    GEN_RAISE(status);
    if (*d_atr_num_p >= 0 || !dup)
        return E_OK;
    dml_atr_elem copy = atr_rec(s_atrid)->elem[s_atr_num];
    GEN_RAISE(dml__atr_dup_name(d_atrid, name, copy.name));
    GEN_RAISE(dml__atr_add(d_atrid, &copy, 0, 1));
    GEN_RAISE(dml__atr_find(d_atrid, copy.name, -1, d_atr_num_p));
    return E_OK;
}
