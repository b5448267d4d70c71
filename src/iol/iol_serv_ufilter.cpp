/* iol_serv_ufilter.cpp
 *     User filter and rule set files: text tables of a "HEADER" block and
 *     one "COMMAND" block per command line, or one "RULE" block (with its
 *     "SET_ATTR" blocks) per rule. Texts keep their case. A file is read
 *     whole and checked before the entity changes; a file is written to a
 *     private sibling that replaces it only when complete. */
#include "iol.h"

#include "dml.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#define ARG IOL_SERV_STATUS_ARG
#define UF_TEXT 5000 /* every text of the file image (a longer line fails the read) */
#define UF_CMD_LEN 4096

namespace {

struct uf_hdr {
    char name[UF_TEXT];
    char desc[UF_TEXT];
};

struct uf_cmd {
    char value[UF_TEXT];
};

struct uf_file {
    uf_hdr *hdrs;
    int32_t num_hdrs;
    uf_cmd *cmds;
    int32_t num_cmds;
};

struct rs_attr {
    char name[UF_TEXT];
    char value[UF_TEXT];
};

struct rs_rule {
    char name[UF_TEXT];
    char desc[UF_TEXT];
    char filter_name[UF_TEXT];
    char lyr_filter[UF_TEXT];
    char selection_mode[UF_TEXT];
    char action[UF_TEXT];
    rs_attr *attrs;
    int32_t num_attrs;
};

struct rs_file {
    uf_hdr *hdrs;
    int32_t num_hdrs;
    rs_rule *rules;
    int32_t num_rules;
};

uf_file uf_tmpl;
rs_file rs_tmpl;
uf_hdr hdr_tmpl;
uf_cmd cmd_tmpl;
rs_rule rule_tmpl;
rs_attr attr_tmpl;

#define UF_STR(key, field, tmpl)                                                                           \
    {key, GEN_TXT_STRING, "", &(tmpl).field, &(tmpl), sizeof((tmpl).field), 0, NULL, NULL, NULL, NULL}
#define UF_ARR(key, field, num, tmpl, elem, fields)                                                        \
    {key, GEN_TXT_ARRAY, NULL, &(tmpl).field, &(tmpl), sizeof(elem), 0, NULL, NULL, &(tmpl).num, fields}

const gen_txt_field_struc hdr_fields[] = {UF_STR("NAME", name, hdr_tmpl), UF_STR("DESCRIPTION", desc, hdr_tmpl),
                                          {}};
const gen_txt_field_struc cmd_fields[] = {UF_STR("VALUE", value, cmd_tmpl), {}};
const gen_txt_field_struc uf_fields[] = {UF_ARR("HEADER", hdrs, num_hdrs, uf_tmpl, uf_hdr, hdr_fields),
                                         UF_ARR("COMMAND", cmds, num_cmds, uf_tmpl, uf_cmd, cmd_fields), {}};

const gen_txt_field_struc attr_fields[] = {UF_STR("NAME", name, attr_tmpl), UF_STR("VALUE", value, attr_tmpl), {}};
const gen_txt_field_struc rule_fields[] = {UF_STR("NAME", name, rule_tmpl),
                                           UF_STR("DESCRIPTION", desc, rule_tmpl),
                                           UF_STR("FILTER_NAME", filter_name, rule_tmpl),
                                           UF_STR("LYR_FILTER", lyr_filter, rule_tmpl),
                                           UF_STR("SELECTION_MODE", selection_mode, rule_tmpl),
                                           UF_STR("ACTION", action, rule_tmpl),
                                           UF_ARR("SET_ATTR", attrs, num_attrs, rule_tmpl, rs_attr, attr_fields),
                                           {}};
const gen_txt_field_struc rs_fields[] = {UF_ARR("HEADER", hdrs, num_hdrs, rs_tmpl, uf_hdr, hdr_fields),
                                         UF_ARR("RULE", rules, num_rules, rs_tmpl, rs_rule, rule_fields), {}};

const char *const sel_mode_str[] = {"SELECT", "ADD_SELECT", "UNSELECT", "INVERSE"};
const char *const action_str[] = {"NONE", "SET_ATTR"};

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

void uf_release(uf_file *img)
{
    if (img->hdrs)
        GEN_FREE(img->hdrs);
    if (img->cmds)
        GEN_FREE(img->cmds);
    std::memset(img, 0, sizeof(*img));
}

void rs_release(rs_file *img)
{
    for (int i = 0; img->rules && i < img->num_rules; i++)
        if (img->rules[i].attrs)
            GEN_FREE(img->rules[i].attrs);
    if (img->rules)
        GEN_FREE(img->rules);
    if (img->hdrs)
        GEN_FREE(img->hdrs);
    std::memset(img, 0, sizeof(*img));
}

/* Every block of the file is closed: an opener is a word, blanks and "{",
 * a closer a line beginning with "}". A file cut short fails, naming it. */
int blocks_closed(const char *path)
{
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("ERROR", "Unable to open file for read - %s\n", path);
        return ARG;
    }
    int depth = 0;
    bool bad = false;
    std::string line;
    int c;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = std::fgetc(fp)) != EOF && c != '\n')
            line.push_back((char)c);
        more = c != EOF;
        size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos)
            continue;
        size_t e = line.find_last_not_of(" \t\r");
        std::string t = line.substr(b, e - b + 1);
        if (t[0] == '#')
            continue;
        if (t[0] == '}') {
            if (--depth < 0)
                bad = true;
            continue;
        }
        size_t ws = t.find_first_of(" \t");
        if (ws != std::string::npos) {
            size_t brace = t.find_first_not_of(" \t", ws);
            if (brace != std::string::npos && t[brace] == '{')
                depth++;
        }
    }
    gen__fs_fclose(fp, __FILE__, __LINE__);
    if (bad || depth != 0) {
        gen__log_report("ERROR", "Unclosed or unopened block in file - %s", path);
        return ARG;
    }
    return E_OK;
}

/* Reads a file whole into its image (zeroed first; the caller releases
 * it). A block left open fails; a "HEADER" count other than 1 is a warning
 * and sets skip with the image released. */
template <class Img>
int read_image(const char *path, Img *img, const gen_txt_field_struc *fields, void (*release)(Img *), bool *skip)
{
    std::memset(img, 0, sizeof(*img));
    *skip = false;
    GEN_RAISE(blocks_closed(path));
    int status = gen__txt_read(path, img, fields, NULL, 2);
    if (status == E_OK && img->num_hdrs != 1) {
        gen__log_report("WARNING", "Wrong file format: %s", path);
        release(img);
        *skip = true;
    }
    return status;
}

/* Copies a text cut to max characters, reporting a cut. */
void copy_cut(char *dst, const char *src, int max)
{
    GEN_CHECK(STRLEN(src) <= (size_t)max);
    gen__str_cpy(dst, src, max);
}

int word_index(const char *word, const char *const *words, int num)
{
    for (int i = 0; i < num; i++)
        if (std::strcmp(word, words[i]) == 0)
            return i;
    return 0;
}

/* Writes the record to a private sibling of path and renames it over path
 * when complete; on failure path stays as it was. */
int write_replace(const char *path, const void *img, const gen_txt_field_struc *fields)
{
    GEN_ASSERT(L_PTR(path), ARG);
    std::string tmpl = std::string(path) + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        GEN_SYS_ERROR("mkstemp");
        gen__log_report("ERROR", "Unable to open file for write - %s\n", path);
        return ARG;
    }
    ::fchmod(fd, 0644);
    ::close(fd);
    int status = gen__txt_write(tmpl.c_str(), img, fields, 2);
    if (status == E_OK && std::rename(tmpl.c_str(), path) != 0) {
        GEN_SYS_ERROR("rename");
        status = ARG;
    }
    if (status != E_OK) {
        ::unlink(tmpl.c_str());
        gen__log_report("ERROR", "Error during write operation - %s\n", path);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* A value as converted from the file, with the text it owns. */
struct conv_val {
    dml_atr_val val;
    bool ok;
};

void free_conv(int atrid, conv_val *v)
{
    dml_atr_elem *elem = nullptr;
    if (v->ok && dml__atr_get_elem(atrid, v->val.atr_num, &elem) == E_OK && elem->type == DML_ATR_TYPE_TXT &&
        v->val.u.t)
        GEN_FREE(v->val.u.t);
    v->ok = false;
}

} // namespace

/* iol__serv_read_ufilter
 *     Reads a user filter file into the entity: header, then the command
 *     lines in order; marks it read. A file whose "HEADER" count is not 1 is
 *     a warning and leaves the filter unchanged. Returns 0, 314501 (a command
 *     line of 4,096 characters or more, a block not closed) or the status of
 *     the text-table reader or the data model; a failure changes nothing. */
int iol__serv_read_ufilter(int ufid, const char *path)
{
    GEN_ASSERT(L_PTR (path), ARG);
    uf_file ufilter;
    bool skip = false;
    int status = read_image(path, &ufilter, uf_fields, uf_release, &skip);
    if (skip)
        return E_OK;
    char cmd[UF_CMD_LEN];
    for (int i = 0; status == E_OK && i < ufilter.num_cmds; i++)
        if (!GEN_CHECK(STRLEN(ufilter.cmds[i].value) < sizeof(cmd)))
            status = ARG;
    char name[LEN_NAME + 1], desc[DML_UFILTER_LEN_DESC + 1];
    if (status == E_OK) {
        copy_cut(name, ufilter.hdrs[0].name, LEN_NAME);
        copy_cut(desc, ufilter.hdrs[0].desc, LEN_DESC);
        status = dml__ufilter_set_hdr(ufid, name, desc);
    }
    for (int i = 0; status == E_OK && i < ufilter.num_cmds; i++)
        status = dml__ufilter_add_cmd(ufid, ufilter.cmds[i].value);
    uf_release(&ufilter);
    if (status != E_OK) {
        gen__log_report("ERROR", "Can not read User Filter - %s", path);
        GEN_TRACE();
        return status;
    }
    dml_data_arg a = DML_ARG("is_read", 1);
    GEN_RAISE(dml__data_set(ufid, &a, 1));
    return E_OK;
}

/* iol__serv_write_ufilter
 *     Writes one "HEADER" and one "COMMAND" per line, then clears the
 *     filter's change records. */
int iol__serv_write_ufilter(int ufid, const char *path)
{
    GEN_ASSERT(L_PTR(path), ARG);
    char name[LEN_NAME + 1], desc[DML_UFILTER_LEN_DESC + 1];
    GEN_RAISE(dml__ufilter_get_hdr(ufid, name, desc));
    int num = 0;
    GEN_RAISE(dml__ufilter_num_cmds(ufid, &num));
    std::vector<uf_hdr> hdr(1);
    std::memset(hdr.data(), 0, sizeof(uf_hdr));
    std::strcpy(hdr[0].name, name);
    std::strcpy(hdr[0].desc, desc);
    std::vector<uf_cmd> cmds((size_t)num);
    for (int i = 0; i < num; i++)
        GEN_RAISE(dml__ufilter_get_cmd(ufid, i, cmds[(size_t)i].value, UF_CMD_LEN - 1));
    uf_file img{hdr.data(), 1, cmds.data(), num};
    GEN_RAISE(write_replace(path, &img, uf_fields));
    GEN_RAISE(dml__data_change_reset(ufid, 1));
    return E_OK;
}

/* iol__serv_str2atr_val
 *     The value of a "SET_ATTR" block: the attribute by name among those of
 *     features or components in the library's table, the text converted by
 *     its type. An undefined name: success, ok false. A text value is a new
 *     copy the caller frees. 314501 for a number that does not read. */
int iol__serv_str2atr_val(const char *name, const char *text, dml_atr_val *val, bool *ok_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(text) && L_PTR(val) && L_PTR(ok_p), ARG);
    *ok_p = false;
    std::memset(val, 0, sizeof(*val));
    int atrid = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num_try(atrid, name, (int)(DML_ATR_MASK_FEATURE | DML_ATR_MASK_COMPONENT), &atr_num));
    if (atr_num < 0)
        return E_OK;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    val->atr_num = atr_num;
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        break;
    case DML_ATR_TYPE_TXT:
        val->u.t = GEN_STRDUP(text);
        GEN_ASSERT((val->u.t) != NULL, DML_STATUS_STRDUP);
        break;
    case DML_ATR_TYPE_OPT:
        GEN_RAISE(dml__atr_opt_index(atrid, atr_num, text, &val->u.o));
        break;
    case DML_ATR_TYPE_INT: {
        if (std::sscanf(text, "%d", &val->u.i) != 1) {
            gen__log_report("ERROR", "Illegal value of attribute %s - %s", name, text);
            return ARG;
        }
        break;
    }
    case DML_ATR_TYPE_FLT: {
        const char *p = text;
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == '+')
            p++;
        auto r = std::from_chars(p, p + std::strlen(p), val->u.f);
        if (r.ec != std::errc()) {
            gen__log_report("ERROR", "Illegal value of attribute %s - %s", name, text);
            return ARG;
        }
        break;
    }
    default:
        GEN_ASSERT(elem->type & 0, ARG);
    }
    *ok_p = true;
    return E_OK;
}

/* iol__serv_atr_val2str
 *     The name (65 bytes) and the value text (IOL_SERV_ATR_TEXT_LEN + 1
 *     bytes) of a value: empty for a boolean, the text, the option's name,
 *     "%d", or a real with 5 decimals (units kind inch/mm) or 4. */
int iol__serv_atr_val2str(int atr_num, const dml_atr_val *val, char *name_p, char *text_p)
{
    GEN_ASSERT(L_PTR(val) && L_PTR(name_p) && L_PTR(text_p), ARG);
    name_p[0] = text_p[0] = '\0';
    int atrid = -1;
    GEN_RAISE(dml__atr_get_atrid(&atrid));
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    std::strcpy(name_p, elem->name);
    switch (elem->type) {
    case DML_ATR_TYPE_BOL:
        break;
    case DML_ATR_TYPE_TXT:
        copy_cut(text_p, val->u.t ? val->u.t : "", IOL_SERV_ATR_TEXT_LEN);
        break;
    case DML_ATR_TYPE_OPT:
        GEN_RAISE(dml__atr_opt_text(atrid, atr_num, val->u.o, text_p));
        break;
    case DML_ATR_TYPE_INT:
        std::snprintf(text_p, IOL_SERV_ATR_TEXT_LEN + 1, "%d", val->u.i);
        break;
    case DML_ATR_TYPE_FLT:
        GEN_RAISE(dml__data_num2str(val->u.f, elem->u.f.units == 1 ? 5 : 4, 0, text_p));
        break;
    default:
        GEN_ASSERT(elem->type & 0, ARG);
    }
    return E_OK;
}

/* iol__serv_read_rset
 *     Reads a rule set file: header, then each rule with its values. A
 *     "HEADER" count other than 1 is a warning and reads nothing. Mode and
 *     action words compare exactly; others read as 0. An attribute the
 *     library does not define is dropped. Returns 0, 314501 (a value that
 *     does not read, a block not closed) or the status passed on; a failure
 *     changes nothing. */
int iol__serv_read_rset(int rsid, const char *path)
{
    GEN_ASSERT(L_PTR(path), ARG);
    GEN_RAISE(dml__rset_check(rsid));
    rs_file img;
    bool skip = false;
    int status = read_image(path, &img, rs_fields, rs_release, &skip);
    if (skip)
        return E_OK;
    /* Every rule and value is formed before the rule set changes. */
    std::vector<dml_rset_rule_struc> rules;
    std::vector<std::vector<conv_val>> vals;
    for (int i = 0; status == E_OK && i < img.num_rules; i++) {
        const rs_rule *fr = &img.rules[i];
        dml_rset_rule_struc rule;
        dml__rset_init_rule(&rule);
        copy_cut(rule.name, fr->name, LEN_NAME);
        copy_cut(rule.desc, fr->desc, LEN_DESC);
        copy_cut(rule.filter_name, fr->filter_name, LEN_NAME);
        if (fr->lyr_filter[0] != '\0') {
            std::string lf(fr->lyr_filter, std::min(std::strlen(fr->lyr_filter), (size_t)LEN_DESC));
            GEN_CHECK(STRLEN(fr->lyr_filter) <= LEN_DESC);
            rule.lf = GEN_STRDUP(lf.c_str());
            if (!rule.lf) {
                gen__log_report("INTERNAL", "((rule.lf) != NULL) at %s %d\n", __FILE__, __LINE__);
                status = DML_STATUS_STRDUP;
                break;
            }
        }
        rule.selection_mode = word_index(fr->selection_mode, sel_mode_str, LENGTH(sel_mode_str));
        rule.action = word_index(fr->action, action_str, LENGTH(action_str));
        rules.push_back(rule);
        vals.emplace_back();
        for (int k = 0; status == E_OK && k < fr->num_attrs; k++) {
            conv_val v{};
            status = iol__serv_str2atr_val(fr->attrs[k].name, fr->attrs[k].value, &v.val, &v.ok);
            if (status == E_OK && v.ok)
                vals.back().push_back(v);
        }
    }
    char name[LEN_NAME + 1] = "", desc[LEN_DESC + 1] = "";
    if (status == E_OK) {
        copy_cut(name, img.hdrs[0].name, LEN_NAME);
        copy_cut(desc, img.hdrs[0].desc, LEN_DESC);
    }
    rs_release(&img);
    int atrid = -1;
    if (!vals.empty() && dml__atr_get_atrid(&atrid) != E_OK)
        atrid = -1;
    if (status == E_OK)
        status = dml__rset_set_hdr(rsid, name, desc);
    for (size_t i = 0; status == E_OK && i < rules.size(); i++) {
        int num = 0;
        status = dml__rset_num_rules(rsid, &num);
        if (status == E_OK)
            status = dml__rset_add_rule(rsid, &rules[i]);
        for (size_t k = 0; status == E_OK && k < vals[i].size(); k++)
            status = dml__rset_set_attr(rsid, num, &vals[i][k].val);
    }
    for (size_t i = 0; i < rules.size(); i++) {
        dml__rset_free_rule(&rules[i]);
        for (conv_val &v : vals[i])
            free_conv(atrid, &v);
    }
    if (status != E_OK) {
        gen__log_report("ERROR", "Can not read Rule Set - %s", path);
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* iol__serv_write_rset
 *     Writes one "HEADER" and the "RULE" blocks with their values. 314501
 *     for a selection mode or an action outside its words. */
int iol__serv_write_rset(int rsid, const char *path)
{
    GEN_ASSERT(L_PTR(path), ARG);
    std::vector<uf_hdr> hdr(1);
    std::memset(hdr.data(), 0, sizeof(uf_hdr));
    char name[LEN_NAME + 1], desc[LEN_DESC + 1];
    GEN_RAISE(dml__rset_get_hdr(rsid, name, desc));
    std::strcpy(hdr[0].name, name);
    std::strcpy(hdr[0].desc, desc);
    int num = 0;
    GEN_RAISE(dml__rset_num_rules(rsid, &num));
    std::vector<rs_rule> rules((size_t)num);
    std::vector<std::vector<rs_attr>> attrs((size_t)num);
    for (int i = 0; i < num; i++) {
        dml_rset_rule_struc *rule = nullptr;
        GEN_RAISE(dml__rset_get_rule(rsid, i, &rule));
        GEN_ASSERT(L_PTR(rule), ARG);
        GEN_ASSERT(rule->selection_mode >= 0 && rule->selection_mode < LENGTH(sel_mode_str), ARG);
        GEN_ASSERT(rule->action >= 0 && rule->action < LENGTH(action_str), ARG);
        rs_rule *fr = &rules[(size_t)i];
        std::memset(fr, 0, sizeof(*fr));
        std::strcpy(fr->name, rule->name);
        std::strcpy(fr->desc, rule->desc);
        std::strcpy(fr->filter_name, rule->filter_name);
        copy_cut(fr->lyr_filter, rule->lf ? rule->lf : "", UF_TEXT - 1);
        std::strcpy(fr->selection_mode, sel_mode_str[rule->selection_mode]);
        std::strcpy(fr->action, action_str[rule->action]);
        int num_attrs = 0;
        GEN_RAISE(dml__rset_num_attrs(rsid, i, &num_attrs));
        attrs[(size_t)i].resize((size_t)num_attrs);
        for (int k = 0; k < num_attrs; k++) {
            dml_atr_val v;
            GEN_RAISE(dml__rset_get_attr(rsid, i, k, &v));
            rs_attr *fa = &attrs[(size_t)i][(size_t)k];
            std::memset(fa, 0, sizeof(*fa));
            int status = iol__serv_atr_val2str(v.atr_num, &v, fa->name, fa->value);
            dml_atr_elem *elem = nullptr;
            int atrid = -1;
            if (dml__atr_get_atrid(&atrid) == E_OK && dml__atr_get_elem(atrid, v.atr_num, &elem) == E_OK &&
                elem->type == DML_ATR_TYPE_TXT && v.u.t)
                GEN_FREE(v.u.t);
            GEN_RAISE(status);
        }
        fr->attrs = attrs[(size_t)i].data();
        fr->num_attrs = num_attrs;
    }
    rs_file img{hdr.data(), 1, rules.data(), num};
    GEN_RAISE(write_replace(path, &img, rs_fields));
    return E_OK;
}

/* iol__serv_open_output
 *     Opens "%s/%s%s%s.%s" (directory, prefix, name, suffix, extension) for
 *     writing; a suffix beginning with "." replaces the extension. 314502
 *     when the file cannot be opened. */
int iol__serv_open_output(const iol_serv_output_struc *out, const char *name, const char *ext, FILE **file_p)
{
    GEN_ASSERT(L_PTR(out), ARG);
    GEN_ASSERT(L_PTR(name) && L_PTR(ext) && L_PTR(file_p), ARG);
    *file_p = nullptr;
    char path[LEN_PATH + 1];
    int n = 0;
    if (out->suffix[0] == '.')
        n = std::snprintf(path, sizeof(path), "%s/%s%s.%s", out->dir, out->prefix, name, out->suffix + 1);
    else
        n = std::snprintf(path, sizeof(path), "%s/%s%s%s.%s", out->dir, out->prefix, name, out->suffix, ext);
    GEN_ASSERT(n > 0 && n < (int)sizeof(path), ARG);
    FILE *fp = gen__fs_fopen(path, "w", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("ERROR", "Unable to open file - %s", path);
        return IOL_SERV_STATUS_FNT_OPEN;
    }
    gen__log_print(GEN_LOG_TYPE_PLAIN, "Opened file for write - %s\n", path);
    if (std::strcmp(out->dir, ".") == 0) {
        char cwd[LEN_PATH + 1] = "";
        if (::getcwd(cwd, sizeof(cwd)))
            gen__log_print(GEN_LOG_TYPE_PLAIN, "Current directory = %s\n", cwd);
    }
    *file_p = fp;
    return E_OK;
}
