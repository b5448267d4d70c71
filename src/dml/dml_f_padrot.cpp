/* dml_f_padrot.cpp
 *     Pad rotation: a pad keeps quarter turns in its orientation code; a
 *     free angle goes into a derived special symbol (a rotated copy of the
 *     base symbol that records the base and the angle) and the pad stays
 *     unrotated. Also small measures of a feature (length, width, equal
 *     orientation). */
#include "dml.h"

#include <cmath>
#include <cstring>

#define DML_PADROT_DEG_PER_RAD 57.29577951308232
#define DML_PADROT_ANGLE_TOL 1.7453292519943294e-6

/* dml__f_add_line
 *     Appends a round line of size 0. */
int dml__f_add_line(int lyrid, int x1, int y1, int x2, int y2)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
    f.ind = -1;
    f.f.line = {x1, y1, x2, y2};
    GEN_RAISE(dml__f_add(lyrid, &f, nullptr, nullptr));
    return E_OK;
}

/* dml__f_rot_sym_fix_empty
 *     A rotated symbol whose first feature is an empty surface is redrawn as
 *     the four edges of the base symbol's box, mirrored and turned as the
 *     rotated symbol is. */
int dml__f_rot_sym_fix_empty(int sym_lyrid, const mat_limits_struc *limits, uint8_t mirror, double angle)
{
    GEN_ASSERT(IS_LYR (sym_lyrid) && L_PTR (limits), DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(sym_lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[sym_lyrid].ptr.lyr;
    if (lyr->num_f == 0)
        return E_OK;
    const dml_f_struc *first = DML_LYR_F(lyr);
    if (F_TYPE(first) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(first)))
        return E_OK;
    mat_cont_kind kind = UNDEF_C;
    GEN_RAISE(mat__cont_type(F_SURFACE_CONT(first), &kind));
    if (kind != EMPTY_C)
        return E_OK;
    const int num = lyr->num_f;
    for (int i = 0; i < num; i++)
        if (!F_DELETE(DML_LYR_F(dml_table[sym_lyrid].ptr.lyr) + i))
            GEN_RAISE(dml__f_delete(sym_lyrid, i, 1, 0, nullptr));
    const int x0 = limits->x_min, y0 = limits->y_min, x1 = limits->x_max, y1 = limits->y_max;
    GEN_RAISE(dml__f_add_line(sym_lyrid, x0, y0, x1, y0));
    GEN_RAISE(dml__f_add_line(sym_lyrid, x0, y0, x0, y1));
    GEN_RAISE(dml__f_add_line(sym_lyrid, x0, y1, x1, y1));
    GEN_RAISE(dml__f_add_line(sym_lyrid, x1, y0, x1, y1));
    dml_f_change_struc change;
    std::memset(&change, 0, sizeof(change));
    if (mirror)
        change.flags |= DML_F_CHANGE_MIRROR;
    if (angle != 0) {
        change.flags |= DML_F_CHANGE_ROTATE;
        change.angle = angle;
    }
    if (change.flags)
        GEN_RAISE(dml__fglobal_change(sym_lyrid, 0, nullptr, &change, nullptr, nullptr));
    return E_OK;
}

/* dml__f_pad_rotate
 *     Turns a pad by angle degrees; sym_type and sym are the pad's own
 *     symbol. Quarter turns go into the orientation code; any other angle
 *     makes the pad a pad of the base symbol rotated into a temporary
 *     special symbol, whose dependency records the base and the total angle
 *     (three decimals). Round symbols and round donuts never turn. */
int dml__f_pad_rotate(int jobid, int units, dml_f_struc *f, double angle, int sym_type, int sym)
{
    (void)units;
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    if (sym_type == DML_F_SYM_ROUND || (sym_type == DML_F_SYM_SQUARE && sym == 0))
        return E_OK;
    if (sym_type == DML_F_SYM_SPECIAL) {
        char is_std = 0;
        sym_struc struc;
        std::memset(&struc, 0, sizeof(struc));
        GEN_RAISE(dml__fsymlib_lyr_struc(sym, &is_std, &struc));
        if (is_std && struc.type == DML_FSYMLIB_TYPE_DONUT_R) {
            F_SET_SYM_TYPE(f, DML_F_SYM_SPECIAL);
            f->sym = sym;
            return E_OK;
        }
    }
    const int code = F_ORIENT(f);
    if (code != DML_F_ORIENT_FREE &&
        (angle == 0 || angle == 90 || angle == 180 || angle == 270 || angle == 360)) {
        F_SET_ORIENT(f, (code + (int)angle / 90) % 4);
        f->angle = F_ORIENT(f) * (M_PI / 2);
        return E_OK;
    }
    const double current = code == DML_F_ORIENT_FREE ? f->angle * DML_PADROT_DEG_PER_RAD : code * 90.0;
    int base_type = sym_type, base_sym = sym;
    int dependent = 0, orig = NULL_DID, orig_type = -1, offset = 0;
    double rotation = 0;
    if (sym_type == DML_F_SYM_SPECIAL) {
        GEN_RAISE(dml__data_dependent_get(ENT_PARENT(sym), &dependent, &orig, &orig_type, &offset, &rotation));
        if (dependent) {
            base_type = orig_type;
            base_sym = orig;
            if (offset != 0) {
                F_SET_SYM_TYPE(f, orig_type);
                f->sym = orig;
                GEN_RAISE(dml__f_resize_by(f, offset, nullptr, 1, 0));
                base_type = F_SYM_TYPE(f);
                base_sym = f->sym;
            }
        } else {
            rotation = 0;
        }
    }
    const double total = std::trunc((current + rotation + angle) * 1000.0) * 0.001;
    const double n = mat__trans_angle_norm(total);
    if (n == 0) {
        F_SET_SYM_TYPE(f, base_type);
        f->sym = base_sym;
        GEN_RAISE(dml__trans_f_set_angle(0, f));
        return E_OK;
    }
    int new_type = base_type, new_sym = base_sym;
    GEN_RAISE(dml__fsym_rotate_tmp(base_type, base_sym, total, 0, jobid, &new_type, &new_sym));
    mat_limits_struc limits;
    GEN_RAISE(dml__fsym_limits(base_type, base_sym, &limits));
    if (new_type == DML_F_SYM_SPECIAL)
        GEN_RAISE(dml__f_rot_sym_fix_empty(new_sym, &limits, 0, n));
    F_SET_SYM_TYPE(f, new_type);
    f->sym = new_sym;
    GEN_RAISE(dml__trans_f_set_angle(0, f));
    if (new_type != DML_F_SYM_SPECIAL)
        return E_OK;
    const int symid = ENT_PARENT(new_sym);
    if (dependent) {
        GEN_RAISE(dml__data_dependent_set_orig(symid, orig, orig_type));
        if (offset != 0)
            GEN_RAISE(dml__data_dependent_set_offset(symid, offset));
    } else {
        GEN_RAISE(dml__data_dependent_set_orig(symid, sym, sym_type));
    }
    GEN_RAISE(dml__data_dependent_set_rotation(symid, n));
    return E_OK;
}

/* dml__f_length
 *     The length of a line's skeleton or an arc, rounded half away from
 *     zero. */
int dml__f_length(const dml_f_struc *f, int *length_p)
{
    GEN_ASSERT((L_PTR(f) && L_PTR(length_p)), DML_F_STATUS_ARG);
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof(shape));
    GEN_RAISE(dml__f_to_shape(f, 1, &shape));
    double len = 0;
    GEN_RAISE(mat__query_edge_length(&shape, &len));
    *length_p = (int)std::round(len);
    return E_OK;
}

/* dml__f_width
 *     The width of a line or arc (its symbol size; for a line of a special
 *     symbol the symbol box's extent across the line) or of a text (its width
 *     factor times 12 mil). */
int dml__f_width(const dml_f_struc *f, int *width_p)
{
    GEN_ASSERT((L_PTR(f) && L_PTR(width_p)), DML_F_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
    case DML_F_TYPE_ARC:
        if (F_SYM_TYPE(f) != DML_F_SYM_SPECIAL) {
            *width_p = f->sym;
            return E_OK;
        }
        if (F_TYPE(f) == DML_F_TYPE_ARC)
            return DML_F_STATUS_ARG;
        {
            mat_limits_struc lim;
            GEN_RAISE(dml__fsym_limits(F_SYM_TYPE(f), f->sym, &lim));
            double w = (double)lim.x_max - lim.x_min, h = (double)lim.y_max - lim.y_min;
            double t = std::atan2(std::abs((double)f->f.line.xe - f->f.line.xs),
                                  std::abs((double)f->f.line.ye - f->f.line.ys));
            *width_p = (int)std::round(std::abs(h * std::sin(t) + w * std::cos(t)));
        }
        return E_OK;
    case DML_F_TYPE_TEXT:
        GEN_ASSERT(L_PTR (F_TEXT_PARAM (f)), DML_F_STATUS_ARG);
        *width_p = (int)std::round(F_TEXT_PARAM(f)->width_factor * 121920.0);
        return E_OK;
    default:
        GEN_ASSERT((F_TYPE(f) & 0), DML_F_STATUS_ARG);
    }
    return E_OK;
}

/* dml__f_same_orient
 *     True when both features have the same orientation code and, at a free
 *     angle, the same angle. */
bool dml__f_same_orient(const dml_f_struc *f1, const dml_f_struc *f2)
{
    GEN_ASSERT((L_PTR (f1) && L_PTR (f2)), false);
    if (F_ORIENT(f1) != F_ORIENT(f2))
        return false;
    return F_ORIENT(f1) != DML_F_ORIENT_FREE || std::abs(f1->angle - f2->angle) < DML_PADROT_ANGLE_TOL;
}

/* dml__trans_text
 *     Applies a transform's quarter turns, free angle and mirror to a
 *     feature's orientation code, angle and mirror bit. */
int dml__trans_text(dml_f_struc *f, const mat_trans_struc *trans)
{
    GEN_RAISE(dml__trans_f_apply(f, trans));
    return E_OK;
}

/* dml__f_lyr_is_drl
 *     Whether the layer is a drill layer. */
int dml__f_lyr_is_drl(int lyrid, uint8_t *is_drl)
{
    GEN_ASSERT((IS_LYR(lyrid)), DML_F_STATUS_ARG);
    GEN_ASSERT((L_PTR(is_drl)), DML_F_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int type = 0;
    GEN_RAISE(dml__lst_lyr_type(lyrid, &type));
    *is_drl = type == DML_LYR_TYPE_DRL ? 1 : 0;
    return E_OK;
}

/* dml__f_transform_mirror_first
 *     Transforms a feature with its mirror applied before its rotation: a
 *     line of a standard special symbol takes the turned and mirrored
 *     standard symbol, pads and texts turn their orientation, an arc
 *     changes direction when mirrored; bit 0 of the transform's negative
 *     word inverts the polarity. A null transform does nothing. */
int dml__f_transform_mirror_first(dml_f_struc *f, const mat_trans_struc *trans)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    if (!L_PTR(trans))
        return E_OK;
    const bool turns = trans->angle != 0 || trans->mirror;
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL && turns) {
            GEN_RAISE(dml__fsym_check(DML_F_SYM_SPECIAL, f->sym));
            char is_std = 0;
            sym_struc struc;
            GEN_RAISE(dml__fsymlib_lyr_struc(f->sym, &is_std, &struc));
            if (!is_std)
                return DML_F_STATUS_ARG;
            int sym_type = DML_F_SYM_SPECIAL, sym = f->sym;
            GEN_RAISE(dml__fsym_rotate_std(DML_F_SYM_SPECIAL, f->sym, trans->angle * 90.0, trans->mirror ? 1 : 0,
                                           ENT_PARENT(ENT_PARENT(f->sym)), &sym_type, &sym));
            F_SET_SYM_TYPE(f, sym_type);
            f->sym = sym;
        }
        {
            mat_point_struc ps = {f->f.line.xs, f->f.line.ys}, pe = {f->f.line.xe, f->f.line.ye};
            mat__trans_point_mirror_first(&ps, trans);
            mat__trans_point_mirror_first(&pe, trans);
            f->f.line = {ps.x, ps.y, pe.x, pe.y};
        }
        break;
    case DML_F_TYPE_PAD:
    case DML_F_TYPE_TEXT: {
        int32_t *x = F_TYPE(f) == DML_F_TYPE_PAD ? &f->f.pad.x : &f->f.text.x;
        int32_t *y = F_TYPE(f) == DML_F_TYPE_PAD ? &f->f.pad.y : &f->f.text.y;
        mat_point_struc p = {*x, *y};
        mat__trans_point_mirror_first(&p, trans);
        *x = p.x, *y = p.y;
        if (turns)
            GEN_RAISE(dml__trans_text(f, trans));
        break;
    }
    case DML_F_TYPE_SURFACE:
        GEN_ASSERT(L_PTR (F_SURFACE_CONT (f)) && C_LEGAL_CP (F_SURFACE_CONT (f)), DML_F_STATUS_CONT);
        GEN_RAISE(mat__cont_trans_ext(F_SURFACE_CONT(f), trans, 1));
        break;
    case DML_F_TYPE_ARC: {
        mat_point_struc ps = {f->f.arc.xs, f->f.arc.ys}, pe = {f->f.arc.xe, f->f.arc.ye},
                        pc = {f->f.arc.xc, f->f.arc.yc};
        mat__trans_point_mirror_first(&ps, trans);
        mat__trans_point_mirror_first(&pe, trans);
        mat__trans_point_mirror_first(&pc, trans);
        f->f.arc.xs = ps.x, f->f.arc.ys = ps.y, f->f.arc.xe = pe.x, f->f.arc.ye = pe.y;
        f->f.arc.xc = pc.x, f->f.arc.yc = pc.y;
        if (trans->mirror)
            F_SET_ARC_CW(f, !F_ARC_CW(f));
        break;
    }
    default:
        GEN_ASSERT((0), DML_F_STATUS_ARG);
    }
    if (trans->negative & 1)
        F_SET_POLARITY(f, !F_POLARITY(f));
    return E_OK;
}

/* dml__f_arc_shape_legal
 *     Checks an arc shape: *is_legal tells whether its box lies within the
 *     coordinate range. A legal arc whose centre is out of range, that is
 *     almost straight or whose box is inverted becomes a line; one whose ends
 *     lie at different distances from the centre is split at its middle into
 *     two arcs on the mean radius (*shape and *shape2, *num_arcs 2). */
int dml__f_arc_shape_legal(mat_shape_struc *shape, mat_shape_struc *shape2, int *num_arcs, uint8_t *is_legal)
{
    GEN_ASSERT((L_PTR(shape) && L_PTR(shape2) && L_PTR(is_legal) && L_PTR(num_arcs)), DML_F_STATUS_ARG);
    *num_arcs = 1;
    mat_limits_struc lim;
    GEN_RAISE(mat__trans_shape_limits(shape, &lim));
    *is_legal = DML_LEGAL_COORD(lim.x_min) && DML_LEGAL_COORD(lim.y_min) && DML_LEGAL_COORD(lim.x_max) &&
                DML_LEGAL_COORD(lim.y_max);
    if (!*is_legal || shape->type != MAT_SHAPE_ARC)
        return E_OK;
    mat_arc_struc &arc = shape->s.arc;
    const mat_curve_struc c = arc.curve;
    mat_dcurve_struc dc = {{(double)c.ps.x, (double)c.ps.y}, {(double)c.pe.x, (double)c.pe.y},
                           {(double)c.pc.x, (double)c.pc.y}, c.flags & MAT_CURVE_CW};
    double w = 0, ang = 0, sweep = 0;
    GEN_RAISE(mat__trans_dcurve_angles(0, &dc, &w, &ang, &sweep));
    const double rs = std::hypot(dc.ps.x - dc.pc.x, dc.ps.y - dc.pc.y);
    const double re = std::hypot(dc.pe.x - dc.pc.x, dc.pe.y - dc.pc.y);
    const double r = rs;
    const bool flat = std::abs(sweep) < 0.1 && r - r * std::cos(sweep / 2) <= 1;
    if (!DML_LEGAL_COORD(c.pc.x) || !DML_LEGAL_COORD(c.pc.y) || flat || lim.x_min > lim.x_max ||
        lim.y_min > lim.y_max) {
        const int32_t width = arc.w;
        shape->type = MAT_SHAPE_LINE;
        shape->s.line.seg = {c.ps, c.pe};
        shape->s.line.w = width;
        return E_OK;
    }
    if (rs == re)
        return E_OK;
    const double rm = (rs + re) / 2, mid = ang + sweep / 2;
    const mat_point_struc pm = {(int32_t)std::round(dc.pc.x + rm * std::cos(mid)),
                                (int32_t)std::round(dc.pc.y + rm * std::sin(mid))};
    auto centre = [&](mat_point_struc a, mat_point_struc b, mat_point_struc *pc_p) {
        mat_dcurve_struc half = {{(double)a.x, (double)a.y}, {(double)b.x, (double)b.y}, dc.pc, dc.flags};
        double hr = 0;
        GEN_RAISE(mat__trans_dcurve_radius(&half, &hr));
        *pc_p = {(int32_t)std::round(half.pc.x), (int32_t)std::round(half.pc.y)};
        return E_OK;
    };
    mat_point_struc pc1, pc2;
    GEN_RAISE(centre(c.ps, pm, &pc1));
    GEN_RAISE(centre(pm, c.pe, &pc2));
    *shape2 = *shape;
    arc.curve.pe = pm;
    arc.curve.pc = pc1;
    shape2->s.arc.curve.ps = pm;
    shape2->s.arc.curve.pc = pc2;
    *num_arcs = 2;
    return E_OK;
}
