/* iol_hxtx_out_test.cpp
 *     The HXT++(X) writer: output routines, content modes, the output
 *     buffer and its temporary file, escaping and numbers, embedded job
 *     files, the BOM and AVL sections and the CAD step sections, read back
 *     by the HXT++(X) reader. */
#include "iol_hxtx_fixture.h"
#include "iol_hxtx_xml_check.h"
#include "iol_test_util.h"

#include <sys/stat.h>

#include <cmath>
#include <regex>

using namespace iol_test;

namespace
{

/* An output state kept in memory, closed at the end of the scope. */
struct mem_out {
    iol_hxtx_out_state_struc *out = nullptr;
    // A memory-only state: NULL_DID as the job and no path, so the text stays in out_buf. The
    // escape table is set up first because the attribute writers escape their values.
    explicit mem_out(int units = 0, int mode = 0, int level = 0)
    {
        iol__hxtx_escape_init();
        EXPECT_EQ(iol__hxtx_out_open(&out, NULL_DID, nullptr, units, mode, level, 1, 0, 0, -1, 1), E_OK);
    }
    ~mem_out() { iol__hxtx_out_close(out); }
    // The text is read up to out_size, so clear() only has to reset the size for the buffer to be
    // reused.
    std::string text() const { return std::string(out->out_buf, (size_t)out->out_size); }
    void clear() { out->out_size = 0; }
};

/* A written document, which must be well-formed XML. */
std::string read_doc(const std::filesystem::path &p)
{
    // Every document the writer produces must parse as XML; any parser error fails the test and
    // names the path.
    std::string text = read_file(p);
    EXPECT_EQ(xml_error(text), "") << p;
    return text;
}

std::vector<std::string> dir_names(const std::filesystem::path &d)
{
    std::vector<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(d))
        names.push_back(e.path().filename().string());
    return names;
}

} // namespace

TEST(iol_hxtx_out, output_routines)
{
    mem_out m;
    struct {
        const char *id;
        std::function<int(iol_hxtx_out_state_struc *)> call;
        std::string expected;
    } cases[] = {
        {"decl", [](auto *o) { return iol__hxtx_write_decl(o); },
         "<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>\n"},
        {"plain", [](auto *o) { return iol__hxtx_attr(o, "NAME", "v", 0); }, " NAME = \"v\""},
        {"pair", [](auto *o) { return iol__hxtx_attr(o, "a", "b", 1); }, " N=\"a\" V=\"b\""},
        {"attr_pair", [](auto *o) { return iol__hxtx_attr_pair(o, "1", "-0.5", "X", "Y"); }, " X=\"1\" Y=\"-0.5\""},
        {"open", [](auto *o) { return iol__hxtx_elem_open(o, "HXX", 2); }, "  <HXX>\n"},
        {"close", [](auto *o) { return iol__hxtx_elem_close(o, "HXX", 2); }, "  </HXX>\n"},
        {"elem_attr", [](auto *o) { return iol__hxtx_elem_attr(o, "LF_RD", "NAME", "U<1>", 4, 1); },
         "    <LF_RD NAME = \"U&lt;1&gt;\"/>\n"},
        {"file_loc", [](auto *o) { return iol__hxtx_write_file_loc(o, 12, "a&b", 2); },
         "  <FILE_LOC LINE = \"12\" FILE = \"a&amp;b\"/>\n"},
        {"file_loc_line0", [](auto *o) { return iol__hxtx_write_file_loc(o, 0, "a", 2); }, ""},
        {"elem_attr_loc", [](auto *o) { return iol__hxtx_elem_attr_loc(o, "BOM_CPN", "NAME", "c", 3, "f", 10); },
         "          <BOM_CPN NAME = \"c\">\n            <FILE_LOC LINE = \"3\" FILE = \"f\"/>\n          </BOM_CPN>\n"},
    };
    // One state is shared by all cases, and each case starts from an empty buffer.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        m.clear();
        ASSERT_EQ(c.call(m.out), E_OK);
        EXPECT_EQ(m.text(), c.expected);
    }
    mem_out bom_mode(1, 1, 0); /* mode 1: no source locations */
    ASSERT_EQ(iol__hxtx_write_file_loc(bom_mode.out, 12, "f", 2), E_OK);
    EXPECT_EQ(bom_mode.text(), "");
}

TEST(iol_hxtx_out, modes)
{
    // The stored fields show the open adjusting its inputs. Mode 1 is stored as mode 3 with level
    // 6, mode 2 with level 0 as level 1, and mode 3 with level 9 as level 6. Mode 4 and units 2
    // are refused.
    struct {
        int mode, level, units;
        int status, mode_stored, level_stored;
        uint32_t content;
    } cases[] = {
        {0, 7, 0, E_OK, 0, 7, 0xffffffffu},
        {1, 2, 1, E_OK, 3, 6, 14},
        {2, 0, 0, E_OK, 2, 1, ~0x3u},
        {2, 4, 0, E_OK, 2, 4, ~0xc07u},
        {3, 9, 0, E_OK, 3, 6, ~0xff1u},
        {3, 1, 0, E_OK, 3, 1, ~0x800u},
        {4, 0, 0, IOL_HXTX_STATUS_ARG, 0, 0, 0},
        {0, 0, 2, IOL_HXTX_STATUS_ARG, 0, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.level) + "/" + std::to_string(c.units));
        iol_hxtx_out_state_struc *out = nullptr;
        EXPECT_EQ(iol__hxtx_out_open(&out, NULL_DID, nullptr, c.units, c.mode, c.level, 1, 0, 0, -1, 1), c.status);
        // Even a refused open hands back a state, which must still be closed.
        ASSERT_NE(out, nullptr);
        if (c.status == E_OK) {
            EXPECT_EQ(out->mode, c.mode_stored);
            EXPECT_EQ(out->level, c.level_stored);
            EXPECT_EQ(out->content, c.content);
        }
        iol__hxtx_out_close(out);
    }
}

TEST_F(iol_dir, hxtx_out_buffer_reaches_file_in_pieces)
{
    std::filesystem::path p = dir / "out.xml";
    // One line is 1000 bytes and 60 are appended, 60000 in all. The temporary file must hold 50000
    // of them before finish, and the target must not exist yet.
    std::string line(999, 'a');
    line += "\n";
    for (int flush = 0; flush <= 1; flush++) {
        SCOPED_TRACE(flush ? "flushed" : "closed without flush");
        iol_hxtx_out_state_struc *out = nullptr;
        ASSERT_EQ(iol__hxtx_out_open(&out, NULL_DID, p.c_str(), 1, 1, 0, 0, 0, 0, -1, 1), E_OK);
        // The temporary path is copied because the state that holds it is gone after close.
        std::string tmp = out->tmp_path;
        for (int i = 0; i < 60; i++)
            ASSERT_EQ(iol__hxtx_out_append(out, line.data(), (int)line.size(), 0), E_OK);
        EXPECT_EQ(std::filesystem::file_size(tmp), 50000u); /* the first full buffer */
        EXPECT_FALSE(std::filesystem::exists(p));
        if (flush) {
            ASSERT_EQ(iol__hxtx_out_finish(out), E_OK);
        }
        iol__hxtx_out_close(out);
        EXPECT_FALSE(std::filesystem::exists(tmp));
        // Closing without finish removes the temporary file and writes no document. With finish,
        // all 60000 bytes reach the target.
        EXPECT_EQ(std::filesystem::exists(p), flush == 1);
        if (flush) {
            EXPECT_EQ(std::filesystem::file_size(p), 60000u);
            struct stat st;
            ASSERT_EQ(stat(p.c_str(), &st), 0);
            // The umask can only be read by setting it, so it is set to 0 and restored at once.
            // The document must then carry 0666 minus that mask, like any newly created file.
            mode_t mask = umask(0);
            umask(mask);
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
        }
    }
}

TEST(iol_hxtx_out, numbers)
{
    // Units 0 writes one unit per 10160, so 10160 gives 1 and 15240 gives 1.5. Units 1 writes
    // 10160 as 0.0254. Since 0.0625 inch is 635000, it is written under units 0 as 635000 / 10160
    // = 62.5.
    struct {
        const char *id;
        int units;
        std::function<int(iol_hxtx_out_state_struc *)> call;
        std::string expected;
    } cases[] = {
        {"inch point", 0,
         [](auto *o) {
             mat_point_struc p = {10160, -5080};
             return iol__hxtx_attr_point(o, 1, &p, "X", "Y");
         },
         " X=\"1\" Y=\"-0.5\""},
        {"mm point", 1,
         [](auto *o) {
             mat_point_struc p = {10160, -5080};
             return iol__hxtx_attr_point(o, 1, &p, "X", "Y");
         },
         " X=\"0.0254\" Y=\"-0.0127\""},
        {"zero", 0, [](auto *o) { return iol__hxtx_attr_dist(o, "W", 0); }, " W = \"0\""},
        {"1.5 mil", 0, [](auto *o) { return iol__hxtx_attr_dist(o, "W", 15240); }, " W = \"1.5\""},
        {"inch 0.0625", 0, [](auto *o) { return iol__hxtx_attr_inch(o, "T", 0.0625); }, " T = \"62.5\""},
        {"shifted", 0,
         [](auto *o) {
             // x_origin is subtracted only when the second argument is 1. Here 1000000 - 1000000
             // gives X 0, while the DX/DY case below keeps 10160 as 1.
             o->x_origin = 1000000;
             mat_point_struc p = {1000000, 10160};
             return iol__hxtx_attr_point(o, 1, &p, "X", "Y");
         },
         " X=\"0\" Y=\"1\""},
        {"not shifted", 0,
         [](auto *o) {
             o->x_origin = 1000000;
             mat_point_struc p = {10160, 10160};
             return iol__hxtx_attr_point(o, 0, &p, "DX", "DY");
         },
         " DX=\"1\" DY=\"1\""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mem_out m(c.units);
        ASSERT_EQ(c.call(m.out), E_OK);
        EXPECT_EQ(m.text(), c.expected);
    }
    /* 0.0625 inch is 635,000 units: the same text as the length itself */
    mem_out a(1), b(1);
    ASSERT_EQ(iol__hxtx_attr_inch(a.out, "T", 0.0625), E_OK);
    ASSERT_EQ(iol__hxtx_attr_dist(b.out, "T", 635000), E_OK);
    EXPECT_EQ(a.text(), b.text());
}

TEST_F(iol_dir, hxtx_out_escape)
{
    ASSERT_EQ(iol__hxtx_escape_init(), E_OK);
    char out[1000];
    // With max_len 1000, 999 characters fit and 1000 are refused. 200 ampersands are also refused,
    // since each becomes five characters, 1000 in all. Bytes of 128 or more pass unchanged in this
    // process's encoding.
    struct {
        const char *id;
        std::string in;
        int max_len, status;
        std::string expected;
    } cases[] = {
        {"amp", "A&B", 1000, E_OK, "A&amp;B"},
        {"all five", "<\"&\"'>", 1000, E_OK, "&lt;&quot;&amp;&quot;&apos;&gt;"},
        {"empty", "", 1000, E_OK, ""},
        {"999", std::string(999, 'x'), 1000, E_OK, std::string(999, 'x')},
        {"1000", std::string(1000, 'x'), 1000, IOL_HXTX_STATUS_ARG, ""},
        {"high bytes", "\xe9<\xfc", 1000, E_OK, "\xe9&lt;\xfc"},
        {"grows past bound", std::string(200, '&'), 1000, IOL_HXTX_STATUS_ARG, ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Filling the buffer with Z first means a missing terminator shows up as extra text in the
        // comparison.
        std::memset(out, 'Z', sizeof out);
        EXPECT_EQ(iol__hxtx_escape(c.in.c_str(), out, c.max_len), c.status);
        if (c.status == E_OK) {
            EXPECT_EQ(std::string(out), c.expected);
        }
    }
    /* a long value is still written by the attribute writer */
    mem_out m;
    // 1500 ampersands escape to 7500 characters, far past the 1000 of the escape cases, yet the
    // attribute writer must still write every one of them.
    std::string big(1500, '&');
    ASSERT_EQ(iol__hxtx_attr_text(m.out, "V", big.c_str()), E_OK);
    EXPECT_EQ(count(m.text(), "&amp;"), 1500);
}

/* In a Shift_JIS language a byte of 128 or more starts a character of two
 * bytes: its second byte is kept as it is, even when it is "<". */
TEST(iol_hxtx_out, escape_in_a_two_byte_encoding)
{
    // Runs in a child process, so the Japanese language setting and the rebuilt escape table do
    // not reach other tests. Every check is folded into the exit code. The < right after \x82 is
    // kept as a second byte while the later < is escaped, and a lead byte at the very end passes
    // through.
    EXPECT_EXIT(
        {
            setenv("CORSANE_LANG", "ja", 1);
            gen__nls_init();
            const char *enc = nullptr;
            gen__nls_encoding(&enc);
            char out[64];
            bool ok = enc && std::string(enc) == "Shift_JIS" && iol__hxtx_escape_init() == E_OK;
            ok = ok && iol__hxtx_escape("\x82<a<", out, sizeof out) == E_OK && std::string(out) == "\x82<a&lt;";
            ok = ok && iol__hxtx_escape("a&\x82", out, sizeof out) == E_OK && std::string(out) == "a&amp;\x82";
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

/* A job with a folder on disk for the writer. */
class hxtx_out_job : public hxtx_job
{
protected:
    std::filesystem::path jobdir;
    std::filesystem::path xml;

    void SetUp() override
    {
        // Set before hxtx_job::SetUp so that the job it creates uses these attribute files.
        attr_files = {"out_attrs", "eda_attrs"};
        hxtx_job::SetUp();
        if (HasFatalFailure())
            return;
        jobdir = dir / "job";
        xml = dir / "out.xml";
        std::filesystem::create_directories(jobdir);
        iol__hxtx_escape_init();
    }

    void TearDown() override
    {
        // Restores the default BOM routines and the origin flag that some tests change, so later
        // tests start from the defaults.
        iol__hxtx_set_bom_rtns(nullptr);
        iol_hxtx_export_consider_origin = 0;
        hxtx_job::TearDown();
    }

    /* CAD_FILE_LIST of the job folder as it stands. */
    std::string file_list()
    {
        iol_hxtx_out_state_struc *out = nullptr;
        // A state bound to the job with a real path. Only CAD_FILE_LIST is written, and finish
        // writes the document to xml before it is read back.
        EXPECT_EQ(iol__hxtx_out_open(&out, job, xml.c_str(), 0, 0, 0, 0, 0, 0, -1, 1), E_OK);
        EXPECT_EQ(iol__hxtx_write_files(out), E_OK);
        EXPECT_EQ(iol__hxtx_out_finish(out), E_OK);
        iol__hxtx_out_close(out);
        return read_doc(xml);
    }

    int add_step(const char *name)
    {
        // The step is added through the job's matrix list and then looked up by name.
        int lstid = ENT_PTR(job).job->lstid;
        EXPECT_EQ(dml__lst_add_stp(lstid, name), E_OK);
        return step(name);
    }
};

TEST_F(hxtx_out_job, file_list)
{
    // Files ending in .sum are left out at any depth, and so are misc/last_save and misc/job_name,
    // but only with exact case: MISC/last_save is embedded. 100 bytes encode to 136 characters,
    // written as ENCODE lines of 80 and 56.
    struct {
        const char *id;
        std::vector<std::pair<std::string, std::string>> files;
        std::string expected;
    } cases[] = {
        {"only sums", {{"steps/pcb/a.sum", "x"}, {"b.sum", "y"}}, "      <CAD_FILE_LIST>\n      </CAD_FILE_LIST>\n"},
        {"fixed only",
         {{"misc/last_save", "x"}, {"misc/job_name", "y"}},
         "      <CAD_FILE_LIST>\n      </CAD_FILE_LIST>\n"},
        {"info",
         {{"misc/info", std::string(100, 'i')}},
         "      <CAD_FILE_LIST>\n        <DIR NAME = \"misc\">\n          <FILE NAME = \"info\">\n"
         "            <ENCODE N=\"BASE64\" V=\"" +
             std::string(80, 'a').replace(0, 80, "aWlp") + "\"/>\n"},
        {"empty file",
         {{"misc/empty", ""}},
         "      <CAD_FILE_LIST>\n        <DIR NAME = \"misc\">\n          <FILE NAME = \"empty\">\n"
         "          </FILE>\n        </DIR>\n      </CAD_FILE_LIST>\n"},
        {"exact fixed names",
         {{"MISC/last_save", "x"}},
         "      <CAD_FILE_LIST>\n        <DIR NAME = \"MISC\">\n          <FILE NAME = \"last_save\">\n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The job folder is rebuilt for each case, so only that case's files are listed.
        std::filesystem::remove_all(jobdir);
        std::filesystem::create_directories(jobdir);
        for (auto &f : c.files)
            write_file(jobdir / f.first, f.second);
        std::string text = file_list();
        // The info case is checked by counting ENCODE elements and measuring each value's length
        // rather than by comparing the whole text.
        if (std::string(c.id) == "info") {
            EXPECT_EQ(count(text, "<ENCODE"), 2);
            std::smatch mm;
            std::string rest = text;
            std::vector<size_t> lens;
            std::regex re("V=\"([^\"]*)\"");
            while (std::regex_search(rest, mm, re)) {
                lens.push_back(mm[1].length());
                rest = mm.suffix();
            }
            EXPECT_EQ(lens, (std::vector<size_t>{80, 56}));
            EXPECT_NE(text.find("<DIR NAME = \"misc\">"), std::string::npos);
        } else if (std::string(c.id) == "exact fixed names") {
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, c.expected);
        }
    }
}

TEST_F(hxtx_out_job, file_list_leaves_represented_and_special_files)
{
    int pcb = add_step("pcb");
    ASSERT_NE(pcb, NULL_DID);
    write_file(jobdir / "steps/pcb/Profile", "p");
    write_file(jobdir / "steps/pcb/notes", "n");
    write_file(jobdir / "outside", "o");
    std::filesystem::create_symlink(jobdir / "outside", jobdir / "steps/pcb/link");
    ASSERT_EQ(mkfifo((jobdir / "fifo").c_str(), 0600), 0);
    iol_hxtx_out_state_struc *out = nullptr;
    ASSERT_EQ(iol__hxtx_out_open(&out, job, xml.c_str(), 0, 0, 0, 0, 0, 0, -1, 1), E_OK) << all_reports();
    // Leaves out the files that the pcb step entity already represents, such as its profile,
    // before the rest are listed.
    ASSERT_EQ(iol__hxtx_drop_ent_files(out, pcb), E_OK);
    ASSERT_EQ(iol__hxtx_write_files(out), E_OK);
    ASSERT_EQ(iol__hxtx_out_finish(out), E_OK);
    iol__hxtx_out_close(out);
    std::string text = read_doc(xml);
    EXPECT_EQ(text.find("Profile"), std::string::npos) << "a represented file, whatever its case";
    EXPECT_NE(text.find("<FILE NAME = \"notes\">"), std::string::npos);
    EXPECT_NE(text.find("<FILE NAME = \"outside\">"), std::string::npos);
    // Neither the link nor the FIFO is a regular file, so neither is embedded, while outside, the
    // link's target, is embedded.
    EXPECT_EQ(text.find("\"link\""), std::string::npos);
    EXPECT_EQ(text.find("fifo"), std::string::npos);
    EXPECT_EQ(count_reports(0, "not a regular file"), 0) << "reported as warnings";
    int warnings = 0;
    for (const report &r : reports())
        if (r.text.find("is not a regular file - not embedded") != std::string::npos)
            warnings++;
    // Exactly one warning each for the link and the FIFO.
    EXPECT_EQ(warnings, 2) << all_reports();
}

/* ---- BOM and AVL ---- */

namespace
{

/* A BOM record held by the test and the store's routines over it. */
struct bom_fixture {
    // The record's strings stored back to back, each ended by a NUL. Records hold offsets into
    // this pool rather than pointers.
    std::string pool;
    dml_bom_struc bom{};
    std::vector<dml_bom_loc_struc> rds, descs, mpn_descs;
    std::vector<dml_bom_vmpn_struc> vmpns;
    std::vector<dml_bom_item_struc> items;
    // For each component part number, the indices into rds and vmpns that the list callbacks hand
    // out.
    std::map<std::string, std::vector<int>> rd_of, mpn_of;
    int bomid = NULL_DID;

    // Returns the offset where s starts: the first string is at 0 and each later one follows the
    // previous NUL.
    int str(const std::string &s)
    {
        int off = (int)pool.size();
        pool += s;
        pool += '\0';
        return off;
    }
};
// The callbacks have no context argument, so they reach the fixture through this pointer, which
// SetUp sets and TearDown clears.
bom_fixture *cur = nullptr;

// Hands out the test's record only for its own bomid. Any other BOM gets a null record, which the
// writer reports as having no data.
int fx_get(int bomid, void *bom_p)
{
    *(dml_bom_struc **)bom_p = cur && bomid == cur->bomid ? &cur->bom : nullptr;
    return E_OK;
}

// Copies v into memory from GEN_MALLOC. An empty v gives a count of 0 and a null list.
int fx_list(const std::vector<int> &v, int **list_p, int *num_p)
{
    *num_p = (int)v.size();
    *list_p = nullptr;
    if (!v.empty()) {
        *list_p = (int *)GEN_MALLOC(v.size() * sizeof(int));
        std::memcpy(*list_p, v.data(), v.size() * sizeof(int));
    }
    return E_OK;
}

// operator[] adds an empty list for a part number it has not seen, so such a component gets no
// designators.
int fx_rd(int, const char *cpn, int **list_p, int *num_p)
{
    return fx_list(cur->rd_of[cpn], list_p, num_p);
}
// C2 has no entry here, so it has no manufacturer parts and gets no AVL item.
int fx_mpn(int, const char *cpn, int, int, int **list_p, int *num_p, int)
{
    return fx_list(cur->mpn_of[cpn], list_p, num_p);
}

} // namespace

class hxtx_out_bom : public hxtx_out_job
{
protected:
    bom_fixture fx;
    int pcb = NULL_DID;

    void SetUp() override
    {
        hxtx_out_job::SetUp();
        if (HasFatalFailure())
            return;
        pcb = add_step("pcb");
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_BOM, "bom1", pcb, 0, &fx.bomid), E_OK);
        fx.pool.reserve(4096);
        std::snprintf(fx.bom.name, sizeof fx.bom.name, "bom1");
        std::snprintf(fx.bom.lang, sizeof fx.bom.lang, "en");
        // BOARD contains markup characters, so its escaping can be checked in the output.
        fx.bom.board = fx.str("B<1>");
        fx.bom.revision = fx.str("A");
        // Only one alias is set, yet the written document holds 20 BOM_ALIASE elements.
        fx.bom.num_aliases = 1;
        std::snprintf(fx.bom.aliases[0].desc[0], 65, "first");
        /* item 1: 2.75 pieces, designators from two files, one part */
        fx.rds = {{fx.str("R2"), 5, "b.txt"}, {fx.str("R1"), 3, "a.txt"}, {fx.str("R3"), 3, "a.txt"}};
        fx.descs = {{fx.str("res"), 7, "a.txt"}};
        fx.mpn_descs = {{fx.str("thin"), 9, "avl.txt"}};
        dml_bom_vmpn_struc v{};
        v.mpn = fx.str("M1");
        v.vendor = fx.str("V&1");
        v.rlq_mpn = v.rlq_vendor = fx.str("");
        v.qualify = 1;
        // The priority is negative; the written document shows PRIORITY 0.
        v.priority = -3;
        v.mpn_descs = fx.mpn_descs.data();
        v.num_mpn_descs = 1;
        fx.vmpns = {v};
        dml_bom_item_struc i1{};
        i1.cpn = fx.str("C1");
        i1.cpn_line = 2;
        i1.cpn_file = "a.txt";
        i1.descs = fx.descs.data();
        i1.num_descs = 1;
        i1.ipn = i1.pkg = fx.str("");
        // 2.75 is written as FQNT 2.750000 with QNT 2. i2's -1.5 gives QNT -1 and, with no
        // descriptions, an item without them.
        i1.qnt = 2.75;
        dml_bom_item_struc i2 = i1;
        i2.cpn = fx.str("C2");
        i2.qnt = -1.5;
        i2.num_descs = 0;
        fx.items = {i1, i2};
        fx.rd_of["C1"] = {0, 1, 2};
        fx.mpn_of["C1"] = {0};
        fx.bom.rds = fx.rds.data();
        fx.bom.vmpns = fx.vmpns.data();
        fx.bom.items = fx.items.data();
        fx.bom.num_items = 2;
        // Taken after the last str call, so the pointer covers every string in the pool.
        fx.bom.pool = fx.pool.data();
        cur = &fx;
        iol_hxtx_bom_rtns_struc rtns = {fx_get, fx_rd, fx_mpn};
        iol__hxtx_set_bom_rtns(&rtns);
    }
    void TearDown() override
    {
        cur = nullptr;
        hxtx_out_job::TearDown();
    }

    std::string job_doc(int mode = 0)
    {
        iol_hxtx_out_state_struc *out = nullptr;
        // bom_rtns set in SetUp feed write_boms, which writes the BOM and AVL sections of every
        // BOM entity of the job.
        EXPECT_EQ(iol__hxtx_out_open(&out, job, xml.c_str(), 0, mode, 0, 0, 0, 0, -1, 1), E_OK);
        EXPECT_EQ(iol__hxtx_write_boms(out), E_OK);
        EXPECT_EQ(iol__hxtx_out_finish(out), E_OK);
        iol__hxtx_out_close(out);
        return read_file(xml);
    }
};

TEST_F(hxtx_out_bom, sections_of_a_job)
{
    std::string t = job_doc();
    EXPECT_EQ(count(t, "<BOM_ALIASE "), 20);
    EXPECT_NE(t.find("FQNT = \"2.750000\" QNT = \"2\""), std::string::npos);
    EXPECT_NE(t.find("QNT = \"-1\""), std::string::npos);
    EXPECT_NE(t.find("PRIORITY = \"0\""), std::string::npos);
    EXPECT_NE(t.find("BOARD = \"B&lt;1&gt;\""), std::string::npos);
    // Without an affecting flag the BOM is written with AFFECTING NO.
    EXPECT_NE(t.find("STEP = \"pcb\" AFFECTING = \"NO\""), std::string::npos);
    /* R1 and R3 at a.txt:3, then R2 at b.txt:5 */
    EXPECT_EQ(count(t, "<BOM_RD_LOC>"), 2);
    size_t r1 = t.find("\"R1\""), r3 = t.find("\"R3\""), r2 = t.find("\"R2\"");
    EXPECT_LT(r1, r3);
    EXPECT_LT(r3, r2);
    EXPECT_NE(t.find("<FILE_LOC LINE = \"5\" FILE = \"b.txt\"/>"), std::string::npos);
    /* C2 has no manufacturer parts: only C1 in the AVL */
    EXPECT_EQ(count(t, "<AVL_ITEM>"), 1);
    EXPECT_NE(t.find("<AVL_VENDOR NAME = \"V&amp;1\">"), std::string::npos);
    EXPECT_NE(t.find("<AVL_MPN_DESC V = \"thin\">"), std::string::npos);
    EXPECT_LT(t.find("<HXX_BOM>"), t.find("<HXX_AVL>"));
}

TEST_F(hxtx_out_bom, bom_export_and_missing_records)
{
    // Exporting the BOM on its own gives an empty step, an empty comment and no file locations.
    // Without locations, all designators fall into a single BOM_RD_LOC.
    ASSERT_EQ(iol__hxtx_export_bom(fx.bomid, xml.c_str()), E_OK);
    std::string t = read_doc(xml);
    EXPECT_NE(t.find("STEP = \"\" AFFECTING = \"NO\""), std::string::npos);
    EXPECT_NE(t.find("COMMENT = \"\""), std::string::npos);
    EXPECT_EQ(t.find("FILE_LOC"), std::string::npos);
    EXPECT_EQ(count(t, "<BOM_RD_LOC>"), 1);
    EXPECT_EQ(t.find("BOM_FILE_LIST"), std::string::npos);

    /* a BOM entity without a record is left out of a job's document with one warning */
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_BOM, "bom2", pcb, 0, &other), E_OK);
    // Reports are cleared so that only warnings from this write are counted.
    reports().clear();
    t = job_doc();
    EXPECT_EQ(count(t, "<HXX_BOM>"), 1);
    int warnings = 0;
    for (const report &r : reports())
        warnings += r.text.find("BOM bom2 has no data") != std::string::npos;
    EXPECT_EQ(warnings, 1) << all_reports();

    /* 101 BOM entities are refused */
    for (int i = 3; i <= 101; i++) {
        int id = NULL_DID;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_BOM, ("bom" + std::to_string(i)).c_str(), pcb, 0, &id), E_OK);
    }
    iol_hxtx_out_state_struc *out = nullptr;
    ASSERT_EQ(iol__hxtx_out_open(&out, job, xml.c_str(), 0, 0, 0, 0, 0, 0, -1, 1), E_OK);
    EXPECT_EQ(iol__hxtx_write_boms(out), IOL_HXTX_STATUS_ARG);
    iol__hxtx_out_close(out);
}

/* ---- the whole job ---- */

TEST_F(hxtx_out_job, export_steps)
{
    int pcb = add_step("pcb");
    int panel = add_step("panel");
    int coupon = add_step("coupon");
    ASSERT_TRUE(pcb != NULL_DID && panel != NULL_DID && coupon != NULL_DID);
    // One inch in database units, which agrees with 0.0625 inch being 635000.
    int32_t inch = 10160000;
    dml_data_arg o[4] = {DML_ARG("x_origin", inch), DML_ARG("y_origin", 2 * inch), DML_ARG("x_datum", inch),
                         DML_ARG("y_datum", 2 * inch)};
    ASSERT_EQ(dml__data_set(panel, o, 4), E_OK);
    dml_sr_line_struc rows[2] = {};
    rows[0].id = pcb;
    // A 2 by 2 array of pcb at a pitch of 10160, written as DX 1 DY 1.
    rows[0].nx = rows[0].ny = 2;
    rows[0].dx = rows[0].dy = 10160;
    rows[0].orient = 1;
    rows[1] = rows[0];
    // The second row differs in orientation and in a 45 degree angle. The document shows ANGLE 90
    // and ANGLE 45.
    rows[1].orient = -1;
    rows[1].angle = M_PI / 4;
    rows[1].x = inch;
    dml_sr_struc sr = {rows, 2};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_set(panel, &a, 1), E_OK);
    // coupon's folder gets a file, so its absence from the document shows that files of a step not
    // exported are left out.
    write_file(jobdir / "steps/coupon/notes", "c");
    write_file(jobdir / "misc/info", "i");

    // Only pcb and panel come before the -1, so coupon is not exported.
    int step_list[3] = {pcb, panel, -1};
    ASSERT_EQ(iol__hxtx_export_job(job, xml.c_str(), 0, 1, 0, 0, 0, step_list, 0, nullptr, 0, 1, 0), E_OK)
        << all_reports();
    std::string t = read_doc(xml);
    EXPECT_NE(t.find("<CAD_STEP NAME = \"pcb\">"), std::string::npos);
    EXPECT_NE(t.find("<CAD_STEP NAME = \"panel\">"), std::string::npos);
    EXPECT_EQ(t.find("coupon"), std::string::npos) << "neither the step nor its folder";
    EXPECT_NE(t.find("<FILE NAME = \"info\">"), std::string::npos);
    EXPECT_NE(t.find("ANGLE = \"90\""), std::string::npos);
    EXPECT_NE(t.find("ANGLE = \"45\""), std::string::npos);
    EXPECT_NE(t.find("<LOCATION X=\"0\" Y=\"0\"/>"), std::string::npos) << t;
    EXPECT_NE(t.find("DX=\"1\" DY=\"1\""), std::string::npos);
    EXPECT_NE(t.find("THICKNESS = \"0\""), std::string::npos);
    /* empty limits: a profile rectangle of zero size */
    EXPECT_NE(t.find("<OB X=\"0\" Y=\"0\"/>"), std::string::npos);
    EXPECT_EQ(dir_names(dir).size(), 3u) << "job, tmp and the document: no temporary file";
}

TEST_F(hxtx_out_job, failed_export_keeps_older_file)
{
    add_step("pcb");
    write_file(xml, "older");
    /* a matrix step column without its step */
    int lstid = ENT_PTR(job).job->lstid;
    // A matrix column whose step entity is then deleted without its record. The export must fail
    // on it before replacing out.xml.
    ASSERT_EQ(dml__lst_add_stp(lstid, "ghost"), E_OK);
    int ghost = step("ghost");
    ASSERT_NE(ghost, NULL_DID);
    ASSERT_EQ(dml__data_delete_no_record(ghost), E_OK);
    EXPECT_EQ(iol__hxtx_export_job(job, xml.c_str(), 0, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0), IOL_HXTX_STATUS_ARG);
    // The earlier content is still there after the failed export.
    EXPECT_EQ(read_file(xml), "older");
    EXPECT_EQ(dir_names(dir).size(), 3u) << "job, tmp and the older file only";
}

TEST_F(hxtx_out_job, no_steps_and_missing_thickness_definition)
{
    // With no steps the document has no step list, but it still has the units header and the file
    // list.
    ASSERT_EQ(iol__hxtx_export_job(job, xml.c_str(), 1, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0), E_OK);
    std::string t = read_doc(xml);
    EXPECT_EQ(t.find("CAD_STEP_LIST"), std::string::npos);
    EXPECT_NE(t.find("UNITS = \"METRIC\""), std::string::npos);
    EXPECT_NE(t.find("<CAD_FILE_LIST>"), std::string::npos);
}

TEST_F(hxtx_out_job, board_thickness_without_value_or_definition)
{
    struct {
        const char *id;
        bool definitions;
        const char *report;
    } cases[] = {
        {"no value", true, "Warning: .board_thickness is not defined - 0 assumed"},
        {"no definition", false, "Error: Cannot find attribute .board_thickness"},
    };
    /* a definition without a default: the job has no value of it */
    const std::filesystem::path defs = dir / "thickness_attr";
    // A FLOAT definition of .board_thickness for the job, without a default.
    write_file(defs, "FLOAT {\n    NAME=.board_thickness\n    MIN_VAL=0\n    MAX_VAL=10\n    ENTITY=job\n}\n");
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        reports().clear();
        drop_job();
        std::filesystem::remove_all(jobdir);
        // A new job for each case, loading attribute files only as the case asks.
        new_job(false);
        if (c.definitions) {
            ASSERT_EQ(iol__serv_read_atr(atrid, defs.c_str(), 0), E_OK) << all_reports();
        }
        std::filesystem::create_directories(jobdir);
        add_step("pcb");
        if (c.definitions) {
            /* the store gives every definition its default: the job's value
             * is taken out of its set */
            int num = -1, etrid = NULL_DID;
            ASSERT_EQ(dml__atr_name2num(atrid, ".board_thickness", 1, &num), E_OK);
            ASSERT_EQ(dml__etr_get_etrid(job, &etrid), E_OK);
            dml_etr_struc *etr = (dml_etr_struc *)ENT_PTR(etrid).any;
            // A matching value is swapped with the last one and the set is shortened, which drops
            // the default value the store added.
            for (int k = 0; k < etr->num_val; k++)
                if (etr->val[k].atr_num == num)
                    std::swap(etr->val[k], etr->val[--etr->num_val]);
        }
        ASSERT_EQ(iol__hxtx_export_job(job, xml.c_str(), 0, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0), E_OK)
            << all_reports();
        std::string t = read_doc(xml);
        EXPECT_NE(t.find("THICKNESS = \"0\""), std::string::npos);
        int found = 0;
        for (const report &r : reports()) {
            if (r.text.find(c.report) == std::string::npos)
                continue;
            found++;
            // The report must rank below an error, since the export goes on and writes THICKNESS
            // 0.
            EXPECT_LT(r.type, GEN_LOG_TYPE_ERROR) << "the export goes on";
        }
        EXPECT_EQ(found, 1) << all_reports();
    }
}

TEST_F(hxtx_out_job, profile_of_zero_size_reads_back_as_none)
{
    add_step("pcb");
    ASSERT_EQ(iol__hxtx_export_job(job, xml.c_str(), 0, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0), E_OK)
        << all_reports();
    const std::string doc = read_doc(xml);
    // The zero-size profile is a point: its OB and OS points coincide at 0,0.
    const std::string zero = "<OB X=\"0\" Y=\"0\"/>\n              <OS X=\"0\" Y=\"0\"/>";
    ASSERT_NE(doc.find(zero), std::string::npos) << doc;
    struct {
        const char *id;
        std::string text;
        bool read;
    } cases[] = {
        {"a point: no profile", doc, true},
        {"a line: refused",
         std::string(doc).replace(doc.find(zero), zero.size(),
                                  "<OB X=\"0\" Y=\"0\"/>\n              <OS X=\"1\" Y=\"0\"/>"),
         false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        fresh_job();
        int st = read_text(c.text);
        if (!c.read) {
            EXPECT_NE(st, E_OK);
            EXPECT_NE(all_reports().find("Illegal polygon shape"), std::string::npos) << all_reports();
            continue;
        }
        // The point case reads without error, and the step's profile is then checked.
        ASSERT_EQ(st, E_OK) << all_reports();
        int pcb = step("pcb");
        ASSERT_NE(pcb, NULL_DID);
        mat_poly_struc *poly = nullptr;
        dml_f_struc prf;
        ASSERT_EQ(dml__stp_prf_poly(pcb, &poly, &prf), E_OK);
        // A point profile reads back as no polygon at all. The array is freed only if a polygon
        // did come back.
        EXPECT_EQ(poly, nullptr);
        if (poly)
            dml__f_arr_free(&prf, 1);
    }
}
