/* Drawing traversal: flushes by polarity and size, lines by width and
 * direction, small surfaces, end circles shared by meeting lines, rotated
 * square pads, extended features, the vertex list and surfaces with holes
 * cut into simple polygons. */
#include "dml_ftravel_fixture.h"
#include "test_progress.h"

#include <cmath>
#include <map>
#include <string>

namespace {

/* What one batch held when it was handed over. */
struct batch_seen {
    int pol;
    int count;
    int show_vertices;
    // Each map goes from an element size to its shape count. count_list leaves out empty elements,
    // so a kind of shape that was never drawn compares equal to {}.
    std::map<int, int> circles, rects, segs_round, segs_flat, arcs; /* key -> shapes */
    // The centres of every circle in the batch, in list order; used to find where end circles
    // landed.
    std::vector<mat_point_struc> circle_at;
    int boxes;
    int poly_len;
    // The first value of the poly array, which is the first record's flags, or -1 when the batch
    // holds no polygon.
    int first_flags;
    struct poly_rec {
        int flags;
        std::vector<mat_point_struc> pts;
    };
    std::vector<poly_rec> polys;
};

// Filled by record_batch during one drawing; SetUp and the tests clear it between drawings.
std::vector<batch_seen> batches;
// The 1-based batch at which record_batch fails with 888. At 0 it never fails, since the size is
// at least 1 after a push.
int fail_batch = 0;

// For a size that appears twice in one list, the later element's count overwrites the earlier one.
void count_list(const gdm_draw_list &l, std::map<int, int> &m)
{
    for (int i = 0; i < l.num; i++)
        if (l.elem[i].num > 0)
            m[l.elem[i].size] = l.elem[i].num;
}

int record_batch(gdm_draw_batch *b, int polarity, void *user_data, int show_vertices)
{
    (void)user_data;
    batch_seen s;
    s.pol = polarity;
    s.count = b->count;
    s.show_vertices = show_vertices;
    count_list(b->circles, s.circles);
    count_list(b->rects, s.rects);
    count_list(b->segs_round, s.segs_round);
    count_list(b->segs_flat, s.segs_flat);
    count_list(b->arcs, s.arcs);
    for (int i = 0; i < b->circles.num; i++)
        for (int k = 0; k < b->circles.elem[i].num; k++)
            s.circle_at.push_back(b->circles.elem[i].elem[k].s.circle.pc);
    s.boxes = b->num_boxes;
    s.poly_len = b->poly_len;
    s.first_flags = b->poly_len > 0 ? b->poly[0] : -1;
    // Walks the poly array in pairs of int32 values: each record holds its flags, its point count,
    // two more values that are skipped, then the points. A record with 4 points spans 4 + 8 = 12
    // values, so u moves on by 6.
    for (int u = 0; u < b->poly_len;) {
        const int32_t *r = b->poly + 2 * u;
        batch_seen::poly_rec pr{r[0], {}};
        for (int k = 0; k < r[1]; k++)
            pr.pts.push_back({r[4 + 2 * k], r[5 + 2 * k]});
        s.polys.push_back(pr);
        u += r[1] + 2;
    }
    batches.push_back(s);
    // Returning a status other than E_OK here lets failures_end_the_drawing check that the drawing
    // stops and passes 888 back.
    return (int)batches.size() == fail_batch ? 888 : E_OK;
}

} // namespace

class DmlFtravelDraw : public DmlFtravel
{
protected:
    // batches and fail_batch are file-level and shared by every test, so each test starts with
    // them reset.
    void SetUp() override
    {
        DmlFtravel::SetUp();
        batches.clear();
        fail_batch = 0;
    }

    /* Draws a layer with 1 px = 10 units, 2 px = 20, 3 px = 30. */
    int draw(int lyrid, int width_code, int sr_travel = 0, int show_vertices = 0, int partition = 0)
    {
        // Zeroing the settings leaves sr_travel, scale_mode and every other field off unless set
        // below. record_batch gets every batch, and show_vertices and partition are passed through
        // as the last two arguments.
        dml_ftravel_struc ft;
        std::memset(&ft, 0, sizeof(ft));
        ft.sr_travel = (uint8_t)sr_travel;
        ft.cb = ftr_record; /* the drawing never calls it */
        return dml__ftravel_draw(lyrid, &ft, nullptr, 20, 10, 0, 20, 30, width_code, 1.0, record_batch,
                                 show_vertices, partition);
    }
};

// On top the pads alternate polarity, so each change flushes the batch before it. On ptop both
// pads are positive and stay in one batch that is flushed when the layer ends.
TEST_F(DmlFtravelDraw, polarity_changes_flush_the_batch)
{
    for (int i = 0; i < 4; i++)
        add(top, ftr_pad(i * 1000, 0, 100, DML_F_SYM_ROUND, i % 2));
    add(ptop, ftr_pad(0, 0, 100));
    add(ptop, ftr_pad(1000, 0, 200));
    ASSERT_EQ(draw(top, 0), E_OK);
    ASSERT_EQ(batches.size(), 4u) << "every feature flushes";
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(batches[k].pol, k % 2);
        EXPECT_EQ(batches[k].count, 1);
    }
    batches.clear();
    ASSERT_EQ(draw(ptop, 0), E_OK);
    ASSERT_EQ(batches.size(), 1u) << "one polarity: once, at the end";
    EXPECT_EQ(batches[0].count, 2);
    EXPECT_EQ(batches[0].circles, (std::map<int, int>{{100, 1}, {200, 1}}));
}

TEST_F(DmlFtravelDraw, a_negative_special_pad_draws_its_symbol_negative)
{
    // The symbol holds a positive pad and then a negative one. Placed through a negative special
    // pad, they come out as polarity 1 and then 0.
    add(sym, ftr_pad(0, 0, 50));
    add(sym, ftr_pad(100, 0, 50, DML_F_SYM_ROUND, 1));
    add(top, ftr_pad(0, 0, sym, DML_F_SYM_SPECIAL, 1));
    ASSERT_EQ(draw(top, 0), E_OK);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].pol, 1);
    EXPECT_EQ(batches[1].pol, 0) << "negative inside a negative pad";
}

TEST_F(DmlFtravelDraw, a_full_batch_is_flushed)
{
    // One feature more than the 200,000 the expected first batch holds, so the last pad lands in a
    // batch of its own.
    const int n = 200001;
    ASSERT_EQ(dml__f_reserve(top, n), E_OK);
    for (int i = 0; i < n; i++) {
        // A grid of 1000 pads per row, 100 units apart.
        dml_f_struc f = ftr_pad(i % 1000 * 100, i / 1000 * 100, 50);
        ASSERT_EQ(dml__f_add_raw(top, &f, nullptr), E_OK);
    }
    ASSERT_EQ(draw(top, 0), E_OK);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].count, 200000);
    EXPECT_EQ(batches[1].count, 1);
}

TEST_F(DmlFtravelDraw, lines_by_width_and_direction)
{
    // Key 0 in segs_round is a hairline. At 10 units a pixel, width 15 lies between 1 and 2 px and
    // gets a flat segment without end circles; width 40 is 4 px and adds two end circles.
    struct {
        const char *id;
        dml_f_struc f;
        int width_code;
        std::map<int, int> round, flat, circles, rects;
        int boxes;
    } cases[] = {
        {"1 px round diagonal, filled: hairline", ftr_line(0, 0, 500, 300, 10), 0, {{0, 1}}, {}, {}, {}, 0},
        {"1 px round horizontal, outline: hairline", ftr_line(0, 0, 500, 0, 10), 2, {{0, 1}}, {}, {}, {}, 0},
        {"1 px round, centre line: hairline", ftr_line(0, 0, 500, 300, 10), 1, {{0, 1}}, {}, {}, {}, 0},
        {"1-2 px diagonal, filled: no end circles", ftr_line(0, 0, 500, 300, 15), 0, {}, {{15, 1}}, {}, {}, 0},
        {"wide diagonal, filled: end circles", ftr_line(0, 0, 500, 300, 40), 0, {}, {{40, 1}}, {{40, 2}}, {}, 0},
        {"wide diagonal, outline: four sides and circles", ftr_line(0, 0, 500, 300, 40), 2, {{0, 4}}, {},
         {{40, 2}}, {}, 0},
        {"square diagonal, outline: four sides", ftr_line(0, 0, 500, 300, 40, DML_F_SYM_SQUARE), 2, {{0, 4}},
         {}, {}, {}, 0},
        {"horizontal square: a box", ftr_line(0, 0, 500, 0, 40, DML_F_SYM_SQUARE), 0, {}, {}, {}, {}, 1},
        {"1 px square horizontal: still a box", ftr_line(0, 0, 500, 0, 8, DML_F_SYM_SQUARE), 0, {}, {}, {}, {},
         1},
        {"vertical round: a box and circles", ftr_line(0, 0, 0, 500, 40), 0, {}, {}, {{40, 2}}, {}, 1},
        {"zero length round: a circle", ftr_line(7, 7, 7, 7, 40), 0, {}, {}, {{40, 1}}, {}, 0},
        {"zero length square: a square", ftr_line(7, 7, 7, 7, 40, DML_F_SYM_SQUARE), 2, {}, {}, {}, {{40, 1}},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Clearing the layer keeps each case to its own single feature.
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        add(top, c.f);
        batches.clear();
        ASSERT_EQ(draw(top, c.width_code), E_OK);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0].segs_round, c.round);
        EXPECT_EQ(batches[0].segs_flat, c.flat);
        EXPECT_EQ(batches[0].circles, c.circles);
        EXPECT_EQ(batches[0].rects, c.rects);
        EXPECT_EQ(batches[0].boxes, c.boxes);
    }
}

TEST_F(DmlFtravelDraw, meeting_lines_share_one_circle)
{
    // The second line starts at (1005, 995), 5 units from the first line's end at (1000, 1000), so
    // the joint gets one circle and three are drawn instead of four.
    add(top, ftr_line(0, 0, 1000, 1000, 100));
    add(top, ftr_line(1005, 995, 2000, 0, 100));
    ASSERT_EQ(draw(top, 0), E_OK);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].circle_at.size(), 3u);
    int at_joint = 0;
    for (const mat_point_struc &p : batches[0].circle_at)
        at_joint += std::abs(p.x - 1000) <= 10 && std::abs(p.y - 1000) <= 10;
    EXPECT_EQ(at_joint, 1);
}

TEST_F(DmlFtravelDraw, small_surfaces_become_squares_and_dots)
{
    struct {
        const char *id;
        int side;
        std::map<int, int> rects, circles;
        bool polygon;
    } cases[] = {
        {"2 px: a square", 20, {{20, 1}}, {}, false},
        {"3 px: a dot", 30, {}, {{30, 1}}, false},
        {"4 px: a polygon", 40, {}, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        // At 10 units a pixel, side 20 is 2 px, 30 is 3 px and 40 is 4 px.
        add_square_surface(top, 1000, 1000, c.side);
        batches.clear();
        ASSERT_EQ(draw(top, 0), E_OK);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0].rects, c.rects);
        EXPECT_EQ(batches[0].circles, c.circles);
        EXPECT_EQ(batches[0].poly_len > 0, c.polygon);
        if (c.polygon) {
            EXPECT_EQ(batches[0].first_flags, GDM_POLY_FIRST | GDM_POLY_ISLAND);
        }
    }
}

TEST_F(DmlFtravelDraw, a_rotated_square_pad_is_a_polygon)
{
    dml_f_struc pad = ftr_pad(5000, 5000, 1000, DML_F_SYM_SQUARE);
    F_SET_ORIENT(&pad, DML_F_ORIENT_FREE);
    // 30 degrees in radians; with free orientation the pad no longer draws as an axis-aligned
    // rectangle.
    pad.angle = 30 * 3.14159265358979323846 / 180;
    add(top, pad);
    add(top, ftr_pad(0, 0, 1000, DML_F_SYM_SQUARE));
    ASSERT_EQ(draw(top, 0), E_OK);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_GT(batches[0].poly_len, 0);
    EXPECT_EQ(batches[0].rects, (std::map<int, int>{{1000, 1}})) << "only the unrotated pad is a rectangle";
}

TEST_F(DmlFtravelDraw, extended_features_are_never_drawn)
{
    int atr_num = add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 1000000);
    // The job is refreshed after the attribute is defined and before the attribute is set on a
    // feature.
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    add(top, ftr_pad(1, 0, 100));
    int ext = add(top, ftr_pad(2, 0, 200));
    dml_fatr_struc set;
    set.num_val = 1;
    set.val[0].atr_num = atr_num;
    set.val[0].u.i = 1;
    ASSERT_EQ(dml__fatr_set_f(top, &set, ext, 0, nullptr), E_OK);
    ASSERT_EQ(draw(top, 0), E_OK);
    ASSERT_EQ(batches.size(), 1u);
    // Only the 100 pad is drawn; the 200 pad that carries the attribute is left out.
    EXPECT_EQ(batches[0].circles, (std::map<int, int>{{100, 1}}));
}

TEST_F(DmlFtravelDraw, nested_steps_outlines_and_vertices)
{
    add_square_surface(top, 0, 0, 1000);
    // With width code 2 (outline), sr_travel 1 and show_vertices 1, the expected twelve hairline
    // sides are three outlined squares: ptop's own surface and the pcb surface placed through this
    // table.
    set_table(panel, {dml_test_sr(pcb, 0, 0, 5000, 0, 2, 1)});
    add_square_surface(ptop, 0, 0, 1000);
    // Clearing first makes the vertex list hold only what this drawing adds.
    ASSERT_EQ(dml__ftravel_vert_clear(), E_OK);
    ASSERT_EQ(draw(ptop, 2, 1, 1), E_OK);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].segs_round, (std::map<int, int>{{0, 12}})) << "three outlined squares";
    EXPECT_EQ(batches[0].poly_len, 0);
    EXPECT_EQ(batches[0].show_vertices, 1);
    int current = 0, no_more = 0, n = 0;
    mat_point_struc v;
    while (true) {
        // current is the walk's cursor; no_more is set once the list is exhausted.
        ASSERT_EQ(dml__ftravel_vert_next(&v, &current, &no_more), E_OK);
        if (no_more)
            break;
        n++;
    }
    EXPECT_EQ(n, 4) << "only the travelled step's own surface";
    ASSERT_EQ(dml__ftravel_vert_clear(), E_OK);
}

TEST_F(DmlFtravelDraw, failures_end_the_drawing)
{
    add(top, ftr_pad(0, 0, 100));
    add(top, ftr_pad(0, 0, 100, DML_F_SYM_ROUND, 1));
    // The polarity change flushes the positive pad as batch 1, which fails, so the negative pad is
    // never handed over.
    fail_batch = 1;
    report_capture cap;
    EXPECT_EQ(draw(top, 0), 888);
    EXPECT_EQ(batches.size(), 1u);

    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    // Both calls pass a zeroed ft; the first passes the id pcb rather than one of pcb_lyrs, and
    // the second passes no batch routine.
    EXPECT_EQ(dml__ftravel_draw(pcb, &ft, nullptr, 20, 10, 0, 20, 30, 0, 1.0, record_batch, 0, 0),
              DML_FTRAVEL_STATUS_ARG);
    EXPECT_EQ(dml__ftravel_draw(top, &ft, nullptr, 20, 10, 0, 20, 30, 0, 1.0, nullptr, 0, 0),
              DML_FTRAVEL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR (ftravel) && L_PTR (cb))")) << cap.all();
}

namespace {
int draw_breaks = 0;
int draw_break_rtn(int count)
{
    draw_breaks++;
    // The test below expects the very first ask to stop the drawing, so the count passed then is
    // 5000.
    return count == 5000 ? 30004 : E_OK;
}
} // namespace

TEST_F(DmlFtravelDraw, the_break_routine_is_asked_before_the_first_feature)
{
    add(top, ftr_pad(0, 0, 100));
    dml_data_hook on[] = {{"break_rtn", (void *)draw_break_rtn}};
    ASSERT_EQ(dml__data_set_hooks(on, 1), E_OK);
    draw_breaks = 0;
    report_capture cap;
    int status = draw(top, 0);
    // The hook is removed before the expectations, so a failed one cannot leave it set for later
    // tests.
    dml_data_hook off[] = {{"break_rtn", nullptr}};
    ASSERT_EQ(dml__data_set_hooks(off, 1), E_OK);
    EXPECT_EQ(status, 30004);
    EXPECT_EQ(draw_breaks, 1);
    EXPECT_TRUE(batches.empty());
}

namespace {
int ok_break_rtn(int count)
{
    (void)count;
    draw_breaks++;
    return E_OK;
}
} // namespace

/* The break routine is asked before the first feature and then every 5,000
 * features counted: deleted ones count, and so do the features of a special
 * pad's symbol, in the one count of the drawing. */
TEST_F(DmlFtravelDraw, the_break_routine_is_asked_every_5000_features)
{
    // Asks come before features 1, 5001 and 10001. So 12001 features give 3 asks, 4999 + 1 special
    // pad + 2 symbol features + 4998 = 10000 give 2, and one more feature gives 3.
    const struct {
        const char *id;
        int before, deleted, special, after, asks;
    } cases[] = {
        {"own features", 12001, 0, 0, 0, 3},
        {"deleted features count", 12001, 4000, 0, 0, 3},
        {"the symbol's two features count: 10,000 in all", 4999, 0, 1, 4998, 2},
        {"the symbol's two features count: 10,001 in all", 4999, 0, 1, 4999, 3},
    };
    add(sym, ftr_pad(0, 0, 50));
    add(sym, ftr_pad(100, 0, 50));
    dml_data_hook on[] = {{"break_rtn", (void *)ok_break_rtn}};
    dml_data_hook off[] = {{"break_rtn", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        for (int i = 0; i < c.before; i++) {
            int ind = add(top, ftr_pad(i, 0, 100));
            // The record is only marked deleted and stays in the layer, so it is still counted.
            if (i < c.deleted)
                F_SET_DELETE(DML_LYR_F(dml_table[top].ptr.lyr) + ind, 1);
        }
        if (c.special)
            add(top, ftr_pad(0, 0, sym, DML_F_SYM_SPECIAL));
        for (int i = 0; i < c.after; i++)
            add(top, ftr_pad(i, 10, 100));
        ASSERT_EQ(dml__data_set_hooks(on, 1), E_OK);
        draw_breaks = 0;
        int status = draw(top, 0);
        ASSERT_EQ(dml__data_set_hooks(off, 1), E_OK);
        EXPECT_EQ(status, E_OK);
        EXPECT_EQ(draw_breaks, c.asks);
    }
}

TEST_F(DmlFtravelDraw, a_scaled_drawing_goes_through_the_general_traversal)
{
    add(top, ftr_pad(1000, 500, 100));
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    ft.scale_mode = 1;
    ft.xscale = 2.0;
    ft.yscale = 3.0;
    // The pad at (1000, 500) comes out at (1000 * 2, 500 * 3) = (2000, 1500).
    ASSERT_EQ(dml__ftravel_draw(top, &ft, nullptr, 20, 10, 0, 20, 30, 0, 1.0, record_batch, 0, 0), E_OK);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].circle_at.size(), 1u);
    EXPECT_EQ(batches[0].circle_at[0].x, 2000);
    EXPECT_EQ(batches[0].circle_at[0].y, 1500);
}

namespace {
/* Signed area of a closed point list (counter-clockwise positive). */
double ring_area(const std::vector<mat_point_struc> &p)
{
    // Shoelace sum in double, so the products of int coordinates cannot overflow. A unit square
    // listed counter-clockwise gives 1.
    double a = 0;
    for (size_t i = 0; i < p.size(); i++) {
        const mat_point_struc &u = p[i], &v = p[(i + 1) % p.size()];
        a += (double)u.x * v.y - (double)v.x * u.y;
    }
    return a / 2;
}

bool cancel_partition = false;
int progress_ended = 0; /* the last report said progress ended: no frame open */
int partition_cancel_cb(const char *, int, int ended, double, double, const char *, int, int, int, int *stop)
{
    progress_ended = ended;
    // stop may be null, and it is written only then when cancelling is asked for.
    if (cancel_partition && stop)
        *stop = 1;
    return E_OK;
}
} // namespace

/* A 1000 square surface with a 200 square hole in its middle. */
static void add_holed_surface(int lyrid)
{
    // The first rectangle unites the outer 1000 square and the second cuts the 400..600 square out
    // of it, which leaves the hole.
    cont_op ops[2] = {};
    ops[0].shape.type = ops[1].shape.type = MAT_SHAPE_RECT;
    ops[0].shape.s.rect = {{0, 0}, 1000, 1000};
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.s.rect = {{400, 400}, 200, 200};
    ops[1].op = CONT_OP_DIFF;
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cop_contourize(ops, 2, nullptr, &cont), E_OK);
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SURFACE_CONT(&f) = cont;
    int ind = -1;
    ASSERT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
}

TEST_F(DmlFtravelDraw, a_surface_with_a_hole_is_cut_into_simple_polygons_on_request)
{
    add_holed_surface(top);
    /* without the flag: the island and its hole */
    ASSERT_EQ(draw(top, 0), E_OK);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].polys.size(), 2u);
    // Without partitioning, the island carries the holes flag and is followed by its hole with
    // flags 0. The area difference is 1,000,000 - 40,000 = 960,000.
    EXPECT_EQ(batches[0].polys[0].flags, GDM_POLY_FIRST | GDM_POLY_HOLES | GDM_POLY_ISLAND);
    EXPECT_EQ(batches[0].polys[1].flags, 0) << "the hole";
    EXPECT_DOUBLE_EQ(std::fabs(ring_area(batches[0].polys[0].pts)) - std::fabs(ring_area(batches[0].polys[1].pts)),
                     1000.0 * 1000 - 200 * 200);

    /* with it: more than one island, no hole, covering the surface exactly */
    batches.clear();
    // The last argument turns partitioning on; every piece must be an island and only the first
    // carries GDM_POLY_FIRST.
    ASSERT_EQ(draw(top, 0, 0, 0, 1), E_OK);
    ASSERT_EQ(batches.size(), 1u);
    const auto &polys = batches[0].polys;
    ASSERT_GT(polys.size(), 1u);
    double sum = 0;
    for (size_t i = 0; i < polys.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(polys[i].flags & GDM_POLY_ISLAND);
        EXPECT_EQ((polys[i].flags & GDM_POLY_FIRST) != 0, i == 0);
        double a = std::fabs(ring_area(polys[i].pts));
        EXPECT_GT(a, 0);
        for (const mat_point_struc &p : polys[i].pts)
            EXPECT_FALSE(p.x > 400 && p.x < 600 && p.y > 400 && p.y < 600) << "a point inside the hole";
        sum += a;
    }
    EXPECT_NEAR(sum, 1000.0 * 1000 - 200 * 200, 1) << "the pieces cover the surface once";

    /* a surface without holes is drawn as it is */
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    add_square_surface(top, 0, 0, 1000);
    batches.clear();
    ASSERT_EQ(draw(top, 0, 0, 0, 1), E_OK);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].polys.size(), 1u);
}

TEST_F(DmlFtravelDraw, a_cancelled_partition_ends_the_drawing)
{
    add_holed_surface(top);
    // Keeps partition_cancel_cb as the progress routine while the object lives.
    test_progress_callback progress(partition_cancel_cb);
    ASSERT_EQ(progress.status, E_OK);
    cancel_partition = true;
    progress_ended = 0;
    report_capture cap;
    // With cancelling on, the partition stops and the drawing returns the fill status instead of
    // drawing.
    EXPECT_EQ(draw(top, 0, 0, 0, 1), MAT_FILL_STATUS_CANCEL);
    cancel_partition = false;
    EXPECT_TRUE(batches.empty()) << "nothing drawn";
    EXPECT_TRUE(cap.has("Status raised")) << cap.all();
    EXPECT_EQ(progress_ended, 1) << "the cancelled drawing closes its progress frames";
    progress_ended = 0;
    // Cancelling is turned off first, so the same surface now draws in one batch.
    ASSERT_EQ(draw(top, 0, 0, 0, 1), E_OK) << "the next drawing runs";
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_EQ(progress_ended, 1) << "the full drawing closes its progress frames";
}
