/* dml_atr.cpp
 *     Attribute-definition tables of a job: the table's handlers, iteration and
 *     lookup of definitions, values parsed from text and printed, values checked
 *     (and corrected) against their definitions, option texts and entity masks. */
#include "dml.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

static int dml_atr_value_correct = 0;
static int dml_atr_corrected = 0;

/* Limited reports of absent names, one record per lookup routine. */
static gen_log_msg_count_struc dml_atr_name_rec = {1, 100, -1, 0, 0, nullptr};
static gen_log_msg_count_struc dml_atr_prompt_rec = {1, 100, -1, 0, 0, nullptr};

static dml_atr_struc *dml_atr_rec(int atrid)
{
    return (dml_atr_struc *)ENT_PTR(atrid).any;
}

/* dml__atr_get_atrid
 *     Replaces *atrid_p (a table, any entity of a job, or -1 for the library
 *     job) by the table that serves it. */
int dml__atr_get_atrid(int *atrid_p)
{
    GEN_ASSERT(L_PTR (atrid_p), DML_ATR_STATUS_ARG);
    if (IS_ATR(*atrid_p))
        return E_OK;
    int *atrid = atrid_p;
    if (*atrid == -1)
        GEN_RAISE(dml__data_get_libid(atrid));
    int32_t id = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &id);
    GEN_RAISE(dml__data_get(*atrid, &a, 1));
    *atrid = id;
    GEN_ASSERT(IS_ATR(*atrid), DML_ATR_STATUS_ARG);
    return E_OK;
}

static int dml_atr_table(int atrid, dml_atr_struc **atr_p)
{
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    *atr_p = dml_atr_rec(atrid);
    return E_OK;
}

static int32_t atr_tables_made = 0;

/* dml__atr_tables_made
 *     How many attribute tables were made so far in this process: a number
 *     cached against a table id is only good while it stays the same. */
int32_t dml__atr_tables_made(void)
{
    return atr_tables_made;
}

/* dml__atr_init
 *     Type initialiser: the table must be empty. */
int dml__atr_init(int atrid)
{
    GEN_ASSERT(IS_ATR(atrid), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = dml_atr_rec(atrid);
    GEN_ASSERT(atr->elem == NULL && atr->num_elem == 0, DML_ATR_STATUS_ARG);
    GEN_ASSERT(atr->del_elem == NULL && atr->num_del_elem == 0, DML_ATR_STATUS_ARG);
    atr->comp_num = -1;
    atr_tables_made++;
    return E_OK;
}

/* dml__atr_val
 *     Type check: every definition obeys the invariants of its kind. */
int dml__atr_val(int atrid)
{
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(dml_atr_table(atrid, &atr));
    int num_elem = atr->num_elem;
    dml_atr_elem *elem = atr->elem;
    if (num_elem == 0)
        return E_OK;
    GEN_ASSERT(num_elem > 0 && L_PTR (elem), DML_ATR_STATUS_ARG);
    for (int n = 0; n < num_elem; n++, elem++) {
        const char *name = elem->name[0] == '.' ? elem->name + 1 : elem->name;
        GEN_RAISE(dml__data_check_name(name));
        int len = (int)strnlen(elem->prompt, sizeof(elem->prompt));
        GEN_ASSERT(IS_BOUNDED(len, (int)sizeof (elem->prompt)), DML_ATR_STATUS_ARG);
        switch (elem->type) {
        case DML_ATR_TYPE_BOL:
            break;
        case DML_ATR_TYPE_TXT:
            GEN_ASSERT(IS_BETWEEN(0, elem->u.t.min_len, elem->u.t.max_len), DML_ATR_STATUS_ARG);
            GEN_ASSERT(L_PTR (elem->u.t.def), DML_ATR_STATUS_ARG);
            len = (int)std::strlen(elem->u.t.def);
            GEN_ASSERT(IS_BETWEEN(elem->u.t.min_len, len, elem->u.t.max_len), DML_ATR_STATUS_ARG);
            break;
        case DML_ATR_TYPE_OPT: {
            GEN_ASSERT(L_PTR (elem->u.o.opts) && L_PTR (elem->u.o.del) && elem->u.o.num_opts > 0,
                       DML_ATR_STATUS_ARG);
            int num_opts = elem->u.o.num_opts;
            for (int k = 0; k < num_opts; k++) {
                const char *opt = elem->u.o.opts[k];
                GEN_ASSERT(L_PTR (opt) && opt[0] != 0, DML_ATR_STATUS_ARG);
            }
            GEN_ASSERT(IS_BOUNDED(elem->u.o.def, num_opts), DML_ATR_STATUS_ARG);
            break;
        }
        case DML_ATR_TYPE_INT:
            GEN_ASSERT(IS_BETWEEN(elem->u.i.min_val, elem->u.i.def, elem->u.i.max_val), DML_ATR_STATUS_ARG);
            break;
        case DML_ATR_TYPE_FLT:
            GEN_ASSERT(IS_BETWEEN(elem->u.f.min_val, elem->u.f.def, elem->u.f.max_val), DML_ATR_STATUS_ARG);
            break;
        default:
            GEN_ASSERT(elem->type & 0, DML_ATR_STATUS_ARG);
        }
    }
    return E_OK;
}

static void dml_atr_elems_free(dml_atr_elem *elems, int num)
{
    for (int n = 0; n < num; n++) {
        dml_atr_elem *elem = &elems[n];
        switch (elem->type) {
        case DML_ATR_TYPE_BOL:
        case DML_ATR_TYPE_INT:
        case DML_ATR_TYPE_FLT:
            break;
        case DML_ATR_TYPE_TXT:
            if (L_PTR(elem->u.t.def))
                GEN_FREE(elem->u.t.def);
            elem->u.t.def = nullptr;
            break;
        case DML_ATR_TYPE_OPT:
            if (L_PTR(elem->u.o.opts)) {
                for (int k = 0; k < elem->u.o.num_opts; k++)
                    if (L_PTR(elem->u.o.opts[k]))
                        GEN_FREE(elem->u.o.opts[k]);
                GEN_FREE(elem->u.o.opts);
            }
            if (L_PTR(elem->u.o.del))
                GEN_FREE(elem->u.o.del);
            elem->u.o.opts = nullptr;
            elem->u.o.del = nullptr;
            break;
        default:
            GEN_CHECK(0);
            break;
        }
    }
}

/* dml__atr_free
 *     Type release: frees every definition and both arrays, leaving an empty
 *     table. */
int dml__atr_free(int atrid)
{
    GEN_ASSERT(IS_ATR(atrid), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = dml_atr_rec(atrid);
    if (L_PTR(atr->elem)) {
        dml_atr_elems_free(atr->elem, atr->num_elem);
        GEN_FREE(atr->elem);
    }
    if (L_PTR(atr->del_elem)) {
        dml_atr_elems_free(atr->del_elem, atr->num_del_elem);
        GEN_FREE(atr->del_elem);
    }
    std::memset(atr, 0, sizeof(*atr));
    atr->comp_num = -1;
    return E_OK;
}

/* dml__atr_get_elem
 *     *elem_p points at definition atr_num inside the table. */
int dml__atr_get_elem(int atrid, int atr_num, dml_atr_elem **elem_p)
{
    GEN_ASSERT(L_PTR (elem_p), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(dml_atr_table(atrid, &atr));
    GEN_ASSERT(IS_BOUNDED(atr_num, atr->num_elem), DML_ATR_STATUS_ARG);
    *elem_p = &atr->elem[atr_num];
    return E_OK;
}

/* dml__atr_get_type
 *     The kind of definition atr_num. */
int dml__atr_get_type(int atrid, int atr_num, int *atr_type_p)
{
    GEN_ASSERT(L_PTR (atr_type_p), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    *atr_type_p = elem->type;
    return E_OK;
}

/* dml__atr_next_elem
 *     From position *num_p, the next definition whose mask shares a bit with
 *     mask (system attributes only with with_system); *elem_p NULL at the end.
 *     The definition's number is *num_p - 1. */
int dml__atr_next_elem(int atrid, int with_system, int mask, int *num_p, dml_atr_elem **elem_p)
{
    GEN_ASSERT(L_PTR (num_p) && L_PTR (elem_p) && *num_p >= 0, DML_ATR_STATUS_ARG);
    *elem_p = nullptr;
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(dml_atr_table(atrid, &atr));
    while (*num_p < atr->num_elem) {
        dml_atr_elem *elem = &atr->elem[*num_p];
        (*num_p)++;
        if (!with_system && elem->name[0] == '.')
            continue;
        if (elem->ent_mask & (uint32_t)mask) {
            *elem_p = elem;
            break;
        }
    }
    return E_OK;
}

/* dml__atr_num_elem
 *     Number of definitions whose mask shares a bit with mask. */
int dml__atr_num_elem(int atrid, int with_system, int mask, int *num_p)
{
    GEN_ASSERT(L_PTR (num_p), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(dml_atr_table(atrid, &atr));
    int n = 0;
    for (int k = 0; k < atr->num_elem; k++) {
        const dml_atr_elem *elem = &atr->elem[k];
        if ((with_system || elem->name[0] != '.') && (elem->ent_mask & (uint32_t)mask))
            n++;
    }
    *num_p = n;
    return E_OK;
}

/* False when the first characters already tell two texts apart ignoring
 * the case of ASCII letters. The names of a table mostly differ within
 * their first few characters (past the "." every system name begins with),
 * so that most comparisons of a look-up end here. */
static bool dml_atr_may_equal_nc(const char *a, const char *b)
{
    for (int i = 0; i < 4; i++) {
        const unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 128 || y >= 128)
            return true;
        const unsigned char lx = x >= 'A' && x <= 'Z' ? x + 32 : x, ly = y >= 'A' && y <= 'Z' ? y + 32 : y;
        if (lx != ly)
            return false;
        if (x == 0)
            return true;
    }
    return true;
}

static int dml_atr_find_field(int atrid, const char *text, int mask, bool prompt, int *num_p)
{
    *num_p = -1;
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(dml_atr_table(atrid, &atr));
    for (int k = 0; k < atr->num_elem; k++) {
        const dml_atr_elem *elem = &atr->elem[k];
        if (!(elem->ent_mask & (uint32_t)mask))
            continue;
        const char *field = prompt ? elem->prompt : elem->name;
        if (dml_atr_may_equal_nc(field, text) && strcasecmp(field, text) == 0) {
            *num_p = k;
            break;
        }
    }
    return E_OK;
}

/* dml__atr_find
 *     Number of the first definition of mask named name (case ignored); -1
 *     when none. */
int dml__atr_find(int atrid, const char *name, int mask, int *num_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (num_p), DML_ATR_STATUS_ARG);
    GEN_RAISE(dml_atr_find_field(atrid, name, mask, false, num_p));
    return E_OK;
}

/* dml__atr_lookup
 *     dml__atr_find under its other name. */
int dml__atr_lookup(int atrid, const char *name, int mask, int *num_p)
{
    GEN_RAISE(dml__atr_find(atrid, name, mask, num_p));
    return E_OK;
}

/* dml__atr_find_prompt
 *     dml__atr_find comparing prompts. */
int dml__atr_find_prompt(int atrid, const char *prompt, int mask, int *num_p)
{
    GEN_ASSERT(L_PTR (prompt) && L_PTR (num_p), DML_ATR_STATUS_ARG);
    GEN_RAISE(dml_atr_find_field(atrid, prompt, mask, true, num_p));
    return E_OK;
}

/* dml__atr_absent_reports_reset
 *     Forgets every absent name and prompt reported so far. */
int dml__atr_absent_reports_reset(void)
{
    for (gen_log_msg_count_struc *rec : {&dml_atr_name_rec, &dml_atr_prompt_rec})
        if (rec->td >= 0) {
            GEN_RAISE(gen__sort_ttable_free_p(&rec->td));
            rec->td = -1;
        }
    return E_OK;
}

static int dml_atr_absent(gen_log_msg_count_struc *rec, const char *text)
{
    if (rec->td < 0)
        GEN_RAISE(gen__sort_ttable_create(&rec->td, "attr messages", 100, 1));
    gen__log_file_error(rec, "%s - %s", gen__nls_nlst(GEN_NLS_KEY("Attribute does not exist")), text);
    gen__err_ext_set(DML_ATR_STATUS_NOATR, "%s : %s", gen__nls_nlst(GEN_NLS_KEY("Attribute name")), text);
    return DML_ATR_STATUS_NOATR;
}

/* dml__atr_name2num
 *     Like dml__atr_find; an absent name is reported (a limited number of
 *     times) and returns 59002. */
int dml__atr_name2num(int atrid, const char *name, int mask, int *atr_num_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (atr_num_p), DML_ATR_STATUS_ARG);
    GEN_RAISE(dml__atr_find(atrid, name, mask, atr_num_p));
    if (*atr_num_p < 0)
        return dml_atr_absent(&dml_atr_name_rec, name);
    return E_OK;
}

/* dml__atr_prompt2num
 *     Like dml__atr_find_prompt; an absent prompt returns 59002. */
int dml__atr_prompt2num(int atrid, const char *prompt, int mask, int *atr_num_p)
{
    GEN_ASSERT(L_PTR (prompt) && L_PTR (atr_num_p), DML_ATR_STATUS_ARG);
    GEN_RAISE(dml__atr_find_prompt(atrid, prompt, mask, atr_num_p));
    if (*atr_num_p < 0)
        return dml_atr_absent(&dml_atr_prompt_rec, prompt);
    return E_OK;
}

/* dml__atr_name2num_try
 *     dml__atr_find without any message; -1 when absent. */
int dml__atr_name2num_try(int atrid, const char *name, int mask, int *atr_num_p)
{
    GEN_ASSERT(L_PTR (atr_num_p), DML_ATR_STATUS_ARG);
    *atr_num_p = -1;
    GEN_RAISE(dml__atr_find(atrid, name, mask, atr_num_p));
    return E_OK;
}

/* dml__atr_comp_type
 *     Number of the component-type attribute ("_comp_type", else
 *     ".comp_type"); 59002 when neither exists. */
int dml__atr_comp_type(int atrid, int mask, int *atr_num_p)
{
    GEN_ASSERT(L_PTR (atr_num_p), DML_ATR_STATUS_ARG);
    *atr_num_p = -1;
    GEN_RAISE(dml__atr_find(atrid, "_comp_type", mask, atr_num_p));
    if (*atr_num_p >= 0)
        return E_OK;
    GEN_RAISE(dml__atr_find(atrid, ".comp_type", mask, atr_num_p));
    if (*atr_num_p >= 0)
        return E_OK;
    gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("Attribute does not exist")), ".comp_type");
    gen__err_ext_set(DML_ATR_STATUS_NOATR, "%s : %s", gen__nls_nlst(GEN_NLS_KEY("Attribute name")), ".comp_type");
    GEN_RAISE(DML_ATR_STATUS_NOATR);
    return DML_ATR_STATUS_NOATR;
}

/* dml__atr_comp_name
 *     Resolves a component attribute name to its stored spelling: "_" + rest,
 *     then the rest alone (the buffer shifted left), then "." + rest. The
 *     buffer keeps the last spelling tried; -1 when none exists. */
int dml__atr_comp_name(int atrid, char *name, int *atr_num_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (atr_num_p), DML_ATR_STATUS_ARG);
    *atr_num_p = -1;
    if (name[0] == '\0')
        return E_OK;
    name[0] = '_';
    GEN_RAISE(dml__atr_find(atrid, name, DML_ATR_MASK_COMPONENT, atr_num_p));
    if (*atr_num_p >= 0)
        return E_OK;
    GEN_RAISE(dml__atr_find(atrid, name + 1, DML_ATR_MASK_COMPONENT, atr_num_p));
    if (*atr_num_p >= 0) {
        std::memmove(name, name + 1, std::strlen(name + 1) + 1);
        return E_OK;
    }
    name[0] = '.';
    GEN_RAISE(dml__atr_find(atrid, name, DML_ATR_MASK_COMPONENT, atr_num_p));
    return E_OK;
}

/* dml__atr_is_system
 *     1 when the name begins with ".". */
int dml__atr_is_system(const char *name, int *is_system_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (is_system_p), DML_ATR_STATUS_ARG);
    *is_system_p = name[0] == '.';
    return E_OK;
}

/* dml__atr_is_system_name
 *     The same as dml__atr_is_system. */
int dml__atr_is_system_name(const char *name, int *is_system_p)
{
    GEN_RAISE(dml__atr_is_system(name, is_system_p));
    return E_OK;
}

/* dml__atr_elem_def
 *     The default value of a definition; a text default is duplicated. */
int dml__atr_elem_def(const dml_atr_elem *elem, int atr_num, dml_atr_val *val_p)
{
    GEN_ASSERT(L_PTR (elem) && L_PTR (val_p), DML_ATR_STATUS_ARG);
    val_p->atr_num = atr_num;
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        val_p->u.b = elem->u.b.def;
        break;
    case DML_ATR_TYPE_TXT:
        GEN_ASSERT(L_PTR (elem->u.t.def), DML_ATR_STATUS_ARG);
        val_p->u.t = GEN_STRDUP(elem->u.t.def);
        GEN_ASSERT((val_p->u.t) != NULL, 2);
        break;
    case DML_ATR_TYPE_OPT:
        val_p->u.o = elem->u.o.def;
        break;
    case DML_ATR_TYPE_INT:
        val_p->u.i = elem->u.i.def;
        break;
    case DML_ATR_TYPE_FLT:
        val_p->u.f = elem->u.f.def;
        break;
    default:
        GEN_ASSERT(elem->type & 0, DML_ATR_STATUS_ARG);
    }
    return E_OK;
}

/* dml__atr_get_def
 *     The default value of definition atr_num (a text duplicated). */
int dml__atr_get_def(int atrid, int atr_num, dml_atr_val *val_p)
{
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    GEN_RAISE(dml__atr_elem_def(elem, atr_num, val_p));
    return E_OK;
}

static int dml_atr_illegal(const char *str)
{
    gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("illegal attribute value")), str);
    GEN_RAISE(DML_ATR_STATUS_VALUE);
    return DML_ATR_STATUS_VALUE;
}

/* dml__atr_str2val
 *     Parses a value of definition atr_num from text; 59005 for an illegal
 *     text. *val_p owns the text of a text value. */
int dml__atr_str2val(int atrid, int atr_num, const char *str, dml_atr_val *val_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (val_p), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    dml_atr_val val;
    val.atr_num = atr_num;
    val.u.t = nullptr;
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        if (strcasecmp(str, "yes") == 0)
            val.u.b = 1;
        else if (strcasecmp(str, "no") == 0)
            val.u.b = 0;
        else
            return dml_atr_illegal(str);
        break;
    case DML_ATR_TYPE_TXT:
        val.u.t = GEN_STRDUP(str);
        GEN_ASSERT((val.u.t) != NULL, 2);
        break;
    case DML_ATR_TYPE_OPT: {
        int k = 0;
        for (; k < elem->u.o.num_opts; k++)
            if (L_PTR(elem->u.o.opts[k]) && strcasecmp(elem->u.o.opts[k], str) == 0)
                break;
        if (k == elem->u.o.num_opts)
            return dml_atr_illegal(str);
        val.u.o = k;
        break;
    }
    case DML_ATR_TYPE_INT: {
        int is_int = 0, i = 0;
        GEN_RAISE(gen__str_to_int(str, &i, &is_int));
        if (!is_int)
            return dml_atr_illegal(str);
        val.u.i = i;
        break;
    }
    case DML_ATR_TYPE_FLT: {
        double d = 0;
        GEN_RAISE(gen__str_to_num(str, &d, nullptr));
        val.u.f = (float)d;
        break;
    }
    default:
        GEN_ASSERT(elem->type & 0, DML_ATR_STATUS_ARG);
    }
    int status = dml__atr_fix_val(atrid, &val);
    if (status != E_OK) {
        dml__atr_free_val(atrid, &val);
        return status;
    }
    *val_p = val;
    return E_OK;
}

/* dml__atr_str_is_legal
 *     *ok_p 1 when str parses as a value of definition atr_num. */
int dml__atr_str_is_legal(int atrid, int atr_num, const char *str, int *ok_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (ok_p), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    *ok_p = 0;
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        *ok_p = strcasecmp(str, "yes") == 0 || strcasecmp(str, "no") == 0;
        break;
    case DML_ATR_TYPE_TXT:
        *ok_p = 1;
        break;
    case DML_ATR_TYPE_OPT:
        for (int k = 0; k < elem->u.o.num_opts; k++)
            if (L_PTR(elem->u.o.opts[k]) && strcasecmp(elem->u.o.opts[k], str) == 0)
                *ok_p = 1;
        break;
    case DML_ATR_TYPE_INT: {
        int is_int = 0, i = 0;
        GEN_RAISE(gen__str_to_int(str, &i, &is_int));
        *ok_p = is_int;
        break;
    }
    case DML_ATR_TYPE_FLT: {
        double d = 0;
        *ok_p = gen__str_to_num(str, &d, nullptr) == E_OK;
        break;
    }
    default:
        GEN_ASSERT(elem->type & 0, DML_ATR_STATUS_ARG);
    }
    return E_OK;
}

/* dml__atr_elem_val2str
 *     Prints a value of a definition; mode 1 prints a float with units in
 *     metric (times 25.4, 6 decimals), otherwise 8 decimals. */
int dml__atr_elem_val2str(const dml_atr_elem *elem, const dml_atr_val *val, char *str, int mode)
{
    GEN_ASSERT(L_PTR (val) && L_PTR (str), DML_ATR_STATUS_ARG);
    GEN_ASSERT(L_PTR (elem), DML_ATR_STATUS_ARG);
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        std::strcpy(str, val->u.b ? "yes" : "no");
        break;
    case DML_ATR_TYPE_TXT:
        GEN_ASSERT(L_PTR (val->u.t), DML_ATR_STATUS_ARG);
        std::strcpy(str, val->u.t);
        break;
    case DML_ATR_TYPE_OPT:
        GEN_ASSERT(IS_BOUNDED(val->u.o, elem->u.o.num_opts) && L_PTR (elem->u.o.opts), DML_ATR_STATUS_ARG);
        std::strcpy(str, elem->u.o.opts[val->u.o]);
        break;
    case DML_ATR_TYPE_INT:
        std::snprintf(str, 16, "%d", (int)val->u.i);
        break;
    case DML_ATR_TYPE_FLT:
        if (mode == 1 && (elem->u.f.units == 1 || elem->u.f.units == 2))
            GEN_RAISE(dml__data_num2str((double)val->u.f * 25.4, 6, 0, str));
        else
            GEN_RAISE(dml__data_num2str((double)val->u.f, 8, 0, str));
        break;
    default:
        GEN_ASSERT(elem->type & 0, DML_ATR_STATUS_ARG);
    }
    return E_OK;
}

/* dml__atr_def2str
 *     The default value of a definition as text. */
int dml__atr_def2str(const dml_atr_elem *elem, int mode, char *str)
{
    GEN_ASSERT(L_PTR (elem) && L_PTR (str), DML_ATR_STATUS_ARG);
    dml_atr_val val;
    val.atr_num = 0;
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        val.u.b = elem->u.b.def;
        break;
    case DML_ATR_TYPE_TXT:
        val.u.t = elem->u.t.def;
        break;
    case DML_ATR_TYPE_OPT:
        val.u.o = elem->u.o.def;
        break;
    case DML_ATR_TYPE_INT:
        val.u.i = elem->u.i.def;
        break;
    case DML_ATR_TYPE_FLT:
        val.u.f = elem->u.f.def;
        break;
    default:
        GEN_ASSERT(elem->type & 0, DML_ATR_STATUS_ARG);
    }
    GEN_RAISE(dml__atr_elem_val2str(elem, &val, str, mode));
    return E_OK;
}

/* dml__atr_val2str_do
 *     Prints a value in a print mode. */
int dml__atr_val2str_do(int atrid, const dml_atr_val *val, char *str, int mode)
{
    GEN_ASSERT(L_PTR (val) && L_PTR (str), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, val->atr_num, &elem));
    GEN_RAISE(dml__atr_elem_val2str(elem, val, str, mode));
    return E_OK;
}

/* dml__atr_val2str
 *     Prints a value in print mode 0. */
int dml__atr_val2str(int atrid, const dml_atr_val *val, char *str)
{
    GEN_RAISE(dml__atr_val2str_do(atrid, val, str, 0));
    return E_OK;
}

/* dml__atr_check_val_do
 *     Checks a value against its definition. With correct set an illegal value
 *     is corrected (a long text cut, a number or option set to the default)
 *     and copied into out_val when given. 59005 either way for an illegal
 *     value, explained by the extended error text. */
int dml__atr_check_val_do(int atrid, dml_atr_val *val, dml_atr_val *out_val, int correct)
{
    GEN_ASSERT(L_PTR (val), DML_ATR_STATUS_ARG);
    dml_atr_struc *atr = nullptr;
    GEN_RAISE(dml_atr_table(atrid, &atr));
    GEN_ASSERT(IS_BOUNDED(val->atr_num, atr->num_elem), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = &atr->elem[val->atr_num];
    /* message words are looked up only when a value is refused */
    auto s_attribute = [] { return gen__nls_nlst(GEN_NLS_KEY("attribute")); };
    auto s_for = [] { return gen__nls_nlst(GEN_NLS_KEY("for")); };
    auto s_illegal = [] { return gen__nls_nlst(GEN_NLS_KEY("illegal value")); };
    auto s_changed = [] { return gen__nls_nlst(GEN_NLS_KEY("was changed to default")); };
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        return E_OK;
    case DML_ATR_TYPE_TXT: {
        GEN_ASSERT(L_PTR (val->u.t), DML_ATR_STATUS_ARG);
        int len = (int)std::strlen(val->u.t);
        if (IS_BETWEEN(elem->u.t.min_len, len, elem->u.t.max_len))
            return E_OK;
        if (!correct) {
            gen__err_ext_set(DML_ATR_STATUS_VALUE, "%s - %s (%s = %s, %s %d - %d )",
                             gen__nls_nlst(GEN_NLS_KEY("Text value")), val->u.t, s_attribute(), elem->name,
                             gen__nls_nlst(GEN_NLS_KEY("Length")), elem->u.t.min_len, elem->u.t.max_len);
            GEN_RAISE(DML_ATR_STATUS_VALUE);
        }
        gen__err_ext_reset();
        const char *s_len = gen__nls_nlst(GEN_NLS_KEY("has illegal length"));
        if (len < elem->u.t.min_len) {
            gen__err_ext_set(DML_ATR_STATUS_VALUE, "\n%s %s %s %s %s", val->u.t, s_for(), s_attribute(), elem->name,
                             s_len);
            return DML_ATR_STATUS_VALUE;
        }
        char *cut = (char *)GEN_MALLOC(elem->u.t.max_len + 1);
        GEN_ASSERT(cut != NULL, 2);
        std::memcpy(cut, val->u.t, elem->u.t.max_len);
        cut[elem->u.t.max_len] = '\0';
        gen__err_ext_set(DML_ATR_STATUS_VALUE, "\n%s %s %s %s %s\n %s %s(%s : %d)", val->u.t, s_for(), s_attribute(),
                         elem->name, s_len, gen__nls_nlst(GEN_NLS_KEY("and was truncate to")), cut,
                         gen__nls_nlst(GEN_NLS_KEY("default length")), elem->u.t.max_len);
        GEN_FREE(val->u.t);
        val->u.t = cut;
        return DML_ATR_STATUS_VALUE;
    }
    case DML_ATR_TYPE_OPT:
        if (IS_BOUNDED(val->u.o, elem->u.o.num_opts))
            return E_OK;
        if (!correct) {
            gen__err_ext_set(DML_ATR_STATUS_VALUE, "%s - %d (%s = %s)", gen__nls_nlst(GEN_NLS_KEY("Option value")),
                             val->u.o, s_attribute(), elem->name);
            GEN_RAISE(DML_ATR_STATUS_VALUE);
        }
        gen__err_ext_reset();
        gen__err_ext_set(DML_ATR_STATUS_VALUE, "\n%s %d %s %s %s\n %s %d ", s_illegal(), val->u.o, s_for(), s_attribute(),
                         elem->name, s_changed(), elem->u.o.def);
        val->u.o = elem->u.o.def;
        break;
    case DML_ATR_TYPE_INT:
        if (IS_BETWEEN(elem->u.i.min_val, val->u.i, elem->u.i.max_val))
            return E_OK;
        if (!correct) {
            gen__err_ext_set(DML_ATR_STATUS_VALUE, "%s - %d (%s = %s, %d - %d)",
                             gen__nls_nlst(GEN_NLS_KEY("Integer value")), val->u.i, s_attribute(), elem->name,
                             elem->u.i.min_val, elem->u.i.max_val);
            GEN_RAISE(DML_ATR_STATUS_VALUE);
        }
        gen__err_ext_reset();
        gen__err_ext_set(DML_ATR_STATUS_VALUE, "\n%s %d %s %s %s \n%s %d ", s_illegal(), val->u.i, s_for(), s_attribute(),
                         elem->name, s_changed(), elem->u.i.def);
        val->u.i = elem->u.i.def;
        break;
    case DML_ATR_TYPE_FLT:
        if (IS_BETWEEN(elem->u.f.min_val, val->u.f, elem->u.f.max_val))
            return E_OK;
        if (!correct) {
            gen__err_ext_set(DML_ATR_STATUS_VALUE, "%s - %f (%s = %s, %f - %f)",
                             gen__nls_nlst(GEN_NLS_KEY("Float value")), (double)val->u.f, s_attribute(), elem->name,
                             (double)elem->u.f.min_val, (double)elem->u.f.max_val);
            GEN_RAISE(DML_ATR_STATUS_VALUE);
        }
        gen__err_ext_reset();
        gen__err_ext_set(DML_ATR_STATUS_VALUE, "\n%s %f %s %s %s \n%s %f ", s_illegal(), (double)val->u.f, s_for(),
                         s_attribute(), elem->name, s_changed(), (double)elem->u.f.def);
        val->u.f = elem->u.f.def;
        break;
    default:
        GEN_ASSERT(elem->type & 0, DML_ATR_STATUS_ARG);
    }
    if (L_PTR(out_val))
        out_val->u = val->u;
    return DML_ATR_STATUS_VALUE;
}

/* dml__atr_check_val
 *     Checks a value against its definition without correction. */
int dml__atr_check_val(int atrid, dml_atr_val *val)
{
    return dml__atr_check_val_do(atrid, val, nullptr, 0);
}

/* dml__atr_fix_val
 *     Checks the index of an option value; other kinds pass. */
int dml__atr_fix_val(int atrid, dml_atr_val *val)
{
    GEN_ASSERT(L_PTR (val), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, val->atr_num, &elem));
    if (elem->type != DML_ATR_TYPE_OPT)
        return E_OK;
    GEN_RAISE(dml__atr_check_val_do(atrid, val, nullptr, 0));
    return E_OK;
}

/* dml__atr_opt_text
 *     The text of option index; 59006 when the definition has no options,
 *     59005 for an index outside them. */
int dml__atr_opt_text(int atrid, int atr_num, int index, char *str)
{
    GEN_ASSERT(L_PTR (str), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    if (elem->type != DML_ATR_TYPE_OPT) {
        gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("illegal option attribute")), elem->name);
        GEN_RAISE(DML_ATR_STATUS_NOOPT);
    }
    if (!IS_BOUNDED(index, elem->u.o.num_opts)) {
        gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("illegal attribute value")), elem->name);
        GEN_RAISE(DML_ATR_STATUS_VALUE);
    }
    std::strcpy(str, elem->u.o.opts[index]);
    return E_OK;
}

/* dml__atr_opt_index
 *     The index of an option text (case ignored); 59005 when none matches. */
int dml__atr_opt_index(int atrid, int atr_num, const char *str, int *opt_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (opt_p), DML_ATR_STATUS_ARG);
    *opt_p = -1;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    if (elem->type != DML_ATR_TYPE_OPT) {
        gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("illegal option attribute")), elem->name);
        GEN_RAISE(DML_ATR_STATUS_NOOPT);
    }
    for (int k = 0; k < elem->u.o.num_opts; k++)
        if (L_PTR(elem->u.o.opts[k]) && strcasecmp(elem->u.o.opts[k], str) == 0) {
            *opt_p = k;
            return E_OK;
        }
    return DML_ATR_STATUS_VALUE;
}

/* dml__atr_free_val
 *     Frees the text of a text value. */
int dml__atr_free_val(int atrid, dml_atr_val *val)
{
    GEN_ASSERT(L_PTR (val), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, val->atr_num, &elem));
    if (elem->type == DML_ATR_TYPE_TXT && L_PTR(val->u.t)) {
        GEN_FREE(val->u.t);
        val->u.t = nullptr;
    }
    return E_OK;
}

/* dml__atr_copy_val
 *     Copies a value, duplicating a text. */
int dml__atr_copy_val(int atrid, const dml_atr_val *val, dml_atr_val *val_p)
{
    GEN_ASSERT(L_PTR (val) && L_PTR (val_p), DML_ATR_STATUS_ARG);
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, val->atr_num, &elem));
    *val_p = *val;
    if (elem->type == DML_ATR_TYPE_TXT) {
        GEN_ASSERT(L_PTR (val->u.t), DML_ATR_STATUS_ARG);
        val_p->u.t = GEN_STRDUP(val->u.t);
        GEN_ASSERT((val_p->u.t) != NULL, 2);
    }
    return E_OK;
}

static const struct {
    const char *word;
    uint32_t mask;
} dml_atr_mask_words[] = {
    {"feature", DML_ATR_MASK_FEATURE},
    {"component", DML_ATR_MASK_COMPONENT},
    {"net", DML_ATR_MASK_NET},
    {"all", 0xffffffffu},
    {"eall", DML_ATR_MASK_EALL},
};

/* dml__atr_str2mask
 *     Parses a ";"-separated entity mask of keywords and entity type names;
 *     unknown words are ignored. */
int dml__atr_str2mask(const char *str, uint32_t *ent_mask_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (ent_mask_p), DML_ATR_STATUS_ARG);
    *ent_mask_p = 0;
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(gen__str_split(str, ";", &list, &num));
    uint32_t mask = 0;
    for (int k = 0; k < num; k++) {
        const char *b = list[k];
        while (*b == ' ' || *b == '\t')
            b++;
        size_t len = std::strlen(b);
        while (len > 0 && (b[len - 1] == ' ' || b[len - 1] == '\t'))
            len--;
        if (len == 0)
            continue;
        bool done = false;
        for (const auto &w : dml_atr_mask_words)
            if (std::strlen(w.word) == len && strncasecmp(w.word, b, len) == 0) {
                mask |= w.mask;
                done = true;
                break;
            }
        for (int t = 0; !done && t < 32 && t < DML_ENT_TYPE_NUM; t++)
            if (std::strlen(dml_ent_type_names[t]) == len && strncasecmp(dml_ent_type_names[t], b, len) == 0) {
                mask |= 1u << t;
                done = true;
            }
    }
    if (list)
        gen__str_list_free(list, num);
    *ent_mask_p = mask;
    return E_OK;
}

/* dml__atr_mask2str
 *     Prints an entity mask ("all", "eall", or words joined by ";") into a
 *     buffer of at least 500 characters. */
int dml__atr_mask2str(uint32_t ent_mask, char *str)
{
    GEN_ASSERT(L_PTR (str), DML_ATR_STATUS_ARG);
    str[0] = '\0';
    if (ent_mask == 0xffffffffu) {
        std::strcpy(str, "all");
        return E_OK;
    }
    if ((ent_mask & DML_ATR_MASK_EALL) == DML_ATR_MASK_EALL) {
        std::strcpy(str, "eall");
        return E_OK;
    }
    for (int bit = 0; bit < 32; bit++) {
        if (!(ent_mask & (1u << bit)))
            continue;
        const char *word = bit == 30   ? "feature"
                           : bit == 29 ? "component"
                           : bit == 28 ? "net"
                           : bit < DML_ENT_TYPE_NUM ? dml_ent_type_names[bit]
                                                    : "";
        if (str[0])
            std::strcat(str, ";");
        std::strcat(str, word);
    }
    return E_OK;
}

/* dml__atr_init_cfg
 *     Reads the switch "attr_value_correct" and clears the value-corrected
 *     flag. */
int dml__atr_init_cfg(void)
{
    union {
        bool b;
        const char *t;
        std::uintptr_t w;
    } v;
    v.w = 0;
    bool found = false;
    GEN_RAISE(gen__cfg_get("attr_value_correct", &v, &found));
    dml_atr_value_correct = 0;
    if (found) {
        if (v.w > 1000u)
            dml_atr_value_correct = strcasecmp(v.t, "yes") == 0 || strcasecmp(v.t, "true") == 0 ||
                                    std::strcmp(v.t, "1") == 0;
        else
            dml_atr_value_correct = (v.w & 0xffu) != 0;
    }
    dml_atr_corrected = 0;
    return E_OK;
}

/* dml__atr_get_value_correct
 *     The switch "attr_value_correct" (a boolean, not a status). */
int dml__atr_get_value_correct(void)
{
    return dml_atr_value_correct;
}

/* dml__atr_set_corrected
 *     Sets the value-corrected flag. */
void dml__atr_set_corrected(int flag)
{
    dml_atr_corrected = flag;
}

/* dml__atr_get_corrected
 *     The value-corrected flag. */
int dml__atr_get_corrected(void)
{
    return dml_atr_corrected;
}
