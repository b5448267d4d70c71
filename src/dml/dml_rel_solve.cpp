/* dml_rel_solve.cpp
 *     Keeping the relations of a layer when a feature moves: the solver that
 *     moves the features a changed feature drives (dimensions in "dxdy" mode
 *     and "line2arc" connections), the measure of a dimension, the editor's
 *     previews, the change of a dimension's values with the marking of the
 *     relations it reaches and the re-forming of their connections, joining
 *     two features, and the check of a new dimension. */
#include "dml.h"
#include "dml_rel_fcopy.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

const double REL_PI = 3.14159265358979323846;
const int REL_SAME_TOL = 101;       /* units within which a dimension value is unchanged */
const double REL_SAME_ANGLE = 0.01; /* degrees, likewise */

/* The relations being applied in the present change (relation entity,
 * index), innermost last: a solve that reaches one of them again would
 * never end. */
std::vector<std::pair<int, int>> rel_applying;

/* The intersection sets of the solver: one for placing between two lines,
 * one for placing a point held by two lines; made on first use. */
mat_ip_struc rel_ip_lines, rel_ip_point;
bool rel_ip_ready = false;

rel *rel_rec(int relid)
{
    return (rel *)dml_table[relid].ptr.any;
}

int rel_parent(int relid, int *lyrid_p)
{
    int parent = NULL_DID;
    dml_data_arg a = DML_ARG("parent", &parent);
    GEN_RAISE(dml__data_get(relid, &a, 1));
    *lyrid_p = parent;
    return E_OK;
}

int ip_ready(void)
{
    if (rel_ip_ready)
        return E_OK;
    GEN_RAISE(mat__int_init(&rel_ip_lines, 10));
    GEN_RAISE(mat__int_init(&rel_ip_point, 10));
    rel_ip_ready = true;
    return E_OK;
}

/* Marks a relation as applied for the life of the guard. */
struct applying_guard {
    applying_guard(int relid, int ind) { rel_applying.emplace_back(relid, ind); }
    ~applying_guard() { rel_applying.pop_back(); }
};

bool is_applying(int relid, int ind)
{
    for (const auto &a : rel_applying)
        if (a.first == relid && a.second == ind)
            return true;
    return false;
}

/* Two point modes name the same point (or one names the whole feature). */
bool mode_compat(int a, int b)
{
    return a == b || a == DML_REL_MODE_ALL || b == DML_REL_MODE_ALL;
}

bool whole_line(const dml_f_struc *f, int mode)
{
    return mode == DML_REL_MODE_ALL && F_TYPE(f) == DML_F_TYPE_LINE;
}

int f_whole_line(int lyrid, int f_ind, int mode, bool *whole_p)
{
    *whole_p = false;
    if (mode != DML_REL_MODE_ALL)
        return E_OK;
    int type = -1;
    GEN_RAISE(dml__f_get_type(lyrid, f_ind, &type, nullptr, nullptr));
    *whole_p = type == DML_F_TYPE_LINE;
    return E_OK;
}

/* Whether the source and the destination of a dimension are whole lines,
 * from the layer's features. */
int rel_whole_lines(int relid, const rel_elem *re, bool *src_p, bool *dst_p)
{
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    GEN_RAISE(f_whole_line(lyrid, re->dim.src.index, re->dim.src.mode, src_p));
    GEN_RAISE(f_whole_line(lyrid, re->dim.dst.index, re->dim.dst.mode, dst_p));
    return E_OK;
}

/* a(v) of a dimension's angle: v above 0, else v + 360. */
double angle_pos(double v)
{
    return v > 0 ? v : v + 360;
}

/* ---- Moving a record ---- */

/* The anchor of a record at a place moved by a shift, with a line's other
 * end moved alike. */
int rel_new_point(const dml_f_struc *f, int place, int sx, int sy, mat_point_struc *pt, mat_point_struc *other)
{
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        if (place == DML_REL_MODE_ALL || place == DML_REL_MODE_PS) {
            *pt = {F_LINE_XS(f), F_LINE_YS(f)};
            *other = {F_LINE_XE(f), F_LINE_YE(f)};
        } else if (place == DML_REL_MODE_PE) {
            *pt = {F_LINE_XE(f), F_LINE_YE(f)};
            *other = {F_LINE_XS(f), F_LINE_YS(f)};
        } else {
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        }
        break;
    case DML_F_TYPE_PAD:
        *pt = {f->f.pad.x, f->f.pad.y};
        *other = *pt;
        break;
    case DML_F_TYPE_ARC:
        if (place == DML_REL_MODE_ALL)
            *pt = {f->f.arc.xc, f->f.arc.yc};
        else if (place == DML_REL_MODE_PS)
            *pt = {f->f.arc.xs, f->f.arc.ys};
        else if (place == DML_REL_MODE_PE)
            *pt = {f->f.arc.xe, f->f.arc.ye};
        else
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        *other = *pt;
        break;
    default:
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    }
    pt->x += sx, pt->y += sy;
    other->x += sx, other->y += sy;
    return E_OK;
}

/* Moves one end of a record (end 1 start, 2 end; a pad's position) by the
 * shift; an arc keeps its sweep unless no_recentre. */
int rel_move_end_do(const dml_f_struc *in, int place, int sx, int sy, int no_recentre, int end, dml_f_struc *out)
{
    mat_point_struc pt, other;
    GEN_RAISE(rel_new_point(in, place, sx, sy, &pt, &other));
    switch (F_TYPE(in)) {
    case DML_F_TYPE_LINE:
        out->f.line = in->f.line;
        if (end == 1)
            out->f.line.xs = pt.x, out->f.line.ys = pt.y;
        else
            out->f.line.xe = pt.x, out->f.line.ye = pt.y;
        return E_OK;
    case DML_F_TYPE_PAD:
        out->f.pad.x = pt.x, out->f.pad.y = pt.y;
        return E_OK;
    case DML_F_TYPE_ARC: {
        double sweep = 0;
        if (!no_recentre) {
            mat_shape_struc shape;
            GEN_RAISE(dml__f_to_shape(in, 1, &shape));
            double w = 0, ang = 0;
            GEN_RAISE(mat__trans_curve_to_angles(0, &shape.s.curve, &w, &ang, &sweep));
        }
        out->f.arc = in->f.arc;
        F_SET_ARC_CW(out, F_ARC_CW(in));
        if (end == 1)
            out->f.arc.xs = pt.x, out->f.arc.ys = pt.y;
        else
            out->f.arc.xe = pt.x, out->f.arc.ye = pt.y;
        if (!no_recentre)
            GEN_RAISE(dml__rel_arc_centre(out, sweep * REL_PI / 180));
        return E_OK;
    }
    default:
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    }
}

/* The point a dimension's destination turns about: the source's start (a
 * line), or its point at the source mode plus the offset. */
int rel_turn_centre(int relid, const rel_elem *re, int *x_p, int *y_p)
{
    GEN_ASSERT(re->dim.src.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    dml_rel_f_copy src;
    GEN_RAISE(src.read(lyrid, re->dim.src.index));
    const dml_f_struc *f = &src.f;
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        *x_p = F_LINE_XS(f), *y_p = F_LINE_YS(f);
        return E_OK;
    case DML_F_TYPE_PAD:
        *x_p = f->f.pad.x + re->dim.dx, *y_p = f->f.pad.y + re->dim.dy;
        return E_OK;
    case DML_F_TYPE_ARC:
        if (re->dim.src.mode == DML_REL_MODE_ALL)
            *x_p = f->f.arc.xc, *y_p = f->f.arc.yc;
        else if (re->dim.src.mode == DML_REL_MODE_PS)
            *x_p = f->f.arc.xs, *y_p = f->f.arc.ys;
        else if (re->dim.src.mode == DML_REL_MODE_PE)
            *x_p = f->f.arc.xe, *y_p = f->f.arc.ye;
        else
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        *x_p += re->dim.dx, *y_p += re->dim.dy;
        return E_OK;
    default:
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    }
}

/* Moves a whole record by the shift: a line is stored from its moved
 * anchor to its moved other end (lengthened by 10,000 units when the two
 * meet) and turned by the angle about the relation's turn centre (or the
 * anchor without a relation); a pad or an arc's centre takes the anchor. */
int rel_move_all(int relid, const rel_elem *re, const dml_f_struc *in, int place, int sx, int sy, double angle,
                 int linetype, dml_f_struc *out)
{
    mat_point_struc pt, other;
    GEN_RAISE(rel_new_point(in, place, sx, sy, &pt, &other));
    switch (F_TYPE(in)) {
    case DML_F_TYPE_LINE: {
        out->f.line = {pt.x, pt.y, other.x, other.y};
        if (pt.x == other.x && pt.y == other.y) {
            if (linetype == 0 || linetype == 2)
                out->f.line.xe -= 10000;
            else if (linetype == 1)
                out->f.line.ye -= 10000;
            else
                GEN_ASSERT(0, DML_REL_STATUS_ARG);
        }
        if (angle != 0) {
            int cx = pt.x, cy = pt.y;
            if (re)
                GEN_RAISE(rel_turn_centre(relid, re, &cx, &cy));
            GEN_RAISE(dml__f_rotate(out, cx, cy, angle < 0 ? angle + 360 : angle));
        }
        return E_OK;
    }
    case DML_F_TYPE_PAD:
        out->f.pad.x = pt.x, out->f.pad.y = pt.y;
        return E_OK;
    case DML_F_TYPE_ARC: {
        int mx = pt.x - in->f.arc.xc, my = pt.y - in->f.arc.yc;
        out->f.arc = in->f.arc;
        out->f.arc.xc = pt.x, out->f.arc.yc = pt.y;
        out->f.arc.xs += mx, out->f.arc.ys += my;
        out->f.arc.xe += mx, out->f.arc.ye += my;
        return E_OK;
    }
    default:
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    }
}

/* The change of a source's point named by its mode. */
int rel_anchor_shift(const dml_f_struc *nf, const dml_f_struc *of, int mode, int *sx, int *sy)
{
    *sx = *sy = 0;
    switch (F_TYPE(nf)) {
    case DML_F_TYPE_LINE:
        if (mode == DML_REL_MODE_PS)
            *sx = F_LINE_XS(nf) - F_LINE_XS(of), *sy = F_LINE_YS(nf) - F_LINE_YS(of);
        else if (mode == DML_REL_MODE_PE)
            *sx = F_LINE_XE(nf) - F_LINE_XE(of), *sy = F_LINE_YE(nf) - F_LINE_YE(of);
        else if (mode != DML_REL_MODE_ALL)
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        return E_OK;
    case DML_F_TYPE_PAD:
        *sx = nf->f.pad.x - of->f.pad.x, *sy = nf->f.pad.y - of->f.pad.y;
        return E_OK;
    case DML_F_TYPE_ARC:
        if (mode == DML_REL_MODE_ALL)
            *sx = nf->f.arc.xc - of->f.arc.xc, *sy = nf->f.arc.yc - of->f.arc.yc;
        else if (mode == DML_REL_MODE_PS)
            *sx = nf->f.arc.xs - of->f.arc.xs, *sy = nf->f.arc.ys - of->f.arc.ys;
        else if (mode == DML_REL_MODE_PE)
            *sx = nf->f.arc.xe - of->f.arc.xe, *sy = nf->f.arc.ye - of->f.arc.ye;
        else
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
        return E_OK;
    default:
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    }
}

/* The crossing of the infinite lines carrying two segments, each shifted;
 * *found_p 0 when they are parallel. */
int rel_cross(mat_ip_struc *ip, const dml_f_struc *l1, int dx1, int dy1, const dml_f_struc *l2, int dx2, int dy2,
              mat_point_struc *pt, int *found_p)
{
    GEN_RAISE(ip_ready());
    mat_seg_struc s1 = {{F_LINE_XS(l1) + dx1, F_LINE_YS(l1) + dy1}, {F_LINE_XE(l1) + dx1, F_LINE_YE(l1) + dy1}};
    mat_seg_struc s2 = {{F_LINE_XS(l2) + dx2, F_LINE_YS(l2) + dy2}, {F_LINE_XE(l2) + dx2, F_LINE_YE(l2) + dy2}};
    GEN_RAISE(mat__int_seg_lines(&s1, &s2, ip, 0, nullptr, nullptr));
    *found_p = ip->num > 0;
    if (*found_p)
        *pt = ip->pt[0];
    return E_OK;
}

/* Places a point held by a whole-line source: at the crossing of the
 * source's offset line and another whole-line source's offset line when
 * another dimension holds the destination, else beside the new source's
 * nearest point at the offset. */
int rel_place_point(int relid, int src_ind, int dst_ind, const dml_f_struc *new_src, mat_point_struc *pt, int dx,
                    int dy, int *moved_p)
{
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    if (dst_ind >= 0) {
        const rel *r = rel_rec(relid);
        for (int j = 0; j < r->num_rel; j++) {
            const rel_elem *rj = &r->rel[j];
            if (R_DELETE(rj) || R_TYPE(rj) != DML_REL_TYPE_DIM)
                continue;
            uint8_t found = 0;
            int place = 0;
            GEN_RAISE(dml__rel_f_place(rj, dst_ind, 0, &found, &place));
            if (!found || place != 2)
                continue;
            GEN_ASSERT(rj->dim.src.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
            if (rj->dim.src.index == src_ind || rj->dim.src.mode != DML_REL_MODE_ALL)
                continue;
            dml_rel_f_copy other;
            GEN_RAISE(other.read(lyrid, rj->dim.src.index));
            if (F_TYPE(&other.f) != DML_F_TYPE_LINE)
                continue;
            if (rj->affected == 1 && rj->driving == 0)
                *moved_p = 0;
            mat_point_struc at;
            int crossed = 0;
            GEN_RAISE(rel_cross(&rel_ip_point, new_src, dx, dy, &other.f, rj->dim.dx, rj->dim.dy, &at, &crossed));
            if (!crossed)
                return DML_REL_STATUS_NOCROSS;
            *pt = at;
            return E_OK;
        }
    }
    mat_shape_struc p, s;
    p.type = MAT_SHAPE_POINT;
    p.s.point = *pt;
    s.type = MAT_SHAPE_SEG;
    s.s.seg = {{F_LINE_XS(new_src), F_LINE_YS(new_src)}, {F_LINE_XE(new_src), F_LINE_YE(new_src)}};
    mat_dist_struc d;
    GEN_RAISE(mat__dist_shapes(&p, &s, &d, DIST_MODE_FULL));
    *pt = {d.p2.x + dx, d.p2.y + dy};
    return E_OK;
}

/* Which side of 90-degree quarters a bearing lies in: (0, 90] or (180, 270]. */
bool bearing_open_low(double b)
{
    return (b > 0 && b <= 90) || (b > 180 && b <= 270);
}
/* [0, 90) or [180, 270). */
bool bearing_closed_low(double b)
{
    return (b >= 0 && b < 90) || (b >= 180 && b < 270);
}

/* Places a destination line parallel to a whole-line source that moved
 * from old_src to new_src, at the offset (dx, dy), turning the offset with
 * the source; *turned_p when it did (the new offset in *dx_p, *dy_p). */
int rel_parallel_line(const dml_f_struc *old_src, const dml_f_struc *new_src, int *dx_p, int *dy_p, dml_f_struc *dst,
                      int *turned_p)
{
    const double a = F_LINE_XS(old_src), b = F_LINE_YS(old_src), c = F_LINE_XE(old_src), d = F_LINE_YE(old_src);
    const double e = F_LINE_XS(new_src), f = F_LINE_YS(new_src), g = F_LINE_XE(new_src), h = F_LINE_YE(new_src);
    const int p = F_LINE_XS(dst), q = F_LINE_YS(dst), r = F_LINE_XE(dst), s = F_LINE_YE(dst);
    int dx = *dx_p, dy = *dy_p;
    *turned_p = 0;
    double len = std::hypot((double)r - p, (double)s - q);
    double cx = p + (int)(((int64_t)r - p) / 2), cy = q + (int)(((int64_t)s - q) / 2);
    int ux = r < p ? -1 : 1, uy = s < q ? -1 : 1;
    int ox = a - c > 4 ? -1 : 1, oy = b - d > 4 ? -1 : 1;
    bool against = ox != ux || oy != uy;
    double m0x = a + (int)(((int64_t)c - (int64_t)a) / 2), m0y = b + (int)(((int64_t)d - (int64_t)b) / 2);
    double m1x = e + (int)(((int64_t)g - (int64_t)e) / 2), m1y = f + (int)(((int64_t)h - (int64_t)f) / 2);
    double ax = m0x + dx, ay = m0y + dy;
    double k = std::hypot(cx - ax, cy - ay);
    int kx = ax - cx > 4 ? -1 : 1, ky = ay - cy > 4 ? -1 : 1;
    bool new_len = g != e || h != f, old_len = c != a || d != b;
    double t = new_len ? std::atan2(std::fabs(h - f), std::fabs(g - e)) : 0;
    double b1 = 90 - std::atan2(h - f, g - e) * 180 / REL_PI;
    if (b1 < 0)
        b1 += 360;
    double b0 = 90 - std::atan2(d - b, c - a) * 180 / REL_PI;
    if (b0 < 0)
        b0 += 360;
    double u = old_len ? std::fabs(std::atan2(d - b, c - a)) : 0;
    if ((g - e > 4 && a - c > 4) || (e - g > 4 && c - a > 4))
        kx = -kx, ux = -ux;
    if (std::fabs(c - a) < 4 && ((ky == -1 && bearing_open_low(b1)) || (ky == 1 && !bearing_open_low(b1))))
        kx = -kx;
    if ((h - f > 4 && b - d > 4) || (f - h > 4 && d - b > 4))
        ky = -ky, uy = -uy;
    if (std::fabs(d - b) < 4 || std::fabs(c - a) < 4) {
        ux = e - g < 5 ? 1 : -1;
        uy = f - h < 5 ? 1 : -1;
    }
    if (std::fabs(d - b) < 4 && ((kx == -1 && bearing_closed_low(b1)) || (kx == 1 && !bearing_closed_low(b1))))
        ky = -ky;
    if (against)
        ux = -ux, uy = -uy;
    if (u != t) {
        dml_f_struc off;
        std::memset(&off, 0, sizeof off);
        F_SET_TYPE(&off, DML_F_TYPE_LINE);
        off.ind = -1;
        off.f.line = {0, 0, dx, dy};
        dml_f_change_struc chg;
        std::memset(&chg, 0, sizeof chg);
        chg.flags = 1;
        chg.angle = b1 - b0 < 0 ? b1 - b0 + 360 : b1 - b0;
        chg.x_factor = chg.y_factor = 1;
        GEN_RAISE(dml__f_change(&off, &chg));
        dx = F_LINE_XE(&off) - F_LINE_XS(&off);
        dy = F_LINE_YE(&off) - F_LINE_YS(&off);
        *dx_p = dx, *dy_p = dy;
        *turned_p = 1;
    }
    double ncx = m1x + dx + std::trunc(kx * std::cos(t) * k), ncy = m1y + dy + std::trunc(ky * std::sin(t) * k);
    double half = len / 2;
    double ex = std::trunc(std::cos(t) * (ux * half)), ey = std::trunc((uy * half) * std::sin(t));
    dst->f.line = {(int32_t)(ncx - ex), (int32_t)(ncy - ey), (int32_t)(ncx + ex), (int32_t)(ncy + ey)};
    return E_OK;
}

/* A destination held by a whole-line source that moved: a line placed
 * parallel, a pad or an arc's centre placed as a point. */
int rel_follow_line(int relid, const dml_f_struc *new_src, const dml_f_struc *old_src, int dst_mode, int dx, int dy,
                    dml_f_struc *dst, int *moved_p, int *new_dx_p, int *new_dy_p)
{
    *moved_p = 1;
    switch (F_TYPE(dst)) {
    case DML_F_TYPE_LINE: {
        if (dst_mode != DML_REL_MODE_ALL)
            return DML_REL_STATUS_ARG;
        int ndx = dx, ndy = dy, turned = 0;
        GEN_RAISE(rel_parallel_line(old_src, new_src, &ndx, &ndy, dst, &turned));
        if (turned)
            *new_dx_p = ndx, *new_dy_p = ndy;
        return E_OK;
    }
    case DML_F_TYPE_PAD: {
        mat_point_struc pt = {dst->f.pad.x, dst->f.pad.y};
        GEN_RAISE(rel_place_point(relid, F_IND(new_src), F_IND(dst), new_src, &pt, dx, dy, moved_p));
        dst->f.pad.x = pt.x, dst->f.pad.y = pt.y;
        return E_OK;
    }
    case DML_F_TYPE_ARC: {
        mat_point_struc pt = {dst->f.arc.xc, dst->f.arc.yc};
        GEN_RAISE(rel_place_point(relid, F_IND(new_src), F_IND(dst), new_src, &pt, dx, dy, moved_p));
        int mx = pt.x - dst->f.arc.xc, my = pt.y - dst->f.arc.yc;
        dst->f.arc.xc = pt.x, dst->f.arc.yc = pt.y;
        dst->f.arc.xs += mx, dst->f.arc.ys += my;
        dst->f.arc.xe += mx, dst->f.arc.ye += my;
        return E_OK;
    }
    default:
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    }
}

/* ---- Deciding and applying ---- */

/* Whether relation rel_ind may act for the change of feature f_ind at
 * place: mode 0 during a solve (driving relations hold), mode 1 while a
 * dimension change marks what it reaches (affected relations hold). */
int rel_can_chng(int relid, int f_ind, int rel_ind, int place, int mode, int *may_p)
{
    *may_p = 0;
    const rel *r = rel_rec(relid);
    GEN_ASSERT(IS_BOUNDED(rel_ind, r->num_rel), DML_REL_STATUS_ARG);
    const rel_elem *re = &r->rel[rel_ind];
    int near_mode = 0, far = -1, far_mode = 0;
    bool is_con = R_TYPE(re) == DML_REL_TYPE_CON, src_whole = false, dst_whole = false;
    if (!is_con) {
        if (place != 1)
            return E_OK;
        GEN_ASSERT((re->dim.src.type == DML_REL_REF_FEAT && re->dim.dst.type == DML_REL_REF_FEAT) || (0),
                   DML_REL_STATUS_ARG);
        near_mode = re->dim.src.mode;
        far = re->dim.dst.index;
        far_mode = re->dim.dst.mode;
        GEN_RAISE(rel_whole_lines(relid, re, &src_whole, &dst_whole));
    } else {
        if (re->con.func != DML_REL_FUNC_LINE2ARC)
            return E_OK;
        const rel_f_ref &n = place == 1 ? re->con.f1 : re->con.f2, &o = place == 1 ? re->con.f2 : re->con.f1;
        near_mode = n.mode;
        far = o.index;
        far_mode = o.mode;
    }
    bool held = false, taken = false, seen_affected = false;
    int taker = -1;
    for (int j = 0; j < r->num_rel; j++) {
        const rel_elem *rj = &r->rel[j];
        if (R_DELETE(rj) || j == rel_ind || R_TYPE(rj) != DML_REL_TYPE_DIM)
            continue;
        bool driving;
        if (mode == 0) {
            if (rj->driving)
                driving = true;
            else if (rj->affected)
                driving = false;
            else
                continue;
        } else {
            if (!rj->affected)
                continue;
            driving = true;
        }
        if (!driving)
            seen_affected = true;
        uint8_t found = 0;
        int jp = 0;
        GEN_RAISE(dml__rel_f_place(rj, f_ind, 0, &found, &jp));
        if (found && driving && mode_compat(jp == 1 ? rj->dim.src.mode : rj->dim.dst.mode, near_mode))
            held = true;
        int rel_f_place = 0;
        GEN_RAISE(dml__rel_f_place(rj, far, 0, &found, &rel_f_place));
        if (!found || rel_f_place == 1)
            continue;
        GEN_ASSERT(rel_f_place == 1 || rel_f_place == 2, DML_REL_STATUS_ARG);
        if (mode_compat(rj->dim.dst.mode, far_mode) && (driving || (is_con && seen_affected))) {
            taken = true;
            taker = j;
        }
    }
    int may = held;
    if (may && taken) {
        bool t_src = false, t_dst = false;
        GEN_RAISE(rel_whole_lines(relid, &rel_rec(relid)->rel[taker], &t_src, &t_dst));
        may = !is_con && src_whole && !dst_whole && t_src;
    }
    if (may && mode == 0 && is_con) {
        int whole = 0, both = 0, start = -1, end = -1, corner = 0;
        GEN_RAISE(dml__rel_f_dims(relid, far, &whole, &both, &start, &end, &corner));
        if (whole)
            may = 0;
    }
    *may_p = may;
    return E_OK;
}

/* Applies relation rel_ind for the change of feature f_ind to new_f: the
 * other feature is moved and replaced in the relation-following mode.
 * *unchanged_p when it came out the same within 20 units. */
int rel_apply(int relid, int rel_ind, const dml_f_struc *new_f, int f_ind, int *unchanged_p, dml_f_online_struc *online)
{
    *unchanged_p = 0;
    GEN_ASSERT(IS_BOUNDED(rel_ind, rel_rec(relid)->num_rel), DML_REL_STATUS_ARG);
    const rel_elem re = rel_rec(relid)->rel[rel_ind];
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    dml_rel_f_copy work, before, old;
    int other = -1;
    if (R_TYPE(&re) == DML_REL_TYPE_CON) {
        if (re.con.func != DML_REL_FUNC_LINE2ARC)
            return E_OK;
        bool first = re.con.f1.index == f_ind;
        const rel_f_ref &n = first ? re.con.f1 : re.con.f2, &o = first ? re.con.f2 : re.con.f1;
        other = o.index;
        GEN_RAISE(work.read(lyrid, other));
        GEN_RAISE(before.dup(&work.f));
        GEN_RAISE(old.read(lyrid, f_ind));
        if (F_TYPE(&work.f) == DML_F_TYPE_ARC || F_TYPE(&old.f) == DML_F_TYPE_ARC || F_TYPE(new_f) == DML_F_TYPE_ARC) {
            *unchanged_p = 1;
            return E_OK;
        }
        int sx = 0, sy = 0;
        if (n.mode != DML_REL_MODE_ALL)
            GEN_RAISE(rel_anchor_shift(new_f, &old.f, n.mode, &sx, &sy));
        if (o.mode == DML_REL_MODE_PS)
            GEN_RAISE(rel_move_end_do(&work.f, DML_REL_MODE_PS, sx, sy, 0, 1, &work.f));
        else if (o.mode == DML_REL_MODE_PE)
            GEN_RAISE(rel_move_end_do(&work.f, DML_REL_MODE_PE, sx, sy, 0, 2, &work.f));
        else
            GEN_ASSERT(0, DML_REL_STATUS_ARG);
    } else {
        if (re.dim.dmode == DML_REL_DMODE_DIST || re.dim.src.type != DML_REL_REF_FEAT || re.dim.src.index != f_ind)
            return E_OK;
        GEN_ASSERT(re.dim.dst.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
        other = re.dim.dst.index;
        GEN_RAISE(work.read(lyrid, other));
        GEN_RAISE(before.dup(&work.f));
        GEN_RAISE(old.read(lyrid, f_ind));
        int moved = 0, ndx = re.dim.dx, ndy = re.dim.dy;
        GEN_RAISE(dml__rel_apply_dim(relid, &re, new_f, &old.f, re.dim.src.mode, re.dim.dst.mode, 0, re.dim.dx,
                                     re.dim.dy, re.dim.angle, 0, &re, &work.f, &moved, &ndx, &ndy));
        if (ndx != re.dim.dx || ndy != re.dim.dy) {
            rel_elem *stored = &rel_rec(relid)->rel[rel_ind];
            stored->dim.dx = ndx;
            stored->dim.dy = ndy;
            GEN_RAISE(dml__data_mark_changed(relid));
        }
        if (!moved)
            return E_OK;
    }
    F_IND(&work.f) = other;
    {
        applying_guard guard(relid, rel_ind);
        GEN_RAISE(dml__f_replace(lyrid, &work.f, 0, 1, online));
    }
    int same = 0;
    GEN_RAISE(dml__f_compare(&work.f, &before.f, 20, &same));
    *unchanged_p = same;
    return E_OK;
}

/* Re-forms one connection after its features moved; *done_p 0 when it
 * could not be formed (then, on the retry, the relation is deleted). */
int rel_reform(int relid, int rel_num, dml_f_online_struc *online, int retry, int *done_p)
{
    *done_p = 1;
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    const rel_elem re = rel_rec(relid)->rel[rel_num];
    const rel_con &c = re.con;
    dml_int_mode_struc im = {c.mode, c.size1, c.size2, 1, c.type_x, c.type_y};
    dml_rel_f_copy f1, f2;
    GEN_RAISE(f1.read(lyrid, c.f1.index));
    GEN_RAISE(f2.read(lyrid, c.f2.index));
    int num = 0;
    dml_int_opt_struc *opts = nullptr;
    bool circle = c.func == DML_REL_FUNC_CIRCLE2LINE || c.func == DML_REL_FUNC_CIRCLE2CIRCLE;
    if (circle) {
        GEN_RAISE(dml__int_connect_opts(&f1.f, &f2.f, c.func == DML_REL_FUNC_CIRCLE2CIRCLE, c.intersect, &im, c.radius,
                                        &num, &opts));
    } else {
        int st = dml__int_join_opts(&f1.f, &f2.f, &im, &num, &opts);
        if (st == DML_INT_STATUS_NOMEET)
            num = 0, opts = nullptr;
        else
            GEN_RAISE(st);
        if (num == 0 && (F_TYPE(&f1.f) == DML_F_TYPE_ARC || F_TYPE(&f2.f) == DML_F_TYPE_ARC)) {
            if (retry)
                GEN_RAISE(dml__rel_delete(relid, rel_num));
            *done_p = 0;
            return E_OK;
        }
    }
    /* The option's ends as seen from f1 and f2 (its first record may be
     * either feature). */
    auto ends = [&](const dml_int_opt_struc *o, int *m1, int *m2) {
        bool straight = o->ind1 == c.f1.index;
        *m1 = straight ? o->mode1 : o->mode2;
        *m2 = straight ? o->mode2 : o->mode1;
    };
    if (c.func == DML_REL_FUNC_LINE2CIRCLE) {
        for (int i = 0; i < num; i++) {
            bool straight = opts[i].ind1 == c.f1.index;
            opts[i].f[straight ? 0 : 1] = f1.f;
            opts[i].f[straight ? 1 : 0] = f2.f;
            opts[i].f[2].f.arc.xe = opts[i].f[2].f.arc.xs;
            opts[i].f[2].f.arc.ye = opts[i].f[2].f.arc.ys;
        }
    }
    int chosen = -1;
    for (int i = 0; i < num && chosen < 0; i++) {
        int m1 = 0, m2 = 0;
        ends(&opts[i], &m1, &m2);
        if (m1 == c.f1.mode && m2 == c.f2.mode && opts[i].mode3 == c.p_mode)
            chosen = i;
    }
    for (int i = 0; i < num && chosen < 0; i++) {
        int m1 = 0, m2 = 0;
        ends(&opts[num - 1 - i], &m1, &m2);
        if (m1 == c.f1.mode && m2 == c.f2.mode)
            chosen = num - 1 - i;
    }
    int status = E_OK;
    if (chosen < 0) {
        if (retry)
            status = dml__rel_delete(relid, rel_num);
        *done_p = 0;
    } else {
        dml_int_opt_struc *o = &opts[chosen];
        F_IND(&o->f[0]) = o->ind1;
        F_IND(&o->f[1]) = o->ind2;
        status = dml__f_replace(lyrid, &o->f[0], 0, 2, online);
        if (status == E_OK)
            status = dml__f_replace(lyrid, &o->f[1], 0, 2, online);
        if (status == E_OK && o->num_f == 3) {
            int ind = -1;
            o->f[2].ind = -1;
            status = dml__f_add(lyrid, &o->f[2], &ind, online);
            if (status == E_OK) {
                rel_rec(relid)->rel[rel_num].con.f3.index = ind;
                rel_rec(relid)->rel[rel_num].con.f3.type = DML_REL_REF_FEAT;
                status = dml__fatr_copy_f(lyrid, c.f1.index, ind);
            }
            if (status == E_OK)
                status = dml__rout_f_chain_reorder(lyrid, ind);
        }
    }
    dml__int_free_opts(opts);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* ---- Following a changed feature ---- */

/* dml__rel_follow_f
 *     Makes the relations of the layer follow feature f_ind, about to be
 *     replaced by new_f: each relation that may act moves its other feature.
 *     The walk ends early when a moved feature came out unchanged. Returns
 *     0, 226001 for a bad argument or a relation reached again while it is
 *     being applied, or a callee's status. */
int dml__rel_follow_f(int relid, int f_ind, const dml_f_struc *new_f, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_REL(relid) && L_PTR(new_f), DML_REL_STATUS_ARG);
    for (int i = 0; i < rel_rec(relid)->num_rel; i++) {
        rel_elem *re = &rel_rec(relid)->rel[i];
        if (R_DELETE(re))
            continue;
        uint8_t found = 0;
        int f_place = 0;
        GEN_RAISE(dml__rel_f_place(re, f_ind, 0, &found, &f_place));
        if (!found)
            continue;
        GEN_ASSERT(f_place == 1 || f_place == 2, DML_REL_STATUS_ARG);
        if (R_TYPE(re) == DML_REL_TYPE_DIM && f_place != 1)
            continue;
        re->driving = 1;
        int may = 0;
        GEN_RAISE(rel_can_chng(relid, f_ind, i, f_place, 0, &may));
        if (!may) {
            rel_rec(relid)->rel[i].driving = 0;
            continue;
        }
        bool rel_reached_again = is_applying(relid, i);
        GEN_ASSERT(!rel_reached_again, DML_REL_STATUS_ARG);
        int unchanged = 0;
        GEN_RAISE(rel_apply(relid, i, new_f, f_ind, &unchanged, online));
        if (unchanged)
            break;
    }
    return E_OK;
}

/* dml__rel_apply_dim
 *     Moves the destination record chngd_f of dimension re after its source
 *     moved (values_changed 0: old_src to new_src) or its values changed to
 *     (dx, dy, angle) from old_re's. Whole-line flags come from the records
 *     (flags_given) or the layer. Sets *need_chng (0 when a point held by
 *     two lines is left to the other), and the turned offset in *new_dx_p,
 *     *new_dy_p when a parallel line turned it. */
int dml__rel_apply_dim(int relid, const rel_elem *re, const dml_f_struc *new_src, const dml_f_struc *old_src,
                       int src_mode, int dst_mode, int values_changed, int dx, int dy, double angle, int flags_given,
                       const rel_elem *old_re, dml_f_struc *chngd_f, int *need_chng, int *new_dx_p, int *new_dy_p)
{
    GEN_ASSERT(L_PTR(chngd_f) && L_PTR(need_chng), DML_REL_STATUS_ARG);
    GEN_ASSERT(L_PTR(re) && L_PTR(new_src) && L_PTR(old_src) && L_PTR(old_re) && L_PTR(new_dx_p) && L_PTR(new_dy_p),
               DML_REL_STATUS_ARG);
    *need_chng = 1;
    bool src_whole = false, dst_whole = false;
    if (flags_given) {
        src_whole = whole_line(new_src, src_mode);
        dst_whole = whole_line(chngd_f, dst_mode);
    } else {
        GEN_RAISE(rel_whole_lines(relid, re, &src_whole, &dst_whole));
    }
    int sx = 0, sy = 0;
    double sa = 0;
    if (!values_changed) {
        if (src_whole) {
            GEN_RAISE(
                rel_follow_line(relid, new_src, old_src, dst_mode, dx, dy, chngd_f, need_chng, new_dx_p, new_dy_p));
            return E_OK;
        }
        GEN_RAISE(rel_anchor_shift(new_src, old_src, src_mode, &sx, &sy));
    } else {
        if (src_whole && !dst_whole) {
            GEN_RAISE(
                rel_follow_line(relid, new_src, old_src, dst_mode, dx, dy, chngd_f, need_chng, new_dx_p, new_dy_p));
            return E_OK;
        }
        sx = dx - old_re->dim.dx;
        sy = dy - old_re->dim.dy;
        sa = angle_pos(angle) - angle_pos(old_re->dim.angle);
    }
    if (dst_mode == DML_REL_MODE_ALL)
        GEN_RAISE(rel_move_all(relid, re, chngd_f, DML_REL_MODE_ALL, sx, sy, sa, re->dim.linetype, chngd_f));
    else if (dst_mode == DML_REL_MODE_PS)
        GEN_RAISE(rel_move_end_do(chngd_f, DML_REL_MODE_PS, sx, sy, 0, 1, chngd_f));
    else if (dst_mode == DML_REL_MODE_PE)
        GEN_RAISE(rel_move_end_do(chngd_f, DML_REL_MODE_PE, sx, sy, 0, 2, chngd_f));
    else
        GEN_ASSERT(0, DML_REL_STATUS_ARG);
    return E_OK;
}

/* dml__rel_dim_measure
 *     The offset (destination minus source, between their nearest points)
 *     and angle a dimension between the two records at their modes would
 *     hold. The angle is a whole destination line's direction from a point
 *     source, in [-90, 90] (turned a quarter for angle mode 1); else 0. */
int dml__rel_dim_measure(int relid, const dml_f_struc *src, int src_mode, const dml_f_struc *dst, int dst_mode,
                         int angle_mode, int *dx, int *dy, double *angle)
{
    GEN_ASSERT(IS_REL(relid) && L_PTR(dx) && L_PTR(dy) && L_PTR(angle), DML_REL_STATUS_ARG);
    GEN_ASSERT(L_PTR(src) && L_PTR(dst), DML_REL_STATUS_ARG);
    *angle = 0;
    mat_shape_struc sh[2];
    const dml_f_struc *f[2] = {src, dst};
    const int mode[2] = {src_mode, dst_mode};
    for (int k = 0; k < 2; k++) {
        if (F_TYPE(f[k]) == DML_F_TYPE_LINE && mode[k] == DML_REL_MODE_ALL) {
            GEN_RAISE(dml__f_to_shape(f[k], 1, &sh[k]));
            continue;
        }
        GEN_ASSERT(F_TYPE(f[k]) == DML_F_TYPE_LINE || F_TYPE(f[k]) == DML_F_TYPE_PAD ||
                       F_TYPE(f[k]) == DML_F_TYPE_ARC || (0),
                   DML_REL_STATUS_ARG);
        mat_point_struc pt, other;
        GEN_RAISE(rel_new_point(f[k], mode[k], 0, 0, &pt, &other));
        sh[k].type = MAT_SHAPE_POINT;
        sh[k].s.point = pt;
    }
    if (sh[0].type == MAT_SHAPE_POINT && sh[1].type == MAT_SHAPE_POINT) {
        *dx = sh[1].s.point.x - sh[0].s.point.x;
        *dy = sh[1].s.point.y - sh[0].s.point.y;
        return E_OK;
    }
    mat_dist_struc d;
    GEN_RAISE(mat__dist_shapes(&sh[0], &sh[1], &d, DIST_MODE_FULL));
    *dx = d.p2.x - d.p1.x;
    *dy = d.p2.y - d.p1.y;
    if (sh[0].type == MAT_SHAPE_POINT && sh[1].type == MAT_SHAPE_SEG) {
        double ex = (double)F_LINE_XE(dst) - F_LINE_XS(dst), ey = (double)F_LINE_YE(dst) - F_LINE_YS(dst);
        if (ex == 0 && ey == 0)
            return E_OK;
        double a = std::atan2(ey, ex) * 180 / REL_PI;
        if (angle_mode == 1)
            a -= 90;
        a = 360 - a;
        if (a <= -270)
            a += 360;
        else if (a >= 270)
            a -= 360;
        if (a > 90 && a < 270)
            a -= 180;
        else if (a > -270 && a < -90)
            a += 180;
        *angle = a;
    }
    return E_OK;
}

/* ---- Editor previews ---- */

/* dml__rel_move_f
 *     Moves the input record by (dx, dy, angle) into out (what 0: whole, 1:
 *     its start, 2: its end). A line moved by a line at one end gives
 *     226007; a pad or arc moved by a whole line is placed as a point held
 *     by it. */
int dml__rel_move_f(int relid, const dml_f_struc *in, int place, int dx, int dy, double angle, int linetype,
                    dml_f_struc *out, int what)
{
    GEN_ASSERT(IS_REL(relid) && L_PTR(in) && L_PTR(out), DML_REL_STATUS_ARG);
    if (what == 0) {
        bool in_line = F_TYPE(in) == DML_F_TYPE_LINE;
        if (in_line && F_TYPE(out) == DML_F_TYPE_LINE && place != DML_REL_MODE_ALL)
            return DML_REL_STATUS_LINE_END;
        if (in_line && place == DML_REL_MODE_ALL && F_TYPE(out) == DML_F_TYPE_PAD) {
            mat_point_struc pt = {out->f.pad.x, out->f.pad.y};
            int moved = 1;
            GEN_RAISE(rel_place_point(relid, F_IND(in), F_IND(out), in, &pt, dx, dy, &moved));
            out->f.pad.x = pt.x, out->f.pad.y = pt.y;
            return E_OK;
        }
        if (in_line && place == DML_REL_MODE_ALL && F_TYPE(out) == DML_F_TYPE_ARC) {
            int moved = 1, ndx = dx, ndy = dy;
            GEN_RAISE(rel_follow_line(relid, in, in, DML_REL_MODE_ALL, dx, dy, out, &moved, &ndx, &ndy));
            return E_OK;
        }
        GEN_RAISE(rel_move_all(relid, nullptr, in, place, dx, dy, angle, linetype, out));
    } else if (what == 1) {
        GEN_RAISE(rel_move_end_do(in, place, dx, dy, 1, 1, out));
    } else if (what == 2) {
        GEN_RAISE(rel_move_end_do(in, place, dx, dy, 1, 2, out));
    }
    return E_OK;
}

/* dml__rel_move_to_lines
 *     Places a pad (or an arc's centre, unless pads_only) at the crossing of
 *     two whole lines shifted by their offsets: 226001 for other records or
 *     modes, 226003 when the lines do not cross. */
int dml__rel_move_to_lines(int relid, const dml_f_struc *l1, int mode1, int dx1, int dy1, const dml_f_struc *l2,
                           int mode2, int dx2, int dy2, dml_f_struc *out, int pads_only)
{
    GEN_ASSERT(IS_REL(relid) && L_PTR(l1) && L_PTR(l2) && L_PTR(out), DML_REL_STATUS_ARG);
    bool pad = F_TYPE(out) == DML_F_TYPE_PAD, arc = F_TYPE(out) == DML_F_TYPE_ARC && !pads_only;
    if (!(pad || arc) || mode1 != DML_REL_MODE_ALL || mode2 != DML_REL_MODE_ALL || F_TYPE(l1) != DML_F_TYPE_LINE ||
        F_TYPE(l2) != DML_F_TYPE_LINE)
        return DML_REL_STATUS_ARG;
    mat_point_struc pt;
    int crossed = 0;
    GEN_RAISE(rel_cross(&rel_ip_lines, l1, dx1, dy1, l2, dx2, dy2, &pt, &crossed));
    if (!crossed)
        return DML_REL_STATUS_NOCROSS;
    if (pad) {
        out->f.pad.x = pt.x, out->f.pad.y = pt.y;
    } else {
        int mx = pt.x - out->f.arc.xc, my = pt.y - out->f.arc.yc;
        out->f.arc.xc = pt.x, out->f.arc.yc = pt.y;
        out->f.arc.xs += mx, out->f.arc.ys += my;
        out->f.arc.xe += mx, out->f.arc.ye += my;
    }
    return E_OK;
}

/* dml__rel_preview_dim
 *     Moves the destination record as a dimension from src would with the
 *     values (dx, dy, angle); nothing moves when they are within 101 units
 *     and 0.01 degree of the measured ones. */
int dml__rel_preview_dim(int relid, const dml_f_struc *src, int src_mode, int dst_mode, int dx, int dy, double angle,
                         int angle_mode, int flags_given, dml_f_struc *dst)
{
    GEN_ASSERT(IS_REL(relid) && L_PTR(src) && L_PTR(dst), DML_REL_STATUS_ARG);
    int mdx = 0, mdy = 0;
    double mang = 0;
    GEN_RAISE(dml__rel_dim_measure(relid, src, src_mode, dst, dst_mode, angle_mode, &mdx, &mdy, &mang));
    if (std::abs(dx - mdx) <= REL_SAME_TOL && std::abs(dy - mdy) <= REL_SAME_TOL &&
        std::fabs(angle - mang) <= REL_SAME_ANGLE)
        return E_OK;
    rel_elem old_re, new_re;
    std::memset(&old_re, 0, sizeof old_re);
    old_re.number = -1;
    old_re.rel_type = DML_REL_TYPE_DIM;
    old_re.dim.dmode = DML_REL_DMODE_DXDY;
    old_re.dim.src.type = old_re.dim.dst.type = DML_REL_REF_FEAT;
    old_re.dim.src.index = F_IND(src);
    old_re.dim.src.mode = src_mode;
    old_re.dim.dst.index = F_IND(dst);
    old_re.dim.dst.mode = dst_mode;
    new_re = old_re;
    old_re.dim.dx = mdx, old_re.dim.dy = mdy, old_re.dim.angle = mang;
    new_re.dim.dx = dx, new_re.dim.dy = dy, new_re.dim.angle = angle;
    int moved = 0, ndx = dx, ndy = dy;
    GEN_RAISE(dml__rel_apply_dim(relid, &new_re, src, src, src_mode, dst_mode, 1, dx, dy, angle, flags_given, &old_re,
                                 dst, &moved, &ndx, &ndy));
    return E_OK;
}

/* ---- Dimension changes and connections ---- */

/* dml__rel_mark_affected
 *     Marks the relations downstream of feature f_ind affected: dimensions
 *     it drives that may act, and its connections, whose corner features
 *     are removed (the two features left as a plain joint) before anything
 *     moves. Corner features are saved for undo under the relation undo id. */
int dml__rel_mark_affected(int relid, int f_ind, int key_type, int ignored, dml_f_online_struc *online)
{
    (void)ignored;
    GEN_ASSERT(IS_REL(relid), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    for (int i = 0; i < rel_rec(relid)->num_rel; i++) {
        rel_elem *re = &rel_rec(relid)->rel[i];
        if (R_DELETE(re) || re->affected == 1)
            continue;
        uint8_t found = 0;
        int f_place = 0;
        GEN_RAISE(dml__rel_f_place(re, f_ind, key_type, &found, &f_place));
        if (!found)
            continue;
        GEN_ASSERT(f_place == 1 || f_place == 2, DML_REL_STATUS_ARG);
        if (R_TYPE(re) == DML_REL_TYPE_DIM) {
            if (f_place == 2)
                continue;
            re->affected = 1;
            int may = 0;
            GEN_RAISE(rel_can_chng(relid, f_ind, i, 1, 1, &may));
            re = &rel_rec(relid)->rel[i];
            if (!may) {
                re->affected = 0;
                continue;
            }
            GEN_ASSERT(re->dim.dst.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
            GEN_RAISE(dml__rel_mark_affected(relid, re->dim.dst.index, 0, 0, online));
            continue;
        }
        re->affected = 1;
        rel_con c = re->con;
        if (c.f3.index != -1) {
            GEN_RAISE(dml__rel_undo_save(relid, 2, c.f3.index, 0));
            GEN_RAISE(dml__f_delete(lyrid, c.f3.index, 1, 2, online));
            rel_rec(relid)->rel[i].con.f3.index = -1;
            if (c.func == DML_REL_FUNC_LINE2ARC) {
                dml_rel_f_copy f1, f2;
                GEN_RAISE(f1.read(lyrid, c.f1.index));
                GEN_RAISE(f2.read(lyrid, c.f2.index));
                dml_int_mode_struc im;
                std::memset(&im, 0, sizeof im);
                int num_opts_p = 0;
                dml_int_opt_struc *opts = nullptr;
                GEN_RAISE(dml__int_join_opts(&f1.f, &f2.f, &im, &num_opts_p, &opts));
                if (!(num_opts_p > 0)) {
                    dml__int_free_opts(opts);
                    GEN_ASSERT(num_opts_p > 0, DML_REL_STATUS_ARG);
                }
                F_IND(&opts[0].f[0]) = opts[0].ind1;
                F_IND(&opts[0].f[1]) = opts[0].ind2;
                int status = dml__f_replace(lyrid, &opts[0].f[0], 0, 2, online);
                if (status == E_OK)
                    status = dml__f_replace(lyrid, &opts[0].f[1], 0, 2, online);
                dml__int_free_opts(opts);
                GEN_RAISE(status);
            }
        }
        GEN_RAISE(dml__rel_mark_affected(relid, c.f1.index == f_ind ? c.f2.index : c.f1.index, 0, 0, online));
    }
    return E_OK;
}

/* dml__rel_reconnect
 *     Re-forms every affected connection (a failure is retried once after
 *     the others, then the connection is given up and deleted) and clears
 *     the solver flags of every relation. */
int dml__rel_reconnect(int relid, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_REL(relid), DML_REL_STATUS_ARG);
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < rel_rec(relid)->num_rel; i++) {
            const rel_elem *re = &rel_rec(relid)->rel[i];
            if (R_DELETE(re))
                continue;
            int done = 1;
            if (R_TYPE(re) == DML_REL_TYPE_CON && re->affected == (pass == 0 ? 1 : 2))
                GEN_RAISE(rel_reform(relid, i, online, pass, &done));
            rel_elem *w = &rel_rec(relid)->rel[i];
            if (pass == 0) {
                w->driving = 0;
                w->affected = R_TYPE(w) == DML_REL_TYPE_CON && w->affected == 1 && !done ? 2 : 0;
            } else {
                w->affected = 0;
            }
        }
    }
    return E_OK;
}

namespace
{

int dim_change_do(int relid, int dim_indx, const rel_elem *new_re, dml_f_online_struc *online)
{
    GEN_RAISE(dml__rel_elem_check(relid, new_re));
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    rel_elem old = rel_rec(relid)->rel[dim_indx];
    rel_elem *re = &rel_rec(relid)->rel[dim_indx];
    re->grp = new_re->grp;
    if (std::abs(new_re->dim.dx - old.dim.dx) <= REL_SAME_TOL &&
        std::abs(new_re->dim.dy - old.dim.dy) <= REL_SAME_TOL &&
        std::fabs(new_re->dim.angle - old.dim.angle) <= REL_SAME_ANGLE) {
        GEN_RAISE(dml__data_mark_changed(relid));
        return E_OK;
    }
    re->dim.dx = new_re->dim.dx;
    re->dim.dy = new_re->dim.dy;
    re->dim.angle = new_re->dim.angle;
    re->driving = 1;
    re->affected = 1;
    GEN_RAISE(dml__rel_undo_save(relid, 3, -1, 1));
    GEN_RAISE(dml__rel_undo_save(relid, 1, -1, 1));
    re = &rel_rec(relid)->rel[dim_indx];
    GEN_ASSERT(re->dim.dst.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
    GEN_RAISE(dml__rel_mark_affected(relid, re->dim.dst.index, 0, 0, online));
    const rel_elem cur = rel_rec(relid)->rel[dim_indx];
    GEN_ASSERT((cur.dim.src.type == DML_REL_REF_FEAT && cur.dim.dst.type == DML_REL_REF_FEAT) || (0),
               DML_REL_STATUS_ARG);
    dml_rel_f_copy src, dst;
    GEN_RAISE(src.read(lyrid, cur.dim.src.index));
    GEN_RAISE(dst.read(lyrid, cur.dim.dst.index));
    int moved = 0, ndx = cur.dim.dx, ndy = cur.dim.dy;
    GEN_RAISE(dml__rel_apply_dim(relid, &cur, &src.f, &src.f, cur.dim.src.mode, cur.dim.dst.mode, 1, cur.dim.dx,
                                 cur.dim.dy, cur.dim.angle, 0, &old, &dst.f, &moved, &ndx, &ndy));
    F_IND(&dst.f) = cur.dim.dst.index;
    {
        applying_guard guard(relid, dim_indx);
        GEN_RAISE(dml__f_replace(lyrid, &dst.f, 0, 1, online));
    }
    GEN_RAISE(dml__rel_reconnect(relid, online));
    GEN_RAISE(dml__data_mark_changed(relid));
    return E_OK;
}

} // namespace

/* dml__rel_dim_change
 *     Gives dimension dim_indx the values and drawing data of new_rel_elem
 *     and moves what it drives (under the undo step undo_id of editor
 *     undo_edt, which ends with the call). Values within 101 units and 0.01
 *     degree move nothing. On a failure the layer keeps the moves made
 *     before it; the undo step takes them back. */
int dml__rel_dim_change(int relid, int dim_indx, const rel_elem *new_rel_elem, dml_f_online_struc *online, int undo_id,
                        int undo_edt)
{
    GEN_ASSERT(IS_REL(relid) && L_PTR(new_rel_elem), DML_REL_STATUS_ARG);
    const rel *rel = rel_rec(relid);
    GEN_ASSERT(IS_BOUNDED(dim_indx, rel->num_rel), DML_REL_STATUS_ARG);
    GEN_RAISE(dml__rel_undo_set(undo_id, undo_edt));
    int status = dim_change_do(relid, dim_indx, new_rel_elem, online);
    dml__rel_undo_set(-1, undo_edt);
    if (status != E_OK) {
        /* a failed solve leaves no relation flagged */
        struct rel *r = rel_rec(relid);
        for (int i = 0; i < r->num_rel; i++)
            r->rel[i].driving = r->rel[i].affected = 0;
        GEN_TRACE();
        return status;
    }
    return E_OK;
}

/* dml__rel_connect
 *     Joins features f1 and f2 at the option whose ends are (mode1, mode2)
 *     and, with record, adds the connection. No such option changes
 *     nothing. */
int dml__rel_connect(int relid, int f1, int f2, int mode1, int mode2, int record, dml_f_online_struc *online)
{
    GEN_ASSERT(IS_REL(relid), DML_REL_STATUS_ARG);
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    dml_rel_f_copy a, b;
    GEN_RAISE(a.read(lyrid, f1));
    GEN_RAISE(b.read(lyrid, f2));
    dml_int_mode_struc im;
    std::memset(&im, 0, sizeof im);
    int num = 0;
    dml_int_opt_struc *opts = nullptr;
    int st = dml__int_join_opts(&a.f, &b.f, &im, &num, &opts);
    if (st == DML_INT_STATUS_NOMEET)
        num = 0, opts = nullptr;
    else
        GEN_RAISE(st);
    int chosen = -1;
    for (int i = 0; i < num && chosen < 0; i++) {
        bool straight = opts[i].ind1 == f1;
        int m1 = straight ? opts[i].mode1 : opts[i].mode2, m2 = straight ? opts[i].mode2 : opts[i].mode1;
        if (m1 == mode1 && m2 == mode2)
            chosen = i;
    }
    int status = E_OK;
    if (chosen >= 0) {
        dml_int_opt_struc *o = &opts[chosen];
        F_IND(&o->f[0]) = o->ind1;
        F_IND(&o->f[1]) = o->ind2;
        status = dml__f_replace(lyrid, &o->f[0], 0, 2, online);
        if (status == E_OK)
            status = dml__f_replace(lyrid, &o->f[1], 0, 2, online);
    }
    dml__int_free_opts(opts);
    GEN_RAISE(status);
    if (chosen < 0 || !record)
        return E_OK;
    rel_elem re;
    std::memset(&re, 0, sizeof re);
    re.rel_type = DML_REL_TYPE_CON;
    re.con.f1 = {DML_REL_REF_FEAT, f1, mode1, {0}};
    re.con.f2 = {DML_REL_REF_FEAT, f2, mode2, {0}};
    re.con.f3.type = DML_REL_REF_FEAT;
    re.con.f3.index = -1;
    re.con.mode = DML_REL_CON_CORNER;
    re.con.func = DML_REL_FUNC_LINE2ARC;
    GEN_RAISE(dml__rel_add(relid, lyrid, &re, 0, nullptr));
    return E_OK;
}

/* dml__rel_dim_check_add
 *     Whether a new dimension may be added: not onto the corner feature of a
 *     "line2arc" connection (226005), and not onto a point another dimension
 *     already holds, except a point held by two whole lines (226004). *ok_p
 *     1 when accepted; *on_corner_p and the connection's number when it ends
 *     on the corner of another kind of joint. */
int dml__rel_dim_check_add(int relid, const rel_elem *re, int *ok_p, int *on_corner_p, int *corner_num_p)
{
    GEN_ASSERT(IS_REL(relid) && L_PTR(re) && L_PTR(ok_p) && L_PTR(on_corner_p) && L_PTR(corner_num_p),
               DML_REL_STATUS_ARG);
    *ok_p = 1;
    *on_corner_p = 0;
    *corner_num_p = -1;
    bool src_whole = false, dst_whole = false;
    GEN_RAISE(rel_whole_lines(relid, re, &src_whole, &dst_whole));
    GEN_ASSERT(re->dim.dst.type == DML_REL_REF_FEAT || (0), DML_REL_STATUS_ARG);
    const int ends[2] = {re->dim.dst.index, re->dim.src.index};
    for (int k = 0; k < 2; k++) {
        int is = 0, func = 0, num = -1;
        GEN_RAISE(dml__rel_is_intersecting(relid, ends[k], &is, &func, &num));
        if (!is)
            continue;
        if (!func) {
            *ok_p = 0;
            return DML_REL_STATUS_CORNER;
        }
        *on_corner_p = 1;
        *corner_num_p = num;
        return E_OK;
    }
    int lyrid = NULL_DID;
    GEN_RAISE(rel_parent(relid, &lyrid));
    const rel *r = rel_rec(relid);
    bool one_found = false;
    for (int j = 0; j < r->num_rel; j++) {
        const rel_elem *rj = &r->rel[j];
        if (R_DELETE(rj) || R_TYPE(rj) != DML_REL_TYPE_DIM)
            continue;
        /* the new dimension itself, when the caller stored it already */
        if (j == re->number && rj->dim.src.index == re->dim.src.index && rj->dim.src.mode == re->dim.src.mode &&
            rj->dim.dst.index == re->dim.dst.index && rj->dim.dst.mode == re->dim.dst.mode)
            continue;
        uint8_t found = 0;
        int f_place = 0;
        GEN_RAISE(dml__rel_f_place(rj, re->dim.dst.index, 0, &found, &f_place));
        if (!found)
            continue;
        GEN_ASSERT(f_place == 1 || f_place == 2, DML_REL_STATUS_ARG);
        if (f_place != 2)
            continue;
        if (rj->dim.dst.type == DML_REL_REF_FEAT && rj->dim.dst.mode == re->dim.dst.mode) {
            bool j_src = false, j_dst = false;
            GEN_RAISE(rel_whole_lines(relid, rj, &j_src, &j_dst));
            if (!src_whole || dst_whole || one_found || !j_src) {
                *ok_p = 0;
                return DML_REL_STATUS_CONTRA;
            }
            one_found = true;
            continue;
        }
        int jm = rj->dim.dst.mode, dm = re->dim.dst.mode;
        bool other_end = (jm == DML_REL_MODE_PS && dm == DML_REL_MODE_PE) ||
                         (jm == DML_REL_MODE_PE && dm == DML_REL_MODE_PS) ||
                         (jm == DML_REL_MODE_ALL && re->dim.src.index == re->dim.dst.index);
        if (!other_end) {
            *ok_p = 0;
            return DML_REL_STATUS_CONTRA;
        }
    }
    return E_OK;
}
