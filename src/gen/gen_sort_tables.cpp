/* gen_sort_tables.cpp
 *     Keyed tables addressed by integer handles: hash tables of unsigned keys
 *     (handles from 20000), integer tables of sorted pairs (25000) and text
 *     tables (30000), and the removal of repeated neighbours from a sorted
 *     array. */
#include "gen.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#define HTABLE_BASE 20000
#define ITABLE_BASE 25000
#define TTABLE_BASE 30000

static gen_sort_htable_struc *htables = nullptr;
static int num_htables = 0;   /* slots ever used */
static int alloc_htables = 0;
static gen_sort_itable_struc *itables = nullptr;
static int num_itables = 0;
static int alloc_itables = 0;
static gen_sort_ttable_struc *ttables = nullptr;
static int num_ttables = 0;
static int alloc_ttables = 0;
static char *lower_buf = nullptr;
static int lower_buf_len = 0;

#define LEGAL_HD(hd) ((hd) - HTABLE_BASE >= 0 && (hd) - HTABLE_BASE < num_htables)
#define LEGAL_ID(id) ((id) - ITABLE_BASE >= 0 && (id) - ITABLE_BASE < num_itables)
#define LEGAL_TD(td) ((td) - TTABLE_BASE >= 0 && (td) - TTABLE_BASE < num_ttables)
#define IS_BOUNDED(i, n) ((i) >= 0 && (i) < (n))

/* Grows an array by twice its capacity, at least min_step and at most
 * 1,000,000 elements; new elements zeroed. */
static int sort_grow(void **arr, int *alloc, int elem_size, int min_step)
{
    int step = std::max(min_step, std::min(2 * *alloc, 1000000));
    void *_new_buf = GEN_REALLOC(*arr, (size_t)(*alloc + step) * (size_t)elem_size);
    GEN_ASSERT(L_PTR(_new_buf), GEN_SORT_STATUS_ALLOC);
    std::memset((char *)_new_buf + (size_t)*alloc * (size_t)elem_size, 0, (size_t)step * (size_t)elem_size);
    *arr = _new_buf;
    *alloc += step;
    return E_OK;
}

/* ---- Hash tables ---- */

/* gen__sort_htable_create
 *     A hash table of nhe chains with room for alloc_e entries; its handle
 *     into *hd_p. 0, 12001, 12002. */
int gen__sort_htable_create(int nhe, int alloc_e, int *hd_p)
{
    GEN_ASSERT(nhe > 0 && L_PTR(hd_p), GEN_SORT_STATUS_ARG);
    int slot = -1;
    for (int i = 0; i < num_htables; i++)
        if (!htables[i].busy) {
            slot = i;
            break;
        }
    if (slot < 0) {
        if (num_htables >= alloc_htables)
            GEN_RAISE(sort_grow((void **)&htables, &alloc_htables, sizeof(gen_sort_htable_struc), 20));
        slot = num_htables++;
    }
    gen_sort_htable_struc *htable = &htables[slot];
    std::memset(htable, 0, sizeof(*htable));
    htable->he = (int *)GEN_MALLOC((size_t)nhe * sizeof(int));
    GEN_ASSERT(L_PTR(htable->he), GEN_SORT_STATUS_ALLOC);
    for (int i = 0; i < nhe; i++)
        htable->he[i] = NULL_PTR;
    htable->num_he = nhe;
    if (alloc_e > 0) {
        htable->e = (gen_sort_htable_entry *)GEN_CALLOC(alloc_e, sizeof(gen_sort_htable_entry));
        if (!L_PTR(htable->e)) {
            GEN_FREE(htable->he);
            std::memset(htable, 0, sizeof(*htable));
            GEN_ASSERT(L_PTR(htable->e), GEN_SORT_STATUS_ALLOC);
        }
        htable->alloc_e = alloc_e;
    }
    htable->busy = 1;
    *hd_p = slot + HTABLE_BASE;
    return E_OK;
}

static int htable_get(int hd, gen_sort_htable_struc **out)
{
    GEN_ASSERT(LEGAL_HD(hd), GEN_SORT_STATUS_ARG);
    gen_sort_htable_struc *htable = &htables[hd - HTABLE_BASE];
    GEN_ASSERT(htable->busy, GEN_SORT_STATUS_ARG);
    *out = htable;
    return E_OK;
}

/* Finds key: *index_p its entry (-1 none), *prev_p the entry before it in its
 * chain (-1 when first), *last_p the chain's last entry. */
static int htable_lookup(gen_sort_htable_struc *htable, unsigned int key, int *index_p, int *prev_p, int *last_p)
{
    int hindex = (int)(key % (unsigned int)htable->num_he);
    GEN_ASSERT(IS_BOUNDED(hindex, htable->num_he), GEN_SORT_STATUS_ARG);
    *index_p = *prev_p = *last_p = NULL_PTR;
    int prev = NULL_PTR;
    for (int next = htable->he[hindex]; next != NULL_PTR;) {
        GEN_ASSERT(IS_BOUNDED(next, htable->num_e), GEN_SORT_STATUS_ARG);
        if (htable->e[next].key == key) {
            *index_p = next;
            *prev_p = prev;
            return E_OK;
        }
        prev = next;
        next = htable->e[next].next;
    }
    *last_p = prev;
    return E_OK;
}

/* gen__sort_htable_add
 *     Looks key up: *found_p 1 and *value_p (optional) its value when present
 *     (the value is kept); otherwise, with add, enters (key, value). */
int gen__sort_htable_add(int hd, unsigned int key, int value, int add, int *found_p, int *value_p)
{
    gen_sort_htable_struc *htable;
    GEN_RAISE(htable_get(hd, &htable));
    GEN_ASSERT(L_PTR(found_p), GEN_SORT_STATUS_ARG);
    int index, prev, last;
    GEN_RAISE(htable_lookup(htable, key, &index, &prev, &last));
    if (index != NULL_PTR) {
        *found_p = 1;
        if (L_PTR(value_p))
            *value_p = htable->e[index].value;
        return E_OK;
    }
    *found_p = 0;
    if (add != 1)
        return E_OK;
    int ne;
    if (htable->num_free > 0) {
        ne = htable->free_e[--htable->num_free];
        gen_sort_htable_entry *entry = &htable->e[ne];
        GEN_ASSERT(entry->key == 0 && entry->value == 0 && entry->next == NULL_PTR, GEN_SORT_STATUS_ARG);
    } else {
        if (htable->num_e >= htable->alloc_e)
            GEN_RAISE(sort_grow((void **)&htable->e, &htable->alloc_e, sizeof(gen_sort_htable_entry), 100));
        ne = htable->num_e++;
    }
    htable->e[ne].key = key;
    htable->e[ne].value = value;
    htable->e[ne].next = NULL_PTR;
    if (last == NULL_PTR)
        htable->he[key % (unsigned int)htable->num_he] = ne;
    else
        htable->e[last].next = ne;
    return E_OK;
}

/* gen__sort_htable_remove
 *     Removes key; its entry is reused by the next new key. */
int gen__sort_htable_remove(int hd, unsigned int key, int *found_p)
{
    gen_sort_htable_struc *htable;
    GEN_RAISE(htable_get(hd, &htable));
    GEN_ASSERT(L_PTR(found_p), GEN_SORT_STATUS_ARG);
    int index, prev, last;
    GEN_RAISE(htable_lookup(htable, key, &index, &prev, &last));
    *found_p = 0;
    if (index == NULL_PTR)
        return E_OK;
    if (prev == NULL_PTR)
        htable->he[key % (unsigned int)htable->num_he] = htable->e[index].next;
    else
        htable->e[prev].next = htable->e[index].next;
    htable->e[index].key = 0;
    htable->e[index].value = 0;
    htable->e[index].next = NULL_PTR;
    if (htable->num_free >= htable->alloc_free)
        GEN_RAISE(sort_grow((void **)&htable->free_e, &htable->alloc_free, sizeof(int), 1000));
    htable->free_e[htable->num_free++] = index;
    *found_p = 1;
    return E_OK;
}

int gen__sort_htable_clear(int hd)
{
    gen_sort_htable_struc *htable;
    GEN_RAISE(htable_get(hd, &htable));
    for (int i = 0; i < htable->num_he; i++)
        htable->he[i] = NULL_PTR;
    if (htable->e)
        std::memset(htable->e, 0, (size_t)htable->alloc_e * sizeof(gen_sort_htable_entry));
    htable->num_e = 0;
    htable->num_free = 0;
    return E_OK;
}

int gen__sort_htable_free(int hd)
{
    gen_sort_htable_struc *htable;
    GEN_RAISE(htable_get(hd, &htable));
    if (htable->he)
        GEN_FREE(htable->he);
    if (htable->e)
        GEN_FREE(htable->e);
    if (htable->free_e) /* made only once an entry was removed */
        GEN_FREE(htable->free_e);
    std::memset(htable, 0, sizeof(*htable));
    return E_OK;
}

/* ---- Integer tables ---- */

/* gen__sort_itable_create
 *     A table of (key, value) pairs with room for alloc_e of them; its handle
 *     into *id_p. */
int gen__sort_itable_create(int alloc_e, int *id_p)
{
    GEN_ASSERT(L_PTR(id_p), GEN_SORT_STATUS_ARG);
    int slot = -1;
    for (int i = 0; i < num_itables; i++)
        if (!itables[i].busy) {
            slot = i;
            break;
        }
    if (slot < 0) {
        if (num_itables >= alloc_itables)
            GEN_RAISE(sort_grow((void **)&itables, &alloc_itables, sizeof(gen_sort_itable_struc), 20));
        slot = num_itables++;
    }
    gen_sort_itable_struc *itable = &itables[slot];
    std::memset(itable, 0, sizeof(*itable));
    if (alloc_e > 0) {
        itable->e = (gen_sort_itable_entry *)GEN_CALLOC(alloc_e, sizeof(gen_sort_itable_entry));
        GEN_ASSERT(L_PTR(itable->e), GEN_SORT_STATUS_ALLOC);
        itable->alloc_e = alloc_e;
    }
    itable->busy = 1;
    *id_p = slot + ITABLE_BASE;
    return E_OK;
}

static int itable_get(int id, gen_sort_itable_struc **out)
{
    GEN_ASSERT(LEGAL_ID(id), GEN_SORT_STATUS_ARG);
    gen_sort_itable_struc *itable = &itables[id - ITABLE_BASE];
    GEN_ASSERT(itable->busy, GEN_SORT_STATUS_ARG);
    *out = itable;
    return E_OK;
}

static void itable_sort_pairs(gen_sort_itable_struc *itable)
{
    std::stable_sort(itable->e, itable->e + itable->num_e,
                     [](const gen_sort_itable_entry &a, const gen_sort_itable_entry &b) { return a.key < b.key; });
}

/* gen__sort_itable_add
 *     Appends a pair; a sorted table is sorted again at once. */
int gen__sort_itable_add(int id, int key, int value)
{
    gen_sort_itable_struc *itable;
    GEN_RAISE(itable_get(id, &itable));
    if (itable->num_e >= itable->alloc_e)
        GEN_RAISE(sort_grow((void **)&itable->e, &itable->alloc_e, sizeof(gen_sort_itable_entry), 100));
    itable->e[itable->num_e].key = key;
    itable->e[itable->num_e].value = value;
    itable->num_e++;
    if (itable->sorted)
        itable_sort_pairs(itable);
    return E_OK;
}

/* gen__sort_itable_sort
 *     Sorts the pairs by key; a table sorted already is refused. */
int gen__sort_itable_sort(int id)
{
    gen_sort_itable_struc *itable;
    GEN_RAISE(itable_get(id, &itable));
    GEN_ASSERT(!itable->sorted, GEN_SORT_STATUS_ARG);
    itable_sort_pairs(itable);
    itable->sorted = 1;
    return E_OK;
}

/* gen__sort_itable_search
 *     Empties ind_list and fills it with the values whose keys lie within tol
 *     of key: around an entry with that key, or else the two entries beside
 *     its place. */
int gen__sort_itable_search(int id, int key, int keep, int tol, gen_ind_list_struc *ind_list)
{
    gen_sort_itable_struc *itable;
    GEN_RAISE(itable_get(id, &itable));
    GEN_ASSERT(itable->sorted, GEN_SORT_STATUS_ARG);
    GEN_ASSERT(L_PTR(ind_list), GEN_SORT_STATUS_ARG);
    if (keep)
        ind_list->num = 0;
    else
        GEN_RAISE(gen__sort_ind_list_reset(ind_list));
    auto near = [&](int i) { return std::llabs((long long)itable->e[i].key - key) <= tol; };
    int lo = 0, hi = itable->num_e - 1, match = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (itable->e[mid].key == key) {
            match = mid;
            break;
        }
        if (itable->e[mid].key < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (match >= 0) {
        for (int i = match; i >= 0 && near(i); i--)
            GEN_RAISE(gen__sort_ind_list_add(ind_list, itable->e[i].value));
        for (int i = match + 1; i < itable->num_e && near(i); i++)
            GEN_RAISE(gen__sort_ind_list_add(ind_list, itable->e[i].value));
        return E_OK;
    }
    for (int i : {lo - 1, lo})
        if (i >= 0 && i < itable->num_e && near(i))
            GEN_RAISE(gen__sort_ind_list_add(ind_list, itable->e[i].value));
    return E_OK;
}

int gen__sort_itable_clear(int id)
{
    gen_sort_itable_struc *itable;
    GEN_RAISE(itable_get(id, &itable));
    itable->num_e = 0;
    return E_OK;
}

int gen__sort_itable_free(int id)
{
    gen_sort_itable_struc *itable;
    GEN_RAISE(itable_get(id, &itable));
    GEN_FREE(itable->e);
    std::memset(itable, 0, sizeof(*itable));
    return E_OK;
}

/* ---- Text tables ---- */

/* The hash of a text: h * 8 + c over its bytes, ASCII letters folded. */
static int ttable_hash(const char *text)
{
    unsigned int h = 0;
    for (const unsigned char *c = (const unsigned char *)text; *c; c++) {
        int v = (*c < 0x80) ? std::tolower(*c) : (int)*c - 256;
        h = h * 8u + (unsigned int)v;
    }
    return (int)h;
}

/* gen__sort_ttable_create
 *     A text table of num_pointers chains; case_sensitive 0 stores and finds
 *     every text lower-cased. Its handle into *td_p. */
int gen__sort_ttable_create(int *td_p, const char *name, int num_pointers, int case_sensitive)
{
    GEN_ASSERT(td_p != NULL && num_pointers > 0, GEN_SORT_STATUS_ARG);
    int slot = -1;
    for (int i = 0; i < num_ttables; i++)
        if (!ttables[i].busy) {
            slot = i;
            break;
        }
    if (slot < 0) {
        if (num_ttables >= alloc_ttables)
            GEN_RAISE(sort_grow((void **)&ttables, &alloc_ttables, sizeof(gen_sort_ttable_struc), 5));
        slot = num_ttables++;
    }
    gen_sort_ttable_struc *ttable = &ttables[slot];
    std::memset(ttable, 0, sizeof(*ttable));
    ttable->pointers = (int *)GEN_MALLOC((size_t)num_pointers * sizeof(int));
    if (!L_PTR(ttable->pointers))
        return GEN_SORT_STATUS_ALLOC;
    for (int i = 0; i < num_pointers; i++)
        ttable->pointers[i] = NULL_PTR;
    ttable->num_pointers = num_pointers;
    ttable->case_sensitive = case_sensitive ? 1 : 0;
    ttable->strings.td = 0;
    if (L_PTR(name)) {
        GEN_CHECK(STRLEN(name) <= (sizeof(ttable->name)-1));
        std::snprintf(ttable->name, sizeof(ttable->name), "%s", name);
    }
    ttable->busy = 1;
    *td_p = slot + TTABLE_BASE;
    return E_OK;
}

static int ttable_get(int td, gen_sort_ttable_struc **out)
{
    GEN_ASSERT(LEGAL_TD(td), GEN_SORT_STATUS_ARG);
    gen_sort_ttable_struc *ttable = &ttables[td - TTABLE_BASE];
    GEN_ASSERT(ttable->busy, GEN_SORT_STATUS_ARG);
    *out = ttable;
    return E_OK;
}

/* Prepares a probe: its hash, chain and the text to compare (lower-cased in
 * the module buffer for a table that ignores case). */
static int ttable_probe(gen_sort_ttable_struc *ttable, const char *text, int *hash_p, int *key_p, const char **probe_p)
{
    int h = ttable_hash(text);
    int key = (int)(((unsigned int)h & 0x7fffffffu) % (unsigned int)ttable->num_pointers);
    GEN_ASSERT(key < ttable->num_pointers, GEN_SORT_STATUS_ARG);
    *hash_p = h;
    *key_p = key;
    *probe_p = text;
    if (!ttable->case_sensitive) {
        int n = (int)std::strlen(text);
        if (n + 1 > lower_buf_len) {
            void *_new_buf = GEN_REALLOC(lower_buf, n + 1);
            GEN_ASSERT(L_PTR(_new_buf), GEN_SORT_STATUS_ALLOC);
            lower_buf = (char *)_new_buf;
            lower_buf_len = n + 1;
        }
        for (int i = 0; i <= n; i++) {
            unsigned char c = (unsigned char)text[i];
            lower_buf[i] = (char)((c < 0x80) ? std::tolower(c) : c);
        }
        *probe_p = lower_buf;
    }
    return E_OK;
}

static int ttable_lookup(gen_sort_ttable_struc *ttable, const char *text, int *found_ix, int *hash_p, int *key_p,
                         const char **probe_p)
{
    GEN_RAISE(ttable_probe(ttable, text, hash_p, key_p, probe_p));
    *found_ix = NULL_PTR;
    for (int ne = ttable->pointers[*key_p]; ne != NULL_PTR;) {
        GEN_ASSERT(ne < ttable->num_entries, GEN_SORT_STATUS_ARG);
        gen_sort_ttable_entry *e = &ttable->entries[ne];
        if (!e->deleted && e->hash == *hash_p && std::strcmp(ttable->strings.line + e->text_ix, *probe_p) == 0) {
            *found_ix = ne;
            return E_OK;
        }
        ne = e->next;
    }
    return E_OK;
}

/* gen__sort_ttable_add
 *     Enters a text with its value, or replaces the value of a text present. */
int gen__sort_ttable_add(int td, const char *text, int value)
{
    gen_sort_ttable_struc *ttable;
    GEN_RAISE(ttable_get(td, &ttable));
    GEN_ASSERT(L_PTR(text), GEN_SORT_STATUS_ARG);
    int ix, hash, key;
    const char *probe;
    GEN_RAISE(ttable_lookup(ttable, text, &ix, &hash, &key, &probe));
    if (ix != NULL_PTR) {
        ttable->entries[ix].value = value;
        return E_OK;
    }
    if (ttable->num_entries >= ttable->alloc_entries)
        GEN_RAISE(sort_grow((void **)&ttable->entries, &ttable->alloc_entries, sizeof(gen_sort_ttable_entry), 10));
    int text_ix = 0;
    /* The probe may live in the lower-casing buffer: the store copies it. */
    GEN_RAISE(gen__str_strings_add(&ttable->strings, probe, &text_ix));
    int ne = ttable->num_entries++;
    gen_sort_ttable_entry *e = &ttable->entries[ne];
    e->hash = hash;
    e->text_ix = text_ix;
    e->value = value;
    e->deleted = 0;
    e->next = ttable->pointers[key];
    ttable->pointers[key] = ne;
    return E_OK;
}

/* gen__sort_ttable_find
 *     *found_p 1 and *value_p the value when the text is present, else 0, 0. */
int gen__sort_ttable_find(int td, const char *text, int *value_p, int *found_p)
{
    gen_sort_ttable_struc *ttable;
    GEN_RAISE(ttable_get(td, &ttable));
    GEN_ASSERT(L_PTR(text) && L_PTR(value_p) && L_PTR(found_p), GEN_SORT_STATUS_ARG);
    int ix, hash, key;
    const char *probe;
    GEN_RAISE(ttable_lookup(ttable, text, &ix, &hash, &key, &probe));
    *found_p = (ix != NULL_PTR);
    *value_p = (ix != NULL_PTR) ? ttable->entries[ix].value : 0;
    return E_OK;
}

/* gen__sort_ttable_delete
 *     Marks the entry of a text deleted; *found_p whether it was there. */
int gen__sort_ttable_delete(int td, const char *text, int *found_p)
{
    gen_sort_ttable_struc *ttable;
    GEN_RAISE(ttable_get(td, &ttable));
    GEN_ASSERT(L_PTR(text) && L_PTR(found_p), GEN_SORT_STATUS_ARG);
    int ix, hash, key;
    const char *probe;
    GEN_RAISE(ttable_lookup(ttable, text, &ix, &hash, &key, &probe));
    *found_p = (ix != NULL_PTR);
    if (ix != NULL_PTR)
        ttable->entries[ix].deleted = 1;
    return E_OK;
}

/* gen__sort_ttable_next
 *     Iterates in the order the entries were made: from *pos_p on, the next
 *     entry not deleted gives its (stored) text and value and *pos_p moves past
 *     it. A null text means the end. */
int gen__sort_ttable_next(int td, int *pos_p, const char **text_p, int *value_p)
{
    gen_sort_ttable_struc *ttable;
    GEN_RAISE(ttable_get(td, &ttable));
    GEN_ASSERT(L_PTR(pos_p) && L_PTR(text_p) && L_PTR(value_p), GEN_SORT_STATUS_ARG);
    *text_p = nullptr;
    *value_p = 0;
    if (*pos_p < 0 || *pos_p >= ttable->num_entries) {
        *pos_p = -1;
        return E_OK;
    }
    while (*pos_p < ttable->num_entries) {
        gen_sort_ttable_entry *e = &ttable->entries[(*pos_p)++];
        if (!e->deleted) {
            *text_p = ttable->strings.line + e->text_ix;
            *value_p = e->value;
            return E_OK;
        }
    }
    return E_OK;
}

int gen__sort_ttable_free(int td)
{
    gen_sort_ttable_struc *ttable;
    GEN_RAISE(ttable_get(td, &ttable));
    gen__str_strings_free(&ttable->strings);
    if (ttable->entries)
        GEN_FREE(ttable->entries);
    if (ttable->pointers)
        GEN_FREE(ttable->pointers);
    std::memset(ttable, 0, sizeof(*ttable));
    if (lower_buf)
        GEN_FREE(lower_buf);
    lower_buf = nullptr;
    lower_buf_len = 0;
    return E_OK;
}

/* gen__sort_ttable_free_p
 *     Frees the table whose handle *td_p holds (when legal) and sets it to 0. */
int gen__sort_ttable_free_p(int *td_p)
{
    GEN_ASSERT(L_PTR(td_p), GEN_SORT_STATUS_ARG);
    int td = *td_p;
    *td_p = 0;
    if (LEGAL_TD(td) && ttables[td - TTABLE_BASE].busy)
        GEN_RAISE(gen__sort_ttable_free(td));
    return E_OK;
}

/* ---- Unique ---- */

/* gen__sort_unique
 *     Keeps one of every run of equal neighbours (by equal) in an array of num
 *     elements of size bytes; the new count into *num_p. */
int gen__sort_unique(void *array, int num, int size, int (*equal)(const void *, const void *), int *num_p)
{
    GEN_ASSERT(L_PTR(array) && size > 0 && L_PTR(equal) && L_PTR(num_p), GEN_SORT_STATUS_ARG);
    char *a = (char *)array;
    int n = num;
    for (int i = 0; i < n; i++) {
        int same = 0;
        while (i + same + 1 < n && equal(a + (size_t)i * size, a + (size_t)(i + same + 1) * size))
            same++;
        if (same > 0) {
            std::memmove(a + (size_t)i * size, a + (size_t)(i + same) * size, (size_t)(n - i - same) * size);
            n -= same;
        }
    }
    *num_p = n;
    return E_OK;
}
