/* dml_smd_corners.cpp
 *     SMD pad construction, first stage: the free corners of axis-parallel
 *     strokes (ends with no neighbour on two sides), paired through a 4-mil
 *     bucket index into rectangles of one connected net; a rectangle whose
 *     inside lies in features of that net becomes a pad record. Also holds
 *     the connectivity calls the construction makes. */
#include "dml_smd_build.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// One mil in coordinate units. Probes sit one mil outside a stroke, partners must lie more than a
// mil apart, and four mils make the cell of dml_smd_cell.
#define SMD_MIL 10160
// Marks that no pad has been added yet, so dml__smd_pad_add skips its duplicate test.
#define SMD_MAXINT 2147483647

/* ================= Connectivity calls ================= */

static int dml_smd_get_info_own(int fcid, int item, int *net_p, int *f_ind_p, int *flag_p)
{
    // Adapts dml__fcg_get_info_by_fc to the get_info slot of the call table.
    return dml__fcg_get_info_by_fc(fcid, item, net_p, f_ind_p, flag_p);
}

// The data model's own calls. Aggregate initialisation is positional, so this order must follow
// the members of dml_smd_fc_all_struc.
static const dml_smd_fc_all_struc dml_smd_fc_all_own = {
    dml__fcb_lyr_create,      dml__fcb_lyr_close,         dml__fcb_next_del_quick,  dml__fcg_filter,
    dml__fcg_get_shape_by_fc, dml_smd_get_info_own,       dml__fcg_get_fclist_info, dml__fcg_get_fc_next,
    dml__fcg_get_fcnet_by_net, dml__blaze_setup_by_type, dml__blaze_pad_substitute};
// Every call of the construction goes through this writable copy, so a test can swap all of them
// at once.
dml_smd_fc_all_struc dml_smd_fc_all = dml_smd_fc_all_own;

int dml__smd_set_fc_all(const dml_smd_fc_all_struc *rtns)
{
    dml_smd_fc_all = rtns ? *rtns : dml_smd_fc_all_own;
    return E_OK;
}

/* ================= Module state ================= */

static dml_smd_corner_struc *g_corners;
// g_num_corners counts the corners in use and g_alloc_corners the slots allocated.
// dml__smd_locate_corners refills the array and dml__smd_build_pads sorts and marks it in place.
static int g_num_corners, g_alloc_corners;
static dml_smd_pad_struc *g_pads;
// Filled by dml__smd_pad_add and emptied at the start of dml__smd_build_pads.
static int g_num_pads, g_alloc_pads;
// The centre of the last pad added, for the duplicate test; SMD_MAXINT while there is none.
static int32_t g_last_pad_x = SMD_MAXINT, g_last_pad_y = SMD_MAXINT;

int dml_smd_used_hd = -1;

int dml__smd_used_test(int nf, int *used_p)
{
    GEN_ASSERT(L_PTR(used_p), DML_SMD_STATUS_ARG);
    *used_p = 0;
    // With no table (-1) every feature reads as unused.
    if (dml_smd_used_hd < 0)
        return E_OK;
    GEN_RAISE(gen__sort_htable_add(dml_smd_used_hd, (unsigned)nf, 0, 0, used_p, nullptr));
    return E_OK;
}

/* Scratch list of connectivity query results: made on first use, emptied
 * on every later one. */
static ind_str g_query_list;

int dml__smd_corners_get(dml_smd_corner_struc **corners_p, int *num_p)
{
    GEN_ASSERT(L_PTR(corners_p) && L_PTR(num_p), DML_SMD_STATUS_ARG);
    *corners_p = g_corners;
    *num_p = g_num_corners;
    return E_OK;
}

int dml__smd_pads_get(dml_smd_pad_struc **pads_p, int *num_p)
{
    GEN_ASSERT(L_PTR(pads_p) && L_PTR(num_p), DML_SMD_STATUS_ARG);
    *pads_p = g_pads;
    *num_p = g_num_pads;
    return E_OK;
}

// Counts drop to zero and the last-pad centre returns to its sentinel, so the next pad is never
// compared with an old one. Storage is kept for reuse unless free is set.
int dml__smd_state_reset(int free)
{
    g_num_corners = g_num_pads = 0;
    g_last_pad_x = g_last_pad_y = SMD_MAXINT;
    if (free) {
        if (g_corners)
            GEN_FREE(g_corners);
        if (g_pads)
            GEN_FREE(g_pads);
        g_corners = nullptr;
        g_pads = nullptr;
        g_alloc_corners = g_alloc_pads = 0;
    }
    return E_OK;
}

/* Room for one more record: doubling, within [least, old + 1,000,000]. */
template <typename T> static int dml_smd_room(T **arr, int num, int *alloc, int least)
{
    // Grows only when full, by the current allocation, at least least and at most 1,000,000. From
    // 0 with least 10000 it becomes 10000, then 20000, then 40000; from 1,500,000 it becomes
    // 2,500,000. On a failed realloc the old array and counts are left as they were.
    if (num < *alloc)
        return E_OK;
    int more = *alloc;
    if (more < least)
        more = least;
    if (more > 1000000)
        more = 1000000;
    T *_new_buf = (T *)GEN_REALLOC(*arr, (size_t)(*alloc + more) * sizeof(T));
    GEN_ASSERT(L_PTR(_new_buf), DML_SMD_STATUS_ALLOC);
    *arr = _new_buf;
    *alloc += more;
    return E_OK;
}

int dml__smd_scratch_ready(ind_str *list)
{
    // The first call allocates 20 slots; later calls only reset the count and keep the storage.
    if (!list->ind) {
        list->ind = (int *)GEN_CALLOC(20, sizeof(int));
        GEN_ASSERT(L_PTR(list->ind), DML_SMD_STATUS_ALLOC);
        list->alloc_ind = 20;
    }
    list->num_ind = 0;
    return E_OK;
}

int dml__smd_item_next(int fcb, const char *name, int *cursor_p, int *last_step_p, int *net_p, int *nf_p,
                       int *found_p)
{
    *found_p = 0;
    GEN_RAISE(dml_smd_fc_all.get_fc_next(fcb, cursor_p, nullptr, net_p, nf_p, found_p, 0));
    // A step is taken only once the cursor is more than 1000 past the last step, and its size is
    // that distance, so the steps add up to the items walked. For example, cursor 1001 after a
    // step at 0 gives a step of 1001.
    if (*found_p && *cursor_p - *last_step_p > 1000) {
        int stop = 0;
        progress_step_open(name, *cursor_p - *last_step_p, 1, __FILE__, __LINE__, &stop);
        progress_step_close(name, 0, __FILE__, __LINE__, &stop);
        *last_step_p = *cursor_p;
        // The cancel flag is read only here, so a cancel is noticed at the next step.
        if (stop)
            return DML_SMD_STATUS_CANCEL;
    }
    return E_OK;
}

/* Runs one connectivity query into the scratch list. */
static int dml_smd_query(int fcb, int mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ind_str **list_p)
{
    // Every query empties the one shared list, so an earlier result is overwritten. Callers read
    // each result fully before the next query.
    GEN_RAISE(dml__smd_scratch_ready(&g_query_list));
    dml_fcg_query q;
    std::memset(&q, 0, sizeof(q));
    q.mode = mode;
    // The limits are in the order x_min, y_min, x_max, y_max; a point query passes the same point
    // twice.
    q.limits = {x1, y1, x2, y2};
    GEN_RAISE(dml_smd_fc_all.filter(fcb, &q, &g_query_list));
    *list_p = &g_query_list;
    return E_OK;
}

static bool dml_smd_boxes_meet(const mat_limits_struc &a, const mat_limits_struc &b)
{
    // The intervals are closed, so boxes that only touch on an edge still meet.
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

/* ================= Corners ================= */

/* The corner table: each corner mask with its corner of a limits box. */
static const struct {
    // Picks which limits-box corner each mask bit takes: a set x_max or y_max means the maximum
    // coordinate, otherwise the minimum.
    uint8_t mask;
    bool x_max, y_max;
} dml_smd_corner_tab[4] = {
    {COR_TOP_LEFT, false, true},
    {COR_TOP_RIGHT, true, true},
    {COR_BOT_LEFT, false, false},
    {COR_BOT_RIGHT, true, false},
};

/* Whether the stroke is a corner candidate (axis-parallel, small, in the
 * clip box, on the reference layer). */
static int dml_smd_corner_candidate(const dml_f_struc *f, const mat_limits_struc &lim,
                                    const mat_limits_struc *clip, int ref, int max_size, bool *yes_p)
{
    *yes_p = false;
    if (F_TYPE(f) != DML_F_TYPE_LINE)
        return E_OK;
    // Axis-parallel means equal x or equal y at both ends; a slanted line gives no corners.
    if (f->f.line.xs != f->f.line.xe && f->f.line.ys != f->f.line.ye)
        return E_OK;
    // The extent is that of the limits box, taken in 64 bits so wide boxes cannot overflow.
    if ((int64_t)lim.x_max - lim.x_min > max_size || (int64_t)lim.y_max - lim.y_min > max_size)
        return E_OK;
    if (clip && !dml_smd_boxes_meet(lim, *clip))
        return E_OK;
    if (ref >= 0) {
        // With a reference layer, special-symbol strokes are rejected outright, and the others
        // must have their shape found on that layer.
        if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL)
            return E_OK;
        mat_shape_struc shape;
        std::memset(&shape, 0, sizeof(shape));
        GEN_RAISE(dml__f_to_shape(f, 0, &shape));
        int found = 0;
        GEN_RAISE(dml__smd_shape_on_layer(&shape, ref, nullptr, &found));
        if (!found)
            return E_OK;
    }
    *yes_p = true;
    return E_OK;
}

/* How many items touch probe k of the stroke's box (0 above, 1 below, 2
 * left, 3 right), a single shorter line lying within the stroke's extent
 * not counted. */
static int dml_smd_probe_count(int lyr, int fcb, const mat_limits_struc &b, int k, int *count_p)
{
    // The probe is a segment one mil outside the chosen side, reaching a mil past each end. A box
    // of x 0..50800 and y 0..20320 gives probe 0 from (-10160, 30480) to (60960, 30480).
    int32_t x1, y1, x2, y2;
    if (k < 2) {
        x1 = b.x_min - SMD_MIL;
        x2 = b.x_max + SMD_MIL;
        y1 = y2 = k == 0 ? b.y_max + SMD_MIL : b.y_min - SMD_MIL;
    } else {
        y1 = b.y_min - SMD_MIL;
        y2 = b.y_max + SMD_MIL;
        x1 = x2 = k == 2 ? b.x_min - SMD_MIL : b.x_max + SMD_MIL;
    }
    ind_str *list = nullptr;
    GEN_RAISE(dml_smd_query(fcb, DML_SMD_QUERY_SEGMENT, x1, y1, x2, y2, &list));
    *count_p = list->num_ind;
    // Only a lone touching item can be discounted; two or more always count.
    if (list->num_ind != 1)
        return E_OK;
    int net = -1, nf = -1, flag = 0;
    GEN_RAISE(dml_smd_fc_all.get_info(fcb, list->ind[0], &net, &nf, &flag));
    // An item without a feature index stays counted.
    if (nf < 0)
        return E_OK;
    dml_f_struc n;
    GEN_RAISE(dml__f_get(lyr, nf, &n, __FILE__, __LINE__));
    bool line = F_TYPE(&n) == DML_F_TYPE_LINE;
    mat_limits_struc nl;
    int st = line ? dml__f_limits(&n, &nl) : E_OK;
    dml__f_arr_free(&n, 1);
    GEN_RAISE(st);
    if (!line)
        return E_OK;
    // A line is discounted when it starts and ends more than a mil inside the stroke's extent
    // along the probe. For a stroke at x 0..50800, a line at x 20320..30480 is 20320 in from each
    // end, so the count becomes 0.
    if (k < 2) {
        if ((int64_t)nl.x_min - b.x_min > SMD_MIL && (int64_t)b.x_max - nl.x_max > SMD_MIL)
            *count_p = 0;
    } else if ((int64_t)nl.y_min - b.y_min > SMD_MIL && (int64_t)b.y_max - nl.y_max > SMD_MIL) {
        *count_p = 0;
    }
    return E_OK;
}

/* The corner mask of a stroke from its four probes. */
static int dml_smd_stroke_mask(int lyr, int fcb, const mat_limits_struc &b, int *mask_p)
{
    // Probes run above, below, left and right, in that order. A corner is free when neither of its
    // two sides is touched.
    int count[4] = {0, 0, 0, 0};
    *mask_p = 0;
    for (int k = 0; k < 4; k++) {
        GEN_RAISE(dml_smd_probe_count(lyr, fcb, b, k, &count[k]));
        // When both above and below are touched no corner can be free, so the side probes are
        // skipped and the mask stays 0.
        if (k == 1 && count[1] && count[0])
            return E_OK;
        // Counts {0, 2, 0, 1} give COR_TOP_LEFT only: left and top are free, but the bottom and
        // the right side are touched.
        if (k == 2 && !count[2]) {
            if (!count[0])
                *mask_p |= COR_TOP_LEFT;
            if (!count[1])
                *mask_p |= COR_BOT_LEFT;
        }
        if (k == 3 && !count[3]) {
            if (!count[0])
                *mask_p |= COR_TOP_RIGHT;
            if (!count[1])
                *mask_p |= COR_BOT_RIGHT;
        }
    }
    return E_OK;
}

/* dml__smd_locate_corners
 *     Walks the items of fcb; every small horizontal or vertical stroke
 *     (within the clip box and on the reference layer when given) whose
 *     ends have no neighbour on two sides gives its free corners. */
int dml__smd_locate_corners(int lyr, const mat_limits_struc *clip, int ref, int fcb, int max_size)
{
    // The corner array starts empty for each walk, keeping its storage.
    g_num_corners = 0;
    int num_items = 0, num_nets = 0;
    GEN_RAISE(dml_smd_fc_all.get_fclist_info(fcb, 0, &num_items, &num_nets, 0));
    int stop = 0;
    // The frame size is the item count, never 0.
    progress_open_frame("Construct/Locate pads(1)", num_items > 0 ? num_items : 1, __FILE__, __LINE__, &stop);
    int st = E_OK, cursor = 0, last_step = 0;
    for (;;) {
        int net = -1, nf = -1, found = 0;
        st = dml__smd_item_next(fcb, "Construct/Locate pads(1)", &cursor, &last_step, &net, &nf, &found);
        // A failure or a cancel from dml__smd_item_next ends the walk with its status; finding no
        // item ends it normally.
        if (st != E_OK || !found)
            break;
        if (nf < 0)
            continue;
        dml_f_struc f;
        if ((st = dml__f_get(lyr, nf, &f, __FILE__, __LINE__)) != E_OK)
            break;
        mat_limits_struc lim;
        bool yes = false;
        st = dml__f_limits(&f, &lim);
        if (st == E_OK)
            st = dml_smd_corner_candidate(&f, lim, clip, ref, max_size, &yes);
        // The record is released before its status is checked, so neither path keeps it.
        dml__f_arr_free(&f, 1);
        if (st != E_OK)
            break;
        if (!yes)
            continue;
        int mask = 0;
        if ((st = dml_smd_stroke_mask(lyr, fcb, lim, &mask)) != E_OK)
            break;
        // Each set mask bit gives one corner at the matching corner of the limits box, with the
        // item's net. index stays -1 until dml__smd_build_pads numbers the sorted corners.
        for (const auto &t : dml_smd_corner_tab) {
            if (!(mask & t.mask))
                continue;
            // The break leaves only this loop; the status check after it ends the walk.
            if ((st = dml_smd_room(&g_corners, g_num_corners, &g_alloc_corners, 10000)) != E_OK)
                break;
            dml_smd_corner_struc &c = g_corners[g_num_corners++];
            c.x = t.x_max ? lim.x_max : lim.x_min;
            c.y = t.y_max ? lim.y_max : lim.y_min;
            // COR_FREE marks the corner as still open for pairing.
            c.u.cor_mask = (uint8_t)(t.mask | COR_FREE);
            c.net = net;
            c.index = -1;
        }
        if (st != E_OK)
            break;
    }
    progress_frame_close("Construct/Locate pads(1)", __FILE__, __LINE__, nullptr);
    // The frame is closed first; a cancel returns untraced and any other failure is raised.
    if (st != E_OK && st != DML_SMD_STATUS_CANCEL)
        GEN_RAISE(st);
    return st;
}

/* ================= Rectangles ================= */

/* The 4-mil cell of a coordinate. */
static int dml_smd_cell(int64_t v)
{
    // Divides down to whole mils, then by four with a shift. 50800 is 5 mils and cell 1; 30480 is
    // 3 mils and cell 0.
    return (int)((v / SMD_MIL) >> 2);
}

static bool dml_smd_is_free(const dml_smd_corner_struc *c)
{
    // Null reads as not free, so partner results can be tested directly.
    return c && (c->u.cor_mask & COR_FREE);
}

static void dml_smd_take(dml_smd_corner_struc *c)
{
    // Null is ignored, so an absent partner can be taken without a check.
    if (c)
        c->u.cor_mask &= (uint8_t)~COR_FREE;
}

static int dml_smd_mask(const dml_smd_corner_struc *c)
{
    // The corner kind without COR_FREE.
    return c->u.cor_mask & 15;
}

// Holds the query results of dml__smd_corner_partner. It is initialised once, checked by its
// magic, and emptied on every call.
static gen_ind_list_struc g_cell_list;

/* dml__smd_corner_partner
 *     The closest free corner of c's net more than a mil away in direction
 *     dir and within a mil across, when it has the mask that completes c. */
int dml__smd_corner_partner(int id, const dml_smd_corner_struc *c, int tol, int max_len, int dir,
                            dml_smd_corner_struc **partner_p)
{
    GEN_ASSERT(L_PTR(c) && L_PTR(partner_p), DML_SMD_STATUS_ARG);
    *partner_p = nullptr;
    int x1, y1, x2, y2;
    // The window is in cells: tol to either side across, and forward from c's own cell by the
    // cells of max_len. Corner (203200, 101600) with tol 10160 and max_len 508000 searching up
    // gives x cells 4..5 and y cells 2..14.
    switch (dir) {
    case 0:
        x1 = dml_smd_cell((int64_t)c->x - tol), x2 = dml_smd_cell((int64_t)c->x + tol);
        y1 = dml_smd_cell(c->y), y2 = dml_smd_cell(c->y) + dml_smd_cell(max_len);
        break;
    case 1:
        x1 = dml_smd_cell((int64_t)c->x - tol), x2 = dml_smd_cell((int64_t)c->x + tol);
        y1 = dml_smd_cell(c->y) - dml_smd_cell(max_len), y2 = dml_smd_cell(c->y);
        break;
    case 3:
        x1 = dml_smd_cell(c->x), x2 = dml_smd_cell(c->x) + dml_smd_cell(max_len);
        y1 = dml_smd_cell((int64_t)c->y - tol), y2 = dml_smd_cell((int64_t)c->y + tol);
        break;
    default:
        // Any other direction, 2 included, fails with the argument status.
        GEN_ASSERT(dir != dir, DML_SMD_STATUS_ARG);
        return DML_SMD_STATUS_ARG;
    }
    // The wanted mask is the corner that completes c in that direction; a bottom-left corner
    // searching up wants a top-left one. A corner of the wrong kind for the direction fails the
    // assertion.
    int want = 0, mask = dml_smd_mask(c);
    if (dir == 0) {
        GEN_ASSERT(mask == COR_BOT_LEFT || mask == COR_BOT_RIGHT, DML_SMD_STATUS_ARG);
        want = mask == COR_BOT_LEFT ? COR_TOP_LEFT : COR_TOP_RIGHT;
    } else if (dir == 1) {
        GEN_ASSERT(mask == COR_TOP_RIGHT, DML_SMD_STATUS_ARG);
        want = COR_BOT_RIGHT;
    } else {
        GEN_ASSERT(mask == COR_BOT_LEFT || mask == COR_TOP_LEFT, DML_SMD_STATUS_ARG);
        want = mask == COR_BOT_LEFT ? COR_BOT_RIGHT : COR_TOP_RIGHT;
    }
    if (g_cell_list.magic != IND_LIST_MAGIC)
        GEN_RAISE(gen__sort_ind_list_init(&g_cell_list, 50, 50));
    g_cell_list.num = 0;
    GEN_RAISE(gen__2d_query(id, x1, y1, x2, y2, 0, &g_cell_list));
    dml_smd_corner_struc *best = nullptr;
    int64_t best_o = INT64_MAX;
    for (int i = 0; i < g_cell_list.num; i++) {
        int nc = g_cell_list.ind[i];
        GEN_ASSERT(nc < g_num_corners, DML_SMD_STATUS_ARG);
        dml_smd_corner_struc *o = &g_corners[nc];
        if (o == c || !dml_smd_is_free(o) || o->net != c->net)
            continue;
        int64_t dx = (int64_t)o->x - c->x, dy = (int64_t)o->y - c->y;
        // along is the distance ahead in the search direction (negative behind); across is the
        // sideways offset.
        int64_t along = dir == 0 ? dy : dir == 1 ? -dy : dx;
        int64_t across = dir == 3 ? dy : dx;
        // The cells only narrow the search. A hit must lie more than a mil ahead and at most a mil
        // across, and the nearest one ahead wins.
        if (along > SMD_MIL && along < best_o && std::llabs(across) <= SMD_MIL) {
            best = o;
            best_o = along;
        }
    }
    // Only the nearest hit is tried. If its kind is wrong there is no partner, even when a farther
    // corner would complete c.
    if (best && dml_smd_mask(best) == want)
        *partner_p = best;
    return E_OK;
}

/* dml__smd_pad_from_corners
 *     The rectangle of the corners given; status 2 for one side and the
 *     assumed side s, 3 for three corners, 4 for four or a diagonal pair. */
int dml__smd_pad_from_corners(dml_smd_pad_struc *pad, int s, const dml_smd_corner_struc *bl,
                              const dml_smd_corner_struc *tl, const dml_smd_corner_struc *br,
                              const dml_smd_corner_struc *tr)
{
    GEN_ASSERT(L_PTR(pad), DML_SMD_STATUS_ARG);
    // The switch reads these bits as bl 1, tl 2, br 4 and tr 8. Case 3 uses bl and tl, 5 uses bl
    // and br, 10 uses tl and tr, and 12 uses br and tr.
    int cor_mask = (bl ? COR_BOT_LEFT : 0) | (tl ? COR_TOP_LEFT : 0) | (br ? COR_BOT_RIGHT : 0) |
                   (tr ? COR_TOP_RIGHT : 0);
    std::memset(pad, 0, sizeof(*pad));
    pad->index = -1;
    pad->cor_mask = (uint8_t)cor_mask;
    const dml_smd_corner_struc *a = nullptr, *b = nullptr; /* the diagonal */
    switch (cor_mask) {
    case 3:
        // With one known side, the other side is assumed at distance s. Left side bl (0, 0) and tl
        // (0, 20320) with s 50800 give centre (25400, 10160), width 50800 and height 20320.
        pad->x = (int32_t)(((int64_t)bl->x + tl->x) / 2 + s / 2), pad->y = (int32_t)(((int64_t)bl->y + tl->y) / 2);
        pad->width = s, pad->height = std::abs(tl->y - bl->y);
        pad->net = bl->net, pad->status = DML_SMD_PAD_TWO;
        return E_OK;
    case 5:
        pad->x = (int32_t)(((int64_t)bl->x + br->x) / 2), pad->y = (int32_t)(((int64_t)bl->y + br->y) / 2 + s / 2);
        pad->width = std::abs(br->x - bl->x), pad->height = s;
        pad->net = bl->net, pad->status = DML_SMD_PAD_TWO;
        return E_OK;
    case 10:
        pad->x = (int32_t)(((int64_t)tl->x + tr->x) / 2), pad->y = (int32_t)(((int64_t)tl->y + tr->y) / 2 - s / 2);
        pad->width = std::abs(tr->x - tl->x), pad->height = s;
        pad->net = tl->net, pad->status = DML_SMD_PAD_TWO;
        return E_OK;
    case 12:
        pad->x = (int32_t)(((int64_t)br->x + tr->x) / 2 - s / 2), pad->y = (int32_t)(((int64_t)br->y + tr->y) / 2);
        pad->width = s, pad->height = std::abs(tr->y - br->y);
        pad->net = tr->net, pad->status = DML_SMD_PAD_TWO;
        return E_OK;
    // Masks holding the tl-br diagonal (6, 7, 14, 15) or the bl-tr diagonal (9, 11, 13) take the
    // box of that diagonal. Masks 6, 9 and 15 get status four; the three-corner masks get status
    // three.
    case 6: case 7: case 14: case 15:
        a = tl, b = br;
        pad->net = tl->net;
        pad->status = cor_mask == 6 || cor_mask == 15 ? DML_SMD_PAD_FOUR : DML_SMD_PAD_THREE;
        break;
    case 9: case 11: case 13:
        a = bl, b = tr;
        pad->net = bl->net;
        pad->status = cor_mask == 9 ? DML_SMD_PAD_FOUR : DML_SMD_PAD_THREE;
        break;
    // A single corner or an empty mask fails with the argument status.
    default:
        GEN_ASSERT(cor_mask != cor_mask, DML_SMD_STATUS_ARG);
        return DML_SMD_STATUS_ARG;
    }
    pad->x = (int32_t)(((int64_t)a->x + b->x) / 2), pad->y = (int32_t)(((int64_t)a->y + b->y) / 2);
    pad->width = std::abs(b->x - a->x), pad->height = std::abs(b->y - a->y);
    return E_OK;
}

/* dml__smd_pad_verify
 *     Each sample point must hold an item of the pad's net. */
int dml__smd_pad_verify(int fcb, const dml_smd_pad_struc *pad, int mode, int *ok_p)
{
    GEN_ASSERT(L_PTR(pad) && L_PTR(ok_p), DML_SMD_STATUS_ARG);
    *ok_p = 1;
    // The sample points are the left and right quarter points on the centre row, the lower and
    // upper ones on the centre column, then the centre. Mode 1 tests all five, any other mode only
    // the centre. Centre (100000, 50000) with width 40000 and height 20000 gives x 90000 and
    // 110000, y 45000 and 55000.
    int32_t px[5] = {pad->x - pad->width / 4, pad->x + pad->width / 4, pad->x, pad->x, pad->x};
    int32_t py[5] = {pad->y, pad->y, pad->y - pad->height / 4, pad->y + pad->height / 4, pad->y};
    for (int i = mode == 1 ? 0 : 4; i < 5; i++) {
        ind_str *list = nullptr;
        GEN_RAISE(dml_smd_query(fcb, DML_SMD_QUERY_POINT, px[i], py[i], px[i], py[i], &list));
        bool met = false;
        for (int j = 0; j < list->num_ind && !met; j++) {
            int net = -1, nf = -1, flag = 0;
            GEN_RAISE(dml_smd_fc_all.get_info(fcb, list->ind[j], &net, &nf, &flag));
            // A point passes when any item there belongs to the pad's net; the first failing point
            // ends the test.
            met = net == pad->net;
        }
        if (!met) {
            *ok_p = 0;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__smd_pad_add
 *     Appends the pad (its index its position) unless its centre lies
 *     within a mil in x and y of the last pad added. */
int dml__smd_pad_add(dml_smd_pad_struc *pad)
{
    GEN_ASSERT(L_PTR(pad), DML_SMD_STATUS_ARG);
    // Only the last pad added is compared, and a pad is skipped only when both |dx| and |dy| are
    // within a mil.
    if (g_last_pad_x != SMD_MAXINT && std::llabs((int64_t)pad->x - g_last_pad_x) <= SMD_MIL &&
        std::llabs((int64_t)pad->y - g_last_pad_y) <= SMD_MIL)
        return E_OK;
    GEN_RAISE(dml_smd_room(&g_pads, g_num_pads, &g_alloc_pads, 2500));
    g_last_pad_x = pad->x, g_last_pad_y = pad->y;
    // The caller's record gets its index too, since it is set before the copy.
    pad->index = g_num_pads;
    g_pads[g_num_pads++] = *pad;
    return E_OK;
}

static int dml_smd_corner_cmp(const void *a, const void *b)
{
    const dml_smd_corner_struc *p = (const dml_smd_corner_struc *)a, *q = (const dml_smd_corner_struc *)b;
    // Sorts by ascending x, then y, so exact duplicates sit side by side for the duplicate pass of
    // dml_smd_build_pads_do.
    if (p->x != q->x)
        return p->x < q->x ? -1 : 1;
    if (p->y != q->y)
        return p->y < q->y ? -1 : 1;
    return 0;
}

/* Builds the rectangle of the corners and keeps it when verified. */
static int dml_smd_rect_keep(int fcb, int max_size, const dml_smd_corner_struc *bl, const dml_smd_corner_struc *tl,
                             const dml_smd_corner_struc *br, const dml_smd_corner_struc *tr)
{
    dml_smd_pad_struc pad;
    // max_size serves as the assumed side, but only status four is kept, so a two-side rectangle
    // never reaches the verify step. A kept rectangle must pass all five sample points.
    GEN_RAISE(dml__smd_pad_from_corners(&pad, max_size, bl, tl, br, tr));
    if (pad.status <= DML_SMD_PAD_THREE)
        return E_OK;
    int ok = 0;
    GEN_RAISE(dml__smd_pad_verify(fcb, &pad, 1, &ok));
    if (ok)
        GEN_RAISE(dml__smd_pad_add(&pad));
    return E_OK;
}

/* Pairs one free corner with its partners. */
static int dml_smd_pair_corner(int id, int fcb, int tol, int max_size, dml_smd_corner_struc *c)
{
    dml_smd_corner_struc *tl = nullptr, *br = nullptr, *tr = nullptr, *tr1 = nullptr, *tr2 = nullptr;
    switch (dml_smd_mask(c)) {
    case COR_BOT_LEFT:
        // From a bottom-left start there are two routes: up to tl then right to tr1, and right to
        // br then up to tr2. Both must reach top-right corners within tol in x, and the one with
        // the smaller x closes the rectangle.
        GEN_RAISE(dml__smd_corner_partner(id, c, tol, max_size, 0, &tl));
        if (tl) {
            GEN_ASSERT(tl->u.cor_mask == (COR_TOP_LEFT | COR_FREE), DML_SMD_STATUS_ARG);
            // tl and br are taken as soon as found, so they cannot start or join another rectangle
            // even when this one fails.
            dml_smd_take(tl);
            GEN_RAISE(dml__smd_corner_partner(id, tl, tol, max_size, 3, &tr1));
        }
        GEN_RAISE(dml__smd_corner_partner(id, c, tol, max_size, 3, &br));
        if (br) {
            GEN_ASSERT(br->u.cor_mask == (COR_BOT_RIGHT | COR_FREE), DML_SMD_STATUS_ARG);
            dml_smd_take(br);
            GEN_RAISE(dml__smd_corner_partner(id, br, tol, max_size, 0, &tr2));
        }
        if (tl && br && tr1 && tr2 && std::llabs((int64_t)tr1->x - tr2->x) <= tol) {
            tr = tr1->x < tr2->x ? tr1 : tr2;
            GEN_ASSERT(dml_smd_mask(tr) == COR_TOP_RIGHT, DML_SMD_STATUS_ARG);
            dml_smd_take(tr);
            // Four corners give mask 15, status four, so the rectangle is verified and kept when
            // it passes.
            GEN_RAISE(dml_smd_rect_keep(fcb, max_size, c, tl, br, tr));
        }
        break;
    case COR_TOP_LEFT:
        GEN_RAISE(dml__smd_corner_partner(id, c, tol, max_size, 3, &tr));
        if (tr) {
            GEN_ASSERT(tr->u.cor_mask == (COR_TOP_RIGHT | COR_FREE), DML_SMD_STATUS_ARG);
            dml_smd_take(tr);
            GEN_RAISE(dml__smd_corner_partner(id, tr, tol, max_size, 1, &br));
            dml_smd_take(br);
            // With tl, br and tr the mask is 14, or 10 without br, giving status three or two,
            // which dml_smd_rect_keep does not keep. The corners are still taken.
            GEN_RAISE(dml_smd_rect_keep(fcb, max_size, nullptr, c, br, tr));
        }
        break;
    case COR_BOT_RIGHT:
        GEN_RAISE(dml__smd_corner_partner(id, c, tol, max_size, 0, &tr));
        if (tr) {
            GEN_ASSERT(tr->u.cor_mask == (COR_TOP_RIGHT | COR_FREE), DML_SMD_STATUS_ARG);
            dml_smd_take(tr);
            // Mask 12 is status two and is not kept either; tr is taken all the same.
            GEN_RAISE(dml_smd_rect_keep(fcb, max_size, nullptr, nullptr, c, tr));
        }
        break;
    default:
        break;
    }
    return E_OK;
}

/* Indexes the sorted corners, duplicates losing their free bit, and pairs
 * the free ones. */
static int dml_smd_build_pads_do(int id, int fcb, int tol, int max_size, int *stop_p)
{
    const dml_smd_corner_struc *last = nullptr;
    for (int i = 0; i < g_num_corners; i++) {
        dml_smd_corner_struc *c = &g_corners[i];
        // index becomes the sorted position, which is also the value the cell index returns for
        // this corner.
        c->index = i;
        // A corner within tol in both x and y of the last indexed one is a duplicate. It loses its
        // free bit and stays out of the index.
        if (!last || std::llabs((int64_t)c->x - last->x) > tol || std::llabs((int64_t)c->y - last->y) > tol) {
            // Each corner is indexed as a one-cell box at its own cell.
            GEN_RAISE(gen__2d_add(id, dml_smd_cell(c->x), dml_smd_cell(c->y), dml_smd_cell(c->x),
                                  dml_smd_cell(c->y), i));
            last = c;
        } else {
            dml_smd_take(c);
        }
        if (i && i % 1000 == 0) {
            // Steps of 1000 here and 4000 in the pairing loop, per 1000 corners, match the frame's
            // 5 per corner.
            progress_step_open("Construct/Build pads", 1000, 1, __FILE__, __LINE__, stop_p);
            progress_step_close("Construct/Build pads", 0, __FILE__, __LINE__, stop_p);
            if (*stop_p)
                return DML_SMD_STATUS_CANCEL;
        }
    }
    // The index is sorted once, after every corner is in and before any partner query.
    GEN_RAISE(gen__2d_sort(id, 1));
    for (int i = 0; i < g_num_corners; i++) {
        if (i && i % 1000 == 0) {
            progress_step_open("Construct/Build pads", 4000, 1, __FILE__, __LINE__, stop_p);
            progress_step_close("Construct/Build pads", 0, __FILE__, __LINE__, stop_p);
            if (*stop_p)
                return DML_SMD_STATUS_CANCEL;
        }
        // Corners taken by an earlier pairing, or dropped as duplicates, start nothing.
        if (dml_smd_is_free(&g_corners[i]))
            GEN_RAISE(dml_smd_pair_corner(id, fcb, tol, max_size, &g_corners[i]));
    }
    return E_OK;
}

/* dml__smd_build_pads
 *     Sorts the corners (x, then y), indexes them in 4-mil cells and pairs
 *     them into rectangles; verified rectangles of status 4 enter the pad
 *     array. */
int dml__smd_build_pads(int fcb, int tol, int max_size)
{
    // The pad array is emptied; with no corners there are no pads and no frame.
    g_num_pads = 0;
    if (g_num_corners == 0)
        return E_OK;
    // Sorting before indexing makes the indices in the cell index positions in the sorted array.
    std::qsort(g_corners, (size_t)g_num_corners, sizeof(*g_corners), dml_smd_corner_cmp);
    int id = -1, stop = 0;
    GEN_RAISE(gen__2d_create(nullptr, 0, nullptr, &id));
    progress_open_frame("Construct/Build pads", 5.0 * g_num_corners, __FILE__, __LINE__, &stop);
    int st = dml_smd_build_pads_do(id, fcb, tol, max_size, &stop);
    progress_frame_close("Construct/Build pads", __FILE__, __LINE__, nullptr);
    // The cell index is freed on every path, the cancel path included.
    gen__2d_free(id);
    if (st != E_OK && st != DML_SMD_STATUS_CANCEL)
        GEN_RAISE(st);
    return st;
}
