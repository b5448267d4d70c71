/* The layer's spatial index: the drawing window's traversal, the area
 * selection and the snap answer exactly what the walk over the whole array
 * answers, on random layers (outliers far away, zero-size features, a
 * surface over everything), after moves, deletions, additions and undo, in
 * nested steps, and when the layer changes while a drawing lets events
 * through. */
#include "dml_ftravel_fixture.h"

#include <algorithm>
#include <climits>
#include <random>
#include <string>

namespace
{

/* What one traversal handed over, as (layer, index, x, y) in order. */
std::vector<std::vector<int>> fidx_seen(const ftr_rec &r)
{
    std::vector<std::vector<int>> out;
    for (const ftr_seen &s : r.seen)
        out.push_back({s.lyrid, s.ind, s.x, s.y, s.xe, s.ye});
    return out;
}

std::vector<int> fidx_selected(int lyrid)
{
    std::vector<int> out;
    const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int i = 0; i < lyr->num_f; i++)
        if (!F_DELETE(DML_LYR_F(lyr) + i) && F_SELECT(DML_LYR_F(lyr) + i))
            out.push_back(i);
    return out;
}

/* Every primitive of the batches handed over, in order, as numbers. */
int fidx_batch(gdm_draw_batch *b, int polarity, void *user_data, int show_vertices)
{
    (void)show_vertices;
    auto *out = (std::vector<std::vector<int>> *)user_data;
    const gdm_draw_list *lists[] = {&b->circles, &b->rects, &b->segs_round, &b->segs_flat, &b->arcs};
    for (int l = 0; l < 5; l++)
        for (int i = 0; i < lists[l]->num; i++)
            for (int k = 0; k < lists[l]->elem[i].num; k++) {
                const int32_t *w = (const int32_t *)&lists[l]->elem[i].elem[k];
                std::vector<int> rec = {polarity, l, lists[l]->elem[i].size};
                rec.insert(rec.end(), w, w + sizeof(mat_shape_struc) / sizeof(int32_t));
                out->push_back(rec);
            }
    out->push_back({polarity, -1, b->num_boxes, b->poly_len});
    return E_OK;
}

/* Set while a test runs: the break routine moves this feature once. */
int fidx_break_lyr = NULL_DID, fidx_break_ind = -1, fidx_break_calls = 0;
dml_f_struc fidx_break_to;

int fidx_break(int count)
{
    (void)count;
    if (++fidx_break_calls == 1 && fidx_break_lyr != NULL_DID) {
        dml_f_struc g = fidx_break_to;
        g.ind = fidx_break_ind;
        EXPECT_EQ(dml__f_replace(fidx_break_lyr, &g, 0, 2, nullptr), E_OK);
    }
    return 0;
}

} // namespace

class DmlFidx : public DmlFtravel
{
protected:
    std::mt19937 rng;

    void TearDown() override
    {
        dml__fidx_set_off(0);
        EXPECT_EQ(dml__data_undo_close(0), E_OK);
        DmlFtravel::TearDown();
    }

    int rnd(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    dml_f_struc random_feature(int span)
    {
        int x = rnd(0, span), y = rnd(0, span);
        switch (rnd(0, 5)) {
        case 0: return ftr_pad(x, y, rnd(1, 40000));
        case 1: return ftr_pad(x, y, rnd(1, 40000), DML_F_SYM_SQUARE);
        case 2: return ftr_line(x, y, x + rnd(-300000, 300000), y + rnd(-300000, 300000), rnd(1, 20000));
        case 3: return ftr_line(x, y, x, y, 1); /* of no length */
        case 4: return ftr_arc(x + 100000, y, x - 100000, y, x, y, rnd(1, 10000), rnd(0, 1));
        default: return ftr_pad(x, y, 1);
        }
    }

    /* A random layer: n features over span, two far outside, and with
     * cover a surface over the whole layer. */
    void fill(int lyrid, int n, int span, bool cover)
    {
        for (int i = 0; i < n; i++)
            add(lyrid, random_feature(span));
        add(lyrid, ftr_pad(-900000000, 900000000, 5000));
        add(lyrid, ftr_line(900000000, -900000000, 900000000, -899000000, 5000));
        if (cover)
            add_square_surface(lyrid, -1000, -1000, span + 2000);
    }

    /* top emptied and filled again as the seed makes it. */
    void refill(unsigned seed, int n, int span, bool cover)
    {
        rng.seed(seed);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        fill(top, n, span, cover);
    }

    mat_limits_struc random_box(int span)
    {
        int w = rnd(0, span / 5), h = rnd(0, span / 5);
        int x = rnd(-span / 10, span), y = rnd(-span / 10, span);
        return {x, y, x + w, y + h};
    }

    /* The window traversal of a layer (nested steps with sr). */
    std::vector<std::vector<int>> travel(int lyrid, const mat_limits_struc &box, int off, int sr = 0)
    {
        int was = dml__fidx_set_off(off);
        ftr_rec r;
        dml_ftravel_struc ft = settings(&r);
        mat_limits_struc window = box;
        ft.window = &window;
        ft.sr_travel = sr;
        EXPECT_EQ(dml__ftravel_lyr(lyrid, &ft, nullptr), E_OK);
        dml__fidx_set_off(was);
        return fidx_seen(r);
    }

    /* The area selection in a clip mode: the count and the selected slots. */
    std::vector<int> select(int lyrid, const mat_limits_struc &box, int mode, int off)
    {
        int was = dml__fidx_set_off(off);
        EXPECT_EQ(dml__f_unselect_all(lyrid), E_OK);
        f_filter filter;
        EXPECT_EQ(dml__f_filter_init(&filter), E_OK);
        EXPECT_EQ(dml__f_filter_set_box(lyrid, &box, mode, &filter), E_OK);
        int count = -1;
        mat_limits_struc changed;
        EXPECT_EQ(dml__f_filter_select(lyrid, &filter, 1, &count, &changed), E_OK);
        dml__f_filter_free(&filter);
        dml__fidx_set_off(was);
        std::vector<int> out = fidx_selected(lyrid);
        out.push_back(count);
        out.insert(out.end(), {changed.x_min, changed.y_min, changed.x_max, changed.y_max});
        return out;
    }

    std::vector<int> snap(int lyrid, int x, int y, int tol, int first, int start, int off)
    {
        int was = dml__fidx_set_off(off);
        int ind = -2, sx = 0, sy = 0, d = 0;
        EXPECT_EQ(dml__fsnap_nearest(x, y, lyrid, nullptr, DML_FSNAP_CENTER, 0, tol, nullptr, first, start, -1, &ind,
                                     &sx, &sy, &d),
                  E_OK);
        dml__fidx_set_off(was);
        return {ind, sx, sy, d};
    }

    /* One edit of a random live slot of top below n, by turns a move (the
     * selection kept), a deletion, an addition and, when asked, a
     * selection. */
    void random_edit(int e, int n, int span, bool with_select)
    {
        int ind = rnd(0, n - 1);
        if (F_DELETE(stored(top, ind)))
            return;
        switch (e % (with_select ? 4 : 3)) {
        case 0: {
            dml_f_struc g = random_feature(span);
            g.ind = ind;
            ASSERT_EQ(dml__f_replace(top, &g, 0, 2, nullptr), E_OK);
            break;
        }
        case 1: ASSERT_EQ(dml__f_delete_one(top, ind, 1, nullptr), E_OK); break;
        case 2: add(top, random_feature(span)); break;
        default: ASSERT_EQ(dml__f_select(top, ind, 1), E_OK);
        }
    }

    /* Every query compared with the walk over the whole array. */
    void compare(int lyrid, int span, int rounds)
    {
        for (int q = 0; q < rounds; q++) {
            SCOPED_TRACE("query " + std::to_string(q));
            mat_limits_struc box = random_box(span);
            EXPECT_EQ(travel(lyrid, box, 0), travel(lyrid, box, 1));
            for (int mode : {0, 2, 3, 4, 1}) {
                SCOPED_TRACE("mode " + std::to_string(mode));
                EXPECT_EQ(select(lyrid, box, mode, 0), select(lyrid, box, mode, 1));
            }
            int x = rnd(0, span), y = rnd(0, span), tol = rnd(0, span / 50);
            for (int first : {0, 1})
                EXPECT_EQ(snap(lyrid, x, y, tol, first, 0, 0), snap(lyrid, x, y, tol, first, 0, 1));
            EXPECT_EQ(snap(lyrid, x, y, tol, 0, 7, 0), snap(lyrid, x, y, tol, 0, 7, 1));
        }
        EXPECT_EQ(dml__f_unselect_all(lyrid), E_OK);
    }

    void expect_query_from(int span, std::initializer_list<int> froms);
};

TEST_F(DmlFidx, indexed_queries_equal_the_whole_walk_on_random_layers)
{
    const int span = 20000000;
    for (unsigned seed : {1u, 7u, 42u, 2026u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        refill(seed, 3000, span, seed % 2 == 0);
        compare(top, span, 12);
        EXPECT_GT(dml__fidx_mem(top), 0) << "the index was built and kept";
    }
}

/* A large layer is indexed in parts of consecutive slots: the answers are
 * those of the whole walk, deleted slots on either side of a part's end
 * included, and a query from a slot answers the slots from there on of the
 * query from slot 0, among them every live one whose limits meet the box. */
TEST_F(DmlFidx, a_layer_indexed_in_parts_answers_as_one)
{
    const int span = 20000000;
    rng.seed(31);
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    fill(top, 140000, span, true);
    for (int end : {32768, 65536, 131072})
        for (int i = end - 3; i < end + 3; i++)
            ASSERT_EQ(dml__f_delete_one(top, i, 1, nullptr), E_OK);
    compare(top, span, 3);
    expect_query_from(span, {1, 32767, 32768, 32769, 65535, 65536, 65537, 100000, 131072});
}

/* Neighbours listed one after another, as a file lists them, share the
 * index's values in runs of consecutive slots: the answers are those of the
 * whole walk, with deleted slots inside runs, runs meeting a part's end,
 * queries from a slot inside a run, small boxes and edits. */
TEST_F(DmlFidx, neighbours_in_runs_answer_as_the_whole_walk)
{
    const int span = 4000000, pitch = 10000, cols = span / pitch;
    rng.seed(47);
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    const int n = 70000;
    for (int i = 0; i < n; i++) {
        const int x = (i % cols) * pitch, y = (i / cols) * pitch;
        switch (i % 50 == 49 ? 9 : rnd(0, 4)) {
        case 0: add(top, ftr_pad(x, y, rnd(6000, 12000))); break;
        case 1: add(top, ftr_pad(x, y, rnd(6000, 12000), DML_F_SYM_SQUARE)); break;
        case 2: add(top, ftr_line(x, y, x + rnd(0, 15000), y + rnd(-3000, 3000), rnd(500, 4000))); break;
        case 3: add(top, ftr_arc(x + 5000, y, x - 5000, y, x, y, rnd(500, 3000), rnd(0, 1))); break;
        case 4: add_square_surface(top, x, y, rnd(6000, 9000)); break;
        default: add(top, ftr_line(x, y, x + 3000000, y + 2000000, 1000)); /* across many rows */
        }
    }
    for (int i = 0; i < n; i += rnd(1, 200))
        ASSERT_EQ(dml__f_delete_one(top, i, 1, nullptr), E_OK);
    if (!F_DELETE(stored(top, 32767))) {
        ASSERT_EQ(dml__f_delete_one(top, 32767, 1, nullptr), E_OK);
    }
    compare(top, span, 6);
    EXPECT_LT(dml__fidx_mem(top), 6LL * n) << "neighbours share values";
    expect_query_from(span, {1, 2, 3, 32766, 32767, 32768, 32769, 32770, 65535, 65536, 65537, n - 2});
    for (int q = 0; q < 12; q++) {
        SCOPED_TRACE("small box " + std::to_string(q));
        const int x = rnd(0, span), y = rnd(0, span / 3), w = rnd(0, pitch);
        const mat_limits_struc box = {x, y, x + w, y + w};
        EXPECT_EQ(travel(top, box, 0), travel(top, box, 1));
        EXPECT_EQ(select(top, box, 4, 0), select(top, box, 4, 1));
        EXPECT_EQ(select(top, box, 0, 0), select(top, box, 0, 1));
    }
    ASSERT_EQ(dml__data_undo_save(top, 0, 0, 1, nullptr), E_OK);
    for (int e = 0; e < 200; e++)
        random_edit(e, n, span / 3, false);
    compare(top, span / 3, 4);
    int done = 0;
    ASSERT_EQ(dml__data_undo(0, -1, nullptr, &done), E_OK);
    compare(top, span / 3, 2);
}

/* A query from a slot answers the slots from there on of the query from
 * slot 0, among them every live one whose limits meet the box. */
void DmlFidx::expect_query_from(int span, std::initializer_list<int> froms)
{
    const int n = dml_table[top].ptr.lyr->num_f;
    ind_str all = {nullptr, 0, 0}, part = {nullptr, 0, 0};
    for (int q = 0; q < 4; q++) {
        SCOPED_TRACE("query " + std::to_string(q));
        const mat_limits_struc box = random_box(span);
        int used = 0;
        ASSERT_EQ(dml__fidx_query(top, &box, 0, &all, &used), E_OK);
        ASSERT_EQ(used, 1);
        const std::vector<int> from0(all.ind, all.ind + all.num_ind);
        std::vector<int> starts(froms);
        starts.push_back(n - 1);
        for (int from : starts) {
            SCOPED_TRACE("from " + std::to_string(from));
            ASSERT_EQ(dml__fidx_query(top, &box, from, &part, &used), E_OK);
            ASSERT_EQ(used, 1);
            std::vector<int> want;
            for (int s : from0)
                if (s >= from)
                    want.push_back(s);
            EXPECT_EQ(std::vector<int>(part.ind, part.ind + part.num_ind), want);
        }
        for (int i = 0; i < n; i++) {
            mat_limits_struc lim;
            const dml_f_struc *f = stored(top, i);
            if (F_DELETE(f) || dml__f_limits(f, &lim) != E_OK)
                continue;
            if (lim.x_max < box.x_min || lim.x_min > box.x_max || lim.y_max < box.y_min || lim.y_min > box.y_max)
                continue;
            EXPECT_TRUE(std::binary_search(from0.begin(), from0.end(), i)) << "slot " << i;
        }
    }
    dml__f_ind_str_free(&all);
    dml__f_ind_str_free(&part);
}

TEST_F(DmlFidx, edits_keep_the_answers_equal)
{
    const int span = 10000000;
    for (unsigned seed : {3u, 11u, 99u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        refill(seed, 2000, span, false);
        compare(top, span, 3);
        ASSERT_EQ(dml__data_undo_save(top, 0, 0, 1, nullptr), E_OK);
        const int n = dml_table[top].ptr.lyr->num_f;
        for (int e = 0; e < 300; e++)
            random_edit(e, n, span, false);
        compare(top, span, 6);
        /* undeleting brings a feature back where it was */
        for (int i = 0; i < n; i += 7) {
            if (F_DELETE(stored(top, i))) {
                ASSERT_EQ(dml__f_delete_one(top, i, 0, nullptr), E_OK);
            }
        }
        compare(top, span, 4);
        int done = 0;
        ASSERT_EQ(dml__data_undo(0, -1, nullptr, &done), E_OK);
        EXPECT_EQ(done, 1);
        compare(top, span, 4);
    }
}

/* Clearing walks only the slots selected since the last clearing: after
 * selections by area and by slot, moves, deletions, additions and undo with
 * the selection open, nothing stays selected. */
TEST_F(DmlFidx, clearing_the_selection_leaves_nothing_selected_after_edits)
{
    const int span = 10000000;
    for (unsigned seed : {5u, 17u, 123u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        refill(seed, 2000, span, seed % 2 == 1);
        EXPECT_EQ(dml__f_unselect_all(top), E_OK);
        for (int round = 0; round < 6; round++) {
            SCOPED_TRACE("round " + std::to_string(round));
            if (round == 3) {
                ASSERT_EQ(dml__data_undo_save(top, 0, 0, 1, nullptr), E_OK);
            }
            select(top, random_box(span), 0, 0);
            const int n = dml_table[top].ptr.lyr->num_f;
            for (int e = 0; e < 60; e++)
                random_edit(e, n, span, true);
            if (round == 4) {
                int done = 0;
                ASSERT_EQ(dml__data_undo(0, -1, nullptr, &done), E_OK);
            }
            ASSERT_EQ(dml__f_unselect_all(top), E_OK);
            EXPECT_EQ(fidx_selected(top), std::vector<int>());
            const dml_lyr_struc *lyr = dml_table[top].ptr.lyr;
            int left = 0;
            for (int i = 0; i < lyr->num_f; i++)
                left += F_SELECT(DML_LYR_F(lyr) + i) ? 1 : 0;
            EXPECT_EQ(left, 0) << "no slot, deleted or not, keeps its bit";
            int count = -1;
            EXPECT_EQ(dml__f_num_select(top, &count), E_OK);
            EXPECT_EQ(count, 0);
        }
    }
}

TEST_F(DmlFidx, nested_steps_use_their_own_index_at_every_repeat)
{
    rng.seed(5);
    fill(top, 1500, 2000000, false);
    add(ptop, ftr_pad(100, 100, 3000));
    set_table(panel, {dml_test_sr(pcb, 0, 0, 2500000, 2600000, 3, 2),
                      dml_test_sr(pcb, 9000000, 0, 0, 0, 1, 1, 1, 0, 1)});
    for (int q = 0; q < 12; q++) {
        SCOPED_TRACE(q);
        mat_limits_struc box = random_box(10000000);
        EXPECT_EQ(travel(ptop, box, 0, 1), travel(ptop, box, 1, 1));
    }
}

TEST_F(DmlFidx, a_change_while_a_drawing_lets_events_through_is_drawn)
{
    rng.seed(17);
    const int span = 10000000;
    fill(top, 12000, span, false);
    const mat_limits_struc box = {span / 4, span / 4, span / 2, span / 2};
    /* a feature far outside the window, after the first break, comes in */
    int ind = -1;
    for (int i = dml_table[top].ptr.lyr->num_f - 1; i > 0 && ind < 0; i--) {
        mat_limits_struc l;
        ASSERT_EQ(dml__f_limits(stored(top, i), &l), E_OK);
        if (l.x_min > span / 2 + 100000 && F_TYPE(stored(top, i)) == DML_F_TYPE_PAD)
            ind = i;
    }
    ASSERT_GT(ind, 6000);
    std::vector<std::vector<int>> got[2];
    for (int off : {0, 1}) {
        SCOPED_TRACE(off);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        rng.seed(17);
        fill(top, 12000, span, false);
        fidx_break_lyr = top, fidx_break_ind = ind, fidx_break_calls = 0;
        fidx_break_to = ftr_pad(span / 3, span / 3, 777);
        dml_data_hook on[] = {{"break_rtn", (void *)fidx_break}};
        ASSERT_EQ(dml__data_set_hooks(on, 1), E_OK);
        int was = dml__fidx_set_off(off);
        dml_ftravel_struc ft;
        std::memset(&ft, 0, sizeof(ft));
        ft.cb = ftr_record; /* the drawing never calls it */
        mat_limits_struc window = box;
        ft.window = &window;
        ft.user_data = &got[off];
        ASSERT_EQ(dml__ftravel_draw(top, &ft, nullptr, 20, 10, 0, 20, 30, 0, 1.0, fidx_batch, 0, 0), E_OK);
        dml__fidx_set_off(was);
        dml_data_hook none[] = {{"break_rtn", nullptr}};
        ASSERT_EQ(dml__data_set_hooks(none, 1), E_OK);
        EXPECT_EQ(fidx_break_calls, off ? 3 : 1) << "one break per 5,000 features visited";
        fidx_break_lyr = NULL_DID;
    }
    ASSERT_GT(got[0].size(), 100u);
    EXPECT_EQ(got[0], got[1]);
    bool moved_in = false;
    for (const auto &s : got[0])
        moved_in |= s[1] == 0 && s[2] == 777;
    EXPECT_TRUE(moved_in) << "the feature moved into the window is drawn";
}
