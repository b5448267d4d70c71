/* dml_smd_groups.cpp
 *     SMD construction, candidate groups: the features inside each rectangle
 *     found from corners, then whole small nets of lines and round or square
 *     pads whose features cover a grid of sample points, searched once on
 *     the layer and once on a scratch copy without the strokes the filter
 *     set aside. A feature enters at most one group. */
#include "dml_smd_build.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

// Lower bound for the margin added around each pad box in dml__smd_find_groups.
#define SMD_MIL 10160
// Inset that keeps grid points off the sides of a box.
#define SMD_TWO_MILS 20320
// Words in the net-seen bitmap, giving 3,200,000 net bits. Nets numbered outside that range are
// never marked as seen.
#define SMD_NET_WORDS 100000
// Number of sample points in every grid.
#define SMD_GRID_POINTS 13

/* The sample points as fractions of the box from its centre. */
static const double dml_smd_grid_tab[2][SMD_GRID_POINTS][2] = {
    {{-0.48, -0.48}, {-0.48, 0.48}, {0.48, -0.48}, {0.48, 0.48}, {-0.48, 0}, {0.48, 0}, {0, -0.48}, {0, 0.48},
     {-0.25, -0.25}, {-0.25, 0.25}, {0.25, -0.25}, {0.25, 0.25}, {0, 0}},
    {{-0.48, 0}, {0.48, 0}, {0, -0.48}, {0, 0.48}, {-0.25, -0.25}, {-0.25, 0.25}, {0.25, -0.25}, {0.25, 0.25},
     {-0.25, 0}, {0.25, 0}, {0, -0.25}, {0, 0.25}, {0, 0}},
};

// Scratch lists and shape buffer shared across calls. The box list serves dml__smd_group_in_box,
// the net list serves dml_smd_net_group, and the shape buffer only grows.
static ind_str g_box_list, g_net_list;
static mat_shape_struc *g_net_shapes;
static int g_alloc_net_shapes;

// Boxes overlap when they share any point, so touching edges count.
static bool dml_smd_meet(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

// The empty flag makes the first box the seed, so the caller's initial {0,0,0,0} never widens the
// result.
static void dml_smd_union(mat_limits_struc *u, const mat_limits_struc &l, bool *empty_p)
{
    if (*empty_p) {
        *u = l;
        *empty_p = false;
        return;
    }
    u->x_min = std::min(u->x_min, l.x_min), u->y_min = std::min(u->y_min, l.y_min);
    u->x_max = std::max(u->x_max, l.x_max), u->y_max = std::max(u->y_max, l.y_max);
}

// Fetches a feature and its box. When f_p is given and the box succeeds, the caller receives the
// feature and must free it; otherwise it is freed here before any error is raised.
static int dml_smd_f_limits(int lyr, int nf, dml_f_struc *f_p, mat_limits_struc *lim)
{
    dml_f_struc f;
    GEN_RAISE(dml__f_get(lyr, nf, &f, __FILE__, __LINE__));
    int st = dml__f_limits(&f, lim);
    if (f_p && st == E_OK)
        *f_p = f;
    else
        dml__f_arr_free(&f, 1);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__smd_bit_test_set */
int dml__smd_bit_test_set(uint32_t *words, int num_words, int bit, int *was_set_p)
{
    GEN_ASSERT(L_PTR(words) && L_PTR(was_set_p), DML_SMD_STATUS_ARG);
    *was_set_p = 0;
    // A negative bit or one past the last word reports 0 and sets nothing. Example: bit 70 uses
    // word 2 with mask 1 << 6.
    if (bit < 0 || bit / 32 >= num_words)
        return E_OK;
    uint32_t m = 1u << (bit % 32);
    *was_set_p = (words[bit / 32] & m) != 0;
    words[bit / 32] |= m;
    return E_OK;
}

/* dml__smd_grid_points
 *     Each point at the centre plus its fraction of the box (truncated),
 *     kept two mils inside the box's sides on the side it leans to. */
int dml__smd_grid_points(const mat_limits_struc *box, int grid_type, int grid_len, mat_shape_struc *points,
                         int *num_p)
{
    GEN_ASSERT(L_PTR(box) && L_PTR(points) && L_PTR(num_p), DML_SMD_STATUS_ARG);
    // Type 1 samples the four corners, edge midpoints, an inner ring at 0.25 and the centre. Type
    // 2 drops the corners and samples more inner points.
    GEN_ASSERT(grid_type == 1 || grid_type == 2, DML_SMD_STATUS_ARG);
    int grid_ratio_len = SMD_GRID_POINTS;
    // The caller's buffer must hold all 13 points.
    GEN_ASSERT(grid_ratio_len <= grid_len, DML_SMD_STATUS_ARG);
    // The centre sums in int64 so two int32 coordinates cannot overflow.
    int64_t cx = ((int64_t)box->x_min + box->x_max) / 2, cy = ((int64_t)box->y_min + box->y_max) / 2;
    double w = (double)box->x_max - box->x_min, h = (double)box->y_max - box->y_min;
    for (int i = 0; i < SMD_GRID_POINTS; i++) {
        double rx = dml_smd_grid_tab[grid_type - 1][i][0], ry = dml_smd_grid_tab[grid_type - 1][i][1];
        // Example: box x 0..100000 with rx -0.48 gives 50000 - 48000 = 2000, raised to 20320. With
        // rx 0.48 it gives 98000, lowered to 79680. The inset applies even when the box is
        // narrower than two insets, and then the point moves past the centre.
        int64_t x = (int64_t)((double)cx + rx * w), y = (int64_t)((double)cy + ry * h);
        if (rx < 0 && x < (int64_t)box->x_min + SMD_TWO_MILS)
            x = (int64_t)box->x_min + SMD_TWO_MILS;
        if (rx > 0 && x > (int64_t)box->x_max - SMD_TWO_MILS)
            x = (int64_t)box->x_max - SMD_TWO_MILS;
        if (ry < 0 && y < (int64_t)box->y_min + SMD_TWO_MILS)
            y = (int64_t)box->y_min + SMD_TWO_MILS;
        if (ry > 0 && y > (int64_t)box->y_max - SMD_TWO_MILS)
            y = (int64_t)box->y_max - SMD_TWO_MILS;
        std::memset(&points[i], 0, sizeof(points[i]));
        points[i].type = MAT_SHAPE_POINT;
        points[i].s.point = {(int32_t)x, (int32_t)y};
    }
    *num_p = SMD_GRID_POINTS;
    return E_OK;
}

/* dml__smd_grid_covered
 *     Covered when each of the 13 points meets some item's shape. */
int dml__smd_grid_covered(int lyr, int fcb, int grid_type, const ind_str *items, const mat_limits_struc *box,
                          int *covered_p)
{
    (void)lyr;
    // An empty item list is reported as not covered.
    GEN_ASSERT(L_PTR(items) && L_PTR(box) && L_PTR(covered_p), DML_SMD_STATUS_ARG);
    *covered_p = 0;
    if (items->num_ind <= 0)
        return E_OK;
    mat_shape_struc pts[20];
    int n = 0;
    GEN_RAISE(dml__smd_grid_points(box, grid_type, 20, pts, &n));
    // The buffer grows to at least the item count plus 30, and by at least min(old, 1000000).
    // Example: old 35 and 50 items give max(80, 70), which is 80.
    if (items->num_ind + 30 > g_alloc_net_shapes) {
        int want = std::max(items->num_ind + 30, g_alloc_net_shapes + std::min(g_alloc_net_shapes, 1000000));
        mat_shape_struc *_new_buf = (mat_shape_struc *)GEN_REALLOC(g_net_shapes, (size_t)want * sizeof(*_new_buf));
        GEN_ASSERT(L_PTR(_new_buf), DML_SMD_STATUS_ALLOC);
        g_net_shapes = _new_buf;
        g_alloc_net_shapes = want;
    }
    // All shapes are fetched once before the points are tested.
    for (int i = 0; i < items->num_ind; i++) {
        std::memset(&g_net_shapes[i], 0, sizeof(g_net_shapes[i]));
        GEN_RAISE(dml_smd_fc_all.get_shape(fcb, items->ind[i], &g_net_shapes[i]));
    }
    // Each point needs some covering shape, and the first uncovered point returns 0.
    for (int p = 0; p < n; p++) {
        bool met = false;
        for (int i = 0; i < items->num_ind && !met; i++) {
            mat_dist_struc d;
            std::memset(&d, 0, sizeof(d));
            GEN_RAISE(mat__dist_shapes(&pts[p], &g_net_shapes[i], &d, DIST_MODE_INT_ONLY));
            met = d.intersect != 0;
        }
        if (!met)
            return E_OK;
    }
    *covered_p = 1;
    return E_OK;
}

/* dml__smd_pad_overhang
 *     Whether the pad sticks out more than 100 units past the union of the
 *     group's lines. */
int dml__smd_pad_overhang(int lyr, const gen_ind_list_struc *group, const mat_limits_struc *pad_box, int *overhang_p)
{
    GEN_ASSERT(L_PTR(group) && L_PTR(pad_box) && L_PTR(overhang_p), DML_SMD_STATUS_ARG);
    *overhang_p = 0;
    // Only line boxes form the union, so pads and arcs in the group are ignored. The test allows
    // 100 units per side: with a union x_min of 1000, a pad x_min of 850 overhangs (950 < 1000)
    // but 950 does not.
    mat_limits_struc u = {0, 0, 0, 0};
    bool empty = true;
    for (int i = 0; i < group->num; i++) {
        dml_f_struc f;
        mat_limits_struc l;
        GEN_RAISE(dml_smd_f_limits(lyr, group->ind[i], &f, &l));
        bool line = F_TYPE(&f) == DML_F_TYPE_LINE;
        dml__f_arr_free(&f, 1);
        if (line)
            dml_smd_union(&u, l, &empty);
    }
    if (empty) /* no line: an empty box, which every pad overhangs */
        u = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    *overhang_p = (int64_t)pad_box->x_min + 100 < u.x_min || (int64_t)pad_box->y_min + 100 < u.y_min ||
                  (int64_t)u.x_max < (int64_t)pad_box->x_max - 100 || (int64_t)u.y_max < (int64_t)pad_box->y_max - 100;
    return E_OK;
}

/* dml__smd_group_check
 *     Refuses a lone pad, a lone special or too thin line, and a mix of pads
 *     and other features where a pad on the box's edge overhangs the lines. */
int dml__smd_group_check(int lyr, int fcb, const mat_limits_struc *box, int min_size, const gen_ind_list_struc *group,
                         int *ok_p)
{
    (void)fcb;
    GEN_ASSERT(L_PTR(box) && L_PTR(group) && L_PTR(ok_p), DML_SMD_STATUS_ARG);
    *ok_p = 1;
    // A single-feature group is refused if it is a pad, or a line with a special symbol or a size
    // under min_size. Arcs and other lines pass.
    if (group->num == 1) {
        dml_f_struc f;
        GEN_RAISE(dml__f_get(lyr, group->ind[0], &f, __FILE__, __LINE__));
        int type = F_TYPE(&f), sym_type = F_SYM_TYPE(&f), sym = f.sym;
        dml__f_arr_free(&f, 1);
        if (type == DML_F_TYPE_PAD || (type == DML_F_TYPE_LINE && (sym_type == DML_F_SYM_SPECIAL || sym < min_size)))
            *ok_p = 0;
        return E_OK;
    }
    int pads = 0;
    for (int i = 0; i < group->num; i++) {
        dml_f_struc f;
        GEN_RAISE(dml__f_get(lyr, group->ind[i], &f, __FILE__, __LINE__));
        pads += F_TYPE(&f) == DML_F_TYPE_PAD;
        dml__f_arr_free(&f, 1);
    }
    // Groups made only of pads, or with no pad, pass without the overhang test.
    if (pads == 0 || pads == group->num)
        return E_OK;
    // The loop ends at the first refusal.
    for (int i = 0; i < group->num && *ok_p; i++) {
        dml_f_struc f;
        mat_limits_struc l;
        GEN_RAISE(dml_smd_f_limits(lyr, group->ind[i], &f, &l));
        bool pad = F_TYPE(&f) == DML_F_TYPE_PAD;
        dml__f_arr_free(&f, 1);
        // Only pads reaching at least one side of the box are tested against the group's line
        // union.
        if (!pad || (l.x_min != box->x_min && l.y_min != box->y_min && l.x_max != box->x_max && l.y_max != box->y_max))
            continue;
        int over = 0;
        GEN_RAISE(dml__smd_pad_overhang(lyr, group, &l, &over));
        if (over)
            *ok_p = 0;
    }
    return E_OK;
}

/* dml__smd_group_in_box
 *     The group of the features lying wholly inside the box and not taken
 *     yet (entered in the used table); *ok_p whether the group check passes
 *     (a refused group's list is freed). */
int dml__smd_group_in_box(int lyr, int fcb, int used_hd, const mat_limits_struc *box, int min_size,
                          gen_ind_list_struc *group, int *ok_p)
{
    GEN_ASSERT(L_PTR(box) && L_PTR(group) && L_PTR(ok_p), DML_SMD_STATUS_ARG);
    *ok_p = 1;
    GEN_RAISE(dml__smd_scratch_ready(&g_box_list));
    dml_fcg_query q;
    std::memset(&q, 0, sizeof(q));
    // The box query takes items overlapping the box. The next checks keep only features lying
    // wholly inside it.
    q.mode = DML_SMD_QUERY_BOX | DML_SMD_QUERY_FLAG;
    q.limits = *box;
    GEN_RAISE(dml_smd_fc_all.filter(fcb, &q, &g_box_list));
    // The list is initialised with room for at least one entry, even when the query found nothing.
    GEN_RAISE(gen__sort_ind_list_init(group, g_box_list.num_ind > 0 ? g_box_list.num_ind : 1, 10));
    int st = E_OK;
    for (int i = 0; i < g_box_list.num_ind && st == E_OK; i++) {
        int net = -1, nf = -1, flag = 0;
        // Items without a feature index are skipped. A failing lookup stops the loop through st.
        if ((st = dml_smd_fc_all.get_info(fcb, g_box_list.ind[i], &net, &nf, &flag)) != E_OK || nf < 0)
            continue;
        mat_limits_struc l;
        if ((st = dml_smd_f_limits(lyr, nf, nullptr, &l)) != E_OK)
            break;
        if (l.x_min < box->x_min || l.y_min < box->y_min || l.x_max > box->x_max || l.y_max > box->y_max)
            continue;
        int found = 0;
        // Only features newly entered in the used table join, so no feature enters two groups. The
        // entries remain even if the group is refused below, so those features are not offered to
        // later groups.
        if ((st = gen__sort_htable_add(used_hd, (unsigned)nf, 0, 1, &found, nullptr)) == E_OK && !found)
            st = gen__sort_ind_list_add(group, nf);
    }
    if (st == E_OK)
        st = dml__smd_group_check(lyr, fcb, box, min_size, group, ok_p);
    // A refused or failed group's list is freed here, so the caller owns a list only when ok is 1.
    if (st != E_OK || !*ok_p) {
        gen__sort_ind_list_free(group);
        *ok_p = 0;
    }
    GEN_RAISE(st);
    return E_OK;
}

/* Room for one more group: doubling within [100, old + 1,000,000]. */
static int dml_smd_group_room(gen_ind_list_struc **lists, int num, int *alloc)
{
    // This stays in step with dml_smd_net_group, which appends through num.
    if (num < *alloc)
        return E_OK;
    // The step is 100 while alloc is below 100, otherwise alloc, capped at 1000000. For example, 0
    // grows to 100 and 250 grows to 500.
    int more = *alloc < 100 ? 100 : *alloc > 1000000 ? 1000000 : *alloc;
    gen_ind_list_struc *_new_buf = (gen_ind_list_struc *)GEN_REALLOC(*lists, (size_t)(*alloc + more) * sizeof(**lists));
    GEN_ASSERT(L_PTR(_new_buf), DML_SMD_STATUS_ALLOC);
    // New slots are zeroed so unused lists read as empty.
    std::memset(_new_buf + *alloc, 0, (size_t)more * sizeof(*_new_buf));
    *lists = _new_buf;
    *alloc += more;
    return E_OK;
}

/* One net met through its item (nf): the group it forms, if any. */
static int dml_smd_net_group(int lyr, int fcb, int net, int nf, int max_size, int min_size, int min_count,
                             int grid_type, gen_ind_list_struc **lists, int *num, int *alloc)
{
    GEN_RAISE(dml__smd_scratch_ready(&g_net_list));
    // Fetches every item of the net. The loop below compacts the kept ones to the front of the
    // same list.
    GEN_RAISE(dml_smd_fc_all.get_fcnet_by_net(lyr, net, 0, 0, &g_net_list));
    mat_limits_struc box = {0, 0, 0, 0};
    bool empty = true;
    int kept = 0;
    for (int i = 0; i < g_net_list.num_ind; i++) {
        int item = g_net_list.ind[i], inet = -1, f_ind = -1, flag = 0, used = 0;
        GEN_RAISE(dml_smd_fc_all.get_info(fcb, item, &inet, &f_ind, &flag));
        // The starting feature nf is not tested again, because the caller already found it unused.
        if (f_ind != nf)
            GEN_RAISE(dml__smd_used_test(f_ind, &used));
        if (used)
            continue;
        // Unflagged items are dropped and, apart from nf and negative indices, entered as used, so
        // later nets do not take them.
        if (!flag) {
            if (f_ind != nf && f_ind >= 0)
                GEN_RAISE(gen__sort_htable_add(dml_smd_used_hd, (unsigned)f_ind, 0, 1, &used, nullptr));
            continue;
        }
        dml_f_struc f;
        mat_limits_struc l;
        GEN_RAISE(dml_smd_f_limits(lyr, f_ind, &f, &l));
        bool special = F_SYM_TYPE(&f) == DML_F_SYM_SPECIAL;
        dml__f_arr_free(&f, 1);
        // Special symbols are dropped but not marked used.
        if (special)
            continue;
        g_net_list.ind[kept++] = item;
        dml_smd_union(&box, l, &empty);
        // Gathering stops once the union exceeds max_size either way. The size test below then
        // rejects the net without looking at the remaining items.
        if ((int64_t)box.x_max - box.x_min > max_size || (int64_t)box.y_max - box.y_min > max_size)
            break;
    }
    g_net_list.num_ind = kept;
    int64_t w = (int64_t)box.x_max - box.x_min, h = (int64_t)box.y_max - box.y_min;
    // Example: 3 kept items with a union of 30000 by 12000, max_size 50000 and min_size 15000 fail
    // on height.
    if (kept < min_count || w > max_size || h > max_size || w < min_size || h < min_size)
        return E_OK;
    int covered = 0;
    GEN_RAISE(dml__smd_grid_covered(lyr, fcb, grid_type, &g_net_list, &box, &covered));
    if (!covered)
        return E_OK;
    gen_ind_list_struc group;
    std::memset(&group, 0, sizeof(group));
    GEN_RAISE(gen__sort_ind_list_init(&group, kept, 10));
    int st = E_OK, ok = 0;
    // Each member is entered as used before the group check, so a refused net's features still
    // leave later searches.
    for (int i = 0; i < kept && st == E_OK; i++) {
        int inet = -1, f_ind = -1, flag = 0, found = 0;
        st = dml_smd_fc_all.get_info(fcb, g_net_list.ind[i], &inet, &f_ind, &flag);
        if (st == E_OK)
            st = gen__sort_ind_list_add(&group, f_ind);
        if (st == E_OK)
            st = gen__sort_htable_add(dml_smd_used_hd, (unsigned)f_ind, 0, 1, &found, nullptr);
    }
    if (st == E_OK)
        st = dml__smd_group_check(lyr, fcb, &box, min_size, &group, &ok);
    // On success the group moves into the array by value, and the array then owns its list.
    if (st == E_OK && ok && group.num > 0 && (st = dml_smd_group_room(lists, *num, alloc)) == E_OK) {
        (*lists)[(*num)++] = group;
        return E_OK;
    }
    gen__sort_ind_list_free(&group);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__smd_locate_nets
 *     Appends a group for each small net (met through a line or a round or
 *     square pad not taken yet) whose features cover the sample grid. */
int dml__smd_locate_nets(int lyr, const mat_limits_struc *clip, int fcb, int max_size, int min_size, int min_count,
                         int grid_type, gen_ind_list_struc **ind_lists_p, int *num_ind_lists_p)
{
    GEN_ASSERT(L_PTR(ind_lists_p), DML_SMD_STATUS_ARG);
    GEN_ASSERT(L_PTR(num_ind_lists_p), DML_SMD_STATUS_ARG);
    int num_items = 0, num_nets = 0, stop = 0;
    // The item count only sizes the progress frame.
    GEN_RAISE(dml_smd_fc_all.get_fclist_info(fcb, 0, &num_items, &num_nets, 0));
    // The bitmap of nets already examined is freed before returning, whatever the status.
    uint32_t *net_use_array = (uint32_t *)GEN_CALLOC(SMD_NET_WORDS, sizeof(uint32_t));
    GEN_ASSERT(L_PTR(net_use_array), DML_SMD_STATUS_ALLOC);
    // With capacity taken as the count, the first append always reallocates.
    int alloc = *num_ind_lists_p; /* the array holds exactly its groups on entry */
    progress_open_frame("Construct/Locate pads(2)", num_items > 0 ? num_items : 1, __FILE__, __LINE__, &stop);
    int st = E_OK, cursor = 0, last_step = 0;
    for (;;) {
        int net = -1, nf = -1, found = 0, used = 0, was = 0;
        // The iterator drives progress as well, and found 0 ends the walk.
        st = dml__smd_item_next(fcb, "Construct/Locate pads(2)", &cursor, &last_step, &net, &nf, &found);
        if (st != E_OK || !found)
            break;
        if (nf < 0)
            continue;
        // Features already taken by a group cannot start a net search.
        if ((st = dml__smd_used_test(nf, &used)) != E_OK)
            break;
        if (used)
            continue;
        dml_f_struc f;
        mat_limits_struc l;
        if ((st = dml_smd_f_limits(lyr, nf, &f, &l)) != E_OK)
            break;
        int type = F_TYPE(&f), sym_type = F_SYM_TYPE(&f);
        dml__f_arr_free(&f, 1);
        // Only lines and non-special pads start a net search. Arcs and other types are skipped.
        if (type != DML_F_TYPE_LINE && !(type == DML_F_TYPE_PAD && sym_type != DML_F_SYM_SPECIAL))
            continue;
        if (clip && !dml_smd_meet(l, *clip))
            continue;
        // A starter larger than max_size could only belong to a net too big to form a group.
        if ((int64_t)l.x_max - l.x_min > max_size || (int64_t)l.y_max - l.y_min > max_size)
            continue;
        // Each net in the bitmap's range is searched once per call, even when its search formed no
        // group.
        if ((st = dml__smd_bit_test_set(net_use_array, SMD_NET_WORDS, net, &was)) != E_OK)
            break;
        if (was)
            continue;
        st = dml_smd_net_group(lyr, fcb, net, nf, max_size, min_size, min_count, grid_type, ind_lists_p,
                               num_ind_lists_p, &alloc);
        if (st != E_OK)
            break;
    }
    progress_frame_close("Construct/Locate pads(2)", __FILE__, __LINE__, nullptr);
    GEN_FREE(net_use_array);
    // A cancel passes back without raising, and the groups found so far stay in the array.
    if (st != E_OK && st != DML_SMD_STATUS_CANCEL)
        GEN_RAISE(st);
    return st;
}

/* A scratch copy of the layer (same indices) without the features set
 * aside or outside the clip box; NULL_DID in *scratch_p when nothing was set
 * aside. */
static int dml_smd_scratch_filtered(int lyr, int fcb, int ref, const mat_limits_struc *clip, int min_size,
                                    int max_size, int tol, int *scratch_p)
{
    *scratch_p = NULL_DID;
    int vdelete_count = 0, num = 0;
    GEN_RAISE(dml__f_num_f(lyr, &vdelete_count));
    // At least one byte is requested, so an empty layer still gets a valid table.
    char *vdelete_array = (char *)GEN_CALLOC(vdelete_count > 0 ? vdelete_count : 1, 1);
    GEN_ASSERT(L_PTR(vdelete_array), DML_SMD_STATUS_ALLOC);
    int st = dml__smd_filter(lyr, fcb, ref, clip, min_size, max_size, tol, vdelete_array, vdelete_count, &num);
    // The copy is made only when the filter set something aside.
    if (st == E_OK && num > 0) {
        int parent = NULL_DID, scratch = NULL_DID;
        dml_data_arg a = DML_ARG("parent", &parent);
        // The scratch layer is created under the same parent as lyr.
        st = dml__data_get(lyr, &a, 1);
        if (st == E_OK)
            st = dml__data_tmp_lyr_create(parent, &scratch);
        // Every index is copied, deleted features included, so scratch indices equal lyr indices.
        // The delete flag is cleared for the add, and unwanted features are deleted afterwards so
        // the slots stay.
        for (int nf = 0; st == E_OK && nf < vdelete_count; nf++) {
            dml_f_struc f;
            if ((st = dml__f_get_any(lyr, nf, &f, __FILE__, __LINE__)) != E_OK)
                break;
            bool was_deleted = F_DELETE(&f);
            F_SET_DELETE(&f, 0);
            mat_limits_struc l;
            st = dml__f_limits(&f, &l);
            int ind = -1;
            if (st == E_OK)
                st = dml__f_add(scratch, &f, &ind, nullptr);
            dml__f_arr_free(&f, 1);
            // The added index must equal the source index, or the index correspondence would
            // break.
            if (st == E_OK && !GEN_CHECK(ind == nf))
                st = DML_SMD_STATUS_ARG;
            // Features deleted on lyr, set aside by the filter, or outside the clip box are
            // deleted in the scratch copy.
            if (st == E_OK && (was_deleted || vdelete_array[nf] || (clip && !dml_smd_meet(l, *clip))))
                st = dml__f_delete(scratch, ind, 1, 2, nullptr);
        }
        // On failure the scratch layer is discarded and *scratch_p stays NULL_DID.
        if (st != E_OK && scratch != NULL_DID)
            dml__data_delete_no_record(scratch);
        else
            *scratch_p = scratch;
    }
    GEN_FREE(vdelete_array);
    GEN_RAISE(st);
    return E_OK;
}

/* dml__smd_find_groups
 *     Rectangle groups, then net groups on the layer (without a reference
 *     layer) and on its filtered scratch copy. */
int dml__smd_find_groups(int lyr, int ref, int tol, const mat_limits_struc *clip, int max_size, int min_size,
                         gen_ind_list_struc **ind_lists_p, int *num_ind_lists_p)
{
    GEN_ASSERT(L_PTR(ind_lists_p) && L_PTR(num_ind_lists_p), DML_SMD_STATUS_ARG);
    *ind_lists_p = nullptr;
    *num_ind_lists_p = 0;
    dml__smd_state_reset(0);
    gen__com_progress_show(1);
    int stop = 0, fcb = -1, scratch = NULL_DID, num = 0;
    gen_ind_list_struc *lists = nullptr;
    progress_open_frame("Construct/Find groups", 15, __FILE__, __LINE__, &stop);
    // Builds the search list for lyr. Corner and pad building both work on it.
    int st = dml_smd_fc_all.lyr_create(lyr, 1, 1, &fcb);
    if (st == E_OK)
        st = dml__smd_locate_corners(lyr, clip, ref, fcb, max_size);
    if (st == E_OK)
        st = dml__smd_build_pads(fcb, tol, max_size);
    dml_smd_pad_struc *pads = nullptr;
    int num_pads = 0;
    if (st == E_OK)
        st = dml__smd_pads_get(&pads, &num_pads);
    // The shared used table is created here and freed and reset to -1 at the end, whatever the
    // outcome.
    if (st == E_OK)
        st = gen__sort_htable_create(20000, 701, &dml_smd_used_hd);
    if (st == E_OK && num_pads > 0) {
        // Each pad yields at most one group, so num_pads slots cover this stage. Later net groups
        // grow the array through dml_smd_group_room.
        lists = (gen_ind_list_struc *)GEN_CALLOC(num_pads, sizeof(*lists));
        if (!L_PTR(lists))
            st = DML_SMD_STATUS_ALLOC;
        int g = tol > SMD_MIL ? tol : SMD_MIL;
        for (int i = 0; st == E_OK && i < num_pads; i++) {
            const dml_smd_pad_struc &p = pads[i];
            // Pads with status at or below DML_SMD_PAD_TWO, or smaller than min_size either way,
            // form no group.
            if (p.status <= DML_SMD_PAD_TWO || p.width < min_size || p.height < min_size)
                continue;
            // With a reference layer, the pad's centre must lie on it.
            if (ref >= 0) {
                mat_shape_struc c;
                std::memset(&c, 0, sizeof(c));
                c.type = MAT_SHAPE_POINT;
                c.s.point = {p.x, p.y};
                int found = 0;
                if ((st = dml__smd_shape_on_layer(&c, ref, nullptr, &found)) != E_OK || !found)
                    continue;
            }
            // The box is the pad grown by g on every side. Example: x 100000, width 20000 and g
            // 10160 give x from 79840 to 120160.
            int32_t x1 = p.x - p.width / 2 - g, y1 = p.y - p.height / 2 - g;
            mat_limits_struc box = {x1, y1, x1 + p.width + 2 * g, y1 + p.height + 2 * g};
            int ok = 0;
            // A refused group's list is freed inside, so lists[num] is reused for the next pad.
            st = dml__smd_group_in_box(lyr, fcb, dml_smd_used_hd, &box, min_size, &lists[num], &ok);
            if (st == E_OK && ok)
                num++;
        }
    }
    // Without a reference layer, nets are searched on lyr itself using grid type 1.
    if (st == E_OK && ref < 0)
        st = dml__smd_locate_nets(lyr, clip, fcb, max_size, min_size, 1, 1, &lists, &num);
    // When nothing was set aside there is no scratch layer, and the second search reruns on lyr.
    // Features already grouped are then skipped through the used table.
    if (st == E_OK)
        st = dml_smd_scratch_filtered(lyr, fcb, ref, clip, min_size, max_size, tol, &scratch);
    int net_lyr = lyr;
    if (st == E_OK && scratch != NULL_DID) {
        net_lyr = scratch;
        st = dml_smd_fc_all.lyr_create(scratch, 1, 0, &fcb);
    }
    if (st == E_OK)
        st = dml__smd_locate_nets(net_lyr, clip, fcb, max_size, min_size, 1, 2, &lists, &num);
    // The groups found on the scratch layer hold indices valid on lyr, because the copy kept every
    // index.
    if (scratch != NULL_DID)
        dml__data_delete_no_record(scratch);
    progress_frame_close("Construct/Find groups", __FILE__, __LINE__, nullptr);
    if (dml_smd_used_hd >= 0)
        gen__sort_htable_free(dml_smd_used_hd);
    dml_smd_used_hd = -1;
    dml__smd_state_reset(1);
    // On failure all groups are freed and the outputs stay null and 0. A cancel is returned
    // without raising.
    if (st != E_OK) {
        if (lists)
            dml__smd_groups_free(lists, num);
        if (st != DML_SMD_STATUS_CANCEL)
            GEN_RAISE(st);
        return st;
    }
    // No groups yields a null array.
    if (num == 0 && lists) {
        GEN_FREE(lists);
        lists = nullptr;
    }
    *ind_lists_p = lists;
    *num_ind_lists_p = num;
    return E_OK;
}
