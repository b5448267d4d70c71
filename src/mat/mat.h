/* mat.h
 *     The geometry core: contour and polygon records, shapes and their type bits,
 *     transforms and limits boxes, curves, outlines, island/hole structure, point
 *     and shape queries, intersections, distance, offsetting and contourization.
 * Calls gen (memory, reporter, bucket index) and csn only.
 * Statuses: mat_dist 15000, mat_int 16000, mat_query 17000, mat_trans 18000,
 * mat_cont 19000, mat_poly 20000, mat_cop 21000, mat_vec 23000, mat_sip 28000
 * (serial 1 a failed check, 2 as a rule a failed allocation).
 * A contour or polygon belongs to whoever holds its pointer and is given back with
 * mat__cont_free (polygons also with mat__poly_free); routines that may replace a
 * contour take its address and release the old block themselves. A shape owns
 * nothing but the contour of a MAT_SHAPE_CONT shape. The geometry core keeps
 * static state and is not reentrant. */
#ifndef JOX_MAT_H
#define JOX_MAT_H

#include <cstdint>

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
#define C_SEG_XS(e) ((e)->e.seg.ps.x)
#define C_SEG_YS(e) ((e)->e.seg.ps.y)
#define C_SEG_XE(e) ((e)->e.seg.pe.x)
#define C_SEG_YE(e) ((e)->e.seg.pe.y)
#define C_CURVE_XS(e) ((e)->e.curve.ps.x)
#define C_CURVE_YS(e) ((e)->e.curve.ps.y)
#define C_CURVE_XE(e) ((e)->e.curve.pe.x)
#define C_CURVE_YE(e) ((e)->e.curve.pe.y)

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
#define CONT_OP_DIFF 3

struct cont_op {
    mat_shape_struc shape;
    int16_t op; /* CONT_OP_UNION, 2, CONT_OP_DIFF */
};

/* ==== mat_cont: contour record and its basic operations ==== */

/* ---- Reporting helpers of the geometry routines ---- */

/* Fails with the given condition text as an "INTERNAL" report, for the places
 * reached only when a record is of no expected kind. */
#define MAT_FAIL(text, ret)                                                          \
    do {                                                                             \
        gen__log_report("INTERNAL", "(" text ") at %s %d\n", __FILE__, __LINE__);    \
        gen__err_sound();                                                            \
        return ret;                                                                  \
    } while (0)

#ifndef DP_0
#define DP_0(a) (ABS(a) <= DP_TOL)
#endif

/* ==== mat_cont: contour records (constructors) ==== */

int mat__cont_alloc(int nalloc, mat_cont_struc **contour_p, const char *file, int line);
int mat__cont_dup(mat_cont_struc *contour, mat_cont_struc **dup_cont_p, const char *file, int line);
int mat__cont_edge_to_shape(const mat_cont_struc *edge, mat_shape_struc *shape);

/* ==== mat_poly: building polygons ==== */

int mat__poly_alloc(int n, mat_poly_struc **poly_p, const char *file, int line);
int mat__poly_free(mat_poly_struc *poly);
int mat__poly_add_edges(mat_poly_struc **poly_p, mat_cont_struc *edges, int num_edges);
int mat__poly_add_edges_ext(mat_poly_struc **poly_p, mat_cont_struc *edges, char correct_centres,
                            char keep_top_unique, int num_edges);
int mat__poly_add_shapes(mat_poly_struc **poly_p, mat_shape_struc *shapes, int num_shapes);
int mat__poly_check(mat_poly_struc *poly, char correct_centres);
int mat__poly_close(mat_poly_struc *poly);
int mat__poly_reverse(mat_poly_struc *poly);
int mat__poly_limits(mat_poly_struc *poly, mat_limits_struc *limits);
int mat__poly_nedge(mat_poly_struc *poly, int *nedge_p);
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

int mat__query_point_in_cont(mat_cont_struc *cont, const mat_point_struc *point, int *in_cont_p);
int mat__query_point_in_poly(mat_poly_struc *poly, const mat_point_struc *point, int *in_poly_p);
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

/* ==== Stand-ins (mat_standin.cpp) until their real routines land ==== */

/* transforms, limits and curves */
int mat__trans_point(mat_point_struc *point, mat_trans_struc *trans);
int mat__trans_limits_union(mat_limits_struc *box1, mat_limits_struc *box2);
int mat__trans_curve_limits(mat_curve_struc *curve, mat_limits_struc *limits);
int mat__trans_dcurve_limits(mat_dcurve_struc *dcurve, double r, mat_dlimits_struc *dlimits);
int mat__trans_dcurve_radius(mat_dcurve_struc *dcurve, double *r_p);
int mat__trans_curve_angles(int mode, mat_curve_struc *curve, double *w_p, double *ang_p, double *sweep_p);
int mat__trans_arc_to_points(double cx, double cy, double width, double height, double start, double sweep,
                             double chord_angle, double **points_p, int *npoints);
/* contour basics */
int mat__cont_nrec(mat_cont_struc *cont, int *nrec_p);
int mat__cont_free(mat_cont_struc *cont);
/* keeping the top edge unique */
int mat__poly_top_tie_check(mat_poly_struc *poly, int nedge1, int nedge2, int ytop, int *answer_p);

#endif
