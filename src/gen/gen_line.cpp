/* gen_line.cpp
 *     The line-command registry and its typed fields: command tables are
 *     registered under a group, found by name, and their field values set and
 *     read as typed values or texts, checked, and converted between inch and
 *     metric units for distance fields. Running commands is gen_line_exec.cpp. */
#include "gen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

// Inclusive at both ends: IS_BETWEEN(0, 3, 3) holds, so copy_field accepts a text field whose
// minimum and maximum lengths are equal.
#define IS_BETWEEN(a, b, c) ((a) <= (b) && (b) <= (c))

// The number of inches in one millimetre, 1/25.4. Distance values given in metric units are
// multiplied by it before being stored, so 25.4 mm is stored as 1.0.
static const double INCH_PER_MM = 0.03937007874015748;

// A row whose name is null is free. free_row reuses such rows, and scan, dump and the name listing
// skip them.
static gen_line_comm_struc *comms = nullptr; /* the registry */
// This counts allocated rows, used or free, and grows only by 50 at a time in free_row.
static int num_comms = 0;                    /* its capacity in rows */
// Only gen__line_group reads or writes this.
static int cur_group = GEN_LINE_GROUP_NULL;  /* the group of the latest run */

/* ---- small helpers ---- */

static char *dup_text(const char *s)
{
    // Returns null when the allocation fails. The callers turn that null into status 2.
    size_t n = std::strlen(s);
    char *p = (char *)GEN_MALLOC(n + 1);
    if (p)
        std::memcpy(p, s, n + 1);
    return p;
}

static void free_text(const char *s)
{
    // A null text is ignored, so partly built rows can be released without checks.
    if (s)
        GEN_FREE((void *)s);
}

static int ftype(const gen_line_field_struc *f)
{
    // Handler dispatch and type comparisons use only the bits in GEN_LINE_TYPE_MASK of the field's
    // type.
    return (int)(f->type & GEN_LINE_TYPE_MASK);
}

static bool is_option_kind(int t)
{
    return t == GEN_LINE_OPTION || t == GEN_LINE_OPTIONS;
}

static bool is_metric(int units)
{
    // Any nonzero units value counts as metric and 0 counts as inch, which is also the unit the
    // numeric fields are stored in.
    return units != 0;
}

static std::string trim_blanks(const std::string &s)
{
    // Only spaces and tabs are trimmed. An all-blank piece becomes empty and then matches no
    // option.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

gen_line_comm_struc *gen__line_comm(int cnum)
{
    // Gives null for an index outside the registry and for a free row, so callers can tell a
    // missing command from a registered one.
    if (cnum < 0 || cnum >= num_comms || !comms || !comms[cnum].name)
        return nullptr;
    return &comms[cnum];
}

/* gen__line_bad_syntax
 *     Reports "Bad syntax in ..." naming the command and the field when known. */
void gen__line_bad_syntax(const char *comm, const char *field)
{
    // The command part and the field part are printed only when they are given. A null argument
    // drops both its label and its value.
    gen__log_report("INTERNAL", GEN_NLS_KEY("Bad syntax in %s%s %s%s\n"), comm ? gen__nls_nlst(GEN_NLS_KEY("Command=")) : "", comm ? comm : "",
                    field ? gen__nls_nlst(GEN_NLS_KEY("Field=")) : "", field ? field : "");
}

/* A refused value: its message becomes the extended text of the status. */
#define REFUSE(f, status, ...)                                                       \
    do {                                                                             \
        gen__err_ext_set((status), __VA_ARGS__);                                     \
        gen__line_bad_syntax(nullptr, (f)->name);                                    \
        return (status);                                                             \
    } while (0)

/* gen__line_field_check
 *     Hands a candidate value to the field's check routine; 0 accepts. */
int gen__line_field_check(gen_line_value *val, gen_line_field_struc *field, int group)
{
    // A field without a check routine accepts every value that passed its type's own range or
    // length tests.
    if (!field->check_rtn)
        return E_OK;
    return field->check_rtn(val, group, field->check_data);
}

/* ---- type handlers ---- */

typedef int (*parse_rtn)(gen_line_field_struc *f, const char *text, int units, int group);
typedef int (*format_rtn)(gen_line_field_struc *f, int units, int group, char **text);
typedef int (*set_rtn)(gen_line_field_struc *f, gen_line_value val, int units, int group);
typedef int (*get_rtn)(gen_line_field_struc *f, int units, int group, gen_line_value *out);

/* Reads an integer the way "%d" does: leading white space, a sign, digits,
 * trailing characters ignored. */
static bool read_int(const char *text, int *v)
{
    // std::from_chars accepts no leading '+', so the sign is taken off by hand. For example, "
    // -12abc" reads as -12, and the trailing text is ignored.
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        p++;
    }
    // A digit must follow the sign at once, so "+ 5" and "-x" are refused.
    if (*p < '0' || *p > '9')
        return false;
    long long r = 0;
    const char *end = p + std::strlen(p);
    auto res = std::from_chars(p, end, r);
    if (res.ec != std::errc())
        return false;
    r = neg ? -r : r;
    // The value is read as long long and narrowed only after this test. "-2147483648" reads
    // 2147483648, is negated, and fits. A text too long even for long long makes from_chars report
    // an error and is refused.
    if (r < INT32_MIN || r > INT32_MAX)
        return false;
    *v = (int)r;
    return true;
}

/* Reads a floating value the way "%lf" does, in the "C" notation. */
static bool read_real(const char *text, double *v)
{
    // Uses from_chars, which ignores the locale, so the decimal point is always '.'.
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    bool neg = false;
    if (*p == '+' || *p == '-') {
        neg = *p == '-';
        p++;
    }
    // from_chars would itself accept a '-', so "--3" would otherwise read as 3 after the manual
    // negation. A second sign is refused instead.
    if (*p == '+' || *p == '-')
        return false;
    double r = 0;
    // The general format takes both fixed ("1.5") and exponent ("15e-1") forms. Characters after
    // the number are ignored.
    auto res = std::from_chars(p, p + std::strlen(p), r, std::chars_format::general);
    if (res.ec != std::errc())
        return false;
    *v = neg ? -r : r;
    return true;
}

static int int_set(gen_line_field_struc *f, gen_line_value val, int units, int group)
{
    // An integer distance field given in metric units is converted to whole inches, rounded to
    // nearest. For example, 50 mm gives 50/25.4 = 1.97, which is stored as 2.
    long long v = val.i;
    if (ftype(f) == GEN_LINE_INT_DIST && is_metric(units))
        v = std::llround((double)val.i * (1.0 / 25.4));
    // The range is checked after conversion, so min_val and max_val bound the stored inch value.
    if ((double)v < f->min_val || (double)v > f->max_val)
        REFUSE(f, GEN_LINE_STATUS_INT, GEN_NLS_KEY("integer value for field %s out of range: %d"), f->name, (int)v);
    gen_line_value cand;
    cand.p = nullptr;
    cand.i = (int)v;
    // The check routine sees the candidate before anything is stored. A refusal leaves the field's
    // old value.
    int status = gen__line_field_check(&cand, f, group);
    if (status != E_OK)
        return status;
    f->val.p = nullptr;
    f->val.i = cand.i;
    return E_OK;
}

static int int_parse(gen_line_field_struc *f, const char *text, int units, int group)
{
    gen_line_value val;
    val.p = nullptr;
    // REFUSE records the message as extended text, reports bad syntax for the field, and returns
    // GEN_LINE_STATUS_INT.
    if (!read_int(text, &val.i))
        REFUSE(f, GEN_LINE_STATUS_INT, GEN_NLS_KEY("Illegal integer value for field %s : %s"), f->name, text);
    return int_set(f, val, units, group);
}

static int int_get(gen_line_field_struc *f, int units, int, gen_line_value *out)
{
    // Stored inches are turned back into millimetres when metric units are asked for. A field set
    // from 50 mm holds 2 and reads back as round(50.8) = 51.
    long long v = f->val.i;
    if (ftype(f) == GEN_LINE_INT_DIST && is_metric(units))
        v = std::llround((double)f->val.i * 25.4);
    out->p = nullptr;
    // Multiplying by 25.4 can leave the int range, so the result is clamped to 32 bits instead of
    // being cast blindly.
    out->i = (int)std::clamp<long long>(v, INT32_MIN, INT32_MAX);
    return E_OK;
}

static int int_format(gen_line_field_struc *f, int units, int group, char **text)
{
    gen_line_value v;
    int status = int_get(f, units, group, &v);
    if (status != E_OK)
        return status;
    char buf[50];
    // One byte is kept free for the terminator written next. Fifty bytes hold any int in decimal.
    auto res = std::to_chars(buf, buf + sizeof(buf) - 1, v.i);
    *res.ptr = '\0';
    *text = dup_text(buf);
    return *text ? E_OK : 2;
}

// Gets values already in inches. Only real_set_units converts metric input, and it is the entry in
// handlers.
static int real_set(gen_line_field_struc *f, gen_line_value val, int, int group)
{
    /* the units were applied by the caller (see real_set_units) */
    double d = val.d;
    // Written as a negated in-range test so that a NaN, which fails every comparison, is refused.
    if (!(d >= f->min_val && d <= f->max_val))
        REFUSE(f, GEN_LINE_STATUS_REAL, GEN_NLS_KEY("floating value for field %s out of range: %g"), f->name, d);
    gen_line_value cand;
    cand.d = d;
    int status = gen__line_field_check(&cand, f, group);
    if (status != E_OK)
        return status;
    f->val.d = cand.d;
    return E_OK;
}

static int real_set_units(gen_line_field_struc *f, gen_line_value val, int units, int group)
{
    // A metric real distance is stored in inches: 25.4 becomes 25.4 × 0.0393700787 = 1.0.
    if (ftype(f) == GEN_LINE_REAL_DIST && is_metric(units))
        val.d *= INCH_PER_MM;
    return real_set(f, val, units, group);
}

static int real_parse(gen_line_field_struc *f, const char *text, int units, int group)
{
    gen_line_value val;
    if (!read_real(text, &val.d))
        REFUSE(f, GEN_LINE_STATUS_REAL, GEN_NLS_KEY("Illegal floating value for field %s: %s"), f->name, text);
    return real_set_units(f, val, units, group);
}

static int real_get(gen_line_field_struc *f, int units, int, gen_line_value *out)
{
    double d = f->val.d;
    // The inverse of the conversion in real_set_units: a stored 1.0 reads as 25.4 in metric units.
    if (ftype(f) == GEN_LINE_REAL_DIST && is_metric(units))
        d *= 25.4;
    out->d = d;
    return E_OK;
}

/* Ten decimals, then trailing zeros and a trailing point dropped. */
static int real_format(gen_line_field_struc *f, int units, int group, char **text)
{
    gen_line_value v;
    int status = real_get(f, units, group, &v);
    if (status != E_OK)
        return status;
    // Fixed notation with ten decimals. Four hundred bytes leave room for the largest double
    // written out in full.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof(buf) - 1, v.d, std::chars_format::fixed, 10);
    // If conversion fails, the text becomes empty rather than partly written.
    if (res.ec != std::errc())
        res.ptr = buf;
    *res.ptr = '\0';
    // Trimming is done only when a decimal point is present, so the zeros of the integer part are
    // never cut. For example, 2.5 prints "2.5000000000" and becomes "2.5", and 3.0 becomes "3."
    // and then "3".
    if (std::strchr(buf, '.')) {
        char *e = res.ptr;
        while (e > buf && e[-1] == '0')
            *--e = '\0';
        if (e > buf && e[-1] == '.')
            *--e = '\0';
    }
    *text = dup_text(buf);
    return *text ? E_OK : 2;
}

static int option_set(gen_line_field_struc *f, gen_line_value val, int, int group)
{
    // The index must lie in 0 to num_opts - 1. Unlike REFUSE, this path sets no extended text.
    if (val.i < 0 || val.i >= f->num_opts) {
        gen__line_bad_syntax(nullptr, f->name);
        return GEN_LINE_STATUS_OPTION;
    }
    gen_line_value cand;
    cand.p = nullptr;
    cand.i = val.i;
    int status = gen__line_field_check(&cand, f, group);
    if (status != E_OK)
        return status;
    f->val.p = nullptr;
    f->val.i = cand.i;
    return E_OK;
}

static int option_parse(gen_line_field_struc *f, const char *text, int units, int group)
{
    // The whole text must match an option name, in any letter case, and the first match wins. With
    // options {"yes","no"}, "NO" stores index 1.
    for (int k = 0; k < f->num_opts; k++) {
        if (strcasecmp(f->opts[k], text) == 0) {
            gen_line_value val;
            val.p = nullptr;
            val.i = k;
            return option_set(f, val, units, group);
        }
    }
    REFUSE(f, GEN_LINE_STATUS_OPTION, GEN_NLS_KEY("Illegal option value for field %s : %s"), f->name, text);
}

static int option_get(gen_line_field_struc *f, int, int, gen_line_value *out)
{
    out->p = nullptr;
    out->i = f->val.i;
    return E_OK;
}

static int option_format(gen_line_field_struc *f, int, int, char **text)
{
    // An out-of-range index formats as an empty text instead of reading past the option list.
    int k = f->val.i;
    *text = dup_text(k >= 0 && k < f->num_opts ? f->opts[k] : "");
    return *text ? E_OK : 2;
}

static int text_set(gen_line_field_struc *f, gen_line_value val, int, int group)
{
    // A null text counts as empty. It is cut to GEN_LINE_MAX_TEXT before the length tests, so an
    // overlong input is judged by its cut length.
    std::string t = val.s ? val.s : "";
    if (t.size() > GEN_LINE_MAX_TEXT)
        t.resize(GEN_LINE_MAX_TEXT);
    int len = (int)t.size();
    if (len < f->min_text_len)
        REFUSE(f, GEN_LINE_STATUS_TEXT_LEN, GEN_NLS_KEY("Field: %s is less than %d characters long: %s"), f->name,
               f->min_text_len, t.c_str());
    if (len > f->max_text_len)
        REFUSE(f, GEN_LINE_STATUS_TEXT_LEN, GEN_NLS_KEY("Field: %s is more than %d characters long: %s"), f->name,
               f->max_text_len, t.c_str());
    // A null legal_chars allows any character.
    if (f->legal_chars) {
        // Entity-name fields use the entity-name rule. gen__kavro_name_accept may correct t in
        // place without changing its length, and the corrected text is what gets stored. An empty
        // text skips this rule, so min_text_len alone decides whether it is allowed.
        if (std::strcmp(f->legal_chars, GEN_LINE_ENT_CHARS) == 0) {
            /* entity names follow the entity-name rule, which may correct them */
            if (!t.empty() && gen__kavro_name_accept(t.data()) != E_OK)
                REFUSE(f, GEN_LINE_STATUS_CHARS, GEN_NLS_KEY("Field: %s contains illegal characters: %s"), f->name,
                       t.c_str());
        } else if (t.find_first_not_of(f->legal_chars) != std::string::npos) {
            // For other character sets, every character of the text must appear in legal_chars.
            REFUSE(f, GEN_LINE_STATUS_CHARS, GEN_NLS_KEY("Field: %s contains illegal characters: %s"), f->name,
                   t.c_str());
        }
    }
    // The candidate points into t, so the check routine must not keep it after it returns.
    gen_line_value cand;
    cand.s = t.data();
    int status = gen__line_field_check(&cand, f, group);
    if (status != E_OK)
        return status;
    // The copy is made before the old text is freed, so a failed allocation leaves the field's
    // previous value in place.
    char *copy = dup_text(t.c_str());
    if (!copy)
        return 2;
    // The field owns its text, and release_row frees it.
    free_text(f->val.s);
    f->val.s = copy;
    return E_OK;
}

static int text_parse(gen_line_field_struc *f, const char *text, int units, int group)
{
    gen_line_value val;
    // The const is cast away only to fit the value type. text_set copies the text into a
    // std::string and never writes through it.
    val.s = (char *)text;
    return text_set(f, val, units, group);
}

static int text_get(gen_line_field_struc *f, int, int, gen_line_value *out)
{
    // Always returns a new copy, even for an unset field. The caller owns and frees it.
    out->s = dup_text(f->val.s ? f->val.s : "");
    return out->s ? E_OK : 2;
}

static int text_format(gen_line_field_struc *f, int units, int group, char **text)
{
    gen_line_value v;
    // The copy made by text_get is handed out directly, so format does not allocate twice.
    int status = text_get(f, units, group, &v);
    *text = v.s;
    return status;
}

// The mask gets no range check of its own. Bits are limited only by options_parse and by the check
// routine.
static int options_set(gen_line_field_struc *f, gen_line_value val, int, int group)
{
    gen_line_value cand;
    cand.p = nullptr;
    cand.mask = val.mask;
    int status = gen__line_field_check(&cand, f, group);
    if (status != E_OK)
        return status;
    f->val.p = nullptr;
    f->val.mask = cand.mask;
    return E_OK;
}

// Splits the text at ';', trims blanks, and drops one trailing backslash, which accepts the "\;"
// separator that options_format writes. With options {red, green, blue}, "Red\;blue ; GREEN" gives
// the pieces "Red", "blue" and "GREEN", so the mask is 7.
static int options_parse(gen_line_field_struc *f, const char *text, int units, int group)
{
    gen_line_value val;
    val.p = nullptr;
    val.mask = 0;
    std::string all = text;
    size_t start = 0;
    // Using <= lets the loop look at the empty piece after a trailing ';'. That piece matches no
    // option.
    while (start <= all.size()) {
        size_t sc = all.find(';', start);
        std::string piece = trim_blanks(all.substr(start, sc == std::string::npos ? std::string::npos : sc - start));
        if (!piece.empty() && piece.back() == '\\')
            piece.pop_back();
        // Only the first 32 options have a bit. A piece that matches no option is silently
        // ignored.
        for (int k = 0; k < f->num_opts && k < 32; k++)
            if (strcasecmp(f->opts[k], piece.c_str()) == 0)
                val.mask |= 1u << k;
        if (sc == std::string::npos)
            break;
        start = sc + 1;
    }
    return options_set(f, val, units, group);
}

static int options_get(gen_line_field_struc *f, int, int, gen_line_value *out)
{
    out->p = nullptr;
    out->mask = f->val.mask;
    return E_OK;
}

static int options_format(gen_line_field_struc *f, int, int, char **text)
{
    std::string out;
    // Writes the names of the set bits in option order, joined by "\;". Mask 5 with the options
    // above gives "red\;blue", which options_parse reads back to 5.
    for (int k = 0; k < f->num_opts && k < 32; k++) {
        if (f->val.mask & (1u << k)) {
            if (!out.empty())
                out += "\\;";
            out += f->opts[k];
        }
    }
    *text = dup_text(out.c_str());
    return *text ? E_OK : 2;
}

// Indexed by ftype, so the order of the rows must follow the type numbering. Rows 0 and 2, and
// rows 1 and 3, share handlers, and those handlers tell the distance kinds apart by comparing
// ftype.
static const struct {
    parse_rtn parse;
    format_rtn format;
    set_rtn set;
    get_rtn get;
} handlers[] = {
    {int_parse, int_format, int_set, int_get},
    {real_parse, real_format, real_set_units, real_get},
    {int_parse, int_format, int_set, int_get},
    {real_parse, real_format, real_set_units, real_get},
    {option_parse, option_format, option_set, option_get},
    {text_parse, text_format, text_set, text_get},
    {options_parse, options_format, options_set, options_get},
};

/* gen__line_parse_value
 *     Sets a field from a text with the field type's parse handler. */
int gen__line_parse_value(gen_line_field_struc *field, const char *text, int units, int group)
{
    // The type must pass L_TYPE before it is used as an index into handlers.
    GEN_ASSERT(L_TYPE (field->type), GEN_LINE_STATUS_ARG);
    return handlers[ftype(field)].parse(field, text, units, group);
}

/* gen__line_format_value
 *     Formats a field's value as a new heap text (the caller frees it). */
int gen__line_format_value(gen_line_field_struc *field, int units, int group, char **text)
{
    // The output is cleared first, so a handler that fails before writing it leaves null for the
    // caller.
    GEN_ASSERT(L_TYPE (field->type), GEN_LINE_STATUS_ARG);
    *text = nullptr;
    return handlers[ftype(field)].format(field, units, group, text);
}

/* ---- registry ---- */

static void release_row(gen_line_comm_struc *row)
{
    // Frees every copy made by copy_row and copy_field. Because free_text ignores null and the
    // arrays are zero-filled, a row that failed halfway through copying is released just as well.
    free_text(row->name);
    if (row->fields) {
        for (int i = 0; i < row->num_fields; i++) {
            gen_line_field_struc *f = &row->fields[i];
            free_text(f->name);
            free_text(f->def);
            free_text(f->legal_chars);
            int t = ftype(f);
            // Option lists exist only for option kinds. The text value is owned only by text
            // fields, since the other kinds keep numbers in val.
            if (is_option_kind(t) && f->opts) {
                for (int k = 0; k < f->num_opts; k++)
                    free_text(f->opts[k]);
                GEN_FREE((void *)f->opts);
            }
            if (t == GEN_LINE_TEXT)
                free_text(f->val.s);
        }
        GEN_FREE(row->fields);
    }
    // Zeroing the row sets its name to null, which marks it free for free_row and hides it from
    // every scan.
    std::memset((void *)row, 0, sizeof(*row));
}

// Deep-copies a field description. Only the masked type is kept, so flag bits in the source's type
// are dropped. The value is left zero here and is filled later from the default by
// gen__line_set_defaults.
static int copy_field(gen_line_field_struc *dst, const gen_line_field_struc *sfields)
{
    GEN_ASSERT(L_TYPE (sfields->type), GEN_LINE_STATUS_ARG);
    GEN_ASSERT(L_PTR (sfields->name), GEN_LINE_STATUS_ARG);
    GEN_ASSERT(L_PTR (sfields->def), GEN_LINE_STATUS_ARG);
    int t = ftype(sfields);
    dst->type = (unsigned int)t;
    dst->check_data = sfields->check_data;
    dst->check_rtn = sfields->check_rtn;
    dst->num_opts = sfields->num_opts;
    dst->reserved1 = sfields->reserved1;
    dst->min_val = sfields->min_val;
    dst->max_val = sfields->max_val;
    dst->min_text_len = sfields->min_text_len;
    dst->max_text_len = sfields->max_text_len;
    dst->reserved2 = sfields->reserved2;
    if (!(dst->name = dup_text(sfields->name)) || !(dst->def = dup_text(sfields->def)))
        return 2;
    if (is_option_kind(t)) {
        int num_sopts = sfields->num_opts;
        const char *const *sopts = sfields->opts;
        // num_opts stays 0 until the array exists. After that, the entries start null, so
        // release_row can free a partly copied list.
        dst->num_opts = 0;
        GEN_ASSERT(num_sopts > 0 && L_PTR (sopts), GEN_LINE_STATUS_ARG);
        const char **opts = (const char **)GEN_CALLOC(num_sopts, sizeof(char *));
        if (!opts)
            return 2;
        dst->opts = opts;
        dst->num_opts = num_sopts;
        for (int k = 0; k < num_sopts; k++) {
            GEN_ASSERT(L_PTR (sopts[k]), GEN_LINE_STATUS_ARG);
            if (!(opts[k] = dup_text(sopts[k])))
                return 2;
        }
    }
    // Only text fields keep a conversion routine. gen__line_units_changed calls it for text fields
    // alone.
    dst->conv_rtn = t == GEN_LINE_TEXT ? sfields->conv_rtn : nullptr;
    if (t == GEN_LINE_TEXT) {
        // Text fields need 0 <= min_text_len <= max_text_len, numeric fields need max_val >=
        // min_val, and option fields have no bounds.
        GEN_ASSERT(IS_BETWEEN(0, sfields->min_text_len, sfields->max_text_len), GEN_LINE_STATUS_ARG);
    } else if (!is_option_kind(t)) {
        GEN_ASSERT(sfields->max_val >= sfields->min_val, GEN_LINE_STATUS_ARG);
    }
    if (sfields->legal_chars && !(dst->legal_chars = dup_text(sfields->legal_chars)))
        return 2;
    return E_OK;
}

// On failure the partly copied row is returned as it stands. The caller then frees it with
// release_row.
static int copy_row(gen_line_comm_struc *dst, const gen_line_comm_struc *scomm)
{
    GEN_ASSERT(L_PTR (scomm->name), GEN_LINE_STATUS_ARG);
    int num_sfields = scomm->num_fields;
    const gen_line_field_struc *sfields = scomm->fields;
    GEN_ASSERT(num_sfields >= 0, GEN_LINE_STATUS_ARG);
    GEN_ASSERT(num_sfields == 0 || L_PTR(sfields), GEN_LINE_STATUS_ARG);
    if (!(dst->name = dup_text(scomm->name)))
        return 2;
    dst->reserved1 = scomm->reserved1;
    dst->reserved2 = scomm->reserved2;
    dst->reserved3 = scomm->reserved3;
    dst->view_ok = scomm->view_ok;
    dst->rtn = scomm->rtn;
    // A command with no fields keeps a null field array and num_fields 0. num_fields is set only
    // after the array is allocated.
    if (num_sfields > 0) {
        dst->fields = (gen_line_field_struc *)GEN_CALLOC(num_sfields, sizeof(gen_line_field_struc));
        if (!dst->fields)
            return 2;
        dst->num_fields = num_sfields;
        for (int i = 0; i < num_sfields; i++) {
            int status = copy_field(&dst->fields[i], &sfields[i]);
            if (status != E_OK)
                return status;
        }
    }
    return E_OK;
}

// Reuses the first free row. Otherwise the registry grows by 50 zeroed rows and the first new one
// is given: with a capacity of 0, the capacity becomes 50 and row 0 is returned.
static int free_row(int *cnum)
{
    for (int i = 0; i < num_comms; i++) {
        if (!comms[i].name) {
            *cnum = i;
            return E_OK;
        }
    }
    int new_num = num_comms + 50;
    // The block may move, so pointers into comms taken before this call may no longer be valid
    // afterwards.
    gen_line_comm_struc *_new_buf =
        (gen_line_comm_struc *)GEN_REALLOC(comms, (size_t)new_num * sizeof(gen_line_comm_struc));
    GEN_ASSERT(L_PTR(_new_buf), GEN_LINE_STATUS_ARG);
    std::memset((void *)(_new_buf + num_comms), 0, 50 * sizeof(gen_line_comm_struc));
    comms = _new_buf;
    *cnum = num_comms;
    num_comms = new_num;
    return E_OK;
}

/* gen__line_register
 *     Registers a table of command rows under a group (deep copies). In view
 *     mode rows not marked for it are skipped. Returns 0, 8001, 8012, or 8013
 *     when a name is already registered in the group (earlier rows stay). */
int gen__line_register(gen_line_comm_struc *comms_list, int num_comms_list, int group)
{
    GEN_ASSERT(L_PTR (comms_list) && num_comms_list >= 0, GEN_LINE_STATUS_ARG);
    GEN_ASSERT(group >= 0 || group == GEN_LINE_GROUP_NULL, GEN_LINE_STATUS_GROUP);
    // Rows not marked view_ok are skipped when gen__line_is_vo reports view mode.
    int vo = gen__line_is_vo(44);
    for (int r = 0; r < num_comms_list; r++) {
        const gen_line_comm_struc *scomm = &comms_list[r];
        if (vo && !scomm->view_ok)
            continue;
        int cnum;
        // The duplicate test looks only in this exact group (no fallback, no report). Registration
        // stops at the first duplicate, and rows already added from this table stay registered.
        if (L_PTR (scomm->name) && gen__line_find_do(scomm->name, group, 1, 0, &cnum) == E_OK)
            return GEN_LINE_STATUS_TWICE;
        int status = free_row(&cnum);
        if (status != E_OK)
            return status;
        gen_line_comm_struc *row = &comms[cnum];
        status = copy_row(row, scomm);
        if (status != E_OK) {
            release_row(row);
            return status;
        }
        // Whether the command is enabled comes from the privilege query at registration time.
        // gen__line_enable_all asks again later.
        unsigned char enable = 0;
        status = gen__priv_comm2enable(row->name, group, &enable);
        if (status != E_OK) {
            GEN_TRACE();
            release_row(row);
            return status;
        }
        row->enabled = enable ? 1 : 0;
        row->group = group;
        // Every field is filled from its default text, read in inch units. If a default is
        // refused, the new row is freed.
        status = gen__line_set_defaults(cnum);
        if (status != E_OK) {
            release_row(&comms[cnum]);
            return status;
        }
    }
    return E_OK;
}

/* gen__line_unregister
 *     Frees every row of the group (-2: of every group). */
int gen__line_unregister(int group)
{
    // Group -2 frees every row. Freed rows become reusable by free_row.
    GEN_ASSERT(group >= -2, GEN_LINE_STATUS_GROUP);
    for (int i = 0; i < num_comms; i++)
        if (comms[i].name && (group == -2 || comms[i].group == group))
            release_row(&comms[i]);
    return E_OK;
}

static int scan(const char *name, int group)
{
    // Gives the first match in registry order, compared in any letter case. GEN_LINE_GROUP_NULL
    // matches a row of any group.
    for (int i = 0; i < num_comms; i++)
        if (comms[i].name && strcasecmp(comms[i].name, name) == 0 &&
            (group == GEN_LINE_GROUP_NULL || comms[i].group == group))
            return i;
    return -1;
}

/* gen__line_find_do
 *     Finds a command by name (any letter case) in a group, falling back to any
 *     group unless told not to. An unknown name gives 8008, with its extended
 *     text when the report flag is set. */
int gen__line_find_do(const char *name, int group, int no_fallback, int report, int *cnum)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (cnum), GEN_LINE_STATUS_ARG);
    // First searches the asked group. On a miss, and unless no_fallback is set, it searches all
    // groups through GEN_LINE_GROUP_NULL.
    int i = scan(name, group);
    if (i < 0 && !no_fallback && group != GEN_LINE_GROUP_NULL)
        i = scan(name, GEN_LINE_GROUP_NULL);
    if (i < 0) {
        if (report) {
            // The message differs when gen__line_is_vo reports view mode.
            if (gen__line_is_vo(32))
                gen__err_ext_set(GEN_LINE_STATUS_UNKNOWN, GEN_NLS_KEY("Unknown or disabled Command in View mode: %s"), name);
            else
                gen__err_ext_set(GEN_LINE_STATUS_UNKNOWN, GEN_NLS_KEY("Unknown Command: %s"), name);
        }
        return GEN_LINE_STATUS_UNKNOWN;
    }
    *cnum = i;
    return E_OK;
}

/* gen__line_find
 *     gen__line_find_do with fallback and report; an unknown name is also
 *     reported as bad syntax. */
int gen__line_find(const char *name, int group, int *cnum)
{
    // Fallback and report are both on here, unlike the duplicate test in gen__line_register.
    int status = gen__line_find_do(name, group, 0, 1, cnum);
    if (status != E_OK && L_PTR(name))
        gen__line_bad_syntax(name, nullptr);
    return status;
}

/* gen__line_field_find
 *     The index of a command's field by name (any letter case); 8007 when the
 *     command has no such field. */
int gen__line_field_find(const char *field_name, gen_line_comm_struc *comm, int *index)
{
    GEN_ASSERT(L_PTR (field_name) && L_PTR (comm) && L_PTR (index), GEN_LINE_STATUS_ARG);
    // A linear search in any letter case, where the first field with the name wins.
    for (int i = 0; i < comm->num_fields; i++) {
        if (strcasecmp(comm->fields[i].name, field_name) == 0) {
            *index = i;
            return E_OK;
        }
    }
    // A missing field is reported twice: once as bad syntax and once as the extended text of
    // GEN_LINE_STATUS_FIELD.
    gen__line_bad_syntax(comm->name, field_name);
    gen__err_ext_set(GEN_LINE_STATUS_FIELD, GEN_NLS_KEY("The command %s does not have the field %s"), comm->name, field_name);
    return GEN_LINE_STATUS_FIELD;
}

// The field pointer points into comms, so it stays valid only until free_row grows the registry.
static int find_field(const char *comm_name, int group, const char *field_name, gen_line_field_struc **field)
{
    int cnum, index;
    GEN_RAISE(gen__line_find(comm_name, group, &cnum));
    GEN_RAISE(gen__line_field_find(field_name, &comms[cnum], &index));
    *field = &comms[cnum].fields[index];
    return E_OK;
}

/* gen__line_field_value
 *     Gives the descriptor of a command's named field. */
int gen__line_field_value(const char *comm_name, int group, const char *field_name,
                          gen_line_field_struc **field)
{
    GEN_ASSERT(L_PTR (field), GEN_LINE_STATUS_ARG);
    return find_field(comm_name, group, field_name, field);
}

/* gen__line_field_options
 *     Gives the option names and their count of an option field. */
int gen__line_field_options(const char *comm_name, int group, const char *field_name,
                            const char *const **opts, int *num_opts)
{
    GEN_ASSERT(L_PTR (opts) && L_PTR (num_opts), GEN_LINE_STATUS_ARG);
    gen_line_field_struc *f;
    GEN_RAISE(find_field(comm_name, group, field_name, &f));
    int type = ftype(f);
    // Only single-choice option fields are accepted. A multiple-choice field fails the assert.
    GEN_ASSERT(type == GEN_LINE_OPTION, GEN_LINE_STATUS_ARG);
    *opts = f->opts;
    *num_opts = f->num_opts;
    return E_OK;
}

/* gen__line_names
 *     A new array of copies of the names of a group's commands, in registry
 *     order; the caller frees the names and the array. */
int gen__line_names(int group, char ***names, int *num_names)
{
    GEN_ASSERT(L_PTR (names) && L_PTR (num_names), GEN_LINE_STATUS_ARG);
    // Counts first, then copies, so the array fits exactly. The extra slot left by calloc stays
    // null after the last name.
    int n = 0;
    for (int i = 0; i < num_comms; i++)
        if (comms[i].name && comms[i].group == group)
            n++;
    char **out = (char **)GEN_CALLOC(n + 1, sizeof(char *));
    GEN_ASSERT(L_PTR (out), GEN_LINE_STATUS_ARG);
    int k = 0;
    for (int i = 0; i < num_comms && k < n; i++) {
        if (comms[i].name && comms[i].group == group) {
            // If one copy fails, the names copied so far and the array are freed, and status 2 is
            // returned.
            if (!(out[k] = dup_text(comms[i].name))) {
                for (int j = 0; j < k; j++)
                    GEN_FREE(out[j]);
                GEN_FREE(out);
                return 2;
            }
            k++;
        }
    }
    *names = out;
    *num_names = n;
    return E_OK;
}

static int dump_one(int cnum, FILE *fp, int units)
{
    gen_line_comm_struc *c = &comms[cnum];
    int resolved;
    // Units are resolved once for the command's group, so distance fields print in the units that
    // group uses.
    GEN_RAISE(gen__line_units(c->group, units, &resolved));
    std::fprintf(fp, "Command : %-10s\n", c->name);
    std::fprintf(fp, "==========%-10s\n", "=");
    for (int i = 0; i < c->num_fields; i++) {
        char *text = nullptr;
        GEN_RAISE(gen__line_format_value(&c->fields[i], resolved, c->group, &text));
        // Fields are numbered from 1 in the listing.
        std::fprintf(fp, "%-2d. %-10s = %s\n", i + 1, c->fields[i].name, text);
        GEN_FREE(text);
    }
    return E_OK;
}

/* gen__line_dump
 *     Prints a command (-1: every command) with its field values. */
int gen__line_dump(int cnum, FILE *fp, int units)
{
    GEN_ASSERT(L_PTR (fp), GEN_LINE_STATUS_ARG);
    // Dumps each used row, stopping at the first failure. What was already printed stays.
    if (cnum == -1) {
        for (int i = 0; i < num_comms; i++)
            if (comms[i].name)
                GEN_RAISE(dump_one(i, fp, units));
        return E_OK;
    }
    GEN_ASSERT(L_CNUM (cnum), GEN_LINE_STATUS_CNUM);
    return dump_one(cnum, fp, units);
}

/* gen__line_set_args
 *     Sets the named fields from typed values and marks them given. Stops at
 *     the first refused argument: later arguments are not looked at. */
int gen__line_set_args(int cnum, gen_line_arg_struc *args, int num_args, int units)
{
    GEN_ASSERT(L_PTR (args) && num_args >= 0, GEN_LINE_STATUS_ARG);
    GEN_ASSERT(L_CNUM (cnum), GEN_LINE_STATUS_CNUM);
    int group = comms[cnum].group;
    int resolved;
    // Units are resolved once for the whole call, so every argument is read in the same units.
    GEN_RAISE(gen__line_units(group, units, &resolved));
    for (int a = 0; a < num_args; a++) {
        gen_line_comm_struc *c = &comms[cnum];
        int index;
        int status = gen__line_field_find(args[a].name, c, &index);
        if (status != E_OK)
            return status;
        gen_line_field_struc *f = &c->fields[index];
        GEN_ASSERT(L_TYPE (f->type), GEN_LINE_STATUS_ARG);
        // The argument's typed value goes through the set handler, with the same range, length,
        // character and check-routine tests as parsed text.
        status = handlers[ftype(f)].set(f, args[a].val, resolved, group);
        if (status != E_OK) {
            gen__log_report("INTERNAL", GEN_NLS_KEY("Illegal default for command %s field %s\n"), c->name, f->name);
            return status;
        }
        // The given mark is set only after a value is accepted. Fields set by earlier arguments
        // stay changed when a later argument is refused.
        f->type |= GEN_LINE_GIVEN;
    }
    return E_OK;
}

/* gen__line_get_args
 *     Writes the named fields' values to the out-addresses of the arguments
 *     (a text is a new copy the caller frees). On failure the texts fetched so
 *     far are freed and their variables cleared. */
int gen__line_get_args(int cnum, gen_line_arg_struc *args, int num_args, int units)
{
    GEN_ASSERT(L_PTR (args) && num_args >= 0, GEN_LINE_STATUS_ARG);
    GEN_ASSERT(L_CNUM (cnum), GEN_LINE_STATUS_CNUM);
    gen_line_comm_struc *c = &comms[cnum];
    int resolved;
    GEN_RAISE(gen__line_units(c->group, units, &resolved));
    int status = E_OK;
    int a = 0;
    for (; a < num_args; a++) {
        int index;
        status = gen__line_field_find(args[a].name, c, &index);
        if (status != E_OK)
            break;
        gen_line_field_struc *f = &c->fields[index];
        // Each argument's val.p is the address to write to. It must be non-null.
        if (!L_PTR (args[a].val.p)) {
            GEN_CHECK(L_PTR (args[a].val.p));
            status = GEN_LINE_STATUS_ARG;
            break;
        }
        gen_line_value v;
        status = handlers[ftype(f)].get(f, resolved, c->group, &v);
        if (status != E_OK)
            break;
        // What is written depends on the field type: a double for real fields, a char pointer for
        // text, an unsigned mask for multiple options, and an int for every other type.
        switch (ftype(f)) {
        case GEN_LINE_REAL:
        case GEN_LINE_REAL_DIST:
            *(double *)args[a].val.p = v.d;
            break;
        case GEN_LINE_TEXT:
            *(char **)args[a].val.p = v.s;
            break;
        case GEN_LINE_OPTIONS:
            *(unsigned int *)args[a].val.p = v.mask;
            break;
        default:
            *(int *)args[a].val.p = v.i;
            break;
        }
    }
    if (status == E_OK)
        return E_OK;
    // Only the arguments before the failing one were written. Each is looked up again to learn
    // whether it received a heap text, which is then freed and cleared.
    for (int k = 0; k < a; k++) {
        int index;
        if (gen__line_field_find(args[k].name, c, &index) == E_OK && ftype(&c->fields[index]) == GEN_LINE_TEXT) {
            char **pp = (char **)args[k].val.p;
            free_text(*pp);
            *pp = nullptr;
        }
    }
    GEN_TRACE();
    return status;
}

// Parses every field's default text with units 0 (inch). This does not touch the fields' given
// marks.
static int defaults_one(int cnum)
{
    gen_line_comm_struc *c = &comms[cnum];
    for (int i = 0; i < c->num_fields; i++) {
        gen_line_field_struc *f = &c->fields[i];
        int status = gen__line_parse_value(f, f->def, 0, c->group);
        if (status != E_OK) {
            gen__log_report("INTERNAL", GEN_NLS_KEY("Illegal default for command %s field %s\n"), c->name, f->name);
            return status;
        }
    }
    return E_OK;
}

/* gen__line_set_defaults
 *     Sets every field of a command (-1: of every command) from its default. */
int gen__line_set_defaults(int cnum)
{
    // -1 resets each used row, stopping at the first refused default.
    if (cnum == -1) {
        for (int i = 0; i < num_comms; i++)
            if (comms[i].name) {
                int status = defaults_one(i);
                if (status != E_OK)
                    return status;
            }
        return E_OK;
    }
    GEN_ASSERT(L_CNUM (cnum), GEN_LINE_STATUS_CNUM);
    return defaults_one(cnum);
}

/* gen__line_fields_mark
 *     Sets or clears the given mark of every field of a command. */
int gen__line_fields_mark(int cnum, int flag)
{
    GEN_ASSERT(L_CNUM (cnum), GEN_LINE_STATUS_CNUM);
    gen_line_comm_struc *c = &comms[cnum];
    for (int i = 0; i < c->num_fields; i++) {
        // Any nonzero flag sets the mark, and 0 clears it.
        if (flag)
            c->fields[i].type |= GEN_LINE_GIVEN;
        else
            c->fields[i].type &= ~GEN_LINE_GIVEN;
    }
    return E_OK;
}

/* gen__line_field_given
 *     Whether the named field carries the given mark. */
int gen__line_field_given(int cnum, const char *field_name, int *given)
{
    GEN_ASSERT(L_CNUM (cnum) && L_PTR (given), GEN_LINE_STATUS_CNUM);
    int index;
    int status = gen__line_field_find(field_name, &comms[cnum], &index);
    // An unknown field name returns the lookup's status after it has been reported.
    GEN_ASSERT(status == E_OK, status);
    *given = (comms[cnum].fields[index].type & GEN_LINE_GIVEN) ? 1 : 0;
    return E_OK;
}

/* gen__line_units_changed
 *     Converts the text fields of a group that carry a conversion routine. */
int gen__line_units_changed(int group, int units)
{
    // Numeric distance values are already stored in inches, so a change of units needs no
    // conversion for them. Only text fields with a conversion routine are rewritten.
    for (int i = 0; i < num_comms; i++) {
        if (!comms[i].name || comms[i].group != group)
            continue;
        for (int k = 0; k < comms[i].num_fields; k++) {
            gen_line_field_struc *f = &comms[i].fields[k];
            if (ftype(f) != GEN_LINE_TEXT || !f->conv_rtn)
                continue;
            char *new_text = nullptr;
            // The routine gets the current text (empty when unset) and the new units, and returns
            // a new text.
            GEN_RAISE(f->conv_rtn(f->val.s ? f->val.s : "", units, &new_text));
            gen_line_value v;
            v.s = new_text;
            // The converted text passes through text_set's checks. Because text_set keeps its own
            // copy, the routine's text is freed either way.
            int status = text_set(f, v, units, group);
            free_text(new_text);
            GEN_RAISE(status);
        }
    }
    return E_OK;
}

/* gen__line_group
 *     Sets (mode 0) or gives (mode 1) the current command group. */
int gen__line_group(int mode, int *group)
{
    GEN_ASSERT(L_PTR (group), GEN_LINE_STATUS_ARG);
    // Mode 0 sets the group. Any other mode reads it back.
    if (mode == 0)
        cur_group = *group;
    else
        *group = cur_group;
    return E_OK;
}

/* gen__line_units
 *     Resolves a units value for a group: -1 asks the group's units routine
 *     (0 without a group or a routine). */
int gen__line_units(int group, int units, int *resolved)
{
    GEN_ASSERT(L_PTR (resolved), GEN_LINE_STATUS_ARG);
    // Any value other than -1 is taken as it is, with no check.
    if (units != -1) {
        *resolved = units;
        return E_OK;
    }
    *resolved = 0;
    gen_line_units_rtn rtn = gen__line_units_rtn();
    if (group == GEN_LINE_GROUP_NULL || !rtn)
        return E_OK;
    int is_set = 0, u = 0;
    GEN_RAISE(rtn(group, &is_set, &u));
    // When the routine leaves is_set at 0, the result stays 0, meaning inch.
    if (is_set)
        *resolved = u;
    return E_OK;
}

/* gen__line_enable_all
 *     Asks the privilege query again for every registered command. */
int gen__line_enable_all(void)
{
    // Each used row is asked again. On a failure the loop stops, and rows already updated keep
    // their new state.
    for (int i = 0; i < num_comms; i++) {
        if (!comms[i].name)
            continue;
        unsigned char enable = 0;
        GEN_RAISE(gen__priv_comm2enable(comms[i].name, comms[i].group, &enable));
        comms[i].enabled = enable ? 1 : 0;
    }
    return E_OK;
}
