/* A whole step's components drawn into a pixmap: a panel repeating the
 * step draws every repeat, the stop flag ends the walk of the repeats. */
#include "dml/dml_eda_fixture.h"
#include "gui/gui_test_app.h"

#include "gdm.h"

#include <QImage>

namespace
{

// With the 200 x 200 pixmap over the box 0 to 200 * PX, one pixel covers 1000 world units each
// way.
constexpr int PX = 1000; /* world units a pixel */

class GdmEdaStep : public DmlEdaStep
{
protected:
    int gd = -1;
    void *pixmap = nullptr;
    int panel = NULL_DID;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        testApp();
        ASSERT_EQ(gui__x_create_pixmap("gdm_eda_step_test", 200, 200, &gd, &pixmap), E_OK);
        const int box[4] = {0, 0, 200 * PX, 200 * PX};
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        /* one top component: a 20 x 10 pixel body at (20, 20) pixels */
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        ASSERT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, "BODY", &pkg->name_ix, &pkg->hash), E_OK);
        pkg->outline.type = MAT_SHAPE_RECT;
        // Centred on the component: placed at (20, 20) pixels, the body covers pixels 10 to 30
        // across and 15 to 25 up.
        pkg->outline.s.rect = {{-10 * PX, -5 * PX}, 20 * PX, 10 * PX};
        ASSERT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        dml_eda_comp_struc *comp = nullptr;
        int cnum = -1;
        ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &cnum), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, "U1", &comp->name_ix, &comp->hash), E_OK);
        comp->pkg_num = num;
        comp->x = 20 * PX;
        comp->y = 20 * PX;
        /* a panel repeating pcb 2 x 3, 60 pixels apart */
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "panel", job, 0, &panel), E_OK);
        dml_sr_line_struc line{};
        line.id = pcb;
        // Repeats sit at x offsets 0 and 60 and y offsets 0, 60 and 120 pixels, so the highest
        // body reaches 145 pixels: all six stay inside the pixmap and none overlap, which lets the
        // count be exactly six times one.
        line.dx = 60 * PX;
        line.dy = 60 * PX;
        line.nx = 2;
        line.ny = 3;
        dml_sr_struc sr{&line, 1};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    }
    void TearDown() override
    {
        gui__x_destroy(gd);
        DmlEdaStep::TearDown();
    }
    // Clears the pixmap, draws the step's components at font size 12 with the stop flag preset to
    // stop, and counts the pixels whose colour bits are not zero; nested chooses whether the
    // step's repeats are walked.
    int lit(int stpid, int nested, int stop)
    {
        EXPECT_EQ(gui__x_clear(gd, 0), E_OK);
        // Any colour other than the cleared 0 makes drawn pixels countable.
        EXPECT_EQ(gui__x_set_fg_color(gd, 999999), E_OK);
        int flag = stop;
        EXPECT_EQ(gdm__eda_draw_step_comps(gd, stpid, ctop, -1, 12, nullptr, nullptr, nested, &flag, 0), E_OK);
        // Copied so the count reads a fixed picture of the pixmap's image.
        const QImage img = static_cast<QImage &>(*static_cast<ZDrawPixmap *>(pixmap)).copy();
        int n = 0;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++)
                n += (img.pixel(x, y) & 0xffffff) != 0;
        return n;
    }
};

} // namespace

TEST_F(GdmEdaStep, a_panel_draws_every_repeat_and_the_stop_flag_ends_the_walk)
{
    const int one = lit(pcb, 0, 0);
    EXPECT_GT(one, 0) << "the step's own component";
    EXPECT_EQ(lit(panel, 1, 0), 6 * one) << "six placements of the repeated step";
    EXPECT_EQ(lit(pcb, 1, 0), one) << "a step without repeats draws its own";
    EXPECT_EQ(lit(panel, 1, 1), 0) << "stopped before the first repeat";
    EXPECT_EQ(lit(panel, 0, 0), 0) << "not nested: the panel has no components of its own";
}

TEST_F(GdmEdaStep, a_font_size_other_than_the_four_fails)
{
    int flag = 0;
    testing::internal::CaptureStderr();
    // Size 11 is refused, unlike the 12 the other calls pass; stderr is captured so the failed
    // check's message stays out of the test output.
    EXPECT_EQ(gdm__eda_draw_step_comps(gd, pcb, ctop, -1, 11, nullptr, nullptr, 0, &flag, 0), GDM_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(GdmEdaStep, one_side_draws_its_own_components_and_a_third_side_fails)
{
    // Bottom succeeds but draws nothing, the only component being on top; side 2 is rejected by
    // the check that ns is at most EDA_SIDE_BOT, and drawn is expected 1 only for the top side.
    struct {
        const char *id;
        int side, status, drawn;
    } cases[] = {
        {"top", EDA_SIDE_TOP, E_OK, 1}, {"bottom", EDA_SIDE_BOT, E_OK, 0}, {"side 2", 2, GDM_EDA_STATUS_ARG, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__x_clear(gd, 0), E_OK);
        int drawn = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(gdm__eda_draw_side_comps(gd, pcb, ctop, c.side, -1, 12, nullptr, nullptr, 0, &drawn), c.status);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(drawn, c.drawn);
        if (c.status != E_OK)
            EXPECT_NE(err.find("(ns <= EDA_SIDE_BOT)"), std::string::npos) << err;
    }
}
