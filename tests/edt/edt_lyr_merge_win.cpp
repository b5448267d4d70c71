/* Merge, unmerge and flatten in a real editor window on a fresh copy of the
 * sample job: the popups through a test-only command table (the viewer
 * registers none of their commands), the confirmations, and the workers
 * with a test online-check record. */
#include "edt_lyr_job_fixture.h"
#include "edt_win_util.h"

using namespace edt_lyr_fx;

namespace
{

// h_merge only increments this counter and reports E_OK, so a command run through the test table
// does no layer work of its own.
int merge_runs = 0;

// Shared handler for all three entries of merge_comms; it ignores both arguments and always
// returns E_OK.
int h_merge(int, int)
{
    merge_runs++;
    return E_OK;
}

// Option labels for the invert field: index 0 is "yes" and index 1 is "no", and the field's
// default names "no".
const char *merge_yes_no[] = {"yes", "no"};
// Field names here must match those the tests use: the popup test expects dest_layer primed with
// the layer given and source_layer filled from the layer list, and the confirmation test sets
// dest_layer.
gen_line_field_struc merge_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "source_layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_TEXT, .name = "dest_layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_OPTION, .name = "invert", .def = "no", .opts = merge_yes_no, .num_opts = 2},
};
// dest_max_layers is a text field with default "2"; the unmerge test shows that two allowed layers
// are too few for a source with three polarity runs.
gen_line_field_struc unmerge_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_TEXT, .name = "dest_suffix", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_TEXT, .name = "dest_max_layers", .def = "2", .max_text_len = 20},
};
// For flatten, source_layer is the field primed with the layer given and target_layer is the one
// the list fills.
gen_line_field_struc flatten_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "source_layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_TEXT, .name = "target_layer", .def = "", .max_text_len = 200},
};
// Each entry's num_fields must equal the length of its field array (3, 3 and 2), and view_ok is
// set on every entry. with_commands registers the whole table on the editor, and each test here
// that registers it unregisters it with gen__line_unregister at its end.
gen_line_comm_struc merge_comms[] = {
    {.name = "merge_layers", .rtn = h_merge, .fields = merge_fields, .num_fields = 3, .view_ok = 1},
    {.name = "unmerge_layer", .rtn = h_merge, .fields = unmerge_fields, .num_fields = 3, .view_ok = 1},
    {.name = "flatten_layer", .rtn = h_merge, .fields = flatten_fields, .num_fields = 2, .view_ok = 1},
};

// Adds to LyrJob a way to register the test command table on demand, so a test can first check how
// the popups behave with no table and then register it.
class LyrMerge : public LyrJob
{
protected:
    void with_commands()
    {
        // The count 3 must match merge_comms' length. An ASSERT inside a void helper returns only
        // from the helper, so a failed registration still lets the calling test go on.
        ASSERT_EQ(gen__line_register(merge_comms, 3, edt_num), E_OK);
    }
};

/* The popups open primed with the layer given; a layer list's choice shows
 * in its field; without their commands they are refused. */
TEST_F(LyrMerge, the_popups_open_primed_and_take_list_choices)
{
    // Checked before with_commands: with no table holding merge_layers, the popup returns
    // GEN_LINE_STATUS_UNKNOWN.
    EXPECT_EQ(edt__lyr_merge_popup(edt_num, -1), GEN_LINE_STATUS_UNKNOWN) << "no command table holds it";
    with_commands();
    // One row per popup: its command, the routine that opens it, the field expected primed with
    // the layer, the list button to click, and the field that must receive the list's choice.
    // Merge primes dest_layer but lists into source_layer, while flatten primes source_layer and
    // lists into target_layer.
    struct {
        const char *comm;
        int (*open)(int, int);
        const char *primed, *button, *chosen_field;
    } cases[] = {
        {"merge_layers", edt__lyr_merge_popup, "dest_layer", "source_layer_pb", "source_layer"},
        {"unmerge_layer", edt__lyr_unmerge_popup, "layer", "layer_pb", "layer"},
        {"flatten_layer", edt__lyr_flatten_popup, "source_layer", "target_layer_pb", "target_layer"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.comm);
        // Each popup is opened with bot's id; settle lets the window appear before the screen is
        // looked up by editor and command name.
        ASSERT_EQ(c.open(edt_num, lyr("bot")), E_OK);
        settle();
        int screen = -1, page = -1;
        ASSERT_EQ(gui__screen_find(edt_num, c.comm, &screen), E_OK);
        // gui__screen_find can return E_OK with the screen left at -1 when no popup exists, so the
        // id is checked separately.
        ASSERT_GE(screen, 0);
        ASSERT_EQ(gui__screen_page_num(screen, &page), E_OK);
        EXPECT_TRUE(shown(page));
        EXPECT_EQ(field_text(page, c.primed), "bot");
        button(c.button, page)->click();
        settle();
        // Clicking the list button must leave a callback in the editor's lyr_list_popup. It is
        // called directly with "doc", and the field for the chosen layer must then read "doc".
        ASSERT_NE(edt()->lyr_list_popup.cb, nullptr);
        ASSERT_EQ(edt()->lyr_list_popup.cb(edt_num, "doc"), E_OK);
        EXPECT_EQ(field_text(page, c.chosen_field), "doc");
        // Destroying the screen each round means the next case opens its own popup.
        gui__screen_destroy(screen);
    }
    // With page set to -1 the editor has no window: the flatten popup returns E_OK but opens
    // nothing. The page is saved and put back so the rest of the test uses the editor's own page.
    const int page = edt()->page;
    edt()->page = -1;
    EXPECT_EQ(edt__lyr_flatten_popup(edt_num, -1), E_OK) << "no window, no popup";
    edt()->page = page;
    gen__line_unregister(edt_num);
}

/* Merge and flatten ask one question on their destination; unmerge none. */
TEST_F(LyrMerge, the_confirmations_ask_about_the_destination)
{
    with_commands();
    // Per case: the command's stored argument to set, the answer to give (1 yes, 0 no), the
    // questions expected and the status. Unmerge's case expects an empty list because it asks
    // nothing.
    struct {
        const char *id;
        int (*confirm)(int, int, int, const char *);
        const char *comm, *field, *value;
        int answer;
        std::vector<std::string> asked;
        int status;
    } cases[] = {
        {"merge into a missing layer", edt__lyr_merge_confirm, "merge_layers", "dest_layer", "newone", 1,
         {"Layer - newone does not exist. Create it ?"}, E_OK},
        {"merge into bot, No", edt__lyr_merge_confirm, "merge_layers", "dest_layer", "bot", 0,
         {"Layer - bot will be changed. Continue ?"}, EDT_LYR_STATUS_DECLINED},
        {"flatten onto bot", edt__lyr_flatten_confirm, "flatten_layer", "target_layer", "bot", 1,
         {"Layer - bot will be changed. Continue ?"}, E_OK},
        {"unmerge", edt__lyr_unmerge_confirm, "unmerge_layer", "layer", "top", 0, {}, E_OK},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Writes one field (count 1) of the command's stored arguments, which the confirmation
        // reads back; the field differs per command: dest_layer, target_layer or layer.
        ASSERT_EQ(jox__comm_set_args(edt_num, c.comm, 1, c.field, JOX_ARG_TEXT, c.value), E_OK);
        // Clearing the record and queuing exactly one answer keeps each case's questions apart
        // from the previous case's.
        asked().clear();
        answers() = {c.answer};
        EXPECT_EQ(c.confirm(edt_num, edt_num, -1, c.comm), c.status);
        EXPECT_EQ(asked(), c.asked);
    }
    // Even after Yes to "Create it ?", the confirmation does not create newone.
    EXPECT_EQ(lyr("newone"), NULL_DID) << "the question only asks";
    // With 77 in both editor-number arguments the routine returns EDT_LYR_CONFIRM_STATUS_ARG.
    EXPECT_EQ(edt__lyr_unmerge_confirm(77, 77, -1, "unmerge_layer"), EDT_LYR_CONFIRM_STATUS_ARG);
    gen__line_unregister(edt_num);
}

/* A merge into a missing layer makes it with a default matrix row; invert
 * flips only the copies; the step can be undone. */
TEST_F(LyrMerge, merge_makes_the_missing_layer_and_inverts_only_the_copies)
{
    // The workers refuse without an online-check record, as merge_edges_and_refusals shows, so it
    // is set before any merge.
    edt()->ochk = &ochk;
    const auto top = feats(lyr("top")), bot = feats(lyr("bot"));
    ASSERT_EQ(top.size(), 6u);
    // The last argument 0 means no invert. Because "merged" does not exist, the merge creates it,
    // together with a matrix row of the layer type.
    ASSERT_EQ(edt__lyr_merge(edt_num, lyr("top"), "merged", 0), E_OK);
    ASSERT_NE(lyr("merged"), NULL_DID);
    EXPECT_EQ(feats(lyr("merged")), top);
    const dml_lst_elem r = row("merged");
    EXPECT_EQ(r.type, DML_LST_LYR);
    EXPECT_EQ(r.u.lyr.type, 1) << "signal";
    EXPECT_EQ(r.u.lyr.context, DML_LYR_CONTEXT_MISC);

    // Appending inverted copies into bot: the result is bot's own features first, in order, then
    // top's six with the same types but a different polarity, so the size is bot.size() +
    // top.size().
    ASSERT_EQ(edt__lyr_merge(edt_num, lyr("top"), "bot", 1), E_OK);
    const auto got = feats(lyr("bot"));
    ASSERT_EQ(got.size(), bot.size() + top.size());
    for (size_t i = 0; i < bot.size(); i++)
        EXPECT_EQ(got[i], bot[i]) << "bot's own " << i;
    for (size_t i = 0; i < top.size(); i++) {
        EXPECT_EQ(got[bot.size() + i].first, top[i].first) << i;
        EXPECT_NE(got[bot.size() + i].second, top[i].second) << i;
    }
    EXPECT_EQ(feats(lyr("top")), top) << "the source stays";
    // A single undo returns bot to its state before this second merge.
    ASSERT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(feats(lyr("bot")), bot) << "the merge is one undo step";
}

/* An empty source copies nothing and leaves the destination unmodified;
 * the workers refuse without the online-check record, and a new name that
 * breaks the entity-name rule makes nothing. */
TEST_F(LyrMerge, merge_edges_and_refusals)
{
    edt()->ochk = &ochk;
    int empty = NULL_DID, exists = 0;
    // A layer made with dml__data_lyr_add holds no features; is_read = 1 marks it as already read,
    // so the merge finds it empty.
    ASSERT_EQ(dml__data_lyr_add(stp, "empty", nullptr, 0, &exists, &empty), E_OK);
    dml_table[empty].is_read = 1;
    const auto bot = feats(lyr("bot"));
    edt_lyr_struc *l = nullptr;
    ASSERT_EQ(edt__lyr_get_struc(edt_num, lyr("bot"), &l), E_OK);
    // refresh is reset to 0 so that the check after the merge shows whether the merge set it.
    l->refresh = 0;
    EXPECT_EQ(edt__lyr_merge(edt_num, empty, "bot", 0), E_OK);
    EXPECT_EQ(feats(lyr("bot")), bot);
    ASSERT_EQ(edt__lyr_get_struc(edt_num, lyr("bot"), &l), E_OK);
    EXPECT_EQ(l->refresh, 0) << "nothing copied: not marked for a redraw";

    // Two illegal names, one with a space and one overlong: each must fail for both merge and
    // flatten and leave neither a layer nor a matrix row (row type 0).
    for (const char *name : {"Bad Name", "x234567890123456789012345678901234567890123456789012345678901234567"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(edt__lyr_merge(edt_num, lyr("top"), name, 0), E_OK);
        EXPECT_NE(edt__lyr_flatten(edt_num, "top", name), E_OK);
        EXPECT_EQ(lyr(name), NULL_DID);
        EXPECT_EQ(row(name).type, 0);
    }
    // Clearing ochk makes both workers return EDT_LYR_STATUS_ARG, and bot keeps its features.
    edt()->ochk = nullptr;
    EXPECT_EQ(edt__lyr_merge(edt_num, lyr("top"), "bot", 0), EDT_LYR_STATUS_ARG);
    EXPECT_EQ(edt__lyr_flatten(edt_num, "top", "bot"), EDT_LYR_STATUS_ARG);
    EXPECT_EQ(feats(lyr("bot")), bot);
}

/* Unmerge +, -, +: two layers allowed is too few and makes nothing; three
 * gives <layer><suffix>1p, 2n, 3p, all positive, with no undo step. An
 * existing layer of a produced name is emptied and refilled. */
TEST_F(LyrMerge, unmerge_splits_the_polarity_runs)
{
    // mix must hold three polarity runs of top's features, +, - and +; the check near the end
    // expects exactly three times top's count.
    const int mix = three_runs("mix");
    // The newest undo id is recorded so the test can show later that unmerge adds no step.
    const int undo_before = newest_undo();
    const auto top = feats(lyr("top"));
    int count = -1;
    // With at most 2 layers but three runs, unmerge returns TOO_MANY_RUNS with count 0 and makes
    // no layer. Names follow <layer><suffix><run><p|n>; for example "mix" + "_u" + "2" + "n" gives
    // mix_u2n for the second, negative run.
    EXPECT_EQ(edt__lyr_unmerge(edt_num, "mix", "_u", 2, &count), EDT_LYR_STATUS_TOO_MANY_RUNS);
    EXPECT_EQ(count, 0);
    for (const char *n : {"mix_u1p", "mix_u2n", "mix_u3p"})
        EXPECT_EQ(lyr(n), NULL_DID) << n;

    int old = NULL_DID, exists = 0;
    // mix_u2n exists beforehand and is filled from bot, so its contents afterwards show whether
    // unmerge emptied it before refilling.
    ASSERT_EQ(dml__data_lyr_add(stp, "mix_u2n", nullptr, 0, &exists, &old), E_OK);
    dml_table[old].is_read = 1;
    append(lyr("bot"), old, 0);
    // With 3 allowed the split succeeds. Each produced layer holds exactly top's features, all
    // with polarity 0, the negative run included.
    ASSERT_EQ(edt__lyr_unmerge(edt_num, "mix", "_u", 3, &count), E_OK);
    for (const char *n : {"mix_u1p", "mix_u2n", "mix_u3p"}) {
        SCOPED_TRACE(n);
        ASSERT_NE(lyr(n), NULL_DID);
        const auto got = feats(lyr(n));
        ASSERT_EQ(got.size(), top.size()) << "bot's features gone from the existing layer";
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].first, top[i].first);
            EXPECT_EQ(got[i].second, 0) << "positive";
        }
        EXPECT_EQ(row(n).type, DML_LST_LYR);
    }
    EXPECT_EQ(feats(mix).size(), 3 * top.size()) << "the source stays";
    EXPECT_EQ(newest_undo(), undo_before) << "unmerge opens no undo step";
    EXPECT_EQ(edt__lyr_unmerge(edt_num, "nosuch", "_u", 3, &count), EDT_LYR_STATUS_NO_LYR);
    // A suffix of "/" gives names that break the entity-name rule, so unmerge fails and mix/1p is
    // never made.
    EXPECT_NE(edt__lyr_unmerge(edt_num, "mix", "/", 3, &count), E_OK) << "names that break the rule";
    EXPECT_EQ(lyr("mix/1p"), NULL_DID);
}

/* Flatten onto the source's own name in other letter case: 131014; a
 * missing source: 131010 with "Layer : %s". */
TEST_F(LyrMerge, flatten_refuses_its_own_layer_and_a_missing_source)
{
    // With the online-check record set, both refusals below come from the names given and not from
    // a missing record.
    edt()->ochk = &ochk;
    // "TOP" differs from "top" only in letter case and still counts as the same layer:
    // EDT_LYR_STATUS_SAME.
    EXPECT_EQ(edt__lyr_flatten(edt_num, "top", "TOP"), EDT_LYR_STATUS_SAME);
    EXPECT_EQ(edt__lyr_flatten(edt_num, "nosuch", "flat"), EDT_LYR_STATUS_NO_LYR);
    // The extended error text recorded for the status names the missing source.
    EXPECT_EQ(ext_text(EDT_LYR_STATUS_NO_LYR), "Layer : nosuch");
    EXPECT_EQ(lyr("flat"), NULL_DID);
}

/* A panel of panels: each level's top placed by the product of the
 * placements down to it; the target's own features go first but are saved
 * for undo; a failure part way is not undone. */
class LyrFlatten : public LyrMerge
{
protected:
    // Ids of the two steps that SetUp makes: sub places pcb, and panel places sub.
    int sub = NULL_DID, panel = NULL_DID;
    // Adds the step to the job's matrix list, then looks its id up by name; id starts as NULL_DID,
    // which SetUp checks.
    int make_step(const char *name)
    {
        EXPECT_EQ(dml__lst_add_stp(lstid(), name), E_OK);
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, name, jobid(), 0, &exists, &id), E_OK);
        return id;
    }
    // Gives a step a step-repeat of one line: child placed at (x, y), nx copies along x spaced by
    // dx, ny fixed at 1.
    void place(int stpid, int child, int x, int y, int dx, int nx)
    {
        dml_sr_line_struc s = {};
        s.id = child;
        s.x = x;
        s.y = y;
        s.dx = dx;
        s.nx = nx;
        s.ny = 1;
        dml_sr_struc sr = {&s, 1};
        dml_data_arg a = DML_ARG("sr", &sr);
        ASSERT_EQ(dml__data_set(stpid, &a, 1), E_OK);
    }
    void SetUp() override
    {
        LyrMerge::SetUp();
        sub = make_step("sub");
        panel = make_step("panel");
        ASSERT_NE(sub, NULL_DID);
        ASSERT_NE(panel, NULL_DID);
        // sub holds pcb twice, at x 1000000 and 1500000 (1000000 + dx 500000) with y 0; panel
        // holds sub once at (0, 3000000). So pcb's features land in panel at (1000000, 3000000)
        // and (1500000, 3000000) from their own positions.
        place(sub, stp, 1000000, 0, 500000, 2);
        place(panel, sub, 0, 3000000, 0, 1);
        // Each new step's top and bot layers are marked read, so they hold no features of their
        // own.
        for (int s : {sub, panel})
            for (const char *n : {"top", "bot"})
                dml_table[lyr(n, s)].is_read = 1;
        // The editor set up by LyrMerge::SetUp is torn down and panel is opened in its place; the
        // online-check record is then set on the new editor.
        Editor::TearDown();
        open_step("panel");
        edt()->ochk = &ochk;
    }
};

TEST_F(LyrFlatten, a_panel_of_panels_flattens_by_the_product_of_placements)
{
    const auto top = live(lyr("top"));
    ASSERT_EQ(top.size(), 6u);
    int pad = -1;
    // Finds the index of the first pad, whose offsets after flattening are checked below.
    for (size_t i = 0; i < top.size() && pad < 0; i++)
        if (F_TYPE(&top[i]) == DML_F_TYPE_PAD)
            pad = (int)i;
    ASSERT_GE(pad, 0);
    ASSERT_EQ(edt__lyr_flatten(edt_num, "top", "flat"), E_OK);
    const auto got = live(lyr("flat", panel));
    // Two placements give twice top's count; the first block comes from the placement at x
    // 1000000, the second from the one at x 1500000.
    ASSERT_EQ(got.size(), 2 * top.size());
    EXPECT_EQ(got[pad].f.pad.x, top[pad].f.pad.x + 1000000);
    EXPECT_EQ(got[pad].f.pad.y, top[pad].f.pad.y + 3000000);
    // Second copy: x offset 1000000 + 500000 = 1500000, y offset 3000000 from the panel's
    // placement of sub.
    EXPECT_EQ(got[top.size() + pad].f.pad.x, top[pad].f.pad.x + 1500000);
    EXPECT_EQ(got[top.size() + pad].f.pad.y, top[pad].f.pad.y + 3000000);
    EXPECT_EQ(row("flat").type, DML_LST_LYR) << "made with a matrix row";
    // Looking up "flat" in the default step finds it too, since a layer with a matrix row exists
    // in every step.
    EXPECT_NE(lyr("flat"), NULL_DID) << "a matrix row's layer is in every step";
}

TEST_F(LyrFlatten, the_target_is_saved_before_it_is_emptied_and_a_failure_is_not_undone)
{
    /* a target with features of its own */
    append(lyr("top"), lyr("bot", panel), 1);
    const auto own = feats(lyr("bot", panel));
    ASSERT_EQ(own.size(), 6u);
    ASSERT_EQ(edt__lyr_flatten(edt_num, "top", "bot"), E_OK);
    // 12 = the target emptied, then six features from each of the two placements.
    EXPECT_EQ(feats(lyr("bot", panel)).size(), 12u) << "emptied, then two placements";
    ASSERT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(feats(lyr("bot", panel)), own) << "the undo gives the target back";

    /* the nested step's layer cannot be read: the flatten stops with the
     * target emptied and its undo step kept */
    dml_data_arg r[2] = {DML_ARG("read_lyr_f", (std::intptr_t)failing_read), DML_ARG("is_read", 0)};
    // top's read routine becomes failing_read and is_read is cleared, then its features are
    // cleared, so reading top during the flatten fails.
    ASSERT_EQ(dml__data_set(lyr("top"), r, 2), E_OK);
    ASSERT_EQ(dml__f_lyr_clear(lyr("top")), E_OK);
    dml_table[lyr("top")].is_read = 0;
    testing::internal::CaptureStderr();
    // The flatten returns 60003; stderr is captured so the failure's output stays out of the test
    // log.
    EXPECT_EQ(edt__lyr_flatten(edt_num, "top", "bot"), 60003);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(feats(lyr("bot", panel)).empty()) << "not undone";
    // The undo step opened before the target was emptied is kept, so undo still restores panel's
    // bot.
    ASSERT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(feats(lyr("bot", panel)), own) << "the user can still take it back";
}

} // namespace
