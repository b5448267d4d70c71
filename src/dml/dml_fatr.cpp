/* dml_fatr.cpp
 *     The feature-attribute store of a layer: per attribute number the
 *     (feature index, value) pairs of its features, and one table of the
 *     distinct texts used on the layer. Reading, assigning and deleting the
 *     values of a feature and of its inverse twin, and the layer queries. */
#include "dml.h"

#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))
#define DML_FATR_LYR(id) (&dml_table[(id)].ptr.lyr->fatr_lyr)

/* Bit 31 of a feature's first word follows its ".comp" value. */
#define DML_FATR_F_COMP_BIT 0x80000000u

static_assert(sizeof(dml_fatr_pair) == 8, "a pair is its index word and its value");

/* Number of out-of-order pairs that are merged at the next lookup. */
#define DML_FATR_ADD_MERGE 30

/* The layers whose tables are in loading mode (a reader fills a few at once
 * at most). */
static std::vector<int> dml_fatr_loading_lyrs;

static bool dml_fatr_loading(int lyrid)
{
    for (int id : dml_fatr_loading_lyrs)
        if (id == lyrid)
            return true;
    return false;
}

static const char *const dml_fatr_special_names[] = {".drill", ".n_electric", ".extended", ".smd", ".non_tp"};

/* ---- Common steps ---- */

/* The grown length of an array of the store that is full. */
static int dml_fatr_grow(int alloc)
{
    return alloc + std::max(10, std::min(2 * alloc, 1000000));
}

template <typename T> static int dml_fatr_realloc(T **arr, int32_t *alloc_p, int new_alloc)
{
    void *_new_buf = GEN_REALLOC(*arr, (size_t)new_alloc * sizeof(T));
    GEN_ASSERT(L_PTR(_new_buf), DML_FATR_STATUS_ARG);
    *arr = (T *)_new_buf;
    *alloc_p = new_alloc;
    return E_OK;
}

/* The online-check record asks the edit to stop. */
static bool dml_fatr_online_stop(const dml_f_online_struc *online)
{
    return L_PTR(online) &&
           ((online->drc_mode == 2 && !online->progress1) || (online->net_mode == 2 && !online->progress2));
}

static bool dml_fatr_same_u(const dml_fatr_u &a, const dml_fatr_u &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/* The feature index of the twin of f_ind on an inverse layer; -1 when the
 * layer has no twin. */
static int dml_fatr_twin(int lyrid, int f_ind, int *twin_p, int *twin_ind_p)
{
    int stat = 0, match = NULL_DID;
    GEN_RAISE(dml__data_inv_lyr_get(lyrid, &stat, &match));
    *twin_p = (stat != 0 && match != NULL_DID) ? match : NULL_DID;
    *twin_ind_p = stat == 1 ? f_ind + 1 : (stat == 2 ? f_ind - 1 : f_ind);
    return E_OK;
}

/* ---- Store lifecycle ---- */

/* dml__fatr_lyr_init
 *     Creates the empty store of a new layer, with one list per definition
 *     of the job's table. */
int dml__fatr_lyr_init(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    dml_fatr_lyr_struc *fatr_lyr = &lyr->fatr_lyr;
    std::memset(fatr_lyr, 0, sizeof(*fatr_lyr));
    int num = 0;
    if (IS_ATR(lyr->atrid))
        GEN_RAISE(dml__atr_num_elem(lyr->atrid, 1, -1, &num));
    fatr_lyr->list = (dml_fatr_list_struc *)GEN_CALLOC(std::max(num, 1), sizeof(dml_fatr_list_struc));
    GEN_ASSERT(fatr_lyr->list != NULL, DML_FATR_STATUS_ARG);
    fatr_lyr->num_list = num;
    GEN_RAISE(dml__fatr_lyr_refresh(lyrid));
    return E_OK;
}

/* dml__fatr_lyr_refresh
 *     Grows the lists to the table's number of definitions (they never
 *     shrink) and marks the attributes whose changes reach the feature hooks. */
int dml__fatr_lyr_refresh(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    dml_fatr_lyr_struc *fatr_lyr = &lyr->fatr_lyr;
    if (!IS_ATR(lyr->atrid))
        return E_OK;
    const dml_atr_struc *atr = (const dml_atr_struc *)ENT_PTR(lyr->atrid).any;
    if (atr->num_elem > fatr_lyr->num_list) {
        int32_t alloc = fatr_lyr->num_list;
        GEN_RAISE(dml_fatr_realloc(&fatr_lyr->list, &alloc, atr->num_elem));
        std::memset(fatr_lyr->list + fatr_lyr->num_list, 0,
                    (size_t)(atr->num_elem - fatr_lyr->num_list) * sizeof(dml_fatr_list_struc));
        fatr_lyr->num_list = atr->num_elem;
    }
    for (int k = 0; k < atr->num_elem; k++) {
        /* names of another length are passed over without a comparison:
         * a job's table holds the installation's many system attributes */
        const char *elem_name = atr->elem[k].name;
        const size_t len = std::strlen(elem_name);
        bool special = false;
        for (const char *name : dml_fatr_special_names)
            special = special || (std::strlen(name) == len && strcasecmp(elem_name, name) == 0);
        fatr_lyr->list[k].special = special;
    }
    return E_OK;
}

/* dml__fatr_job_refresh
 *     dml__fatr_lyr_refresh on every layer of every step and symbol of id's
 *     job. */
int dml__fatr_job_refresh(int id)
{
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_jobid_get(id, &jobid));
    dml_id_list_struc grps = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &grps));
    int status = E_OK;
    for (int i = 0; i < grps.num_ids && status == E_OK; i++) {
        int grp = grps.ids[i];
        if (!IS_STP(grp) && !IS_SYM(grp))
            continue;
        dml_id_list_struc lyrs = {nullptr, 0};
        status = dml__data_children_get(grp, &lyrs);
        for (int j = 0; j < lyrs.num_ids && status == E_OK; j++)
            if (IS_LYR(lyrs.ids[j]))
                status = dml__fatr_lyr_refresh(lyrs.ids[j]);
        if (lyrs.ids)
            GEN_FREE(lyrs.ids);
    }
    if (grps.ids)
        GEN_FREE(grps.ids);
    if (status != E_OK)
        GEN_RAISE(status);
    return E_OK;
}

/* dml__fatr_lyr_fit
 *     Gives the pair lists of a layer's store back the room they hold beyond
 *     their pairs (a reader calls it when a layer is read whole). */
int dml__fatr_lyr_fit(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    for (int k = 0; fatr_lyr->list && k < fatr_lyr->num_list; k++) {
        dml_fatr_list_struc *list = fatr_lyr->list + k;
        if (list->num_sort > 0 && list->alloc_sort > list->num_sort)
            GEN_RAISE(dml_fatr_realloc(&list->val_sort, &list->alloc_sort, list->num_sort));
        if (list->num_add > 0 && list->alloc_add > list->num_add)
            GEN_RAISE(dml_fatr_realloc(&list->val_add, &list->alloc_add, list->num_add));
    }
    return E_OK;
}

/* dml__fatr_lyr_free
 *     Frees the store of a layer and zeroes it. */
int dml__fatr_lyr_free(int lyrid)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    dml_fatr_loading_lyrs.erase(std::remove(dml_fatr_loading_lyrs.begin(), dml_fatr_loading_lyrs.end(), lyrid),
                                dml_fatr_loading_lyrs.end());
    dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    if (fatr_lyr->txt)
        GEN_FREE(fatr_lyr->txt);
    fatr_lyr->num_txt = fatr_lyr->alloc_txt = 0;
    if (fatr_lyr->strings.line)
        gen__str_strings_free(&fatr_lyr->strings);
    for (int k = 0; fatr_lyr->list && k < fatr_lyr->num_list; k++)
        dml__fatr_atr_reset(fatr_lyr, k);
    if (fatr_lyr->list)
        GEN_FREE(fatr_lyr->list);
    if (fatr_lyr->txt_index)
        GEN_FREE(fatr_lyr->txt_index);
    std::memset(fatr_lyr, 0, sizeof(*fatr_lyr));
    return E_OK;
}

/* ---- Text table ---- */

static uint32_t dml_fatr_txt_hash(const char *str)
{
    uint32_t h = 2166136261u;
    for (const unsigned char *p = (const unsigned char *)str; *p; p++)
        h = (h ^ *p) * 16777619u;
    return h;
}

static const char *dml_fatr_txt_chars(const dml_fatr_lyr_struc *fatr_lyr, int tind)
{
    int ix = fatr_lyr->txt[tind].str_ix;
    if (ix == 0 || !fatr_lyr->strings.line)
        return "";
    return fatr_lyr->strings.line + ix;
}

/* The cell of the text index where str is, or the empty cell where it
 * would go. */
static int32_t *dml_fatr_index_cell(const dml_fatr_lyr_struc *fatr_lyr, const char *str, int sum)
{
    uint32_t mask = (uint32_t)fatr_lyr->alloc_index - 1;
    for (uint32_t c = dml_fatr_txt_hash(str) & mask;; c = (c + 1) & mask) {
        int32_t *cell = fatr_lyr->txt_index + c;
        if (*cell == 0)
            return cell;
        int tind = *cell - 1;
        if (fatr_lyr->txt[tind].sum == sum && std::strcmp(dml_fatr_txt_chars(fatr_lyr, tind), str) == 0)
            return cell;
    }
}

/* Keeps the text index at most half full, rebuilding it from the table. */
static int dml_fatr_index_fit(dml_fatr_lyr_struc *fatr_lyr)
{
    if (fatr_lyr->alloc_index >= 2 * (fatr_lyr->num_txt + 1))
        return E_OK;
    int n = 64;
    while (n < 2 * (fatr_lyr->num_txt + 1))
        n *= 2;
    int32_t *cells = (int32_t *)GEN_CALLOC(n, sizeof(int32_t));
    GEN_ASSERT(L_PTR(cells), DML_FATR_STATUS_ARG);
    if (fatr_lyr->txt_index)
        GEN_FREE(fatr_lyr->txt_index);
    fatr_lyr->txt_index = cells;
    fatr_lyr->alloc_index = n;
    for (int t = 0; t < fatr_lyr->num_txt; t++) {
        int32_t *cell = dml_fatr_index_cell(fatr_lyr, dml_fatr_txt_chars(fatr_lyr, t), fatr_lyr->txt[t].sum);
        if (*cell == 0)
            *cell = t + 1;
    }
    return E_OK;
}

/* dml__fatr_find_txt_do
 *     The text index of str in the layer's text table (texts compare
 *     exactly); with add, an absent text is entered, else *tind_p is -1. With
 *     check, a text beginning with "*" is refused with 210002. */
int dml__fatr_find_txt_do(dml_fatr_lyr_struc *fatr_lyr, const char *str, int add, int *tind_p, int check)
{
    GEN_ASSERT(L_PTR (fatr_lyr) && L_PTR (str) && L_PTR (tind_p), DML_FATR_STATUS_ARG);
    *tind_p = -1;
    if (check && str[0] == '*') {
        gen__log_report("ERROR", "%s - %s", gen__nls_nlst(GEN_NLS_KEY("text contains illegal characters")), str);
        return DML_FATR_STATUS_TXT;
    }
    bool search = true;
    if (fatr_lyr->strings.td > 0 && str[0] != '\0') {
        int value = 0, found = 0;
        GEN_RAISE(gen__sort_ttable_find(fatr_lyr->strings.td, str, &value, &found));
        search = found != 0;
    }
    int sum = gen__str_sum(str);
    GEN_RAISE(dml_fatr_index_fit(fatr_lyr));
    int32_t *cell = dml_fatr_index_cell(fatr_lyr, str, sum);
    if (search && *cell != 0) {
        *tind_p = *cell - 1;
        return E_OK;
    }
    if (!add)
        return E_OK;
    if (fatr_lyr->num_txt >= fatr_lyr->alloc_txt)
        GEN_RAISE(dml_fatr_realloc(&fatr_lyr->txt, &fatr_lyr->alloc_txt, dml_fatr_grow(fatr_lyr->alloc_txt)));
    int str_ix = 0;
    GEN_RAISE(gen__str_strings_add(&fatr_lyr->strings, str, &str_ix));
    int tind = fatr_lyr->num_txt;
    fatr_lyr->txt[tind] = {str_ix, sum};
    fatr_lyr->num_txt++;
    if (*cell == 0)
        *cell = tind + 1;
    *tind_p = tind;
    return E_OK;
}

/* dml__fatr_find_txt
 *     The text index of a text on the layer, entering it when absent. */
int dml__fatr_find_txt(int lyrid, const char *txt, int *tind_p, int check)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    int status = dml__fatr_find_txt_do(DML_FATR_LYR(lyrid), txt, 1, tind_p, check);
    if (status == DML_FATR_STATUS_TXT)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* Whether CORSANE_CHECK_TXTATTR is set: -1 not looked up yet. */
static int dml_fatr_check_env = -1;

/* dml__fatr_check_txt
 *     dml__fatr_find_txt, checking the text when the environment variable
 *     CORSANE_CHECK_TXTATTR is set (looked up once). */
int dml__fatr_check_txt(int lyrid, const char *txt, int *tind_p)
{
    if (dml_fatr_check_env < 0)
        dml_fatr_check_env = std::getenv("CORSANE_CHECK_TXTATTR") != nullptr;
    int status = dml__fatr_find_txt(lyrid, txt, tind_p, dml_fatr_check_env);
    if (status == DML_FATR_STATUS_TXT)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

/* dml__fatr_check_txt_reset
 *     Forgets the looked-up environment switch; the next check reads it again. */
void dml__fatr_check_txt_reset(void) { dml_fatr_check_env = -1; }

/* dml__fatr_txt_dedup
 *     Switches the string store's duplicate table on (made at the next
 *     addition) or off (freed); lyrid -1 does nothing. */
int dml__fatr_txt_dedup(int lyrid, int on)
{
    if (lyrid == -1)
        return E_OK;
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    gen_str_strings_struc *strings = &DML_FATR_LYR(lyrid)->strings;
    if (on) {
        if (strings->td == 0)
            strings->td = -1;
    } else {
        if (strings->td > 0)
            GEN_RAISE(gen__sort_ttable_free(strings->td));
        strings->td = 0;
    }
    return E_OK;
}

/* dml__fatr_txt_entry
 *     The table entry of text index tind. */
int dml__fatr_txt_entry(dml_fatr_lyr_struc *fatr_lyr, int tind, dml_fatr_txt **fatr_txt_p)
{
    GEN_ASSERT(L_PTR (fatr_lyr) && tind >= 0 && L_PTR (fatr_txt_p), DML_FATR_STATUS_ARG);
    GEN_ASSERT(tind < fatr_lyr->num_txt, DML_FATR_STATUS_ARG);
    *fatr_txt_p = fatr_lyr->txt + tind;
    return E_OK;
}

/* dml__fatr_get_txt
 *     *txt_p points at the characters of text index tind inside the store
 *     (NULL when its offset lies outside the stored characters). */
int dml__fatr_get_txt(int lyrid, int tind, const char **txt_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (txt_p), DML_FATR_STATUS_ARG);
    dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    dml_fatr_txt *entry = nullptr;
    GEN_RAISE(dml__fatr_txt_entry(fatr_lyr, tind, &entry));
    if (entry->str_ix == 0)
        *txt_p = fatr_lyr->strings.line ? fatr_lyr->strings.line : "";
    else if (entry->str_ix > 0 && entry->str_ix < fatr_lyr->strings.line_len)
        *txt_p = fatr_lyr->strings.line + entry->str_ix;
    else
        *txt_p = nullptr;
    return E_OK;
}

/* dml__fatr_num_txts
 *     The number of texts of the layer's table. */
int dml__fatr_num_txts(int lyrid, int *num_txts_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (num_txts_p), DML_FATR_STATUS_ARG);
    *num_txts_p = DML_FATR_LYR(lyrid)->num_txt;
    return E_OK;
}

/* dml__atr_txt_legal
 *     Replaces newline, carriage return and "*" in text by ch. */
void dml__atr_txt_legal(char *text, char ch)
{
    if (!L_PTR(text))
        return;
    for (char *p = text; *p; p++)
        if (*p == '\n' || *p == '\r' || *p == '*')
            *p = ch;
}

/* dml__atr_txt_key_find
 *     The text index of a text on a layer through the caller's text table td,
 *     keyed by text and layer, so that each distinct text is entered once
 *     per layer; an entered text has newline, carriage return and "*"
 *     replaced by "-". */
int dml__atr_txt_key_find(int td, const char *string, int lyrid, int *tind_p)
{
    char key[2000];
    GEN_ASSERT(L_PTR (string) && L_PTR (tind_p), DML_ATR_STATUS_ARG);
    GEN_ASSERT(STRLEN(string) < sizeof(key)-10, DML_ATR_STATUS_ARG);
    std::snprintf(key, sizeof key, "%s-%d", string, lyrid);
    int value = 0, found = 0;
    GEN_RAISE(gen__sort_ttable_find(td, key, &value, &found));
    if (found) {
        *tind_p = value;
        return E_OK;
    }
    char copy[2000];
    std::snprintf(copy, sizeof copy, "%.1999s", string);
    dml__atr_txt_legal(copy, '-');
    GEN_RAISE(dml__fatr_check_txt(lyrid, copy, tind_p));
    GEN_RAISE(gen__sort_ttable_add(td, key, *tind_p));
    return E_OK;
}

/* ---- Value sets ---- */

/* dml__fatr_clear
 *     Empties a value set. */
int dml__fatr_clear(dml_fatr_struc *fatr_p)
{
    GEN_ASSERT(L_PTR (fatr_p), DML_FATR_STATUS_ARG);
    fatr_p->num_val = 0;
    return E_OK;
}

/* dml__fatr_val2atr
 *     The attribute value of a value of the layer: a boolean is 1, a text
 *     points at the layer's characters (not owned). */
int dml__fatr_val2atr(int lyrid, const dml_fatr_val *fatr_val, dml_atr_val *atr_val_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_val) && L_PTR (atr_val_p), DML_FATR_STATUS_ARG);
    int type = 0;
    GEN_RAISE(dml__atr_get_type(dml_table[lyrid].ptr.lyr->atrid, fatr_val->atr_num, &type));
    atr_val_p->atr_num = fatr_val->atr_num;
    switch (type) {
    case DML_ATR_TYPE_BOL: atr_val_p->u.b = 1; break;
    case DML_ATR_TYPE_TXT: {
        const char *txt = nullptr;
        GEN_RAISE(dml__fatr_get_txt(lyrid, fatr_val->u.tind, &txt));
        atr_val_p->u.t = (char *)txt;
        break;
    }
    case DML_ATR_TYPE_OPT: atr_val_p->u.o = fatr_val->u.o; break;
    case DML_ATR_TYPE_INT: atr_val_p->u.i = fatr_val->u.i; break;
    default: atr_val_p->u.f = fatr_val->u.f; break;
    }
    return E_OK;
}

/* dml__fatr_add_val
 *     Appends a value to a set after checking it against its definition:
 *     with check, ranges and lengths (no correction); else only an option's
 *     index. A boolean's value becomes 0. Returns the check's status (59005),
 *     or 210001 when the set already holds 100 values. */
int dml__fatr_add_val(int lyrid, dml_fatr_val *fatr_val, dml_fatr_struc *fatr_p, int check)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_val) && L_PTR (fatr_p) && fatr_p->num_val < LENGTH (fatr_p->val),
               DML_FATR_STATUS_ARG);
    int atrid = dml_table[lyrid].ptr.lyr->atrid;
    int type = 0;
    GEN_RAISE(dml__atr_get_type(atrid, fatr_val->atr_num, &type));
    dml_atr_val val;
    val.atr_num = fatr_val->atr_num;
    if (type == DML_ATR_TYPE_BOL) {
        fatr_val->u.b = 0;
        val.u.b = 0;
    } else if (type == DML_ATR_TYPE_TXT) {
        const char *txt = nullptr;
        GEN_RAISE(dml__fatr_get_txt(lyrid, fatr_val->u.tind, &txt));
        val.u.t = (char *)txt;
    } else {
        std::memcpy(&val.u, &fatr_val->u, sizeof(fatr_val->u));
    }
    GEN_RAISE(check ? dml__atr_check_val(atrid, &val) : dml__atr_fix_val(atrid, &val));
    fatr_p->val[fatr_p->num_val++] = *fatr_val;
    return E_OK;
}

/* ---- Pairs ---- */

static bool dml_fatr_pair_less(const dml_fatr_pair &a, const dml_fatr_pair &b) { return a.f_ind < b.f_ind; }


/* dml__fatr_sort
 *     Merges the out-of-order pairs of an attribute into its sorted pairs. */
int dml__fatr_sort(dml_fatr_list_struc *list)
{
    GEN_ASSERT(L_PTR (list), DML_FATR_STATUS_ARG);
    if (list->num_add == 0)
        return E_OK;
    /* a feature given a value twice keeps the later one, whether the earlier
     * one is among the sorted pairs or the appended ones */
    std::stable_sort(list->val_add, list->val_add + list->num_add, dml_fatr_pair_less);
    int kept = 0;
    for (int ai = 0; ai < list->num_add; ai++) {
        const dml_fatr_pair &a = list->val_add[ai];
        if (ai + 1 < list->num_add && list->val_add[ai + 1].f_ind == a.f_ind)
            continue;
        dml_fatr_pair *end = list->val_sort + list->num_sort;
        dml_fatr_pair *p = std::lower_bound(list->val_sort, end, a, dml_fatr_pair_less);
        if (p != end && p->f_ind == a.f_ind)
            *p = a;
        else
            list->val_add[kept++] = a;
    }
    list->num_add = kept;
    if (kept == 0)
        return E_OK;
    if (list->num_sort + list->num_add >= list->alloc_sort)
        GEN_RAISE(dml_fatr_realloc(&list->val_sort, &list->alloc_sort, list->alloc_sort + 4 * list->num_add));
    /* from the back: each out-of-order pair finds its place by bisection and
     * the sorted run behind it moves up in one block; equal indexes break
     * the invariant */
    int end = list->num_sort, equal = 0;
    for (int ai = list->num_add; ai > 0; ai--) {
        const dml_fatr_pair &a = list->val_add[ai - 1];
        dml_fatr_pair *p = std::lower_bound(list->val_sort, list->val_sort + end, a, dml_fatr_pair_less);
        int pos = (int)(p - list->val_sort);
        if (pos < end) {
            equal += p->f_ind == a.f_ind;
            std::memmove(p + ai, p, (size_t)(end - pos) * sizeof(dml_fatr_pair));
        }
        list->val_sort[pos + ai - 1] = a;
        end = pos;
    }
    list->num_sort += list->num_add;
    list->num_add = 0;
    int ai = equal;
    GEN_ASSERT(ai == 0, DML_FATR_STATUS_ARG);
    return E_OK;
}

/* dml__fatr_find_pair
 *     The pair (live or deleted) of a feature for an attribute, NULL when
 *     none; *sorted_p (optional) whether it is one of the sorted pairs. */
int dml__fatr_find_pair(dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind, dml_fatr_pair **pair_p, int *sorted_p)
{
    GEN_ASSERT(L_PTR (fatr_lyr) && L_PTR (pair_p), DML_FATR_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(atr_num, fatr_lyr->num_list) && f_ind >= 0, DML_FATR_STATUS_ARG);
    *pair_p = nullptr;
    dml_fatr_list_struc *list = fatr_lyr->list + atr_num;
    /* a feature past every pair (one just appended) has none */
    if (list->num_add == 0 && (list->num_sort == 0 || list->val_sort[list->num_sort - 1].f_ind < f_ind))
        return E_OK;
    if (list->num_add >= DML_FATR_ADD_MERGE)
        GEN_RAISE(dml__fatr_sort(list));
    dml_fatr_pair key;
    key.f_ind = f_ind;
    dml_fatr_pair *end = list->val_sort + list->num_sort;
    dml_fatr_pair *p = std::lower_bound(list->val_sort, end, key, dml_fatr_pair_less);
    if (p != end && p->f_ind == f_ind) {
        *pair_p = p;
        if (L_PTR(sorted_p))
            *sorted_p = 1;
        return E_OK;
    }
    for (int i = 0; i < list->num_add; i++)
        if (list->val_add[i].f_ind == f_ind) {
            *pair_p = list->val_add + i;
            if (L_PTR(sorted_p))
                *sorted_p = 0;
            return E_OK;
        }
    return E_OK;
}

/* dml__fatr_lyr_find_val
 *     The live value of a feature for an attribute; *found_p 0 when none. */
int dml__fatr_lyr_find_val(dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind, dml_fatr_val *fatr_val_p,
                           int *found_p)
{
    GEN_ASSERT(L_PTR (fatr_val_p) && L_PTR (found_p), DML_FATR_STATUS_ARG);
    dml_fatr_pair *pair = nullptr;
    GEN_RAISE(dml__fatr_find_pair(fatr_lyr, atr_num, f_ind, &pair, nullptr));
    *found_p = pair && !pair->deleted;
    if (*found_p) {
        fatr_val_p->atr_num = atr_num;
        fatr_val_p->u = pair->u;
    }
    return E_OK;
}

/* ---- Reading ---- */

/* dml__fatr_get_f
 *     The value of attribute atr_num of a feature, or with -1 all its values
 *     in attribute-number order; a feature with more than 100 values fills
 *     the set and returns 210001. */
int dml__fatr_get_f(int lyrid, int atr_num, int f_ind, dml_fatr_struc *fatr_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_p), DML_FATR_STATUS_ARG);
    fatr_p->num_val = 0;
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(IS_BOUNDED(f_ind, lyr->num_f), DML_FATR_STATUS_ARG);
    if (!F_HAS_ATTR(DML_LYR_F(lyr) + f_ind))
        return E_OK;
    dml_fatr_lyr_struc *fatr_lyr = &lyr->fatr_lyr;
    int first = atr_num == -1 ? 0 : atr_num, last = atr_num == -1 ? fatr_lyr->num_list - 1 : atr_num;
    for (int k = first; k <= last; k++) {
        dml_fatr_val val;
        int found = 0;
        GEN_RAISE(dml__fatr_lyr_find_val(fatr_lyr, k, f_ind, &val, &found));
        if (!found)
            continue;
        GEN_ASSERT(fatr_p->num_val < LENGTH (fatr_p->val), DML_FATR_STATUS_ARG);
        fatr_p->val[fatr_p->num_val++] = val;
    }
    return E_OK;
}

/* ---- Assigning and removing ---- */

/* dml__fatr_f_changed
 *     Replaces a live feature by its own copy so that the feature code sees
 *     the change; only a special attribute's change reaches the layer's
 *     change hooks. */
int dml__fatr_f_changed(int lyrid, dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind, dml_f_online_struc *online)
{
    GEN_ASSERT(L_PTR (fatr_lyr) && IS_BOUNDED(atr_num, fatr_lyr->num_list), DML_FATR_STATUS_ARG);
    int exists = 0;
    GEN_RAISE(dml__f_exists(lyrid, f_ind, &exists));
    if (!exists)
        return E_OK;
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
    int keep = !fatr_lyr->list[atr_num].special;
    int status = dml__f_replace(lyrid, &f, keep, 2, online);
    dml__f_arr_free(&f, 1);
    if (status != E_OK)
        GEN_RAISE(status);
    return E_OK;
}

/* dml__fatr_comp_flag
 *     Keeps bit 31 of a feature's first word in step with its ".comp" value. */
int dml__fatr_comp_flag(int lyrid, dml_f_struc *f, int atrid, const dml_fatr_val *fatr_val)
{
    (void)lyrid;
    GEN_ASSERT(L_PTR (f) && IS_ATR (atrid) && L_PTR (fatr_val), DML_FATR_STATUS_ARG);
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(atrid).any;
    /* only a value of a definition named ".comp" can be the ".comp" value,
     * so the table is searched for it no sooner than such a value comes */
    int num = fatr_val->atr_num;
    if (atr->comp_num == -1 && num >= 0 && num < atr->num_elem &&
        (atr->elem[num].name[0] != '.' || std::strlen(atr->elem[num].name) != 5 ||
         strcasecmp(atr->elem[num].name, ".comp") != 0))
        return E_OK;
    if (atr->comp_num == -1)
        GEN_RAISE(dml__atr_lookup(atrid, ".comp", DML_ATR_MASK_FEATURE, &atr->comp_num));
    if (atr->comp_num < 0 || fatr_val->atr_num != atr->comp_num)
        return E_OK;
    if (fatr_val->u.o != 0)
        f->word |= DML_FATR_F_COMP_BIT;
    else
        f->word &= ~DML_FATR_F_COMP_BIT;
    return E_OK;
}

static bool dml_fatr_is_surface(int lyrid, int f_ind)
{
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    return IS_BOUNDED(f_ind, lyr->num_f) && F_TYPE(DML_LYR_F(lyr) + f_ind) == DML_F_TYPE_SURFACE;
}

/* dml__fatr_assign
 *     Gives one value to one feature: the pair is revived or changed, or a
 *     new pair appended; the feature gets its has-attributes bit. With record
 *     (the layer is read) a changed value is shown to the feature code. */
int dml__fatr_assign(int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr, const dml_fatr_val *fatr_val, int f_ind,
                     dml_f_online_struc *online, int order)
{
    GEN_ASSERT(L_PTR (fatr_val), DML_FATR_STATUS_ARG);
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_lyr), DML_FATR_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(f_ind, dml_table[lyrid].ptr.lyr->num_f), DML_FATR_STATUS_ARG);
    int atr_num = fatr_val->atr_num;
    dml_fatr_pair *pair = nullptr;
    /* in loading mode a value is appended without a look-up; the sort at
     * the end keeps the later of two values of one feature */
    if (!dml_fatr_loading(lyrid))
        GEN_RAISE(dml__fatr_find_pair(fatr_lyr, atr_num, f_ind, &pair, nullptr));
    else if (IS_BOUNDED(atr_num, fatr_lyr->num_list) && fatr_lyr->list[atr_num].num_sort > 0 &&
             fatr_lyr->list[atr_num].val_sort[fatr_lyr->list[atr_num].num_sort - 1].f_ind == f_ind)
        pair = fatr_lyr->list[atr_num].val_sort + fatr_lyr->list[atr_num].num_sort - 1;
    bool changed;
    if (pair) {
        changed = pair->deleted || !dml_fatr_same_u(pair->u, fatr_val->u);
        pair->deleted = 0;
        pair->u = fatr_val->u;
    } else {
        changed = true;
        GEN_ASSERT(IS_BOUNDED(atr_num, fatr_lyr->num_list), DML_FATR_STATUS_ARG);
        dml_fatr_list_struc *list = fatr_lyr->list + atr_num;
        dml_fatr_pair add;
        add.f_ind = f_ind;
        add.deleted = 0;
        add.u = fatr_val->u;
        if (list->num_sort > 0 && list->val_sort[list->num_sort - 1].f_ind >= f_ind) {
            if (list->num_add >= list->alloc_add)
                GEN_RAISE(dml_fatr_realloc(&list->val_add, &list->alloc_add, dml_fatr_grow(list->alloc_add)));
            list->val_add[list->num_add++] = add;
        } else {
            if (list->num_sort >= list->alloc_sort)
                GEN_RAISE(dml_fatr_realloc(&list->val_sort, &list->alloc_sort, dml_fatr_grow(list->alloc_sort)));
            list->val_sort[list->num_sort++] = add;
        }
    }
    F_SET_HAS_ATTR(DML_LYR_F(dml_table[lyrid].ptr.lyr) + f_ind, 1);
    if (record && changed) {
        GEN_RAISE(dml__fatr_f_changed(lyrid, fatr_lyr, atr_num, f_ind, online));
        if (dml_fatr_online_stop(online))
            return E_OK;
    }
    /* the feature code may have moved the array */
    dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + f_ind;
    if (F_TYPE(f) == DML_F_TYPE_SURFACE) {
        GEN_RAISE(dml__fatr_area_pixmap(lyrid, f, fatr_val));
        GEN_RAISE(dml__fatr_keep_pixmap(lyrid, f, fatr_val));
    }
    int atrid = dml_table[lyrid].ptr.lyr->atrid;
    GEN_RAISE(dml__fatr_comp_flag(lyrid, f, atrid, fatr_val));
    if (order)
        GEN_RAISE(dml__fatr_order_assign(atrid, lyrid, record, fatr_lyr, fatr_val, f_ind, online));
    return E_OK;
}

/* dml__fatr_remove
 *     Marks the pair of one attribute of a feature deleted; the
 *     has-attributes bit stays. */
int dml__fatr_remove(int lyrid, int record, dml_fatr_lyr_struc *fatr_lyr, int atr_num, int f_ind,
                     dml_f_online_struc *online, int order)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr_lyr), DML_FATR_STATUS_ARG);
    dml_fatr_pair *pair = nullptr;
    GEN_RAISE(dml__fatr_find_pair(fatr_lyr, atr_num, f_ind, &pair, nullptr));
    if (!pair)
        return E_OK;
    bool live = !pair->deleted;
    pair->deleted = 1;
    if (record && live) {
        GEN_RAISE(dml__fatr_f_changed(lyrid, fatr_lyr, atr_num, f_ind, online));
        if (dml_fatr_online_stop(online))
            return E_OK;
    }
    int atrid = dml_table[lyrid].ptr.lyr->atrid;
    if (dml_fatr_is_surface(lyrid, f_ind)) {
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
        if (std::strcmp(elem->name, ".area_name") == 0)
            DML_LYR_F(dml_table[lyrid].ptr.lyr)[f_ind].sym = 0;
    }
    if (order)
        GEN_RAISE(dml__fatr_order_remove(atrid, lyrid, record, fatr_lyr, atr_num, f_ind, online));
    return E_OK;
}

/* dml__fatr_class_bit
 *     The class (feature, component or net) whose definitions a layer's
 *     features may carry: component on a components layer, net on the
 *     net-attribute layer, else feature. */
int dml__fatr_class_bit(int lyrid, uint32_t *class_bit_p)
{
    *class_bit_p = DML_ATR_MASK_FEATURE;
    bool comp = false;
    GEN_RAISE(dml__ftp_is_comp_layer(lyrid, &comp));
    bool net = false;
    if (dml_table[lyrid].ptr.lyr->lyr_comp != LYR_COMP_NONE || comp)
        *class_bit_p = DML_ATR_MASK_COMPONENT;
    else {
        GEN_RAISE(dml__edanets_is_net_attr_lyr(lyrid, &net));
        if (net)
            *class_bit_p = DML_ATR_MASK_NET;
    }
    return E_OK;
}

/* Assigns the values of a set whose definitions allow the layer's class
 * (a boolean's value becomes 0); *stopped_p set when the online checks
 * ended the assignment. */
static int dml_fatr_assign_set(int lyrid, int record, uint32_t class_bit, dml_fatr_struc *fatr, int f_ind,
                               dml_f_online_struc *online, int order, bool *stopped_p)
{
    *stopped_p = false;
    int atrid = dml_table[lyrid].ptr.lyr->atrid;
    dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    for (int i = 0; i < fatr->num_val; i++) {
        dml_fatr_val *val = fatr->val + i;
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, val->atr_num, &elem));
        if (!(elem->ent_mask & class_bit))
            continue;
        if (elem->type == DML_ATR_TYPE_BOL)
            val->u.b = 0;
        GEN_RAISE(dml__fatr_assign(lyrid, record, fatr_lyr, val, f_ind, online, order));
        if (dml_fatr_online_stop(online)) {
            *stopped_p = true;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__fatr_set_f_do
 *     Assigns a value set to a feature of one layer (replace: its other
 *     values go first). Values whose definition does not allow the layer's
 *     class (feature, component or net) are skipped silently. The first
 *     failing value ends the assignment; the earlier ones stay. */
int dml__fatr_set_f_do(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online, int order)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr), DML_FATR_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(IS_BOUNDED(f_ind, lyr->num_f), DML_FATR_STATUS_ARG);
    int record = dml_table[lyrid].is_read;
    if (replace)
        GEN_RAISE(dml__fatr_delete_f_do(lyrid, -1, f_ind, online));
    uint32_t class_bit = DML_ATR_MASK_FEATURE;
    GEN_RAISE(dml__fatr_class_bit(lyrid, &class_bit));
    bool stopped = false;
    GEN_RAISE(dml_fatr_assign_set(lyrid, record, class_bit, fatr, f_ind, online, order, &stopped));
    if (stopped)
        return E_OK;
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__fatr_set_f_mode
 *     Assigns a value set to a feature and to its twin on an inverse layer;
 *     no_order switches the assignment-order rule off. */
int dml__fatr_set_f_mode(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online,
                         int no_order)
{
    GEN_RAISE(dml__fatr_set_f_do(lyrid, fatr, f_ind, replace, online, !no_order));
    int twin = NULL_DID, twin_ind = f_ind;
    GEN_RAISE(dml_fatr_twin(lyrid, f_ind, &twin, &twin_ind));
    if (twin != NULL_DID)
        GEN_RAISE(dml__fatr_set_f_do(twin, fatr, twin_ind, replace, online, !no_order));
    return E_OK;
}

/* dml__fatr_set_f
 *     Assigns a value set to a feature and its twin, with the order rule. */
int dml__fatr_set_f(int lyrid, dml_fatr_struc *fatr, int f_ind, int replace, dml_f_online_struc *online)
{
    GEN_RAISE(dml__fatr_set_f_mode(lyrid, fatr, f_ind, replace, online, 0));
    return E_OK;
}

/* dml__fatr_load_mode
 *     Loading mode of a layer's attribute table: on, values are appended
 *     without looking for a feature's earlier value; off, every attribute's
 *     pairs are sorted once. Nothing for NULL_DID.
 * Returns 0, 210001, or a sort's status. */
int dml__fatr_load_mode(int lyrid, bool on)
{
    if (lyrid == NULL_DID)
        return E_OK;
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    auto at = std::find(dml_fatr_loading_lyrs.begin(), dml_fatr_loading_lyrs.end(), lyrid);
    if (on) {
        if (at == dml_fatr_loading_lyrs.end())
            dml_fatr_loading_lyrs.push_back(lyrid);
        return E_OK;
    }
    if (at != dml_fatr_loading_lyrs.end())
        dml_fatr_loading_lyrs.erase(at);
    dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    for (int k = 0; k < fatr_lyr->num_list; k++)
        GEN_RAISE(dml__fatr_sort(fatr_lyr->list + k));
    return E_OK;
}

/* What dml__fatr_read_set keeps per attribute number and filling: the
 * definition's answers, found once, so that a value is assigned without
 * asking the table again. */
#define DML_FATR_RULE_KNOWN 1u /* the bits below are set */
#define DML_FATR_RULE_ORDER 2u /* the value takes part in a group rule */
#define DML_FATR_RULE_SKIP 4u  /* the definition does not allow the class */
#define DML_FATR_RULE_BOOL 8u  /* a boolean: its value word becomes 0 */
#define DML_FATR_RULE_COMP 16u /* named ".comp": the feature's bit follows it */

/* The rule bits of attribute atr_num for the filling, asked once. */
static int dml_fatr_read_rule(dml_f_read_struc *rd, int atrid, const dml_fatr_lyr_struc *fatr_lyr, int atr_num,
                              uint8_t *rule_p)
{
    if (atr_num < 0) {
        /* no definition has it: the table says so */
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
        GEN_ASSERT(atr_num >= 0, DML_FATR_STATUS_ARG);
    }
    if (atr_num >= rd->num_atr_rule) {
        int num = std::max(atr_num + 1, fatr_lyr->num_list);
        uint8_t *grown = (uint8_t *)GEN_REALLOC(rd->atr_rule, num);
        GEN_ASSERT(grown != nullptr, DML_FATR_STATUS_ARG);
        std::memset(grown + rd->num_atr_rule, 0, num - rd->num_atr_rule);
        rd->atr_rule = grown;
        rd->num_atr_rule = num;
    }
    uint8_t rule = rd->atr_rule[atr_num];
    if (rule == 0) {
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
        rule = DML_FATR_RULE_KNOWN;
        if (!(elem->ent_mask & rd->atr_class))
            rule |= DML_FATR_RULE_SKIP;
        else {
            if (elem->type == DML_ATR_TYPE_BOL)
                rule |= DML_FATR_RULE_BOOL;
            /* only a definition of that name can carry the ".comp" value */
            if (strcasecmp(elem->name, ".comp") == 0)
                rule |= DML_FATR_RULE_COMP;
            int related = 1;
            GEN_RAISE(dml__fatr_order_related(atrid, atr_num, &related));
            if (related)
                rule |= DML_FATR_RULE_ORDER;
        }
        rd->atr_rule[atr_num] = rule;
    }
    *rule_p = rule;
    return E_OK;
}

/* A pair list of a read past this many pairs grows at once to one pair per
 * record the layer has room for. */
#define DML_FATR_READ_RESERVE 65536

/* Grows the full pair list of a layer being filled, whose feature array has
 * room for alloc_f records; this way holds at most one pair per record. A
 * long list takes room for every record at once: the pairs are then not
 * copied again at each growth, the room past them is never touched (its whole
 * huge pages are backed by huge pages, each faulted in once), and
 * dml__fatr_lyr_fit gives it back when the read ends. */
static int dml_fatr_read_grow(dml_fatr_list_struc *list, int alloc_f)
{
    int grown = dml_fatr_grow(list->alloc_sort);
    if (list->alloc_sort >= DML_FATR_READ_RESERVE && alloc_f > grown) {
        GEN_RAISE(dml_fatr_realloc(&list->val_sort, &list->alloc_sort, alloc_f));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        const uintptr_t huge = (uintptr_t)2 << 20;
        uintptr_t p = (uintptr_t)list->val_sort, b = (p + huge - 1) & ~(huge - 1),
                  e = (p + (size_t)alloc_f * sizeof(dml_fatr_pair)) & ~(huge - 1);
        if (e > b)
            (void)madvise((void *)b, e - b, MADV_HUGEPAGE);
#endif
        return E_OK;
    }
    GEN_RAISE(dml_fatr_realloc(&list->val_sort, &list->alloc_sort, grown));
    return E_OK;
}

/* dml__fatr_read_set
 *     dml__fatr_set_f with replace for a feature of the layer a reader
 *     fills: the same pairs, bits and hooks, with the layer's class and twin
 *     found once per filling instead of once per feature, and what each
 *     attribute's definition says once per attribute. A read layer, one
 *     with a twin, or a feature that already has attributes takes
 *     dml__fatr_set_f itself. */
int dml__fatr_read_set(dml_f_read_struc *rd, dml_fatr_struc *fatr, int f_ind)
{
    GEN_ASSERT(L_PTR (rd) && L_PTR (fatr), DML_FATR_STATUS_ARG);
    int lyrid = rd->lyrid;
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(IS_BOUNDED(f_ind, lyr->num_f), DML_FATR_STATUS_ARG);
    if (rd->atr_mode == 0) {
        int twin = NULL_DID, twin_ind = f_ind;
        GEN_RAISE(dml_fatr_twin(lyrid, f_ind, &twin, &twin_ind));
        uint32_t class_bit = DML_ATR_MASK_FEATURE;
        GEN_RAISE(dml__fatr_class_bit(lyrid, &class_bit));
        rd->atr_mode = dml_table[lyrid].is_read || twin != NULL_DID ? 2 : 1;
        rd->atr_class = class_bit;
    }
    if (rd->atr_mode != 1 || F_HAS_ATTR(DML_LYR_F(lyr) + f_ind)) {
        GEN_RAISE(dml__fatr_set_f(lyrid, fatr, f_ind, 1, nullptr));
        return E_OK;
    }
    /* the group rule is asked once per attribute and filling: a value
     * outside every group is assigned without it */
    int atrid = lyr->atrid;
    dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    bool surface = F_TYPE(DML_LYR_F(lyr) + f_ind) == DML_F_TYPE_SURFACE;
    for (int i = 0; i < fatr->num_val; i++) {
        dml_fatr_val *val = fatr->val + i;
        int k = val->atr_num;
        uint8_t rule = 0;
        GEN_RAISE(dml_fatr_read_rule(rd, atrid, fatr_lyr, k, &rule));
        if (rule & DML_FATR_RULE_SKIP)
            continue;
        if (rule & DML_FATR_RULE_BOOL)
            val->u.b = 0;
        /* a value of a feature past every pair of its attribute is a new
         * pair at the end, which is all an assignment does to a feature
         * other than a surface when no group rule and no ".comp" bit
         * follow the value */
        dml_fatr_list_struc *list = k < fatr_lyr->num_list ? fatr_lyr->list + k : nullptr;
        if (!surface && !(rule & (DML_FATR_RULE_ORDER | DML_FATR_RULE_COMP)) && list && list->num_add == 0 &&
            (list->num_sort == 0 || list->val_sort[list->num_sort - 1].f_ind < f_ind)) {
            if (list->num_sort >= list->alloc_sort)
                GEN_RAISE(dml_fatr_read_grow(list, lyr->alloc_f));
            dml_fatr_pair add;
            add.f_ind = f_ind;
            add.deleted = 0;
            add.u = val->u;
            list->val_sort[list->num_sort++] = add;
            F_SET_HAS_ATTR(DML_LYR_F(lyr) + f_ind, 1);
            continue;
        }
        GEN_RAISE(dml__fatr_assign(lyrid, 0, fatr_lyr, val, f_ind, nullptr, (rule & DML_FATR_RULE_ORDER) != 0));
        lyr = dml_table[lyrid].ptr.lyr;
    }
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__fatr_delete_f_do
 *     Removes attribute atr_num, or with -1 every attribute (and then the
 *     has-attributes bit), from a feature of one layer. */
int dml__fatr_delete_f_do(int lyrid, int atr_num, int f_ind, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(IS_BOUNDED(f_ind, lyr->num_f), DML_FATR_STATUS_ARG);
    if (!F_HAS_ATTR(DML_LYR_F(lyr) + f_ind))
        return E_OK;
    int record = dml_table[lyrid].is_read;
    dml_fatr_lyr_struc *fatr_lyr = &lyr->fatr_lyr;
    if (atr_num == -1) {
        for (int k = 0; k < fatr_lyr->num_list; k++) {
            GEN_RAISE(dml__fatr_remove(lyrid, record, fatr_lyr, k, f_ind, online, 0));
            if (dml_fatr_online_stop(online))
                return E_OK;
        }
        F_SET_HAS_ATTR(DML_LYR_F(dml_table[lyrid].ptr.lyr) + f_ind, 0);
    } else {
        GEN_RAISE(dml__fatr_remove(lyrid, record, fatr_lyr, atr_num, f_ind, online, 1));
    }
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__fatr_delete_f
 *     Removes one attribute (or all with -1) from a feature and its twin. */
int dml__fatr_delete_f(int lyrid, int atr_num, int f_ind, dml_f_online_struc *online)
{
    GEN_RAISE(dml__fatr_delete_f_do(lyrid, atr_num, f_ind, online));
    int twin = NULL_DID, twin_ind = f_ind;
    GEN_RAISE(dml_fatr_twin(lyrid, f_ind, &twin, &twin_ind));
    if (twin != NULL_DID)
        GEN_RAISE(dml__fatr_delete_f_do(twin, atr_num, twin_ind, online));
    return E_OK;
}

/* ---- Layer queries ---- */

/* dml__fatr_atr_has
 *     1 when any feature holds a pair of the attribute, deleted pairs
 *     included. */
int dml__fatr_atr_has(const dml_fatr_lyr_struc *fatr_lyr, int atr_num, int *is_f_p)
{
    GEN_ASSERT(L_PTR (fatr_lyr) && L_PTR (is_f_p), DML_FATR_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(atr_num, fatr_lyr->num_list), DML_FATR_STATUS_ARG);
    const dml_fatr_list_struc *list = fatr_lyr->list + atr_num;
    *is_f_p = list->num_sort != 0 || list->num_add != 0;
    return E_OK;
}

/* dml__fatr_lyr_has
 *     Whether features of the layer carry attribute atr_num (-1: any). */
int dml__fatr_lyr_has(int lyrid, int atr_num, int *is_f_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (is_f_p), DML_FATR_STATUS_ARG);
    const dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    *is_f_p = 0;
    if (atr_num != -1) {
        GEN_RAISE(dml__fatr_atr_has(fatr_lyr, atr_num, is_f_p));
        return E_OK;
    }
    for (int k = 0; k < fatr_lyr->num_list && !*is_f_p; k++)
        GEN_RAISE(dml__fatr_atr_has(fatr_lyr, k, is_f_p));
    return E_OK;
}

/* dml__fatr_atr_ind
 *     The feature indexes of the live pairs of an attribute, sorted ones
 *     first, in a new list of exactly that size (NULL when none). */
int dml__fatr_atr_ind(const dml_fatr_lyr_struc *fatr_lyr, int atr_num, ind_str *ind_p)
{
    GEN_ASSERT(L_PTR (fatr_lyr) && L_PTR (ind_p), DML_FATR_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(atr_num, fatr_lyr->num_list), DML_FATR_STATUS_ARG);
    ind_p->ind = nullptr;
    ind_p->num_ind = ind_p->alloc_ind = 0;
    const dml_fatr_list_struc *list = fatr_lyr->list + atr_num;
    int n = 0;
    for (int i = 0; i < list->num_sort; i++)
        n += !list->val_sort[i].deleted;
    for (int i = 0; i < list->num_add; i++)
        n += !list->val_add[i].deleted;
    if (n == 0)
        return E_OK;
    ind_p->ind = (int *)GEN_MALLOC((size_t)n * sizeof(int));
    GEN_ASSERT(L_PTR(ind_p->ind), DML_FATR_STATUS_ARG);
    for (int i = 0; i < list->num_sort; i++)
        if (!list->val_sort[i].deleted)
            ind_p->ind[ind_p->num_ind++] = list->val_sort[i].f_ind;
    for (int i = 0; i < list->num_add; i++)
        if (!list->val_add[i].deleted)
            ind_p->ind[ind_p->num_ind++] = list->val_add[i].f_ind;
    ind_p->alloc_ind = n;
    return E_OK;
}

/* dml__fatr_lyr_ind
 *     The feature indexes that carry an attribute (atr_num -1 is refused). */
int dml__fatr_lyr_ind(int lyrid, int atr_num, ind_str *ind_p)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    GEN_ASSERT(atr_num != -1, DML_FATR_STATUS_ARG);
    GEN_RAISE(dml__fatr_atr_ind(DML_FATR_LYR(lyrid), atr_num, ind_p));
    return E_OK;
}

/* dml__fatr_atr_reset
 *     Drops every pair of an attribute. */
int dml__fatr_atr_reset(dml_fatr_lyr_struc *fatr_lyr, int atr_num)
{
    GEN_ASSERT(L_PTR (fatr_lyr), DML_FATR_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(atr_num, fatr_lyr->num_list), DML_FATR_STATUS_ARG);
    dml_fatr_list_struc *list = fatr_lyr->list + atr_num;
    if (list->val_sort)
        GEN_FREE(list->val_sort);
    if (list->val_add)
        GEN_FREE(list->val_add);
    int32_t special = list->special;
    std::memset(list, 0, sizeof(*list));
    list->special = special;
    return E_OK;
}

/* dml__fatr_lyr_reset
 *     Drops the pairs of one attribute (or of all with -1) and marks the
 *     layer changed. */
int dml__fatr_lyr_reset(int lyrid, int atr_num)
{
    GEN_ASSERT(IS_LYR (lyrid), DML_FATR_STATUS_ARG);
    dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    if (atr_num == -1)
        for (int k = 0; k < fatr_lyr->num_list; k++)
            GEN_RAISE(dml__fatr_atr_reset(fatr_lyr, k));
    else
        GEN_RAISE(dml__fatr_atr_reset(fatr_lyr, atr_num));
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__fatr_affected
 *     1 when a value set holds a value of an attribute whose changes reach
 *     the feature hooks. */
int dml__fatr_affected(int lyrid, const dml_fatr_struc *fatr, int *affected_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (fatr) && L_PTR (affected_p), DML_FATR_STATUS_ARG);
    const dml_fatr_lyr_struc *fatr_lyr = DML_FATR_LYR(lyrid);
    *affected_p = 0;
    for (int i = 0; i < fatr->num_val && !*affected_p; i++) {
        int k = fatr->val[i].atr_num;
        *affected_p = IS_BOUNDED(k, fatr_lyr->num_list) && fatr_lyr->list[k].special;
    }
    return E_OK;
}
