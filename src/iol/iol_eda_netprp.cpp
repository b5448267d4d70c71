/* iol_eda_netprp.cpp
 *     The net properties file "net_prp" of a step's folder "eda": its blocks
 *     read into key/value dictionaries (clearance sets joined to the entries
 *     that use them) and handed to the constraint tables of the EDA record,
 *     and the tables written back, entries with equal clearances grouped
 *     into sets. */
#include "iol.h"
#include "iol_eda_p.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

#define NETPRP_WORD_MAX 67 /* block names, the "{" word and entry keys */

/* The block kinds, in the order their names are tried. */
enum netprp_block {
    NETPRP_CLEARANCES,
    NETPRP_CNSA_CLEARANCES,
    NETPRP_PHYSICAL,
    NETPRP_ECSETS,
    NETPRP_ECSET_ENTRIES,
    NETPRP_KEY,
    NETPRP_NUM_BLOCKS
};
const char *const netprp_block_names[NETPRP_NUM_BLOCKS] = {
    "NET_TYPE_CLEARANCES",           "CNSA_NET_TYPE_CLEARANCES", "CNSA_NET_TYPE_PHYSICAL_PARAMS",
    "NET_ELECTRICAL_PARAMS",         "NET_ECSET_ENTRY",          "CNSA_KEY_NET_TYPE_CLEARANCES",
};

/* The dictionaries of one reading: one list per table, the key block being
 * read, and the clearance sets named so far. */
struct netprp_set {
    char set_name[DML_EDANETS_NAME_LEN + 1];
    dml_edanets_dict_struc pairs;
};
struct netprp_read {
    std::vector<dml_edanets_dict_struc> clearances, physical, ecsets, entries;
    dml_edanets_dict_struc key;
    std::vector<netprp_set> sets;
};

void dict_free(dml_edanets_dict_struc *dict)
{
    if (dict->pairs)
        GEN_FREE(dict->pairs);
    std::memset(dict, 0, sizeof(*dict));
}

void read_free(netprp_read *rd)
{
    for (auto *list : {&rd->clearances, &rd->physical, &rd->ecsets, &rd->entries})
        for (dml_edanets_dict_struc &d : *list)
            dict_free(&d);
    for (netprp_set &s : rd->sets)
        dict_free(&s.pairs);
    dict_free(&rd->key);
}

/* The capacity of a dictionary of n pairs: it grows by doubling, at least
 * by 2 and at most by 1,000,000 pairs at a time. */
long long dict_capacity(long long n)
{
    long long cap = 0;
    while (cap < n)
        cap += cap < 2 ? 2 : cap > 1000000 ? 1000000 : cap;
    return cap;
}

/* Appends a pair to a dictionary. */
int dict_append(dml_edanets_dict_struc *dict, dml_edanets_dict_pair_struc pair)
{
    long long cap = dict_capacity(dict->num_pairs);
    if (dict->num_pairs >= cap) {
        long long new_cap = dict_capacity(dict->num_pairs + 1LL);
        void *_new_buf = GEN_REALLOC(dict->pairs, (size_t)new_cap * sizeof(pair));
        GEN_ASSERT(L_PTR(_new_buf), IOL_EDA_STATUS_ALLOC);
        dict->pairs = (dml_edanets_dict_pair_struc *)_new_buf;
    }
    dict->pairs[dict->num_pairs++] = pair;
    return E_OK;
}

/* Appends the pairs of src from index first on. */
int dict_append_from(dml_edanets_dict_struc *dict, const dml_edanets_dict_struc *src, int first)
{
    for (int i = first < 0 ? 0 : first; i < src->num_pairs; i++)
        GEN_RAISE(dict_append(dict, src->pairs[i]));
    return E_OK;
}

/* The first word of s (blank-separated) into word; false when it is longer
 * than max characters. *rest_p moves past it. */
bool first_word(const char *s, char *word, int max, const char **rest_p)
{
    while (*s == ' ' || *s == '\t')
        s++;
    int n = 0;
    while (s[n] && s[n] != ' ' && s[n] != '\t')
        n++;
    if (rest_p)
        *rest_p = s + n;
    if (n > max)
        return false;
    std::memcpy(word, s, (size_t)n);
    word[n] = '\0';
    return true;
}

/* The block kind of a block line ("<name> {"), -1 when the line opens no
 * known block. A name matches when the first word begins with it, without
 * regard to case. */
int block_kind(const char *line)
{
    char name[NETPRP_WORD_MAX + 1], brace[NETPRP_WORD_MAX + 1];
    const char *rest = nullptr;
    if (!first_word(line, name, NETPRP_WORD_MAX, &rest) || !first_word(rest, brace, NETPRP_WORD_MAX, nullptr))
        return -1;
    if (std::strcmp(brace, "{") != 0)
        return -1;
    for (int k = 0; k < NETPRP_NUM_BLOCKS; k++)
        if (strncasecmp(name, netprp_block_names[k], std::strlen(netprp_block_names[k])) == 0)
            return k;
    return -1;
}

/* The four key fields of a clearance or key dictionary, as texts. */
struct netprp_key {
    char area[DML_EDANETS_NAME_LEN + 1], type1[DML_EDANETS_NAME_LEN + 1], type2[DML_EDANETS_NAME_LEN + 1];
    char lyrs[DML_EDANETS_LYRS_TEXT_LEN + 1];
    bool operator==(const netprp_key &o) const
    {
        return std::strcmp(area, o.area) == 0 && std::strcmp(type1, o.type1) == 0 &&
               std::strcmp(type2, o.type2) == 0 && std::strcmp(lyrs, o.lyrs) == 0;
    }
};

/* A closed key block: it names a set (its key fields equal to those of an
 * earlier clearance block, whose values become the set) or uses one (a new
 * clearance dictionary of its key fields and the set's values). */
int close_key_block(int edaid, netprp_read *rd)
{
    netprp_key key;
    int main_set = 0;
    char set_name[DML_EDANETS_LYRS_TEXT_LEN + 1] = "";
    int pos = -1;
    GEN_RAISE(dml__edanets_read_clearance_key(edaid, &rd->key, key.area, key.type1, key.type2, key.lyrs, &main_set,
                                              set_name, &pos));
    if (!GEN_CHECK(!STREMPTY(set_name)))
        return E_OK;
    if (main_set) {
        for (int c = (int)rd->clearances.size() - 1; c >= 0; c--) {
            netprp_key other;
            int values_pos = -1;
            GEN_RAISE(dml__edanets_read_clearance_key(edaid, &rd->clearances[(size_t)c], other.area, other.type1,
                                                      other.type2, other.lyrs, nullptr, nullptr, &values_pos));
            if (!(other == key))
                continue;
            if (values_pos != -1) {
                netprp_set set;
                std::memset(&set, 0, sizeof(set));
                GEN_CHECK(STRLEN(set_name) <= (sizeof(set.set_name) - 1));
                gen__str_cpy(set.set_name, set_name, (int)sizeof(set.set_name) - 1);
                int status = dict_append_from(&set.pairs, &rd->clearances[(size_t)c], values_pos + 1);
                if (status != E_OK) {
                    dict_free(&set.pairs);
                    GEN_RAISE(status);
                }
                rd->sets.push_back(set);
            }
            break;
        }
        return E_OK;
    }
    for (int s = (int)rd->sets.size() - 1; s >= 0; s--) {
        const netprp_set &set = rd->sets[(size_t)s];
        if (std::strcmp(set.set_name, set_name) != 0)
            continue;
        dml_edanets_dict_struc dict;
        std::memset(&dict, 0, sizeof(dict));
        int status = E_OK;
        for (int i = 0; status == E_OK && i < rd->key.num_pairs - 1; i++)
            status = dict_append(&dict, rd->key.pairs[i]);
        if (status == E_OK)
            status = dict_append_from(&dict, &set.pairs, 0);
        if (status != E_OK || dict.num_pairs == 0) {
            dict_free(&dict);
            GEN_RAISE(status);
            return E_OK;
        }
        rd->clearances.push_back(dict);
        return E_OK;
    }
    return E_OK;
}

/* An entry line of a block: the key is the first word, the value begins two
 * characters after the first "=" and runs to the end of the line. A line
 * without a key, without "=" or without a value is reported and skipped. */
int read_entry(dml_eda_struc *eda, dml_edanets_dict_struc *dict, const char *line, const char *path, int line_num)
{
    char key[NETPRP_WORD_MAX + 1];
    const char *eq = std::strchr(line, '=');
    if (!first_word(line, key, NETPRP_WORD_MAX, nullptr) || key[0] == '\0' || !eq || !eq[1] || !eq[2]) {
        iol__eda_report_line(path, line_num);
        return E_OK;
    }
    GEN_ASSERT(dict != nullptr, IOL_EDA_STATUS_ARG);
    dml_edanets_dict_pair_struc pair = {0, 0};
    GEN_RAISE(dml__eda_names_add(eda, key, &pair.key, nullptr));
    GEN_RAISE(dml__eda_names_add(eda, eq + 2, &pair.val, nullptr));
    GEN_RAISE(dict_append(dict, pair));
    return E_OK;
}

int read_lines(FILE *fp, int edaid, const char *path, netprp_read *rd)
{
    std::string buffer(IOL_EDA_LINE_BUF + 1, '\0');
    char *buf = buffer.data();
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    bool in_block = false;
    int kind = -1, line_num = 0;
    while (std::fgets(buf, IOL_EDA_LINE_BUF, fp)) {
        line_num++;
        if (line_num % 10000 == 0)
            gen__log_print(GEN_LOG_TYPE_PLAIN, "Read %d lines", line_num);
        size_t len = std::strlen(buf);
        if (len > 0 && buf[len - 1] != '\n' && !std::feof(fp)) {
            /* a line longer than the buffer: the rest of it is passed over */
            iol__eda_report_line(path, line_num);
            int c;
            while ((c = std::fgetc(fp)) != EOF && c != '\n')
                ;
            continue;
        }
        char *s = buf;
        while (*s == ' ' || *s == '\t')
            s++;
        len = std::strlen(s);
        while (len > 0 && (s[len - 1] == '\n' || s[len - 1] == '\r' || s[len - 1] == ' ' || s[len - 1] == '\t'))
            s[--len] = '\0';
        if (s[0] == '\0' || s[0] == '#' || s[0] == '&' || s[0] == '@')
            continue;
        if (!in_block) {
            kind = block_kind(s);
            if (kind < 0)
                continue;
            in_block = true;
            std::vector<dml_edanets_dict_struc> *list = kind == NETPRP_CLEARANCES || kind == NETPRP_CNSA_CLEARANCES
                                                            ? &rd->clearances
                                                        : kind == NETPRP_PHYSICAL ? &rd->physical
                                                        : kind == NETPRP_ECSETS   ? &rd->ecsets
                                                        : kind == NETPRP_ECSET_ENTRIES ? &rd->entries
                                                                                       : nullptr;
            if (list)
                list->push_back(dml_edanets_dict_struc{});
            else
                dict_free(&rd->key);
            continue;
        }
        if (s[0] == '}') {
            in_block = false;
            if (kind == NETPRP_KEY) {
                int status = close_key_block(edaid, rd);
                dict_free(&rd->key);
                GEN_RAISE(status);
            }
            continue;
        }
        dml_edanets_dict_struc *dict = kind == NETPRP_KEY ? &rd->key
                                       : kind == NETPRP_PHYSICAL ? &rd->physical.back()
                                       : kind == NETPRP_ECSETS ? &rd->ecsets.back()
                                       : kind == NETPRP_ECSET_ENTRIES ? &rd->entries.back()
                                                                      : &rd->clearances.back();
        GEN_RAISE(read_entry(eda, dict, s, path, line_num));
        eda = DML_EDA_REC(edaid); /* the pool may have moved, never the record */
    }
    if (line_num >= 10000)
        gen__log_print_raw("\n");
    return E_OK;
}

/* The dictionaries handed to the tables, in their order. */
int hand_over(int edaid, netprp_read *rd)
{
    auto data = [](std::vector<dml_edanets_dict_struc> &v) { return v.empty() ? nullptr : v.data(); };
    GEN_RAISE(dml__edanets_read_clearances(edaid, data(rd->clearances), (int)rd->clearances.size(), 0));
    GEN_RAISE(dml__edanets_build_clearance_index(edaid));
    GEN_RAISE(dml__edanets_read_physical_params(edaid, data(rd->physical), (int)rd->physical.size(), 0));
    GEN_RAISE(dml__edanets_sort_physical_params(edaid));
    GEN_RAISE(dml__edanets_read_ecsets(edaid, data(rd->ecsets), (int)rd->ecsets.size(), 0));
    GEN_RAISE(dml__edanets_read_ecset_entries(edaid, data(rd->entries), (int)rd->entries.size()));
    GEN_RAISE(dml__edanets_build_ecset_index(edaid));
    return E_OK;
}

/* ---- writing ---- */

struct netprp_write_args {
    int edaid;
};

/* One block: "<name> <body>" unless the body is empty. */
int write_block(iol_out_struc *out, const char *name, const gen_str_sprintf_struc *text)
{
    if (text->line_len <= 0 || !text->line || !text->line[0])
        return E_OK;
    int wstatus = iol__corsane_out_write(out, "%s ", name);
    if (wstatus >= 0)
        wstatus = iol__corsane_out_write_raw(out, text->line, text->line_len);
    if (wstatus >= 0)
        wstatus = iol__corsane_out_write_raw(out, "\n", 1);
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    return E_OK;
}

int flush(iol_out_struc *out)
{
    int wstatus = iol__corsane_out_write(out, nullptr);
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    return E_OK;
}

/* The clearances: each entry in full, and with grouping on and constraint
 * areas present, every later entry with the same 64 values as a key block
 * using the set that a key block for this entry names. */
int write_clearances(iol_out_struc *out, int edaid, gen_str_sprintf_struc *text)
{
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    int num = eda->num_net_type_clearances;
    if (num <= 0)
        return E_OK;
    const char *all = std::getenv("NET_PRP_SAVE_ALL_CLEARANCES");
    bool grouping = all == nullptr;
    int areas = 0;
    GEN_RAISE(dml__edanets_has_constraint_areas(edaid, &areas));
    const char *block = areas ? "CNSA_NET_TYPE_CLEARANCES" : "NET_TYPE_CLEARANCES";
    std::vector<uint8_t> done((size_t)num, 0);
    int set_num = 0;
    for (int i = 0; i < num; i++) {
        if (done[(size_t)i])
            continue;
        done[(size_t)i] = 1;
        GEN_RAISE(dml__edanets_print_clearance(edaid, i, text, 0, areas));
        GEN_RAISE(write_block(out, block, text));
        if (!grouping || !areas || text->line_len <= 0)
            continue;
        bool named = false;
        for (int j = i + 1; j < num; j++) {
            eda = DML_EDA_REC(edaid);
            if (done[(size_t)j] ||
                std::memcmp(eda->net_type_clearances[i].clearances, eda->net_type_clearances[j].clearances,
                            sizeof(eda->net_type_clearances[i].clearances)) != 0)
                continue;
            if (!named) {
                GEN_RAISE(dml__edanets_print_clearance_key(edaid, i, text, set_num + 1, 1, areas));
                if (!GEN_CHECK(text->line_len > 0))
                    break;
                set_num++;
                named = true;
                GEN_RAISE(write_block(out, "CNSA_KEY_NET_TYPE_CLEARANCES", text));
            }
            GEN_RAISE(dml__edanets_print_clearance_key(edaid, j, text, set_num, 0, areas));
            GEN_RAISE(write_block(out, "CNSA_KEY_NET_TYPE_CLEARANCES", text));
            done[(size_t)j] = 1;
        }
    }
    GEN_RAISE(flush(out));
    return E_OK;
}

int write_body(iol_out_struc *out, void *ctx)
{
    const netprp_write_args *a = (const netprp_write_args *)ctx;
    if (::fchmod(fileno(out->fp), 0600) != 0) {
        GEN_SYS_ERROR("fchmod");
        return IOL_EDA_STATUS_OPEN;
    }
    char date[80];
    iol__eda_date_line(date, sizeof(date));
    int wstatus = iol__corsane_out_write_raw(out, date, (int)std::strlen(date));
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    gen_str_sprintf_struc text;
    std::memset(&text, 0, sizeof(text));
    GEN_RAISE(gen__str_sprintf_init(&text));
    int status = write_clearances(out, a->edaid, &text);
    for (int i = 0; status == E_OK && i < DML_EDA_REC(a->edaid)->num_net_type_physical_params; i++) {
        status = dml__edanets_print_physical_params(a->edaid, i, &text, 0);
        if (status == E_OK)
            status = write_block(out, "CNSA_NET_TYPE_PHYSICAL_PARAMS", &text);
    }
    if (status == E_OK)
        status = flush(out);
    for (int i = 0; status == E_OK && i < DML_EDA_REC(a->edaid)->num_net_electrical_params; i++) {
        status = dml__edanets_print_ecset(a->edaid, i, &text, 0);
        if (status == E_OK)
            status = write_block(out, "NET_ELECTRICAL_PARAMS", &text);
    }
    if (status == E_OK)
        status = flush(out);
    for (int i = 0; status == E_OK && i < DML_EDA_REC(a->edaid)->num_net_electrical_params_entries; i++) {
        status = dml__edanets_print_ecset_entry(a->edaid, i, &text);
        if (status == E_OK)
            status = write_block(out, "NET_ECSET_ENTRY", &text);
    }
    if (status == E_OK)
        status = flush(out);
    gen__str_sprintf_free(&text);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* iol__eda_read_net_prp
 *     Reads "net_prp" of the folder eda_path into the constraint tables of
 *     the EDA record. A missing file leaves them empty. Returns 0, 314002,
 *     314003 (the file cannot be opened) or the tables' status. */
int iol__eda_read_net_prp(int edaid, const char *eda_path)
{
    GEN_ASSERT(IS_EDA(edaid) && L_PTR(eda_path), IOL_EDA_STATUS_ARG);
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/net_prp", eda_path));
    if (gen__fs_file_size(path) < 0)
        return E_OK;
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    if (!fp)
        return IOL_EDA_STATUS_OPEN;
    gen__log_print(GEN_LOG_TYPE_PLAIN, "read file - %s\n", path);
    netprp_read rd;
    std::memset(&rd.key, 0, sizeof(rd.key));
    int status = read_lines(fp, edaid, path, &rd);
    gen__fs_fclose(fp, __FILE__, __LINE__);
    if (status == E_OK)
        status = hand_over(edaid, &rd);
    read_free(&rd);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__eda_write_net_prp
 *     Writes the constraint tables of the EDA record into "net_prp" of the
 *     folder eda_path, through a temporary sibling renamed into place, the
 *     file private to its owner. written_path (LEN_PATH + 1 characters)
 *     gets the path written, or the empty text when the tables are empty and
 *     nothing was written. Returns 0, 314001 or 314003; on failure the old
 *     file stays. */
int iol__eda_write_net_prp(int edaid, const char *eda_path, char *written_path)
{
    GEN_ASSERT(edaid != NULL_DID, IOL_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(eda_path) && L_PTR(written_path), IOL_EDA_STATUS_ARG);
    written_path[0] = '\0';
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (eda->num_net_type_clearances == 0 && eda->num_net_type_physical_params == 0 &&
        eda->num_net_electrical_params == 0 && eda->num_net_electrical_params_entries == 0)
        return E_OK;
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/net_prp", eda_path));
    netprp_write_args args{edaid};
    GEN_RAISE(iol__eda_write_text_file(path, write_body, &args));
    gen__str_cpy(written_path, path, LEN_PATH);
    return E_OK;
}
