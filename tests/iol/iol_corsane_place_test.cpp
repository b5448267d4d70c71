/* The sample job's pcb step on a panel: its profile, read through the job
 * reader and the data model, is placed in a 24 x 18 inch border 0.1 inch apart
 * and 0.5 inch from the border, centred and in free orientation. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

namespace fs = std::filesystem;

namespace
{

// Copies the sample "demo" job tree into the temporary directory so the test can open the job from
// disk. jobid keeps the opened job for teardown.
class place_sample : public iol_test::iol_job_dir
{
protected:
    int jobid = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples" / "demo", dir / "demo", fs::copy_options::recursive);
    }

    void TearDown() override
    {
        // Deletes the job only when the open produced a valid id. After that every data-model slot
        // must be free, so anything the test left allocated shows up as a failure.
        if (VALID_ID(jobid)) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        EXPECT_EQ(iol_test::used_slots(), 0);
        iol_test::iol_dir::TearDown();
    }
};

TEST_F(place_sample, pcb_fills_a_24_by_18_inch_panel)
{
    ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", (dir / "demo").c_str(), 1, &jobid), E_OK)
        << iol_test::all_reports();
    int pcb = NULL_DID;
    // Scans the data table from id 1 for a step named "pcb" whose parent is the opened job, and
    // stops at the first match.
    for (int id = 1; id < num_dml_table && !VALID_ID(pcb); id++)
        if (dml_table[id].type == DML_ENT_TYPE_STP && ENT_PARENT(id) == jobid &&
            std::string(dml_table[id].name) == "pcb")
            pcb = id;
    ASSERT_TRUE(VALID_ID(pcb));

    mat_cont_struc *profile = nullptr;
    int exists = 0;
    ASSERT_EQ(dml__stp_prf_cont_copy(pcb, nullptr, &profile, &exists), E_OK) << iol_test::all_reports();
    ASSERT_TRUE(exists);
    mat_point_struc *points = nullptr;
    int num = 0, num_alloc = 0;
    mat_poly_struc *poly = nullptr;
    mat_cont_poly_ref *list = nullptr;
    int npoly = 0;
    ASSERT_EQ(mat__cont_poly_list(profile, &list, &npoly), E_OK);
    // The profile must be a single polygon. Its record index is kept before the list is freed.
    ASSERT_EQ(npoly, 1);
    const int first = list[0].rec_ind;
    GEN_FREE(list);
    ASSERT_EQ(mat__cont_poly_get(profile, first, &poly), E_OK);
    ASSERT_EQ(mat__poly_to_points(poly, 0, nullptr, 1.0, &points, &num, &num_alloc), E_OK);
    mat_limits_struc lim;
    ASSERT_EQ(mat__cont_limits(profile, &lim), E_OK);
    EXPECT_EQ(lim.x_max - lim.x_min, 3 * DML_UNITS_PER_INCH);
    EXPECT_EQ(lim.y_max - lim.y_min, 3 * DML_UNITS_PER_INCH);

    const int inch = DML_UNITS_PER_INCH;
    mat_place_poly_struc outline = {points, num};
    mat_place_border_struc border = {{{0, 0}, 24 * inch, 18 * inch}, nullptr, 0};
    mat_place_cont_struc cont = {1, inch / 10, inch / 10, 0, inch / 2, -1, 1, 1};
    mat_place_pack_struc *pack = nullptr;
    mat_place_sr_struc *sr = nullptr;
    int num_pack = 0, num_sr = 0, count = 0;
    double util = 0.0;
    ASSERT_EQ(mat__place_panel(&outline, &border, &cont, &pack, &num_pack, &sr, &num_sr, &util), E_OK)
        << iol_test::all_reports();
    EXPECT_EQ(mat__place_sr_count(sr, num_sr, pack, num_pack, &count), E_OK);
    // Worked number: the 0.5 inch margin on each side leaves 23 x 17 inches. With 3 inch boards
    // 0.1 inch apart, 7 fit across (7*3 + 6*0.1 = 21.6) where 8 would need 24.7, and 5 fit up
    // (15.4) where 6 would need 18.5. That gives one 7 x 5 repeat of 35 and nothing packed
    // separately.
    EXPECT_EQ(count, 35);
    EXPECT_EQ(num_pack, 0);
    ASSERT_EQ(num_sr, 1);
    EXPECT_EQ(sr[0].nx, 7);
    EXPECT_EQ(sr[0].ny, 5);
    // 35 boards of 9 square inches are 315 square inches, out of a 24 * 18 = 432 square inch
    // panel.
    EXPECT_DOUBLE_EQ(util, 315.0 / 432.0);
    GEN_FREE(sr);
    GEN_FREE(points);
    mat__cont_free(profile);
}

} // namespace
