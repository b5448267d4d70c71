/* Step creation and copy: a new step with or without a matrix, a taken
 * name, a symbol copied under a new name, a table copied under a free angle,
 * a panel layer flattened and a step copied into another job's matrix. */
#include "../gen/gen_report_capture.h"
#include "dml_f_fixture.h"
#include "dml_stp_fixture.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Collects the names of a step's layer children as a set, so comparisons ignore order, and leaves
// out layers whose temporary flag is set.
std::set<std::string> layer_names(int stpid)
{
    std::set<std::string> names;
    for (int id : dml_test_kids(stpid))
        if (IS_LYR(id) && !dml_table[id].temporary)
            names.insert(dml_table[id].name);
    return names;
}

using DmlStpCopy = DmlStp;

// With no matrix in the job, the new step copies each of the reference's layers by name but none
// of their features. The reference's top gets one pad so that a zero count on the copy's top shows
// the features stayed behind. Of the reference's three layers, the expected set leaves out
// "scratch".
TEST_F(DmlStpCopy, step_from_a_reference_without_matrix_gets_its_layers_empty)
{
    int ref = dml_test_create(DML_ENT_TYPE_STP, "ref", job);
    int top = dml_test_create(DML_ENT_TYPE_LYR, "top", ref);
    dml_test_create(DML_ENT_TYPE_LYR, "bot", ref);
    dml_test_create(DML_ENT_TYPE_LYR, "scratch", ref, 1);
    dml_table[top].is_read = 1;
    int ind = -1;
    dml_f_struc f = dml_test_pad(0, 0, 1000);
    ASSERT_EQ(dml__f_add_raw(top, &f, &ind), E_OK);
    int stpid = NULL_DID;
    // ref is passed as the reference step, and stpid receives the new step's id on success.
    ASSERT_EQ(dml__stp_create(job, "new", ref, &stpid), E_OK);
    ASSERT_TRUE(IS_STP(stpid));
    EXPECT_EQ(layer_names(stpid), (std::set<std::string>{"top", "bot"}));
    int new_top = dml_test_find(DML_ENT_TYPE_LYR, "top", stpid);
    int num = -1;
    ASSERT_EQ(dml__f_num_f(new_top, &num), E_OK);
    EXPECT_EQ(num, 0);
}

// "pcb" already exists in the DmlStp fixture, so creating it again returns DML_STP_STATUS_EXISTS
// and reports an error that names the step.
TEST_F(DmlStpCopy, taken_name_is_refused)
{
    report_capture cap;
    // 77 is a sentinel: the last check shows that a refused create leaves the output id untouched.
    int stpid = 77;
    EXPECT_EQ(dml__stp_create(job, "pcb", NULL_DID, &stpid), DML_STP_STATUS_EXISTS);
    EXPECT_TRUE(cap.has("ERROR|step already exists - pcb")) << cap.all();
    EXPECT_EQ(stpid, 77);
}

// The symbol's layer shares the symbol's name, and the copy renames that layer after the copy
// ("pad1" becomes "pad2") instead of keeping the old name.
TEST_F(DmlStpCopy, symbol_copy_names_its_own_layer_after_the_copy)
{
    int pad1 = dml_test_create(DML_ENT_TYPE_SYM, "pad1", job);
    int pad1_lyr = dml_test_create(DML_ENT_TYPE_LYR, "pad1", pad1);
    dml_table[pad1_lyr].is_read = 1;
    int pad2 = NULL_DID;
    ASSERT_EQ(dml__data_copy(pad1, job, "pad2", &pad2), E_OK);
    ASSERT_TRUE(IS_SYM(pad2));
    EXPECT_EQ(layer_names(pad2), (std::set<std::string>{"pad2"}));
}

/* Under a placement turned by 30 degrees a 2 x 2 line becomes four single
 * repeats, (1,1), (1,0), (0,1), then (0,0). */
TEST_F(DmlStpCopy, table_under_a_free_angle_breaks_into_single_repeats)
{
    // One line of pcb at (1000, 2000), repeated 2 x 2 with pitches 5000 and 7000, matching the
    // point arithmetic in the loop below.
    set_table(panel, {dml_test_sr(pcb, 1000, 2000, 5000, 7000, 2, 2)});
    dml_trans_sr_struc place = {};
    // Thirty degrees is not a quarter turn, so the transform marks angle as -1 (free) and keeps
    // the radians in rad_angle, which the loop compares against.
    ASSERT_EQ(dml__trans_set_angle(M_PI / 6, &place.trans), E_OK);
    ASSERT_EQ(place.trans.angle, -1);
    ASSERT_EQ(dml__stp_copy_to_step(panel, sub, &place, 1, 0, 0, -1, 0), E_OK);
    std::vector<dml_sr_line_struc> got = table(sub);
    ASSERT_EQ(got.size(), 4u);
    // This is the order the copy emits the repeats in: the last column first, and within each
    // column the last row first.
    const int order[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        // Each repeat's untransformed origin, pushed through the placement. For k = 1, order (1,
        // 0) gives (1000 + 5000, 2000 + 0) = (6000, 2000) before the turn.
        mat_point_struc p = {1000 + order[k][0] * 5000, 2000 + order[k][1] * 7000};
        mat__trans_point(&p, &place.trans);
        EXPECT_EQ(got[k].id, pcb);
        EXPECT_EQ(got[k].nx, 1);
        EXPECT_EQ(got[k].ny, 1);
        EXPECT_NEAR(got[k].x, p.x, 1);
        EXPECT_NEAR(got[k].y, p.y, 1);
        // Each single repeat carries orient -1 with the free angle in angle, rather than a
        // quarter-turn code.
        EXPECT_EQ(got[k].orient, -1);
        EXPECT_NEAR(got[k].angle, place.trans.rad_angle, 1e-9);
    }
    /* without a placement the line is appended as it is */
    ASSERT_EQ(dml__stp_copy_to_step(panel, sub, nullptr, 1, 0, 0, -1, 0), E_OK);
    // With a null placement the line is not broken up, so the table grows from 4 to 5 lines and
    // the last line equals the panel's line.
    ASSERT_EQ(table(sub).size(), 5u);
    EXPECT_TRUE(dml_test_same_line(table(sub)[4], table(panel)[0]));
    // Copying a step into itself is refused with DML_STP_STATUS_ARG.
    EXPECT_EQ(dml__stp_copy_to_step(panel, panel, nullptr, 1, 0, 0, -1, 0), DML_STP_STATUS_ARG);
}

/* Flattening a panel layer adds the repeats' features, not the panel's own. */
TEST_F(DmlStpCopy, flattening_adds_only_the_repeats_features)
{
    // sub gets a "top" layer so that the flattened features have a namesake layer to land in.
    int pcb_top = pcb_lyrs[0], panel_top = panel_lyrs[0];
    int sub_top = dml_test_create(DML_ENT_TYPE_LYR, "top", sub);
    dml_table[sub_top].is_read = 1;
    int ind = -1;
    dml_f_struc f = dml_test_pad(100, 100, 1000);
    ASSERT_EQ(dml__f_add(pcb_top, &f, &ind, nullptr), E_OK);
    // The panel's own pad is far away and uses symbol 3000, so if it were copied it would be told
    // apart from pcb's 1000 pads.
    dml_f_struc own = dml_test_pad(-500000, 0, 3000);
    ASSERT_EQ(dml__f_add(panel_top, &own, &ind, nullptr), E_OK);
    // Three repeats of pcb along x at 0, 20000 and 40000, so the copies of pcb's pad at x = 100
    // land at 100, 20100 and 40100.
    set_table(panel, {dml_test_sr(pcb, 0, 0, 20000, 0, 3, 1)});
    ASSERT_EQ(dml__stp_copy_to_step(panel, sub, nullptr, 1, 0, 1, -1, 0), E_OK);
    int num = -1;
    ASSERT_EQ(dml__f_num_f(sub_top, &num), E_OK);
    ASSERT_EQ(num, 3);
    for (int i = 0; i < 3; i++) {
        const dml_f_struc *g = DML_LYR_F(dml_table[sub_top].ptr.lyr) + i;
        EXPECT_EQ(g->sym, 1000);
        EXPECT_EQ(g->f.pad.x, 100 + 20000 * i);
    }
    EXPECT_TRUE(table(sub).empty()); /* a flattening copies no lines */
}

/* Copying layers between steps skips layers without a namesake and moves
 * the features by the placement. */
TEST_F(DmlStpCopy, layers_copy_under_a_placement)
{
    // A single pad on pcb's second layer at x = 100. With an offset of 1000 in the placement, it
    // should reach the panel's second layer at x = 1100.
    int ind = -1;
    dml_f_struc f = dml_test_pad(100, 200, 1000);
    ASSERT_EQ(dml__f_add(pcb_lyrs[1], &f, &ind, nullptr), E_OK);
    dml_trans_sr_struc place = {};
    place.trans.offset = {1000, 0};
    ASSERT_EQ(dml__stp_copy_to_step(pcb, panel, &place, 0, 1, 0, -1, 0), E_OK);
    int num = -1;
    ASSERT_EQ(dml__f_num_f(panel_lyrs[1], &num), E_OK);
    ASSERT_EQ(num, 1);
    EXPECT_EQ(DML_LYR_F(dml_table[panel_lyrs[1]].ptr.lyr)->f.pad.x, 1100);
}

// Reuses the DmlLst fixture, which supplies the job, its matrix list lst, and the add_stp and
// add_lyr helpers.
class DmlStpMatrix : public DmlLst
{
};

TEST_F(DmlStpMatrix, step_in_a_job_with_a_matrix_takes_the_matrix_layers)
{
    // The matrix gets a step row and the layer rows "top" and "bot". The reference step ref holds
    // only "other", which has no matrix row.
    int pcb = add_stp("pcb", 1);
    add_lyr(1, {"top"});
    add_lyr(2, {"bot"});
    int ref = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "ref", job, 0, &ref), E_OK);
    int lyr = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "other", ref, 0, &lyr), E_OK);
    (void)pcb;
    int stpid = NULL_DID;
    // When the job has a matrix, the new step takes its layers from the matrix rows instead of
    // from the reference, so "other" is absent.
    ASSERT_EQ(dml__stp_create(job, "new", ref, &stpid), E_OK);
    ASSERT_TRUE(IS_STP(stpid));
    EXPECT_EQ(layer_names(stpid), (std::set<std::string>{"top", "bot"}));
    bool found = false;
    dml_lst_elem e;
    // The create also adds a step row named "new" to the matrix.
    ASSERT_EQ(dml__lst_find_stp(lst, "new", &e, &found), E_OK);
    EXPECT_TRUE(found);
}

/* A step copied from this job into another job with a matrix. The other
 * job's matrix either has no layer row (the source's rows come over, so the
 * copied layers keep their type, context and polarity) or already has one
 * (a layer it lacks gets a default row: signal, misc, positive). */
struct copy_rows_case {
    // Label passed to SCOPED_TRACE.
    const char *id;
    // Layer rows put into the destination job's matrix before the copy.
    std::vector<dml_lst_test_row> dest_rows;
    std::vector<dml_lst_test_row> want; /* the destination's rows afterwards, by name */
};

TEST_F(DmlStpMatrix, step_copied_into_another_job_brings_its_layer_rows)
{
    // A context of 0 stands for the board context, as the check on e.u.lyr.context below maps 0 to
    // DML_LYR_CONTEXT_BOARD.
    const dml_lst_test_row src_rows[] = {{"top", DML_LYR_TYPE_SIGNAL, 0, DML_LYR_POL_POSITIVE},
                                         {"sm", DML_LYR_TYPE_SOLDER_MASK, 0, DML_LYR_POL_NEGATIVE},
                                         {"doc", DML_LYR_TYPE_DOC, DML_LYR_CONTEXT_MISC, DML_LYR_POL_POSITIVE}};
    // In "a row" the destination already holds "top", so "top" keeps that row. The missing "sm"
    // and "doc" get signal, misc, positive rows, even though in the source "sm" is a negative
    // solder mask.
    const copy_rows_case cases[] = {
        {"no rows", {}, {src_rows[0], src_rows[1], src_rows[2]}},
        {"a row",
         {{"top", DML_LYR_TYPE_SIGNAL, 0, DML_LYR_POL_POSITIVE}},
         {src_rows[0],
          {"sm", DML_LYR_TYPE_SIGNAL, DML_LYR_CONTEXT_MISC, DML_LYR_POL_POSITIVE},
          {"doc", DML_LYR_TYPE_SIGNAL, DML_LYR_CONTEXT_MISC, DML_LYR_POL_POSITIVE}}},
    };
    int pcb = add_stp("pcb", 1);
    // The source rows go into this job's matrix as rows 1 to 3, giving pcb the layers top, sm and
    // doc.
    for (int i = 0; i < 3; i++)
        add_lyr(i + 1, src_rows[i]);
    for (const char *name : {"top", "sm", "doc"}) {
        int id = lyr_of(pcb, name);
        ASSERT_TRUE(IS_LYR(id)) << name;
        dml_table[id].is_read = 1;
    }
    for (const copy_rows_case &c : cases) {
        SCOPED_TRACE(c.id);
        int other = NULL_DID, other_attr = NULL_DID, other_lst = NULL_DID;
        // A second job under ROOT_ID gets its own attribute and matrix entities. It is linked to
        // them through job_atrid and job_lstid so that the copy sees a job with a matrix.
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "other", ROOT_ID, 0, &other), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", other, 0, &other_attr), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LST, "matrix", other, 0, &other_lst), E_OK);
        dml_data_arg a[2] = {DML_ARG("job_atrid", other_attr), DML_ARG("job_lstid", other_lst)};
        ASSERT_EQ(dml__data_set(other, a, 2), E_OK);
        for (size_t i = 0; i < c.dest_rows.size(); i++)
            add_lyr((int)i + 1, c.dest_rows[i], other_lst);
        int copy = NULL_DID;
        EXPECT_EQ(dml__data_copy(pcb, other, "pcb", &copy), E_OK);
        ASSERT_TRUE(IS_STP(copy));
        EXPECT_EQ(layer_names(copy), (std::set<std::string>{"top", "sm", "doc"}));
        int rows = 0;
        // Counts every layer row in the destination matrix. Matching the size of want proves the
        // copy added no extra rows.
        ASSERT_EQ(dml__lst_count_lyrs(other_lst, nullptr, -1, -1, -1, &rows), E_OK);
        EXPECT_EQ(rows, (int)c.want.size());
        for (const dml_lst_test_row &w : c.want) {
            SCOPED_TRACE(w.name);
            dml_lst_elem e;
            bool found = false;
            ASSERT_EQ(dml__lst_find_lyr(other_lst, w.name, &e, &found), E_OK);
            ASSERT_TRUE(found);
            EXPECT_EQ(e.u.lyr.type, w.type);
            EXPECT_EQ(e.u.lyr.context, w.context ? w.context : DML_LYR_CONTEXT_BOARD);
            EXPECT_EQ(e.u.lyr.polarity, w.polarity);
            const int id = lyr_of(copy, w.name);
            ASSERT_NE(id, NULL_DID);
            // Column 1 of the layer's matrix row must hold the id of the layer created by this
            // copy.
            EXPECT_EQ(*DML_LST(other_lst)->elem[e.row][1].u.val, id) << "the row's cell holds the copied layer";
        }
        // The other job is deleted at the end of each pass, so the next case can create "other"
        // again from empty.
        EXPECT_EQ(dml__data_delete_no_record(other), E_OK);
    }
}

} // namespace
