/* mat_place.h
 *     Panel placement (included from mat.h): packs as many copies of a step
 *     outline as fit into a rectangular panel border, keeping a spacing between
 *     the copies and a distance from the border, as step-and-repeat arrays
 *     (L-shape pairs as packs) with the utilisation of the border.
 * Everything is in integer system units. The outline is reduced to an envelope
 * (box, circle or L-shape), the envelope is packed in rows and the rows are
 * given back as sr records. The result arrays (the top-level sr array, the pack
 * array and every pack's sr array) come from the runtime allocator and belong to
 * the caller (mat__place_pack_free, then GEN_FREE of both arrays). The module
 * keeps the centre flag of the running call and two nesting counters: one
 * placement at a time. */
#ifndef JOX_MAT_PLACE_H
#define JOX_MAT_PLACE_H

/* Envelope kinds; the four L-shapes are named by the corner of their notch. */
#define MAT_PLACE_ENV_POLY -1
#define MAT_PLACE_ENV_RECT 100
#define MAT_PLACE_ENV_CIRCLE 200
#define MAT_PLACE_ENV_L_UR 300 /* notch at the upper right */
#define MAT_PLACE_ENV_L_LR 310 /* lower right */
#define MAT_PLACE_ENV_L_LL 320 /* lower left */
#define MAT_PLACE_ENV_L_UL 400 /* upper left */
#define L_MIN_TYPE 300
#define L_MAX_TYPE 400

#define MAX_SR_DEPTH 3 /* packs nest at most this deep below the top-level records */

/* The step outline, closed from the last point back to the first. */
struct mat_place_poly_struc {
    mat_point_struc *p;
    int32_t num_p;
};

struct mat_place_rect_struc {
    mat_point_struc pll; /* lower-left corner */
    int32_t w, h;
};

/* zones: border zones; not NULL asks for placement around them, which is not available. */
struct mat_place_border_struc {
    mat_place_rect_struc border;
    void *zones;
    int32_t spare; /* not read */
};

/* The placement controls. angle -1 lets the packer choose between unturned and
 * a quarter turn; 0 to 3 fixes the quarter turns and sets the copies along the
 * border's faces. allow_0 and allow_90 both false count as both true. */
struct mat_place_cont_struc {
    unsigned char center;       /* pack tightly and centre; else spread the spare room */
    int32_t poly_dist_x;        /* spacing between copies along x (negative: overlap) */
    int32_t poly_dist_y;        /* along y */
    int32_t spare;              /* not read */
    int32_t border_dist;        /* distance of the copies from the border */
    int32_t angle;              /* -1 free, 0 to 3 fixed */
    int32_t allow_0, allow_90;  /* unturned ("laying") and turned ("standing") copies allowed */
};

/* One step-and-repeat array: instance (i, j) is the step (sr_num -1) or pack
 * sr_num turned by rotation quarter turns clockwise about the origin and moved
 * by (x + i dx, y + j dy). */
struct mat_place_sr_struc {
    int32_t sr_num;
    int32_t x, y;
    int32_t nx, ny;
    int32_t dx, dy;
    int32_t rotation;
};

/* A group of instances placed as one unit; its members are placed first, the
 * instance's own transform after them. */
struct mat_place_pack_struc {
    mat_place_sr_struc *sr;
    int32_t num_sr;
};

struct mat_place_circle_struc {
    int32_t x, y; /* centre */
    int32_t r;
};

/* An L-shape: its box and the notch the shape leaves out of it. */
struct mat_place_l_struc {
    mat_place_rect_struc ext_rect;
    mat_place_rect_struc int_rect;
};

/* An envelope; a MAT_PLACE_ENV_POLY envelope owns its points. */
struct mat_place_env_struc {
    int32_t type;
    union {
        mat_place_rect_struc rect;
        mat_place_circle_struc circle;
        mat_place_l_struc l;
        mat_place_poly_struc poly;
    } s;
};

/* ---- Entry and record operations ---- */

int mat__place_panel(const mat_place_poly_struc *poly, const mat_place_border_struc *border,
                     const mat_place_cont_struc *cont, mat_place_pack_struc **pack_p, int *num_pack_p,
                     mat_place_sr_struc **sr_p, int *num_sr_p, double *util_p);
int mat__place_free_angle(const mat_place_poly_struc *poly, const mat_place_border_struc *const_border,
                          const mat_place_border_struc *border, const mat_place_cont_struc *cont,
                          mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_sr_make(mat_place_sr_struc *sr, int x, int y, int nx, int ny, int dx, int dy, int rotation);
mat_place_sr_struc *mat__place_sr_move(mat_place_sr_struc *dst, const mat_place_sr_struc *src,
                                       const mat_point_struc *vector);
int mat__place_sr_rotate(mat_place_sr_struc *dst, const mat_place_sr_struc *src, int turns);
int mat__place_sr_count(const mat_place_sr_struc *sr, int num_sr, const mat_place_pack_struc *pack, int num_pack,
                        int *num);
int mat__place_rect_corner(const mat_place_rect_struc *rect, int rotation, mat_point_struc *corner_p);
int mat__place_sr_turn_in_rect(mat_place_sr_struc *dst, const mat_place_sr_struc *sr, int turns,
                               const mat_place_rect_struc *rect);
int mat__place_rect_resize(const mat_place_rect_struc *r, int d, int shrink, mat_place_rect_struc *r_p);
int mat__place_circle_resize(const mat_place_circle_struc *c, int d, int shrink, mat_place_circle_struc *c_p);
void mat__place_env_free(mat_place_env_struc *env);
void mat__place_pack_free(mat_place_pack_struc *pack, int num_pack);

/* ---- Envelopes ---- */

int mat__place_envelope(const mat_place_poly_struc *poly, mat_place_env_struc *env_p);
int mat__place_poly_area(const mat_place_poly_struc *poly, double *area_p);
int mat__place_poly_box(const mat_place_poly_struc *poly, mat_place_env_struc *env_p);
int mat__place_poly_extreme_max(const mat_point_struc *pt1, const mat_point_struc *pt2,
                                const mat_place_poly_struc *poly, mat_point_struc *out_p);
int mat__place_poly_extreme_min(const mat_point_struc *pt1, const mat_point_struc *pt2,
                                const mat_place_poly_struc *poly, mat_point_struc *out_p);
int mat__place_poly_perimeter(const mat_place_poly_struc *poly, double *perimeter_p);
int mat__place_poly_momentum(const mat_place_poly_struc *poly, mat_point_struc *out_p);
int mat__place_poly_farthest(const mat_point_struc *pt, const mat_place_poly_struc *poly, mat_point_struc *out_p);
int mat__place_poly_circle(const mat_place_poly_struc *poly, mat_place_env_struc *env_p);
int mat__place_poly_l(const mat_place_poly_struc *poly, mat_place_env_struc *env_p);
mat_place_rect_struc *mat__place_l_probe(mat_place_rect_struc *out, const mat_point_struc *ext,
                                         const mat_place_rect_struc *int_s, const mat_place_poly_struc *poly);
int mat__place_seg_cross(const mat_point_struc *a1, const mat_point_struc *a2, const mat_point_struc *b1,
                         const mat_point_struc *b2);
double mat__place_l_area(const mat_place_l_struc *l);
int mat__place_l_resize(const mat_place_l_struc *l, int kind, int d, int shrink, mat_place_l_struc *l_p);
int mat__place_l_resize_xy(const mat_place_l_struc *l, int kind, int dx, int dy, mat_place_l_struc *l_p);

/* ---- Rectangles in laying and standing rows ---- */

int mat__place_rect(const mat_place_rect_struc *rect, const mat_place_border_struc *border, int a, int standing,
                    int laying, mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p,
                    int *num_sr_p);
int mat__place_rect_rows(const mat_place_rect_struc *rect, const mat_place_rect_struc *border, int a, int standing,
                         int laying, mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_rect2_rows(const mat_place_rect_struc *rect0, const mat_place_rect_struc *rect90,
                          const mat_place_rect_struc *border, int standing, int laying, mat_place_sr_struc **sr_p,
                          int *num_sr_p);
int mat__place_rect_zones(const mat_place_border_struc *border);

/* ---- Circles in staggered rows ---- */

int mat__place_circle(const mat_place_circle_struc *circle, const mat_place_border_struc *border,
                      mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_circle_rows(const mat_place_circle_struc *circle, const mat_place_rect_struc *border,
                           mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_circle_count(int w, int h, int r, int *count_p);
int mat__place_circle_sr(int w, int h, const mat_place_circle_struc *circle, mat_place_sr_struc **sr_p,
                         int *num_sr_p);
int mat__place_circle_zones(const mat_place_border_struc *border);

/* ---- L-shapes in interlocked pairs ---- */

int mat__place_l(const mat_place_env_struc *l, const mat_place_border_struc *border, int a, int standing, int laying,
                 mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_l_pairs(const mat_place_env_struc *l, const mat_place_border_struc *border, int hx, int hy,
                       int standing, int laying, mat_place_pack_struc **pack_p, int *num_pack_p,
                       mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_l_pair(const mat_place_env_struc *l, int vertical, int a, mat_place_pack_struc **pack_p,
                      int *num_pack_p, mat_place_rect_struc *pack_rect, int *offset_y_p);
int mat__place_l_pair_packs(const mat_place_env_struc *l, int vertical, int hx, int hy,
                            mat_place_pack_struc **pack_p, int *n_pack_p, mat_place_rect_struc *pack_rect_0,
                            mat_place_rect_struc *pack_rect_90);
int mat__place_pair_rows(const mat_place_rect_struc *pack_rect_0, const mat_place_rect_struc *pack_rect_90,
                         const mat_place_rect_struc *border, int standing, int laying, mat_place_sr_struc **sr_p,
                         int *num_sr_p, int *count_p);
int mat__place_l_zones(const mat_place_border_struc *border);

/* ---- Fixed angle: rows and columns along the border's faces ---- */

int mat__place_fixed_angle(const mat_place_poly_struc *poly, const mat_place_border_struc *const_border, int angle,
                           const mat_place_cont_struc *cont, mat_place_pack_struc **pack_p, int *num_pack_p,
                           mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_rect_angle(const mat_place_rect_struc *rect, const mat_place_border_struc *border, int angle, int a,
                          int laying, int standing, mat_place_pack_struc **pack_p, int *num_pack_p,
                          mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_rect_face(const mat_place_rect_struc *rect, const mat_place_rect_struc *border, int angle, int a,
                         int rows_allowed, int columns_allowed, mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_face_row(int length, const mat_place_rect_struc *rect, int face_len, int n, int rotation,
                        const mat_place_sr_struc *templ, mat_place_sr_struc *out);
int mat__place_side_column(int length, const mat_place_rect_struc *rect, int face_len, int t, int n, int rotation,
                           const mat_place_sr_struc *templ, mat_place_sr_struc *out);
int mat__place_l_angle(const mat_place_env_struc *l, const mat_place_border_struc *border, int angle, int a,
                       int laying, int standing, mat_place_sr_struc **sr_p, int *num_sr_p);
int mat__place_l_face(const mat_place_env_struc *l, const mat_place_rect_struc *pack_rect,
                      const mat_place_rect_struc *border, int angle, mat_place_sr_struc **sr_p, int *num_sr_p,
                      int *count_p);
int mat__place_l_face_rows(const mat_place_env_struc *l, const mat_place_rect_struc *pack_rect,
                           const mat_place_rect_struc *border, int angle, mat_place_sr_struc **sr_p,
                           int *num_sr_p);

/* ---- Expansion into transforms and limits ---- */

int mat__place_sr_trans(int check, const mat_place_sr_struc *sr, const mat_place_pack_struc *pack, int num_pack,
                        const mat_point_struc *move, int rotate, mat_trans_struc **tr_p, int *ntr_p);
int mat__place_pack_trans(int index, const mat_place_pack_struc *pack, int num_pack, const mat_point_struc *move,
                          int rotate, mat_trans_struc **tr_p, int *ntr_p);
int mat__place_limits(const mat_place_poly_struc *poly, const mat_place_sr_struc *sr, int num_sr,
                      const mat_place_pack_struc *pack, int num_pack, mat_limits_struc *limit_out);
int mat__place_poly_limits(const mat_place_poly_struc *poly, const mat_trans_struc *tr, mat_limits_struc *limit_p);

#endif
