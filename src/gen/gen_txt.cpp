/* gen_txt.cpp
 *     Text table files: a caller's record described by a table of field
 *     descriptors is read from, and written to, lines of "name=value" and
 *     blocks "name {" ... "}" holding records of arrays. */
#include "gen.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace
{

// Shared state of one read, passed by reference through read_record, read_element and skip_block.
// Once stopped or eof is set, every nested read_record loop ends, so a stop or end of file met
// inside a block also ends the outer levels.
struct txt_ctx {
    FILE *fp;
    gen_txt_stop_rtn stop_rtn;
    gen_txt_record_rtn record_rtn;
    int case_mode;
    bool stopped; /* a routine asked to stop: reading ends successfully */
    // Set once a line read fails, inside a block as well as at the top level.
    bool eof;
    char *buf;  /* the line buffer of the stream's line reading */
    size_t cap; /* its size */
};

// Finds a field inside data by offset: the descriptors point into a template object laid out like
// data. For example, a template at 1000 and a field at 1016 give data + 16.
char *at(void *data, const gen_txt_field_struc *f)
{
    return (char *)data + ((const char *)f->field_addr - (const char *)f->template_addr);
}

// Same offset rule, applied to the int that holds an array field's element count.
int *count_at(void *data, const gen_txt_field_struc *f)
{
    return (int *)((char *)data + ((const char *)f->num_array - (const char *)f->template_addr));
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Strips only blanks and tabs, so a trailing newline or carriage return stays. read_record strips
// those separately and then trims again.
void trim(std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b]))
        b++;
    while (e > b && is_blank(s[e - 1]))
        e--;
    s.erase(e);
    s.erase(0, b);
}

// Mode 0 lowers, mode 1 raises, and any other mode (2) leaves the text as it is.
void apply_case(std::string &s, int case_mode)
{
    if (case_mode == 0)
        for (char &c : s)
            c = (char)std::tolower((unsigned char)c);
    else if (case_mode == 1)
        for (char &c : s)
            c = (char)std::toupper((unsigned char)c);
}

/* Reads one line whole; false at the end of the file. The stream's own
 * line reading, into the reading's buffer (bytes of any value, a zero byte
 * included, are kept). */
bool read_line(txt_ctx &ctx, std::string &line)
{
    // POSIX getline grows ctx.buf as needed. gen__txt_read_str frees the buffer once, after the
    // whole read. n counts the newline, and n <= 0 means end of file or error.
    const ssize_t n = getline(&ctx.buf, &ctx.cap, ctx.fp);
    if (n <= 0) {
        line.clear();
        return false;
    }
    line.assign(ctx.buf, (size_t)n);
    return true;
}

// Linear, case-insensitive search that stops at the entry with a null name. With duplicate names,
// the first entry wins.
const gen_txt_field_struc *find_field(const gen_txt_field_struc *fields, const std::string &name)
{
    for (const gen_txt_field_struc *f = fields; f->name; f++)
        if (strcasecmp(f->name, name.c_str()) == 0)
            return f;
    return nullptr;
}

bool is_array(int type)
{
    return type == GEN_TXT_ARRAY || type == GEN_TXT_FIXED_ARRAY || type == GEN_TXT_RECORD;
}

// The sign is taken here and the digits go to from_chars. The second sign check rejects "+-5" or
// "--5", because from_chars would otherwise accept the inner '-'. Text after the digits is
// ignored: " -42x" gives -42.
bool read_int(const char *text, int *out)
{
    const char *p = text;
    while (std::isspace((unsigned char)*p))
        p++;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    long long v = 0;
    // Parses only the leading digits; r.ptr is not checked against the end.
    auto r = std::from_chars(p, p + std::strlen(p), v);
    if (r.ec != std::errc() || *p == '-' || *p == '+')
        return false;
    *out = (int)(neg ? -v : v);
    return true;
}

// Same sign and trailing-text rules as read_int: "+1.5e3 mm" gives 1500.
bool read_double(const char *text, double *out)
{
    const char *p = text;
    while (std::isspace((unsigned char)*p))
        p++;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    double v = 0;
    auto r = std::from_chars(p, p + std::strlen(p), v);
    if (r.ec != std::errc() || *p == '-' || *p == '+')
        return false;
    *out = neg ? -v : v;
    return true;
}

// The field's check routine sees the raw text first, and a non-zero answer rejects it. An empty
// value is refused for INT and DOUBLE fields, so set_defaults fails on such a field when it has no
// def.
int set_value(void *data, const gen_txt_field_struc *f, const std::string &value_in, int case_mode)
{
    if (L_PTR(f->check) && f->check(value_in.c_str()) != 0) {
        gen__log_report("ERROR", "Illegal field (%s) value - %s\n", f->name, value_in.c_str());
        return GEN_TXT_STATUS_ARG;
    }
    bool ok = true;
    switch (f->type) {
    case GEN_TXT_INT:
        ok = !value_in.empty() && read_int(value_in.c_str(), (int *)at(data, f));
        break;
    case GEN_TXT_DOUBLE:
        ok = !value_in.empty() && read_double(value_in.c_str(), (double *)at(data, f));
        break;
    case GEN_TXT_OPTION:
    case GEN_TXT_SELECT:
    case GEN_TXT_OPTION_CHAR: {
        ok = false;
        for (int i = 0; i < f->num_opts; i++) {
            // Option texts match case-insensitively. OPTION_CHAR fields store only the low byte of
            // the option value.
            if (strcasecmp(f->opts[i].text, value_in.c_str()) == 0) {
                if (f->type == GEN_TXT_OPTION_CHAR)
                    *(char *)at(data, f) = (char)(f->opts[i].value & 0xFF);
                else
                    *(int *)at(data, f) = f->opts[i].value;
                ok = true;
                break;
            }
        }
        break;
    }
    case GEN_TXT_STRING: {
        std::string v = value_in;
        apply_case(v, case_mode);
        // The text plus its terminator must fit in f->size: a size of 8 allows 7 characters.
        ok = (int)v.size() < f->size;
        if (ok)
            std::memcpy(at(data, f), v.c_str(), v.size() + 1);
        break;
    }
    default:
        gen__log_report("INTERNAL", "(fields->type & 0) at %s %d\n", __FILE__, __LINE__);
        return GEN_TXT_STATUS_ARG;
    }
    if (!ok) {
        gen__log_report("ERROR", "Illegal value for field - %s, Value = %s\n", f->name, value_in.c_str());
        return GEN_TXT_STATUS_ARG;
    }
    return E_OK;
}

// Runs before any line is read, so fields absent from the file keep their defaults. An ARRAY
// field's pointer is set to null and its count to zero. A RECORD field recurses with its own
// descriptor table at its own offset.
int set_defaults(void *data, const gen_txt_field_struc *fields, int case_mode)
{
    for (const gen_txt_field_struc *f = fields; f->name; f++) {
        switch (f->type) {
        case GEN_TXT_ARRAY:
            *(void **)at(data, f) = nullptr;
            *count_at(data, f) = 0;
            break;
        case GEN_TXT_FIXED_ARRAY:
            *count_at(data, f) = 0;
            break;
        case GEN_TXT_RECORD:
            GEN_RAISE(set_defaults(at(data, f), f->fields, case_mode));
            break;
        default:
            GEN_RAISE(set_value(data, f, L_PTR(f->def) ? f->def : "", case_mode));
        }
    }
    return E_OK;
}

// Declared ahead because read_record and read_element call each other for nested blocks.
int read_record(txt_ctx &ctx, void *data, const gen_txt_field_struc *fields, int depth);

/* Skips an unknown block up to the next line beginning with "}". */
void skip_block(txt_ctx &ctx)
{
    std::string line;
    // Stops at the first line starting with "}", so the closing line of a nested block inside the
    // skipped block ends the skip.
    while (read_line(ctx, line)) {
        std::string t = line;
        trim(t);
        if (!t.empty() && t[0] == '}')
            return;
    }
    ctx.eof = true;
}

// A RECORD field reads into its embedded record. An ARRAY field appends to a heap array, and a
// FIXED_ARRAY field appends to storage inside data holding num_opts elements.
int read_element(txt_ctx &ctx, void *data, const gen_txt_field_struc *f)
{
    void *elem = nullptr;
    if (f->type == GEN_TXT_RECORD) {
        elem = at(data, f);
    } else {
        int *num_array = count_at(data, f);
        GEN_ASSERT(*num_array >= 0 && f->size > 0, GEN_TXT_STATUS_ARG);
        if (f->type == GEN_TXT_ARRAY) {
            void **arr = (void **)at(data, f);
            /* room for 8 records, then doubled whenever full: records of
             * some kilobytes (attribute definitions) stay a few pages */
            const int n = *num_array;
            // The array grows when n is 0 or a power of two of at least 8. For example, 8 slots at
            // n = 0, 16 at n = 8 and 32 at n = 16; between those sizes the room already exists.
            if (n == 0 || (n >= 8 && (n & (n - 1)) == 0)) {
                void *grown = GEN_REALLOC(*arr, (size_t)f->size * (size_t)(n == 0 ? 8 : 2 * n));
                GEN_ASSERT(L_PTR(grown), GEN_TXT_STATUS_ARG);
                *arr = grown;
            }
            elem = (char *)*arr + (size_t)f->size * (size_t)*num_array;
        } else {
            // For fixed arrays, num_opts serves as the capacity.
            if (*num_array >= f->num_opts) {
                gen__log_report("ERROR", "maximal number of entries was exceeded ;\nfield name - %s", f->name);
                return GEN_TXT_STATUS_FULL;
            }
            elem = at(data, f) + (size_t)f->size * (size_t)*num_array;
        }
        // The element is zeroed and counted before it is read, so a read that fails leaves it
        // counted. read_record's set_defaults then fills it.
        std::memset(elem, 0, (size_t)f->size);
        (*num_array)++;
    }
    GEN_RAISE(read_record(ctx, elem, f->fields, 1));
    // Called after each finished element; a non-zero answer ends the whole read successfully.
    if (!ctx.stopped && L_PTR(ctx.record_rtn) && ctx.record_rtn(elem) != 0)
        ctx.stopped = true;
    return E_OK;
}

// Reads lines until a "}" closes this level, the file ends, or a routine asks to stop. An error
// from a field or element is returned at once and aborts every level.
int read_record(txt_ctx &ctx, void *data, const gen_txt_field_struc *fields, int depth)
{
    (void)depth;
    GEN_RAISE(set_defaults(data, fields, ctx.case_mode));
    std::string raw;
    while (!ctx.stopped && !ctx.eof) {
        if (!read_line(ctx, raw)) {
            ctx.eof = true;
            break;
        }
        // stop_rtn sees the untouched line, newline included, before comments are skipped.
        if (L_PTR(ctx.stop_rtn) && ctx.stop_rtn(raw.c_str()) != 0) {
            ctx.stopped = true;
            break;
        }
        std::string line = raw;
        trim(line);
        if (!line.empty() && line[0] == '#')
            continue;
        // Because trim keeps newlines, an empty line is "\n" of length 1 and is skipped here,
        // while "}\n" passes on.
        if (line.size() <= 1 && line != "}")
            continue;
        // Removes "\n", then "\r", then trims again, so "a = 1 \r\n" becomes "a = 1".
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        trim(line);
        if (line.empty())
            continue;
        // Returns to the caller's level; at the top level a "}" ends the read successfully.
        if (line[0] == '}')
            return E_OK;
        /* block opener: a word, blanks, "{" */
        size_t ws = 0;
        while (ws < line.size() && !is_blank(line[ws]))
            ws++;
        if (ws < line.size()) {
            size_t brace = ws;
            while (brace < line.size() && is_blank(line[brace]))
                brace++;
            if (brace < line.size() && line[brace] == '{') {
                std::string word = line.substr(0, ws);
                const gen_txt_field_struc *f = find_field(fields, word);
                // An unknown or non-array name is reported and its whole block skipped, so the
                // read goes on.
                if (!f || !is_array(f->type)) {
                    gen__log_report("ERROR", "Illegal array name - %s\n", word.c_str());
                    skip_block(ctx);
                    continue;
                }
                GEN_RAISE(read_element(ctx, data, f));
                continue;
            }
        }
        // Lines with no '=' are ignored. The split is at the first '=', so values may contain '='.
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        trim(name);
        trim(value);
        const gen_txt_field_struc *f = find_field(fields, name);
        // Unknown fields are only warned about, leaving the record unchanged.
        if (!f) {
            gen__log_report("WARNING", "Field not found in table - %s\n", name.c_str());
            continue;
        }
        GEN_RAISE(set_value(data, f, value, ctx.case_mode));
    }
    return E_OK;
}

// Writes in the same format read_record accepts: "name=value" lines after indent blanks, with each
// array element as a block whose fields are indented 4 more.
int write_record(FILE *fp, const void *data, const gen_txt_field_struc *fields, int indent, int case_mode)
{
    std::string pad((size_t)indent, ' ');
    for (const gen_txt_field_struc *f = fields; f->name; f++) {
        void *d = const_cast<void *>(data);
        switch (f->type) {
        case GEN_TXT_INT:
            if (std::fprintf(fp, "%s%s=%d\n", pad.c_str(), f->name, *(int *)at(d, f)) < 0)
                return GEN_TXT_STATUS_ARG;
            break;
        case GEN_TXT_DOUBLE: {
            char num[64];
            // 16 significant digits in general format, with one byte kept for the terminator; 0.1
            // is written as "0.1".
            auto r = std::to_chars(num, num + sizeof(num) - 1, *(double *)at(d, f), std::chars_format::general, 16);
            *r.ptr = '\0';
            if (std::fprintf(fp, "%s%s=%s\n", pad.c_str(), f->name, num) < 0)
                return GEN_TXT_STATUS_ARG;
            break;
        }
        case GEN_TXT_OPTION:
        case GEN_TXT_SELECT:
        case GEN_TXT_OPTION_CHAR: {
            // The stored value is mapped back to its option text. OPTION_CHAR fields compare low
            // bytes, matching how set_value stored them.
            int value = f->type == GEN_TXT_OPTION_CHAR ? (int)(unsigned char)*at(d, f) : *(int *)at(d, f);
            int ii = 0;
            for (; ii < f->num_opts; ii++) {
                int ov = f->type == GEN_TXT_OPTION_CHAR ? (f->opts[ii].value & 0xFF) : f->opts[ii].value;
                if (ov == value)
                    break;
            }
            if (!(ii < f->num_opts)) {
                gen__log_report("INTERNAL", "(ii < fields->num_opts) at %s %d\n", __FILE__, __LINE__);
                gen__log_report("ERROR", "Field name = %s, Value = %d", f->name, value);
                return GEN_TXT_STATUS_ARG;
            }
            std::string text = f->opts[ii].text;
            // Written texts are cut at 4999 characters.
            if (text.size() > 4999)
                text.resize(4999);
            apply_case(text, case_mode);
            if (std::fprintf(fp, "%s%s=%s\n", pad.c_str(), f->name, text.c_str()) < 0)
                return GEN_TXT_STATUS_ARG;
            // The num_opts fields after a SELECT are its alternatives, and option ii picks the one
            // written. For example, with num_opts 3 and ii 1, entry f + 2 is written, and after
            // the skip and the loop's own step, f points at f + 4.
            if (f->type == GEN_TXT_SELECT) {
                /* only the chosen one of the following fields is written */
                const gen_txt_field_struc *chosen = f + 1 + ii;
                gen_txt_field_struc one[2] = {*chosen, {}};
                // The chosen field's offset is relative to the same template, so the same data is
                // passed with a one-entry table ended by an empty entry.
                GEN_RAISE(write_record(fp, data, one, indent, case_mode));
                f += f->num_opts;
            }
            break;
        }
        case GEN_TXT_STRING: {
            std::string text = at(d, f);
            if (!GEN_CHECK(text.size() <= 4999))
                text.resize(4999);
            apply_case(text, case_mode);
            if (std::fprintf(fp, "%s%s=%s\n", pad.c_str(), f->name, text.c_str()) < 0)
                return GEN_TXT_STATUS_ARG;
            break;
        }
        case GEN_TXT_ARRAY:
        case GEN_TXT_FIXED_ARRAY:
        case GEN_TXT_RECORD: {
            // A blank line is written before each array, even one with zero elements.
            std::fputs("\n", fp);
            int num_array = 1;
            const char *base = at(d, f);
            if (f->type != GEN_TXT_RECORD) {
                num_array = *count_at(d, f);
                GEN_ASSERT(num_array >= 0, GEN_TXT_STATUS_ARG);
                // An ARRAY field holds a pointer to its heap elements, while a FIXED_ARRAY field
                // holds its elements inline.
                if (f->type == GEN_TXT_ARRAY)
                    base = *(const char *const *)at(d, f);
            }
            for (int i = 0; i < num_array; i++) {
                const void *elem = f->type == GEN_TXT_RECORD ? base : base + (size_t)f->size * (size_t)i;
                std::fprintf(fp, "%s%s {\n", pad.c_str(), f->name);
                GEN_RAISE(write_record(fp, elem, f->fields, indent + 4, case_mode));
                std::fprintf(fp, "%s}\n", pad.c_str());
                // Only top-level blocks are separated by a blank line.
                if (indent == 0)
                    std::fputs("\n", fp);
            }
            break;
        }
        default:
            GEN_ASSERT(f->type & 0, GEN_TXT_STATUS_ARG);
        }
    }
    // Block lines and blank lines are written unchecked, so the stream's error flag catches any
    // failed write among them.
    return std::ferror(fp) ? GEN_TXT_STATUS_ARG : E_OK;
}

// Adapters giving the tracked-file routines this file's name and line as the call site.
FILE *std_open(const char *path, const char *mode)
{
    return gen__fs_fopen(path, mode, __FILE__, __LINE__);
}

int std_close(FILE *fp)
{
    return gen__fs_fclose(fp, __FILE__, __LINE__);
}

} // namespace

/* gen__txt_read_str
 *     Reads the file at path into the record data described by fields,
 *     through the caller's open and close routines; stop_rtn sees every line
 *     as read and record_rtn every element read, either ending the read
 *     successfully. 0, 6001, 6003 (cannot open), 6004 (a fixed array full). */
int gen__txt_read_str(const char *path, void *data, const gen_txt_field_struc *fields, gen_txt_fopen_rtn fopen_rtn,
                      gen_txt_fclose_rtn fclose_rtn, gen_txt_fclose_rtn fclose_err_rtn, gen_txt_stop_rtn stop_rtn,
                      gen_txt_record_rtn record_rtn, int case_mode)
{
    GEN_ASSERT(L_PTR (path) && L_PTR (fopen_rtn) && L_PTR (fclose_rtn) && L_PTR (fclose_err_rtn),
               GEN_TXT_STATUS_ARG);
    GEN_ASSERT(L_PTR (data) && L_PTR (fields), GEN_TXT_STATUS_ARG);
    if (case_mode < 0 || case_mode > 2) {
        gen__log_report("INTERNAL", "(case_mode & 0) at %s %d\n", __FILE__, __LINE__);
        return GEN_TXT_STATUS_ARG;
    }
    FILE *fp = fopen_rtn(path, "r");
    if (!fp) {
        gen__log_report("ERROR", "Unable to open file for read - %s\n", path);
        return GEN_TXT_STATUS_OPEN;
    }
    // The line buffer starts empty and getline allocates it.
    txt_ctx ctx{fp, stop_rtn, record_rtn, case_mode, false, false, nullptr, 0};
    int st = read_record(ctx, data, fields, 0);
    // Freed whatever the outcome, before the file is closed.
    std::free(ctx.buf);
    if (st != E_OK) {
        // After an error the file goes to fclose_err_rtn, not fclose_rtn. Every status but a full
        // fixed array is reported as GEN_TXT_STATUS_ARG.
        fclose_err_rtn(fp);
        gen__log_report("ERROR", "Error during read operation - %s\n", path);
        return st == GEN_TXT_STATUS_FULL ? st : GEN_TXT_STATUS_ARG;
    }
    // A failed close counts as a failed read even though all data was read.
    if (fclose_rtn(fp) != 0) {
        gen__log_report("ERROR", "Error during read operation - %s\n", path);
        return GEN_TXT_STATUS_ARG;
    }
    return E_OK;
}

/* gen__txt_read_rtn: gen__txt_read_str without a record routine. */
int gen__txt_read_rtn(const char *path, void *data, const gen_txt_field_struc *fields, gen_txt_fopen_rtn fopen_rtn,
                      gen_txt_fclose_rtn fclose_rtn, gen_txt_fclose_rtn fclose_err_rtn, gen_txt_stop_rtn stop_rtn,
                      int case_mode)
{
    return gen__txt_read_str(path, data, fields, fopen_rtn, fclose_rtn, fclose_err_rtn, stop_rtn, nullptr,
                             case_mode);
}

/* gen__txt_read: gen__txt_read_rtn with the tracked-file routines. */
int gen__txt_read(const char *path, void *data, const gen_txt_field_struc *fields, gen_txt_stop_rtn stop_rtn,
                  int case_mode)
{
    // std_close serves both for the normal close and for the close after an error.
    return gen__txt_read_str(path, data, fields, std_open, std_close, std_close, stop_rtn, nullptr, case_mode);
}

/* gen__txt_write_rtn
 *     Writes the record data to path through the caller's routines, every
 *     outermost line after indent blanks. 0, 6001, 6003. */
int gen__txt_write_rtn(const char *path, const void *data, const gen_txt_field_struc *fields,
                       gen_txt_fopen_rtn fopen_rtn, gen_txt_fclose_rtn fclose_rtn, gen_txt_fclose_rtn fclose_err_rtn,
                       int indent, int case_mode)
{
    GEN_ASSERT(L_PTR (path) && L_PTR (fopen_rtn) && L_PTR (fclose_rtn) && L_PTR (fclose_err_rtn),
               GEN_TXT_STATUS_ARG);
    GEN_ASSERT(L_PTR (data) && L_PTR (fields), GEN_TXT_STATUS_ARG);
    if (case_mode < 0 || case_mode > 2) {
        gen__log_report("INTERNAL", "(case_mode & 0) at %s %d\n", __FILE__, __LINE__);
        return GEN_TXT_STATUS_ARG;
    }
    FILE *fp = fopen_rtn(path, "w");
    if (!fp) {
        gen__log_report("ERROR", "Unable to open file for write - %s\n", path);
        return GEN_TXT_STATUS_OPEN;
    }
    int st = write_record(fp, data, fields, indent, case_mode);
    if (st != E_OK) {
        fclose_err_rtn(fp);
        gen__log_report("ERROR", "Error during write operation - %s\n", path);
        // write_record's own status is returned unchanged.
        return st;
    }
    st = fclose_rtn(fp);
    if (st != 0) {
        gen__log_report("ERROR", "Error during write operation - %s\n", path);
        // The close routine's non-zero value is returned as it is, not mapped to a GEN_TXT status.
        return st;
    }
    return E_OK;
}

/* gen__txt_write: gen__txt_write_rtn with the tracked-file routines, no indent. */
int gen__txt_write(const char *path, const void *data, const gen_txt_field_struc *fields, int case_mode)
{
    return gen__txt_write_rtn(path, data, fields, std_open, std_close, std_close, 0, case_mode);
}
