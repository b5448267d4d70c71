/* iol_corsane_features_attr.cpp
 *     Feature attributes in a features file: the "@" attribute-name lines, the
 *     "&" attribute-text lines and the attribute part of a record. */
#include "dml.h"
#include "iol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#define IOL_MAX_ATR_NAME 199
#define IOL_MAX_ATR_TEXT 1023

namespace
{

/* The number right after the letter; returns 60001 when there is none. */
int line_number(const char *str, int *num_p, const char **rest_p)
{
    double v = 0;
    const char *rest = nullptr;
    GEN_ASSERT(gen__str_to_num(str, &v, &rest) == 0, IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(std::fabs(v) < 2147483647.0, IOL_CORSANE_STATUS_ARG);
    *num_p = (int)v;
    *rest_p = rest ? rest : "";
    return E_OK;
}

std::string trimmed(const char *s, size_t max_len)
{
    std::string t(s);
    size_t b = t.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = t.find_last_not_of(" \t\r\n");
    t = t.substr(b, e - b + 1);
    if (t.size() > max_len)
        t.resize(max_len);
    return t;
}

/* The numbers of "@" and "&" lines index tables grown to the number: a
 * number past these bounds is refused, so that a short line cannot ask for
 * gigabytes. A written file numbers its lines from 0 in order. */
constexpr int MAX_ATR_LINE_NUM = 100000;
constexpr int MAX_TXT_LINE_NUM = 10000000;

/* Refuses a line number outside [0, limit). */
int check_line_num(int num, int limit, const char *kind)
{
    if (num >= 0 && num < limit)
        return E_OK;
    gen__log_report("ERROR", "Illegal %s number - %d (0 to %d)", kind, num, limit - 1);
    return IOL_CORSANE_STATUS_ARG;
}

/* The option numbers dropped with a warning so far. */
int iol_fatr_warnings = 0;

} // namespace

/* iol__corsane_str2fatr_warnings
 *     How many option numbers iol__corsane_str2fatr_num has dropped with a
 *     warning since the program started: a reader that gives records of the
 *     same attribute part the same value set sees by it whether a part
 *     warns (and must then be read again for each record). */
int iol__corsane_str2fatr_warnings(void)
{
    return iol_fatr_warnings;
}

/* iol__corsane_str2atr_nums
 *     One "@" line (the text after "@") into the attribute-number table: the
 *     name among the definitions of the layer's class.
 * Returns 0, 60001 for a negative number or a known number given twice,
 * 314002 when the table cannot grow. */
int iol__corsane_str2atr_nums(int lyrid, const char *str, iol_atr_num_struc **atr_nums_p, int *num_atr_nums_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (atr_nums_p) && L_PTR (num_atr_nums_p), IOL_CORSANE_STATUS_ARG);
    int num = 0;
    const char *rest = nullptr;
    GEN_RAISE(line_number(str, &num, &rest));
    GEN_ASSERT(num >= 0, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(check_line_num(num, MAX_ATR_LINE_NUM, "attribute"));
    if (num >= *num_atr_nums_p) {
        iol_atr_num_struc *t =
            (iol_atr_num_struc *)GEN_REALLOC(*atr_nums_p, (size_t)(num + 1) * sizeof(iol_atr_num_struc));
        GEN_ASSERT(t != NULL, IOL_CORSANE_STATUS_ALLOC);
        for (int i = *num_atr_nums_p; i <= num; i++) {
            std::memset(&t[i], 0, sizeof(t[i]));
            t[i].atr_num = -1;
            t[i].type = -1;
        }
        *atr_nums_p = t;
        *num_atr_nums_p = num + 1;
    }
    iol_atr_num_struc *e = &(*atr_nums_p)[num];
    GEN_ASSERT(e->atr_num == -1, IOL_CORSANE_STATUS_ARG);
    std::string name = trimmed(rest, IOL_MAX_ATR_NAME);
    std::snprintf(e->name, sizeof(e->name), "%s", name.c_str());
    int jobid = NULL_DID, atrid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(lyrid, &jobid));
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    /* feature attributes on every layer, and besides them those of the
     * layer's own class (components, nets) */
    int atr_num = -1;
    uint32_t class_bit = DML_ATR_MASK_FEATURE;
    if (atrid != NULL_DID && IS_LYR(lyrid))
        GEN_RAISE(dml__fatr_class_bit(lyrid, &class_bit));
    const int mask = (int)(DML_ATR_MASK_FEATURE | class_bit);
    if (atrid == NULL_DID || dml__atr_name2num(atrid, e->name, mask, &atr_num) != E_OK)
        return E_OK;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, atr_num, &elem));
    if (elem->changed & (1 | 4 | 8))
        return E_OK;
    e->atr_num = atr_num;
    e->type = elem->type;
    return E_OK;
}

/* iol__corsane_str2txt_inds
 *     One "&" line (the text after "&") into the text-index table: the text
 *     is found in or added to the layer's text table.
 * Returns 0, 60001 for a negative number or a number given twice. */
int iol__corsane_str2txt_inds(int lyrid, const char *str, int **tind_p, int *num_tind_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (tind_p) && L_PTR (num_tind_p), IOL_CORSANE_STATUS_ARG);
    int num = 0;
    const char *rest = nullptr;
    GEN_RAISE(line_number(str, &num, &rest));
    GEN_ASSERT(num >= 0, IOL_CORSANE_STATUS_ARG);
    GEN_RAISE(check_line_num(num, MAX_TXT_LINE_NUM, "attribute text"));
    if (num >= *num_tind_p) {
        int n = std::max(*num_tind_p + 1000, num + 1);
        int *t = (int *)GEN_REALLOC(*tind_p, (size_t)n * sizeof(int));
        GEN_ASSERT(t != NULL, IOL_CORSANE_STATUS_ALLOC);
        for (int i = *num_tind_p; i < n; i++)
            t[i] = -1;
        *tind_p = t;
        *num_tind_p = n;
    }
    GEN_ASSERT((*tind_p)[num] == -1, IOL_CORSANE_STATUS_ARG);
    std::string text = trimmed(rest, IOL_MAX_ATR_TEXT);
    int tind = -1;
    GEN_RAISE(dml__fatr_find_txt(lyrid, text.c_str(), &tind, 0));
    (*tind_p)[num] = tind;
    return E_OK;
}

/* iol__corsane_str2fatr_num
 *     An attribute part into the value set *fatr_p. f_num (from 0, negative
 *     for none) names the record in warnings; *found_p (optional) tells
 *     whether the attribute watch_num occurred.
 * Returns 0, 60001 for a malformed item, or the status of a rejected value;
 * an option number out of range is only warned about and dropped. */
int iol__corsane_str2fatr_num(int lyrid, int atrid, int f_num, const char *str, const iol_atr_num_struc *atr_nums,
                              int num_atr_nums, const int *tinds, int num_tinds, int watch_num, bool *found_p,
                              dml_fatr_struc *fatr_p)
{
    GEN_ASSERT(L_PTR (str) && L_PTR (fatr_p), IOL_CORSANE_STATUS_ARG);
    fatr_p->num_val = 0;
    if (found_p)
        *found_p = false;
    if (num_atr_nums <= 0)
        return E_OK;
    /* the items between commas are walked in place: a number ends at the
     * item's comma or white space, and "=" is looked for within the item */
    const char *item = str;
    for (;;) {
        const char *comma = std::strchr(item, ',');
        const char *end = comma ? comma : item + std::strlen(item);
        const char *next = comma ? comma + 1 : nullptr;
        int n = 0;
        const char *rest = nullptr;
        GEN_RAISE(line_number(item, &n, &rest));
        if (*rest == 0 || rest > end)
            rest = end;
        item = next;
        GEN_ASSERT(n >= 0 && n < num_atr_nums, IOL_CORSANE_STATUS_ARG);
        const iol_atr_num_struc *e = &atr_nums[n];
        if (e->atr_num == -1) {
            if (!item)
                break;
            continue;
        }
        dml_fatr_val fv;
        std::memset(&fv, 0, sizeof(fv));
        fv.atr_num = e->atr_num;
        dml_atr_val av;
        std::memset(&av, 0, sizeof(av));
        av.atr_num = e->atr_num;
        if (e->type != DML_ATR_TYPE_BOL) {
            const char *eq = (const char *)std::memchr(rest, '=', (size_t)(end - rest));
            GEN_ASSERT(eq != NULL, IOL_CORSANE_STATUS_ARG);
            double v = 0;
            int status = gen__str_to_num(eq + 1, &v, &rest);
            if (status != E_OK) {
                GEN_TRACE();
                return status;
            }
            switch (e->type) {
            case DML_ATR_TYPE_TXT: {
                int t = (int)v;
                GEN_ASSERT(t >= 0 && t < num_tinds && tinds[t] >= 0, IOL_CORSANE_STATUS_ARG);
                fv.u.tind = tinds[t];
                const char *txt = nullptr;
                GEN_RAISE(dml__fatr_get_txt(lyrid, fv.u.tind, &txt));
                av.u.t = (char *)txt;
                break;
            }
            case DML_ATR_TYPE_OPT:
                fv.u.o = av.u.o = (int)v;
                break;
            case DML_ATR_TYPE_INT:
                fv.u.i = av.u.i = (int)v;
                break;
            case DML_ATR_TYPE_FLT:
                fv.u.f = av.u.f = (float)v;
                break;
            default:
                GEN_ASSERT(e->type == DML_ATR_TYPE_FLT, IOL_CORSANE_STATUS_ARG);
            }
        }
        int status = dml__atr_fix_val(atrid, &av);
        if (status == DML_ATR_STATUS_VALUE && e->type == DML_ATR_TYPE_OPT && f_num >= 0) {
            char path[LEN_PATH + 1] = "";
            iol__corsane_ent_path(lyrid, path);
            gen__log_report("WARNING", "Illegal option number %d of \"%s\" attribute for #%d in %s.\nNo attribute assigned.",
                            fv.u.o, e->name, f_num + 1, path);
            iol_fatr_warnings++;
            if (!item)
                break;
            continue;
        }
        if (status != E_OK) {
            GEN_TRACE();
            return status;
        }
        GEN_ASSERT(fatr_p->num_val < DML_FATR_MAX_VALS, IOL_CORSANE_STATUS_ARG);
        fatr_p->val[fatr_p->num_val++] = fv;
        if (found_p && e->atr_num == watch_num)
            *found_p = true;
        if (!item)
            break;
    }
    return E_OK;
}

/* iol__corsane_str2fatr
 *     An attribute part into a value set, watching nothing. */
int iol__corsane_str2fatr(int lyrid, int atrid, int f_num, const char *str, const iol_atr_num_struc *atr_nums,
                          int num_atr_nums, const int *tinds, int num_tinds, dml_fatr_struc *fatr_p)
{
    return iol__corsane_str2fatr_num(lyrid, atrid, f_num, str, atr_nums, num_atr_nums, tinds, num_tinds, -1, nullptr,
                                     fatr_p);
}

/* iol__corsane_file_has_atrs
 *     Whether the "@" table of a features file names one of names (without
 *     regard to case); the scan stops at the first feature record.
 * Returns 0, 60008 for a missing file, 60005 when it cannot be opened. */
int iol__corsane_file_has_atrs(const char *path, const char *const *names, int num_names, bool *exists_p)
{
    GEN_ASSERT(L_PTR (path) && L_PTR (exists_p), IOL_CORSANE_STATUS_ARG);
    *exists_p = false;
    struct stat sb;
    if (stat(path, &sb) != 0) {
        gen__log_report("ERROR", "file does not exist - %s", path);
        return IOL_CORSANE_STATUS_MISSING;
    }
    FILE *fp = std::fopen(path, "r");
    if (!fp) {
        GEN_SYS_ERROR("fopen");
        gen__log_report("ERROR", "unable to open file for read - %s", path);
        return IOL_CORSANE_STATUS_OPEN;
    }
    char line[500];
    while (std::fgets(line, 499, fp)) {
        gen__str_trim_space(line);
        if (!line[0])
            continue;
        char c = (char)std::toupper((unsigned char)line[0]);
        if (c == 'A' || c == 'L' || c == 'P' || c == 'T')
            break;
        if (c != '@')
            continue;
        int num = 0;
        const char *rest = nullptr;
        if (line_number(line + 1, &num, &rest) != E_OK)
            continue;
        std::string name = trimmed(rest, IOL_MAX_ATR_NAME);
        for (int i = 0; i < num_names && !*exists_p; i++)
            if (L_PTR(names[i]) && strcasecmp(name.c_str(), names[i]) == 0)
                *exists_p = true;
        if (*exists_p)
            break;
    }
    std::fclose(fp);
    return E_OK;
}

/* iol__corsane_attr_exists
 *     Whether the features file of a layer not read yet carries one of the
 *     attributes names; a layer without a features file carries none.
 * Returns 0 or the status of the scan or of the uncompression. */
int iol__corsane_attr_exists(int lyrid, const char *const *names, int num_names, bool *exists_p)
{
    GEN_ASSERT(L_PTR (exists_p), IOL_CORSANE_STATUS_ARG);
    *exists_p = false;
    if (num_names <= 0 || !L_PTR(names))
        return E_OK;
    char dir[LEN_PATH + 1] = "";
    GEN_RAISE(iol__corsane_lyr_path(lyrid, dir));
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/features", dir));
    struct stat sb;
    if (stat(path, &sb) == 0)
        return iol__corsane_file_has_atrs(path, names, num_names, exists_p);
    GEN_RAISE(iol_path_fmt(path, "%s/features.Z", dir));
    if (stat(path, &sb) != 0)
        return E_OK;
    char temp[LEN_PATH + 1] = "";
    iol__corsane_msg(0, "un-compressing features file - %s", path);
    int status = iol__corsane_uncompress_file(path, temp);
    if (status == E_OK)
        status = iol__corsane_file_has_atrs(temp, names, num_names, exists_p);
    if (temp[0])
        std::remove(temp);
    return status;
}

/* iol__corsane_write_atr_tables
 *     Writes the "@" lines of the definitions some feature of the layer
 *     carries (numbered from 0 in definition order) and the "&" lines of the
 *     layer's text table, under their headings; comment prefixes them with
 *     "#". *atr_nums_p (freed by the caller) is indexed by definition number:
 *     atr_num the written number or -1, type the definition's type; it is
 *     empty when the job has no definitions.
 * Returns 0, 60001 without an attribute table, 60025 for a failed write. */
int iol__corsane_write_atr_tables(int lyrid, iol_out_struc *out, iol_atr_num_struc **atr_nums_p, int *num_atr_nums_p,
                                  bool comment)
{
    GEN_ASSERT(L_PTR (out) && L_PTR (atr_nums_p) && L_PTR (num_atr_nums_p), IOL_CORSANE_STATUS_ARG);
    *atr_nums_p = nullptr;
    *num_atr_nums_p = 0;
    int lyr_comp = 0;
    dml_data_arg c = DML_ARG("lyr_comp", &lyr_comp);
    GEN_RAISE(dml__data_get(lyrid, &c, 1));
    bool net = false;
    if (!lyr_comp)
        GEN_RAISE(dml__edanets_is_net_attr_lyr(lyrid, &net));
    const char *title = lyr_comp ? "Component" : net ? "Net" : "Feature";
    int jobid = NULL_DID, atrid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(lyrid, &jobid));
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(jobid, &a, 1));
    GEN_ASSERT(atrid != NULL_DID, IOL_CORSANE_STATUS_ARG);
    const char *prefix = comment ? "#" : "";

    /* the definitions, in number order */
    int num_defs = 0;
    for (int k = 0;;) {
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_next_elem(atrid, 1, -1, &k, &elem));
        if (!elem)
            break;
        num_defs = k;
    }
    if (num_defs == 0)
        return E_OK;
    iol_atr_num_struc *nums = (iol_atr_num_struc *)GEN_CALLOC(num_defs, sizeof(iol_atr_num_struc));
    GEN_ASSERT(nums != NULL, IOL_CORSANE_STATUS_ALLOC);
    int status = E_OK;
    if (iol__corsane_out_write(out, "#\n#%s attribute names\n#\n", title) < 0)
        status = IOL_CORSANE_STATUS_WRITE;
    int num_lists = dml_table[lyrid].ptr.lyr->fatr_lyr.num_list;
    int next = 0;
    for (int k = 0; k < num_defs && status == E_OK; k++) {
        nums[k].atr_num = -1;
        nums[k].type = -1;
        dml_atr_elem *elem = nullptr;
        if ((status = dml__atr_get_elem(atrid, k, &elem)) != E_OK)
            break;
        std::snprintf(nums[k].name, sizeof(nums[k].name), "%s", elem->name);
        int has = 0;
        if (k < num_lists && (status = dml__fatr_lyr_has(lyrid, k, &has)) != E_OK)
            break;
        if (!has)
            continue;
        nums[k].atr_num = next++;
        nums[k].type = elem->type;
        if (iol__corsane_out_write(out, "%s@%d %s\n", prefix, nums[k].atr_num, elem->name) < 0)
            status = IOL_CORSANE_STATUS_WRITE;
    }
    if (status == E_OK && iol__corsane_out_write(out, "%s\n", prefix) < 0)
        status = IOL_CORSANE_STATUS_WRITE;
    int num_txts = 0;
    if (status == E_OK)
        status = dml__fatr_num_txts(lyrid, &num_txts);
    if (status == E_OK && num_txts > 0) {
        if (iol__corsane_out_write(out, "#\n#%s attribute text strings\n#\n", title) < 0)
            status = IOL_CORSANE_STATUS_WRITE;
        for (int t = 0; t < num_txts && status == E_OK; t++) {
            const char *txt = nullptr;
            if ((status = dml__fatr_get_txt(lyrid, t, &txt)) != E_OK)
                break;
            if (iol__corsane_out_write(out, "%s&%d %s\n", prefix, t, txt ? txt : "") < 0)
                status = IOL_CORSANE_STATUS_WRITE;
        }
        if (status == E_OK && iol__corsane_out_write(out, "%s\n", prefix) < 0)
            status = IOL_CORSANE_STATUS_WRITE;
    }
    if (status != E_OK) {
        GEN_FREE(nums);
        GEN_TRACE();
        return status;
    }
    *atr_nums_p = nums;
    *num_atr_nums_p = num_defs;
    return E_OK;
}

/* iol__corsane_write_atr_vals
 *     Writes the attribute part of feature f_ind: ";" and its values by
 *     their written numbers; a feature without values writes nothing.
 * Returns 0, 60001 for a value whose attribute has no number, 60025 for a
 * failed write. */
int iol__corsane_write_atr_vals(int lyrid, iol_out_struc *out, int f_ind, const iol_atr_num_struc *atr_nums,
                                int num_atr_nums)
{
    GEN_ASSERT(L_PTR (out), IOL_CORSANE_STATUS_ARG);
    dml_fatr_struc fatr;
    fatr.num_val = 0;
    GEN_RAISE(dml__fatr_get_f(lyrid, -1, f_ind, &fatr));
    if (fatr.num_val == 0)
        return E_OK;
    std::string part = ";";
    for (int i = 0; i < fatr.num_val; i++) {
        const dml_fatr_val *v = &fatr.val[i];
        GEN_ASSERT(v->atr_num >= 0 && v->atr_num < num_atr_nums && atr_nums[v->atr_num].atr_num >= 0,
                   IOL_CORSANE_STATUS_ARG);
        const iol_atr_num_struc *e = &atr_nums[v->atr_num];
        if (i > 0)
            part += ',';
        part += std::to_string(e->atr_num);
        switch (e->type) {
        case DML_ATR_TYPE_BOL:
            break;
        case DML_ATR_TYPE_TXT:
            part += '=' + std::to_string(v->u.tind);
            break;
        case DML_ATR_TYPE_OPT:
            part += '=' + std::to_string(v->u.o);
            break;
        case DML_ATR_TYPE_INT:
            part += '=' + std::to_string(v->u.i);
            break;
        case DML_ATR_TYPE_FLT: {
            char num[64];
            auto r = std::to_chars(num, num + sizeof(num) - 1, (double)v->u.f, std::chars_format::fixed, 6);
            *r.ptr = 0;
            part += '=';
            part += num;
            break;
        }
        default:
            GEN_ASSERT(e->type == DML_ATR_TYPE_FLT, IOL_CORSANE_STATUS_ARG);
        }
    }
    if (iol__corsane_out_write_raw(out, part.data(), (int)part.size()) < 0) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_WRITE;
    }
    return E_OK;
}
