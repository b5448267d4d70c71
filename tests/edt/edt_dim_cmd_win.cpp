/* The dimension commands on a copy of the relations job (layer top: line 0
 * (0.5, 0.5)-(2, 0.5), pad 1 at (1, 1), pad 2 at (2, 1.5), arc 3, a surface,
 * a text; one dimension from pad 1 to pad 2), registered by a table for
 * tests only in the editor's group with a stand-in online-check record: a
 * replayed script with the relations and features after each step, rollback,
 * the contradiction question, the issuers, the confirmation switch, special
 * pads, and the same script under the viewer's own tables. */
#include "edt_dim_cmd_fixture.h"
#include "edt_view_fixture.h"

#include "edt_win_util.h"
#include "iol.h"

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace edt_fx;

namespace
{

// State of the question hook: the answer to give, the number of questions asked and the text of
// the last one; SetUp resets all three.
int question_answer = 0;
int questions_asked = 0;
std::string last_question;

// Installed as the dimension question routine: it shows nothing, records the question, answers
// with question_answer and returns E_OK.
int dim_question(int, const char *question, int *answer_p)
{
    questions_asked++;
    last_question = question;
    *answer_p = question_answer;
    return E_OK;
}

/* A fresh copy of the relations job for each test. */
int fresh_step()
{
    // The counter makes each copy's name unique within the run, e.g. "dims_cmd1" then "dims_cmd2",
    // so no two tests share a job.
    static int n = 0;
    const std::string job = "dims_cmd" + std::to_string(++n);
    return open_job_copy("dims", job.c_str(), "pcb");
}

// Set by SetUp; open_top reads it back through current_step.
int the_step = NULL_DID;
int current_step()
{
    return the_step;
}

/* The relations of a layer as counts. */
struct rel_counts {
    // dims and cons count live relations by type, deleted counts marked elements of either type,
    // and total counts every element, marked or not.
    int dims = 0, cons = 0, deleted = 0, total = 0;
};

class DimCmd : public JobEditor
{
protected:
    // Top layer of the current step and its relation set, both found in SetUp.
    int top = NULL_DID, relid = NULL_DID;

    // Order matters: the relation switch is on only while the layer is read, so its relations are
    // read with it, and the table, online-check record and question hook are installed only once
    // the layer and its relation set exist.
    void SetUp() override
    {
        start_viewer(&JOB, &PCB);
        /* the layer's relations are read with it */
        iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
        the_step = fresh_step();
        open_top(job_name().c_str(), current_step);
        int32_t exists = 0;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", the_step, 0, &exists, &top), E_OK);
        // Output the layer read writes to stderr is captured and dropped.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_lyr_read(top, 0), E_OK);
        testing::internal::GetCapturedStderr();
        iol__corsane_switch_set_for_test(0);
        ASSERT_EQ(dml__rel_lyr_relid(top, &relid), E_OK);
        ASSERT_NE(relid, NULL_DID);
        ASSERT_EQ(dim_cmd_fx::register_table(edt_num), E_OK);
        edt()->ochk = &dim_cmd_fx::test_ochk();
        edt__dim_set_question_rtn(dim_question);
        question_answer = 0;
        questions_asked = 0;
        last_question.clear();
    }
    void TearDown() override
    {
        // The record is detached and the viewer's table restored only while the editor record
        // still exists; the default question routine is put back in any case.
        if (edt__data_rec(edt_num)) {
            edt()->ochk = nullptr;
            dim_cmd_fx::restore(edt_num);
        }
        edt__dim_set_question_rtn(jox__edt_question);
        JobEditor::TearDown();
    }
    // Finds the job of the current step through its "parent" and returns its name, used to open
    // the copy.
    static std::string job_name()
    {
        char name[LEN_NAME + 1] = "";
        int jobid = NULL_DID;
        dml_data_arg arg = DML_ARG("parent", &jobid);
        EXPECT_EQ(dml__data_get(the_step, &arg, 1), E_OK);
        EXPECT_EQ(dml__data_get_name(jobid, name), E_OK);
        return name;
    }
    rel_counts rels()
    {
        rel_counts c;
        int num = 0;
        EXPECT_EQ(dml__rel_num(relid, &num), E_OK);
        // Every element is visited in order; a marked element counts as deleted only, whatever its
        // type.
        for (int i = 0; i < num; i++) {
            rel_elem re;
            EXPECT_EQ(dml__rel_get_elem(relid, i, &re), E_OK);
            c.total++;
            if (R_DELETE(&re))
                c.deleted++;
            else if (R_TYPE(&re) == DML_REL_TYPE_DIM)
                c.dims++;
            else
                c.cons++;
        }
        return c;
    }
    rel_elem rel_at(int i)
    {
        rel_elem re;
        // Zeroed so a failed read still returns a defined element.
        std::memset(&re, 0, sizeof re);
        EXPECT_EQ(dml__rel_get_elem(relid, i, &re), E_OK);
        return re;
    }
    int num_f()
    {
        int n = 0;
        EXPECT_EQ(dml__f_num_f(top, &n), E_OK);
        return n;
    }
    /* The live features of a type. */
    int live_of_type(int type)
    {
        // Counts features of the type not marked deleted, releasing each feature after looking at
        // it.
        int n = 0;
        for (int i = 0; i < num_f(); i++) {
            dml_f_struc f{};
            EXPECT_EQ(dml__f_get(top, i, &f, __FILE__, __LINE__), E_OK);
            if (!F_DELETE(&f) && F_TYPE(&f) == type)
                n++;
            dml__f_arr_free(&f, 1);
        }
        return n;
    }
    // The caller releases the returned feature with dml__f_arr_free.
    dml_f_struc feat(int i)
    {
        dml_f_struc f{};
        EXPECT_EQ(dml__f_get(top, i, &f, __FILE__, __LINE__), E_OK);
        return f;
    }
    int run(const std::string &line) { return run_edt(line); }
    /* The script's three extension points; their indices in p. */
    void make_points(int p[3])
    {
        // The points stand at (0.5, 3), (3, 3) and (3, 0.5); an ASSERT failure here returns from
        // this helper only, so the calling test goes on.
        const char *lines[3] = {"dim_creext,src_x=0.5,src_y=3", "dim_creext,src_x=3,src_y=3",
                                "dim_creext,src_x=3,src_y=0.5"};
        for (int i = 0; i < 3; i++) {
            ASSERT_EQ(run(lines[i]), E_OK) << lines[i];
            // Taken right after each command, before the next one overwrites it.
            p[i] = dim_cmd_fx::last_ext();
        }
    }
};

TEST_F(DimCmd, the_replayed_script_builds_changes_and_deletes_with_relations_after_each_step)
{
    // Later counts are compared with these starting values.
    const int f0 = num_f();
    const rel_counts r0 = rels();
    ASSERT_EQ(r0.dims, 2);
    ASSERT_EQ(r0.cons, 1);

    /* P1-P3: three extension points, no relation */
    int p[3];
    make_points(p);
    // Each "dim_creext" adds one feature and no relation element; a positive extension count marks
    // each as an extension feature.
    EXPECT_EQ(num_f(), f0 + 3);
    EXPECT_EQ(rels().total, r0.total);
    for (int i = 0; i < 3; i++) {
        int ext = 0;
        EXPECT_EQ(dml__rel_f_ext_num(top, p[i], &ext), E_OK);
        EXPECT_GT(ext, 0) << i;
    }

    /* a dimension from P1 to a new line half an inch above it */
    ASSERT_EQ(run("dim_add,src_type=point,src_ind=" + std::to_string(p[0]) +
                  ",dst_type=line,dst_ind=-1,symbol=r10,dy=0.5,linetype=horz,dim_x=0.2,dim_y=3.2"),
              E_OK);
    // The three points took f0 to f0 + 2, so the new line is the next feature, f0 + 3.
    const int line = edt__dim_p2p_line();
    ASSERT_EQ(line, f0 + 3);
    EXPECT_EQ(num_f(), f0 + 4);
    {
        dml_f_struc l = feat(line);
        EXPECT_EQ(F_TYPE(&l), DML_F_TYPE_LINE);
        // dy = 0.5 from P1 at y = 3 puts both ends at 3.5 inches.
        EXPECT_EQ(l.f.line.ys, (int)(3.5 * U));
        EXPECT_EQ(l.f.line.ye, (int)(3.5 * U));
        dml__f_arr_free(&l, 1);
    }
    rel_counts r = rels();
    EXPECT_EQ(r.dims, r0.dims + 1);
    // The new dimension is appended, so it is the last element.
    const int line_dim = r.total - 1;
    {
        const rel_elem re = rel_at(line_dim);
        EXPECT_EQ(re.dim.src.index, p[0]);
        EXPECT_EQ(re.dim.dst.index, line);
        EXPECT_EQ(re.dim.dy, U / 2);
    }

    /* a rectangle of recttype 0 from P2: 4 sides, 4 dimensions, 4 joints */
    ASSERT_EQ(run("dim_add,src_type=point,src_ind=" + std::to_string(p[1]) +
                  ",dst_type=rect,dst_ind=-1,symbol=r10,recttype=0,a=0.2,b=0.3,c=1,d=0.5"),
              E_OK);
    // f0 + 4 features before, plus four sides, gives f0 + 8.
    EXPECT_EQ(num_f(), f0 + 8);
    const rel_counts r_rect = rels();
    EXPECT_EQ(r_rect.dims, r.dims + 4);
    // The four joints appear as four connection elements.
    EXPECT_EQ(r_rect.cons, r.cons + 4);
    {
        /* sides 3 and 4 are measured from sides 2 and 1 */
        const rel_elem s1 = rel_at(r.total), s2 = rel_at(r.total + 1), s3 = rel_at(r.total + 2),
                       s4 = rel_at(r.total + 3);
        EXPECT_EQ(s1.dim.src.index, p[1]);
        EXPECT_EQ(s2.dim.src.index, p[1]);
        EXPECT_EQ(s3.dim.src.index, s2.dim.dst.index);
        EXPECT_EQ(s4.dim.src.index, s1.dim.dst.index);
        EXPECT_EQ(s3.dim.dx, U);
        EXPECT_EQ(s4.dim.dy, U / 2);
        /* the joints trimmed the sides to the corners: side 2 (left) at
         * x = 3 - 0.3, side 3 one inch right of it */
        dml_f_struc left = feat(s2.dim.dst.index), right = feat(s3.dim.dst.index);
        // P2 is at x = 3 and b = 0.3 puts side 2 at 3 - 0.3 = 2.7 inches; c = 1 puts side 3 at
        // 3.7.
        EXPECT_EQ(left.f.line.xs, 3 * U - 3 * U / 10);
        EXPECT_EQ(right.f.line.xs, left.f.line.xs + U);
        EXPECT_LT(std::abs(left.f.line.ye - left.f.line.ys), 2 * U) << "trimmed, not 50 inches";
        dml__f_arr_free(&left, 1);
        dml__f_arr_free(&right, 1);
    }

    /* a slot of type 1 from P3: 4 points, 2 lines and 2 arcs, 12 dimensions */
    const int f_slot = num_f();
    ASSERT_EQ(run("dim_add,src_type=point,src_ind=" + std::to_string(p[2]) +
                  ",dst_type=slot,dst_ind=-1,symbol=r10,slottype=1,a=0.1,b=0.3"),
              E_OK);
    EXPECT_EQ(num_f(), f_slot + 8);
    const rel_counts r_slot = rels();
    EXPECT_EQ(r_slot.dims, r_rect.dims + 12);
    // The slot's parts are tied by dimensions only; no connection is added.
    EXPECT_EQ(r_slot.cons, r_rect.cons);

    /* one change: the new line follows its dimension */
    ASSERT_EQ(run("dim_change,index=" + std::to_string(line_dim) + ",dx=0,dy=1,dim_x=0.2,dim_y=3.2"), E_OK);
    {
        dml_f_struc l = feat(line);
        EXPECT_EQ(l.f.line.ys, 4 * U);
        EXPECT_EQ(l.f.line.ye, 4 * U);
        dml__f_arr_free(&l, 1);
        EXPECT_EQ(rel_at(line_dim).dim.dy, U);
    }
    // A change edits the element in place and adds none.
    EXPECT_EQ(rels().total, r_slot.total);

    /* one delete: marked, still in the array, features untouched */
    const int f_before = num_f();
    ASSERT_EQ(run("dim_delete,index=" + std::to_string(line_dim)), E_OK);
    const rel_counts r_del = rels();
    EXPECT_EQ(r_del.total, r_slot.total);
    EXPECT_EQ(r_del.deleted, r_slot.deleted + 1);
    // The deleted dimension stays at its index with its flag set, so later elements keep their
    // indices.
    EXPECT_TRUE(rel_at(line_dim).deleted);
    EXPECT_EQ(num_f(), f_before);
}

/* A script replayed into a fresh editor, whose Dimensions Popup was never
 * opened: the new dimension carries the popup's font and is drawn. */
TEST_F(DimCmd, a_dimension_replayed_before_the_popup_was_opened_has_its_font_and_is_drawn)
{
    // A page number of -1 shows the Dimensions Popup is not open at the start.
    ASSERT_EQ(edt()->g.dim.page_num, -1);
    int p[3];
    make_points(p);
    const rel_counts r0 = rels();
    ASSERT_EQ(run("dim_add,src_type=point,src_ind=" + std::to_string(p[0]) +
                  ",dst_type=line,dst_ind=-1,symbol=r10,dy=0.5,linetype=horz,dim_x=0.2,dim_y=3.2"),
              E_OK);
    ASSERT_EQ(rels().total, r0.total + 1);
    const rel_elem added = rel_at(r0.total);
    ASSERT_EQ(R_TYPE(&added), DML_REL_TYPE_DIM);
    // The font spec is bounded by its array size with strnlen because it need not end in a NUL
    // inside the array.
    EXPECT_EQ(std::string(added.grp.prm.font_spec, strnlen(added.grp.prm.font_spec, sizeof added.grp.prm.font_spec)),
              ".tmr10");
    // Redrawing the whole layer draws the new dimension along with the others.
    EXPECT_EQ(run("zoom_home"), E_OK) << "the layer's dimensions redraw";
}

TEST_F(DimCmd, one_undo_step_each_and_a_failing_second_source_rolls_back_the_first)
{
    int p[3];
    make_points(p);
    const int f0 = num_f();
    const rel_counts r0 = rels();
    /* the first source makes a new line and its dimension, the second source
     * names no feature */
    const std::string two = "dim_add,src_type=point,src_ind=" + std::to_string(p[0]) +
                            ",dst_type=line,dst_ind=-1,symbol=r10,dy=0.5,srcs=1,a=0.2,b=0.1,src2_type=line,src2_ind=" +
                            std::to_string(f0 + 50);
    EXPECT_NE(run(two), E_OK);
    EXPECT_EQ(num_f(), f0) << "the first source's line is gone";
    EXPECT_EQ(rels().total, r0.total) << "and its relation";

    /* a success is one step: one undo takes it back whole (a field not
     * given keeps its last value) */
    ASSERT_EQ(run("dim_add,src_type=point,src_ind=" + std::to_string(p[0]) +
                  ",dst_type=rect,dst_ind=-1,symbol=r10,recttype=1,a=0.2,b=0.3,c=0.4,d=0.5,srcs=0"),
              E_OK);
    // A recttype 1 rectangle adds 4 dimensions and 4 joints, 8 elements in all.
    EXPECT_EQ(rels().total, r0.total + 8);
    int done = 0;
    testing::internal::CaptureStderr();
    // done reports how many steps were undone; a single step is expected.
    EXPECT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(rels().total, r0.total);
    EXPECT_EQ(live_of_type(DML_F_TYPE_LINE), 1);

    /* a change and a delete are one step each too */
    dml_f_struc before = feat(2);
    ASSERT_EQ(run("dim_change,index=0,dx=1,dy=1,dim_x=1,dim_y=2"), E_OK);
    ASSERT_EQ(run("dim_delete,index=0"), E_OK);
    // The steps are undone in reverse order, the delete first and then the change; after each,
    // dimension 0 is unmarked.
    for (const char *step : {"delete", "change"}) {
        SCOPED_TRACE(step);
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(rel_at(0).deleted, 0);
    }
    // Dimension 0 has its starting dx of half an inch again.
    EXPECT_EQ(rel_at(0).dim.dx, U / 2);
    dml_f_struc after = feat(2);
    EXPECT_EQ(after.f.pad.x, before.f.pad.x) << "pad 2 back where it was";
    EXPECT_EQ(after.f.pad.y, before.f.pad.y);
    dml__f_arr_free(&before, 1);
    dml__f_arr_free(&after, 1);
}

TEST_F(DimCmd, changing_b_of_a_recttype_0_rectangle_moves_side_3_with_side_2)
{
    int p[3];
    make_points(p);
    const rel_counts r0 = rels();
    ASSERT_EQ(run("dim_add,src_type=point,src_ind=" + std::to_string(p[1]) +
                  ",dst_type=rect,dst_ind=-1,symbol=r10,recttype=0,a=0.2,b=0.3,c=1,d=0.5,srcs=0"),
              E_OK);
    // Side 2's dimension is the second of the four appended ones.
    const int side2_dim = r0.total + 1;
    const int side2 = rel_at(side2_dim).dim.dst.index, side3 = rel_at(r0.total + 2).dim.dst.index;
    dml_f_struc l2 = feat(side2), l3 = feat(side3);
    const int x2 = l2.f.line.xs, x3 = l3.f.line.xs;
    dml__f_arr_free(&l2, 1);
    dml__f_arr_free(&l3, 1);
    // Taking side 2 from 0.3 to 0.5 inch left of P2 moves it 0.2 inch (U / 5) left, from x = 2.7
    // to 2.5 inches.
    ASSERT_EQ(run("dim_change,index=" + std::to_string(side2_dim) + ",dx=-0.5,dy=0,dim_x=2,dim_y=2"), E_OK);
    l2 = feat(side2);
    l3 = feat(side3);
    EXPECT_EQ(l2.f.line.xs, x2 - U / 5);
    EXPECT_EQ(l3.f.line.xs, x3 - U / 5) << "side 3 keeps c from side 2";
    dml__f_arr_free(&l2, 1);
    dml__f_arr_free(&l3, 1);
}

TEST_F(DimCmd, a_rectangle_of_recttype_1_is_measured_from_the_source_on_all_four_sides)
{
    int p[3];
    make_points(p);
    const rel_counts r0 = rels();
    ASSERT_EQ(run("dim_add,src_type=point,src_ind=" + std::to_string(p[0]) +
                  ",dst_type=rect,dst_ind=-1,symbol=r10,recttype=1,a=0.2,b=0.3,c=0.4,d=0.5"),
              E_OK);
    EXPECT_EQ(rels().dims, r0.dims + 4);
    EXPECT_EQ(rels().cons, r0.cons + 4);
    // In recttype 1 each side is measured from P1 itself, not from another side.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(rel_at(r0.total + i).dim.src.index, p[0]) << i;
}

TEST_F(DimCmd, the_workers_need_the_online_check_record_and_a_source_feature)
{
    const rel_counts r0 = rels();
    // Without the online-check record both workers refuse with EDT_DIM_STATUS_ARG.
    edt()->ochk = nullptr;
    EXPECT_EQ(run("dim_add,src_type=pad,src_ind=1,dst_type=line,dst_ind=-1,symbol=r10,dy=0.5"), EDT_DIM_STATUS_ARG);
    EXPECT_EQ(run("dim_change,index=0,dx=0.5,dy=2"), EDT_DIM_STATUS_ARG);
    edt()->ochk = &dim_cmd_fx::test_ochk();
    const int f0 = num_f();
    /* a bare point as source builds the line, then is refused and rolled back */
    EXPECT_NE(run("dim_add,src_type=point,src_ind=-1,src_x=1,src_y=1,dst_type=line,dst_ind=-1,symbol=r10,dy=0.5"),
              E_OK);
    EXPECT_EQ(num_f(), f0);
    EXPECT_EQ(rels().total, r0.total);
}

TEST_F(DimCmd, a_dimension_onto_a_connections_corner_asks_no_adds_nothing_yes_replaces_the_connection)
{
    int p[3];
    make_points(p);
    /* a round joint of the arc and pad 2 through the line as its corner */
    rel_elem con;
    std::memset(&con, 0, sizeof con);
    con.rel_type = DML_REL_TYPE_CON;
    con.con.f1 = {DML_REL_REF_FEAT, 3, DML_REL_MODE_PS, {0}};
    con.con.f2 = {DML_REL_REF_FEAT, 1, DML_REL_MODE_ALL, {0}};
    con.con.f3 = {DML_REL_REF_FEAT, 0, DML_REL_MODE_ALL, {0}};
    con.con.mode = DML_REL_CON_ROUND;
    con.con.func = DML_REL_FUNC_LINE2CIRCLE;
    int con_num = -1;
    // The connection is added directly; con_num keeps its element number so its flag can be
    // checked.
    ASSERT_EQ(dml__rel_add(relid, top, &con, 0, &con_num), E_OK);
    const rel_counts r0 = rels();
    const std::string add = "dim_add,src_type=point,src_ind=" + std::to_string(p[2]) +
                            ",dst_type=line,dst_ind=0,dst_mode=all,dx=0,dy=0,linetype=horz";
    struct {
        const char *id;
        int answer;
        int dims, deleted;
    } cases[] = {{"no", 0, r0.dims, r0.deleted}, {"yes", 1, r0.dims + 1, r0.deleted + 1}};
    // The cases run on the same layer in order; "no" comes first so the connection is still live
    // when "yes" runs.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        question_answer = c.answer;
        questions_asked = 0;
        EXPECT_EQ(run(add), E_OK);
        EXPECT_EQ(questions_asked, 1);
        EXPECT_EQ(last_question, "Dimension contradict another dimension");
        const rel_counts r = rels();
        EXPECT_EQ(r.dims, c.dims);
        EXPECT_EQ(r.deleted, c.deleted);
        EXPECT_EQ(rel_at(con_num).deleted != 0, c.answer == 1);
    }
}

TEST_F(DimCmd, change_takes_the_editors_current_group_parameters_even_for_the_value_only)
{
    const rel_elem before = rel_at(0);
    grp_prm prm = before.grp.prm;
    // Each parameter is flipped to a value it did not have, e.g. a box mode of 2 becomes 0 and any
    // other becomes 2, so the check below cannot pass by chance.
    prm.dim_boxmode = prm.dim_boxmode == 2 ? 0 : 2;
    prm.ang_arrmode = prm.ang_arrmode == 1 ? 0 : 1;
    std::snprintf(prm.text_sufx, sizeof prm.text_sufx, "%s", "mm!");
    // The change takes these current editor parameters, not the ones stored in the dimension.
    edt()->g.dim.grp_prm = prm;
    ASSERT_EQ(run("dim_change,index=0,dx=0.5,dy=2,dim_x=1,dim_y=2"), E_OK);
    const rel_elem after = rel_at(0);
    EXPECT_EQ(after.grp.prm.dim_boxmode, prm.dim_boxmode);
    EXPECT_EQ(after.grp.prm.ang_arrmode, prm.ang_arrmode);
    EXPECT_STREQ(after.grp.prm.text_sufx, "mm!");
    EXPECT_EQ(after.dim.dy, 2 * U);
    /* pad 2 follows pad 1 to the new offset */
    dml_f_struc p2 = feat(2);
    // Pad 2 starts at y = 1.5 inches; a dy of 2 inches moves it away from there.
    EXPECT_NE(p2.f.pad.y, 3 * U / 2);
    dml__f_arr_free(&p2, 1);
}

TEST_F(DimCmd, the_add_issuer_refuses_a_new_element_without_symbol_with_the_bell)
{
    // The tool state is set directly: pad 1 as source, a new destination, and no symbol chosen.
    edt_dim_struc &d = edt()->g.dim;
    d.page_num = -1;
    d.src_type = EDT_DIM_ELEM_PAD;
    d.src_ind = 1;
    d.dst_ind = -1;
    d.sym_type = -1;
    d.sym = -1;
    struct {
        const char *id;
        int kind;
        int status;
        int issued;
    } cases[] = {{"circle", EDT_DIM_ELEM_CIRCLE, EDT_DIM_STATUS_NO_SYM, 0},
                 {"line", EDT_DIM_ELEM_LINE, EDT_DIM_STATUS_NO_SYM, 0},
                 {"point", EDT_DIM_ELEM_POINT, E_OK, 1},
                 {"extension line", EDT_DIM_ELEM_EXT_LINE, E_OK, 1}};
    // Circle and line need a symbol, so they ring the bell once and issue nothing; point and
    // extension line are issued and add one dimension each.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        d.dst_type = c.kind;
        const rel_counts r0 = rels();
        const int bells = edt__gdi_bells();
        std::string lines;
        const int status = journal([&] { return edt__dim_add(edt_num); }, &lines);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(edt__gdi_bells() - bells, c.issued ? 0 : 1);
        EXPECT_EQ(count_of(lines, "dim_add"), c.issued) << lines;
        EXPECT_EQ(rels().dims, r0.dims + c.issued);
    }
}

TEST_F(DimCmd, the_issuers_send_the_tool_state_in_display_units)
{
    edt_dim_struc &d = edt()->g.dim;
    // The tool state holds 1.5 and 0.25 inches in database units; the point the issued command
    // creates lands on those same coordinates.
    d.src_x = 3 * U / 2;
    d.src_y = U / 4;
    std::string lines;
    ASSERT_EQ(journal([&] { return edt__dim_creext(edt_num); }, &lines), E_OK);
    EXPECT_NE(lines.find("dim_creext"), std::string::npos) << lines;
    dml_f_struc f = feat(num_f() - 1);
    EXPECT_EQ(f.f.pad.x, 3 * U / 2);
    EXPECT_EQ(f.f.pad.y, U / 4);
    dml__f_arr_free(&f, 1);

    // Deletes dimension 0 through the issuer rather than a typed command.
    d.dim_index = 0;
    ASSERT_EQ(journal([&] { return edt__dim_delete(edt_num); }, &lines), E_OK);
    EXPECT_TRUE(rel_at(0).deleted);
}

TEST_F(DimCmd, the_confirmation_asks_once_until_a_command_rearms_it_whatever_its_status)
{
    // With display_msg at 0 the confirmation asks; SetUp's hook answers 1.
    edt()->g.dim.display_msg = 0;
    question_answer = 1;
    int answer = -5;
    ASSERT_EQ(edt__dim_confirm("Continue ?", relid, &answer), E_OK);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(questions_asked, 1);
    // -5 is a value no answer takes, so an untouched answer shows nothing was asked.
    answer = -5;
    ASSERT_EQ(edt__dim_confirm("Continue ?", relid, &answer), E_OK);
    EXPECT_EQ(answer, -5) << "not asked twice";
    EXPECT_EQ(questions_asked, 1);
    /* a failing command re-arms it too */
    testing::internal::CaptureStderr();
    // Index 999 names no dimension, so the command fails, and the confirmation is still re-armed.
    jox__comm_set_args(edt_num, "dim_delete", 1, "index", JOX_ARG_INT, 999);
    EXPECT_NE(jox__comm_exec(edt_num, "dim_delete"), E_OK);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(edt__dim_confirm("Continue ?", relid, &answer), E_OK);
    EXPECT_EQ(questions_asked, 2);
    /* with messages off nothing is asked */
    edt__dim_arm_confirm();
    // Re-armed, but display_msg at 1 keeps the question from being asked.
    edt()->g.dim.display_msg = 1;
    answer = -5;
    ASSERT_EQ(edt__dim_confirm("Continue ?", relid, &answer), E_OK);
    EXPECT_EQ(answer, -5);
    EXPECT_EQ(questions_asked, 2);
    // Re-armed again so later code starts with the confirmation armed.
    edt__dim_arm_confirm();
}

TEST_F(DimCmd, a_special_pad_without_break_away_stays_unturned_and_its_line_uncut)
{
    int jobid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &jobid);
    ASSERT_EQ(dml__data_get(the_step, &arg, 1), E_OK);
    int sym_lyrid = NULL_DID;
    testing::internal::CaptureStderr();
    // An empty symbol made for this test only, which the pad placement receives by its layer id.
    ASSERT_EQ(dml__fsym_create(jobid, "brk_test", &sym_lyrid, 0), E_OK);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(sym_lyrid, NULL_DID);
    /* a pad on line 0, turned only */
    dml_f_struc pad = feat(1);
    pad.f.pad.x = U;
    pad.f.pad.y = U / 2;
    // A copy of the pad before placement, to compare its geometry, word and angle afterwards.
    const dml_f_struc kept = pad;
    const int f0 = num_f();
    ASSERT_EQ(edt__dim_pad_place(edt_num, relid, U, U / 2, 1, &pad, sym_lyrid, -1, &dim_cmd_fx::test_ochk()), E_OK);
    EXPECT_EQ(std::memcmp(&pad.f, &kept.f, sizeof pad.f), 0);
    EXPECT_EQ(pad.word, kept.word);
    EXPECT_EQ(pad.angle, kept.angle);
    ASSERT_EQ(edt__dim_pad_place(edt_num, relid, U, U / 2, 0, &pad, sym_lyrid, -1, &dim_cmd_fx::test_ochk()), E_OK);
    EXPECT_EQ(num_f(), f0);
    dml_f_struc l = feat(0);
    EXPECT_EQ(l.f.line.xs, U / 2);
    EXPECT_EQ(l.f.line.xe, 2 * U);
    dml__f_arr_free(&l, 1);
    dml__f_arr_free(&pad, 1);
}

TEST_F(DimCmd, under_the_viewers_own_tables_the_script_is_refused_and_relations_stay)
{
    // Back to the viewer's own table alone, which has none of the dimension commands.
    ASSERT_EQ(dim_cmd_fx::restore(edt_num), E_OK);
    const rel_counts r0 = rels();
    const int f0 = num_f();
    const char *script[] = {"dim_creext,src_x=0.5,src_y=3",
                            "dim_add,src_type=pad,src_ind=1,dst_type=line,dst_ind=-1,symbol=r10,dy=0.5",
                            "dim_change,index=0,dx=0.5,dy=2", "dim_delete,index=0"};
    for (const char *line : script) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), GEN_LINE_STATUS_UNKNOWN);
    }
    // Nothing was added, marked or created by the refused commands.
    EXPECT_EQ(rels().total, r0.total);
    EXPECT_EQ(rels().deleted, r0.deleted);
    EXPECT_EQ(num_f(), f0);
    /* the issuer fails the same way */
    edt()->g.dim.dim_index = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__dim_delete(edt_num), GEN_LINE_STATUS_UNKNOWN);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(rel_at(0).deleted);
}

TEST_F(DimCmd, a_deleted_dimension_is_no_longer_drawn)
{
    ASSERT_EQ(run("zoom_home"), E_OK);
    settle();
    // The first main drawing area of the editor, whose window is saved and inspected.
    const int gd = edt()->main_da[0].gd;
    auto picture = [&] {
        // The window is saved as an XPM file and read back with QImage as 32-bit RGB.
        const std::string path = work() + "/tmp/dims_cmd.xpm";
        fs::remove(path);
        EXPECT_EQ(gui__x_save_window_xpm(gd, path.c_str()), E_OK);
        return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    };
    int pixel = 0;
    // The colour of plane 5 is the colour counted in the box.
    ASSERT_EQ(gui__x_plane_color(5, &pixel), E_OK);
    const QRgb item = (QRgb)pixel & 0xffffff;
    /* the square value box of pad 1 to pad 2, just above and right of (1.4, 1.4) */
    int px = 0, py = 0;
    ASSERT_EQ(gui__x_world_to_win(gd, (int)(1.4 * U), (int)(1.4 * U), &px, &py), E_OK);
    // A box 40 pixels wide and 14 high whose lower left corner is the window point of (1.4, 1.4)
    // inches.
    const QRect box(px, py - 14, 40, 14);
    auto count = [&](const QImage &img) {
        int n = 0;
        // Clipped to the image so pixels outside it are never read.
        const QRect r = box.intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); y++)
            for (int x = r.left(); x <= r.right(); x++)
                n += (img.pixel(x, y) & 0xffffff) == item;
        return n;
    };
    ASSERT_GT(count(picture()), 0) << "drawn before";
    ASSERT_EQ(run("dim_delete,index=0"), E_OK);
    settle();
    EXPECT_EQ(count(picture()), 0) << "not drawn after";
    dml_f_struc p2 = feat(2);
    // Deleting the dimension leaves pad 2 unmarked.
    EXPECT_EQ(F_DELETE(&p2), 0u) << "its features stay";
    dml__f_arr_free(&p2, 1);
}

TEST_F(DimCmd, a_special_pad_whose_symbol_has_no_anchor_pad_is_refused_and_rolled_back)
{
    int jobid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &jobid);
    ASSERT_EQ(dml__data_get(the_step, &arg, 1), E_OK);
    int sym_lyrid = NULL_DID;
    testing::internal::CaptureStderr();
    ASSERT_EQ(dml__fsym_create(jobid, "no_anchor", &sym_lyrid, 0), E_OK);
    testing::internal::GetCapturedStderr();
    /* one plain pad off the symbol's origin */
    dml_f_struc pad = feat(1);
    // The only pad in the symbol sits 0.1 inch off its origin, so nothing is at the origin.
    pad.f.pad.x = U / 10;
    pad.f.pad.y = 0;
    int ind = -1;
    ASSERT_EQ(dml__f_add(sym_lyrid, &pad, &ind, nullptr), E_OK);
    dml__f_arr_free(&pad, 1);
    const int f0 = num_f();
    const rel_counts r0 = rels();
    // A new pad with this symbol is refused with EDT_DIM_STATUS_NO_ANCHOR.
    EXPECT_EQ(run("dim_add,src_type=pad,src_ind=1,src_mode=all,dst_type=pad,dst_ind=-1,dst_mode=all,symbol=no_anchor,"
                  "dx=0.5,dy=0,srcs=0,linetype=horz"),
              EDT_DIM_STATUS_NO_ANCHOR);
    EXPECT_EQ(num_f(), f0) << "the copied symbol is gone";
    EXPECT_EQ(rels().total, r0.total);
}

TEST_F(DimCmd, a_new_special_pad_copies_its_symbol_to_the_pad_and_dimensions_the_anchor_copy)
{
    int jobid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &jobid);
    ASSERT_EQ(dml__data_get(the_step, &arg, 1), E_OK);
    int sym_lyrid = NULL_DID, sym_relid = NULL_DID;
    testing::internal::CaptureStderr();
    ASSERT_EQ(dml__fsym_create(jobid, "with_anchor", &sym_lyrid, 0), E_OK);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(dml__rel_lyr_relid(sym_lyrid, &sym_relid), E_OK);
    // A relation set is created when the symbol layer has none, since the anchor is added as an
    // extension.
    if (sym_relid == NULL_DID) {
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_REL, "relation", sym_lyrid, 0, &sym_relid), E_OK);
    }
    /* the anchor: an extension pad at the symbol's origin; and one more pad */
    dml_f_struc pad = feat(1);
    pad.f.pad.x = pad.f.pad.y = 0;
    int anchor = -1, other = -1;
    // The anchor is an extension pad at the symbol's origin.
    ASSERT_EQ(dml__rel_add_ext(sym_relid, &pad, &anchor), E_OK);
    // The second pad sits 0.1 inch off the origin so it is not taken as the anchor.
    pad.f.pad.x = U / 10;
    ASSERT_EQ(dml__f_add(sym_lyrid, &pad, &other, nullptr), E_OK);
    dml__f_arr_free(&pad, 1);

    const int f0 = num_f();
    const rel_counts r0 = rels();
    ASSERT_EQ(run("dim_add,src_type=pad,src_ind=1,src_mode=all,dst_type=pad,dst_ind=-1,dst_mode=all,"
                  "symbol=with_anchor,dx=0.5,dy=0,srcs=0,linetype=horz"),
              E_OK);
    // Both of the symbol's features are copied to the layer.
    EXPECT_EQ(num_f(), f0 + 2) << "both of the symbol's features copied";
    const rel_counts r = rels();
    ASSERT_EQ(r.dims, r0.dims + 1);
    const rel_elem re = rel_at(r.total - 1);
    EXPECT_EQ(re.dim.src.index, 1);
    // The dimension's destination is one of the copied features, at index f0 or above.
    EXPECT_GE(re.dim.dst.index, f0);
    dml_f_struc copy = feat(re.dim.dst.index);
    dml_f_struc p1 = feat(1);
    // dx = 0.5 puts the anchor's copy half an inch right of pad 1 at the same height.
    EXPECT_EQ(copy.f.pad.x, p1.f.pad.x + U / 2) << "the anchor's copy stands where the new pad goes";
    EXPECT_EQ(copy.f.pad.y, p1.f.pad.y);
    dml__f_arr_free(&copy, 1);
    dml__f_arr_free(&p1, 1);
}

TEST_F(DimCmd, a_new_extension_point_becomes_the_source_only_when_the_popup_names_none)
{
    // The menu action is expected to open the popup, checked below by a page number of 0 or more.
    ASSERT_EQ(jox__edt_menu_action(edt_num, 350), E_OK);
    settle();
    const int page = edt()->g.dim.page_num;
    ASSERT_GE(page, 0);
    struct {
        const char *id;
        const char *src_text;
        bool becomes_source;
    } cases[] = {{"empty", "", true}, {"blank", "  ", true}, {"named", "f2", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(gui__page_set_text(page, "src_text", c.src_text), E_OK);
        // The source index is preset to 1 so that a switch to the new point shows.
        edt()->g.dim.src_ind = 1;
        ASSERT_EQ(run("dim_creext,src_x=2.5,src_y=2.5"), E_OK);
        const int made = dim_cmd_fx::last_ext();
        EXPECT_EQ(edt()->g.dim.src_ind == made, c.becomes_source);
        if (c.becomes_source) {
            char text[200] = "";
            ASSERT_EQ(gui__page_get_text(page, "src_text", text, sizeof text), E_OK);
            // The name is compared without regard to case.
            EXPECT_STRCASEEQ(text, ("P" + std::to_string(made - 5)).c_str()) << "the popup names it";
        }
    }
    // Closing the popup keeps it from staying open after this test.
    edt__dim_close_popup(edt_num);
}

} // namespace
