/* The sub-panel run on the flat panel: Apply's question, the commands as
 * Apply issues them (refused when no table registers them; run through a
 * test table of their workers otherwise), the one-up step, the cut of the
 * panel's layers under undo, complete match, flat copies, the profile's
 * direction and the refusals that leave the state unchanged. */
#include "edt_sp_run_fixture.h"

#include <cstdarg>
#include <map>

using spfix::U;

namespace {

/* The commands' fields as the test table receives them, by command. */
std::map<std::string, std::map<std::string, int>> ints;
// Text fields by command, then by field name, filled by t_set_args for EDT_ARG_TEXT fields; the
// exec worker reads its "step" from here. A later call overwrites a field of the same name.
std::map<std::string, std::map<std::string, std::string>> cmd_texts;
// Every name t_exec receives, in order, including those it refuses; the tests compare this list
// with the expected run.
std::vector<std::string> issued;
// While false, every command is unknown, so Apply stops at its first command.
bool table_on = false;

// Reads num groups of field name, kind and value from the variable arguments. Each value is read
// as a text pointer or an int according to its kind, so the kind must match what the caller
// passed.
int t_set_args(int, const char *comm, int num, ...)
{
    va_list ap;
    va_start(ap, num);
    for (int i = 0; i < num; i++) {
        const char *field = va_arg(ap, const char *);
        const int kind = va_arg(ap, int);
        if (kind == EDT_ARG_TEXT)
            cmd_texts[comm][field] = va_arg(ap, const char *);
        else
            ints[comm][field] = va_arg(ap, int);
    }
    va_end(ap);
    return E_OK;
}

/* The test table: the six commands and their workers; any other name, or
 * every name while the table is off, is unknown. */
int t_exec(int edt_num, const char *comm)
{
    // Recorded before the check, so a refused command still shows up in the list.
    issued.push_back(comm);
    const std::string c = comm;
    // rfind with position 0 only tests that the name begins with "sub_pnl_".
    if (!table_on || c.rfind("sub_pnl_", 0) != 0)
        return GEN_LINE_STATUS_UNKNOWN;
    // operator[] makes any field that was never set read as 0.
    auto &v = ints[c];
    if (c == "sub_pnl_sr_reset")
        return edt__sp_cmd_sr_reset(edt_num);
    if (c == "sub_pnl_sr_add")
        return edt__sp_cmd_sr_add(edt_num, v["x"], v["y"], v["nx"], v["ny"], v["dx"], v["dy"], v["angle"]);
    if (c == "sub_pnl_poly_strt")
        return edt__sp_cmd_poly_strt(edt_num, v["x"], v["y"]);
    if (c == "sub_pnl_poly_seg")
        return edt__sp_cmd_poly_seg(edt_num, v["x"], v["y"]);
    // The option fields are inverted here: option 0 is Yes, so cw 0 becomes true. keep_flat and
    // complete_match below are inverted the same way.
    if (c == "sub_pnl_poly_crv")
        return edt__sp_cmd_poly_crv(edt_num, v["xc"], v["yc"], v["xe"], v["ye"], v["cw"] == 0);
    if (c == "sub_pnl_exec")
        return edt__sp_cmd_exec(edt_num, cmd_texts[c]["step"].c_str(), v["x_datum"], v["y_datum"], v["action"],
                                v["prf_margin"], v["keep_flat"] == 0, v["complete_match"] == 0);
    // Reached by a name with the prefix that is not one of the six commands.
    return GEN_LINE_STATUS_UNKNOWN;
}

// ask counts its calls and hands back answer as the reply; with answer 0, Apply declines.
int questions = 0;
int answer = 0;
int ask(int, const char *, int *ok_p)
{
    questions++;
    *ok_p = answer;
    return E_OK;
}

} // namespace

// Installs t_set_args, t_exec and ask over the panel fixture, so commands that Apply issues reach
// the test table.
class SpCmd : public spfix::panel {
protected:
    void SetUp() override
    {
        spfix::panel::SetUp();
        // Takes a copy of the current routines so that only set_args and exec are replaced and the
        // others stay as they were.
        edt_win_rtns_struc r = *edt__data_win_rtns();
        r.set_args = t_set_args;
        r.exec = t_exec;
        ASSERT_EQ(edt__data_set_win_rtns(&r), E_OK);
        ASSERT_EQ(edt__sp_set_question_rtn(ask), E_OK);
        // The recorders live at namespace scope and would otherwise carry state from one test into
        // the next.
        ints.clear();
        cmd_texts.clear();
        issued.clear();
        table_on = false;
        questions = 0;
        answer = 0;
    }
    void TearDown() override
    {
        // Clears the question routine so that later tests never reach ask.
        edt__sp_set_question_rtn(nullptr);
        spfix::panel::TearDown();
    }

    /* The commands of a whole run with the current definitions and a
     * rectangle profile drawn either way. */
    int run(const char *step, bool clockwise = true, int keep_flat = 0, int complete_match = 0)
    {
        // Calls the workers directly, without the table, using the two definitions the fixture
        // left in sp().
        EXPECT_EQ(edt__sp_cmd_sr_reset(edt_num), E_OK);
        for (int i = 0; i < sp()->num_s; i++) {
            const dml_sr_line_struc &s = sp()->s[i];
            EXPECT_EQ(edt__sp_cmd_sr_add(edt_num, s.x, s.y, s.nx, s.ny, s.dx, s.dy, s.orient), E_OK);
        }
        // The rectangle runs from 0.5,0.5 to 1.5,1.3, so it is 1.0 by 0.8.
        std::vector<mat_shape_struc> r = spfix::rect_shapes(U(0.5), U(0.5), U(1.5), U(1.3), clockwise);
        // The polygon starts at the first edge's start, and each edge then adds its end point,
        // which closes the polygon back at the start.
        EXPECT_EQ(edt__sp_cmd_poly_strt(edt_num, r[0].s.seg.ps.x, r[0].s.seg.ps.y), E_OK);
        for (const mat_shape_struc &s : r)
            EXPECT_EQ(edt__sp_cmd_poly_seg(edt_num, s.s.seg.pe.x, s.s.seg.pe.y), E_OK);
        // The datum is the rectangle's lower-left corner, so the one-up profile lies from 0,0 to
        // 1.0,0.8.
        return edt__sp_cmd_exec(edt_num, step, U(0.5), U(0.5), 0, 0, keep_flat, complete_match);
    }

    int step_of(const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, name, job, 0, &exists, &id), E_OK);
        // Gives NULL_DID when no step has the name.
        return exists ? id : NULL_DID;
    }

    int lyr_in(int stpid, const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stpid, 0, &exists, &id), E_OK);
        if (exists) {
            // Reads the features so that count() sees them.
            EXPECT_EQ(dml__f_lyr_read(id, 0), E_OK);
        }
        return exists ? id : NULL_DID;
    }

    int sr_lines(int stpid)
    {
        dml_sr_struc sr = {nullptr, 0};
        dml_data_arg arg = DML_ARG("sr", &sr);
        // dml__data_get fills sr.s with an array that is freed here once its count is taken.
        EXPECT_EQ(dml__data_get(stpid, &arg, 1), E_OK);
        const int n = sr.num_s;
        if (sr.s)
            GEN_FREE(sr.s);
        return n;
    }
};

TEST_F(SpCmd, apply_over_an_existing_step_asks_once_and_no_issues_nothing)
{
    int oneup = NULL_DID;
    // Because a step of the name already exists, Apply asks first, and answer 0 declines.
    ASSERT_EQ(dml__stp_create(job, "oneup", NULL_DID, &oneup), E_OK);
    field("stp", "oneup");
    EXPECT_EQ(edt__sp_apply(edt_num), EDT_SP_STATUS_DECLINED);
    EXPECT_EQ(questions, 1);
    EXPECT_STREQ(gen__err_ext_get(EDT_SP_STATUS_DECLINED), ".no.text.no.text.123");
    EXPECT_TRUE(issued.empty());
}

TEST_F(SpCmd, apply_issues_the_commands_which_the_viewer_refuses)
{
    field("stp", "oneup");
    // The panel's keep_flat of 1 is issued as option 0 (Yes), which t_exec turns back into true.
    sp()->keep_flat = 1;
    // With the table off, the first command is refused and Apply returns its status.
    EXPECT_EQ(edt__sp_apply(edt_num), GEN_LINE_STATUS_UNKNOWN);
    EXPECT_EQ(questions, 0) << "no step of the name yet";
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0], "sub_pnl_sr_reset");
    EXPECT_EQ(step_of("oneup"), NULL_DID);

    /* through the test table the whole run is recorded and done */
    issued.clear();
    table_on = true;
    ASSERT_EQ(edt__sp_apply(edt_num), E_OK);
    // Two sr_add for the two definitions, then a start and four segments for the rectangle, then
    // exec.
    const std::vector<std::string> expected = {"sub_pnl_sr_reset", "sub_pnl_sr_add",   "sub_pnl_sr_add",
                                               "sub_pnl_poly_strt", "sub_pnl_poly_seg", "sub_pnl_poly_seg",
                                               "sub_pnl_poly_seg",  "sub_pnl_poly_seg", "sub_pnl_exec"};
    EXPECT_EQ(issued, expected);
    EXPECT_EQ(ints["sub_pnl_exec"]["keep_flat"], 0) << "Yes is option 0";
    EXPECT_EQ(ints["sub_pnl_exec"]["complete_match"], 1);
    EXPECT_EQ(cmd_texts["sub_pnl_exec"]["step"], "oneup");
    EXPECT_NE(step_of("oneup"), NULL_DID);
    EXPECT_NE(lyr_in(stp, "a.sub.flat"), NULL_DID);
    EXPECT_EQ(sp()->cmd_num_s, 0) << "the command lists were handed to the popup";
    EXPECT_EQ(sp()->num_s, 2);
}

TEST_F(SpCmd, the_run_makes_the_one_up_and_cuts_the_panel_under_undo)
{
    ASSERT_EQ(run("oneup"), E_OK);
    const int oneup = step_of("oneup");
    ASSERT_NE(oneup, NULL_DID);
    const int oa = lyr_in(oneup, "a"), ob = lyr_in(oneup, "b");
    // The panel's a holds 13 copies of 20 features (4 by 3 from the first definition plus 1 from
    // the second, 260 in all), and b holds 13 of 10 plus one extra pad.
    EXPECT_EQ(count(oa), 20);
    EXPECT_EQ(count(ob), 10);
    EXPECT_GE(pad_at(oa, U(0.10), U(0.10)), 0) << "the datum lies at 0, 0";
    mat_limits_struc prf;
    ASSERT_EQ(dml__stp_prf_limits(oneup, &prf), E_OK);
    EXPECT_EQ(prf.x_min, 0);
    EXPECT_EQ(prf.y_min, 0);
    EXPECT_EQ(prf.x_max, U(1.0));
    EXPECT_EQ(prf.y_max, U(0.8));

    EXPECT_EQ(count(a), 0) << "every feature of a is supplied by a repeat";
    EXPECT_EQ(count(b), 1) << "b keeps its extra pad";
    // The extra pad is in the copy at column 2, row 1, that is 0.5 plus 2 times 1.2 and 0.5 plus
    // 1.0, offset by 0.55 and 0.45 within the copy.
    EXPECT_GE(pad_at(b, U(0.5 + 2.4 + 0.55), U(0.5 + 1.0 + 0.45)), 0);
    EXPECT_EQ(sr_lines(stp), 2);
    EXPECT_EQ(sp()->num_cut, 4);

    int done = 0;
    // A single undo takes back the whole run: the features and the step-and-repeat lines.
    ASSERT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    EXPECT_EQ(count(a), 260) << "undo restores the panel";
    EXPECT_EQ(count(b), 131);
    EXPECT_EQ(sr_lines(stp), 0);
}

TEST_F(SpCmd, complete_match_decides_what_happens_to_an_incomplete_layer)
{
    // This pad is in the copy at column 1, row 0. A shift of 50000 units puts it well beyond the
    // tolerance that the cut tests place between 10160 and 10180.
    const int ind = pad_at(b, U(0.5 + 1.2 + 0.12), U(0.5 + 0.20));
    ASSERT_GE(ind, 0);
    DML_LYR_F(dml_table[b].ptr.lyr)[ind].f.pad.x += 50000;

    /* required: the run stops before the one-up step, naming the layer */
    EXPECT_EQ(run("oneup", true, 0, 1), EDT_SP_STATUS_INCOMPLETE);
    EXPECT_STREQ(gen__err_ext_get(EDT_SP_STATUS_INCOMPLETE), "Layer : b");
    EXPECT_EQ(step_of("oneup"), NULL_DID);
    EXPECT_EQ(count(a), 260);

    /* not required: b stays flat, its one-up layer empty; a is cut */
    EXPECT_EQ(run("oneup", true, 0, 0), E_OK);
    const int oneup = step_of("oneup");
    ASSERT_NE(oneup, NULL_DID);
    EXPECT_EQ(count(b), 131);
    EXPECT_EQ(count(lyr_in(oneup, "b")), 0);
    EXPECT_EQ(count(lyr_in(oneup, "a")), 20);
    EXPECT_EQ(count(a), 0);
}

TEST_F(SpCmd, flat_copies_are_replaced_by_a_second_run)
{
    // keep_flat is passed straight to exec here, so 1 means the flat copies are kept.
    ASSERT_EQ(run("oneup", true, 1), E_OK);
    const int flat = lyr_in(stp, "a.sub.flat");
    ASSERT_NE(flat, NULL_DID);
    // The flat copies hold the panel as it was before the cut: 260 features and 131 features.
    EXPECT_EQ(count(flat), 260);
    EXPECT_EQ(count(lyr_in(stp, "b.sub.flat")), 131);
    EXPECT_EQ(count(a), 0);

    /* the second run finds a already cut: its flat copy now holds that */
    set_defs({spfix::def(0.5, 0.5, 1.2, 1.0, 4, 3, 0), spfix::def(5.5, 1.5, 0, 0, 1, 1, 1)});
    ASSERT_EQ(run("oneup", true, 1), E_OK);
    // a was already empty, so its new flat copy is empty; b's copy holds only the extra pad that
    // was left.
    EXPECT_EQ(count(lyr_in(stp, "a.sub.flat")), 0);
    EXPECT_EQ(count(lyr_in(stp, "b.sub.flat")), 1);
}

TEST_F(SpCmd, either_profile_direction_gives_the_same_one_up)
{
    ASSERT_EQ(run("cw", true), E_OK);
    int done = 0;
    ASSERT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    ASSERT_EQ(count(a), 260);
    set_defs({spfix::def(0.5, 0.5, 1.2, 1.0, 4, 3, 0), spfix::def(5.5, 1.5, 0, 0, 1, 1, 1)});
    // The counter-clockwise run follows the same rectangle, traced in the other direction.
    ASSERT_EQ(run("ccw", false), E_OK);
    mat_limits_struc l1, l2;
    ASSERT_EQ(dml__stp_prf_limits(step_of("cw"), &l1), E_OK);
    ASSERT_EQ(dml__stp_prf_limits(step_of("ccw"), &l2), E_OK);
    EXPECT_EQ(l1.x_min, l2.x_min);
    EXPECT_EQ(l1.y_max, l2.y_max);
    EXPECT_EQ(count(lyr_in(step_of("cw"), "a")), count(lyr_in(step_of("ccw"), "a")));
    EXPECT_EQ(count(lyr_in(step_of("ccw"), "a")), 20);
}

TEST_F(SpCmd, refused_runs_leave_the_state_unchanged)
{
    // The current arrays are kept so the test can check that no refused run replaced them.
    const mat_shape_struc *shapes = sp()->shapes;
    const dml_sr_line_struc *s = sp()->s;

    /* no sub_pnl_sr_add */
    ASSERT_EQ(edt__sp_cmd_sr_reset(edt_num), E_OK);
    ASSERT_EQ(edt__sp_cmd_poly_strt(edt_num, U(0.5), U(0.5)), E_OK);
    for (const mat_point_struc &p : std::vector<mat_point_struc>{{U(0.5), U(1.3)}, {U(1.5), U(1.3)},
                                                                  {U(1.5), U(0.5)}, {U(0.5), U(0.5)}})
        ASSERT_EQ(edt__sp_cmd_poly_seg(edt_num, p.x, p.y), E_OK);
    // A profile with no step-and-repeat line is refused with NO_SR.
    EXPECT_EQ(edt__sp_cmd_exec(edt_num, "oneup", U(0.5), U(0.5), 0, 0, 0, 0), EDT_SP_STATUS_NO_SR);

    /* edges that cross: a bow tie */
    ASSERT_EQ(edt__sp_cmd_sr_add(edt_num, U(0.5), U(0.5), 4, 3, U(1.2), U(1.0), 0), E_OK);
    ASSERT_EQ(edt__sp_cmd_poly_strt(edt_num, U(0.5), U(0.5)), E_OK);
    // Going 0.5,0.5 to 1.5,1.3 to 1.5,0.5 to 0.5,1.3 makes the two diagonals cross.
    for (const mat_point_struc &p : std::vector<mat_point_struc>{{U(1.5), U(1.3)}, {U(1.5), U(0.5)},
                                                                  {U(0.5), U(1.3)}, {U(0.5), U(0.5)}})
        ASSERT_EQ(edt__sp_cmd_poly_seg(edt_num, p.x, p.y), E_OK);
    EXPECT_EQ(edt__sp_cmd_exec(edt_num, "oneup", U(0.5), U(0.5), 0, 0, 0, 0), EDT_SP_STATUS_BAD_POLY);

    /* a name that is no legal entity name */
    EXPECT_EQ(edt__sp_cmd_exec(edt_num, "One Up", U(0.5), U(0.5), 0, 0, 0, 0), EDT_SP_STATUS_NAME);
    // An empty name gives NO_STEP rather than NAME.
    EXPECT_EQ(edt__sp_cmd_exec(edt_num, "", U(0.5), U(0.5), 0, 0, 0, 0), EDT_SP_STATUS_NO_STEP);

    EXPECT_EQ(sp()->shapes, shapes);
    EXPECT_EQ(sp()->s, s);
    EXPECT_EQ(sp()->num_s, 2);
    // The one sr_add made above is the only line in the command lists.
    EXPECT_EQ(sp()->cmd_num_s, 1) << "the command lists stay command lists";
    EXPECT_EQ(step_of("oneup"), NULL_DID);
    EXPECT_EQ(count(a), 260);
}

// Legal names use lowercase letters, digits and "-_.+", and are not ".", ".." or empty. The last
// two cases show 64 characters is legal and 65 is not.
TEST(edt_sp_name, legal_entity_names)
{
    const struct {
        const char *name;
        bool legal;
    } cases[] = {
        {"oneup", true}, {"one-up_2.x+", true}, {"", false}, {".", false}, {"..", false},
        {"OneUp", false}, {"one up", false}, {"a/b", false},
        {"a1234567890123456789012345678901234567890123456789012345678901234", false},
        {"a123456789012345678901234567890123456789012345678901234567890123", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edt__sp_name_legal(c.name), c.legal);
    }
}
