/* Checklists of a step on disk: a checklist in the writers' form read and
 * saved again gives the same files (plain, and protected once deciphered),
 * action folders are read in the order of their numbers, malformed files end
 * in their status and message, and a save never loses the old folder. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <algorithm>
#include <functional>

namespace fs = std::filesystem;

namespace
{

// Fixture checklists copied into each test's step.
fs::path chk_data() { return iol_test::data_dir() / "chk"; }

/* The file kind of a protected checklist file, by its place in the tree. */
int crypt_kind(const std::string &rel)
{
    // The first matching folder wins, so "/def/" is checked before the others. For example,
    // "actions/1/res/sres/top/meas" gives 4 and "actions/1/res/hdr" gives 2.
    if (rel.find("/def/") != std::string::npos)
        return 1;
    if (rel.find("/report/") != std::string::npos)
        return 3;
    if (rel.find("/sres/") != std::string::npos)
        return 4;
    return 2;
}

class chk : public iol_test::iol_job
{
protected:
    int stp = NULL_DID;
    fs::path chk_dir;

    void SetUp() override
    {
        iol_test::iol_job::SetUp();
        // Config rows and the compress tool paths are set up before any checklist is read or
        // saved. saved_text relies on them to open ".Z" output.
        iol_test_cfg_rows();
        iol_test_cfg_rows_files();
        gen_arg_struc args[] = {{"Gen_fsNcompressFilePath", "/usr/bin/compress"},
                                {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
        ASSERT_EQ(gen__fs_init(args, 2), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp), E_OK);
        chk_dir = dir / "steps" / "pcb" / "chk";
        fs::create_directories(chk_dir);
    }

    /* Copies a fixture checklist into the step under a name. */
    fs::path copy_chk(const char *fixture, const char *name)
    {
        fs::path to = chk_dir / name;
        fs::copy(chk_data() / fixture, to, fs::copy_options::recursive);
        return to;
    }

    int open(const char *name, int mode)
    {
        // Preset so that an untouched id shows. The status must be E_OK even when the checklist is
        // dropped, in which case the id comes back as NULL_DID.
        int id = 12345;
        EXPECT_EQ(iol__corsane_chk_open(stp, name, mode, &id), E_OK);
        return id;
    }

    int save(int chkid)
    {
        // Each save here first marks the checklist changed.
        EXPECT_EQ(dml__data_mark_changed(chkid), E_OK);
        return iol__corsane_chk_save(chkid);
    }

    int count_chks()
    {
        int n = 0;
        // Counts checklist entities anywhere in the table, from id 1 up.
        for (int id = 1; id < num_dml_table; id++)
            if (dml_table[id].type == DML_ENT_TYPE_CHK)
                n++;
        return n;
    }

    /* The text of a saved file: plain, from its ".Z" form, or deciphered
     * from its protected form. */
    std::string saved_text(const fs::path &root, const std::string &rel)
    {
        fs::path p = root / rel;
        // Tries the plain file, then its ".Z" form, then its "_p" form. "<missing>" can never
        // equal fixture text, so a lost file fails the comparison.
        if (fs::exists(p))
            return iol_test::read_file(p);
        fs::path z = root / (rel + ".Z");
        if (fs::exists(z)) {
            fs::path out = dir / "unz";
            EXPECT_EQ(gen__fs_uncompress_file(z.c_str(), out.c_str()), E_OK);
            std::string text = iol_test::read_file(out);
            fs::remove(out);
            return text;
        }
        fs::path prot = root / (rel + "_p");
        if (!fs::exists(prot))
            return "<missing>";
        std::string name = prot.filename().string();
        // tags_p and disp_p are compared as stored. Other protected files are deciphered by the
        // kind their path gives, and the buffer is freed afterwards.
        if (name == "tags_p" || name == "disp_p")
            return iol_test::read_file(prot);
        char *text = nullptr;
        int len = 0;
        bool found = false;
        EXPECT_EQ(iol__corsane_read_crypt_file(crypt_kind(rel), IOL_CHK_CRYPT_COMPRESS, 0, prot.c_str(), &text, &len,
                                               &found),
                  E_OK);
        std::string s = text ? std::string(text, (size_t)len) : std::string();
        if (text)
            gen__mem_free(text, 1, __FILE__, __LINE__);
        return s;
    }

    /* Every file of the expected tree has its counterpart with the same text. */
    void expect_same_tree(const fs::path &want, const fs::path &got)
    {
        int compared = 0;
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(want)) {
            if (!e.is_regular_file())
                continue;
            std::string rel = fs::relative(e.path(), want).generic_string();
            EXPECT_EQ(saved_text(got, rel), iol_test::read_file(e.path())) << rel;
            compared++;
        }
        // Guards against an empty expected tree passing with no comparison made.
        EXPECT_GT(compared, 0);
    }

    std::vector<std::string> act_names(int chkid)
    {
        std::vector<std::string> names;
        int num = 0;
        EXPECT_EQ(dml__act_num(chkid, &num), E_OK);
        for (int i = 0; i < num; i++) {
            dml_act_struc *act = nullptr;
            EXPECT_EQ(dml__act_get(chkid, i, &act), E_OK);
            names.push_back(act ? act->name : "<none>");
        }
        return names;
    }

    dml_act_struc *act(int chkid, int index)
    {
        dml_act_struc *a = nullptr;
        EXPECT_EQ(dml__act_get(chkid, index, &a), E_OK);
        return a;
    }
};

/* ---- Round trips ---- */

class chk_round_trip : public chk, public testing::WithParamInterface<int>
{
};

TEST_P(chk_round_trip, saved_checklist_has_the_files_it_was_read_from)
{
    copy_chk("chk1", "chk1");
    // Run once per open mode. After the save the tree must match the fixture, and the chk folder
    // must hold nothing but chk1, such as a leftover copy from the save.
    int id = open("chk1", GetParam());
    ASSERT_NE(id, NULL_DID) << iol_test::all_reports();
    EXPECT_EQ(act_names(id), (std::vector<std::string>{"drill_check", "spacing", "online"}));
    EXPECT_EQ(save(id), E_OK) << iol_test::all_reports();
    expect_same_tree(chk_data() / "chk1", chk_dir / "chk1");
    /* nothing of the save is left beside the checklist */
    int others = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(chk_dir))
        others += e.path().filename() != "chk1";
    EXPECT_EQ(others, 0);
}

// The parameter names the instance: a nonzero mode is called def_res.
INSTANTIATE_TEST_SUITE_P(modes, chk_round_trip, testing::Values(IOL_CHK_MODE_DEF, IOL_CHK_MODE_DEF_RES),
                         [](const testing::TestParamInfo<int> &i) { return i.param ? "def_res" : "def"; });

TEST_F(chk, results_read_in_full_reach_the_action_model)
{
    copy_chk("chk1", "chk1");
    int id = open("chk1", IOL_CHK_MODE_DEF_RES);
    ASSERT_NE(id, NULL_DID) << iol_test::all_reports();
    // The first action's results are checked field by field against the fixture's files. In the
    // top layer, measurement 0 keeps a feature end but turns its second end into a letter.
    dml_act_struc *a = act(id, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->res.stat, 3);
    EXPECT_EQ(a->res.duration, 75);
    ASSERT_EQ(a->res.num_cats, 1);
    EXPECT_EQ(a->res.cats[0].range_ind, 0);
    EXPECT_EQ(a->res.cats[0].range_offset, 5080);
    ASSERT_EQ(a->res.num_tags, 2);
    EXPECT_EQ(a->res.tags[0].x, 5080000);
    EXPECT_EQ(a->res.tags[0].y, -2540000);
    ASSERT_EQ(a->res.num_lyrs, 2);
    const dml_act_lyr_res_struc *bot = a->res.lyrs[0], *top = a->res.lyrs[1];
    EXPECT_STREQ(bot->name, "bot");
    EXPECT_EQ(bot->units, 1);
    ASSERT_EQ(bot->num_meas, 8);
    EXPECT_EQ(bot->meas[0].shape.s.point.x, 10160000);
    EXPECT_EQ(bot->meas[3].shape.s.line.w, MAT_W_MAKE(50800, MAT_CAP_ROUND));
    ASSERT_EQ(top->num_meas, 8);
    EXPECT_EQ(top->meas[1].flags, DML_ACT_MEAS_HIDDEN | DML_ACT_MEAS_MINUS | DML_ACT_MEAS_A | DML_ACT_MEAS_VALUE |
                                      DML_ACT_MEAS_VAL_U | DML_ACT_MEAS_VAL_S);
    EXPECT_EQ(top->meas[3].shape.s.line.w, 2 * 50800 + 1);
    EXPECT_EQ(top->meas[0].end[0].kind, DML_ACT_END_FEATURE);
    EXPECT_EQ(top->meas[0].end[1].kind, DML_ACT_END_LETTER); /* a net the step has no EDA data for */
    EXPECT_EQ(top->num_disp, 2);
    EXPECT_STREQ(top->disp[0].lyr[2], "drill");
    EXPECT_EQ(act(id, 2)->ol_res.num_lyrs, 1);
}

TEST_F(chk, kavro_checklist_is_saved_protected_and_read_back)
{
    fs::path want = dir / "want";
    fs::copy(chk_data() / "chk1", want, fs::copy_options::recursive);
    std::string hdr = iol_test::read_file(want / "actions/1/def/hdr");
    // 11 is the length of "drill_check". The new first action makes the checklist one that needs
    // an update.
    hdr.replace(hdr.find("drill_check"), 11, "kavro_drill");
    iol_test::write_file(want / "actions/1/def/hdr", hdr);
    fs::copy(want, chk_dir / "kchk", fs::copy_options::recursive);

    // The first round reads plain files and saves them in protected form. The second reads those
    // protected files back and must give the same tree again. Each round deletes the entity, so
    // the next open reads from disk.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        int id = open("kchk", IOL_CHK_MODE_DEF_RES);
        ASSERT_NE(id, NULL_DID) << iol_test::all_reports();
        bool update = false;
        EXPECT_EQ(iol__corsane_chk_needs_update(id, &update), E_OK);
        EXPECT_TRUE(update);
        EXPECT_EQ(save(id), E_OK) << iol_test::all_reports();
        for (const char *plain : {"actions/1/def/hdr", "actions/2/res/hdr", "actions/1/res/report/tags",
                                  "actions/1/res/sres/top/meas", "actions/1/res/sres/top/disp"}) {
            EXPECT_FALSE(fs::exists(chk_dir / "kchk" / plain)) << plain;
            EXPECT_TRUE(fs::exists(chk_dir / "kchk" / (std::string(plain) + "_p"))) << plain;
        }
        expect_same_tree(want, chk_dir / "kchk");
        EXPECT_EQ(dml__data_delete_no_record(id), E_OK);
    }
}

TEST_F(chk, library_checklist_is_written_plain_whatever_its_actions)
{
    // Once the job is a library, the same action name no longer asks for an update, and the header
    // stays a plain file.
    dml_data_arg l = DML_ARG("is_lib", 1);
    ASSERT_EQ(dml__data_set(job, &l, 1), E_OK);
    copy_chk("chk1", "kchk");
    std::string p = (chk_dir / "kchk/actions/1/def/hdr").string();
    std::string hdr = iol_test::read_file(p);
    hdr.replace(hdr.find("drill_check"), 11, "kavro_drill");
    iol_test::write_file(p, hdr);
    int id = open("kchk", IOL_CHK_MODE_DEF);
    ASSERT_NE(id, NULL_DID);
    bool update = true;
    EXPECT_EQ(iol__corsane_chk_needs_update(id, &update), E_OK);
    EXPECT_FALSE(update);
    EXPECT_EQ(save(id), E_OK);
    EXPECT_TRUE(fs::exists(chk_dir / "kchk/actions/1/def/hdr"));
    EXPECT_FALSE(fs::exists(chk_dir / "kchk/actions/1/def/hdr_p"));
}

TEST_F(chk, action_folders_are_read_by_number_and_saved_from_one)
{
    copy_chk("chk1", "chk1");
    // Folder 10 sorts before 2 as text, but it is read third because folders are read by number.
    // The save numbers folders from 1 again, so 10 disappears.
    fs::rename(chk_dir / "chk1/actions/3", chk_dir / "chk1/actions/10");
    int id = open("chk1", IOL_CHK_MODE_DEF_RES);
    ASSERT_NE(id, NULL_DID) << iol_test::all_reports();
    EXPECT_EQ(act_names(id), (std::vector<std::string>{"drill_check", "spacing", "online"}));
    EXPECT_EQ(act(id, 2)->ol_res.num_lyrs, 1);
    EXPECT_EQ(save(id), E_OK);
    EXPECT_FALSE(fs::exists(chk_dir / "chk1/actions/10"));
    expect_same_tree(chk_data() / "chk1", chk_dir / "chk1");
}

/* ---- Malformed checklists ---- */

struct bad_case {
    const char *id;
    std::function<void(const fs::path &)> spoil; /* on the checklist folder */
    bool dropped;                                /* the checklist is not read */
    const char *message;                         /* a report that must appear */
};

void put(const fs::path &p, const std::string &text) { iol_test::write_file(p, text); }

// Replaces the first occurrence only, and fails the test if the text is absent.
void edit(const fs::path &p, const std::string &from, const std::string &to)
{
    std::string text = iol_test::read_file(p);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    put(p, text);
}

TEST_F(chk, malformed_files_end_in_their_status_and_message)
{
    // Each case spoils one file or folder of a fresh copy. Dropped cases must also give the
    // general "error occurred while reading checklist" report. Kept ones are deleted, so no
    // checklist remains at the end.
    const bad_case cases[] = {
        {"folder_x7", [](const fs::path &c) { fs::copy(c / "actions/2", c / "actions/x7", fs::copy_options::recursive); },
         true, "Illegal action directory name - x7"},
        {"folder_minus_3",
         [](const fs::path &c) { fs::copy(c / "actions/2", c / "actions/-3", fs::copy_options::recursive); }, true,
         "Illegal action name - -3"},
        {"block_without_end",
         [](const fs::path &c) { put(c / "actions/3/def/hdr", "NAME = online\nERF = e\nPARAMS {\n    a = 1\n"); },
         false, "end of group not found"},
        {"stat_x", [](const fs::path &c) { edit(c / "actions/1/res/hdr", "STAT = D", "STAT = X"); }, false,
         "error while reading checklist results header file\n(path - "},
        {"tags_five_items", [](const fs::path &c) { put(c / "actions/1/res/report/tags", "1 2 0.5 0.5 3\n"); },
         false, "error while reading checklist results report file"},
        {"display_l4", [](const fs::path &c) { edit(c / "actions/1/res/sres/top/disp", "L2 = drill", "L4 = drill"); },
         true, "error while reading checklist results meas file"},
        {"shape_xy", [](const fs::path &c) { edit(c / "actions/1/res/sres/top/meas", "S PT 1 2", "S XY 1 2"); },
         true, "line - 8)"},
        {"shape_beyond_bound",
         [](const fs::path &c) { edit(c / "actions/1/res/sres/top/meas", "S PT 1 2", "S PT 99999 2"); }, true,
         "error while reading checklist results meas file"},
        {"range_no_number", [](const fs::path &c) { edit(c / "actions/1/def/hdr", "r = 1.0000;", "r = abc;"); },
         true, "error while reading checklist definition\n(path - "},
        {"no_results_header", [](const fs::path &c) { fs::remove(c / "actions/3/res/hdr"); }, true,
         "file does not exist - "},
        {"meas_line_cut", [](const fs::path &c) { edit(c / "actions/1/res/sres/top/meas", "2 5 6 N C U1 Q 3", "2 5 6 N C"); },
         false, "line - 12)"},
    };
    for (const bad_case &bc : cases) {
        SCOPED_TRACE(bc.id);
        iol_test::reports().clear();
        fs::path c = copy_chk("chk1", bc.id);
        bc.spoil(c);
        int id = open(bc.id, IOL_CHK_MODE_DEF_RES);
        EXPECT_EQ(id == NULL_DID, bc.dropped) << iol_test::all_reports();
        EXPECT_GT(iol_test::count_reports(GEN_LOG_TYPE_ERROR, bc.message), 0) << iol_test::all_reports();
        if (bc.dropped) {
            EXPECT_GT(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "error occurred while reading checklist - "), 0);
        }
        if (id != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(id), E_OK);
        }
    }
    EXPECT_EQ(count_chks(), 0);
}

// Several faults are made in one checklist. STAT X reads as 0. The five-item tags line is dropped
// and the six-item one kept. The cut measurement line costs that layer one of its 8 measurements.
TEST_F(chk, lines_in_error_are_skipped_and_the_rest_kept)
{
    copy_chk("chk1", "chk1");
    edit(chk_dir / "chk1/actions/1/res/hdr", "STAT = D", "STAT = X");
    put(chk_dir / "chk1/actions/1/res/report/tags", "1 2 0.5 0.5 3\n5 6 0 0 7 8\n");
    put(chk_dir / "chk1/actions/2/res/hdr",
        "STAT = O\nCATEGORY {\n    NAME = a\n}\nCATEGORY {\n    NAME = b\n    SORT_ORDER = 7\n}\n"
        "CATEGORY {\n    NAME = c\n}\nATTRIBUTE {\n}\n");
    edit(chk_dir / "chk1/actions/1/res/sres/top/meas", "2 5 6 N C U1 Q 3", "2 5 6 N C");
    int id = open("chk1", IOL_CHK_MODE_DEF_RES);
    ASSERT_NE(id, NULL_DID) << iol_test::all_reports();
    EXPECT_EQ(act(id, 0)->res.stat, 0);
    ASSERT_EQ(act(id, 0)->res.num_tags, 1);
    EXPECT_EQ(act(id, 0)->res.tags[0].n4, 8);
    const dml_act_res_struc &r2 = act(id, 1)->res;
    ASSERT_EQ(r2.num_cats, 3);
    EXPECT_EQ(r2.cats[0].sort_order, 0);
    EXPECT_EQ(r2.cats[1].sort_order, 7);
    // Categories without SORT_ORDER take 0 and 1 in turn, while b keeps its 7.
    EXPECT_EQ(r2.cats[2].sort_order, 1);
    /* the cut measurement line drops its measurement; its shape line is reported */
    EXPECT_EQ(act(id, 0)->res.lyrs[1]->num_meas, 7);
}

TEST_F(chk, a_failed_read_leaves_the_checklist_in_memory)
{
    copy_chk("chk1", "chk1");
    int id = open("chk1", IOL_CHK_MODE_DEF);
    ASSERT_NE(id, NULL_DID);
    fs::copy(chk_dir / "chk1/actions/2", chk_dir / "chk1/actions/x7", fs::copy_options::recursive);
    // The second open fails on x7, and the checklist read first stays in memory under its name.
    EXPECT_EQ(open("chk1", IOL_CHK_MODE_DEF), NULL_DID);
    EXPECT_EQ(count_chks(), 1);
    EXPECT_TRUE(VALID_ID(id) && dml_table[id].type == DML_ENT_TYPE_CHK);
    EXPECT_STREQ(dml_table[id].name, "chk1");
    /* a good read replaces it under the same name on disk */
    fs::remove_all(chk_dir / "chk1/actions/x7");
    int id2 = open("chk1", IOL_CHK_MODE_DEF);
    ASSERT_NE(id2, NULL_DID);
    // Holds if the old id is gone or has been reused for the new checklist.
    EXPECT_FALSE(VALID_ID(id) && dml_table[id].type == DML_ENT_TYPE_CHK && id != id2);
    EXPECT_STREQ(dml_table[id2].name, "chk1");
    EXPECT_STREQ(dml_table[id2].db_name, "chk1");
    EXPECT_EQ(count_chks(), 1);
}

/* ---- Opening and saving without actions ---- */

TEST_F(chk, a_step_without_checklists_gives_no_id_and_no_message)
{
    // With no chk folder, the open gives no id and logs no error.
    fs::remove_all(chk_dir);
    EXPECT_EQ(open("chk1", IOL_CHK_MODE_DEF), NULL_DID);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, ""), 0);
    EXPECT_EQ(count_chks(), 0);
}

TEST_F(chk, checklist_opened_without_actions_is_never_written)
{
    copy_chk("chk1", "chk1");
    // In this mode the open returns no id, but the entity exists. Saving it leaves every file on
    // disk as it was.
    EXPECT_EQ(open("chk1", IOL_CHK_MODE_NO_ACTS), NULL_DID);
    int32_t exists = 0;
    int id = NULL_DID;
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_CHK, "chk1", stp, 0, &exists, &id), E_OK);
    ASSERT_TRUE(exists);
    EXPECT_EQ(save(id), E_OK);
    expect_same_tree(chk_data() / "chk1", chk_dir / "chk1");
}

TEST_F(chk, checklist_without_actions_loses_its_folder)
{
    copy_chk("chk1", "gone");
    int id = NULL_DID;
    // A new checklist with no actions, named like an existing folder. Saving it removes that
    // folder.
    ASSERT_EQ(dml__act_chk_create("gone", stp, 0, &id), E_OK);
    EXPECT_EQ(save(id), E_OK);
    EXPECT_FALSE(fs::exists(chk_dir / "gone"));
}

TEST_F(chk, entity_opener_reads_a_checklist_by_name)
{
    copy_chk("chk1", "chk1");
    copy_chk("chk1", "chk2");
    for (const char *name : {"chk1", "chk2"}) {
        int id = NULL_DID;
        // The general opener, given the checklist type and a name, makes one entity per name.
        ASSERT_EQ(iol__corsane_open(stp, DML_ENT_TYPE_CHK, name, dir.c_str(), 0, &id), E_OK);
        EXPECT_NE(id, NULL_DID) << name;
    }
    EXPECT_EQ(count_chks(), 2);
}

/* ---- Shapes ---- */

TEST_F(chk, shape_lines_in_inch_and_mm)
{
    // Reading a line and writing it back in the same units must give the very same text. The mm
    // point 25.4 50.8 is the same place as the inch point 1 2.
    struct shape_case {
        const char *id;
        const char *line;
        int units;
    } cases[] = {
        {"pt_inch", "S PT 1 2", 0},         {"pt_mm", "S PT 25.4 50.8", 1},
        {"ln_square", "S LN 0 0 1 0 0.01 S", 0}, {"ar_mm", "S AR 1 0 0 1 0 0 0.127 S Y", 1},
        {"cu", "S CU 1 0 0 1 0 0 Y", 0},    {"rc", "S RC -1 -1 2 1", 0},
    };
    for (const shape_case &sc : cases) {
        SCOPED_TRACE(sc.id);
        mat_shape_struc shape;
        int line = 1;
        ASSERT_EQ(iol__corsane_chk_read_shape(sc.line, "f", &line, false, &shape, sc.units), E_OK);
        gen_str_sprintf_struc buf;
        ASSERT_EQ(gen__str_sprintf_init(&buf), E_OK);
        ASSERT_EQ(iol__corsane_chk_write_shape(&shape, nullptr, &buf, true, sc.units), E_OK);
        EXPECT_STREQ(buf.line, sc.line);
        gen__str_sprintf_free(&buf);
    }
    mat_shape_struc pt;
    int line = 1;
    ASSERT_EQ(iol__corsane_chk_read_shape("S PT 1 2", "f", &line, false, &pt, 0), E_OK);
    // In inch units one inch is 10160000, so y = 2 gives 20320000.
    EXPECT_EQ(pt.s.point.y, 2 * 10160000);
    ASSERT_EQ(iol__corsane_chk_read_shape("S LN 0 0 1 0 0.01 S", "f", &line, false, &pt, 0), E_OK);
    EXPECT_EQ(pt.s.line.w, 2 * 101600 + 1);
    // A zeroed polygon cannot be written as a shape line. The writer returns the argument status
    // and logs exactly one error.
    mat_shape_struc poly;
    std::memset(&poly, 0, sizeof(poly));
    poly.type = MAT_SHAPE_POLY;
    gen_str_sprintf_struc buf;
    ASSERT_EQ(gen__str_sprintf_init(&buf), E_OK);
    EXPECT_EQ(iol__corsane_chk_write_shape(&poly, nullptr, &buf, true, 0), IOL_CORSANE_STATUS_ARG);
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_ERROR, "unsupported type conversion"), 1);
    gen__str_sprintf_free(&buf);
}

} // namespace
