/* Texts at free angles turned into pads of special symbols. */
#include "dml_f_fixture.h"

#include <cmath>
#include <string>

// Every letter a to z gets one vertical stroke of width 100 from (0,0) to (0,1000) in a 1000 x
// 1000 font, so a text of n letters expands to n line features; the three strokes checked for
// "abc" follow from this.
class DmlFTextSym : public DmlFWithFont
{
protected:
    void SetUp() override
    {
        DmlFWithFont::SetUp();
        dml_table[top].is_read = 1;
        dml_fnt_struc *font = (dml_fnt_struc *)dml_table[fnt].ptr.any;
        font->fnt_xsize = font->fnt_ysize = 1000;
        for (int c = 'a'; c <= 'z'; c++) {
            dml_f_struc stroke = dml_test_line(0, 0, 0, 1000, 100);
            ASSERT_EQ(dml__f_fnt_char(fnt, c, &stroke), E_OK);
        }
    }

    /* A text of 5 x 6 mils on the top layer; its index. */
    int text(const char *str, double degrees, int x = 0, int y = 0, int negative = 0)
    {
        // 50800 and 60960 are 5 and 6 mils at 10160 units per mil, and they reappear as x5y6 in
        // the symbol names; the angle goes in as radians. The EXPECTs let a failing build or add
        // go on, and the returned index then stays -1.
        dml_f_struc f;
        EXPECT_EQ(dml__f_text_build_plain(job, &f, top, "standard", x, y, 50800, 60960, 1.0f, str, negative,
                                          degrees * M_PI / 180, 0, -1, 0),
                  E_OK);
        int ind = -1;
        EXPECT_EQ(dml__f_add(top, &f, &ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        return ind;
    }

    // An empty name means the slot is not a pad of a special symbol, for instance a text left
    // unconverted; otherwise it is the name of the entity owning the pad's symbol layer.
    std::string sym_name(int ind)
    {
        const dml_f_struc *f = slot(top, ind);
        if (F_TYPE(f) != DML_F_TYPE_PAD || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL || !IS_LYR(f->sym))
            return "";
        return dml_table[ENT_PARENT(f->sym)].name;
    }
};

TEST_F(DmlFTextSym, text_at_a_free_angle_becomes_a_pad)
{
    int a = text("abc", 30, 1000, 2000, 1);
    int b = text("abc", 30, 5000, 6000);
    int quarter = text("abc", 90);
    ASSERT_EQ(dml__f_job_text_to_sym(pcb, 0), E_OK);

    const dml_f_struc *pa = slot(top, a);
    // The name traced from the inputs: the string abc, l3 for its three characters, x5y6 for the
    // size in mils, w1 for width factor 1.0 and +30.00 for the angle.
    EXPECT_EQ(sym_name(a), "t_abc_l3x5y6w1+30.00");
    EXPECT_EQ(pa->f.pad.x, 1000);
    EXPECT_EQ(pa->f.pad.y, 2000);
    EXPECT_EQ(F_POLARITY(pa), DML_F_POL_NEG) << "the pad keeps the text's polarity";
    // The turn lives in the symbol's strokes, so the pad itself carries no orientation.
    EXPECT_EQ(F_ORIENT(pa), 0);
    EXPECT_EQ(F_TEXT_BAR(pa), 0);

    EXPECT_EQ(slot(top, b)->sym, pa->sym) << "equal texts share one symbol";
    EXPECT_EQ(slot(top, b)->f.pad.x, 5000);
    EXPECT_EQ(F_TYPE(slot(top, quarter)), DML_F_TYPE_TEXT) << "a quarter turn stays a text";

    /* the symbol holds the strokes, turned and positive, about the origin */
    const int sym_lyr = pa->sym;
    ASSERT_EQ(lyr(sym_lyr)->num_f, 3);
    for (int i = 0; i < 3; i++) {
        const dml_f_struc *l = slot(sym_lyr, i);
        SCOPED_TRACE(i);
        EXPECT_EQ(F_TYPE(l), DML_F_TYPE_LINE);
        EXPECT_EQ(F_POLARITY(l), DML_F_POL_POS);
        EXPECT_NE(l->f.line.xs, l->f.line.xe) << "a vertical stroke turned by 30 degrees";
        EXPECT_LT(std::abs(l->f.line.xs), 400000);
    }
}

TEST_F(DmlFTextSym, long_strings_get_symbols_of_their_own)
{
    const struct {
        const char *id;
        const char *first, *second;
    } cases[] = {
        {"differing after the 20th character", "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstzzzzz"},
        {"the same 25 characters", "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy"},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each round uses a new angle, 10 and then 11 degrees, so its names cannot meet the
        // symbols the previous round made.
        const double angle = 10 + round++;
        int a = text(c.first, angle), b = text(c.second, angle);
        ASSERT_EQ(dml__f_lyr_text_to_sym(top), E_OK);
        std::string name_a = sym_name(a), name_b = sym_name(b);
        ASSERT_FALSE(name_a.empty());
        // rfind at position 0 is a prefix test. Only the first 20 characters enter the name, with
        // l25 giving the full length, so both strings share this prefix and the second symbol gets
        // +1 even when the strings are equal.
        EXPECT_EQ(name_a.rfind("t_abcdefghijklmnopqrst_l25x5y6w1+", 0), 0u) << name_a;
        EXPECT_EQ(name_b, name_a + "+1");
        EXPECT_NE(slot(top, a)->sym, slot(top, b)->sym);
    }
}

TEST_F(DmlFTextSym, a_step_converts_each_of_its_layers)
{
    int a = text("xyz", 45);
    ASSERT_EQ(dml__f_stp_text_to_sym(pcb), E_OK);
    EXPECT_EQ(sym_name(a), "t_xyz_l3x5y6w1+45.00");
}
