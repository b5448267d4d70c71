/* Attribute-definition tables: lookups by name and mask, values parsed,
 * printed and checked against their definitions, entity masks as text. */
#include "dml_atr_fixture.h"

#include <cstring>
#include <string>

TEST_F(DmlAtr, lookup_ignores_case_and_honours_mask)
{
    // abc and ABC differ only in case. part applies only to the component bit and bit 1.
    int abc = add_int("abc", DML_ATR_MASK_FEATURE, 0, -100, 100);
    add_int("ABC", DML_ATR_MASK_FEATURE, 0, -100, 100);
    int comp = add_int("part", DML_ATR_MASK_COMPONENT | 1u, 0, 0, 10);
    const struct {
        const char *id;
        const char *name;
        int mask;
        int want;
    } cases[] = {
        {"upper finds lower, lower number wins", "ABC", -1, abc},
        {"mixed case", "aBc", DML_ATR_MASK_FEATURE, abc},
        {"component-only not a feature attribute", "part", DML_ATR_MASK_FEATURE, -1},
        {"component mask finds it", "PART", DML_ATR_MASK_COMPONENT, comp},
        {"absent", "nothing", -1, -1},
    };
    // A mask of -1 matches any entity kind. A case-blind match returns the lower number, so ABC
    // finds abc.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // num starts at 99 so an absent name must overwrite it with -1.
        int num = 99;
        ASSERT_EQ(dml__atr_find(job, c.name, c.mask, &num), E_OK);
        EXPECT_EQ(num, c.want);
    }
    /* any entity of the job resolves to its table */
    int num = -1;
    // Any entity of the job, here a layer, resolves to the job's table.
    ASSERT_EQ(dml__atr_name2num(pcb_lyrs[0], "Abc", -1, &num), E_OK);
    EXPECT_EQ(num, abc);
}

// Booleans accept yes and no in any case but not other words such as true. Integers reject a plus
// sign, a leading blank and empty text. Options match by name ignoring case and yield their index,
// so Bottom gives 1.
TEST_F(DmlAtr, parsing_values_from_text)
{
    int b = add_bool("flag", 0);
    int i = add_int("count", 0, -100, 100);
    int o = add_opt("side", {"top", "bottom"}, 0);
    const struct {
        const char *id;
        int atr;
        const char *text;
        int status;
        int value;
    } cases[] = {
        {"Yes", b, "Yes", E_OK, 1},
        {"no", b, "NO", E_OK, 0},
        {"true", b, "true", DML_ATR_STATUS_VALUE, 0},
        {"plus sign", i, "+5", DML_ATR_STATUS_VALUE, 0},
        {"leading blank", i, " 5", DML_ATR_STATUS_VALUE, 0},
        {"empty", i, "", DML_ATR_STATUS_VALUE, 0},
        {"negative", i, "-12", E_OK, -12},
        {"option ignoring case", o, "Bottom", E_OK, 1},
        {"no such option", o, "inner", DML_ATR_STATUS_VALUE, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_atr_val val{};
        take();
        EXPECT_EQ(dml__atr_str2val(job, c.atr, c.text, &val), c.status);
        std::string got = take();
        if (c.status == E_OK) {
            EXPECT_EQ(val.atr_num, c.atr);
            EXPECT_EQ(val.u.i, c.value);
        } else {
            // Every rejection reports the text exactly as it was given.
            EXPECT_NE(got.find(std::string("illegal attribute value - ") + c.text), std::string::npos) << got;
        }
    }
}

TEST_F(DmlAtr, printing_values)
{
    // In metric mode a float with units 1 is multiplied by 25.4, so 0.5 prints as 12.700000. Inch
    // mode, or units 0, prints the value unchanged with eight decimals. A boolean prints yes for
    // any nonzero value such as 3, and an option prints the text at its index.
    int f1 = add_flt("thick", 0.0f, 0.0f, 10.0f, 1);
    int f0 = add_flt("ratio", 0.0f, 0.0f, 10.0f, 0);
    int b = add_bool("flag", 0);
    int o = add_opt("side", {"top", "bottom"}, 0);
    int i = add_int("count", 0, -100, 100);
    dml_atr_val v{};
    const struct {
        const char *id;
        int atr;
        int mode;
        float f;
        int iv;
        const char *want;
    } cases[] = {
        {"float with units, metric", f1, 1, 0.5f, 0, "12.700000"},
        {"float with units, inch", f1, 0, 0.5f, 0, "0.50000000"},
        {"float without units, metric", f0, 1, 0.5f, 0, "0.50000000"},
        {"boolean", b, 0, 0, 3, "yes"},
        {"option", o, 0, 0, 1, "bottom"},
        {"integer", i, 0, 0, -7, "-7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        v.atr_num = c.atr;
        if (c.atr == f1 || c.atr == f0)
            v.u.f = c.f;
        else
            v.u.i = c.iv;
        char str[128] = "";
        ASSERT_EQ(dml__atr_val2str_do(job, &v, str, c.mode), E_OK);
        EXPECT_STREQ(str, c.want);
    }
    // Option index 2 lies past the two options, so printing is refused with DML_ATR_STATUS_ARG.
    v.atr_num = o;
    v.u.o = 2;
    char str[128] = "";
    EXPECT_EQ(dml__atr_val2str(job, &v, str), DML_ATR_STATUS_ARG);
}

TEST_F(DmlAtr, checking_and_correcting_values)
{
    int t = add_txt("note", "", 0, 64);
    int i = add_int("count", 5, 0, 10);
    int o = add_opt("side", {"top", "bottom"}, 1);
    std::string long_text(70, 'x');

    // Without correction, 70 characters over a maximum of 64 give DML_ATR_STATUS_VALUE with the
    // text left whole. The extended text starts with "Text value - ".
    dml_atr_val v{t, {}};
    v.u.t = GEN_STRDUP(long_text.c_str());
    EXPECT_EQ(dml__atr_check_val(job, &v), DML_ATR_STATUS_VALUE);
    EXPECT_EQ(std::strlen(v.u.t), 70u) << "kept without correction";
    EXPECT_EQ(std::string(gen__err_ext_get(DML_ATR_STATUS_VALUE)).rfind("Text value - ", 0), 0u);
    dml_atr_val out{};
    // With correction the text is cut to 64 characters in place and the extended text names that
    // length, so a second check passes. free_val then releases the text and nulls the pointer.
    EXPECT_EQ(dml__atr_check_val_do(job, &v, &out, 1), DML_ATR_STATUS_VALUE);
    EXPECT_EQ(std::string(v.u.t), long_text.substr(0, 64)) << "cut with correction";
    EXPECT_NE(std::string(gen__err_ext_get(DML_ATR_STATUS_VALUE)).find("(default length : 64)"), std::string::npos);
    EXPECT_EQ(dml__atr_check_val(job, &v), E_OK);
    ASSERT_EQ(dml__atr_free_val(job, &v), E_OK);
    EXPECT_EQ(v.u.t, nullptr);

    // Without correction a bad value is left as it is. With correction it takes the default, 5 for
    // count or 1 for side. A value of 10 passes because the maximum is inclusive.
    const struct {
        const char *id;
        int atr;
        int value;
        int correct;
        int status;
        int after;
    } cases[] = {
        {"integer inside", i, 10, 0, E_OK, 10},
        {"integer above, kept", i, 11, 0, DML_ATR_STATUS_VALUE, 11},
        {"integer above, default", i, 11, 1, DML_ATR_STATUS_VALUE, 5},
        {"option outside, kept", o, 2, 0, DML_ATR_STATUS_VALUE, 2},
        {"option outside, default", o, -1, 1, DML_ATR_STATUS_VALUE, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_atr_val val{c.atr, {}};
        val.u.i = c.value;
        dml_atr_val copy{c.atr, {}};
        copy.u.i = -99;
        EXPECT_EQ(dml__atr_check_val_do(job, &val, &copy, c.correct), c.status);
        EXPECT_EQ(val.u.i, c.after);
        // The copy receives the corrected value only when correcting a bad value; otherwise it
        // keeps -99.
        EXPECT_EQ(copy.u.i, c.correct && c.status ? c.after : -99);
    }
}

TEST_F(DmlAtr, entity_masks_as_text)
{
    uint32_t mask = 0;
    // Names ignore case and are split at ";" with blanks trimmed. Empty items and unknown names
    // such as xyz are skipped, so feature (0x40000000) plus step (0x2) give 0x40000002.
    ASSERT_EQ(dml__atr_str2mask("FEATURE; step ;;;xyz", &mask), E_OK);
    EXPECT_EQ(mask, 0x40000002u);
    ASSERT_EQ(dml__atr_str2mask("", &mask), E_OK);
    EXPECT_EQ(mask, 0u);
    ASSERT_EQ(dml__atr_str2mask("eall", &mask), E_OK);
    EXPECT_EQ(mask, 0x8fffffffu);

    // all is printed only when every bit is set. eall covers 0x8fffffff whether or not the feature
    // bit 0x40000000 is also set. Other masks list their names, so 0x30000000 prints as
    // net;component.
    const struct {
        const char *id;
        uint32_t mask;
        const char *want;
    } cases[] = {
        {"every bit", 0xffffffffu, "all"},
        {"all but 28-30", 0x8fffffffu, "eall"},
        {"all but 28-29", 0xcfffffffu, "eall"},
        {"job and feature", 0x40000001u, "job;feature"},
        {"net and component", 0x30000000u, "net;component"},
        {"nothing", 0u, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        char str[500] = "?";
        ASSERT_EQ(dml__atr_mask2str(c.mask, str), E_OK);
        EXPECT_STREQ(str, c.want);
    }
}

// An absent name is reported on its first failed lookup only, and the extended text names it.
// After 100 more failures a new name, phantom, is not reported at all, so the limit applies across
// names. num is set to -1.
TEST_F(DmlAtr, absent_names_reported_a_limited_number_of_times)
{
    int num = 0;
    take();
    EXPECT_EQ(dml__atr_name2num(job, "ghost", -1, &num), DML_ATR_STATUS_NOATR);
    EXPECT_EQ(dml__atr_name2num(job, "ghost", -1, &num), DML_ATR_STATUS_NOATR);
    std::string got = take();
    size_t first = got.find("Attribute does not exist - ghost");
    ASSERT_NE(first, std::string::npos) << got;
    EXPECT_EQ(got.find("Attribute does not exist - ghost", first + 1), std::string::npos);
    EXPECT_STREQ(gen__err_ext_get(DML_ATR_STATUS_NOATR), "Attribute name : ghost");
    for (int k = 0; k < 100; k++)
        dml__atr_name2num(job, "ghost", -1, &num);
    take();
    EXPECT_EQ(dml__atr_name2num(job, "phantom", -1, &num), DML_ATR_STATUS_NOATR);
    EXPECT_EQ(num, -1);
    got = take();
    EXPECT_EQ(got.find("phantom"), std::string::npos) << got;
}

TEST_F(DmlAtr, table_check_finds_broken_definitions)
{
    add_int("count", 5, 0, 10);
    // The check covers every definition in the job's table. A text default "abc" against a maximum
    // lowered to 2 afterwards fails with DML_ATR_STATUS_ARG, and the failed range check is
    // reported.
    EXPECT_EQ(dml__atr_val(job), E_OK);
    int t = add_txt("note", "abc", 0, 64);
    atr()->elem[t].u.t.max_len = 2;
    take();
    EXPECT_EQ(dml__atr_val(job), DML_ATR_STATUS_ARG);
    std::string got = take();
    EXPECT_NE(got.find("(IS_BETWEEN(elem->u.t.min_len, len, elem->u.t.max_len))"), std::string::npos) << got;
}
