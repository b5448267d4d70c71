/* mat_poly_legal.cpp
 *     Whether an array of segment and curve shapes, drawn by a user, forms a legal
 *     polygon: no edge without length, neighbours meeting only at their joints, no
 *     other pair crossing, and a closed chain unless an open one is acceptable. */
#include "mat.h"

#include <cstdlib>

static bool within(mat_point_struc a, mat_point_struc b, int tol)
{
    return std::llabs((long long)a.x - b.x) <= tol && std::llabs((long long)a.y - b.y) <= tol;
}

static mat_point_struc start_of(const mat_shape_struc *s)
{
    return s->type == MAT_SHAPE_SEG ? s->s.seg.ps : s->s.curve.ps;
}

static mat_point_struc end_of(const mat_shape_struc *s)
{
    return s->type == MAT_SHAPE_SEG ? s->s.seg.pe : s->s.curve.pe;
}

/* mat__poly_shapes_legal_tol
 *     Sets *legal_p to 1 when the shapes form a legal polygon (an open chain is
 *     enough when open is set); neighbours may meet within tol of their joint.
 * Returns 0, 20001 for a bad argument or a shape of another type, or the status
 * of an intersection (the answer then 0). */
int mat__poly_shapes_legal_tol(const mat_shape_struc *shapes, int num_shape, unsigned char open, int tol,
                               unsigned char *legal_p)
{
    static mat_ip_struc ip;
    static bool ip_ready = false;
    GEN_ASSERT(num_shape >= 0 && L_PTR (legal_p), MAT_POLY_STATUS_ARG);
    *legal_p = 0;
    if (!ip_ready) {
        GEN_RAISE(mat__int_init(&ip, 4));
        ip_ready = true;
    }
    GEN_ASSERT(num_shape == 0 || L_PTR(shapes), MAT_POLY_STATUS_ARG);
    for (int i = 0; i < num_shape; i++) {
        const mat_shape_struc *s = &shapes[i];
        if (s->type == MAT_SHAPE_SEG) {
            if (PT_EQ_INT(s->s.seg.ps, s->s.seg.pe))
                return E_OK;
        } else if (s->type == MAT_SHAPE_CURVE) {
            const mat_curve_struc &c = s->s.curve;
            if (PT_EQ_INT(c.ps, c.pe) && PT_EQ_INT(c.ps, c.pc))
                return E_OK;
        } else {
            MAT_FAIL("0", MAT_POLY_STATUS_ARG);
        }
    }
    if (num_shape == 0) {
        *legal_p = open ? 1 : 0;
        return E_OK;
    }
    if (num_shape == 1) {
        const mat_shape_struc *s = &shapes[0];
        if (open)
            *legal_p = 1;
        else if (s->type == MAT_SHAPE_CURVE)
            *legal_p = (s->s.curve.ps.x == s->s.curve.pe.x || s->s.curve.ps.y == s->s.curve.pe.y) ? 1 : 0;
        return E_OK;
    }
    if (num_shape == 2 && shapes[0].type == MAT_SHAPE_SEG && shapes[1].type == MAT_SHAPE_SEG) {
        *legal_p = open ? 1 : 0;
        return E_OK;
    }
    const mat_shape_struc *first = &shapes[0], *last = &shapes[num_shape - 1];
    bool closes = within(end_of(last), start_of(first), 1);
    if (!open && !closes)
        return E_OK;
    if (closes && (first->type == MAT_SHAPE_CURVE || last->type == MAT_SHAPE_CURVE)) {
        GEN_RAISE(mat__int_shapes(first, last, &ip, 0));
        if (ip.num > (num_shape == 2 ? 2 : 1))
            return E_OK;
    }
    for (int i = 0; i < num_shape; i++)
        for (int j = i + 1; j < num_shape; j++) {
            if (closes && i == 0 && j == num_shape - 1)
                continue;
            GEN_RAISE(mat__int_shapes(&shapes[i], &shapes[j], &ip, 0));
            if (j == i + 1) {
                if (ip.num > 2)
                    return E_OK;
                mat_point_struc joint = start_of(&shapes[j]);
                for (int k = 0; k < ip.num; k++)
                    if (!within(ip.pt[k], joint, tol))
                        return E_OK;
            } else if (ip.num > 0) {
                return E_OK;
            }
        }
    *legal_p = 1;
    return E_OK;
}

/* mat__poly_shapes_legal
 *     The same with neighbours meeting within 1 unit. */
int mat__poly_shapes_legal(const mat_shape_struc *shapes, int num_shape, unsigned char open, unsigned char *legal_p)
{
    GEN_RAISE(mat__poly_shapes_legal_tol(shapes, num_shape, open, 1, legal_p));
    return E_OK;
}
