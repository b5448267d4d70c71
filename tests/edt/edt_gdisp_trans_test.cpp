/* The editor's drawing areas told whether it shows 120 layers. */
#include "edt_fixture.h"

#include <cstring>

using namespace edtfix;

namespace
{

TEST_F(editors, every_drawing_area_learns_the_120_layer_mode)
{
    const int edt_num = open(step("modes"));
    edt_struc *edt = edt__data_rec(edt_num);
    ASSERT_NE(edt, nullptr);
    const int saved_max = edt->max_disp_lyrs, saved_ovw = edt->overview_gd;
    edt_da_struc saved_da[EDT_MAX_DA];
    std::memcpy(saved_da, edt->main_da, sizeof(saved_da));
    for (auto &da : edt->main_da)
        da.gd = -1;
    edt->main_da[0].gd = 11;
    edt->main_da[3].gd = 12;
    edt->overview_gd = 13;
    for (int max : {120, 4}) {
        SCOPED_TRACE(max);
        edt->max_disp_lyrs = max;
        ASSERT_EQ(edt__gdisp_set_lyrs_120(edt_num), E_OK);
        EXPECT_EQ(edt->main_da[0].lyrs_120, max == 120);
        EXPECT_EQ(edt->main_da[3].lyrs_120, max == 120);
        EXPECT_EQ(edt->overview_lyrs_120, max == 120);
        EXPECT_EQ(edt->main_da[1].lyrs_120, 0) << "an entry without an area";
    }
    std::memcpy(edt->main_da, saved_da, sizeof(saved_da));
    edt->overview_gd = saved_ovw;
    edt->max_disp_lyrs = saved_max;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_set_lyrs_120(-1), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

} // namespace
