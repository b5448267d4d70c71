/* The component search panel of the editor window, offscreen, on pcb of a
 * copy of the sample job (and on a step without EDA data): the name of a
 * kind filling "comp_search_filter", a change of kind re-applying the typed
 * name, the steps forward and back with their bells, and the histogram of
 * a kind refilled instead of opened twice. */
#include "../edt/edt_view_fixture.h"
#include "gdm.h"

#include <regex>

using namespace edt_fx;

namespace {

// Helpers for the search panel: reading the filter's names for a kind, typing a name into
// comp_name, and counting the bells a button press rings.
class CompSearch : public Editor
{
protected:
    /* The component names of a kind that "comp_search_filter" holds. */
    std::vector<std::string> names(int kind_field)
    {
        // Fills f with the comp_search_filter as the editor holds it. The filter is freed before
        // returning, so only the copied strings leave this helper.
        f_filter f{};
        EXPECT_EQ(edt__ffilter_area_filter(edt_num, EDT_FFILTER_COMP_SEARCH, &f, NULL_DID, nullptr), E_OK);
        // A kind_field of 0 reads the reference designator names and 1 the package names.
        const f_filter_names *lists[] = {&f.e_filter.ref_des_names, &f.e_filter.pkg_names};
        std::vector<std::string> out;
        const f_filter_names *l = lists[kind_field];
        for (int i = 0; i < l->num_names; i++)
            out.push_back(l->names[i].name_str ? l->names[i].name_str : "");
        dml__f_filter_free(&f);
        return out;
    }
    int search(const std::string &name)
    {
        gui_page_resp_struc r{};
        // The response takes a non-const char*. The copy keeps the text alive, and the caller's
        // string unchanged, during the call.
        std::string copy = name;
        r.r.textf.text = copy.data();
        return jox__edt_comp_search_set(pd(), "comp_name", &r);
    }
    int press(const char *name)
    {
        std::string lines;
        // The difference in edt__gdi_bells across the click is the number of bells that press
        // rang.
        const int bells = edt__gdi_bells();
        click(button(name, pd()), &lines);
        return edt__gdi_bells() - bells;
    }
};

TEST_F(CompSearch, a_new_kind_re_applies_the_typed_name)
{
    ASSERT_EQ(gui__page_set_text(pd(), "comp_name", "R1"), E_OK);
    choice(pd(), "comp_names", 0)->click();
    settle();
    EXPECT_EQ(names(0), (std::vector<std::string>{"R1"}));
    EXPECT_TRUE(names(1).empty());
    choice(pd(), "comp_names", 4)->click();
    settle();
    EXPECT_TRUE(names(0).empty());
    EXPECT_EQ(names(1), (std::vector<std::string>{"R1"})) << "now a package name";
}

TEST_F(CompSearch, steps_forward_and_back_through_both_sides)
{
    // No forward step has happened yet, so there is nothing to go back to.
    EXPECT_EQ(press("bw"), 1) << "bw before any fw rings";
    choice(pd(), "comp_names", 0)->click();
    ASSERT_EQ(search("R1"), E_OK);
    // Both component layers are hidden first; the forward step then shows the side of its match.
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=no"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=comp_+_bot,display=no"), E_OK);
    EXPECT_EQ(press("fw"), 0);
    const int32_t *rec = edt()->search[1];
    EXPECT_EQ(rec[EDT_SEARCH_SIDE], EDA_SIDE_TOP);
    EXPECT_EQ(rec[EDT_SEARCH_TOP_POS], 0) << "R1 is the top side's first component";
    int top = NULL_DID, slot = -1;
    ASSERT_EQ(edt__lyr_find_by_name(edt_num, "comp_+_top", &top), E_OK);
    ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, top, &slot), E_OK);
    EXPECT_GE(slot, 0) << "neither side shown: both are shown";
    /* no further R1: the bottom side has none, a bell, and it stays */
    EXPECT_EQ(press("fw"), 1);
    EXPECT_EQ(press("fw"), 1);
    EXPECT_EQ(rec[EDT_SEARCH_SIDE], EDA_SIDE_BOT);
    /* back: the bottom side had no match, the top side none before R1 */
    EXPECT_EQ(press("bw"), 1);
    EXPECT_EQ(rec[EDT_SEARCH_SIDE], -1);
    EXPECT_EQ(rec[EDT_SEARCH_TOP_POS], 0);
    /* a new name starts again from the top side */
    ASSERT_EQ(search("R2"), E_OK);
    EXPECT_EQ(press("fw"), 0);
    EXPECT_EQ(rec[EDT_SEARCH_SIDE], EDA_SIDE_TOP);
    EXPECT_EQ(rec[EDT_SEARCH_TOP_POS], 2) << "R2 is the top side's third component";
}

TEST_F(CompSearch, select_takes_the_matching_components_of_the_shown_side_only)
{
    choice(pd(), "comp_names", 0)->click();
    ASSERT_EQ(search("R2"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    ASSERT_EQ(run_edt("display_layer,name=comp_+_top,display=yes,number=2"), E_OK);
    // The bottom layer is hidden, so select journals filter_area_end for comp_+_top only.
    ASSERT_EQ(run_edt("display_layer,name=comp_+_bot,display=no"), E_OK);
    std::string lines;
    click(button("select", pd()), &lines);
    EXPECT_NE(lines.find("filter_area_end,layer=comp_+_top,filter_name=comp_search_filter"), std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("layer=comp_+_bot"), std::string::npos) << lines;
    int top = NULL_DID, affected = 0, n = 0;
    ASSERT_EQ(edt__lyr_find_by_name(edt_num, "comp_+_top", &top), E_OK);
    ASSERT_EQ(edt__lyr_get_affected(edt_num, top, &affected), E_OK);
    EXPECT_EQ(affected, 1) << "made affected, not being the work layer";
    ASSERT_EQ(edt__fselect_count(edt_num, &n), E_OK);
    EXPECT_EQ(n, 1) << "R2 alone";
    // Clears the selection so it does not carry into later tests.
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
}

TEST_F(CompSearch, an_open_histogram_kind_is_refilled_and_its_row_starts_a_search)
{
    choice(pd(), "comp_names", 4)->click();
    settle();
    ASSERT_EQ(jox__edt_comp_hist_cb(pd(), "comp_name", nullptr), E_OK);
    // csearch_hist keeps one histogram page per kind. A second call refills that page rather than
    // opening another.
    const int hp = win()->csearch_hist[4];
    ASSERT_GE(hp, 0);
    void *shell = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(hp, &shell), E_OK);
    EXPECT_EQ(zWidget(shell)->window()->windowTitle().toStdString(), "Packages Histogram");
    ASSERT_EQ(jox__edt_comp_hist_cb(pd(), "comp_name", nullptr), E_OK);
    EXPECT_EQ(win()->csearch_hist[4], hp) << "refilled, not doubled";
    /* the first row chosen */
    int count = 0;
    ASSERT_EQ(gui__page_list_count(hp, "hist_list", &count), E_OK);
    ASSERT_GT(count, 0);
    ASSERT_EQ(gui__page_list_select_pos(hp, "hist_list", 0, 1), E_OK);
    gui_page_resp_struc resp{};
    ASSERT_EQ(gui__page_get_resp(hp, "hist_list", &resp), E_OK);
    ASSERT_EQ(resp.r.list.num, 1);
    const std::string row = resp.r.list.texts[0];
    gui__page_free_resp(&resp);
    std::smatch m;
    // A row is the name, then spaces, then a count. Picking it must put only the name into
    // comp_name and into the package names of the filter.
    ASSERT_TRUE(std::regex_match(row, m, std::regex("(\\S+) +([0-9]+)"))) << row;
    ASSERT_EQ(jox__edt_comp_hist_pick_cb(edt_num, hp), E_OK);
    EXPECT_EQ(field_text(pd(), "comp_name"), m[1].str()) << "the name without padding or count";
    EXPECT_EQ(names(1), (std::vector<std::string>{m[1].str()}));
}

int srch_step()
{
    // Opens a copy of the job on a step without EDA data.
    return open_job_copy("sel", "csrch", "s");
}

class CompSearchNoEda : public JobEditor
{
protected:
    void SetUp() override
    {
        open_top("csrch", srch_step);
    }
};

// Without EDA data, fw, bw and the histogram each ring once yet return E_OK, and no histogram page
// is opened for any kind.
TEST_F(CompSearchNoEda, fw_and_the_histogram_ring_and_succeed)
{
    for (const char *name : {"fw", "bw"}) {
        SCOPED_TRACE(name);
        const int bells = edt__gdi_bells();
        std::string lines;
        click(button(name, pd()), &lines);
        EXPECT_EQ(edt__gdi_bells() - bells, 1);
    }
    const int bells = edt__gdi_bells();
    EXPECT_EQ(jox__edt_comp_hist_cb(pd(), "comp_name", nullptr), E_OK);
    EXPECT_EQ(edt__gdi_bells() - bells, 1);
    for (int pd : win()->csearch_hist)
        EXPECT_EQ(pd, -1);
}

} // namespace
