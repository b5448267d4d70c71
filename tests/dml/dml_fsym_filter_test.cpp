/* dml_fsym_filter_test.cpp
 *     Symbol-name filters: parsing in either unit system, matching round,
 *     square, special and derived references, and the text form. */
#include "dml_fixture.h"
#include "dml_test_util.h"

#include <string>

namespace {

// Holds a parsed filter list by value: the elements before the end marker, and null, which stays
// true when the parser returned no list at all, so an absent list can be told apart from an empty
// one.
struct parsed {
    std::vector<fsym_filter> elems;
    bool null = true;
};

// Parses text in unit system units (0 reads sizes in mils, 1 in microns, as the text-form test
// shows). It copies every element up to DML_FSYM_FILTER_END and then frees the parser's array, so
// the caller never holds it.
parsed parse(const char *text, int units = 0)
{
    parsed p;
    fsym_filter *f = nullptr;
    // A failed parse is reported against its input but does not stop the helper; f stays null and
    // the result keeps null set.
    EXPECT_EQ(dml__fsym_filter_parse(text, units, &f), E_OK) << text;
    if (f) {
        p.null = false;
        for (int i = 0; f[i].type != DML_FSYM_FILTER_END; i++)
            p.elems.push_back(f[i]);
    }
    dml__fsym_filter_free(f);
    return p;
}

// Parses text in unit system from and writes it back in unit system to. It returns "<null>" when
// the writer gave no string, and releases both the string and the filter first. For example, r10
// read in mils is written as r254 in microns, since 10 mils are 254 microns.
std::string round_trip(const char *text, int from, int to)
{
    fsym_filter *f = nullptr;
    EXPECT_EQ(dml__fsym_filter_parse(text, from, &f), E_OK);
    char *s = nullptr;
    EXPECT_EQ(dml__fsym_filter_to_str(f, to, &s), E_OK);
    std::string r = s ? s : "<null>";
    GEN_FREE(s);
    dml__fsym_filter_free(f);
    return r;
}

} // namespace

using DmlFsymFilter = DmlJob;

TEST_F(DmlFsymFilter, parsing)
{
    // Sizes come out in internal units at 10160 per mil: r10 gives 101600 and s20 gives 203200.
    parsed p = parse("r10;s20");
    ASSERT_EQ(p.elems.size(), 2u);
    EXPECT_EQ(p.elems[0].type, DML_FSYM_FILTER_ROUND);
    EXPECT_EQ(p.elems[0].size, 101600);
    EXPECT_EQ(p.elems[1].type, DML_FSYM_FILTER_SQUARE);
    EXPECT_EQ(p.elems[1].size, 203200);

    // A wildcard after a family letter gives two elements: a round element whose size -1 stands
    // for any size, followed by a pattern element.
    p = parse("R*");
    ASSERT_EQ(p.elems.size(), 2u);
    EXPECT_EQ(p.elems[0].type, DML_FSYM_FILTER_ROUND);
    EXPECT_EQ(p.elems[0].size, -1);
    EXPECT_EQ(p.elems[1].type, DML_FSYM_FILTER_PATTERN);

    // A standard-symbol name becomes a standard element; a name no family claims becomes a special
    // element that carries the name.
    p = parse("rect20x10;my_sym");
    ASSERT_EQ(p.elems.size(), 2u);
    EXPECT_EQ(p.elems[0].type, DML_FSYM_FILTER_STANDARD);
    EXPECT_EQ(p.elems[1].type, DML_FSYM_FILTER_SPECIAL);
    EXPECT_STREQ(p.elems[1].name, "my_sym");

    // Separators alone, empty text and a null text all give no list rather than an empty one; only
    // a null output pointer is an argument error.
    EXPECT_TRUE(parse(";;;").null);
    EXPECT_TRUE(parse("").null);
    fsym_filter *f = nullptr;
    EXPECT_EQ(dml__fsym_filter_parse(nullptr, 0, &f), E_OK);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(dml__fsym_filter_parse("r10", 0, nullptr), DML_FSYM_STATUS_ARG);
}

TEST_F(DmlFsymFilter, matching)
{
    int sq20_30 = -1, t = -1;
    // Rotating a 20-mil square by 30 degrees gives a special symbol, whose layer id lands in
    // sq20_30; the type output must come back special.
    ASSERT_EQ(dml__fsym_rotate(DML_F_SYM_SQUARE, 20 * MIL, 30, 0, pcb, &t, &sq20_30), E_OK);
    ASSERT_EQ(t, DML_F_SYM_SPECIAL);
    /* its dependency record, as the symbol's reader keeps it */
    ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(sq20_30), 20 * MIL, DML_F_SYM_SQUARE), E_OK);
    ASSERT_EQ(dml__data_dependent_set_rotation(ENT_PARENT(sq20_30), 30), E_OK);
    // Each case pairs a filter text with a symbol, given as a type plus a size or an id, and the
    // expected match. The turned square matches s20 through the base size in its record, but
    // matches neither s10 nor the wildcard s*.
    struct Case {
        const char *id, *filter;
        int sym_type, sym;
        int want;
    } cases[] = {
        {"round of the size", "r10;s20", DML_F_SYM_ROUND, 10 * MIL, 1},
        {"square of a round size", "r10;s20", DML_F_SYM_SQUARE, 10 * MIL, 0},
        {"square of the size", "r10;s20", DML_F_SYM_SQUARE, 20 * MIL, 1},
        {"any round", "r*", DML_F_SYM_ROUND, 77 * MIL, 1},
        {"turned square by its base", "s20", DML_F_SYM_SPECIAL, sq20_30, 1},
        {"turned square, other size", "s10", DML_F_SYM_SPECIAL, sq20_30, 0},
        {"turned square, any size", "s*", DML_F_SYM_SPECIAL, sq20_30, 0},
        {"special by name", "sym1", DML_F_SYM_SPECIAL, sym1_lyr, 1},
        {"special by pattern", "sy*", DML_F_SYM_SPECIAL, sym1_lyr, 1},
        {"pattern misses", "x*", DML_F_SYM_SPECIAL, sym1_lyr, 0},
    };
    // Each filter is matched both as parsed and after copying, so the copy must carry every
    // element, pattern and name texts included.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        fsym_filter *f = nullptr;
        ASSERT_EQ(dml__fsym_filter_parse(c.filter, 0, &f), E_OK);
        EXPECT_EQ(dml__fsym_filter_match(c.sym_type, c.sym, f), c.want);
        fsym_filter *copy = nullptr;
        ASSERT_EQ(dml__fsym_filter_copy(f, &copy), E_OK);
        EXPECT_EQ(dml__fsym_filter_match(c.sym_type, c.sym, copy), c.want);
        dml__fsym_filter_free(copy);
        dml__fsym_filter_free(f);
    }
    // A null filter matches everything, here a square of size 1.
    EXPECT_EQ(dml__fsym_filter_match(DML_F_SYM_SQUARE, 1, nullptr), 1);
}

TEST_F(DmlFsymFilter, text_form)
{
    // Texts written in the unit system they were read in come back as read, letter case and
    // special names included; separators alone are written as an empty string.
    EXPECT_EQ(round_trip("R*", 0, 0), "R*");
    EXPECT_EQ(round_trip("r10;s20;abc", 0, 0), "r10;s20;abc");
    EXPECT_EQ(round_trip("r10", 0, 1), "r254");
    EXPECT_EQ(round_trip(";;", 0, 0), "");
    char *s = nullptr;
    // Converts the mil text straight to the other unit system, giving the same r254 as a parse
    // followed by to_str with units 1.
    ASSERT_EQ(dml__fsym_filter_trans("r10", 0, &s), E_OK);
    EXPECT_STREQ(s, "r254");
    GEN_FREE(s);
}
