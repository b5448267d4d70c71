/* Text table files: values by type, blocks of arrays, the written form and
 * reading back what was written. */
#include "gen.h"
#include "gen_report_capture.h"
#include "gen_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/* A job list: one growing array of jobs. */
struct job_rec {
    // The sizeof of each array is given to the field table as the string limit, so a value may
    // have at most 64 characters.
    char name[65];
    char db[65];
    char access[65];
};
struct job_list {
    job_rec *jobs;
    int num_jobs;
};
// The field tables store addresses inside these template objects together with the template's own
// address; reads go into other records, so the reader can use the pair as an offset into whichever
// record it is given.
job_rec tj;
job_list tl;
// An empty entry ends every field table.
const gen_txt_field_struc job_fields[] = {
    {"NAME", GEN_TXT_STRING, "", &tj.name, &tj, sizeof(tj.name), 0, nullptr, nullptr, nullptr, nullptr},
    {"DB", GEN_TXT_STRING, "", &tj.db, &tj, sizeof(tj.db), 0, nullptr, nullptr, nullptr, nullptr},
    {"ACCESS", GEN_TXT_STRING, "", &tj.access, &tj, sizeof(tj.access), 0, nullptr, nullptr, nullptr, nullptr},
    {}};
// JOBS is a growing array: elements are sizeof(job_rec), the count lives in num_jobs, and
// job_fields describes each element.
const gen_txt_field_struc list_fields[] = {
    {"JOBS", GEN_TXT_ARRAY, nullptr, &tl.jobs, &tl, sizeof(job_rec), 0, nullptr, nullptr, &tl.num_jobs, job_fields},
    {}};

/* A record of every scalar type, a fixed array and a nested record. */
const gen_txt_opt_struc side_opts[] = {{1, "top"}, {2, "Bottom"}};
struct pt {
    int x;
    double y;
};
struct txt_info {
    int count;
    double size;
    int side;
    char kind;
    char text[8];
    pt pts[2];
    int num_pts;
    pt origin;
};
txt_info ti;
pt tp;
const gen_txt_field_struc pt_fields[] = {
    {"X", GEN_TXT_INT, "0", &tp.x, &tp, 0, 0, nullptr, nullptr, nullptr, nullptr},
    {"Y", GEN_TXT_DOUBLE, "0", &tp.y, &tp, 0, 0, nullptr, nullptr, nullptr, nullptr},
    {}};
// A check routine for TEXT: a non-zero return refuses the value, which the refused_values test
// shows as "Illegal field (TEXT) value - q".
int no_q(const char *v)
{
    return std::strchr(v, 'q') ? 1 : 0;
}
// The defaults are text parsed like file values; KIND's "bottom" matches "Bottom" ignoring case
// and stores 2 in a char. TEXT allows 7 characters plus terminator, PTS holds at most 2 points
// counted in num_pts, and ORIGIN is one nested point.
const gen_txt_field_struc info_fields[] = {
    {"COUNT", GEN_TXT_INT, "5", &ti.count, &ti, 0, 0, nullptr, nullptr, nullptr, nullptr},
    {"SIZE", GEN_TXT_DOUBLE, "0.5", &ti.size, &ti, 0, 0, nullptr, nullptr, nullptr, nullptr},
    {"SIDE", GEN_TXT_OPTION, "top", &ti.side, &ti, 0, 2, side_opts, nullptr, nullptr, nullptr},
    {"KIND", GEN_TXT_OPTION_CHAR, "bottom", &ti.kind, &ti, 0, 2, side_opts, nullptr, nullptr, nullptr},
    {"TEXT", GEN_TXT_STRING, "Def", &ti.text, &ti, sizeof(ti.text), 0, nullptr, no_q, nullptr, nullptr},
    {"PTS", GEN_TXT_FIXED_ARRAY, nullptr, &ti.pts, &ti, sizeof(pt), 2, nullptr, nullptr, &ti.num_pts, pt_fields},
    {"ORIGIN", GEN_TXT_RECORD, nullptr, &ti.origin, &ti, sizeof(pt), 0, nullptr, nullptr, nullptr, pt_fields},
    {}};

struct gen_txt_files : ::testing::Test {
    test_dir dir;
    std::string path;
    // Each test gets its own temporary folder through the test_dir member, removed when the
    // fixture ends.
    void SetUp() override { path = dir / "table"; }
    int read_info(const std::string &text, txt_info *out, int case_mode = 2)
    {
        write_file(path, text);
        // Filling with 0x5a makes any field the reader leaves unset show up as garbage rather than
        // zero. case_mode 2 keeps case, 0 lowers it, 1 raises it and 3 is refused.
        std::memset(out, 0x5a, sizeof(*out));
        return gen__txt_read(path.c_str(), out, info_fields, nullptr, case_mode);
    }
};

TEST_F(gen_txt_files, defaults_and_values_by_type)
{
    txt_info r;
    // An empty file yields every default and no points.
    ASSERT_EQ(read_info("", &r), E_OK);
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.size, 0.5);
    EXPECT_EQ(r.side, 1);
    EXPECT_EQ(r.kind, 2);
    EXPECT_STREQ(r.text, "Def");
    EXPECT_EQ(r.num_pts, 0);

    // '#' lines, blanks around names and values, CRLF ends, case-insensitive names and a line
    // without '=' are all accepted; "7abc" reads as 7, ignoring the trailing letters.
    ASSERT_EQ(read_info("# comment\n  COUNT = 7abc  \r\nsize=-1.25e1\nSide=BOTTOM\ntext=\nno equals\n", &r), E_OK);
    EXPECT_EQ(r.count, 7);
    EXPECT_EQ(r.size, -12.5);
    EXPECT_EQ(r.side, 2);
    EXPECT_STREQ(r.text, "");
}

TEST_F(gen_txt_files, refused_values)
{
    struct {
        const char *id;
        const char *text;
        const char *message;
    } cases[] = {
        {"int empty", "COUNT=\n", "Illegal value for field - COUNT, Value = \n"},
        {"int word", "COUNT=abc\n", "Illegal value for field - COUNT, Value = abc\n"},
        {"double word", "SIZE=big\n", "Illegal value for field - SIZE, Value = big\n"},
        {"unknown option", "SIDE=left\n", "Illegal value for field - SIDE, Value = left\n"},
        {"string too long", "TEXT=12345678\n", "Illegal value for field - TEXT, Value = 12345678\n"},
        {"check routine", "TEXT=q\n", "Illegal field (TEXT) value - q\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        report_capture cap;
        txt_info r;
        // Every refusal ends the read with 6001 and reports both the field message and a read
        // error naming the file.
        EXPECT_EQ(read_info(c.text, &r), 6001);
        EXPECT_TRUE(cap.has(std::string("ERROR|") + c.message)) << cap.all();
        EXPECT_TRUE(cap.has("Error during read operation - " + path)) << cap.all();
    }
}

TEST_F(gen_txt_files, string_case_modes)
{
    txt_info r;
    ASSERT_EQ(read_info("TEXT=MiXed\n", &r, 0), E_OK);
    EXPECT_STREQ(r.text, "mixed");
    ASSERT_EQ(read_info("TEXT=MiXed\n", &r, 1), E_OK);
    EXPECT_STREQ(r.text, "MIXED");
    report_capture cap;
    EXPECT_EQ(read_info("TEXT=MiXed\n", &r, 3), 6001);
    EXPECT_TRUE(cap.has("(case_mode & 0)"));
}

TEST_F(gen_txt_files, blocks_nested_and_fixed)
{
    txt_info r;
    // Each PTS block fills the next element, and COUNT after the blocks is still read at the outer
    // level.
    ASSERT_EQ(read_info("PTS {\n X=1\n Y=2.5\n}\nORIGIN {\nX=3\n}\nORIGIN {\nY=4\n}\nPTS {\nX=2\n}\nCOUNT=9\n", &r),
              E_OK);
    ASSERT_EQ(r.num_pts, 2);
    EXPECT_EQ(r.pts[0].x, 1);
    EXPECT_EQ(r.pts[0].y, 2.5);
    EXPECT_EQ(r.pts[1].x, 2);
    EXPECT_EQ(r.origin.y, 4); /* every block of a nested record reads into the same record */
    EXPECT_EQ(r.count, 9);

    report_capture cap;
    // A third PTS block is one more than the two entries allowed, so the read fails with 6004.
    EXPECT_EQ(read_info("PTS {\n}\nPTS {\n}\nPTS {\n}\n", &r), 6004);
    EXPECT_TRUE(cap.has("maximal number of entries was exceeded ;\nfield name - PTS"));
}

TEST_F(gen_txt_files, unknown_blocks_and_the_outer_close)
{
    report_capture cap;
    txt_info r;
    /* the skip ends at the first "}", so the nested block's close ends it and
     * the rest of the outer unknown block is read as fields */
    ASSERT_EQ(read_info("NOPE {\n COUNT=1\n INNER {\n COUNT=2\n }\n COUNT=3\n}\n", &r), E_OK);
    EXPECT_TRUE(cap.has("ERROR|Illegal array name - NOPE\n"));
    EXPECT_EQ(r.count, 3);
    /* a word with "{" directly after it is no opener; COUNT is not an array */
    ASSERT_EQ(read_info("COUNT{\nCOUNT {\nSIZE=3\n}\nSIZE=4\n", &r), E_OK);
    EXPECT_TRUE(cap.has("Illegal array name - COUNT\n"));
    EXPECT_EQ(r.size, 4);
    /* "}" at the outer level ends the read */
    ASSERT_EQ(read_info("COUNT=1\n}\nCOUNT=2\n", &r), E_OK);
    EXPECT_EQ(r.count, 1);
    // An unknown field name only warns and the read still succeeds.
    ASSERT_EQ(read_info("UNKNOWN=1\n", &r), E_OK);
    EXPECT_TRUE(cap.has("WARNING|Field not found in table - UNKNOWN\n"));
}

TEST_F(gen_txt_files, growing_array_reallocates_per_thousand)
{
    std::string text;
    // 1001 blocks push the array past a thousand entries, and both sides of that boundary are
    // checked.
    for (int i = 0; i < 1001; i++)
        text += "JOBS {\nNAME=j" + std::to_string(i) + "\n}\n";
    write_file(path, text);
    job_list l{};
    ASSERT_EQ(gen__txt_read(path.c_str(), &l, list_fields, nullptr, 2), E_OK);
    ASSERT_EQ(l.num_jobs, 1001);
    EXPECT_STREQ(l.jobs[1000].name, "j1000");
    EXPECT_STREQ(l.jobs[999].name, "j999");
    // The reader allocated the array through the tracked allocator, so the caller frees it with
    // GEN_FREE.
    GEN_FREE(l.jobs);
}

TEST_F(gen_txt_files, job_list_written_and_read_back)
{
    job_rec jobs[2] = {{"job1", "db1", "all"}, {"Job2", "db2", "none"}};
    job_list l{jobs, 2};
    ASSERT_EQ(gen__txt_write(path.c_str(), &l, list_fields, 2), E_OK);
    // An array element is written as a blank line, "NAME {", its fields indented four spaces, "}"
    // and another blank line; case mode 2 keeps "Job2".
    EXPECT_EQ(read_file(path), "\nJOBS {\n    NAME=job1\n    DB=db1\n    ACCESS=all\n}\n\n"
                               "JOBS {\n    NAME=Job2\n    DB=db2\n    ACCESS=none\n}\n\n");
    job_list back{};
    ASSERT_EQ(gen__txt_read(path.c_str(), &back, list_fields, nullptr, 2), E_OK);
    ASSERT_EQ(back.num_jobs, 2);
    for (int i = 0; i < 2; i++) {
        EXPECT_STREQ(back.jobs[i].name, jobs[i].name);
        EXPECT_STREQ(back.jobs[i].db, jobs[i].db);
        EXPECT_STREQ(back.jobs[i].access, jobs[i].access);
    }
    GEN_FREE(back.jobs);
}

TEST_F(gen_txt_files, writing_scalars_and_a_bad_option)
{
    txt_info r{};
    r.count = -3;
    r.size = 0.1;
    r.side = 2;
    r.kind = 1;
    std::strcpy(r.text, "AbC");
    r.num_pts = 1;
    r.pts[0] = {4, 1.0 / 3};
    // Case mode 0 writes text in lower case, including option names: SIDE 2 becomes "bottom"
    // though the option table says "Bottom". Doubles are written with enough digits to read back
    // exactly, only num_pts elements of PTS are written, and ORIGIN appears with zeros.
    ASSERT_EQ(gen__txt_write(path.c_str(), &r, info_fields, 0), E_OK);
    EXPECT_EQ(read_file(path), "COUNT=-3\nSIZE=0.1\nSIDE=bottom\nKIND=top\nTEXT=abc\n"
                               "\nPTS {\n    X=4\n    Y=0.3333333333333333\n}\n\n"
                               "\nORIGIN {\n    X=0\n    Y=0\n}\n\n");
    report_capture cap;
    r.side = 9;
    // 9 is not among the options, so the write fails with 6001 and reports the field and value.
    EXPECT_EQ(gen__txt_write(path.c_str(), &r, info_fields, 2), 6001);
    EXPECT_TRUE(cap.has("(ii < fields->num_opts)"));
    EXPECT_TRUE(cap.has("Field name = SIDE, Value = 9"));
    EXPECT_TRUE(cap.has("Error during write operation - " + path));
}

// The stop routine sees each line; a non-zero return ends the read, so "STOP here" keeps only the
// first job.
int stop_at_marker(const char *line)
{
    return std::strncmp(line, "STOP", 4) == 0;
}
int records_seen = 0;
// The record routine is called per record read; returning true after the first ends the read with
// one job.
int stop_after_first(void *)
{
    return ++records_seen >= 1;
}

TEST_F(gen_txt_files, stop_and_record_routines_end_the_read)
{
    write_file(path, "JOBS {\nNAME=a\n}\nSTOP here\nJOBS {\nNAME=b\n}\n");
    job_list l{};
    ASSERT_EQ(gen__txt_read(path.c_str(), &l, list_fields, stop_at_marker, 2), E_OK);
    EXPECT_EQ(l.num_jobs, 1);
    GEN_FREE(l.jobs);
    job_list m{};
    auto open_rtn = [](const char *p, const char *mode) { return std::fopen(p, mode); };
    auto close_rtn = [](FILE *fp) { return std::fclose(fp); };
    write_file(path, "JOBS {\nNAME=a\n}\nJOBS {\nNAME=b\n}\n");
    // This form takes the open routine, close routines and the stop and record routines as
    // arguments; the same close lambda fills both close slots.
    ASSERT_EQ(gen__txt_read_str(path.c_str(), &m, list_fields, open_rtn, close_rtn, close_rtn, nullptr,
                                stop_after_first, 2),
              E_OK);
    EXPECT_EQ(m.num_jobs, 1);
    GEN_FREE(m.jobs);
    report_capture cap;
    // A missing file fails with 6003 before any record is touched.
    EXPECT_EQ(gen__txt_read((dir / "missing").c_str(), &m, list_fields, nullptr, 2), 6003);
    EXPECT_TRUE(cap.has("Unable to open file for read - "));
}

} // namespace
