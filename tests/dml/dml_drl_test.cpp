/* Drill tool tables: the recount that rebuilds a layer's tools from its
 * drill features (kept parameters, new numbers, clashing codes, rewritten
 * codes), the checks of a table (a refused one leaves the old), tool numbers
 * the 13-bit code cannot carry, and applying a table under undo. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_stp_fill.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds one tool entry. Every field not given stays zero, so count starts at 0, and finish_size
// defaults to -1, a value a stored table keeps as is.
dml_drl_tool tool(int num, int drill_size, int finish_size = -1, int min_tol = 0, int max_tol = 0,
                  const char *bit = "", int type = 0, int type2 = 0)
{
    dml_drl_tool t;
    std::memset(&t, 0, sizeof(t));
    t.num = num;
    t.type = type;
    t.type2 = type2;
    t.min_tol = min_tol;
    t.max_tol = max_tol;
    // The "%s" format copies bit without reading it as a format, cuts a name longer than the
    // field, and always ends it with a terminator.
    std::snprintf(t.bit, sizeof(t.bit), "%s", bit);
    t.finish_size = finish_size;
    t.drill_size = drill_size;
    return t;
}

// Fixture: the layer fixture with feature-attribute definitions, plus helpers that add coded holes
// on the top layer and write or read its tool table.
class DmlDrl : public DmlAtrDefs<DmlF>
{
protected:
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        // Defines the drill attributes that the tests read or set on features: apply writes .drill
        // and .via_type, and a hole with .extended set gets no tool.
        add_opt(".drill", {"plated", "non_plated", "via"}, 0, DML_ATR_MASK_FEATURE);
        add_opt(".via_type", {"none", "laser", "photo"}, 0, DML_ATR_MASK_FEATURE);
        add_opt(".plated_type", {"standard", "press_fit"}, 0, DML_ATR_MASK_FEATURE);
        add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 1000);
        // The job is refreshed after the definitions are added and before any feature is given
        // them.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        dml_table[top].is_read = 1;
    }

    // Adds a pad at (x, 0) of the given size whose D-code is tcode. Code 0 leaves the hole
    // uncoded, and a non-round symbol makes it a feature that is not a drill. Returns the feature
    // index.
    int hole(int x, int size, int tcode, int sym_type = DML_F_SYM_ROUND)
    {
        dml_f_struc f = dml_test_pad(x, 0, size, sym_type);
        F_SET_DCODE(&f, (uint32_t)tcode);
        return add_raw(top, f);
    }

    // The vector is taken by value, so its storage lives for the whole set call; an ASSERT failure
    // here ends only this helper, not the test.
    void set(std::vector<dml_drl_tool> tools)
    {
        dml_drl_tools t = {};
        t.tools = tools.data();
        t.num_tools = (int)tools.size();
        ASSERT_EQ(dml__drl_set_tools(top, &t), E_OK);
    }

    // With recount 1, the table is rebuilt from the layer's drill features before it is returned.
    // The tools are copied out before the result is freed, and the hole total is kept in total.
    std::vector<dml_drl_tool> get(int recount)
    {
        dml_drl_tools t;
        EXPECT_EQ(dml__drl_get_tools(top, recount, &t), E_OK);
        std::vector<dml_drl_tool> v(t.tools, t.tools + t.num_tools);
        total = t.total.count;
        dml__drl_tools_free(&t);
        return v;
    }

    int code(int ind) { return (int)F_DCODE(slot(top, ind)); }
    // True only when the layer has a change record whose flags carry DML_CHANGE_DATA.
    bool changed() { return dml_table[top].change && (dml_table[top].change->flags & DML_CHANGE_DATA); }

    // Hole count reported by the last get.
    int total = 0;
};

/* The recount cases: what each tool of the new list is after a recount. */
TEST_F(DmlDrl, recount_keeps_matching_tools_and_numbers_new_ones)
{
    // There is no max_tol field; the loop expects max_tol to equal min_tol.
    struct expect_tool {
        int num, drill_size, finish_size, min_tol, count;
        const char *bit;
    };
    // holes lists (size, code) pairs. tools is the table expected after the recount, in order, and
    // codes is the D-code each hole ends with.
    struct recount_case {
        const char *id;
        std::vector<dml_drl_tool> stored;
        // 101640 is 40 from the stored 101600, so tool 5 keeps finish 111760, tolerance 2540 and
        // bit B5, and takes 101640 as its drill size. 101660 is 60 off, so only the number 5
        // stays, and the finish becomes the drill size with no tolerance or bit.
        std::vector<std::pair<int, int>> holes; /* size, code */
        std::vector<expect_tool> tools;
        // With codes 1 and 2 taken, uncoded sizes are numbered upward by size: 200000 gets 3 and
        // 300000 gets 4, so the holes end as 1, 4, 2, 3, 4. When code 3 holds two sizes, 76200,
        // the later one, keeps it and 50800 gets the free number 1.
        std::vector<int> codes;
    } cases[] = {
        {"within 50 units: parameters kept",
         {tool(5, 101600, 111760, 2540, 2540, "B5")},
         {{101640, 5}, {101640, 5}},
         {{5, 101640, 111760, 2540, 2, "B5"}},
         {5, 5}},
        {"60 units off: number kept, parameters not",
         {tool(5, 101600, 111760, 2540, 2540, "B5")},
         {{101660, 5}},
         {{5, 101660, 101660, 0, 1, ""}},
         {5}},
        {"uncoded holes numbered after the coded, by size",
         {tool(1, 50800), tool(2, 76200)},
         {{50800, 1}, {300000, 0}, {76200, 2}, {200000, 0}, {300000, 0}},
         {{1, 50800, -1, 0, 1, ""}, {2, 76200, -1, 0, 1, ""}, {3, 200000, -1, 0, 1, ""},
          {4, 300000, -1, 0, 2, ""}},
         {1, 4, 2, 3, 4}},
        {"one code in two sizes: the later size keeps it",
         {},
         {{50800, 3}, {76200, 3}},
         {{1, 50800, 50800, 0, 1, ""}, {3, 76200, 76200, 0, 1, ""}},
         {1, 3}},
        {"an uncoded hole joins the tool of its size",
         {tool(7, 50800, 60960)},
         {{50800, 7}, {50800, 0}},
         {{7, 50800, 60960, 0, 2, ""}},
         {7, 7}},
        {"a tool no hole uses is dropped", {tool(1, 50800), tool(2, 76200)}, {{76200, 2}}, {{2, 76200, -1, 0, 1, ""}}, {2}},
    };
    // Each case clears the layer and marks it read again, so no feature or table is left over from
    // the case before.
    for (const recount_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        dml_table[top].is_read = 1;
        set(c.stored);
        std::vector<int> inds;
        // Holes sit 100000 apart on x in the order listed, so inds[i] and codes[i] belong to
        // holes[i].
        for (const std::pair<int, int> &h : c.holes)
            inds.push_back(hole(100000 * (int)inds.size(), h.first, h.second));
        get(1);
        // get(1) recounts and stores; the table is then read back without a recount, so the check
        // sees what was stored.
        std::vector<dml_drl_tool> got = get(0);
        ASSERT_EQ(got.size(), c.tools.size());
        int sum = 0;
        for (size_t i = 0; i < got.size(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].num, c.tools[i].num);
            EXPECT_EQ(got[i].drill_size, c.tools[i].drill_size);
            EXPECT_EQ(got[i].finish_size, c.tools[i].finish_size);
            EXPECT_EQ(got[i].min_tol, c.tools[i].min_tol);
            EXPECT_EQ(got[i].max_tol, c.tools[i].min_tol);
            EXPECT_STREQ(got[i].bit, c.tools[i].bit);
            EXPECT_EQ(got[i].count, c.tools[i].count);
            sum += got[i].count;
        }
        // Every hole lands in exactly one tool: the counts add up to the total, which equals the
        // number of holes.
        EXPECT_EQ(total, sum);
        EXPECT_EQ(total, (int)c.holes.size());
        for (size_t i = 0; i < inds.size(); i++)
            EXPECT_EQ(code(inds[i]), c.codes[i]) << i;
    }
}

/* Codes rewritten by a recount mark the layer changed, so that its features
 * are saved again with the tools that name them. */
TEST_F(DmlDrl, recount_that_rewrites_codes_marks_the_layer_changed)
{
    // Code 1 with no stored table: the recount gives it tool 1, so no code is rewritten and no
    // data change is recorded.
    hole(0, 50800, 1);
    // Resetting first leaves only the changes made by the recount itself.
    ASSERT_EQ(dml__data_change_reset(top, 0), E_OK);
    get(1);
    EXPECT_FALSE(changed());
    // This uncoded hole gets a code from the recount, which is a rewritten code, so the layer is
    // marked changed.
    hole(1000, 76200, 0);
    ASSERT_EQ(dml__data_change_reset(top, 0), E_OK);
    get(1);
    EXPECT_TRUE(changed());
}

TEST_F(DmlDrl, non_drill_features_and_extended_holes_have_no_tool)
{
    hole(0, 50800, 1);
    // Same code and size but a square symbol: it is not a drill feature, so it has no tool.
    hole(1000, 50800, 1, DML_F_SYM_SQUARE);
    int ext = hole(2000, 60000, 0);
    // With .extended set to 1, this uncoded hole is left out of the recount, and its code stays 0.
    ASSERT_EQ(dml__fatr_set_int_name(top, ext, ".extended", 1), E_OK);
    // The comma operator runs the recount and discards its list, then reads back the stored table.
    std::vector<dml_drl_tool> got = (get(1), get(0));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].count, 1);
    EXPECT_EQ(code(ext), 0);
    int all = -1;
    // With -1 the count covers the round hole and the extended one, but not the square pad.
    ASSERT_EQ(dml__drl_tool_count(top, -1, &all), E_OK);
    EXPECT_EQ(all, 2); /* the count does not look at .extended */
}

/* A refused table leaves the layer's table as it was. */
TEST_F(DmlDrl, refused_tables_leave_the_old_one)
{
    set({tool(1, 50800)});
    // Each case is refused with its status, and the table set before it, tool 1 alone, is still
    // read back.
    struct check_case {
        const char *id;
        std::vector<dml_drl_tool> tools;
        int status;
        const char *report;
    } cases[] = {
        {"two tools 3", {tool(3, 50800), tool(3, 76200)}, DML_DRL_STATUS_DUP, "ERROR|multiple tool entries - 3"},
        {"finish -2", {tool(2, 50800, -2)}, DML_DRL_STATUS_SIZE, nullptr},
        {"drill size above 508,000,000", {tool(2, 508000001)}, DML_DRL_STATUS_SIZE, nullptr},
        {"tool 0", {tool(0, 50800)}, DML_DRL_STATUS_ARG, nullptr},
        {"type2 4", {tool(2, 50800, -1, 0, 0, "", 0, 4)}, DML_DRL_STATUS_ARG, nullptr},
    };
    // A duplicate number is reported by its number. Finish -2 is refused while -1 is accepted at
    // the end. A drill size above 508,000,000 is refused. Number 0 and type2 4 give an argument
    // status.
    for (const check_case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_drl_tools t = {};
        // The call takes a non-const pointer while the cases are const.
        t.tools = const_cast<dml_drl_tool *>(c.tools.data());
        t.num_tools = (int)c.tools.size();
        // Reports raised while cap exists are kept, so their text can be searched.
        report_capture cap;
        EXPECT_EQ(dml__drl_set_tools(top, &t), c.status);
        if (c.report) {
            EXPECT_TRUE(cap.has(c.report)) << cap.all();
        }
        std::vector<dml_drl_tool> got = get(0);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].num, 1);
    }
    dml_drl_tools t = {};
    // finish_size -1 passes the check and is stored unchanged.
    dml_drl_tool ok = tool(4, 50800, -1);
    t.tools = &ok;
    t.num_tools = 1;
    EXPECT_EQ(dml__drl_set_tools(top, &t), E_OK);
    EXPECT_EQ(get(0)[0].finish_size, -1);
}

/* A tool number above 8191 cannot be written into a feature: applying or
 * renumbering refuses it and changes nothing; reading it in still works. */
TEST_F(DmlDrl, tool_numbers_above_the_code_are_refused_when_written)
{
    // Hole with code 5. Tool 9000 does not fit the 13-bit code, whose largest value is 8191.
    int h = hole(0, 50800, 5);
    dml_drl_tool big = tool(9000, 50800);
    dml_drl_tools t = {};
    t.tools = &big;
    t.num_tools = 1;
    // Storing the table accepts 9000; only writing that number into features is refused.
    ASSERT_EQ(dml__drl_set_tools(top, &t), E_OK);
    report_capture cap;
    EXPECT_EQ(dml__drl_apply_tools(top, 3, &t), DML_DRL_STATUS_ARG);
    // The code that the renumber would replace with 9000.
    int32_t old_code = 5;
    EXPECT_EQ(dml__drl_renumber_f(top, &big, 1, &old_code), DML_DRL_STATUS_ARG);
    // Both refusals leave the hole's code at 5 and the stored table at 9000.
    EXPECT_EQ(code(h), 5);
    EXPECT_EQ(get(0)[0].num, 9000);
}

TEST_F(DmlDrl, apply_gives_features_their_tools_size_and_kind)
{
    // .bit is defined only in this test; without it, a tool with a bit name fails to apply, as the
    // next test shows.
    add_txt(".bit", "", 0, 64, DML_ATR_MASK_FEATURE);
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    // a is 800 smaller than tool 1's size, b matches tool 2, and c's code 6 names no tool.
    int a = hole(0, 50000, 1), b = hole(1000, 76200, 2), c = hole(2000, 76200, 6);
    // b starts with .plated_type press_fit, option 1, which is gone after tool 2 makes it
    // non-plated.
    ASSERT_EQ(dml__fatr_set_int_name(top, b, ".plated_type", 1), E_OK);
    std::vector<dml_drl_tool> tools = {tool(1, 50800, -1, 0, 0, "B1", DML_ATR_DRILL_VIA, DML_DRL_TYPE_LASER),
                                       tool(2, 76200, -1, 0, 0, "", DML_ATR_DRILL_NPLATE, DML_DRL_TYPE_STANDARD)};
    dml_drl_tools t = {};
    t.tools = tools.data();
    t.num_tools = 2;
    ASSERT_EQ(dml__drl_apply_tools(top, 3, &t), E_OK);
    // Apply sets the symbol size to the tool's drill size: 50000 becomes 50800.
    EXPECT_EQ(slot(top, a)->sym, 50800);
    int v = -1;
    ASSERT_EQ(dml__fatr_get_drill(top, a, &v), E_OK);
    EXPECT_EQ(v, DML_ATR_DRILL_VIA);
    ASSERT_EQ(dml__fatr_get_via_type(top, a, &v), E_OK);
    // Option 1 of .via_type is laser, matching the tool's DML_DRL_TYPE_LASER.
    EXPECT_EQ(v, 1);
    // 64 characters plus the terminator, the length that .bit was defined with.
    char bit[65] = "";
    dml_fatr_slot s = {NULL_DID, -1, 0};
    ASSERT_EQ(dml__fatr_get_str(top, a, ".bit", &s, bit, 64), E_OK);
    EXPECT_STREQ(bit, "B1");
    ASSERT_EQ(dml__fatr_get_drill(top, b, &v), E_OK);
    EXPECT_EQ(v, DML_ATR_DRILL_NPLATE);
    dml_fatr_struc fatr;
    ASSERT_EQ(dml__fatr_get_f(top, -1, b, &fatr), E_OK);
    EXPECT_EQ(fatr.num_val, 1); /* .plated_type removed, only .drill */
    ASSERT_EQ(dml__fatr_get_f(top, -1, c, &fatr), E_OK);
    EXPECT_EQ(fatr.num_val, 0); /* code 6 names no tool */
    // Apply also stores the two tools as the layer's table.
    EXPECT_EQ(get(0).size(), 2u);
}

/* A failure half way (a bit name without the ".bit" definition) undoes the
 * sizes already given and keeps the old table. */
TEST_F(DmlDrl, failed_apply_is_undone)
{
    set({tool(8, 40000)});
    // Only tool 8 is stored; apply would give a (50000) tool 1's 50800 and b (60000) tool 2's
    // 76200.
    int a = hole(0, 50000, 1), b = hole(1000, 60000, 2);
    // Tool 2 has bit "B2" but no .bit definition exists here, so apply fails at it.
    std::vector<dml_drl_tool> tools = {tool(1, 50800), tool(2, 76200, -1, 0, 0, "B2")};
    dml_drl_tools t = {};
    t.tools = tools.data();
    t.num_tools = 2;
    report_capture cap;
    EXPECT_EQ(dml__drl_apply_tools(top, 3, &t), DML_DRL_STATUS_ARG);
    // Both sizes are back, including a's, which tool 1 would already have set.
    EXPECT_EQ(slot(top, a)->sym, 50000);
    EXPECT_EQ(slot(top, b)->sym, 60000);
    std::vector<dml_drl_tool> got = get(0);
    ASSERT_EQ(got.size(), 1u);
    // The table stays the one set before the apply.
    EXPECT_EQ(got[0].num, 8);
}

TEST_F(DmlDrl, copy_and_empty_tables)
{
    // A second layer of the same product, marked read as the top one is.
    int other = dml_test_create(DML_ENT_TYPE_LYR, "other", pcb);
    dml_table[other].is_read = 1;
    set({});
    // Copying an empty table leaves the other layer with no tools and a null tool array.
    ASSERT_EQ(dml__drl_copy_tools(top, other), E_OK);
    dml_drl_tools t;
    ASSERT_EQ(dml__drl_get_tools(other, 0, &t), E_OK);
    EXPECT_EQ(t.num_tools, 0);
    EXPECT_EQ(t.tools, nullptr);
    dml__drl_tools_free(&t);
    set({tool(2, 50800, 60000, 10, 20, "X")});
    // A second copy replaces the empty table, and the bit name goes with the tool.
    ASSERT_EQ(dml__drl_copy_tools(top, other), E_OK);
    ASSERT_EQ(dml__drl_get_tools(other, 0, &t), E_OK);
    ASSERT_EQ(t.num_tools, 1);
    EXPECT_STREQ(t.tools[0].bit, "X");
    dml__drl_tools_free(&t);
}

} // namespace

namespace {

TEST_F(DmlDrl, tool_hits_clamp_to_the_features_of_a_code)
{
    // Features 0, 2 and 4 are the drill holes of code 1; feature 3 has code 1 but is square, and
    // feature 1 has code 2.
    hole(0, 10160, 1);
    hole(1000, 20320, 2);
    hole(2000, 10160, 1);
    hole(3000, 10160, 1, DML_F_SYM_SQUARE); /* not a drill feature */
    hole(4000, 10160, 1);
    // Each case holds the code, the mode, an index, the expected position among the code's holes
    // and the expected feature index.
    struct {
        int tcode, mode, t_ind, pos, f_ind;
    } cases[] = {
        {1, 0, 5, 0, 0},   {1, 1, 0, 2, 4},  {1, 2, 1, 1, 2},   {1, 2, 9, 2, 4},  {1, 3, 2, 2, 4},
        {1, 4, 0, 0, 0},   {1, 3, 0, 1, 2},  {-1, 1, 0, 3, 4},  {2, 1, 0, 0, 1},  {7, 0, 0, -1, -1},
        {7, 4, 3, -1, -1},
    };
    // As the cases show: mode 0 gives the first hole whatever the index, mode 1 the last, mode 2
    // the index-th clamped to the last (9 gives position 2), and mode 3 the one after the index,
    // clamped (0 gives 1, 2 gives 2). Code -1 takes every drill hole, so its last is position 3.
    // Code 7 has no holes and gives -1 for both.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "tcode " << c.tcode << " mode " << c.mode << " t_ind " << c.t_ind);
        int pos = -9, ind = -9;
        ASSERT_EQ(dml__drl_tool_hit(top, c.tcode, c.mode, c.t_ind, &pos, &ind), E_OK);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(ind, c.f_ind);
    }
    int pos = -9, ind = -9;
    // Mode 5 is refused.
    EXPECT_EQ(dml__drl_tool_hit(top, 1, 5, 0, &pos, &ind), DML_DRL_STATUS_ARG);
    EXPECT_EQ(dml__drl_tool_nth(top, 1, 1, 0, &pos, &ind), DML_DRL_STATUS_ARG);
    // The last code-1 hole is feature 4, and the first code-2 hole is feature 1.
    ASSERT_EQ(dml__drl_tool_last(top, 1, &pos, &ind), E_OK);
    EXPECT_EQ(ind, 4);
    ASSERT_EQ(dml__drl_tool_first(top, 2, &pos, &ind), E_OK);
    EXPECT_EQ(ind, 1);
}

TEST_F(DmlDrl, tool_features_with_the_path_between_hits)
{
    // Code 1: a pad at 0, a line from (100, 0) to (500, 500), and a pad at 9000. Code 2: a pad at
    // 7000, twice the size.
    hole(0, 10160, 1);
    dml_f_struc l = dml_test_line(100, 0, 500, 500, 10160);
    F_SET_DCODE(&l, 1u);
    add_raw(top, l);
    hole(9000, 10160, 1);
    hole(7000, 20320, 2);
    dml_f_struc *f = nullptr;
    int num = 0;
    // The list holds the code's features plus a line of size 20320 between hits, here from the
    // line's end (500, 500) to the next pad at x 9000: 4 entries for 3 features.
    ASSERT_EQ(dml__drl_tool_features(top, 1, 1, &f, &num), E_OK);
    ASSERT_EQ(num, 4);
    EXPECT_EQ(F_TYPE(&f[0]), DML_F_TYPE_PAD);
    EXPECT_EQ(F_TYPE(&f[1]), DML_F_TYPE_LINE);
    EXPECT_EQ(f[1].sym, 10160);
    EXPECT_EQ(F_TYPE(&f[2]), DML_F_TYPE_LINE);
    EXPECT_EQ(f[2].sym, 20320);
    EXPECT_EQ(f[2].f.line.xs, 500);
    EXPECT_EQ(f[2].f.line.ys, 500);
    EXPECT_EQ(f[2].f.line.xe, 9000);
    for (int i = 0; i < num; i++)
        EXPECT_EQ(DML_F_BITS(&f[i], 14, 1), 1u) << i;
    // Each feature is freed first, then the array itself.
    dml__f_arr_free(f, num);
    GEN_FREE(f);
    // Code -1 with mode 0 also gives 4 entries.
    ASSERT_EQ(dml__drl_tool_features(top, -1, 0, &f, &num), E_OK);
    EXPECT_EQ(num, 4);
    dml__f_arr_free(f, num);
    GEN_FREE(f);
}

TEST_F(DmlDrl, equal_tools_merge_and_renumber)
{
    // One hole each of codes 3, 5, 8 and 9.
    hole(0, 10160, 3);
    hole(1000, 10160, 5);
    hole(2000, 20320, 8);
    hole(3000, 10160, 9);
    set({tool(3, 10160, -1), tool(5, 10160, 20320), tool(8, 20320), tool(9, 10160, 30480)});
    // Tools 3 and 5 share drill size 10160 and merge into tool 1, keeping finish 20320 and
    // counting both holes. Tool 9 has the same drill size but finish 30480 and stays apart.
    // Numbers run from 1, so 8 becomes 2 and 9 becomes 3, and the hole codes follow.
    ASSERT_EQ(dml__drl_merge_tools(top, 1), E_OK);
    std::vector<dml_drl_tool> t = get(0);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].num, 1);
    EXPECT_EQ(t[0].finish_size, 20320);
    EXPECT_EQ(t[0].count, 2);
    EXPECT_EQ(t[1].num, 2);
    EXPECT_EQ(t[2].num, 3);
    EXPECT_EQ(t[2].finish_size, 30480);
    EXPECT_EQ(code(0), 1);
    EXPECT_EQ(code(1), 1);
    EXPECT_EQ(code(2), 2);
    EXPECT_EQ(code(3), 3);
}

TEST_F(DmlDrl, sizes_applied_and_tools_from_codes)
{
    hole(0, 10160, 1);
    hole(1000, 20320, 2);
    hole(2000, 10160, 1);
    dml_drl_tool *t = nullptr;
    int num = 0;
    // One tool per code found on the layer, with its count: code 1 has two holes of 10160.
    ASSERT_EQ(dml__drl_tools_from_tcodes(top, &t, &num), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(t[0].num, 1);
    EXPECT_EQ(t[0].drill_size, 10160);
    EXPECT_EQ(t[0].count, 2);
    EXPECT_EQ(t[1].num, 2);
    // Only the first tool is passed, changed to 15240: both code-1 holes take it, and the code-2
    // hole keeps 20320.
    t[0].drill_size = 15240;
    ASSERT_EQ(dml__drl_apply_sizes(top, 1, t, 1), E_OK);
    EXPECT_EQ(slot(top, 0)->sym, 15240);
    EXPECT_EQ(slot(top, 1)->sym, 20320);
    EXPECT_EQ(slot(top, 2)->sym, 15240);
    // The returned array is released with GEN_FREE.
    GEN_FREE(t);
}

} // namespace
