/* Barcode records: type names and the barcode made from its fields. */
#include "dml_f_fixture.h"

#include <cmath>
#include <string>

using DmlFBar = DmlFWithFont;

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
        // Names are matched regardless of case. An unknown name gives DML_F_STATUS_ARG and type
        // stays -1; stderr is captured only to hide the report.
        EXPECT_EQ(dml__f_bar_type(c.name, &type), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(type, c.type);
    }
}

TEST_F(DmlFBar, fields_of_the_record)
{
    // Flags in bits 3, 6 and 7. The call also sets bits 0 to 2, which the type replaces, so
    // bar_word comes back as flags alone.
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
            // A missing font is reported by name, and f is left with nothing to free.
            EXPECT_NE(err.find("font does not exist - nofont"), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_TEXT);
        EXPECT_EQ(F_TEXT_BAR(&f), 1);
        EXPECT_STREQ(F_TEXT_STR(&f), "A;1");
        EXPECT_EQ(f.f.text.x, 1000);
        EXPECT_EQ(f.f.text.y, 2000);
        // The font name resolves to the fixture's font, and the layer id passed in is stored in
        // sym.
        EXPECT_EQ(f.fntid, fnt);
        EXPECT_EQ(f.sym, top);
        EXPECT_EQ(F_TEXT_PARAM(&f)->xsize, 30480);
        EXPECT_EQ(F_TEXT_PARAM(&f)->ysize, 508000);
        EXPECT_EQ(F_TEXT_PARAM(&f)->bar_word, flags) << "type 0 in bits 0 to 2, the flags above";
        EXPECT_EQ(F_POLARITY(&f), c.negative ? DML_F_POL_NEG : DML_F_POL_POS);
        EXPECT_EQ(F_MIRROR(&f), 1);
        // Orient is 1 only when the angle is nonzero.
        EXPECT_EQ(F_ORIENT(&f), c.angle != 0 ? 1 : 0);
        dml__f_arr_free(&f, 1);
    }
}

/* ---- bars, readable text and background ---- */

class DmlFBarLines : public DmlFBar
{
protected:
    void SetUp() override
    {
        DmlFBar::SetUp();
        dml_fnt_struc *font = (dml_fnt_struc *)dml_table[fnt].ptr.any;
        // Each of J, O and X gets exactly one stroke in a 1000 font, so the text of "JOX" adds
        // exactly three lines after the bars.
        font->fnt_xsize = font->fnt_ysize = 1000;
        for (int c : {'J', 'O', 'X'}) {
            dml_f_struc stroke = dml_test_line(0, 0, 0, 1000, 100);
            ASSERT_EQ(dml__f_fnt_char(fnt, c, &stroke), E_OK);
        }
    }

    /* A barcode of 1 mil bars 500 mil high at (x, y) with flags (bits 3-7). */
    dml_f_struc bar(const char *str, int flags, int negative = 0, double angle = 0, int x = 0, int y = 0)
    {
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        // Width 10160 and height 5080000 are the 1 mil by 500 mil of the comment above.
        EXPECT_EQ(dml__f_bar_set(job, &f, top, "standard", 0, x, y, 10160, 5080000, str, negative, angle, 0, flags,
                                 0),
                  E_OK);
        return f;
    }

    std::vector<dml_f_struc> lines(dml_f_struc &f, int *status = nullptr)
    {
        dml_f_struc *bf = nullptr;
        int n = -1;
        // When status is given the caller checks it; otherwise OK is expected here.
        int st = dml__f_bar_to_lines(&f, 1, &bf, &n);
        if (status)
            *status = st;
        else
            EXPECT_EQ(st, E_OK);
        // The vector takes shallow copies, and only the array block is freed, so each feature's
        // contents stay owned by the vector until release().
        std::vector<dml_f_struc> out(bf, bf + (n > 0 ? n : 0));
        if (bf)
            GEN_FREE(bf);
        // The source barcode is always freed, so callers must not use f again.
        dml__f_arr_free(&f, 1);
        return out;
    }
    void release(std::vector<dml_f_struc> &v) { dml__f_arr_free(v.data(), (int)v.size()); }
    static mat_limits_struc box(const std::vector<dml_f_struc> &v, size_t from, size_t to)
    {
        mat_limits_struc b;
        // Limits over the half-open range [from, to) of v.
        EXPECT_EQ(dml__f_arr_limits(v.data() + from, (int)(to - from), &b), E_OK);
        return b;
    }
};

TEST_F(DmlFBarLines, empty_string_gives_nothing)
{
    dml_f_struc f = bar("X", 0);
    // The old string is freed before the empty duplicate replaces it, so the later free of f
    // releases the new one.
    gen__mem_free(F_TEXT_STR(&f), 1, __FILE__, __LINE__);
    F_TEXT_STR(&f) = gen__str_dup("", __FILE__, __LINE__);
    int status = -1;
    auto v = lines(f, &status);
    EXPECT_EQ(status, E_OK);
    EXPECT_TRUE(v.empty());
}

/* Bits 5 and 6: background of the opposite polarity covering the text,
 * then the bars, then the text strokes above them. */
TEST_F(DmlFBarLines, background_bars_then_text)
{
    // Without bits 5 and 6 only bars come out, which gives the bar count used below.
    dml_f_struc plain = bar("JOX", 0);
    auto bars = lines(plain);
    ASSERT_GT(bars.size(), 10u);
    size_t nbars = bars.size();
    release(bars);

    dml_f_struc f = bar("JOX", (1 << 5) | (1 << 6));
    auto v = lines(f);
    // One background feature comes first, then the bars, then the three strokes.
    ASSERT_EQ(v.size(), 1 + nbars + 3);
    EXPECT_EQ(F_POLARITY(&v[0]), DML_F_POL_NEG);
    for (size_t i = 1; i < v.size(); i++)
        EXPECT_EQ(F_POLARITY(&v[i]), DML_F_POL_POS);
    mat_limits_struc text = box(v, v.size() - 3, v.size());
    mat_limits_struc back = box(v, 0, 1);
    EXPECT_LE(back.y_max, text.y_max + 1);
    EXPECT_GE(back.y_max, text.y_max - 1);
    /* the gap is a sixth of the bar height above the bars' top */
    mat_limits_struc bars_box = box(v, 1, v.size() - 3);
    // The bar height 5080000 / 6 gives a gap of about 846667, checked within 60000.
    EXPECT_NEAR(text.y_min, bars_box.y_max + 5080000 / 6, 60000);
    release(v);
}

TEST_F(DmlFBarLines, text_below_the_bars)
{
    dml_f_struc f = bar("JOX", (1 << 6) | (1 << 7));
    auto v = lines(f);
    ASSERT_GT(v.size(), 3u);
    mat_limits_struc text = box(v, v.size() - 3, v.size());
    mat_limits_struc bars = box(v, 0, v.size() - 3);
    // With bit 7 the text sits below the bars, the same sixth of the height away.
    EXPECT_NEAR(text.y_max, bars.y_min - 5080000 / 6, 60000);
    release(v);
}

/* A negative barcode turned a quarter: negative bars on a positive
 * background, all turned about its position. */
TEST_F(DmlFBarLines, negative_and_turned)
{
    dml_f_struc plain = bar("JOX", 1 << 5, 0, 0, 1000000, 0);
    auto a = lines(plain);
    dml_f_struc turned = bar("JOX", 1 << 5, 1, M_PI / 2, 1000000, 0);
    auto b = lines(turned);
    // Negating and turning changes neither the feature count nor the order.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(F_POLARITY(&b[0]), DML_F_POL_POS);
    EXPECT_EQ(F_POLARITY(&b[1]), DML_F_POL_NEG);
    mat_limits_struc la = box(a, 0, a.size()), lb = box(b, 0, b.size());
    // The quarter turn about the position swaps the plain barcode's width and height.
    EXPECT_EQ(la.x_max - la.x_min, lb.y_max - lb.y_min);
    EXPECT_EQ(la.y_max - la.y_min, lb.x_max - lb.x_min);
    release(a);
    release(b);
}

TEST_F(DmlFBarLines, refusals)
{
    testing::internal::CaptureStderr();
    dml_f_struc f = bar("JOX", 0);
    // Putting 1 in the type bits makes the conversion refuse with DML_F_STATUS_ARG; lines() still
    // frees f.
    F_TEXT_PARAM(&f)->bar_word |= 1;
    int status = 0;
    auto v = lines(f, &status);
    EXPECT_EQ(status, DML_F_STATUS_ARG);
    dml_f_struc *bf = nullptr;
    int n = 0;
    dml_f_struc pad = dml_test_pad(0, 0, 100);
    // A pad is not a barcode text and is refused.
    EXPECT_EQ(dml__f_bar_to_lines(&pad, 1, &bf, &n), DML_F_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}
