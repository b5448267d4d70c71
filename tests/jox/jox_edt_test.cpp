/* The editor window, offscreen, built by "open_entity" of pcb in a copy of the
 * sample job: caption, icon, size and the drawing areas in plane 0's colour;
 * the colour dialog with Apply, Save and Cancel; menus and the View entries;
 * the tool bar, the Control Popup and the Pan XY Popup read from the journal;
 * messages, the guide line's typed input and the point stack; clocks,
 * "Selected" counts, layer-coloured labels and closing. */
#include "jox_edt_fixture.h"
#include "../gui/gui_modal_answer.h"
#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gui.h"
#include "jox.h"
#include "wox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace edt_fx;

namespace {

/* The share of an image's pixels equal to a colour. */
double share(const QImage &img, QRgb c)
{
    // A null image counts as no match, which also keeps the division below from running on a zero
    // pixel count.
    if (img.isNull())
        return 0;
    // Only the low 24 colour bits are compared, so an alpha byte in either value never breaks a
    // match; the count is a long long so that large areas cannot overflow it.
    long long n = 0;
    for (int y = 0; y < img.height(); y++)
        for (int x = 0; x < img.width(); x++)
            n += (img.pixel(x, y) & 0xffffff) == (c & 0xffffff);
    // The result is a fraction from 0 to 1. For example, a 100 by 50 image with 4500 matching
    // pixels gives 0.9, which is the threshold most tests below require.
    return double(n) / (double(img.width()) * img.height());
}

// The time the test clock reports, changed by hand between ticks so that the clock test decides
// when a minute has passed.
long long ticks = 1000;
// Installed through jox__edt_set_clock in place of the real clock, it returns whatever the test
// last stored in ticks.
long long test_clock(void)
{
    return ticks;
}

// A record of the ids passed to select_window: four slots filled as a ring, with num_selected
// counting every call, so the windows-menu test can check both the id and how many times the
// routine ran.
int selected_ids[4];
int num_selected = 0;
int first_id(int *id_p)
{
    *id_p = JOX_EDT_WIN_MENU_FIRST;
    return E_OK;
}
int select_window(int id)
{
    // The modulo keeps more than four calls inside the array; num_selected still counts them all.
    selected_ids[num_selected++ % 4] = id;
    return E_OK;
}

/* ---- the window ---- */

TEST_F(Editor, the_window_shows_the_step_with_its_caption_size_and_overview)
{
    void *main = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(pd(), &main), E_OK);
    // The page's main widget sits inside the editor's top-level window, which holds the caption,
    // icon and size checked below.
    QWidget *top = zWidget(main)->window();
    EXPECT_EQ(top->windowTitle().toStdString(), "HXT++ Viewer: demo [Step: pcb]") << "not \"pcb of demo\"";
    EXPECT_FALSE(top->windowIcon().isNull());
    /* 880 by 600, unless the screen is smaller */
    const QRect screen = top->screen()->availableGeometry();
    // The tolerance of 8 pixels allows for window-manager rounding; min() covers screens smaller
    // than 880 by 600.
    EXPECT_NEAR(top->width(), std::min(880, screen.width()), 8);
    EXPECT_NEAR(top->height(), std::min(600, screen.height()), 8);
    EXPECT_EQ(text_of("select_f"), "Selected : 0");
    const QImage main_img = saved("main_da");
    ASSERT_FALSE(main_img.isNull());
    // At least 90% of the main drawing area must be in plane 0's colour, so a few pixels of
    // outline or datum mark do not fail the check.
    EXPECT_GE(share(main_img, plane0()), 0.9);
    /* the overview shows the part the main area shows, filled in the colour
     * of plane 1: after zooming home that is the whole step */
    const QImage overview = saved("overview_da");
    ASSERT_FALSE(overview.isNull());
    int shown_color = 0;
    // The plane colour comes back as a pixel value, so it is compared to image pixels with the
    // same 24-bit mask.
    ASSERT_EQ(gui__x_plane_color(1, &shown_color), E_OK);
    const int w = overview.width(), h = overview.height();
    /* the step's outline and datum mark (items, plane 5) run through the
     * middle, where the step's origin lies: look just beside them */
    EXPECT_EQ(overview.pixel(w / 2 - 10, h / 2 + 10) & 0xffffff, (QRgb)shown_color & 0xffffff);
    // Two pixels in from the left edge, halfway down, is the margin outside the step, which keeps
    // the background colour.
    EXPECT_EQ(overview.pixel(2, h / 2) & 0xffffff, plane0() & 0xffffff) << "the overview's margin";
    EXPECT_GT(share(overview, (QRgb)shown_color), 0.1);
    /* the component search starts hidden, the popups exist hidden */
    int shown = 1;
    ASSERT_EQ(gui__page_element_visible(pd(), "comp_search_da", &shown), E_OK);
    EXPECT_EQ(shown, 0);
    // Both popup pages must already exist (a page number of 0 or more) while still hidden.
    ASSERT_GE(win()->msg_page, 0);
    ASSERT_GE(win()->info_page, 0);
    ASSERT_EQ(gui__page_is_shown(win()->msg_page, &shown), E_OK);
    EXPECT_EQ(shown, 0);
}

TEST_F(Editor, closing_destroys_the_window_with_its_shell)
{
    void *main = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(pd(), &main), E_OK);
    // A QPointer turns null once its widget is deleted, which is how the end of the test sees that
    // the window was destroyed rather than just hidden.
    QPointer<QWidget> top = zWidget(main)->window();
    ASSERT_FALSE(top.isNull());
    // Closing prints to stderr. Capturing it keeps the test output quiet, and the matching Get
    // call ends the capture, since only one capture can be open at a time.
    testing::internal::CaptureStderr();
    ASSERT_EQ(edt__data_close(edt_num), E_OK);
    testing::internal::GetCapturedStderr();
    // Qt deletes widgets through queued events, so the event loop must run before the QPointer can
    // be null.
    settle();
    EXPECT_TRUE(top.isNull()) << "no orphan window";
}

TEST_F(Editor, the_close_box_hides_the_window_and_open_entity_brings_it_back)
{
    std::string lines;
    // The close callback must journal editor_page_close and only hide the page, so the same record
    // can be shown again.
    ASSERT_EQ(journal([&] { return jox__edt_page_close_cb(pd(), "close", nullptr); }, &lines), E_OK);
    EXPECT_NE(lines.find("editor_page_close"), std::string::npos) << lines;
    int shown = 1;
    ASSERT_EQ(gui__page_is_shown(pd(), &shown), E_OK);
    EXPECT_EQ(shown, 0);
    // Running the same open_entity line on a hidden editor makes it shown again, not a second
    // window.
    ASSERT_EQ(run_line("open_entity,job=demo,type=step,name=pcb"), E_OK);
    ASSERT_EQ(gui__page_is_shown(pd(), &shown), E_OK);
    EXPECT_EQ(shown, 1);
}

TEST_F(Editor, the_clock_refreshes_at_the_first_tick_and_after_60_seconds)
{
    ASSERT_EQ(jox__edt_set_clock(test_clock), E_OK);
    // The first tick after installing the clock always refreshes the time label, whatever the
    // value.
    ticks = 30; /* 00:00:30 */
    jox__edt_tick();
    const std::string first = text_of("time");
    ticks = 89; /* another minute, 59 seconds later: not refreshed */
    // jox__edt_tick returns the seconds since the last refresh: 89 - 30 = 59, which is under a
    // minute, so the label keeps its text.
    EXPECT_EQ(jox__edt_tick(), 59);
    EXPECT_EQ(text_of("time"), first);
    ticks = 90;
    // 90 - 30 = 60 reaches the minute, so the label is refreshed and differs from the first text.
    EXPECT_EQ(jox__edt_tick(), 60);
    EXPECT_NE(text_of("time"), first);
    // Installing nullptr here clears the test clock so later tests do not read ticks.
    jox__edt_set_clock(nullptr);
}

TEST_F(Editor, a_selection_change_flags_every_editor_of_the_step)
{
    // The select callback only raises sel_changed. jox__edt_show_selected then redraws the
    // "Selected" count and lowers the flag again.
    ASSERT_EQ(jox__edt_select_cb(PCB), E_OK);
    EXPECT_EQ(win()->sel_changed, 1);
    ASSERT_EQ(jox__edt_show_selected(), E_OK);
    EXPECT_EQ(win()->sel_changed, 0);
    EXPECT_EQ(text_of("select_f"), "Selected : 0");
}

/* A second record on the same step (a page-only record, the only way one
 * step gets two records): a selection change flags both, the second time
 * through the remembered editor too. */
TEST_F(Editor, a_selection_change_flags_a_second_editor_of_the_step_too)
{
    int second = -1;
    // The sixth argument here is 3, where the fixture's window uses another value; the record
    // comes back in second and must differ from edt_num.
    ASSERT_EQ(edt__data_open(PCB, "demo", nullptr, "pcb", 0, 3, nullptr, nullptr, nullptr, 0, &second), E_OK);
    ASSERT_GE(second, 0);
    ASSERT_NE(second, edt_num);
    ASSERT_NE(jox__edt_win(second), nullptr);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        // Both flags are cleared before each round, so a 1 afterwards can only come from this
        // round's callback.
        win()->sel_changed = jox__edt_win(second)->sel_changed = 0;
        ASSERT_EQ(jox__edt_select_cb(PCB), E_OK);
        EXPECT_EQ(win()->sel_changed, 1);
        EXPECT_EQ(jox__edt_win(second)->sel_changed, 1);
    }
    // The extra record is freed so the fixture's teardown finds only its own editor.
    EXPECT_EQ(edt__data_free_num(second), E_OK);
}

TEST_F(Editor, a_layer_not_displayed_colours_its_label_608585)
{
    int top = NULL_DID;
    ASSERT_EQ(jox__db_get_layer_id(PCB, "top", &top), E_OK);
    // Binding the "select_f" label to the top layer colours its background from that layer's
    // state, which must match gui__x_color_pixel(608585) in its 24 colour bits.
    ASSERT_EQ(jox__edt_set_layer_elem(edt_num, top, pd(), "select_f", "top"), E_OK);
    QWidget *w = widget("select_f");
    EXPECT_EQ(w->palette().color(w->backgroundRole()).rgb() & 0xffffff, (QRgb)gui__x_color_pixel(608585) & 0xffffff);
    // A null element name is refused with JOX_EDT_STATUS_ARG.
    EXPECT_EQ(jox__edt_set_layer_elem(edt_num, top, pd(), nullptr, "x"), JOX_EDT_STATUS_ARG);
}

TEST_F(Editor, popups_are_dialogs_under_a_page_or_main_pages)
{
    // The element table and page are static, so they outlive the popups that may keep pointers to
    // them after this call returns.
    static gui_page_e_struc one[2] = {};
    one[0].type = GUI_PAGE_E_BUTTON;
    one[0].name = "b";
    one[0].text = "B";
    one[0].sensitive = 1;
    static gui_page_struc page{};
    int dialog = -1, main = -1;
    // The last argument is 0 here, creating a dialog under the editor page's main_da; the second
    // call passes page -1, no element and 1, giving a main page of its own with a 100 by 100 size.
    ASSERT_EQ(jox__edt_create_popup(edt_num, pd(), "main_da", &page, one, "T", 0, 0, 0, 0, &dialog, 0), E_OK);
    ASSERT_EQ(jox__edt_create_popup(edt_num, -1, nullptr, &page, one, "T2", 0, 0, 100, 100, &main, 1), E_OK);
    // Both kinds of popup are registered to the editor, so jox__edt_of_page maps each popup page
    // back to edt_num.
    EXPECT_EQ(jox__edt_of_page(dialog), edt_num);
    EXPECT_EQ(jox__edt_of_page(main), edt_num);
    int shown = 1;
    ASSERT_EQ(gui__page_is_shown(dialog, &shown), E_OK);
    EXPECT_EQ(shown, 0) << "hidden unless asked";
    // A null title is refused with JOX_EDT_STATUS_ARG.
    EXPECT_EQ(jox__edt_create_popup(edt_num, pd(), "main_da", &page, one, nullptr, 0, 0, 0, 0, &dialog, 0),
              JOX_EDT_STATUS_ARG);
    // The main-page popup is destroyed here by hand; the dialog is left to its parent page.
    gui__page_destroy(main, 1);
}

/* ---- colours ---- */

class ColorDialog : public Editor
{
protected:
    // Only a visible dialog counts, so a closed one left among the top-level widgets is not
    // returned; the result is nullptr when none is open.
    qdlgColorSetExt *dialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<qdlgColorSetExt *>(w))
                if (d->isVisible())
                    return d;
        return nullptr;
    }
    /* Answers the next modal box with Ok or Cancel. */
    static void answer(bool ok)
    {
        // The handler must be registered before the click that opens the box, because the box is
        // modal and blocks until it is answered.
        onModalOf<QMessageBox>(
            [ok](QMessageBox *box) { box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click(); });
    }
};

TEST_F(ColorDialog, apply_paints_the_areas_and_save_keeps_them_for_new_windows)
{
    ASSERT_EQ(jox__edt_colors_popup(edt_num), E_OK);
    qdlgColorSetExt *d = dialog();
    ASSERT_NE(d, nullptr);
    /* BG chosen as 990000 through "Set Colors ..." */
    qdlgColorSetExt::chooseColor = [](const QColor &) { return QColor(255, 0, 0); };
    d->ListBox_Layers->setCurrentRow(0);
    d->PushButton_setColor->click();
    testing::internal::CaptureStderr();
    // Apply prints to stderr, so that output is captured and dropped; settle() then lets the
    // repaint reach the saved image.
    d->PushButton_Apply->click();
    testing::internal::GetCapturedStderr();
    settle();
    // 990000 is the value the chosen colour takes in the colours file, so its pixel is what
    // main_da must show.
    const QRgb red = (QRgb)gui__x_color_pixel(990000);
    const QImage img = saved("main_da");
    EXPECT_GE(share(img, red), 0.9) << std::hex << img.pixel(5, 5) << " " << red << " " << plane0();

    /* Cancel in the question leaves the file */
    answer(false);
    d->PushButton_Save->click();
    EXPECT_FALSE(fs::exists(colors_file()));
    answer(true);
    d->PushButton_Save->click();
    ASSERT_TRUE(fs::exists(colors_file()));
    std::ifstream in(colors_file());
    std::string first;
    std::getline(in, first);
    // Save writes BG first as "rrggbb name", so the first line carries the applied background.
    EXPECT_EQ(first, "990000 BG");
    d->close();

    /* a new window reads the file */
    ASSERT_EQ(jox__edt_colors_set(-1, 1, nullptr), E_OK);
    // TearDown runs early here; open_entity then builds a fresh window, and edt_num is found again
    // through the step.
    TearDown();
    ASSERT_EQ(run_line("open_entity,job=demo,type=step,name=pcb"), E_OK);
    ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
    settle();
    EXPECT_GE(share(saved("main_da"), red), 0.9);
    // Setting the colours once more at the end keeps the saved ones from reaching later tests.
    jox__edt_colors_set(-1, 1, nullptr);
}

TEST_F(ColorDialog, without_a_colours_file_the_window_has_the_built_in_colours)
{
    EXPECT_FALSE(fs::exists(colors_file()));
    int pixel = 0;
    ASSERT_EQ(gui__x_plane_color(0, &pixel), E_OK);
    int rrggbb = -1;
    ASSERT_EQ(gui__x_pixel_to_rrggbb(pixel, &rrggbb), E_OK);
    int builtin[8];
    ASSERT_EQ(edt__gdisp_get_plane_colors(builtin), E_OK);
    // Plane 0's pixel, turned back to rrggbb, must equal the first of the eight built-in plane
    // colours when no colours file exists.
    EXPECT_EQ(rrggbb, builtin[0]);
    EXPECT_GE(share(saved("main_da"), plane0()), 0.9);
}

TEST_F(ColorDialog, recall_gives_the_colours_of_the_last_ok)
{
    ASSERT_EQ(jox__edt_colors_popup(edt_num), E_OK);
    int px[8], got[8];
    for (int i = 0; i < 8; i++)
        px[i] = (int)gui__x_color_pixel(i == 0 ? 9900 : 99);
    testing::internal::CaptureStderr();
    // Ok stores this set as the one to recall. The following Apply changes plane 0 to 990099 but
    // must not replace that stored set.
    ASSERT_EQ(jox__edt_colors_ok_cb(edt_num, px), E_OK);
    px[0] = (int)gui__x_color_pixel(990099);
    ASSERT_EQ(jox__edt_colors_apply_cb(edt_num, px), E_OK);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(jox__edt_colors_recall_cb(edt_num, got), E_OK);
    // Recall returns the Ok set, so plane 0 is 9900 and not the later 990099.
    EXPECT_EQ(got[0] & 0xffffff, gui__x_color_pixel(9900) & 0xffffff);
    if (qdlgColorSetExt *d = dialog())
        d->close();
    jox__edt_colors_set(-1, 1, nullptr);
}

/* A new window takes its colours from the first site level that holds a
 * colours file: the user's own (the colour dialog's Save) before the
 * system level's default file of the installation. */
TEST_F(ColorDialog, a_new_window_takes_the_user_colours_else_the_system_level_ones_without_an_error)
{
    const std::string installation = std::string(JOX_SOURCE_DIR) + "/installation";
    const std::string other_root = work() + "/other_root";
    fs::create_directories(other_root + "/sys");
    // A second site root whose sys/colors sets BG to 9900 and 99 for the rest, so it differs from
    // the installation's file.
    std::ofstream(other_root + "/sys/colors") << "# another site\n9900 BG\n99 L1\n99 L2\n99 L3\n99 L4\n99 RB\n99 HL\n99 SL\n";
    // The old CORSANE_DIR is saved as a string, because the pointer from getenv may not stay valid
    // after setenv.
    const char *root_was = std::getenv("CORSANE_DIR");
    const std::string root_before = root_was ? root_was : "";
    struct {
        const char *id;
        std::string root;       /* the site root whose "sys" level is searched */
        const char *user_colors; /* the user's own file, nullptr for none */
        int bg;                  /* the background the new window shows */
    } cases[] = {
        {"the installation's system level", installation, nullptr, 0},
        {"another system level", other_root, nullptr, 9900},
        {"the user's own file before the system level", other_root, "990000 BG\n", 990000},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(fs::exists(c.root + "/sys/colors"));
        // gen__kavro_reset is called after each change of CORSANE_DIR, and again at the end after
        // it is put back.
        setenv("CORSANE_DIR", c.root.c_str(), 1);
        gen__kavro_reset();
        // Any user file left by the case before is removed first, so only this case's file, if
        // any, is read.
        fs::remove(colors_file());
        if (c.user_colors)
            std::ofstream(colors_file()) << c.user_colors;
        TearDown();
        std::string lines;
        // The line runs outside any editor, with GEN_LINE_GROUP_NULL, as a fresh start would, and
        // its journal is kept to check for error text.
        ASSERT_EQ(journal_of(
                      [] {
                          return gen__line_run("open_entity,job=demo,type=step,name=pcb", GEN_LINE_GROUP_NULL, 0,
                                               nullptr, nullptr, 0, nullptr, -1);
                      },
                      &lines),
                  E_OK);
        ASSERT_EQ(edt__data_find_stp(PCB, &edt_num), E_OK);
        settle();
        // A missing user file is normal here, not an error: the journal must mention neither the
        // missing colours file nor ERROR.
        EXPECT_EQ(lines.find("colors file does not exist"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("ERROR"), std::string::npos) << lines;
        int rrggbb = -1;
        // The plane 0 pixel turned back to rrggbb must equal the case's BG, and the area must be
        // at least 90% that colour.
        ASSERT_EQ(gui__x_pixel_to_rrggbb((int)plane0(), &rrggbb), E_OK);
        EXPECT_EQ(rrggbb, c.bg);
        EXPECT_GE(share(saved("main_da"), (QRgb)gui__x_color_pixel(c.bg)), 0.9);
        fs::remove(colors_file());
    }
    // The saved CORSANE_DIR is put back, so later tests search the same site root as before.
    setenv("CORSANE_DIR", root_before.c_str(), 1);
    gen__kavro_reset();
    jox__edt_colors_set(-1, 1, nullptr);
}

/* The installation's system-level colours file holds the eight built-in
 * plane colours, so that a site without files of its own looks the same. */
TEST_F(ColorDialog, the_installation_colours_file_holds_the_built_in_colours)
{
    int builtin[8], from_file[8];
    ASSERT_EQ(jox__edt_colors_set(-1, 1, nullptr), E_OK);
    ASSERT_EQ(edt__gdisp_get_plane_colors(builtin), E_OK);
    std::ifstream in(std::string(JOX_SOURCE_DIR) + "/installation/sys/colors");
    ASSERT_TRUE(in.good());
    /* the file's order: BG, L1, L2, L3, L4, RB, HL, SL */
    const int plane_of[8] = {0, 1, 2, 3, 4, 7, 5, 6};
    const char *const names[8] = {"BG", "L1", "L2", "L3", "L4", "RB", "HL", "SL"};
    for (int i = 0; i < 8; i++) {
        std::string name;
        // Each entry reads as a number and then its name; a short file fails the ASSERT instead of
        // comparing garbage.
        ASSERT_TRUE(in >> from_file[plane_of[i]] >> name);
        EXPECT_EQ(name, names[i]);
    }
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(from_file[i], builtin[i]) << "plane " << i;
}

/* ---- menus ---- */

TEST_F(Editor, view_entries_hide_and_show_the_layer_areas)
{
    int visible = 0;
    QWidget *main_da = widget("main_da");
    const int wide = main_da->width();
    // Entry 1000 toggles the layer area: the first call hides lyrs_da and the second shows it
    // again.
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1000), E_OK);
    ASSERT_EQ(gui__page_element_visible(pd(), "lyrs_da", &visible), E_OK);
    EXPECT_EQ(visible, 0);
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1000), E_OK);
    ASSERT_EQ(gui__page_element_visible(pd(), "lyrs_da", &visible), E_OK);
    EXPECT_EQ(visible, 1);

    // 1000 is pressed a third time, leaving lyrs_da hidden; 1001 then hides lyrs_form, and main_da
    // grows into the freed space.
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1000), E_OK);
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1001), E_OK);
    settle();
    ASSERT_EQ(gui__page_element_visible(pd(), "lyrs_form", &visible), E_OK);
    EXPECT_EQ(visible, 0);
    EXPECT_GT(main_da->width(), wide);
    ASSERT_EQ(jox__edt_menu_action(edt_num, 1001), E_OK);
    ASSERT_EQ(gui__page_element_visible(pd(), "lyrs_form", &visible), E_OK);
    EXPECT_EQ(visible, 1);
    // After three presses of 1000 its menu check is off, which matches the hidden layer area.
    int checked = -1, id = 0;
    ASSERT_EQ(gui__page_menu_get_check(pd(), "menubar", 1000, &checked, &id), E_OK);
    EXPECT_EQ(checked, 0);
}

TEST_F(Editor, windows_menu_ids_reach_only_the_windows_routine)
{
    // The stub routines replace the job pages' first-id, select and get routines; nullptr is given
    // for the get routine.
    ASSERT_EQ(jox__edt_set_callbacks((void *)first_id, (void *)select_window, nullptr), E_OK);
    num_selected = 0;
    gui_page_resp_struc r{};
    // An id three past the first windows-menu id goes to the select routine exactly once and
    // unchanged.
    r.r.menubar.id = JOX_EDT_WIN_MENU_FIRST + 3;
    ASSERT_EQ(jox__edt_menu_cb(pd(), "menubar", &r), E_OK);
    EXPECT_EQ(num_selected, 1);
    EXPECT_EQ(selected_ids[0], JOX_EDT_WIN_MENU_FIRST + 3);
    // A number that is neither a menu entry nor a windows-menu id is refused, and the select
    // routine is not called.
    r.r.menubar.id = 4711;
    EXPECT_EQ(jox__edt_menu_cb(pd(), "menubar", &r), JOX_EDT_MENU_STATUS_ARG) << "an unlisted number";
    EXPECT_EQ(num_selected, 1);
    // The wox routines are put back so later tests reach the real job pages.
    jox__edt_set_callbacks((void *)wox__page_win_menu_first_id, (void *)wox__page_win_menu_select,
                           (void *)wox__page_win_menu_get);
}

TEST_F(Editor, menu_entries_run_their_commands_and_open_their_popups)
{
    const struct {
        int num;
        const char *line;
    } cases[] = {{1100, "clear_highlight"}, {1101, "sel_reverse"}, {1003, "zoom_selected"}, {1005, "zoom_refresh"}};
    // The top layer is displayed and made the work layer first, so the selection entries have a
    // layer to act on.
    ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
    ASSERT_EQ(run_edt("work_layer,name=top"), E_OK) << "the selection works on the affected layers";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.num);
        std::string lines;
        ASSERT_EQ(journal([&] { return jox__edt_menu_action(edt_num, c.num); }, &lines), E_OK);
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
    }
    // Entry 402 opens the Control Popup. Its 20 option rows are then counted by name.
    ASSERT_EQ(jox__edt_menu_action(edt_num, 402), E_OK);
    ASSERT_GE(win()->control_page, 0);
    int shown = 0;
    ASSERT_EQ(gui__page_is_shown(win()->control_page, &shown), E_OK);
    EXPECT_EQ(shown, 1);
    int rows = 0;
    for (const char *n : {"width_mode", "negative_data", "multi_layer", "sr_mode", "drill_mode", "text_mode",
                          "units", "pv_mode", "fhist_mode", "lhist_mode", "cursor_mode", "profile_mode",
                          "dimdisp_mode", "chaindisp_mode", "compdisp_mode", "dimdispmsg_mode",
                          "use_placed_comp_only", "display_comp_outline_mode", "display_pre_rlq_components",
                          "display_fs_and_smt_direction"})
        rows += gui__page_element_exists(win()->control_page, n) ? 1 : 0;
    EXPECT_EQ(rows, 20);
    // A negative number and entry 1002 both return E_OK.
    EXPECT_EQ(jox__edt_menu_action(edt_num, -5), E_OK);
    EXPECT_EQ(jox__edt_menu_action(edt_num, 1002), E_OK);
}

TEST_F(Editor, notes_and_step_entries_are_refused_in_a_symbol_editor)
{
    int sym = NULL_DID, sym_edt = -1;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "s1", JOB, 0, &sym), E_OK);
    testing::internal::CaptureStderr();
    // The sixth argument is 1 here; the title passed in gives the caption's first part, checked
    // below as "HXT++ Viewer: demo [Sym: s1]".
    ASSERT_EQ(edt__data_open(sym, "", "", "", 0, 1, nullptr, "", "HXT++ Viewer", 0, &sym_edt), E_OK);
    // Entries 312 and 503 return JOX_EDT_MENU_STATUS_SYM in a symbol editor, while 312 runs in the
    // step editor.
    EXPECT_EQ(jox__edt_menu_action(sym_edt, 312), JOX_EDT_MENU_STATUS_SYM);
    EXPECT_EQ(jox__edt_menu_action(sym_edt, 503), JOX_EDT_MENU_STATUS_SYM);
    EXPECT_EQ(jox__edt_menu_action(edt_num, 312), E_OK);
    /* "Profile center" needs a step: the bell, the guide line kept */
    const int bells = jox__edt_bells();
    ASSERT_EQ(jox__edt_guide(sym_edt, "Point"), E_OK);
    // The call still returns E_OK for a symbol, but it rings the bell once and gives no guide
    // point.
    EXPECT_EQ(jox__edt_guide_spec_ok(sym_edt, "Profile center"), E_OK);
    EXPECT_EQ(jox__edt_bells(), bells + 1);
    EXPECT_EQ(jox__edt_win(sym_edt)->guide_present, 0);
    void *main = nullptr;
    ASSERT_EQ(gui__page_get_main_widget(edt__data_rec(sym_edt)->page, &main), E_OK);
    EXPECT_EQ(zWidget(main)->window()->windowTitle().toStdString(), "HXT++ Viewer: demo [Sym: s1]");
    edt__data_close(sym_edt);
    // The symbol is deleted after its editor is closed, and the stderr capture opened above is
    // only ended after both.
    dml__data_delete(sym);
    testing::internal::GetCapturedStderr();
}

TEST_F(Editor, the_layer_popup_offers_the_entries_of_the_layer)
{
    int comp = NULL_DID, drill = NULL_DID;
    ASSERT_EQ(jox__db_get_layer_id(PCB, "drill", &drill), E_OK);
    ASSERT_EQ(jox__db_get_layer_id(PCB, "top", &comp), E_OK);
    dml_data_arg c = DML_ARG("lyr_comp", 1);
    // Marking top as a component layer with lyr_comp = 1 shows entry 28 and hides entries 0 to 2;
    // lyr_comp is reset to 0 afterwards.
    ASSERT_EQ(dml__data_set(comp, &c, 1), E_OK);
    jox_edt_layer_act_struc *acts = nullptr;
    ASSERT_EQ(jox__edt_layer_acts(edt_num, comp, &acts), E_OK);
    EXPECT_EQ(acts[28].shown, 1);
    EXPECT_EQ(acts[0].shown + acts[1].shown + acts[2].shown, 0);
    dml_data_arg c0 = DML_ARG("lyr_comp", 0);
    ASSERT_EQ(dml__data_set(comp, &c0, 1), E_OK);

    /* without step-and-repeat rows "(+S&R)" is unusable; with rows a drill layer has all three */
    ASSERT_EQ(jox__edt_layer_acts(edt_num, drill, &acts), E_OK);
    EXPECT_EQ(acts[0].shown, 1);
    // Entry 1 is the "(+S&R)" one, hidden while the step has no step-and-repeat rows.
    EXPECT_EQ(acts[1].shown, 0);
    EXPECT_EQ(acts[2].shown, 1);
    dml_sr_line_struc row{};
    int other = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "coupon", JOB, 0, &other), E_OK);
    // One row repeating the new "coupon" step once in x and y is enough to show all three drill
    // entries.
    row.id = other;
    row.nx = row.ny = 1;
    dml_sr_struc sr{&row, 1};
    dml_data_arg a = DML_ARG("sr", &sr);
    ASSERT_EQ(dml__data_set(PCB, &a, 1), E_OK);
    ASSERT_EQ(jox__edt_layer_acts(edt_num, drill, &acts), E_OK);
    EXPECT_EQ(acts[0].shown + acts[1].shown + acts[2].shown, 3);
    // An empty step-and-repeat table is set back and the coupon deleted, so other tests see the
    // step as before.
    dml_sr_struc none{nullptr, 0};
    dml_data_arg b = DML_ARG("sr", &none);
    ASSERT_EQ(dml__data_set(PCB, &b, 1), E_OK);
    dml__data_delete(other);
}

/* ---- tool bar and display options ---- */

TEST_F(Editor, pan_buttons_pan_90_percent_and_10_with_shift)
{
    gui_page_event_struc ev{};
    gui_page_resp_struc r{};
    r.event = &ev;
    std::string lines;
    // With no modifier in the event state a pan button journals percent=90.
    ASSERT_EQ(journal([&] { return jox__edt_nav_button_cb(pd(), "pan_left", &r); }, &lines), E_OK);
    EXPECT_NE(lines.find("pan_left,percent=90"), std::string::npos) << lines;
    // State 1 is the shift modifier, and the same button then pans 10 percent.
    ev.state = 1;
    ASSERT_EQ(journal([&] { return jox__edt_nav_button_cb(pd(), "pan_left", &r); }, &lines), E_OK);
    EXPECT_NE(lines.find("pan_left,percent=10"), std::string::npos) << lines;
    ASSERT_EQ(journal([&] { return jox__edt_nav_button_cb(pd(), "zoom_home", &r); }, &lines), E_OK);
    EXPECT_NE(lines.find("zoom_home"), std::string::npos) << lines;
}

TEST_F(Editor, letters_in_pan_xy_restore_the_old_x_and_run_nothing)
{
    ASSERT_EQ(jox__edt_pan_xy_cb(pd(), "pan_xy", nullptr), E_OK);
    const int pop = win()->panxy_page;
    ASSERT_GE(pop, 0);
    ASSERT_EQ(gui__page_set_text(pop, "pan_xy_x", "1"), E_OK);
    ASSERT_EQ(gui__page_set_text(pop, "pan_xy_y", "2"), E_OK);
    std::string lines;
    // Numbers in the fields journal pan_center with the typed x.
    ASSERT_EQ(journal([&] { return jox__edt_pan_xy_goto_cb(pop, "pan_xy_goto", nullptr); }, &lines), E_OK);
    EXPECT_NE(lines.find("pan_center,x=1"), std::string::npos) << lines;
    char shown[64] = "";
    ASSERT_EQ(gui__page_get_text(pop, "pan_xy_x", shown, sizeof(shown)), E_OK);
    const std::string before = shown;
    // With letters in x the goto fails, journals no pan_center, and puts back the x it showed
    // before.
    ASSERT_EQ(gui__page_set_text(pop, "pan_xy_x", "abc"), E_OK);
    EXPECT_NE(journal([&] { return jox__edt_pan_xy_goto_cb(pop, "pan_xy_goto", nullptr); }, &lines), E_OK);
    EXPECT_EQ(lines.find("pan_center"), std::string::npos) << lines;
    ASSERT_EQ(gui__page_get_text(pop, "pan_xy_x", shown, sizeof(shown)), E_OK);
    EXPECT_EQ(std::string(shown), before);
}

TEST_F(Editor, orientation_buttons_run_display_transform)
{
    ASSERT_EQ(jox__edt_display_trans_cb(pd(), "display_trans", nullptr), E_OK);
    const int pop = win()->orient_page;
    ASSERT_GE(pop, 0);
    // client_data picks the transform: 1 to 4 give the fixed angle and mirror pairs below, and 0
    // resets.
    const struct {
        int client;
        const char *line;
    } cases[] = {{1, "display_transform,angle=0,mirror=yes"},
                 {2, "display_transform,angle=270,mirror=no"},
                 {3, "display_transform,angle=90,mirror=no"},
                 {4, "display_transform,angle=180,mirror=yes"},
                 {0, "display_transform_reset"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.client);
        gui_page_resp_struc r{};
        r.client_data = c.client;
        std::string lines;
        ASSERT_EQ(journal([&] { return jox__edt_orient_cb(pop, "b", &r); }, &lines), E_OK);
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
    }
    gui_page_resp_struc bad{};
    // A client value outside 0 to 4 is refused with JOX_EDT_STATUS_ARG.
    bad.client_data = 9;
    EXPECT_EQ(jox__edt_orient_cb(pop, "b", &bad), JOX_EDT_STATUS_ARG);
}

/* The orientation of the display: pressing a mirror button twice (or
 * rotating four times) gives the first orientation back. */
TEST_F(Editor, orientation_buttons_pressed_again_give_the_first_orientation_back)
{
    ASSERT_EQ(jox__edt_display_trans_cb(pd(), "display_trans", nullptr), E_OK);
    const int pop = win()->orient_page;
    ASSERT_GE(pop, 0);
    const struct {
        const char *id;
        int client, presses;
    } cases[] = {{"mirror", 1, 2}, {"mirrorx", 4, 2}, {"rotate_right", 3, 4}, {"rotate_left", 2, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The transform is copied before pressing, because disp_trans changes in place.
        const mat_trans_struc first = edt()->disp_trans;
        for (int i = 0; i < c.presses; i++) {
            gui_page_resp_struc r{};
            r.client_data = c.client;
            ASSERT_EQ(jox__edt_orient_cb(pop, c.id, &r), E_OK);
            if (i == 0) {
                // Only the first press is checked for a change, so a button that did nothing
                // cannot pass by returning to the start.
                EXPECT_TRUE(edt()->disp_trans.angle != first.angle || edt()->disp_trans.mirror != first.mirror)
                    << "one press changes the orientation";
            }
        }
        EXPECT_EQ(edt()->disp_trans.angle, first.angle);
        EXPECT_EQ(edt()->disp_trans.mirror, first.mirror);
    }
}

TEST_F(Editor, control_options_run_their_commands_and_follow_the_state)
{
    ASSERT_EQ(jox__edt_control_open(edt_num), E_OK);
    const int pop = win()->control_page;
    std::string lines;

    // Index 1 of multi_layer journals mode=many, moves the option to 1, and lets up to 120 layers
    // be displayed.
    gui_page_resp_struc r = option_resp({1});
    ASSERT_EQ(journal([&] { return jox__edt_control_option_cb(pop, "multi_layer", &r); }, &lines), E_OK);
    EXPECT_NE(lines.find("multi_layer_disp,mode=many,show_board=no"), std::string::npos) << lines;
    int index = -1;
    ASSERT_EQ(gui__page_get_option(pop, "multi_layer", &index), E_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(edt()->max_disp_lyrs, 120);

    // For this option index 0 means yes.
    r = option_resp({0});
    ASSERT_EQ(journal([&] { return jox__edt_control_option_cb(pop, "display_pre_rlq_components", &r); }, &lines),
              E_OK);
    EXPECT_NE(lines.find("display_pre_rlq_components,mode=yes"), std::string::npos) << lines;

    /* FS & SMT: the flag only */
    r = option_resp({0});
    // Index 0 of the FS & SMT option sets fs_smt_dir to 1 and runs no command.
    ASSERT_EQ(journal([&] { return jox__edt_control_option_cb(pop, "display_fs_and_smt_direction", &r); }, &lines),
              E_OK);
    EXPECT_EQ(lines.find("COMMAND"), std::string::npos) << lines;
    EXPECT_EQ(win()->fs_smt_dir, 1);

    /* units: the option shows mm after the command, also when run from a line */
    r = option_resp({1});
    ASSERT_EQ(journal([&] { return jox__edt_control_option_cb(pop, "units", &r); }, &lines), E_OK);
    EXPECT_NE(lines.find("units,type=mm"), std::string::npos) << lines;
    ASSERT_EQ(gui__page_get_option(pop, "units", &index), E_OK);
    EXPECT_EQ(index, 1);
    testing::internal::CaptureStderr();
    // Running units from a line, not from the popup, must still move the option back to index 0,
    // inch; its stderr output is dropped.
    ASSERT_EQ(gen__line_run("units,type=inch", edt_num, 0, nullptr, nullptr, 0, nullptr, -1), E_OK);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(gui__page_get_option(pop, "units", &index), E_OK);
    EXPECT_EQ(index, 0);

    /* without an EDA display page the three component options refuse */
    edt_eda_page_struc *eda = edt()->eda_page;
    edt()->eda_page = nullptr;
    for (const char *n : {"use_placed_comp_only", "display_comp_outline_mode", "display_fs_and_smt_direction"}) {
        SCOPED_TRACE(n);
        r = option_resp({1});
        // Each of the three options fails with JOX_EDT_EDA_STATUS_ARG, runs no command, and leaves
        // fs_smt_dir at 1.
        EXPECT_EQ(journal([&] { return jox__edt_control_option_cb(pop, n, &r); }, &lines), JOX_EDT_EDA_STATUS_ARG);
        EXPECT_EQ(lines.find("COMMAND"), std::string::npos) << lines;
    }
    EXPECT_EQ(win()->fs_smt_dir, 1);
    edt()->eda_page = eda;
}

/* ---- messages and the guide line ---- */

TEST_F(Editor, messages_up_to_999_characters_are_shown)
{
    // 999 characters is the longest message taken whole; 1000 is refused with JOX_EDT_STATUS_ARG.
    const std::string m999(999, 'm');
    ASSERT_EQ(jox__edt_message(edt_num, m999.c_str()), E_OK);
    EXPECT_EQ(std::string(edt()->message), m999);
    EXPECT_FALSE(text_of("main_mess").empty());
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__edt_message(edt_num, std::string(1000, 'm').c_str()), JOX_EDT_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(jox__edt_message(edt_num, "short"), E_OK);
    EXPECT_EQ(text_of("main_mess"), "short");
    // The info text must begin the popup's text with "line one" and a newline; anything after it
    // is not checked.
    ASSERT_EQ(jox__edt_set_info_text(edt_num, "line one"), E_OK);
    char buf[100] = "";
    ASSERT_EQ(gui__page_get_text(win()->msg_page, "text", buf, sizeof(buf)), E_OK);
    EXPECT_EQ(std::string(buf).rfind("line one\n", 0), 0u) << buf;
}

TEST_F(Editor, without_a_window_a_message_goes_to_the_standard_output)
{
    int sym = NULL_DID, n = -1;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "s2", JOB, 0, &sym), E_OK);
    testing::internal::CaptureStderr();
    // With the sixth argument 0 the record has no window, so messages are printed to stdout with a
    // newline added.
    ASSERT_EQ(edt__data_open(sym, "", "", "", 0, 0, nullptr, "", "", 0, &n), E_OK);
    testing::internal::CaptureStdout();
    ASSERT_EQ(jox__edt_message(n, "hello"), E_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\n");
    edt__data_close(n);
    dml__data_delete(sym);
    testing::internal::GetCapturedStderr();
}

TEST_F(Editor, option_responses_give_an_index_or_a_mask)
{
    gui_page_resp_struc r{};
    // Two options selected, at 0 and 3: as a mask (third argument 1) they give bits 0 and 3, that
    // is 1 + 8 = 9.
    r.r.opt.num = 2;
    r.r.opt.opts[0] = 0;
    r.r.opt.opts[1] = 3;
    int v = -1;
    ASSERT_EQ(jox__edt_get_resp_opt(&r, 1, &v), E_OK);
    EXPECT_EQ(v, 9);
    testing::internal::CaptureStderr();
    // As an index (third argument 0), two selected options are refused.
    EXPECT_EQ(jox__edt_get_resp_opt(&r, 0, &v), JOX_EDT_STATUS_ARG);
    // An option number of 32 cannot be a bit of the mask, so it is refused too.
    r.r.opt.opts[1] = 32;
    EXPECT_EQ(jox__edt_get_resp_opt(&r, 1, &v), JOX_EDT_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

/* Typed guide input: the resulting point relative to a base or marked point. */
TEST_F(Editor, typed_guide_input_gives_points_by_mode_and_kind)
{
    // All expected points are in inches times U; the checks allow 2 units of rounding.
    const int U = 10160000; /* world units of one inch */
    const int x0 = edt()->x_origin, y0 = edt()->y_origin;
    struct {
        const char *id;
        int mode, kind, dir_x, dir_y, coord;
        const char *text;
        bool ok;
        double x, y; /* inch, relative to the base (kinds 1, 2) or the marked point (incremental) */
    } cases[] = {
        {"one number in absolute cartesian", 0, 0, 0, 0, 0, "3", false, 0, 0},
        {"Dim along (3, 4)", 0, 1, 3, 4, 0, "3", true, 1.8, 2.4},
        {"polar 90 2", 2, 0, 0, 0, 0, "90 2", true, 0, 2},
        {"incremental x only", 1, 0, 0, 0, 0, "0.1", true, 0.1, 0},
        {"Ang -90", 0, 2, 0, 0, 0, "-90", true, 0, -1},
        {"Ang 135", 0, 2, 0, 0, 0, "135", true, -1, 1},
        {"Ang 0", 0, 2, 0, 0, 0, "0", true, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts a fresh Point guide before setting the mode and marked point, so no
        // case sees the one before.
        ASSERT_EQ(jox__edt_set_guide(edt_num, "Point", 1, 0, c.coord, 0, 0), E_OK);
        win()->guide_mode = c.mode;
        win()->mark_x = 5 * U;
        win()->mark_y = 7 * U;
        // The base is one inch right of and two inches above the origin, and (dir_x, dir_y) is the
        // direction for Dim. For example, "3" along (3, 4), whose length is 5, gives (1.8, 2.4)
        // inches from the base.
        ASSERT_EQ(jox__edt_guide_value(edt_num, c.kind, x0 + U, y0 + 2 * U, c.dir_x, c.dir_y), E_OK);
        const int bells = jox__edt_bells();
        int done = -1;
        // A failed parse is still E_OK, but it reports done 0 and rings the bell once.
        ASSERT_EQ(jox__edt_guide_parse(edt_num, c.text, &done), E_OK);
        EXPECT_EQ(done, c.ok ? 1 : 0);
        EXPECT_EQ(jox__edt_bells(), bells + (c.ok ? 0 : 1));
        if (!c.ok)
            continue;
        // Kinds 1 and 2 are measured from the base. Kind 0 in an odd (incremental) mode is
        // measured from the marked point, so "0.1" gives (5.1, 7) inches; otherwise it is measured
        // from 0.
        const bool from_mark = c.kind == 0 && (c.mode & 1);
        const double bx = c.kind ? x0 + U : from_mark ? 5 * U : 0, by = c.kind ? y0 + 2 * U : from_mark ? 7 * U : 0;
        EXPECT_NEAR(win()->guide_x, bx + c.x * U, 2);
        EXPECT_NEAR(win()->guide_y, by + c.y * U, 2);
    }
    // The label keeps the last case's kind, Ang.
    EXPECT_EQ(text_of("guide_text_label"), "Ang : ");
}

TEST_F(Editor, switching_to_absolute_mode_empties_the_point_stack)
{
    // One selected option at index 0 switches the guide to mode 1, incremental.
    gui_page_resp_struc inc = option_resp({0});
    inc.r.opt.num = 1;
    ASSERT_EQ(jox__edt_guide_mode_cb(pd(), "guide_mode", &inc), E_OK);
    EXPECT_EQ(win()->guide_mode, 1);
    ASSERT_EQ(jox__edt_guide_push_point(edt_num, 10, 20), E_OK);
    ASSERT_EQ(jox__edt_guide_push_point(edt_num, 30, 40), E_OK);
    EXPECT_EQ(win()->num_points, 2);
    // Popping the top point (30, 40) makes the one below it, (10, 20), the marked point.
    ASSERT_EQ(jox__edt_guide_pop_point(edt_num), E_OK);
    EXPECT_EQ(win()->mark_x, 10);
    EXPECT_EQ(win()->num_points, 1);
    gui_page_resp_struc none{};
    // A response with no option selected switches back to mode 0, and the stack is emptied.
    ASSERT_EQ(jox__edt_guide_mode_cb(pd(), "guide_mode", &none), E_OK);
    EXPECT_EQ(win()->num_points, 0);
}

TEST_F(Editor, the_main_area_drops_its_first_event_after_enter_in_the_guide_line)
{
    ASSERT_EQ(jox__edt_guide(edt_num, "Point"), E_OK);
    int active = 0;
    ASSERT_EQ(jox__edt_guide_is_active(edt_num, &active), E_OK);
    EXPECT_EQ(active, 1);
    ASSERT_EQ(gui__page_set_text(pd(), "guide_text", "1 1"), E_OK);
    edt()->cursor_x = edt()->cursor_y = -1;
    // Enter in the guide line sends the typed point to the display, moving the cursor away from
    // -1.
    ASSERT_EQ(jox__edt_guide_text_cb(pd(), "guide_text", nullptr), E_OK);
    EXPECT_NE(edt()->cursor_x, -1) << "the typed point reaches the display";
    edt()->cursor_x = edt()->cursor_y = -1;
    // The first click in main_da after Enter is dropped and leaves the cursor at -1; the second
    // reaches it and sets the cursor to 0.
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 0, 0, 0), E_OK);
    EXPECT_EQ(edt()->cursor_x, -1) << "dropped";
    ASSERT_EQ(gui__page_draw_send_event(pd(), "main_da", 1, 0, 0, 0, 0), E_OK);
    EXPECT_EQ(edt()->cursor_x, 0);
}

} // namespace

namespace {

/* ---- the message line and the Message Popup ---- */

TEST_F(Editor, the_message_line_raises_the_message_popup_and_with_shift_the_information)
{
    gui_page_event_struc ev{};
    gui_page_resp_struc r{};
    r.event = &ev;
    int shown = 0;
    // A plain click on the message line shows the Message Popup; with the shift state the
    // Information popup is shown.
    ASSERT_EQ(jox__edt_message_click_cb(pd(), "main_mess", &r), E_OK);
    ASSERT_EQ(gui__page_is_shown(win()->msg_page, &shown), E_OK);
    EXPECT_EQ(shown, 1);
    ev.state = 1;
    ASSERT_EQ(jox__edt_message_click_cb(pd(), "main_mess", &r), E_OK);
    ASSERT_EQ(gui__page_is_shown(win()->info_page, &shown), E_OK);
    EXPECT_EQ(shown, 1);

    /* Ctrl+g and Search of the popup's Edit menu, another number refused */
    gui_page_resp_struc m{};
    // Menu id 1 opens the Goto Line popup, seen as one more top-level widget.
    m.r.menubar.id = 1;
    const int before = (int)QApplication::topLevelWidgets().size();
    ASSERT_EQ(jox__edt_message_menu_cb(win()->msg_page, "menubar", &m), E_OK);
    settle();
    EXPECT_GT((int)QApplication::topLevelWidgets().size(), before) << "the Goto Line popup";
    // Id 7 is refused with JOX_EDT_MSG_STATUS_ARG; its stderr output is dropped.
    m.r.menubar.id = 7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(jox__edt_message_menu_cb(win()->msg_page, "menubar", &m), JOX_EDT_MSG_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(Editor, the_information_popup_shows_the_layer_and_the_feature)
{
    int top = NULL_DID;
    ASSERT_EQ(jox__db_get_layer_id(PCB, "top", &top), E_OK);
    dml_f_struc f{};
    f.ind = 0;
    // Feature index 0 is shown as "Line #1". The popup labels the layer and remembers it in
    // info_lyr.
    ASSERT_EQ(jox__edt_show_feat_info(edt_num, top, &f), E_OK);
    EXPECT_EQ(text_of("layer", win()->info_page), "Layer :  top");
    const std::string params = text_of("params", win()->info_page);
    EXPECT_EQ(params.rfind("Line #1 \n\nXS       = ", 0), 0u) << params;
    EXPECT_EQ(win()->info_lyr, top);
}

} // namespace

namespace {

TEST_F(Editor, special_coordinates_of_a_step_become_the_guide_point)
{
    ASSERT_EQ(jox__edt_guide(edt_num, "Point"), E_OK);
    // 1016000 and 2032000 are 0.1 and 0.2 inch at 10160000 units per inch.
    dml_data_arg d[2] = {DML_ARG("x_datum", 1016000), DML_ARG("y_datum", 2032000)};
    ASSERT_EQ(dml__data_set(PCB, d, 2), E_OK);
    const int bells = jox__edt_bells();
    // "Step Datum" takes the datum as the guide point, with no bell, and writes it into the guide
    // text.
    ASSERT_EQ(jox__edt_guide_spec_ok(edt_num, "Step Datum"), E_OK);
    EXPECT_EQ(jox__edt_bells(), bells);
    EXPECT_EQ(win()->guide_present, 1);
    EXPECT_EQ(win()->guide_x, 1016000);
    EXPECT_EQ(win()->guide_y, 2032000);
    char shown[100] = "";
    ASSERT_EQ(gui__page_get_text(pd(), "guide_text", shown, sizeof(shown)), E_OK);
    EXPECT_NE(std::string(shown), "") << "the point is shown";
    testing::internal::CaptureStderr();
    // An unknown item name is refused with JOX_EDT_STATUS_ARG.
    EXPECT_EQ(jox__edt_guide_spec_ok(edt_num, "no such item"), JOX_EDT_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(Editor, a_deleted_layer_leaves_the_information_popup_unlabelled)
{
    int lyr = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "gone", PCB, 1, &lyr), E_OK);
    // The popup is left pointing at a layer that is deleted next; relabelling must then clear
    // info_lyr to NULL_DID.
    win()->info_lyr = lyr;
    testing::internal::CaptureStderr();
    ASSERT_EQ(dml__data_delete(lyr), E_OK);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(jox__edt_set_layer_label(edt_num), E_OK);
    EXPECT_EQ(win()->info_lyr, NULL_DID);
}

TEST_F(Editor, the_windows_entry_asks_the_job_pages_for_a_new_menu)
{
    // Entry 9 fetches the windows list and bumps menu_serial; a second press leaves it as it is.
    const int serial = win()->menu_serial;
    ASSERT_EQ(jox__edt_menu_action(edt_num, 9), E_OK);
    EXPECT_NE(win()->menu_serial, serial) << "the list of windows was taken";
    const int taken = win()->menu_serial;
    ASSERT_EQ(jox__edt_menu_action(edt_num, 9), E_OK);
    EXPECT_EQ(win()->menu_serial, taken);
}

} // namespace

namespace {

/* The grid fields of the snap popup. */
class Grid : public Editor
{
protected:
    // Each grid test starts with the snap popup open and its fields filled from the current grid.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Editor::SetUp());
        ASSERT_EQ(jox__edt_snap_popup(edt_num), E_OK);
        ASSERT_GE(win()->snap_page, 0);
        ASSERT_EQ(jox__edt_show_grid(edt_num), E_OK);
    }
    std::string field(const char *name)
    {
        // A failed read gives an empty string; the EXPECT reports the failure without stopping the
        // test.
        char buf[64] = "";
        EXPECT_EQ(gui__page_get_text(win()->snap_page, name, buf, sizeof(buf)), E_OK);
        return buf;
    }
};

TEST_F(Grid, a_grid_size_of_0_runs_nothing_and_shows_the_old_size)
{
    const std::string old = field("xgrid");
    ASSERT_FALSE(old.empty());
    // A size of 0 fails with JOX_EDT_STATUS_GRID, runs no display_grid, and puts the old text
    // back.
    ASSERT_EQ(gui__page_set_text(win()->snap_page, "xgrid", "0"), E_OK);
    std::string lines;
    EXPECT_EQ(journal([&] { return jox__edt_grid_cb(win()->snap_page, "xgrid", nullptr); }, &lines),
              JOX_EDT_STATUS_GRID);
    EXPECT_EQ(lines.find("display_grid"), std::string::npos) << lines;
    EXPECT_EQ(field("xgrid"), old);
    ASSERT_EQ(gui__page_set_text(win()->snap_page, "xgrid", "0.2"), E_OK);
    ASSERT_EQ(journal([&] { return jox__edt_grid_cb(win()->snap_page, "xgrid", nullptr); }, &lines), E_OK);
    EXPECT_NE(lines.find("display_grid"), std::string::npos) << lines;
    // 0.2 inch at 10160000 units per inch is 2032000 units.
    EXPECT_EQ(edt()->xgrid, 2032000);
}

TEST_F(Grid, after_units_mm_the_grid_sizes_are_in_mm)
{
    ASSERT_EQ(jox__edt_control_open(edt_num), E_OK);
    gui_page_resp_struc r = option_resp({1});
    std::string lines;
    ASSERT_EQ(journal([&] { return jox__edt_control_option_cb(win()->control_page, "units", &r); }, &lines), E_OK);
    // After switching to mm the field shows 2.54, the 0.1 inch grid of 1016000 units written in
    // mm.
    EXPECT_NEAR(std::atof(field("xgrid").c_str()), 2.54, 1e-6) << field("xgrid");
}

TEST_F(Editor, fs_and_smt_direction_neither_runs_nor_redraws)
{
    ASSERT_EQ(jox__edt_control_open(edt_num), E_OK);
    // Index 1 turns the flag off (fs_smt_dir 0) without running any command.
    gui_page_resp_struc r = option_resp({1});
    std::string lines;
    ASSERT_EQ(
        journal([&] { return jox__edt_control_option_cb(win()->control_page, "display_fs_and_smt_direction", &r); },
                &lines),
        E_OK);
    EXPECT_EQ(lines.find("COMMAND"), std::string::npos) << lines;
    EXPECT_EQ(win()->fs_smt_dir, 0);
}

} // namespace
