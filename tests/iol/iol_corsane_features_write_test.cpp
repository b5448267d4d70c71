/* Writing features files: the round trip of every record kind in an inch
 * and a millimetre file, the number forms of the records, the symbol field
 * of derived symbols, symbol matching, empty texts and the attribute
 * sections and parts. */
#include "iol_cfg_rows.h"
#include "iol_corsane_features_fixture.h"
#include "iol_test_util.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <vector>

using namespace iol_test;
namespace fs = std::filesystem;

namespace
{

// Test fixture built on features_job, with helpers that make user symbols, features and layers,
// write a layer to a path, and read back the written file and its checksum companion.
class features_write : public features_job
{
protected:
    // Ids of the two user symbols made by add_user_symbols. free_angle_and_derived_rotation reuses
    // them for "base" and "base_90". They hold NULL_DID until set.
    int sq = NULL_DID, sq5 = NULL_DID;

    void SetUp() override
    {
        features_job::SetUp();
        iol_test_cfg_rows_files();
        // The round trip test later reads the SIZE and SUM values from the ".sum" companion file
        // written beside each output file.
        gen__cfg_set_level("iol_create_checksum", nullptr, GEN_CFG_LEVEL_JOX);
    }

    /* The attribute definitions of the round trip, in number order. */
    void add_round_trip_defs()
    {
        add_def("b_flag", DML_ATR_TYPE_BOL);
        add_def("t_name", DML_ATR_TYPE_TXT);
        add_def("o_level", DML_ATR_TYPE_OPT);
        add_def("i_count", DML_ATR_TYPE_INT);
        add_def("f_size", DML_ATR_TYPE_FLT);
        /* feature attributes only: a symbol entity made while reading takes none */
        dml_atr_struc *a = (dml_atr_struc *)ENT_PTR(atrid).any;
        // Every definition added so far gets the feature mask, replacing the mask add_def gave it.
        // The layer's attribute view is then refreshed so that reading sees the new definitions.
        for (int k = 0; k < a->num_elem; k++)
            a->elem[k].ent_mask = DML_ATR_MASK_FEATURE;
        ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK);
    }

    /* A user symbol "sq" and its copy enlarged by 5 mils. */
    void add_user_symbols()
    {
        /* one surface each, as a resize finds its copy only for such a symbol */
        sq = square_symbol("sq", 20 * MIL);
        // The side is 25 mils, the 20 mils of sq plus the 5 mils given to derive below.
        sq5 = square_symbol("sq..inc..5", 25 * MIL);
        // Marks sq5 as sq resized by 5 mils with no rotation. record_forms expects "$0 sq..inc..5"
        // to be written back as sq with a resize of 5.
        derive(sq5, sq, 5 * MIL, 0);
    }

    int square_symbol(const char *name, int side)
    {
        int lyrid = NULL_DID;
        // The returned lyrid is the symbol's own layer, and that layer receives the square
        // surface.
        EXPECT_EQ(dml__fsym_create(job, name, &lyrid, 1), E_OK) << all_reports();
        // Half the side; a 20 mil side gives corners at plus and minus 10 mils.
        const int h = side / 2;
        mat_point_struc pts[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
        dml_f_struc f;
        EXPECT_EQ(dml__f_surface_from_cont(&f, pts, 4), E_OK);
        EXPECT_EQ(dml__f_add(lyrid, &f, nullptr, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        return lyrid;
    }

    static void derive(int sym, int src, int offset, double rotation)
    {
        // The derivation fields live on the step that is the symbol layer's parent.
        dml_stp_struc *s = ENT_PTR(ENT_PARENT(sym)).stp;
        s->dep_orig_id = src;
        s->dep_orig_type = DML_F_SYM_SPECIAL;
        s->dep_resize = offset;
        s->dep_rotation = rotation;
    }

    int new_layer(const char *name)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name, pcb, 0, &id), E_OK);
        return id;
    }

    /* The layer's symbol list as the layer writer hands it over. */
    static std::vector<iol_fsym_struc> symbol_list(int lyrid)
    {
        dml_fsym_hist_struc *hist = nullptr;
        int num = 0, alloc = 0;
        // Fills hist with every symbol the layer's features use, as type and value pairs. num
        // gives the count, and hist is freed once it has been copied into the vector.
        EXPECT_EQ(dml__f_fsym_hist(&lyrid, 1, nullptr, DML_F_FIND_ALL, &hist, &num, &alloc), E_OK);
        std::vector<iol_fsym_struc> list;
        for (int i = 0; i < num; i++)
            list.push_back({hist[i].sym_type, hist[i].sym});
        if (hist)
            GEN_FREE(hist);
        return list;
    }

    static int write_layer(int lyrid, const fs::path &p)
    {
        fs::create_directories(p.parent_path());
        std::vector<iol_fsym_struc> list = symbol_list(lyrid);
        // The list from the layer's own histogram is the symbol table the writer receives.
        // symbol_entry_within_ten_units passes a list of its own instead.
        return iol__corsane_write_features(p.c_str(), lyrid, list.data(), (int)list.size());
    }

    /* Reads text into the layer top and writes it back; the written text. */
    std::string rewrite(const std::string &text, int *status_p = nullptr)
    {
        // Input always goes to in/features and output to out/features, so each call overwrites the
        // files of the previous case.
        write_file(dir / "in" / "features", text);
        int status = iol__corsane_read_features((dir / "in" / "features").c_str(), top);
        EXPECT_EQ(status, E_OK) << all_reports();
        status = write_layer(top, dir / "out" / "features");
        // With status_p set, the caller checks the status itself, for writes expected to fail.
        // Without it, any status other than E_OK fails the test.
        if (status_p)
            *status_p = status;
        else
            EXPECT_EQ(status, E_OK) << all_reports();
        return fs::exists(dir / "out" / "features") ? read_file(dir / "out" / "features") : "<none>";
    }

    /* The records of a written file: the lines after the features heading. */
    static std::string records(const std::string &text)
    {
        // Returns an empty string when the heading is absent, as in files with no records.
        const std::string head = "#\n#Layer features\n#\n";
        size_t at = text.find(head);
        return at == std::string::npos ? "" : text.substr(at + head.size());
    }

    static std::string companion_value(const fs::path &p, const std::string &key)
    {
        // For out/features this reads out/.features.sum.
        std::string text = read_file(p.parent_path() / ("." + p.filename().string() + ".sum"));
        size_t at = text.find(key + "=");
        if (at == std::string::npos)
            return "<none>";
        size_t end = text.find('\n', at);
        // Returns the value between "key=" and the end of its line; "SIZE=120\n" gives "120". If
        // no newline follows, end is npos and substr takes the rest of the text.
        return text.substr(at + key.size() + 1, end - at - key.size() - 1);
    }

    int add_f(dml_f_struc *f)
    {
        int ind = -1;
        // ind receives the feature's index on the layer, the index iol__corsane_ind_map_get later
        // maps to a record number.
        EXPECT_EQ(dml__f_add_raw(top, f, &ind), E_OK) << all_reports();
        return ind;
    }

    static dml_f_struc pad(int32_t x, int sym_type, int sym)
    {
        dml_f_struc f;
        // Zeroing first leaves orientation, mirror and angle at 0 unless the caller sets them.
        std::memset(&f, 0, sizeof f);
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&f, sym_type);
        f.sym = sym;
        f.ind = -1;
        f.f.pad = {x, 0};
        return f;
    }

    static dml_f_struc line(int32_t xe, int sym)
    {
        dml_f_struc f;
        std::memset(&f, 0, sizeof f);
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        // Lines always use a round symbol; sym is its size in internal units, e.g. 10 * MIL.
        F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
        f.sym = sym;
        f.ind = -1;
        // Runs from the origin to (xe, 0). With xe = MIL * 1000 the record reads "L 0 0 1 0 0",
        // since 1000 mils are written as 1 in an inch file.
        f.f.line = {0, 0, xe, 0};
        return f;
    }
};

/* ---- Round trip ---- */

struct round_trip_case {
    const char *id;
    // File name under data_dir() / "features_rt"; id names the test instance.
    const char *fixture;
};

// Google Test prints the parameter through this function, so failures show only the case id.
void PrintTo(const round_trip_case &c, std::ostream *os)
{
    *os << c.id;
}

class features_round_trip : public features_write, public ::testing::WithParamInterface<round_trip_case>
{
};

// Two generations: fixture to first through top, then first to second through a fresh layer. Both
// writes must match the fixture byte for byte.
TEST_P(features_round_trip, read_write_read_write_is_byte_identical)
{
    // The user symbols and attribute definitions are created before the first read.
    add_user_symbols();
    add_round_trip_defs();
    const fs::path fixture = data_dir() / "features_rt" / GetParam().fixture;
    const std::string expect = read_file(fixture);
    ASSERT_FALSE(expect.empty());

    ASSERT_EQ(iol__corsane_read_features(fixture.c_str(), top), E_OK) << all_reports();
    const fs::path first = dir / "first" / "features";
    ASSERT_EQ(write_layer(top, first), E_OK) << all_reports();
    EXPECT_EQ(read_file(first), expect);

    // A fresh layer is used so the second read does not add to the features already on top.
    int again = new_layer("again");
    ASSERT_EQ(iol__corsane_read_features(first.c_str(), again), E_OK) << all_reports();
    const fs::path second = dir / "second" / "features";
    ASSERT_EQ(write_layer(again, second), E_OK) << all_reports();
    EXPECT_EQ(read_file(second), expect);

    // The expected SUM adds each byte as a signed char, so a byte above 127 counts as negative.
    // SIZE is the byte count.
    int sum = 0;
    for (char ch : expect)
        sum += (signed char)ch;
    EXPECT_EQ(companion_value(second, "SIZE"), std::to_string(expect.size()));
    EXPECT_EQ(companion_value(second, "SUM"), std::to_string(sum));
    // No temporary file may remain beside the output after the write.
    EXPECT_FALSE(fs::exists(dir / "second" / "features.tmp"));
}

INSTANTIATE_TEST_SUITE_P(files, features_round_trip,
                         ::testing::Values(round_trip_case{"inch", "inch"}, round_trip_case{"mm", "mm"}),
                         [](const ::testing::TestParamInfo<round_trip_case> &i) { return std::string(i.param.id); });

/* ---- Records ---- */

TEST_F(features_write, record_forms)
{
    add_user_symbols();
    int base = NULL_DID, base_90 = NULL_DID;
    ASSERT_EQ(dml__fsym_create(job, "base", &base, 0), E_OK) << all_reports();
    ASSERT_EQ(dml__fsym_create(job, "base_90", &base_90, 0), E_OK) << all_reports();
    derive(base_90, base, 0, 90);
    // Each case gives an input text and the records expected after the rewrite. Derived names come
    // back as their source with the derivation folded in: sq..inc..5 with resize 0 becomes sq with
    // resize 5, and base_90 at 90 becomes base at 180.
    struct {
        const char *id;
        const char *in;
        const char *records;
    } cases[] = {
        {"quarter turn code 3", "$0 r10\nP 0 0 0 P 0 3\n", "P 0 0 0 P 0 8 270\n"},
        {"old mirrored code 6", "$0 r10\nP 0 0 0 P 0 6\n", "P 0 0 0 P 0 9 180\n"},
        {"line ends with a blank", "$0 r10\nL 0 0 1 0 0 x 8193\n", "L 0 0 1 0 0 N 1 \n"},
        {"inch: one unit in 8 decimals", "$0 r10\nL 0.0000001 -1.2345 0 0 0 P 0\n", "L 0.0000001 -1.2345 0 0 0 P 0 \n"},
        {"mm: one unit in 6 decimals", "U MM\n$0 r254\nL 0.000003 -12.5 0 0 0 P 0\n", "L 0.000003 -12.5 0 0 0 P 0 \n"},
        {"arc", "$0 r10\nA 0 0 1 0 0.5 0 0 p 0 y\n", "A 0 0 1 0 0.5 0 0 P 0 Y\n"},
        {"resized user symbol", "$0 sq\nP 0 0 -1 0 5 P 0 8 0\n", "P 0 0 -1 0 5 P 0 8 0\n"},
        {"resized user symbol in microns", "U MM\n$0 sq I\nP 0 0 -1 0 127 P 0 8 0\n", "P 0 0 -1 0 127 P 0 8 0\n"},
        {"derived name reads as its source resized", "$0 sq..inc..5\nP 0 0 0 P 0 8 0\n", "P 0 0 -1 0 5 P 0 8 0\n"},
        {"derived name reads as its source turned", "$0 base_90\nP 0 0 0 P 0 8 90\n", "P 0 0 0 P 0 8 180\n"},
        {"text angle and version", "T 1 1 standard N 9 45 0.1 0.1 0.50000 'a' 0\n",
         "T 1 1 standard N 9 45 0.1 0.1 0.50000 'a' 0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts on an emptied layer with units reset to 0, so units set while reading a
        // "U MM" case do not carry into the next case.
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        dml_table[top].ptr.lyr->units = 0;
        EXPECT_EQ(records(rewrite(c.in)), c.records);
    }
}

TEST_F(features_write, free_angle_and_derived_rotation)
{
    // The members sq and sq5 are reused here for "base" and its 90 degree derivative "base_90".
    ASSERT_EQ(dml__fsym_create(job, "base", &sq, 0), E_OK) << all_reports();
    ASSERT_EQ(dml__fsym_create(job, "base_90", &sq5, 0), E_OK) << all_reports();
    derive(sq5, sq, 0, 90);
    dml_f_struc free = pad(0, DML_F_SYM_ROUND, 10 * MIL);
    F_SET_ORIENT(&free, DML_F_ORIENT_FREE);
    F_SET_MIRROR(&free, 1);
    // The free angle is 0.5, written as 28.6479: 0.5 × 180 / π ≈ 28.6479.
    free.angle = 0.5;
    add_f(&free);
    // A pad at x = 1000 mils with the derived symbol and orientation 1. It is expected back as
    // base at 180, with x written as 1.
    dml_f_struc turned = pad(MIL * 1000, DML_F_SYM_SPECIAL, sq5);
    F_SET_ORIENT(&turned, 1);
    add_f(&turned);
    dml_f_struc plain = pad(MIL * 2000, DML_F_SYM_SPECIAL, sq);
    add_f(&plain);
    ASSERT_EQ(write_layer(top, dir / "out" / "features"), E_OK) << all_reports();
    std::string text = read_file(dir / "out" / "features");
    // The symbol table lists r10 and base only; base_90 is written as its source.
    EXPECT_NE(text.find("$0 r10\n$1 base I\n\n"), std::string::npos) << text;
    EXPECT_EQ(records(text), "P 0 0 0 P 0 9 28.6479\n"
                             "P 1 0 1 P 0 8 180\n"
                             "P 2 0 1 P 0 8 0\n");
}

// The written symbol must lie within ten units of a list entry: 10 above or below passes, and 11
// above fails with IOL_CORSANE_STATUS_ARG.
TEST_F(features_write, symbol_entry_within_ten_units)
{
    struct {
        const char *id;
        int32_t sym;
        int status;
    } cases[] = {
        {"equal", 10 * MIL, E_OK},
        {"ten above", 10 * MIL + 10, E_OK},
        {"ten below", 10 * MIL - 10, E_OK},
        {"eleven above", 10 * MIL + 11, IOL_CORSANE_STATUS_ARG},
    };
    const fs::path p = dir / "out" / "features";
    fs::create_directories(p.parent_path());
    // Known old content, so the test can see that a failed write leaves the existing file
    // untouched.
    write_file(p, "old\n");
    iol_fsym_struc list[] = {{DML_F_SYM_ROUND, 10 * MIL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        dml_f_struc f = line(MIL * 1000, c.sym);
        add_f(&f);
        EXPECT_EQ(iol__corsane_write_features(p.c_str(), top, list, 1), c.status) << all_reports();
        if (c.status == E_OK) {
            EXPECT_EQ(records(read_file(p)), "L 0 0 1 0 0 P 0 \n");
            // Restores the old content for the next case.
            write_file(p, "old\n");
        } else {
            EXPECT_EQ(read_file(p), "old\n") << "a failed write keeps the old file";
        }
        EXPECT_FALSE(fs::exists(dir / "out" / "features.tmp"));
    }
}

TEST_F(features_write, empty_text_writes_no_record_and_takes_no_number)
{
    dml_f_struc a = line(MIL * 1000, 10 * MIL);
    add_f(&a);
    dml_f_struc t;
    std::memset(&t, 0, sizeof t);
    F_SET_TYPE(&t, DML_F_TYPE_TEXT);
    t.ind = -1;
    ASSERT_EQ(dml__f_text_set(&t, "", MIL * 100, MIL * 100, 1.0), E_OK);
    t.fntid = fnt;
    int ind = -1;
    // If the layer refuses the empty text, t is freed before skipping, since it was never added.
    if (dml__f_add_raw(top, &t, &ind) != E_OK) {
        /* a layer refusing empty texts cannot hold one: nothing to write */
        dml__f_arr_free(&t, 1);
        GTEST_SKIP() << "the layer refuses an empty text";
    }
    dml_f_struc b = line(MIL * 2000, 10 * MIL);
    add_f(&b);
    ASSERT_EQ(write_layer(top, dir / "out" / "features"), E_OK) << all_reports();
    // Only the two lines are written, numbered as if the empty text were absent.
    EXPECT_EQ(records(read_file(dir / "out" / "features")), "L 0 0 1 0 0 P 0 \nL 0 0 2 0 0 P 0 \n");
    struct {
        const char *id;
        int f_ind;
        int rec_num;
    } cases[] = {{"first line", 0, 0}, {"empty text", 1, -1}, {"second line", 2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Starts at -2 so a value the call never sets is told apart from -1.
        int rec = -2;
        ASSERT_EQ(iol__corsane_ind_map_get(top, c.f_ind, &rec), E_OK);
        EXPECT_EQ(rec, c.rec_num);
    }
}

TEST_F(features_write, sections_of_small_layers)
{
    struct {
        const char *id;
        bool old_format;
        int units;
        const char *in;
        const char *text;
    } cases[] = {
        {"empty layer", false, 0, "", "#\n#Num Features\n#\nF 0\n\n#\n#Units\n#\nU INCH\n\n"},
        {"empty mm layer", false, 1, "", "#\n#Num Features\n#\nF 0\n\n#\n#Units\n#\nU MM\n\n"},
        {"old format", true, 0, "$0 r10\nP 1 0 0 N 2 8 270\nP 0 0 0 P 0 9 90\n",
         "#\n#Feature symbol names\n#\n$0 r10\n\n#\n#Layer features\n#\nP 1 0 0 N 2 3\nP 0 0 0 P 0 5\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        dml_table[top].ptr.lyr->units = (uint8_t)c.units;
        iol__corsane_set_old_version_save(c.old_format);
        std::string text = rewrite(std::string(c.units ? "U MM\n" : "") + c.in);
        // Old-version saving is switched off right after the rewrite, so later cases and tests
        // write the current format.
        iol__corsane_set_old_version_save(false);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(features_write, numbers_do_not_follow_the_locale)
{
    const char *locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"};
    std::string set;
    // Uses the first listed locale that is installed and has a comma as its decimal point.
    for (const char *l : locales)
        if (std::setlocale(LC_NUMERIC, l) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            set = l;
            break;
        }
    if (set.empty()) {
        // Restores the C numeric locale before skipping, so later tests are unaffected.
        std::setlocale(LC_NUMERIC, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    add_def("f_size", DML_ATR_TYPE_FLT);
    ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK);
    std::string text = rewrite("$0 r10\n@0 f_size\nP 0.5 0 0 P 0 9 28.6479;0=0.5\n"
                               "T 0.5 0 standard P 8 0 0.1 0.1 1.50000 'a' 0\n");
    // Restores the C locale before comparing, so the rest of the run uses a dot again whatever the
    // result.
    std::setlocale(LC_NUMERIC, "C");
    // Expects dots in both the float attribute (written as 0.500000) and the text record, even
    // though the locale used a comma.
    EXPECT_EQ(records(text), "P 0.5 0 0 P 0 9 28.6479;0=0.500000\nT 0.5 0 standard P 8 0 0.1 0.1 1.50000 'a' 0\n")
        << "locale " << set;
}

/* ---- Attributes ---- */

TEST_F(features_write, attribute_sections_and_parts)
{
    add_def("b_flag", DML_ATR_TYPE_BOL);
    // "unused" is defined, but no feature carries it.
    add_def("unused", DML_ATR_TYPE_INT);
    add_def("t_name", DML_ATR_TYPE_TXT);
    add_def("f_size", DML_ATR_TYPE_FLT);
    ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK);
    // "@3 gone" names no definition. The first record's ";0,3,2=0.5" is expected back as
    // ";0,2=0.500000": attribute 3 is dropped.
    std::string text = rewrite("$0 r10\n@0 b_flag\n@1 t_name\n@2 f_size\n@3 gone\n"
                               "&0 first\n&1 second\n"
                               "P 0 0 0 P 0 8 0;0,3,2=0.5\n"
                               "P 0 0 0 P 0 8 0;1=1\n"
                               "P 0 0 0 P 0 8 0\n");
    EXPECT_NE(text.find("#\n#Feature attribute names\n#\n@0 b_flag\n@1 t_name\n@2 f_size\n\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("#\n#Feature attribute text strings\n#\n&0 first\n&1 second\n\n"), std::string::npos)
        << "the text table is written whole, unused entries too\n"
        << text;
    EXPECT_EQ(records(text), "P 0 0 0 P 0 8 0;0,2=0.500000\n"
                             "P 0 0 0 P 0 8 0;1=1\n"
                             "P 0 0 0 P 0 8 0\n");
}

TEST_F(features_write, attribute_tables_titles_and_prefix)
{
    struct {
        const char *id;
        bool defs;
        int lyr_comp;
        bool comment;
        const char *text;
        int num_atr_nums;
    } cases[] = {
        {"no definitions", false, 0, false, "", 0},
        {"feature layer", true, 0, false, "#\n#Feature attribute names\n#\n@0 b_flag\n\n", 2},
        {"components layer, commented", true, 1, true, "#\n#Component attribute names\n#\n#@0 b_flag\n#\n", 2},
    };
    // A temporary stream for out; the test compares the text gathered in out.buf and out.size.
    FILE *fp = std::tmpfile();
    ASSERT_NE(fp, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Definitions are added once, on the first case that wants them. The rewrite then makes
        // b_flag carried by a feature, while i_count stays uncarried.
        if (c.defs && ((dml_atr_struc *)ENT_PTR(atrid).any)->num_elem == 0) {
            add_def("b_flag", DML_ATR_TYPE_BOL);
            add_def("i_count", DML_ATR_TYPE_INT);
            ASSERT_EQ(dml__fatr_lyr_refresh(top), E_OK);
            ASSERT_EQ(records(rewrite("$0 r10\n@0 b_flag\nP 0 0 0 P 0 8 0;0\n")), "P 0 0 0 P 0 8 0;0\n");
        }
        // A layer_comp of 1 gives the "Component" titles, and the comment flag prefixes each table
        // line with "#".
        dml_table[top].ptr.lyr->lyr_comp = c.lyr_comp;
        iol_out_struc out;
        std::memset(&out, 0, sizeof out);
        out.fp = fp;
        iol_atr_num_struc *nums = nullptr;
        int num = -1;
        ASSERT_EQ(iol__corsane_write_atr_tables(top, &out, &nums, &num, c.comment), E_OK) << all_reports();
        EXPECT_EQ(std::string(out.buf, (size_t)out.size), c.text);
        // num counts both definitions: b_flag is numbered 0, and i_count gets -1.
        EXPECT_EQ(num, c.num_atr_nums);
        if (num == 2) {
            EXPECT_EQ(nums[0].atr_num, 0);
            EXPECT_EQ(nums[0].type, DML_ATR_TYPE_BOL);
            EXPECT_EQ(nums[1].atr_num, -1) << "a definition no feature carries gets no number";
        }
        if (nums)
            GEN_FREE(nums);
        // Resets lyr_comp so the next case and later tests see a feature layer.
        dml_table[top].ptr.lyr->lyr_comp = 0;
    }
    std::fclose(fp);
}

} // namespace
