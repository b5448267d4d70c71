/* Protected data files, notes, netlists, wheels, wheel templates and the
 * image count: fixture files read and written back byte for byte, and
 * malformed files ending in their status. */
#include "iol_job_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using iol_test::read_file;
using iol_test::write_file;

namespace {

// Fixture shared by every test in this file: the job fixture plus a step named "pcb" under the
// job, which the notes and netlist fixtures derived from it hang their layers and netlists on.
class iol_files : public iol_test::iol_job
{
protected:
    int step = NULL_DID;

    // The base SetUp runs first so that the job and its directory exist before the step is created
    // under them. An ASSERT failure here stops the test before its body runs.
    void SetUp() override
    {
        iol_test::iol_job::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &step), E_OK);
    }

    // The crypt key is reset before the base teardown, so no test starts with key state left
    // behind by an earlier one.
    void TearDown() override
    {
        gen__crypt_key_reset();
        iol_test::iol_job::TearDown();
    }

    // Builds the string from the pointer and the returned length rather than relying on the
    // terminator. A null pointer, as the reader gives for missing or empty files, yields an empty
    // string.
    static std::string text_of(const char *p, int len) { return p ? std::string(p, (size_t)len) : std::string(); }

    /* The file without its checksum companion's volatile fields. */
    std::string file(const std::string &rel) { return read_file(dir / rel); }
};

/* ---- protected files ---- */

TEST_F(iol_files, protected_missing_and_empty_files)
{
    std::string path = (dir / "chk_file").string();
    // Non-null and negative starting values show that the reader overwrites all three outputs even
    // when the file does not exist.
    char *text = (char *)1;
    int len = -1;
    bool found = true;
    // A missing file is not an error: the status is E_OK, text is null, len is 0 and found is
    // false.
    ASSERT_EQ(iol__corsane_read_crypt_file(1, IOL_CRYPT_COMPRESS, 0, path.c_str(), &text, &len, &found), E_OK);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_FALSE(found);

    // Writing zero bytes leaves a zero-length file. Reading it back still gives null text and zero
    // length, but found is now true, which is the only thing that tells an empty file from a
    // missing one.
    ASSERT_EQ(iol__corsane_write_crypt_file(1, IOL_CRYPT_COMPRESS, 0, "", 0, path.c_str(), false), E_OK);
    EXPECT_EQ(fs::file_size(path), 0u);
    ASSERT_EQ(iol__corsane_read_crypt_file(1, IOL_CRYPT_COMPRESS, 0, path.c_str(), &text, &len, &found), E_OK);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_TRUE(found);

    // A negative length, and a null buffer with a positive length, are both refused with the same
    // status.
    EXPECT_EQ(iol__corsane_write_crypt_file(1, 0, 0, "abc", -1, path.c_str(), false), 60001);
    EXPECT_EQ(iol__corsane_write_crypt_file(1, 0, 0, NULL, 3, path.c_str(), false), 60001);
}

TEST_F(iol_files, protected_texts_read_back)
{
    // Twenty thousand lines of about 35 bytes each, roughly 700 KB, so both the compressed and the
    // plain paths handle data far beyond a single small buffer.
    std::string big;
    for (int i = 0; i < 20000; i++)
        big += "MEAS " + std::to_string(i) + " SHAPE=SG 1.0 2.0 3.0 4.0\n";
    // kind and comp go unchanged to both the writer and the reader. The last case reuses kind 4
    // with compression and has no trailing newline.
    struct {
        const char *id;
        int kind, comp;
        std::string text;
    } cases[] = {
        {"compressed", 1, IOL_CRYPT_COMPRESS, "STAT = D\nDURATION = 75 SECONDS\n"},
        {"plain", 2, 0, "STAT = D\nDURATION = 75 SECONDS\n"},
        {"large, compressed", 3, IOL_CRYPT_COMPRESS, big},
        {"large, plain", 4, 0, big},
        {"no newline", 4, IOL_CRYPT_COMPRESS, "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string path = (dir / "f").string();
        // Every case writes to the same path, so each write replaces the file from the previous
        // case.
        ASSERT_EQ(iol__corsane_write_crypt_file(c.kind, c.comp, 0, c.text.data(), (int)c.text.size(), path.c_str(),
                                                false),
                  E_OK);
        // Beside the file, the writer leaves a companion named with a leading dot and a ".sum"
        // suffix.
        EXPECT_TRUE(fs::exists(dir / ".f.sum"));
        // Only the first two texts contain "STAT", so this check that the stored bytes do not show
        // the plain text means something only for those two cases.
        EXPECT_EQ(read_file(path).find("STAT"), std::string::npos);
        char *text = NULL;
        int len = 0;
        bool found = false;
        ASSERT_EQ(iol__corsane_read_crypt_file(c.kind, c.comp, 0, path.c_str(), &text, &len, &found), E_OK);
        EXPECT_TRUE(found);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text_of(text, len), c.text);
        // The reader puts a NUL after the len bytes, so the buffer can also be used as a C string.
        // GEN_FREE releases it afterwards.
        EXPECT_EQ(text[len], '\0');
        GEN_FREE(text);
    }
}

TEST_F(iol_files, protected_gz_companion_is_read_when_the_file_is_missing)
{
    // gzip and gunzip paths are set before the write, because the final argument true makes the
    // writer store a ".gz" form in place of the plain file.
    gen_arg_struc args[] = {{"Gen_fsNgzipFilePath", "/usr/bin/gzip"}, {"Gen_fsNgunzipFilePath", "/usr/bin/gunzip"}};
    ASSERT_EQ(gen__fs_init(args, 2), E_OK);
    std::string path = (dir / "res").string();
    const std::string t = "RANGES = r = 1.0000;2.0000\n";
    ASSERT_EQ(iol__corsane_write_crypt_file(2, IOL_CRYPT_COMPRESS, 0, t.data(), (int)t.size(), path.c_str(), true),
              E_OK)
        << iol_test::all_reports();
    // After the gz write the plain path is absent. The read below still finds the text, and the
    // ".gz" file remains afterwards, so reading does not unpack it in place.
    EXPECT_FALSE(fs::exists(path));
    char *text = NULL;
    int len = 0;
    bool found = false;
    ASSERT_EQ(iol__corsane_read_crypt_file(2, IOL_CRYPT_COMPRESS, 0, path.c_str(), &text, &len, &found), E_OK)
        << iol_test::all_reports();
    EXPECT_TRUE(found);
    EXPECT_EQ(text_of(text, len), t);
    GEN_FREE(text);
    EXPECT_TRUE(fs::exists(path + ".gz"));
}

/* Enciphers bytes as the writer would and stores them with no companion. */
static void write_enciphered(const std::string &path, const std::string &data, int mode)
{
    int size = 0;
    // gen__crypt_size gives the output size to allocate. The buffer is then cut down to the length
    // the encryption actually produced.
    ASSERT_EQ(gen__crypt_size(mode, (int)data.size(), &size), E_OK);
    std::string out((size_t)size, '\0');
    int len = 0;
    ASSERT_EQ(gen__crypt_encrypt(mode, data.data(), (int)data.size(), size, out.data(), &len), E_OK);
    out.resize((size_t)len);
    write_file(path, out);
}

TEST_F(iol_files, protected_damaged_containers)
{
    /* One full chunk compressed, under a header that records two: the data
     * ends cleanly at a stream boundary, short of the recorded length. */
    std::string t(65536, 'x');
    // Every seventh byte is set to a letter so that the 65536 bytes are not a single repeated
    // character.
    for (size_t i = 0; i < t.size(); i += 7)
        t[i] = (char)('a' + i % 26);
    // 4096 spare bytes leave room for output that does not shrink under compression.
    std::vector<char> box(t.size() + 4096);
    int box_len = 0;
    ASSERT_EQ(gen__compress_buffer(-1, 1, t.data(), (int)t.size(), (int)box.size(), box.data(), &box_len), E_OK);
    int orig = 0, header = 0, compressed = 0;
    // Parsing the header gives its length, so the compressed payload can be re-wrapped under a
    // hand-written header.
    ASSERT_EQ(gen__compress_parse_header(box.data(), box_len, &orig, &header, &compressed), E_OK);
    // The new header records 131072 bytes, twice the 65536 actually compressed, so decompression
    // runs out of data at a clean stream end.
    std::string one_stream = "#@COMPRESSED BUFFER VER01.00 131072# " +
                             std::string(box.data() + header, (size_t)(box_len - header));
    struct {
        const char *id;
        std::string data;
        int status;
    } cases[] = {
        {"cut at a stream boundary", one_stream, 802001},
        {"a length the data cannot hold", "#@COMPRESSED BUFFER VER01.00 2000000000# xyz", 60001},
        {"a negative length", "#@COMPRESSED BUFFER VER01.00 -4# xyz", 802001},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string path = (dir / "bad").string();
        // The mode combines kind 1 with the compress flag, matching the kind and comp the reader
        // is given below.
        write_enciphered(path, c.data, 1 | IOL_CRYPT_COMPRESS);
        char *text = NULL;
        int len = 0;
        bool found = false;
        EXPECT_EQ(iol__corsane_read_crypt_file(1, IOL_CRYPT_COMPRESS, 0, path.c_str(), &text, &len, &found), c.status);
        // On each failure the text output stays null, so there is nothing to free.
        EXPECT_EQ(text, nullptr);
    }
    /* A file that is not an enciphered form. */
    write_file(dir / "plain", "STAT = D\n");
    char *text = NULL;
    int len = 0;
    bool found = false;
    // An unenciphered text file read as kind 1 fails with its own status, which differs from the
    // container errors above.
    EXPECT_EQ(iol__corsane_read_crypt_file(1, 0, 0, (dir / "plain").c_str(), &text, &len, &found), 801001);
}

TEST_F(iol_files, next_line)
{
    // An 8-byte buffer holds a 7-character line plus its NUL. The 8-character line at the end of
    // the test overflows it and fails with 314001.
    char line[8];
    const char *next = NULL;
    const char *t = "ab\ncd";
    ASSERT_EQ(iol__corsane_next_line(t, line, sizeof(line), &next), E_OK);
    EXPECT_STREQ(line, "ab");
    // next points just past the newline, here t + 3.
    EXPECT_EQ(next, t + 3);
    ASSERT_EQ(iol__corsane_next_line(next, line, sizeof(line), &next), E_OK);
    EXPECT_STREQ(line, "cd");
    // A last line with no newline ends the text, and next becomes null.
    EXPECT_EQ(next, nullptr);
    ASSERT_EQ(iol__corsane_next_line("ef\r\n", line, sizeof(line), &next), E_OK);
    // Only the '\n' is removed. A preceding '\r' stays part of the line.
    EXPECT_STREQ(line, "ef\r");
    EXPECT_EQ(next, nullptr);
    ASSERT_EQ(iol__corsane_next_line("1234567\n", line, sizeof(line), &next), E_OK);
    EXPECT_STREQ(line, "1234567");
    EXPECT_EQ(iol__corsane_next_line("12345678\n", line, sizeof(line), &next), 314001);
}

/* ---- notes ---- */

class iol_notes : public iol_files
{
protected:
    int lyr = NULL_DID;

    // Adds a layer "top" under the step and sets its is_read property to 1 before any notes are
    // read into it.
    void SetUp() override
    {
        iol_files::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", step, 0, &lyr), E_OK);
        dml_data_arg r = DML_ARG("is_read", 1);
        ASSERT_EQ(dml__data_set(lyr, &r, 1), E_OK);
    }

    // The reader and writer use this location for layer top's notes, so the tests write input here
    // and compare output here.
    fs::path notes_path() { return dir / "steps" / "pcb" / "layers" / "top" / "notes"; }

    // Runs the reader, then counts notes through the layer's notes entity, looked up afresh,
    // rather than through the reader's output. *num_p is zeroed first, and the reader's status is
    // returned, so tests can check a failing status together with the notes kept before the
    // failure.
    int read(int *num_p)
    {
        int notid = NULL_DID;
        int status = iol__corsane_read_notes(lyr, &notid);
        *num_p = 0;
        int id = NULL_DID;
        dml__notes_get_notid(lyr, &id);
        dml__notes_num(id, num_p);
        return status;
    }
};

TEST_F(iol_notes, round_trip)
{
    copy_in("notes/notes", "steps/pcb/layers/top/notes");
    int num = 0;
    ASSERT_EQ(read(&num), E_OK) << iol_test::all_reports();
    ASSERT_EQ(num, 3);
    int notid = NULL_DID;
    ASSERT_EQ(dml__notes_get_notid(lyr, &notid), E_OK);
    dml_note_struc n;
    std::memset(&n, 0, sizeof(n));
    ASSERT_EQ(dml__notes_get(notid, 0, &n), E_OK);
    // The newline and the commas inside the note text survive the read.
    EXPECT_STREQ(n.text, "first\nsecond, with commas, here");
    EXPECT_EQ(n.x, 10160000);
    EXPECT_EQ(n.y, 0);
    EXPECT_STREQ(n.user, "jdoe");
    EXPECT_EQ(n.cre_time, 1234567);
    dml__notes_free_note(&n);
    // The file is removed before writing, so the comparison below sees only what the writer
    // produced.
    fs::remove(notes_path());
    ASSERT_EQ(iol__corsane_write_notes(notid), E_OK);
    EXPECT_EQ(read_file(notes_path()), read_file(iol_test::data_dir() / "notes" / "notes"));
    EXPECT_TRUE(fs::exists(notes_path().parent_path() / ".notes.sum"));

    /* A notes entity without notes deletes its file and companion. */
    for (int i = num - 1; i >= 0; i--)
        ASSERT_EQ(dml__notes_delete(notid, i), E_OK);
    // With all notes deleted, the writer removes both the notes file and its ".sum" companion
    // rather than writing an empty file.
    ASSERT_EQ(iol__corsane_write_notes(notid), E_OK);
    EXPECT_FALSE(fs::exists(notes_path()));
    EXPECT_FALSE(fs::exists(notes_path().parent_path() / ".notes.sum"));
}

TEST_F(iol_notes, lines_skipped_and_refused)
{
    struct {
        const char *id, *text;
        int status, num;
    } cases[] = {
        {"time -5 skipped", "-5,a,1,1,,,,,,t\n7,b,1,1,,,,,,u\n", E_OK, 1},
        {"empty time skipped", ",a,1,1,,,,,,t\n", E_OK, 0},
        {"comments and blank lines", "# note\n\n   \n7,b,1,1,,,,,,u\n", E_OK, 1},
        {"x not a number", "7,a,abc,1,,,,,,t\n", 60033, 0},
        {"x 99999 inches", "7,a,99999,1,,,,,,t\n", 60033, 0},
        {"x a huge number", "7,a,1e300,1,,,,,,t\n", 60033, 0},
        {"an empty file", "", E_OK, 0},
    };
    // Each case starts from an empty notes entity and a freshly written file, so counts do not
    // carry over between cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int notid = NULL_DID;
        ASSERT_EQ(dml__notes_get_notid(lyr, &notid), E_OK);
        int n = 0;
        dml__notes_num(notid, &n);
        // Deleting from the highest index down keeps the lower indices valid while notes are
        // removed.
        for (int i = n - 1; i >= 0; i--)
            dml__notes_delete(notid, i);
        write_file(notes_path(), c.text);
        int num = -1;
        EXPECT_EQ(read(&num), c.status);
        // The count is compared only when the read succeeds.
        if (c.status == E_OK) {
            EXPECT_EQ(num, c.num);
        }
    }
}

/* A peer's file cut short or holding a text too long for a note ends as the
 * reader's status (or reads what the line still gives), never in a crash;
 * the notes of another layer read as before afterwards. */
TEST_F(iol_notes, malformed_peer_files_end_in_their_status)
{
    // A second layer, bot, gets one good note. Each case then also reads bot, to show that a
    // failure on top leaves other layers readable.
    int bot = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "bot", step, 0, &bot), E_OK);
    dml_data_arg r = DML_ARG("is_read", 1);
    ASSERT_EQ(dml__data_set(bot, &r, 1), E_OK);
    const fs::path bot_notes = dir / "steps" / "pcb" / "layers" / "bot" / "notes";
    const std::string good = "1600000000,jdoe,0.5,0.5,,,,,,on bot\n";
    // Builds n 'a' characters with the digits 0 to 9 at positions 1000 to 1009, so any text over
    // 1000 characters differs from its first 1000 exactly at the limit. The 1000-character case
    // reads, and 1001 fails with DML_NOTES_STATUS_TEXT.
    auto text_of_len = [](size_t n) {
        std::string t(n, 'a');
        for (size_t i = 1000; i < 1010 && i < n; i++)
            t[i] = (char)('0' + i - 1000);
        return t;
    };
    struct {
        const char *id;
        std::string text;
        int status, num;
    } cases[] = {
        {"cut after the author", "1600000000,jdoe,\n", 60033, 0},
        {"cut inside the author's quotes", "1600000000,\"smith, j\n", 60033, 0},
        {"the time alone: out of range as x", "1600000000\n", 60033, 0},
        {"cut after x: the last field again", "1600000000,jdoe,0.5", E_OK, 1},
        {"cut inside y, no line end", "1600000000,jdoe,0.5,-2.", E_OK, 1},
        {"a good line, then a cut one", "7,a,1,1,,,,,,t\n1600000000,jdoe,\n", 60033, 1},
        {"a text of 1,000 characters", "7,a,1,1,,,,,," + text_of_len(1000) + "\n", E_OK, 1},
        {"a text of 1,001 characters", "7,a,1,1,,,,,," + text_of_len(1001) + "\n", DML_NOTES_STATUS_TEXT, 0},
        {"a text of 1,500 characters", "7,a,1,1,,,,,," + text_of_len(1500) + "\n", DML_NOTES_STATUS_TEXT, 0},
        {"a line longer than the line buffer", "7,a,1,1,,,,,," + text_of_len(2500) + "\n", DML_NOTES_STATUS_TEXT,
         0},
        {"y past the coordinate range", "7,a,1,100.01,,,,,,t\n", 60033, 0},
    };
    // The case with one good line and then a cut one fails with 60033 but keeps the note from its
    // first line, so a failure does not undo notes already read.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Both layers are cleared, since bot is read again in every case.
        for (int lyrid : {lyr, bot}) {
            int notid = NULL_DID;
            ASSERT_EQ(dml__notes_get_notid(lyrid, &notid), E_OK);
            int n = 0;
            dml__notes_num(notid, &n);
            for (int i = n - 1; i >= 0; i--)
                dml__notes_delete(notid, i);
        }
        write_file(notes_path(), c.text);
        write_file(bot_notes, good);
        int num = -1;
        EXPECT_EQ(read(&num), c.status) << iol_test::all_reports();
        EXPECT_EQ(num, c.num);
        int bot_notid = NULL_DID;
        EXPECT_EQ(iol__corsane_read_notes(bot, &bot_notid), E_OK);
        ASSERT_NE(bot_notid, NULL_DID);
        int bot_num = 0;
        EXPECT_EQ(dml__notes_num(bot_notid, &bot_num), E_OK);
        EXPECT_EQ(bot_num, 1) << "the other layer";
    }
}

// Worked number: x 0.5 becomes 5080000 and y -2.25 becomes -22860000, both 10,160,000 per file
// unit. The text after the ninth comma keeps its own commas.
TEST_F(iol_notes, quoted_author_holding_a_comma)
{
    write_file(notes_path(), "5,\"smith, j\",0.5,-2.25,,,,,,text, with, commas\n");
    int num = 0;
    ASSERT_EQ(read(&num), E_OK);
    ASSERT_EQ(num, 1);
    int notid = NULL_DID;
    ASSERT_EQ(dml__notes_get_notid(lyr, &notid), E_OK);
    dml_note_struc n;
    std::memset(&n, 0, sizeof(n));
    ASSERT_EQ(dml__notes_get(notid, 0, &n), E_OK);
    EXPECT_STREQ(n.user, "smith, j");
    EXPECT_EQ(n.x, 5080000);
    EXPECT_EQ(n.y, -22860000);
    EXPECT_STREQ(n.text, "text, with, commas");
    dml__notes_free_note(&n);
    /* written back quoted, so that it reads the same */
    ASSERT_EQ(iol__corsane_write_notes(notid), E_OK);
    EXPECT_EQ(read_file(notes_path()), "5,\"smith, j\",0.5,-2.25,,,,,,text, with, commas\n");
}

/* ---- netlists ---- */

class iol_netlist : public iol_files
{
protected:
    fs::path net_file() { return dir / "steps" / "pcb" / "netlists" / "cad" / "netlist"; }

    // Looks up the "cad" net entity under the step. NULL_DID is returned unless the lookup reports
    // that it exists, so the result never relies on id when nothing is found.
    int netlist()
    {
        int32_t exists = 0;
        int id = NULL_DID;
        dml__data_find(DML_ENT_TYPE_NET, "cad", step, 0, &exists, &id);
        return exists ? id : NULL_DID;
    }
};

TEST_F(iol_netlist, round_trip)
{
    copy_in("netlist/netlist", "steps/pcb/netlists/cad/netlist");
    int out = 0;
    // The reader leaves out as NULL_DID even on success, so the tests find the netlist by name
    // through netlist().
    ASSERT_EQ(iol__corsane_net_read(step, "cad", &out), E_OK);
    EXPECT_EQ(out, NULL_DID);
    int id = netlist();
    ASSERT_NE(id, NULL_DID);
    int num = 0, pts = 0;
    ASSERT_EQ(dml__net_get_num(id, &num), E_OK);
    ASSERT_EQ(dml__net_num_pts(id, &pts), E_OK);
    EXPECT_EQ(num, 4);
    EXPECT_EQ(pts, 5);
    int pos = 0;
    dml_net_pt_struc pt;
    bool more = false;
    // Asks for the points of net 3, with pos as the cursor. The values match the line "3 0.05 1 2
    // T e p " checked below at 10,160,000 per unit: 1 gives 10160000, 2 gives 20320000, 0.05 gives
    // 508000.
    ASSERT_EQ(dml__net_next_pt(id, 3, &pos, &pt, &more), E_OK);
    ASSERT_TRUE(more);
    EXPECT_EQ(pt.x, 10160000);
    EXPECT_EQ(pt.y, 20320000);
    EXPECT_EQ(pt.size, 508000);
    EXPECT_EQ(pt.side, 'u');
    EXPECT_EQ(pt.flags & DML_NET_PT_KIND, 1);
    EXPECT_FALSE(pt.flags & DML_NET_PT_MID);

    // The whole netlist directory is removed, so the writer must recreate it.
    fs::remove_all(net_file().parent_path());
    ASSERT_EQ(iol__corsane_write_netlist(id), E_OK);
    EXPECT_EQ(read_file(net_file()), read_file(iol_test::data_dir() / "netlist" / "netlist"));
    EXPECT_NE(read_file(net_file()).find("3 0.05 1 2 T e p \n"), std::string::npos);
}

// "optimize" takes y, Y or n. An unrecognised word ends the header, so "staggered y" after "other
// y" is not read.
TEST_F(iol_netlist, header_switches)
{
    struct {
        const char *id, *header;
        bool optimize, staggered;
    } cases[] = {
        {"optimize n, no staggered part", "H optimize n\n", false, false},
        {"optimize Y", "H optimize Y\n", true, false},
        {"both", "H optimize n staggered y\n", false, true},
        {"another word ends the header", "H optimize y other y\n", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        write_file(net_file(), std::string(c.header) + "$0 A\n0 0.01 0 0 T e e \n");
        int out = 0;
        ASSERT_EQ(iol__corsane_net_read(step, "cad", &out), E_OK);
        bool o = true, s = true;
        ASSERT_EQ(dml__net_get_optimize(netlist(), &o), E_OK);
        ASSERT_EQ(dml__net_get_staggered(netlist(), &s), E_OK);
        EXPECT_EQ(o, c.optimize);
        EXPECT_EQ(s, c.staggered);
        // The netlist entity is deleted so that the next case reads into a fresh one.
        dml__data_delete_no_record(netlist());
    }
}

TEST_F(iol_netlist, malformed_files)
{
    struct {
        const char *id, *text;
        int status;
        const char *report;
    } cases[] = {
        {"header on line 2", "# c\nH optimize y\n", 60001, "(counter == 1)"},
        {"optimise", "H optimise y\n", 60001, "OPTIMIZE_DEF_STR"},
        {"net number 100001", "H optimize n\n100001 0.01 0 0 T e e \n", 60034, "line 2"},
        {"net name number 100000", "$100000 A\n", 60034, "line 1"},
        {"side N", "0 0.01 0 0 N e e \n", 60035, "line 1"},
        {"net without a name", "$5\n", 60033, "(!STREMPTY(str))"},
        {"cut after x", "0 0.01 1.5\n", 60033, "line 1"},
        {"x not a number", "0 0.01 abc 1 T e e \n", 60033, "line 1"},
        {"x out of range", "0 0.01 1000 1 T e e \n", 60033, "line 1"},
        {"rectangle without size", "0 0 1 1 T 0 0 e e \n", 60001, "(i_w != 0 || i_h != 0)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Reports are cleared so that the substring match comes only from this case.
        iol_test::reports().clear();
        write_file(net_file(), c.text);
        int id = NULL_DID;
        // dml__net_set_type supplies the netlist id that the file reader fills.
        ASSERT_EQ(dml__net_set_type(step, "cad", &id), E_OK);
        EXPECT_EQ(iol__corsane_read_netlist_file(id, net_file().c_str()), c.status);
        EXPECT_NE(iol_test::all_reports().find(c.report), std::string::npos) << iol_test::all_reports();
        /* The step's reader leaves such a netlist out and goes on. */
        int out = 0;
        // Whatever the file reader's error, the step reader returns E_OK and the netlist ends with
        // zero points.
        EXPECT_EQ(iol__corsane_net_read(step, "cad", &out), E_OK);
        int n = -1;
        EXPECT_EQ(dml__net_num_pts(netlist(), &n), E_OK);
        EXPECT_EQ(n, 0);
        dml__data_delete_no_record(netlist());
    }
}

TEST_F(iol_netlist, short_lines_and_optional_letters)
{
    // The first point line has no trailing blank after its last letter and still reads, with flags
    // 1.
    write_file(net_file(), "$0 A\n0 0.01 1 1 T e p\n0 0 2 2 T 0.01 0.01 m s c v f t\n");
    int out = 0;
    ASSERT_EQ(iol__corsane_net_read(step, "cad", &out), E_OK);
    int pos = 0;
    dml_net_pt_struc pt;
    bool more = false;
    ASSERT_EQ(dml__net_next_pt(netlist(), 0, &pos, &pt, &more), E_OK);
    EXPECT_EQ(pt.flags, 1);
    ASSERT_EQ(dml__net_next_pt(netlist(), 0, &pos, &pt, &more), E_OK);
    ASSERT_TRUE(more);
    /* v is not a property of a rectangular point; t, the last letter, ends
     * the line without its blank and is not looked for. */
    EXPECT_EQ(pt.flags, 2 | DML_NET_PT_MID | DML_NET_PT_C | DML_NET_PT_F);
    EXPECT_EQ(pt.stag_r, -1);
}

/* ---- wheels, templates, image count ---- */

TEST_F(iol_files, wheel_round_trip)
{
    copy_in("wheel/dcodes", "wheels/w1/dcodes");
    // A stray file in the wheel folder is gone after the write, so the writer does not leave other
    // files in that folder.
    write_file(dir / "wheels" / "w1" / "stray", "x");
    int whl = NULL_DID;
    ASSERT_EQ(iol__corsane_whl_read(job, "w1", &whl), E_OK) << iol_test::all_reports();
    int num = 0;
    ASSERT_EQ(dml__whl_num_dcodes(whl, &num), E_OK);
    EXPECT_EQ(num, 4);
    // The dcodes file is removed first, so the comparison checks only the writer's output.
    fs::remove(dir / "wheels" / "w1" / "dcodes");
    ASSERT_EQ(iol__corsane_write_wheel(whl), E_OK);
    EXPECT_EQ(read_file(dir / "wheels" / "w1" / "dcodes"), read_file(iol_test::data_dir() / "wheel" / "dcodes"));
    EXPECT_FALSE(fs::exists(dir / "wheels" / "w1" / "stray"));
}

TEST_F(iol_files, wheel_lines)
{
    struct {
        const char *id, *text;
        int status, num;
        const char *report;
    } cases[] = {
        {"capitals, comments, the writer's form",
         "DCODE10 R20\ndcode11 s30   # square\ndcode12 r10 0 no_mirror\n\n# c\n", E_OK, 3, ""},
        {"dcode10000", "dcode1 r10\ndcode10000 r10\n", 60026, 0, "illegal wheel file (path - "},
        {"no number", "dcodeX r10\ndcode2 r10\n", E_OK, 1, ""},
        {"a symbol name that is no entity name", "dcode1 ../../x\ndcode2 r10\n", E_OK, 1, ""},
        {"a symbol that exists nowhere", "dcode1 nosuch_sym\ndcode2 r10\n", E_OK, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        write_file(dir / "wheels" / "w" / "dcodes", c.text);
        int whl = NULL_DID;
        EXPECT_EQ(iol__corsane_whl_read(job, "w", &whl), c.status);
        if (c.status == E_OK) {
            int num = 0;
            ASSERT_EQ(dml__whl_num_dcodes(whl, &num), E_OK);
            EXPECT_EQ(num, c.num);
            dml__data_delete_no_record(whl);
        } else {
            EXPECT_EQ(whl, NULL_DID);
            EXPECT_NE(iol_test::all_reports().find(c.report), std::string::npos) << iol_test::all_reports();
            EXPECT_NE(iol_test::all_reports().find("line - 2)"), std::string::npos);
        }
    }
}

// Ten headlines are accepted. The eleventh fails the template with 60037 and exactly one error
// report that names the template and the maximum.
TEST_F(iol_files, wheel_template_headlines)
{
    std::string ten, eleven;
    for (int i = 0; i < 10; i++)
        ten += "headline " + std::to_string(i) + "\n";
    eleven = ten + "one more\n";
    write_file(dir / "whltemps" / "t10" / "headline", ten);
    write_file(dir / "whltemps" / "t11" / "headline", eleven);
    int id = NULL_DID;
    EXPECT_EQ(iol__corsane_read_wtp(job, "t10", &id), E_OK);
    EXPECT_NE(id, NULL_DID);
    id = NULL_DID;
    EXPECT_EQ(iol__corsane_read_wtp(job, "t11", &id), 60037);
    EXPECT_EQ(id, NULL_DID);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "Too many headlines in wheel template t11, max = 10"), 1);
    /* A template whose folder is missing is opened without headlines. */
    EXPECT_EQ(iol__corsane_read_wtp(job, "nowhere", &id), E_OK);
}

// The reader returns E_OK even for bad content. A bad file sets the count to 0 and logs an error,
// and when the file holds several numbers the last one is used.
TEST_F(iol_files, image_count)
{
    struct {
        const char *id, *text;
        int count;
        bool error;
    } cases[] = {
        {"a comment and 12", "# images\n12\n", 12, false},
        {"12a", "12a\n", 0, true},
        {"the last line wins", "3\n\n7\n", 7, false},
        {"a minus alone", "-\n", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        write_file(dir / "misc" / "img_count", c.text);
        int count = -1;
        ASSERT_EQ(iol__corsane_read_img_count(job, &count), E_OK);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "Illegal Image output count file - ") > 0, c.error);
    }
    // Writing 42 stores "42\n", which reads back as 42.
    ASSERT_EQ(iol__corsane_write_img_count(job, 42), E_OK);
    EXPECT_EQ(read_file(dir / "misc" / "img_count"), "42\n");
    int count = 0;
    ASSERT_EQ(iol__corsane_read_img_count(job, &count), E_OK);
    EXPECT_EQ(count, 42);
}

} // namespace
