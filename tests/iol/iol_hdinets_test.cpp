/* iol_hdinets_test.cpp
 *     The HDI netlist file of a step: a golden file read and written back
 *     byte for byte, coordinates through a write and a read in both units,
 *     bad records refused, a missing or empty file closing the netlist, and
 *     a failed write leaving the old file. */
#include "iol_eda_fixture.h"
#include "dml_hdinets_valid.h"

#include <fstream>
#include <sstream>

using namespace iol_test;

namespace
{

// Returns the whole file as one string, read in binary mode so line ends and every byte stay as
// they are for the byte-for-byte comparisons. A file that cannot be opened yields an empty string.
std::string read_all(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/* A file with a record of each kind, as the writer writes it. */
std::filesystem::path golden_file()
{
    return data_dir() / "hdi" / "hdi_netlist";
}

// Builds one record in the layout the netlist file uses: the name and an opening brace, then each
// field on its own line indented four blanks as key=value, in the order given, then a closing
// brace and a blank line. For example, block("X", {{"a", "1"}}) gives "X {\n    a=1\n}\n\n". An
// empty value writes just "key=".
std::string block(const char *name, std::initializer_list<std::pair<const char *, const char *>> fields)
{
    std::string s = std::string(name) + " {\n";
    for (const auto &f : fields)
        s += std::string("    ") + f.first + "=" + f.second + "\n";
    return s + "}\n\n";
}

// The header record with INCH units, reused by most cases. Two of them in a row are refused, and a
// file holding only this record counts as an empty netlist file.
const std::string info_inch = block("HDI_NETLIS_DATABASE", {{"source", "acme"}, {"version", "2"}, {"units", "INCH"}});

class IolHdinets : public iol_eda_job
{
protected:
    // The step's netlist file: the path that iol__hdinets_read loads, and the path named in the
    // "does not contain" message.
    std::filesystem::path file() const { return eda_dir / "hdi_netlist"; }

    // The netlist entity under the step, or NULL_DID when none is open. Tests call this again
    // after every read rather than keep an older id.
    int netid() const { return find_child(DML_ENT_TYPE_HDINET, "hdi_netlist", stpid); }

    // Writes text as the step's netlist file and clears the collected reports, so all_reports()
    // shows only what this read said. Returns the reader's status unchanged.
    int read_text(const std::string &text)
    {
        write_file(file(), text);
        reports().clear();
        return iol__hdinets_read(stpid);
    }

    // Fetches one count from the current netlist through the given getter. If the getter fails,
    // the failure is recorded without stopping the test, and -1 is returned.
    int num(int (*getter)(int, int *)) const
    {
        int n = -1;
        EXPECT_EQ(getter(netid(), &n), E_OK);
        return n;
    }
};

} // namespace

// Reads the golden file, checks the counts of each record kind, the links and one bump's
// coordinates, then writes it to a separate path and requires the result to equal the source byte
// for byte.
TEST_F(IolHdinets, the_golden_file_reads_and_writes_back_the_same)
{
    ASSERT_EQ(read_text(read_all(golden_file())), E_OK) << all_reports();
    const int id = netid();
    ASSERT_NE(id, NULL_DID);
    EXPECT_EQ(num(dml__hdinets_get_num_comps), 3);
    EXPECT_EQ(num(dml__hdinets_get_num_bumps), 2);
    EXPECT_EQ(num(dml__hdinets_get_num_dests), 2);
    EXPECT_EQ(num(dml__hdinets_get_num_nets), 2);
    // Looks at the netlist structure directly in the data table, for fields this test reads
    // without a getter.
    const dml_hdinets_struc *net = (const dml_hdinets_struc *)dml_table[id].ptr.any;
    EXPECT_EQ(net->info.flags, BUMP_FLAG_HAS_POINT | BUMP_FLAG_HAS_GATE);
    /* the die U1 is tied to the EDA component of that name, its bump "1" is its pin 0 */
    EXPECT_EQ(net->comps[0].comp_num, 0);
    EXPECT_EQ(net->bumps[1].pin_num, 0);
    // Coordinates are stored as integers in the data model's units, so any change to unit scaling
    // in the reader moves these two values.
    EXPECT_EQ(net->bumps[0].pt.x, 1016000);
    EXPECT_EQ(net->bumps[0].pt.y, -2540000);

    const std::filesystem::path out = dir / "written";
    // Writes to a new file in the test directory rather than to the step's file, so the golden
    // source stays the reference it is compared against.
    ASSERT_EQ(iol__hdinets_write(id, out.c_str()), E_OK) << all_reports();
    EXPECT_EQ(read_all(out), read_all(golden_file()));
    // Only the owner-read bit is checked; all other permission bits may take any value.
    EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::owner_read,
              std::filesystem::perms::owner_read);
}

// For each unit system, a one-die netlist gets bumps at values of both signs and of small and
// large size. Bump i takes x from xs[i] and y from xs[n-1-i], so every value is tried on both
// axes. The netlist is then written and read back.
TEST_F(IolHdinets, coordinates_come_back_through_a_write_and_a_read)
{
    const int32_t xs[] = {0, 1, -1, 5079, 10160000, -10160001, 123456789, -1016000000, 1016000000};
    for (int units : {DML_UNITS_INCH, DML_UNITS_MM}) {
        SCOPED_TRACE(units == DML_UNITS_INCH ? "inch" : "mm");
        // The die D1 has an empty ref_des, which leaves it untied (as the cases below call it), so
        // its bumps carry free positions.
        ASSERT_EQ(read_text(info_inch + block("HDI_PACKAGE", {{"name", "D1"}, {"ref_des", ""}, {"type", "DIE"}})),
                  E_OK)
            << all_reports();
        int id = netid();
        // The units are set after the read, so the write uses them even though the text said INCH.
        ASSERT_EQ(dml__hdinets_set_hdr(id, "s", "v", units), E_OK);
        int sym_type = 0, sym = 0;
        // Looks up a round symbol by the name used for the chosen units. Its type and number go
        // into every bump point, so the symbol is checked on the way back too.
        ASSERT_EQ(dml__fsym_get_by_name(jobid, units == DML_UNITS_MM ? "r254" : "r10", units, 0, &sym_type, &sym),
                  E_OK);
        for (size_t i = 0; i < std::size(xs); i++) {
            dml_hdinets_pt_struc pt = {xs[i], xs[std::size(xs) - 1 - i], sym_type, sym};
            std::string name = "b" + std::to_string(i);
            // Unique names b0, b1, ... keep the bumps apart; every bump shares the same die and
            // nets.
            ASSERT_EQ(dml__hdinets_add_bump(id, &pt, "D1", name.c_str(), "N1", "", "", "N2"), E_OK);
        }
        // Writes over the step's own file, so the plain read that follows parses exactly what was
        // written.
        ASSERT_EQ(iol__hdinets_write(id, file().c_str()), E_OK) << all_reports();
        ASSERT_EQ(iol__hdinets_read(stpid), E_OK) << all_reports();
        id = netid();
        // Bumps come back in the order they were added, so they are checked index by index against
        // the same xs entries.
        ASSERT_EQ(num(dml__hdinets_get_num_bumps), (int)std::size(xs));
        for (size_t i = 0; i < std::size(xs); i++) {
            SCOPED_TRACE(xs[i]);
            dml_hdinets_pt_struc pt = {0, 0, 0, 0};
            int exists = 0;
            ASSERT_EQ(dml__hdinets_get_bump_point(id, (int)i, &pt, &exists), E_OK);
            EXPECT_TRUE(exists);
            EXPECT_EQ(pt.x, xs[i]);
            EXPECT_EQ(pt.y, xs[std::size(xs) - 1 - i]);
            // The symbol number must survive the write and read; the symbol type is not compared.
            EXPECT_EQ(pt.sym, sym);
        }
    }
}

// Each case adds one defect to otherwise valid records, and every one must be refused with
// IOL_HDINETS_STATUS_CONTENT. Three packages are reused: die is tied to EDA component U1 through
// its ref_des, renamed refers to the same component under the name DIE1, and untied has an empty
// ref_des.
TEST_F(IolHdinets, bad_records_are_refused)
{
    const std::string die = block("HDI_PACKAGE", {{"name", "U1"}, {"ref_des", "U1"}, {"type", "DIE"}});
    const std::string renamed = block("HDI_PACKAGE", {{"name", "DIE1"}, {"ref_des", "U1"}, {"type", "DIE"}});
    const std::string untied = block("HDI_PACKAGE", {{"name", "D9"}, {"ref_des", ""}, {"type", "DIE"}});
    struct {
        const char *id;
        std::string text;
        int status;
    } cases[] = {
        {"units in lower case",
         block("HDI_NETLIS_DATABASE", {{"source", "a"}, {"version", "1"}, {"units", "inch"}}) + die,
         IOL_HDINETS_STATUS_CONTENT},
        {"two headers", info_inch + info_inch + die, IOL_HDINETS_STATUS_CONTENT},
        {"an unknown component type",
         info_inch + block("HDI_PACKAGE", {{"name", "U1"}, {"ref_des", "U1"}, {"type", "die"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"points without components",
         info_inch + block("HDI_NET_POINT", {{"net", "N1"}, {"die", "U1"}, {"bump", "1"}, {"gate", "G"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"a bump without position and gate",
         info_inch + untied + block("HDI_NET_POINT", {{"net", "N1"}, {"die", "D9"}, {"bump", "b"}, {"dest_net", "N"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"a bump without its die's name",
         info_inch + untied + block("HDI_NET_POINT", {{"net", "N1"}, {"bump", "b"}, {"gate", "G"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"a pin of a component known by another name",
         info_inch + renamed + block("HDI_NET_POINT", {{"net", "N1"}, {"die", "DIE1"}, {"bump", "1"}, {"gate", "G"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"a pin of an untied component",
         info_inch + untied + block("HDI_NET_POINT", {{"net", "N1"}, {"die", "D9"}, {"bump", "1"}, {"gate", "G"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"a pin its package lacks",
         info_inch + die + block("HDI_NET_POINT", {{"net", "N1"}, {"die", "U1"}, {"bump", "7"}, {"gate", "G"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"a destination without its pin",
         info_inch + die + block("HDI_NET_POINT", {{"dest_comp", "U1"}, {"dest_net", "N1"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"a positioned bump with both destinations",
         info_inch + untied +
             block("HDI_NET_POINT", {{"net", "N1"}, {"x", "0"}, {"y", "0"}, {"sym", "r5"}, {"die", "D9"},
                                     {"bump", "b"}, {"dest_net", "N2"}, {"dest_comp", "D9"}, {"dest_pin", "p"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"a net without name", info_inch + die + block("HDI_NET_PROPERTIES", {{"net", ""}, {"type", "SIGNAL"}}),
         IOL_HDINETS_STATUS_CONTENT},
        {"an unknown net type", info_inch + die + block("HDI_NET_PROPERTIES", {{"net", "N"}, {"type", "signal"}}),
         IOL_HDINETS_STATUS_CONTENT},
    };
    // Each case starts from its own file through read_text. Only the status is checked; the
    // reports are printed when it differs.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(read_text(c.text), c.status) << all_reports();
    }
}

// A bump with both a position and a gate is still accepted, but its gate is not kept. The reports
// must quote the failed condition exactly once, and the stored gate must be empty.
TEST_F(IolHdinets, a_positioned_bump_with_a_gate_is_read_and_the_gate_reported)
{
    ASSERT_EQ(read_text(info_inch + block("HDI_PACKAGE", {{"name", "D9"}, {"ref_des", ""}, {"type", "DIE"}}) +
                        block("HDI_NET_POINT", {{"net", "N1"}, {"x", "0.5"}, {"y", "0"}, {"sym", "r5"}, {"die", "D9"},
                                                {"bump", "b"}, {"gate", "G1"}, {"dest_net", "N2"}})),
              E_OK)
        << all_reports();
    const std::string all = all_reports();
    // The condition text the report quotes. It is searched for a second time, starting after the
    // first match, to prove there is only one such report.
    const std::string cond = "(STREMPTY(pt->gate_name))";
    ASSERT_NE(all.find(cond), std::string::npos) << all;
    EXPECT_EQ(all.find(cond, all.find(cond) + 1), std::string::npos) << all;
    // Prefilled with "x" so that a getter which wrote nothing would fail the empty-string check.
    char gate[65] = "x";
    ASSERT_EQ(dml__hdinets_get_bump_gate(netid(), 0, gate), E_OK);
    EXPECT_STREQ(gate, "");
}

// Each case sets a starting state (netlist open or not) and a file content (none, empty, or header
// only). Every read must succeed and leave no netlist. No file or an empty file gives the "does
// not contain" message; a header only gives the "empty" message. The "closed" message appears only
// when a netlist was open.
TEST_F(IolHdinets, a_missing_or_empty_file_closes_the_netlist)
{
    enum { NO_FILE, EMPTY_FILE, HEADER_ONLY };
    struct {
        const char *id;
        int content;
        bool existed;
    } cases[] = {
        {"no file, no netlist", NO_FILE, false},
        {"no file, a netlist", NO_FILE, true},
        {"an empty file", EMPTY_FILE, true},
        {"a header only, no netlist", HEADER_ONLY, false},
        {"a header only, a netlist", HEADER_ONLY, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Loads the golden file first in the cases that need an open netlist to start from.
        if (c.existed)
            ASSERT_EQ(read_text(read_all(golden_file())), E_OK);
        // Confirms the starting state before the file is replaced.
        ASSERT_EQ(netid() != NULL_DID, c.existed);
        // Removing a file that does not exist is not an error, so this also serves the cases that
        // had no file.
        std::filesystem::remove(file());
        if (c.content != NO_FILE)
            write_file(file(), c.content == EMPTY_FILE ? "" : info_inch);
        reports().clear();
        EXPECT_EQ(iol__hdinets_read(stpid), E_OK) << all_reports();
        EXPECT_EQ(netid(), NULL_DID);
        const std::string all = all_reports();
        // The NO_FILE and EMPTY_FILE cases share one message, which names the full path of the
        // step's file.
        const std::string message = c.content == HEADER_ONLY
                                        ? "<Job eda> <step pcb> contains empty HDI netlist file"
                                        : "<Job eda> <step pcb> does not contain HDI netlist file '" +
                                              file().string() + "'";
        EXPECT_NE(all.find(message), std::string::npos) << all;
        EXPECT_EQ(all.find("<Job eda> <step pcb>: existing netlist closed") != std::string::npos, c.existed) << all;
    }
}

// Reads the golden file, then sets a net type the file format cannot name so that writing to an
// existing file fails. The file must still hold "old\n", and no entry with ".kept." in its name
// may remain in the directory.
TEST_F(IolHdinets, a_failed_write_leaves_the_old_file)
{
    ASSERT_EQ(read_text(read_all(golden_file())), E_OK);
    const int id = netid();
    const std::filesystem::path out = dir / "kept";
    write_file(out, "old\n");
    /* a net type the file cannot name makes the writer fail */
    dml_hdinets_struc *net = (dml_hdinets_struc *)dml_table[id].ptr.any;
    // The real type is saved here and restored right after the write, so the netlist is valid
    // again for the rest of the test and for teardown.
    const int type = net->nets[0].type;
    net->nets[0].type = 9;
    reports().clear();
    EXPECT_EQ(iol__hdinets_write(id, out.c_str()), IOL_HDINETS_STATUS_ARG);
    net->nets[0].type = type;
    EXPECT_EQ(read_all(out), "old\n");
    // After the failed write, no entry in the test directory may have ".kept." in its name.
    for (const auto &e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".kept."), std::string::npos) << e.path();
}

namespace
{

/* The small package job tests/data/dml/hdi: a wire-bond layer over the top
 * copper of the eda job, and its step's netlist file. */
class IolHdinetsJob : public iol_job_dir
{
protected:
    // Set by open_job. TearDown deletes the job only when jobid has been set.
    int jobid = NULL_DID, stpid = NULL_DID;

    // The default start opens the job as copied, without the clean files.
    void SetUp() override { open_job(false); }

    /* The job copied and opened; clean: with the netlist, the wire-bond layer
     * and the attribute definitions of tests/data/dml/hdi_clean, which match
     * fully. */
    void open_job(bool clean)
    {
        // Calls the base SetUp itself, so a test can call TearDown and then open_job again to
        // start over within one test.
        iol_job_dir::SetUp();
        use_system_compress();
        // The dml data directory is a sibling of the iol data directory.
        const std::filesystem::path data = data_dir().parent_path() / "dml";
        // Works on a copy, so the clean files can overwrite parts of it while the source data
        // stays unchanged.
        std::filesystem::copy(data / "hdi", dir / "hdi", std::filesystem::copy_options::recursive);
        const std::filesystem::path stp = dir / "hdi" / "steps" / "pcb";
        // The clean variant overwrites three files after the copy and before the open, so the job
        // opens with them in place.
        if (clean) {
            std::filesystem::copy_file(data / "hdi_clean" / "hdi_netlist", stp / "eda" / "hdi_netlist",
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(data / "hdi_clean" / "wb_top_features", stp / "layers" / "wb_top" / "features",
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(data / "hdi_clean" / "userattr", dir / "hdi" / "misc" / "userattr",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "hdi", (dir / "hdi").c_str(), 1, &jobid), E_OK)
            << all_reports();
        int32_t exists = 0;
        // Looks up the step pcb under the opened job; it must exist for stpid to be valid.
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &stpid), E_OK);
        ASSERT_TRUE(exists);
    }
    void TearDown() override
    {
        // When the open failed before jobid was set, there is nothing to delete.
        if (jobid != NULL_DID)
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        // Every data slot must be free once the job is deleted.
        EXPECT_EQ(used_slots(), 0);
        iol_dir::TearDown();
    }
};

} // namespace

// Each case reads and validates the step's netlist, then flattens the validation report: one line
// per item, written as "category severity layer-names | text". The result must match the job's
// expected report file, or be empty for the clean netlist.
TEST_F(IolHdinetsJob, the_netlist_read_and_validated_gives_the_expected_report)
{
    /* the job as it stands, then with the clean netlist of tests/data/dml/hdi_clean
     * (its bump pad named for the bump and a destination pin on the bump's net):
     * every bump matched, nothing reported */
    const std::filesystem::path data = data_dir().parent_path() / "dml";
    struct report_case {
        const char *id;
        bool clean;
        std::string expected;
    } cases[] = {
        {"the job's own netlist", false, read_all(data / "hdi" / "expected_report.txt")},
        {"a netlist that matches fully", true, ""},
    };
    for (const report_case &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.clean) {
            // Deletes the first job and opens a fresh copy with the clean files in the same test.
            // The fixture's own TearDown later deletes this second job.
            TearDown();
            open_job(true);
        }
        ASSERT_EQ(iol__hdinets_read(stpid), E_OK) << all_reports();
        ASSERT_EQ(dml__hdinets_validate(stpid), E_OK) << all_reports();
        int repid = -1, exists = 0;
        // The validation report is found under the step; exists must be set, or repid is not
        // usable.
        ASSERT_EQ(dml__hdinets_find_valid_rep(stpid, &repid, &exists), E_OK);
        ASSERT_TRUE(exists);
        const dml_rep_item_struc *items = nullptr;
        int num = 0;
        ASSERT_EQ(dml__rep_get_items(repid, &items, &num), E_OK);
        std::string got;
        for (int i = 0; i < num; i++) {
            got += std::to_string(items[i].category) + " " + std::to_string(items[i].severity);
            // Each layer id is printed by its table name, and a negative id is printed as "-".
            for (int l : items[i].data.lyrs)
                got += std::string(" ") + (l >= 0 ? dml_table[l].name : "-");
            got += " | " + std::string(items[i].text) + "\n";
        }
        EXPECT_EQ(got, c.expected);
    }
}
