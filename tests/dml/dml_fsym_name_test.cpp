/* dml_fsym_name_test.cpp
 *     Names of derived symbols: numbers, resize and rotation texts, the
 *     stretched and derived name parsers, shortened unique names, and the
 *     base of a derived symbol. */
#include "dml_fixture.h"
#include "dml_test_util.h"

#include <cstring>
#include <string>

namespace {

} // namespace

TEST(dml_fsym_name, number_texts)
{
    struct num_case {
        const char *text;
        double value;
        int ok;
    };
    // The value comes from the longest leading number, ignoring trailing text as in 2.5_350 and "
    // 1e2x". ok is cleared for redundant zero forms (00, 0.00, -0, +0), for empty or non-numeric
    // text, and for 0.0000001 although its value is read.
    const num_case cases[] = {
        {"0", 0, 1},          {"0.", 0, 1},         {"0.0", 0, 1},      {"00", 0, 0},        {"0.00", 0, 0},
        {"-0", 0, 0},         {"+0", 0, 0},         {"abc", 0, 0},      {"", 0, 0},          {"0.0000001", 1e-7, 0},
        {"2.5_350", 2.5, 1},  {" 1e2x", 100, 1},    {"-3", -3, 1},      {".5", 0.5, 1},      {"1e", 1, 1},
    };
    for (const num_case &c : cases) {
        SCOPED_TRACE(c.text);
        // v and ok start at values no case expects, so an output left unwritten fails the check.
        double v = -99;
        int ok = -1;
        ASSERT_EQ(dml__fsym_num_parse(c.text, &v, &ok), E_OK);
        EXPECT_DOUBLE_EQ(v, c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(dml_fsym_name, resize_texts)
{
    struct fmt_case {
        const char *id;
        int units, size;
        const char *name;
    };
    // Sizes are internal units at 10160 per mil, or 400 per micron: 25400 is 2.5, -10160 is -1,
    // 40000 microns-units is 100. 10170 is 1.000984 mils, written as 1.001, and 1.001 × 10160
    // reads back as 10170, so each name parses back to its exact size.
    const fmt_case fmts[] = {
        {"mils", 0, 25400, "pad1..inc..2.5"},
        {"shrink", 0, -10160, "pad1..inc..-1"},
        {"thousandth", 0, 10170, "pad1..inc..1.001"},
        {"microns", 1, 40000, "pad1..inc..100"},
    };
    for (const fmt_case &c : fmts) {
        SCOPED_TRACE(c.id);
        char name[LEN_NAME + 1] = "";
        ASSERT_EQ(dml__fsym_inc_format(name, c.units, "pad1", c.size), E_OK);
        EXPECT_STREQ(name, c.name);
        char base[LEN_NAME + 1] = "";
        int resize = 0;
        ASSERT_EQ(dml__fsym_inc_parse(name, c.units, base, &resize), E_OK);
        EXPECT_STREQ(base, "pad1");
        EXPECT_EQ(resize, c.size) << "parsing gives the size back";
    }
    char name[LEN_NAME + 1] = "";
    // The setting is raised at level 8 and the cached precision flag is reset both before and
    // after, so only this one call sees it. 10161 is 1.0000984 mils: four decimals give 1.0001,
    // while three give 1.000, written as 1.
    dml_test_cfg_rows();
    gen__cfg_set_level("edt_sym_hi_prec", "yes", 8);
    dml__data_sym_hi_prec_reset();
    int st = dml__fsym_inc_format(name, 0, "pad1", 10161);
    gen__cfg_set_level("edt_sym_hi_prec", nullptr, 8);
    dml__data_sym_hi_prec_reset();
    ASSERT_EQ(st, E_OK);
    EXPECT_STREQ(name, "pad1..inc..1.0001") << "a fourth decimal under edt_sym_hi_prec";
    ASSERT_EQ(dml__fsym_inc_format(name, 0, "pad1", 10161), E_OK);
    EXPECT_STREQ(name, "pad1..inc..1") << "three decimals otherwise";
    // 58 characters of base plus the 10-character suffix ..inc..2.5 make 68, over the 64 limit.
    std::string long_base(58, 'a');
    EXPECT_EQ(quiet([&] { return dml__fsym_inc_format(name, 0, long_base.c_str(), 25400); }), DML_FSYM_STATUS_ARG)
        << "a name over 64 characters";

    struct parse_case {
        const char *name;
        int units;
        const char *base;
        int resize;
    };
    // Only a single ..inc.. followed by a well-formed nonzero number is split off. A rotation or
    // unit after it, a zero, nothing, or a second marker leaves the whole name as base with resize
    // 0. -1e1 mils gives -101600, and 25.4 microns gives 10160.
    const parse_case parses[] = {
        {"pad1..inc..2.5_90", 0, "pad1..inc..2.5_90", 0},
        {"pad1..inc..2mil", 0, "pad1..inc..2mil", 0},
        {"pad1..inc..0", 0, "pad1..inc..0", 0},
        {"pad1..inc..", 0, "pad1..inc..", 0},
        {"pad1", 0, "pad1", 0},
        {"a..inc..b..inc..1", 0, "a..inc..b..inc..1", 0},
        {"a..inc..-1e1", 0, "a", -101600},
        {"a..inc..25.4", 1, "a", 10160},
    };
    for (const parse_case &c : parses) {
        SCOPED_TRACE(c.name);
        char base[LEN_NAME + 1] = "";
        // resize starts at -1, so the 0 expected for rejected names must actually be written.
        int resize = -1;
        ASSERT_EQ(dml__fsym_inc_parse(c.name, c.units, base, &resize), E_OK);
        EXPECT_STREQ(base, c.base);
        EXPECT_EQ(resize, c.resize);
    }
}

TEST(dml_fsym_name, rotation_suffixes)
{
    struct rot_case {
        const char *name;
        int rotated;
        const char *base;
        double rotation;
        int mirror;
    };
    // A final underscore followed by an angle, by an angle and m, or by m alone marks a rotated
    // name, and the base is everything before that underscore. Text such as 90x or mm after it, or
    // nothing at all, is not a rotation.
    const rot_case cases[] = {
        {"pad1_90", 1, "pad1", 90, 0},      {"pad1_22.5m", 1, "pad1", 22.5, 1}, {"pad1_m", 1, "pad1", 0, 1},
        {"a_b_270", 1, "a_b", 270, 0},      {"pad1_90x", 0, "", 0, 0},          {"pad1_90mm", 0, "", 0, 0},
        {"pad1", 0, "", 0, 0},              {"pad1_", 0, "", 0, 0},             {"pad1_mm", 0, "", 0, 0},
    };
    for (const rot_case &c : cases) {
        SCOPED_TRACE(c.name);
        int rotated = -1, mirror = -1;
        double rot = -1;
        char base[LEN_NAME + 1] = "";
        ASSERT_EQ(dml__fsym_rot_parse(c.name, &rotated, base, &rot, &mirror), E_OK);
        EXPECT_EQ(rotated, c.rotated);
        // base, rotation and mirror are checked only for rotated names.
        if (!c.rotated)
            continue;
        EXPECT_STREQ(base, c.base);
        EXPECT_DOUBLE_EQ(rot, c.rotation);
        EXPECT_EQ(mirror, c.mirror);
    }

    char base[LEN_NAME + 1];
    double rot = -1;
    // rot_split splits off a trailing numeric angle; when the last part is not a number, the whole
    // name stays as base with angle 0.
    ASSERT_EQ(dml__fsym_rot_split("a_b_45.5", base, &rot), E_OK);
    EXPECT_STREQ(base, "a_b");
    EXPECT_DOUBLE_EQ(rot, 45.5);
    ASSERT_EQ(dml__fsym_rot_split("a_b_45x", base, &rot), E_OK);
    EXPECT_STREQ(base, "a_b_45x");
    EXPECT_DOUBLE_EQ(rot, 0);
}

TEST(dml_fsym_name, stretched_names)
{
    struct vst_case {
        const char *name;
        int ok;
        const char *base, *less_angle;
        int x, y;
        double angle;
    };
    // A stretch name is base_vst_X_Y with an optional _angle; X and Y are in mils, so 2 gives
    // 20320. less_angle drops only a real angle, so a trailing underscore stays in it. The base
    // may be empty or hold an earlier stretch. 12345678 mils overflows and clamps to 2147483647,
    // whereas nine digits, a negative angle, a later inc or enl, 00, or missing parts are
    // rejected.
    const vst_case cases[] = {
        {"pad1_vst_2_3", 1, "pad1", "pad1_vst_2_3", 20320, 30480, 0},
        {"pad1_vst_2_3_45", 1, "pad1", "pad1_vst_2_3", 20320, 30480, 45},
        {"pad1_vst_2_3_", 1, "pad1", "pad1_vst_2_3_", 20320, 30480, 0},
        {"_vst_1.5_-2", 1, "", "_vst_1.5_-2", 15240, -20320, 0},
        {"a_vst_9_9_vst_1_2", 1, "a_vst_9_9", "a_vst_9_9_vst_1_2", 10160, 20320, 0},
        {"pad1_vst_12345678_3", 1, "pad1", "pad1_vst_12345678_3", 2147483647, 30480, 0},
        {"pad1_vst_123456789_3", 0, "", "", 0, 0, 0},
        {"pad1_vst_2_123456789", 0, "", "", 0, 0, 0},
        {"pad1_vst_2_", 0, "", "", 0, 0, 0},
        {"pad1_vst_2", 0, "", "", 0, 0, 0},
        {"pad1_vst__3", 0, "", "", 0, 0, 0},
        {"pad1_vst_2_3_-5", 0, "", "", 0, 0, 0},
        {"pad1_vst_2_3_inc_1", 0, "", "", 0, 0, 0},
        {"pad1_vst_2_3_enl_1", 0, "", "", 0, 0, 0},
        {"pad1_vst_00_3", 0, "", "", 0, 0, 0},
        {"pad1_vst_x_3", 0, "", "", 0, 0, 0},
        {"pad1_2_3", 0, "", "", 0, 0, 0},
    };
    for (const vst_case &c : cases) {
        SCOPED_TRACE(c.name);
        int ok = -1, x = 0, y = 0;
        double angle = -1;
        char base[LEN_NAME + 1] = "", less[LEN_NAME + 1] = "";
        ASSERT_EQ(dml__fsym_vst_parse(c.name, &ok, base, less, &x, &y, &angle), E_OK);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok)
            continue;
        EXPECT_STREQ(base, c.base);
        EXPECT_STREQ(less, c.less_angle);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_DOUBLE_EQ(angle, c.angle);
    }
    int ok = -1;
    // With every output but ok null, validity is still reported.
    ASSERT_EQ(dml__fsym_vst_parse("pad1_vst_2_3", &ok, nullptr, nullptr, nullptr, nullptr, nullptr), E_OK)
        << "every output may be absent";
    EXPECT_EQ(ok, 1);
}

TEST(dml_fsym_name, derived_name_parts)
{
    struct parse_case {
        const char *name;
        int ok;
        const char *base;
        int offset;
        double rotation;
        int is_std;
    };
    // A derived name is a base, then an optional _inc_ offset in mils, then an optional _angle;
    // is_std is 1 when the base is a standard name such as r10. The ..inc.. form is not derived
    // here. A construct+ base needs digits after the plus. On failure the base may keep what was
    // read, as with pad1_inc_x, or be emptied.
    const parse_case cases[] = {
        {"r10_45", 1, "r10", 0, 45, 1},
        {"rect20x30_90", 1, "rect20x30", 0, 90, 1},
        {"pad1", 1, "pad1", 0, 0, 0},
        {"pad1_inc_2.5_350", 1, "pad1", 25400, 350, 0},
        {"pad1_inc_-1", 1, "pad1", -10160, 0, 0},
        {"pad1_inc_2_x_90", 1, "pad1", 20320, 90, 0},
        {"pad1_inc_x", 0, "pad1", 0, 0, 0},
        {"pad1..inc..2", 0, "pad1..inc..2", 0, 0, 0},
        {"pad1_vst_2_3_45", 1, "pad1_vst_2_3", 0, 45, 0},
        {"construct+3_inc_1_90", 1, "construct+3", 10160, 90, 0},
        {"construct+3_90", 1, "construct+3", 0, 90, 0},
        {"construct+3", 1, "construct+3", 0, 0, 0},
        {"construct+", 0, "", 0, 0, 0},
        {"construct+x", 0, "", 0, 0, 0},
        {"construct+3x_inc_1", 0, "", 0, 0, 0},
        {"construct_vst_1_2_inc_3", 1, "construct_vst_1_2", 30480, 0, 0},
    };
    for (const parse_case &c : cases) {
        SCOPED_TRACE(c.name);
        int ok = -1, offset = -1, is_std = -1;
        double rot = -1;
        // base starts as "x", so an empty result must be written.
        char base[LEN_NAME + 1] = "x";
        ASSERT_EQ(dml__fsym_name_parse(c.name, &ok, base, &offset, &rot, &is_std), E_OK);
        EXPECT_EQ(ok, c.ok);
        EXPECT_STREQ(base, c.base);
        EXPECT_EQ(offset, c.offset);
        EXPECT_DOUBLE_EQ(rot, c.rotation);
        EXPECT_EQ(is_std, c.is_std);
    }
    int ok = 0;
    // Unlike vst_parse and fsym_base, null outputs here are an argument error.
    EXPECT_EQ(quiet([&] { return dml__fsym_name_parse("pad1", &ok, nullptr, nullptr, nullptr, nullptr); }),
              DML_FSYM_STATUS_ARG);
}

TEST(dml_fsym_name, stretched_base_encoding)
{
    struct code_case {
        const char *id;
        bool encode;
        const char *in, *out;
    };
    // Encoding shortens construct to cnstrct and turns the last _inc_ into _enl_; decoding
    // reverses both, but leaves a name with a _vst_ part as it is.
    const code_case cases[] = {
        {"construct and last inc", true, "construct+1_inc_2_inc_3", "cnstrct+1_inc_2_enl_3"},
        {"no construct", true, "pad_inc_2", "pad_enl_2"},
        {"decode", false, "cnstrct+1_inc_2_enl_3", "construct+1_inc_2_inc_3"},
        {"decode keeps a stretched construct", false, "cnstrct+1_vst_1_2", "cnstrct+1_vst_1_2"},
    };
    for (const code_case &c : cases) {
        SCOPED_TRACE(c.id);
        char name[LEN_NAME + 1];
        // Copied into a writable buffer, since encode and decode change the name in place.
        gen__str_cpy(name, c.in, LEN_NAME);
        ASSERT_EQ(c.encode ? dml__fsym_vst_encode(name) : dml__fsym_vst_decode(name), E_OK);
        EXPECT_STREQ(name, c.out);
    }
    // The longer replacement for the last _b is refused, and the text is left unchanged.
    char text[] = "a_b_b";
    EXPECT_EQ(quiet([&] { return dml__fsym_replace_last(text, "_b", "_cc"); }), DML_FSYM_STATUS_ARG);
    EXPECT_STREQ(text, "a_b_b");
    // A rotation suffix passes, while either offset form, _inc_ or ..inc.., is rejected.
    EXPECT_EQ(dml__fsym_check_no_offset("pad1_90"), E_OK);
    EXPECT_EQ(quiet([] { return dml__fsym_check_no_offset("pad1_inc_2"); }), DML_FSYM_STATUS_ARG);
    EXPECT_EQ(quiet([] { return dml__fsym_check_no_offset("pad1..inc..2"); }), DML_FSYM_STATUS_ARG);
}

using DmlFsymName = DmlJob;

TEST_F(DmlFsymName, rotation_names)
{
    int pad1 = NULL_DID, derived = NULL_DID;
    // pad1 and a derived name carrying a 2.5-mil offset at 350 degrees, plus a standard rect20x30
    // created from its library description.
    ASSERT_EQ(dml__fsym_create(job, "pad1", &pad1, 1), E_OK);
    ASSERT_EQ(dml__fsym_create(job, "pad1_inc_2.5_350", &derived, 1), E_OK);
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    ASSERT_EQ(dml__fsymlib_name_to_struc("rect20x30", 0, &s), E_OK);
    int rect = NULL_DID;
    ASSERT_EQ(dml__fsym_create_standard(job, &s, 0, &rect), E_OK);
    struct rot_case {
        const char *id;
        int sym_type, sym;
        double angle;
        int mirror;
        const char *name;
    };
    // The angle adds to the rotation already in a derived name, modulo 360: 350+20 gives 10, and
    // 350+10 gives 0, which is then dropped, leaving only m. Round and square sizes are written in
    // mils, and whole degrees carry no decimals.
    const rot_case cases[] = {
        {"whole degrees", DML_F_SYM_ROUND, 101600, 90, 0, "r10_90"},
        {"half degrees", DML_F_SYM_ROUND, 101600, 22.5, 0, "r10_22.5"},
        {"mirrored", DML_F_SYM_SQUARE, 101600, 90, 1, "s10_90m"},
        {"mirror alone", DML_F_SYM_ROUND, 101600, 0, 1, "r10_m"},
        {"nothing", DML_F_SYM_ROUND, 101600, 0, 0, "r10"},
        {"special", DML_F_SYM_SPECIAL, pad1, 45, 0, "pad1_45"},
        {"derived adds up", DML_F_SYM_SPECIAL, derived, 20, 0, "pad1_inc_2.5_10"},
        {"derived back to zero", DML_F_SYM_SPECIAL, derived, 10, 1, "pad1_inc_2.5_m"},
        {"standard special", DML_F_SYM_SPECIAL, rect, 270, 0, "rect20x30_270"},
    };
    for (const rot_case &c : cases) {
        SCOPED_TRACE(c.id);
        char name[LEN_NAME + 1] = "";
        ASSERT_EQ(dml__fsym_rot_name(c.sym_type, c.sym, c.angle, c.mirror, name), E_OK);
        EXPECT_STREQ(name, c.name);
    }
    char name[LEN_NAME + 1];
    // Both 360 and -1 are rejected as angles.
    EXPECT_EQ(quiet([&] { return dml__fsym_rot_name(DML_F_SYM_ROUND, 101600, 360, 0, name); }),
              DML_FSYM_STATUS_ARG);
    EXPECT_EQ(quiet([&] { return dml__fsym_rot_name(DML_F_SYM_ROUND, 101600, -1, 0, name); }),
              DML_FSYM_STATUS_ARG);
}

TEST_F(DmlFsymName, unique_names)
{
    char name[LEN_NAME + 1] = "";
    int full = -1;
    // A name that fits is simply base plus suffix, with full 1.
    ASSERT_EQ(dml__fsym_unique_name("pad1", "_90", job, name, &full), E_OK);
    EXPECT_STREQ(name, "pad1_90");
    EXPECT_EQ(full, 1);

    /* A long base whose trunk ends in "+3": numbering goes on from 4, and
     * a number the job already holds is skipped. */
    std::string trunk(50, 'a');
    std::string base = trunk + "+3_inc_2.5";
    int lyrid = NULL_DID;
    ASSERT_EQ(dml__fsym_create(job, (trunk + "+4").c_str(), &lyrid, 1), E_OK);
    testing::internal::CaptureStderr();
    // 50 characters, then +3_inc_2.5 (10) and the 17-character stretch suffix make 77, too long.
    // The name is cut to trunk plus the next free number (+4 is taken, so +5), full is 0, and a
    // too-long message goes to stderr.
    ASSERT_EQ(dml__fsym_unique_name(base.c_str(), "_vst_12.5_20.5_45", job, name, &full), E_OK);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(name, (trunk + "+5").c_str());
    EXPECT_EQ(full, 0);
    EXPECT_NE(log.find("is too long"), std::string::npos) << log;

    ASSERT_EQ(quiet([&] { return dml__fsym_unique_name("cnstrct+1_inc_2", "_vst_1_2", job, name, &full); }), E_OK);
    EXPECT_STREQ(name, "cnstrct+1_enl_2_vst_1_2") << "a stretch suffix encodes the base";

    // 60 characters plus _inc_1_90 make 69, too long; with no +n in the base the count starts at
    // 1, giving 62 characters.
    std::string plain(60, 'b');
    ASSERT_EQ(quiet([&] { return dml__fsym_unique_name(plain.c_str(), "_inc_1_90", job, name, &full); }), E_OK);
    EXPECT_STREQ(name, (plain + "+1").c_str()) << "without a number the count starts at 1";

    // 62 characters plus +1 would be 64, over 63, so LONG is returned; 64 characters fail the same
    // way.
    std::string too_long(62, 'c');
    EXPECT_EQ(quiet([&] { return dml__fsym_unique_name(too_long.c_str(), "_90", job, name, &full); }),
              DML_FSYM_STATUS_LONG)
        << "the shortened name itself exceeds 63 characters";
    std::string no_trunk(64, 'd');
    EXPECT_EQ(quiet([&] { return dml__fsym_unique_name(no_trunk.c_str(), "_90", job, name, &full); }),
              DML_FSYM_STATUS_LONG);
}

TEST_F(DmlFsymName, offset_names)
{
    int pad1 = NULL_DID;
    ASSERT_EQ(dml__fsym_create(job, "pad1", &pad1, 1), E_OK);
    struct inc_case {
        const char *id;
        const char *base;
        int offset;
        double rotation;
        int offset_after;
        const char *name;
    };
    // The offset is rounded to a thousandth of a mil and written back: 25401 is 2.500098 mils, so
    // it becomes 2.5 and 25400. A zero offset writes only the rotation. base_sym receives pad1's
    // layer id.
    const inc_case cases[] = {
        {"rounded to a thousandth", "pad1", 25401, 0, 25400, "pad1..inc..2.5"},
        {"with rotation", "pad1", -10160, 90, -10160, "pad1..inc..-1_90"},
        {"rotation alone", "pad1", 0, 45.5, 0, "pad1_45.5"},
    };
    for (const inc_case &c : cases) {
        SCOPED_TRACE(c.id);
        int offset = c.offset, base_sym = -5;
        char name[LEN_NAME + 1] = "";
        ASSERT_EQ(dml__fsym_inc_name(pcb, c.base, &offset, c.rotation, &base_sym, name), E_OK);
        EXPECT_EQ(base_sym, pad1);
        EXPECT_EQ(offset, c.offset_after);
        EXPECT_STREQ(name, c.name);
    }
    int offset = 7, base_sym = -5;
    char name[LEN_NAME + 1] = "untouched";
    // For an unknown base only base_sym is written, as NULL_DID; offset and name stay as passed.
    ASSERT_EQ(dml__fsym_inc_name(job, "nosuch", &offset, 0, &base_sym, name), E_OK);
    EXPECT_EQ(base_sym, NULL_DID);
    EXPECT_EQ(offset, 7);
    EXPECT_STREQ(name, "untouched");
}

TEST_F(DmlFsymName, base_of_derived_symbols)
{
    int pad1 = NULL_DID, big = NULL_DID, turned = NULL_DID;
    ASSERT_EQ(dml__fsym_create(job, "pad1", &pad1, 1), E_OK);
    ASSERT_EQ(dml__fsym_create(job, "pad1_inc_1", &big, 1), E_OK);
    ASSERT_EQ(dml__fsym_create(job, "r10_spc", &turned, 1), E_OK);
    // Dependency records give big the special base pad1 with a 1-mil offset, and turned a 10-mil
    // round base rotated by 30 degrees.
    ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(big), pad1, DML_F_SYM_SPECIAL), E_OK);
    ASSERT_EQ(dml__data_dependent_set_offset(ENT_PARENT(big), 10160), E_OK);
    ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(turned), 101600, DML_F_SYM_ROUND), E_OK);
    ASSERT_EQ(dml__data_dependent_set_rotation(ENT_PARENT(turned), 30), E_OK);

    struct base_case {
        const char *id;
        int sym, units;
        const char *name;
        int has_base, offset;
        double rotation;
        int base_sym;
    };
    // A symbol without a record reports no base and returns itself as base_sym. A special base is
    // named and returned. A round base is named in the requested units, r254 in microns, while
    // base_sym stays the derived symbol.
    const base_case cases[] = {
        {"not derived", pad1, 0, "", 0, 0, 0, pad1},
        {"special base", big, 0, "pad1", 1, 10160, 0, pad1},
        {"round base in microns", turned, 1, "r254", 1, 0, 30, turned},
    };
    for (const base_case &c : cases) {
        SCOPED_TRACE(c.id);
        char name[LEN_NAME + 1] = "x";
        int has = -1, offset = -1, base_sym = -1;
        double rot = -1;
        ASSERT_EQ(dml__fsym_base(c.sym, c.units, name, &has, &offset, &rot, &base_sym), E_OK);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(has, c.has_base);
        EXPECT_EQ(offset, c.offset);
        EXPECT_DOUBLE_EQ(rot, c.rotation);
        EXPECT_EQ(base_sym, c.base_sym);
    }
    ASSERT_EQ(dml__fsym_base(big, 0, nullptr, nullptr, nullptr, nullptr, nullptr), E_OK)
        << "every output may be absent";
    EXPECT_EQ(quiet([&] { return dml__fsym_base(pcb_lyrs[0], 0, nullptr, nullptr, nullptr, nullptr, nullptr); }),
              DML_FSYM_STATUS_ARG);

    int job2 = dml_test_create(DML_ENT_TYPE_JOB, "job2", ROOT_ID);
    dml_data_arg a = DML_ARG("job_atrid", dml_test_create(DML_ENT_TYPE_ATR, "attr", job2));
    ASSERT_EQ(dml__data_set(job2, &a, 1), E_OK);
    int elsewhere = NULL_DID;
    ASSERT_EQ(dml__fsym_create(job2, "other", &elsewhere, 1), E_OK);
    // Pointing big's record at a symbol of job2 gives a special base outside big's job.
    ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(big), elsewhere, DML_F_SYM_SPECIAL), E_OK);
    EXPECT_EQ(quiet([&] { return dml__fsym_base(big, 0, nullptr, nullptr, nullptr, nullptr, nullptr); }),
              DML_FSYM_STATUS_ARG)
        << "a special base the job does not hold";
    // job2 was made here rather than by the fixture, so it is removed here.
    EXPECT_EQ(dml__data_delete_no_record(job2), E_OK);
}
