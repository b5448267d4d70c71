/* The job matrix: a new matrix, its check and copy, finding rows and
 * columns, elements, the sub-type colour table, listeners and selection. */
#include "dml_lst_fixture.h"

#include <algorithm>
#include <climits>
#include <vector>

// A new matrix is 31 by 6. Row 0 holds the corner and 5 empty step headers, and column 0 holds 30
// empty row headers. That leaves 30 × 5 = 150 cells, each NULL_DID.
TEST_F(DmlLst, new_matrix_is_the_corner_30_empty_rows_and_5_empty_columns)
{
    int rows = 0, cols = 0;
    ASSERT_EQ(dml__lst_size(lst, &rows, &cols), E_OK);
    EXPECT_EQ(rows, 31);
    EXPECT_EQ(cols, 6);
    int cells = 0;
    std::vector<int> uids;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            dml_lst_elem e;
            ASSERT_EQ(dml__lst_get_elem(lst, i, j, &e), E_OK);
            int want = i == 0 && j == 0 ? DML_LST_CORNER : i == 0 ? DML_LST_STP_EMP : j == 0 ? DML_LST_LYR_EMP : DML_LST_ENT;
            EXPECT_EQ(e.type, want) << i << "," << j;
            if (e.type == DML_LST_ENT) {
                EXPECT_EQ(e.u.val, NULL_DID);
                cells++;
            }
            int uid = 0;
            ASSERT_EQ(dml__lst_get_uid(lst, i, j, &uid), E_OK);
            uids.push_back(uid);
        }
    EXPECT_EQ(cells, 150);
    // Sorting lets adjacent_find detect any repeated uid.
    std::sort(uids.begin(), uids.end());
    EXPECT_EQ(std::adjacent_find(uids.begin(), uids.end()), uids.end()) << "uids are unique";
    EXPECT_EQ(dml__lst_val(lst), E_OK);
}

/* Sets the last element identity handed out, for tests (dml_lst.cpp); gives
 * the one it replaces. */
int dml__lst_uid_set(int uid);

/* Element identities wrap from the largest int to 1, never to 0 or below. */
TEST_F(DmlLst, element_identities_wrap_to_one)
{
    const int saved = dml__lst_uid_set(INT_MAX - 2);
    std::vector<int> got;
    for (int i = 0; i < 4; i++) {
        int uid = 0;
        EXPECT_EQ(dml__lst_new_uid(&uid), E_OK);
        got.push_back(uid);
    }
    dml__lst_uid_set(saved);
    EXPECT_EQ(got, (std::vector<int>{INT_MAX - 1, INT_MAX, 1, 2}));
}

TEST_F(DmlLst, check_accepts_an_empty_matrix_and_refuses_negative_counts)
{
    // A copy of the matrix struct, restored at the end. Zero rows and zero columns pass the check.
    // A negative count fails, and the condition is printed.
    dml_lst_struc saved = *DML_LST(lst);
    DML_LST(lst)->num_rows = 0;
    DML_LST(lst)->num_cols = 0;
    EXPECT_EQ(dml__lst_val(lst), E_OK);
    DML_LST(lst)->num_rows = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__lst_val(lst), DML_LST_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(num_rows >= 0 && num_cols >= 0)"), std::string::npos) << err;
    *DML_LST(lst) = saved;
}

TEST_F(DmlLst, copy_keeps_uids_drops_colours_and_stays_inside_one_job)
{
    int pcb = add_stp("pcb", 1);
    add_lyrs({{"top", DML_LYR_TYPE_SIGNAL, 0, 0, "embedded_r"}});
    int act = 0;
    // Sets a colour for sub type embedded_r in the source, to show it is not copied.
    ASSERT_EQ(dml__lst_lyr_color(lst, "embedded_r", DML_LYR_TYPE_SIGNAL, 0x123456, 0, &act), E_OK);
    int lst2 = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LST, "matrix2", job, 0, &lst2), E_OK);
    // Copying a matrix onto itself returns E_OK.
    EXPECT_EQ(dml__lst_copy(lst, lst), E_OK) << "onto itself: nothing";
    ASSERT_EQ(dml__lst_copy(lst, lst2), E_OK);
    int rows = 0, cols = 0;
    ASSERT_EQ(dml__lst_size(lst2, &rows, &cols), E_OK);
    EXPECT_EQ(rows, 31);
    EXPECT_EQ(cols, 6);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            int u1 = 0, u2 = 0;
            ASSERT_EQ(dml__lst_get_uid(lst, i, j, &u1), E_OK);
            ASSERT_EQ(dml__lst_get_uid(lst2, i, j, &u2), E_OK);
            // Every position keeps its uid. Cell (1,1) still holds the entity of layer top in pcb,
            // and the colour table of the copy is empty.
            EXPECT_EQ(u1, u2);
        }
    dml_lst_elem e;
    ASSERT_EQ(dml__lst_get_elem(lst2, 1, 1, &e), E_OK);
    EXPECT_EQ(e.u.val, lyr_of(pcb, "top"));
    int n = -1;
    ASSERT_EQ(dml__lst_color_count(lst2, -1, &n), E_OK);
    EXPECT_EQ(n, 0);

    // A matrix in a second job. The copy fails with DML_LST_STATUS_ARG and prints "(jobid1 ==
    // jobid2)". The destination keeps its six columns, and the job is then deleted.
    int job2 = NULL_DID, attr2 = NULL_DID, lst3 = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job2", ROOT_ID, 0, &job2), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job2, 0, &attr2), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LST, "matrix", job2, 0, &lst3), E_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__lst_copy(lst, lst3), DML_LST_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(jobid1 == jobid2)"), std::string::npos) << err;
    ASSERT_EQ(dml__lst_size(lst3, &rows, &cols), E_OK);
    EXPECT_EQ(cols, 6) << "the refused copy leaves the destination";
    EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
}

TEST_F(DmlLst, rows_are_found_by_name_or_previous_name_ignoring_case)
{
    int pcb = add_stp("pcb", 1);
    add_lyrs({{"top", DML_LYR_TYPE_SIGNAL, 0, 0, nullptr}, {"l2", DML_LYR_TYPE_POWER_GROUND, 0, 0, nullptr}});
    int l2 = lyr_of(pcb, "l2");
    dml_lst_elem e;
    bool found = false;
    // "TOP" finds row 1 and returns the stored name "top".
    ASSERT_EQ(dml__lst_find_lyr(lst, "TOP", &e, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(e.row, 1);
    EXPECT_STREQ(e.u.lyr.name, "top");

    // Renaming row 2 through its element renames its layer entities too.
    ASSERT_EQ(dml__lst_get_elem(lst, 2, 0, &e), E_OK);
    std::strcpy(e.u.lyr.name, "gnd");
    ASSERT_EQ(dml__lst_set_elem(lst, &e), E_OK);
    EXPECT_EQ(lyr_of(pcb, "gnd"), l2) << "the row's layer entities are renamed";
    ASSERT_EQ(dml__lst_find_lyr_do(lst, "L2", 1, &e, &found), E_OK);
    EXPECT_TRUE(found);
    EXPECT_STREQ(e.u.lyr.name, "gnd");
    ASSERT_EQ(dml__lst_find_lyr(lst, "l2", &e, &found), E_OK);
    EXPECT_FALSE(found);
    char name[LEN_NAME + 1] = "l2";
    // The buffer is rewritten in place with the current name of the row.
    ASSERT_EQ(dml__lst_find_lyr_job(job, name), E_OK);
    EXPECT_STREQ(name, "gnd");

    int col = 0;
    // The step name ignores case. An unknown step still returns E_OK, with column -1.
    ASSERT_EQ(dml__lst_stp_col(lst, "PCB", &col), E_OK);
    EXPECT_EQ(col, 2);
    ASSERT_EQ(dml__lst_stp_col(lst, "nope", &col), E_OK);
    EXPECT_EQ(col, -1);

    int pos = 0, n = 0;
    std::vector<std::string> seen;
    // pos carries the iteration from call to call, and found false ends it. Null and -1 arguments
    // select every row, and empty rows are skipped.
    for (;;) {
        ASSERT_EQ(dml__lst_next_lyr(lst, nullptr, -1, -1, -1, &pos, &e, &found), E_OK);
        if (!found)
            break;
        seen.push_back(e.u.lyr.name);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"top", "gnd"}));
    ASSERT_EQ(dml__lst_count_lyrs(lst, "g*", -1, -1, -1, &n), E_OK);
    EXPECT_EQ(n, 1);
}

TEST_F(DmlLst, element_kinds_refused_or_kept_by_replacement)
{
    // The cell and corner kinds are refused by dml__lst_set_elem. Putting an empty row or column
    // header back at its own place is accepted. An empty-row kind at a column header place is
    // refused.
    struct {
        const char *id;
        int row, col, type, status;
    } cases[] = {
        {"cell", 1, 1, DML_LST_ENT, DML_LST_STATUS_ARG},
        {"corner", 0, 0, DML_LST_CORNER, DML_LST_STATUS_ARG},
        {"empty row", 3, 0, DML_LST_LYR_EMP, E_OK},
        {"empty column", 0, 4, DML_LST_STP_EMP, E_OK},
        {"kind at the wrong place", 0, 3, DML_LST_LYR_EMP, DML_LST_STATUS_ARG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_lst_elem e;
        ASSERT_EQ(dml__lst_get_elem(lst, c.row, c.col, &e), E_OK);
        // Only the kind changes; the union read at that place stays.
        e.type = c.type;
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__lst_set_elem(lst, &e), c.status);
        testing::internal::GetCapturedStderr();
        dml_lst_elem after;
        ASSERT_EQ(dml__lst_get_elem(lst, c.row, c.col, &after), E_OK);
        // After a success the union must equal what was set. After a refusal it is not compared.
        EXPECT_EQ(std::memcmp(&after.u, &e.u, sizeof(e.u)) == 0 || c.status != E_OK, true);
    }
    /* the empty row's replacement still marks the matrix changed */
    dml__data_change_reset(lst, 0);
    dml_table[lst].is_read = 1;
    dml_lst_elem e;
    ASSERT_EQ(dml__lst_get_elem(lst, 3, 0, &e), E_OK);
    ASSERT_EQ(dml__lst_set_elem(lst, &e), E_OK);
    uint8_t changed = 0;
    ASSERT_EQ(dml__data_is_changed(lst, &changed), E_OK);
    EXPECT_TRUE(changed);
}

TEST_F(DmlLst, sub_type_colours)
{
    int c = 0, act = 0;
    bool found = true;
    // An unregistered mask sub type gives colour 608585, with found false.
    ASSERT_EQ(dml__lst_color_find(lst, DML_LYR_TYPE_MASK, "embedded_c", &c, &found), E_OK);
    EXPECT_EQ(c, 608585);
    EXPECT_FALSE(found);

    // With keep 0 the given colour replaces the stored one. With keep 1 an existing entry wins.
    ASSERT_EQ(dml__lst_lyr_color(lst, "embedded_c", DML_LYR_TYPE_MASK, 0x111111, 0, &act), E_OK);
    EXPECT_EQ(act, 0x111111);
    ASSERT_EQ(dml__lst_lyr_color(lst, "embedded_c", DML_LYR_TYPE_MASK, 0x222222, 1, &act), E_OK);
    EXPECT_EQ(act, 0x111111) << "keep: the registered colour wins";
    ASSERT_EQ(dml__lst_lyr_color(lst, "embedded_c", DML_LYR_TYPE_MASK, 0x333333, 0, &act), E_OK);
    EXPECT_EQ(act, 0x333333);
    ASSERT_EQ(dml__lst_lyr_color(lst, "Embedded_c", DML_LYR_TYPE_MASK, 0x444444, 1, &act), E_OK);
    // Names compare with case, so "Embedded_c" is a second entry. With s0 to s4 added, there are 7
    // entries in all, 2 of them for masks.
    EXPECT_EQ(act, 0x444444) << "names compare with case: a second entry";
    for (int i = 0; i < 5; i++) {
        std::string n = "s" + std::to_string(i);
        ASSERT_EQ(dml__lst_lyr_color(lst, n.c_str(), DML_LYR_TYPE_SIGNAL, i, 0, &act), E_OK);
    }
    ASSERT_EQ(dml__lst_color_find(lst, DML_LYR_TYPE_MASK, "embedded_c", &c, &found), E_OK);
    EXPECT_EQ(c, 0x333333);
    EXPECT_TRUE(found);
    int n = 0;
    ASSERT_EQ(dml__lst_color_count(lst, -1, &n), E_OK);
    EXPECT_EQ(n, 7);
    ASSERT_EQ(dml__lst_color_count(lst, DML_LYR_TYPE_MASK, &n), E_OK);
    EXPECT_EQ(n, 2);
    char **names = nullptr;
    // Sub type names come in registration order. A type with none gives 0 names and a null list.
    ASSERT_EQ(dml__lst_sub_types(lst, DML_LYR_TYPE_MASK, &names, &n), E_OK);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(names[0], "embedded_c");
    EXPECT_STREQ(names[1], "Embedded_c");
    gen__str_list_free(names, n);
    ASSERT_EQ(dml__lst_sub_types(lst, DML_LYR_TYPE_DOC, &names, &n), E_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(names, nullptr);
    // With matrix id -1 the given colour is returned as the one in force.
    ASSERT_EQ(dml__lst_lyr_color(-1, "x", DML_LYR_TYPE_MASK, 0x55, 0, &act), E_OK);
    EXPECT_EQ(act, 0x55) << "no matrix: the given colour is in force";
}

/* Row listener records. */
struct dml_lst_test_row_call {
    int jobid;
    std::string old_name, new_name;
    int flags;
};
static std::vector<dml_lst_test_row_call> dml_lst_test_row_calls;
static int dml_lst_test_row_cb(int jobid, const dml_lst_elem *o, const dml_lst_elem *n, int flags)
{
    dml_lst_test_row_calls.push_back({jobid, o ? o->u.lyr.name : "", n ? n->u.lyr.name : "", flags});
    return E_OK;
}
static std::vector<int> dml_lst_test_change_counts;
// Change callback. It records only how many ids it was given.
static int dml_lst_test_change_cb(int key, int flags, const dml_lst_ids_struc *ids)
{
    (void)key, (void)flags;
    dml_lst_test_change_counts.push_back(ids->count);
    return E_OK;
}

TEST_F(DmlLst, row_listeners_only_for_a_read_job_that_is_no_library)
{
    ASSERT_EQ(dml__lst_add_row_cb(dml_lst_test_row_cb), E_OK);
    // The same callback registered twice is kept once. Each later change gives one call.
    ASSERT_EQ(dml__lst_add_row_cb(dml_lst_test_row_cb), E_OK) << "registered once";
    dml_lst_test_row_calls.clear();
    add_stp("pcb", 1);
    add_lyr(1, {"a", DML_LYR_TYPE_SIGNAL, 0, 0, nullptr});
    // Before is_read is set, adding a row reports nothing.
    EXPECT_TRUE(dml_lst_test_row_calls.empty()) << "unread job";
    dml_table[lst].is_read = 1;
    add_lyr(2, {"b", DML_LYR_TYPE_SIGNAL, 0, 0, nullptr});
    ASSERT_EQ(dml_lst_test_row_calls.size(), 1u);
    EXPECT_EQ(dml_lst_test_row_calls[0].jobid, job);
    EXPECT_EQ(dml_lst_test_row_calls[0].old_name, "");
    EXPECT_EQ(dml_lst_test_row_calls[0].new_name, "b");
    // An insert is reported with an empty old name and DML_LST_ROW_INSERTED.
    EXPECT_EQ(dml_lst_test_row_calls[0].flags, DML_LST_ROW_INSERTED);
    dml_lst_elem e;
    ASSERT_EQ(dml__lst_get_elem(lst, 2, 0, &e), E_OK);
    e.u.lyr.polarity = 1;
    e.u.lyr.type = DML_LYR_TYPE_MIXED;
    ASSERT_EQ(dml__lst_set_elem(lst, &e), E_OK);
    ASSERT_EQ(dml_lst_test_row_calls.size(), 2u);
    // Changing both type and polarity gives one call, with both flags ORed together.
    EXPECT_EQ(dml_lst_test_row_calls[1].flags, DML_LST_ROW_TYPE | DML_LST_ROW_POLARITY);

    int saved = dml_data_libid;
    // While dml_data_libid names this job, the job counts as the library, and the insert at row 3
    // is not reported.
    dml_data_libid = job;
    add_lyr(3, {"c", DML_LYR_TYPE_SIGNAL, 0, 0, nullptr});
    dml_data_libid = saved;
    EXPECT_EQ(dml_lst_test_row_calls.size(), 2u) << "library job";
    dml_lst_test_row_calls.clear();
}

TEST_F(DmlLst, change_listeners_need_a_step_column)
{
    // The callback is registered with key 7. With no step column, dml__lst_inform does not call
    // it.
    ASSERT_EQ(dml__lst_add_change_cb(dml_lst_test_change_cb, 7), E_OK);
    dml_lst_test_change_counts.clear();
    ASSERT_EQ(dml__lst_inform(lst), E_OK);
    EXPECT_TRUE(dml_lst_test_change_counts.empty());
    add_stp("pcb", 1);
    add_stp("panel", 2);
    dml_lst_test_change_counts.clear();
    ASSERT_EQ(dml__lst_inform(lst), E_OK);
    // With two steps, inform calls it once, with two ids.
    EXPECT_EQ(dml_lst_test_change_counts, std::vector<int>{2});
    dml_lst_test_change_counts.clear();
}

TEST_F(DmlLst, a_matrix_that_is_not_the_jobs_own_names_no_step)
{
    add_stp("pcb", 1);
    int lst2 = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LST, "other", job, 0, &lst2), E_OK);
    ASSERT_EQ(dml__lst_copy(lst, lst2), E_OK);
    int id = 0;
    // lst2 is a copy, not the job's own matrix, so its step header gives NULL_DID. The header of
    // lst gives a real id.
    ASSERT_EQ(dml__lst_stp_id(lst2, "pcb", &id), E_OK);
    EXPECT_EQ(id, NULL_DID);
    ASSERT_EQ(dml__lst_get_id(lst2, 0, 1, &id), E_OK);
    EXPECT_EQ(id, NULL_DID);
    ASSERT_EQ(dml__lst_get_id(lst, 0, 1, &id), E_OK);
    EXPECT_NE(id, NULL_DID);
}

/* ---- Selection ---- */

class DmlLstSelect : public DmlLst
{
protected:
    // Every selection test starts with two steps and three rows: top, comp_+_top and bot.
    void SetUp() override
    {
        DmlLst::SetUp();
        add_stp("pcb", 1);
        add_stp("panel", 2);
        add_lyrs({{"top", DML_LYR_TYPE_SIGNAL, 0, 0, nullptr},
                  {"comp_+_top", DML_LYR_TYPE_COMP, 0, 0, nullptr},
                  {"bot", DML_LYR_TYPE_SIGNAL, 0, 0, nullptr}});
    }

    // Selection flag of one element. It stays -1 if the call does not write it.
    int sel(int row, int col)
    {
        int s = -1;
        EXPECT_EQ(dml__lst_get_select(lst, row, col, &s), E_OK);
        return s;
    }
};

// Counts the selection callback calls; reset at the start of each test.
static int dml_lst_test_sel_calls = 0;
static int dml_lst_test_sel_cb(int lstid, const dml_lst_elem *e)
{
    (void)lstid, (void)e;
    dml_lst_test_sel_calls++;
    return E_OK;
}

TEST_F(DmlLstSelect, a_signal_row_header_selects_its_cells_then_headers_follow)
{
    dml_lst_test_sel_calls = 0;
    // Selecting row header 1 selects its five cells, including those in empty columns, and then
    // the header itself. That is six callback calls. Column header 1 stays unselected because its
    // other rows are not selected.
    ASSERT_EQ(dml__lst_set_select(lst, 1, 0, 1, dml_lst_test_sel_cb), E_OK);
    for (int j = 1; j < 6; j++)
        EXPECT_EQ(sel(1, j), 1) << j;
    EXPECT_EQ(sel(1, 0), 1);
    EXPECT_EQ(sel(0, 1), 0) << "column not yet fully selected";
    EXPECT_EQ(dml_lst_test_sel_calls, 6);

    // The component row is not selected, neither its header nor its cells.
    ASSERT_EQ(dml__lst_set_select(lst, 2, 0, 1, nullptr), E_OK);
    EXPECT_EQ(sel(2, 0), 0) << "components header never selects";
    EXPECT_EQ(sel(2, 1), 0);

    /* selecting the corner selects every cell, the components header stays */
    ASSERT_EQ(dml__lst_set_select(lst, 0, 0, 1, nullptr), E_OK);
    EXPECT_EQ(sel(2, 1), 1);
    EXPECT_EQ(sel(2, 0), 0);
    EXPECT_EQ(sel(0, 1), 1);
    EXPECT_EQ(sel(0, 0), 1);

    /* deselecting one cell deselects its row, its column and the corner */
    ASSERT_EQ(dml__lst_set_select(lst, 3, 2, 0, nullptr), E_OK);
    EXPECT_EQ(sel(3, 0), 0);
    EXPECT_EQ(sel(0, 2), 0);
    EXPECT_EQ(sel(0, 0), 0);
    EXPECT_EQ(sel(0, 1), 1);

    int *rows = nullptr, n = 0;
    // Flag 0 leaves the corner row out. Rows 2 and 3 are missing because their headers are not
    // selected.
    ASSERT_EQ(dml__lst_rows(lst, 0, &rows, &n), E_OK);
    std::vector<int> got(rows, rows + n);
    GEN_FREE(rows);
    EXPECT_EQ(got.front(), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), 2), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), 3), 0);
}

TEST_F(DmlLst, selected_row_lists_with_and_without_head)
{
    add_lyrs({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    // The flags are set directly on row headers 2 and 5, with no callback and no propagation.
    DML_LST(lst)->elem[2][0].select = 1;
    DML_LST(lst)->elem[5][0].select = 1;
    int *rows = nullptr, n = 0;
    ASSERT_EQ(dml__lst_rows(lst, 0, &rows, &n), E_OK);
    EXPECT_EQ(std::vector<int>(rows, rows + n), (std::vector<int>{2, 5}));
    GEN_FREE(rows);
    DML_LST(lst)->elem[0][0].select = 1;
    // With flag 1, row 0 is listed as well, because the corner is selected.
    ASSERT_EQ(dml__lst_rows(lst, 1, &rows, &n), E_OK);
    EXPECT_EQ(std::vector<int>(rows, rows + n), (std::vector<int>{0, 2, 5}));
    GEN_FREE(rows);
    // After everything is cleared, the list is empty and null.
    ASSERT_EQ(dml__lst_select_all(lst, 0, nullptr), E_OK);
    ASSERT_EQ(dml__lst_rows(lst, 1, &rows, &n), E_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(rows, nullptr);
}

TEST_F(DmlLstSelect, selected_ids_skip_empty_cells)
{
    // Selecting step header 1 selects that column. Only the three cells that hold layers give ids.
    ASSERT_EQ(dml__lst_set_select(lst, 0, 1, 1, nullptr), E_OK);
    dml_lst_ids_struc ids = {nullptr, 0};
    ASSERT_EQ(dml__lst_selected_ids(lst, &ids), E_OK);
    ASSERT_EQ(ids.count, 3) << "three layers in column pcb; the empty rows' cells are skipped";
    int pcb = NULL_DID;
    dml__lst_stp_id(lst, "pcb", &pcb);
    EXPECT_EQ(ids.items[0], lyr_of(pcb, "top"));
    EXPECT_EQ(ids.items[2], lyr_of(pcb, "bot"));
    GEN_FREE(ids.items);
    // Only the pcb column was selected. With flag 1 the panel column gives no ids; with 0 it gives
    // its three layers.
    ASSERT_EQ(dml__lst_stp_lyr_ids(lst, "panel", 1, &ids), E_OK);
    EXPECT_EQ(ids.count, 0);
    ASSERT_EQ(dml__lst_stp_lyr_ids(lst, "panel", 0, &ids), E_OK);
    EXPECT_EQ(ids.count, 3);
    GEN_FREE(ids.items);
}
