/* Online help: the index files of the help directories, opening a book with
 * its tool (an argument vector, never a shell line) or in the file viewer,
 * the viewer's "jox.pdf" through the desktop opener, and the web browser. */
#include "../gen/gen_report_capture.h"
#include "gui_page_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTextEdit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Each text handed to the open routine, in call order; cleared in SetUp so every test sees only
// its own calls.
std::vector<std::string> opened;
// Status that record_open returns: 0 stands for a successful open, and tests set 1 to act as if no
// program could open the file or address.
int open_answer = 0;

// Installed as the open routine in SetUp, so opening a PDF or a web address only records the text
// and starts nothing on the desktop.
int record_open(const char *what)
{
    opened.push_back(what);
    return open_answer;
}

// Each test gets a fresh temporary directory as its help directory, the recording open routine and
// viewer mode 0; TearDown restores the previous routine, frees the help index so the next init
// starts empty, removes the directory and lets pending window events run.
class help : public ::testing::Test
{
protected:
    std::string dir;
    gui_util_open_rtn old = nullptr;

    void SetUp() override
    {
        testApp();
        gui__page_init(nullptr, "");
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/gui_help_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        opened.clear();
        open_answer = 0;
        // The routine in place before is kept so TearDown can put it back for later tests.
        old = gui__util_set_open_rtn(record_open);
        gui__util_set_viewer_mode(0);
    }
    void TearDown() override
    {
        gui__util_set_open_rtn(old);
        gui__util_set_viewer_mode(0);
        gui__util_help_free();
        std::filesystem::remove_all(dir);
        settle();
    }
    // The temporary stream is destroyed at the end of the statement, so the file is complete and
    // closed before help init reads it.
    void file(const char *name, const std::string &text) { std::ofstream(dir + "/" + name) << text; }
};

TEST_F(help, index_file_groups_books_marks_and_tools)
{
    // Shows the index rules through the dump below: group names lose surrounding blanks and a
    // trailing CR, a book with no title gets "<Undefined>", a c or i mark applies to the book of
    // that name in every group, the later t line for an extension replaces the earlier one, a book
    // before any group and names with "../" or a folder are reported and dropped, and an unknown
    // letter is skipped.
    file("index", "b early Before any group\n"
                  "  G  First group  \r\n"
                  "b a.txt Alpha\n"
                  "b b.pdf\n"
                  "g Second\n"
                  "b a.txt Alpha again\n"
                  "b ../up.txt Outside\n"
                  "b sub/x.txt Inside a folder\n"
                  "c a.txt\n"
                  "i b.pdf\n"
                  "t pdf viewer-one\n"
                  "t pdf viewer-two --page 1\n"
                  "x ignored line\n");
    report_capture cap;
    // Two help directories separated by ';'; the missing one is reported but init still returns
    // E_OK.
    ASSERT_EQ(gui__util_help_init((dir + ";" + dir + "/missing").c_str()), E_OK);
    std::string dump;
    ASSERT_EQ(gui__util_help_dump(&dump), E_OK);
    EXPECT_EQ(dump, "g First group\n"
                    " a.txt|Alpha|c|\n"
                    " b.pdf|<Undefined>||i\n"
                    "g Second\n"
                    " a.txt|Alpha again|c|\n"
                    "t pdf|viewer-two --page 1\n");
    // True when any captured report line contains the given text, so the order and prefixes of the
    // reports do not matter.
    auto reported = [&](const std::string &line) {
        for (const std::string &l : cap.lines)
            if (l.find(line) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(reported("INTERNAL|Group is not defined for book early"));
    EXPECT_TRUE(reported("INTERNAL|Cannot find help index " + dir + "/missing/index"));
    EXPECT_TRUE(reported("Book name refused - ../up.txt"));
    EXPECT_TRUE(reported("Book name refused - sub/x.txt"));
}

TEST_F(help, book_without_a_tool_opens_in_the_file_viewer)
{
    // No t line, so the .txt book has no tool and opens in a viewer window titled with the book's
    // title.
    file("index", "g G\nb notes.txt Release notes\n");
    file("notes.txt", "hello\n");
    ASSERT_EQ(gui__util_help_init(dir.c_str()), E_OK);
    ASSERT_EQ(gui__util_help_book_open((dir + "/notes.txt").c_str(), "Release notes"), E_OK);
    settle();
    QWidget *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Release notes")
            shown = w;
    ASSERT_NE(shown, nullptr);
    QTextEdit *te = shown->findChild<QTextEdit *>();
    ASSERT_NE(te, nullptr);
    EXPECT_EQ(te->toPlainText().toStdString(), "hello\n");
    /* a text area of 30 rows and 70 columns */
    ZTextEdit *area = dynamic_cast<ZTextEdit *>(te);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->rows, 30);
    EXPECT_EQ(area->columns, 70);
    // The width of "X" stands for one column, so the area must be at least 70 columns wide and 30
    // line heights tall.
    EXPECT_GE(te->width(), 70 * te->fontMetrics().horizontalAdvance("X"));
    EXPECT_GE(te->height(), 30 * te->fontMetrics().lineSpacing());
    // Closed so the viewer window does not stay open into later tests.
    shown->close();
}

/* Without the viewer flag the help popup lists the groups of every help
 * directory, the first one chosen with its books; choosing another group
 * shows its books. */
TEST_F(help, popup_lists_the_groups_and_the_books_of_the_chosen_group)
{
    file("index", "g First group\nb a.txt Alpha\nb b.txt Beta\ng Second group\nb c.txt Gamma\n");
    ASSERT_EQ(gui__util_help_init(dir.c_str()), E_OK);
    // Viewer mode is 0 from SetUp, so this opens the popup rather than jox.pdf.
    ASSERT_EQ(gui__util_online_help(0), E_OK);
    settle();
    QWidget *popup = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Online Help Popup")
            popup = w;
    ASSERT_NE(popup, nullptr);
    // Texts of the list with the given object name, a selected item marked " *"; "<no list>" makes
    // the comparison fail visibly when the list is not found.
    const auto items = [&](const char *name) {
        std::vector<std::string> v;
        QListWidget *list = nullptr;
        for (QListWidget *l : popup->findChildren<QListWidget *>())
            if (l->objectName() == name)
                list = l;
        if (!list)
            return std::vector<std::string>{"<no list>"};
        for (int i = 0; i < list->count(); i++)
            v.push_back(list->item(i)->text().toStdString() + (list->item(i)->isSelected() ? " *" : ""));
        return v;
    };
    EXPECT_EQ(items("groups"), (std::vector<std::string>{"First group *", "Second group"}));
    EXPECT_EQ(items("books"), (std::vector<std::string>{"Alpha", "Beta"}));
    // The press and release go to the list's viewport at the centre of the second group's row,
    // because a QListWidget takes mouse input on its viewport.
    for (QListWidget *l : popup->findChildren<QListWidget *>())
        if (l->objectName() == "groups") {
            const QPoint at = l->visualItemRect(l->item(1)).center();
            sendMouse(l->viewport(), QEvent::MouseButtonPress, at);
            sendMouse(l->viewport(), QEvent::MouseButtonRelease, at);
        }
    settle();
    EXPECT_EQ(items("books"), (std::vector<std::string>{"Gamma"}));
    popup->close();
    settle();
}

TEST_F(help, tool_gets_the_book_as_one_argument_in_the_books_folder)
{
    /* a name a shell would split and run: it must arrive as one argument */
    const std::string book = "a b;touch pwned.rec";
    // The book file does not exist beforehand, so its appearing proves touch received the whole
    // path as one argument; a shell would instead have run a second touch that makes pwned.rec in
    // the book's folder.
    file("index", "g G\nb x.rec X\nt rec /usr/bin/touch\n");
    ASSERT_EQ(gui__util_help_init(dir.c_str()), E_OK);
    ASSERT_EQ(gui__util_help_book_open((dir + "/" + book).c_str(), "X"), E_OK);
    bool made = false;
    // The tool runs without being waited for, so the test polls up to 100 times 50 ms, about five
    // seconds.
    for (int i = 0; i < 100 && !made; i++) {
        made = std::filesystem::exists(dir + "/" + book);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(made);
    EXPECT_FALSE(std::filesystem::exists(dir + "/pwned.rec"));
}

/* The tool runs in the book's folder, however long its path. */
TEST_F(help, tool_runs_in_the_full_folder_of_the_book)
{
    // Two nested 60-character folders make the book's folder path long.
    const std::string deep = dir + "/" + std::string(60, 'a') + "/" + std::string(60, 'b');
    std::filesystem::create_directories(deep);
    const std::string tool = dir + "/where.sh";
    // The script writes its working directory into a file named after its first argument with
    // ".cwd" added.
    std::ofstream(tool) << "#!/bin/sh\npwd > \"$1.cwd\"\n";
    chmod(tool.c_str(), 0700);
    // The index has no book lines; the tool is chosen by the book's extension alone.
    file("index", "g G\nt rec " + tool + "\n");
    ASSERT_EQ(gui__util_help_init(dir.c_str()), E_OK);
    const std::string book = deep + "/x.rec";
    ASSERT_EQ(gui__util_help_book_open(book.c_str(), "X"), E_OK);
    std::string cwd;
    // An empty line means the script has not written yet, so poll again after 50 ms.
    for (int i = 0; i < 100 && cwd.empty(); i++) {
        std::ifstream in(book + ".cwd");
        std::getline(in, cwd);
        if (cwd.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(cwd, deep);
}

TEST_F(help, viewer_opens_jox_pdf_through_the_desktop)
{
    gui__util_set_viewer_mode(1);
    ASSERT_EQ(gui__util_help_init(dir.c_str()), E_OK);
    {
        report_capture cap;
        // With no jox.pdf the call fails with a file status and an error naming the full path, and
        // the open routine is never called.
        EXPECT_EQ(gui__util_online_help(0), GUI_UTIL_STATUS_FILE);
        ASSERT_FALSE(cap.lines.empty());
        EXPECT_EQ(cap.lines[0], "ERROR|file does not exist - " + dir + "/jox.pdf");
    }
    EXPECT_TRUE(opened.empty());
    file("jox.pdf", "%PDF-1.4\n");
    ASSERT_EQ(gui__util_online_help(0), E_OK);
    EXPECT_EQ(opened, std::vector<std::string>{dir + "/jox.pdf"});
    open_answer = 1; /* no program for PDF files */
    EXPECT_EQ(gui__util_online_help(0), GUI_UTIL_STATUS_NO_PDF);
}

TEST_F(help, browser_opens_web_addresses_only)
{
    // An https address is passed to the open routine unchanged, space included; a file: address
    // and a plain path are refused with an argument status and never passed on.
    EXPECT_EQ(gui__util_open_browser("https://example.org/a b"), E_OK);
    EXPECT_EQ(gui__util_open_browser("file:///etc/passwd"), GUI_UTIL_STATUS_ARG);
    EXPECT_EQ(gui__util_open_browser("/usr/bin/xterm"), GUI_UTIL_STATUS_ARG);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a b"});
    open_answer = 1;
    // A failing open routine turns into the no-browser status.
    EXPECT_EQ(gui__util_open_browser("http://example.org/"), GUI_UTIL_STATUS_NO_BROWSER);
}

} // namespace
