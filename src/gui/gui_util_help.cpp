/* gui_util_help.cpp
 *     Online help: in the viewer the help document "jox.pdf" opened with the
 *     desktop's PDF program; otherwise the "Online Help Popup" over the groups
 *     and books that the "index" files of the help directories list, each book
 *     opened with the tool its extension names, or in the file viewer. Also
 *     the web browser. Programs are started from argument vectors in the
 *     book's own directory, never through a shell. */
#include "gui.h"
#include "gui_util_p.h"

#include "gen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{

// A book as its index file lists it: the file name within its help directory, the title shown in
// the popup, and flags set to 1 by later "c" and "i" lines.
struct help_book {
    std::string name;
    std::string title;
    uint8_t contents = 0;
    uint8_t index = 0;
};

// A "g" line of an index file and the books that the "b" lines after it add.
struct help_group {
    std::string title;
    std::vector<help_book> books;
};

// One help directory whose index file was read without error; path is the directory as given, and
// book paths are built as path + "/" + name.
struct help_lib {
    std::string path;
    std::vector<help_group> groups;
};

// A "t" line: books whose extension equals tool_name are started with command, split on spaces,
// followed by the book's path.
struct help_tool {
    std::string tool_name;
    std::string command;
};

// The shared help state. gui__util_help_free empties libs and tools but keeps local_help_dirs, so
// a NULL argument to gui__util_help_init can reread the same directories.
struct {
    std::string local_help_dirs;
    std::vector<help_lib> libs;
    std::vector<help_tool> tools;
} help_data;

// Limits on read text: the directory list is cut at max_dirs, tool names and commands are
// shortened, and a longer book name makes read_index refuse the book.
const size_t max_dirs = 511;
const size_t max_tool_name = 31;
const size_t max_command = 512;
const size_t max_book_name = 64;

// The help popup's page, -1 until gui__util_online_help first creates it; closing only hides the
// page, so it is reused afterwards.
int help_pd = -1;

int open_with_desktop(const char *url_or_path)
{
    const QString s = QString::fromUtf8(url_or_path);
    const QUrl url = s.startsWith("http://") || s.startsWith("https://") ? QUrl(s) : QUrl::fromLocalFile(s);
    return QDesktopServices::openUrl(url) ? 0 : 1;
}

// The routine used by open_pdf and gui__util_open_browser; gui__util_set_open_rtn may make it
// null, which makes both report failure.
gui_util_open_rtn open_rtn = open_with_desktop;

// Strips only spaces and tabs from both ends; an all-blank string gives an empty one.
std::string trim(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        a++;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        b--;
    return s.substr(a, b - a);
}

/* The first word of s and the rest after the white space that follows it. */
void split_word(const std::string &s, std::string *word, std::string *rest)
{
    size_t i = 0;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t')
        i++;
    *word = s.substr(0, i);
    *rest = trim(s.substr(i));
}

/* A book is a file of its help directory: no directories, no way out. */
bool safe_book_name(const std::string &name)
{
    // Refuses empty names, any slash or backslash, and any "..", so path + "/" + name stays inside
    // the help directory.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

/* Reads one index file into lib; 0 or the line number of a line that cannot
 * be read. */
int read_index(FILE *fp, const char *file, help_lib *lib)
{
    // A line longer than the buffer is read by fgets in several pieces, and each piece is counted
    // and parsed as a line of its own.
    char buf[1000];
    int line_no = 0;
    while (std::fgets(buf, sizeof(buf), fp)) {
        line_no++;
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        line = trim(line);
        if (line.empty())
            continue;
        // The first character picks the kind, in either case; the word after it is the name. For
        // example, "b guide.txt User Guide" gives word "guide.txt" and rest "User Guide".
        const char kind = (char)std::tolower((unsigned char)line[0]);
        const std::string body = trim(line.substr(1));
        std::string word, rest;
        split_word(body, &word, &rest);
        switch (kind) {
        // Tools are global, not per directory. A name that is already known gets the new command,
        // so the last "t" line for an extension wins across all index files.
        case 't': {
            if (word.empty())
                break;
            word.resize(std::min(word.size(), max_tool_name));
            rest.resize(std::min(rest.size(), max_command));
            bool found = false;
            for (help_tool &t : help_data.tools)
                if (t.tool_name == word) {
                    t.command = rest;
                    found = true;
                }
            if (!found)
                help_data.tools.push_back({word, rest});
            break;
        }
        // The whole text after the kind letter is the group title, spaces included.
        case 'g':
            lib->groups.push_back({body, {}});
            break;
        // A book belongs to the most recent group, so a "b" line before any "g" line is logged and
        // skipped.
        case 'b':
            if (lib->groups.empty()) {
                gen__log_report("INTERNAL", "Group is not defined for book %s", word.c_str());
                break;
            }
            if (word.size() > max_book_name || !safe_book_name(word)) {
                gen__log_report("INTERNAL", "Book name refused - %s (%s)", word.c_str(), file);
                break;
            }
            // A book without a title is listed as "<Undefined>"; its flags start at 0.
            lib->groups.back().books.push_back({word, rest.empty() ? "<Undefined>" : rest, 0, 0});
            break;
        // Flags every book of this directory with that name, but only books already read; a "c" or
        // "i" line above its "b" line has no effect.
        case 'c':
        case 'i':
            for (help_group &g : lib->groups)
                for (help_book &b : g.books)
                    if (b.name == word) {
                        if (kind == 'c')
                            b.contents = 1;
                        else
                            b.index = 1;
                    }
            break;
        // Lines with any other first letter are ignored.
        default:
            break;
        }
    }
    // A read error is reported as one past the last line counted, so the caller always receives a
    // nonzero number for it.
    return std::ferror(fp) ? line_no + 1 : 0;
}

/* Starts a program detached in a working directory; 201001 when it cannot
 * be started. */
int start_detached(const QStringList &argv, const std::string &dir)
{
    if (argv.isEmpty())
        return GUI_UTIL_STATUS_ARG;
    qint64 pid = 0;
    // argv[0] is the program and the rest are its arguments; no shell is involved, so quotes and
    // spaces inside an argument are never interpreted. The process id is not used.
    if (!QProcess::startDetached(argv[0], argv.mid(1), QString::fromStdString(dir), &pid)) {
        gen__log_report("NONE", "(procStat!=0)");
        return GUI_UTIL_STATUS_ARG;
    }
    return E_OK;
}

/* Hands a document to the desktop's PDF program. */
int open_pdf(const std::string &path)
{
    gen__log_report("ACTION", "(1) %s\n", path.c_str());
    // A missing open routine and a failed open both give GUI_UTIL_STATUS_NO_PDF.
    if (!open_rtn || open_rtn(path.c_str()) != 0)
        return GUI_UTIL_STATUS_NO_PDF;
    return E_OK;
}

/* ---- the help popup ---- */

int groups_cb(int pd, const char *name, gui_page_resp_struc *resp);
int books_cb(int pd, const char *name, gui_page_resp_struc *resp);
int open_cb(int pd, const char *name, gui_page_resp_struc *resp);
int update_cb(int pd, const char *name, gui_page_resp_struc *resp);
int flagged_cb(int pd, const char *name, gui_page_resp_struc *resp);
int close_cb(int pd, const char *name, gui_page_resp_struc *resp);

const auto elem = gui__util_elem;

// These descriptions are read when the page is created. Each list item carries an integer that
// decode turns back into a directory, a group and a book.
gui_page_list_struc groups_rec = {15, 3, groups_cb, 1, nullptr};
gui_page_list_struc books_rec = {10, 3, books_cb, 1, nullptr};
gui_page_e_struc groups_form[] = {
    elem(GUI_PAGE_E_LABELS, "groups_title", -1, "tbr14", "Groups", 0, -1, -1, -1, -1, nullptr, 0, nullptr),
    elem(GUI_PAGE_E_LIST, "groups", 999980, "tbr12", nullptr, 1, -1, -3, -1, -1, groups_cb, 0, &groups_rec),
    {}};
gui_page_e_struc books_form[] = {
    elem(GUI_PAGE_E_LABELS, "books_title", -1, "tbr14", "Books", 0, -1, -1, -1, -1, nullptr, 0, nullptr),
    elem(GUI_PAGE_E_LIST, "books", 999980, "tmr12", nullptr, 1, -1, -3, -1, -1, books_cb, 0, &books_rec),
    {}};
gui_page_e_struc panes[] = {
    elem(GUI_PAGE_E_FORM, "groups_form", 999980, nullptr, nullptr, 0, 200, 1000, -1, -1, nullptr, 0, groups_form),
    elem(GUI_PAGE_E_FORM, "books_form", 999980, nullptr, nullptr, 1, 180, 1000, -1, -1, nullptr, 0, books_form),
    {}};
// The two flagged buttons share flagged_cb; their client values 0 and 1 choose contents books or
// index books.
gui_page_e_struc buttons[] = {
    elem(GUI_PAGE_E_LABELS, "message", -1, "cbr12", " ", 0, -1, -1, -1, -1, nullptr, 0, nullptr),
    elem(GUI_PAGE_E_BUTTON, "open", 608585, "tbr14", "Open...", 1, -1, -1, -1, 50, open_cb, 0, nullptr),
    elem(GUI_PAGE_E_BUTTON, "update", 608585, "tbr14", "Update", 1, -1, -1, 50, -1, update_cb, 0, nullptr),
    elem(GUI_PAGE_E_BUTTON, "toc", 608585, "tbr14", "Contents...", 2, -1, -1, -1, 50, flagged_cb, 0, nullptr),
    elem(GUI_PAGE_E_BUTTON, "index", 608585, "tbr14", "Index...", 2, -1, -1, 50, -1, flagged_cb, 1, nullptr),
    elem(GUI_PAGE_E_BUTTON, "close", 608585, "tbr14", "Close", 3, -1, -1, -1, -1, close_cb, 0, nullptr),
    {}};
// The popup has a paned area holding the groups and books lists above a button form whose
// "message" label shows progress text.
gui_page_e_struc help_elems[] = {
    elem(GUI_PAGE_E_PANED, "dist_hist_paned", 328068, nullptr, nullptr, 0, -1, -3, -1, -1, nullptr, 0, panes),
    elem(GUI_PAGE_E_FORM, "buttons_form", 608585, nullptr, nullptr, 1, -2, -1, -1, -1, nullptr, 0, buttons),
    {}};

/* The user value of the list's selected item, -1 when none. */
int selected_value(int pd, const char *name, int *value_p)
{
    *value_p = -1;
    gui_page_resp_struc resp;
    GEN_RAISE(gui__page_get_resp(pd, name, &resp));
    // Only the first selected item counts; a list with no selection leaves -1.
    if (resp.r.list.num > 0 && resp.r.list.data)
        *value_p = resp.r.list.data[0];
    gui__page_free_resp(&resp);
    return E_OK;
}

// Values pack three indexes in decimal: directory times 10000, plus group times 100, plus book.
// For example, 10307 decodes as directory 1, group 3 and book 7. Each index is range-checked
// against the current help data, and the book is decoded only when with_book is set.
int decode(int value, int with_book, help_lib **lib_p, help_group **group_p, help_book **book_p)
{
    const int nlib = value / 10000, ngroup = value % 10000 / 100, nbook = value % 100;
    const int num_help_libs = (int)help_data.libs.size();
    GEN_ASSERT(nlib >= 0 && nlib < num_help_libs, GUI_UTIL_STATUS_ARG);
    help_lib *help_lib = &help_data.libs[(size_t)nlib];
    GEN_ASSERT(ngroup >= 0 && ngroup < (int)help_lib->groups.size(), GUI_UTIL_STATUS_ARG);
    help_group *help_group = &help_lib->groups[(size_t)ngroup];
    if (with_book) {
        GEN_ASSERT(nbook >= 0 && nbook < (int)help_group->books.size(), GUI_UTIL_STATUS_ARG);
        *book_p = &help_group->books[(size_t)nbook];
    }
    *lib_p = help_lib;
    *group_p = help_group;
    return E_OK;
}

int fill_books(int pd, int value)
{
    help_lib *lib = nullptr;
    help_group *group = nullptr;
    GEN_RAISE(decode(value, 0, &lib, &group, nullptr));
    GEN_RAISE(gui__page_list_clear(pd, "books"));
    // Drops the book field and keeps the directory and group. For example, 10300 becomes the base,
    // and book 7 is added as 10307; listing stops at 100 books so the field never reaches the
    // group digits.
    const int base = value / 100 * 100;
    for (size_t b = 0; b < group->books.size() && b < 100; b++)
        GEN_RAISE(gui__page_list_add(pd, "books", group->books[b].title.c_str(), base + (int)b));
    return E_OK;
}

int groups_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    int value = -1;
    // Reads the "groups" list directly instead of using its arguments, so the books pane always
    // follows that list's current selection.
    GEN_RAISE(selected_value(pd, "groups", &value));
    if (value >= 0)
        GEN_RAISE(fill_books(pd, value));
    return E_OK;
}

// Selecting a book does nothing; the Open... button acts on the selection.
int books_cb(int, const char *, gui_page_resp_struc *)
{
    return E_OK;
}

// With no book selected the button does nothing. Otherwise the book's path is its directory joined
// with its name.
int open_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name;
    (void)resp;
    int value = -1;
    GEN_RAISE(selected_value(pd, "books", &value));
    if (value < 0)
        return E_OK;
    help_lib *lib = nullptr;
    help_group *group = nullptr;
    help_book *book = nullptr;
    GEN_RAISE(decode(value, 1, &lib, &group, &book));
    const std::string path = lib->path + "/" + book->name;
    GEN_RAISE(gui__util_help_book_open(path.c_str(), book->title.c_str()));
    return E_OK;
}

// Rereads the same directories and then refills the popup, so list values are rebuilt against the
// new vectors before anything is decoded again.
int update_cb(int, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__util_help_init(nullptr));
    GEN_RAISE(gui__util_online_help(1));
    return E_OK;
}

int flagged_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)pd;
    (void)name;
    GEN_ASSERT(L_PTR(resp), GUI_UTIL_STATUS_ARG);
    GEN_RAISE(gui__util_help_open_flagged(resp->client_data));
    return E_OK;
}

// Also installed as the page's close routine; hiding the page keeps help_pd valid for the next
// call.
int close_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int fill_popup(int pd)
{
    GEN_RAISE(gui__page_list_clear(pd, "groups"));
    GEN_RAISE(gui__page_list_clear(pd, "books"));
    // Groups past the 100th of a directory are not listed, which keeps the group field within two
    // digits.
    for (size_t l = 0; l < help_data.libs.size(); l++)
        for (size_t g = 0; g < help_data.libs[l].groups.size() && g < 100; g++)
            GEN_RAISE(gui__page_list_add(pd, "groups", help_data.libs[l].groups[g].title.c_str(),
                                         (int)(l * 10000 + g * 100)));
    // Selects and shows the first group only when the first directory has one; value 0 is
    // directory 0, group 0.
    if (!help_data.libs.empty() && !help_data.libs[0].groups.empty()) {
        GEN_RAISE(gui__page_list_select_pos(pd, "groups", 0, 1));
        GEN_RAISE(fill_books(pd, 0));
    }
    return E_OK;
}

} // namespace

// Returns the routine it replaces so that tests can restore it.
gui_util_open_rtn gui__util_set_open_rtn(gui_util_open_rtn rtn)
{
    const gui_util_open_rtn old = open_rtn;
    open_rtn = rtn;
    return old;
}

int gui__util_help_free(void)
{
    help_data.libs.clear();
    help_data.tools.clear();
    return E_OK;
}

/* gui__util_help_init
 *     Keeps the help directories (";"-separated; NULL keeps the current ones)
 *     and, outside the viewer, reads their index files. */
int gui__util_help_init(const char *dirs)
{
    // Clears the old data first, so tools and books of earlier index files never survive a reread.
    GEN_RAISE(gui__util_help_free());
    if (dirs) {
        help_data.local_help_dirs = dirs;
        if (help_data.local_help_dirs.size() > max_dirs) {
            gen__log_report("NONE", "Help directories cut to %d characters", (int)max_dirs);
            help_data.local_help_dirs.resize(max_dirs);
        }
    }
    // In viewer mode only the directory list is kept, for the path of the PDF document.
    if (gui__util_viewer_mode())
        return E_OK;
    const std::string &all = help_data.local_help_dirs;
    size_t start = 0;
    // Walks the ";"-separated list, including the part after the last separator. For example,
    // "a;;b" yields "a", an empty part that is skipped, and "b".
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string dir = all.substr(start, end - start);
        start = end + 1;
        if (dir.empty())
            continue;
        const std::string file = dir + "/index";
        FILE *fp = std::fopen(file.c_str(), "r");
        if (!fp) {
            gen__log_report("INTERNAL", "Cannot find help index %s", file.c_str());
            continue;
        }
        help_lib lib;
        lib.path = dir;
        const int bad_line = read_index(fp, file.c_str(), &lib);
        std::fclose(fp);
        // A directory whose index has a read error is left out, but tools from its earlier lines
        // have already been stored.
        if (bad_line) {
            gen__log_report("INTERNAL", "Error in file %s line %d", file.c_str(), bad_line);
            continue;
        }
        help_data.libs.push_back(std::move(lib));
    }
    return E_OK;
}

/* gui__util_online_help
 *     The viewer opens "jox.pdf" of the help directory in the desktop's PDF
 *     program; otherwise the help popup is shown (refilled when asked). */
int gui__util_online_help(int refill)
{
    // The document path is the whole kept directory string plus "/jox.pdf"; it must exist before
    // the PDF program is asked.
    if (gui__util_viewer_mode()) {
        const std::string doc = help_data.local_help_dirs + "/jox.pdf";
        struct stat st;
        if (stat(doc.c_str(), &st) != 0) {
            gen__log_report("ERROR", gen__nls_nlst(GEN_NLS_KEY("file does not exist - %s")), doc.c_str());
            return GUI_UTIL_STATUS_FILE;
        }
        GEN_RAISE(open_pdf(doc));
        return E_OK;
    }
    bool created = false;
    // Creates the page only once. A new page is always filled and has its pending events processed
    // before it is shown.
    if (help_pd < 0) {
        gui_page_struc page{};
        page.bg = 608585;
        page.layout_kind = 0;
        page.close_cb = close_cb;
        void *shell = nullptr, *form = nullptr;
        GEN_RAISE(gui__page_create_main(gen__nls_nlst(GEN_NLS_KEY("Online Help Popup")),
                                        gen__nls_nlst(GEN_NLS_KEY("Help")), 0, 0, 0, &page, help_elems, &help_pd,
                                        &shell, &form, 0));
        created = true;
    }
    gui__page_set_icon(help_pd, "online_help");
    if (created || refill)
        GEN_RAISE(fill_popup(help_pd));
    if (created)
        gui__xqt_process_events();
    GEN_RAISE(gui__page_show_main(help_pd));
    return E_OK;
}

/* gui__util_help_book_open
 *     Opens one book with the tool its extension names, or in the file viewer
 *     when none does. */
int gui__util_help_book_open(const char *path, const char *title)
{
    GEN_ASSERT(L_PTR(path), GUI_UTIL_STATUS_ARG);
    const std::string p = path;
    const size_t dot = p.rfind('.');
    const help_tool *tool = nullptr;
    // The extension is the text after the last dot, counted only when no "/" follows that dot. For
    // example, "/h/v1.2/readme" has no extension.
    if (dot != std::string::npos && p.find('/', dot) == std::string::npos) {
        const std::string ext = p.substr(dot + 1);
        for (const help_tool &t : help_data.tools)
            if (t.tool_name == ext)
                tool = &t;
    }
    // A book without a matching tool opens as a main viewer page of 30 rows and 70 columns, and
    // the popup message is skipped.
    if (!tool) {
        gui_util_view_struc view{};
        view.rows = 30;
        view.columns = 70;
        GEN_RAISE(gui__util_view_file(-1, nullptr, 0, path, &view, title, nullptr));
        return E_OK;
    }
    // The program runs in the book's directory, or in "." when the path has no separator.
    const size_t slash = p.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? std::string(".") : p.substr(0, slash);
    // A command containing "acroread" is not run; the book goes to the desktop's PDF program
    // instead.
    if (tool->command.find("acroread") != std::string::npos) {
        GEN_RAISE(open_pdf(p));
    } else {
        QStringList argv = QString::fromStdString(tool->command).split(' ', Qt::SkipEmptyParts);
        argv << QString::fromStdString(p);
        gen__log_report("ACTION", "(2) %s %s\n", tool->command.c_str(), path);
        GEN_RAISE(start_detached(argv, dir));
    }
    // While the popup exists, "Opening, Please Wait..." stays shown for six seconds, during which
    // this call blocks, and then the label is blanked.
    if (help_pd >= 0) {
        gui__page_set_text(help_pd, "message", gen__nls_nlst(GEN_NLS_KEY("Opening, Please Wait...")));
        gui__xqt_process_events();
        std::this_thread::sleep_for(std::chrono::seconds(6));
        gui__page_set_text(help_pd, "message", " ");
    }
    return E_OK;
}

/* gui__util_help_open_flagged
 *     Opens every contents book (0) or index book (1); the first failure
 *     stops. */
int gui__util_help_open_flagged(int index)
{
    // Walks directories, groups and books in reading order, and a book open that fails returns
    // before the later books.
    for (const help_lib &l : help_data.libs)
        for (const help_group &g : l.groups)
            for (const help_book &b : g.books)
                if (index ? b.index : b.contents) {
                    const std::string path = l.path + "/" + b.name;
                    GEN_RAISE(gui__util_help_book_open(path.c_str(), b.title.c_str()));
                }
    return E_OK;
}

int gui__util_help_open_contents(void)
{
    GEN_RAISE(gui__util_help_open_flagged(0));
    return E_OK;
}

int gui__util_help_open_index(void)
{
    GEN_RAISE(gui__util_help_open_flagged(1));
    return E_OK;
}

/* gui__util_open_browser
 *     Opens a web address in the configured browser ("kavro_browser_command")
 *     or the desktop's. Only http and https addresses are opened. */
int gui__util_open_browser(const char *url)
{
    GEN_ASSERT(L_PTR(url), GUI_UTIL_STATUS_ARG);
    if (std::strncmp(url, "http://", 7) != 0 && std::strncmp(url, "https://", 8) != 0) {
        gen__log_report("ERROR", "Not a web address - %s", url);
        return GUI_UTIL_STATUS_ARG;
    }
    const char *browser = nullptr;
    bool found = false;
    gen__cfg_get("kavro_browser_command", &browser, &found);
    const std::string name = found && browser ? browser : "";
    // A configured command is split on spaces, given the address as its last argument, and started
    // in "."; the desktop routine is then not tried.
    if (!name.empty()) {
        QStringList argv = QString::fromStdString(name).split(' ', Qt::SkipEmptyParts);
        argv << QString::fromUtf8(url);
        GEN_RAISE(start_detached(argv, "."));
        return E_OK;
    }
    // Without a configured command, the desktop routine decides; its failure sets the extended
    // error text, with an empty browser name.
    if (!open_rtn || open_rtn(url) != 0) {
        gen__err_ext_set(GUI_UTIL_STATUS_NO_BROWSER, "Can't find web browser (%s) in the registry", name.c_str());
        return GUI_UTIL_STATUS_NO_BROWSER;
    }
    return E_OK;
}

int gui__util_web_site(void)
{
    // Language id 1 selects the localized address of the site.
    GEN_RAISE(gui__util_open_browser(gen__nls_lang_id() == 1 ? "https://www.hxtpp.org/de/" : "https://www.hxtpp.org/"));
    return E_OK;
}

/* gui__util_browse_hook, gui__util_file_dialog_hook
 *     Window hooks of folder browsers and file dialogs: no window of this
 *     system installs them and the toolkit's dialogs come to the front by
 *     themselves, so they only answer 0. */
int gui__util_browse_hook(void *window, int message, long parameter, const char *start)
{
    (void)window;
    (void)message;
    (void)parameter;
    (void)start;
    // Always 0 and without effect.
    return 0;
}

int gui__util_file_dialog_hook(void *window, int message)
{
    (void)window;
    (void)message;
    return 0;
}

// Builds the text from scratch. For example, book "a.txt" titled "Guide" with only the contents
// flag gives " a.txt|Guide|c|" under its "g Title" line, and tools follow all groups as "t
// name|command".
int gui__util_help_dump(std::string *out)
{
    GEN_ASSERT(L_PTR(out), GUI_UTIL_STATUS_ARG);
    out->clear();
    for (const help_lib &l : help_data.libs)
        for (const help_group &g : l.groups) {
            *out += "g " + g.title + "\n";
            for (const help_book &b : g.books)
                *out += " " + b.name + "|" + b.title + "|" + (b.contents ? "c" : "") + "|" + (b.index ? "i" : "") +
                        "\n";
        }
    for (const help_tool &t : help_data.tools)
        *out += "t " + t.tool_name + "|" + t.command + "\n";
    return E_OK;
}
