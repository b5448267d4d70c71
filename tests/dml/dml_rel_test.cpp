/* Relations of a layer: the store's growth, numbering, put and get, copy,
 * the check of one relation, the queries, extension numbers, the undo id,
 * the chain walk, the dump and the arc centre. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_test_util.h"

#include <climits>
#include <cmath>
#include <string>

namespace {

// Builds a zeroed reference of type DML_REL_REF_FEAT with the given index and mode
// (DML_REL_MODE_ALL by default), for the pair lookups.
rel_f_ref feat(int index, int mode = DML_REL_MODE_ALL)
{
    rel_f_ref r;
    std::memset(&r, 0, sizeof r);
    r.type = DML_REL_REF_FEAT;
    r.index = index;
    r.mode = mode;
    return r;
}

class DmlRel : public DmlAtrDefs<DmlF>
{
protected:
    int relid = NULL_DID;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 100000);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        relid = rel_of(top);
        dml_table[relid].is_read = 1;
        /* features 0-3 lines, 4-7 pads */
        for (int i = 0; i < 4; i++)
            add_raw(top, dml_test_line(0, i * 100000, 500000, i * 100000, 2540));
        for (int i = 0; i < 4; i++)
            add_raw(top, dml_test_pad(i * 100000, 900000, 2540));
    }

    // Looks up the layer's relation entity and creates one only when the layer has none, so the
    // copy test can also get one for a second layer.
    int rel_of(int lyrid)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__rel_lyr_relid(lyrid, &id), E_OK);
        if (id == NULL_DID) {
            EXPECT_EQ(dml__data_create(DML_ENT_TYPE_REL, "relation", lyrid, 0, &id), E_OK);
        }
        return id;
    }

    rel *rec() { return (rel *)dml_table[relid].ptr.any; }
    // The layer's lyr_rels, which the tests expect to be 1 while the relation entity holds records
    // and 0 once it is emptied.
    int lyr_rels(int lyrid) { return dml_table[lyrid].ptr.lyr->lyr_rels; }
    bool changed(int id) { return (dml_table[id].change->flags & DML_CHANGE_DATA) != 0; }
    void clear_changed(int id) { dml_table[id].change->flags = 0; }

    int add(const rel_elem &e)
    {
        int ind = -1;
        EXPECT_EQ(dml__rel_add(relid, top, &e, 0, &ind), E_OK);
        return ind;
    }
};

// Room starts at 20 and, when full, grows by twice the current room: 20 + 40 = 60 at the 21st add,
// and 60 + 120 = 180 at the 61st. Each add returns the position it took.
TEST_F(DmlRel, room_grows_by_twice_the_room_from_twenty)
{
    struct {
        int adds;
        int room;
    } steps[] = {{1, 20}, {20, 20}, {21, 60}, {60, 60}, {61, 180}};
    int done = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.adds);
        for (; done < s.adds; done++)
            ASSERT_EQ(add(dim(0, 1)), done);
        EXPECT_EQ(rec()->rel_alloc, s.room);
        EXPECT_EQ(rec()->num_rel, s.adds);
    }
    EXPECT_EQ(lyr_rels(top), 1);
    EXPECT_TRUE(changed(relid));
}

// Records 0 and 1 are deleted, one through the relation and one through the layer, but they stay
// in the store. The next add still goes to position 3, and its number is set to that position,
// ignoring the 99 it brought. With four records, index 4 is refused.
TEST_F(DmlRel, add_numbers_by_position_after_deleted_records)
{
    for (int i = 0; i < 3; i++)
        add(dim(0, 1));
    ASSERT_EQ(dml__rel_delete(relid, 1), E_OK);
    ASSERT_EQ(dml__rel_lyr_delete(top, 0), E_OK);
    rel_elem e = dim(2, 3);
    e.number = 99;
    int ind = -1;
    ASSERT_EQ(dml__rel_add(relid, top, &e, 0, &ind), E_OK);
    EXPECT_EQ(ind, 3);
    EXPECT_EQ(rec()->rel[3].number, 3);
    /* replacing renumbers too */
    e.number = 42;
    ASSERT_EQ(dml__rel_set_elem(relid, 2, &e), E_OK);
    EXPECT_EQ(rec()->rel[2].number, 2);
    report_capture cap;
    EXPECT_EQ(dml__rel_set_elem(relid, 4, &e), DML_REL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(IS_BOUNDED(ind, rel->num_rel))")) << cap.all();
}

// Putting nothing into an empty entity changes nothing. Putting nothing into one with records
// frees the array, clears lyr_rels and marks the change.
TEST_F(DmlRel, put_of_nothing)
{
    /* into an empty entity: nothing changes, lyr_rels stays as it was */
    dml_table[top].ptr.lyr->lyr_rels = 1;
    clear_changed(relid);
    ASSERT_EQ(dml__rel_put(relid, nullptr, 0), E_OK);
    EXPECT_EQ(lyr_rels(top), 1);
    EXPECT_FALSE(changed(relid));
    /* into a full one: emptied and marked */
    add(dim(0, 1));
    clear_changed(relid);
    ASSERT_EQ(dml__rel_put(relid, nullptr, 0), E_OK);
    EXPECT_EQ(rec()->num_rel, 0);
    EXPECT_EQ(rec()->rel, nullptr);
    EXPECT_EQ(lyr_rels(top), 0);
    EXPECT_TRUE(changed(relid));
}

// Put stores the records as given: numbers 10 to 12 are kept and room is exactly 3. The deleted
// record's index 55 names no feature and is not checked. Get returns copies of all three, deleted
// ones included; dml__rel_arr_free frees them and also accepts null with zero.
TEST_F(DmlRel, put_keeps_numbers_and_get_returns_deleted_records)
{
    rel_elem in[3] = {dim(0, 1), con(0, 1, 1, 2), dim(2, 3)};
    for (int i = 0; i < 3; i++)
        in[i].number = 10 + i;
    in[1].deleted = 1;
    in[1].con.f1.index = 55; /* deleted: not checked */
    ASSERT_EQ(dml__rel_put(relid, in, 3), E_OK);
    EXPECT_EQ(rec()->rel_alloc, 3);
    EXPECT_EQ(lyr_rels(top), 1);
    rel_elem *out = nullptr;
    int n = 0;
    ASSERT_EQ(dml__rel_get(relid, &out, &n), E_OK);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(out[0].number, 10);
    EXPECT_EQ(out[1].deleted, 1);
    EXPECT_EQ(out[1].con.f1.index, 55);
    EXPECT_EQ(out[2].dim.dst.index, 3);
    EXPECT_EQ(dml__rel_arr_free(out, n), E_OK);
    EXPECT_EQ(dml__rel_arr_free(nullptr, 0), E_OK);
}

/* A relation naming a deleted feature is still handed out (so undo,
 * drawing and saving go on); storing it is refused. */
TEST_F(DmlRel, get_copies_unchecked_and_stores_still_check)
{
    add(dim(0, 1));
    add(con(2, 1, 3, 2));
    ASSERT_EQ(dml__f_delete(top, 1, 1, 2, nullptr), E_OK);
    rel_elem *out = nullptr;
    int n = 0;
    ASSERT_EQ(dml__rel_get(relid, &out, &n), E_OK);
    ASSERT_EQ(n, 2);
    report_capture cap;
    // Validating the store reports the missing feature with (exist). Put, set_elem and add of the
    // same records are all refused.
    EXPECT_EQ(dml__rel_val(relid), DML_REL_STATUS_ARG);
    EXPECT_TRUE(cap.has("(exist)")) << cap.all();
    EXPECT_EQ(dml__rel_put(relid, out, n), DML_REL_STATUS_ARG);
    EXPECT_EQ(rec()->num_rel, 2) << "a refused put leaves the entity as it was";
    EXPECT_EQ(dml__rel_set_elem(relid, 1, &out[0]), DML_REL_STATUS_ARG);
    int ind = -1;
    EXPECT_EQ(dml__rel_add(relid, top, &out[0], 0, &ind), DML_REL_STATUS_ARG);
    EXPECT_EQ(rec()->num_rel, 2);
    dml__rel_arr_free(out, n);
}

TEST_F(DmlRel, copy)
{
    add(dim(0, 1));
    add(dim(2, 3));
    ASSERT_EQ(dml__rel_delete(relid, 0), E_OK);
    /* onto itself: nothing happens */
    ASSERT_EQ(dml__rel_copy(relid, relid), E_OK);
    EXPECT_EQ(rec()->num_rel, 2);
    EXPECT_EQ(rec()->rel_alloc, 20);
    /* onto the relation of another layer: every record, room exactly */
    add_lyr(2, {"bot"});
    int bot = lyr_of(pcb, "bot");
    int other = rel_of(bot);
    ASSERT_EQ(dml__rel_copy(relid, other), E_OK);
    const rel *d = (const rel *)dml_table[other].ptr.any;
    EXPECT_EQ(d->num_rel, 2);
    EXPECT_EQ(d->rel_alloc, 2);
    EXPECT_EQ(d->rel[0].deleted, 1);
    EXPECT_EQ(lyr_rels(bot), 1);
    /* an empty source leaves the destination empty */
    ASSERT_EQ(dml__rel_put(relid, nullptr, 0), E_OK);
    ASSERT_EQ(dml__rel_copy(relid, other), E_OK);
    EXPECT_EQ(d->num_rel, 0);
    EXPECT_EQ(d->rel, nullptr);
    EXPECT_EQ(lyr_rels(bot), 0);
    /* through the entity store: copying the entity copies the records */
    add(dim(1, 2));
    int copy = NULL_DID;
    // Copying through the entity store lands in bot's existing relation entity instead of creating
    // another.
    ASSERT_EQ(dml__data_copy(relid, bot, "relation", &copy), E_OK);
    EXPECT_EQ(copy, other);
    EXPECT_EQ(d->num_rel, 1);
}

// Each failing case must report its condition in the first captured line, as INTERNAL|condition
// at. The corner index 4 names an existing pad and passes, while 40 names none. The failing fields
// are set after the array is built, starting from records dim and con make valid.
TEST_F(DmlRel, check_of_one_relation)
{
    struct {
        const char *id;
        rel_elem e;
        const char *fails; /* the reported condition, null when it passes */
    } cases[] = {
        {"connection without corner", con(0, 1, 1, 2, -1), nullptr},
        {"connection with corner", con(0, 1, 1, 2, 4), nullptr},
        {"connection with a missing corner", con(0, 1, 1, 2, 40), "(exist)"},
        {"dimension", dim(0, 5), nullptr},
        {"formula destination", dim(0, 1), "(0)"},
        {"mode out of range", dim(0, 1), "(0)"},
        {"deleted", dim(0, 1), "(R_DELETE(rel) == FALSE)"},
        {"unknown kind", dim(0, 1), "(0)"},
        {"box mode 4", dim(0, 1), "(0)"},
        {"connection func 4", con(0, 1, 1, 2), "(0)"},
    };
    cases[4].e.dim.dst.type = DML_REL_REF_FORMULA;
    cases[5].e.dim.src.mode = 3;
    cases[6].e.deleted = 1;
    cases[7].e.rel_type = 2;
    cases[8].e.grp.prm.dim_boxmode = 4;
    cases[9].e.con.func = 4;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        int st = dml__rel_elem_check(relid, &c.e);
        if (!c.fails) {
            EXPECT_EQ(st, E_OK) << cap.all();
            continue;
        }
        EXPECT_EQ(st, DML_REL_STATUS_ARG);
        ASSERT_FALSE(cap.lines.empty());
        EXPECT_NE(cap.lines[0].find(std::string("INTERNAL|") + c.fails + " at "), std::string::npos) << cap.all();
    }
}

TEST_F(DmlRel, places_and_pairs)
{
    /* the corner feature is found only after the first two did not match */
    rel_elem c = con(4, 1, 4, 2, 4);
    uint8_t found = 0;
    int place = -1;
    ASSERT_EQ(dml__rel_f_place(&c, 4, 0, &found, &place), E_OK);
    EXPECT_EQ(place, 1);
    c.con.f1.index = 5;
    c.con.f2.index = 6;
    ASSERT_EQ(dml__rel_f_place(&c, 4, 0, &found, &place), E_OK);
    EXPECT_EQ(place, 3);
    ASSERT_EQ(dml__rel_f_place(&c, 4, 1, &found, &place), E_OK);
    EXPECT_EQ(found, 0) << "only a feature key matches";
    EXPECT_EQ(place, 0);

    add(con(0, 1, 1, 2));
    add(dim(2, 3));
    add(dim(3, 2));
    // The records are: 0, the connection from feature 0 mode 1 to feature 1 mode 2; 1, the
    // dimension 2 -> 3; 2, the dimension 3 -> 2. Kind 0 finds the connection as stored and
    // crosswise, and kind 2 skips it. Under kind 2, the crosswise query 3, 2 finds record 1 before
    // the exact record 2. A pair naming 2 twice matches nothing.
    struct {
        const char *id;
        int kind;
        rel_f_ref a, b;
        int want;
    } cases[] = {
        {"connection as stored", 0, feat(0, 1), feat(1, 2), 0},
        {"connection crosswise", 0, feat(1, 2), feat(0, 1), 0},
        {"connection, dimensions only", 2, feat(1, 2), feat(0, 1), -1},
        {"other mode", 1, feat(0, 2), feat(1, 2), -1},
        {"dimension crosswise finds the first", 2, feat(3), feat(2), 1},
        {"half a match in order", 0, feat(2), feat(2), -1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        int ind = -2;
        ASSERT_EQ(dml__rel_find_pair(relid, k.kind, &k.a, &k.b, &ind), E_OK);
        EXPECT_EQ(ind, k.want);
    }
    int ind = -2;
    ASSERT_EQ(dml__rel_find_con(relid, 1, 2, &ind), E_OK);
    EXPECT_EQ(ind, 0);
    ASSERT_EQ(dml__rel_find_con(relid, 1, 1, &ind), E_OK);
    EXPECT_EQ(ind, -1);
}

TEST_F(DmlRel, what_holds_a_feature)
{
    // Feature 2 is the destination of a at its start, b at its end and c at its start, and the
    // joint names feature 5 as its corner. Each slot receives a record index: start gets c's 2 and
    // end gets b's 1.
    rel_elem a = dim(0, 2), b = dim(1, 2), c = dim(3, 2);
    a.dim.dst.mode = DML_REL_MODE_PS;
    b.dim.dst.mode = DML_REL_MODE_PE;
    c.dim.dst.mode = DML_REL_MODE_PS;
    add(a);
    add(b);
    add(c);
    add(con(0, 1, 1, 2, 5));
    int whole = -1, both = -1, start = -2, end = -2, corner = -1;
    ASSERT_EQ(dml__rel_f_dims(relid, 2, &whole, &both, &start, &end, &corner), E_OK);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(both, 1);
    EXPECT_EQ(start, 2) << "a later relation overwrites the slot";
    EXPECT_EQ(end, 1);
    // For feature 5, the joint at index 3 is reported in both the corner and the start slot.
    ASSERT_EQ(dml__rel_f_dims(relid, 5, &whole, &both, &start, &end, &corner), E_OK);
    EXPECT_EQ(corner, 1);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(both, 0);

    int is = -1, func = -1, num = -2;
    // Feature 5 is a joint's corner, so is_intersecting finds it in record 3. Pad 6 is in no joint
    // and gets -1.
    ASSERT_EQ(dml__rel_is_intersecting(relid, 5, &is, &func, &num), E_OK);
    EXPECT_EQ(is, 1);
    EXPECT_EQ(num, 3);
    ASSERT_EQ(dml__rel_lyr_is_intersecting(top, 6, &is, &func, &num), E_OK);
    EXPECT_EQ(is, 0);
    EXPECT_EQ(num, -1);
    int involved = -1, is_con = -1;
    // Feature 1 is in dimension 1 and in the joint. Once the dimension is deleted only the joint
    // involves it, so is_con becomes 1.
    ASSERT_EQ(dml__rel_f_involved(relid, 1, &involved, &is_con), E_OK);
    EXPECT_EQ(involved, 1);
    EXPECT_EQ(is_con, 0);
    ASSERT_EQ(dml__rel_delete(relid, 1), E_OK);
    ASSERT_EQ(dml__rel_f_involved(relid, 1, &involved, &is_con), E_OK);
    EXPECT_EQ(is_con, 1) << "the deleted dimension is skipped";
}

// With only the connection stored, nothing is found and dist is INT_MAX.
TEST_F(DmlRel, nearest_dimension_by_the_nearer_box)
{
    int ind = -2, dist = 0;
    add(con(0, 1, 1, 2));
    ASSERT_EQ(dml__rel_nearest_dim(relid, 0, 0, 0, &ind, &dist), E_OK);
    EXPECT_EQ(ind, -1);
    EXPECT_EQ(dist, INT_MAX);
    rel_elem a = dim(0, 1), b = dim(2, 3);
    a.grp.dim_x = 1000, a.grp.ang_x = 100000;
    b.grp.dim_x = 50000, b.grp.ang_x = 99000, b.grp.ang_y = 30;
    add(a);
    add(b);
    // From (99500, 0), record 1's point (ang_x, ang_y) = (100000, 0) is 500 away and beats record
    // 2's (99000, 30). From (99000, 31), record 2's point is 1 away.
    ASSERT_EQ(dml__rel_nearest_dim(relid, 0, 99500, 0, &ind, &dist), E_OK);
    EXPECT_EQ(ind, 1);
    EXPECT_EQ(dist, 500);
    ASSERT_EQ(dml__rel_nearest_dim(relid, 0, 99000, 31, &ind, &dist), E_OK);
    EXPECT_EQ(ind, 2);
    EXPECT_EQ(dist, 1);
    // dist may be null.
    ASSERT_EQ(dml__rel_nearest_dim(relid, 0, 0, 0, &ind, nullptr), E_OK);
    EXPECT_EQ(ind, 1);
}

// Hidden features (value -1) and zero values carry no number. next is the largest number plus one,
// 8, or 1 when there is none, and min and max give INT_MAX and 0 when nothing is found. The cases
// run in order, so features 0 and 2 hold 0 afterwards.
TEST_F(DmlRel, extension_numbers)
{
    struct {
        const char *id;
        std::vector<int> values; /* of features 0, 1, 2 */
        int next, min, max;
    } cases[] = {
        {"3, 7 and hidden", {3, 7, -1}, 8, 3, 7},
        {"none", {0, 0, 0}, 1, INT_MAX, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        for (int i = 0; i < 3; i++)
            ASSERT_EQ(dml__fatr_set_extended(top, i, c.values[(size_t)i]), E_OK);
        int v = 0;
        ASSERT_EQ(dml__rel_lyr_next_ext_num(top, &v), E_OK);
        EXPECT_EQ(v, c.next);
        ASSERT_EQ(dml__rel_lyr_min_ext_num(top, -5, &v), E_OK);
        EXPECT_EQ(v, c.min);
        ASSERT_EQ(dml__rel_lyr_max_ext_num(top, 10, &v), E_OK);
        EXPECT_EQ(v, c.max);
    }
    int v = 0;
    // Only feature 1 now carries a number, so the maximum search up to index 0 sees only feature
    // 0's zero.
    ASSERT_EQ(dml__fatr_set_extended(top, 1, 7), E_OK);
    ASSERT_EQ(dml__rel_lyr_min_ext_num(top, 2, &v), E_OK);
    EXPECT_EQ(v, INT_MAX) << "from index 2 on";
    ASSERT_EQ(dml__rel_lyr_max_ext_num(top, 0, &v), E_OK);
    EXPECT_EQ(v, 0) << "up to index 0";
    ASSERT_EQ(dml__rel_f_ext_num(top, 1, &v), E_OK);
    EXPECT_EQ(v, 7);
    report_capture cap;
    // Feature 0 carries no number, so asking for it is refused.
    EXPECT_EQ(dml__rel_f_ext_num(top, 0, &v), DML_REL_STATUS_ARG);
    int ind = -1, found = -1;
    // find_ext gives the index of the feature carrying the number, or found 0 with index 0 when no
    // feature does.
    ASSERT_EQ(dml__rel_lyr_find_ext(top, 7, &ind, &found), E_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ind, 1);
    ASSERT_EQ(dml__rel_lyr_find_ext(top, 9, &ind, &found), E_OK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(ind, 0);
}

// With values 7, 5 and 9, the smallest number above the given one wins: 5 at index 1 after 3 or
// -1, and 9 at index 2 after 7. After 9 nothing is found and the outputs keep their -5.
TEST_F(DmlRel, extension_after)
{
    int vals[] = {7, 5, 9};
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(dml__fatr_set_extended(top, i, vals[i]), E_OK);
    struct {
        int after, found, num, ind;
    } cases[] = {{3, 1, 5, 1}, {-1, 1, 5, 1}, {7, 1, 9, 2}, {9, 0, -5, -5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.after);
        int ind = -5, num = -5, found = -1;
        ASSERT_EQ(dml__rel_lyr_ext_after(top, 0, c.after, &ind, &num, &found), E_OK);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(num, c.num);
        EXPECT_EQ(ind, c.ind);
    }
}

TEST_F(DmlRel, extension_features_added_and_found)
{
    // Pad 4 carries 3, so the added pad becomes feature 8 with the next number, 4. From (800,
    // 900000) the new pad is 200 away and pad 4 is 800 away, so 8 is the nearest.
    ASSERT_EQ(dml__fatr_set_extended(top, 4, 3), E_OK);
    dml_f_struc p = dml_test_pad(1000, 900000, 2540);
    int ind = -1;
    ASSERT_EQ(dml__rel_add_ext(relid, &p, &ind), E_OK);
    EXPECT_EQ(ind, 8);
    int v = 0;
    ASSERT_EQ(dml__fatr_get_extended(top, 8, &v), E_OK);
    EXPECT_EQ(v, 4);
    int dist = 0;
    /* pad 4 at (0, 900000) and the new one at (1000, 900000) both carry a
     * number; pad 5 nearer the point carries none */
    ASSERT_EQ(dml__rel_nearest_ext(relid, 800, 900000, 200000, &ind, &dist), E_OK);
    EXPECT_EQ(ind, 8);
    // Around (100000, 0) no numbered feature is found, which gives -1 and INT_MAX.
    ASSERT_EQ(dml__rel_nearest_ext(relid, 100000, 0, 1000, &ind, &dist), E_OK);
    EXPECT_EQ(ind, -1);
    EXPECT_EQ(dist, INT_MAX);
}

TEST_F(DmlRel, undo_id_minus_one_records_nothing)
{
    // While the undo id is -1, saves record nothing. With it set to 0 one entry is written, and
    // then it goes back to -1. Undoing that entry restores the one record after the store was
    // emptied.
    add(dim(0, 1));
    int count = -1;
    ASSERT_EQ(dml__rel_undo_save(relid, 0, 0, 0), E_OK);
    ASSERT_EQ(dml__rel_undo_save(relid, 2, 1, 0), E_OK);
    ASSERT_EQ(dml__data_undo_count(0, 0, &count), E_OK);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(dml__rel_undo_set(0, 0), E_OK);
    ASSERT_EQ(dml__rel_undo_save(relid, 0, 0, 0), E_OK);
    ASSERT_EQ(dml__rel_undo_set(-1, 0), E_OK);
    ASSERT_EQ(dml__data_undo_count(0, 0, &count), E_OK);
    EXPECT_EQ(count, 1);
    /* the entry gives the relations back */
    ASSERT_EQ(dml__rel_put(relid, nullptr, 0), E_OK);
    int done = 0;
    ASSERT_EQ(dml__data_undo(0, -1, nullptr, &done), E_OK);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rec()->num_rel, 1);
}

TEST_F(DmlRel, chain_walk)
{
    /* lines 0 -> 1 -> 2 tied at no offset */
    add(dim(0, 1));
    add(dim(1, 2));
    rel_elem first;
    ASSERT_EQ(dml__rel_chain_first(relid, &rec()->rel[1], &first), E_OK);
    EXPECT_EQ(first.number, 0);
    /* an offset, a pad or a point mode is no link */
    rel_elem offset = dim(1, 2, 10, 0), pad = dim(4, 1), point = dim(1, 2);
    point.dim.dst.mode = DML_REL_MODE_PS;
    for (const rel_elem *e : {&offset, &pad, &point}) {
        int ok = -1;
        ASSERT_EQ(dml__rel_chain_link(relid, e, &ok), E_OK);
        EXPECT_EQ(ok, 0);
    }
    /* a chain that closes on itself stops at the relation already visited */
    add(dim(2, 0));
    // With 2 -> 0 closing the loop, the walk back from record 1 goes to 0, then to 2, then would
    // reach 1 again, so it stops at record 2.
    ASSERT_EQ(dml__rel_chain_first(relid, &rec()->rel[1], &first), E_OK);
    EXPECT_EQ(first.number, 2);
}

TEST_F(DmlRel, common_anchor)
{
    /* pads 4 (number 1) anchors lines 0 and 1 at their starts */
    ASSERT_EQ(dml__fatr_set_extended(top, 4, 1), E_OK);
    rel_elem a = dim(4, 0), b = dim(4, 1);
    a.dim.dst.mode = b.dim.dst.mode = DML_REL_MODE_PS;
    add(a);
    add(b);
    int tied = -1, at = -1;
    ASSERT_EQ(dml__rel_lyr_common_anchor(top, 0, 1, 1, 1, 0, 900001, &tied, &at), E_OK);
    EXPECT_EQ(tied, 1);
    EXPECT_EQ(at, 1);
    ASSERT_EQ(dml__rel_lyr_common_anchor(top, 0, 2, 1, 1, 0, 900000, &tied, &at), E_OK);
    EXPECT_EQ(tied, 0);
}

// Prints the store and joins the captured lines, dropping each line's prefix up to and including
// the first |.
std::string dump(int relid)
{
    report_capture cap;
    EXPECT_EQ(dml__rel_print(relid), E_OK);
    std::string s;
    for (const std::string &l : cap.lines)
        s += l.substr(l.find('|') + 1);
    return s;
}

// Active records are listed under relations and deleted ones under deleted relations, and the
// expected text is matched exactly, spacing included.
TEST_F(DmlRel, dump)
{
    rel_elem c = con(4, 1, 5, 2, -1);
    rel_elem in[1] = {c};
    ASSERT_EQ(dml__rel_put(relid, in, 1), E_OK);
    EXPECT_EQ(dump(relid), "relations\n"
                           "rel-0 con ind1=4 mode1=1 ind2=5 mode2=2 ind3=-1 mode3=0 p_mode=0 func=0 \n"
                           "deleted relations\n");
    rel_elem d = dim(2, 3, 40, -7);
    d.dim.dst.mode = 2;
    d.dim.angle = 12.5;
    add(d);
    ASSERT_EQ(dml__rel_delete(relid, 0), E_OK);
    EXPECT_EQ(dump(relid), "relations\n"
                           "rel-1 dim src=2 s_mode=0 dst=3 d_mode=2dx=40 dy=-7 angle=12.5 \n"
                           "deleted relations\n"
                           "rel-0 con ind1=4 mode1=1 ind2=5 mode2=2 ind3=-1 mode3=0 p_mode=0 func=0\n");
}

// The centre comes from the two ends and the signed sweep. A half circle from (0, 0) to (20000, 0)
// has centre (10000, 0). The quarters and the three quarters around the origin have centre (0, 0),
// with the clockwise quarter taking a negative sweep. A zero sweep or zero chord is refused and
// leaves the preset centre (7, 7).
TEST_F(DmlRel, arc_centre)
{
    struct {
        const char *id;
        int xs, ys, xe, ye, cw;
        double sweep;
        int status, xc, yc;
    } cases[] = {
        {"half circle", 0, 0, 20000, 0, 0, M_PI, E_OK, 10000, 0},
        {"quarter, counter-clockwise", 10000, 0, 0, 10000, 0, M_PI / 2, E_OK, 0, 0},
        {"quarter, clockwise", 0, 10000, 10000, 0, 1, -M_PI / 2, E_OK, 0, 0},
        {"three quarters", 10000, 0, 0, -10000, 0, 1.5 * M_PI, E_OK, 0, 0},
        {"no sweep", 0, 0, 20000, 0, 0, 0.0, DML_REL_STATUS_ARG, 7, 7},
        {"zero chord", 500, 500, 500, 500, 0, M_PI, DML_REL_STATUS_ARG, 7, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        F_SET_TYPE(&f, DML_F_TYPE_ARC);
        F_SET_ARC_CW(&f, c.cw);
        f.f.arc = {c.xs, c.ys, c.xe, c.ye, 7, 7};
        report_capture cap;
        ASSERT_EQ(dml__rel_arc_centre(&f, c.sweep), c.status);
        EXPECT_NEAR(f.f.arc.xc, c.xc, 1);
        EXPECT_NEAR(f.f.arc.yc, c.yc, 1);
    }
}

} // namespace
