/* iol_corsane_chk_sres.cpp
 *     The layer results of a checklist action ("sres/<layer>" of a results
 *     folder): the display file ("disp", protected name "disp_p") naming up
 *     to four layers per display, and the measurement file ("meas",
 *     compressed "meas.Z", protected "meas_p") with what each measurement
 *     joins, its value and its shape line. */
#include "iol.h"
#include "iol_chk_p.h"

#include "dml.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Writes and reads the layer results of a checklist action as two text files in each layer folder.
// The display file holds DISPLAY blocks that name layers in four slots; the measurement file holds
// a units line and then measurement records. Writing runs from iol__corsane_chk_write_sres through
// write_lyr_res to write_meas_lines, where end_text and write_shape_out turn ends and shapes into
// words. Reading runs from iol__corsane_chk_read_sres through read_disp and read_meas, where
// read_end and iol__corsane_chk_read_shape turn words back into ends and shapes, looked up in the
// step's job and EDA data. Lengths are held as integers and converted by matching factors in both
// directions, in inches or millimetres. read_meas works as a small state machine: a numbered line
// starts a record, an optional V line adds a value, and the S line completes the record and hands
// it to the layer.
#define CHK_ERROR(fmt, ...) gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY(fmt)), __VA_ARGS__)

namespace
{

// Letters of the feature end types, indexed by f_type. end_text writes the letter at f_type, and
// read_end recovers f_type as the letter's position, so both sides depend on this order.
const char f_type_letters[] = "LPSAT";

/* Shape keywords in the order they are searched, with their fields: 'n' a
 * number, 'c' the cap letter, 'd' the direction letter. */
struct shape_kind {
    const char *key;
    int type;
    const char *fields;
};

// Writing searches this table by type and reading searches it by keyword. Each type appears once,
// so either search finds the same entry. The field strings must list letters in the order
// shape_fields fills them: for an arc the cap letter comes before the direction letter, and the
// reader takes letters[0] as the cap and letters[1] as the direction.
const shape_kind shape_kinds[] = {
    {"PT", MAT_SHAPE_POINT, "nn"},      {"SG", MAT_SHAPE_SEG, "nnnn"},      {"CU", MAT_SHAPE_CURVE, "nnnnnnd"},
    {"LN", MAT_SHAPE_LINE, "nnnnnc"},   {"CR", MAT_SHAPE_CIRCLE, "nnn"},    {"SQ", MAT_SHAPE_SQUARE, "nnn"},
    {"RC", MAT_SHAPE_RECT, "nnnn"},     {"AR", MAT_SHAPE_ARC, "nnnnnnncd"},
};

// Builds an output target for a stream or protected text buffer that the caller already holds,
// with no file opened by iol_chk_out_open. Zero-filling first leaves every other field of the
// structure at zero.
iol_chk_out_struc out_of(FILE *fp, gen_str_sprintf_struc *buf, bool prot)
{
    iol_chk_out_struc out;
    std::memset(&out, 0, sizeof(out));
    out.fp = fp;
    out.buf = buf;
    out.prot = prot;
    return out;
}

// Splits a line into words on spaces, tabs, carriage returns and line feeds. A run of separators
// yields no empty words, so a blank line gives an empty vector. Example: "  L0 = top" gives L0, =
// and top.
std::vector<std::string> words_of(const char *line)
{
    std::vector<std::string> w;
    std::string l(line);
    size_t pos = 0;
    while ((pos = l.find_first_not_of(" \t\r\n", pos)) != std::string::npos) {
        size_t e = l.find_first_of(" \t\r\n", pos);
        w.push_back(l.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
        pos = e == std::string::npos ? l.size() : e;
    }
    return w;
}

/* The numbers and letters of a shape, in the order of its line. */
void shape_fields(const mat_shape_struc *s, std::vector<int32_t> &nums, std::vector<char> &letters)
{
    // Turns the cap held in a width word into the letter the reader maps back: R for round and S
    // for any other cap.
    auto cap = [](int32_t w) { return MAT_W_CAP(w) == MAT_CAP_ROUND ? 'R' : 'S'; };
    switch (s->type) {
    case MAT_SHAPE_POINT:
        nums = {s->s.point.x, s->s.point.y};
        break;
    case MAT_SHAPE_SEG:
        nums = {s->s.seg.ps.x, s->s.seg.ps.y, s->s.seg.pe.x, s->s.seg.pe.y};
        break;
    case MAT_SHAPE_CURVE: {
        const mat_curve_struc &c = s->s.curve;
        nums = {c.ps.x, c.ps.y, c.pe.x, c.pe.y, c.pc.x, c.pc.y};
        letters = {MAT_CURVE_IS_CW(c) ? 'Y' : 'N'};
        break;
    }
    case MAT_SHAPE_LINE: {
        const mat_line_struc &l = s->s.line;
        nums = {l.seg.ps.x, l.seg.ps.y, l.seg.pe.x, l.seg.pe.y, MAT_W_R(l.w)};
        letters = {cap(l.w)};
        break;
    }
    case MAT_SHAPE_CIRCLE:
        nums = {s->s.circle.pc.x, s->s.circle.pc.y, s->s.circle.r};
        break;
    case MAT_SHAPE_SQUARE:
        nums = {s->s.square.pc.x, s->s.square.pc.y, s->s.square.r};
        break;
    case MAT_SHAPE_RECT:
        nums = {s->s.rect.pll.x, s->s.rect.pll.y, s->s.rect.w, s->s.rect.h};
        break;
    case MAT_SHAPE_ARC: {
        const mat_arc_struc &a = s->s.arc;
        nums = {a.curve.ps.x, a.curve.ps.y, a.curve.pe.x, a.curve.pe.y, a.curve.pc.x, a.curve.pc.y, MAT_W_R(a.w)};
        letters = {cap(a.w), MAT_CURVE_IS_CW(a.curve) ? 'Y' : 'N'};
        break;
    }
    // Types missing from shape_kinds leave both vectors untouched; write_shape_out rejects such
    // types before it calls here.
    default:
        break;
    }
}

// Writes S and the keyword, then one word for each field character. Letters come in order from
// letters, and numbers come from nums, converted to inches with 8 decimals or millimetres with 6.
// A type missing from the table is reported and returns the argument status before anything is
// written.
int write_shape_out(iol_chk_out_struc *out, const mat_shape_struc *shape, int units)
{
    const shape_kind *kind = nullptr;
    for (const shape_kind &k : shape_kinds)
        if (k.type == shape->type)
            kind = &k;
    if (!kind) {
        if (shape->type == MAT_SHAPE_POLY || shape->type == MAT_SHAPE_CONT)
            CHK_ERROR("%s", "unsupported type conversion");
        else
            CHK_ERROR("%s", "unknown shape type");
        return IOL_CORSANE_STATUS_ARG;
    }
    std::vector<int32_t> nums;
    std::vector<char> letters;
    shape_fields(shape, nums, letters);
    GEN_RAISE(iol_chk_printf(out, "S %s", kind->key));
    // Separate cursors into nums and letters; each moves only for its own kind of field.
    size_t n = 0, l = 0;
    for (const char *f = kind->fields; *f; f++) {
        if (*f != 'n') {
            GEN_RAISE(iol_chk_printf(out, " %c", letters[l++]));
            continue;
        }
        char text[64];
        // Example: a stored 10160000 gives 10160000 / 1000 / 10160 = 1 in inches, or 10160000 ×
        // 25.4 / 1000 / 10160 = 25.4 in millimetres. to_units applies the inverse factors.
        double v = units ? nums[n++] * 25.4 / 1000.0 / 10160.0 : nums[n++] / 1000.0 / 10160.0;
        GEN_RAISE(dml__data_num2str(v, units ? 6 : 8, 1, text));
        GEN_RAISE(iol_chk_printf(out, " %s", text));
    }
    return E_OK;
}

/* The text of one measurement end, empty when it writes nothing. */
int end_text(const dml_act_meas_end_struc *end, int units, std::string &text)
{
    // Clearing first makes every early return yield the empty text, which write_meas_lines appends
    // as nothing.
    text.clear();
    char buf[LEN_PATH + 1];
    switch (end->kind) {
    case DML_ACT_END_FEATURE: {
        // A feature end with neither a symbol nor a symbol type writes no words.
        if (end->sym == 0 && end->sym_type == 0)
            return E_OK;
        int is_fsym = 0;
        // A symbol that is not a feature symbol, or whose name cannot be found, also writes
        // nothing and still returns success.
        if (dml__fsym_is_fsym(end->sym_type, end->sym, &is_fsym) != E_OK || !is_fsym ||
            dml__fsym_get_name(buf, units, end->sym_type, end->sym) != E_OK)
            return E_OK;
        // The type letter is written only when f_type falls within the five letters; otherwise
        // only the symbol name follows.
        if (GEN_CHECK(end->f_type <= 4))
            text = std::string(" ") + f_type_letters[end->f_type];
        text += std::string(" ") + buf;
        return E_OK;
    }
    case DML_ACT_END_COMP:
        GEN_RAISE(dml__eda_get_comp_name(end->edaid, end->side, end->num, buf, LEN_NAME));
        // Side 0 writes C and any other side writes c; read_end maps C back to side 0 and c to
        // side 1.
        text = std::string(" ") + (end->side == 0 ? 'C' : 'c') + " " + buf;
        return E_OK;
    case DML_ACT_END_NET:
    case DML_ACT_END_NET_D: {
        // A negative net number means no net and writes nothing.
        if (end->num < 0)
            return E_OK;
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(end->edaid, &eda));
        // A net number outside the EDA data's net count is reported as internal and fails the
        // whole measurement file.
        if (!IS_BOUNDED(end->num, eda->num_nets)) {
            gen__log_report("INTERNAL", "(IS_BOUNDED(meas_net->net_num, eda->num_nets)) at %s %d\n", __FILE__,
                            __LINE__);
            return DML_ACT_STATUS_ARG;
        }
        const char *name = nullptr;
        GEN_RAISE(dml__eda_get_net_name(end->edaid, end->num, &name));
        // N for DML_ACT_END_NET and D for DML_ACT_END_NET_D. A missing name leaves only the letter
        // and a space.
        text = std::string(" ") + (end->kind == DML_ACT_END_NET ? 'N' : 'D') + " " + (name ? name : "");
        return E_OK;
    }
    case DML_ACT_END_LETTER:
        text = std::string(" ") + end->letter + " " + (end->text ? end->text : "");
        return E_OK;
    case DML_ACT_END_NUMBER: {
        int len = 0;
        char num[64];
        GEN_RAISE(gen__str_double_to_text(end->value, 0, 1, num, &len));
        // Selector 2 writes Q, 1 writes U and any other value writes V; read_end maps these
        // letters back to 2, 1 and 0.
        text = std::string(" ") + (end->selector == 2 ? 'Q' : end->selector == 1 ? 'U' : 'V') + " " + num;
        return E_OK;
    }
    case DML_ACT_END_TEXT:
        text = std::string(" X ") + (end->text ? end->text : "");
        return E_OK;
    // An unknown end kind ends with the argument status.
    default:
        GEN_ASSERT(end->kind & 0, IOL_CORSANE_STATUS_ARG);
    }
    return IOL_CORSANE_STATUS_ARG;
}

int write_meas_lines(iol_chk_out_struc *out, const dml_act_lyr_res_struc *lyr)
{
    // The units line comes before every measurement because read_meas applies it to the shapes and
    // feature names that follow.
    GEN_RAISE(iol_chk_printf(out, "\n#\n#Units\n#\nU %s\n\n", lyr->units ? "MM" : "INCH"));
    int count = 0;
    for (int i = 0; i < lyr->num_meas; i++) {
        const dml_act_meas_struc *m = &lyr->meas[i];
        // Hidden measurements are left out unless they are also marked minus. Those are written
        // with a leading - and read back with both flags set.
        if ((m->flags & DML_ACT_MEAS_HIDDEN) && !(m->flags & DML_ACT_MEAS_MINUS))
            continue;
        std::string ends[2];
        GEN_RAISE(end_text(&m->end[0], lyr->units, ends[0]));
        GEN_RAISE(end_text(&m->end[1], lyr->units, ends[1]));
        // count numbers only the lines written, so the index runs 0, 1, 2 with no gaps when hidden
        // measurements are skipped. The reader only checks that it is a whole number. Example
        // line: 0 1 2 A N GND C U1.
        GEN_RAISE(iol_chk_printf(out, "%s%d %d %d %c%s%s\n", (m->flags & DML_ACT_MEAS_MINUS) ? "-" : "", count++,
                                 m->n1, m->n2, (m->flags & DML_ACT_MEAS_A) ? 'A' : 'N', ends[0].c_str(),
                                 ends[1].c_str()));
        if (m->flags & DML_ACT_MEAS_VALUE) {
            // N when VAL_U is clear, S when both VAL_U and VAL_S are set, U with VAL_U alone.
            // read_meas sets VAL_U for U or S, and VAL_S only for S.
            char letter = !(m->flags & DML_ACT_MEAS_VAL_U) ? 'N' : (m->flags & DML_ACT_MEAS_VAL_S) ? 'S' : 'U';
            GEN_RAISE(iol_chk_printf(out, "V %f %c\n", (double)m->value, letter));
        }
        // Only a shape with a positive type is written. Its line end is written here because
        // write_shape_out writes none.
        if (m->shape.type > 0) {
            GEN_RAISE(write_shape_out(out, &m->shape, lyr->units));
            GEN_RAISE(iol_chk_printf(out, "\n"));
        }
    }
    return E_OK;
}

// Writes the display file and then the measurement file; with prot set, both take the protected
// names.
int write_lyr_res(const char *dir, const dml_act_lyr_res_struc *lyr, bool prot)
{
    char path[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, prot ? "disp_p" : "disp"));
    iol_chk_out_struc out;
    GEN_RAISE(iol_chk_out_open(&out, nullptr, path, false, true));
    int status = E_OK;
    // Each display becomes a DISPLAY block with one L<slot> = <layer> line for each of the four
    // slots that holds a non-empty name. The first failing write stops the loop.
    for (int d = 0; status == E_OK && d < lyr->num_disp; d++) {
        status = iol_chk_printf(&out, "%s {\n", "DISPLAY");
        for (int j = 0; status == E_OK && j < 4; j++)
            if (lyr->disp[d].lyr[j][0])
                status = iol_chk_printf(&out, "    L%d = %s\n", j, lyr->disp[d].lyr[j]);
        if (status == E_OK)
            status = iol_chk_printf(&out, "}\n");
    }
    // On failure the open output is aborted instead of closed, and its status is returned.
    if (status != E_OK) {
        iol_chk_out_abort(&out);
        GEN_RAISE(status);
    }
    GEN_RAISE(iol_chk_out_close(&out, 0));

    GEN_RAISE(iol_path_fmt(path, "%s/%s", dir, prot ? "meas_p" : "meas"));
    gen_str_sprintf_struc buf;
    // Unlike the display file, the measurement file is opened with the text buffer and with prot.
    GEN_RAISE(iol_chk_out_open(&out, &buf, path, prot, false));
    status = write_meas_lines(&out, lyr);
    if (status != E_OK) {
        iol_chk_out_abort(&out);
        GEN_RAISE(status);
    }
    GEN_RAISE(iol_chk_out_close(&out, 4));
    // Protected files are never compressed. A plain file is left uncompressed only when
    // iol_cfg_value returns true and sets compress to false.
    if (!prot) {
        bool compress = true;
        if (!iol_cfg_value("iol_compress_meas", &compress, nullptr) || compress)
            GEN_RAISE(iol_chk_compress_plain(path, "meas"));
    }
    return E_OK;
}

/* A length of a shape or end to units; false for no number or beyond the
 * coordinate bound. */
bool to_units(const std::string &text, int units, int32_t *value_p)
{
    // Example: 1.0 in inches gives 1 × 1000 × 10160 = 10160000, and 25.4 in millimetres gives 25.4
    // / 25.4 × 1000 × 10160, the same 10160000.
    double v = 0;
    const char *rest = nullptr;
    if (text.empty() || gen__str_to_num(text.c_str(), &v, &rest) != E_OK)
        return false;
    double u = units ? v / 25.4 * 1000.0 * 10160.0 : v * 1000.0 * 10160.0;
    // Infinities, NaN and values beyond DML_MAX_COORD are rejected before the rounding cast.
    if (!std::isfinite(u) || std::fabs(u) > DML_MAX_COORD)
        return false;
    *value_p = (int32_t)std::llround(u);
    return true;
}

// Accepts only text that is wholly a decimal integer, optionally negative, within the range of
// int. Example: 12 passes, while 12a, +12 and the empty string fail. A value out of range fails
// through from_chars' error code.
bool whole_int(const std::string &text, int *value_p)
{
    const char *b = text.c_str(), *e = b + text.size();
    auto r = std::from_chars(b, e, *value_p);
    return r.ec == std::errc() && r.ptr == e && r.ptr != b;
}

/* What the reader needs to resolve the ends of a measurement. */
struct end_ctx {
    // Job searched for feature symbols.
    int jobid;
    // EDA data searched for components and nets. With NULL_DID every such end becomes a letter
    // end.
    int edaid;
    // 1 for millimetres, 0 for inches; read_meas updates it from the U line.
    int units;
};

/* Reads one end (letter and text). Returns 0 with *ok false for an end the
 * line cannot give (reported by the caller), or a failing lookup's status. */
int read_end(const end_ctx &ctx, const std::string &letter, const std::string &text, dml_act_meas_end_struc *end,
             bool *ok)
{
    *ok = false;
    // Zeroing first leaves a rejected end with its kind and pointers at zero.
    std::memset(end, 0, sizeof(*end));
    // The letter must be a single alphabetic character. Anything else returns with *ok false,
    // which read_meas reports as a bad line.
    if (letter.size() != 1 || !std::isalpha((unsigned char)letter[0]))
        return E_OK;
    char c = letter[0];
    // Fallback that keeps the letter and its text as given; *ok is false only when the copy fails.
    auto as_letter = [&]() {
        end->kind = DML_ACT_END_LETTER;
        end->letter = c;
        end->text = GEN_STRDUP(text.c_str());
        *ok = end->text != nullptr;
    };
    // Feature letters are checked first, so L, P, S, A and T always make a feature end.
    const char *ft = std::strchr(f_type_letters, c);
    if (ft) {
        end->kind = DML_ACT_END_FEATURE;
        end->f_type = (uint8_t)(ft - f_type_letters);
        sym_struc s;
        std::memset(&s, 0, sizeof(s));
        // A name the symbol library parses must also resolve in the job. If it does not, the end
        // is rejected instead of kept as a letter.
        if (dml__fsymlib_name_to_struc(text.c_str(), ctx.units, &s) == E_OK) {
            int kind = 0, sym = 0;
            if (dml__fsymlib_struc_to_sym(ctx.jobid, &s, &kind, &sym) != E_OK)
                return E_OK;
            end->sym_type = (uint8_t)kind;
            end->sym = sym;
            *ok = true;
            return E_OK;
        }
        int32_t exists = 0;
        int lyrid = NULL_DID;
        // A name the library cannot parse is looked up as a special symbol of the job, and the id
        // found becomes the symbol.
        GEN_RAISE(dml__fsym_exists(ctx.jobid, text.c_str(), 0, &exists, &lyrid));
        if (exists && lyrid != NULL_DID) {
            end->sym_type = DML_F_SYM_SPECIAL;
            end->sym = lyrid;
            *ok = true;
        } else {
            as_letter(); /* a symbol the job does not hold keeps its name */
        }
        return E_OK;
    }
    // C is a component on side 0 and c one on side 1; N and D are the two net kinds. Without EDA
    // data, num stays -1 and the name is kept as a letter end.
    if (c == 'C' || c == 'c' || c == 'N' || c == 'D') {
        int num = -1;
        if (ctx.edaid != NULL_DID) {
            if (c == 'C' || c == 'c')
                GEN_RAISE(dml__eda_find_comp_lyr(ctx.edaid, c == 'C' ? 0 : 1, 0, text.c_str(), &num));
            else
                GEN_RAISE(dml__eda_find_net(ctx.edaid, text.c_str(), &num));
        }
        if (num < 0) {
            as_letter(); /* a component or net the step's EDA data lacks keeps its name */
            return E_OK;
        }
        end->edaid = ctx.edaid;
        end->num = num;
        if (c == 'C' || c == 'c') {
            end->kind = DML_ACT_END_COMP;
            end->side = c == 'C' ? 0 : 1;
        } else {
            end->kind = c == 'N' ? DML_ACT_END_NET : DML_ACT_END_NET_D;
        }
        *ok = true;
        return E_OK;
    }
    // Q, U and V carry a number; text that is not a finite number rejects the end.
    if (c == 'Q' || c == 'U' || c == 'V') {
        double v = 0;
        const char *rest = nullptr;
        if (gen__str_to_num(text.c_str(), &v, &rest) != E_OK || !std::isfinite(v))
            return E_OK;
        end->kind = DML_ACT_END_NUMBER;
        end->value = v;
        end->selector = c == 'Q' ? 2 : c == 'U' ? 1 : 0;
        *ok = true;
        return E_OK;
    }
    if (c == 'X') {
        end->kind = DML_ACT_END_TEXT;
        end->text = GEN_STRDUP(text.c_str());
        *ok = end->text != nullptr;
        return E_OK;
    }
    // Any other letter becomes a letter end, which end_text writes back as the same letter and
    // text.
    as_letter();
    return E_OK;
}

// Reads the display file into the layer result, preferring the protected name and falling back to
// the plain one. A block is stored with dml__act_set_lyr_disp when its closing brace is reached.
int read_disp(const char *dir, int stpid, dml_act_lyr_res_struc *lyr)
{
    iol_chk_src_struc src;
    bool found = false;
    GEN_RAISE(iol_chk_src_open(&src, 0, dir, "disp_p", nullptr, false, false, &found));
    if (!found)
        GEN_RAISE(iol_chk_src_open(&src, 0, dir, "disp", nullptr, false, false, &found));
    if (!found) {
        CHK_ERROR("file does not exist - %s", src.path);
        return IOL_CORSANE_STATUS_MISSING;
    }
    // Whether the protected file was opened is judged from its path; it decides only how errors
    // are reported.
    bool prot = std::strstr(src.path, "disp_p") != nullptr;
    dml_act_disp_struc disp;
    bool in_block = false;
    int status = E_OK;
    char line[IOL_CHK_LINE_LEN + 2];
    for (;;) {
        bool end = false;
        status = iol_chk_src_line(&src, line, (int)sizeof(line), &end);
        if (status != E_OK || end)
            break;
        std::vector<std::string> w = words_of(line);
        // Blank lines and lines whose first word starts with # are skipped, inside blocks and out.
        if (w.empty() || w[0][0] == '#')
            continue;
        if (!in_block) {
            // Outside a block only a line starting with DISPLAY, in any case, matters; it opens a
            // fresh, zeroed display. Other lines are skipped.
            if (gen__str_ncmp_nc(w[0].c_str(), "DISPLAY", 7) == 0) {
                std::memset(&disp, 0, sizeof(disp));
                in_block = true;
            }
            continue;
        }
        // A closing brace stores the display. A block still open at the end of the file is
        // dropped.
        if (w[0][0] == '}') {
            status = dml__act_set_lyr_disp(lyr, &disp, nullptr);
            if (status != E_OK)
                break;
            in_block = false;
            continue;
        }
        int slot = -1;
        // The slot is read from w[0] after its first character, w[1] may be any single character,
        // and w[2] is the layer name. Example: L2 = inner gives slot 2.
        if (w.size() < 3 || w[1].size() != 1 || !whole_int(w[0].substr(1), &slot) || !IS_BOUNDED(slot, 4)) {
            iol__corsane_chk_meas_error(src.path, src.line, prot);
            status = IOL_CORSANE_STATUS_READ;
            break;
        }
        int32_t exists = 0;
        int lyrid = NULL_DID;
        // Only a failing lookup stops the reading; the layer name is copied into the slot whatever
        // exists is set to.
        status = dml__data_find(DML_ENT_TYPE_LYR, w[2].c_str(), stpid, 0, &exists, &lyrid);
        if (status != E_OK)
            break;
        GEN_CHECK(STRLEN(w[2].c_str()) <= (sizeof(disp.lyr[slot])-1));
        gen__str_cpy(disp.lyr[slot], w[2].c_str(), LEN_NAME);
    }
    // The source is closed on every path before the status is raised.
    iol_chk_src_close(&src);
    GEN_RAISE(status);
    return E_OK;
}

// Reads the measurement file into the layer result. Lengths and feature names are read as inches
// until a U line appears.
int read_meas(const char *dir, const end_ctx &base, dml_act_lyr_res_struc *lyr)
{
    iol_chk_src_struc src;
    bool found = false;
    GEN_RAISE(iol_chk_src_open(&src, 4, dir, "meas", "meas_p", false, true, &found));
    if (!found) {
        CHK_ERROR("file does not exist - %s", src.path);
        return IOL_CORSANE_STATUS_MISSING;
    }
    end_ctx ctx = base;
    ctx.units = 0;
    dml_act_meas_struc meas;
    std::memset(&meas, 0, sizeof(meas));
    // pending is true while meas holds a parsed measurement line whose S line has not come yet; V
    // and S lines are accepted only then.
    bool pending = false;
    int status = E_OK;
    char line[IOL_CHK_LINE_LEN + 2];
    for (;;) {
        bool end = false;
        char c = 0;
        const char *rest = nullptr;
        status = iol_chk_src_data_line(&src, line, (int)sizeof(line), &end, &c, &rest);
        if (status != E_OK || end)
            break;
        /* a line of one character has no rest: the character is then the
         * line's last one */
        const char *at_c = rest ? rest - 1 : std::strrchr(line, c);
        if (!rest)
            rest = "";
        // A digit or - starts a new measurement. A previous one still pending, which had no S
        // line, is freed and dropped.
        if (std::isdigit((unsigned char)c) || c == '-') {
            dml__act_free_meas(&meas);
            std::memset(&meas, 0, sizeof(meas));
            pending = false;
            const char *from = at_c;
            // A leading - marks the measurement hidden and minus, and its words are read after the
            // -. Otherwise they are read from at_c, so the leading digit stays part of the index
            // word.
            if (c == '-') {
                meas.flags |= DML_ACT_MEAS_HIDDEN | DML_ACT_MEAS_MINUS;
                from = rest;
            }
            std::vector<std::string> w = words_of(from);
            int nums[3];
            // Four words are the index, n1, n2 and the A/N letter; six or eight add one or two
            // ends, each a letter and a text. n1 and n2 must pass IS_BOUNDED against 65536 before
            // they are cast to uint16_t.
            bool ok = (w.size() == 4 || w.size() == 6 || w.size() == 8) && whole_int(w[0], &nums[0]) &&
                      whole_int(w[1], &nums[1]) && whole_int(w[2], &nums[2]) && IS_BOUNDED(nums[1], 65536) &&
                      IS_BOUNDED(nums[2], 65536) && w[3].size() == 1;
            // Each end is read into meas.end[e]. A failing lookup stops the whole file, while a
            // rejected end only clears ok.
            for (size_t e = 0; ok && 4 + 2 * e < w.size(); e++) {
                status = read_end(ctx, w[4 + 2 * e], w[5 + 2 * e], &meas.end[e], &ok);
                if (status != E_OK)
                    break;
            }
            if (status != E_OK)
                break;
            // A bad line is reported and skipped. pending stays false, so the V and S lines that
            // follow are reported too.
            if (!ok) {
                iol__corsane_chk_meas_error(src.path, src.line, src.prot);
                dml__act_free_meas(&meas);
                continue;
            }
            meas.n1 = (uint16_t)nums[1];
            meas.n2 = (uint16_t)nums[2];
            // Any letter other than A leaves the flag clear.
            if (w[3] == "A")
                meas.flags |= DML_ACT_MEAS_A;
            pending = true;
            continue;
        }
        if (c == 'V') {
            char letter = 0;
            float v = 0;
            // A V line needs a pending measurement plus both a number and a letter; the value is
            // kept as a float.
            if (!pending || std::sscanf(rest, "%f %c", &v, &letter) < 2) {
                iol__corsane_chk_meas_error(src.path, src.line, src.prot);
                continue;
            }
            meas.flags |= DML_ACT_MEAS_VALUE;
            // U and S set VAL_U, and S also sets VAL_S; any other letter sets only
            // DML_ACT_MEAS_VALUE.
            if (letter == 'U' || letter == 'S')
                meas.flags |= DML_ACT_MEAS_VAL_U;
            if (letter == 'S')
                meas.flags |= DML_ACT_MEAS_VAL_S;
            meas.value = v;
            continue;
        }
        if (c == 'S') {
            // A shape line with no pending measurement is reported and skipped.
            if (!pending) {
                iol__corsane_chk_meas_error(src.path, src.line, src.prot);
                continue;
            }
            // Unlike the other bad lines, a shape line that does not parse ends the reading with
            // its status.
            status = iol__corsane_chk_read_shape(line, src.path, &src.line, src.prot, &meas.shape, ctx.units);
            if (status != E_OK)
                break;
            // The S line completes the measurement and adds it to the layer. meas is then zeroed,
            // not freed, before the next record.
            status = dml__act_add_lyr_meas(lyr, &meas);
            if (status != E_OK)
                break;
            std::memset(&meas, 0, sizeof(meas));
            pending = false;
            continue;
        }
        // A units line whose text begins with M after trimming selects millimetres, and anything
        // else selects inches. It affects only the lines that follow, and it also sets the layer's
        // units flag.
        if (c == 'U') {
            char units[IOL_CHK_LINE_LEN + 2];
            gen__str_cpy(units, rest, IOL_CHK_LINE_LEN);
            gen__str_trim_space(units);
            ctx.units = units[0] == 'M' ? 1 : 0;
            lyr->units = ctx.units;
        }
    }
    // A measurement still pending at the end of the file is freed and not added.
    dml__act_free_meas(&meas);
    iol_chk_src_close(&src);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* iol__corsane_chk_sres_path
 *     The layer results folder of a result: <results folder>/sres. */
int iol__corsane_chk_sres_path(int chkid, int nact, const char *root, char *path, int res_type)
{
    // nact must be non-negative and path must be given; the results folder comes from
    // iol__corsane_chk_res_path.
    GEN_ASSERT(nact >= 0 && L_PTR (path), IOL_CORSANE_STATUS_ARG);
    char res[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_chk_res_path(chkid, nact, root, res, res_type));
    GEN_RAISE(iol_path_fmt(path, "%s/%s", res, "sres"));
    return E_OK;
}

// Reports a bad line under the results meas label. The readers here keep their own status and call
// this only for the report.
int iol__corsane_chk_meas_error(const char *path, int line, bool prot)
{
    return iol_chk_file_error("results meas", path, line, prot);
}

/* iol__corsane_chk_write_shape
 *     Writes the shape line of a measurement (without line end) in inches,
 *     or millimetres with units set, to the file or the protected text.
 * Returns 0, 60001 (a shape that cannot be written) or 60025. */
int iol__corsane_chk_write_shape(const mat_shape_struc *shape, FILE *fp, gen_str_sprintf_struc *buf, bool prot,
                                 int units)
{
    // A stream is required unless protected text is written into buf.
    GEN_ASSERT(L_PTR (shape) && (L_PTR (fp) || (prot && L_PTR(buf))), IOL_CORSANE_STATUS_ARG);
    // The shape goes straight to the caller's stream or buffer; no file is opened or closed here.
    iol_chk_out_struc out = out_of(fp, buf, prot);
    GEN_RAISE(write_shape_out(&out, shape, units));
    return E_OK;
}

// Writes the shape in inches to an unprotected stream.
int iol__corsane_chk_put_shape(FILE *fp, const mat_shape_struc *shape)
{
    GEN_RAISE(iol__corsane_chk_write_shape(shape, fp, nullptr, false, 0));
    return E_OK;
}

/* iol__corsane_chk_read_shape
 *     Parses a shape line ("S <keyword> <fields>"), lengths in inches or,
 *     with units set, millimetres. Returns 0, or 60033 for a line that is
 *     not a shape (reported with its line number). */
int iol__corsane_chk_read_shape(const char *buf, const char *path, const int *counter, bool prot,
                                mat_shape_struc *shape_p, int units)
{
    // Clearing first leaves *shape_p zeroed when the line is rejected.
    GEN_ASSERT(L_PTR (buf) && L_PTR (shape_p) && L_PTR (path) && L_PTR (counter), IOL_CORSANE_STATUS_ARG);
    std::memset(shape_p, 0, sizeof(*shape_p));
    std::vector<std::string> w = words_of(buf);
    const shape_kind *kind = nullptr;
    // Only the second word is matched, by its first two characters in any case, so SGX matches SG.
    // The first matching entry wins.
    if (w.size() >= 2)
        for (const shape_kind &k : shape_kinds)
            if (!kind && gen__str_ncmp_nc(w[1].c_str(), k.key, 2) == 0)
                kind = &k;
    std::vector<int32_t> n;
    std::vector<char> letters;
    bool ok = kind != nullptr;
    size_t t = 2;
    // Walks the field string alongside the words from the third one on. A missing word fails, a
    // number must pass to_units, and a letter takes the first character of its word. Words past
    // the last field are ignored.
    for (const char *f = ok ? kind->fields : ""; ok && *f; f++, t++) {
        if (t >= w.size()) {
            ok = false;
        } else if (*f == 'n') {
            int32_t v = 0;
            ok = to_units(w[t], units, &v);
            n.push_back(v);
        } else {
            letters.push_back(w[t][0]);
        }
    }
    if (!ok) {
        iol__corsane_chk_meas_error(path, *counter, prot);
        return IOL_CORSANE_STATUS_READ;
    }
    mat_shape_struc &s = *shape_p;
    s.type = kind->type;
    // R gives a round cap and any other letter a square one; Y gives clockwise and any other
    // letter not clockwise.
    auto cap = [](char c) { return c == 'R' ? MAT_CAP_ROUND : MAT_CAP_SQUARE; };
    auto cw = [](char c) { return c == 'Y' ? MAT_CURVE_CW : 0u; };
    switch (kind->type) {
    case MAT_SHAPE_POINT:
        s.s.point = {n[0], n[1]};
        break;
    case MAT_SHAPE_SEG:
        s.s.seg = {{n[0], n[1]}, {n[2], n[3]}};
        break;
    case MAT_SHAPE_CURVE:
        s.s.curve = {{n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}, cw(letters[0])};
        break;
    case MAT_SHAPE_LINE:
        s.s.line.seg = {{n[0], n[1]}, {n[2], n[3]}};
        s.s.line.w = MAT_W_MAKE(n[4], cap(letters[0]));
        break;
    case MAT_SHAPE_CIRCLE:
        s.s.circle = {{n[0], n[1]}, n[2]};
        break;
    case MAT_SHAPE_SQUARE:
        s.s.square = {{n[0], n[1]}, n[2]};
        break;
    case MAT_SHAPE_RECT:
        s.s.rect = {{n[0], n[1]}, n[2], n[3]};
        break;
    // The only other kind in the table is the arc, with its cap in letters[0] and its direction in
    // letters[1].
    default:
        s.s.arc.curve = {{n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}, cw(letters[1])};
        s.s.arc.w = MAT_W_MAKE(n[6], cap(letters[0]));
        break;
    }
    return E_OK;
}

// Reads in inches and reports errors as unprotected.
int iol__corsane_chk_get_shape(const char *buf, const char *path, const int *counter, mat_shape_struc *shape_p)
{
    GEN_RAISE(iol__corsane_chk_read_shape(buf, path, counter, false, shape_p, 0));
    return E_OK;
}

/* iol__corsane_chk_write_sres
 *     Writes every layer result of one kind of an action: its folder under
 *     "sres", its display file and its measurement file (plain, then
 *     compressed unless "iol_compress_meas" is off, or protected). */
int iol__corsane_chk_write_sres(int chkid, const char *root, dml_act_struc *act, int nact, int res_type, bool prot)
{
    GEN_ASSERT(L_PTR (act), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(res_type == IOL_CHK_RES_RUN || res_type == IOL_CHK_RES_ONLINE, IOL_CORSANE_STATUS_ARG);
    // The run result or the online result, chosen by res_type.
    const dml_act_res_struc *res = res_type == IOL_CHK_RES_RUN ? &act->res : &act->ol_res;
    char sres[LEN_PATH + 1], dir[LEN_PATH + 1];
    GEN_RAISE(iol__corsane_chk_sres_path(chkid, nact, root, sres, res_type));
    // The sres folder is made before any layer folder. Each layer then gets a folder named after
    // it, holding its display and measurement files. The first failure stops the loop and leaves
    // earlier layers written.
    GEN_RAISE(iol__corsane_mkdir(sres));
    for (int i = 0; i < res->num_lyrs; i++) {
        GEN_RAISE(iol_path_fmt(dir, "%s/%s", sres, res->lyrs[i]->name));
        GEN_RAISE(iol__corsane_mkdir(dir));
        GEN_RAISE(write_lyr_res(dir, res->lyrs[i], prot));
    }
    return E_OK;
}

/* iol__corsane_chk_read_sres
 *     Reads one layer result (folder name under the "sres" folder path) of
 *     an action: its displays, its units and its measurements. Lines that
 *     cannot be read are reported and skipped; a display line naming no slot
 *     and a shape line that is not a shape end the reading with 60033.
 * Returns 0, 60001, 60005, 60008 (a file missing), 60033 or a callee's
 * status. */
int iol__corsane_chk_read_sres(int chkid, int nact, const char *path, const char *name, int res_type)
{
    GEN_ASSERT(L_PTR (path) && L_PTR (name), IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(res_type == IOL_CHK_RES_RUN || res_type == IOL_CHK_RES_ONLINE, IOL_CORSANE_STATUS_ARG);
    int code = res_type == IOL_CHK_RES_RUN ? DML_ACT_RES_RUN : DML_ACT_RES_ONLINE;
    int stpid = NULL_DID, jobid = NULL_DID, edaid = NULL_DID;
    // The check's parent is the step. The step gives the job used for symbol lookups and the EDA
    // data used for component and net lookups.
    dml_data_arg a = DML_ARG("parent", &stpid);
    GEN_RAISE(dml__data_get(chkid, &a, 1));
    dml_data_arg j = DML_ARG("jobid", &jobid);
    GEN_RAISE(dml__data_get(stpid, &j, 1));
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    dml_act_lyr_res_struc *lyr = nullptr;
    // The layer result is added to the action before its files are read. Nothing here removes it
    // when a read fails, so it keeps whatever was read.
    GEN_RAISE(dml__act_add_res_lyr(chkid, nact, code, name, &lyr, nullptr));
    char dir[LEN_PATH + 1];
    GEN_RAISE(iol_path_fmt(dir, "%s/%s", path, name));
    // Displays are read first, and a missing display file stops the reading before the measurement
    // file.
    GEN_RAISE(read_disp(dir, stpid, lyr));
    // Units start at inches; read_meas resets them anyway and takes them from the file's U line.
    end_ctx ctx = {jobid, edaid, 0};
    GEN_RAISE(read_meas(dir, ctx, lyr));
    return E_OK;
}
