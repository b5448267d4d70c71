/* edt_dim_elem.cpp
 *     The elements of a dimension the tool is building: its source read from
 *     a picked point or a feature of the work layer, and its destination
 *     either made new (a point, a construction line, a line, a circle, a pad,
 *     the sides of a rectangle, the pieces of a slot) and placed from the
 *     source by the offset, or an existing feature moved the way the
 *     dimension would move it. Only records change here, never the layer. */
#include "edt.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

const double TOL = 1e-6;

/* A feature record released on every path. */
struct rec_guard {
    dml_f_struc f{};
    ~rec_guard()
    {
        dml__f_arr_free(&f, 1);
    }
};

int round_away(double v)
{
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

int mid(int a, int b)
{
    return (int)(a + ((double)b - a) * 0.5);
}

/* A zero-filled record of a type with index -1. */
void blank(dml_f_struc *f, int type)
{
    std::memset(f, 0, sizeof *f);
    F_SET_TYPE(f, type);
    f->ind = -1;
}

/* The tool's source description. */
edt_dim_src_struc src_of(const edt_dim_struc &d)
{
    return {d.src_x, d.src_y, d.src_type, d.src_ind};
}

edt_dim_src_struc src2_of(const edt_dim_struc &d)
{
    return {d.src2_x, d.src2_y, d.src2_type, d.src2_ind};
}

int read_src(int edt_num, int relid, const edt_dim_src_struc *s, dml_f_struc *f)
{
    GEN_ASSERT(L_PTR(s), EDT_DIM_STATUS_ARG);
    GEN_RAISE(edt__dim_get_relf(edt_num, relid, s->x, s->y, s->kind, s->index, f));
    return E_OK;
}

/* Places a new element built at the source's reference point. A single-point
 * source, or a record of another type than the source, moves the record
 * itself from that point; a line source moves as the dimension places a
 * destination from it (a point held by a whole line, a line kept parallel). */
int place_single(int relid, const dml_f_struc *src, int src_mode, int dx, int dy, double angle, int linetype,
                 dml_f_struc *rec, int dst_mode)
{
    if (F_TYPE(src) == DML_F_TYPE_LINE) {
        GEN_RAISE(dml__rel_move_f(relid, src, src_mode, dx, dy, angle, linetype, rec, dst_mode));
        return E_OK;
    }
    dml_f_struc in = *rec;
    int place = DML_REL_MODE_ALL;
    if (F_TYPE(rec) == DML_F_TYPE_ARC && dst_mode != DML_REL_MODE_ALL)
        place = DML_REL_MODE_PS; /* its start and end sit on the point */
    GEN_RAISE(dml__rel_move_f(relid, &in, place, dx, dy, angle, linetype, rec, dst_mode));
    return E_OK;
}

/* The sweep in degrees from the arc's start to its end about a centre. */
int sweep_about(const dml_f_struc *arc, int xc, int yc, double *sweep)
{
    dml_f_struc f = *arc;
    f.f.arc.xc = xc;
    f.f.arc.yc = yc;
    mat_shape_struc sh;
    GEN_RAISE(dml__f_to_shape(&f, 1, &sh));
    double w = 0, ang = 0;
    GEN_RAISE(mat__trans_curve_to_angles(0, &sh.s.curve, &w, &ang, sweep));
    return E_OK;
}

} // namespace

/* ---- sources ---- */

int edt__dim_get_relf(int edt_num, int relid, int x, int y, int kind, int index, dml_f_struc *relf)
{
    if (index < 0)
        GEN_RAISE(edt__dim_point_relf(edt_num, relid, x, y, relf));
    else
        GEN_RAISE(edt__dim_lyr_relf(edt_num, relid, kind, index, relf));
    return E_OK;
}

int edt__dim_point_relf(int, int, int x, int y, dml_f_struc *relf)
{
    GEN_ASSERT(L_PTR(relf), EDT_DIM_STATUS_ARG);
    blank(relf, DML_F_TYPE_PAD);
    relf->f.pad.x = x;
    relf->f.pad.y = y;
    return E_OK;
}

int edt__dim_lyr_relf(int, int relid, int kind, int index, dml_f_struc *relf)
{
    GEN_ASSERT(L_PTR(relf), EDT_DIM_STATUS_ARG);
    int lyrid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &lyrid);
    GEN_RAISE(dml__data_get(relid, &arg, 1));
    if (kind < EDT_DIM_ELEM_POINT || kind > EDT_DIM_ELEM_SLOT)
        GEN_ASSERT(0, EDT_DIM_STATUS_ARG);
    GEN_RAISE(dml__f_get(lyrid, index, relf, __FILE__, __LINE__));
    return E_OK;
}

int edt__dim_get_src(int edt_num, int relid, dml_f_struc *relf)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    const edt_dim_src_struc s = src_of(edt->g.dim);
    GEN_RAISE(read_src(edt_num, relid, &s, relf));
    return E_OK;
}

/* edt__dim_get_src_lines
 *     The two sources of a dimension placed between two lines; 148006
 *     without a report when either is not a line. */
int edt__dim_get_src_lines(int edt_num, int relid, dml_f_struc *relf1, dml_f_struc *relf2)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    GEN_RAISE(edt__dim_get_src(edt_num, relid, relf1));
    if (F_TYPE(relf1) != DML_F_TYPE_LINE)
        return EDT_DIM_STATUS_NOT_LINE;
    const edt_dim_src_struc s2 = src2_of(edt->g.dim);
    GEN_RAISE(read_src(edt_num, relid, &s2, relf2));
    if (F_TYPE(relf2) != DML_F_TYPE_LINE)
        return EDT_DIM_STATUS_NOT_LINE;
    return E_OK;
}

/* ---- destinations from the tool state ---- */

int edt__dim_get_dst(int edt_num, int relid, dml_f_struc *relf)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    const edt_dim_struc &d = edt->g.dim;
    const edt_dim_src_struc s = src_of(d), s2 = src2_of(d);
    GEN_RAISE(edt__dim_build_dst(edt_num, relid, &s, d.src_mode, d.dst_type, d.dst_ind, d.dst_mode, d.sym_type, d.sym,
                                 d.radius, d.clockwise, d.inner_arc, d.dx, d.dy, d.angle, d.linetype, d.oper, d.srcs,
                                 &s2, d.src2_mode, d.a, d.b, relf));
    if (d.oper == EDT_DIM_OPER_ADD && F_TYPE(relf) == DML_F_TYPE_PAD && d.sym_type == DML_F_SYM_SPECIAL &&
        d.dst_type == EDT_DIM_ELEM_PAD)
        GEN_RAISE(edt__dim_pad_place(edt_num, relid, relf->f.pad.x, relf->f.pad.y, 1, relf, relf->sym, -1, nullptr));
    return E_OK;
}

int edt__dim_build_dst(int edt_num, int relid, const edt_dim_src_struc *src, int src_mode, int dst_type, int dst_ind,
                       int dst_mode, int sym_type, int sym, int radius, int clockwise, int inner_arc, int dx, int dy,
                       double angle, int linetype, int oper, int srcs, const edt_dim_src_struc *src2, int src2_mode,
                       int a, int b, dml_f_struc *relf)
{
    if (dst_ind < 0)
        GEN_RAISE(edt__dim_new_elem(edt_num, relid, src, src_mode, dst_type, dst_ind, dst_mode, sym_type, sym, radius,
                                    clockwise, dx, dy, angle, linetype, 0, nullptr, srcs, src2, src2_mode, a, b,
                                    relf));
    else
        GEN_RAISE(edt__dim_move_dst(edt_num, relid, src, src_mode, dst_type, dst_ind, dst_mode, dx, dy, angle,
                                    linetype, oper, inner_arc, srcs, src2, src2_mode, a, b, 0, nullptr, relf));
    return E_OK;
}

int edt__dim_get_rect(int edt_num, int relid, dml_f_struc sides[4])
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    const edt_dim_struc &d = edt->g.dim;
    const edt_dim_src_struc s = src_of(d);
    GEN_RAISE(edt__dim_rect_sides(edt_num, relid, &s, d.sym_type, d.sym, d.recttype, d.a, d.b, d.c, d.d, sides));
    return E_OK;
}

int edt__dim_get_slot(int edt_num, int relid, dml_f_struc elems[4], dml_f_struc more[4])
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_DIM_STATUS_ARG);
    const edt_dim_struc &d = edt->g.dim;
    const edt_dim_src_struc s = src_of(d);
    GEN_RAISE(edt__dim_slot_elems(edt_num, relid, &s, d.sym_type, d.sym, 1, d.angle, d.slottype, d.a, d.b, d.c, d.d,
                                  elems, more));
    return E_OK;
}

/* edt__dim_rect_sides
 *     Four long lines: recttype 0 from the lower and left sides (a, b) with
 *     width c and height d; recttype 1 at distances a, b, c, d left, above,
 *     right and below the source. Another recttype builds nothing. */
int edt__dim_rect_sides(int edt_num, int relid, const edt_dim_src_struc *src, int sym_type, int sym, int recttype,
                        int a, int b, int c, int d, dml_f_struc sides[4])
{
    GEN_ASSERT(L_PTR(sides), EDT_DIM_STATUS_ARG);
    if (recttype != 0 && recttype != 1)
        return E_OK;
    rec_guard s;
    GEN_RAISE(read_src(edt_num, relid, src, &s.f));
    /* per side: the record it is built from (-1 the source), offset, line type */
    struct side_def {
        int from, dx, dy, linetype;
    };
    const side_def t0[4] = {{-1, 0, -a, EDT_DIM_LINE_HORZ},
                            {-1, -b, 0, EDT_DIM_LINE_VERT},
                            {1, c, 0, EDT_DIM_LINE_VERT},
                            {0, 0, d, EDT_DIM_LINE_HORZ}};
    const side_def t1[4] = {{-1, -a, 0, EDT_DIM_LINE_VERT},
                            {-1, 0, b, EDT_DIM_LINE_HORZ},
                            {-1, c, 0, EDT_DIM_LINE_VERT},
                            {-1, 0, -d, EDT_DIM_LINE_HORZ}};
    const side_def *t = recttype == 0 ? t0 : t1;
    for (int i = 0; i < 4; i++) {
        const dml_f_struc *from = t[i].from < 0 ? &s.f : &sides[t[i].from];
        GEN_RAISE(edt__dim_new_elem(edt_num, relid, src, DML_REL_MODE_ALL, EDT_DIM_ELEM_LINE, -1, DML_REL_MODE_ALL,
                                    sym_type, sym, 0, 0, t[i].dx, t[i].dy, 0, t[i].linetype, 1, from, 0, nullptr, 0, 0,
                                    0, &sides[i]));
    }
    return E_OK;
}

/* edt__dim_slot_elems
 *     The pieces of a new slot around the source by slottype: 0 and 2 two
 *     long lines and two circles; 1 and 3 four corner points (elems) and the
 *     two straight sides and two half arcs between them (more); 4 two lines
 *     and two circles about the point C = source + (c, d), C in more[0]. */
int edt__dim_slot_elems(int edt_num, int relid, const edt_dim_src_struc *src, int sym_type, int sym, int clockwise,
                        double angle, int slottype, int a, int b, int c, int d, dml_f_struc elems[4],
                        dml_f_struc more[4])
{
    GEN_ASSERT(L_PTR(elems) && L_PTR(more), EDT_DIM_STATUS_ARG);
    if (sym_type == DML_F_SYM_SPECIAL)
        return EDT_DIM_STATUS_SLOT_SPECIAL;
    rec_guard s;
    GEN_RAISE(read_src(edt_num, relid, src, &s.f));
    const int ra = std::abs(a), ra2 = std::abs(a / 2);
    /* one new element of a kind from a record at an offset */
    auto make = [&](const dml_f_struc *from, int kind, int dst_mode, int radius, int dx, int dy, int linetype,
                    dml_f_struc *out) {
        return edt__dim_new_elem(edt_num, relid, src, DML_REL_MODE_ALL, kind, -1, dst_mode, sym_type, sym, radius,
                                 clockwise, dx, dy, 0, linetype, 1, from, 0, nullptr,
                                 0, 0, 0, out);
    };
    /* a side or half arc from point p to point q */
    auto join = [&](const dml_f_struc *p, const dml_f_struc *q, int kind, int linetype, dml_f_struc *out) {
        int st = make(p, kind, DML_REL_MODE_PS, ra, 0, 0, linetype, out);
        if (st != E_OK)
            return st;
        return edt__dim_move_dst(edt_num, relid, src, DML_REL_MODE_ALL, kind, -1, DML_REL_MODE_PE, 0, 0, angle,
                                 linetype, EDT_DIM_OPER_ADD, 1, 0, nullptr, 0, 0, 0, 1, q, out);
    };
    switch (slottype) {
    case 0:
    case 2: {
        const bool h = slottype == 0;
        const int lt = h ? EDT_DIM_LINE_HORZ : EDT_DIM_LINE_VERT;
        GEN_RAISE(make(&s.f, EDT_DIM_ELEM_LINE, DML_REL_MODE_ALL, 0, h ? 0 : -a, h ? a : 0, lt, &elems[0]));
        GEN_RAISE(make(&s.f, EDT_DIM_ELEM_LINE, DML_REL_MODE_ALL, 0, h ? 0 : a, h ? -a : 0, lt, &elems[1]));
        GEN_RAISE(make(&s.f, EDT_DIM_ELEM_CIRCLE, DML_REL_MODE_ALL, ra, h ? b : 0, h ? 0 : b, lt, &elems[2]));
        GEN_RAISE(make(&s.f, EDT_DIM_ELEM_CIRCLE, DML_REL_MODE_ALL, ra, h ? -b : 0, h ? 0 : -b, lt, &elems[3]));
        return E_OK;
    }
    case 1:
    case 3: {
        const bool h = slottype == 1;
        const int lt = h ? EDT_DIM_LINE_HORZ : EDT_DIM_LINE_VERT;
        const int corner[4][2] = {{b, a}, {b, -a}, {-b, -a}, {-b, a}};
        const int corner3[4][2] = {{-a, b}, {a, b}, {a, -b}, {-a, -b}};
        for (int i = 0; i < 4; i++) {
            const int *o = h ? corner[i] : corner3[i];
            GEN_RAISE(make(&s.f, EDT_DIM_ELEM_POINT, DML_REL_MODE_ALL, 0, o[0], o[1], lt, &elems[i]));
        }
        GEN_RAISE(join(&elems[0], &elems[3], EDT_DIM_ELEM_LINE, lt, &more[0]));
        GEN_RAISE(join(&elems[1], &elems[2], EDT_DIM_ELEM_LINE, lt, &more[1]));
        GEN_RAISE(join(&elems[0], &elems[1], EDT_DIM_ELEM_CIRCLE, lt, &more[2]));
        GEN_RAISE(join(&elems[2], &elems[3], EDT_DIM_ELEM_CIRCLE, lt, &more[3]));
        return E_OK;
    }
    case 4: {
        dml_f_struc &cp = more[0];
        GEN_RAISE(make(&s.f, EDT_DIM_ELEM_POINT, DML_REL_MODE_ALL, 0, c, d, EDT_DIM_LINE_HORZ, &cp));
        GEN_RAISE(make(&cp, EDT_DIM_ELEM_LINE, DML_REL_MODE_ALL, 0, 0, a / 2, EDT_DIM_LINE_HORZ, &elems[0]));
        GEN_RAISE(make(&cp, EDT_DIM_ELEM_LINE, DML_REL_MODE_ALL, 0, 0, a / 2 - a, EDT_DIM_LINE_HORZ, &elems[1]));
        GEN_RAISE(make(&cp, EDT_DIM_ELEM_CIRCLE, DML_REL_MODE_ALL, ra2, b / 2, 0, EDT_DIM_LINE_HORZ, &elems[2]));
        GEN_RAISE(make(&cp, EDT_DIM_ELEM_CIRCLE, DML_REL_MODE_ALL, ra2, b / 2 - b, 0, EDT_DIM_LINE_HORZ, &elems[3]));
        return E_OK;
    }
    default:
        return E_OK;
    }
}

/* ---- one new element ---- */

int edt__dim_new_elem(int edt_num, int relid, const edt_dim_src_struc *src, int src_mode, int kind, int,
                      int dst_mode, int sym_type, int sym, int radius, int clockwise, int dx, int dy, double angle,
                      int linetype, int copy, const dml_f_struc *copy_src, int srcs, const edt_dim_src_struc *src2,
                      int src2_mode, int a, int b, dml_f_struc *relf)
{
    GEN_ASSERT(L_PTR(relf), EDT_DIM_STATUS_ARG);
    rec_guard s1, s2;
    if (copy) {
        GEN_ASSERT(L_PTR(copy_src), EDT_DIM_STATUS_ARG);
        GEN_RAISE(dml__f_dup(copy_src, &s1.f, __FILE__, __LINE__));
    } else {
        GEN_RAISE(read_src(edt_num, relid, src, &s1.f));
        if (srcs)
            GEN_RAISE(read_src(edt_num, relid, src2, &s2.f));
    }
    int px = 0, py = 0, qx = 0, qy = 0, single = 0;
    GEN_RAISE(edt__dim_ref_point(edt_num, &s1.f, src_mode, &px, &py, &qx, &qy, &single));
    if (single)
        qx = px, qy = py;
    const int rx = single ? px : mid(px, qx), ry = single ? py : mid(py, qy);

    switch (kind) {
    case EDT_DIM_ELEM_POINT:
        blank(relf, DML_F_TYPE_PAD);
        relf->f.pad = {rx, ry};
        break;
    case EDT_DIM_ELEM_EXT_LINE:
    case EDT_DIM_ELEM_LINE:
        blank(relf, DML_F_TYPE_LINE);
        relf->f.line = {px, py, qx, qy};
        if (kind == EDT_DIM_ELEM_LINE) {
            F_SET_SYM_TYPE(relf, sym_type);
            relf->sym = sym;
        }
        break;
    case EDT_DIM_ELEM_CIRCLE:
        blank(relf, DML_F_TYPE_ARC);
        F_SET_SYM_TYPE(relf, sym_type);
        relf->sym = sym;
        F_SET_ARC_CW(relf, clockwise ? 1 : 0);
        if (dst_mode == DML_REL_MODE_ALL) {
            const int sx = (int)(rx - radius / std::sqrt(2.0)), sy = (int)(ry - radius / std::sqrt(2.0));
            relf->f.arc = {sx, sy, sx, sy, rx, ry};
        } else if (dst_mode == DML_REL_MODE_PS || dst_mode == DML_REL_MODE_PE) {
            relf->f.arc = {rx, ry, rx, ry, rx + radius, ry};
        }
        break;
    case EDT_DIM_ELEM_PAD:
        blank(relf, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(relf, sym_type);
        relf->sym = sym;
        relf->f.pad = {rx, ry};
        break;
    default:
        GEN_ASSERT(0, EDT_DIM_STATUS_ARG);
    }

    if (srcs && !copy)
        GEN_RAISE(dml__rel_move_to_lines(relid, &s1.f, src_mode, dx, dy, &s2.f, src2_mode, a, b, relf, dst_mode));
    else
        GEN_RAISE(place_single(relid, &s1.f, src_mode, dx, dy, angle, linetype, relf, dst_mode));
    GEN_RAISE(edt__dim_new_elem_fit(edt_num, relid, dst_mode, radius, relf));
    return E_OK;
}

/* edt__dim_new_elem_fit
 *     The last step of a new element: a line made long (whole) or long
 *     from its placed end, a circle through its placed end. */
int edt__dim_new_elem_fit(int, int, int dst_mode, int radius, dml_f_struc *relf)
{
    GEN_ASSERT(L_PTR(relf), EDT_DIM_STATUS_ARG);
    switch (F_TYPE(relf)) {
    case DML_F_TYPE_LINE:
        if (dst_mode == DML_REL_MODE_ALL) {
            GEN_RAISE(edt__dim_long_line(EDT_DIM_LONG_LINE, relf));
        } else if (dst_mode == DML_REL_MODE_PS) {
            relf->f.line.xe = relf->f.line.xs + EDT_DIM_LONG_LINE;
            relf->f.line.ye = relf->f.line.ys;
        } else if (dst_mode == DML_REL_MODE_PE) {
            relf->f.line.xs = relf->f.line.xe - EDT_DIM_LONG_LINE;
            relf->f.line.ys = relf->f.line.ye;
        }
        return E_OK;
    case DML_F_TYPE_ARC:
        if (dst_mode == DML_REL_MODE_PS) {
            relf->f.arc.xe = relf->f.arc.xs;
            relf->f.arc.ye = relf->f.arc.ys;
            relf->f.arc.xc = relf->f.arc.xs + radius;
            relf->f.arc.yc = relf->f.arc.ys;
        } else if (dst_mode == DML_REL_MODE_PE) {
            relf->f.arc.xs = relf->f.arc.xe;
            relf->f.arc.ys = relf->f.arc.ye;
            relf->f.arc.xc = relf->f.arc.xe - radius;
            relf->f.arc.yc = relf->f.arc.ye;
        }
        return E_OK;
    case DML_F_TYPE_PAD:
        return E_OK;
    default:
        GEN_ASSERT(0, EDT_DIM_STATUS_ARG);
    }
}

int edt__dim_long_line(int length, dml_f_struc *line)
{
    dml_f_struc *fp = line;
    GEN_ASSERT(F_TYPE(fp) == DML_F_TYPE_LINE, EDT_DIM_STATUS_ARG);
    const int half = length / 2;
    const int xs = line->f.line.xs, ys = line->f.line.ys, xe = line->f.line.xe, ye = line->f.line.ye;
    const int mx = mid(xs, xe), my = mid(ys, ye);
    const double ex = (double)xe - xs, ey = (double)ye - ys, len = std::hypot(ex, ey);
    const double ux = len <= TOL ? 1 : ex / len, uy = len <= TOL ? 0 : ey / len;
    line->f.line.xs = round_away(mx - half * ux);
    line->f.line.ys = round_away(my - half * uy);
    line->f.line.xe = round_away(mx + half * ux);
    line->f.line.ye = round_away(my + half * uy);
    return E_OK;
}

/* ---- an existing destination ---- */

int edt__dim_move_dst(int edt_num, int relid, const edt_dim_src_struc *src, int src_mode, int kind, int dst_ind,
                      int dst_mode, int dx, int dy, double angle, int linetype, int oper, int inner_arc, int srcs,
                      const edt_dim_src_struc *src2, int src2_mode, int a, int b, int copy,
                      const dml_f_struc *copy_src, dml_f_struc *dst)
{
    dml_f_struc *relf = dst;
    GEN_ASSERT(L_PTR(relf), EDT_DIM_STATUS_ARG);
    rec_guard old_arc, s1, s2;
    if (!copy) {
        GEN_RAISE(edt__dim_lyr_relf(edt_num, relid, kind, dst_ind, dst));
        GEN_RAISE(dml__f_dup(dst, &old_arc.f, __FILE__, __LINE__));
        GEN_RAISE(read_src(edt_num, relid, src, &s1.f));
    } else {
        GEN_ASSERT(L_PTR(copy_src), EDT_DIM_STATUS_ARG);
        GEN_RAISE(dml__f_dup(dst, &old_arc.f, __FILE__, __LINE__));
        GEN_RAISE(dml__f_dup(copy_src, &s1.f, __FILE__, __LINE__));
    }
    if (srcs && oper == EDT_DIM_OPER_ADD) {
        GEN_RAISE(read_src(edt_num, relid, src2, &s2.f));
        GEN_RAISE(dml__rel_move_to_lines(relid, &s1.f, src_mode, dx, dy, &s2.f, src2_mode, a, b, dst, dst_mode));
    } else {
        GEN_RAISE(dml__rel_preview_dim(relid, &s1.f, src_mode, dst_mode, dx, dy, angle, linetype, copy, dst));
    }
    if (kind == EDT_DIM_ELEM_CIRCLE)
        GEN_RAISE(edt__dim_arc_refit(&old_arc.f, dst_mode, inner_arc, dst));
    return E_OK;
}

/* edt__dim_arc_refit
 *     Whole arc moved: its ends follow the centre. One end moved: the
 *     centre at the old radius from both ends, on the side that makes the
 *     outer (inner_arc 0) or inner (1) arc. */
int edt__dim_arc_refit(const dml_f_struc *org_f, int dst_mode, int inner_arc, dml_f_struc *new_f)
{
    GEN_ASSERT(L_PTR(org_f) && L_PTR(new_f), EDT_DIM_STATUS_ARG);
    if (dst_mode == DML_REL_MODE_ALL) {
        const int mx = new_f->f.arc.xc - org_f->f.arc.xc, my = new_f->f.arc.yc - org_f->f.arc.yc;
        new_f->f.arc.xs = org_f->f.arc.xs + mx;
        new_f->f.arc.ys = org_f->f.arc.ys + my;
        new_f->f.arc.xe = org_f->f.arc.xe + mx;
        new_f->f.arc.ye = org_f->f.arc.ye + my;
        return E_OK;
    }
    if (dst_mode != DML_REL_MODE_PS && dst_mode != DML_REL_MODE_PE)
        return E_OK;
    const double rad =
        std::hypot((double)org_f->f.arc.xc - org_f->f.arc.xs, (double)org_f->f.arc.yc - org_f->f.arc.ys);
    const double sx = new_f->f.arc.xs, sy = new_f->f.arc.ys;
    const double cx = (double)new_f->f.arc.xe - sx, cy = (double)new_f->f.arc.ye - sy;
    const double len = std::hypot(cx, cy);
    const double ux = len <= TOL ? 0 : cx / len, uy = len <= TOL ? 1 : cy / len;
    const double h = len / 2;
    if (h > rad + TOL)
        return EDT_DIM_STATUS_ARG;
    double dy = h;
    double radicand = rad * rad - dy * dy;
    if (radicand < 0 && radicand > -TOL * rad)
        radicand = 0; /* the chord is the diameter */
    GEN_ASSERT((rad*rad-dy*dy) >= 0 || radicand >= 0, EDT_DIM_STATUS_ARG);
    const double s = std::sqrt(radicand);
    const double ax = sx + h * ux + s * uy, ay = sy + h * uy - s * ux;
    const double bx = sx + h * ux - s * uy, by = sy + h * uy + s * ux;
    double sweep_a = 0, sweep_b = 0;
    GEN_RAISE(sweep_about(new_f, (int)ax, (int)ay, &sweep_a));
    GEN_RAISE(sweep_about(new_f, (int)bx, (int)by, &sweep_b));
    bool take_a;
    if (inner_arc == 0)
        take_a = std::fabs(sweep_a) > std::fabs(sweep_b);
    else
        take_a = std::fabs(sweep_a) <= std::fabs(sweep_b);
    new_f->f.arc.xc = (int)(take_a ? ax : bx);
    new_f->f.arc.yc = (int)(take_a ? ay : by);
    return E_OK;
}
