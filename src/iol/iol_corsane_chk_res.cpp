/* iol_corsane_chk_res.cpp
 *     The results of a checklist action: the results header ("hdr", protected
 *     "hdr_p") of the last run ("res") and of the last online run ("ol_res")
 *     with status, times, categories and attributes, and the report folder of
 *     the run ("text", "text.Z" or "text_p", and "tags" or "tags_p"). The
 *     layer results below them are iol_corsane_chk_sres.cpp. */
#include "iol.h"

#include "dml.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#define CHK_ERROR(fmt, ...) gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY(fmt)), __VA_ARGS__)

namespace
{

// A stat from 1 to 5 is stored as the letter at index stat-1, so stat 3 is written as 'D'. The
// reader maps a letter back through its position.
const char stat_letters[] = "UODAE";

enum { HDR_STAT, HDR_LAST_TIME, HDR_DURATION, HDR_CATEGORY, HDR_ATTRIBUTE, HDR_SEVERITY, NUM_HDR };
// Each entry sits at its HDR_ index. CATEGORY and ATTRIBUTE open blocks; the other keys are single
// lines.
const char *const hdr_keys[NUM_HDR] = {"STAT", "LAST_TIME", "DURATION", "CATEGORY", "ATTRIBUTE", "SEVERITY"};

enum { CAT_NAME, CAT_TITLE, CAT_DESCRIPTION, CAT_SORT_ORDER, CAT_RANGE, NUM_CAT };
// These are the only item keys accepted inside a CATEGORY block; any other word there is reported.
const char *const cat_keys[NUM_CAT] = {"NAME", "TITLE", "DESCRIPTION", "SORT_ORDER", "RANGE"};

int find_key(const char *word, const char *const *keys, int num)
{
    // Each key is compared over its own length only, and the first match in table order wins; -1
    // means no key matched.
    for (int k = 0; k < num; k++)
        if (gen__str_ncmp_nc(word, keys[k], (int)std::strlen(keys[k])) == 0)
            return k;
    return -1;
}

// Any type other than IOL_CHK_RES_RUN maps to the online folder and code, so callers assert the
// type before using these.
const char *res_folder(int res_type) { return res_type == IOL_CHK_RES_RUN ? "res" : "ol_res"; }

int res_code(int res_type) { return res_type == IOL_CHK_RES_RUN ? DML_ACT_RES_RUN : DML_ACT_RES_ONLINE; }

/* The integer after the first blank-separated word and character of a
 * line ("KEY = n"); false when they are not all there. */
bool key_int(const char *line, long long *value_p)
{
    char kw[IOL_CHK_LINE_LEN + 2], eq = 0;
    int used = 0;
    // %n stores the offset just past the separator and any blanks after it: "DURATION = 12
    // SECONDS" leaves p at "12 SECONDS".
    if (std::sscanf(line, "%s %c %n", kw, &eq, &used) < 2 || used <= 0)
        return false;
    const char *p = line + used;
    const char *end = p + std::strlen(p);
    // from_chars reads the leading integer and ignores the rest, which is how the writer's "
    // SECONDS" suffix is read back. It fails when no digits follow or the number overflows long
    // long.
    auto r = std::from_chars(p, end, *value_p);
    return r.ec == std::errc() && r.ptr != p;
}

/* A whole text as an integer. */
bool whole_int(const char *text, int *value_p)
{
    const char *end = text + std::strlen(text);
    auto r = std::from_chars(text, end, *value_p);
    // Unlike key_int, the whole text must be the number: "12" passes, while "12a", "" and values
    // beyond int fail.
    return r.ec == std::errc() && r.ptr == end && r.ptr != text;
}

/* A length in inches given as text, to units; false for a text that is no
 * number or a length beyond the coordinate bound. */
bool inch_units(const char *text, int32_t *value_p)
{
    double v = 0;
    const char *rest = nullptr;
    if (gen__str_to_num(text, &v, &rest) != E_OK)
        return false;
    // The value is scaled by 1000 and by 10160, so "0.5" gives 5080000. Non-finite results and
    // magnitudes over DML_MAX_COORD are rejected before rounding to int32.
    double u = v * 1000.0 * 10160.0;
    if (!std::isfinite(u) || std::fabs(u) > DML_MAX_COORD)
        return false;
    *value_p = (int32_t)std::llround(u);
    return true;
}

int write_hdr_lines(iol_chk_out_struc *out, dml_act_struc *act, const dml_act_res_struc *res)
{
    // stat must already lie in 1 to 5. iol__corsane_chk_write_res checks this before calling,
    // since other values would index outside stat_letters.
    GEN_RAISE(iol_chk_printf(out, "%s = %c\n", "STAT", stat_letters[res->stat - 1]));
    GEN_RAISE(iol_chk_printf(out, "%s = %d\n", "SEVERITY", res->severity));
    GEN_RAISE(iol_chk_printf(out, "%s = %ld\n", "LAST_TIME", (long)res->last_time));
    GEN_RAISE(iol_chk_printf(out, "%s = %d SECONDS\n", "DURATION", res->duration));
    // The ERF may be absent; categories then fall back to their stored range text.
    const dml_act_erf_struc *erf =
        IS_BOUNDED(act->def.cur_erf, act->def.num_erfs) ? &act->def.erfs[act->def.cur_erf] : nullptr;
    for (int i = 0; i < res->num_cats; i++) {
        const dml_act_cat_struc *cat = &res->cats[i];
        GEN_RAISE(iol_chk_printf(out, "%s {\n", "CATEGORY"));
        GEN_RAISE(iol_chk_printf(out, "    %s = %s\n", "NAME", cat->name));
        GEN_RAISE(iol_chk_printf(out, "    %s = %s\n", "TITLE", cat->title));
        GEN_RAISE(iol_chk_printf(out, "    %s = ", "DESCRIPTION"));
        for (int d = 0; d < cat->num_desc; d++)
            GEN_RAISE(iol_chk_printf(out, "%s%s", d ? ";" : "", cat->desc[d]));
        GEN_RAISE(iol_chk_printf(out, "\n"));
        GEN_RAISE(iol_chk_printf(out, "    %s = %d\n", "SORT_ORDER", cat->sort_order));
        if (erf && IS_BOUNDED(cat->range_ind, erf->num_entries)) {
            const dml_act_erf_entry_struc *e = &erf->entries[cat->range_ind];
            GEN_RAISE(iol_chk_printf(out, "    %s = ", "RANGE"));
            // When range_ind names an entry of the current ERF, each of that entry's ranges is
            // shifted by range_offset, divided by 1000 and by 10160, and printed to seven decimals
            // with a trailing blank. Range 10160000 with offset 0 gives "1.0000000 ".
            for (int k = 0; k < e->num_range; k++)
                GEN_RAISE(iol_chk_printf(out, "%.7f ",
                                         ((double)e->range[k] + (double)cat->range_offset) / 1000.0 / 10160.0));
            GEN_RAISE(iol_chk_printf(out, "\n"));
        } else if (cat->range_text[0]) {
            /* a range that names no range entry is kept as read */
            size_t n = std::strlen(cat->range_text);
            // range_text may already end with a newline; one is added only when it does not.
            GEN_RAISE(iol_chk_printf(out, "    %s = %s%s", "RANGE", cat->range_text,
                                     cat->range_text[n - 1] == '\n' ? "" : "\n"));
        }
        GEN_RAISE(iol_chk_printf(out, "}\n"));
    }
    // The ATTRIBUTE block is written even when the result has no attributes.
    GEN_RAISE(iol_chk_printf(out, "%s {\n", "ATTRIBUTE"));
    for (int i = 0; i < res->num_attrs; i++)
        GEN_RAISE(iol_chk_printf(out, "    %s = %s\n", res->attrs[i].name, res->attrs[i].value));
    GEN_RAISE(iol_chk_printf(out, "}\n"));
    return E_OK;
}

int write_tags(const char *path, const dml_act_res_struc *res)
{
    iol_chk_out_struc out;
    GEN_RAISE(iol_chk_out_open(&out, nullptr, path, false, false));
    // Each tag is written as one line "n1 n2 x y n3 n4", the six-token form the report reader
    // parses back.
    for (int i = 0; i < res->num_tags; i++) {
        const dml_act_tag_struc *t = &res->tags[i];
        char x[64], y[64];
        int status = dml__data_val2str(t->x, 0, 0, 1, x);
        if (status == E_OK)
            status = dml__data_val2str(t->y, 0, 0, 1, y);
        if (status == E_OK)
            status = iol_chk_printf(&out, "%d %d %s %s %d %d\n", t->n1, t->n2, x, y, t->n3, t->n4);
        // A conversion or print failure aborts the output and is raised.
        if (status != E_OK) {
            iol_chk_out_abort(&out);
            GEN_RAISE(status);
        }
    }
    GEN_RAISE(iol_chk_out_close(&out, 0));
    return E_OK;
}

/* Compresses a plain file of a folder into its ".Z" form when the
 * configuration asks for it, keeping one of the two. */
int compress_plain(const char *path, const char *what)
{
    char zpath[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(zpath, "%s.Z", path));
    iol__corsane_msg(0, "compressing %s file - %s", what, path);
    int done = 0;
    // done tells whether a compressed file was produced. The ".Z" output is removed on failure and
    // when nothing was produced, so only the plain file is left.
    int status = gen__fs_compress_file(path, zpath, &done);
    if (status != E_OK) {
        ::unlink(zpath);
        GEN_RAISE(status);
    }
    if (!done) {
        ::unlink(zpath);
        return E_OK;
    }
    // After a successful compression the plain file is removed, leaving only the ".Z" form. A
    // failed unlink leaves both files and returns IOL_CORSANE_STATUS_ARG.
    if (::unlink(path) != 0) {
        GEN_SYS_ERROR("unlink");
        return IOL_CORSANE_STATUS_ARG;
    }
    return E_OK;
}

/* The category being read. */
struct cat_read {
    // The fields collect a category's items until its closing brace. sort_order stays -1 while no
    // valid SORT_ORDER line has been read.
    std::string name, title, desc, range;
    int sort_order = -1;
};

} // namespace

// An exported entry point that calls compress_plain for plain files outside this one.
int iol_chk_compress_plain(const char *path, const char *what) { return compress_plain(path, what); }

/* iol__corsane_chk_res_path
 *     The results folder of an action: <action folder>/res or ol_res. */
int iol__corsane_chk_res_path(int chkid, int nact, const char *root, char *path, int res_type)
{
    GEN_ASSERT(nact >= 0 && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(res_type == IOL_CHK_RES_RUN || res_type == IOL_CHK_RES_ONLINE, IOL_CORSANE_STATUS_ARG);
    char act[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_chk_act_path(chkid, nact, root, act));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", act, res_folder(res_type)));
    return E_OK;
}

/* iol__corsane_chk_report_path
 *     The report folder of an action: <action folder>/res/report. */
int iol__corsane_chk_report_path(int chkid, int nact, const char *root, char *path)
{
    char res[LEN_PATH + 1];
    // The report folder always lies under the run folder, never under ol_res.
    GEN_RAISE(iol__corsane_chk_res_path(chkid, nact, root, res, IOL_CHK_RES_RUN));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", res, "report"));
    return E_OK;
}

int iol__corsane_chk_res_hdr_error(const char *path, int line, bool prot)
{
    return iol_chk_file_error("results header", path, line, prot);
}

int iol__corsane_chk_report_error(const char *path, int line, bool prot)
{
    return iol_chk_file_error("results report", path, line, prot);
}

/* ---- Writing ---- */

/* iol__corsane_chk_write_report
 *     Writes the report text (plain, then compressed when the configuration
 *     asks for it, or protected) and the tags of an action's run. */
int iol__corsane_chk_write_report(int chkid, const char *root, dml_act_struc *act, int nact, bool prot)
{
    GEN_ASSERT(L_PTR (act), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_chk_report_path(chkid, nact, root, dir));
    GEN_RAISE(iol__corsane_mkdir(dir));
    // A result without report text writes an empty text file.
    const char *text = act->res.rep ? act->res.rep : "";
    int len = act->res.rep ? act->res.rep_len : 0;
    if (prot) {
        GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, "text_p"));
        // A protected report goes through the crypt writer with compression to "text_p" and is not
        // passed to compress_plain.
        GEN_RAISE(iol__corsane_write_crypt_file(3, IOL_CHK_CRYPT_COMPRESS, 0, text, len, path, false));
    } else {
        GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, "text"));
        FILE *fp = gen__fs_fopen(path, "w", __FILE__, __LINE__);
        if (!fp) {
            GEN_TRACE();
            return IOL_CORSANE_STATUS_OPEN;
        }
        // Both the write and the close are checked, and the file is closed even after a short
        // write. Either fault gives IOL_CORSANE_STATUS_WRITE.
        bool bad = len > 0 && std::fwrite(text, 1, (size_t)len, fp) != (size_t)len;
        bad = gen__fs_fclose(fp, __FILE__, __LINE__) != 0 || bad;
        if (bad) {
            CHK_ERROR("error writing to file - %s", path);
            return IOL_CORSANE_STATUS_WRITE;
        }
        // The plain text is written in full first and only then compressed.
        GEN_RAISE(compress_plain(path, "report text"));
    }
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, prot ? "tags_p" : "tags"));
    GEN_RAISE(write_tags(path, &act->res));
    return E_OK;
}

/* iol__corsane_chk_write_res
 *     Writes the results header of one kind of an action, for the run its
 *     report, then its layer results. An online result without layer results
 *     is not written. */
int iol__corsane_chk_write_res(int chkid, const char *root, dml_act_struc *act, int nact, int res_type, bool prot)
{
    GEN_ASSERT(L_PTR (act), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(res_type == IOL_CHK_RES_RUN || res_type == IOL_CHK_RES_ONLINE, IOL_CORSANE_STATUS_ARG);
    const dml_act_res_struc *res = res_type == IOL_CHK_RES_RUN ? &act->res : &act->ol_res;
    // An online result without layer results writes nothing, not even a header.
    if (res_type == IOL_CHK_RES_ONLINE && res->num_lyrs == 0)
        return E_OK;
    if (res_type == IOL_CHK_RES_RUN) {
        bool updatable = true;
        GEN_RAISE(dml__act_res_updatable(chkid, act->number, &updatable));
        // A result that cannot be updated is only reported; writing continues.
        if (!updatable)
            CHK_ERROR("The report and the attributes of the action\n'%s' cannot be updated", act->def.title);
    }
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_chk_res_path(chkid, nact, root, dir, res_type));
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, prot ? "hdr_p" : "hdr"));
    gen_str_sprintf_struc buf;
    iol_chk_out_struc out;
    GEN_RAISE(iol_chk_out_open(&out, &buf, path, prot, true));
    // A stat outside 1 to 5 has no letter, so the output is aborted before the assertion fails and
    // no header is written.
    if (res->stat < 1 || res->stat > 5) {
        iol_chk_out_abort(&out);
        GEN_ASSERT(res->stat & 0, IOL_CORSANE_STATUS_ARG);
    }
    int status = write_hdr_lines(&out, act, res);
    if (status != E_OK) {
        iol_chk_out_abort(&out);
        GEN_RAISE(status);
    }
    GEN_RAISE(iol_chk_out_close(&out, 2));
    // The header is written first, then the report for a run result only, then the layer results.
    if (res_type == IOL_CHK_RES_RUN)
        GEN_RAISE(iol__corsane_chk_write_report(chkid, root, act, nact, prot));
    GEN_RAISE(iol__corsane_chk_write_sres(chkid, root, act, nact, res_type, prot));
    return E_OK;
}

/* ---- Reading ---- */

/* iol__corsane_chk_read_res_hdr
 *     Reads the results header of one kind of an action folder into the
 *     action's result: status, times, categories and attributes. Line faults
 *     are reported and skipped. Returns 0, 60005, 60008 (no header) or the
 *     action model's status. */
int iol__corsane_chk_read_res_hdr(int chkid, int nact, int flag, const char *path, int res_type)
{
    (void)flag;
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(res_type == IOL_CHK_RES_RUN || res_type == IOL_CHK_RES_ONLINE, IOL_CORSANE_STATUS_ARG);
    dml_act_struc *act = nullptr;
    // If the model does not know the action number, the read ends with success and nothing is
    // read.
    GEN_RAISE(dml__act_get(chkid, nact, &act));
    if (!act)
        return E_OK;
    dml_act_res_struc *res = res_type == IOL_CHK_RES_RUN ? &act->res : &act->ol_res;
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(dir, "%s/%s", path, res_folder(res_type)));
    iol_chk_src_struc src;
    bool found = false;
    GEN_RAISE(iol_chk_src_open(&src, 2, dir, "hdr", "hdr_p", true, false, &found));
    if (!found) {
        CHK_ERROR("file does not exist - %s", src.path);
        return IOL_CORSANE_STATUS_MISSING;
    }
    // state says whether lines are read at top level, inside a CATEGORY block or inside the
    // ATTRIBUTE block.
    enum { TOP, CAT, ATTR } state = TOP;
    cat_read cat;
    // counter numbers the categories without a SORT_ORDER in the order their braces close: two
    // such categories get 0 and 1. Explicit orders are taken as given and do not advance it.
    int counter = 0;
    bool range_seen = false;
    int status = E_OK;
    char line[IOL_CHK_LINE_LEN + 2], word[IOL_CHK_LINE_LEN + 2], value[IOL_CHK_LINE_LEN + 2];
    for (;;) {
        bool end = false;
        status = iol_chk_src_line(&src, line, (int)sizeof(line), &end);
        if (status != E_OK || end)
            break;
        char c = 0;
        const char *rest = nullptr;
        gen__str_get_char(line, &c, &rest);
        if (c == '#' || c == '\0' || c == '\n' || c == '\r')
            continue;
        // A category goes to the model only at its closing brace; one still open at end of file is
        // never added.
        if (state == CAT && c == '}') {
            if (cat.sort_order == -1)
                cat.sort_order = counter++;
            status = dml__act_add_res_cat(chkid, nact, res_code(res_type), cat.name.c_str(), cat.title.c_str(),
                                          cat.desc.c_str(), cat.sort_order, cat.range.c_str());
            // A model failure stops the loop and is raised after the source is closed.
            if (status != E_OK)
                break;
            cat = cat_read();
            state = TOP;
            continue;
        }
        if (state == ATTR && c == '}') {
            state = TOP;
            continue;
        }
        if (!iol_chk_first_word(line, word, (int)sizeof(word), nullptr))
            continue;
        if (state == ATTR) {
            char name[IOL_CHK_LINE_LEN + 2], val[IOL_CHK_LINE_LEN + 2], eq = 0;
            // An attribute value is a single blank-free token, so "owner = a b" stores "a". A line
            // with fewer than three fields is reported.
            if (std::sscanf(line, "%s %c %s", name, &eq, val) < 3) {
                iol__corsane_chk_res_hdr_error(src.path, src.line, src.prot);
                continue;
            }
            status = dml__act_add_res_attr(chkid, nact, res_code(res_type), name, val);
            if (status != E_OK)
                break;
            continue;
        }
        if (state == CAT) {
            int k = find_key(word, cat_keys, NUM_CAT);
            if (k < 0 || !iol_chk_item_value(line, value, (int)sizeof(value))) {
                iol__corsane_chk_res_hdr_error(src.path, src.line, src.prot);
                continue;
            }
            switch (k) {
            // Over-long values fail the GEN_CHECK and are cut to 256, 512 and 199 characters.
            case CAT_NAME:
                GEN_CHECK(STRLEN(value) <= 256);
                cat.name.assign(value, strnlen(value, 256));
                break;
            case CAT_TITLE:
                GEN_CHECK(STRLEN(value) <= 512);
                cat.title.assign(value, strnlen(value, 512));
                break;
            case CAT_DESCRIPTION:
                GEN_CHECK(STRLEN(value) <= 199);
                cat.desc.assign(value, strnlen(value, 199));
                break;
            case CAT_SORT_ORDER:
                // A SORT_ORDER that is not a whole integer is reported and reset to -1, so counter
                // numbers the category.
                if (!whole_int(value, &cat.sort_order)) {
                    iol__corsane_chk_res_hdr_error(src.path, src.line, src.prot);
                    cat.sort_order = -1;
                }
                break;
            default: {
                // The RANGE value is kept raw: everything after '=' and the one character that
                // follows it, so "RANGE = 1.0 2.0" keeps "1.0 2.0". range_seen makes the model's
                // range pass run once after the file.
                const char *eq = std::strchr(line, '=');
                const char *v = eq[1] ? eq + 2 : eq + 1;
                GEN_CHECK(STRLEN(v) <= 199);
                cat.range.assign(v, strnlen(v, 199));
                range_seen = true;
                break;
            }
            }
            continue;
        }
        int k = find_key(word, hdr_keys, NUM_HDR);
        // Unknown top-level words are reported here, while the definition header skips them
        // silently.
        if (k < 0) {
            iol__corsane_chk_res_hdr_error(src.path, src.line, src.prot);
            continue;
        }
        // A new CATEGORY starts from empty fields.
        if (k == HDR_CATEGORY) {
            cat = cat_read();
            state = CAT;
            continue;
        }
        if (k == HDR_ATTRIBUTE) {
            state = ATTR;
            continue;
        }
        if (k == HDR_STAT) {
            char kw[IOL_CHK_LINE_LEN + 2], eq = 0, letter = 0;
            const char *hit = nullptr;
            // The '\0' test is needed because strchr would otherwise match the string terminator.
            // "STAT = A" sets stat to 4.
            if (std::sscanf(line, "%s %c %c", kw, &eq, &letter) < 3 || letter == '\0' ||
                !(hit = std::strchr(stat_letters, letter)))
                iol__corsane_chk_res_hdr_error(src.path, src.line, src.prot);
            else
                res->stat = (int16_t)(hit - stat_letters + 1);
            continue;
        }
        // LAST_TIME and DURATION must fit int32 and SEVERITY must fit int16. Otherwise the line is
        // reported and the field keeps its value.
        long long v = 0;
        bool ok = key_int(line, &v);
        if (ok && k == HDR_SEVERITY)
            ok = v >= INT16_MIN && v <= INT16_MAX;
        else if (ok)
            ok = v >= INT32_MIN && v <= INT32_MAX;
        if (!ok) {
            iol__corsane_chk_res_hdr_error(src.path, src.line, src.prot);
            continue;
        }
        if (k == HDR_LAST_TIME)
            res->last_time = (int32_t)v;
        else if (k == HDR_DURATION)
            res->duration = (int32_t)v;
        else
            res->severity = (int16_t)v;
    }
    // The source is closed before a status from the loop is raised.
    iol_chk_src_close(&src);
    GEN_RAISE(status);
    // The model's range pass runs only when at least one RANGE item was read.
    if (range_seen)
        GEN_RAISE(dml__act_res_ranges_done(chkid, nact));
    return E_OK;
}

/* iol__corsane_chk_read_report
 *     Reads the report text and the tags of an action's run. A missing tags
 *     file is reported only. Returns 0, 60001 (a text too large), 60005,
 *     60008 (no text), 60033 (a short read) or the action model's status. */
int iol__corsane_chk_read_report(int chkid, int nact, const char *path)
{
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], file[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(dir, "%s/%s/%s", path, "res", "report"));
    GEN_RAISE(iol_path_fmt(file, "%s/%s", dir, "text_p"));
    char *text = nullptr;
    int len = 0;
    bool found = false;
    // The protected "text_p" is tried first; found false falls back to the plain text.
    GEN_RAISE(iol__corsane_read_crypt_file(3, IOL_CHK_CRYPT_COMPRESS, 0, file, &text, &len, &found));
    if (!found) {
        // Any buffer left by the failed protected read is freed before the fallback.
        if (text)
            GEN_FREE(text);
        text = nullptr;
        char temp[LEN_PATH + 1] = "", zpath[LEN_PATH + 1];
        GEN_RAISE(iol_path_fmt(file, "%s/%s", dir, "text"));
        GEN_RAISE(iol_path_fmt(zpath, "%s.Z", file));
        const char *read_path = file;
        // A "text.Z" takes precedence over "text": it is uncompressed into a temporary file, which
        // is read instead. A failed uncompression removes the temporary.
        if (!gen__fs_path_missing(zpath)) {
            GEN_RAISE(iol__corsane_temp_file(temp));
            int status = gen__fs_uncompress_file(zpath, temp);
            if (status != E_OK) {
                ::unlink(temp);
                GEN_RAISE(status);
            }
            read_path = temp;
        }
        // Removes the temporary only when one was made; otherwise temp stays "".
        auto drop_temp = [&]() {
            if (temp[0])
                ::unlink(temp);
        };
        // The text must be of path type 1; anything else is reported with the plain path and
        // returns IOL_CORSANE_STATUS_MISSING.
        if (gen__fs_path_type(read_path) != 1) {
            drop_temp();
            CHK_ERROR("file does not exist - %s", file);
            return IOL_CORSANE_STATUS_MISSING;
        }
        FILE *fp = gen__fs_fopen(read_path, "r", __FILE__, __LINE__);
        if (!fp) {
            drop_temp();
            GEN_TRACE();
            return IOL_CORSANE_STATUS_OPEN;
        }
        long long size = gen__fs_file_size(read_path);
        // The size limit keeps size + 1, which includes the terminating NUL, within int range. A
        // negative size, a larger one or a failed allocation ends at the assertion after the file
        // is closed.
        if (size < 0 || size > 2147483646LL || !(text = (char *)GEN_MALLOC(size + 1))) {
            gen__fs_fclose(fp, __FILE__, __LINE__);
            drop_temp();
            GEN_ASSERT(0, IOL_CORSANE_STATUS_ARG);
        }
        size_t got = std::fread(text, 1, (size_t)size, fp);
        gen__fs_fclose(fp, __FILE__, __LINE__);
        drop_temp();
        // A short read frees the buffer and returns IOL_CORSANE_STATUS_READ.
        if (got != (size_t)size) {
            GEN_FREE(text);
            CHK_ERROR("error while reading checklist report text file (path - %s\n", file);
            return IOL_CORSANE_STATUS_READ;
        }
        text[size] = '\0';
    }
    // The text buffer is freed whether or not the model accepts it.
    int status = dml__act_add_res_rep(chkid, nact, text ? text : "", 0, 0, 0);
    if (text)
        GEN_FREE(text);
    GEN_RAISE(status);

    iol_chk_src_struc src;
    // "tags_p" is tried before "tags". A missing tags file is only reported, and the read still
    // succeeds with the text already added.
    GEN_RAISE(iol_chk_src_open(&src, 0, dir, "tags_p", nullptr, false, false, &found));
    if (!found) {
        GEN_RAISE(iol_chk_src_open(&src, 0, dir, "tags", nullptr, false, false, &found));
        if (!found) {
            GEN_RAISE(iol_path_fmt(file, "%s/%s", dir, "tags"));
            CHK_ERROR("tags file does not exist - %s", file);
            return E_OK;
        }
    }
    char line[IOL_CHK_LINE_LEN + 2];
    for (;;) {
        bool end = false;
        status = iol_chk_src_line(&src, line, (int)sizeof(line), &end);
        if (status != E_OK || end)
            break;
        char c = 0;
        const char *rest = nullptr;
        gen__str_get_char(line, &c, &rest);
        // Blank lines are skipped; every other line must split into exactly six tokens.
        if (c == '\0' || c == '\n' || c == '\r')
            continue;
        std::vector<std::string> w;
        {
            // Splitting on blanks, tabs, CR and LF keeps a trailing newline from forming a token.
            std::string l(line);
            size_t pos = 0;
            while ((pos = l.find_first_not_of(" \t\r\n", pos)) != std::string::npos) {
                size_t e = l.find_first_of(" \t\r\n", pos);
                w.push_back(l.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
                pos = e == std::string::npos ? l.size() : e;
            }
        }
        int n[4];
        mat_point_struc pt;
        // "3 7 0.5 1.25 0 1" gives n1 3, n2 7, x 5080000, y 12700000, n3 0 and n4 1; tokens 4 and
        // 5 fill n[2] and n[3]. Malformed lines are reported and skipped.
        if (w.size() != 6 || !whole_int(w[0].c_str(), &n[0]) || !whole_int(w[1].c_str(), &n[1]) ||
            !whole_int(w[4].c_str(), &n[2]) || !whole_int(w[5].c_str(), &n[3]) || !inch_units(w[2].c_str(), &pt.x) ||
            !inch_units(w[3].c_str(), &pt.y)) {
            iol__corsane_chk_report_error(src.path, src.line, false);
            continue;
        }
        // A model failure stops the loop and is raised after the source is closed.
        status = dml__act_add_res_tag(chkid, nact, n[0], n[1], pt, n[2], n[3]);
        if (status != E_OK)
            break;
    }
    iol_chk_src_close(&src);
    GEN_RAISE(status);
    return E_OK;
}

/* iol__corsane_chk_read_res
 *     Reads the results of one kind of an action folder: header, for the run
 *     the report, and every layer result. A missing "ol_res" folder is no
 *     failure. */
int iol__corsane_chk_read_res(int chkid, int nact, const char *path, int res_type)
{
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(res_type == IOL_CHK_RES_RUN || res_type == IOL_CHK_RES_ONLINE, IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], sres[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(dir, "%s/%s", path, res_folder(res_type)));
    // For online results, a path that is not a folder (type 2) means nothing is read and the call
    // succeeds.
    if (res_type == IOL_CHK_RES_ONLINE && gen__fs_path_type(dir) != 2)
        return E_OK;
    GEN_RAISE(iol__corsane_chk_read_res_hdr(chkid, nact, 1, path, res_type));
    if (res_type == IOL_CHK_RES_RUN)
        GEN_RAISE(iol__corsane_chk_read_report(chkid, nact, path));
    GEN_RAISE(iol_path_fmt(sres, "%s/%s", dir, "sres"));
    // Without an "sres" folder the call returns here, before the run's dml__act_chk_read_done and
    // read flag are set.
    if (gen__fs_path_type(sres) != 2)
        return E_OK;
    char **list = nullptr;
    int num = 0;
    // Each entry of the sres folder is read by iol__corsane_chk_read_sres. The first failure stops
    // the loop, and the list is freed before that failure is raised.
    GEN_RAISE(gen__fs_dir_list(sres, "*", &list, &num, 2));
    int status = E_OK;
    for (int i = 0; status == E_OK && i < num; i++)
        status = iol__corsane_chk_read_sres(chkid, nact, sres, list[i], res_type);
    gen__str_list_free(list, num);
    GEN_RAISE(status);
    // Only a run result that read all of its layer results calls dml__act_chk_read_done with 3 and
    // sets res.read.
    if (res_type == IOL_CHK_RES_RUN) {
        GEN_RAISE(dml__act_chk_read_done(chkid, 3));
        dml_act_struc *act = nullptr;
        GEN_RAISE(dml__act_get(chkid, nact, &act));
        if (act)
            act->res.read = 1;
    }
    return E_OK;
}
