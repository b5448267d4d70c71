/* dml_edanets_phys.cpp
 *     The physical parameters of net types, the electrical sets (ECSETs) and
 *     the ECSET-per-net entries of an EDA record: reading them from the
 *     key/value dictionaries of the net properties file, printing their
 *     block bodies, adding with the duplicate rules, lookups, and the
 *     per-net index that resolves every net's ECSET. */
#include "dml.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace
{

#define UNRESOLVED_NET EDA_ECSET_NET_UNRESOLVED
#define MODE_BY_NAME 1
#define MODE_BY_NET_NUM 2
#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

const char *const physical_fields[] = {"constr_area", "net_type", "layers", "min_line_width", "min_neck_width",
                                       "max_line_length"};
/* The field index of each row: -1 for the key fields. */
const int physical_field_index[] = {-1, -1, -1, 0, 1, 2};

const char *const ecset_fields[] = {"ecset_name",
                                    "dpair_prim_gap",
                                    "dpair_line_width",
                                    "dpair_neck_gap",
                                    "dpair_neck_width",
                                    "dpair_coupled_tol_min",
                                    "dpair_coupled_tol_pl",
                                    "dpair_minimum_spacing",
                                    "dpair_gather_control",
                                    "dpair_max_uncoupled_len",
                                    "dpair_phase_control",
                                    "dpair_phase_tolerance_min",
                                    "dpair_phase_tolerance_pl"};

/* The row of a key: the first row whose name begins the key, without regard
 * to case; -1 when none. */
template <size_t N> int field_row(const char *const (&rows)[N], const char *key)
{
    for (size_t i = 0; i < N; i++)
        if (strncasecmp(key, rows[i], std::strlen(rows[i])) == 0)
            return (int)i;
    return -1;
}

int eda_of(int edaid, dml_eda_struc **eda_p)
{
    GEN_RAISE(dml__eda_get_eda(edaid, eda_p));
    return E_OK;
}

/* The text of a pair's key or value; NULL when the offset lies outside the
 * name pool. */
const char *pool_text(const dml_eda_struc *eda, int32_t ix)
{
    return EDA_NAME(eda, ix);
}

/* Copies a name; one longer than the field is cut after the report of its
 * condition. */
void copy_cut(char *field, size_t size, const char *value, const char *cond)
{
    if (std::strlen(value) > size - 1)
        gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, __LINE__);
    gen__str_cpy(field, value, (int)size - 1);
}

/* The same for a name read from a block, where "*" means empty. */
void copy_name(char *field, size_t size, const char *value, const char *cond)
{
    if (std::strcmp(value, "*") == 0)
        field[0] = '\0';
    else
        copy_cut(field, size, value, cond);
}

/* A length in units printed in the given units with six decimals. */
std::string len_text(int32_t value, int units)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, dml__edanets_value_to_units(value, units),
                           std::chars_format::fixed, 6);
    *r.ptr = '\0';
    return buf;
}

/* The text of an entry's layers, "*" when it has none. */
int lyrs_text(const dml_edanets_lyrids_struc *lyrids, std::string *text)
{
    std::vector<char> buf((size_t)(lyrids->num + 1) * (LEN_NAME + 1) + DML_EDANETS_LYRS_TEXT_LEN + 2, '\0');
    GEN_RAISE(dml__edanets_lyr_names_text(lyrids->ids, lyrids->num, buf.data()));
    *text = buf.data();
    return E_OK;
}

/* Whether an entry with layers has none that still names an entity. */
bool lyrs_all_gone(const dml_edanets_lyrids_struc *lyrids)
{
    if (lyrids->num <= 0)
        return false;
    for (int i = 0; i < lyrids->num; i++)
        if (VALID_ID(lyrids->ids[i]))
            return false;
    return true;
}

/* The growth of the ECSET arrays: twice the capacity (at most 1,000,000)
 * or the number of nets (at least 100), the larger. */
int ecset_step(const dml_eda_struc *eda, int32_t alloc)
{
    long long twice = std::min(2LL * alloc, 1000000LL);
    long long nets = std::max(eda->num_nets, 100);
    return (int)std::max(twice, nets);
}

int lyr_name(int lyrid, char *name)
{
    name[0] = '\0';
    if (VALID_ID(lyrid))
        GEN_RAISE(dml__data_get_name(lyrid, name));
    return E_OK;
}


/* The value of a pair of dictionary d at k: the key's text (NULL outside
 * the pool) and the value's, which must not be empty. */
int dict_pair(int edaid, const dml_edanets_dict_struc *d, int k, const char **key_p, const char **value_p)
{
    const dml_eda_struc *eda = DML_EDA_REC(edaid);
    *key_p = pool_text(eda, d->pairs[k].key);
    const char *dict_vals = pool_text(eda, d->pairs[k].val);
    GEN_ASSERT(STRLEN(dict_vals) > 0, DML_EDA_STATUS_ARG);
    *value_p = dict_vals;
    return E_OK;
}

} // namespace

/* ---- Physical parameters ---- */

/* dml__edanets_find_physical_params
 *     The last entry that is not deleted, of the same area and net type
 *     (NULL counts as empty), holding on lyrid (for NULL_DID: without
 *     layers). *match_found 0 and *physical_params_index -1 when none. */
int dml__edanets_find_physical_params(const dml_eda_struc *eda, const char *area, const char *type, int lyrid,
                                      int *physical_params_index, int *match_found)
{
    GEN_ASSERT(L_PTR(match_found) && L_PTR(physical_params_index), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    *match_found = 0;
    *physical_params_index = -1;
    const char *a = area ? area : "", *t = type ? type : "";
    for (int i = 0; i < eda->num_net_type_physical_params; i++) {
        const dml_edanets_physical_struc *p = &eda->net_type_physical_params[i];
        if (p->deleted || std::strcmp(p->constraint_area_name, a) != 0 || std::strcmp(p->type, t) != 0)
            continue;
        int match = 0;
        if (lyrid == NULL_DID)
            match = p->lyrids.num == 0;
        else
            GEN_RAISE(dml__edanets_lyrid_in_list(lyrid, p->lyrids.ids, p->lyrids.num, &match));
        if (match) {
            *match_found = 1;
            *physical_params_index = i;
        }
    }
    return E_OK;
}

/* dml__edanets_physical_params_del_lyr
 *     Takes lyrid away from the matching entry; an entry with fewer than two
 *     layers (or, for NULL_DID, the entry without layers) is marked deleted. */
int dml__edanets_physical_params_del_lyr(int edaid, const char *area, const char *type, int lyrid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_physical_params(eda, area, type, lyrid, &index, &found));
    if (!found)
        return E_OK;
    dml_edanets_physical_struc *p = &eda->net_type_physical_params[index];
    if (p->lyrids.num < 2) {
        p->deleted = 1;
        return E_OK;
    }
    for (int i = 0; i < p->lyrids.num; i++)
        if (p->lyrids.ids[i] == lyrid) {
            std::memmove(&p->lyrids.ids[i], &p->lyrids.ids[i + 1],
                         (size_t)(p->lyrids.num - i - 1) * sizeof(p->lyrids.ids[0]));
            p->lyrids.num--;
            break;
        }
    return E_OK;
}

/* dml__edanets_add_physical_params
 *     Adds a physical entry for (area, net_type) on the given layers (none:
 *     every layer). An older entry for the same area, type and layer loses
 *     that layer (without layers: is deleted) after a WARNING; *dup_p, when
 *     given, is set when that happened. */
int dml__edanets_add_physical_params(int edaid, const char *constraint_area_name, const char *net_type,
                                     const int32_t *lyrids, int num_lyrids, const int32_t *params, int *dup_p)
{
    GEN_ASSERT(num_lyrids >= 0 && (num_lyrids == 0 || L_PTR(lyrids)) && L_PTR(params), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    const char *a = constraint_area_name ? constraint_area_name : "", *t = net_type ? net_type : "";
    const char *word = gen__nls_nlst(GEN_NLS_KEY("Net type physical parameters for"));
    const char *again = gen__nls_nlst(GEN_NLS_KEY("multiply defined. Overriding."));
    for (int l = 0; l < num_lyrids; l++) {
        int index = -1, found = 0;
        GEN_RAISE(dml__edanets_find_physical_params(eda, a, t, lyrids[l], &index, &found));
        if (!found)
            continue;
        char name[LEN_NAME + 1];
        GEN_RAISE(lyr_name(lyrids[l], name));
        gen__log_report("WARNING", "%s <%s, %s, %s> %s", word, *t ? t : "*", *a ? a : "*", name, again);
        if (dup_p)
            *dup_p = 1;
        GEN_RAISE(dml__edanets_physical_params_del_lyr(edaid, a, t, lyrids[l]));
    }
    if (num_lyrids == 0) {
        int index = -1, found = 0;
        GEN_RAISE(dml__edanets_find_physical_params(eda, a, t, NULL_DID, &index, &found));
        if (found) {
            gen__log_report("WARNING", "%s <%s, %s> %s", word, *t ? t : "*", *a ? a : "*", again);
            if (dup_p)
                *dup_p = 1;
            GEN_RAISE(dml__edanets_physical_params_del_lyr(edaid, a, t, NULL_DID));
        }
    }
    GEN_RAISE(dml__eda_array_grow((void **)&eda->net_type_physical_params, &eda->num_net_type_physical_params,
                                  &eda->alloc_net_type_physical_params, (int)sizeof(dml_edanets_physical_struc),
                                  100));
    dml_edanets_physical_struc *p = &eda->net_type_physical_params[eda->num_net_type_physical_params];
    copy_cut(p->constraint_area_name, sizeof(p->constraint_area_name), a,
              "STRLEN(constraint_area_name == ((void *)0) ? \"\" : constraint_area_name) <= "
              "(sizeof(curr_net_type_physical_params->constraint_area_name)-1)");
    copy_cut(p->type, sizeof(p->type), t,
              "STRLEN(net_type == ((void *)0) ? \"\" : net_type) <= (sizeof(curr_net_type_physical_params->type)-1)");
    if (num_lyrids > 0) {
        dml_edanets_physical_struc *curr_net_type_physical_params = p;
        curr_net_type_physical_params->lyrids.ids = (int32_t *)GEN_MALLOC(sizeof(int32_t) * (size_t)num_lyrids);
        GEN_ASSERT(curr_net_type_physical_params->lyrids.ids != NULL, DML_EDA_STATUS_ALLOC);
        std::memcpy(p->lyrids.ids, lyrids, sizeof(int32_t) * (size_t)num_lyrids);
        p->lyrids.num = num_lyrids;
    }
    std::memcpy(p->params, params, sizeof(p->params));
    eda->num_net_type_physical_params++;
    return E_OK;
}

/* dml__edanets_read_physical_params
 *     Adds one physical entry per dictionary (the body of one
 *     CNSA_NET_TYPE_PHYSICAL_PARAMS block). An empty value stops the read
 *     with 230001; the entries added before stay. */
int dml__edanets_read_physical_params(int edaid, const dml_edanets_dict_struc *dicts, int num_dicts, int units)
{
    GEN_ASSERT(IS_BETWEEN (0, units, 3), DML_EDA_STATUS_ARG);
    int stpid = NULL_DID;
    GEN_RAISE(dml__edanets_eda_stpid(edaid, &stpid));
    GEN_ASSERT(num_dicts == 0 || L_PTR(dicts), DML_EDA_STATUS_ARG);
    int32_t ids[DML_EDANETS_MAX_TEXT_LYRS];
    for (int d = 0; d < num_dicts; d++) {
        gen__log_progress_rate(d, 100, "net type clearances", num_dicts, nullptr);
        char area[DML_EDANETS_NAME_LEN + 1] = "", type[DML_EDANETS_NAME_LEN + 1] = "";
        int32_t params[EDA_MAX_NET_TYPE_PHYSICAL_PARAMS] = {0, 0, 0};
        int num_ids = 0;
        for (int k = 0; k < dicts[d].num_pairs; k++) {
            const char *key = nullptr, *dict_vals = nullptr;
            GEN_RAISE(dict_pair(edaid, &dicts[d], k, &key, &dict_vals));
            int row = key ? field_row(physical_fields, key) : -1;
            switch (row) {
            case 0:
                copy_name(area, sizeof(area), dict_vals, "STRLEN(dict_vals) <= (sizeof(constr_area)-1)");
                break;
            case 1:
                copy_name(type, sizeof(type), dict_vals, "STRLEN(dict_vals) <= (sizeof(net_type)-1)");
                break;
            case 2:
                GEN_RAISE(dml__edanets_lyr_names_to_ids(stpid, dict_vals, ids, DML_EDANETS_MAX_TEXT_LYRS, &num_ids));
                break;
            case -1:
                gen__log_report("WARNING", "%s <%s>", gen__nls_nlst(GEN_NLS_KEY("Unknown physical parameter")),
                                STREMPTY(key) ? " " : key);
                break;
            default:
                GEN_RAISE(dml__edanets_text_to_value(dict_vals, units, &params[physical_field_index[row]]));
                break;
            }
        }
        GEN_RAISE(dml__edanets_add_physical_params(edaid, area, type, ids, num_ids, params, nullptr));
    }
    return E_OK;
}

/* dml__edanets_print_physical_params
 *     The block body of a physical entry into physical_params_str (emptied
 *     first); the empty text for a deleted entry or one whose layers are
 *     all gone. */
int dml__edanets_print_physical_params(int edaid, int physical_params_index, gen_str_sprintf_struc *physical_params_str,
                                       int units)
{
    GEN_ASSERT(L_PTR(physical_params_str), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN (0, units, 3), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(physical_params_index, eda->num_net_type_physical_params), DML_EDA_STATUS_ARG);
    gen_str_sprintf_struc *text = physical_params_str;
    GEN_RAISE(gen__str_sprintf_reset(text));
    const dml_edanets_physical_struc *p = &eda->net_type_physical_params[physical_params_index];
    if (p->deleted || lyrs_all_gone(&p->lyrids))
        return E_OK;
    std::string lyrs;
    GEN_RAISE(lyrs_text(&p->lyrids, &lyrs));
    GEN_RAISE(gen__str_sprintf(text, "{\n    %s = %s\n    %s = %s\n", "constr_area",
                               p->constraint_area_name[0] ? p->constraint_area_name : "*", "net_type",
                               p->type[0] ? p->type : "*"));
    GEN_RAISE(gen__str_sprintf_big(text, (int)lyrs.size() + 32, "    %s = %s\n", "layers", lyrs.c_str()));
    for (int v = 0; v < EDA_MAX_NET_TYPE_PHYSICAL_PARAMS; v++)
        GEN_RAISE(
            gen__str_sprintf(text, "    %s = %s\n", physical_fields[3 + v], len_text(p->params[v], units).c_str()));
    GEN_RAISE(gen__str_sprintf(text, "}\n"));
    return E_OK;
}

/* dml__edanets_get_physical_param
 *     The parameter physical_param_id (0 minimum line width, 1 minimum neck
 *     width, 2 maximum line length) for (area, type) on lyrid; failing that
 *     the one of the entry of no area and no type on lyrid, *is_default_p
 *     then set; -1 when neither exists. */
int dml__edanets_get_physical_param(int edaid, const char *constraint_area_name, const char *net_type, int lyrid,
                                    int physical_param_id, int32_t *physical_param, int *is_default_p)
{
    GEN_ASSERT(L_PTR(physical_param), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(physical_param_id, EDA_MAX_NET_TYPE_PHYSICAL_PARAMS), DML_EDA_STATUS_ARG);
    *physical_param = -1;
    if (is_default_p)
        *is_default_p = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    if (eda->num_net_type_physical_params == 0)
        return E_OK;
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_physical_params(eda, constraint_area_name, net_type, lyrid, &index, &found));
    if (!found) {
        GEN_RAISE(dml__edanets_find_physical_params(eda, "", "", lyrid, &index, &found));
        if (found && is_default_p)
            *is_default_p = 1;
    }
    if (found)
        *physical_param = eda->net_type_physical_params[index].params[physical_param_id];
    return E_OK;
}

/* dml__edanets_sort_physical_params
 *     Orders the physical entries by area, then net type (byte order);
 *     entries that compare equal keep their order. */
int dml__edanets_sort_physical_params(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    if (eda->num_net_type_physical_params < 2)
        return E_OK;
    std::stable_sort(eda->net_type_physical_params, eda->net_type_physical_params + eda->num_net_type_physical_params,
                     [](const dml_edanets_physical_struc &x, const dml_edanets_physical_struc &y) {
                         int c = std::strcmp(x.constraint_area_name, y.constraint_area_name);
                         return c != 0 ? c < 0 : std::strcmp(x.type, y.type) < 0;
                     });
    return E_OK;
}

/* ---- Electrical sets ---- */

/* dml__edanets_find_ecset
 *     The first ECSET of that name (case-sensitive; NULL counts as empty). */
int dml__edanets_find_ecset(const dml_eda_struc *eda, const char *ecset_name, int *ecset_index, int *match_found)
{
    GEN_ASSERT(L_PTR(match_found) && L_PTR(ecset_index), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    *match_found = 0;
    *ecset_index = -1;
    const char *n = ecset_name ? ecset_name : "";
    for (int i = 0; i < eda->num_net_electrical_params; i++)
        if (std::strcmp(eda->net_electrical_params[i].ecset_name, n) == 0) {
            *match_found = 1;
            *ecset_index = i;
            break;
        }
    return E_OK;
}

/* dml__edanets_add_ecset
 *     Adds an ECSET, or overwrites the one of the same name after an ERROR
 *     (*dup_p, when given, set; the count stays). The ECSET-per-net entries
 *     lose their resolved state (mode 0). */
int dml__edanets_add_ecset(int edaid, const char *ecset_name, const int32_t *electrical_params, int *dup_p)
{
    GEN_ASSERT(!STREMPTY(ecset_name) && L_PTR(electrical_params), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_ecset(eda, ecset_name, &index, &found));
    if (found) {
        gen__log_report("ERROR", "%s <%s> %s", "ECSET", ecset_name,
                        gen__nls_nlst(GEN_NLS_KEY("multiply defined. Overriding.")));
        if (dup_p)
            *dup_p = 1;
    } else {
        int step = ecset_step(eda, eda->alloc_net_electrical_params);
        GEN_RAISE(dml__eda_array_grow((void **)&eda->net_electrical_params, &eda->num_net_electrical_params,
                                      &eda->alloc_net_electrical_params, (int)sizeof(dml_edanets_ecset_struc), step));
        index = eda->num_net_electrical_params++;
    }
    dml_edanets_ecset_struc *curr_ecset = &eda->net_electrical_params[index];
    std::memset(curr_ecset, 0, sizeof(*curr_ecset));
    GEN_CHECK(STRLEN(ecset_name) <= (sizeof(curr_ecset->ecset_name)-1));
    gen__str_cpy(curr_ecset->ecset_name, ecset_name, (int)sizeof(curr_ecset->ecset_name) - 1);
    std::memcpy(curr_ecset->params, electrical_params, sizeof(curr_ecset->params));
    eda->el_params_entries_sort_mode = 0;
    return E_OK;
}

/* dml__edanets_read_ecsets
 *     Adds one ECSET per dictionary (the body of one NET_ELECTRICAL_PARAMS
 *     block). An empty value or a set without a name stops the read with
 *     230001; the sets added before stay. */
int dml__edanets_read_ecsets(int edaid, const dml_edanets_dict_struc *dicts, int num_dicts, int units)
{
    GEN_ASSERT(IS_BETWEEN (0, units, 3), DML_EDA_STATUS_ARG);
    GEN_ASSERT(num_dicts == 0 || L_PTR(dicts), DML_EDA_STATUS_ARG);
    for (int d = 0; d < num_dicts; d++) {
        gen__log_progress_rate(d, 100, "net type clearances", num_dicts, nullptr);
        char name[DML_EDANETS_NAME_LEN + 1] = "";
        int32_t params[EDA_MAX_NET_ELECTRICAL_PARAMS] = {};
        for (int k = 0; k < dicts[d].num_pairs; k++) {
            const char *key = nullptr, *dict_vals = nullptr;
            GEN_RAISE(dict_pair(edaid, &dicts[d], k, &key, &dict_vals));
            int row = key ? field_row(ecset_fields, key) : -1;
            if (row == 0)
                copy_name(name, sizeof(name), dict_vals, "STRLEN(dict_vals) <= (sizeof(ecset_name)-1)");
            else if (row > 0)
                GEN_RAISE(dml__edanets_text_to_value(dict_vals, units, &params[row - 1]));
            else
                gen__log_report("WARNING", "%s <%s>", gen__nls_nlst(GEN_NLS_KEY("Unknown electrical parameter")),
                                STREMPTY(key) ? " " : key);
        }
        GEN_RAISE(dml__edanets_add_ecset(edaid, name, params, nullptr));
    }
    return E_OK;
}

/* dml__edanets_print_ecset
 *     The block body of an ECSET into ecset_str (emptied first). */
int dml__edanets_print_ecset(int edaid, int ecset_index, gen_str_sprintf_struc *ecset_str, int units)
{
    GEN_ASSERT(L_PTR(ecset_str), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN (0, units, 3), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(ecset_index, eda->num_net_electrical_params), DML_EDA_STATUS_ARG);
    GEN_RAISE(gen__str_sprintf_reset(ecset_str));
    const dml_edanets_ecset_struc *e = &eda->net_electrical_params[ecset_index];
    GEN_RAISE(gen__str_sprintf(ecset_str, "{\n    %s = %s\n", "ecset_name", e->ecset_name[0] ? e->ecset_name : "*"));
    for (int v = 0; v < EDA_MAX_NET_ELECTRICAL_PARAMS; v++)
        GEN_RAISE(gen__str_sprintf(ecset_str, "    %s = %s\n", ecset_fields[1 + v], len_text(e->params[v], units).c_str()));
    GEN_RAISE(gen__str_sprintf(ecset_str, "}\n"));
    return E_OK;
}

/* ---- ECSET-per-net entries ---- */

/* dml__edanets_find_ecset_entry
 *     The first entry of that net name (case-sensitive); the empty name (or
 *     NULL) finds the default entry. */
int dml__edanets_find_ecset_entry(const dml_eda_struc *eda, const char *net_name, int *entry_index, int *match_found)
{
    GEN_ASSERT(L_PTR(match_found) && L_PTR(entry_index), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    *match_found = 0;
    *entry_index = -1;
    const char *n = net_name ? net_name : "";
    for (int i = 0; i < eda->num_net_electrical_params_entries; i++)
        if (std::strcmp(eda->net_electrical_params_entries[i].net_name, n) == 0) {
            *match_found = 1;
            *entry_index = i;
            break;
        }
    return E_OK;
}

/* dml__edanets_find_ecset_entry_of_net
 *     The entry of a net number (-1: the default entry). While the entries
 *     are ordered by net number (mode 2) the scan runs from the last one and
 *     gives up below the number sought. */
int dml__edanets_find_ecset_entry_of_net(const dml_eda_struc *eda, int net_num, int *entry_index, int *match_found)
{
    GEN_ASSERT(L_PTR(match_found) && L_PTR(entry_index), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    *match_found = 0;
    *entry_index = -1;
    const dml_edanets_ecset_entry_struc *entries = eda->net_electrical_params_entries;
    int num = eda->num_net_electrical_params_entries;
    if (eda->el_params_entries_sort_mode == MODE_BY_NET_NUM) {
        for (int i = num - 1; i >= 0 && entries[i].net_num >= net_num; i--)
            if (entries[i].net_num == net_num) {
                *match_found = 1;
                *entry_index = i;
                break;
            }
        return E_OK;
    }
    for (int i = 0; i < num; i++)
        if (entries[i].net_num == net_num) {
            *match_found = 1;
            *entry_index = i;
            break;
        }
    return E_OK;
}

/* dml__edanets_add_ecset_entry
 *     Adds the entry of a net (the empty name: the default entry) naming an
 *     ECSET, or overwrites the entry of the same net after a WARNING; a
 *     repeated entry without an ECSET name leaves one that names an ECSET
 *     alone. *dup_p, when given, is set when the net had an entry. The
 *     entries lose their resolved state (mode 0). */
int dml__edanets_add_ecset_entry(int edaid, const char *net_name, const char *ecset_name, int *dup_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    const char *n = net_name ? net_name : "", *e = ecset_name ? ecset_name : "";
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_ecset_entry(eda, n, &index, &found));
    if (found) {
        if (dup_p)
            *dup_p = 1;
        if (!*e && eda->net_electrical_params_entries[index].ecset_name[0])
            return E_OK;
        gen__log_report("WARNING", "%s <%s> %s", gen__nls_nlst(GEN_NLS_KEY("ECSET for net")), n,
                        gen__nls_nlst(GEN_NLS_KEY("multiply defined. Overriding.")));
    } else {
        int step = ecset_step(eda, eda->alloc_net_electrical_params_entries);
        GEN_RAISE(dml__eda_array_grow((void **)&eda->net_electrical_params_entries,
                                      &eda->num_net_electrical_params_entries,
                                      &eda->alloc_net_electrical_params_entries,
                                      (int)sizeof(dml_edanets_ecset_entry_struc), step));
        index = eda->num_net_electrical_params_entries++;
    }
    dml_edanets_ecset_entry_struc *curr_entry = &eda->net_electrical_params_entries[index];
    copy_cut(curr_entry->net_name, sizeof(curr_entry->net_name), n,
              "STRLEN(net_name == ((void *)0) ? \"\" : net_name) <= (sizeof(curr_entry->net_name)-1)");
    copy_cut(curr_entry->ecset_name, sizeof(curr_entry->ecset_name), e,
              "STRLEN(ecset_name == ((void *)0) ? \"\" : ecset_name) <= (sizeof(curr_entry->ecset_name)-1)");
    curr_entry->net_num = *n ? UNRESOLVED_NET : -1;
    curr_entry->ecset_num = -1;
    eda->el_params_entries_sort_mode = 0;
    return E_OK;
}

/* dml__edanets_read_ecset_entries
 *     Adds one entry per dictionary (the body of one NET_ECSET_ENTRY block).
 *     An empty value stops the read with 230001. */
int dml__edanets_read_ecset_entries(int edaid, const dml_edanets_dict_struc *dicts, int num_dicts)
{
    GEN_ASSERT(num_dicts == 0 || L_PTR(dicts), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_EDA(edaid), DML_EDA_STATUS_ARG);
    for (int d = 0; d < num_dicts; d++) {
        gen__log_progress_rate(d, 100, "net type clearances", num_dicts, nullptr);
        char net[DML_EDANETS_NAME_LEN + 1] = "", ecset[DML_EDANETS_NAME_LEN + 1] = "";
        for (int k = 0; k < dicts[d].num_pairs; k++) {
            const char *key = nullptr, *dict_vals = nullptr;
            GEN_RAISE(dict_pair(edaid, &dicts[d], k, &key, &dict_vals));
            if (key && strncasecmp(key, "net_name", 8) == 0)
                copy_name(net, sizeof(net), dict_vals, "STRLEN(dict_vals) <= (sizeof(net_name)-1)");
            else if (key && strncasecmp(key, "ecset_name", 10) == 0)
                copy_name(ecset, sizeof(ecset), dict_vals, "STRLEN(dict_vals) <= (sizeof(ecset_name)-1)");
            else
                gen__log_report("WARNING", "%s <%s>", gen__nls_nlst(GEN_NLS_KEY("Unknown keyword in ecset entry")),
                                STREMPTY(key) ? " " : key);
        }
        GEN_RAISE(dml__edanets_add_ecset_entry(edaid, net, ecset, nullptr));
    }
    return E_OK;
}

/* dml__edanets_print_ecset_entry
 *     The block body of an entry into ecset_entry_str (emptied first). */
int dml__edanets_print_ecset_entry(int edaid, int ecset_entry_index, gen_str_sprintf_struc *ecset_entry_str)
{
    GEN_ASSERT(L_PTR(ecset_entry_str), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(ecset_entry_index, eda->num_net_electrical_params_entries), DML_EDA_STATUS_ARG);
    GEN_RAISE(gen__str_sprintf_reset(ecset_entry_str));
    const dml_edanets_ecset_entry_struc *e = &eda->net_electrical_params_entries[ecset_entry_index];
    GEN_RAISE(gen__str_sprintf(ecset_entry_str, "{\n    %s = %s\n    %s = %s\n}\n", "net_name",
                               e->net_name[0] ? e->net_name : "*", "ecset_name",
                               e->ecset_name[0] ? e->ecset_name : "*"));
    return E_OK;
}

/* dml__edanets_build_ecset_index
 *     Resolves every entry to its net and ECSET and orders the entries: by
 *     net name when some ECSET is unknown (mode 1), by net number when only
 *     nets are unknown (mode 2, the default entry first), by net name with
 *     the per-net index of ECSET numbers when everything resolves (mode 3;
 *     a net without an entry gets the default entry's ECSET or -1). Entries
 *     with equal keys keep their order. */
int dml__edanets_build_ecset_index(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    int num = eda->num_net_electrical_params_entries;
    if (num == 0)
        return E_OK;
    dml_edanets_ecset_entry_struc *entries = eda->net_electrical_params_entries;
    for (int j = 0; j < eda->num_nets; j++) {
        const char *name = EDA_NAME(eda, eda->nets[j].name_ix);
        if (STREMPTY(name))
            continue;
        for (int i = 0; i < num; i++)
            if (std::strcmp(entries[i].net_name, name) == 0) {
                entries[i].net_num = j;
                break;
            }
    }
    bool broken = false;
    int defaults = 0;
    for (int i = 0; i < num; i++) {
        bool named = entries[i].net_name[0] != '\0';
        if (named == (entries[i].net_num == -1))
            broken = true;
        defaults += !named && entries[i].net_num == -1;
    }
    if (broken || defaults > 1)
        for (int i = 0; i < num; i++)
            if (!entries[i].net_name[0] || entries[i].net_num == -1)
                entries[i].net_num = UNRESOLVED_NET;
    eda->el_params_entries_sort_mode = 0;
    int def_index = -1, has_default = 0;
    GEN_RAISE(dml__edanets_find_ecset_entry_of_net(eda, -1, &def_index, &has_default));
    bool unknown_net = false, unknown_ecset = false;
    for (int i = 0; i < num; i++) {
        int index = -1, found = 0;
        GEN_RAISE(dml__edanets_find_ecset(eda, entries[i].ecset_name, &index, &found));
        entries[i].ecset_num = found ? index : -1;
        unknown_ecset = unknown_ecset || !found;
        unknown_net = unknown_net || entries[i].net_num == UNRESOLVED_NET;
    }
    int def_ecset = has_default ? entries[def_index].ecset_num : -1;
    /* an index of an earlier resolving is stale from here on */
    if (eda->net_electrical_params_index)
        GEN_FREE(eda->net_electrical_params_index);
    eda->net_electrical_params_index = nullptr;
    auto by_name = [](const dml_edanets_ecset_entry_struc &x, const dml_edanets_ecset_entry_struc &y) {
        return std::strcmp(x.net_name, y.net_name) < 0;
    };
    if (unknown_ecset) {
        std::stable_sort(entries, entries + num, by_name);
        eda->el_params_entries_sort_mode = MODE_BY_NAME;
        return E_OK;
    }
    if (unknown_net) {
        std::stable_sort(entries, entries + num,
                         [](const dml_edanets_ecset_entry_struc &x, const dml_edanets_ecset_entry_struc &y) {
                             return x.net_num < y.net_num;
                         });
        eda->el_params_entries_sort_mode = MODE_BY_NET_NUM;
        return E_OK;
    }
    std::stable_sort(entries, entries + num, by_name);
    if (eda->num_nets > 0) {
        eda->net_electrical_params_index = (int32_t *)GEN_MALLOC(sizeof(int32_t) * (size_t)eda->num_nets);
        GEN_ASSERT(eda->net_electrical_params_index != NULL, DML_EDA_STATUS_ALLOC);
    }
    for (int j = 0; j < eda->num_nets; j++)
        eda->net_electrical_params_index[j] = def_ecset;
    for (int i = 0; i < num; i++)
        if (entries[i].net_num >= 0 && entries[i].net_num < eda->num_nets)
            eda->net_electrical_params_index[entries[i].net_num] = entries[i].ecset_num;
    eda->el_params_entries_sort_mode = MODE_INDEX_EXISTS;
    return E_OK;
}

/* dml__edanets_ecset_of_entry
 *     The ECSET an entry names: by its resolved number when in range, else
 *     by its name; NULL when there is none. */
int dml__edanets_ecset_of_entry(const dml_eda_struc *eda, const dml_edanets_ecset_entry_struc *entry,
                                const dml_edanets_ecset_struc **ecset)
{
    GEN_ASSERT(L_PTR(entry) && L_PTR(ecset), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    *ecset = nullptr;
    if (IS_BOUNDED(entry->ecset_num, eda->num_net_electrical_params)) {
        *ecset = &eda->net_electrical_params[entry->ecset_num];
        return E_OK;
    }
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_ecset(eda, entry->ecset_name, &index, &found));
    if (found)
        *ecset = &eda->net_electrical_params[index];
    return E_OK;
}

/* The value id of the ECSET of entry index; left alone when it has none. */
static int entry_value(const dml_eda_struc *eda, int index, int id, int32_t *value_p)
{
    const dml_edanets_ecset_struc *ecset = nullptr;
    GEN_RAISE(dml__edanets_ecset_of_entry(eda, &eda->net_electrical_params_entries[index], &ecset));
    if (ecset)
        *value_p = ecset->params[id];
    return E_OK;
}

/* dml__edanets_get_net_electrical_param
 *     The value electrical_param_id (0..11) of the ECSET of a net given by
 *     name, through the net's entry or the default entry (*is_default_p then
 *     set); -1 when none. */
int dml__edanets_get_net_electrical_param(int edaid, const char *net_name, int electrical_param_id,
                                          int32_t *electrical_param, int *is_default_p)
{
    GEN_ASSERT(L_PTR(electrical_param), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(electrical_param_id, EDA_MAX_NET_ELECTRICAL_PARAMS), DML_EDA_STATUS_ARG);
    *electrical_param = -1;
    if (is_default_p)
        *is_default_p = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    if (eda->num_net_electrical_params_entries == 0)
        return E_OK;
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_ecset_entry(eda, net_name, &index, &found));
    if (!found) {
        if (eda->el_params_entries_sort_mode == MODE_BY_NAME) {
            found = eda->net_electrical_params_entries[0].net_name[0] == '\0';
            index = found ? 0 : -1;
        } else {
            GEN_RAISE(dml__edanets_find_ecset_entry(eda, "", &index, &found));
        }
    }
    if (!found)
        return E_OK;
    if (is_default_p)
        *is_default_p = eda->net_electrical_params_entries[index].net_name[0] == '\0';
    GEN_RAISE(entry_value(eda, index, electrical_param_id, electrical_param));
    return E_OK;
}

/* dml__edanets_get_net_num_electrical_param
 *     The same for a net given by number; with the per-net index in place
 *     (mode 3) one access answers. */
int dml__edanets_get_net_num_electrical_param(int edaid, int net_num, int electrical_param_id,
                                              int32_t *electrical_param, int *is_default_p)
{
    GEN_ASSERT(L_PTR(electrical_param), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(electrical_param_id, EDA_MAX_NET_ELECTRICAL_PARAMS), DML_EDA_STATUS_ARG);
    *electrical_param = -1;
    if (is_default_p)
        *is_default_p = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(eda_of(edaid, &eda));
    if (eda->num_net_electrical_params_entries == 0)
        return E_OK;
    if (eda->el_params_entries_sort_mode == MODE_INDEX_EXISTS && eda->net_electrical_params_index &&
        IS_BOUNDED(net_num, eda->num_nets)) {
        int e = eda->net_electrical_params_index[net_num];
        if (e < eda->num_net_electrical_params) {
            if (e >= 0)
                *electrical_param = eda->net_electrical_params[e].params[electrical_param_id];
            return E_OK;
        }
    }
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_ecset_entry_of_net(eda, net_num, &index, &found));
    if (!found) {
        if (eda->el_params_entries_sort_mode == MODE_BY_NET_NUM) {
            found = eda->net_electrical_params_entries[0].net_num == -1;
            index = found ? 0 : -1;
        } else {
            GEN_RAISE(dml__edanets_find_ecset_entry_of_net(eda, -1, &index, &found));
        }
    }
    if (!found)
        return E_OK;
    if (is_default_p)
        *is_default_p = eda->net_electrical_params_entries[index].net_num == -1;
    GEN_RAISE(entry_value(eda, index, electrical_param_id, electrical_param));
    return E_OK;
}
