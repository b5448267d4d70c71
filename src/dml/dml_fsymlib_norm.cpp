/* dml_fsymlib_norm.cpp
 *     The normaliser of standard symbol records: sizes rounded to the symbol
 *     precision and written back, then the family's bounds and relations
 *     checked; two near misses are repaired. */
#include "dml.h"

#include <cmath>
#include <cstring>

namespace {

/* The words of each family that hold sizes (rounded and bounded). */
struct size_words {
    int num;
    int words[5];
};

const size_words family_sizes[32] = {
    {1, {0}},             /* ROUND */
    {1, {0}},             /* SQUARE */
    {2, {0, 1}},          /* RECT */
    {3, {0, 1, 2}},       /* RECT_R */
    {3, {0, 1, 2}},       /* RECT_C */
    {2, {0, 1}},          /* OVAL */
    {2, {0, 1}},          /* DIAMOND */
    {3, {0, 1, 2}},       /* OCTAGON */
    {2, {0, 1}},          /* DONUT_R */
    {2, {0, 1}},          /* DONUT_S */
    {2, {0, 1}},          /* DONUT_SR */
    {3, {0, 1, 2}},       /* DONUT_RS */
    {3, {0, 1, 2}},       /* DONUT_RC */
    {4, {0, 1, 2, 3}},    /* DONUT_RRC */
    {3, {0, 1, 2}},       /* DONUT_O */
    {3, {0, 1, 2}},       /* HEXAGON_L */
    {3, {0, 1, 2}},       /* HEXAGON_S */
    {1, {0}},             /* BFR */
    {1, {0}},             /* BFS */
    {2, {0, 1}},          /* TRIANGLE */
    {2, {0, 1}},          /* OVAL_H */
    {3, {0, 1, 4}},       /* THERMAL_R */
    {3, {0, 1, 4}},       /* THERMAL_S */
    {3, {0, 1, 4}},       /* THERMAL_SR */
    {4, {0, 1, 4, 5}},    /* THERMAL_RC */
    {4, {0, 1, 2, 9}},    /* THERMAL_RS */
    {5, {0, 1, 2, 9, 10}}, /* THERMAL_RRC */
    {4, {0, 1, 4, 5}},    /* THERMAL_O */
    {2, {0, 1}},          /* ELLIPSE */
    {4, {0, 1, 3, 4}},    /* MORIE */
    {3, {0, 2, 3}},       /* HOLE */
    {0, {0}},             /* NULL */
};

constexpr int32_t MAX_SIZE = DML_F_MAX_SYM;

} // namespace

/* The orthogonal style's rule: the angle a multiple of 45 and a spoke count
 * the style can draw. */
static bool dml_fsymlib_orthog_ok(const sym_struc *s, int angle, int spokes, int allow_zero)
{
    (void)s;
    if (angle % 45 != 0)
        return false;
    return spokes == 1 || spokes == 2 || spokes == 4 || (allow_zero && spokes == 0);
}

/* dml__fsymlib_struc_norm_do
 *     Rounds the record's sizes to the symbol precision of the unit system
 *     (written back even when a check then fails), checks bounds and
 *     relations and repairs the two near misses; with fit a too large corner
 *     of a rounded or chamfered rectangle is always cut down to fit.
 * Returns 0, 42002 for an unknown family, 42003 for a thermal the orthogonal
 * style cannot draw, 42004 for sizes out of bounds or relation, or a status
 * of the null family's name check. Units -1 leaves the record untouched. */
int dml__fsymlib_struc_norm_do(sym_struc *struc, int units, int fit)
{
    if (units == -1)
        return E_OK;
    GEN_ASSERT(L_PTR (struc), DML_FSYMLIB_STATUS_ARG);
    if (struc->type < 0 || struc->type > DML_FSYMLIB_TYPE_NULL) {
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_TYPE);
    }
    const size_words &sw = family_sizes[struc->type];
    int32_t *w = struc->u.w;
    for (int i = 0; i < sw.num; i++)
        w[sw.words[i]] = dml__fsym_round_size_ext(w[sw.words[i]], units == 1);
    for (int i = 0; i < sw.num; i++)
        if (w[sw.words[i]] < 0 || w[sw.words[i]] > MAX_SIZE)
            return DML_FSYMLIB_STATUS_SIZE;
    const int bad = DML_FSYMLIB_STATUS_SIZE;
    int32_t mn = std::min(w[0], w[1]);
    switch (struc->type) {
    case DML_FSYMLIB_TYPE_RECT_R:
    case DML_FSYMLIB_TYPE_RECT_C: {
        double half = mn / 2.0;
        if (w[2] > half) {
            if (w[2] - half >= 10 && !fit)
                return bad;
            w[2] = (int32_t)(half - 1);
        }
        break;
    }
    case DML_FSYMLIB_TYPE_OCTAGON:
        if (w[2] > w[0] / 2.0 || w[2] > w[1] / 2.0)
            return bad;
        break;
    case DML_FSYMLIB_TYPE_DONUT_R:
        if (w[1] > w[0])
            return bad;
        break;
    case DML_FSYMLIB_TYPE_DONUT_S:
    case DML_FSYMLIB_TYPE_DONUT_SR:
        if (w[1] >= w[0])
            return bad;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RS:
        if (w[1] >= w[0] || 2.0 * w[2] > w[0])
            return bad;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RC:
    case DML_FSYMLIB_TYPE_DONUT_O:
        if (w[0] <= 0 || w[1] <= 0 || 2.0 * w[2] >= mn)
            return bad;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RRC:
        if (w[0] <= 0 || w[1] <= 0 || 2.0 * w[2] >= mn || 2.0 * w[3] > mn)
            return bad;
        break;
    case DML_FSYMLIB_TYPE_HEXAGON_L:
        if (w[2] > w[0] / 2.0)
            return bad;
        break;
    case DML_FSYMLIB_TYPE_HEXAGON_S:
        if (w[2] > w[1] / 2.0)
            return bad;
        break;
    case DML_FSYMLIB_TYPE_OVAL_H: {
        double half = w[1] / 2.0;
        if (w[0] < half) {
            if (half - w[0] >= 10)
                return bad;
            w[1] = 2 * w[0] - 1;
        }
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_R: {
        auto &t = struc->u.thermal_r;
        if (t.inner <= 0 || t.inner >= t.outer || t.angle < 0 || t.num_spokes <= 0)
            return bad;
        if (t.style != DML_FSYMLIB_STYLE_ROUND && t.style != DML_FSYMLIB_STYLE_SQUARE)
            return bad;
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_S: {
        auto &t = struc->u.thermal_s;
        if (t.inner <= 0 || t.inner >= t.outer || t.angle < 0 || t.num_spokes <= 0 || t.gap > t.inner)
            return bad;
        if (t.style == DML_FSYMLIB_STYLE_SQUARE)
            break;
        if (t.style != DML_FSYMLIB_STYLE_ORTHOG || !dml_fsymlib_orthog_ok(struc, t.angle, t.num_spokes, 0))
            return DML_FSYMLIB_STATUS_NAME;
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_SR: {
        auto &t = struc->u.thermal_sr;
        if (t.inner <= 0 || t.inner >= t.outer || t.angle < 0 || t.num_spokes < 0 || t.gap > t.inner)
            return bad;
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_RC: {
        auto &t = struc->u.thermal_rc;
        if (t.width <= 0 || t.height <= 0 || t.angle < 0 || t.num_spokes < 0 || t.gap > mn || t.air_gap > mn)
            return bad;
        if (t.style == DML_FSYMLIB_STYLE_SQUARE)
            break;
        if (t.style != DML_FSYMLIB_STYLE_ORTHOG || !dml_fsymlib_orthog_ok(struc, t.angle, t.num_spokes, 1))
            return DML_FSYMLIB_STATUS_NAME;
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_RS: {
        auto &t = struc->u.thermal_rs;
        if (t.inner > t.outer || t.angle < 0 || t.num_spokes < 0 || t.gap > t.outer || 2.0 * t.corner_rad > t.outer)
            return bad;
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_RRC: {
        auto &t = struc->u.thermal_rrc;
        if (t.width <= 0 || t.height <= 0 || t.angle < 0 || t.num_spokes < 0 || t.gap > mn || t.air_gap > mn ||
            2.0 * t.corner_rad > mn)
            return bad;
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_O: {
        auto &t = struc->u.thermal_o;
        if (t.width <= 0 || t.height <= 0 || t.angle < 0 || t.num_spokes < 0 || t.gap > mn || t.air_gap > mn)
            return bad;
        break;
    }
    case DML_FSYMLIB_TYPE_ELLIPSE: {
        /* both axes 0 draw nothing: refused like any other degenerate axis */
        int32_t mx = std::max(w[0], w[1]);
        if (mn == 0 || (double)mx / (double)mn > 5.0)
            return bad;
        break;
    }
    case DML_FSYMLIB_TYPE_MORIE: {
        auto &m = struc->u.morie;
        if (m.num_rings < 0 || m.line_angle < 0 || m.line_angle >= 360)
            return bad;
        break;
    }
    case DML_FSYMLIB_TYPE_NULL: {
        size_t len = strnlen(struc->u.null.ext, sizeof(struc->u.null.ext));
        if (len + 4 > 64)
            return bad;
        char name[LEN_NAME + 1];
        int st = dml__fsymlib_struc_to_name_ext(struc, -1, 1, name);
        if (st != E_OK) {
            GEN_TRACE();
            return st;
        }
        st = dml__data_check_name(name);
        if (st != E_OK) {
            GEN_TRACE();
            return st;
        }
        break;
    }
    default:
        break;
    }
    return E_OK;
}

/* dml__fsymlib_struc_norm
 *     The strict normaliser (see dml__fsymlib_struc_norm_do). */
int dml__fsymlib_struc_norm(sym_struc *struc, int units)
{
    return dml__fsymlib_struc_norm_do(struc, units, 0);
}

/* dml__fsymlib_struc_norm_fit
 *     The fitting normaliser: a too large corner is cut down, never refused. */
int dml__fsymlib_struc_norm_fit(sym_struc *struc, int units)
{
    return dml__fsymlib_struc_norm_do(struc, units, 1);
}
