/* Feature attribute assignment rules and texts: the group rule of the
 * electrical class and the differential pair, icons of area names and
 * keep-in/keep-out attributes through a fake loader, value texts and
 * summaries, and the check of value sets read from files. */
#include "dml_atr_fixture.h"
#include "dml_f_filter_fixture.h"
#include "test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Fixture that defines two groups, each a leading attribute with dependent members:
// ".electrical_class" with ".eclass_impedance" and ".eclass_rise_time", and ".diff_pair" with
// ".dpair_gap". It also defines a plain "count" and a float "thick". The fixture refreshes the job
// and adds four pads, which become features 0 to 3 on the top layer.
class DmlFatrRules : public DmlAtrDefs<DmlF>
{
protected:
    // Attribute numbers returned by the add_ helpers of the base fixture; -1 until SetUp has run.
    int a_class = -1, a_imp = -1, a_rise = -1, a_pair = -1, a_gap = -1, a_count = -1, a_flt = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a_class = add_txt(".electrical_class", "", 0, 40, DML_ATR_MASK_FEATURE);
        a_imp = add_flt(".eclass_impedance", 0, 0, 1000, 0, DML_ATR_MASK_FEATURE);
        a_rise = add_int(".eclass_rise_time", DML_ATR_MASK_FEATURE, 0, 0, 100);
        a_pair = add_txt(".diff_pair", "", 0, 40, DML_ATR_MASK_FEATURE);
        a_gap = add_int(".dpair_gap", DML_ATR_MASK_FEATURE, 0, 0, 100);
        a_count = add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
        a_flt = add_flt("thick", 0, 0, 10, 1, DML_ATR_MASK_FEATURE);
        // The refresh has to follow the definitions, because a layer refuses values of a
        // definition it has not yet been given a list for.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        for (int i = 0; i < 4; i++)
            add_raw(top, dml_test_pad(i * 1000, 0, 2540));
        // Messages the library prints during a test are kept out of the output and shown by
        // TearDown only when the test failed.
        testing::internal::CaptureStdout();
    }

    void TearDown() override
    {
        // Ends the capture begun in SetUp; gtest allows one stdout capture at a time, so this runs
        // whether or not the test failed.
        std::string out = testing::internal::GetCapturedStdout();
        if (HasFailure())
            std::fprintf(stderr, "%s", out.c_str());
        DmlAtrDefs<DmlF>::TearDown();
    }

    // Builds one integer value; only atr_num and the integer member of the union are set.
    dml_fatr_val ival(int atr_num, int v)
    {
        dml_fatr_val val;
        val.atr_num = atr_num;
        val.u.i = v;
        return val;
    }
    // Text values hold an index into the layer's text table; the lookup adds the text when it is
    // new, so the same text always yields the same index.
    dml_fatr_val tval(int lyrid, int atr_num, const char *text)
    {
        dml_fatr_val val;
        val.atr_num = atr_num;
        EXPECT_EQ(dml__fatr_find_txt(lyrid, text, &val.u.tind, 0), E_OK);
        return val;
    }
    // Merges a single value into the feature: the replace flag is 0, so the feature's other values
    // stay, and no online record is passed.
    int assign(int f_ind, dml_fatr_val v)
    {
        dml_fatr_struc fatr;
        fatr.num_val = 1;
        fatr.val[0] = v;
        return dml__fatr_set_f(top, &fatr, f_ind, 0, nullptr);
    }
    /* The integer value of an attribute on a feature, -1 when absent. */
    int value(int f_ind, int atr_num)
    {
        dml_fatr_struc fatr;
        // With a single attribute number the result holds at most that one value.
        EXPECT_EQ(dml__fatr_get_f(top, atr_num, f_ind, &fatr), E_OK);
        return fatr.num_val ? fatr.val[0].u.i : -1;
    }
};

// Setting a member before its group's leading attribute returns DML_FATR_STATUS_ARG with an
// explanatory extended text, but the value is stored all the same.
TEST_F(DmlFatrRules, a_member_needs_its_group_first)
{
    dml_fatr_val imp;
    imp.atr_num = a_imp;
    imp.u.f = 50;
    // Clears earlier extended texts so the one read below comes from this assignment.
    gen__err_ext_reset();
    EXPECT_EQ(assign(0, imp), DML_FATR_STATUS_ARG);
    const char *ext = gen__err_ext_get(DML_FATR_STATUS_ARG);
    ASSERT_NE(ext, nullptr);
    EXPECT_STREQ(ext, "Attribute '.eclass_impedance' cannot be assigned\nprior to attribute '.electrical_class'");
    dml_fatr_struc fatr;
    ASSERT_EQ(dml__fatr_get_f(top, a_imp, 0, &fatr), E_OK);
    EXPECT_EQ(fatr.num_val, 1); /* the value stays */
}

// Traced: feature 1 is in class A with rise 5, feature 2 is in B with rise 9; feature 0 joins A
// and inherits 5; setting 7 on feature 0 reaches feature 1 but not feature 2; moving feature 2 to
// the unused class C keeps its 9; deleting the rise time on feature 0 removes it from feature 1 as
// well.
TEST_F(DmlFatrRules, features_of_one_class_share_their_members)
{
    ASSERT_EQ(assign(1, tval(top, a_class, "A")), E_OK);
    ASSERT_EQ(assign(1, ival(a_rise, 5)), E_OK);
    ASSERT_EQ(assign(2, tval(top, a_class, "B")), E_OK);
    ASSERT_EQ(assign(2, ival(a_rise, 9)), E_OK);
    /* joining class A takes its rise time */
    ASSERT_EQ(assign(0, tval(top, a_class, "A")), E_OK);
    EXPECT_EQ(value(0, a_rise), 5);
    /* a member set on one feature of the class reaches the others only */
    ASSERT_EQ(assign(0, ival(a_rise, 7)), E_OK);
    EXPECT_EQ(value(1, a_rise), 7);
    EXPECT_EQ(value(2, a_rise), 9);
    /* a class nobody else has keeps the feature's members */
    ASSERT_EQ(assign(3, ival(a_count, 1)), E_OK);
    ASSERT_EQ(assign(2, tval(top, a_class, "C")), E_OK);
    EXPECT_EQ(value(2, a_rise), 9);
    /* removing a member removes it from the whole class */
    ASSERT_EQ(dml__fatr_delete_f(top, a_rise, 0, nullptr), E_OK);
    EXPECT_EQ(value(1, a_rise), -1);
    EXPECT_EQ(value(2, a_rise), 9);
}

// Deleting a leading attribute also deletes its members on the same feature: the gap of 4 goes
// with pair "p1".
TEST_F(DmlFatrRules, removing_the_pair_removes_its_gap)
{
    ASSERT_EQ(assign(0, tval(top, a_pair, "p1")), E_OK);
    ASSERT_EQ(assign(0, ival(a_gap, 4)), E_OK);
    ASSERT_EQ(dml__fatr_delete_f(top, a_pair, 0, nullptr), E_OK);
    EXPECT_EQ(value(0, a_gap), -1);
}

/* Numbers of one table must not be used for a table numbering otherwise. */
TEST_F(DmlFatrRules, group_numbers_follow_the_table)
{
    ASSERT_EQ(assign(0, tval(top, a_class, "A")), E_OK);
    // A second job with its own table, in which ".eclass_rise_time" gets number 0 and "count"
    // number 1, and neither group leader is defined.
    int job2 = NULL_DID, attr2 = NULL_DID, stp2 = NULL_DID, lyr2 = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job2", ROOT_ID, 0, &job2), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job2, 0, &attr2), E_OK);
    dml_data_arg a = DML_ARG("job_atrid", attr2);
    ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job2, 0, &stp2), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", stp2, 0, &lyr2), E_OK);
    // The add_ helpers write into the table named by the fixture's attr, so it is swapped to the
    // second job's table for two definitions and then restored.
    int saved = attr;
    attr = attr2;
    int rise2 = add_int(".eclass_rise_time", DML_ATR_MASK_FEATURE, 0, 0, 100); /* number 0 here */
    add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
    attr = saved;
    // Gives the new layer its lists; the layer is created before these definitions exist.
    ASSERT_EQ(dml__fatr_job_refresh(job2), E_OK);
    add_raw(lyr2, dml_test_pad(0, 0, 2540));
    dml_fatr_struc fatr;
    fatr.num_val = 1;
    fatr.val[0].atr_num = 1; /* "count": no member in this job */
    fatr.val[0].u.i = 3;
    // Both assignments must succeed: the group rule has to use the second job's numbering, not
    // that of the fixture's job.
    EXPECT_EQ(dml__fatr_set_f(lyr2, &fatr, 0, 0, nullptr), E_OK);
    fatr.val[0].atr_num = rise2; /* a member whose group this job lacks */
    EXPECT_EQ(dml__fatr_set_f(lyr2, &fatr, 0, 0, nullptr), E_OK);
    // Removes the second job so that only the fixture's job remains.
    EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
}

TEST_F(DmlFatrRules, value_texts_and_summaries)
{
    dml_fatr_val f;
    f.atr_num = a_flt;
    f.u.f = 0.1f;
    char name[DML_ATR_LEN_NAME + 1], text[DML_FATR_LEN_VAL_TEXT + 1];
    // Flag 0 prints the float as stored, with five decimals.
    ASSERT_EQ(dml__fatr_val2str(top, &f, 0, name, text), E_OK);
    EXPECT_STREQ(name, "thick");
    EXPECT_STREQ(text, "0.10000");
    // With the flag set and no name buffer, 0.1 reads as 2.5400, which is 0.1 × 25.4 with four
    // decimals.
    ASSERT_EQ(dml__fatr_val2str(top, &f, 1, nullptr, text), E_OK);
    EXPECT_STREQ(text, "2.5400");

    // Each case gives a label, a value, the prompt flag, the buffer size and the expected line.
    // Without a prompt the line is "label=value"; with one it is "label = value". An empty value
    // leaves the label alone. A size of 9 keeps 8 characters plus the terminator, so
    // "count=123456" becomes "count=12".
    struct line_case {
        const char *label, *value;
        int with_prompt, size;
        const char *line;
    } lines[] = {
        {"count", "12", 0, 50, "count=12"}, {"Count", "12", 1, 50, "Count = 12"},
        {"flag", "", 0, 50, "flag"},       {"count", "123456", 0, 9, "count=12"},
    };
    for (const line_case &c : lines) {
        SCOPED_TRACE(c.line);
        char line[64];
        dml__fatr_line(c.label, c.value, c.with_prompt, line, c.size);
        EXPECT_STREQ(line, c.line);
    }

    /* three booleans whose lines are four characters */
    int b[3] = {add_bool("aaaa", 0, DML_ATR_MASK_FEATURE), add_bool("bbbb", 0, DML_ATR_MASK_FEATURE),
                add_bool("cccc", 0, DML_ATR_MASK_FEATURE)};
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    // The three booleans go on feature 3, so its summary lists three four-character names.
    for (int k : b)
        ASSERT_EQ(assign(3, ival(k, 0)), E_OK);
    char sum[1000];
    // "aaaa,bbbb,cccc" is 14 characters and does not fit a width of 10, so the summary falls back
    // to the count of attributes.
    ASSERT_EQ(dml__fatr_summary_short(top, 3, 10, sum), E_OK);
    EXPECT_STREQ(sum, "3 Attributes ...");
    ASSERT_EQ(dml__fatr_summary_short(top, 3, 100, sum), E_OK);
    EXPECT_STREQ(sum, "aaaa,bbbb,cccc");
    ASSERT_EQ(dml__fatr_summary(top, 3, 9, 0, 0, sum), E_OK);
    EXPECT_STREQ(sum, "3 Attributes ...");
    // A negative width is refused rather than treated as unlimited.
    EXPECT_EQ(dml__fatr_summary(top, 3, -1, 0, 0, sum), DML_FATR_STATUS_ARG);
}

TEST_F(DmlFatrRules, values_read_from_files)
{
    // With correction on, a value out of range is replaced and reported. With correction off, the
    // whole call fails with DML_ATR_STATUS_VALUE.
    for (int correct : {1, 0}) {
        SCOPED_TRACE(correct);
        // The level is read only by dml__atr_init_cfg, so the two calls must come in this order.
        gen__cfg_set_level("attr_value_correct", correct ? "yes" : "no", 8);
        ASSERT_EQ(dml__atr_init_cfg(), E_OK);
        testing::internal::CaptureStderr();
        dml_fatr_struc fatr;
        fatr.num_val = 2;
        // 500 is outside the 0..100 range of "count"; 3 lies inside the 0..10 range of "thick".
        fatr.val[0] = ival(a_count, 500);
        fatr.val[1].atr_num = a_flt;
        fatr.val[1].u.f = 3;
        int status = dml__fatr_set_f_msg(top, &fatr, 2, 1, nullptr);
        std::string log = testing::internal::GetCapturedStderr();
        // The message names the feature 1-based: index 2 prints as "Feature #=3".
        const std::string head = "Job=job, Step=pcb, Layer=top, Feature #=3";
        if (correct) {
            EXPECT_EQ(status, E_OK);
            EXPECT_EQ(value(2, a_count), 0); /* the default */
            dml_fatr_struc got;
            ASSERT_EQ(dml__fatr_get_f(top, a_flt, 2, &got), E_OK);
            ASSERT_EQ(got.num_val, 1);
            EXPECT_EQ(got.val[0].u.f, 3.0f);
            EXPECT_NE(log.find(head), std::string::npos) << log;
            // The first and last find agree only when the header appears exactly once, so both
            // values share one message.
            EXPECT_EQ(log.find(head), log.rfind(head));
            EXPECT_EQ(dml__atr_get_corrected(), 1);
        } else {
            EXPECT_EQ(status, DML_ATR_STATUS_VALUE);
            const char *ext = gen__err_ext_get(DML_ATR_STATUS_VALUE);
            ASSERT_NE(ext, nullptr);
            EXPECT_EQ(std::string(ext).rfind(head + " :\n ", 0), 0u) << ext;
            EXPECT_EQ(value(0, a_count), -1);
        }
    }
    // Passing nullptr removes the level, and re-reading the configuration leaves later tests with
    // the default behaviour.
    gen__cfg_set_level("attr_value_correct", nullptr, 8);
    ASSERT_EQ(dml__atr_init_cfg(), E_OK);
}

/* ---- Icons ---- */

std::vector<std::string> &loaded()
{
    // A function-local static records every path given to fake_loader; it outlives each test, so
    // SetUp clears it.
    static std::vector<std::string> v;
    return v;
}

// Icon loader installed by the icon tests. It records the path and numbers icons 41, 42 and so on
// in load order, which is why a first icon shows up as sym 41.
int fake_loader(const char *path, int *icon_p)
{
    loaded().push_back(path);
    *icon_p = 40 + (int)loaded().size();
    return E_OK;
}

// Adds an area-name text and a keep-out boolean, plus three square surfaces, to the rules fixture.
// Icon files are written under the installation path, and the fake loader is installed with an
// empty icon cache.
class DmlFatrIcons : public DmlFatrRules
{
protected:
    int a_area = -1, a_keep = -1, s1 = -1, s2 = -1, s3 = -1;
    std::string dir, name, edir;
    std::optional<test_edir_setting> edir_set;

    /* an installation folder of the test's own, read afresh */
    void SetUp() override
    {
        // mkdtemp replaces the six X characters, giving each run a folder of its own.
        char tmpl[] = "/tmp/jox_icons_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        edir = tmpl;
        // The folder setting is applied before the base SetUp runs.
        edir_set.emplace(edir);
        ASSERT_EQ(edir_set->status, E_OK);
        DmlFatrRules::SetUp();
        a_area = add_txt(".area_name", "", 0, 64, DML_ATR_MASK_FEATURE);
        a_keep = add_bool(".drc_route_keepout", 0, DML_ATR_MASK_FEATURE);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        s1 = add_raw(top, dml_test_square_surface(0, 0, 1000, 1000));
        s2 = add_raw(top, dml_test_square_surface(2000, 0, 3000, 1000));
        s3 = add_raw(top, dml_test_square_surface(4000, 0, 5000, 1000));
        dir = gen__kavro_get_epath();
        // The process id keeps the icon name apart from those of other runs; the file holds
        // placeholder bytes because the fake loader never reads it.
        name = "zone_" + std::to_string(getpid());
        std::filesystem::create_directories(dir + "/all/area_pixmaps");
        std::filesystem::create_directories(dir + "/all/keep_in_out_pixmaps");
        std::ofstream(dir + "/all/area_pixmaps/" + name) << "png";
        std::ofstream(dir + "/all/keep_in_out_pixmaps/route_keepout") << "png";
        loaded().clear();
        // Resets the icon cache so that a load from an earlier test cannot answer for this one.
        dml__fatr_icon_reset();
        ASSERT_EQ(dml__fatr_set_icon_rtn(fake_loader), E_OK);
    }

    void TearDown() override
    {
        // The loader is removed and the cache reset before the base teardown and before the folder
        // is deleted; the error_code overload keeps remove_all from throwing.
        dml__fatr_set_icon_rtn(nullptr);
        dml__fatr_icon_reset();
        DmlFatrRules::TearDown();
        edir_set.reset();
        std::error_code ec;
        std::filesystem::remove_all(edir, ec);
    }
};

// The upper-case name on s1 loads the lower-case file, and s2's lower-case name reuses that load,
// so there is one load and both surfaces show icon 41.
TEST_F(DmlFatrIcons, an_area_name_gets_its_icon_once)
{
    std::string upper = "ZONE_" + std::to_string(getpid());
    ASSERT_EQ(assign(s1, tval(top, a_area, upper.c_str())), E_OK);
    ASSERT_EQ(assign(s2, tval(top, a_area, name.c_str())), E_OK);
    ASSERT_EQ(loaded().size(), 1u);
    EXPECT_EQ(loaded()[0], dir + "/all/area_pixmaps/" + name);
    EXPECT_EQ(slot(top, s1)->sym, 41);
    EXPECT_EQ(slot(top, s2)->sym, 41);
    /* removing the area name clears the icon */
    ASSERT_EQ(dml__fatr_delete_f(top, a_area, s1, nullptr), E_OK);
    EXPECT_EQ(slot(top, s1)->sym, 0);
}

TEST_F(DmlFatrIcons, names_that_leave_the_icon_folder_load_nothing)
{
    // A parent step, a bare "..", an absolute path and a missing file each leave the icon at 0.
    // Since the record stays empty, none of them reaches the loader at all.
    for (const char *bad : {"../area_pixmaps/x", "..", "/etc/passwd", "no_such_icon"}) {
        SCOPED_TRACE(bad);
        ASSERT_EQ(assign(s3, tval(top, a_area, bad)), E_OK);
        EXPECT_EQ(slot(top, s3)->sym, 0);
    }
    EXPECT_TRUE(loaded().empty());
}

TEST_F(DmlFatrIcons, a_keep_out_attribute_gets_the_icon_of_its_name)
{
    // Assigning ".drc_route_keepout" on a surface loads the file "route_keepout" from the
    // keep-in/keep-out folder.
    ASSERT_EQ(assign(s3, ival(a_keep, 0)), E_OK);
    ASSERT_EQ(loaded().size(), 1u);
    EXPECT_EQ(loaded()[0], dir + "/all/keep_in_out_pixmaps/route_keepout");
    EXPECT_EQ(slot(top, s3)->sym, 41);
    /* a pad is no surface */
    ASSERT_EQ(assign(0, ival(a_keep, 0)), E_OK);
    EXPECT_EQ(loaded().size(), 1u);
}

} // namespace
