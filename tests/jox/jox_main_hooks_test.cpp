/* The viewer's progress callback and the command language's mode predicates. */
#include "gen.h"
#include "gui.h"
#include "jox.h"

#include <gtest/gtest.h>


TEST(jox_main_hooks, view_only_predicates_and_login)
{
    for (int code : {32, 44, 45, 0}) {
        EXPECT_EQ(jox__main_isvo(code), 1);
        EXPECT_EQ(jox__main_isdo(code), 0);
    }
    EXPECT_STREQ(jox__main_login_name(), "jox");
}

TEST(jox_main_hooks, progress_without_display_asks_no_stop)
{
    /* without a display the progress popup answers every call at once and
     * never reports a cancel */
    const int was = gui__x_no_display();
    gui__x_set_no_display(1);
    struct {
        const char *id;
        int ended, show;
        double position, total;
    } steps[] = {
        {"hidden progress", 0, 0, 10, 100},
        {"shown opens and updates", 0, 1, 33.5, 100},
        {"past the end", 0, 1, 250, 200},
        {"ended closes", 1, 1, 0, 0},
        {"ended again", 1, 1, 0, 0},
    };
    for (auto &s : steps) {
        SCOPED_TRACE(s.id);
        int stop = 7;
        EXPECT_EQ(jox__main_progress("Reading", 0, s.ended, s.position, s.total, "", 0, s.show, 1, &stop), E_OK);
        EXPECT_EQ(stop, 0);
    }
    gui__x_set_no_display(was);
}
