/* dml_data_len.cpp
 *     Lengths shown to the user: units to inch, millimetre, mil and micron
 *     texts, numbers with a fixed count of decimals, and the snap of metric
 *     lengths onto the 0.1 micron grid. */
#include "dml.h"

#include <cmath>
#include <cstdio>
#include <cstring>

static int dml_data_hi_prec = -1;

/* dml__data_cfg_flag
 *     Reads a yes/no configuration parameter: a boolean row arrives as one
 *     byte, a text row counts as on for "yes", "true" or "1".
 * Sets *on_p (false when the parameter is unknown); returns 0 or the reader's status. */
int dml__data_cfg_flag(const char *name, bool *on_p)
{
    union {
        bool b;
        const char *t;
        std::uintptr_t w;
    } v;
    v.w = 0;
    bool found = false;
    GEN_RAISE(gen__cfg_get(name, &v, &found));
    *on_p = false;
    if (!found)
        return E_OK;
    if (v.w > 1000u)
        *on_p = strcasecmp(v.t, "yes") == 0 || strcasecmp(v.t, "true") == 0 || std::strcmp(v.t, "1") == 0;
    else
        *on_p = (v.w & 0xffu) != 0;
    return E_OK;
}

/* dml__data_sym_hi_prec
 *     The switch "edt_sym_hi_prec", read once per process: 1 or 0, or the
 *     status of a failed read. */
int dml__data_sym_hi_prec(void)
{
    if (dml_data_hi_prec != -1)
        return dml_data_hi_prec;
    bool on = false;
    GEN_RAISE(dml__data_cfg_flag("edt_sym_hi_prec", &on));
    dml_data_hi_prec = on ? 1 : 0;
    return dml_data_hi_prec;
}

/* dml__data_sym_hi_prec_reset
 *     Forgets the cached switch so that the next use reads it again (after a
 *     configuration reload). */
int dml__data_sym_hi_prec_reset(void)
{
    dml_data_hi_prec = -1;
    return E_OK;
}

/* dml__data_snap_metric_d
 *     Pulls a floating-point length onto the 40-unit grid when that keeps its
 *     value at 0.001 mil; with units_flag 0 the value is taken 1,000 times
 *     larger for the snap. */
int dml__data_snap_metric_d(double *val_p, int units_flag)
{
    GEN_ASSERT(L_PTR (val_p), DML_DATA_STATUS_ARG);
    double w = std::fabs(*val_p);
    if (units_flag == 0)
        w *= 1000.0;
    double g = 40.0 * std::floor((w + 20.0) * 0.025);
    double v = w;
    if (g != w && std::fabs(g - w) <= 6.0) {
        double a = std::floor(w * 0.09842519685039369 + 0.5) * 0.001;
        double b = std::floor(g * 0.09842519685039369 + 0.5) * 0.001;
        if (std::fabs(a - b) < 0.00001)
            v = g;
    }
    if (units_flag == 0)
        v *= 0.001;
    *val_p = *val_p < 0 ? -v : v;
    return E_OK;
}

/* dml__data_snap_metric
 *     Snaps a length in units in place (truncated back toward zero). */
int dml__data_snap_metric(int32_t *val_p)
{
    GEN_ASSERT(L_PTR (val_p), DML_DATA_STATUS_ARG);
    double d = (double)*val_p;
    dml__data_snap_metric_d(&d, 1);
    *val_p = (int32_t)d;
    return E_OK;
}

/* dml__data_snap_metric_wrap
 *     The same as dml__data_snap_metric. */
int dml__data_snap_metric_wrap(int32_t *val_p)
{
    return dml__data_snap_metric(val_p);
}

/* dml__data_num2str
 *     A number as text with num_digits decimals (at most 8), rounded half
 *     away from zero; trim drops trailing zeros and a trailing point. str
 *     holds at least 64 characters. */
int dml__data_num2str(double x, int num_digits, int trim, char *str)
{
    GEN_ASSERT(L_PTR (str) && num_digits >= 0, DML_DATA_STATUS_ARG);
    if (x == 0) {
        std::strcpy(str, "0");
        return E_OK;
    }
    static const double round_tbl[9] = {0.499999,        0.0499999,        0.00499999,
                                        0.000499999,     0.0000499999,     0.00000499999,
                                        0.000000499999,  0.0000000499999,  0.00000000499999};
    int d = num_digits > 8 ? 8 : num_digits;
    bool neg = x < 0;
    x += neg ? -round_tbl[d] : round_tbl[d];
    double ax = std::fabs(x);
    double i = std::floor(ax);
    double f = ax - i + 0.0000000001;
    if (f >= 1) {
        i += 1;
        f -= 1;
    }
    long long n = (long long)(f * std::pow(10.0, d));
    char digits[32];
    int nlen = std::snprintf(digits, sizeof(digits), "%lld", n);
    char frac[40];
    int pad = d - nlen > 0 ? d - nlen : 0;
    std::memset(frac, '0', pad);
    std::strcpy(frac + pad, digits);
    /* "%.0f" of a whole number does not depend on the locale */
    std::snprintf(str, 64, "%s%.0f.%s", neg ? "-" : "", i, frac);
    if (trim) {
        int len = (int)std::strlen(str);
        while (len > 1 && str[len - 1] == '0')
            str[--len] = '\0';
        if (len > 1 && str[len - 1] == '.')
            str[--len] = '\0';
    }
    return E_OK;
}

/* dml__data_dval2str
 *     A length (or, with units 4 and 5, an area divided by 10,160) as text in
 *     inches or mils (units 0, 4) or millimetres or microns (1, 5). */
int dml__data_dval2str(double val, int units, int small, int trim, char *str)
{
    GEN_ASSERT(L_PTR (str), DML_DATA_STATUS_ARG);
    bool metric = units == 1 || units == 5;
    bool extra = units == 4 || units == 5;
    if (metric)
        dml__data_snap_metric_d(&val, small);
    double x;
    int decimals;
    if (!small) {
        x = val * 0.001 * 0.0000984251968503937;
        decimals = 7;
        if (extra)
            x *= 0.001;
    } else {
        x = val * 0.0000984251968503937;
        int hp = dml__data_sym_hi_prec();
        decimals = hp == 1 ? 4 : 3;
    }
    if (metric) {
        x *= 25.4;
        if (extra)
            x *= 25.4;
    }
    GEN_RAISE(dml__data_num2str(x, decimals, trim, str));
    return E_OK;
}

/* dml__data_val2str
 *     dml__data_dval2str of a 32-bit length. */
int dml__data_val2str(int32_t val, int units, int small, int trim, char *str)
{
    GEN_RAISE(dml__data_dval2str((double)val, units, small, trim, str));
    return E_OK;
}

/* dml__data_inchmm2str
 *     A length in inches (millimetres with inchmm_flag) as a trimmed text. */
int dml__data_inchmm2str(int inchmm_flag, const double *val_p, char *str)
{
    const char *str_val = str;
    GEN_ASSERT(L_PTR (str_val), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (val_p), DML_DATA_STATUS_ARG);
    double v = (inchmm_flag ? *val_p / 25.4 : *val_p) * 1000.0 * 10160.0;
    double u = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    GEN_RAISE(dml__data_dval2str(u, inchmm_flag, 0, 1, str));
    return E_OK;
}

/* dml__data_milmicron2str
 *     A length in mils (microns with metric_flag) as a trimmed text. */
int dml__data_milmicron2str(int metric_flag, const double *val_p, char *str)
{
    const char *str_val = str;
    GEN_ASSERT(L_PTR (str_val), DML_DATA_STATUS_ARG);
    GEN_ASSERT(L_PTR (val_p), DML_DATA_STATUS_ARG);
    double v = *val_p * 10160.0;
    double u = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    GEN_RAISE(dml__data_dval2str(u, metric_flag, 1, 1, str));
    return E_OK;
}
