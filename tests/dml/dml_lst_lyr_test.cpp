/* Layer properties kept in the matrix: sides worked out from the row order,
 * the row text, sub types, the reference layer and component layers. */
#include "dml_lst_fixture.h"
#include "dml_test_util.h"

namespace {

const int SS = DML_LYR_TYPE_SILK_SCREEN, SP = DML_LYR_TYPE_SOLDER_PASTE, MSK = DML_LYR_TYPE_MASK;
const int TOP = DML_LYR_SIDE_TOP, BOT = DML_LYR_SIDE_BOTTOM, INN = DML_LYR_SIDE_INNER, NONE = DML_LYR_SIDE_NONE;

// One case: the matrix rows, the side expected for each row in the same order, and a value for the
// configuration parameter single_copper_board_default_side, or null to leave it unset.
struct lyr_side_case {
    const char *id;
    std::vector<dml_lst_test_row> rows;
    std::vector<int> sides;
    const char *single_side; /* "single_copper_board_default_side" */
};

} // namespace

TEST_F(DmlLst, sides_follow_the_row_order)
{
    // In "stack", rows above the first copper row are top, rows below the last one are bottom, and
    // copper between them is inner. Drill and document rows get none, and all-misc rows get none.
    // With one copper row, the mask and paste rows around it decide the side, and otherwise the
    // parameter does; its default is bottom. In "no copper", every row is top except the mask-type
    // row. Component rows take their side from the name suffix, whatever their position.
    const std::vector<lyr_side_case> cases = {
        {"stack",
         {{"ss1", SS}, {"sm1", SM}, {"l1", SIG}, {"l2", PG}, {"l3", SIG}, {"sm2", SM}, {"ss2", SS}, {"d1", DRL}, {"doc", DOC}},
         {TOP, TOP, TOP, INN, BOT, BOT, BOT, NONE, NONE},
         nullptr},
        {"stack all misc",
         {{"ss1", SS, MISC}, {"sm1", SM, MISC}, {"l1", SIG, MISC}, {"l2", PG, MISC}, {"l3", SIG, MISC}},
         {NONE, NONE, NONE, NONE, NONE},
         nullptr},
        {"single copper, mask below",
         {{"ss1", SS}, {"c", SIG}, {"sm", SM}, {"d", DRL}, {"ss2", SS}},
         {TOP, BOT, BOT, NONE, BOT},
         nullptr},
        {"single copper, parameter top",
         {{"ss1", SS}, {"c", SIG}, {"sm", SM}, {"comp", CMP}, {"d", DRL}},
         {TOP, TOP, TOP, BOT, NONE},
         "top"},
        {"single copper, mask both sides, paste above",
         {{"sp", SP}, {"sm1", SM}, {"c", SIG}, {"sm2", SM}},
         {TOP, TOP, TOP, BOT},
         nullptr},
        {"single copper, bad parameter ignored",
         {{"c", SIG}, {"sm", SM}},
         {BOT, BOT},
         "sideways"},
        {"no copper",
         {{"sm", SM}, {"ss", SS}, {"sp", SP}, {"comp", CMP}, {"m", MSK}},
         {TOP, TOP, TOP, TOP, BOT},
         nullptr},
        {"component rows by name",
         {{"comp_+_bot", CMP}, {"l1", SIG}, {"l2", SIG}, {"comp_+_top", CMP}, {"comp_+_x", CMP}},
         {BOT, TOP, BOT, TOP, BOT},
         nullptr},
        {"wire bonding above the first component row",
         {{"d", DRL}, {"wb", MSK, 0, 0, "wire_bonding"}, {"comp_+_top", CMP}, {"l1", SIG}, {"l2", SIG}},
         {NONE, TOP, TOP, TOP, BOT},
         nullptr},
        {"wire bonding under a signal row",
         {{"l1", SIG}, {"wb", MSK, 0, 0, "wire_bonding"}, {"comp_+_top", CMP}, {"l2", SIG}},
         {TOP, INN, TOP, BOT},
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // This clears the matrix, so each case starts with only its own rows.
        ASSERT_EQ(dml__lst_init(lst), E_OK);
        add_lyrs(c.rows);
        // The parameter is set for each case and set back to null at the end of the loop. This
        // stops a "top" or "sideways" value from leaking into later cases.
        gen__cfg_set_level("single_copper_board_default_side", c.single_side, 8);
        // stderr is captured because an illegal parameter value is printed there. Only the
        // "sideways" case looks at it; in the other cases it is thrown away.
        testing::internal::CaptureStderr();
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(side_of(c.rows[i].name), c.sides[i]) << c.rows[i].name;
        std::string err = testing::internal::GetCapturedStderr();
        if (c.single_side && std::string(c.single_side) == "sideways") {
            EXPECT_NE(err.find("Configuration parameter single_copper_board_default_side has illegal value - sideways"),
                      std::string::npos)
                << err;
        }
        gen__cfg_set_level("single_copper_board_default_side", nullptr, 8);
    }
}

TEST_F(DmlLst, row_text_and_missing_rows)
{
    // The second row has polarity 1.
    add_lyrs({{"top", SIG}, {"sm1", SM, 0, 1}});
    char text[LEN_NAME + 10];
    ASSERT_EQ(dml__lst_lyr_text(lst, "top", text), E_OK);
    EXPECT_STREQ(text, "(sig,p) top");
    // Lookup ignores case, and the text gives the stored lower-case name.
    ASSERT_EQ(dml__lst_lyr_text(lst, "SM1", text), E_OK);
    EXPECT_STREQ(text, "(sm ,n) sm1");
    testing::internal::CaptureStderr();
    // Both calls fail for a missing row with DML_LST_STATUS_NO_LYR. The message printed to stderr
    // is checked once for both.
    EXPECT_EQ(dml__lst_lyr_text(lst, "nope", text), DML_LST_STATUS_NO_LYR);
    int side = 0;
    EXPECT_EQ(dml__lst_lyr_side(lst, "nope", &side), DML_LST_STATUS_NO_LYR);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("layer does not exist - nope"), std::string::npos) << err;
}

TEST_F(DmlLst, layer_entities_take_type_context_polarity_and_sub_type_from_their_row)
{
    int pcb = add_stp("pcb", 1);
    // r is a misc row with polarity 1 and sub type "embedded_r". r2 differs from it only in the
    // case of the sub type.
    add_lyrs({{"top", SIG}, {"r", MSK, MISC, 1, "embedded_r"}, {"r2", MSK, 0, 0, "Embedded_r"}});
    int top = lyr_of(pcb, "top"), r = lyr_of(pcb, "r"), r2 = lyr_of(pcb, "r2");
    ASSERT_NE(r, NULL_DID);
    EXPECT_EQ(dml_table[r].ptr.lyr->type, MSK);
    EXPECT_EQ(dml_table[r].ptr.lyr->context, MISC);
    EXPECT_EQ(dml_table[r].ptr.lyr->polarity, 1);
    int v = 0;
    ASSERT_EQ(dml__lst_lyr_context(r, &v), E_OK);
    EXPECT_EQ(v, MISC);
    ASSERT_EQ(dml__lst_lyr_polarity(r, &v), E_OK);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(dml__lst_lyr_sub_type(r, &v), E_OK);
    EXPECT_EQ(v, DML_LYR_SUB_TYPE_EMBEDDED_R);
    ASSERT_EQ(dml__lst_lyr_sub_type(r2, &v), E_OK);
    EXPECT_EQ(v, DML_LYR_SUB_TYPE_OTHER) << "sub types compare with case";
    ASSERT_EQ(dml__lst_lyr_sub_type(top, &v), E_OK);
    EXPECT_EQ(v, DML_LYR_SUB_TYPE_NONE);
    dml_lst_elem cell;
    bool found = false;
    // The cell found for entity r is at matrix row 2, column 1, which is where it was added.
    ASSERT_EQ(dml__lst_lyr_cell(r, &cell, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(cell.row, 2);
    EXPECT_EQ(cell.col, 1);
}

TEST_F(DmlLst, default_reference_layer_by_kind_and_side)
{
    int pcb = add_stp("pcb", 1);
    // The copper rows are l1 to l3, between two solder mask rows.
    add_lyrs({{"sm1", SM}, {"l1", SIG}, {"l2", SIG}, {"l3", SIG}, {"sm2", SM}});
    struct {
        const char *id;
        const char *kind;
        int side;
        const char *want;
        int status;
    } cases[] = {
        {"copper top", nullptr, 0, "l1", E_OK},
        {"copper bottom", nullptr, 1, "l3", E_OK},
        {"mask in capitals", "SM", 1, "sm2", E_OK},
        {"paste: none", "sp", 0, "", E_OK},
        {"unknown kind", "xx", 0, "", DML_LST_STATUS_REF_TYPE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        gen__cfg_set_level("default_ref_lyrtype", c.kind, 8);
        int id = 0;
        char name[LEN_NAME + 1] = "?";
        testing::internal::CaptureStderr();
        // The name buffer is passed only for cases that should succeed. The failing case passes
        // nullptr.
        EXPECT_EQ(dml__lst_default_ref_lyr(pcb, c.side, &id, c.status == E_OK ? name : nullptr), c.status);
        testing::internal::GetCapturedStderr();
        if (c.status != E_OK)
            continue;
        EXPECT_STREQ(name, c.want);
        // An empty expected name means the id must be NULL_DID.
        EXPECT_EQ(id, c.want[0] ? lyr_of(pcb, c.want) : NULL_DID);
    }
}

TEST_F(DmlLst, component_layers_are_marked_by_name)
{
    int pcb = add_stp("pcb", 1);
    add_lyrs({{"comp_+_top", CMP}, {"l1", SIG}, {"comp_+_bot", CMP}});
    // Layer entities are marked from the row name. comp_+_top is marked top, comp_+_bot bottom,
    // and every other row none.
    ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
    EXPECT_EQ(dml_table[lyr_of(pcb, "comp_+_top")].ptr.lyr->lyr_comp, LYR_COMP_TOP);
    EXPECT_EQ(dml_table[lyr_of(pcb, "comp_+_bot")].ptr.lyr->lyr_comp, LYR_COMP_BOT);
    EXPECT_EQ(dml_table[lyr_of(pcb, "l1")].ptr.lyr->lyr_comp, LYR_COMP_NONE);
    // A third component row at row 4 makes the marking fail with DML_LST_STATUS_ARG. The condition
    // "(lyr_comp != LYR_COMP_NONE)" is printed to stderr.
    add_lyr(4, {"comp_+_x", CMP});
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__lst_set_comp_lyrs(job, lst), DML_LST_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(lyr_comp != LYR_COMP_NONE)"), std::string::npos) << err;
}

TEST_F(DmlLst, layers_of_a_step_by_filter)
{
    int pcb = add_stp("pcb", 1);
    add_lyrs({{"sm1", SM}, {"l1", SIG}, {"l2", PG}, {"l3", SIG}, {"sm2", SM}, {"drill", DRL}, {"notes", DOC, MISC}});
    struct {
        const char *id;
        const char *name;
        int types, contexts, sides;
        std::vector<std::string> want;
    } cases[] = {
        {"all", nullptr, -1, -1, -1, {"sm1", "l1", "l2", "l3", "sm2", "drill", "notes"}},
        {"copper", nullptr, DML_LYR_TYPE_COPPER, -1, -1, {"l1", "l2", "l3"}},
        {"bottom", nullptr, -1, -1, BOT, {"l3", "sm2"}},
        {"outer signal", nullptr, SIG, DML_LYR_CONTEXT_BOARD, TOP | BOT, {"l1", "l3"}},
        {"misc", nullptr, -1, MISC, -1, {"notes"}},
        {"pattern", "l*", -1, -1, -1, {"l1", "l2", "l3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int n = 0, *ids = nullptr;
        char **names = nullptr;
        // Names and ids come back in row order, and each id is that layer's entity in step pcb.
        ASSERT_EQ(dml__lst_filter_stp_lyrs(lst, pcb, c.name, c.types, c.contexts, c.sides, &n, &ids, &names), E_OK);
        std::vector<std::string> got;
        for (int i = 0; i < n; i++) {
            got.push_back(names[i]);
            EXPECT_EQ(ids[i], lyr_of(pcb, names[i]));
        }
        EXPECT_EQ(got, c.want);
        // ids is freed only if it was set; names is freed with its count.
        if (ids)
            GEN_FREE(ids);
        gen__str_list_free(names, n);
    }
}
