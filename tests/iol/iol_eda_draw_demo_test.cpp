/* The sample job's top components drawn into a new layer of its step, read
 * through the job database: the written features file (features and
 * attributes) against the expected one. DRAW_UPDATE=1 rewrites it. */
#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

/* The system attributes the drawing gives and reads. */
const char *const draw_attrs = R"(FORCE_LIB=NO

TEXT {
    NAME=.artwork
    PROMPT=Artwork
    MIN_LEN=0
    MAX_LEN=1000
    ENTITY=FEATURE
    DEF=
    GROUP=Draw
}

TEXT {
    NAME=.geometry
    PROMPT=Geometry
    MIN_LEN=0
    MAX_LEN=1000
    ENTITY=FEATURE
    DEF=
    GROUP=Draw
}

TEXT {
    NAME=.color
    PROMPT=Colour
    MIN_LEN=0
    MAX_LEN=100
    ENTITY=FEATURE;COMPONENT
    DEF=
    GROUP=Draw
}
)";

// Folder of the reference features file; only the first test compares against it, and it is
// created there when missing.
fs::path expected()
{
    return fs::path(JOX_TEST_DATA) / "iol" / "expected" / "draw_to_lyr";
}

// Each test gets a fresh copy of the demo sample with the Draw attribute definitions added, the
// job opened, and an empty layer "drawn" in step "pcb" as the drawing target.
class draw_demo : public iol_test::iol_job_dir
{
protected:
    // All ids stay NULL_DID until SetUp fills them; TearDown deletes the job only when jobid was
    // set, so a failed open deletes nothing.
    int jobid = NULL_DID, step = NULL_DID, edaid = NULL_DID, target = NULL_DID;

    void SetUp() override
    {
        iol_test::iol_job_dir::SetUp();
        use_system_compress();
        fs::copy(fs::path(JOX_SOURCE_DIR) / "samples/demo", dir / "demo", fs::copy_options::recursive);
        // Written into the copy before the open, so the job is loaded with these definitions of
        // .artwork, .geometry and .color.
        iol_test::write_file(dir / "demo" / "misc" / "userattr", draw_attrs);
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", (dir / "demo").c_str(), 1, &jobid), E_OK)
            << iol_test::all_reports();
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &step), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(step, &edaid), E_OK);
        // The target starts empty, so every feature found in it afterwards comes from the draw
        // call.
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "drawn", step, 0, &target), E_OK);
    }
    void TearDown() override
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        iol_test::iol_job_dir::TearDown();
    }
};

TEST_F(draw_demo, the_top_components_drawn_with_outlines_pins_marks_and_names_give_the_expected_layer)
{
    // Draws the top side's components into target with pad outlines, pins, origin marks and names
    // in the large character size.
    ASSERT_EQ(dml__eda_draw_to_lyr(step, edaid, EDA_SIDE_TOP, 0, target, 0,
                                   EDA_DRAW_OUTLINE_PAD | EDA_DRAW_PINS | EDA_DRAW_ORIGIN | EDA_DRAW_NAME |
                                       EDA_DRAW_CHARS_LARGE,
                                   0),
              E_OK)
        << iol_test::all_reports();
    fs::create_directories(dir / "out");
    ASSERT_EQ(iol__corsane_write_features_dir(target, (dir / "out").c_str()), E_OK) << iol_test::all_reports();
    const fs::path written = dir / "out" / "features";
    // Only the presence of the variable is checked, so any value, even an empty one, makes the
    // written file the reference and the comparison then passes.
    if (std::getenv("DRAW_UPDATE")) {
        fs::create_directories(expected());
        fs::copy_file(written, expected() / "features", fs::copy_options::overwrite_existing);
    }
    // The whole features file is compared as text, attributes included.
    EXPECT_EQ(iol_test::read_file(written), iol_test::read_file(expected() / "features"));
}

TEST_F(draw_demo, the_board_outline_follows_the_profile_in_lines_of_the_outline_width)
{
    // Only EDA_DRAW_BOARD is given, so the layer should hold nothing but the profile drawn as
    // outline.
    ASSERT_EQ(dml__eda_draw_to_lyr(step, edaid, EDA_SIDE_BOT, 0, target, 0, EDA_DRAW_BOARD, 0), E_OK)
        << iol_test::all_reports();
    const dml_lyr_struc *lyr = dml_table[target].ptr.lyr;
    ASSERT_GE(lyr->num_f, 4);
    int artwork = -1;
    // Looked up with the feature mask, matching ENTITY=FEATURE of .artwork in draw_attrs.
    ASSERT_EQ(dml__atr_name2num_try(jobid, ".artwork", DML_ATR_MASK_FEATURE, &artwork), E_OK);
    for (int i = 0; i < lyr->num_f; i++) {
        const dml_f_struc *f = DML_LYR_F(lyr) + i;
        EXPECT_TRUE(F_TYPE(f) == DML_F_TYPE_LINE || F_TYPE(f) == DML_F_TYPE_ARC);
        EXPECT_EQ(f->sym, 60960) << "6 mils by default";
        dml_fatr_struc set{};
        // Each feature must carry exactly one .artwork value; its text index is resolved through
        // dml__fatr_get_txt on target.
        ASSERT_EQ(dml__fatr_get_f(target, artwork, i, &set), E_OK);
        ASSERT_EQ(set.num_val, 1);
        const char *text = nullptr;
        ASSERT_EQ(dml__fatr_get_txt(target, set.val[0].u.tind, &text), E_OK);
        EXPECT_STREQ(text, "Board Outline");
    }
}

} // namespace
