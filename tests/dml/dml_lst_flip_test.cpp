/* Flip symmetry: counterparts of layers and spanned drills, the symmetry
 * check of a step, exchanging layers in a step column; and the drills
 * through the whole board. */
#include "../gen/gen_report_capture.h"
#include "dml_lst_fixture.h"

// Fixture that adds one step named pcb before each test. Its helpers read and write the matrix of
// the base fixture directly.
class DmlLstFlip : public DmlLst
{
protected:
    // Holds the step id made in SetUp. Tests pass it to the flip calls, which work on one step.
    int pcb = NULL_DID;

    void SetUp() override
    {
        DmlLst::SetUp();
        pcb = add_stp("pcb", 1);
    }

    // Calls dml__lst_flip_lyr_name for the fixture step, checks its status and returns what it
    // wrote. The buffer starts as "x", so a returned "" shows that the call cleared the name on
    // failure.
    std::string flip(const char *name, int want_status = E_OK)
    {
        char out[LEN_NAME + 1] = "x";
        EXPECT_EQ(dml__lst_flip_lyr_name(pcb, name, out), want_status) << name;
        return out;
    }

    // Writes a drill span straight into the row's layer record, with no check or report. ASSERT_GT
    // refuses row 0, the header row. A failed ASSERT only returns from this helper, so the test
    // goes on.
    void set_span(const char *drill, const char *start, const char *end)
    {
        int row = -1;
        ASSERT_EQ(dml__lst_lyr_row(lst, drill, &row), E_OK);
        ASSERT_GT(row, 0);
        std::strcpy(DML_LST(lst)->elem[row][0].u.lyr->start_name, start);
        std::strcpy(DML_LST(lst)->elem[row][0].u.lyr->end_name, end);
    }
};

TEST_F(DmlLstFlip, layers_pair_up_around_the_middle_of_the_stack)
{
    // Board rows sm1, l1, l2, sm2 pair from both ends inwards: sm1 with sm2, and l1 with l2. The
    // rout, document, misc and drill rows each map to themselves.
    add_lyrs({{"sm1", DML_LYR_TYPE_SOLDER_MASK},
              {"l1"},
              {"l2"},
              {"sm2", DML_LYR_TYPE_SOLDER_MASK},
              {"r1", DML_LYR_TYPE_ROUT},
              {"doc", DML_LYR_TYPE_DOC},
              {"m1", DML_LYR_TYPE_SIGNAL, DML_LYR_CONTEXT_MISC},
              {"d1", DML_LYR_TYPE_DRL}});
    struct {
        const char *name, *want;
    } cases[] = {{"sm1", "sm2"}, {"SM2", "sm1"}, {"l1", "l2"}, {"l2", "l1"},
                 {"r1", "r1"},   {"doc", "doc"}, {"m1", "m1"}, {"d1", "d1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flip(c.name), c.want);
    }
    EXPECT_EQ(dml__lst_flip_check(pcb), E_OK);
    {
        report_capture cap;
        // An unknown name gives DML_LST_STATUS_NO_LYR, an empty name and the report "layer does
        // not exist - gone".
        EXPECT_EQ(flip("gone", DML_LST_STATUS_NO_LYR), "");
        EXPECT_TRUE(cap.has("layer does not exist - gone")) << cap.all();
    }
    expect_consistent();
}

TEST_F(DmlLstFlip, an_odd_component_row_shifts_the_pairs_and_is_left_alone)
{
    // The component row c1 comes first. sm1 and l1 still pair with sm2 and l2, as though c1 were
    // not there.
    add_lyrs({{"c1", DML_LYR_TYPE_COMP},
              {"sm1", DML_LYR_TYPE_SOLDER_MASK},
              {"l1"},
              {"l2"},
              {"sm2", DML_LYR_TYPE_SOLDER_MASK}});
    EXPECT_EQ(flip("sm1"), "sm2");
    EXPECT_EQ(flip("l1"), "l2");
    {
        report_capture cap;
        // c1 gets no counterpart. The candidate checked is the last row, sm2, and the report gives
        // its differing type. So the whole step fails the check, which returns
        // DML_LST_STATUS_NO_LYR.
        EXPECT_EQ(flip("c1"), "") << "its place lies past the end; the last row differs in type";
        EXPECT_TRUE(cap.has("NONE|Layer sm2 mismatch: type=solder_mask")) << cap.all();
        EXPECT_EQ(dml__lst_flip_check(pcb), DML_LST_STATUS_NO_LYR);
    }
    // The extended text of the failed check names the first layer that has no counterpart.
    EXPECT_EQ(ext_text(DML_LST_STATUS_NO_LYR),
              "Step cannot be flipped (The matrix is not symmetrical - layer c1 has no corresponding layer");
    expect_consistent();
}

TEST_F(DmlLstFlip, a_counterpart_of_another_polarity_or_sub_type_is_none)
{
    // k1 has sub type "x" and l2 has polarity 1. The pairs l1/l2 and k2/k1 each differ in one
    // property. The report names the candidate layer and that property.
    add_lyrs({{"k1", DML_LYR_TYPE_SOLDER_PASTE, 0, 0, "x"},
              {"l1"},
              {"l2", DML_LYR_TYPE_SIGNAL, 0, 1},
              {"k2", DML_LYR_TYPE_SOLDER_PASTE}});
    report_capture cap;
    EXPECT_EQ(flip("l1"), "");
    EXPECT_TRUE(cap.has("NONE|Layer l2 mismatch: polarity=negative")) << cap.all();
    EXPECT_EQ(flip("k2"), "");
    EXPECT_TRUE(cap.has("NONE|Layer k1 mismatch: sub type=x")) << cap.all();
    EXPECT_EQ(dml__lst_flip_check(pcb), DML_LST_STATUS_NO_LYR);
    EXPECT_EQ(ext_text(DML_LST_STATUS_NO_LYR),
              "Step cannot be flipped (The matrix is not symmetrical - layer k1 has no corresponding layer");
}

TEST_F(DmlLstFlip, a_spanned_drill_needs_the_mirrored_drill_of_its_sub_type)
{
    // There are four copper rows. d1 spans l1..l2, and its mirror is l3..l4, which is d2's span,
    // so d1 and d2 swap. d3 has no span and maps to itself.
    add_lyrs({{"l1"},
              {"l2"},
              {"l3"},
              {"l4"},
              {"d1", DML_LYR_TYPE_DRL},
              {"d2", DML_LYR_TYPE_DRL},
              {"d3", DML_LYR_TYPE_DRL}});
    set_span("d1", "l1", "l2");
    set_span("d2", "l3", "l4");
    EXPECT_EQ(flip("d1"), "d2");
    EXPECT_EQ(flip("d2"), "d1");
    EXPECT_EQ(flip("d3"), "d3") << "a drill without span";
    EXPECT_EQ(dml__lst_flip_check(pcb), E_OK);

    // Row 6 is d2. With sub type "laser" it no longer matches d1's empty sub type. The mirrored
    // span l3..l4 then finds no drill, and the report quotes that mirrored span.
    std::strcpy(DML_LST(lst)->elem[6][0].u.lyr->sub_type, "laser");
    report_capture cap;
    EXPECT_EQ(flip("d1"), "");
    EXPECT_TRUE(cap.has("NONE|Drill d1 mismatch: span from l3 to l4")) << cap.all();
    EXPECT_EQ(dml__lst_flip_check(pcb), DML_LST_STATUS_NO_LYR);
    EXPECT_EQ(ext_text(DML_LST_STATUS_NO_LYR),
              "Step cannot be flipped (The matrix is not symmetrical - layer d1 has no corresponding layer");

    /* a span end without counterpart matches no drill, not one without span */
    std::strcpy(DML_LST(lst)->elem[6][0].u.lyr->sub_type, "");
    // Row 4 is l4. Polarity 1 makes it unlike l1, so l1 and the span end l1..l1 have no
    // counterpart.
    DML_LST(lst)->elem[4][0].u.lyr->polarity = 1;
    set_span("d1", "l1", "l1");
    set_span("d2", "", "");
    // d1 gets no counterpart, although d2 now has no span at all. The result is "" and not "d2".
    EXPECT_EQ(flip("d1"), "");
}

TEST_F(DmlLstFlip, swapping_two_layers_in_a_step_column)
{
    // Rows 1 to 3 hold l1, l2 and l3. The swap exchanges their entity ids in the cells of matrix
    // column 1.
    add_lyrs({{"l1"}, {"l2"}, {"l3"}});
    int l1 = lyr_of(pcb, "l1"), l3 = lyr_of(pcb, "l3");
    dml_table[lst].is_read = 1;
    struct {
        const char *id;
        int a, b;
    } cases[] = {{"first above", l1, l3}, {"first below", l1, l3}};
    for (size_t k = 0; k < 2; k++) {
        SCOPED_TRACE(cases[k].id);
        dml_table[lst].change->flags = 0;
        // The first pass swaps (l1, l3), giving l3, l2, l1 in column 1. The second pass passes the
        // ids reversed, (l3, l1), and restores l1, l2, l3. So the order of the arguments does not
        // matter, and the middle row is never touched.
        int a = k == 0 ? cases[k].a : cases[k].b, b = k == 0 ? cases[k].b : cases[k].a;
        ASSERT_EQ(dml__lst_swap_lyrs(lst, 1, a, b), E_OK);
        EXPECT_EQ(*DML_LST(lst)->elem[1][1].u.val, k == 0 ? l3 : l1);
        EXPECT_EQ(*DML_LST(lst)->elem[3][1].u.val, k == 0 ? l1 : l3);
        EXPECT_EQ(*DML_LST(lst)->elem[2][1].u.val, lyr_of(pcb, "l2"));
        EXPECT_TRUE(dml_table[lst].change->flags & DML_CHANGE_DATA);
    }
    expect_consistent();

    // A row header element read at (1,0) is refused by dml__lst_set_cell with DML_LST_STATUS_ARG.
    dml_lst_elem head;
    ASSERT_EQ(dml__lst_get_elem(lst, 1, 0, &head), E_OK);
    report_capture cap;
    EXPECT_EQ(dml__lst_set_cell(lst, &head), DML_LST_STATUS_ARG) << "a header is no cell";
}

TEST_F(DmlLstFlip, drills_through_the_whole_board)
{
    // d1 has no span and counts as through. d2 ends at the inner layer l2 and is left out. d3
    // spans sm1..sm2, which holds both outer copper rows. The rout row r1 and the misc drill dm
    // are not listed, so n is 2.
    add_lyrs({{"sm1", DML_LYR_TYPE_SOLDER_MASK},
              {"l1"},
              {"l2"},
              {"l3"},
              {"sm2", DML_LYR_TYPE_SOLDER_MASK},
              {"d1", DML_LYR_TYPE_DRL},
              {"d2", DML_LYR_TYPE_DRL},
              {"d3", DML_LYR_TYPE_DRL},
              {"r1", DML_LYR_TYPE_ROUT},
              {"dm", DML_LYR_TYPE_DRL, DML_LYR_CONTEXT_MISC}});
    set_span("d2", "l1", "l2");
    set_span("d3", "sm1", "sm2");
    int *ids = nullptr, n = -1;
    ASSERT_EQ(dml__lst_through_drills(pcb, &ids, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ids[0], lyr_of(pcb, "d1")) << "a drill without span";
    EXPECT_EQ(ids[1], lyr_of(pcb, "d3"));
    // The id array belongs to the caller and is freed with GEN_FREE.
    GEN_FREE(ids);
}

TEST_F(DmlLst, no_through_drills_without_outer_copper)
{
    int pcb = add_stp("pcb", 1);
    // There is no copper row, so there is no through drill. n becomes 0 and ids stays null, so
    // nothing needs freeing.
    add_lyrs({{"sm1", DML_LYR_TYPE_SOLDER_MASK}, {"d1", DML_LYR_TYPE_DRL}});
    int *ids = nullptr, n = -1;
    ASSERT_EQ(dml__lst_through_drills(pcb, &ids, &n), E_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ids, nullptr);
}
