/* dml_f_break_test.cpp
 *     Breaking features, symbol outlines, lines of a special symbol and
 *     rectangles made into one feature. */
#include "dml_ftravel_fixture.h"

#include <gtest/gtest.h>

namespace {

// Arrays produced in a test are kept and freed in TearDown, so they are released even when an
// ASSERT ends the test early.
class DmlFBreak : public DmlFtravel
{
protected:
    void TearDown() override
    {
        // Entries with a null pointer, as pushed by the rectangle test, are skipped.
        for (auto &a : arrays)
            if (a.first) {
                dml__f_arr_free(a.first, a.second);
                GEN_FREE(a.first);
            }
        DmlFtravel::TearDown();
    }
    std::vector<std::pair<dml_f_struc *, int>> arrays;
    void keep(dml_f_struc *f, int n) { arrays.push_back({f, n}); }

    dml_f_struc special_line(int xs, int ys, int xe, int ye, int symid)
    {
        // Negative polarity and dcode 17 let the tests see which attributes each produced piece
        // keeps.
        dml_f_struc l = ftr_line(xs, ys, xe, ye, symid, DML_F_SYM_SPECIAL);
        F_SET_POLARITY(&l, DML_F_POL_NEG);
        F_SET_DCODE(&l, 17);
        return l;
    }
};

TEST_F(DmlFBreak, SpecialLineOfZeroLengthIsOnePad)
{
    add(sym, ftr_pad(0, 0, 20000, DML_F_SYM_SQUARE));
    dml_f_struc l = special_line(500, 600, 500, 600, sym);
    dml_f_struc *out = nullptr;
    int n = 0;
    // A zero-length line becomes a single pad of the symbol at its point, keeping polarity and
    // dcode, with index -1.
    ASSERT_EQ(dml__f_special_line_to_f(&l, &out, &n), E_OK);
    keep(out, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(F_TYPE(&out[0]), DML_F_TYPE_PAD);
    EXPECT_EQ(out[0].sym, sym);
    EXPECT_EQ(F_POLARITY(&out[0]), DML_F_POL_NEG);
    EXPECT_EQ(F_DCODE(&out[0]), 17);
    EXPECT_EQ(out[0].ind, -1);
    EXPECT_EQ(out[0].f.pad.x, 500);
    EXPECT_EQ(out[0].f.pad.y, 600);
}

/* Vertical and horizontal lines join their end pads with a square line as
 * wide as the symbol's box across the line. */
TEST_F(DmlFBreak, StraightSpecialLinesGivePadsAndSquareLine)
{
    // The symbol is a 20000 square.
    add(sym, ftr_pad(0, 0, 20000, DML_F_SYM_SQUARE)); /* box -10,000..10,000 */
    struct Case {
        const char *id;
        int xs, ys, xe, ye;
        int lxs, lys, lxe, lye;
    } cases[] = {
        {"horizontal", 0, 0, 100000, 0, 10000, 0, 90000, 0},
        {"vertical", 0, 0, 0, 100000, 0, 10000, 0, 90000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc l = special_line(c.xs, c.ys, c.xe, c.ye, sym);
        dml_f_struc *out = nullptr;
        int n = 0;
        ASSERT_EQ(dml__f_special_line_to_f(&l, &out, &n), E_OK);
        keep(out, n);
        // Three features: a pad at each end, then the square line.
        ASSERT_EQ(n, 3);
        EXPECT_EQ(F_TYPE(&out[0]), DML_F_TYPE_PAD);
        EXPECT_EQ(out[1].f.pad.x, c.xe);
        EXPECT_EQ(out[1].f.pad.y, c.ye);
        EXPECT_EQ(F_TYPE(&out[2]), DML_F_TYPE_LINE);
        EXPECT_EQ(F_SYM_TYPE(&out[2]), DML_F_SYM_SQUARE);
        // The joining line has the width of the box across it, 20000, keeps the polarity and has
        // dcode 0. Its ends are pulled in by half that width, 10000..90000, so its square ends
        // reach exactly to 0 and 100000.
        EXPECT_EQ(out[2].sym, 20000);
        EXPECT_EQ(F_POLARITY(&out[2]), DML_F_POL_NEG);
        EXPECT_EQ(F_DCODE(&out[2]), 0);
        EXPECT_EQ(out[2].f.line.xs, c.lxs);
        EXPECT_EQ(out[2].f.line.ys, c.lys);
        EXPECT_EQ(out[2].f.line.xe, c.lxe);
        EXPECT_EQ(out[2].f.line.ye, c.lye);
    }
}

/* An oblique line: a centred symbol gives a four-corner surface, an
 * off-centre one a thin round line through the symbol's centre. */
TEST_F(DmlFBreak, ObliqueSpecialLine)
{
    add(sym, ftr_pad(0, 0, 20000, DML_F_SYM_SQUARE));
    dml_f_struc l = special_line(0, 0, 30000, 40000, sym);
    dml_f_struc *out = nullptr;
    int n = 0;
    ASSERT_EQ(dml__f_special_line_to_f(&l, &out, &n), E_OK);
    keep(out, n);
    ASSERT_EQ(n, 3);
    ASSERT_EQ(F_TYPE(&out[2]), DML_F_TYPE_SURFACE);
    mat_limits_struc box;
    // The line is 50000 long in a 3-4-5 triangle. The corners sit 16000 across x and 12000 across
    // y from each end, so x runs -16000..46000 and y -12000..52000.
    ASSERT_EQ(dml__f_limits(&out[2], &box), E_OK);
    /* q = 40,000 x 20,000 / 50,000 = 16,000; r = 30,000 x 20,000 / 50,000 = 12,000 */
    EXPECT_EQ(box.x_min, -16000);
    EXPECT_EQ(box.x_max, 46000);
    EXPECT_EQ(box.y_min, -12000);
    EXPECT_EQ(box.y_max, 52000);

    int sym2 = dml_test_create(DML_ENT_TYPE_SYM, "offc", job);
    int sym2_lyr = dml_test_create(DML_ENT_TYPE_LYR, "offc", sym2);
    read_all(sym2);
    // This symbol is a 20000 square centred at (100000, 0), off the symbol origin.
    add(sym2_lyr, ftr_pad(100000, 0, 20000, DML_F_SYM_SQUARE));
    l = special_line(0, 0, 30000, 40000, sym2_lyr);
    ASSERT_EQ(dml__f_special_line_to_f(&l, &out, &n), E_OK);
    keep(out, n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(F_TYPE(&out[2]), DML_F_TYPE_LINE);
    EXPECT_EQ(F_SYM_TYPE(&out[2]), DML_F_SYM_ROUND);
    EXPECT_EQ(out[2].sym, 10160);
    // The thin line runs through the symbol's centre, shifted by its 100000 offset:
    // 100000..130000.
    EXPECT_EQ(out[2].f.line.xs, 100000);
    EXPECT_EQ(out[2].f.line.xe, 130000);
}

TEST_F(DmlFBreak, SpecialLineRefusals)
{
    report_capture cap;
    dml_f_struc pad = ftr_pad(0, 0, sym, DML_F_SYM_SPECIAL);
    dml_f_struc round = ftr_line(0, 0, 10, 0, 1000);
    dml_f_struc *out = nullptr;
    int n = 0;
    // A special pad gives DML_F_STATUS_TYPE, a line of a round symbol DML_F_STATUS_SPECIAL, and
    // null DML_F_STATUS_ARG.
    EXPECT_EQ(dml__f_special_line_to_f(&pad, &out, &n), DML_F_STATUS_TYPE);
    EXPECT_EQ(dml__f_special_line_to_f(&round, &out, &n), DML_F_STATUS_SPECIAL);
    EXPECT_EQ(dml__f_special_line_to_f(nullptr, &out, &n), DML_F_STATUS_ARG);
}

TEST_F(DmlFBreak, RectangleToFeature)
{
    struct Case {
        const char *id;
        int x1, y1, x2, y2;
        int made, type, size, xs, ys, xe, ye;
    } cases[] = {
        {"tall", 0, 0, 100, 1000, 1, DML_F_TYPE_LINE, 100, 50, 50, 50, 950},
        {"wide, corners reversed", 1000, 100, 0, 0, 1, DML_F_TYPE_LINE, 100, 50, 50, 950, 50},
        {"square", 0, 0, 100, 100, 1, DML_F_TYPE_LINE, 100, 50, 50, 50, 50},
        {"empty", 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0},
        {"beyond the largest symbol", 0, 0, 600000000, 600000000, 1, DML_F_TYPE_SURFACE, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        int made = -1;
        // The tall 100 by 1000 rectangle gives a square line of width 100 whose ends are inset by
        // half that: (50,50) to (50,950). Reversed corners are normalised first, a square gives a
        // zero-length line at its centre, a zero-width rectangle makes nothing, and one too big
        // for a symbol becomes a surface.
        ASSERT_EQ(dml__f_rect_to_f(&f, c.x1, c.y1, c.x2, c.y2, 1, &made), E_OK);
        EXPECT_EQ(made, c.made);
        if (!made)
            continue;
        keep(nullptr, 0);
        EXPECT_EQ(F_TYPE(&f), c.type);
        EXPECT_EQ(F_POLARITY(&f), DML_F_POL_NEG);
        EXPECT_EQ(f.ind, -1);
        if (c.type == DML_F_TYPE_LINE) {
            EXPECT_EQ(F_SYM_TYPE(&f), DML_F_SYM_SQUARE);
            EXPECT_EQ(f.sym, c.size);
            EXPECT_EQ(f.f.line.xs, c.xs);
            EXPECT_EQ(f.f.line.ys, c.ys);
            EXPECT_EQ(f.f.line.xe, c.xe);
            EXPECT_EQ(f.f.line.ye, c.ye);
        } else {
            mat_limits_struc box;
            ASSERT_EQ(dml__f_limits(&f, &box), E_OK);
            EXPECT_EQ(box.x_max, 600000000);
            // The surface's contents are freed here; line cases have nothing allocated to free.
            dml__f_arr_free(&f, 1);
        }
    }
}

TEST_F(DmlFBreak, EmptySymbolOutlineIsUnitCircleKept)
{
    mat_cont_struc *c1 = nullptr, *c2 = nullptr;
    ASSERT_EQ(dml__f_sym_outline(top, sym, &c1), E_OK);
    ASSERT_NE(c1, nullptr);
    mat_shape_struc s;
    s.type = MAT_SHAPE_CONT;
    s.s.cont = c1;
    double area = 0;
    ASSERT_EQ(mat__query_shape_area(&s, &area), E_OK);
    // An empty symbol's outline has area close to pi, the circle of radius 1, within 0.2.
    EXPECT_NEAR(area, 3.14159265358979, 0.2);
    ASSERT_EQ(dml__f_sym_outline(top, sym, &c2), E_OK);
    // A second request returns the same contour pointer, so the outline is kept rather than
    // rebuilt.
    EXPECT_EQ(c1, c2);
    report_capture cap;
    // Passing the job instead of a layer is refused with DML_F_STATUS_ARG.
    EXPECT_EQ(dml__f_sym_outline(job, sym, &c1), DML_F_STATUS_ARG);
}

TEST_F(DmlFBreak, SymbolOutlineOfAPad)
{
    add(sym, ftr_pad(0, 0, 20000, DML_F_SYM_SQUARE));
    mat_cont_struc *c = nullptr;
    ASSERT_EQ(dml__f_sym_outline(top, sym, &c), E_OK);
    mat_shape_struc s;
    s.type = MAT_SHAPE_CONT;
    s.s.cont = c;
    double area = 0;
    ASSERT_EQ(mat__query_shape_area(&s, &area), E_OK);
    // A 20000 square has area 20000 × 20000 = 4e8.
    EXPECT_NEAR(area, 4e8, 1e3);
}

/* One level keeps a nested special pad; every level breaks it too. */
TEST_F(DmlFBreak, OneLevelAndAllLevels)
{
    int inner = dml_test_create(DML_ENT_TYPE_SYM, "inner", job);
    int inner_lyr = dml_test_create(DML_ENT_TYPE_LYR, "inner", inner);
    read_all(inner);
    add(inner_lyr, ftr_line(0, 0, 1000, 0, 500));
    add(sym, ftr_pad(5000, 0, inner_lyr, DML_F_SYM_SPECIAL));
    dml_f_struc pad = ftr_pad(100, 200, sym, DML_F_SYM_SPECIAL);
    dml_f_struc *out = nullptr;
    int n = 0;
    // One level turns the outer special pad into the nested special pad at 5000 + 100 = 5100; the
    // nested pad itself is not broken.
    ASSERT_EQ(dml__f_break(&pad, 0, &out, &n), E_OK);
    keep(out, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(F_TYPE(&out[0]), DML_F_TYPE_PAD);
    EXPECT_EQ(out[0].f.pad.x, 5100);
    // Breaking every level goes down to the inner line, moved to start at x 5100 and y 200.
    ASSERT_EQ(dml__f_break_all(&pad, 0, &out, &n), E_OK);
    keep(out, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(F_TYPE(&out[0]), DML_F_TYPE_LINE);
    EXPECT_EQ(out[0].f.line.xs, 5100);
    EXPECT_EQ(out[0].f.line.ye, 200);
    /* through another symbol word: the inner symbol directly */
    ASSERT_EQ(dml__f_break_at(&pad, inner_lyr, 0, 0, &out, &n), E_OK);
    keep(out, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(F_TYPE(&out[0]), DML_F_TYPE_LINE);
    EXPECT_EQ(out[0].f.line.xs, 100);
}

} // namespace
