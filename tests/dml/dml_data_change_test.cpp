/* Change tracking: marks, the update pass, resets and the listeners. */
#include "dml_fixture.h"

// Every entity is read and then the changes are reset, so each test starts with no marks. Marks on
// unread entities are ignored, as unread_entity_is_not_marked shows.
class DmlChange : public DmlJob
{
protected:
    void SetUp() override
    {
        DmlJob::SetUp();
        read_all(job);
        dml__data_change_reset(job, 1);
    }

    uint8_t changed(int id)
    {
        // Starts at 9, so a call that never writes the output shows up in the comparison.
        uint8_t c = 9;
        EXPECT_EQ(dml__data_is_changed(id, &c), E_OK);
        return c;
    }
};

// With tracking off, the data and tree marks leave the flags at 0, but the attribute mark still
// sets DML_CHANGE_ATTR. With tracking on, each mark sets its own flag, and "changed" follows
// whether any flag is set.
TEST_F(DmlChange, tracking_switch)
{
    struct {
        const char *id;
        int track;
        int (*mark)(int);
        int flags;
    } cases[] = {
        {"data, off", 0, dml__data_mark_changed, 0},
        {"tree, off", 0, dml__data_mark_changed_tree, 0},
        {"attributes, off", 0, dml__data_mark_changed_attr, DML_CHANGE_ATTR},
        {"data, on", 1, dml__data_mark_changed, DML_CHANGE_DATA},
        {"tree, on", 1, dml__data_mark_changed_tree, DML_CHANGE_TREE},
        {"attributes, on", 1, dml__data_mark_changed_attr, DML_CHANGE_ATTR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Resetting before each row keeps the previous row's flag from carrying over.
        dml__data_change_reset(job, 1);
        dml__data_set_track(c.track);
        ASSERT_EQ(c.mark(pcb_lyrs[0]), E_OK);
        EXPECT_EQ(dml_table[pcb_lyrs[0]].change->flags, c.flags);
        EXPECT_EQ(dml_table[pcb_lyrs[0]].change->changed, c.flags != 0);
    }
    // Tracking is turned back on because the tracking setting outlasts this test.
    dml__data_set_track(1);
}

TEST_F(DmlChange, unread_entity_is_not_marked)
{
    // Once is_read is cleared, both marks are ignored. The layer keeps flag 0 and the job does not
    // become changed.
    dml_table[pcb_lyrs[1]].is_read = 0;
    ASSERT_EQ(dml__data_mark_changed(pcb_lyrs[1]), E_OK);
    ASSERT_EQ(dml__data_mark_changed_attr(pcb_lyrs[1]), E_OK);
    EXPECT_EQ(dml_table[pcb_lyrs[1]].change->flags, 0);
    EXPECT_FALSE(changed(job));
}

TEST_F(DmlChange, layer_change_reaches_its_ancestors)
{
    // Marking a pcb layer sets "changed" on pcb and on the job but leaves their own flags at 0.
    // The panel is untouched.
    ASSERT_EQ(dml__data_mark_changed(pcb_lyrs[2]), E_OK);
    EXPECT_TRUE(changed(job));
    EXPECT_TRUE(dml_table[pcb].change->changed);
    EXPECT_EQ(dml_table[pcb].change->flags, 0);
    EXPECT_EQ(dml_table[job].change->flags, 0);
    EXPECT_FALSE(dml_table[panel].change->changed);
    int num = 0;
    ASSERT_EQ(dml__data_num_changed(job, &num), E_OK);
    // The count is 3: the layer, pcb and the job.
    EXPECT_EQ(num, 3);
    dml_id_list_struc ids = {nullptr, 0};
    // Filtering by DML_CHANGE_DATA returns only the layer, because the ancestors carry no flag.
    ASSERT_EQ(dml__data_changed_ids(job, DML_CHANGE_DATA, 0, &ids), E_OK);
    ASSERT_EQ(ids.num_ids, 1);
    EXPECT_EQ(ids.ids[0], pcb_lyrs[2]);
    GEN_FREE(ids.ids);
    // The job's changed children are only pcb, its direct child on the marked path. The layer is
    // not included.
    ASSERT_EQ(dml__data_changed_children(job, &ids), E_OK);
    ASSERT_EQ(ids.num_ids, 1);
    EXPECT_EQ(ids.ids[0], pcb);
    GEN_FREE(ids.ids);
}

TEST_F(DmlChange, standard_symbol_and_temporary_layer_are_never_changed)
{
    // A symbol flagged standard_fsym is never marked. The flag is restored afterwards so later
    // tests see a normal symbol.
    dml_table[sym1].ptr.stp->standard_fsym = 1;
    ASSERT_EQ(dml__data_mark_changed(sym1), E_OK);
    EXPECT_FALSE(changed(sym1));
    EXPECT_EQ(dml_table[sym1].change->flags, 0);
    dml_table[sym1].ptr.stp->standard_fsym = 0;

    int prfid = dml_table[pcb].ptr.stp->profile;
    ASSERT_EQ(dml__data_mark_changed(prfid), E_OK);
    // The profile layer does take the data flag, yet the job does not count as changed. After the
    // job is queried, the profile's flags read 0.
    EXPECT_EQ(dml_table[prfid].change->flags, DML_CHANGE_DATA);
    EXPECT_FALSE(changed(job));
    EXPECT_EQ(dml_table[prfid].change->flags, 0);
}

TEST_F(DmlChange, tree_mark_and_reset)
{
    dml_data_arg rn = DML_ARG("name", "top2");
    // The rename leaves db_name behind. The reset loop below then finds db_name equal to name for
    // every entity.
    ASSERT_EQ(dml__data_set(pcb_lyrs[0], &rn, 1), E_OK);
    ASSERT_EQ(dml__data_mark_changed_tree(panel), E_OK);
    EXPECT_EQ(dml_table[panel_lyrs[1]].change->flags, DML_CHANGE_TREE);
    dml_id_list_struc ids = {nullptr, 0};
    // With the third argument 1, the tree query returns no ids, even though a panel layer holds
    // DML_CHANGE_TREE.
    ASSERT_EQ(dml__data_changed_ids(job, DML_CHANGE_TREE, 1, &ids), E_OK);
    EXPECT_EQ(ids.num_ids, 0);
    ASSERT_EQ(dml__data_change_reset(job, 1), E_OK);
    // Index 0 and NONE-type rows are skipped.
    for (int i = 1; i < num_dml_table; i++) {
        if (dml_table[i].type == DML_ENT_TYPE_NONE)
            continue;
        SCOPED_TRACE(dml_table[i].name);
        EXPECT_STREQ(dml_table[i].db_name, dml_table[i].name);
        EXPECT_EQ(dml_table[i].change->flags, 0);
    }
    EXPECT_FALSE(changed(job));
}

TEST_F(DmlChange, deleted_children_are_listed_with_their_holders)
{
    // Only layers flagged on_disk are expected in the deleted list. Both layers are flagged before
    // they are deleted.
    dml_table[pcb_lyrs[1]].on_disk = 1;
    dml_table[panel_lyrs[1]].on_disk = 1;
    ASSERT_EQ(dml__data_delete(pcb_lyrs[1]), E_OK);
    ASSERT_EQ(dml__data_delete(panel_lyrs[1]), E_OK);
    dml_change_del_struc *recs = nullptr;
    int num = 0;
    int *holders = nullptr;
    ASSERT_EQ(dml__data_deleted_list(job, 1, &recs, &num, &holders), E_OK);
    ASSERT_EQ(num, 2);
    // holders runs in parallel with recs. Each entry gives the entity that held the deleted
    // record, here pcb and panel.
    EXPECT_STREQ(recs[0].db_name, "bot");
    EXPECT_EQ(holders[0], pcb);
    EXPECT_EQ(holders[1], panel);
    GEN_FREE(recs);
    GEN_FREE(holders);
    // A second call with 0 right after the first one returns no records.
    ASSERT_EQ(dml__data_deleted_list(job, 0, &recs, &num, &holders), E_OK);
    EXPECT_EQ(num, 0);
}

// A listener that always fails with status 1.
static int dml_test_failing(dml_inform_struc *)
{
    return 1;
}

static int dml_test_after_calls = 0;
// Counts only the creation informs.
static int dml_test_after(dml_inform_struc *inform)
{
    if (inform->act == DML_INFORM_CREATED)
        dml_test_after_calls++;
    return E_OK;
}

TEST_F(DmlChange, failing_listener_does_not_stop_the_others)
{
    // Listeners are registered once per process, because registration outlasts a test. Each run
    // only switches them on and off around its own creation.
    static bool added = false;
    if (!added) {
        ASSERT_EQ(dml__data_inform_add(dml_test_failing), E_OK);
        ASSERT_EQ(dml__data_inform_add(dml_test_after), E_OK);
        added = true;
    }
    dml__data_inform_enable(dml_test_failing, 1);
    dml__data_inform_enable(dml_test_after, 1);
    dml_test_after_calls = 0;
    testing::internal::CaptureStderr();
    int id = dml_test_create(DML_ENT_TYPE_LYR, "heard", panel);
    std::string err = testing::internal::GetCapturedStderr();
    dml__data_inform_enable(dml_test_failing, 0);
    dml__data_inform_enable(dml_test_after, 0);
    // The failing listener's error goes to stderr, yet the later listener is still called and the
    // layer is still created.
    EXPECT_NE(err.find("Error while inform"), std::string::npos) << err;
    EXPECT_GE(dml_test_after_calls, 1);
    EXPECT_TRUE(IS_LYR(id));
}

TEST_F(DmlChange, standard_symbol_creation_is_not_announced)
{
    int std_sym = dml_test_create(DML_ENT_TYPE_SYM, "r20", job);
    // Once the symbol is flagged standard, creating a layer under it must record no act for that
    // layer.
    dml_table[std_sym].ptr.stp->standard_fsym = 1;
    dml_test_acts().clear();
    int lyr = dml_test_create(DML_ENT_TYPE_LYR, "r20", std_sym);
    for (const auto &a : dml_test_acts())
        EXPECT_NE(a.id, lyr);
}

TEST_F(DmlChange, on_disk_flags)
{
    // Setting on_disk on pcb reaches its layers but not its profile.
    ASSERT_EQ(dml__data_set_on_disk(pcb, 1), E_OK);
    uint8_t od = 0;
    ASSERT_EQ(dml__data_get_on_disk(pcb_lyrs[2], &od), E_OK);
    EXPECT_EQ(od, 1);
    ASSERT_EQ(dml__data_get_on_disk(dml_table[pcb].ptr.stp->profile, &od), E_OK);
    EXPECT_EQ(od, 0);
    int found = 0;
    uint8_t none = 1;
    ASSERT_EQ(dml__data_find_db_name(pcb, DML_ENT_TYPE_LYR, "drill", &found, &none), E_OK);
    EXPECT_EQ(found, pcb_lyrs[2]);
    EXPECT_EQ(none, 0);
    none = 1;
    // The db_name lookup is case-sensitive: "DRILL" finds nothing and leaves none at 1.
    ASSERT_EQ(dml__data_find_db_name(pcb, DML_ENT_TYPE_LYR, "DRILL", &found, &none), E_OK);
    EXPECT_EQ(found, NULL_DID);
    EXPECT_EQ(none, 1);
    testing::internal::CaptureStderr();
    // Only 0 and 1 are accepted. The value 2 returns DML_DATA_STATUS_ARG, and its stderr message
    // is swallowed.
    EXPECT_EQ(dml__data_set_on_disk(pcb, 2), DML_DATA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}
