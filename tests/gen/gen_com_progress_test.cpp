/* Progress frames: nested spans, step positions, the limit, suspension, the
 * first-report delay, misuse reports and the stop request. */
#include "gen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// The part of each callback call kept for checking: the frame name, the ended flag, the position
// and the total.
struct report_rec {
    std::string name;
    int ended;
    double position;
    double total;
};
std::vector<report_rec> reports;
int ask_stop = 0;

// Records each call. When a stop pointer is given and ask_stop is set, it writes 1 through the
// pointer so the stop request can travel back to the caller.
int callback(const char *name, int, int ended, double position, double total, const char *, int, int, int,
             int *stop)
{
    reports.push_back({name, ended, position, total});
    if (stop && ask_stop)
        *stop = 1;
    return 0;
}

// Supplies the file and line arguments that the progress calls put into their error reports
// (fifty_frames_at_most passes them explicitly).
#define HERE __FILE__, __LINE__

class progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(gen__com_progress_init(callback, 0, 3, 2, 5, 100), E_OK);
        // Anything init reports is dropped, so each test sees only what its own calls cause.
        reports.clear();
        ask_stop = 0;
    }
    // Forgetting the registration lets the next SetUp initialise again; a second init without it
    // is refused, as the first test shows.
    void TearDown() override { gen__com_progress_forget(); }

    /* The position as the callback sees it when a report is forced. */
    static double position()
    {
        // The callback is reached through a forced update. -1 is returned if no report came, which
        // makes that failure show in the comparison.
        reports.clear();
        gen__com_progress_update();
        EXPECT_FALSE(reports.empty());
        return reports.empty() ? -1 : reports.back().position;
    }
};

TEST_F(progress, second_init_and_bad_arguments_are_refused)
{
    // stderr is captured so that the misuse reports can be checked and kept out of the test
    // output. The second capture is drained without being checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen__com_progress_init(callback, 0, 3, 2, 5, 100), GEN_COM_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(!progress.inited) at "), std::string::npos) << err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(progress_open_frame(nullptr, 1, HERE, nullptr), GEN_COM_STATUS_ARG);
    EXPECT_EQ(gen__com_progress_title(nullptr), GEN_COM_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

// Forgetting drops both the callback and the open frames. After a new init, "next" with a step up
// to 5 of 10 and advance 1 reports 5/10 of 100 = 50 across the whole range. A stop flag set to 1
// beforehand reads back 0.
TEST_F(progress, a_forgotten_registration_is_made_again_without_the_old_frames)
{
    ASSERT_EQ(progress_open_frame("outer", 10, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_open("outer", 4, 1, HERE, nullptr), E_OK);
    ASSERT_EQ(gen__com_progress_forget(), E_OK);
    reports.clear();
    gen__com_progress_update();
    EXPECT_TRUE(reports.empty()) << "no callback once forgotten";
    ASSERT_EQ(gen__com_progress_init(callback, 0, 3, 2, 5, 100), E_OK);
    ASSERT_EQ(progress_open_frame("next", 10, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_open("next", 5, 1, HERE, nullptr), E_OK);
    EXPECT_DOUBLE_EQ(position(), 50) << "the new frame spans the whole, not a step of the old one";
    int stop = 1;
    gen__com_progress_stopped(&stop);
    EXPECT_EQ(stop, 0);
}

// reset(0) sends exactly one report, with ended 1 and an empty name.
TEST_F(progress, reset_tells_the_callback_progress_ended)
{
    reports.clear();
    ASSERT_EQ(gen__com_progress_reset(0), E_OK);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ended, 1);
    EXPECT_EQ(reports[0].name, "");
}

// A step open with advance 0 reports the step's start (0); with advance 1 it reports the step's
// end (5 of 10, so 50). B spans A's step, so B's step at 10 of 10 gives 50 either way. Closing A's
// step with 0 moves to its end, 50, in both cases.
TEST_F(progress, nested_frame_spans_the_enclosing_step)
{
    struct {
        const char *id;
        int advance;
        double after_step_open;
        double after_b_step;
        double after_step_close;
    } cases[] = {
        {"step without advance", 0, 0, 50, 50},
        {"step with advance", 1, 50, 50, 50},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen__com_progress_reset(0);
        ASSERT_EQ(progress_open_frame("A", 10, HERE, nullptr), E_OK);
        ASSERT_EQ(progress_step_open("A", 5, c.advance, HERE, nullptr), E_OK);
        EXPECT_DOUBLE_EQ(position(), c.after_step_open);
        /* B occupies A's step: global 0 to 50 */
        ASSERT_EQ(progress_open_frame("B", 10, HERE, nullptr), E_OK);
        ASSERT_EQ(progress_step_open("B", 10, 1, HERE, nullptr), E_OK);
        EXPECT_DOUBLE_EQ(position(), c.after_b_step);
        EXPECT_EQ(reports.back().name, "B");
        ASSERT_EQ(progress_step_close("A", 0, HERE, nullptr), E_OK);
        EXPECT_DOUBLE_EQ(position(), c.after_step_close);
        EXPECT_EQ(reports.back().name, "A"); /* closing the step dropped B */
    }
}

// A's step covers 0..20 globally. B's step to 40 of 4 with advance would pass that, but the
// position is clamped at 20.
TEST_F(progress, position_never_passes_the_enclosing_step)
{
    ASSERT_EQ(progress_open_frame("A", 10, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_open("A", 2, 0, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_open_frame("B", 4, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_open("B", 40, 1, HERE, nullptr), E_OK);
    EXPECT_DOUBLE_EQ(position(), 20);
    ASSERT_EQ(progress_step_close("B", 1, HERE, nullptr), E_OK); /* reset: back to the step start */
    EXPECT_DOUBLE_EQ(position(), 0);
}

// Closing B also closes C inside it, and leaves the position at the end of A's step, 50. Opening a
// step on the closed C is reported on stderr, yet still returns E_OK.
TEST_F(progress, closing_a_frame_closes_the_frames_inside)
{
    ASSERT_EQ(progress_open_frame("A", 10, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_open("A", 5, 0, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_open_frame("B", 10, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_open_frame("C", 10, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_frame_close("B", HERE, nullptr), E_OK);
    EXPECT_DOUBLE_EQ(position(), 50); /* the end of B's span */
    EXPECT_EQ(reports.back().name, "A");
    testing::internal::CaptureStderr();
    EXPECT_EQ(progress_step_open("C", 1, 1, HERE, nullptr), E_OK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("progress_step_open error at file="), std::string::npos) << err;

    // Once the outermost frame closes, the next report has ended 1 at position 100.
    ASSERT_EQ(progress_frame_close("A", HERE, nullptr), E_OK);
    reports.clear();
    gen__com_progress_update();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().ended, 1);
    EXPECT_DOUBLE_EQ(reports.back().position, 100);
}

// A null name closes every frame. Because the delay has passed, exactly one final report follows,
// with position and total both 100.
TEST_F(progress, closing_all_ends_progress_once_the_delay_passed)
{
    ASSERT_EQ(progress_open_frame("A", 10, HERE, nullptr), E_OK);
    ASSERT_EQ(gen__com_progress_title("Reading"), E_OK);
    gen__com_progress_update(); /* the delay counts as passed from here */
    reports.clear();
    ASSERT_EQ(progress_frame_close(nullptr, HERE, nullptr), E_OK);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ended, 1);
    EXPECT_DOUBLE_EQ(reports[0].position, 100);
    EXPECT_DOUBLE_EQ(reports[0].total, 100);
}

// During the first delay, even a whole frame of ten steps sends nothing. After reset, a step to 30
// of 100 is also held back until an update forces a report showing 30.
TEST_F(progress, nothing_reaches_the_callback_during_the_first_delay)
{
    reports.clear();
    ASSERT_EQ(progress_open_frame("A", 100, HERE, nullptr), E_OK);
    for (int i = 0; i < 10; i++) {
        ASSERT_EQ(progress_step_open("A", 10, 1, HERE, nullptr), E_OK);
        ASSERT_EQ(progress_step_close("A", 0, HERE, nullptr), E_OK);
    }
    ASSERT_EQ(progress_frame_close("A", HERE, nullptr), E_OK);
    EXPECT_TRUE(reports.empty());
    gen__com_progress_reset(0);
    reports.clear();
    ASSERT_EQ(progress_open_frame("A", 100, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_open("A", 30, 1, HERE, nullptr), E_OK);
    EXPECT_TRUE(reports.empty());
    gen__com_progress_update();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_DOUBLE_EQ(reports[0].position, 30);
}

// Names f0 to f50 make 51 frames. The 51st open is reported on stderr but still returns E_OK.
// Closing f50 is then reported too, since it was never opened, and the innermost frame left is
// f49.
TEST_F(progress, fifty_frames_at_most)
{
    std::vector<std::string> names;
    for (int i = 0; i <= 50; i++)
        names.push_back("f" + std::to_string(i));
    testing::internal::CaptureStderr();
    for (auto &n : names)
        ASSERT_EQ(progress_open_frame(n.c_str(), 1, "caller.cpp", 77, nullptr), E_OK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("progress_open_frame error(1) at file=caller.cpp line=77"), std::string::npos) << err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(progress_frame_close("f50", "caller.cpp", 78, nullptr), E_OK);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("progress_frame_close error at file=caller.cpp line=78"), std::string::npos) << err;
    position();
    EXPECT_EQ(reports.back().name, "f49");
}

// Each "on" adds one to a suspension count, and each "off" takes one away but stops at zero. {1,
// 1, 0} stays suspended, and {0, 0, 0, 1} ends suspended because the offs did nothing. Both leave
// the position at 0, though the forced update still reaches the callback. {1, 0} resumes, giving
// 50.
TEST_F(progress, suspension_nests_and_never_goes_below_zero)
{
    struct {
        const char *id;
        std::vector<int> calls; /* 1 on, 0 off */
        double expect;
    } cases[] = {
        {"two on one off", {1, 1, 0}, 0},
        {"three off then on", {0, 0, 0, 1}, 0},
        {"on off", {1, 0}, 50},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen__com_progress_reset(0);
        for (int on : c.calls)
            gen__com_progress_suspend(on, HERE);
        ASSERT_EQ(progress_open_frame("A", 10, HERE, nullptr), E_OK);
        ASSERT_EQ(progress_step_open("A", 5, 1, HERE, nullptr), E_OK);
        EXPECT_DOUBLE_EQ(position(), c.expect);
    }
}

// A frame of size 0 gives 0 rather than NaN for any step inside it, and so does a full step of a
// frame nested in it.
TEST_F(progress, frame_of_size_zero_steps_over_nothing)
{
    ASSERT_EQ(progress_open_frame("Z", 0, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_open("Z", 5, 1, HERE, nullptr), E_OK);
    double p = position();
    EXPECT_FALSE(std::isnan(p));
    EXPECT_DOUBLE_EQ(p, 0);
    ASSERT_EQ(progress_open_frame("inner", 10, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_open("inner", 10, 1, HERE, nullptr), E_OK);
    ASSERT_EQ(progress_step_close("Z", 0, HERE, nullptr), E_OK);
    EXPECT_DOUBLE_EQ(position(), 0);
}

TEST_F(progress, stop_request_reaches_the_caller)
{
    // The update lets the first delay pass, so the step's report reaches the callback, which then
    // sets the stop flag.
    ASSERT_EQ(progress_open_frame("A", 10, HERE, nullptr), E_OK);
    gen__com_progress_update();
    ask_stop = 1;
    int stop = 0;
    ASSERT_EQ(progress_step_open("A", 5, 1, HERE, &stop), E_OK);
    EXPECT_EQ(stop, 1);
    int flag = 0;
    // gen__com_progress_stopped hands over the request once: the first read gives 1 and the next
    // gives 0.
    ASSERT_EQ(gen__com_progress_stopped(&flag), E_OK);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(gen__com_progress_stopped(&flag), E_OK);
    EXPECT_EQ(flag, 0);
}

// Timers nest as a stack, so the first stop ends the inner timer. The values are compared with
// usleep's microseconds, and the thresholds sit below the slept times (2000 and 20000) to allow
// for timing slack. usec must lie in 0..999999.
TEST(gen_com_timer, stack_pops_in_reverse_order)
{
    long outer = 0, inner = 0;
    gen__com_timer_start();
    gen__com_timer_start();
    usleep(2000);
    gen__com_timer_stop(&inner);
    usleep(20000);
    gen__com_timer_stop(&outer);
    EXPECT_GE(inner, 1000);
    EXPECT_GE(outer, inner + 15000);
    long sec = 0, usec = -1;
    gen__com_time_now(&sec, &usec);
    EXPECT_GT(sec, 1600000000L);
    EXPECT_GE(usec, 0);
    EXPECT_LT(usec, 1000000);
}

} // namespace
