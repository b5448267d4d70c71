/* System attribute accessors: defaults of absent attributes, counts that
 * keep deleted pairs, missing definitions, the text angle of a transform
 * and numbers cached per table. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <string>

namespace {

// Fixture with the system attributes that the named getters and setters look up, and four pads as
// features 0 to 3. Stdout is captured and discarded at the end.
class DmlFatrSys : public DmlAtrDefs<DmlF>
{
protected:
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
        add_opt(".drill", {"plated", "non_plated", "via"}, 0, DML_ATR_MASK_FEATURE);
        add_int(".pad_usage", DML_ATR_MASK_FEATURE, 0, -1, 10);
        add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 1000);
        add_flt(".string_angle", 0, 0, 360, 0, DML_ATR_MASK_FEATURE);
        add_bool(".string_mirrored", 0, DML_ATR_MASK_FEATURE);
        add_txt(".string", "", 0, 64, DML_ATR_MASK_FEATURE);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        for (int i = 0; i < 4; i++)
            add_raw(top, dml_test_pad(i * 1000, 0, 2540));
        testing::internal::CaptureStdout();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStdout();
        DmlAtrDefs<DmlF>::TearDown();
    }
};

// Each case sets the top layer's type and reads an attribute that no feature holds. The 12345
// placed in v beforehand shows that the getter writes the default itself. The drill default
// depends on the layer type: non-plated on a rout layer, plated on a drill layer.
TEST_F(DmlFatrSys, defaults_of_absent_attributes)
{
    struct default_case {
        const char *id;
        int lyr_type;
        int (*get)(int, int, int *);
        int want;
    } cases[] = {
        {"drill on a rout layer", DML_LYR_TYPE_ROUT, dml__fatr_get_drill, DML_ATR_DRILL_NPLATE},
        {"drill on a drill layer", DML_LYR_TYPE_DRL, dml__fatr_get_drill, DML_ATR_DRILL_PLATE},
        {"pad usage", DML_LYR_TYPE_DOC, dml__fatr_get_pad_usage, -1},
        {"extended", DML_LYR_TYPE_DOC, dml__fatr_get_extended, 0},
    };
    for (const default_case &c : cases) {
        SCOPED_TRACE(c.id);
        lyr(top)->type = c.lyr_type;
        int v = 12345;
        ASSERT_EQ(c.get(top, 1, &v), E_OK);
        EXPECT_EQ(v, c.want);
    }
    ASSERT_EQ(dml__fatr_set_pad_usage(top, 1, 3), E_OK);
    int v = 0;
    ASSERT_EQ(dml__fatr_get_pad_usage(top, 1, &v), E_OK);
    EXPECT_EQ(v, 3);
    /* a value outside the definition is refused and leaves the feature alone */
    EXPECT_EQ(dml__fatr_set_pad_usage(top, 1, 11), DML_ATR_STATUS_VALUE);
    ASSERT_EQ(dml__fatr_get_pad_usage(top, 1, &v), E_OK);
    EXPECT_EQ(v, 3);
}

// The layer-wide count of ".extended" includes a deleted pair. After the delete, the feature reads
// the default 0, but the count stays 1.
TEST_F(DmlFatrSys, extended_count_keeps_a_deleted_value)
{
    int n = -1;
    ASSERT_EQ(dml__fatr_val_extended(top, &n), E_OK);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(dml__fatr_set_extended(top, 2, 7), E_OK);
    int num = -1;
    ASSERT_EQ(dml__atr_find(attr, ".extended", -1, &num), E_OK);
    ASSERT_EQ(dml__fatr_delete_f(top, num, 2, nullptr), E_OK);
    int v = -1;
    ASSERT_EQ(dml__fatr_get_extended(top, 2, &v), E_OK);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(dml__fatr_val_extended(top, &n), E_OK);
    EXPECT_EQ(n, 1);
}

// A missing definition is reported on every call, not just the first. Once the definition is added
// and the job refreshed, the same call succeeds and reads the default 0.
TEST_F(DmlFatrSys, missing_definition_fails_each_call)
{
    int v = 0;
    EXPECT_EQ(dml__fatr_get_smd(top, 0, &v), DML_ATR_STATUS_NOATR);
    EXPECT_EQ(dml__fatr_get_smd(top, 0, &v), DML_ATR_STATUS_NOATR);
    add_bool(".smd", 0, DML_ATR_MASK_FEATURE);
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    EXPECT_EQ(dml__fatr_get_smd(top, 0, &v), E_OK);
    EXPECT_EQ(v, 0);
}

// The text starts as "x", so reading "" proves that the empty string was stored. The size counts
// characters without the terminator: a size of 2 returns "ab" from "abc".
TEST_F(DmlFatrSys, string_set_and_empty_text)
{
    char text[65] = "x";
    ASSERT_EQ(dml__fatr_set_string(top, 0, ""), E_OK);
    ASSERT_EQ(dml__fatr_get_string(top, 0, text, 64), E_OK);
    EXPECT_STREQ(text, "");
    ASSERT_EQ(dml__fatr_set_string(top, 0, "abc"), E_OK);
    ASSERT_EQ(dml__fatr_get_string(top, 0, text, 64), E_OK);
    EXPECT_STREQ(text, "abc");
    ASSERT_EQ(dml__fatr_get_string(top, 0, text, 2), E_OK);
    EXPECT_STREQ(text, "ab");
}

TEST_F(DmlFatrSys, text_angle_of_a_transform)
{
    // The job is marked as a library job for this test and unmarked at the end.
    dml_data_arg a = DML_ARG("is_lib", 1);
    ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
    int angle_num = -1, mirror_num = -1;
    ASSERT_EQ(dml__atr_find(attr, ".string_angle", -1, &angle_num), E_OK);
    ASSERT_EQ(dml__atr_find(attr, ".string_mirrored", -1, &mirror_num), E_OK);
    // Each case gives a quarter-turn count, a mirror flag and a flag argument, with the expected
    // angle and value count. Three quarter turns give 90 with the flag clear and 270 with it set.
    // A mirrored transform adds a second value for ".string_mirrored".
    struct trans_case {
        const char *id;
        int angle, mirror, flag;
        float want;
        int num_val;
    } cases[] = {
        {"three quarter turns, mirror, flag clear", 3, 1, 0, 90, 2},
        {"three quarter turns, flag set", 3, 0, 1, 270, 1},
        {"no turn, flag clear", 0, 0, 0, 0, 1},
    };
    for (const trans_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_trans_struc t;
        // Zeroes every field of the transform that the cases do not set.
        std::memset(&t, 0, sizeof t);
        t.angle = c.angle;
        t.mirror = c.mirror;
        dml_fatr_struc fatr;
        fatr.num_val = 0;
        ASSERT_EQ(dml__fatr_trans_string(&fatr, &t, c.flag), E_OK);
        ASSERT_EQ(fatr.num_val, c.num_val);
        EXPECT_EQ(fatr.val[0].atr_num, angle_num);
        EXPECT_FLOAT_EQ(fatr.val[0].u.f, c.want);
        if (c.num_val == 2) {
            EXPECT_EQ(fatr.val[1].atr_num, mirror_num);
        }
    }
    dml_data_arg off = DML_ARG("is_lib", 0);
    ASSERT_EQ(dml__data_set(job, &off, 1), E_OK);
}

/* A second job whose table numbers ".drill" otherwise: the number cached
 * from the first job must not be used for it. */
TEST_F(DmlFatrSys, numbers_cached_per_table)
{
    // Through the fixture's table this caches the number of ".drill", which the second job numbers
    // differently.
    ASSERT_EQ(dml__fatr_set_val(top, 0, ".drill", nullptr, DML_ATR_DRILL_VIA, DML_ATR_TYPE_OPT), E_OK);
    int v = -1;
    ASSERT_EQ(dml__fatr_get_drill(top, 0, &v), E_OK);
    EXPECT_EQ(v, DML_ATR_DRILL_VIA);

    int job2 = NULL_DID, attr2 = NULL_DID, stp2 = NULL_DID, lyr2 = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job2", ROOT_ID, 0, &job2), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job2, 0, &attr2), E_OK);
    dml_data_arg a = DML_ARG("job_atrid", attr2);
    ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job2, 0, &stp2), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", stp2, 0, &lyr2), E_OK);
    dml_table[lyr2].is_read = 1;
    int saved = attr;
    attr = attr2;
    add_opt(".drill", {"plated", "non_plated", "via"}, 0, DML_ATR_MASK_FEATURE);
    add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
    add_int(".extended", DML_ATR_MASK_FEATURE, 0, -1, 1000);
    attr = saved;
    ASSERT_EQ(dml__fatr_job_refresh(job2), E_OK);
    add_raw(lyr2, dml_test_pad(0, 0, 2540));
    // If the getter reused the cached number, it would read this "count" value of 2. The default
    // it returns shows that ".drill" was looked up in the second job's table.
    ASSERT_EQ(dml__fatr_set_val(lyr2, 0, "count", nullptr, 2, DML_ATR_TYPE_INT), E_OK);
    ASSERT_EQ(dml__fatr_get_drill(lyr2, 0, &v), E_OK);
    EXPECT_EQ(v, DML_ATR_DRILL_PLATE); /* "count" is number 1 there, as ".drill" is here */
    ASSERT_EQ(dml__fatr_set_val(lyr2, 0, ".drill", nullptr, DML_ATR_DRILL_NPLATE, DML_ATR_TYPE_OPT), E_OK);
    ASSERT_EQ(dml__fatr_get_drill(lyr2, 0, &v), E_OK);
    EXPECT_EQ(v, DML_ATR_DRILL_NPLATE);
    // The first job's value is still read through its own number.
    ASSERT_EQ(dml__fatr_get_drill(top, 0, &v), E_OK);
    EXPECT_EQ(v, DML_ATR_DRILL_VIA);
    EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
}

/* A job closed and the next one opened: its attribute table may take the id
 * of the old one, with as many definitions, and still define what the old
 * one lacked. */
TEST_F(DmlFatrSys, an_attribute_absent_from_a_deleted_table_is_found_in_the_next_one)
{
    struct made {
        int job = NULL_DID, attr = NULL_DID, lyr = NULL_DID;
    };
    // Builds a job whose table holds one definition, plus one layer with one pad.
    auto make_job = [this](const char *name, const char *only_attr) {
        made m;
        int stp = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_JOB, name, ROOT_ID, 0, &m.job), E_OK);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", m.job, 0, &m.attr), E_OK);
        dml_data_arg a = DML_ARG("job_atrid", m.attr);
        EXPECT_EQ(dml__data_set(m.job, &a, 1), E_OK);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", m.job, 0, &stp), E_OK);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &m.lyr), E_OK);
        dml_table[m.lyr].is_read = 1;
        const int saved = attr;
        attr = m.attr;
        // Swapping the fixture's attr points add_int at the new job's table.
        add_int(only_attr, DML_ATR_MASK_FEATURE, 0, -1, 1000);
        attr = saved;
        EXPECT_EQ(dml__fatr_job_refresh(m.job), E_OK);
        add_raw(m.lyr, dml_test_pad(0, 0, 2540));
        return m;
    };
    const made first = make_job("first", "count");
    int v = -1;
    ASSERT_EQ(dml__fatr_get_extended(first.lyr, 0, &v), E_OK);
    EXPECT_EQ(v, 0) << "no definition: the default";
    // Deleting the first job frees its table id, so the next job's table may reuse it.
    ASSERT_EQ(dml__data_delete_no_record(first.job), E_OK);

    const made next = make_job("next", ".extended");
    ASSERT_EQ(dml__fatr_set_extended(next.lyr, 0, 5), E_OK);
    ASSERT_EQ(dml__fatr_get_extended(next.lyr, 0, &v), E_OK);
    EXPECT_EQ(v, 5) << "the next table defines it (table " << next.attr << ", before " << first.attr << ")";
    EXPECT_EQ(dml__data_delete_no_record(next.job), E_OK);
}

} // namespace
