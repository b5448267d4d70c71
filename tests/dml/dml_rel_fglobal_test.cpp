/* Relations through the layer-wide operations: copies carry dimensions and
 * connections between the copies (turned with the copy), transforms and
 * changes turn the dimensions in place, copied extension numbers continue
 * after the destination's, a layer-wide delete gives up the relations of
 * what it deleted; and a dimension applied by moving its destination. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_test_util.h"

#include <string>
#include <vector>

namespace
{

// Adds an integer .extended feature attribute and a second layer, bot, beneath the base fixture.
// It also marks top, bot and the symbol layer, together with their relation entities, as read
// before the relation calls run.
class DmlRelFglobal : public DmlAtrDefs<DmlF>
{
protected:
    int bot = NULL_DID;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 100000);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        add_lyr(2, {"bot"});
        bot = lyr_of(pcb, "bot");
        ASSERT_NE(bot, NULL_DID);
        for (int id : {top, bot, sym_lyr}) {
            dml_table[id].is_read = 1;
            dml_table[rel_of(id)].is_read = 1;
        }
    }

    void TearDown() override
    {
        // Undo is closed before the base teardown. Looped tests call TearDown then SetUp for each
        // case, so every case starts from empty layers and an empty undo.
        dml__data_undo_close(0);
        DmlAtrDefs<DmlF>::TearDown();
    }

    // Creates the layer's relation entity when the lookup yields NULL_DID, so rec() and add()
    // always have one to work on.
    int rel_of(int lyrid)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__rel_lyr_relid(lyrid, &id), E_OK);
        if (id == NULL_DID) {
            EXPECT_EQ(dml__data_create(DML_ENT_TYPE_REL, "relation", lyrid, 0, &id), E_OK);
        }
        return id;
    }
    rel *rec(int lyrid) { return (rel *)dml_table[rel_of(lyrid)].ptr.any; }
    // The layer's own relation counter, which the tests compare against the relation array's
    // num_rel.
    int lyr_rels(int lyrid) { return dml_table[lyrid].ptr.lyr->lyr_rels; }
    dml_f_struc *f(int lyrid, int i) { return slot(lyrid, i); }

    int line(int lyrid, int xs, int ys, int xe, int ye)
    {
        return add_raw(lyrid, dml_test_line(xs, ys, xe, ye, 2540));
    }
    int pad(int lyrid, int x, int y) { return add_raw(lyrid, dml_test_pad(x, y, 2540)); }
    // Adds one relation with flag 0 and returns the index the call reports, or -1 if none.
    int add(int lyrid, const rel_elem &e)
    {
        int ind = -1;
        EXPECT_EQ(dml__rel_add(rel_of(lyrid), lyrid, &e, 0, &ind), E_OK);
        return ind;
    }
    void ext(int lyrid, int i, int v) { ASSERT_EQ(dml__fatr_set_extended(lyrid, i, v), E_OK); }
    int ext_of(int lyrid, int i)
    {
        int v = 0;
        EXPECT_EQ(dml__fatr_get_extended(lyrid, i, &v), E_OK);
        return v;
    }

    /* Copies from s to d; sel an index list or none (every feature). */
    int copy(int s, int d, const std::vector<int> &sel = {}, const mat_trans_struc *trans = nullptr)
    {
        ind_str list;
        dml__f_ind_str_init(&list);
        for (int i : sel)
            dml__f_ind_str_add(&list, i);
        // An empty selection becomes DML_F_FIND_ALL with no list. The list is freed after the copy
        // whatever it returns.
        dml_fglobal_copy_struc c = {s, d, sel.empty() ? DML_F_FIND_ALL : DML_F_FIND_LIST,
                                    sel.empty() ? nullptr : &list, trans, nullptr, nullptr};
        int st = dml__fglobal_copy(&c);
        dml__f_ind_str_free(&list);
        return st;
    }

    // angle carries a count of quarter turns: quarter(2) is the half turn in the table below, and
    // mirror sets the mirror flag.
    static mat_trans_struc quarter(int q, int mirror = 0)
    {
        mat_trans_struc t;
        std::memset(&t, 0, sizeof t);
        t.angle = q;
        t.mirror = mirror;
        return t;
    }

    // Deleted relations stay in the array with their flag set, so the live count skips them
    // instead of using num_rel.
    int live(int lyrid)
    {
        int n = 0;
        for (int i = 0; i < rec(lyrid)->num_rel; i++)
            n += !rec(lyrid)->rel[i].deleted;
        return n;
    }
};

/* ---- Copy ---- */

TEST_F(DmlRelFglobal, a_copy_carries_a_relation_only_when_all_its_features_go)
{
    struct {
        const char *id;
        std::vector<int> sel; /* of line 0, pad 1, line 2 */
        bool connection;
        int rels;
    } cases[] = {
        {"line and pad with their dimension", {}, false, 1},
        {"only the pad", {1}, false, 0},
        {"a connection without a corner", {0, 2}, true, 1},
        {"half of a connection", {2}, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Resets the layers and undo so each case starts from the same three features.
        TearDown();
        SetUp();
        line(top, 0, 0, 500000, 0);
        pad(top, 200000, 300000);
        line(top, 500000, 0, 500000, 400000);
        if (c.connection)
            add(top, con(0, DML_REL_MODE_PE, 2, DML_REL_MODE_PS));
        else
            add(top, dim(1, 0, 0, -300000));
        /* bot already holds a feature, so the copies' indices differ */
        pad(bot, 9000000, 9000000);
        ASSERT_EQ(copy(top, bot, c.sel), E_OK);
        ASSERT_EQ(rec(bot)->num_rel, c.rels);
        EXPECT_EQ(lyr_rels(bot), c.rels);
        if (!c.rels)
            continue;
        const rel_elem &r = rec(bot)->rel[0];
        EXPECT_EQ(r.number, 0);
        if (c.connection) {
            EXPECT_EQ(r.con.f1.index, 1);
            EXPECT_EQ(r.con.f2.index, 2);
            EXPECT_EQ(r.con.f1.mode, DML_REL_MODE_PE);
            // -1 here means the connection has no third feature.
            EXPECT_EQ(r.con.f3.index, -1);
        } else {
            EXPECT_EQ(r.dim.src.index, 2);
            EXPECT_EQ(r.dim.dst.index, 1);
            EXPECT_EQ(r.dim.dy, -300000);
            EXPECT_EQ(r.dim.is_special, 0);
        }
    }
}

/* The walk stops at the count it started with and fetches every relation
 * anew: twenty relations fill the room, the copies make it grow. */
TEST_F(DmlRelFglobal, a_copy_within_one_layer_does_not_copy_its_new_relations)
{
    for (int i = 0; i < 20; i++) {
        line(top, 0, i * 100000, 500000, i * 100000);
        pad(top, 200000, i * 100000 + 50000);
        add(top, dim(2 * i + 1, 2 * i, 0, -50000));
    }
    ASSERT_EQ(rec(top)->rel_alloc, 20);
    ASSERT_EQ(copy(top, top), E_OK);
    // The 40 copied features sit at 40..79, and exactly 20 new relations point at them (src
    // 40+2i+1, dst 40+2i). A walk that picked up its own copies would have gone past 40.
    ASSERT_EQ(rec(top)->num_rel, 40);
    for (int i = 0; i < 20; i++) {
        const rel_elem &r = rec(top)->rel[20 + i];
        EXPECT_EQ(r.dim.src.index, 40 + 2 * i + 1) << i;
        EXPECT_EQ(r.dim.dst.index, 40 + 2 * i) << i;
    }
    rel_elem *all = nullptr;
    int n = 0;
    ASSERT_EQ(dml__rel_get(rel_of(top), &all, &n), E_OK) << "every relation passes its check";
    dml__rel_arr_free(all, n);
}

/* A dimension from a pad to a whole line, copied under a transform. */
TEST_F(DmlRelFglobal, a_copied_dimension_turns_with_the_copy)
{
    struct {
        const char *id;
        mat_trans_struc trans;
        double angle;
        int linetype, outline;
        double angle_after;
        int linetype_after, outline_after, dx, dy, dim_x, dim_y;
    } cases[] = {
        {"quarter turn of horz", quarter(1), 0, 0, 1, 0, 1, 2, 0, -100000, 20000, -10000},
        {"quarter turn of diag", quarter(3), 0, 2, 2, 0, 1, 1, 0, 100000, -20000, 10000},
        {"half turn keeps the line type", quarter(2), 0, 1, 1, 0, 1, 1, -100000, 0, -10000, -20000},
        {"quarter turn of angle 30", quarter(1), 30, 0, 0, 120, 0, 0, 0, -100000, 20000, -10000},
        {"mirrored angle 30", quarter(0, 1), 30, 0, 0, 330, 0, 0, -100000, 0, -10000, 20000},
        {"mirrored angle 0 stays 0", quarter(0, 1), 0, 0, 0, 0, 0, 0, -100000, 0, -10000, 20000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        line(top, 0, 0, 500000, 0);
        pad(top, 0, 300000);
        rel_elem e = dim(1, 0, 100000, 0);
        e.dim.angle = c.angle;
        e.dim.linetype = c.linetype;
        e.grp.prm.outline_mode = c.outline;
        e.grp.dim_x = 10000;
        e.grp.dim_y = 20000;
        add(top, e);
        ASSERT_EQ(copy(top, bot, {}, &c.trans), E_OK);
        ASSERT_EQ(rec(bot)->num_rel, 1);
        const rel_elem &r = rec(bot)->rel[0];
        EXPECT_NEAR(r.dim.angle, c.angle_after, 1e-9);
        EXPECT_EQ(r.dim.linetype, c.linetype_after);
        EXPECT_EQ(r.grp.prm.outline_mode, c.outline_after);
        EXPECT_EQ(r.dim.dx, c.dx);
        EXPECT_EQ(r.dim.dy, c.dy);
        EXPECT_EQ(r.grp.dim_x, c.dim_x);
        EXPECT_EQ(r.grp.dim_y, c.dim_y);
    }
}

TEST_F(DmlRelFglobal, the_angle_rule_needs_a_whole_line_destination)
{
    /* pad to pad: the angle and line type stay under a quarter turn */
    pad(top, 0, 0);
    pad(top, 100000, 0);
    // Both ends are pads, so angle 30 and line type 0 come out unchanged. The offset (100000,0)
    // still turns to (0,-100000).
    rel_elem e = dim(0, 1, 100000, 0);
    e.dim.angle = 30;
    add(top, e);
    mat_trans_struc t = quarter(1);
    ASSERT_EQ(copy(top, bot, {}, &t), E_OK);
    ASSERT_EQ(rec(bot)->num_rel, 1);
    EXPECT_NEAR(rec(bot)->rel[0].dim.angle, 30, 1e-9);
    EXPECT_EQ(rec(bot)->rel[0].dim.linetype, 0);
    EXPECT_EQ(rec(bot)->rel[0].dim.dy, -100000);
}

TEST_F(DmlRelFglobal, dimensions_copied_from_a_symbol_are_special)
{
    add_raw(sym_lyr, dml_test_line(0, 0, 500000, 0, 2540));
    add_raw(sym_lyr, dml_test_pad(0, 300000, 2540));
    add(sym_lyr, dim(1, 0, 0, -300000));
    ASSERT_EQ(copy(sym_lyr, bot), E_OK);
    ASSERT_EQ(rec(bot)->num_rel, 1);
    // The same dimension copied from top keeps is_special at 0 in the first copy test, so the flag
    // comes from the symbol source.
    EXPECT_EQ(rec(bot)->rel[0].dim.is_special, 1);
}

TEST_F(DmlRelFglobal, copied_extension_numbers_continue_after_the_destination)
{
    int a = pad(bot, 0, 0), b = pad(bot, 100000, 0), c = pad(bot, 200000, 0);
    ext(bot, a, 5);
    ext(bot, b, DML_ATR_EXTENDED_HIDE);
    ext(bot, c, 2);
    // bot's highest number is 5 (2 is lower and HIDE is not counted as a number). top's 1 and 2
    // land at 6 and 7, HIDE is kept, and r, with no number, stays 0.
    int p = pad(top, 0, 500000), q = pad(top, 100000, 500000), h = line(top, 0, 0, 100000, 0), r = pad(top, 1, 1);
    ext(top, p, 1);
    ext(top, q, 2);
    ext(top, h, DML_ATR_EXTENDED_HIDE);
    (void)r;
    ASSERT_EQ(copy(top, bot), E_OK);
    EXPECT_EQ(ext_of(bot, 3), 6);
    EXPECT_EQ(ext_of(bot, 4), 7);
    EXPECT_EQ(ext_of(bot, 5), DML_ATR_EXTENDED_HIDE);
    EXPECT_EQ(ext_of(bot, 6), 0);
    // Existing features of the destination keep their numbers.
    EXPECT_EQ(ext_of(bot, a), 5);
    /* into an empty layer the numbers stay */
    int empty = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "empty", pcb, 0, &empty), E_OK);
    dml_table[empty].is_read = 1;
    ASSERT_EQ(copy(top, empty), E_OK);
    // With no numbers in the destination there is nothing to continue after, so 1 and 2 are kept
    // as they are.
    EXPECT_EQ(ext_of(empty, 0), 1);
    EXPECT_EQ(ext_of(empty, 1), 2);
}

TEST_F(DmlRelFglobal, the_anchor_copy_and_the_new_indices)
{
    struct {
        const char *id;
        bool anchor_ext;
        std::vector<int> sel;
        int anchor;
    } cases[] = {
        {"an extension pad at the origin", true, {}, 3},
        {"filtered out", true, {0, 1}, -1},
        {"no anchor pad", false, {}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        pad(bot, 7, 7);
        // n lies at the origin without a number, so it is not taken as the anchor. a, also at the
        // origin, becomes one only once it is numbered.
        int n = pad(top, 0, 0); /* at the origin, no number */
        int o = pad(top, 100, 0);
        int a = pad(top, 0, 0);
        ext(top, o, 1);
        if (c.anchor_ext)
            ext(top, a, 2);
        (void)n;
        ASSERT_EQ(copy(top, bot, c.sel), E_OK);
        int anchor = -2;
        ASSERT_EQ(dml__rel_fcopy_anchor(&anchor), E_OK);
        // A full copy with a numbered a gives its copy index 3, after bot's pad and the copies of
        // n and o. Leaving a out, or leaving it unnumbered, gives -1.
        EXPECT_EQ(anchor, c.anchor);
        ind_str inds;
        ASSERT_EQ(dml__rel_fcopy_new_inds(&inds), E_OK);
        std::vector<int> got(inds.ind, inds.ind + inds.num_ind);
        dml__f_ind_str_free(&inds);
        std::vector<int> want;
        // The new indices are consecutive, starting right after bot's single pad: 1..3 for a full
        // copy, 1..2 for {0,1}.
        for (size_t i = 0; i < (c.sel.empty() ? 3 : c.sel.size()); i++)
            want.push_back(1 + (int)i);
        EXPECT_EQ(got, want);
    }
}

/* A layer made in memory has no relation entity: its features are copied
 * and transformed all the same. */
TEST_F(DmlRelFglobal, layers_without_relations_copy_and_transform)
{
    int bare = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "bare", pcb, 0, &bare), E_OK);
    int relid = NULL_DID;
    ASSERT_EQ(dml__rel_lyr_relid(bare, &relid), E_OK);
    // Removes the relation entity if one was created with the layer, so bare really has none.
    if (relid != NULL_DID) {
        ASSERT_EQ(dml__data_delete_no_record(relid), E_OK);
    }
    dml_table[bare].is_read = 1;
    line(top, 0, 0, 500000, 0);
    pad(top, 0, 300000);
    add(top, dim(1, 0, 0, -300000));
    EXPECT_EQ(copy(top, bare), E_OK);
    EXPECT_EQ(copy(bare, bot), E_OK);
    // bare never received the dimension, so there was nothing for the copy into bot to carry.
    EXPECT_EQ(rec(bot)->num_rel, 0);
    mat_trans_struc t = quarter(1);
    EXPECT_EQ(dml__fglobal_transform(bare, DML_F_FIND_ALL, nullptr, &t, nullptr, nullptr), E_OK);
    // The quarter turn maps the line's end (500000,0) to (0,-500000), so features turn even
    // without relations.
    EXPECT_EQ(f(bare, 0)->f.line.ye, -500000);
}

/* ---- Transform and change in place ---- */

TEST_F(DmlRelFglobal, a_transform_turns_dimensions_whose_features_all_moved)
{
    struct {
        const char *id;
        std::vector<int> sel;
        int dx, dy, linetype;
    } cases[] = {
        {"both features", {}, 0, -100000, 1},
        {"only the destination", {0}, 100000, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        line(top, 0, 0, 500000, 0);
        pad(top, 0, 300000);
        add(top, dim(1, 0, 100000, 0));
        add(top, con(0, DML_REL_MODE_PE, 0, DML_REL_MODE_PS));
        rel_elem before_con = rec(top)->rel[1];
        ind_str list;
        dml__f_ind_str_init(&list);
        for (int i : c.sel)
            dml__f_ind_str_add(&list, i);
        mat_trans_struc t = quarter(1);
        ASSERT_EQ(dml__fglobal_transform(top, c.sel.empty() ? DML_F_FIND_ALL : DML_F_FIND_LIST,
                                         c.sel.empty() ? nullptr : &list, &t, nullptr, nullptr),
                  E_OK);
        dml__f_ind_str_free(&list);
        const rel_elem &r = rec(top)->rel[0];
        EXPECT_EQ(r.dim.dx, c.dx);
        EXPECT_EQ(r.dim.dy, c.dy);
        EXPECT_EQ(r.dim.linetype, c.linetype);
        EXPECT_EQ(std::memcmp(&rec(top)->rel[1], &before_con, sizeof before_con), 0) << "connections stay";
    }
}

/* The offsets turn as the line does (dx, dy is a fifth of it) and the text
 * box, put at the line's end, follows that end. */
TEST_F(DmlRelFglobal, a_change_turns_dimensions_about_its_centre)
{
    struct {
        const char *id;
        int flags;
        double angle, angle_before;
        bool exact; /* offsets exact (no free angle) */
        int linetype, outline;
        double angle_after;
    } cases[] = {
        {"rotate 90 at angle 0", DML_F_CHANGE_ROTATE, 90, 0, true, 1, 2, 0},
        {"rotate 270 at angle 0", DML_F_CHANGE_ROTATE, 270, 0, true, 1, 2, 0},
        {"rotate 180 at angle 0", DML_F_CHANGE_ROTATE, 180, 0, true, 0, 1, 0},
        {"rotate 45 at angle 0", DML_F_CHANGE_ROTATE, 45, 0, false, 0, 1, 45},
        {"rotate 90 at angle 300", DML_F_CHANGE_ROTATE, 90, 300, true, 0, 2, 30},
        {"mirror at angle 30", DML_F_CHANGE_MIRROR, 0, 30, true, 0, 1, 330},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        line(top, 0, 0, 500000, 0);
        pad(top, 0, 300000);
        rel_elem e = dim(1, 0, 100000, 0);
        e.dim.angle = c.angle_before;
        e.grp.prm.outline_mode = 1;
        e.grp.dim_x = 500000;
        e.grp.dim_y = 0;
        add(top, e);
        dml_f_change_struc chg = {0, c.flags, 1000000, 0, c.angle, 1.0, 1.0};
        ASSERT_EQ(dml__fglobal_change(top, DML_F_FIND_ALL, nullptr, &chg, nullptr, nullptr), E_OK);
        const rel_elem &r = rec(top)->rel[0];
        const auto &ln = f(top, 0)->f.line;
        if (c.exact) {
            // The starting offset 100000 is a fifth of the 500000 line and the box sits at the
            // line's end, so after an exact turn both must follow the moved line.
            EXPECT_EQ(r.dim.dx, (ln.xe - ln.xs) / 5);
            EXPECT_EQ(r.dim.dy, (ln.ye - ln.ys) / 5);
            EXPECT_EQ(r.grp.dim_x, ln.xe);
            EXPECT_EQ(r.grp.dim_y, ln.ye);
            EXPECT_NE(ln.xe, 500000) << "the line moved";
        }
        EXPECT_EQ(r.dim.linetype, c.linetype);
        EXPECT_EQ(r.grp.prm.outline_mode, c.outline);
        EXPECT_NEAR(r.dim.angle, c.angle_after, 1e-9);
    }
}

/* ---- Delete ---- */

TEST_F(DmlRelFglobal, a_layer_wide_delete_gives_up_the_relations_of_what_it_deleted)
{
    line(top, 0, 0, 500000, 0);
    pad(top, 0, 300000);
    line(top, 500000, 0, 500000, 400000);
    pad(top, 900000, 300000);
    add(top, dim(1, 0, 0, -300000));
    add(top, con(0, DML_REL_MODE_PE, 2, DML_REL_MODE_PS));
    add(top, dim(3, 2, 0, 0));
    ind_str list;
    dml__f_ind_str_init(&list);
    dml__f_ind_str_add(&list, 0);
    int count = 0;
    // Feature 0 is the line that dimension 0 and the connection both use. Dimension 2 uses only
    // features 2 and 3, so it alone stays live.
    ASSERT_EQ(dml__fglobal_delete(top, DML_F_FIND_LIST, &list, 1, &count, nullptr), E_OK);
    dml__f_ind_str_free(&list);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(rec(top)->rel[0].deleted, 1);
    EXPECT_EQ(rec(top)->rel[1].deleted, 1);
    EXPECT_EQ(rec(top)->rel[2].deleted, 0);
    rel_elem *all = nullptr;
    int n = 0;
    ASSERT_EQ(dml__rel_get(rel_of(top), &all, &n), E_OK) << "the layer's relations still pass their check";
    dml__rel_arr_free(all, n);
    /* deleting everything leaves no live relation */
    ASSERT_EQ(dml__fglobal_delete(top, DML_F_FIND_ALL, nullptr, 1, &count, nullptr), E_OK);
    EXPECT_EQ(live(top), 0);
}

/* ---- Dimension application ---- */

class DmlRelApply : public DmlRelFglobal
{
protected:
    int relid = NULL_DID;
    // Indices of pad X (0), line L (1) and pad P (2); num is the index of the X-to-L dimension.
    int x = -1, l = -1, p = -1, num = -1;

    /* pad X holds the whole line L 1,000,000 above it; L holds pad P. */
    void SetUp() override
    {
        DmlRelFglobal::SetUp();
        relid = rel_of(top);
        x = pad(top, 0, 0);
        l = line(top, 0, 1000000, 2000000, 1000000);
        p = pad(top, 1000000, 1300000);
        add(top, dim(l, p, 0, 300000));
        // L sits at 1,000,000 but this dimension asks for 1,200,000, so applying it must move L by
        // 200,000.
        num = add(top, dim(x, l, 0, 1200000));
    }

    int undo_count()
    {
        int n = -1;
        EXPECT_EQ(dml__data_undo_count(0, 0, &n), E_OK);
        return n;
    }
};

TEST_F(DmlRelApply, the_destination_moves_and_drags_what_it_holds)
{
    dml_f_struc moved = *f(top, l);
    // L's new position, 1,200,000 above X, as the dimension demands.
    moved.f.line.ys = moved.f.line.ye = 1200000;
    ASSERT_EQ(dml__rel_dim_move_dst(relid, &rec(top)->rel[num], num, &moved, 1, nullptr, 0, 0), E_OK);
    EXPECT_EQ(f(top, l)->f.line.ys, 1200000);
    // P keeps its 300,000 above L, so it is dragged from 1,300,000 to 1,500,000.
    EXPECT_EQ(f(top, p)->f.pad.y, 1500000);
    for (int i = 0; i < rec(top)->num_rel; i++) {
        // After the move, no relation is still marked as driving or affected.
        EXPECT_EQ(rec(top)->rel[i].driving, 0) << i;
        EXPECT_EQ(rec(top)->rel[i].affected, 0) << i;
    }
    EXPECT_EQ(undo_count(), 2) << "the layer recorded before the move";
}

TEST_F(DmlRelApply, without_the_solve_flag_nothing_is_marked_and_the_relations_are_kept)
{
    dml_f_struc moved = *f(top, l);
    moved.f.line.ys = moved.f.line.ye = 1200000;
    // Clears the change flags so the call itself must set DML_CHANGE_DATA, as the last assertion
    // checks.
    dml_table[relid].change->flags = 0;
    ASSERT_EQ(dml__rel_dim_move_dst(relid, &rec(top)->rel[num], num, &moved, 0, nullptr, -1, 0), E_OK);
    EXPECT_EQ(f(top, l)->f.line.ys, 1200000);
    EXPECT_EQ(f(top, p)->f.pad.y, 1300000) << "nothing driven";
    EXPECT_EQ(live(top), 2) << "relations follow (mode 1), none given up";
    for (int i = 0; i < rec(top)->num_rel; i++)
        EXPECT_EQ(rec(top)->rel[i].affected, 0) << i;
    EXPECT_TRUE(dml_table[relid].change->flags & DML_CHANGE_DATA);
}

TEST_F(DmlRelApply, a_failing_replace_is_passed_up_and_the_undo_id_reset)
{
    report_capture cap;
    dml_f_struc moved = *f(top, l);
    // The layer holds only three features, so index 99 makes the feature replace fail;
    // report_capture holds the reports this produces.
    moved.ind = 99;
    EXPECT_NE(dml__rel_dim_move_dst(relid, &rec(top)->rel[num], num, &moved, 1, nullptr, 0, 0), E_OK);
    int before = undo_count();
    // A save now adds no record, which shows the relation's undo id was reset after the failure.
    ASSERT_EQ(dml__rel_undo_save(relid, 0, 0, 0), E_OK);
    EXPECT_EQ(undo_count(), before) << "the relation undo id is -1 again";
    /* a record that fails its check ends before any undo record */
    TearDown();
    SetUp();
    rel_elem bad = rec(top)->rel[num];
    // Index 55 names no feature, so the dimension fails its check with DML_REL_STATUS_ARG before
    // any undo record is written.
    bad.dim.dst.index = 55;
    EXPECT_EQ(dml__rel_dim_move_dst(relid, &bad, num, f(top, l), 1, nullptr, 0, 0), DML_REL_STATUS_ARG);
    EXPECT_EQ(undo_count(), 0);
}

} // namespace
