/* Entity table: create, find and delete. */
#include "dml_fixture.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <cstdio>
#include <cstdlib>

// No fixture is used here, so the table starts with no used slots. The first id is 1, and 0 is
// never valid. After a is deleted its slot is free, and the next create (c) gets the same id.
TEST(dml_data, first_id_is_one_and_a_released_id_comes_back)
{
    ASSERT_EQ(dml_test_used_slots(), 0);
    int a = dml_test_create(DML_ENT_TYPE_JOB, "a", ROOT_ID);
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(VALID_ID(0));
    EXPECT_EQ(dml__data_check_id(0), DML_DATA_STATUS_ID);
    int b = dml_test_create(DML_ENT_TYPE_JOB, "b", ROOT_ID);
    ASSERT_EQ(dml__data_delete_no_record(a), E_OK);
    EXPECT_FALSE(VALID_ID(a));
    int c = dml_test_create(DML_ENT_TYPE_JOB, "c", ROOT_ID);
    EXPECT_EQ(c, a);
    // These return values are not checked. The test only needs the slot count back at 0.
    dml__data_delete_no_record(b);
    dml__data_delete_no_record(c);
    EXPECT_EQ(dml_test_used_slots(), 0);
}

TEST_F(DmlJob, duplicate_is_refused_and_table_unchanged)
{
    int used = dml_test_used_slots();
    int id = NULL_DID;
    testing::internal::CaptureStderr();
    // A second "top" under pcb is refused with EXISTS. The message names the type and the name, no
    // slot is used, and id stays NULL_DID.
    EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", pcb, 0, &id), DML_DATA_STATUS_EXISTS);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("data element already exists (type = layer, name = top)"), std::string::npos) << err;
    EXPECT_EQ(dml_test_used_slots(), used);
    EXPECT_EQ(id, NULL_DID);
    /* The same name under another parent, or with another type, is fine. */
    int sym_top = dml_test_create(DML_ENT_TYPE_SYM, "top", job);
    int pnl_x = dml_test_create(DML_ENT_TYPE_LYR, "x", panel);
    int pcb_x = dml_test_create(DML_ENT_TYPE_LYR, "x", pcb);
    EXPECT_TRUE(IS_SYM(sym_top));
    EXPECT_NE(pnl_x, pcb_x);
}

TEST_F(DmlJob, symbol_takes_one_layer_footprint_several)
{
    int id = NULL_DID;
    testing::internal::CaptureStderr();
    // sym1 already has its one layer, so another is refused with ARG and a message naming sym1. A
    // footprint takes layers a and b both.
    EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "other", sym1, 0, &id), DML_DATA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("entity does not allow multiple layers - sym1"), std::string::npos) << err;
    int ftp = dml_test_create(DML_ENT_TYPE_FTP, "fp", job);
    int a = dml_test_create(DML_ENT_TYPE_LYR, "a", ftp);
    int b = dml_test_create(DML_ENT_TYPE_LYR, "b", ftp);
    EXPECT_TRUE(IS_LYR(a));
    EXPECT_TRUE(IS_LYR(b));
}

TEST_F(DmlJob, unnamed_temporaries_get_counted_names)
{
    // Unnamed temporaries get names of the form "_dml_data_temp_ent_._%d.%d". The second number
    // grows by one for each temporary, so b's count is a's plus 1.
    int a = dml_test_create(DML_ENT_TYPE_SYM, nullptr, job, 1);
    int b = dml_test_create(DML_ENT_TYPE_SYM, nullptr, job, 1);
    int ta = 0, na = 0, tb = 0, nb = 0;
    ASSERT_EQ(std::sscanf(dml_table[a].name, "_dml_data_temp_ent_._%d.%d", &ta, &na), 2) << dml_table[a].name;
    ASSERT_EQ(std::sscanf(dml_table[b].name, "_dml_data_temp_ent_._%d.%d", &tb, &nb), 2) << dml_table[b].name;
    EXPECT_GE(na, 1);
    EXPECT_EQ(nb, na + 1);
    /* A name is required for a lasting entity. */
    int id = NULL_DID;
    // A lasting entity (temporary 0) with no name is refused with ARG.
    EXPECT_EQ(dml__data_create(DML_ENT_TYPE_SYM, nullptr, job, 0, &id), DML_DATA_STATUS_ARG);
}

/* Sets the count of plain temporary names, for tests (dml_data.cpp); gives
 * the one it replaces. */
long long dml__data_temp_count_set(long long count);

/* The count in the names of temporaries goes past the largest int and,
 * after the largest 64-bit count, on from 1. */
TEST_F(DmlJob, temporary_name_count_goes_past_int_and_wraps)
{
    // start is the count set before the two creates. first and second are the counts expected in
    // the two names, start+1 and start+2. From LLONG_MAX the count goes on from 1, not to 0 or a
    // negative number.
    struct {
        const char *id;
        long long start, first, second;
    } cases[] = {
        {"past the largest int", INT_MAX - 1LL, INT_MAX, INT_MAX + 1LL},
        {"after the largest count", LLONG_MAX - 1, LLONG_MAX, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const long long saved = dml__data_temp_count_set(c.start);
        int a = dml_test_create(DML_ENT_TYPE_SYM, nullptr, job, 1);
        int b = dml_test_create(DML_ENT_TYPE_SYM, nullptr, job, 1);
        // The saved count is put back before any ASSERT can leave the loop, so a failure does not
        // change the names in later tests.
        dml__data_temp_count_set(saved);
        ASSERT_TRUE(IS_SYM(a) && IS_SYM(b));
        long long na = 0, nb = 0;
        int t = 0;
        // %lld reads the whole 64-bit count. The first number is read into t but not checked.
        ASSERT_EQ(std::sscanf(dml_table[a].name, "_dml_data_temp_ent_._%d.%lld", &t, &na), 2) << dml_table[a].name;
        ASSERT_EQ(std::sscanf(dml_table[b].name, "_dml_data_temp_ent_._%d.%lld", &t, &nb), 2) << dml_table[b].name;
        EXPECT_EQ(na, c.first);
        EXPECT_EQ(nb, c.second);
        EXPECT_EQ(dml__data_delete_no_record(a), E_OK);
        EXPECT_EQ(dml__data_delete_no_record(b), E_OK);
    }
}

TEST_F(DmlJob, long_name_is_cut_to_64)
{
    std::string name70(70, 'x');
    testing::internal::CaptureStderr();
    // A 70-character name is stored as its first 64 characters. The length assertion text is
    // printed to stderr, and the entity is found under the cut name.
    int id = dml_test_create(DML_ENT_TYPE_SYM, name70.c_str(), job);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(STRLEN(ent_name) <= (sizeof(name)-1))"), std::string::npos) << err;
    EXPECT_EQ(std::string(dml_table[id].name), std::string(64, 'x'));
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_SYM, std::string(64, 'x').c_str(), job), id);
}

TEST_F(DmlJob, type_children_in_view_only_mode)
{
    std::vector<int> kids = dml_test_kids(pcb);
    // pcb has five children: its profile, three layers and its ent_attributes.
    ASSERT_EQ(kids.size(), 5u); /* profile, three layers, ent_attributes */
    int prfid = NULL_DID;
    dml_data_arg a = DML_ARG("prfid", &prfid);
    ASSERT_EQ(dml__data_get(pcb, &a, 1), E_OK);
    EXPECT_TRUE(IS_LYR(prfid));
    // The profile read back through "prfid" is a temporary layer that is already marked read. The
    // step's attribute table is a valid ETR.
    EXPECT_TRUE(dml_table[prfid].temporary);
    EXPECT_EQ(dml_table[prfid].is_read, 1);
    EXPECT_TRUE(IS_ETR(dml_table[pcb].etrid));

    int fresh = dml_test_create(DML_ENT_TYPE_STP, "fresh", job);
    kids = dml_test_kids(fresh);
    // A new step's children come in order: profile first, then its ent_attributes.
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0], dml_table[fresh].ptr.stp->profile);
    EXPECT_EQ(kids[1], dml_table[fresh].etrid);

    kids = dml_test_kids(pcb_lyrs[0]);
    // The layer's own children come in order: a NOT named "notes", then its ent_attributes.
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(ENT_TYPE(kids[0]), DML_ENT_TYPE_NOT);
    EXPECT_EQ(std::string(dml_table[kids[0]].name), "notes");
    EXPECT_EQ(kids[1], dml_table[pcb_lyrs[0]].etrid);

    /* A symbol has no profile; its layer a relation child. */
    EXPECT_EQ(dml_table[sym1].ptr.stp->profile, NULL_DID);
    kids = dml_test_kids(sym1_lyr);
    ASSERT_GE(kids.size(), 1u);
    EXPECT_EQ(ENT_TYPE(kids[0]), DML_ENT_TYPE_REL);
}

TEST_F(DmlJob, delete_acts_children_first_attributes_last)
{
    std::vector<int> subtree;
    // Children are pushed before their parent, so subtree lists every entity below pcb and then
    // pcb itself.
    std::function<void(int)> collect = [&](int id) {
        for (int k : dml_test_kids(id))
            collect(k);
        subtree.push_back(id);
    };
    collect(pcb);
    int pcb_etr = dml_table[pcb].etrid;
    ASSERT_EQ(dml__data_delete(pcb), E_OK);
    const auto &acts = dml_test_acts();
    // Each entity gives exactly two notices, and nothing else is announced. Each DELETED comes
    // right after its DELETING, so a parent's DELETING is sent only after all its children are
    // gone.
    ASSERT_EQ(acts.size(), 2 * subtree.size());
    auto pos = [&](int id, int act) {
        for (size_t i = 0; i < acts.size(); i++)
            if (acts[i].id == id && acts[i].act == act)
                return (long)i;
        return -1L;
    };
    for (int id : subtree) {
        SCOPED_TRACE(id);
        long del2 = pos(id, DML_INFORM_DELETING), del4 = pos(id, DML_INFORM_DELETED);
        ASSERT_GE(del2, 0);
        EXPECT_EQ(del4, del2 + 1);
    }
    /* Every layer goes before the step's ent_attributes, the step last. */
    for (int l : pcb_lyrs)
        EXPECT_LT(pos(l, DML_INFORM_DELETED), pos(pcb_etr, DML_INFORM_DELETING));
    // pcb's DELETED is the last notice. After it, pcb's id is invalid, and deleting it again still
    // returns E_OK.
    EXPECT_EQ(acts.back().id, pcb);
    EXPECT_EQ(acts.back().name, "pcb");
    EXPECT_FALSE(VALID_ID(pcb));
    EXPECT_EQ(dml__data_delete(pcb), E_OK);
}

TEST_F(DmlJob, deleted_child_records)
{
    // A deletion is recorded in the parent's change only when the child was on disk, not
    // temporary, and removed with dml__data_delete. The record holds the type, the name and the
    // DML_CHANGE_DEL flag.
    struct {
        const char *id;
        bool on_disk, temporary, record;
        int expect;
    } cases[] = {
        {"on disk", true, false, true, 1},
        {"not on disk", false, false, true, 0},
        {"temporary", true, true, true, 0},
        {"no record", true, false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int lyr = dml_test_create(DML_ENT_TYPE_LYR, "gone", panel, c.temporary);
        dml_table[lyr].on_disk = c.on_disk;
        // The panel's change is reset before each case, so num_del counts only that case's
        // deletion.
        dml__data_change_reset(panel, 0);
        ASSERT_EQ(c.record ? dml__data_delete(lyr) : dml__data_delete_no_record(lyr), E_OK);
        EXPECT_EQ(dml_table[panel].change->num_del, c.expect);
        if (c.expect) {
            EXPECT_EQ(dml_table[panel].change->del[0].type, DML_ENT_TYPE_LYR);
            EXPECT_STREQ(dml_table[panel].change->del[0].db_name, "gone");
            EXPECT_EQ(dml_table[panel].change->flags, DML_CHANGE_DEL);
        }
    }
    /* The same on-disk child deleted twice is recorded once. */
    dml__data_change_reset(panel, 0);
    for (int i = 0; i < 2; i++) {
        int lyr = dml_test_create(DML_ENT_TYPE_LYR, "twice", panel);
        dml_table[lyr].on_disk = 1;
        ASSERT_EQ(dml__data_delete(lyr), E_OK);
    }
    EXPECT_EQ(dml_table[panel].change->num_del, 1);
}

TEST_F(DmlJob, find_scans_parent_or_top_level_with_case)
{
    // The search is scoped to the parent and is case sensitive. With parent NULL_DID, only
    // top-level entities are searched, so job is found as a job but not as a step.
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_LYR, "top", pcb), pcb_lyrs[0]);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_LYR, "top", panel), panel_lyrs[0]);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_LYR, "TOP", pcb), NULL_DID);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_LYR, "top", NULL_DID), NULL_DID);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_JOB, "job", NULL_DID), job);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_STP, "job", NULL_DID), NULL_DID);
    /* A name that only the name correction makes legal is found when asked. */
    gen__cfg_set_level("ent_name_correct", "yes", 8);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_LYR, "TOP", pcb), pcb_lyrs[0]);
    gen__cfg_set_level("ent_name_correct", nullptr, 8);
}

TEST_F(DmlJob, emptied_child_list_is_reused_without_growing)
{
    int fp = dml_test_create(DML_ENT_TYPE_FTP, "fp", job);
    int first = dml_test_create(DML_ENT_TYPE_LYR, "first", fp);
    ASSERT_EQ(dml__data_delete(first), E_OK);
    // After the first child is deleted, the list stays at 20 entries. 25 rounds of create and
    // delete reuse that space, and num_ids stays 20.
    int cap = dml_table[fp].children->num_ids;
    EXPECT_EQ(cap, 20);
    for (int round = 0; round < 25; round++) {
        int l = dml_test_create(DML_ENT_TYPE_LYR, "l", fp);
        ASSERT_EQ(dml__data_delete(l), E_OK);
    }
    EXPECT_EQ(dml_table[fp].children->num_ids, cap);
}

TEST_F(DmlJob, etset_is_refused_before_the_table)
{
    int used = dml_test_used_slots();
    int id = NULL_DID;
    testing::internal::CaptureStderr();
    // An ETS entity is refused with ARG before any table slot is used.
    EXPECT_EQ(dml__data_create(DML_ENT_TYPE_ETS, "e", job, 0, &id), DML_DATA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dml_test_used_slots(), used);
}

TEST_F(DmlJob, failing_type_initialiser_leaves_nothing_behind)
{
    /* A job without attribute table refuses layers, so a step cannot get its
     * profile: the half-built step is deleted again. */
    int bare = dml_test_create(DML_ENT_TYPE_JOB, "bare", ROOT_ID);
    int used = dml_test_used_slots();
    int id = NULL_DID;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__data_create(DML_ENT_TYPE_STP, "s", bare, 0, &id), DML_DATA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(job->atrid != NULL_DID)"), std::string::npos) << err;
    EXPECT_EQ(dml_test_used_slots(), used);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_STP, "s", bare), NULL_DID);
    dml__data_delete_no_record(bare);
}

/* A listener that creates entities when a layer is announced, enough to make
 * the table grow (and move) under the creation in progress. */
static int dml_test_grower_parent = NULL_DID;
static int dml_test_grower(dml_inform_struc *inform)
{
    // Reacts only to a layer's CREATED notice, and only while a parent is armed. The parent is
    // disarmed before creating, so CREATED notices from its own creates cannot start the loop
    // again.
    if (inform->act != DML_INFORM_CREATED || inform->type != DML_ENT_TYPE_LYR || dml_test_grower_parent == NULL_DID)
        return E_OK;
    int parent = dml_test_grower_parent;
    dml_test_grower_parent = NULL_DID;
    /* past the free rows earlier deletions left, so the table must grow */
    const int start = num_dml_table;
    // Makes at least 60 temporary symbols, and goes on until num_dml_table has changed, capped at
    // a million. Any failed create returns 1.
    for (int i = 0; (i < 60 || num_dml_table == start) && i < 1000000; i++) {
        int id = NULL_DID;
        if (dml__data_create(DML_ENT_TYPE_SYM, nullptr, parent, 1, &id) != E_OK)
            return 1;
    }
    return E_OK;
}

TEST_F(DmlJob, listener_growing_the_table_during_create)
{
    // added is static, so it stays true for later runs of this test in the process, and the
    // listener is added only once.
    static bool added = false;
    if (!added) {
        ASSERT_EQ(dml__data_inform_add(dml_test_grower), E_OK);
        added = true;
    }
    int before = num_dml_table;
    dml_test_grower_parent = job;
    int lyr = dml_test_create(DML_ENT_TYPE_LYR, "grown", pcb);
    // After the listener has grown the table during the create, the new layer keeps its name and
    // parent, its ETR points back to it, and it is found by name.
    EXPECT_GT(num_dml_table, before);
    ASSERT_TRUE(IS_LYR(lyr));
    EXPECT_STREQ(dml_table[lyr].name, "grown");
    EXPECT_EQ(dml_table[lyr].parent, pcb);
    EXPECT_TRUE(IS_ETR(dml_table[lyr].etrid));
    EXPECT_EQ(dml_table[dml_table[lyr].etrid].parent, lyr);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_LYR, "grown", pcb), lyr);
}

TEST_F(DmlJob, library_job_mark_goes_with_the_job)
{
    int lib = dml_test_create(DML_ENT_TYPE_JOB, "lib", ROOT_ID);
    dml_data_arg a = DML_ARG("is_lib", 1);
    ASSERT_EQ(dml__data_set(lib, &a, 1), E_OK);
    dml_data_arg b = DML_ARG("is_lib", 0);
    ASSERT_EQ(dml__data_set(job, &b, 1), E_OK);
    int libid = NULL_DID;
    // The library id follows the entity that has is_lib set. Once that job is deleted, the id is
    // NULL_DID. The return values are not checked.
    dml__data_get_libid(&libid);
    EXPECT_EQ(libid, lib);
    ASSERT_EQ(dml__data_delete_no_record(lib), E_OK);
    dml__data_get_libid(&libid);
    EXPECT_EQ(libid, NULL_DID);
}

/* A heap whose next resize fails, to break the growth of a child list. */
static int dml_test_resize_fails = 0;
// Allocation and release pass straight to malloc and free. Only the resize hook below can fail.
static void *dml_test_alloc(std::size_t n)
{
    return std::malloc(n);
}
static void *dml_test_resize(void *p, std::size_t n)
{
    // While the counter is above zero, each resize gives nullptr and counts down by one. After
    // that, it calls realloc.
    if (dml_test_resize_fails > 0) {
        dml_test_resize_fails--;
        return nullptr;
    }
    return std::realloc(p, n);
}
static void dml_test_release(void *p)
{
    std::free(p);
}

TEST_F(DmlJob, failed_child_list_growth_deletes_the_new_entity)
{
    int fp = dml_test_create(DML_ENT_TYPE_FTP, "fp", job);
    // Twenty layers fill fp's child list, so num_ids is 20 and the next child needs the list to
    // grow.
    for (int i = 0; i < 20; i++) {
        char name[8];
        std::snprintf(name, sizeof(name), "l%d", i);
        dml_test_create(DML_ENT_TYPE_LYR, name, fp);
    }
    ASSERT_EQ(dml_test_kids(fp).size(), 20u);
    ASSERT_EQ(dml_table[fp].children->num_ids, 20);
    /* Leave a free slot so that only the child list needs to grow. */
    int spare = dml_test_create(DML_ENT_TYPE_SYM, nullptr, job, 1);
    dml__data_delete(spare);
    int used = dml_test_used_slots();
    dml_test_acts().clear();

    static const gen_mem_heap_struc heap = {dml_test_alloc, dml_test_resize, dml_test_release};
    // The heap is set back to normal before any check, so a failed ASSERT cannot leave it failing.
    gen__mem_set_heap(&heap);
    dml_test_resize_fails = 2; /* the heap retries once */
    int id = NULL_DID;
    testing::internal::CaptureStderr();
    int status = dml__data_create(DML_ENT_TYPE_LYR, "l20", fp, 0, &id);
    std::string err = testing::internal::GetCapturedStderr();
    dml_test_resize_fails = 0;
    gen__mem_set_heap(nullptr);

    // The create fails with ARG, and the message points at the buffer check in dml_data.cpp. The
    // slot count and list size are unchanged, "l20" cannot be found, and no CREATED notice was
    // sent.
    EXPECT_EQ(status, DML_DATA_STATUS_ARG);
    EXPECT_NE(err.find("(L_PTR(_new_buf)) at src/dml/dml_data.cpp"), std::string::npos) << err;
    EXPECT_EQ(dml_test_used_slots(), used);
    EXPECT_EQ(dml_test_find(DML_ENT_TYPE_LYR, "l20", fp), NULL_DID);
    EXPECT_EQ(dml_table[fp].children->num_ids, 20);
    for (const auto &a : dml_test_acts())
        EXPECT_NE(a.act, DML_INFORM_CREATED);
}

TEST_F(DmlJob, creation_under_an_aoi_set)
{
    // Units are set to mm before the set is created. The set gets an attribute table, and a step
    // under it gets a profile and a dep_orig_id of 0.
    gen__cfg_set_level("get_def_units", "mm", 8);
    int set = dml_test_create(DML_ENT_TYPE_AOI, "set", job);
    EXPECT_TRUE(IS_ETR(dml_table[set].etrid));
    int stp = dml_test_create(DML_ENT_TYPE_STP, "s", set);
    ASSERT_TRUE(IS_STP(stp));
    int prfid = dml_table[stp].ptr.stp->profile;
    ASSERT_TRUE(IS_LYR(prfid));
    EXPECT_EQ(dml_table[stp].ptr.stp->dep_orig_id, 0);
    int lyr = dml_test_create(DML_ENT_TYPE_LYR, "l1", stp);
    ASSERT_TRUE(IS_LYR(lyr));
    std::vector<int> types;
    for (int k : dml_test_kids(lyr))
        types.push_back(ENT_TYPE(k));
    // A layer under that step gets four children in this order, and the first one is its netlist.
    // Its units are 0.
    EXPECT_EQ(types, (std::vector<int>{DML_ENT_TYPE_NET, DML_ENT_TYPE_FCL, DML_ENT_TYPE_REL, DML_ENT_TYPE_ETR}));
    EXPECT_EQ(dml_table[lyr].ptr.lyr->netlist, dml_test_kids(lyr)[0]);
    EXPECT_EQ(dml_table[lyr].ptr.lyr->units, 0);
    int lst = dml_test_create(DML_ENT_TYPE_LST, "matrix", set);
    EXPECT_TRUE(IS_LST(lst));
    int id = NULL_DID;
    testing::internal::CaptureStderr();
    // Under the set, a matrix list is taken but a symbol is refused with ARG.
    EXPECT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "sym", set, 0, &id), DML_DATA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    /* Deleting the layer takes its netlist with it. */
    int used = dml_test_used_slots();
    ASSERT_EQ(dml__data_delete(lyr), E_OK);
    // Deleting the layer frees five slots: the layer and its four children.
    EXPECT_EQ(dml_test_used_slots(), used - 5);
}

TEST_F(DmlJob, creation_is_announced_after_type_children_before_attributes)
{
    int lyr = dml_test_create(DML_ENT_TYPE_LYR, "new", panel);
    std::vector<std::pair<int, int>> got;
    for (const auto &a : dml_test_acts())
        got.emplace_back(a.act, a.type);
    // The layer's NOT child is announced first, then the layer, then its ent_attributes.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{DML_INFORM_CREATED, DML_ENT_TYPE_NOT},
                                                     {DML_INFORM_CREATED, DML_ENT_TYPE_LYR},
                                                     {DML_INFORM_CREATED, DML_ENT_TYPE_ETR}}));
    EXPECT_EQ(dml_test_acts()[1].id, lyr);
}

TEST_F(DmlJob, deleting_a_named_child_clears_the_owners_reference)
{
    // Deleting the list that the job holds as job_lstid sets that field to NULL_DID. The same
    // happens for a layer's etrid, a step's profile and the job's atrid.
    int lst = dml_test_create(DML_ENT_TYPE_LST, "matrix", job);
    dml_data_arg set = DML_ARG("job_lstid", lst);
    ASSERT_EQ(dml__data_set(job, &set, 1), E_OK);
    ASSERT_EQ(dml__data_delete(lst), E_OK);
    EXPECT_EQ(dml_table[job].ptr.job->lstid, NULL_DID);

    int etrid = dml_table[pcb_lyrs[0]].etrid;
    ASSERT_EQ(dml__data_delete(etrid), E_OK);
    EXPECT_EQ(dml_table[pcb_lyrs[0]].etrid, NULL_DID);

    int prfid = dml_table[panel].ptr.stp->profile;
    ASSERT_EQ(dml__data_delete(prfid), E_OK);
    EXPECT_EQ(dml_table[panel].ptr.stp->profile, NULL_DID);

    ASSERT_EQ(dml__data_delete(attr), E_OK);
    EXPECT_EQ(dml_table[job].ptr.job->atrid, NULL_DID);
    /* Without its table the job takes no more layers. */
    int id = NULL_DID;
    testing::internal::CaptureStderr();
    // Once atrid is NULL_DID, new layers are refused with ARG.
    EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "late", pcb, 0, &id), DML_DATA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(DmlJob, step_and_repeat_table_copies)
{
    // s is given a non-null pointer and num_s is 7, so the check shows that getting an empty table
    // overwrites both with null and 0.
    dml_sr_struc empty = {reinterpret_cast<dml_sr_line_struc *>(1), 7};
    dml_data_arg get = DML_ARG("sr", &empty);
    ASSERT_EQ(dml__data_get(pcb, &get, 1), E_OK);
    EXPECT_EQ(empty.num_s, 0);
    EXPECT_EQ(empty.s, nullptr);

    read_all(job);
    // The job is read and its change reset before the set, so the flags checked after it come only
    // from the "sr" set.
    dml__data_change_reset(job, 1);
    dml_sr_line_struc lines[2] = {};
    lines[0] = {panel, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    lines[1] = {panel, 0, 0, 1000, 0, 3, 1, 0, 0, 0, 0};
    dml_sr_struc in = {lines, 2};
    dml_data_arg set = DML_ARG("sr", &in);
    ASSERT_EQ(dml__data_set(pcb, &set, 1), E_OK);
    // The step keeps its own copy of the lines, so changing the input afterward leaves nx at 3.
    lines[1].nx = 9; /* the step keeps its own copy */
    dml_sr_struc out = {nullptr, 0};
    dml_data_arg get2 = DML_ARG("sr", &out);
    // The get gives a new array, different from the step's own, which the caller frees with
    // GEN_FREE. The set marks the step's change as DML_CHANGE_DATA.
    ASSERT_EQ(dml__data_get(pcb, &get2, 1), E_OK);
    ASSERT_EQ(out.num_s, 2);
    EXPECT_EQ(out.s[1].nx, 3);
    EXPECT_NE(out.s, dml_table[pcb].ptr.stp->sr.s);
    GEN_FREE(out.s);
    EXPECT_EQ(dml_table[pcb].change->flags, DML_CHANGE_DATA);
    /* Only a step takes a table. */
    testing::internal::CaptureStderr();
    // Setting "sr" on sym1 is refused with ARG.
    EXPECT_EQ(dml__data_set(sym1, &set, 1), DML_DATA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}
