/* Tests of the contourization dump: its text form, the reader that brings it
 * back, the print of kept points, and the cop_run tool over stored dumps. */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_cop_dump_read.h"

namespace
{

// Shared by the collector and the tests; each dump_log_capture clears it first.
std::string dump_log;

void cop_dump_collect(int, const char *, const char *fmt, va_list args)
{
    char buf[512];
    // Each message goes through a 512-byte buffer, so a longer one is cut to 511 characters.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    dump_log += buf;
}

// Sends log output to the collector for the object's lifetime. The destructor restores the default
// even when an assertion leaves the test early.
struct dump_log_capture {
    dump_log_capture()
    {
        dump_log.clear();
        gen__log_set_redirect(cop_dump_collect);
    }
    ~dump_log_capture() { gen__log_set_redirect(NULL); }
};

std::string dump_text(const cont_op *ops, int count)
{
    char *buf = NULL;
    size_t len = 0;
    // open_memstream grows buf as text is written. buf and len are valid only after fclose, and
    // buf is released with free.
    FILE *fp = open_memstream(&buf, &len);
    mat__cop_dump_write(ops, count, fp);
    std::fclose(fp);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

// A missing file reads as empty text, so the comparison fails instead of stopping the test.
std::string cop_dump_file_text(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string DATA = std::string(JOX_TEST_DATA) + "/mat/";

// Turns two corners into a corner, width and height. The contour made here is owned by the op and
// freed through cop_dump_free.
cont_op cop_dump_rect_cont(int x1, int y1, int x2, int y2, int op)
{
    mat_rect_struc r = {{x1, y1}, x2 - x1, y2 - y1};
    cont_op o = {};
    o.shape.type = MAT_SHAPE_CONT;
    mat__cont_rect_to_cont(&r, &o.shape.s.cont);
    o.op = (int16_t)op;
    return o;
}

} // namespace

TEST(mat_cop_dump, two_contours_with_intersect)
{
    std::vector<cont_op> ops = {cop_dump_rect_cont(0, 0, 1000, 1000, CONT_OP_UNION),
                                cop_dump_rect_cont(500, 500, 1500, 1500, CONT_OP_INTERSECT)};
    std::string text = dump_text(ops.data(), 2);
    // The dump must match the stored file byte for byte.
    EXPECT_EQ(text, cop_dump_file_text(DATA + "cop_two_squares.dump"));
    cop_dump_free(&ops);
}

TEST(mat_cop_dump, shape_lines)
{
    cont_op o = {};
    // Every case shares this DIFF op, so each expected text has "N" after the "n0" line.
    o.op = CONT_OP_DIFF;
    // Worked forms follow. A square of centre (100, 200) and size 10 is written as the rect 90 190
    // 110 210, and the rect (1, 2) of 30 by 40 as 1 2 31 42. A round cap leaves spaces where 'S'
    // would stand, and a point has no coordinates.
    const struct {
        const char *id;
        mat_shape_struc shape;
        const char *text;
    } cases[] = {
        {"square-capped line",
         {MAT_SHAPE_LINE, {.line = {{{0, 0}, {1000, 0}}, MAT_W_MAKE(1270, MAT_CAP_SQUARE)}}},
         "n0\nN\nl 0 0 1000 0 1270 S\n"},
        {"round line",
         {MAT_SHAPE_LINE, {.line = {{{1, 2}, {3, 4}}, MAT_W_MAKE(5, MAT_CAP_ROUND)}}},
         "n0\nN\nl 1 2 3 4 5  \n"},
        {"circle", {MAT_SHAPE_CIRCLE, {.circle = {{7, 8}, 9}}}, "n0\nN\nc 7 8 9\n"},
        {"square", {MAT_SHAPE_SQUARE, {.square = {{100, 200}, 10}}}, "n0\nN\nr 90 190 110 210\n"},
        {"rect", {MAT_SHAPE_RECT, {.rect = {{1, 2}, 30, 40}}}, "n0\nN\nr 1 2 31 42\n"},
        {"arc",
         {MAT_SHAPE_ARC, {.arc = {{{10, 0}, {0, 10}, {0, 0}, MAT_CURVE_CW}, MAT_W_MAKE(3, 0)}}},
         "n0\nN\na 10 0 0 10 0 0 3 c\n"},
        {"point", {MAT_SHAPE_POINT, {}}, "n0\nN\nPoint - N/I\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        o.shape = c.shape;
        EXPECT_EQ(dump_text(&o, 1), c.text);
    }
}

TEST(mat_cop_dump, read_and_write_again_unchanged)
{
    // Reading and writing again must reproduce each stored dump exactly, which holds only if the
    // reader keeps every value the writer prints.
    for (const char *name : {"cop_two_squares.dump", "cop_all_kinds.dump"}) {
        SCOPED_TRACE(name);
        std::string path = DATA + name;
        std::vector<cont_op> ops;
        ASSERT_TRUE(cop_dump_read(path, &ops));
        EXPECT_EQ(dump_text(ops.data(), (int)ops.size()), cop_dump_file_text(path));
        cop_dump_free(&ops);
    }
}

TEST(mat_cop_dump, bad_contour_writes_nothing)
{
    mat_cont_struc junk[2] = {};
    // The first record is a segment rather than a contour header, so the argument check refuses
    // the contour.
    C_SET_TYPE(&junk[0], MAT_CONT_TYPE_SEG);
    char *buf = NULL;
    size_t len = 0;
    FILE *fp = open_memstream(&buf, &len);
    // Capture starts just before the call, so dump_log holds only what mat__cop_dump_cont logs.
    dump_log_capture cap;
    EXPECT_EQ(mat__cop_dump_cont(junk, fp), MAT_COP_STATUS_ARG);
    std::fclose(fp);
    // A refused contour leaves the stream empty.
    EXPECT_EQ(len, 0u);
    std::free(buf);
    // The log names the condition that failed.
    EXPECT_NE(dump_log.find("(fp != NULL && L_PTR(contour) && C_LEGAL_CP(contour)) at"), std::string::npos) << dump_log;
}

TEST(mat_cop_dump, kept_points_print_in_inches)
{
    cont_op kept[2] = {};
    kept[0].shape.type = MAT_SHAPE_POINT;
    // Coordinates print in inches at 10,160,000 units each: 10160 prints as 0.001000, -5080000 as
    // -0.500000 and 1016 as 0.000100.
    kept[0].shape.s.point = {10160, -5080000};
    kept[0].op = 1;
    kept[1].shape.type = MAT_SHAPE_SEG;
    kept[1].shape.s.seg = {{0, 0}, {10160000, 1016}};
    kept[1].op = 2;
    dump_log_capture cap;
    mat__cop_kept_cp_print(kept, 2);
    EXPECT_EQ(dump_log, "\n ******** 2 critical points: ********\n"
                     "  0: 1\n"
                     "POINT   0.001000 -  -0.500000\n"
                     "  1: 2\n"
                     "SEG: PS   0.000000 -   0.000000\n"
                     "     PE   1.000000 -   0.000100\n");
    dump_log.clear();
    // With no kept points even the heading is left out.
    mat__cop_kept_cp_print(kept, 0);
    EXPECT_EQ(dump_log, "");
}

#ifdef JOX_COP_RUN_TOOL
TEST(mat_cop_dump, stored_dumps_through_cop_run)
{
    const std::string dir = DATA + "cop/";
    DIR *d = opendir(dir.c_str());
    ASSERT_TRUE(d != NULL);
    std::vector<std::string> names;
    for (dirent *e; (e = readdir(d)) != NULL;) {
        std::string n = e->d_name;
        // Only names longer than ".dump" that end in it are taken, minus the suffix, so the
        // matching ".out" file can be found.
        if (n.size() > 5 && n.substr(n.size() - 5) == ".dump")
            names.push_back(n.substr(0, n.size() - 5));
    }
    closedir(d);
    ASSERT_FALSE(names.empty());
    for (const std::string &n : names) {
        SCOPED_TRACE(n);
        std::string cmd = std::string(JOX_COP_RUN_TOOL) + " " + dir + n + ".dump";
        FILE *p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p != NULL);
        std::string out;
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        // pclose gives the tool's wait status; 0 means it ran and exited with 0.
        EXPECT_EQ(pclose(p), 0);
        EXPECT_EQ(out, cop_dump_file_text(dir + n + ".out"));
    }
}
#endif
