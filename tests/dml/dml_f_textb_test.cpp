/* The text and barcode builders: font by name, the record's fields, and the
 * refusals of a missing font and of an unknown barcode type. */
#include "dml_f_fixture.h"

#include <cmath>
#include <string>

using DmlFTextB = DmlFWithFont;

TEST_F(DmlFTextB, plain_text_fields)
{
    dml_f_struc f;
    // The font is found by the name "standard". The position, sizes, width factor, string, angle,
    // index, polarity and mirror all come from the arguments checked below.
    ASSERT_EQ(dml__f_text_build_plain(job, &f, top, "standard", 100, 200, 50800, 60960, 0.5f, "ABC", 1,
                                      30 * M_PI / 180, 1, 7, 1),
              E_OK);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_TEXT);
    EXPECT_EQ(F_TEXT_BAR(&f), 0);
    EXPECT_EQ(F_TEXT_FLAG(&f), 1);
    EXPECT_STREQ(F_TEXT_STR(&f), "ABC");
    EXPECT_EQ(f.fntid, fnt);
    EXPECT_EQ(f.f.text.x, 100);
    EXPECT_EQ(f.f.text.y, 200);
    EXPECT_EQ(f.sym, top);
    EXPECT_EQ(f.ind, 7);
    EXPECT_EQ(F_POLARITY(&f), DML_F_POL_NEG);
    EXPECT_EQ(F_MIRROR(&f), 1);
    // A 30-degree angle is stored as a free orientation with the angle in radians.
    EXPECT_EQ(F_ORIENT(&f), DML_F_ORIENT_FREE);
    EXPECT_NEAR(f.angle, 30 * M_PI / 180, 1e-9);
    EXPECT_EQ(F_TEXT_PARAM(&f)->xsize, 50800);
    EXPECT_EQ(F_TEXT_PARAM(&f)->ysize, 60960);
    EXPECT_FLOAT_EQ(F_TEXT_PARAM(&f)->width_factor, 0.5f);
    dml__f_arr_free(&f, 1);
}

TEST_F(DmlFTextB, refusals)
{
    const struct {
        const char *id;
        bool bar;
        const char *font;
        int bar_type;
        int status;
        const char *message;
    } cases[] = {
        {"plain text, font missing", false, "nofont", 0, DML_F_STATUS_FNT_MISSING, "font does not exist - nofont"},
        {"barcode, font missing", true, "nofont", 0, DML_F_STATUS_FNT_MISSING, "font does not exist - nofont"},
        {"barcode type 1", true, "standard", 1, DML_F_STATUS_ARG, "(0)"},
        {"barcode type 7", true, "standard", 7, DML_F_STATUS_ARG, "(0)"},
        {"barcode type 0", true, "standard", 0, E_OK, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        testing::internal::CaptureStderr();
        int status = c.bar ? dml__f_text_build_bar(job, &f, top, c.font, c.bar_type, 0, 0, 10160, 508000, "X1", 0,
                                                   0, 0, 1, 0, 1, 1, 0, -1)
                           : dml__f_text_build_plain(job, &f, top, c.font, 0, 0, 50800, 50800, 1.0f, "X1", 0, 0, 0,
                                                     -1, 0);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        if (status == E_OK) {
            EXPECT_EQ(F_TEXT_BAR(&f), 1);
            // The expected bar_word is 8 + 32 + 64 = 104.
            EXPECT_EQ(F_TEXT_PARAM(&f)->bar_word, (1 << 3) | (1 << 5) | (1 << 6));
            dml__f_arr_free(&f, 1);
        } else {
            // A refused build leaves no parameter block on the record.
            EXPECT_EQ(F_TEXT_PARAM(&f), nullptr) << "a refused record holds nothing";
        }
    }
}
