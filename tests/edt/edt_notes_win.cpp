/* The "Electronic Notes" popup, the notes mouse state, the note markers and
 * the special note texts, in a real editor window on the sample step pcb
 * (a copy of the job; the notes are added to its layer "top" by each test):
 * what the list, the labels and the drawing area show, the state after
 * picks and steps, and the refusals of the viewer. */
#include "edt_view_fixture.h"
#include "edt_win_util.h"
#include "gui_page_p.h"
#include "iol.h"

#include <QImage>
#include <QLineEdit>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using edt_fx::settle;

constexpr int T0 = 1600000000; /* a creation time */

class Notes : public edt_fx::MainView
{
protected:
    int top = NULL_DID, bot = NULL_DID;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainView::SetUp());
        ASSERT_EQ(edt__lyr_find_by_name(edt_num, "top", &top), E_OK);
        ASSERT_EQ(edt__lyr_find_by_name(edt_num, "bot", &bot), E_OK);
        ASSERT_NE(top, NULL_DID);
        ASSERT_NE(bot, NULL_DID);
        clear(top);
        clear(bot);
        ASSERT_EQ(run_edt("clear_layers"), E_OK);
        const int box[4] = {-U, -U, 4 * U, 4 * U};
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        edt()->home_done = 1;
        settle();
    }
    void TearDown() override
    {
        if (edt__data_rec(edt_num)) {
            clear(top);
            clear(bot);
        }
        MainView::TearDown();
    }
    static int notid_of(int lyrid)
    {
        int notid = NULL_DID;
        EXPECT_EQ(dml__notes_get_notid(lyrid, &notid), E_OK);
        return notid;
    }
    static void clear(int lyrid)
    {
        const int notid = notid_of(lyrid);
        int num = 0;
        ASSERT_EQ(dml__notes_num(notid, &num), E_OK);
        for (int i = num - 1; i >= 0; i--)
            ASSERT_EQ(dml__notes_delete(notid, i), E_OK);
    }
    /* Adds a note (x, y in inches); its index. */
    static int add(int lyrid, const std::string &text, double x = 0, double y = 0, int time = T0,
                   const char *user = "jdoe")
    {
        std::vector<char> t(text.begin(), text.end());
        t.push_back('\0');
        dml_note_struc note{};
        note.text = t.data();
        note.x = (int)(x * U);
        note.y = (int)(y * U);
        std::strcpy(note.user, user);
        note.cre_time = time;
        int ind = -1;
        EXPECT_EQ(dml__notes_add(notid_of(lyrid), &note, &ind), E_OK);
        return ind;
    }
    edt_notes_state_struc *st()
    {
        return edt__notes_state(edt_num);
    }
    int page()
    {
        return st()->page_num;
    }
    int open(int lyrid)
    {
        testing::internal::CaptureStdout();
        const int status = edt__notes_popup(edt_num, lyrid);
        testing::internal::GetCapturedStdout();
        settle();
        return status;
    }
    /* The texts of the list's items. */
    std::vector<std::string> items()
    {
        std::vector<std::string> out;
        void *w = nullptr;
        EXPECT_EQ(gui__page_get_list_widget(page(), "list", &w), E_OK);
        int *data = nullptr, count = 0;
        EXPECT_EQ(gui__page_list_get_udata(page(), "list", &data, &count), E_OK);
        for (int i = 0; i < count; i++)
            out.push_back(std::to_string(data[i]));
        if (data)
            GEN_FREE(data);
        return out;
    }
    std::string label(const char *name)
    {
        return text_of(name, page());
    }
    /* Whether the user can use an element. */
    bool sensitive(const char *name)
    {
        QWidget *w = widget(name, page());
        EXPECT_NE(w, nullptr) << name;
        return w && w->isEnabled();
    }
    /* A button-1 press in the display mode at a point (world units). */
    int press(int x, int y, int clicks = 1, int button = 1)
    {
        int consumed = 0;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = edt__notes_mouse_press(edt_num, gd, clicks, button, 0, &x, &y, &consumed);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        return status;
    }
    int pixels(int n)
    {
        int w = 0;
        EXPECT_EQ(edt__gdisp_pixels_to_world(gd, n, &w), E_OK);
        return w;
    }
    QPoint win(int x, int y)
    {
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, x, y, &px, &py), E_OK);
        return {px, py};
    }
};

/* The first list line of a note is its number left-aligned in three columns
 * and its first line; an empty text leaves four blanks. */
TEST_F(Notes, list_lines_and_note_counts)
{
    for (int i = 0; i < 6; i++)
        add(top, "n" + std::to_string(i + 1));
    add(top, "Check drill\nsecond line");
    ASSERT_EQ(open(top), E_OK);
    void *w = nullptr;
    ASSERT_EQ(gui__page_get_list_widget(page(), "list", &w), E_OK);
    char *text = nullptr;
    ASSERT_EQ(gui__page_list_select_pos(page(), "list", 6, 1), E_OK);
    ASSERT_EQ(gui__util_list_selection(page(), "list", &text), E_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, " 7   Check drill");
    GEN_FREE(text);
    EXPECT_EQ(label("lyr_lab"), " 7");

    struct {
        const char *id;
        int notes;
        const char *count;
    } cases[] = {{"three", 3, " 3"}, {"twelve", 12, "12"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        clear(top);
        for (int i = 0; i < c.notes; i++)
            add(top, i == 0 ? "" : "x", 0, 0, i == 1 ? 0 : T0);
        ASSERT_EQ(edt__notes_refresh(edt_num), E_OK);
        EXPECT_EQ(label("lyr_lab"), c.count) << "hidden notes count too";
        ASSERT_EQ(gui__page_list_select_pos(page(), "list", 0, 1), E_OK);
        ASSERT_EQ(gui__util_list_selection(page(), "list", &text), E_OK);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, " 1      ") << "an empty text";
        GEN_FREE(text);
    }
}

/* The filter's bounds are exclusive: a note at a bound is not listed,
 * stepped to or counted in the list position. */
TEST_F(Notes, filter_lists_passing_notes_under_their_numbers)
{
    const int times[5] = {T0 + 10, T0, T0 + 100, T0 + 20, T0 + 30};
    for (int t : times)
        add(top, "n", 1, 1, t);
    ASSERT_EQ(open(top), E_OK);
    st()->to_time = T0 + 100;
    st()->from_time = T0;
    ASSERT_EQ(edt__notes_refresh(edt_num), E_OK);
    EXPECT_EQ(items(), (std::vector<std::string>{"1", "4", "5"}));
    int pos = -2;
    ASSERT_EQ(edt__notes_list_pos(edt_num, 3, &pos), E_OK);
    EXPECT_EQ(pos, 1);
    ASSERT_EQ(edt__notes_list_pos(edt_num, 2, &pos), E_OK);
    EXPECT_EQ(pos, 2) << "a hidden note: the walk runs on to the last passing note";

    /* stepping: 1 -> 4 -> 5, then the bell with nothing changed */
    st()->cur = -1;
    std::vector<int> seen;
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(edt__notes_next(edt_num), E_OK);
        seen.push_back(st()->cur);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 4}));
    const int bells = edt__gdi_bells();
    testing::internal::CaptureStderr();
    ASSERT_EQ(edt__notes_next(edt_num), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(st()->cur, 4) << "past the last passing note of the last layer with notes";
    EXPECT_EQ(st()->lyrid, top);
}

/* Stepping goes on to the next layer that has a passing note. */
TEST_F(Notes, stepping_crosses_layers)
{
    add(top, "on top", 1, 1);
    add(bot, "on bot", 2, 2);
    ASSERT_EQ(open(NULL_DID), E_OK);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(edt__notes_next(edt_num), E_OK);
        seen.push_back({st()->lyrid, st()->cur});
    }
    /* the step's layer order decides which comes first; both are reached */
    std::set<int> layers = {seen[0].first, seen[1].first};
    EXPECT_EQ(layers, (std::set<int>{top, bot}));
    EXPECT_EQ(seen[0].second, 0);
    EXPECT_EQ(seen[1].second, 0);
    ASSERT_EQ(edt__notes_prev(edt_num), E_OK);
    EXPECT_EQ(st()->lyrid, seen[0].first);
}

TEST_F(Notes, unknown_layer_keeps_the_old_one)
{
    add(top, "a");
    ASSERT_EQ(open(top), E_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__notes_set_layer(edt_num, "no_such_layer"), EDT_NOTES_STATUS_NO_LYR);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(gen__err_ext_get(EDT_NOTES_STATUS_NO_LYR), "Layer : no_such_layer");
    EXPECT_EQ(st()->lyrid, top);
    EXPECT_EQ(field_text(page(), "layer"), "top");
}

/* Reopening keeps layer, filter and current note; another layer's menu
 * clears the current note and the mode. */
TEST_F(Notes, reopening_keeps_state_and_another_layer_clears_it)
{
    add(top, "a", 1, 1);
    add(top, "b", 2, 2);
    ASSERT_EQ(open(top), E_OK);
    st()->from_time = 5;
    st()->cur = 1;
    ASSERT_EQ(open(NULL_DID), E_OK);
    EXPECT_EQ(st()->lyrid, top);
    EXPECT_EQ(st()->cur, 1);
    EXPECT_EQ(st()->from_time, 5);
    st()->mode = 1;
    ASSERT_EQ(open(bot), E_OK);
    EXPECT_EQ(st()->lyrid, bot);
    EXPECT_EQ(st()->cur, -1);
    EXPECT_EQ(st()->mode, 0);
}

/* In the viewer the six editing buttons and the user filter are off, and
 * the note field's command is refused. */
TEST_F(Notes, viewer_refuses_editing)
{
    add(top, "a", 1, 1);
    ASSERT_EQ(open(top), E_OK);
    for (const char *name : {"notes_move", "notes_delete", "notes_copy", "notes_add", "notes_del_text",
                             "notes_del_text_all", "user_pb", "user"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(sensitive(name));
    }
    EXPECT_TRUE(sensitive("notes_select"));
    EXPECT_TRUE(sensitive("notes_right"));
    st()->cur = 0;
    testing::internal::CaptureStderr();
    const int status = edt__notes_text_changed(edt_num, "changed");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 8008);
    dml_note_struc note{};
    ASSERT_EQ(dml__notes_get(notid_of(top), 0, &note), E_OK);
    EXPECT_STREQ(note.text, "a") << "nothing changed";
    dml__notes_free_note(&note);
}

/* The rows of the user filter and of the special text stay in the popup,
 * with their texts, greyed while they cannot be used: the user filter always
 * in the viewer, the special text outside the add mode. */
TEST_F(Notes, the_user_rows_are_shown_greyed)
{
    add(top, "a", 1, 1);
    ASSERT_EQ(open(top), E_OK);
    /* drawn where the user sees it: not masked away, inside its window */
    auto in_sight = [&](const char *name) {
        QWidget *w = widget(name, page());
        if (w == nullptr || !w->isVisible())
            return false;
        for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
            if (!p->mask().isEmpty() && !p->mask().intersects(p->rect()))
                return false;
        return true;
    };
    const struct {
        const char *name;
        std::string text;
    } rows[] = {{"user_pb", "User : "}, {"user", "*"}, {"l_user_note", "<None>"}};
    /* a text field's text is that of its line edit */
    auto shown_text = [&](const char *name) {
        QWidget *w = widget(name, page());
        QLineEdit *e = qobject_cast<QLineEdit *>(w);
        if (e == nullptr && w)
            e = w->findChild<QLineEdit *>();
        return e ? e->text().toStdString() : label(name);
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(in_sight(r.name));
        EXPECT_EQ(shown_text(r.name), r.text);
    }
    EXPECT_TRUE(in_sight("special"));
    EXPECT_FALSE(sensitive("user_pb"));
    EXPECT_FALSE(sensitive("user"));
    EXPECT_FALSE(sensitive("special")) << "the special text outside the add mode";
    st()->mode = 2;
    ASSERT_EQ(edt__notes_update_buttons(edt_num), E_OK);
    EXPECT_TRUE(sensitive("special")) << "and in it";
    EXPECT_TRUE(in_sight("special"));
    st()->mode = 0;
    ASSERT_EQ(edt__notes_update_buttons(edt_num), E_OK);
}

/* The display mode picks the nearest note within 50 pixels, ties going to
 * the lower index, whether or not the filter lists it. */
TEST_F(Notes, pick_tolerance_and_ties)
{
    add(top, "far", 3, 3);
    add(top, "a", 1, 1);
    add(top, "b", 1, 1);
    ASSERT_EQ(open(top), E_OK);
    ASSERT_EQ(edt__notes_mode_button(edt_num, 1), E_OK);
    EXPECT_EQ(st()->mode, 1);
    EXPECT_EQ(st()->stage, 1);
    const int p = pixels(1);
    struct {
        const char *id;
        int dx;
        int cur;
    } cases[] = {{"49 pixels", 49, 1}, {"51 pixels", 51, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        st()->cur = -1;
        ASSERT_EQ(press(U + c.dx * p, U), E_OK);
        EXPECT_EQ(st()->cur, c.cur);
    }
    /* a note the filter hides can be picked; no list item is selected */
    st()->from_time = T0;
    ASSERT_EQ(edt__notes_refresh(edt_num), E_OK);
    EXPECT_EQ(items().size(), 0u);
    add(top, "listed", 3.5, 3.5, T0 + 5);
    st()->cur = -1;
    ASSERT_EQ(press(U, U), E_OK);
    EXPECT_EQ(st()->cur, 1);
    EXPECT_EQ(items(), (std::vector<std::string>{"4"}));
    int value = 0;
    ASSERT_EQ(gui__util_get_list_data(page(), "list", &value), E_OK);
    EXPECT_NE(value, 4) << "the hidden current note selects no item";
    EXPECT_EQ(field_text(page(), "one_note"), "a") << "it is shown all the same";
    /* no layer */
    ASSERT_EQ(edt__notes_set_layer(edt_num, ""), E_OK);
    ASSERT_EQ(edt__notes_mode_button(edt_num, 1), E_OK);
    EXPECT_EQ(press(U, U), EDT_NOTES_STATUS_NEED_LYR);
}

TEST_F(Notes, long_texts_are_cut_with_a_message)
{
    std::string text(1500, 'a');
    for (int i = 1000; i < 1010; i++)
        text[i] = (char)('0' + i - 1000);
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    const int bells = edt__gdi_bells();
    testing::internal::CaptureStderr();
    ASSERT_EQ(edt__notes_check_length(buf.data()), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(std::strlen(buf.data()), 999u);
    EXPECT_STREQ(gen__err_ext_get(EDT_NOTES_STATUS_LONG), "Data ignored : 0123456789...");
    char *dec = nullptr;
    ASSERT_EQ(edt__notes_decode_text("a^b,c", &dec), E_OK);
    EXPECT_STREQ(dec, "a,b,c");
    GEN_FREE(dec);
}

/* "today" is local midnight and the next one. */
TEST_F(Notes, today_is_a_day_of_local_time)
{
    const long long now = std::time(nullptr);
    int from = 0, to = 0;
    ASSERT_EQ(edt__notes_day_bounds(now, &from, &to), E_OK);
    EXPECT_LE(from, now);
    EXPECT_GT(to, now);
    time_t f = from;
    struct tm t {};
    localtime_r(&f, &t);
    EXPECT_EQ(t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec, 0);
    add(top, "now", 1, 1, (int)now);
    add(top, "old", 1, 1, T0);
    ASSERT_EQ(open(top), E_OK);
    ASSERT_EQ(edt__notes_set_date(edt_num, 0, "today"), E_OK);
    EXPECT_EQ(items(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(edt__notes_set_date(edt_num, 1, "not a date"), EDT_NOTES_STATUS_TO);
}

/* ---- markers ---- */

class Markers : public Notes
{
protected:
    /* The pixels that differ from a clean picture, within 30 pixels of a
     * note's place: their count and bounding box. */
    struct mark {
        int count = 0;
        int w = 0, h = 0;
    };
    mark around(const QImage &img, const QImage &clean, int x, int y)
    {
        const QPoint c = win(x, y);
        mark m;
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (int py = c.y() - 30; py <= c.y() + 30; py++)
            for (int px = c.x() - 30; px <= c.x() + 30; px++) {
                if (!img.valid(px, py) || img.pixel(px, py) == clean.pixel(px, py))
                    continue;
                m.count++;
                x0 = std::min(x0, px);
                y0 = std::min(y0, py);
                x1 = std::max(x1, px);
                y1 = std::max(y1, py);
            }
        if (m.count) {
            m.w = x1 - x0 + 1;
            m.h = y1 - y0 + 1;
        }
        return m;
    }
};

TEST_F(Markers, current_solid_others_stippled_same_size_at_two_zooms)
{
    add(top, "a", 0, 0);
    add(top, "b", 1.5, 1.5);
    add(top, "c", 3, 3);
    ASSERT_EQ(open(top), E_OK);
    st()->cur = 1;
    const int boxes[2][4] = {{-U, -U, 4 * U, 4 * U}, {-2 * U, -2 * U, 6 * U, 6 * U}};
    int first_w = -1, first_h = -1;
    for (const auto &box : boxes) {
        SCOPED_TRACE(box[2]);
        ASSERT_EQ(gui__x_set_limits(gd, box), E_OK);
        ASSERT_EQ(edt__gdisp_redraw(edt_num), E_OK);
        settle();
        ASSERT_EQ(gui__page_hide(page()), E_OK);
        ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
        settle();
        const QImage none = saved("main_da");
        ASSERT_EQ(gui__page_show(page()), E_OK);
        ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
        settle();
        const QImage img = saved("main_da");
        const mark a = around(img, none, 0, 0), b = around(img, none, (int)(1.5 * U), (int)(1.5 * U)),
                   c = around(img, none, 3 * U, 3 * U);
        EXPECT_GT(a.count, 0) << "a note at (0, 0) is marked";
        EXPECT_GT(b.count, a.count) << "the current note is filled solid";
        EXPECT_GT(b.count, c.count);
        /* the flag spans 20 by 20 pixels; its 3-pixel outline and the
         * pointed joins add a few */
        for (const mark &m : {a, b, c}) {
            EXPECT_GE(m.w, 20);
            EXPECT_LE(m.w, 27);
            EXPECT_GE(m.h, 20);
            EXPECT_LE(m.h, 27);
            EXPECT_EQ(m.w, b.w);
            EXPECT_EQ(m.h, b.h);
        }
        if (first_w < 0) {
            first_w = b.w;
            first_h = b.h;
        }
        EXPECT_EQ(b.w, first_w) << "the same size at every zoom";
        EXPECT_EQ(b.h, first_h);
    }
    /* closing the popup takes the markers away */
    ASSERT_EQ(edt__notes_close(edt_num), E_OK);
    settle();
    const QImage closed = saved("main_da");
    ASSERT_EQ(gui__page_show(page()), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    const QImage shown = saved("main_da");
    EXPECT_GT(around(shown, closed, 3 * U, 3 * U).count, 0);
    ASSERT_EQ(gui__page_hide(page()), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    EXPECT_EQ(around(saved("main_da"), closed, 3 * U, 3 * U).count, 0) << "a hidden popup: no marker";
}

/* A note whose time is a bound of the filter gets no marker. */
TEST_F(Markers, bound_time_note_is_not_marked)
{
    add(top, "at the bound", 2, 2, T0);
    ASSERT_EQ(open(top), E_OK);
    ASSERT_EQ(gui__page_hide(page()), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    const QImage none = saved("main_da");
    ASSERT_EQ(gui__page_show(page()), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    EXPECT_GT(around(saved("main_da"), none, 2 * U, 2 * U).count, 0);
    st()->from_time = T0;
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    EXPECT_EQ(around(saved("main_da"), none, 2 * U, 2 * U).count, 0);
}

/* ---- special texts ---- */

class Specials : public Notes
{
protected:
    std::string path;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Notes::SetUp());
        char p[LEN_PATH + 1] = "";
        ASSERT_EQ(csn__fwutil_get_path(1, "hooks/note_options", p, sizeof(p)), E_OK);
        path = p;
        edt_fx::fs::create_directories(edt_fx::fs::path(path).parent_path());
    }
    void TearDown() override
    {
        edt_fx::fs::remove(path);
        edt__notes_special_load();
        Notes::TearDown();
    }
};

TEST_F(Specials, file_lines_give_names_and_texts)
{
    edt_fx::fs::remove(path);
    ASSERT_EQ(edt__notes_special_load(), E_OK);
    ASSERT_EQ(edt__notes_special_num(), 2);
    EXPECT_STREQ(edt__notes_special_name(0), "<None>");
    EXPECT_STREQ(edt__notes_special_name(1), "<Selected>");
    EXPECT_STREQ(edt__notes_special_text(1), " ");

    std::ofstream(path) << "# a comment\n"
                           "\n"
                           "   # also a comment\n"
                           "'Name'\n"
                           "'Name2''Text'\n"
                           "Name Text\n"
                           "'Drill check' 'Check the drill sizes\\nagainst the tool list'\n"
                           "'Five' 'a\\nb\\nc\\nd\\ne\\nf'\n"
                           "''''\n";
    ASSERT_EQ(edt__notes_special_load(), E_OK);
    struct {
        int ind;
        const char *name, *text;
    } cases[] = {{2, "Name", " "},
                 {3, "Name2", " "},
                 {4, "Name Text", " "},
                 {5, "Drill check", "Check the drill sizes\nagainst the tool list"},
                 {6, "Five", "a\nb\nc\nd\n"}};
    ASSERT_EQ(edt__notes_special_num(), 7);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(edt__notes_special_name(c.ind), c.name);
        EXPECT_STREQ(edt__notes_special_text(c.ind), c.text);
    }
    /* choosing a name in another case: the file's spelling on the label */
    ASSERT_EQ(open(top), E_OK);
    ASSERT_EQ(edt__notes_special_ok(page(), "drill CHECK"), E_OK);
    EXPECT_EQ(st()->special, 5);
    EXPECT_EQ(label("l_user_note"), "Drill check");
}

} // namespace

/* ---- a peer's notes file, read and shown as a user opens it ---- */

/* Selects, in the chooser's list, the one row whose text begins with top's
 * name; its text ends with the layer's note count "- 2". *row_p -1 when no
 * row is top's. */
static void choose_top_row(int chooser, int *row_p)
{
    int count = 0;
    *row_p = -1;
    ASSERT_EQ(gui__page_list_count(chooser, "list", &count), E_OK);
    for (int i = 0; i < count && *row_p < 0; i++) {
        ASSERT_EQ(gui__page_list_select_pos(chooser, "list", i, 1), E_OK);
        char *text = nullptr;
        ASSERT_EQ(gui__util_list_selection(chooser, "list", &text), E_OK);
        const std::string t = text ? text : "";
        if (text)
            GEN_FREE(text);
        if (t.rfind("top ", 0) == 0) {
            *row_p = i;
            EXPECT_EQ(t.substr(t.size() - 3), "- 2") << t;
        } else {
            ASSERT_EQ(gui__page_list_select_pos(chooser, "list", i, 0), E_OK);
        }
    }
}

class PeerNotes : public Notes
{
protected:
    std::string file, sum, kept;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Notes::SetUp());
        /* the notes file of the open copy, wherever the fixture put it */
        char path[LEN_PATH + 1] = "";
        ASSERT_EQ(iol__corsane_not_path(notid_of(top), path), E_OK);
        file = path;
        sum = file.substr(0, file.rfind('/') + 1) + ".notes.sum";
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        kept = ss.str();
    }
    void TearDown() override
    {
        /* the copy's own notes file back for the other tests */
        edt_fx::fs::remove(sum);
        if (kept.empty())
            edt_fx::fs::remove(file);
        else
            std::ofstream(file, std::ios::binary) << kept;
        Notes::TearDown();
    }
    void click_in(int p, const char *name)
    {
        QAbstractButton *b = button(name, p);
        ASSERT_NE(b, nullptr) << name;
        testing::internal::CaptureStdout();
        b->click();
        testing::internal::GetCapturedStdout();
        settle();
    }
};

/* Two notes written by a peer on the copy's layer top: Actions, "No&tes
 * ...", "Layer : ", top (its row ends "- 2"); both listed as written; the
 * second chosen: the view centres on it, its marker solid and the other
 * stippled; the right arrow; "Close" takes the markers away. Writing the
 * notes back gives the peer's bytes. */
TEST_F(PeerNotes, a_user_opens_a_peers_notes_from_the_actions_menu)
{
    const std::string peer = "1600000000,\"smith, j\",0.5,0.5,,,,,,Check drill\\nsecond line, with commas\n"
                             "1600000100,jdoe,2.5,2.5,,,,,,a \\ lone backslash\n";
    ASSERT_TRUE(std::ofstream(file, std::ios::binary) << peer) << file;
    int notid = NULL_DID;
    ASSERT_EQ(iol__corsane_read_notes(top, &notid), E_OK);
    ASSERT_EQ(dml__notes_get_notid(top, &notid), E_OK);
    int num = 0;
    ASSERT_EQ(dml__notes_num(notid, &num), E_OK);
    ASSERT_EQ(num, 2);

    testing::internal::CaptureStdout();
    ASSERT_EQ(jox__edt_menu_action(edt_num, 312), E_OK);
    testing::internal::GetCapturedStdout();
    settle();
    ASSERT_NE(page(), -1);
    EXPECT_TRUE(shown(page()));
    EXPECT_EQ(st()->lyrid, NULL_DID);

    click_in(page(), "lyr_pb");
    const int chooser = chooser_page();
    ASSERT_GE(chooser, 0);
    int row = -1;
    ASSERT_NO_FATAL_FAILURE(choose_top_row(chooser, &row));
    ASSERT_GE(row, 0);
    click_in(chooser, "ok");
    EXPECT_EQ(st()->lyrid, top);
    EXPECT_EQ(items(), (std::vector<std::string>{"1", "2"}));

    /* the first note as the peer wrote it */
    ASSERT_EQ(edt__notes_list_selected(edt_num, std::vector<int>{1}.data(), 1), E_OK);
    settle();
    EXPECT_EQ(field_text(page(), "one_note"), "Check drill\nsecond line, with commas");
    EXPECT_NE(label("note_lab").find("User : smith, j, Layer : top"), std::string::npos) << label("note_lab");

    /* the second: centred, solid; the first stippled */
    ASSERT_EQ(gui__page_hide(page()), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    ASSERT_EQ(gui__page_show(page()), E_OK);
    ASSERT_EQ(edt__notes_list_selected(edt_num, std::vector<int>{2}.data(), 1), E_OK);
    settle();
    EXPECT_EQ(st()->cur, 1);
    EXPECT_EQ(field_text(page(), "one_note"), "a \\ lone backslash");
    dml_note_struc n1{}, n2{};
    ASSERT_EQ(dml__notes_get(notid, 0, &n1), E_OK);
    ASSERT_EQ(dml__notes_get(notid, 1, &n2), E_OK);
    const mat_limits_struc v = view();
    EXPECT_NEAR((v.x_min + v.x_max) / 2.0, n2.x, pixels(2));
    EXPECT_NEAR((v.y_min + v.y_max) / 2.0, n2.y, pixels(2));
    const QImage img = saved("main_da");
    ASSERT_EQ(gui__page_hide(page()), E_OK);
    ASSERT_EQ(edt__gdisp_draw_items(edt_num), E_OK);
    settle();
    const QImage none = saved("main_da");
    auto count_near = [&](const QImage &a, int x, int y) {
        const QPoint c = win(x, y);
        int k = 0;
        for (int py = c.y() - 30; py <= c.y() + 30; py++)
            for (int px = c.x() - 30; px <= c.x() + 30; px++)
                k += a.valid(px, py) && a.pixel(px, py) != none.pixel(px, py);
        return k;
    };
    const int solid = count_near(img, n2.x, n2.y), stippled = count_near(img, n1.x, n1.y);
    EXPECT_GT(stippled, 0);
    EXPECT_GT(solid, stippled);

    /* the right arrow past the last note: the bell, nothing changes */
    ASSERT_EQ(gui__page_show(page()), E_OK);
    const int bells = edt__gdi_bells();
    testing::internal::CaptureStderr();
    click_in(page(), "notes_right");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(st()->cur, 1);
    EXPECT_EQ(st()->lyrid, top);

    /* "Close": hidden, and the markers are gone */
    click_in(page(), "notes_close");
    EXPECT_FALSE(shown(page()));
    EXPECT_EQ(count_near(saved("main_da"), n2.x, n2.y), 0);

    /* the notes written back are the peer's bytes */
    edt_fx::fs::remove(file);
    ASSERT_EQ(iol__corsane_write_notes(notid), E_OK);
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), peer);
    dml__notes_free_note(&n1);
    dml__notes_free_note(&n2);
}

/* ---- the sample job's own notes, as a new user finds them ---- */

namespace {

/* An untouched copy of the sample job, "demo_notes", opened beside the one
 * the other tests change (again once another suite closed every job). */
int sample_copy_step()
{
    static int stp = NULL_DID;
    if (!edt_fx::still_open(stp, "demo_notes", "pcb"))
        stp = edt_fx::open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), "demo_notes", "pcb");
    return stp;
}

class SampleNotes : public edt_fx::JobEditor
{
protected:
    void SetUp() override
    {
        open_top("demo_notes", sample_copy_step);
    }
    edt_notes_state_struc *st()
    {
        return edt__notes_state(edt_num);
    }
    void click_in(int p, const char *name)
    {
        QAbstractButton *b = button(name, p);
        ASSERT_NE(b, nullptr) << name;
        testing::internal::CaptureStdout();
        b->click();
        testing::internal::GetCapturedStdout();
        settle();
    }
};

} // namespace

/* Actions, "No&tes ...", "Layer : ", top (its row ends "- 2"): the two notes
 * the sample job ships on top are listed; the second chosen, the view
 * centres on it; the right arrow past it rings the bell. */
TEST_F(SampleNotes, the_sample_jobs_top_shows_its_two_notes)
{
    int top = NULL_DID;
    ASSERT_EQ(edt__lyr_find_by_name(edt_num, "top", &top), E_OK);
    int notid = NULL_DID, num = 0;
    ASSERT_EQ(dml__notes_get_notid(top, &notid), E_OK);
    ASSERT_EQ(dml__notes_num(notid, &num), E_OK);
    ASSERT_EQ(num, 2) << "read with the job";

    testing::internal::CaptureStdout();
    ASSERT_EQ(jox__edt_menu_action(edt_num, 312), E_OK);
    testing::internal::GetCapturedStdout();
    settle();
    const int page = st()->page_num;
    ASSERT_NE(page, -1);
    click_in(page, "lyr_pb");
    const int chooser = chooser_page();
    ASSERT_GE(chooser, 0);
    int row = -1;
    ASSERT_NO_FATAL_FAILURE(choose_top_row(chooser, &row));
    ASSERT_GE(row, 0);
    click_in(chooser, "ok");
    EXPECT_EQ(st()->lyrid, top);
    int *data = nullptr, items = 0;
    ASSERT_EQ(gui__page_list_get_udata(page, "list", &data, &items), E_OK);
    ASSERT_EQ(items, 2);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], 2);
    GEN_FREE(data);

    ASSERT_EQ(edt__notes_list_selected(edt_num, std::vector<int>{2}.data(), 1), E_OK);
    settle();
    EXPECT_EQ(st()->cur, 1);
    EXPECT_EQ(field_text(page, "one_note"), "Rotated rect20x30 pad\nconfirm the 30 degree angle");
    int v[4] = {0, 0, 0, 0};
    ASSERT_EQ(gui__x_get_view_box(edt()->main_da[0].gd, v), E_OK);
    int tol = 0;
    ASSERT_EQ(edt__gdisp_pixels_to_world(edt()->main_da[0].gd, 2, &tol), E_OK);
    EXPECT_NEAR((v[0] + v[2]) / 2.0, 1.5 * U, tol);
    EXPECT_NEAR((v[1] + v[3]) / 2.0, 2 * U, tol);

    const int bells = edt__gdi_bells();
    testing::internal::CaptureStderr();
    click_in(page, "notes_right");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(edt__gdi_bells(), bells + 1);
    EXPECT_EQ(st()->cur, 1);
    click_in(page, "notes_close");
}
