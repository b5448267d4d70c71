/* The view orientation of a real editor window, offscreen: a layer drawn
 * under each of the eight orientations (four quarter turns, each with and
 * without the mirror) must show the pixels of the layer's contour turned by
 * the geometry core and drawn in a plain view of the same window, also after
 * Home; on a panel the same holds for the step-and-repeat copies, a turned
 * and mirrored one among them, Home fits the turned panel and the overview
 * shows it. Under a turned and mirrored view a click on a pad where it is
 * drawn selects it, a measure snaps to the pads clicked, and the component
 * layer's outlines are drawn round the pads of the layer; a pop-view keeps
 * its region through every turn, and rout chains, profile and datum turn and
 * flip with the layer. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"

#include <QMouseEvent>
#include <cmath>
#include <map>
#include <vector>

using namespace edt_fx;

namespace orient_win
{

/* The pixels of a picture in one colour. */
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    int count = 0;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[(size_t)(y * w + x)]; }
};

inline Mask mask_of(const QImage &img, QRgb colour)
{
    Mask m;
    m.w = img.width();
    m.h = img.height();
    m.on.assign((size_t)m.w * m.h, 0);
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            if ((img.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                m.on[(size_t)(y * m.w + x)] = 1;
                m.count++;
            }
    return m;
}

/* The pixels of a that have no pixel of b within tol pixels each way. */
inline int strays(const Mask &a, const Mask &b, int tol)
{
    int n = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) {
            if (!a.at(x, y))
                continue;
            bool near = false;
            for (int dy = -tol; dy <= tol && !near; dy++)
                for (int dx = -tol; dx <= tol && !near; dx++)
                    near = b.at(x + dx, y + dy);
            n += near ? 0 : 1;
        }
    return n;
}

/* The centre of the pixels of a mask. */
inline QPoint centre_of(const Mask &m)
{
    long long sx = 0, sy = 0;
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            if (m.at(x, y)) {
                sx += x;
                sy += y;
            }
    return m.count ? QPoint((int)(sx / m.count), (int)(sy / m.count)) : QPoint(-1, -1);
}

/* The eight orientations as the popup's buttons reach them from a reset
 * display: the turn asked and whether the mirror is toggled. A turn together
 * with the mirror turns first, while the display is not yet mirrored, so the
 * editor then holds that many quarter turns and the mirror. */
struct orientation {
    const char *id;
    int degrees;
    bool mirror;
};
inline const orientation orientations[] = {
    {"0", 0, false},         {"90", 90, false},         {"180", 180, false},         {"270", 270, false},
    {"0 mirrored", 0, true}, {"90 mirrored", 90, true}, {"180 mirrored", 180, true}, {"270 mirrored", 270, true},
};

class Orient : public Editor
{
protected:
    int gd = -1;
    std::map<int, int> contour_of; /* a layer's scratch copy contourized into surfaces */
    std::vector<int> scratch;      /* every layer this test made, deleted at its end */

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
    }
    void TearDown() override
    {
        if (edt__data_rec(edt_num)) {
            run_edt("display_transform_reset");
            edt__glyrs_clear_layers(edt_num);
        }
        for (int l : scratch) {
            if (edt__data_rec(edt_num))
                edt__lyr_remove(edt_num, l);
            if (IS_LYR(l))
                dml__data_delete(l);
        }
        scratch.clear();
        contour_of.clear();
        Editor::TearDown();
    }
    /* The editor of another step instead of the sample's: step() makes the
     * step ready and gives its id (into *stpid_p), the line opens it. */
    void edit_instead(int (*step)(), const char *open_line, int *stpid_p)
    {
        testing::internal::CaptureStderr();
        edt__data_close(edt_num);
        testing::internal::GetCapturedStderr();
        *stpid_p = step();
        ASSERT_NE(*stpid_p, NULL_DID);
        ASSERT_EQ(run_line(open_line), E_OK);
        ASSERT_EQ(edt__data_find_stp(*stpid_p, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
    }
    static QRgb plane(int n)
    {
        int c = 0;
        EXPECT_EQ(gui__x_plane_color(n, &c), E_OK);
        return (QRgb)c & 0xffffff;
    }
    int new_layer(int stpid)
    {
        int l = NULL_DID;
        EXPECT_EQ(dml__data_tmp_lyr_create(stpid, &l), E_OK);
        if (l != NULL_DID) {
            dml_table[l].is_read = 1; /* nothing to read */
            scratch.push_back(l);
            EXPECT_EQ(edt__lyr_add(edt_num, l, 0), E_OK) << "the editor draws the layers of its table";
        }
        return l;
    }
    /* Copies features of a layer (all, or those of the indices) into a new
     * layer of the step. */
    int copy_of(int stpid, int lyrid, std::vector<int> only = {})
    {
        const int l = new_layer(stpid);
        EXPECT_EQ(dml__f_lyr_read(lyrid, 1), E_OK);
        if (only.empty()) {
            int n = 0;
            EXPECT_EQ(dml__f_count(lyrid, &n), E_OK);
            for (int i = 0; i < n; i++)
                only.push_back(i);
        }
        for (int i : only) {
            dml_f_struc f{};
            EXPECT_EQ(dml__f_get(lyrid, i, &f, __FILE__, __LINE__), E_OK);
            int ind = -1;
            EXPECT_EQ(dml__f_add(l, &f, &ind, nullptr), E_OK);
            dml__f_arr_free(&f, 1);
        }
        return l;
    }
    /* The layer's features as surfaces of one contour (texts stroked, lines
     * and pads given their outlines), kept for the test. */
    int contour(int stpid, int lyrid)
    {
        auto it = contour_of.find(lyrid);
        if (it != contour_of.end())
            return it->second;
        const int l = copy_of(stpid, lyrid);
        int count = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__fglobal_contourize(l, 0, 0, DML_F_FIND_ALL, nullptr, &count, nullptr), E_OK);
        testing::internal::GetCapturedStderr();
        int n = 0;
        EXPECT_EQ(dml__f_count(l, &n), E_OK);
        EXPECT_GT(n, 0);
        for (int i = 0; i < n; i++) {
            dml_f_struc f{};
            EXPECT_EQ(dml__f_get(l, i, &f, __FILE__, __LINE__), E_OK);
            EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_SURFACE);
            dml__f_arr_free(&f, 1);
        }
        contour_of[lyrid] = l;
        return l;
    }
    /* Adds the surfaces of a contour layer, each placed by place and then
     * turned by view (the geometry core's contour transform), to a layer. */
    void add_turned(int into, int cont_lyr, const mat_trans_struc &place, const mat_trans_struc &view)
    {
        int n = 0;
        ASSERT_EQ(dml__f_count(cont_lyr, &n), E_OK);
        for (int i = 0; i < n; i++) {
            dml_f_struc f{};
            ASSERT_EQ(dml__f_get(cont_lyr, i, &f, __FILE__, __LINE__), E_OK);
            ASSERT_EQ(mat__cont_trans(F_SURFACE_CONT(&f), &place), E_OK);
            ASSERT_EQ(mat__cont_trans(F_SURFACE_CONT(&f), &view), E_OK);
            int ind = -1;
            EXPECT_EQ(dml__f_add(into, &f, &ind, nullptr), E_OK);
            dml__f_arr_free(&f, 1);
        }
    }
    /* Shows only this layer, in the first slot, and gives the main area's
     * pixels of that slot's colour. */
    Mask shown_alone(int lyrid)
    {
        EXPECT_EQ(edt__glyrs_clear_layers(edt_num), E_OK);
        EXPECT_EQ(edt__glyrs_display_lyr(edt_num, lyrid, 1, 0), E_OK);
        EXPECT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
        return mask_of(saved("main_da"), plane(1));
    }
    /* Orients the display from a reset one as the popup's buttons do. */
    void orient(const orientation &o)
    {
        ASSERT_EQ(run_edt("display_transform_reset"), E_OK);
        if (o.degrees == 0 && !o.mirror)
            return;
        ASSERT_EQ(
            run_edt("display_transform,angle=" + std::to_string(o.degrees) + ",mirror=" + (o.mirror ? "yes" : "no")),
            E_OK);
        EXPECT_EQ(edt()->disp_trans.angle, o.degrees / 90);
        EXPECT_EQ(edt()->disp_trans.mirror, o.mirror ? 1 : 0);
    }
    /* The reference of what the oriented display shows of the step's layer
     * of a name: the layer's contour in every placement of the step (the
     * step itself and its step-and-repeat copies) turned by the display
     * transform, drawn in a plain display over the same window; the
     * display's orientation and window are given back afterwards. */
    Mask reference(int stpid, const char *name)
    {
        const mat_trans_struc view = edt()->disp_trans;
        int v[4] = {0, 0, 0, 0};
        EXPECT_EQ(gui__x_get_view_box(gd, v), E_OK);
        struct visit {
            int stpid;
            mat_trans_struc trans;
        };
        std::vector<visit> visits;
        EXPECT_EQ(dml__stp_travel(
                      stpid, 1, 0,
                      [](int id, const dml_stp_trans_struc *t, void *data, char *) {
                          static_cast<std::vector<visit> *>(data)->push_back({id, t->trans});
                          return E_OK;
                      },
                      &visits),
                  E_OK);
        const int ref = new_layer(stpid);
        for (const visit &p : visits) {
            const int lyrid = lyr_in(p.stpid, name);
            int n = 0;
            if (lyrid == NULL_DID || dml__f_lyr_read(lyrid, 1) != E_OK || dml__f_count(lyrid, &n) != E_OK || n == 0)
                continue;
            add_turned(ref, contour(p.stpid, lyrid), p.trans, view);
        }
        /* the window the oriented display shows, in its own turned units */
        mat_limits_struc shown{v[0], v[1], v[2], v[3]};
        EXPECT_EQ(dml__trans_limits(&shown, &view), E_OK);
        EXPECT_EQ(run_edt("display_transform_reset"), E_OK);
        const int box[4] = {shown.x_min, shown.y_min, shown.x_max, shown.y_max};
        EXPECT_EQ(gui__x_set_limits(gd, box), E_OK);
        const Mask m = shown_alone(ref);
        EXPECT_EQ(edt__gdisp_trans_set(edt_num, &view), E_OK);
        EXPECT_EQ(gui__x_set_limits(gd, v), E_OK);
        return m;
    }
    /* The layer shown alone under the display's orientation against its
     * turned contour: every drawn pixel lies within two pixels of one of
     * the contour's and the other way round. */
    void expect_turned(int stpid, const char *name, const char *when)
    {
        SCOPED_TRACE(when);
        const Mask drawn = shown_alone(lyr_in(stpid, name));
        const Mask ref = reference(stpid, name);
        ASSERT_GT(ref.count, 500) << "the reference shows the layer";
        const int tol = 2, allowed = ref.count / 100;
        EXPECT_LE(strays(drawn, ref, tol), allowed) << "pixels drawn outside the turned layer";
        EXPECT_LE(strays(ref, drawn, tol), allowed) << "pixels of the turned layer not drawn";
    }
    void expect_orientations(int stpid, const char *name)
    {
        for (const orientation &o : orientations) {
            SCOPED_TRACE(o.id);
            ASSERT_NO_FATAL_FAILURE(orient(o));
            expect_turned(stpid, name, "turned");
            ASSERT_EQ(run_edt("zoom_home"), E_OK);
            expect_turned(stpid, name, "home");
        }
    }
};

/* The sample's top: a line, a square pad, a rectangle pad at 30 degrees, an
 * arc, a surface with a hole and the text "JOX". */
TEST_F(Orient, a_layer_turns_and_mirrors_as_its_contour_turned_by_the_geometry_core)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    expect_orientations(PCB, "top");
}

/* ---- picks and measures ---- */

class OrientPick : public Orient
{
protected:
    int top = NULL_DID;
    int saved_snap_mode = 0, saved_snap_grid = 0, saved_types[5] = {};

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Orient::SetUp());
        top = lyr_in(PCB, "top");
        ASSERT_NE(top, NULL_DID);
        saved_snap_mode = win()->snap_mode;
        saved_snap_grid = win()->snap_grid;
        std::copy(win()->snap_feat_types, win()->snap_feat_types + 5, saved_types);
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
        ASSERT_EQ(run_edt("display_transform,angle=90,mirror=yes"), E_OK);
    }
    void TearDown() override
    {
        if (edt__data_rec(edt_num)) {
            edt__gdi_enter_mouse_state(edt_num, 0);
            edt__fselect_clear(edt_num, NULL_DID, 0, 1);
            win()->snap_mode = saved_snap_mode;
            win()->snap_grid = saved_snap_grid;
            std::copy(saved_types, saved_types + 5, win()->snap_feat_types);
        }
        Orient::TearDown();
    }
    /* Where the display draws one feature of top: the centre of its pixels
     * when a copy of it is shown alone. */
    QPoint drawn_at(int ind)
    {
        const Mask m = shown_alone(copy_of(PCB, top, {ind}));
        EXPECT_GT(m.count, 0) << "feature " << ind << " is drawn";
        return centre_of(m);
    }
    void show_top()
    {
        ASSERT_EQ(edt__glyrs_clear_layers(edt_num), E_OK);
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
        settle();
    }
    /* A click of the first button on a pixel of the main area. */
    void click(QPoint p)
    {
        QWidget *area = widget("main_da");
        ASSERT_NE(area, nullptr);
        std::string lines;
        journal(
            [&] {
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent ev(type, QPointF(p), area->mapToGlobal(QPointF(p)), Qt::LeftButton,
                                   type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(area, &ev);
                }
                return E_OK;
            },
            &lines);
        settle();
    }
};

/* Feature 1 of top is the square pad at (1, 1) inch. */
TEST_F(OrientPick, a_click_on_a_pad_where_it_is_drawn_selects_it)
{
    const QPoint pad = drawn_at(1);
    ASSERT_NO_FATAL_FAILURE(show_top());
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 15), E_OK);
    click(pad);
    uint8_t selected = 0;
    ASSERT_EQ(dml__f_is_selected(top, 1, &selected), E_OK);
    EXPECT_TRUE(selected) << "clicked at " << pad.x() << ", " << pad.y();
    int num = 0;
    ASSERT_EQ(dml__f_num_select(top, &num), E_OK);
    EXPECT_EQ(num, 1);
}

/* From the square pad at (1, 1) to the rectangle pad at (2, 1.5) inch, each
 * clicked where it is drawn and snapped to its centre. */
TEST_F(OrientPick, a_measure_between_two_drawn_pads_snaps_to_their_centres)
{
    const QPoint from = drawn_at(1), to = drawn_at(2);
    ASSERT_NO_FATAL_FAILURE(show_top());
    win()->snap_grid = 0;
    win()->snap_mode = EDT_SNAP_CENTER;
    for (int &t : win()->snap_feat_types)
        t = 1;
    ASSERT_EQ(edt__gdi_enter_mouse_state(edt_num, 2), E_OK);
    click(from);
    click(to);
    const edt_measure_struc *m = edt__gdi_measure_rec(edt_num);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->x1, in(1));
    EXPECT_EQ(m->y1, in(1));
    EXPECT_EQ(m->x2, in(2));
    EXPECT_EQ(m->y2, in(1.5));
}

/* The components R1 at (1, 1) and TP1 at (2, 1.5) inch sit on top's pads:
 * their outlines are drawn round the pixels of those pads. */
TEST_F(OrientPick, component_outlines_stay_round_the_pads_they_sit_on)
{
    const QPoint pads[2] = {drawn_at(1), drawn_at(2)};
    ASSERT_EQ(edt__glyrs_clear_layers(edt_num), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
    ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
    settle();
    const QImage img = saved("main_da");
    const QRgb bg = plane0() & 0xffffff;
    for (const QPoint &p : pads) {
        SCOPED_TRACE(std::to_string(p.x()) + ", " + std::to_string(p.y()));
        /* an outline on each of the four sides within 20 pixels */
        const QPoint dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const QPoint &d : dirs) {
            bool hit = false;
            for (int k = 1; k <= 20 && !hit; k++) {
                const QPoint q = p + d * k;
                hit = img.valid(q) && (img.pixel(q) & 0xffffff) != bg;
            }
            EXPECT_TRUE(hit) << "towards " << d.x() << ", " << d.y();
        }
    }
}

/* ---- a panel ---- */

/* The sample with a panel step of 8 by 4 inches: pcb placed straight at
 * (0.5, 0.5) and turned by 90 degrees and mirrored at (7.5, 3.5), and a
 * mark of its own on top. */
inline void add_panel(const std::string &dir)
{
    const std::string step = dir + "/steps/panel";
    fs::create_directories(step + "/layers/top");
    std::ofstream(step + "/stephdr") << "X_DATUM=0\nY_DATUM=0\nX_ORIGIN=0\nY_ORIGIN=0\n"
                                        "STEP-REPEAT {\n    NAME=PCB\n    X=0.5\n    Y=0.5\n    DX=0\n    DY=0\n"
                                        "    NX=1\n    NY=1\n    ANGLE=0\n    FLIP=NO\n    MIRROR=NO\n}\n\n"
                                        "STEP-REPEAT {\n    NAME=PCB\n    X=7.5\n    Y=3.5\n    DX=0\n    DY=0\n"
                                        "    NX=1\n    NY=1\n    ANGLE=90\n    FLIP=NO\n    MIRROR=YES\n}\n\n";
    std::ofstream(step + "/profile") << "#\n#Num Features\n#\nF 1\n\nU INCH\n\nS P 0\nOB 0 0 I\nOS 0 4\nOS 8 4\n"
                                        "OS 8 0\nOS 0 0\nOE\nSE\n";
    std::ofstream(step + "/layers/top/features") << "#\n#Num Features\n#\nF 2\n\nU INCH\n\n$0 r40\n$1 s60\n\n"
                                                    "P 0.25 0.25 1 P 0 0 0\nL 3.8 3.7 4.3 3.7 0 P 0\n";
    std::ofstream(dir + "/matrix/matrix", std::ios::app) << "\nSTEP {\n    COL=2\n    NAME=PANEL\n}\n";
}

inline int orient_panel()
{
    static int stp = NULL_DID;
    if (!still_open(stp, "orient", "panel"))
        stp = open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), "orient", "panel", add_panel);
    return stp;
}

class OrientPanel : public Orient
{
protected:
    int panel = NULL_DID;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Orient::SetUp());
        ASSERT_NO_FATAL_FAILURE(edit_instead(orient_panel, "open_entity,job=orient,type=step,name=panel", &panel));
        ASSERT_EQ(run_edt("display_sr,display=yes"), E_OK);
    }
};

TEST_F(OrientPanel, the_step_and_repeat_copies_turn_with_the_panel)
{
    ASSERT_EQ(run_edt("zoom_home"), E_OK);
    expect_orientations(panel, "top");
}

/* Turned a quarter, the 8 by 4 inch panel stands upright in the overview:
 * each corner of the step's outline inside the area and drawn, and the part
 * the main area shows (the straight copy of pcb) filled where it lies. */
TEST_F(OrientPanel, the_overview_shows_the_turned_panel)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0.5,y1=0.5,x2=3.5,y2=3.5"), E_OK);
    ASSERT_EQ(run_edt("display_transform,angle=90,mirror=no"), E_OK);
    settle();
    const int ogd = edt()->overview_gd;
    ASSERT_GE(ogd, 0);
    mat_limits_struc lim{};
    ASSERT_EQ(edt__data_limits(edt_num, &lim), E_OK);
    const QImage img = saved("overview_da");
    ASSERT_FALSE(img.isNull());
    const QRgb bg = plane0() & 0xffffff;
    const int corners[4][2] = {
        {lim.x_min, lim.y_min}, {lim.x_min, lim.y_max}, {lim.x_max, lim.y_min}, {lim.x_max, lim.y_max}};
    for (const auto &c : corners) {
        int px = 0, py = 0;
        ASSERT_EQ(gui__x_world_to_win(ogd, c[0], c[1], &px, &py), E_OK);
        SCOPED_TRACE(std::to_string(px) + ", " + std::to_string(py));
        bool drawn = false;
        for (int d = -1; d <= 1 && !drawn; d++)
            for (int e = -1; e <= 1 && !drawn; e++)
                drawn = img.valid(px + d, py + e) && (img.pixel(px + d, py + e) & 0xffffff) != bg;
        EXPECT_TRUE(drawn) << "a corner of the step's outline";
    }
    int cx = 0, cy = 0, px = 0, py = 0;
    ASSERT_EQ(gui__x_get_center(gd, &cx, &cy), E_OK);
    ASSERT_EQ(gui__x_world_to_win(ogd, cx, cy, &px, &py), E_OK);
    EXPECT_EQ(img.pixel(px, py) & 0xffffff, plane(1)) << "the visible part at " << px << ", " << py;
}

/* Turned a quarter, Home fits the whole 8 by 4 inch panel upright into the
 * main area; a resize of the area to its own size keeps that view, and so
 * does a zoom in followed by a zoom back. */
TEST_F(OrientPanel, home_fits_the_turned_panel_and_a_resize_or_zoom_back_keeps_it)
{
    ASSERT_EQ(run_edt("display_transform,angle=90,mirror=no"), E_OK);
    ASSERT_EQ(run_edt("zoom_home"), E_OK);
    settle();
    mat_limits_struc prf{};
    ASSERT_EQ(dml__stp_prf_limits(panel, &prf), E_OK);
    int w = 0, h = 0;
    ASSERT_EQ(gui__x_get_size(gd, &w, &h), E_OK);
    const int corners[4][2] = {
        {prf.x_min, prf.y_min}, {prf.x_min, prf.y_max}, {prf.x_max, prf.y_min}, {prf.x_max, prf.y_max}};
    for (const auto &c : corners) {
        int px = 0, py = 0;
        ASSERT_EQ(gui__x_world_to_win(gd, c[0], c[1], &px, &py), E_OK);
        EXPECT_TRUE(px >= 0 && px < w && py >= 0 && py < h) << "a corner of the profile at " << px << ", " << py;
    }
    int before[4] = {0, 0, 0, 0}, after[4] = {0, 0, 0, 0};
    ASSERT_EQ(gui__x_get_view_box(gd, before), E_OK);
    ASSERT_EQ(gui__x_update_size(gd), E_OK);
    ASSERT_EQ(gui__x_get_view_box(gd, after), E_OK);
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(after[i], before[i], U / 1000) << "resized, " << i;
    ASSERT_EQ(run_edt("zoom_in"), E_OK);
    ASSERT_EQ(run_edt("zoom_back"), E_OK);
    ASSERT_EQ(gui__x_get_view_box(gd, after), E_OK);
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(after[i], before[i], U / 1000) << "zoomed back, " << i;
}

/* ---- pop-views ---- */

/* An open pop-view keeps the world region it shows while the display turns
 * step by step and is mirrored, from a turned display as from a plain one. */
TEST_F(Orient, a_pop_view_keeps_its_region_through_every_turn)
{
    ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
    int pv = -1;
    const mat_limits_struc box{in(0.5), in(1.5), in(1.25), in(2.0)};
    ASSERT_EQ(edt__gdisp_show_box(edt_num, &pv, 2, &box), E_OK);
    settle();
    ASSERT_EQ(pv, 1);
    const int pgd = edt()->main_da[1].gd;
    ASSERT_GE(pgd, 0);
    int cx = 0, cy = 0;
    ASSERT_EQ(gui__x_get_center(pgd, &cx, &cy), E_OK);
    for (const char *step : {"display_transform,angle=90,mirror=no", "display_transform,angle=90,mirror=no",
                             "display_transform,angle=0,mirror=yes", "display_transform,angle=270,mirror=no"}) {
        SCOPED_TRACE(step);
        ASSERT_EQ(run_edt(step), E_OK);
        settle();
        int x = 0, y = 0;
        ASSERT_EQ(gui__x_get_center(pgd, &x, &y), E_OK);
        EXPECT_NEAR(x, cx, U / 50);
        EXPECT_NEAR(y, cy, U / 50);
    }
    ASSERT_EQ(run_edt("zoom_pv_close,all=yes"), E_OK);
}

/* ---- overlays ---- */

/* The rout test job's pcb, copied beside the sample. */
inline int orient_rout()
{
    static int stp = NULL_DID;
    if (!still_open(stp, "orient_rout", "pcb"))
        stp = open_job_copy((std::string(JOX_TEST_DATA) + "/dml/jobs/rout").c_str(), "orient_rout", "pcb");
    return stp;
}

class OrientRout : public Orient
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Orient::SetUp());
        int pcb = NULL_DID;
        ASSERT_NO_FATAL_FAILURE(edit_instead(orient_rout, "open_entity,job=orient_rout,type=step,name=pcb", &pcb));
    }
    /* The picture's pixels of every colour but the background's. */
    static std::map<QRgb, Mask> colours(const QImage &img, QRgb bg)
    {
        std::map<QRgb, Mask> m;
        for (int y = 0; y < img.height(); y++)
            for (int x = 0; x < img.width(); x++) {
                const QRgb c = img.pixel(x, y) & 0xffffff;
                if (c != bg && m.find(c) == m.end())
                    m[c] = mask_of(img, c);
            }
        return m;
    }
};

/* A turn by half a circle and the mirrors about the centre of a view on the
 * step's centre show the plain picture turned or flipped pixel by pixel:
 * the layer, its rout chains (arrows along the path), the profile and the
 * datum alike; only the chains' numbers, texts that stay upright, differ. */
TEST_F(OrientRout, the_overlays_turn_with_the_layer)
{
    ASSERT_EQ(run_edt("display_comp,display=no"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=rout,display=yes,number=1"), E_OK);
    mat_limits_struc lim{};
    ASSERT_EQ(edt__data_limits(edt_num, &lim), E_OK);
    const int box[4] = {lim.x_min, lim.y_min, lim.x_max, lim.y_max};
    ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
    ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
    settle();
    const QImage plain = saved("main_da");
    const QRgb bg = plane0() & 0xffffff;
    struct {
        const char *line;
        bool flip_x, flip_y;
    } cases[] = {
        {"display_transform,angle=180,mirror=no", true, true},
        {"display_transform,angle=0,mirror=yes", true, false},
        {"display_transform,angle=180,mirror=yes", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(run_edt("display_transform_reset"), E_OK);
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        ASSERT_EQ(run_edt(c.line), E_OK);
        settle();
        const std::map<QRgb, Mask> got = colours(saved("main_da"), bg);
        const std::map<QRgb, Mask> want = colours(plain.mirrored(c.flip_x, c.flip_y), bg);
        for (const auto &[colour, m] : want) {
            SCOPED_TRACE(colour);
            auto it = got.find(colour);
            ASSERT_NE(it, got.end());
            /* the upright numbers take about a sixth of the chains' pixels */
            EXPECT_LE(strays(m, it->second, 2), m.count / 4) << "pixels of the flipped plain picture not drawn";
            EXPECT_LE(strays(it->second, m, 2), m.count / 4) << "pixels drawn outside the flipped plain picture";
        }
    }
}

} // namespace orient_win
