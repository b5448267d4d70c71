/* The relations file of a layer: with the relations switch set (as only tests
 * set it) the fixture job's relations are read with every key and option and
 * saved back byte for byte, follow their features through the saved table,
 * and an emptied entity takes the layer's relation folder along; at the
 * default every layer's relation entity is read empty and a save touches no
 * relation file. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <cmath>
#include <map>

namespace fs = std::filesystem;

namespace
{

// Relative to the job folder, so the same path points into the untouched fixture and into the
// scratch copy for byte comparisons.
const char *const rel_file = "steps/pcb/layers/top/relation/relation/relations";

// Fixture that copies the "relations" fixture job into the scratch folder; original is never
// written, so it serves as the reference bytes and as the source for altered inputs.
class iol_rel : public iol_test::iol_job_dir
{
protected:
    fs::path original, copy;
    // top is the layer "top" of step "pcb"; open() sets it and close() resets it together with
    // jobid.
    int jobid = NULL_DID, top = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        original = iol_test::data_dir() / "relations";
        copy = dir / "relations";
        fs::copy(original, copy, fs::copy_options::recursive);
    }

    // close() comes first so the job is deleted, then the switch goes back to 0 so later tests run
    // at the default.
    void TearDown() override
    {
        close();
        iol__corsane_switch_set_for_test(0);
        iol_test::iol_dir::TearDown();
    }

    /* Opens the copy and reads its layer "top". */
    void open()
    {
        // Reading the layer comes after the open, and relations are checked only after it; the
        // switch must therefore be set before this is called.
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "relations", copy.c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        int32_t exists = 0;
        int pcb = NULL_DID;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &pcb), E_OK);
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", pcb, 0, &exists, &top), E_OK);
        ASSERT_EQ(dml__f_lyr_read(top, 0), E_OK) << iol_test::all_reports();
    }

    // Resetting both ids makes a second call, such as TearDown's after a test's own close(),
    // delete nothing.
    void close()
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        jobid = top = NULL_DID;
    }

    // The whole job is marked changed before the save, so the save is not limited to what the test
    // edited.
    void save()
    {
        ASSERT_EQ(dml__data_mark_changed_tree(jobid), E_OK);
        ASSERT_EQ(iol__corsane_save_job(jobid, nullptr, 0), E_OK) << iol_test::all_reports();
    }

    // A failed lookup is only an expectation, so callers go on with NULL_DID.
    int relid()
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__rel_lyr_relid(top, &id), E_OK);
        return id;
    }

    // Copies the library's array into a vector and frees it with the library's own routine, so
    // callers hold no library memory; n stays 0 on failure, which gives an empty vector.
    std::vector<rel_elem> rels()
    {
        rel_elem *arr = nullptr;
        int n = 0;
        EXPECT_EQ(dml__rel_get(relid(), &arr, &n), E_OK);
        std::vector<rel_elem> v(arr, arr + n);
        dml__rel_arr_free(arr, n);
        return v;
    }

    /* Every file under the layer's relation folder with its text. */
    std::map<std::string, std::string> relation_folder()
    {
        // An absent folder gives an empty map, so "absent before and after" compares equal;
        // directories map to "" so a folder appearing or vanishing also changes the map.
        std::map<std::string, std::string> files;
        fs::path d = copy / "steps/pcb/layers/top/relation";
        if (!fs::exists(d))
            return files;
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(d))
            files[fs::relative(e.path(), d).string()] = e.is_regular_file() ? iol_test::read_file(e.path()) : "";
        return files;
    }
};

TEST_F(iol_rel, every_key_read_and_saved_back_as_it_was)
{
    // The switch must be set before open(), which reads the layer.
    iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
    open();
    std::vector<rel_elem> first = rels();
    ASSERT_EQ(first.size(), 7u);
    // Relations are numbered 0 to 6 in file order.
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(first[(size_t)i].number, i);
    // Both the relation entity and the layer are marked as read and holding relations.
    EXPECT_EQ(dml_table[relid()].is_read, 1);
    EXPECT_EQ(dml_table[top].ptr.lyr->lyr_rels, 1);

    const rel_elem &d = first[0];
    EXPECT_EQ(d.rel_type, DML_REL_TYPE_DIM);
    EXPECT_EQ(d.dim.dmode, DML_REL_DMODE_DXDY);
    EXPECT_EQ(d.dim.dx, 1016000);
    EXPECT_EQ(d.dim.dy, -508000);
    EXPECT_EQ(d.dim.angle, 30.5);
    EXPECT_EQ(d.dim.linetype, 2);
    EXPECT_EQ(d.dim.is_special, 1);
    EXPECT_EQ(d.dim.src.type, DML_REL_REF_FEAT);
    EXPECT_EQ(d.dim.src.index, 0);
    EXPECT_EQ(d.dim.src.mode, DML_REL_MODE_PS);
    EXPECT_EQ(d.dim.dst.index, 1);
    EXPECT_EQ(d.dim.dst.mode, DML_REL_MODE_PE);
    const grp_prm &p = d.grp.prm;
    EXPECT_EQ(p.ang_arrmode, 0);
    EXPECT_EQ(p.dim_arrmode, 1);
    EXPECT_EQ(p.ang_boxmode, 0);
    EXPECT_EQ(p.dim_boxmode, 1);
    EXPECT_EQ(p.inline_mode, 1);
    EXPECT_EQ(p.outline_mode, 1);
    EXPECT_STREQ(p.font_spec, "std8");
    EXPECT_STREQ(p.text_sufx, "mm");
    EXPECT_EQ(d.grp.dim_x, 5080000);
    EXPECT_EQ(d.grp.dim_y, 2540000);
    EXPECT_EQ(d.grp.ang_x, -1016000);
    EXPECT_EQ(d.grp.ang_y, 10160000);
    EXPECT_STREQ(first[1].grp.prm.font_spec, "cbr12");
    EXPECT_EQ(first[1].grp.prm.dim_boxmode, 3);
    EXPECT_EQ(first[1].grp.prm.outline_mode, 2);

    /* a distance size is read from inches, an angle size as it stands */
    const rel_con &c = first[2].con;
    EXPECT_EQ(first[2].rel_type, DML_REL_TYPE_CON);
    EXPECT_EQ(c.f1.index, 4);
    EXPECT_EQ(c.f1.mode, DML_REL_MODE_PS);
    EXPECT_EQ(c.f2.type, DML_REL_REF_FORMULA);
    EXPECT_STREQ(c.f2.text, "a+b");
    EXPECT_EQ(c.f3.index, 5);
    EXPECT_EQ(c.mode, DML_REL_CON_CORNER);
    EXPECT_EQ(c.size1, 101600.0);
    EXPECT_EQ(c.size2, 45.0);
    EXPECT_EQ(c.type_x, DML_REL_SIZE_DIST);
    EXPECT_EQ(c.type_y, DML_REL_SIZE_ANGLE);
    EXPECT_EQ(c.p_mode, DML_REL_MODE_PS);
    EXPECT_EQ(c.func, DML_REL_FUNC_LINE2CIRCLE);
    EXPECT_EQ(c.intersect, 1);
    EXPECT_EQ(c.radius, 12345);
    EXPECT_EQ(first[3].con.size1, 30.0);
    EXPECT_EQ(first[3].con.size2, 203200.0);
    EXPECT_EQ(first[3].con.f3.index, -1);
    EXPECT_EQ(first[4].con.mode, DML_REL_CON_CHAMFER);
    EXPECT_EQ(first[4].con.func, DML_REL_FUNC_CIRCLE2CIRCLE);

    // The saved file must match the fixture byte for byte, not merely parse to the same relations.
    save();
    EXPECT_EQ(iol_test::read_file(copy / rel_file), iol_test::read_file(original / rel_file));
    close();
    // A fresh open reads the saved file back.
    open();
    std::vector<rel_elem> again = rels();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); i++) {
        SCOPED_TRACE(i);
        // memcmp compares every byte of each element, padding and string tails included, so both
        // reads must fill the structures identically.
        EXPECT_EQ(std::memcmp(&again[i], &first[i], sizeof(rel_elem)), 0);
    }
}

/* Feature 3 is not written again: the dimension whose "dest_f" it was and the
 * connection that starts at it are dropped, and the others follow the
 * features behind it. */
TEST_F(iol_rel, relations_follow_their_features_into_the_new_file)
{
    iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
    open();
    // Removes feature 3, then only the layer is marked changed and written, which builds the saved
    // index table.
    ASSERT_EQ(dml__f_delete(top, 3, 1, 2, nullptr), E_OK);
    ASSERT_EQ(dml__data_mark_changed_tree(top), E_OK);
    ASSERT_EQ(iol__corsane_lyr_write(top), E_OK) << iol_test::all_reports();
    int ind = 0;
    ASSERT_EQ(iol__corsane_ind_map_get(top, 3, &ind), E_OK);
    // The deleted feature maps to -1; feature 6 moves down one place to 5.
    EXPECT_EQ(ind, -1);
    ASSERT_EQ(iol__corsane_ind_map_get(top, 6, &ind), E_OK);
    EXPECT_EQ(ind, 5);
    // The parent step is not the layer last written, and 7 lies outside the table, so both are
    // refused with the argument status.
    EXPECT_EQ(iol__corsane_ind_map_get(ENT_PARENT(top), 6, &ind), IOL_CORSANE_STATUS_ARG);
    EXPECT_EQ(iol__corsane_ind_map_get(top, 7, &ind), IOL_CORSANE_STATUS_ARG);
    EXPECT_EQ(iol__corsane_ind_map_set(ENT_PARENT(top), 0, 0), IOL_CORSANE_STATUS_ARG);
    close();

    open();
    std::vector<rel_elem> now = rels();
    // Of seven relations, the two tied to feature 3 are dropped, leaving five.
    ASSERT_EQ(now.size(), 5u);
    // a and b are the expected feature indices: src and dst for a dimension, f1 and f2 for a
    // connection, except the second entry, whose f2 is a formula and whose f3 is checked instead.
    struct {
        int type, a, b;
    } want[] = {{DML_REL_TYPE_DIM, 0, 1},
                {DML_REL_TYPE_CON, 3, 4},
                {DML_REL_TYPE_CON, 0, 1},
                {DML_REL_TYPE_CON, 1, 2},
                {DML_REL_TYPE_DIM, 0, 5}};
    for (size_t i = 0; i < now.size(); i++) {
        SCOPED_TRACE(i);
        const rel_elem &e = now[i];
        EXPECT_EQ(e.rel_type, want[i].type);
        // The survivors are renumbered without gaps.
        EXPECT_EQ(e.number, (int)i);
        if (e.rel_type == DML_REL_TYPE_DIM) {
            EXPECT_EQ(e.dim.src.index, want[i].a);
            EXPECT_EQ(e.dim.dst.index, want[i].b);
        } else {
            EXPECT_EQ(e.con.f1.index, want[i].a);
            EXPECT_EQ(i == 1 ? e.con.f3.index : e.con.f2.index, want[i].b);
        }
    }
    EXPECT_EQ(now[1].con.f2.type, DML_REL_REF_FORMULA) << "a formula stays as it is";
}

TEST_F(iol_rel, an_emptied_entity_takes_the_relation_folder_along)
{
    iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
    open();
    // Putting zero relations empties the entity; after the save the relation folder is gone while
    // the layer's features file stays.
    ASSERT_EQ(dml__rel_put(relid(), nullptr, 0), E_OK);
    save();
    EXPECT_FALSE(fs::exists(copy / "steps/pcb/layers/top/relation"));
    EXPECT_TRUE(fs::exists(copy / "steps/pcb/layers/top/features"));
}

/* The saved table answers for the layer written last only. */
TEST_F(iol_rel, saved_table)
{
    // Without the switch; the table is built by hand for top, with original feature 2 recorded as
    // new index 0.
    open();
    ASSERT_EQ(iol__corsane_ind_map_init(top), E_OK);
    ASSERT_EQ(iol__corsane_ind_map_set(top, 2, 0), E_OK);
    struct {
        const char *id;
        int lid, org, status, want;
    } cases[] = {
        {"recorded", top, 2, E_OK, 0},
        {"not recorded", top, 1, E_OK, -1},
        {"another layer", ENT_PARENT(top), 2, 60001, 99},
        {"outside the table", top, 7, 60001, 99},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // ind starts at 99 so the failing cases can show that it is left untouched.
        int ind = 99;
        EXPECT_EQ(iol__corsane_ind_map_get(c.lid, c.org, &ind), c.status);
        EXPECT_EQ(ind, c.want);
    }
    // Initialising for NULL_DID ties the table to no layer, so even top's recorded index is
    // refused afterwards.
    ASSERT_EQ(iol__corsane_ind_map_init(NULL_DID), E_OK);
    int ind = 0;
    EXPECT_EQ(iol__corsane_ind_map_get(top, 2, &ind), 60001);
}

/* A file naming a feature the layer does not hold: the layer is read, the
 * file is reported and those relations are dropped. */
TEST_F(iol_rel, a_relation_naming_a_missing_feature_is_dropped)
{
    iol__corsane_switch_set_for_test(IOL_CORSANE_SWITCH_REL);
    std::string text = iol_test::read_file(original / rel_file);
    size_t at = text.find("\"index\"=6");
    ASSERT_NE(at, std::string::npos);
    // Nine characters are replaced, exactly the length of `"index"=6`, so only the first such
    // reference now names feature 60, which the layer lacks.
    text.replace(at, 9, "\"index\"=60");
    iol_test::write_file(copy / rel_file, text);
    open();
    std::vector<rel_elem> now = rels();
    // One relation is dropped and the remaining six are numbered 0 to 5.
    ASSERT_EQ(now.size(), 6u);
    EXPECT_EQ(now[5].number, 5);
    // The drop is reported once, with its count, and the file's path appears in exactly one
    // report.
    EXPECT_EQ(iol_test::count_reports(4, "relations naming missing features dropped (1)"), 1)
        << iol_test::all_reports();
    EXPECT_EQ(iol_test::count_reports(4, rel_file), 1);
}

/* At the default the relation entity is read empty and a save leaves the
 * relation folder as it is, or absent. */
TEST_F(iol_rel, switch_at_default)
{
    // The copy persists across both passes, so the second pass runs on the job the first pass
    // saved, now without its relation folder.
    for (bool with_folder : {true, false}) {
        SCOPED_TRACE(with_folder ? "folder present" : "no folder");
        if (!with_folder)
            fs::remove_all(copy / "steps/pcb/layers/top/relation");
        // Taken before open(), so the comparison after the save covers everything the open and the
        // save did.
        std::map<std::string, std::string> before = relation_folder();
        open();
        int id = relid();
        ASSERT_NE(id, NULL_DID) << "the layer has its relation entity";
        int num = -1;
        ASSERT_EQ(dml__rel_num(id, &num), E_OK);
        EXPECT_EQ(num, 0);
        // The entity counts as read even though nothing was loaded into it.
        EXPECT_EQ(dml_table[id].is_read, 1);
        save();
        EXPECT_EQ(relation_folder(), before);
        // Closed inside the loop so the second pass can open the job again.
        close();
    }
}

} // namespace
