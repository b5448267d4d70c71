/* Drill spans: keeping them in order, the span check of a row record,
 * following removed and renamed rows, span rows and drill types. */
#include "dml_lst_fixture.h"

namespace {

// One call of the row callback: its flags and the span ends of the old and new records, with ""
// for a null record.
struct span_report {
    int flags;
    std::string old_start, old_end, new_start, new_end;
};
// Global, because the callback is a plain function. It is cleared after registration and before
// each case.
std::vector<span_report> span_reports;

// The row callback registered in SetUp. It records the span of each report and always returns
// E_OK.
int span_record(int jobid, const dml_lst_elem *old_elem, const dml_lst_elem *new_elem, int flags)
{
    (void)jobid;
    span_reports.push_back({flags, old_elem ? old_elem->u.lyr.start_name : "", old_elem ? old_elem->u.lyr.end_name : "",
                            new_elem ? new_elem->u.lyr.start_name : "", new_elem ? new_elem->u.lyr.end_name : ""});
    return E_OK;
}

} // namespace

class DmlLstSpan : public DmlLst
{
protected:
    int pcb = NULL_DID;
    /* rows: 1 top, 2 l2, 3 l3, 4 bot, 5 d1, 6 d2, 7 doc, 8 m1 (misc), 9 sm */
    void SetUp() override
    {
        DmlLst::SetUp();
        pcb = add_stp("pcb", 1);
        add_lyrs({{"top"},
                  {"l2"},
                  {"l3"},
                  {"bot"},
                  {"d1", DML_LYR_TYPE_DRL},
                  {"d2", DML_LYR_TYPE_ROUT},
                  {"doc", DML_LYR_TYPE_DOC},
                  {"m1", DML_LYR_TYPE_SIGNAL, DML_LYR_CONTEXT_MISC},
                  {"sm", DML_LYR_TYPE_SOLDER_MASK}});
        // Both flags are set so that row changes reach the registered callback. The other matrix
        // test shows that an unread job gets no calls.
        dml_table[job].is_read = 1;
        dml_table[lst].is_read = 1;
        ASSERT_EQ(dml__lst_add_row_cb(span_record), E_OK);
        span_reports.clear();
    }

    // Layer record of row r. Writes through it change the matrix with no check or report.
    dml_lst_lyr_struc *row(int r) { return DML_LST(lst)->elem[r][0].u.lyr; }

    // Sets a span without any check. dml__lst_update_spans, or the call under test, then acts on
    // it.
    void set_span(int r, const char *start, const char *end)
    {
        std::strcpy(row(r)->start_name, start);
        std::strcpy(row(r)->end_name, end);
    }
};

TEST_F(DmlLstSpan, update_puts_spans_in_order_and_reports_changes)
{
    // Each case writes the span of row 5 (d1) and runs the update. "l3".."l2" is turned round to
    // "l2".."l3" and reported. A span with only one end is cleared without a report. An end on a
    // document row is kept. Ends on a misc row, a drill row or a missing row are cleared and
    // reported.
    struct {
        const char *id, *start, *end, *want_start, *want_end;
        bool reported;
    } cases[] = {
        {"ordered kept", "l2", "l3", "l2", "l3", false},
        {"upward turned round", "l3", "l2", "l2", "l3", true},
        {"half named cleared silently", "l3", "", "", "", false},
        {"document end kept", "top", "doc", "top", "doc", false},
        {"misc end cleared", "top", "m1", "", "", true},
        {"drill end cleared", "top", "d2", "", "", true},
        {"missing row cleared", "top", "gone", "", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        span_reports.clear();
        set_span(5, c.start, c.end);
        ASSERT_EQ(dml__lst_update_spans(lst), E_OK);
        EXPECT_STREQ(row(5)->start_name, c.want_start);
        EXPECT_STREQ(row(5)->end_name, c.want_end);
        // A change gives exactly one report, flagged DML_LST_ROW_SPAN, with the old start and the
        // new start.
        ASSERT_EQ(span_reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(span_reports[0].flags, DML_LST_ROW_SPAN);
            EXPECT_EQ(span_reports[0].old_start, c.start);
            EXPECT_EQ(span_reports[0].new_start, c.want_start);
        }
    }
    // Row 1 is a signal row, so the update clears any span written there.
    set_span(1, "l2", "l3");
    ASSERT_EQ(dml__lst_update_spans(lst), E_OK);
    EXPECT_STREQ(row(1)->start_name, "") << "a signal row carries no span";
}

TEST_F(DmlLstSpan, check_of_a_row_record)
{
    struct {
        const char *id;
        int type;
        const char *start, *end;
        // Each case checks a drill record at row 10, past the fixture's nine rows. Both ends set
        // in row order pass, and so does no span. A signal row is not checked. One end alone gives
        // DML_LST_STATUS_SPAN, for a rout record too. A missing end row gives
        // DML_LST_STATUS_NO_LYR, and reversed ends give DML_LST_STATUS_ARG.
        int want;
    } cases[] = {
        {"no span", DML_LYR_TYPE_DRL, "", "", E_OK},
        {"ordered", DML_LYR_TYPE_DRL, "top", "l3", E_OK},
        {"signal row not checked", DML_LYR_TYPE_SIGNAL, "top", "", E_OK},
        {"start only", DML_LYR_TYPE_DRL, "top", "", DML_LST_STATUS_SPAN},
        {"end only", DML_LYR_TYPE_ROUT, "", "bot", DML_LST_STATUS_SPAN},
        {"missing end row", DML_LYR_TYPE_DRL, "top", "gone", DML_LST_STATUS_NO_LYR},
        {"reversed", DML_LYR_TYPE_DRL, "bot", "top", DML_LST_STATUS_ARG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_lst_elem e;
        // Zeroing the record leaves polarity 0 and an empty sub type for the fields not set below.
        std::memset(&e, 0, sizeof(e));
        e.type = DML_LST_LYR;
        e.row = 10;
        std::strcpy(e.u.lyr.name, "dnew");
        e.u.lyr.type = c.type;
        e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
        std::strcpy(e.u.lyr.start_name, c.start);
        std::strcpy(e.u.lyr.end_name, c.end);
        EXPECT_EQ(dml__lst_check_span(lst, &e), c.want);
        EXPECT_EQ(dml__lst_check_elem(lst, &e, 1), c.want) << "the element check runs it in mode 1";
    }
}

TEST_F(DmlLstSpan, drill_span_gives_rows_names_and_serial)
{
    // d2, the rout row 6, spans rows 2 and 3.
    set_span(6, "l2", "l3");
    struct {
        const char *id, *name;
        int status, start, end, serial;
        const char *start_name, *end_name;
    } cases[] = {
        {"no span is the whole stack", "d1", E_OK, 1, 9, 0, "top", "sm"},
        {"second drill row", "d2", E_OK, 2, 3, 1, "l2", "l3"},
        {"signal row", "top", DML_LST_STATUS_LYR_TYPE, -1, -1, -1, "", ""},
        {"missing row", "gone", DML_LST_STATUS_NO_LYR, -1, -1, -1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int start = 0, end = 0, serial = 0;
        char sn[LEN_NAME + 1] = "x", en[LEN_NAME + 1] = "x";
        EXPECT_EQ(dml__lst_drill_span(lst, c.name, &start, &end, sn, en, &serial), c.status);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(serial, c.serial);
        EXPECT_STREQ(sn, c.start_name);
        EXPECT_STREQ(en, c.end_name);
    }
    int start = 0, end = 0, serial = 0;
    // The name buffers may be null when only the numbers are wanted.
    EXPECT_EQ(dml__lst_drill_span(lst, "d2", &start, &end, nullptr, nullptr, &serial), E_OK) << "name buffers optional";
}

TEST_F(DmlLstSpan, drill_type_from_the_sides_of_the_span_ends)
{
    struct {
        const char *id, *start, *end;
        int want;
    } cases[] = {
        {"no span", "", "", 0},
        {"top to bottom", "top", "bot", 0},
        {"top to inner", "top", "l2", 1},
        {"inner to bottom", "l3", "bot", 2},
        {"inner to inner", "l2", "l3", 3},
    };
    int d1 = lyr_of(pcb, "d1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        set_span(5, c.start, c.end);
        int type = -1;
        EXPECT_EQ(dml__lst_drill_type(d1, &type), E_OK);
        EXPECT_EQ(type, c.want);
    }
    int type = -1;
    // A layer that is not a drill gives DML_LST_STATUS_ARG.
    EXPECT_EQ(dml__lst_drill_type(lyr_of(pcb, "l2"), &type), DML_LST_STATUS_ARG) << "not a drill layer";
}

TEST_F(DmlLstSpan, unlink_moves_ends_to_the_nearest_physical_rows)
{
    // Unlinking "top" moves d1's start down to the next row, l2, with one report. Unlinking "bot"
    // then moves its end up to l3. d2's span, l2..l3, is not changed.
    set_span(5, "top", "bot");
    set_span(6, "l2", "l3");
    ASSERT_EQ(dml__lst_spans_unlink(lst, "top"), E_OK);
    EXPECT_STREQ(row(5)->start_name, "l2");
    ASSERT_EQ(span_reports.size(), 1u);
    EXPECT_EQ(span_reports[0].flags, DML_LST_ROW_SPAN);
    ASSERT_EQ(dml__lst_spans_unlink(lst, "bot"), E_OK);
    EXPECT_STREQ(row(5)->end_name, "l3");
    EXPECT_STREQ(row(6)->start_name, "l2") << "other spans untouched";

    // sm is the last row. Unlinking it clears the start, because no row lies below. The end moves
    // up to m1, the row just above.
    set_span(5, "sm", "sm");
    ASSERT_EQ(dml__lst_spans_unlink(lst, "sm"), E_OK);
    EXPECT_STREQ(row(5)->start_name, "") << "no physical row below the last";
    EXPECT_STREQ(row(5)->end_name, "m1") << "a document row is passed over";
}

TEST_F(DmlLstSpan, rename_follows_the_row_without_report)
{
    // d2's start is written as "L2". The rename still reaches it, so names compare without case.
    set_span(5, "top", "l2");
    set_span(6, "L2", "l3");
    ASSERT_EQ(dml__lst_spans_rename(lst, "l2", "gnd"), E_OK);
    EXPECT_STREQ(row(5)->end_name, "gnd");
    EXPECT_STREQ(row(6)->start_name, "gnd");
    EXPECT_STREQ(row(5)->start_name, "top");
    EXPECT_TRUE(span_reports.empty());
}

namespace {
// Copies the names, then frees the list. The failing cases expect an empty list.
std::vector<std::string> take_names(char **names, int num)
{
    std::vector<std::string> out(names, names + num);
    gen__str_list_free(names, num);
    return out;
}
} // namespace

TEST_F(DmlLstSpan, drills_covering_a_layer)
{
    // d1 has no span, so it covers every board row, including the document row. d2 covers l2..l3.
    // Misc and drill rows are covered by neither. A mask without the drill or rout type gives
    // DML_LST_STATUS_NO_LYR, as does a missing row.
    set_span(6, "l2", "l3");
    const int both = DML_LYR_TYPE_DRL | DML_LYR_TYPE_ROUT;
    struct {
        const char *id, *name;
        int mask, status;
        std::vector<std::string> want;
    } cases[] = {
        {"a drill without span covers every board row", "top", DML_LYR_TYPE_DRL, E_OK, {"d1"}},
        {"inside the rout span", "l3", both, E_OK, {"d1", "d2"}},
        {"outside the rout span", "bot", both, E_OK, {"d1"}},
        {"a document row", "doc", both, E_OK, {"d1"}},
        {"a misc row", "m1", both, E_OK, {}},
        {"a drill row", "d2", both, E_OK, {}},
        {"a mask naming other types", "l2", DML_LYR_TYPE_SIGNAL, DML_LST_STATUS_NO_LYR, {}},
        {"a missing row", "gone", both, DML_LST_STATUS_NO_LYR, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char **names = nullptr;
        int num = -1;
        EXPECT_EQ(dml__lst_lyr_drill_names(lst, c.name, c.mask, &names, &num), c.status);
        EXPECT_EQ(take_names(names, num), c.want);
    }
    int num = 0, *ids = nullptr;
    // The same lookup by layer entity gives ids in row order, here d1 then d2.
    ASSERT_EQ(dml__lst_lyr_drills(lyr_of(pcb, "l2"), both, &num, &ids), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(ids[0], lyr_of(pcb, "d1"));
    EXPECT_EQ(ids[1], lyr_of(pcb, "d2"));
    GEN_FREE(ids);

    char **names = nullptr;
    int n = 0;
    ASSERT_EQ(dml__lst_span_lyr_names(lst, "d2", &names, &n), E_OK);
    EXPECT_EQ(take_names(names, n), (std::vector<std::string>{"l2", "l3"}));
    // With no span, d1 gives every board row except the drill rows d1 and d2 and the misc row m1.
    ASSERT_EQ(dml__lst_span_lyr_names(lst, "d1", &names, &n), E_OK);
    EXPECT_EQ(take_names(names, n), (std::vector<std::string>{"top", "l2", "l3", "bot", "doc", "sm"}));
}
