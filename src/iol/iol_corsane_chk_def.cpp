/* iol_corsane_chk_def.cpp
 *     The definition header of a checklist action ("def/hdr", protected
 *     "def/hdr_p"): row, name, ERF and units lines and the blocks of the three
 *     parameter sets and of the current ERF's online values, ranges and
 *     variables, written from an action record and read back into a new
 *     action of the action model. */
#include "iol.h"

#include "dml.h"

#include <cstring>
#include <string>

#define CHK_ERROR(fmt, ...) gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY(fmt)), __VA_ARGS__)

namespace
{

/* Top-level keywords in the order they are searched. */
enum { KEY_ROW, KEY_UNITS, KEY_NAME, KEY_ERF, KEY_PARAMS, KEY_LAST_PARAMS, KEY_ONLINE_PARAMS, KEY_ONLINE_VALUES,
       KEY_RANGES, KEY_VARIABLES, NUM_KEYS };

// Each string sits at the index of its KEY_ value, so the enum and this table must keep the same
// order or key_of returns the wrong key.
const char *const def_keys[NUM_KEYS] = {"ROW",           "UNITS",         "NAME",   "ERF",       "PARAMS",
                                        "LAST_PARAMS",   "ONLINE_PARAMS", "ONLINE_VALUES", "RANGES", "VARIABLES"};

// Keys from this index on are brace blocks collected as text, and keys before it are single "KEY =
// value" lines. The enum must keep ROW to ERF ahead of PARAMS for this split to hold.
const int first_block = KEY_PARAMS;

int key_of(const char *word)
{
    // Each key is compared only over its own length, so a word that starts with a key matches it:
    // "ROWS" gives KEY_ROW. The first match in table order wins, and -1 makes the reader skip the
    // line.
    for (int k = 0; k < NUM_KEYS; k++)
        if (gen__str_ncmp_nc(word, def_keys[k], (int)std::strlen(def_keys[k])) == 0)
            return k;
    return -1;
}

/* A block writer's output for the file or the buffer it was given. */
iol_chk_out_struc out_of(FILE *fp, gen_str_sprintf_struc *buf, bool prot)
{
    iol_chk_out_struc out;
    // Clearing the whole struct leaves every field other than fp, buf and prot at zero before
    // iol_chk_printf uses it.
    std::memset(&out, 0, sizeof(out));
    out.fp = fp;
    out.buf = buf;
    out.prot = prot;
    return out;
}

dml_act_erf_struc *erf_of(dml_act_struc *act)
{
    // Null when cur_erf is outside 0 to num_erfs-1. erf_block turns that into an argument failure,
    // while write_def_lines relies on iol__corsane_chk_write_def having checked the same bound.
    return IS_BOUNDED(act->def.cur_erf, act->def.num_erfs) ? &act->def.erfs[act->def.cur_erf] : nullptr;
}

/* The texts of the blocks being read, null when the block was not seen. */
struct blocks {
    // There is one heap string per key, made only for block keys that were opened. They are owned
    // here and deleted by the destructor, so every return path of the reader releases them.
    std::string *text[NUM_KEYS] = {};
    ~blocks()
    {
        for (std::string *t : text)
            delete t;
    }
    // An unseen block reads as "", which is why the reader tests get(k)[0] before handing a block
    // to the action model.
    const char *get(int k) const { return text[k] ? text[k]->c_str() : ""; }
};

} // namespace

/* iol__corsane_chk_def_path
 *     The definition folder of an action: <action folder>/def. */
int iol__corsane_chk_def_path(int chkid, int nact, const char *root, char *path)
{
    GEN_ASSERT(nact >= 0 && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char act[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_chk_act_path(chkid, nact, root, act));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", act, "def"));
    return E_OK;
}

int iol__corsane_chk_def_hdr_error(const char *path, int line, bool prot)
{
    return iol_chk_file_error("definition header", path, line, prot);
}

int iol__corsane_chk_def_error(const char *path, const char *text, bool prot)
{
    // In protected mode the block text is left out of the report and only the path is logged.
    if (prot)
        CHK_ERROR("error while reading checklist definition\n(path - %s)\n", path);
    else
        CHK_ERROR("error while reading checklist definition\n(path - %s)\n(text - %s)", path, text);
    // Only reports; callers return their own status after it.
    return E_OK;
}

/* ---- Block writers ---- */

int iol__corsane_chk_write_params(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key,
                                  dml_act_struc *act, int set)
{
    GEN_ASSERT(L_PTR(key) && L_PTR(act), IOL_CORSANE_STATUS_ARG);
    iol_chk_out_struc out = out_of(fp, buf, prot);
    GEN_RAISE(iol_chk_printf(&out, "%s {\n", key));
    char text[DML_ACT_PARAM_TEXT_MAX];
    // Params with no value in the chosen set are skipped, so a block may be written with no items:
    // "LAST_PARAMS {" directly followed by "}".
    for (int i = 0; i < act->def.num_params; i++) {
        const dml_act_param_struc *p = &act->def.params[i];
        // set picks one of a param's value slots. The header writer passes 0 for PARAMS, 1 for
        // ONLINE_PARAMS and 2 for LAST_PARAMS.
        if (!p->val[set])
            continue;
        GEN_RAISE(dml__act_param_text(p, set, text, DML_ACT_PARAM_TEXT_MAX, 0, 1));
        GEN_RAISE(iol_chk_printf(&out, "    %s = %s\n", p->name, text));
    }
    GEN_RAISE(iol_chk_printf(&out, "}\n"));
    return E_OK;
}

namespace
{

/* The item lines of the blocks of the current ERF. */
int online_lines(iol_chk_out_struc *out, const dml_act_erf_struc *erf)
{
    // Writes one line per entry. An online value is divided by 10160 and printed to four decimals,
    // so 20320 becomes "2.0000"; an entry without one is written as "unused".
    for (int i = 0; i < erf->num_entries; i++) {
        const dml_act_erf_entry_struc *e = &erf->entries[i];
        if (e->online == DML_ACT_NO_ONLINE)
            GEN_RAISE(iol_chk_printf(out, "    %s = %s\n", e->name, "unused"));
        else
            GEN_RAISE(iol_chk_printf(out, "    %s = %.4f\n", e->name, e->online / 10160.0));
    }
    return E_OK;
}

int range_lines(iol_chk_out_struc *out, const dml_act_erf_struc *erf)
{
    for (int i = 0; i < erf->num_entries; i++) {
        const dml_act_erf_entry_struc *e = &erf->entries[i];
        GEN_RAISE(iol_chk_printf(out, "    %s = ", e->name));
        for (int k = 0; k < e->num_range; k++)
            GEN_RAISE(iol_chk_printf(out, "%.4f%c", e->range[k] / 10160.0, k + 1 < e->num_range ? ';' : '\n'));
        if (e->num_range == 0)
            GEN_RAISE(iol_chk_printf(out, "\n"));
    }
    return E_OK;
}

int variable_lines(iol_chk_out_struc *out, const dml_act_erf_struc *erf)
{
    // Variable values are written as stored, without scaling.
    for (int i = 0; i < erf->num_vars; i++)
        GEN_RAISE(iol_chk_printf(out, "    %s = %s\n", erf->vars[i].name, erf->vars[i].value));
    return E_OK;
}

/* A block of the current ERF: its opening line, its items, its end. */
int erf_block(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key, dml_act_struc *act,
              int (*items)(iol_chk_out_struc *, const dml_act_erf_struc *))
{
    // All three ERF block writers share this frame and differ only in the items callback. A
    // missing current ERF fails before anything is printed.
    GEN_ASSERT(L_PTR(key) && L_PTR(act), IOL_CORSANE_STATUS_ARG);
    dml_act_erf_struc *erf = erf_of(act);
    GEN_ASSERT(erf != nullptr, IOL_CORSANE_STATUS_ARG);
    iol_chk_out_struc out = out_of(fp, buf, prot);
    GEN_RAISE(iol_chk_printf(&out, "%s {\n", key));
    GEN_RAISE(items(&out, erf));
    GEN_RAISE(iol_chk_printf(&out, "}\n"));
    return E_OK;
}

} // namespace

int iol__corsane_chk_write_online_values(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key,
                                         dml_act_struc *act)
{
    GEN_RAISE(erf_block(fp, buf, prot, key, act, online_lines));
    return E_OK;
}

int iol__corsane_chk_write_ranges(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key,
                                  dml_act_struc *act)
{
    GEN_RAISE(erf_block(fp, buf, prot, key, act, range_lines));
    return E_OK;
}

int iol__corsane_chk_write_variables(FILE *fp, gen_str_sprintf_struc *buf, bool prot, const char *key,
                                     dml_act_struc *act)
{
    GEN_RAISE(erf_block(fp, buf, prot, key, act, variable_lines));
    return E_OK;
}

/* ---- Writing ---- */

static int write_def_lines(int chkid, iol_chk_out_struc *out, dml_act_struc *act)
{
    // erf is not null-checked here because iol__corsane_chk_write_def asserts cur_erf is in bounds
    // before calling.
    dml_act_erf_struc *erf = erf_of(act);
    FILE *fp = out->fp;
    gen_str_sprintf_struc *buf = out->buf;
    bool prot = out->prot;
    // The order is ROW, NAME, ERF, UNITS, then the blocks; the reader accepts the single-line keys
    // in any order.
    GEN_RAISE(iol_chk_printf(out, "%s = %d\n", "ROW", act->row));
    GEN_RAISE(iol_chk_printf(out, "%s = %s\n", "NAME", act->name));
    GEN_RAISE(iol_chk_printf(out, "%s = %s\n", "ERF", erf->name));
    GEN_RAISE(iol_chk_printf(out, "%s = %s\n", "UNITS", erf->metric ? "mm" : "inch"));
    // The set indexes do not follow block order: LAST_PARAMS uses set 2 and ONLINE_PARAMS uses set
    // 1.
    GEN_RAISE(iol__corsane_chk_write_params(fp, buf, prot, "PARAMS", act, 0));
    GEN_RAISE(iol__corsane_chk_write_params(fp, buf, prot, "LAST_PARAMS", act, 2));
    GEN_RAISE(iol__corsane_chk_write_params(fp, buf, prot, "ONLINE_PARAMS", act, 1));
    // ONLINE_VALUES is written only when the current ERF has entries and its online flag is set.
    if (erf->num_entries > 0 && erf->online)
        GEN_RAISE(iol__corsane_chk_write_online_values(fp, buf, prot, "ONLINE_VALUES", act));
    int mode = 0;
    GEN_RAISE(dml__act_get_erf_mode(chkid, act->number, &mode));
    // ERF mode 2 leaves out RANGES and VARIABLES. The reader sets mode 2 for actions whose mode
    // reads back as 0, and applies these blocks only for nonzero modes.
    if (mode != 2) {
        if (erf->num_entries > 0)
            GEN_RAISE(iol__corsane_chk_write_ranges(fp, buf, prot, "RANGES", act));
        if (erf->num_vars > 0)
            GEN_RAISE(iol__corsane_chk_write_variables(fp, buf, prot, "VARIABLES", act));
    }
    return E_OK;
}

/* iol__corsane_chk_write_def
 *     Writes the definition header of an action under a checklist root,
 *     plain ("hdr", installed only by a good close) or protected ("hdr_p").
 * Returns 0, 60001, 60005 (open), 60025 (write) or a callee's status. */
int iol__corsane_chk_write_def(int chkid, const char *root, dml_act_struc *act, int nact, bool prot)
{
    GEN_ASSERT(L_PTR (act), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(act->def.cur_erf, act->def.num_erfs), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1], path[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_chk_def_path(chkid, nact, root, dir));
    // The def folder is created before the file path inside it is formatted.
    GEN_RAISE(iol__corsane_mkdir(dir));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, prot ? "hdr_p" : "hdr"));
    gen_str_sprintf_struc buf;
    iol_chk_out_struc out;
    GEN_RAISE(iol_chk_out_open(&out, &buf, path, prot, true));
    int status = write_def_lines(chkid, &out, act);
    // A write failure aborts the output instead of closing it, so a partly written header is not
    // installed.
    if (status != E_OK) {
        iol_chk_out_abort(&out);
        GEN_RAISE(status);
    }
    GEN_RAISE(iol_chk_out_close(&out, 1));
    return E_OK;
}

/* ---- Reading ---- */

/* iol__corsane_chk_read_def
 *     Reads the definition header of an action folder into a new action of
 *     the checklist, then the action's results header. Line faults are
 *     reported and skipped. Returns 0, 60001, 60005, 60008 (no header) or a
 *     callee's status. */
int iol__corsane_chk_read_def(int chkid, int nact, const char *path)
{
    (void)nact;
    GEN_ASSERT(L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(dir, "%s/%s", path, "def"));
    iol_chk_src_struc src;
    bool found = false;
    // Opens "hdr" or the protected "hdr_p" in the def folder. found false means neither exists;
    // that is reported and returned before any action is made.
    GEN_RAISE(iol_chk_src_open(&src, 1, dir, "hdr", "hdr_p", true, false, &found));
    if (!found) {
        CHK_ERROR("file does not exist - %s", src.path);
        return IOL_CORSANE_STATUS_MISSING;
    }

    // units stays -1 without a UNITS line, and that -1 is what dml__act_set_units then receives.
    // row stays 0 without a ROW line. open_block holds the key of the block being collected, or -1
    // at top level.
    int units = -1, row = 0, open_block = -1;
    char act_name[LEN_NAME + 1] = "", erf_name[LEN_NAME + 1] = "";
    blocks blk;
    char line[IOL_CHK_LINE_LEN + 2], word[IOL_CHK_LINE_LEN + 2], value[IOL_CHK_LINE_LEN + 2];
    int status = E_OK;
    for (;;) {
        bool end = false;
        status = iol_chk_src_line(&src, line, (int)sizeof(line), &end);
        if (status != E_OK || end)
            break;
        char c = 0;
        const char *rest = nullptr;
        gen__str_get_char(line, &c, &rest);
        // Comment and blank lines are skipped both inside and outside blocks.
        if (c == '#' || c == '\0' || c == '\n' || c == '\r')
            continue;
        if (open_block >= 0) {
            // The closing brace ends the block text: the lines "PARAMS {", "a = 1", "b = 2", "}"
            // build "((a=1)(b=2))".
            if (c == '}') {
                *blk.text[open_block] += ")";
                open_block = -1;
                continue;
            }
            // A block line without a word or an item value is reported and left out, and the block
            // stays open.
            if (!iol_chk_first_word(line, word, (int)sizeof(word), nullptr) ||
                !iol_chk_item_value(line, value, (int)sizeof(value))) {
                iol__corsane_chk_def_hdr_error(src.path, src.line, src.prot);
                continue;
            }
            *blk.text[open_block] += std::string("(") + word + "=" + value + ")";
            continue;
        }
        // At top level, lines with no word or an unknown key are skipped without a report.
        if (!iol_chk_first_word(line, word, (int)sizeof(word), nullptr))
            continue;
        int k = key_of(word);
        if (k < 0)
            continue;
        // A repeated block key drops the earlier text, so the last occurrence wins. The reserve
        // only presizes the string.
        if (k >= first_block) {
            delete blk.text[k];
            blk.text[k] = new std::string("(");
            blk.text[k]->reserve(15000);
            open_block = k;
            continue;
        }
        // ROW needs a word, a separator character and an integer: "ROW = 12" sets row to 12. A
        // line with fewer fields is reported and row keeps its value.
        if (k == KEY_ROW) {
            char kw[IOL_CHK_LINE_LEN + 2], eq = 0;
            int n = 0;
            if (std::sscanf(line, "%s %c %d", kw, &eq, &n) < 3)
                iol__corsane_chk_def_hdr_error(src.path, src.line, src.prot);
            else
                row = n;
            continue;
        }
        if (!iol_chk_item_value(line, value, (int)sizeof(value))) {
            iol__corsane_chk_def_hdr_error(src.path, src.line, src.prot);
            continue;
        }
        // Only the exact value "inch" gives 0; any other value, such as "mm", gives 1, matching
        // the writer's metric choice.
        if (k == KEY_UNITS)
            units = std::strcmp(value, "inch") == 0 ? 0 : 1;
        else if (k == KEY_NAME) {
            GEN_CHECK(STRLEN(value) <= (sizeof(act_name)-1));
            gen__str_cpy(act_name, value, LEN_NAME);
        } else if (k == KEY_ERF) {
            GEN_CHECK(STRLEN(value) <= (sizeof(erf_name)-1));
            gen__str_cpy(erf_name, value, LEN_NAME);
        }
    }
    // prot and the path are copied before the source is closed, because the reports made after the
    // close still need them.
    bool prot = src.prot;
    char src_path[LEN_PATH + 1];
    gen__str_cpy(src_path, src.path, LEN_PATH);
    iol_chk_src_close(&src);
    GEN_RAISE(status);
    // A block still open at end of file is reported and dropped, so it reads as unseen rather than
    // as partial text.
    if (open_block >= 0) {
        CHK_ERROR("error while reading checklist definition header file\nend of group not found (path - %s)",
                  src_path);
        delete blk.text[open_block];
        blk.text[open_block] = nullptr;
    }

    dml_act_struc act;
    std::memset(&act, 0, sizeof(act));
    // All three param blocks go to the model as bracketed text, with "" for each one that is
    // missing.
    status = dml__act_create(act_name, blk.get(KEY_PARAMS), blk.get(KEY_LAST_PARAMS), blk.get(KEY_ONLINE_PARAMS),
                             erf_name, &act, 0, 0);
    // When the model has no definition for the name, a default action is built from the names
    // alone and given the action name as its title. Any other failure of dml__act_create is raised
    // by the next check.
    if (status == DML_ACT_STATUS_NO_DEF) {
        status = dml__act_create_default(act_name, erf_name, 0, &act);
        if (status != E_OK) {
            CHK_ERROR("error while trying to create action %s", act_name);
            GEN_RAISE(status);
        }
        GEN_CHECK(STRLEN(act_name) <= (sizeof(act.def.title)-1));
        gen__str_cpy(act.def.title, act_name, (int)sizeof(act.def.title) - 1);
    }
    GEN_RAISE(status);
    act.flags |= DML_ACT_DEF_READ;
    // The record is freed here only when the add fails; after a successful add it is left to the
    // model.
    status = dml__act_add(chkid, &act);
    if (status != E_OK) {
        dml__act_free_rec(&act);
        GEN_RAISE(status);
    }
    // From here on the action is addressed by the number the added record carries, not by nact,
    // which is unused.
    int number = act.number;
    dml_act_struc *added = nullptr;
    GEN_RAISE(dml__act_get(chkid, number, &added));
    // If the action cannot be found again after the add, the read ends with success and no further
    // settings.
    if (!added)
        return E_OK;

    int mode = 0;
    GEN_RAISE(dml__act_get_erf_mode(chkid, number, &mode));
    // Variables and ranges are applied only for a nonzero ERF mode. Units are set just before the
    // variables, and only when a VARIABLES block was read.
    if (mode != 0) {
        if (blk.get(KEY_VARIABLES)[0]) {
            GEN_RAISE(dml__act_set_units(chkid, number, units));
            if (dml__act_set_variables(chkid, number, blk.get(KEY_VARIABLES)) != E_OK) {
                iol__corsane_chk_def_error(src_path, blk.get(KEY_VARIABLES), prot);
                // A block the model rejects is reported (with its text unless protected) and ends
                // the read with DML_ACT_STATUS_ARG.
                return DML_ACT_STATUS_ARG;
            }
        }
        if (blk.get(KEY_RANGES)[0] && dml__act_set_ranges(chkid, number, blk.get(KEY_RANGES), 0) != E_OK) {
            iol__corsane_chk_def_error(src_path, blk.get(KEY_RANGES), prot);
            return DML_ACT_STATUS_ARG;
        }
    }
    // The run's results header is read after the ranges and before the online values, so the
    // online values are applied to an action whose results are already loaded.
    GEN_RAISE(iol__corsane_chk_read_res_hdr(chkid, number, 1, path, IOL_CHK_RES_RUN));
    if (mode != 0) {
        if (blk.get(KEY_ONLINE_VALUES)[0] &&
            dml__act_set_online_values(chkid, number, blk.get(KEY_ONLINE_VALUES)) != E_OK) {
            iol__corsane_chk_def_error(src_path, blk.get(KEY_ONLINE_VALUES), prot);
            return DML_ACT_STATUS_ARG;
        }
    } else {
        // A zero mode is replaced by mode 2, the mode under which the writer leaves out RANGES and
        // VARIABLES.
        GEN_RAISE(dml__act_set_erf_mode(chkid, number, 2));
    }
    // The row is set on the stored action, fetched again here, not on the local record.
    dml_act_struc *a = nullptr;
    GEN_RAISE(dml__act_get(chkid, number, &a));
    if (a)
        a->row = row;
    // The definition is marked done for this action before dml__act_chk_read_done is called with
    // 1.
    GEN_RAISE(dml__act_def_done(chkid, number));
    GEN_RAISE(dml__act_chk_read_done(chkid, 1));
    return E_OK;
}
