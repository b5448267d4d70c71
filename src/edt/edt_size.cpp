/* edt_size.cpp
 *     Sizes between world units and an editor's display: inch or millimetre,
 *     mil or micron (the metric scales with the metric flag in a millimetre
 *     editor); never relative to the graphic origin. */
#include "edt.h"

#include <cmath>
#include <cstdio>

// The per-unit factors are reciprocals of the factors size_from is given below: MIL_PER_UNIT times
// 10160 is 1, and INCH_PER_UNIT times 1000 × 10160 is 1. INCH_PER_MM undoes the 25.4 that size_to
// applies.
#define INCH_PER_UNIT (0.001 * 0.0000984251968503937)
#define MIL_PER_UNIT 0.0000984251968503937
#define INCH_PER_MM 0.03937007874015748

// Metric output needs both the caller's unit_flag and an editor whose units are 1. Without the
// flag, a millimetre editor still gets inch or mil.
static bool metric(const edt_struc *edt, int unit_flag)
{
    return unit_flag && edt->units == 1;
}

// Rounds halves away from zero: 2.5 gives 3, and -2.5 gives -3, not -2.
static double round_away(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

static int size_to(const edt_struc *edt, int size, int unit_flag, double per_unit, double *out)
{
    // The cast to long long keeps abs defined for the most negative int.
    if (std::abs((long long)size) > DML_MAX_COORD) {
        GEN_TRACE();
        return EDT_SIZE_STATUS_RANGE;
    }
    // Example: 10160 units with MIL_PER_UNIT gives 1.0 mil, and with the metric flag in a
    // millimetre editor it gives 25.4.
    double v = size * per_unit;
    if (metric(edt, unit_flag))
        v *= 25.4;
    *out = v;
    return E_OK;
}

/* The world size is stored before the range test. */
static int size_from(const edt_struc *edt, double v, int unit_flag, double units_per, int *p)
{
    if (metric(edt, unit_flag))
        v *= INCH_PER_MM;
    double c = round_away(v * units_per);
    *p = std::fabs(c) < 2147483647.0 ? (int)c : (c < 0 ? -2147483647 : 2147483647);
    if (std::fabs(c) > DML_MAX_COORD) {
        GEN_TRACE();
        return EDT_SIZE_STATUS_RANGE;
    }
    return E_OK;
}

static int read_number(const char *s, double *d)
{
    // sscanf reads only a leading number, so "12abc" gives 12, while an empty or non-numeric text
    // gives the range status.
    if (std::sscanf(s, "%lf", d) != 1) {
        GEN_TRACE();
        return EDT_SIZE_STATUS_RANGE;
    }
    return E_OK;
}

int edt__size_to_inchmm(int edt_num, int size, int unit_flag, double *inchmm)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (inchmm), EDT_SIZE_STATUS_ARG);
    GEN_RAISE(size_to(edt, size, unit_flag, INCH_PER_UNIT, inchmm));
    return E_OK;
}

int edt__size_to_milmicron(int edt_num, int size, int unit_flag, double *milmicron)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (milmicron), EDT_SIZE_STATUS_ARG);
    GEN_RAISE(size_to(edt, size, unit_flag, MIL_PER_UNIT, milmicron));
    return E_OK;
}

int edt__size_from_inchmm(int edt_num, double inchmm, int unit_flag, int *p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (p), EDT_SIZE_STATUS_ARG);
    // Example: 0.001 inch gives 0.001 × 10160000 = 10160 units, the same as 1 mil through
    // edt__size_from_milmicron.
    GEN_RAISE(size_from(edt, inchmm, unit_flag, 1000.0 * 10160.0, p));
    return E_OK;
}

int edt__size_from_milmicron(int edt_num, double milmicron, int unit_flag, int *p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (p), EDT_SIZE_STATUS_ARG);
    GEN_RAISE(size_from(edt, milmicron, unit_flag, 10160.0, p));
    return E_OK;
}

/* Size texts: the length formatter in inch or mm (small 0) or mil or micron (small 1). */
static int size_text(const edt_struc *edt, int size, int unit_flag, int small, char *s)
{
    if (std::abs((long long)size) > DML_MAX_COORD) {
        GEN_TRACE();
        return EDT_SIZE_STATUS_RANGE;
    }
    // Only the metric choice and the small flag reach the formatter; the size is passed unscaled.
    GEN_RAISE(dml__data_val2str(size, metric(edt, unit_flag) ? 1 : 0, small, 0, s));
    return E_OK;
}

int edt__size_to_s_inchmm(int edt_num, int size, int unit_flag, char *s_inchmm)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (s_inchmm), EDT_SIZE_STATUS_ARG);
    GEN_RAISE(size_text(edt, size, unit_flag, 0, s_inchmm));
    return E_OK;
}

int edt__size_to_s_milmicron(int edt_num, int size, int unit_flag, char *s_milmicron)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (s_milmicron), EDT_SIZE_STATUS_ARG);
    GEN_RAISE(size_text(edt, size, unit_flag, 1, s_milmicron));
    return E_OK;
}

int edt__size_from_s_inchmm(int edt_num, const char *s_inchmm, int unit_flag, int *p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (s_inchmm) && L_PTR (p), EDT_SIZE_STATUS_ARG);
    double d = 0;
    // A failed parse leaves *p untouched; a parsed value goes through the numeric conversion,
    // which checks the editor again.
    GEN_RAISE(read_number(s_inchmm, &d));
    GEN_RAISE(edt__size_from_inchmm(edt_num, d, unit_flag, p));
    return E_OK;
}

int edt__size_from_s_milmicron(int edt_num, const char *s_milmicron, int unit_flag, int *p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (s_milmicron) && L_PTR (p), EDT_SIZE_STATUS_ARG);
    double d = 0;
    GEN_RAISE(read_number(s_milmicron, &d));
    GEN_RAISE(edt__size_from_milmicron(edt_num, d, unit_flag, p));
    return E_OK;
}
