/* iol_eda_data.cpp
 *     The EDA data file of a step: the record loop that reads it (also over
 *     the parts-library package text), the readers of its records HDR, LYR,
 *     NET, SNT, FID, FGR and PRP, and their writers. */
#include "iol.h"
#include "iol_eda_p.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>
#include <strings.h>

// iol__eda_keyword returns a position in this table, and the record loop compares it with the
// IOL_EDA_KW_ constants, so these words and those constants must keep the same order; matching
// ignores case.
const char *const iol_eda_keywords[IOL_EDA_NUM_KEYWORDS] = {
    "FID",          "SNT",          "TOP",          "NET",          "CMP",           "FGR",      "PKG",
    "PIN",          "PRP",          "LYR",          "HDR",          "CPN",           "DSC",      "IPN",
    "MPN",          "VND",          "RLQ_MPN",      "RLQ_VND",      "#COMP_EXT",     "COMP_EXT_DSC",
    "COMP_EXT_PTY", "COMP_EXT_MP_DSC", "PIN_EXT",   "DIRECTION",    "LENGTH",        "FORM",     "ETYPE"};

// Reader state shared by the record loop and the record readers: the path and line used in
// reports, whether text mode is on, the property list that PRP records go into (set by NET and
// FGR) and the mode that tells FID where to attach (set by SNT and FGR).
iol_eda_read_state iol_eda_rd = {nullptr, 0, -1, 0, false, "", 0};

#define SINGLE_QUOTE '\''
// Gives the element count of a real array; on a pointer the count would be wrong, so it is used
// only on this file's tables.
#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

namespace
{

const char *const fgroup_names[1] = {"TEXT"};
// In each letter table the position of a letter is the code stored in the data model, and the
// writers index the same tables, so C, L and H read as 0, 1 and 2 and write back as the same
// letters; reordering a table changes what stored codes mean.
const char fid_letters[3] = {'C', 'L', 'H'};
// Toeprint side: T is 0, B is 1.
const char side_letters[2] = {'T', 'B'};
// Plane fill letters, codes 0 to 2.
const char fill_letters[3] = {'S', 'H', 'O'};
// Plane cutout letters, codes 0 to 3.
const char cutout_letters[4] = {'C', 'R', 'O', 'E'};

/* The values of one PRP record, gathered in a module-level array that grows
 * by twice its size (at least 100, at most 1,000,000 entries a step). */
double *prp_values = nullptr;
// num_prp_values counts the values of the PRP record being read and starts at zero for each
// record; alloc_prp_values is the capacity, kept across records so the buffer is reused.
int32_t num_prp_values = 0, alloc_prp_values = 0;

/* A failed check of a record: the condition as an internal error, the line,
 * and 314001 (or the given status). */
#define EDA_REC_ASSERT(cond, path, line, status)                                        \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            gen__log_report("INTERNAL", "(" #cond ") at %s %d\n", __FILE__, __LINE__); \
            iol__eda_report_line(path, line);                                           \
            return status;                                                              \
        }                                                                               \
    } while (0)

/* A traced failure of a field reader: the line is reported, the status returned. */
#define EDA_REC_RAISE(expr, path, line)                                                 \
    do {                                                                                \
        int eda_rec_st_ = (expr);                                                       \
        if (eda_rec_st_ != E_OK) {                                                      \
            GEN_TRACE();                                                                \
            iol__eda_report_line(path, line);                                           \
            return eda_rec_st_;                                                         \
        }                                                                               \
    } while (0)

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

void skip_blanks(const char **p)
{
    while (**p && blank(**p))
        (*p)++;
}

/* The index of a letter (without regard to case) in a table, -1 when none. */
template <size_t N> int letter_code(const char (&table)[N], char c)
{
    // Folded to upper case because every table holds capitals, so 't' matches 'T'.
    c = (char)std::toupper((unsigned char)c);
    for (size_t i = 0; i < N; i++)
        if (table[i] == c)
            return (int)i;
    return -1;
}

/* The next non-blank character of the line, 0 at its end. */
char next_letter(const char **p)
{
    // Blanks are skipped first, so the letter may stand anywhere after the previous word; at the
    // line end the cursor stays on the NUL and repeated calls keep returning 0.
    skip_blanks(p);
    char c = **p;
    if (c)
        (*p)++;
    return c;
}

/* The next integer of the line. */
int next_int(const char **p, int *value_p)
{
    skip_blanks(p);
    const char *s = *p;
    // std::from_chars accepts a leading minus but not a plus, so one plus is stepped over here:
    // "+7" reads as 7.
    if (*s == '+')
        s++;
    const char *end = s;
    while (*end && !blank(*end))
        end++;
    auto r = std::from_chars(s, end, *value_p);
    // The whole word must be the number, so "12x" or an empty word fails; on failure the cursor
    // stays just after the blanks and does not move over the word.
    GEN_ASSERT(r.ec == std::errc() && r.ptr == end, IOL_EDA_STATUS_ARG);
    *p = end;
    return E_OK;
}

/* The next word as a double; false (nothing moved) when it is no number. */
bool next_double(const char **p, double *value_p)
{
    // Works on a copy of the cursor, so a word that is no number leaves *p where it was; this lets
    // the PRP reader stop at the first non-number without losing its place.
    const char *s = *p;
    while (*s && blank(*s))
        s++;
    const char *start = *s == '+' ? s + 1 : s;
    const char *end = start;
    while (*end && !blank(*end))
        end++;
    // An empty word (the line end) or a lone "+" counts as no number.
    if (end == start)
        return false;
    auto r = std::from_chars(start, end, *value_p);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    *p = end;
    return true;
}

/* A number written "%.<decimals>f" without trailing zeros or point. */
void fixed_trimmed(double v, int decimals, char *text, size_t size)
{
    // One byte is held back for the NUL written next.
    auto r = std::to_chars(text, text + size - 1, v, std::chars_format::fixed, decimals);
    *r.ptr = '\0';
    // Trailing zeros are trimmed only when there is a point, so "100" keeps its zeros; 1.25 with 7
    // decimals gives "1.2500000", trimmed to "1.25", and 2.0 gives "2.0000000", then "2.", then
    // "2".
    if (std::strchr(text, '.')) {
        size_t len = std::strlen(text);
        while (len > 0 && text[len - 1] == '0')
            text[--len] = '\0';
        if (len > 0 && text[len - 1] == '.')
            text[--len] = '\0';
    }
    // A small negative value that rounds to zero, such as -0.00000001 with 7 decimals, prints
    // "-0.0000000" and trims to "-0"; it is written as "0".
    if (std::strcmp(text, "-0") == 0)
        std::strcpy(text, "0");
}

int grow_prp_values()
{
    // Returns at once while a free entry remains, so a call is needed before each value is stored.
    if (num_prp_values < alloc_prp_values)
        return E_OK;
    // Below 50 entries the growth is 100, otherwise twice the capacity (so the capacity triples),
    // at most 1,000,000 at a time: 0 becomes 100, then 300, then 900.
    long long step = alloc_prp_values < 50 ? 100 : 2LL * alloc_prp_values;
    if (step > 1000000)
        step = 1000000;
    void *_new_buf = GEN_REALLOC(prp_values, (size_t)(alloc_prp_values + step) * sizeof(double));
    GEN_ASSERT(L_PTR(_new_buf), IOL_EDA_STATUS_ALLOC);
    prp_values = (double *)_new_buf;
    alloc_prp_values += (int32_t)step;
    return E_OK;
}

/* Reads one line of the file into buf: false at the end of the file. A
 * line longer than the buffer is refused (*too_long_p). */
bool file_line(FILE *fp, char *buf, bool *too_long_p)
{
    *too_long_p = false;
    // fgets stops after IOL_EDA_LINE_BUF - 1 characters and keeps the line feed when it fits.
    if (!std::fgets(buf, IOL_EDA_LINE_BUF, fp))
        return false;
    size_t len = std::strlen(buf);
    // A full buffer without a line feed counts as too long unless the next character is the line
    // feed or the end of the file; that line feed is consumed here so the next read does not see
    // an empty line, while any other character is put back.
    if (len == IOL_EDA_LINE_BUF - 1 && buf[len - 1] != '\n') {
        int c = std::fgetc(fp);
        if (c != EOF && c != '\n') {
            *too_long_p = true;
            std::ungetc(c, fp);
        }
    }
    return true;
}

/* Blanks and tabs off both ends, then the line end. */
char *trim_line(char *line)
{
    // Only blanks and tabs are removed at the start; at the end carriage returns and line feeds go
    // too, so lines with CR-LF ends read as plain lines.
    char *s = line;
    while (*s == ' ' || *s == '\t')
        s++;
    size_t len = std::strlen(s);
    while (len > 0 && (s[len - 1] == '\n' || s[len - 1] == '\r' || s[len - 1] == ' ' || s[len - 1] == '\t'))
        s[--len] = '\0';
    return s;
}

/* Deletes the step's EDA entity after a bad record. */
void delete_eda(int edaid)
{
    // Only a valid EDA id is deleted, so a failure before the entity exists makes no delete call;
    // a failed delete is only checked, not returned, so the caller still gets the status of the
    // bad record.
    if (IS_EDA(edaid)) {
        int status = dml__data_delete(edaid);
        GEN_CHECK(status == E_OK);
    }
}

int sink_vwrite(const iol_eda_sink *sink, const char *fmt, va_list ap)
{
    // Most lines fit this stack buffer, so the heap is used only for longer text.
    char small[1024];
    va_list ap2;
    // The first vsnprintf consumes the argument list, so it works on a copy and ap stays usable
    // for the second pass.
    va_copy(ap2, ap);
    int len = std::vsnprintf(small, sizeof(small), fmt, ap2);
    va_end(ap2);
    GEN_ASSERT(len >= 0, IOL_EDA_STATUS_ARG);
    std::string big;
    const char *text = small;
    // vsnprintf returns the full length even when it truncates; a text of 1,500 characters is
    // formatted again into a string of 1,501 bytes.
    if ((size_t)len >= sizeof(small)) {
        big.resize((size_t)len + 1);
        std::vsnprintf(big.data(), big.size(), fmt, ap);
        text = big.c_str();
    }
    // iol__eda_sink_write, the only caller, has checked that at least one target is set.
    if (sink->text) {
        GEN_RAISE(gen__str_sprintf_big(sink->text, len + 1, "%s", text));
        return E_OK;
    }
    int wstatus = iol__corsane_out_write_raw(sink->out, text, len);
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    return E_OK;
}

} // namespace

/* ---- Words, numbers and reports ---- */

int iol__eda_keyword(const char *word)
{
    if (!L_PTR(word))
        return -1;
    // A leading '@' is ignored, so "@PKG" and "pkg" give the same index; a word that matches no
    // entry gives -1.
    if (*word == '@')
        word++;
    for (int k = IOL_EDA_NUM_KEYWORDS - 1; k >= 0; k--)
        if (strcasecmp(word, iol_eda_keywords[k]) == 0)
            return k;
    return -1;
}

int iol__eda_next_word(const char **p, char *word, int max)
{
    GEN_ASSERT(L_PTR(p) && L_PTR(*p) && L_PTR(word), IOL_EDA_STATUS_ARG);
    // Leading blanks are skipped, then the word runs to the next blank or the line end; at the
    // line end the word is empty and the call still succeeds, which is how the LYR reader finds
    // its last name.
    skip_blanks(p);
    int n = 0;
    while ((*p)[n] && !blank((*p)[n]))
        n++;
    // A word longer than max fails before anything is copied, so word needs max + 1 bytes; the
    // cursor has by then been moved past the blanks.
    GEN_ASSERT(n <= max, IOL_EDA_STATUS_ARG);
    std::memcpy(word, *p, (size_t)n);
    word[n] = '\0';
    *p += n;
    return E_OK;
}

int iol__eda_read_len(const char **p, int32_t *value_p)
{
    double v = 0;
    GEN_ASSERT(next_double(p, &v), IOL_EDA_STATUS_ARG);
    // The number is scaled by 1000 × 10160 and rounded to an integer: 0.001 gives 10,160 and -0.5
    // gives -5,080,000.
    double u = std::round(v * 1000 * 10160);
    /* within the data model's coordinate bound, so that shapes built around
     * a point keep inside the integer range */
    GEN_ASSERT(std::fabs(u) <= DML_MAX_COORD, IOL_EDA_STATUS_ARG);
    *value_p = (int32_t)u;
    return E_OK;
}

void iol__eda_len_str(int32_t value, char *text)
{
    // Divides by IOL_EDA_UNITS_PER_INCH and prints up to 7 decimals without trailing zeros; text
    // must hold at least 32 bytes.
    fixed_trimmed((double)value / IOL_EDA_UNITS_PER_INCH, 7, text, 32);
}

int iol__eda_report_line(const char *path, int line)
{
    // Always returns E_OK, so callers use it only for the report and return their own status.
    gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("error while reading eda file\n(path - %s, line - %d)")),
                    L_PTR(path) ? path : "", line);
    return E_OK;
}

/* iol__eda_str_line
 *     The next line of a text (up to a NUL or a line feed, which is not
 *     copied); the cursor moves past the line feed, or to NULL when the text
 *     ends with this line. */
int iol__eda_str_line(const char **cursor_p, char *line, int max_line_len)
{
    GEN_ASSERT(L_PTR(cursor_p) && L_PTR(*cursor_p) && L_PTR(line) && max_line_len > 0, IOL_EDA_STATUS_ARG);
    const char *s = *cursor_p;
    int i = 0;
    // Copies up to the line feed or NUL; a line of max_line_len characters or more fails, so line
    // needs max_line_len + 1 bytes.
    while (s[i] && s[i] != '\n' && i < max_line_len)
        i++;
    GEN_ASSERT(i < max_line_len, IOL_EDA_STATUS_ARG);
    std::memcpy(line, s, (size_t)i);
    line[i] = '\0';
    *cursor_p = s[i] == '\n' && s[i + 1] ? s + i + 1 : nullptr;
    return E_OK;
}

int iol__eda_sink_write(const iol_eda_sink *sink, const char *fmt, ...)
{
    // One of the two targets must be set; when both are, the text target is used.
    GEN_ASSERT(L_PTR(sink) && (L_PTR(sink->out) || L_PTR(sink->text)), IOL_EDA_STATUS_ARG);
    va_list ap;
    va_start(ap, fmt);
    int status = sink_vwrite(sink, fmt, ap);
    va_end(ap);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- The record loop ---- */

/* iol__eda_read_lines
 *     Reads the records of the data file fp, or of the text at *text_p when
 *     fp is NULL (text mode: only PKG, PIN, PRP and PIN_EXT). A bad record
 *     deletes the step's EDA entity (not in text mode) and fails. */
int iol__eda_read_lines(FILE *fp, const char **text_p, bool pkg_flag, int *line_count_p, int net_attr_lyrid,
                        int edaid, int stpid, const char *path, iol_eda_tables_struc *tables)
{
    // Either fp or text_p must be given; a NULL fp selects text mode.
    GEN_ASSERT(L_PTR(line_count_p) && L_PTR(tables) && (L_PTR(fp) || L_PTR(text_p)), IOL_EDA_STATUS_ARG);
    const bool from_string = fp == nullptr;
    // The flag stays in the shared state while the loop runs and is cleared after it on every
    // path, failure included.
    iol_eda_rd.read_from_string = from_string;
    iol_eda_rd.path = L_PTR(path) ? path : "";
    // One byte more than the line size, so the string always has room for the terminator.
    std::string buffer(IOL_EDA_LINE_BUF + 1, '\0');
    char *buf = buffer.data();
    bool in_block = false;
    int status = E_OK;
    for (;;) {
        if (from_string) {
            if (!*text_p)
                break;
            // In text mode a line that does not fit ends the loop with the status of
            // iol__eda_str_line, without the line report or the deletion made for a file line that
            // is too long.
            status = iol__eda_str_line(text_p, buf, IOL_EDA_LINE_BUF);
            if (status != E_OK)
                break;
        } else {
            bool too_long = false;
            if (!file_line(fp, buf, &too_long))
                break;
            // The count is raised first so that the report names the refused line.
            if (too_long) {
                (*line_count_p)++;
                gen__log_report("INTERNAL", "(%s) at %s %d\n", "line shorter than 199,999 characters", __FILE__,
                                __LINE__);
                iol__eda_report_line(path, *line_count_p);
                delete_eda(edaid);
                status = IOL_EDA_STATUS_ARG;
                break;
            }
        }
        // The line number is shared: each record reader reports with it, and the PKG and PIN
        // readers get line_count_p so the lines they read themselves are counted too.
        int line = ++(*line_count_p);
        iol_eda_rd.line = line;
        // Progress message every 10,000 lines.
        if (line % 10000 == 0)
            gen__log_print(GEN_LOG_TYPE_PLAIN, "Read %d lines", line);
        char *s = trim_line(buf);
        // "#@" lines fill the attribute-number table and "#&" lines the text-index table used by
        // later records; both refer to net_attr_lyrid and are refused in text mode.
        if (s[0] == '#' && (s[1] == '@' || s[1] == '&')) {
            if (from_string) {
                gen__log_report("INTERNAL", "(%s) at %s %d\n", "!read_from_string", __FILE__, __LINE__);
                status = IOL_EDA_STATUS_ARG;
                break;
            }
            if (s[1] == '@') {
                // The count goes through a local int, while the table pointer is passed by address
                // so the callee can replace it when the table grows.
                int n = tables->num_atr_nums;
                status = iol__corsane_str2atr_nums(net_attr_lyrid, s + 2, &tables->atr_nums, &n);
                tables->num_atr_nums = n;
            } else {
                int n = tables->num_tinds, *tinds = tables->tinds;
                status = iol__corsane_str2txt_inds(net_attr_lyrid, s + 2, &tinds, &n);
                tables->tinds = tinds;
                tables->num_tinds = n;
            }
            if (status != E_OK) {
                iol__eda_report_line(path, line);
                break;
            }
            continue;
        }
        // Other comment lines, empty lines and lines that start with '&' are skipped; they are
        // still counted as lines.
        if (s[0] == '#' || s[0] == '\0' || s[0] == '&')
            continue;
        // Inside a skipped block every line, the closing one included, is reported and ignored;
        // the block ends at a line that starts with "}".
        if (in_block) {
            if (s[0] == '}')
                in_block = false;
            iol__eda_report_line(path, line);
            continue;
        }
        const char *p = s;
        // The '@' is stripped here as well as in iol__eda_keyword because p must point past the
        // keyword when it is handed to the record reader.
        if (*p == '@')
            p++;
        char word[IOL_EDA_WORD_MAX + 1];
        status = iol__eda_next_word(&p, word, IOL_EDA_WORD_MAX);
        if (status != E_OK) {
            iol__eda_report_line(path, line);
            break;
        }
        int kw = iol__eda_keyword(word);
        // Only these four records may occur in the package text; the others need a file.
        bool text_ok = kw == IOL_EDA_KW_PKG || kw == IOL_EDA_KW_PIN || kw == IOL_EDA_KW_PRP ||
                       kw == IOL_EDA_KW_PIN_EXT;
        bool known = text_ok || kw == IOL_EDA_KW_HDR || kw == IOL_EDA_KW_LYR || kw == IOL_EDA_KW_NET ||
                     kw == IOL_EDA_KW_SNT || kw == IOL_EDA_KW_FID || kw == IOL_EDA_KW_FGR;
        // An unknown keyword is allowed only as the opening of a block, that is when the rest of
        // the line is exactly "{": "EXTRA {" starts a skipped block, but "EXTRA x" fails the whole
        // read.
        if (!known) {
            char second[IOL_EDA_WORD_MAX + 1] = "";
            const char *q = p;
            bool opens = iol__eda_next_word(&q, second, IOL_EDA_WORD_MAX) == E_OK &&
                         std::strcmp(second, "{") == 0;
            if (opens && (skip_blanks(&q), *q == '\0')) {
                in_block = true;
                iol__eda_report_line(path, line);
                continue;
            }
            if (!from_string)
                delete_eda(edaid);
            iol__eda_report_line(path, line);
            status = IOL_EDA_STATUS_ARG;
            break;
        }
        // In text mode a known record outside the four allowed ones fails without deleting
        // anything.
        if (from_string && !text_ok) {
            gen__log_report("INTERNAL", "(%s) at %s %d\n", "!read_from_string", __FILE__, __LINE__);
            status = IOL_EDA_STATUS_ARG;
            break;
        }
        switch (kw) {
        case IOL_EDA_KW_HDR:
            status = iol__eda_read_hdr(p, path, line, edaid);
            break;
        case IOL_EDA_KW_LYR:
            status = iol__eda_read_lyr(p, path, line, edaid, stpid);
            break;
        case IOL_EDA_KW_NET:
            status = iol__eda_read_net(p, path, line, edaid);
            break;
        case IOL_EDA_KW_SNT:
            status = iol__eda_read_snt(p, path, line, edaid);
            // After SNT the next FID records attach to this subnet, and after FGR (below) to the
            // feature group; the mode changes only when the record was read without error.
            if (status == E_OK)
                iol_eda_rd.add_fid_mode = 0;
            break;
        case IOL_EDA_KW_FID:
            status = iol__eda_read_fid(p, path, line, edaid);
            break;
        case IOL_EDA_KW_FGR:
            status = iol__eda_read_fgr(p, path, line, edaid);
            if (status == E_OK)
                iol_eda_rd.add_fid_mode = 1;
            break;
        case IOL_EDA_KW_PKG:
            // PKG and PIN get the file or text cursor and the line counter because they read their
            // own following lines.
            status = iol__eda_read_pkg(fp, text_p, pkg_flag, p, path, line_count_p, edaid);
            break;
        case IOL_EDA_KW_PIN:
            status = iol__eda_read_pin(fp, text_p, pkg_flag, p, path, line_count_p, edaid, tables);
            break;
        case IOL_EDA_KW_PRP:
            status = iol__eda_read_prp(p, path, line, edaid);
            break;
        // Only PIN_EXT can reach this case, since unknown keywords have already left the loop.
        default:
            status = iol__eda_read_pin_ext(p, edaid);
            break;
        }
        // Any failing record ends the read; the entity is deleted only when reading a file, never
        // in text mode.
        if (status != E_OK) {
            if (!from_string)
                delete_eda(edaid);
            break;
        }
    }
    iol_eda_rd.read_from_string = false;
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* ---- Record readers ---- */

int iol__eda_read_hdr(const char *rest, const char *path, int line, int edaid)
{
    dml_eda_struc *eda = nullptr;
    EDA_REC_RAISE(dml__eda_get_eda(edaid, &eda), path, line);
    char source_text[100];
    std::string text(rest);
    // The rest of the line is cut to 99 characters; a longer text raises a check message but is
    // not refused.
    if (!GEN_CHECK(STRLEN(rest) <= (sizeof(source_text) - 1)))
        text.resize(sizeof(source_text) - 1);
    gen__str_cpy(source_text, text.c_str(), sizeof(source_text) - 1);
    // Blanks around the text are removed before its source code is looked up.
    gen__str_trim_space(source_text);
    int code = 13;
    EDA_REC_RAISE(dml__eda_get_source_code(source_text, &code), path, line);
    // The text of an earlier HDR record is freed first, so the last HDR of a file wins; if the new
    // allocation fails the field is left null.
    if (eda->source_text)
        GEN_FREE(eda->source_text);
    eda->source_text = (char *)GEN_MALLOC(std::strlen(source_text) + 1);
    EDA_REC_ASSERT(L_PTR(eda->source_text), path, line, IOL_EDA_STATUS_ALLOC);
    std::strcpy(eda->source_text, source_text);
    eda->source = code;
    return E_OK;
}

int iol__eda_read_lyr(const char *rest, const char *path, int line, int edaid, int stpid)
{
    dml_eda_struc *eda = nullptr;
    EDA_REC_RAISE(dml__eda_get_eda(edaid, &eda), path, line);
    // A second LYR record fails: the layer list is filled only once per EDA entity.
    EDA_REC_ASSERT(eda->num_lyrs == 0, path, line, IOL_EDA_STATUS_ARG);
    const char *p = rest;
    for (;;) {
        char name[IOL_EDA_NAME_MAX + 1];
        EDA_REC_RAISE(iol__eda_next_word(&p, name, IOL_EDA_NAME_MAX), path, line);
        // An empty word means the end of the line.
        if (!name[0])
            break;
        int32_t exists = 0;
        int lyrid = NULL_DID;
        // Each name is looked up among the step's layers; a name with no layer is still kept, with
        // lyrid -1, so the list positions, which FID records use as layer numbers, do not shift.
        EDA_REC_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &lyrid), path, line);
        // The record pointer is taken again after the lookup instead of reusing the one fetched at
        // the start.
        eda = DML_EDA_REC(edaid);
        if (eda->num_lyrs >= eda->alloc_lyrs) {
            // Grows by twice the capacity, at least 20 and at most 1,000,000 at a time: 0 becomes
            // 20, then 60, then 180.
            long long step = 2LL * eda->alloc_lyrs;
            if (step < 20)
                step = 20;
            if (step > 1000000)
                step = 1000000;
            void *_new_buf = GEN_REALLOC(eda->lyrs, (size_t)(eda->alloc_lyrs + step) * sizeof(dml_eda_lyr_struc));
            EDA_REC_ASSERT(L_PTR(_new_buf), path, line, IOL_EDA_STATUS_ALLOC);
            eda->lyrs = (dml_eda_lyr_struc *)_new_buf;
            eda->alloc_lyrs += (int32_t)step;
        }
        dml_eda_lyr_struc *l = &eda->lyrs[eda->num_lyrs++];
        std::memset(l, 0, sizeof(*l));
        gen__str_cpy(l->name, name, LEN_NAME);
        l->lyrid = exists && IS_LYR(lyrid) ? lyrid : -1;
        l->hd = -1;
    }
    return E_OK;
}

int iol__eda_read_net(const char *rest, const char *path, int line, int edaid)
{
    const char *p = rest;
    char net_name[IOL_EDA_NAME_MAX + 1];
    EDA_REC_RAISE(iol__eda_next_word(&p, net_name, IOL_EDA_NAME_MAX), path, line);
    // A NET record with no name fails.
    EDA_REC_ASSERT(STRLEN(net_name) > 0, path, line, IOL_EDA_STATUS_ARG);
    dml_eda_net_struc *net = nullptr;
    int net_num = -1;
    // The net is added before its name, and afterwards the net pointer is taken again from the
    // array by its number rather than kept from dml__eda_add_net.
    EDA_REC_RAISE(dml__eda_add_net(edaid, &net, &net_num), path, line);
    int name_ix = 0, hash = 0;
    EDA_REC_RAISE(dml__eda_add_name(edaid, net_name, &name_ix, &hash), path, line);
    net = &DML_EDA_REC(edaid)->nets[net_num];
    net->name_ix = name_ix;
    net->hash = hash;
    // Following PRP records go to this net until the next NET or FGR.
    iol_eda_rd.cur_props = &net->props;
    return E_OK;
}

int iol__eda_read_snt(const char *rest, const char *path, int line, int edaid)
{
    const char *p = rest;
    char kind[10];
    // The kind has at most 9 characters; a longer word fails as an argument error.
    EDA_REC_RAISE(iol__eda_next_word(&p, kind, 9), path, line);
    int nt = 0;
    // Matched without regard to case against the first four subnet names.
    while (nt < 4 && strcasecmp(kind, subnet_names[nt]) != 0)
        nt++;
    EDA_REC_ASSERT(nt < LENGTH(subnet_names), path, line, IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    EDA_REC_RAISE(dml__eda_get_eda(edaid, &eda), path, line);
    int32_t p1 = 0, p2 = 0, p3 = 0;
    if (nt == EDA_SUBNET_TOEP) {
        char side_asc = next_letter(&p);
        int side = letter_code(side_letters, side_asc);
        // "x & 0" is always zero, so this check always fails and names the offending variable in
        // the report; the same form is used for every bad letter or type below.
        if (side < 0)
            EDA_REC_ASSERT(side_asc & 0, path, line, IOL_EDA_STATUS_ARG);
        int comp = 0, toep = 0;
        // The component and toeprint numbers follow the side letter, each as a whole word.
        EDA_REC_RAISE(next_int(&p, &comp), path, line);
        EDA_REC_RAISE(next_int(&p, &toep), path, line);
        /* the record keeps component, side, toeprint */
        p1 = comp;
        p2 = side;
        p3 = toep;
    } else if (nt == EDA_SUBNET_PLN) {
        char fill_asc = next_letter(&p);
        int fill = letter_code(fill_letters, fill_asc);
        if (fill < 0)
            EDA_REC_ASSERT(fill_asc & 0, path, line, IOL_EDA_STATUS_ARG);
        char cutout_asc = next_letter(&p);
        int cutout = letter_code(cutout_letters, cutout_asc);
        if (cutout < 0)
            EDA_REC_ASSERT(cutout_asc & 0, path, line, IOL_EDA_STATUS_ARG);
        int32_t size = 0;
        // The plane size is optional: with nothing left on the line it stays 0.
        skip_blanks(&p);
        if (*p)
            EDA_REC_RAISE(iol__eda_read_len(&p, &size), path, line);
        p1 = fill;
        p2 = cutout;
        p3 = size;
    }
    dml_eda_subnet_struc *subnet = nullptr;
    int subnet_num = -1;
    // The subnet is attached to the most recently read net; VIA and TRC subnets keep 0 in p1 to
    // p3.
    EDA_REC_RAISE(dml__eda_add_subnet(edaid, eda->num_nets - 1, &subnet, &subnet_num), path, line);
    subnet->type = nt;
    subnet->p1 = p1;
    subnet->p2 = p2;
    subnet->p3 = p3;
    return E_OK;
}

int iol__eda_read_fid(const char *rest, const char *path, int line, int edaid)
{
    dml_eda_struc *eda = nullptr;
    EDA_REC_RAISE(dml__eda_get_eda(edaid, &eda), path, line);
    const char *p = rest;
    char fid_type_asc = next_letter(&p);
    int ftype = letter_code(fid_letters, fid_type_asc);
    int lyr_num = -1, nf = -1;
    dml_eda_fid_struc *fid = nullptr;
    int fid_num = -1;
    // Mode 0 (after SNT) attaches the FID to the last subnet of the last net, mode 1 (after FGR)
    // to the last feature group; any other mode fails.
    if (iol_eda_rd.add_fid_mode == 0) {
        int net_num = eda->num_nets - 1;
        // A FID with no net, or with no subnet in the last net, fails the record.
        EDA_REC_ASSERT(net_num >= 0, path, line, IOL_EDA_STATUS_ARG);
        int subnet_num = eda->nets[net_num].num_subnets - 1;
        EDA_REC_ASSERT(subnet_num >= 0, path, line, IOL_EDA_STATUS_ARG);
        if (ftype < 0)
            EDA_REC_ASSERT(fid_type_asc & 0, path, line, IOL_EDA_STATUS_ARG);
        EDA_REC_RAISE(next_int(&p, &lyr_num), path, line);
        // The layer number is a position in the LYR list read earlier, so LYR must come before any
        // FID.
        EDA_REC_ASSERT(IS_BOUNDED(lyr_num, eda->num_lyrs), path, line, IOL_EDA_STATUS_ARG);
        EDA_REC_RAISE(next_int(&p, &nf), path, line);
        EDA_REC_ASSERT(nf >= 0, path, line, IOL_EDA_STATUS_ARG);
        EDA_REC_RAISE(dml__eda_add_subnet_fid(edaid, net_num, subnet_num, &fid, &fid_num), path, line);
    } else if (iol_eda_rd.add_fid_mode == 1) {
        int fgroup_num = eda->num_fgroups - 1;
        EDA_REC_ASSERT(fgroup_num >= 0, path, line, IOL_EDA_STATUS_ARG);
        if (ftype < 0)
            EDA_REC_ASSERT(fid_type_asc & 0, path, line, IOL_EDA_STATUS_ARG);
        EDA_REC_RAISE(next_int(&p, &lyr_num), path, line);
        EDA_REC_ASSERT(IS_BOUNDED(lyr_num, eda->num_lyrs), path, line, IOL_EDA_STATUS_ARG);
        EDA_REC_RAISE(next_int(&p, &nf), path, line);
        EDA_REC_ASSERT(nf >= 0, path, line, IOL_EDA_STATUS_ARG);
        EDA_REC_RAISE(dml__eda_add_fgroup_fid(edaid, fgroup_num, &fid, &fid_num), path, line);
    } else {
        int add_fid_mode = iol_eda_rd.add_fid_mode;
        EDA_REC_ASSERT(add_fid_mode & 0, path, line, IOL_EDA_STATUS_ARG);
    }
    // Only the first two branches get here, each with a FID entry just added; the third has
    // already returned.
    fid->ftype = ftype;
    fid->lyr_num = lyr_num;
    fid->nf = nf;
    // After the FID is stored, its layer and feature numbers go to iol__eda_fid_note; a failure
    // there fails the record with the FID already added.
    EDA_REC_RAISE(iol__eda_fid_note(edaid, path, lyr_num, nf, line), path, line);
    return E_OK;
}

int iol__eda_read_fgr(const char *rest, const char *path, int line, int edaid)
{
    const char *p = rest;
    char fgroup_type[20];
    // The group type has at most 19 characters.
    EDA_REC_RAISE(iol__eda_next_word(&p, fgroup_type, 19), path, line);
    EDA_REC_ASSERT(STRLEN(fgroup_type) > 0, path, line, IOL_EDA_STATUS_ARG);
    int nt = 0;
    // TEXT is the only group type; its position, 0, is the stored type.
    while (nt < LENGTH(fgroup_names) && strcasecmp(fgroup_type, fgroup_names[nt]) != 0)
        nt++;
    EDA_REC_ASSERT(nt < LENGTH(fgroup_names), path, line, IOL_EDA_STATUS_ARG);
    dml_eda_fgroup_struc *fgroup = nullptr;
    int fgroup_num = -1;
    EDA_REC_RAISE(dml__eda_add_fgroup(edaid, &fgroup, &fgroup_num), path, line);
    fgroup->type = nt;
    // Following PRP records go to this group.
    iol_eda_rd.cur_props = &fgroup->props;
    return E_OK;
}

/* iol__eda_read_prp
 *     A property into the current list: a name, a text between single
 *     quotes (no escapes; empty stores none), then numbers up to the first
 *     word that is none. */
int iol__eda_read_prp(const char *rest, const char *path, int line, int edaid)
{
    // A PRP before any NET or FGR has no list and fails.
    dml_eda_props_struc *cur_props = iol_eda_rd.cur_props;
    EDA_REC_ASSERT(L_PTR(cur_props), path, line, IOL_EDA_STATUS_ARG);
    const char *p = rest;
    char prop_name[1000];
    EDA_REC_RAISE(iol__eda_next_word(&p, prop_name, 999), path, line);
    EDA_REC_ASSERT(STRLEN(prop_name) > 0, path, line, IOL_EDA_STATUS_ARG);
    // The text starts at the first single quote after the name; without one, p moves to the line
    // end and the check below fails.
    const char *open = std::strchr(p, '\'');
    p = open ? open : p + std::strlen(p);
    EDA_REC_ASSERT(*p == SINGLE_QUOTE, path, line, IOL_EDA_STATUS_ARG);
    const char *close = std::strchr(p + 1, '\'');
    // The text runs to the next quote, with no escapes; a missing closing quote or a text over
    // 2,999 characters sends p to the line end, which fails the check.
    size_t text_len = close ? (size_t)(close - p - 1) : 0;
    p = close && text_len <= 2999 ? close : p + std::strlen(p);
    EDA_REC_ASSERT(*p == SINGLE_QUOTE, path, line, IOL_EDA_STATUS_ARG);
    std::string text(open + 1, text_len);
    p++;
    // The value array is shared by all PRP records, so its count starts again here.
    num_prp_values = 0;
    double v = 0;
    // Numbers are read up to the first word that is none or the line end: "PRP VALUE '10k' 1.5 2
    // x" stores the text "10k" and the values 1.5 and 2, and "x" is ignored.
    while (next_double(&p, &v)) {
        EDA_REC_RAISE(grow_prp_values(), path, line);
        prp_values[num_prp_values++] = v;
    }
    // An empty text '' and an empty value list are both passed as null.
    EDA_REC_RAISE(dml__eda_add_prop(edaid, cur_props, prop_name, text.empty() ? nullptr : text.c_str(),
                                    num_prp_values ? prp_values : nullptr, num_prp_values, 0, nullptr),
                  path, line);
    return E_OK;
}

/* ---- Record writers ---- */

int iol__eda_write_hdr(iol_out_struc *out, int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    char text[100] = "";
    // The stored text is written when there is one, otherwise the text of the stored source code;
    // at most 99 characters.
    if (!STREMPTY(eda->source_text))
        gen__str_cpy(text, eda->source_text, sizeof(text) - 1);
    else
        GEN_RAISE(dml__eda_get_source_text(eda->source, text, sizeof(text) - 1));
    int wstatus = iol__corsane_out_write(out, "HDR %s\n", text);
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    return E_OK;
}

int iol__eda_write_lyrs(iol_out_struc *out, int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    // Every name is followed by a blank, and a "#" line ends the record: "LYR top bot \n#\n", or
    // "LYR \n#\n" with no layers.
    std::string line = "LYR ";
    for (int i = 0; i < eda->num_lyrs; i++) {
        line += eda->lyrs[i].name;
        line += ' ';
    }
    line += "\n#\n";
    int wstatus = iol__corsane_out_write_raw(out, line.data(), (int)line.size());
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    return E_OK;
}

int iol__eda_write_net(iol_out_struc *out, int edaid, const dml_eda_net_struc *net, int net_num,
                       const iol_atr_num_struc *atr_nums, int num_atr_nums)
{
    GEN_ASSERT(L_PTR(net), IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    const char *name = EDA_NAME(eda, net->name_ix);
    GEN_ASSERT(name != NULL, IOL_EDA_STATUS_ARG);
    // A comment line with the net number comes before the record, which ends with the attribute
    // values if there are any.
    int wstatus = iol__corsane_out_write(out, "# NET %d\nNET %s ", net_num, name);
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    // Attribute values are written only when an attribute table is given and the net has a feature
    // on a layer to take them from.
    if (atr_nums && num_atr_nums > 0) {
        int lyrid = NULL_DID, nf = -1;
        GEN_RAISE(dml__edanets_get_net_fatr(edaid, net_num, &lyrid, &nf));
        if (IS_LYR(lyrid) && nf >= 0)
            GEN_RAISE(iol__corsane_write_atr_vals(lyrid, out, nf, atr_nums, num_atr_nums));
    }
    wstatus = iol__corsane_out_write(out, "\n");
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    iol_eda_sink sink = {out, nullptr};
    GEN_RAISE(iol__eda_write_prp(&sink, edaid, &net->props));
    // Properties come before the subnets, and each subnet writes its own FIDs after its SNT line,
    // the order in which the reader attaches them.
    for (int s = 0; s < net->num_subnets; s++)
        GEN_RAISE(iol__eda_write_subnet(out, edaid, &net->subnets[s]));
    return E_OK;
}

int iol__eda_write_subnet(iol_out_struc *out, int edaid, const dml_eda_subnet_struc *subnet)
{
    GEN_ASSERT(L_PTR(subnet), IOL_EDA_STATUS_ARG);
    int wstatus = 0;
    switch (subnet->type) {
    case EDA_SUBNET_TOEP: {
        // p2 holds the side, and p1 and p3 the component and toeprint, as iol__eda_read_snt stores
        // them; the line puts the side first, as it is read.
        int comp_side = subnet->p2;
        if (!IS_BOUNDED(comp_side, 2))
            GEN_ASSERT(comp_side & 0, IOL_EDA_STATUS_ARG);
        wstatus = iol__corsane_out_write(out, "SNT %s %c %d %d\n", subnet_names[EDA_SUBNET_TOEP],
                                         side_letters[comp_side], subnet->p1, subnet->p3);
        break;
    }
    case EDA_SUBNET_VIA:
    case EDA_SUBNET_TRC:
        wstatus = iol__corsane_out_write(out, "SNT %s\n", subnet_names[subnet->type]);
        break;
    case EDA_SUBNET_PLN: {
        int fill_type = subnet->p1, cutout_type = subnet->p2;
        // Codes outside the letter tables fail instead of indexing past them.
        if (!IS_BOUNDED(fill_type, 3))
            GEN_ASSERT(fill_type & 0, IOL_EDA_STATUS_ARG);
        if (!IS_BOUNDED(cutout_type, 4))
            GEN_ASSERT(cutout_type & 0, IOL_EDA_STATUS_ARG);
        char size[32];
        // The size is written with up to 7 decimals through iol__eda_len_str.
        iol__eda_len_str(subnet->p3, size);
        wstatus = iol__corsane_out_write(out, "SNT %s %c %c %s\n", subnet_names[EDA_SUBNET_PLN],
                                         fill_letters[fill_type], cutout_letters[cutout_type], size);
        break;
    }
    default:
        // Any other type fails with the same always-failing check.
        GEN_ASSERT(subnet->type & 0, IOL_EDA_STATUS_ARG);
    }
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    for (int f = 0; f < subnet->num_fids; f++)
        GEN_RAISE(iol__eda_write_fid(out, edaid, &subnet->fids[f]));
    return E_OK;
}

int iol__eda_write_fid(iol_out_struc *out, int edaid, const dml_eda_fid_struc *fid)
{
    (void)edaid;
    GEN_ASSERT(L_PTR(fid), IOL_EDA_STATUS_ARG);
    if (!IS_BOUNDED(fid->ftype, 3))
        GEN_ASSERT(fid->ftype & 0, IOL_EDA_STATUS_ARG);
    int nf = -1;
    // The stored feature number is mapped to the one to write; a negative result drops the FID
    // line and is not an error.
    GEN_RAISE(dml__eda_get_new_nf(fid->lyr_num, fid->nf, &nf));
    if (nf < 0)
        return E_OK;
    // The layer number is written as stored, as a position in the LYR list.
    int wstatus = iol__corsane_out_write(out, "FID %c %d %d\n", fid_letters[fid->ftype], fid->lyr_num, nf);
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    return E_OK;
}

int iol__eda_write_fgr(iol_out_struc *out, int edaid, const dml_eda_fgroup_struc *fgroup, int fgroup_num)
{
    GEN_ASSERT(L_PTR(fgroup), IOL_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(fgroup->type, LENGTH(fgroup_names)), IOL_EDA_STATUS_ARG);
    // The group starts with a comment line holding its number and ends with a "#" line after its
    // properties and FIDs.
    int wstatus = iol__corsane_out_write(out, "# FGR %d\nFGR %s\n", fgroup_num, fgroup_names[fgroup->type]);
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    iol_eda_sink sink = {out, nullptr};
    GEN_RAISE(iol__eda_write_prp(&sink, edaid, &fgroup->props));
    for (int f = 0; f < fgroup->num_fids; f++)
        GEN_RAISE(iol__eda_write_fid(out, edaid, &fgroup->fids[f]));
    wstatus = iol__corsane_out_write(out, "#\n");
    GEN_ASSERT(wstatus >= 0, IOL_EDA_STATUS_ARG);
    return E_OK;
}

/* iol__eda_write_prp
 *     Every property of a list that is not marked deleted. A text holding a
 *     single quote cannot be read back: it fails the writing. */
int iol__eda_write_prp(const iol_eda_sink *sink, int edaid, const dml_eda_props_struc *props)
{
    GEN_ASSERT(L_PTR(sink) && L_PTR(props), IOL_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < props->num; i++) {
        const dml_eda_prop_struc *prop = &props->p[i];
        // Properties marked deleted are left out.
        if (prop->deleted)
            continue;
        GEN_ASSERT(IS_BOUNDED(prop->prop_name_num, eda->num_prop_names), IOL_EDA_STATUS_ARG);
        const char *prop_name = EDA_NAME(eda, eda->prop_names[prop->prop_name_num].name_ix);
        GEN_ASSERT(L_PTR(prop_name), IOL_EDA_STATUS_ARG);
        const char *text = prop->text_value ? prop->text_value : "";
        // The reader takes the text up to the next quote and has no escapes, so a text with a
        // quote fails here.
        GEN_ASSERT(!std::strchr(text, SINGLE_QUOTE), IOL_EDA_STATUS_ARG);
        // The line has the form "PRP NAME 'text' 2.5 3 \n"; a property with no text gets '', which
        // reads back as no text.
        std::string line = std::string("PRP ") + prop_name + " '" + text + "' ";
        for (int k = 0; k < prop->num_dvalues; k++) {
            char value[400];
            // Each value is written with up to 6 decimals and no trailing zeros: 2.5 gives "2.5"
            // and 3.0 gives "3".
            fixed_trimmed(prop->dvalues[k], 6, value, sizeof(value));
            line += value;
            line += ' ';
        }
        line += '\n';
        // The line is passed as a "%s" argument, so percent signs in names or texts are not taken
        // as formats.
        GEN_RAISE(iol__eda_sink_write(sink, "%s", line.c_str()));
    }
    return E_OK;
}
