/* The matrix file: read into the job's matrix, written back, layer types
 * mapped (an unknown one asked about), spans and sub-type colours. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::count_reports;
using iol_test::iol_job;
using iol_test::question;
using iol_test::read_file;
using iol_test::write_file;

// Builds one LAYER block with ROW as its first field, followed by the given lines, which must
// already be indented and end in newlines; for example lyr_block(3, "    NAME=X\n") gives "LAYER
// {\n    ROW=3\n    NAME=X\n}\n".
std::string lyr_block(int row, const std::string &lines)
{
    return "LAYER {\n    ROW=" + std::to_string(row) + "\n" + lines + "}\n";
}

// Adds to the job fixture the matrix id a read produces and helpers for looking at it; tests that
// read more than once reset lstid to NULL_DID between reads.
class iol_matrix : public iol_job
{
protected:
    // Filled in by each matrix read; the name-failure tests expect it to stay NULL_DID when the
    // read is refused.
    int lstid = NULL_DID;

    // Writes the text as the job's matrix/matrix file and reads it with the matrix reader,
    // returning the reader's status unchanged so tests can compare it with expected error codes.
    int read_text(const std::string &text)
    {
        write_file(dir / "matrix" / "matrix", text);
        return iol__corsane_read_matrix(job, "matrix", &lstid);
    }

    // Finds a layer row by name in the last read matrix; the element is zeroed first so a failed
    // lookup yields zeros and empty strings, and both the call status and the found flag are
    // non-fatal checks; tests pass lowercase names even where the text wrote uppercase.
    dml_lst_elem lyr(const char *name)
    {
        dml_lst_elem e;
        std::memset(&e, 0, sizeof(e));
        bool found = false;
        EXPECT_EQ(dml__lst_find_lyr(lstid, name, &e, &found), E_OK);
        EXPECT_TRUE(found) << name;
        return e;
    }

    // Reads the job's job_lstid attribute, which is compared with lstid to tell whether a read
    // attached its matrix to the job.
    int job_lstid()
    {
        int id = 0;
        dml_data_arg a = DML_ARG("job_lstid", &id);
        EXPECT_EQ(dml__data_get(job, &a, 1), E_OK);
        return id;
    }
};

} // namespace

// Round trip on the fixture matrix: two steps are created before the read, every row is checked
// field by field, and writing back must reproduce the original bytes and leave a checksum file.
TEST_F(iol_matrix, fixture_reads_and_writes_back_byte_identical)
{
    copy_in("job/matrix/matrix", "matrix/matrix");
    const std::string golden = read_file(dir / "matrix" / "matrix");
    int stpid = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stpid), E_OK) << "steps are read before the matrix";
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "panel", job, 0, &stpid), E_OK);
    ASSERT_EQ(iol__corsane_read_matrix(job, "matrix", &lstid), E_OK) << iol_test::all_reports();
    EXPECT_EQ(job_lstid(), lstid);
    // The fixture has no unknown layer type, so the question callback must not be called.
    EXPECT_EQ(question().calls, 0);

    int num_stps = 0, num_lyrs = 0;
    ASSERT_EQ(dml__lst_num_stps(lstid, &num_stps), E_OK);
    // With no name and -1 for the three filters, the count must cover all six rows listed below.
    ASSERT_EQ(dml__lst_count_lyrs(lstid, nullptr, -1, -1, -1, &num_lyrs), E_OK);
    EXPECT_EQ(num_stps, 2);
    EXPECT_EQ(num_lyrs, 6);

    // Expected row values; the type numbers are the bits checked in type_names_map_to_bits (8
    // solder mask, 1 signal, 2 power ground, 64 drill, 256 document), and only the drill row has a
    // start and end layer.
    struct {
        const char *name;
        int row, type, context, polarity, color;
        const char *sub_type, *start, *end, *old;
    } rows[] = {{"smt", 1, 8, 1, 0, 5, "cover", "", "", ""},     {"top", 2, 1, 1, 0, 0, "", "", "", "old_top"},
                {"gnd", 3, 2, 1, 1, 0, "", "", "", ""},          {"bot", 4, 1, 1, 0, 0, "", "", "", ""},
                {"drill", 5, 64, 1, 0, 0, "", "top", "bot", ""}, {"doc", 6, 256, 2, 0, 0, "", "", "", ""}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        dml_lst_elem e = lyr(r.name);
        EXPECT_EQ(e.row, r.row);
        EXPECT_EQ(e.u.lyr.type, r.type);
        EXPECT_EQ(e.u.lyr.context, r.context);
        EXPECT_EQ(e.u.lyr.polarity, r.polarity);
        EXPECT_EQ(e.u.lyr.color, r.color);
        EXPECT_STREQ(e.u.lyr.sub_type, r.sub_type);
        EXPECT_STREQ(e.u.lyr.start_name, r.start);
        EXPECT_STREQ(e.u.lyr.end_name, r.end);
        EXPECT_STREQ(e.u.lyr.old_name, r.old);
    }

    // The file is deleted before writing so the comparison proves the writer produced it rather
    // than finding the old copy.
    std::filesystem::remove(dir / "matrix" / "matrix");
    ASSERT_EQ(iol__corsane_write_matrix(lstid), E_OK);
    EXPECT_EQ(read_file(dir / "matrix" / "matrix"), golden);
    // No matrix.tmp may be left beside the written file.
    EXPECT_FALSE(std::filesystem::exists(dir / "matrix" / "matrix.tmp"));

    // The write also produces .matrix.sum; its SIZE must equal the written file's length and its
    // USER is the fixture's user.
    iol_sum_struc cs;
    ASSERT_EQ(iol__corsane_read_checksum((dir / "matrix" / ".matrix.sum").c_str(), &cs), E_OK);
    EXPECT_EQ(cs.size, (int)golden.size());
    EXPECT_STREQ(cs.user, "operator");
    const std::string sum = read_file(dir / "matrix" / ".matrix.sum");
    // The keys must appear in this order: each search starts at the previous hit, and a missing
    // key leaves at unchanged so the later keys are still checked.
    size_t at = 0;
    for (const char *key : {"SIZE=", "SUM=", "DATE=", "TIME=", "VERSION=", "USER="}) {
        size_t p = sum.find(key, at);
        EXPECT_NE(p, std::string::npos) << key << " in order in\n" << sum;
        at = p == std::string::npos ? at : p;
    }
}

// Type names match regardless of case, as the three spellings of signal show, and each maps to a
// single bit; the context, preset to board, must come back unchanged for a known type.
TEST(iol_corsane_matrix, type_names_map_to_bits)
{
    struct {
        const char *text;
        int bit;
    } cases[] = {{"signal", 1},       {"Signal", 1},      {"SIGNAL", 1},      {"solder_paste", 32}, {"silk_screen", 16},
                 {"power_ground", 2}, {"mixed", 4},       {"solder_mask", 8}, {"drill", 64},        {"rout", 128},
                 {"document", 256},   {"component", 512}, {"mask", 1024}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        int type = 0, context = DML_LYR_CONTEXT_BOARD;
        EXPECT_EQ(iol__corsane_lyr_type_val(c.text, "l1", &type, &context), E_OK);
        EXPECT_EQ(type, c.bit);
        EXPECT_EQ(context, DML_LYR_CONTEXT_BOARD) << "a known type leaves the context";
    }
}

// An unknown type becomes DOCUMENT, and a board layer is also moved to MISC with both changes
// named in one message; that text is reported once as an error and shown once to the question
// callback, and declining makes the read fail with no matrix left.
TEST_F(iol_matrix, unknown_type_is_reported_and_asked)
{
    const std::string both = "Layer 'cl': unknown type COVERLAY is changed to DOCUMENT.\n"
                             "Context BOARD is changed to MISC.";
    struct {
        const char *id;
        std::string lines;
        bool ok;
        int status;
        std::string text;
    } cases[] = {
        {"board ok", "    CONTEXT=BOARD\n    TYPE=coverlay\n    NAME=cl\n", true, E_OK, both},
        {"board cancel", "    CONTEXT=BOARD\n    TYPE=coverlay\n    NAME=cl\n", false, 60014, both},
        {"misc", "    CONTEXT=MISC\n    TYPE=coverlay\n    NAME=cl\n", true, E_OK,
         "Layer 'cl': unknown type COVERLAY is changed to DOCUMENT."},
        {"no type line", "    CONTEXT=MISC\n    NAME=cl\n", true, E_OK,
         "Layer 'cl': unknown type  is changed to DOCUMENT."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Reports and question state are reset so each case counts only its own call and report.
        iol_test::reports().clear();
        question() = iol_test::question_state();
        question().answer_ok = c.ok;
        lstid = NULL_DID;
        // The two leading empty lines match what the writer emits for an empty matrix.
        int st = read_text("\n\n" + lyr_block(1, c.lines));
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(question().calls, 1);
        EXPECT_EQ(question().last_text, c.text);
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, c.text), 1);
        // After an accepted read, the matrix is deleted and the job's pointer cleared so the next
        // case starts with no matrix attached.
        if (c.status == E_OK) {
            dml_lst_elem e = lyr("cl");
            EXPECT_EQ(e.u.lyr.type, DML_LYR_TYPE_DOC);
            EXPECT_EQ(e.u.lyr.context, DML_LYR_CONTEXT_MISC);
            EXPECT_EQ(job_lstid(), lstid);
            ASSERT_EQ(dml__data_delete_no_record(lstid), E_OK);
            dml_data_arg a = DML_ARG("job_lstid", NULL_DID);
            ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
        } else {
            EXPECT_EQ(job_lstid(), NULL_DID) << "the job is left without a matrix";
            // Preset to 1 so a call that did not set it would fail the check; the search proves
            // the matrix was deleted, not only detached.
            int32_t exists = 1;
            int id = NULL_DID;
            ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LST, "matrix", job, 0, &exists, &id), E_OK);
            EXPECT_FALSE(exists);
        }
    }
}

// An empty file reads as an empty matrix and writes back as exactly two newlines.
TEST_F(iol_matrix, empty_matrix_is_two_empty_lines)
{
    ASSERT_EQ(read_text(""), E_OK);
    std::filesystem::remove(dir / "matrix" / "matrix");
    ASSERT_EQ(iol__corsane_write_matrix(lstid), E_OK);
    EXPECT_EQ(read_file(dir / "matrix" / "matrix"), "\n\n");
}

// "LAYER{" without a blank is not taken as a block start, so its ROW and NAME lines each give one
// unknown-field warning and reading stops there; the third block is lost while the status is still
// E_OK.
TEST_F(iol_matrix, block_key_without_blank_ends_the_read)
{
    std::string text = "\n\n" + lyr_block(1, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=TOP\n");
    text += "LAYER{\n    ROW=2\n    NAME=BOT\n}\n\n";
    text += lyr_block(3, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=IN2\n");
    ASSERT_EQ(read_text(text), E_OK);
    int num = 0;
    ASSERT_EQ(dml__lst_count_lyrs(lstid, nullptr, -1, -1, -1, &num), E_OK);
    EXPECT_EQ(num, 1) << "the block after the stray brace is not read";
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Field not found in table - ROW"), 1);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Field not found in table - NAME"), 1);
}

// Colours depend on ADD_TYPE: the first row of a type and sub-type pair fixes the colour for later
// rows of that pair (7 wins over 9), a row without a sub-type gets 0, and the writer still emits
// every field for it.
TEST_F(iol_matrix, colours_follow_the_sub_type)
{
    std::string text = "\n\n";
    text += lyr_block(1, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=A\n    ADD_TYPE=flex\n    COLOR=7\n");
    text += lyr_block(2, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=B\n    ADD_TYPE=flex\n    COLOR=9\n");
    text += lyr_block(3, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=C\n    COLOR=5\n");
    ASSERT_EQ(read_text(text), E_OK);
    EXPECT_EQ(lyr("a").u.lyr.color, 7);
    EXPECT_EQ(lyr("b").u.lyr.color, 7) << "the first row of a sub-type fixes its colour";
    EXPECT_EQ(lyr("c").u.lyr.color, 0) << "no sub-type, no colour";
    ASSERT_EQ(iol__corsane_write_matrix(lstid), E_OK);
    const std::string out = read_file(dir / "matrix" / "matrix");
    // Field order and empty values the writer uses for a row without a sub-type.
    EXPECT_NE(out.find("NAME=C\n    POLARITY=POSITIVE\n    START_NAME=\n    END_NAME=\n    OLD_NAME=\n    ADD_TYPE=\n"
                       "    COLOR=0\n"),
              std::string::npos)
        << out;
}

// Drill spans are kept only for a board drill row whose two ends name board layers; a reversed
// pair is swapped to top then bot, and one missing end, a MISC end, a non-drill type or a MISC
// drill clears both names.
TEST_F(iol_matrix, spans_are_normalised)
{
    const std::string board = "    CONTEXT=BOARD\n    TYPE=SIGNAL\n";
    struct {
        const char *id;
        std::string drill;
        const char *start, *end;
    } cases[] = {
        {"kept", "    CONTEXT=BOARD\n    TYPE=DRILL\n    START_NAME=top\n    END_NAME=bot\n", "top", "bot"},
        {"exchanged", "    CONTEXT=BOARD\n    TYPE=DRILL\n    START_NAME=bot\n    END_NAME=top\n", "top", "bot"},
        {"one end", "    CONTEXT=BOARD\n    TYPE=DRILL\n    START_NAME=top\n", "", ""},
        {"misc end", "    CONTEXT=BOARD\n    TYPE=DRILL\n    START_NAME=top\n    END_NAME=doc\n", "", ""},
        {"not drill", "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    START_NAME=top\n    END_NAME=bot\n", "", ""},
        {"misc drill", "    CONTEXT=MISC\n    TYPE=DRILL\n    START_NAME=top\n    END_NAME=bot\n", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Rows: top and bot are board signals at rows 1 and 2, doc is a MISC document at row 3,
        // and the drill d under test is at row 4.
        std::string text = "\n\n" + lyr_block(1, board + "    NAME=TOP\n") + lyr_block(2, board + "    NAME=BOT\n") +
                           lyr_block(3, "    CONTEXT=MISC\n    TYPE=DOCUMENT\n    NAME=DOC\n") +
                           lyr_block(4, c.drill + "    NAME=D\n");
        lstid = NULL_DID;
        ASSERT_EQ(read_text(text), E_OK);
        dml_lst_elem e = lyr("d");
        EXPECT_STREQ(e.u.lyr.start_name, c.start);
        EXPECT_STREQ(e.u.lyr.end_name, c.end);
        // Each case deletes its matrix so the next read starts fresh.
        ASSERT_EQ(dml__data_delete_no_record(lstid), E_OK);
    }
}

// A layer name with a slash or "..", or a step name climbing out of the job, must fail the whole
// read with one "Illegal" error, creating no matrix and attaching none to the job.
TEST_F(iol_matrix, names_that_are_no_entity_names_fail_the_read)
{
    struct {
        const char *id;
        std::string text;
    } cases[] = {
        {"layer with slash", "\n\n" + lyr_block(1, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=a/b\n")},
        {"layer dot dot", "\n\n" + lyr_block(1, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=..\n")},
        {"step", "\nSTEP {\n    COL=1\n    NAME=../up\n}\n\n\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        lstid = NULL_DID;
        // All three cases expect the same status.
        EXPECT_EQ(read_text(c.text), 60001);
        EXPECT_EQ(lstid, NULL_DID);
        EXPECT_EQ(job_lstid(), NULL_DID);
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "Illegal"), 1);
    }
}

// The first read fails with the missing-file status because no matrix file exists yet;
// CONTEXT=INNER then fails the read with one error naming the field and value, and neither attempt
// attaches a matrix.
TEST_F(iol_matrix, missing_file_and_bad_value)
{
    EXPECT_EQ(iol__corsane_read_matrix(job, "matrix", &lstid), 6003);
    EXPECT_EQ(job_lstid(), NULL_DID);
    EXPECT_EQ(read_text("\n\n" + lyr_block(1, "    CONTEXT=INNER\n    TYPE=SIGNAL\n    NAME=A\n")), 6001);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "Illegal value for field - CONTEXT, Value = INNER"), 1);
    EXPECT_EQ(job_lstid(), NULL_DID);
}

// Flag 1 lists the step names in column order, flag 0 the layer names in row order; each string
// and the array are freed with GEN_FREE.
TEST_F(iol_matrix, names_of_the_file)
{
    copy_in("job/matrix/matrix", "matrix/matrix");
    char **list = nullptr;
    int num = 0;
    ASSERT_EQ(iol__corsane_matrix_names(dir.c_str(), 1, &list, &num), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_STREQ(list[0], "pcb");
    EXPECT_STREQ(list[1], "panel");
    for (int i = 0; i < num; i++)
        GEN_FREE(list[i]);
    GEN_FREE(list);
    ASSERT_EQ(iol__corsane_matrix_names(dir.c_str(), 0, &list, &num), E_OK);
    ASSERT_EQ(num, 6);
    EXPECT_STREQ(list[5], "doc");
    for (int i = 0; i < num; i++)
        GEN_FREE(list[i]);
    GEN_FREE(list);
}

// The sub-type file overrides matrix colours: "Flex" matches the matrix's "flex" signal pair and
// replaces 7 with 44, a new pair is added with its own colour, and an entry with only a name
// defaults to document with colour 1; a missing file gives the missing-file status.
TEST_F(iol_matrix, sub_type_file_overwrites_colours)
{
    write_file(dir / "lyr_types", "TYPES {\n    NAME=Flex\n    BASIC_TYPE=SIGNAL\n    COLOR=44\n}\n"
                                  "TYPES {\n    NAME=flex\n    BASIC_TYPE=SOLDER_MASK\n    COLOR=55\n}\n"
                                  "TYPES {\n    NAME=rigid\n}\n");
    ASSERT_EQ(read_text("\n\n" + lyr_block(1, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=A\n    ADD_TYPE=flex\n"
                                              "    COLOR=7\n")),
              E_OK);
    ASSERT_EQ(iol__corsane_read_lyr_types_file(lstid, (dir / "lyr_types").c_str()), E_OK);
    struct {
        const char *id;
        int type;
        const char *sub_type;
        int color;
    } cases[] = {{"entry of the matrix takes the file's colour", 1, "flex", 44},
                 {"new pair", 8, "flex", 55},
                 {"defaults: document, colour 1", 256, "rigid", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int color = 0;
        bool found = false;
        ASSERT_EQ(dml__lst_color_find(lstid, c.type, c.sub_type, &color, &found), E_OK);
        EXPECT_TRUE(found);
        EXPECT_EQ(color, c.color);
    }
    EXPECT_EQ(iol__corsane_read_lyr_types_file(lstid, (dir / "absent").c_str()), 6003);
}

namespace
{

/* The allocation, counted from 1, that fails (0 none); the allocator's retry
 * of the same size fails too. */
int heap_fail_at = 0;
// Size of the allocation that was made to fail; every later request of exactly that size also
// returns null, so a retry of the same size cannot succeed.
std::size_t heap_fail_size = 0;

// With heap_fail_at 2, the first call counts down to 1 and allocates, and the second counts down
// to 0, records its size and returns null.
void *heap_alloc(std::size_t size)
{
    if (heap_fail_size == size)
        return nullptr;
    if (heap_fail_at > 0 && --heap_fail_at == 0) {
        heap_fail_size = size;
        return nullptr;
    }
    return std::malloc(size);
}
// Resizing and freeing pass straight through, so only fresh allocations can fail.
void *heap_resize(void *p, std::size_t size)
{
    return std::realloc(p, size);
}
void heap_release(void *p)
{
    std::free(p);
}

} // namespace

// Writing with the first or second allocation failing must return 314002, report the failed steps
// or layers array condition once at fatal or error level, and leave no matrix file.
TEST_F(iol_matrix, failed_record_arrays_write_nothing)
{
    copy_in("job/matrix/matrix", "matrix/matrix");
    ASSERT_EQ(iol__corsane_read_matrix(job, "matrix", &lstid), E_OK);
    std::filesystem::remove(dir / "matrix" / "matrix");
    struct {
        const char *id;
        int fail_at;
        const char *report;
    } cases[] = {{"steps", 1, "(lst_struc.lst_stp != NULL)"}, {"layers", 2, "(lst_struc.lst_lyr != NULL)"}};
    const gen_mem_heap_struc failing = {heap_alloc, heap_resize, heap_release};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        heap_fail_at = c.fail_at;
        // The failing heap is installed only around the write and removed right after, with both
        // counters reset, so reports and the next case allocate normally.
        gen__mem_set_heap(&failing);
        int st = iol__corsane_write_matrix(lstid);
        gen__mem_set_heap(nullptr);
        heap_fail_at = 0;
        heap_fail_size = 0;
        EXPECT_EQ(st, 314002);
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_FATAL, c.report) + count_reports(GEN_LOG_TYPE_ERROR, c.report), 1)
            << iol_test::all_reports();
        EXPECT_FALSE(std::filesystem::exists(dir / "matrix" / "matrix"));
    }
}

// For a job marked as a library, the read returns a matrix flagged as read, but the job's
// job_lstid stays unset.
TEST_F(iol_matrix, library_job_matrix_is_not_the_jobs)
{
    dml_data_arg lib = DML_ARG("is_lib", 1);
    ASSERT_EQ(dml__data_set(job, &lib, 1), E_OK);
    ASSERT_EQ(read_text("\n\n" + lyr_block(1, "    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=TOP\n")), E_OK);
    EXPECT_NE(lstid, NULL_DID);
    EXPECT_EQ(job_lstid(), NULL_DID);
    int32_t is_read = 0;
    dml_data_arg r = DML_ARG("is_read", &is_read);
    ASSERT_EQ(dml__data_get(lstid, &r, 1), E_OK);
    EXPECT_EQ(is_read, 1);
}
