/* Coordinates and sizes between world units and an editor's display:
 * relative to the graphic origin while the switch is on, inch or mm by the
 * metric flag, rounding half away from zero, range and text refusals. */
#include "edt_fixture.h"

#include <string>

using namespace edtfix;

// Each test opens an editor on step "conv" and keeps both its number and its record for the
// conversion calls.
class conversions : public editors {
protected:
    int n = -1;
    edt_struc *edt = nullptr;
    void SetUp() override
    {
        editors::SetUp();
        n = open(step("conv"), 0);
        edt = edt__data_rec(n);
        ASSERT_NE(edt, nullptr);
    }
};

TEST_F(conversions, coordinates_follow_the_graphic_origin_while_relative)
{
    // The origin is set to 10160000 units, one inch. While relative, a coordinate at the origin
    // shows as 0, and 15240000 (1.5 inch) shows as 0.5.
    edt->x_origin = 10160000;
    double xd = -1;
    ASSERT_EQ(edt__gcoord_x_to_xd(n, 10160000, 1, &xd), E_OK);
    EXPECT_DOUBLE_EQ(xd, 0);
    int x = 0;
    ASSERT_EQ(edt__gcoord_xd_to_x(n, 0, 1, &x), E_OK);
    EXPECT_EQ(x, 10160000);
    char s[64];
    ASSERT_EQ(edt__gcoord_x_to_s(n, 15240000, 0, s), E_OK);
    EXPECT_EQ(std::string(s).rfind("0.5", 0), 0u) << s;

    // With origin mode 0 the same coordinate shows its absolute value, 1 inch, and 0 maps back to
    // 0.
    edt__gcoord_set_origin_mode(0);
    ASSERT_EQ(edt__gcoord_x_to_xd(n, 10160000, 1, &xd), E_OK);
    EXPECT_DOUBLE_EQ(xd, 1);
    ASSERT_EQ(edt__gcoord_xd_to_x(n, 0, 1, &x), E_OK);
    EXPECT_EQ(x, 0);
}

TEST_F(conversions, the_metric_flag_applies_the_editors_millimetres)
{
    // With the editor in millimetres, flag 1 gives 25.4 for one inch and 25.4 for one mil in
    // microns, while flag 0 keeps inch and mil at 1.0. Both directions map back to 10160000.
    edt->units = 1;
    struct {
        int flag;
        double shown;
    } cases[] = {{1, 25.4}, {0, 1.0}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.flag);
        double v = 0;
        ASSERT_EQ(edt__gcoord_x_to_xd(n, 10160000, c.flag, &v), E_OK);
        EXPECT_NEAR(v, c.shown, 1e-9);
        ASSERT_EQ(edt__size_to_inchmm(n, 10160000, c.flag, &v), E_OK);
        EXPECT_NEAR(v, c.shown, 1e-9);
        ASSERT_EQ(edt__size_to_milmicron(n, 10160, c.flag, &v), E_OK);
        EXPECT_NEAR(v, c.shown, 1e-9);
        int y = 0;
        ASSERT_EQ(edt__gcoord_yd_to_y(n, c.shown, c.flag, &y), E_OK);
        EXPECT_EQ(y, 10160000);
    }
}

TEST_F(conversions, sizes_round_half_away_from_zero_and_store_before_the_range_test)
{
    // 0.00005 inch is 508 units exactly, and the halves round away from zero. 100.0001 inch is
    // stored as 1016001016 even though the call returns RANGE.
    struct {
        const char *id;
        double value;
        int status, size;
    } cases[] = {
        {"half up", 0.00005, E_OK, 508},
        {"half down", -0.00005, E_OK, -508},
        {"beyond 100 inch", 100.0001, EDT_SIZE_STATUS_RANGE, 1016001016},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int p = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(edt__size_from_inchmm(n, c.value, 0, &p), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(p, c.size);
    }
    double v = 0;
    testing::internal::CaptureStderr();
    // 1016000001 is one unit past 100 inch and is refused. DML_MAX_COORD converts, but once the
    // origin is moved to -1 the same coordinate is refused with RANGE.
    EXPECT_EQ(edt__size_to_inchmm(n, 1016000001, 0, &v), EDT_SIZE_STATUS_RANGE);
    EXPECT_EQ(edt__gcoord_x_to_xd(n, DML_MAX_COORD, 0, &v), E_OK);
    edt->x_origin = -1;
    EXPECT_EQ(edt__gcoord_x_to_xd(n, DML_MAX_COORD, 0, &v), EDT_GCOORD_STATUS_RANGE);
    testing::internal::GetCapturedStderr();
}

TEST_F(conversions, texts_take_their_first_number)
{
    int p = 0;
    // Only the first number is read, in the editor's units with flag 0, so "1.5 mm" gives 1.5
    // inch, 15240000, and " 2" gives 2 inch. "abc" and "" are refused with RANGE and no INTERNAL
    // text.
    ASSERT_EQ(edt__size_from_s_inchmm(n, "1.5 mm", 0, &p), E_OK);
    EXPECT_EQ(p, 15240000);
    ASSERT_EQ(edt__gcoord_s_to_y(n, " 2", 0, &p), E_OK);
    EXPECT_EQ(p, 20320000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gcoord_s_to_x(n, "abc", 0, &p), EDT_GCOORD_STATUS_RANGE);
    EXPECT_EQ(edt__size_from_s_milmicron(n, "", 0, &p), EDT_SIZE_STATUS_RANGE);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("INTERNAL"), std::string::npos) << "no text for the user: " << err;
}

TEST_F(conversions, a_free_editor_is_refused_with_the_modules_status)
{
    double v = 0;
    int p = 0;
    testing::internal::CaptureStderr();
    // Editor n+1 is not open. A null output pointer is refused too, each module with its own ARG
    // status and its own failed condition text.
    EXPECT_EQ(edt__gcoord_x_to_xd(n + 1, 0, 0, &v), EDT_GCOORD_STATUS_ARG);
    EXPECT_EQ(edt__size_from_s_inchmm(n + 1, "1", 0, &p), EDT_SIZE_STATUS_ARG);
    EXPECT_EQ(edt__gcoord_s_to_x(n, "1", 0, nullptr), EDT_GCOORD_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR (edt) && L_PTR (xd)) at "), std::string::npos) << err;
    EXPECT_NE(err.find("(L_PTR (edt) && L_PTR (s_inchmm) && L_PTR (p)) at "), std::string::npos) << err;
    EXPECT_NE(err.find("(L_PTR (s) && L_PTR (x)) at "), std::string::npos) << err;
}
