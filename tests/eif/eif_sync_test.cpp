/* eif_sync_test.cpp
 *     The view synchronisation files: whole cycles compared byte for byte
 *     with golden files, the choice of systems, directory and file handling,
 *     units and the writers' accumulators. Each test writes into a private
 *     dofile directory with a fixed identity and clock. */
#include "eif.h"

#include "dml/dml_atr_fixture.h"
#include "test_tmpdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a
// missing output or golden file shows up as a content mismatch rather than an exception.
std::string read_file(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Registers the five sync parameters in the configuration registry. Each may be set at the system,
// host, user or JOX level, with a wide numeric range and a text limit of 512. The defaults are:
// systems "all", suffix "h", units "editor", cadence version "15.2", powerpcb flag "no".
void sync_cfg_rows()
{
    // Every fixture's SetUp calls this, but the registry persists across tests. Finding the first
    // name is taken to mean that all five rows are already registered, so they are added only
    // once.
    if (gen__cfg_find("eda_sync_systems") >= 0)
        return;
    const int levels = GEN_CFG_LEVEL_SYS | GEN_CFG_LEVEL_HOST | GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
    struct {
        int type;
        const char *name, *def;
    } defs[] = {{GEN_CFG_TEXT, "eda_sync_systems", "all"},  {GEN_CFG_TEXT, "eda_sync_suffix", "h"},
                {GEN_CFG_TEXT, "eda_sync_units", "editor"}, {GEN_CFG_REAL, "eda_cadence_sync_nt", "15.2"},
                {GEN_CFG_BOOL, "eda_powerpcb_sync_nt", "no"}};
    const int num = (int)(sizeof(defs) / sizeof(defs[0]));
    gen_cfg_param_struc rows[num] = {};
    for (int i = 0; i < num; i++) {
        rows[i].type = defs[i].type;
        rows[i].name = defs[i].name;
        // The description simply repeats the parameter name.
        rows[i].desc = defs[i].name;
        rows[i].min = -1e9;
        rows[i].max = 1e9;
        rows[i].max_len = 512;
        rows[i].loc_mask = levels;
        rows[i].def_val = defs[i].def;
    }
    // Inside a void helper, a failed ASSERT returns only from this helper, not from the calling
    // SetUp.
    ASSERT_EQ(gen__cfg_params_set(rows, num), E_OK);
}

// These are the parameters TearDown clears, so a value set by one test never reaches the next.
const char *const cfg_names[] = {"eda_sync_systems", "eda_sync_suffix", "eda_sync_units", "eda_cadence_sync_nt",
                                 "eda_powerpcb_sync_nt"};

/* One box of 2 by 1 inch at (1, 0.5) inch. */
const mat_limits_struc box_2x1 = {10160000, 5080000, 30480000, 15240000};

// Builds on the DmlAtr fixture, which supplies job, pcb, add_int, atr() and take() as used below.
// Every test writes through the sync writers into its own dofile directory, with a fixed identity,
// clock and design origin.
class Sync : public DmlAtr
{
protected:
    // This directory is not created by SetUp. The writers create it on their first request, which
    // is why the permission test can check its mode and owner.
    fs::path dir;
    void SetUp() override
    {
        DmlAtr::SetUp();
        // The sync parameters must be registered before any test sets them at level 8.
        sync_cfg_rows();
        char tmpl[] = "/tmp/eif_sync_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        test_remove_at_exit(tmpl);
        dir = fs::path(tmpl) / "dofiles";
        setenv("KAVRO_DOFILE_DIR", dir.c_str(), 1);
        // With this variable unset, the cadif writer puts its files in the dofile directory. The
        // cadif-environment test shows that setting it sends them elsewhere.
        unsetenv("KAVRO_CADIF_DOFILES_DIR");
        // Reset clears what earlier requests fixed, such as the identity and the directory. The
        // identity and clock set next then make file names and contents repeatable.
        eif__sync_reset();
        eif__sync_set_identity("h1", "u1", ":7");
        eif__sync_set_clock(1700000000); /* 14 Nov 2023 */
        // Fixing the time zone keeps any time written from the fixed clock the same on every
        // machine, as the golden files need.
        setenv("TZ", "UTC", 1);
        tzset();
        // These design origin attributes are what a writer needs. Emptying the attributes makes
        // the request stop with a missing-attribute status, as shown in the missing-origin test.
        origin(".design_origin_x", 25);
        origin(".design_origin_y", -10);
    }
    // A null value at level 8 removes the test's own setting, so the registered default applies
    // again.
    void TearDown() override
    {
        for (const char *n : cfg_names)
            gen__cfg_set_level(n, nullptr, 8);
        DmlAtr::TearDown();
    }
    // Adds a job-level integer attribute with default 0 and range -100000..100000, then sets its
    // value. dml__etr_complete_up runs on the job between adding the attribute and setting the
    // value.
    void origin(const char *name, int v)
    {
        const int num = add_int(name, 1u << DML_ENT_TYPE_JOB, 0, -100000, 100000);
        ASSERT_EQ(dml__etr_complete_up(job), E_OK);
        dml_atr_val val{};
        val.atr_num = num;
        val.u.i = v;
        ASSERT_EQ(dml__etr_set_val(job, &val), E_OK);
    }
    // Sets a parameter at level 8, where a null value unsets it. The golden test relies on this to
    // leave the cadence version at its default for all but the cadence rows.
    static void cfg(const char *name, const char *value) { ASSERT_EQ(gen__cfg_set_level(name, value, 8), E_OK); }

    /* A cycle: the view, two layers (the first the work layer), the end. */
    int cycle(const char *all, const char *l1, const char *l2, int edt_units = 0, bool end = true)
    {
        // The view request carries the 2 by 1 inch box and the view text as a one-element list.
        // The editor units go both to the units argument and to the last argument.
        int st = eif__sync_write(job, pcb, &box_2x1, &all, 1, 0, EIF_SYNC_VIEW, edt_units, nullptr, 0, edt_units);
        if (st != E_OK)
            return st;
        const char *texts[2] = {l1, l2};
        const char *lnames[2] = {"top", "gnd"};
        for (int i = 0; i < 2; i++) {
            // A null text skips that layer, so cycle("", "TOP", nullptr) writes only the work
            // layer "top".
            if (texts[i] == nullptr)
                continue;
            st = eif__sync_write(job, pcb, nullptr, &texts[i], 1, 1, EIF_SYNC_LAYER, edt_units, lnames[i], i == 0,
                                 edt_units);
            if (st != E_OK)
                return st;
        }
        // Passing end = false leaves the cycle open, letting a later cycle add to the same writer
        // state; the pws test uses this.
        return end ? eif__sync_write(job, pcb, nullptr, nullptr, 0, 1, EIF_SYNC_END, edt_units, nullptr, 0,
                                     edt_units)
                   : E_OK;
    }
    // Names are sorted so comparisons with expected lists do not depend on directory order. A
    // missing directory gives an empty list, since some requests never create it.
    std::vector<std::string> files() const
    {
        std::vector<std::string> v;
        if (fs::is_directory(dir))
            for (const auto &e : fs::directory_iterator(dir))
                v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string file(const char *name) const { return read_file(dir / name); }
};

/* ---- whole cycles against golden files ---- */

struct golden_case {
    const char *id, *systems, *cadence_nt;
    const char *all, *l1, *l2;
    int edt_units;
    std::vector<const char *> files;
};

TEST_F(Sync, cycles_match_the_golden_files)
{
    // Cadence view texts are quoted class:subclass pairs separated by commas.
    const char *pairs = "\"ETCH:TOP\",\"PIN:TOP\",\"REF_DES:SILK\"";
    const golden_case cases[] = {
        {"cadence12", "cadence", "12.0", "", pairs, "\"ETCH:TOP", 0, {"cadence.h1"}},
        {"cadence155", "cadence", "15.5", "", pairs, "\"ETCH:TOP", 0, {"cadence.h1"}},
        {"cadence16", "cadence", "16.0", "", pairs, "\"VIA CLASS:BOTTOM SIDE\",\"ETCH:TOP", 1, {"cadence.h1"}},
        {"mentor", "mentor", nullptr, "TOP&GND", "TOP,SIG2", "GND", 0, {"mentor.h1"}},
        {"pws", "pws", nullptr, "", "TOP,SIG2", "GND", 0, {"pws.h1"}},
        {"bd", "bd", nullptr, "", "wiring-1,top", "wiring-2,gnd", 1, {"bd.h1"}},
        {"powerpcb", "powerpcb", nullptr, "TOP&SIG2,GND", "TOP,SIG2", "GND", 0, {"powerpcb.h1", "powerpcb.h1.mcr"}},
        {"expedition", "expedition", nullptr, "", "TOP,BOTTOM", "GND", 0, {"veribest.h1", "expedition.h1"}},
        {"generic", "generic", nullptr, "", "TOP", "GND", 1, {"generic.h1"}},
        {"cadif", "cadif", nullptr, "", "TOP,SIG2", "DRILL", 0, {"cadif.h1", "cadif_sc.h1"}},
    };
    for (const golden_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts a fresh writer state. Because reset drops the fixed identity and clock,
        // they are set again, and the directory is removed so that only this case's files exist.
        eif__sync_reset();
        eif__sync_set_identity("h1", "u1", ":7");
        eif__sync_set_clock(1700000000);
        cfg("eda_sync_systems", c.systems);
        cfg("eda_cadence_sync_nt", c.cadence_nt);
        fs::remove_all(dir);
        if (std::string(c.id) == "cadif") {
            fs::create_directories(dir);
            // The cadif case gets a colour file with mixed-case colour names beforehand, so its
            // golden cadif_sc file reflects those colours and not the defaults.
            std::ofstream(dir / "cadif_colors.h1") << "pad_colors Green\ntracks_colors gray\ndefault_colors WHITE\n";
        }
        ASSERT_EQ(cycle(c.all, c.l1, c.l2, c.edt_units), E_OK);
        for (const char *f : c.files) {
            SCOPED_TRACE(f);
            const fs::path golden = fs::path(jox_test_data_dir()) / "eif" / (std::string(c.id) + "." + f);
            // With EIF_WRITE_GOLDEN set, the output is copied over the golden file before the
            // comparison, so the run regenerates the golden files instead of testing them.
            if (std::getenv("EIF_WRITE_GOLDEN"))
                fs::copy_file(dir / f, golden, fs::copy_options::overwrite_existing);
            EXPECT_EQ(file(f), read_file(golden));
        }
    }
}

/* ---- the frame ---- */

TEST_F(Sync, systems_enabled_by_the_list)
{
    // This is every file when all systems are on: eleven names, because powerpcb, cadif and
    // expedition each write two files.
    const std::vector<std::string> nine = {"bd.h1",       "cadence.h1",  "cadif.h1",        "cadif_sc.h1",
                                           "expedition.h1", "generic.h1", "mentor.h1",       "powerpcb.h1",
                                           "powerpcb.h1.mcr", "pws.h1",   "veribest.h1"};
    // Unset, "all", empty, and a list of only separators and spaces all enable every system. Names
    // match regardless of case and spaces around them are trimmed. Unknown names are ignored, so
    // "nothing" alone enables none and no file appears.
    const struct {
        const char *value;
        std::vector<std::string> files;
    } cases[] = {{nullptr, nine},
                 {"all", nine},
                 {"", nine},
                 {" ; ;", nine},
                 {"Mentor;EXPEDITION", {"expedition.h1", "mentor.h1", "veribest.h1"}},
                 {" pws ;nothing", {"pws.h1"}},
                 {"nothing", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        fs::remove_all(dir);
        gen__cfg_set_level("eda_sync_systems", c.value, 8);
        ASSERT_EQ(cycle("TOP", "TOP", "GND"), E_OK);
        std::vector<std::string> want = c.files;
        EXPECT_EQ(files(), want);
    }
}

TEST_F(Sync, a_missing_origin_stops_the_request_at_its_writer)
{
    // Emptying the fixture's attribute list removes the design origin. The writers that have
    // already run (cadence, mentor) keep their files, while the cadif writer's failure ends the
    // request with the missing-attribute status before any later system writes.
    atr()->num_elem = 0; /* no design origin */
    fs::remove_all(dir);
    EXPECT_EQ(cycle("TOP", "TOP", "GND"), DML_ATR_STATUS_NOATR);
    EXPECT_EQ(files(), (std::vector<std::string>{"cadence.h1", "mentor.h1"})) << "rows after cadif unwritten";
}

TEST_F(Sync, suffix_from_host_display_or_user)
{
    const struct {
        const char *value, *file;
    } cases[] = {{nullptr, "generic.h1"}, {"d", "generic.:7"}, {"user", "generic.u1"}, {"x", "generic.h1"}};
    cfg("eda_sync_systems", "generic");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(dir);
        gen__cfg_set_level("eda_sync_suffix", c.value, 8);
        ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
        EXPECT_EQ(files(), std::vector<std::string>{c.file});
    }
    /* a suffix never names a path outside the directory */
    eif__sync_set_identity("../up", "u1", ":7");
    gen__cfg_set_level("eda_sync_suffix", nullptr, 8);
    fs::remove_all(dir);
    ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
    EXPECT_EQ(files(), std::vector<std::string>{"generic..._up"});
}

TEST_F(Sync, the_real_identity_names_the_files_after_the_host)
{
    // Without set_identity after reset, the file takes the machine's real host name. gethostname
    // gets one byte less than the buffer so the zeroed last byte always terminates it.
    eif__sync_reset();
    cfg("eda_sync_systems", "generic");
    ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
    char host[256] = "";
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    EXPECT_EQ(files(), std::vector<std::string>{std::string("generic.") + host});

    /* the display, else the Wayland display; fetched once */
    const struct {
        const char *display, *wayland, *file;
    } cases[] = {{":42", "wayland-1", "generic.:42"}, {nullptr, "wayland-1", "generic.wayland-1"}};
    cfg("eda_sync_suffix", "d");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        eif__sync_reset();
        fs::remove_all(dir);
        // DISPLAY is used if present, otherwise WAYLAND_DISPLAY.
        c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
        setenv("WAYLAND_DISPLAY", c.wayland, 1);
        ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
        // Changing DISPLAY after the first cycle must not change the name. A second file would
        // appear because the directory is not cleared between the two cycles.
        setenv("DISPLAY", ":43", 1);
        ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
        EXPECT_EQ(files(), std::vector<std::string>{c.file});
    }
}

TEST_F(Sync, directory_and_files_are_private_to_their_writer_and_replaced_whole)
{
    cfg("eda_sync_systems", "generic;powerpcb");
    ASSERT_EQ(cycle("", "TOP", "GND"), E_OK);
    struct stat st;
    ASSERT_EQ(lstat(dir.c_str(), &st), 0);
    // The directory must have mode 0755 and belong to the effective user. Each file must be a
    // regular file with mode 0644.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(st.st_uid, geteuid());
    for (const std::string &f : files()) {
        SCOPED_TRACE(f);
        ASSERT_EQ(lstat((dir / f).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0644u);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"generic.h1", "powerpcb.h1", "powerpcb.h1.mcr"}))
        << "no temporary file left";
    /* a link in place of a file is replaced, never followed */
    const fs::path victim = dir.parent_path() / "victim";
    std::ofstream(victim) << "keep";
    fs::remove(dir / "generic.h1");
    fs::create_symlink(victim, dir / "generic.h1");
    ASSERT_EQ(cycle("", "TOP", "GND"), E_OK);
    EXPECT_EQ(read_file(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(dir / "generic.h1"));
    EXPECT_EQ(file("generic.h1").rfind("COM multi_layer_disp", 0), 0u);
}

TEST_F(Sync, an_unusable_dofile_path_is_a_status_reported_once_and_nothing_deleted)
{
    const struct {
        const char *id;
        int kind; /* 0 plain file, 1 link to a directory, 2 uncreatable */
    } cases[] = {{"plain file", 0}, {"link", 1}, {"uncreatable", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        eif__sync_reset();
        eif__sync_set_identity("h1", "u1", ":7");
        fs::remove_all(dir);
        fs::path target = dir;
        if (c.kind == 0) {
            // Case 0 puts a plain file where the directory should be. Case 1 puts a link to an
            // empty directory. Case 2 points the variable two levels below the removed directory,
            // where the writer does not succeed in creating it.
            std::ofstream(dir) << "mine";
        } else if (c.kind == 1) {
            fs::create_directories(dir.parent_path() / "elsewhere");
            fs::create_directory_symlink(dir.parent_path() / "elsewhere", dir);
        } else {
            target = dir / "deeper" / "still";
            setenv("KAVRO_DOFILE_DIR", target.c_str(), 1);
        }
        // This drains messages from earlier steps, so the next take() holds only this cycle's
        // output.
        take();
        EXPECT_EQ(cycle("", "TOP", "GND"), EIF_SYNC_STATUS_DIR);
        const std::string first = take();
        EXPECT_NE(first.find("file/dir causing error : " + target.string()), std::string::npos) << first;
        // The second request on the same state returns the same status without printing the
        // message again. Reset at the top of the loop lets each case report once.
        EXPECT_EQ(cycle("", "TOP", "GND"), EIF_SYNC_STATUS_DIR);
        EXPECT_EQ(take().find("file/dir causing error"), std::string::npos) << "reported once";
        if (c.kind == 0) {
            EXPECT_EQ(read_file(dir), "mine");
        }
        if (c.kind == 1) {
            EXPECT_TRUE(fs::is_empty(dir.parent_path() / "elsewhere"));
        }
        fs::remove_all(dir);
        // This restores the dofile variable changed by case 2, so later cases and tests use the
        // private directory.
        setenv("KAVRO_DOFILE_DIR", dir.c_str(), 1);
    }
}

TEST_F(Sync, the_first_request_fixes_the_directory)
{
    cfg("eda_sync_systems", "generic");
    ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
    const fs::path other = dir.parent_path() / "other";
    // Once the first request has fixed the directory, a later change of the variable is ignored:
    // nothing is created at the new path and output stays in the old one.
    setenv("KAVRO_DOFILE_DIR", other.c_str(), 1);
    ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(files(), std::vector<std::string>{"generic.h1"});
}

TEST_F(Sync, cadif_directory_from_the_environment)
{
    const fs::path cdir = dir.parent_path() / "cadif";
    // The cadif writer puts a macro file and a britup file in these two subdirectories and writes
    // nothing in the dofile directory.
    fs::create_directories(cdir / "macros");
    fs::create_directories(cdir / "britup");
    setenv("KAVRO_CADIF_DOFILES_DIR", cdir.c_str(), 1);
    cfg("eda_sync_systems", "cadif");
    ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
    EXPECT_TRUE(fs::exists(cdir / "macros" / "orvane.pmc"));
    EXPECT_TRUE(fs::exists(cdir / "britup" / "ent"));
    EXPECT_EQ(files(), std::vector<std::string>{});
    unsetenv("KAVRO_CADIF_DOFILES_DIR");
}

TEST_F(Sync, layer_data_requests_frame_the_layer)
{
    cfg("eda_sync_systems", "mentor");
    // The start request names layer "top" and the end request closes it. With no data in between,
    // the mentor file holds just the empty frame.
    ASSERT_EQ(eif__sync_write(job, pcb, nullptr, nullptr, 0, 0, EIF_SYNC_LDATA_START, 0, "top", 1, 0), E_OK);
    ASSERT_EQ(eif__sync_write(job, pcb, nullptr, nullptr, 0, 1, EIF_SYNC_LDATA_END, 0, nullptr, 0, 0), E_OK);
    EXPECT_EQ(file("mentor.h1"), "{LAYER}\n{LAYER_NAME}top{END_LAYER_NAME}\n{LAYER_DATA}{END_LAYER_DATA}\n{END_LAYER}");
}

/* ---- units ---- */

TEST_F(Sync, units_follow_the_parameter_and_the_writer_preferences)
{
    // Here 400000 units make one millimetre (1 inch = 10160000). So x1 = 400000 reads as 1 mm,
    // 1000 micron, 0.1 cm, 0.03937 inch, 39.37 mil, or 400000 as raw pixels.
    const mat_limits_struc b = {400000, 10160, 800000, 10160000};
    // A preference of -1 means none. The rows show that the chosen code depends on the parameter,
    // the editor and source units, the preferences and the system. "pixel" without a pixel
    // preference gives pixels, while with one it gives the imperial preference. Unknown "furlong"
    // gives mil like the editor default, and "CM" is matched regardless of case.
    const struct {
        const char *value;
        int edt_units, metric, imperial, pixel, src_units;
        const char *sys;
        int code;
        double x1;
    } cases[] = {
        {nullptr, 0, -1, -1, -1, 0, "mentor", EIF_SYNC_INCH, 0.03937007874}, /* default "editor" */
        {"micron", 0, EIF_SYNC_MM, -1, -1, 0, "bd", EIF_SYNC_MM, 1.0},
        {"micron", 0, -1, -1, -1, 0, "bd", EIF_SYNC_MICRON, 1000.0},
        {"micron", 0, EIF_SYNC_MM, -1, -1, 0, "cadence", EIF_SYNC_MICRON, 1000.0},
        {"editor", 1, EIF_SYNC_MM, EIF_SYNC_MIL, -1, 0, "cadence", EIF_SYNC_MM, 1.0},
        {"editor", 0, EIF_SYNC_MM, EIF_SYNC_MIL, -1, 0, "bd", EIF_SYNC_MIL, 39.37007874},
        {"source", 0, -1, -1, -1, 1, "pws", EIF_SYNC_MM, 1.0},
        {"pixel", 0, EIF_SYNC_MM, EIF_SYNC_MIL, -1, 0, "bd", EIF_SYNC_PIXEL, 400000.0},
        {"pixel", 0, EIF_SYNC_MM, EIF_SYNC_MIL, 1, 0, "bd", EIF_SYNC_MIL, 39.37007874},
        {"CM", 0, -1, -1, -1, 0, "bd", EIF_SYNC_CM, 0.1},
        {"furlong", 0, -1, -1, -1, 0, "bd", EIF_SYNC_MIL, 39.37007874},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.value ? c.value : "(unset)") + " " + c.sys);
        gen__cfg_set_level("eda_sync_units", c.value, 8);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int code = -1;
        ASSERT_EQ(eif__sync_units(&b, &x1, &y1, &x2, &y2, c.edt_units, c.metric, c.imperial, c.pixel, &code, c.sys,
                                  c.src_units),
                  E_OK);
        EXPECT_EQ(code, c.code);
        // The tolerance is relative: one part in a million of the expected value.
        EXPECT_NEAR(x1, c.x1, 1e-6 * c.x1);
    }
    gen__cfg_set_level("eda_sync_units", "editor", 8);
    int code = -1;
    // Both calls pass null limits and outputs. The first passes editor units 2 and the second a
    // null code pointer; each must return the argument status.
    EXPECT_EQ(eif__sync_units(nullptr, nullptr, nullptr, nullptr, nullptr, 2, -1, -1, -1, &code, "bd", 0),
              EIF_SYNC_STATUS_ARG);
    EXPECT_EQ(eif__sync_units(nullptr, nullptr, nullptr, nullptr, nullptr, 0, -1, -1, -1, nullptr, "bd", 0),
              EIF_SYNC_STATUS_ARG);
}

TEST_F(Sync, one_expedition_row_takes_its_preference_every_second_cycle)
{
    cfg("eda_sync_systems", "veribest");
    std::vector<std::string> windows;
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(cycle("", "TOP", nullptr), E_OK);
        const std::string f = file("veribest.h1");
        // Only the text from the .WINDOW line on is kept for comparison.
        windows.push_back(f.substr(f.find(".WINDOW")));
    }
    // The position is the same in both cycles: 1025 mil is 1.0250 inch, and only the unit
    // alternates.
    EXPECT_EQ(windows[0].substr(0, 20), ".WINDOW 1025.0000 49") << "mil";
    EXPECT_EQ(windows[1].substr(0, 20), ".WINDOW 1.0250 0.490") << "inch";
}

/* ---- writer details ---- */

TEST_F(Sync, pws_lines_accumulate_until_an_end_request)
{
    cfg("eda_sync_systems", "pws");
    // This first cycle is left open, so the lines for TOP wait in the pws list and the next
    // cycle's end request writes both cycles' lines.
    ASSERT_EQ(cycle("", "TOP", nullptr, 0, false), E_OK);
    ASSERT_EQ(cycle("", "SIG2", "GND"), E_OK);
    const std::string f = file("pws.h1");
    EXPECT_NE(f.find("^ACTLAY SIG2 \nSET VIS ALLW CLR ;\n^ACTLAY TOP \nSET VIS ALLW  GND ;\nSETS LOG END ;\n"),
              std::string::npos)
        << f;
    /* the end request emptied the list */
    ASSERT_EQ(cycle("", nullptr, nullptr), E_OK);
    EXPECT_EQ(file("pws.h1").substr(file("pws.h1").find("SET VIS")), "SET VIS ALLW CLR ;\nSETS LOG END ;\n");
}

TEST_F(Sync, cadif_drill_only_in_its_cycle_and_bad_colour_files_give_defaults)
{
    cfg("eda_sync_systems", "cadif");
    fs::create_directories(dir);
    // The misspelt key "track_colors" makes the whole file fall back to the defaults checked
    // below: pad 2, route 29, figure 1.
    std::ofstream(dir / "cadif_colors.h1") << "pad_colors red\ntrack_colors blue\n";
    // The layer named "drill" turns drilled holes on for this cycle only; the next cycle without
    // it writes FALSE.
    ASSERT_EQ(cycle("", "TOP", "drill"), E_OK);
    EXPECT_NE(file("cadif_sc.h1").find("displayDrilledHoles \"TRUE\""), std::string::npos);
    ASSERT_EQ(cycle("", "TOP", "GND"), E_OK);
    const std::string s = file("cadif_sc.h1");
    EXPECT_NE(s.find("displayDrilledHoles \"FALSE\""), std::string::npos);
    EXPECT_NE(s.find("( padColour \"2\""), std::string::npos);
    EXPECT_NE(s.find("( routeColour \"29\""), std::string::npos);
    EXPECT_NE(s.find("( figureColour \"1\""), std::string::npos);

    std::string pad, track, def;
    const struct {
        const char *text, *pad, *track, *def;
    } cases[] = {{"pad_colors green\ntracks_colors gray\ndefault_colors white\n", "2", "51", "7"},
                 {"pad_colors yellow\n", "5", "29", "1"},
                 {"PAD_COLORS Pink\ntracks_colors blue\ndefault_colors red\nextra line here\n", "32", "29", "1"},
                 {"pad_colors green\ntracks_colors gold\n", "2", "29", "1"},
                 {"pad_colors green extra\n", "2", "29", "1"},
                 {"pad_colors yellow\ndefault_colors white\n", "2", "29", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(dir / "colors") << c.text;
        ASSERT_EQ(eif__sync_cadif_colors((dir / "colors").c_str(), &pad, &track, &def), E_OK);
        EXPECT_EQ(pad + " " + track + " " + def, std::string(c.pad) + " " + c.track + " " + c.def);
    }
}

TEST_F(Sync, names_that_would_break_the_target_are_left_out)
{
    cfg("eda_sync_systems", "expedition;bd;generic");
    take();
    // For expedition, names containing a double quote or a carriage return are left out and
    // reported by name. The names around them, and the ACTIVELAYER line after the work layer, stay
    // in order.
    ASSERT_EQ(cycle("", "TOP,BO\"T,L\r3,L4", "GND"), E_OK);
    EXPECT_EQ(file("expedition.h1").substr(file("expedition.h1").find(".VIEWLAYER")),
              ".VIEWLAYER \"TOP\" \n..ACTIVELAYER\n.VIEWLAYER \"L4\" \n.VIEWLAYER \"GND\" \n");
    EXPECT_NE(take().find("Layer name skipped for expedition : BO\"T"), std::string::npos);
    /* a long names text is written whole */
    std::string many;
    // 400 comma-separated names make a text far longer than any single name. The last name must
    // still reach the bd file.
    for (int i = 0; i < 400; i++)
        many += (i ? "," : "") + std::string("LAYER_NUMBER_") + std::to_string(i);
    ASSERT_EQ(cycle("", many.c_str(), nullptr), E_OK);
    EXPECT_NE(file("bd.h1").find("[layerid:\"LAYER_NUMBER_399\" datalayer:\"on\"])"), std::string::npos);
}

} // namespace
