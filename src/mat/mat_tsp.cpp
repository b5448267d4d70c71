/* mat_tsp.cpp
 *     Drill path optimiser: the driver, route records and tour lengths, the
 *     scaling to the machine's speeds, the Sierpinski curve order with its
 *     static table, the curve tour of plain points, and the columns, rows and
 *     clusters that are kept together. */
#include "mat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// TSP_ST is the status value handed to every check in this file and returned on the failure paths
// written out by hand, including TSP_FAIL.
#define TSP_ST MAT_TSP_STATUS_ARG
// Factor that mat__tsp_rout_length applies to the summed edge lengths; the length written by
// mat__tsp_rout_identity is left in raw coordinate units.
const double TSP_INCH = 9.84251968503937e-8;
// Side of the square that w2norm maps the bounding box into, and the size of the curve table:
// 512000 split into 32 cells gives cells of 16000, which passes the divisible-by-4 test in
// mat__tsp_sfc_index_build.
const int TSP_SQUARE = 512000;
// Tolerance for two points to share a column or row, and for two gaps along a line to count as
// equal.
const int TSP_LINE_TOL = 50800;
// Bucket width used by grid_of when sorting free points before the column and row search.
const int TSP_GRID = 101600;
// Title of the progress frame, and the key under which every progress step of mat__tsp_drill_path
// is opened and closed.
const char *const TSP_FRAME = "Drill path optimizer ...";

/* A failed check whose text holds a per cent sign. */
#define TSP_FAIL(text)                                                       \
    do {                                                                     \
        gen__log_report("INTERNAL", text " at %s %d\n", __FILE__, __LINE__); \
        gen__err_sound();                                                    \
        return TSP_ST;                                                       \
    } while (0)

/* The curve table and the permutation marks, kept for the program's life. */
mat_tsp_sfc_index_struc sfc_index_ST = {0, 0, 0, nullptr};
// Nonzero until mat__tsp_sfc_table has built sfc_index_ST; a failed build leaves it set, so the
// next call tries again.
int sfc_index_empty = 1;
// Scratch array of mat__tsp_rout_check, reused across calls; it only grows and is never freed.
int *check_marks = nullptr;
int check_alloc = 0;
// Counts the passes finished by the latest mat__tsp_drill_path call; mat__tsp_passes_run reports
// it.
int passes_run = 0;

// The differences are taken in double, so subtracting two large int coordinates cannot overflow.
double pt_dist(const mat_point_struc &a, const mat_point_struc &b)
{
    double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int round_half_away(double v)
{
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Resets the route through init, so both lengths become -1, then allocates num zeroed entries; num
// 0 leaves rout null and succeeds. On a failed allocation num is put back to 0 before the check
// fails.
int rout_alloc(mat_tsp_rout_struc *rout, int num)
{
    mat__tsp_rout_init(rout);
    rout->num = num;
    if (num == 0)
        return E_OK;
    rout->rout = (int32_t *)GEN_CALLOC(num, sizeof(int32_t));
    if (!L_PTR(rout->rout)) {
        rout->rout = nullptr;
        rout->num = 0;
        GEN_ASSERT(L_PTR(rout->rout), TSP_ST);
    }
    return E_OK;
}

// Tells whether set number `set` falls into the range that `type` names. Any type that has no case
// below takes every non-free set outside the line range [MAT_TSP_SET_COLUMN, MAT_TSP_SET_OTHER).
bool in_type(int type, int set)
{
    switch (type) {
    case MAT_TSP_TYPE_NEGATIVE: return set < 0;
    case MAT_TSP_TYPE_FREE: return set == 0;
    case MAT_TSP_TYPE_CALLER: return set >= 1 && set < MAT_TSP_SET_CLUSTER;
    case MAT_TSP_TYPE_CLUSTER: return set >= MAT_TSP_SET_CLUSTER && set < MAT_TSP_SET_COLUMN;
    case MAT_TSP_TYPE_GROUP: return set >= 1 && set < MAT_TSP_SET_COLUMN;
    case MAT_TSP_TYPE_LINE: return set >= MAT_TSP_SET_COLUMN && set < MAT_TSP_SET_OTHER;
    case MAT_TSP_TYPE_OTHER: return set >= MAT_TSP_SET_OTHER;
    default: return set != 0 && !(set >= MAT_TSP_SET_COLUMN && set < MAT_TSP_SET_OTHER);
    }
}

// Caller sets, clusters and sets from MAT_TSP_SET_OTHER up keep their members in id order; line
// sets keep theirs in the index order written by mat__tsp_sets_find.
bool set_by_id(int set)
{
    return (set >= 1 && set < MAT_TSP_SET_COLUMN) || set >= MAT_TSP_SET_OTHER;
}

// Free points (set 0) compare equal to one another, so a stable sort leaves them in input order.
// Negative sets sort ahead of them.
bool sets_less(const mat_tsp_point_struc &a, const mat_tsp_point_struc &b)
{
    if (a.set != b.set)
        return a.set < b.set;
    if (a.set == 0)
        return false;
    return set_by_id(a.set) ? a.id < b.id : a.index < b.index;
}

/* The grid position of a coordinate, the quotient truncated toward zero. */
int64_t grid_of(int c)
{
    // Shifts by TSP_LINE_TOL before the division. For example 50799 lands in bucket 0, 50800 in
    // bucket 1, and -60000 in bucket 0, because -9200/101600 truncates to 0.
    return ((int64_t)c + TSP_LINE_TOL) / TSP_GRID;
}

} // namespace

/* ==== routes ==== */

int mat__tsp_rout_init(mat_tsp_rout_struc *rout)
{
    // A length of -1 marks a route that has not been measured yet; mat__tsp_solve tests for it.
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    rout->num = 0;
    rout->length_act = -1.0;
    rout->length_2 = -1.0;
    rout->rout = nullptr;
    return E_OK;
}

int mat__tsp_rout_free(mat_tsp_rout_struc *rout)
{
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    if (L_PTR(rout->rout))
        GEN_FREE(rout->rout);
    // Re-initialising after the free leaves the struct empty and ready for reuse, so freeing it
    // twice does no harm.
    return mat__tsp_rout_init(rout);
}

// The struct copy carries num and both lengths; the destination then gets its own buffer. A source
// with num <= 0 gives a copy whose rout is null.
int mat__tsp_rout_copy(const mat_tsp_rout_struc *rout1, mat_tsp_rout_struc *rout2)
{
    GEN_ASSERT(L_PTR(rout1) && L_PTR(rout2), TSP_ST);
    *rout2 = *rout1;
    rout2->rout = nullptr;
    if (rout1->num <= 0)
        return E_OK;
    rout2->rout = (int32_t *)GEN_CALLOC(rout1->num, sizeof(int32_t));
    if (!L_PTR(rout2->rout)) {
        rout2->rout = nullptr;
        rout2->num = 0;
        GEN_ASSERT(L_PTR(rout1->rout), TSP_ST);
        GEN_ASSERT(L_PTR(rout2->rout), TSP_ST);
    }
    std::memcpy(rout2->rout, rout1->rout, sizeof(int32_t) * rout1->num);
    return E_OK;
}

// Each point whose index is not -1 writes into route slot `index` either its array position
// (by_position) or its id. Example with by_position: indexes {2,0,1} give rout {1,2,0}. Each point
// with index -1 lowers num by one, and two points with the same index fail the check.
int mat__tsp_rout_from_points(mat_tsp_point_struc *tsp_points, int n, int by_position, int reverse,
                              mat_tsp_rout_struc *rout0)
{
    GEN_ASSERT(L_PTR(rout0), TSP_ST);
    GEN_ASSERT(n >=0, TSP_ST);
    GEN_RAISE(rout_alloc(rout0, n));
    if (n == 0)
        return E_OK;
    GEN_ASSERT(L_PTR(tsp_points), TSP_ST);
    for (int i = 0; i < n; i++)
        rout0->rout[i] = -1;
    for (int i = 0; i < n; i++) {
        int id = tsp_points[i].index;
        if (id == -1) {
            rout0->num--;
            continue;
        }
        GEN_ASSERT(id < n && id >= 0, TSP_ST);
        GEN_ASSERT(rout0->rout[id] < 0, TSP_ST);
        rout0->rout[id] = by_position ? i : tsp_points[i].id;
    }
    if (by_position && reverse) {
        // After reversing, the index fields are rewritten so they match the new order; that call
        // needs at least two entries.
        GEN_RAISE(mat__tsp_rout_reverse(rout0));
        GEN_RAISE(mat__tsp_rout_set_index(rout0, 0, rout0->num - 1, tsp_points, n));
    }
    return E_OK;
}

// Clears the index of every point to -1, then gives each node at route positions from..to its
// position. Nodes outside that range keep -1, and a node that appears twice fails the check. to
// must exceed from, so at least two positions are needed.
int mat__tsp_rout_set_index(const mat_tsp_rout_struc *rout, int from, int to, mat_tsp_point_struc *tsp_points, int n)
{
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    GEN_ASSERT(L_PTR(tsp_points), TSP_ST);
    GEN_ASSERT(rout->num <= n, TSP_ST);
    GEN_ASSERT(to > from && from >=0 && to < n, TSP_ST);
    GEN_ASSERT(to < rout->num, TSP_ST);
    for (int i = 0; i < n; i++)
        tsp_points[i].index = -1;
    for (int k = from; k <= to; k++) {
        int node = rout->rout[k];
        GEN_ASSERT(node >= 0 && node < n, TSP_ST);
        GEN_ASSERT(tsp_points[node].index == -1, TSP_ST);
        tsp_points[node].index = k;
    }
    return E_OK;
}

// Route 0..n-1 in array order. Its length is the open path with no closing edge, in raw units,
// plus 0.5 per edge. Example: (0,0),(3,4),(3,10) gives 5.5 + 6.5 = 12.
int mat__tsp_rout_identity(const mat_tsp_point_struc *vertices, int n, mat_tsp_rout_struc *rout)
{
    GEN_ASSERT(L_PTR(vertices), TSP_ST);
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    GEN_ASSERT(n>0, TSP_ST);
    GEN_RAISE(rout_alloc(rout, n));
    double len = 0.0;
    for (int i = 0; i < n; i++) {
        rout->rout[i] = i;
        if (i > 0)
            len += pt_dist(vertices[i - 1].p, vertices[i].p) + 0.5;
    }
    rout->length_act = len;
    return E_OK;
}

// Measures the closed tour: the index wraps modulo num, so the last node links back to the first.
// Each edge counts its distance plus 0.5, and the sum is multiplied by TSP_INCH. Example: two
// points 10 apart sum to 2 × 10.5 = 21 before scaling.
int mat__tsp_rout_length(mat_tsp_rout_struc *rout, const mat_tsp_point_struc *tsp_points, int n)
{
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    GEN_ASSERT(L_PTR(tsp_points), TSP_ST);
    GEN_ASSERT(n >=rout->num, TSP_ST);
    double len = 0.0;
    for (int i = 0; i < rout->num; i++) {
        int a = rout->rout[i], b = rout->rout[(i + 1) % rout->num];
        GEN_ASSERT(a >= 0 && a < n && b >= 0 && b < n, TSP_ST);
        len += pt_dist(tsp_points[a].p, tsp_points[b].p) + 0.5;
    }
    rout->length_act = len * TSP_INCH;
    return E_OK;
}

int mat__tsp_rout_reverse(mat_tsp_rout_struc *rout)
{
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    // Swaps from both ends toward the middle; with an odd count the middle entry stays where it
    // is.
    for (int i = 0, j = rout->num - 1; i < j; i++, j--)
        std::swap(rout->rout[i], rout->rout[j]);
    return E_OK;
}

// Copies the route, then writes rout[start..num) followed by rout[0..start). Example: {a,b,c,d}
// with start 2 gives {c,d,a,b}.
int mat__tsp_rout_rotate(const mat_tsp_rout_struc *rout, int start, mat_tsp_rout_struc *rout_p)
{
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    GEN_ASSERT(L_PTR(rout_p), TSP_ST);
    GEN_ASSERT(start >= 0 && start < rout->num, TSP_ST);
    GEN_RAISE(mat__tsp_rout_copy(rout, rout_p));
    int c = 0;
    for (int i = start; i < rout->num; i++)
        rout_p->rout[c++] = rout->rout[i];
    for (int i = 0; i < start; i++)
        rout_p->rout[c++] = rout->rout[i];
    return E_OK;
}

// Shrinks the coordinate of the faster axis by the ratio of slow to fast speed, so coordinates
// become comparable in travel time. Example: v_max_x 2 and v_max_y 1 turn x 1000 into 500 and
// leave y as it is. Equal speeds, or either speed at or below DP_TOL, leave the points unchanged;
// space_p is always a copy of space_in.
int mat__tsp_space_scale(const mat_tsp_space_struc *space_in, mat_tsp_point_struc *tsp_points, int n,
                         mat_tsp_space_struc *space_p)
{
    GEN_ASSERT(L_PTR(space_in), TSP_ST);
    GEN_ASSERT(L_PTR(space_p), TSP_ST);
    GEN_ASSERT(n == 0 || L_PTR(tsp_points), TSP_ST);
    *space_p = *space_in;
    double vx = space_in->v_max_x, vy = space_in->v_max_y;
    if (vx <= DP_TOL || vy <= DP_TOL)
        return E_OK;
    for (int i = 0; i < n; i++) {
        if (vy < vx)
            tsp_points[i].p.x = round_half_away(tsp_points[i].p.x * (vy / vx));
        else if (vx < vy)
            tsp_points[i].p.y = round_half_away(tsp_points[i].p.y * (vx / vy));
    }
    return E_OK;
}

// Copies out only the coordinates; the caller owns the array allocated here.
int mat__tsp_points_to_plain(const mat_tsp_point_struc *tsp_points, int n, mat_point_struc **mat_p, int *num_p)
{
    GEN_ASSERT(L_PTR(tsp_points), TSP_ST);
    GEN_ASSERT(L_PTR(mat_p) && L_PTR(num_p), TSP_ST);
    GEN_ASSERT(n > 0, TSP_ST);
    mat_point_struc *mat = (mat_point_struc *)GEN_MALLOC(sizeof(mat_point_struc) * n);
    GEN_ASSERT(L_PTR(mat), TSP_ST);
    for (int i = 0; i < n; i++)
        mat[i] = tsp_points[i].p;
    *mat_p = mat;
    *num_p = n;
    return E_OK;
}

// Checks that the route is a permutation of 0..num-1, using the shared marks buffer to catch
// repeated nodes.
int mat__tsp_rout_check(const mat_tsp_rout_struc *rt)
{
    GEN_ASSERT(L_PTR(rt), TSP_ST);
    if (rt->num > check_alloc) {
        // Growth is the larger of the shortfall plus 10 and the current size plus up to a million
        // more. Example: from 0, num 5 grows by 15 to 15; then num 40 grows by max(35, 30) = 35 to
        // 50.
        int grow = std::max(rt->num - check_alloc + 10, check_alloc + std::min(check_alloc, 1000000));
        int *marks = (int *)GEN_REALLOC(check_marks, sizeof(int) * (check_alloc + grow));
        GEN_ASSERT(L_PTR(marks), TSP_ST);
        check_marks = marks;
        check_alloc += grow;
    }
    for (int i = 0; i < rt->num; i++)
        check_marks[i] = -1;
    for (int i = 0; i < rt->num; i++) {
        int id = rt->rout[i];
        GEN_ASSERT(id < rt->num && id >= 0, TSP_ST);
        GEN_ASSERT(check_marks[id] < 0, TSP_ST);
        check_marks[id] = i;
    }
    return E_OK;
}

/* ==== space-filling curve ==== */

int mat__tsp_w2norm_init(const mat_tsp_space_struc *space, const mat_point_struc box[2], mat_tsp_norm_struc *w2norm)
{
    GEN_ASSERT(L_PTR(space) && L_PTR(box) && L_PTR(w2norm), TSP_ST);
    GEN_ASSERT(space->v_max_x > 0 && space->v_max_y > 0, TSP_ST);
    double e = (double)space->v_max_x / space->v_max_y;
    double w = (double)box[1].x - box[0].x, h = (double)box[1].y - box[0].y;
    // Widths or heights of 1 or less, including a single point or a row of points, are raised to
    // 1, so s never becomes 0.
    if (!(w > 1))
        w = 1;
    if (!(h > 1))
        h = 1;
    // The 1.01 margin keeps the far edge inside the square. Example: w 1000, h 500, e 1 gives s
    // 1010, kx about 506.93, and the largest x about 506930, which is below 512000, so its cell
    // index stays under 32.
    double s = 1.01 * std::max(w, h * e);
    w2norm->kx = TSP_SQUARE / s;
    w2norm->ky = e * TSP_SQUARE / s;
    w2norm->sin_fi = 0.0;
    w2norm->cos_fi = 1.0;
    w2norm->x_off = box[0].x;
    w2norm->y_off = box[0].y;
    return E_OK;
}

// Takes the reciprocal of each scale and the negated offsets and sine, keeping the cosine.
int mat__tsp_norm_invert(const mat_tsp_norm_struc *w2norm, mat_tsp_norm_struc *norm2w)
{
    GEN_ASSERT(L_PTR(w2norm) && L_PTR(norm2w), TSP_ST);
    norm2w->kx = 1.0 / w2norm->kx;
    norm2w->ky = 1.0 / w2norm->ky;
    norm2w->sin_fi = -w2norm->sin_fi;
    norm2w->cos_fi = w2norm->cos_fi;
    norm2w->x_off = -w2norm->x_off;
    norm2w->y_off = -w2norm->y_off;
    return E_OK;
}

int mat__tsp_w2norm_apply(const mat_point_struc *point, const mat_tsp_sfc_struc *sfc, mat_dpoint_struc *norm_pnt)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(sfc) && L_PTR(norm_pnt), TSP_ST);
    // Only unrotated maps are handled: the offset is subtracted, then the result is scaled per
    // axis.
    GEN_ASSERT(ABS(sfc->w2norm.sin_fi ) < DP_TOL, TSP_ST);
    norm_pnt->x = ((double)point->x - sfc->w2norm.x_off) * sfc->w2norm.kx;
    norm_pnt->y = ((double)point->y - sfc->w2norm.y_off) * sfc->w2norm.ky;
    return E_OK;
}

// Sets the metric from the low byte of space->metric, builds both maps, and derives the curve
// depth from dist. r is dist in normalised units on the tighter axis, and a zero dist fails the r
// > DP_TOL check.
int mat__tsp_sfc_init(const mat_tsp_space_struc *space, const mat_point_struc box[2], double dist,
                      mat_tsp_sfc_struc *sfc)
{
    GEN_ASSERT(L_PTR(space) && L_PTR(sfc), TSP_ST);
    mat__tsp_metric_set(space->metric & 0xff);
    GEN_RAISE(mat__tsp_w2norm_init(space, box, &sfc->w2norm));
    GEN_RAISE(mat__tsp_norm_invert(&sfc->w2norm, &sfc->norm2w));
    double r = std::min(std::fabs(dist * sfc->w2norm.kx), std::fabs(dist * sfc->w2norm.ky));
    GEN_ASSERT(r > DP_TOL, TSP_ST);
    double bits = std::log2(TSP_SQUARE / r);
    // Example: TSP_SQUARE/r = 1024 gives log2 10 and a length of 22. The cap of 31 keeps every
    // code within uint32_t.
    int len = 2 * round_half_away(bits) + 2;
    sfc->max_code_length = std::min(len, 31);
    return E_OK;
}

// num must be a power of two from 1 to 64, and the bit count is 2·log2(num)+1. Example: 32 gives
// 11.
int mat__tsp_sfc_code_length(int num, int *bits_p)
{
    GEN_ASSERT(L_PTR(bits_p), TSP_ST);
    static const int cells[7] = {1, 2, 4, 8, 16, 32, 64};
    for (int i = 0; i < 7; i++)
        if (cells[i] == num) {
            *bits_p = 2 * i + 1;
            return E_OK;
        }
    // num != num is always false, so any num not in the table fails here.
    GEN_ASSERT(num!=num, TSP_ST);
    return E_OK;
}

// Extends a curve code one bit per step from n_bits_ready up to max_code_length. The point is
// first placed in the (u,v) frame of its triangle, chosen by kind. Steps then alternate: step A
// splits along u+v = S, and step B doubles both values and splits at v = S. Each step appends 0 or
// 1 and remaps into the chosen half. Example: kind 0, S 100, point (20,60) gives u 20, v 60, then
// bits 0, 1 (u 20, v 60), 0.
int mat__tsp_sfc_code_bits(const mat_point_struc *tpt, int size, int max_code_length, uint32_t code,
                           int n_bits_ready, int kind, uint32_t *code_p)
{
    GEN_ASSERT(L_PTR(tpt) && L_PTR(code_p), TSP_ST);
    if (!(n_bits_ready % 2 == 1))
        TSP_FAIL("(n_bits_ready %% 2 == 1)");
    GEN_ASSERT(size > 0 && max_code_length > 0, TSP_ST);
    // 64-bit values, because doubling in step B can go past int range.
    int64_t S = size, x = tpt->x, y = tpt->y, u, v;
    if (kind == 0) {
        if (x <= y)
            u = x, v = y;
        else
            u = S - x, v = S - y;
    } else {
        if (x + y <= S)
            u = y, v = S - x;
        else
            u = S - y, v = x;
    }
    bool step_a = true;
    for (int b = n_bits_ready; b < max_code_length; b++) {
        uint32_t bit = 0;
        if (step_a) {
            if (u + v > S) {
                bit = 1;
                int64_t nu = S - v;
                v = u;
                u = nu;
            }
        } else {
            u *= 2;
            v *= 2;
            if (v > S) {
                bit = 1;
                int64_t nu = v - S;
                v = S - u;
                u = nu;
            }
        }
        code = 2 * code + bit;
        step_a = !step_a;
    }
    *code_p = code;
    return E_OK;
}

int mat__tsp_sfc_code_square(const mat_point_struc *tpt, int size, int code_length, uint32_t *code_p)
{
    GEN_ASSERT(L_PTR(tpt) && L_PTR(code_p), TSP_ST);
    // The first bit says which side of the square's main diagonal the point lies on: 1 below (y <
    // x). code_bits then shifts it left and appends the rest, so the result is never smaller than
    // this bit.
    uint32_t index = tpt->y < tpt->x ? 1u : 0u;
    uint32_t new_index = index;
    if (code_length > 1)
        GEN_RAISE(mat__tsp_sfc_code_bits(tpt, size, code_length, index, 1, 0, &new_index));
    GEN_ASSERT(new_index >= index, TSP_ST);
    *code_p = new_index;
    return E_OK;
}

// For each of num×num cells, records the codes of its two triangles by coding a sample point a
// quarter of the way inside each. Cells alternate in a checkerboard: even i+j splits along the
// main diagonal (kind 0), odd along the other diagonal (kind 1). Example: 512000 with 32 cells
// gives cells of 16000 and 11-bit codes, which fit the uint16_t fields.
int mat__tsp_sfc_index_build(int size, int num, mat_tsp_sfc_index_struc *sfc)
{
    GEN_ASSERT(L_PTR(sfc), TSP_ST);
    GEN_ASSERT(num > 0, TSP_ST);
    if (!((size / num) % 4 == 0 && size > 0))
        TSP_FAIL("((size/num)%%4 ==0 &&size>0)");
    int bits = 0;
    GEN_RAISE(mat__tsp_sfc_code_length(num, &bits));
    sfc->index = (mat_tsp_sfc_cell_struc *)GEN_CALLOC(num * num, sizeof(mat_tsp_sfc_cell_struc));
    GEN_ASSERT(L_PTR(sfc->index), TSP_ST);
    sfc->cell = size / num;
    sfc->code_length = bits;
    sfc->num = num;
    int c = sfc->cell;
    for (int j = 0; j < num; j++)
        for (int i = 0; i < num; i++) {
            int X = i * c, Y = j * c;
            mat_tsp_sfc_cell_struc &e = sfc->index[i + j * num];
            mat_point_struc lo, up;
            // Kind 0 samples (c/2, c/4), below the main diagonal, and (c/4, c/2), above it. Kind 1
            // samples (c/4, c/4) and (3c/4, 3c/4), on either side of x+y = c. These match the
            // tests in mat__tsp_sfc_code.
            if ((i + j) % 2 == 0) {
                e.kind = 0;
                lo = {X + c / 2, Y + c / 4};
                up = {X + c / 4, Y + c / 2};
            } else {
                e.kind = 1;
                lo = {X + c / 4, Y + c / 4};
                up = {X + 3 * c / 4, Y + 3 * c / 4};
            }
            uint32_t cl = 0, cu = 0;
            GEN_RAISE(mat__tsp_sfc_code_square(&lo, size, bits, &cl));
            GEN_RAISE(mat__tsp_sfc_code_square(&up, size, bits, &cu));
            e.low_code = (uint16_t)cl;
            e.upp_code = (uint16_t)cu;
            GEN_ASSERT(sfc->index[i + j * num].low_code != sfc->index[i + j * num].upp_code, TSP_ST);
        }
    return E_OK;
}

// Built on first use at 512000 with 32 cells; on failure it returns null.
const mat_tsp_sfc_index_struc *mat__tsp_sfc_table(void)
{
    if (sfc_index_empty) {
        if (mat__tsp_sfc_index_build(TSP_SQUARE, 32, &sfc_index_ST) != E_OK)
            return nullptr;
        sfc_index_empty = 0;
    }
    return &sfc_index_ST;
}

// Normalises the point, finds its table cell (i,j), and rounds its offset within the cell. It
// takes the stored code of the triangle holding the offset, then, if the curve needs more bits
// than the table's 11, extends that code with code_bits inside the cell. The 11 bits are an odd
// count, as code_bits requires. Example: norm (20000, 5000) is in cell i 1, j 0, kind 1, with
// offset (4000, 5000); 9000 <= 16000, so low_code is used.
int mat__tsp_sfc_code(const mat_point_struc *point, const mat_tsp_sfc_struc *sfc, uint32_t *code_p)
{
    GEN_ASSERT(L_PTR(point) && L_PTR(sfc) && L_PTR(code_p), TSP_ST);
    const mat_tsp_sfc_index_struc *t = mat__tsp_sfc_table();
    GEN_ASSERT(L_PTR(t), TSP_ST);
    mat_dpoint_struc norm_pnt;
    GEN_RAISE(mat__tsp_w2norm_apply(point, sfc, &norm_pnt));
    // A point left of or below the box origin gives a negative normalised coordinate and fails
    // here.
    GEN_ASSERT(norm_pnt.x >= 0 && norm_pnt.y >= 0, TSP_ST);
    int i = (int)(norm_pnt.x / t->cell), j = (int)(norm_pnt.y / t->cell);
    GEN_ASSERT(i >= 0 && i < sfc_index_ST.num && j >= 0 && j < sfc_index_ST.num, TSP_ST);
    mat_point_struc l = {(int)(norm_pnt.x + 0.5) % t->cell, (int)(norm_pnt.y + 0.5) % t->cell};
    const mat_tsp_sfc_cell_struc &e = t->index[i + j * t->num];
    uint32_t code;
    if (e.kind == 0)
        code = l.y < l.x ? e.low_code : e.upp_code;
    else
        code = l.x + l.y <= t->cell ? e.low_code : e.upp_code;
    if (t->code_length < sfc->max_code_length)
        GEN_RAISE(mat__tsp_sfc_code_bits(&l, t->cell, sfc->max_code_length, code, t->code_length, e.kind, &code));
    *code_p = code;
    return E_OK;
}

// id comes from the route entry when a route is given, otherwise from the array position; index is
// always the array position.
int mat__tsp_points_number(const mat_tsp_rout_struc *rout, mat_tsp_point_struc *tsp_points, int n)
{
    GEN_ASSERT(L_PTR(tsp_points), TSP_ST);
    GEN_ASSERT(!L_PTR(rout) || rout->num >= n, TSP_ST);
    for (int i = 0; i < n; i++) {
        tsp_points[i].id = L_PTR(rout) ? rout->rout[i] : i;
        tsp_points[i].index = i;
    }
    return E_OK;
}

// With a route, the records follow route order and copy points[id]. Without an sfc every code is
// 0. On any failure the array is freed; on success the caller owns it.
int mat__tsp_points_make(const mat_tsp_rout_struc *rout, const mat_point_struc *points, int n,
                         const mat_tsp_sfc_struc *sfc, mat_tsp_point_struc **tsp_points_p)
{
    GEN_ASSERT(L_PTR(points) && L_PTR(tsp_points_p), TSP_ST);
    GEN_ASSERT(n > 0, TSP_ST);
    mat_tsp_point_struc *tsp_points = (mat_tsp_point_struc *)GEN_CALLOC(n, sizeof(mat_tsp_point_struc));
    GEN_ASSERT(L_PTR(tsp_points), TSP_ST);
    int st = mat__tsp_points_number(rout, tsp_points, n);
    for (int i = 0; st == E_OK && i < n; i++) {
        tsp_points[i].p = points[tsp_points[i].id];
        uint32_t code = 0;
        if (L_PTR(sfc))
            st = mat__tsp_sfc_code(&tsp_points[i].p, sfc, &code);
        tsp_points[i].code = (int32_t)code;
    }
    if (st != E_OK) {
        GEN_FREE(tsp_points);
        GEN_RAISE(st);
    }
    *tsp_points_p = tsp_points;
    return E_OK;
}

int mat__tsp_points_sort_code(mat_tsp_point_struc *tsp_points, int n, const mat_tsp_sfc_struc *)
{
    GEN_ASSERT(L_PTR(tsp_points), TSP_ST);
    GEN_ASSERT(n > 0, TSP_ST);
    // Codes are compared unsigned, so a top bit set in the int32_t field still sorts high.
    // std::sort is not stable, so points with equal codes end up in no set order.
    std::sort(tsp_points, tsp_points + n, [](const mat_tsp_point_struc &a, const mat_tsp_point_struc &b) {
        return (uint32_t)a.code < (uint32_t)b.code;
    });
    return E_OK;
}

// Recodes only the points named by the route and stores their route positions in index, then sorts
// all n records by code. Points off the route keep their old codes.
int mat__tsp_points_recode(const mat_tsp_rout_struc *rout, mat_tsp_point_struc *tsp_points, int n,
                           const mat_tsp_sfc_struc *sfc)
{
    GEN_ASSERT(L_PTR(rout) && L_PTR(tsp_points) && L_PTR(sfc), TSP_ST);
    GEN_ASSERT(rout->num <= n, TSP_ST);
    for (int i = 0; i < rout->num; i++) {
        int k = rout->rout[i];
        GEN_ASSERT(k >= 0 && k < n, TSP_ST);
        uint32_t code = 0;
        GEN_RAISE(mat__tsp_sfc_code(&tsp_points[k].p, sfc, &code));
        tsp_points[k].index = i;
        tsp_points[k].code = (int32_t)code;
    }
    GEN_RAISE(mat__tsp_points_sort_code(tsp_points, n, sfc));
    return E_OK;
}

/* ==== sets ==== */

int mat__tsp_sets_sort(mat_tsp_point_struc *points, int n)
{
    GEN_ASSERT(L_PTR(points), TSP_ST);
    GEN_ASSERT(n > 0, TSP_ST);
    // A stable sort, so free points and equal keys keep their current relative order.
    std::stable_sort(points, points + n, sets_less);
    return E_OK;
}

/* Clusters go on from the highest number that an earlier pass gave, so the
 * clusters of the column and the row pass never share a set number. */
int mat__tsp_sets_find(mat_tsp_point_struc *points, int columns, int n, int set_dist)
{
    GEN_ASSERT(L_PTR(points), TSP_ST);
    if (n <= 0)
        return E_OK;
    // nfree counts only a leading run of free points. Negative sets sort ahead of 0, so any
    // negative set leaves nfree at 0 and the function returns below.
    GEN_RAISE(mat__tsp_sets_sort(points, n));
    int nfree = 0, ncl = 0;
    for (int i = 0; i < n; i++) {
        if (points[i].set == 0 && i == nfree)
            nfree++;
        // ncl becomes one past the highest cluster number already in use, so new clusters continue
        // the numbering.
        if (points[i].set >= MAT_TSP_SET_CLUSTER && points[i].set < MAT_TSP_SET_COLUMN)
            ncl = std::max(ncl, points[i].set - MAT_TSP_SET_CLUSTER + 1);
    }
    if (nfree == 0)
        return E_OK;
    mat_tsp_point_struc *f = points;
    // Orders the free points by grid bucket across the lines, then by grid bucket along them: by x
    // then y for columns (columns = 1), or by y then x for rows.
    std::stable_sort(f, f + nfree, [columns](const mat_tsp_point_struc &a, const mat_tsp_point_struc &b) {
        int64_t a1 = grid_of(columns ? a.p.x : a.p.y), b1 = grid_of(columns ? b.p.x : b.p.y);
        if (a1 != b1)
            return a1 < b1;
        return grid_of(columns ? a.p.y : a.p.x) < grid_of(columns ? b.p.y : b.p.x);
    });
    auto L = [&](int k) { return (int64_t)(columns ? f[k].p.x : f[k].p.y); };
    auto A = [&](int k) { return (int64_t)(columns ? f[k].p.y : f[k].p.x); };
    // Columns and rows draw their line numbers from different bases; nline starts at 0 on each
    // call.
    int line_base = columns ? MAT_TSP_SET_COLUMN : MAT_TSP_SET_ROW;
    int nline = 0;
    int k = 0;
    while (k < nfree) {
        int last = k;
        // A run is every following point whose line coordinate is within TSP_LINE_TOL of the run's
        // first point; it is measured from that first point, not from neighbour to neighbour.
        while (last + 1 < nfree && ABS(L(last + 1) - L(k)) <= TSP_LINE_TOL)
            last++;
        int run_end = last;
        while (k < last) {
            int64_t e = ABS(A(k) - A(k + 1));
            // Neighbours closer than set_dist along the line start a cluster. It takes each
            // following point within set_dist of the cluster's first point on both axes, and stops
            // at the first point that is not.
            if (e < set_dist) {
                // A point that already holds a cluster number is stepped over and gets no new one.
                if (f[k].set >= MAT_TSP_SET_CLUSTER && f[k].set < MAT_TSP_SET_COLUMN) {
                    k++;
                    continue;
                }
                int k0 = k;
                while (k <= last && ABS((int64_t)f[k].p.x - f[k0].p.x) < set_dist &&
                       ABS((int64_t)f[k].p.y - f[k0].p.y) < set_dist) {
                    f[k].set = MAT_TSP_SET_CLUSTER + ncl;
                    f[k].index = k;
                    k++;
                }
                ncl++;
            } else if (k <= run_end - 3 && ABS(2 * e - ABS(A(k) - A(k + 2))) < TSP_LINE_TOL) {
                int line = line_base + nline;
                while (k < last) {
                    f[k].set = line;
                    f[k].index = k;
                    // The line stops at the first point whose gap differs from e by TSP_LINE_TOL
                    // or more; that point still gets the line number.
                    if (ABS(ABS(A(k) - A(k + 1)) - e) > TSP_LINE_TOL - 1)
                        break;
                    k++;
                }
                // The inner loop stops before `last`, so the run's last point joins the line only
                // if its gap also matches e.
                if (k == last && ABS(ABS(A(last) - A(last - 1)) - e) < TSP_LINE_TOL) {
                    f[last].set = line;
                    f[last].index = last;
                    k++;
                }
                nline++;
            } else {
                k++;
            }
        }
        // The next run starts right after this run's last point, whatever k reached.
        k = run_end + 1;
    }
    return E_OK;
}

/* The first point is always a representative, whatever its set number, so
 * that every set of the caller reaches the tour. */
int mat__tsp_sets_representatives(mat_tsp_point_struc *points, int n, mat_tsp_point_struc **p_out_p,
                                  int *num_p_out_p)
{
    GEN_ASSERT(L_PTR(points), TSP_ST);
    GEN_ASSERT(L_PTR(p_out_p), TSP_ST);
    GEN_ASSERT(L_PTR(num_p_out_p), TSP_ST);
    GEN_RAISE(mat__tsp_sets_sort(points, n));
    int size = 0;
    // A new representative starts at the first point, at each free point, and at each change of
    // set. Example: sorted sets {0,0,5,5,5,9} give representatives at 0, 1, 2 and 5.
    for (int i = 0; i < n; i++)
        if (i == 0 || points[i].set == 0 || points[i].set != points[i - 1].set)
            size++;
    mat_tsp_point_struc *sets = (mat_tsp_point_struc *)GEN_CALLOC(size, sizeof(mat_tsp_point_struc));
    GEN_ASSERT(L_PTR(sets), TSP_ST);
    int c_v = 0;
    for (int i = 0; i < n; i++) {
        if (!(i == 0 || points[i].set == 0 || points[i].set != points[i - 1].set))
            continue;
        if (!GEN_CHECK(c_v < size)) {
            GEN_FREE(sets);
            return TSP_ST;
        }
        sets[c_v] = points[i];
        // id records the position in the sorted array; mat__tsp_sets_expand counts a set's members
        // from there, so all_points must keep this order.
        sets[c_v].id = i;
        sets[c_v].index = c_v;
        c_v++;
    }
    *p_out_p = sets;
    *num_p_out_p = c_v;
    return E_OK;
}

/* The new length is counted from the route's own representatives, so a set
 * whose representative a stage left out is left out whole. */
int mat__tsp_sets_expand(int type, const mat_tsp_rout_struc *rout, const mat_tsp_point_struc *cmp_points,
                         int cmp_num, const mat_tsp_point_struc *all_points, int all_num,
                         mat_tsp_rout_struc *new_rout_p)
{
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    GEN_ASSERT(L_PTR(cmp_points), TSP_ST);
    GEN_ASSERT(L_PTR(all_points), TSP_ST);
    GEN_ASSERT(L_PTR(new_rout_p), TSP_ST);
    GEN_ASSERT(cmp_num >=0 && cmp_num <= all_num, TSP_ST);
    // Counts the consecutive points from id onward that share its set number; this relies on
    // all_points being sorted by set.
    auto members = [&](int id) {
        int c = 1;
        while (id + c < all_num && all_points[id + c].set == all_points[id].set)
            c++;
        return c;
    };
    int num = 0;
    for (int i = 0; i < rout->num; i++) {
        int node = rout->rout[i];
        GEN_ASSERT(node >= 0 && node < cmp_num, TSP_ST);
        const mat_tsp_point_struc &p = cmp_points[node];
        GEN_ASSERT(p.id >= 0 && p.id < all_num, TSP_ST);
        // A representative whose set falls in `type` expands to its whole run, and any other node
        // counts once. Example: a set-5 representative with id 2 and members at 2, 3, 4 adds 3.
        num += in_type(type, p.set) ? members(p.id) : 1;
    }
    GEN_ASSERT(num <= all_num, TSP_ST);
    mat_tsp_rout_struc new_rout;
    GEN_RAISE(rout_alloc(&new_rout, num));
    // Both lengths are carried over from the input route, not measured again.
    new_rout.length_act = rout->length_act;
    new_rout.length_2 = rout->length_2;
    int c_v = 0;
    for (int i = 0; i < rout->num; i++) {
        const mat_tsp_point_struc &p = cmp_points[rout->rout[i]];
        int n_p_in_set = in_type(type, p.set) ? members(p.id) : 1;
        if (!GEN_CHECK(c_v + n_p_in_set <= num)) {
            mat__tsp_rout_free(&new_rout);
            return TSP_ST;
        }
        for (int m = 0; m < n_p_in_set; m++)
            new_rout.rout[c_v++] = p.id + m;
    }
    if (!GEN_CHECK(c_v == new_rout.num)) {
        mat__tsp_rout_free(&new_rout);
        return TSP_ST;
    }
    *new_rout_p = new_rout;
    return E_OK;
}

// Copies the route's records in route order; id holds the position in `points` and index the route
// position. The caller owns the result.
int mat__tsp_rout_subset(const mat_tsp_rout_struc *rout, const mat_tsp_point_struc *points, int num,
                         mat_tsp_point_struc **subset_p, int *num_subset_p)
{
    GEN_ASSERT(L_PTR(rout), TSP_ST);
    GEN_ASSERT(L_PTR(points), TSP_ST);
    GEN_ASSERT(L_PTR(subset_p), TSP_ST);
    GEN_ASSERT(L_PTR(num_subset_p), TSP_ST);
    GEN_ASSERT(rout->num > 0, TSP_ST);
    mat_tsp_point_struc *sub = (mat_tsp_point_struc *)GEN_CALLOC(rout->num, sizeof(mat_tsp_point_struc));
    GEN_ASSERT(L_PTR(sub), TSP_ST);
    for (int i = 0; i < rout->num; i++) {
        int node = rout->rout[i];
        if (!GEN_CHECK(node < num && node >= 0)) {
            GEN_FREE(sub);
            return TSP_ST;
        }
        sub[i] = points[node];
        sub[i].id = node;
        sub[i].index = i;
    }
    *subset_p = sub;
    *num_subset_p = rout->num;
    return E_OK;
}

/* ==== the point solver ==== */

namespace {

// Starts with an inverted box, so the first point sets both corners; with n 0 the box stays
// inverted.
int box_of(const mat_tsp_point_struc *pts, int n, mat_point_struc box[2])
{
    box[0] = {INT_MAX, INT_MAX};
    box[1] = {-INT_MAX, -INT_MAX};
    for (int i = 0; i < n; i++) {
        box[0].x = std::min(box[0].x, pts[i].p.x);
        box[0].y = std::min(box[0].y, pts[i].p.y);
        box[1].x = std::max(box[1].x, pts[i].p.x);
        box[1].y = std::max(box[1].y, pts[i].p.y);
    }
    return E_OK;
}

/* The curve's finest cell from set_dist: never 0, so that a caller who wants
 * no clusters still gets a curve. */
double curve_dist(const mat_tsp_constr_struc *constr)
{
    // Example: set_dist 0 gives 1.0 and set_dist 300 gives 600.
    return std::max(2.0 * constr->set_dist, 1.0);
}

// Owns the routes and point records of mat__tsp_solve. The destructor frees whatever is still held
// on every return; recs is set to null when the records go to the caller, so they are not freed.
struct solve_work {
    mat_tsp_rout_struc curve, method, improved;
    mat_tsp_point_struc *recs = nullptr;
    solve_work()
    {
        mat__tsp_rout_init(&curve);
        mat__tsp_rout_init(&method);
        mat__tsp_rout_init(&improved);
    }
    ~solve_work()
    {
        mat__tsp_rout_free(&curve);
        mat__tsp_rout_free(&method);
        mat__tsp_rout_free(&improved);
        if (recs)
            GEN_FREE(recs);
    }
};

// Always 0, the only method that mat__tsp_solve accepts.
int tsp_method(void)
{
    return 0;
}

} // namespace

// Codes each point on the curve and sorts by code; the sorted order is the first tour. Then it
// runs up to `passes` improvement passes and keeps the shorter of the curve tour and the improved
// one. With points_p, the route holds positions in the handed-over records; without it, the
// entries are mapped back to the caller's point numbers.
int mat__tsp_solve(const mat_tsp_space_struc *space, const mat_point_struc *points, int num,
                   const mat_tsp_constr_struc *constr, int passes, mat_tsp_rout_struc *solution_p,
                   mat_tsp_point_struc **points_p)
{
    GEN_ASSERT(L_PTR(space), TSP_ST);
    GEN_ASSERT(L_PTR(points), TSP_ST);
    GEN_ASSERT(L_PTR(constr), TSP_ST);
    GEN_ASSERT(L_PTR(solution_p), TSP_ST);
    GEN_ASSERT(num >= 0, TSP_ST);
    // The solution is zeroed first, so a return with num 0 leaves it empty.
    std::memset(solution_p, 0, sizeof *solution_p);
    if (passes < 0)
        passes = 0;
    if (num == 0)
        return E_OK;
    solve_work w;
    mat_point_struc box[2] = {{INT_MAX, INT_MAX}, {-INT_MAX, -INT_MAX}};
    for (int i = 0; i < num; i++) {
        box[0].x = std::min(box[0].x, points[i].x);
        box[0].y = std::min(box[0].y, points[i].y);
        box[1].x = std::max(box[1].x, points[i].x);
        box[1].y = std::max(box[1].y, points[i].y);
    }
    mat_tsp_sfc_struc sfc;
    GEN_RAISE(mat__tsp_sfc_init(space, box, curve_dist(constr), &sfc));
    GEN_RAISE(mat__tsp_points_make(nullptr, points, num, &sfc, &w.recs));
    GEN_RAISE(mat__tsp_points_sort_code(w.recs, num, &sfc));
    GEN_RAISE(mat__tsp_rout_identity(w.recs, num, &w.curve));
    int method = tsp_method();
    GEN_ASSERT(method != 1 && method != 2, TSP_ST);
    GEN_ASSERT(method == 0, TSP_ST);
    // w.method is still freshly initialised with length -1, so the curve route is always copied
    // into it.
    if (w.method.length_act < 0 || w.curve.length_act < w.method.length_act) {
        mat__tsp_rout_free(&w.method);
        GEN_RAISE(mat__tsp_rout_copy(&w.curve, &w.method));
    }
    // Sets each record's index to its route position before the closed tour is measured.
    GEN_RAISE(mat__tsp_rout_set_index(&w.method, 0, w.method.num - 1, w.recs, num));
    /* Both candidates are measured as closed tours in inches. */
    GEN_RAISE(mat__tsp_rout_length(&w.method, w.recs, num));
    if (passes < 1) {
        GEN_RAISE(mat__tsp_rout_copy(&w.method, &w.improved));
    } else {
        // The direction is reset to 0 and flipped before every pass, so consecutive passes run
        // with opposite settings.
        mat__tsp_direction_set(0);
        for (int p = 0; p < passes; p++) {
            mat__tsp_rout_free(&w.improved);
            mat__tsp_direction_set(!mat__tsp_direction_get());
            GEN_RAISE(mat__tsp_pass(w.recs, num, &sfc, p, &w.improved));
        }
    }
    // On equal lengths the unimproved route is kept.
    const mat_tsp_rout_struc &chosen = w.method.length_act <= w.improved.length_act ? w.method : w.improved;
    if (L_PTR(points_p)) {
        GEN_RAISE(mat__tsp_rout_copy(&chosen, solution_p));
        *points_p = w.recs;
        w.recs = nullptr;
        return E_OK;
    }
    GEN_RAISE(mat__tsp_rout_copy(&chosen, solution_p));
    // Each route entry is a record position; its id holds the caller's original point number.
    for (int i = 0; i < solution_p->num; i++)
        solution_p->rout[i] = w.recs[solution_p->rout[i]].id;
    return E_OK;
}

/* ==== the driver ==== */

namespace {

// Owns every buffer of mat__tsp_drill_path, so any early return frees them in the destructor.
struct drill_work {
    mat_tsp_rout_struc reps_rout, work, final_rout;
    mat_tsp_point_struc *all = nullptr, *reps = nullptr, *tour = nullptr;
    mat_point_struc *plain = nullptr;
    drill_work()
    {
        mat__tsp_rout_init(&reps_rout);
        mat__tsp_rout_init(&work);
        mat__tsp_rout_init(&final_rout);
    }
    ~drill_work()
    {
        mat__tsp_rout_free(&reps_rout);
        mat__tsp_rout_free(&work);
        mat__tsp_rout_free(&final_rout);
        for (void *p : {(void *)all, (void *)reps, (void *)tour, (void *)plain})
            if (p)
                GEN_FREE(p);
    }
};

// Start and end points are used only when none of their four coordinates is INT_MAX or -INT_MAX.
bool ends_apply_to(const mat_tsp_constr_struc *c)
{
    const int v[4] = {c->sp.x, c->sp.y, c->ep.x, c->ep.y};
    for (int x : v)
        if (x == INT_MAX || x == -INT_MAX)
            return false;
    return true;
}

} // namespace

int mat__tsp_passes_run(void)
{
    return passes_run;
}

// The identity order of the input and its closed length form the fallback; a tour is returned in
// its place only if it is shorter. Points are scaled to the axis speeds and grouped into columns,
// rows and clusters, and one representative per set is ordered. Line sets are then expanded, the
// tour is improved pass by pass, the crossings are removed, the end points are applied and a final
// stage is run. All sets are expanded at the end, and the route is renumbered with the caller's
// point numbers.
int mat__tsp_drill_path(const mat_tsp_space_struc *space_in, const mat_tsp_point_struc *points_in, int num_in,
                        const mat_tsp_constr_struc *constr, int passes, double min_improve_ratio,
                        mat_tsp_rout_struc *solution_p)
{
    GEN_ASSERT(L_PTR(space_in), TSP_ST);
    GEN_ASSERT(L_PTR(constr), TSP_ST);
    GEN_ASSERT(L_PTR(solution_p), TSP_ST);
    GEN_ASSERT(num_in >= 0, TSP_ST);
    GEN_ASSERT(L_PTR(points_in), TSP_ST);
    passes_run = 0;
    bool has_ends = ends_apply_to(constr);
    // A negative pass count means 200 passes; the frame has passes+2 steps, for setup, each pass
    // and the end.
    if (passes < 0)
        passes = 200;
    if (min_improve_ratio < 0)
        min_improve_ratio = 0;
    /* The frame closes on every way out. */
    gen_progress_frame frame(TSP_FRAME, passes + 2);
    progress_step_open(TSP_FRAME, 1, 0, __FILE__, __LINE__, nullptr);
    drill_work w;
    mat__tsp_rout_init(solution_p);
    if (num_in == 0)
        return E_OK;
    GEN_RAISE(mat__tsp_rout_identity(points_in, num_in, solution_p));
    GEN_RAISE(mat__tsp_rout_length(solution_p, points_in, num_in));
    // Fewer than four points keep the identity route.
    if (num_in < 4)
        return E_OK;

    int nall = num_in;
    w.all = (mat_tsp_point_struc *)GEN_MALLOC(sizeof(mat_tsp_point_struc) * nall);
    if (!L_PTR(w.all)) {
        w.all = nullptr;
        GEN_ASSERT(L_PTR(w.all), TSP_ST);
    }
    for (int i = 0; i < nall; i++) {
        w.all[i] = points_in[i];
        // id and index both start as the input position; id keeps the caller's number through the
        // sorts that follow.
        w.all[i].id = w.all[i].index = i;
    }
    mat_tsp_space_struc space;
    GEN_RAISE(mat__tsp_space_scale(space_in, w.all, nall, &space));
    // Columns are searched first; the row search then sees only the points that are still free.
    GEN_RAISE(mat__tsp_sets_find(w.all, 1, nall, constr->set_dist));
    GEN_RAISE(mat__tsp_sets_find(w.all, 0, nall, constr->set_dist));
    int nreps = 0;
    GEN_RAISE(mat__tsp_sets_representatives(w.all, nall, &w.reps, &nreps));
    // Fewer than four representatives keep their sorted order; otherwise a single
    // curve-and-one-pass solve orders them.
    if (nreps < 4) {
        GEN_RAISE(mat__tsp_rout_identity(w.reps, nreps, &w.reps_rout));
    } else {
        int nplain = 0;
        GEN_RAISE(mat__tsp_points_to_plain(w.reps, nreps, &w.plain, &nplain));
        GEN_RAISE(mat__tsp_solve(&space, w.plain, nplain, constr, 1, &w.reps_rout, nullptr));
    }
    // Only line sets are expanded here; clusters and caller sets stay as one representative while
    // the tour is improved.
    GEN_RAISE(mat__tsp_sets_expand(MAT_TSP_TYPE_LINE, &w.reps_rout, w.reps, nreps, w.all, nall, &w.work));
    if (w.work.num < 4)
        return E_OK;

    int ntour = 0;
    // The tour records follow the work route with index equal to position, so the rebuilt route is
    // the identity over them.
    GEN_RAISE(mat__tsp_rout_subset(&w.work, w.all, nall, &w.tour, &ntour));
    mat__tsp_rout_free(&w.work);
    GEN_RAISE(mat__tsp_rout_from_points(w.tour, ntour, 1, 0, &w.work));
    mat_point_struc box[2];
    box_of(w.all, nall, box);
    mat_tsp_sfc_struc sfc;
    GEN_RAISE(mat__tsp_sfc_init(&space, box, curve_dist(constr), &sfc));
    for (int i = 0; i < ntour; i++) {
        uint32_t code = 0;
        GEN_RAISE(mat__tsp_sfc_code(&w.tour[i].p, &sfc, &code));
        w.tour[i].code = (int32_t)code;
    }
    GEN_RAISE(mat__tsp_points_sort_code(w.tour, ntour, &sfc));
    // This very large length is the previous length for the first pass, which gives that pass a
    // very large gain.
    w.work.length_act = 4.6116860141324206e18;
    mat__tsp_direction_set(0);
    progress_step_close(TSP_FRAME, 0, __FILE__, __LINE__, nullptr);

    // low -1 means the last pass met the ratio. The first weak pass sets it to 2, the next two
    // count it down, and a fourth weak pass in a row ends the loop. Any pass that meets the ratio
    // resets it.
    int low = -1;
    for (int pass = 0; pass < passes; pass++) {
        double prev = w.work.length_act;
        int stop = 0;
        progress_step_open(TSP_FRAME, 1, 0, __FILE__, __LINE__, &stop);
        mat__tsp_rout_free(&w.work);
        mat__tsp_direction_set(!mat__tsp_direction_get());
        int st = mat__tsp_pass(w.tour, ntour, &sfc, pass, &w.work);
        if (st != E_OK) {
            progress_step_close(TSP_FRAME, 0, __FILE__, __LINE__, nullptr);
            GEN_RAISE(st);
        }
        passes_run++;
        if (!GEN_CHECK(w.work.length_act > 0)) {
            progress_step_close(TSP_FRAME, 0, __FILE__, __LINE__, nullptr);
            return TSP_ST;
        }
        // Relative gain over the new length. Example: 110 down to 100 gives 0.1.
        double gain = (prev - w.work.length_act) / w.work.length_act;
        bool end = false;
        if (gain >= min_improve_ratio) {
            low = -1;
        } else if (low < 0) {
            low = 2;
        } else if (low == 0) {
            end = true;
        } else {
            low--;
        }
        progress_step_close(TSP_FRAME, 0, __FILE__, __LINE__, &stop);
        if (end || stop)
            break;
    }

    // Crossings are removed before the end points are fixed and the final stage builds final_rout.
    GEN_RAISE(mat__tsp_uncross(&w.work, w.tour, ntour));
    if (has_ends)
        GEN_RAISE(mat__tsp_ends_apply(&w.work, &w.tour, &ntour, &constr->sp, &constr->ep));
    GEN_RAISE(mat__tsp_final_stage(&w.work, w.tour, ntour, has_ends, &sfc, &w.final_rout));
    mat__tsp_rout_free(&w.work);
    // Every set whose type matches now expands back to its members in all_points order.
    GEN_RAISE(mat__tsp_sets_expand(MAT_TSP_TYPE_AFTER, &w.final_rout, w.tour, ntour, w.all, nall, &w.work));
    GEN_FREE(w.tour);
    w.tour = nullptr;
    // Fewer than two entries keep the fallback, because set_index needs at least two positions.
    if (w.work.num < 2)
        return E_OK;
    GEN_RAISE(mat__tsp_rout_set_index(&w.work, 0, w.work.num - 1, w.all, nall));
    GEN_RAISE(mat__tsp_rout_length(&w.work, w.all, nall));
    double len = w.work.length_act;
    mat__tsp_rout_free(&w.work);
    // Rebuilding by id turns record positions into the caller's point numbers; the rebuild resets
    // the length, so it is restored on the next line.
    GEN_RAISE(mat__tsp_rout_from_points(w.all, nall, 0, 0, &w.work));
    w.work.length_act = len;
    // The new route replaces the identity fallback only when strictly shorter.
    if (len < solution_p->length_act) {
        mat__tsp_rout_free(solution_p);
        GEN_RAISE(mat__tsp_rout_copy(&w.work, solution_p));
    }
    return E_OK;
}
