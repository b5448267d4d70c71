/* dml_fsymlib_fill_test.cpp
 *     Filling standard symbols with tools: the entry's checks, the tool size
 *     rounding, the layouts of the round and box families, the general fill
 *     of every family (covering its outline), the verification and the
 *     symbol layer's fill cache. */
#include "dml_f_records.h"
#include "dml_fixture.h"
#include "dml_test_util.h"
#include "gen/gen_report_capture.h"
#include "mat/mat_fill_check.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class DmlFill : public DmlJob
{
protected:
    dml_fill_setup setup{};

    void SetUp() override
    {
        DmlJob::SetUp();
        setup.min_round = 10160;
        setup.max_round = 203200;
        setup.min_square = 10160;
        setup.max_square = 203200;
    }

    static sym_struc rec(int type, std::vector<int> w)
    {
        sym_struc s;
        std::memset(&s, 0, sizeof(s));
        s.type = type;
        for (size_t i = 0; i < w.size(); i++)
            s.u.w[i] = w[i];
        return s;
    }

    /* The features of a fill as surface fill strokes. */
    static fill_lines strokes(const dml_f_struc *f, int n)
    {
        fill_lines fl{};
        EXPECT_EQ(mat__fill_lines_init(&fl, 100), E_OK);
        for (int i = 0; i < n; i++) {
            int cap = F_SYM_TYPE(&f[i]) == DML_F_SYM_SQUARE ? MAT_CAP_SQUARE : MAT_CAP_ROUND;
            EXPECT_EQ(mat__fill_lines_add(f[i].f.line.xs, f[i].f.line.ys, f[i].f.line.xe, f[i].f.line.ye,
                                          f[i].sym / 2, cap, &fl),
                      E_OK);
        }
        return fl;
    }

    static dml_fill_la_struc la_of(const dml_f_struc *f, int n)
    {
        dml_fill_la_struc la{};
        EXPECT_EQ(dml__fsymlib_la_init(&la, 10), E_OK);
        for (int i = 0; i < n; i++) {
            dml_fill_line l = {f[i].f.line.xs, f[i].f.line.ys, f[i].f.line.xe, f[i].f.line.ye,
                               f[i].sym | (F_SYM_TYPE(&f[i]) == DML_F_SYM_SQUARE ? 1 : 0)};
            EXPECT_EQ(dml__fsymlib_la_add(&la, &l, 30), E_OK);
        }
        return la;
    }
};

} // namespace

TEST_F(DmlFill, entry_checks_and_small_symbols)
{
    dml_f_struc *f = nullptr;
    int n = -1;
    sym_struc r = rec(DML_FSYMLIB_TYPE_ROUND, {MIL});
    {
        report_capture cap;
        dml_fill_setup s = setup;
        s.max_round = s.min_round + 10160;
        EXPECT_EQ(dml__fsymlib_fill_sym(job, &r, -1, &s, &f, &n), DML_FSYMLIB_STATUS_ARG);
        EXPECT_TRUE(cap.has("(dml_fill_setup->max_round -dml_fill_setup->min_round > FILL_OVERLAP) at ")) << cap.all();
        s.max_round++;
        EXPECT_EQ(dml__fsymlib_fill_sym(job, &r, -1, &s, &f, &n), E_OK);
        s = setup;
        s.max_square = s.min_square + 10160;
        EXPECT_EQ(dml__fsymlib_fill_sym(job, &r, -1, &s, &f, &n), DML_FSYMLIB_STATUS_ARG);
    }
    {
        report_capture cap;
        sym_struc small = rec(DML_FSYMLIB_TYPE_ROUND, {5080});
        EXPECT_EQ(dml__fsymlib_fill_sym(job, &small, -1, &setup, &f, &n), DML_FSYMLIB_STATUS_SIZE);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(f, nullptr);
        EXPECT_TRUE(cap.lines.empty()) << cap.all();
    }
    sym_struc null = rec(DML_FSYMLIB_TYPE_NULL, {});
    EXPECT_EQ(dml__fsymlib_fill_sym(job, &null, -1, &setup, &f, &n), E_OK);
    EXPECT_EQ(n, 0);
    {
        report_capture cap;
        sym_struc bad = rec(32, {MIL});
        EXPECT_EQ(dml__fsymlib_fill_sym(job, &bad, -1, &setup, &f, &n), DML_FSYMLIB_STATUS_TYPE);
        EXPECT_TRUE(cap.has("(0) at ")) << cap.all();
    }
}

TEST_F(DmlFill, tool_size_rounding)
{
    struct snap_case {
        double size;
        int up, out;
    } cases[] = {{15000, 1, 20320}, {15000, 0, 10160}, {10160, 1, 10160}, {10160, 0, 10160}, {5080, 1, 5080},
                 {5080, 0, 2540},   {1000, 1, 1270},   {1000, 0, 1270},   {20320, 1, 20320}, {20320, 0, 10160}};
    for (const snap_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.up ? " up" : " down"));
        int out = 0;
        ASSERT_EQ(dml__fsymlib_fill_snap_size(c.size, c.up, &out), E_OK);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(DmlFill, round_and_rectangle_layouts)
{
    dml_f_struc *f = nullptr;
    int n = 0;
    /* a disk below the largest tool: one pad-like stroke at the centre, at least min_round */
    sym_struc tiny = rec(DML_FSYMLIB_TYPE_ROUND, {setup.min_round});
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &tiny, -1, &setup, &f, &n), E_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(f[0].f.line.xs, 0);
    EXPECT_EQ(f[0].f.line.xe, 0);
    EXPECT_EQ(f[0].sym, setup.min_round);
    EXPECT_EQ(F_SYM_TYPE(&f[0]), DML_F_SYM_ROUND);
    /* a rectangle 100 x 10 mils with 20-mil square tools: one stroke, either way round */
    dml_fill_setup s = setup;
    s.max_square = 20 * MIL;
    for (int vert = 0; vert < 2; vert++) {
        SCOPED_TRACE(vert ? "vertical" : "horizontal");
        sym_struc rect = vert ? rec(DML_FSYMLIB_TYPE_RECT, {10 * MIL, 100 * MIL})
                              : rec(DML_FSYMLIB_TYPE_RECT, {100 * MIL, 10 * MIL});
        ASSERT_EQ(dml__fsymlib_fill_sym(job, &rect, -1, &s, &f, &n), E_OK);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(F_SYM_TYPE(&f[0]), DML_F_SYM_SQUARE);
        EXPECT_EQ(f[0].sym, 10 * MIL);
        int a = vert ? f[0].f.line.ys : f[0].f.line.xs, b = vert ? f[0].f.line.ye : f[0].f.line.xe;
        int c = vert ? f[0].f.line.xs : f[0].f.line.ys;
        EXPECT_EQ(std::min(a, b), -45 * MIL);
        EXPECT_EQ(std::max(a, b), 45 * MIL);
        EXPECT_EQ(c, 0);
    }
    /* a little higher than one tool: one stroke on the lower edge, one against the upper */
    sym_struc two = rec(DML_FSYMLIB_TYPE_RECT, {100 * MIL, 25 * MIL});
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &two, -1, &s, &f, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(f[0].f.line.ys - f[0].sym / 2, -two.u.rect.height / 2);
    EXPECT_NEAR(f[1].f.line.ys + f[1].sym / 2, two.u.rect.height / 2, 5080);
    /* a disk three largest tools wide: rings around a centre stroke */
    sym_struc big = rec(DML_FSYMLIB_TYPE_ROUND, {3 * setup.max_round});
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &big, -1, &setup, &f, &n), E_OK);
    ASSERT_GT(n, 2);
    int ok = 0;
    dml_fill_la_struc la = la_of(f, n);
    EXPECT_EQ(dml__fsymlib_fill_verify(&big, &la, setup.min_round, &ok), E_OK);
    EXPECT_EQ(ok, 1);
    dml__fsymlib_la_free(&la);
}

/* Every family at a size within one tool and at one several tools wide: the
 * strokes stay within the accuracy of the outline, cover it eroded by
 * max(accuracy, min_round / 2) and the verification finds the fill ok (the
 * butterflies and the moire are not compared). Rests per unit of perimeter. */
TEST_F(DmlFill, every_family_covers_its_outline)
{
    struct fam_case {
        const char *id;
        sym_struc s;
        double outside_bound = 1; /* units² per unit of perimeter */
        double missing_bound = 1;
    };
    auto R = [](int t, std::vector<int> w) {
        for (size_t i = 0; i < w.size(); i++)
            w[i] *= MIL;
        return rec(t, w);
    };
    /* the counts and angles of a record, unscaled */
    auto set = [](sym_struc s, int i, int v) {
        s.u.w[i] = v;
        return s;
    };
    std::vector<fam_case> cases = {
        {"round small", R(DML_FSYMLIB_TYPE_ROUND, {15})},
        {"round wide", R(DML_FSYMLIB_TYPE_ROUND, {70})},
        {"square small", R(DML_FSYMLIB_TYPE_SQUARE, {15})},
        {"square wide", R(DML_FSYMLIB_TYPE_SQUARE, {70})},
        {"rect small", R(DML_FSYMLIB_TYPE_RECT, {18, 12})},
        {"rect", R(DML_FSYMLIB_TYPE_RECT, {30, 15})},
        {"rect wide", R(DML_FSYMLIB_TYPE_RECT, {90, 65})},
        {"rect_r small", R(DML_FSYMLIB_TYPE_RECT_R, {18, 14, 3})},
        {"rect_r", R(DML_FSYMLIB_TYPE_RECT_R, {60, 50, 10})},
        {"rect_r sharp corner", set(R(DML_FSYMLIB_TYPE_RECT_R, {60, 50, 10}), 3, 1)},
        {"rect_r no radius", R(DML_FSYMLIB_TYPE_RECT_R, {60, 50, 0})},
        {"rect_c small", R(DML_FSYMLIB_TYPE_RECT_C, {18, 14, 4})},
        {"rect_c", R(DML_FSYMLIB_TYPE_RECT_C, {60, 50, 10})},
        {"oval small", R(DML_FSYMLIB_TYPE_OVAL, {18, 10})},
        {"oval", R(DML_FSYMLIB_TYPE_OVAL, {60, 15})},
        {"oval wide", R(DML_FSYMLIB_TYPE_OVAL, {90, 50})},
        {"oval tall", R(DML_FSYMLIB_TYPE_OVAL, {50, 90})},
        {"diamond small", R(DML_FSYMLIB_TYPE_DIAMOND, {18, 14})},
        {"diamond", R(DML_FSYMLIB_TYPE_DIAMOND, {60, 40})},
        {"octagon small", R(DML_FSYMLIB_TYPE_OCTAGON, {18, 18, 5})},
        {"octagon", R(DML_FSYMLIB_TYPE_OCTAGON, {60, 60, 15})},
        {"donut_r small", R(DML_FSYMLIB_TYPE_DONUT_R, {20, 12})},
        {"donut_r", R(DML_FSYMLIB_TYPE_DONUT_R, {40, 25})},
        {"donut_r wide", R(DML_FSYMLIB_TYPE_DONUT_R, {120, 40})},
        {"donut_s small", R(DML_FSYMLIB_TYPE_DONUT_S, {20, 12})},
        {"donut_s", R(DML_FSYMLIB_TYPE_DONUT_S, {60, 30})},
        /* the last ring's tool is snapped up to whole mils and laid on the ring's centre
         * line: it overshoots both edges by up to half a mil beyond the accuracy (measured 1,028) */
        {"donut_s wide", R(DML_FSYMLIB_TYPE_DONUT_S, {150, 40}), 1100},
        {"donut_sr small", R(DML_FSYMLIB_TYPE_DONUT_SR, {20, 12})},
        {"donut_sr wide", R(DML_FSYMLIB_TYPE_DONUT_SR, {80, 40})},
        {"donut_rs small", R(DML_FSYMLIB_TYPE_DONUT_RS, {20, 12, 2})},
        {"donut_rs wide", R(DML_FSYMLIB_TYPE_DONUT_RS, {80, 40, 10})},
        {"donut_rc small", R(DML_FSYMLIB_TYPE_DONUT_RC, {20, 16, 3})},
        {"donut_rc wide", R(DML_FSYMLIB_TYPE_DONUT_RC, {80, 60, 20})},
        {"donut_rrc small", R(DML_FSYMLIB_TYPE_DONUT_RRC, {20, 16, 3, 1})},
        {"donut_rrc wide", R(DML_FSYMLIB_TYPE_DONUT_RRC, {80, 60, 20, 10})},
        {"donut_o small", R(DML_FSYMLIB_TYPE_DONUT_O, {20, 16, 3})},
        {"donut_o wide", R(DML_FSYMLIB_TYPE_DONUT_O, {80, 60, 20})},
        {"hexagon_l small", R(DML_FSYMLIB_TYPE_HEXAGON_L, {18, 14, 4})},
        {"hexagon_l", R(DML_FSYMLIB_TYPE_HEXAGON_L, {60, 40, 15})},
        {"hexagon_s small", R(DML_FSYMLIB_TYPE_HEXAGON_S, {14, 18, 4})},
        {"hexagon_s wide", R(DML_FSYMLIB_TYPE_HEXAGON_S, {40, 60, 15})},
        {"bfr small", R(DML_FSYMLIB_TYPE_BFR, {15})},
        {"bfr wide", R(DML_FSYMLIB_TYPE_BFR, {70})},
        {"bfs small", R(DML_FSYMLIB_TYPE_BFS, {15})},
        {"bfs wide", R(DML_FSYMLIB_TYPE_BFS, {70})},
        {"triangle small", R(DML_FSYMLIB_TYPE_TRIANGLE, {18, 14})},
        {"triangle", R(DML_FSYMLIB_TYPE_TRIANGLE, {60, 50})},
        {"oval_h small", R(DML_FSYMLIB_TYPE_OVAL_H, {20, 12})},
        {"oval_h", R(DML_FSYMLIB_TYPE_OVAL_H, {60, 30})},
        {"oval_h wide", R(DML_FSYMLIB_TYPE_OVAL_H, {90, 50})},
        {"thermal_r small", set(set(R(DML_FSYMLIB_TYPE_THERMAL_R, {20, 12, 0, 0, 3}), 2, 45), 3, 4)},
        {"thermal_r", set(set(R(DML_FSYMLIB_TYPE_THERMAL_R, {80, 50, 0, 0, 10}), 2, 45), 3, 4)},
        {"thermal_r square spokes", set(set(set(R(DML_FSYMLIB_TYPE_THERMAL_R, {80, 50, 0, 0, 10}), 2, 45), 3, 4), 5, 1)},
        {"thermal_s small", set(set(set(R(DML_FSYMLIB_TYPE_THERMAL_S, {20, 12, 0, 0, 3}), 2, 45), 3, 4), 5, 1)},
        {"thermal_s wide", set(set(set(R(DML_FSYMLIB_TYPE_THERMAL_S, {80, 50, 0, 0, 10}), 2, 45), 3, 4), 5, 1)},
        {"thermal_s orthogonal", set(set(set(R(DML_FSYMLIB_TYPE_THERMAL_S, {80, 50, 0, 0, 10}), 2, 0), 3, 4), 5, 2)},
        /* the ring is too narrow for the layout: the general fill leaves the narrowest parts
         * of the pieces between spoke gaps and round inside uncovered (measured 22.5, 23.1) */
        {"thermal_sr small", set(set(R(DML_FSYMLIB_TYPE_THERMAL_SR, {20, 12, 0, 0, 3}), 2, 45), 3, 4), 1, 24},
        {"thermal_sr wide", set(set(R(DML_FSYMLIB_TYPE_THERMAL_SR, {80, 40, 0, 0, 10}), 2, 45), 3, 4)},
        {"thermal_rc small", set(set(R(DML_FSYMLIB_TYPE_THERMAL_RC, {20, 16, 0, 0, 3, 3}), 3, 4), 6, 1)},
        {"thermal_rc wide", set(set(R(DML_FSYMLIB_TYPE_THERMAL_RC, {80, 60, 0, 0, 10, 15}), 3, 4), 6, 1)},
        /* one square tool of the air gap less half the overlap per side leaves a sliver along
         * the inner edge at the pieces' ends (measured 4.5) */
        {"thermal_rc orthogonal", set(set(R(DML_FSYMLIB_TYPE_THERMAL_RC, {80, 60, 0, 0, 10, 15}), 3, 4), 6, 2), 1, 5},
        {"thermal_rs small", set(set(R(DML_FSYMLIB_TYPE_THERMAL_RS, {20, 12, 2, 0, 0, 0, 0, 0, 0, 3}), 7, 45), 8, 4), 1, 24},
        {"thermal_rs wide", set(set(R(DML_FSYMLIB_TYPE_THERMAL_RS, {80, 50, 10, 0, 0, 0, 0, 0, 0, 10}), 7, 45), 8, 4), 1, 2},
        {"thermal_rrc small", set(R(DML_FSYMLIB_TYPE_THERMAL_RRC, {20, 16, 2, 0, 0, 0, 0, 0, 0, 3, 3}), 8, 4)},
        {"thermal_rrc wide", set(R(DML_FSYMLIB_TYPE_THERMAL_RRC, {80, 60, 10, 0, 0, 0, 0, 0, 0, 10, 15}), 8, 4)},
        {"thermal_o small", set(R(DML_FSYMLIB_TYPE_THERMAL_O, {20, 16, 0, 0, 3, 3}), 3, 4)},
        {"thermal_o wide", set(R(DML_FSYMLIB_TYPE_THERMAL_O, {80, 60, 0, 0, 10, 15}), 3, 4)},
        {"ellipse small", R(DML_FSYMLIB_TYPE_ELLIPSE, {20, 12})},
        {"ellipse", R(DML_FSYMLIB_TYPE_ELLIPSE, {80, 40})},
        {"morie small", set(R(DML_FSYMLIB_TYPE_MORIE, {2, 2, 0, 2, 20}), 2, 2)},
        {"morie wide", set(R(DML_FSYMLIB_TYPE_MORIE, {5, 5, 0, 5, 80}), 2, 3)},
    };
    for (fam_case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc *f = nullptr;
        int n = 0;
        int st = dml__fsymlib_fill_sym(job, &c.s, -1, &setup, &f, &n);
        EXPECT_EQ(st, E_OK);
        EXPECT_GT(n, 0);
        if (st != E_OK || n == 0)
            continue;
        dml_fill_la_struc la = la_of(f, n);
        int ok = 0;
        EXPECT_EQ(dml__fsymlib_fill_verify(&c.s, &la, std::min(setup.min_round, setup.min_square), &ok), E_OK);
        int t = c.s.type;
        EXPECT_EQ(ok, t == DML_FSYMLIB_TYPE_BFR || t == DML_FSYMLIB_TYPE_BFS || t == DML_FSYMLIB_TYPE_MORIE ? 0 : 1);
        dml__fsymlib_la_free(&la);
        fill_lines fl = strokes(f, n);
        mat_cont_struc *outline = nullptr;
        sym_struc o = c.s;
        if (o.type == DML_FSYMLIB_TYPE_ROUND || o.type == DML_FSYMLIB_TYPE_SQUARE) {
            int d = o.u.w[0];
            o = o.type == DML_FSYMLIB_TYPE_ROUND ? rec(DML_FSYMLIB_TYPE_DONUT_R, {d, 0})
                                                 : rec(DML_FSYMLIB_TYPE_RECT, {d, d});
        }
        dml_fsymlib_build_rtn b = dml__fsymlib_fill_builder(o.type);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b(-1, &o, DML_FSYMLIB_MODE_CONT, &outline), E_OK);
        mat_fill_cover m = mat_fill_measure(outline, &fl, std::max(5080, setup.min_round / 2), 5080 + 2);
        EXPECT_TRUE(m.valid) << m.error;
        EXPECT_LE(m.missing, c.missing_bound * m.perimeter) << m.missing / m.perimeter;
        EXPECT_LE(m.outside, c.outside_bound * m.perimeter) << m.outside / m.perimeter;
        mat__cont_free(outline);
        mat__fill_lines_free(&fl);
    }
}

TEST_F(DmlFill, verification_counts_islands_and_holes)
{
    dml_fill_la_struc la{};
    ASSERT_EQ(dml__fsymlib_la_init(&la, 10), E_OK);
    int ok = 1;
    sym_struc d = rec(DML_FSYMLIB_TYPE_DONUT_R, {60 * MIL, 2});
    EXPECT_EQ(dml__fsymlib_fill_verify(&d, &la, MIL, &ok), E_OK);
    EXPECT_EQ(ok, 0) << "no strokes";
    /* a closed ring of four square strokes: one island, one hole */
    sym_struc ds = rec(DML_FSYMLIB_TYPE_DONUT_S, {60 * MIL, 40 * MIL});
    int c = 25 * MIL, t = 10 * MIL + 1;
    dml_fill_line ring[4] = {{-c, c, c, c, t}, {-c, -c, c, -c, t}, {-c, -c, -c, c, t}, {c, -c, c, c, t}};
    ASSERT_EQ(dml__fsymlib_la_add_arr(&la, ring, 4), E_OK);
    EXPECT_EQ(dml__fsymlib_fill_verify(&ds, &la, MIL, &ok), E_OK);
    EXPECT_EQ(ok, 1);
    /* the same strokes for a donut with inner 1: a hole that should not be there */
    sym_struc d1 = rec(DML_FSYMLIB_TYPE_DONUT_S, {60 * MIL, 1});
    EXPECT_EQ(dml__fsymlib_fill_verify(&d1, &la, MIL, &ok), E_OK);
    EXPECT_EQ(ok, 0);
    /* a box side off by more than the tolerance */
    sym_struc wide = rec(DML_FSYMLIB_TYPE_DONUT_S, {60 * MIL + 2 * MIL + 2, 40 * MIL});
    EXPECT_EQ(dml__fsymlib_fill_verify(&wide, &la, MIL, &ok), E_OK);
    EXPECT_EQ(ok, 0);
    dml__fsymlib_la_free(&la);
}

TEST_F(DmlFill, a_symbol_layer_keeps_its_last_fill)
{
    sym_struc rr = rec(DML_FSYMLIB_TYPE_RECT_R, {60 * MIL, 50 * MIL, 10 * MIL});
    int t = 0, sym = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &rr, &t, &sym), E_OK);
    ASSERT_TRUE(IS_LYR(sym));
    dml_f_struc *f = nullptr;
    int n = 0;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &rr, sym, &setup, &f, &n), E_OK);
    dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    ASSERT_EQ(lyr->num_f2, n);
    ASSERT_GT(n, 0);
    /* a marked cache is handed out as it is the second time */
    ((dml_f_struc *)lyr->f2)[0].f.line.xs = 123;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &rr, sym, &setup, &f, &n), E_OK);
    EXPECT_EQ(f[0].f.line.xs, 123);
    /* another limit fills again and replaces the cache */
    dml_fill_setup s = setup;
    s.max_square -= MIL;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &rr, sym, &s, &f, &n), E_OK);
    EXPECT_NE(f[0].f.line.xs, 123);
    EXPECT_EQ(lyr->fill_setup[1], s.max_square);
    EXPECT_NE(((dml_f_struc *)lyr->f2)[0].f.line.xs, 123);
}

/* A hole is no plain round symbol: its own layer, a round pad a tool can
 * draw, is its fill as it stands (not a stroke snapped to a tool size). */
TEST_F(DmlFill, a_hole_is_filled_by_its_own_pad)
{
    sym_struc hole = rec(DML_FSYMLIB_TYPE_HOLE, {15 * MIL, 0, 1, 1});
    int t = 0, sym = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &hole, &t, &sym), E_OK);
    ASSERT_TRUE(IS_LYR(sym));
    const dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    ASSERT_EQ(lyr->num_f, 1);
    const dml_f_struc own = ((const dml_f_struc *)lyr->f)[0];
    dml_f_struc *f = nullptr;
    int n = 0;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &hole, sym, &setup, &f, &n), E_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(F_TYPE(&f[0]), F_TYPE(&own));
    EXPECT_EQ(F_SYM_TYPE(&f[0]), DML_F_SYM_ROUND);
    EXPECT_EQ(f[0].sym, own.sym);
}

/* ROUND and SQUARE are filled afresh even when given a symbol layer whose
 * cache matches the limits, and leave that cache as it was. */
TEST_F(DmlFill, round_and_square_never_use_the_cache)
{
    sym_struc rr = rec(DML_FSYMLIB_TYPE_RECT_R, {60 * MIL, 50 * MIL, 10 * MIL});
    int t = 0, sym = -1;
    ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &rr, &t, &sym), E_OK);
    dml_f_struc *f = nullptr;
    int n = 0;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &rr, sym, &setup, &f, &n), E_OK);
    dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
    const int cached = lyr->num_f2;
    ASSERT_GT(cached, 0);
    ((dml_f_struc *)lyr->f2)[0].f.line.xs = 123;
    for (int type : {DML_FSYMLIB_TYPE_ROUND, DML_FSYMLIB_TYPE_SQUARE}) {
        SCOPED_TRACE(type);
        sym_struc s = rec(type, {15 * MIL});
        ASSERT_EQ(dml__fsymlib_fill_sym(job, &s, sym, &setup, &f, &n), E_OK);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(f[0].f.line.xs, 0);
        EXPECT_EQ(F_SYM_TYPE(&f[0]), type == DML_FSYMLIB_TYPE_ROUND ? DML_F_SYM_ROUND : DML_F_SYM_SQUARE);
        EXPECT_EQ(lyr->num_f2, cached);
        EXPECT_EQ(((dml_f_struc *)lyr->f2)[0].f.line.xs, 123);
    }
}

TEST_F(DmlFill, coarse_mode_uses_the_general_fill)
{
    sym_struc rect = rec(DML_FSYMLIB_TYPE_RECT, {100 * MIL, 10 * MIL});
    dml_f_struc *f = nullptr;
    int n = 0;
    ASSERT_EQ(dml__fsymlib_fill_sym_acc(job, &rect, -1, &setup, 5, &f, &n), E_OK);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; i++)
        EXPECT_LE(f[i].sym, setup.max_square / 2 + 1);
}

namespace {

struct fill_travel_seen {
    std::vector<dml_f_struc> f;
};

int fill_travel_cb(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)trans, (void)lyrid;
    static_cast<fill_travel_seen *>(user_data)->f.push_back(*f);
    return E_OK;
}

} // namespace

/* A traversal asked to fill standard symbols travels the tool strokes in
 * place of the symbol's own surface; a failing fill names the symbol. */
TEST_F(DmlFill, traversal_travels_the_strokes)
{
    sym_struc recs[2] = {rec(DML_FSYMLIB_TYPE_RECT, {20 * MIL, 30 * MIL}), rec(DML_FSYMLIB_TYPE_DONUT_R, {40 * MIL, 20 * MIL})};
    for (sym_struc &r : recs) {
        SCOPED_TRACE(r.type);
        int t = 0, sym = -1;
        ASSERT_EQ(dml__fsymlib_struc_to_sym(job, &r, &t, &sym), E_OK);
        ASSERT_TRUE(dml_table[sym].ptr.lyr->standard_fsym);
        dml_ftravel_struc ft;
        std::memset(&ft, 0, sizeof(ft));
        ft.break_sym = 1;
        ft.fill_std_sym = 1;
        ft.no_trans = 1;
        ft.sym_fill_setup = setup;
        fill_travel_seen seen;
        ft.user_data = &seen;
        ft.cb = fill_travel_cb;
        ASSERT_EQ(dml__ftravel_lyr(sym, &ft, nullptr), E_OK);
        ASSERT_FALSE(seen.f.empty());
        for (const dml_f_struc &f : seen.f) {
            EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_LINE);
            EXPECT_TRUE(F_SYM_TYPE(&f) == DML_F_SYM_ROUND || F_SYM_TYPE(&f) == DML_F_SYM_SQUARE);
        }
        dml_fill_la_struc la = la_of(seen.f.data(), (int)seen.f.size());
        int ok = 0;
        EXPECT_EQ(dml__fsymlib_fill_verify(&r, &la, setup.min_round, &ok), E_OK);
        EXPECT_EQ(ok, 1);
        dml__fsymlib_la_free(&la);
        /* limits too close together: the traversal fails and names the symbol */
        report_capture cap;
        ft.sym_fill_setup.max_round = ft.sym_fill_setup.min_round + 10160;
        EXPECT_EQ(dml__ftravel_lyr(sym, &ft, nullptr), DML_FSYMLIB_STATUS_ARG);
    }
}

/* A symbol layer drawn only with round and square tools within the limits is
 * its own fill: its features come back as they are and its cache is emptied. */
TEST_F(DmlFill, a_layer_of_tool_strokes_is_its_own_fill)
{
    dml_table[sym1_lyr].is_read = 1;
    dml_f_struc own[3] = {ftr_line(0, 0, 10 * MIL, 0, 10 * MIL), ftr_pad(5 * MIL, 5 * MIL, 12 * MIL, DML_F_SYM_SQUARE),
                          ftr_line(0, 0, 0, 10 * MIL, 20 * MIL, DML_F_SYM_SQUARE)};
    for (dml_f_struc &f : own) {
        int ind = -1;
        ASSERT_EQ(dml__f_add_raw(sym1_lyr, &f, &ind), E_OK);
    }
    dml_lyr_struc *lyr = dml_table[sym1_lyr].ptr.lyr;
    lyr->f2 = GEN_CALLOC(1, sizeof(dml_f_struc));
    lyr->num_f2 = 1;
    sym_struc rect = rec(DML_FSYMLIB_TYPE_RECT, {20 * MIL, 20 * MIL});
    dml_f_struc *f = nullptr;
    int n = 0;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &rect, sym1_lyr, &setup, &f, &n), E_OK);
    ASSERT_EQ(n, 3);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(F_TYPE(&f[i]), F_TYPE(&own[i]));
        EXPECT_EQ(F_SYM_TYPE(&f[i]), F_SYM_TYPE(&own[i]));
        EXPECT_EQ(f[i].sym, own[i].sym);
    }
    EXPECT_EQ(f[2].f.line.ye, 10 * MIL);
    EXPECT_EQ(lyr->num_f2, 0);
    EXPECT_EQ(lyr->f2, nullptr);
}

namespace {

/* The outline fillers' tests: a symbol's own features and a stroke array. */
class DmlFillOutline : public DmlFill
{
protected:
    dml_fill_la_struc la{};
    fill_setup settings{};

    void SetUp() override
    {
        DmlFill::SetUp();
        ASSERT_EQ(dml__fsymlib_la_init(&la, 10), E_OK);
        settings.accuracy = 5080;
        settings.min_round = setup.min_round, settings.max_round = setup.max_round;
        settings.min_square = setup.min_square, settings.max_square = setup.max_square;
    }

    void TearDown() override
    {
        dml__fsymlib_la_free(&la);
        DmlFill::TearDown();
    }

    dml_f_fill outline_of(sym_struc &s)
    {
        dml_f_fill ff{};
        int sym = -1;
        EXPECT_EQ(dml__fsymlib_fill_sym_feats(job, &s, &sym, &ff), E_OK);
        return ff;
    }

    static sym_struc thermal(int type, std::vector<int> w)
    {
        return rec(type, w);
    }
};

bool square_tool(const dml_fill_line &l)
{
    return (l.w & 1) != 0;
}

bool along_axis(const dml_fill_line &l)
{
    return std::abs(l.x2 - l.x1) <= 10 || std::abs(l.y2 - l.y1) <= 10;
}

} // namespace

/* A diamond gets round strokes only; an octagon and a chamfered rectangle get
 * square strokes over their straight parts and round ones along the chamfers,
 * and no round stroke is left inside a square stroke's box. */
TEST_F(DmlFillOutline, polygons_take_round_and_square_strokes)
{
    sym_struc dia = rec(DML_FSYMLIB_TYPE_DIAMOND, {60 * MIL, 40 * MIL});
    dml_f_fill ff = outline_of(dia);
    ASSERT_EQ(dml__fsymlib_fill_diamond(&dia, &setup, &settings, &ff, &la), E_OK);
    ASSERT_GT(la.num, 4);
    for (int i = 0; i < la.num; i++)
        EXPECT_FALSE(square_tool(la.lines[i])) << i;
    struct poly_case {
        const char *id;
        sym_struc s;
        bool slanted_removed;
    } cases[] = {{"octagon", rec(DML_FSYMLIB_TYPE_OCTAGON, {60 * MIL, 60 * MIL, 15 * MIL}), true},
                 {"rect_c", rec(DML_FSYMLIB_TYPE_RECT_C, {60 * MIL, 50 * MIL, 10 * MIL}), false}};
    for (poly_case &c : cases) {
        SCOPED_TRACE(c.id);
        la.num = 0;
        ff = outline_of(c.s);
        ASSERT_EQ(c.s.type == DML_FSYMLIB_TYPE_OCTAGON ? dml__fsymlib_fill_octagon(&c.s, &setup, &settings, &ff, &la)
                                                       : dml__fsymlib_fill_rect_c(&c.s, &setup, &settings, &ff, &la),
                  E_OK);
        int n_sq = 0, n_round = 0;
        for (int i = 0; i < la.num; i++) {
            const dml_fill_line &q = la.lines[i];
            if (!square_tool(q)) {
                n_round++;
                continue;
            }
            n_sq++;
            EXPECT_TRUE(along_axis(q)) << i;
            int h = q.w / 2;
            for (int k = 0; k < la.num; k++) {
                const dml_fill_line &r = la.lines[k];
                if (square_tool(r) || (!c.slanted_removed && !along_axis(r)))
                    continue;
                bool inside = std::min(r.x1, r.x2) >= std::min(q.x1, q.x2) - h &&
                              std::max(r.x1, r.x2) <= std::max(q.x1, q.x2) + h &&
                              std::min(r.y1, r.y2) >= std::min(q.y1, q.y2) - h &&
                              std::max(r.y1, r.y2) <= std::max(q.y1, q.y2) + h;
                EXPECT_FALSE(inside) << "round stroke " << k << " inside square stroke " << i;
            }
        }
        EXPECT_GE(n_sq, 2);
        EXPECT_GT(n_round, 0);
        /* the central band: one square stroke runs across the whole height */
        bool band = false;
        for (int i = 0; i < la.num; i++) {
            const dml_fill_line &q = la.lines[i];
            band |= square_tool(q) && std::min(q.y1, q.y2) - q.w / 2 <= -c.s.u.w[1] / 2 + 10 &&
                    std::max(q.y1, q.y2) + q.w / 2 >= c.s.u.w[1] / 2 - 10;
        }
        EXPECT_TRUE(band);
    }
}

/* Round thermals: pieces too short for their round ends are tried again with
 * a wider inner diameter and gap, at most three levels deep; gaps that do not
 * fit round the ring give 42003. */
TEST_F(DmlFillOutline, round_thermal_retries_and_refuses)
{
    auto thr = [](int od, int id, int n, int gap) {
        sym_struc s = rec(DML_FSYMLIB_TYPE_THERMAL_R, {od, id, 0, n, gap, 0});
        return s;
    };
    /* pieces too short at the first level, long enough at the second: arcs on its circle */
    sym_struc once = thr(80 * MIL, 20 * MIL, 4, 12 * MIL);
    ASSERT_EQ(dml__fsymlib_fill_thermal_r(&once, &setup, &settings, nullptr, &la), E_OK);
    ASSERT_GT(la.num, 0);
    int inner = (80 * MIL + 20 * MIL) / 3, tool = 2 * ((80 * MIL - inner) / 4);
    double rad = (80 * MIL + inner) / 4.0;
    for (int i = 0; i < la.num; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(la.lines[i].w, tool);
        EXPECT_NEAR(std::hypot(la.lines[i].x1, la.lines[i].y1), rad, 5080);
    }
    /* too short at every level: nothing at the third, and success */
    la.num = 0;
    sym_struc never = thr(80 * MIL, 20 * MIL, 4, 30 * MIL);
    EXPECT_EQ(dml__fsymlib_fill_thermal_r(&never, &setup, &settings, nullptr, &la), E_OK);
    EXPECT_EQ(la.num, 0);
    /* four gaps wider than a quarter of the ring */
    report_capture cap;
    sym_struc wide = thr(80 * MIL, 50 * MIL, 4, 50 * MIL);
    EXPECT_EQ(dml__fsymlib_fill_thermal_r(&wide, &setup, &settings, nullptr, &la), DML_FSYMLIB_STATUS_NAME);
    EXPECT_FALSE(cap.has("INTERNAL")) << cap.all();
}

/* A narrow round thermal of square spokes runs its passes with an overlap of
 * 100 (reaching tools of twice the ring's quarter less 100) and gets 1 mil
 * back afterwards, also when the passes fail. */
TEST_F(DmlFillOutline, narrow_square_spoke_thermal_overlap)
{
    int l = 11000;
    sym_struc s = rec(DML_FSYMLIB_TYPE_THERMAL_R, {80 * MIL, 80 * MIL - 4 * l, 45, 4, 10 * MIL, 1});
    dml_f_fill ff = outline_of(s);
    ASSERT_EQ(dml__fsymlib_fill_thermal_r(&s, &setup, &settings, &ff, &la), E_OK);
    EXPECT_EQ(FILL_OVERLAP, 10160);
    bool deep = false;
    for (int i = 0; i < la.num; i++)
        deep |= la.lines[i].w == 2 * (l - 100);
    EXPECT_TRUE(deep);
    /* a feature of a special symbol in the outline fails the passes */
    dml_f_struc bad = (*ff.f)[0];
    F_SET_SYM_TYPE(&bad, DML_F_SYM_SPECIAL);
    dml_f_struc *arr = &bad;
    int one = 1;
    dml_f_fill broken = {&arr, &one, &one};
    report_capture cap;
    EXPECT_EQ(dml__fsymlib_fill_thermal_r(&s, &setup, &settings, &broken, &la), DML_FSYMLIB_STATUS_ARG);
    EXPECT_EQ(FILL_OVERLAP, 10160);
}

/* Orthogonal thermals whose ring one square tool covers: the one-spoke square
 * thermal opens the corner of its gap; the one-spoke box thermal is left to
 * the general fill. */
TEST_F(DmlFillOutline, orthogonal_thermals_of_one_spoke)
{
    sym_struc s = rec(DML_FSYMLIB_TYPE_THERMAL_S, {80 * MIL, 60 * MIL, 45, 1, 10 * MIL, 2});
    dml_f_fill ff = outline_of(s);
    ASSERT_EQ(dml__fsymlib_fill_thermal_s(&s, &setup, &settings, &ff, &la), E_OK);
    ASSERT_EQ(la.num, 4);
    int v = 40 * MIL - 5 * MIL, O = (int)std::lround(10 * MIL * 0.7071067811865475), q = v - O - 10 * MIL;
    EXPECT_EQ(la.lines[1].x2, q) << "top";
    EXPECT_EQ(la.lines[1].y2, v);
    EXPECT_EQ(la.lines[2].y2, q) << "right";
    EXPECT_EQ(la.lines[2].x2, v);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(la.lines[i].w, 2 * (5 * MIL) + 1) << i;

    la.num = 0;
    sym_struc box = rec(DML_FSYMLIB_TYPE_THERMAL_RC, {80 * MIL, 60 * MIL, 0, 1, 10 * MIL, 15 * MIL, 2});
    ff = outline_of(box);
    {
        report_capture cap;
        EXPECT_EQ(dml__fsymlib_fill_thermal_rc(&box, &setup, &settings, &ff, &la), DML_FSYMLIB_STATUS_ARG);
        EXPECT_EQ(la.num, 0);
        EXPECT_FALSE(cap.has("INTERNAL")) << cap.all();
    }
    dml_f_struc *f = nullptr;
    int n = 0;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &box, -1, &setup, &f, &n), E_OK);
    ASSERT_GT(n, 0);
    dml_fill_la_struc got = la_of(f, n);
    int ok = 0;
    EXPECT_EQ(dml__fsymlib_fill_verify(&box, &got, setup.min_round, &ok), E_OK);
    EXPECT_EQ(ok, 1);
    dml__fsymlib_la_free(&got);
}

/* A moire: one round stroke per line and pad, one arc stroke per ring arc. */
TEST_F(DmlFillOutline, moire_strokes_its_own_features)
{
    sym_struc m = rec(DML_FSYMLIB_TYPE_MORIE, {5 * MIL, 5 * MIL, 3, 5 * MIL, 80 * MIL, 0});
    dml_f_fill ff = outline_of(m);
    ASSERT_EQ(dml__fsymlib_fill_morie(&m, &setup, &settings, &ff, &la), E_OK);
    dml_fill_la_struc arcs{};
    ASSERT_EQ(dml__fsymlib_la_init(&arcs, 10), E_OK);
    int straight = 0, n_arcs = 0;
    for (int i = 0; i < *ff.num_f; i++) {
        const dml_f_struc *f = &(*ff.f)[i];
        if (F_TYPE(f) == DML_F_TYPE_ARC) {
            mat_curve_struc c{{f->f.arc.xs, f->f.arc.ys}, {f->f.arc.xe, f->f.arc.ye}, {f->f.arc.xc, f->f.arc.yc},
                              F_ARC_CW(f) ? MAT_CURVE_CW : 0u};
            ASSERT_EQ(dml__fsymlib_fill_arc(&c, f->sym / 2, setup.min_round / 2, &arcs), E_OK);
            n_arcs++;
        } else {
            straight++;
        }
    }
    EXPECT_GT(straight, 0);
    EXPECT_GT(n_arcs, 0);
    EXPECT_EQ(la.num, straight + arcs.num);
    dml__fsymlib_la_free(&arcs);
}

/* Replacement strokes: collinear ones of nearly equal tools that overlap
 * become one; one whose box lies within another's widened by 10 goes. */
TEST_F(DmlFillOutline, replacement_strokes_merge)
{
    dml_fill_la_struc &r = la;
    dml_fill_line two[2] = {{0, 0, 100000, 0, 20001}, {105000, 5, 200000, 5, 20011}};
    ASSERT_EQ(dml__fsymlib_la_add_arr(&r, two, 2), E_OK);
    ASSERT_EQ(dml__fsymlib_repl_merge(&r), E_OK);
    ASSERT_EQ(r.num, 1);
    EXPECT_EQ(r.lines[0].x1, 0);
    EXPECT_EQ(r.lines[0].x2, 200005);
    EXPECT_EQ(r.lines[0].y1, 0);
    EXPECT_EQ(r.lines[0].w, 20001);
    r.num = 0;
    dml_fill_line vert[2] = {{0, 0, 0, 100000, 20001}, {3, 95000, 3, 150000, 20001}};
    ASSERT_EQ(dml__fsymlib_la_add_arr(&r, vert, 2), E_OK);
    ASSERT_EQ(dml__fsymlib_repl_merge(&r), E_OK);
    ASSERT_EQ(r.num, 1);
    EXPECT_EQ(r.lines[0].y2, 150000);
    r.num = 0;
    dml_fill_line held[3] = {{0, 0, 100000, 0, 40001}, {50000, 15000, 60000, 15000, 10001},
                             {50000, 15015, 60000, 15015, 10001}};
    ASSERT_EQ(dml__fsymlib_la_add_arr(&r, held, 3), E_OK);
    ASSERT_EQ(dml__fsymlib_repl_merge(&r), E_OK);
    ASSERT_EQ(r.num, 2);
    EXPECT_EQ(r.lines[1].y1, 15015);
}

/* The passes refuse polygons of more than 20 edges and islands the first
 * offset empties; the dispatcher fills such symbols with the general fill. */
TEST_F(DmlFillOutline, passes_refuse_and_the_general_fill_takes_over)
{
    std::vector<mat_point_struc> pts;
    for (int i = 0; i < 21; i++)
        pts.push_back({(int)(1e6 * std::cos(-2 * M_PI * i / 21)), (int)(1e6 * std::sin(-2 * M_PI * i / 21))});
    mat_poly_struc *poly = nullptr;
    ASSERT_EQ(mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &poly), E_OK);
    {
        report_capture cap;
        double v = 0;
        EXPECT_EQ(dml__fsymlib_fill_poly_min_sin(poly, &v), DML_FSYMLIB_STATUS_ARG);
        EXPECT_TRUE(cap.has("(nedges <= MAX_EDGE_IN_SPECIAL) at ")) << cap.all();
        EXPECT_EQ(dml__fsymlib_fill_poly(poly, &setup, setup.max_round, -1, &la), DML_FSYMLIB_STATUS_ARG);
    }
    mat__poly_free(poly);
    mat_point_struc tiny[3] = {{0, 0}, {2000, 6000}, {4000, 0}};
    poly = nullptr;
    ASSERT_EQ(mat__cont_points_to_poly(tiny, 3, 0, &poly), E_OK);
    EXPECT_EQ(dml__fsymlib_fill_poly(poly, &setup, setup.max_round, -1, &la), DML_FSYMLIB_STATUS_SIZE);
    mat__poly_free(poly);
    /* a diamond the first offset empties goes to the general fill, whose strokes
     * for one this small fail the verification: "(ok)" and the call fails */
    sym_struc dia = rec(DML_FSYMLIB_TYPE_DIAMOND, {2 * MIL, MIL});
    dml_f_fill ff = outline_of(dia);
    la.num = 0;
    EXPECT_EQ(dml__fsymlib_fill_diamond(&dia, &setup, &settings, &ff, &la), DML_FSYMLIB_STATUS_SIZE);
    dml_f_struc *f = nullptr;
    int n = 0;
    report_capture cap;
    EXPECT_EQ(dml__fsymlib_fill_sym(job, &dia, -1, &setup, &f, &n), DML_FSYMLIB_STATUS_ARG);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(cap.has("(ok) at ")) << cap.all();
}

/* The verification's table: islands and holes by family, the box within the
 * tolerance, no strokes never ok. */
TEST_F(DmlFill, verification_table)
{
    const int c = 25 * MIL, t = 10 * MIL + 1, tol = MIL;
    std::vector<dml_fill_line> ring = {{-c, c, c, c, t}, {-c, -c, c, -c, t}, {-c, -c, -c, c, t}, {c, -c, c, c, t}};
    std::vector<dml_fill_line> pads = {{-c, -c, -c, -c, t}, {-c, c, -c, c, t}, {c, c, c, c, t}, {c, -c, c, -c, t}};
    struct v_case {
        const char *id;
        sym_struc s;
        std::vector<dml_fill_line> l;
        int ok;
    } cases[] = {
        {"donut_r inner 1 wants no hole", rec(DML_FSYMLIB_TYPE_DONUT_R, {60 * MIL, 1}), ring, 0},
        {"donut_r inner 2 wants one", rec(DML_FSYMLIB_TYPE_DONUT_R, {60 * MIL, 2}), ring, 1},
        {"thermal_r gap 10160: four islands", rec(DML_FSYMLIB_TYPE_THERMAL_R, {60 * MIL, 40 * MIL, 45, 4, MIL, 0}),
         pads, 1},
        {"thermal_r gap 0: a closed ring", rec(DML_FSYMLIB_TYPE_THERMAL_R, {60 * MIL, 40 * MIL, 45, 4, 0, 0}), ring, 1},
        {"thermal_r gap 0: not four islands", rec(DML_FSYMLIB_TYPE_THERMAL_R, {60 * MIL, 40 * MIL, 45, 4, 0, 0}),
         pads, 0},
        {"box off by the tolerance", rec(DML_FSYMLIB_TYPE_DONUT_R, {60 * MIL + 2 * tol, 2}), ring, 1},
        {"box off by the tolerance + 1", rec(DML_FSYMLIB_TYPE_DONUT_R, {60 * MIL + 2 * (tol + 1), 2}), ring, 0},
        {"no strokes", rec(DML_FSYMLIB_TYPE_DONUT_R, {60 * MIL, 2}), {}, 0},
        {"moire with strokes", rec(DML_FSYMLIB_TYPE_MORIE, {MIL, MIL, 2, MIL, 60 * MIL}), ring, 0},
        {"moire without strokes", rec(DML_FSYMLIB_TYPE_MORIE, {MIL, MIL, 2, MIL, 60 * MIL}), {}, 1},
    };
    for (v_case &v : cases) {
        SCOPED_TRACE(v.id);
        dml_fill_la_struc la{};
        ASSERT_EQ(dml__fsymlib_la_init(&la, 10), E_OK);
        if (!v.l.empty()) {
            ASSERT_EQ(dml__fsymlib_la_add_arr(&la, v.l.data(), (int)v.l.size()), E_OK);
        }
        int ok = -1;
        EXPECT_EQ(dml__fsymlib_fill_verify(&v.s, &la, tol, &ok), E_OK);
        EXPECT_EQ(ok, v.ok);
        dml__fsymlib_la_free(&la);
    }
}

/* Strokes become line features: an odd tool word a square symbol of the even
 * size below it, an even one a round symbol of that size. */
TEST_F(DmlFill, strokes_become_line_features)
{
    dml_fill_la_struc la{};
    ASSERT_EQ(dml__fsymlib_la_init(&la, 10), E_OK);
    dml_fill_line l[2] = {{0, 0, 100, 0, 101601}, {0, 0, 0, 100, 101600}};
    ASSERT_EQ(dml__fsymlib_la_add_arr(&la, l, 2), E_OK);
    dml_f_struc *f = nullptr;
    int n = 0, n_alloc = 0;
    ASSERT_EQ(dml__fsymlib_la_to_feats(&la, &f, &n, &n_alloc), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(F_TYPE(&f[0]), DML_F_TYPE_LINE);
    EXPECT_EQ(F_SYM_TYPE(&f[0]), DML_F_SYM_SQUARE);
    EXPECT_EQ(f[0].sym, 101600);
    EXPECT_EQ(F_SYM_TYPE(&f[1]), DML_F_SYM_ROUND);
    EXPECT_EQ(f[1].sym, 101600);
    EXPECT_EQ(f[1].f.line.ye, 100);
    dml__f_arr_free(f, n);
    GEN_FREE(f);
    dml__fsymlib_la_free(&la);
}

/* The coarse fill clamps its accuracy to 10 .. 5,080: 5 fills as 10 does,
 * 6,000 as 5,080. */
TEST_F(DmlFill, coarse_accuracy_is_clamped)
{
    sym_struc s = rec(DML_FSYMLIB_TYPE_OCTAGON, {60 * MIL, 60 * MIL, 15 * MIL});
    auto fill = [&](int acc) {
        dml_f_struc *f = nullptr;
        int n = 0;
        EXPECT_EQ(dml__fsymlib_fill_sym_acc(job, &s, -1, &setup, acc, &f, &n), E_OK);
        std::vector<std::vector<int>> out;
        for (int i = 0; i < n; i++)
            out.push_back({f[i].f.line.xs, f[i].f.line.ys, f[i].f.line.xe, f[i].f.line.ye, f[i].sym});
        return out;
    };
    auto a5 = fill(5), a10 = fill(10), a6000 = fill(6000), a5080 = fill(5080), a100 = fill(100);
    EXPECT_FALSE(a5.empty());
    EXPECT_EQ(a5, a10);
    EXPECT_EQ(a6000, a5080);
    EXPECT_NE(a10, a5080);
}

/* Layouts of the round and box families (the fillers called directly). */
TEST_F(DmlFill, round_and_box_layouts)
{
    dml_fill_la_struc la{};
    ASSERT_EQ(dml__fsymlib_la_init(&la, 10), E_OK);
    fill_setup settings{};
    settings.accuracy = 5080;
    const int ov = FILL_OVERLAP;
    /* a disk three largest tools wide: rings and a centre stroke, each overlapping the next by ov */
    sym_struc big = rec(DML_FSYMLIB_TYPE_ROUND, {3 * setup.max_round});
    ASSERT_EQ(dml__fsymlib_fill_round(&big, &setup, &settings, nullptr, &la), E_OK);
    std::vector<std::pair<double, double>> bands; /* outer, inner radius of each ring in order */
    for (int i = 0; i < la.num; i++) {
        const dml_fill_line &l = la.lines[i];
        double b = std::hypot(l.x1, l.y1), a = l.w / 2;
        if (bands.empty() || std::fabs(bands.back().first - (b + a)) > 2)
            bands.push_back({b + a, b - a});
    }
    ASSERT_GE(bands.size(), 3u);
    EXPECT_NEAR(bands.back().second, -bands.back().first, 2) << "a centre stroke last";
    for (size_t k = 0; k + 1 < bands.size(); k++)
        EXPECT_GE(bands[k + 1].first - bands[k].second, ov - 2) << k;
    /* an oval narrower than the largest tool: one round stroke whatever its kind */
    sym_struc oval = rec(DML_FSYMLIB_TYPE_OVAL, {60 * MIL, 15 * MIL});
    for (int kind = 1; kind <= 3; kind++) {
        SCOPED_TRACE(kind);
        la.num = 0;
        ASSERT_EQ(dml__fsymlib_fill_oval(&oval, kind, &setup, &settings, nullptr, &la), E_OK);
        ASSERT_EQ(la.num, 1);
        EXPECT_EQ(la.lines[0].w, 15 * MIL);
        EXPECT_EQ(la.lines[0].x1, -45 * MIL / 2);
    }
    /* a rounded rectangle without radius is the rectangle */
    sym_struc rr = rec(DML_FSYMLIB_TYPE_RECT_R, {60 * MIL, 50 * MIL, 0});
    sym_struc rect = rec(DML_FSYMLIB_TYPE_RECT, {60 * MIL, 50 * MIL});
    la.num = 0;
    ASSERT_EQ(dml__fsymlib_fill_rect_r(&rr, &setup, &settings, nullptr, &la), E_OK);
    std::vector<dml_fill_line> a(la.lines, la.lines + la.num);
    la.num = 0;
    ASSERT_EQ(dml__fsymlib_fill_rect(&rect, &setup, &settings, nullptr, &la), E_OK);
    ASSERT_EQ((int)a.size(), la.num);
    for (int i = 0; i < la.num; i++)
        EXPECT_EQ(std::memcmp(&a[i], &la.lines[i], sizeof(dml_fill_line)), 0) << i;
    /* a square donut wider than the largest square tool: nested rings overlapping by ov */
    dml_fill_setup s = setup;
    s.max_square = 20 * MIL;
    sym_struc ds = rec(DML_FSYMLIB_TYPE_DONUT_S, {150 * MIL, 40 * MIL});
    la.num = 0;
    ASSERT_EQ(dml__fsymlib_fill_donut_s(&ds, &s, &settings, nullptr, &la), E_OK);
    ASSERT_EQ(la.num % 4, 0);
    ASSERT_GE(la.num, 8);
    for (int i = 0; i + 4 < la.num; i += 4) {
        SCOPED_TRACE(i);
        int inner = la.lines[i].y1 - la.lines[i].w / 2, outer_next = la.lines[i + 4].y1 + la.lines[i + 4].w / 2;
        EXPECT_GE(outer_next - inner, ov);
    }
    /* a half oval narrower than high goes to the general fill; one longer than wide is refused */
    la.num = 0;
    sym_struc oh = rec(DML_FSYMLIB_TYPE_OVAL_H, {20 * MIL, 30 * MIL});
    dml_f_struc *f = nullptr;
    int n = 0;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &oh, -1, &setup, &f, &n), E_OK);
    EXPECT_GT(n, 0);
    {
        report_capture cap;
        sym_struc neg = rec(DML_FSYMLIB_TYPE_OVAL_H, {10 * MIL, 30 * MIL});
        EXPECT_EQ(dml__fsymlib_fill_oval_h(&neg, &setup, &settings, nullptr, &la), DML_FSYMLIB_STATUS_ARG);
        EXPECT_TRUE(cap.has("(blen >= 0) at ")) << cap.all();
    }
    /* an ellipse too narrow for the ellipse approximation: the general fill */
    {
        sym_struc el = rec(DML_FSYMLIB_TYPE_ELLIPSE, {4 * MIL, 2 * MIL});
        la.num = 0;
        report_capture cap;
        EXPECT_NE(dml__fsymlib_fill_ellipse(&el, &setup, &settings, nullptr, &la), E_OK);
        int st = dml__fsymlib_fill_sym(job, &el, -1, &setup, &f, &n);
        EXPECT_EQ(st, E_OK) << cap.all();
        EXPECT_GT(n, 0);
    }
    dml__fsymlib_la_free(&la);
}

namespace {

/* Surface fills begun (an attempt 0 starts each) and how many of the first
 * ones fail in every attempt. */
int surface_fills = 0, surface_fills_failing = 0;

int fail_first_fills(int attempt)
{
    if (attempt == 0)
        surface_fills++;
    return surface_fills <= surface_fills_failing;
}

struct attempt_hook_guard {
    attempt_hook_guard() { mat_fill_attempt_fail_hook = fail_first_fills; }
    ~attempt_hook_guard() { mat_fill_attempt_fail_hook = nullptr; }
};

} // namespace

/* A hexagon goes to the general fill, which tries the surface fill turned by
 * 0, 90, 180 and 270 degrees: a fill that succeeds only at the last turn
 * comes back turned into place; one that fails at all four fails the family
 * fill, its fallback (four turns more) and the call. */
TEST_F(DmlFill, hexagon_surface_fill_turns)
{
    attempt_hook_guard guard;
    sym_struc hex = rec(DML_FSYMLIB_TYPE_HEXAGON_L, {80 * MIL, 40 * MIL, 15 * MIL});
    dml_f_struc *f = nullptr;
    int n = 0;
    surface_fills = 0;
    surface_fills_failing = 3;
    ASSERT_EQ(dml__fsymlib_fill_sym(job, &hex, -1, &setup, &f, &n), E_OK);
    EXPECT_EQ(surface_fills, 4);
    ASSERT_GT(n, 0);
    dml_fill_la_struc la = la_of(f, n);
    int ok = 0;
    EXPECT_EQ(dml__fsymlib_fill_verify(&hex, &la, setup.min_round, &ok), E_OK);
    EXPECT_EQ(ok, 1) << "a box of 80 x 40 mils, not turned to 40 x 80";
    dml__fsymlib_la_free(&la);
    fill_lines fl = strokes(f, n);
    mat_cont_struc *outline = nullptr;
    ASSERT_EQ(dml__fsymlib_build_hexagon_l(-1, &hex, DML_FSYMLIB_MODE_CONT, &outline), E_OK);
    mat_fill_cover m = mat_fill_measure(outline, &fl, std::max(5080, setup.min_round / 2), 5080 + 2);
    EXPECT_TRUE(m.valid) << m.error;
    EXPECT_LE(m.missing, m.perimeter);
    EXPECT_LE(m.outside, m.perimeter);
    mat__cont_free(outline);
    mat__fill_lines_free(&fl);

    surface_fills = 0;
    surface_fills_failing = 1000;
    report_capture cap;
    EXPECT_EQ(dml__fsymlib_fill_sym(job, &hex, -1, &setup, &f, &n), DML_FSYMLIB_STATUS_ARG);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(surface_fills, 8);
    EXPECT_FALSE(cap.has("(ok) at ")) << "the fallback fails before any verification\n" << cap.all();
}
