/* dml_fsymlib_resize.cpp
 *     Size changes of standard records that keep their family: resize by one
 *     delta, shift of a ring, scale, box stretch and the metric snap. A
 *     refused change leaves the caller's record as it was. */
#include "dml.h"

#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#define RESIZE_K (1 - 0.7071067811865475)

static int dml_fsymlib_rect_rc = -1;

/* dml__fsymlib_cfg_value
 *     Reads an integer or yes/no parameter whatever the type of its row: the
 *     table holds some of these as texts ("" when unset, which cannot be
 *     read). Sets *found_p when the value could be read. */
int dml__fsymlib_cfg_value(const char *name, int *value_p, bool *found_p)
{
    *found_p = false;
    std::string t;
    bool found = false;
    GEN_RAISE(gen__cfg_get_text(name, &t, &found));
    if (!found)
        return E_OK;
    if (strcasecmp(t.c_str(), "yes") == 0 || strcasecmp(t.c_str(), "true") == 0) {
        *value_p = 1;
    } else if (strcasecmp(t.c_str(), "no") == 0 || strcasecmp(t.c_str(), "false") == 0) {
        *value_p = 0;
    } else {
        double d = 0;
        const char *rest = nullptr;
        if (gen__str_to_num(t.c_str(), &d, &rest) != E_OK || (rest && *rest != '\0'))
            return E_OK;
        *value_p = (int)d;
    }
    *found_p = true;
    return E_OK;
}

/* dml__fsymlib_resize_reset
 *     Forgets the kept value of "edt_resize_rect_rc" (after a configuration
 *     reload). */
int dml__fsymlib_resize_reset(void)
{
    dml_fsymlib_rect_rc = -1;
    return E_OK;
}

static int dml_fsymlib_corner_mode(bool *on_p)
{
    if (dml_fsymlib_rect_rc == -1) {
        int v = 1;
        bool found = false;
        GEN_RAISE(dml__fsymlib_cfg_value("edt_resize_rect_rc", &v, &found));
        dml_fsymlib_rect_rc = found ? v : 1;
    }
    *on_p = dml_fsymlib_rect_rc != 1;
    return E_OK;
}

static int32_t clamp0(double v)
{
    return v < 0 ? 0 : (int32_t)v;
}

/* dml__fsymlib_oct_resize
 *     The octagon's part of a resize: sides by delta, the corner by the
 *     45-degree share of it when "edt_resize_oct_corners" is set. */
int dml__fsymlib_oct_resize(sym_struc *struc, int delta)
{
    GEN_ASSERT(L_PTR (struc), DML_FSYMLIB_STATUS_ARG);
    int on = 0;
    bool found = false;
    GEN_RAISE(dml__fsymlib_cfg_value("edt_resize_oct_corners", &on, &found));
    struc->u.octagon.width += delta;
    struc->u.octagon.height += delta;
    if (found && on)
        struc->u.octagon.corner_size = (int32_t)(struc->u.octagon.corner_size + delta * RESIZE_K);
    return E_OK;
}

/* dml__fsymlib_struc_resize
 *     Grows every size of a record by delta units (negative shrinks); inner
 *     decides whether the inner size of round and square rings and thermals
 *     shrinks as well.
 * Returns 0, 42004 when the result breaks the family's rules (record
 * unchanged, no report), 42002 for an unknown family, or a passed status. */
int dml__fsymlib_struc_resize(sym_struc *struc, int delta, char inner)
{
    GEN_ASSERT(L_PTR (struc), DML_FSYMLIB_STATUS_ARG);
    if (struc->type < 0 || struc->type > DML_FSYMLIB_TYPE_NULL) {
        GEN_ASSERT(struc->type != struc->type, DML_FSYMLIB_STATUS_TYPE);
    }
    bool corner = false;
    GEN_RAISE(dml_fsymlib_corner_mode(&corner));
    sym_struc c = *struc;
    int32_t *w = c.u.w;
    const int d = delta, d2 = delta / 2;
    switch (c.type) {
    case DML_FSYMLIB_TYPE_ROUND:
    case DML_FSYMLIB_TYPE_SQUARE:
    case DML_FSYMLIB_TYPE_BFR:
    case DML_FSYMLIB_TYPE_BFS:
    case DML_FSYMLIB_TYPE_HOLE:
        w[0] += d;
        break;
    case DML_FSYMLIB_TYPE_RECT:
    case DML_FSYMLIB_TYPE_OVAL:
    case DML_FSYMLIB_TYPE_OVAL_H:
    case DML_FSYMLIB_TYPE_ELLIPSE:
        w[0] += d;
        w[1] += d;
        break;
    case DML_FSYMLIB_TYPE_RECT_R:
        w[0] += d;
        w[1] += d;
        if (corner)
            w[2] = clamp0(w[2] + d2);
        break;
    case DML_FSYMLIB_TYPE_RECT_C:
        w[0] += d;
        w[1] += d;
        if (corner)
            w[2] = clamp0((double)(int32_t)(w[2] + d * RESIZE_K));
        break;
    case DML_FSYMLIB_TYPE_DIAMOND: {
        double a = std::atan2((double)w[0], (double)w[1]);
        w[0] = (int32_t)(w[0] + d / std::cos(a));
        w[1] = (int32_t)(w[1] + d / std::sin(a));
        break;
    }
    case DML_FSYMLIB_TYPE_OCTAGON:
        GEN_RAISE(dml__fsymlib_oct_resize(&c, d));
        break;
    case DML_FSYMLIB_TYPE_DONUT_R:
    case DML_FSYMLIB_TYPE_DONUT_S:
        w[0] += d;
        if (inner)
            w[1] = clamp0((double)w[1] - d);
        break;
    case DML_FSYMLIB_TYPE_DONUT_SR:
        w[0] += d;
        w[1] = clamp0((double)w[1] - d);
        break;
    case DML_FSYMLIB_TYPE_DONUT_RS:
    case DML_FSYMLIB_TYPE_THERMAL_RS:
        w[0] += d;
        w[1] = clamp0((double)w[1] - d);
        if (corner)
            w[2] = clamp0((double)w[2] + d2);
        break;
    case DML_FSYMLIB_TYPE_DONUT_RC:
    case DML_FSYMLIB_TYPE_DONUT_O:
        w[0] += d;
        w[1] += d;
        w[2] += d;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RRC:
        w[0] += d;
        w[1] += d;
        w[2] += d;
        if (corner)
            w[3] = clamp0((double)w[3] + d2);
        break;
    case DML_FSYMLIB_TYPE_HEXAGON_L: {
        double a = std::atan2(2.0 * w[2], (double)w[1]);
        w[1] += d;
        w[2] = (int32_t)(std::tan(a) * w[1] * 0.5);
        w[0] = (int32_t)(w[0] + d / std::cos(a));
        break;
    }
    case DML_FSYMLIB_TYPE_HEXAGON_S: {
        double a = std::atan2(2.0 * w[2], (double)w[0]);
        w[0] += d;
        w[2] = (int32_t)(std::tan(a) * w[0] * 0.5);
        w[1] = (int32_t)(w[1] + d / std::cos(a));
        break;
    }
    case DML_FSYMLIB_TYPE_TRIANGLE: {
        double a = std::atan2(2.0 * w[1], (double)w[0]);
        w[0] = (int32_t)(w[0] + d / std::tan(a / 2));
        w[1] = (int32_t)(w[1] + d * (1 / std::cos(a) + 1) * 0.5);
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_R:
    case DML_FSYMLIB_TYPE_THERMAL_S:
    case DML_FSYMLIB_TYPE_THERMAL_SR:
        w[0] += d;
        if (inner)
            w[1] -= d;
        w[4] -= d;
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RC:
        w[0] += d;
        w[1] += d;
        w[4] -= d;
        w[5] -= 2 * d;
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RRC:
        w[0] += d;
        w[1] += d;
        w[10] += d;
        if (corner)
            w[2] = clamp0((double)w[2] + d2);
        break;
    case DML_FSYMLIB_TYPE_THERMAL_O:
        w[0] += d;
        w[1] += d;
        w[5] += d;
        break;
    default:
        break;
    }
    int st = dml__fsymlib_struc_norm_fit(&c, 0);
    if (st == DML_FSYMLIB_STATUS_SIZE)
        return st;
    if (st != E_OK) {
        GEN_TRACE();
        return st;
    }
    *struc = c;
    return E_OK;
}

/* dml__fsymlib_struc_shift_ring
 *     Adds delta to the two main sizes of a ring or thermal (a result below 0
 *     becomes 1) and sets *changed_p; other families only get normalised.
 * Returns 0, 42002 on a bad argument, or the normaliser's status (record
 * unchanged). */
int dml__fsymlib_struc_shift_ring(sym_struc *struc, int delta, char *changed_p)
{
    GEN_ASSERT(L_PTR(struc), DML_FSYMLIB_STATUS_TYPE);
    GEN_ASSERT(delta != 0, DML_FSYMLIB_STATUS_TYPE);
    GEN_ASSERT(L_PTR(changed_p), DML_FSYMLIB_STATUS_TYPE);
    sym_struc c = *struc;
    int t = c.type;
    bool ring = (t >= DML_FSYMLIB_TYPE_DONUT_R && t <= DML_FSYMLIB_TYPE_DONUT_O) ||
                (t >= DML_FSYMLIB_TYPE_THERMAL_R && t <= DML_FSYMLIB_TYPE_THERMAL_RRC);
    *changed_p = ring ? 1 : 0;
    if (ring) {
        for (int i = 0; i < 2; i++) {
            long long v = (long long)c.u.w[i] + delta;
            c.u.w[i] = v < 0 ? 1 : (int32_t)std::min(v, (long long)INT32_MAX);
        }
    }
    int st = dml__fsymlib_struc_norm(&c, 0);
    if (st != E_OK) {
        GEN_TRACE();
        return st;
    }
    *struc = c;
    return E_OK;
}

/* dml__fsymlib_struc_stretch_box
 *     Stretches a box family by two deltas, the first to the smaller side;
 *     *changed_p tells whether the family takes it. A rounded or chamfered
 *     rectangle whose corner falls to 0 becomes a plain rectangle.
 * Returns 0, 42002 for an unknown family, or the normaliser's status
 * (changed cleared, record unchanged). */
int dml__fsymlib_struc_stretch_box(sym_struc *struc, int da, int db, int *changed_p)
{
    GEN_ASSERT(L_PTR (struc) && L_PTR (changed_p), DML_FSYMLIB_STATUS_ARG);
    *changed_p = 0;
    if (struc->type < 0 || struc->type > DML_FSYMLIB_TYPE_NULL) {
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_TYPE);
    }
    int c_delta;
    if ((long long)da * db >= 0)
        c_delta = std::abs(da) > std::abs(db) ? da : db;
    else
        c_delta = std::max(da, db);
    sym_struc c = *struc;
    int32_t *w = c.u.w;
    switch (c.type) {
    case DML_FSYMLIB_TYPE_ROUND:
    case DML_FSYMLIB_TYPE_SQUARE:
        if (da == db) {
            w[0] += da;
            *changed_p = 1;
        }
        break;
    case DML_FSYMLIB_TYPE_RECT:
    case DML_FSYMLIB_TYPE_OVAL:
    case DML_FSYMLIB_TYPE_DIAMOND:
    case DML_FSYMLIB_TYPE_OCTAGON:
    case DML_FSYMLIB_TYPE_HEXAGON_L:
    case DML_FSYMLIB_TYPE_HEXAGON_S:
    case DML_FSYMLIB_TYPE_TRIANGLE:
    case DML_FSYMLIB_TYPE_ELLIPSE:
    case DML_FSYMLIB_TYPE_RECT_R:
    case DML_FSYMLIB_TYPE_RECT_C:
        if (w[1] >= w[0]) {
            w[0] += da;
            w[1] += db;
        } else {
            w[0] += db;
            w[1] += da;
        }
        if (c.type == DML_FSYMLIB_TYPE_RECT_R || c.type == DML_FSYMLIB_TYPE_RECT_C) {
            w[2] += c_delta / 2;
            if (w[2] <= 0) {
                c.type = DML_FSYMLIB_TYPE_RECT;
                std::memset(&w[2], 0, sizeof(int32_t) * 5);
            }
        }
        *changed_p = 1;
        break;
    default:
        break;
    }
    int st = dml__fsymlib_struc_norm_fit(&c, 0);
    if (st != E_OK) {
        *changed_p = 0;
        return st;
    }
    if (*changed_p)
        *struc = c;
    return E_OK;
}

/* dml__fsymlib_struc_scale
 *     Multiplies the sizes of a record by a factor (truncated), family by
 *     family; angles, counts, corner flags, the corner of octagons and
 *     hexagons and the tolerances of a hole keep their values.
 * Returns 0, 42002 for an unknown family, or the normaliser's status (the
 * record is then unchanged). */
int dml__fsymlib_struc_scale(sym_struc *struc, double factor)
{
    GEN_ASSERT(L_PTR (struc), DML_FSYMLIB_STATUS_ARG);
    sym_struc c = *struc;
    int32_t *w = c.u.w;
    auto scale = [&](std::initializer_list<int> idx) {
        for (int i : idx)
            w[i] = (int32_t)(w[i] * factor);
    };
    switch (c.type) {
    case DML_FSYMLIB_TYPE_ROUND:
    case DML_FSYMLIB_TYPE_SQUARE:
    case DML_FSYMLIB_TYPE_BFR:
    case DML_FSYMLIB_TYPE_BFS:
    case DML_FSYMLIB_TYPE_HOLE:
        scale({0});
        break;
    case DML_FSYMLIB_TYPE_RECT:
    case DML_FSYMLIB_TYPE_OVAL:
    case DML_FSYMLIB_TYPE_DIAMOND:
    case DML_FSYMLIB_TYPE_OCTAGON:
    case DML_FSYMLIB_TYPE_DONUT_R:
    case DML_FSYMLIB_TYPE_DONUT_S:
    case DML_FSYMLIB_TYPE_DONUT_SR:
    case DML_FSYMLIB_TYPE_HEXAGON_L:
    case DML_FSYMLIB_TYPE_HEXAGON_S:
    case DML_FSYMLIB_TYPE_TRIANGLE:
    case DML_FSYMLIB_TYPE_OVAL_H:
    case DML_FSYMLIB_TYPE_ELLIPSE:
        scale({0, 1});
        break;
    case DML_FSYMLIB_TYPE_RECT_R:
    case DML_FSYMLIB_TYPE_RECT_C:
        scale({0, 1, 2});
        if (w[2] <= 0)
            w[2] = 0;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RS:
    case DML_FSYMLIB_TYPE_DONUT_RC:
    case DML_FSYMLIB_TYPE_DONUT_O:
        scale({0, 1, 2});
        break;
    case DML_FSYMLIB_TYPE_DONUT_RRC:
        scale({0, 1, 2, 3});
        break;
    case DML_FSYMLIB_TYPE_THERMAL_R:
    case DML_FSYMLIB_TYPE_THERMAL_S:
    case DML_FSYMLIB_TYPE_THERMAL_SR:
        scale({0, 1, 4});
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RC:
    case DML_FSYMLIB_TYPE_THERMAL_O:
        scale({0, 1, 4, 5});
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RS:
        scale({0, 1, 2, 9});
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RRC:
        scale({0, 1, 2, 9, 10});
        break;
    case DML_FSYMLIB_TYPE_MORIE:
        scale({0, 1, 3, 4});
        break;
    case DML_FSYMLIB_TYPE_NULL:
        break;
    default:
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_TYPE);
    }
    GEN_RAISE(dml__fsymlib_struc_norm_fit(&c, 0));
    *struc = c;
    return E_OK;
}

/* dml__fsymlib_struc_snap_metric
 *     Snaps the sizes of a record to the metric grid, in place (a size that
 *     the snap would move off its 0.001-mil value keeps it).
 * Returns 0, or 42002 for an unknown family. */
int dml__fsymlib_struc_snap_metric(sym_struc *struc)
{
    GEN_ASSERT(L_PTR (struc), DML_FSYMLIB_STATUS_ARG);
    int32_t *w = struc->u.w;
    auto snap = [&](std::initializer_list<int> idx) {
        for (int i : idx)
            dml__data_snap_metric(&w[i]);
    };
    switch (struc->type) {
    case DML_FSYMLIB_TYPE_ROUND:
    case DML_FSYMLIB_TYPE_SQUARE:
    case DML_FSYMLIB_TYPE_BFR:
    case DML_FSYMLIB_TYPE_BFS:
    case DML_FSYMLIB_TYPE_HOLE:
        snap({0});
        break;
    case DML_FSYMLIB_TYPE_RECT:
    case DML_FSYMLIB_TYPE_OVAL:
    case DML_FSYMLIB_TYPE_DIAMOND:
    case DML_FSYMLIB_TYPE_DONUT_R:
    case DML_FSYMLIB_TYPE_DONUT_S:
    case DML_FSYMLIB_TYPE_DONUT_SR:
    case DML_FSYMLIB_TYPE_TRIANGLE:
    case DML_FSYMLIB_TYPE_OVAL_H:
    case DML_FSYMLIB_TYPE_ELLIPSE:
        snap({0, 1});
        break;
    case DML_FSYMLIB_TYPE_RECT_R:
    case DML_FSYMLIB_TYPE_RECT_C:
    case DML_FSYMLIB_TYPE_OCTAGON:
    case DML_FSYMLIB_TYPE_DONUT_RS:
    case DML_FSYMLIB_TYPE_DONUT_RC:
    case DML_FSYMLIB_TYPE_DONUT_O:
    case DML_FSYMLIB_TYPE_HEXAGON_L:
    case DML_FSYMLIB_TYPE_HEXAGON_S:
        snap({0, 1, 2});
        break;
    case DML_FSYMLIB_TYPE_DONUT_RRC:
        snap({0, 1, 2, 3});
        break;
    case DML_FSYMLIB_TYPE_THERMAL_R:
    case DML_FSYMLIB_TYPE_THERMAL_S:
    case DML_FSYMLIB_TYPE_THERMAL_SR:
        snap({0, 1, 4});
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RC:
    case DML_FSYMLIB_TYPE_THERMAL_O:
        snap({0, 1, 4, 5});
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RS:
        snap({0, 1, 9, 2});
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RRC:
        snap({0, 1, 9, 10, 2});
        break;
    case DML_FSYMLIB_TYPE_MORIE:
    case DML_FSYMLIB_TYPE_NULL:
        break;
    default:
        GEN_ASSERT(struc->type != struc->type, DML_FSYMLIB_STATUS_TYPE);
    }
    return E_OK;
}
