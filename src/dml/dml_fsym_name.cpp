/* dml_fsym_name.cpp
 *     Names of derived symbols (resized, rotated, mirrored, stretched): the
 *     grammar that makes them, the parsers that take them apart, and the base
 *     of a derived symbol from the entity store's dependency record. */
#include "dml.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#define FSYM_MAX_DERIVED 63          /* longest derived name made here */
#define FSYM_MICRON_TO_MIL 0.03937007874015748
#define FSYM_MAX_NUMBERING 2147483646

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

/* A floating number by the formatted-input rules: white space, sign, digits
 * with a point, an exponent. Returns the characters read (0: no number). */
int scan_num(const char *p, double *v)
{
    const char *q = p;
    while (is_space(*q))
        q++;
    bool neg = false;
    if (*q == '+' || *q == '-') {
        neg = *q == '-';
        q++;
    }
    const char *digits = q;
    while (is_digit(*q))
        q++;
    bool any = q > digits;
    if (*q == '.') {
        q++;
        const char *f = q;
        while (is_digit(*q))
            q++;
        any = any || q > f;
    }
    if (!any)
        return 0;
    if (*q == 'e' || *q == 'E') {
        const char *e = q + 1;
        if (*e == '+' || *e == '-')
            e++;
        if (is_digit(*e)) {
            while (is_digit(*e))
                e++;
            q = e;
        }
    }
    double x = 0;
    auto r = std::from_chars(digits, q, x, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        x = HUGE_VAL;
    else if (r.ec != std::errc() || r.ptr != q)
        return 0;
    *v = neg ? -x : x;
    return (int)(q - p);
}

/* A decimal integer: optional sign and digits; 0 when there are none. */
long long scan_long(const char *p, int *len_p)
{
    const char *q = p;
    bool neg = false;
    if (*q == '+' || *q == '-') {
        neg = *q == '-';
        q++;
    }
    const char *digits = q;
    long long x = 0;
    while (is_digit(*q)) {
        if (x < 100000000000LL)
            x = x * 10 + (*q - '0');
        q++;
    }
    if (q == digits) {
        *len_p = 0;
        return 0;
    }
    *len_p = (int)(q - p);
    return neg ? -x : x;
}

double round_away(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5);
}

int32_t mils_to_units(double mils)
{
    double u = round_away(mils * DML_UNITS_PER_MIL);
    if (u > INT32_MAX)
        return INT32_MAX;
    if (u < INT32_MIN)
        return INT32_MIN;
    return (int32_t)u;
}

/* "%.1lf", "%g" and "%d" without the locale. */
std::string fmt_fixed1(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, v, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

std::string fmt_g(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

bool has_prefix(const char *s, const char *prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

const char *find_last(const char *s, const char *what)
{
    const char *last = nullptr;
    for (const char *p = std::strstr(s, what); p; p = std::strstr(p + 1, what))
        last = p;
    return last;
}

void put_name(char *dst, const std::string &src)
{
    if (dst)
        gen__str_cpy(dst, src.c_str(), LEN_NAME);
}

} // namespace

/* dml__fsym_num_parse
 *     The number at the start of a text of a derived name (what follows is
 *     ignored, no number reads 0). *ok_p is 1 for a value beyond 1e-6 in
 *     magnitude, and for zero only when the text is "0", "0." or "0.0". */
int dml__fsym_num_parse(const char *text, double *value_p, int *ok_p)
{
    GEN_ASSERT(L_PTR (text) && L_PTR (value_p) && L_PTR (ok_p), DML_FSYM_STATUS_ARG);
    double v = 0;
    if (scan_num(text, &v) == 0)
        v = 0;
    *value_p = v;
    if (std::fabs(v) > 1e-6)
        *ok_p = 1;
    else
        *ok_p = std::strcmp(text, "0") == 0 || std::strcmp(text, "0.") == 0 || std::strcmp(text, "0.0") == 0;
    return E_OK;
}

/* dml__fsym_replace_last
 *     Overwrites the last occurrence of in1 in a text with in2 of the same
 *     length; 43001 when the lengths differ. */
int dml__fsym_replace_last(char *text, const char *in1, const char *in2)
{
    GEN_ASSERT(L_PTR (text) && L_PTR (in1) && L_PTR (in2), DML_FSYM_STATUS_ARG);
    size_t in_len = STRLEN(in1);
    GEN_ASSERT(STRLEN(in2) == in_len, DML_FSYM_STATUS_ARG);
    if (in_len == 0)
        return E_OK;
    char *last = const_cast<char *>(find_last(text, in1));
    if (last)
        std::memcpy(last, in2, in_len);
    return E_OK;
}

/* dml__fsym_vst_encode
 *     The base part of a stretched name: "construct" at the start becomes
 *     "cnstrct", then the last "_inc_" becomes "_enl_" (in place). */
int dml__fsym_vst_encode(char *name)
{
    GEN_ASSERT(L_PTR (name), DML_FSYM_STATUS_ARG);
    if (has_prefix(name, "construct"))
        std::memmove(name + 7, name + 9, std::strlen(name + 9) + 1), std::memcpy(name, "cnstrct", 7);
    GEN_RAISE(dml__fsym_replace_last(name, "_inc_", "_enl_"));
    return E_OK;
}

/* dml__fsym_vst_decode
 *     Undoes dml__fsym_vst_encode in place ("cnstrct" only when the name holds
 *     no "_vst_"); name holds LEN_NAME + 1 characters. */
int dml__fsym_vst_decode(char *name)
{
    GEN_ASSERT(L_PTR (name), DML_FSYM_STATUS_ARG);
    size_t len = std::strlen(name);
    if (has_prefix(name, "cnstrct") && !std::strstr(name, "_vst_") && len + 2 <= LEN_NAME) {
        std::memmove(name + 9, name + 7, len - 7 + 1);
        std::memcpy(name, "construct", 9);
    }
    GEN_RAISE(dml__fsym_replace_last(name, "_enl_", "_inc_"));
    return E_OK;
}

/* dml__fsym_inc_format
 *     name_p = base name, "..inc.." and the size offset in mils (microns for
 *     units 1, the size first rounded to a multiple of 4 units), trailing
 *     zeros cut. name_p holds LEN_NAME + 1; a longer name gives 43001. */
int dml__fsym_inc_format(char *name_p, int units, const char *base_name, int resize)
{
    GEN_ASSERT(L_PTR (name_p) && L_PTR (base_name), DML_FSYM_STATUS_ARG);
    if (units == 1)
        resize = (int)round_away(round_away(resize * 0.25) * 4);
    char num[64];
    GEN_RAISE(dml__data_dval2str((double)resize, units, 1, 1, num));
    std::string out = std::string(base_name) + "..inc.." + num;
    size_t size = out.size();
    GEN_ASSERT(size <= LEN_NAME, DML_FSYM_STATUS_ARG);
    put_name(name_p, out);
    return E_OK;
}

int dml__fsym_inc_format2(char *name_p, int units, const char *base_name, int resize)
{
    GEN_RAISE(dml__fsym_inc_format(name_p, units, base_name, resize));
    return E_OK;
}

/* dml__fsym_inc_parse
 *     Splits a "..inc.." name: a number that ends the name and is not zero
 *     gives the base (before the first "..inc..") and *resize_p in units;
 *     otherwise the base is the whole name and *resize_p 0. */
int dml__fsym_inc_parse(const char *name, int units, char *base_name_p, int *resize_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (base_name_p) && L_PTR (resize_p), DML_FSYM_STATUS_ARG);
    *resize_p = 0;
    const char *inc = std::strstr(name, "..inc..");
    double v = 0;
    int n = inc ? scan_num(inc + 7, &v) : 0;
    if (n == 0 || inc[7 + n] != '\0' || v == 0) {
        gen__str_cpy(base_name_p, name, LEN_NAME);
        return E_OK;
    }
    gen__str_cpy(base_name_p, std::string(name, inc).c_str(), LEN_NAME);
    *resize_p = mils_to_units(units == 1 ? v * FSYM_MICRON_TO_MIL : v);
    return E_OK;
}

/* dml__fsym_vst_parse
 *     Takes a stretched name (base, "_vst_", x, "_", y [, "_", angle]) apart:
 *     *ok_p 1 when it is one. The base, the name less its angle, x and y in
 *     units and the angle in degrees go to the outputs that are given. */
int dml__fsym_vst_parse(const char *name, int *ok_p, char *base_p, char *name_less_angle_p, int *x_p, int *y_p,
                        double *angle_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (ok_p), DML_FSYM_STATUS_ARG);
    *ok_p = 0;
    const char *vst = find_last(name, "_vst_");
    if (!vst)
        return E_OK;
    const char *xs = vst + 5;
    if (std::strstr(xs, "_inc_") || std::strstr(xs, "_enl_"))
        return E_OK;
    const char *xe = std::strchr(xs, '_');
    if (!xe || xe == xs || xe - xs > 8 || xe[1] == '\0')
        return E_OK;
    const char *ys = xe + 1;
    const char *ye = std::strchr(ys, '_');
    if (!ye)
        ye = ys + std::strlen(ys);
    if (ye == ys || ye - ys > 8)
        return E_OK;
    const char *as = (*ye == '_' && ye[1] != '\0') ? ye + 1 : nullptr;
    double angle = 0;
    int ok = 0;
    if (as) {
        GEN_RAISE(dml__fsym_num_parse(as, &angle, &ok));
        if (!ok || angle < 0)
            return E_OK;
    }
    std::string xt(xs, xe), yt(ys, ye);
    double x = 0, y = 0;
    GEN_RAISE(dml__fsym_num_parse(xt.c_str(), &x, &ok));
    if (!ok)
        return E_OK;
    GEN_RAISE(dml__fsym_num_parse(yt.c_str(), &y, &ok));
    if (!ok)
        return E_OK;
    if (base_p)
        put_name(base_p, std::string(name, vst));
    if (name_less_angle_p)
        put_name(name_less_angle_p, as ? std::string(name, ye) : std::string(name));
    if (x_p)
        *x_p = mils_to_units(x);
    if (y_p)
        *y_p = mils_to_units(y);
    if (angle_p)
        *angle_p = angle;
    *ok_p = 1;
    return E_OK;
}

/* dml__fsym_name_parse
 *     The parts of a derived name: *ok_p, the base, the size offset in units,
 *     the rotation in degrees and whether the base is a standard name. */
int dml__fsym_name_parse(const char *name, int *ok_p, char *base, int *offset_p, double *rotation_p, int *is_std_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (ok_p) && L_PTR (base) && L_PTR (offset_p) && L_PTR (rotation_p) &&
                   L_PTR (is_std_p),
               DML_FSYM_STATUS_ARG);
    *ok_p = 0;
    base[0] = '\0';
    *offset_p = 0;
    *rotation_p = 0;
    *is_std_p = 0;

    int vst_ok = 0;
    double angle = 0;
    GEN_RAISE(dml__fsym_vst_parse(name, &vst_ok, nullptr, base, nullptr, nullptr, &angle));
    if (vst_ok) {
        *ok_p = 1;
        *rotation_p = angle;
        return E_OK;
    }
    base[0] = '\0';

    bool construct = has_prefix(name, "construct");
    const char *num_end = nullptr; /* end of the number of "construct+N" */
    if (!construct) {
        char yes = 0;
        char dup[LEN_NAME + 1];
        double rot = 0;
        GEN_RAISE(dml__fsymlib_is_std_rot_name(name, &yes, dup, &rot));
        if (yes) {
            *ok_p = 1;
            *is_std_p = 1;
            gen__str_cpy(base, dup, LEN_NAME);
            *rotation_p = rot;
            return E_OK;
        }
    } else if (!std::strstr(name, "_vst_")) {
        const char *plus = std::strstr(name, "construct+");
        if (plus) {
            const char *first_plus = std::strchr(name, '+');
            int len = 0;
            scan_long(first_plus + 1, &len);
            if (first_plus[1] == '\0' || len == 0)
                return E_OK;
            num_end = first_plus + 1 + len;
        }
    }

    const char *inc = std::strstr(name, "_inc_");
    if (inc) {
        if (construct && num_end && inc != num_end)
            return E_OK;
        gen__str_cpy(base, std::string(name, inc).c_str(), LEN_NAME);
        double off = 0;
        int n = scan_num(inc + 5, &off);
        if (n == 0)
            return E_OK;
        *offset_p = mils_to_units(off);
        const char *rest = inc + 5 + n;
        for (const char *u = std::strchr(rest, '_'); u; u = std::strchr(u + 1, '_')) {
            if (is_digit(u[1])) {
                double rot = 0;
                scan_num(u + 1, &rot);
                *rotation_p = rot;
                break;
            }
        }
    } else {
        gen__str_cpy(base, name, LEN_NAME);
        if (construct) {
            const char *last = nullptr;
            for (const char *u = std::strchr(name, '_'); u; u = std::strchr(u + 1, '_'))
                if (is_digit(u[1]))
                    last = u;
            if (last) {
                double rot = 0;
                scan_num(last + 1, &rot);
                *rotation_p = rot;
                gen__str_cpy(base, std::string(name, last).c_str(), LEN_NAME);
            }
        }
    }
    if (std::strstr(name, "..inc.."))
        return E_OK;
    *ok_p = 1;
    return E_OK;
}

/* dml__fsym_rot_parse
 *     The rotation suffix after the last "_": a number, a number and "m", or
 *     "m" alone. *rotated_p says whether there is one; base_p (may be absent)
 *     gets the name less the suffix. */
int dml__fsym_rot_parse(const char *name, int *rotated_p, char *base_p, double *rotation_p, int *mirror_p)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (rotated_p), DML_FSYM_STATUS_ARG);
    *rotated_p = 0;
    double rot = 0;
    int mirror = 0;
    const char *u = std::strrchr(name, '_');
    if (!u)
        return E_OK;
    const char *t = u + 1;
    int n = scan_num(t, &rot);
    if (n > 0 && std::isfinite(rot)) {
        if (t[n] == '\0') {
            *rotated_p = 1;
        } else if (t[n] == 'm' && t[n + 1] == '\0') {
            *rotated_p = 1;
            mirror = 1;
        }
    } else if (t[0] == 'm' && t[1] == '\0') {
        *rotated_p = 1;
        mirror = 1;
        rot = 0;
    }
    if (!*rotated_p)
        return E_OK;
    if (rotation_p)
        *rotation_p = rot;
    if (mirror_p)
        *mirror_p = mirror;
    if (base_p)
        put_name(base_p, std::string(name, u));
    return E_OK;
}

/* dml__fsym_rot_split
 *     Splits a name at its last "_" when what follows is a number: base and
 *     rotation; otherwise the base is the whole name and the rotation 0. */
int dml__fsym_rot_split(const char *name, char *base, double *rotation)
{
    GEN_ASSERT(L_PTR (name) && L_PTR (base) && L_PTR (rotation), DML_FSYM_STATUS_ARG);
    gen__str_cpy(base, name, LEN_NAME);
    *rotation = 0;
    const char *u = std::strrchr(name, '_');
    if (!u)
        return E_OK;
    double v = 0;
    int n = scan_num(u + 1, &v);
    if (n == 0 || u[1 + n] != '\0' || is_space(u[1]))
        return E_OK;
    *rotation = v;
    put_name(base, std::string(name, u));
    return E_OK;
}

/* dml__fsym_check_no_offset
 *     0 when a name carries no size offset ("_inc_" or "..inc.."), else
 *     43001. */
int dml__fsym_check_no_offset(const char *name)
{
    GEN_ASSERT(L_PTR (name), DML_FSYM_STATUS_ARG);
    if (std::strstr(name, "_inc_") || std::strstr(name, "..inc..")) {
        GEN_TRACE();
        return DML_FSYM_STATUS_ARG;
    }
    return E_OK;
}

/* dml__fsym_unique_name
 *     base_name and suffix as one name of at most 63 characters (*full_p 1),
 *     or, when that is longer, the trunk of the base numbered "+n" with the
 *     first n the job has no symbol of (*full_p 0, with a warning).
 * Fills name_p (LEN_NAME + 1); returns 0, 43001, or 43011 when even the
 * shortened name is too long. */
int dml__fsym_unique_name(const char *base_name, const char *suffix, int job, char *name_p, int *full_p)
{
    GEN_ASSERT(L_PTR (base_name) && L_PTR (suffix) && L_PTR (name_p) && L_PTR (full_p), DML_FSYM_STATUS_ARG);
    char base[LEN_NAME + 1];
    gen__str_cpy(base, base_name, LEN_NAME);
    if (has_prefix(suffix, "_vst_"))
        GEN_RAISE(dml__fsym_vst_encode(base));
    std::string full = std::string(base) + suffix;
    if (full.size() <= FSYM_MAX_DERIVED) {
        put_name(name_p, full);
        *full_p = 1;
        return E_OK;
    }
    *full_p = 0;
    size_t cut = std::strlen(base);
    for (const char *mark : {"_vst_", "_inc_", "_enl_"}) {
        const char *p = std::strstr(base, mark);
        if (p && (size_t)(p - base) < cut)
            cut = (size_t)(p - base);
    }
    std::string trunk(base, cut);
    GEN_ASSERT(trunk.size() <= FSYM_MAX_DERIVED, DML_FSYM_STATUS_LONG);
    long long start = 1;
    size_t plus = trunk.size() >= 3 ? trunk.find_last_of('+', trunk.size() - 2) : std::string::npos;
    if (plus != std::string::npos && plus >= 1) {
        int len = 0;
        long long v = scan_long(trunk.c_str() + plus + 1, &len);
        start = v + 1;
        if (v > 0)
            trunk.erase(plus);
    }
    if (start < 1)
        start = 1;
    std::string shortened;
    for (long long n = start;; n++) {
        GEN_ASSERT(n <= FSYM_MAX_NUMBERING, DML_FSYM_STATUS_ARG);
        shortened = trunk + "+" + std::to_string(n);
        if (shortened.size() > LEN_NAME)
            break;
        int32_t exists = 0;
        GEN_RAISE(dml__fsym_exists(job, shortened.c_str(), 0, &exists, nullptr));
        if (!exists)
            break;
    }
    if (shortened.size() > FSYM_MAX_DERIVED) {
        gen__log_report("ERROR", "Name %s is longer than %d characters", shortened.c_str(), FSYM_MAX_DERIVED);
        return DML_FSYM_STATUS_LONG;
    }
    gen__log_report("WARNING", " Name %s is too long.\n Name of new special symbol is %s instead of the long name above",
                    full.c_str(), shortened.c_str());
    put_name(name_p, shortened);
    return E_OK;
}

/* dml__fsym_rot_name
 *     The name of a symbol rotated by angle degrees ([0, 360)) and mirrored:
 *     a derived name's base with its offset and the summed rotation, or the
 *     name itself with the rotation suffix. Fills name_p (LEN_NAME + 1);
 *     returns 0, 43001, or a passed status. */
int dml__fsym_rot_name(int sym_type, int sym, double angle, int mirror, char *name_p)
{
    GEN_ASSERT(L_PTR (name_p), DML_FSYM_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(angle, 360), DML_FSYM_STATUS_ARG);
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__fsym_get_name(name, 0, sym_type, sym));
    int ok = 0, offset = 0, is_std = 0;
    double rotation = 0;
    char base[LEN_NAME + 1];
    GEN_RAISE(dml__fsym_name_parse(name, &ok, base, &offset, &rotation, &is_std));
    std::string suffix;
    const char *use = name;
    double rot = angle;
    if (std::strcmp(base, name) != 0) {
        use = base;
        if (offset != 0)
            suffix = "_inc_" + fmt_fixed1(offset / (double)DML_UNITS_PER_MIL);
        rot = mat__trans_angle_norm(rotation + angle);
    }
    if (std::fabs(rot) >= 1e-6) {
        suffix += rot == (double)(int)rot ? "_" + std::to_string((int)rot) : "_" + fmt_fixed1(rot);
        if (mirror)
            suffix += "m";
    } else if (mirror) {
        suffix += "_m";
    }
    if (suffix.empty()) {
        put_name(name_p, use);
        return E_OK;
    }
    if (sym_type == DML_F_SYM_SPECIAL && IS_LYR(sym)) {
        int full = 0;
        GEN_RAISE(dml__fsym_unique_name(use, suffix.c_str(), sym, name_p, &full));
        return E_OK;
    }
    put_name(name_p, std::string(use) + suffix);
    return E_OK;
}

/* dml__fsym_inc_name
 *     The name of a base symbol of the job resized by *offset_p units (the
 *     offset rounded to 0.001 mil and written back) and rotated. When the
 *     base does not exist *base_sym_p is NULL_DID and nothing else is set;
 *     otherwise it is the base's layer. */
int dml__fsym_inc_name(int id, const char *base_name, int *offset_p, double rotation, int *base_sym_p,
                       char *new_name)
{
    GEN_ASSERT(L_PTR (base_name) && L_PTR (offset_p) && L_PTR (base_sym_p) && L_PTR (new_name),
               DML_FSYM_STATUS_ARG);
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_exists(id, base_name, 2, &exists, &lyrid));
    if (!exists) {
        *base_sym_p = NULL_DID;
        return E_OK;
    }
    *base_sym_p = lyrid;
    if (*offset_p != 0) {
        double n = round_away(*offset_p * 1000.0 / DML_UNITS_PER_MIL);
        *offset_p = (int)round_away(n * DML_UNITS_PER_MIL / 1000.0);
        GEN_RAISE(dml__fsym_inc_format(new_name, 0, base_name, *offset_p));
    } else {
        gen__str_cpy(new_name, base_name, LEN_NAME);
    }
    if (rotation != 0) {
        std::string s = std::string(new_name) + "_" + fmt_g(rotation);
        put_name(new_name, s);
    }
    return E_OK;
}

/* dml__fsym_base
 *     The base of a derived special symbol from its dependency record: the
 *     base's name (with units), the base's layer for a special base that is
 *     not standard (else sym), the offset and the rotation. Every output may
 *     be absent; a symbol without a record is its own base. */
int dml__fsym_base(int sym, int units, char *base_name, int *has_base_p, int *offset_p, double *rotation_p,
                   int *base_sym_p)
{
    GEN_ASSERT(IS_FSYM (sym), DML_FSYM_STATUS_ARG);
    if (base_sym_p)
        *base_sym_p = sym;
    if (offset_p)
        *offset_p = 0;
    if (rotation_p)
        *rotation_p = 0;
    if (has_base_p)
        *has_base_p = 0;
    if (base_name)
        base_name[0] = '\0';
    int symid = ENT_PARENT(sym);
    bool is_dep = false;
    int orig = NULL_DID, orig_type = -1;
    GEN_RAISE(dml__data_dependent_orig(symid, &is_dep, &orig, &orig_type));
    if (!is_dep)
        return E_OK;
    if (has_base_p)
        *has_base_p = 1;
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__fsym_get_name(name, units, orig_type, orig));
    if (base_name)
        gen__str_cpy(base_name, name, LEN_NAME);
    if (orig_type == DML_F_SYM_SPECIAL) {
        int is_std = 0;
        GEN_RAISE(dml__fsym_is_standard(orig_type, orig, &is_std));
        if (!is_std) {
            int32_t exists = 0;
            int base_sym = NULL_DID;
            GEN_RAISE(dml__fsym_exists(sym, dml_table[orig].name, 0, &exists, &base_sym));
            GEN_ASSERT(exists && (base_sym != NULL_DID), DML_FSYM_STATUS_ARG);
            if (base_sym_p)
                *base_sym_p = base_sym;
        }
    }
    int offset = 0;
    double rotation = 0;
    GEN_RAISE(dml__data_dependent_offset(symid, &offset));
    GEN_RAISE(dml__data_dependent_rotation(symid, &rotation));
    if (offset_p)
        *offset_p = offset;
    if (rotation_p)
        *rotation_p = rotation;
    return E_OK;
}
