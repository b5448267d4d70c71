/* Graphic markers: marker files read from a marker folder of the test's own
 * (illegal files refused, comments skipped), tool numbers and their file
 * names, icons only for "t<number>" files, a marker scaled to its size on an
 * off-screen picture, and a tool without marker file in the drill-marker
 * display. */
#include "edt_fixture.h"
#include "gui/gui_test_app.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace edtfix;

namespace {

namespace fs = std::filesystem;

/* The marker folder of this program, made once and set again on each use;
 * markers are loaded once per name, so every case writes files of its own
 * names. */
const std::string &mrk_dir()
{
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/edt_mrk_XXXXXX";
        EXPECT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    /* the editor module's start-up sets the installation's folder */
    const gen_arg_struc args[2] = {{"Gui_xNpixmapsDir", "ignored"}, {"Edt_gdispNmrkDir", dir.c_str()}};
    EXPECT_EQ(edt__gdisp_set_mrk_dir(args, 2), E_OK);
    return dir;
}

void write_marker(const std::string &name, const std::string &text)
{
    std::ofstream(mrk_dir() + "/" + name) << text;
}

/* The status of loading a marker, with what was reported. */
int load(const char *name, int *num, std::string *err = nullptr)
{
    testing::internal::CaptureStderr();
    const int status = edt__gdisp_load_marker(name, num);
    const std::string e = testing::internal::GetCapturedStderr();
    if (err)
        *err = e;
    return status;
}

const char *const diagonal = "-10 -10 10 10 3\n";

/* An off-screen picture with a world box, white. */
struct Pix {
    int gd = -1;
    void *pm = nullptr;
    Pix(int w, int h, const int box[4])
    {
        testApp();
        EXPECT_EQ(gui__x_create_pixmap("mrk_test_pix", w, h, &gd, &pm), E_OK);
        EXPECT_EQ(gui__x_set_limits(gd, box), E_OK);
        gui__x_clear(gd, gui__x_color_pixel(999999));
        gui__x_set_fg_color(gd, 0);
    }
    ~Pix() { gui__x_destroy(gd); }
    bool ink(int x, int y) const
    {
        const QImage &img = *static_cast<QImage *>(static_cast<ZDrawPixmap *>(pm));
        return (img.pixel(x, y) & 0xffffffu) != 0xffffffu;
    }
};

} // namespace

TEST(markers, a_marker_file_needs_segments_of_five_numbers_with_a_box)
{
    write_marker("mrk_four", "# four numbers are not a segment\n0 0 10 10\n-5 5 5 -5\n");
    write_marker("mrk_flat", "0 0 10 0 2\n-10 0 0 0 1\n");
    write_marker("mrk_comments", "# a cross\n-10 0 10 0 2\nnot a segment\n\n0 -4 0 6 1\n# end\n");
    const struct {
        const char *name;
        int status;
        const char *report;
    } cases[] = {{"mrk_four", EDT_GDISP_STATUS_MARKER, "illegal marker file - "},
                 {"mrk_flat", EDT_GDISP_STATUS_MARKER, "illegal marker file - "},
                 {"mrk_missing", EDT_GDISP_STATUS_ARG, "marker does not exist - "},
                 {"mrk_comments", E_OK, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int num = -1;
        std::string err;
        EXPECT_EQ(load(c.name, &num, &err), c.status);
        if (c.report) {
            EXPECT_NE(err.find(c.report), std::string::npos) << err;
        }
    }
    const int num = edt__gdisp_find_marker("mrk_comments");
    const edt_marker_struc *m = edt__gdisp_marker(num);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->num_segs, 2);
    EXPECT_EQ(m->xsize, 20);
    EXPECT_EQ(m->ysize, 10);
    EXPECT_EQ(edt__gdisp_find_marker("mrk_comments"), num) << "loaded once";
}

TEST(markers, a_tool_number_names_its_marker_file)
{
    write_marker("t05", diagonal);
    write_marker("t123", diagonal);
    char buf[16];
    const struct {
        int tool;
        const char *name;
    } cases[] = {{5, "t05"}, {123, "t123"}, {7, "t07"}, {0, "t00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        ASSERT_EQ(edt__gdisp_marker_file_name(c.tool, buf), E_OK);
        EXPECT_STREQ(buf, c.name);
    }
    for (int tool : {5, 123}) {
        int num = -1;
        ASSERT_EQ(edt__gdisp_tool_marker(tool, &num), E_OK);
        ASSERT_NE(edt__gdisp_marker(num), nullptr);
        ASSERT_EQ(edt__gdisp_marker_file_name(tool, buf), E_OK);
        EXPECT_STREQ(edt__gdisp_marker(num)->name, buf);
    }
    int num = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_tool_marker(-1, &num), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST(markers, only_files_named_t_and_a_number_get_an_icon)
{
    testApp();
    write_marker("t31", "-10 0 10 0 2\n0 -10 0 10 2\n");
    write_marker("t32.bak", diagonal);
    write_marker("t3x", diagonal);
    testing::internal::CaptureStderr();
    ASSERT_EQ(edt__gdisp_marker_icons(), E_OK);
    testing::internal::GetCapturedStderr();
    int w = 0, h = 0;
    void *icon = gui__x_read_pixmap("t31", 0, 999999, &w, &h);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);
    const QImage &img = *static_cast<QImage *>(static_cast<ZDrawPixmap *>(icon));
    EXPECT_EQ(img.pixel(10, 10) & 0xffffffu, 0u) << "the cross at the centre";
    EXPECT_EQ(img.pixel(4, 4) & 0xffffffu, 0xffffffu) << "white inside the frame";
    EXPECT_EQ(img.pixel(1, 10) & 0xffffffu, 0u) << "the frame";
    for (const char *name : {"t32.bak", "t3x", "t32"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(gui__x_read_pixmap(name, 0, 999999, &w, &h), nullptr);
        testing::internal::GetCapturedStderr();
    }
}

/* Segments spanning (-10, -10) to (10, 10) drawn at 254,000 units are scaled
 * by 12,700: a width of 3 becomes 38,100 units, 15 pixels at 2,540 units a
 * pixel. */
TEST(markers, a_marker_is_scaled_to_its_size)
{
    write_marker("mrk_span", diagonal);
    const int num = edt__gdisp_find_marker("mrk_span");
    ASSERT_GE(num, 0);
    const int box[4] = {-254000, -254000, 254000, 254000};
    Pix p(200, 200, box);
    ASSERT_EQ(edt__gdisp_draw_marker(p.gd, num, 254000, 254000, 0, 0, nullptr), E_OK);
    int width = 0;
    ASSERT_EQ(gui__x_get_line_width(p.gd, &width), E_OK);
    EXPECT_EQ(width, 38100);
    /* the diagonal from pixel (50, 150) to (150, 50), 15 pixels wide */
    EXPECT_TRUE(p.ink(100, 100));
    EXPECT_TRUE(p.ink(100 + 4, 100 + 4)) << "within half the width across the line";
    EXPECT_FALSE(p.ink(100 + 9, 100 + 9)) << "beyond it";
    EXPECT_FALSE(p.ink(30, 170)) << "the line ends at the marker's size";
    mat_trans_struc shift{};
    shift.offset = {127000, 0};
    Pix q(200, 200, box);
    ASSERT_EQ(edt__gdisp_draw_marker(q.gd, num, 254000, 254000, 0, 0, &shift), E_OK);
    EXPECT_TRUE(q.ink(150, 100)) << "the reference point moved by the transform";
    EXPECT_FALSE(q.ink(100, 100));
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_draw_marker(p.gd, num, 0, 10, 0, 0, nullptr), EDT_GDISP_STATUS_ARG);
    EXPECT_EQ(edt__gdisp_draw_marker(p.gd, 9999, 10, 10, 0, 0, nullptr), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

/* A marker's segments as line features at a point, scaled to the size and
 * rounded half away from zero; the array is reused by the next call. */
TEST(markers, a_marker_becomes_line_features)
{
    write_marker("mrk_feats", "# two strokes\n-10 -10 10 10 3\n0 -10 3 5 1\n");
    const int num = edt__gdisp_find_marker("mrk_feats");
    ASSERT_GE(num, 0);
    dml_f_struc *feats = nullptr;
    int count = 0;
    /* 20 units across become 100: a factor of 5; 3 by 5 is 15, 5 by 5 is 25 */
    ASSERT_EQ(edt__gdisp_marker_feats(num, 100, 100, 1000, -1000, &feats, &count), E_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(F_TYPE(&feats[0]), DML_F_TYPE_LINE);
    EXPECT_EQ(F_SYM_TYPE(&feats[0]), DML_F_SYM_ROUND);
    EXPECT_EQ(feats[0].sym, 40640);
    EXPECT_EQ(feats[0].f.line.xs, 950);
    EXPECT_EQ(feats[0].f.line.ye, -950);
    EXPECT_EQ(feats[1].f.line.xe, 1015);
    EXPECT_EQ(feats[1].f.line.ye, -975);
    /* a factor of 0.15: 3 x 0.15 = 0.45 rounds to 0, -10 x 0.15 = -1.5 to -2 */
    ASSERT_EQ(edt__gdisp_marker_feats(num, 3, 3, 0, 0, &feats, &count), E_OK);
    EXPECT_EQ(feats[1].f.line.xe, 0);
    EXPECT_EQ(feats[1].f.line.ys, -2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_marker_feats(num, 0, 3, 0, 0, &feats, &count), EDT_GDISP_STATUS_ARG);
    EXPECT_EQ(edt__gdisp_marker_feats(9999, 3, 3, 0, 0, &feats, &count), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

/* Sizes get slots: small ones from slot 1 up, large ones from slot 85 down,
 * the same size the same slot, slot 85 once all are taken; a reset frees
 * them only when the remembered pair changes or when forced. */
TEST(markers, tool_sizes_take_marker_slots)
{
    ASSERT_EQ(edt__gdisp_marker_slots_init(1, 2, 1), E_OK);
    int m = 0;
    ASSERT_EQ(edt__gdisp_marker_slot(10, &m), E_OK);
    EXPECT_EQ(m, 1);
    ASSERT_EQ(edt__gdisp_marker_slot(500, &m), E_OK);
    EXPECT_EQ(m, 85);
    ASSERT_EQ(edt__gdisp_marker_slot(600, &m), E_OK);
    EXPECT_EQ(m, 84);
    ASSERT_EQ(edt__gdisp_marker_slot(10, &m), E_OK);
    EXPECT_EQ(m, 1) << "the same size keeps its slot";
    ASSERT_EQ(edt__gdisp_marker_slots_init(1, 2, 0), E_OK);
    ASSERT_EQ(edt__gdisp_marker_slot(20, &m), E_OK);
    EXPECT_EQ(m, 2) << "the same pair keeps the slots";
    ASSERT_EQ(edt__gdisp_marker_slots_init(1, 3, 0), E_OK);
    ASSERT_EQ(edt__gdisp_marker_slot(20, &m), E_OK);
    EXPECT_EQ(m, 1) << "a new pair frees them";
    for (int size = 1000; size < 1100; size++)
        ASSERT_EQ(edt__gdisp_marker_slot(size, &m), E_OK);
    EXPECT_EQ(m, 85) << "no slot free";
    char name[16] = "";
    ASSERT_EQ(edt__gdisp_marker_slot_file(7, name), E_OK);
    EXPECT_STREQ(name, "t07");
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_marker_slot_file(0, name), EDT_GDISP_STATUS_ARG);
    EXPECT_EQ(edt__gdisp_marker_slot_file(86, name), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

/* A tool without marker file is reported once; its holes show a cross. */
TEST_F(editors, a_tool_without_marker_shows_a_cross_and_is_reported_once)
{
    const int edt = open(step("mrk"));
    ASSERT_GE(edt, 0);
    mrk_dir();
    const int box[4] = {-254000, -254000, 254000, 254000};
    Pix p(200, 200, box);
    dml_f_struc pad{};
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    F_SET_DCODE(&pad, 44);
    pad.sym = 101600;
    std::string err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_draw_drill_marker(edt, p.gd, &pad, nullptr, 0, gui__x_color_pixel(0)), E_OK);
    EXPECT_EQ(edt__gdisp_draw_drill_marker(edt, p.gd, &pad, nullptr, 0, gui__x_color_pixel(0)), E_OK);
    int num = -1;
    EXPECT_EQ(edt__gdisp_tool_marker(44, &num), EDT_GDISP_STATUS_NO_MARKER);
    err = testing::internal::GetCapturedStderr();
    size_t n = 0;
    for (size_t at = err.find("graphic marker not found - t44"); at != std::string::npos;
         at = err.find("graphic marker not found - t44", at + 1))
        n++;
    EXPECT_EQ(n, 1u) << err;
    /* the cross of the marker size (254,000 units: 100 pixels) at the centre */
    EXPECT_TRUE(p.ink(100, 100));
    EXPECT_TRUE(p.ink(60, 60));
    EXPECT_TRUE(p.ink(140, 60));
    EXPECT_FALSE(p.ink(100, 60));
    /* a tool with its marker file draws the marker */
    write_marker("t45", "-10 0 10 0 2\n0 -10 0 10 2\n");
    F_SET_DCODE(&pad, 45);
    Pix q(200, 200, box);
    EXPECT_EQ(edt__gdisp_draw_drill_marker(edt, q.gd, &pad, nullptr, 0, gui__x_color_pixel(0)), E_OK);
    EXPECT_TRUE(q.ink(100, 60));
    EXPECT_FALSE(q.ink(60, 60));
    /* a drilled line: its marker (a V) at both ends, joined by a thin line */
    write_marker("t46", "-10 10 0 -10 2\n0 -10 10 10 2\n");
    dml_f_struc line{};
    F_SET_TYPE(&line, DML_F_TYPE_LINE);
    F_SET_DCODE(&line, 46);
    line.sym = 101600;
    line.f.line = {-127000, -127000, 127000, -127000};
    Pix r(200, 200, box);
    EXPECT_EQ(edt__gdisp_draw_drill_marker(edt, r.gd, &line, nullptr, 0, gui__x_color_pixel(0)), E_OK);
    EXPECT_TRUE(r.ink(25, 150)) << "the start's marker";
    EXPECT_TRUE(r.ink(175, 150)) << "the end's marker";
    EXPECT_FALSE(r.ink(50, 110)) << "inside the V";
    EXPECT_TRUE(r.ink(100, 150)) << "the centre line";
    EXPECT_FALSE(r.ink(100, 140)) << "thin, not the symbol's width";
}
