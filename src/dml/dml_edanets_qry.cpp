/* dml_edanets_qry.cpp
 *     Clearance queries on the net-type clearance table of an EDA: object
 *     kinds to clearance kinds, the value of a kind for two net types on a
 *     layer (through a one-query memo with constraint areas, a per-layer
 *     cache of net-type pairs without), the largest clearances, and setting
 *     values for a net-type pair on a layer. */
#include "dml.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

/* The object pair of each pair kind: Mentor rows 0 .. 9, Cadence 10 .. 45. */
struct dml_edanets_pair_struc {
    int obj_a, obj_b, kind;
};
static const dml_edanets_pair_struc dml_edanets_pairs[EDA_CLEARANCE_NUM_PAIR_KINDS] = {
    {1, 1, 100},
    {1, 2, 101},
    {1, 4, 102},
    {1, 16, 103},
    {2, 2, 104},
    {2, 4, 105},
    {2, 16, 106},
    {4, 4, 107},
    {4, 16, 108},
    {16, 16, 109},
    {32, 32, 110},
    {32, 2048, 111},
    {32, 64, 112},
    {32, 4096, 113},
    {32, 512, 114},
    {32, 1024, 115},
    {32, 128, 116},
    {32, 256, 117},
    {2048, 2048, 118},
    {2048, 64, 119},
    {2048, 4096, 120},
    {2048, 512, 121},
    {2048, 1024, 122},
    {2048, 128, 123},
    {2048, 256, 124},
    {4096, 64, 125},
    {4096, 4096, 126},
    {4096, 512, 127},
    {4096, 1024, 128},
    {4096, 128, 129},
    {4096, 256, 130},
    {64, 64, 131},
    {64, 512, 132},
    {64, 1024, 133},
    {64, 128, 134},
    {64, 256, 135},
    {512, 512, 136},
    {512, 1024, 137},
    {512, 128, 138},
    {512, 256, 139},
    {1024, 1024, 140},
    {1024, 128, 141},
    {1024, 256, 142},
    {128, 128, 143},
    {128, 256, 144},
    {256, 256, 145},};
#define DML_EDANETS_NUM_MENTOR_PAIRS 10

/* The cache of one EDA and one layer: for each pair of net types (position
 * n of net_type_names standing for an empty type) the entry that holds on
 * the layer, and the entry without layers. */
static struct {
    int edaid, lyrid;
    uint8_t valid;
    std::vector<std::string> *net_type_names;
    int num_names;
    int32_t *indexed_array;
    int32_t *null_lyrid_indexed_array;
} clearances_info = {NULL_DID, NULL_DID, 0, nullptr, 0, nullptr, nullptr};

/* The memo of the last query with constraint areas. */
static struct {
    int edaid, lyrid;
    char area[DML_EDANETS_NAME_LEN + 1];
    char type1[DML_EDANETS_NAME_LEN + 1];
    char type2[DML_EDANETS_NAME_LEN + 1];
    int index;
    uint8_t is_default;
    uint8_t valid;
} clearance_memo;

/* dml__edanets_clearances_info_free
 *     Drops the cache. */
int dml__edanets_clearances_info_free(void)
{
    delete clearances_info.net_type_names;
    clearances_info.net_type_names = nullptr;
    clearances_info.num_names = 0;
    if (clearances_info.indexed_array)
        GEN_FREE(clearances_info.indexed_array);
    if (clearances_info.null_lyrid_indexed_array)
        GEN_FREE(clearances_info.null_lyrid_indexed_array);
    clearances_info.indexed_array = clearances_info.null_lyrid_indexed_array = nullptr;
    clearances_info.valid = 0;
    clearances_info.edaid = clearances_info.lyrid = NULL_DID;
    return E_OK;
}

/* dml__edanets_reset_clearance_memo
 *     Makes the memo of the last query invalid. */
int dml__edanets_reset_clearance_memo(void)
{
    clearance_memo.valid = 0;
    return E_OK;
}

/* The position of a net type among the cache's names: n for an empty type,
 * -1 for a type no entry names. */
static int dml_edanets_name_pos(const char *type)
{
    int n = clearances_info.num_names;
    if (!type || !*type)
        return n;
    const std::vector<std::string> &names = *clearances_info.net_type_names;
    auto it = std::lower_bound(names.begin(), names.end(), type,
                               [](const std::string &a, const char *b) { return std::strcmp(a.c_str(), b) < 0; });
    if (it == names.end() || std::strcmp(it->c_str(), type) != 0)
        return -1;
    return (int)(it - names.begin());
}

/* The cell of a pair of net types (type1 not below type2), -1 for none. */
static int dml_edanets_cell(const char *type1, const char *type2)
{
    int p1 = dml_edanets_name_pos(type1), p2 = dml_edanets_name_pos(type2);
    if (p1 < 0 || p2 < 0)
        return -1;
    return p2 + p1 * (clearances_info.num_names + 1);
}

/* dml__edanets_clearances_info_build
 *     Builds the cache for an EDA and a layer (NULL_DID: entries without
 *     layers only). A failed allocation leaves it invalid. */
int dml__edanets_clearances_info_build(int edaid, int lyrid)
{
    dml__edanets_clearances_info_free();
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    clearances_info.net_type_names = new std::vector<std::string>();
    std::vector<std::string> &names = *clearances_info.net_type_names;
    for (int i = 0; i < eda->num_net_type_clearances; i++) {
        const dml_edanets_clearance_struc *e = &eda->net_type_clearances[i];
        if (e->deleted)
            continue;
        for (const char *t : {e->type1, e->type2}) {
            if (!*t)
                continue;
            auto it = std::lower_bound(names.begin(), names.end(), t, [](const std::string &a, const char *b) {
                return std::strcmp(a.c_str(), b) < 0;
            });
            if (it == names.end() || std::strcmp(it->c_str(), t) != 0)
                names.insert(it, t);
        }
    }
    int n = (int)names.size();
    clearances_info.num_names = n;
    int64_t cells = (int64_t)(n + 1) * (n + 1);
    if (!GEN_CHECK(cells * (int64_t)sizeof(int32_t) < INT32_MAX)) {
        dml__edanets_clearances_info_free();
        return DML_EDA_STATUS_ALLOC;
    }
    clearances_info.indexed_array = (int32_t *)GEN_MALLOC(cells * sizeof(int32_t));
    clearances_info.null_lyrid_indexed_array = (int32_t *)GEN_MALLOC(cells * sizeof(int32_t));
    if (!GEN_CHECK((clearances_info.indexed_array != NULL)) ||
        !GEN_CHECK((clearances_info.null_lyrid_indexed_array != NULL))) {
        dml__edanets_clearances_info_free();
        return DML_EDA_STATUS_ALLOC;
    }
    std::fill(clearances_info.indexed_array, clearances_info.indexed_array + cells, -1);
    std::fill(clearances_info.null_lyrid_indexed_array, clearances_info.null_lyrid_indexed_array + cells, -1);
    for (int i = 0; i < eda->num_net_type_clearances; i++) {
        const dml_edanets_clearance_struc *e = &eda->net_type_clearances[i];
        if (e->deleted)
            continue;
        int index_in_array = dml_edanets_cell(e->type1, e->type2);
        if (!GEN_CHECK((index_in_array >= 0))) {
            dml__edanets_clearances_info_free();
            return DML_EDA_STATUS_ARG;
        }
        if (e->lyrids.num == 0) {
            clearances_info.null_lyrid_indexed_array[index_in_array] = i;
            if (clearances_info.indexed_array[index_in_array] == -1)
                clearances_info.indexed_array[index_in_array] = i;
            continue;
        }
        int on_lyr = 0;
        if (lyrid != NULL_DID)
            GEN_RAISE(dml__edanets_lyrid_in_list(lyrid, e->lyrids.ids, e->lyrids.num, &on_lyr));
        if (on_lyr)
            clearances_info.indexed_array[index_in_array] = i;
    }
    clearances_info.edaid = edaid;
    clearances_info.lyrid = lyrid;
    clearances_info.valid = 1;
    return E_OK;
}

/* One probe of the cache: the entry's value of the id, -1 for no entry. */
static int32_t dml_edanets_probe(const dml_eda_struc *eda, const char *type1, const char *type2, int lyrid, int id)
{
    int cell = dml_edanets_cell(type1, type2);
    if (cell < 0)
        return -1;
    int entry = lyrid == NULL_DID ? clearances_info.null_lyrid_indexed_array[cell] : clearances_info.indexed_array[cell];
    if (entry < 0 || entry >= eda->num_net_type_clearances)
        return -1;
    return eda->net_type_clearances[entry].clearances[id];
}

/* dml__edanets_get_clearance_cached
 *     The clearance of id for two net types on a layer, through the cache:
 *     the pair; then each type alone (the larger wins), or no types when
 *     type 2 is empty; then no types. -1 when nothing gives a value. The
 *     area takes no part (for EDAs without constraint areas). */
int dml__edanets_get_clearance_cached(int edaid, const char *constraint_area_name, const char *net_type1,
                                      const char *net_type2, int lyrid, int net_type_clearance_id, int32_t *value_p)
{
    (void)constraint_area_name;
    GEN_ASSERT(L_PTR(value_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT((IS_BOUNDED(net_type_clearance_id, EDA_MAX_NET_TYPE_CLEARANCES)), DML_EDA_STATUS_ARG);
    *value_p = -1;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->num_net_type_clearances == 0)
        return E_OK;
    if (!clearances_info.valid || clearances_info.edaid != edaid || clearances_info.lyrid != lyrid) {
        int status = dml__edanets_clearances_info_build(edaid, lyrid);
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
    }
    const char *t1 = net_type1 ? net_type1 : "", *t2 = net_type2 ? net_type2 : "";
    if (*t1 && *t2 && std::strcmp(t1, t2) < 0)
        std::swap(t1, t2);
    int id = net_type_clearance_id;
    int32_t v = dml_edanets_probe(eda, t1, t2, lyrid, id);
    if (v < 0) {
        if (*t2) {
            int32_t va = dml_edanets_probe(eda, t1, "", lyrid, id);
            int32_t vb = dml_edanets_probe(eda, t2, "", lyrid, id);
            v = std::max(va, vb);
        } else
            v = dml_edanets_probe(eda, "", "", lyrid, id);
    }
    if (v < 0)
        v = dml_edanets_probe(eda, "", "", lyrid, id);
    *value_p = v;
    return E_OK;
}

/* Copies a text into a memo field (cut to its size). */
static void dml_edanets_memo_copy(char *field, const char *text)
{
    std::snprintf(field, DML_EDANETS_NAME_LEN + 1, "%s", text ? text : "");
}

/* dml__edanets_get_clearance
 *     The clearance of a kind (code 100 .. 162) for two net types in an area
 *     on a layer; -1 when none. With constraint areas only an exact entry of
 *     the area and types is used, else the default entry (no area, no types)
 *     answers and *is_default_p is set. */
int dml__edanets_get_clearance(int edaid, const char *constraint_area_name, const char *net_type1,
                               const char *net_type2, int lyrid, int clearance_type, int32_t *value_p,
                               int *is_default_p)
{
    GEN_ASSERT(L_PTR(value_p), DML_EDA_STATUS_ARG);
    if (is_default_p)
        *is_default_p = 0;
    *value_p = -1;
    if (clearance_type < EDA_CLEARANCE_TYPE_VIA2VIA || clearance_type > EDA_CLEARANCE_TYPE_DPAIR_SEPARATION_SEC) {
        /* Reported to the log only. */
        gen__log_echo_off();
        gen__log_report("INTERNAL", "(clearance kind %d) at %s %d\n", clearance_type, __FILE__, __LINE__);
        gen__log_echo_on();
        return E_OK;
    }
    int id = clearance_type - EDA_CLEARANCE_TYPE_VIA2VIA;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (!eda->has_constr_areas) {
        GEN_RAISE(dml__edanets_get_clearance_cached(edaid, constraint_area_name, net_type1, net_type2, lyrid, id,
                                                    value_p));
        return E_OK;
    }
    const char *area = constraint_area_name ? constraint_area_name : "";
    const char *t1 = net_type1 ? net_type1 : "", *t2 = net_type2 ? net_type2 : "";
    if (clearance_memo.valid && clearance_memo.edaid == edaid && clearance_memo.lyrid == lyrid &&
        std::strncmp(clearance_memo.area, area, DML_EDANETS_NAME_LEN) == 0 &&
        ((std::strncmp(clearance_memo.type1, t1, DML_EDANETS_NAME_LEN) == 0 &&
          std::strncmp(clearance_memo.type2, t2, DML_EDANETS_NAME_LEN) == 0) ||
         (std::strncmp(clearance_memo.type1, t2, DML_EDANETS_NAME_LEN) == 0 &&
          std::strncmp(clearance_memo.type2, t1, DML_EDANETS_NAME_LEN) == 0))) {
        if (clearance_memo.index >= 0 && clearance_memo.index < eda->num_net_type_clearances)
            *value_p = eda->net_type_clearances[clearance_memo.index].clearances[id];
        if (is_default_p)
            *is_default_p = clearance_memo.is_default;
        return E_OK;
    }
    clearance_memo.valid = 0;
    int index = -1, found = 0, is_default = 0;
    GEN_RAISE(dml__edanets_find_clearance(eda, area, t1, t2, lyrid, &index, 0, 0, &found, nullptr, nullptr));
    if (!found) {
        GEN_RAISE(dml__edanets_find_clearance(eda, "", "", "", lyrid, &index, 0, 0, &found, nullptr, nullptr));
        is_default = index >= 0;
    }
    if (index >= 0)
        *value_p = eda->net_type_clearances[index].clearances[id];
    if (is_default_p)
        *is_default_p = is_default;
    clearance_memo.edaid = edaid;
    clearance_memo.lyrid = lyrid;
    dml_edanets_memo_copy(clearance_memo.area, area);
    dml_edanets_memo_copy(clearance_memo.type1, t1);
    dml_edanets_memo_copy(clearance_memo.type2, t2);
    clearance_memo.index = index;
    clearance_memo.is_default = (uint8_t)is_default;
    clearance_memo.valid = 1;
    return E_OK;
}

/* dml__edanets_clearance_type_of_kinds
 *     The clearance kind of a pair of objects, 99 when the pair has none.
 *     Objects of the two families do not mix (230001). */
int dml__edanets_clearance_type_of_kinds(int obj_a, int obj_b, int *clearance_type)
{
    GEN_ASSERT((L_PTR(clearance_type)), DML_EDA_STATUS_ARG);
    *clearance_type = EDA_CLEARANCE_TYPE_NONE;
    int from = 0, to = DML_EDANETS_NUM_MENTOR_PAIRS;
    if (obj_a > EDA_CLEARANCE_OBJ_PLANE || obj_b > EDA_CLEARANCE_OBJ_PLANE) {
        GEN_ASSERT(obj_a >= EDA_CLEARANCE_OBJ_BB_VIA && obj_b >= EDA_CLEARANCE_OBJ_BB_VIA, DML_EDA_STATUS_ARG);
        from = DML_EDANETS_NUM_MENTOR_PAIRS;
        to = EDA_CLEARANCE_NUM_PAIR_KINDS;
    }
    for (int r = from; r < to; r++) {
        const dml_edanets_pair_struc &p = dml_edanets_pairs[r];
        if ((p.obj_a == obj_a && p.obj_b == obj_b) || (p.obj_a == obj_b && p.obj_b == obj_a)) {
            *clearance_type = p.kind;
            break;
        }
    }
    return E_OK;
}

/* dml__edanets_clearance_types_of_kind
 *     Every pair kind whose pair contains the object, in table order. */
int dml__edanets_clearance_types_of_kind(int obj, int *clearance_types, int *types_num)
{
    GEN_ASSERT((L_PTR(clearance_types)), DML_EDA_STATUS_ARG);
    GEN_ASSERT((L_PTR(types_num)), DML_EDA_STATUS_ARG);
    *types_num = 0;
    for (const dml_edanets_pair_struc &p : dml_edanets_pairs)
        if (p.obj_a == obj || p.obj_b == obj)
            clearance_types[(*types_num)++] = p.kind;
    return E_OK;
}

/* dml__edanets_clearance_families
 *     Which families of kinds the entries use: per entry the first id with a
 *     positive value decides (below 10 Mentor, else Cadence). */
int dml__edanets_clearance_families(int edaid, int *mentor_type, int *cadence_type)
{
    GEN_ASSERT((L_PTR(mentor_type) && L_PTR(cadence_type)), DML_EDA_STATUS_ARG);
    *mentor_type = *cadence_type = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_net_type_clearances && !(*mentor_type && *cadence_type); i++) {
        const int32_t *v = eda->net_type_clearances[i].clearances;
        for (int id = 0; id < EDA_MAX_NET_TYPE_CLEARANCES; id++) {
            if (v[id] <= 0)
                continue;
            if (id < DML_EDANETS_NUM_MENTOR_PAIRS)
                *mentor_type = 1;
            else
                *cadence_type = 1;
            break;
        }
    }
    return E_OK;
}

/* dml__edanets_max_clearance
 *     The largest pair-kind clearance of the families in use; 0 when none. */
int dml__edanets_max_clearance(int edaid, int32_t *max_clearance)
{
    GEN_ASSERT((L_PTR(max_clearance)), DML_EDA_STATUS_ARG);
    *max_clearance = 0;
    int mentor = 0, cadence = 0;
    GEN_RAISE(dml__edanets_clearance_families(edaid, &mentor, &cadence));
    if (!mentor && !cadence)
        return E_OK;
    int from = mentor ? 0 : DML_EDANETS_NUM_MENTOR_PAIRS;
    int to = cadence ? EDA_CLEARANCE_NUM_PAIR_KINDS : DML_EDANETS_NUM_MENTOR_PAIRS;
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    for (int i = 0; i < eda->num_net_type_clearances; i++)
        for (int id = from; id < to; id++)
            *max_clearance = std::max(*max_clearance, eda->net_type_clearances[i].clearances[id]);
    return E_OK;
}

/* dml__edanets_max_kind_clearance
 *     The largest clearance of the kinds of one object (0: all pair kinds)
 *     in the first entry of the area that names the net type and holds on
 *     the layer (NULL_DID: has no layers); -1 when there is none. */
int dml__edanets_max_kind_clearance(int edaid, const char *constraint_area_name, const char *net_type, int lyrid,
                                    int obj, int32_t *value_p)
{
    GEN_ASSERT(L_PTR(value_p), DML_EDA_STATUS_ARG);
    *value_p = -1;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->num_net_type_clearances == 0)
        return E_OK;
    int kinds[EDA_CLEARANCE_NUM_PAIR_KINDS], num_kinds = 0;
    if (obj == 0)
        for (int k = 0; k < EDA_CLEARANCE_NUM_PAIR_KINDS; k++)
            kinds[num_kinds++] = EDA_CLEARANCE_TYPE_VIA2VIA + k;
    else
        GEN_RAISE(dml__edanets_clearance_types_of_kind(obj, kinds, &num_kinds));
    const char *area = constraint_area_name ? constraint_area_name : "";
    const char *type = net_type ? net_type : "";
    for (int i = 0; i < eda->num_net_type_clearances; i++) {
        const dml_edanets_clearance_struc *e = &eda->net_type_clearances[i];
        if (e->deleted || std::strcmp(e->constraint_area_name, area) != 0 ||
            (std::strcmp(e->type1, type) != 0 && std::strcmp(e->type2, type) != 0))
            continue;
        int holds = 0;
        if (lyrid == NULL_DID)
            holds = e->lyrids.num == 0;
        else
            GEN_RAISE(dml__edanets_lyrid_in_list(lyrid, e->lyrids.ids, e->lyrids.num, &holds));
        if (!holds)
            continue;
        for (int k = 0; k < num_kinds; k++)
            if (kinds[k] >= EDA_CLEARANCE_TYPE_VIA2VIA && kinds[k] <= EDA_CLEARANCE_TYPE_DPAIR_SEPARATION_SEC)
                *value_p = std::max(*value_p, e->clearances[kinds[k] - EDA_CLEARANCE_TYPE_VIA2VIA]);
        break;
    }
    return E_OK;
}

/* dml__edanets_set_clearance
 *     Sets clearance values for a net-type pair on a layer (NULL_DID: the
 *     layerless entry): into the kind of the two objects, every kind of one
 *     object (the other 0), or all slots (both 0). An exact entry holding on
 *     only this layer is changed in place; otherwise the layer leaves it and
 *     a new entry for the layer starts from the best entry's values. */
int dml__edanets_set_clearance(int edaid, const char *constraint_area_name, const char *net_type1,
                               const char *net_type2, int lyrid, int obj_a, int obj_b, int32_t value)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int index = -1, found = 0;
    GEN_RAISE(dml__edanets_find_clearance(eda, constraint_area_name, net_type1, net_type2, lyrid, &index, 0, 0, &found,
                                          nullptr, nullptr));
    int32_t values[EDA_MAX_NET_TYPE_CLEARANCES] = {0};
    int32_t *target = values;
    bool add = true;
    if (index >= 0) {
        dml_edanets_clearance_struc *e = &eda->net_type_clearances[index];
        if (found && e->lyrids.num <= 1) {
            target = e->clearances;
            add = false;
        } else {
            std::memcpy(values, e->clearances, sizeof values);
            if (found)
                GEN_RAISE(dml__edanets_entry_del_lyrid(lyrid, &e->lyrids));
        }
    }
    if (obj_a && obj_b) {
        int kind = EDA_CLEARANCE_TYPE_NONE;
        GEN_RAISE(dml__edanets_clearance_type_of_kinds(obj_a, obj_b, &kind));
        if (kind != EDA_CLEARANCE_TYPE_NONE)
            target[kind - EDA_CLEARANCE_TYPE_VIA2VIA] = value;
    } else if (obj_a || obj_b) {
        int kinds[EDA_CLEARANCE_NUM_PAIR_KINDS], num_kinds = 0;
        GEN_RAISE(dml__edanets_clearance_types_of_kind(obj_a ? obj_a : obj_b, kinds, &num_kinds));
        for (int k = 0; k < num_kinds; k++)
            target[kinds[k] - EDA_CLEARANCE_TYPE_VIA2VIA] = value;
    } else
        std::fill(target, target + EDA_MAX_NET_TYPE_CLEARANCES, value);
    if (add) {
        int32_t one = lyrid;
        GEN_RAISE(dml__edanets_add_clearance(edaid, constraint_area_name, net_type1, net_type2, &one,
                                             lyrid == NULL_DID ? 0 : 1, values, nullptr));
    }
    dml__edanets_clearances_info_free();
    dml__edanets_reset_clearance_memo();
    GEN_RAISE(dml__edanets_set_net_prp_updated(edaid, 1));
    return E_OK;
}
