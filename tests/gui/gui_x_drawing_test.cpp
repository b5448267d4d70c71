/* Standalone drawing areas: opened with their own descriptor and limits,
 * placed in a parent, saved and deleted when closed; a failed save leaves
 * the area as it was. */
#include "../gen/gen_report_capture.h"
#include "gui_test_app.h"

#include <QPointer>

#include <filesystem>

namespace fs = std::filesystem;

TEST(gui_x_drawing, open_draw_save_and_close)
{
    testApp();
    // The test's own folder is emptied first and removed at the end.
    const fs::path dir = fs::path(testing::TempDir()) / "gui_x_drawing";
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct {
        const char *id;
        bool no_save;
        const char *format;
        int status;
        bool file, deleted;
    } cases[] = {
        {"saved as XPM", false, "XPM", 0, true, true},
        {"not saved", true, "XPM", 0, false, true},
        {"unknown format", false, "NOPE", 31501, false, false},
    };
    // For each case: the file must exist only after a real save, and the area widget must be
    // deleted unless the save failed. An unknown format gives 31501 and leaves the area open.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const int lim[4] = {0, 0, 600, 400};
        // gd starts at -5, so ASSERT_GE shows that the call wrote a descriptor.
        int gd = -5;
        void *w = nullptr;
        bool ok = false;
        ASSERT_EQ(gui__x_open_drawing(&gd, lim, 60, 40, &w, &ok), 0);
        EXPECT_TRUE(ok);
        ASSERT_GE(gd, 0);
        double ratio = 0;
        EXPECT_EQ(gui__x_get_ratio(gd, &ratio), 0);
        // 600 units over 60 pixels (and 400 over 40) gives 0.1.
        EXPECT_DOUBLE_EQ(ratio, 0.1);
        gui__x_set_fg_color(gd, 0);
        gui__x_line(gd, 0, 0, 600, 400);
        // The QPointer goes null when the widget is deleted, which is how a close that deletes the
        // area is detected.
        QPointer<QWidget> area = zWidget(w);
        const fs::path file = dir / (std::string(c.id) + ".xpm");
        report_capture cap;
        EXPECT_EQ(gui__x_close_drawing(gd, file.c_str(), c.format, c.no_save), c.status);
        EXPECT_EQ(fs::exists(file), c.file);
        EXPECT_EQ(area.isNull(), c.deleted);
        if (!c.deleted) {
            // Closing again without saving deletes the area that the failed save left open.
            EXPECT_EQ(gui__x_close_drawing(gd, nullptr, nullptr, true), 0);
            EXPECT_TRUE(area.isNull());
        }
    }
    fs::remove_all(dir);
}

TEST(gui_x_drawing, placed_in_a_parent)
{
    testApp();
    QWidget parent;
    parent.resize(200, 200);
    const int lim[4] = {0, 0, 100, 100};
    int gd = -1;
    void *w = nullptr;
    bool ok = false;
    // The 30 x 20 area is made a child of parent at pixel 5,7.
    ASSERT_EQ(gui__x_open_drawing_in(&gd, lim, 30, 20, &parent, 5, 7, &w, &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(zWidget(w)->parentWidget(), &parent);
    EXPECT_EQ(zWidget(w)->pos(), QPoint(5, 7));
    // Closed without saving, so no file name or format is needed.
    EXPECT_EQ(gui__x_close_drawing(gd, nullptr, nullptr, true), 0);
}
