/* Copying entities between jobs: a layer onto its namesake, a step whose
 * contents cannot be copied, a derived symbol, and a component layer that
 * the library job refuses. */
#include "dml_f_fixture.h"
#include "dml_fixture.h"

// A second job, job2, with one step named pcb, is the copy target. top is marked read so its
// contents can be copied.
class DmlCopy : public DmlF
{
protected:
    int job2 = NULL_DID, pcb2 = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        ASSERT_EQ(dml__data_job_create("job2", &job2), E_OK);
        ASSERT_EQ(dml__lst_add_stp(dml_table[job2].ptr.job->lstid, "pcb"), E_OK);
        pcb2 = dml_test_find(DML_ENT_TYPE_STP, "pcb", job2);
        ASSERT_TRUE(IS_STP(pcb2));
        dml_table[top].is_read = 1;
    }

    void TearDown() override
    {
        // is_lib is cleared before job2 is deleted, because ComponentLayerRefusedByTheLibraryJob
        // sets it.
        dml_data_arg a = DML_ARG("is_lib", 0);
        dml__data_set(job2, &a, 1);
        EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
        DmlF::TearDown();
    }

    int add(int id, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }

    void set_tools(int id, int num, int size)
    {
        dml_drl_tool tool = {};
        tool.num = num;
        tool.finish_size = size;
        dml_drl_tools tools = {};
        tools.tools = &tool;
        tools.num_tools = 1;
        ASSERT_EQ(dml__drl_set_tools(id, &tools), E_OK);
    }

    // Returns the finish size of the first tool, or -1 when the layer has none. The fetched list
    // is freed either way.
    int first_tool_size(int id)
    {
        dml_drl_tools tools = {};
        EXPECT_EQ(dml__drl_get_tools(id, 0, &tools), E_OK);
        int size = tools.num_tools > 0 ? tools.tools[0].finish_size : -1;
        dml__drl_tools_free(&tools);
        return size;
    }

    // Returns the first child of the given type, or NULL_DID when there is none.
    int kid_of_type(int id, int type)
    {
        for (int i = 0; i < dml_table[id].children->num_ids; i++) {
            int k = dml_table[id].children->ids[i];
            if (VALID_ID(k) && ENT_TYPE(k) == type)
                return k;
        }
        return NULL_DID;
    }
};

TEST_F(DmlCopy, LayerOntoItsNamesakeReplacesFeaturesToolsAndNotes)
{
    add(top, dml_test_pad(0, 0, 20000));
    add(top, dml_test_pad(100000, 0, 20000));
    set_tools(top, 1, 20000);
    int notes = kid_of_type(top, DML_ENT_TYPE_NOT);
    ASSERT_TRUE(VALID_ID(notes));
    // The target layer has the same name but different contents: three lines and a tool of 99000,
    // against two pads and 20000 on the source.
    int d_top = dml_test_create(DML_ENT_TYPE_LYR, "top", pcb2);
    dml_table[d_top].is_read = 1;
    for (int i = 0; i < 3; i++)
        add(d_top, dml_test_line(0, i * 1000, 5000, i * 1000, 5000));
    set_tools(d_top, 7, 99000);
    int old_notes = kid_of_type(d_top, DML_ENT_TYPE_NOT);

    int copy = NULL_DID;
    ASSERT_EQ(dml__data_copy(top, pcb2, "top", &copy), E_OK);
    // A copy onto an existing name returns the existing layer's id rather than a new one.
    EXPECT_EQ(copy, d_top);
    int live = 0, cnum = 0;
    dml_f_struc f;
    while (dml__f_next(d_top, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_PAD);
        dml__f_arr_free(&f, 1);
        live++;
    }
    // Only the two source pads remain, so the three lines were replaced.
    EXPECT_EQ(live, 2);
    EXPECT_EQ(first_tool_size(d_top), first_tool_size(top));
    EXPECT_NE(first_tool_size(d_top), 99000);
    (void)old_notes;
    int num_notes = 0;
    for (int k : dml_test_kids(d_top))
        num_notes += ENT_TYPE(k) == DML_ENT_TYPE_NOT ? 1 : 0;
    EXPECT_EQ(num_notes, 1) << "the old notes replaced by the copy";
    int new_notes = kid_of_type(d_top, DML_ENT_TYPE_NOT);
    EXPECT_TRUE(VALID_ID(new_notes));
    // Exactly one notes child remains, and it is a new entity, not the source's own notes.
    EXPECT_NE(new_notes, notes);
}

/* The source step's layer is not in memory and cannot be read: the copy
 * fails and leaves neither the new step nor its matrix column. */
TEST_F(DmlCopy, StepWhoseContentsFailLeavesNoColumnOrStep)
{
    // The layer under this step was created but never read. The copy fails and leaves copy at its
    // 12345 sentinel.
    int stp = add_stp("broken", 2);
    dml_test_create(DML_ENT_TYPE_LYR, "unread", stp);
    int copy = 12345;
    testing::internal::CaptureStderr();
    EXPECT_NE(dml__data_copy(stp, job2, "broken", &copy), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(copy, 12345);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_STP, "broken", job2), NULL_DID);
    bool found = true;
    ASSERT_EQ(dml__lst_find_stp(dml_table[job2].ptr.job->lstid, "broken", nullptr, &found), E_OK);
    EXPECT_FALSE(found);

    /* a step that copies gets its column */
    ASSERT_EQ(dml__data_copy(pcb, job2, "pcb_copy", &copy), E_OK);
    EXPECT_EQ(copy, dml_test_find(DML_ENT_TYPE_STP, "pcb_copy", job2));
    ASSERT_EQ(dml__lst_find_stp(dml_table[job2].ptr.job->lstid, "pcb_copy", nullptr, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_TRUE(IS_LYR(dml_test_find(DML_ENT_TYPE_LYR, "top", copy)));
}

TEST_F(DmlCopy, DerivedSymbolDependsOnTheTargetJobsSymbol)
{
    dml_table[sym_lyr].is_read = 1;
    int sym2 = dml_test_create(DML_ENT_TYPE_SYM, "sym2", job);
    int sym2_lyr = dml_test_create(DML_ENT_TYPE_LYR, "sym2", sym2);
    dml_table[sym2_lyr].is_read = 1;
    // sym2 is made dependent on sym_lyr with the DML_F_SYM_SPECIAL type and offset 254 before it
    // is copied.
    ASSERT_EQ(dml__data_dependent_set_orig(sym2, sym_lyr, DML_F_SYM_SPECIAL), E_OK);
    ASSERT_EQ(dml__data_dependent_set_offset(sym2, 254), E_OK);
    // job2 gets its own sym1, with a read layer, for the copied dependency to point at.
    int t_sym1 = dml_test_create(DML_ENT_TYPE_SYM, "sym1", job2);
    int t_sym1_lyr = dml_test_create(DML_ENT_TYPE_LYR, "sym1", t_sym1);
    dml_table[t_sym1_lyr].is_read = 1;
    dml_table[t_sym1].is_read = 1;

    int copy = NULL_DID;
    ASSERT_EQ(dml__data_copy(sym2, job2, "sym2", &copy), E_OK);
    ASSERT_TRUE(IS_SYM(copy));
    EXPECT_TRUE(IS_LYR(dml_test_find(DML_ENT_TYPE_LYR, "sym2", copy)));
    int is_dep = 0, orig = NULL_DID, type = -1, offset = 0;
    double rot = 0;
    ASSERT_EQ(dml__data_dependent_get(copy, &is_dep, &orig, &type, &offset, &rot), E_OK);
    EXPECT_EQ(is_dep, 1);
    // The copy depends on job2's sym1 or its layer, not on the source job's, and it keeps the
    // offset of 254.
    EXPECT_TRUE(orig == t_sym1 || orig == t_sym1_lyr) << orig;
    EXPECT_EQ(offset, 254);
    ASSERT_EQ(dml__data_dependent_clear(sym2, 0), E_OK);
}

TEST_F(DmlCopy, ComponentLayerRefusedByTheLibraryJob)
{
    dml_data_arg a = DML_ARG("is_lib", 1);
    ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
    // A component layer copied into a library job returns E_OK but yields NULL_DID and creates no
    // layer. lyr_comp is reset afterwards.
    dml_table[top].ptr.lyr->lyr_comp = 1;
    int copy = 12345;
    EXPECT_EQ(dml__data_copy(top, pcb2, "top", &copy), E_OK);
    EXPECT_EQ(copy, NULL_DID);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_LYR, "top", pcb2), NULL_DID);
    dml_table[top].ptr.lyr->lyr_comp = 0;
}
