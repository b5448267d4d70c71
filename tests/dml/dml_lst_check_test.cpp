/* Whole-matrix services: legal header names and the check of a matrix
 * against the job's steps and layers. */
#include "dml_lst_fixture.h"

// Matrix fixture holding the steps pcb and panel and the layers l1, l2 and l3.
class DmlLstCheck : public DmlLst
{
protected:
    // NULL_DID until SetUp adds the steps.
    int pcb = NULL_DID, panel = NULL_DID;

    void SetUp() override
    {
        DmlLst::SetUp();
        pcb = add_stp("pcb", 1);
        panel = add_stp("panel", 2);
        add_lyrs({{"l1"}, {"l2"}, {"l3"}});
    }

    /* Gives a stored header a name that the entity-name rule refuses, as
     * an old job database may hold; the entities keep theirs. */
    void force_row_name(int row, const char *name) { std::strcpy(DML_LST(lst)->elem[row][0].u.lyr->name, name); }

    // Reads the name stored in a row's header element, which holds a layer.
    std::string row_name(int row) { return DML_LST(lst)->elem[row][0].u.lyr->name; }
};

TEST_F(DmlLstCheck, illegal_row_names_become_legal_and_unique_with_their_layers)
{
    // The fixed name is lower case with the blank turned to "-". A name already taken, in any
    // case, gets "+1", and an old "+1" ending is dropped before that.
    struct {
        const char *id, *bad, *other, *want;
    } cases[] = {
        {"blank and capitals", "Top Layer", nullptr, "top-layer"},
        {"taken legal name", "Top Layer", "top-layer", "top-layer+1"},
        {"taken in another case", "Top Layer", "TOP-LAYER", "top-layer+1"},
        {"plus ending dropped", "A B+1", "a-b", "a-b+1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // l1 is pcb's layer in row 1; its entity name must follow the row's new name.
        int l1 = lyr_of(pcb, "l1");
        force_row_name(1, c.bad);
        if (c.other)
            force_row_name(3, c.other);
        ASSERT_EQ(dml__lst_fix_names(lst), E_OK);
        EXPECT_EQ(row_name(1), c.want);
        EXPECT_STREQ(dml_table[l1].name, c.want);
        if (c.other) {
            // The TOP-LAYER row is itself made lower case, while a legal name in row 3 is kept.
            EXPECT_EQ(row_name(3), c.other == std::string("TOP-LAYER") ? "top-layer" : c.other);
        }
        EXPECT_EQ(row_name(2), "l2") << "a legal name is left alone";
        /* back to the start for the next case */
        dml_lst_elem e;
        ASSERT_EQ(dml__lst_get_elem(lst, 1, 0, &e), E_OK);
        std::strcpy(e.u.lyr.name, "l1");
        ASSERT_EQ(dml__lst_set_elem(lst, &e), E_OK);
        if (c.other) {
            ASSERT_EQ(dml__lst_get_elem(lst, 3, 0, &e), E_OK);
            std::strcpy(e.u.lyr.name, "l3");
            ASSERT_EQ(dml__lst_set_elem(lst, &e), E_OK);
        }
        expect_consistent();
    }
}

TEST_F(DmlLstCheck, step_column_in_capitals_becomes_lower_case)
{
    // Element [0][2] is panel's column header; both it and the step entity end up lower case.
    std::strcpy(DML_LST(lst)->elem[0][2].u.stp->name, "PANEL");
    ASSERT_EQ(dml__lst_fix_names(lst), E_OK);
    EXPECT_STREQ(DML_LST(lst)->elem[0][2].u.stp->name, "panel");
    EXPECT_STREQ(dml_table[panel].name, "panel");
    expect_consistent();
}

TEST_F(DmlLstCheck, build_names_the_first_disagreement)
{
    expect_consistent();

    // l2 is removed from panel only, so the matrix row has no layer under that step.
    int l2 = lyr_of(panel, "l2");
    ASSERT_EQ(dml__data_delete_no_record(l2), E_OK);
    EXPECT_EQ(dml__lst_build(job), DML_LST_STATUS_NO_LYR);
    EXPECT_EQ(ext_text(DML_LST_STATUS_NO_LYR), "Layer exists in the matrix but not under\nthe step. Step = panel, Layer = l2");

    int extra = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "extra", pcb, 0, &extra), E_OK);
    // l2 stays deleted, yet the text now names the extra layer that has no row.
    EXPECT_EQ(dml__lst_build(job), DML_LST_STATUS_NO_LYR);
    EXPECT_EQ(ext_text(DML_LST_STATUS_NO_LYR), "Layer does not exist in matrix : extra");

    int coupon = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "coupon", job, 0, &coupon), E_OK);
    EXPECT_EQ(dml__lst_build(job), DML_LST_STATUS_NO_STP);
    EXPECT_EQ(ext_text(DML_LST_STATUS_NO_STP), "Step : coupon");
}

TEST_F(DmlLstCheck, build_refuses_a_job_without_matrix)
{
    int other = NULL_DID;
    // A fresh job without a matrix is refused, then deleted to leave the table as it was.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "nomatrix", ROOT_ID, 0, &other), E_OK);
    EXPECT_EQ(dml__lst_build(other), DML_LST_STATUS_ARG);
    EXPECT_EQ(dml__data_delete_no_record(other), E_OK);
}

namespace {
/* Solder paste sp2 before sp3 when asked by this value. */
int sort_value(int lyrid) { return std::string(dml_table[lyrid].name) == "sp2" ? -1 : 0; }
} // namespace

TEST_F(DmlLst, sort_rows_puts_the_layers_in_stack_order)
{
    int pcb = add_stp("pcb", 1);
    add_lyrs({{"ss1", DML_LYR_TYPE_SILK_SCREEN},
              {"sm1", DML_LYR_TYPE_SOLDER_MASK},
              {"sp1", DML_LYR_TYPE_SOLDER_PASTE},
              {"l1"},
              {"d1", DML_LYR_TYPE_DRL},
              {"l2", DML_LYR_TYPE_POWER_GROUND},
              {"l3"},
              {"doc", DML_LYR_TYPE_DOC},
              {"sm2", DML_LYR_TYPE_SOLDER_MASK},
              {"m1", DML_LYR_TYPE_SIGNAL, DML_LYR_CONTEXT_MISC},
              {"sp2", DML_LYR_TYPE_SOLDER_PASTE},
              {"sp3", DML_LYR_TYPE_SOLDER_PASTE},
              {"c2", DML_LYR_TYPE_COMP},
              {"ss0", DML_LYR_TYPE_SILK_SCREEN}});
    dml_table[lst].is_read = 1;
    // Row 0 holds the column headers and is skipped; rows without a layer read "-". The list is
    // resized to 16 so it can be compared against a fixed list.
    auto order = [&]() {
        std::vector<std::string> out;
        const dml_lst_struc *m = DML_LST(lst);
        for (int r = 1; r < m->num_rows; r++)
            out.push_back(m->elem[r][0].type == DML_LST_LYR ? m->elem[r][0].u.lyr->name : "-");
        out.resize(16);
        return out;
    };
    ASSERT_EQ(dml__lst_sort_rows(pcb, nullptr), E_OK);
    // The expected order runs from the top side outward in, then l1 to l3, then the bottom side,
    // with drill, component, document and misc layers after that.
    EXPECT_EQ(order(), (std::vector<std::string>{"ss1", "sp1", "sm1", "l1", "l2", "l3", "sm2", "sp3", "sp2", "ss0",
                                                 "d1", "c2", "doc", "m1", "-", "-"}))
        << "the bottom side from the inside out, names reversed there";
    // Sorting marks the matrix data as changed.
    EXPECT_TRUE(dml_table[lst].change->flags & DML_CHANGE_DATA);
    expect_consistent();

    ASSERT_EQ(dml__lst_sort_rows(pcb, sort_value), E_OK);
    // Row index 7 in the list is where sp3 sat by name; sort_value's -1 moves sp2 ahead of it.
    EXPECT_EQ(order()[7], "sp2") << "the caller's value comes before the name";
    expect_consistent();
}

/* A step with EDA data gets a row for the net-attribute layer its EDA record
 * holds, once; steps without EDA data and temporary steps add nothing. */
TEST_F(DmlLstCheck, net_attribute_layers_get_their_rows_once)
{
    int eda = NULL_DID, net_lyr = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_EDA, "eda", pcb, 0, &eda), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "net_attr", pcb, 1, &net_lyr), E_OK);
    int rows = DML_LST(lst)->num_rows;
    auto row_count = [&] {
        int n = 0;
        for (int r = 1; r < DML_LST(lst)->num_rows; r++)
            n += DML_LST(lst)->elem[r][0].type == DML_LST_LYR;
        return n;
    };
    int before = row_count();

    // The EDA record holds no net-attribute layer yet, so no row is added.
    ASSERT_EQ(dml__lst_add_net_attr_lyrs(job, lst), E_OK);
    EXPECT_EQ(row_count(), before) << "an EDA record without net-attribute layer adds nothing";

    dml_eda_struc *rec = nullptr;
    ASSERT_EQ(dml__eda_get_eda(eda, &rec), E_OK);
    rec->net_attr_lyrid = net_lyr;
    ASSERT_EQ(dml__lst_add_net_attr_lyrs(job, lst), E_OK);
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lst, "net_attr", nullptr, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(row_count(), before + 1);
    ASSERT_EQ(dml__lst_add_net_attr_lyrs(job, lst), E_OK);
    EXPECT_EQ(row_count(), before + 1) << "a second call adds no second row";
    // The row count never drops below its starting value.
    EXPECT_GE(DML_LST(lst)->num_rows, rows);

    // Marked temporary, pcb's new net-attribute layer gets no row; the flag and the layer id are
    // reset afterwards.
    dml_table[pcb].temporary = 1;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "net_attr2", pcb, 1, &net_lyr), E_OK);
    rec->net_attr_lyrid = net_lyr;
    ASSERT_EQ(dml__lst_add_net_attr_lyrs(job, lst), E_OK);
    EXPECT_EQ(row_count(), before + 1) << "a temporary step is passed over";
    dml_table[pcb].temporary = 0;
    rec->net_attr_lyrid = NULL_DID;

    // Deleting panel leaves its column without a step, which makes the call fail; the step is
    // created again afterwards so the fixture's panel exists once more.
    ASSERT_EQ(dml__data_delete_no_record(panel), E_OK);
    EXPECT_EQ(dml__lst_add_net_attr_lyrs(job, lst), DML_LST_STATUS_ARG) << "a column without its step";
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "panel", job, 0, &panel), E_OK);
}
