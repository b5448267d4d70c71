/* dml_junc.cpp
 *     Line junctions for the selection edits: the triplet of a selected line
 *     (the line and the lines joined to its two ends), the side and distance
 *     of a point from a middle line, the middle line moved sideways keeping
 *     its length or its neighbours' directions, the new ends written into
 *     the three records, and the angle of a line. Coordinates are integer
 *     units; computed values are truncated toward zero, "rounded" ones are
 *     truncated after adding 0.5. */
#include "dml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace
{

const double RAD2DEG = 57.29577951308232;

/* y = B x + C, or x = X for a vertical line. */
struct lin {
    bool vert;
    double x;
    double B, C;
};

#define LIN_VERTICAL(l) ((l).vert)
#define LIN_B(l) ((l).B)

lin lin_of(int xs, int ys, int xe, int ye)
{
    lin l = {false, 0.0, 0.0, 0.0};
    if (xs == xe) {
        l.vert = true;
        l.x = xs;
        return l;
    }
    l.B = ((double)ye - ys) / ((double)xe - xs);
    l.C = ys - l.B * xs;
    return l;
}

lin lin_of(const dml_f_struc *f)
{
    return lin_of(f->f.line.xs, f->f.line.ys, f->f.line.xe, f->f.line.ye);
}

int rounded(double v) { return (int)(v + 0.5); }

double exact_len(const dml_f_struc *f)
{
    return std::hypot((double)f->f.line.xe - f->f.line.xs, (double)f->f.line.ye - f->f.line.ys);
}

int round_len(const dml_f_struc *f) { return rounded(exact_len(f)); }

int round_dist(double x1, double y1, double x2, double y2) { return rounded(std::hypot(x2 - x1, y2 - y1)); }

/* The crossing of two supporting lines. */
int cross(const lin &l1, const lin &l2, int *x_p, int *y_p)
{
    GEN_ASSERT(!LIN_VERTICAL(l1) || !LIN_VERTICAL(l2), DML_JUNC_STATUS_ARG);
    if (l1.vert || l2.vert) {
        const lin &v = l1.vert ? l1 : l2, &o = l1.vert ? l2 : l1;
        *x_p = (int)v.x;
        *y_p = (int)(o.B * v.x + o.C);
        return E_OK;
    }
    GEN_ASSERT(LIN_B(l1) != LIN_B(l2), DML_JUNC_STATUS_ARG);
    double x = (l2.C - l1.C) / (l1.B - l2.B);
    *x_p = (int)x;
    *y_p = (int)(l1.B * x + l1.C);
    return E_OK;
}

/* The unit vector across a middle line of direction (ux, uy) toward the
 * side direct. */
int perp_dir(bool vert, double ux, double uy, int direct, double *px_p, double *py_p)
{
    double dir_x = ux, dir_y = uy;
    GEN_ASSERT(dir_x || dir_y, DML_JUNC_STATUS_ARG);
    double ax = uy, ay = -ux, bx = -uy, by = ux;
    bool want_pos = direct == DIRECTION_POS;
    double a_key = vert ? ax : ay;
    bool a_pos = a_key > 0;
    bool take_a = want_pos ? a_pos : a_key < 0;
    *px_p = take_a ? ax : bx;
    *py_p = take_a ? ay : by;
    return E_OK;
}

/* A line of the layer read for the move (a shallow copy: lines own no
 * parts). */
int raw_line(int lyrid, int ind, dml_f_struc *f)
{
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(IS_BOUNDED(ind, lyr->num_f), DML_JUNC_STATUS_ARG);
    *f = DML_LYR_F(lyr)[ind];
    return E_OK;
}

bool is_line(const dml_f_struc *f) { return F_TYPE(f) == DML_F_TYPE_LINE; }

/* A line without an extension number. */
int plain_line(int lyrid, int ind, bool *plain_p)
{
    *plain_p = false;
    const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
    if (!is_line(f))
        return E_OK;
    int ext = DML_ATR_EXTENDED_NONE;
    GEN_RAISE(dml__fatr_get_extended(lyrid, ind, &ext));
    *plain_p = ext == DML_ATR_EXTENDED_NONE;
    return E_OK;
}

/* The next feature from index k on within t of the point (-1: none). */
int next_near(int lyrid, int x, int y, int t, int k, int *ind_p)
{
    int fx = 0, fy = 0, d = 0;
    GEN_RAISE(dml__fsnap_nearest(x, y, lyrid, nullptr, DML_FSNAP_SKELETON, -1, t, nullptr, 1, k, -1, ind_p, &fx, &fy,
                                 &d));
    return E_OK;
}

/* The line at a point: the first line (strict: the first plain line, and
 * no other feature near); -1 when none or ambiguous. */
int line_at(int lyrid, int x, int y, int t, int k, int strict, int *ind_p)
{
    *ind_p = -1;
    for (int pass = 0; pass < 2; pass++) {
        int from = k, found = -1, ind = -1;
        for (;;) {
            GEN_RAISE(next_near(lyrid, x, y, t, from, &ind));
            if (ind < 0)
                break;
            from = ind + 1;
            if (found < 0) {
                bool take = false;
                if (strict)
                    GEN_RAISE(plain_line(lyrid, ind, &take));
                else
                    take = is_line(DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind);
                if (take) {
                    found = ind;
                    if (!strict)
                        break;
                }
                continue;
            }
            /* strict: a further feature near the point makes it ambiguous */
            return E_OK;
        }
        if (found >= 0 || k <= 0) {
            *ind_p = found;
            return E_OK;
        }
        k = 0;
    }
    return E_OK;
}

/* The first two plain lines at a point from index k on (strict: and no
 * third feature near); *num_p plain lines found, *next_p the index after
 * the second. */
int lines_at(int lyrid, int x, int y, int t, int k, int strict, int *a_p, int *b_p, int *num_p, int *next_p)
{
    *a_p = *b_p = -1;
    *num_p = 0;
    int from = k, ind = -1;
    for (;;) {
        GEN_RAISE(next_near(lyrid, x, y, t, from, &ind));
        if (ind < 0)
            break;
        from = ind + 1;
        if (*num_p == 2) {
            /* strict only: a third feature */
            *a_p = *b_p = -1;
            *num_p = 0;
            return E_OK;
        }
        bool plain = false;
        GEN_RAISE(plain_line(lyrid, ind, &plain));
        if (!plain)
            continue;
        if ((*num_p)++ == 0) {
            *a_p = ind;
        } else {
            *b_p = ind;
            *next_p = ind + 1;
            if (!strict)
                break;
        }
    }
    return E_OK;
}

/* The ends of line 1 and line 2 for a junction type. */
void joint_ends(const dml_f_struc *l1, const dml_f_struc *l2, int jt, bool far, double *x1, double *y1, double *x2,
                double *y2)
{
    bool l1_end = (jt & LINE1_E) != 0, l2_end = (jt & LINE2_E) != 0;
    if (far)
        l1_end = !l1_end, l2_end = !l2_end;
    *x1 = l1_end ? l1->f.line.xe : l1->f.line.xs;
    *y1 = l1_end ? l1->f.line.ye : l1->f.line.ys;
    *x2 = l2_end ? l2->f.line.xe : l2->f.line.xs;
    *y2 = l2_end ? l2->f.line.ye : l2->f.line.ys;
}

/* The angle between two joined lines (degrees) and whether they form an
 * arrow (the longer line reaches at least as far as the far ends lie
 * apart). */
void joint_angle(const dml_f_struc *l1, const dml_f_struc *l2, int len1, int len2, int jt, double *angle_p,
                 bool *arrow_p)
{
    lin a = lin_of(l1), b = lin_of(l2);
    *arrow_p = false;
    if (a.vert && b.vert) {
        *angle_p = 180.0;
        return;
    }
    double x1, y1, x2, y2;
    joint_ends(l1, l2, jt, true, &x1, &y1, &x2, &y2);
    *arrow_p = (len1 > len2 ? len1 : len2) >= round_dist(x1, y1, x2, y2);
    if (!a.vert && !b.vert) {
        *angle_p = std::fabs(std::atan(a.B) - std::atan(b.B)) * RAD2DEG;
        return;
    }
    double s = std::atan(a.vert ? b.B : a.B);
    double t1 = M_PI / 2 - s, t2 = 3 * M_PI / 2 - s;
    double m1 = std::fabs(t1), m2 = std::fabs(t2);
    double t = *arrow_p ? (m1 < m2 ? t1 : t2) : (m1 > m2 ? t1 : t2);
    *angle_p = std::fabs(t) * RAD2DEG;
}

/* Whether two lines form a joint, and its junction type. */
void joint_test(const dml_f_struc *l1, const dml_f_struc *l2, int strict, bool *ok_p, int *jt_p)
{
    *ok_p = false;
    int len1 = round_len(l1), len2 = round_len(l2);
    if (len1 < DML_JUNC_MIN_LEN || len2 < DML_JUNC_MIN_LEN)
        return;
    int tol = len1 == DML_JUNC_MIN_LEN || len2 == DML_JUNC_MIN_LEN ? 10 : DML_JUNC_MIN_LEN;
    const auto &a = l1->f.line, &b = l2->f.line;
    struct {
        int dist;
        int jt;
    } c[4] = {{round_dist(a.xs, a.ys, b.xs, b.ys), JTYP_S_TO_S},
              {round_dist(a.xs, a.ys, b.xe, b.ye), JTYP_S_TO_E},
              {round_dist(a.xe, a.ye, b.xs, b.ys), JTYP_E_TO_S},
              {round_dist(a.xe, a.ye, b.xe, b.ye), JTYP_E_TO_E}};
    int best = 0, ties = 1;
    for (int i = 1; i < 4; i++) {
        if (c[i].dist < c[best].dist)
            best = i, ties = 1;
        else if (c[i].dist == c[best].dist)
            ties++;
    }
    if (c[best].dist > tol || ties != 1)
        return;
    double angle = 0;
    bool arrow = false;
    joint_angle(l1, l2, len1, len2, c[best].jt, &angle, &arrow);
    if (strict && angle < 20.0 && arrow)
        return;
    *ok_p = true;
    *jt_p = c[best].jt;
}

/* The neighbour of mline at one of its ends: *n_ind_p -1 when there is
 * none (a lookup that meets no more lines, or only mline). */
int end_neighbour(int lyrid, int x, int y, int tol, int m_ind, int strict, int *n_ind_p)
{
    *n_ind_p = -1;
    int k = 0;
    for (;;) {
        int a = -1, b = -1, num = 0, next = 0;
        GEN_RAISE(lines_at(lyrid, x, y, tol, k, strict, &a, &b, &num, &next));
        if (num < 2)
            return E_OK;
        GEN_ASSERT(a != b, DML_JUNC_STATUS_ARG);
        if (a == m_ind) {
            *n_ind_p = b;
            return E_OK;
        }
        if (b == m_ind) {
            *n_ind_p = a;
            return E_OK;
        }
        k = next;
    }
}

/* Copies a found triplet into the records and junction types given. */
void copy_out(const dml_f_struc &ml, const dml_f_struc &sl, const dml_f_struc &el, int sj, int ej,
              dml_f_struc *mline_p, dml_f_struc *sline_p, dml_f_struc *eline_p, int *jtyp_s_p, int *jtyp_e_p)
{
    if (L_PTR(mline_p))
        *mline_p = ml;
    if (L_PTR(sline_p))
        *sline_p = sl;
    if (L_PTR(eline_p))
        *eline_p = el;
    if (L_PTR(jtyp_s_p))
        *jtyp_s_p = sj;
    if (L_PTR(jtyp_e_p))
        *jtyp_e_p = ej;
}

} // namespace

/* ---- Line functions ---- */

/* dml__junc_line_angle, dml__junc_line_angle_int
 *     See the header. */
int dml__junc_line_angle(const dml_f_struc *line, double *angle_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(angle_p), DML_JUNC_STATUS_ARG);
    lin l = lin_of(line);
    double ad = 90.0;
    if (!l.vert) {
        ad = std::atan(l.B) * RAD2DEG;
        if (ad < 0)
            ad += 180.0;
    }
    GEN_ASSERT(0.0 <= ad && ad <= 360.0, DML_JUNC_STATUS_ARG);
    *angle_p = ad;
    return E_OK;
}

int dml__junc_line_angle_int(const dml_f_struc *line, int *angle_p)
{
    GEN_ASSERT(L_PTR(angle_p), DML_JUNC_STATUS_ARG);
    double ad = 0;
    GEN_RAISE(dml__junc_line_angle(line, &ad));
    *angle_p = (int)ad;
    return E_OK;
}

/* dml__junc_mid_point
 *     The point half the rounded length along the line, checked to lie on
 *     it. */
int dml__junc_mid_point(const dml_f_struc *line, int *x_p, int *y_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(x_p) && L_PTR(y_p), DML_JUNC_STATUS_ARG);
    const auto &l = line->f.line;
    int len = round_len(line);
    GEN_ASSERT(len > 0, DML_JUNC_STATUS_ARG);
    int half = len / 2;
    *x_p = (int)(l.xs + (double)half * ((double)l.xe - l.xs) / len);
    *y_p = (int)(l.ys + (double)half * ((double)l.ye - l.ys) / len);
    double DEBUG_DBL_VAR = exact_len(line);
    GEN_ASSERT(std::abs(DEBUG_DBL_VAR - (double)len) < 64.0, DML_JUNC_STATUS_ARG);
    int DEBUG_VAR = std::abs(round_dist(l.xs, l.ys, *x_p, *y_p) - half);
    GEN_ASSERT(DEBUG_VAR < 1024, DML_JUNC_STATUS_ARG);
    DEBUG_VAR = std::abs(round_dist(*x_p, *y_p, l.xe, l.ye) - half);
    GEN_ASSERT(DEBUG_VAR < 1024, DML_JUNC_STATUS_ARG);
    lin c = lin_of(line);
    if (c.vert) {
        int const_x = (int)c.x, ys = l.ys, ye = l.ye;
        GEN_ASSERT(std::abs(*x_p - const_x) < 64 &&
                    ((ys <= *y_p && *y_p <= ye) || (ye <= *y_p && *y_p <= ys)),
                   DML_JUNC_STATUS_ARG);
    } else {
        double B = c.B, C = c.C;
        GEN_ASSERT(std::abs(*y_p - (B * (*x_p) + C)) < 64, DML_JUNC_STATUS_ARG);
    }
    return E_OK;
}

/* dml__junc_mid_shift
 *     See the header. */
int dml__junc_mid_shift(const dml_f_struc *mline, int x, int y, int *shift_p, int *direct_p, int *no_move_p)
{
    GEN_ASSERT(L_PTR(mline) && L_PTR(shift_p) && L_PTR(direct_p) && L_PTR(no_move_p), DML_JUNC_STATUS_ARG);
    *no_move_p = 1;
    if (!is_line(mline))
        return E_OK;
    lin l = lin_of(mline);
    if (l.vert) {
        *direct_p = x <= l.x ? DIRECTION_NEG : DIRECTION_POS;
        *shift_p = (int)std::fabs(x - l.x);
    } else {
        double on = l.B * x + l.C;
        if ((double)y == on)
            return E_OK;
        *direct_p = y > on ? DIRECTION_POS : DIRECTION_NEG;
        int xf = (int)((x - l.B * l.C + l.B * y) / (l.B * l.B + 1));
        int yf = (int)(l.B * xf + l.C);
        *shift_p = round_dist(x, y, xf, yf);
    }
    if (*shift_p > 0)
        *no_move_p = 0;
    return E_OK;
}

/* dml__junc_move_calc
 *     FIXLEN shifts the middle line across itself; FIXANGLE then cuts the
 *     shifted line by the supporting lines of the two neighbours. */
int dml__junc_move_calc(const dml_junc_params_struc *params, int work_lyr, int *no_move_p, int *new_xs_p,
                        int *new_ys_p, int *new_xe_p, int *new_ye_p)
{
    const dml_junc_params_struc *params_p = params;
    GEN_ASSERT(L_PTR (params_p), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(L_PTR (new_xs_p) && L_PTR(new_ys_p) && L_PTR(new_xe_p) && L_PTR (new_ye_p), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(work_lyr != NULL_DID, DML_JUNC_STATUS_ARG);
    GEN_ASSERT(IS_LYR(work_lyr), DML_JUNC_STATUS_ARG);
    if (L_PTR(no_move_p))
        *no_move_p = 1;
    dml_f_struc orig_mline, orig_sline, orig_eline;
    GEN_RAISE(raw_line(work_lyr, params->mline, &orig_mline));
    GEN_RAISE(raw_line(work_lyr, params->sline, &orig_sline));
    GEN_RAISE(raw_line(work_lyr, params->eline, &orig_eline));
    GEN_ASSERT(!F_DELETE (&orig_mline), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(!F_DELETE (&orig_sline), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(!F_DELETE (&orig_eline), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(F_TYPE (&orig_mline) == DML_F_TYPE_LINE, DML_JUNC_STATUS_ARG);
    GEN_ASSERT(F_TYPE (&orig_sline) == DML_F_TYPE_LINE, DML_JUNC_STATUS_ARG);
    GEN_ASSERT(F_TYPE (&orig_eline) == DML_F_TYPE_LINE, DML_JUNC_STATUS_ARG);
    int mode = params->mode, direct = params->direct;
    GEN_ASSERT(mode == TRI_MODE_FIXLEN || mode == TRI_MODE_FIXANGLE, DML_JUNC_STATUS_ARG);
    GEN_ASSERT(direct == DIRECTION_POS || direct == DIRECTION_NEG, DML_JUNC_STATUS_ARG);
    if (params->shift <= 0)
        return E_OK;
    const auto &m = orig_mline.f.line;
    double len = exact_len(&orig_mline);
    GEN_ASSERT(len > 0.0, DML_JUNC_STATUS_ARG);
    double ux = ((double)m.xe - m.xs) / len, uy = ((double)m.ye - m.ys) / len;
    double tmp = std::sqrt(ux * ux + uy * uy);
    GEN_ASSERT(std::abs(tmp - 1.0) < 1024, DML_JUNC_STATUS_ARG);
    double px = 0, py = 0;
    GEN_RAISE(perp_dir(m.xs == m.xe, ux, uy, direct, &px, &py));
    int ox = (int)(params->shift * px), oy = (int)(params->shift * py);
    int xs = m.xs + ox, ys = m.ys + oy, xe = m.xe + ox, ye = m.ye + oy;
    if (mode == TRI_MODE_FIXANGLE) {
        lin ml = lin_of(xs, ys, xe, ye), sl = lin_of(&orig_sline), el = lin_of(&orig_eline);
        bool m_vert = ml.vert;
        if (sl.vert || el.vert)
            GEN_ASSERT(!m_vert, DML_JUNC_STATUS_ARG);
        if (sl.vert && el.vert) {
            xs = (int)sl.x, ys = (int)(ml.B * sl.x + ml.C);
            xe = (int)el.x, ye = (int)(ml.B * el.x + ml.C);
        } else if (sl.vert || el.vert) {
            GEN_RAISE(cross(ml, sl, &xs, &ys));
            GEN_RAISE(cross(ml, el, &xe, &ye));
        } else if (m_vert) {
            xs = xe = (int)ml.x;
            ys = (int)(sl.B * ml.x + sl.C);
            ye = (int)(el.B * ml.x + el.C);
        } else {
            double B_m = ml.B, B_s = sl.B, B_e = el.B;
            GEN_ASSERT((B_m != B_s) && (B_m != B_e), DML_JUNC_STATUS_ARG);
            GEN_RAISE(cross(ml, sl, &xs, &ys));
            GEN_RAISE(cross(ml, el, &xe, &ye));
        }
    }
    *new_xs_p = xs, *new_ys_p = ys, *new_xe_p = xe, *new_ye_p = ye;
    if (L_PTR(no_move_p))
        *no_move_p = 0;
    return E_OK;
}

/* dml__junc_set_triplet
 *     See the header. */
int dml__junc_set_triplet(dml_f_struc *mline_p, dml_f_struc *sline_p, dml_f_struc *eline_p, int sj, int ej,
                          int new_xs, int new_ys, int new_xe, int new_ye)
{
    GEN_ASSERT(L_PTR (mline_p) && L_PTR (sline_p) && L_PTR (eline_p), DML_JUNC_STATUS_ARG);
    mline_p->f.line = {new_xs, new_ys, new_xe, new_ye};
    if (sj & LINE2_E)
        sline_p->f.line.xe = new_xs, sline_p->f.line.ye = new_ys;
    else
        sline_p->f.line.xs = new_xs, sline_p->f.line.ys = new_ys;
    if (ej & LINE2_E)
        eline_p->f.line.xe = new_xe, eline_p->f.line.ye = new_ye;
    else
        eline_p->f.line.xs = new_xe, eline_p->f.line.ys = new_ye;
    return E_OK;
}

/* ---- Finding a triplet ---- */

/* dml__junc_find_triplet
 *     See the header. A line end where the lookup meets no neighbour, or
 *     more features than a joint (strict), or a neighbour joined at the
 *     other end, has no triplet. */
int dml__junc_find_triplet(int lyrid, int tol, int m_ind, dml_f_struc *mline_p, dml_f_struc *sline_p,
                           dml_f_struc *eline_p, int *jtyp_s_p, int *jtyp_e_p, int strict, int *found_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(found_p), DML_JUNC_STATUS_ARG);
    *found_p = 0;
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    dml_f_struc sel;
    GEN_RAISE(raw_line(lyrid, m_ind, &sel));
    GEN_ASSERT(!F_DELETE(&sel), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(is_line(&sel), DML_JUNC_STATUS_NOT_LINE);
    int px = 0, py = 0;
    GEN_RAISE(dml__junc_mid_point(&sel, &px, &py));
    int mi = -1;
    GEN_RAISE(line_at(lyrid, px, py, tol, 0, strict, &mi));
    if (mi < 0)
        return E_OK;
    const dml_f_struc *arr = DML_LYR_F(dml_table[lyrid].ptr.lyr);
    dml_f_struc ml = arr[mi];
    GEN_ASSERT(is_line(&ml), DML_JUNC_STATUS_NOT_LINE);
    if (round_len(&ml) < DML_JUNC_MIN_LEN)
        return E_OK;
    int si = -1, ei = -1, sj = 0, ej = 0;
    bool ok = false;
    GEN_RAISE(end_neighbour(lyrid, ml.f.line.xs, ml.f.line.ys, tol, mi, strict, &si));
    if (si < 0)
        return E_OK;
    dml_f_struc sl = arr[si];
    /* A short middle line within a wide tolerance can meet the far end's
     * neighbour at its start (or the near one at its end): such a joint is
     * not at that end, so there is no triplet. */
    joint_test(&ml, &sl, strict, &ok, &sj);
    if (!ok || !(sj & LINE1_S))
        return E_OK;
    GEN_RAISE(end_neighbour(lyrid, ml.f.line.xe, ml.f.line.ye, tol, mi, strict, &ei));
    if (ei < 0 || ei == si)
        return E_OK;
    dml_f_struc el = arr[ei];
    joint_test(&ml, &el, strict, &ok, &ej);
    if (!ok || !(ej & LINE1_E))
        return E_OK;
    *found_p = 1;
    copy_out(ml, sl, el, sj, ej, mline_p, sline_p, eline_p, jtyp_s_p, jtyp_e_p);
    return E_OK;
}

/* ---- Junction edits the viewer does not call ---- */

namespace
{

/* The junction type of the nearest ends of two lines; ties go to 10, then
 * 6, then 9, then 5. */
int nearest_jtyp(const dml_f_struc *l1, const dml_f_struc *l2)
{
    const auto &a = l1->f.line, &b = l2->f.line;
    struct {
        int dist;
        int jt;
    } c[4] = {{round_dist(a.xe, a.ye, b.xe, b.ye), JTYP_E_TO_E},
              {round_dist(a.xe, a.ye, b.xs, b.ys), JTYP_E_TO_S},
              {round_dist(a.xs, a.ys, b.xe, b.ye), JTYP_S_TO_E},
              {round_dist(a.xs, a.ys, b.xs, b.ys), JTYP_S_TO_S}};
    int best = 0;
    for (int i = 1; i < 4; i++)
        if (c[i].dist < c[best].dist)
            best = i;
    return c[best].jt;
}

bool jtyp_ok(int junc_typ) { return JTYP_S_TO_S <= junc_typ && junc_typ <= JTYP_E_TO_E; }

/* Sets the joined ends of line 1 and line 2 (by junction type) to (x, y). */
int set_joint(dml_f_struc *l1, dml_f_struc *l2, int junc_typ, int x, int y)
{
    GEN_ASSERT(JTYP_S_TO_S <= junc_typ && junc_typ <= JTYP_E_TO_E, DML_JUNC_STATUS_JTYPE);
    if (junc_typ & LINE1_E)
        l1->f.line.xe = x, l1->f.line.ye = y;
    else
        l1->f.line.xs = x, l1->f.line.ys = y;
    if (junc_typ & LINE2_E)
        l2->f.line.xe = x, l2->f.line.ye = y;
    else
        l2->f.line.xs = x, l2->f.line.ys = y;
    return E_OK;
}

} // namespace

/* dml__junc_move
 *     Moves the middle line of a request and writes it and both neighbours
 *     back into the layer. */
int dml__junc_move(int lyrid, const dml_junc_params_struc *params, int sj, int ej, int report, int *cannot_move_p)
{
    GEN_ASSERT(L_PTR(params) && IS_LYR(lyrid), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(!report || L_PTR(cannot_move_p), DML_JUNC_STATUS_ARG);
    if (report)
        *cannot_move_p = 1;
    for (int junc_typ : {sj, ej})
        GEN_ASSERT(JTYP_S_TO_S <= junc_typ && junc_typ <= JTYP_E_TO_E, DML_JUNC_STATUS_JTYPE);
    int no_move = 1, xs = 0, ys = 0, xe = 0, ye = 0;
    GEN_RAISE(dml__junc_move_calc(params, lyrid, &no_move, &xs, &ys, &xe, &ye));
    if (no_move)
        return E_OK;
    dml_f_struc ml, sl, el;
    GEN_RAISE(raw_line(lyrid, params->mline, &ml));
    GEN_RAISE(raw_line(lyrid, params->sline, &sl));
    GEN_RAISE(raw_line(lyrid, params->eline, &el));
    GEN_RAISE(set_joint(&ml, &sl, sj, xs, ys));
    GEN_RAISE(set_joint(&ml, &el, ej, xe, ye));
    GEN_RAISE(dml__f_replace(lyrid, &ml, 0, 0, nullptr));
    GEN_RAISE(dml__f_replace(lyrid, &sl, 0, 0, nullptr));
    GEN_RAISE(dml__f_replace(lyrid, &el, 0, 0, nullptr));
    if (report)
        *cannot_move_p = 0;
    return E_OK;
}

/* dml__junc_single_line
 *     Whether two joined lines may be replaced by one: almost in line, no
 *     arrow, and the bend moves the longer line's end less than half of
 *     the value. */
int dml__junc_single_line(const dml_f_struc *l1, const dml_f_struc *l2, int junc_typ, int value, int *single_p)
{
    GEN_ASSERT(L_PTR(l1) && L_PTR(l2) && L_PTR(single_p), DML_JUNC_STATUS_ARG);
    *single_p = 0;
    GEN_ASSERT(is_line(l1) && is_line(l2), DML_JUNC_STATUS_NOT_LINE);
    GEN_ASSERT(jtyp_ok(junc_typ), DML_JUNC_STATUS_JTYPE);
    int len1 = round_len(l1), len2 = round_len(l2);
    double angle = 0;
    bool arrow = false;
    joint_angle(l1, l2, len1, len2, junc_typ, &angle, &arrow);
    double longer = len1 > len2 ? len1 : len2;
    if (angle < 5.0 && !arrow && value / 2.0 > angle / RAD2DEG * longer)
        *single_p = 1;
    return E_OK;
}

/* dml__junc_merge
 *     Replaces two joined lines by the longer one stretched to the far end
 *     of the shorter, which is deleted. Both changes are saved under the
 *     undo step (undo_id < 0: none). */
int dml__junc_merge(int lyrid, int l1_ind, int l2_ind, int shorter_line, int undo_stack, int undo_id)
{
    GEN_ASSERT(IS_LYR(lyrid), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(shorter_line == L1_SHORTER || shorter_line == L2_SHORTER, DML_JUNC_STATUS_ARG);
    dml_f_struc l1, l2;
    GEN_RAISE(raw_line(lyrid, l1_ind, &l1));
    GEN_RAISE(raw_line(lyrid, l2_ind, &l2));
    GEN_ASSERT(is_line(&l1) && is_line(&l2), DML_JUNC_STATUS_NOT_LINE);
    GEN_ASSERT(l1_ind != l2_ind, DML_JUNC_STATUS_ARG);
    dml_f_struc *lng = shorter_line == L1_SHORTER ? &l2 : &l1;
    dml_f_struc *sht = shorter_line == L1_SHORTER ? &l1 : &l2;
    int jt = nearest_jtyp(lng, sht);
    int fx = (jt & LINE2_E) ? sht->f.line.xs : sht->f.line.xe;
    int fy = (jt & LINE2_E) ? sht->f.line.ys : sht->f.line.ye;
    if (jt & LINE1_E)
        lng->f.line.xe = fx, lng->f.line.ye = fy;
    else
        lng->f.line.xs = fx, lng->f.line.ys = fy;
    ind_str list;
    int status = E_OK;
    if (undo_id >= 0) {
        dml__f_ind_str_init(&list);
        status = dml__f_ind_str_add(&list, F_IND(lng));
        if (status == E_OK)
            status = dml__data_undo_save(lyrid, undo_stack, undo_id, 3, &list);
        dml__f_ind_str_free(&list);
        GEN_RAISE(status);
    }
    GEN_RAISE(dml__f_replace(lyrid, lng, 0, 0, nullptr));
    if (undo_id >= 0) {
        dml__f_ind_str_init(&list);
        status = dml__f_ind_str_add(&list, F_IND(sht));
        if (status == E_OK)
            status = dml__data_undo_save(lyrid, undo_stack, undo_id, 3, &list);
        dml__f_ind_str_free(&list);
        GEN_RAISE(status);
    }
    GEN_RAISE(dml__f_delete(lyrid, F_IND(sht), 1, 0, nullptr));
    return E_OK;
}

/* dml__junc_triplet_by_ind
 *     The triplet of three given lines: none deleted; the junction types by
 *     the joint test (strict) or by the nearest ends. */
int dml__junc_triplet_by_ind(int lyrid, int m_ind, int s_ind, int e_ind, int strict, dml_f_struc *mline_p,
                             dml_f_struc *sline_p, dml_f_struc *eline_p, int *jtyp_s_p, int *jtyp_e_p, int *found_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(found_p), DML_JUNC_STATUS_ARG);
    *found_p = 0;
    if (m_ind < 0 || s_ind < 0 || e_ind < 0)
        return E_OK;
    GEN_ASSERT(m_ind != s_ind && m_ind != e_ind && s_ind != e_ind, DML_JUNC_STATUS_ARG);
    dml_f_struc ml, sl, el;
    GEN_RAISE(raw_line(lyrid, m_ind, &ml));
    GEN_RAISE(raw_line(lyrid, s_ind, &sl));
    GEN_RAISE(raw_line(lyrid, e_ind, &el));
    if (F_DELETE(&ml) || F_DELETE(&sl) || F_DELETE(&el))
        return E_OK;
    GEN_ASSERT(is_line(&ml) && is_line(&sl) && is_line(&el), DML_JUNC_STATUS_NOT_LINE);
    int sj = 0, ej = 0;
    if (strict) {
        bool ok = false;
        joint_test(&ml, &sl, 1, &ok, &sj);
        if (!ok)
            return E_OK;
        joint_test(&ml, &el, 1, &ok, &ej);
        if (!ok)
            return E_OK;
    } else {
        sj = nearest_jtyp(&ml, &sl);
        ej = nearest_jtyp(&ml, &el);
    }
    *found_p = 1;
    copy_out(ml, sl, el, sj, ej, mline_p, sline_p, eline_p, jtyp_s_p, jtyp_e_p);
    return E_OK;
}

/* dml__junc_point_dist
 *     The distance of a point from a line's supporting line, and the side
 *     (1 when x >= X of a vertical line, or y >= B x + C). */
int dml__junc_point_dist(const dml_f_struc *line, int x, int y, int *dist_p, int *side_p)
{
    GEN_ASSERT(L_PTR(line) && L_PTR(dist_p) && L_PTR(side_p), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(is_line(line), DML_JUNC_STATUS_NOT_LINE);
    lin l = lin_of(line);
    if (l.vert) {
        *dist_p = (int)std::fabs(x - l.x);
        *side_p = x >= l.x ? 1 : 0;
        return E_OK;
    }
    double on = l.B * x + l.C;
    *side_p = y >= on ? 1 : 0;
    if (l.B == 0.0) {
        *dist_p = (int)std::fabs(y - l.C);
        return E_OK;
    }
    int xf = (int)((x - l.B * l.C + l.B * y) / (l.B * l.B + 1));
    int yf = (int)(l.B * xf + l.C);
    *dist_p = round_dist(x, y, xf, yf);
    return E_OK;
}

/* dml__junc_line_dist
 *     The distance of the second line's start from the first line; the
 *     lines' whole-degree angles differ by at most 4. */
int dml__junc_line_dist(const dml_f_struc *l1, const dml_f_struc *l2, int *dist_p)
{
    GEN_ASSERT(L_PTR(l1) && L_PTR(l2) && L_PTR(dist_p), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(is_line(l1) && is_line(l2), DML_JUNC_STATUS_NOT_LINE);
    int a1 = 0, a2 = 0;
    GEN_RAISE(dml__junc_line_angle_int(l1, &a1));
    GEN_RAISE(dml__junc_line_angle_int(l2, &a2));
    int DEBUG_VAR = std::abs(a1 - a2);
    GEN_ASSERT(DEBUG_VAR < 5, DML_JUNC_STATUS_NOT_PAR);
    int side = 0;
    GEN_RAISE(dml__junc_point_dist(l1, l2->f.line.xs, l2->f.line.ys, dist_p, &side));
    return E_OK;
}

/* dml__junc_rotate
 *     Turns the middle line of a triplet to a new angle about the start,
 *     the middle or the end of the middle line, whichever moves its middle
 *     point least; the neighbours' joined ends follow. The records change
 *     in place. */
int dml__junc_rotate(dml_f_struc *mline_p, dml_f_struc *sline_p, dml_f_struc *eline_p, int sj, int ej,
                     int new_angle)
{
    GEN_ASSERT(L_PTR(mline_p) && L_PTR(sline_p) && L_PTR(eline_p), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(0 <= new_angle && new_angle <= 360, DML_JUNC_STATUS_ARG);
    GEN_ASSERT(is_line(mline_p) && is_line(sline_p) && is_line(eline_p), DML_JUNC_STATUS_NOT_LINE);
    GEN_ASSERT(jtyp_ok(sj) && jtyp_ok(ej), DML_JUNC_STATUS_JTYPE);
    const auto &m = mline_p->f.line;
    int mx = 0, my = 0;
    GEN_RAISE(dml__junc_mid_point(mline_p, &mx, &my));
    int px[3] = {m.xs, mx, m.xe}, py[3] = {m.ys, my, m.ye};
    dml_f_struc res[3][3];
    int moved[3] = {0, 0, 0};
    int status[3];
    lin sl = lin_of(sline_p), el = lin_of(eline_p);
    bool vert = new_angle == 90 || new_angle == 270;
    double B = vert ? 0.0 : std::tan(new_angle / RAD2DEG);
    for (int k = 0; k < 3; k++) {
        status[k] = E_OK;
        res[k][0] = *mline_p, res[k][1] = *sline_p, res[k][2] = *eline_p;
        lin nl = {vert, (double)px[k], B, py[k] - B * px[k]};
        int xs = 0, ys = 0, xe = 0, ye = 0;
        if (nl.vert && (sl.vert || el.vert)) {
            status[k] = DML_JUNC_STATUS_ARG;
            continue;
        }
        if (!nl.vert && !sl.vert && !el.vert && (nl.B == sl.B || nl.B == el.B)) {
            status[k] = DML_JUNC_STATUS_ARG;
            continue;
        }
        if (nl.vert) {
            xs = xe = (int)nl.x;
            ys = (int)(sl.B * nl.x + sl.C);
            ye = (int)(el.B * nl.x + el.C);
        } else {
            status[k] = cross(nl, sl, &xs, &ys);
            if (status[k] == E_OK)
                status[k] = cross(nl, el, &xe, &ye);
            if (status[k] != E_OK)
                continue;
        }
        res[k][0].f.line = {xs, ys, xe, ye};
        set_joint(&res[k][0], &res[k][1], sj, xs, ys);
        set_joint(&res[k][0], &res[k][2], ej, xe, ye);
        if (round_len(&res[k][0]) <= 0) {
            status[k] = DML_JUNC_STATUS_ARG;
            continue;
        }
        int nx = 0, ny = 0;
        status[k] = dml__junc_mid_point(&res[k][0], &nx, &ny);
        moved[k] = round_dist(mx, my, nx, ny);
    }
    int best = -1;
    for (int k = 0; k < 3; k++)
        if (status[k] == E_OK && (best < 0 || moved[k] < moved[best]))
            best = k;
    GEN_ASSERT(best >= 0, DML_JUNC_STATUS_ARG);
    int got = 0;
    GEN_RAISE(dml__junc_line_angle_int(&res[best][0], &got));
    int want = new_angle % 180;
    int DEBUG_VAR = std::abs(got - want);
    if (DEBUG_VAR > 90)
        DEBUG_VAR = 180 - DEBUG_VAR;
    GEN_ASSERT(DEBUG_VAR < 2, DML_JUNC_STATUS_ARG);
    *mline_p = res[best][0], *sline_p = res[best][1], *eline_p = res[best][2];
    return E_OK;
}

/* dml__junc_cross_in_range
 *     See the header; parallel lines never cross. */
int dml__junc_cross_in_range(const dml_f_struc *l1, const dml_f_struc *l2, int *in_p)
{
    GEN_ASSERT(L_PTR(l1) && L_PTR(l2) && L_PTR(in_p), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(is_line(l1) && is_line(l2), DML_JUNC_STATUS_NOT_LINE);
    *in_p = 0;
    lin a = lin_of(l1), b = lin_of(l2);
    if ((a.vert && b.vert) || (!a.vert && !b.vert && a.B == b.B))
        return E_OK;
    int x = 0, y = 0;
    GEN_RAISE(cross(a, b, &x, &y));
    const auto &r = a.vert ? l2->f.line : l1->f.line;
    int lo = r.xs < r.xe ? r.xs : r.xe, hi = r.xs < r.xe ? r.xe : r.xs;
    *in_p = lo <= x && x <= hi ? 1 : 0;
    return E_OK;
}

/* dml__junc_project_ends
 *     The feet of the perpendiculars from line 2's ends onto line 1. */
int dml__junc_project_ends(const dml_f_struc *l1, const dml_f_struc *l2, int *ps_p, int *pe_p)
{
    GEN_ASSERT(L_PTR(l1) && L_PTR(l2) && L_PTR(ps_p) && L_PTR(pe_p), DML_JUNC_STATUS_ARG);
    GEN_ASSERT(is_line(l1) && is_line(l2), DML_JUNC_STATUS_NOT_LINE);
    lin a = lin_of(l1);
    const auto &b = l2->f.line;
    if (a.vert) {
        *ps_p = b.ys, *pe_p = b.ye;
        return E_OK;
    }
    *ps_p = (int)((b.xs - a.B * a.C + a.B * b.ys) / (a.B * a.B + 1));
    *pe_p = (int)((b.xe - a.B * a.C + a.B * b.ye) / (a.B * a.B + 1));
    return E_OK;
}

/* dml__junc_quad_roots
 *     The real roots truncated, the smaller first; a = 0 gives the root of
 *     b x + c. */
int dml__junc_quad_roots(double a, double b, double c, int *num_p, int *r1_p, int *r2_p)
{
    GEN_ASSERT(L_PTR(num_p) && L_PTR(r1_p) && L_PTR(r2_p), DML_JUNC_STATUS_ARG);
    *num_p = 0;
    if (a == 0.0) {
        if (b != 0.0) {
            *num_p = 1;
            *r1_p = (int)(-c / b);
        }
        return E_OK;
    }
    double d = b * b - 4 * a * c;
    if (d < 0)
        return E_OK;
    double s = std::sqrt(d), x1 = (-b - s) / (2 * a), x2 = (-b + s) / (2 * a);
    if (x1 > x2)
        std::swap(x1, x2);
    *r1_p = (int)x1;
    *num_p = 1;
    if (d > 0) {
        *r2_p = (int)x2;
        *num_p = 2;
    }
    return E_OK;
}
