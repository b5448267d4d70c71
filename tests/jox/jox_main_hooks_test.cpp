/* The viewer's progress callback and the command language's mode predicates. */
#include "gen.h"
#include "gui.h"
#include "jox.h"

#include <gtest/gtest.h>

#include <string>

TEST(jox_main_hooks, view_only_predicates_and_login)
{
    for (int code : {32, 44, 45, 0}) {
        EXPECT_EQ(jox__main_isvo(code), 1);
        EXPECT_EQ(jox__main_isdo(code), 0);
    }
    EXPECT_STREQ(jox__main_login_name(), "jox");
}

TEST(jox_main_hooks, progress_popup_follows_the_callback)
{
    struct {
        const char *id;
        int ended, show;
        double position, total;
        int cancel;
        const char *trail;
        int stop;
    } steps[] = {
        {"hidden progress shows nothing", 0, 0, 10, 100, 0, "", 0},
        {"shown opens and updates", 0, 1, 33.5, 100, 0, "progress_open Reading;progress_update Reading 34;", 0},
        {"later updates only", 0, 1, 250, 200, 0, "progress_update Reading 100;", 0},
        {"cancel asks for a stop", 0, 1, 50, 200, 1, "progress_update Reading 25;", 1},
        {"ended closes", 1, 1, 0, 0, 0, "progress_close;", 0},
        {"ended again closes nothing", 1, 1, 0, 0, 0, "", 0},
    };
    for (auto &s : steps) {
        SCOPED_TRACE(s.id);
        gui__standin_trail_clear();
        gui__standin_progress_cancel(s.cancel);
        int stop = 7;
        EXPECT_EQ(jox__main_progress("Reading", 0, s.ended, s.position, s.total, "", 0, s.show, 1, &stop), E_OK);
        EXPECT_STREQ(gui__standin_trail(), s.trail);
        EXPECT_EQ(stop, s.stop);
    }
    gui__standin_progress_cancel(0);
}
