/* The parts-library package file and the package order before a save: the
 * file written and read in its forms, its header, trailer and counts, the
 * EDA writer and reader around it (the "rlq" test job holds two
 * maker-library packages and "components3" files), the reordering of the
 * packages with the marking of the component layers, and the pin-type
 * override of a package property. */
#include "iol_eda_fixture.h"

#include <sys/stat.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace
{

/* The text read back from the package file of a folder, or a status text. */
std::string read_back(const fs::path &eda_dir, int *status_p = nullptr)
{
    // The buffer is allocated by the reader and holds len bytes; it is copied with its length and
    // freed here.
    char *text = nullptr;
    int len = 0;
    // Both an absent file and a failed read give an empty string, so callers tell them apart by
    // the status.
    int status = iol__eda_read_rlq_pkgs(IOL_EDA_RLQ_COMPRESS, 0, eda_dir.c_str(), &text, &len);
    if (status_p)
        *status_p = status;
    std::string s = text ? std::string(text, (size_t)len) : std::string();
    if (text)
        gen__mem_free(text, 1, __FILE__, __LINE__);
    return s;
}

// Defaults to the compressed, enciphered form without gzip, the form read_back reads.
int write_pkgs(const std::string &text, const fs::path &eda_dir, int gzip = 0, int compress = IOL_EDA_RLQ_COMPRESS)
{
    return iol__eda_write_rlq_pkgs(compress, 0, text.c_str(), (int)text.size(), eda_dir.c_str(), gzip);
}

/* A package text of some length whose every line names a package. */
std::string package_text(int lines)
{
    // Each package takes three lines, so 300 packages give 900 lines of near-identical text that
    // compress well; the marker word in every name lets a test check that the raw file does not
    // show it.
    std::string s;
    for (int i = 0; i < lines; i++)
        s += "# PKG " + std::to_string(i) + "\nPKG *SECRET_" + std::to_string(i) + " 0.1 -0.1 -0.1 0.1 0.1\n#\n";
    return s;
}

/* One more maker-library package as the package file holds it. */
std::string maker_pkg()
{
    // The record has no "# PKG n" line and no closing "#"; callers add them around it.
    return "PKG *EXTRA 0.06 -0.05 -0.025 0.05 0.025\nRC -0.05 -0.025 0.1 0.05\nPIN 1 S -0.03 0 0 E S\n"
           "SQ -0.03 0 0.01\nPIN 2 S 0.03 0 0 E S\nSQ 0.03 0 0.01\n";
}

bool is_changed(int id)
{
    // True only when the entity has a change record and that record is flagged; L_PTR guards
    // entities without one.
    return L_PTR(dml_table[id].change) && dml_table[id].change->changed;
}

/* ---- the file alone ---- */

class rlq_file : public iol_test::iol_job_dir
{
protected:
    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        // Set for every test of the group, pointing at the temporary folder.
        setenv("KAVRO_HOME", dir.c_str(), 1);
    }
};

TEST_F(rlq_file, written_in_its_forms_and_read_back)
{
    // Each case plants the other form first, to check that writing one form deletes the other.
    struct {
        const char *id;
        int compress, gzip;
        const char *written, *removed;
    } cases[] = {
        {"compressed", IOL_EDA_RLQ_COMPRESS, 0, "rlq_pkgs", "rlq_pkgs.gz"},
        {"uncompressed", 0, 0, "rlq_pkgs", "rlq_pkgs.gz"},
        {"compressed, gzip", IOL_EDA_RLQ_COMPRESS, 1, "rlq_pkgs.gz", "rlq_pkgs"},
    };
    std::string text = package_text(300);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Every case writes into its own folder named after its id, so no case sees another's
        // files.
        fs::path eda = dir / c.id / "eda";
        iol_test::write_file(eda / c.removed, "an older form");
        ASSERT_EQ(write_pkgs(text, eda, c.gzip, c.compress), E_OK) << iol_test::all_reports();
        EXPECT_FALSE(fs::exists(eda / c.removed)) << "the other form goes once the new one is in place";
        ASSERT_TRUE(fs::exists(eda / c.written));
        struct stat st;
        ASSERT_EQ(::stat((eda / c.written).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::string raw = iol_test::read_file(eda / c.written);
        EXPECT_EQ(raw.find("SECRET"), std::string::npos) << "enciphered on disk";
        if (c.compress) {
            // Only compressed forms are held to less than half of the text's size.
            EXPECT_LT(raw.size(), text.size() / 2);
        }
        int status = -1;
        EXPECT_EQ(read_back(eda, &status), text);
        EXPECT_EQ(status, E_OK) << iol_test::all_reports();
        // No temporary file may be left beside the written one.
        for (const fs::directory_entry &f : fs::directory_iterator(eda))
            EXPECT_EQ(f.path().filename().string().find("tmp"), std::string::npos) << f.path();
    }
    // An empty text creates not even the folder; reading a missing file then gives an empty text
    // with E_OK.
    EXPECT_EQ(write_pkgs("", dir / "empty"), E_OK);
    EXPECT_FALSE(fs::exists(dir / "empty")) << "an empty text is not written";
    int status = -1;
    EXPECT_EQ(read_back(dir / "empty", &status), "");
    EXPECT_EQ(status, E_OK) << "no package file: nothing read";
}

/* The verifying buffer of the compression cannot be had: the text is
 * enciphered as it is, and reads back unchanged. */
long long fail_low = 0, fail_high = 0;
// Every request whose size lies in the window fails; all others go to malloc.
void *alloc_failing_range(std::size_t n)
{
    return (long long)n >= fail_low && (long long)n <= fail_high ? nullptr : std::malloc(n);
}
void *resize_plain(void *p, std::size_t n)
{
    return std::realloc(p, n);
}
// Allocate, resize and free, in that order, as the heap hooks of gen__mem_set_heap.
const gen_mem_heap_struc compress_failing_heap = {alloc_failing_range, resize_plain, std::free};

TEST_F(rlq_file, a_failed_compression_writes_the_text_enciphered)
{
    // For 100,000 bytes the window runs from 1,024 + 110,000 = 111,024 to 111,536; the test
    // expects the verifying buffer of the compression to be requested inside it while other
    // allocations fall outside.
    std::string text = package_text(2000).substr(0, 100000);
    fail_low = 1024 + (long long)(1.1 * (double)text.size());
    fail_high = fail_low + 512;
    gen__mem_set_heap(&compress_failing_heap);
    int status = write_pkgs(text, dir / "eda");
    // The default heap is restored before any assertion, so a failing status never leaves the
    // failing allocator in place.
    gen__mem_set_heap(nullptr);
    ASSERT_EQ(status, E_OK) << iol_test::all_reports();
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "larger than usual due to compression"), 1)
        << iol_test::all_reports();
    // The enciphered but uncompressed file comes out larger than the plain text.
    EXPECT_GT(iol_test::read_file(dir / "eda/rlq_pkgs").size(), text.size()) << "stored uncompressed";
    EXPECT_EQ(read_back(dir / "eda"), text);
}

TEST_F(rlq_file, damaged_files_are_refused_without_a_text)
{
    std::string text = package_text(50);
    ASSERT_EQ(write_pkgs(text, dir / "good"), E_OK);
    std::string good = iol_test::read_file(dir / "good/rlq_pkgs");
    ASSERT_EQ(write_pkgs(text, dir / "zipped", 1), E_OK);
    std::string zipped = iol_test::read_file(dir / "zipped/rlq_pkgs.gz");

    /* a container whose header claims far more than its data can hold */
    std::string boast = std::string(GEN_COMPRESS_MAGIC) + GEN_COMPRESS_VERSION + " 2000000000# xxxxxxxx";
    // The header is enciphered just as the writer enciphers, so that reading gets past the
    // deciphering and reaches the length check.
    std::vector<char> enc(8192);
    int enc_len = 0;
    ASSERT_EQ(gen__crypt_encrypt(IOL_EDA_RLQ_COMPRESS, boast.data(), (int)boast.size(), (int)enc.size(), enc.data(),
                                 &enc_len),
              E_OK);

    // A status of 0 accepts any failure, for the cut enciphered file whose exact status is not
    // fixed.
    struct {
        const char *id, *file;
        std::string bytes;
        int status; /* 0: any failure */
    } cases[] = {
        {"a cut enciphered file", "rlq_pkgs", good.substr(0, good.size() / 2), 0},
        {"a cut gzip file", "rlq_pkgs.gz", zipped.substr(0, zipped.size() - 20), IOL_EDA_STATUS_ARG},
        {"a gzip file of other bytes", "rlq_pkgs.gz", "\x1f\x8b not really", IOL_EDA_STATUS_ARG},
        {"a container length beyond its data", "rlq_pkgs", std::string(enc.data(), (size_t)enc_len),
         IOL_EDA_STATUS_ARG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        fs::path eda = dir / c.id;
        iol_test::write_file(eda / c.file, c.bytes);
        int status = E_OK;
        // No damaged file may yield even a partial text.
        EXPECT_EQ(read_back(eda, &status), "");
        if (c.status) {
            EXPECT_EQ(status, c.status) << iol_test::all_reports();
        } else {
            EXPECT_NE(status, E_OK);
        }
        EXPECT_TRUE(fs::exists(eda / c.file)) << "reading never deletes the file";
    }
}

TEST_F(rlq_file, header_and_trailer_taken_apart)
{
    // hdr is the text between the HEADER line and its closing brace, rest what follows the header
    // (nullptr when the header never closes), cut the rest after the trailer is taken off.
    struct {
        const char *id, *text;
        const char *hdr;
        const char *rest; /* nullptr: no rest */
        const char *cut;  /* the rest after the trailer is cut */
    } cases[] = {
        {"header, records, trailer", "HEADER {\n   RLQ_KAVRO: 1\n   NON_RLQ: 0\n}\nPKG A\n#\nTRAILER {\n   QWE\n}\n",
         "   RLQ_KAVRO: 1\n   NON_RLQ: 0\n", "PKG A\n#\nTRAILER {\n   QWE\n}\n", "PKG A\n#\n"},
        {"words without regard to case", "header {\nX\n}\nPKG A\ntrailer {\n   QWE\n}", "X\n",
         "PKG A\ntrailer {\n   QWE\n}", "PKG A\n"},
        {"no header: records from the first line", "PKG A\n#\n", "", "PKG A\n#\n", "PKG A\n#\n"},
        {"a header without its closing line", "HEADER {\n   NON_RLQ: 2\nPKG A\n", "   NON_RLQ: 2\nPKG A\n", nullptr,
         nullptr},
        {"a header alone", "HEADER {\nX\n}\n", "X\n", nullptr, nullptr},
        {"only the opening line", "HEADER {\n", "", nullptr, nullptr},
        {"a trailer followed by a line stays", "HEADER {\n}\nPKG A\nTRAILER {\n   QWE\n}\n#\n", "",
         "PKG A\nTRAILER {\n   QWE\n}\n#\n", "PKG A\nTRAILER {\n   QWE\n}\n#\n"},
        {"a trailer without its closing line stays", "HEADER {\n}\nPKG A\nTRAILER {\n   QWE\n", "",
         "PKG A\nTRAILER {\n   QWE\n", "PKG A\nTRAILER {\n   QWE\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string text = c.text;
        gen_str_sprintf_struc hdr;
        std::memset(&hdr, 0, sizeof(hdr));
        ASSERT_EQ(gen__str_sprintf_init(&hdr), E_OK);
        // Preset to a non-null dummy, so a case expecting nullptr sees that the call really stored
        // it.
        const char *rest = (const char *)1;
        ASSERT_EQ(iol__eda_read_rlq_hdr(text.data(), &hdr, &rest), E_OK);
        // hdr.line may stay null when nothing was appended, hence the empty fallback.
        EXPECT_EQ(std::string(hdr.line ? hdr.line : "", (size_t)hdr.line_len), c.hdr);
        gen__str_sprintf_free(&hdr);
        if (!c.rest) {
            EXPECT_EQ(rest, nullptr);
            continue;
        }
        ASSERT_NE(rest, nullptr);
        EXPECT_STREQ(rest, c.rest);
        // The trailer is cut in place, inside the local copy made from c.text, so the literal is
        // never written.
        ASSERT_EQ(iol__eda_cut_rlq_trailer(const_cast<char *>(rest)), E_OK);
        EXPECT_STREQ(rest, c.cut);
    }
}

/* ---- the EDA record of the "eda" test job (CHIP and CONN, both CAD) ---- */

class rlq_eda : public iol_test::iol_eda_job
{
protected:
    // Read once in SetUp; read_pkgs splices new packages into this text each time.
    std::string data_text; /* the fixture's data file */

    void SetUp() override
    {
        iol_test::iol_eda_job::SetUp();
        setenv("KAVRO_HOME", dir.c_str(), 1);
        data_text = iol_test::read_file(eda_dir / "data");
    }

    /* The data file with its packages replaced by these (PKG blocks). */
    int read_pkgs(const std::string &pkgs)
    {
        const std::string &text = data_text;
        // The package section runs from "# PKG 0" up to "# FGR 0"; both markers must be in the
        // fixture's data file.
        size_t from = text.find("# PKG 0\n"), to = text.find("# FGR 0\n");
        /* the job is opened afresh, so that its component layers read their
         * files against these packages */
        std::filesystem::remove(eda_dir / "data.Z");
        iol_test::write_file(eda_dir / "data", text.substr(0, from) + pkgs + text.substr(to));
        // The previous job is deleted before the reopen; -1 reports a failed delete or a reopened
        // step without an EDA record.
        if (jobid != NULL_DID && dml__data_delete_no_record(jobid) != E_OK)
            return -1;
        jobid = NULL_DID;
        iol_test::reports().clear();
        open_job();
        return edaid() != NULL_DID ? E_OK : -1;
    }

    // Builds one package record ending in "#"; pin i sits at x = -0.03 + 0.03 * i, so two pins
    // give -0.030000 and 0.000000 and a third adds 0.030000.
    static std::string pkg(const std::string &name, const std::string &props = "", int pins = 2, const char *type = "S")
    {
        std::string s = "PKG " + name + " 0.06 -0.05 -0.025 0.05 0.025\nRC -0.05 -0.025 0.1 0.05\n" + props;
        for (int i = 0; i < pins; i++)
            s += "PIN " + std::to_string(i + 1) + " " + type + " " + std::to_string(-0.03 + 0.03 * i) +
                 " 0 0 E S\nSQ " + std::to_string(-0.03 + 0.03 * i) + " 0 0.01\n";
        return s + "#\n";
    }

    // Names in record order, as the reordering test compares them.
    std::vector<std::string> pkg_names()
    {
        std::vector<std::string> names;
        for (int p = 0; p < eda()->num_pkgs; p++)
            names.push_back(EDA_NAME(eda(), eda()->pkgs[p].name_ix));
        return names;
    }

    // The component layer of the EDA record for a side in one force mode.
    int comp_lyr(int side, int mode = COMP_FORCE_MODE_CAD)
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__eda_get_comp_lyr_mode(edaid(), side, mode, &id), E_OK);
        return id;
    }
};

TEST_F(rlq_eda, header_and_trailer_written_for_parts_library_packages)
{
    // Origins 1 and 2 stand for maker and user library here, 0 for CAD; an empty header means no
    // header is expected.
    struct {
        const char *id;
        std::vector<std::pair<const char *, int>> pkgs; /* name, origin */
        const char *header;
    } cases[] = {
        {"CAD packages only", {{"CHIP", 0}, {"CONN", 0}}, ""},
        {"a user-library package",
         {{"CHIP", 0}, {"*USER", 2}, {"CONN", 0}},
         "HEADER {\n   RLQ_KAVRO: 0\n   RLQ_USER: 1\n   NON_RLQ: 2\n}\n"},
        {"maker and user",
         {{"*MAKER", 1}, {"*USER", 2}, {"*MAKER2", 1}},
         "HEADER {\n   RLQ_KAVRO: 2\n   RLQ_USER: 1\n   NON_RLQ: 0\n}\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string text;
        for (const auto &p : c.pkgs)
            text += pkg(p.first);
        ASSERT_EQ(read_pkgs(text), E_OK) << iol_test::all_reports();
        // Origins are set on the record after reading, overriding whatever the read gave.
        for (size_t p = 0; p < c.pkgs.size(); p++)
            eda()->pkgs[p].pkg_origin = c.pkgs[p].second;
        bool needed = false;
        ASSERT_EQ(iol__eda_has_rlq_pkgs(edaid(), &needed), E_OK);
        EXPECT_EQ(needed, *c.header != '\0');

        gen_str_sprintf_struc s;
        std::memset(&s, 0, sizeof(s));
        ASSERT_EQ(gen__str_sprintf_init(&s), E_OK);
        // Preset to 9 so that a flag left unset fails the comparison.
        uint8_t written = 9;
        ASSERT_EQ(iol__eda_write_rlq_hdr(&s, edaid(), &written), E_OK);
        EXPECT_EQ(written, *c.header != '\0');
        EXPECT_EQ(std::string(s.line ? s.line : "", (size_t)s.line_len), c.header);
        int before = s.line_len;
        ASSERT_EQ(iol__eda_write_rlq_trailer(&s), E_OK);
        std::string trailer(s.line + before, (size_t)(s.line_len - before));
        // The trailer frame is 13 opening and 3 closing bytes, which make the 16 above 2,048.
        EXPECT_EQ(s.line_len, 2064) << "the filler brings the text to 2,048 bytes before the trailer's frame";
        ASSERT_EQ(trailer.substr(0, 13), "TRAILER {\n   ");
        EXPECT_EQ(trailer.substr(trailer.size() - 3), "\n}\n");
        // Between its frame the trailer's filler is upper-case letters only.
        EXPECT_EQ(trailer.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 13), trailer.size() - 3);
        gen__str_sprintf_free(&s);
    }
    gen_str_sprintf_struc s;
    std::memset(&s, 0, sizeof(s));
    ASSERT_EQ(gen__str_sprintf_init(&s), E_OK);
    // With 2,040 bytes the filler would be only 8 bytes long, and nothing is appended.
    ASSERT_EQ(gen__str_sprintf(&s, "%s", std::string(2040, 'x').c_str()), E_OK);
    ASSERT_EQ(iol__eda_write_rlq_trailer(&s), E_OK);
    EXPECT_EQ(s.line_len, 2040) << "no trailer once the filler would be short";
    gen__str_sprintf_free(&s);
    bool needed = true;
    // No EDA record is not an error; it only means no package file is needed.
    EXPECT_EQ(iol__eda_has_rlq_pkgs(NULL_DID, &needed), E_OK);
    EXPECT_FALSE(needed);
}

TEST_F(rlq_eda, header_counts_checked_against_the_record)
{
    // After setting *MAKER to maker origin the record counts one of each kind, the counts of the
    // first case.
    ASSERT_EQ(read_pkgs(pkg("CHIP") + pkg("*MAKER") + pkg("*USER")), E_OK) << iol_test::all_reports();
    eda()->pkgs[1].pkg_origin = 1;
    struct {
        const char *id;
        uint8_t read;
        const char *hdr; /* nullptr: none read */
        int status;
    } cases[] = {
        {"counts as in the record", 1, "   RLQ_KAVRO: 1\n   RLQ_USER: 1\n   NON_RLQ: 1\n", E_OK},
        {"labels without regard to case, stray lines", 1, "rlq_kavro: 1\nnoise\n   RLQ_USER: 1\n   non_rlq: 1\n", E_OK},
        {"a maker count that differs", 1, "   RLQ_KAVRO: 2\n   RLQ_USER: 1\n   NON_RLQ: 1\n", IOL_EDA_STATUS_ARG},
        {"a count missing", 1, "   RLQ_KAVRO: 1\n   NON_RLQ: 1\n", IOL_EDA_STATUS_ARG},
        {"a label without a count", 1, "   RLQ_KAVRO: 1\n   RLQ_USER:\n   NON_RLQ: 1\n", IOL_EDA_STATUS_ARG},
        {"no header though parts-library packages were read", 1, nullptr, IOL_EDA_STATUS_ARG},
        {"no header and no package text to read", 0, nullptr, E_OK},
    };
    // Counts are checked against the record; with read 0 a missing header is accepted.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(iol__eda_check_rlq_counts(edaid(), c.read, c.hdr), c.status);
    }
}

/* The writer: the package file holds the maker-library packages, is only
 * a header and trailer for user-library ones, and goes when not needed. */
TEST_F(rlq_eda, the_eda_writer_puts_maker_packages_in_the_package_file)
{
    fs::path out = dir / "out";
    // Switched off for these writes and back on at the end of the test.
    gen__cfg_set_level("iol_compress_hxt_files", "no", GEN_CFG_LEVEL_JOX);
    struct {
        const char *id;
        int origin_of_conn; /* of the second package, named "*CONN" unless 0 */
        bool file;
        bool conn_in_data;
    } cases[] = {
        {"maker library", 1, true, false},
        {"user library", 2, true, true},
        {"CAD only: earlier package files deleted", 0, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string name = c.origin_of_conn ? "*CONN" : "CONN";
        ASSERT_EQ(read_pkgs(pkg("CHIP") + pkg(name)), E_OK) << iol_test::all_reports();
        eda()->pkgs[1].pkg_origin = c.origin_of_conn;
        // Both older forms are planted: the gzip one must go in every case, the plain one stays
        // only when rewritten.
        iol_test::write_file(out / "rlq_pkgs.gz", "left from an earlier save");
        iol_test::write_file(out / "rlq_pkgs", "left from an earlier save");
        ASSERT_EQ(iol__eda_write(edaid(), out.c_str()), E_OK) << iol_test::all_reports();
        std::string data = iol_test::read_file(out / "data");
        // The second package is written into the data file only when it is not of maker origin.
        EXPECT_EQ(data.find("PKG " + name + " ") != std::string::npos, c.conn_in_data);
        EXPECT_FALSE(fs::exists(out / "rlq_pkgs.gz"));
        ASSERT_EQ(fs::exists(out / "rlq_pkgs"), c.file);
        if (!c.file)
            continue;
        std::string text = read_back(out);
        // For a maker package the file holds its record after the header; for a user package only
        // the header followed by the trailer.
        std::string header = c.origin_of_conn == 1
                                 ? "HEADER {\n   RLQ_KAVRO: 1\n   RLQ_USER: 0\n   NON_RLQ: 1\n}\n# PKG 1\nPKG *CONN "
                                 : "HEADER {\n   RLQ_KAVRO: 0\n   RLQ_USER: 1\n   NON_RLQ: 1\n}\nTRAILER {\n";
        EXPECT_EQ(text.substr(0, header.size()), header);
    }
    gen__cfg_set_level("iol_compress_hxt_files", "yes", GEN_CFG_LEVEL_JOX);
}

/* ---- reordering, marking, pin types ---- */

TEST_F(rlq_eda, maker_packages_moved_last_with_their_components)
{
    // Origins follow the packages CHIP, *L1, CONN, *L2; with {0, 1, 0, 1} the order becomes CHIP,
    // CONN, *L1, *L2, so J1's package *L1 moves from index 1 to 2.
    struct {
        const char *id;
        std::vector<int> origins;
        std::vector<const char *> order;
        int j1_pkg; /* J1 of the top side uses package 1 */
        bool moved;
    } cases[] = {
        {"C1 L1 C2 L2", {0, 1, 0, 1}, {"CHIP", "*L1", "CONN", "*L2"}, 2, true},
        {"C1 C2 L1 L2: already last", {0, 0, 1, 1}, {"CHIP", "*L1", "CONN", "*L2"}, 1, false},
        {"L1 L2 L3 L4: all maker", {1, 1, 1, 1}, {"CHIP", "*L1", "CONN", "*L2"}, 1, false},
        {"no maker package", {0, 0, 0, 0}, {"CHIP", "*L1", "CONN", "*L2"}, 1, false},
        {"L1 C1 C2 C3", {1, 0, 0, 0}, {"*L1", "CONN", "*L2", "CHIP"}, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(read_pkgs(pkg("CHIP") + pkg("*L1") + pkg("CONN") + pkg("*L2")), E_OK) << iol_test::all_reports();
        for (int p = 0; p < 4; p++)
            eda()->pkgs[p].pkg_origin = c.origins[(size_t)p];
        int top = comp_lyr(EDA_SIDE_TOP), bot = comp_lyr(EDA_SIDE_BOT);
        ASSERT_NE(top, NULL_DID);
        ASSERT_NE(bot, NULL_DID);
        // Change flags are cleared first, so any flag found afterwards comes from the reordering.
        for (int id : {edaid(), top, bot})
            ASSERT_EQ(dml__data_change_reset(id, 0), E_OK);
        // Tracking is off during the call; after checking it stays off it is switched back on for
        // the next case.
        dml__data_set_track(0);
        ASSERT_EQ(iol__eda_reorder_pkgs(edaid()), E_OK) << iol_test::all_reports();
        int track = 1;
        ASSERT_EQ(dml__data_get_track(&track), E_OK);
        EXPECT_EQ(track, 0) << "the tracking switch is restored";
        dml__data_set_track(1);
        std::vector<std::string> want(c.order.begin(), c.order.end());
        // For moved cases the expected order is rebuilt: non-maker packages keep their order,
        // maker ones follow in theirs.
        if (c.moved) {
            std::vector<std::string> cad, lib;
            std::vector<const char *> names = {"CHIP", "*L1", "CONN", "*L2"};
            for (int p = 0; p < 4; p++)
                (c.origins[(size_t)p] == 1 ? lib : cad).push_back(names[(size_t)p]);
            want = cad;
            want.insert(want.end(), lib.begin(), lib.end());
        }
        EXPECT_EQ(pkg_names(), want);
        // The EDA record and both component layers are marked exactly when packages moved.
        for (int id : {edaid(), top, bot})
            EXPECT_EQ(is_changed(id), c.moved) << dml_table[id].name;
        /* J1 is the second component of the top side, in both layers */
        for (int mode : {COMP_FORCE_MODE_CAD, COMP_FORCE_MODE_RLQ}) {
            dml_eda_comp_struc *j1 = nullptr;
            ASSERT_EQ(dml__eda_get_comp_mode(edaid(), EDA_SIDE_TOP, mode, 1, &j1), E_OK) << iol_test::all_reports();
            EXPECT_EQ(j1->pkg_num, c.j1_pkg) << "force mode " << mode;
        }
        // Bottom component 0 must still name CHIP even when CHIP moves, as in the last case where
        // it goes to index 3.
        dml_eda_comp_struc *c1 = nullptr;
        ASSERT_EQ(dml__eda_get_comp_mode(edaid(), EDA_SIDE_BOT, COMP_FORCE_MODE_CAD, 0, &c1), E_OK);
        EXPECT_EQ(EDA_NAME(eda(), eda()->pkgs[c1->pkg_num].name_ix), std::string("CHIP"));
    }
    // A missing record is refused with IOL_EDA_STATUS_ARG.
    EXPECT_EQ(iol__eda_reorder_pkgs(NULL_DID), IOL_EDA_STATUS_ARG);
}

TEST_F(rlq_eda, component_layers_marked_together)
{
    // Top is read now and bottom must still be unread, so a case can show that marking reads it.
    int top = comp_lyr(EDA_SIDE_TOP), bot = comp_lyr(EDA_SIDE_BOT);
    ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK);
    ASSERT_FALSE(dml_table[bot].is_read) << "the fixture reads component layers on first use";
    // Each row sets the changed flags and the temporary flag of top before marking, and gives the
    // flags expected after it.
    struct {
        const char *id;
        bool top_changed, bot_changed, top_temporary;
        bool top_after, bot_after;
    } cases[] = {
        {"neither", false, false, false, false, false},
        {"top only: bottom read and marked", true, false, false, true, true},
        {"both", true, true, false, true, true},
        {"top temporary", true, false, true, true, false},
        {"bottom only: top marked", false, true, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml__data_set_track(1);
        for (int id : {top, bot})
            ASSERT_EQ(dml__data_change_reset(id, 0), E_OK);
        if (c.top_changed) {
            ASSERT_EQ(dml__data_mark_changed(top), E_OK);
        }
        if (c.bot_changed) {
            ASSERT_EQ(dml__f_lyr_read(bot, 0), E_OK);
            ASSERT_EQ(dml__data_mark_changed(bot), E_OK);
        }
        // Top is temporary only around the call and cleared right after, so later cases start
        // without it.
        dml_table[top].temporary = c.top_temporary;
        dml__data_set_track(0);
        EXPECT_EQ(iol__eda_mark_comp_lyrs(edaid()), E_OK);
        dml_table[top].temporary = 0;
        EXPECT_EQ(is_changed(top), c.top_after);
        EXPECT_EQ(is_changed(bot), c.bot_after);
        if (c.bot_after) {
            EXPECT_TRUE(dml_table[bot].is_read);
        }
        int track = 1;
        ASSERT_EQ(dml__data_get_track(&track), E_OK);
        EXPECT_EQ(track, 0);
    }
    dml__data_set_track(1);
}

TEST_F(rlq_eda, pin_types_overridden_by_the_package_property)
{
    const char *prop = "PRP PKG_PIN_TYPE_OVERRIDE '%s' \n";
    auto with = [&](const char *text) {
        char line[128];
        std::snprintf(line, sizeof line, prop, text);
        return std::string(line);
    };
    // "tbx" gives pins T, B and U; a single "B" gives every pin B; an empty text keeps the T the
    // pins were read with; no property keeps S.
    ASSERT_EQ(read_pkgs(pkg("TBX", with("tbx"), 3) + pkg("SHORT", with("B"), 3) + pkg("EMPTY", with(""), 2, "T") +
                        pkg("NONE", "", 2, "S")),
              E_OK)
        << iol_test::all_reports();
    struct {
        int pkg;
        std::vector<int> types; /* U 0, T 1, B 2, S 3 */
    } want[] = {{0, {1, 2, 0}}, {1, {2, 2, 2}}, {2, {1, 1}}, {3, {3, 3}}};
    for (const auto &w : want) {
        const dml_eda_pkg_struc &p = eda()->pkgs[w.pkg];
        SCOPED_TRACE(EDA_NAME(eda(), p.name_ix));
        ASSERT_EQ(p.num_pins, (int)w.types.size());
        for (int k = 0; k < p.num_pins; k++)
            EXPECT_EQ(p.pins[k].type, w.types[(size_t)k]) << "pin " << k;
        for (int k = 0; k < p.num_pins; k++)
            EXPECT_EQ(p.pins[k].etype, 1) << "the electrical type stays";
    }
    int prop_num = -1;
    // The property stays on the package after the override, its text as read.
    ASSERT_EQ(dml__eda_find_prop(edaid(), &eda()->pkgs[0].props, "PKG_PIN_TYPE_OVERRIDE", &prop_num), E_OK);
    ASSERT_GE(prop_num, 0);
    EXPECT_STREQ(eda()->pkgs[0].props.p[prop_num].text_value, "tbx") << "the property's text is kept";
}

/* ---- the "rlq" test job: maker packages in the package file ---- */

class rlq_job : public iol_test::iol_job_dir
{
protected:
    // The job is not opened in SetUp, so a test can change its files before calling open.
    int jobid = NULL_DID, stpid = NULL_DID;
    fs::path job_dir, eda_dir, layers;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        setenv("KAVRO_HOME", dir.c_str(), 1);
        use_system_compress();
        job_dir = dir / "rlq";
        eda_dir = job_dir / "steps/pcb/eda";
        layers = job_dir / "steps/pcb/layers";
        fs::copy(iol_test::data_dir() / "jobs/rlq", job_dir, fs::copy_options::recursive);
    }
    void TearDown() override
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        // Once the job is deleted no slot may remain in use.
        EXPECT_EQ(iol_test::used_slots(), 0);
        iol_test::iol_dir::TearDown();
    }
    void open()
    {
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "rlq", job_dir.c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &stpid), E_OK);
    }
    int edaid()
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__eda_get_edaid(stpid, &id), E_OK);
        return id;
    }
    dml_eda_struc *eda()
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__eda_get_edaid(stpid, &id), E_OK);
        dml_eda_struc *e = nullptr;
        if (id != NULL_DID) {
            EXPECT_EQ(dml__eda_get_eda(id, &e), E_OK);
        }
        return e;
    }
};

// The two CAD packages come first from the data file, then the two maker packages read from
// rlq_pkgs.
TEST_F(rlq_job, maker_packages_read_after_the_data_file)
{
    open();
    dml_eda_struc *e = eda();
    ASSERT_NE(e, nullptr) << iol_test::all_reports();
    ASSERT_EQ(e->num_pkgs, 4);
    const char *names[] = {"CHIP", "CONN", "*CHIP_R", "*CONN_R"};
    for (int p = 0; p < 4; p++) {
        EXPECT_STREQ(EDA_NAME(e, e->pkgs[p].name_ix), names[p]);
        EXPECT_EQ(e->pkgs[p].pkg_origin, p >= 2 ? 1 : 0);
    }
    EXPECT_EQ(e->rlq_pkg_file, 1);
    EXPECT_TRUE(fs::exists(eda_dir / "rlq_pkgs"));
    bool needed = false;
    ASSERT_EQ(iol__eda_job_has_rlq_pkgs(jobid, &needed), E_OK);
    EXPECT_TRUE(needed);
    // With the file flag and every origin cleared, the names beginning with "*" still make the
    // file needed.
    e->rlq_pkg_file = 0;
    for (int p = 0; p < 4; p++)
        e->pkgs[p].pkg_origin = 0;
    ASSERT_EQ(iol__eda_job_has_rlq_pkgs(jobid, &needed), E_OK);
    EXPECT_TRUE(needed) << "a package name beginning with \"*\" is of the user's library";
    // Renaming both packages removes the last reason.
    for (int p = 2; p < 4; p++)
        ASSERT_EQ(dml__eda_add_name(edaid(), "CAD_AGAIN", &e->pkgs[p].name_ix, &e->pkgs[p].hash), E_OK);
    ASSERT_EQ(iol__eda_job_has_rlq_pkgs(jobid, &needed), E_OK);
    EXPECT_FALSE(needed) << "no step needs it any more";
}

TEST_F(rlq_job, a_three_file_with_a_two_file_on_either_side_reads_no_package_file)
{
    // A copy named components2 beside the components3 file on one side must stop the package file
    // from being read, while the file stays on disk.
    for (const char *side : {"comp_+_top", "comp_+_bot"}) {
        SCOPED_TRACE(side);
        fs::copy_file(layers / side / "components3.Z", layers / side / "components2.Z");
        open();
        ASSERT_NE(eda(), nullptr) << iol_test::all_reports();
        EXPECT_EQ(eda()->num_pkgs, 2);
        EXPECT_EQ(eda()->rlq_pkg_file, 0);
        EXPECT_TRUE(fs::exists(eda_dir / "rlq_pkgs"));
        ASSERT_EQ(dml__data_delete_no_record(jobid), E_OK);
        jobid = NULL_DID;
        // Removed so the next side starts from the job as copied.
        fs::remove(layers / side / "components2.Z");
    }
}

TEST_F(rlq_job, package_texts_that_fail_the_count_check)
{
    struct {
        const char *id;
        std::string text;
    } cases[] = {
        {"no header: records from the first line", "# PKG 2\n" + maker_pkg() + "#\n"},
        {"a header that counts one maker package too many",
         "HEADER {\n   RLQ_KAVRO: 3\n   RLQ_USER: 0\n   NON_RLQ: 2\n}\n# PKG 2\n" + maker_pkg() + "#\n"},
    };
    // The job is opened once; each case overwrites rlq_pkgs and rereads the step.
    open();
    char eda_path[LEN_PATH + 1];
    // Copied into a char buffer of LEN_PATH + 1 bytes, with snprintf cutting longer paths.
    std::snprintf(eda_path, sizeof eda_path, "%s", eda_dir.c_str());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(write_pkgs(c.text, eda_dir), E_OK);
        iol_test::reports().clear();
        // Both texts must fail with IOL_EDA_STATUS_ARG and a report mentioning the header.
        EXPECT_EQ(iol__eda_read(stpid, eda_path, "layers", "components"), IOL_EDA_STATUS_ARG);
        EXPECT_NE(iol_test::all_reports().find("header"), std::string::npos) << iol_test::all_reports();
    }
}

} // namespace
