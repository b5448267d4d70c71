/* Length texts in inches, millimetres, mils and microns, numbers with a
 * fixed count of decimals, and the metric snap. */
#include "dml.h"
#include "dml_cfg_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Starts the buffer with "?" so that a call which writes nothing shows up in the compared text.
std::string len_text(double val, int units, int small, int trim)
{
    char buf[64] = "?";
    EXPECT_EQ(dml__data_dval2str(val, units, small, trim, buf), E_OK);
    return buf;
}

std::string num_text(double x, int digits, int trim)
{
    char buf[64] = "?";
    EXPECT_EQ(dml__data_num2str(x, digits, trim, buf), E_OK);
    return buf;
}

} // namespace

TEST(dml_data_len, lengths_as_text)
{
    // Reloads the configuration rows and drops the cached high-precision switch, so a setting left
    // by another test cannot change the decimals.
    dml_test_cfg_rows();
    dml__data_sym_hi_prec_reset();
    // Clearing edt_sym_hi_prec at level 8 keeps mils at three decimals.
    gen__cfg_set_level("edt_sym_hi_prec", nullptr, 8);
    struct {
        const char *id;
        double val;
        int units, small, trim;
        const char *want;
    } cases[] = {
        {"inch trimmed", 10160000, 0, 0, 1, "1"},
        {"inch untrimmed", 10160000, 0, 0, 0, "1.0000000"},
        {"mil", 10160, 0, 1, 0, "1.000"},
        {"mm trimmed", 400000, 1, 0, 1, "1"},
        {"micron", 400, 1, 1, 0, "1.000"},
        {"zero", 0, 1, 1, 0, "0"},
        {"negative half mil", -5080, 0, 1, 1, "-0.5"},
        {"square inch area", 10160000.0 * 1000, 4, 0, 1, "1"},
    };
    // From the cases, 10160000 units make an inch and 10160 a mil, with three decimals for mils;
    // 400000 units make a millimetre and 400 a micron. Units 0 or 1 picks inch or metric, and
    // small picks the finer unit. Zero prints "0" whatever the other arguments are.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(len_text(c.val, c.units, c.small, c.trim), c.want);
    }
    char buf[64];
    // The integer variant gives the same text as dval2str for one mil.
    EXPECT_EQ(dml__data_val2str(10160, 0, 1, 0, buf), E_OK);
    EXPECT_STREQ(buf, "1.000");
    testing::internal::CaptureStderr();
    // A null output buffer and a negative digit count are both refused; the message names the
    // combined check.
    EXPECT_EQ(dml__data_dval2str(1, 0, 0, 0, nullptr), DML_DATA_STATUS_ARG);
    EXPECT_EQ(dml__data_num2str(1, -1, 0, buf), DML_DATA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR (str) && num_digits >= 0)"), std::string::npos) << err;
}

TEST(dml_data_len, high_precision_adds_a_decimal_to_mils_and_is_read_once)
{
    dml_test_cfg_rows();
    dml__data_sym_hi_prec_reset();
    gen__cfg_set_level("edt_sym_hi_prec", "yes", 8);
    // With the switch on, a mil gains a fourth decimal while inches keep seven.
    EXPECT_EQ(len_text(10160, 0, 1, 0), "1.0000");
    EXPECT_EQ(len_text(10160000, 0, 0, 0), "1.0000000") << "inch texts unchanged";
    gen__cfg_set_level("edt_sym_hi_prec", nullptr, 8);
    // Clearing the configuration alone does not take effect; only dml__data_sym_hi_prec_reset
    // rereads the switch.
    EXPECT_EQ(len_text(10160, 0, 1, 0), "1.0000") << "the switch is cached";
    dml__data_sym_hi_prec_reset();
    EXPECT_EQ(len_text(10160, 0, 1, 0), "1.000");
}

TEST(dml_data_len, numbers_with_decimals)
{
    struct {
        const char *id;
        double x;
        int digits, trim;
        const char *want;
    } cases[] = {
        {"three decimals", 1.25, 3, 0, "1.250"},
        {"trimmed", 1.25, 3, 1, "1.25"},
        {"negative rounds to zero", -0.0004, 3, 0, "-0.000"},
        {"negative zero trimmed", -0.0004, 3, 1, "-0"},
        {"no decimals", 12, 0, 0, "12.0"},
        {"no decimals trimmed", 12, 0, 1, "12"},
        {"carry into the integer", 0.99999999, 3, 0, "1.000"},
        {"leading zeros of the fraction", 3.05, 2, 0, "3.05"},
        {"twelve digits are eight", 1.0 / 3, 12, 0, "0.33333333"},
        {"zero ignores trim", 0, 4, 0, "0"},
    };
    // Zero prints "0" regardless of trim. Zero digits untrimmed still show one decimal, as in
    // "12.0". Twelve digits are capped at eight. Rounding can carry into the integer part:
    // 0.99999999 gives "1.000".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(num_text(c.x, c.digits, c.trim), c.want);
    }
}

TEST(dml_data_len, metric_snap)
{
    struct {
        const char *id;
        int32_t in, out;
    } cases[] = {
        {"onto the grid", 39999, 40000},
        {"too far", 39990, 39990},
        {"negative", -39999, -40000},
        {"on the grid", 80000, 80000},
        {"half rounds up", 40020, 40020},
    };
    // A value 1 away from 40000 moves onto it and one 10 away does not. Negative values snap
    // symmetrically, and 40020 is left as it was.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int32_t v = c.in;
        ASSERT_EQ(dml__data_snap_metric(&v), E_OK);
        EXPECT_EQ(v, c.out);
    }
    double d = 39.999;
    ASSERT_EQ(dml__data_snap_metric_d(&d, 0), E_OK);
    EXPECT_DOUBLE_EQ(d, 40.0) << "units_flag 0 snaps the value taken 1,000 times larger";
    d = 39999;
    ASSERT_EQ(dml__data_snap_metric_d(&d, 0), E_OK);
    // With units_flag 0, the value 39999 is left unchanged.
    EXPECT_DOUBLE_EQ(d, 39999);
}
