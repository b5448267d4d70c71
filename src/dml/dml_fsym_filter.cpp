/* dml_fsym_filter.cpp
 *     Symbol-name filters: a ";"-separated list of round and square sizes,
 *     standard names, special symbol names and wildcard patterns, read in
 *     imperial or metric units, matched against symbol references and
 *     written back as text. */
#include "dml.h"

#include <cstring>
#include <string>

// The array grows by at least this many elements, so the first push onto an empty array (capacity
// 0) makes room for 10.
#define DML_FSYM_FILTER_MIN_GROW 10
// Upper limit on the elements added in one growth step, however large the array already is.
#define DML_FSYM_FILTER_MAX_GROW 1000000
// Longest name kept for a special item; longer special names are cut to this many characters.
#define DML_FSYM_FILTER_SPECIAL_LEN 99

/* Appends one element, growing the array as needed; the partial array is
 * freed when the growth fails. */
static int dml_fsym_filter_push(fsym_filter **arr_p, int *num_p, int *cap_p, const fsym_filter &e)
{
    // Growth starts once only one free slot is left, and each step adds twice the current
    // capacity. Capacity goes 0 to 10 at the first push, then 10 to 30 when the tenth push
    // arrives.
    if (*num_p + 1 >= *cap_p) {
        int grow = *cap_p * 2;
        if (grow < DML_FSYM_FILTER_MIN_GROW)
            grow = DML_FSYM_FILTER_MIN_GROW;
        if (grow > DML_FSYM_FILTER_MAX_GROW)
            grow = DML_FSYM_FILTER_MAX_GROW;
        // The byte count is computed in int and covers the old capacity plus the growth.
        void *_new_buf = GEN_REALLOC(*arr_p, (*cap_p + grow) * (int)sizeof(fsym_filter));
        // When growth fails, the array is freed and nulled here, so callers must not free it again
        // or go on using it; they only see the status.
        if (!GEN_CHECK(L_PTR(_new_buf))) {
            GEN_FREE(*arr_p);
            *arr_p = nullptr;
            return DML_FSYM_STATUS_ARG;
        }
        *arr_p = (fsym_filter *)_new_buf;
        *cap_p += grow;
    }
    (*arr_p)[(*num_p)++] = e;
    return E_OK;
}

// Copies a name into an element's name field with max_len as the limit.
static void dml_fsym_filter_set_name(fsym_filter &e, const char *name, int max_len)
{
    // An over-long name is only flagged here; the copy below still runs with max_len as its limit.
    if (!GEN_CHECK(STRLEN(name) <= (size_t)max_len)) {
        /* cut to the field below */
    }
    gen__str_cpy(e.name, name, max_len);
}

/* dml__fsym_filter_parse
 *     A new filter from the ";"-separated names read with units (0 imperial,
 *     1 metric); null for an absent or empty text or one without items. */
int dml__fsym_filter_parse(const char *names, int units, fsym_filter **fsym_filter_p)
{
    // The output is cleared first, so an empty text and a text with no usable items both leave a
    // null filter.
    GEN_ASSERT(L_PTR (fsym_filter_p), DML_FSYM_STATUS_ARG);
    *fsym_filter_p = nullptr;
    if (!names || !*names)
        return E_OK;
    char **items = nullptr;
    int num_items = 0;
    GEN_RAISE(gen__str_split(names, ";", &items, &num_items));
    fsym_filter *arr = nullptr;
    int num = 0, cap = 0, status = E_OK;
    // The loop stops at the first failed item, and the items list is still freed after the loop.
    for (int i = 0; i < num_items && status == E_OK; i++) {
        const char *item = items[i];
        // Null or empty items from the split are skipped, so a text such as ";;" gives no
        // elements.
        if (!item || !*item)
            continue;
        fsym_filter e;
        std::memset(&e, 0, sizeof(e));
        e.units = units;
        e.match_units = units;
        if (gen__str_is_pattern(item)) {
            // A two-character pattern starting with r or s, such as "r*", also adds a round or
            // square element of any size (-1) ahead of the pattern element. Sized square elements
            // are the only ones checked against special references in the matcher.
            if (std::strlen(item) == 2 && (item[0] == 'r' || item[0] == 'R' || item[0] == 's' || item[0] == 'S')) {
                fsym_filter any = e;
                any.type = (item[0] == 'r' || item[0] == 'R') ? DML_FSYM_FILTER_ROUND : DML_FSYM_FILTER_SQUARE;
                any.size = -1;
                status = dml_fsym_filter_push(&arr, &num, &cap, any);
                if (status != E_OK)
                    break;
            }
            e.type = DML_FSYM_FILTER_PATTERN;
            e.size = -1;
            dml_fsym_filter_set_name(e, item, (int)sizeof(e.name) - 1);
            status = dml_fsym_filter_push(&arr, &num, &cap, e);
            // The status of the push above is checked by the loop condition.
            continue;
        }
        sym_struc st;
        std::memset(&st, 0, sizeof(st));
        // Items of 190 characters or more never go to the symbol library and become special items.
        if (std::strlen(item) < 190 && dml__fsymlib_name_to_struc(item, units, &st) == E_OK) {
            if (st.type == DML_FSYMLIB_TYPE_ROUND || st.type == DML_FSYMLIB_TYPE_SQUARE) {
                e.type = st.type == DML_FSYMLIB_TYPE_ROUND ? DML_FSYM_FILTER_ROUND : DML_FSYM_FILTER_SQUARE;
                e.size = st.u.round.size;
            } else {
                // Any other library symbol is stored under the name the library writes back for it
                // in the same units. A failure here ends the whole parse.
                char name[LEN_NAME * 4];
                status = dml__fsymlib_struc_to_name(&st, units, name);
                if (status != E_OK) {
                    GEN_TRACE();
                    break;
                }
                e.type = DML_FSYM_FILTER_STANDARD;
                e.size = -1;
                dml_fsym_filter_set_name(e, name, (int)sizeof(e.name) - 1);
            }
        } else {
            // Text the library cannot read is kept as a special symbol name, cut to 99 characters.
            e.type = DML_FSYM_FILTER_SPECIAL;
            e.size = -1;
            dml_fsym_filter_set_name(e, item, DML_FSYM_FILTER_SPECIAL_LEN);
        }
        status = dml_fsym_filter_push(&arr, &num, &cap, e);
    }
    gen__str_list_free(items, num_items);
    if (status != E_OK) {
        GEN_FREE(arr);
        GEN_TRACE();
        return status;
    }
    // A text with only empty items gives a null filter, which the matcher treats as matching
    // everything.
    if (num == 0)
        return E_OK;
    // The END element ends the array; match, to_str and copy all walk the array until they reach
    // it.
    fsym_filter end;
    std::memset(&end, 0, sizeof(end));
    end.type = DML_FSYM_FILTER_END;
    end.size = -1;
    GEN_RAISE(dml_fsym_filter_push(&arr, &num, &cap, end));
    *fsym_filter_p = arr;
    return E_OK;
}

/* Whether a special reference's name, or its base's name when it is
 * derived, equals the element's name written in the element's units. */
static bool dml_fsym_filter_name_match(int sym, const fsym_filter &e)
{
    char name[LEN_NAME * 4];
    // The special reference's own name is written in the units the element was parsed with, so
    // metric and imperial names are not compared with each other.
    if (dml__fsym_get_name(name, e.units, DML_F_SYM_SPECIAL, sym) != E_OK)
        return false;
    if (std::strcmp(name, e.name) == 0)
        return true;
    char base[LEN_NAME + 1];
    int has_base = 0;
    // A failed base lookup counts as no match and is not reported as an error.
    if (dml__fsym_base(sym, e.units, base, &has_base, nullptr, nullptr, nullptr) != E_OK)
        return false;
    return has_base && std::strcmp(base, e.name) == 0;
}

/* Whether a special reference is derived from a square of the element's
 * size: its base, a square reference or a standard square symbol. */
static int dml_fsym_filter_base_square(int sym, const fsym_filter &e, int *is_square_p)
{
    *is_square_p = 0;
    bool is_dep = false;
    int orig = NULL_DID, orig_type = -1;
    // Only the parent entity's dependency decides this. A reference that is not dependent is never
    // counted as square.
    GEN_RAISE(dml__data_dependent_orig(ENT_PARENT(sym), &is_dep, &orig, &orig_type));
    if (!is_dep)
        return E_OK;
    // When the origin is a square symbol, the origin value is compared directly with the element's
    // size.
    if (orig_type == DML_F_SYM_SQUARE) {
        *is_square_p = orig == e.size;
        return E_OK;
    }
    char base[LEN_NAME + 1];
    int has_base = 0;
    GEN_RAISE(dml__fsym_base(sym, e.units, base, &has_base, nullptr, nullptr, nullptr));
    sym_struc st;
    std::memset(&st, 0, sizeof(st));
    // Otherwise the base name is parsed and must be a library square of the same size.
    if (has_base && dml__fsymlib_name_to_struc(base, e.units, &st) == E_OK)
        *is_square_p = st.type == DML_FSYMLIB_TYPE_SQUARE && st.u.square.size == e.size;
    return E_OK;
}

/* dml__fsym_filter_match
 *     1 when the reference (sym_type, sym) matches the filter; no filter
 *     matches everything. */
int dml__fsym_filter_match(int sym_type, int sym, const fsym_filter *fsym_filter)
{
    if (!fsym_filter)
        return 1;
    // A special reference that fails the IS_FSYM check matches nothing, even if the filter has
    // patterns.
    if (sym_type == DML_F_SYM_SPECIAL && !GEN_CHECK(IS_FSYM (sym)))
        return 0;
    // The first element that matches decides the result.
    for (const struct fsym_filter *e = fsym_filter; e->type != DML_FSYM_FILTER_END; e++) {
        switch (e->type) {
        case DML_FSYM_FILTER_ROUND:
            if (sym_type == DML_F_SYM_ROUND && (e->size == -1 || e->size == sym))
                return 1;
            break;
        case DML_FSYM_FILTER_SQUARE:
            if (sym_type == DML_F_SYM_SQUARE && (e->size == -1 || e->size == sym))
                return 1;
            // Any-size square elements (-1) from "s*" are not checked against special references
            // here; only the pattern element can match them.
            if (sym_type == DML_F_SYM_SPECIAL && e->size != -1) {
                int is_square = 0;
                if (dml_fsym_filter_base_square(sym, *e, &is_square) != E_OK)
                    return 0;
                if (is_square)
                    return 1;
            }
            break;
        case DML_FSYM_FILTER_PATTERN: {
            char name[LEN_NAME * 4];
            // A name lookup failure returns 0 at once, so later elements are never tried for this
            // reference.
            if (dml__fsym_get_name(name, e->match_units, sym_type, sym) != E_OK)
                return 0;
            if (gen__str_match(name, e->name))
                return 1;
            break;
        }
        case DML_FSYM_FILTER_SPECIAL:
        case DML_FSYM_FILTER_STANDARD:
            // Standard and special elements match only special references, by their own name or
            // their base's name.
            if (sym_type == DML_F_SYM_SPECIAL && dml_fsym_filter_name_match(sym, *e))
                return 1;
            break;
        default:
            break;
        }
    }
    return 0;
}

/* dml__fsym_filter_to_str
 *     The filter as a ";"-separated text in units, newly allocated. */
int dml__fsym_filter_to_str(const fsym_filter *fsym_filter, int units, char **str)
{
    GEN_ASSERT(L_PTR (str), DML_FSYM_STATUS_ARG);
    *str = nullptr;
    std::string out;
    // Empty texts are dropped, and ";" is written only between items.
    auto add = [&out](const char *text) {
        if (!text || !*text)
            return;
        if (!out.empty())
            out += ';';
        out += text;
    };
    for (const struct fsym_filter *e = fsym_filter; e && e->type != DML_FSYM_FILTER_END; e++) {
        char name[LEN_NAME * 4];
        switch (e->type) {
        case DML_FSYM_FILTER_ROUND:
        case DML_FSYM_FILTER_SQUARE:
            // Any-size elements are skipped because their pattern element writes the text back.
            // "r*" parses to round(-1), pattern "r*" and END, and is written back as "r*".
            if (e->size == -1)
                break;
            GEN_RAISE(dml__fsym_get_name(name, units,
                                         e->type == DML_FSYM_FILTER_ROUND ? DML_F_SYM_ROUND : DML_F_SYM_SQUARE,
                                         e->size));
            add(name);
            break;
        case DML_FSYM_FILTER_STANDARD: {
            sym_struc st;
            std::memset(&st, 0, sizeof(st));
            // The standard name is read again in the units it was stored in, then written in the
            // units asked for.
            GEN_RAISE(dml__fsymlib_name_to_struc(e->name, e->units, &st));
            GEN_RAISE(dml__fsymlib_struc_to_name(&st, units, name));
            add(name);
            break;
        }
        default:
            // Patterns and special names are written back as they were stored, with no unit
            // change.
            add(e->name);
            break;
        }
    }
    *str = GEN_STRDUP(out.c_str());
    // A failed copy returns status 2. A null filter gives an empty string.
    GEN_ASSERT((*str) != NULL, 2);
    return E_OK;
}

/* dml__fsym_filter_copy
 *     A new array with every element and the end marker. */
int dml__fsym_filter_copy(const fsym_filter *s_fsym_filter, fsym_filter **d_fsym_filter_p)
{
    GEN_ASSERT(L_PTR (s_fsym_filter) && L_PTR (d_fsym_filter_p), DML_FSYM_STATUS_ARG);
    int n = 0;
    // The source must end with an END element, or this count runs past the array.
    while (s_fsym_filter[n].type != DML_FSYM_FILTER_END)
        n++;
    // The END element is counted so the copy is ended like the source.
    n++;
    fsym_filter *d = (fsym_filter *)GEN_MALLOC(n * (int)sizeof(fsym_filter));
    GEN_ASSERT(L_PTR (d), DML_FSYM_STATUS_ARG);
    std::memcpy(d, s_fsym_filter, (size_t)n * sizeof(fsym_filter));
    *d_fsym_filter_p = d;
    return E_OK;
}

/* dml__fsym_filter_free */
int dml__fsym_filter_free(fsym_filter *fsym_filter)
{
    // A null filter is allowed and simply returns E_OK.
    if (fsym_filter)
        GEN_FREE(fsym_filter);
    return E_OK;
}

/* dml__fsym_filter_trans
 *     The text sym_source read with units, written in the other unit system. */
int dml__fsym_filter_trans(const char *sym_source, int units, char **sym_trans_p)
{
    GEN_ASSERT(L_PTR (sym_source) && L_PTR (sym_trans_p), DML_FSYM_STATUS_ARG);
    fsym_filter *f = nullptr;
    GEN_RAISE(dml__fsym_filter_parse(sym_source, units, &f));
    // Units 0 become 1, and every other value becomes 0.
    int status = dml__fsym_filter_to_str(f, units == 0 ? 1 : 0, sym_trans_p);
    // The parsed filter is freed before any failure from the writer is raised, so it is not left
    // allocated.
    dml__fsym_filter_free(f);
    GEN_RAISE(status);
    return E_OK;
}
