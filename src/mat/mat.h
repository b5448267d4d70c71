/* mat.h
 *     The geometry core: contour and polygon records, shapes and their type bits,
 *     transforms and limits boxes, curves, outlines, island/hole structure, point
 *     and shape queries, intersections, distance, offsetting and contourization.
 * Calls gen (memory, reporter, bucket index) and csn only.
 * Statuses: mat_dist 15000, mat_int 16000, mat_query 17000, mat_trans 18000,
 * mat_cont 19000, mat_poly 20000, mat_cop 21000, mat_vec 23000, mat_place 24000, mat_sort 27000,
 * mat_sip 28000, mat_reg 29000, mat_tsp 273000, mat_plcm 279000, mat_sliver 670000
 * (serial 1 a failed check, 2 as a rule a failed allocation).
 * A contour or polygon belongs to whoever holds its pointer and is given back with
 * mat__cont_free (polygons also with mat__poly_free); routines that may replace a
 * contour take its address and release the old block themselves. A shape owns
 * nothing but the contour of a MAT_SHAPE_CONT shape. The geometry core keeps
 * static state and is not reentrant. */
#ifndef JOX_MAT_H
#define JOX_MAT_H

#include <cstdint>
#include <cstdio>

#include "gen.h"

/* ==== Shared records and constants ==== */

/* ---- Status bases and common statuses ---- */

#define MAT_DIST_STATUS_ARG 15001   /* mat_dist: failed check, unknown mode */
#define MAT_INT_STATUS_ARG 16001    /* mat_int: failed check */
#define MAT_INT_STATUS_PAIR 16002   /* mat_int: no operation for the pair of types */
#define MAT_INT_STATUS_SIZE 16003   /* mat_int: negative radius or size, misplaced circle */
#define MAT_INT_STATUS_GROW 16004   /* mat_int: the point set cannot grow */
#define MAT_INT_STATUS_SHORT 16005  /* mat_int: segment too short for a line */
#define MAT_QUERY_STATUS_ARG 17001  /* mat_query: failed check */
#define MAT_TRANS_STATUS_ARG 18001  /* mat_trans: failed check */
#define MAT_TRANS_STATUS_TYPE 18002 /* mat_trans: unknown shape type */
#define MAT_CONT_STATUS_ARG 19001   /* mat_cont: failed check */
#define MAT_CONT_STATUS_ALLOC 19002 /* mat_cont: failed allocation */
#define MAT_POLY_STATUS_ARG 20001   /* mat_poly: failed check */
#define MAT_POLY_STATUS_ALLOC 20002 /* mat_poly: failed allocation */
#define MAT_COP_STATUS_BASE 21000   /* mat_cop: contour engine */
#define MAT_VEC_STATUS_ARG 23001    /* mat_vec: failed check */
#define MAT_SIP_STATUS_ARG 28001    /* mat_sip, mat_debug: failed check */

/* ---- Numbers ---- */

#define MAXINT 2147483647
#define DP_TOL 1e-6
#define ABS(a) ((a) < 0 ? -(a) : (a))

/* ---- Recent answers ---- */

/* The last N entries added, the newest in the place of the oldest: a memo of
 * answers asked for again soon (a shape at other places, the same cells).
 * find returns the first entry in place order that pred accepts, or null. */
template <class T, int N> struct mat_recent {
    T at[N];
    int num = 0, next = 0;
    void clear() { num = next = 0; }
    /* the place of a new entry, for the caller to fill */
    T &add()
    {
        T &slot = at[next];
        next = (next + 1) % N;
        if (num < N)
            num++;
        return slot;
    }
    template <class P> T *find(const P &pred)
    {
        for (int i = 0; i < num; i++)
            if (pred(at[i]))
                return &at[i];
        return nullptr;
    }
};

/* ---- Points and edges ---- */

struct mat_point_struc {
    int32_t x, y;
};

struct mat_dpoint_struc {
    double x, y;
};

#define PT_EQ_INT(a, b) ((a).x == (b).x && (a).y == (b).y)

/* Bits of a curve's flags word. */
#define MAT_CURVE_CW 0x1u     /* runs clockwise from ps to pe around pc */
#define MAT_CURVE_CONVEX 0x2u /* convexity mark, carried along, never read here */
#define MAT_CONVEX MAT_CURVE_CONVEX

struct mat_seg_struc {
    mat_point_struc ps, pe;
};

struct mat_curve_struc {
    mat_point_struc ps, pe, pc;
    uint32_t flags; /* MAT_CURVE_CW, MAT_CURVE_CONVEX */
};

#define MAT_CURVE_IS_CW(c) (((c).flags & MAT_CURVE_CW) != 0)

/* ---- Limits box ---- */

/* Borders belong to the box; the empty box is (MAXINT, MAXINT, -MAXINT, -MAXINT). */
struct mat_limits_struc {
    int32_t x_min, y_min, x_max, y_max;
};

struct mat_dlimits_struc {
    double x_min, y_min, x_max, y_max;
};

#define MAT_LIMITS_EMPTY_INIT {MAXINT, MAXINT, -MAXINT, -MAXINT}

/* ---- Contour and polygon records ---- */

/* Record types, the low 4 bits of a record's flags word. */
#define MAT_CONT_TYPE_HDR 0    /* contour header, record 0 of a contour */
#define MAT_CONT_TYPE_POLY 1   /* polygon header */
#define MAT_CONT_TYPE_LIM 2    /* limits, right after a header */
#define MAT_CONT_TYPE_SEG 3    /* segment edge */
#define MAT_CONT_TYPE_CURVE 4  /* curve edge */
#define MAT_CONT_TYPE_DEL 5    /* deleted record */
#define MAT_CONT_TYPE_NULL 999 /* no type; never stored in a record */
#define MAT_CONT_TYPE_MASK 0xFu

#define MAT_CONT_CONT_HDR_NUM 2 /* records before a contour's first polygon */
#define MAT_CONT_POLY_HDR_NUM 2 /* records before a polygon's first edge */
#define NO_HOLE_IND (-1)        /* contour without a hole grid index */
#define MAT_CONT_POLY_NULL (-1) /* end of the island chain */

/* Bits of a contour header's is_inh word. */
#define MAT_HDR_INH 0x1u

/* Bits of a polygon header's flags word. */
#define MAT_POLY_ISLAND 0x1u  /* clockwise island; clear for a hole */
#define MAT_POLY_CHECKED 0x2u /* closed, limits and top edge known */

struct mat_cont_hdr_struc {
    int32_t nrec;     /* records in use, header and limits included */
    int32_t nalloc;   /* records allocated */
    int32_t h_ind_id; /* hole grid index id or NO_HOLE_IND */
    uint32_t is_inh;  /* MAT_HDR_INH: island/hole form */
    int32_t ndel;     /* records marked deleted */
    int32_t unused[2];
};

struct mat_cont_poly_struc {
    int32_t nedge;    /* edges of the polygon */
    int32_t nalloc;   /* records allocated (stand-alone polygon) */
    int32_t ntop;     /* index of the top edge, -1 before it is known */
    int32_t ytop;     /* greatest y, -MAXINT before it is known */
    int32_t next_isl; /* record index of the next island, MAT_CONT_POLY_NULL */
    uint32_t flags;   /* MAT_POLY_ISLAND, MAT_POLY_CHECKED */
    int32_t unused;
};

struct mat_cont_lim_struc {
    int32_t xff, yff;     /* 0 in every record made here */
    mat_limits_struc box; /* x_min, y_min, x_max, y_max */
    int32_t unused;
};

struct mat_cont_seg_struc {
    mat_point_struc ps, pe;
    int32_t unused[3];
};

/* The same words as mat_curve_struc. */
typedef mat_curve_struc mat_cont_curve_struc;

struct mat_cont_struc {
    uint32_t flags; /* low 4 bits: the record type */
    union {
        mat_cont_hdr_struc hdr;
        mat_cont_poly_struc poly;
        mat_cont_lim_struc lim;
        mat_cont_seg_struc seg;
        mat_cont_curve_struc curve;
        int32_t w[7];
    } e;
};
static_assert(sizeof(mat_cont_struc) == 32, "a contour record is eight 32-bit words");

/* A stand-alone polygon has the layout of a contour without its contour header. */
typedef mat_cont_struc mat_poly_struc;

#define C_TYPE(r) ((int)((r)->flags & MAT_CONT_TYPE_MASK))
#define C_SET_TYPE(r, t) ((r)->flags = ((r)->flags & ~MAT_CONT_TYPE_MASK) | ((uint32_t)(t) & MAT_CONT_TYPE_MASK))

#define C_LEGAL_CONT(c) (C_TYPE(&(c)[0]) == MAT_CONT_TYPE_HDR && C_TYPE(&(c)[1]) == MAT_CONT_TYPE_LIM)
#define C_LEGAL_POLY_UNCHECKED(p) (C_TYPE(&(p)[0]) == MAT_CONT_TYPE_POLY && C_TYPE(&(p)[1]) == MAT_CONT_TYPE_LIM)
#define C_LEGAL_POLY(p) (C_LEGAL_POLY_UNCHECKED(p) && ((p)[0].e.poly.flags & MAT_POLY_CHECKED) != 0)
#define C_LEGAL_CP(c) (C_LEGAL_CONT(c) || C_LEGAL_POLY(c))
#define C_LEGAL_IND_INH(c) (C_LEGAL_CONT(c) && C_HDR_INH(c) && C_HDR_HIND(c) != NO_HOLE_IND)
#define C_LEGAL_EDGE(e) (C_TYPE(e) == MAT_CONT_TYPE_SEG || C_TYPE(e) == MAT_CONT_TYPE_CURVE)
#define C_LEGAL_SEG(e) (C_TYPE(e) == MAT_CONT_TYPE_SEG)

#define C_HDR_NREC(c) ((c)[0].e.hdr.nrec)
#define C_HDR_INH(c) (((c)[0].e.hdr.is_inh & MAT_HDR_INH) != 0)
#define C_HDR_HIND(c) ((c)[0].e.hdr.h_ind_id)
#define C_HDR_LIMITS(c) ((c)[1].e.lim.box)
#define C_POLY_NEDGE(p) ((p)[0].e.poly.nedge)
#define C_POLY_NEXT(p) ((p)[0].e.poly.next_isl)
#define C_POLY_ISLAND(p) (((p)[0].e.poly.flags & MAT_POLY_ISLAND) != 0)
#define C_POLY_CHECKED(p) (((p)[0].e.poly.flags & MAT_POLY_CHECKED) != 0)
#define C_POLY_LIMITS(p) ((p)[1].e.lim.box)
#define C_SEG_XS(r) ((r)->e.seg.ps.x)
#define C_SEG_YS(r) ((r)->e.seg.ps.y)
#define C_SEG_XE(r) ((r)->e.seg.pe.x)
#define C_SEG_YE(r) ((r)->e.seg.pe.y)
#define C_CURVE_XS(r) ((r)->e.curve.ps.x)
#define C_CURVE_YS(r) ((r)->e.curve.ps.y)
#define C_CURVE_XE(r) ((r)->e.curve.pe.x)
#define C_CURVE_YE(r) ((r)->e.curve.pe.y)

/* One polygon of a contour's polygon list. */
struct mat_cont_poly_ref {
    int32_t rec_ind;   /* record index of the polygon header */
    int32_t is_island; /* 0 or 1 */
};

/* Filter callbacks run on one polygon; *passed is set to 0 to drop it. */
typedef int (*mat_poly_filter_island_rtn)(mat_poly_struc *poly, void *data, unsigned char *passed);
typedef int (*mat_poly_filter_hole_rtn)(mat_poly_struc *poly, void *data, unsigned char *passed,
                                        void *arg, int *enlarge_hole_by);

struct mat_poly_filter_struc {
    mat_poly_filter_island_rtn cb_island;
    void *data_island;
    mat_poly_filter_hole_rtn cb_hole;
    void *data_hole;
};

/* ---- Shapes ---- */

#define MAT_SHAPE_POINT 1
#define MAT_SHAPE_SEG 2
#define MAT_SHAPE_CURVE 4
#define MAT_SHAPE_LINE 8
#define MAT_SHAPE_CIRCLE 16
#define MAT_SHAPE_SQUARE 32
#define MAT_SHAPE_RECT 64
#define MAT_SHAPE_ARC 128
#define MAT_SHAPE_POLY 256
#define MAT_SHAPE_CONT 512
#define MAT_SHAPE_NULL 999
#define MAT_SHAPE_WITH_AREA 1016 /* line, circle, square, rect, arc, poly, cont */

/* Width word of a line or arc: bit 0 the cap, bits 1 to 31 half the width. */
#define MAT_CAP_ROUND 0
#define MAT_CAP_SQUARE 1
#define MAT_W_CAP(w) ((int)((w) & 1))
#define MAT_W_R(w) ((int32_t)(w) >> 1)
#define MAT_W_MAKE(r, cap) ((int32_t)(((uint32_t)(r) << 1) | ((uint32_t)(cap) & 1u)))

struct mat_line_struc {
    mat_seg_struc seg;
    int32_t w; /* MAT_W_* */
};

struct mat_circle_struc {
    mat_point_struc pc;
    int32_t r; /* radius */
};

struct mat_square_struc {
    mat_point_struc pc;
    int32_t r; /* half the side */
};

struct mat_rect_struc {
    mat_point_struc pll; /* lower-left corner */
    int32_t w, h;
};

struct mat_arc_struc {
    mat_curve_struc curve;
    int32_t w; /* MAT_W_* */
};

/* Vertex polygon: points owned by the shape's creator. */
struct mat_vpoly_struc {
    mat_point_struc *p;
    int32_t num_p;
};

struct mat_shape_struc {
    int32_t type; /* one MAT_SHAPE_* bit */
    union {
        mat_point_struc point;
        mat_seg_struc seg;
        mat_curve_struc curve;
        mat_line_struc line;
        mat_circle_struc circle;
        mat_square_struc square;
        mat_rect_struc rect;
        mat_arc_struc arc;
        mat_vpoly_struc poly;
        mat_cont_struc *cont; /* contour or stand-alone polygon */
    } s;
};

/* ---- Double-precision shapes ---- */

struct mat_dseg_struc {
    mat_dpoint_struc ps, pe;
};

struct mat_dcurve_struc {
    mat_dpoint_struc ps, pe, pc;
    uint32_t flags; /* MAT_CURVE_CW */
};

/* A curve in doubles, keeping only its direction flag. */
inline mat_dcurve_struc mat_dcurve_of(const mat_curve_struc &c)
{
    return {{(double)c.ps.x, (double)c.ps.y}, {(double)c.pe.x, (double)c.pe.y}, {(double)c.pc.x, (double)c.pc.y},
            c.flags & MAT_CURVE_CW};
}

struct mat_dcircle_struc {
    mat_dpoint_struc pc;
    double r;
};

/* type: MAT_SHAPE_POINT, _SEG, _CURVE or _CIRCLE. */
struct mat_dshape_struc {
    int32_t type;
    union {
        mat_dpoint_struc point;
        mat_dseg_struc seg;
        mat_dcurve_struc curve;
        mat_dcircle_struc circle;
    } s;
};

/* ---- Transform ---- */

/* origin subtracted first, then the clockwise turn, the mirror of x, offset added
 * last; angle 0..3 quarter turns or -1 for the free angle rad_angle. A zero record
 * and a null pointer are the identity. */
struct mat_trans_struc {
    mat_point_struc origin;
    mat_point_struc offset;
    int32_t angle;
    int32_t mirror;
    int32_t negative; /* bit 0: placed features get the opposite polarity */
    double rad_angle;
    double sin_angle, cos_angle;
};

/* ---- Intersection-point set ---- */

#define IP_MAGIC 161054u

struct mat_ip_struc {
    uint32_t magic; /* IP_MAGIC once initialised */
    int32_t num;
    int32_t num_alloc;
    mat_point_struc *pt;
    mat_dpoint_struc *dpt;
    int16_t tangent;
};

#define MAT_INT_LEGAL(ip) (L_PTR(ip) && (ip)->magic == IP_MAGIC && (ip)->num_alloc > 0 && L_PTR((ip)->pt))

/* ---- Outlines ---- */

struct mat_outline_struc {
    int32_t num;
    int32_t num_alloc;
    mat_shape_struc *s;
    mat_limits_struc limits;
};

struct mat_doutline_struc {
    int32_t num;
    int32_t num_alloc;
    mat_dshape_struc *s;
    mat_limits_struc limits;
};

/* ---- Contourization input ---- */

#define CONT_OP_UNION 1
#define CONT_OP_INTERSECT 2
#define CONT_OP_DIFF 3

struct cont_op {
    mat_shape_struc shape;
    int16_t op; /* CONT_OP_UNION, CONT_OP_INTERSECT, CONT_OP_DIFF */
};

/* ==== mat_cont: contour record and its basic operations ==== */

int mat__cont_free(mat_cont_struc *cont);
int mat__cont_link(mat_cont_struc *contour_p);
int mat__cont_nrec(const mat_cont_struc *cont, int *nrec_p);
int mat__cont_limits(const mat_cont_struc *cont, mat_limits_struc *limits_p);
int mat__cont_npoly(const mat_cont_struc *cont, int *n_p);
int mat__cont_poly_list(const mat_cont_struc *cont, mat_cont_poly_ref **poly_list_p, int *poly_num_p);
int mat__cont_poly_get(mat_cont_struc *cont, int np, mat_poly_struc **poly_p);
int mat__cont_first_poly(mat_cont_struc *cont, mat_poly_struc **poly_p);
int mat__cont_next_poly(mat_cont_struc *cont, int *ind_p, mat_poly_struc **poly_p);
int mat__cont_add_poly(const mat_poly_struc *poly, mat_cont_struc **cont_p);
int mat__cont_poly_filter(mat_poly_struc *poly_p, const mat_poly_filter_struc *filter, unsigned char *passed_filter_p,
                          void *arg, int *enlarge_hole_by_p);
/* Dump names of record types and shape types. */
const char *mat__cont_type_name(int type);
const char *mat__cont_shape_type_name(int type);

/* ==== mat_cont: shapes to contours ==== */

int mat__cont_shape_to_cont(const mat_shape_struc *shape, mat_cont_struc **cont_p);
int mat__cont_shape_make_cont(mat_shape_struc *shape);
int mat__cont_points_to_poly(const mat_point_struc *points, int npoints, int shrink, mat_poly_struc **poly_p);
int mat__cont_line_to_cont(const mat_line_struc *line, mat_cont_struc **cont_p);
int mat__cont_circle_to_cont(const mat_circle_struc *circle, mat_cont_struc **cont_p);
int mat__cont_square_to_cont(const mat_square_struc *square, mat_cont_struc **cont_p);
int mat__cont_rect_to_cont(const mat_rect_struc *rect, mat_cont_struc **cont_p);
int mat__cont_round_rect_to_cont(const mat_point_struc *pc, int w, int h, int r, mat_cont_struc **contour_p);
int mat__cont_arc_to_cont(const mat_arc_struc *arc, mat_cont_struc **cont_p);
int mat__cont_fat_arc_to_cont(const mat_arc_struc *cw_arc, mat_ip_struc *ip, double ang, double sweep, double w,
                              mat_cont_struc **contour_p);
int mat__cont_merge_poly(const mat_poly_struc *poly, mat_cont_struc **cont_p);
int mat__cont_subtract_poly(const mat_poly_struc *poly, mat_cont_struc **cont_p);

/* ==== mat_cont: island and hole structure ==== */

enum mat_cont_kind {
    UNDEF_C = 0,        /* never returned */
    EMPTY_C = 1,        /* nrec 2 */
    POLY_C = 2,         /* stand-alone polygon */
    ONE_POLY_C = 3,     /* exactly one polygon */
    ISLANDS_C = 4,      /* islands only */
    INH_ONE_C = 5,      /* holes, island/hole form, no index, one island */
    INH_MANY_C = 6,     /* holes, island/hole form, no index, other island counts */
    IND_INH_ONE_C = 7,  /* holes, island/hole form, hole index, one island */
    IND_INH_MANY_C = 8, /* holes, island/hole form, hole index, other island counts */
    HOLES_C = 9         /* holes, not in island/hole form */
};

int mat__cont_type(const mat_cont_struc *cont, mat_cont_kind *type_p);
int mat__cont_is_ind_inh(const mat_cont_struc *cont, unsigned char *flag_p);
int mat__cont_to_inh(mat_cont_struc **cont_p);
int mat__cont_clear_inh(mat_cont_struc *cont);
int mat__cont_link_islands(mat_cont_struc *cont);
int mat__cont_build_hole_index(mat_cont_struc *cont, int index_id);
int mat__cont_nisl(const mat_cont_struc *cont, int *nisl);
int mat__cont_nisl_extra(const mat_cont_struc *cont, int *nisl_p);
int mat__cont_get_island(mat_cont_struc *cont, int n, mat_cont_struc **island_cont_p);
int mat__cont_outer_islands(mat_cont_struc *cont, int *nisl_p, mat_cont_struc **out_p);
int mat__cont_keep_first_island(mat_cont_struc *cont);
int mat__cont_delete_hole(mat_cont_struc *cont, int h_ind);
int mat__cont_compact(mat_cont_struc *cont);
int mat__cont_squeeze_deleted(mat_cont_struc *cont, int start);
int mat__cont_append_copy(int poly_ind, mat_cont_struc **cont_p);
int mat__cont_touch_holes(const mat_cont_struc *cont, const mat_limits_struc *limits, gen_ind_list_struc *touch_list);
int mat__cont_counts(const mat_cont_struc *cont_p, int *nholes_p, int *nisls_p, int *nedges_p);
int mat__cont_poly_array(mat_cont_struc *cont, int *npoly_p, unsigned char *too_many_p, unsigned char *inner_isls_p,
                         mat_cont_struc **poly_array, unsigned char *isls_array, int array_dim);
int mat__cont_inner_island(mat_cont_struc *cont_p, const mat_poly_struc *poly_p, mat_poly_struc **inner_p,
                           int islands_only);
int mat__cont_poly_to_cont(const mat_poly_struc *poly_p, int mark_island, mat_cont_struc **cont_p);
int mat__cont_append_poly(mat_cont_struc *cont, const mat_poly_struc *poly, int nedge, int is_island);
int mat__cont_closest_hole(mat_cont_struc *cont_p, int tol, const mat_point_struc *pt_p, mat_poly_struc **poly_p,
                           int *poly_ind_p, unsigned char *inner_isls_p);
int mat__cont_closest_poly(mat_cont_struc *cont_p, int tol, const mat_point_struc *pt_p, mat_poly_struc **poly_p,
                           int *poly_ind_p, unsigned char *inner_isls_p);
/* Drops what the island memo remembers of a contour that is freed or moved. */
void mat__cont_forget(const mat_cont_struc *cont);

/* ==== mat_trans: transforms ==== */

void mat__trans_xy(int *x_p, int *y_p, const mat_trans_struc *trans);
void mat__trans_xy_rev(int *x_p, int *y_p, const mat_trans_struc *trans);
void mat__trans_point(mat_point_struc *pt, const mat_trans_struc *trans);
void mat__trans_point_rev(mat_point_struc *pt, const mat_trans_struc *trans);
void mat__trans_xy_mirror_first(int *x_p, int *y_p, const mat_trans_struc *trans);
void mat__trans_point_mirror_first(mat_point_struc *pt, const mat_trans_struc *trans);
int mat__trans_set_angle(mat_trans_struc *trans, double degrees);
int mat__trans_compose(mat_trans_struc *t1, const mat_trans_struc *t2);
int mat__trans_quarter_compose(int *ang1_p, int *mirror1_p, int ang2, int mirror2);
int mat__trans_inverse(const mat_trans_struc *trans, mat_trans_struc *trans_p);
int mat__trans_compose_inverse(mat_trans_struc *t1, const mat_trans_struc *t2);
double mat__trans_angle_norm(double degrees);
double mat__trans_angle_neg(double degrees);
int mat__trans_compare(const mat_trans_struc *trans1, const mat_trans_struc *trans2, int tol, double angle_tol,
                       int *cvalue_p);
int mat__trans_point_rotate(const mat_point_struc *pt, const mat_point_struc *pc, double sin_fi, double cos_fi,
                            mat_point_struc *pt_p);
int mat__trans_seg_rotate(const mat_seg_struc *seg, const mat_point_struc *pc, double sin_fi, double cos_fi,
                          mat_seg_struc *seg_p);
int mat__trans_curve_rotate(const mat_curve_struc *curve, const mat_point_struc *pc, double sin_fi, double cos_fi,
                            mat_curve_struc *curve_p);
void mat__trans_dpoint_rotate(double *x_p, double *y_p, double cx, double cy, double sin_fi, double cos_fi);
void mat__trans_direction(double *sina, double *cosa, double *dist, double x1, double y1, double x2, double y2);
int mat__trans_shape(mat_shape_struc *shape, const mat_trans_struc *trans);
int mat__trans_shape_replace(mat_shape_struc *shape, const mat_trans_struc *trans);
int mat__trans_area_shape(mat_shape_struc *shape, const mat_trans_struc *trans);
int mat__trans_point_in_shape_box(const mat_point_struc *point, const mat_shape_struc *shape,
                                  const mat_trans_struc *trans, int *inside_p);
int mat__cont_trans(mat_cont_struc *cont, const mat_trans_struc *trans);
int mat__cont_trans_ext(mat_cont_struc *cont, const mat_trans_struc *trans, int mirror_first);

/* ==== mat_trans: limits boxes ==== */

int mat__trans_limits_union(const mat_limits_struc *limits1, mat_limits_struc *limits2);
int mat__trans_limits_add_point(mat_limits_struc *limits, const mat_point_struc *p);
int mat__trans_limits_grow(mat_limits_struc *limits, int dx, int dy);
int mat__trans_limits_resize(const mat_limits_struc *limits, int d, mat_limits_struc *out);
int mat__trans_limits_overlap(const mat_limits_struc *l1, const mat_limits_struc *l2, mat_limits_struc *lo,
                              int *overlap_p);
int mat__trans_limits_to_rect(const mat_limits_struc *limits, mat_shape_struc *shape);
void mat__trans_limits(mat_limits_struc *limits, const mat_trans_struc *trans);
void mat__trans_limits_rev(mat_limits_struc *limits, const mat_trans_struc *trans);
void mat__trans_limits_move(mat_limits_struc *limits, const mat_trans_struc *trans);
int mat__trans_seg_limits(const mat_seg_struc *seg, mat_limits_struc *limits);
int mat__trans_dseg_limits(const mat_dseg_struc *dseg, mat_dlimits_struc *dlimits);
int mat__trans_edge_limits(const mat_cont_struc *edge, mat_limits_struc *limits);
int mat__trans_shape_limits(const mat_shape_struc *shape, mat_limits_struc *limits);
int mat__trans_shapes_limits(const mat_shape_struc *shapes, int count, mat_limits_struc *limits);
int mat__trans_shape_center(const mat_shape_struc *shape, mat_point_struc *center);

/* ==== mat_trans: arcs and curves ==== */

int mat__trans_arc_to_points(double cx, double cy, double width, double height, double start, double sweep,
                             double chord_angle, double **points_p, int *npoints);
int mat__trans_arc_to_points_alloc(double cx, double cy, double width, double height, double start, double sweep,
                                   double chord_angle, double **points_p, int *npoints);
void mat__trans_ellipse_point(double width, double height, double degrees, double *x_p, double *y_p);
int mat__trans_curve_limits(const mat_curve_struc *curve, mat_limits_struc *limits);
int mat__trans_dcurve_limits(const mat_dcurve_struc *dcurve, double r, mat_dlimits_struc *dlimits);
int mat__trans_dcurve_radius(mat_dcurve_struc *curve, double *r_p);
int mat__trans_dcurve_radius_keep_axis(mat_dcurve_struc *curve, double *r_p);
int mat__trans_dcurve_start_radius(const mat_dcurve_struc *curve, double *r_p);
int mat__trans_curve_angles(int mode, mat_curve_struc *curve, double *w, double *ang, double *sweep);
int mat__trans_curve_to_angles(int mode, mat_curve_struc *curve, double *w, double *ang, double *sweep);
int mat__trans_dcurve_angles(int mode, mat_dcurve_struc *dcurve, double *w, double *ang, double *sweep);
int mat__trans_dcurve_split(const mat_dcurve_struc *dcurve_in, mat_dshape_struc *dshapes, int *n_shape_p);
int mat__trans_dcircle_quarters(const mat_dcurve_struc *dcurve, double r, mat_dshape_struc *dshapes, int *n_shape_p);
int mat__trans_dseg_dcircle_tangent(const mat_dseg_struc *dseg, const mat_dcircle_struc *dcircle, int *tangent_p);
int mat__trans_seg_curve_tangent_test(const mat_cont_struc *seg, const mat_cont_struc *curve, int *tangent_p);
int mat__trans_seg_curve_tangent(const mat_cont_struc *seg, const mat_cont_struc *curve, mat_point_struc *tp_p,
                                 int *tangent_p);
int mat__trans_circumcenter(const mat_dpoint_struc *p1, const mat_dpoint_struc *p2, const mat_dpoint_struc *p3,
                            mat_dpoint_struc *pc);

/* ==== mat_trans: shape outlines ==== */

int mat__trans_outline_init(mat_outline_struc *outline, int ns);
int mat__trans_outline_free(mat_outline_struc *outline);
int mat__trans_outline_add(const void *shape_data, int shape_type, mat_outline_struc *outline);
int mat__trans_doutline_add(const void *dshape_data, int shape_type, mat_doutline_struc *doutline);
int mat__trans_outline_to_double(const mat_outline_struc *outline, mat_doutline_struc *doutline);
int mat__trans_point_outline(const mat_point_struc *point, mat_outline_struc *outline);
int mat__trans_seg_outline(const mat_seg_struc *seg, mat_outline_struc *outline);
int mat__trans_curve_outline(const mat_curve_struc *curve, mat_outline_struc *outline);
int mat__trans_circle_outline(const mat_circle_struc *circle, mat_outline_struc *outline);
int mat__trans_rect_outline(const mat_rect_struc *rect, mat_outline_struc *outline);
int mat__trans_square_outline(const mat_square_struc *square, mat_outline_struc *outline);
int mat__trans_line_sq_poly(const mat_line_struc *line, mat_shape_struc *shape);
int mat__trans_line_outline(const mat_line_struc *line, mat_outline_struc *outline);
int mat__trans_arc_outline(const mat_arc_struc *arc, mat_outline_struc *outline);
int mat__trans_small_arc_outline(const mat_arc_struc *arc, mat_outline_struc *outline);
int mat__trans_arc_doutline(const mat_arc_struc *arc, mat_doutline_struc *doutline);
int mat__trans_line_sq_hexagon(const mat_line_struc *line, mat_shape_struc *shape);
int mat__trans_ring_halves(const mat_shape_struc *circ, mat_shape_struc *arc1, mat_shape_struc *arc2);

/* ==== mat_query: edge directions, arcs and shape measures ==== */

#define MAT_QUERY_EXT_TYPE_VALUE 0
#define MAT_QUERY_EXT_TYPE_FRACTION 1
#define MAT_QUERY_EXT_DIR_INSIDE 0  /* towards the other point */
#define MAT_QUERY_EXT_DIR_OUTSIDE 1 /* away from it */

/* A request to move one end of a segment along it. */
struct mat_query_ext_struc {
    int type;   /* MAT_QUERY_EXT_TYPE_* */
    int dir;    /* MAT_QUERY_EXT_DIR_* */
    int npoint; /* 1 or 2: the point that moves */
    union {
        int value;       /* units */
        double fraction; /* of the segment's length */
    };
};

/* The floating-point functions of the geometry code, reporting "matherr : name"
 * on a domain, pole or range error and returning the library's result. */
double mat__query_acos(double x);
double mat__query_asin(double x);
double mat__query_sqrt(double x);
double mat__query_atan2(double y, double x);
double mat__query_tan(double x);

int mat__query_seg_type(const mat_seg_struc *seg, int *type);
int mat__query_line_type(const mat_line_struc *line, int *type);
int mat__query_curve_type(const mat_curve_struc *curve, const mat_poly_struc *poly, int *type);
int mat__query_edge_tangents(int type, const mat_dpoint_struc *ps, const mat_dpoint_struc *pe,
                             const mat_dpoint_struc *pc, int cw, double *start_p, double *end_p);
int mat__query_cont_edge_tangents(const mat_cont_struc *std_edge, double *start_p, double *end_p);
int mat__query_point_curve_dist(const mat_point_struc *point, const mat_curve_struc *curve, const double *start_angle,
                                double *dist);
int mat__query_arc_center(int x1, int y1, int x2, int y2, double sweep, mat_point_struc *pc, char *cw);
int mat__query_arc_angle(int dist_from_arc, double diameter, double *angle_p);
int mat__query_arc_angle_tol(double dist_from_arc, double diameter, double *angle_p);
int mat__query_angle_in_sweep(double a, double b, double c);
int mat__query_square_line_half_width(const mat_line_struc *line, int *width_p);
int mat__query_circle_tangents(const mat_circle_struc *circle, const mat_point_struc *point, mat_point_struc *point_p,
                               int *npoint_p);
int mat__query_seg_offset(const mat_seg_struc *seg, int distance, const mat_point_struc *point,
                          mat_seg_struc *new_seg_p);
int mat__query_ext_point(const mat_point_struc *point1, const mat_point_struc *point2,
                         const mat_query_ext_struc *ext_struc, mat_point_struc *new_point_p);
int mat__query_unified_seg(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_seg_struc *unified_seg_p);
int mat__query_line_ratio_segs(const mat_line_struc *line, double ratio, int length, mat_seg_struc *along_p,
                               mat_seg_struc *across_p);
int mat__query_rect_gap(const mat_rect_struc *rect1, const mat_rect_struc *rect2, mat_rect_struc *res_rect,
                        int *res_status_p);
int mat__query_curve_fix_end(mat_curve_struc *curve);
int mat__query_shape_area(const mat_shape_struc *shape, double *area);
int mat__query_shapes_equal(const mat_shape_struc *shape1, const mat_shape_struc *shape2, char *equal_p);
int mat__query_cont_rect_line(const mat_shape_struc *cont_shape, int tol, char *flag_p,
                              mat_shape_struc *shape_rect_line);

/* ==== mat_vec: edge vectors ==== */

#define MAT_VEC_STATUS_RANGE 23003 /* mat_vec: an extended point leaves the coordinate range */

/* Settings of the offset engine, shared by every caller. */
extern int mat_vec_tol;                   /* small-edge tolerance, units */
extern int mat_vec_fold_tol;              /* fold and cut tolerance, units */
extern double mat_vec_ext_base;           /* base extension length, units */
extern int allow_side_skip;               /* small offset edges may be absorbed */
extern double mat_vec_reach;              /* extension limit of the running offset */
extern unsigned char mat_vec_resize_flag; /* set around one kind of contour resize */

void mat__vec_set_resize_flag(unsigned char flag);
void mat__vec_tol_reset(void);
void mat__vec_tol_set(int distance);
int mat__vec_edge_normal(const mat_cont_struc *edge, int at_start, mat_dpoint_struc *normal_p);
int mat__vec_edge_tangent(const mat_cont_struc *edge, mat_dpoint_struc *tangent_p);
int mat__vec_seg_offset(const mat_cont_struc *seg, double distance, mat_cont_struc *offset_p);
int mat__vec_curve_offset(const mat_cont_struc *curve, double distance, mat_cont_struc *curve_p);
int mat__vec_edge_offset(const mat_cont_struc *edge, double distance, mat_cont_struc *edge_p);
int mat__vec_edge_offset_tol(const mat_cont_struc *edge, double distance, mat_cont_struc *edge_p);
int mat__vec_seg_extend(const mat_cont_struc *seg, double extension, int at_end, mat_cont_struc *seg_p);
int mat__vec_edge_extend(const mat_cont_struc *edge, double extension, int at_start, mat_cont_struc *seg_p);
int mat__vec_extended_int(const mat_cont_struc *first, const mat_cont_struc *next, double extension,
                          mat_ip_struc *ip);
int mat__vec_curve_fit_centre(mat_cont_struc *curve);
int mat__vec_edge_fix(mat_cont_struc *edge);
int mat__vec_edge_set_point(const mat_cont_struc *edge, const mat_point_struc *point, int at_start,
                            mat_cont_struc *edge_p);
int mat__vec_edge_set_point_default(const mat_cont_struc *edge, const mat_point_struc *point, int at_start,
                                    mat_cont_struc *edge_p);
int mat__vec_tangent_circle(const mat_dpoint_struc *p1, const mat_dpoint_struc *n1, const mat_dpoint_struc *p2,
                            const mat_dpoint_struc *n2, mat_dpoint_struc *centre_p, double *radius_p);
int mat__vec_bridge(const mat_cont_struc *first, const mat_cont_struc *last, mat_cont_struc *bridge_p,
                    int *n_edges_p);
int mat__vec_collapse_dist(const mat_dpoint_struc *p1, const mat_dpoint_struc *n1, const mat_dpoint_struc *p2,
                           const mat_dpoint_struc *n2, double *r_p);
int mat__vec_corner_sine(const mat_point_struc *p1, const mat_point_struc *p2, const mat_point_struc *p3, double *cp);
int mat__vec_corner_bisector(const mat_point_struc *p1, const mat_point_struc *p2, const mat_point_struc *p3,
                             mat_seg_struc *split);
int mat__vec_seg_split(const mat_seg_struc *s1, const mat_seg_struc *s2, mat_seg_struc *split_p);
int mat__vec_arc_to_bulge(const mat_point_struc *p1, const mat_point_struc *p2, const mat_point_struc *pc,
                          double factor, double *bulge_p);
int mat__vec_curve_bulge(const mat_curve_struc *curve, double *bulge);
int mat__vec_offset_line_in_box(int int_type, double x1, double y1, double x2, double y2, double u, double v,
                                int flag, double *seg, const mat_limits_struc *lim, double g, double h);
int mat__vec_project_point(const mat_point_struc *pt, const mat_seg_struc *seg, mat_point_struc *pt_p,
                           int *inside_p);
int mat__vec_curve_project_point(const mat_point_struc *pt, const mat_curve_struc *curve, mat_point_struc *pt_p,
                                 int *inside_p);
int mat__vec_edge_project_point(const mat_point_struc *pt, const mat_cont_struc *e, mat_point_struc *pt_p,
                                int *inside_p);
int mat__vec_point_start_dist(const mat_point_struc *pt, const mat_cont_struc *edge, double *dist_p);
int mat__vec_point_along(const mat_point_struc *pt, const mat_cont_struc *edge, double *dist_p);
int mat__vec_point_along_dist(const mat_point_struc *pt, const mat_cont_struc *edge, double *dist_p);
int mat__vec_edge_length(const mat_cont_struc *edge, double *dist_p);
int mat__vec_point_line_dist(const mat_point_struc *ps, const mat_point_struc *pe, const mat_point_struc *pt,
                             double *dist_p);
int mat__vec_print(const mat_cont_struc *rec);
int mat__vec_print_limits(const mat_limits_struc *limits);
int mat__vec_print_edge(const mat_cont_struc *edge);
int mat__vec_fold_test(mat_cont_struc *e1, mat_cont_struc *e2, mat_cont_struc *e3, const mat_dpoint_struc *t1,
                       const mat_dpoint_struc *t2, int fold_size, int allow, int *fold_p, int *cut_p);
int mat__vec_fold_cut_test(mat_cont_struc *e1, mat_cont_struc *e2, mat_cont_struc *e3, double distance,
                           int fold_size, int allow, int *fold_p, int *cut_p);

/* ==== mat_cont: walking, rotating and measuring contours ==== */

int mat__cont_next_edge(const mat_cont_struc *cont, int *serial_p, mat_cont_struc *edge);
int mat__cont_next_point(const mat_cont_struc *cont, int *serial_p, mat_point_struc *point);
int mat__cont_to_shapes(const mat_cont_struc *cont, int r, mat_shape_struc **edges_p, int *n_edges_p);
int mat__cont_rotate(mat_cont_struc *cont, const mat_point_struc *pc, double angle);
int mat__cont_rotate_sc(mat_cont_struc *cont, const mat_point_struc *pc, double sin_fi, double cos_fi);
int mat__cont_rotate_dir(mat_cont_struc *cont, const mat_point_struc *pc, int x1, int y1, int x2, int y2);
int mat__cont_area(const mat_cont_struc *cont, double *area_p);
int mat__cont_circumference(const mat_cont_struc *cont, double *circumference_p);
int mat__cont_print(const mat_cont_struc *cont);
int mat__cont_print_summary(const mat_cont_struc *cont);
int mat__cont_print_limits(const mat_limits_struc *limits);
int mat__cont_print_limits_inch(const mat_limits_struc *limits);
int mat__cont_print_edge(const mat_cont_struc *edge);

/* ==== mat_poly: rotation, scaling and snapping ==== */

int mat__poly_rotate(mat_poly_struc *poly, const mat_point_struc *pc, double sin_fi, double cos_fi);
int mat__poly_rotate_angle(mat_poly_struc *poly, const mat_point_struc *pc, double angle);
int mat__poly_rotate_dir(mat_poly_struc *poly, const mat_point_struc *pc, int x1, int y1, int x2, int y2);
int mat__poly_scale(mat_poly_struc *poly, double scale_x, double scale_y, int cx, int cy);
int mat__poly_scale_mirror(mat_poly_struc *poly, double scale_x, double scale_y, int cx, int cy);
int mat__poly_scale_copy(mat_poly_struc *poly, double scale_x, double scale_y, int cx, int cy,
                         mat_poly_struc **poly_p);
int mat__poly_edge_scale(const mat_cont_struc *edge, double scale_x, double scale_y, int cx, int cy,
                         mat_cont_struc *out_edge);
int mat__poly_edge_scale_mirror(const mat_cont_struc *edge, double scale_x, double scale_y, int cx, int cy,
                                mat_cont_struc *out_edge);
int mat__poly_dcurve_set_radius(mat_dcurve_struc *dcurve, double old_r, double new_r);
int mat__poly_rejoin(mat_poly_struc *poly);
int mat__poly_snap(mat_poly_struc *poly, double tol);
int mat__poly_point_snap(mat_point_struc *pt, double tol);

/* ==== mat_poly: testing shapes for a legal polygon ==== */

int mat__poly_shapes_legal(const mat_shape_struc *shapes, int num_shape, unsigned char open,
                           unsigned char *legal_p);
int mat__poly_shapes_legal_tol(const mat_shape_struc *shapes, int num_shape, unsigned char open, int tol,
                               unsigned char *legal_p);

/* ==== mat_dist: distance between shapes (module state, dispatcher, variants) ==== */

#define MAT_DIST_STATUS_PAIR 15002 /* mat_dist: no routine for the pair of types or segment kind */
#define MAT_DIST_STATUS_GEOM 15003 /* mat_dist: negative size, or a segment of the wrong kind */

#define MAT_DIST_INC_NONE 0
#define MAT_DIST_INC_1_IN_2 1
#define MAT_DIST_INC_2_IN_1 (-1)
#define DIST_MODE_FULL 0
#define DIST_MODE_INT_ONLY 1
#define DIST_MODE_NON_INT 2
#define DIST_MODE_FULL_BOUNDED 3

/* dist: > 0 apart, 0 touching (intersect 1), < 0 one inside the other (inclusion
 * says which), MAXINT nothing measured. */
struct mat_dist_struc {
    mat_point_struc p1, p2; /* nearest point on shape 1, on shape 2 */
    int32_t dist;
    int32_t intersect;
    int32_t inclusion; /* MAT_DIST_INC_* */
};

#define MAT_DIST_RING_NREC 12 /* room of the module's ring contour */
#define MAT_DIST_OUTLINE_NUM 6 /* room of each of the module's outlines */

/* Shared state of the distance routines, set up once and never freed. */
struct mat_dist_state_struc {
    mat_ip_struc ip;                  /* every crossing search writes here */
    mat_outline_struc outline[2];     /* outlines of shapes being measured */
    mat_cont_struc ring[MAT_DIST_RING_NREC]; /* a closed arc as island and hole */
    gen_ind_list_struc cand_cc[2];    /* candidate edges, contour pairs */
    gen_ind_list_struc cand_oc;       /* candidate edges, outline and contour */
    gen_ind_list_struc holes_cc;      /* touched holes, indexed contour pairs */
    gen_ind_list_struc holes_oc;      /* touched holes, outline and indexed contour */
    int ind_depth;                    /* nesting of mat__dist_cont_ind_inh */
};

/* Rounding of the distance routines: a length half up, a coordinate half away from zero. */
inline int32_t mat__dist_round_len(double d)
{
    return d >= (double)MAXINT ? MAXINT : (int32_t)(d + 0.5);
}
inline int32_t mat__dist_round_coord(double d)
{
    if (d >= (double)MAXINT)
        return MAXINT;
    if (d <= -(double)MAXINT)
        return -MAXINT;
    return (int32_t)(d >= 0 ? d + 0.5 : d - 0.5);
}

int mat__dist_setup(void);
mat_dist_state_struc *mat__dist_state(void);
int mat__dist_ring_cont_init(mat_cont_struc *cont);
int mat__dist_shapes(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_dist_struc *mat_dist,
                     int dist_mode);
int mat__dist_seg_line_touch(const mat_seg_struc *seg, const mat_line_struc *line, int *touch_p);
int mat__dist_seg_square_touch(const mat_seg_struc *seg, const mat_square_struc *square, int *touch_p);
int mat__dist_shapes_layer(const mat_shape_struc *shape1, const mat_shape_struc *shape2, int z_dim_dist,
                           mat_dist_struc *mat_dist, int dist_mode);
int mat__dist_shapes_within(const mat_shape_struc *shape1, const mat_shape_struc *shape2, int max_dist,
                            int dist_mode, int *within_p, int *dist_p);
int mat__dist_shapes_gap(const mat_shape_struc *shape1, const mat_shape_struc *shape2, int *dist_p);
int mat__dist_shapes_virt(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_dist_struc *mat_dist,
                          int *ext1_p, int *ext2_p);
int mat__dist_point_seg_virt(const mat_point_struc *point, const mat_seg_struc *seg, mat_point_struc *foot_p,
                             int *dist_p, int *ext_p);
int mat__dist_seg_seg_virt(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_point_struc *point1_p,
                           mat_point_struc *point2_p, int *dist_p, int *ext1_p, int *ext2_p);

/* ==== mat_dist: points, segments, curves and discs ==== */

/* Pair routines write p1 on their first shape, p2 on their second; inclusion 1
 * when the first lies inside the second. */
int mat__dist_point_seg(const mat_point_struc *point, const mat_seg_struc *seg, mat_point_struc *p_on_seg, int *dist);
int mat__dist_point_curve(const mat_point_struc *point, const mat_curve_struc *curve, mat_point_struc *p_on_curve,
                          int *dist);
int mat__dist_point_circle(const mat_point_struc *point, const mat_circle_struc *circle, mat_point_struc *p_on_circle,
                           int *dist, int *inside);
int mat__dist_seg_seg(const mat_seg_struc *seg1, const mat_seg_struc *seg2, int dist_mode, mat_dist_struc *mat_dist);
int mat__dist_seg_curve(const mat_seg_struc *seg, const mat_curve_struc *curve, int dist_mode,
                        mat_dist_struc *mat_dist);
int mat__dist_seg_circle(const mat_seg_struc *seg, const mat_circle_struc *circle, int dist_mode,
                         mat_dist_struc *mat_dist);
int mat__dist_curve_curve(const mat_curve_struc *curve1, const mat_curve_struc *curve2, int dist_mode,
                          mat_dist_struc *mat_dist);
int mat__dist_circle_circle(const mat_circle_struc *circle1, const mat_circle_struc *circle2, int dist_mode,
                            mat_dist_struc *mat_dist);
int mat__dist_curve_circle(const mat_curve_struc *curve, const mat_circle_struc *circle, int dist_mode,
                           mat_dist_struc *mat_dist);
int mat__dist_dpoint_seg(const mat_dpoint_struc *dpoint, const mat_dseg_struc *dseg, void *unused, double *dist_p);
int mat__dist_dpoint_curve(const mat_dpoint_struc *dpoint, const mat_dcurve_struc *dcurve, void *unused,
                           double *dist_p);
int mat__dist_dseg_seg(const mat_dseg_struc *dseg1, const mat_dseg_struc *dseg2, void *unused1, void *unused2,
                       double *dist_p);
int mat__dist_dseg_curve(const mat_dseg_struc *dseg, const mat_dcurve_struc *dcurve, void *unused1, void *unused2,
                         double *dist_p);
int mat__dist_dcurve_curve(const mat_dcurve_struc *dcurve1, const mat_dcurve_struc *dcurve2, void *unused1,
                           void *unused2, double *dist_p);

/* ==== mat_dist: lines with width and caps ==== */

int mat__dist_point_line(const mat_point_struc *point, const mat_line_struc *line, int dist_mode,
                         mat_dist_struc *mat_dist);
int mat__dist_seg_line(const mat_seg_struc *seg, const mat_line_struc *line, int dist_mode, mat_dist_struc *mat_dist);
int mat__dist_line_line(const mat_line_struc *line1, const mat_line_struc *line2, int dist_mode,
                        mat_dist_struc *mat_dist);
int mat__dist_line_circle(const mat_line_struc *line, const mat_circle_struc *circle, int dist_mode,
                          mat_dist_struc *mat_dist);
int mat__dist_line_rect(const mat_line_struc *line, const mat_rect_struc *rect, int dist_mode,
                        mat_dist_struc *mat_dist);
int mat__dist_line_square(const mat_line_struc *line, const mat_square_struc *square, int dist_mode,
                          mat_dist_struc *mat_dist);
int mat__dist_line_curve(const mat_line_struc *line, const mat_curve_struc *curve, mat_dist_struc *mat_dist);
int mat__dist_line_arc(const mat_line_struc *line, const mat_arc_struc *arc, mat_dist_struc *mat_dist);
int mat__dist_line_line_touch(const mat_line_struc *line1, const mat_line_struc *line2, int *touch_p);
int mat__dist_line_rect_touch(const mat_line_struc *line, const mat_rect_struc *rect, int *touch_p);
int mat__dist_line_square_touch(const mat_line_struc *line, const mat_square_struc *square, int *touch_p);

/* ==== mat_dist: rectangles, squares and arcs ==== */

int mat__dist_point_rect(const mat_point_struc *point, const mat_rect_struc *rect, mat_point_struc *p_on_rect,
                         int *dist, int *inclusion);
int mat__dist_point_square(const mat_point_struc *point, const mat_square_struc *square,
                           mat_point_struc *p_on_square, int *dist, int *inclusion);
int mat__dist_point_arc(const mat_point_struc *point, const mat_arc_struc *arc, mat_point_struc *p_on_arc, int *dist,
                        int *inclusion);
int mat__dist_seg_rect(const mat_seg_struc *seg, const mat_rect_struc *rect, int dist_mode, mat_dist_struc *mat_dist);
int mat__dist_seg_square(const mat_seg_struc *seg, const mat_square_struc *square, int dist_mode,
                         mat_dist_struc *mat_dist);
int mat__dist_seg_arc(const mat_seg_struc *seg, const mat_arc_struc *arc, mat_dist_struc *mat_dist);
int mat__dist_rect_rect(const mat_rect_struc *rect1, const mat_rect_struc *rect2, int dist_mode,
                        mat_dist_struc *mat_dist);
int mat__dist_square_square(const mat_square_struc *square1, const mat_square_struc *square2, int dist_mode,
                            mat_dist_struc *mat_dist);
int mat__dist_square_rect(const mat_square_struc *square, const mat_rect_struc *rect, int dist_mode,
                          mat_dist_struc *mat_dist);
int mat__dist_rect_circle(const mat_rect_struc *rect, const mat_circle_struc *circle, int dist_mode,
                          mat_dist_struc *mat_dist);
int mat__dist_square_circle(const mat_square_struc *square, const mat_circle_struc *circle, int dist_mode,
                            mat_dist_struc *mat_dist);
int mat__dist_rect_curve(const mat_rect_struc *rect, const mat_curve_struc *curve, mat_dist_struc *mat_dist);
int mat__dist_square_curve(const mat_square_struc *square, const mat_curve_struc *curve, mat_dist_struc *mat_dist);
int mat__dist_rect_arc(const mat_rect_struc *rect, const mat_arc_struc *arc, mat_dist_struc *mat_dist);
int mat__dist_square_arc(const mat_square_struc *square, const mat_arc_struc *arc, mat_dist_struc *mat_dist);
int mat__dist_arc_curve(const mat_arc_struc *arc, const mat_curve_struc *curve, mat_dist_struc *mat_dist);
int mat__dist_arc_arc(const mat_arc_struc *arc1, const mat_arc_struc *arc2, mat_dist_struc *mat_dist);
int mat__dist_arc_circle(const mat_arc_struc *arc, const mat_circle_struc *circle, mat_dist_struc *mat_dist);
int mat__dist_rect_rect_touch(const mat_rect_struc *rect1, const mat_rect_struc *rect2, int *touch_p);
int mat__dist_square_square_touch(const mat_square_struc *square1, const mat_square_struc *square2, int *touch_p);
int mat__dist_square_circle_touch(const mat_square_struc *square, const mat_circle_struc *circle, int *touch_p);
int mat__dist_circle_circle_touch(const mat_circle_struc *circle1, const mat_circle_struc *circle2, int *touch_p);

/* ==== mat_dist: contours and outlines ==== */

int mat__dist_cont_cont(const mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_dist_struc *mat_dist,
                        int dist_mode, int bound);
int mat__dist_cont_ind_inh(const mat_cont_struc *cont, const mat_cont_struc *indinh, int dist_mode, int bound,
                           mat_dist_struc *mat_dist);
int mat__dist_outline_cont(const mat_outline_struc *outline, int has_area, const mat_cont_struc *cont, int dist_mode,
                           int bound, mat_dist_struc *mat_dist);
int mat__dist_outline_ind_inh(const mat_outline_struc *outline, int has_area, const mat_cont_struc *indinh,
                              int dist_mode, int bound, mat_dist_struc *mat_dist);
int mat__dist_outline_outline(const mat_outline_struc *outline1, const mat_outline_struc *outline2,
                              mat_dist_struc *mat_dist);
int mat__dist_arc_ring_cont(const mat_outline_struc *outline, const mat_arc_struc *arc, mat_cont_struc *ring,
                            int *is_ring_p);
int mat__dist_shapes_touch(const mat_shape_struc *shp1, const mat_shape_struc *shp2, int crossing, int *touch_p);
/* One shape within the other, at least one a contour (after a crossing test when asked). */
int mat__dist_shape_in_shape(const mat_shape_struc *shape1, const mat_shape_struc *shape2, int check_crossing,
                             int *in_p);
int mat__dist_outline_of_shape(const mat_shape_struc *shape, mat_outline_struc *outline);
int mat__dist_cont_npoly(const mat_cont_struc *cont);
int mat__dist_poly_first_point(const mat_cont_struc *cont, int *cursor_p, mat_point_struc *point_p, int *found_p);
int mat__dist_cont_outline_rel(const mat_cont_struc *cont, mat_outline_struc *outline, int n_poly, int *mixed_p,
                               int *rel_p);
int mat__dist_cont_cont_rel(const mat_cont_struc *cont, const mat_cont_struc *other, int n_poly, int *mixed_p,
                            int *rel_p);
int mat__dist_edge_point_in(const mat_cont_struc *cont, int nrec, const mat_cont_struc *other, int start,
                            int *inter_p);
int mat__dist_seg_circle_touch(const mat_seg_struc *seg, const mat_circle_struc *circle, int *touch_p);
int mat__dist_line_circle_touch(const mat_line_struc *line, const mat_circle_struc *circle, int *touch_p);
int mat__dist_rect_circle_touch(const mat_rect_struc *rect, const mat_circle_struc *circle, int *touch_p);

/* ==== mat_poly: keeping the top edge unique ==== */

int mat__poly_top_tie_check(mat_poly_struc *poly, int nedge1, int nedge2, int ytop, int *answer_p);

/* ==== mat_poly: merging edges ==== */

int mat__poly_merge_edges(mat_poly_struc **poly_p);
int mat__poly_merge_edges_into(const mat_poly_struc *poly, mat_poly_struc **np_p);

/* ==== mat_poly: simplifying ==== */

/* One edge of the simplify table. status: 0 unchanged, 1 dropped, 2 kept and
 * changed, 3 replaced by a clockwise curve, 4 by a counter-clockwise one. */
struct mat_simp_edge_struc {
    double angle;   /* direction of the chord ps to pe, 0 for a point */
    double dx, dy;  /* pe - ps */
    double len;     /* chord length */
    int32_t is_short; /* chord under 500 (segment) or 300 (curve) in x and y */
    mat_point_struc pc; /* curves */
    mat_point_struc ps, pe;
    int32_t status;
    int32_t type; /* MAT_CONT_TYPE_SEG or MAT_CONT_TYPE_CURVE */
    unsigned char cw;
};

/* The table and the marks of the simplify passes live between calls; the
 * simplification is not reentrant. */
int mat__poly_simplify(mat_poly_struc **poly_p, int tol, int factor, int max_radius, int flag);
int mat__poly_simplify_circle(const mat_poly_struc *poly, int tol, mat_circle_struc *circle_p, int *ok_p);
int mat__poly_simplify_table(const mat_poly_struc *poly_p, mat_simp_edge_struc **edges, int *num_edges,
                             int *num_alloc_edges);
int mat__poly_simplify_lines(mat_simp_edge_struc *edges, int num, int *num_ignored);
int mat__poly_simplify_rebuild(const mat_simp_edge_struc *edges, int num, mat_poly_struc **l_poly);
int mat__poly_shrink_10(const mat_poly_struc *poly, mat_poly_struc **new_p);
void mat__poly_simp_edge_geom(mat_simp_edge_struc *edge);

/* Arc fitting, short-edge absorption and neighbour joining (tolerances above 500). */
int mat__poly_simplify_arcs(const mat_poly_struc *poly_p, mat_simp_edge_struc *edges, int num, int tol, int factor,
                            int max_radius, int tol4, int flag, int *num_ignored);
int mat__poly_simplify_short(const mat_poly_struc *poly_p, mat_simp_edge_struc *edges, int num, int tol, int flag,
                             int *num_ignored);
int mat__poly_simplify_join(const mat_poly_struc *poly_p, mat_simp_edge_struc *edges, int num, int tol,
                            int *num_ignored);
int mat__poly_simplify_fit_arc(const mat_poly_struc *poly, int first, int end, mat_simp_edge_struc *edges, int tol,
                               int factor, int max_radius, int flag, int sign, int *ok_p, int *act_start_p,
                               int *act_end_p, mat_point_struc *pc, int *radius_p);
int mat__poly_simplify_arc_band(const mat_poly_struc *poly, int first, int end, const mat_curve_struc *curve,
                                int radius, int tol, int *count_p, int *fail_p);
int mat__poly_simplify_line_band(const mat_poly_struc *poly, int first, int end, const mat_seg_struc *seg, int tol,
                                 int *count_p, int *fail_p);

/* ==== mat_dipoly: indexed polygon and its self-crossings ==== */

#define MAT_DIPOLY_STATUS_ARG 669000 /* mat_dipoly: failed check */
#define MAT_DIPOLY_INDEX_MIN 10      /* polygons of more edges get a bucket index */

/* One edge in doubles. A segment keeps its integer copy where a curve keeps
 * its centre. */
struct mat_dipoly_edge_struc {
    mat_limits_struc limits; /* of the integer edge */
    int32_t type;            /* MAT_SHAPE_SEG or MAT_SHAPE_CURVE */
    mat_dpoint_struc ps, pe;
    union {
        mat_dpoint_struc pc; /* curve, centre corrected */
        mat_seg_struc seg;   /* segment */
    } u;
    int32_t cw;
    int64_t length;   /* rounded; a segment across the coordinate range
                       * is longer than int32_t holds */
    double start_len; /* lengths of the edges before it */
};

/* A working copy of a polygon; it refers to the polygon, which must outlive it. */
struct mat_dipoly_struc {
    int ind_id; /* bucket index, 0 for 10 edges or fewer */
    int nedge;
    double length;
    mat_dipoly_edge_struc *edge;
    mat_limits_struc limits;
    gen_ind_list_struc ind_list; /* box query results, with an index only */
    const mat_poly_struc *poly;
};

int mat__dipoly_init(mat_dipoly_struc *dpoly);
int mat__dipoly_set(mat_dipoly_struc *dpoly, const mat_poly_struc *poly);
int mat__dipoly_free(mat_dipoly_struc *dpoly);
int mat__dipoly_query_box(mat_dipoly_struc *dpoly, const mat_limits_struc *box);
int mat__dipoly_query(mat_dipoly_struc *dpoly, int x1, int y1, int x2, int y2);
int mat__dipoly_remove(mat_dipoly_struc *dpoly, int i);
int mat__dipoly_candidates(mat_dipoly_struc *dpoly, int cur, gen_ind_list_struc *resp);
int mat__dipoly_edge_int(const mat_dipoly_edge_struc *de1, const mat_dipoly_edge_struc *de2, mat_ip_struc *ip,
                         int append);
int mat__dipoly_is_end(const mat_dipoly_edge_struc *de, const mat_dpoint_struc *dpt, int *is_end);
int mat__dipoly_crossings(mat_dipoly_struc *dpoly, int flag, mat_ip_struc *ip);
int mat__dipoly_edge_to_shape(const mat_dipoly_edge_struc *edge, mat_shape_struc *shape);

/* ==== mat_cont: violation list ==== */

/* One violation: its kind and a marker shape. */
struct mat_cont_viol_struc {
    int32_t type;
    mat_shape_struc mark; /* MAT_SHAPE_POINT or MAT_SHAPE_RECT */
};

/* A growable list of violations; a zeroed record is empty, the caller frees
 * items with GEN_FREE. */
struct mat_cont_viol_list {
    mat_cont_viol_struc *items;
    int32_t num;
    int32_t alloc;
};

int mat__cont_violation_add_point(mat_cont_viol_list *list, int type, const mat_point_struc *point);

/* ==== mat_poly: clean-up and tests ==== */

#define MAT_VIOL_NEEDLE 7 /* a needle tip: edge start, end or middle */
#define MAT_VIOL_SHORT 8  /* a short edge, at the middle of its chord */

int mat__poly_remove_small_segs(mat_poly_struc *poly);
int mat__poly_remove_spikes(mat_poly_struc *poly);
int mat__poly_is_thin(mat_poly_struc *poly, int tol, char *ok_p);
int mat__poly_in_shape(const mat_shape_struc *shape, const mat_poly_struc *poly, char *ok_p);
int mat__poly_self_crossings(const mat_poly_struc *poly, int flag, mat_point_struc **pts_p, int *numpt);
int mat__poly_find_needles(const mat_poly_struc *poly_in, int stop_first, int tol, int small,
                           mat_cont_viol_list *report);
int mat__poly_find_short_edges(const mat_poly_struc *poly_in, int stop_first, int min_len,
                               mat_cont_viol_list *report);
int mat__poly_edge_needle(const mat_poly_struc *poly, int i, int tol, int small, int *code_p);
int mat__poly_edge_length(const mat_cont_struc *edge, int *len_p);
int mat__poly_edges_cos(const mat_cont_struc *prev, const mat_cont_struc *next, double *cos_p);

/* ==== mat_vec: growable arrays of the offset engine ==== */

#define DARRAY_INIT 123456789 /* magic of a live array */
#define MAT_VEC_DARRAY_SMALL 10 /* edges of a smaller Chebyshev extent are merged */

/* Edge records owned by the array; num <= n_alloc. */
struct mat_darray_struc {
    int32_t magic; /* DARRAY_INIT while live, 0 once freed */
    int32_t num;
    int32_t n_alloc;
    mat_cont_struc *s;
};

#define DARRAY_LEGAL(sa) (L_PTR(sa) && (sa)->magic == DARRAY_INIT && (sa)->n_alloc > 0 && L_PTR((sa)->s))

/* Loops cut from an offset line, each slot owning its array. */
struct mat_vec_loop_struc {
    int32_t num;
    int32_t n_alloc;
    mat_darray_struc *loops;
};

int mat__vec_darray_init(mat_darray_struc *sa, int n_alloc);
int mat__vec_darray_realloc(mat_darray_struc *sa, int n_alloc);
int mat__vec_darray_add(mat_darray_struc *sa, const mat_cont_struc *edge, int n_add);
int mat__vec_darray_delete(mat_darray_struc *sa, int first, int last);
int mat__vec_darray_cut(mat_darray_struc *sa, int first, int last, mat_darray_struc *cut_p);
int mat__vec_darray_copy(const mat_darray_struc *sa, mat_darray_struc *out);
int mat__vec_darray_free(mat_darray_struc *sa);
int mat__vec_loops_free(mat_vec_loop_struc *loop);

#include "mat_cop.h"

/* ==== mat_cont: contour records (constructors) ==== */

int mat__cont_alloc(int nalloc, mat_cont_struc **contour_p, const char *file, int line);
int mat__cont_dup(const mat_cont_struc *contour, mat_cont_struc **dup_cont_p, const char *file, int line);
int mat__cont_edge_to_shape(const mat_cont_struc *edge, mat_shape_struc *shape);

/* ==== mat_poly: building polygons ==== */

int mat__poly_alloc(int n, mat_poly_struc **poly_p, const char *file, int line);
void mat__poly_set_empty(mat_poly_struc *poly, int nalloc);
int mat__poly_free(mat_poly_struc *poly);
int mat__poly_add_edges(mat_poly_struc **poly_p, mat_cont_struc *edges, int num_edges);
int mat__poly_add_edges_ext(mat_poly_struc **poly_p, mat_cont_struc *edges, char correct_centres,
                            char keep_top_unique, int num_edges);
int mat__poly_add_shapes(mat_poly_struc **poly_p, mat_shape_struc *shapes, int num_shapes);
int mat__poly_check(mat_poly_struc *poly, char correct_centres);
int mat__poly_close(mat_poly_struc *poly);
int mat__poly_reverse(mat_poly_struc *poly);
int mat__poly_limits(mat_poly_struc *poly, mat_limits_struc *limits);
int mat__poly_nedge(const mat_poly_struc *poly, int *nedge_p);
int mat__poly_edge(mat_poly_struc *poly, int ne, mat_cont_struc **edge_p);

/* ==== mat_poly: polygon limits, area and direction ==== */

#define MAX_FUNC_CURVES 5 /* most pieces of a curve split for the area */

int mat__poly_edge_limits(mat_cont_struc *edge, char fix, mat_limits_struc *limits);
int mat__poly_calc_limits(mat_poly_struc *poly);
int mat__poly_close_last(mat_poly_struc *poly);
int mat__poly_area(mat_poly_struc *poly, double *area_p);
int mat__poly_circumference(mat_poly_struc *poly, double *circumference_p);
int mat__poly_edge_area(mat_cont_struc *edge, double y0, double *area_p);
int mat__poly_curve_split(const mat_cont_struc *edge_in, mat_cont_struc *curves, int *n_curve_p);
int mat__poly_point_line_dist(const mat_point_struc *ps, const mat_point_struc *pe, const mat_point_struc *pt,
                              double *dist_p);
int mat__poly_edge_print(const mat_cont_struc *edge);
int mat__poly_orient_quick(mat_poly_struc *poly, int *is_island_p, char *decided_p);
int mat__poly_orient_area(mat_poly_struc *poly, int *is_island_p);
int mat__query_edge_length(mat_shape_struc *trace, double *len);

/* ==== mat_poly: point lists ==== */

/* Points of a polygon in a fresh array that the caller frees. */
struct mat_simple_points_struc {
    mat_point_struc *points;
    int num;
};

int mat__poly_to_points(mat_poly_struc *poly, char relative, mat_trans_struc *trans, double ratio,
                        mat_point_struc **points_p, int *num_points_p, int *num_alloc_p);
int mat__poly_to_points_box(mat_poly_struc *poly, char relative, mat_trans_struc *trans, mat_limits_struc *box,
                            double ratio, mat_point_struc **points_p, int *num_points_p, int *num_alloc_p);
int mat__poly_simple_points(mat_poly_struc *poly, mat_simple_points_struc *simple_p);
int mat__poly_simple_points_scale(mat_poly_struc *poly, mat_simple_points_struc *simple_p, double scale);
int mat__poly_to_seg_poly(mat_poly_struc *poly, double ratio, mat_poly_struc **seg_poly_p);

/* ==== mat_list: polygon lists ==== */

#define POLY_LIST_MAGIC 260306

/* A growable list of polygon or contour pointers; a zeroed record is empty. */
struct poly_list {
    int magic; /* POLY_LIST_MAGIC once the list has held an entry */
    int num_alloc;
    int num;
    mat_cont_struc **polys;
};

int mat__poly_list_add(poly_list *list, mat_cont_struc *poly);
int mat__poly_list_truncate(int start, poly_list *list);
int mat__poly_list_free(poly_list *list, char free_polys);

/* ==== mat_query: point on a curve's sweep and on a segment ==== */

/* Sweep codes: 0 off, 1 on, 2 an end above which the curve continues, 3 an end
 * below which it continues. */
int mat__query_dpoint_on_dcurve(const mat_dpoint_struc *dpt, const mat_dcurve_struc *dcurve, int *code);
int mat__query_point_on_curve(const mat_point_struc *point, const mat_curve_struc *curve, int *on_p);
int mat__query_dpoint_near_dcurve(const mat_dpoint_struc *dpt, const mat_dcurve_struc *dcurve, double a, int *code);
int mat__query_dpoint_on_dseg(const mat_dpoint_struc *dpt, const mat_dseg_struc *dseg, int *on_p);

/* ==== mat_query: point inclusion ==== */

int mat__query_point_in_cont(const mat_cont_struc *cont, const mat_point_struc *point, int *in_cont_p);
int mat__query_point_in_cont_ind(const mat_cont_struc *cont, const mat_point_struc *point, int ind,
                                 gen_ind_list_struc *list, int *in_cont_p);
int mat__query_point_in_poly(const mat_poly_struc *poly, const mat_point_struc *point, int *in_poly_p);
int mat__query_point_in_outline(mat_outline_struc *outline, const mat_point_struc *point, int *in_p);
int mat__query_dpoint_in_dshapes(const mat_dpoint_struc *dpt, mat_dshape_struc *dshapes, int num, int *count_p,
                                 char *on_p);
int mat__query_ray_cross_seg(const mat_seg_struc *ray, const mat_seg_struc *seg, int *count_p, char *on_p);
int mat__query_ray_cross_curve(const mat_seg_struc *ray, mat_dcurve_struc *dcurve, double r,
                               const mat_point_struc *ps, const mat_point_struc *pe, int *count_p, char *on_p);
int mat__query_dray_cross_dseg(double px, double py, const mat_dseg_struc *dseg, int *count_p, char *on_p);
int mat__query_dray_cross_dcurve(double px, double py, mat_dcurve_struc *dcurve, double r, int *count_p,
                                 char *on_p);

/* ==== mat_int: intersection-point sets ==== */

/* Pair operations empty the set first unless append is set, and clear tangent. */
int mat__int_init(mat_ip_struc *ip, int n);
int mat__int_free(mat_ip_struc *ip);
int mat__int_remove_dup(mat_ip_struc *ip);
int mat__int_add_point(mat_ip_struc *ip, int32_t x, int32_t y, double dx, double dy);
void mat__int_remove_point(mat_ip_struc *ip, int k);

/* ==== mat_int: segment pairs ==== */

int mat__int_seg_seg(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_ip_struc *ip, int append);
int mat__int_dseg_dseg(const mat_dseg_struc *dseg1, const mat_dseg_struc *dseg2, mat_ip_struc *ip, int append);

/* ==== mat_int: segment against circle and curve ==== */

int mat__int_seg_circle(const mat_seg_struc *seg, const mat_circle_struc *circle, mat_ip_struc *ip, int append);
int mat__int_dseg_circle(const mat_dseg_struc *seg, const mat_dcircle_struc *circle, mat_ip_struc *ip, int append);
int mat__int_seg_curve(const mat_seg_struc *seg, const mat_curve_struc *curve, mat_ip_struc *ip, int append);
int mat__int_seg_curve_fix(const mat_seg_struc *seg, const mat_curve_struc *curve, mat_ip_struc *ip, int append);
int mat__int_dseg_dcurve(const mat_dseg_struc *dseg, const mat_dcurve_struc *dcurve, mat_ip_struc *ip, int append);
int mat__int_dseg_dcurve_snap(const mat_dseg_struc *dseg, const mat_dcurve_struc *dcurve, double r,
                              mat_ip_struc *ip, int append);

/* ==== mat_int: circle and curve pairs ==== */

int mat__int_circle_circle(const mat_circle_struc *circle1, const mat_circle_struc *circle2, mat_ip_struc *ip,
                           int append);
int mat__int_dcircle_dcircle(const mat_dcircle_struc *dcircle1, const mat_dcircle_struc *dcircle2,
                             mat_ip_struc *ip, int append);
int mat__int_circle_curve(const mat_circle_struc *circle, const mat_curve_struc *curve, mat_ip_struc *ip,
                          int append);
int mat__int_dcurve_dcircle(const mat_dcurve_struc *dcurve1, const mat_dcircle_struc *dcircle2, mat_ip_struc *ip,
                            int append);
int mat__int_curve_curve(const mat_curve_struc *curve1, const mat_curve_struc *curve2, mat_ip_struc *ip,
                         int append);
int mat__int_curve_curve_fix(const mat_curve_struc *curve1, const mat_curve_struc *curve2, mat_ip_struc *ip,
                             int append);
int mat__int_dcurve_dcurve(const mat_dcurve_struc *dcurve1, const mat_dcurve_struc *dcurve2, mat_ip_struc *ip,
                           int append);


/* ==== mat_int: shapes with width, rectangles and outlines ==== */

int mat__int_outline_outline(const mat_outline_struc *outline1, const mat_outline_struc *outline2, mat_ip_struc *ip);
int mat__int_doutline_doutline(const mat_doutline_struc *outline1, const mat_doutline_struc *outline2,
                               mat_ip_struc *ip);
int mat__int_seg_line(const mat_seg_struc *seg, const mat_line_struc *line, mat_ip_struc *ip, int append);
int mat__int_line_line(const mat_line_struc *line1, const mat_line_struc *line2, mat_ip_struc *ip, int append);
int mat__int_line_circle(const mat_line_struc *line, const mat_circle_struc *circle, mat_ip_struc *ip, int append);
int mat__int_line_square(const mat_line_struc *line, const mat_square_struc *square, mat_ip_struc *ip, int append);
int mat__int_line_rect(const mat_line_struc *line, const mat_rect_struc *rect, mat_ip_struc *ip, int append);
int mat__int_line_curve(const mat_line_struc *line, const mat_curve_struc *curve, mat_ip_struc *ip, int append);
int mat__int_line_arc(const mat_line_struc *line, const mat_arc_struc *arc, mat_ip_struc *ip, int append);
int mat__int_seg_arc(const mat_seg_struc *seg, const mat_arc_struc *arc, mat_ip_struc *ip, int append);
int mat__int_seg_rect(const mat_seg_struc *seg, const mat_rect_struc *rect, mat_ip_struc *ip, int append);
int mat__int_seg_square(const mat_seg_struc *seg, const mat_square_struc *square, mat_ip_struc *ip, int append);
int mat__int_square_circle(const mat_square_struc *square, const mat_circle_struc *circle, mat_ip_struc *ip,
                           int append);
int mat__int_rect_circle(const mat_rect_struc *rect, const mat_circle_struc *circle, mat_ip_struc *ip, int append);
int mat__int_square_arc(const mat_square_struc *square, const mat_arc_struc *arc, mat_ip_struc *ip, int append);
int mat__int_rect_arc(const mat_rect_struc *rect, const mat_arc_struc *arc, mat_ip_struc *ip, int append);
int mat__int_arc_curve(const mat_arc_struc *arc, const mat_curve_struc *curve, mat_ip_struc *ip, int append);
int mat__int_rect_curve(const mat_rect_struc *rect, const mat_curve_struc *curve, mat_ip_struc *ip, int append);
int mat__int_square_curve(const mat_square_struc *square, const mat_curve_struc *curve, mat_ip_struc *ip,
                          int append);
int mat__int_circle_rect(const mat_circle_struc *circle, const mat_rect_struc *rect, mat_ip_struc *ip, int append);
int mat__int_circle_arc(const mat_circle_struc *circle, const mat_arc_struc *arc, mat_ip_struc *ip, int append);
int mat__int_rect_rect(const mat_rect_struc *rect1, const mat_rect_struc *rect2, mat_ip_struc *ip, int append);
int mat__int_square_square(const mat_square_struc *square1, const mat_square_struc *square2, mat_ip_struc *ip,
                           int append);
int mat__int_square_rect(const mat_square_struc *square, const mat_rect_struc *rect, mat_ip_struc *ip, int append);
int mat__int_arc_arc(const mat_arc_struc *arc1, const mat_arc_struc *arc2, mat_ip_struc *ip, int append);

/* ==== mat_int: lines through segments ==== */

int mat__int_line_of_seg_circle(mat_seg_struc *seg, const mat_circle_struc *circle, mat_ip_struc *ip, int append);
int mat__int_line_of_seg_rect(mat_seg_struc *seg, const mat_rect_struc *rect, mat_ip_struc *ip, int append);
int mat__int_seg_lines(const mat_seg_struc *seg1, const mat_seg_struc *seg2, mat_ip_struc *ip, int append,
                       char *outside1_p, char *outside2_p);

/* ==== mat_int: shapes against contours, contour and edge pairs ==== */

int mat__int_outline_cont(const mat_outline_struc *outline, const mat_cont_struc *cont, mat_ip_struc *ip);
int mat__int_seg_cont_simple(const mat_seg_struc *seg, const mat_cont_struc *cont, mat_ip_struc *ip, int append);
int mat__int_curve_cont(const mat_curve_struc *curve, const mat_cont_struc *cont, mat_ip_struc *ip, int append);
int mat__int_line_cont(const mat_line_struc *line, const mat_cont_struc *cont, mat_ip_struc *ip, int append);
int mat__int_circle_cont(const mat_circle_struc *circle, const mat_cont_struc *cont, mat_ip_struc *ip, int append);
int mat__int_square_cont(const mat_square_struc *square, const mat_cont_struc *cont, mat_ip_struc *ip, int append);
int mat__int_rect_cont(const mat_rect_struc *rect, const mat_cont_struc *cont, mat_ip_struc *ip, int append);
int mat__int_arc_cont(const mat_arc_struc *arc, const mat_cont_struc *cont, mat_ip_struc *ip, int append);
int mat__int_cont_cont(const mat_cont_struc *cont1, const mat_cont_struc *cont2, mat_ip_struc *ip, int append);
int mat__int_edge_edge_plain(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_ip_struc *ip, int append,
                             int keep_tangent);
int mat__int_edge_edge(const mat_cont_struc *edge1, const mat_cont_struc *edge2, mat_ip_struc *ip, int append,
                       int keep_tangent);

/* ==== mat_int: any two shapes ==== */

int mat__int_shapes(const mat_shape_struc *shape1, const mat_shape_struc *shape2, mat_ip_struc *ip, int append);


#include "mat_fill.h"
#include "mat_fill_scan.h"
#include "mat_fill_class.h"

/* ==== mat_place: panel placement ==== */

#define MAT_PLACE_STATUS_PRE 24001   /* mat_place: a packer's or envelope's precondition */
#define MAT_PLACE_STATUS_ARG 24002   /* mat_place: failed check, overflow, nothing left of the border */
#define MAT_PLACE_STATUS_ALLOC 24003 /* mat_place: the transforms of a result cannot be allocated */
#define MAT_PLACE_STATUS_PACK 24004  /* mat_place: a record names a pack that does not exist */
#define MAT_PLACE_STATUS_ZONES 24005 /* mat_place: placement around border zones is not available */

#include "mat_place.h"
#include "mat_offset.h"
#include "mat_vec_resize.h"
#include "mat_cont_ops.h"
#include "mat_cont_edges.h"
#include "mat_clip.h"
#include "mat_pline.h"
#include "mat_raster.h"
#include "mat_util.h"
#include "mat_sip.h"
#include "mat_util_conn.h"
#include "mat_fill_cont.h"

/* ==== mat_pat: pattern fill ==== */

#define MAT_PAT_STATUS_STRUCT 25001 /* mat_pat: a structural check (polygon order, margins, sizes) */
#define MAT_PAT_STATUS_ARG 25002    /* mat_pat: failed check or allocation */

#include "mat_pat.h"

/* ==== mat_sort: pad sort families ==== */

#define MAT_SORT_STATUS_ARG 27001    /* mat_sort: bad argument or broken invariant */
#define MAT_SORT_STATUS_ALLOC 27002  /* mat_sort: failed allocation */
#define MAT_SORT_STATUS_CANCEL 27003 /* mat_sort: cancelled by the user */

#include "mat_sort.h"

/* ==== mat_reg: layer registration ==== */

#define MAT_REG_STATUS_INTERNAL 29000 /* mat_reg: failed inner check or allocation */
#define MAT_REG_STATUS_ARG 29001      /* mat_reg: failed argument check */

#include "mat_reg.h"

/* ==== mat_plcm: pin fit ==== */

#define MAT_PLCM_STATUS_ARG 279000   /* mat_plcm: bad argument or broken record */
#define MAT_PLCM_STATUS_ALLOC 279001 /* mat_plcm: failed per-pin or per-pad allocation */
#define MAT_PLCM_STATUS_INDEX 279003 /* mat_plcm: bad response index */

#include "mat_plcm.h"

/* ==== mat_tsp: drill path optimiser ==== */

#define MAT_TSP_STATUS_ARG 273001 /* mat_tsp: failed check, allocation or consistency check */

#include "mat_tsp.h"

/* ==== mat_sliver: sliver finder ==== */

#define MAT_SLIVER_STATUS_ARG 670000   /* mat_sliver: failed check */
#define MAT_SLIVER_STATUS_ALLOC 670001 /* mat_sliver: failed allocation */

#include "mat_sliver.h"
#include "mat_cont_corner.h"
#include "mat_shape_list.h"
#include "mat_query_corner.h"
#include "mat_clip_grid.h"
#include "mat_pline_join.h"

/* ==== mat_cont: checks and measures ==== */

#include "mat_cont_check.h"
#include "mat_dcont_graph.h"
#include "mat_debug.h"
#include "mat_util_join.h"
#include "mat_decompose.h"


#endif
