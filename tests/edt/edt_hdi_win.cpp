/* The wire-bond row of the layer matrix area "lyrs_da" as the user sees it
 * in a real editor window on the small package job tests/data/dml/hdi
 * (a wire-bond layer over the top copper), offscreen: the row's mark is the
 * plain wire-bond picture until the step's netlist validation reports open
 * findings, then the defective one. */
#include "jox/jox_edt_fixture.h"

#include "dml_hdinets_valid.h"
#include "iol.h"

using namespace edt_fx;

namespace {

class HdiRow : public Editor
{
protected:
    int job = NULL_DID, stp = NULL_DID, wb = NULL_DID;
    bool clean = false;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start_viewer(&JOB, &PCB));
        if (jox__db_get_job_id("hdi", &job) != E_OK || !VALID_ID(job)) {
            const std::string copy = work() + "/edt/hdi";
            fs::remove_all(copy);
            fs::create_directories(work() + "/edt");
            fs::copy(std::string(JOX_SOURCE_DIR) + "/tests/data/dml/hdi", copy, fs::copy_options::recursive);
            if (clean) {
                /* the netlist, wire-bond layer and attribute definitions that match fully */
                const std::string from = std::string(JOX_SOURCE_DIR) + "/tests/data/dml/hdi_clean/";
                fs::copy_file(from + "hdi_netlist", copy + "/steps/pcb/eda/hdi_netlist",
                              fs::copy_options::overwrite_existing);
                fs::copy_file(from + "wb_top_features", copy + "/steps/pcb/layers/wb_top/features",
                              fs::copy_options::overwrite_existing);
                fs::copy_file(from + "userattr", copy + "/misc/userattr", fs::copy_options::overwrite_existing);
            }
            ASSERT_EQ(open_job_folder(copy), E_OK);
            ASSERT_EQ(jox__db_get_job_id("hdi", &job), E_OK);
        }
        ASSERT_EQ(jox__db_get_entity_id(job, "pcb", DML_ENT_TYPE_STP, 0, &stp), E_OK);
        ASSERT_EQ(run_line("open_entity,job=hdi,type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(stp, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        ASSERT_EQ(jox__db_get_layer_id(stp, "wb_top", &wb), E_OK);
        settle();
    }
    void TearDown() override
    {
        Editor::TearDown();
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        jox__db_close_job("hdi");
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        fs::remove_all(work() + "/edt/hdi");
        settle();
    }

    /* One of the installation's wire-bond pictures. */
    static QImage picture(const char *name)
    {
        return QImage(QString::fromStdString(std::string(JOX_SOURCE_DIR) + "/installation/all/pixmaps/" + name),
                      "XPM");
    }
    /* The fewest pixels of the picture's opaque ones that differ (by more
     * than 24 in a channel) from the area's, over every place of the
     * picture within the wire-bond row. */
    int fewest_misses(const QImage &area, const QImage &pic)
    {
        const int32_t *b = edt()->lyrs[ind(wb)].disp + EDT_ROW_NAME;
        int w = 0, h = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        EXPECT_EQ(gui__x_get_size(edt()->lyrs_gd, &w, &h), E_OK);
        EXPECT_EQ(gui__x_world_to_win(edt()->lyrs_gd, b[0], h - b[1] - 2, &x1, &y1), E_OK);
        EXPECT_EQ(gui__x_world_to_win(edt()->lyrs_gd, b[2], h - b[3] - 2, &x2, &y2), E_OK);
        const int top = std::max(0, std::min(y1, y2) - 4), bottom = std::min(area.height(), std::max(y1, y2) + 4);
        const int left = std::max(0, std::min(x1, x2) - 4), right = std::min(area.width(), std::max(x1, x2) + 4);
        int best = pic.width() * pic.height();
        for (int oy = top; oy + pic.height() <= bottom; oy++)
            for (int ox = left; ox + pic.width() <= right; ox++) {
                int misses = 0;
                for (int y = 0; y < pic.height() && misses < best; y++)
                    for (int x = 0; x < pic.width(); x++) {
                        const QRgb p = pic.pixel(x, y);
                        if (qAlpha(p) == 0)
                            continue;
                        const QRgb a = area.pixel(ox + x, oy + y);
                        if (std::abs(qRed(p) - qRed(a)) > 24 || std::abs(qGreen(p) - qGreen(a)) > 24 ||
                            std::abs(qBlue(p) - qBlue(a)) > 24)
                            misses++;
                    }
                best = std::min(best, misses);
            }
        return best;
    }
    /* The step's netlist read and validated; the report and its item count. */
    void validate(int *repid_p, int *items_p)
    {
        testing::internal::CaptureStderr();
        ASSERT_EQ(iol__hdinets_read(stp), E_OK);
        ASSERT_EQ(dml__hdinets_validate(stp), E_OK);
        testing::internal::GetCapturedStderr();
        int exists = 0;
        ASSERT_EQ(dml__hdinets_find_valid_rep(stp, repid_p, &exists), E_OK);
        ASSERT_TRUE(exists);
        const dml_rep_item_struc *items = nullptr;
        ASSERT_EQ(dml__rep_get_items(*repid_p, &items, items_p), E_OK);
    }
    int ind(int lyrid)
    {
        int i = -1;
        EXPECT_EQ(edt__lyr_ind(edt_num, lyrid, &i), E_OK);
        return i;
    }
    void redraw()
    {
        ASSERT_EQ(edt__glyrs_draw(edt_num), E_OK);
        settle();
    }
};

/* The same job with the netlist, wire-bond layer and attribute definitions of
 * tests/data/dml/hdi_clean. */
class HdiRowClean : public HdiRow
{
protected:
    HdiRowClean() { clean = true; }
};

} // namespace

TEST_F(HdiRow, the_wire_bond_row_shows_whether_the_validation_found_defects)
{
    const QImage ok = picture("edt_wb_top_ok"), defective = picture("edt_wb_top_def");
    ASSERT_FALSE(ok.isNull());
    ASSERT_FALSE(defective.isNull());
    const int tolerance = 2; /* pixels of the picture's opaque ones */

    /* no validation yet */
    redraw();
    QImage area = saved("lyrs_da");
    ASSERT_FALSE(area.isNull());
    EXPECT_LE(fewest_misses(area, ok), tolerance) << "the plain mark";
    EXPECT_GT(fewest_misses(area, defective), tolerance);

    /* a run with findings */
    int repid = NULL_DID, items = 0;
    ASSERT_NO_FATAL_FAILURE(validate(&repid, &items));
    EXPECT_GT(items, 0);
    redraw();
    area = saved("lyrs_da");
    EXPECT_LE(fewest_misses(area, defective), tolerance) << "the defective mark";
    EXPECT_GT(fewest_misses(area, ok), tolerance);

    /* the findings gone with the step's report */
    ASSERT_EQ(dml__data_delete(repid), E_OK);
    redraw();
    area = saved("lyrs_da");
    EXPECT_LE(fewest_misses(area, ok), tolerance) << "the plain mark again";
    EXPECT_GT(fewest_misses(area, defective), tolerance);
}

TEST_F(HdiRowClean, a_clean_run_keeps_the_plain_mark)
{
    const QImage ok = picture("edt_wb_top_ok"), defective = picture("edt_wb_top_def");
    ASSERT_FALSE(ok.isNull());
    ASSERT_FALSE(defective.isNull());
    const int tolerance = 2;

    int repid = NULL_DID, items = -1;
    ASSERT_NO_FATAL_FAILURE(validate(&repid, &items));
    EXPECT_EQ(items, 0) << "every bump matched";
    redraw();
    const QImage area = saved("lyrs_da");
    ASSERT_FALSE(area.isNull());
    EXPECT_LE(fewest_misses(area, ok), tolerance) << "the plain mark after the run";
    EXPECT_GT(fewest_misses(area, defective), tolerance);
}
