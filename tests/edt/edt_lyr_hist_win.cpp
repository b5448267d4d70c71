/* The histogram popups of the editor's layers on the sample job's pcb, in a
 * real editor window offscreen: the features tree of top, one popup per
 * layer, the title in the layer's colour, the slots and lines popups, the
 * layer menu's entries, the journal lines of Select and Highlight, and
 * units changes that rebuild only the visible popups. */
#include "edt_view_fixture.h"
#include "gdm.h"

#include <QLabel>
#include <QTreeWidget>
#include <QTextEdit>

using namespace edt_fx;

namespace {

using L = std::vector<std::string>;

// Helpers that find a layer by name and read back one popup page's widgets; a failed call is only
// reported as a non-fatal expectation, and the helper goes on with whatever value it got.
class LyrHist : public Editor
{
protected:
    int lyr(const char *name)
    {
        // If the lookup fails, the id stays NULL_DID and is handed on to whatever call uses it
        // next.
        int id = NULL_DID;
        EXPECT_EQ(edt__lyr_find_by_name(edt_num, name, &id), E_OK) << name;
        return id;
    }
    edt_lyr_struc *entry(const char *name)
    {
        edt_lyr_struc *l = nullptr;
        EXPECT_EQ(edt__lyr_get_struc(edt_num, lyr(name), &l), E_OK);
        return l;
    }
    QTreeWidget *tree(int hp)
    {
        // The cast yields null when the "text" element is not a tree, so top_rows then returns an
        // empty list because its loop checks the pointer.
        return qobject_cast<QTreeWidget *>(widget("text", hp));
    }
    /* The top rows as "name|count". */
    L top_rows(int hp)
    {
        L out;
        QTreeWidget *t = tree(hp);
        // A group row named Total with count 6 becomes "Total|6".
        for (int i = 0; t && i < t->topLevelItemCount(); i++)
            out.push_back(t->topLevelItem(i)->text(0).toStdString() + "|" + t->topLevelItem(i)->text(1).toStdString());
        return out;
    }
    /* Every row's first column in tree order. */
    L names(int hp)
    {
        L out;
        // The iterator visits every item in pre-order, so child rows come right after their group
        // row.
        for (QTreeWidgetItemIterator it(tree(hp)); *it; ++it)
            out.push_back((*it)->text(0).toStdString());
        return out;
    }
    std::string title(int hp)
    {
        return widget("title", hp)->property("text").toString().toStdString();
    }
    int title_rrggbb(int hp)
    {
        QWidget *w = widget("title", hp);
        // Stays -1 when the conversion below fails.
        int rrggbb = -1;
        // The background's rgb() keeps alpha in its top byte; masking with 0xffffff leaves the 24
        // colour bits, which are passed on as the pixel value to convert.
        EXPECT_EQ(gui__x_pixel_to_rrggbb((int)(w->palette().color(w->backgroundRole()).rgb() & 0xffffff), &rrggbb),
                  E_OK);
        return rrggbb;
    }
    std::string caption(int hp)
    {
        void *shell = nullptr;
        EXPECT_EQ(gui__page_get_main_widget(hp, &shell), E_OK);
        // The caption is the title of the top-level window that holds the page's main widget, not
        // the page's own title element.
        return zWidget(shell)->window()->windowTitle().toStdString();
    }
    /* The heads of the journal lines (without the filter_adv_set lines). */
    static L heads(const std::string &lines)
    {
        L out;
        std::istringstream in(lines);
        for (std::string l; std::getline(in, l);) {
            // Blank lines, lines starting with "***" and filter_adv_set lines are skipped.
            if (l.empty() || l.rfind("***", 0) == 0 || l.rfind("filter_adv_set", 0) == 0)
                continue;
            // The head is everything before the first comma or space, so
            // "filter_set,filter_name=histogram" gives "filter_set"; a line with neither is kept
            // whole.
            out.push_back(l.substr(0, l.find_first_of(", ")));
        }
        return out;
    }
};

TEST_F(LyrHist, features_of_top_one_popup_and_its_title_in_the_layer_colour)
{
    ASSERT_EQ(edt__lyr_fhist_open(edt_num, lyr("top")), E_OK);
    const int hp = entry("top")->fhist_page;
    ASSERT_GE(hp, 0);
    // Queued events have to run before the tree and title are filled in.
    settle();
    EXPECT_EQ(caption(hp), "Features Histogram Popup");
    EXPECT_EQ(top_rows(hp), (L{"Total|6", "Lines|1", "Pads|2", "Surfaces|1", "Arcs|1", "Texts|1"}));
    EXPECT_EQ(title(hp), "Layer :  top");
    // This is the title colour while top is not displayed; it is compared again at the end to
    // prove that the refresh changed it.
    EXPECT_EQ(title_rrggbb(hp), 608585) << "top is not shown";
    /* asked twice: the same popup */
    ASSERT_EQ(edt__lyr_fhist_open(edt_num, lyr("top")), E_OK);
    // Opening the popup a second time reuses the existing page instead of making a new one.
    EXPECT_EQ(entry("top")->fhist_page, hp);
    /* shown: the refresh gives the title top's slot colour */
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    settle();
    // The expected colour follows the same path the popup uses: top's display slot, then the
    // slot's plane, the plane's pixel, and finally rrggbb.
    int slot = -1, plane = 0, mask = 0, colour = 0, pixel = 0;
    ASSERT_EQ(edt__lyr_disp_lyr_of(edt_num, lyr("top"), &slot), E_OK);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(edt__gdisp_disp_lyr_color(edt_num, slot, &plane, &mask, &colour), E_OK);
    ASSERT_EQ(gui__x_plane_color(plane, &pixel), E_OK);
    int expected = 0;
    ASSERT_EQ(gui__x_pixel_to_rrggbb(pixel, &expected), E_OK);
    EXPECT_EQ(title_rrggbb(hp), expected);
    // Without this check the test would still pass if the slot colour happened to equal the colour
    // top has while hidden.
    EXPECT_NE(expected, 608585);
}

TEST_F(LyrHist, the_layer_menu_opens_slots_lines_and_features_popups)
{
    jox_edt_layer_act_struc *acts = nullptr;
    ASSERT_EQ(jox__edt_layer_acts(edt_num, lyr("drill"), &acts), E_OK);
    // Entry 2 of the drill layer's menu actions has to be shown and have a routine; calling that
    // routine opens the slots popup, which is stored in lhist_page.
    ASSERT_EQ(acts[2].shown, 1) << "Slots histogram ... on a drill layer";
    ASSERT_NE(acts[2].rtn, nullptr);
    ASSERT_EQ(acts[2].rtn(edt_num, lyr("drill")), E_OK);
    const int sp = entry("drill")->lhist_page;
    ASSERT_GE(sp, 0);
    settle();
    EXPECT_EQ(caption(sp), "Slots Histogram Popup");
    void *tw = nullptr;
    ASSERT_EQ(gui__page_get_text_widget(sp, "lin_text", &tw), E_OK);
    QTextEdit *t = qobject_cast<QTextEdit *>(zWidget(tw));
    ASSERT_NE(t, nullptr);
    // The drill layer's pads produce a slot total of zero.
    EXPECT_EQ(t->toPlainText().toStdString(), "Total Slots = 0\n") << "its r10 pads are no slots";
    /* a signal layer: the lines popup */
    ASSERT_EQ(edt__lyr_lhist_open(edt_num, lyr("bot")), E_OK);
    settle();
    EXPECT_EQ(caption(entry("bot")->lhist_page), "Lines Histogram Popup");
    /* "Components histogram ..." on a layer that is no component layer */
    ASSERT_EQ(jox__edt_layer_acts(edt_num, lyr("top"), &acts), E_OK);
    // Entry 28 of top's menu opens the features popup, because top is not a component layer.
    ASSERT_NE(acts[28].rtn, nullptr);
    ASSERT_EQ(acts[28].rtn(edt_num, lyr("top")), E_OK);
    ASSERT_GE(entry("top")->fhist_page, 0);
    settle();
    EXPECT_EQ(caption(entry("top")->fhist_page), "Features Histogram Popup");
    /* a component layer: no lines popup */
    EXPECT_EQ(edt__lyr_lhist_open(edt_num, lyr("comp_+_top")), EDT_LYR_STATUS_ARG);
    EXPECT_EQ(entry("comp_+_top")->lhist_page, -1);
}

TEST_F(LyrHist, highlight_clears_the_old_highlight_first_and_select_does_not)
{
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    ASSERT_EQ(edt__lyr_fhist_open(edt_num, lyr("top")), E_OK);
    const int hp = entry("top")->fhist_page;
    settle();
    QTreeWidgetItem *pads = nullptr;
    for (int i = 0; i < tree(hp)->topLevelItemCount(); i++)
        if (tree(hp)->topLevelItem(i)->text(0) == "Pads")
            pads = tree(hp)->topLevelItem(i);
    ASSERT_NE(pads, nullptr);
    // Only the Pads group row is selected, not the pads under it.
    pads->setSelected(true); /* the group row, as the user picks it */
    std::string lines;
    click(button("highlight", hp), &lines);
    // The clear comes first, followed by two filter_set/filter_highlight pairs.
    EXPECT_EQ(heads(lines), (L{"clear_highlight", "filter_set", "filter_highlight", "filter_set", "filter_highlight"}))
        << lines;
    EXPECT_NE(lines.find("filter_name=histogram"), std::string::npos) << lines;
    int hl = NULL_DID, num_tags = 0, count = 0;
    const edt_tag_struc *tags = nullptr;
    // The highlight layer's feature count shows what actually lit up.
    ASSERT_EQ(edt__gdisp_hl_state(edt_num, &hl, &tags, &num_tags), E_OK);
    ASSERT_EQ(dml__f_count(hl, &count), E_OK);
    EXPECT_EQ(count, 2) << "the two pads light up";
    click(button("select", hp), &lines);
    const L h = heads(lines);
    ASSERT_FALSE(h.empty());
    // Select starts straight with filter_set; nothing clears the highlight first.
    EXPECT_EQ(h[0], "filter_set") << "Select keeps the highlight";
    EXPECT_EQ(std::count(h.begin(), h.end(), "clear_highlight"), 0);
    int n = 0;
    ASSERT_EQ(edt__fselect_count(edt_num, &n), E_OK);
    EXPECT_EQ(n, 2);
    click(button("unhighlight", hp), &lines);
    EXPECT_EQ(heads(lines), (L{"clear_highlight"}));
    // The selection is cleared so it does not carry over past this test.
    edt__fselect_clear(edt_num, NULL_DID, 0, 1);
}

TEST_F(LyrHist, units_rebuild_the_visible_popups_and_a_hidden_one_when_it_is_shown)
{
    ASSERT_EQ(edt__lyr_fhist_open(edt_num, lyr("top")), E_OK);
    ASSERT_EQ(edt__lyr_fhist_open(edt_num, lyr("bot")), E_OK);
    const int top = entry("top")->fhist_page, bot = entry("bot")->fhist_page;
    settle();
    // Both trees are captured in inches, after settle has filled them.
    const L inch_top = names(top), inch_bot = names(bot);
    // bot is hidden before the units change, so only top counts as visible.
    ASSERT_EQ(gui__page_hide(bot), E_OK);
    ASSERT_EQ(run_edt("units,type=mm"), E_OK);
    EXPECT_NE(names(top), inch_top) << "visible: rebuilt in millimetres";
    // The hidden page's tree is left exactly as it was.
    EXPECT_EQ(names(bot), inch_bot) << "hidden: not rebuilt";
    // Opening bot's popup again shows it and rebuilds it in the current units.
    ASSERT_EQ(edt__lyr_fhist_open(edt_num, lyr("bot")), E_OK);
    EXPECT_NE(names(bot), inch_bot) << "rebuilt when shown";
    ASSERT_EQ(run_edt("units,type=inch"), E_OK);
    // Switching back to inches gives exactly the same names, so each rebuild depends only on the
    // units.
    EXPECT_EQ(names(top), inch_top);
}

} // namespace
