/* Barcode records: type names and the barcode made from its fields. */
#include "dml_f_fixture.h"

#include <cmath>
#include <string>

class DmlFBar : public DmlF
{
protected:
    int fnt = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
    }
};

TEST_F(DmlFBar, type_by_name)
{
    const struct {
        const char *id;
        const char *name;
        int status;
        int type;
    } cases[] = {
        {"upper case", "UPC39", E_OK, 0},
        {"case ignored", "upc39", E_OK, 0},
        {"unknown", "EAN13", DML_F_STATUS_ARG, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int type = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_bar_type(c.name, &type), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(DmlFBar, fields_of_the_record)
{
    const int flags = (1 << 3) | (1 << 6) | (1 << 7);
    const struct {
        const char *id;
        const char *font;
        int negative;
        double angle;
        int status;
    } cases[] = {
        {"positive, quarter turn", "standard", 0, M_PI / 2, E_OK},
        {"negative, unturned", "standard", 1, 0, E_OK},
        {"font missing", "nofont", 0, 0, DML_F_STATUS_FNT_MISSING},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        testing::internal::CaptureStderr();
        int status = dml__f_bar_set(job, &f, top, c.font, 0, 1000, 2000, 30480, 508000, "A;1", c.negative, c.angle,
                                    1, flags | 0x7, 0);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(status, c.status);
        if (status != E_OK) {
            EXPECT_NE(err.find("font does not exist - nofont"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_TEXT);
        EXPECT_EQ(F_TEXT_BAR(&f), 1);
        EXPECT_STREQ(F_TEXT_STR(&f), "A;1");
        EXPECT_EQ(f.f.text.x, 1000);
        EXPECT_EQ(f.f.text.y, 2000);
        EXPECT_EQ(f.f.text.fntid, fnt);
        EXPECT_EQ(f.sym, top);
        EXPECT_EQ(F_TEXT_PARAM(&f)->xsize, 30480);
        EXPECT_EQ(F_TEXT_PARAM(&f)->ysize, 508000);
        EXPECT_EQ(F_TEXT_PARAM(&f)->bar_word, flags) << "type 0 in bits 0 to 2, the flags above";
        EXPECT_EQ(F_POLARITY(&f), c.negative ? DML_F_POL_NEG : DML_F_POL_POS);
        EXPECT_EQ(F_MIRROR(&f), 1);
        EXPECT_EQ(F_ORIENT(&f), c.angle != 0 ? 1 : 0);
        dml__f_arr_free(&f, 1);
    }
}
