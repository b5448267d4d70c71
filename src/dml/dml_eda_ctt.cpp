/* dml_eda_ctt.cpp
 *     Component-type table files: a text file that maps a key of each
 *     component (CAD package, part, parts-library package, CPN, IPN or an
 *     option attribute's value) to a row of attribute values, read into the
 *     module's table for one application and assigned to the components'
 *     features on their component layers. */
#include "dml.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

/* The one table of an application. */
component_type_table comp_type_table = {nullptr, 0, 0, -1, nullptr, 0, 0, nullptr, 0, 0, -1, nullptr, 0, 0, 0, ""};

namespace {

/* Grows a table array to hold one more entry. */
template <typename T> int ctt_grow(T **arr, int32_t num, int32_t *alloc, int min_step)
{
    // Returns at once while a free slot remains, so callers must keep num at or below *alloc.
    // Otherwise the capacity grows by twice its old size, at least min_step and at most 1000000:
    // with min_step 500 it goes 0, 500, 1500, 4500.
    if (num < *alloc)
        return E_OK;
    int step = std::clamp(2 * *alloc, min_step, 1000000);
    T *grown = (T *)GEN_REALLOC(*arr, (int)sizeof(T) * (*alloc + step));
    GEN_ASSERT(L_PTR(grown), DML_EDA_STATUS_ALLOC);
    // The new slots are zeroed, so the counts and pointers of fresh elements (an entry's values
    // array, say) start empty and the free routine can walk them.
    std::memset(grown + *alloc, 0, sizeof(T) * (size_t)step);
    *arr = grown;
    *alloc += step;
    return E_OK;
}

// Strips blanks and tabs at both ends only; a string of nothing else becomes empty, e.g. "  ab \t"
// gives "ab".
void trim(std::string &s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

/* The first word of text (up to white space) and what follows it. */
std::string first_word(const std::string &text, std::string *rest)
{
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) {
        if (rest)
            rest->clear();
        return "";
    }
    size_t e = text.find_first_of(" \t", b);
    // rest keeps the white space after the word: "cad_pkg  x" gives "cad_pkg" with rest "  x",
    // which callers strip or re-split themselves.
    if (rest)
        *rest = e == std::string::npos ? "" : text.substr(e);
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

std::string lower(std::string s)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    for (char &c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

/* Option texts of the component-type attributes use "-" for "_". */
bool is_comp_type_name(const char *name)
{
    // entry_values and dml__eda_comp_type_opts_fix both use this test, so the file's option texts
    // and the option definitions get the same replacement.
    return gen__str_cmp_nc(name, ".comp_type") == 0 || gen__str_cmp_nc(name, "_comp_type") == 0;
}

/* The attribute of a name in the job's table: its number and type. */
int atr_of(int atrid, const char *name, int *atr_num_p, int *type_p)
{
    *atr_num_p = -1;
    // A search that succeeds but gives a negative number is folded into DML_EDA_STATUS_NO_ATR, so
    // both callers log an unknown name as one error.
    int status = dml__atr_find(atrid, name, 0x20000000, atr_num_p);
    if (status == E_OK && *atr_num_p < 0)
        status = DML_EDA_STATUS_NO_ATR;
    if (status != E_OK)
        return status;
    GEN_RAISE(dml__atr_get_type(atrid, *atr_num_p, type_p));
    return E_OK;
}

int add_entry(component_type_table *t, const std::string &key, bool pattern, const std::vector<std::string> &values)
{
    GEN_RAISE(ctt_grow(&t->entries, t->num_entries, &t->alloc_entries, 500));
    component_type_entry *e = &t->entries[t->num_entries];
    GEN_CHECK(key.size() <= (sizeof(e->name) - 1));
    gen__str_cpy(e->name, key.c_str(), (int)sizeof(e->name) - 1);
    e->pattern = pattern;
    // The entry is counted before its values are filled, so dml__eda_comp_type_table_free still
    // reaches a partly built entry when a later allocation fails.
    t->num_entries++;
    for (const std::string &v : values) {
        GEN_RAISE(ctt_grow(&e->values, e->num_values, &e->alloc_values, 20));
        component_type_value *fv = &e->values[e->num_values];
        // A "*" or empty value leaves the column unset; "*" still keeps its text, an empty value
        // gets none.
        fv->set = !v.empty() && v != "*";
        fv->text = nullptr;
        if (!v.empty()) {
            fv->text = GEN_STRDUP(v.c_str());
            GEN_ASSERT((fv->text) != NULL, DML_EDA_STATUS_ALLOC);
        }
        e->num_values++;
    }
    return E_OK;
}

/* Splits the text after a key into values at every delimiter character. */
std::vector<std::string> split_values(const std::string &text, const char *delim)
{
    std::vector<std::string> values;
    size_t b = 0;
    while (b <= text.size()) {
        size_t e = text.find_first_of(delim, b);
        std::string v = text.substr(b, e == std::string::npos ? std::string::npos : e - b);
        // e == b means a leading delimiter or two in a row, which yield no value, so later values
        // move one column left; blanks between delimiters give an empty, unset value that keeps
        // its column. With "|", "a| |c" gives a, "", c while "a||c" gives a, c, and a trailing
        // delimiter adds nothing.
        if (e != b) {
            std::string t = v;
            trim(t);
            /* a value of blanks is an empty value; nothing between two
             * separators is none */
            if (!v.empty())
                values.push_back(t);
        }
        if (e == std::string::npos)
            break;
        b = e + 1;
    }
    return values;
}

int read_entry_line(component_type_table *t, const std::string &line, const char *path, int line_num)
{
    std::string rest;
    std::string key = first_word(line, &rest);
    // Only blanks are cut; a leading tab does no harm, since split_values gives nothing for a
    // leading delimiter.
    size_t b = rest.find_first_not_of(' ');
    rest = b == std::string::npos ? "" : rest.substr(b);
    // An over-long key is reported through GEN_CHECK and cut to fit the entry's name.
    if (!GEN_CHECK(STRLEN(key.c_str()) <= (sizeof(t->entries->name) - 1)))
        key.resize(sizeof(t->entries->name) - 1);
    bool pattern = false;
    // A key in single quotes is taken literally, so 'ab*' is the exact key ab*, while an unquoted
    // key holding "*" becomes a pattern. A lone or unclosed quote only warns and skips the line.
    if (!key.empty() && key[0] == '\'') {
        if (key.size() < 2 || key.back() != '\'') {
            gen__log_report("WARNING", gen__nls_nlst(GEN_NLS_KEY("Unbalanced quotes, ignoring : %s")), key.c_str());
            return E_OK;
        }
        key = key.substr(1, key.size() - 2);
    } else {
        pattern = key.find('*') != std::string::npos;
    }
    // Keys are lower-cased here and in comp_key, so lookups ignore the case of both the file and
    // the components.
    key = lower(key);
    std::vector<std::string> values = split_values(rest, t->delimiter);
    // Values past the declared "@" columns must be empty; any text there aborts the whole read
    // with DML_EDA_STATUS_NO_ATR.
    for (size_t n = (size_t)t->num_atrs; n < values.size(); n++) {
        if (!values[n].empty()) {
            gen__log_report("ERROR",
                            gen__nls_nlst(GEN_NLS_KEY("Line refers to non existing attribute\n(File %s Line %d)")),
                            path, line_num);
            return DML_EDA_STATUS_NO_ATR;
        }
    }
    GEN_RAISE(add_entry(t, key, pattern, values));
    return E_OK;
}

int build_indexes(component_type_table *t)
{
    // The text table is sized for at least 1000 keys. Exact keys go in with their entry index;
    // pattern keys are copied into patterns in file order, the order
    // dml__eda_comp_type_table_find_wild tries them.
    GEN_RAISE(gen__sort_ttable_create(&t->pkgs, "pkgs", std::max(t->num_entries, 1000), 1));
    for (int i = 0; i < t->num_entries; i++) {
        component_type_entry *e = &t->entries[i];
        if (!e->pattern) {
            GEN_RAISE(gen__sort_ttable_add(t->pkgs, e->name, i));
            continue;
        }
        GEN_RAISE(ctt_grow(&t->patterns, t->num_patterns, &t->alloc_patterns, 100));
        component_type_pattern *p = &t->patterns[t->num_patterns];
        p->text = GEN_STRDUP(e->name);
        GEN_ASSERT((p->text) != NULL, DML_EDA_STATUS_ALLOC);
        p->entry = i;
        t->num_patterns++;
    }
    return E_OK;
}

/* The key of one component, lower-cased; *skip_p when it has none. */
int comp_key(int edaid, int side, int force_mode, int nc, const component_type_table *t, std::string *key,
             std::string *shown, bool *skip_p)
{
    *skip_p = false;
    const dml_eda_struc *eda = DML_EDA_REC(edaid);
    const char *text = nullptr;
    // Kinds 0 and 2 take the package name of the component read under the CAD or the parts-library
    // mode, 1 the part override text, 3 and 4 the CPN or IPN of the component's first part entry
    // ("<NONE>" when it has none), and 5 and above the attribute numbered key_kind - 5.
    switch (t->key_kind) {
    case 0:
    case 2: {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, t->key_kind == 0 ? COMP_FORCE_MODE_CAD : COMP_FORCE_MODE_RLQ,
                                         nc, &comp));
        dml_eda_pkg_struc *pkg = nullptr;
        GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &pkg));
        text = EDA_NAME(eda, pkg->name_ix);
        break;
    }
    case 1:
        GEN_RAISE(dml__eda_get_cad_part_override_mode(edaid, side, nc, nullptr, COMP_FORCE_MODE_CAD, &text));
        break;
    case 3:
    case 4: {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, nc, &comp));
        text = "<NONE>";
        if (comp->ext.num_cp > 0 && comp->ext.cp) {
            const dml_eda_name_ref_struc &ref =
                t->key_kind == 3 ? comp->ext.cp[0].cust_part_num : comp->ext.cp[0].intrn_part_num;
            const char *n = EDA_NAME(eda, ref.name_ix);
            text = n ? n : "";
        }
        break;
    }
    default: {
        GEN_ASSERT(t->key_kind >= 5, DML_EDA_STATUS_ARG);
        const int atr_num = t->key_kind - 5;
        dml_fatr_struc fatr;
        GEN_RAISE(dml__eda_get_comp_atr_mode(edaid, side, force_mode, nc, atr_num, &fatr));
        // A component without a value of the key attribute is skipped and counted neither as found
        // nor as not found.
        if (fatr.num_val == 0) {
            *skip_p = true;
            return E_OK;
        }
        int atrid = ENT_PARENT(ENT_PARENT(edaid)), type = -1;
        GEN_RAISE(dml__atr_get_atrid(&atrid));
        GEN_RAISE(dml__atr_get_type(atrid, atr_num, &type));
        char opt[LEN_DESC + 1] = "";
        // An option value is keyed by its option text, a text value by the string stored on the
        // component layer.
        if (type == DML_ATR_TYPE_OPT) {
            GEN_RAISE(dml__atr_opt_text(atrid, atr_num, fatr.val[0].u.o, opt));
        } else if (type == DML_ATR_TYPE_TXT) {
            int lyrid = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
            const char *txt = nullptr;
            GEN_RAISE(dml__fatr_get_txt(lyrid, fatr.val[0].u.tind, &txt));
            gen__str_cpy(opt, txt ? txt : "", LEN_DESC);
        } else {
            const int eda_derive = type;
            GEN_ASSERT(eda_derive & 0, DML_EDA_STATUS_ARG);
        }
        *key = opt;
        break;
    }
    }
    // Only the kinds below 5 took text; the attribute kinds have already set *key.
    if (t->key_kind < 5)
        *key = text ? text : "";
    *shown = *key;
    // For parts-library packages a leading "*" is dropped from the lookup key but kept in the
    // shown text: "*SO8" looks up "so8" and is reported as "*so8".
    if (t->key_kind == 2 && !key->empty() && (*key)[0] == '*')
        key->erase(0, 1);
    // Keys longer than LEN_NAME are reported and cut.
    if (!GEN_CHECK(STRLEN(key->c_str()) <= LEN_NAME))
        key->resize(LEN_NAME);
    *key = lower(*key);
    *shown = lower(*shown);
    return E_OK;
}

/* The value set of an entry's values on a component layer. */
int entry_values(int lyrid, int atrid, const component_type_entry *e, const char *path, dml_fatr_struc *set)
{
    const component_type_table *t = &comp_type_table;
    // Only columns both declared and present in the entry are used; read_entry_line already
    // refused text beyond the columns.
    int num_atrs = std::min(e->num_values, t->num_atrs);
    // The assertion keeps the value set within its fixed array.
    GEN_ASSERT(num_atrs < (int)(sizeof(set->val) / sizeof(set->val[0])), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__fatr_clear(set));
    for (int n = 0; n < num_atrs; n++) {
        const component_type_value *v = &e->values[n];
        // Unset values add nothing, so the set holds only the columns the entry gives.
        if (!v->set)
            continue;
        const component_type_atr *col = &t->atrs[n];
        dml_fatr_val fv;
        fv.atr_num = col->atr_num;
        switch (col->atr_type) {
        // A boolean is true when its text starts with "y" or "Y"; anything else, "no" or "1"
        // included, gives false.
        case DML_ATR_TYPE_BOL: fv.u.b = std::tolower((unsigned char)v->text[0]) == 'y'; break;
        case DML_ATR_TYPE_TXT: GEN_RAISE(dml__fatr_check_txt(lyrid, v->text, &fv.u.tind)); break;
        case DML_ATR_TYPE_OPT: {
            std::string opt = v->text;
            dml_atr_elem *elem = nullptr;
            GEN_RAISE(dml__atr_get_elem(atrid, col->atr_num, &elem));
            // For the component-type attributes "_" becomes "-", as dml__eda_comp_type_opts_fix
            // does to their definitions, so "smd_top" in the file finds the option "smd-top".
            if (is_comp_type_name(elem->name))
                std::replace(opt.begin(), opt.end(), '_', '-');
            int status = dml__atr_opt_index(atrid, col->atr_num, opt.c_str(), &fv.u.o);
            if (status == E_OK && fv.u.o < 0)
                status = DML_EDA_STATUS_NO_ATR;
            if (status != E_OK) {
                gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Illegal attribute option - %s\n(File %s)")),
                                v->text, path);
                return status;
            }
            break;
        }
        // Numbers are scaled by the column factor and truncated: "12" with factor 2.54 stores 30.
        // Text that is not a number reads as 0.
        case DML_ATR_TYPE_INT: fv.u.i = (int32_t)(std::strtol(v->text, nullptr, 10) * col->factor); break;
        case DML_ATR_TYPE_FLT: fv.u.f = (float)(std::strtod(v->text, nullptr) * col->factor); break;
        default: {
            const int atr_type = col->atr_type;
            GEN_ASSERT(atr_type & 0, DML_EDA_STATUS_ARG);
        }
        }
        set->val[set->num_val++] = fv;
    }
    return E_OK;
}

/* The key's entry: an exact name first, then patterns in file order. */
int find_entry(const std::string &key, int *entry_p)
{
    int value = -1, found = 0;
    GEN_RAISE(gen__sort_ttable_find(comp_type_table.pkgs, key.c_str(), &value, &found));
    if (found) {
        *entry_p = value;
        return E_OK;
    }
    int8_t pfound = 0;
    GEN_RAISE(dml__eda_comp_type_table_find_wild(key.c_str(), entry_p, &pfound));
    // -1 makes dml__eda_comp_type_table_assign count the key as not found.
    if (!pfound)
        *entry_p = -1;
    return E_OK;
}

} // namespace

/* ---- Line parsers ---- */

/* dml__eda_comp_type_table_hdr_line
 *     The header line (its text after "#"): ".word" sets the key kind,
 *     "attribute NAME" the attribute kind; no "." gives kind 0. */
int dml__eda_comp_type_table_hdr_line(int atrid, const char *text, component_type_table *t)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(t), DML_EDA_STATUS_ARG);
    // A first comment not starting with "." resets the key kind to 0, the CAD package, whatever
    // the caller passed.
    if (text[0] != '.') {
        t->key_kind = 0;
        return E_OK;
    }
    std::string rest;
    std::string word = first_word(text + 1, &rest);
    if (word.empty() || word.size() > LEN_NAME) {
        gen__log_report("ERROR", "Illegal hdr line\n)");
        return DML_EDA_STATUS_ARG;
    }
    static const char *const kinds[] = {"cad_pkg", "part", "rlq_pkg", "cpn", "ipn"};
    // An unknown word after "." leaves the caller's key kind as it is.
    for (int k = 0; k < 5; k++)
        if (word == kinds[k])
            t->key_kind = k;
    // "#.attribute comp_grp" sets the kind to 5 plus that attribute's number, which comp_key turns
    // back into the attribute; an unknown attribute fails the read.
    if (word == "attribute") {
        std::string name = first_word(rest, nullptr);
        int atr_num = -1, type = -1;
        int status = atr_of(atrid, name.c_str(), &atr_num, &type);
        if (status != E_OK) {
            gen__log_report("ERROR", "Illegal attribute - %s\n)", name.c_str());
            return status;
        }
        t->key_kind = 5 + atr_num;
    }
    return E_OK;
}

/* dml__eda_comp_type_table_delim_line
 *     A "." comment line while no delimiter is set: ".delimiter" and its
 *     word (a tab for "\t", a blank for none); the delimiter must then be a
 *     tab, "|" or a blank (230022). */
int dml__eda_comp_type_table_delim_line(const char *text, component_type_table *t)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(t) && text[0] == '.', DML_EDA_STATUS_ARG);
    std::string rest;
    std::string word = first_word(text + 1, &rest);
    if (word.empty() || word.size() > LEN_NAME) {
        gen__log_report("ERROR", "Illegal hdr line\n)");
        return DML_EDA_STATUS_ARG;
    }
    // Only "delimiter" changes anything: ".delimiter |" sets "|", and ".delimiter \t" written as a
    // backslash and t sets a tab.
    if (word == "delimiter") {
        std::string d = first_word(rest, nullptr);
        if (d.size() > LEN_NAME)
            return DML_EDA_STATUS_ARG;
        if (d == "\\t")
            d = "\t";
        else if (d.empty())
            d = " ";
        gen__str_cpy(t->delimiter, d.c_str(), (int)sizeof(t->delimiter) - 1);
    }
    // The check runs for every "." line that gets here, so another "." word while no delimiter is
    // set returns DML_EDA_STATUS_DELIMITER, the empty delimiter being none of the three.
    if (std::strcmp(t->delimiter, "\t") != 0 && std::strcmp(t->delimiter, "|") != 0 &&
        std::strcmp(t->delimiter, " ") != 0)
        return DML_EDA_STATUS_DELIMITER;
    return E_OK;
}

/* dml__eda_comp_type_table_atr_line
 *     An "@" line (its text after "@"): an attribute name and an optional
 *     factor appended to the columns. */
int dml__eda_comp_type_table_atr_line(int atrid, const char *text, const char *path, int line_num,
                                      component_type_table *t)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(t), DML_EDA_STATUS_ARG);
    std::string rest;
    std::string name = first_word(text, &rest);
    if (name.empty() || name.size() > LEN_NAME) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Illegal attribute line\n(File %s Line %d)")), path,
                        line_num);
        return DML_EDA_STATUS_ARG;
    }
    int atr_num = -1, type = -1;
    int status = atr_of(atrid, name.c_str(), &atr_num, &type);
    if (status != E_OK) {
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Illegal attribute - %s\n(File %s Line %d)")),
                        name.c_str(), path, line_num);
        return status;
    }
    double factor = 1.0;
    std::string f = first_word(rest, nullptr);
    if (!f.empty()) {
        char *end = nullptr;
        double v = std::strtod(f.c_str(), &end);
        // The factor is used only when the whole second word is a number: "@thick 2.5" scales by
        // 2.5, "@thick 2.5mm" keeps 1.0.
        if (end != f.c_str() && *end == '\0')
            factor = v;
    }
    GEN_RAISE(ctt_grow(&t->atrs, t->num_atrs, &t->alloc_atrs, 20));
    // Columns follow the order of the "@" lines, which is the order values are taken from each
    // entry line.
    t->atrs[t->num_atrs++] = {type, atr_num, factor};
    // Setting the default of a blank and a tab here closes the window for a ".delimiter" comment,
    // since dml__eda_comp_type_table_read passes "#." lines on only while no delimiter is set.
    if (t->delimiter[0] == '\0')
        gen__str_cpy(t->delimiter, " \t", (int)sizeof(t->delimiter) - 1);
    return E_OK;
}

/* dml__eda_comp_type_table_read
 *     Reads an open table file into the table (the file format of the
 *     component-type tables). The table keeps what was read on a failure;
 *     the caller frees it. */
int dml__eda_comp_type_table_read(int edaid, const int *side_lyrids, FILE *fp, const char *path, int key_kind,
                                  component_type_table *t)
{
    GEN_ASSERT(L_PTR(t), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(fp) && L_PTR(path) && L_PTR(side_lyrids) && key_kind >= 0, DML_EDA_STATUS_ARG);
    int atrid = ENT_PARENT(ENT_PARENT(edaid));
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    bool first_comment = true, entries_begun = false;
    char buf[1000];
    int line_num = 0;
    // fgets takes at most 999 characters at a time, so a longer line arrives as several lines.
    while (std::fgets(buf, sizeof buf, fp)) {
        line_num++;
        std::string line = buf;
        // CR and LF are both stripped, so files with either line end read alike.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        trim(line);
        if (line.empty())
            continue;
        if (line[0] == '#') {
            const char *text = line.c_str() + 1;
            // The first comment line is always the header, so a ".delimiter" line in that place
            // sets no delimiter.
            if (first_comment) {
                first_comment = false;
                GEN_RAISE(dml__eda_comp_type_table_hdr_line(atrid, text, t));
            } else if (t->delimiter[0] == '\0' && text[0] == '.') {
                GEN_RAISE(dml__eda_comp_type_table_delim_line(text, t));
            }
            continue;
        }
        // An "@" line after the first entry is read as an entry whose key starts with "@".
        if (line[0] == '@' && !entries_begun) {
            GEN_RAISE(dml__eda_comp_type_table_atr_line(atrid, line.c_str() + 1, path, line_num, t));
            continue;
        }
        // The first entry line fixes the delimiter at a blank and a tab when the file set none.
        entries_begun = true;
        if (t->delimiter[0] == '\0')
            gen__str_cpy(t->delimiter, " \t", (int)sizeof(t->delimiter) - 1);
        GEN_RAISE(read_entry_line(t, line, path, line_num));
    }
    // The indexes are built once, after the last entry, and store entries by their position.
    GEN_RAISE(build_indexes(t));
    return E_OK;
}

/* dml__eda_comp_type_table_find_wild
 *     The first pattern entry, in file order, whose "*" wildcards match the
 *     key; *found_p 0 when none. */
int dml__eda_comp_type_table_find_wild(const char *key_name, int *num_entry_p, int8_t *found_p)
{
    GEN_ASSERT(L_PTR(key_name) && L_PTR(num_entry_p) && L_PTR(found_p), DML_EDA_STATUS_ARG);
    *found_p = 0;
    for (int i = 0; i < comp_type_table.num_patterns; i++)
        if (gen__str_match_wild(key_name, comp_type_table.patterns[i].text)) {
            *num_entry_p = comp_type_table.patterns[i].entry;
            // The index is checked against the entry count, since patterns refer to entries by
            // position.
            GEN_ASSERT(IS_BOUNDED(*num_entry_p, comp_type_table.num_entries), DML_EDA_STATUS_ARG);
            *found_p = 1;
            return E_OK;
        }
    return E_OK;
}

/* dml__eda_comp_type_table_free
 *     Frees every array and text of the table and its two text tables. */
int dml__eda_comp_type_table_free(component_type_table *t)
{
    GEN_ASSERT(L_PTR(t), DML_EDA_STATUS_ARG);
    for (int i = 0; i < t->num_entries; i++) {
        component_type_entry *e = &t->entries[i];
        for (int v = 0; v < e->num_values; v++)
            if (e->values[v].text)
                GEN_FREE(e->values[v].text);
        if (e->values)
            GEN_FREE(e->values);
    }
    if (t->entries)
        GEN_FREE(t->entries);
    for (int i = 0; i < t->num_patterns; i++)
        GEN_FREE(t->patterns[i].text);
    if (t->patterns)
        GEN_FREE(t->patterns);
    for (int i = 0; i < t->num_undef_keys; i++)
        GEN_FREE(t->undef_keys[i]);
    if (t->undef_keys)
        GEN_FREE(t->undef_keys);
    if (t->atrs)
        GEN_FREE(t->atrs);
    // A handle above 0 is freed; both handles are then set to -1, the table's mark for no text
    // table.
    if (t->pkgs > 0)
        gen__sort_ttable_free(t->pkgs);
    if (t->nf_keys > 0)
        gen__sort_ttable_free(t->nf_keys);
    // key_kind and delimiter survive the reset; dml__eda_comp_type_table_assign sets both again
    // before reading.
    const int key_kind = t->key_kind;
    char delimiter[sizeof(t->delimiter)];
    std::memcpy(delimiter, t->delimiter, sizeof(delimiter));
    std::memset(t, 0, sizeof(*t));
    t->pkgs = t->nf_keys = -1;
    t->key_kind = key_kind;
    std::memcpy(t->delimiter, delimiter, sizeof(delimiter));
    return E_OK;
}

/* dml__eda_comp_type_table_assign
 *     Reads the table file and assigns each found component the values of
 *     its entry. Every application starts afresh from key_kind and no
 *     delimiter. Counts the components found and not found. Returns 0,
 *     230001, 230002, 230003, 230004 (no file), 230021 (parts-library keys
 *     on a side without a parts-library layer), 230022 (a bad delimiter) or a
 *     callee's status; the table then holds what was read. */
int dml__eda_comp_type_table_assign(int edaid, int sides, int force_mode, const char *path, int key_kind,
                                    int *num_found_p, int *num_not_found_p)
{
    GEN_ASSERT(L_PTR(num_found_p) && L_PTR(num_not_found_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(path) && sides >= 0 && sides <= 2 && key_kind >= 0, DML_EDA_STATUS_ARG);
    *num_found_p = *num_not_found_p = 0;
    component_type_table *t = &comp_type_table;
    // The global table is emptied first, so each application starts without the entries, columns
    // or keys of a previous one.
    GEN_RAISE(dml__eda_comp_type_table_free(t));
    t->key_kind = key_kind;
    t->delimiter[0] = '\0';

    int side_lyrids[2] = {NULL_DID, NULL_DID};
    // sides 2 takes both sides, 0 or 1 only the side of that index; a side not taken keeps
    // NULL_DID and is skipped below.
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        if (sides == 2 || sides == side)
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &side_lyrids[side]));

    FILE *fp = std::fopen(path, "r");
    // A missing file is logged and its path put in the extended error before
    // DML_EDA_STATUS_NO_FILE is returned.
    if (fp == nullptr) {
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d", "fopen", std::strerror(errno), __FILE__,
                        __LINE__);
        gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("Cannot locate file %s")), path);
        gen__err_ext_set(DML_EDA_STATUS_NO_FILE, "%s", path);
        return DML_EDA_STATUS_NO_FILE;
    }
    int atrid = ENT_PARENT(ENT_PARENT(edaid));
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    int status = dml__eda_comp_type_table_read(edaid, side_lyrids, fp, path, key_kind, t);
    // The file is closed before the read's status is raised, so a failed read leaves no file open.
    std::fclose(fp);
    GEN_RAISE(status);
    // nf_keys records each distinct not-found key once, mapped to its slot in undef_keys.
    GEN_RAISE(gen__sort_ttable_create(&t->nf_keys, "nf_keys", std::max(t->num_entries, 1000), 1));

    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        if (side_lyrids[side] == NULL_DID)
            continue;
        // Parts-library keys need a parts-library layer distinct from the CAD layer on every
        // processed side; otherwise the call returns at that side, and values already set on an
        // earlier side remain.
        if (t->key_kind == 2) {
            int rlq = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_RLQ, &rlq));
            int cad = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &cad));
            if (rlq == NULL_DID || rlq == cad)
                return DML_EDA_STATUS_NO_RLQ_LYR;
        }
        int num_comps = 0;
        GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, force_mode, 1, &num_comps));
        const int lyrid = side_lyrids[side];
        for (int nc = 0; nc < num_comps; nc++) {
            std::string key, shown;
            bool skip = false;
            GEN_RAISE(comp_key(edaid, side, force_mode, nc, t, &key, &shown, &skip));
            if (skip)
                continue;
            int entry = -1;
            GEN_RAISE(find_entry(key, &entry));
            // Every missing component counts, but its key is stored once: three components of
            // package "x" add 3 to the count and one undefined key, kept in its shown form.
            if (entry < 0) {
                (*num_not_found_p)++;
                int value = -1, found = 0;
                GEN_RAISE(gen__sort_ttable_find(t->nf_keys, key.c_str(), &value, &found));
                if (!found) {
                    GEN_RAISE(gen__sort_ttable_add(t->nf_keys, key.c_str(), t->num_undef_keys));
                    GEN_RAISE(ctt_grow(&t->undef_keys, t->num_undef_keys, &t->alloc_undef_keys, 1000));
                    t->undef_keys[t->num_undef_keys] = GEN_STRDUP(shown.c_str());
                    GEN_ASSERT(L_PTR(t->undef_keys[t->num_undef_keys]), DML_EDA_STATUS_ALLOC);
                    t->num_undef_keys++;
                }
                continue;
            }
            dml_fatr_struc set;
            GEN_RAISE(entry_values(lyrid, atrid, &t->entries[entry], path, &set));
            // A found entry with no set values changes nothing on the component but still counts
            // as found.
            if (set.num_val > 0)
                GEN_RAISE(dml__eda_set_comp_atr_mode(edaid, side, force_mode, nc, 0, &set));
            (*num_found_p)++;
        }
    }
    return E_OK;
}

/* dml__eda_comp_type_table_apply_mode
 *     Applies a table file to the components of sides (0 top, 1 bottom, 2
 *     both) under a force mode. Hands back the keys the file does not
 *     define: a new array of lower-cased texts sorted without regard to
 *     case, which the caller frees (each text and the array). */
int dml__eda_comp_type_table_apply_mode(int edaid, int sides, int force_mode, const char *path, int key_kind,
                                        int *num_found_p, int *num_not_found_p, char ***undef_keys_p,
                                        int *num_undef_keys_p)
{
    GEN_ASSERT(L_PTR(num_found_p) && L_PTR(num_not_found_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(undef_keys_p) && L_PTR(num_undef_keys_p), DML_EDA_STATUS_ARG);
    *undef_keys_p = nullptr;
    *num_undef_keys_p = 0;
    int status = dml__eda_comp_type_table_assign(edaid, sides, force_mode, path, key_kind, num_found_p,
                                                 num_not_found_p);
    component_type_table *t = &comp_type_table;
    char **keys = nullptr;
    // The undefined keys are copied out because the table is freed below whatever the status.
    if (status == E_OK && t->num_undef_keys > 0) {
        keys = (char **)GEN_CALLOC(t->num_undef_keys, (int)sizeof(char *));
        if (!GEN_CHECK(L_PTR(keys)))
            status = DML_EDA_STATUS_ALLOC;
        for (int i = 0; status == E_OK && i < t->num_undef_keys; i++) {
            keys[i] = GEN_STRDUP(lower(t->undef_keys[i]).c_str());
            if (!GEN_CHECK((keys[i]) != NULL))
                status = DML_EDA_STATUS_ALLOC;
        }
        // On an allocation failure the partial copy is freed and no keys are handed back.
        if (status != E_OK && keys) {
            for (int i = 0; i < t->num_undef_keys; i++)
                if (keys[i])
                    GEN_FREE(keys[i]);
            GEN_FREE(keys);
            keys = nullptr;
        }
    }
    const int num = status == E_OK ? t->num_undef_keys : 0;
    // Freeing here leaves the global table empty after every application, failed or not.
    dml__eda_comp_type_table_free(t);
    GEN_RAISE(status);
    // Sorting ignores case, so "abc", "B12" and "c" come in that order.
    if (keys)
        std::sort(keys, keys + num, [](const char *a, const char *b) { return strcasecmp(a, b) < 0; });
    *undef_keys_p = keys;
    *num_undef_keys_p = num;
    return E_OK;
}

int dml__eda_comp_type_table_apply(int edaid, int sides, const char *path, int key_kind, int *num_found_p,
                                   int *num_not_found_p, char ***undef_keys_p, int *num_undef_keys_p)
{
    // Applies the table under force mode 0.
    GEN_RAISE(dml__eda_comp_type_table_apply_mode(edaid, sides, 0, path, key_kind, num_found_p, num_not_found_p,
                                                  undef_keys_p, num_undef_keys_p));
    return E_OK;
}

/* dml__eda_comp_type_opts_fix
 *     For an option definition named ".comp_type" or "_comp_type", replaces
 *     "_" by "-" in every option text holding one; *num_fixed_p counts them
 *     (0 for any other definition). */
int dml__eda_comp_type_opts_fix(dml_atr_elem *elem, int *num_fixed_p)
{
    GEN_ASSERT(L_PTR(elem) && L_PTR(num_fixed_p), DML_EDA_STATUS_ARG);
    *num_fixed_p = 0;
    // Another type or name, or a definition without options, is left as is with a count of 0.
    if (elem->type != DML_ATR_TYPE_OPT || !is_comp_type_name(elem->name) || !L_PTR(elem->u.o.opts))
        return E_OK;
    for (int k = 0; k < elem->u.o.num_opts; k++) {
        char *opt = elem->u.o.opts[k];
        if (!opt || !std::strchr(opt, '_'))
            continue;
        // The text is changed in place and keeps its length; "a_b_c" becomes "a-b-c" and counts
        // once.
        std::replace(opt, opt + std::strlen(opt), '_', '-');
        (*num_fixed_p)++;
    }
    return E_OK;
}
