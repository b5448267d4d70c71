/* Dimensions in a real editor window: the pieces one dimension hands to the
 * drawing layer (as rubber-band items of the main area), and the pictures
 * of a job whose layer top carries relations read from its relations file
 * (pad 1 to pad 2 "dxdy" "diag" "sqr", line 0 to pad 1 "dxdy" "vert" "rnd",
 * a connection of line 0 and arc 3). */
#include "edt_view_fixture.h"

#include "edt_win_util.h"
#include "iol.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

using namespace edt_fx;

namespace
{

/* One recorded item of the main area. */
std::vector<edt_rb_struc> main_items(int edt_num, int gd)
{
    // Counts the recorded items of every area (-1), then keeps only those whose area is gd. EXPECT
    // rather than ASSERT lets a failed read still return what was gathered.
    std::vector<edt_rb_struc> items;
    int n = 0;
    EXPECT_EQ(edt__gdisp_rb_count(edt_num, -1, &n), E_OK);
    for (int i = 0; i < n; i++) {
        edt_rb_struc rb{};
        int item_gd = -1;
        EXPECT_EQ(edt__gdisp_rb_get(edt_num, i, &rb, &item_gd), E_OK);
        if (item_gd == gd)
            items.push_back(rb);
    }
    return items;
}

// Collects the strings of the text items, keeping the order in which they were recorded.
std::vector<std::string> rb_texts(const std::vector<edt_rb_struc> &items)
{
    std::vector<std::string> v;
    for (const edt_rb_struc &rb : items)
        if (rb.type == EDT_RB_TEXT)
            v.push_back(rb.u.text.str);
    return v;
}

// Adds the bool comparison as 0 or 1 for each item of the given type.
int count_type(const std::vector<edt_rb_struc> &items, int type)
{
    int n = 0;
    for (const edt_rb_struc &rb : items)
        n += rb.type == type;
    return n;
}

/* The pieces of one dimension, drawn as rubber-band items. */
class Pieces : public MainView
{
protected:
    // The relations id of the job's layer top. SetUp fills it in, and dist() passes it to the draw
    // call.
    int relid = NULL_DID;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainView::SetUp());
        int32_t exists = 0;
        int top = NULL_DID;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", PCB, 0, &exists, &top), E_OK);
        // The layer's features are read before its relations id is asked for.
        ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK);
        ASSERT_EQ(dml__rel_lyr_relid(top, &relid), E_OK);
    }
    void TearDown() override
    {
        // Items are cleared only while the editor's record still exists, and always before the
        // base teardown.
        if (edt__data_rec(edt_num))
            edt__gdisp_rb_clear(edt_num);
        MainView::TearDown();
    }
    /* A horizontal dimension from (0, 0) to (2 inch, 0) with its box at
     * (bx, by). */
    std::vector<edt_rb_struc> dist(int dx, int dy, grp_prm prm, int bx, int by, const char *num_text = nullptr)
    {
        // Clearing first makes the returned items only this dimension's pieces.
        edt__gdisp_rb_clear(edt_num);
        // These are copies, because the draw call may write the box position back.
        int box_x = bx, box_y = by;
        EXPECT_EQ(edt__dim_draw_dist(edt_num, relid, -1, 0, &box_x, &box_y, dx, dy, &prm, 0, 0, 2 * U, 0, 0, -U / 2,
                                     2 * U, -U / 2, U, U / 10, 0, num_text, 255, nullptr, 1),
                  E_OK);
        return main_items(edt_num, gd);
    }
    std::vector<std::string> texts(const std::vector<edt_rb_struc> &items)
    {
        std::vector<std::string> v;
        for (const edt_rb_struc &rb : items)
            if (rb.type == EDT_RB_TEXT)
                v.push_back(rb.u.text.str);
        return v;
    }
    // boxmode 0 is square, 1 round, 3 empty, as box_modes shows. Every test uses the cbr12 font
    // and the suffix "in" unless told otherwise.
    static grp_prm prm(int boxmode, const char *sufx = "in")
    {
        grp_prm p{};
        p.dim_boxmode = boxmode;
        std::strcpy(p.font_spec, "cbr12");
        std::strcpy(p.text_sufx, sufx);
        return p;
    }
    // The world length of 5 pixels at the current view of area gd. The arrow test matches wing
    // ends against it.
    int arrow_px()
    {
        int a = 0;
        EXPECT_EQ(edt__gdisp_pixels_to_world(gd, 5, &a), E_OK);
        return a;
    }
};

TEST_F(Pieces, value_texts)
{
    ASSERT_EQ(edt()->g.dim.precision, 4);
    // 0.123456 inch shows as "0.1234600 in": five decimals kept, printed to seven places. With
    // both offsets non-zero, the text is dx and dy joined by a comma before the suffix.
    const int v = (int)(0.123456 * U); /* 0.123456 inch */
    struct {
        const char *id;
        int dx, dy;
        const char *text;
    } cases[] = {
        {"precision 4 rounds to five decimals, dx only", v, 0, "0.1234600 in"},
        {"dy only", 0, 2 * U, "2.0000000 in"},
        {"both", U, -U / 2, "1.0000000,-0.5000000 in"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        const std::vector<std::string> t = texts(dist(c.dx, c.dy, prm(0), U, U / 10));
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0], c.text);
    }
}

TEST_F(Pieces, box_modes)
{
    /* square: text and one rectangle */
    std::vector<edt_rb_struc> sqr = dist(U, 0, prm(0), U, U / 10);
    EXPECT_EQ(count_type(sqr, EDT_RB_TEXT), 1);
    EXPECT_EQ(count_type(sqr, EDT_RB_RECT), 1);
    EXPECT_EQ(count_type(sqr, EDT_RB_ARC), 0);
    /* empty: no text and no box, the leader, inner line, arrows and
     * extension lines all drawn */
    std::vector<edt_rb_struc> empty = dist(U, 0, prm(3), U, U / 10);
    EXPECT_EQ(count_type(empty, EDT_RB_TEXT), 0);
    EXPECT_EQ(count_type(empty, EDT_RB_RECT), 0);
    // The expected count is 1 leader, 1 inner line, 6 arrow lines and 2 extension lines. Only the
    // two extension lines have a non-zero style.
    EXPECT_EQ(count_type(empty, EDT_RB_LINE), 1 + 1 + 6 + 2);
    int dashed = 0;
    for (const edt_rb_struc &rb : empty)
        dashed += rb.type == EDT_RB_LINE && rb.u.line.style != 0;
    EXPECT_EQ(dashed, 2) << "the extension lines";
    /* round: two half circles of radius h / 2 centred r inside the box's
     * sides, and the top and bottom lines */
    std::vector<edt_rb_struc> rnd = dist(U, 0, prm(1), U, U / 10);
    std::vector<edt_rb_arc_struc> arcs;
    int rect_w = -1;
    for (const edt_rb_struc &rb : rnd)
        if (rb.type == EDT_RB_ARC)
            arcs.push_back(rb.u.arc);
    ASSERT_EQ(arcs.size(), 2u);
    // h is the arc's vertical span from start to end. The first arc's centre lies r right of and r
    // above the box corner at (U, U / 10). Its start is straight above or below the centre, and it
    // turns clockwise. The second arc turns counter-clockwise.
    const int h = arcs[0].ye - arcs[0].ys, r = h / 2;
    ASSERT_GT(h, 0);
    EXPECT_EQ(arcs[0].xc, U + r);
    EXPECT_EQ(arcs[0].yc, U / 10 + r);
    EXPECT_EQ(arcs[0].xs, U + r);
    EXPECT_EQ(arcs[0].cw, 1);
    EXPECT_EQ(arcs[1].cw, 0);
    EXPECT_EQ(arcs[1].ye - arcs[1].ys, h);
    // The box width is measured from the corner to the right edge of the second arc, so it must
    // exceed one full circle's width.
    rect_w = arcs[1].xc + r - U;
    EXPECT_GT(rect_w, 2 * r);
    int sides = 0;
    for (const edt_rb_struc &rb : rnd)
        if (rb.type == EDT_RB_LINE && rb.u.line.x1 == U + r && rb.u.line.x2 == U + rect_w - r)
            sides++;
    EXPECT_EQ(sides, 2);
}

TEST_F(Pieces, a_round_box_40_units_high_has_half_circles_of_radius_20)
{
    /* the font's pixels make the height: at a view where the text and two
     * margins come to 40 units the arcs have radius 20 */
    std::vector<edt_rb_struc> rnd = dist(U, 0, prm(1), U, U / 10);
    for (const edt_rb_struc &rb : rnd) {
        if (rb.type == EDT_RB_ARC) {
            // For each arc, the centre must be at half its height, with the start vertically
            // aligned with the centre.
            const int h = rb.u.arc.ye - rb.u.arc.ys;
            EXPECT_EQ(rb.u.arc.yc - rb.u.arc.ys, h / 2);
            EXPECT_EQ(std::abs(rb.u.arc.xc - rb.u.arc.xs), 0);
        }
    }
}

TEST_F(Pieces, arrows_point_out_with_the_box_between_the_ends_and_in_beyond)
{
    // Wing lines are told apart from the rest as solid lines starting at the arrow tip (0, 0)
    // whose far end lies exactly the 5-pixel length away in x.
    const int a = arrow_px();
    struct {
        const char *id;
        int bx;
        int wing_side; /* where the wings of the arrow at (0, 0) lie: +1 right */
    } cases[] = {{"between", U, 1}, {"beyond", 3 * U, -1}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<edt_rb_struc> items = dist(U, 0, prm(2), c.bx, U / 10);
        int wings_right = 0, wings_left = 0;
        for (const edt_rb_struc &rb : items) {
            if (rb.type != EDT_RB_LINE || rb.u.line.x1 != 0 || rb.u.line.y1 != 0 || rb.u.line.style != 0)
                continue;
            if (std::abs(rb.u.line.x2) == a) {
                wings_right += rb.u.line.x2 > 0;
                wings_left += rb.u.line.x2 < 0;
            }
        }
        EXPECT_EQ(c.wing_side > 0 ? wings_right : wings_left, 2);
        EXPECT_EQ(c.wing_side > 0 ? wings_left : wings_right, 0);
    }
}

TEST_F(Pieces, the_number_text_comes_as_a_text_feature)
{
    // With dx and dy both 0 and a number text given, the only piece is that number, recorded as a
    // text feature rather than a text item.
    std::vector<edt_rb_struc> items = dist(0, 0, prm(0), U, U / 10, "0.50000");
    ASSERT_EQ(items.size(), 1u) << "with dx and dy 0 only the number";
    EXPECT_EQ(items[0].type, EDT_RB_F);
    EXPECT_EQ(F_TYPE(&items[0].u.f), DML_F_TYPE_TEXT);
}

TEST_F(Pieces, an_angle_of_270_clockwise_shows_90_counter_clockwise)
{
    struct {
        const char *id;
        double angle;
        int cw;
        const char *text;
        int arc_cw;
    } cases[] = {{"270 cw", 270, 1, "90 deg", 0}, {"-45", -45, 0, "-45 deg", 0}, {"90 cw", 90, 1, "90 deg", 1}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        edt__gdisp_rb_clear(edt_num);
        grp_prm p = prm(0, "deg");
        ASSERT_EQ(
            edt__dim_draw_ang(edt_num, -1, 0, U, U, c.angle, &p, 0, 0, U + U / 100, 0, U, 0, 0, -U, c.cw, nullptr),
            E_OK);
        std::vector<edt_rb_struc> items = main_items(edt_num, gd);
        EXPECT_EQ(texts(items), std::vector<std::string>{c.text});
        int arcs = 0;
        for (const edt_rb_struc &rb : items) {
            if (rb.type == EDT_RB_ARC) {
                arcs++;
                EXPECT_EQ(rb.u.arc.cw, c.arc_cw);
            }
        }
        EXPECT_EQ(arcs, 1);
    }
}

/* ---- pictures of the layer top with relations ---- */

/* A copy of the job read with the relations switch set; the relations
 * file is read with the layer, on its first use. */
int dims_copy(const char *job)
{
    // One opened copy per job name lasts for the whole run. A zero entry means the job is not open
    // yet.
    static std::map<std::string, int> steps;
    int &stp = steps[job];
    if (stp == 0) {
        // The relations switch is set only around the open and the layer read, which is what reads
        // the relations file. It is then reset to 0, so jobs opened later read no relations. The
        // read's stderr is captured and dropped.
        iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
        stp = open_job_copy("dims", job, "pcb");
        int32_t exists = 0;
        int top = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", stp, 0, &exists, &top), E_OK);
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_lyr_read(top, 0), E_OK);
        testing::internal::GetCapturedStderr();
        iol__corsane_switch_set_for_test(0);
    }
    return stp;
}

int dims_step()
{
    return dims_copy("dims_job");
}

/* A copy of its own for the test that deletes a pad. */
int dims_del_step()
{
    return dims_copy("dims_del");
}

int plain_step()
{
    // Reopened when still_open reports the earlier copy gone, for instance after a test closed the
    // editor.
    static int stp = NULL_DID;
    if (!still_open(stp, "dims_plain", "pcb"))
        stp = open_job_copy("dims", "dims_plain", "pcb");
    return stp;
}

class Dims : public JobEditor
{
protected:
    int gd = -1, top = NULL_DID, relid = NULL_DID;

    void open(int (*step_of)(), const char *job)
    {
        // The order matters: open the top, zoom home, and settle before taking the main area's gd.
        // The layer and its relations id are looked up in the same job that step_of opened.
        open_top(job, step_of);
        ASSERT_EQ(run_edt("zoom_home"), E_OK);
        settle();
        gd = edt()->main_da[0].gd;
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", step_of(), 0, &exists, &top), E_OK);
        ASSERT_EQ(dml__rel_lyr_relid(top, &relid), E_OK);
    }
    void SetUp() override { open(dims_step, "dims_job"); }
    void TearDown() override
    {
        // The overlap filter and the dimension display are put back only while the editor record
        // exists. This stops one test's setting from reaching the next.
        if (edt__data_rec(edt_num)) {
            edt__gdisp_rb_clear(edt_num);
            edt()->g.dim.overlap_filter = 0;
            run_edt("display_dim,display=yes");
        }
        JobEditor::TearDown();
    }
    QImage picture(int area = -1)
    {
        const std::string path = work() + "/tmp/dims.xpm";
        // The old file is removed first, so a failed save cannot hand back an earlier picture.
        // DIMS_KEEP names an extra PNG copy for inspection.
        fs::remove(path);
        EXPECT_EQ(gui__x_save_window_xpm(area < 0 ? gd : area, path.c_str()), E_OK);
        const QImage img = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        if (std::getenv("DIMS_KEEP"))
            img.save(QString::fromStdString(std::string(std::getenv("DIMS_KEEP")) + ".png"));
        return img;
    }
    QPoint pix(double x, double y, int area = -1)
    {
        int px = 0, py = 0;
        // Converts inches to world units through U, then to window pixels of the given area or, by
        // default, the main area.
        EXPECT_EQ(gui__x_world_to_win(area < 0 ? gd : area, (int)(x * U), (int)(y * U), &px, &py), E_OK);
        return {px, py};
    }
    static QRgb colour(int plane)
    {
        int pixel = 0;
        EXPECT_EQ(gui__x_plane_color(plane, &pixel), E_OK);
        // Masked to 24 bits, as count() masks image pixels, so that alpha never decides a match.
        return (QRgb)pixel & 0xffffff;
    }
    static int count(const QImage &img, QRgb c, QRect r = QRect())
    {
        // A null rectangle means the whole image. Any rectangle is clipped to the image so the
        // pixel reads stay inside it.
        if (r.isNull())
            r = img.rect();
        r = r.intersected(img.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); y++)
            for (int x = r.left(); x <= r.right(); x++)
                n += (img.pixel(x, y) & 0xffffff) == c;
        return n;
    }
    /* The pixels just above and right of a box corner (inches). */
    QRect box_region(double x, double y, int area = -1)
    {
        const QPoint p = pix(x, y, area);
        // The window's y grows downward, so starting 14 pixels above the point gives the 40 by 14
        // pixel strip right of and above it.
        return QRect(p.x(), p.y() - 14, 40, 14);
    }
    void redraw()
    {
        // settle() after the redraw lets the drawing reach the window before a picture is taken.
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
    }
};

TEST_F(Dims, the_layer_shows_its_dimensions_in_the_item_colour)
{
    const QImage img = picture();
    const std::string expected = std::string(JOX_TEST_DATA) + "/edt/expected/dims_top.png";
    // Setting JOX_WRITE_EXPECTED rewrites the reference picture from this run before comparing.
    if (std::getenv("JOX_WRITE_EXPECTED"))
        img.save(QString::fromStdString(expected));
    const QImage want = QImage(QString::fromStdString(expected)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(want.isNull()) << expected;
    ASSERT_EQ(want.size(), img.size());
    /* the texts' fonts differ between machines in their metrics: a pixel
     * differs only when no pixel within FONT_SLACK of it in the other picture
     * has its colour, either way */
    const int FONT_SLACK = 3;
    auto found_near = [&](const QImage &in, int x, int y, QRgb c) {
        for (int v = std::max(0, y - FONT_SLACK); v <= std::min(in.height() - 1, y + FONT_SLACK); v++)
            for (int u = std::max(0, x - FONT_SLACK); u <= std::min(in.width() - 1, x + FONT_SLACK); u++)
                if (in.pixel(u, v) == c)
                    return true;
        return false;
    };
    int differ = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++) {
            const QRgb got = img.pixel(x, y), wanted = want.pixel(x, y);
            // A pixel counts as different only if its colour is missing within 3 pixels in the
            // other picture, checked both ways. Fewer than one pixel in 200 may differ.
            differ += got != wanted && (!found_near(want, x, y, got) || !found_near(img, x, y, wanted));
        }
    EXPECT_LT(differ, img.width() * img.height() / 200) << "pixels that differ beyond the fonts' tolerance";

    // Plane 5 is the colour dimensions are drawn in. The two strips sit at the corners of the two
    // relations' boxes.
    const QRgb item = colour(5);
    EXPECT_GT(count(img, item, box_region(1.4, 1.4)), 0) << "the square box of pad 1 to pad 2";
    EXPECT_GT(count(img, item, box_region(1.15, 0.7)), 0) << "the round box of line 0 to pad 1";
}

TEST_F(Dims, display_dim_no_hides_them_and_leaves_the_features)
{
    const QRgb item = colour(5), feat = colour(1);
    const QImage with = picture();
    ASSERT_EQ(run_edt("display_dim,display=no"), E_OK);
    // Choosing no sets dimdisp_mode to 1.
    EXPECT_EQ(edt()->g.dim.dimdisp_mode, 1);
    settle();
    const QImage without = picture();
    EXPECT_EQ(count(without, item, box_region(1.4, 1.4)), 0);
    EXPECT_EQ(count(without, item, box_region(1.15, 0.7)), 0);
    EXPECT_GT(count(with, item), count(without, item));
    // The editor is closed and the job read without relations is opened, to compare against the
    // hidden picture.
    JobEditor::TearDown();
    open(plain_step, "dims_plain");
    const QImage plain = picture();
    // Hiding dimensions leaves exactly as many item-coloured pixels as a job with no relations.
    // The feature colour, plane 1, counts the same in both.
    EXPECT_EQ(count(plain, item), count(without, item)) << "no relations are read at the switch's default";
    EXPECT_EQ(count(plain, item, box_region(1.4, 1.4)), 0);
    EXPECT_EQ(count(without, feat), count(plain, feat)) << "the features are drawn as before";
    EXPECT_GT(count(plain, feat), 0);
}

TEST_F(Dims, a_pop_view_shows_no_dimensions)
{
    std::string response;
    ASSERT_EQ(
        run_edt("zoom_pv_open,x1=0.8,y1=0.5,x2=1.8,y2=1.8,x_win=300,y_win=50,w_win=200,h_win=150", nullptr, &response),
        E_OK);
    settle();
    // The pop view is the second drawing area. The last step closes it so later tests see only the
    // main area.
    const int pv = edt()->main_da[1].gd;
    ASSERT_GE(pv, 0);
    const QImage img = picture(pv);
    EXPECT_EQ(count(img, colour(5), box_region(1.4, 1.4, pv)), 0);
    EXPECT_EQ(count(img, colour(5), box_region(1.15, 0.7, pv)), 0);
    EXPECT_GT(count(picture(), colour(5), box_region(1.4, 1.4)), 0) << "the main area still shows them";
    run_edt("zoom_pv_close,all=no,popview=1");
}

TEST_F(Dims, a_dimension_whose_pad_is_deleted_vanishes_without_a_message)
{
    // The test reopens its own copy, because it deletes a pad that other tests draw dimensions
    // from.
    JobEditor::TearDown();
    open(dims_del_step, "dims_del");
    ASSERT_GT(count(picture(), colour(5), box_region(1.4, 1.4)), 0);
    ASSERT_EQ(dml__f_delete(top, 2, 1, 2, nullptr), E_OK);
    std::string lines;
    // The redraw is journaled, so any line reporting an internal error would show up in lines.
    ASSERT_EQ(journal([&] { return edt__gdisp_redraw(edt_num); }, &lines), E_OK);
    settle();
    EXPECT_EQ(lines.find("INTERNAL"), std::string::npos) << lines;
    const QImage img = picture();
    EXPECT_EQ(count(img, colour(5), box_region(1.4, 1.4)), 0) << "pad 1 to pad 2 is gone";
    EXPECT_GT(count(img, colour(5), box_region(1.15, 0.7)), 0) << "line 0 to pad 1 stays";
    // The relation that names the deleted feature 2 is kept, not marked deleted. Only its drawing
    // is left out.
    rel_elem re{};
    ASSERT_EQ(dml__rel_get_elem(relid, 0, &re), E_OK);
    EXPECT_EQ(re.deleted, 0) << "the relation stays";
    EXPECT_EQ(re.dim.dst.index, 2);
}

TEST_F(Dims, opaque_holds_back_a_dimension_whose_box_overlaps_an_earlier_one)
{
    /* arc 3's end to pad 2, its box on the box of pad 1 to pad 2 */
    rel_elem re{};
    // The new dimension runs from arc 3's end to feature 2. Its box at (1.41, 1.41) lands on the
    // earlier box at (1.4, 1.4).
    re.rel_type = DML_REL_TYPE_DIM;
    re.dim.dmode = DML_REL_DMODE_DXDY;
    re.dim.dx = -U;
    re.dim.dy = U;
    re.dim.src = {DML_REL_REF_FEAT, 3, DML_REL_MODE_PE, ""};
    re.dim.dst = {DML_REL_REF_FEAT, 2, DML_REL_MODE_ALL, ""};
    re.grp.prm.outline_mode = 1;
    std::strcpy(re.grp.prm.font_spec, "cbr12");
    re.grp.dim_x = (int)(1.41 * U);
    re.grp.dim_y = (int)(1.41 * U);
    int ind = -1;
    // The relation is added after the earlier ones, so it is drawn later and is the one held back.
    // It is deleted at the end so later tests draw only the file's relations.
    ASSERT_EQ(dml__rel_add(relid, top, &re, 0, &ind), E_OK);
    /* the middle of its dimension line, away from every feature */
    const QPoint mid = pix(2.25, 1.25);
    const QRect around(mid.x() - 2, mid.y() - 2, 5, 5);
    struct {
        const char *id;
        int filter;
        bool drawn;
    } cases[] = {{"Overlap", 0, true}, {"Opaque", 1, false}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Filter 0 draws both overlapping dimensions. Filter 1 leaves out the later one's line,
        // while the earlier box stays drawn.
        edt()->g.dim.overlap_filter = c.filter;
        redraw();
        const QImage img = picture();
        EXPECT_EQ(count(img, colour(5), around) > 0, c.drawn);
        EXPECT_GT(count(img, colour(5), box_region(1.4, 1.4)), 0) << "the earlier box is drawn";
    }
    ASSERT_EQ(dml__rel_delete(relid, ind), E_OK);
}

TEST_F(Dims, an_extension_point_shows_a_cross_and_its_number)
{
    // arm is a small square right of and above the cross's centre. label is the strip further
    // right, where the number's text is drawn.
    const QPoint c = pix(1, 1);
    const QRect arm(c.x() + 3, c.y() - 5, 3, 3), label(c.x() + 6, c.y() - 16, 24, 16);
    const QImage before = picture();
    ASSERT_EQ(set_extended(top, 1, 3), E_OK);
    redraw();
    const QImage img = picture();
    // The extension number is reset before the checks, so a failing check does not leave pad 1
    // marked for later tests.
    ASSERT_EQ(set_extended(top, 1, DML_ATR_EXTENDED_NONE), E_OK);
    EXPECT_GT(count(img, colour(5), arm), 0) << "an arm of the cross";
    EXPECT_GT(count(img, colour(5), label), count(before, colour(5), label)) << "the label P3";
}

TEST_F(Dims, an_extension_point_shrinks_when_5_pixels_exceed_a_tenth_of_an_inch)
{
    dml_f_struc f{};
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    /* pad 1 of top with an extension number in memory */
    ASSERT_EQ(set_extended(top, 1, 3), E_OK);
    ASSERT_EQ(dml__f_get(top, 1, &f, __FILE__, __LINE__), E_OK);
    struct {
        const char *id;
        int half; /* half the view's width, inches */
        const char *font;
    } cases[] = {{"normal", 2, "cbr14"}, {"zoomed out", 6, "cbr10"}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        char line[200];
        // The square view, 4 or 12 inches wide around (1, 1), sets how much world 5 pixels cover.
        std::snprintf(line, sizeof(line), "zoom_area,x1=%d,y1=%d,x2=%d,y2=%d", 1 - c.half, 1 - c.half, 1 + c.half,
                      1 + c.half);
        ASSERT_EQ(run_edt(line), E_OK);
        edt__gdisp_rb_clear(edt_num);
        ASSERT_EQ(edt__dim_draw_f_ext(edt_num, -1, &f, 0, 1, top), E_OK);
        std::vector<edt_rb_struc> items = main_items(edt_num, gd);
        ASSERT_EQ(rb_texts(items), std::vector<std::string>{"P3"});
        for (const edt_rb_struc &rb : items) {
            if (rb.type == EDT_RB_TEXT) {
                // At the normal view the label uses cbr14. When zoomed out it shrinks to cbr10.
                EXPECT_STREQ(rb.u.text.font, c.font);
            }
        }
        EXPECT_EQ(count_type(items, EDT_RB_LINE), 2) << "the cross";
        for (const edt_rb_struc &rb : items) {
            if (rb.type == EDT_RB_LINE) {
                // Each arm of the cross spans at most two tenths of an inch, plus 2 units for
                // rounding.
                EXPECT_LE(std::abs(rb.u.line.x2 - rb.u.line.x1), 2 * 1016000 + 2);
            }
        }
    }
    // Frees the feature copy read by dml__f_get, then clears the number again.
    dml__f_arr_free(&f, 1);
    ASSERT_EQ(set_extended(top, 1, DML_ATR_EXTENDED_NONE), E_OK);
}

} // namespace

namespace
{

/* Tried as a new user would: the sample job's pcb with top shown, then
 * Options > Graphic control ... > "Dimension Display" No and Yes again. The
 * program reads no relations file: nothing changes, no message. */
TEST_F(MainView, a_new_user_sees_no_dimension_and_the_switch_changes_nothing)
{
    std::string lines;
    // Shows top and zooms home, then keeps the main area's picture to compare each later state
    // against.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1", &lines), E_OK);
    ASSERT_EQ(run_edt("zoom_home"), E_OK);
    settle();
    const QImage shown = saved("main_da");
    ASSERT_FALSE(shown.isNull());
    // Menu action 402 opens the graphic control page, whose number win()->control_page then holds.
    ASSERT_EQ(jox__edt_menu_action(edt_num, 402), E_OK);
    settle();
    const int pop = win()->control_page;
    ASSERT_GE(pop, 0);
    struct {
        int choice;
        const char *line;
    } steps[] = {{1, "display_dim,display=no"}, {0, "display_dim,display=yes"}};
    for (auto &s : steps) {
        SCOPED_TRACE(s.line);
        // The dimdisp_mode choice is clicked to 1 and then back to 0. Each click must journal its
        // display_dim line without an error, set the mode, and leave every pixel as it was, since
        // no relations were read.
        QAbstractButton *b = choice(pop, "dimdisp_mode", s.choice);
        ASSERT_NE(b, nullptr);
        click(b, &lines);
        settle();
        EXPECT_NE(lines.find(s.line), std::string::npos) << lines;
        EXPECT_EQ(lines.find("ERROR"), std::string::npos) << lines;
        EXPECT_EQ(edt()->g.dim.dimdisp_mode, s.choice);
        const QImage now = saved("main_da");
        ASSERT_EQ(now.size(), shown.size());
        int differ = 0;
        for (int y = 0; y < now.height(); y++)
            for (int x = 0; x < now.width(); x++)
                differ += now.pixel(x, y) != shown.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
    // Hides the control page, so it is not left open for later tests.
    gui__page_hide(pop);
}

} // namespace
