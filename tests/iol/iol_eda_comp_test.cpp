/* Component files: reading the fixture job's "components" and
 * "components2" files (BOM blocks included), the record rules of one file,
 * the choice among the parts-library forms, and writing them back. */
#include "iol_eda_fixture.h"

#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace
{

/* The text of a compressed file, through gzip. */
std::string unpacked(const fs::path &p)
{
    // The path is put in single quotes so that spaces in the temporary job directory reach gzip as
    // one argument, and -c sends the decompressed text to the pipe instead of a file.
    std::string cmd = "gzip -cd '" + p.string() + "'", out;
    FILE *fp = popen(cmd.c_str(), "r");
    // A marker text is returned instead of aborting, so a later comparison with the written file
    // fails and shows this text.
    if (!fp)
        return "<popen failed>";
    char buf[4096];
    size_t n;
    // Chunks of up to 4096 bytes are appended with their exact length n until fread returns 0, at
    // end of output or on a read error.
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0)
        out.append(buf, n);
    // The exit status of gzip is not checked, so a failed decompression shows only as short or
    // empty text.
    pclose(fp);
    return out;
}

// SetUp leaves the fixture job closed, so each test can first change the job copy's files on disk
// and then open it with reopen(); eid and jobid are valid only between reopen() and close_job().
class IolEdaComp : public iol_test::iol_eda_job
{
protected:
    // Holds NULL_DID until reopen() sets it; the entity belongs to the opened job and is not valid
    // once the job is closed.
    int eid = NULL_DID; /* the step's EDA entity */

    void SetUp() override
    {
        iol_test::iol_eda_job::SetUp();
        // The base SetUp opens the job; closing it at once means the first reading happens only
        // after the test has written its files.
        close_job();
    }

    void close_job()
    {
        // The guard lets close_job run any number of times, from SetUp, between loop cases and at
        // a test's end, with one delete at most.
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        jobid = NULL_DID;
    }

    // Side 0 selects the top directory and any other value the bottom one, both under the pcb step
    // of the job copy.
    fs::path comp_dir(int side) { return job_dir / "steps/pcb/layers" / (side ? "comp_+_bot" : "comp_+_top"); }

    /* Opens the job copy again (after its files were changed). */
    void reopen()
    {
        // The job is closed first so that opening reads the files as they are now on disk; eid is
        // fetched again because the old entity went away with the job.
        close_job();
        open_job();
        eid = edaid();
        // A failed ASSERT here ends only this helper, not the calling test, so the test's own
        // ASSERT on read_side reports the follow-on failure.
        ASSERT_NE(eid, NULL_DID) << iol_test::all_reports();
    }

    int lyr(int side, int force_mode)
    {
        int lyrid = NULL_DID;
        // COMP_FORCE_MODE_CAD asks for the layer read from "components" and COMP_FORCE_MODE_RLQ
        // for the parts-library layer read from "components2"; NULL_DID comes back when the side
        // has none.
        EXPECT_EQ(dml__eda_get_comp_lyr_mode(eid, side, force_mode, &lyrid), E_OK);
        return lyrid;
    }

    /* Reads a side's CAD component layer (and its companion). */
    int read_side(int side) { return dml__f_lyr_read(lyr(side, COMP_FORCE_MODE_CAD), 0); }

    const dml_eda_comp_struc *comp(int side, int force_mode, int comp_num)
    {
        int lyrid = lyr(side, force_mode);
        // Null is returned when the side has no layer of that mode or comp_num lies outside
        // 0..num_comps-1, so callers can ASSERT on the pointer instead of indexing out of range.
        if (!IS_LYR(lyrid) || !IS_BOUNDED(comp_num, dml_table[lyrid].ptr.lyr->num_comps))
            return nullptr;
        return &dml_table[lyrid].ptr.lyr->comps[comp_num];
    }

    std::string name(int ix)
    {
        const char *n = EDA_NAME(DML_EDA_REC(eid), ix);
        return n ? n : "<none>";
    }

    /* The description lines of the BOM part of a parts-library component. */
    std::vector<std::string> descs(int side, int comp_num)
    {
        std::vector<std::string> out;
        // BOM data is looked for only on the parts-library layer; a missing component or one
        // without customer parts (num_cp < 1) gives an empty list.
        const dml_eda_comp_struc *c = comp(side, COMP_FORCE_MODE_RLQ, comp_num);
        if (!c || c->ext.num_cp < 1)
            return out;
        // Only the first customer part's descriptions are listed, each resolved through the EDA
        // name table by its index.
        const dml_eda_desc_struc &d = c->ext.cp[0].desc;
        for (int i = 0; i < d.num; i++)
            out.push_back(name(d.elem[i].name_ix));
        return out;
    }
};

TEST_F(IolEdaComp, fixture_files_read_with_their_bom_data)
{
    // The fixture leaves the job closed, so the test opens it before reading.
    reopen();
    // Both sides are read before any component is looked at, because comp() finds components only
    // on a layer that has been read.
    ASSERT_EQ(read_side(EDA_SIDE_TOP), E_OK) << iol_test::all_reports();
    ASSERT_EQ(read_side(EDA_SIDE_BOT), E_OK) << iol_test::all_reports();
    const dml_eda_comp_struc *u1 = comp(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, 0);
    const dml_eda_comp_struc *j1 = comp(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, 1);
    ASSERT_TRUE(u1 && j1);
    EXPECT_EQ(name(u1->name_ix), "U1");
    // 10160000 units is the length the writers print as "1" (see the length cases of the data
    // test).
    EXPECT_EQ(u1->x, 10160000);
    EXPECT_EQ(u1->props.num, 2);
    ASSERT_EQ(u1->num_toeprints, 2);
    EXPECT_EQ(u1->toeprints[1].net_num, 1);
    EXPECT_EQ(name(j1->part_name_ix), "???");
    EXPECT_DOUBLE_EQ(j1->rotation, 90.0);
    EXPECT_EQ(name(j1->toeprints[0].name_ix), "A");
    const dml_eda_comp_struc *c1 = comp(EDA_SIDE_BOT, COMP_FORCE_MODE_CAD, 0);
    ASSERT_TRUE(c1);
    EXPECT_TRUE(c1->flags & EDA_COMP_MIRROR);
    EXPECT_EQ(c1->toeprints[1].net_num, 2);

    /* the parts-library layers and their BOM parts */
    EXPECT_NE(lyr(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ), lyr(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD));
    // The CAD form carries no BOM parts; the BOM of the same component sits on the separate
    // parts-library layer checked below.
    EXPECT_EQ(comp(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, 0)->ext.num_cp, 0) << "the CAD file holds no BOM";
    std::vector<std::string> want = {"Capacitor", "100nF", "16V", "X7R", "10%", "0402 case", "RoHS"};
    EXPECT_EQ(descs(EDA_SIDE_TOP, 0), want);
    // The first customer part of top component 0 on the parts-library layer; its fields are looked
    // up as names in the EDA name table.
    const dml_eda_cp_struc &cp = comp(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, 0)->ext.cp[0];
    EXPECT_EQ(name(cp.cust_part_num.name_ix), "100-200");
    EXPECT_EQ(name(cp.intrn_part_num.name_ix), "INT-1");
    ASSERT_EQ(cp.num_mp, 2);
    EXPECT_EQ(name(cp.mp[0].manufact_part.name_ix), "GRM155R71C104KA88D");
    EXPECT_EQ(name(cp.mp[0].rlq_vcode.name_ix), "7");
    // Of the two manufacturer parts, the first carries priority 2 and is the chosen one, the
    // second priority 0 and is not chosen.
    EXPECT_EQ(cp.mp[0].priority, 2);
    EXPECT_TRUE(cp.mp[0].chosen);
    EXPECT_EQ(cp.mp[0].desc.num, 1);
    EXPECT_EQ(name(cp.mp[1].vendor_name.name_ix), "Yageo");
    EXPECT_EQ(cp.mp[1].priority, 0);
    EXPECT_FALSE(cp.mp[1].chosen);
    EXPECT_EQ(comp(EDA_SIDE_BOT, COMP_FORCE_MODE_RLQ, 0)->ext.num_cp, 1);
}

TEST_F(IolEdaComp, saving_writes_every_file_as_it_was_read)
{
    // The fixture holds both files of both sides compressed as ".Z"; their text is taken through
    // gzip before any reading, as the reference for the saved files.
    const char *files[] = {"comp_+_top/components", "comp_+_top/components2", "comp_+_bot/components",
                           "comp_+_bot/components2"};
    std::map<std::string, std::string> before;
    for (const char *f : files)
        before[f] = unpacked(job_dir / "steps/pcb/layers" / (std::string(f) + ".Z"));
    gen__cfg_set_level("iol_compress_hxt_files", "no", 8);
    // The second round reads what the first round wrote, so text that changes after one write and
    // read shows up as a difference.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        reopen();
        ASSERT_EQ(read_side(EDA_SIDE_TOP), E_OK) << iol_test::all_reports();
        ASSERT_EQ(read_side(EDA_SIDE_BOT), E_OK) << iol_test::all_reports();
        for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT})
            ASSERT_EQ(dml__data_mark_changed(lyr(side, COMP_FORCE_MODE_CAD)), E_OK);
        EXPECT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
        // Closing before the next round makes its reopen read the files just saved.
        close_job();
    }
    gen__cfg_set_level("iol_compress_hxt_files", nullptr, 8);
    for (const char *f : files) {
        SCOPED_TRACE(f);
        fs::path p = job_dir / "steps/pcb/layers" / f;
        // The saved plain file must equal, byte for byte, the text read from the compressed
        // original.
        EXPECT_EQ(iol_test::read_file(p), before[f]);
        EXPECT_FALSE(fs::exists(p.string() + ".Z")) << "the other form is removed";
    }
}

/* One "components2" text for the top side, read into the parts-library
 * layer. */
struct comp_read_case {
    // The label shown by SCOPED_TRACE when a case fails.
    const char *id;
    // Written as the plain top "components2" file before the job is opened.
    const char *text;
    // E_OK, or 314001 for the cases the reading rejects.
    int status;
    // Empty strings stand for description slots that the text never filled.
    std::vector<std::string> descs; /* of component 0's part */
};

// In the first case slots 0 and 1 come from the DSC lines and "five" lands in slot 5, leaving
// slots 2 to 4 empty; in the second the second "CPN A" starts the count again, so "again" replaces
// slot 0 and "two" stays in slot 1.
const comp_read_case comp_read_cases[] = {
    {"two DSC then one further line",
     "CMP 0 1 1 0 N U1 P\nCPN A\nDSC one\nDSC two\n#COMP_EXT_DSC five\n",
     E_OK,
     {"one", "two", "", "", "", "five"}},
    {"a second CPN restarts the numbering",
     "CMP 0 1 1 0 N U1 P\nCPN A\nDSC one\nDSC two\nCPN A\nDSC again\n",
     E_OK,
     {"again", "two"}},
    {"#COMP before the first component is a comment", "#COMPONENTS of the top\nCMP 0 1 1 0 N U1 P\n", E_OK, {}},
    {"#COMP after a component is a record", "CMP 0 1 1 0 N U1 P\n#COMPONENTS\n", 314001, {}},
    {"a data-file record", "CMP 0 1 1 0 N U1 P\nNET GND\n", 314001, {}},
    {"a mirror of two letters", "CMP 0 1 1 0 MM U1 P\n", 314001, {}},
    {"a package out of range", "CMP 2 1 1 0 N U1 P\n", 314001, {}},
    {"a rotation that is no finite number", "CMP 0 1 1 inf N U1 P\n", 314001, {}},
    {"a pin rotation that is no finite number", "CMP 0 1 1 0 N U1 P\nTOP 0 1 1 nan N -1 5 1\n", 314001, {}},
    {"a toeprint before any component", "TOP 0 1 1 0 N -1 -1 1\n", 314001, {}},
    {"a net equal to the number of nets", "CMP 0 1 1 0 N U1 P\nTOP 0 1 1 0 N 3 0 1\n", 314001, {}},
    {"DSC before any component", "DSC text\n", 314001, {}},
};

TEST_F(IolEdaComp, record_rules_of_a_component_file)
{
    for (const comp_read_case &c : comp_read_cases) {
        SCOPED_TRACE(c.id);
        // Clearing the reports lets the counts below see only this case's reports.
        iol_test::reports().clear();
        iol_test::write_file(comp_dir(EDA_SIDE_TOP) / "components2", c.text);
        reopen();
        // read_side reads the CAD layer together with its parts-library companion, so a bad
        // "components2" text fails the reading of the whole side.
        EXPECT_EQ(read_side(EDA_SIDE_TOP), c.status) << iol_test::all_reports();
        if (c.status != E_OK) {
            // A rejected text gives exactly one read error, and that report names the line with
            // "line - ".
            EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "error while reading eda file"), 1)
                << iol_test::all_reports();
            EXPECT_NE(iol_test::all_reports().find("line - "), std::string::npos);
        } else {
            EXPECT_EQ(descs(EDA_SIDE_TOP, 0), c.descs);
        }
        // Closing here makes the next case's reopen read its own text.
        close_job();
    }
}

TEST_F(IolEdaComp, field_rules_of_components_and_toeprints)
{
    iol_test::write_file(comp_dir(EDA_SIDE_TOP) / "components",
                         "CMP 0 1 1 -90 m U1 \nTOP 0 1 1 370 N -1 5 1\n#\n");
    // Neither "#COMP_EXT_PTY -3" nor "x" sets a priority, so the first manufacturer part keeps 0;
    // the text after "MPN 0 N" keeps its space, and the lower-case "y" of the second part does not
    // choose it.
    iol_test::write_file(comp_dir(EDA_SIDE_TOP) / "components2",
                         "CMP 0 1 1 0 N U1 P\nCPN A\n#COMP_EXT_PTY -3\nRLQ_MPN R1\nVND V\nMPN 0 N two words\n"
                         "#COMP_EXT_PTY x\nVND W\nMPN -1 y M2\n");
    reopen();
    ASSERT_EQ(read_side(EDA_SIDE_TOP), E_OK) << iol_test::all_reports();
    const dml_eda_comp_struc *u1 = comp(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, 0);
    ASSERT_TRUE(u1);
    EXPECT_FALSE(u1->flags & EDA_COMP_MIRROR) << "only an upper-case M mirrors";
    EXPECT_DOUBLE_EQ(u1->rotation, 270.0);
    EXPECT_EQ(name(u1->part_name_ix), "???");
    EXPECT_EQ(u1->toeprints[0].net_num, EDA_NET_NONE);
    EXPECT_EQ(u1->toeprints[0].subnet_num, 5);
    EXPECT_DOUBLE_EQ(u1->toeprints[0].rotation, 10.0);
    const dml_eda_cp_struc &cp = comp(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, 0)->ext.cp[0];
    ASSERT_EQ(cp.num_mp, 2);
    EXPECT_EQ(cp.mp[0].priority, 0);
    EXPECT_EQ(name(cp.mp[0].manufact_part.name_ix), "two words");
    EXPECT_EQ(name(cp.mp[0].rlq_mpn.name_ix), "R1");
    EXPECT_EQ(cp.mp[1].qualify, -1);
    EXPECT_FALSE(cp.mp[1].chosen) << "only Y chooses";

    /* written back: no priority line, parts-library values only where read */
    gen__cfg_set_level("iol_compress_hxt_files", "no", 8);
    char path[LEN_PATH + 1];
    // snprintf cuts the path at LEN_PATH characters instead of writing past the buffer.
    std::snprintf(path, sizeof path, "%s/out2", dir.c_str());
    // Only the top side's parts-library form is written, as plain text because of the setting
    // above it.
    ASSERT_EQ(iol__eda_write_comp_file(eid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, path), E_OK)
        << iol_test::all_reports();
    gen__cfg_set_level("iol_compress_hxt_files", nullptr, 8);
    std::string text = iol_test::read_file(path);
    // A rotation read as "0" is written as "0.0", and the line ends with a space after the part
    // name.
    EXPECT_NE(text.find("CMP 0 1 1 0.0 N U1 P \n"), std::string::npos) << text;
    // Empty PKG and IPN lines are written for values never read, RLQ_MPN only where it was read,
    // and the unchosen "y" comes back as "N".
    EXPECT_NE(text.find("CPN A\nPKG \nIPN \nRLQ_MPN R1\nVND V\nMPN 0 N two words\nVND W\nMPN -1 N M2\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("COMP_EXT_PTY"), std::string::npos);
    EXPECT_EQ(text.find("RLQ_VND"), std::string::npos);
}

/* The attribute assignments after the last ";" of a CMP line name
 * component attributes of the job and land on that component's feature of
 * the layer being read (still unread then), in the CAD file and in the
 * parts-library file alike; a name that only a feature attribute bears is
 * no component attribute. */
TEST_F(IolEdaComp, attributes_of_a_component_line_go_on_its_feature)
{
    // KEEP_PLACED and SUPPLIER are defined for components, ON_PADS only for features, so ON_PADS
    // must not land on any component feature.
    iol_test::write_file(job_dir / "misc" / "userattr",
                         "BOOLEAN {\n    NAME=KEEP_PLACED\n    ENTITY=COMPONENT\n    DEF=NO\n}\n\n"
                         "TEXT {\n    NAME=SUPPLIER\n    MIN_LEN=0\n    MAX_LEN=40\n    ENTITY=COMPONENT\n    DEF=\n}\n\n"
                         "BOOLEAN {\n    NAME=ON_PADS\n    ENTITY=FEATURE\n    DEF=NO\n}\n");
    const struct {
        const char *file;
        int force_mode;
    } cases[] = {{"components", COMP_FORCE_MODE_CAD}, {"components2", COMP_FORCE_MODE_RLQ}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        iol_test::reports().clear();
        // All four forms are removed so that the file written next is the only component file of
        // the top side.
        for (const char *f : {"components", "components.Z", "components2", "components2.Z"})
            fs::remove(comp_dir(EDA_SIDE_TOP) / f);
        // "@" lines give attribute names their numbers and "&0" a text value; ";0,1=0,2" gives U1
        // keep_placed, supplier=ACME and the feature-only on_pads, U2 gets nothing, and ";1=0"
        // gives U3 supplier=ACME.
        iol_test::write_file(comp_dir(EDA_SIDE_TOP) / c.file,
                             "@0 keep_placed\n@1 supplier\n@2 on_pads\n&0 ACME\n"
                             "CMP 0 1 1 0 N U1 P ;0,1=0,2\nCMP 1 2 1 0 N U2 P\nCMP 1 3 1 0 N U3 P ;1=0\n");
        reopen();
        ASSERT_EQ(read_side(EDA_SIDE_TOP), E_OK) << iol_test::all_reports();
        int lyrid = lyr(EDA_SIDE_TOP, c.force_mode);
        ASSERT_TRUE(IS_LYR(lyrid));
        // keep_placed prints with an empty value, and on_pads is absent from U1's list.
        const std::vector<std::string> want[3] = {{"keep_placed=", "supplier=ACME"}, {}, {"supplier=ACME"}};
        for (int k = 0; k < 3; k++) {
            SCOPED_TRACE(k);
            const dml_eda_comp_struc *cp = comp(EDA_SIDE_TOP, c.force_mode, k);
            ASSERT_TRUE(cp);
            dml_fatr_struc fatr;
            // The structure is zeroed before the call fills it, so num_val starts at 0.
            std::memset(&fatr, 0, sizeof fatr);
            // cp->nf is the component's feature on the layer just read; with -1, as the expected
            // lists show, every attribute value of that feature comes back.
            ASSERT_EQ(dml__fatr_get_f(lyrid, -1, cp->nf, &fatr), E_OK);
            std::vector<std::string> got;
            for (int i = 0; i < fatr.num_val; i++) {
                char attr[DML_ATR_LEN_NAME + 1] = "", text[DML_FATR_LEN_VAL_TEXT + 1] = "";
                // Each value is turned into its attribute name and value text for the comparison.
                EXPECT_EQ(dml__fatr_val2str(lyrid, &fatr.val[i], 0, attr, text), E_OK);
                got.push_back(std::string(attr) + "=" + text);
            }
            EXPECT_EQ(got, want[k]) << iol_test::all_reports();
        }
        close_job();
    }
}

TEST_F(IolEdaComp, a_three_file_beside_a_two_file_is_not_read)
{
    /* top: a "3" file and no "2" file; bottom: a "2" file, so the package
     * text is not read and the record's package-file flag stays clear */
    fs::rename(comp_dir(EDA_SIDE_TOP) / "components2.Z", comp_dir(EDA_SIDE_TOP) / "components3.Z");
    iol_test::write_file(job_dir / "steps/pcb/eda/rlq_pkgs", "kept");
    reopen();
    // The bottom "2" file keeps the package text from being read, so the flag stays 0 even though
    // "rlq_pkgs" exists.
    EXPECT_EQ(DML_EDA_REC(eid)->rlq_pkg_file, 0);
    ASSERT_EQ(read_side(EDA_SIDE_TOP), E_OK) << iol_test::all_reports();
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING,
                                      "<Job eda> <step pcb>: inconsistent component files for top side"),
              1)
        << iol_test::all_reports();
    // The top side's "3" file is not read, so the side gets no parts-library layer.
    EXPECT_EQ(lyr(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ), NULL_DID) << "no parts-library layer";
    ASSERT_EQ(read_side(EDA_SIDE_BOT), E_OK);
    // Still a single warning after the bottom side, so the bottom files count as consistent.
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, "inconsistent"), 1);
    EXPECT_NE(lyr(EDA_SIDE_BOT, COMP_FORCE_MODE_RLQ), lyr(EDA_SIDE_BOT, COMP_FORCE_MODE_CAD));

    // The value 9 shows whether the call wrote each output at all.
    uint8_t read = 9, missing = 9, top2 = 9, bot2 = 9;
    char eda_path[LEN_PATH + 1];
    ASSERT_EQ(iol__corsane_eda_dir(eid, eda_path), E_OK);
    // Each call looks at the files as they are at that moment, so the steps below change the disk
    // between calls.
    auto state = [&]() {
        return iol__eda_rlq_file_state(stpid, eid, eda_path, "layers", "components", &read, &missing, &top2, &bot2);
    };
    ASSERT_EQ(state(), E_OK);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(missing, 0);
    fs::remove(comp_dir(EDA_SIDE_BOT) / "components2.Z");
    ASSERT_EQ(state(), E_OK);
    // With the bottom "2" file gone, only the top "3" file remains, and read becomes 1.
    EXPECT_EQ(read, 1) << "\"3\" files and no \"2\" file";
    fs::remove(comp_dir(EDA_SIDE_TOP) / "components3.Z");
    // The text "x" does not matter; the calls below look only at which files exist.
    iol_test::write_file(comp_dir(EDA_SIDE_BOT) / "components2", "x");
    ASSERT_EQ(state(), E_OK);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(missing, 0) << "the package file is there";
    // Reading the job earlier left "rlq_pkgs" in place.
    EXPECT_TRUE(fs::exists(job_dir / "steps/pcb/eda/rlq_pkgs")) << "reading never deletes the package file";
    fs::remove(job_dir / "steps/pcb/eda/rlq_pkgs");
    ASSERT_EQ(state(), E_OK);
    EXPECT_EQ(missing, 1);
    // top2 and bot2 tell which side has a "2" file: here only the bottom one, written as plain
    // text.
    EXPECT_EQ(top2, 0);
    EXPECT_EQ(bot2, 1);
    EXPECT_EQ(iol__eda_check_comp_files(stpid, eid, eda_path, "layers", "components", true), E_OK);
    // With no EDA entity the call fails with 314001, and the null pointers for the other outputs
    // are accepted.
    EXPECT_EQ(iol__eda_rlq_file_state(stpid, NULL_DID, eda_path, "layers", "components", &read, nullptr, nullptr,
                                      nullptr),
              314001);
}

TEST_F(IolEdaComp, a_side_without_its_layer_has_both_forms_removed)
{
    reopen();
    // Both forms exist beforehand, so the test shows that each of them is removed.
    for (const char *f : {"gone2", "gone2.Z"})
        iol_test::write_file(dir / f, "old");
    std::string path = (dir / "gone2").string();
    // The call succeeds and removes the plain and ".Z" files instead of leaving their old text
    // behind.
    ASSERT_EQ(iol__eda_write_comp_file(eid, EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ, path.c_str()), E_OK);
    EXPECT_FALSE(fs::exists(dir / "gone2"));
    EXPECT_FALSE(fs::exists(dir / "gone2.Z"));
    // Side 2 is neither top nor bottom, so writing fails with 314001.
    EXPECT_EQ(iol__eda_write_comp_file(eid, 2, COMP_FORCE_MODE_CAD, path.c_str()), 314001);
}

/* A component attribute (defined for components only) on a CMP line reaches
 * the component's body feature when the layer is read: the name table of the
 * file looks the name up among component attributes, and the value is given
 * to the layer being read without reading it again. */
TEST_F(IolEdaComp, component_attributes_of_the_file_reach_the_body_features)
{
    // Appending keeps the attributes already defined and adds a FLOAT .comp_height limited to
    // 0..10 for components only.
    std::ofstream(job_dir / "misc/userattr", std::ios::app) << "\nFLOAT {\n    NAME=.comp_height\n    MIN_VAL=0\n"
                                                                "    MAX_VAL=10\n    ENTITY=COMPONENT\n    DEF=0\n}\n";
    // Without the ".Z" form the plain text below is the top CAD file that gets read.
    fs::remove(comp_dir(EDA_SIDE_TOP) / "components.Z");
    // Only U1 carries ";0=0.069000", attribute 0 being .comp_height; J1 has no attribute list.
    std::ofstream(comp_dir(EDA_SIDE_TOP) / "components") << "@0 .comp_height\n"
                                                            "CMP 0 1 1 0.0 N U1 CAP_100N ;0=0.069000\n"
                                                            "TOP 0 0.97 1 0.0 N 0 0 1\n"
                                                            "CMP 1 1.5 2 90.0 N J1 ???\n"
                                                            "TOP 0 1.5 2.05 90.0 N 1 1 A\n";
    reopen();
    ASSERT_EQ(read_side(EDA_SIDE_TOP), E_OK) << iol_test::all_reports();
    int atrid = NULL_DID, height = -1;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    // The job's attribute table is needed to turn the name into the index used for the lookup
    // below.
    ASSERT_EQ(dml__data_get(jobid, &a, 1), E_OK);
    // The mask restricts the search to component attributes; height receives the attribute's
    // index.
    ASSERT_EQ(dml__atr_find(atrid, ".comp_height", DML_ATR_MASK_COMPONENT, &height), E_OK);
    ASSERT_GE(height, 0);
    const int lyrid = lyr(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD);
    const struct {
        const char *id;
        int comp;
        int num_val;
    } cases[] = {{"U1 with its height", 0, 1}, {"J1 without", 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const dml_eda_comp_struc *cp = comp(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, c.comp);
        ASSERT_NE(cp, nullptr);
        dml_fatr_struc set{};
        // Only the height attribute of the component's body feature is asked for: one value for
        // U1, none for J1.
        ASSERT_EQ(dml__fatr_get_f(lyrid, height, cp->nf, &set), E_OK);
        ASSERT_EQ(set.num_val, c.num_val);
        if (c.num_val)
            EXPECT_FLOAT_EQ(set.val[0].u.f, 0.069f);
    }
}

} // namespace
