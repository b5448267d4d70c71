/* mat_place.cpp
 *     Panel placement: the entry, the sr record operations, the step envelopes
 *     (box, circle, L-shape), the packers of rectangles, circles and L-shapes in
 *     free orientation, the placement at a fixed angle along the border's faces,
 *     and the expansion of a result into transforms and limits.
 * The packers work in a frame whose origin is the lower-left corner of the
 * border they are given; the entry moves their records into place. The centre
 * flag of the running call and the nesting counters of the count and of the
 * expansion are module state: one placement at a time. */
#include "mat.h"
#include "mat_place_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Sizes must exceed EPS, one unit. ANGLE_MIN and ANGLE_MAX bound the accepted quarter-turn values.
// IMPOSSIBLE_CASE is nonzero, so an assert that tests it against zero always fails.
#define EPS 1
#define ANGLE_MIN -1
#define ANGLE_MAX 3
#define IMPOSSIBLE_CASE 1
#define MIN(a, b) ((a) < (b) ? (a) : (b))

// Statuses of the placement: P_PRE for failed size preconditions, P_ARG for bad arguments or
// checks, P_ALLOC for a failed allocation during expansion, P_PACK for a record pointing outside
// the packs, and P_ZONES for a border with zones.
#define P_PRE MAT_PLACE_STATUS_PRE
#define P_ARG MAT_PLACE_STATUS_ARG
#define P_ALLOC MAT_PLACE_STATUS_ALLOC
#define P_PACK MAT_PLACE_STATUS_PACK
#define P_ZONES MAT_PLACE_STATUS_ZONES

// A usable rectangle has both sides longer than EPS, and its corner and size each under MAXINT/2
// in magnitude, so the sum of any two of them still fits in int.
static inline bool rect_ok(const mat_place_rect_struc *r)
{
    return r->w > EPS && r->h > EPS && std::llabs((long long)r->pll.x) < MAXINT / 2 &&
           std::llabs((long long)r->pll.y) < MAXINT / 2 && std::llabs((long long)r->w) < MAXINT / 2 &&
           std::llabs((long long)r->h) < MAXINT / 2;
}
#define RECT_OK(r) rect_ok(r)

// An L-shape: outer box and notch both larger than EPS, the notch's corner neither left of nor
// below the outer box's, and the notch narrower or lower than the outer box.
static inline bool is_a_l(const mat_place_l_struc *l)
{
    const mat_place_rect_struc &e = l->ext_rect, &n = l->int_rect;
    return e.w > EPS && e.h > EPS && n.w > EPS && n.h > EPS && n.pll.x >= e.pll.x && n.pll.y >= e.pll.y &&
           (n.w < e.w || n.h < e.h);
}
#define IS_A_L(l) is_a_l(l)

// Set from cont->center by mat__place_panel. While it is set, the packers drop the spare spacing
// and the entry centres the whole result afterwards.
static unsigned char place_center;   /* centre flag of the running placement */
static int place_count_level;        /* nesting of mat__place_sr_count */
static int place_trans_level;        /* nesting of mat__place_sr_trans */
#define RECURSION_LEVEL_N_SHAPES place_count_level

/* ==== Small helpers ==== */

static void sr_release(mat_place_sr_struc **sr_p, int *num_p)
{
    if (L_PTR(*sr_p))
        GEN_FREE(*sr_p);
    *sr_p = NULL;
    *num_p = 0;
}

// Frees each pack's records, then the pack array, and resets pointer and count.
static void packs_release(mat_place_pack_struc **pack_p, int *num_p)
{
    if (L_PTR(*pack_p)) {
        mat__place_pack_free(*pack_p, *num_p);
        GEN_FREE(*pack_p);
    }
    *pack_p = NULL;
    *num_p = 0;
}

/* Checks and clears the out-parameters of a packer; the pack pair is optional. */
static int outs_clear(mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    // The pack pair is checked and cleared only when either pointer is given, and then both must
    // be given.
    if (pack_p != NULL || num_pack_p != NULL) {
        GEN_ASSERT(L_PTR(pack_p), P_ARG);
        GEN_ASSERT(L_PTR(num_pack_p), P_ARG);
        *pack_p = NULL;
        *num_pack_p = 0;
    }
    GEN_ASSERT(L_PTR(sr_p), P_ARG);
    GEN_ASSERT(L_PTR(num_sr_p), P_ARG);
    *sr_p = NULL;
    *num_sr_p = 0;
    return E_OK;
}

/* Hands n records out in a fresh array. */
static int sr_hand_out(const mat_place_sr_struc *out, int n, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    // A failed allocation stops with P_ARG and leaves *sr_p and *num_sr_p untouched.
    mat_place_sr_struc *sr = (mat_place_sr_struc *)GEN_MALLOC(n * sizeof(mat_place_sr_struc));
    GEN_ASSERT(L_PTR(sr), P_ARG);
    std::copy(out, out + n, sr);
    *sr_p = sr;
    *num_sr_p = n;
    return E_OK;
}

/* The instances of a result, counted from a fresh nesting level. */
static int count_instances(const mat_place_sr_struc *sr, int num_sr, const mat_place_pack_struc *pack,
                           int num_pack, int *num)
{
    // Resetting the level makes mat__place_sr_count zero *num itself and count this result as a
    // top-level call, whatever value the counter held.
    RECURSION_LEVEL_N_SHAPES = 0;
    *num = 0;
    return mat__place_sr_count(sr, num_sr, pack, num_pack, num);
}

// Clamps a 64-bit value into [−MAXINT, MAXINT] before narrowing; e.g. 3·10⁹ becomes MAXINT.
static inline int clamp_int(long long v)
{
    return (int)std::max<long long>(-MAXINT, std::min<long long>(MAXINT, v));
}

/* ==== Record operations ==== */

int mat__place_sr_make(mat_place_sr_struc *sr, int x, int y, int nx, int ny, int dx, int dy, int rotation)
{
    GEN_ASSERT(L_PTR(sr), P_ARG);
    GEN_ASSERT(rotation>=ANGLE_MIN &&rotation<=ANGLE_MAX, P_ARG);
    *sr = {-1, x, y, nx, ny, dx, dy, rotation};
    return E_OK;
}

// Copies src into dst and shifts its grid start by vector, clamping each coordinate to int; dst
// may be src.
mat_place_sr_struc *mat__place_sr_move(mat_place_sr_struc *dst, const mat_place_sr_struc *src,
                                       const mat_point_struc *vector)
{
    *dst = *src;
    dst->x = clamp_int((long long)src->x + vector->x);
    dst->y = clamp_int((long long)src->y + vector->y);
    return dst;
}

// Turns a grid record by quarter turns about the origin; turn 1 carries (x, y) to (y, −x). Counts
// and steps swap on odd turns, and for positive steps the start becomes the turned grid's lowest
// corner. Example: start (10, 0), nx 3, dx 20, ny 1 turned once gives start (0, −50), ny 3, dy 20,
// i.e. points (0, −10), (0, −30), (0, −50). Turns 0 and −1 move nothing and change only the
// rotation.
int mat__place_sr_rotate(mat_place_sr_struc *dst, const mat_place_sr_struc *sr, int turns)
{
    using std::abs;
    const int angle = turns;
    GEN_ASSERT(L_PTR(sr), P_ARG);
    GEN_ASSERT(L_PTR(dst), P_ARG);
    GEN_ASSERT(angle>=ANGLE_MIN &&angle<=ANGLE_MAX, P_ARG);
    mat_place_sr_struc rot_sr = *sr;
    const long long x = sr->x, y = sr->y;
    switch (turns) {
    case 1:
        rot_sr.nx = sr->ny;
        rot_sr.ny = sr->nx;
        rot_sr.dx = sr->dy;
        rot_sr.dy = sr->dx;
        GEN_ASSERT(abs((double)rot_sr.dy * (rot_sr.ny-1))< MAXINT/2, P_ARG);
        rot_sr.x = (int)y;
        rot_sr.y = clamp_int(-x - (long long)(sr->nx - 1) * sr->dx);
        break;
    case 2:
        GEN_ASSERT(abs((double)rot_sr.dy * (rot_sr.ny-1))< MAXINT/2 &&abs((double)rot_sr.dx * (rot_sr.nx-1))< MAXINT/2,
                   P_ARG);
        rot_sr.x = clamp_int(-(x + (long long)(sr->nx - 1) * sr->dx));
        rot_sr.y = clamp_int(-(y + (long long)(sr->ny - 1) * sr->dy));
        break;
    case 3:
        rot_sr.nx = sr->ny;
        rot_sr.ny = sr->nx;
        rot_sr.dx = sr->dy;
        rot_sr.dy = sr->dx;
        GEN_ASSERT(abs((double)rot_sr.dx * (rot_sr.nx-1))< MAXINT/2, P_ARG);
        rot_sr.x = clamp_int(-y - (long long)(sr->ny - 1) * sr->dy);
        rot_sr.y = (int)x;
        break;
    default:
        break;
    }
    // Rotations add up modulo 4. C's % keeps the sign, so a sum of −1 stays −1.
    rot_sr.rotation = (sr->rotation + turns) % 4;
    *dst = rot_sr;
    return E_OK;
}

// Counts the shape copies a list of records stands for. A plain record adds nx·ny; a pack record
// adds nx·ny times the copies of the pack's records, counted recursively. Nesting beyond
// MAX_SR_DEPTH fails with P_ARG, and only the outermost call (level 0) zeroes *num. Example: a 4
// by 2 record pointing at a pack of two plain 1 by 1 records adds 8·2 = 16.
int mat__place_sr_count(const mat_place_sr_struc *sr, int num_sr, const mat_place_pack_struc *pack, int num_pack,
                        int *num)
{
    GEN_ASSERT(L_PTR(num), P_ARG);
    GEN_ASSERT(RECURSION_LEVEL_N_SHAPES <= MAX_SR_DEPTH, P_ARG);
    if (RECURSION_LEVEL_N_SHAPES == 0)
        *num = 0;
    if (num_sr <= 0)
        return E_OK;
    GEN_ASSERT((L_PTR(sr) && num_sr > 0 ), P_ARG);
    RECURSION_LEVEL_N_SHAPES++;
    int st = E_OK;
    for (int i = 0; i < num_sr && st == E_OK; i++) {
        if (sr[i].sr_num == -1) {
            // Each sum is checked in float against MAXINT before it is added, so a count that
            // would overflow int ends with P_ARG.
            if (!GEN_CHECK((float)sr[i].nx* sr[i].ny+(*num)<(float)MAXINT)) {
                st = P_ARG;
                break;
            }
            *num += sr[i].nx * sr[i].ny;
            continue;
        }
        if (!GEN_CHECK(( sr[i].sr_num >= 0 && sr[i].sr_num < num_pack &&L_PTR(pack)))) {
            st = P_ARG;
            break;
        }
        const mat_place_pack_struc &pk = pack[sr[i].sr_num];
        // n gathers the copies of all the pack's records. The nested calls run above level 0, so
        // they add to n instead of zeroing it.
        int n = 0;
        for (int k = 0; k < pk.num_sr; k++) {
            st = mat__place_sr_count(&pk.sr[k], 1, pack, num_pack, &n);
            if (st != E_OK) {
                GEN_TRACE();
                break;
            }
        }
        if (st != E_OK)
            break;
        if (!GEN_CHECK((float)sr[i].nx*sr[i].ny*n+(*num)<(float)MAXINT)) {
            st = P_ARG;
            break;
        }
        *num += sr[i].nx * sr[i].ny * n;
    }
    RECURSION_LEVEL_N_SHAPES--;
    return st;
}

// Lower-left corner of rect after turning it by rotation quarter turns with the mapping of
// mat__place_sr_rotate; e.g. (x, y, w, h) turned once has its corner at (y, −x − w). A rotation of
// −1 leaves −1 after %, which falls to the default (0, 0).
int mat__place_rect_corner(const mat_place_rect_struc *rect, int rotation, mat_point_struc *corner_p)
{
    const int angle = rotation;
    GEN_ASSERT(L_PTR(rect)&&RECT_OK(rect), P_ARG);
    GEN_ASSERT(angle>=ANGLE_MIN &&angle<=ANGLE_MAX, P_ARG);
    GEN_ASSERT(L_PTR(corner_p), P_ARG);
    const int x = rect->pll.x, y = rect->pll.y, w = rect->w, h = rect->h;
    switch (rotation % 4) {
    case 0:
        *corner_p = {x, y};
        break;
    case 1:
        *corner_p = {y, -x - w};
        break;
    case 2:
        *corner_p = {-x - w, -y - h};
        break;
    case 3:
        *corner_p = {-y - h, x};
        break;
    default:
        *corner_p = {0, 0};
        break;
    }
    return E_OK;
}

// Turns a record while keeping each copy's rect in place: after the turn, the start is shifted so
// the turned rect's corner lands where the unturned one's was. Example: rect (0, 0, 30, 10) with
// the record at (0, 0), turned once. The corner moves from (0, 0) to (0, −30), so the start gains
// (0, 30) and the copy still starts at (0, 0).
int mat__place_sr_turn_in_rect(mat_place_sr_struc *dst, const mat_place_sr_struc *sr, int turns,
                               const mat_place_rect_struc *rect)
{
    const int rotation = turns;
    GEN_ASSERT(RECT_OK(rect), P_ARG);
    GEN_ASSERT(L_PTR(sr), P_ARG);
    GEN_ASSERT(L_PTR(dst), P_ARG);
    GEN_ASSERT(rotation>=ANGLE_MIN &&rotation<=ANGLE_MAX, P_ARG);
    mat_point_struc before, after;
    mat_place_sr_struc rot;
    GEN_RAISE(mat__place_rect_corner(rect, sr->rotation, &before));
    GEN_RAISE(mat__place_sr_rotate(&rot, sr, turns));
    GEN_RAISE(mat__place_rect_corner(rect, rot.rotation, &after));
    rot.x = clamp_int((long long)rot.x + ((long long)before.x + sr->x) - ((long long)after.x + rot.x));
    rot.y = clamp_int((long long)rot.y + ((long long)before.y + sr->y) - ((long long)after.y + rot.y));
    *dst = rot;
    return E_OK;
}

// Grows the rect by d on every side, or shrinks it when shrink is set: (10, 10, 100, 50) shrunk by
// 5 gives (15, 15, 90, 40). A non-positive size or a value past MAXINT returns P_ARG and leaves
// *r_p unchanged.
int mat__place_rect_resize(const mat_place_rect_struc *r, int d, int shrink, mat_place_rect_struc *r_p)
{
    GEN_ASSERT(L_PTR(r)&&L_PTR(r_p), P_ARG);
    const long long s = shrink ? -(long long)d : (long long)d;
    const long long w = r->w + 2 * s, h = r->h + 2 * s;
    const long long x = r->pll.x - s, y = r->pll.y - s;
    if (w <= 0 || h <= 0 || w > MAXINT || h > MAXINT || std::llabs(x) > MAXINT || std::llabs(y) > MAXINT)
        return P_ARG;
    *r_p = {{(int)x, (int)y}, (int)w, (int)h};
    return E_OK;
}

// Grows or shrinks the radius by d and keeps the centre. A radius of 0 or less, or past MAXINT,
// returns P_PRE.
int mat__place_circle_resize(const mat_place_circle_struc *c, int d, int shrink, mat_place_circle_struc *c_p)
{
    GEN_ASSERT(L_PTR(c)&&c->r>EPS&&L_PTR(c_p), P_ARG);
    const long long r = c->r + (shrink ? -(long long)d : (long long)d);
    if (r <= 0 || r > MAXINT)
        return P_PRE;
    *c_p = {c->x, c->y, (int)r};
    return E_OK;
}

// Only a polygon envelope holds memory; an envelope of any other type is left alone.
void mat__place_env_free(mat_place_env_struc *env)
{
    if (!L_PTR(env) || env->type != MAT_PLACE_ENV_POLY)
        return;
    if (L_PTR(env->s.poly.p))
        GEN_FREE(env->s.poly.p);
    env->s.poly.p = NULL;
    env->s.poly.num_p = 0;
}

// Frees and empties the records of each pack, but not the pack array itself, which the caller
// frees.
void mat__place_pack_free(mat_place_pack_struc *pack, int num_pack)
{
    if (!L_PTR(pack))
        return;
    for (int i = 0; i < num_pack; i++) {
        if (L_PTR(pack[i].sr))
            GEN_FREE(pack[i].sr);
        pack[i].sr = NULL;
        pack[i].num_sr = 0;
    }
}

/* ==== Envelopes ==== */

/* A distance between two points, truncated toward zero. */
static int point_dist(const mat_point_struc &a, const mat_point_struc &b, int *d)
{
    using std::abs;
    const double ddx = (double)b.x - a.x, ddy = (double)b.y - a.y;
    // E.g. (0, 0) to (1, 1) gives 1.414…, stored as 1.
    const double fd = std::sqrt(ddx * ddx + ddy * ddy);
    GEN_ASSERT(abs(fd)<MAXINT, P_ARG);
    *d = (int)fd;
    return E_OK;
}

// Area from the signed cross-product sum over the closed outline, taken absolute so either winding
// works; a 10 by 10 square gives 100.
int mat__place_poly_area(const mat_place_poly_struc *poly, double *area_p)
{
    GEN_ASSERT(L_PTR(poly), P_ARG);
    GEN_ASSERT(poly->num_p >=2, P_ARG);
    GEN_ASSERT(L_PTR(poly->p) && L_PTR(area_p), P_ARG);
    double sum = 0.0;
    for (int i = 0; i < poly->num_p; i++) {
        const mat_point_struc &a = poly->p[i], &b = poly->p[(i + 1) % poly->num_p];
        sum += (double)b.x * a.y - (double)a.x * b.y;
    }
    *area_p = std::fabs(sum) * 0.5;
    return E_OK;
}

// Vertex farthest to one side of the line pt1→pt2: sign +1 maximises the cross product (left of
// the direction) and −1 minimises it. Ties keep the first vertex.
static int poly_extreme(const mat_point_struc *pt1, const mat_point_struc *pt2, const mat_place_poly_struc *poly,
                        mat_point_struc *out_p, double sign)
{
    GEN_ASSERT(L_PTR(poly) && poly->num_p > 0 && L_PTR(poly->p), P_PRE);
    GEN_ASSERT(L_PTR(pt1), P_ARG);
    GEN_ASSERT(L_PTR(pt2), P_ARG);
    GEN_ASSERT(L_PTR(out_p), P_ARG);
    const double ax = (double)pt2->x - pt1->x, ay = (double)pt2->y - pt1->y;
    int best = 0;
    double best_v = 0.0;
    for (int i = 0; i < poly->num_p; i++) {
        const double v = sign * (ax * ((double)poly->p[i].y - pt1->y) - ay * ((double)poly->p[i].x - pt1->x));
        if (i == 0 || v > best_v) {
            best = i;
            best_v = v;
        }
    }
    *out_p = poly->p[best];
    return E_OK;
}

int mat__place_poly_extreme_max(const mat_point_struc *pt1, const mat_point_struc *pt2,
                                const mat_place_poly_struc *poly, mat_point_struc *out_p)
{
    return poly_extreme(pt1, pt2, poly, out_p, 1.0);
}

int mat__place_poly_extreme_min(const mat_point_struc *pt1, const mat_point_struc *pt2,
                                const mat_place_poly_struc *poly, mat_point_struc *out_p)
{
    return poly_extreme(pt1, pt2, poly, out_p, -1.0);
}

// Axis-aligned box of the outline from four extreme vertices. Along x the maximum gives the top
// and the minimum the bottom. Along y the cross product is −100·x, so the maximum gives the
// leftmost vertex and the minimum the rightmost.
int mat__place_poly_box(const mat_place_poly_struc *poly, mat_place_env_struc *env_p)
{
    GEN_ASSERT(L_PTR(env_p), P_ARG);
    GEN_ASSERT(L_PTR(poly) && poly->num_p > 0 && L_PTR(poly->p), P_PRE);
    const mat_point_struc origin = {0, 0}, along_x = {100, 0}, along_y = {0, 100};
    mat_point_struc top, bottom, left, right;
    GEN_RAISE(mat__place_poly_extreme_max(&origin, &along_x, poly, &top));
    GEN_RAISE(mat__place_poly_extreme_min(&origin, &along_x, poly, &bottom));
    GEN_RAISE(mat__place_poly_extreme_max(&origin, &along_y, poly, &left));
    GEN_RAISE(mat__place_poly_extreme_min(&origin, &along_y, poly, &right));
    env_p->type = MAT_PLACE_ENV_RECT;
    env_p->s.rect = {{left.x, bottom.y}, clamp_int((long long)right.x - left.x), clamp_int((long long)top.y - bottom.y)};
    return E_OK;
}

// Sums truncated edge lengths, so each slanted edge can lose up to one unit.
int mat__place_poly_perimeter(const mat_place_poly_struc *poly, double *perimeter_p)
{
    GEN_ASSERT(L_PTR(poly), P_ARG);
    GEN_ASSERT(poly->num_p >=2, P_ARG);
    GEN_ASSERT(L_PTR(poly->p) && L_PTR(perimeter_p), P_ARG);
    double sum = 0.0;
    for (int i = 0; i < poly->num_p; i++) {
        int d;
        GEN_RAISE(point_dist(poly->p[i], poly->p[(i + 1) % poly->num_p], &d));
        sum += d;
    }
    *perimeter_p = sum;
    return E_OK;
}

// Centre of the outline taken as a wire: each edge's midpoint is weighted by its truncated length,
// and the sum is divided by the perimeter and rounded. A 10 by 10 square gives (5, 5). A perimeter
// of 1 or less returns the first vertex.
int mat__place_poly_momentum(const mat_place_poly_struc *poly, mat_point_struc *out_p)
{
    GEN_ASSERT(L_PTR(poly), P_ARG);
    GEN_ASSERT(L_PTR(out_p), P_ARG);
    GEN_ASSERT(poly->num_p >=2, P_ARG);
    GEN_ASSERT(L_PTR(poly->p), P_ARG);
    double sx = 0.0, sy = 0.0, perimeter;
    for (int i = 0; i < poly->num_p; i++) {
        const mat_point_struc &a = poly->p[i], &b = poly->p[(i + 1) % poly->num_p];
        int len;
        GEN_RAISE(point_dist(a, b, &len));
        sx += len * 0.5 * ((double)a.x + b.x);
        sy += len * 0.5 * ((double)a.y + b.y);
    }
    GEN_RAISE(mat__place_poly_perimeter(poly, &perimeter));
    if (perimeter <= 1.0) {
        *out_p = poly->p[0];
        return E_OK;
    }
    struct {
        double x, y;
    } momentum = {std::round(sx / perimeter), std::round(sy / perimeter)};
    GEN_ASSERT(momentum.x <MAXINT&&momentum.y<MAXINT, P_ARG);
    *out_p = {(int)momentum.x, (int)momentum.y};
    return E_OK;
}

// Vertex at the greatest truncated distance from pt. Ties keep the first, and when every distance
// is 0 the first vertex is returned.
int mat__place_poly_farthest(const mat_point_struc *pt, const mat_place_poly_struc *poly, mat_point_struc *out_p)
{
    GEN_ASSERT(L_PTR(pt), P_ARG);
    GEN_ASSERT(L_PTR(out_p), P_ARG);
    GEN_ASSERT(L_PTR(poly) && poly->num_p > 0 && L_PTR(poly->p), P_PRE);
    GEN_ASSERT(poly->num_p >=2, P_ARG);
    int best = 0;
    *out_p = poly->p[0];
    for (int i = 0; i < poly->num_p; i++) {
        int d;
        GEN_RAISE(point_dist(*pt, poly->p[i], &d));
        if (d > best) {
            best = d;
            *out_p = poly->p[i];
        }
    }
    return E_OK;
}

// Enclosing circle about the outline's centre, with radius the truncated distance to the farthest
// vertex; a radius of EPS or less fails with P_ARG.
int mat__place_poly_circle(const mat_place_poly_struc *poly, mat_place_env_struc *env_p)
{
    GEN_ASSERT(L_PTR(env_p), P_ARG);
    GEN_ASSERT(L_PTR(poly) && poly->num_p > 0 && L_PTR(poly->p), P_PRE);
    mat_point_struc centre, far;
    GEN_RAISE(mat__place_poly_momentum(poly, &centre));
    GEN_RAISE(mat__place_poly_farthest(&centre, poly, &far));
    mat_place_circle_struc circ = {centre.x, centre.y, 0};
    GEN_RAISE(point_dist(centre, far, &circ.r));
    GEN_ASSERT(circ.r>EPS, P_ARG);
    env_p->type = MAT_PLACE_ENV_CIRCLE;
    env_p->s.circle = circ;
    return E_OK;
}

// Number of points where two segments meet, from a local intersection set of 4 made and freed on
// each call. A failed setup or intersection counts as 0.
int mat__place_seg_cross(const mat_point_struc *a1, const mat_point_struc *a2, const mat_point_struc *b1,
                         const mat_point_struc *b2)
{
    /* boxes apart: no crossing, and no point set to build */
    if (std::max(a1->x, a2->x) < std::min(b1->x, b2->x) || std::max(b1->x, b2->x) < std::min(a1->x, a2->x) ||
        std::max(a1->y, a2->y) < std::min(b1->y, b2->y) || std::max(b1->y, b2->y) < std::min(a1->y, a2->y))
        return 0;
    mat_ip_struc ip = {};
    if (mat__int_init(&ip, 4) != E_OK)
        return 0;
    const mat_seg_struc s1 = {*a1, *a2}, s2 = {*b1, *b2};
    int n = 0;
    if (mat__int_seg_seg(&s1, &s2, &ip, 1) == E_OK)
        n = std::max(0, ip.num);
    mat__int_free(&ip);
    return n;
}

/* Whether a probe rectangle at (x, y) meets the outline: an outline point
 * strictly inside it or an edge crossing one of its sides (closing edge not tested). */
static bool probe_blocked(const mat_place_poly_struc *poly, int x, int y, int w, int h)
{
    const mat_point_struc c00 = {x, y}, c10 = {x + w, y}, c01 = {x, y + h}, c11 = {x + w, y + h};
    for (int i = 0; i + 1 < poly->num_p; i++) {
        const mat_point_struc &a = poly->p[i], &b = poly->p[i + 1];
        for (const mat_point_struc *p : {&a, &b})
            if (p->x > x && p->x < x + w && p->y > y && p->y < y + h)
                return true;
        if (mat__place_seg_cross(&a, &b, &c00, &c10) > 0 || mat__place_seg_cross(&a, &b, &c00, &c01) > 0 ||
            mat__place_seg_cross(&a, &b, &c01, &c11) > 0 || mat__place_seg_cross(&a, &b, &c10, &c11) > 0)
            return true;
    }
    return false;
}

// Slides a w by h probe from the corner of int_s toward ext by halving the path. A blocked
// midpoint becomes the new near end and a free one the new far end, until the two ends are within
// one unit. The result is the probe at the last midpoint, moved 2 further toward ext. A missing
// input returns out unchanged.
mat_place_rect_struc *mat__place_l_probe(mat_place_rect_struc *out, const mat_point_struc *ext,
                                         const mat_place_rect_struc *int_s, const mat_place_poly_struc *poly)
{
    const bool ok_ext = GEN_CHECK(L_PTR(ext));
    const bool ok_int = GEN_CHECK(L_PTR(int_s));
    const bool ok_poly = GEN_CHECK(L_PTR(poly) && poly->num_p > 1 && L_PTR(poly->p));
    if (!L_PTR(out) || !ok_ext || !ok_int || !ok_poly)
        return out; /* nothing to slide */
    const int w = int_s->w, h = int_s->h;
    long long ax = int_s->pll.x, ay = int_s->pll.y, bx = ext->x, by = ext->y;
    const int sx = bx > ax ? 2 : (bx < ax ? -2 : 0);
    const int sy = by > ay ? 2 : (by < ay ? -2 : 0);
    // When the ends are already within one unit, the probe only steps 2 toward ext.
    if (std::max(std::llabs(bx - ax), std::llabs(by - ay)) <= 1) {
        *out = {{int_s->pll.x + sx, int_s->pll.y + sy}, w, h};
        return out;
    }
    // Midpoints are taken in double and truncated, so each pass halves the remaining path until
    // the ends meet within one unit.
    long long mx = (long long)((double)(ax + bx) * 0.5), my = (long long)((double)(ay + by) * 0.5);
    while (std::max(std::llabs(bx - ax), std::llabs(by - ay)) > 1) {
        if (probe_blocked(poly, (int)mx, (int)my, w, h)) {
            ax = mx;
            ay = my;
        } else {
            bx = mx;
            by = my;
        }
        mx = (long long)((double)(ax + bx) * 0.5);
        my = (long long)((double)(ay + by) * 0.5);
    }
    *out = {{clamp_int(mx + sx), clamp_int(my + sy)}, w, h};
    return out;
}

// Builds the L-shaped envelope. The box corner nearest the outline's centre is taken as filled,
// and the notch is sought toward the opposite corner by three box-sized probes. The first slides
// diagonally toward a point one box beyond that corner, the second from the box's bottom at the
// found x, the third from the box's left at the found y. The last probe, clipped to the box,
// becomes the notch.
int mat__place_poly_l(const mat_place_poly_struc *poly, mat_place_env_struc *env_p)
{
    GEN_ASSERT(L_PTR(env_p), P_ARG);
    GEN_ASSERT(L_PTR(poly) && poly->num_p > 0 && L_PTR(poly->p), P_PRE);
    mat_point_struc m;
    mat_place_env_struc box;
    GEN_RAISE(mat__place_poly_momentum(poly, &m));
    GEN_RAISE(mat__place_poly_box(poly, &box));
    const int bx = box.s.rect.pll.x, by = box.s.rect.pll.y, bw = box.s.rect.w, bh = box.s.rect.h;
    /* corners in the order of the test: lower left, upper left, upper right, lower right */
    const mat_point_struc corner[4] = {{bx, by}, {bx, by + bh}, {bx + bw, by + bh}, {bx + bw, by}};
    // Kinds follow the corner order: nearest corner lower left gives L_UR, upper left L_LR, upper
    // right L_LL, lower right L_UL.
    const int kinds[4] = {MAT_PLACE_ENV_L_UR, MAT_PLACE_ENV_L_LR, MAT_PLACE_ENV_L_LL, MAT_PLACE_ENV_L_UL};
    const mat_point_struc far_pt[4] = {{bx + bw, by + bh}, {bx + bw, by - bh}, {bx - bw, by - bh}, {bx - bw, by + bh}};
    int best = 0, best_d = 0;
    for (int i = 0; i < 4; i++) {
        int d;
        GEN_RAISE(point_dist(m, corner[i], &d));
        if (i == 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    mat_place_rect_struc r1, r2, r3;
    mat__place_l_probe(&r1, &far_pt[best], &box.s.rect, poly);
    const mat_point_struc to2 = {r1.pll.x, r1.pll.y};
    const mat_place_rect_struc from2 = {{r1.pll.x, by}, bw, bh};
    mat__place_l_probe(&r2, &to2, &from2, poly);
    const mat_point_struc to3 = {r2.pll.x, r2.pll.y};
    const mat_place_rect_struc from3 = {{bx, r2.pll.y}, bw, bh};
    mat__place_l_probe(&r3, &to3, &from3, poly);
    /* the notch: the last probe clipped to the box */
    long long x1 = std::max<long long>(r3.pll.x, bx), y1 = std::max<long long>(r3.pll.y, by);
    long long x2 = std::min<long long>((long long)r3.pll.x + r3.w, (long long)bx + bw);
    long long y2 = std::min<long long>((long long)r3.pll.y + r3.h, (long long)by + bh);
    env_p->type = kinds[best];
    env_p->s.l.ext_rect = box.s.rect;
    env_p->s.l.int_rect = {{(int)x1, (int)y1}, (int)std::max<long long>(0, x2 - x1), (int)std::max<long long>(0, y2 - y1)};
    return E_OK;
}

// Outer box area less the notch area; 100 by 80 with a 40 by 30 notch gives 6800.
double mat__place_l_area(const mat_place_l_struc *l)
{
    return (double)l->ext_rect.w * l->ext_rect.h - (double)l->int_rect.w * l->int_rect.h;
}

/* The notch keeps touching its corner: its move per unit of growth by kind. */
static int notch_dir(int kind, int *sx, int *sy)
{
    switch (kind) {
    case MAT_PLACE_ENV_L_UR:
        *sx = 1, *sy = 1;
        return E_OK;
    case MAT_PLACE_ENV_L_LR:
        *sx = 1, *sy = -1;
        return E_OK;
    case MAT_PLACE_ENV_L_LL:
        *sx = -1, *sy = -1;
        return E_OK;
    case MAT_PLACE_ENV_L_UL:
        *sx = -1, *sy = 1;
        return E_OK;
    default:
        return P_ARG;
    }
}

// Accepts a resized L only when the notch's corner is not left of or below the outer corner and
// the notch is strictly narrower and lower. Otherwise it returns P_ARG and leaves *l_p as it was.
static int l_resize_final(const mat_place_l_struc &res, mat_place_l_struc *l_p)
{
    const mat_place_rect_struc &e = res.ext_rect, &n = res.int_rect;
    if (!(n.pll.x >= e.pll.x && n.pll.y >= e.pll.y && n.w < e.w && n.h < e.h))
        return P_ARG;
    *l_p = res;
    return E_OK;
}

// Grows the outer box by d on every side (shrinks it when shrink is set) and moves the notch by d
// along its corner's direction, keeping its size. Example: kind L_UR, outer (0, 0, 100, 80), notch
// (60, 50, 40, 30), d 5. The result is outer (−5, −5, 110, 90) and notch (65, 55, 40, 30), so the
// notch still ends at the outer upper right (105, 85).
int mat__place_l_resize(const mat_place_l_struc *l, int kind, int d, int shrink, mat_place_l_struc *l_p)
{
    GEN_ASSERT(L_PTR(l)&&L_PTR(l_p), P_ARG);
    int sx, sy;
    if (notch_dir(kind, &sx, &sy) != E_OK)
        return P_ARG;
    const long long s = shrink ? -(long long)d : (long long)d;
    mat_place_l_struc res = *l;
    GEN_RAISE(mat__place_rect_resize(&l->ext_rect, d, shrink, &res.ext_rect));
    res.int_rect.pll.x = clamp_int(l->int_rect.pll.x + sx * s);
    res.int_rect.pll.y = clamp_int(l->int_rect.pll.y + sy * s);
    return l_resize_final(res, l_p);
}

// Same as mat__place_l_resize with separate growth, dx along x and dy along y. A size of 0 or
// less, or past MAXINT, returns P_ARG.
int mat__place_l_resize_xy(const mat_place_l_struc *l, int kind, int dx, int dy, mat_place_l_struc *l_p)
{
    GEN_ASSERT(L_PTR(l)&&L_PTR(l_p), P_ARG);
    int sx, sy;
    if (notch_dir(kind, &sx, &sy) != E_OK)
        return P_ARG;
    mat_place_l_struc res = *l;
    const mat_place_rect_struc &e = l->ext_rect;
    const long long w = e.w + 2LL * dx, h = e.h + 2LL * dy;
    if (w <= 0 || h <= 0 || w > MAXINT || h > MAXINT)
        return P_ARG;
    res.ext_rect = {{clamp_int((long long)e.pll.x - dx), clamp_int((long long)e.pll.y - dy)}, (int)w, (int)h};
    res.int_rect.pll.x = clamp_int(l->int_rect.pll.x + (long long)sx * dx);
    res.int_rect.pll.y = clamp_int(l->int_rect.pll.y + (long long)sy * dy);
    return l_resize_final(res, l_p);
}

// Picks the envelope the outline fills best by comparing the area ratios of box, circle and
// L-shape. The best wins only above 0.8, with ties going to box, then circle, then L, and the L
// must also pass IS_A_L; otherwise the box is used. An envelope of area 1 or less scores 0.
// Example: an outline of 9000 scores 0.9 in a 10000 box, and a 9500 circle scores higher and wins.
int mat__place_envelope(const mat_place_poly_struc *poly, mat_place_env_struc *env_p)
{
    GEN_ASSERT(L_PTR(poly), P_ARG);
    GEN_ASSERT(L_PTR(env_p), P_ARG);
    GEN_ASSERT(poly->num_p >=2, P_ARG);
    double area;
    mat_place_env_struc circle, rect, l;
    GEN_RAISE(mat__place_poly_area(poly, &area));
    GEN_RAISE(mat__place_poly_circle(poly, &circle));
    GEN_RAISE(mat__place_poly_box(poly, &rect));
    GEN_ASSERT(RECT_OK(&rect.s.rect), P_PRE);
    GEN_RAISE(mat__place_poly_l(poly, &l));
    const double env_area[3] = {(double)rect.s.rect.w * rect.s.rect.h,
                                3.141592653589793 * circle.s.circle.r * circle.s.circle.r,
                                mat__place_l_area(&l.s.l)};
    double ratio[3];
    for (int i = 0; i < 3; i++) {
        if (env_area[i] < 0.0)
            return P_ARG;
        ratio[i] = env_area[i] > 1.0 ? area / env_area[i] : 0.0;
    }
    const double best = std::max({ratio[0], ratio[1], ratio[2]});
    if (ratio[0] == best && best > 0.8)
        *env_p = rect;
    else if (ratio[1] == best && best > 0.8)
        *env_p = circle;
    else if (ratio[2] == best && best > 0.8 && IS_A_L(&l.s.l))
        *env_p = l;
    else
        *env_p = rect;
    return E_OK;
}

/* ==== Rectangles in laying and standing rows ==== */

/* One arrangement of laying copies of rect0 at the left and standing copies of
 * rect90 at the right; g is the extra room between the rows of either block. The
 * single-rectangle packer passes one rectangle twice, the pair packer two. */
static int rows_core(bool twin, const mat_place_rect_struc *rect0, const mat_place_rect_struc *rect90,
                     const mat_place_rect_struc *border, int g, int standing, int laying, mat_place_sr_struc **sr_p,
                     int *num_sr_p)
{
    const mat_place_rect_struc *rect = rect0; /* the one rectangle when not twin */
    const long long BW = border->w, BH = border->h;
    const long long RW0 = rect0->w, RH0 = rect0->h, RW90 = rect90->w, RH90 = rect90->h;
    const long long pitch_stand = RW90 + g, pitch_lay = RH0 + g;
    // Rows of each block fit as (BH + g)/pitch, the last row needing no g after it, and an
    // orientation wider than the border gets none. Example: border 100 by 50, rect 30 by 10, g 0.
    // Laying pitch 10 gives 5 rows and standing pitch 30 gives 1.
    int rows_standing = RH90 < BW && pitch_stand > 0 ? (int)std::max<long long>(0, (BH + g) / pitch_stand) : 0;
    int rows_laying = RW0 < BW && pitch_lay > 0 ? (int)std::max<long long>(0, (BH + g) / pitch_lay) : 0;
    if (rows_standing <= 0 && rows_laying <= 0)
        return E_OK;
    if (twin)
        GEN_ASSERT((((double)border->h-(double)rect90->w * rows_standing<MAXINT) &&((double)border->h-(double)rect0->h * rows_laying<MAXINT)), P_ARG);
    else
        GEN_ASSERT((((double)border->h-(double)rect->w * rows_standing<MAXINT) &&((double)border->h-(double)rect->h * rows_laying<MAXINT)), P_ARG);
    // Each block's spare height is shared by its rows + 1 gaps. In the example laying gives (50 −
    // 50)/6 = 0 and standing (50 − 30)/2 = 10.
    long long spacing_stand_y = (g + BH - pitch_stand * rows_standing) / (rows_standing + 1);
    long long spacing_lay_y = (g + BH - pitch_lay * rows_laying) / (rows_laying + 1);
    GEN_ASSERT(spacing_stand_y >= 0 && spacing_lay_y >= 0, P_ARG);

    long long best_boundary = 0, best = 0;
    // With only one orientation allowed, the boundary gives all the width to that side.
    if (standing && !laying) {
        best_boundary = 0;
        best = rows_standing * (BW / RH90);
    } else if (laying && !standing) {
        best_boundary = BW;
        best = rows_laying * (BW / RW0);
    } else {
        // Otherwise laying columns fill the width left of the boundary and standing ones the rest,
        // trying each multiple of the laying width; the first best count wins. In the example,
        // boundaries 0, 30, 60 and 90 give 10, 12, 14 and 16, so 3 laying columns of 5 and 1
        // standing column win.
        for (long long boundary = 0; boundary <= BW; boundary += RW0) {
            if (twin)
                GEN_ASSERT((((double)((int)(boundary/rect0->w))* rows_laying + (double)((int)((border->w-boundary)/rect90->h)) * rows_standing)<MAXINT), P_ARG);
            else
                GEN_ASSERT((((double)((int)(boundary/rect->w))* rows_laying + (double)((int)((border->w-boundary)/rect->h)) * rows_standing)<MAXINT), P_ARG);
            const long long count = rows_laying * (boundary / RW0) + rows_standing * ((BW - boundary) / RH90);
            if (count > best) {
                best = count;
                best_boundary = boundary;
            }
        }
    }
    if (best <= 0)
        return E_OK;
    long long boundary = best_boundary;
    // A block with no rows gives its width to the other.
    if (rows_standing == 0)
        boundary = BW;
    else if (rows_laying == 0)
        boundary = 0;
    const int n_stand = (int)((BW - boundary) / RH90), n_lay = (int)(boundary / RW0);
    if (n_stand <= 0 && n_lay <= 0)
        return E_OK;
    if (twin)
        GEN_ASSERT((double)rect0->w* n_lay<MAXINT && (double)rect90->h * n_stand<MAXINT, P_ARG);
    else
        GEN_ASSERT((double)rect->w* n_lay<MAXINT && (double)rect->h * n_stand<MAXINT, P_ARG);
    // Spare width is spread over the gaps of all columns: (100 − 10 − 90)/5 = 0 in the example.
    long long spacing_x = (BW - RH90 * n_stand - RW0 * n_lay) / (n_lay + n_stand + 1);
    GEN_ASSERT(spacing_x>=0, P_ARG);
    /* the rows of a block are g apart; the spare room is spread below, between
     * and above them, or left out when the result is centred afterwards */
    long long gap_stand_y = spacing_stand_y + g, gap_lay_y = spacing_lay_y + g;
    if (place_center) {
        spacing_stand_y = spacing_lay_y = g;
        gap_stand_y = gap_lay_y = g;
        spacing_x = 0;
    }
    // Laying copies: the start subtracts the rect's own corner so that each copy's corner lands at
    // the spacing from the frame's corner.
    const mat_place_sr_struc lay = {-1,
                                    clamp_int(spacing_x - rect0->pll.x),
                                    clamp_int(spacing_lay_y - rect0->pll.y),
                                    n_lay,
                                    rows_laying,
                                    clamp_int(spacing_x + RW0),
                                    clamp_int(gap_lay_y + RH0),
                                    0};
    // Standing copies are turned once, which carries the rect (px, py, w, h) to x from py and y
    // from −px − w. Subtracting py and adding px + w puts each copy's corner right of the boundary
    // and at the spacing above the bottom.
    mat_place_sr_struc stand = {-1,
                                clamp_int(boundary + (n_lay + 1) * spacing_x - rect90->pll.y),
                                clamp_int(spacing_stand_y + rect90->pll.x + RW90),
                                n_stand,
                                rows_standing,
                                clamp_int(spacing_x + RH90),
                                clamp_int(gap_stand_y + RW90),
                                1};
    mat_place_sr_struc out[2];
    int n = 0;
    // Both blocks are used when the laying block holds at least one column and the standing one
    // still fits after it. When centred, the lower block is lifted by half the height difference
    // so both share a middle.
    if (boundary >= RW0 && BW - RH90 >= boundary) {
        out[0] = lay;
        out[1] = stand;
        n = 2;
        if (place_center) {
            const long long h_lay = pitch_lay * rows_laying, h_stand = pitch_stand * rows_standing;
            if (h_lay < h_stand)
                out[0].y = clamp_int(out[0].y + (h_stand - h_lay) / 2);
            else
                out[1].y = clamp_int(out[1].y + (h_lay - h_stand) / 2);
        }
    } else if (boundary >= RW0) {
        out[0] = lay;
        n = 1;
    } else {
        // Only standing copies: they start at the spacing from the boundary.
        if (BW - RH90 <= 0)
            return E_OK;
        stand.x = clamp_int(boundary + spacing_x - rect90->pll.y);
        out[0] = stand;
        n = 1;
    }
    GEN_RAISE(sr_hand_out(out, n, sr_p, num_sr_p));
    return E_OK;
}

// One rectangle in laying and standing rows, with 2a extra room between rows.
int mat__place_rect_rows(const mat_place_rect_struc *rect, const mat_place_rect_struc *border, int a, int standing,
                         int laying, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(RECT_OK(rect), P_ARG);
    GEN_ASSERT(RECT_OK(border), P_ARG);
    GEN_RAISE(outs_clear(NULL, NULL, sr_p, num_sr_p));
    GEN_ASSERT(MIN( rect->w,rect->h)>EPS, P_PRE);
    GEN_ASSERT(rect->w > EPS && rect->h > EPS, P_ARG);
    GEN_ASSERT(border->w > EPS && border->h > EPS, P_ARG);
    GEN_RAISE(rows_core(false, rect, rect, border, 2 * a, standing, laying, sr_p, num_sr_p));
    return E_OK;
}

// Two rectangles, rect0 laying and rect90 standing, with no extra room between rows.
int mat__place_rect2_rows(const mat_place_rect_struc *rect0, const mat_place_rect_struc *rect90,
                          const mat_place_rect_struc *border, int standing, int laying, mat_place_sr_struc **sr_p,
                          int *num_sr_p)
{
    GEN_ASSERT(RECT_OK(rect0), P_ARG);
    GEN_ASSERT(RECT_OK(rect90), P_ARG);
    GEN_ASSERT(RECT_OK(border), P_ARG);
    GEN_RAISE(outs_clear(NULL, NULL, sr_p, num_sr_p));
    GEN_ASSERT(MIN( rect90->w,rect90->h)>EPS, P_PRE);
    GEN_ASSERT(MIN( rect0->w,rect0->h)>EPS, P_PRE);
    GEN_ASSERT(rect0->w > EPS && rect0->h > EPS, P_ARG);
    GEN_ASSERT(rect90->w > EPS && rect90->h > EPS, P_ARG);
    GEN_ASSERT(border->w > EPS && border->h > EPS, P_ARG);
    GEN_RAISE(rows_core(true, rect0, rect90, border, 0, standing, laying, sr_p, num_sr_p));
    return E_OK;
}

/* The zone-aware packers are not available: each reports and refuses. */
static int zones_refused(const char *text)
{
    gen__log_report("ERROR", "%s", gen__nls_nlst(text));
    return P_ZONES;
}

int mat__place_rect_zones(const mat_place_border_struc *)
{
    return zones_refused(GEN_NLS_KEY("Place rectangle into border currently not implemented "));
}

// Packs one rectangle in the border as given. When both orientations are allowed, it also packs
// the rect grown by a into the border turned across and grown by a, with −a of row room, and turns
// that result back. It keeps whichever result has more copies. A border with zones is refused
// before any packing.
int mat__place_rect(const mat_place_rect_struc *rect, const mat_place_border_struc *border, int a, int standing,
                    int laying, mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p,
                    int *num_sr_p)
{
    GEN_ASSERT(RECT_OK(rect), P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_RAISE(outs_clear(pack_p, num_pack_p, sr_p, num_sr_p));
    if (border->zones != NULL)
        GEN_RAISE(mat__place_rect_zones(border));
    mat_place_sr_struc *sr = NULL, *sr2 = NULL;
    int num_sr = 0, num_sr2 = 0, n = 0, n2 = 0;
    GEN_RAISE(mat__place_rect_rows(rect, &border->border, a, standing, laying, &sr, &num_sr));
    int st = E_OK;
    if (standing && laying) {
        mat_place_rect_struc rect2, border2;
        // The border with width and height swapped; the row packer reads only its sizes.
        const mat_place_rect_struc across = {border->border.pll, border->border.h, border->border.w};
        st = mat__place_rect_resize(rect, a, 0, &rect2);
        if (st == E_OK)
            st = mat__place_rect_resize(&across, a, 0, &border2);
        if (st == E_OK)
            st = mat__place_rect_rows(&rect2, &border2, -a, standing, laying, &sr2, &num_sr2);
        /* turned back into the border; the rows were placed from the corner of
         * the border grown by a, which the turn carries to (-a, +a) */
        for (int i = 0; i < num_sr2 && st == E_OK; i++) {
            st = mat__place_sr_rotate(&sr2[i], &sr2[i], 1);
            sr2[i].x = clamp_int((long long)sr2[i].x - a);
            sr2[i].y = clamp_int((long long)sr2[i].y + border->border.h + a);
        }
    }
    if (st == E_OK)
        st = count_instances(sr, num_sr, NULL, 0, &n);
    if (st == E_OK)
        st = count_instances(sr2, num_sr2, NULL, 0, &n2);
    if (st != E_OK) {
        GEN_TRACE();
        sr_release(&sr, &num_sr);
        sr_release(&sr2, &num_sr2);
        return st;
    }
    // On equal counts the unturned result is kept.
    if (n2 > n) {
        sr_release(&sr, &num_sr);
        *sr_p = sr2;
        *num_sr_p = num_sr2;
    } else {
        sr_release(&sr2, &num_sr2);
        *sr_p = sr;
        *num_sr_p = num_sr;
    }
    return E_OK;
}

/* ==== Circles in staggered rows ==== */

struct circle_rows_values {
    // diam and the half row step basic_row_step; rows_1 and cols_1 describe the first set of rows,
    // rows_2 and cols_2 the second, shifted set.
    long long diam, basic_row_step;
    long long rows_1, cols_1, rows_2, cols_2;
};

// Staggered rows of circles: the first set's rows are 2·basic_row_step apart, and the second set
// sits basic_row_step higher and r further right. The row step is √3/2 of the diameter plus 1,
// truncated. Example: r 10 in 100 by 60 gives diam 20 and step 18, with a first set of 2 rows of 5
// and a second set of 1 row of 4, 14 circles.
static circle_rows_values circle_values(long long w, long long h, long long r)
{
    circle_rows_values v;
    v.diam = 2 * r;
    v.basic_row_step = (long long)(std::sqrt(3.0) * 0.5 * (double)v.diam + 1.0);
    const long long step2 = 2 * v.basic_row_step;
    v.rows_1 = h >= v.diam && step2 > 0 ? std::max<long long>(0, (h - v.diam + 1) / step2 + 1) : 0;
    v.cols_1 = v.diam > 0 ? std::max<long long>(0, (w + 1) / v.diam) : 0;
    v.rows_2 = h - v.basic_row_step >= v.diam && step2 > 0
                   ? std::max<long long>(0, (h - v.basic_row_step - v.diam + 1) / step2 + 1)
                   : 0;
    v.cols_2 = v.diam > 0 ? std::max<long long>(0, (w - r + 1) / v.diam) : 0;
    return v;
}

// Circles the staggered rows fit in a w by h area; the count must stay below MAXINT.
int mat__place_circle_count(int w, int h, int r, int *count_p)
{
    GEN_ASSERT(L_PTR(count_p), P_ARG);
    const circle_rows_values v = circle_values(w, h, r);
    const long long diam = v.diam, basic_row_step = v.basic_row_step;
    const long long rows_1 = v.rows_1, cols_1 = v.cols_1, rows_2 = v.rows_2, cols_2 = v.cols_2;
    GEN_ASSERT(diam>EPS&&basic_row_step>EPS, P_ARG);
    GEN_ASSERT((double)rows_1*cols_1 + (double)rows_2*cols_2<MAXINT, P_ARG);
    *count_p = (int)(rows_1 * cols_1 + rows_2 * cols_2);
    return E_OK;
}

// Records for the staggered rows. The start subtracts the circle's centre so each copy's centre
// lands r plus the spacing from the corner. Spare width and height are spread over the gaps, or
// dropped when centred. In the 100 by 60 example the spacing is 0 in x and (60 − 36 − 20)/4 = 1 in
// y.
int mat__place_circle_sr(int w, int h, const mat_place_circle_struc *circle, mat_place_sr_struc **sr_p,
                         int *num_sr_p)
{
    GEN_ASSERT(L_PTR(circle) &&circle->r>EPS, P_ARG);
    GEN_ASSERT(L_PTR(sr_p), P_ARG);
    GEN_ASSERT(L_PTR(num_sr_p), P_ARG);
    GEN_ASSERT(w>EPS&&h>EPS, P_ARG);
    const circle_rows_values v = circle_values(w, h, circle->r);
    const long long diam = v.diam, basic_row_step = v.basic_row_step, r = circle->r;
    const long long rows_1 = v.rows_1, cols_1 = v.cols_1, rows_2 = v.rows_2, cols_2 = v.cols_2;
    GEN_ASSERT(diam>EPS &&basic_row_step>EPS &&w>EPS&&h>EPS, P_ARG);
    // A second record exists only when the second set has both rows and columns.
    const int n = rows_2 != 0 && cols_2 != 0 ? 2 : 1;
    long long spacing_x, spacing_y;
    // The set with more columns decides the spare width; the second set also gives up r to its
    // shift.
    if (cols_2 >= cols_1) {
        GEN_ASSERT((double)cols_2 * diam<(double)MAXINT, P_ARG);
        spacing_x = (w - cols_2 * diam - r) / (cols_2 + 1);
    } else {
        spacing_x = (w - cols_1 * diam) / (cols_1 + 1);
    }
    if (rows_2 >= rows_1) {
        GEN_ASSERT((double)(rows_2-1) * 2*basic_row_step<(double)MAXINT, P_ARG);
        spacing_y = (h - (2 * rows_2 - 1) * basic_row_step - diam) / (rows_1 + rows_2 + 1);
    } else {
        GEN_ASSERT((double)(rows_1-1) * 2*basic_row_step<(double)MAXINT, P_ARG);
        spacing_y = (h - 2 * (rows_1 - 1) * basic_row_step - diam) / (rows_1 + rows_2 + 1);
    }
    GEN_ASSERT(spacing_y>=0&&spacing_x>=0, P_ARG);
    if (place_center)
        spacing_x = spacing_y = 0;
    // The caller owns this array.
    mat_place_sr_struc *sr = (mat_place_sr_struc *)GEN_MALLOC(n * sizeof(mat_place_sr_struc));
    GEN_ASSERT(L_PTR(sr), P_ARG);
    sr[0] = {-1,
             clamp_int(r - circle->x + spacing_x),
             clamp_int(r - circle->y + spacing_y),
             (int)cols_1,
             (int)rows_1,
             clamp_int(diam + spacing_x),
             clamp_int(2 * basic_row_step + spacing_y),
             0};
    if (n == 2) {
        sr[1] = sr[0];
        sr[1].x = clamp_int(sr[0].x + r + spacing_x / 2);
        sr[1].y = clamp_int(sr[0].y + basic_row_step + spacing_y / 2);
        sr[1].nx = (int)cols_2;
        sr[1].ny = (int)rows_2;
    }
    *sr_p = sr;
    *num_sr_p = n;
    return E_OK;
}

// Packs the staggered rows along the width or across it, whichever fits more; on equal counts the
// turned layout wins. A border narrower or lower than the diameter gives no records.
int mat__place_circle_rows(const mat_place_circle_struc *circle, const mat_place_rect_struc *border,
                           mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(L_PTR(circle)&&circle->r>EPS, P_ARG);
    GEN_ASSERT(RECT_OK(border), P_ARG);
    GEN_RAISE(outs_clear(NULL, NULL, sr_p, num_sr_p));
    if (std::min(border->w, border->h) < 2LL * circle->r)
        return E_OK;
    int along, across;
    GEN_RAISE(mat__place_circle_count(border->w, border->h, circle->r, &along));
    GEN_RAISE(mat__place_circle_count(border->h, border->w, circle->r, &across));
    if (along > across) {
        GEN_RAISE(mat__place_circle_sr(border->w, border->h, circle, sr_p, num_sr_p));
        return E_OK;
    }
    GEN_RAISE(mat__place_circle_sr(border->h, border->w, circle, sr_p, num_sr_p));
    // Records packed in the swapped area are turned once, which moves them below y 0; lifting them
    // by the border's height brings them back inside.
    for (int i = 0; i < *num_sr_p; i++) {
        const int st = mat__place_sr_rotate(&(*sr_p)[i], &(*sr_p)[i], 1);
        if (st != E_OK) {
            GEN_TRACE();
            sr_release(sr_p, num_sr_p);
            return st;
        }
        (*sr_p)[i].y = clamp_int((long long)(*sr_p)[i].y + border->h);
    }
    return E_OK;
}

int mat__place_circle_zones(const mat_place_border_struc *)
{
    return zones_refused(GEN_NLS_KEY("Place circle into border currently not implemented "));
}

// Uses the staggered rows only when they fit strictly more circles than a square grid of
// diameter-sized cells. Otherwise it packs the circle's bounding square as rectangle rows in both
// orientations with no extra room.
int mat__place_circle(const mat_place_circle_struc *circle, const mat_place_border_struc *border,
                      mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(L_PTR(circle) &&circle->r>EPS, P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_RAISE(outs_clear(pack_p, num_pack_p, sr_p, num_sr_p));
    if (border->zones != NULL)
        GEN_RAISE(mat__place_circle_zones(border));
    // The square-grid count to beat: whole diameters across times whole diameters down.
    GEN_ASSERT((double)( (int)(border->border.w/(2*circle->r))) * (int)(border->border.h/(2*circle->r)) < (double)MAXINT, P_ARG);
    const int grid = (border->border.w / (2 * circle->r)) * (border->border.h / (2 * circle->r));
    mat_place_sr_struc *sr = NULL;
    int num_sr = 0, n = 0;
    GEN_RAISE(mat__place_circle_rows(circle, &border->border, &sr, &num_sr));
    const int st = count_instances(sr, num_sr, NULL, 0, &n);
    if (st != E_OK) {
        GEN_TRACE();
        sr_release(&sr, &num_sr);
        return st;
    }
    if (n > grid) {
        *sr_p = sr;
        *num_sr_p = num_sr;
        return E_OK;
    }
    sr_release(&sr, &num_sr);
    const mat_place_rect_struc box = {{circle->x - circle->r, circle->y - circle->r}, 2 * circle->r, 2 * circle->r};
    GEN_RAISE(mat__place_rect_rows(&box, &border->border, 0, 1, 1, sr_p, num_sr_p));
    return E_OK;
}

/* ==== L-shapes in interlocked pairs ==== */

int mat__place_l_pair(const mat_place_env_struc *l, int vertical, int a, mat_place_pack_struc **pack_p,
                      int *num_pack_p, mat_place_rect_struc *pack_rect, int *offset_y_p)
{
    GEN_ASSERT(L_PTR(l), P_ARG);
    GEN_ASSERT(L_PTR(pack_p), P_ARG);
    GEN_ASSERT(L_PTR(num_pack_p), P_ARG);
    GEN_ASSERT(L_PTR(pack_rect), P_ARG);
    GEN_ASSERT(L_PTR(offset_y_p), P_ARG);
    *pack_p = NULL;
    *num_pack_p = 0;
    *offset_y_p = 0;
    GEN_ASSERT(l->type <= L_MAX_TYPE && l->type >= L_MIN_TYPE, P_ARG);
    if (vertical)
        GEN_ASSERT(2.*(double)l->s.l.int_rect.w<(double)MAXINT, P_ARG);
    else
        GEN_ASSERT(2.*(double)l->s.l.int_rect.h<(double)MAXINT, P_ARG);
    const int kind = l->type;
    const long long W = l->s.l.ext_rect.w, H = l->s.l.ext_rect.h, X = l->s.l.ext_rect.pll.x,
                    Y = l->s.l.ext_rect.pll.y, nw = l->s.l.int_rect.w, nh = l->s.l.int_rect.h;
    // f = 2·notch width − outer width. With f ≥ 0 the offset is 2a − f, not below 0, otherwise it
    // is 2a; e.g. notch 60 of 100 with a 15 gives f 20 and offset 10.
    const long long f = 2 * nw - W;
    const long long offset_y = f >= 0 ? std::max<long long>(0, 2LL * a - f) : 2LL * a;

    long long rx = X, ry = Y, rw = W, rh = H;
    if (vertical) {
        rh = 2 * H - nh + 2LL * a;
        if (W - 2 * nw > 0)
            rw = W + (W - 2 * nw);
        ry = Y - a;
        if (kind == MAT_PLACE_ENV_L_LR || kind == MAT_PLACE_ENV_L_LL)
            ry += nh - H;
        if ((kind == MAT_PLACE_ENV_L_LL || kind == MAT_PLACE_ENV_L_UL) && W - 2 * nw > 0)
            rx -= W - 2 * nw;
    } else {
        rw = 2 * W - nw;
        if (H - 2 * nh > 0)
            rh = H + (H - 2 * nh);
        ry = Y - a;
        rh += 2LL * a;
        if (kind == MAT_PLACE_ENV_L_LL || kind == MAT_PLACE_ENV_L_UL)
            rx += nw - W;
        /* a notch at the bottom: the turned partner reaches below the box's foot */
        if ((kind == MAT_PLACE_ENV_L_LL || kind == MAT_PLACE_ENV_L_LR) && H - 2 * nh > 0)
            ry -= H - 2 * nh;
    }
    // Each side of the pair box is clamped into int.
    const mat_place_rect_struc r = {{clamp_int(rx), clamp_int(ry)}, clamp_int(rw), clamp_int(rh)};

    mat_place_sr_struc plain, turned;
    GEN_RAISE(mat__place_sr_make(&plain, 0, 0, 1, 1, r.w, r.h, 0));
    // The partner is the plain copy turned two quarter turns with the pair box kept in place.
    GEN_RAISE(mat__place_sr_turn_in_rect(&turned, &plain, 2, &r));
    // The order of the two records in the pack depends on the kind and the direction.
    const bool turned_first = vertical ? (kind == MAT_PLACE_ENV_L_LR || kind == MAT_PLACE_ENV_L_LL)
                                       : (kind == MAT_PLACE_ENV_L_LL || kind == MAT_PLACE_ENV_L_UL);

    const int num_pack = offset_y == 0 ? 1 : 2;
    mat_place_pack_struc *pack = (mat_place_pack_struc *)GEN_CALLOC(num_pack, sizeof(mat_place_pack_struc));
    GEN_ASSERT(L_PTR(pack), P_ARG);
    pack[0].sr = (mat_place_sr_struc *)GEN_MALLOC(2 * sizeof(mat_place_sr_struc));
    if (!GEN_CHECK(L_PTR(pack[0].sr))) {
        GEN_FREE(pack);
        return P_ARG;
    }
    pack[0].num_sr = 2;
    pack[0].sr[0] = turned_first ? turned : plain;
    pack[0].sr[1] = turned_first ? plain : turned;
    if (num_pack == 2) {
        pack[1].sr = (mat_place_sr_struc *)GEN_MALLOC(2 * sizeof(mat_place_sr_struc));
        if (!GEN_CHECK(L_PTR(pack[1].sr))) {
            // On failure the first pack's records and the pack array are freed before P_ARG is
            // returned.
            mat__place_pack_free(pack, num_pack);
            GEN_FREE(pack);
            return P_ARG;
        }
        pack[1].num_sr = 2;
        pack[1].sr[0] = pack[0].sr[0];
        // The second pack's partner is lifted by half the offset.
        const mat_point_struc up = {0, (int)(offset_y / 2)};
        mat__place_sr_move(&pack[1].sr[1], &pack[0].sr[1], &up);
    }
    *pack_p = pack;
    *num_pack_p = num_pack;
    *pack_rect = r;
    *offset_y_p = (int)offset_y;
    return E_OK;
}

/* Points the rows of pair boxes at their packs: with two packs the standing
 * rows (rotation 1 or 3) take the second. */
static void point_at_packs(mat_place_sr_struc *sr, int num_sr, int num_pack)
{
    for (int i = 0; i < num_sr; i++)
        sr[i].sr_num = num_pack == 2 && (sr[i].rotation % 2) != 0 ? 1 : 0;
}

int mat__place_l_zones(const mat_place_border_struc *)
{
    return zones_refused(GEN_NLS_KEY("Place l-shape into border currently not implemented "));
}

/* One candidate of the L-shape packers: its records, its packs and its count of L-shapes. */
struct l_candidate {
    mat_place_sr_struc *sr = NULL;
    int num_sr = 0;
    mat_place_pack_struc *pack = NULL;
    int num_pack = 0;
    mat_place_rect_struc rect = {};
    int offset_y = 0;
    int count = 0;
    void release()
    {
        sr_release(&sr, &num_sr);
        packs_release(&pack, &num_pack);
    }
};

/* The winner of singles and pairs: singles on equal counts, then vertical pairs. */
static l_candidate *l_choose(l_candidate &v, l_candidate &h, l_candidate &s, bool singles_forced)
{
    if (v.count <= 0 && h.count <= 0 && s.count <= 0)
        return NULL;
    // singles_forced makes the singles win whatever the counts; pairs win only with strictly more
    // L-shapes than the singles.
    if (s.count >= std::max(v.count, h.count) || singles_forced)
        return &s;
    if (v.count >= std::max(h.count, s.count))
        return &v;
    return &h;
}

// Releases every candidate but the winner and hands the winner's arrays over, after which the
// caller owns them. With no winner the outputs stay as cleared.
static void l_hand_back(l_candidate *best, l_candidate *all[3], mat_place_pack_struc **pack_p, int *num_pack_p,
                        mat_place_sr_struc **sr_p, int *num_sr_p)
{
    for (int i = 0; i < 3; i++)
        if (all[i] != best)
            all[i]->release();
    if (best == NULL)
        return;
    *sr_p = best->sr;
    *num_sr_p = best->num_sr;
    *pack_p = best->pack;
    *num_pack_p = best->num_pack;
}

// Free-orientation packing of an L-shape. Vertical pair boxes are packed in rows when standing is
// allowed and horizontal ones when laying is, two L-shapes per box. Single outer boxes are packed
// with spacing a. l_choose picks the winner, forcing singles when a is not 0. A border that cannot
// hold one outer box in either orientation gives an empty result.
int mat__place_l(const mat_place_env_struc *l, const mat_place_border_struc *border, int a, int standing, int laying,
                 mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(L_PTR(l), P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_RAISE(outs_clear(pack_p, num_pack_p, sr_p, num_sr_p));
    l_candidate v, h, s;
    l_candidate *all[3] = {&v, &h, &s};
    int st = mat__place_l_pair(l, 1, a, &v.pack, &v.num_pack, &v.rect, &v.offset_y);
    if (st == E_OK)
        st = mat__place_l_pair(l, 0, a, &h.pack, &h.num_pack, &h.rect, &h.offset_y);
    if (st == E_OK && !GEN_CHECK(IS_A_L( &l->s.l )))
        st = P_ARG;
    if (st == E_OK && border->zones != NULL)
        st = mat__place_l_zones(border);
    const mat_place_rect_struc &b = border->border, &ext = l->s.l.ext_rect;
    if (st == E_OK) {
        // Whole outer boxes across times down, laying or turned; e.g. border 300 by 200 and box
        // 100 by 80 with a 0 give 3·2 = 6.
        const float laying_bound = (float)(b.w / ext.w) * (float)(b.h / std::max(1, ext.h + 2 * a));
        const float standing_bound = (float)(b.h / std::max(1, ext.w + 2 * a)) * (float)(b.w / ext.h);
        if (std::max(laying_bound, standing_bound) < 1.0f) {
            v.release();
            h.release();
            return E_OK;
        }
    }
    l_candidate *pairs[2] = {&v, &h};
    const int allowed[2] = {standing, laying};
    for (int k = 0; k < 2 && st == E_OK; k++) {
        l_candidate &c = *pairs[k];
        if (c.num_pack <= 0 || !allowed[k])
            continue;
        // offset_y is passed as a, so pair rows get 2·offset_y of extra room between them.
        st = mat__place_rect_rows(&c.rect, &b, c.offset_y, standing, laying, &c.sr, &c.num_sr);
        if (st == E_OK) {
            st = count_instances(c.sr, c.num_sr, NULL, 0, &c.count);
            c.count *= 2;
            // With two packs, standing rows point at the second pack, whose partner sits
            // offset_y/2 higher.
            point_at_packs(c.sr, c.num_sr, c.num_pack);
        }
    }
    if (st == E_OK)
        st = mat__place_rect_rows(&ext, &b, a, standing, laying, &s.sr, &s.num_sr);
    if (st == E_OK)
        st = count_instances(s.sr, s.num_sr, NULL, 0, &s.count);
    if (st != E_OK) {
        GEN_TRACE();
        for (l_candidate *c : all)
            c->release();
        return st;
    }
    l_hand_back(l_choose(v, h, s, a != 0), all, pack_p, num_pack_p, sr_p, num_sr_p);
    return E_OK;
}

// Pair packs for unequal spacings. The L grown by (hx, hy) yields the laying pair box and the L
// grown by (hy, hx) the standing one. Each is built with a 0, so each gives exactly one pack. The
// second pack is moved into the first's array, giving packs 0 and 1.
int mat__place_l_pair_packs(const mat_place_env_struc *l, int vertical, int hx, int hy,
                            mat_place_pack_struc **pack_p, int *n_pack_p, mat_place_rect_struc *pack_rect_0,
                            mat_place_rect_struc *pack_rect_90)
{
    GEN_ASSERT(L_PTR(pack_p), P_ARG);
    *pack_p = NULL;
    GEN_ASSERT(L_PTR(l), P_ARG);
    GEN_ASSERT(L_PTR(pack_rect_0), P_ARG);
    GEN_ASSERT(L_PTR(pack_rect_90), P_ARG);
    GEN_ASSERT(L_PTR(n_pack_p), P_ARG);
    *n_pack_p = 0;
    GEN_ASSERT(l->type <= L_MAX_TYPE && l->type >= L_MIN_TYPE, P_ARG);
    mat_place_env_struc l0 = *l, l90 = *l;
    l_candidate c0, c90;
    GEN_RAISE(mat__place_l_resize_xy(&l->s.l, l->type, hx, hy, &l0.s.l));
    GEN_RAISE(mat__place_l_pair(&l0, vertical, 0, &c0.pack, &c0.num_pack, &c0.rect, &c0.offset_y));
    const int n_pack_0 = c0.num_pack;
    int st = GEN_CHECK(n_pack_0 <= 1 && n_pack_0 >=0) ? E_OK : P_ARG;
    if (st == E_OK)
        st = mat__place_l_resize_xy(&l->s.l, l->type, hy, hx, &l90.s.l);
    if (st == E_OK)
        st = mat__place_l_pair(&l90, vertical, 0, &c90.pack, &c90.num_pack, &c90.rect, &c90.offset_y);
    const int n_pack_90 = c90.num_pack;
    if (st == E_OK && !GEN_CHECK(n_pack_90 <= 1 && n_pack_90 >=0))
        st = P_ARG;
    if (st == E_OK && n_pack_90 > 0) {
        // Room for at least one more pack: with one pack already there, 1 + 2 = 3 slots.
        const int grow = n_pack_0 + std::max(1, std::min(2 * n_pack_0, 1000000));
        void *_new_buf = GEN_REALLOC(c0.pack, grow * sizeof(mat_place_pack_struc));
        if (!GEN_CHECK(L_PTR(_new_buf))) {
            st = P_ARG;
        } else {
            c0.pack = (mat_place_pack_struc *)_new_buf;
            c0.pack[c0.num_pack++] = c90.pack[0];
            // The moved pack's records now belong to c0; clearing the entry keeps c90's release
            // from freeing them.
            c90.pack[0] = {NULL, 0};
        }
    }
    if (st != E_OK) {
        GEN_TRACE();
        c0.release();
        c90.release();
        return st;
    }
    c90.release();
    *pack_p = c0.pack;
    *n_pack_p = c0.num_pack;
    *pack_rect_0 = c0.rect;
    *pack_rect_90 = c90.rect;
    return E_OK;
}

// Packs the laying and standing pair boxes, points laying rows at pack 0 and standing rows at pack
// 1, and counts two L-shapes per box.
int mat__place_pair_rows(const mat_place_rect_struc *pack_rect_0, const mat_place_rect_struc *pack_rect_90,
                         const mat_place_rect_struc *border, int standing, int laying, mat_place_sr_struc **sr_p,
                         int *num_sr_p, int *count_p)
{
    GEN_ASSERT(L_PTR(count_p), P_ARG);
    *count_p = 0;
    GEN_RAISE(mat__place_rect2_rows(pack_rect_0, pack_rect_90, border, standing, laying, sr_p, num_sr_p));
    int n = 0;
    const int st = count_instances(*sr_p, *num_sr_p, NULL, 0, &n);
    if (st != E_OK) {
        GEN_TRACE();
        sr_release(sr_p, num_sr_p);
        return st;
    }
    point_at_packs(*sr_p, *num_sr_p, 2);
    *count_p = 2 * n;
    return E_OK;
}

// L-shape packing when x and y spacings differ. Pairs grown by (hx, hy) and (hy, hx) are packed in
// the adjusted border bp. Singles grown by hx are packed in the plain border. l_choose picks the
// winner without forcing singles. A border with zones fails with P_ARG.
int mat__place_l_pairs(const mat_place_env_struc *l, const mat_place_border_struc *border, int hx, int hy,
                       int standing, int laying, mat_place_pack_struc **pack_p, int *num_pack_p,
                       mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(L_PTR(l), P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_RAISE(outs_clear(pack_p, num_pack_p, sr_p, num_sr_p));
    l_candidate v, h, s;
    l_candidate *all[3] = {&v, &h, &s};
    mat_place_rect_struc rect_90[2];
    int st = mat__place_l_pair_packs(l, 1, hx, hy, &v.pack, &v.num_pack, &v.rect, &rect_90[0]);
    if (st == E_OK)
        st = mat__place_l_pair_packs(l, 0, hx, hy, &h.pack, &h.num_pack, &h.rect, &rect_90[1]);
    if (st == E_OK && !GEN_CHECK(IS_A_L( &l->s.l )))
        st = P_ARG;
    if (st == E_OK && !GEN_CHECK(border->zones == NULL))
        st = P_ARG;
    /* The grown L-shapes and pair boxes are packed into the border less the
     * room that keeps the shapes at hx from its sides along x, and the extra
     * y spacing hy - hx along y: the shapes keep the same distance from the
     * border as the other envelopes. */
    const mat_place_rect_struc &b = border->border;
    const mat_place_rect_struc bp = {{b.pll.x, clamp_int((long long)b.pll.y - (hy - hx))}, b.w,
                                     clamp_int((long long)b.h + 2LL * (hy - hx))};
    mat_place_l_struc lp = {};
    if (st == E_OK)
        st = mat__place_l_resize_xy(&l->s.l, l->type, hx, hy, &lp);
    bool fits = false;
    // A border no taller than EPS, or one that cannot hold one grown outer box in either
    // orientation, gives an empty result.
    if (st == E_OK && bp.h > EPS) {
        const double laying_bound = (double)(bp.w / lp.ext_rect.w) * (double)(bp.h / lp.ext_rect.h);
        const double standing_bound = (double)(bp.w / lp.ext_rect.h) * (double)(bp.h / lp.ext_rect.w);
        fits = std::max(laying_bound, standing_bound) >= 1.0;
    }
    if (st == E_OK && !fits) {
        for (l_candidate *c : all)
            c->release();
        return E_OK;
    }
    if (st == E_OK && v.num_pack > 0 && standing)
        st = mat__place_pair_rows(&v.rect, &rect_90[0], &bp, standing, laying, &v.sr, &v.num_sr, &v.count);
    if (st == E_OK && h.num_pack > 0 && laying)
        st = mat__place_pair_rows(&h.rect, &rect_90[1], &bp, standing, laying, &h.sr, &h.num_sr, &h.count);
    if (st == E_OK) {
        mat_place_l_struc ls;
        // Singles are the L grown by hx on every side, with 2(hy − hx) of extra room between rows.
        st = mat__place_l_resize(&l->s.l, l->type, hx, 0, &ls);
        if (st == E_OK)
            st = mat__place_rect_rows(&ls.ext_rect, &b, hy - hx, standing, laying, &s.sr, &s.num_sr);
        if (st == E_OK)
            st = count_instances(s.sr, s.num_sr, NULL, 0, &s.count);
    }
    if (st != E_OK) {
        GEN_TRACE();
        for (l_candidate *c : all)
            c->release();
        return st;
    }
    /* the pair rows were placed from the corner of the widened border */
    const mat_point_struc shift = {0, bp.pll.y - b.pll.y};
    for (l_candidate *c : {&v, &h})
        for (int i = 0; i < c->num_sr; i++)
            mat__place_sr_move(&c->sr[i], &c->sr[i], &shift);
    l_hand_back(l_choose(v, h, s, false), all, pack_p, num_pack_p, sr_p, num_sr_p);
    return E_OK;
}

/* ==== Fixed angle: rows and columns along the border's faces ==== */

/* Quarter turns of the copies on the bottom face for a fixed angle. */
static int bottom_rotation(int angle)
{
    // E.g. angle 0 gives 1, angle 1 gives 0, and angle −1 maps to index 3 and gives 2.
    static const int rot[4] = {1, 0, 3, 2};
    return rot[((angle % 4) + 4) % 4];
}

// For angles 1 and 3 the rect's width lies along the face and its height across it; otherwise the
// other way round.
static void face_sizes(const mat_place_rect_struc *rect, int angle, int *face_len, int *side_len)
{
    const bool upright = angle == 1 || angle == 3;
    *face_len = upright ? rect->w : rect->h;
    *side_len = upright ? rect->h : rect->w;
}

// Lays n copies along a face of the given length, turned in place by rotation, with equal spacing
// before, between and after them. Length 100, face_len 30 and n 3 give spacing 10/4 = 2 and copies
// at 2, 34, 66. When centred the spacing is 0.
int mat__place_face_row(int length, const mat_place_rect_struc *rect, int face_len, int n, int rotation,
                        const mat_place_sr_struc *templ, mat_place_sr_struc *out)
{
    GEN_CHECK(n>=0);
    GEN_CHECK(RECT_OK(rect));
    GEN_CHECK(rotation>=ANGLE_MIN &&rotation<=ANGLE_MAX);
    GEN_ASSERT(L_PTR(templ) && L_PTR(out), P_ARG);
    long long spacing = ((long long)length - (long long)face_len * n) / (n + 1);
    GEN_ASSERT(spacing>=0, P_ARG);
    if (place_center)
        spacing = 0;
    mat_place_sr_struc row;
    GEN_RAISE(mat__place_sr_turn_in_rect(&row, templ, rotation, rect));
    row.nx = n;
    row.dx = clamp_int(row.dx + spacing);
    row.x = clamp_int(row.x + spacing);
    *out = row;
    return E_OK;
}

// Stacks n copies up a side of the given length, t apart, with the spare room shared by n + 1 gaps
// and half a gap before the first. Length 100, face_len 30, t 4 and n 3 give spacing (104 − 102)/4
// = 0, so copies 34 apart from 0.
int mat__place_side_column(int length, const mat_place_rect_struc *rect, int face_len, int t, int n, int rotation,
                           const mat_place_sr_struc *templ, mat_place_sr_struc *out)
{
    using std::abs;
    GEN_ASSERT(L_PTR(templ) && L_PTR(out), P_ARG);
    GEN_ASSERT(abs((long long)n*face_len)<MAXINT, P_ARG);
    long long spacing = ((long long)length + t - (long long)n * ((long long)face_len + t)) / (n + 1);
    GEN_ASSERT(spacing>=0, P_ARG);
    /* the copies are t apart; the spare room is spread around them unless centred */
    long long gap = spacing + t;
    if (place_center)
        spacing = gap = t;
    mat_place_sr_struc col;
    GEN_RAISE(mat__place_sr_turn_in_rect(&col, templ, rotation, rect));
    col.ny = n;
    col.dy = clamp_int(col.dy + gap);
    col.y = clamp_int(col.y + spacing / 2);
    *out = col;
    return E_OK;
}

// Packs a rect in rows along the bottom face, plus a turned row along the top when two fit, or in
// columns along the left side, plus a turned column at the right when two fit. Rows win when they
// are allowed and columns are not allowed or hold fewer; columns win otherwise. Both flags off
// fail with P_ARG.
int mat__place_rect_face(const mat_place_rect_struc *rect, const mat_place_rect_struc *border, int angle, int a,
                         int rows_allowed, int columns_allowed, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(RECT_OK(rect), P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_RAISE(outs_clear(NULL, NULL, sr_p, num_sr_p));
    GEN_ASSERT(angle>=ANGLE_MIN&&angle<=ANGLE_MAX, P_ARG);
    int face_len, side_len;
    face_sizes(rect, angle, &face_len, &side_len);
    GEN_ASSERT(((face_len > EPS)&&(side_len > EPS)), P_PRE);
    const long long BW = border->w, BH = border->h;
    /* two rows only when both fit: a smaller y spacing never lets them overlap */
    long long n_face = BW / face_len;
    // A row needs side_len plus 2a of height; a second row needs twice side_len plus 4a.
    if (BH - 2LL * a < side_len)
        n_face = 0;
    else if (BH - 4LL * std::max(a, 0) >= 2LL * side_len)
        n_face *= 2;
    long long n_side = 0;
    if (BW >= side_len && 2LL * a + face_len > 0) {
        // Columns fit (BH + 2a)/(2a + face_len) copies, the last without room after it, and double
        // when the width holds two columns.
        n_side = std::max<long long>(0, (BH + 2LL * a) / (2LL * a + face_len));
        if (BW >= 2LL * side_len)
            n_side *= 2;
    }
    if (n_face <= 0 && n_side <= 0)
        return E_OK;
    mat_place_sr_struc templ;
    GEN_RAISE(mat__place_sr_make(&templ, -rect->pll.x, -rect->pll.y, 1, 1, rect->w, rect->h, 0));
    bool rows = false;
    if (rows_allowed && (!columns_allowed || n_side < n_face))
        rows = true;
    else if (columns_allowed && (!rows_allowed || n_side >= n_face))
        rows = false;
    else
        GEN_ASSERT(IMPOSSIBLE_CASE == 0, P_ARG);
    // Columns use the rotation one quarter turn past that of the bottom row.
    const int bottom = bottom_rotation(angle), left = (bottom + 1) % 4;
    mat_place_sr_struc out[2];
    int n = 0;
    if (rows) {
        if (n_face <= 0 || BH < side_len)
            return E_OK;
        if (BH < 2LL * side_len) {
            GEN_RAISE(mat__place_face_row((int)BW, rect, face_len, (int)n_face, bottom, &templ, &out[0]));
            n = 1;
        } else {
            GEN_RAISE(mat__place_face_row((int)BW, rect, face_len, (int)(n_face / 2), bottom, &templ, &out[0]));
            // The second row is the first turned two quarter turns in place and lifted to touch
            // the top face.
            GEN_RAISE(mat__place_sr_turn_in_rect(&out[1], &out[0], 2, rect));
            out[1].y = clamp_int(out[1].y + BH - side_len);
            n = 2;
        }
    } else {
        if (n_side <= 0 || BW < side_len)
            return E_OK;
        if (BW < 2LL * side_len) {
            GEN_RAISE(mat__place_side_column((int)BH, rect, face_len, 2 * a, (int)n_side, left, &templ, &out[0]));
            n = 1;
        } else {
            GEN_RAISE(
                mat__place_side_column((int)BH, rect, face_len, 2 * a, (int)(n_side / 2), left, &templ, &out[0]));
            GEN_RAISE(mat__place_sr_turn_in_rect(&out[1], &out[0], 2, rect));
            out[1].x = clamp_int(out[1].x + BW - side_len);
            n = 2;
        }
    }
    GEN_RAISE(sr_hand_out(out, n, sr_p, num_sr_p));
    return E_OK;
}

// Fixed-angle rect packing in a frame of the border's size at the origin; laying allows rows and
// standing allows columns. A border with zones is refused.
int mat__place_rect_angle(const mat_place_rect_struc *rect, const mat_place_border_struc *border, int angle, int a,
                          int laying, int standing, mat_place_pack_struc **pack_p, int *num_pack_p,
                          mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(RECT_OK(rect), P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_RAISE(outs_clear(pack_p, num_pack_p, sr_p, num_sr_p));
    GEN_ASSERT(angle>=ANGLE_MIN&&angle<=ANGLE_MAX, P_ARG);
    if (border->zones != NULL)
        return zones_refused(GEN_NLS_KEY("Place rect touching border currently not implemented "));
    const mat_place_rect_struc frame = {{0, 0}, border->border.w, border->border.h};
    GEN_RAISE(mat__place_rect_face(rect, &frame, angle, a, laying, standing, sr_p, num_sr_p));
    return E_OK;
}

// Two rows of pair boxes: one along the bottom, and the same row turned two quarter turns and
// lifted by up. Up is the spare height, except when the border holds less than two box heights and
// face_len matches neither outer side; up is then 2·notch − side_len, kept within 0 and the spare
// height. When centred, up is 0.
int mat__place_l_face_rows(const mat_place_env_struc *l, const mat_place_rect_struc *pack_rect,
                           const mat_place_rect_struc *border, int angle, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    const mat_place_rect_struc *rect = pack_rect;
    GEN_ASSERT(L_PTR(l), P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_ASSERT(RECT_OK(rect), P_ARG);
    GEN_RAISE(outs_clear(NULL, NULL, sr_p, num_sr_p));
    GEN_ASSERT(angle>=ANGLE_MIN&&angle<=ANGLE_MAX, P_ARG);
    int face_len, side_len;
    face_sizes(rect, angle, &face_len, &side_len);
    const long long BW = border->w, BH = border->h;
    if (BH < side_len)
        return E_OK;
    long long up = BH - side_len;
    if (BH < 2LL * side_len) {
        const mat_place_rect_struc &ext = l->s.l.ext_rect, &notch = l->s.l.int_rect;
        if (face_len != ext.w && face_len != ext.h) {
            if (side_len == ext.w)
                up = std::min<long long>(BH - side_len, std::max<long long>(0, 2LL * notch.w - side_len));
            else if (side_len == ext.h)
                up = std::min<long long>(BH - side_len, std::max<long long>(0, 2LL * notch.h - side_len));
        }
    }
    if (place_center)
        up = 0;
    GEN_ASSERT(((face_len > EPS)&&(side_len > EPS)), P_PRE);
    const long long n = BW / face_len;
    if (n <= 0)
        return E_OK;
    mat_place_sr_struc templ, out[2];
    GEN_RAISE(mat__place_sr_make(&templ, -rect->pll.x, -rect->pll.y, 1, 1, rect->w, rect->h, 0));
    GEN_RAISE(mat__place_face_row((int)BW, rect, face_len, (int)n, bottom_rotation(angle), &templ, &out[0]));
    GEN_RAISE(mat__place_sr_turn_in_rect(&out[1], &out[0], 2, rect));
    out[1].y = clamp_int(out[1].y + up);
    GEN_RAISE(sr_hand_out(out, 2, sr_p, num_sr_p));
    return E_OK;
}

// Rows of pair boxes and the number of boxes their plain records hold.
int mat__place_l_face(const mat_place_env_struc *l, const mat_place_rect_struc *pack_rect,
                      const mat_place_rect_struc *border, int angle, mat_place_sr_struc **sr_p, int *num_sr_p,
                      int *count_p)
{
    GEN_ASSERT(L_PTR(count_p), P_ARG);
    *count_p = 0;
    GEN_RAISE(mat__place_l_face_rows(l, pack_rect, border, angle, sr_p, num_sr_p));
    const int st = count_instances(*sr_p, *num_sr_p, NULL, 0, count_p);
    if (st != E_OK) {
        GEN_TRACE();
        sr_release(sr_p, num_sr_p);
        return st;
    }
    return E_OK;
}

// Fixed-angle packing of an L-shape. It tries up to four pair candidates, vertical or horizontal
// pair boxes in the border as given or across it, and one candidate of single outer boxes. The
// first with the largest count wins and the rest are freed. Certain combinations of kind and angle
// skip the vertical or the horizontal pair.
int mat__place_l_angle(const mat_place_env_struc *l, const mat_place_border_struc *border, int angle, int a,
                       int laying, int standing, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(L_PTR(l), P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_RAISE(outs_clear(NULL, NULL, sr_p, num_sr_p));
    GEN_ASSERT(angle>=ANGLE_MIN&&angle<=ANGLE_MAX, P_ARG);
    const int kind = l->type, BW = border->border.w, BH = border->border.h;
    const mat_place_rect_struc b1 = {{0, 0}, BW, BH}, b2 = {{0, 0}, BH, BW};
    const bool no_vertical = (kind == 320 && angle == 1) || (kind == 310 && angle == 1) ||
                             (kind == 300 && angle == 3) || (kind == 400 && angle == 3);
    const bool no_horizontal = (kind == 300 && angle == 0) || (kind == 310 && angle == 0) ||
                               (kind == 320 && angle == 2) || (kind == 400 && angle == 2);
    /* the vertical and the horizontal pair: the rows place single L-shapes,
     * so only the pair boxes are kept */
    mat_place_rect_struc pair_rect[2];
    bool have_pair[2] = {false, false};
    for (int k = 0; k < 2; k++) {
        if (k == 0 ? no_vertical : no_horizontal)
            continue;
        /* a pair box narrowed by a smaller y spacing would let the pair reach
         * past the border's faces: the pairs then keep the x spacing */
        l_candidate pair;
        const int st = mat__place_l_pair(l, k == 0, std::max(a, 0), &pair.pack, &pair.num_pack, &pair_rect[k],
                                         &pair.offset_y);
        pair.release();
        if (st != E_OK) {
            GEN_TRACE();
            return st;
        }
        have_pair[k] = true;
    }
    if (border->zones != NULL)
        return zones_refused(GEN_NLS_KEY("Place l touching border currently not implemented "));
    l_candidate cand[5];
    int best = -1, best_count = 0, st = E_OK;
    for (int c = 0; c < 4 && st == E_OK; c++) {
        // Odd candidates are packed in the swapped border, then turned back once and lifted by BH.
        const bool across = c % 2 == 1;
        if (!have_pair[c / 2] || !(across ? standing : laying))
            continue;
        st = mat__place_l_face(l, &pair_rect[c / 2], across ? &b2 : &b1, angle, &cand[c].sr, &cand[c].num_sr, &cand[c].count);
        for (int i = 0; i < cand[c].num_sr && st == E_OK && across; i++) {
            st = mat__place_sr_rotate(&cand[c].sr[i], &cand[c].sr[i], 1);
            cand[c].sr[i].y = clamp_int((long long)cand[c].sr[i].y + BH);
        }
        // Only a strictly greater count wins, so the earlier candidate keeps a tie.
        if (st == E_OK && cand[c].count > best_count) {
            best = c;
            best_count = cand[c].count;
        }
    }
    if (st == E_OK)
        st = mat__place_rect_face(&l->s.l.ext_rect, &b1, angle, a, laying, standing, &cand[4].sr, &cand[4].num_sr);
    if (st == E_OK)
        st = count_instances(cand[4].sr, cand[4].num_sr, NULL, 0, &cand[4].count);
    if (st == E_OK && cand[4].count > best_count) {
        best = 4;
        best_count = cand[4].count;
    }
    // Every candidate but the winner is released; after a failure all are.
    for (int c = 0; c < 5; c++)
        if (c != best || st != E_OK)
            cand[c].release();
    if (st != E_OK) {
        GEN_TRACE();
        return st;
    }
    if (best < 0 || best_count <= 0)
        return E_OK;
    *sr_p = cand[best].sr;
    *num_sr_p = cand[best].num_sr;
    return E_OK;
}

/* The outline's envelope as chosen (into plain) and grown by hx: a box, a
 * circle (grown by circle_d, or replaced by the outline's box when
 * circle_by_box is set) or an L-shape (replaced by the outline's box when the
 * grown shape is no L-shape). */
static int grown_envelope(const mat_place_poly_struc *poly, int hx, int circle_d, bool circle_by_box,
                          mat_place_env_struc *plain, mat_place_env_struc *grown)
{
    mat_place_env_struc env;
    GEN_RAISE(mat__place_envelope(poly, &env));
    *plain = env;
    *grown = env;
    int st = E_OK;
    bool by_box = false;
    if (env.type == MAT_PLACE_ENV_RECT) {
        st = mat__place_rect_resize(&env.s.rect, hx, 0, &grown->s.rect);
    } else if (env.type == MAT_PLACE_ENV_CIRCLE) {
        st = mat__place_circle_resize(&env.s.circle, circle_d, 0, &grown->s.circle);
        by_box = circle_by_box;
    } else if (env.type >= L_MIN_TYPE && env.type <= L_MAX_TYPE) {
        st = mat__place_l_resize(&env.s.l, env.type, hx, 0, &grown->s.l);
        by_box = st == E_OK && !IS_A_L(&grown->s.l);
    } else {
        GEN_CHECK(1==0);
        st = P_ARG;
    }
    if (st == E_OK && by_box) {
        mat_place_env_struc box;
        st = mat__place_poly_box(poly, &box);
        if (st == E_OK)
            st = mat__place_rect_resize(&box.s.rect, hx, 0, &grown->s.rect);
        grown->type = MAT_PLACE_ENV_RECT;
    }
    mat__place_env_free(&env);
    if (st != E_OK) {
        GEN_TRACE();
        return st;
    }
    return E_OK;
}

// Fixed-angle placement: hx grows the envelope and a = hy − hx is the extra row spacing. With
// neither orientation allowed both are, e.g. allow_0 1 and allow_90 0 give laying 1, standing 0. A
// box goes to the rect packer and an L-shape to the L packer.
int mat__place_fixed_angle(const mat_place_poly_struc *poly, const mat_place_border_struc *const_border, int angle,
                           const mat_place_cont_struc *cont, mat_place_pack_struc **pack_p, int *num_pack_p,
                           mat_place_sr_struc **sr_p, int *num_sr_p)
{
    const mat_place_border_struc *lim = const_border;
    GEN_ASSERT(L_PTR(poly), P_ARG);
    GEN_ASSERT(poly->num_p >=2, P_ARG);
    GEN_ASSERT(L_PTR(lim), P_ARG);
    GEN_ASSERT(L_PTR(cont), P_ARG);
    GEN_RAISE(outs_clear(pack_p, num_pack_p, sr_p, num_sr_p));
    GEN_ASSERT(angle>=ANGLE_MIN&&angle<=ANGLE_MAX, P_ARG);
    const int hx = cont->poly_dist_x, hy = cont->poly_dist_y, a = hy - hx;
    const int laying = cont->allow_0 || !cont->allow_90, standing = cont->allow_90 || !cont->allow_0;
    /* a circle goes by the outline's box here */
    mat_place_env_struc plain, grown;
    GEN_RAISE(grown_envelope(poly, hx, std::max(hx, hy), true, &plain, &grown));
    if (grown.type == MAT_PLACE_ENV_RECT)
        GEN_RAISE(mat__place_rect_angle(&grown.s.rect, lim, angle, a, laying, standing, pack_p, num_pack_p, sr_p,
                                        num_sr_p));
    else
        GEN_RAISE(mat__place_l_angle(&grown, lim, angle, a, laying, standing, sr_p, num_sr_p));
    return E_OK;
}

/* ==== Free orientation ==== */

int mat__place_free_angle(const mat_place_poly_struc *poly, const mat_place_border_struc *const_border,
                          const mat_place_border_struc *border, const mat_place_cont_struc *cont,
                          mat_place_pack_struc **pack_p, int *num_pack_p, mat_place_sr_struc **sr_p, int *num_sr_p)
{
    GEN_ASSERT(L_PTR(poly), P_ARG);
    GEN_ASSERT(poly->num_p >=2, P_ARG);
    GEN_ASSERT(L_PTR(const_border) && L_PTR(border), P_ARG);
    GEN_ASSERT(L_PTR(cont), P_ARG);
    GEN_RAISE(outs_clear(pack_p, num_pack_p, sr_p, num_sr_p));
    const int hx = cont->poly_dist_x, hy = cont->poly_dist_y, a = hy - hx;
    const int laying = cont->allow_0 || !cont->allow_90, standing = cont->allow_90 || !cont->allow_0;
    mat_place_env_struc plain, grown;
    GEN_RAISE(grown_envelope(poly, hx, hx, false, &plain, &grown));
    if (grown.type == MAT_PLACE_ENV_RECT) {
        GEN_RAISE(mat__place_rect(&grown.s.rect, const_border, a, standing, laying, pack_p, num_pack_p, sr_p,
                                  num_sr_p));
    } else if (grown.type == MAT_PLACE_ENV_CIRCLE) {
        GEN_RAISE(mat__place_circle(&grown.s.circle, const_border, pack_p, num_pack_p, sr_p, num_sr_p));
    } else if (a == 0) {
        GEN_RAISE(mat__place_l(&grown, const_border, 0, standing, laying, pack_p, num_pack_p, sr_p, num_sr_p));
    } else {
        /* the pairs of unequal spacings grow the L-shape themselves */
        GEN_RAISE(mat__place_l_pairs(&plain, const_border, hx, hy, standing, laying, pack_p, num_pack_p, sr_p,
                                     num_sr_p));
    }
    return E_OK;
}

/* ==== Entry ==== */

static void trans_release(mat_trans_struc **tr_p, int *ntr_p);

/* Hands the limits box of every placed copy, in record order, to visit
 * until it answers false. Returns 0 or the status of the expansion. */
template <class Visit>
static int each_copy_box(const mat_place_poly_struc *poly, const mat_place_sr_struc *sr, int num_sr,
                         const mat_place_pack_struc *pack, int num_pack, Visit visit)
{
    const mat_point_struc origin = {0, 0};
    bool more = true;
    for (int i = 0; i < num_sr && more; i++) {
        mat_trans_struc *tr = NULL;
        int ntr = 0;
        // Each record is expanded on its own without a move, and its transforms are freed before
        // the next record.
        GEN_RAISE(mat__place_sr_trans(1, &sr[i], pack, num_pack, &origin, 0, &tr, &ntr));
        for (int k = 0; k < ntr && more; k++) {
            mat_limits_struc box;
            const int st = mat__place_poly_limits(poly, &tr[k], &box);
            if (st != E_OK) {
                GEN_TRACE();
                trans_release(&tr, &ntr);
                return st;
            }
            more = visit(box);
        }
        trans_release(&tr, &ntr);
    }
    return E_OK;
}

/* mat__place_check_inside
 *     Whether a result keeps inside the area its packer was given: first the
 *     lower-left corner and the size of the result's limits, then every
 *     placed copy's turned box against all four sides of the area (the first
 *     test alone passes a result that is shifted past the area's upper or
 *     right side). With a negative x spacing a copy may reach the smaller
 *     spacing beyond the area; one unit is allowed for rounding. A failed
 *     test is reported. Sets *inside_p; returns 0 or the status of the
 *     expansion into transforms. */
int mat__place_check_inside(const mat_place_poly_struc *poly, const mat_place_sr_struc *sr, int num_sr,
                            const mat_place_pack_struc *pack, int num_pack, const mat_limits_struc *limit_p,
                            const mat_place_rect_struc *area, const mat_place_cont_struc *cont, int *inside_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(sr) && L_PTR(limit_p) && L_PTR(area) && L_PTR(cont) && L_PTR(inside_p), P_ARG);
    *inside_p = 0;
    const mat_limits_struc &limit = *limit_p;
    /* named as in the entry, whose reports quote these conditions */
    struct {
        mat_place_rect_struc border;
    } const_border = {*area};
    long long min_poly_dist = 0;
    bool inside;
    if (cont->poly_dist_x < 0) {
        min_poly_dist = std::min(cont->poly_dist_x, cont->poly_dist_y);
        inside = GEN_CHECK(( const_border.border.pll.x <= (limit.x_min - min_poly_dist + EPS) && const_border.border.pll.y <= (limit.y_min - min_poly_dist + EPS) && const_border.border.w >=(limit.x_max - limit.x_min + 2 * min_poly_dist - EPS) && const_border.border.h >=(limit.y_max - limit.y_min + 2 * min_poly_dist - EPS) ));
    } else {
        inside = GEN_CHECK(( const_border.border.pll.x <= (limit.x_min + EPS) && const_border.border.pll.y <= (limit.y_min + EPS) && const_border.border.w >=(limit.x_max - limit.x_min - EPS) && const_border.border.h >=(limit.y_max - limit.y_min - EPS) ));
    }
    if (!inside)
        return E_OK;
    // Per-copy test area: the given area widened on every side by EPS less the smaller negative
    // spacing; e.g. poly_dist_x −10 and poly_dist_y −4 give a slack of 11.
    const long long slack = EPS - min_poly_dist;
    const long long x0 = (long long)area->pll.x - slack, y0 = (long long)area->pll.y - slack;
    const long long x1 = (long long)area->pll.x + area->w + slack, y1 = (long long)area->pll.y + area->h + slack;
    GEN_RAISE(each_copy_box(poly, sr, num_sr, pack, num_pack, [&](const mat_limits_struc &box) {
        inside = GEN_CHECK((box.x_min >= x0 && box.y_min >= y0 && box.x_max <= x1 && box.y_max <= y1));
        return inside;
    }));
    if (!inside)
        return E_OK;
    *inside_p = 1;
    return E_OK;
}

// Placement entry. It checks the inputs, halves the spacings and shrinks the border so grown
// envelopes keep border_dist from it. It packs in a frame at the shrunk border's corner, moves the
// records there (centred when asked), counts the copies and checks they stay inside. On success
// the caller owns records and packs, and *util_p is copies × outline area / border area; e.g. 16
// copies of 300 in 100 by 50 give 0.96.
int mat__place_panel(const mat_place_poly_struc *poly, const mat_place_border_struc *border,
                     const mat_place_cont_struc *cont, mat_place_pack_struc **pack_p, int *num_pack_p,
                     mat_place_sr_struc **sr_p, int *num_sr_p, double *util_p)
{
    GEN_ASSERT(L_PTR(poly), P_ARG);
    GEN_ASSERT(L_PTR(border), P_ARG);
    GEN_ASSERT(L_PTR(cont), P_ARG);
    GEN_ASSERT(L_PTR(pack_p), P_ARG);
    *pack_p = NULL;
    GEN_ASSERT(L_PTR(num_pack_p), P_ARG);
    *num_pack_p = 0;
    GEN_ASSERT(L_PTR(sr_p), P_ARG);
    *sr_p = NULL;
    GEN_ASSERT(L_PTR(num_sr_p), P_ARG);
    *num_sr_p = 0;
    GEN_ASSERT(poly->num_p >=2, P_ARG);
    GEN_ASSERT(cont->border_dist < MAXINT/2 && cont->border_dist > (-MAXINT/2), P_ARG);
    GEN_ASSERT(cont->poly_dist_x > (-MAXINT/2) && cont->poly_dist_x < MAXINT/2, P_ARG);
    GEN_ASSERT(cont->poly_dist_y > (-MAXINT/2) && cont->poly_dist_y < MAXINT/2, P_ARG);
    GEN_ASSERT(RECT_OK(&border->border), P_ARG);
    GEN_ASSERT(L_PTR(util_p), P_ARG);
    *util_p = 0.0;

    place_center = cont->center;
    double area;
    GEN_RAISE(mat__place_poly_area(poly, &area));
    GEN_ASSERT(area >EPS, P_ARG);
    for (int i = 0; i < poly->num_p; i++) {
        const mat_point_struc &p = poly->p[i];
        GEN_ASSERT(p.x <= MAXINT/2 && p.x >= -(MAXINT/2) && p.y <= MAXINT/2 && p.y >= -(MAXINT/2), P_ARG);
    }

    /* half spacings: every envelope grows by hx; the border shrinks so that
     * a grown envelope keeps border_dist from it */
    mat_place_cont_struc half = *cont;
    int shrink;
    // Each envelope grows by half the spacing, so two neighbours end a full spacing apart; e.g.
    // poly_dist_x 10, poly_dist_y 20 and border_dist 5 give 5, 10 and a shrink of 0. Negative
    // spacings are halved without the floor at 0 and shrink the border less.
    if (cont->poly_dist_x >= 0) {
        half.poly_dist_x = std::max(0, cont->poly_dist_x / 2);
        half.poly_dist_y = std::max(0, cont->poly_dist_y / 2);
        shrink = cont->border_dist - cont->poly_dist_x / 2;
    } else {
        half.poly_dist_x = cont->poly_dist_x / 2;
        half.poly_dist_y = cont->poly_dist_y / 2;
        shrink = cont->border_dist + cont->poly_dist_x / 2;
    }
    half.border_dist = shrink;
    // With neither orientation allowed, both are.
    if (!half.allow_0 && !half.allow_90)
        half.allow_0 = half.allow_90 = 1;
    mat_place_border_struc const_border = *border;
    GEN_RAISE(mat__place_rect_resize(&border->border, shrink, 1, &const_border.border));
    GEN_ASSERT(poly->num_p>2, P_ARG);

    mat_place_pack_struc *pack = NULL;
    mat_place_sr_struc *sr = NULL;
    int num_pack = 0, num_sr = 0, n = 0;
    if (cont->angle != -1)
        GEN_RAISE(mat__place_fixed_angle(poly, &const_border, cont->angle, &half, &pack, &num_pack, &sr, &num_sr));
    else
        GEN_RAISE(mat__place_free_angle(poly, &const_border, border, &half, &pack, &num_pack, &sr, &num_sr));

    int st = E_OK;
    mat_limits_struc limit;
    mat_point_struc move = const_border.border.pll;
    // Centring moves the result's limits in the frame to the middle of the shrunk border; e.g.
    // corner x 0, width 100 and limits 10..70 give a move of 20 − 10 = 10, placing the limits at
    // 20..80.
    if (place_center && num_sr > 0) {
        st = mat__place_limits(poly, sr, num_sr, pack, num_pack, &limit);
        if (st == E_OK) {
            const mat_place_rect_struc &cb = const_border.border;
            move.x = clamp_int(cb.pll.x + (((long long)limit.x_min - limit.x_max + cb.w) / 2 - limit.x_min));
            move.y = clamp_int(cb.pll.y + (((long long)limit.y_min - limit.y_max + cb.h) / 2 - limit.y_min));
        }
    }
    // The records move from the frame to the border's corner, or by the centring move.
    for (int i = 0; i < num_sr && st == E_OK; i++)
        mat__place_sr_move(&sr[i], &sr[i], &move);
    if (st == E_OK)
        st = count_instances(sr, num_sr, pack, num_pack, &n);
    if (st == E_OK && num_sr > 0)
        st = mat__place_limits(poly, sr, num_sr, pack, num_pack, &limit);
    if (st != E_OK) {
        GEN_TRACE();
        sr_release(&sr, &num_sr);
        packs_release(&pack, &num_pack);
        return st;
    }
    // The copies must stay inside the shrunk border; a result that leaves it is freed and fails
    // with P_ARG.
    if (num_sr > 0) {
        int inside = 0;
        st = mat__place_check_inside(poly, sr, num_sr, pack, num_pack, &limit, &const_border.border, cont, &inside);
        if (st != E_OK || !inside) {
            if (st != E_OK)
                GEN_TRACE();
            sr_release(&sr, &num_sr);
            packs_release(&pack, &num_pack);
            return st != E_OK ? st : P_ARG;
        }
    }
    *util_p = (double)n * area / border->border.w / border->border.h;
    *sr_p = sr;
    *num_sr_p = num_sr;
    *num_pack_p = num_pack;
    *pack_p = pack;
    return E_OK;
}

/* ==== Expansion into transforms and limits ==== */

static int trans_append(mat_trans_struc **tr_p, int *ntr_p, const mat_trans_struc *add, int nadd)
{
    if (nadd <= 0)
        return E_OK;
    mat_trans_struc *tr =
        (mat_trans_struc *)GEN_REALLOC(*tr_p, ((long long)*ntr_p + nadd) * sizeof(mat_trans_struc));
    GEN_ASSERT(L_PTR(tr), P_ALLOC);
    std::copy(add, add + nadd, tr + *ntr_p);
    *tr_p = tr;
    *ntr_p += nadd;
    return E_OK;
}

static void trans_release(mat_trans_struc **tr_p, int *ntr_p)
{
    if (L_PTR(*tr_p))
        GEN_FREE(*tr_p);
    *tr_p = NULL;
    *ntr_p = 0;
}

// Expands one record into transforms. Each grid point is carried by move and rotate. A plain
// record gives one transform per point with rotation rotate + the record's rotation; a pack record
// gives the transforms of its pack placed at that point and rotation. check marks the outermost
// call, which validates, clears the outputs and resets the nesting counter. More than 3 nested
// calls fail with P_ARG.
int mat__place_sr_trans(int check, const mat_place_sr_struc *sr, const mat_place_pack_struc *pack, int num_pack,
                        const mat_point_struc *move, int rotate, mat_trans_struc **tr_p, int *ntr_p)
{
    using std::abs;
    using std::fabs;
    if (check) {
        GEN_ASSERT(L_PTR(sr), P_ARG);
        if (num_pack >= 1)
            GEN_ASSERT(L_PTR(pack), P_ARG);
        GEN_ASSERT(L_PTR(move), P_ARG);
        GEN_ASSERT(L_PTR(tr_p), P_ARG);
        GEN_ASSERT(L_PTR(ntr_p), P_ARG);
        GEN_ASSERT(rotate>=ANGLE_MIN &&rotate<=ANGLE_MAX, P_ARG);
        GEN_ASSERT(abs(move->x)<MAXINT/2 &&abs(move->y)<MAXINT/2, P_ARG);
        place_trans_level = 0;
        *tr_p = NULL;
        *ntr_p = 0;
        const double tx = (double)sr->nx * sr->dx, ty = (double)sr->ny * sr->dy;
        GEN_ASSERT(fabs(tx)<MAXINT/2&&fabs(ty)<MAXINT/2, P_ARG);
    }
    if (++place_trans_level > 3) {
        place_trans_level--;
        return P_ARG;
    }
    mat_trans_struc *tr = NULL;
    int ntr = 0, st = E_OK;
    const int r = (rotate + sr->rotation) % 4;
    const mat_trans_struc t = {{0, 0}, *move, rotate, 0, 0, 0.0, 0.0, 0.0};
    if (sr->sr_num == -1) {
        // A plain record gets all nx·ny transforms in one allocation.
        if (!GEN_CHECK((float)sr->ny*sr->nx<(float)MAXINT &&(float)sr->ny*sr->nx>=0)) {
            place_trans_level--;
            return P_ARG;
        }
        if (sr->nx * sr->ny > 0) {
            tr = (mat_trans_struc *)GEN_MALLOC((long long)sr->nx * sr->ny * sizeof(mat_trans_struc));
            if (!GEN_CHECK(L_PTR(tr))) {
                place_trans_level--;
                return P_ALLOC;
            }
        }
    }
    if (!GEN_CHECK((float)(sr->nx)*sr->dx<(float)MAXINT/2&& (float)(sr->ny)*sr->dy<(float)MAXINT/2))
        st = P_ARG;
    for (int i = 0; i < sr->nx && st == E_OK; i++)
        for (int j = 0; j < sr->ny && st == E_OK; j++) {
            int px = sr->x + i * sr->dx, py = sr->y + j * sr->dy;
            mat__trans_xy(&px, &py, &t);
            const mat_point_struc p = {px, py};
            if (sr->sr_num == -1) {
                tr[ntr++] = {{0, 0}, p, r, 0, 0, 0.0, 0.0, 0.0};
                continue;
            }
            // A pack index outside 0..num_pack − 1 fails with P_PACK.
            if (sr->sr_num < 0 || sr->sr_num >= num_pack) {
                st = P_PACK;
                break;
            }
            mat_trans_struc *sub = NULL;
            int nsub = 0;
            st = mat__place_pack_trans(sr->sr_num, pack, num_pack, &p, r, &sub, &nsub);
            if (st != E_OK) {
                GEN_TRACE();
                break;
            }
            st = trans_append(&tr, &ntr, sub, nsub);
            trans_release(&sub, &nsub);
        }
    place_trans_level--;
    if (st != E_OK) {
        trans_release(&tr, &ntr);
        return st;
    }
    *tr_p = tr;
    *ntr_p = ntr;
    return E_OK;
}

// Concatenates the expansions of every record of pack index at move and rotate; any failure frees
// what was gathered so far.
int mat__place_pack_trans(int index, const mat_place_pack_struc *pack, int num_pack, const mat_point_struc *move,
                          int rotate, mat_trans_struc **tr_p, int *ntr_p)
{
    GEN_ASSERT(L_PTR(pack), P_ARG);
    GEN_ASSERT(L_PTR(move), P_ARG);
    GEN_ASSERT(L_PTR(tr_p), P_ARG);
    GEN_ASSERT(L_PTR(ntr_p), P_ARG);
    GEN_CHECK(rotate>=ANGLE_MIN &&rotate<=ANGLE_MAX);
    GEN_ASSERT(index >= 0 && index < num_pack, P_PACK);
    *tr_p = NULL;
    *ntr_p = 0;
    mat_trans_struc *tr = NULL;
    int ntr = 0;
    for (int k = 0; k < pack[index].num_sr; k++) {
        mat_trans_struc *sub = NULL;
        int nsub = 0;
        int st = mat__place_sr_trans(0, &pack[index].sr[k], pack, num_pack, move, rotate, &sub, &nsub);
        if (st == E_OK)
            st = trans_append(&tr, &ntr, sub, nsub);
        trans_release(&sub, &nsub);
        if (st != E_OK) {
            GEN_TRACE();
            trans_release(&tr, &ntr);
            return st;
        }
    }
    *tr_p = tr;
    *ntr_p = ntr;
    return E_OK;
}

// Box of the outline's vertices after the transform, starting from the empty limits.
int mat__place_poly_limits(const mat_place_poly_struc *poly, const mat_trans_struc *tr, mat_limits_struc *limit_p)
{
    GEN_ASSERT(L_PTR(poly) && L_PTR(limit_p) && L_PTR(tr) && poly->num_p>0 && L_PTR(poly->p), P_ARG);
    mat_limits_struc lim = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < poly->num_p; i++) {
        int x = poly->p[i].x, y = poly->p[i].y;
        mat__trans_xy(&x, &y, tr);
        lim.x_min = std::min(lim.x_min, x);
        lim.y_min = std::min(lim.y_min, y);
        lim.x_max = std::max(lim.x_max, x);
        lim.y_max = std::max(lim.y_max, y);
    }
    *limit_p = lim;
    return E_OK;
}

// Union of the boxes of every placed copy, started from the first copy's box.
int mat__place_limits(const mat_place_poly_struc *poly, const mat_place_sr_struc *sr, int num_sr,
                      const mat_place_pack_struc *pack, int num_pack, mat_limits_struc *limit_out)
{
    GEN_ASSERT(L_PTR(sr) &&num_sr>0, P_ARG);
    if (num_pack >= 1)
        GEN_ASSERT(L_PTR(pack), P_ARG);
    GEN_ASSERT(L_PTR(limit_out), P_ARG);
    bool first = true;
    mat_limits_struc all = MAT_LIMITS_EMPTY_INIT;
    GEN_RAISE(each_copy_box(poly, sr, num_sr, pack, num_pack, [&](const mat_limits_struc &one) {
        if (first) {
            all = one;
            first = false;
        } else {
            all.x_min = std::min(all.x_min, one.x_min);
            all.y_min = std::min(all.y_min, one.y_min);
            all.x_max = std::max(all.x_max, one.x_max);
            all.y_max = std::max(all.y_max, one.y_max);
        }
        return true;
    }));
    *limit_out = all;
    return E_OK;
}
