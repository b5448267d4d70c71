/* Stroke fonts and text features: the layout of stroked texts (pitch, base
 * line, width factor, orientation and polarity), boxes of texts, moving a
 * text to another job, and the upkeep of a font's characters. */
#include "../gen/gen_report_capture.h"
#include "dml_f_fixture.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// A stroke given by its start and end. operator== lets whole vectors of strokes be compared with
// EXPECT_EQ.
struct seg {
    int xs, ys, xe, ye;
    bool operator==(const seg &o) const { return xs == o.xs && ys == o.ys && xe == o.xe && ye == o.ye; }
};

// Lets gtest print a mismatching stroke as (xs,ys)-(xe,ye).
std::ostream &operator<<(std::ostream &os, const seg &s)
{
    return os << "(" << s.xs << "," << s.ys << ")-(" << s.xe << "," << s.ye << ")";
}

} // namespace

/* A job "job" with the font "standard": 1,000 x 1,000 units with a gap of
 * 300; "A" two lines, "M" three, "-" one, all of round symbol 100. */
class DmlFFont : public DmlF
{
protected:
    // Id of the font "standard" made in SetUp.
    int fnt = NULL_DID;
    // Text parameters shared by every text the fixture builds, so a change in a test, such as
    // width_factor, reaches each of them.
    dml_f_text_param_struc par{};
    // text() copies its string here and points the feature at it, so each call rewrites the string
    // of every earlier text feature. Strings longer than 63 characters are cut.
    char str[64] = "";

    void SetUp() override
    {
        DmlF::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
        // Size and gap are set straight on the font record. A font whose height is left unset is
        // refused in stroking_refuses_bad_texts.
        font(fnt)->fnt_xsize = 1000;
        font(fnt)->fnt_ysize = 1000;
        font(fnt)->fnt_offset = 300;
        add_char(fnt, 'A', {{0, 0, 500, 1000}, {500, 1000, 1000, 0}});
        add_char(fnt, 'M', {{0, 0, 0, 1000}, {0, 1000, 1000, 1000}, {1000, 1000, 1000, 0}});
        add_char(fnt, '-', {{0, 500, 1000, 500}});
        // A text size of 1,016,000 against a font size of 1,000 scales font units by 1,016.
        par.xsize = par.ysize = 1016000;
        par.width_factor = 1.0;
    }

    // The entity table holds the font behind a generic pointer, cast here.
    static dml_fnt_struc *font(int id) { return (dml_fnt_struc *)dml_table[id].ptr.any; }

    // Each segment becomes a line with a round symbol of the given size and is added with
    // dml__f_fnt_char. A refusal stops the test.
    void add_char(int id, int c, const std::vector<seg> &lines, int size = 100)
    {
        for (const seg &s : lines) {
            dml_f_struc f = dml_test_line(s.xs, s.ys, s.xe, s.ye, size);
            ASSERT_EQ(dml__f_fnt_char(id, c, &f), E_OK);
        }
    }

    // fntid -2 picks the fixture's font, so any other value, NULL_DID among them, reaches the
    // feature as given. memset clears every field not set here.
    dml_f_struc text(const char *s, int x = 0, int y = 0, int fntid = -2)
    {
        std::snprintf(str, sizeof(str), "%s", s);
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_TEXT);
        f.ind = -1;
        f.f.text.x = x;
        f.f.text.y = y;
        f.f.text.str = str;
        f.fntid = fntid == -2 ? fnt : fntid;
        f.f.text.par = &par;
        return f;
    }

    /* The strokes of a text as line segments (every stroke is a line). */
    std::vector<seg> strokes(const dml_f_struc &f, int *status_p = nullptr, std::vector<int> *syms = nullptr)
    {
        // The status goes to status_p when given, and otherwise must be E_OK. Each stroke must be
        // a line and its symbol goes to syms. The features and their array are freed before
        // returning.
        dml_f_struc *bf = nullptr;
        int n = -1;
        int status = dml__f_text_to_lines(&f, 1, &bf, &n);
        if (status_p)
            *status_p = status;
        else
            EXPECT_EQ(status, E_OK);
        std::vector<seg> out;
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(F_TYPE(&bf[i]), DML_F_TYPE_LINE);
            out.push_back({bf[i].f.line.xs, bf[i].f.line.ys, bf[i].f.line.xe, bf[i].f.line.ye});
            if (syms)
                syms->push_back(bf[i].sym);
        }
        dml__f_arr_free(bf, n);
        if (bf)
            gen__mem_free(bf, 1, __FILE__, __LINE__);
        return out;
    }

    // The box covers the stroke widths: with size 100, strokes centred at 50 reach 0.
    mat_limits_struc box_of(const dml_f_struc &f)
    {
        dml_f_struc *bf = nullptr;
        int n = 0;
        EXPECT_EQ(dml__f_text_to_lines(&f, 1, &bf, &n), E_OK);
        mat_limits_struc b{};
        EXPECT_EQ(dml__f_arr_limits(bf, n, &b), E_OK);
        dml__f_arr_free(bf, n);
        if (bf)
            gen__mem_free(bf, 1, __FILE__, __LINE__);
        return b;
    }
};

/* With fnt_xsize 1,000, fnt_offset 300 and x size 1,016,000 the pitch is
 * 1,320,800; stroke centre lines shrink by the stroke width so that outer
 * edges span the size, and the reference box puts them at the left edge
 * and base line. */
TEST_F(DmlFFont, strokes_of_a_text)
{
    // Worked number for the pitch: (1,000 + 300) × 1,016 = 1,320,800 per character. Inside a
    // character a font x maps to 50 + x × 1,015.9, where 1,015.9 = (1,016,000 − 100) / 1,000. So
    // the apex of "A" at x 500 lands on 508,000 and the right foot at 1,000 on 1,015,950.
    const int P = 1320800;
    struct {
        const char *id;
        const char *s;
        int x, y;
        std::vector<seg> want;
    } cases[] = {
        {"AMA at (1000, 2000)",
         "AMA",
         1000,
         2000,
         {{1050, 2050, 509000, 1017950},
          {509000, 1017950, 1016950, 2050},
          {1000 + P + 50, 2050, 1000 + P + 50, 1017950},
          {1000 + P + 50, 1017950, 1000 + P + 1015950, 1017950},
          {1000 + P + 1015950, 1017950, 1000 + P + 1015950, 2050},
          {1000 + 2 * P + 50, 2050, 1000 + 2 * P + 508000, 1017950},
          {1000 + 2 * P + 508000, 1017950, 1000 + 2 * P + 1015950, 2050}}},
        {"a character the font lacks keeps its place",
         "A?A",
         0,
         0,
         {{50, 50, 508000, 1015950},
          {508000, 1015950, 1015950, 50},
          {2 * P + 50, 50, 2 * P + 508000, 1015950},
          {2 * P + 508000, 1015950, 2 * P + 1015950, 50}}},
        {"empty string", "", 0, 0, {}},
        {"no character defined", "?b ", 0, 0, {}},
    };
    // The undefined "?" still advances by P, so the second A starts at 2 × P. A string with no
    // defined character yields no strokes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(strokes(text(c.s, c.x, c.y)), c.want);
    }
}

/* The reference character sets the base line: the first defined character,
 * or "M" under the version flag; a font without "M" falls back to the
 * first defined character rather than an empty box. */
TEST_F(DmlFFont, base_line_follows_the_reference_character)
{
    struct {
        const char *id;
        const char *s;
        int ver;
        bool drop_m;
        int dash_y;
    } cases[] = {
        {"dash alone sits on the base line", "-", 0, false, 50},
        {"version flag: dash at the height it has in M", "-", 1, false, 508000},
        {"version flag: same line after an A", "A-", 1, false, 508000},
        {"no flag: A leads, same line", "A-", 0, false, 508000},
        {"version flag, font without M: first character", "-", 1, true, 50},
    };
    // Each case reads the y of the last stroke, the dash. Alone, the dash is its own reference, a
    // flat box, so it sits at 50. With A or M as reference its font y of 500 maps to 50 + 500 ×
    // 1,015.9 = 508,000.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The case without M clears it, then adds the same three strokes back at the end so later
        // cases see the full font.
        if (c.drop_m) {
            ASSERT_EQ(dml__f_fnt_char_clear(fnt, 'M'), E_OK);
        }
        dml_f_struc f = text(c.s);
        F_SET_TEXT_FLAG(&f, c.ver);
        std::vector<seg> s = strokes(f);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.back().ys, c.dash_y);
        EXPECT_EQ(s.back().ye, c.dash_y);
        if (c.drop_m)
            add_char(fnt, 'M', {{0, 0, 0, 1000}, {0, 1000, 1000, 1000}, {1000, 1000, 1000, 0}});
    }
}

/* The width factor scales the stroke widths; the outer edges still span
 * the text size. */
TEST_F(DmlFFont, width_factor_keeps_the_outer_edges)
{
    struct {
        const char *id;
        double factor;
        int sym;
    } cases[] = {{"factor 1", 1.0, 100}, {"factor 2", 2.0, 200}, {"factor 0.5", 0.5, 50}};
    // The stroke symbol is 100 times the factor, giving 50, 100 or 200. The box stays 0 to
    // 1,016,000 within one unit.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        par.width_factor = c.factor;
        std::vector<int> syms;
        strokes(text("A"), nullptr, &syms);
        EXPECT_EQ(syms, std::vector<int>(2, c.sym));
        mat_limits_struc b = box_of(text("A"));
        EXPECT_EQ(b.x_min, 0);
        EXPECT_EQ(b.y_min, 0);
        EXPECT_NEAR(b.x_max, 1016000, 1);
        EXPECT_NEAR(b.y_max, 1016000, 1);
    }
}

/* Orientation, mirror and polarity of the text place its strokes. */
TEST_F(DmlFFont, placing_follows_orientation_mirror_and_polarity)
{
    // Turned a quarter, the text keeps its left edge at x 5,000 and its top at y 7,000, so it
    // extends below its point. The box stays 1,016,000 square.
    dml_f_struc f = text("A", 5000, 7000);
    F_SET_ORIENT(&f, 1);
    mat_limits_struc b = box_of(f);
    EXPECT_EQ(b.x_min, 5000);
    EXPECT_EQ(b.y_max, 7000);
    EXPECT_NEAR(b.x_max - b.x_min, 1016000, 1);
    EXPECT_NEAR(b.y_max - b.y_min, 1016000, 1);

    f = text("A", 5000, 7000);
    // Mirrored, the text ends at x 5,000 and starts at y 7,000, extending to the left of its
    // point.
    F_SET_MIRROR(&f, 1);
    b = box_of(f);
    EXPECT_EQ(b.x_max, 5000);
    EXPECT_EQ(b.y_min, 7000);

    // A negative text passes its polarity to each of its five strokes, two from A and three from
    // M.
    f = text("AM");
    F_SET_POLARITY(&f, DML_F_POL_NEG);
    dml_f_struc *bf = nullptr;
    int n = 0;
    ASSERT_EQ(dml__f_text_to_lines(&f, 1, &bf, &n), E_OK);
    ASSERT_EQ(n, 5);
    for (int i = 0; i < n; i++)
        EXPECT_EQ(F_POLARITY(&bf[i]), DML_F_POL_NEG) << i;
    dml__f_arr_free(bf, n);
    gen__mem_free(bf, 1, __FILE__, __LINE__);
}

// The font "flat" has a width but no height. Each refusal leaves the output array null and the
// count 0, and report_capture takes the reports.
TEST_F(DmlFFont, stroking_refuses_bad_texts)
{
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "flat", job, 0, &other), E_OK);
    font(other)->fnt_xsize = 1000;
    add_char(other, 'A', {{0, 0, 1000, 0}});
    struct {
        const char *id;
        const char *s;
        int fntid;
        int type;
        int want;
    } cases[] = {
        {"not a text", "A", -2, DML_F_TYPE_PAD, DML_F_STATUS_TYPE},
        {"no font", "A", NULL_DID, DML_F_TYPE_TEXT, DML_F_STATUS_FONT},
        {"font of height 0", "A", other, DML_F_TYPE_TEXT, DML_F_STATUS_FNT_SIZE},
        {"character above 127", "A\xc3\xa9", -2, DML_F_TYPE_TEXT, DML_F_STATUS_ARG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = c.type == DML_F_TYPE_TEXT ? text(c.s, 0, 0, c.fntid) : dml_test_pad(0, 0, 100);
        report_capture cap;
        dml_f_struc *bf = nullptr;
        int n = 0;
        EXPECT_EQ(dml__f_text_to_lines(&f, 1, &bf, &n), c.want);
        EXPECT_EQ(bf, nullptr);
        EXPECT_EQ(n, 0);
    }
    ASSERT_EQ(dml__data_delete_no_record(other), E_OK);
}

/* Boxes of texts: the strokes' box, the position for a text without
 * strokes, mode 2 the union over stored and expanded strings. */
TEST_F(DmlFFont, boxes_of_texts)
{
    struct {
        const char *id;
        const char *s;
        int mode;
        mat_limits_struc want;
    } cases[] = {
        {"stored string", "A", 1, {100, 200, 1016100, 1016200}},
        {"expanded string", "A", 0, {100, 200, 1016100, 1016200}},
        {"both", "A", 2, {100, 200, 1016100, 1016200}},
        {"no strokes: the position", "??", 2, {100, 200, 100, 200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = text(c.s, 100, 200);
        mat_limits_struc b{};
        ASSERT_EQ(dml__f_text_limits(&f, c.mode, &b), E_OK);
        EXPECT_EQ(b.x_min, c.want.x_min);
        EXPECT_EQ(b.y_min, c.want.y_min);
        EXPECT_NEAR(b.x_max, c.want.x_max, 1);
        EXPECT_NEAR(b.y_max, c.want.y_max, 1);
    }

    /* a text in a layer: its fields expand in mode 0, so "-$$JOB" is as
     * wide there as "-JOB" and in mode 1 as wide as its six characters */
    for (int c : {'J', 'O', 'B', '$'})
        add_char(fnt, c, {{0, 0, 1000, 1000}});
    // Putting the text in layer top through sym lets its fields expand. The lambda returns the box
    // for the given mode.
    auto box = [&](const char *s, int mode) {
        dml_f_struc g = text(s);
        g.sym = top;
        mat_limits_struc lim{};
        EXPECT_EQ(dml__f_text_limits(&g, mode, &lim), E_OK) << s << " " << mode;
        return lim;
    };
    auto same = [](const mat_limits_struc &a, const mat_limits_struc &b) {
        return a.x_min == b.x_min && a.y_min == b.y_min && a.x_max == b.x_max && a.y_max == b.y_max;
    };
    mat_limits_struc field0 = box("-$$JOB", 0), field1 = box("-$$JOB", 1), field2 = box("-$$JOB", 2);
    EXPECT_TRUE(same(field0, box("-JOB", 1)));
    EXPECT_TRUE(same(field1, box("-..JOB", 1)));
    // Mode 2 joins both boxes, and since the stored string is the wider, the result equals mode 1.
    EXPECT_LT(field0.x_max, field1.x_max);
    EXPECT_TRUE(same(field2, field1));
    // Without "$$" both modes agree, even with a single "$".
    EXPECT_TRUE(same(box("-JOB", 0), box("-JOB", 1)));
    EXPECT_TRUE(same(box("-$JOB", 0), box("-$JOB", 1)));

    dml_f_struc f = text("A");
    mat_limits_struc b{};
    report_capture cap;
    // Mode 3 is refused, with its report captured.
    EXPECT_EQ(dml__f_text_limits(&f, 3, &b), DML_F_STATUS_ARG);
    /* the feature box routines reach texts through the same path */
    ASSERT_EQ(dml__f_limits(&f, &b), E_OK);
    EXPECT_NEAR(b.x_max, 1016000, 1);
}

/* Moving a text to a layer of another job: the font of the same name there,
 * else 44024 with the error naming job and font, the text unchanged. */
TEST_F(DmlFFont, text_moved_to_another_job)
{
    // The second job gets an attribute entity set as its job_atrid, plus a step pcb and a layer
    // top to move the text into.
    int other_job = NULL_DID, other_pcb = NULL_DID, other_lyr = NULL_DID, other_fnt = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "other", ROOT_ID, 0, &other_job), E_OK);
    int other_attr = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", other_job, 0, &other_attr), E_OK);
    dml_data_arg a = DML_ARG("job_atrid", other_attr);
    ASSERT_EQ(dml__data_set(other_job, &a, 1), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", other_job, 0, &other_pcb), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", other_pcb, 0, &other_lyr), E_OK);
    struct {
        const char *id;
        bool has_font;
        int want;
    } cases[] = {{"target without the font", false, DML_F_STATUS_FNT_MISSING},
                 {"target with the font", true, E_OK}};
    // The case without the font runs first, since the font made in the second case stays in the
    // job.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.has_font) {
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", other_job, 0, &other_fnt), E_OK);
        }
        dml_f_struc f = text("A");
        report_capture cap;
        EXPECT_EQ(dml__f_text_copy_job(&f, top, other_lyr), c.want);
        // On failure fntid keeps the original font and the report names job and font. On success
        // it becomes the target job's font.
        EXPECT_EQ(f.fntid, c.has_font ? other_fnt : fnt);
        EXPECT_EQ(cap.has("ERROR|font does not exist in the target job.\nJob = other, Font = standard"), !c.has_font)
            << cap.all();
    }
    ASSERT_EQ(dml__data_delete_no_record(other_job), E_OK);
}

/* Upkeep of a font's characters: growth, refusals, copies, clearing. */
TEST_F(DmlFFont, characters_of_a_font)
{
    // Six strokes of 'x' end at x 0 to 50. With size 100 the box grows by half a stroke on each
    // side, so it runs from −50 to 100. After six adds capacity reads 15.
    int c = 'x';
    for (int i = 0; i < 6; i++)
        add_char(fnt, c, {{0, 0, 10 * i, 10}});
    EXPECT_EQ(font(fnt)->chars[c].num_f, 6);
    EXPECT_EQ(font(fnt)->chars[c].capacity, 15);
    mat_limits_struc box = font(fnt)->chars[c].box;
    EXPECT_EQ(box.x_min, -50);
    EXPECT_EQ(box.x_max, 100);

    struct {
        const char *id;
        dml_f_struc f;
        int chr;
        int want;
    } refused[] = {
        {"special symbol", dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL), 'y', DML_F_STATUS_FNT_SPECIAL},
        {"arc", dml_test_line(0, 0, 1, 1, 10), 'y', DML_F_STATUS_FNT_TYPE},
        {"character above 127", dml_test_line(0, 0, 1, 1, 10), 200, DML_F_STATUS_ARG},
        {"symbol too large", dml_test_line(0, 0, 1, 1, DML_F_MAX_SYM + 1), 'y', DML_F_STATUS_SIZE},
    };
    F_SET_TYPE(&refused[1].f, DML_F_TYPE_ARC);
    for (auto &r : refused) {
        SCOPED_TRACE(r.id);
        report_capture cap;
        EXPECT_EQ(dml__f_fnt_char(fnt, r.chr, &r.f), r.want);
        EXPECT_EQ(font(fnt)->chars[int('y')].num_f, 0);
    }

    // dml__f_fnt_char_get returns a separate array, which the caller frees, features first and
    // then the block. A character without strokes gives a null array and 0.
    dml_f_struc *got = nullptr;
    int n = 0;
    ASSERT_EQ(dml__f_fnt_char_get(fnt, 'M', &got, &n), E_OK);
    ASSERT_EQ(n, 3);
    EXPECT_NE(got, font(fnt)->chars[int('M')].f);
    EXPECT_EQ(got[1].f.line.xe, 1000);
    dml__f_arr_free(got, n);
    gen__mem_free(got, 1, __FILE__, __LINE__);
    ASSERT_EQ(dml__f_fnt_char_get(fnt, 'q', &got, &n), E_OK);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(n, 0);

    // The copy replaces the target's characters, so the 'z' added before is gone. M gets its own
    // array and the offset 300 carries over, and texts in either font stroke alike.
    int copy = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "copy", job, 0, &copy), E_OK);
    add_char(copy, 'z', {{0, 0, 5, 5}});
    ASSERT_EQ(dml__f_fnt_copy(fnt, copy), E_OK);
    EXPECT_EQ(font(copy)->fnt_offset, 300);
    EXPECT_EQ(font(copy)->chars[int('z')].num_f, 0);
    EXPECT_EQ(font(copy)->chars[int('M')].num_f, 3);
    EXPECT_NE(font(copy)->chars[int('M')].f, font(fnt)->chars[int('M')].f);
    EXPECT_EQ(dml__f_fnt_check(copy), E_OK);
    dml_f_struc t = text("AMA");
    t.fntid = copy;
    EXPECT_EQ(strokes(t), strokes(text("AMA")));

    // Clearing leaves a null feature pointer, so "A" strokes to nothing.
    ASSERT_EQ(dml__f_fnt_char_clear(fnt, 'A'), E_OK);
    EXPECT_EQ(font(fnt)->chars[int('A')].f, nullptr);
    EXPECT_EQ(strokes(text("A")), std::vector<seg>{});
    // A negative gap makes the check fail with DML_F_STATUS_ARG.
    font(copy)->fnt_offset = -1;
    report_capture cap;
    EXPECT_EQ(dml__f_fnt_check(copy), DML_F_STATUS_ARG);
    ASSERT_EQ(dml__data_delete_no_record(copy), E_OK);
}

/* Deleting a font releases its characters' features, and a font copy's. */
TEST_F(DmlFFont, deleting_a_font_releases_its_characters)
{
    // Counts allocated blocks through gen__mem_get_info.
    auto blocks = [] {
        gen_mem_info_struc info{};
        EXPECT_EQ(gen__mem_get_info(&info), E_OK);
        return info.alloc_num;
    };
    // Each round copies the font, adds a character and deletes the copy. In round 1 the block
    // count must come back to its value before the round.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        int before = blocks();
        int copy = NULL_DID;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "copy", job, 0, &copy), E_OK);
        ASSERT_EQ(dml__f_fnt_copy(fnt, copy), E_OK);
        add_char(copy, 'q', {{0, 0, 5, 5}, {5, 5, 9, 0}});
        ASSERT_EQ(dml__data_delete_no_record(copy), E_OK);
        if (round == 1) { /* the first round may grow the entity table */
            EXPECT_EQ(blocks(), before);
        }
    }
}
