/* dml_fsymlib_test.cpp
 *     Standard symbol names: parse, format and parse again; the parser's
 *     edge cases; the normaliser; the symbol size precision. */
#include "dml.h"
#include "dml_cfg_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Parses through the extended parser and expects success. The record is zeroed first, so any union
// word a family leaves unset stays zero and compares equal in same() and the memcmp checks. The
// expected values further down show how units and small are read: units 0 takes mils, units 1
// takes microns, and small 0 makes the number millimetres.
sym_struc parse_ok(const char *name, int units = 0, int small = 1)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    EXPECT_EQ(dml__fsymlib_name_to_struc_ext(name, units, small, &s), E_OK) << name;
    return s;
}

// The buffer starts as an empty string, so a failed call hands back "" once its expectation has
// failed, rather than whatever bytes were in the buffer.
std::string format(const sym_struc &s, int units = 0)
{
    char name[LEN_NAME + 1] = "";
    EXPECT_EQ(dml__fsymlib_struc_to_name(&s, units, name), E_OK);
    return name;
}

// Two records match only when the family and every byte of the union agree. Any word a family does
// not use must therefore be zero on both sides, which the zeroing in parse_ok and the memset calls
// provide.
bool same(const sym_struc &a, const sym_struc &b)
{
    return a.type == b.type && std::memcmp(&a.u, &b.u, sizeof(a.u)) == 0;
}

/* Switches "edt_sym_hi_prec" for one scope. */
struct hi_prec {
    // Loads the test configuration rows, then sets the level-8 value. The reset after it makes the
    // precision be read again; nullptr clears the value when off is asked for.
    explicit hi_prec(bool on)
    {
        dml_test_cfg_rows();
        gen__cfg_set_level("edt_sym_hi_prec", on ? "yes" : nullptr, 8);
        dml__data_sym_hi_prec_reset();
    }
    // Clears the value and resets again, so tests after the scope see the default precision and
    // not the high one.
    ~hi_prec()
    {
        gen__cfg_set_level("edt_sym_hi_prec", nullptr, 8);
        dml__data_sym_hi_prec_reset();
    }
};

} // namespace

/* Every name form parses, formats and parses back to the same record in
 * mils and in microns, except the documented short forms and styles. */
TEST(dml_fsymlib, name_forms_round_trip)
{
    struct rt_case {
        const char *name;
        int type;       /* family the name parses as */
        int back_type;  /* family after the round trip */
    };
    const rt_case cases[] = {
        {"r10", DML_FSYMLIB_TYPE_ROUND, DML_FSYMLIB_TYPE_ROUND},
        {"s12.5", DML_FSYMLIB_TYPE_SQUARE, DML_FSYMLIB_TYPE_SQUARE},
        {"oval20x10", DML_FSYMLIB_TYPE_OVAL, DML_FSYMLIB_TYPE_OVAL},
        {"rect20x30", DML_FSYMLIB_TYPE_RECT, DML_FSYMLIB_TYPE_RECT},
        {"rect20x30xr5x13", DML_FSYMLIB_TYPE_RECT_R, DML_FSYMLIB_TYPE_RECT_R},
        {"rect20x30xr5", DML_FSYMLIB_TYPE_RECT_R, DML_FSYMLIB_TYPE_RECT_R},
        {"rect20x30xc4x24", DML_FSYMLIB_TYPE_RECT_C, DML_FSYMLIB_TYPE_RECT_C},
        {"di20x30", DML_FSYMLIB_TYPE_DIAMOND, DML_FSYMLIB_TYPE_DIAMOND},
        {"oct20x30x5", DML_FSYMLIB_TYPE_OCTAGON, DML_FSYMLIB_TYPE_OCTAGON},
        {"donut_r40x20", DML_FSYMLIB_TYPE_DONUT_R, DML_FSYMLIB_TYPE_DONUT_R},
        {"donut_s40x20", DML_FSYMLIB_TYPE_DONUT_S, DML_FSYMLIB_TYPE_DONUT_S},
        {"donut_sr40x20", DML_FSYMLIB_TYPE_DONUT_SR, DML_FSYMLIB_TYPE_DONUT_SR},
        {"donut_s40x20xr5x2", DML_FSYMLIB_TYPE_DONUT_RS, DML_FSYMLIB_TYPE_DONUT_RS},
        {"donut_rc40x30x5", DML_FSYMLIB_TYPE_DONUT_RC, DML_FSYMLIB_TYPE_DONUT_RC},
        {"donut_rc40x30x5xr4x134", DML_FSYMLIB_TYPE_DONUT_RRC, DML_FSYMLIB_TYPE_DONUT_RRC},
        {"donut_o40x30x5", DML_FSYMLIB_TYPE_DONUT_O, DML_FSYMLIB_TYPE_DONUT_O},
        {"hex_l40x30x10", DML_FSYMLIB_TYPE_HEXAGON_L, DML_FSYMLIB_TYPE_HEXAGON_L},
        {"hex_s30x40x10", DML_FSYMLIB_TYPE_HEXAGON_S, DML_FSYMLIB_TYPE_HEXAGON_S},
        {"bfr10", DML_FSYMLIB_TYPE_BFR, DML_FSYMLIB_TYPE_BFR},
        {"bfs10", DML_FSYMLIB_TYPE_BFS, DML_FSYMLIB_TYPE_BFS},
        {"tri20x30", DML_FSYMLIB_TYPE_TRIANGLE, DML_FSYMLIB_TYPE_TRIANGLE},
        {"oval_h20x30", DML_FSYMLIB_TYPE_OVAL_H, DML_FSYMLIB_TYPE_OVAL_H},
        {"thr60x40x45x4x10", DML_FSYMLIB_TYPE_THERMAL_R, DML_FSYMLIB_TYPE_THERMAL_R},
        {"s_ths60x40x45x4x10", DML_FSYMLIB_TYPE_THERMAL_S, DML_FSYMLIB_TYPE_THERMAL_S},
        {"s_tho60x40x45x4x10", DML_FSYMLIB_TYPE_THERMAL_S, DML_FSYMLIB_TYPE_THERMAL_S},
        {"sr_ths60x40x30x3x10", DML_FSYMLIB_TYPE_THERMAL_SR, DML_FSYMLIB_TYPE_THERMAL_SR},
        {"rc_ths60x40x45x4x10x5", DML_FSYMLIB_TYPE_THERMAL_RC, DML_FSYMLIB_TYPE_THERMAL_RC},
        {"rc_tho60x40x90x2x10x5", DML_FSYMLIB_TYPE_THERMAL_RC, DML_FSYMLIB_TYPE_THERMAL_RC},
        {"s_ths60x40x45x4x10xr5x14", DML_FSYMLIB_TYPE_THERMAL_RS, DML_FSYMLIB_TYPE_THERMAL_RS},
        {"rc_ths60x40x45x4x10x5xr6", DML_FSYMLIB_TYPE_THERMAL_RRC, DML_FSYMLIB_TYPE_THERMAL_RRC},
        {"o_ths60x40x45x4x10x5", DML_FSYMLIB_TYPE_THERMAL_O, DML_FSYMLIB_TYPE_THERMAL_O},
        {"el60x20", DML_FSYMLIB_TYPE_ELLIPSE, DML_FSYMLIB_TYPE_ELLIPSE},
        {"moire10x5x3x2x80x45", DML_FSYMLIB_TYPE_MORIE, DML_FSYMLIB_TYPE_MORIE},
        {"hole10xvx2x1", DML_FSYMLIB_TYPE_HOLE, DML_FSYMLIB_TYPE_HOLE},
        {"null-input7", DML_FSYMLIB_TYPE_NULL, DML_FSYMLIB_TYPE_NULL},
        /* a corner list that leaves every corner sharp is written short */
        {"rect20x30xr5x", DML_FSYMLIB_TYPE_RECT_R, DML_FSYMLIB_TYPE_RECT},
        {"rect20x30xc5x", DML_FSYMLIB_TYPE_RECT_C, DML_FSYMLIB_TYPE_RECT},
        {"donut_s40x20xr5x", DML_FSYMLIB_TYPE_DONUT_RS, DML_FSYMLIB_TYPE_DONUT_S},
        {"donut_rc40x30x5xr4x", DML_FSYMLIB_TYPE_DONUT_RRC, DML_FSYMLIB_TYPE_DONUT_RC},
        {"s_ths60x40x45x4x10xr5x", DML_FSYMLIB_TYPE_THERMAL_RS, DML_FSYMLIB_TYPE_THERMAL_S},
        {"rc_ths60x40x45x4x10x5xr6x", DML_FSYMLIB_TYPE_THERMAL_RRC, DML_FSYMLIB_TYPE_THERMAL_RC},
    };
    // Each name is tried with units 0 and with units 1. The same text therefore becomes sizes of
    // 10,160 units per mil or 400 units per micron, as the parser_cases values show.
    for (int units = 0; units <= 1; units++) {
        for (const rt_case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (units ? " (microns)" : " (mils)"));
            sym_struc a = parse_ok(c.name, units);
            EXPECT_EQ(a.type, c.type);
            std::string written = format(a, units);
            sym_struc b = parse_ok(written.c_str(), units);
            EXPECT_EQ(b.type, c.back_type) << written;
            // When the family changes on the way back, only the first two union words are
            // compared. These are the two outer sizes that the long and the short form both carry;
            // the corner words are not part of the short form.
            if (c.type == c.back_type) {
                EXPECT_TRUE(same(a, b)) << written;
            } else {
                EXPECT_EQ(std::memcmp(a.u.w, b.u.w, 2 * sizeof(int32_t)), 0) << "the sizes survive: " << written;
            }
        }
    }
}

/* The style codes that have no letter of their own come back as the Part
 * documents: THERMAL_R style 2 as 1, THERMAL_S and THERMAL_RC style 0 as 2. */
TEST(dml_fsymlib, styles_without_a_letter)
{
    // word is the union word that holds the style. It is 5 for the thermal families laid out as
    // outer, inner, angle, spokes, gap, style, and 6 for THERMAL_RC, which has one more size
    // before its style.
    struct style_case {
        const char *id;
        const char *name;
        int word, style, back;
    };
    const style_case cases[] = {
        {"th orthogonal", "thr60x40x45x4x10", 5, DML_FSYMLIB_STYLE_ORTHOG, DML_FSYMLIB_STYLE_SQUARE},
        {"s_th round", "s_tho60x40x45x4x10", 5, DML_FSYMLIB_STYLE_ROUND, DML_FSYMLIB_STYLE_ORTHOG},
        {"rc_th round", "rc_tho60x40x45x4x10x5", 6, DML_FSYMLIB_STYLE_ROUND, DML_FSYMLIB_STYLE_ORTHOG},
    };
    for (const style_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc s = parse_ok(c.name);
        // The style code is written straight into the parsed record, bypassing the parser. The
        // formatter must then choose a letter for it, and parsing that name again shows which code
        // the letter stands for.
        s.u.w[c.word] = c.style;
        char name[LEN_NAME + 1];
        ASSERT_EQ(dml__fsymlib_struc_to_name_ext(&s, -1, 1, name), E_OK);
        sym_struc b = parse_ok(name);
        EXPECT_EQ(b.u.w[c.word], c.back) << name;
    }
}

TEST(dml_fsymlib, parser_cases)
{
    struct parse_case {
        const char *id;
        const char *name;
        int units, small;
        int status;
        int type;
        int32_t w0;
    };
    // Worked sizes: r10 in mils is 10 × 10,160 = 101,600 units; in microns it is 10 × 400 = 4,000;
    // with small 0 it is 10 mm = 4,000,000. rect60000x10 is 24,000,000 units in microns. In mils
    // it is 609,600,000, above the 508,000,000 ceiling (50,000 mil) seen in normaliser_cases.
    // Corner lists must name corners 1 to 4 in rising order without repeats, so 31, 15 and 11 are
    // refused. The longer family prefix wins, as oval_h and donut_sr show.
    const parse_case cases[] = {
        {"capitals", "R10", 0, 1, E_OK, DML_FSYMLIB_TYPE_ROUND, 101600},
        {"mils", "r10", 0, 1, E_OK, DML_FSYMLIB_TYPE_ROUND, 101600},
        {"microns", "r10", 1, 1, E_OK, DML_FSYMLIB_TYPE_ROUND, 4000},
        {"millimetres", "r10", 1, 0, E_OK, DML_FSYMLIB_TYPE_ROUND, 4000000},
        {"trailing blank", "r10 ", 0, 1, E_OK, DML_FSYMLIB_TYPE_ROUND, 101600},
        {"exponent", "r1e1", 0, 1, E_OK, DML_FSYMLIB_TYPE_ROUND, 101600},
        {"separator after", "r10x", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"unit after", "r10mil", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"negative round", "r-5", 0, 1, DML_FSYMLIB_STATUS_SIZE, 0, 0},
        {"negative square", "s-5", 0, 1, DML_FSYMLIB_STATUS_SIZE, 0, 0},
        {"no number", "rect", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"empty", "", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"oval_h after oval", "oval_h10x20", 0, 1, E_OK, DML_FSYMLIB_TYPE_OVAL_H, 101600},
        {"donut_sr after donut_s", "donut_sr10x5", 0, 1, E_OK, DML_FSYMLIB_TYPE_DONUT_SR, 101600},
        {"rect with radius", "rect20x30xr5", 0, 1, E_OK, DML_FSYMLIB_TYPE_RECT_R, 203200},
        {"rect with chamfer", "rect20x30xc5", 0, 1, E_OK, DML_FSYMLIB_TYPE_RECT_C, 203200},
        {"corner 31", "rect20x30xr5x31", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"corner 15", "rect20x30xr5x15", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"corner 11", "rect20x30xr5x11", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"zero radius ignores corners", "rect20x30xr0x99", 0, 1, E_OK, DML_FSYMLIB_TYPE_RECT_R, 203200},
        {"th without style", "th10x8x45x4x2", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"th round", "thr10x8x45x4x2", 0, 1, E_OK, DML_FSYMLIB_TYPE_THERMAL_R, 101600},
        {"s_ths is a square thermal", "s_ths10x8x45x4x2", 0, 1, E_OK, DML_FSYMLIB_TYPE_THERMAL_S, 101600},
        {"s_ths with radius", "s_ths10x8x45x4x2xr1", 0, 1, E_OK, DML_FSYMLIB_TYPE_THERMAL_RS, 101600},
        {"rc_ths without radius", "rc_ths20x10x45x4x2x1", 0, 1, E_OK, DML_FSYMLIB_TYPE_THERMAL_RC, 203200},
        {"hole plating n", "hole10xnx2x1", 0, 1, E_OK, DML_FSYMLIB_TYPE_HOLE, 101600},
        {"hole plating q", "hole10xqx2x1", 0, 1, DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"null alone", "null", 0, 1, E_OK, DML_FSYMLIB_TYPE_NULL, 0},
        {"null of 61", "null1234567890123456789012345678901234567890123456789012345678901", 0, 1,
         DML_FSYMLIB_STATUS_NAME, 0, 0},
        {"rect60000x10 in microns", "rect60000x10", 1, 1, E_OK, DML_FSYMLIB_TYPE_RECT, 24000000},
        {"rect60000x10 in mils", "rect60000x10", 0, 1, DML_FSYMLIB_STATUS_SIZE, 0, 0},
    };
    for (const parse_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc s;
        std::memset(&s, 0, sizeof(s));
        // Refused names write diagnostics to stderr. Capturing keeps the test output quiet, and
        // the captured text is dropped.
        testing::internal::CaptureStderr();
        int st = dml__fsymlib_name_to_struc_ext(c.name, c.units, c.small, &s);
        testing::internal::GetCapturedStderr();
        // A wrong status aborts the test, so the type and size checks never read a record from a
        // call that did not succeed.
        ASSERT_EQ(st, c.status);
        if (st == E_OK) {
            EXPECT_EQ(s.type, c.type);
            EXPECT_EQ(s.u.w[0], c.w0);
        }
    }
}

TEST(dml_fsymlib, corner_lists)
{
    // The digits name the corners that take the radius. 1 and 3 set corners[0] and corners[2] to 0
    // and leave corners[1] and corners[3] at 1, and the formatter writes the same list back.
    sym_struc s = parse_ok("rect20x30xr5x13");
    EXPECT_EQ(s.u.rect_r.corner_rad, 50800);
    EXPECT_EQ(s.u.rect_r.corners[0], 0);
    EXPECT_EQ(s.u.rect_r.corners[1], 1);
    EXPECT_EQ(s.u.rect_r.corners[2], 0);
    EXPECT_EQ(s.u.rect_r.corners[3], 1);
    EXPECT_EQ(format(s), "rect20x30xr5x13");

    // Listing all four corners gives every corner 0. That is the plain rounded rectangle, so the
    // formatter drops the list.
    s = parse_ok("rect20x30xr5x1234");
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(s.u.rect_r.corners[i], 0);
    EXPECT_EQ(format(s), "rect20x30xr5");

    // An empty list leaves all four corners at 1. With no corner rounded, the formatter writes a
    // plain rectangle with no radius at all.
    s = parse_ok("rect20x30xr5x");
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(s.u.rect_r.corners[i], 1);
    EXPECT_EQ(format(s), "rect20x30");

    // The radius of 1 mil becomes 10,160 units and the gap of 2 mils becomes 20,320. Angle and
    // spoke count are stored as written. With no corner list, every corner is 0.
    s = parse_ok("s_ths10x8x45x4x2xr1");
    EXPECT_EQ(s.u.thermal_rs.corner_rad, 10160);
    EXPECT_EQ(s.u.thermal_rs.angle, 45);
    EXPECT_EQ(s.u.thermal_rs.num_spokes, 4);
    EXPECT_EQ(s.u.thermal_rs.gap, 20320);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(s.u.thermal_rs.corners[i], 0);

    // The s_ths form without a radius parses as THERMAL_S, and the s letter becomes the square
    // style.
    s = parse_ok("s_ths10x8x45x4x2");
    EXPECT_EQ(s.u.thermal_s.style, DML_FSYMLIB_STYLE_SQUARE);
}

TEST(dml_fsymlib, name_length_limit)
{
    std::string n198 = "r" + std::string(197, '1');
    sym_struc s;
    /* a long number is a huge size, refused by nothing for a round symbol but
     * the length check: it must get past the check */
    n198 = "null" + std::string(194, ' ');
    // "null" plus 194 blanks makes 198 characters, which pass because trailing blanks are
    // accepted. 199 characters fail the STRLEN < sizeof(name) - 1 check whose text is matched
    // below, so that buffer holds 200.
    EXPECT_EQ(dml__fsymlib_name_to_struc(n198.c_str(), 0, &s), E_OK);
    std::string n199 = n198 + " ";
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsymlib_name_to_struc(n199.c_str(), 0, &s), DML_FSYMLIB_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR (s_name) && L_PTR (struc) && STRLEN (s_name) < sizeof (name) - 1)"),
              std::string::npos)
        << err;
}

TEST(dml_fsymlib, formatter_cases)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = DML_FSYMLIB_TYPE_THERMAL_R;
    // The words are, in order, outer 60 mils, inner 40 mils, 45 degrees, 4 spokes, gap 10 mils and
    // the round style. The formatter writes this as thr.
    s.u.thermal_r = {609600, 406400, 45, 4, 101600, DML_FSYMLIB_STYLE_ROUND};
    EXPECT_EQ(format(s), "thr60x40x45x4x10");

    sym_struc r;
    std::memset(&r, 0, sizeof(r));
    r.type = DML_FSYMLIB_TYPE_ROUND;
    // 101,605 units is about 10.00049 mil. The default output rounds it to r10, while the
    // high-precision setting prints four decimals, 10.0005.
    r.u.round.size = 101605;
    EXPECT_EQ(format(r), "r10");
    {
        hi_prec on(true);
        EXPECT_EQ(format(r), "r10.0005");
    }
    EXPECT_EQ(r.u.round.size, 101605) << "the formatter works on a copy";

    char len4004[64];
    // The expected text for 4,004 units in microns comes from the same value-to-string routine
    // rather than a literal. The check below therefore tests only how the size is snapped.
    ASSERT_EQ(dml__data_dval2str(4004, 1, 1, 1, len4004), E_OK);
    r.u.round.size = 4002;
    // 4,002 / 4 = 1,000.5 goes up to 1,001 × 4 = 4,004. Likewise 4,022 / 4 = 1,005.5 goes to
    // 4,024, which is 10.06 microns.
    EXPECT_EQ(format(r, 1), std::string("r") + len4004) << "4,002 units are written as 4,004";
    r.u.round.size = 4022;
    EXPECT_EQ(format(r, 1), "r10.06") << "metric sizes go to a multiple of 4 units before they are written";

    // For type 40 the formatter returns the TYPE status; its stderr output is captured and
    // dropped.
    r.type = 40;
    char name[LEN_NAME + 1];
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsymlib_struc_to_name(&r, 0, name), DML_FSYMLIB_STATUS_TYPE);
    testing::internal::GetCapturedStderr();
}

TEST(dml_fsymlib, normaliser_cases)
{
    struct norm_case {
        const char *id;
        int type;
        int32_t w[6];
        int fit;
        int status;
        int word;      /* word checked afterwards, -1 none */
        int32_t value;
    };
    // Short names for the families keep each table row on one line. w gives the first six union
    // words in that family's own order.
    const int RR = DML_FSYMLIB_TYPE_RECT_R, OH = DML_FSYMLIB_TYPE_OVAL_H, TS = DML_FSYMLIB_TYPE_THERMAL_S;
    const int TRC = DML_FSYMLIB_TYPE_THERMAL_RC, EL = DML_FSYMLIB_TYPE_ELLIPSE, R = DML_FSYMLIB_TYPE_ROUND;
    const int DR = DML_FSYMLIB_TYPE_DONUT_R, DS = DML_FSYMLIB_TYPE_DONUT_S, DSR = DML_FSYMLIB_TYPE_DONUT_SR;
    const int DRS = DML_FSYMLIB_TYPE_DONUT_RS;
    // The half of width 2,032,010 is 1,016,005. A radius 5 over it passes even in strict mode,
    // while one 15 over passes only with fit; both come out as 1,016,004. The ellipse rows accept
    // 50 by 10 but refuse 60 by 10 and any zero size. 508,010,160 units is 50,001 mil and is
    // refused, while 508,000,001 passes and is written back as 508,000,000.
    const norm_case cases[] = {
        {"radius 5 over, strict", RR, {2032010, 4064000, 1016010}, 0, E_OK, 2, 1016004},
        {"radius 5 over, fit", RR, {2032010, 4064000, 1016010}, 1, E_OK, 2, 1016004},
        {"radius 15 over, strict", RR, {2032010, 4064000, 1016020}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"radius 15 over, fit", RR, {2032010, 4064000, 1016020}, 1, E_OK, 2, 1016004},
        {"radius exactly half", RR, {2032000, 2032000, 1016000}, 0, E_OK, 2, 1016000},
        {"half oval 5 short", OH, {1016000, 2032010}, 1, E_OK, 1, 2031999},
        {"half oval 10 short", OH, {1016000, 2032020}, 1, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"donut_r equal", DR, {101600, 101600}, 0, E_OK, -1, 0},
        {"donut_s equal", DS, {101600, 101600}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"donut_sr equal", DSR, {101600, 101600}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"donut_rs equal", DRS, {101600, 101600, 0}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"orthogonal at 30", TS, {609600, 406400, 30, 4, 101600, 2}, 0, DML_FSYMLIB_STATUS_NAME, -1, 0},
        {"orthogonal 3 spokes", TS, {609600, 406400, 45, 3, 101600, 2}, 0, DML_FSYMLIB_STATUS_NAME, -1, 0},
        {"square thermal 0 spokes", TS, {609600, 406400, 45, 0, 101600, 1}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"orthogonal box 0 spokes", TRC, {609600, 406400, 45, 0, 101600, 50800}, 0, E_OK, -1, 0},
        {"ellipse 60 by 10", EL, {609600, 101600}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"ellipse 50 by 10", EL, {508000, 101600}, 0, E_OK, -1, 0},
        {"ellipse 0 by 10", EL, {0, 101600}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"ellipse 0 by 0", EL, {0, 0}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"50,001 mil", R, {508010160}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
        {"one unit over 50 inches", R, {508000001}, 0, E_OK, 0, 508000000},
        {"negative", R, {-5}, 0, DML_FSYMLIB_STATUS_SIZE, -1, 0},
    };
    for (const norm_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc s;
        std::memset(&s, 0, sizeof(s));
        s.type = c.type;
        std::memcpy(s.u.w, c.w, sizeof(c.w));
        // THERMAL_RC keeps its style after the six copied words, so the orthogonal style is set
        // through the field name.
        if (c.type == TRC)
            s.u.thermal_rc.style = DML_FSYMLIB_STYLE_ORTHOG;
        // fit selects the normaliser that may pull a value into range instead of refusing it, as
        // the two radius-15 rows show. Both calls use units 0.
        int st = c.fit ? dml__fsymlib_struc_norm_fit(&s, 0) : dml__fsymlib_struc_norm(&s, 0);
        EXPECT_EQ(st, c.status);
        if (c.word >= 0) {
            EXPECT_EQ(s.u.w[c.word], c.value);
        }
    }
}

TEST(dml_fsymlib, normaliser_writes_rounding_back_and_skips_units_minus_one)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = DML_FSYMLIB_TYPE_DONUT_S;
    s.u.donut_s = {101601, 101605};
    // 101,601 and 101,605 both round to 101,600, so outer equals inner, which a square donut
    // refuses, as in the donut_s row above.
    EXPECT_EQ(dml__fsymlib_struc_norm(&s, 0), DML_FSYMLIB_STATUS_SIZE);
    EXPECT_EQ(s.u.donut_s.outer, 101600) << "rounded sizes are written even when the check fails";
    EXPECT_EQ(s.u.donut_s.inner, 101600);

    s.type = 40;
    s.u.w[0] = 7;
    // With units -1 the normaliser returns E_OK and changes nothing, even for type 40.
    EXPECT_EQ(dml__fsymlib_struc_norm(&s, -1), E_OK);
    EXPECT_EQ(s.u.w[0], 7);
}

TEST(dml_fsymlib, null_extension_length)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = DML_FSYMLIB_TYPE_NULL;
    // Sixty extension characters pass; writing ext[60] makes a sixty-first and is refused. This
    // matches the parser's refusal of "null" followed by 61 digits.
    std::memset(s.u.null.ext, 'a', 60);
    EXPECT_EQ(dml__fsymlib_struc_norm(&s, 0), E_OK);
    s.u.null.ext[60] = 'a';
    EXPECT_EQ(dml__fsymlib_struc_norm(&s, 0), DML_FSYMLIB_STATUS_SIZE);
}

TEST(dml_fsym, size_rounding)
{
    struct round_case {
        const char *id;
        int size, metric, expected;
    };
    // The values fit rounding to the nearest 0.001 mil (10.16 units) and then to whole units: 15
    // and 6 give 10, 5 gives 0, and 101,601 gives 101,600. A metric size such as 1,001 stays as it
    // is, and so do zero and negative sizes.
    const round_case cases[] = {
        {"whole mils", 101600, 0, 101600}, {"zero", 0, 0, 0},         {"negative", -5, 0, -5},
        {"one unit off", 101601, 0, 101600}, {"15", 15, 0, 10},       {"6", 6, 0, 10},
        {"5", 5, 0, 0},                    {"metric grid", 1001, 1, 1001},
    };
    for (const round_case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dml__fsym_round_size_ext(c.size, c.metric), c.expected);
    }
    {
        hi_prec on(true);
        // With high precision set, 15 units is kept rather than rounded to 10.
        EXPECT_EQ(dml__fsym_round_size(15), 15);
    }
    // At a precision of 0.5 mil, 7,000 units (about 0.689 mil) goes to the nearest half mil, 0.5
    // mil = 5,080 units. After the reset, 7,000 units (0.689 mil) stays 7,000.
    ASSERT_EQ(dml__fsym_set_precision(0.5), E_OK);
    EXPECT_EQ(dml__fsym_round_size(7000), 5080);
    EXPECT_EQ(dml__fsym_round_size_ext(7000, 1), 5080) << "a set precision ignores the metric flag";
    ASSERT_EQ(dml__fsym_reset_precision(), E_OK);
    EXPECT_EQ(dml__fsym_round_size(7000), 7000);

    testing::internal::CaptureStderr();
    // Both bounds themselves are refused, so a precision must lie strictly between 0.0001 and 1.0,
    // and the setting in force is kept.
    EXPECT_EQ(dml__fsym_set_precision(1.0), DML_FSYM_STATUS_ARG);
    EXPECT_EQ(dml__fsym_set_precision(0.0001), DML_FSYM_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(val < 1.0 && val > 0.0001)"), std::string::npos);
    EXPECT_EQ(dml__fsym_round_size(7000), 7000) << "a refused precision changes nothing";
}

TEST(dml_fsymlib, standard_and_rotated_names)
{
    struct rot_case {
        const char *name;
        int yes;
        double rot;
        const char *base;
    };
    // A plain standard name counts, with rotation 0. A trailing _number gives the rotation and the
    // base name. A zero rotation, text after the number, or plain donut_r10x5 give no, with the
    // base emptied and the rotation 0.
    const rot_case cases[] = {
        {"r10", 1, 0, "r10"},          {"r10_45", 1, 45, "r10"},       {"r10_12.5", 1, 12.5, "r10"},
        {"r10_0", 0, 0, ""},           {"r10_45x", 0, 0, ""},          {"r10_abc", 0, 0, ""},
        {"donut_r10x5", 0, 0, ""},     {"donut_r10x5_45", 1, 45, "donut_r10x5"},
    };
    for (const rot_case &c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start at values no call returns, which proves each output is written, also
        // when the answer is no.
        char yes = 9, base[LEN_NAME + 1] = "junk";
        double rot = -1;
        ASSERT_EQ(dml__fsymlib_is_std_rot_name(c.name, &yes, base, &rot), E_OK);
        EXPECT_EQ(yes, c.yes);
        EXPECT_DOUBLE_EQ(rot, c.rot);
        EXPECT_STREQ(base, c.base);
    }
    int match = 0;
    // Because is_std_name reads numbers as microns, rect60000x10 is within the size limit here,
    // although the mils parser refuses it.
    ASSERT_EQ(dml__fsymlib_is_std_name("rect60000x10", &match), E_OK);
    EXPECT_EQ(match, 1) << "numbers are read as microns";

    struct null_case {
        const char *name;
        char yes;
    };
    // The name needs the hyphen and a digit right after "input"; any text after the digits is
    // allowed.
    const null_case nulls[] = {{"null-input7", 1}, {"null-input7abc", 1}, {"null-inputx", 0}, {"nullinput7", 0}};
    for (const null_case &c : nulls) {
        SCOPED_TRACE(c.name);
        char yes = 9;
        ASSERT_EQ(dml__fsymlib_is_null_input(c.name, &yes), E_OK);
        EXPECT_EQ(yes, c.yes);
    }
}

TEST(dml_fsymlib, resize_cases)
{
    struct cfg_scope {
        // Sets both resize values at level 8 for one block and resets the cached resize settings
        // on entry and exit, in the same way as hi_prec.
        cfg_scope(const char *rc, const char *oct)
        {
            dml_test_cfg_rows();
            gen__cfg_set_level("edt_resize_rect_rc", rc, 8);
            gen__cfg_set_level("edt_resize_oct_corners", oct, 8);
            dml__fsymlib_resize_reset();
        }
        ~cfg_scope()
        {
            gen__cfg_set_level("edt_resize_rect_rc", nullptr, 8);
            gen__cfg_set_level("edt_resize_oct_corners", nullptr, 8);
            dml__fsymlib_resize_reset();
        }
    };
    {
        // The delta is growth in units: 2 × 10,160 adds 2 mils, turning 20 by 30 into 22 by 32.
        // Mode "1" keeps the radius at 5, while mode "2" grows it by half the delta, to 6.
        cfg_scope cfg("1", nullptr);
        sym_struc s = parse_ok("rect20x30xr5");
        ASSERT_EQ(dml__fsymlib_struc_resize(&s, 2 * 10160, 0), E_OK);
        EXPECT_EQ(format(s), "rect22x32xr5");
    }
    {
        cfg_scope cfg("2", nullptr);
        sym_struc s = parse_ok("rect20x30xr5");
        ASSERT_EQ(dml__fsymlib_struc_resize(&s, 2 * 10160, 0), E_OK);
        EXPECT_EQ(format(s), "rect22x32xr6");
    }
    {
        cfg_scope cfg(nullptr, "yes");
        sym_struc s = parse_ok("oct50x50x10");
        ASSERT_EQ(dml__fsymlib_struc_resize(&s, 10160, 0), E_OK);
        // With octagon corners switched on, a 1-mil resize adds 2,975 units to the 10-mil corner
        // before that value is rounded.
        EXPECT_EQ(s.u.octagon.corner_size, dml__fsym_round_size(101600 + 2975)) << "2,975 more, then rounded";
    }
    {
        // "x2" is not read as a corner mode, and "no" switches the octagon corners off.
        cfg_scope cfg("x2", "no");
        sym_struc s = parse_ok("oct50x50x10");
        ASSERT_EQ(dml__fsymlib_struc_resize(&s, 10160, 0), E_OK);
        EXPECT_EQ(s.u.octagon.corner_size, 101600) << "corners switched off";
        s = parse_ok("rect20x30xr5");
        ASSERT_EQ(dml__fsymlib_struc_resize(&s, 2 * 10160, 0), E_OK);
        EXPECT_EQ(format(s), "rect22x32xr5") << "an unreadable value is no corner mode";
    }
    {
        cfg_scope cfg(nullptr, nullptr);
        sym_struc s = parse_ok("donut_r40x20");
        sym_struc before = s;
        // Shrinking by 50 mils would take the 40-mil outer size below zero, so the call is
        // refused.
        EXPECT_EQ(dml__fsymlib_struc_resize(&s, -50 * 10160, 0), DML_FSYMLIB_STATUS_SIZE);
        EXPECT_TRUE(same(s, before)) << "a refused resize leaves the record untouched";
        // With the last argument 1, the outer size grows by 1 mil and the inner shrinks by 1 mil,
        // so 40 by 20 becomes 41 by 19.
        ASSERT_EQ(dml__fsymlib_struc_resize(&s, 10160, 1), E_OK);
        EXPECT_EQ(format(s), "donut_r41x19");

        s = parse_ok("thr60x40x45x4x10");
        // The outer size of the thermal grows by 1 mil, the inner stays at 40, and the gap drops
        // from 10 to 9.
        ASSERT_EQ(dml__fsymlib_struc_resize(&s, 10160, 0), E_OK);
        EXPECT_EQ(format(s), "thr61x40x45x4x9") << "the spoke gap narrows";

        s = parse_ok("moire10x5x3x2x80x45");
        before = s;
        // Resizing a moire succeeds but leaves every word unchanged.
        ASSERT_EQ(dml__fsymlib_struc_resize(&s, 10160, 0), E_OK);
        EXPECT_TRUE(same(s, before));
    }

    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = DML_FSYMLIB_TYPE_DONUT_R;
    // The inner size is 2 units, so a shift of -5 would take it to -3.
    s.u.donut_r = {101600, 2};
    char changed = 0;
    {
        hi_prec on(true); /* a grid fine enough to keep a single unit */
        ASSERT_EQ(dml__fsymlib_struc_shift_ring(&s, -5, &changed), E_OK);
    }
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(s.u.donut_r.inner, 1) << "an inner size below 0 becomes 1";

    struct stretch_case {
        const char *id;
        const char *name;
        int da, db;
        int changed;
        const char *result;
    };
    // da goes to the shorter side and db to the longer, so rect10x20 and rect20x10 both gain 1 and
    // 5 on their short and long sides. Shrinking rect20x30xr2 by 5 mils drops the 2-mil radius. A
    // round symbol changes only when both deltas are equal, and a donut is left as it is with
    // changed 0.
    const stretch_case cases[] = {
        {"tall rect", "rect10x20", 1, 5, 1, "rect11x25"},
        {"wide rect", "rect20x10", 1, 5, 1, "rect25x11"},
        {"radius to nothing", "rect20x30xr2", -5, -5, 1, "rect15x25"},
        {"round with two deltas", "r10", 1, 2, 0, "r10"},
        {"round with one delta", "r10", 2, 2, 1, "r12"},
        {"donut", "donut_r40x20", 1, 1, 0, "donut_r40x20"},
    };
    for (const stretch_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc r = parse_ok(c.name);
        // Starting ch at -1 proves the call writes it in every case.
        int ch = -1;
        ASSERT_EQ(dml__fsymlib_struc_stretch_box(&r, c.da * 10160, c.db * 10160, &ch), E_OK);
        EXPECT_EQ(ch, c.changed);
        EXPECT_EQ(format(r), c.result);
    }
}

TEST(dml_fsymlib, scale_cases)
{
    struct scale_case {
        const char *id;
        const char *name;
        double factor;
        int status;
        const char *result;
    };
    // Scaling changes sizes, including the rectangle's radius. A hole's plating and tolerances,
    // the octagon's corner, and a thermal's angle and spoke count keep their values. A factor of
    // 1.0001 gives 10.001 mil. A negative factor is refused and leaves the name as it was parsed.
    const scale_case cases[] = {
        {"round", "r10", 1.5, E_OK, "r15"},
        {"hole keeps its tolerances", "hole10xnx2x1", 2, E_OK, "hole20xnx2x1"},
        {"octagon keeps its corner", "oct50x50x10", 2, E_OK, "oct100x100x10"},
        {"rounded rectangle", "rect20x30xr5", 2, E_OK, "rect40x60xr10"},
        {"thermal keeps angle and spokes", "thr60x40x45x4x10", 0.5, E_OK, "thr30x20x45x4x5"},
        {"thousandths", "rect10x10", 1.0001, E_OK, "rect10.001x10.001"},
        {"refused", "donut_r40x20", -1, DML_FSYMLIB_STATUS_SIZE, "donut_r40x20"},
    };
    for (const scale_case &c : cases) {
        SCOPED_TRACE(c.id);
        sym_struc s = parse_ok(c.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__fsymlib_struc_scale(&s, c.factor), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(format(s), c.result);
    }
    sym_struc bad;
    std::memset(&bad, 0, sizeof(bad));
    // Type 40 is refused by both scale and snap_metric. Each refusal reports its condition text
    // with the resize source file, which the two searches below match.
    bad.type = 40;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__fsymlib_struc_scale(&bad, 2), DML_FSYMLIB_STATUS_TYPE);
    EXPECT_EQ(dml__fsymlib_struc_snap_metric(&bad), DML_FSYMLIB_STATUS_TYPE);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("(0) at src/dml/dml_fsymlib_resize.cpp"), std::string::npos) << log;
    EXPECT_NE(log.find("(struc->type != struc->type) at src/dml/dml_fsymlib_resize.cpp"), std::string::npos) << log;
}

TEST(dml_fsymlib, metric_snap_fields)
{
    /* 4,004 units snaps to 4,000 (the same 0.001 mil); 10,170 would move
     * to another 0.001-mil value and stays. Angles and counts are no sizes. */
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = DML_FSYMLIB_TYPE_RECT;
    s.u.rect = {4004, 10170};
    ASSERT_EQ(dml__fsymlib_struc_snap_metric(&s), E_OK);
    EXPECT_EQ(s.u.rect.width, 4000);
    EXPECT_EQ(s.u.rect.height, 10170);

    std::memset(&s, 0, sizeof(s));
    s.type = DML_FSYMLIB_TYPE_THERMAL_RS;
    // The order is outer, inner, corner radius, four corners, angle, spokes, gap. The four sizes
    // 4,004, 2,004, 6,004 and 804 each move to a multiple of 400, while 45 and 4 are not touched.
    s.u.thermal_rs = {4004, 2004, 6004, {0, 0, 0, 0}, 45, 4, 804};
    ASSERT_EQ(dml__fsymlib_struc_snap_metric(&s), E_OK);
    EXPECT_EQ(s.u.thermal_rs.outer, 4000);
    EXPECT_EQ(s.u.thermal_rs.inner, 2000);
    EXPECT_EQ(s.u.thermal_rs.corner_rad, 6000);
    EXPECT_EQ(s.u.thermal_rs.gap, 800);
    EXPECT_EQ(s.u.thermal_rs.angle, 45);
    EXPECT_EQ(s.u.thermal_rs.num_spokes, 4);

    std::memset(&s, 0, sizeof(s));
    s.type = DML_FSYMLIB_TYPE_MORIE;
    // The same 4,004 sizes in a moire record stay as they are, because the whole moire family is
    // skipped.
    s.u.morie = {4004, 4004, 3, 4004, 4004, 45};
    sym_struc before = s;
    ASSERT_EQ(dml__fsymlib_struc_snap_metric(&s), E_OK);
    EXPECT_TRUE(same(s, before)) << "a moire is not snapped";
}
