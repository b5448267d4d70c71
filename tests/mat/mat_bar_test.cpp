/* Barcode bars: Code 39 and Full ASCII Code 39 patterns, widths, the mod 43
 * check character, substitution and the encoded text. */
#include "mat.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct barcode {
    int status;
    std::vector<mat_rect_struc> bars;
    std::string text;
    mat_shape_struc bb{};
    barcode(const char *in, int type, int mode = 0, int width = 0, int ratio = 0, bool check = false,
            bool subst = false)
    {
        // Positional, so the order must match mat_barcode_struc's fields; 700 is the height that
        // every bar and the box are expected to have.
        mat_barcode_struc b = {type, 700, mode, width, ratio, (unsigned char)check, (unsigned char)subst};
        int n = -1;
        mat_shape_struc *shapes = nullptr;
        // Full ASCII can turn each character into two, plus a check character and the terminator,
        // so 2n+2 bytes are needed. The fill is a non-NUL byte, so text ends only where the
        // function writes its terminator.
        std::string buf(2 * std::string(in).size() + 2, '\x7f');
        status = mat__bar_shapes(in, &b, &n, &shapes, buf.data(), &bb);
        // On failure bars and text stay empty, and nothing is freed here.
        if (status != 0)
            return;
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(shapes[i].type, MAT_SHAPE_RECT);
            bars.push_back(shapes[i].s.rect);
        }
        GEN_FREE(shapes);
        text = buf.c_str();
    }
    // The width of the bounding box, which is the total width of the code.
    int width() const { return bb.s.rect.w; }
};

} // namespace

// With the defaults a narrow element is 100 and a wide one 300, so a character is 6x100+3x300 =
// 1500. Characters are 200 apart, with a 1000 quiet zone at each end: "abc", as start, three
// letters and stop, gives 1000+5x1500+4x200+1000 = 10300. The empty code is 52 narrow units, so
// mode 1 with width 10400 gives a narrow element of 200.
TEST(mat_bar, texts_and_widths)
{
    const struct {
        const char *id;
        const char *in;
        int type, mode, width, ratio;
        bool check, subst;
        const char *encoded;
        int bars, total;
    } cases[] = {
        {"empty: start, gap and stop", "", 1, 0, 0, 0, false, false, "", 10, 5200},
        {"lower case as upper case", "abc", 1, 0, 0, 0, false, false, "ABC", 25, 10300},
        {"full ascii escapes lower case", "abc", 2, 0, 0, 0, false, false, "+A+B+C", 40, 15400},
        {"full ascii punctuation", "#", 2, 0, 0, 0, false, false, "/C", 20, 8600},
        {"full ascii dollar by its escape", "$", 2, 0, 0, 0, false, false, "/D", 20, 8600},
        {"check: a multiple of 43 gives 0", "Z8", 1, 0, 0, 0, true, false, "Z80", 25, 10300},
        {"check: full ascii, a multiple of 43", "Z8", 2, 0, 0, 0, true, false, "Z80", 25, 10300},
        {"check of an escape", "a", 2, 0, 0, 0, true, false, "+A8", 25, 10300},
        {"substitution of a space", "#", 1, 0, 0, 0, false, true, " ", 15, 6900},
        {"ratio 2", "", 1, 0, 0, 2, false, false, "", 10, 4600},
        {"mode 3 raises 50 to 80", "", 1, 3, 50, 0, false, false, "", 10, 4160},
        {"mode 4 keeps 50", "", 1, 4, 50, 0, false, false, "", 10, 2600},
        {"mode 1: the whole width", "", 1, 1, 10400, 0, false, false, "", 10, 10400},
        {"mode 2: width of one character", "AB", 1, 2, 13800, 0, false, false, "AB", 20, 17200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Check values: Z is 35 and 8 is 8, and 43 mod 43 = 0 gives "0"; "+A" is 41+10 = 51, and
        // 51 mod 43 = 8 gives "8".
        barcode b(c.in, c.type, c.mode, c.width, c.ratio, c.check, c.subst);
        ASSERT_EQ(b.status, 0);
        EXPECT_EQ(b.text, c.encoded);
        EXPECT_EQ((int)b.bars.size(), c.bars);
        EXPECT_EQ(b.width(), c.total);
        EXPECT_EQ(b.bb.type, MAT_SHAPE_RECT);
        EXPECT_EQ(b.bb.s.rect.pll.x, 0);
        EXPECT_EQ(b.bb.s.rect.h, 700);
        for (const auto &r : b.bars) {
            EXPECT_EQ(r.pll.y, 0);
            EXPECT_EQ(r.h, 700);
            EXPECT_LE(r.pll.x + r.w, c.total);
        }
    }
}

TEST(mat_bar, start_character_and_a_letter)
{
    /* quiet zone 1000, "*" narrow bar, wide space, narrow bar, narrow space, wide
     * bar, narrow space, wide bar, narrow space, narrow bar; gap 200; then "A" */
    barcode b("A", 1);
    ASSERT_EQ(b.status, 0);
    // "A" begins at 2700: the 1000 quiet zone, the 1500 of "*" and the 200 gap.
    const std::vector<std::pair<int, int>> want = {
        {1000, 100}, {1400, 100}, {1600, 300}, {2000, 300}, {2400, 100}, /* "*" */
        {2700, 300}, {3100, 100}, {3300, 100}, {3700, 100}, {3900, 300}, /* "A" */
    };
    ASSERT_GE(b.bars.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.bars[i].pll.x, want[i].first);
        EXPECT_EQ(b.bars[i].w, want[i].second);
    }
}

TEST(mat_bar, every_code39_character_is_distinct)
{
    /* Read back the nine elements of each character from its bars: five bars,
     * three wide elements, width 6 narrow + 3 wide, no two alike. */
    const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    std::set<std::string> seen;
    for (char ch : chars) {
        SCOPED_TRACE(std::string(1, ch));
        const char in[2] = {ch, 0};
        barcode b(in, 1, 0, 0, 0, true);
        ASSERT_EQ(b.status, 0);
        ASSERT_EQ(b.bars.size(), 20u) << "start, character, check character and stop";
        EXPECT_EQ(b.text, std::string(2, ch)) << "the check character of one character is itself";
        std::string pattern;
        // Bars 5 to 9 are the character after the start. A bar or space of width 300 counts as
        // wide, and each space is the distance from one bar's right edge to the next bar's left
        // edge.
        for (int i = 5; i < 10; i++) {
            pattern += b.bars[i].w == 300 ? 'w' : 'n';
            if (i < 9)
                pattern += b.bars[i + 1].pll.x - (b.bars[i].pll.x + b.bars[i].w) == 300 ? 'w' : 'n';
        }
        EXPECT_EQ(std::count(pattern.begin(), pattern.end(), 'w'), 3) << pattern;
        EXPECT_EQ(b.bars[9].pll.x + b.bars[9].w - b.bars[5].pll.x, 6 * 100 + 3 * 300);
        EXPECT_TRUE(seen.insert(pattern).second) << pattern;
    }
}

TEST(mat_bar, long_text_is_kept_whole)
{
    const std::string in(150, 'a');
    barcode c39(in.c_str(), 1, 0, 0, 0, true);
    ASSERT_EQ(c39.status, 0);
    EXPECT_EQ(c39.text.size(), 151u);
    // In type 1 the 150 lower-case letters are upper-cased, not escaped: 151 characters with the
    // check, and start, text, check and stop give 153 characters of five bars each.
    EXPECT_EQ((int)c39.bars.size(), 5 * 153);
    barcode full(in.c_str(), 2);
    ASSERT_EQ(full.status, 0);
    EXPECT_EQ(full.text.size(), 300u);
    // Type 2 escapes each letter into two characters, giving 300, and neither length is cut.
    EXPECT_EQ(full.text.substr(296), "+A+A");
}

TEST(mat_bar, refused)
{
    {
        report_capture cap;
        barcode b("A#", 1);
        EXPECT_EQ(b.status, MAT_BAR_STATUS_CHAR);
        // '#' is outside the type 1 set, so it is refused with the character status and no
        // internal-error report; this also holds in mode 1, where the width is measured first.
        EXPECT_FALSE(cap.has("INTERNAL")) << cap.all();
        barcode m("A#", 1, 1, 10000);
        EXPECT_EQ(m.status, MAT_BAR_STATUS_CHAR) << "while measuring";
        EXPECT_FALSE(cap.has("INTERNAL")) << cap.all();
    }
    const struct {
        const char *id;
        int type, mode;
        const char *text;
    } cases[] = {
        {"unknown type", 3, 0, "(i<LENGTH(code_table)) at src/mat/mat_bar.cpp"},
        {"unknown width mode", 1, 5, "(0) at src/mat/mat_bar.cpp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        barcode b("A", c.type, c.mode, 100);
        EXPECT_EQ(b.status, MAT_BAR_STATUS_ARG);
        EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.text)) << cap.all();
    }
    {
        /* a code wider than the int range: a narrow element of 10,000,000
         * and twenty characters */
        report_capture cap;
        // In narrow units, twenty characters take 20 for the quiet zones, 22x15 for the characters
        // with start and stop, and 21x2 for the gaps: 392. So 10,000,000 gives 3.92e9, over
        // INT32_MAX, while 1,000,000 gives 3.92e8, which fits.
        barcode wide("AAAAAAAAAAAAAAAAAAAA", 1, 3, 10000000);
        EXPECT_EQ(wide.status, MAT_BAR_STATUS_ARG);
        EXPECT_TRUE(cap.has("INTERNAL|((int64_t)bc->total + width <= INT32_MAX) at src/mat/mat_bar.cpp")) << cap.all();
        barcode fits("AAAAAAAAAAAAAAAAAAAA", 1, 3, 1000000);
        EXPECT_EQ(fits.status, 0);
    }
    report_capture cap;
    mat_barcode_struc bc = {1, 700, 0, 0, 0, 0, 0};
    int n;
    mat_shape_struc *s, bb;
    EXPECT_EQ(mat__bar_shapes(nullptr, &bc, &n, &s, nullptr, &bb), MAT_BAR_STATUS_ARG);
    // A null text and a null shape pointer are each refused with the ARG status.
    EXPECT_EQ(mat__bar_shapes("A", &bc, &n, nullptr, nullptr, &bb), MAT_BAR_STATUS_ARG);
    EXPECT_TRUE(cap.has("(L_PTR(num_shape_p) && L_PTR(shape_p)) at")) << cap.all();
}
