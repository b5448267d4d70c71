/* dml_edanets_clr.cpp
 *     Net-type clearance tables of an EDA record: the text forms of an entry
 *     (blocks of the net properties file, one-line texts), adding entries with
 *     their duplicate rule, the best-match lookup, layer removal and the index
 *     of the entries by constraint area. */
#include "dml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

/* One key of a clearance entry: row, and kind code (99 for the key fields). */
struct dml_edanets_field_struc {
    const char *name;
    int index;
    int kind;
};

/* Rows 0 .. 3 are the key fields, the rest the clearance names with their
 * kind codes; the printed name of a kind is its first row. */
static const dml_edanets_field_struc net_type_clearance_fields[] = {
    {"constr_area", 0, EDA_CLEARANCE_TYPE_NONE},
    {"net_type1", 1, EDA_CLEARANCE_TYPE_NONE},
    {"net_type2", 2, EDA_CLEARANCE_TYPE_NONE},
    {"layers", 3, EDA_CLEARANCE_TYPE_NONE},
    {"via2via", 4, 100},
    {"via2trace", 5, 101},
    {"trace2via", 6, 101},
    {"via2pin", 7, 102},
    {"pin2via", 8, 102},
    {"via2plane", 9, 103},
    {"plane2via", 10, 103},
    {"trace2trace", 11, 104},
    {"trace2pin", 12, 105},
    {"pin2trace", 13, 105},
    {"trace2plane", 14, 106},
    {"plane2trace", 15, 106},
    {"pin2pin", 16, 107},
    {"pin2plane", 17, 108},
    {"plane2pin", 18, 108},
    {"plane2plane", 19, 109},
    {"bb_via2bb_via", 20, 110},
    {"bb_via2line", 21, 111},
    {"bb_via2smd_pin", 22, 112},
    {"bb_via2shape", 23, 113},
    {"bb_via2tst_pin", 24, 114},
    {"bb_via2tst_via", 25, 115},
    {"bb_via2thru_pin", 26, 116},
    {"bb_via2thru_via", 27, 117},
    {"dwire2dwire", 28, 149},
    {"dwire2hole", 29, 150},
    {"dwire2owire", 30, 151},
    {"hole2hole", 31, 146},
    {"hole2owire", 32, 147},
    {"line2line", 33, 118},
    {"line2smd_pin", 34, 119},
    {"line2shape", 35, 120},
    {"line2tst_pin", 36, 121},
    {"line2tst_via", 37, 122},
    {"line2thru_pin", 38, 123},
    {"line2thru_via", 39, 124},
    {"owire2owire", 40, 148},
    {"shape2smd_pin", 41, 125},
    {"shape2shape", 42, 126},
    {"shape2tst_pin", 43, 127},
    {"shape2tst_via", 44, 128},
    {"shape2thru_pin", 45, 129},
    {"shape2thru_via", 46, 130},
    {"smd_pin2smd_pin", 47, 131},
    {"smd_pin2tst_pin", 48, 132},
    {"smd_pin2tst_via", 49, 133},
    {"smd_pin2thru_pin", 50, 134},
    {"smd_pin2thru_via", 51, 135},
    {"tst_pin2tst_pin", 52, 136},
    {"tst_pin2tst_via", 53, 137},
    {"tst_pin2thru_pin", 54, 138},
    {"tst_pin2thru_via", 55, 139},
    {"tst_via2tst_via", 56, 140},
    {"tst_via2thru_pin", 57, 141},
    {"tst_via2thru_via", 58, 142},
    {"thru_pin2thru_pin", 59, 143},
    {"thru_pin2thru_via", 60, 144},
    {"thru_via2thru_via", 61, 145},
    {"thru_pin2bond_pad", 62, 152},
    {"smd_pin2bond_pad", 63, 153},
    {"thru_via2bond_pad", 64, 154},
    {"bond_pad2bond_pad", 65, 155},
    {"bond_pad2line", 66, 156},
    {"bond_pad2shape", 67, 157},
    {"bb_via2bond_pad", 68, 158},
    {"tst_pin2bond_pad", 69, 159},
    {"tst_via2bond_pad", 70, 160},
    {"dpair_sep_prim", 71, 161},
    {"dpair_sep_scnd", 72, 162},
};

#define DML_EDANETS_NUM_FIELDS ((int)(sizeof net_type_clearance_fields / sizeof net_type_clearance_fields[0]))
#define DML_EDANETS_ROW_LAYERS 3
#define DML_EDANETS_UNITS_PER_INCH 10160000.0
#define IS_BETWEEN(lo, x, hi) ((x) >= (lo) && (x) <= (hi))
#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

/* The text table of the key names, made on the first lookup. */
static int dml_edanets_fields_td = 0;

/* ---- Shared helpers ---- */

/* Units per unit of the units code. */
static double dml_edanets_units_scale(int units)
{
    switch (units) {
    case DML_EDANETS_UNITS_MIL:
        return DML_EDANETS_UNITS_PER_INCH / 1000.0;
    case DML_EDANETS_UNITS_MM:
        return DML_EDANETS_UNITS_PER_INCH / 25.4;
    case DML_EDANETS_UNITS_MICRON:
        return DML_EDANETS_UNITS_PER_INCH / 25400.0;
    default:
        return DML_EDANETS_UNITS_PER_INCH;
    }
}

/* dml__edanets_text_to_value
 *     Reads the decimal number at the start of text (blanks and one sign
 *     allowed, the rest ignored) in the given units; 0 when there is none.
 * Fills *value_p with units rounded half away from zero. */
int dml__edanets_text_to_value(const char *text, int units, int32_t *value_p)
{
    GEN_ASSERT(L_PTR(value_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN (0, units, 3), DML_EDA_STATUS_ARG);
    *value_p = 0;
    if (!text)
        return E_OK;
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p == '+')
        p++;
    double v = 0.0;
    std::from_chars_result r = std::from_chars(p, p + std::strlen(p), v, std::chars_format::fixed);
    if (r.ec != std::errc())
        return E_OK;
    double u = std::round(v * dml_edanets_units_scale(units));
    u = std::clamp(u, (double)INT32_MIN, (double)INT32_MAX);
    *value_p = (int32_t)u;
    return E_OK;
}

/* dml__edanets_value_to_units
 *     A value in units expressed in the given units code. */
double dml__edanets_value_to_units(int32_t value, int units)
{
    return value / dml_edanets_units_scale(units);
}

/* Splits a ";"-separated text; quotes keep a ";" and are removed. */
static void dml_edanets_split_quoted(const char *text, std::string *parts, int max_parts, int *num_p)
{
    *num_p = 0;
    std::string cur;
    char open = 0;
    for (const char *p = text;; p++) {
        if (*p == '\0' || (*p == ';' && !open)) {
            if (*num_p < max_parts)
                parts[(*num_p)++] = cur;
            cur.clear();
            if (*p == '\0')
                break;
            continue;
        }
        if ((*p == '\'' || *p == '"') && (open == 0 || open == *p)) {
            open = open ? 0 : *p;
            continue;
        }
        cur += *p;
    }
}

/* dml__edanets_lyr_names_to_ids
 *     The ids of the step's layers named in text; "*" or an empty text gives
 *     none, names without a layer are skipped, at most max_ids are kept. */
int dml__edanets_lyr_names_to_ids(int stpid, const char *text, int32_t *ids, int max_ids, int *num_ids_p)
{
    GEN_ASSERT(L_PTR(num_ids_p) && (max_ids == 0 || L_PTR(ids)), DML_EDA_STATUS_ARG);
    *num_ids_p = 0;
    if (!text || !*text || std::strcmp(text, "*") == 0)
        return E_OK;
    std::string parts[DML_EDANETS_MAX_TEXT_LYRS + 1];
    int num_parts = 0;
    dml_edanets_split_quoted(text, parts, DML_EDANETS_MAX_TEXT_LYRS + 1, &num_parts);
    for (int i = 0; i < num_parts && *num_ids_p < max_ids; i++) {
        if (parts[i].empty() || parts[i].size() > LEN_NAME)
            continue;
        int32_t exists = 0;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, parts[i].c_str(), stpid, 0, &exists, &lyrid));
        if (exists && IS_LYR(lyrid))
            ids[(*num_ids_p)++] = lyrid;
    }
    return E_OK;
}

/* dml__edanets_eda_stpid
 *     The step an EDA entity belongs to. */
int dml__edanets_eda_stpid(int edaid, int *stpid_p)
{
    GEN_ASSERT(L_PTR(stpid_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(VALID_ID(edaid), DML_EDA_STATUS_ARG);
    int stpid = ENT_PARENT(edaid);
    GEN_ASSERT(stpid != NULL_DID && IS_STP(stpid), DML_EDA_STATUS_ARG);
    *stpid_p = stpid;
    return E_OK;
}

/* dml__edanets_grow
 *     Makes room for one more entry: a full array grows by twice its
 *     capacity, at least min_grow and at most 1,000,000 entries; the new
 *     room is zeroed. */
int dml__edanets_grow(void **array_p, int32_t num, int32_t *alloc_p, size_t elem_size, int32_t min_grow)
{
    GEN_ASSERT(L_PTR(array_p) && L_PTR(alloc_p) && elem_size > 0, DML_EDA_STATUS_ARG);
    if (num < *alloc_p && *array_p)
        return E_OK;
    int64_t more = std::clamp<int64_t>(2 * (int64_t)*alloc_p, min_grow, 1000000);
    int64_t new_alloc = (int64_t)*alloc_p + more;
    GEN_ASSERT(new_alloc * (int64_t)elem_size < INT32_MAX, DML_EDA_STATUS_ALLOC);
    void *_new_buf = *array_p ? GEN_REALLOC(*array_p, new_alloc * elem_size) : GEN_MALLOC(new_alloc * elem_size);
    GEN_ASSERT(L_PTR(_new_buf), DML_EDA_STATUS_ALLOC);
    std::memset((char *)_new_buf + (size_t)*alloc_p * elem_size, 0, (size_t)(new_alloc - *alloc_p) * elem_size);
    *array_p = _new_buf;
    *alloc_p = (int32_t)new_alloc;
    return E_OK;
}

/* Copies a name into a field of DML_EDANETS_NAME_LEN + 1 characters. */
static void dml_edanets_copy_name(char *field, const char *name)
{
    std::snprintf(field, DML_EDANETS_NAME_LEN + 1, "%s", name ? name : "");
}

/* The text for a name field: "*" when empty. */
static const char *dml_edanets_star(const char *name) { return (name && *name) ? name : "*"; }

/* Drops everything derived from the clearance table: the cache and the memo. */
static void dml_edanets_clearances_changed(void)
{
    dml__edanets_clearances_info_free();
    dml__edanets_reset_clearance_memo();
}

/* ---- Kinds and keys ---- */

/* dml__edanets_clearance_field
 *     The row of a key among the key names, -1 when it is none (keys match
 *     exactly, case included). */
int dml__edanets_clearance_field(const char *key, int *row_p)
{
    GEN_ASSERT(L_PTR(row_p), DML_EDA_STATUS_ARG);
    *row_p = -1;
    if (!key)
        return E_OK;
    if (dml_edanets_fields_td <= 0) {
        int td = 0;
        GEN_RAISE(gen__sort_ttable_create(&td, "net_type_clearances", 146, 1));
        for (int i = 0; i < DML_EDANETS_NUM_FIELDS; i++) {
            int status = gen__sort_ttable_add(td, net_type_clearance_fields[i].name, i);
            if (status != E_OK) {
                GEN_TRACE();
                gen__sort_ttable_free(td);
                return status;
            }
        }
        dml_edanets_fields_td = td;
    }
    int value = 0, found = 0;
    GEN_RAISE(gen__sort_ttable_find(dml_edanets_fields_td, key, &value, &found));
    if (found)
        *row_p = value;
    return E_OK;
}

/* dml__edanets_clearance_type2id
 *     Kind code to clearance id; -1 for a code outside the kinds. */
int dml__edanets_clearance_type2id(int clearance_type, int *id_p)
{
    GEN_ASSERT(L_PTR(id_p), DML_EDA_STATUS_ARG);
    *id_p = -1;
    if (GEN_CHECK((clearance_type >= EDA_CLEARANCE_TYPE_VIA2VIA &&
                   clearance_type <= EDA_CLEARANCE_TYPE_DPAIR_SEPARATION_SEC)))
        *id_p = clearance_type - EDA_CLEARANCE_TYPE_VIA2VIA;
    return E_OK;
}

/* dml__edanets_clearance_id2type
 *     Clearance id to kind code; 99 for an id outside the kinds. */
int dml__edanets_clearance_id2type(int id, int *clearance_type)
{
    GEN_ASSERT(L_PTR(clearance_type), DML_EDA_STATUS_ARG);
    *clearance_type = id + EDA_CLEARANCE_TYPE_VIA2VIA;
    if (!GEN_CHECK((*clearance_type >= EDA_CLEARANCE_TYPE_VIA2VIA &&
                    *clearance_type <= EDA_CLEARANCE_TYPE_DPAIR_SEPARATION_SEC)))
        *clearance_type = EDA_CLEARANCE_TYPE_NONE;
    return E_OK;
}

/* The printed name of a clearance id, NULL when it has none. */
static const char *dml_edanets_kind_name(int id)
{
    for (int j = DML_EDANETS_ROW_LAYERS + 1; j < DML_EDANETS_NUM_FIELDS; j++)
        if (net_type_clearance_fields[j].kind == id + EDA_CLEARANCE_TYPE_VIA2VIA)
            return net_type_clearance_fields[j].name;
    return nullptr;
}

/* ---- Reading entries ---- */

/* The fields of one entry while it is read. */
struct dml_edanets_clr_read_struc {
    char constr_area[DML_EDANETS_NAME_LEN + 1];
    char net_type1[DML_EDANETS_NAME_LEN + 1];
    char net_type2[DML_EDANETS_NAME_LEN + 1];
    int32_t ids[DML_EDANETS_MAX_TEXT_LYRS];
    int num_ids;
    int32_t values[EDA_MAX_NET_TYPE_CLEARANCES];
};

/* Applies one (key, value) pair to the entry being read; the value is not
 * empty. */
static int dml_edanets_clr_apply(int stpid, dml_edanets_clr_read_struc *rd, const char *key, const char *dict_vals,
                                 int units)
{
    int row = -1;
    GEN_RAISE(dml__edanets_clearance_field(key, &row));
    if (row < 0) {
        gen__log_report("WARNING", "%s <%s>", gen__nls_nlst(GEN_NLS_KEY("Unknown clearance")),
                        (key && *key) ? key : " ");
        return E_OK;
    }
    int i = row;
    GEN_ASSERT((i == net_type_clearance_fields[i].index), DML_EDA_STATUS_ARG);
    switch (row) {
    case 0:
        if (std::strcmp(dict_vals, "*") == 0)
            rd->constr_area[0] = '\0';
        else {
            GEN_CHECK(STRLEN(dict_vals) <= (sizeof(rd->constr_area)-1));
            dml_edanets_copy_name(rd->constr_area, dict_vals);
        }
        return E_OK;
    case 1:
        if (std::strcmp(dict_vals, "*") == 0)
            rd->net_type1[0] = '\0';
        else {
            GEN_CHECK(STRLEN(dict_vals) <= (sizeof(rd->net_type1)-1));
            dml_edanets_copy_name(rd->net_type1, dict_vals);
        }
        return E_OK;
    case 2:
        if (std::strcmp(dict_vals, "*") == 0)
            rd->net_type2[0] = '\0';
        else {
            GEN_CHECK(STRLEN(dict_vals) <= (sizeof(rd->net_type2)-1));
            dml_edanets_copy_name(rd->net_type2, dict_vals);
        }
        return E_OK;
    case DML_EDANETS_ROW_LAYERS:
        GEN_RAISE(dml__edanets_lyr_names_to_ids(stpid, dict_vals, rd->ids, DML_EDANETS_MAX_TEXT_LYRS, &rd->num_ids));
        return E_OK;
    default: {
        int id = net_type_clearance_fields[row].kind - EDA_CLEARANCE_TYPE_VIA2VIA;
        GEN_ASSERT(IS_BOUNDED(id, EDA_MAX_NET_TYPE_CLEARANCES), DML_EDA_STATUS_ARG);
        GEN_RAISE(dml__edanets_text_to_value(dict_vals, units, &rd->values[id]));
        return E_OK;
    }
    }
}

/* dml__edanets_read_clearances
 *     Adds one clearance entry per dictionary (the body of one clearance
 *     block). A failure stops the read; entries of earlier dictionaries stay. */
int dml__edanets_read_clearances(int edaid, const dml_edanets_dict_struc *dicts, int num_dicts, int units)
{
    GEN_ASSERT(IS_BETWEEN (0, units, 3), DML_EDA_STATUS_ARG);
    GEN_ASSERT(num_dicts == 0 || L_PTR(dicts), DML_EDA_STATUS_ARG);
    int stpid = VALID_ID(edaid) ? ENT_PARENT(edaid) : NULL_DID;
    GEN_ASSERT((stpid != NULL_DID && IS_STP(stpid)), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < num_dicts; i++) {
        gen__log_progress_rate(i, 100, "net type clearances", num_dicts, nullptr);
        dml_edanets_clr_read_struc rd;
        std::memset(&rd, 0, sizeof rd);
        const dml_edanets_dict_struc *dict = &dicts[i];
        GEN_ASSERT(dict->num_pairs == 0 || L_PTR(dict->pairs), DML_EDA_STATUS_ARG);
        for (int k = 0; k < dict->num_pairs; k++) {
            eda = DML_EDA_REC(edaid);
            const char *key = EDA_NAME(eda, dict->pairs[k].key);
            const char *dict_vals = EDA_NAME(eda, dict->pairs[k].val);
            GEN_ASSERT((STRLEN(dict_vals) > 0), DML_EDA_STATUS_ARG);
            GEN_RAISE(dml_edanets_clr_apply(stpid, &rd, key, dict_vals, units));
        }
        GEN_RAISE(dml__edanets_add_clearance(edaid, rd.constr_area, rd.net_type1, rd.net_type2, rd.ids, rd.num_ids,
                                             rd.values, nullptr));
    }
    return E_OK;
}

/* dml__edanets_read_clearance_strs
 *     Adds one clearance entry per one-line text "((key = value) ...)". */
int dml__edanets_read_clearance_strs(int edaid, const char *const *strs, int num_strs, int units)
{
    GEN_ASSERT(IS_BETWEEN (0, units, 3), DML_EDA_STATUS_ARG);
    GEN_ASSERT(num_strs == 0 || L_PTR(strs), DML_EDA_STATUS_ARG);
    int stpid = VALID_ID(edaid) ? ENT_PARENT(edaid) : NULL_DID;
    GEN_ASSERT((stpid != NULL_DID && IS_STP(stpid)), DML_EDA_STATUS_ARG);
    for (int i = 0; i < num_strs; i++) {
        gen__log_progress_rate(i, 100, "net type clearances", num_strs, nullptr);
        dml_edanets_clr_read_struc rd;
        std::memset(&rd, 0, sizeof rd);
        const char *cursor = strs[i] ? strs[i] : "";
        while (*cursor == ' ' || *cursor == '\t')
            cursor++;
        GEN_ASSERT(*cursor == '(', DML_EDA_STATUS_ARG);
        cursor++;
        for (;;) {
            while (*cursor == ' ' || *cursor == '\t')
                cursor++;
            /* An entry ends at its closing parenthesis or, unclosed, at the
             * end of its text. */
            if (*cursor == ')' || *cursor == '\0')
                break;
            char key[66], pvalue[1001];
            key[0] = pvalue[0] = '\0';
            GEN_RAISE(gen__str_scan_group(&cursor, key, 65, pvalue, 1000));
            GEN_ASSERT((STRLEN(pvalue) > 0), DML_EDA_STATUS_ARG);
            GEN_RAISE(dml_edanets_clr_apply(stpid, &rd, key, pvalue, units));
        }
        GEN_RAISE(dml__edanets_add_clearance(edaid, rd.constr_area, rd.net_type1, rd.net_type2, rd.ids, rd.num_ids,
                                             rd.values, nullptr));
    }
    return E_OK;
}

/* Copies a value whole into an output of size characters (cut when longer). */
static void dml_edanets_copy_out(char *out, size_t size, const char *value)
{
    std::snprintf(out, size, "%s", value ? value : "");
}

/* dml__edanets_read_clearance_key
 *     The key fields of a clearance block, or of a clearance-set key block
 *     when main_set and set_name are given. *clearances_entry_pos is the
 *     index of the pair that completed the fields (less one with set
 *     outputs), -1 when they are not all there. */
int dml__edanets_read_clearance_key(int edaid, const dml_edanets_dict_struc *dict, char *constr_area, char *net_type1,
                                    char *net_type2, char *lyrnames, int *main_set, char *set_name,
                                    int *clearances_entry_pos)
{
    GEN_ASSERT((L_PTR(main_set) == L_PTR(set_name)), DML_EDA_STATUS_ARG);
    GEN_ASSERT((L_PTR(constr_area) && L_PTR(net_type1) && L_PTR(net_type2) && L_PTR(lyrnames) &&
                L_PTR(clearances_entry_pos)),
               DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(dict), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    constr_area[0] = net_type1[0] = net_type2[0] = lyrnames[0] = '\0';
    bool with_set = L_PTR(set_name);
    if (with_set) {
        *main_set = 0;
        set_name[0] = '\0';
    }
    *clearances_entry_pos = -1;
    int expected = with_set ? 5 : 4, found = 0;
    const size_t name_size = DML_EDANETS_NAME_LEN + 1;
    for (int k = 0; k < dict->num_pairs; k++) {
        const char *key = EDA_NAME(eda, dict->pairs[k].key);
        const char *value = EDA_NAME(eda, dict->pairs[k].val);
        if (!key)
            continue;
        int row = -1;
        GEN_RAISE(dml__edanets_clearance_field(key, &row));
        if (row >= 0 && row <= DML_EDANETS_ROW_LAYERS) {
            char *outs[] = {constr_area, net_type1, net_type2, lyrnames};
            dml_edanets_copy_out(outs[row], row == DML_EDANETS_ROW_LAYERS ? DML_EDANETS_LYRS_TEXT_LEN + 1 : name_size,
                                 value);
            found++;
        } else if (with_set && strncasecmp(key, "main_set_name", 13) == 0) {
            *main_set = 1;
            dml_edanets_copy_out(set_name, name_size, value);
            found++;
        } else if (with_set && strncasecmp(key, "set_name", 8) == 0) {
            *main_set = 0;
            dml_edanets_copy_out(set_name, name_size, value);
            found++;
        } else
            continue;
        if (found == expected) {
            *clearances_entry_pos = with_set ? k - 1 : k;
            break;
        }
    }
    return E_OK;
}

/* ---- Printing entries ---- */

/* dml__edanets_lyr_names_text
 *     The names of the layers that still exist, joined by ";"; "*" for no
 *     ids. layer_names holds DML_EDANETS_LYRS_TEXT_LEN + 1 characters. */
int dml__edanets_lyr_names_text(const int32_t *ids, int num_ids, char *layer_names)
{
    GEN_ASSERT((L_PTR(layer_names)), DML_EDA_STATUS_ARG);
    GEN_ASSERT(num_ids == 0 || L_PTR(ids), DML_EDA_STATUS_ARG);
    if (num_ids <= 0) {
        std::strcpy(layer_names, "*");
        return E_OK;
    }
    std::string text;
    for (int i = 0; i < num_ids; i++) {
        if (!VALID_ID(ids[i]))
            continue;
        if (!text.empty())
            text += ';';
        text += dml_table[ids[i]].name;
    }
    dml_edanets_copy_out(layer_names, DML_EDANETS_LYRS_TEXT_LEN + 1, text.c_str());
    return E_OK;
}

/* dml__edanets_clearance_key_texts
 *     The area, type and layer texts of an entry, "*" for an empty field. */
int dml__edanets_clearance_key_texts(const dml_edanets_clearance_struc *entry, char *constr_area_str,
                                     char *net_type1_str, char *net_type2_str, char *layer_names)
{
    GEN_ASSERT((L_PTR(net_type1_str) && L_PTR(net_type2_str) && L_PTR(layer_names) && L_PTR(constr_area_str)),
               DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(entry), DML_EDA_STATUS_ARG);
    dml_edanets_copy_name(constr_area_str, dml_edanets_star(entry->constraint_area_name));
    dml_edanets_copy_name(net_type1_str, dml_edanets_star(entry->type1));
    dml_edanets_copy_name(net_type2_str, dml_edanets_star(entry->type2));
    GEN_RAISE(dml__edanets_lyr_names_text(entry->lyrids.ids, entry->lyrids.num, layer_names));
    return E_OK;
}

/* Whether an entry prints: not deleted, and layerless or with a live layer. */
static bool dml_edanets_entry_prints(const dml_edanets_clearance_struc *entry)
{
    if (entry->deleted)
        return false;
    if (entry->lyrids.num == 0)
        return true;
    for (int i = 0; i < entry->lyrids.num; i++)
        if (VALID_ID(entry->lyrids.ids[i]))
            return true;
    return false;
}

/* The key lines of an entry (with or without its area line). */
static int dml_edanets_print_key_lines(const dml_edanets_clearance_struc *entry, gen_str_sprintf_struc *text,
                                       int with_area)
{
    char area[DML_EDANETS_NAME_LEN + 1], t1[DML_EDANETS_NAME_LEN + 1], t2[DML_EDANETS_NAME_LEN + 1];
    char lyrs[DML_EDANETS_LYRS_TEXT_LEN + 1];
    GEN_RAISE(dml__edanets_clearance_key_texts(entry, area, t1, t2, lyrs));
    int status = with_area ? gen__str_sprintf(text, "{\n    %s = %s\n    %s = %s\n    %s = %s\n", "constr_area", area,
                                              "net_type1", t1, "net_type2", t2)
                           : gen__str_sprintf(text, "{\n    %s = %s\n    %s = %s\n", "net_type1", t1, "net_type2", t2);
    GEN_ASSERT(status == E_OK, DML_EDA_STATUS_ALLOC);
    if (gen__str_sprintf_big(text, (int)std::strlen(lyrs), "    %s = %s\n", "layers", lyrs) != E_OK)
        return DML_EDA_STATUS_ALLOC;
    return E_OK;
}

/* dml__edanets_print_clearance
 *     The body text of one entry in the given units: key lines, the values
 *     that are not 0 with six decimals, "}". Empty for an entry that is
 *     deleted or whose layers are all gone. */
int dml__edanets_print_clearance(int edaid, int net_type_clearances_i, gen_str_sprintf_struc *net_type_clearances_str,
                                 int units, int with_area)
{
    GEN_ASSERT((L_PTR(net_type_clearances_str)), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN (0, units, 3), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT((IS_BOUNDED(net_type_clearances_i, eda->num_net_type_clearances)), DML_EDA_STATUS_ARG);
    if (gen__str_sprintf_reset(net_type_clearances_str) != E_OK)
        return DML_EDA_STATUS_ALLOC;
    const dml_edanets_clearance_struc *entry = &eda->net_type_clearances[net_type_clearances_i];
    if (!dml_edanets_entry_prints(entry))
        return E_OK;
    GEN_RAISE(dml_edanets_print_key_lines(entry, net_type_clearances_str, with_area));
    for (int id = 0; id <= EDA_CLEARANCE_TYPE_DPAIR_SEPARATION_SEC - EDA_CLEARANCE_TYPE_VIA2VIA; id++) {
        if (entry->clearances[id] == 0)
            continue;
        const char *name = dml_edanets_kind_name(id);
        int j = name ? 0 : DML_EDANETS_NUM_FIELDS;
        GEN_ASSERT((j < LENGTH(net_type_clearance_fields)), DML_EDA_STATUS_ARG);
        if (gen__str_sprintf(net_type_clearances_str, "    %s = %f\n", name,
                                    dml__edanets_value_to_units(entry->clearances[id], units)) != E_OK)
            return DML_EDA_STATUS_ALLOC;
    }
    if (gen__str_sprintf(net_type_clearances_str, "}\n") != E_OK)
        return DML_EDA_STATUS_ALLOC;
    return E_OK;
}

/* dml__edanets_print_clearance_key
 *     The body text of a clearance-set key block for an entry: key lines,
 *     then "main_set_name" or "set_name" = CSET<5-digit set number>. */
int dml__edanets_print_clearance_key(int edaid, int net_type_clearances_i,
                                     gen_str_sprintf_struc *net_type_clearances_key_str, int set_num, int main_set,
                                     int with_area)
{
    GEN_ASSERT((L_PTR(net_type_clearances_key_str)), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT((IS_BOUNDED(net_type_clearances_i, eda->num_net_type_clearances)), DML_EDA_STATUS_ARG);
    if (gen__str_sprintf_reset(net_type_clearances_key_str) != E_OK)
        return DML_EDA_STATUS_ALLOC;
    const dml_edanets_clearance_struc *entry = &eda->net_type_clearances[net_type_clearances_i];
    if (!dml_edanets_entry_prints(entry))
        return E_OK;
    GEN_RAISE(dml_edanets_print_key_lines(entry, net_type_clearances_key_str, with_area));
    if (gen__str_sprintf(net_type_clearances_key_str, "    %s = %s%05d\n",
                                main_set ? "main_set_name" : "set_name", "CSET", set_num) != E_OK)
        return DML_EDA_STATUS_ALLOC;
    if (gen__str_sprintf(net_type_clearances_key_str, "}\n") != E_OK)
        return DML_EDA_STATUS_ALLOC;
    return E_OK;
}

/* ---- Adding, finding and removing entries ---- */

/* dml__edanets_lyrid_in_list
 *     Whether lyrid is one of the ids. */
int dml__edanets_lyrid_in_list(int lyrid, const int32_t *ids, int num_ids, int *lyrid_found)
{
    GEN_ASSERT((L_PTR(lyrid_found)), DML_EDA_STATUS_ARG);
    *lyrid_found = 0;
    for (int i = 0; i < num_ids && ids; i++)
        if (ids[i] == lyrid) {
            *lyrid_found = 1;
            break;
        }
    return E_OK;
}

/* dml__edanets_entry_del_lyrid
 *     Removes the first occurrence of lyrid from a layer list; an id not in
 *     the list changes nothing. */
int dml__edanets_entry_del_lyrid(int lyrid, dml_edanets_lyrids_struc *lyrids)
{
    GEN_ASSERT((lyrid != NULL_DID), DML_EDA_STATUS_ARG);
    GEN_ASSERT((L_PTR(lyrids)), DML_EDA_STATUS_ARG);
    for (int i = 0; i < lyrids->num; i++) {
        if (lyrids->ids[i] != lyrid)
            continue;
        std::memmove(lyrids->ids + i, lyrids->ids + i + 1, (size_t)(lyrids->num - i - 1) * sizeof(int32_t));
        lyrids->num--;
        break;
    }
    return E_OK;
}

/* Type level of an entry for a query (0: no match); see find_clearance. */
static int dml_edanets_type_level(const dml_eda_struc *eda, const dml_edanets_clearance_struc *e, const char *area,
                                  const char *q1, const char *q2, bool in_range, int exact_types)
{
    if (std::strcmp(e->type1, q1) == 0 && std::strcmp(e->type2, q2) == 0 &&
        (in_range || !eda->has_constr_areas || std::strcmp(e->constraint_area_name, area) == 0))
        return 3;
    if (exact_types)
        return 0;
    if (e->type2[0] == '\0' && ((e->type1[0] == '\0' && (q1[0] == '\0' || q2[0] == '\0')) ||
                                (e->type1[0] != '\0' && (std::strcmp(e->type1, q1) == 0 || std::strcmp(e->type1, q2) == 0))))
        return 2;
    if (e->type1[0] == '\0' && e->type2[0] == '\0' && q1[0] != '\0' && q2[0] != '\0')
        return 1;
    return 0;
}

/* dml__edanets_find_clearance
 *     The best entry for (area, types, layer): exact types and layer first,
 *     then an entry for one of the types alone, then one for no types; an
 *     entry without layers serves any layer. *found_p is set only for an
 *     exact answer, whose values are compared with net_type_clearances when a
 *     same-values flag is asked for. *index_p is -1 when nothing matches. */
int dml__edanets_find_clearance(const dml_eda_struc *eda, const char *constraint_area_name, const char *net_type1,
                                const char *net_type2, int lyrid, int *index_p, int exact_types, int exact_lyrs,
                                int *found_p, const int32_t *net_type_clearances, int *same_values_p)
{
    GEN_ASSERT(L_PTR(eda) && L_PTR(index_p) && L_PTR(found_p), DML_EDA_STATUS_ARG);
    *found_p = 0;
    *index_p = -1;
    const char *area = constraint_area_name ? constraint_area_name : "";
    const char *q1 = net_type1 ? net_type1 : "", *q2 = net_type2 ? net_type2 : "";
    if (std::strcmp(q1, q2) < 0)
        std::swap(q1, q2);
    int start = 0, end = eda->num_net_type_clearances;
    bool in_range = false;
    if (eda->has_constr_areas && eda->num_constr_areas > 1 && eda->net_type_clearances_index) {
        const dml_edanets_clearance_index_struc *index = eda->net_type_clearances_index;
        for (int j = 0; j < eda->num_constr_areas; j++) {
            if (std::strcmp(index[j].constraint_area_name, area) != 0)
                continue;
            int s = index[j].first, e = index[j + 1].first;
            if (0 <= s && s < e && e <= eda->num_net_type_clearances) {
                start = s;
                end = e;
                in_range = true;
            }
            break;
        }
    }
    int best = -1, best_tl = 0, best_ll = 0;
    for (int i = start; i < end; i++) {
        const dml_edanets_clearance_struc *e = &eda->net_type_clearances[i];
        if (e->deleted)
            continue;
        int tl = dml_edanets_type_level(eda, e, area, q1, q2, in_range, exact_types);
        if (tl == 0)
            continue;
        int ll = 0, in_list = 0;
        if (lyrid != NULL_DID)
            GEN_RAISE(dml__edanets_lyrid_in_list(lyrid, e->lyrids.ids, e->lyrids.num, &in_list));
        if (in_list || (lyrid == NULL_DID && e->lyrids.num == 0))
            ll = 3;
        else if (!exact_lyrs && e->lyrids.num == 0 && lyrid != NULL_DID)
            ll = 1;
        if (ll == 0)
            continue;
        if (tl > best_tl || (tl == best_tl && ll > best_ll)) {
            best = i;
            best_tl = tl;
            best_ll = ll;
        }
        if (tl == 3 && ll == 3) {
            *found_p = 1;
            if (same_values_p) {
                GEN_ASSERT((L_PTR(net_type_clearances)), DML_EDA_STATUS_ARG);
                *same_values_p = std::memcmp(e->clearances, net_type_clearances, sizeof e->clearances) == 0;
            }
            break;
        }
    }
    *index_p = best;
    return E_OK;
}

/* dml__edanets_clearance_del_lyr
 *     Takes a layer away from the entry that matches (area, types, layer)
 *     exactly; an entry left without layers (or a layerless entry, for
 *     NULL_DID) is marked deleted. Marks the store changed. */
int dml__edanets_clearance_del_lyr(int edaid, const char *constraint_area_name, const char *net_type1,
                                   const char *net_type2, int lyrid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_clearance(eda, constraint_area_name, net_type1, net_type2, lyrid, &index, 1, 1, &found,
                                          nullptr, nullptr));
    if (found) {
        dml_edanets_clearance_struc *e = &eda->net_type_clearances[index];
        if (e->lyrids.num < 2)
            e->deleted = 1;
        else
            GEN_RAISE(dml__edanets_entry_del_lyrid(lyrid, &e->lyrids));
    }
    dml_edanets_clearances_changed();
    GEN_RAISE(dml__edanets_set_net_prp_updated(edaid, 1));
    return E_OK;
}

/* dml__edanets_add_clearance
 *     Adds an entry for (area, types, layers) with 64 values. Per layer the
 *     newest entry wins: an older exact entry loses the layer (silently when
 *     its values are the same, else with a WARNING and *dup_p set) and is
 *     marked deleted once it has no layer left. */
int dml__edanets_add_clearance(int edaid, const char *constraint_area_name, const char *net_type1,
                               const char *net_type2, const int32_t *lyrids, int num_lyrids, const int32_t *values,
                               int *dup_p)
{
    GEN_ASSERT(L_PTR(values) && num_lyrids >= 0 && (num_lyrids == 0 || L_PTR(lyrids)), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int l = 0; l < num_lyrids; l++) {
        int index = -1, found = 0, same = 0;
        GEN_RAISE(dml__edanets_find_clearance(eda, constraint_area_name, net_type1, net_type2, lyrids[l], &index, 1,
                                              1, &found, values, &same));
        if (!found)
            continue;
        if (!same) {
            char lyr_name[LEN_NAME + 1];
            dml_edanets_copy_out(lyr_name, sizeof lyr_name, VALID_ID(lyrids[l]) ? dml_table[lyrids[l]].name : "");
            gen__log_report("WARNING", "%s <%s, %s, %s, %s> %s", gen__nls_nlst(GEN_NLS_KEY("Net type clearances for")),
                            dml_edanets_star(net_type1), dml_edanets_star(net_type2),
                            dml_edanets_star(constraint_area_name), lyr_name,
                            gen__nls_nlst(GEN_NLS_KEY("multiply defined. Overriding.")));
            if (dup_p)
                *dup_p = 1;
        }
        GEN_RAISE(dml__edanets_clearance_del_lyr(edaid, constraint_area_name, net_type1, net_type2, lyrids[l]));
    }
    GEN_RAISE(dml__edanets_grow((void **)&eda->net_type_clearances, eda->num_net_type_clearances,
                                &eda->alloc_net_type_clearances, sizeof(dml_edanets_clearance_struc), 100));
    dml_edanets_clearance_struc *e = &eda->net_type_clearances[eda->num_net_type_clearances];
    std::memset(e, 0, sizeof *e);
    const char *t1 = net_type1 ? net_type1 : "", *t2 = net_type2 ? net_type2 : "";
    if (std::strcmp(t1, t2) < 0)
        std::swap(t1, t2);
    const char *area = constraint_area_name ? constraint_area_name : "";
    GEN_CHECK(std::strlen(area) <= sizeof e->constraint_area_name - 1);
    GEN_CHECK(std::strlen(t1) <= sizeof e->type1 - 1);
    GEN_CHECK(std::strlen(t2) <= sizeof e->type2 - 1);
    dml_edanets_copy_name(e->constraint_area_name, area);
    dml_edanets_copy_name(e->type1, t1);
    dml_edanets_copy_name(e->type2, t2);
    if (num_lyrids > 0) {
        e->lyrids.ids = (int32_t *)GEN_MALLOC((size_t)num_lyrids * sizeof(int32_t));
        GEN_ASSERT((e->lyrids.ids != NULL), DML_EDA_STATUS_ALLOC);
        std::memcpy(e->lyrids.ids, lyrids, (size_t)num_lyrids * sizeof(int32_t));
        e->lyrids.num = num_lyrids;
    }
    std::memcpy(e->clearances, values, sizeof e->clearances);
    eda->num_net_type_clearances++;
    if (*area)
        eda->has_constr_areas = 1;
    dml_edanets_clearances_changed();
    /* An area index built after reading is kept true: it is rebuilt, so
     * lookups of an area see entries added later. */
    if (eda->net_type_clearances_index)
        GEN_RAISE(dml__edanets_build_clearance_index(edaid));
    return E_OK;
}

/* dml__edanets_clearances_lyr_deleted
 *     A layer of the step was deleted: its id leaves every clearance entry;
 *     an entry left without layers is marked deleted. */
int dml__edanets_clearances_lyr_deleted(int edaid, int lyrid)
{
    GEN_ASSERT((lyrid != NULL_DID), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_net_type_clearances; i++) {
        dml_edanets_clearance_struc *e = &eda->net_type_clearances[i];
        if (e->lyrids.num == 0)
            continue;
        GEN_RAISE(dml__edanets_entry_del_lyrid(lyrid, &e->lyrids));
        if (e->lyrids.num == 0) {
            e->deleted = 1;
            GEN_FREE(e->lyrids.ids);
            e->lyrids.ids = nullptr;
        }
    }
    dml_edanets_clearances_changed();
    return E_OK;
}

/* ---- The constraint-area index ---- */

/* Order of entries in the index: area, type 1, type 2, fewer layers first,
 * then the smaller first layer id. */
static bool dml_edanets_clr_less(const dml_edanets_clearance_struc &a, const dml_edanets_clearance_struc &b)
{
    int c = std::strcmp(a.constraint_area_name, b.constraint_area_name);
    if (c == 0)
        c = std::strcmp(a.type1, b.type1);
    if (c == 0)
        c = std::strcmp(a.type2, b.type2);
    if (c != 0)
        return c < 0;
    if (a.lyrids.num != b.lyrids.num)
        return a.lyrids.num < b.lyrids.num;
    if (a.lyrids.num > 0)
        return a.lyrids.ids[0] < b.lyrids.ids[0];
    return false;
}

/* dml__edanets_build_clearance_index
 *     Sorts the entries (stable: equal keys keep their order) and indexes
 *     them by constraint area. Nothing happens without areas or entries. */
int dml__edanets_build_clearance_index(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (!eda->has_constr_areas || eda->num_net_type_clearances == 0)
        return E_OK;
    int num = eda->num_net_type_clearances;
    std::stable_sort(eda->net_type_clearances, eda->net_type_clearances + num, dml_edanets_clr_less);
    dml_edanets_clearances_changed();
    int num_names = 1;
    for (int i = 1; i < num; i++)
        if (std::strcmp(eda->net_type_clearances[i].constraint_area_name,
                        eda->net_type_clearances[i - 1].constraint_area_name) != 0)
            num_names++;
    if (eda->net_type_clearances_index)
        GEN_FREE(eda->net_type_clearances_index);
    eda->num_constr_areas = 0;
    eda->net_type_clearances_index =
        (dml_edanets_clearance_index_struc *)GEN_CALLOC(num_names + 1, sizeof(dml_edanets_clearance_index_struc));
    GEN_ASSERT((eda->net_type_clearances_index != NULL), DML_EDA_STATUS_ALLOC);
    dml_edanets_clearance_index_struc *index = eda->net_type_clearances_index;
    dml_edanets_copy_name(index[0].constraint_area_name, eda->net_type_clearances[0].constraint_area_name);
    index[0].first = 0;
    int j = 1;
    for (int i = 1; i < num; i++) {
        if (std::strcmp(eda->net_type_clearances[i].constraint_area_name, index[j - 1].constraint_area_name) == 0)
            continue;
        GEN_ASSERT((j < num_names), DML_EDA_STATUS_ARG);
        dml_edanets_copy_name(index[j].constraint_area_name, eda->net_type_clearances[i].constraint_area_name);
        index[j].first = i;
        j++;
    }
    GEN_ASSERT((j == num_names), DML_EDA_STATUS_ARG);
    index[num_names].constraint_area_name[0] = '\0';
    index[num_names].first = num;
    eda->num_constr_areas = num_names;
    return E_OK;
}

/* dml__edanets_has_constraint_areas
 *     Whether some entry, deleted or not, names a constraint area. */
int dml__edanets_has_constraint_areas(int edaid, int *cnsa)
{
    GEN_ASSERT((L_PTR(cnsa)), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    *cnsa = 0;
    for (int i = 0; i < eda->num_net_type_clearances && !*cnsa; i++)
        *cnsa = eda->net_type_clearances[i].constraint_area_name[0] != '\0';
    return E_OK;
}

/* dml__edanets_count_clearances
 *     The number of entries that are not deleted. */
int dml__edanets_count_clearances(int edaid, int *count_p)
{
    GEN_ASSERT(L_PTR(count_p), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    *count_p = 0;
    for (int i = 0; i < eda->num_net_type_clearances; i++)
        *count_p += !eda->net_type_clearances[i].deleted;
    return E_OK;
}
