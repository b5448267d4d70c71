/* dml_stp_flip_test.cpp
 *     Flipped and rotated copies of a step: the reversed board stack, the
 *     symmetry checks of layers and drill spans, the names of rotated and
 *     flipped steps, a table rewritten without flips and free angles, and
 *     the repeat under a point. */
#include "../gen/gen_report_capture.h"
#include "dml_f_fixture.h"
#include "dml_stp_fill.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One matrix row to insert below "top". start and end are the span of a drill layer; null for
// either becomes an empty name.
struct flip_row {
    const char *name;
    int type;
    const char *start, *end;
};

class DmlStpFlip : public DmlF
{
protected:
    /* The matrix rows after "top" (row 1 of the fixture). */
    void rows(const std::vector<flip_row> &more)
    {
        // Row 1 holds the fixture's "top", so extra rows are numbered from 2 in the order given.
        int row = 2;
        for (const flip_row &r : more) {
            dml_lst_elem e;
            // Zeroing the whole element leaves unused union members and name buffers empty. strcpy
            // relies on each name fitting its fixed buffer.
            std::memset(&e, 0, sizeof(e));
            e.type = DML_LST_LYR;
            e.row = row++;
            std::strcpy(e.u.lyr.name, r.name);
            e.u.lyr.type = r.type;
            e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
            std::strcpy(e.u.lyr.start_name, r.start ? r.start : "");
            std::strcpy(e.u.lyr.end_name, r.end ? r.end : "");
            // The row's name goes into the failure message to show which insert failed.
            ASSERT_EQ(dml__lst_insert_no_check(lst, &e), E_OK) << r.name;
        }
    }

    int child(int type, const char *name, int parent)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        // Returns NULL_DID when no child of that type and name exists, so callers can test a
        // missing entity with one comparison.
        EXPECT_EQ(dml__data_find(type, name, parent, 0, &exists, &id), E_OK);
        return exists ? id : NULL_DID;
    }

    // Returns the entity id held where the layer's row meets the step's column. Tests use it to
    // see that a new step's column points at its own layers.
    int cell(const char *lyr_name, const char *stp_name)
    {
        int row = -1, id = NULL_DID;
        EXPECT_EQ(dml__lst_lyr_row(lst, lyr_name, &row), E_OK);
        dml_lst_elem e;
        bool found = false;
        EXPECT_EQ(dml__lst_find_stp(lst, stp_name, &e, &found), E_OK);
        EXPECT_TRUE(found);
        EXPECT_EQ(dml__lst_get_id(lst, row, e.col, &id), E_OK);
        return id;
    }

    /* Every entity of the job marked read, as a reader would. */
    void read_all_lyrs(int id = -1)
    {
        // -1 means start from the job. The marking then recurses into every child, so the whole
        // tree is marked read.
        if (id == -1)
            id = job;
        dml_table[id].is_read = 1;
        dml_id_list_struc kids;
        ASSERT_EQ(dml__data_children_get(id, &kids), E_OK);
        for (int i = 0; i < kids.num_ids; i++)
            read_all_lyrs(kids.ids[i]);
        // The children list is freed only when one was allocated, so leaves without children are
        // walked safely.
        if (kids.ids)
            GEN_FREE(kids.ids);
    }

    int sub_stp()
    {
        int id = NULL_DID;
        // Makes a step with no layers and no profile. Tests use it wherever an unprofiled or
        // layerless step is needed.
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_STP, "bare", job, 0, &id), E_OK);
        return id;
    }

    int add(int id, dml_f_struc f)
    {
        // Returns the index the new feature got on the layer, or -1 if the add did not set one.
        int ind = -1;
        EXPECT_EQ(dml__f_add(id, &f, &ind, nullptr), E_OK);
        return ind;
    }
};

// The stack top, inner1, inner2, bottom with a through drill is symmetric, so the flip is allowed.
// Features move between mirrored layers and x is negated: the pad at (1000, 2000) on top becomes
// (-1000, 2000) on the flipped bottom.
TEST_F(DmlStpFlip, four_layer_stack_is_reversed_and_mirrored)
{
    rows({{"inner1", DML_LYR_TYPE_POWER_GROUND, nullptr, nullptr},
          {"inner2", DML_LYR_TYPE_POWER_GROUND, nullptr, nullptr},
          {"bottom", DML_LYR_TYPE_SIGNAL, nullptr, nullptr},
          {"drill", DML_LYR_TYPE_DRL, "top", "bottom"}});
    read_all_lyrs();
    add(top, dml_test_pad(1000, 2000, 500));
    add(top, dml_test_pad(3000, 0, 500));
    int bottom = child(DML_ENT_TYPE_LYR, "bottom", pcb);
    add(bottom, dml_test_line(0, 0, 5000, 0, 300));
    int flipped = NULL_DID;
    ASSERT_EQ(dml__stp_flip(job, "pcb", "pcb.flip", pcb, &flipped, 0), E_OK);
    ASSERT_TRUE(IS_STP(flipped));
    /* the layer now named bottom holds the top's features, mirrored */
    int fb = child(DML_ENT_TYPE_LYR, "bottom", flipped), ft = child(DML_ENT_TYPE_LYR, "top", flipped);
    ASSERT_TRUE(IS_LYR(fb));
    ASSERT_EQ(lyr(fb)->num_f, 2);
    EXPECT_EQ(slot(fb, 0)->f.pad.x, -1000);
    EXPECT_EQ(slot(fb, 0)->f.pad.y, 2000);
    EXPECT_EQ(slot(fb, 1)->f.pad.x, -3000);
    ASSERT_EQ(lyr(ft)->num_f, 1);
    EXPECT_EQ(slot(ft, 0)->f.line.xe, -5000);
    // Limits include the pad size. The pad at 3000 with size 500 ends at -3000 - 250 = -3250 after
    // mirroring.
    EXPECT_EQ(lyr(fb)->limits.x_min, -3250);
    // The matrix column of pcb.flip must point each row at the flipped step's layer of that name,
    // not at the source's.
    EXPECT_EQ(cell("bottom", "pcb.flip"), fb);
    EXPECT_EQ(cell("top", "pcb.flip"), ft);
    EXPECT_EQ(cell("inner1", "pcb.flip"), child(DML_ENT_TYPE_LYR, "inner1", flipped));
    /* the source is untouched */
    EXPECT_EQ(slot(top, 0)->f.pad.x, 1000);
    expect_consistent();
}

TEST_F(DmlStpFlip, refused_flips_make_nothing)
{
    // Each case is refused for a different rule: a power_ground layer facing a signal layer, a
    // drill from top to inner1 with no matching inner2-to-bottom drill, and a destination name
    // that differs from "pcb" only in case.
    struct {
        const char *id;
        std::vector<flip_row> more;
        const char *dest;
        int status;
        const char *message;
    } cases[] = {
        {"layer 2 power_ground against layer 3 signal",
         {{"inner1", DML_LYR_TYPE_POWER_GROUND, nullptr, nullptr},
          {"inner2", DML_LYR_TYPE_SIGNAL, nullptr, nullptr},
          {"bottom", DML_LYR_TYPE_SIGNAL, nullptr, nullptr}},
         "pcb.flip", 48019, "layer inner1 has no corresponding layer"},
        {"a blind drill alone",
         {{"inner1", DML_LYR_TYPE_SIGNAL, nullptr, nullptr},
          {"inner2", DML_LYR_TYPE_SIGNAL, nullptr, nullptr},
          {"bottom", DML_LYR_TYPE_SIGNAL, nullptr, nullptr},
          {"d12", DML_LYR_TYPE_DRL, "top", "inner1"}},
         "pcb.flip", 48019, "drill layer d12 has no corresponding layer"},
        {"the same name", {}, "PCB", 48024, "same name pcb"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        // TearDown then SetUp rebuilds the job, so rows added by one case cannot leak into the
        // next.
        TearDown();
        SetUp();
        rows(k.more);
        read_all_lyrs();
        report_capture cap;
        // -5 is a sentinel, so the check below proves that a refused flip writes NULL_DID into the
        // out id.
        int flipped = -5;
        EXPECT_EQ(dml__stp_flip(job, "pcb", k.dest, pcb, &flipped, 0), k.status);
        EXPECT_TRUE(cap.has(k.message)) << cap.all();
        // No step named pcb.flip may be left behind by a refused flip.
        EXPECT_EQ(child(DML_ENT_TYPE_STP, "pcb.flip", job), NULL_DID);
        EXPECT_EQ(flipped, NULL_DID);
    }
}

// d12 spans top to inner1 and d34 spans inner2 to bottom, so the flip makes them mirror images.
// The pad on d12 at x 100 lands on d34 at x -100, and d12 ends up empty.
TEST_F(DmlStpFlip, blind_drills_exchange_names)
{
    rows({{"inner1", DML_LYR_TYPE_SIGNAL, nullptr, nullptr},
          {"inner2", DML_LYR_TYPE_SIGNAL, nullptr, nullptr},
          {"bottom", DML_LYR_TYPE_SIGNAL, nullptr, nullptr},
          {"d12", DML_LYR_TYPE_DRL, "top", "inner1"},
          {"d34", DML_LYR_TYPE_DRL, "inner2", "bottom"},
          {"plain", DML_LYR_TYPE_DRL, nullptr, nullptr}});
    read_all_lyrs();
    add(child(DML_ENT_TYPE_LYR, "d12", pcb), dml_test_pad(100, 0, 300));
    int flipped = NULL_DID;
    ASSERT_EQ(dml__stp_flip(job, "pcb", "pcb.flip", pcb, &flipped, 0), E_OK);
    int d34 = child(DML_ENT_TYPE_LYR, "d34", flipped);
    ASSERT_EQ(lyr(d34)->num_f, 1);
    EXPECT_EQ(slot(d34, 0)->f.pad.x, -100);
    EXPECT_EQ(lyr(child(DML_ENT_TYPE_LYR, "d12", flipped))->num_f, 0);
    expect_consistent();
}

TEST_F(DmlStpFlip, rotated_and_flipped_steps_by_name)
{
    read_all_lyrs();
    add(top, dml_test_pad(10000, 0, 500, DML_F_SYM_SQUARE));
    int id = NULL_DID;
    /* a quarter turn is the step itself */
    ASSERT_EQ(dml__stp_rotated(pcb, 90.0, &id, 0, 0), E_OK);
    EXPECT_EQ(id, pcb);
    ASSERT_EQ(dml__stp_rotated(pcb, 30.0, &id, 0, 0), E_OK);
    // A free angle gets a new step named from the source and the angle with two decimals.
    int rot = child(DML_ENT_TYPE_STP, "pcb_30.00", job);
    ASSERT_TRUE(IS_STP(rot));
    EXPECT_EQ(id, rot);
    int rtop = child(DML_ENT_TYPE_LYR, "top", rot);
    ASSERT_EQ(lyr(rtop)->num_f, 1);
    // 30 degrees is pi/6. Turning clockwise takes (10000, 0) to about (8660, -5000); each
    // coordinate is checked to within one unit.
    EXPECT_NEAR(slot(rtop, 0)->f.pad.x, 10000 * std::cos(M_PI / 6), 1);
    EXPECT_NEAR(slot(rtop, 0)->f.pad.y, -10000 * std::sin(M_PI / 6), 1); /* angles turn clockwise */
    int again = NULL_DID;
    // Asking again for the same angle returns the step already made instead of creating a second
    // one.
    ASSERT_EQ(dml__stp_rotated(pcb, 30.0, &again, 0, 0), E_OK);
    EXPECT_EQ(again, rot);

    /* with the flag, in a fresh job: the rotated step temporary, then flipped */
    TearDown();
    SetUp();
    read_all_lyrs();
    // With the fourth argument set, the rotated step becomes an intermediate and the call returns
    // the flipped copy made from it.
    ASSERT_EQ(dml__stp_rotated(pcb, 30.0, &id, 1, 0), E_OK);
    rot = child(DML_ENT_TYPE_STP, "pcb_30.00", job);
    int flip = child(DML_ENT_TYPE_STP, "pcb_30.00.flip", job);
    ASSERT_TRUE(IS_STP(rot));
    ASSERT_TRUE(IS_STP(flip));
    EXPECT_EQ(id, flip);
    // Only the intermediate rotated step is marked temporary; the flipped result is kept.
    EXPECT_TRUE(dml_table[rot].temporary);
    EXPECT_FALSE(dml_table[flip].temporary);
}

TEST_F(DmlStpFlip, copies_turned_about_the_origin_or_the_centre)
{
    // The profile is a 2 x 2 inch square from the origin, so its centre is (IN, IN). The pad at
    // (2IN, IN) turned a quarter clockwise about the origin goes to (IN, -2IN). Turned about the
    // centre, its offset (IN, 0) becomes (0, -IN), giving (IN, 0).
    const int IN = DML_UNITS_PER_INCH;
    int extra = NULL_DID;
    // "extra" is created directly under pcb without a matrix row. It is the layer used to see
    // whether layers outside the matrix turn.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "extra", pcb, 0, &extra), E_OK);
    read_all_lyrs();
    dml_prf_set_struc req = {};
    req.kind = DML_PRF_SET_RECT;
    req.width = req.height = 2 * IN;
    ASSERT_EQ(dml__stp_prf_set(pcb, &req), E_OK);
    add(top, dml_test_pad(2 * IN, IN, 500));
    add(extra, dml_test_pad(2 * IN, IN, 500));
    struct {
        const char *name;
        int way, centre;
        int x, y;          /* the pad of "top" after a quarter turn clockwise */
        bool extra_turned; /* layers outside the matrix */
    } cases[] = {
        {"by_matrix", 0, 0, IN, -2 * IN, false},
        {"in_library", 1, 0, IN, -2 * IN, true},
        {"about_centre", 2, 1, IN, 0, false},
        {"centre_flag_off", 2, 0, IN, -2 * IN, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int id = NULL_DID;
        if (c.way == 0)
            ASSERT_EQ(dml__stp_rotate_copy(job, pcb, c.name, &id, 90.0), E_OK);
        else if (c.way == 1)
            ASSERT_EQ(dml__stp_rotate_copy_lib(job, pcb, c.name, &id, 90.0), E_OK);
        else
            ASSERT_EQ(dml__stp_rotate_copy_center(job, pcb, c.name, &id, 90.0, c.centre), E_OK);
        int rtop = child(DML_ENT_TYPE_LYR, "top", id);
        int rextra = child(DML_ENT_TYPE_LYR, "extra", id);
        ASSERT_TRUE(IS_LYR(rtop));
        ASSERT_TRUE(IS_LYR(rextra));
        EXPECT_NEAR(slot(rtop, 0)->f.pad.x, c.x, 1);
        EXPECT_NEAR(slot(rtop, 0)->f.pad.y, c.y, 1);
        // Only the library copy turns layers outside the matrix. The other copies keep the extra
        // pad at x 2IN.
        EXPECT_EQ(slot(rextra, 0)->f.pad.x != 2 * IN, c.extra_turned);
    }
}

TEST_F(DmlStpFlip, closing_online_checks_keeps_the_flag_unless_all_are_asked)
{
    struct {
        // Each row gives the three close flags, the refresh flag before, and the expected refresh
        // flag after. The flag clears only when all three flags are set and it was set before; for
        // example {1, 0, 1, 1, 1} leaves it at 1.
        int buffers, net_attrs, nets, open_before, open_after;
    } cases[] = {
        {1, 1, 1, 1, 0}, {1, 0, 1, 1, 1}, {0, 0, 0, 1, 1}, {1, 1, 1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.buffers << c.net_attrs << c.nets << c.open_before);
        dml_table[pcb].ptr.stp->refresh = c.open_before;
        ASSERT_EQ(dml__stp_online_close(pcb, c.buffers, c.net_attrs, c.nets, -1, -1), E_OK);
        EXPECT_EQ(dml_table[pcb].ptr.stp->refresh, c.open_after);
    }
    dml_table[pcb].ptr.stp->refresh = 1;
    ASSERT_EQ(dml__stp_job_online_close(job, 1, 1, 1), E_OK);
    EXPECT_EQ(dml_table[pcb].ptr.stp->refresh, 0);
    // The job is not a step. The step variant refuses it with DML_STP_STATUS_ARG, while the job
    // variant closes every step under it.
    EXPECT_EQ(dml__stp_online_close(job, 1, 1, 1, -1, -1), DML_STP_STATUS_ARG);
}

TEST_F(DmlStpFlip, unrotate_names_flipped_steps)
{
    int panel = add_stp("panel", 2);
    read_all_lyrs();
    dml_sr_line_struc lines[2] = {};
    lines[0] = {pcb, 0, 0, 0, 0, 1, 1, 1, 0.0, 1, 0};
    lines[1] = {pcb, 50000, 0, 0, 0, 1, 1, 2, 0.0, 0, 1};
    dml_sr_struc sr = {lines, 2};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    dml_sr_struc out = {};
    // The third argument 0 asks for the rewritten table in out. The panel's held table is left as
    // it was.
    ASSERT_EQ(dml__stp_sr_unrotate(panel, &out, 0), E_OK);
    ASSERT_EQ(out.num_s, 2);
    int flip = child(DML_ENT_TYPE_STP, "pcb.flip", job);
    ASSERT_TRUE(IS_STP(flip));
    // The flipped line now places pcb.flip, created for the purpose, with flip cleared and orient
    // 1 turned into 3. The mirrored line keeps pcb, its orient and its mirror.
    EXPECT_EQ(out.s[0].id, flip);
    EXPECT_EQ(out.s[0].orient, 3);
    EXPECT_EQ(out.s[0].flip, 0);
    EXPECT_EQ(out.s[1].id, pcb);
    EXPECT_EQ(out.s[1].orient, 2);
    EXPECT_EQ(out.s[1].mirror, 1);
    // The caller owns out.s and frees it.
    GEN_FREE(out.s);
    /* the held table keeps its flip */
    EXPECT_EQ(dml_table[panel].ptr.stp->sr.s[0].flip, 1);
}

TEST_F(DmlStpFlip, next_repeat_wraps_to_the_only_hit)
{
    int panel = add_stp("panel", 2);
    read_all_lyrs();
    dml_prf_set_struc req = {};
    req.kind = DML_PRF_SET_RECT;
    req.width = req.height = 10000;
    ASSERT_EQ(dml__stp_prf_set(pcb, &req), E_OK);
    dml_sr_line_struc line = {pcb, 0, 0, 20000, 20000, 3, 2, 0, 0.0, 0, 0};
    dml_sr_struc sr = {&line, 1};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    struct {
        const char *id;
        int x, y, line, nx, ny;
        std::vector<int> want;
    } cases[] = {
        {"no start", 45000, 25000, -1, 0, 0, {0, 2, 1}},
        {"start at the hit", 45000, 25000, 0, 2, 1, {0, 2, 1}},
        {"start before the hit", 45000, 25000, 0, 0, 0, {0, 2, 1}},
        {"between the repeats", 15000, 5000, 0, 0, 0, {-1, -1, -1}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.id);
        // Set to 9, so a miss has to write -1 into all three outputs.
        int l = 9, i = 9, j = 9;
        ASSERT_EQ(dml__stp_sr_next_repeat(panel, k.x, k.y, k.line, k.nx, k.ny, &l, &i, &j), E_OK);
        EXPECT_EQ(std::vector<int>({l, i, j}), k.want);
    }
    /* a step without a profile is never hit */
    int hit = 1;
    dml_sr_line_struc bare = {sub_stp(), 0, 0, 0, 0, 1, 1, 0, 0.0, 0, 0};
    // Without a profile there is no area to hit, even at the step's own origin.
    ASSERT_EQ(dml__stp_sr_repeat_hit(&bare, 0, 0, 0, 0, &hit), E_OK);
    EXPECT_EQ(hit, 0);
}

} // namespace
