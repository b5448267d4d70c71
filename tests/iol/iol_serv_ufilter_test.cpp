/* User filter and rule set files read into their entities and written back,
 * and the files that are refused. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::count_reports;
using iol_test::data_dir;
using iol_test::iol_job;
using iol_test::read_file;
using iol_test::write_file;

// SetUp marks the job as a library, appends six attribute definitions to the job's table, and
// creates the user filter and the rule set that each test reads into; TearDown undoes this in the
// reverse order.
class iol_ufilter : public iol_job
{
protected:
    int ufid = NULL_DID, rsid = NULL_DID;

    void SetUp() override
    {
        iol_job::SetUp();
        dml_data_arg lib = DML_ARG("is_lib", 1);
        ASSERT_EQ(dml__data_set(job, &lib, 1), E_OK);
        // The six definitions give the rule set's SET_ATTR values one of each type; their order
        // fixes the indices that the tests read back, such as the option at index 2 and the
        // integer at index 3.
        add_def("smd", DML_ATR_TYPE_BOL, 0);
        add_def("note", DML_ATR_TYPE_TXT, 0);
        add_def("finish", DML_ATR_TYPE_OPT, 0);
        add_def("width_class", DML_ATR_TYPE_INT, 0);
        add_def("clearance", DML_ATR_TYPE_FLT, 1);
        add_def("ratio", DML_ATR_TYPE_FLT, 0);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_UFILTER, "my_filter", job, 0, &ufid), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_RSET, "checks", job, 0, &rsid), E_OK);
    }

    void TearDown() override
    {
        /* the rule set before the attribute table that types its values */
        if (IS_RSET(rsid)) {
            EXPECT_EQ(dml__data_delete_no_record(rsid), E_OK);
        }
        // is_lib is set back to 0 before the base TearDown, the reverse of SetUp.
        dml_data_arg lib = DML_ARG("is_lib", 0);
        EXPECT_EQ(dml__data_set(job, &lib, 1), E_OK);
        iol_job::TearDown();
    }

    /* A definition appended to the job's table, as its reader would. */
    void add_def(const char *name, int type, int units)
    {
        // The table grows by one element per call, and e is zeroed so that any union field not set
        // below reads as zero.
        dml_atr_struc *a = (dml_atr_struc *)ENT_PTR(atrid).any;
        a->elem = (dml_atr_elem *)GEN_REALLOC(a->elem, (a->num_elem + 1) * (int)sizeof(dml_atr_elem));
        dml_atr_elem &e = a->elem[a->num_elem++];
        std::memset(&e, 0, sizeof e);
        e.type = type;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        // All 32 bits of the mask are set.
        e.ent_mask = 0xffffffffu;
        if (type == DML_ATR_TYPE_TXT)
            e.u.t.def = GEN_STRDUP("");
        // The options are "tin" at index 0 and "gold" at index 1, which is why an option value of
        // 1 is labelled "gold" in the tests.
        if (type == DML_ATR_TYPE_OPT) {
            e.u.o.num_opts = 2;
            e.u.o.opts = (char **)GEN_CALLOC(2, sizeof(char *));
            e.u.o.del = (int32_t *)GEN_CALLOC(2, sizeof(int32_t));
            e.u.o.opts[0] = GEN_STRDUP("tin");
            e.u.o.opts[1] = GEN_STRDUP("gold");
        }
        if (type == DML_ATR_TYPE_FLT) {
            e.u.f.units = units;
            e.u.f.max_val = 100;
        }
        // A range of -100 to 100 takes the fixture file's -12, while a non-number such as "abc"
        // still fails.
        if (type == DML_ATR_TYPE_INT) {
            e.u.i.min_val = -100;
            e.u.i.max_val = 100;
        }
    }

    std::string path(const char *name) { return (dir / name).string(); }

    // read_uf and read_rs write to fixed files, uf_in and rs_in, which the error and warning
    // reports name.
    int read_uf(const std::string &text)
    {
        write_file(dir / "uf_in", text);
        return iol__serv_read_ufilter(ufid, path("uf_in").c_str());
    }

    int read_rs(const std::string &text)
    {
        write_file(dir / "rs_in", text);
        return iol__serv_read_rset(rsid, path("rs_in").c_str());
    }

    // n stays -1 when the query fails, so a failure also shows as a wrong count.
    int num_cmds()
    {
        int n = -1;
        EXPECT_EQ(dml__ufilter_num_cmds(ufid, &n), E_OK);
        return n;
    }

    int num_rules()
    {
        int n = -1;
        EXPECT_EQ(dml__rset_num_rules(rsid, &n), E_OK);
        return n;
    }

    // The layout must match the writer's output exactly: a leading blank line, a HEADER with NAME
    // and a fixed DESCRIPTION, two blank lines, then each command in its own COMMAND block
    // followed by a blank line. The first test compares the written file to this text.
    static std::string uf_text(const std::string &name, const std::vector<std::string> &cmds)
    {
        std::string t = "\nHEADER {\n    NAME=" + name + "\n    DESCRIPTION=pads and lines\n}\n\n\n";
        for (const std::string &c : cmds)
            t += "COMMAND {\n    VALUE=" + c + "\n}\n\n";
        return t;
    }

    // Builds one RULE with empty FILTER_NAME and LYR_FILTER, the given mode and ACTION=SET_ATTR,
    // followed by the attrs blocks before the rule's closing brace.
    static std::string rule_text(const std::string &mode, const std::string &attrs)
    {
        return "\nHEADER {\n    NAME=Checks\n    DESCRIPTION=d\n}\n\n\nRULE {\n    NAME=r\n    DESCRIPTION=\n"
               "    FILTER_NAME=\n    LYR_FILTER=\n    SELECTION_MODE=" +
               mode + "\n    ACTION=SET_ATTR\n\n" + attrs + "}\n\n";
    }

    static std::string set_attr(const std::string &name, const std::string &value)
    {
        return "    SET_ATTR {\n        NAME=" + name + "\n        VALUE=" + value + "\n    }\n";
    }
};

TEST_F(iol_ufilter, a_user_filter_with_a_4095_character_line_reads_and_writes_back_unchanged)
{
    // The prefix is padded with 'r' to exactly 4095 characters; the test on unreadable lines shows
    // that 4096 fails.
    std::string set = "filter_set,filter_name=popup,include_syms=";
    std::vector<std::string> cmds = {"filter_reset,filter_name=popup", set + std::string(4095 - set.size(), 'r'),
                                     "clear_highlight"};
    ASSERT_EQ(cmds[1].size(), 4095u);
    std::string text = uf_text("My Filter", cmds);
    ASSERT_EQ(read_uf(text), E_OK) << iol_test::all_reports();
    ASSERT_EQ(num_cmds(), 3);
    // 4096 chars leave room for the terminator after a 4095-character command.
    std::vector<char> line(4096);
    ASSERT_EQ(dml__ufilter_get_cmd(ufid, 1, line.data(), 4095), E_OK);
    EXPECT_EQ(std::string(line.data()), cmds[1]);
    char name[LEN_NAME + 1], desc[DML_UFILTER_LEN_DESC + 1];
    ASSERT_EQ(dml__ufilter_get_hdr(ufid, name, desc), E_OK);
    EXPECT_STREQ(name, "My Filter") << "case kept";
    EXPECT_EQ(dml_table[ufid].is_read, 1);
    ASSERT_EQ(iol__serv_write_ufilter(ufid, path("uf_out").c_str()), E_OK) << iol_test::all_reports();
    EXPECT_EQ(read_file(dir / "uf_out"), text);
    // changed starts at 1, so a query that left it untouched could not pass.
    uint8_t changed = 1;
    ASSERT_EQ(dml__data_is_changed(ufid, &changed), E_OK);
    EXPECT_FALSE(changed) << "written: nothing left to save";
    int files = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        files += e.path().filename().string().rfind("uf_out", 0) == 0;
    EXPECT_EQ(files, 1) << "no temporary sibling left behind";
}

TEST_F(iol_ufilter, a_rule_set_of_every_value_kind_reads_and_writes_back_unchanged)
{
    std::string text = read_file(data_dir() / "ufilter" / "checks");
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(read_rs(text), E_OK) << iol_test::all_reports();
    ASSERT_EQ(num_rules(), 2);
    dml_rset_rule_struc *r = nullptr;
    ASSERT_EQ(dml__rset_get_rule(rsid, 0, &r), E_OK);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->lf, "type=signal&side=outer");
    EXPECT_STREQ(r->filter_name, "My Filter");
    EXPECT_EQ(r->selection_mode, DML_RSET_SEL_SELECT);
    EXPECT_EQ(r->action, DML_RSET_ACT_SET_ATTR);
    EXPECT_EQ(r->num_attrs, 6);
    EXPECT_EQ(r->attributes[2].u.o, 1) << "gold";
    EXPECT_EQ(r->attributes[3].u.i, -12);
    ASSERT_EQ(dml__rset_get_rule(rsid, 1, &r), E_OK);
    EXPECT_EQ(r->lf, nullptr) << "an empty LYR_FILTER is none";
    EXPECT_EQ(r->selection_mode, DML_RSET_SEL_INVERT);
    EXPECT_EQ(r->action, DML_RSET_ACT_NONE);
    ASSERT_EQ(iol__serv_write_rset(rsid, path("rs_out").c_str()), E_OK) << iol_test::all_reports();
    EXPECT_EQ(read_file(dir / "rs_out"), text);
}

// The second HEADER discards the whole read, including the command before it, with only a warning
// and an E_OK status.
TEST_F(iol_ufilter, two_headers_are_a_warning_and_change_nothing)
{
    std::string uf = uf_text("A", {"clear_highlight"});
    uf += "HEADER {\n    NAME=B\n}\n";
    EXPECT_EQ(read_uf(uf), E_OK);
    EXPECT_EQ(num_cmds(), 0);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Wrong file format: " + path("uf_in")), 1)
        << iol_test::all_reports();
    std::string rs = rule_text("SELECT", "") + "HEADER {\n    NAME=B\n}\n";
    EXPECT_EQ(read_rs(rs), E_OK);
    EXPECT_EQ(num_rules(), 0);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Wrong file format: " + path("rs_in")), 1);
}

TEST_F(iol_ufilter, mode_words_compare_exactly_and_unknown_attributes_are_dropped)
{
    // The unknown attribute no_such is dropped, so width_class becomes attribute 0.
    ASSERT_EQ(read_rs(rule_text("inverse", set_attr("no_such", "1") + set_attr("width_class", "3"))), E_OK)
        << iol_test::all_reports();
    dml_rset_rule_struc *r = nullptr;
    ASSERT_EQ(dml__rset_get_rule(rsid, 0, &r), E_OK);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->selection_mode, DML_RSET_SEL_SELECT) << "\"inverse\" is not a word of the list";
    ASSERT_EQ(r->num_attrs, 1);
    EXPECT_EQ(r->attributes[0].u.i, 3);
}

TEST_F(iol_ufilter, values_and_lines_that_do_not_read_fail_and_change_nothing)
{
    // "abc" fails as an integer, and neither the rules nor the header are kept.
    EXPECT_EQ(read_rs(rule_text("SELECT", set_attr("width_class", "abc"))), IOL_SERV_STATUS_ARG);
    EXPECT_EQ(num_rules(), 0);
    char name[LEN_NAME + 1], desc[LEN_DESC + 1];
    ASSERT_EQ(dml__rset_get_hdr(rsid, name, desc), E_OK);
    EXPECT_STREQ(name, "") << "the header is untouched too";

    // A 4096-character command is one past the length that reads, and the command before it is not
    // kept either.
    EXPECT_EQ(read_uf(uf_text("A", {"clear_highlight", std::string(4096, 'x')})), IOL_SERV_STATUS_ARG);
    EXPECT_EQ(num_cmds(), 0);
    char uname[LEN_NAME + 1], udesc[DML_UFILTER_LEN_DESC + 1];
    ASSERT_EQ(dml__ufilter_get_hdr(ufid, uname, udesc), E_OK);
    EXPECT_STREQ(uname, "");
}

TEST_F(iol_ufilter, a_block_without_its_end_is_an_error_naming_the_file)
{
    std::string cut = uf_text("A", {"clear_highlight"});
    // Cutting at the last '}' drops the closing brace of the last COMMAND block.
    cut.resize(cut.rfind('}'));
    EXPECT_EQ(read_uf(cut), IOL_SERV_STATUS_ARG);
    EXPECT_EQ(num_cmds(), 0);
    EXPECT_GE(count_reports(GEN_LOG_TYPE_ERROR, path("uf_in")), 1) << iol_test::all_reports();
    std::string rs = rule_text("SELECT", set_attr("width_class", "3"));
    // Cutting before the last "    }" drops the end of the SET_ATTR block and the rule's closing
    // brace.
    rs.resize(rs.rfind("    }"));
    EXPECT_EQ(read_rs(rs), IOL_SERV_STATUS_ARG);
    EXPECT_EQ(num_rules(), 0);
    EXPECT_GE(count_reports(GEN_LOG_TYPE_ERROR, path("rs_in")), 1);
}

TEST_F(iol_ufilter, a_write_that_cannot_finish_keeps_the_old_file)
{
    ASSERT_EQ(read_uf(uf_text("A", {"clear_highlight"})), E_OK);
    std::string missing = (dir / "no_folder" / "a").string();
    EXPECT_NE(iol__serv_write_ufilter(ufid, missing.c_str()), E_OK);
    // The failed write to a missing folder does not create that folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "no_folder"));
    /* a rule whose mode is out of range is refused before the file is touched */
    write_file(dir / "rs_keep", "old");
    ASSERT_EQ(read_rs(rule_text("SELECT", "")), E_OK);
    dml_rset_rule_struc *r = nullptr;
    ASSERT_EQ(dml__rset_get_rule(rsid, 0, &r), E_OK);
    r->selection_mode = 4;
    EXPECT_EQ(iol__serv_write_rset(rsid, path("rs_keep").c_str()), IOL_SERV_STATUS_ARG);
    EXPECT_EQ(read_file(dir / "rs_keep"), "old");
    // Set back to 0 before TearDown deletes the rule set.
    r->selection_mode = 0;
}

} // namespace
