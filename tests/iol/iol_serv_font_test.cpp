/* Stroke font files read into a font entity and written back. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::count_reports;
using iol_test::data_dir;
using iol_test::iol_job;
using iol_test::read_file;
using iol_test::write_file;

class iol_font : public iol_job
{
protected:
    int fntid = NULL_DID;

    void SetUp() override
    {
        iol_job::SetUp();
        // Creation is asserted, so a failure ends the test here instead of letting every helper
        // run against NULL_DID.
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fntid), E_OK);
    }

    // Each call overwrites the same file, dir/font, and returns the reader's status unchecked, so
    // tests can compare it against an expected error code.
    int read(const std::string &text)
    {
        write_file(dir / "font", text);
        return iol__serv_read_font(fntid, (dir / "font").string().c_str());
    }

    // A failed write is only an EXPECT, with every report attached, so the file content is still
    // read and returned for the caller's comparison.
    std::string write()
    {
        EXPECT_EQ(iol__serv_write_font(fntid, (dir / "out").string().c_str()), E_OK) << iol_test::all_reports();
        return read_file(dir / "out");
    }

    // v stays -1 when the get fails, so a failure shows both as the failed EXPECT and as a wrong
    // value at the caller.
    int32_t prop(const char *name)
    {
        int32_t v = -1;
        dml_data_arg a = DML_ARG(name, &v);
        EXPECT_EQ(dml__data_get(fntid, &a, 1), E_OK);
        return v;
    }

    // The array returned for the character is freed here, its elements and then the array, so
    // callers see only the count.
    int num_f(int c)
    {
        dml_f_struc *f = nullptr;
        int num = 0;
        EXPECT_EQ(dml__f_fnt_char_get(fntid, c, &f, &num), E_OK);
        // f can stay null for a character without features, such as 'B' in the fixture, which
        // counts as 0.
        if (f) {
            dml__f_arr_free(f, num);
            GEN_FREE(f);
        }
        return num;
    }
};

} // namespace

// The golden file is compared byte for byte after the round trip, so the writer must reproduce its
// number format and layout exactly.
TEST_F(iol_font, fixture_read_into_the_font_and_written_back_byte_identical)
{
    const std::string golden = read_file(data_dir() / "fonts" / "standard");
    ASSERT_EQ(read(golden), E_OK) << iol_test::all_reports();
    EXPECT_EQ(prop("fnt_xsize"), 1016000);
    EXPECT_EQ(prop("fnt_ysize"), 1219200);
    EXPECT_EQ(prop("fnt_offset"), 203200);
    EXPECT_EQ(prop("is_read"), 1);
    EXPECT_EQ(num_f('A'), 3);
    EXPECT_EQ(num_f('I'), 1);
    EXPECT_EQ(num_f('B'), 0);

    dml_f_struc *f = nullptr;
    int num = 0;
    ASSERT_EQ(dml__f_fnt_char_get(fntid, 'A', &f, &num), E_OK);
    ASSERT_EQ(num, 3);
    // The third feature of 'A' is checked field by field: a negative line with a square symbol of
    // 101600 whose end x is 762000.
    EXPECT_EQ(F_TYPE(&f[2]), DML_F_TYPE_LINE);
    EXPECT_EQ(F_POLARITY(&f[2]), DML_F_POL_NEG);
    EXPECT_EQ(F_SYM_TYPE(&f[2]), DML_F_SYM_SQUARE);
    EXPECT_EQ(f[2].sym, 101600);
    EXPECT_EQ(F_LINE_XE(&f[2]), 762000);
    // Freed as num_f does, elements first and then the array.
    dml__f_arr_free(f, num);
    GEN_FREE(f);

    EXPECT_EQ(write(), golden);
}

TEST_F(iol_font, failures_report_the_line_reached)
{
    struct {
        const char *id;
        std::string text;
        int status;
        int line;
    } cases[] = {
        {"character_above_127", "XSIZE 0.1\nCHAR \xc8\nLINE 0 0 0.1 0.1 P R 0.01\n", DML_F_STATUS_ARG, 3},
        {"xsize_without_number", "# sizes\nXSIZE\n", IOL_SERV_STATUS_FNT_SIZE, 2},
        {"ysize_not_a_number", "YSIZE wide\n", IOL_SERV_STATUS_FNT_SIZE, 1},
        {"offset_without_number", "OFFSET\n", IOL_SERV_STATUS_FNT_OFFSET, 1},
        {"char_without_character", "\n\nCHAR   \n", IOL_SERV_STATUS_FNT_CHAR, 3},
        {"line_operand_not_a_number", "CHAR a\nLINE 0 0 x 0.1 P R 0.01\n", 3, 2},
        {"line_missing_width", "CHAR a\nLINE 0 0 0.1 0.1 P R\n", 3, 2},
        {"corner_not_a_number", "CHAR a\nPOLYGON 0 0 P\nLPOLYGON 0 y\n", 3, 3},
        {"negative_size", "XSIZE -0.1\n", DML_DATA_STATUS_FNT_SIZE, 1},
    };
    // Computed once so the expected report text names the file exactly as read does.
    const std::string path = (dir / "font").string();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each case so that count_reports sees only this case's error.
        iol_test::reports().clear();
        EXPECT_EQ(read(c.text), c.status);
        const std::string report = "error while reading font file - " + path + ", line - " + std::to_string(c.line);
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, report), 1) << iol_test::all_reports();
        // is_read stays 0 because no case in the loop reads successfully into the fresh font.
        EXPECT_EQ(prop("is_read"), 0);
    }
    iol_test::reports().clear();
    // An unopenable file has its own status, and its report names the path with no line.
    EXPECT_EQ(iol__serv_read_font(fntid, (dir / "missing").string().c_str()), IOL_SERV_STATUS_FNT_OPEN);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "unable to open file - " + (dir / "missing").string()), 1);
}

TEST_F(iol_font, statements_and_letters_read_leniently)
{
    // Cases run in order on one font: xsize and ysize carry over, and only the character named by
    // c is cleared between them. For 'e', two definitions each with one line give 2 features.
    struct {
        const char *id;
        const char *text;
        int c;
        int num_f;
        const char *written; /* a piece of the written file, or null */
    } cases[] = {
        {"comments_only", "# a font\n\n   # indented comment\n\t\n", 'a', 0, "XSIZE  0.050000\nYSIZE  0.000000\n"},
        {"lower_case_keywords", "xsize 0.07\nchar b\nline 0 0 0.1 0 p r 0.01\nechar\n", 'b', 1, "XSIZE  0.070000\n"},
        {"polarity_x_is_negative", "CHAR c\nLINE 0 0 0.1 0 x q 0.01\nECHAR\n", 'c', 1,
         "LINE 0.000000 0.000000 0.100000 0.000000 N S 0.010000\n"},
        {"lower_case_epolygon_never_closes",
         "CHAR d\nLINE 0 0 0.1 0 P R 0.01\nPOLYGON 0 0 P\nLPOLYGON 0 0.1\nLPOLYGON 0.1 0.1\nepolygon\nECHAR\n", 'd', 1,
         "CHAR d\nLINE"},
        {"character_defined_twice", "CHAR e\nLINE 0 0 0.1 0 P R 0.01\nECHAR\nCHAR e\nLINE 0 0 0 0.1 P R 0.01\nECHAR\n",
         'e', 2, nullptr},
        {"unknown_keywords_skipped", "WEIGHT 3\nCHAR f\nARC 0 0 1 1\nLINE 0 0 0.1 0 P R 0.01\nECHAR\n", 'f', 1,
         nullptr},
        {"counter_clockwise_polygon",
         "CHAR g\nPOLYGON 0 0 N\nLPOLYGON 0.1 0\nLPOLYGON 0.1 0.1\nLPOLYGON 0 0.1\nEPOLYGON\nECHAR\n", 'g', 1,
         "POLYGON 0 0 N\nLPOLYGON 0 0.1000000\nLPOLYGON 0.1000000 0.1000000\n"},
    };
    // Set before the loop, so comments_only, which has no XSIZE, writes 508000 as 0.050000;
    // lower_case_keywords then leaves 0.07 for the cases after it.
    dml_data_arg size = DML_ARG("fnt_xsize", 508000);
    ASSERT_EQ(dml__data_set(fntid, &size, 1), E_OK);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Clearing only c lets num_f count exactly what this read added, without resetting the
        // rest of the font.
        ASSERT_EQ(dml__f_fnt_char_clear(fntid, c.c), E_OK);
        ASSERT_EQ(read(c.text), E_OK) << iol_test::all_reports();
        EXPECT_EQ(num_f(c.c), c.num_f);
        EXPECT_EQ(prop("is_read"), 1);
        if (c.written) {
            std::string out = write();
            // Only a piece is searched for, because the rest of the written file depends on the
            // characters and sizes left by earlier cases.
            EXPECT_NE(out.find(c.written), std::string::npos) << out;
        }
    }
}

TEST_F(iol_font, the_blank_cannot_be_read_back)
{
    // The blank's line is built by hand: zeroed, then given a type, a symbol size of 10160, ind -1
    // and a line from (0,0) to (101600,0).
    dml_f_struc line;
    std::memset(&line, 0, sizeof line);
    F_SET_TYPE(&line, DML_F_TYPE_LINE);
    line.sym = 10160;
    line.ind = -1;
    line.f.line = {0, 0, 101600, 0};
    ASSERT_EQ(dml__f_fnt_char(fntid, ' ', &line), E_OK);
    std::string out = write();
    // The blank is written as its own character after CHAR, so the line ends in spaces, just like
    // the char_without_character case that fails to read.
    EXPECT_NE(out.find("CHAR  \n"), std::string::npos);
    int other = NULL_DID;
    // A second font entity receives the read-back, so the failed read does not disturb fntid.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "copy", job, 0, &other), E_OK);
    EXPECT_EQ(iol__serv_read_font(other, (dir / "out").string().c_str()), IOL_SERV_STATUS_FNT_CHAR);
}

TEST_F(iol_font, writing_refuses_what_a_font_file_cannot_hold)
{
    mat_circle_struc circle;
    std::memset(&circle, 0, sizeof circle);
    circle.pc = {50000, 50000};
    circle.r = 40000;
    mat_cont_struc *cont = nullptr;
    // The circle is turned into a contour so the character can hold a round surface rather than a
    // line.
    ASSERT_EQ(mat__cont_circle_to_cont(&circle, &cont), E_OK);
    dml_f_struc round;
    std::memset(&round, 0, sizeof round);
    F_SET_TYPE(&round, DML_F_TYPE_SURFACE);
    round.ind = -1;
    F_SURFACE_CONT(&round) = cont;
    ASSERT_EQ(dml__f_fnt_char(fntid, 'o', &round), E_OK) << iol_test::all_reports();
    // Only the contents of the stack struct are freed, not the struct itself, unlike num_f, which
    // also frees its array.
    dml__f_arr_free(&round, 1);
    EXPECT_EQ(iol__serv_write_font(fntid, (dir / "out").string().c_str()), IOL_SERV_STATUS_ARG);

    // A job id in place of a font is refused by type, before any file is created.
    EXPECT_EQ(iol__serv_write_font(job, (dir / "out2").string().c_str()), IOL_SERV_STATUS_FNT_TYPE);
    EXPECT_FALSE(std::filesystem::exists(dir / "out2"));
    // 'o' is cleared so that the failure to open, not the surface, decides the status for the
    // missing directory.
    ASSERT_EQ(dml__f_fnt_char_clear(fntid, 'o'), E_OK);
    EXPECT_EQ(iol__serv_write_font(fntid, (dir / "no" / "such" / "dir").string().c_str()), IOL_SERV_STATUS_FNT_OPEN);
}
