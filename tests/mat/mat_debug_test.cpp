/* Geometry text dumps: shapes and contours written and read back, the dump
 * layout, the reader's checks, the private debug files, the two-shape tests,
 * the contour statistics and the point-on-curve self-tests. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "mat.h"
#include "mat/mat_log_capture.h"
#include "mat/mat_poly_fixture.h"
#include "mat/mat_scratch_tmp.h"

namespace {

namespace fs = std::filesystem;

/* A temporary directory of its own for the debug files, restored afterwards. */
struct debug_dir : mat_scratch_tmp {
    // The scratch base is given the name "mat_debug_test"; every test below reads the debug dumps
    // from mat_debug.out and supplies input through mat_debug.in in this directory.
    debug_dir() : mat_scratch_tmp("mat_debug_test") {}
    // The dump file. Every print, memo and self-test call appends to it, so tests remove it with
    // fs::remove whenever they need a dump that starts empty.
    std::string out() const { return dir + "/mat_debug.out"; }
    // The file read by mat__debug_read_shape, mat__debug_read_cont and the two-shape tests.
    std::string in() const { return dir + "/mat_debug.in"; }
    std::string read_out() const
    {
        // It is opened in binary so the text is compared byte for byte with the stored reference
        // dump, with no newline translation.
        std::ifstream f(out(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    void write_in(const std::string &text) const
    {
        // Each call replaces the whole input, so a case never sees text left over from an earlier
        // case.
        std::ofstream f(in(), std::ios::binary | std::ios::trunc);
        f << text;
    }
    /* The dumps written so far become the input. */
    void out_to_in() const { write_in(read_out()); }
};

// Splits on '\n' and drops the newlines. A final newline adds no empty last element, so back() is
// the last real line; the separator check in dump_layout relies on this.
std::vector<std::string> debug_lines_of(const std::string &text)
{
    std::vector<std::string> r;
    std::stringstream ss(text);
    std::string l;
    while (std::getline(ss, l))
        r.push_back(l);
    return r;
}

// Takes start, end, centre and flags. The curve is zero-initialised first, so fields left unset
// compare equal in the later memcmp of whole shapes.
mat_curve_struc debug_curve(int xs, int ys, int xe, int ye, int xc, int yc, unsigned flags)
{
    mat_curve_struc c{};
    c.ps = {xs, ys};
    c.pe = {xe, ye};
    c.pc = {xc, yc};
    c.flags = flags;
    return c;
}

/* An island of a segment square with a curved side and a square hole. */
mat_cont_struc *debug_island_with_hole()
{
    // The island has three segments and one curve, and the hole has four segments.
    // contour_statistics expects 14 records, 7 segments and 1 curve from this contour.
    mat_poly_struc *isl = fx_poly({fx_seg(0, 0), fx_seg(0, 1000), fx_seg(1000, 1000), fx_curve(1000, 0, 500, 0, true)});
    mat_poly_struc *hole = fx_poly(fx_segs({{200, 200}, {400, 200}, {400, 400}, {200, 400}}));
    return fx_cont({isl, hole});
}

// One island of four segments, with its corners taken in the order (x,y), (x,y+s), (x+s,y+s),
// (x+s,y). dump_layout expects 8 records from it.
mat_cont_struc *square_cont(int x, int y, int s)
{
    return fx_cont({fx_poly(fx_segs({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}))});
}

} // namespace

TEST(mat_debug, shapes_read_back_as_dumped)
{
    debug_dir d;
    mat_cont_struc *cont = debug_island_with_hole();
    ASSERT_NE(cont, nullptr);
    // Nine shapes cover every type except MAT_SHAPE_POLY, which is tested after the close because
    // it does not read back.
    std::vector<mat_shape_struc> shapes(9);
    shapes[0].type = MAT_SHAPE_POINT;
    shapes[0].s.point = {-12, 34};
    shapes[1].type = MAT_SHAPE_SEG;
    shapes[1].s.seg = {{1, 2}, {-300, 400}};
    shapes[2].type = MAT_SHAPE_CURVE;
    shapes[2].s.curve = debug_curve(100, 0, 0, 100, 0, 0, MAT_CURVE_CW | MAT_CURVE_CONVEX);
    shapes[3].type = MAT_SHAPE_LINE;
    shapes[3].s.line = {{{0, 0}, {5000, 10}}, MAT_W_MAKE(250, MAT_CAP_SQUARE)};
    shapes[4].type = MAT_SHAPE_CIRCLE;
    shapes[4].s.circle = {{7, -7}, 99};
    shapes[5].type = MAT_SHAPE_SQUARE;
    shapes[5].s.square = {{-70, 70}, 45};
    shapes[6].type = MAT_SHAPE_RECT;
    shapes[6].s.rect = {{-10, -20}, 300, 40};
    shapes[7].type = MAT_SHAPE_ARC;
    shapes[7].s.arc = {debug_curve(0, 100, 100, 0, 0, 0, 0), MAT_W_MAKE(31, MAT_CAP_ROUND)};
    shapes[8].type = MAT_SHAPE_CONT;
    shapes[8].s.cont = cont;
    // Each print appends one block to the output. out_to_in then turns all nine blocks into the
    // input, in the same order.
    for (const mat_shape_struc &s : shapes)
        ASSERT_EQ(mat__debug_print_shape(&s), E_OK);
    d.out_to_in();
    ASSERT_EQ(mat__debug_open("r"), E_OK); /* one hold: the reads follow each other */
    for (const mat_shape_struc &s : shapes) {
        // Failures are labelled with the numeric type of the shape that was being read.
        SCOPED_TRACE(s.type);
        mat_shape_struc r{};
        ASSERT_EQ(mat__debug_read_shape(&r), E_OK);
        ASSERT_EQ(r.type, s.type);
        if (s.type == MAT_SHAPE_CONT) {
            char equal = 0;
            // A tolerance of 0 demands that the two contours are exactly equal.
            ASSERT_EQ(mat__cont_equal(r.s.cont, s.s.cont, 0, &equal), E_OK);
            EXPECT_TRUE(equal);
            /* a polygon header inside a contour reads back with nalloc -1 */
            std::vector<mat_cont_struc> want(s.s.cont, s.s.cont + C_HDR_NREC(cont));
            for (mat_cont_struc &rec : want)
                if (C_TYPE(&rec) == MAT_CONT_TYPE_POLY)
                    rec.e.poly.nalloc = -1;
            // Record 0, the contour header, is left out of the byte comparison; only its record
            // count is checked on the next line.
            EXPECT_EQ(std::memcmp(&r.s.cont[1], &want[1], sizeof(mat_cont_struc) * (want.size() - 1)), 0);
            EXPECT_EQ(C_HDR_NREC(r.s.cont), C_HDR_NREC(cont));
            // The read contour belongs to r and is released here. The original contour is freed
            // only after the close.
            mat__debug_shape_free(&r);
        } else {
            // The whole union can be compared as bytes because both the vector elements and r were
            // value-initialised, which zeroes the unused bytes as well.
            EXPECT_EQ(std::memcmp(&r.s, &s.s, sizeof s.s), 0);
        }
    }
    // The type is preset to -1 so that the expectation below shows the reader actually wrote 0
    // when no shape was left.
    mat_shape_struc none{};
    none.type = -1;
    ASSERT_EQ(mat__debug_read_shape(&none), E_OK);
    EXPECT_EQ(none.type, 0) << "past the last shape";
    // This releases the single hold taken by mat__debug_open. files_are_private shows that a close
    // with no hold is answered with MAT_DEBUG_STATUS_ARG.
    ASSERT_EQ(mat__debug_close(), E_OK);
    mat__cont_free(cont);

    /* a polygon shape is not dumped and does not read back */
    mat_point_struc pts[3] = {{0, 0}, {10, 0}, {0, 10}};
    mat_shape_struc poly{};
    poly.type = MAT_SHAPE_POLY;
    poly.s.poly = {pts, 3};
    // Printing a polygon still returns E_OK. Its block ends with the type line, the unimplemented
    // line and a separator, which is why the checks look at size-3 and size-2.
    ASSERT_EQ(mat__debug_print_shape(&poly), E_OK);
    const std::vector<std::string> l = debug_lines_of(d.read_out());
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 3], "   MAT_SHAPE_POLY");
    EXPECT_EQ(l[l.size() - 2], " -- unimplemented");
    // A hand-written copy of that block is used as input. The reader refuses it with
    // MAT_DEBUG_STATUS_ARG and leaves the type at 0.
    d.write_in("---------------------------------\nMAT_SHAPE\n   MAT_SHAPE_POLY\n -- unimplemented\n");
    mat_shape_struc r{};
    log_capture cap;
    EXPECT_EQ(mat__debug_read_shape(&r), MAT_DEBUG_STATUS_ARG);
    EXPECT_EQ(r.type, 0);
}

TEST(mat_debug, dump_layout)
{
    debug_dir d;
    /* one island of four segments: the stored dump */
    mat_cont_struc *sq = square_cont(0, 0, 1000);
    ASSERT_EQ(mat__debug_print_cont(sq), E_OK);
    // The reference dump is read from the test data tree and compared exactly, including field
    // order, indentation and separators.
    std::ifstream f(std::string(JOX_TEST_DATA) + "/mat/debug/square.txt", std::ios::binary);
    ASSERT_TRUE(f.good());
    std::stringstream want;
    want << f.rdbuf();
    EXPECT_EQ(d.read_out(), want.str());
    EXPECT_EQ(C_HDR_NREC(sq), 8);

    /* a contour inside a shape dump: records at 6, fields at 9, no separator */
    fs::remove(d.out());
    mat_shape_struc s{};
    s.type = MAT_SHAPE_CONT;
    s.s.cont = sq;
    ASSERT_EQ(mat__debug_print_shape(&s), E_OK);
    const std::vector<std::string> l = debug_lines_of(d.read_out());
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0], "---------------------------------");
    EXPECT_EQ(l[1], "MAT_SHAPE");
    EXPECT_EQ(l[2], "   MAT_SHAPE_CONT");
    EXPECT_EQ(l[3], "      MAT_CONT_TYPE_HDR");
    EXPECT_EQ(l[4], "         nrec = 8");
    EXPECT_EQ(l.back(), "---------------------------------");
    int separators = 0;
    for (const std::string &x : l)
        separators += x == "---------------------------------";
    // Exactly two separators frame the shape. The contour nested inside the shape adds no
    // separator of its own.
    EXPECT_EQ(separators, 2);

    /* quarter units: -7 is written as -1 */
    fs::remove(d.out());
    mat_cont_struc *neg = square_cont(-7, -9, 100);
    // The expected values agree with integer division by 4 truncating toward zero: -7/4 gives -1
    // and -9/4 gives -2, whereas rounding -1.75 to the nearest integer would give -2.
    ASSERT_EQ(mat__debug_print_cont_quarter(neg), E_OK);
    const std::string q = d.read_out();
    EXPECT_NE(q.find("      x_min = -1 ("), std::string::npos) << q;
    EXPECT_NE(q.find("      y_min = -2 ("), std::string::npos) << q;
    EXPECT_NE(q.find("      ps = (-1, -2) ("), std::string::npos) << q;
    mat__cont_free(neg);
    mat__cont_free(sq);

    /* distance, intersection set and memo */
    fs::remove(d.out());
    // The fields are in order: ps (1,2), pe (3,4), dist 5, intersect flag 1 and the inclusion
    // kind. The expected dump prints the flag as "TRUE " with a trailing space.
    mat_dist_struc dist{{1, 2}, {3, 4}, 5, 1, MAT_DIST_INC_2_IN_1};
    ASSERT_EQ(mat__debug_print_dist(&dist), E_OK);
    mat_ip_struc ip{};
    // Room is made for two points but num is set to 1. The dump therefore shows num_alloc = 2 and
    // a single pt line.
    ASSERT_EQ(mat__int_init(&ip, 2), E_OK);
    ip.num = 1;
    ip.pt[0] = {10, -10};
    ASSERT_EQ(mat__debug_print_int(&ip), E_OK);
    mat__int_free(&ip);
    // The %s and %n appear verbatim in the expected MEMO line, which shows the memo text is
    // written as data and not used as a format.
    ASSERT_EQ(mat__debug_memo("100%s %n done"), E_OK);
    const std::vector<std::string> m = debug_lines_of(d.read_out());
    // Each structured dump is framed by its own pair of separators, while the memo line is not.
    // Inch values follow in parentheses with a double-quote mark.
    const std::vector<std::string> want_m = {
        "---------------------------------",
        "MAT_DIST",
        "   ps = (1, 2) (0.000000\", 0.000000\")",
        "   pe = (3, 4) (0.000000\", 0.000000\")",
        "   dist = 5 (0.000000\")",
        "   intrsect = TRUE ",
        "   inclusion = MAT_DIST_INC_2_IN_1",
        "---------------------------------",
        "---------------------------------",
        "MAT_INT",
        "   magic = 161054",
        "   num_alloc = 2",
        "   num = 1",
        "pt = (10, -10) (0.000001\", -0.000001\")",
        "   tangent = FALSE",
        "---------------------------------",
        "MEMO - 100%s %n done",
    };
    EXPECT_EQ(m, want_m);
}

TEST(mat_debug, reader_checks_its_input)
{
    debug_dir d;
    // These header and segment fragments are combined below into well-formed, truncated and
    // malformed contour inputs.
    const std::string hdr = "---------------------------------\nMAT_SHAPE_CONT\n   MAT_CONT_TYPE_HDR\n";
    const std::string seg = "   MAT_CONT_TYPE_SEG\n      ps = (0, 0) (0\")\n      pe = (1, 1) (0\")\n";
    const struct {
        const char *id;
        std::string text;
        int status;
        bool cont; /* a contour read */
    } cases[] = {
        {"no contour at all", "nothing here\n", E_OK, false},
        {"a record count below 2",
         hdr + "      nrec = 1\n      nalloc = 1\n      h_ind_id = -1\n      is_inh = FALSE\n      ndel = 0\n",
         MAT_DEBUG_STATUS_ARG, false},
        {"a huge record count",
         hdr + "      nrec = 2000000000\n      nalloc = 1\n      h_ind_id = -1\n      is_inh = FALSE\n      ndel = 0\n",
         MAT_DEBUG_STATUS_ARG, false},
        {"a polygon without edges",
         "   MAT_CONT_TYPE_POLY\n      nedge = 0\n      nalloc = 0\n      ntop = 0\n      ytop = 0\n"
         "      next_isl = -1\n      is_island = TRUE \n      is_checked = TRUE \n",
         MAT_DEBUG_STATUS_ARG, false},
        {"a field line that does not scan", hdr + "      nrec = lots\n", MAT_DEBUG_STATUS_ARG, false},
        {"a contour cut short",
         hdr + "      nrec = 8\n      nalloc = 8\n      h_ind_id = -1\n      is_inh = FALSE\n      ndel = 0\n" + seg,
         MAT_DEBUG_STATUS_ARG, false},
        {"a segment first", seg, MAT_DEBUG_STATUS_ARG, false},
        {"a second header",
         hdr + "      nrec = 3\n      nalloc = 3\n      h_ind_id = -1\n      is_inh = FALSE\n      ndel = 0\n" + hdr,
         MAT_DEBUG_STATUS_ARG, false},
        {"an overlong line is cut, not overrun",
         hdr + "      nrec = 2\n      nalloc = 2\n      h_ind_id = 17\n      is_inh = FALSE\n      ndel = 0\n" +
             "   MAT_CONT_TYPE_LIM" + std::string(5000, 'x') +
             "\n      xff = 0\n      yff = 0\n      x_min = 1\n      y_min = 2\n      x_max = 3\n      y_max = 4\n",
         E_OK, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        d.write_in(c.text);
        // The pointer is preset to a non-null value so the nullptr expectation proves the reader
        // cleared it on every failing or empty input.
        mat_cont_struc *cont = reinterpret_cast<mat_cont_struc *>(1);
        log_capture cap;
        EXPECT_EQ(mat__debug_read_cont(&cont), c.status);
        EXPECT_EQ(cont != nullptr, c.cont);
        if (cont) {
            // In the overlong case the 5000 'x' characters are cut from the LIM line and the
            // following fields still parse, which gives nrec 2 and y_max 4.
            EXPECT_EQ(C_HDR_NREC(cont), 2);
            // The file says h_ind_id = 17, yet the contour that is read comes back with
            // NO_HOLE_IND.
            EXPECT_EQ(C_HDR_HIND(cont), NO_HOLE_IND) << "no hole index is taken from a file";
            EXPECT_EQ(C_HDR_LIMITS(cont).y_max, 4);
            mat__cont_free(cont);
        }
    }

    /* booleans: true only when the text begins with T */
    const struct {
        const char *text;
        unsigned flags;
    } bools[] = {{"TRUE ", MAT_CURVE_CW}, {"T", MAT_CURVE_CW}, {"true", 0}, {"FALSE", 0}, {"xTRUE", 0}};
    for (const auto &b : bools) {
        SCOPED_TRACE(b.text);
        // convexity is FALSE in every case, so the flags can hold only MAT_CURVE_CW, set when the
        // cw text reads as true.
        d.write_in(std::string("MAT_SHAPE\n   MAT_SHAPE_CURVE\n      ps = (1, 0) (0\")\n      pe = (0, 1) (0\")\n"
                               "      pc = (0, 0) (0\")\n      cw = ") +
                   b.text + "\n      convexity = FALSE\n");
        mat_shape_struc s{};
        ASSERT_EQ(mat__debug_read_shape(&s), E_OK);
        EXPECT_EQ(s.type, MAT_SHAPE_CURVE);
        EXPECT_EQ(s.s.curve.flags, b.flags);
    }

    /* no "MAT_SHAPE" line: an empty shape */
    d.write_in("MAT_CONT_TYPE_SEG\nsomething else\n");
    mat_shape_struc s{};
    // The type is preset to 77 to show that the reader resets it to 0 and still returns E_OK when
    // there is no MAT_SHAPE line.
    s.type = 77;
    ASSERT_EQ(mat__debug_read_shape(&s), E_OK);
    EXPECT_EQ(s.type, 0);
}

TEST(mat_debug, files_are_private)
{
    debug_dir d;
    // log_capture collects the error messages produced by the refused calls.
    log_capture cap;
    /* no input file */
    mat_shape_struc s{};
    // Nothing has created mat_debug.in yet, so the read is refused.
    EXPECT_EQ(mat__debug_read_shape(&s), MAT_DEBUG_STATUS_ARG);
    /* an input that is a link is not followed */
    const std::string target = d.dir + "/elsewhere.txt";
    std::ofstream(target) << "MAT_SHAPE\n   MAT_SHAPE_POINT\n      point = (1, 2) (0\")\n";
    // The link points at a file that holds a valid point shape, so the refusal can only be due to
    // the input being a link.
    ASSERT_EQ(::symlink(target.c_str(), d.in().c_str()), 0);
    EXPECT_EQ(mat__debug_read_shape(&s), MAT_DEBUG_STATUS_ARG);
    /* an output that is a link is not written through */
    ASSERT_EQ(::symlink(target.c_str(), d.out().c_str()), 0);
    EXPECT_EQ(mat__debug_memo("x"), MAT_DEBUG_STATUS_ARG);
    std::ifstream t(target);
    std::string first;
    std::getline(t, first);
    // The target's first line is unchanged, which shows the memo wrote nothing through the link.
    EXPECT_EQ(first, "MAT_SHAPE");
    /* the output is made for its owner only and appended to */
    fs::remove(d.out());
    ASSERT_EQ(mat__debug_memo("one"), E_OK);
    ASSERT_EQ(mat__debug_memo("two"), E_OK);
    struct stat sb;
    ASSERT_EQ(::stat(d.out().c_str(), &sb), 0);
    // The link is gone, so the file is newly made; its permission bits must be exactly 0600.
    EXPECT_EQ(sb.st_mode & 0777, 0600u);
    EXPECT_EQ(d.read_out(), "MEMO - one\nMEMO - two\n");
    /* a release without a hold */
    EXPECT_EQ(mat__debug_close(), MAT_DEBUG_STATUS_ARG);
}

TEST(mat_debug, two_shape_tests)
{
    debug_dir d;
    mat_shape_struc a{}, b{};
    a.type = MAT_SHAPE_CIRCLE;
    // A circle of radius 100 at the origin is crossed by the line y = 50 at x = ±sqrt(100² - 50²)
    // = ±86.6, which is expected as ±87. Because the shapes cross, the expected distance is 0.
    a.s.circle = {{0, 0}, 100};
    b.type = MAT_SHAPE_SEG;
    b.s.seg = {{-500, 50}, {500, 50}};
    ASSERT_EQ(mat__debug_print_shape(&a), E_OK);
    ASSERT_EQ(mat__debug_print_shape(&b), E_OK);
    d.out_to_in();
    // The shapes are now the input and the output is emptied, so the output holds only the results
    // of the two tests.
    fs::remove(d.out());
    ASSERT_EQ(mat__debug_test_int(), E_OK);
    ASSERT_EQ(mat__debug_test_dist(), E_OK);
    const std::string out = d.read_out();
    EXPECT_NE(out.find("MAT_INT\n"), std::string::npos);
    EXPECT_NE(out.find("   num = 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("pt = (-87, 50)"), std::string::npos) << out;
    EXPECT_NE(out.find("pt = (87, 50)"), std::string::npos) << out;
    EXPECT_NE(out.find("   dist = 0 ("), std::string::npos) << out;
    EXPECT_NE(out.find("   intrsect = TRUE \n"), std::string::npos) << out;

    /* an input with one shape: the second is empty and the test fails cleanly */
    d.write_in("---------------------------------\nMAT_SHAPE\n   MAT_SHAPE_POLY\n");
    log_capture cap;
    // With one shape in the input the second read gives an empty shape, and the distance test
    // refuses it with MAT_DEBUG_STATUS_ARG.
    EXPECT_EQ(mat__debug_test_dist(), MAT_DEBUG_STATUS_ARG);
}

TEST(mat_debug, contour_statistics)
{
    mat_cont_struc *c = debug_island_with_hole();
    // The statistics go to the log, which is captured into g_log and searched line by line.
    log_capture cap;
    ASSERT_EQ(mat__debug_analyze_cont(c), E_OK);
    EXPECT_NE(g_log.find("Contour has: 14 records. 7 segments. 1 curves."), std::string::npos) << g_log;
    EXPECT_NE(g_log.find("1 islands, 1 holes."), std::string::npos) << g_log;
    EXPECT_NE(g_log.find("polygon with max number of curves has: 1 curves. 3 seg."), std::string::npos) << g_log;
    EXPECT_NE(g_log.find("polygon with max number of segments has: 0 curves. 4 seg."), std::string::npos) << g_log;
    mat__cont_free(c);
}

TEST(mat_debug, point_on_curve_self_tests)
{
    // The sweep step is a global, so its value is saved here and restored after the cases.
    const int old = mat_debug_sweep_step;
    mat_debug_sweep_step = 37; /* every 37th sweep and test angle */
    const struct {
        const char *id;
        int mode; /* -1 the integer test */
    } cases[] = {{"integers", -1}, {"doubles", 0}, {"ring-tolerant doubles", 1}, {"the two compared", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        log_capture cap;
        // Mode -1 selects the integer test; modes 0, 1 and 2 are passed to the double-precision
        // test.
        ASSERT_EQ(c.mode < 0 ? mat__debug_test_point_on_curve() : mat__debug_test_dpoint_on_dcurve(c.mode), E_OK);
        const size_t at = g_log.find("checked: ");
        ASSERT_NE(at, std::string::npos) << g_log;
        int checked = -1, secs = -1, wrong = -1;
        // rfind takes the last summary line, so the parsed counts come from the final report in
        // the log.
        ASSERT_EQ(std::sscanf(g_log.c_str() + g_log.rfind("checked: "),
                              "checked: %d combinations, time: %d sec, wrong cases: %d", &checked, &secs, &wrong),
                  3)
            << g_log;
        // Even when only every 37th angle is tested, more than 4 * 50 * 100 = 20000 combinations
        // must have been checked.
        EXPECT_GT(checked, 4 * 50 * 100);
        EXPECT_EQ(wrong, 0) << g_log.substr(0, 2000);
    }
    mat_debug_sweep_step = old;
}
