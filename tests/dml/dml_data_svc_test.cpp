/* Job services without a caller in the viewer: the clean-up of unused
 * symbols and of small pads, the temporary library job, a step's layer by
 * name, the full-range empty layer, the layer comment and the step scan. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_f_records.h"

#include <string>
#include <vector>

namespace {

class DmlSvc : public DmlAtrDefs<DmlF>
{
protected:
    // The loop starts at row 1 and marks every layer row as read, so feature calls in these tests
    // work from memory and never ask for a features file. Stderr is captured from here to
    // TearDown, so refused calls can print their diagnostics without reaching the test output.
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        /* every layer is in memory: no features file is asked for */
        for (int i = 1; i < num_dml_table; i++)
            if (dml_table[i].type == DML_ENT_TYPE_LYR)
                dml_table[i].is_read = 1;
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        // The captured text is dropped unread. The config level is then reset, so the "yes" set by
        // the layer comment test does not carry into later tests. The base TearDown runs last.
        testing::internal::GetCapturedStderr();
        gen__cfg_set_level("edt_display_lyr_comment_attr", nullptr, 8);
        DmlAtrDefs<DmlF>::TearDown();
    }

    // Returns the index that dml__f_add gives the new feature. If the add fails, EXPECT_EQ records
    // the failure without stopping the test, and -1 comes back.
    int add(int lyrid, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyrid, &f, &ind, nullptr), E_OK);
        return ind;
    }

    // Makes a symbol under the fixture job with one layer of the same name. Both rows are marked
    // read so no file is asked for, and the layer gets one pad. The helper returns the layer id,
    // not the symbol id.
    int sym(const char *name)
    {
        int symid = NULL_DID, lyrid = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_SYM, name, job, 0, &symid), E_OK);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name, symid, 0, &lyrid), E_OK);
        dml_table[symid].is_read = dml_table[lyrid].is_read = 1;
        add(lyrid, dml_test_pad(0, 0, 2540));
        return lyrid;
    }
};

// Only "used_sym" is referenced by a feature on top, so cleaning deletes "junk" and the fixture's
// sym1, a count of 2. The second call passes no count pointer, so the count is optional.
TEST_F(DmlSvc, unused_symbols_are_cleaned)
{
    int used = sym("used_sym");
    sym("junk");
    add(top, ftr_pad(0, 0, used, DML_F_SYM_SPECIAL));
    int deleted = -1;
    ASSERT_EQ(dml__data_clean_unused_syms(job, &deleted), E_OK);
    EXPECT_EQ(deleted, 2); /* junk and the fixture's sym1 */
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_SYM, "junk", job), NULL_DID);
    EXPECT_NE(dml_test_find(DML_ENT_TYPE_SYM, "used_sym", job), NULL_DID);
    EXPECT_EQ(dml__data_clean_unused_syms(job, nullptr), E_OK);

    /* the library job is never cleaned */
    dml_data_arg a = DML_ARG("is_lib", 1);
    // With is_lib set, cleaning is refused with DML_DATA_STATUS_LIB_CLEAN. The flag is set back to
    // 0 so the job is ordinary again for TearDown.
    ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    EXPECT_EQ(dml__data_clean_unused_syms(job, &deleted), DML_DATA_STATUS_LIB_CLEAN);
    dml_data_arg off = DML_ARG("is_lib", 0);
    ASSERT_EQ(dml__data_set(job, &off, 1), E_OK);
}

TEST_F(DmlSvc, small_pads_are_deleted)
{
    // Each case gives a mode, a size threshold and the feature indices expected to survive on top.
    // The top layer is cleared first, so every case starts from the same three pads, at indices 0,
    // 1 and 2 with sizes 2540, 4000 and 100000.
    struct pad_case {
        const char *id;
        int mode;
        int size;
        std::vector<int> live;
    } cases[] = {
        {"both sides", 0, 3000, {1, 2}},
        {"either side", 1, 3000, {1, 2}},
        {"area", 2, 20000000, {2}},
    };
    for (const pad_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        add(top, dml_test_pad(0, 0, 2540));
        add(top, dml_test_pad(10000, 0, 4000));
        add(top, dml_test_pad(20000, 0, 100000));
        // The deletion is asked of step pcb, but the survivors are read back from its layer top.
        // With size 3000, modes 0 and 1 both drop only index 0 (size 2540). The area case with
        // 20000000 also drops index 1, leaving {2}.
        ASSERT_EQ(dml__data_del_small_pads(pcb, c.size, c.mode, nullptr), E_OK);
        std::vector<int> live;
        int cnum = 0, f_ind = -1;
        // Walks the remaining features in order, with cnum as the cursor, and collects each index.
        while (dml__f_next_ind(top, 0, &cnum, nullptr, &f_ind))
            live.push_back(f_ind);
        EXPECT_EQ(live, c.live);
    }
}

// The temporary library is a job marked temporary, is reported by dml__data_get_libid, and holds
// children named matrix, standard and attr. A second request fails with DML_DATA_STATUS_EXISTS and
// writes NULL_DID over the 5 in again. The job is deleted without a record at the end, so later
// tests start with no library.
TEST_F(DmlSvc, a_temporary_library_job)
{
    int libid = NULL_DID;
    ASSERT_EQ(dml__data_lib_create_temp(&libid), E_OK);
    ASSERT_TRUE(IS_JOB(libid));
    EXPECT_EQ(dml_table[libid].temporary, 1);
    int got = NULL_DID;
    ASSERT_EQ(dml__data_get_libid(&got), E_OK);
    EXPECT_EQ(got, libid);
    std::vector<std::string> kids;
    for (int k : dml_test_kids(libid))
        kids.push_back(dml_table[k].name);
    for (const char *name : {"matrix", "standard", "attr"})
        EXPECT_NE(std::find(kids.begin(), kids.end(), name), kids.end()) << name;
    int again = 5;
    EXPECT_EQ(dml__data_lib_create_temp(&again), DML_DATA_STATUS_EXISTS);
    EXPECT_EQ(again, NULL_DID);
    EXPECT_EQ(dml__data_delete_no_record(libid), E_OK);
}

TEST_F(DmlSvc, a_layer_of_a_step_by_name)
{
    int rows = 0, cols = 0, rows_after = 0;
    ASSERT_EQ(dml__lst_size(lst, &rows, &cols), E_OK);
    int exists = -1, lyrid = NULL_DID;
    // Asking for an existing layer name gives back its id with exists set to 1, and the matrix
    // keeps its row count.
    ASSERT_EQ(dml__data_lyr_add(pcb, "top", nullptr, 0, &exists, &lyrid), E_OK);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(lyrid, top);
    ASSERT_EQ(dml__lst_size(lst, &rows_after, &cols), E_OK);
    EXPECT_EQ(rows_after, rows);

    ASSERT_EQ(dml__data_lyr_add(pcb, "new_lyr", nullptr, 0, &exists, &lyrid), E_OK);
    EXPECT_EQ(exists, 0);
    ASSERT_TRUE(IS_LYR(lyrid));
    dml_lst_elem e;
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lst, "new_lyr", &e, &found), E_OK);
    EXPECT_TRUE(found);

    /* a template row at the end, and a temporary layer without a row */
    dml_lst_elem tmpl = e;
    // A template with row -1 puts the new row at the end, and the new layer takes the template's
    // type. Passing 1 as the temporary flag, as for tmp_lyr, makes a layer with no matrix row. A
    // job as parent is refused with ARG.
    tmpl.row = -1;
    tmpl.u.lyr.context = e.u.lyr.context;
    ASSERT_EQ(dml__data_lyr_add(pcb, "tmpl_lyr", &tmpl, 0, &exists, &lyrid), E_OK);
    ASSERT_EQ(dml__lst_find_lyr(lst, "tmpl_lyr", &e, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(e.u.lyr.type, tmpl.u.lyr.type);
    ASSERT_EQ(dml__data_lyr_add(pcb, "tmp_lyr", nullptr, 1, &exists, &lyrid), E_OK);
    ASSERT_EQ(dml__lst_find_lyr(lst, "tmp_lyr", &e, &found), E_OK);
    EXPECT_FALSE(found);
    EXPECT_EQ(dml__data_lyr_add(job, "x", nullptr, 0, &exists, &lyrid), DML_DATA_STATUS_ARG);
}

TEST_F(DmlSvc, an_empty_layer_for_the_full_range)
{
    int lyrid = NULL_DID, exists = 0;
    ASSERT_EQ(dml__data_lyr_add(pcb, "empty", nullptr, 1, &exists, &lyrid), E_OK);
    // On an empty layer, the limits become plus and minus DML_MAX_COORD, and ff_limits are at
    // least that wide. Once the layer holds a feature, even one near the far corner, the same call
    // is refused with ARG.
    ASSERT_EQ(dml__data_lyr_full_limits(lyrid), E_OK);
    EXPECT_EQ(lyr(lyrid)->limits.x_min, -DML_MAX_COORD);
    EXPECT_EQ(lyr(lyrid)->limits.y_max, DML_MAX_COORD);
    EXPECT_LE(lyr(lyrid)->ff_limits.x_min, -DML_MAX_COORD);
    /* a feature at the far corner is accepted */
    add(lyrid, dml_test_pad(DML_MAX_COORD - 10000, DML_MAX_COORD - 10000, 2540));
    EXPECT_EQ(dml__data_lyr_full_limits(lyrid), DML_DATA_STATUS_ARG);
}

TEST_F(DmlSvc, the_layer_comment)
{
    // Defines a layer text attribute ".comment". dml__etr_complete_job must run before the
    // attribute can be set on top.
    int n = add_txt(".comment", "", 0, 100, 1u << DML_ENT_TYPE_LYR);
    ASSERT_EQ(dml__etr_complete_job(job), E_OK);
    char out[80] = "untouched";
    // While the config level is off, and again while no comment is set, out is left as it was. A
    // 70-character comment comes back cut to 65 characters. A length of 66 is refused with ARG.
    ASSERT_EQ(dml__data_lyr_comment(top, out, 65), E_OK);
    EXPECT_STREQ(out, "untouched");
    gen__cfg_set_level("edt_display_lyr_comment_attr", "yes", 8);
    ASSERT_EQ(dml__data_lyr_comment(top, out, 65), E_OK);
    EXPECT_STREQ(out, "untouched"); /* no comment yet */
    std::string seventy(70, 'c');
    ASSERT_EQ(dml__etr_set_str(top, n, seventy.c_str()), E_OK);
    ASSERT_EQ(dml__data_lyr_comment(top, out, 65), E_OK);
    EXPECT_EQ(std::string(out), std::string(65, 'c'));
    ASSERT_EQ(dml__etr_set_str(top, n, "outer copper"), E_OK);
    ASSERT_EQ(dml__data_lyr_comment(top, out, 65), E_OK);
    EXPECT_STREQ(out, "outer copper");
    EXPECT_EQ(dml__data_lyr_comment(top, out, 66), DML_DATA_STATUS_ARG);
}

TEST_F(DmlSvc, the_step_scan)
{
    int sr_angle = -1, flip = -1, l1024 = -1, pad7 = -1, txt7 = -1, spc = -1, any = -1;
    // The scan takes the step, an optional layer name and one output pointer per answer. A pad
    // with orientation 7 and angle 30 sets pad7 and any, while txt7 and sr_angle stay 0.
    dml_stp_scan_struc scan = {pcb, nullptr, &sr_angle, &flip, &l1024, &pad7, &txt7, &spc, &any};
    ASSERT_EQ(dml__data_stp_scan(&scan), E_OK);
    EXPECT_EQ(any, 0);
    EXPECT_EQ(pad7, 0);
    dml_f_struc p = dml_test_pad(0, 0, 2540);
    F_SET_ORIENT(&p, 7);
    p.angle = 30;
    add(top, p);
    ASSERT_EQ(dml__data_stp_scan(&scan), E_OK);
    EXPECT_EQ(pad7, 1);
    EXPECT_EQ(txt7, 0);
    EXPECT_EQ(sr_angle, 0);
    EXPECT_EQ(any, 1);
    /* absent answers are not needed */
    dml_stp_scan_struc quiet = {pcb, "top", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &any};
    ASSERT_EQ(dml__data_stp_scan(&quiet), E_OK);
    EXPECT_EQ(any, 1);
}

TEST_F(DmlSvc, size_predicates)
{
    // Each flag starts at 9, so a pass shows the call wrote it. The fixture job starts as one
    // step, few signal layers and small. Adding 301 pads to top makes it no longer small, and a
    // second step ends one-step. A layer id is refused with ARG.
    uint8_t one = 9, few = 9, small = 9;
    ASSERT_EQ(dml__data_job_one_step(job, &one), E_OK);
    EXPECT_EQ(one, 1);
    ASSERT_EQ(dml__data_job_few_signal_lyrs(job, &few), E_OK);
    EXPECT_EQ(few, 1);
    ASSERT_EQ(dml__data_job_small(job, &small), E_OK);
    EXPECT_EQ(small, 1);
    for (int i = 0; i < 301; i++)
        add(top, dml_test_pad(i * 3000, 0, 2540));
    ASSERT_EQ(dml__data_job_small(job, &small), E_OK);
    EXPECT_EQ(small, 0);
    add_stp("second", 2);
    ASSERT_EQ(dml__data_job_one_step(job, &one), E_OK);
    EXPECT_EQ(one, 0);
    EXPECT_EQ(dml__data_job_one_step(top, &one), DML_DATA_STATUS_ARG);
}

} // namespace
