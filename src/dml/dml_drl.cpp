/* dml_drl.cpp
 *     The drill tool table of a layer: its checks, copies and undo, the
 *     recount that rebuilds the tools from the drill features (round lines,
 *     pads and arcs) and rewrites their tool codes, and the application of a
 *     table to the features' sizes and attributes. */
#include "dml.h"
#include "dml_stp_fill.h"

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/* The attribute numbers that give a drill feature its kind, technology and
 * bit; -1 where the layer's table lacks the definition. */
struct drl_atr_nums {
    int drill = -1, via_type = -1, plated_type = -1, extended = -1, bit = -1;
};

/* What a drill feature is drilled with. */
struct drl_key {
    int32_t tcode, size, type, type2;
    bool operator==(const drl_key &o) const
    {
        return tcode == o.tcode && size == o.size && type == o.type && type2 == o.type2;
    }
};

int drl_atr_nums_get(int lyrid, drl_atr_nums *nums)
{
    int atrid = lyrid;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    if (!IS_ATR(atrid))
        return E_OK;
    GEN_RAISE(dml__atr_name2num_try(atrid, ".drill", DML_ATR_MASK_FEATURE, &nums->drill));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".via_type", DML_ATR_MASK_FEATURE, &nums->via_type));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".plated_type", DML_ATR_MASK_FEATURE, &nums->plated_type));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".extended", DML_ATR_MASK_FEATURE, &nums->extended));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".bit", DML_ATR_MASK_FEATURE, &nums->bit));
    return E_OK;
}

bool drl_is_drill_f(const dml_f_struc *f)
{
    int type = F_TYPE(f);
    return !F_DELETE(f) && (type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC) &&
           F_SYM_TYPE(f) == DML_F_SYM_ROUND;
}

/* The first value of one attribute of a feature; *found_p 0 when absent. */
int drl_f_val(int lyrid, int atr_num, int f_ind, int *val_p, bool *found_p)
{
    *found_p = false;
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, f_ind, &fatr));
    if (fatr.num_val > 0) {
        *found_p = true;
        *val_p = fatr.val[0].u.i;
    }
    return E_OK;
}

/* The key of a drill feature, or *skip_p for one that carries ".extended". */
int drl_f_key(int lyrid, const drl_atr_nums &nums, int def_type, const dml_f_struc *f, drl_key *key, bool *skip_p)
{
    key->tcode = F_DCODE(f);
    key->size = f->sym;
    key->type = def_type;
    key->type2 = DML_DRL_TYPE_STANDARD;
    *skip_p = false;
    if (!F_HAS_ATTR(f))
        return E_OK;
    int ind = F_IND(f), v = 0;
    bool found = false;
    GEN_RAISE(drl_f_val(lyrid, nums.extended, ind, &v, &found));
    if (found) {
        *skip_p = true;
        return E_OK;
    }
    GEN_RAISE(drl_f_val(lyrid, nums.drill, ind, &v, &found));
    if (found)
        key->type = v;
    if (key->type == DML_ATR_DRILL_PLATE) {
        GEN_RAISE(drl_f_val(lyrid, nums.plated_type, ind, &v, &found));
        if (found && v == 1)
            key->type2 = DML_DRL_TYPE_PRESSFIT;
    } else if (key->type == DML_ATR_DRILL_VIA) {
        GEN_RAISE(drl_f_val(lyrid, nums.via_type, ind, &v, &found));
        if (found && v == 1)
            key->type2 = DML_DRL_TYPE_LASER;
        else if (found && v == 2)
            key->type2 = DML_DRL_TYPE_PHOTO;
    }
    return E_OK;
}

int drl_def_type(int lyrid)
{
    return dml_table[lyrid].ptr.lyr->type == DML_LYR_TYPE_ROUT ? DML_ATR_DRILL_NPLATE : DML_ATR_DRILL_PLATE;
}

/* Visits every live drill feature without ".extended" in index order with
 * its key. */
template <typename F> int drl_travel(int lyrid, F visit)
{
    drl_atr_nums nums;
    GEN_RAISE(drl_atr_nums_get(lyrid, &nums));
    int def_type = drl_def_type(lyrid);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + i;
        if (!drl_is_drill_f(f))
            continue;
        drl_key key;
        bool skip = false;
        GEN_RAISE(drl_f_key(lyrid, nums, def_type, f, &key, &skip));
        if (skip)
            continue;
        GEN_RAISE(visit(i, key));
    }
    return E_OK;
}

dml_drl_tools *drl_held(int lyrid) { return (dml_drl_tools *)dml_table[lyrid].ptr.lyr->drl_tools; }

/* The raw tool list of a layer: one entry per key, in order of first use. */
int drl_raw_tools(int lyrid, std::vector<dml_drl_tool> *raw)
{
    std::vector<drl_key> keys;
    int last = -1;
    GEN_RAISE(drl_travel(lyrid, [&](int, const drl_key &key) {
        if (last < 0 || !(keys[(size_t)last] == key)) {
            last = -1;
            for (size_t k = 0; k < keys.size(); k++)
                if (keys[k] == key) {
                    last = (int)k;
                    break;
                }
            if (last < 0) {
                dml_drl_tool t;
                std::memset(&t, 0, sizeof(t));
                t.num = key.tcode;
                t.type = key.type;
                t.type2 = key.type2;
                t.finish_size = t.drill_size = key.size;
                keys.push_back(key);
                raw->push_back(t);
                last = (int)keys.size() - 1;
            }
        }
        (*raw)[(size_t)last].count++;
        return E_OK;
    }));
    return E_OK;
}

/* The smallest number from 1 that no entry holds. */
int drl_free_num(const std::vector<dml_drl_tool> &e)
{
    std::vector<bool> used(e.size() + 2, false);
    for (const dml_drl_tool &t : e)
        if (t.num > 0 && (size_t)t.num < used.size())
            used[(size_t)t.num] = true;
    int n = 1;
    while (used[(size_t)n])
        n++;
    return n;
}

bool drl_later_smaller(const dml_drl_tool &a, const dml_drl_tool &b)
{
    if (b.drill_size != a.drill_size)
        return b.drill_size < a.drill_size;
    if (b.type != a.type)
        return b.type < a.type;
    return b.type2 < a.type2;
}

/* dml_drl_recount
 *     The layer's tool list rebuilt from its features: stored tools that
 *     still match keep their parameters, new tools are numbered, features'
 *     codes are rewritten. */
int drl_recount(int lyrid, std::vector<dml_drl_tool> *out)
{
    std::vector<dml_drl_tool> e;
    GEN_RAISE(drl_raw_tools(lyrid, &e));
    const dml_drl_tools *held = drl_held(lyrid);
    std::vector<int32_t> old(e.size());
    for (size_t i = 0; i < e.size(); i++) {
        for (int k = 0; L_PTR(held) && k < held->num_tools; k++) {
            const dml_drl_tool &s = held->tools[k];
            if (s.num == e[i].num && s.type == e[i].type && s.type2 == e[i].type2 &&
                std::abs((long long)s.drill_size - e[i].drill_size) <= 50) {
                e[i].min_tol = s.min_tol;
                e[i].max_tol = s.max_tol;
                e[i].finish_size = s.finish_size;
                gen__str_cpy(e[i].bit, s.bit, sizeof(e[i].bit) - 1);
                break;
            }
        }
        old[i] = e[i].num;
    }
    for (size_t i = 0; i < e.size(); i++) {
        if (e[i].num != 0)
            continue;
        for (size_t j = i + 1; j < e.size(); j++)
            if (e[j].num == 0 && drl_later_smaller(e[i], e[j])) {
                std::swap(e[i], e[j]);
                std::swap(old[i], old[j]);
            }
    }
    for (size_t i = 0; i < e.size(); i++) {
        if (e[i].num <= 0)
            continue;
        for (size_t j = 0; j < e.size(); j++)
            if (j != i && e[j].num == e[i].num) {
                e[i].num = drl_free_num(e);
                break;
            }
    }
    for (size_t i = 0; i < e.size(); i++) {
        if (e[i].num != 0)
            continue;
        for (size_t j = 0; j < e.size(); j++)
            if (e[j].num > 0 && e[j].type == e[i].type && e[j].type2 == e[i].type2 &&
                e[j].drill_size == e[i].drill_size) {
                int32_t count = e[i].count;
                e[i] = e[j];
                e[i].count = count;
                break;
            }
    }
    for (size_t i = 0; i < e.size(); i++)
        if (e[i].num == 0) {
            e[i].num = drl_free_num(e);
            e[i].finish_size = -1;
        }
    for (const dml_drl_tool &t : e)
        GEN_RAISE(dml__drl_tool_check(&t));
    if (!e.empty())
        GEN_RAISE(dml__drl_renumber_f(lyrid, e.data(), (int)e.size(), old.data()));
    std::stable_sort(e.begin(), e.end(), [](const dml_drl_tool &a, const dml_drl_tool &b) { return a.num < b.num; });
    out->clear();
    for (const dml_drl_tool &t : e) {
        if (!out->empty() && out->back().num == t.num)
            out->back().count += t.count;
        else
            out->push_back(t);
    }
    return E_OK;
}

/* Installs a copy of a checked table as the layer's own. */
int drl_install(int lyrid, const dml_drl_tools *tools)
{
    dml_drl_tools *copy = (dml_drl_tools *)GEN_CALLOC(1, sizeof(dml_drl_tools));
    GEN_ASSERT(L_PTR(copy), DML_DRL_STATUS_ARG);
    int status = dml__drl_tools_copy(tools, copy);
    if (status != E_OK) {
        GEN_FREE(copy);
        GEN_RAISE(status);
    }
    GEN_RAISE(dml__drl_lyr_free_tools(lyrid));
    dml_table[lyrid].ptr.lyr->drl_tools = copy;
    dml_table[lyrid].ptr.lyr->num_drl_tools = copy->num_tools;
    return E_OK;
}

/* A tool number that the 13-bit tool code of a feature cannot carry. */
int drl_check_codes(const dml_drl_tool *tool, int num_tool)
{
    for (int i = 0; i < num_tool; i++)
        GEN_ASSERT(tool[i].num <= DML_DRL_MAX_TCODE, DML_DRL_STATUS_ARG);
    return E_OK;
}

} // namespace

/* dml__drl_tools_free
 *     Frees the tool array and zeroes the whole record. */
int dml__drl_tools_free(dml_drl_tools *tools)
{
    GEN_ASSERT(L_PTR(tools), DML_DRL_STATUS_ARG);
    if (L_PTR(tools->tools))
        GEN_FREE(tools->tools);
    std::memset(tools, 0, sizeof(*tools));
    return E_OK;
}

/* dml__drl_tools_copy
 *     A deep copy of a table into *d_tools (its old contents are not freed).
 * Returns 0 or 218001. */
int dml__drl_tools_copy(const dml_drl_tools *s_tools, dml_drl_tools *d_tools)
{
    GEN_ASSERT(L_PTR(s_tools) && L_PTR(d_tools), DML_DRL_STATUS_ARG);
    dml_drl_tool *tool = nullptr;
    if (s_tools->num_tools > 0) {
        tool = (dml_drl_tool *)GEN_MALLOC((size_t)s_tools->num_tools * sizeof(dml_drl_tool));
        GEN_ASSERT(L_PTR(tool), DML_DRL_STATUS_ARG);
        std::memcpy(tool, s_tools->tools, (size_t)s_tools->num_tools * sizeof(dml_drl_tool));
    }
    *d_tools = *s_tools;
    d_tools->tools = tool;
    return E_OK;
}

/* dml__drl_tool_check
 *     Checks one tool. Returns 0, 218001 for a number, kind, technology,
 *     tolerance or bit out of range, 218003 for a size out of range. */
int dml__drl_tool_check(const dml_drl_tool *tool)
{
    GEN_ASSERT(L_PTR(tool), DML_DRL_STATUS_ARG);
    GEN_ASSERT(tool->num >= 1, DML_DRL_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN(0, tool->type, 2), DML_DRL_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN(0, tool->type2, 3), DML_DRL_STATUS_ARG);
    GEN_ASSERT(tool->min_tol >= 0, DML_DRL_STATUS_ARG);
    GEN_ASSERT(tool->max_tol >= 0, DML_DRL_STATUS_ARG);
    if (tool->finish_size != -1 && !IS_BETWEEN(0, tool->finish_size, DML_DRL_MAX_SIZE)) {
        GEN_TRACE();
        return DML_DRL_STATUS_SIZE;
    }
    if (!IS_BETWEEN(0, tool->drill_size, DML_DRL_MAX_SIZE)) {
        GEN_TRACE();
        return DML_DRL_STATUS_SIZE;
    }
    GEN_ASSERT(strnlen(tool->bit, sizeof(tool->bit)) < 65, DML_DRL_STATUS_ARG);
    return E_OK;
}

/* dml__drl_tools_check
 *     Checks a table: its own fields, then each tool in order; two tools of
 *     one number report "multiple tool entries - %d". Returns 0, 218001,
 *     218002 or 218003. */
int dml__drl_tools_check(const dml_drl_tools *tools)
{
    GEN_ASSERT(L_PTR(tools), DML_DRL_STATUS_ARG);
    GEN_ASSERT(IS_BETWEEN(0, tools->thickness, 1015999999), DML_DRL_STATUS_ARG);
    GEN_ASSERT(strnlen(tools->user_params, sizeof(tools->user_params)) < 65, DML_DRL_STATUS_ARG);
    GEN_ASSERT(tools->num_tools >= 0, DML_DRL_STATUS_ARG);
    GEN_ASSERT(tools->num_tools == 0 || L_PTR(tools->tools), DML_DRL_STATUS_ARG);
    for (int i = 0; i < tools->num_tools; i++) {
        for (int j = 0; j < tools->num_tools; j++)
            if (j != i && tools->tools[j].num == tools->tools[i].num) {
                gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("multiple tool entries - %d")),
                                 tools->tools[i].num);
                return DML_DRL_STATUS_DUP;
            }
        GEN_RAISE(dml__drl_tool_check(&tools->tools[i]));
    }
    return E_OK;
}

/* dml__drl_lyr_val
 *     Checks the layer's stored table (none is valid). */
int dml__drl_lyr_val(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_DRL_STATUS_ARG);
    const dml_drl_tools *held = drl_held(lyrid);
    if (L_PTR(held))
        GEN_RAISE(dml__drl_tools_check(held));
    return E_OK;
}

/* dml__drl_lyr_free_tools
 *     Frees the layer's table, leaving it empty, and marks the layer changed
 *     when it had one. */
int dml__drl_lyr_free_tools(int lyrid)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_DRL_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    if (L_PTR(lyr->drl_tools)) {
        dml__drl_tools_free((dml_drl_tools *)lyr->drl_tools);
        GEN_FREE(lyr->drl_tools);
        lyr->drl_tools = nullptr;
        lyr->num_drl_tools = 0;
        GEN_RAISE(dml__data_mark_changed(lyrid));
    }
    return E_OK;
}

/* dml__drl_set_tools
 *     Installs a copy of the table, sizes rounded to the symbol precision and
 *     tools sorted by number; a refused table leaves the old one. Returns 0
 *     or a check's status. */
int dml__drl_set_tools(int lyrid, const dml_drl_tools *tools)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_DRL_STATUS_ARG);
    GEN_RAISE(dml__drl_tools_check(tools));
    dml_drl_tools copy;
    GEN_RAISE(dml__drl_tools_copy(tools, &copy));
    for (int i = 0; i < copy.num_tools; i++) {
        dml_drl_tool *t = &copy.tools[i];
        t->min_tol = dml__fsym_round_size(t->min_tol);
        t->max_tol = dml__fsym_round_size(t->max_tol);
        if (t->finish_size != -1)
            t->finish_size = dml__fsym_round_size(t->finish_size);
        t->drill_size = dml__fsym_round_size(t->drill_size);
    }
    std::stable_sort(copy.tools, copy.tools + copy.num_tools,
                     [](const dml_drl_tool &a, const dml_drl_tool &b) { return a.num < b.num; });
    int status = drl_install(lyrid, &copy);
    dml__drl_tools_free(&copy);
    GEN_RAISE(status);
    GEN_RAISE(dml__data_mark_changed(lyrid));
    return E_OK;
}

/* dml__drl_get_tools
 *     A copy of the layer's table (the caller frees it); with recount the
 *     layer is read and the stored tools are first rebuilt from its
 *     features, whose codes may be rewritten (which marks the layer
 *     changed). Without recount the table is handed out as it is kept. Returns 0, or a check's or
 *     the recount's status with the table as it was. */
int dml__drl_get_tools(int lyrid, int recount, dml_drl_tools *tools)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(tools), DML_DRL_STATUS_ARG);
    std::memset(tools, 0, sizeof(*tools));
    GEN_RAISE(dml__drl_lyr_val(lyrid));
    if (recount) {
        GEN_RAISE(dml__f_lyr_read(lyrid, 0));
        std::vector<dml_drl_tool> list;
        GEN_RAISE(drl_recount(lyrid, &list));
        dml_drl_tool *tool = nullptr;
        if (!list.empty()) {
            tool = (dml_drl_tool *)GEN_MALLOC(list.size() * sizeof(dml_drl_tool));
            GEN_ASSERT(L_PTR(tool), DML_DRL_STATUS_ALLOC);
            std::memcpy(tool, list.data(), list.size() * sizeof(dml_drl_tool));
        }
        dml_drl_tools *held = drl_held(lyrid);
        if (!L_PTR(held)) {
            held = (dml_drl_tools *)GEN_CALLOC(1, sizeof(dml_drl_tools));
            if (!L_PTR(held) && tool)
                GEN_FREE(tool);
            GEN_ASSERT(L_PTR(held), DML_DRL_STATUS_ALLOC);
            dml_table[lyrid].ptr.lyr->drl_tools = held;
        }
        if (L_PTR(held->tools))
            GEN_FREE(held->tools);
        held->tools = tool;
        held->num_tools = (int32_t)list.size();
        dml_table[lyrid].ptr.lyr->num_drl_tools = held->num_tools;
        std::memset(&held->total, 0, sizeof(held->total));
        for (const dml_drl_tool &t : list)
            held->total.count += t.count;
    }
    const dml_drl_tools *held = drl_held(lyrid);
    if (L_PTR(held))
        GEN_RAISE(dml__drl_tools_copy(held, tools));
    return E_OK;
}

/* dml__drl_copy_tools
 *     The source layer's table copied over the destination's. */
int dml__drl_copy_tools(int s_lyrid, int d_lyrid)
{
    GEN_ASSERT(IS_LYR(s_lyrid) && IS_LYR(d_lyrid), DML_DRL_STATUS_ARG);
    GEN_RAISE(dml__drl_lyr_val(s_lyrid));
    const dml_drl_tools *held = drl_held(s_lyrid);
    dml_drl_tools empty;
    std::memset(&empty, 0, sizeof(empty));
    GEN_RAISE(drl_install(d_lyrid, L_PTR(held) ? held : &empty));
    GEN_RAISE(dml__data_mark_changed(d_lyrid));
    return E_OK;
}

/* dml__drl_renumber_f
 *     Rewrites the tool codes of the drill features after tool[i] took a new
 *     number in place of old_tcode[i]. A number the 13-bit code cannot carry
 *     changes nothing. Returns 0, 218001, or a replace's status. */
int dml__drl_renumber_f(int lyrid, const dml_drl_tool *tool, int num_tool, const int32_t *old_tcode)
{
    GEN_ASSERT(IS_LYR(lyrid) && num_tool >= 0, DML_DRL_STATUS_ARG);
    GEN_ASSERT(num_tool == 0 || (L_PTR(tool) && L_PTR(old_tcode)), DML_DRL_STATUS_ARG);
    bool same = true;
    for (int i = 0; i < num_tool && same; i++)
        same = tool[i].num == old_tcode[i];
    if (same)
        return E_OK;
    GEN_RAISE(drl_check_codes(tool, num_tool));
    /* every feature is matched before the first one is rewritten */
    std::vector<std::pair<int, int>> moves;
    drl_key last = {-1, -1, -1, -1};
    int i = num_tool;
    GEN_RAISE(drl_travel(lyrid, [&](int ind, const drl_key &key) {
        if (!(key == last)) {
            for (i = 0; i < num_tool; i++)
                if (old_tcode[i] == key.tcode && tool[i].drill_size == key.size && tool[i].type == key.type &&
                    tool[i].type2 == key.type2)
                    break;
            last = key;
        }
        GEN_ASSERT(i < num_tool, DML_DRL_STATUS_ARG);
        if (tool[i].num != old_tcode[i])
            moves.emplace_back(ind, tool[i].num);
        return E_OK;
    }));
    for (const std::pair<int, int> &m : moves) {
        dml_f_struc f;
        GEN_RAISE(dml__f_get(lyrid, m.first, &f, __FILE__, __LINE__));
        F_SET_DCODE(&f, (uint32_t)m.second);
        int status = dml__f_replace(lyrid, &f, 1, 2, nullptr);
        dml__f_arr_free(&f, 1);
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__drl_tool_count
 *     The number of live drill features whose code is tcode (-1: any), read
 *     straight from the layer's features. */
int dml__drl_tool_count(int lyrid, int tcode, int *count_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(count_p), DML_DRL_STATUS_ARG);
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    const dml_f_struc *f = DML_LYR_F(lyr);
    int count = 0;
    for (int i = 0; i < lyr->num_f; i++)
        if (drl_is_drill_f(f + i) && (tcode == -1 || (int)F_DCODE(f + i) == tcode))
            count++;
    *count_p = count;
    return E_OK;
}

namespace {

/* Runs work on the layer under an undo step of undo_key; a failure undoes
 * the step. */
template <typename F> int drl_under_undo(int lyrid, int undo_key, F work)
{
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int undo_id = 0;
    GEN_RAISE(dml__data_undo_open(undo_key, &undo_id));
    GEN_RAISE(dml__data_undo_save(lyrid, undo_key, undo_id, 4, nullptr));
    GEN_RAISE(dml__data_undo_save(lyrid, undo_key, undo_id, 3, nullptr));
    int status = work();
    if (status != E_OK) {
        int done = 0;
        int s = dml__data_undo(undo_key, undo_id, nullptr, &done);
        GEN_CHECK(s == E_OK);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* Keeps .via_type on tools that are neither laser nor photo (modes 0-2). */
bool drl_via_mode = false;

/* Step 4 of applying a table: one feature given its tool's size and
 * attributes. */
int drl_apply_f(int lyrid, const drl_atr_nums &nums, int f_ind, const dml_drl_tool *t)
{
    dml_f_struc f;
    GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
    int status = E_OK;
    if (f.sym != t->drill_size) {
        f.sym = t->drill_size;
        status = dml__f_replace(lyrid, &f, 1, 2, nullptr);
    }
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    dml_fatr_struc set;
    set.num_val = 0;
    auto add = [&](int atr_num, int value) {
        dml_fatr_val v;
        v.atr_num = atr_num;
        v.u.i = value;
        return dml__fatr_add_val(lyrid, &v, &set, 1);
    };
    auto remove = [&](int atr_num) {
        dml_fatr_struc has;
        GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, f_ind, &has));
        if (has.num_val > 0)
            GEN_RAISE(dml__fatr_delete_f(lyrid, atr_num, f_ind, nullptr));
        return E_OK;
    };
    GEN_ASSERT(nums.drill >= 0, DML_DRL_STATUS_ARG);
    GEN_RAISE(add(nums.drill, t->type));
    if (t->type2 == DML_DRL_TYPE_PRESSFIT) {
        GEN_ASSERT(nums.plated_type >= 0, DML_DRL_STATUS_ARG);
        GEN_RAISE(add(nums.plated_type, 1));
    } else if (nums.plated_type >= 0) {
        GEN_RAISE(remove(nums.plated_type));
    }
    if (t->type2 == DML_DRL_TYPE_LASER || t->type2 == DML_DRL_TYPE_PHOTO) {
        GEN_ASSERT(nums.via_type >= 0, DML_DRL_STATUS_ARG);
        GEN_RAISE(add(nums.via_type, t->type2 == DML_DRL_TYPE_LASER ? 1 : 2));
    } else if (nums.via_type >= 0 && !drl_via_mode) {
        GEN_RAISE(remove(nums.via_type));
    }
    GEN_RAISE(dml__fatr_set_f(lyrid, &set, f_ind, 0, nullptr));
    if (t->bit[0] != '\0') {
        GEN_ASSERT(nums.bit >= 0, DML_DRL_STATUS_ARG);
        int tind = -1;
        GEN_RAISE(dml__fatr_find_txt(lyrid, t->bit, &tind, 1));
        set.num_val = 0;
        dml_fatr_val v;
        v.atr_num = nums.bit;
        v.u.tind = tind;
        set.val[set.num_val++] = v;
        GEN_RAISE(dml__fatr_set_f(lyrid, &set, f_ind, 0, nullptr));
    } else if (nums.bit >= 0) {
        GEN_RAISE(remove(nums.bit));
    }
    return E_OK;
}

int drl_apply(int lyrid, const dml_drl_tools *tools)
{
    drl_atr_nums nums;
    GEN_RAISE(drl_atr_nums_get(lyrid, &nums));
    int max_num = 0;
    for (int i = 0; i < tools->num_tools; i++)
        max_num = std::max(max_num, (int)tools->tools[i].num);
    std::vector<int> slot((size_t)max_num + 1, -1);
    for (int i = 0; i < tools->num_tools; i++)
        slot[(size_t)tools->tools[i].num] = i;
    std::vector<std::pair<int, int>> work;
    GEN_RAISE(drl_travel(lyrid, [&](int ind, const drl_key &key) {
        if (key.tcode <= max_num && slot[(size_t)key.tcode] >= 0)
            work.emplace_back(ind, slot[(size_t)key.tcode]);
        return E_OK;
    }));
    for (const std::pair<int, int> &w : work)
        GEN_RAISE(drl_apply_f(lyrid, nums, w.first, &tools->tools[w.second]));
    GEN_RAISE(dml__drl_set_tools(lyrid, tools));
    return E_OK;
}

} // namespace

/* dml__drl_apply_tools
 *     Gives the drill features the drill size, kind, technology and bit of
 *     their tools, then sets the table, under an undo step of undo_key; a
 *     failure undoes the step. A tool number above the 13-bit code is
 *     refused before anything changes. Returns 0, a check's status or the
 *     failing step's status. */
int dml__drl_apply_tools(int lyrid, int undo_key, const dml_drl_tools *tools)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_DRL_STATUS_ARG);
    GEN_RAISE(dml__drl_tools_check(tools));
    GEN_RAISE(drl_check_codes(tools->tools, tools->num_tools));
    GEN_RAISE(drl_under_undo(lyrid, undo_key, [&]() { return drl_apply(lyrid, tools); }));
    return E_OK;
}

/* ---- Tool-table services no path of the viewer calls ---- */

namespace {

/* Rewrites one feature's size or tool code. */
int drl_rewrite_f(int lyrid, int f_ind, int size, int tcode)
{
    dml_f_struc f;
    GEN_RAISE(dml__f_get(lyrid, f_ind, &f, __FILE__, __LINE__));
    if (size >= 0)
        f.sym = size;
    if (tcode >= 0)
        F_SET_DCODE(&f, (uint32_t)tcode);
    int status = dml__f_replace(lyrid, &f, 1, 2, nullptr);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

bool drl_same_tool(const dml_drl_tool &a, const dml_drl_tool &b)
{
    return a.type == b.type && a.type2 == b.type2 && a.min_tol == b.min_tol && a.max_tol == b.max_tol &&
           a.drill_size == b.drill_size && std::strcmp(a.bit, b.bit) == 0 &&
           (a.finish_size == b.finish_size || a.finish_size == -1 || b.finish_size == -1);
}

} // namespace

/* dml__drl_set_via_mode
 *     Modes 0, 1 and 2 keep .via_type on tools that are neither laser nor
 *     photo when a table is applied; any other mode removes it (the start). */
int dml__drl_set_via_mode(int mode)
{
    drl_via_mode = mode >= 0 && mode <= 2;
    return E_OK;
}

/* dml__drl_merge_tools
 *     Recounts the layer's table, merges every later tool into an earlier
 *     equal one (finished sizes equal or either unknown), numbers the tools
 *     1, 2, 3 ... and rewrites the drill features' codes, under an undo
 *     step of undo_key. Returns 0, 218001, or a callee's status. */
int dml__drl_merge_tools(int lyrid, int undo_key)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_DRL_STATUS_ARG);
    dml_drl_tools tools;
    std::memset(&tools, 0, sizeof(tools));
    GEN_RAISE(dml__drl_get_tools(lyrid, 1, &tools));
    std::vector<dml_drl_tool> kept;
    std::vector<std::pair<int, int>> map; /* old number, new number */
    for (int i = 0; i < tools.num_tools; i++) {
        const dml_drl_tool &t = tools.tools[i];
        size_t k = 0;
        while (k < kept.size() && !drl_same_tool(kept[k], t))
            k++;
        if (k == kept.size()) {
            kept.push_back(t);
            kept.back().num = (int32_t)kept.size();
        } else {
            kept[k].count += t.count;
            if (kept[k].finish_size == -1)
                kept[k].finish_size = t.finish_size;
        }
        map.emplace_back(t.num, (int)k + 1);
    }
    dml_drl_tools merged = tools;
    merged.tools = kept.data();
    merged.num_tools = (int32_t)kept.size();
    int status = drl_under_undo(lyrid, undo_key, [&]() {
        std::vector<std::pair<int, int>> moves;
        GEN_RAISE(drl_travel(lyrid, [&](int ind, const drl_key &key) {
            size_t j = 0;
            while (j < map.size() && map[j].first != key.tcode)
                j++;
            GEN_ASSERT((j < map.size()), DML_DRL_STATUS_ARG);
            if (map[j].second != key.tcode)
                moves.emplace_back(ind, map[j].second);
            return E_OK;
        }));
        for (const std::pair<int, int> &m : moves)
            GEN_RAISE(drl_rewrite_f(lyrid, m.first, -1, m.second));
        GEN_RAISE(dml__drl_set_tools(lyrid, &merged));
        return E_OK;
    });
    dml__drl_tools_free(&tools);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__drl_apply_sizes
 *     Gives each drill feature whose code names a tool of the array that
 *     tool's drill size (.extended features kept), under an undo step. */
int dml__drl_apply_sizes(int lyrid, int undo_key, const dml_drl_tool *tool, int num_tool)
{
    GEN_ASSERT(IS_LYR(lyrid) && num_tool >= 0 && (num_tool == 0 || L_PTR(tool)), DML_DRL_STATUS_ARG);
    GEN_RAISE(drl_under_undo(lyrid, undo_key, [&]() {
        std::vector<std::pair<int, int>> work;
        GEN_RAISE(drl_travel(lyrid, [&](int ind, const drl_key &key) {
            for (int i = 0; i < num_tool; i++)
                if (tool[i].num == key.tcode) {
                    if (tool[i].drill_size != key.size)
                        work.emplace_back(ind, tool[i].drill_size);
                    break;
                }
            return E_OK;
        }));
        for (const std::pair<int, int> &w : work)
            GEN_RAISE(drl_rewrite_f(lyrid, w.first, w.second, -1));
        return E_OK;
    }));
    return E_OK;
}

/* dml__drl_tools_from_tcodes
 *     One tool per code of the layer's sorted code list: its number, size
 *     and count, every other field zero. The caller frees *tool_p. */
int dml__drl_tools_from_tcodes(int lyrid, dml_drl_tool **tool_p, int *num_tool_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(tool_p) && L_PTR(num_tool_p), DML_DRL_STATUS_ARG);
    *tool_p = nullptr;
    *num_tool_p = 0;
    tcode *tc = nullptr;
    int num = 0;
    GEN_RAISE(dml__f_tcodes(lyrid, &tc, &num));
    if (num == 0) {
        if (tc)
            GEN_FREE(tc);
        return E_OK;
    }
    dml_drl_tool *t = (dml_drl_tool *)GEN_CALLOC(num, sizeof(dml_drl_tool));
    if (!L_PTR(t))
        GEN_FREE(tc);
    GEN_ASSERT(L_PTR(t), DML_DRL_STATUS_ARG);
    for (int i = 0; i < num; i++) {
        t[i].num = tc[i].code;
        t[i].drill_size = tc[i].size;
        t[i].count = tc[i].count;
    }
    GEN_FREE(tc);
    *tool_p = t;
    *num_tool_p = num;
    return E_OK;
}

/* dml__drl_tool_features
 *     Copies of the live drill features of a code (-1: all) in index order,
 *     each marked by bit 14 of its first word; with path, a 2-mil round line
 *     from the previous hit's point (a pad's centre, a line's or arc's end)
 *     to each pad's centre but the first hit's. The caller frees the copies
 *     and the array. */
int dml__drl_tool_features(int lyrid, int tcode, int path, dml_f_struc **f_p, int *num_f_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(f_p) && L_PTR(num_f_p), DML_DRL_STATUS_ARG);
    *f_p = nullptr;
    *num_f_p = 0;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    dml_f_struc *out = nullptr;
    int num = 0, alloc = 0;
    auto push = [&](const dml_f_struc &f) {
        if (num == alloc) {
            int next = alloc ? 2 * alloc : 16;
            void *p = GEN_REALLOC(out, sizeof(dml_f_struc) * (size_t)next);
            GEN_ASSERT(L_PTR(p), DML_DRL_STATUS_ARG);
            out = (dml_f_struc *)p;
            alloc = next;
        }
        out[num++] = f;
        return E_OK;
    };
    bool have_prev = false;
    mat_point_struc prev = {0, 0};
    int status = E_OK;
    for (int i = 0; i < lyr->num_f && status == E_OK; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (!drl_is_drill_f(f) || (tcode != -1 && (int)F_DCODE(f) != tcode))
            continue;
        if (path && have_prev && F_TYPE(f) == DML_F_TYPE_PAD) {
            dml_f_struc line;
            std::memset(&line, 0, sizeof(line));
            F_SET_TYPE(&line, DML_F_TYPE_LINE);
            F_SET_SYM_TYPE(&line, DML_F_SYM_ROUND);
            line.sym = 20320;
            line.ind = -1;
            line.f.line = {prev.x, prev.y, f->f.pad.x, f->f.pad.y};
            DML_F_SET_BITS(&line, 14, 1, 1);
            status = push(line);
            if (status != E_OK)
                break;
        }
        dml_f_struc copy;
        status = dml__f_dup(f, &copy, __FILE__, __LINE__);
        if (status != E_OK)
            break;
        DML_F_SET_BITS(&copy, 14, 1, 1);
        status = push(copy);
        if (status != E_OK) {
            dml__f_arr_free(&copy, 1);
            break;
        }
        have_prev = true;
        if (F_TYPE(f) == DML_F_TYPE_PAD)
            prev = {f->f.pad.x, f->f.pad.y};
        else if (F_TYPE(f) == DML_F_TYPE_LINE)
            prev = {f->f.line.xe, f->f.line.ye};
        else
            prev = {f->f.arc.xe, f->f.arc.ye};
    }
    if (status != E_OK) {
        if (out) {
            dml__f_arr_free(out, num);
            GEN_FREE(out);
        }
        GEN_RAISE(status);
    }
    *f_p = out;
    *num_f_p = num;
    return E_OK;
}

/* dml__drl_tool_hit
 *     The position among the live drill features of a code (-1: all), in
 *     index order, and that feature's index: mode 0 the first, 1 the last,
 *     2 the t_ind-th, 3 the one after t_ind, 4 the one before, clamped to
 *     the features there are; both -1 when the code has none.
 * Returns 0, or 218001 for another mode or bad arguments. */
int dml__drl_tool_hit(int lyrid, int tcode, int mode, int t_ind, int *t_ind_p, int *f_ind_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(t_ind_p) && L_PTR(f_ind_p), DML_DRL_STATUS_ARG);
    GEN_ASSERT((mode >= 0 && mode <= 4), DML_DRL_STATUS_ARG);
    *t_ind_p = *f_ind_p = -1;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    std::vector<int> hits;
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        if (drl_is_drill_f(f) && (tcode == -1 || (int)F_DCODE(f) == tcode))
            hits.push_back(i);
    }
    if (hits.empty())
        return E_OK;
    long long pos = mode == 0 ? 0 : mode == 1 ? (long long)hits.size() - 1 : mode == 2 ? t_ind
                                : mode == 3 ? (long long)t_ind + 1 : (long long)t_ind - 1;
    pos = std::clamp(pos, 0LL, (long long)hits.size() - 1);
    *t_ind_p = (int)pos;
    *f_ind_p = hits[(size_t)pos];
    return E_OK;
}

int dml__drl_tool_first(int lyrid, int tcode, int *t_ind_p, int *f_ind_p)
{
    GEN_RAISE(dml__drl_tool_hit(lyrid, tcode, 0, 0, t_ind_p, f_ind_p));
    return E_OK;
}

int dml__drl_tool_last(int lyrid, int tcode, int *t_ind_p, int *f_ind_p)
{
    GEN_RAISE(dml__drl_tool_hit(lyrid, tcode, 1, 0, t_ind_p, f_ind_p));
    return E_OK;
}

/* Modes 2 to 4 of dml__drl_tool_hit. */
int dml__drl_tool_nth(int lyrid, int tcode, int mode, int t_ind, int *t_ind_p, int *f_ind_p)
{
    GEN_ASSERT((mode >= 2 && mode <= 4), DML_DRL_STATUS_ARG);
    GEN_RAISE(dml__drl_tool_hit(lyrid, tcode, mode, t_ind, t_ind_p, f_ind_p));
    return E_OK;
}
