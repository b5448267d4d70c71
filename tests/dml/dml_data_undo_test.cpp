/* Undo stacks: numbering of steps, the step limit, saving and restoring
 * steps, layers, jobs and wheels, and moving an entity to another stack. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include "../gen/gen_report_capture.h"

#include <cstdlib>
#include <string>
#include <vector>

class DmlUndo : public DmlF
{
protected:
    void TearDown() override
    {
        gen__cfg_set_level("edt_max_undo", nullptr, 8);
        for (int s = 0; s < 4; s++)
            EXPECT_EQ(dml__data_undo_close(s), E_OK);
        DmlF::TearDown();
    }

    // Returns the number the next step on the stack would get. Opening alone does not use it up:
    // two opens on an empty stack both give 0, and only a save under that number moves the next
    // open on.
    int open(int stack)
    {
        int id = -1;
        EXPECT_EQ(dml__data_undo_open(stack, &id), E_OK);
        return id;
    }

    // Reads through undo_stack with no check, so call it only for an entity that has already had
    // something saved.
    int entries(int id) { return dml_table[id].undo_stack->num_entries; }

    /* Undoes one step of stack 0 that holds the one entity id: it is named
     * alone, its data is marked changed and its entries are gone. */
    void undo_one(int id)
    {
        // The change flags are cleared first, so the DML_CHANGE_DATA check below shows that the
        // undo itself set the mark.
        dml_table[id].change->flags = 0;
        dml_id_list_struc ids;
        int done = 0;
        // A step of -1 undoes the newest step. A step that is not the newest undoes nothing and
        // still returns E_OK, as the datum test shows.
        ASSERT_EQ(dml__data_undo(0, -1, &ids, &done), E_OK);
        EXPECT_EQ(done, 1);
        ASSERT_EQ(ids.num_ids, 1);
        EXPECT_EQ(ids.ids[0], id);
        // The id list is allocated by the undo and is the caller's to free.
        GEN_FREE(ids.ids);
        EXPECT_TRUE(dml_table[id].change->flags & DML_CHANGE_DATA);
        EXPECT_EQ(entries(id), 0);
    }
};

TEST_F(DmlUndo, steps_are_numbered_from_zero_per_stack)
{
    // After the first save under step 0, the next open gives 1. Stack 1, with nothing saved, still
    // starts at 0.
    EXPECT_EQ(open(0), 0);
    EXPECT_EQ(open(0), 0) << "a step without entries leaves the stack empty";
    ASSERT_EQ(dml__data_undo_save(pcb, 0, 0, 1, nullptr), E_OK);
    EXPECT_EQ(open(0), 1);
    EXPECT_EQ(open(1), 0) << "another stack has its own numbering";
}

// All three settings behave like a limit of 10. Saving steps 0 to 9 drops step 0 on the tenth
// save, so the stack keeps steps 1 to 9, one fewer than the limit. The next number is 10 all the
// same.
TEST_F(DmlUndo, a_full_stack_drops_its_oldest_step)
{
    struct {
        const char *id, *value;
    } cases[] = {{"limit 10", "10"}, {"not a number", "ten"}, {"unset", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen__cfg_set_level("edt_max_undo", c.value, 8);
        for (int i = 0; i < 10; i++)
            ASSERT_EQ(dml__data_undo_save(pcb, 0, i, 1, nullptr), E_OK);
        EXPECT_EQ(open(0), 10);
        int oldest = 0, newest = 0;
        ASSERT_EQ(dml__data_undo_range(0, &oldest, &newest), E_OK);
        EXPECT_EQ(oldest, 1);
        EXPECT_EQ(newest, 9);
        // The stack is closed between cases, so each case starts empty and numbers again from 0.
        ASSERT_EQ(dml__data_undo_close(0), E_OK);
    }
    gen__cfg_set_level("edt_max_undo", "3", 8);
    for (int i = 0; i < 2; i++)
        ASSERT_EQ(dml__data_undo_save(pcb, 0, i, 1, nullptr), E_OK);
    EXPECT_EQ(open(0), 2) << "two steps are below a limit of 3";
}

TEST_F(DmlUndo, undo_restores_the_datum_marks_and_lists_the_step)
{
    dml_stp_struc *stp = dml_table[pcb].ptr.stp;
    stp->x_datum = 100;
    int id = open(0);
    ASSERT_EQ(dml__data_undo_save(pcb, 0, id, 1, nullptr), E_OK);
    stp->x_datum = 500;
    // The flags are cleared after the save and the edit, so only the undo can set DML_CHANGE_DATA.
    dml_table[pcb].change->flags = 0;

    int done = -1;
    dml_id_list_struc ids;
    // id + 1 names a step that is not the newest: done stays 0, the datum keeps 500, and the
    // status is still E_OK.
    EXPECT_EQ(dml__data_undo(0, id + 1, &ids, &done), E_OK);
    EXPECT_EQ(done, 0) << "only the newest step can be undone";
    EXPECT_EQ(stp->x_datum, 500);

    ASSERT_EQ(dml__data_undo(0, -1, &ids, &done), E_OK);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(stp->x_datum, 100);
    EXPECT_TRUE(dml_table[pcb].change->flags & DML_CHANGE_DATA);
    // The list may name more than pcb, but the undone step itself comes first.
    ASSERT_GE(ids.num_ids, 1);
    EXPECT_EQ(ids.ids[0], pcb);
    GEN_FREE(ids.ids);
    // Once the undo has removed the only step, numbering starts over at 0.
    EXPECT_EQ(open(0), 0) << "an emptied stack starts again at 0";
}

TEST_F(DmlUndo, a_step_with_profile_saves_three_entries)
{
    // Pointing the step's profile at the layer top makes a save of pcb save top as well. pcb then
    // holds 1 entry and top holds 2, while dml__data_undo_count reports 2 for step 0.
    dml_table[pcb].ptr.stp->profile = top;
    ASSERT_EQ(dml__data_undo_save(pcb, 0, 0, 1, nullptr), E_OK);
    // The link is undone at once after the save; the counts below are read with it gone.
    dml_table[pcb].ptr.stp->profile = NULL_DID;
    EXPECT_EQ(entries(pcb), 1);
    EXPECT_EQ(entries(top), 2);
    int count = 0;
    ASSERT_EQ(dml__data_undo_count(0, 0, &count), E_OK);
    EXPECT_EQ(count, 2);
}

TEST_F(DmlUndo, saving_under_another_stack_drops_the_old_entries)
{
    // pcb is saved under stack 1 as steps 0 and 1, then under stack 2. The stack-2 save throws
    // away both stack-1 entries, leaving one entry on stack 2 and stack 1 empty.
    ASSERT_EQ(dml__data_undo_save(pcb, 1, 0, 1, nullptr), E_OK);
    ASSERT_EQ(dml__data_undo_save(pcb, 1, 1, 1, nullptr), E_OK);
    ASSERT_EQ(dml__data_undo_save(pcb, 2, 0, 1, nullptr), E_OK);
    EXPECT_EQ(entries(pcb), 1);
    EXPECT_EQ(dml_table[pcb].undo_stack->undo_num, 2);
    EXPECT_EQ(open(1), 0) << "stack 1 is empty now";
}

TEST_F(DmlUndo, a_layer_gets_its_features_back)
{
    dml_f_struc pad = dml_test_pad(1000, 2000, 50);
    int ind = -1;
    ASSERT_EQ(dml__f_add(top, &pad, &ind, nullptr), E_OK);
    // The save is taken while the layer holds only the pad. The later delete and the added line
    // are both undone.
    ASSERT_EQ(dml__data_undo_save(top, 0, 0, 1, nullptr), E_OK);
    ASSERT_EQ(dml__f_delete_one(top, ind, 1, nullptr), E_OK);
    dml_f_struc line = dml_test_line(0, 0, 10, 10, 5);
    ASSERT_EQ(dml__f_add(top, &line, &ind, nullptr), E_OK);

    int done = 0;
    ASSERT_EQ(dml__data_undo(0, -1, nullptr, &done), E_OK);
    EXPECT_EQ(done, 1);
    int cnum = 0, n = 0;
    dml_f_struc f;
    // dml__f_next walks the layer's live features from cnum. Each feature it returns owns memory
    // that dml__f_arr_free releases.
    while (dml__f_next(top, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_PAD);
        EXPECT_EQ(f.f.pad.x, 1000);
        dml__f_arr_free(&f, 1);
        n++;
    }
    EXPECT_EQ(n, 1) << "the line added after the save is gone";
}

TEST_F(DmlUndo, a_job_keeps_its_whole_directory_path)
{
    // The path is 306 characters ("/jobs/" plus 300 x's), and the undo must bring back every one
    // of them.
    std::string path = "/jobs/" + std::string(300, 'x');
    std::strcpy(dml_table[job].ptr.job->dir_path, path.c_str());
    ASSERT_EQ(dml__data_undo_save(job, 0, 0, 1, nullptr), E_OK);
    std::strcpy(dml_table[job].ptr.job->dir_path, "/elsewhere");
    ASSERT_EQ(dml__data_undo(0, -1, nullptr, nullptr), E_OK);
    EXPECT_EQ(std::string(dml_table[job].ptr.job->dir_path), path);
}

TEST_F(DmlUndo, free_tree_releases_a_subtree)
{
    ASSERT_EQ(dml__data_undo_save(pcb, 0, 0, 1, nullptr), E_OK);
    ASSERT_EQ(dml__data_undo_save(top, 0, 0, 1, nullptr), E_OK);
    // Freeing from the job releases the entries of everything beneath it, pcb and top alike, and
    // leaves stack 0 empty.
    ASSERT_EQ(dml__data_undo_free_tree(job), E_OK);
    EXPECT_EQ(entries(pcb), 0);
    EXPECT_EQ(entries(top), 0);
    EXPECT_EQ(open(0), 0);
}

// Adds nothing of its own; add_int comes from its base. It does not derive from DmlUndo, so the
// test closes its stack itself.
class DmlUndoAttr : public DmlAtrDefs<DmlF>
{
};

TEST_F(DmlUndoAttr, a_layer_gets_its_attribute_values_back)
{
    int a_count = add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
    // The job's feature-attribute table is refreshed after the new definition and before any
    // feature is given a value for it.
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    dml_f_struc pad = dml_test_pad(0, 0, 50);
    int ind = -1;
    ASSERT_EQ(dml__f_add(top, &pad, &ind, nullptr), E_OK);
    dml_fatr_struc set;
    // A set with one value: count is 7 when saved and 9 after the edit, and the undo must bring
    // back 7.
    set.num_val = 1;
    set.val[0].atr_num = a_count;
    set.val[0].u.i = 7;
    ASSERT_EQ(dml__fatr_set_f(top, &set, ind, 1, nullptr), E_OK);
    ASSERT_EQ(dml__data_undo_save(top, 0, 0, 1, nullptr), E_OK);
    set.val[0].u.i = 9;
    ASSERT_EQ(dml__fatr_set_f(top, &set, ind, 1, nullptr), E_OK);

    ASSERT_EQ(dml__data_undo(0, -1, nullptr, nullptr), E_OK);
    int cnum = 0, f_ind = -1;
    ASSERT_TRUE(dml__f_next_ind(top, 0, &cnum, nullptr, &f_ind));
    dml_fatr_struc got;
    got.num_val = 0;
    ASSERT_EQ(dml__fatr_get_f(top, a_count, f_ind, &got), E_OK);
    ASSERT_EQ(got.num_val, 1);
    EXPECT_EQ(got.val[0].u.i, 7);
    // This fixture's TearDown closes no stacks, so stack 0 is closed here.
    EXPECT_EQ(dml__data_undo_close(0), E_OK);
}

TEST_F(DmlUndo, a_component_layer_keeps_its_limits)
{
    // Marking top as a component layer is what brings its limits into the saved data. The mark is
    // taken off again at the end.
    lyr(top)->lyr_comp = LYR_COMP_TOP;
    lyr(top)->limits = {0, 0, 100, 100};
    ASSERT_EQ(dml__data_undo_save(top, 0, 0, 1, nullptr), E_OK);
    lyr(top)->limits = {5, 5, 50, 50};
    int done = 0;
    ASSERT_EQ(dml__data_undo(0, -1, nullptr, &done), E_OK);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(lyr(top)->limits.x_max, 100);
    EXPECT_EQ(lyr(top)->limits.x_min, 0);
    lyr(top)->lyr_comp = LYR_COMP_NONE;
}

TEST_F(DmlUndo, netlists_boms_and_relations_are_saved_and_restored)
{
    // The job and each created entity are marked read, as for data loaded from a job.
    dml_table[job].is_read = 1;
    struct {
        const char *id;
        int type, parent;
    } cases[] = {{"netlist", DML_ENT_TYPE_NET, pcb}, {"bom", DML_ENT_TYPE_BOM, pcb}, {"relation", DML_ENT_TYPE_REL, top}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int id = NULL_DID;
        ASSERT_EQ(dml__data_create(c.type, c.id, c.parent, 0, &id), E_OK);
        dml_table[id].is_read = 1;
        ASSERT_EQ(dml__data_undo_save(id, 0, 0, 1, nullptr), E_OK);
        // A push for the same step follows the save: a netlist or bom then holds two entries, a
        // relation still one.
        ASSERT_EQ(dml__data_undo_push(id, 0, 0, 0, nullptr), E_OK);
        EXPECT_EQ(entries(id), c.type == DML_ENT_TYPE_REL ? 1 : 2) << "a relation is kept once a step";
        ASSERT_NO_FATAL_FAILURE(undo_one(id));
        // Deleting the entity ends the case, so the next type starts from a clean tree.
        ASSERT_EQ(dml__data_delete_no_record(id), E_OK);
    }
}

namespace {

/* A heap that fails every request while failing is set. */
bool undo_heap_failing = false;
void *undo_heap_alloc(std::size_t n) { return undo_heap_failing ? nullptr : std::malloc(n); }
void *undo_heap_resize(void *p, std::size_t n) { return undo_heap_failing ? nullptr : std::realloc(p, n); }
// Only allocation and resizing fail. Freeing stays real, so memory taken before the failure can
// still be released.
const gen_mem_heap_struc undo_failing_heap = {undo_heap_alloc, undo_heap_resize, std::free};

// Counts the allocations the gen memory layer holds. The wheel tests compare it before and after
// to show that saved copies are released.
int alloc_num()
{
    gen_mem_info_struc info;
    EXPECT_EQ(gen__mem_get_info(&info), E_OK);
    return info.alloc_num;
}

} // namespace

// Gives each test a wheel "w1" under the job, marked read as a loaded wheel would be.
class DmlUndoWheel : public DmlUndo
{
protected:
    int whl = NULL_DID;

    void SetUp() override
    {
        DmlUndo::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_WHL, "w1", job, 0, &whl), E_OK);
        /* a wheel in memory, as one read from a job is */
        dml_table[job].is_read = 1;
        dml_table[whl].is_read = 1;
    }
    void TearDown() override
    {
        // Stack 0 is closed before the wheel is deleted, so the entries saved for the wheel are
        // released while it still exists.
        EXPECT_EQ(dml__data_undo_close(0), E_OK);
        EXPECT_EQ(dml__data_delete_no_record(whl), E_OK);
        DmlUndo::TearDown();
    }

    void add(const std::vector<dml_whl_dcode_struc> &dcodes)
    {
        for (const dml_whl_dcode_struc &d : dcodes)
            ASSERT_EQ(dml__whl_add_dcode(whl, d.dcode, d.sym_type, d.sym, 0, 0), E_OK);
    }

    /* The wheel's D-codes as the store keeps them. */
    std::vector<dml_whl_dcode_struc> dcodes()
    {
        // d points into the store's own array, so it is copied into a vector. A count of 0 gives
        // an empty vector without touching d.
        const dml_whl_dcode_struc *d = nullptr;
        int num = -1;
        EXPECT_EQ(dml__whl_dcodes(whl, &d, &num), E_OK);
        return num > 0 ? std::vector<dml_whl_dcode_struc>(d, d + num) : std::vector<dml_whl_dcode_struc>();
    }
};

// Compares only dcode, sym_type and sym, which is all the vector comparisons below need.
bool operator==(const dml_whl_dcode_struc &a, const dml_whl_dcode_struc &b)
{
    return a.dcode == b.dcode && a.sym_type == b.sym_type && a.sym == b.sym;
}

TEST_F(DmlUndoWheel, undo_gives_a_wheel_its_dcodes_back_and_releases_the_copy)
{
    const std::vector<dml_whl_dcode_struc> two = {{10, 1, 55}, {11, 2, 77}};
    struct {
        const char *id;
        std::vector<dml_whl_dcode_struc> saved;
    } cases[] = {{"two d-codes", two}, {"no d-code", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts from an empty wheel.
        ASSERT_EQ(dml__whl_put_dcodes(whl, nullptr, 0), E_OK);
        add(c.saved);
        // Taken before the open and save, so the saved copy counts as new memory.
        const int before = alloc_num();
        const int id = open(0);
        ASSERT_EQ(dml__data_undo_save(whl, 0, id, 1, nullptr), E_OK);
        EXPECT_EQ(entries(whl), 1);
        /* the edit: the first d-code draws another symbol, one more is added */
        if (!c.saved.empty()) {
            // The array comes from GEN_MALLOC and is not freed here; dml__whl_put_dcodes takes it
            // over, or the count would not return to before.
            dml_whl_dcode_struc *changed = (dml_whl_dcode_struc *)GEN_MALLOC(sizeof(dml_whl_dcode_struc));
            ASSERT_NE(changed, nullptr);
            *changed = {10, 1, 99};
            ASSERT_EQ(dml__whl_put_dcodes(whl, changed, 1), E_OK);
        }
        // D-codes 12 and 13 are added in both cases, so even the empty case differs from what was
        // saved.
        add({{12, 3, 5}, {13, 3, 6}});
        ASSERT_NE(dcodes(), c.saved);

        ASSERT_NO_FATAL_FAILURE(undo_one(whl));
        EXPECT_EQ(dcodes(), c.saved);
        int num = -1;
        ASSERT_EQ(dml__whl_num_dcodes(whl, &num), E_OK);
        EXPECT_EQ(num, (int)c.saved.size());
        /* the emptied entry array stays with the wheel until released */
        ASSERT_EQ(dml__data_undo_free(whl), E_OK);
        EXPECT_EQ(alloc_num(), before) << "the undone entry left nothing behind";

        /* a step that is dropped, not undone, releases its copy as well */
        ASSERT_EQ(dml__data_undo_save(whl, 0, open(0), 1, nullptr), E_OK);
        EXPECT_GT(alloc_num(), before);
        // Closing the stack drops the step, releases its copy and does not restore the wheel, so
        // the D-codes stay as they are.
        ASSERT_EQ(dml__data_undo_close(0), E_OK);
        EXPECT_EQ(alloc_num(), before);
        EXPECT_EQ(dcodes(), c.saved);
    }
}

TEST_F(DmlUndoWheel, a_restore_without_memory_keeps_the_step_for_a_later_undo)
{
    const std::vector<dml_whl_dcode_struc> saved = {{20, 1, 5}, {21, 1, 6}, {22, 2, 7}};
    add(saved);
    ASSERT_EQ(dml__data_undo_save(whl, 0, open(0), 1, nullptr), E_OK);
    add({{23, 2, 8}});
    const std::vector<dml_whl_dcode_struc> edited = dcodes();
    int done = 0, status = E_OK;
    {
        report_capture cap;
        // The flag is set before the failing heap goes in and cleared only after the default heap
        // is back, so no allocation outside the undo fails.
        undo_heap_failing = true;
        gen__mem_set_heap(&undo_failing_heap);
        status = dml__data_undo(0, -1, nullptr, &done);
        gen__mem_set_heap(nullptr);
        undo_heap_failing = false;
        EXPECT_TRUE(cap.has("(dcodes != NULL)")) << cap.all();
    }
    // Every allocation has failed, so the undo returns DML_DATA_STATUS_ARG. The edited wheel and
    // the saved entry are both untouched, and a second undo with normal memory restores the three
    // saved D-codes.
    EXPECT_EQ(status, DML_DATA_STATUS_ARG);
    EXPECT_EQ(dcodes(), edited) << "the wheel is left as it was";
    EXPECT_EQ(entries(whl), 1) << "the step stays on the stack";
    ASSERT_EQ(dml__data_undo(0, -1, nullptr, &done), E_OK);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(dcodes(), saved);
    EXPECT_EQ(entries(whl), 0);
}
