/* Screens over a small command table: one screen per group and name, the
 * button row, numbers refused by numeric fields, option sets, Apply with two
 * journalled commands, units, run-at-once fields and a failing creation. */
#include "gui_page_fixture.h"
#include "gui_page_p.h"
#include "gui_test_app.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>
#include <vector>

namespace
{

// A shared record of handler, before and after calls. The fixture clears it, so each test sees
// only its own calls, in the order they ran.
std::vector<std::string> screen_trail;

// Both registered commands use this routine; it logs the command's name and the group it ran in.
int handler(int cnum, int group)
{
    screen_trail.push_back(std::string("run ") + gen__line_comm(cnum)->name + " " + std::to_string(group));
    return 0;
}

const char *const mode_opts[] = {"a", "b", "c"};
const char *const set_opts[] = {"w", "x", "y", "z"};

// The defaults are 5, 1, "a", "w;z" and "top". The tests read these back through the screen's
// widgets and through field<T>.
gen_line_field_struc copy_fields[] = {
    {.type = GEN_LINE_INT, .name = "count", .def = "5", .min_val = -1000, .max_val = 1000},
    {.type = GEN_LINE_REAL_DIST, .name = "dist", .def = "1", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_OPTION, .name = "mode", .def = "a", .opts = mode_opts, .num_opts = 3},
    {.type = GEN_LINE_OPTIONS, .name = "set", .def = "w;z", .opts = set_opts, .num_opts = 4},
    {.type = GEN_LINE_TEXT, .name = "label", .def = "top", .max_text_len = 20},
};
gen_line_field_struc second_fields[] = {
    {.type = GEN_LINE_INT, .name = "n", .def = "1", .min_val = 0, .max_val = 10},
};
// The table is registered twice in SetUp, once for group 1 and once for group 2, so each group
// gets its own copy of both commands.
gen_line_comm_struc table[] = {
    {.name = "copy_layer", .rtn = handler, .fields = copy_fields, .num_fields = 5, .view_ok = 1},
    {.name = "second", .rtn = handler, .fields = second_fields, .num_fields = 1, .view_ok = 1},
};

// view_only and never are passed to gen__line_set_mode_rtns; one always returns 1 and the other
// always returns 0.
int view_only(int)
{
    return 1;
}
int never(int)
{
    return 0;
}

// The colours and the size limits are set to -1, and the element's text is its own name.
gui_page_e_struc screen_element(unsigned int type, const char *name, void *ext, short row = 0)
{
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = e.fg = -1;
    e.text = name;
    e.row = row;
    e.min_height = e.max_height = e.min_width = e.max_width = -1;
    e.ext = ext;
    e.sensitive = 1;
    return e;
}

gui_page_textf_struc dist_rec = {10, 1, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
const char *mode_names[] = {"a", "b", "c"};
// mode_rec and set_rec differ in their first member. XM_OPTION_SET makes "set" a multi-choice set,
// and its value is stored as a bit mask.
gui_page_opt_struc mode_rec = {0, 0, 0, 2, 3, 3, mode_names, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
const char *set_names[] = {"w", "x", "y", "z"};
gui_page_opt_struc set_rec = {XM_OPTION_SET, 0, 0, 2, 4, 4, set_names, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};

// The empty element at the end closes the list. The element names match the names in the fields
// table.
gui_page_e_struc elements[] = {
    screen_element(GUI_PAGE_E_TEXTF, "count", nullptr),   screen_element(GUI_PAGE_E_TEXTF, "dist", &dist_rec),
    screen_element(GUI_PAGE_E_OPTION, "mode", &mode_rec), screen_element(GUI_PAGE_E_OPTION, "set", &set_rec),
    screen_element(GUI_PAGE_E_TEXTF, "label", nullptr),   {}};

// Each row ties a screen element to a field of a command; the all-null row ends the table. The run
// flag is changed by run_flag_runs_the_command_at_once and reset in TearDown, because this table
// is global.
gui_screen_field_u_struc fields[] = {
    {"count", "copy_layer", "count", 0, 0, nullptr, nullptr}, {"dist", "copy_layer", "dist", 0, 0, nullptr, nullptr},
    {"mode", "copy_layer", "mode", 0, 0, nullptr, nullptr},   {"set", "copy_layer", "set", 0, 0, nullptr, nullptr},
    {"label", "copy_layer", "label", 0, 0, nullptr, nullptr}, {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
// The null-terminated list of commands that Apply and Ok run, in this order.
const char *commands[] = {"copy_layer", "second", nullptr};

// Called once for each command before any command runs.
int before_run(int group, int, int, const char *comm)
{
    screen_trail.push_back(std::string("before ") + comm + " " + std::to_string(group));
    return 0;
}
// Called once for the group after all commands have run.
int after_run(int group, int, int)
{
    screen_trail.push_back("after " + std::to_string(group));
    return 0;
}

std::vector<int> statuses;
// Used as a page's error action, it collects each reported status so a test can check which
// refusals happened.
int note_status(int, const char *, int status)
{
    statuses.push_back(status);
    return 0;
}

class Screen : public ::testing::Test
{
protected:
    // Page state and command registrations are reset at both ends of each test, so screens and
    // values from one test do not carry into the next.
    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "");
        gen__line_unregister(-2);
        gen__line_set_mode_rtns(view_only, never);
        ASSERT_EQ(gen__line_register(table, 2, 1), 0);
        ASSERT_EQ(gen__line_register(table, 2, 2), 0);
        // Every command in both groups is reset to its field defaults, because screens show the
        // stored values when created.
        for (int g : {1, 2})
            for (const char *c : {"copy_layer", "second"}) {
                int cnum = -1;
                ASSERT_EQ(gen__line_find(c, g, &cnum), 0);
                ASSERT_EQ(gen__line_set_defaults(cnum), 0);
            }
        screen_trail.clear();
        statuses.clear();
        gui_page_e_struc e = screen_element(GUI_PAGE_E_LABELS, "label", nullptr);
        const gui_page_e_struc elems[2] = {e, {}};
        gui_page_struc p{};
        p.bg = -1;
        // A main page is created here so that screens have a parent page.
        ASSERT_EQ(gui__page_create_main("Editor", "Editor", 0, 300, 200, &p, elems, &parent, nullptr, nullptr, 0), 0);
        // The third member is the button mask. 7 sets all three bits, while
        // button_row_follows_the_mask shows that 3 leaves Close disabled and 0 leaves out the
        // button form.
        desc = {fields, commands, 7, before_run, after_run};
    }
    void TearDown() override
    {
        // Busy pages are destroyed from the highest index down, and dialog pages are skipped.
        // settle() then runs the deferred deletions before the page module is reset.
        for (int pd = num_gui_pages - 1; pd >= 0; pd--)
            if (gui_pages[pd].busy && !gui_pages[pd].is_dialog)
                gui__page_destroy(pd, 1);
        settle();
        gui__page_init(nullptr, "");
        gen__line_unregister(-2);
        for (auto &f : fields)
            f.run = 0;
    }
    int create(int group, const char *name = "copy_layer", int units = 0)
    {
        gui_page_struc p{};
        p.bg = -1;
        // s is seeded with -7 so a call that failed to write it cannot look like a real screen
        // number.
        int s = -7;
        EXPECT_EQ(gui__screen_create(name, &desc, &p, elements, group, 0, "Copy Layer", units, parent, "", 10, 10, 0,
                                     0, &s),
                  0);
        return s;
    }
    static int page_of(int s)
    {
        int pd = -1;
        EXPECT_EQ(gui__screen_page_num(s, &pd), 0);
        return pd;
    }
    static QLineEdit *edit(int pd, const char *name)
    {
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_text_widget(pd, name, &w), 0);
        return qobject_cast<QLineEdit *>(zObject(w));
    }
    /* Types a text into a field and presses Return. */
    static void type(int pd, const char *name, const char *text)
    {
        QLineEdit *e = edit(pd, name);
        ASSERT_NE(e, nullptr);
        e->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Sending Return commits the typed text the way a user would. settle() then lets any
        // queued handling finish before the test reads the result.
        QApplication::sendEvent(e, &press);
        settle();
    }
    static QAbstractButton *option(int pd, const char *name, int i)
    {
        void *b = nullptr;
        EXPECT_EQ(gui__page_get_option_button(&b, pd, name, i), 0);
        return qobject_cast<QAbstractButton *>(zObject(b));
    }
    // Reads the stored value of a copy_layer field in the given group and units, through
    // gen__line_get_args, into a T that starts value-initialised.
    template <typename T> static T field(const char *name, int group = 1, int units = 0)
    {
        int cnum = -1;
        EXPECT_EQ(gen__line_find("copy_layer", group, &cnum), 0);
        T v{};
        gen_line_arg_struc a{};
        a.name = name;
        a.val.p = &v;
        EXPECT_EQ(gen__line_get_args(cnum, &a, 1, units), 0);
        return v;
    }
    int parent = -1;
    gui_screen_u_struc desc{};
};

} // namespace

// Creating the same name in the same group returns the existing screen, while another group gets a
// new one. The lookup at 544 shows that screen names match without regard to case.
TEST_F(Screen, one_screen_per_group_and_name)
{
    const int first = create(1);
    ASSERT_GT(first, 0);
    EXPECT_EQ(create(1), first);
    const int other = create(2);
    EXPECT_GT(other, 0);
    EXPECT_NE(other, first);
    int found = -1;
    ASSERT_EQ(gui__screen_find(1, "COPY_LAYER", &found), 0);
    EXPECT_EQ(found, first);
    /* the screen shows the field values */
    const int pd = page_of(first);
    EXPECT_EQ(edit(pd, "count")->text(), QString("5"));
    EXPECT_EQ(edit(pd, "label")->text(), QString("top"));
    EXPECT_TRUE(option(pd, "mode", 0)->isChecked());
    // Destroying group 1 removes its screen; the old number is then refused by gui__screen_show.
    ASSERT_EQ(gui__screen_destroy_group(1), 0);
    ASSERT_EQ(gui__screen_find(1, "copy_layer", &found), 0);
    EXPECT_EQ(found, -1);
    EXPECT_EQ(gui__screen_show(first), GUI_SCREEN_STATUS_ARG);
}

// The mask decides which screen buttons exist and which are enabled. With a mask of 0 no button
// form is created at all.
TEST_F(Screen, button_row_follows_the_mask)
{
    desc.buttons = 0;
    const int bare = create(1);
    EXPECT_FALSE(gui__page_element_exists(page_of(bare), "screen_b_form"));
    desc.buttons = 3;
    const int two = create(1, "two_buttons");
    const int pd = page_of(two);
    void *ok = nullptr, *apply = nullptr, *close = nullptr;
    gui__page_get_widget(pd, "screen_ok", nullptr, &ok);
    gui__page_get_widget(pd, "screen_apply", nullptr, &apply);
    gui__page_get_widget(pd, "screen_close", nullptr, &close);
    EXPECT_TRUE(static_cast<QWidget *>(zObject(ok))->isEnabled());
    EXPECT_TRUE(static_cast<QWidget *>(zObject(apply))->isEnabled());
    EXPECT_FALSE(static_cast<QWidget *>(zObject(close))->isEnabled());
}

// A text that is not a valid number for its field is reported to the error action as
// GUI_SCREEN_STATUS_NUM, and the field goes back to the value last stored. The stored values stay
// at their defaults, 5 and 1.
TEST_F(Screen, numeric_fields_refuse_other_texts)
{
    const int s = create(1);
    const int pd = page_of(s);
    ASSERT_EQ(gui__page_set_err_act(pd, note_status), 0);
    struct {
        const char *id;
        const char *field;
        const char *text;
        const char *shown;
    } cases[] = {
        {"letters in an integer", "count", "abc", "5"},
        {"a fraction in an integer", "count", "2.5", "5"},
        {"a comma in a distance", "dist", "1,5", "1"},
        {"a number and more in a distance", "dist", "3 mm", "1"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        statuses.clear();
        type(pd, c.field, c.text);
        EXPECT_EQ(statuses, std::vector<int>{GUI_SCREEN_STATUS_NUM});
        EXPECT_EQ(edit(pd, c.field)->text(), QString(c.shown));
    }
    EXPECT_EQ(field<int>("count"), 5);
    EXPECT_DOUBLE_EQ(field<double>("dist"), 1.0);
    statuses.clear();
    // Surrounding spaces are accepted; the number is stored as 12 and shown trimmed. Committing a
    // field does not run any command.
    type(pd, "count", "  12 ");
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(field<int>("count"), 12);
    EXPECT_EQ(edit(pd, "count")->text(), QString("12"));
    EXPECT_TRUE(screen_trail.empty()); /* nothing ran */
}

TEST_F(Screen, option_sets_show_and_store_bits)
{
    const int s = create(1);
    const int pd = page_of(s);
    // The default "w;z" checks buttons 0 and 3, so the stored mask starts at 1 + 8 = 9.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(option(pd, "set", i)->isChecked(), i == 0 || i == 3) << i;
    // Each click toggles its button: 0 and 3 turn off and 1 and 2 turn on, leaving bits 1 and 2,
    // that is 2 + 4 = 6.
    for (int i : {0, 1, 2, 3})
        option(pd, "set", i)->click();
    settle();
    EXPECT_EQ(field<unsigned int>("set"), 6u);
    option(pd, "mode", 2)->click();
    settle();
    // A single-choice option stores the index of the chosen button, here 2.
    EXPECT_EQ(field<int>("mode"), 2);
}

TEST_F(Screen, apply_runs_the_commands_in_order_after_the_before_routine)
{
    const int s = create(1);
    const int pd = page_of(s);
    // The text is set without pressing Return; Apply still picks it up, since the journal shows
    // count=7.
    edit(pd, "count")->setText("7");
    // The journal is written to stderr, so it is captured around the click and searched
    // afterwards.
    testing::internal::CaptureStderr();
    void *apply = nullptr;
    gui__page_get_widget(pd, "screen_apply", nullptr, &apply);
    static_cast<QAbstractButton *>(zObject(apply))->click();
    settle();
    const std::string journal = testing::internal::GetCapturedStderr();
    // Every command's before routine runs first, then the commands in list order, then the after
    // routine once for the group.
    EXPECT_EQ(screen_trail, (std::vector<std::string>{"before copy_layer 1", "before second 1", "run copy_layer 1",
                                                      "run second 1", "after 1"}));
    const size_t first = journal.find("copy_layer,count=7");
    ASSERT_NE(first, std::string::npos) << journal;
    EXPECT_NE(journal.find("second", first), std::string::npos) << journal;
    int shown = 0;
    ASSERT_EQ(gui__page_is_shown(pd, &shown), 0);
    EXPECT_EQ(shown, 1);
    /* Ok applies and hides */
    screen_trail.clear();
    void *ok = nullptr;
    gui__page_get_widget(pd, "screen_ok", nullptr, &ok);
    testing::internal::CaptureStderr();
    static_cast<QAbstractButton *>(zObject(ok))->click();
    settle();
    testing::internal::GetCapturedStderr();
    // Ok applies with the same five calls as Apply, then hides the page.
    EXPECT_EQ(screen_trail.size(), 5u);
    ASSERT_EQ(gui__page_is_shown(pd, &shown), 0);
    EXPECT_EQ(shown, 0);
}

TEST_F(Screen, units_of_the_group_change_the_distances_shown)
{
    const int s = create(1);
    const int pd = page_of(s);
    EXPECT_EQ(edit(pd, "dist")->text(), QString("1"));
    // Switching group 1 to units 1 scales the distances shown by 25.4, so the stored 1 reads 25.4.
    // Typing 50.8 stores 50.8 / 25.4 = 2.0.
    ASSERT_EQ(gui__screen_set_group_units(1, 1), 0);
    EXPECT_EQ(edit(pd, "dist")->text(), QString("25.4"));
    type(pd, "dist", "50.8");
    EXPECT_DOUBLE_EQ(field<double>("dist"), 2.0);
}

TEST_F(Screen, run_flag_runs_the_command_at_once)
{
    // fields[2] is "mode". With its run flag set, a change to that field runs copy_layer at once
    // and journals the new value, with no before or after routine.
    fields[2].run = 1;
    const int s = create(1);
    const int pd = page_of(s);
    testing::internal::CaptureStderr();
    option(pd, "mode", 1)->click();
    settle();
    const std::string journal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen_trail, std::vector<std::string>{"run copy_layer 1"});
    EXPECT_NE(journal.find("mode=b"), std::string::npos) << journal;
}

// When a field names an unknown command, creation fails, sets s to -1 and leaves the number of
// busy pages unchanged. No screen can be found under the name, and the freed screen record is
// reused, so the next screen created gets number 1.
TEST_F(Screen, failing_step_destroys_the_page_and_frees_the_record)
{
    gui_screen_field_u_struc bad[] = {{"count", "no_such_command", "count", 0, 0, nullptr, nullptr},
                                      {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
    gui_screen_u_struc bad_desc = {bad, commands, 7, nullptr, nullptr};
    int pages = 0;
    for (int pd = 0; pd < num_gui_pages; pd++)
        pages += gui_pages[pd].busy;
    gui_page_struc p{};
    p.bg = -1;
    int s = 5;
    EXPECT_NE(gui__screen_create("broken", &bad_desc, &p, elements, 1, 0, "Broken", 0, parent, "", 0, 0, 0, 0, &s), 0);
    EXPECT_EQ(s, -1);
    int now = 0;
    for (int pd = 0; pd < num_gui_pages; pd++)
        now += gui_pages[pd].busy;
    EXPECT_EQ(now, pages);
    int found = 0;
    ASSERT_EQ(gui__screen_find(1, "broken", &found), 0);
    EXPECT_EQ(found, -1);
    /* the freed record is the next one taken */
    const int next = create(1);
    EXPECT_EQ(next, 1);
}
