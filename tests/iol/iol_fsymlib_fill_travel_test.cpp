/* A layer read from a features file, with an unrotated rect20x30 pad and a
 * donut_r40x20 pad, travelled with the standard symbols filled by tools:
 * only round and square lines come back, and at each pad their union is the
 * pad's outline within the fill's accuracy; a fill that fails ends the
 * traversal with its status, naming the symbol. */
#include "iol_corsane_features_fixture.h"
#include "iol_test_util.h"
#include "mat/mat_fill_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Pads sit half an inch apart from the traversal's view: pad 0 at x = INCH/2 and pad 1 at x =
// 3*INCH/2.
constexpr int INCH = 1000 * MIL;

class fill_travel : public iol_test::features_job
{
protected:
    // Traversal settings that SetUp fills in; a test may change them before collecting, as the
    // failing-fill test does.
    dml_ftravel_struc ft;

    void SetUp() override
    {
        iol_test::features_job::SetUp();
        fs::copy_file(fs::path(JOX_TEST_DATA) / "dml" / "fsymlib_fill" / "features", path,
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(iol__corsane_read_features(path.c_str(), top), E_OK) << iol_test::all_reports();
        // Flags the top layer as read once the features file is loaded into it.
        dml_data_arg read = DML_ARG("is_read", 1);
        ASSERT_EQ(dml__data_set(top, &read, 1), E_OK);
        std::memset(&ft, 0, sizeof(ft));
        ft.break_sym = 1;
        ft.fill_std_sym = 1;
        // The same tool range is used for round and square tools, in database units.
        ft.sym_fill_setup.min_round = 10160;
        ft.sym_fill_setup.max_round = 203200;
        ft.sym_fill_setup.min_square = 10160;
        ft.sym_fill_setup.max_square = 203200;
    }

    // Builds a library symbol of a type with its widths given in mils; the struct is zeroed first,
    // so widths not given stay 0.
    static sym_struc rec(int type, std::vector<int> w)
    {
        sym_struc s;
        std::memset(&s, 0, sizeof(s));
        s.type = type;
        for (size_t i = 0; i < w.size(); i++)
            s.u.w[i] = w[i] * MIL;
        return s;
    }
};

} // namespace

TEST_F(fill_travel, pads_come_back_as_tool_strokes_covering_their_outlines)
{
    ASSERT_EQ(num_f(), 2);
    struct pad_case {
        const char *id;
        mat_point_struc at;
        sym_struc s;
    } pads[] = {
        {"rect20x30", {INCH / 2, INCH / 2}, rec(DML_FSYMLIB_TYPE_RECT, {20, 30})},
        {"donut_r40x20", {3 * INCH / 2, INCH / 2}, rec(DML_FSYMLIB_TYPE_DONUT_R, {40, 20})},
    };
    dml_f_struc *f = nullptr;
    int n = 0;
    // Collecting with symbols broken and standard symbols filled turns the two pads into more than
    // two line features.
    ASSERT_EQ(dml__ftravel_collect(top, &ft, &f, &n), E_OK) << iol_test::all_reports();
    ASSERT_GT(n, 2);
    /* each stroke, moved back from the pad it belongs to (the nearer one) */
    std::vector<fill_lines> at_pad(2);
    for (fill_lines &fl : at_pad)
        ASSERT_EQ(mat__fill_lines_init(&fl, 10), E_OK);
    bool square = false, round = false;
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(F_TYPE(&f[i]), DML_F_TYPE_LINE);
        const int kind = F_SYM_TYPE(&f[i]);
        ASSERT_TRUE(kind == DML_F_SYM_ROUND || kind == DML_F_SYM_SQUARE);
        square |= kind == DML_F_SYM_SQUARE;
        round |= kind == DML_F_SYM_ROUND;
        const dml_f_struc &l = f[i];
        // A stroke goes to the pad whose x is nearer its start: a start at x = 0.4 inch is 0.1
        // inch from pad 0 and 1.1 inch from pad 1, so it goes to pad 0.
        const int p = std::abs(l.f.line.xs - pads[0].at.x) < std::abs(l.f.line.xs - pads[1].at.x) ? 0 : 1;
        const mat_point_struc c = pads[p].at;
        // Strokes are moved so the pad centre is the origin, matching the outline the builder
        // makes; the half width is the stroke's radius, and the cap follows the tool kind.
        ASSERT_EQ(mat__fill_lines_add(l.f.line.xs - c.x, l.f.line.ys - c.y, l.f.line.xe - c.x, l.f.line.ye - c.y,
                                      l.sym / 2, kind == DML_F_SYM_SQUARE ? MAT_CAP_SQUARE : MAT_CAP_ROUND,
                                      &at_pad[p]),
                  E_OK);
    }
    EXPECT_TRUE(square) << "the rectangle's strokes";
    EXPECT_TRUE(round) << "the donut's rings";
    for (int p = 0; p < 2; p++) {
        SCOPED_TRACE(pads[p].id);
        EXPECT_GT(at_pad[p].num, 0);
        dml_fsymlib_build_rtn build = dml__fsymlib_fill_builder(pads[p].s.type);
        ASSERT_NE(build, nullptr);
        mat_cont_struc *outline = nullptr;
        ASSERT_EQ(build(-1, &pads[p].s, DML_FSYMLIB_MODE_CONT, &outline), E_OK);
        // The tolerance is max(5080, 10160/2) = 5080 with this setup; missing and outside lengths
        // must not exceed the outline's perimeter.
        mat_fill_cover m = mat_fill_measure(outline, &at_pad[p], std::max(5080, ft.sym_fill_setup.min_round / 2),
                                            5080 + 2);
        EXPECT_TRUE(m.valid) << m.error;
        EXPECT_LE(m.missing, m.perimeter);
        EXPECT_LE(m.outside, m.perimeter);
        mat__cont_free(outline);
        mat__fill_lines_free(&at_pad[p]);
    }
    dml__f_arr_free(f, n);
    GEN_FREE(f);
}

TEST_F(fill_travel, a_failing_fill_ends_the_travel_naming_its_symbol)
{
    /* round tools within one overlap of each other: the fill refuses the limits */
    ft.sym_fill_setup.max_round = ft.sym_fill_setup.min_round + 10160;
    gen__err_ext_reset();
    dml_f_struc *f = nullptr;
    int n = -1;
    // The failed fill leaves no features (f null, n 0), and the extended error names the first
    // pad's symbol, rect20x30.
    EXPECT_EQ(dml__ftravel_collect(top, &ft, &f, &n), DML_FSYMLIB_STATUS_ARG);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_STREQ(gen__err_ext_get(DML_FSYMLIB_STATUS_ARG), "Symbol : rect20x30");
    EXPECT_NE(iol_test::all_reports().find("(dml_fill_setup->max_round -dml_fill_setup->min_round > FILL_OVERLAP) at "),
              std::string::npos)
        << iol_test::all_reports();
}
