/* dml_fglobal_surf_test.cpp
 *     Layer-wide surface operations (resize with its progress and cancel,
 *     the clean-ups' changed flag, pattern fill with its marking and the
 *     online checks), pads to tool fill under the pad's placement, and
 *     replication inside a layer and into a panel's repeats. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_test_util.h"
#include "test_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

/* The progress display: it answers a stop for the frame named by cancel_title. */
std::string cancel_title;
// Counts progress frames whose name matched cancel_title; the cancel test reads it after its run.
int titles_seen = 0;
// Asks for a stop only for the frame named by cancel_title, and only when a stop pointer is
// passed. Every other frame is left to run, and every call returns E_OK.
int stop_on_name(const char *name, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (name && !cancel_title.empty() && cancel_title == name) {
        titles_seen++;
        if (stop)
            *stop = 1;
    }
    return E_OK;
}

/* A square surface of side s with holes of side h on a grid of pitch 2h. */
dml_f_struc holed_surface(int s, int holes, int h)
{
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_alloc(20 + 8 * holes, &cont, __FILE__, __LINE__), E_OK);
    mat_poly_struc *p = square_poly(0, 0, s, false);
    EXPECT_EQ(mat__cont_add_poly(p, &cont), E_OK);
    mat__poly_free(p);
    // Holes per row, at least 1, which also keeps i % per_row defined when h is 0. For s = 2000
    // MIL and h = 10 MIL it is (2000-20)/20 = 99, so 1001 holes fill 11 rows, the last at y 210
    // MIL.
    int per_row = h > 0 ? std::max(1, (s - 2 * h) / (2 * h)) : 1;
    for (int i = 0; i < holes; i++) {
        // Hole i goes in column i % per_row and row i / per_row, at x = h + column*2h. The last
        // argument is true for the holes and false for the outline.
        p = square_poly(h + (i % per_row) * 2 * h, h + (i / per_row) * 2 * h, h, true);
        EXPECT_EQ(mat__cont_add_poly(p, &cont), E_OK);
        mat__poly_free(p);
    }
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SURFACE_CONT(&f) = cont;
    f.ind = -1;
    return f;
}

class DmlFglobalSurf : public DmlAtrDefs<DmlF>
{
protected:
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
    }

    void TearDown() override
    {
        DmlAtrDefs<DmlF>::TearDown();
    }

    int add(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }

    // Copies of the layer's features not flagged deleted, in slot order; each copy keeps its own
    // index for attribute lookups.
    std::vector<dml_f_struc> live(int id)
    {
        std::vector<dml_f_struc> v;
        for (int i = 0; i < lyr(id)->num_f; i++)
            if (!F_DELETE(slot(id, i)))
                v.push_back(*slot(id, i));
        return v;
    }

    // Tool setup allowing round and square tools from 1 to 20 MIL, with every other field zero.
    static dml_fill_setup tool_setup()
    {
        dml_fill_setup s{};
        s.min_round = MIL;
        s.max_round = 20 * MIL;
        s.min_square = MIL;
        s.max_square = 20 * MIL;
        return s;
    }

    // Looks up a named standard symbol; it must be found as a special symbol, and its number is
    // returned.
    int std_sym(const char *name)
    {
        int kind = -1, sym = -1;
        EXPECT_EQ(dml__fsym_get_by_name(job, name, 0, 0, &kind, &sym), E_OK);
        EXPECT_EQ(kind, DML_F_SYM_SPECIAL);
        return sym;
    }
};

/* ---- Surfaces ---- */

TEST_F(DmlFglobalSurf, resizing_by_nothing_touches_nothing)
{
    // Sizes of 0 give a count of 0, and the surface keeps the very same contour pointer, so
    // nothing was rebuilt.
    int ind = add_raw(top, holed_surface(100 * MIL, 1, 10 * MIL));
    mat_cont_struc *before = F_SURFACE_CONT(slot(top, ind));
    int count = -1;
    ASSERT_EQ(dml__fglobal_resize_surfaces(top, DML_F_FIND_ALL, nullptr, 0, 0, nullptr, &count, nullptr), E_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(F_SURFACE_CONT(slot(top, ind)), before);
}

// The outline spans 0 to 100 MIL. Growing by 20 MIL moves each side out by 10 MIL, to -10 and 110
// MIL. The pad is not a surface, so the count is 1.
TEST_F(DmlFglobalSurf, resizing_grows_each_surface_and_a_vanishing_one_fails)
{
    add_raw(top, holed_surface(100 * MIL, 0, 0));
    add(top, dml_test_pad(0, 0, 1000));
    int count = -1;
    ASSERT_EQ(dml__fglobal_resize_surfaces(top, DML_F_FIND_ALL, nullptr, 20 * MIL, 20 * MIL, nullptr, &count, nullptr),
              E_OK);
    EXPECT_EQ(count, 1);
    mat_limits_struc l;
    ASSERT_EQ(dml__f_limits(slot(top, 0), &l), E_OK);
    EXPECT_NEAR(l.x_min, -10 * MIL, 2);
    EXPECT_NEAR(l.x_max, 110 * MIL, 2);
    // Shrinking by 200 MIL leaves nothing of a 120 MIL square, and the call fails with
    // DML_F_STATUS_SURF_GONE.
    EXPECT_EQ(dml__fglobal_resize_surfaces(top, DML_F_FIND_ALL, nullptr, -200 * MIL, -200 * MIL, nullptr, &count,
                                           nullptr),
              DML_F_STATUS_SURF_GONE);
}

TEST_F(DmlFglobalSurf, many_holes_show_progress_that_can_be_cancelled)
{
    test_progress_callback progress(stop_on_name);
    ASSERT_EQ(progress.status, E_OK);
    // 1001 holes make the resize show its progress frame, which stop_on_name then stops.
    int ind = add_raw(top, holed_surface(2000 * MIL, 1001, 10 * MIL));
    int holes = 0;
    ASSERT_EQ(dml__cont_count_holes(top, DML_F_FIND_ALL, nullptr, &holes), E_OK);
    ASSERT_EQ(holes, 1001);
    mat_cont_struc *before = F_SURFACE_CONT(slot(top, ind));
    cancel_title = "Resizing surfaces ...";
    titles_seen = 0;
    int count = -1;
    EXPECT_EQ(dml__fglobal_resize_surfaces(top, DML_F_FIND_ALL, nullptr, 2 * MIL, 2 * MIL, nullptr, &count, nullptr),
              DML_FGLOBAL_STATUS_CANCEL);
    cancel_title.clear();
    int stopped = 0;
    gen__com_progress_stopped(&stopped); /* the stop request is taken back */
    EXPECT_GE(titles_seen, 1);
    EXPECT_EQ(count, 0);
    // After the cancel the count is 0 and the contour pointer is unchanged, so the surface was
    // never replaced.
    EXPECT_EQ(F_SURFACE_CONT(slot(top, ind)), before) << "cancelled before any surface";
    gen__com_progress_stopped(&stopped);
}

// Each clean-up only ever sets its flag: a preset 1 survives when nothing is removed. With size 20
// MIL the 10 MIL hole is removed and the flag becomes 1.
TEST_F(DmlFglobalSurf, the_clean_ups_only_ever_set_their_flag)
{
    add_raw(top, holed_surface(100 * MIL, 1, 10 * MIL));
    struct {
        const char *id;
        int preset;
        int size;
        int want;
    } cases[] = {{"nothing small, flag clear", 0, MIL, 0},
                 {"nothing small, flag set", 1, MIL, 1},
                 {"the hole goes", 0, 20 * MIL, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int changed = c.preset;
        ASSERT_EQ(dml__fglobal_remove_small_polys(top, DML_F_FIND_ALL, nullptr, c.size, 0, &changed, nullptr), E_OK);
        EXPECT_EQ(changed, c.want);
    }
    int holes = -1;
    ASSERT_EQ(dml__cont_count_holes(top, DML_F_FIND_ALL, nullptr, &holes), E_OK);
    EXPECT_EQ(holes, 0);
    /* small holes: every surface written sets it; no surface leaves it */
    int changed = 1;
    // In select mode with nothing selected no surface is written, and the preset 1 is left as it
    // was.
    ASSERT_EQ(dml__fglobal_remove_small_holes(top, DML_F_FIND_SELECT, nullptr, MIL, 0, &changed, nullptr), E_OK);
    EXPECT_EQ(changed, 1);
    changed = 0;
    // In all mode the surface is written even though it has no holes left, so a flag starting at 0
    // becomes 1.
    ASSERT_EQ(dml__fglobal_remove_small_holes(top, DML_F_FIND_ALL, nullptr, MIL, 0, &changed, nullptr), E_OK);
    EXPECT_EQ(changed, 1);
}

// A fill struct zeroed apart from a 10 MIL brush still replaces the surface with line pieces. Each
// piece inherits the surface's "count" value 5 and gets a ".pattern_fill" value, while the pad is
// neither counted nor marked.
TEST_F(DmlFglobalSurf, a_pattern_fill_of_type_zero_still_fills_and_marks_every_piece)
{
    int a_mark = add_bool(".pattern_fill", 0, DML_ATR_MASK_FEATURE);
    int a_count = add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    int s_ind = add_raw(top, holed_surface(50 * MIL, 0, 0));
    add(top, dml_test_pad(0, 0, 1000));
    dml_fatr_struc set;
    set.num_val = 1;
    set.val[0].atr_num = a_count;
    set.val[0].u.i = 5;
    ASSERT_EQ(dml__fatr_set_f(top, &set, s_ind, 1, nullptr), E_OK);
    dml_fill_struc fill;
    std::memset(&fill, 0, sizeof(fill));
    fill.brush = 10 * MIL;
    int nsurf = -1, nlines = -1;
    ASSERT_EQ(dml__fglobal_pattern_fill(top, DML_F_FIND_ALL, nullptr, &fill, &nsurf, &nlines, nullptr), E_OK);
    EXPECT_EQ(nsurf, 1);
    ASSERT_GT(nlines, 0);
    std::vector<dml_f_struc> v = live(top);
    ASSERT_EQ((int)v.size(), nlines + 1) << "the surface went, the pad stayed";
    EXPECT_TRUE(F_DELETE(slot(top, s_ind)));
    for (const dml_f_struc &g : v) {
        if (F_TYPE(&g) == DML_F_TYPE_PAD)
            continue;
        dml_fatr_struc got;
        got.num_val = 0;
        ASSERT_EQ(dml__fatr_get_f(top, a_count, F_IND(&g), &got), E_OK);
        ASSERT_EQ(got.num_val, 1) << F_IND(&g);
        EXPECT_EQ(got.val[0].u.i, 5);
        got.num_val = 0;
        ASSERT_EQ(dml__fatr_get_f(top, a_mark, F_IND(&g), &got), E_OK);
        EXPECT_EQ(got.num_val, 1) << F_IND(&g);
    }
    // A null fill struct is refused with DML_FGLOBAL_STATUS_ARG.
    dml_fill_struc *none = nullptr;
    EXPECT_EQ(dml__fglobal_pattern_fill(top, DML_F_FIND_ALL, nullptr, none, &nsurf, &nlines, nullptr),
              DML_FGLOBAL_STATUS_ARG);
}

// The panel-close stub is called exactly when the fill makes more than 40 pieces. The 40 MIL
// square stays under that count at a 10 MIL pitch, and the 100 MIL square goes over it.
TEST_F(DmlFglobalSurf, the_pattern_fill_closes_the_online_checks_above_40_pieces)
{
    add_bool(".pattern_fill", 0, DML_ATR_MASK_FEATURE);
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    struct {
        const char *id;
        int side, pitch;
        bool closed;
    } cases[] = {{"a few copies", 40 * MIL, 10 * MIL, false}, {"many copies", 100 * MIL, 10 * MIL, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        int s = add_raw(top, holed_surface(c.side, 0, 0));
        ASSERT_EQ(dml__f_select(top, s, 1), E_OK);
        dml_fill_struc fill;
        std::memset(&fill, 0, sizeof(fill));
        fill.type = DML_FILL_PAT;
        fill.origin = 1;
        fill.dx = fill.dy = c.pitch;
        fill.pat_sym_type = DML_F_SYM_ROUND;
        fill.pat_sym = 2 * MIL;
        // Calls to the stub are counted before the fill, so the check below sees only the calls
        // the fill made.
        int before = dml__stubs_calls("dml__fcb_lyr_close");
        int nsurf = 0, nlines = 0;
        ASSERT_EQ(dml__fglobal_pattern_fill(top, DML_F_FIND_SELECT, nullptr, &fill, &nsurf, &nlines, nullptr), E_OK);
        EXPECT_EQ(nlines > 40, c.closed) << nlines;
        EXPECT_EQ(dml__stubs_calls("dml__fcb_lyr_close") > before, c.closed);
    }
}

/* ---- Pads to tool fill ---- */

TEST_F(DmlFglobalSurf, a_turned_pad_gives_its_fill_turned_and_a_negative_pad_negative_pieces)
{
    int rect = std_sym("rect60x30");
    // Rebuilds the layer with the pad at (500000, 300000), turned by deg degrees, and a line that
    // must survive. It returns the fill pieces after removing the line from the front.
    auto fill_of = [&](double deg, int neg) {
        EXPECT_EQ(dml__f_lyr_clear(top), E_OK);
        dml_f_struc p = dml_test_pad(500000, 300000, 0);
        F_SET_SYM_TYPE(&p, DML_F_SYM_SPECIAL);
        p.sym = rect;
        F_SET_POLARITY(&p, neg);
        if (deg != 0.0) {
            EXPECT_EQ(dml__trans_f_set_angle(deg * M_PI / 180.0, &p), E_OK);
        }
        add(top, p);
        add(top, dml_test_line(0, 0, 1000, 0, 500)); /* not a pad: stays */
        dml_fill_setup s = tool_setup();
        int count = -1;
        EXPECT_EQ(dml__fglobal_pads_to_fill(top, DML_F_FIND_ALL, nullptr, &s, &count, nullptr), E_OK);
        EXPECT_EQ(count, 1);
        std::vector<dml_f_struc> v = live(top);
        EXPECT_EQ(F_TYPE(&v[0]), DML_F_TYPE_LINE);
        EXPECT_EQ(v[0].f.line.xe, 1000);
        v.erase(v.begin());
        return v;
    };
    std::vector<dml_f_struc> flat = fill_of(0, 0);
    ASSERT_FALSE(flat.empty());
    for (const dml_f_struc &g : flat) {
        mat_limits_struc l;
        ASSERT_EQ(dml__f_limits(&g, &l), E_OK);
        // Unturned, every piece stays within half of the 60 MIL width of the pad's centre in x,
        // plus 2 units.
        EXPECT_GE(l.x_min, 500000 - 30 * MIL - 2);
        EXPECT_LE(l.x_max, 500000 + 30 * MIL + 2);
        EXPECT_EQ(F_POLARITY(&g), 0);
    }
    std::vector<dml_f_struc> turned = fill_of(30, 0);
    ASSERT_EQ(turned.size(), flat.size());
    for (size_t i = 0; i < flat.size(); i++) {
        dml_f_struc g = flat[i];
        // Turning each flat piece 30 degrees about the pad's centre must bring its start within 3
        // units of the matching piece of the turned fill. This needs both fills to give their
        // pieces in the same order with the same sizes.
        ASSERT_EQ(dml__f_rotate(&g, 500000, 300000, 30), E_OK);
        int xs = F_TYPE(&g) == DML_F_TYPE_LINE ? g.f.line.xs : g.f.arc.xs;
        int txs = F_TYPE(&turned[i]) == DML_F_TYPE_LINE ? turned[i].f.line.xs : turned[i].f.arc.xs;
        EXPECT_NEAR(xs, txs, 3) << i;
        EXPECT_EQ(g.sym, turned[i].sym);
    }
    // A negative pad gives pieces that are negative as well.
    for (const dml_f_struc &g : fill_of(0, 1))
        EXPECT_EQ(F_POLARITY(&g), 1);
}

/* ---- Replication ---- */

TEST_F(DmlFglobalSurf, repeating_every_feature_adds_two_copies_of_each)
{
    add(top, dml_test_pad(0, 0, 1000));
    add(top, dml_test_line(0, 0, 5000, 0, 500));
    int count = -1;
    // 3 copies in one row at a pitch of 100000: two new copies of each of the two features, so the
    // count is 4 and 6 features are live.
    ASSERT_EQ(dml__fglobal_repeat(top, DML_F_FIND_ALL, nullptr, 3, 1, 100000, 0, &count, nullptr), E_OK);
    EXPECT_EQ(count, 4);
    std::vector<dml_f_struc> v = live(top);
    ASSERT_EQ(v.size(), 6u);
    std::vector<int> pad_xs;
    for (const dml_f_struc &g : v)
        if (F_TYPE(&g) == DML_F_TYPE_PAD)
            pad_xs.push_back(g.f.pad.x);
    std::sort(pad_xs.begin(), pad_xs.end());
    EXPECT_EQ(pad_xs, (std::vector<int>{0, 100000, 200000}));
}

// A panel step whose layer "top" receives copies of the one selected pad of pcb's top, placed by
// the panel's repeat lines.
class DmlFglobalSr : public DmlFglobalSurf
{
protected:
    int panel = NULL_DID, p_top = NULL_DID;

    void SetUp() override
    {
        DmlFglobalSurf::SetUp();
        panel = add_stp("panel", 2);
        for (int k : dml_test_kids(panel))
            dml_table[k].is_read = 1;
        p_top = lyr_of(panel, "top");
        ASSERT_NE(p_top, NULL_DID);
        add(top, dml_test_pad(10, 20, 1000));
        add(top, dml_test_pad(5000, 0, 1000)); /* not selected */
        ASSERT_EQ(dml__f_select(top, 0, 1), E_OK);
    }

    void set_lines(std::vector<dml_sr_line_struc> lines)
    {
        dml_sr_struc sr = {lines.data(), (int32_t)lines.size()};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    }

    // A repeat line for step id at (x, y) with nx by ny copies, on a fixed pitch of 100000 in x
    // and 200000 in y.
    static dml_sr_line_struc line(int id, int x, int y, int nx, int ny)
    {
        dml_sr_line_struc s = {};
        s.id = id;
        s.x = x;
        s.y = y;
        s.dx = 100000;
        s.dy = 200000;
        s.nx = nx;
        s.ny = ny;
        return s;
    }

    // Sorted positions of the live features on the panel's top layer, read as pads; only pads are
    // placed there.
    std::vector<std::pair<int, int>> placed()
    {
        std::vector<std::pair<int, int>> v;
        for (const dml_f_struc &g : live(p_top))
            v.push_back({g.f.pad.x, g.f.pad.y});
        std::sort(v.begin(), v.end());
        return v;
    }
};

// The repeat codes change the grid of one 3 by 2 line. xrep 1 adds column 3, and xrep -1 drops
// column 0; yrep 1 adds row 2. A pad at (10, 20) lands at (10 + i*100000, 20 + j*200000), so
// "plain" places 6 copies.
TEST_F(DmlFglobalSr, the_repetition_codes_add_or_drop_a_column)
{
    set_lines({line(pcb, 0, 0, 3, 2)});
    struct {
        const char *id;
        int xrep, yrep;
        std::vector<int> cols;
        std::vector<int> rows;
    } cases[] = {{"plain", 0, 0, {0, 1, 2}, {0, 1}},
                 {"one more column", 1, 0, {0, 1, 2, 3}, {0, 1}},
                 {"without the first column", -1, 0, {1, 2}, {0, 1}},
                 {"one more row, first column dropped", -1, 1, {1, 2}, {0, 1, 2}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(p_top), E_OK);
        int count = -1;
        ASSERT_EQ(dml__fglobal_move_to_sr(pcb, top, panel, c.xrep, c.yrep, DML_F_FIND_SELECT, &count, p_top, nullptr),
                  E_OK);
        std::vector<std::pair<int, int>> want;
        for (int i : c.cols)
            for (int j : c.rows)
                want.push_back({10 + i * 100000, 20 + j * 200000});
        std::sort(want.begin(), want.end());
        EXPECT_EQ(count, (int)want.size());
        EXPECT_EQ(placed(), want);
    }
}

TEST_F(DmlFglobalSr, every_line_of_the_step_counts_and_a_panel_without_it_refuses)
{
    int other = add_stp("other", 3);
    // The line for "other" is skipped. pcb's 1 by 1 line at x 0 and its 2 by 1 line at x 1000000
    // give three places in all.
    set_lines({line(pcb, 0, 0, 1, 1), line(other, 0, 0, 5, 5), line(pcb, 1000000, 0, 2, 1)});
    int count = -1;
    ASSERT_EQ(dml__fglobal_move_to_sr(pcb, top, panel, 0, 0, DML_F_FIND_SELECT, &count, p_top, nullptr), E_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(placed(), (std::vector<std::pair<int, int>>{{10, 20}, {1000010, 20}, {1100010, 20}}));

    set_lines({line(other, 0, 0, 1, 1)});
    count = -1;
    // With no line for pcb the panel is refused with DML_FGLOBAL_STATUS_NO_SR, and the count stays
    // -1.
    EXPECT_EQ(dml__fglobal_move_to_sr(pcb, top, panel, 0, 0, DML_F_FIND_SELECT, &count, p_top, nullptr),
              DML_FGLOBAL_STATUS_NO_SR);
    EXPECT_EQ(count, -1);

    struct {
        int xrep, mode;
        const char *text;
    } bad[] = {{2, DML_F_FIND_SELECT, "(LEGAL_SR_REP(xrep)) at "},
               {0, DML_F_FIND_ALL, "(find_mode == DML_F_FIND_SELECT) at "}};
    // xrep 2 and find mode DML_F_FIND_ALL are each rejected with DML_FGLOBAL_STATUS_ARG, and the
    // failed condition is printed to stderr.
    for (const auto &b : bad) {
        SCOPED_TRACE(b.text);
        testing::internal::CaptureStderr();
        int st = dml__fglobal_move_to_sr(pcb, top, panel, b.xrep, 0, b.mode, &count, p_top, nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(st, DML_FGLOBAL_STATUS_ARG);
        EXPECT_NE(err.find(b.text), std::string::npos) << err;
    }
}

} // namespace
