/* The sample job's top surface, read through the job database, filled by the
 * surface fill: covered and inside. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"
#include "mat/mat_fill_check.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// Copies the sample job into the scratch folder, sets the login-name hook and viewer mode, and
// loads the config rows before each test.
class fill_demo : public iol_test::iol_dir
{
protected:
    void SetUp() override
    {
        iol_test::iol_dir::SetUp();
        dml_data_hook hook = {"login_name", (void *)iol_test::login_operator};
        ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        iol_test_cfg_rows();
        iol_test_cfg_rows_files();
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples/demo", dir / "demo", fs::copy_options::recursive);
    }
};

TEST_F(fill_demo, the_top_surface_is_covered_and_stays_inside)
{
    int jobid = NULL_DID;
    // Opens the copied job as a job entity under the root; the steps below find the pcb step and
    // its top layer by name.
    ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", (dir / "demo").c_str(), 1, &jobid), E_OK)
        << iol_test::all_reports();
    int32_t exists = 0;
    int step = NULL_DID, top = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &step), E_OK);
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", step, 0, &exists, &top), E_OK);
    ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK) << iol_test::all_reports();
    int num_f = 0;
    ASSERT_EQ(dml__f_num_f(top, &num_f), E_OK);
    // The layer's feature array; only surfaces are filled, and each one's contour is handed to the
    // fill.
    const dml_f_struc *f = DML_LYR_F(dml_table[top].ptr.lyr);
    int surfaces = 0;
    for (int i = 0; i < num_f; i++) {
        if (F_TYPE(&f[i]) != DML_F_TYPE_SURFACE)
            continue;
        surfaces++;
        mat_cont_struc *cont = F_SURFACE_CONT(&f[i]);
        fill_setup setup;
        // Default fill setup; the coverage check reads the global current setup, so it points at
        // this one during the check and is then set back to the imperial setup.
        mat__fill_setup_init(&setup, 0);
        fill_lines fl;
        ASSERT_EQ(mat__fill_lines_init(&fl, 100), E_OK);
        ASSERT_EQ(mat__fill_cont(cont, &fl, &setup), E_OK);
        EXPECT_GT(fl.num, 0);
        mat_fill_cur_setup = &setup;
        EXPECT_TRUE(mat_fill_covers(cont, &fl, setup.accuracy));
        mat_fill_cur_setup = &mat_fill_imperial_setup;
        mat__fill_lines_free(&fl);
    }
    // The sample's top layer holds exactly one surface; the job is deleted without a record at the
    // end.
    EXPECT_EQ(surfaces, 1);
    EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
}

} // namespace
