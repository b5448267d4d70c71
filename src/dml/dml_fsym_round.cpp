/* dml_fsym_round.cpp
 *     The symbol size precision: the grid that symbol names can express, and
 *     the rounding of computed sizes onto it; the units in which standard
 *     symbol names are read. */
#include "dml.h"

#include <cmath>

static double dml_fsym_precision = 0.001;
static const double dml_fsym_default_precision = 0.001;
static bool dml_fsym_use_default = true;

/* dml__fsym_set_precision
 *     Rounds sizes to val mils until the next reset; 0.0001 < val < 1.0.
 * Returns 0 or 43001. */
int dml__fsym_set_precision(double val)
{
    GEN_ASSERT(val < 1.0 && val > 0.0001, DML_FSYM_STATUS_ARG);
    dml_fsym_precision = val;
    dml_fsym_use_default = false;
    return E_OK;
}

/* dml__fsym_reset_precision
 *     Back to the default grid of the configuration. */
int dml__fsym_reset_precision(void)
{
    dml_fsym_precision = dml_fsym_default_precision;
    dml_fsym_use_default = true;
    return E_OK;
}

/* dml__fsym_units_set
 *     The units of standard symbol names read from now on, and of new
 *     layers: metric for 1, imperial for 0, until the reset. Returns 0. */
int dml__fsym_units_set(int metric)
{
    dml_data_units_override = metric ? 1 : 0;
    return E_OK;
}

/* dml__fsym_units_reset
 *     Back to unset (-1). Returns 0. */
int dml__fsym_units_reset(void)
{
    dml_data_units_override = -1;
    return E_OK;
}

static double dml_fsym_round_half(double v)
{
    return v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5);
}

/* dml__fsym_round_size_ext
 *     A size in units rounded to the symbol precision; whole mils and
 *     negative sizes stay as they are. With metric, the default grid is the
 *     0.001 micron (0.0001 under "edt_sym_hi_prec"). */
int dml__fsym_round_size_ext(int size, int metric)
{
    if (size % DML_UNITS_PER_MIL == 0 || size < 0)
        return size;
    double step;
    if (dml_fsym_use_default) {
        bool hp = dml__data_sym_hi_prec() == 1;
        if (metric)
            step = hp ? 0.04 : 0.4;
        else
            step = hp ? 1.016 : 10.16;
    } else {
        step = dml_fsym_precision * DML_UNITS_PER_MIL;
    }
    double n = dml_fsym_round_half((double)size / step);
    double rounded = dml_fsym_round_half(n * step);
    /* a size near the top of the range stays as it is rather than overflow */
    if (rounded > (double)INT32_MAX)
        return size;
    return (int)rounded;
}

/* dml__fsym_round_size
 *     dml__fsym_round_size_ext on the inch grid. */
int dml__fsym_round_size(int size)
{
    return dml__fsym_round_size_ext(size, 0);
}
