/* Matrix editing on an attached matrix with three steps: writing, adding,
 * deleting, moving, duplicating and renaming rows and columns keep the
 * job's steps and layers in step with the matrix. */
#include "../gen/gen_report_capture.h"
#include "dml_f_fixture.h"

#include <cstdlib>

namespace {

// One record per call of the row listener; the names, context and span ends come from the old and
// new elements, and an empty string or 0 stands in where an element pointer is null.
struct row_report {
    int flags;
    std::string old_name, new_name;
    int old_context;
    std::string start, end;
};
// Filled by row_record across a test; SetUp clears it after the listener is registered, and tests
// clear it again before the edit they check.
std::vector<row_report> row_reports;

// Registered in SetUp through dml__lst_add_row_cb; copies what each report carries into
// row_reports and always answers E_OK.
int row_record(int jobid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int flags)
{
    (void)jobid;
    // The name fields are copied into std::string here, so a record stays readable after the
    // matrix changes or frees its elements.
    row_reports.push_back({flags, old_elem ? old_elem->u.lyr.name : "", new_elem ? new_elem->u.lyr.name : "",
                           old_elem ? old_elem->u.lyr.context : 0, new_elem ? new_elem->u.lyr.start_name : "",
                           new_elem ? new_elem->u.lyr.end_name : ""});
    return E_OK;
}

/* Flags of the reports carrying the given flag bits. */
std::vector<int> reported(int bits)
{
    std::vector<int> out;
    // Keeps the whole flag word of every report sharing any bit with bits, in report order; for
    // example, one span report gives reported(DML_LST_ROW_SPAN) == {DML_LST_ROW_SPAN}, and a
    // report without that bit is left out.
    for (const row_report &r : row_reports)
        if (r.flags & bits)
            out.push_back(r.flags);
    return out;
}

} // namespace

namespace {

/* The heap call, counted from 1, that fails (0 none), and the allocator's
 * retry right after it. */
int heap_fail_at = 0;
bool heap_retry_fails = false;
// Each alloc or resize call counts heap_fail_at down. The call that brings it to 0 fails and arms
// heap_retry_fails, so the next call fails as well. With heap_fail_at = 3, calls 1 and 2 succeed,
// call 3 fails, call 4 fails on the retry flag, and call 5 succeeds because the counter now rests
// at 0.
bool heap_fails()
{
    if (heap_retry_fails) {
        heap_retry_fails = false;
        return true;
    }
    // Once heap_fail_at is 0, only the armed retry flag can still fail a call, so the failing heap
    // behaves normally from then on.
    if (heap_fail_at > 0 && --heap_fail_at == 0) {
        heap_retry_fails = true;
        return true;
    }
    return false;
}
void *heap_alloc(std::size_t size) { return heap_fails() ? nullptr : std::malloc(size); }
void *heap_resize(void *p, std::size_t size) { return heap_fails() ? nullptr : std::realloc(p, size); }
// Release never fails, so memory freed while the failing heap is installed is still returned.
void heap_release(void *p) { std::free(p); }

} // namespace

// Adds three steps in columns 1 to 3 and five layer rows to the base job, and records every row
// report the matrix sends.
class DmlLstEdit : public DmlLst
{
protected:
    // Ids of the steps SetUp writes, in columns 1, 2 and 3; the tests use them to look up each
    // step's layer of a row.
    int pcb = NULL_DID, panel = NULL_DID, coupon = NULL_DID;
    /* rows: 1 l1, 2 l2, 3 l3, 4 l4 (board signal), 5 d1 (board drill) */
    void SetUp() override
    {
        DmlLst::SetUp();
        pcb = add_stp("pcb", 1);
        panel = add_stp("panel", 2);
        coupon = add_stp("coupon", 3);
        add_lyrs({{"l1"}, {"l2"}, {"l3"}, {"l4"}, {"d1", DML_LYR_TYPE_DRL}});
        dml_table[job].is_read = 1;
        dml_table[lst].is_read = 1;
        // Registered after the rows are written, so the reports from writing the fixture rows come
        // before the listener exists.
        ASSERT_EQ(dml__lst_add_row_cb(row_record), E_OK);
        row_reports.clear();
    }

    // Only meaningful when the header of row r is a layer; u.lyr is read without checking the
    // element type.
    dml_lst_lyr_struc *row(int r) { return DML_LST(lst)->elem[r][0].u.lyr; }
    std::string row_name(int r)
    {
        const dml_lst_stored_struc *e = &DML_LST(lst)->elem[r][0];
        // Empty rows show as "<empty>", so a test can tell a row left blank from one that holds a
        // layer.
        return e->type == DML_LST_LYR ? e->u.lyr->name : e->type == DML_LST_LYR_EMP ? "<empty>" : "<other>";
    }
    std::string col_name(int c) { return DML_LST(lst)->elem[0][c].u.stp->name; }
    // r starts at -1, and the tests take -1 to mean that no row holds the name.
    int row_of(const char *name)
    {
        int r = -1;
        EXPECT_EQ(dml__lst_lyr_row(lst, name, &r), E_OK);
        return r;
    }

    // Writes the span ends straight into the stored header, with no API call, so no check runs and
    // no listener report comes from it.
    void set_span(int r, const char *start, const char *end)
    {
        std::strcpy(row(r)->start_name, start);
        std::strcpy(row(r)->end_name, end);
    }

    // memset gives every unset field, col among them, the value 0; the record puts a board-context
    // layer in column 0 of row r.
    dml_lst_elem lyr_rec(int r, const char *name, int type = DML_LYR_TYPE_SIGNAL, int polarity = 0)
    {
        dml_lst_elem e;
        std::memset(&e, 0, sizeof(e));
        e.type = DML_LST_LYR;
        e.row = r;
        std::strcpy(e.u.lyr.name, name);
        e.u.lyr.type = type;
        e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
        e.u.lyr.polarity = polarity;
        return e;
    }

    // Adds one test pad at x to the layer and returns its feature index; the tests use pads only
    // to make a layer non-empty or to count copies.
    int add_pad(int lyrid, int x)
    {
        dml_f_struc pad = dml_test_pad(x, 0, 50);
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyrid, &pad, &ind, nullptr), E_OK);
        return ind;
    }

    int count(int lyrid)
    {
        int n = -1;
        EXPECT_EQ(dml__f_count(lyrid, &n), E_OK);
        return n;
    }

    // Walks rows 1 upward, skipping the step header row 0 and any row whose header is not a layer,
    // so the result lists the layers in row order.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int r = 1; r < DML_LST(lst)->num_rows; r++)
            if (DML_LST(lst)->elem[r][0].type == DML_LST_LYR)
                out.push_back(row_name(r));
        return out;
    }
};

TEST_F(DmlLst, add_lyr_and_add_stp_take_the_spare_row_and_column)
{
    // On an empty matrix the first step goes to column 1, right after the layer header column.
    ASSERT_EQ(dml__lst_add_stp(lst, "pcb"), E_OK);
    EXPECT_STREQ(DML_LST(lst)->elem[0][1].u.stp->name, "pcb");
    int pcb = NULL_DID;
    ASSERT_EQ(dml__lst_stp_id(lst, "pcb", &pcb), E_OK);
    ASSERT_TRUE(IS_STP(pcb));

    // add_lyr gives signal type and misc context by default, unlike lyr_rec and the fixture, which
    // write board context.
    ASSERT_EQ(dml__lst_add_lyr(lst, "a"), E_OK);
    const dml_lst_stored_struc *h = &DML_LST(lst)->elem[1][0];
    ASSERT_EQ(h->type, DML_LST_LYR) << "a new matrix gives row 1";
    EXPECT_STREQ(h->u.lyr->name, "a");
    EXPECT_EQ(h->u.lyr->type, DML_LYR_TYPE_SIGNAL);
    EXPECT_EQ(h->u.lyr->context, DML_LYR_CONTEXT_MISC);
    // The cell at row 1, column 1 holds the id of pcb's layer "a", which shows that adding the row
    // also made the layer.
    EXPECT_EQ(*DML_LST(lst)->elem[1][1].u.val, lyr_of(pcb, "a"));

    {
        report_capture cap;
        // Names are compared without regard to letter case, so "A" clashes with "a" and "PCB" with
        // "pcb".
        EXPECT_EQ(dml__lst_add_lyr(lst, "A"), DML_LST_STATUS_LYR_EXISTS);
        EXPECT_TRUE(cap.has("layer already exists - A")) << cap.all();
        EXPECT_EQ(dml__lst_add_stp(lst, "PCB"), DML_LST_STATUS_STP_EXISTS);
        EXPECT_TRUE(cap.has("step already exists - PCB")) << cap.all();
    }

    /* a record past the last row appends rows; then the spare row is a new one */
    dml_lst_elem e;
    std::memset(&e, 0, sizeof(e));
    e.type = DML_LST_LYR;
    e.row = 33;
    std::strcpy(e.u.lyr.name, "far");
    e.u.lyr.type = DML_LYR_TYPE_DOC;
    e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
    ASSERT_EQ(dml__lst_insert(lst, &e), E_OK);
    // Row 33 is the last index, so the row count becomes 34; the next add_lyr takes row 34 and
    // brings the count to 35.
    EXPECT_EQ(DML_LST(lst)->num_rows, 34);
    ASSERT_EQ(dml__lst_add_lyr(lst, "b"), E_OK);
    EXPECT_EQ(DML_LST(lst)->num_rows, 35);
    EXPECT_STREQ(DML_LST(lst)->elem[34][0].u.lyr->name, "b");
    expect_consistent();
}

TEST_F(DmlLstEdit, a_written_row_makes_a_layer_in_every_step)
{
    // Row 6 is the first row after the five fixture rows.
    dml_lst_elem e = lyr_rec(6, "gnd", DML_LYR_TYPE_POWER_GROUND, DML_LYR_POL_NEGATIVE);
    ASSERT_EQ(dml__lst_insert(lst, &e), E_OK);
    for (int stp : {pcb, panel, coupon}) {
        int id = lyr_of(stp, "gnd");
        ASSERT_TRUE(IS_LYR(id)) << dml_table[stp].name;
        const dml_lyr_struc *l = dml_table[id].ptr.lyr;
        EXPECT_EQ(l->type, DML_LYR_TYPE_POWER_GROUND);
        EXPECT_EQ(l->context, DML_LYR_CONTEXT_BOARD);
        EXPECT_EQ(l->polarity, DML_LYR_POL_NEGATIVE);
    }
    // A written row gives exactly one report, carrying only the inserted flag and the new name.
    ASSERT_EQ(row_reports.size(), 1u);
    EXPECT_EQ(row_reports[0].flags, DML_LST_ROW_INSERTED);
    EXPECT_EQ(row_reports[0].new_name, "gnd");
    expect_consistent();

    /* a layer already under a step is taken, not made again */
    int own = NULL_DID;
    // "pre" exists under panel before the row is written, and the insert must reuse that id
    // instead of making a second layer.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "pre", panel, 0, &own), E_OK);
    dml_lst_elem p = lyr_rec(7, "pre");
    ASSERT_EQ(dml__lst_insert(lst, &p), E_OK);
    EXPECT_EQ(lyr_of(panel, "pre"), own);
    expect_consistent();
}

TEST_F(DmlLstEdit, a_failure_writing_a_rows_cells_removes_the_row_with_its_layers)
{
    // Every allocation and resize inside the insert goes through heap_fails while this heap is
    // installed.
    const gen_mem_heap_struc failing = {heap_alloc, heap_resize, heap_release};
    const int rows = DML_LST(lst)->num_rows;
    int removed = 0;
    // Each attempt fails the at-th heap call and the one after it, moving the failure point one
    // call later each time until the insert completes.
    for (int at = 1; at < 400; at++) {
        SCOPED_TRACE("allocation " + std::to_string(at));
        dml_lst_elem e = lyr_rec(6, "gnd");
        heap_fail_at = at;
        gen__mem_set_heap(&failing);
        int st = E_OK;
        {
            report_capture cap;
            st = dml__lst_insert(lst, &e);
        }
        // The default heap is back in place, and the counters are reset, before any checks, so the
        // fixture's own lookups allocate normally.
        gen__mem_set_heap(nullptr);
        heap_fail_at = 0;
        heap_retry_fails = false;
        if (row_of("gnd") == 6) {
            /* written whole; a failure of a closing step leaves it */
            expect_consistent();
            break;
        }
        EXPECT_NE(st, E_OK);
        // Whatever phase failed, no step keeps a "gnd" layer made before the failure.
        for (int stp : {pcb, panel, coupon})
            EXPECT_EQ(lyr_of(stp, "gnd"), NULL_DID) << "the layers made before the failure go";
        // A row count one below the start means the row itself was taken out; an empty row is put
        // back at 6, so the next attempt starts from the same shape.
        if (DML_LST(lst)->num_rows == rows - 1) {
            removed++;
            ASSERT_EQ(dml__lst_insert_row(lst, 6), E_OK);
        }
        ASSERT_EQ(DML_LST(lst)->num_rows, rows);
        expect_consistent();
    }
    // At least one failure must land in the phase that removes the row, or the rollback of cells
    // was never tested.
    EXPECT_GT(removed, 0) << "some failure came while the cells were written";
    expect_consistent();
}

TEST_F(DmlLstEdit, spans_are_checked_and_kept_in_order)
{
    /* a drill row naming one end only is refused when checked */
    dml_lst_elem d2 = lyr_rec(6, "d2", DML_LYR_TYPE_DRL);
    // A drill row naming one span end only is rejected: the row stays empty and no step gets a
    // layer.
    std::strcpy(d2.u.lyr.start_name, "l1");
    {
        report_capture cap;
        EXPECT_EQ(dml__lst_insert(lst, &d2), DML_LST_STATUS_SPAN);
    }
    EXPECT_EQ(row_name(6), "<empty>");
    EXPECT_EQ(lyr_of(pcb, "d2"), NULL_DID);

    /* moving l3 above l2 turns d1's span l2..l3 round */
    set_span(5, "l2", "l3");
    // Moving row 3 before row 2 gives the order l1 l3 l2 l4 d1. d1 keeps both span names, but they
    // swap, so the start names the upper row, l3, and only one span report comes.
    ASSERT_EQ(dml__lst_move_row(lst, 3, 2), E_OK);
    EXPECT_EQ(names(), (std::vector<std::string>{"l1", "l3", "l2", "l4", "d1"}));
    EXPECT_STREQ(row(5)->start_name, "l3");
    EXPECT_STREQ(row(5)->end_name, "l2");
    EXPECT_EQ(reported(DML_LST_ROW_SPAN), std::vector<int>{DML_LST_ROW_SPAN});

    /* the span of a signal layer is no question */
    {
        report_capture cap;
        int s = 0, e = 0, serial = 0;
        // Asking for the drill span of a signal layer fails with a type status and a message
        // naming the layer.
        EXPECT_EQ(dml__lst_drill_span(lst, "l1", &s, &e, nullptr, nullptr, &serial), DML_LST_STATUS_LYR_TYPE);
        EXPECT_TRUE(cap.has("illegal layer type - l1")) << cap.all();
    }
    expect_consistent();
}

TEST_F(DmlLstEdit, moving_rows_and_columns)
{
    struct {
        const char *id;
        int from, before;
        std::vector<std::string> want;
        int flags;
    } cases[] = {
        {"row 2 before 5 ends at 4", 2, 5, {"l1", "l3", "l4", "l2", "d1"}, DML_LST_ROW_MOVED | DML_LST_ROW_MOVED_BOARD},
        {"back up: 4 before 2", 4, 2, {"l1", "l2", "l3", "l4", "d1"}, DML_LST_ROW_MOVED | DML_LST_ROW_MOVED_BOARD},
        {"a drill row", 5, 1, {"d1", "l1", "l2", "l3", "l4"}, DML_LST_ROW_MOVED},
        {"same place", 3, 3, {"d1", "l1", "l2", "l3", "l4"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        row_reports.clear();
        ASSERT_EQ(dml__lst_move_row(lst, c.from, c.before), E_OK);
        EXPECT_EQ(names(), c.want);
        if (c.flags) {
            ASSERT_EQ(row_reports.size(), 1u);
            EXPECT_EQ(row_reports[0].flags, c.flags);
        } else {
            EXPECT_TRUE(row_reports.empty());
        }
        expect_consistent();
    }
    // Column 3 before column 1 gives coupon pcb panel. Moving coupon from column 1 before column 3
    // then lands it in column 2, because taking it out shifts the later columns left.
    ASSERT_EQ(dml__lst_move_col(lst, 3, 1), E_OK);
    EXPECT_EQ(col_name(1), "coupon");
    EXPECT_EQ(col_name(2), "pcb");
    ASSERT_EQ(dml__lst_move_col(lst, 1, 3), E_OK);
    EXPECT_EQ(col_name(2), "coupon") << "moving right ends before the column";
    {
        report_capture cap;
        // Row 0 holds the step headers and cannot be moved.
        EXPECT_EQ(dml__lst_move_row(lst, 0, 2), DML_LST_STATUS_ARG) << "the step header row stays";
    }
    expect_consistent();
}

TEST_F(DmlLstEdit, deleting_a_row_deletes_its_layers_and_moves_span_ends)
{
    // d1 spans l1..l3, so deleting row 1 must move the start end; the pad makes l2 non-empty in
    // pcb.
    set_span(5, "l1", "l3");
    int l2_pcb = lyr_of(pcb, "l2");
    add_pad(l2_pcb, 0);
    ASSERT_EQ(dml__lst_delete_row(lst, 1), E_OK);
    EXPECT_EQ(names(), (std::vector<std::string>{"l2", "l3", "l4", "d1"}));
    // After the delete the rows renumber, and d1 is now row 4.
    EXPECT_STREQ(row(4)->start_name, "l2") << "the nearest physical row below";
    EXPECT_STREQ(row(4)->end_name, "l3");
    for (int stp : {pcb, panel, coupon})
        EXPECT_EQ(lyr_of(stp, "l1"), NULL_DID);
    std::vector<int> deleted = reported(DML_LST_ROW_DELETED);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(row_reports.back().old_name, "l1");
    // l1 was board context but held no features, so the deleted-row report gives it misc context.
    EXPECT_EQ(row_reports.back().old_context, DML_LYR_CONTEXT_MISC) << "an empty board layer is told as misc";
    expect_consistent();

    row_reports.clear();
    ASSERT_EQ(dml__lst_delete_row(lst, 1), E_OK);
    ASSERT_FALSE(row_reports.empty());
    EXPECT_EQ(row_reports.back().old_name, "l2");
    EXPECT_EQ(row_reports.back().old_context, DML_LYR_CONTEXT_BOARD) << "l2 held a feature in pcb";
    // Deleting l2, the new row 1, pushes d1's start down again to l3, and d1 is now row 3.
    EXPECT_STREQ(row(3)->start_name, "l3");
    expect_consistent();

    int rows = DML_LST(lst)->num_rows;
    // The last row is empty; deleting it just lowers the row count by one.
    ASSERT_EQ(dml__lst_delete_row(lst, rows - 1), E_OK) << "an empty row";
    EXPECT_EQ(DML_LST(lst)->num_rows, rows - 1);
    expect_consistent();
}

TEST_F(DmlLstEdit, duplicating_rows_and_columns_copies_their_entities)
{
    // The pads give l1 one feature in pcb, two in panel and none in coupon; a copied row must copy
    // these counts per step.
    add_pad(lyr_of(pcb, "l1"), 100);
    add_pad(lyr_of(panel, "l1"), 200);
    add_pad(lyr_of(panel, "l1"), 300);
    ASSERT_EQ(dml__lst_dup_row_next(lst, 1), E_OK);
    EXPECT_EQ(row_name(2), "l1+1");
    EXPECT_EQ(count(lyr_of(pcb, "l1+1")), 1);
    EXPECT_EQ(count(lyr_of(panel, "l1+1")), 2);
    EXPECT_EQ(count(lyr_of(coupon, "l1+1")), 0);
    expect_consistent();

    struct {
        const char *id;
        int row, before;
        const char *want;
    } cases[] = {
        {"the copy of a copy counts on", 2, 3, "l1+2"},
        {"the source again", 1, 1, "l1+3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__lst_dup_row(lst, c.row, c.before), E_OK);
        EXPECT_EQ(row_name(c.before), c.want);
        expect_consistent();
    }

    int rows = DML_LST(lst)->num_rows;
    // Copying the empty last row adds one more empty row.
    ASSERT_EQ(dml__lst_dup_row(lst, rows - 1, rows - 1), E_OK) << "an empty row";
    EXPECT_EQ(DML_LST(lst)->num_rows, rows + 1);
    EXPECT_EQ(row_name(rows - 1), "<empty>");

    // The copy of panel, column 2, goes into column 3 as panel+1, and coupon moves to column 4.
    ASSERT_EQ(dml__lst_dup_col_next(lst, 2), E_OK);
    EXPECT_EQ(col_name(3), "panel+1");
    int copy = NULL_DID;
    ASSERT_EQ(dml__lst_stp_id(lst, "panel+1", &copy), E_OK);
    ASSERT_TRUE(IS_STP(copy));
    // panel holds two features on l1 and two on l1+1, the copy of l1 made earlier, so the new step
    // has two on each.
    EXPECT_EQ(count(lyr_of(copy, "l1")), 2) << "the step's layers are copied by name";
    EXPECT_EQ(count(lyr_of(copy, "l1+1")), 2);
    EXPECT_EQ(col_name(4), "coupon");
    expect_consistent();
}

TEST_F(DmlLstEdit, renaming_a_row_renames_its_layers_and_span_ends)
{
    set_span(5, "l2", "l3");
    dml_lst_elem e;
    // Rename by reading the row-2 element, changing its name and writing it back.
    ASSERT_EQ(dml__lst_get_elem(lst, 2, 0, &e), E_OK);
    std::strcpy(e.u.lyr.name, "gnd");
    ASSERT_EQ(dml__lst_set_elem(lst, &e), E_OK);
    EXPECT_STREQ(row(2)->name, "gnd");
    // The header keeps the previous name in old_name, and d1's span end naming l2 follows the
    // rename.
    EXPECT_STREQ(row(2)->old_name, "l2");
    EXPECT_STREQ(row(5)->start_name, "gnd");
    for (int stp : {pcb, panel, coupon}) {
        EXPECT_NE(lyr_of(stp, "gnd"), NULL_DID);
        EXPECT_EQ(lyr_of(stp, "l2"), NULL_DID);
    }
    ASSERT_EQ(row_reports.size(), 1u);
    EXPECT_EQ(row_reports[0].flags, 0) << "a rename alone";
    expect_consistent();

    /* a layer of the new name under one step makes the rename fail: the row,
     * its span ends and the layers renamed so far are put back */
    int stray = NULL_DID;
    // "pwr" already exists under coupon only, so the rename goes through pcb and panel before it
    // fails on coupon.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "pwr", coupon, 0, &stray), E_OK);
    ASSERT_EQ(dml__lst_get_elem(lst, 2, 0, &e), E_OK);
    std::strcpy(e.u.lyr.name, "pwr");
    {
        report_capture cap;
        EXPECT_EQ(dml__lst_set_elem(lst, &e), DML_DATA_STATUS_EXISTS);
    }
    EXPECT_STREQ(row(2)->name, "gnd");
    EXPECT_STREQ(row(5)->start_name, "gnd");
    EXPECT_NE(lyr_of(pcb, "gnd"), NULL_DID);
    EXPECT_NE(lyr_of(panel, "gnd"), NULL_DID);
    // The stray layer is removed without a record, so the matrix check sees the state the failed
    // rename left.
    ASSERT_EQ(dml__data_delete_no_record(stray), E_OK);
    expect_consistent();

    /* a changed span of a drill row is flag 8 */
    row_reports.clear();
    ASSERT_EQ(dml__lst_get_elem(lst, 5, 0, &e), E_OK);
    std::strcpy(e.u.lyr.start_name, "l1");
    // Changing only d1's span start gives one report, with the span flag alone.
    ASSERT_EQ(dml__lst_set_elem(lst, &e), E_OK);
    ASSERT_EQ(row_reports.size(), 1u);
    EXPECT_EQ(row_reports[0].flags, DML_LST_ROW_SPAN);

    /* letter case alone renames nothing (the header replacement itself: the
     * element check refuses capitals in a new name) */
    ASSERT_EQ(dml__lst_get_elem(lst, 2, 0, &e), E_OK);
    std::strcpy(e.u.lyr.name, "GND");
    // replace_row writes the header without the element check, so a capitalised name can be
    // stored.
    ASSERT_EQ(dml__lst_replace_row(lst, &e), E_OK);
    EXPECT_STREQ(row(2)->name, "GND");
    EXPECT_STREQ(dml_table[lyr_of(pcb, "gnd")].name, "gnd");
}

TEST_F(DmlLstEdit, columns_come_and_go_with_their_steps)
{
    // Deleting a step by name removes the step entity, and coupon moves left into column 2.
    ASSERT_EQ(dml__lst_delete_stp(job, "panel"), E_OK);
    int32_t exists = 1;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "panel", job, 0, &exists, nullptr), E_OK);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(col_name(2), "coupon");
    expect_consistent();

    // An empty column inserted at 1 pushes pcb to column 2 and coupon to column 3.
    ASSERT_EQ(dml__lst_insert_col(lst, 1), E_OK);
    EXPECT_EQ(DML_LST(lst)->elem[0][1].type, DML_LST_STP_EMP);
    ASSERT_EQ(dml__lst_add_stp(lst, "array"), E_OK);
    EXPECT_EQ(DML_LST(lst)->elem[0][1].type, DML_LST_STP_EMP);
    EXPECT_EQ(col_name(4), "array") << "the spare column is the first of the trailing empty ones";
    int array = NULL_DID;
    ASSERT_EQ(dml__lst_stp_id(lst, "array", &array), E_OK);
    // The new step gets a layer for each layer row, l4 among them.
    EXPECT_NE(lyr_of(array, "l4"), NULL_DID);
    ASSERT_EQ(dml__lst_delete_col(lst, 1), E_OK) << "an empty column";
    expect_consistent();
    {
        report_capture cap;
        // Deleting a step name that no column holds fails with an argument status.
        EXPECT_EQ(dml__lst_delete_stp(job, "gone"), DML_LST_STATUS_ARG);
    }
}


TEST_F(DmlLstEdit, a_failed_allocation_leaves_the_matrix_as_it_was)
{
    // Snapshot of the row count, the column count and every cell uid, in row-major order; equal
    // snapshots mean the matrix has the same shape and the same cells.
    auto shape = [&]() {
        std::vector<int> uids;
        const dml_lst_struc *m = DML_LST(lst);
        uids.push_back(m->num_rows);
        uids.push_back(m->num_cols);
        for (int r = 0; r < m->num_rows; r++)
            for (int c = 0; c < m->num_cols; c++)
                uids.push_back(m->elem[r][c].uid);
        return uids;
    };
    const gen_mem_heap_struc failing = {heap_alloc, heap_resize, heap_release};
    // Pass 0 inserts a row and pass 1 inserts a column, both at index 2.
    for (int what = 0; what < 2; what++) {
        bool failed_once = false;
        for (int at = 1; at < 50; at++) {
            SCOPED_TRACE(std::string(what ? "column" : "row") + " allocation " + std::to_string(at));
            std::vector<int> before = shape();
            heap_fail_at = at;
            gen__mem_set_heap(&failing);
            int st = E_OK;
            {
                report_capture cap;
                st = what ? dml__lst_insert_col_do(lst, 2) : dml__lst_insert_row_do(lst, 2);
            }
            gen__mem_set_heap(nullptr);
            heap_fail_at = 0;
            heap_retry_fails = false;
            // The first attempt that succeeds ends the pass; that insert is kept, and the final
            // consistency check covers it.
            if (st == E_OK)
                break;
            failed_once = true;
            // Any failed attempt must leave the snapshot exactly as it was before the call.
            EXPECT_EQ(shape(), before);
        }
        // Ensures at least one attempt in each pass hit an allocation inside the insert.
        EXPECT_TRUE(failed_once);
    }
    expect_consistent();
}

TEST_F(DmlLstEdit, extending_and_deleting_by_layer)
{
    ASSERT_EQ(dml__lst_extend(lst, 40, 7), E_OK);
    // The counts run one past the indexes asked for: 40 and 7 give 41 rows and 8 columns.
    EXPECT_EQ(DML_LST(lst)->num_rows, 41);
    EXPECT_EQ(DML_LST(lst)->num_cols, 8);
    expect_consistent();

    // Deleting one step's layer deletes its whole row, so coupon loses l4 too and one deleted-row
    // report comes.
    ASSERT_EQ(dml__lst_delete_lyr(lyr_of(panel, "l4")), E_OK);
    EXPECT_EQ(row_of("l4"), -1);
    EXPECT_EQ(lyr_of(coupon, "l4"), NULL_DID);
    EXPECT_EQ(reported(DML_LST_ROW_DELETED).size(), 1u);
    expect_consistent();

    row_reports.clear();
    ASSERT_EQ(dml__lst_delete_lyr_row(lst, row_of("l3")), E_OK);
    EXPECT_EQ(row_of("l3"), -1);
    EXPECT_TRUE(row_reports.empty()) << "no row listener";
    expect_consistent();
}
