/* dml_eda_ctt_test.cpp
 *     Component-type table files (tests/data/dml/comp_type): exact names
 *     before patterns, quoted keys, delimiters, "*" values, the keys not
 *     found, the statuses of bad files, and the option texts of the
 *     component-type definitions. */
#include "dml_eda_fixture.h"
#include "dml_f_records.h"
#include "jox_test_paths.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Runs the component-type table reader on table files under the test data tree and checks what it
// writes into component attributes. The fixture registers three attributes and refreshes the job.
// It then builds six components, each with a package found or created by name and one body pad
// whose index the component records; value() reads attributes back from that pad. apply() runs the
// reader, collects the keys it could not place and frees the returned array. The tests cover
// matching order, delimiters, "*" cells, failure statuses, the table's lifetime and the rewriting
// of option texts.
std::string table(const char *name)
{
    return (std::filesystem::path(JOX_TEST_DATA) / "dml" / "comp_type" / name).string();
}

} // namespace

class DmlEdaCtt : public DmlEdaStep
{
protected:
    // Attribute numbers returned by the add_* helpers; they stay -1 until SetUp runs.
    int comp_type = -1, note = -1, count = -1;
    // Component numbers from add_comp. C1 and C2 share the CAP package, so six components carry
    // five distinct package names.
    int u1 = -1, u2 = -1, r1 = -1, r2 = -1, c1 = -1, c2 = -1;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        comp_type = add_opt(".comp_type", {"smt", "th-pin", "other"}, 0);
        note = add_txt("note", "", 0, 100);
        count = add_int("count", 0, -1000, 1000);
        // The job is refreshed after all three attributes exist and before any component or pad is
        // made.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        u1 = add_comp("U1", "QFP100");
        u2 = add_comp("U2", "QFP64");
        // The package name itself contains '*'; the first test expects R1 to take the quoted
        // literal row, not a pattern's.
        r1 = add_comp("R1", "R*");
        r2 = add_comp("R2", "R10");
        c1 = add_comp("C1", "CAP");
        c2 = add_comp("C2", "CAP");
    }

    /* A component with its package (made when new) and its body pad. */
    int add_comp(const char *comp_name, const char *pkg_name)
    {
        // pkg_num stays below 0 only when no package has this name, and only then is a package
        // created and named; a second component with the same package name reuses the number
        // found.
        int pkg_num = -1;
        EXPECT_EQ(dml__eda_find_pkg(edaid, pkg_name, &pkg_num, nullptr), E_OK);
        if (pkg_num < 0) {
            dml_eda_pkg_struc *pkg = nullptr;
            EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0), E_OK);
            EXPECT_EQ(dml__eda_add_name(edaid, pkg_name, &pkg->name_ix, &pkg->hash), E_OK);
        }
        dml_eda_comp_struc *c = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &c, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, comp_name, &c->name_ix, &c->hash), E_OK);
        c->pkg_num = pkg_num;
        // lyr_comp is set to LYR_COMP_NONE just around the raw add and restored afterwards, so the
        // layer is left as it was found.
        int save = lyr(ctop)->lyr_comp;
        lyr(ctop)->lyr_comp = LYR_COMP_NONE;
        // Each pad sits at x = 1000 * num, so pads of different components never share a position;
        // component 2 gets its pad at (2000, 0).
        dml_f_struc f = ftr_pad(1000 * num, 0, 500);
        EXPECT_EQ(dml__eda_set_f_comp_num(&f, num), E_OK);
        int ind = -1;
        EXPECT_EQ(dml__f_add_raw(ctop, &f, &ind), E_OK);
        lyr(ctop)->lyr_comp = save;
        // Pointing both nf and last_nf at the pad makes it the component's only feature, the one
        // value() reads through comps[nc].nf.
        lyr(ctop)->comps[num].nf = lyr(ctop)->comps[num].last_nf = ind;
        return num;
    }

    /* A component's value of an attribute as text ("-" for none). */
    std::string value(int nc, int atr_num)
    {
        dml_fatr_struc fatr;
        EXPECT_EQ(dml__fatr_get_f(ctop, atr_num, lyr(ctop)->comps[nc].nf, &fatr), E_OK);
        // An attribute with no values is reported as "-", which the cases use for components the
        // table left alone.
        if (fatr.num_val == 0)
            return "-";
        if (atr_num == note) {
            const char *t = nullptr;
            // Text attributes hold an index into the layer's text store; a null result becomes
            // "<null>" so it shows in the failure output rather than building a string from null.
            EXPECT_EQ(dml__fatr_get_txt(ctop, fatr.val[0].u.tind, &t), E_OK);
            return t ? t : "<null>";
        }
        if (atr_num == comp_type) {
            char opt[LEN_DESC + 1] = "";
            // Option attributes store the option's index; dml__atr_opt_text writes that option's
            // text into a buffer of LEN_DESC + 1 characters.
            EXPECT_EQ(dml__atr_opt_text(attr, comp_type, fatr.val[0].u.o, opt), E_OK);
            return opt;
        }
        // The only other attribute read here is count, an integer.
        return std::to_string(fatr.val[0].u.i);
    }

    struct applied {
        int status, found, not_found;
        std::vector<std::string> undefined;
    };
    applied apply(const std::string &path, int sides = 0)
    {
        // found and not_found start at -1, so a call that never writes them stays visible in the
        // checks.
        applied a{0, -1, -1, {}};
        char **keys = nullptr;
        int num = -1;
        // keys and num are filled by the call, and the strings and the array are then the caller's
        // to free.
        a.status = dml__eda_comp_type_table_apply(edaid, sides, path.c_str(), 0, &a.found, &a.not_found, &keys, &num);
        // If num is left at -1 or 0 the loop does nothing, and the array is freed only when keys
        // was set.
        for (int i = 0; i < num; i++) {
            a.undefined.push_back(keys[i]);
            GEN_FREE(keys[i]);
        }
        if (keys)
            GEN_FREE(keys);
        return a;
    }
};

TEST_F(DmlEdaCtt, exact_names_before_patterns_and_quoted_keys_literal)
{
    // U1, U2 and R1 match (3) while R2, C1 and C2 do not (3). Undefined keys come back lower-case,
    // one per package name, so "cap" appears once for two components.
    applied a = apply(table("by_package"));
    ASSERT_EQ(a.status, E_OK);
    EXPECT_EQ(a.found, 3);
    EXPECT_EQ(a.not_found, 3) << "R2 and the two CAP components";
    EXPECT_EQ(a.undefined, (std::vector<std::string>{"cap", "r10"})) << "one key for the two CAP components";
    struct {
        const char *id;
        int nc;
        const char *type, *text, *num;
    } cases[] = {
        {"QFP100: its own row, '_' of the option read as '-'", u1, "th-pin", "exact", "10"},
        {"QFP64: the pattern's row, count times the factor", u2, "smt", "qfp-any", "6"},
        {"R*: the quoted literal key", r1, "other", "literal", "2"},
        {"R10: no pattern matches a quoted key", r2, "-", "-", "-"},
        {"CAP: not in the file", c1, "-", "-", "-"},
    };
    // Every case checks all three attributes, so a row that sets only some columns would show
    // here.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(value(c.nc, comp_type), c.type);
        EXPECT_EQ(value(c.nc, note), c.text);
        EXPECT_EQ(value(c.nc, count), c.num);
    }
    // No entries remain after apply, so the table built from the file is freed before apply
    // returns.
    EXPECT_EQ(comp_type_table.num_entries, 0) << "the table lives for one application";
}

TEST_F(DmlEdaCtt, a_tab_delimiter_keeps_blanks_and_a_star_leaves_the_attribute)
{
    // The first table sets U1's type to th-pin before the tab-delimited table is applied on top of
    // it.
    ASSERT_EQ(apply(table("by_package")).status, E_OK);
    applied a = apply(table("tab_delimited"));
    ASSERT_EQ(a.status, E_OK);
    EXPECT_EQ(a.found, 1);
    // With a tab as delimiter, the blanks inside a cell stay part of the value.
    EXPECT_EQ(value(u1, note), "value with blanks");
    EXPECT_EQ(value(u1, comp_type), "th-pin") << "kept from the first table";
    EXPECT_EQ(value(u2, note), "qfp-any");
}

TEST_F(DmlEdaCtt, bad_files_fail_with_their_status)
{
    struct {
        const char *id;
        std::string path;
        int status;
    } cases[] = {
        {"a comma delimiter", table("comma"), DML_EDA_STATUS_DELIMITER},
        {"a value past the columns", table("past_columns"), DML_EDA_STATUS_NO_ATR},
        {"no file", table("missing"), DML_EDA_STATUS_NO_FILE},
        {"parts-library keys without a parts-library layer", table("rlq_keys"), DML_EDA_STATUS_NO_RLQ_LYR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each failure must leave nothing behind: no undefined keys, no note on U1 and an empty
        // table, checked after every case in turn.
        applied a = apply(c.path);
        EXPECT_EQ(a.status, c.status);
        EXPECT_TRUE(a.undefined.empty());
        EXPECT_EQ(value(u1, note), "-");
        EXPECT_EQ(comp_type_table.num_entries, 0);
    }
    // This runs after the loop, whose last call failed with a different status, yet the extended
    // text for DML_EDA_STATUS_NO_FILE is still the missing file's path.
    EXPECT_STREQ(gen__err_ext_get(DML_EDA_STATUS_NO_FILE), table("missing").c_str());
}

TEST_F(DmlEdaCtt, a_plain_header_gives_kind_0_and_a_late_at_line_is_an_entry)
{
    int found = -1, not_found = -1;
    // Unlike apply, assign leaves the parsed table in comp_type_table, so its key kind, column
    // count and entries can be inspected until it is freed.
    ASSERT_EQ(dml__eda_comp_type_table_assign(edaid, 0, 0, table("late_at_line").c_str(), 1, &found, &not_found), E_OK);
    EXPECT_EQ(comp_type_table.key_kind, 0) << "the header without '.' names CAD packages";
    EXPECT_EQ(comp_type_table.num_atrs, 1);
    ASSERT_EQ(comp_type_table.num_entries, 2);
    // The "@count" line is not taken as a header but stored as the key of the second entry.
    EXPECT_STREQ(comp_type_table.entries[1].name, "@count");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(value(u1, comp_type), "smt");
    ASSERT_EQ(dml__eda_comp_type_table_free(&comp_type_table), E_OK);
    // Freeing the table resets pkgs to -1.
    EXPECT_EQ(comp_type_table.pkgs, -1);
}

TEST_F(DmlEdaCtt, component_type_options_use_dashes)
{
    struct {
        const char *id, *name;
        int type;
        int fixed;
        const char *first;
    } cases[] = {
        {"the system attribute", ".comp_type", DML_ATR_TYPE_OPT, 1, "a-b"},
        {"the user attribute, any case", "_COMP_TYPE", DML_ATR_TYPE_OPT, 1, "a-b"},
        {"another option attribute", "family", DML_ATR_TYPE_OPT, 0, "a_b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The options are local arrays, so the in-place rewrite by dml__eda_comp_type_opts_fix
        // shows directly in o1.
        char o1[] = "a_b", o2[] = "c";
        char *opts[] = {o1, o2};
        dml_atr_elem e = base(c.name, c.type, 0xffffffffu);
        e.u.o.opts = opts;
        e.u.o.num_opts = 2;
        int fixed = -1;
        ASSERT_EQ(dml__eda_comp_type_opts_fix(&e, &fixed), E_OK);
        // fixed is 1 only for the component-type attribute, named either ".comp_type" or
        // "_COMP_TYPE", whose '_' becomes '-'; "family" keeps "a_b", and "c" has no '_' and is
        // never changed.
        EXPECT_EQ(fixed, c.fixed);
        EXPECT_STREQ(o1, c.first);
        EXPECT_STREQ(o2, "c");
    }
}
