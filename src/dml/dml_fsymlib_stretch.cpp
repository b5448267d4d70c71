/* dml_fsymlib_stretch.cpp
 *     Changes of a standard record that may change its family: the stretch by
 *     separate x and y deltas (through a stretched contour for the families
 *     without a stretched record form) and the orientation by quarter turns
 *     and mirror. */
#include "dml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#define STRETCH_K 0.7071067811865475

static int dml_fsymlib_stretch_rect_rc = -1;

/* dml__fsymlib_stretch_reset
 *     Forgets the stretch's kept value of "edt_resize_rect_rc". */
int dml__fsymlib_stretch_reset(void)
{
    dml_fsymlib_stretch_rect_rc = -1;
    return E_OK;
}

static int dml_fsymlib_stretch_corner_mode(bool *on_p)
{
    if (dml_fsymlib_stretch_rect_rc == -1) {
        int v = 1;
        bool found = false;
        GEN_RAISE(dml__fsymlib_cfg_value("edt_resize_rect_rc", &v, &found));
        dml_fsymlib_stretch_rect_rc = found ? v : 1;
    }
    *on_p = dml_fsymlib_stretch_rect_rc != 1;
    return E_OK;
}

static int32_t round_away(double v)
{
    return (int32_t)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

/* dml__fsymlib_equal_sizes
 *     Whether two extents count as equal within tol units (both near their
 *     mean by less than tol and by less than a tenth of themselves).
 * Sets *mean_p to the mean when they do, else -1. */
int dml__fsymlib_equal_sizes(int a, int b, int tol, int *mean_p)
{
    GEN_ASSERT(L_PTR (mean_p), DML_FSYMLIB_STATUS_ARG);
    int m = (int)(((long long)a + b) / 2);
    int ea = std::abs(m - a), eb = std::abs(m - b);
    if (ea + 1 < tol && a / (ea + 1) > 10 && eb + 1 < tol && b / (eb + 1) > 10)
        *mean_p = m;
    else
        *mean_p = -1;
    return E_OK;
}

/* A box of extents a by b: a SQUARE (kind 1) when they count as equal, else
 * a RECT. */
static void dml_fsymlib_to_box(sym_struc *c, int a, int b, int tol, int *kind_p, int *sym_p)
{
    int m = -1;
    dml__fsymlib_equal_sizes(a, b, tol, &m);
    if (m != -1) {
        c->type = DML_FSYMLIB_TYPE_SQUARE;
        std::memset(&c->u, 0, sizeof(c->u));
        c->u.square.size = m;
        *kind_p = DML_F_SYM_SQUARE;
        *sym_p = m;
    } else {
        c->type = DML_FSYMLIB_TYPE_RECT;
        int32_t w = a, h = b;
        std::memset(&c->u, 0, sizeof(c->u));
        c->u.rect.width = w;
        c->u.rect.height = h;
    }
}

/* The outline of a record by its family's builder, for the stretch through
 * a contour. *checked_p tells whether the builder's status counts. */
static int dml_fsymlib_stretch_outline(const sym_struc *struc, mat_cont_struc **cont_p, bool *known_p,
                                       bool *checked_p)
{
    *known_p = true;
    *checked_p = true;
    dml_fsymlib_build_rtn build = nullptr;
    switch (struc->type) {
    case DML_FSYMLIB_TYPE_DONUT_R:
    case DML_FSYMLIB_TYPE_DONUT_S: build = dml__fsymlib_build_donut; break;
    case DML_FSYMLIB_TYPE_BFR: build = dml__fsymlib_build_bfr; break;
    case DML_FSYMLIB_TYPE_BFS: build = dml__fsymlib_build_bfs; break;
    case DML_FSYMLIB_TYPE_THERMAL_R: build = dml__fsymlib_build_thermal_r; break;
    case DML_FSYMLIB_TYPE_THERMAL_S: build = dml__fsymlib_build_thermal_s; break;
    case DML_FSYMLIB_TYPE_THERMAL_SR: build = dml__fsymlib_build_thermal_sr; break;
    case DML_FSYMLIB_TYPE_THERMAL_RC: build = dml__fsymlib_build_thermal_rc; break;
    case DML_FSYMLIB_TYPE_MORIE: build = dml__fsymlib_build_morie; break;
    default: *checked_p = false; break;
    }
    if (!build) {
        switch (struc->type) {
        case DML_FSYMLIB_TYPE_DONUT_SR: build = dml__fsymlib_build_donut_sr; break;
        case DML_FSYMLIB_TYPE_DONUT_RS: build = dml__fsymlib_build_donut_rs; break;
        case DML_FSYMLIB_TYPE_DONUT_RC: build = dml__fsymlib_build_donut_rc; break;
        case DML_FSYMLIB_TYPE_DONUT_RRC: build = dml__fsymlib_build_donut_rrc; break;
        case DML_FSYMLIB_TYPE_DONUT_O: build = dml__fsymlib_build_donut_o; break;
        case DML_FSYMLIB_TYPE_THERMAL_RS: build = dml__fsymlib_build_thermal_rs; break;
        case DML_FSYMLIB_TYPE_THERMAL_RRC: build = dml__fsymlib_build_thermal_rrc; break;
        case DML_FSYMLIB_TYPE_THERMAL_O: build = dml__fsymlib_build_thermal_o; break;
        default: *known_p = false; return E_OK;
        }
    }
    return build(-1, struc, DML_FSYMLIB_MODE_CONT, cont_p);
}

/* dml__fsymlib_struc_stretch_cont
 *     Stretches a record of a family without a stretched record form through
 *     its outline: a special symbol of the job named from the record's name.
 * Sets *str_sym to the new symbol's layer; returns 0, 42004 for an illegal
 * stretch, 42001, or a passed status. */
int dml__fsymlib_struc_stretch_cont(const sym_struc *struc, int jobid, int dx, int dy, int *str_sym)
{
    GEN_ASSERT(L_PTR (struc) && L_PTR (str_sym), DML_FSYMLIB_STATUS_ARG);
    mat_cont_struc *cont = nullptr;
    bool known = true, checked = true;
    int st = dml_fsymlib_stretch_outline(struc, &cont, &known, &checked);
    if (!known)
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_ARG);
    if (checked && st != E_OK) {
        if (L_PTR(cont))
            mat__cont_free(cont);
        GEN_RAISE(st);
    }
    GEN_ASSERT(L_PTR (cont), DML_FSYMLIB_STATUS_ARG);
    char name[LEN_NAME + 1];
    st = dml__fsymlib_struc_to_name(struc, 0, name);
    if (st == E_OK) {
        st = dml__fsym_stretch_cont(cont, name, dx, dy, jobid, str_sym);
        if (st == DML_FSYM_STATUS_STRETCH)
            st = DML_FSYMLIB_STATUS_SIZE;
        else if (st != E_OK)
            GEN_TRACE();
    } else {
        GEN_TRACE();
    }
    mat__cont_free(cont);
    return st;
}

/* dml__fsymlib_struc_stretch
 *     Stretches a record by dx in x and dy in y; the family may change (an
 *     uneven ROUND becomes an ELLIPSE, an even RECT a SQUARE) and families
 *     without a stretched form become special symbols of the job. tol is the
 *     tolerance within which two extents count as equal.
 * Sets *str_sym_type (0 round, 1 square, 2 special) and *str_sym (the size,
 * the special symbol, or -1 for a record still to be made a symbol). Returns
 * 0, 42004 for an illegal result (record unchanged, no report), 42001, 42002,
 * or a passed status. */
int dml__fsymlib_struc_stretch(sym_struc *struc, int jobid, int dx, int dy, int tol, int *str_sym_type,
                               int *str_sym)
{
    GEN_ASSERT(L_PTR (struc) && L_PTR (str_sym_type) && L_PTR (str_sym), DML_FSYMLIB_STATUS_ARG);
    bool corner_mode = false;
    GEN_RAISE(dml_fsymlib_stretch_corner_mode(&corner_mode));
    int cd = std::abs(dx) < std::abs(dy) ? dx : dy;
    *str_sym_type = DML_F_SYM_SPECIAL;
    *str_sym = -1;
    if (struc->type < 0 || struc->type > DML_FSYMLIB_TYPE_NULL)
        GEN_ASSERT(struc->type != struc->type, DML_FSYMLIB_STATUS_TYPE);

    sym_struc c = *struc;
    int m = -1;
    switch (c.type) {
    case DML_FSYMLIB_TYPE_ROUND:
    case DML_FSYMLIB_TYPE_ELLIPSE:
    case DML_FSYMLIB_TYPE_OVAL: {
        int w = c.type == DML_FSYMLIB_TYPE_ROUND ? c.u.round.size : c.u.rect.width;
        int h = c.type == DML_FSYMLIB_TYPE_ROUND ? c.u.round.size : c.u.rect.height;
        int a = w + dx, b = h + dy;
        dml__fsymlib_equal_sizes(a, b, tol, &m);
        if (m != -1) {
            c.type = DML_FSYMLIB_TYPE_ROUND;
            std::memset(&c.u, 0, sizeof(c.u));
            c.u.round.size = m;
            *str_sym_type = DML_F_SYM_ROUND;
            *str_sym = m;
            break;
        }
        if (c.type == DML_FSYMLIB_TYPE_OVAL && ((w > h && a < b) || (w < h && a > b)))
            return DML_FSYMLIB_STATUS_SIZE;
        if (c.type == DML_FSYMLIB_TYPE_ROUND) {
            c.type = DML_FSYMLIB_TYPE_ELLIPSE;
            std::memset(&c.u, 0, sizeof(c.u));
        }
        c.u.ellipse.width = a;
        c.u.ellipse.height = b;
        break;
    }
    case DML_FSYMLIB_TYPE_SQUARE:
        dml_fsymlib_to_box(&c, c.u.square.size + dx, c.u.square.size + dy, tol, str_sym_type, str_sym);
        break;
    case DML_FSYMLIB_TYPE_RECT:
        dml_fsymlib_to_box(&c, c.u.rect.width + dx, c.u.rect.height + dy, tol, str_sym_type, str_sym);
        break;
    case DML_FSYMLIB_TYPE_RECT_R:
    case DML_FSYMLIB_TYPE_RECT_C:
    case DML_FSYMLIB_TYPE_OCTAGON: {
        /* the corner size is the third word of all three */
        c.u.rect_r.width += dx;
        c.u.rect_r.height += dy;
        if (corner_mode) {
            if (c.type == DML_FSYMLIB_TYPE_RECT_R)
                c.u.rect_r.corner_rad += cd / 2;
            else
                c.u.rect_c.corner_size = (int32_t)(c.u.rect_c.corner_size + cd - cd * STRETCH_K);
        }
        if (c.u.rect_r.corner_rad <= 0)
            dml_fsymlib_to_box(&c, c.u.rect_r.width, c.u.rect_r.height, tol, str_sym_type, str_sym);
        break;
    }
    case DML_FSYMLIB_TYPE_DIAMOND:
    case DML_FSYMLIB_TYPE_TRIANGLE:
    case DML_FSYMLIB_TYPE_OVAL_H:
        c.u.rect.width += dx;
        c.u.rect.height += dy;
        break;
    case DML_FSYMLIB_TYPE_HEXAGON_L:
        if (c.u.hexagon_l.width != 0)
            c.u.hexagon_l.corner_size =
                round_away(((double)dx / c.u.hexagon_l.width + 1) * c.u.hexagon_l.corner_size);
        c.u.hexagon_l.width += dx;
        c.u.hexagon_l.height += dy;
        break;
    case DML_FSYMLIB_TYPE_HEXAGON_S:
        if (c.u.hexagon_s.height != 0)
            c.u.hexagon_s.corner_size =
                round_away(((double)dy / c.u.hexagon_s.height + 1) * c.u.hexagon_s.corner_size);
        c.u.hexagon_s.width += dx;
        c.u.hexagon_s.height += dy;
        break;
    case DML_FSYMLIB_TYPE_HOLE:
        return DML_FSYMLIB_STATUS_SIZE;
    case DML_FSYMLIB_TYPE_NULL:
        break;
    default: {
        int st = dml__fsymlib_struc_stretch_cont(struc, jobid, dx, dy, str_sym);
        if (st != E_OK && st != DML_FSYMLIB_STATUS_SIZE)
            GEN_TRACE();
        return st;
    }
    }

    int st = dml__fsymlib_struc_norm_fit(&c, 0);
    if (st == DML_FSYMLIB_STATUS_SIZE) {
        *str_sym_type = DML_F_SYM_SPECIAL;
        *str_sym = -1;
        return st;
    }
    if (st != E_OK) {
        *str_sym_type = DML_F_SYM_SPECIAL;
        *str_sym = -1;
        GEN_TRACE();
        return st;
    }
    *struc = c;
    return E_OK;
}

/* dml__fsymlib_corners_rotate
 *     Turns a corner set (flag 1 = sharp) by a multiple of 90 degrees. */
int dml__fsymlib_corners_rotate(int32_t *corners, int angle)
{
    GEN_ASSERT(L_PTR (corners), DML_FSYMLIB_STATUS_ARG);
    int q = ((angle / 90) % 4 + 4) % 4;
    int32_t turned[4] = {1, 1, 1, 1};
    for (int i = 0; i < 4; i++)
        if (corners[i] == 0)
            turned[((i - q) % 4 + 4) % 4] = 0;
    std::memcpy(corners, turned, sizeof(turned));
    return E_OK;
}

/* dml__fsymlib_corners_mirror
 *     Mirrors a corner set in x: corners 1 and 2 swap, so do 3 and 4. */
int dml__fsymlib_corners_mirror(int32_t *corners)
{
    GEN_ASSERT(L_PTR (corners), DML_FSYMLIB_STATUS_ARG);
    std::swap(corners[0], corners[1]);
    std::swap(corners[2], corners[3]);
    return E_OK;
}

static bool all_sharp(const int32_t *corners)
{
    return corners[0] && corners[1] && corners[2] && corners[3];
}

/* dml__fsymlib_struc_orient
 *     Turns a record in place by angle degrees (a multiple of 90), then
 *     mirrors it when asked, for the families where the result is again a
 *     record of the family. *ok is 1 when the record could express the
 *     change, else 0 (the record then keeps its values).
 * Returns 0 or 42001. */
int dml__fsymlib_struc_orient(sym_struc *struc, int angle, int mirror, char *ok)
{
    GEN_ASSERT(L_PTR(struc), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(ok), DML_FSYMLIB_STATUS_ARG);
    *ok = 1;
    int32_t *corners = struc->type == DML_FSYMLIB_TYPE_RECT_R   ? struc->u.rect_r.corners
                       : struc->type == DML_FSYMLIB_TYPE_RECT_C ? struc->u.rect_c.corners
                                                                 : nullptr;
    if (angle != 0) {
        switch (struc->type) {
        case DML_FSYMLIB_TYPE_SQUARE:
            break;
        case DML_FSYMLIB_TYPE_RECT:
        case DML_FSYMLIB_TYPE_OVAL:
        case DML_FSYMLIB_TYPE_DIAMOND:
        case DML_FSYMLIB_TYPE_OCTAGON:
        case DML_FSYMLIB_TYPE_RECT_R:
        case DML_FSYMLIB_TYPE_RECT_C:
            if (angle % 180 != 0)
                std::swap(struc->u.rect.width, struc->u.rect.height);
            if (corners && !all_sharp(corners))
                GEN_RAISE(dml__fsymlib_corners_rotate(corners, angle));
            break;
        default:
            *ok = 0;
            return E_OK;
        }
    }
    if (mirror) {
        switch (struc->type) {
        case DML_FSYMLIB_TYPE_RECT_R:
        case DML_FSYMLIB_TYPE_RECT_C:
            if (!all_sharp(corners))
                GEN_RAISE(dml__fsymlib_corners_mirror(corners));
            break;
        case DML_FSYMLIB_TYPE_SQUARE:
        case DML_FSYMLIB_TYPE_RECT:
        case DML_FSYMLIB_TYPE_OVAL:
        case DML_FSYMLIB_TYPE_DIAMOND:
        case DML_FSYMLIB_TYPE_OCTAGON:
            break;
        default:
            *ok = 0;
            break;
        }
    }
    return E_OK;
}
