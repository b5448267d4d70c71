/* Push buttons, labels and option elements in a fixture main window: tool-bar
 * and status-bar placement, tip keys, option groups and combo boxes. */
#include "gui_test_app.h"
#include "gui_test_util.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <string>
#include <vector>

namespace
{

// Every tip lookup is recorded here as "mode:key", so the tests can check both the keys tried and
// their order.
std::vector<std::string> tipKeys;
// Only mode 1 yields a tip, "the tip"; mode 0 yields null. The tests see a mode 0 try followed by
// a mode 1 try for each item.
int recordTip(const char *key, const char **text_p, int mode)
{
    tipKeys.push_back(std::to_string(mode) + ":" + key);
    *text_p = mode == 1 ? "the tip" : nullptr;
    return 0;
}

/* A main window with its central form, deleted after each test. */
class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        // tipKeys is emptied and recordTip installed before each window is made. TearDown resets
        // the lookup to null so no later test calls into recordTip.
        tipKeys.clear();
        gui__qt_set_tip_lookup(recordTip);
        ASSERT_EQ(gui__qt_create_main_window("", 400, 300, &main, &form), 0);
    }
    void TearDown() override
    {
        gui__qt_set_tip_lookup(nullptr);
        // The window handle is a void pointer to a QObject, hence the cast through QObject before
        // delete, as in mainWindow.
        delete static_cast<QWidget *>(static_cast<QObject *>(main));
    }
    QMainWindow *mainWindow() { return static_cast<QMainWindow *>(static_cast<QObject *>(main)); }
    void *main = nullptr, *form = nullptr;
};

} // namespace

TEST_F(Window, qttb_text_makes_a_tool_button_with_its_tip_key)
{
    const struct {
        const char *id, *text, *key;
    } cases[] = {{"plain", "qttb_edt_up", "1:edt_up"}, {"picture name", "qttb_edt_in.xpm", "1:edt_in"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        tipKeys.clear();
        gui_page_e_struc e{};
        e.text = c.text;
        void *b = nullptr;
        ASSERT_EQ(gui__qt_create_tool_item(form, "b", c.text, nullptr, 0, nullptr, &b, &e), 0);
        ASSERT_TRUE(zIsA(obj(b), "ZToolButton"));
        QToolBar *tb = qobject_cast<QToolBar *>(static_cast<QWidget *>(obj(b))->parentWidget());
        ASSERT_NE(tb, nullptr);
        // The button's parent must be the very tool bar stored in the main window's toolBar field.
        EXPECT_EQ(static_cast<ZMainWindow *>(mainWindow())->toolBar, tb);
        // There are two lookups per item; the second, the mode 1 one, carries the bare key.
        ASSERT_EQ(tipKeys.size(), 2u);
        EXPECT_EQ(tipKeys[1], c.key);
        EXPECT_EQ(static_cast<QWidget *>(obj(b))->toolTip(), "the tip");
    }
    EXPECT_EQ(mainWindow()->findChildren<QToolBar *>().size(), 1) << "the tool bar is made once";
}

TEST_F(Window, tip_lookup_tries_the_caption_first)
{
    mainWindow()->setWindowTitle("Editor");
    gui_page_e_struc e{};
    e.text = "zoom";
    void *b = nullptr;
    ASSERT_EQ(gui__qt_create_tool_item(form, "b", "zoom", nullptr, 0, nullptr, &b, &e), 0);
    ASSERT_EQ(tipKeys.size(), 2u);
    // The mode 0 key joins the window caption and the text with a colon, giving "Editor:zoom", and
    // it is tried before the plain mode 1 key.
    EXPECT_EQ(tipKeys[0], "0:Editor:zoom");
    EXPECT_EQ(tipKeys[1], "1:zoom");
    EXPECT_TRUE(zIsA(obj(b), "ZPushButton")) << "no prefix: a push button in the form";
    // With the lookup cleared, gui__qt_add_tip still returns 0 but sets no tip.
    gui__qt_set_tip_lookup(nullptr);
    QPushButton other;
    EXPECT_EQ(gui__qt_add_tip(static_cast<QWidget *>(&other), "zoom"), 0);
    EXPECT_TRUE(other.toolTip().isEmpty());
}

TEST_F(Window, qtsb_label_goes_to_the_status_bar)
{
    gui_page_e_struc e{};
    e.text = "qtsb_date";
    // The "qtsb_" prefix puts the label in the main window's status bar, whose height is fixed. A
    // max_width of -1 makes a permanent item that stays visible while a message shows.
    e.max_width = -1;
    void *l = nullptr;
    ASSERT_EQ(gui__qt_create_label(form, "date", "qtsb_date", &e, nullptr, &l, 0), 0);
    QStatusBar *sb = mainWindow()->statusBar();
    QWidget *label = static_cast<QWidget *>(obj(l));
    EXPECT_EQ(label->parentWidget()->window(), mainWindow());
    EXPECT_EQ(sb->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // The window must be shown and events processed before isVisible can reflect the message.
    mainWindow()->show();
    sb->showMessage("a passing message");
    QApplication::processEvents();
    EXPECT_TRUE(label->isVisible()) << "a permanent item stays beside messages";
    gui_page_e_struc e2 = e;
    // The same label with max_width 0 becomes a normal item, which the current message hides.
    e2.max_width = 0;
    void *l2 = nullptr;
    ASSERT_EQ(gui__qt_create_label(form, "time", "qtsb_time", &e2, nullptr, &l2, 0), 0);
    QApplication::processEvents();
    EXPECT_FALSE(static_cast<QWidget *>(obj(l2))->isVisible()) << "a normal item gives way to a message";
}

TEST_F(Window, radio_options_fill_strips_and_choose_the_first)
{
    const char *texts[] = {"a", "b", "c", "d", "e"};
    gui_page_opt_struc x{};
    x.mode = 0;
    // These settings make radio buttons. With 2 columns, 5 options need ceil(5 / 2) = 3 rows.
    x.kind = 2;
    x.orientation = 1;
    x.columns = 2;
    x.num_options = 5;
    x.options = texts;
    gui_page_e_struc e{};
    e.ext = &x;
    void *f = nullptr, *label = nullptr, *group = nullptr, *combo = nullptr;
    void *buttons[150] = {};
    ASSERT_EQ(gui__qt_create_option(form, "opt", &e, nullptr, 0, &f, &label, &group, buttons, &combo), 0);
    ZButtonGroup *g = static_cast<ZButtonGroup *>(obj(group));
    QGridLayout *grid = qobject_cast<QGridLayout *>(g->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 3) << "5 options in 2 columns make 3 strips";
    EXPECT_EQ(grid->columnCount(), 2);
    // No e.text was set, so no label is made.
    EXPECT_EQ(label, nullptr);
    int on = 0;
    // The first option is chosen on creation.
    gui__qt_option_is_set(group, 0, &on);
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(qobject_cast<QRadioButton *>(obj(buttons[4])) != nullptr);
    char *text = nullptr;
    ASSERT_EQ(gui__qt_get_option_text(group, 0, &text), 0);
    EXPECT_STREQ(text, "a");
    // The option text is a copy that the caller frees with gen__mem_free.
    gen__mem_free(text, 1, __FILE__, __LINE__);
    const int pick[] = {3};
    // Choosing option 3 clears option 0, so only one radio is set at a time. An empty pick then
    // leaves none set, and with none set no text is returned.
    gui__qt_select_options(group, pick, 1);
    gui__qt_option_is_set(group, 3, &on);
    EXPECT_EQ(on, 1);
    gui__qt_option_is_set(group, 0, &on);
    EXPECT_EQ(on, 0);
    gui__qt_select_options(group, nullptr, 0);
    ASSERT_EQ(gui__qt_get_option_text(group, 0, &text), 0);
    EXPECT_EQ(text, nullptr) << "no chosen button gives no text";
}

TEST_F(Window, check_boxes_are_several_choices)
{
    const char *texts[] = {"x", "y", "z"};
    gui_page_opt_struc x{};
    x.mode = 1;
    x.columns = 1;
    x.num_options = 3;
    x.options = texts;
    // checked set to 1 starts every check box on, and e.text "Layers" makes the label.
    x.checked = 1;
    gui_page_e_struc e{};
    e.ext = &x;
    e.text = "Layers";
    void *f, *label, *group, *combo, *buttons[150];
    ASSERT_EQ(gui__qt_create_option(form, "opt", &e, nullptr, 0, &f, &label, &group, buttons, &combo), 0);
    EXPECT_NE(label, nullptr);
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(static_cast<QCheckBox *>(obj(buttons[i]))->isChecked());
    // An empty pick clears all the boxes. The pick {0, 2} then sets exactly those two, leaving box
    // 1 off.
    gui__qt_select_options(group, nullptr, 0);
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(static_cast<QCheckBox *>(obj(buttons[i]))->isChecked());
    const int two[] = {0, 2};
    gui__qt_select_options(group, two, 2);
    EXPECT_TRUE(static_cast<QCheckBox *>(obj(buttons[0]))->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox *>(obj(buttons[1]))->isChecked());
    EXPECT_TRUE(static_cast<QCheckBox *>(obj(buttons[2]))->isChecked());
    void *b = nullptr;
    EXPECT_EQ(gui__qt_get_option_button(group, 2, &b), 0);
    EXPECT_EQ(b, buttons[2]);
    // Only the group maps an index to its button; asking the frame f gives GUI_QT_STATUS_ARG.
    EXPECT_EQ(gui__qt_get_option_button(f, 2, &b), GUI_QT_STATUS_ARG);
}

TEST_F(Window, option_modes_and_combo_boxes)
{
    const char *texts[] = {"one", "two"};
    gui_page_opt_struc x{};
    x.mode = 3;
    x.num_options = 2;
    x.options = texts;
    gui_page_e_struc e{};
    e.ext = &x;
    void *f = nullptr, *label = nullptr, *group = nullptr, *combo = nullptr, *buttons[150];
    // Mode 3 is refused with GUI_QT_STATUS_MODE. Mode 2 builds a combo box named "ComboBox_" plus
    // the element name.
    EXPECT_EQ(gui__qt_create_option(form, "opt", &e, nullptr, 0, &f, &label, &group, buttons, &combo),
              GUI_QT_STATUS_MODE);
    x.mode = 2;
    ASSERT_EQ(gui__qt_create_option(form, "opt", &e, nullptr, 0, &f, &label, &group, buttons, &combo), 0);
    QComboBox *c = static_cast<QComboBox *>(obj(combo));
    EXPECT_EQ(c->objectName(), "ComboBox_opt");
    EXPECT_EQ(c->count(), 2);
    const int both[] = {0, 1};
    // The combo box takes one choice, so a two-index pick is refused while the single index 1 is
    // accepted.
    EXPECT_EQ(gui__qt_select_options(combo, both, 2), GUI_QT_STATUS_ARG);
    const int second[] = {1};
    EXPECT_EQ(gui__qt_select_options(combo, second, 1), 0);
    char *text = nullptr;
    // After index 1 is chosen, the text read back is "two".
    gui__qt_get_option_text(combo, 2, &text);
    EXPECT_STREQ(text, "two");
    gen__mem_free(text, 1, __FILE__, __LINE__);
    const char *fill[] = {"p", "q", "r"};
    // Refilling with three items resets the current index to 0, and a count of 0 is refused.
    EXPECT_EQ(gui__qt_set_options(combo, fill, 3), 0);
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(c->currentIndex(), 0);
    EXPECT_EQ(gui__qt_set_options(combo, fill, 0), GUI_QT_STATUS_ARG);
}

/* Picture options whose names begin "qttbn_" go to the main window's tool
 * bar; the group keeps its room for the others and gives it up only when
 * all of them went. */
TEST_F(Window, tool_bar_options_leave_the_others_in_their_group)
{
    // In mixed only "qttbn_area" carries the prefix, so 1 of the 3 buttons goes to the tool bar;
    // in all, both buttons do.
    const char *mixed[] = {"qttbn_area", "pv", "measure"};
    const char *all[] = {"qttbn_area", "qttbn_single"};
    const struct {
        const char *id;
        const char **texts;
        int n, in_bar;
    } cases[] = {{"two of three stay", mixed, 3, 1}, {"all in the tool bar", all, 2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The window is hidden while the option is built and shown afterwards, so processEvents
        // lays out the buttons left in the group before their size and visibility are read.
        mainWindow()->hide();
        gui_page_opt_struc x{};
        x.mode = 0;
        x.kind = 1;
        x.orientation = 1;
        x.columns = 1;
        x.num_options = c.n;
        x.options = c.texts;
        gui_page_e_struc e{};
        e.ext = &x;
        void *f = nullptr, *label = nullptr, *group = nullptr, *combo = nullptr;
        void *buttons[150] = {};
        ASSERT_EQ(gui__qt_create_option(form, "mouse", &e, nullptr, 0, &f, &label, &group, buttons, &combo), 0);
        mainWindow()->show();
        QCoreApplication::processEvents();
        ZButtonGroup *g = static_cast<ZButtonGroup *>(obj(group));
        int in_bar = 0;
        for (int i = 0; i < c.n; i++) {
            QWidget *b = static_cast<QWidget *>(obj(buttons[i]));
            // A button counts as in the bar when its parent widget is a QToolBar. Every other
            // button must be shown with a nonzero width.
            const bool bar = qobject_cast<QToolBar *>(b->parentWidget()) != nullptr;
            in_bar += bar;
            if (!bar) {
                EXPECT_TRUE(b->isVisible()) << i;
                EXPECT_GT(b->width(), 0) << i;
            }
        }
        EXPECT_EQ(in_bar, c.in_bar);
        // When every button went to the bar, the group's maximum size is 0 by 0; otherwise its
        // maximum height stays above zero.
        if (c.in_bar < c.n)
            EXPECT_GT(g->maximumSize().height(), 0) << "the group shows the buttons left in it";
        else
            EXPECT_EQ(g->maximumSize(), QSize(0, 0));
    }
}
