/* Rubber-band items, the cross-hair, snapping and feature picking and the
 * view sent to the layout editors, in a real editor window on the sample
 * job's pcb (0..3 inch profile), offscreen: pictures of "main_da" for the
 * rubber bands, snapped points for the snap modes on small layers made for
 * each case, the pick cursor for the cyclic pick, and the command files
 * written for the layout editors. */
#include "jox/jox_edt_fixture.h"

#include "eif.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace edt_fx;

namespace {

// Checks the editor's rubber bands, cross-hair, snapping, picking, layout-editor view files and
// measuring through a fixture that drives the editor's real drawing area. RbSnap::SetUp reads the
// graphics handle gd first, because view, px and snapped all depend on it. The helpers then build
// layers on the pcb and record them in made, and TearDown deletes them in reverse order after
// resetting the editor's rubber-band, cursor, snap and slot state. Sync adds a temporary
// command-file directory and the configuration and attributes the view files read. Measure puts
// the editor into mouse state 2 and feeds it clicks and motions.
constexpr int U = 10160000; /* world units per inch */

// Rounds to the nearest world unit, for example 0.149 inch gives 1513840 and 1.5 inch gives
// 15240000; an int holds about 211 inches either side of zero.
int in(double inches)
{
    return (int)std::lround(inches * U);
}

class RbSnap : public Editor
{
protected:
    // The handle of the editor's first main drawing area, read in SetUp; -1 until then.
    int gd = -1;
    // TearDown deletes from the back, so entities inserted at the front (the symbol, the nested
    // step) go after every layer pushed later.
    std::vector<int> made; /* layers and entities made by the test */

    // The handle is fetched before view because view sets the limits of that drawing area; the
    // snap layer is emptied so no test starts snapping to a layer left by another.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        // The profile runs 0..3 inch, so half an inch of margin shows its edges with room around
        // them.
        view(-0.5, -0.5, 3.5, 3.5);
        edt()->snap_lyr = NULL_DID;
    }
    void TearDown() override
    {
        // The editor may already be closed by the test, so the resets only run while its record
        // exists; they return rubber bands, cursor mode, snap settings and every display slot to
        // off for the next test in this slot.
        if (edt__data_rec(edt_num)) {
            edt__gdisp_rb_clear(edt_num);
            edt()->cursor_mode = 0;
            edt()->snap_lyr = NULL_DID;
            win()->snap_grid = win()->snap_mode = 0;
            std::memset(win()->snap_feat_types, 0, sizeof(win()->snap_feat_types));
            for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
                edt()->disp_lyr[s] = NULL_DID;
        }
        // Deleting the test's entities can print to stderr; the output is captured and thrown
        // away.
        testing::internal::CaptureStderr();
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            dml__data_delete(*it);
        testing::internal::GetCapturedStderr();
        Editor::TearDown();
    }

    void view(double x1, double y1, double x2, double y2)
    {
        // The box is given in world units as x1, y1, x2, y2, then the editor redraws and the GUI
        // settles before any picture is taken.
        const int box[4] = {in(x1), in(y1), in(x2), in(y2)};
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
    }
    // Converts a pixel count to world units at the current zoom, so a value taken before a view
    // change no longer matches pixels after it; gives 0 if the conversion fails.
    int px(int pixels)
    {
        int w = 0;
        EXPECT_EQ(edt__gdisp_pixels_to_world(gd, pixels, &w), E_OK);
        return w;
    }
    /* A layer of the pcb holding the features given. */
    int layer(const char *name, std::vector<dml_f_struc> feats)
    {
        int lyr = NULL_DID;
        // The layer goes into made before its features are added, so it is deleted even when an
        // add fails.
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name, PCB, 0, &lyr), E_OK);
        dml_table[lyr].is_read = 1;
        made.push_back(lyr);
        // Features are added in the order given, and the tests rely on that order for feature
        // indexes, such as pad(1, 1, 0.04) being index 2 of pick_a.
        for (dml_f_struc &f : feats) {
            int ind = -1;
            EXPECT_EQ(dml__f_add_raw(lyr, &f, &ind), E_OK);
        }
        return lyr;
    }
    static dml_f_struc line(double x1, double y1, double x2, double y2)
    {
        dml_f_struc f{};
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
        // The round symbol size U / 100 is 101600 units, a hundredth of an inch.
        f.sym = U / 100;
        f.ind = -1;
        f.f.line = {in(x1), in(y1), in(x2), in(y2)};
        return f;
    }
    // Takes raw world units, so ends can sit 50 units apart without an inch value for the gap.
    static dml_f_struc line_u(int x1, int y1, int x2, int y2)
    {
        dml_f_struc f = line(0, 0, 0, 0);
        f.f.line = {x1, y1, x2, y2};
        return f;
    }
    static dml_f_struc pad(double x, double y, double d = 0.02)
    {
        dml_f_struc f{};
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
        // The default diameter 0.02 inch is 203200 units.
        f.sym = in(d);
        f.ind = -1;
        f.f.pad = {in(x), in(y)};
        return f;
    }
    // Turns grid snap off and switches on every entry of the feature-type filter, so only the mode
    // and the layer decide where a point goes.
    void snap_to(int lyr, int mode)
    {
        edt()->snap_lyr = lyr;
        win()->snap_grid = 0;
        win()->snap_mode = mode;
        for (int &t : win()->snap_feat_types)
            t = 1;
    }
    /* Snaps a point (world units) by the editor's settings. */
    std::pair<int, int> snapped(int x, int y)
    {
        EXPECT_EQ(edt__gsnap_snap(edt_num, gd, 1, 1, -1, &x, &y), E_OK);
        return {x, y};
    }
    /* Opens an editor on a new symbol of the job named as a layer of the
     * matrix, as its layer. */
    int open_symbol()
    {
        const char *name = "doc";
        int sym = NULL_DID, lyr = NULL_DID, num = -1;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_SYM, name, JOB, 0, &sym), E_OK);
        made.insert(made.begin(), sym);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "doc", sym, 0, &lyr), E_OK);
        dml_table[lyr].is_read = 1;
        EXPECT_EQ(run_line(std::string("open_entity,job=demo,type=symbol,name=") + name), E_OK);
        // The editor number is looked up by the symbol's id after the open command, and stays -1
        // when none is found.
        EXPECT_EQ(edt__data_find_stp(sym, &num), E_OK);
        settle();
        return num;
    }
    // Closing prints to both streams; both are captured and discarded, then the GUI settles.
    static void close_editor(int num)
    {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        edt__data_close(num);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        settle();
    }
    // Counts every kept item of the editor (-1 asks for all of them); returns -1 if the call
    // fails.
    int rb_count()
    {
        int n = -1;
        EXPECT_EQ(edt__gdisp_rb_count(edt_num, -1, &n), E_OK);
        return n;
    }
};

/* ---- rubber bands and the cross-hair ---- */

TEST_F(RbSnap, a_line_drawn_twice_leaves_the_picture_and_an_erase_replays_what_was_kept)
{
    // Drawing an item is a toggle on the picture: the second identical draw restores the pixels
    // but adds a second kept entry, so the count goes 1 then 2.
    const QImage before = saved("main_da");
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    rb.u.line = {in(0.5), in(0.5), in(2.5), in(2), 0, 0, 2};
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 0), E_OK);
    EXPECT_NE(saved("main_da"), before) << "the line shows";
    EXPECT_EQ(rb_count(), 1);
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 0), E_OK);
    EXPECT_EQ(saved("main_da"), before) << "drawn again: gone";
    EXPECT_EQ(rb_count(), 2);

    /* another item on top, then an erase of the area: every kept item is
     * drawn again (the two lines cancel, the rectangle goes) and forgotten */
    edt_rb_struc r{};
    r.type = EDT_RB_RECT;
    r.u.rect = {in(1), in(1), in(1), -in(0.5), 1, 1, 0};
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &r, 0, 0), E_OK);
    EXPECT_NE(saved("main_da"), before);
    // The third argument 1 makes this call the erase of the area rather than a plain draw.
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 1, 0), E_OK);
    EXPECT_EQ(saved("main_da"), before);
    // The erase empties the whole list of three, not just the item passed to it.
    EXPECT_EQ(rb_count(), 0);
}

TEST_F(RbSnap, items_of_every_type_go_and_come_back_with_the_erase_and_a_redraw)
{
    const QImage before = saved("main_da");
    // One item of each of six types, so the erase and the redraw are checked on all of them at
    // once.
    edt_rb_struc items[6]{};
    items[0].type = EDT_RB_F;
    items[0].u.f = pad(1, 1, 0.2);
    items[1].type = EDT_RB_RECT;
    items[1].u.rect = {in(0.2), in(0.2), in(0.6), in(0.3), 2, 0, 0};
    items[2].type = EDT_RB_TEXT;
    items[2].u.text = {in(1.5), in(2.5), 0, 1, "DX=1", "tbr14"};
    items[3].type = EDT_RB_ANCHOR;
    items[3].u.anchor = {in(2), in(1), 500};
    items[4].type = EDT_RB_ARC;
    items[4].u.arc = {in(2.5), in(2), in(2), in(2.5), in(2), in(2), 0, 0, 0, 1};
    items[5].type = EDT_RB_LINE;
    items[5].u.line = {in(0), in(3), in(3), in(0), 1, 0, 1};
    for (const edt_rb_struc &rb : items) {
        // The trace names the item type, so a failing draw shows which one.
        SCOPED_TRACE(rb.type);
        ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 0), E_OK);
    }
    const QImage with_items = saved("main_da");
    EXPECT_NE(with_items, before);
    EXPECT_EQ(rb_count(), 6);
    /* the editor's erase takes them off and keeps them; again puts them back */
    ASSERT_EQ(edt__gdisp_rb_erase_edt(edt_num), E_OK);
    EXPECT_EQ(saved("main_da"), before);
    // The erase keeps all six items after taking them off the picture, so a second erase can paint
    // them back.
    EXPECT_EQ(rb_count(), 6);
    ASSERT_EQ(edt__gdisp_rb_erase_edt(edt_num), E_OK);
    EXPECT_EQ(saved("main_da"), with_items);
    /* a full redraw drops them with the picture it wipes */
    ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
    settle();
    EXPECT_EQ(saved("main_da"), before);
    EXPECT_EQ(rb_count(), 0);
    // With nothing kept after the redraw, the erase has nothing to replay and the picture stays as
    // it was.
    ASSERT_EQ(edt__gdisp_rb_erase_edt(edt_num), E_OK);
    EXPECT_EQ(saved("main_da"), before);
}

TEST_F(RbSnap, a_pixmap_without_name_and_an_unknown_type_fail_and_drawing_off_only_marks_a_redraw)
{
    edt_rb_struc pix{};
    pix.type = EDT_RB_PIX;
    edt_rb_struc odd{};
    // 9 is outside the item types drawn above and is rejected like the unnamed pixmap.
    odd.type = 9;
    // The rejected draws print to stderr; the output is captured and discarded.
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_rb_draw(edt_num, &pix, 0, 0), EDT_GDISP_STATUS_ARG);
    EXPECT_EQ(edt__gdisp_rb_draw(edt_num, &odd, 0, 0), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(rb_count(), 0);

    const QImage before = saved("main_da");
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    rb.u.line = {0, 0, in(3), in(3), 0, 0, 1};
    edt()->draw_enabled = 0;
    // Cleared first, so the check below proves that this draw set it.
    edt()->redraw_pending = 0;
    const int status = edt__gdisp_rb_draw(edt_num, &rb, 0, 0);
    // Drawing is switched back on before the ASSERT, so a failing status does not leave the editor
    // with drawing off.
    edt()->draw_enabled = 1;
    ASSERT_EQ(status, E_OK);
    EXPECT_EQ(edt()->redraw_pending, 1);
    EXPECT_EQ(rb_count(), 0);
    EXPECT_EQ(saved("main_da"), before);
}

TEST_F(RbSnap, the_full_screen_cross_hair_follows_the_cursor_and_the_clear_takes_it_off)
{
    const QImage before = saved("main_da");
    // Mode 1 is the full-screen cross-hair, drawn at cursor_x and cursor_y by the next cursor
    // redraw.
    edt()->cursor_mode = 1;
    edt()->cursor_x = in(1);
    edt()->cursor_y = in(1);
    ASSERT_EQ(edt__gdisp_cursor_redraw(edt_num, 0), E_OK);
    const QImage at1 = saved("main_da");
    EXPECT_NE(at1, before);
    edt()->cursor_x = in(2);
    ASSERT_EQ(edt__gdisp_cursor_redraw(edt_num, 0), E_OK);
    const QImage at2 = saved("main_da");
    EXPECT_NE(at2, at1) << "the old lines went, new ones came";
    int drawn = 0, x = 0, y = 0;
    // Reports whether the cross-hair is on the picture and at which point; x follows the last
    // redraw at 2 inch.
    ASSERT_EQ(edt__gdisp_cross_hair_state(edt_num, &drawn, &x, &y), E_OK);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(x, in(2));

    /* a rubber band on top; the clear takes both off and the cross-hair
     * stays off with the mode still full screen */
    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    rb.u.line = {0, 0, in(3), in(3), 0, 0, 1};
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 0), E_OK);
    // The clear takes off the band and the cross-hair together, but leaves cursor_mode set.
    ASSERT_EQ(edt__gdisp_rb_clear(edt_num), E_OK);
    EXPECT_EQ(saved("main_da"), before);
    ASSERT_EQ(edt__gdisp_cross_hair_state(edt_num, &drawn, &x, &y), E_OK);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(edt()->cursor_mode, 1);
}

/* A band over top's pixels: the overlay shows the role's own colour where
 * the band lies (not the colour exclusive-or would mix with the layer's),
 * leaves the picture beside it alone and gives back the very picture when
 * taken off; a redraw of the layers under a band and the full-screen
 * cross-hair keeps both, and the picture is the one without them once they
 * go. */
TEST_F(RbSnap, a_band_over_a_layer_shows_the_role_colour_and_a_layer_redraw_keeps_it)
{
    // Displays top as number 1, so the search below can look for colour 1 in the picture.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
    settle();
    const QImage before = saved("main_da");
    int top = 0, role = 0;
    // Plane colour 1 belongs to display number 1; only the RGB bits are compared, and the two
    // colours must differ or the band could not be told from the layer.
    ASSERT_EQ(gui__x_plane_color(1, &top), E_OK);
    ASSERT_EQ(gui__x_plane_color(EDT_ROLE_RB, &role), E_OK);
    ASSERT_NE(top & 0xffffff, role & 0xffffff);
    /* a pixel of top's own colour, away from the edges */
    int cx = -1, cy = -1;
    // Keeps a 30 pixel margin from the edges and stops at the first pixel of top's colour, since
    // both loops test cx < 0.
    for (int y = 30; y < before.height() - 30 && cx < 0; y++)
        for (int x = 30; x < before.width() - 30 && cx < 0; x++)
            if ((before.pixel(x, y) & 0xffffff) == ((QRgb)top & 0xffffff))
                cx = x, cy = y;
    ASSERT_GE(cx, 0) << "top shows";
    int wx = 0, wy = 0;
    // The pixel's world point becomes the middle of the band, so the band crosses exactly that
    // pixel.
    ASSERT_EQ(gui__x_win_to_world(gd, cx, cy, &wx, &wy), E_OK);

    edt_rb_struc rb{};
    rb.type = EDT_RB_LINE;
    // A horizontal band 40 pixels long, centred on the found pixel.
    rb.u.line = {wx - px(20), wy, wx + px(20), wy, 0, 0, 3};
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 0), E_OK);
    const QImage with_band = saved("main_da");
    EXPECT_EQ(with_band.pixel(cx, cy) & 0xffffff, (QRgb)role & 0xffffff) << "the role's colour over the layer";
    // Eight pixels above the band lies outside its width and must keep the layer's own pixel.
    EXPECT_EQ(with_band.pixel(cx, cy - 8), before.pixel(cx, cy - 8)) << "beside the band";
    // A second identical draw takes the band off, and the picture must match before exactly.
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 0), E_OK);
    EXPECT_EQ(saved("main_da"), before) << "taken off: the picture exactly as it was";

    /* shown again with the cross-hair; the layers drawn again under them */
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &rb, 0, 0), E_OK);
    edt()->cursor_mode = 1;
    // cursor_x = wx puts the cross-hair's vertical line through column cx, which is why pixel (cx,
    // cy - 8) takes the role colour below; cursor_y 20 pixels away keeps its horizontal line off
    // the band's row.
    edt()->cursor_x = wx;
    edt()->cursor_y = wy + px(20);
    ASSERT_EQ(edt__gdisp_cursor_redraw(edt_num, 0), E_OK);
    const QImage shown = saved("main_da");
    EXPECT_EQ(shown.pixel(cx, cy - 8) & 0xffffff, (QRgb)role & 0xffffff) << "the cross-hair's line";
    // After the layers are drawn again, the picture must still equal shown, so the band and the
    // cross-hair are painted back over them.
    ASSERT_EQ(edt__gdisp_lyrs_redraw(edt_num, 0, 1), E_OK);
    settle();
    EXPECT_EQ(saved("main_da"), shown) << "band and cross-hair kept over the layers drawn again";
    EXPECT_EQ(rb_count(), 3) << "the line's three drawings still kept";
    int drawn = 0, x = 0, y = 0;
    ASSERT_EQ(edt__gdisp_cross_hair_state(edt_num, &drawn, &x, &y), E_OK);
    EXPECT_EQ(drawn, 1);
    // Clearing both must return the picture to before, the layers as they were drawn.
    ASSERT_EQ(edt__gdisp_rb_clear(edt_num), E_OK);
    EXPECT_EQ(saved("main_da"), before) << "both gone, the layers as drawn";
}

/* Items that cross each other both show in full where they cross (they
 * never cancel), and taking one off paints the other again over the
 * crossing. */
TEST_F(RbSnap, crossing_items_both_show_and_one_taken_off_leaves_the_other_whole)
{
    const QImage before = saved("main_da");
    int role = 0;
    ASSERT_EQ(gui__x_plane_color(EDT_ROLE_RB, &role), E_OK);
    edt_rb_struc h{}, v{};
    h.type = v.type = EDT_RB_LINE;
    h.u.line = {in(0.5), in(1.5), in(2.5), in(1.5), 0, 0, 3};
    v.u.line = {in(1.5), in(0.5), in(1.5), in(2.5), 0, 0, 3};
    // The vertical line goes on first and its picture is kept, so taking off the horizontal one
    // can be compared against it.
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &v, 0, 0), E_OK);
    const QImage v_only = saved("main_da");
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &h, 0, 0), E_OK);
    int cx = 0, cy = 0;
    // The crossing pixel at (1.5, 1.5) inch is looked up in window pixels.
    ASSERT_EQ(gui__x_world_to_win(gd, in(1.5), in(1.5), &cx, &cy), E_OK);
    EXPECT_EQ(saved("main_da").pixel(cx, cy) & 0xffffff, (QRgb)role & 0xffffff) << "the crossing shows";
    // Taking h off must give exactly v_only, so the crossing pixel is repainted in v's colour
    // rather than cleared.
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &h, 0, 0), E_OK);
    EXPECT_EQ(saved("main_da"), v_only) << "the vertical line whole, the crossing too";
    ASSERT_EQ(edt__gdisp_rb_draw(edt_num, &v, 0, 0), E_OK);
    EXPECT_EQ(saved("main_da"), before);
}

/* ---- grid snap ---- */

TEST_F(RbSnap, the_grid_snaps_half_away_from_zero_unless_it_is_too_dense_to_draw)
{
    // Two inches across, so a 0.1 inch grid is sparse enough to be used.
    view(-0.5, -0.5, 1.5, 1.5);
    win()->snap_grid = 1;
    edt()->xgrid = edt()->ygrid = in(0.1);
    edt()->x_origin = edt()->y_origin = 0;
    // 0.149 is 1.49 steps and goes to 0.1; -0.151 is -1.51 steps and goes to -0.2.
    EXPECT_EQ(snapped(in(0.149), in(-0.151)), std::make_pair(in(0.1), in(-0.2)));
    win()->snap_grid = 0;
    EXPECT_EQ(snapped(in(0.149), in(-0.151)), std::make_pair(in(0.149), in(-0.151))) << "grid snap off";
    win()->snap_grid = 1;
    edt()->x_origin = in(0.05);
    // With the x origin at 0.05, 0.149 lies 0.099 from the origin, which is 0.99 steps and rounds
    // to 1, giving 0.05 + 0.1 = 0.15; y still snaps from 0 to 0.2.
    EXPECT_EQ(snapped(in(0.149), in(0.151)), std::make_pair(in(0.15), in(0.2))) << "from the origin";
    edt()->x_origin = 0;

    // A view 100 inches wide makes the 0.1 inch grid too dense, and the point is left where it
    // was; in(-50) is -508000000, within int.
    view(-50, -50, 50, 50);
    EXPECT_EQ(snapped(in(0.149), in(-0.151)), std::make_pair(in(0.149), in(-0.151))) << "crowded grid";

    // A zero x step fails with the grid status; the step is restored afterwards, and the output
    // printed on failure is discarded.
    edt()->xgrid = 0;
    testing::internal::CaptureStderr();
    int x = 0, y = 0;
    EXPECT_EQ(edt__gsnap_snap(edt_num, gd, 1, 0, -1, &x, &y), EDT_GSNAP_STATUS_GRID);
    testing::internal::GetCapturedStderr();
    edt()->xgrid = in(0.1);
}

/* ---- feature snap modes ---- */

TEST_F(RbSnap, the_intersection_snap_takes_crossings_and_almost_meeting_lines_never_pads)
{
    // Three pixels in world units at the default view, used to put each point just off its target.
    const int near = px(3);
    struct {
        const char *id;
        std::vector<dml_f_struc> feats;
        int x, y;     /* the point */
        int ex, ey;   /* where it goes */
    } cases[] = {
        {"crossing lines", {line(1, 1, 2, 2), line(1, 2, 2, 1)}, in(1.5) + near, in(1.5) - near, in(1.5), in(1.5)},
        {"lines ending 50 units apart",
         {line_u(in(1), in(1), in(1.5), in(1)), line_u(in(1.5) + 50, in(1), in(2), in(1))},
         in(1.5) + near, in(1) + near, in(1.5) + 50, in(1)},
        {"two pads", {pad(1.5, 1.5), pad(1.51, 1.5)}, in(1.505), in(1.5) + near, in(1.505), in(1.5) + near},
        {"lines far apart", {line(1, 1, 1.4, 1), line(1.6, 1, 2, 1)}, in(1.5), in(1), in(1.5), in(1)},
    };
    // The counter gives every case its own layer name, int0 to int3.
    int n = 0;
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        const int lyr = layer(("int" + std::to_string(n++)).c_str(), c.feats);
        // Each case's layer replaces the last as the snap layer; the earlier ones stay until
        // TearDown.
        snap_to(lyr, EDT_SNAP_INTERSECT);
        // As checked: the point goes to the true crossing; between lines ending 50 units apart it
        // goes to the start of the second line; between two pads, and beside a 0.2 inch gap, it
        // stays where it was.
        EXPECT_EQ(snapped(c.x, c.y), std::make_pair(c.ex, c.ey));
    }
}

TEST_F(RbSnap, the_between_snap_takes_the_midpoint_of_aligned_pads_within_ten_pixels)
{
    // The pair (1, 1) and (1.1, 1) lies on a horizontal, with its midpoint at 1.05 inch; the pad
    // at (2, 2) is too far to pair with it.
    const int h = layer("between_h", {pad(1, 1), pad(1.1, 1), pad(2, 2)});
    snap_to(h, EDT_SNAP_BETWEEN);
    const int mid = in(1.05);
    // Six pixels off in x and in y still goes to the midpoint (1.05, 1).
    EXPECT_EQ(snapped(mid + px(6), in(1) + px(6)), std::make_pair(mid, in(1))) << "within 10 pixels";
    // The far point is both the input and the expected result, twelve pixels off in both axes.
    const auto far = std::make_pair(mid + px(12), in(1) + px(12));
    EXPECT_EQ(snapped(far.first, far.second), far) << "beyond 10 pixels";

    const int d = layer("between_d", {pad(1, 1), pad(1.1, 1.1)});
    snap_to(d, EDT_SNAP_BETWEEN);
    const auto p = std::make_pair(in(1.05), in(1.05));
    // The point sits exactly on the diagonal pair's midpoint and still does not move, so only
    // aligned pairs count.
    EXPECT_EQ(snapped(p.first, p.second), p) << "pads on a diagonal";

    const int v = layer("between_v", {pad(2, 1), pad(2, 1.2), pad(0.5, 0.5)});
    snap_to(v, EDT_SNAP_BETWEEN);
    // The vertical pair (2, 1) and (2, 1.2) has its midpoint at (2, 1.1); a point two pixels off
    // goes there.
    EXPECT_EQ(snapped(in(2) + px(2), in(1.1) - px(2)), std::make_pair(in(2), in(1.1))) << "one vertical";
}

TEST_F(RbSnap, centre_edge_skeleton_and_mid_snaps_obey_the_type_filter_and_the_snap_layer)
{
    // A 0.1 inch pad, radius 0.05, at (1, 1), and a vertical line from (2, 1) to (2, 2).
    const int lyr = layer("feats", {pad(1, 1, 0.1), line(2, 1, 2, 2)});
    snap_to(lyr, EDT_SNAP_CENTER);
    EXPECT_EQ(snapped(in(1) + px(4), in(1)), std::make_pair(in(1), in(1)));
    win()->snap_mode = EDT_SNAP_EDGE;
    // The edge snap takes 1.06 to the pad's rim at 1 + 0.05 = 1.05.
    EXPECT_EQ(snapped(in(1.06), in(1)), std::make_pair(in(1.05), in(1)));
    win()->snap_mode = EDT_SNAP_SKELETON;
    // The skeleton snap moves the point onto the line's centre at x = 2 and keeps y = 1.3.
    EXPECT_EQ(snapped(in(2) + px(3), in(1.3)), std::make_pair(in(2), in(1.3)));
    win()->snap_mode = EDT_SNAP_MID;
    // The mid snap takes the same point to the line's midpoint (2, 1.5).
    EXPECT_EQ(snapped(in(2) + px(3), in(1.3)), std::make_pair(in(2), in(1.5)));
    win()->snap_feat_types[0] = 0; /* no lines */
    EXPECT_EQ(snapped(in(2) + px(3), in(1.3)), std::make_pair(in(2) + px(3), in(1.3)));
    edt()->snap_lyr = NULL_DID;
    win()->snap_mode = EDT_SNAP_CENTER;
    // With no snap layer the centre snap leaves the point alone, though the pad is four pixels
    // away.
    EXPECT_EQ(snapped(in(1) + px(4), in(1)), std::make_pair(in(1) + px(4), in(1))) << "no snap layer";
    // Mode 8 is not one of the modes set above, and the snap fails with the mode status.
    win()->snap_mode = 8;
    int x = 0, y = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gsnap_snap(edt_num, gd, 0, 1, -1, &x, &y), EDT_GSNAP_STATUS_MODE);
    testing::internal::GetCapturedStderr();
}

TEST_F(RbSnap, the_profile_snap_takes_the_step_profile_but_never_in_a_symbol)
{
    // No snap layer is set, yet the profile snap still works: a point four pixels outside the
    // right edge x = 3 goes onto it, and one twenty pixels outside stays.
    snap_to(NULL_DID, EDT_SNAP_PROFILE);
    EXPECT_EQ(snapped(in(3) + px(4), in(1.5)), std::make_pair(in(3), in(1.5)));
    const auto far = std::make_pair(in(3) + px(20), in(1.5));
    EXPECT_EQ(snapped(far.first, far.second), far);

    const int sym_edt = open_symbol();
    ASSERT_GE(sym_edt, 0);
    jox__edt_win(sym_edt)->snap_mode = EDT_SNAP_PROFILE;
    int x = in(3) + px(4), y = in(1.5);
    // The symbol editor has its own drawing area and handle; in it the same point comes back
    // unchanged with status E_OK.
    const int sgd = edt__data_rec(sym_edt)->main_da[0].gd;
    EXPECT_EQ(edt__gsnap_snap(sym_edt, sgd, 0, 1, -1, &x, &y), E_OK);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(in(3) + px(4), in(1.5)));
    // Closed here, so the second editor does not outlive the test.
    close_editor(sym_edt);
}

/* ---- picking ---- */

TEST_F(RbSnap, repeated_picks_cycle_through_the_stack_of_every_displayed_layer_and_a_reset_starts_again)
{
    // pick_a holds pads at (1, 1) as index 0 and index 2 and one at (2, 2) as index 1; pick_b
    // holds one at (1, 1) as index 0.
    const int a = layer("pick_a", {pad(1, 1), pad(2, 2), pad(1, 1, 0.04)});
    const int b = layer("pick_b", {pad(1, 1, 0.03)});
    edt()->disp_lyr[0] = a;
    // Slot 1 stays empty, and the cycle goes on from slot 0 to slot 2.
    edt()->disp_lyr[2] = b;
    ASSERT_EQ(edt__gsnap_pick_reset(edt_num), E_OK);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(edt__gsnap_pick_cyclic(edt_num, gd, in(1), in(1)), E_OK);
        edt_gsnap_pick_struc p{};
        ASSERT_EQ(edt__gsnap_pick_state(edt_num, &p), E_OK);
        // The pick state's f_ind counts from 1, so 1 is taken off to compare with the order of
        // addition.
        seen.push_back({p.lyrid, p.f_ind - 1});
    }
    // a's two pads under the point, then b's, and the fourth pick wraps round to the first.
    const std::vector<std::pair<int, int>> expected = {{a, 0}, {a, 2}, {b, 0}, {a, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_NE(std::string(edt()->message), "") << "the pick is described";

    ASSERT_EQ(edt__gsnap_pick_cyclic(edt_num, gd, in(1), in(1)), E_OK); /* a 2 */
    ASSERT_EQ(edt__gsnap_pick_reset(edt_num), E_OK);
    edt_gsnap_pick_struc p{};
    ASSERT_EQ(edt__gsnap_pick_state(edt_num, &p), E_OK);
    // After a reset the pick stays active but holds no layer, and the next pick starts from a's
    // first pad (f_ind 1).
    EXPECT_EQ(p.pick_active, 1);
    EXPECT_EQ(p.lyrid, NULL_DID);
    ASSERT_EQ(edt__gsnap_pick_cyclic(edt_num, gd, in(1), in(1)), E_OK);
    ASSERT_EQ(edt__gsnap_pick_state(edt_num, &p), E_OK);
    EXPECT_EQ(std::make_pair(p.lyrid, p.f_ind), std::make_pair(a, 1)) << "from the first again";

    /* nothing under the point: nothing shown, the message cleared */
    ASSERT_EQ(edt__gsnap_pick_reset(edt_num), E_OK);
    ASSERT_EQ(edt__gsnap_pick_cyclic(edt_num, gd, in(0.2), in(2.8)), E_OK);
    // With nothing under the point the message becomes a single space.
    EXPECT_EQ(std::string(edt()->message), " ");
}

TEST_F(RbSnap, picks_walk_the_placements_of_nested_steps_in_serial_order)
{
    int sub = NULL_DID, nested = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pick_sub", JOB, 0, &sub), E_OK);
    made.insert(made.begin(), sub);
    // The nested layer has the same name as the step's own layer below; that is how the sub step's
    // pad turns up on the own layer's stack at the picks.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "pick_n", sub, 0, &nested), E_OK);
    dml_table[nested].is_read = 1;
    dml_f_struc f = pad(0.1, 0.1);
    ASSERT_EQ(dml__f_add_raw(nested, &f, nullptr), E_OK);
    const int own = layer("pick_n", {pad(2, 2), pad(1, 1)});
    /* the sub step placed so that its pad lands on the step's own at (1, 1) */
    dml_sr_line_struc row = {sub, in(0.9), in(0.9), 0, 0, 1, 1, 0, 0, 0, 0};
    dml_sr_struc sr = {&row, 1};
    dml_data_arg a = DML_ARG("sr", &sr);
    // Setting the step-and-repeat table of the pcb places one copy of the sub step, at an offset
    // of 0.9 inch in x and y.
    ASSERT_EQ(dml__data_set(PCB, &a, 1), E_OK);
    // The guard's destructor empties the pcb's step-and-repeat table when the test ends, early
    // ASSERT return included; it is declared only after the table was set.
    struct unplace {
        int stp;
        ~unplace()
        {
            dml_sr_struc none = {nullptr, 0};
            dml_data_arg arg = DML_ARG("sr", &none);
            dml__data_set(stp, &arg, 1);
        }
    } guard{PCB};
    edt()->disp_lyr[0] = own;
    ASSERT_EQ(edt__gsnap_pick_reset(edt_num), E_OK);
    std::vector<std::pair<int, int>> seen; /* serial, feature */
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(edt__gsnap_pick_cyclic(edt_num, gd, in(1), in(1)), E_OK);
        edt_gsnap_pick_struc p{};
        ASSERT_EQ(edt__gsnap_pick_state(edt_num, &p), E_OK);
        EXPECT_EQ(p.lyrid, own);
        // serial says which placement the feature came through, and f_ind again counts from 1.
        seen.push_back({p.serial, p.f_ind - 1});
    }
    // Serial 0 with the sub layer's only pad, then serial 1 with the own layer's pad(1, 1) at
    // index 1, then back to the start.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 1}, {0, 0}};
    EXPECT_EQ(seen, expected) << "the placed step first, the step itself last";
}

TEST_F(RbSnap, the_nearest_feature_prefers_the_work_layer_then_the_slots)
{
    const int a = layer("near_a", {pad(1, 1)});
    const int b = layer("near_b", {pad(2, 2), pad(1, 1)});
    edt()->disp_lyr[0] = a;
    edt()->disp_lyr[1] = b;
    int lyr = NULL_DID;
    edt_gsnap_ge_struc ge{};
    // Both layers have a pad under the point, two pixels off; with no work layer the lower slot,
    // a, wins, and here f_ind counts from 0.
    ASSERT_EQ(edt__gsnap_nearest_feat(edt_num, gd, in(1) + px(2), in(1), &lyr, &ge), E_OK);
    EXPECT_EQ(lyr, a);
    EXPECT_EQ(ge.found, 1);
    EXPECT_EQ(ge.f_ind, 0);
    // Making b the work layer puts it ahead of slot 0, and its second pad, index 1, is found.
    edt()->work_lyr = b;
    ASSERT_EQ(edt__gsnap_nearest_feat(edt_num, gd, in(1) + px(2), in(1), &lyr, &ge), E_OK);
    EXPECT_EQ(lyr, b);
    EXPECT_EQ(ge.f_ind, 1);
    edt()->work_lyr = NULL_DID;
    // Thirty pixels away nothing is found: found 0, f_ind -1 and no layer.
    ASSERT_EQ(edt__gsnap_nearest_feat(edt_num, gd, in(1) + px(30), in(1), &lyr, &ge), E_OK);
    EXPECT_EQ(ge.found, 0);
    EXPECT_EQ(ge.f_ind, -1);
    EXPECT_EQ(lyr, NULL_DID);
}

/* ---- the view for the layout editors ---- */

class Sync : public RbSnap
{
protected:
    // The job's attribute table, read in SetUp and used by define, text and clear_names.
    int atrid = NULL_DID;
    // The directory the command files are written to, passed on in KAVRO_DOFILE_DIR.
    std::string dir;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RbSnap::SetUp());
        /* the viewer's table leaves the parameters out: a configuration that
         * knows them */
        static gen_cfg_param_struc rows[2] = {
            {GEN_CFG_TEXT, "eda_sync_mode", "eda_sync_mode", 0, 0, nullptr, 0, 512, nullptr, nullptr, nullptr,
             GEN_CFG_LEVEL_JOX, "", nullptr, nullptr, nullptr, nullptr, 0},
            {GEN_CFG_TEXT, "eda_sync_systems", "eda_sync_systems", 0, 0, nullptr, 0, 512, nullptr, nullptr, nullptr,
             GEN_CFG_LEVEL_JOX, "", nullptr, nullptr, nullptr, nullptr, 0}};
        if (gen__cfg_find("eda_sync_mode") < 0) {
            ASSERT_EQ(gen__cfg_params_set(rows, 2), E_OK);
        }
        // Level 8 is also the level TearDown resets with nullptr; the two systems correspond to
        // the files generic and powerpcb read below.
        gen__cfg_set_level("eda_sync_systems", "generic;powerpcb", 8);
        // mkdtemp replaces the XXXXXX and creates a unique directory, and test_remove_at_exit is
        // given it to remove at exit; the dofiles subdirectory itself is only created by clear.
        char tmpl[] = "/tmp/edt_sync_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        test_remove_at_exit(tmpl);
        dir = std::string(tmpl) + "/dofiles";
        setenv("KAVRO_DOFILE_DIR", dir.c_str(), 1);
        eif__sync_reset();
        // Gives the sync a fixed identity before any file is written.
        eif__sync_set_identity("h", "u", ":0");
        dml_data_arg arg = DML_ARG("job_atrid", &atrid);
        ASSERT_EQ(dml__data_get(JOB, &arg, 1), E_OK);
        // .all_eda_layers applies to steps and .eda_layers to layers, per the entity masks.
        define(".all_eda_layers", 1u << DML_ENT_TYPE_STP);
        define(".eda_layers", 1u << DML_ENT_TYPE_LYR);
    }
    void TearDown() override
    {
        /* the names a test gave the shared job's step and layers */
        clear_names();
        gen__cfg_set_level("eda_sync_mode", nullptr, 8);
        gen__cfg_set_level("eda_sync_systems", nullptr, 8);
        unsetenv("KAVRO_DOFILE_DIR");
        eif__sync_reset();
        RbSnap::TearDown();
    }
    // Does nothing when the attribute already exists, so a second fixture in the same process does
    // not add it twice.
    void define(const char *name, uint32_t mask)
    {
        int num = -1;
        ASSERT_EQ(dml__atr_name2num_try(atrid, name, -1, &num), E_OK);
        if (num >= 0)
            return;
        dml_atr_elem e{};
        e.type = DML_ATR_TYPE_TXT;
        // snprintf cuts the name to the field's size and always ends it.
        std::snprintf(e.name, sizeof(e.name), "%s", name);
        std::snprintf(e.prompt, sizeof(e.prompt), "%s", name);
        e.ent_mask = mask;
        e.u.t.def = (char *)"";
        e.u.t.min_len = 0;
        e.u.t.max_len = 1000;
        ASSERT_EQ(dml__atr_add(atrid, &e, 1, 0), E_OK);
    }
    // Uses the non-try lookup, so an attribute missing from the table fails the test;
    // dml__etr_complete_up runs on the entity before the string is set.
    void text(int id, const char *name, const char *value)
    {
        int num = -1;
        ASSERT_EQ(dml__atr_name2num(atrid, name, -1, &num), E_OK);
        ASSERT_EQ(dml__etr_complete_up(id), E_OK);
        ASSERT_EQ(dml__etr_set_str(id, num, value), E_OK);
    }
    void clear_names()
    {
        int num = -1;
        // Nothing to clear without the table or with the editor closed; each failed lookup below
        // is skipped.
        if (atrid == NULL_DID || !edt__data_rec(edt_num))
            return;
        if (dml__atr_name2num_try(atrid, ".all_eda_layers", -1, &num) == E_OK && num >= 0)
            dml__etr_set_str(edt()->stpid, num, "");
        if (dml__atr_name2num_try(atrid, ".eda_layers", -1, &num) != E_OK || num < 0)
            return;
        for (const char *name : {"top", "bot"}) {
            int32_t found = 0;
            int id = NULL_DID;
            if (dml__data_find(DML_ENT_TYPE_LYR, name, edt()->stpid, 0, &found, &id) == E_OK && found)
                dml__etr_set_str(id, num, "");
        }
    }
    /* A command file of the cycle ("" when none was written). */
    std::string file(const char *name) const
    {
        // Read in binary so the \r\n of the powerpcb file survive; a file that was not written
        // gives an empty stream and so "".
        std::ifstream in(dir + "/" + name + ".h", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    /* The pcb's layers top and bot, shown in the first two slots. */
    void show_top_and_bot(int *a, int *b)
    {
        // found is ignored; a failing find stops the caller through ASSERT_NO_FATAL_FAILURE.
        int32_t found = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", PCB, 0, &found, a), E_OK);
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "bot", PCB, 0, &found, b), E_OK);
        edt()->disp_lyr[0] = *a;
        edt()->disp_lyr[1] = *b;
    }
    void clear() const
    {
        // Errors are ignored through ec, so a missing directory is simply created.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directory(dir, ec);
    }
};

TEST_F(Sync, auto_sends_the_view_each_named_layer_and_an_end_and_manual_nothing)
{
    int a = NULL_DID, b = NULL_DID;
    ASSERT_NO_FATAL_FAILURE(show_top_and_bot(&a, &b));
    // The step's names, where & separates and a line end is dropped: "top&bot\nx" becomes top and
    // botx.
    text(PCB, ".all_eda_layers", "top&bot\nx");
    // The layer's names for top: "a&b\r" becomes a and b; top is also made the work layer.
    text(a, ".eda_layers", "a&b\r");
    edt()->work_lyr = a;

    // The second argument 0 is the normal call; the third, 1, forces a write below.
    ASSERT_EQ(edt__gdisp_eda_sync_view(edt_num, 0, 0), E_OK);
    EXPECT_EQ(file("generic"), "") << "no value: manual";
    gen__cfg_set_level("eda_sync_mode", "manual", 8);
    ASSERT_EQ(edt__gdisp_eda_sync_view(edt_num, 0, 0), E_OK);
    EXPECT_EQ(file("generic"), "");
    ASSERT_EQ(edt__gdisp_eda_sync_view(edt_num, 0, 1), E_OK);
    EXPECT_NE(file("generic"), "") << "forced";
    clear();
    // NONE in capitals sends nothing, not even when forced.
    gen__cfg_set_level("eda_sync_mode", "NONE", 8);
    ASSERT_EQ(edt__gdisp_eda_sync_view(edt_num, 0, 1), E_OK);
    EXPECT_EQ(file("generic"), "");

    gen__cfg_set_level("eda_sync_mode", "auto", 8);
    // In auto mode the redraw itself writes the files.
    ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
    int box[4] = {0, 0, 0, 0};
    ASSERT_EQ(gui__x_get_view_box(gd, box), E_OK);
    char zoom[200];
    // y1 takes box[3] and y2 takes box[1], each as inches to seven decimals.
    std::snprintf(zoom, sizeof(zoom), "COM zoom_area,x1=%.7f,y1=%.7f,x2=%.7f,y2=%.7f\n", box[0] / (double)U,
                  box[3] / (double)U, box[2] / (double)U, box[1] / (double)U);
    const std::string generic = std::string("COM multi_layer_disp,mode=many\nCOM clear_layers\nCOM units,type=inch\n") +
                                zoom + "COM display_layer,name=top,number=1\n";
    // Only top has names of its own, so the generic file asks for one layer.
    EXPECT_EQ(file("generic"), generic) << "one layer request: only top has names";
    const std::string pcb = file("powerpcb");
    const auto has = [&](const char *item, int on) {
        char line[80];
        // Each name appears in a line padded to 30 characters; the step's names carry 0 and the
        // work layer's names carry 1.
        std::snprintf(line, sizeof(line), "    PARAMETER STRING 3407 \"%-30s 360 %d\"\r\n", item, on);
        return pcb.find(line) != std::string::npos;
    };
    EXPECT_TRUE(has("top", 0) && has("botx", 0)) << "the step's names, line ends dropped\n" << pcb;
    EXPECT_TRUE(has("a", 1) && has("b", 1)) << "the layer's names, & as a separator\n" << pcb;
    EXPECT_NE(pcb.find("END\r\n"), std::string::npos) << "the end request";

    /* the layer display switch sends the box last sent */
    clear();
    // -1 is the call from the layer display switch, which writes the box last sent again, without
    // a new view.
    ASSERT_EQ(edt__gdisp_eda_sync_view(edt_num, -1, 0), E_OK);
    EXPECT_EQ(file("generic"), generic);
}

TEST_F(Sync, the_generic_file_replayed_gives_back_the_view_and_the_layers)
{
    int a = NULL_DID, b = NULL_DID;
    ASSERT_NO_FATAL_FAILURE(show_top_and_bot(&a, &b));
    // Both layers now have names, so the generic file shows both.
    text(a, ".eda_layers", "TOP");
    text(b, ".eda_layers", "BOTTOM");
    gen__cfg_set_level("eda_sync_mode", "auto", 8);
    // In auto mode this view writes the files, and the box it sends is kept in sent.
    view(0.3, 0.7, 2.1, 1.9);
    int sent[4] = {0, 0, 0, 0};
    ASSERT_EQ(gui__x_get_view_box(gd, sent), E_OK);
    const std::string generic = file("generic");
    ASSERT_NE(generic, "");

    // Mode none, so the replayed commands below do not write files of their own.
    gen__cfg_set_level("eda_sync_mode", "none", 8);
    view(-0.5, -0.5, 3.5, 3.5);
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        edt()->disp_lyr[s] = NULL_DID;
    std::istringstream lines(generic);
    std::string line;
    int got[4] = {0, 0, 0, 0};
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        ASSERT_EQ(line.rfind("COM ", 0), 0u);
        // Each line must start with "COM ", which is skipped before the command runs in this
        // editor.
        ASSERT_EQ(gen__line_run(line.c_str() + 4, edt_num, 0, nullptr, nullptr, 0, nullptr, -1), E_OK);
        settle();
        /* the box right after the zoom: showing the first layer of an
         * empty display moves the view on its own */
        if (line.rfind("COM zoom_area", 0) == 0) {
            ASSERT_EQ(gui__x_get_view_box(gd, got), E_OK);
        }
    }
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(got[i], sent[i], 1) << i;
    std::vector<int> shown;
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        if (edt()->disp_lyr[s] != NULL_DID)
            shown.push_back(edt()->disp_lyr[s]);
    std::sort(shown.begin(), shown.end());
    std::vector<int> want = {a, b};
    std::sort(want.begin(), want.end());
    // Sorted, so the slots the replay used do not matter, only which layers show.
    EXPECT_EQ(shown, want);
}

TEST_F(Sync, a_symbol_editor_sends_nothing)
{
    gen__cfg_set_level("eda_sync_mode", "auto", 8);
    const int sym_edt = open_symbol();
    ASSERT_GE(sym_edt, 0);
    // The directory is emptied after the open, so only the symbol editor's redraw could write a
    // file.
    clear();
    ASSERT_EQ(edt__gdisp_redraw(sym_edt), E_OK);
    EXPECT_EQ(file("generic"), "");
    close_editor(sym_edt);
}

} // namespace

namespace {

/* ---- measuring (mouse state 2) ---- */

class Measure : public RbSnap
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RbSnap::SetUp());
        // Mouse state 2 is the measure state, in which clicks in main_da pick the measure's two
        // points.
        ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 2), E_OK);
    }
    void TearDown() override
    {
        if (edt__data_rec(edt_num)) {
            /* a measure left after its first pick would greet the next editor in this slot */
            edt__gdi_measure_reset(edt_num);
            edt__gdi_enter_mouse_state(edt_num, 0);
        }
        RbSnap::TearDown();
    }
    // Sends a button event to main_da at a world point through the page, then settles; button 1
    // unless given.
    void click(int x, int y, int button = 1)
    {
        ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", button, 0, 1, x, y), E_OK);
        settle();
    }
    // Calls the editor's motion handler directly at the world point.
    void move(int x, int y)
    {
        ASSERT_EQ(edt__gdi_motion(edt_num, gd, 0, x, y), E_OK);
        settle();
    }
    QPoint pixel(int x, int y)
    {
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, x, y, &px, &py), E_OK);
        return {px, py};
    }
    /* The measurement text item of the feedback: its text and pixel. */
    std::pair<std::string, QPoint> text_item()
    {
        const int n = rb_count();
        for (int i = 0; i < n; i++) {
            edt_rb_struc rb{};
            int at = -1;
            EXPECT_EQ(edt__gdisp_rb_get(edt_num, i, &rb, &at), E_OK);
            if (rb.type == EDT_RB_TEXT)
                return {rb.u.text.str, pixel(rb.u.text.x, rb.u.text.y)};
        }
        return {"", {}};
    }
    std::string measure_text(int x1, int y1, int x2, int y2)
    {
        char *t = nullptr;
        // The returned string is allocated; it is copied and then freed with GEN_FREE, and a null
        // result gives "".
        EXPECT_EQ(edt__mess_measure(edt_num, x1, y1, x2, y2, 0, &t), E_OK);
        std::string s = t ? t : "";
        GEN_FREE(t);
        return s;
    }
};

TEST_F(Measure, two_clicks_on_one_point_measure_zero)
{
    click(in(1), in(1));
    click(in(1), in(1));
    const std::string m = edt()->message;
    // The editor's message equals the text edt__mess_measure gives for zero offsets, and it starts
    // with DX=0.
    EXPECT_EQ(m, measure_text(0, 0, 0, 0));
    EXPECT_EQ(m.rfind("DX=0", 0), 0u) << m;
    EXPECT_NE(m.find(",DY=0"), std::string::npos) << m;
    EXPECT_NE(m.find(",D=0"), std::string::npos) << m;
}

TEST_F(Measure, the_feedback_text_keeps_beside_the_pointer_and_inside_the_window)
{
    const QImage before = saved("main_da");
    int ww = 0, wh = 0;
    ASSERT_EQ(gui__x_get_size(gd, &ww, &wh), E_OK);
    // The first pick is at (1, 2).
    click(in(1), in(2));
    struct {
        const char *id;
        int x, y;       /* the pointer */
        int dx, dy;     /* where the text starts from the pointer's pixel, -1 text width */
    } cases[] = {
        {"toward the lower right", in(3.3), in(1), -1, 20},
        {"toward the upper left", in(0), in(2.5), 0, -5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        move(c.x, c.y);
        EXPECT_NE(saved("main_da"), before) << "rectangle, line and text show";
        // The feedback is three kept items: a rectangle, a line and the text.
        EXPECT_EQ(rb_count(), 3);
        const auto [text, at] = text_item();
        ASSERT_EQ(text, measure_text(in(1), in(2), c.x, c.y));
        int tw = 0, th = 0;
        ASSERT_EQ(gui__x_text_extent("tbr14", text.c_str(), &tw, &th), E_OK);
        const QPoint p = pixel(c.x, c.y);
        EXPECT_NEAR(at.x(), c.dx < 0 ? p.x() - tw - 5 : p.x(), 1);
        EXPECT_NEAR(at.y(), p.y() + c.dy, 1);
    }
    /* at the window's lower right corner the text stays inside */
    int cx = 0, cy = 0;
    // Two pixels in from the window's lower right corner, where the text placed as above would
    // leave the window.
    ASSERT_EQ(gui__x_win_to_world(gd, ww - 2, wh - 2, &cx, &cy), E_OK);
    move(cx, cy);
    const auto [text, at] = text_item();
    int tw = 0, th = 0;
    ASSERT_EQ(gui__x_text_extent("tbr14", text.c_str(), &tw, &th), E_OK);
    // The text's right end stays within ww - 4, its top within wh - 4, and its left side at least
    // 4 pixels in.
    EXPECT_LE(at.x() + tw, ww - 4);
    EXPECT_LE(at.y(), wh - 4);
    EXPECT_GE(at.x(), 5 - 1);

    /* the second click ends it: feedback gone, the result shown */
    click(cx, cy);
    EXPECT_EQ(rb_count(), 0);
    EXPECT_EQ(saved("main_da"), before);
    EXPECT_EQ(std::string(edt()->message), measure_text(in(1), in(2), cx, cy));
}

TEST_F(Measure, a_middle_click_after_the_first_pick_cancels_and_swallows_the_release)
{
    const QImage before = saved("main_da");
    click(in(1), in(1));
    move(in(2), in(2));
    ASSERT_NE(saved("main_da"), before);
    // Button 2 after the first pick cancels: the feedback goes, phase returns to 0 and swallow is
    // set for the button's release.
    click(in(2), in(2), 2);
    EXPECT_EQ(saved("main_da"), before);
    EXPECT_EQ(rb_count(), 0);
    EXPECT_EQ(edt__gdi_measure_rec(edt_num)->phase, 0);
    EXPECT_EQ(edt__gdi_rec(edt_num)->swallow, 1);
    /* a move after the cancel draws nothing */
    move(in(1.5), in(1.5));
    EXPECT_EQ(rb_count(), 0);
}

TEST_F(Measure, an_editor_closed_after_the_first_pick_opens_again_at_the_first_pick)
{
    click(in(1), in(1));
    // Phase 1 means the first pick is taken and the second is awaited.
    ASSERT_EQ(edt__gdi_measure_rec(edt_num)->phase, 1);
    close_editor(edt_num);
    ASSERT_EQ(run_line("open_entity,job=demo,type=step,name=pcb"), E_OK);
    // edt_num and gd are fixture members; they are fetched again for the reopened editor, because
    // every helper uses them.
    ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
    ASSERT_GE(edt_num, 0);
    settle();
    gd = edt()->main_da[0].gd;
    view(-0.5, -0.5, 3.5, 3.5);
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 2), E_OK);
    // The reopened editor starts at phase 0, and the next click is taken as the first pick.
    EXPECT_EQ(edt__gdi_measure_rec(edt_num)->phase, 0);
    const QImage before = saved("main_da");
    click(in(2), in(2));
    move(in(2.5), in(1.5));
    EXPECT_EQ(edt__gdi_measure_rec(edt_num)->phase, 1) << "the click was the first pick";
    EXPECT_EQ(rb_count(), 3);
    EXPECT_NE(saved("main_da"), before);
    EXPECT_EQ(text_item().first, measure_text(in(2), in(2), in(2.5), in(1.5)));
}

TEST_F(Measure, snapped_to_pad_centres_and_a_mode_changed_between_the_picks_fails)
{
    const int lyr = layer("meas_pads", {pad(1, 1, 0.05), pad(2.2, 1.4, 0.05)});
    snap_to(lyr, EDT_SNAP_CENTER);
    // The centre snap brings both clicks, a few pixels off, to the pad centres, so DX is 2.2 - 1 =
    // 1.2.
    click(in(1) + px(3), in(1) - px(2));
    click(in(2.2) - px(2), in(1.4) + px(3));
    EXPECT_EQ(std::string(edt()->message), measure_text(in(1), in(1), in(2.2), in(1.4)));
    EXPECT_EQ(std::string(edt()->message).rfind("DX=1.2", 0), 0u) << edt()->message;

    click(in(1), in(1));
    // Changing the mode after the first pick makes the press fail with the measure status; the
    // mode is set back to 0 afterwards.
    edt__gdi_measure_rec(edt_num)->mode = 1;
    int x = in(2.2), y = in(1.4), consumed = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdi_measure_press(edt_num, gd, 1, 1, 0, &x, &y, &consumed), EDT_GDI_STATUS_MEASURE);
    testing::internal::GetCapturedStderr();
    edt__gdi_measure_rec(edt_num)->mode = 0;
}

} // namespace
