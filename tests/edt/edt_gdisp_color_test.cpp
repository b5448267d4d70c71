/* Plane colours, roles and single-feature drawing of the editor on a
 * 200 x 200 plane-mode area (see gdm_plane_area.h), pixels checked plane by
 * plane; the feature's role is plane 1 unless said otherwise. */
#include "edt_fixture.h"
#include "gdm/gdm_plane_area.h"

#include "dml/dml_f_records.h"
#include "gdm.h"

#include <cstring>

using namespace edtfix;

namespace
{

// Each case gets a fresh plane area and an editor opened on the "colours" step; the editor record
// is fetched by its number so that cases can set its modes (negative_mode, draw_enabled,
// redraw_pending) directly before drawing.
class edt_color : public editors
{
protected:
    gdm_plane_area *pa = nullptr;
    int edt_num = -1;
    edt_struc *edt = nullptr;

    void SetUp() override
    {
        // The base fixture is set up first, since open() and step() below rely on it; a missing
        // editor record makes ASSERT_NE abort the case before any test body runs.
        editors::SetUp();
        pa = new gdm_plane_area;
        edt_num = open(step("colours"));
        edt = edt__data_rec(edt_num);
        ASSERT_NE(edt, nullptr);
    }
    void TearDown() override
    {
        // The area is released before the base fixture's teardown, the reverse of the order SetUp
        // made them in.
        delete pa;
        editors::TearDown();
    }

    int feat(const dml_f_struc &f, int width_mode = 0, int polarity_mode = 0)
    {
        // The foreground is set to plane 1 before every draw, so a single feature drawn by a case
        // lands on plane 1 whatever role an earlier call left; only the draw's own status is
        // returned.
        EXPECT_EQ(edt__gdisp_gd_set_fg(pa->gd, 1), E_OK);
        return edt__gdisp_draw_feat(edt_num, pa->gd, &f, nullptr, width_mode, polarity_mode, -1);
    }

    /* a layer of the step with pads 0 at pixel (50, 150) and 1 at (150, 50) */
    int two_pads(const char *name)
    {
        int lyr = add_entity(step("colours"), DML_ENT_TYPE_LYR, name);
        dml_table[lyr].is_read = 1;
        // At 1,000 units a pixel with y counted from the bottom of the 200-pixel area, pad a at
        // (50,000, 50,000) falls on pixel (50, 150) and pad b on (150, 50).
        dml_f_struc a = ftr_pad(50000, 50000, 20000), b = ftr_pad(150000, 150000, 20000);
        EXPECT_EQ(dml__f_add_raw(lyr, &a, nullptr), E_OK);
        EXPECT_EQ(dml__f_add_raw(lyr, &b, nullptr), E_OK);
        return lyr;
    }
};

TEST_F(edt_color, the_built_in_colours_and_the_roles_pixels)
{
    const int other[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(edt__gdisp_set_plane_colors(other), E_OK);
    // A null table puts back the built-in colours, so the values read next must equal builtin and
    // not the other table just set.
    ASSERT_EQ(edt__gdisp_set_plane_colors(nullptr), E_OK);
    int got[8];
    ASSERT_EQ(edt__gdisp_get_plane_colors(got), E_OK);
    const int builtin[8] = {0, 990000, 99, 9900, 990099, 999900, 999999, 999999};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(got[i], builtin[i]) << i;
    int c = -1;
    ASSERT_EQ(edt__gdisp_get_plane_color(2, &c), E_OK);
    EXPECT_EQ(c, 99);
    int pixel = 0;
    ASSERT_EQ(gui__x_plane_color(1, &pixel), E_OK);
    // Only the low 24 bits are compared, so the alpha byte of either pixel value does not matter.
    EXPECT_EQ((unsigned)pixel & 0xffffffu, (unsigned)gui__x_color_pixel(990000) & 0xffffffu);
    // Each pair is a role and its expected index and mask: role 0 gives 0, and role n gives 1 <<
    // (n - 1), for example 5 gives 16 and 9 gives 256.
    const int roles[][2] = {{0, 0}, {1, 1}, {5, 16}, {6, 32}, {7, 64}, {9, 256}};
    for (const auto &r : roles) {
        int v = -1;
        ASSERT_EQ(edt__gdisp_plane_index(r[0], &v), E_OK);
        EXPECT_EQ(v, r[1]) << r[0];
        ASSERT_EQ(edt__gdisp_plane_mask(r[0], &v), E_OK);
        EXPECT_EQ(v, r[1]) << r[0];
    }
    // Role 32 is outside the roles the editor knows, so the index lookup refuses it.
    EXPECT_EQ(edt__gdisp_plane_index(32, &pixel), EDT_GDISP_STATUS_ARG);
}

/* a negative pad: stippled when the editor dims negative data, erased when it
 * clears it, outlined in the colour in the outline width mode */
TEST_F(edt_color, negative_pads_by_the_negative_data_mode)
{
    // The pad is 60,000 units wide at the area's centre, so it covers pixels 70 to 130 both ways,
    // and the 90..110 window lies wholly inside it.
    const dml_f_struc pad = ftr_pad(100000, 100000, 60000, DML_F_SYM_ROUND, 1);
    struct {
        const char *id;
        int negative_mode, width_mode;
        double lo, hi;
        bool edge;
    } cases[] = {
        {"dim", 1, 0, 0.3, 0.7, false},
        {"clear", 0, 0, 0.0, 0.0, false},
        {"outline", 0, 1, 0.0, 0.1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(edt__gdisp_gd_clear(pa->gd), E_OK);
        // Plane 1 is filled first in the filled width mode so that an erase shows as cleared
        // pixels; the outline case starts blank so only the drawn edge is counted.
        if (c.width_mode == 0)
            pa->fill(1);
        edt->negative_mode = c.negative_mode;
        ASSERT_EQ(feat(pad, c.width_mode), E_OK);
        double inside = pa->share(1, 90, 90, 110, 110);
        EXPECT_GE(inside, c.lo);
        EXPECT_LE(inside, c.hi);
        if (c.edge) {
            // The outline of a 30-pixel radius round x = 100 crosses row 100 near x = 70 and x =
            // 130.
            EXPECT_TRUE(pa->set(1, 70, 100) || pa->set(1, 71, 100) || pa->set(1, 130, 100));
        }
    }
    // Polarity mode 3 is refused with the argument status.
    EXPECT_EQ(edt__gdisp_draw_feat(edt_num, pa->gd, &pad, nullptr, 0, 3, -1), EDT_GDISP_STATUS_ARG);
}

/* square lines: at 0 degrees one rectangle with the caps, at 45 a polygon */
TEST_F(edt_color, square_lines_with_their_caps)
{
    // The line runs from pixel 60 to 140 at 20 pixels wide, so the square cap reaches x = 50: x =
    // 52 is inside it, x = 48 beyond it, and row 92 lies within the half width of 10.
    ASSERT_EQ(feat(ftr_line(60000, 100000, 140000, 100000, 20000, DML_F_SYM_SQUARE)), E_OK);
    EXPECT_TRUE(pa->set(1, 52, 100)) << "the cap reaches half the width before the start";
    EXPECT_FALSE(pa->set(1, 48, 100));
    EXPECT_TRUE(pa->set(1, 100, 92));
    ASSERT_EQ(edt__gdisp_gd_clear(pa->gd), E_OK);
    // On the diagonal, row 80 at x = 100 is about 14 pixels across the line (20 divided by the
    // square root of 2), beyond the half width of 10; (44, 156) lies 6 pixels past the end at (50,
    // 150) along the line's direction, inside the cap.
    ASSERT_EQ(feat(ftr_line(50000, 50000, 150000, 150000, 20000, DML_F_SYM_SQUARE)), E_OK);
    EXPECT_TRUE(pa->set(1, 100, 100));
    EXPECT_TRUE(pa->set(1, 100, 92)) << "the body is filled across its width";
    EXPECT_FALSE(pa->set(1, 100, 80));
    EXPECT_TRUE(pa->set(1, 44, 156)) << "the square cap beyond the end on the diagonal";
}

TEST_F(edt_color, a_rout_line_is_drawn_at_the_rout_display_width)
{
    dml_f_struc line = ftr_line(100000, 40000, 100000, 160000, 10000);
    ASSERT_EQ(feat(line), E_OK);
    EXPECT_FALSE(pa->set(1, 120, 100));
    // With the word's top bit set, the same 10,000-wide line is drawn 101,600 units wide, about 51
    // pixels each side, which reaches x = 120, 20 pixels from its centre.
    line.word |= 0x80000000u;
    ASSERT_EQ(feat(line), E_OK);
    EXPECT_TRUE(pa->set(1, 120, 100)) << "rout lines are 101,600 units wide";
}

/* a positive surface with a hole: the island filled and the hole kept clear */
TEST_F(edt_color, surfaces_fill_islands_and_erase_holes)
{
    cont_op ops[2];
    // Zeroing the operations leaves every field not set below at zero.
    std::memset(ops, 0, sizeof(ops));
    ops[0].shape.type = MAT_SHAPE_RECT;
    // The outer square covers pixels 20 to 180 and the hole 60 to 140, so x = 30 lies in the
    // island and (100, 100) in the hole.
    ops[0].shape.s.rect = {{20000, 20000}, 160000, 160000};
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_RECT;
    ops[1].shape.s.rect = {{60000, 60000}, 80000, 80000};
    ops[1].op = CONT_OP_DIFF;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    // The contour built here is owned by the feature and freed at the end of the case.
    ASSERT_EQ(mat__cop_contourize(ops, 2, nullptr, &F_SURFACE_CONT(&f)), E_OK);
    ASSERT_EQ(feat(f), E_OK);
    EXPECT_TRUE(pa->set(1, 30, 100));
    EXPECT_FALSE(pa->set(1, 100, 100));
    ASSERT_EQ(edt__gdisp_gd_clear(pa->gd), E_OK);
    F_SET_POLARITY(&f, 1);
    edt->negative_mode = 1;
    ASSERT_EQ(feat(f), E_OK);
    // Columns 25 to 35 lie in the island's band between the outer edge at 20 and the hole at 60.
    double ring = pa->share(1, 25, 60, 35, 140);
    EXPECT_GT(ring, 0.3);
    EXPECT_LT(ring, 0.7) << "a dimmed negative island is stippled";
    EXPECT_EQ(pa->share(1, 90, 90, 110, 110), 0.0) << "its hole erased";
    mat__cont_free(F_SURFACE_CONT(&f));
}

/* role 7 draws onto the rubber-band overlay, solid in its colour over the
 * picture, which stays as it was; emptying the overlay shows it again */
TEST_F(edt_color, role_7_shows_its_colour_over_an_unchanged_picture)
{
    ASSERT_EQ(edt__gdisp_gd_set_fg(pa->gd, 1), E_OK);
    ASSERT_EQ(gui__x_rect(pa->gd, 50000, 50000, 50000, 50000, 2), E_OK);
    ASSERT_EQ(gui__x_refresh(), E_OK);
    // The picture with the rectangle already drawn is kept, to check that the overlay draws leave
    // it unchanged.
    const QImage before = pa->area->pixmap;
    ASSERT_EQ(pa->area->picture(), before);
    const dml_f_struc pad = ftr_pad(90000, 90000, 40000);
    // The pad is drawn twice on the rubber-band role, so a second draw over the first must still
    // leave the role's own colour.
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(edt__gdisp_set_fg_role(pa->gd, EDT_ROLE_RB), E_OK);
        EXPECT_EQ(edt__gdisp_fg_is_rb(), 1);
        ASSERT_EQ(edt__gdisp_draw_feat(edt_num, pa->gd, &pad, nullptr, 0, 2, -1), E_OK);
    }
    EXPECT_EQ(pa->area->pixmap, before) << "the picture untouched";
    int role = 0;
    ASSERT_EQ(gui__x_plane_color(EDT_ROLE_RB, &role), E_OK);
    const QImage shown = pa->area->picture();
    int x = 0, y = 0;
    ASSERT_EQ(gui__x_world_to_win(pa->gd, 90000, 90000, &x, &y), E_OK);
    EXPECT_EQ(shown.pixel(x, y) & 0xffffff, (QRgb)role & 0xffffff) << "drawn twice, still the role's colour";
    EXPECT_NE(shown, before);
    // Emptying the overlay must show exactly the picture kept before the overlay draws.
    ASSERT_EQ(gui__x_clear_overlay(pa->gd), E_OK);
    EXPECT_EQ(pa->area->picture(), before);
    ASSERT_EQ(edt__gdisp_set_fg_role(pa->gd, 1), E_OK);
    EXPECT_EQ(edt__gdisp_fg_is_rb(), 0);
}

/* selected features drawn on role 6 of every area; while drawing is off only
 * a redraw is marked */
TEST_F(edt_color, selected_features_on_role_6)
{
    int lyr = two_pads("sel");
    ASSERT_EQ(dml__f_select(lyr, 1, 1), E_OK);
    ASSERT_EQ(edt__lyr_add(edt_num, lyr, 0), E_OK);
    // The editor is tied to the layer and to this area as its first main area, so draw_selected
    // has somewhere to draw.
    edt->disp_lyr[0] = lyr;
    edt->main_da[0].gd = pa->gd;
    // With drawing off, the call only marks a redraw and leaves role 6 empty.
    edt->draw_enabled = 0;
    edt->redraw_pending = 0;
    ASSERT_EQ(edt__gdisp_draw_selected(edt_num), E_OK);
    EXPECT_EQ(edt->redraw_pending, 1);
    EXPECT_FALSE(pa->set(6, 150, 50));
    edt->draw_enabled = 1;
    ASSERT_EQ(edt__gdisp_draw_selected(edt_num), E_OK);
    EXPECT_TRUE(pa->set(6, 150, 50)) << "the selected pad";
    EXPECT_FALSE(pa->set(6, 50, 150)) << "the other one";
    // The editor is unhooked from the area before TearDown deletes it.
    edt->main_da[0].gd = -1;
    edt->disp_lyr[0] = -1;
}

/* one layer's selected features added to role 6 inside a window, what the
 * role held before kept; erased in polarity mode 1 */
TEST_F(edt_color, one_layers_selected_features_on_role_6)
{
    int lyr = two_pads("sel1");
    // Both pads are selected; the window covers only pad b, at 150,000 units.
    ASSERT_EQ(dml__f_select(lyr, 0, 1), E_OK);
    ASSERT_EQ(dml__f_select(lyr, 1, 1), E_OK);
    edt->main_da[0].gd = pa->gd;
    edt->draw_enabled = 1;
    ASSERT_EQ(edt__gdisp_set_fg_role(pa->gd, EDT_ROLE_SELECT), E_OK);
    // This rectangle covers x 0 to 20,000 and y 90,000 to 110,000, putting content on role 6 at
    // pixel (10, 100) before the layer is drawn.
    ASSERT_EQ(gui__x_rect(pa->gd, 0, 90000, 20000, 20000, 2), E_OK); /* earlier content at (10, 100) */
    const mat_limits_struc right = {100000, 100000, 200000, 200000};
    ASSERT_EQ(edt__gdisp_draw_selected_lyr(edt_num, lyr, &right, 2), E_OK);
    EXPECT_TRUE(pa->set(6, 150, 50)) << "the pad in the window";
    EXPECT_FALSE(pa->set(6, 50, 150)) << "the pad outside it";
    EXPECT_TRUE(pa->set(6, 10, 100)) << "what the role held";
    EXPECT_FALSE(pa->set(1, 150, 50)) << "another role";
    // With no window, polarity mode 1 erases the layer's selected features from role 6.
    ASSERT_EQ(edt__gdisp_draw_selected_lyr(edt_num, lyr, nullptr, 1), E_OK);
    EXPECT_FALSE(pa->set(6, 150, 50)) << "erased";
    // Polarity mode 3 is refused, as it is for single features.
    EXPECT_EQ(edt__gdisp_draw_selected_lyr(edt_num, lyr, nullptr, 3), EDT_GDISP_STATUS_ARG);
    edt->draw_enabled = 0;
    edt->redraw_pending = 0;
    ASSERT_EQ(edt__gdisp_draw_selected_lyr(edt_num, lyr, nullptr, 2), E_OK);
    EXPECT_EQ(edt->redraw_pending, 1);
    edt->main_da[0].gd = -1;
}

} // namespace
