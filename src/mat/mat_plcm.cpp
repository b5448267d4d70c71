/* mat_plcm.cpp
 *     Pin fit: lays a component's pins onto the pads of a layer. Holds the
 *     workspace of pads with their grid index and ownership marks, the
 *     candidates and their moves, the search of positions and angles around a
 *     hint, the checks that match pins to pads, the refinement towards the
 *     pads and the quality score of each placement. */
#include "mat.h"
#include "mat_plcm_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace mat_plcm_in {

// Degrees to radians; turn_degrees divides by it to turn a free angle back into degrees.
const double DEG_TO_RAD = 0.017453292519943295;
// System units in one mil: the size test in pin_pad compares pad and pin sizes after dividing by
// it, and debug output prints coordinates in mils.
const double UNITS_PER_MIL = 10160.0;

// The module's only state block: workspace, candidates, response and the settings of the running
// search, so one fit runs at a time; mat__plcm_init must run before any other call.
mat_plcm_data_struc data;
// Debug mask set by mat__plcm_set_debug: bit 1 traces optimization, 2 each pad choice, 4 the
// checks, 8 the search trials.
int plcm_debug = 0;


/* ---- Vectors ---- */

/* Grows a vector so that it holds need entries: by the largest of 32, need
 * and twice the allocation, at most 1,000,000. */
template <typename T> int vec_reserve(T **arr, int *alloc, int need)
{
    // Enough room already: the vector is left as is, so pointers into it stay valid.
    if (need <= *alloc)
        return E_OK;
    // Growth example: alloc 40 and need 41 give max(32, 41, 80) = 80 entries; a first call with
    // need 3 gives 32.
    long n = std::max({32L, (long)need, 2L * *alloc});
    n = std::min(n, 1000000L);
    // A need above the 1,000,000 cap cannot be met and fails rather than allocating less.
    if (n < need) {
        gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
        return PLCM_VECTOR_STATUS;
    }
    // On failure *arr and *alloc keep their old values, so the caller's vector stays usable and
    // freeable.
    void *_new_buf = GEN_REALLOC(*arr, n * (long)sizeof(T));
    if (!L_PTR(_new_buf)) {
        gen__log_report("INTERNAL", "(L_PTR(_new_buf)) at %s %d\n", __FILE__, __LINE__);
        return PLCM_VECTOR_STATUS;
    }
    *arr = (T *)_new_buf;
    *alloc = (int)n;
    return E_OK;
}

// Releases the buffer and zeroes count and allocation, so the vector can be reserved again from
// empty.
template <typename T> void vec_free(T **arr, int *num, int *alloc)
{
    if (*arr != NULL)
        GEN_FREE(*arr);
    *arr = NULL;
    *num = *alloc = 0;
}

/* ---- Shapes ---- */

bool types_compatible(int a, int b)
{
    // A contour pin or pad matches every shape type.
    if (a == b || a == MAT_SHAPE_CONT || b == MAT_SHAPE_CONT)
        return true;
    // Circles and squares accept each other, and squares and rectangles do too, but a circle and a
    // rectangle do not match.
    if ((a == MAT_SHAPE_CIRCLE && b == MAT_SHAPE_SQUARE) || (a == MAT_SHAPE_SQUARE && b == MAT_SHAPE_CIRCLE))
        return true;
    return (a == MAT_SHAPE_SQUARE && b == MAT_SHAPE_RECT) || (a == MAT_SHAPE_RECT && b == MAT_SHAPE_SQUARE);
}

// Copies a shape so that dst owns its data: a contour is duplicated, so shape_release on dst never
// frees src's contour.
int shape_dup(const mat_shape_struc *src, mat_shape_struc *dst)
{
    *dst = *src;
    if (src->type == MAT_SHAPE_CONT) {
        // Cleared before the duplicate so that, if it fails, dst does not point at src's contour.
        dst->s.cont = NULL;
        GEN_RAISE(mat__cont_dup(src->s.cont, &dst->s.cont, __FILE__, __LINE__));
    }
    return E_OK;
}

// Frees a contour's data and marks the shape empty, so a second release does nothing.
void shape_release(mat_shape_struc *s)
{
    if (s->type == MAT_SHAPE_CONT && s->s.cont != NULL)
        mat__cont_free(s->s.cont);
    s->type = MAT_SHAPE_NULL;
}

int shape_box(const mat_shape_struc *s, mat_limits_struc *l)
{
    GEN_RAISE(mat__trans_shape_limits(s, l));
    return E_OK;
}

// Sums in 64 bits so two large coordinates cannot overflow int before halving; e.g. x from 10 to
// 21 gives 15, truncated toward zero.
mat_point_struc box_centre(const mat_limits_struc &l)
{
    return {(int)(((long long)l.x_min + l.x_max) / 2), (int)(((long long)l.y_min + l.y_max) / 2)};
}

int shape_centre(const mat_shape_struc *s, mat_point_struc *c)
{
    GEN_RAISE(mat__trans_shape_center(s, c));
    return E_OK;
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3, so negative offsets round
// symmetrically with positive ones.
long long round_half_away(double v)
{
    return (long long)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

double pt_dist(mat_point_struc a, mat_point_struc b)
{
    double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

/* The turn of a move: 0, 90, 180, 270 quarter turns, 360 none, else free. */
void set_turn(mat_trans_struc *t, double angle)
{
    // Only exact multiples of 90 count as quarter turns; 360 is folded to turn 0 by q % 4.
    static const double quarter[5] = {0.0, 90.0, 180.0, 270.0, 360.0};
    for (int q = 0; q < 5; q++)
        if (angle == quarter[q]) {
            t->angle = q % 4;
            return;
        }
    // Any other angle is a free turn, angle -1 with its radians, sine and cosine filled in; the
    // quarter-turn case leaves those fields untouched.
    t->angle = -1;
    t->rad_angle = angle * DEG_TO_RAD;
    t->sin_angle = std::sin(t->rad_angle);
    t->cos_angle = std::cos(t->rad_angle);
}

double turn_degrees(const mat_trans_struc &t)
{
    // A quarter turn q gives q * 90; a free turn converts its radians back, so the result matches
    // what set_turn was given.
    return t.angle >= 0 ? t.angle * 90.0 : t.rad_angle / DEG_TO_RAD;
}

/* ---- Grid ---- */

int grid_query(const mat_limits_struc *limits, gen_ind_list_struc *list)
{
    // Lists the pads whose grid cells touch limits, for pin_pad and collect_pads.
    GEN_ASSERT(L_PTR(limits), PLCM_ARG);
    mat_plcm_wrkspc_struc *wspc = &data.wspc;
    GEN_ASSERT(IS_WRKSPC(wspc) && L_PTR(list), PLCM_ARG);
    // No index built yet, meaning no pads were set: an empty list, not an error.
    if (wspc->indx == 0) {
        list->num = 0;
        return E_OK;
    }
    // Coordinates are shifted by 16 bits to cells of 65536 units and widened by one cell each
    // side, the same key set_pads used, so a pad touching the box is never missed; the list may
    // also hold pads that only share a cell.
    GEN_RAISE(gen__2d_query(wspc->indx, (limits->x_min >> 16) - 1, (limits->y_min >> 16) - 1,
                            (limits->x_max >> 16) + 1, (limits->y_max >> 16) + 1, 1, list));
    return E_OK;
}

void resp_reset(mat_plcm_resp_struc *r)
{
    // best starts at MAXINT so the first gap scored by mat__plcm_record always lowers it.
    r->ok = 0;
    r->best = MAXINT;
    // Forgets the array without freeing it; callers have either handed it over or freed it first.
    r->r.arr = NULL;
    r->r.num = r->r.alloc = 0;
}

int resp_add(mat_plcm_resp_struc *r, int quality, const mat_trans_struc &t)
{
    GEN_ASSERT(L_PTR(r), PLCM_ARG);
    // Reserves one entry more than the one added now.
    GEN_RAISE(vec_reserve(&r->r.arr, &r->r.alloc, r->r.num + 2));
    r->r.arr[r->r.num].quality = quality;
    r->r.arr[r->r.num].trans = t;
    r->r.num++;
    return E_OK;
}

void resp_sort(mat_plcm_resp_struc *r)
{
    // Orders by quality, highest first; the sort is stable, so equal qualities keep the order they
    // were recorded in.
    if (r->r.num > 1)
        std::stable_sort(r->r.arr, r->r.arr + r->r.num,
                         [](const mat_plcm_placement_struc &a, const mat_plcm_placement_struc &b) {
                             return a.quality > b.quality;
                         });
}

/* Hands the response over to the caller and empties the module's copy. */
void resp_hand_over(mat_plcm_resp_struc *out)
{
    *out = data.resp;
    // The caller now owns the placement array; the reset drops the module's pointer so
    // mat__plcm_free will not release it.
    resp_reset(&data.resp);
}

int reset_candidates(void)
{
    // The three candidates of a search: cand is the built component, work the trial copy, rec the
    // copy being optimized and scored.
    mat_plcm_cand_struc *c[3] = {&data.cand, &data.work, &data.rec};
    for (mat_plcm_cand_struc *cand : c) {
        GEN_RAISE(mat__plcm_cand_free(cand));
        GEN_RAISE(mat__plcm_cand_init(cand));
    }
    return E_OK;
}

/* Composes t into the pending transform and carries the reference points. */
int cand_compose(mat_plcm_cand_struc *cand, const mat_trans_struc &t)
{
    // The move is only queued in pending and reaches the shapes when mat__plcm_cand_apply runs,
    // but the reference points move now so that a following turn about ref[0] uses its current
    // position.
    GEN_ASSERT(IS_CANDIDATE(cand), PLCM_ARG);
    GEN_RAISE(mat__trans_compose(&cand->pending, &t));
    mat__trans_point(&cand->ref[0], &t);
    mat__trans_point(&cand->ref[1], &t);
    // Marks the shapes as lagging the transform; apply must run before shapes or limits are read.
    cand->applied = 0;
    return E_OK;
}

int pins_centre(mat_plcm_cand_struc *cand, int i, mat_point_struc *c)
{
    GEN_RAISE(shape_centre(&cand->pins.arr[i], c));
    return E_OK;
}

bool pin_counted(mat_plcm_cand_struc *cand, int i)
{
    // A pin is left out only while skip4 is on and its type has bit 4; without pin types every pin
    // counts.
    return !(data.skip4 && cand->pin_types != NULL && (cand->pin_types[i] & 4) != 0);
}

} // namespace mat_plcm_in

using namespace mat_plcm_in;

/* ==== Data block, workspace and response ==== */

mat_plcm_data_struc *mat__plcm_data(void)
{
    // Gives callers and tests the module's state block.
    return &data;
}

void mat__plcm_set_debug(int mask)
{
    plcm_debug = mask;
}

int mat__plcm_init(void)
{
    // Zeroes the whole block, then gives it and the workspace their magic values so later asserts
    // accept them.
    std::memset(&data, 0, sizeof(data));
    data.init = 1;
    data.wspc.magic = PLCM_WRKSPC_MAGIC;
    GEN_RAISE(mat__plcm_cand_init(&data.cand));
    GEN_RAISE(mat__plcm_cand_init(&data.work));
    GEN_RAISE(mat__plcm_cand_init(&data.rec));
    // The search subset starts with room for 1000 pads, the first-pad list and grid query list for
    // 10.
    GEN_RAISE(gen__sort_ind_list_init(&data.sbset, 1000, 1000));
    GEN_RAISE(gen__sort_ind_list_init(&data.pad1_list, 10, 10));
    GEN_RAISE(gen__sort_ind_list_init(&data.query, 10, 10));
    resp_reset(&data.resp);
    return E_OK;
}

// Releases the workspace's own arrays and grid index; the shapes array belongs to the caller of
// mat__plcm_set_pads and is not freed.
static int wspc_free(mat_plcm_wrkspc_struc *wspc)
{
    GEN_ASSERT(L_PTR(wspc), PLCM_ARG);
    if (wspc->shapes_id != NULL)
        GEN_FREE(wspc->shapes_id);
    if (wspc->pad_types != NULL)
        GEN_FREE(wspc->pad_types);
    if (wspc->indx != 0)
        GEN_RAISE(gen__2d_free(wspc->indx));
    // The memset also clears the magic, so IS_WRKSPC fails until mat__plcm_set_pads sets it again.
    std::memset(wspc, 0, sizeof(*wspc));
    return E_OK;
}

// Tears down everything init set up, including a response not yet handed over; init is needed
// before the module is used again.
int mat__plcm_free(void)
{
    GEN_ASSERT(IS_PLCM_DATA(&data), PLCM_ARG);
    GEN_RAISE(wspc_free(&data.wspc));
    GEN_RAISE(mat__plcm_cand_free(&data.cand));
    GEN_RAISE(mat__plcm_cand_free(&data.work));
    GEN_RAISE(mat__plcm_cand_free(&data.rec));
    GEN_RAISE(gen__sort_ind_list_free(&data.sbset));
    GEN_RAISE(gen__sort_ind_list_free(&data.pad1_list));
    GEN_RAISE(gen__sort_ind_list_free(&data.query));
    vec_free(&data.resp.r.arr, &data.resp.r.num, &data.resp.r.alloc);
    data.init = 0;
    return E_OK;
}

// Installs a new pad layer in place of the old one; shapes is kept by pointer, so it must outlive
// the searches that read it.
int mat__plcm_set_pads(mat_shape_struc *shapes, int num, int *pad_types)
{
    GEN_ASSERT(IS_PLCM_DATA(&data), PLCM_ARG);
    GEN_ASSERT(L_PTR(shapes), PLCM_ARG);
    GEN_ASSERT(num > 0, PLCM_ARG);
    mat_plcm_wrkspc_struc *wspc = &data.wspc;
    GEN_RAISE(wspc_free(wspc));
    wspc->magic = PLCM_WRKSPC_MAGIC;
    wspc->shapes = shapes;
    wspc->num = num;
    // Ownership marks start at zero, which pin_pad accepts for any component.
    wspc->shapes_id = (int *)GEN_CALLOC(num, sizeof(int));
    GEN_ASSERT(wspc->shapes_id != NULL, PLCM_ALLOC);
    wspc->pad_types = (int *)GEN_CALLOC(num, sizeof(int));
    GEN_ASSERT(wspc->pad_types != NULL, PLCM_ALLOC);
    // Without pad types every pad gets type 0, which pin_pad matches to any pin type.
    if (pad_types != NULL)
        std::memcpy(wspc->pad_types, pad_types, sizeof(int) * (size_t)num);
    // All the index sizing parameters follow the pad count.
    gen_2d_param_struc param = {num, num, num, num};
    GEN_RAISE(gen__2d_create(NULL, 0, &param, &wspc->indx));
    for (int i = 0; i < num; i++) {
        mat_limits_struc l;
        GEN_RAISE(shape_box(&shapes[i], &l));
        // A pad with empty limits is left out of the index, so no search can find it.
        if (l.x_min > l.x_max || l.y_min > l.y_max)
            continue;
        // Each pad is keyed by its index i in shapes, on the same cell grid that grid_query uses.
        GEN_RAISE(gen__2d_add(wspc->indx, (l.x_min >> 16) - 1, (l.y_min >> 16) - 1, (l.x_max >> 16) + 1,
                              (l.y_max >> 16) + 1, i));
    }
    // The index is sorted once, after all pads are in and before any query.
    GEN_RAISE(gen__2d_sort(wspc->indx, 0));
    return E_OK;
}

int mat__plcm_resp_print(mat_plcm_resp_struc *resp)
{
    // Prints each placement's origin, offset, turn and quality to the log.
    GEN_ASSERT(L_PTR(resp), PLCM_ARG);
    for (int i = 0; i < resp->r.num; i++) {
        GEN_ASSERT(IS_BETWEEN(0, i, resp->r.num - 1), PLCM_INDEX);
        const mat_plcm_placement_struc &p = resp->r.arr[i];
        gen__log_print(0, "c=%d,%d off=%d,%d a=%d/%f q=%d \n", p.trans.origin.x, p.trans.origin.y,
                       p.trans.offset.x, p.trans.offset.y, p.trans.angle, p.trans.rad_angle, p.quality);
    }
    return E_OK;
}

int mat__plcm_quality_percent(int quality)
{
    // v = log(10001 - quality) / log(2147493647) and the result is 100 * (1 - v * v), rounded;
    // quality 10000 gives v = 0 and so 100, and lower qualities give less.
    double v = std::log(10001.0 - (double)quality) / std::log(2147493647.0);
    return (int)round_half_away(100.0 * (1.0 - v * v));
}

/* ==== Candidates ==== */

int mat__plcm_cand_init(mat_plcm_cand_struc *cand)
{
    GEN_ASSERT(L_PTR(cand), PLCM_ARG);
    // Zeroes the candidate; limits start empty so the first union sets them, the body is empty,
    // and applied = 1 says no transform is pending.
    std::memset(cand, 0, sizeof(*cand));
    cand->magic = PLCM_CAND_MAGIC;
    cand->limits = MAT_LIMITS_EMPTY_INIT;
    cand->body.type = MAT_SHAPE_NULL;
    cand->applied = 1;
    return E_OK;
}

int mat__plcm_cand_free(mat_plcm_cand_struc *cand)
{
    GEN_ASSERT(L_PTR(cand), PLCM_ARG);
    // A block that is not a candidate, such as one already freed (the memset below clears the
    // magic), is left alone, so freeing twice is harmless.
    if (!IS_CANDIDATE(cand))
        return E_OK;
    shape_release(&cand->body);
    for (int i = 0; i < cand->pins.num; i++)
        shape_release(&cand->pins.arr[i]);
    vec_free(&cand->pins.arr, &cand->pins.num, &cand->pins.alloc);
    vec_free(&cand->dist.arr, &cand->dist.num, &cand->dist.alloc);
    vec_free(&cand->pads.arr, &cand->pads.num, &cand->pads.alloc);
    if (cand->pin_types != NULL)
        GEN_FREE(cand->pin_types);
    std::memset(cand, 0, sizeof(*cand));
    return E_OK;
}

// Rebuilds the box of body and pins from the shapes themselves; needed after a free turn, whose
// rotated box cannot be had by turning the old box.
static int cand_limits(mat_plcm_cand_struc *cand)
{
    mat_limits_struc l = MAT_LIMITS_EMPTY_INIT;
    if (cand->body.type != MAT_SHAPE_NULL) {
        GEN_RAISE(shape_box(&cand->body, &l));
    }
    for (int i = 0; i < cand->pins.num; i++) {
        mat_limits_struc p;
        GEN_RAISE(shape_box(&cand->pins.arr[i], &p));
        GEN_RAISE(mat__trans_limits_union(&p, &l));
    }
    cand->limits = l;
    return E_OK;
}

// Builds a candidate with shapes[0] as body and the rest as pins: pins[0] is shapes[1], the others
// follow by falling squared distance from it, so pins[1] is the pin farthest from the first.
// Example: pins A (0,0), B (10,0), C (30,0) come out as A, C, B.
int mat__plcm_cand_build(mat_plcm_cand_struc *cand, const mat_shape_struc *shapes, int num_shps,
                         const int *pin_types)
{
    GEN_ASSERT(IS_CANDIDATE(cand), PLCM_ARG);
    GEN_ASSERT(L_PTR(shapes), PLCM_ARG);
    GEN_ASSERT(num_shps >= 2, PLCM_ARG);
    // Only a freshly initialised candidate may be built.
    GEN_ASSERT(cand->pins.num == 0, PLCM_ARG);
    GEN_RAISE(shape_dup(&shapes[0], &cand->body));
    int npins = num_shps - 1;
    mat_point_struc c1;
    GEN_RAISE(shape_centre(&shapes[1], &c1));
    GEN_RAISE(vec_reserve(&cand->dist.arr, &cand->dist.alloc, npins));
    cand->dist.num = 0;
    for (int k = 2; k < num_shps; k++) {
        mat_point_struc c;
        GEN_RAISE(shape_centre(&shapes[k], &c));
        double dx = (double)c.x - c1.x, dy = (double)c.y - c1.y;
        // Each entry keeps the squared distance and the shape index k, so the sort reorders shapes
        // without losing them.
        cand->dist.arr[cand->dist.num++] = {dx * dx + dy * dy, k};
    }
    std::stable_sort(cand->dist.arr, cand->dist.arr + cand->dist.num,
                     [](const mat_plcm_dist_entry &a, const mat_plcm_dist_entry &b) { return a.d2 > b.d2; });
    GEN_RAISE(vec_reserve(&cand->pins.arr, &cand->pins.alloc, npins));
    cand->pin_types = (int *)GEN_CALLOC(npins, sizeof(int));
    GEN_ASSERT(cand->pin_types != NULL, PLCM_ALLOC);
    for (int i = 0; i < npins; i++) {
        // Pin 0 is always shapes[1]; pin i takes the shape of the (i-1)-th sorted entry.
        int k = i == 0 ? 1 : cand->dist.arr[i - 1].ind;
        GEN_RAISE(shape_dup(&shapes[k], &cand->pins.arr[i]));
        cand->pins.num++;
        // pin_types has no entry for the body, so shape k's type sits at k - 1.
        cand->pin_types[i] = pin_types != NULL ? pin_types[k - 1] : 0;
    }
    GEN_RAISE(cand_limits(cand));
    // ref[0] is the first pin's centre and ref[1] the farthest pin's centre; check uses their
    // offset to look for the second pad, and turns are made about ref[0].
    cand->ref[0] = c1;
    if (npins >= 2)
        GEN_RAISE(shape_centre(&cand->pins.arr[1], &cand->ref[1]));
    return E_OK;
}

// Realises the pending transform on body and pins, then folds it into total, so total describes
// the whole path from the built candidate.
int mat__plcm_cand_apply(mat_plcm_cand_struc *cand)
{
    GEN_ASSERT(IS_CANDIDATE(cand), PLCM_ARG);
    if (cand->applied)
        return E_OK;
    if (cand->body.type != MAT_SHAPE_NULL)
        GEN_RAISE(mat__trans_shape(&cand->body, &cand->pending));
    for (int i = 0; i < cand->pins.num; i++)
        GEN_RAISE(mat__trans_shape(&cand->pins.arr[i], &cand->pending));
    // After a free turn the box is rebuilt from the shapes; after a quarter turn or plain move the
    // old box is transformed, unless it is empty.
    if (cand->pending.angle < 0) {
        GEN_RAISE(cand_limits(cand));
    } else if (cand->limits.x_min <= cand->limits.x_max) {
        mat__trans_limits(&cand->limits, &cand->pending);
    }
    GEN_RAISE(mat__trans_compose(&cand->total, &cand->pending));
    // Zeroing pending leaves angle 0, no turn, so it is an identity ready for the next compose.
    std::memset(&cand->pending, 0, sizeof(cand->pending));
    cand->applied = 1;
    return E_OK;
}

// Queues a move by (dx, dy), then a turn by angle degrees with optional mirror about ref[0] as it
// stands after that move; neither touches the shapes yet.
int mat__plcm_cand_move(mat_plcm_cand_struc *cand, int dx, int dy, double angle, int mirror)
{
    GEN_ASSERT(IS_CANDIDATE(cand), PLCM_ARG);
    if (dx != 0 || dy != 0) {
        mat_trans_struc t = {};
        t.offset = {dx, dy};
        GEN_RAISE(cand_compose(cand, t));
    }
    // Angles smaller than 1e-6 in size without mirror count as no turn and queue nothing.
    if (std::fabs(angle) >= 1e-6 || mirror) {
        mat_trans_struc t = {};
        // Origin and offset both at ref[0], so ref[0] stays in place while the candidate turns
        // around it.
        t.origin = cand->ref[0];
        t.offset = cand->ref[0];
        t.mirror = mirror ? 1 : 0;
        set_turn(&t, angle);
        GEN_RAISE(cand_compose(cand, t));
    }
    return E_OK;
}

// Makes dst an independent copy of src after applying src's pending moves, so dst starts with
// realised shapes and nothing pending.
int mat__plcm_cand_copy(mat_plcm_cand_struc *src, mat_plcm_cand_struc *dst)
{
    GEN_ASSERT(IS_CANDIDATE(src) && L_PTR(dst), PLCM_ARG);
    GEN_RAISE(mat__plcm_cand_apply(src));
    // dst's own shapes and arrays are released before it is refilled.
    GEN_RAISE(mat__plcm_cand_free(dst));
    GEN_RAISE(mat__plcm_cand_init(dst));
    dst->limits = src->limits;
    GEN_RAISE(shape_dup(&src->body, &dst->body));
    int n = src->pins.num;
    if (n > 0) {
        GEN_RAISE(vec_reserve(&dst->pins.arr, &dst->pins.alloc, n));
        for (int i = 0; i < n; i++) {
            GEN_RAISE(shape_dup(&src->pins.arr[i], &dst->pins.arr[i]));
            dst->pins.num++;
        }
        dst->pin_types = (int *)GEN_CALLOC(n, sizeof(int));
        GEN_ASSERT(dst->pin_types != NULL, PLCM_ALLOC);
        if (src->pin_types != NULL)
            std::memcpy(dst->pin_types, src->pin_types, sizeof(int) * (size_t)n);
    }
    if (src->pads.num > 0) {
        GEN_RAISE(vec_reserve(&dst->pads.arr, &dst->pads.alloc, src->pads.num));
        // Pad assignments are plain entries and are copied as bytes.
        std::memcpy(dst->pads.arr, src->pads.arr, sizeof(mat_plcm_pad_entry) * (size_t)src->pads.num);
        dst->pads.num = src->pads.num;
    }
    dst->ref[0] = src->ref[0];
    dst->ref[1] = src->ref[1];
    dst->total = src->total;
    dst->misplacement = src->misplacement;
    return E_OK;
}

// Weights pins for centres(): a pin lying apart from the others in x and y gets more pull. Only 3
// to 5 pins get weights; otherwise, or when the smallest raw weight is not positive, all stay 0,
// which centres() reads as unweighted.
int mat__plcm_pin_weights(mat_plcm_cand_struc *cand)
{
    GEN_ASSERT(IS_CANDIDATE(cand), PLCM_ARG);
    for (double &w : data.pins_w)
        w = 0;
    int n = cand->pins.num;
    if (n < 3 || n > 5)
        return E_OK;
    GEN_RAISE(mat__plcm_cand_apply(cand));
    mat_point_struc c[5];
    for (int i = 0; i < n; i++)
        GEN_RAISE(pins_centre(cand, i, &c[i]));
    double w[5], wmin = 0;
    for (int i = 0; i < n; i++) {
        // cx and cy end as the number of pins at least 101600 units, ten times UNITS_PER_MIL, away
        // in x and in y; the pin itself is always within and not counted.
        int cx = n, cy = n;
        for (int j = 0; j < n; j++) {
            if (std::llabs((long long)c[j].x - c[i].x) < 101600)
                cx--;
            if (std::llabs((long long)c[j].y - c[i].y) < 101600)
                cy--;
        }
        // Raw weight (cx + cy + 1) / n - 1. Example: four pins at the corners of a large square
        // each get cx = cy = 2, w = 0.25, and all end at 1; three pins far apart along one row get
        // cx = 2, cy = 0, w = 0, and no weights are set.
        w[i] = (double)(cx + cy + 1) / n - 1;
        if (i == 0 || w[i] < wmin)
            wmin = w[i];
    }
    if (wmin <= 0)
        return E_OK;
    for (int i = 0; i < n; i++) {
        // Scaled so the smallest weight becomes 1.
        data.pins_w[i] = w[i] / wmin;
        GEN_ASSERT(data.pins_w[i] > 0, PLCM_ARG);
    }
    return E_OK;
}

/* Gives pad p to pin i; fits tells whether the pin lies within it. */
static int cand_assign(mat_plcm_cand_struc *cand, int pin, int p, int fits, int *ok)
{
    // The pads vector is sized to the pins the first time, every entry unassigned with weight 1.0.
    if (cand->pads.num < cand->pins.num) {
        GEN_RAISE(vec_reserve(&cand->pads.arr, &cand->pads.alloc, cand->pins.num));
        cand->pads.num = cand->pins.num;
        for (int i = 0; i < cand->pads.num; i++)
            cand->pads.arr[i] = {1.0, -1};
    }
    GEN_ASSERT(pin >= 0 && pin < cand->pads.num, PLCM_ARG);
    // A pad already held by an earlier pin fails the assignment; with no misses allowed this pin
    // is not recorded, with misses it still takes the pad.
    for (int i = 0; i < pin; i++)
        if (cand->pads.arr[i].pad == p) {
            *ok = 0;
            if (data.misses == 0)
                return E_OK;
            break;
        }
    // Weight 1.2 marks a pin that does not fit its pad; poorly_seated counts these and centres()
    // gives them more pull.
    cand->pads.arr[pin] = {fits ? 1.0 : 1.2, p};
    return E_OK;
}

// Counts pins marked poorly seated (weight above 1.0) and optionally sums all weights; unassigned
// entries weigh 1.0 and are not counted.
static int poorly_seated(const mat_plcm_cand_struc *cand, double *wsum)
{
    int n = 0;
    double s = 0;
    for (int i = 0; i < cand->pads.num; i++) {
        s += cand->pads.arr[i].weight;
        if (cand->pads.arr[i].weight > 1.0)
            n++;
    }
    if (wsum != NULL)
        *wsum = s;
    return n;
}

/* ==== Pad choice and checks ==== */

int mat_plcm_in::pin_pad(mat_plcm_cand_struc *cand, int pin, int pin_type, const mat_shape_struc *pin_shape, int size,
                   int *pad_p, int *found_p, double *excess_p)
{
    // Finds the best pad for one pin: a pad touching it that passes the ownership, type and size
    // filters, preferring pads marked for the current component, then pads containing the pin,
    // then the smaller overhang. Reports the pad index or -1, whether one was found, and the
    // overhang.
    GEN_ASSERT(L_PTR(pin_shape) && L_PTR(pad_p) && L_PTR(found_p) && L_PTR(excess_p), PLCM_ARG);
    mat_plcm_wrkspc_struc *wspc = &data.wspc;
    GEN_ASSERT(IS_PLCM_DATA(&data) && IS_WRKSPC(wspc), PLCM_ARG);
    mat_limits_struc pl;
    GEN_RAISE(shape_box(pin_shape, &pl));
    gen_ind_list_struc *lst = &data.sbset;
    // The search subset from collect_pads is used when it holds 1 to 10 pads; otherwise, even when
    // empty, the grid is queried around this pin's box into data.query.
    if (!(data.sbset.num >= 1 && data.sbset.num <= 10)) {
        GEN_RAISE(grid_query(&pl, &data.query));
        lst = &data.query;
    }
    // The size test applies unless any_type is on; with any_type it applies only while the
    // candidate has fewer pins than nhint_m1 and there is more than one pad to choose from.
    bool size_test = size && !data.any_type;
    if (size && data.any_type)
        size_test = cand != NULL && cand->pins.num < data.nhint_m1 && lst->num > 1;
    int best = -1, best_mark = 0;
    bool best_in = false;
    double best_ex = 0;
    int looked = 0;
    for (int k = 0; k < lst->num; k++) {
        int j = lst->ind[k];
        GEN_ASSERT(IS_WRKSPC_SHAPE_IND(wspc, j), PLCM_ARG);
        looked++;
        int mark = wspc->shapes_id[j];
        // Pads marked for another component are skipped; unmarked pads (mark 0 or below) pass, and
        // every pad passes when comp is 0 or below.
        if (!(mark <= 0 || mark == data.comp || data.comp <= 0))
            continue;
        int pt = wspc->pad_types[j];
        // Types are bit masks: 0 on either side matches anything, else they need a common bit.
        if (!(pin_type == 0 || pt == 0 || (pin_type & pt) != 0))
            continue;
        const mat_shape_struc *pad = &wspc->shapes[j];
        if (!data.any_type && !types_compatible(pin_shape->type, pad->type))
            continue;
        mat_limits_struc dl;
        GEN_RAISE(shape_box(pad, &dl));
        if (size_test) {
            // Sizes are compared in whole mils, truncated.
            long long pad_w = (long long)(((double)dl.x_max - dl.x_min) / UNITS_PER_MIL);
            long long pad_h = (long long)(((double)dl.y_max - dl.y_min) / UNITS_PER_MIL);
            long long pin_w = (long long)(((double)pl.x_max - pl.x_min) / UNITS_PER_MIL);
            long long pin_h = (long long)(((double)pl.y_max - pl.y_min) / UNITS_PER_MIL);
            // A pad less than half the pin's size in either direction is rejected; e.g. a 10 mil
            // pin accepts a 5 mil pad but not a 4 mil one.
            if (pad_w * 2 < pin_w || pad_h * 2 < pin_h)
                continue;
        }
        mat_dist_struc d = {};
        d.dist = 65536;
        GEN_RAISE(mat__dist_shapes(pin_shape, pad, &d, 3));
        // Only distance 0, touching or overlapping, qualifies.
        if (d.dist > 0)
            continue;
        // Overhang of the pin box past the pad box on each side; only positive parts count,
        // squared. Example: pin x 0 to 20 on pad x 5 to 30 gives 5 on the left and -10 on the
        // right, so ex = 25.
        double e[4] = {(double)dl.x_min - pl.x_min, (double)dl.y_min - pl.y_min, (double)pl.x_max - dl.x_max,
                       (double)pl.y_max - dl.y_max};
        double ex = 0;
        for (double v : e)
            if (v > 0)
                ex += v * v;
        bool in = d.inclusion == MAT_DIST_INC_1_IN_2;
        bool take;
        // Order of choice: the first qualifying pad; then a pad marked for this component over an
        // unmarked one when comp is set; then a containing pad over one that only overlaps; then
        // the smaller overhang. Ties keep the earlier pad.
        if (best < 0)
            take = true;
        else if (data.comp > 0 && mark > 0 && best_mark <= 0)
            take = true;
        else if (data.comp > 0 && mark <= 0 && best_mark > 0)
            take = false;
        else if (!best_in)
            take = in || ex < best_ex;
        else
            take = in && ex < best_ex;
        if (take) {
            best = j;
            best_mark = mark;
            best_in = in;
            best_ex = ex;
        }
    }
    *pad_p = best;
    *found_p = best >= 0;
    *excess_p = best < 0 || best_in ? 0.0 : best_ex;
    // Debug bit 2 logs the pin's and chosen pad's centres in mils.
    if (plcm_debug & 2) {
        mat_point_struc pc = box_centre(pl), dc = {0, 0};
        if (best >= 0) {
            mat_limits_struc dl;
            GEN_RAISE(shape_box(&wspc->shapes[best], &dl));
            dc = box_centre(dl);
        }
        gen__log_print(0, "pin%d=%g,%g; pad%d/%d=%g,%g np=%d; size=%d; ok=%d\n", pin, pc.x / UNITS_PER_MIL,
                       pc.y / UNITS_PER_MIL, looked, lst->num, dc.x / UNITS_PER_MIL, dc.y / UNITS_PER_MIL, best,
                       size, *found_p);
    }
    return E_OK;
}

int mat__plcm_pin_pad(int pin, int pin_type, const mat_shape_struc *pin_shape, int size, int *pad_p, int *found_p,
                      double *excess_p)
{
    // Public form of pin_pad for the work candidate.
    GEN_RAISE(pin_pad(&data.work, pin, pin_type, pin_shape, size, pad_p, found_p, excess_p));
    return E_OK;
}

int mat_plcm_in::pin_type_of(const mat_plcm_cand_struc *cand, int i)
{
    // Type 0 without pin types, which pin_pad matches to any pad type.
    return cand->pin_types != NULL ? cand->pin_types[i] : 0;
}

int mat__plcm_match_pins(mat_plcm_cand_struc *cand, int *stopped_at_p, int *ok_p)
{
    // Assigns a pad to each counted pin in order; misplacement becomes the square root of all
    // squared overhangs and miss penalties, and stopped_at the index of the failing pin, or
    // pins.num when the loop ran through.
    GEN_ASSERT(L_PTR(stopped_at_p) && L_PTR(ok_p), PLCM_ARG);
    GEN_ASSERT(IS_CANDIDATE(cand), PLCM_ARG);
    GEN_RAISE(mat__plcm_cand_apply(cand));
    cand->misplacement = 0;
    GEN_RAISE(vec_reserve(&cand->pads.arr, &cand->pads.alloc, cand->pins.num));
    cand->pads.num = cand->pins.num;
    // Every assignment is cleared, so pins skipped below keep pad -1.
    for (int i = 0; i < cand->pads.num; i++)
        cand->pads.arr[i] = {1.0, -1};
    int ok = 1, miss = 0, i = 0;
    for (; i < cand->pins.num && ok; i++) {
        if (!pin_counted(cand, i))
            continue;
        int pad, found;
        double ex;
        GEN_RAISE(pin_pad(cand, i, pin_type_of(cand, i), &cand->pins.arr[i], 1, &pad, &found, &ex));
        cand->misplacement += ex;
        if (!found) {
            // With misses allowed, an unmatched pin other than the first is a miss costing its box
            // diagonal squared; e.g. a 3 by 4 pin adds 25. The first pin must always match.
            if (data.misses > 0 && i > 0) {
                mat_limits_struc l;
                GEN_RAISE(shape_box(&cand->pins.arr[i], &l));
                double w = (double)l.x_max - l.x_min, h = (double)l.y_max - l.y_min;
                cand->misplacement += w * w + h * h;
                miss++;
                continue;
            }
            ok = 0;
            break;
        }
        int aok = 1;
        // An overhang below 10 in squared units still counts as fitting.
        GEN_RAISE(cand_assign(cand, i, pad, ex < 10, &aok));
        if (!aok) {
            if (data.misses > 0) {
                miss++;
                continue;
            }
            ok = 0;
            break;
        }
    }
    cand->misplacement = std::sqrt(cand->misplacement);
    *stopped_at_p = i;
    // More misses than allowed fail the match even when the loop ran through.
    if (miss > data.misses)
        ok = 0;
    *ok_p = ok;
    return E_OK;
}

static int check(mat_plcm_cand_struc *cand, mat_plcm_hints_struc *hints, int *ok_p)
{
    // Decides in three steps whether the candidate's current position fits the pads, and may move
    // it in the third; pad1shape carries pin 0's pad, preset by the caller or found in the first
    // step.
    GEN_ASSERT(L_PTR(hints) && L_PTR(ok_p), PLCM_ARG);
    mat_plcm_wrkspc_struc *wspc = &data.wspc;
    GEN_ASSERT(IS_PLCM_DATA(&data) && IS_WRKSPC(wspc), PLCM_ARG);
    int ok = 1, pad2 = -1;
    GEN_RAISE(mat__plcm_cand_apply(cand));
    /* Check 1: the first two pins. */
    if (data.pad1shape == NULL) {
        int pad, found;
        double ex;
        GEN_RAISE(pin_pad(cand, 0, pin_type_of(cand, 0), &cand->pins.arr[0], 1, &pad, &found, &ex));
        if (!found)
            ok = 0;
        else
            data.pad1shape = &wspc->shapes[pad];
    }
    // The second step runs only if the first two pins have compatible types: pin 0's pad, widened
    // to pin 1's size where pin 1 is larger, is moved by the offset from ref[0] to ref[1] and must
    // land on a pad.
    if (ok && cand->pins.num >= 2 &&
        (data.any_type || types_compatible(cand->pins.arr[0].type, cand->pins.arr[1].type))) {
        GEN_ASSERT(L_PTR(data.pad1shape), PLCM_ARG);
        mat_shape_struc search;
        GEN_RAISE(shape_dup(data.pad1shape, &search));
        mat_limits_struc pl, dl;
        GEN_RAISE(shape_box(&cand->pins.arr[1], &pl));
        GEN_RAISE(shape_box(data.pad1shape, &dl));
        long long dw = ((long long)pl.x_max - pl.x_min) - ((long long)dl.x_max - dl.x_min);
        long long dh = ((long long)pl.y_max - pl.y_min) - ((long long)dl.y_max - dl.y_min);
        // Example: pad 20 wide and pin 30 wide give dw = 10, so 5 is added on each side and the
        // search box is 30 wide.
        if (dw > 0 || dh > 0) {
            shape_release(&search);
            mat_limits_struc g = dl;
            if (dw > 0) {
                g.x_min -= (int)(dw / 2);
                g.x_max += (int)(dw / 2);
            }
            if (dh > 0) {
                g.y_min -= (int)(dh / 2);
                g.y_max += (int)(dh / 2);
            }
            GEN_RAISE(mat__trans_limits_to_rect(&g, &search));
        }
        mat_trans_struc t = {};
        t.offset = {cand->ref[1].x - cand->ref[0].x, cand->ref[1].y - cand->ref[0].y};
        // st holds the result so any_type is restored and the search shape released before an
        // error is raised.
        int st = mat__trans_shape(&search, &t);
        unsigned char any = data.any_type;
        // Any shape type and no size test for this probe, since the search shape is a pad copy or
        // a box, not the pin.
        data.any_type = 1;
        int found = 0;
        double ex;
        if (st == E_OK)
            st = pin_pad(cand, 1, 0, &search, 0, &pad2, &found, &ex);
        data.any_type = any;
        shape_release(&search);
        GEN_RAISE(st);
        ok = found;
    }
    if (plcm_debug & 4)
        gen__log_print(0, "check 1 (%d) = %d\n", cand->pins.num, ok);
    /* Check 2: every pin. */
    int stopped = 0;
    // With misses allowed, a failed second step still goes on to the full match.
    if (ok || data.misses > 0) {
        GEN_RAISE(mat__plcm_match_pins(cand, &stopped, &ok));
        if (plcm_debug & 4)
            gen__log_print(0, "check 2 (%d) = %d\n", stopped, ok);
        /* Check 3: centred between the first two pads. */
        if (!ok && stopped == 1 && cand->pins.num > 1 && IS_WRKSPC_SHAPE_IND(wspc, pad2)) {
            mat_point_struc a, b;
            GEN_RAISE(shape_centre(data.pad1shape, &a));
            GEN_RAISE(shape_centre(&wspc->shapes[pad2], &b));
            long long mx = round_half_away(((double)a.x + b.x) / 2) -
                           round_half_away(((double)cand->ref[0].x + cand->ref[1].x) / 2);
            long long my = round_half_away(((double)a.y + b.y) / 2) -
                           round_half_away(((double)cand->ref[0].y + cand->ref[1].y) / 2);
            GEN_RAISE(mat__plcm_cand_move(cand, (int)mx, (int)my, 0, 0));
            GEN_RAISE(mat__plcm_match_pins(cand, &stopped, &ok));
            if (plcm_debug & 4)
                gen__log_print(0, "check 3 (%d) = %d\n", stopped, ok);
        }
    }
    /* The hint point lies on the component unless it covers the layer. */
    if (ok && cand->pins.num != wspc->num && data.misses == 0) {
        mat_limits_struc l = cand->limits;
        bool in = (long long)data.hint_x >= (long long)l.x_min - data.tol &&
                  (long long)data.hint_x <= (long long)l.x_max + data.tol &&
                  (long long)data.hint_y >= (long long)l.y_min - data.tol &&
                  (long long)data.hint_y <= (long long)l.y_max + data.tol;
        if (!in)
            ok = cand->pins.num > 10;
    }
    *ok_p = ok;
    return E_OK;
}

int mat__plcm_check(mat_plcm_hints_struc *hints, int *ok_p)
{
    // Public form of check for the work candidate.
    GEN_RAISE(check(&data.work, hints, ok_p));
    return E_OK;
}

/* ==== Refinement and quality ==== */

int mat__plcm_inconsistencies(mat_plcm_cand_struc *cand, int *npads_p)
{
    // Counts doubtful matches: pins without a pad, pins on pads of an incompatible type, and pairs
    // of equal-size pins whose pads differ in size; mat__plcm_record turns the count into a
    // penalty.
    GEN_ASSERT(L_PTR(npads_p), PLCM_ARG);
    GEN_ASSERT(IS_CANDIDATE(cand), PLCM_ARG);
    GEN_ASSERT(cand->pins.num > 0, PLCM_ARG);
    GEN_RAISE(mat__plcm_cand_apply(cand));
    const mat_plcm_wrkspc_struc *wspc = &data.wspc;
    int n = 0, np = cand->pins.num;
    auto pad_of = [&](int i) { return i < cand->pads.num ? cand->pads.arr[i].pad : -1; };
    for (int i = 0; i < np; i++) {
        int p = pad_of(i);
        if (p < 0) {
            n++;
            continue;
        }
        int a = cand->pins.arr[i].type, b = wspc->shapes[p].type;
        if (a == b || data.any_type)
            continue;
        bool circ_sq = (a == MAT_SHAPE_CIRCLE && b == MAT_SHAPE_SQUARE) ||
                       (a == MAT_SHAPE_SQUARE && b == MAT_SHAPE_CIRCLE);
        // A circle pin on a square pad or the reverse is accepted only for pin 0; other pairs
        // count when types_compatible rejects them.
        if (circ_sq ? i != 0 : !types_compatible(a, b))
            n++;
    }
    // Quadratic in the pin count; mat__plcm_record uses it only for five pins or fewer.
    for (int i = 0; i < np; i++)
        for (int j = i + 1; j < np; j++) {
            mat_limits_struc li, lj;
            GEN_RAISE(shape_box(&cand->pins.arr[i], &li));
            GEN_RAISE(shape_box(&cand->pins.arr[j], &lj));
            if ((long long)li.x_max - li.x_min != (long long)lj.x_max - lj.x_min ||
                (long long)li.y_max - li.y_min != (long long)lj.y_max - lj.y_min)
                continue;
            int pi = pad_of(i), pj = pad_of(j);
            if (pi < 0 || pj < 0)
                continue;
            mat_limits_struc di, dj;
            GEN_RAISE(shape_box(&wspc->shapes[pi], &di));
            GEN_RAISE(shape_box(&wspc->shapes[pj], &dj));
            if ((long long)di.x_max - di.x_min != (long long)dj.x_max - dj.x_min ||
                (long long)di.y_max - di.y_min != (long long)dj.y_max - dj.y_min)
                n++;
        }
    *npads_p = n;
    return E_OK;
}

/* The weighted centres of the counted pins' pads and of the pins. */
static int centres(mat_plcm_cand_struc *cand, const bool *counted, bool type2, mat_point_struc *pad_c,
                   mat_point_struc *pin_c, double *wsum_p)
{
    // Each counted, assigned pin adds its pad centre and its own centre times w * e: w is the pad
    // weight (1.0, or 1.2 when poorly seated, 1.0 for all when misses are allowed), e the pin
    // weight from mat__plcm_pin_weights for the first five pins.
    GEN_RAISE(mat__plcm_cand_apply(cand));
    double sx = 0, sy = 0, qx = 0, qy = 0, sw = 0;
    for (int i = 0; i < cand->pins.num; i++) {
        if (!counted[i] || i >= cand->pads.num || cand->pads.arr[i].pad < 0)
            continue;
        double w = data.misses > 0 ? 1.0 : cand->pads.arr[i].weight;
        double e = data.pins_w[0] != 0 && i < 5 ? data.pins_w[i] : 1.0;
        mat_point_struc pc, nc;
        GEN_RAISE(shape_centre(&data.wspc.shapes[cand->pads.arr[i].pad], &pc));
        GEN_RAISE(pins_centre(cand, i, &nc));
        sx += w * e * pc.x;
        sy += w * e * pc.y;
        qx += w * e * nc.x;
        qy += w * e * nc.y;
        sw += w;
    }
    (void)type2;
    *wsum_p = sw;
    // No counted pin has a pad: the centres are left unchanged and sw tells the caller to stop.
    if (sw <= 0)
        return E_OK;
    *pad_c = {(int)round_half_away(sx / sw), (int)round_half_away(sy / sw)};
    *pin_c = {(int)round_half_away(qx / sw), (int)round_half_away(qy / sw)};
    return E_OK;
}

int mat__plcm_align_sides(mat_plcm_cand_struc *cand, mat_plcm_hints_struc *hints)
{
    // For 12 pins or more lying on the four sides of their centre box, moves the candidate by the
    // mean pin-to-pad offset of the side pins: left and right sides set the y move, bottom and top
    // the x move; the move is kept only if check passes and misplacement falls.
    GEN_ASSERT(IS_CANDIDATE(cand) && L_PTR(hints), PLCM_ARG);
    int n = cand->pins.num;
    if (n < 12)
        return E_OK;
    GEN_RAISE(mat__plcm_cand_apply(cand));
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    std::vector<mat_point_struc> c((size_t)n);
    for (int i = 0; i < n; i++) {
        GEN_RAISE(pins_centre(cand, i, &c[(size_t)i]));
        GEN_RAISE(mat__trans_limits_add_point(&box, &c[(size_t)i]));
    }
    std::vector<int> side((size_t)n);
    int cnt[4] = {0, 0, 0, 0}, loose = 0;
    for (int i = 0; i < n; i++) {
        const mat_point_struc &p = c[(size_t)i];
        // Sides are tested in the order left, right, bottom, top, so a corner pin belongs to the
        // left or right side.
        int s = p.x == box.x_min ? 0 : p.x == box.x_max ? 1 : p.y == box.y_min ? 2 : p.y == box.y_max ? 3 : -1;
        // At most one pin may lie off the box edges; a second ends the attempt.
        if (s < 0 && ++loose > 1)
            return E_OK;
        side[(size_t)i] = s;
        if (s >= 0)
            cnt[s]++;
    }
    // Each side needs at least three pins.
    for (int s : cnt)
        if (s < 3)
            return E_OK;
    long long pin_x = 0, pad_x = 0, pin_y = 0, pad_y = 0;
    int nx = 0, ny = 0;
    for (int i = 0; i < n; i++) {
        int s = side[(size_t)i];
        int p = i < cand->pads.num ? cand->pads.arr[i].pad : -1;
        if (s < 0 || p < 0)
            continue;
        mat_point_struc pc;
        GEN_RAISE(shape_centre(&data.wspc.shapes[p], &pc));
        if (s <= 1) {
            pin_y += c[(size_t)i].y;
            pad_y += pc.y;
            ny++;
        } else {
            pin_x += c[(size_t)i].x;
            pad_x += pc.x;
            nx++;
        }
    }
    if (nx == 0 || ny == 0)
        return E_OK;
    // Each mean is taken apart and truncated; e.g. pad x sum 1005 and pin x sum 1000 over 2 pins
    // give 502 - 500 = 2.
    int dx = (int)(pad_x / nx - pin_x / nx), dy = (int)(pad_y / ny - pin_y / ny);
    if (dx == 0 && dy == 0)
        return E_OK;
    double before = cand->misplacement;
    GEN_RAISE(mat__plcm_cand_move(cand, dx, dy, 0, 0));
    int ok, stopped;
    GEN_RAISE(check(cand, hints, &ok));
    if (ok && cand->misplacement < before)
        return E_OK;
    // Moving back and matching again restores the pads and misplacement of the old position.
    GEN_RAISE(mat__plcm_cand_move(cand, -dx, -dy, 0, 0));
    GEN_RAISE(mat__plcm_match_pins(cand, &stopped, &ok));
    return E_OK;
}

int mat__plcm_optimize(mat_plcm_hints_struc *hints)
{
    // Shifts the rec candidate towards its pads, up to ten steps, each by the offset between the
    // weighted pad and pin centres; the last step is undone when it breaks the fit or raises the
    // misplacement.
    GEN_ASSERT(L_PTR(hints), PLCM_ARG);
    mat_plcm_cand_struc *cand = &data.rec;
    GEN_ASSERT(IS_CANDIDATE(cand), PLCM_ARG);
    int n = cand->pins.num;
    if (n == 0)
        return E_OK;
    std::vector<char> counted_c((size_t)n, 1);
    bool *counted = (bool *)counted_c.data();
    bool type2 = false;
    int n4 = 0;
    for (int i = 0; i < n; i++) {
        if (pin_type_of(cand, i) & 2)
            type2 = true;
        if (pin_type_of(cand, i) & 4)
            n4++;
    }
    bool skip4 = false;
    // If any pin has type bit 2 only those pins steer; otherwise type-4 pins are dropped when
    // nhint_m1 is positive and differs from the pin count, there are more than two pins, and
    // type-4 pins number at least one and at most half.
    if (type2) {
        for (int i = 0; i < n; i++)
            counted[i] = (pin_type_of(cand, i) & 2) != 0;
    } else {
        skip4 = data.nhint_m1 > 0 && n != data.nhint_m1 && n > 2 && n4 >= 1 && n4 * 2 <= n;
        if (skip4)
            for (int i = 0; i < n; i++)
                counted[i] = (pin_type_of(cand, i) & 4) == 0;
    }
    // With misses allowed, unmatched pins cannot steer.
    if (data.misses > 0)
        for (int i = 0; i < n; i++)
            if (i >= cand->pads.num || cand->pads.arr[i].pad < 0)
                counted[i] = false;
    // prev holds the misplacement of the last accepted position.
    double prev = cand->misplacement;
    for (int i = 0;; i++) {
        mat_point_struc pad_c = {0, 0}, pin_c = {0, 0};
        double sw;
        GEN_RAISE(centres(cand, counted, type2, &pad_c, &pin_c, &sw));
        if (sw <= 0)
            break;
        long long mx = (long long)pad_c.x - pin_c.x, my = (long long)pad_c.y - pin_c.y;
        if (!type2) {
            // Steps are damped to three quarters, truncated toward zero; e.g. an offset of 1001
            // moves by 750.
            mx = (long long)(mx * 0.75);
            my = (long long)(my * 0.75);
        }
        if (plcm_debug & 1)
            gen__log_print(0, "Loop %d ; Move by (%g,%g) pads=(%g,%g), cand=(%g,%g) %lf \n", i,
                           mx / UNITS_PER_MIL, my / UNITS_PER_MIL, pad_c.x / UNITS_PER_MIL,
                           pad_c.y / UNITS_PER_MIL, pin_c.x / UNITS_PER_MIL, pin_c.y / UNITS_PER_MIL, sw);
        if (mx == 0 && my == 0)
            break;
        GEN_RAISE(mat__plcm_cand_move(cand, (int)mx, (int)my, 0, 0));
        int keep_skip4 = data.skip4, ok;
        // The skip4 choice applies only to this check; the caller's value is restored before an
        // error is raised.
        data.skip4 = skip4;
        int st = check(cand, hints, &ok);
        data.skip4 = keep_skip4;
        GEN_RAISE(st);
        if (plcm_debug & 1)
            gen__log_print(0, "Misplacement m=%g \n", cand->misplacement);
        // Type-2 centring is kept whenever check passes; otherwise the misplacement must not grow.
        bool undo = !ok || (!type2 && cand->misplacement > prev);
        if (undo) {
            if (plcm_debug & 1)
                gen__log_print(0, "Break optimization %d, limit difference = %1f(%1f) / %d\n", i,
                               cand->misplacement, prev, n);
            int stopped;
            GEN_RAISE(mat__plcm_cand_move(cand, (int)-mx, (int)-my, 0, 0));
            GEN_RAISE(mat__plcm_match_pins(cand, &stopped, &ok));
            break;
        }
        prev = cand->misplacement;
        // Type-2 centring takes one step; others stop after the tenth.
        if (type2 || i + 1 > 9)
            break;
    }
    // A perfect fit, misplacement 0, skips side alignment.
    if (prev > 0 && !type2)
        GEN_RAISE(mat__plcm_align_sides(cand, hints));
    return E_OK;
}

int mat__plcm_record(mat_plcm_data_struc *d, mat_plcm_hints_struc *hints)
{
    // Copies the work candidate into rec, optimizes and scores it, and appends its total transform
    // to the response; a candidate whose first pin has no pad is dropped. Quality is at most
    // 10000, higher better.
    GEN_ASSERT(L_PTR(d), PLCM_ARG);
    GEN_ASSERT(L_PTR(hints), PLCM_ARG);
    GEN_ASSERT(L_PTR(&d->resp), PLCM_ARG);
    GEN_RAISE(mat__plcm_cand_copy(&d->work, &d->rec));
    mat_plcm_cand_struc *cand = &d->rec;
    GEN_RAISE(mat__plcm_optimize(hints));
    GEN_RAISE(mat__plcm_cand_apply(cand));
    if (cand->pads.num == 0 || cand->pads.arr[0].pad < 0) {
        GEN_RAISE(mat__plcm_cand_free(cand));
        return E_OK;
    }
    const mat_limits_struc &cl = d->cand.limits;
    // size is the built candidate's width plus height, at most 10160000, and unit a 4000th of it;
    // e.g. 400000 by 400000 gives 800000 and unit 200.
    double size = std::min((double)cl.x_max - cl.x_min + ((double)cl.y_max - cl.y_min), 10160000.0);
    long long unit = (long long)(size * 0.00025);
    int np = cand->pins.num;
    int n = poorly_seated(cand, NULL);
    double A, M;
    // Well seated when fewer than one pin in eight is poorly seated, e.g. 1 of 16: the response
    // counts as ok, the unit shrinks tenfold, and the multiplier grows with the poor pins, M = 4
    // for one.
    if (n * 8 < np) {
        d->resp.ok = 1;
        A = 0;
        unit /= 10;
        M = (double)(n + 1) * (n + 1);
        // For small components without misses, each inconsistency costs 2.
        if (np <= 5 && d->misses == 0) {
            int inc;
            GEN_RAISE(mat__plcm_inconsistencies(cand, &inc));
            A = 2.0 * inc;
        }
    } else {
        // Otherwise the mean misplacement per pin times 100 is the penalty and M stays 1.
        double dmplcm = cand->misplacement / np;
        GEN_ASSERT(dmplcm >= 0.0, PLCM_ARG);
        A = (double)(long long)std::min(dmplcm * 100.0, 2147483647.0);
        M = 1;
    }
    /* A small component would give no unit: floor it at one. */
    if (unit < 1)
        unit = 1;
    mat_point_struc target, pin0;
    const mat_shape_struc *pad0 = &d->wspc.shapes[cand->pads.arr[0].pad];
    // g is the gap between pin 0 and its target, hint shape 1's centre when the first pad is
    // given, else pin 0's pad; coarse hints cut it tenfold, pin anchoring raises it by a quarter
    // and a square pad lowers it to four fifths.
    if (hints->first_pad && hints->num_shapes > 1)
        GEN_RAISE(shape_centre(&hints->shapes[1], &target));
    else
        GEN_RAISE(shape_centre(pad0, &target));
    GEN_RAISE(pins_centre(cand, 0, &pin0));
    long long g = (long long)std::floor(pt_dist(target, pin0) + 0.5);
    if (hints->coarse)
        g /= 10;
    if (hints->pin_anchored)
        g = (long long)(g * 1.25);
    if (pad0->type == MAT_SHAPE_SQUARE)
        g = (long long)(g * 0.8);
    mat_point_struc hint = {d->hint_x, d->hint_y};
    long long l;
    // l is the distance from the hint point: twice pin 0's distance when anchored on the pin, else
    // the distance of the point total maps the origin to.
    if (hints->pin_anchored) {
        l = 2 * (long long)std::floor(pt_dist(pin0, hint) + 0.5);
    } else {
        mat_point_struc o = {0, 0};
        mat__trans_point(&o, &cand->total);
        l = (long long)std::floor(pt_dist(o, hint) + 0.5);
    }
    double o = turn_degrees(cand->total);
    // f is the turn away from the hint angle folded into 0 to 180; e.g. hint 10 and turn 350 give
    // t = 20 and f = 20.
    double t = d->hint_angle - o;
    if (t < 0)
        t += 360;
    double f = t <= 180 ? t : 360 - t;
    // best keeps the smallest gap seen; test_position refuses success when even that exceeds
    // 1016000.
    if (g < d->resp.best)
        d->resp.best = (int)std::min(g, (long long)MAXINT);
    // (l + g) / unit is integer division. Example: A = 0, M = 1, l + g = 410, unit 20 and f = 20
    // give 10000 - 20 - 2 = 9978.
    double q = 10000.0 - (A + (double)((l + g) / unit)) * M - f * 0.1;
    if (q <= -2147483647.0)
        q = -2147483647.0;
    // The transform is kept before rec is freed.
    mat_trans_struc total = cand->total;
    GEN_RAISE(mat__plcm_cand_free(cand));
    GEN_RAISE(resp_add(&d->resp, (int)q, total));
    return E_OK;
}

/* ==== Search ==== */

static int collect_pads(mat_plcm_hints_struc *hints)
{
    // Fills sbset with the pads near the hint point or hint shapes, and pad1_list with those under
    // hint shape 1 when the first pad is given.
    GEN_ASSERT(L_PTR(hints), PLCM_ARG);
    // Tolerance defaults to 10160 when none is given.
    int d = hints->tol_given ? hints->tol : 10160;
    // Area mode when the hints carry at least two shapes and are not anchored on a pin.
    data.area = hints->num_shapes >= 2 && !hints->pin_anchored;
    mat_limits_struc box;
    if (!data.area) {
        mat_limits_struc hp = {data.hint_x, data.hint_y, data.hint_x, data.hint_y};
        // Pads at the hint point are queried first, so pin_pad below searches just them when there
        // are 1 to 10.
        GEN_RAISE(grid_query(&hp, &data.sbset));
        // A zeroed rectangle at the hint point tests whether a pad lies there, with any type and
        // no size test.
        mat_shape_struc r = {};
        r.type = MAT_SHAPE_RECT;
        r.s.rect.pll = {data.hint_x, data.hint_y};
        unsigned char any = data.any_type;
        data.any_type = 1;
        int pad, found;
        double ex;
        int st = pin_pad(&data.cand, 0, 0, &r, 0, &pad, &found, &ex);
        data.any_type = any;
        GEN_RAISE(st);
        data.pad_at_hint = (unsigned char)found;
        const mat_limits_struc &cl = data.cand.limits;
        long long v = std::max((long long)cl.x_max - cl.x_min, (long long)cl.y_max - cl.y_min);
        if (v < 0)
            v = 0;
        // Half the search box: the candidate's larger extent plus d when a pad lies at the hint,
        // else their mean; e.g. extent 200000 and d 10160 give 210160 or 105080.
        long long half = found ? v + d : (d + v) / 2;
        // Capped at a quarter of MAXINT before it is added to the hint.
        half = std::min(half, (long long)MAXINT / 4);
        box = {(int)(data.hint_x - half), (int)(data.hint_y - half), (int)(data.hint_x + half),
               (int)(data.hint_y + half)};
    } else {
        box = MAT_LIMITS_EMPTY_INIT;
        for (int i = 0; i < hints->num_shapes; i++) {
            mat_limits_struc l;
            GEN_RAISE(shape_box(&hints->shapes[i], &l));
            GEN_RAISE(mat__trans_limits_union(&l, &box));
        }
        GEN_RAISE(mat__trans_limits_grow(&box, d, d));
    }
    // A degenerate box leaves sbset as the point query gave it.
    if (box.x_min < box.x_max && box.y_min < box.y_max)
        GEN_RAISE(grid_query(&box, &data.sbset));
    // Pads under hint shape 1 become the first-pad list for test_pads; otherwise the list is
    // emptied so test_pads uses sbset.
    if (hints->first_pad && hints->num_shapes > 1) {
        mat_limits_struc l;
        GEN_RAISE(shape_box(&hints->shapes[1], &l));
        GEN_RAISE(grid_query(&l, &data.pad1_list));
    } else {
        GEN_RAISE(gen__sort_ind_list_reset(&data.pad1_list));
    }
    return E_OK;
}

/* Copies cand to the work candidate, places it by the anchoring, checks and records. */
static int test_position(mat_plcm_hints_struc *hints, const mat_trans_struc &anchor, int *ok_p)
{
    // Each trial starts from a fresh copy of the built candidate, so trials never build on each
    // other.
    GEN_RAISE(mat__plcm_cand_copy(&data.cand, &data.work));
    // The hint transform goes first, then the anchor; with pin anchoring the anchor alone places
    // the candidate.
    if (hints->trans_flag && !hints->pin_anchored)
        GEN_RAISE(cand_compose(&data.work, hints->trans));
    GEN_RAISE(cand_compose(&data.work, anchor));
    int ok;
    GEN_RAISE(check(&data.work, hints, &ok));
    *ok_p = 0;
    if (!ok)
        return E_OK;
    GEN_RAISE(mat__plcm_record(&data, hints));
    *ok_p = data.resp.best > 1016000 ? 0 : data.resp.ok;
    return E_OK;
}

static int test_angles(mat_plcm_hints_struc *hints, int mirror, int *ok_p)
{
    // Tries the hint angle and three further quarter turns for one or two anchors that bring the
    // candidate to the hint point, and reports whether any trial succeeded.
    GEN_ASSERT(L_PTR(ok_p), PLCM_ARG);
    mat_plcm_cand_struc *cand = &data.cand;
    GEN_RAISE(mat__plcm_cand_apply(cand));
    mat_trans_struc anc[2] = {};
    int nanc = 2;
    for (mat_trans_struc &a : anc) {
        // Anchor 0 puts the coordinate origin on the hint point, anchor 1 the centre of the
        // candidate's box.
        a.offset = {data.hint_x, data.hint_y};
        a.mirror = mirror ? 1 : 0;
    }
    // With the first pad given and pin anchoring, a single anchor turns about pin 0 and puts it on
    // hint shape 1's centre.
    if (hints->first_pad && hints->pin_anchored && hints->num_shapes > 1) {
        GEN_RAISE(shape_centre(&cand->pins.arr[0], &anc[0].origin));
        GEN_RAISE(shape_centre(&hints->shapes[1], &anc[0].offset));
        nanc = 1;
    } else {
        anc[1].origin = box_centre(cand->limits);
        mat_limits_struc p0;
        GEN_RAISE(shape_box(&cand->pins.arr[0], &p0));
        // When the box centre lies within pin 0's size of the origin on both axes, only anchor 0
        // is tried.
        if (std::llabs((long long)anc[1].origin.x) < (long long)p0.x_max - p0.x_min &&
            std::llabs((long long)anc[1].origin.y) < (long long)p0.y_max - p0.y_min)
            nanc = 1;
    }
    int ok = 0;
    double angle = data.hint_angle;
    for (int round = 0; round < 4; round++) {
        for (int k = 0; k < nanc; k++) {
            // An anchor 1 at the origin would repeat anchor 0.
            if (k == 1 && anc[1].origin.x == 0 && anc[1].origin.y == 0)
                continue;
            set_turn(&anc[k], angle);
            // Cleared so check finds pin 0's pad afresh in each position.
            data.pad1shape = NULL;
            int r;
            GEN_RAISE(test_position(hints, anc[k], &r));
            ok |= r;
            if (plcm_debug & 8)
                gen__log_print(0, "tested angle %g/%d ok=%d\n", angle, k, r);
        }
        // The angle wraps at 360; e.g. hint 300 tries 300, 30, 120 and 210.
        angle += 90;
        if (angle >= 360)
            angle -= 360;
    }
    *ok_p = ok;
    return E_OK;
}

static int test_pads(mat_plcm_hints_struc *hints, int mirror)
{
    // Puts pin 0 on each pad of this list in turn, at the hint angle and each further quarter
    // turn, and records every position that passes check.
    gen_ind_list_struc *lst = data.pad1_list.num > 0 ? &data.pad1_list : &data.sbset;
    mat_plcm_wrkspc_struc *wspc = &data.wspc;
    mat_plcm_cand_struc *cand = &data.cand;
    GEN_RAISE(mat__plcm_cand_apply(cand));
    /* The list may be requeried during the trial: walk a copy. */
    std::vector<int> pads(lst->ind, lst->ind + lst->num);
    for (size_t k = 0; k < pads.size(); k++) {
        int j = pads[k];
        GEN_ASSERT(IS_WRKSPC_SHAPE_IND(&data.wspc, j), PLCM_ARG);
        // Pads whose type pin 0 cannot take are skipped unless any type is allowed.
        if (!data.any_type && !types_compatible(wspc->shapes[j].type, cand->pins.arr[0].type))
            continue;
        mat_point_struc pc, c0;
        GEN_RAISE(shape_centre(&wspc->shapes[j], &pc));
        GEN_RAISE(pins_centre(cand, 0, &c0));
        if (plcm_debug & 8)
            gen__log_print(0, "tested pad %d/%d on %g,%g", (int)k, (int)pads.size(), pc.x / UNITS_PER_MIL,
                           pc.y / UNITS_PER_MIL);
        GEN_RAISE(mat__plcm_cand_copy(cand, &data.work));
        // Moves pin 0's centre onto the pad centre; since ref[0] is pin 0's centre, the turn about
        // ref[0] that follows keeps it there.
        GEN_RAISE(mat__plcm_cand_move(&data.work, pc.x - c0.x, pc.y - c0.y, 0, 0));
        GEN_RAISE(mat__plcm_cand_move(&data.work, 0, 0, data.hint_angle, mirror));
        for (int rot = 0; rot < 4; rot++) {
            // Preset so check's first step does not search again for pin 0's pad.
            data.pad1shape = &wspc->shapes[j];
            int ok;
            GEN_RAISE(check(&data.work, hints, &ok));
            if (ok)
                GEN_RAISE(mat__plcm_record(&data, hints));
            if (plcm_debug & 8)
                gen__log_print(0, "point %d = %d\n", rot, ok);
            if (hints->angle_only)
                break;
            // Quarter turns accumulate in work, so the four trials cover 0, 90, 180 and 270
            // degrees past the hint angle.
            GEN_RAISE(mat__plcm_cand_move(&data.work, 0, 0, 90, 0));
        }
    }
    return E_OK;
}

static int search(int x, int y, double angle, int mirror, mat_plcm_hints_struc *hints, int pad_trial)
{
    // Sets the module's trial settings from the hint point and hints, collects the pads, tries the
    // angles, and runs the pad trial only when no angle trial succeeded and pad_trial allows it.
    GEN_ASSERT(L_PTR(hints), PLCM_ARG);
    GEN_ASSERT(IS_PLCM_DATA(&data) && IS_WRKSPC(&data.wspc), PLCM_ARG);
    // A hints->comp of -1 gives comp 0, which lets pin_pad accept pads of any mark.
    data.comp = hints->comp + 1;
    data.hint_x = x;
    data.hint_y = y;
    data.hint_angle = angle;
    data.pad1shape = NULL;
    data.any_type = hints->any_type;
    data.misses = hints->misses;
    // Without a given tolerance the hint check in check allows none, though collect_pads still
    // searches with its default.
    data.tol = hints->tol_given ? hints->tol : 0;
    // Hint shapes minus one, compared with the pin count by pin_pad and mat__plcm_optimize.
    data.nhint_m1 = hints->num_shapes - 1;
    data.skip4 = 0;
    GEN_RAISE(collect_pads(hints));
    int ok;
    GEN_RAISE(test_angles(hints, mirror, &ok));
    if (!ok && pad_trial)
        GEN_RAISE(test_pads(hints, mirror));
    return E_OK;
}

int mat__plcm_fit(mat_shape_struc *candidate, int num, int *pin_types, int x, int y, double angle, int mirror,
                  mat_plcm_hints_struc *hints, mat_plcm_resp_struc *resp)
{
    // Fits candidate[0] as body with the rest as pins onto the pads around (x, y) at angle, and
    // returns the placements best first in resp, which the caller then owns.
    GEN_ASSERT(L_PTR(candidate) && L_PTR(hints) && L_PTR(resp), PLCM_ARG);
    // A body without pins has nothing to fit; resp is left untouched.
    if (num <= 1)
        return E_OK;
    GEN_ASSERT(IS_PLCM_DATA(&data), PLCM_ARG);
    GEN_RAISE(reset_candidates());
    GEN_RAISE(mat__plcm_cand_build(&data.cand, candidate, num, pin_types));
    GEN_RAISE(mat__plcm_pin_weights(&data.cand));
    // The status is held so the candidates are freed even when the search fails.
    int st = search(x, y, angle, mirror, hints, 1);
    int st2 = reset_candidates();
    GEN_RAISE(st);
    GEN_RAISE(st2);
    resp_sort(&data.resp);
    resp_hand_over(resp);
    return E_OK;
}

int mat__plcm_fit_pattern(mat_shape_struc *pattern, int num, int x, int y, int tol, mat_plcm_resp_struc *resp)
{
    // Finds where a pattern, taken as a component with pattern[0] as body, fits the pads around
    // (x, y) within tol: every nearby pad is tried for the first pattern shape with any shape type
    // allowed, and placements come back in recording order.
    GEN_ASSERT(L_PTR(pattern) && L_PTR(resp), PLCM_ARG);
    if (num <= 1)
        return E_OK;
    GEN_ASSERT(IS_PLCM_DATA(&data) && IS_WRKSPC(&data.wspc), PLCM_ARG);
    GEN_RAISE(reset_candidates());
    GEN_RAISE(mat__plcm_cand_build(&data.cand, pattern, num, NULL));
    for (double &w : data.pins_w)
        w = 0;
    mat_plcm_hints_struc hints = {};
    hints.tol_given = 1;
    hints.tol = tol;
    data.hint_x = x;
    data.hint_y = y;
    data.hint_angle = 0;
    // No hint shapes, so the size test and type-4 skipping stay off.
    data.nhint_m1 = -1;
    data.misses = 0;
    data.skip4 = 0;
    int st = collect_pads(&hints);
    if (st == E_OK) {
        // Set after collect_pads, which switches any_type on only for its own probe.
        data.any_type = 1;
        data.tol = tol;
        st = test_pads(&hints, 0);
    }
    int st2 = reset_candidates();
    GEN_RAISE(st);
    GEN_RAISE(st2);
    resp_hand_over(resp);
    return E_OK;
}

int mat__plcm_fit_two_pins(mat_shape_struc *candidate, int num_shps, int *pin_types, int x, int y, double angle,
                           int mirror, mat_plcm_hints_struc *hints, int initial_dist, int dist_delta, int max_dist,
                           mat_plcm_resp_struc *resp, int *pin_dist_p)
{
    // For two pins on one horizontal row, tries pin gaps from initial_dist towards max_dist in
    // steps of dist_delta and returns the first placement good enough for its gap, with the gap in
    // *pin_dist_p; the pin shapes in candidate are moved in place.
    GEN_ASSERT(L_PTR(candidate) && L_PTR(hints) && L_PTR(resp) && L_PTR(pin_dist_p), PLCM_ARG);
    GEN_ASSERT(num_shps == 3, PLCM_ARG);
    // dist_delta must be nonzero and point from initial_dist towards max_dist.
    GEN_ASSERT((dist_delta > 0 && initial_dist <= max_dist) || (dist_delta < 0 && initial_dist >= max_dist),
               PLCM_ARG);
    GEN_ASSERT(IS_PLCM_DATA(&data), PLCM_ARG);
    mat_point_struc c1, c2;
    GEN_RAISE(shape_centre(&candidate[1], &c1));
    GEN_RAISE(shape_centre(&candidate[2], &c2));
    for (double &w : data.pins_w)
        w = 0;
    int pin_dy = c1.y - c2.y;
    GEN_ASSERT(pin_dy == 0, PLCM_ARG);
    long long t = (long long)c1.x - c2.x;
    // base_angle is 2 when pin 1 lies left of or level with pin 2, else 0; the shortcut counts
    // quarter turns from it.
    int base_angle = t <= 0 ? 2 : 0;
    // With exactly two hint pads the answer is computed directly: the centre between them, the
    // turn of their direction and the gap of their distance, as one placement of quality 10000.
    if (hints->shortcut && hints->num_shapes == 3) {
        mat_point_struc p1, p2;
        GEN_RAISE(shape_centre(&hints->shapes[1], &p1));
        GEN_RAISE(shape_centre(&hints->shapes[2], &p2));
        long long dx = (long long)p1.x - p2.x, dy = (long long)p1.y - p2.y;
        if (mirror)
            dx = -dx;
        mat_trans_struc tr = {};
        tr.offset = {(int)(((long long)p1.x + p2.x) / 2), (int)(((long long)p1.y + p2.y) / 2)};
        tr.mirror = mirror ? 1 : 0;
        int pitch;
        if (dx != 0 && dy != 0) {
            // Example: dx = 3 and dy = -4 give atan(4/3) = 53.13 degrees and a pitch of 5; a
            // negative dx adds 180, and a negative result is moved into 0 to 360.
            double a = std::atan(-(double)dy / (double)dx) / DEG_TO_RAD;
            if (dx < 0)
                a += 180;
            if (a < 0)
                a += 360;
            set_turn(&tr, a);
            pitch = (int)std::floor(std::sqrt((double)(dx * dx + dy * dy)) + 0.5);
        } else {
            // Axis-aligned: 0 for pad 1 right of pad 2, 2 for left or equal, 1 below, 3 above,
            // less base_angle modulo 4; e.g. pad 1 left with base 2 gives 0.
            int new_angle = dy == 0 ? (dx <= 0 ? 2 : 0) : (dy <= 0 ? 1 : 3);
            new_angle -= base_angle;
            if (new_angle < 0)
                new_angle += 4;
            GEN_ASSERT(IS_BETWEEN(0, new_angle, 3), PLCM_ARG);
            tr.angle = new_angle;
            // One of dx and dy is zero, so |dx + dy| is the gap.
            pitch = (int)std::llabs(dx + dy);
        }
        *pin_dist_p = pitch;
        // Any earlier response is dropped before the single placement is added.
        vec_free(&data.resp.r.arr, &data.resp.r.num, &data.resp.r.alloc);
        resp_reset(&data.resp);
        GEN_RAISE(resp_add(&data.resp, 10000, tr));
        data.comp = hints->comp + 1;
        GEN_RAISE(reset_candidates());
        resp_hand_over(resp);
        return E_OK;
    }
    // Half the change needed to make the gap initial_dist, applied to each pin in opposite
    // directions. Example: t = 100 and initial 140 give s = 20; pin 1 moves right 20, pin 2 left
    // 20, and the gap becomes 140.
    int s = t > 0 ? (int)((initial_dist - t) / 2) : (int)(-(initial_dist + t) / 2);
    mat_trans_struc m1 = {}, m2 = {};
    m1.offset = {s, 0};
    m2.offset = {-s, 0};
    GEN_RAISE(mat__trans_shape(&candidate[1], &m1));
    GEN_RAISE(mat__trans_shape(&candidate[2], &m2));
    // The caller's hint transform loses its offset for all trials.
    if (hints->trans_flag)
        hints->trans.offset = {0, 0};
    int st = E_OK;
    for (long long pitch = initial_dist; dist_delta > 0 ? pitch <= max_dist : pitch >= max_dist;
         pitch += dist_delta) {
        // Each gap rebuilds the candidate from the moved shapes and searches without the pad
        // trial.
        st = reset_candidates();
        if (st == E_OK)
            st = mat__plcm_cand_build(&data.cand, candidate, num_shps, pin_types);
        if (st == E_OK)
            st = search(x, y, angle, mirror, hints, 0);
        int st2 = reset_candidates();
        if (st == E_OK)
            st = st2;
        if (st != E_OK)
            break;
        resp_sort(&data.resp);
        int k = hints->pin_anchored ? 60 : 10;
        // The quality needed falls with the gap, k per 10160 units, k 60 when anchored on the pin,
        // else 10; e.g. a gap of 101600 with k 10 needs 9900.
        int need = (int)(10000 - (double)k * (double)pitch / 10160.0);
        if (data.resp.r.num > 0 && data.resp.r.arr[0].quality >= need) {
            // The winning transform is replayed on a fresh build to find which pads the two pins
            // land on.
            st = mat__plcm_cand_build(&data.work, candidate, num_shps, pin_types);
            if (st == E_OK)
                st = cand_compose(&data.work, data.resp.r.arr[0].trans);
            if (st == E_OK)
                st = mat__plcm_cand_apply(&data.work);
            int pad[2] = {-1, -1}, found[2] = {0, 0};
            for (int i = 0; i < 2 && st == E_OK; i++) {
                double ex;
                st = pin_pad(&data.work, i, pin_type_of(&data.work, i), &data.work.pins.arr[i], 1, &pad[i],
                             &found[i], &ex);
            }
            if (st != E_OK)
                break;
            // When both pins found pads the reported gap is the distance between their centres;
            // otherwise the gap tried.
            if (found[0] && found[1]) {
                mat_point_struc a, b;
                GEN_RAISE(shape_centre(&data.wspc.shapes[pad[0]], &a));
                GEN_RAISE(shape_centre(&data.wspc.shapes[pad[1]], &b));
                pitch = (long long)std::floor(pt_dist(a, b) + 0.5);
            }
            *pin_dist_p = (int)pitch;
            break;
        }
        // A gap that misses its threshold discards its placements.
        vec_free(&data.resp.r.arr, &data.resp.r.num, &data.resp.r.alloc);
        resp_reset(&data.resp);
        // Each pin moves half the step in opposite directions, the sign set by t, so the gap
        // changes by 2 * (dist_delta / 2).
        int h = dist_delta / 2;
        if (t < 0)
            h = -h;
        m1.offset = {h, 0};
        m2.offset = {-h, 0};
        st = mat__trans_shape(&candidate[1], &m1);
        if (st == E_OK)
            st = mat__trans_shape(&candidate[2], &m2);
        if (st != E_OK)
            break;
    }
    // Candidates are freed before any error is raised; on success the last response, possibly
    // empty, is handed over.
    int st2 = reset_candidates();
    GEN_RAISE(st);
    GEN_RAISE(st2);
    resp_hand_over(resp);
    return E_OK;
}
