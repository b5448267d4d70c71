/* Pad sort families: a turned asymmetric sample found among ungrouped pads
 * and stray pads, the position tolerance, normalisation of line and arc
 * directions, ignored shapes, table handles and their checks, id order of a
 * family with negative pads, key steps of pattern mode, and cancel. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_log_capture.h"

namespace {

const int SHAPE_TOL = 5085, WINDOW = 10170;

mat_shape_struc sort_circle(int x, int y, int r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_CIRCLE;
    s.s.circle = {{x, y}, r};
    return s;
}

mat_shape_struc sort_square(int x, int y, int r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_SQUARE;
    s.s.square = {{x, y}, r};
    return s;
}

mat_shape_struc sort_line(int x1, int y1, int x2, int y2, int half_w)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_LINE;
    s.s.line = {{{x1, y1}, {x2, y2}}, MAT_W_MAKE(half_w, MAT_CAP_ROUND)};
    return s;
}

mat_shape_struc sort_arc(int xs, int ys, int xe, int ye, int xc, int yc, bool cw, int half_w)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_ARC;
    s.s.arc.curve = {{xs, ys}, {xe, ye}, {xc, yc}, cw ? MAT_CURVE_CW : 0u};
    s.s.arc.w = MAT_W_MAKE(half_w, MAT_CAP_ROUND);
    return s;
}

/* Five pads without symmetry: two rounds, a square, a line and an arc. The
 * round at (0, 0) has the lowest x and anchors every occurrence. */
std::vector<mat_shape_struc> sample()
{
    return {sort_circle(0, 0, 200000),
            sort_square(1000000, 300000, 150000),
            sort_line(400000, 1200000, 1400000, 1500000, 50000),
            sort_arc(2000000, 500000, 2500000, 0, 2000000, 0, true, 40000),
            sort_circle(300000, -800000, 100000)};
}

/* The sample turned by quarter turns and moved to (x, y). */
std::vector<mat_shape_struc> sort_placed(int quarter_turns, int x, int y)
{
    mat_trans_struc t = {};
    t.angle = quarter_turns;
    t.offset = {x, y};
    std::vector<mat_shape_struc> out = sample();
    for (mat_shape_struc &s : out)
        EXPECT_EQ(mat__trans_shape(&s, &t), E_OK);
    return out;
}

struct table {
    int sortd = 0;
    table() { EXPECT_EQ(mat__sort_open(&sortd), E_OK); }
    ~table() { EXPECT_EQ(mat__sort_close(sortd), E_OK); }
    void add(const mat_shape_struc &s, int id, int group = MAT_SORT_NO_GROUP, int negative = 0, int tol = 1)
    {
        mat_sort_shape_struc in = {};
        in.id = id;
        in.group = group;
        in.shape = s;
        in.negative = (unsigned char)negative;
        EXPECT_EQ(mat__sort_add(sortd, tol, &in), E_OK);
    }
};

struct families {
    mat_sort_family_struc *f = nullptr;
    int n = -1;
    ~families() { EXPECT_EQ(mat__sort_free_families(&f, &n), E_OK); }
};

std::set<int> keys_of(const mat_sort_group_struc &g)
{
    return std::set<int>(g.keys, g.keys + g.num_keys);
}

/* The sub-panel optimiser's use: the sample as groups 0-3 at 0, 90, 180 and
 * 270 degrees; then, without group, the sample itself, three more unturned
 * copies, two at 90 degrees, one at 180 degrees and fifty stray pads. One
 * square of the third unturned copy is moved by `nudge` in x and grown by
 * `grow`. Returns the
 * ids of each ungrouped copy, in the order placed. */
std::vector<std::set<int>> fill_panel(table &t, int nudge, int grow = 0)
{
    int id = 0;
    for (int k = 0; k < 4; k++)
        for (const mat_shape_struc &s : sort_placed(k, 0, 0))
            t.add(s, 1000 + id++, k);
    struct copy {
        int turns, x, y;
    } copies[] = {{0, 0, 0},          {0, 20000000, 0},  {0, 40000000, 30000000}, {0, 60000000, -10000000},
                  {1, 0, 60000000},   {1, 30000000, 90000000}, {2, 80000000, 50000000}};
    std::vector<std::set<int>> ids;
    id = 0;
    for (int c = 0; c < 7; c++) {
        std::vector<mat_shape_struc> pads = sort_placed(copies[c].turns, copies[c].x, copies[c].y);
        if (c == 2) {
            pads[1].s.square.pc.x += nudge;
            pads[1].s.square.r += grow;
        }
        std::set<int> these;
        for (const mat_shape_struc &s : pads) {
            these.insert(id);
            t.add(s, id++);
        }
        ids.push_back(these);
    }
    /* Strays of the sample's own shapes, none with its neighbours in place. */
    for (int i = 0; i < 50; i++) {
        int x = -30000000 + i * 1700000, y = -40000000 - (i % 7) * 900000;
        t.add(i % 2 ? sort_circle(x, y, 200000) : sort_square(x, y, 150000), 500 + i);
    }
    return ids;
}

} // namespace

TEST(mat_sort, turned_sample_occurrences_become_families)
{
    table t;
    std::vector<std::set<int>> copies = fill_panel(t, 0);
    families fam;
    ASSERT_EQ(mat__sort_families(t.sortd, SHAPE_TOL, WINDOW, 1, &fam.f, &fam.n, 0), E_OK);
    ASSERT_EQ(fam.n, 4);
    const int want_groups[4] = {4, 2, 1, 0};
    /* copies 0-3 are unturned, 4-5 at 90 degrees, 6 at 180 */
    const std::vector<std::vector<int>> want_copies = {{0, 1, 2, 3}, {4, 5}, {6}, {}};
    std::set<int> used;
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        const mat_sort_family_struc &f = fam.f[k];
        ASSERT_EQ(f.num_groups, want_groups[k]);
        if (k == 3) {
            EXPECT_EQ(f.shapes, nullptr);
            EXPECT_EQ(f.groups, nullptr);
            EXPECT_EQ(f.num_shapes, 0);
            EXPECT_EQ(f.shapes_done, 0);
            continue;
        }
        EXPECT_EQ(f.num_shapes, 5);
        std::set<std::set<int>> got, want;
        for (int g = 0; g < f.num_groups; g++) {
            EXPECT_EQ(f.groups[g].num_keys, 5);
            EXPECT_GE(f.groups[g].group, 4); /* above the largest sample group */
            for (int key : keys_of(f.groups[g]))
                EXPECT_TRUE(used.insert(key).second) << "key " << key << " used twice";
            got.insert(keys_of(f.groups[g]));
            if (g > 0) {
                EXPECT_LE(f.groups[g - 1].x, f.groups[g].x);
            }
        }
        for (int c : want_copies[(size_t)k])
            want.insert(copies[(size_t)c]);
        EXPECT_EQ(got, want);
    }
    /* Family 0's anchor is the round at the copy's origin, and its shapes are
     * the sample's laid out from that round. */
    EXPECT_EQ(fam.f[0].groups[0].x, 0);
    EXPECT_EQ(fam.f[0].groups[0].y, 0);
    EXPECT_EQ(fam.f[0].groups[1].x, 20000000);
    std::vector<mat_shape_struc> want = sample();
    for (int i = 0; i < 5; i++) {
        const mat_sort_shape_struc &s = fam.f[0].shapes[i];
        EXPECT_EQ(s.negative, 0);
        char equal = 0;
        for (const mat_shape_struc &w : want) {
            char e = 0;
            mat__query_shapes_equal(&s.shape, &w, &e);
            equal |= e;
        }
        EXPECT_TRUE(equal) << "shape " << i << " of type " << s.shape.type;
    }
}

/* One member moved within the position tolerance, or grown within the shape
 * tolerance, still matches; beyond them the copy is not an occurrence, and
 * its pads are in no other. */
TEST(mat_sort, position_tolerance_of_a_member)
{
    struct row {
        const char *id;
        int nudge, grow, occurrences;
    } rows[] = {{"moved 10,000", 10000, 0, 4},
                {"moved -10,000", -10000, 0, 4},
                {"moved 10,200", 10200, 0, 3},
                {"grown 5,000", 0, 5000, 4},
                {"grown 5,100", 0, 5100, 3}};
    for (const row &c : rows) {
        SCOPED_TRACE(c.id);
        table t;
        std::vector<std::set<int>> copies = fill_panel(t, c.nudge, c.grow);
        families fam;
        ASSERT_EQ(mat__sort_families(t.sortd, SHAPE_TOL, WINDOW, 1, &fam.f, &fam.n, 0), E_OK);
        ASSERT_EQ(fam.n, 4);
        EXPECT_EQ(fam.f[0].num_groups, c.occurrences);
        bool moved_copy_found = false;
        for (int k = 0; k < 3; k++)
            for (int g = 0; g < fam.f[k].num_groups; g++)
                moved_copy_found |= keys_of(fam.f[k].groups[g]) == copies[2];
        EXPECT_EQ(moved_copy_found, c.occurrences == 4);
    }
}

/* Copies of a one-up whose pad sizes vary in 2-mil steps, added in several
 * orders with the shape tolerance of 5 mils at adding as at sorting: every
 * copy whose sizes lie within the tolerance of the sample's is an occurrence,
 * whatever copies of other sizes were added before it, and no other is. */
TEST(mat_sort, sizes_in_small_steps_match_by_their_own_difference)
{
    const int MIL = 10160, TOL = 5 * MIL, STEP = 2 * MIL;
    auto one_up = [](int x, int grow) {
        return std::vector<mat_shape_struc>{sort_circle(x, 0, 200000 + grow), sort_square(x + 1000000, 0, 150000 + grow),
                                            sort_circle(x, 1000000, 120000 + grow)};
    };
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("order " + std::to_string(seed));
        table t;
        int id = 1000;
        for (const mat_shape_struc &s : one_up(0, 0))
            t.add(s, id++, 0, 0, TOL);
        /* eleven copies, k = -5 .. 5 steps, added in a shuffled order */
        std::vector<int> ks;
        for (int k = -5; k <= 5; k++)
            ks.push_back(k);
        uint32_t x = seed * 2654435761u;
        for (size_t i = ks.size() - 1; i > 0; i--) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            std::swap(ks[i], ks[x % (i + 1)]);
        }
        std::set<int> want_anchor_x;
        for (int k : ks) {
            int cx = (k + 6) * 5000000;
            std::vector<mat_shape_struc> pads = one_up(cx, k * STEP);
            for (size_t i = 0; i < pads.size(); i++)
                t.add(pads[i], (k + 6) * 10 + (int)i, MAT_SORT_NO_GROUP, 0, TOL);
            if (std::abs(k * STEP) <= TOL)
                want_anchor_x.insert(cx);
        }
        families fam;
        ASSERT_EQ(mat__sort_families(t.sortd, TOL, WINDOW, 1, &fam.f, &fam.n, 0), E_OK);
        ASSERT_EQ(fam.n, 1);
        std::set<int> got_anchor_x;
        for (int g = 0; g < fam.f[0].num_groups; g++)
            got_anchor_x.insert(fam.f[0].groups[g].x);
        EXPECT_EQ(got_anchor_x, want_anchor_x);
    }
}

TEST(mat_sort, empty_table_and_ignored_shapes_give_no_families)
{
    mat_shape_struc rect = {};
    rect.type = MAT_SHAPE_RECT;
    rect.s.rect = {{0, 0}, 1000, 1000};
    mat_shape_struc point = {};
    point.type = MAT_SHAPE_POINT;
    for (int with_shapes = 0; with_shapes < 2; with_shapes++) {
        SCOPED_TRACE(with_shapes);
        table t;
        if (with_shapes) {
            t.add(rect, 1, 0);
            t.add(rect, 2);
            t.add(point, 3, 0);
        }
        families fam;
        fam.f = (mat_sort_family_struc *)&fam; /* must be overwritten */
        EXPECT_EQ(mat__sort_families(t.sortd, SHAPE_TOL, WINDOW, 0, &fam.f, &fam.n, 0), E_OK);
        EXPECT_EQ(fam.f, nullptr);
        EXPECT_EQ(fam.n, 0);
    }
}

/* Lines and arcs are reduced to one norm whatever way they run: with shape
 * and position tolerance 0 the ungrouped pad still repeats the sample. */
TEST(mat_sort, line_and_arc_directions_share_one_norm)
{
    struct row {
        const char *id;
        mat_shape_struc sample, other;
        int ref_x, ref_y;
    } rows[] = {
        {"line reversed", sort_line(10, 0, 0, 0, 50), sort_line(0, 0, 10, 0, 50), 0, 0},
        {"line nearly vertical", sort_line(3, 0, 0, 1000, 50), sort_line(0, 1000, 3, 0, 50), 3, 0},
        {"arc reversed", sort_arc(1000, 0, 0, 1000, 0, 0, false, 20), sort_arc(0, 1000, 1000, 0, 0, 0, true, 20), 0, 1000},
        {"full circle from another start", sort_arc(0, 500, 0, 500, 0, 0, true, 20),
         sort_arc(-500, 0, -500, 0, 0, 0, true, 20), 500, 0},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.id);
        table t;
        t.add(c.sample, 1, 0, 0, 0);
        t.add(c.other, 2, MAT_SORT_NO_GROUP, 0, 0);
        families fam;
        ASSERT_EQ(mat__sort_families(t.sortd, 0, 0, 0, &fam.f, &fam.n, 0), E_OK);
        ASSERT_EQ(fam.n, 1);
        ASSERT_EQ(fam.f[0].num_groups, 1);
        EXPECT_EQ(fam.f[0].groups[0].keys[0], 2);
        EXPECT_EQ(fam.f[0].groups[0].x, c.ref_x);
        EXPECT_EQ(fam.f[0].groups[0].y, c.ref_y);
    }
}

/* The shapes of a family with a negative pad come in ascending id order,
 * otherwise in sort order (x, then y). */
TEST(mat_sort, family_shapes_order)
{
    for (int negative = 0; negative < 2; negative++) {
        SCOPED_TRACE(negative);
        table t;
        t.add(sort_circle(0, 0, 100), 9, 0);
        t.add(sort_circle(5000, 0, 200), 3, 0, negative);
        t.add(sort_circle(1000000, 0, 100), 20);
        t.add(sort_circle(1005000, 0, 200), 10, MAT_SORT_NO_GROUP, negative);
        families fam;
        ASSERT_EQ(mat__sort_families(t.sortd, 1, 10, 0, &fam.f, &fam.n, 0), E_OK);
        ASSERT_EQ(fam.n, 1);
        ASSERT_EQ(fam.f[0].num_shapes, 2);
        const mat_sort_shape_struc *s = fam.f[0].shapes;
        if (negative) {
            EXPECT_EQ(s[0].id, 10);
            EXPECT_EQ(s[0].negative, 0xFF);
            EXPECT_EQ(s[0].shape.s.circle.pc.x, 5000);
            EXPECT_EQ(s[1].id, 20);
        } else {
            EXPECT_EQ(s[0].id, 20);
            EXPECT_EQ(s[0].shape.s.circle.pc.x, 0);
            EXPECT_EQ(s[1].id, 10);
            EXPECT_EQ(s[1].negative, 0);
        }
    }
}

/* Pattern 1 asks the members' ids to step from the sample's by the anchor's
 * step; only a two-member sample may also sit above the copy's ids. */
TEST(mat_sort, pattern_mode_follows_the_ids)
{
    struct row {
        const char *id;
        int pattern, members, sample_base, anchor_id, step;
        int occurrences;
    } rows[] = {
        {"pattern 0 takes any ids", 0, 3, 0, 50, 7, 1},
        {"ids stepping like the sample's", 1, 3, 0, 50, 1, 1},
        {"ids out of step", 1, 3, 0, 50, 2, 0},
        {"copy below the sample, two members", 1, 2, 100, 50, 1, 1},
        {"copy below the sample, three members", 1, 3, 100, 50, 1, 0},
        {"unknown pattern", 2, 3, 0, 50, 1, 0},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.id);
        table t;
        for (int i = 0; i < c.members; i++) {
            t.add(sort_circle(i * 1000, i * 300, 100 + 100 * i), c.sample_base + i, 0);
            t.add(sort_circle(1000000 + i * 1000, i * 300, 100 + 100 * i), c.anchor_id + i * c.step);
        }
        families fam;
        ASSERT_EQ(mat__sort_families(t.sortd, 1, 10, 0, &fam.f, &fam.n, c.pattern), E_OK);
        ASSERT_EQ(fam.n, 1);
        EXPECT_EQ(fam.f[0].num_groups, c.occurrences);
    }
}

/* Handles count from 20000; the slots grow by 5, then by 10 more; a closed
 * slot is taken again first. */
TEST(mat_sort, handles_and_their_checks)
{
    std::vector<int> h(6);
    for (int i = 0; i < 6; i++) {
        ASSERT_EQ(mat__sort_open(&h[(size_t)i]), E_OK);
        EXPECT_EQ(h[(size_t)i], 20000 + i);
    }
    ASSERT_EQ(mat__sort_close(h[2]), E_OK);
    int again = 0;
    ASSERT_EQ(mat__sort_open(&again), E_OK);
    EXPECT_EQ(again, 20002);

    mat_sort_shape_struc in = {};
    in.shape = sort_circle(0, 0, 10);
    mat_sort_family_struc *f = nullptr;
    int n = 0;
    struct row {
        const char *id;
        int sortd;
        const char *text;
    } rows[] = {
        {"below the first", 19999, "(LEGAL_SORTD(sortd))"},
        {"past the capacity of 15", 20015, "(LEGAL_SORTD(sortd))"},
        {"allocated, never opened", 20014, "(stable->busy)"},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.id);
        log_capture cap;
        EXPECT_EQ(mat__sort_add(c.sortd, 1, &in), MAT_SORT_STATUS_ARG);
        EXPECT_EQ(mat__sort_families(c.sortd, 1, 1, 0, &f, &n, 0), MAT_SORT_STATUS_ARG);
        EXPECT_EQ(mat__sort_close(c.sortd), MAT_SORT_STATUS_ARG);
        EXPECT_EQ(g_log.find(std::string(c.text) + " at "), 0u) << g_log;
    }
    for (int sortd : h)
        ASSERT_EQ(mat__sort_close(sortd), E_OK);
    {
        SCOPED_TRACE("closed");
        log_capture cap;
        EXPECT_EQ(mat__sort_add(h[0], 1, &in), MAT_SORT_STATUS_ARG);
        EXPECT_EQ(g_log.find("(stable->busy) at "), 0u) << g_log;
    }
    log_capture cap;
    EXPECT_EQ(mat__sort_free_families(nullptr, &n), MAT_SORT_STATUS_ARG);
    int sortd = 0;
    ASSERT_EQ(mat__sort_open(&sortd), E_OK);
    EXPECT_EQ(mat__sort_add(sortd, 1, nullptr), MAT_SORT_STATUS_ARG);
    EXPECT_EQ(mat__sort_families(sortd, 1, 1, 0, nullptr, &n, 0), MAT_SORT_STATUS_ARG);
    EXPECT_EQ(mat__sort_close(sortd), E_OK);
}

namespace {

int stop_cb(const char *, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (stop)
        *stop = 1;
    return E_OK;
}

/* Runs in a child process of its own (the progress callback is installed
 * once per process): exit code 0 when the families call was cancelled with
 * 27003 and handed back nothing. */
void sort_cancel_child()
{
    gen__com_progress_init(stop_cb, 0, 0, 1, 1e-9, 100);
    table t;
    fill_panel(t, 0);
    mat_sort_family_struc *f = (mat_sort_family_struc *)&t;
    int n = 7;
    int status = mat__sort_families(t.sortd, SHAPE_TOL, WINDOW, 1, &f, &n, 0);
    std::exit(status == MAT_SORT_STATUS_CANCEL && f == nullptr && n == 0 ? 0 : 1);
}

} // namespace

TEST(mat_sort, cancel_hands_back_no_families)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sort_cancel_child(), ::testing::ExitedWithCode(0), "");
}
