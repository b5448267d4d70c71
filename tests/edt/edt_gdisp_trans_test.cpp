/* The editor's drawing areas told whether it shows 120 layers; a report's
 * finding shown in the editor. */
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
    // The editor's layer count, overview handle and all drawing-area records are saved here and
    // restored after the loop, so the rest of the fixture sees them unchanged.
    const int saved_max = edt->max_disp_lyrs, saved_ovw = edt->overview_gd;
    edt_da_struc saved_da[EDT_MAX_DA];
    std::memcpy(saved_da, edt->main_da, sizeof(saved_da));
    // A gd of -1 marks an area with no drawing handle, so only areas 0 and 3 and the overview
    // should be told the mode.
    for (auto &da : edt->main_da)
        da.gd = -1;
    edt->main_da[0].gd = 11;
    edt->main_da[3].gd = 12;
    edt->overview_gd = 13;
    // Running 120 and then 4 shows that the flag is cleared again, not only set.
    for (int max : {120, 4}) {
        SCOPED_TRACE(max);
        edt->max_disp_lyrs = max;
        ASSERT_EQ(edt__gdisp_set_lyrs_120(edt_num), E_OK);
        EXPECT_EQ(edt->main_da[0].lyrs_120, max == 120);
        EXPECT_EQ(edt->main_da[3].lyrs_120, max == 120);
        EXPECT_EQ(edt->overview_lyrs_120, max == 120);
        // Area 1 keeps gd -1, so its flag must stay 0 in both passes.
        EXPECT_EQ(edt->main_da[1].lyrs_120, 0) << "an entry without an area";
    }
    std::memcpy(edt->main_da, saved_da, sizeof(saved_da));
    edt->overview_gd = saved_ovw;
    edt->max_disp_lyrs = saved_max;
    // Stderr is captured so the error message for an editor number of -1 stays out of the test
    // log.
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__gdisp_set_lyrs_120(-1), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

} // namespace

namespace
{

/* A report's finding: its marker under the report tag, its layer shown; a
 * report must be named. */
TEST_F(editors, a_report_item_shows_its_marker_and_its_layers)
{
    const int stpid = step("report");
    const int edt_num = open(stpid);
    const int lyrid = add_entity(stpid, DML_ENT_TYPE_LYR, "rep_l");
    // Showing a layer reads it first, so marking it read leaves nothing to load.
    dml_table[lyrid].is_read = 1; /* shown layers are read first: this one has nothing to read */
    dml_rep_item_data_struc idata;
    std::memset(&idata, 0, sizeof(idata));
    idata.lyrs[0] = lyrid;
    // NULL_DID in the remaining two entries leaves one listed layer.
    idata.lyrs[1] = idata.lyrs[2] = NULL_DID;
    idata.limits = {0, 0, 254000, 254000};
    idata.shape.type = MAT_SHAPE_POINT;
    // The point sits at the centre of the 254000-unit square limits.
    idata.shape.s.point = {127000, 127000};
    int pv_num = -1;
    ASSERT_EQ(edt__gdisp_show_rep_item(edt_num, 5, &idata, 3, &pv_num), E_OK);
    int hl = NULL_DID, num_tags = 0;
    const edt_tag_struc *tags = nullptr;
    ASSERT_EQ(edt__gdisp_hl_state(edt_num, &hl, &tags, &num_tags), E_OK);
    int report_feats = 0;
    // Only the report tag's entry sets the count; the other tags are skipped.
    for (int i = 0; i < num_tags; i++)
        if (tags[i].tag == EDT_TAG_REPORT)
            report_feats = tags[i].list.num_ind;
    EXPECT_EQ(report_feats, 2) << "a point marker is two crossing lines";
    const edt_struc *edt = edt__data_rec(edt_num);
    bool shown = false;
    for (int s = 0; s < edt->max_disp_lyrs; s++)
        shown = shown || edt->disp_lyr[s] == lyrid;
    EXPECT_TRUE(shown);
    EXPECT_EQ(pv_num, -1) << "view mode 3 opens no pop-view";
    /* showing it again replaces the marker instead of adding one */
    ASSERT_EQ(edt__gdisp_show_rep_item(edt_num, 5, &idata, 3, &pv_num), E_OK);
    ASSERT_EQ(edt__gdisp_hl_state(edt_num, &hl, &tags, &num_tags), E_OK);
    // After the second show, each report-tag entry must still hold the two marker lines.
    for (int i = 0; i < num_tags; i++) {
        if (tags[i].tag == EDT_TAG_REPORT) {
            EXPECT_EQ(tags[i].list.num_ind, 2);
        }
    }
    testing::internal::CaptureStderr();
    // An item id of NULL_DID and a null pop-view output are each rejected.
    EXPECT_EQ(edt__gdisp_show_rep_item(edt_num, NULL_DID, &idata, 3, &pv_num), EDT_GDISP_STATUS_ARG);
    EXPECT_EQ(edt__gdisp_show_rep_item(edt_num, 5, &idata, 3, nullptr), EDT_GDISP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

} // namespace
