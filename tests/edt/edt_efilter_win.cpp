/* The component part of named filters in a real editor window, offscreen:
 * "filter_comp_set" and the Components Filter Popup, its names histogram
 * and picking, the component search and the components passing a filter.
 * The job "efjob" is a copy of the sample job without its own components;
 * its pcb gains six top components and one bottom one (see efilter_job). */
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gui_util.h"

#include <QListWidget>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

using namespace edt_fx;

namespace {

/* A package of n round pins in a row, its body w x h inches. */
int add_pkg(int edaid, const char *name, int n, double w, double h)
{
    dml_eda_pkg_struc *pkg = nullptr;
    int num = -1;
    EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
    EXPECT_EQ(dml__eda_add_name(edaid, name, &pkg->name_ix, &pkg->hash), E_OK);
    pkg->outline.type = MAT_SHAPE_RECT;
    pkg->outline.s.rect = {{in(-w / 2), in(-h / 2)}, in(w), in(h)};
    for (int k = 0; k < n; k++) {
        dml_eda_pin_struc *pin = nullptr;
        EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
        const std::string pn = std::to_string(k + 1);
        EXPECT_EQ(dml__eda_add_name(edaid, pn.c_str(), &pin->name_ix, &pin->hash), E_OK);
        // Pins sit at the centres of n equal cells across the body width, each pad circle centred
        // on y = 0: for n = 3 and w = 0.2 the cells are 0.0667 inch wide and the pins land at x =
        // -0.0667, 0 and 0.0667.
        const double x = -w / 2 + w * (k + 0.5) / n;
        pin->x = in(x);
        pin->shape.type = MAT_SHAPE_CIRCLE;
        pin->shape.s.circle = {{in(x), 0}, in(0.005)};
    }
    // Limits are recalculated once, after every pin exists, so the package extent covers all of
    // them; the returned number is what add_comp takes as pkg_num.
    EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
    return num;
}

// Adds one component in CAD mode, names it, places it in inches and gives it one toeprint per pin
// of its package; the returned number is its index on that side in order of adding, which tests
// use directly (C1 is 0 and R1 is 4 on top).
int add_comp(int edaid, int side, const char *name, int pkg_num, double x, double y, double rot, bool mirror)
{
    dml_eda_comp_struc *comp = nullptr;
    int num = -1;
    EXPECT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
    EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
    comp->pkg_num = pkg_num;
    comp->x = in(x);
    comp->y = in(y);
    comp->rotation = rot;
    comp->side = side;
    // Only B1 is added mirrored, which is what the mirror criterion selects on.
    if (mirror)
        comp->flags |= EDA_COMP_MIRROR;
    dml_eda_pkg_struc *pkg = nullptr;
    dml_eda_struc *eda = nullptr;
    EXPECT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    EXPECT_EQ(dml__eda_get_pkg(edaid, pkg_num, &pkg), E_OK);
    // One toeprint per package pin, each converted from pin k by dml__eda_toep_from_pin.
    for (int k = 0; k < pkg->num_pins; k++) {
        dml_eda_toep_struc *toep = nullptr;
        EXPECT_EQ(dml__eda_add_toep(edaid, side, COMP_FORCE_MODE_CAD, num, &toep, nullptr), E_OK);
        dml_eda_comp_struc *c = nullptr;
        // The component record is looked up again for every pin rather than reusing comp from
        // above, and the toeprint is derived from that freshly fetched record.
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, num, &c), E_OK);
        EXPECT_EQ(dml__eda_toep_from_pin(edaid, pkg_num, k, c, toep), E_OK);
    }
    return num;
}

// Inserts a component-type board layer row into the job's matrix list at the given row;
// efilter_job applies the list with dml__lst_set_comp_lyrs only after both rows are in.
void add_row(int lst, int row, const char *name)
{
    dml_lst_elem e;
    // Zeroing first leaves every field not set below at zero.
    std::memset(&e, 0, sizeof(e));
    e.type = DML_LST_LYR;
    e.row = row;
    std::strcpy(e.u.lyr.name, name);
    e.u.lyr.type = DML_LYR_TYPE_COMP;
    e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
    // ASSERT_EQ returns from the enclosing function on failure, which gtest allows only in a void
    // function, so add_row returns nothing; the layer name is streamed into the failure message.
    ASSERT_EQ(dml__lst_insert_no_check(lst, &e), E_OK) << name;
}

/* Top: C1 (3 pins, 0 deg, CPN "CP1"), C2 (4 pins, 44.9), C3 (10 pins, 90),
 * C4 (11 pins, 360), R1 (2 pins on the parts-library package "*RQ", 30.2,
 * BOM package "BP2"), R2 (3 pins, 29.4). Bottom: B1 (3 pins, 0,
 * mirrored). C1 and R1 carry BOM data (CPN "CP1" and "RP1"). */
int efilter_job()
{
    // The pcb id is cached in a static, so only the first call builds the job; every later call
    // returns the same step, and all tests share its components, filters and selections, which is
    // why TearDown unselects components.
    static int pcb = NULL_DID;
    if (pcb != NULL_DID)
        return pcb;
    int demo = NULL_DID, demo_pcb = NULL_DID;
    start_viewer(&demo, &demo_pcb);
    // The sample job is copied under the name efjob and its components stripped, so the components
    // the filters see are the ones added below.
    fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", work() + "/efjob", fs::copy_options::recursive);
    strip_components(work() + "/efjob");
    EXPECT_EQ(open_job_folder(work() + "/efjob"), E_OK);
    int job = NULL_DID;
    EXPECT_EQ(jox__db_get_job_id("efjob", &job), E_OK);
    EXPECT_EQ(jox__db_get_entity_id(job, "pcb", DML_ENT_TYPE_STP, 0, &pcb), E_OK);
    {
        // The step is opened once in an editor and closed again before the data changes below; the
        // close's console output is captured and thrown away so it stays out of the test output.
        EXPECT_EQ(run_line("open_entity,job=efjob,type=step,name=pcb"), E_OK);
        int n = -1;
        EXPECT_EQ(edt__data_find_stp(pcb, &n), E_OK);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        edt__data_close(n);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        settle();
    }
    int lst = NULL_DID;
    // The job's matrix list id is read through the generic data getter with one argument.
    dml_data_arg a = DML_ARG("job_lstid", &lst);
    EXPECT_EQ(dml__data_get(job, &a, 1), E_OK);
    // Rows 5 and 6 hold the two component layers; dml__lst_set_comp_lyrs then applies the list to
    // the job.
    add_row(lst, 5, "comp_+_top");
    add_row(lst, 6, "comp_+_bot");
    EXPECT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
    // Each component layer found in the pcb is flagged read in dml_table; a name that is not found
    // is passed over without failing the test.
    for (const char *n : {"comp_+_top", "comp_+_bot"}) {
        int32_t found = 0;
        int l = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, n, pcb, 0, &found, &l), E_OK);
        if (found)
            dml_table[l].is_read = 1;
    }
    int e = NULL_DID;
    EXPECT_EQ(dml__eda_get_edaid(pcb, &e), E_OK);
    // Package widths are 0.2 inch for PIN3 and PIN4, 0.5 for PIN10 and PIN11 and 0.1 for *RQ; they
    // set the bodies that bound the box in the last test.
    const int p3 = add_pkg(e, "PIN3", 3, 0.2, 0.1), p4 = add_pkg(e, "PIN4", 4, 0.2, 0.1);
    const int p10 = add_pkg(e, "PIN10", 10, 0.5, 0.1), p11 = add_pkg(e, "PIN11", 11, 0.5, 0.1);
    const int rq = add_pkg(e, "*RQ", 2, 0.1, 0.05);
    // Top components are added in this order, giving C1 0, C2 1, C3 2, C4 3, R1 4 and R2 5; B1 is
    // index 0 on the bottom. passing() lists them in this order and the search test steps through
    // these indices.
    const int c1 = add_comp(e, EDA_SIDE_TOP, "C1", p3, 0.5, 0.5, 0, false);
    add_comp(e, EDA_SIDE_TOP, "C2", p4, 1.0, 0.5, 44.9, false);
    add_comp(e, EDA_SIDE_TOP, "C3", p10, 1.5, 0.5, 90, false);
    // C4 at 360 lands in class other, not class 0, yet passes the special rotation 359.9 plus or
    // minus 0.2, which wraps through 0.
    add_comp(e, EDA_SIDE_TOP, "C4", p11, 2.0, 0.5, 360, false);
    const int r1 = add_comp(e, EDA_SIDE_TOP, "R1", rq, 2.5, 0.5, 30.2, false);
    add_comp(e, EDA_SIDE_TOP, "R2", p3, 3.0, 0.5, 29.4, false);
    add_comp(e, EDA_SIDE_BOT, "B1", p3, 0.5, 1.5, 0, true);
    // Side features and the rlq layer are made per side only after every component of that side
    // exists.
    for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT}) {
        EXPECT_EQ(dml__eda_update_side_feats(e, side), E_OK);
        int rlq = NULL_DID;
        EXPECT_EQ(dml__eda_create_rlq_lyr(e, side, 1, &rlq), E_OK);
    }
    /* BOM data live with the parts-library components */
    EXPECT_EQ(dml__eda_set_comp_bom(e, EDA_SIDE_TOP, c1, "CP1", "BP1", nullptr, 0, "IP1"), E_OK);
    // R1 gets CPN RP1 and BOM package BP2 with a null last argument where C1 got IP1; components
    // with no call here carry no BOM data.
    EXPECT_EQ(dml__eda_set_comp_bom(e, EDA_SIDE_TOP, r1, "RP1", "BP2", nullptr, 0, nullptr), E_OK);
    return pcb;
}

class EfilterWin : public ::testing::Test
{
protected:
    // top and bot are the component layers of each side; copper is the pcb's "top" layer, used
    // where a search must meet a layer that is no component layer.
    int pcb = NULL_DID, edaid = NULL_DID, top = NULL_DID, bot = NULL_DID, copper = NULL_DID;
    int edt_num = -1;

    // Each test opens the step in a new editor, since TearDown closes it; the job is built only on
    // the first SetUp.
    void SetUp() override
    {
        pcb = efilter_job();
        ASSERT_NE(pcb, NULL_DID);
        ASSERT_EQ(run_line("open_entity,job=efjob,type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(pcb, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
        ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
        ASSERT_EQ(dml__eda_get_comp_lyr(edaid, EDA_SIDE_TOP, &top), E_OK);
        ASSERT_EQ(dml__eda_get_comp_lyr(edaid, EDA_SIDE_BOT, &bot), E_OK);
        int32_t found = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", pcb, 0, &found, &copper), E_OK);
        ASSERT_TRUE(found);
    }
    void TearDown() override
    {
        // Output is captured around the cleanup so its messages stay out of the test output.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        /* the components a test selected in the shared job go with it */
        if (edaid != NULL_DID)
            for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT})
                dml__eda_unselect_comps(edaid, side);
        // A false result from edt__data_rec skips highlight clearing and closing, so a SetUp that
        // never opened the editor closes nothing.
        if (edt__data_rec(edt_num)) {
            edt__eda_clear_highlight(edt_num);
            edt__data_close(edt_num);
        }
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        settle();
    }
    edt_struc *edt() { return edt__data_rec(edt_num); }
    // Runs one command line in this editor through journal_of, which hands back the journal
    // written while it ran; without lines the journal goes into a discarded string.
    int run_edt(const std::string &line, std::string *lines = nullptr)
    {
        std::string ignored;
        return journal_of([&] { return gen__line_run(line.c_str(), edt_num, 0, nullptr, nullptr, 0, nullptr, -1); },
                          lines ? lines : &ignored);
    }
    // Tests read criteria set earlier through this call, so asking edt__ffilter_create for an
    // existing name yields that same filter.
    f_filter *popup()
    {
        f_filter *filter = nullptr;
        EXPECT_EQ(edt__ffilter_create(edt_num, "popup", &filter), E_OK);
        return filter;
    }
    /* The names of the components of both sides passing a filter, in order. */
    std::string passing(const char *name = "popup")
    {
        // Top components come before bottom ones and each side goes by index, so the expected
        // strings read in the order C1 C2 C3 C4 R1 R2 B1; an empty string means none passed.
        f_filter *filter = nullptr;
        EXPECT_EQ(edt__ffilter_create(edt_num, name, &filter), E_OK);
        std::string out;
        dml_eda_struc *eda = nullptr;
        EXPECT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
        for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT}) {
            int n = 0;
            EXPECT_EQ(dml__eda_get_num_comps(edaid, side, 1, &n), E_OK);
            for (int c = 0; c < n; c++) {
                int pass = 0;
                EXPECT_EQ(dml__eda_filter_comp(edaid, side, 0, c, filter, 1, 1, 1, &pass), E_OK);
                dml_eda_comp_struc *comp = nullptr;
                EXPECT_EQ(dml__eda_get_comp(edaid, side, c, &comp), E_OK);
                if (pass)
                    out += std::string(out.empty() ? "" : " ") + EDA_NAME(eda, comp->name_ix);
            }
        }
        return out;
    }
    std::string names(const f_filter_names &list)
    {
        std::string out;
        // Entries are joined with |, so a test tells the stored list apart from the ;-joined text
        // the popup shows.
        for (int i = 0; i < list.num_names; i++)
            out += std::string(i ? "|" : "") + list.names[i].name_str;
        return out;
    }
    /* The Features Filter popup and this popup, open. */
    int open_popup()
    {
        // The Features Filter popup is opened first; the returned page number is -1 when this
        // popup has no page.
        EXPECT_EQ(edt__ffilter_popup_open(edt_num), E_OK);
        EXPECT_EQ(edt__efilter_popup_open(edt_num), E_OK);
        settle();
        return edt__efilter_popup_page(edt_num);
    }
    std::string field(int pd, const char *name)
    {
        // The buffer holds the longest popup text plus its terminator.
        char buf[EDT_EFILTER_TEXT_LEN + 1] = "";
        EXPECT_EQ(gui__page_get_text(pd, name, buf, sizeof(buf)), E_OK) << name;
        return buf;
    }
};

/* ---- the filter table ---- */

TEST_F(EfilterWin, criteria_set_through_the_worker_pass_the_right_components)
{
    // Each case has a setter that fills only the criteria it tests, starting from a zeroed struct.
    struct kase {
        const char *id;
        void (*set)(edt_comp_crit_struc &c);
        const char *expect;
    };
    const kase cases[] = {
        {"reset passes all", [](edt_comp_crit_struc &) {}, "C1 C2 C3 C4 R1 R2 B1"},
        {"pins min 10 max 4: outside 4..10",
         [](edt_comp_crit_struc &c) {
             // Min 10 above max 4 passes pin counts outside 4..10 with both ends failing: C2 (4
             // pins) and C3 (10) fail, while R1 (2), C1, R2 and B1 (3) and C4 (11) pass.
             c.pins_given[0] = c.pins_given[1] = 1;
             c.pins[0] = 10;
             c.pins[1] = 4;
         },
         "C1 C4 R1 R2 B1"},
        {"<none> parts-library package",
         [](edt_comp_crit_struc &c) {
             c.names_given[8] = 1;
             c.names[8] = "<none>";
         },
         "C1 C2 C3 C4 R2 B1"},
        {"<none> CPN: components without BOM data fail",
         [](edt_comp_crit_struc &c) {
             c.names_given[4] = 1;
             c.names[4] = "<none>";
         },
         ""},
        {"BOM package",
         [](edt_comp_crit_struc &c) {
             c.names_given[9] = 1;
             // The lowercase bp* matches BP1 and BP2, so BOM package names match without case and
             // take a wildcard.
             c.names[9] = "bp*";
         },
         "C1 R1"},
        {"class other",
         [](edt_comp_crit_struc &c) {
             c.angles_given = 1;
             // Bit 8 is class other: C2 at 44.9, R1 at 30.2, R2 at 29.4 and C4 at 360 pass, so 360
             // is not folded into class 0.
             c.angles = 1 << 8;
         },
         "C2 C4 R1 R2"},
        {"class 90",
         [](edt_comp_crit_struc &c) {
             c.angles_given = 1;
             // Bit 2 is class 90, met only by C3.
             c.angles = 1 << 2;
         },
         "C3"},
        {"special 30 +- 0.5",
         [](edt_comp_crit_struc &c) {
             c.spec_angle_given = c.spec_angle_tol_given = 1;
             // A tolerance of 0.5 around 30 takes R1 at 30.2 and leaves R2 at 29.4, which is 0.6
             // away.
             c.spec_angle = 30;
             c.spec_angle_tol = 0.5;
         },
         "R1"},
        {"special 30 +- 0.5 or class 0",
         [](edt_comp_crit_struc &c) {
             // Special rotation and class together pass the union: R1 by the special rotation, C1
             // and B1 by class 0 (bit 0).
             c.spec_angle_given = c.spec_angle_tol_given = c.angles_given = 1;
             c.spec_angle = 30;
             c.spec_angle_tol = 0.5;
             c.angles = 1;
         },
         "C1 R1 B1"},
        {"special rotation across 360",
         [](edt_comp_crit_struc &c) {
             c.spec_angle_given = c.spec_angle_tol_given = 1;
             // The window 359.7..360.1 wraps through 0, so C1 and B1 at 0 pass along with C4 at
             // 360.
             c.spec_angle = 359.9;
             c.spec_angle_tol = 0.2;
         },
         "C1 C4 B1"},
        {"mirrored only",
         [](edt_comp_crit_struc &c) {
             c.mirror_given = 1;
             // Mirror value 2 selects mirrored components, and only B1 was added mirrored.
             c.mirror = 2;
         },
         "B1"},
        {"bottom only",
         [](edt_comp_crit_struc &c) {
             c.side_given = 1;
             // Side 1 is the bottom, where B1 is the only component.
             c.side = 1;
         },
         "B1"},
        {"designators, any case",
         [](edt_comp_crit_struc &c) {
             c.names_given[0] = 1;
             // Slot 0 holds designators; the text is split at ; with the space dropped, so c1
             // matches C1 and r* matches R1 and R2.
             c.names[0] = "c1; r*";
         },
         "C1 R1 R2"},
    };
    for (const kase &k : cases) {
        SCOPED_TRACE(k.id);
        // Resetting first gives every case the same starting filter, so no case inherits criteria
        // from the one before.
        ASSERT_EQ(edt__efilter_comp_reset(edt_num, "popup"), E_OK);
        edt_comp_crit_struc c{};
        k.set(c);
        ASSERT_EQ(edt__efilter_comp_set(edt_num, "popup", 0, &c), E_OK);
        EXPECT_EQ(passing(), k.expect);
    }
}

TEST_F(EfilterWin, a_names_text_drops_repeats_in_any_case_and_a_trailing_backslash)
{
    edt_comp_crit_struc c{};
    c.names_given[0] = 1;
    // U1 appears twice in different case and the text ends in a backslash; only U1 and U2 remain
    // in the list.
    c.names[0] = "U1;u1;U2\\";
    ASSERT_EQ(edt__efilter_comp_set(edt_num, "mine", 0, &c), E_OK);
    f_filter *filter = nullptr;
    // The filter set as mine is found as MINE, so filter names compare without case.
    ASSERT_EQ(edt__ffilter_find(edt_num, "MINE", nullptr, &filter), E_OK);
    EXPECT_EQ(names(filter->e_filter.ref_des_names), "U1|U2");
    /* the other lists and numbers are untouched */
    EXPECT_EQ(filter->e_filter.pkg_names.num_names, 0);
    // 20000 is the maximum pin count left in place when comp_set does not touch it.
    EXPECT_EQ(filter->e_filter.max_pin_count, 20000);
    // An empty filter name is refused with EDT_EFILTER_STATUS_ARG.
    EXPECT_EQ(edt__efilter_comp_reset(edt_num, ""), EDT_EFILTER_STATUS_ARG);
}

TEST_F(EfilterWin, the_command_takes_every_field_the_popup_sends_and_journals_masks_as_numbers)
{
    std::string lines;
    // angles=260 is 4 + 256, bits 2 and 8, class 90 and class other; side=bottom is stored as 1,
    // the value the criteria use for the bottom.
    ASSERT_EQ(run_edt("filter_comp_set,filter_name=f2,angles=260,mirror=1,pin_type=20,special_angle=30,"
                      "special_angle_tol=0.5,side=bottom,min_pin_count=2,pkg_names=PIN3",
                      &lines),
              E_OK);
    f_filter *filter = nullptr;
    ASSERT_EQ(edt__ffilter_find(edt_num, "f2", nullptr, &filter), E_OK);
    const struct e_filter &e = filter->e_filter;
    EXPECT_EQ(e.angles, 260u);
    EXPECT_EQ(e.mirror, 1);
    EXPECT_EQ(e.pin_type, 8);
    EXPECT_DOUBLE_EQ(e.spec_angle, 30);
    EXPECT_DOUBLE_EQ(e.spec_angle_tol, 0.5);
    EXPECT_EQ(e.side, 1);
    EXPECT_EQ(e.min_pin_count, 2);
    EXPECT_EQ(names(e.pkg_names), "PIN3");
    // The journal keeps the rotation mask as the number 260.
    EXPECT_NE(lines.find("angles=260"), std::string::npos) << lines;
    /* untouched fields keep their values */
    EXPECT_EQ(e.max_pin_count, 20000);
}

/* ---- the popup ---- */

TEST_F(EfilterWin, popup_changes_issue_one_command_each_and_bad_numbers_issue_none)
{
    const int pd = open_popup();
    ASSERT_GE(pd, 0);
    std::string lines;
    /* "abc" typed as a pin count */
    ASSERT_EQ(journal_of([&] { return edt__efilter_issue_field(edt_num, 10, "abc", nullptr, 0); }, &lines),
              EDT_EFILTER_STATUS_NUMBER);
    // A rejected number writes no filter_comp_set line and leaves min_pin_count at 0.
    EXPECT_EQ(count_of(lines, "filter_comp_set"), 0) << lines;
    EXPECT_EQ(popup()->e_filter.min_pin_count, 0);
    // Code 4 is a length field: x1 is rejected the same way and min_length stays 0.
    ASSERT_EQ(journal_of([&] { return edt__efilter_issue_field(edt_num, 4, "x1", nullptr, 0); }, &lines),
              EDT_EFILTER_STATUS_NUMBER);
    EXPECT_EQ(popup()->e_filter.min_length, 0);

    struct kase {
        const char *id;
        int code;
        const char *text;
        std::vector<int> opts;
    };
    // Codes 10, 5, 14 and 15 take text; 12, 13, 16 and 17 take option indices with null text.
    const kase cases[] = {
        {"pins", 10, "7", {}},       {"length inch", 5, "0.5", {}},     {"special", 14, " 30 ", {}},
        {"tolerance", 15, "0.5", {}}, {"rotations", 12, nullptr, {0, 8}}, {"mirror", 13, nullptr, {1}},
        {"pin type", 16, nullptr, {3}}, {"side", 17, nullptr, {1}},
    };
    for (const kase &k : cases) {
        SCOPED_TRACE(k.id);
        ASSERT_EQ(journal_of(
                      [&] {
                          return edt__efilter_issue_field(edt_num, k.code, k.text, k.opts.data(), (int)k.opts.size());
                      },
                      &lines),
                  E_OK);
        // Each accepted change journals exactly one filter_comp_set line.
        EXPECT_EQ(count_of(lines, "filter_comp_set"), 1) << lines;
    }
    const struct e_filter &e = popup()->e_filter;
    EXPECT_EQ(e.min_pin_count, 7);
    // 0.5 typed into a length field in inches is stored as 5080000, so one inch is 10160000 units.
    EXPECT_EQ(e.max_length, 5080000);
    EXPECT_DOUBLE_EQ(e.spec_angle, 30);
    EXPECT_DOUBLE_EQ(e.spec_angle_tol, 0.5);
    // Options 0 and 8 of the rotations field set mask bits 0 and 8.
    EXPECT_EQ(e.angles, (1u << 0) | (1u << 8));
    // Option 1 of the mirror field gives mirror value 2.
    EXPECT_EQ(e.mirror, 2);
    EXPECT_EQ(e.pin_type, 3);
    EXPECT_EQ(e.side, 1);
    /* the command names the field, so no refill: the popup still shows what was typed elsewhere */
    ASSERT_EQ(edt__efilter_popup_fill(edt_num, nullptr), E_OK);
    EXPECT_EQ(field(pd, "min_pin_count"), "7");
    EXPECT_EQ(field(pd, "max_length"), "0.5");
    // The special rotation typed as " 30 " comes back trimmed and formatted with one decimal.
    EXPECT_EQ(field(pd, "spec_angle"), "30.0");
    /* an emptied special rotation means none */
    ASSERT_EQ(edt__efilter_issue_field(edt_num, 14, "  ", nullptr, 0), E_OK);
    // Spaces only clear the special rotation to EDT_EFILTER_NO_ANGLE, which the popup shows as an
    // empty field.
    EXPECT_DOUBLE_EQ(popup()->e_filter.spec_angle, EDT_EFILTER_NO_ANGLE);
    ASSERT_EQ(edt__efilter_popup_fill(edt_num, "spec_angle"), E_OK);
    EXPECT_EQ(field(pd, "spec_angle"), "");
    /* an unknown field code */
    gui_page_resp_struc r{};
    // Field code 99 names no field, so the callback returns EDT_EFILTER_STATUS_ARG; stderr is
    // captured to keep its message quiet.
    r.client_data = 99;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__efilter_popup_field_cb(pd, "x", &r), EDT_EFILTER_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    /* reset from the popup's button */
    ASSERT_EQ(journal_of([&] { return edt__efilter_reset_cb(pd, "reset", nullptr); }, &lines), E_OK);
    // The reset button journals one filter_comp_reset and refills the popup, so min_pin_count
    // shows 0 again.
    EXPECT_EQ(count_of(lines, "filter_comp_reset"), 1) << lines;
    EXPECT_EQ(popup()->e_filter.min_pin_count, 0);
    EXPECT_EQ(field(pd, "min_pin_count"), "0");
}

TEST_F(EfilterWin, components_button_opens_the_popup_showing_the_filter_in_the_editors_units)
{
    ASSERT_EQ(edt__ffilter_popup_open(edt_num), E_OK);
    settle();
    // Before the components button is clicked this popup has no page.
    EXPECT_EQ(edt__efilter_popup_page(edt_num), -1);
    void *outer = nullptr, *inner = nullptr;
    ASSERT_EQ(gui__page_get_widget(edt()->ffilter_page, "components", &outer, &inner), E_OK);
    // The inner widget is used when the page gives one, else the outer.
    auto *b = qobject_cast<QAbstractButton *>(zWidget(inner ? inner : outer));
    ASSERT_NE(b, nullptr);
    b->click();
    settle();
    const int pd = edt__efilter_popup_page(edt_num);
    ASSERT_GE(pd, 0);
    int shown = 0;
    ASSERT_EQ(gui__page_is_shown(pd, &shown), E_OK);
    EXPECT_TRUE(shown);
    // The defaults show a 50-inch maximum length, a 20000-pin maximum and no special rotation.
    EXPECT_EQ(field(pd, "max_length"), "50");
    EXPECT_EQ(field(pd, "max_pin_count"), "20000");
    EXPECT_EQ(field(pd, "spec_angle"), "");
    // update_popup=yes refreshes the open page, so the fields show the new values at once.
    ASSERT_EQ(run_edt("filter_comp_set,max_length=2,update_popup=yes,ref_des_names=C1;C2"), E_OK);
    EXPECT_EQ(field(pd, "max_length"), "2");
    EXPECT_EQ(field(pd, "ref_des_names"), "C1;C2");
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    // 2 inches is 50.8 mm; switching back to inches before the reset makes the default show as 50.
    EXPECT_EQ(field(pd, "max_length"), "50.8");
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
    /* the filter reset of "popup" empties the popup too */
    ASSERT_EQ(run_edt("filter_reset,filter_name=popup"), E_OK);
    EXPECT_EQ(field(pd, "ref_des_names"), "");
    EXPECT_EQ(field(pd, "max_length"), "50");
    /* closing keeps the page for the next opening */
    ASSERT_EQ(edt__efilter_close_cb(pd, "close", nullptr), E_OK);
    ASSERT_EQ(gui__page_is_shown(pd, &shown), E_OK);
    EXPECT_FALSE(shown);
    ASSERT_EQ(edt__efilter_popup_open(edt_num), E_OK);
    EXPECT_EQ(edt__efilter_popup_page(edt_num), pd);
}

TEST_F(EfilterWin, appending_histogram_rows_adds_them_after_the_field_text)
{
    const int pd = open_popup();
    ASSERT_GE(pd, 0);
    ASSERT_EQ(edt__efilter_issue_field(edt_num, 0, "C1", nullptr, 0), E_OK);
    ASSERT_EQ(edt__efilter_popup_fill(edt_num, "ref_des_names"), E_OK);
    gui_page_resp_struc r{};
    r.client_data = 0;
    // client_data 0 asks for the designators histogram, whose page lands in hist_pages[0]; the
    // package histogram below lands in hist_pages[1].
    ASSERT_EQ(edt__efilter_field_hist(pd, "ref_des_names", &r), E_OK);
    settle();
    const int hp = edt__eda_page(edt_num)->hist_pages[0];
    ASSERT_GE(hp, 0);
    void *w = nullptr;
    ASSERT_EQ(gui__page_get_list_widget(hp, "hist_list", &w), E_OK);
    auto *list = qobject_cast<QListWidget *>(zWidget(w));
    ASSERT_NE(list, nullptr);
    int picked = 0;
    for (int i = 0; i < list->count(); i++) {
        const std::string row = list->item(i)->text().toStdString();
        // Rows begin with the name and a space, so this prefix test picks R1 and R2 but no longer
        // name starting with R1.
        if (row.rfind("R1 ", 0) == 0 || row.rfind("R2 ", 0) == 0) {
            list->item(i)->setSelected(true);
            picked++;
        }
    }
    ASSERT_EQ(picked, 2);
    std::string lines;
    // Append puts the selected rows after the text already in the field, C1.
    ASSERT_EQ(journal_of([&] { return edt__efilter_hist_append_cb(edt_num, hp); }, &lines), E_OK);
    /* the rows go as they are, padding and all; the list setter strips them */
    EXPECT_NE(lines.find("ref_des_names=C1;R1    "), std::string::npos) << lines;
    EXPECT_NE(lines.find(";R2    "), std::string::npos) << lines;
    // Once the setter strips the padding the list is C1, R1, R2 and the field shows them joined
    // with ;.
    EXPECT_EQ(names(popup()->e_filter.ref_des_names), "C1|R1|R2");
    EXPECT_EQ(field(pd, "ref_des_names"), "C1;R1;R2");
    /* replacing with the package histogram's rows loses the counts */
    ASSERT_EQ(edt__efilter_field_hist(pd, "pkg_names", &r), E_OK);
    const int pp = edt__eda_page(edt_num)->hist_pages[1];
    ASSERT_GE(pp, 0);
    ASSERT_EQ(gui__page_get_list_widget(pp, "hist_list", &w), E_OK);
    list = qobject_cast<QListWidget *>(zWidget(w));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); i++)
        if (list->item(i)->text().toStdString().rfind("PIN3 ", 0) == 0)
            list->item(i)->setSelected(true);
    // Replace puts the picked PIN3 row in place of the field's earlier contents.
    ASSERT_EQ(edt__efilter_hist_replace_cb(edt_num, pp), E_OK);
    EXPECT_EQ(names(popup()->e_filter.pkg_names), "PIN3");
    /* a page that is no names histogram does nothing */
    EXPECT_EQ(edt__efilter_hist_to_field(edt_num, pd, 0), E_OK);
}

TEST_F(EfilterWin, picking_a_component_fills_its_value)
{
    const int pd = open_popup();
    ASSERT_GE(pd, 0);
    dml_eda_comp_struc *c1 = nullptr, *r1 = nullptr;
    // Index 0 on top is C1 and index 4 is R1, in order of adding.
    ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, 0, &c1), E_OK);
    ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, 4, &r1), E_OK);
    edt_gsnap_ge_struc ge{};
    ge.found = 1;
    // f_ind is the component's feature index on the top component layer, which the pick resolves
    // back to the component.
    ge.f_ind = c1->nf;
    ASSERT_EQ(edt__efilter_pick_cb(edt_num, 0, top, &ge), E_OK);
    EXPECT_EQ(names(popup()->e_filter.ref_des_names), "C1");
    ge.f_ind = r1->nf;
    // Code 0 set C1; code 1 adds R1 to it rather than replacing it.
    ASSERT_EQ(edt__efilter_pick_cb(edt_num, 1, top, &ge), E_OK);
    EXPECT_EQ(field(pd, "ref_des_names"), "C1;R1");
    // Codes 108 and 2 take R1's package into the parts-library and the package lists; both give
    // *RQ.
    ASSERT_EQ(edt__efilter_pick_cb(edt_num, 108, top, &ge), E_OK);
    EXPECT_EQ(names(popup()->e_filter.rpkg_names), "*RQ");
    ASSERT_EQ(edt__efilter_pick_cb(edt_num, 2, top, &ge), E_OK);
    EXPECT_EQ(names(popup()->e_filter.pkg_names), "*RQ");
    ge.f_ind = c1->nf;
    // Code 101 takes C1's CPN from its BOM data.
    ASSERT_EQ(edt__efilter_pick_cb(edt_num, 101, top, &ge), E_OK);
    EXPECT_EQ(names(popup()->e_filter.cpn_names), "CP1");
    /* a toeprint without a net, and a pick of nothing, ring the bell */
    const int bells = edt__gdi_bells();
    // The toeprint pick and the empty pick each ring once and leave the designator list as it was.
    ge.f_ind = c1->toeprints[0].nf;
    ASSERT_EQ(edt__efilter_pick_cb(edt_num, 6, top, &ge), E_OK);
    ge.found = 0;
    ASSERT_EQ(edt__efilter_pick_cb(edt_num, 0, top, &ge), E_OK);
    EXPECT_EQ(edt__gdi_bells() - bells, 2);
    EXPECT_EQ(names(popup()->e_filter.ref_des_names), "C1|R1");
}

/* ---- the search ---- */

TEST_F(EfilterWin, the_search_steps_through_passing_components_without_wrapping)
{
    ASSERT_EQ(edt__ffilter_popup_open(edt_num), E_OK);
    ASSERT_EQ(edt__ffilter_search_open(edt_num), E_OK);
    // The record is driven by direct slot writes: the top component layer, no current component,
    // and no zooming to found components.
    int32_t *rec = edt()->search[0];
    const int page = rec[EDT_SEARCH_PAGE];
    ASSERT_GE(page, 0);
    rec[EDT_SEARCH_LYR] = top;
    rec[EDT_SEARCH_CUR] = -1;
    rec[EDT_SEARCH_AUTO_ZOOM] = 0;
    int bells = edt__gdi_bells();
    /* backward from nowhere finds nothing */
    ASSERT_EQ(edt__efilter_comp_search(page, 0, 0, 1), E_OK);
    EXPECT_EQ(rec[EDT_SEARCH_CUR], -1);
    EXPECT_EQ(edt__gdi_bells() - bells, 1);
    /* forward from nowhere starts at the first component */
    std::string lines;
    ASSERT_EQ(journal_of([&] { return edt__efilter_comp_search(page, 0, 0, 0); }, &lines), E_OK);
    // Forward from -1 lands on index 0; the journal and the page's index field count from 1.
    EXPECT_EQ(rec[EDT_SEARCH_CUR], 0);
    EXPECT_NE(lines.find("pan_feat"), std::string::npos) << lines;
    EXPECT_NE(lines.find("index=1"), std::string::npos) << lines;
    char idx[16] = "";
    ASSERT_EQ(gui__page_get_text(page, "index", idx, sizeof(idx)), E_OK);
    EXPECT_STREQ(idx, "1");
    /* only the components of the popup filter: R1 and R2 */
    edt_comp_crit_struc c{};
    c.names_given[0] = 1;
    c.names[0] = "R*";
    ASSERT_EQ(edt__efilter_comp_set(edt_num, "popup", 0, &c), E_OK);
    // With R* the next passing component after C1 at 0 is R1 at 4.
    ASSERT_EQ(edt__efilter_comp_search(page, 0, 0, 0), E_OK);
    EXPECT_EQ(rec[EDT_SEARCH_CUR], 4);
    /* stepping on selects the component it leaves (on a layer the editor works on) */
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=comp_+_top"), E_OK);
    // Arguments 1 and 1 make the step select the component it leaves, R1 at 4, journalled as
    // index=5, while the search moves on to R2 at 5.
    ASSERT_EQ(journal_of([&] { return edt__efilter_comp_search(page, 1, 1, 0); }, &lines), E_OK);
    EXPECT_EQ(rec[EDT_SEARCH_CUR], 5);
    EXPECT_NE(lines.find("sel_layer_feat,operation=select,layer=comp_+_top,index=5 "), std::string::npos) << lines;
    int selected = 0;
    ASSERT_EQ(dml__eda_is_comp_selected(edaid, EDA_SIDE_TOP, 4, &selected), E_OK);
    EXPECT_TRUE(selected);
    bells = edt__gdi_bells();
    // R2 is the last passing component, so a further forward step stays on 5 and rings once.
    ASSERT_EQ(edt__efilter_comp_search(page, 0, 0, 0), E_OK);
    EXPECT_EQ(rec[EDT_SEARCH_CUR], 5) << "no wrap";
    EXPECT_EQ(edt__gdi_bells() - bells, 1);
    /* a layer that is no component layer */
    rec[EDT_SEARCH_LYR] = copper;
    bells = edt__gdi_bells();
    // copper is no component layer, so the search returns EDT_EFILTER_STATUS_NONE and rings.
    EXPECT_EQ(edt__efilter_comp_search(page, 0, 0, 0), EDT_EFILTER_STATUS_NONE);
    EXPECT_EQ(edt__gdi_bells() - bells, 1);
}

TEST_F(EfilterWin, the_search_bar_answers_150004_without_the_bell_and_restarts_an_undisplayed_side)
{
    const int pd = open_popup();
    ASSERT_GE(pd, 0);
    int32_t *bar = edt()->search[1];
    bar[EDT_SEARCH_PAGE] = pd; /* the bar's page stands in for the search bar of the window */
    bar[EDT_SEARCH_LYR] = top;
    bar[EDT_SEARCH_CUR] = -1;
    edt_comp_crit_struc c{};
    c.names_given[0] = 1;
    c.names[0] = "NOPE";
    // The bar searches with its own filter EDT_FFILTER_COMP_SEARCH; NOPE matches no designator, so
    // it answers NONE and, unlike the search page above, rings no bell.
    ASSERT_EQ(edt__efilter_comp_set(edt_num, EDT_FFILTER_COMP_SEARCH, 0, &c), E_OK);
    int bells = edt__gdi_bells();
    EXPECT_EQ(edt__efilter_comp_search(pd, 0, 0, 0), EDT_EFILTER_STATUS_NONE);
    EXPECT_EQ(edt__gdi_bells() - bells, 0);
    /* the bar's own filter, not "popup" */
    ASSERT_EQ(edt__efilter_search_filter_reset(pd), E_OK);
    // After the reset every component passes and the search lands on 0.
    ASSERT_EQ(edt__efilter_comp_search(pd, 0, 0, 0), E_OK);
    EXPECT_EQ(bar[EDT_SEARCH_CUR], 0);
    // Without a layer the bar answers NONE too.
    bar[EDT_SEARCH_LYR] = NULL_DID;
    EXPECT_EQ(edt__efilter_comp_search(pd, 0, 0, 0), EDT_EFILTER_STATUS_NONE);

    /* saved positions: an undisplayed side starts again */
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=1"), E_OK);
    // Only the top component layer is displayed: search_reset keeps the top position at 3 and sets
    // the bottom one to -1.
    bar[EDT_SEARCH_TOP_POS] = 3;
    bar[EDT_SEARCH_BOT_POS] = 2;
    ASSERT_EQ(edt__efilter_search_reset(edt_num), E_OK);
    EXPECT_EQ(bar[EDT_SEARCH_TOP_POS], 3);
    EXPECT_EQ(bar[EDT_SEARCH_BOT_POS], -1);
    // Undisplaying the top layer sets its saved position to -1 as well.
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=no,number=1"), E_OK);
    EXPECT_EQ(bar[EDT_SEARCH_TOP_POS], -1);
    bar[EDT_SEARCH_TOP_POS] = 3;
    // step_back moves the saved top position back by one, from 3 to 2.
    ASSERT_EQ(edt__efilter_search_step_back(edt_num), E_OK);
    EXPECT_EQ(bar[EDT_SEARCH_TOP_POS], 2);
}

/* ---- components passing a filter ---- */

TEST_F(EfilterWin, components_passing_a_filter_are_selected_or_highlighted)
{
    edt_comp_crit_struc c{};
    c.names_given[0] = 1;
    c.names[0] = "C*";
    ASSERT_EQ(edt__efilter_comp_set(edt_num, "popup", 0, &c), E_OK);
    int count = 0;
    mat_limits_struc box{};
    // With 1 as the fourth argument the passing components C1 to C4 are selected and the box grows
    // around them; C1's centre is at 0.5 and C4's at 2.0 inch, and their bodies reach past both.
    ASSERT_EQ(edt__eda_filter_comps(edt_num, top, popup(), 1, 0, &count, &box), E_OK);
    EXPECT_EQ(count, 4);
    int num = 0;
    ASSERT_EQ(dml__eda_get_num_selected(edaid, EDA_SIDE_TOP, &num), E_OK);
    EXPECT_EQ(num, 4);
    EXPECT_LT(box.x_min, in(0.5));
    EXPECT_GT(box.x_max, in(2.0));
    // With 0 the same call unselects them, leaving no component selected on top.
    ASSERT_EQ(edt__eda_filter_comps(edt_num, top, popup(), 0, 0, &count, &box), E_OK);
    ASSERT_EQ(dml__eda_get_num_selected(edaid, EDA_SIDE_TOP, &num), E_OK);
    EXPECT_EQ(num, 0);
    // Highlights are cleared first so the count of 4 holds only this call's highlights.
    ASSERT_EQ(edt__eda_clear_highlight(edt_num), E_OK);
    // With 2 the passing components are highlighted instead of selected.
    ASSERT_EQ(edt__eda_filter_comps(edt_num, top, popup(), 2, 0, &count, &box), E_OK);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(edt__eda_page(edt_num)->num_highlights, 4);

    struct kase {
        int comp, type;
        const char *expect;
    } names_cases[] = {{0, COMP_PKG_SELECT, "PIN3"}, {0, COMP_CPN_SELECT, "CP1"}, {0, COMP_RLQ_SELECT, ""},
                       {4, COMP_RLQ_SELECT, "*RQ"}, {1, COMP_CPN_SELECT, ""}};
    // Index 0 is C1 (PIN3, CPN CP1, no parts-library package), 4 is R1 on *RQ and 1 is C2 without
    // BOM data; names a component lacks come back empty.
    for (const kase &k : names_cases) {
        SCOPED_TRACE(std::to_string(k.comp) + "/" + std::to_string(k.type));
        // name starts as x, so an empty expectation shows the call wrote an empty string.
        char name[LEN_DESC + 1] = "x";
        ASSERT_EQ(edt__eda_comp_select_name(edt_num, top, k.comp, k.type, name, sizeof(name)), E_OK);
        EXPECT_STREQ(name, k.expect);
    }
}

} // namespace
