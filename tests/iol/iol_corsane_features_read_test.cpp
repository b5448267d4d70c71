/* Reading features files: numbers and units, the record kinds and their
 * field forms, contours, the failures that leave the layer empty, and the
 * attribute part of records. */
#include "dml.h"
#include "iol_corsane_features_fixture.h"
#include "dml_f_shape_ops.h"
#include "iol_test_util.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace iol_test;

namespace
{

class features : public features_job
{
};

} // namespace

class features_reads : public features
{
public:
    using features::f;
    using features::lyr;
    using features::num_f;
};

namespace
{

struct read_case {
    const char *id;
    const char *text;
    std::function<void(features_reads &)> check;
};

const read_case read_cases[] = {
    {"no_units_line_is_inch", "$0 r10\nL 0 0 1 0 0 P 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(F_TYPE(t.f(0)), DML_F_TYPE_LINE);
         EXPECT_EQ(t.f(0)->f.line.xe, 10160000);
         EXPECT_EQ(F_SYM_TYPE(t.f(0)), DML_F_SYM_ROUND);
         EXPECT_EQ(t.f(0)->sym, 10 * MIL);
         EXPECT_EQ(t.lyr()->units, 0);
     }},
    {"mm_file", "U MM\n$0 r254\nL 0 0 25.4 0 0 P 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(t.f(0)->f.line.xs, 0);
         EXPECT_EQ(t.f(0)->f.line.xe, 10160000);
         EXPECT_EQ(t.f(0)->f.line.ye, 0);
         EXPECT_EQ(t.f(0)->sym, 101600);
         EXPECT_EQ(t.lyr()->units, 1);
     }},
    {"units_change_between_records", "$0 r10\nL 0 0 1 0 0 P 0\nU mm\nL 0 0 25.4 0 0 P 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 2);
         EXPECT_EQ(t.f(0)->f.line.xe, 10160000);
         EXPECT_EQ(t.f(1)->f.line.xe, 10160000);
         EXPECT_EQ(t.lyr()->units, 1);
     }},
    {"rounding_half_away", "$0 r10\nL -0.00000005 0.00000005 0 0 0 P 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(t.f(0)->f.line.xs, -1); /* -0.508 units */
         EXPECT_EQ(t.f(0)->f.line.ys, 1);
     }},
    {"pad_resize_form", "$0 r10\nP 0 0 -1 0 5 P 0 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(t.f(0)->sym, 10 * MIL + 50800);
     }},
    {"line_any_negative_resize_form", "$0 r10\nL 0 0 1 0 -2 0 5 P 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(t.f(0)->sym, 10 * MIL + 50800);
     }},
    {"orient_9_90_mirrored_quarter", "$0 s10\nP 0 0 0 P 0 9 90\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(F_MIRROR(t.f(0)), 1);
         EXPECT_EQ(F_ORIENT(t.f(0)), 1);
         EXPECT_EQ(F_SYM_TYPE(t.f(0)), DML_F_SYM_SQUARE);
     }},
    {"orient_6_half_turn_mirrored", "$0 s10\nP 0 0 0 P 0 6\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(F_MIRROR(t.f(0)), 1);
         EXPECT_EQ(F_ORIENT(t.f(0)), 2);
     }},
    {"orient_8_45_free_angle", "$0 s10\nP 0 0 0 P 0 8 45\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(F_MIRROR(t.f(0)), 0);
         /* a square turned by a free angle becomes an unturned pad of a
          * rotated symbol that remembers the square and the angle */
         EXPECT_EQ(F_ORIENT(t.f(0)), 0);
         EXPECT_EQ(t.f(0)->angle, 0.0);
         ASSERT_EQ(F_SYM_TYPE(t.f(0)), DML_F_SYM_SPECIAL);
         int dep = 0, orig = NULL_DID, orig_type = -1, offset = 0;
         double rot = 0;
         ASSERT_EQ(dml__data_dependent_get(ENT_PARENT(t.f(0)->sym), &dep, &orig, &orig_type, &offset, &rot), E_OK);
         EXPECT_EQ(dep, 1);
         EXPECT_EQ(orig_type, DML_F_SYM_SQUARE);
         EXPECT_EQ(orig, 10 * 10160);
         EXPECT_DOUBLE_EQ(rot, 45.0);
     }},
    /* angles of any size are taken modulo whole turns: 10^22 degrees is
     * 280 degrees, 360 090 is a quarter turn; a version past the int range
     * is none */
    {"angles_of_many_digits",
     "$0 s10\nT 0 0 standard P 8 10000000000000000000000 0.1 0.1 1 'a' 99999999999999999999\n"
     "T 0 0 standard P 8 -3600090 0.1 0.1 1 'b' 1\nP 0 0 0 P 0 8 3600090\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 3);
         EXPECT_EQ(F_ORIENT(t.f(0)), DML_F_ORIENT_FREE);
         EXPECT_NEAR(t.f(0)->angle, 280 * M_PI / 180, 1e-12);
         EXPECT_EQ(F_TEXT_FLAG(t.f(0)), 0);
         EXPECT_EQ(F_ORIENT(t.f(1)), 3);
         EXPECT_EQ(F_TEXT_FLAG(t.f(1)), 1);
         EXPECT_EQ(F_SYM_TYPE(t.f(2)), DML_F_SYM_SQUARE);
         EXPECT_EQ(F_ORIENT(t.f(2)), 1);
     }},
    {"polarity_and_dcode", "$0 r10\nP 0 0 0 n 8193 0\nP 0 0 0 x 5 0\nP 0 0 0 p 0 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 3);
         EXPECT_EQ(F_POLARITY(t.f(0)), DML_F_POL_NEG);
         EXPECT_EQ(F_DCODE(t.f(0)), 1);
         EXPECT_EQ(F_POLARITY(t.f(1)), DML_F_POL_NEG);
         EXPECT_EQ(F_DCODE(t.f(1)), 5);
         EXPECT_EQ(F_POLARITY(t.f(2)), DML_F_POL_POS);
     }},
    {"arc_cw", "$0 r10\nA 1 0 -1 0 0 0 0 P 0 Y\nA 1 0 -1 0 0 0 0 P 0 n\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 2);
         EXPECT_EQ(F_TYPE(t.f(0)), DML_F_TYPE_ARC);
         EXPECT_EQ(F_ARC_CW(t.f(0)), 1);
         EXPECT_EQ(F_ARC_CW(t.f(1)), 0);
         EXPECT_EQ(t.f(0)->f.arc.xe, -10160000);
     }},
    {"f_count_only_reserves", "F 4\n$0 r10\nL 0 0 1 0 0 P 0\nL 0 0 1 0 0 P 0\n",
     [](features_reads &t) {
         EXPECT_EQ(t.num_f(), 2);
         EXPECT_GE(t.lyr()->alloc_f, 4);
     }},
    /* the room reserved is never more than the bytes of the file can hold */
    {"f_count_beyond_the_file", "F 100\n$0 r10\nL 0 0 1 0 0 P 0\nL 0 0 1 0 0 P 0\n",
     [](features_reads &t) {
         EXPECT_EQ(t.num_f(), 2);
         EXPECT_LE(t.lyr()->alloc_f, 50 / 8);
     }},
    {"f_count_absurd", "F 2000000000\n$0 r10\nL 0 0 1 0 0 P 0\nL 0 0 2 0 0 P 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 2);
         EXPECT_EQ(t.f(1)->f.line.xe, 20320000);
         EXPECT_LT(t.lyr()->alloc_f, 100);
     }},
    {"f_count_beyond_any_int", "F 99999999999999999999999\n$0 r10\nL 0 0 1 0 0 P 0\n",
     [](features_reads &t) { EXPECT_EQ(t.num_f(), 1); }},
    {"last_line_without_line_end", "$0 r10\nL 0 0 1 0 0 P 0\nL 0 0 3 0 0 P 0",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 2);
         EXPECT_EQ(t.f(1)->f.line.xe, 30480000);
     }},
    {"crlf_line_ends", "$0 r10\r\nP 1 2 0 P 0 8 0\r\nS P 0\r\nOB 0 0 I\r\nOS 0 1\r\nOS 1 1\r\nOS 0 0\r\nOE\r\nSE\r\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 2);
         EXPECT_EQ(t.f(0)->f.pad.y, 20320000);
         EXPECT_EQ(F_TYPE(t.f(1)), DML_F_TYPE_SURFACE);
         EXPECT_EQ(F_DELETE(t.f(1)), 0);
     }},
    {"surface_with_hole_and_arc",
     "S P 0\nOB 0 0 I\nOS 0 1\nOS 1 1\nOC 1 0 1 0.5 Y\nOS 0 0\nOE\nOB 0.25 0.25 H\nOS 0.5 0.25\nOS 0.5 0.5\n"
     "OS 0.25 0.25\nOE\nSE\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(F_TYPE(t.f(0)), DML_F_TYPE_SURFACE);
         EXPECT_EQ(F_DELETE(t.f(0)), 0);
         ASSERT_NE(F_SURFACE_CONT(t.f(0)), nullptr);
         mat_cont_kind kind = UNDEF_C;
         ASSERT_EQ(mat__cont_type(F_SURFACE_CONT(t.f(0)), &kind), E_OK);
         EXPECT_NE(kind, EMPTY_C);
     }},
    {"tiny_surface_keeps_a_slot",
     "$0 r10\nS P 0\nOB 0 0 I\nOS 0 0.0000005\nOS 0.0000005 0.0000005\nOS 0 0\nOE\nSE\nL 0 0 1 0 0 P 0\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 2);
         EXPECT_EQ(F_DELETE(t.f(0)), 1);
         EXPECT_EQ(F_TYPE(t.f(1)), DML_F_TYPE_LINE);
         EXPECT_EQ(F_DELETE(t.f(1)), 0);
     }},
    {"text_semicolon_and_apostrophe_inside",
     "T 1 2 standard N 8 90 0.1 0.2 1.5 'a;b'c' 1\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(F_TYPE(t.f(0)), DML_F_TYPE_TEXT);
         EXPECT_STREQ(F_TEXT_STR(t.f(0)), "a;b'c");
         EXPECT_EQ(F_POLARITY(t.f(0)), DML_F_POL_NEG);
         EXPECT_EQ(F_ORIENT(t.f(0)), 1);
         EXPECT_EQ(F_TEXT_FLAG(t.f(0)), 1);
         EXPECT_EQ(t.f(0)->f.text.x, 10160000);
         EXPECT_EQ(F_TEXT_PARAM(t.f(0))->xsize, 1016000);
         EXPECT_EQ(F_TEXT_PARAM(t.f(0))->ysize, 2032000);
     }},
    {"barcode_text_with_semicolon",
     "B 0 0 UPC39 standard P 0 E 0.1 0.2 Y N Y N B 'x;y'\n",
     [](features_reads &t) {
         ASSERT_EQ(t.num_f(), 1);
         EXPECT_EQ(F_TEXT_BAR(t.f(0)), 1);
         EXPECT_STREQ(F_TEXT_STR(t.f(0)), "x;y");
         EXPECT_EQ(F_TEXT_PARAM(t.f(0))->bar_word & 0xf8, (1 << 3) | (1 << 5) | (1 << 7));
     }},
};

} // namespace

TEST_F(features_reads, record_kinds_and_field_forms)
{
    for (const read_case &c : read_cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        reports().clear();
        EXPECT_EQ(read(c.text), E_OK) << all_reports();
        c.check(*this);
    }
}

TEST_F(features_reads, reading_is_not_a_change)
{
    ASSERT_EQ(read("$0 r10\nL 0 0 1 0 0 P 0\n"), E_OK);
    int track = 0;
    ASSERT_EQ(dml__data_get_track(&track), E_OK);
    EXPECT_EQ(track, 1);
}

namespace
{

struct fail_case {
    const char *id;
    std::string text;
    int status;
    int line; /* of the report; 0: no report expected */
};

const fail_case fail_cases[] = {
    {"os_before_ob", "$0 r10\nL 0 0 1 0 0 P 0\nS P 0\nOS 0 0\nSE\n", IOL_CORSANE_STATUS_FORMAT, 4},
    {"polygon_left_open", "S P 0\nOB 0 0 I\nOS 0 1\nSE\n", IOL_CORSANE_STATUS_FORMAT, 4},
    {"surface_without_ob", "S P 0\nSE\n", IOL_CORSANE_STATUS_FORMAT, 2},
    {"pad_minus_two", "$0 r10\nP 0 0 -2 0 5 P 0 0\n", IOL_CORSANE_STATUS_FORMAT, 2},
    {"no_symbol_entry", "$0 r10\nL 0 0 1 0 3 P 0\n", IOL_CORSANE_STATUS_FORMAT, 2},
    {"symbol_before_any_dollar", "L 0 0 1 0 0 P 0\n", IOL_CORSANE_STATUS_FORMAT, 1},
    {"open_quote", "T 1 2 standard P 0 0.1 0.2 1.5 'abc\n", IOL_CORSANE_STATUS_QUOTE, 1},
    {"coordinate_beyond_bound", "$0 r10\nL 0 0 100.1 0 0 P 0\n", IOL_CORSANE_STATUS_FORMAT, 2},
    {"negative_symbol_number", "$-1 r10\n", IOL_CORSANE_STATUS_SYM_NUM, 1},
    /* a symbol number would size the symbol table */
    {"symbol_number_past_bound", "$0 r10\n$10000000 r10\n", IOL_CORSANE_STATUS_ARG, 2},
    {"barcode_without_e", "B 0 0 UPC39 standard P 0 X 0.1 0.2 Y N Y N B 'xy'\n", IOL_CORSANE_STATUS_ARG, 1},
    /* a file that ends inside a record or a contour line */
    {"record_cut_inside_number", "$0 r10\nL 0 0 1 0 0 P 0\nL 0 0 1 -", 3, 3},
    {"record_cut_after_point", "$0 r10\nP 0.5 0.", 3, 2},
    {"contour_cut_inside_number", "S P 0\nOB 0 0 I\nOS 0.5 +", 3, 3},
    {"contour_cut_open", "S P 0\nOB 0 0 I\nOS 0.5 1", IOL_CORSANE_STATUS_FORMAT, 3},
    {"two_points_in_a_number", "$0 r10\nL 0 0 1.2.3 0 0 P 0\n", 3, 2},
    /* a record the layer refuses (an arc whose radii differ by more than
     * 5 mils) fails the read at its own line */
    {"font_missing_after_one_found",
     "T 0 0 standard P 0 0.1 0.1 1 'a' 0\nT 0 0 nofont P 0 0.1 0.1 1 'b' 0\n", DML_F_STATUS_FNT_MISSING, 2},
    /* an angle past the range of a double */
    {"angle_past_double",
     "T 0 0 standard P 8 1" + std::string(400, '0') + " 0.1 0.1 1 'a' 0\n", IOL_CORSANE_STATUS_ARG, 1},
    /* a text the layer refuses (no size) */
    {"text_without_size", "T 0 0 standard P 0 0 0 1 'a' 0\n", DML_F_STATUS_ARG, 1},
    /* bars placed past the int range (their own widths fit it) */
    {"barcode_placed_past_int_range", "B 99 0 UPC39 standard P 0 E 1 0.2 Y N Y N B 'ABCDEF'\n", DML_F_STATUS_ARG, 1},
    {"barcode_turned_past_int_range", "B -99 0 UPC39 standard P 8 180 E 1 0.2 Y N Y N B 'ABCDEF'\n",
     DML_F_STATUS_ARG, 1},
};

} // namespace

TEST_F(features_reads, failures_leave_the_layer_empty)
{
    for (const fail_case &c : fail_cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        dml_table[top].is_read = 1;
        reports().clear();
        EXPECT_EQ(read(c.text), c.status);
        EXPECT_EQ(num_f(), 0);
        EXPECT_EQ(dml_table[top].is_read, 0);
        std::string msg = "error while reading features file (path - " + path + ", line - " + std::to_string(c.line) +
                          ")\n";
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, msg), 1) << all_reports();
        int track = 0;
        dml__data_get_track(&track);
        EXPECT_EQ(track, 1);
        /* a second failed reading leaves no block behind (the first may
         * leave tables it keeps) */
        gen_mem_info_struc before, after;
        ASSERT_EQ(gen__mem_get_info(&before), E_OK);
        dml_table[top].is_read = 1;
        EXPECT_EQ(read(c.text), c.status);
        ASSERT_EQ(gen__mem_get_info(&after), E_OK);
        EXPECT_EQ(after.alloc_num, before.alloc_num);
    }
}

/* A record the layer refuses even when rebuilt from its shape (an arc whose
 * radii differ by more than 5 mils) keeps its slot as a deleted line; the
 * records keep their source lines. */
TEST_F(features_reads, refused_record_keeps_its_slot)
{
    ASSERT_EQ(read("$0 r10\nL 0 0 1 0 0 P 0\nA 0 0 1 0 5 0 0 P 0 Y\nL 0 0 1 0 0 P 0\n"), E_OK) << all_reports();
    ASSERT_EQ(num_f(), 3);
    const dml_f_struc *f = DML_LYR_F(dml_table[top].ptr.lyr);
    EXPECT_FALSE(F_DELETE(f + 0));
    EXPECT_TRUE(F_DELETE(f + 1));
    EXPECT_EQ(F_TYPE(f + 1), DML_F_TYPE_LINE);
    EXPECT_FALSE(F_DELETE(f + 2));
    for (int i = 0; i < 3; i++) {
        int line = -2;
        ASSERT_EQ(dml__f_get_src_line(top, i, &line), E_OK);
        EXPECT_EQ(line, i + 1) << i;
    }
}

/* Numbers are read as the number parser of the runtime reads them, to the
 * last bit of the double, however many digits they carry. */
TEST_F(features_reads, numbers_match_the_runtime_parser)
{
    const char *numbers[] = {"0.1", "1.0000005", "-3.14159265358979323846264338327950288419716939937510",
                             "12.345678912", ".5", "-.5", "+2.25", "0.00000005", "-0.00000015", "7.",
                             "99.999999999999999999999999999", "0.000000000000000000000000000000015",
                             "000000000000000000012.5", "-0000000000000000000.25", "0000000000000099.0000001"};
    std::string text = "$0 r10\n";
    for (const char *n : numbers)
        text += std::string("L ") + n + " 0 0 0 0 P 0\n";
    ASSERT_EQ(read(text), E_OK) << all_reports();
    ASSERT_EQ(num_f(), (int)(sizeof numbers / sizeof numbers[0]));
    for (int i = 0; i < num_f(); i++) {
        SCOPED_TRACE(numbers[i]);
        double v = 0;
        ASSERT_EQ(gen__str_to_num(numbers[i], &v, nullptr), E_OK);
        double u = v * 1000 * 10160;
        u = u >= 0 ? std::trunc(u + 0.5) : std::trunc(u - 0.5);
        EXPECT_EQ(f(i)->f.line.xs, (int32_t)u);
    }
}

/* Coordinates at the bound: rounded half away from zero, a value whose
 * rounding passes the bound is refused. */
TEST_F(features_reads, coordinates_at_the_bound)
{
    const char *coords[] = {"100",           "-100",           "100.0000000491", "-100.0000000491",
                            "100.0000000493", "-100.0000000493", "99.99999995",    "100.00000005"};
    for (const char *c : coords) {
        SCOPED_TRACE(c);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        double v = 0;
        ASSERT_EQ(gen__str_to_num(c, &v, nullptr), E_OK);
        double u = v * 1000 * 10160;
        u = u >= 0 ? std::trunc(u + 0.5) : std::trunc(u - 0.5);
        int status = read(std::string("$0 r10\nP ") + c + " 0 0 P 0 0\n");
        if (std::fabs(u) > 1016000000.0) {
            EXPECT_EQ(status, IOL_CORSANE_STATUS_FORMAT);
            continue;
        }
        ASSERT_EQ(status, E_OK) << all_reports();
        ASSERT_EQ(num_f(), 1);
        EXPECT_EQ(f(0)->f.pad.x, (int32_t)u);
    }
}

/* The coordinate in units the runtime parser's double gives, rounded half
 * away from zero; false when the rounding passes the bound. */
bool reference_units(const std::string &text, int units, int32_t *out)
{
    double v = 0;
    if (gen__str_to_num(text.c_str(), &v, nullptr) != E_OK)
        return false;
    double u = units ? v / 25.4 * 1000 * 10160 : v * 1000 * 10160;
    double r = u >= 0 ? u + 0.5 : u - 0.5;
    if (!(std::fabs(r) < 1016000000.0 + 1))
        return false;
    *out = (int32_t)r;
    return true;
}

/* Coordinates of every length of whole and fraction part, signs and both
 * units: the whole-number reading of the short forms and the double reading
 * of the long ones give the reference's units, and refuse what it refuses. */
TEST_F(features_reads, coordinates_as_the_double_reading)
{
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int units = 0; units < 2; units++) {
        SCOPED_TRACE(units ? "mm" : "inch");
        std::vector<std::string> good;
        std::vector<int32_t> expect;
        std::vector<std::string> refused;
        for (int k = 0; k < 4000; k++) {
            std::string n;
            uint32_t sign = next(4);
            n += sign == 1 ? "-" : sign == 2 ? "+" : "";
            uint32_t whole = next(12), frac = next(8);
            for (uint32_t d = 0; d < whole; d++)
                n += (char)('0' + (d == 0 && whole > 3 ? next(3) : next(10)));
            if (frac > 0 || whole == 0) {
                n += '.';
                for (uint32_t d = 0; d < std::max<uint32_t>(frac, whole == 0 ? 1 : 0); d++)
                    n += (char)('0' + next(10));
            }
            int32_t u = 0;
            if (reference_units(n, units, &u)) {
                good.push_back(n);
                expect.push_back(u);
            } else if (refused.size() < 20) {
                refused.push_back(n);
            }
        }
        /* the bound itself and one step past it */
        for (const char *n : {units ? "2540" : "100", units ? "-2540.00000" : "-100.0000",
                              units ? "2540.00001" : "100.0001", units ? "-2540.000011" : "-100.00000491"}) {
            int32_t u = 0;
            if (reference_units(n, units, &u)) {
                good.push_back(n);
                expect.push_back(u);
            } else
                refused.push_back(n);
        }
        ASSERT_GT(refused.size(), 2u);
        std::string head = std::string(units ? "U MM\n" : "U I\n") + "$0 r10\n";
        std::string text = head;
        /* y is the same number made negative */
        std::vector<std::string> negs;
        for (const std::string &n : good) {
            negs.push_back("-" + n.substr(n[0] == '-' || n[0] == '+' ? 1 : 0));
            text += "P " + n + " " + negs.back() + " 0 P 0 0\n";
        }
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        ASSERT_EQ(read(text), E_OK) << all_reports();
        ASSERT_EQ(num_f(), (int)good.size());
        for (int i = 0; i < num_f(); i++) {
            SCOPED_TRACE(good[i]);
            EXPECT_EQ(f(i)->f.pad.x, expect[i]);
            int32_t neg = 0;
            ASSERT_TRUE(reference_units(negs[i], units, &neg));
            EXPECT_EQ(f(i)->f.pad.y, neg);
        }
        for (const std::string &n : refused) {
            SCOPED_TRACE(n);
            ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
            EXPECT_EQ(read(head + "P 0 0 0 P 0 0\nP " + n + " 0 0 P 0 0\n"), IOL_CORSANE_STATUS_FORMAT);
            EXPECT_EQ(num_f(), 0);
        }
    }
}

/* Coordinate forms at the edges of the reader's whole-number form (at most
 * ten whole digits, four fraction digits in inches and five in mm), with
 * junk after them and at the very end of the file: the same units as the
 * reference, or refused where it refuses. */
TEST_F(features_reads, coordinate_forms_at_the_whole_number_edges)
{
    const char *forms[] = {"0",          "-0",           "+0",          "0.",          ".5",         "-.5",
                           "5.",         "00000000.0001", "0000001",    "1234567",     "12345678",   "99.9999",
                           "99.99995",   "1.23456789",   "1.2345678",   "0.123456789012", "0.00001", "-0.00005",
                           "100.0000",   "100.0001",     "-100.00005",  "2540.00000",  "2540.00001", "7.1x",
                           "7x",         "3.25e3",       "8-1",         "1.5.",        "1..5",       ".",
                           "0000000000.5", "00000000000.5", "1234567890", "-0000000002.0000"};
    for (int units = 0; units < 2; units++) {
        SCOPED_TRACE(units ? "mm" : "inch");
        std::string head = std::string(units ? "U MM\n" : "U I\n") + "$0 r10\n";
        for (const char *form : forms) {
            SCOPED_TRACE(form);
            /* the reference reads the number and stops where it ends */
            int32_t expect = 0;
            bool good = reference_units(form, units, &expect);
            ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
            /* the triangle's third corner is (1, form), its others at y -1 */
            int status = read(head + "S P 0\nOB -1 -1 I\nOS 1 -1\nOS 1 " + form + "\nOS -1 -1\nOE\nSE\n");
            if (!good) {
                EXPECT_NE(status, E_OK);
                continue;
            }
            ASSERT_EQ(status, E_OK) << all_reports();
            ASSERT_EQ(num_f(), 1);
            mat_limits_struc box;
            ASSERT_EQ(dml__f_limits(f(0), &box), E_OK);
            int32_t minus_one = units ? -400000 : -10160000;
            EXPECT_EQ(expect > minus_one ? box.y_max : box.y_min, expect);
        }
        /* a coordinate in the last bytes of the file, no line end after it */
        for (const char *form : {"1", "0.5", "12345678.1"}) {
            SCOPED_TRACE(form);
            ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
            EXPECT_EQ(read(head + "S P 0\nOB 0 0 I\nOS 1 0\nOS 1 " + form), IOL_CORSANE_STATUS_FORMAT);
            EXPECT_EQ(num_f(), 0);
        }
    }
}

/* Fraction parts of every length up to past the whole-number form, each
 * followed by the characters that end a number or fail it, as a pad's
 * middle field and as a contour line's last: the reference's units, or
 * refused where it refuses; and a number across the end of the first block
 * read (256 KiB less the byte kept for the NUL) at every offset. */
TEST_F(features_reads, fraction_lengths_and_what_follows)
{
    const char *numbers[] = {"1.", "-1.2", "12.34", "+0.345", "-3.4567", "9.99999", "0.123456", "-.1234", ".12345"};
    const char *after[] = {"", "x", ".", "/", ":", "\t", "-"};
    for (int units = 0; units < 2; units++) {
        SCOPED_TRACE(units ? "mm" : "inch");
        const std::string head = std::string(units ? "U MM\n" : "U I\n") + "$0 r10\n";
        for (const char *number : numbers)
            for (const char *a : after) {
                const std::string form = std::string(number) + a;
                SCOPED_TRACE(form);
                int32_t expect = 0;
                bool good = reference_units(form, units, &expect);
                ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
                int status = read(head + "P 0 " + form + " 0 P 0 0\n");
                /* what follows the number is the next field here */
                bool pad_good = good && (!*a || *a == '\t');
                ASSERT_EQ(status == E_OK, pad_good) << all_reports();
                if (pad_good)
                    EXPECT_EQ(f(0)->f.pad.y, expect);
                ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
                status = read(head + "S P 0\nOB -1 -1 I\nOS 1 -1\nOS 1 " + form + "\nOS -1 -1\nOE\nSE\n");
                ASSERT_EQ(status == E_OK, good) << all_reports();
                if (!good)
                    continue;
                mat_limits_struc box;
                ASSERT_EQ(dml__f_limits(f(0), &box), E_OK);
                int32_t minus_one = units ? -400000 : -10160000;
                EXPECT_EQ(expect > minus_one ? box.y_max : box.y_min, expect);
            }
    }
    /* "-1.2345" in inches with its digits on both sides of the block's end */
    const std::string number = "-1.2345";
    for (int offset = 0; offset <= (int)number.size() + 1; offset++) {
        SCOPED_TRACE(offset);
        std::string text = "$0 r10\n#";
        const std::string line_head = "P 0 ";
        text += std::string((size_t)(262143 - offset) - text.size() - 1 - line_head.size(), 'c') + "\n" + line_head;
        ASSERT_EQ(text.size() + (size_t)offset, 262143u);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        ASSERT_EQ(read(text + number + " 0 P 0 0\nP " + number + " 1 0 P 0 0"), E_OK) << all_reports();
        ASSERT_EQ(num_f(), 2);
        EXPECT_EQ(f(0)->f.pad.y, -12345 * 1016);
        EXPECT_EQ(f(1)->f.pad.x, -12345 * 1016);
    }
}

/* Symbol numbers of the forms the count reader takes whole and those it
 * reads as doubles: the same symbol, or the same failure. */
TEST_F(features_reads, counts_as_the_runtime_parser)
{
    const char *forms[] = {"0", "+0", "-0", "0.9", "00000000000", "000000000.75", "1", "0000000001", "1.",
                           "-0.5"};
    for (const char *form : forms) {
        SCOPED_TRACE(form);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        double v = 0;
        ASSERT_EQ(gen__str_to_num(form, &v, nullptr), E_OK);
        int status = read(std::string("$0 r10\nL 0 0 1 0 ") + form + " P 0\n");
        if ((int)v != 0) {
            EXPECT_EQ(status, IOL_CORSANE_STATUS_FORMAT);
            continue;
        }
        ASSERT_EQ(status, E_OK) << all_reports();
        ASSERT_EQ(num_f(), 1);
        EXPECT_EQ(F_SYM_TYPE(f(0)), DML_F_SYM_ROUND);
    }
}

/* Odd number forms end or fail a field as the runtime parser does. */
TEST_F(features_reads, number_forms_as_the_runtime_parser)
{
    const char *forms[] = {"+-5", "-+5", ".-5", "5.-", "1.2.", "..", ".", "-", "+", "5+3", "7-", "-.", "+.5", "12x",
                           "3.25.", "0009", "-0", "4..", " \t6"};
    for (const char *form : forms) {
        SCOPED_TRACE(form);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        double v = 0;
        const char *rest = nullptr;
        int expect = gen__str_to_num(form, &v, &rest);
        int status = read(std::string("$0 r10\nL 0 0 0 0 0 P ") + form + "\n");
        if (expect != E_OK) {
            EXPECT_EQ(status, expect);
            continue;
        }
        ASSERT_EQ(status, E_OK) << all_reports();
        ASSERT_EQ(num_f(), 1);
        EXPECT_EQ(F_DCODE(f(0)), (int)v);
    }
}

/* Lines longer than the reading block, and records that straddle the ends of
 * blocks, read as short ones do; the line numbers of a report still count
 * the lines of the file. A text is stroked as it is added, and a stroked text
 * holds at most 999 characters, so the 3 MiB line is a comment line before a
 * text as long as a text may be. */
TEST_F(features_reads, long_lines_and_block_ends)
{
    const std::string long_line(3 << 20, 'x'), long_text(999, 'y');
    ASSERT_EQ(read("$0 r10\n#" + long_line + "\nT 0 0 standard P 0 0.1 0.1 1 '" + long_text + "' 0\nL 0 0 1 0 0 P 0\n"),
              E_OK)
        << all_reports();
    ASSERT_EQ(num_f(), 2);
    EXPECT_EQ(std::strlen(F_TEXT_STR(f(0))), long_text.size());
    EXPECT_EQ(f(1)->f.line.xe, 10160000);

    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    reports().clear();
    EXPECT_EQ(read("$0 r10\n#" + long_line + "\nL 0 0 1 0 3 P 0\n"), IOL_CORSANE_STATUS_FORMAT);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "error while reading features file (path - " + path + ", line - 3)\n"),
              1)
        << all_reports();

    /* a contour line is read to its first 512 characters: the hole word
     * beyond them is not seen, so the polygon keeps its clockwise run */
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    ASSERT_EQ(iol__corsane_set_keep_poly_dir(true), E_OK);
    const std::string blanks(600, ' ');
    int status = read("S P 0\nOB 0 0" + blanks + "H\nOS 0 1\nOS 1 1\nOS 0 0\nOE\nSE\nS P 0\nOB 0 0 H\nOS 0 1\n"
                      "OS 1 1\nOS 0 0\nOE\nSE\n");
    ASSERT_EQ(iol__corsane_set_keep_poly_dir(false), E_OK);
    ASSERT_EQ(status, E_OK) << all_reports();
    ASSERT_EQ(num_f(), 2);
    const mat_cont_struc *cut = F_SURFACE_CONT(f(0)), *whole = F_SURFACE_CONT(f(1));
    ASSERT_EQ(C_TYPE(&cut[2]), MAT_CONT_TYPE_POLY);
    ASSERT_EQ(C_TYPE(&whole[2]), MAT_CONT_TYPE_POLY);
    EXPECT_NE(cut[2].e.poly.flags & MAT_POLY_ISLAND, 0u);
    EXPECT_EQ(whole[2].e.poly.flags & MAT_POLY_ISLAND, 0u);

    /* many short records across several blocks */
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    std::string many = "$0 r10\n";
    const int n = 120000;
    for (int i = 0; i < n; i++)
        many += "L 0 0 " + std::to_string(i % 97) + ".125 0 0 P 0\n";
    many += "L 0 0 1 0 3 P 0\n";
    reports().clear();
    EXPECT_EQ(read(many), IOL_CORSANE_STATUS_FORMAT);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR,
                            "error while reading features file (path - " + path + ", line - " + std::to_string(n + 2) +
                                ")\n"),
              1)
        << all_reports();
    many.resize(many.size() - std::strlen("L 0 0 1 0 3 P 0\n"));
    ASSERT_EQ(read(many), E_OK) << all_reports();
    ASSERT_EQ(num_f(), n);
    for (int i : {0, 1, 45000, 45001, n - 1})
        EXPECT_EQ(f(i)->f.line.xe, (int32_t)((i % 97 + 0.125) * 10160000)) << i;
}

/* A big file keeps its texts and contours in a memory pool: they read as
 * those of a small file, and the memory layer gets all of it back when the
 * layer is cleared or when the read fails on the file's last line. */
TEST_F(features_reads, parts_of_a_big_file)
{
    const std::string text = "T 1 2 standard P 0 0.1 0.2 1.5 'R12' 0\n",
                      surface = "S P 0\nOB 0 0 I\nOS 0 0.5\nOS 0.5 0.5\nOS 0 0\nOE\nSE\n";
    ASSERT_EQ(read("$0 r10\n" + text + surface), E_OK) << all_reports();
    ASSERT_EQ(num_f(), 2);
    const std::string small_str = F_TEXT_STR(f(0));
    const dml_f_text_param_struc small_par = *F_TEXT_PARAM(f(0));
    const mat_cont_struc *c = F_SURFACE_CONT(f(1));
    const std::vector<mat_cont_struc> small_cont(c, c + C_HDR_NREC(c));
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);

    gen_mem_info_struc before;
    ASSERT_EQ(gen__mem_get_info(&before), E_OK);
    gen__mem_pool_spare_free();
    long long spare_before = 0;
    ASSERT_EQ(gen__mem_pool_held(&spare_before), E_OK);
    std::string big = "$0 r10\n";
    const int pairs = 13000;
    for (int i = 0; i < pairs; i++)
        big += text + surface;
    ASSERT_GE(big.size(), (size_t)(1 << 20));
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing" : "read");
        reports().clear();
        int status = read(fail ? big + "L 0 0 1 0 3 P 0\n" : big);
        if (fail) {
            EXPECT_EQ(status, IOL_CORSANE_STATUS_FORMAT);
            EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "error while reading features file (path - " + path +
                                                            ", line - " + std::to_string(pairs * 8 + 2) + ")\n"),
                      1)
                << all_reports();
            EXPECT_EQ(num_f(), 0);
        } else {
            ASSERT_EQ(status, E_OK) << all_reports();
            ASSERT_EQ(num_f(), 2 * pairs);
            for (int i : {0, pairs, 2 * pairs - 2}) {
                EXPECT_EQ(F_TEXT_STR(f(i)), small_str);
                EXPECT_EQ(std::memcmp(F_TEXT_PARAM(f(i)), &small_par, sizeof small_par), 0);
                const mat_cont_struc *big_cont = F_SURFACE_CONT(f(i + 1));
                ASSERT_EQ(C_HDR_NREC(big_cont), (int)small_cont.size());
                EXPECT_EQ(std::memcmp(big_cont, small_cont.data(), small_cont.size() * sizeof(mat_cont_struc)), 0);
            }
            /* a text given a new string lets its pooled one go */
            ASSERT_EQ(dml__f_text_modify(f(0), "R13", 0, 0, 0, -1, -1), E_OK);
            EXPECT_STREQ(F_TEXT_STR(f(0)), "R13");
            ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        }
        gen_mem_info_struc after;
        ASSERT_EQ(gen__mem_get_info(&after), E_OK);
        /* emptied chunks kept for the next read are no leak */
        gen__mem_pool_spare_free();
        long long spare_after = 0;
        ASSERT_EQ(gen__mem_pool_held(&spare_after), E_OK);
        EXPECT_EQ(after.alloc_num, before.alloc_num);
        EXPECT_EQ(after.alloc_size, before.alloc_size);
        EXPECT_EQ(spare_after, spare_before);
    }
}

/* Surfaces one after another, of more and fewer edges, with holes, arcs,
 * a polygon too small to keep and a failing one between good ones: each
 * contour in the layer is record for record the one the contour parser
 * makes of the same lines on its own. */
TEST_F(features_reads, surfaces_in_a_row_as_the_contour_parser)
{
    std::vector<std::string> bodies;
    std::string big = "OB 0 0 I\n";
    for (int i = 1; i <= 40; i++)
        big += "OS " + std::to_string(i * 0.01) + " " + std::to_string((i % 2) * 0.02) + "\n";
    big += "OS 0.4 1\nOS 0 1\nOS 0 0\nOE\n";
    bodies.push_back(big);
    bodies.push_back("OB 0 0 I\nOS 0 1\nOS 1 1\nOS 0 0\nOE\n");
    bodies.push_back("OB 0 0 I\nOS 0 1\nOS 1 1\nOC 1 0 1 0.5 Y\nOS 0 0\nOE\nOB 0.25 0.25 H\nOS 0.5 0.25\n"
                     "OS 0.5 0.5\nOS 0.25 0.25\nOE\n");
    bodies.push_back("OB 0 0 I\nOS 0 0.0000005\nOS 0.0000005 0.0000005\nOS 0 0\nOE\nOB 2 2 I\nOS 2 3\nOS 3 3\n"
                     "OS 2 2\nOE\n");
    bodies.push_back(big + "OB 0.1 0.1 H\nOS 0.2 0.5\nOS 0.3 0.1\nOS 0.1 0.1\nOE\n");
    std::string text = "U MM\n";
    for (const std::string &b : bodies)
        text += "S P 0\n" + b + "SE\n";
    ASSERT_EQ(read(text), E_OK) << all_reports();
    ASSERT_EQ(num_f(), (int)bodies.size());
    for (size_t k = 0; k < bodies.size(); k++) {
        SCOPED_TRACE(k);
        FILE *fp = std::tmpfile();
        ASSERT_NE(fp, nullptr);
        std::string lines = bodies[k] + "SE\n";
        std::fwrite(lines.data(), 1, lines.size(), fp);
        std::rewind(fp);
        int count = 0;
        mat_cont_struc *alone = nullptr;
        ASSERT_EQ(iol__corsane_rec_parse(fp, 1, &count, &alone), E_OK);
        std::fclose(fp);
        ASSERT_NE(alone, nullptr);
        const mat_cont_struc *read_cont = F_SURFACE_CONT(f((int)k));
        ASSERT_NE(read_cont, nullptr);
        int n = C_HDR_NREC(alone);
        ASSERT_EQ(C_HDR_NREC(read_cont), n);
        EXPECT_EQ(read_cont[0].e.hdr.nalloc, n);
        alone[0].e.hdr.nalloc = n;
        for (int i = 0; i < n; i++) {
            /* the layer gives limit records their fast-find masks */
            mat_cont_struc r = read_cont[i];
            if (C_TYPE(&r) == MAT_CONT_TYPE_LIM)
                r.e.lim.xff = r.e.lim.yff = 0;
            EXPECT_EQ(std::memcmp(&r, &alone[i], sizeof(mat_cont_struc)), 0) << "record " << i;
        }
        mat__cont_free(alone);
    }

    /* a surface left open between good ones fails at its line */
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    reports().clear();
    EXPECT_EQ(read("S P 0\n" + bodies[1] + "SE\nS P 0\nOB 0 0 I\nOS 0 1\nSE\nS P 0\n" + bodies[2] + "SE\n"),
              IOL_CORSANE_STATUS_FORMAT);
    EXPECT_EQ(num_f(), 0);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "error while reading features file (path - " + path + ", line - 11)\n"),
              1)
        << all_reports();
}

/* A layer read whole ends as the same records appended one by one would
 * leave it: limits, fast-find grid and every record's masks (a surface's
 * contour too), however often the grid changes during the read. */
TEST_F(features_reads, masks_as_one_by_one_appending)
{
    std::string text = "$0 r10\n$1 s20\n";
    const double at[] = {0, 0.5, 3, 12, -20, 40, 60, -75, 90};
    for (double x : at) {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "L %g %g %g %g 0 P 0\nP %g %g 1 P 0 0\nS P 0\nOB %g %g I\nOS %g %g\nOS %g %g\nOS %g %g\nOE\nSE\n"
                      "T %g %g standard P 0 0.1 0.1 1 'x' 0\nA %g 0 %g 0 %g 0 0 P 0 Y\n",
                      x, x / 2, x + 0.1, x / 2, x / 3, x, x, x, x + 0.2, x, x + 0.2, x + 0.2, x, x, x, -x, x + 1, x - 1,
                      x);
        text += buf;
    }
    /* an arc whose centre the validation moves, at the layer's edge */
    text += "L 1 1 2 2 1 P 0\nA 95 0 96 0 95.501 0.3 0 P 0 Y\n";
    ASSERT_EQ(read(text), E_OK) << all_reports();
    ASSERT_EQ(num_f(), 9 * 5 + 2);

    int ref = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "ref", pcb, 0, &ref), E_OK);
    for (int i = 0; i < num_f(); i++) {
        int ind = -1;
        ASSERT_EQ(dml__f_insert(ref, f(i), &ind, nullptr, 1), E_OK) << i;
    }
    const dml_lyr_struc *a = lyr(), *b = dml_table[ref].ptr.lyr;
    auto same_box = [](const mat_limits_struc &p, const mat_limits_struc &q) {
        return p.x_min == q.x_min && p.y_min == q.y_min && p.x_max == q.x_max && p.y_max == q.y_max;
    };
    EXPECT_TRUE(same_box(a->limits, b->limits));
    EXPECT_TRUE(same_box(a->ff_limits, b->ff_limits));
    EXPECT_EQ(a->x_ffb, b->x_ffb);
    EXPECT_EQ(a->y_ffb, b->y_ffb);
    const dml_f_struc *fa = DML_LYR_F(a), *fb = DML_LYR_F(b);
    for (int i = 0; i < num_f(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fa[i].x_mask, fb[i].x_mask);
        EXPECT_EQ(fa[i].y_mask, fb[i].y_mask);
        if (F_TYPE(&fa[i]) != DML_F_TYPE_SURFACE)
            continue;
        const mat_cont_struc *ca = F_SURFACE_CONT(&fa[i]), *cb = F_SURFACE_CONT(&fb[i]);
        ASSERT_TRUE(C_LEGAL_CONT(ca) && C_LEGAL_CONT(cb));
        ASSERT_EQ(C_HDR_NREC(ca), C_HDR_NREC(cb));
        for (int k = 0; k < C_HDR_NREC(ca); k++)
            if (C_TYPE(&ca[k]) == MAT_CONT_TYPE_LIM) {
                EXPECT_EQ(ca[k].e.lim.xff, cb[k].e.lim.xff) << k;
                EXPECT_EQ(ca[k].e.lim.yff, cb[k].e.lim.yff) << k;
            }
    }
    dml__data_delete_no_record(ref);
}

TEST_F(features_reads, symbol_name_outside_the_job_is_refused)
{
    /* the name would become a folder of the job's symbols */
    EXPECT_NE(read("$0 ../x\nL 0 0 1 0 0 P 0\n"), E_OK);
    EXPECT_EQ(num_f(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST_F(features_reads, missing_file)
{
    EXPECT_EQ(iol__corsane_read_features((dir / "nothing").c_str(), top), IOL_CORSANE_STATUS_MISSING);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "file not found - " + (dir / "nothing").string()), 1);
}

TEST(iol_corsane_features, quoted_text)
{
    struct {
        const char *id, *in, *text, *after;
        int status;
    } cases[] = {
        {"plain", "x 'abc' 1", "abc", " 1", E_OK},
        {"inner_quote_kept", "'it's' 0", "it's", " 0", E_OK},
        {"empty", "''", "", "", E_OK},
        {"no_close", "'abc", "", "", IOL_CORSANE_STATUS_QUOTE},
        {"none", "abc", "", "", IOL_CORSANE_STATUS_QUOTE},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        char text[64] = "";
        const char *after = nullptr;
        ASSERT_EQ(iol__corsane_quoted_text(c.in, text, &after), c.status);
        if (c.status == E_OK) {
            EXPECT_STREQ(text, c.text);
            EXPECT_STREQ(after, c.after);
        }
    }
}

TEST_F(features_reads, attributes_of_all_types)
{
    int b = add_def("drill_stop", DML_ATR_TYPE_BOL);
    int tx = add_def("net_name", DML_ATR_TYPE_TXT);
    int o = add_def("class", DML_ATR_TYPE_OPT);
    int i = add_def("count", DML_ATR_TYPE_INT);
    int fl = add_def("weight", DML_ATR_TYPE_FLT);
    ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK);
    ASSERT_EQ(read("$0 r10\n@0 drill_stop\n@1 net_name\n@2 class\n@3 count\n@4 weight\n@5 no_such_attr\n"
                   "&0 gnd\n&1 vcc\n"
                   "L 0 0 1 0 0 P 0;0,1=1,2=2,3=-7,4=0.5,5=3\n"
                   "T 0 0 standard P 0 0.1 0.1 1 'a;b';1=0\n"
                   "P 0 0 0 P 0 0;2=9,3=4\n"),
              E_OK)
        << all_reports();
    ASSERT_EQ(num_f(), 3);
    dml_fatr_struc v0 = values(0);
    ASSERT_EQ(v0.num_val, 5);
    EXPECT_EQ(v0.val[0].atr_num, b);
    EXPECT_EQ(v0.val[1].atr_num, tx);
    const char *txt = nullptr;
    ASSERT_EQ(dml__fatr_get_txt(top, v0.val[1].u.tind, &txt), E_OK);
    EXPECT_STREQ(txt, "vcc");
    EXPECT_EQ(v0.val[2].atr_num, o);
    EXPECT_EQ(v0.val[2].u.o, 2);
    EXPECT_EQ(v0.val[3].atr_num, i);
    EXPECT_EQ(v0.val[3].u.i, -7);
    EXPECT_EQ(v0.val[4].atr_num, fl);
    EXPECT_FLOAT_EQ(v0.val[4].u.f, 0.5f);
    EXPECT_EQ(F_HAS_ATTR(f(0)), 1);

    dml_fatr_struc v1 = values(1);
    ASSERT_EQ(v1.num_val, 1);
    ASSERT_EQ(dml__fatr_get_txt(top, v1.val[0].u.tind, &txt), E_OK);
    EXPECT_STREQ(txt, "gnd");
    EXPECT_STREQ(F_TEXT_STR(f(1)), "a;b");

    /* the option beyond the definition is dropped with a warning, the rest kept */
    dml_fatr_struc v2 = values(2);
    ASSERT_EQ(v2.num_val, 1);
    EXPECT_EQ(v2.val[0].atr_num, i);
    EXPECT_EQ(v2.val[0].u.i, 4);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Illegal option number 9 of \"class\" attribute for #3 in "), 1)
        << all_reports();
}

/* Records of one attribute part: each gets its values, an option out of
 * range is warned about for each record, and a part read again after the
 * tables change takes the new tables. */
TEST_F(features_reads, records_of_one_attribute_part)
{
    int o = add_def("class", DML_ATR_TYPE_OPT);
    int i = add_def("count", DML_ATR_TYPE_INT);
    ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK);
    ASSERT_EQ(read("$0 r10\n@0 class\n@1 nothing\n"
                   "P 0 0 0 P 0 0;0=9\nP 0 0 0 P 0 0;0=9\n"
                   "L 0 0 1 0 0 P 0;0=2,1=3\nL 0 0 1 0 0 P 0;0=2,1=3\n"
                   "@1 count\nL 0 0 1 0 0 P 0;0=2,1=3\n"),
              E_OK)
        << all_reports();
    ASSERT_EQ(num_f(), 5);
    for (int k : {2, 3}) {
        SCOPED_TRACE(k);
        dml_fatr_struc v = values(k);
        ASSERT_EQ(v.num_val, 1);
        EXPECT_EQ(v.val[0].atr_num, o);
        EXPECT_EQ(v.val[0].u.o, 2);
    }
    EXPECT_EQ(values(0).num_val, 0);
    EXPECT_EQ(values(1).num_val, 0);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Illegal option number 9 of \"class\" attribute for #1 in "), 1)
        << all_reports();
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Illegal option number 9 of \"class\" attribute for #2 in "), 1)
        << all_reports();
    dml_fatr_struc v4 = values(4);
    ASSERT_EQ(v4.num_val, 2);
    EXPECT_EQ(v4.val[1].atr_num, i);
    EXPECT_EQ(v4.val[1].u.i, 3);
}

/* The attribute part is found wherever its ";" stands in the line (the
 * line is looked at sixteen bytes at a time): before it a NUL byte ends the
 * line's text, a ";" inside a text's quotes is the text's own, and the last
 * line of a file may have no line end. */
TEST_F(features_reads, attribute_part_wherever_it_stands)
{
    add_def("count", DML_ATR_TYPE_INT);
    ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK);
    std::string text = "$0 r10\n@0 count\n";
    std::vector<int> want;
    for (int k = 0; k < 40; k++) {
        const std::string lead((size_t)(k % 3), ' '), pad((size_t)k, ' ');
        text += lead + (k % 2 ? "P 0 0 0 P 0 0" : "L 0 0 1 0 0 P 0") + pad + ";0=" + std::to_string(k) + "\n";
        want.push_back(k);
    }
    text += std::string("L 0 0 1 0 0 P 0") + '\0' + ";0=5\n";
    want.push_back(-1);
    text += "T 0 0 standard P 0 0.1 0.1 1 'a;b' 0;0=7\n";
    want.push_back(7);
    text += "T 0 0 standard P 0 0.1 0.1 1 'a;b' 0\n";
    want.push_back(-1);
    text += "T 0 0 standard P 0 0.1 0.1 1 'ab' 0   ;0=8\n";
    want.push_back(8);
    text += "P 0 0 0 P 0 0;0=9";
    want.push_back(9);
    ASSERT_EQ(read(text), E_OK) << all_reports();
    ASSERT_EQ(num_f(), (int)want.size());
    for (size_t k = 0; k < want.size(); k++) {
        SCOPED_TRACE(k);
        dml_fatr_struc v = values((int)k);
        if (want[k] < 0) {
            EXPECT_EQ(v.num_val, 0);
            continue;
        }
        ASSERT_EQ(v.num_val, 1);
        EXPECT_EQ(v.val[0].u.i, want[k]);
    }
}

TEST_F(features_reads, attribute_table_errors)
{
    add_def("drill_stop", DML_ATR_TYPE_BOL);
    add_def("count", DML_ATR_TYPE_INT);
    ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK);
    struct {
        const char *id, *text;
        int status;
    } cases[] = {
        {"at_twice_known", "@0 drill_stop\n@0 count\n", IOL_CORSANE_STATUS_ARG},
        {"at_twice_unknown_first", "@0 nothing\n@0 count\n", E_OK},
        {"amp_twice", "&0 a\n&0 b\n", IOL_CORSANE_STATUS_ARG},
        {"item_outside_table", "$0 r10\n@0 count\nL 0 0 1 0 0 P 0;1=3\n", IOL_CORSANE_STATUS_ARG},
        {"missing_equals", "$0 r10\n@0 count\nL 0 0 1 0 0 P 0;0\n", IOL_CORSANE_STATUS_ARG},
        {"text_without_amp", "$0 r10\n@0 count\n@1 drill_stop\nL 0 0 1 0 0 P 0;1,0=2\n", E_OK},
        /* an item's "=" and value are its own: the next item's never stand in */
        {"equals_only_in_next_item", "$0 r10\n@0 count\n@1 drill_stop\nL 0 0 1 0 0 P 0;0,1=2\n",
         IOL_CORSANE_STATUS_ARG},
        {"value_cut_at_comma", "$0 r10\n@0 count\n@1 drill_stop\nL 0 0 1 0 0 P 0;0=,1\n", 3},
        {"value_blank_before_comma", "$0 r10\n@0 count\n@1 drill_stop\nL 0 0 1 0 0 P 0;0= \t,1\n", 3},
        {"trailing_comma", "$0 r10\n@0 count\nL 0 0 1 0 0 P 0;0=1,\n", IOL_CORSANE_STATUS_ARG},
        {"empty_part", "$0 r10\n@0 count\nL 0 0 1 0 0 P 0;\n", IOL_CORSANE_STATUS_ARG},
        {"blank_item", "$0 r10\n@0 count\n@1 drill_stop\nL 0 0 1 0 0 P 0;1, ,0=2\n", IOL_CORSANE_STATUS_ARG},
        {"spaces_around_items", "$0 r10\n@0 count\n@1 drill_stop\nL 0 0 1 0 0 P 0; 1 ,\t0 = 2 \n", E_OK},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        EXPECT_EQ(read(c.text), c.status) << all_reports();
    }
}

TEST_F(features_reads, attribute_names_of_a_file_not_read)
{
    const char *names[] = {"net_name", ".Smd"};
    struct {
        const char *id, *text;
        bool exists;
    } cases[] = {
        {"found_any_case", "F 1\n@0 .SMD \n", true},
        {"other_names", "@0 drill\n@1 net_namex\n", false},
        {"after_first_feature", "$0 r10\nL 0 0 1 0 0 P 0\n@0 net_name\n", false},
        {"blank_lines_skipped", "\n\n@3 net_name\n", true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        write_file(path, c.text);
        bool exists = !c.exists;
        ASSERT_EQ(iol__corsane_file_has_atrs(path.c_str(), names, 2, &exists), E_OK);
        EXPECT_EQ(exists, c.exists);
    }
    bool exists = true;
    EXPECT_EQ(iol__corsane_file_has_atrs((dir / "none").c_str(), names, 2, &exists), IOL_CORSANE_STATUS_MISSING);
    EXPECT_FALSE(exists);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "file does not exist - " + (dir / "none").string()), 1);
    exists = true;
    EXPECT_EQ(iol__corsane_attr_exists(top, names, 0, &exists), E_OK);
    EXPECT_FALSE(exists);
}

/* A reader giving an appended record its values leaves the layer as the
 * general assignment does: pairs, has-attributes and ".comp" bits, with an
 * attribute twice in one set, an empty set, a boolean, a definition that
 * features may not carry, and values given to a record that is no longer
 * the last. */
TEST_F(features_reads, values_of_appended_records_as_the_general_assignment)
{
    int b = add_def("drill_stop", DML_ATR_TYPE_BOL);
    int n = add_def("count", DML_ATR_TYPE_INT);
    int c = add_def(".comp", DML_ATR_TYPE_OPT);
    int m = add_def("comp_only", DML_ATR_TYPE_INT);
    ((dml_atr_struc *)ENT_PTR(atrid).any)->elem[m].ent_mask = DML_ATR_MASK_COMPONENT;
    int bot = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "bot", pcb, 0, &bot), E_OK);
    const int lyrs[2] = {top, bot};
    for (int l : lyrs) {
        ASSERT_EQ(dml__fatr_lyr_refresh(l), E_OK);
        dml_table[l].is_read = 0;
    }
    dml_f_read_struc rd;
    ASSERT_EQ(dml__f_read_begin(bot, &rd), E_OK);
    struct step {
        int f_ind; /* -1: a new record */
        std::vector<dml_fatr_val> vals;
    };
    auto val = [](int num, int i) {
        dml_fatr_val v;
        std::memset(&v, 0, sizeof v);
        v.atr_num = num;
        v.u.i = i;
        return v;
    };
    const step steps[] = {{-1, {val(b, 1), val(n, 5)}}, {-1, {val(n, 3), val(m, 8), val(n, 4)}},
                          {-1, {val(c, 1)}},            {0, {val(n, 7), val(c, 2)}},
                          {-1, {}},                     {-1, {val(c, 0), val(b, 9)}},
                          {-1, {val(m, 6)}},            {-1, {val(n, -2)}},
                          {5, {val(b, 1), val(m, 2)}}};
    for (const step &s : steps) {
        for (int l : lyrs) {
            int ind = s.f_ind;
            if (ind < 0) {
                dml_f_struc f;
                std::memset(&f, 0, sizeof f);
                F_SET_TYPE(&f, DML_F_TYPE_PAD);
                F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
                f.sym = 10 * MIL;
                f.ind = -1;
                f.f.pad = {MIL * ind, 0};
                ASSERT_EQ(l == top ? dml__f_add_raw(l, &f, &ind) : dml__f_read_add(&rd, &f, &ind), E_OK);
            }
            dml_fatr_struc set;
            set.num_val = (int)s.vals.size();
            for (size_t k = 0; k < s.vals.size(); k++)
                set.val[k] = s.vals[k];
            if (l == top)
                ASSERT_EQ(dml__fatr_set_f(l, &set, ind, 1, nullptr), E_OK);
            else
                ASSERT_EQ(dml__fatr_read_set(&rd, &set, ind), E_OK);
        }
    }
    ASSERT_EQ(dml__f_read_end(&rd), E_OK);
    const dml_lyr_struc *lt = dml_table[top].ptr.lyr, *lb = dml_table[bot].ptr.lyr;
    ASSERT_EQ(lb->num_f, lt->num_f);
    for (int i = 0; i < lt->num_f; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DML_LYR_F(lb)[i].word, DML_LYR_F(lt)[i].word);
        dml_fatr_struc vt, vb;
        ASSERT_EQ(dml__fatr_get_f(top, -1, i, &vt), E_OK);
        ASSERT_EQ(dml__fatr_get_f(bot, -1, i, &vb), E_OK);
        ASSERT_EQ(vb.num_val, vt.num_val);
        for (int k = 0; k < vt.num_val; k++) {
            EXPECT_EQ(vb.val[k].atr_num, vt.val[k].atr_num);
            EXPECT_EQ(vb.val[k].u.i, vt.val[k].u.i);
        }
    }
    for (int k = 0; k < lt->fatr_lyr.num_list; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lb->fatr_lyr.list[k].num_sort, lt->fatr_lyr.list[k].num_sort);
        EXPECT_EQ(lb->fatr_lyr.list[k].num_add, lt->fatr_lyr.list[k].num_add);
    }
    /* the ".comp" value 1 and 2 set the bit, 0 leaves it clear */
    EXPECT_NE(DML_LYR_F(lt)[2].word & 0x80000000u, 0u);
    EXPECT_EQ(DML_LYR_F(lt)[4].word & 0x80000000u, 0u);
    /* no feature carries the component-only value */
    EXPECT_EQ(lt->fatr_lyr.list[m].num_sort + lt->fatr_lyr.list[m].num_add, 0);
}
