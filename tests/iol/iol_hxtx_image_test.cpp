/* iol_hxtx_image_test.cpp
 *     The JPEG image of a side's outer layers: the resolution by area, the
 *     search down from it, and the corner file, through recording drawing
 *     routines. */
#include "iol_cfg_rows.h"
#include "iol_hxtx_fixture.h"
#include "iol_hxtx_image.h"

#include <cstdlib>
#include <vector>

using namespace iol_test;

namespace
{

// One entry for each call to rec_open, holding the image size it was asked for.
struct opened {
    int width, height;
};
// Function-local statics let the plain recording functions keep state; SetUp clears them before
// each test.
std::vector<opened> &opens()
{
    static std::vector<opened> v;
    return v;
}
std::vector<int> &colors()
{
    static std::vector<int> v;
    return v;
}
// Reported through ok_p by rec_open; setting it to 0 makes every opened image count as too large,
// which drives the resolution search downward.
int area_ok = 1;

int rec_draw(int, int, const mat_trans_struc *, double, int color)
{
    colors().push_back(color);
    return E_OK;
}
// Records the size and hands back a dummy image handle of 1.
int rec_open(const mat_limits_struc *, int width, int height, int *gd_p, int *ok_p)
{
    opens().push_back({width, height});
    *gd_p = 1;
    *ok_p = area_ok;
    return E_OK;
}
int rec_close(int, const char *, const char *, int) { return E_OK; }

/* A metric document with a top signal layer holding one w x h mm
 * rectangle, an empty bottom one and a bottom silk screen. */
std::string board(double w, double h)
{
    char rect[512];
    // Outline of the rectangle: (0,0), (0,h), (w,h), (w,0) and back to (0,0). %g prints 101.6 and
    // 127 unchanged.
    std::snprintf(rect, sizeof rect,
                  "<CAD_S><ISLAND><POLYGON><OB X=\"0\" Y=\"0\"/><OS X=\"0\" Y=\"%g\"/><OS X=\"%g\" Y=\"%g\"/>"
                  "<OS X=\"%g\" Y=\"0\"/><OS X=\"0\" Y=\"0\"/><OE/></POLYGON></ISLAND></CAD_S>",
                  h, w, h, w);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- a document of the layer image tests, long enough for the file test of two hundred bytes -->\n"
           "<HXX>\n<HXX_CAD>\n<CAD_DATA>\n<CAD_DATA_HEADER UNITS=\"METRIC\"/>\n<CAD_LAYER_LIST>\n"
           "<CAD_LAYER NAME=\"top\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"bot\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"BOTTOM\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"ssb\" CONTEXT=\"BOARD\" TYPE=\"SILK_SCREEN\" SIDE=\"BOTTOM\" POLARITY=\"P\"/>\n"
           "</CAD_LAYER_LIST>\n<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n"
           "<CAD_LYR_F_LIST><CAD_LYR_F LYR_NAME=\"top\">" +
           std::string(rect) +
           "</CAD_LYR_F></CAD_LYR_F_LIST>\n</CAD_STEP>\n</CAD_STEP_LIST>\n</CAD_DATA>\n</HXX_CAD>\n</HXX>\n";
}

class hxtx_image : public hxtx_job
{
protected:
    void SetUp() override
    {
        hxtx_job::SetUp();
        // The three image settings are registered only when absent, since a registration persists
        // into later tests of the same process.
        if (gen__cfg_find("output_image_location") < 0) {
            const char *names[3] = {"output_image_location", "output_image_layers", "output_image_dimensions"};
            gen_cfg_param_struc rows[3] = {};
            for (int i = 0; i < 3; i++) {
                rows[i].type = GEN_CFG_TEXT;
                rows[i].name = names[i];
                rows[i].max_len = 512;
                rows[i].loc_mask = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_JOX;
                rows[i].def_val = "";
            }
            ASSERT_EQ(gen__cfg_params_set(rows, 3), E_OK);
        }
        // Images and their .inf corner files go into the test folder, where the tests look for
        // board_pcb_top.inf.
        ASSERT_EQ(gen__cfg_set_level("output_image_location", dir.c_str(), GEN_CFG_LEVEL_JOX), E_OK);
        opens().clear();
        colors().clear();
        area_ok = 1;
    }
    void TearDown() override
    {
        // Clears the drawing routines so that drawing_routines_missing finds none, whatever order
        // the tests run in.
        iol__hxtx_set_image_rtns(nullptr, nullptr, nullptr);
        gen__cfg_set_level("output_image_location", nullptr, GEN_CFG_LEVEL_JOX);
        gen__cfg_set_level("output_image_layers", nullptr, GEN_CFG_LEVEL_JOX);
        unsetenv("JPEG_RESOLUTION_RANGE");
        hxtx_job::TearDown();
    }

    // Makes the image of one side of step pcb and returns its status. It can copy out the response
    // text and the four corners, and it frees both returned strings.
    int image(int top, std::string *resp_text = nullptr, int c[4] = nullptr)
    {
        char *path = nullptr, *resp = nullptr;
        int k[4];
        int st = iol__hxtx_output_image(job, step(), top, &path, &k[0], &k[1], &k[2], &k[3], &resp);
        if (resp_text)
            *resp_text = resp ? resp : "";
        if (c)
            std::copy(k, k + 4, c);
        if (path)
            GEN_FREE(path);
        if (resp)
            GEN_FREE(resp);
        return st;
    }
};

} // namespace

// Areas are in square inches. By default, 20 starts at 500 dpi and 250 at 325, and 9000 fails with
// 275 reported. The environment range 600:500:400:300 gives 600 first and 300 last. A range of
// only three numbers falls back to the default values.
TEST_F(hxtx_image, resolution_by_area)
{
    struct {
        const char *id;
        double area;
        const char *range;
        int status, dpi, last;
    } cases[] = {
        {"20 square inches", 20, nullptr, E_OK, 500, 275},
        {"250 square inches", 250, nullptr, E_OK, 325, 275},
        {"9000 square inches", 9000, nullptr, E_IOL_HXTX_JPEG_TOO_LARGE, 275, 275},
        {"range from the environment", 20, "600:500:400:300", E_OK, 600, 300},
        {"range of three numbers", 20, "600:500:400", E_OK, 500, 275},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Set or unset on each case so that an earlier case's range cannot leak into a later one.
        if (c.range)
            setenv("JPEG_RESOLUTION_RANGE", c.range, 1);
        else
            unsetenv("JPEG_RESOLUTION_RANGE");
        int dpi = 0, last = 0;
        EXPECT_EQ(iol__hxtx_image_dpi(c.area, &dpi, &last), c.status);
        EXPECT_EQ(dpi, c.dpi);
        EXPECT_EQ(last, c.last);
    }
}

TEST_F(hxtx_image, drawing_routines_missing)
{
    // 101.6 × 127 mm is 4 × 5 inches, which is 20 square inches, so the image starts at 500 dpi.
    ASSERT_EQ(read_text(board(101.6, 127)), E_OK) << all_reports();
    std::string resp;
    EXPECT_EQ(image(1, &resp), IOL_HXTX_STATUS_NO_DRAW);
    EXPECT_EQ(resp, "JPEG drawing sub-system is not initialized");
}

TEST_F(hxtx_image, image_of_a_side)
{
    ASSERT_EQ(iol__hxtx_set_image_rtns(rec_draw, rec_open, rec_close), E_OK);
    ASSERT_EQ(read_text(board(101.6, 127)), E_OK) << all_reports();
    int c[4];
    ASSERT_EQ(image(1, nullptr, c), E_OK) << all_reports();
    ASSERT_EQ(opens().size(), 1u) << all_reports();
    EXPECT_EQ(opens()[0].width, 2000) << "4 x 5 inches at 500 dpi";
    EXPECT_EQ(opens()[0].height, 2500);
    // One draw, in colour 1: the rectangle of the top signal layer.
    EXPECT_EQ(colors(), std::vector<int>({1}));
    // c[2] minus c[0] spans the board's 4-inch width: 4 × 10160000.
    EXPECT_EQ(c[2] - c[0], 4 * 10160000);
    EXPECT_TRUE(std::filesystem::exists(dir / "board_pcb_top.inf"));

    opens().clear();
    // With only silk screen chosen, the top side has no layer to draw. The image is never opened,
    // the corners are zero, and the .inf file is still written with zero corners.
    ASSERT_EQ(gen__cfg_set_level("output_image_layers", "4", GEN_CFG_LEVEL_JOX), E_OK);
    ASSERT_EQ(image(1, nullptr, c), E_OK) << "silk screen only, and no top silk screen: nothing drawn";
    EXPECT_TRUE(opens().empty());
    EXPECT_EQ(c[0] | c[1] | c[2] | c[3], 0);
    EXPECT_EQ(read_file(dir / "board_pcb_top.inf"),
              "UNITS = MM\nLOWER LEFT CORNER  = 0.000000 0.000000\nUPPER RIGHT CORNER = 0.000000 0.000000\n");
}

TEST_F(hxtx_image, resolution_search_down)
{
    ASSERT_EQ(iol__hxtx_set_image_rtns(rec_draw, rec_open, rec_close), E_OK);
    // 254 × 635 mm is 10 × 25 inches, or 250 square inches, so the search starts at 325 dpi. With
    // area_ok at 0, each open is refused, and the search steps down to 300 and then 275 before
    // giving up. The widths are 10 × 325 = 3250 and 10 × 275 = 2750.
    ASSERT_EQ(read_text(board(254, 635)), E_OK) << all_reports();
    area_ok = 0;
    std::string resp;
    EXPECT_EQ(image(1, &resp), E_IOL_HXTX_JPEG_TOO_LARGE);
    ASSERT_EQ(opens().size(), 3u) << "325, 300 and 275 dpi";
    EXPECT_EQ(opens()[0].width, 3250);
    EXPECT_EQ(opens()[2].width, 2750);
    EXPECT_EQ(resp, "Layer dimensions are too large to create JPEG image with reasonable resolution");
}
