/* windump <job folder or file> <command file> <picture folder>
 *     Starts the viewer as jox does (offscreen when QT_QPA_PLATFORM says so)
 *     on the job given, without entering the event loop, then runs the lines
 *     of the command file in order and prints, after each line, every shown
 *     window as plain text: its caption, its menus with their item ids,
 *     shortcuts and states, each page element with its type, state and text
 *     (status-bar and tool-bar fields are elements too, marked "[status
 *     bar]" and "[tool bar]"), and for the job
 *     browser the buttons of its list. A picture of each shown window is
 *     saved as a PNG file in the picture folder. At the end "close_toolkit"
 *     ends the program with its own exit code.
 *
 *     Lines of the command file: empty lines and lines beginning with "#" are
 *     skipped; a line beginning with "!" is an action of the user in the job
 *     browser, anything else a line-mode command run in the job-level group.
 *         !open <title>     double click on the button of that title
 *         !menu <id>        the menu item of that id of the browser's menu bar
 *                           (5 opens the Windows menu)
 *         !filter <text>    the text typed into the entity filter and applied
 *         !key <name>       a key pressed in the browser (QKeySequence name,
 *                           e.g. "F1"), through the loop's hooks; a key that
 *                           opens a modal dialog would wait for it
 *         !journal          prints the commands journalled since the last
 *                           "!journal" (or the start)
 *         !windows [<caption>] prints the captions of the shown windows, or
 *                           of those whose caption begins with the text
 *                           (for windows whose text changes from run to run)
 *         !pmenu, !select, !set, !press  act on another window's page (see
 *                           page_action)
 *         !response         prints the response of the last command line
 *         !dump [<caption>] prints the shown windows, or only those whose
 *                           caption begins with the text given (a dump of
 *                           all follows the last line unless that was a dump
 *                           or "!windows")
 *
 *     Documents and web addresses for the desktop are only printed
 *     ("desktop opener: ..."); user files never reach a desktop program.
 *
 *     Texts that change from run to run are masked: the job folder's parent
 *     as "<work>", the installation folder (JOX_EDIR) as "<installation>",
 *     the date and time of the clock as "<date>  <time>". Exit code 2 for a
 *     wrong call; a failing line prints its status and the run goes on. */
#include "csn.h"
#include "edt.h"
#include "gen.h"
#include "gui.h"
#include "gui_page_p.h"
#include "gui_qt_p.h"
#include "jox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <QTextEdit>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

FILE *out = stdout;   /* the dump; everything else the program prints goes to the error stream */
std::string work_dir; /* the job folder's parent, masked in the output */

void say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void say(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vfprintf(out, fmt, args);
    va_end(args);
}
std::string picture_dir;
int dump_count = 0;
long journal_at = 0; /* the log's size at the last "!journal" */

std::string install_dir; /* the installation folder, masked too */
std::string last_response; /* of the last command line */

std::string mask(std::string s)
{
    for (size_t at = 0; !install_dir.empty() && (at = s.find(install_dir, at)) != std::string::npos;)
        s.replace(at, install_dir.size(), "<installation>");
    for (size_t at = 0; !work_dir.empty() && (at = s.find(work_dir, at)) != std::string::npos;)
        s.replace(at, work_dir.size(), "<work>");
    QString q = QString::fromStdString(s);
    q.replace(QRegularExpression("\\d\\d/\\d\\d/\\d\\d  \\d\\d:\\d\\d"), "<date>  <time>");
    return q.toStdString();
}

void settle()
{
    for (int i = 0; i < 3; i++) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

const char *type_name(unsigned type)
{
    switch (type) {
    case GUI_PAGE_E_FORM: return "form";
    case GUI_PAGE_E_HSEP: return "hsep";
    case GUI_PAGE_E_BUTTON: return "button";
    case GUI_PAGE_E_PIXBUTTON: return "pixbutton";
    case GUI_PAGE_E_LABELS: return "label";
    case GUI_PAGE_E_PIXLABEL: return "pixlabel";
    case GUI_PAGE_E_TEXTF: return "textf";
    case GUI_PAGE_E_OPTION: return "option";
    case GUI_PAGE_E_MENUBAR: return "menubar";
    case GUI_PAGE_E_DRAW: return "draw";
    case GUI_PAGE_E_SCROLLBAR: return "scrollbar";
    case GUI_PAGE_E_LIST: return "list";
    case GUI_PAGE_E_SCALE: return "scale";
    case GUI_PAGE_E_SCROLLED: return "scrolled";
    case GUI_PAGE_E_ARROW: return "arrow";
    case GUI_PAGE_E_PANED: return "paned";
    case GUI_PAGE_E_WIDGET: return "widget";
    case GUI_PAGE_E_TABS: return "tabs";
    case GUI_PAGE_E_VSEP: return "vsep";
    case GUI_PAGE_E_TREE: return "tree";
    default: return "?";
    }
}

/* A text on one line, quoted; long texts show their first line and their
 * count of lines. */
std::string quoted(const QString &text)
{
    const QStringList lines = text.split('\n');
    std::string s = "\"" + mask(lines.value(0).toStdString()) + "\"";
    if (lines.size() > 1)
        s += " (" + std::to_string(lines.size()) + " lines)";
    return s;
}

/* The text an element shows, empty when it shows none. */
std::string element_text(const gui_page_elem_struc &e)
{
    QWidget *w = zWidget(e.type == GUI_PAGE_E_TEXTF ? e.ext.textf.w_text : e.w_int);
    if (e.type == GUI_PAGE_E_TEXTF) {
        QLabel *label = zWidget(e.ext.textf.w_label) ? qobject_cast<QLabel *>(zWidget(e.ext.textf.w_label)) : nullptr;
        std::string s = label ? quoted(label->text()) + " " : "";
        if (auto *le = qobject_cast<QLineEdit *>(w))
            return s + quoted(le->text());
        if (auto *te = qobject_cast<QTextEdit *>(w))
            return s + quoted(te->toPlainText());
        if (auto *pe = qobject_cast<QPlainTextEdit *>(w))
            return s + quoted(pe->toPlainText());
        return s;
    }
    if (e.type == GUI_PAGE_E_LIST) {
        QListWidget *list = qobject_cast<QListWidget *>(zWidget(e.ext.list.w_list));
        if (!list)
            return "";
        std::string s = std::to_string(list->count()) + " items";
        for (int i = 0; i < list->count(); i++)
            s += std::string(i ? ", " : ": ") + quoted(list->item(i)->text()) +
                 (list->item(i)->isSelected() ? " selected" : "");
        return s;
    }
    if (!w)
        return "";
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->pixmap().isNull() ? quoted(l->text()) : "(picture)";
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return quoted(b->text());
    if (auto *c = qobject_cast<QComboBox *>(w))
        return quoted(c->currentText());
    return "";
}

void print_menu(QMenu *m, int depth)
{
    for (QAction *a : m->actions()) {
        const std::string pad(depth * 2, ' ');
        if (a->isSeparator()) {
            say("%s----\n", pad.c_str());
            continue;
        }
        say("%s%d \"%s\"%s%s%s\n", pad.c_str(), a->data().toInt(), a->text().toStdString().c_str(),
                    a->shortcut().isEmpty() ? "" : (" " + a->shortcut().toString().toStdString()).c_str(),
                    a->isEnabled() ? "" : " off", a->menu() ? ":" : "");
        if (a->menu())
            print_menu(a->menu(), depth + 1);
    }
}

void print_menubar(const gui_page_elem_struc &e)
{
    QMenuBar *bar = qobject_cast<QMenuBar *>(zWidget(e.w_int));
    if (!bar)
        return;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        const std::string text = a->text().toStdString();
        say("    menu %d \"%s\"%s\n", a->data().toInt(), text.c_str(), a->isEnabled() ? "" : " off");
        if (a->menu())
            print_menu(a->menu(), 3);
    }
}

std::string file_name_of(const std::string &caption)
{
    std::string s;
    for (char c : caption)
        s += std::isalnum((unsigned char)c) ? c : '_';
    return s;
}

/* Where a widget sits when not in its page's body: the window's tool bar
 * or status bar. */
const char *bar_of(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<QToolBar *>(w))
            return " [tool bar]";
        if (qobject_cast<QStatusBar *>(w))
            return " [status bar]";
    }
    return "";
}

/* Prints every shown page's window and saves its picture. */
void dump_windows(const std::string &only = "")
{
    settle();
    dump_count++;
    int shown = 0;
    for (int pd = 0; pd < num_gui_pages; pd++) {
        const gui_page_rec_struc &pg = gui_pages[pd];
        if (!pg.busy || pg.num_elements == 0)
            continue;
        QWidget *first = zWidget(pg.elements[0].w_ext ? pg.elements[0].w_ext : pg.elements[0].w_int);
        QWidget *top = first ? first->window() : nullptr;
        if (!top || !top->isVisible())
            continue;
        const std::string caption = mask(top->windowTitle().toStdString());
        if (caption.rfind(only, 0) != 0)
            continue;
        shown++;
        say("window \"%s\"%s\n", caption.c_str(), pg.is_dialog ? " (dialog)" : "");
        for (int i = 0; i < pg.num_elements; i++) {
            const gui_page_elem_struc &e = pg.elements[i];
            int depth = 0;
            for (int p = e.parent_index; p >= 0; p = pg.elements[p].parent_index)
                depth++;
            int sensitive = 1;
            gui__page_get_sensitive(pd, e.name, &sensitive);
            QWidget *outer = zWidget(e.w_ext ? e.w_ext : e.w_int);
            const bool enabled = outer ? outer->isEnabled() : true;
            const std::string text = element_text(e);
            say("  %s%s %s%s%s%s%s%s\n", std::string(depth * 2, ' ').c_str(), type_name(e.type), e.name,
                        bar_of(outer), sensitive ? "" : " insensitive", enabled ? "" : " greyed",
                        text.empty() ? "" : " ", text.c_str());
            if (e.type == GUI_PAGE_E_MENUBAR)
                print_menubar(e);
        }
        const jox_clipb_struc *c = jox__clipb_record(1);
        if (c && c->page == pd) {
            std::string buttons;
            jox__clipb_buttons_text(1, &buttons);
            say("  buttons of list kind %d:\n", c->type);
            size_t from = 0;
            for (size_t nl; (nl = buttons.find('\n', from)) != std::string::npos; from = nl + 1)
                say("    %s\n", buttons.substr(from, nl - from).c_str());
        }
        char file[LEN_PATH + 1];
        std::snprintf(file, sizeof(file), "%s/%02d_%s.png", picture_dir.c_str(), dump_count,
                      file_name_of(caption).c_str());
        top->grab().save(QString::fromLocal8Bit(file), "PNG");
    }
    if (shown == 0)
        say("no window shown\n");
    std::fflush(out);
}

/* The commands journalled in the log since the last call, without their
 * header lines. */
void print_journal()
{
    char link[64], path[LEN_PATH + 1] = "";
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", gen__log_fd());
    const ssize_t n = gen__log_fd() >= 0 ? ::readlink(link, path, sizeof(path) - 1) : -1;
    if (n <= 0)
        return;
    path[n] = '\0';
    std::ifstream in(path);
    in.seekg(journal_at);
    std::string line;
    bool command = false;
    while (std::getline(in, line)) {
        if (line.rfind("***********", 0) == 0) {
            command = line.find(" COMMAND ") != std::string::npos;
            continue;
        }
        if (command && !line.empty())
            say("journal: %s\n", mask(line).c_str());
    }
    in.clear();
    in.seekg(0, std::ios::end);
    journal_at = (long)in.tellg();
    std::fflush(out);
}

/* The desktop opener of documents and web addresses: noted, never started. */
int note_desktop_open(const char *url_or_path)
{
    say("desktop opener: %s\n", mask(url_or_path).c_str());
    return 0;
}

int main_pd()
{
    int pd = -1;
    jox__clipb_main_pd(&pd);
    return pd;
}

/* A key pressed in the job browser as the event loop hands it on: the
 * before-hook first, the widget only when the hook lets the event through,
 * then the after-hook. */
void press_key(const std::string &name)
{
    const QKeySequence seq(QString::fromStdString(name));
    if (seq.isEmpty()) {
        say("no key %s\n", name.c_str());
        return;
    }
    const QKeyCombination k = seq[0];
    void *shell = nullptr;
    jox__clipb_main_widget(&shell);
    QWidget *target = zWidget(shell);
    if (!target)
        return;
    QKeyEvent ev(QEvent::KeyPress, k.key(), k.keyboardModifiers());
    QCoreApplication::sendEvent(target, &ev);
}

/* The shown page whose window caption begins with a text, or -1. */
int page_of_caption(const std::string &caption)
{
    settle();
    for (int pd = 0; pd < num_gui_pages; pd++) {
        const gui_page_rec_struc &pg = gui_pages[pd];
        if (!pg.busy || pg.num_elements == 0)
            continue;
        QWidget *first = zWidget(pg.elements[0].w_ext ? pg.elements[0].w_ext : pg.elements[0].w_int);
        QWidget *top = first ? first->window() : nullptr;
        if (top && top->isVisible() && mask(top->windowTitle().toStdString()).rfind(caption, 0) == 0)
            return pd;
    }
    return -1;
}

/* Actions on another window's page, "<caption>|<element>|<value>":
 *     !pmenu <caption>|<id>           the menu item of that id of its menu bar
 *     !select <caption>|<list>|<rows> selects exactly the rows (from 0,
 *                                     separated by ","; none for no row)
 *     !set <caption>|<element>|<text> the text typed into a text field
 *                                     and accepted
 *     !press <caption>|<button>       the button pressed */
int page_action(const std::string &verb, const std::string &arg)
{
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        const size_t bar = arg.find('|', from);
        parts.push_back(arg.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    const int pd = page_of_caption(parts[0]);
    if (pd < 0) {
        say("no window %s\n", parts[0].c_str());
        return E_OK;
    }
    const gui_page_rec_struc &pg = gui_pages[pd];
    auto element = [&](const std::string &name) -> const gui_page_elem_struc * {
        for (int i = 0; i < pg.num_elements; i++)
            if (name == pg.elements[i].name)
                return &pg.elements[i];
        return nullptr;
    };
    gui_page_resp_struc resp{};
    if (verb == "pmenu") {
        for (int i = 0; i < pg.num_elements; i++)
            if (pg.elements[i].type == GUI_PAGE_E_MENUBAR && pg.elements[i].callback) {
                resp.type = GUI_PAGE_E_MENUBAR;
                resp.r.menubar.id = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 0;
                return pg.elements[i].callback(pd, pg.elements[i].name, &resp);
            }
        say("no menu bar\n");
        return E_OK;
    }
    const gui_page_elem_struc *e = parts.size() > 1 ? element(parts[1]) : nullptr;
    if (!e) {
        say("no element %s\n", parts.size() > 1 ? parts[1].c_str() : "");
        return E_OK;
    }
    if (verb == "select") {
        GEN_RAISE(gui__page_list_select_pos(pd, e->name, -1, 0));
        const std::string rows = parts.size() > 2 ? parts[2] : "";
        for (size_t from = 0; from < rows.size();) {
            size_t comma = rows.find(',', from);
            if (comma == std::string::npos)
                comma = rows.size();
            GEN_RAISE(gui__page_list_select_pos(pd, e->name, std::atoi(rows.substr(from, comma - from).c_str()), 1));
            from = comma + 1;
        }
        if (!e->callback)
            return E_OK;
        GEN_RAISE(gui__page_get_resp(pd, e->name, &resp));
        const int status = e->callback(pd, e->name, &resp);
        gui__page_free_resp(&resp);
        return status;
    }
    if (verb == "set") {
        GEN_RAISE(gui__page_set_text(pd, e->name, parts.size() > 2 ? parts[2].c_str() : ""));
        if (!e->callback)
            return E_OK;
        GEN_RAISE(gui__page_get_resp(pd, e->name, &resp));
        const int status = e->callback(pd, e->name, &resp);
        gui__page_free_resp(&resp);
        return status;
    }
    /* press */
    if (!e->callback)
        return E_OK;
    resp.type = e->type;
    resp.client_data = e->client_data;
    return e->callback(pd, e->name, &resp);
}

int run_action(const std::string &line)
{
    const size_t sp = line.find(' ');
    const std::string verb = line.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
    const std::string arg = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (verb == "open")
        return jox__clipb_open_elem(1, arg.c_str());
    if (verb == "menu") {
        gui_page_resp_struc resp{};
        resp.type = GUI_PAGE_E_MENUBAR;
        resp.r.menubar.id = std::atoi(arg.c_str());
        return jox__clipb_menu_cb(main_pd(), "menubar", &resp);
    }
    if (verb == "filter") {
        GEN_RAISE(gui__page_set_text(main_pd(), "filter_name", arg.c_str()));
        return jox__clipb_set_filter(1, arg.c_str(), "*", "*");
    }
    if (verb == "key") {
        press_key(arg);
        return E_OK;
    }
    if (verb == "journal") {
        print_journal();
        return E_OK;
    }
    if (verb == "windows") {
        settle();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->windowTitle().isEmpty() &&
                w->windowTitle().startsWith(QString::fromStdString(arg)))
                say("shown: \"%s\"\n", mask(w->windowTitle().toStdString()).c_str());
        return E_OK;
    }
    if (verb == "dump") {
        dump_windows(arg);
        return E_OK;
    }
    if (verb == "response") {
        say("response: %s\n", mask(last_response).c_str());
        return E_OK;
    }
    if (verb == "pmenu" || verb == "select" || verb == "set" || verb == "press")
        return page_action(verb, arg);
    say("unknown action %s\n", line.c_str());
    return E_OK;
}

} // namespace

int main(int ac, char **av)
{
    if (ac != 4) {
        std::fprintf(stderr, "usage: windump <job folder or file> <command file> <picture folder>\n");
        return 2;
    }
    std::ifstream commands(av[2]);
    if (!commands) {
        std::fprintf(stderr, "windump: cannot read %s\n", av[2]);
        return 2;
    }
    picture_dir = av[3];
    /* the reader's trace and the log's echo go to the error stream */
    const int dump_fd = dup(1);
    out = dump_fd >= 0 ? fdopen(dump_fd, "w") : nullptr;
    if (!out || dup2(2, 1) < 0) {
        std::fprintf(stderr, "windump: cannot separate the output\n");
        return 2;
    }
    std::string job = av[1];
    while (job.size() > 1 && job.back() == '/')
        job.pop_back();
    work_dir = job.substr(0, job.rfind('/'));
    if (const char *edir = std::getenv("JOX_EDIR"))
        install_dir = edir;

    /* a private home under the temporary directory, fixed before start-up
     * would point it into the installation that other runs share */
    if (const char *tmp = std::getenv("JOX_TMP")) {
        const std::string home = std::string(tmp) + "/home";
        mkdir(home.c_str(), 0700);
        setenv("KAVRO_HOME", home.c_str(), 1);
        gen__kavro_user_dir();
    }
    csn__ver_set("08", "02", "81", "29Mar09", "154735");
    char a0[] = "jox";
    char *args[] = {a0, av[1], nullptr};
    int file_type = 0;
    if (gen__fs_set_cwd() != E_OK || jox__main_options(2, args) != E_OK ||
        jox__main_job_path(2, args, &file_type) != E_OK || jox__main_init() != E_OK ||
        jox__main_modules_init() != E_OK) {
        std::fprintf(stderr, "windump: start-up failed\n");
        return 1;
    }
    csn__cfg_set_rtns(nullptr, edt__glyrs_refresh_all, nullptr, nullptr, nullptr);
    if (jox__main_browser_init() != E_OK) {
        std::fprintf(stderr, "windump: start-up failed\n");
        return 1;
    }
    gui__util_set_open_rtn(note_desktop_open);
    jox__clipb_set_desktop_program("false");
    const int opened = jox__main_open_job(2, args, file_type);
    say("start-up: %s\n", opened == E_OK ? "job opened" : ("status " + std::to_string(opened)).c_str());
    jox__clipb_show_main();
    /* the loop's hooks, as the event loop would install them */
    if (ZApplication *app = qobject_cast<ZApplication *>(QCoreApplication::instance())) {
        app->setBeforeHook(jox__main_event_before);
        app->setAfterHook(jox__main_event_after);
    }
    print_journal();

    std::string line;
    bool dumped = false;
    while (std::getline(commands, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        say("> %s\n", mask(line).c_str());
        int status;
        if (line[0] == '!') {
            status = run_action(line);
        } else {
        {
            char *response = nullptr;
            status = gen__line_run(line.c_str(), GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, &response, -1);
            last_response = (status == E_OK && response) ? response : "";
        }
        }
        settle();
        if (status != E_OK) {
            const char *ext = gen__err_ext_get(status);
            say("status %d%s%s\n", status, ext ? ": " : "", ext ? mask(ext).c_str() : "");
        }
        if (line.rfind("!dump", 0) == 0 || line.rfind("!windows", 0) == 0)
            dumped = true;
        else if (line != "!journal")
            dumped = false;
        std::fflush(out);
    }
    if (!dumped)
        dump_windows();
    say("> close_toolkit\n");
    std::fflush(out);
    gen__line_run("close_toolkit", GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, nullptr, -1);
    say("close_toolkit returned\n");
    return 1;
}
