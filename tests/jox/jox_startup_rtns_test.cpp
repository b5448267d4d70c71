/* Routines start-up hands to lower modules: the job database's question,
 * the attribute icons, the configuration popup's value cut. */
#include "gen.h"
#include "gui.h"
#include "iol.h"
#include "jox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int answer = 0;
std::string asked;
// Records the message and writes the global answer through ok_p; its first argument is ignored.
int fake_ok_cancel(int, const char *message, int *ok_p)
{
    asked = message;
    *ok_p = answer;
    return E_OK;
}

TEST(jox_startup_rtns, question_flag_becomes_the_readers_yes)
{
    ASSERT_EQ(iol__set_question_rtn(fake_ok_cancel), E_OK);
    iol_corsane_question_rtn q = iol__corsane_get_question_cb();
    ASSERT_NE(q, nullptr);
    struct {
        int answer;
        bool yes;
    } cases[] = {{1, true}, {0, false}, {5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        // ok starts as the opposite of the expected result, so each case proves the adapter wrote
        // it; answer 5 shows that any non-zero int becomes true.
        bool ok = !c.yes;
        ASSERT_EQ(q(-1, "doubtful file, OK ?", &ok), E_OK);
        EXPECT_EQ(ok, c.yes);
        EXPECT_EQ(asked, "doubtful file, OK ?");
    }
    ASSERT_EQ(iol__set_question_rtn(nullptr), E_OK);
    // Setting null takes the routine away again, and the getter then returns null.
    EXPECT_EQ(iol__corsane_get_question_cb(), nullptr);
}

TEST(jox_startup_rtns, icon_without_display)
{
    gui__x_set_no_display(1);
    int icon = -1;
    EXPECT_EQ(jox__main_read_pixmap("/no/such/icon.xpm", &icon), E_OK);
    EXPECT_EQ(icon, 0);
    EXPECT_EQ(jox__main_icon_pixmap(icon), nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__main_read_pixmap(nullptr, &icon), JOX_MAIN_STATUS_ARG);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // The no-display flag is set back to 0 for the tests that run later in this process.
    gui__x_set_no_display(0);
}

TEST(jox_cfg, value_cut_to_its_column)
{
    static const std::string long_text(100, 'x');
    struct {
        const char *text;
        int width;
        std::string want;
    } cases[] = {
        {"inch", 10, "inch"},
        {"0123456789", 10, "0123456789"},
        {"0123456789abc", 10, "012345678@"},
        {long_text.c_str(), 80, std::string(63, 'x') + "@"}, /* at most 64 */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.want);
        // Text up to the width is kept. Longer text keeps width minus one characters and ends in
        // '@': 13 characters at width 10 give 9 plus '@'. The result never passes 64, so width 80
        // still yields 63 plus '@'.
        EXPECT_EQ(jox__cfg_cut_value(c.text, c.width), c.want);
    }
}

} // namespace
