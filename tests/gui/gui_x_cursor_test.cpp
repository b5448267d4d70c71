/* Cursors made from descriptions: one cursor per description, refused
 * descriptions; the pointer moved by a pixel offset. */
#include "../gen/gen_report_capture.h"
#include "gui_test_app.h"

#include <cstring>

namespace
{
// The names are copied with strcpy, so they must fit c.bitmap and c.mask.
gui_x_cursor_struc cursor_desc(int kind, int shape, const char *bitmap, const char *mask)
{
    gui_x_cursor_struc c{};
    c.kind = kind;
    c.shape = shape;
    std::strcpy(c.bitmap, bitmap);
    std::strcpy(c.mask, mask);
    return c;
}
} // namespace

TEST(gui_x_cursor, descriptions_are_made_once_and_checked)
{
    testApp();
    void *a = nullptr, *b = nullptr, *c = nullptr;
    const gui_x_cursor_struc cross = cursor_desc(0, 2, "", ""), wait = cursor_desc(0, 3, "", "");
    ASSERT_EQ(gui__x_create_cursor(&cross, &a), 0);
    // The same description asked for twice returns the same handle (a == b), while another shape
    // gives another one.
    ASSERT_EQ(gui__x_create_cursor(&cross, &b), 0);
    ASSERT_EQ(gui__x_create_cursor(&wait, &c), 0);
    EXPECT_TRUE(L_PTR(a));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    struct {
        const char *id;
        gui_x_cursor_struc desc;
        const char *report;
    } bad[] = {
        {"bitmap without mask", cursor_desc(1, 0, "arrow.xbm", ""), "(name[0] != 0)"},
        {"mask without bitmap", cursor_desc(1, 0, "", "arrow_mask.xbm"), "(name[0] != 0)"},
        {"unknown kind", cursor_desc(2, 0, "", ""), "(0)"},
    };
    for (const auto &t : bad) {
        SCOPED_TRACE(t.id);
        report_capture cap;
        // cur starts non-null, so the check that it is nullptr afterwards shows that a refused
        // description clears the result.
        void *cur = &cap;
        // Every refusal returns 30001 and reports the text of the check that failed.
        EXPECT_EQ(gui__x_create_cursor(&t.desc, &cur), 30001);
        EXPECT_EQ(cur, nullptr);
        EXPECT_TRUE(cap.has(t.report)) << cap.all();
    }
    report_capture cap;
    // A null window is refused with 30001 and the check on win is reported.
    EXPECT_EQ(gui__x_set_cursor(nullptr, a), 30001);
    EXPECT_TRUE(cap.has("(L_PTR (win))"));
}
