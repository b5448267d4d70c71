/* jox_clipb.cpp
 *     The main job-browser window: a box of pixmap buttons showing the jobs,
 *     one job's contents or one of its entity lists, with its menus, the
 *     entity filter tool bar, the list title and the clock. Double clicks and
 *     menu items issue named commands, so that they are journalled. */
#include "jox.h"

#include "csn.h"
#include "dml.h"
#include "gdm.h"
#include "gui.h"
#include "wox.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Window records, grown by alloc_clipb. Index 0 is never a window, because L_CLIPB starts at 1,
// and index 1 is the main window.
jox_clipb_struc *clipbs = nullptr;
int num_clipbs = 0;
// When 0, jox__clipb_inform_cb skips refreshes for changes to entities inside jobs; job notices
// still refresh.
int update_flag = 1;
// Shell of the main window. build_main sets it; jox__clipb_init and a failed build clear it. It is
// also the parent of the import file dialog.
void *main_widget = nullptr;
// Keeps jox__clipb_init from adding the change listener twice.
int inform_registered = 0;
// Clock value at the last time written. 0 makes the next tick write the time.
long long last_tick = 0;
long long wall_seconds(void)
{
    return (long long)std::time(nullptr);
}
// Clock that jox__clipb_tick reads; jox__clipb_set_clock replaces it.
long long (*tick_clock)(void) = wall_seconds;

// A window number is valid only from 1 to num_clipbs-1, and only while its record is in use.
#define L_CLIPB(n) ((n) >= 1 && (n) < num_clipbs && clipbs[(n)].in_use)
#define IS_MAIN_CLIPB(n) ((n) == 1)

// One entry per list kind: button pixmaps, and a title format that takes the job count for the
// jobs list or the job name for every other kind.
struct kind_row {
    const char *pixmap, *arm, *title;
    int ent_type;  /* refreshing type, -1 none */
    int list_type; /* the store's type listed, -1 none */
};

// Indexed by CLIPB_TYPE_*. ent_type is what type_to_ent returns, and so decides which change
// notices refresh a window. A kind with list_type -1 lists nothing from the store. The all-null
// row is the reserved kind, which jox__clipb_set and ent_elems refuse.
const kind_row kinds[CLIPB_TYPE_NUM] = {
    {"wox_job", "wox_job_arm", "%d Database Jobs", DML_ENT_TYPE_JOB, DML_ENT_TYPE_JOB},
    {nullptr, nullptr, "Job : %s", -1, -1},
    {"wox_stp", "wox_stp_arm", "Job : %s, Steps List", DML_ENT_TYPE_STP, DML_ENT_TYPE_STP},
    {"wox_sym", "wox_sym_arm", "Job : %s, Symbols List", DML_ENT_TYPE_SYM, DML_ENT_TYPE_SYM},
    {"wox_stk", "wox_stk_arm", "Job : %s, Stackups List", -1, DML_ENT_TYPE_STK},
    {"wox_lst", "wox_lst_arm", "Job : %s, Matrices List", DML_ENT_TYPE_LST, DML_ENT_TYPE_LST},
    {"wox_whl", "wox_whl_arm", "Job : %s, Wheels List", DML_ENT_TYPE_WHL, DML_ENT_TYPE_WHL},
    {"wox_form", "wox_form_arm", "Job : %s, Forms List", -1, -1},
    {"wox_flow", "wox_flow_arm", "Job : %s, Flows List", -1, -1},
    {"wox_wtp", "wox_wtp_arm", "Job : %s, Wheel Templates List", DML_ENT_TYPE_WTP, DML_ENT_TYPE_WTP},
    {"wox_user", "wox_user_arm", "Job : %s, User Files List", -1, -1},
    {nullptr, nullptr, nullptr, -1, -1},
    {"wox_btp", "wox_btp_arm", "Job : %s, BOM Templates List", DML_ENT_TYPE_BTP, DML_ENT_TYPE_BTP},
    {"wox_ftp", "wox_ftp_arm", "Job : %s, Footprints List", DML_ENT_TYPE_FTP, DML_ENT_TYPE_FTP},
};

struct content_row {
    const char *pixmap, *arm, *title;
    int selectable;
};

// Buttons of the job contents view, in this order. jox__clipb_open_elem and jox__clipb_descend
// compare these titles. The attributes button cannot be selected.
const content_row contents[] = {{"wox_lst", "wox_lst_arm", "matrix", 1},
                                {"wox_stp", "wox_stp_arm", "steps", 1},
                                {"wox_sym", "wox_sym_arm", "symbols", 1},
                                {"wox_atr", "wox_atr_arm", "attributes", 0},
                                {"wox_user", "wox_user_arm", "user", 1}};

int check_clipb(int n, const char *file, int line)
{
    // Valid numbers pass silently; an invalid one is logged with the caller's file and line,
    // sounds the error signal and returns an argument status.
    if (L_CLIPB(n))
        return E_OK;
    gen__log_report("INTERNAL", "(L_CLIPB (clipb_num)) at %s %d\n", file, line);
    gen__err_sound();
    return JOX_MAIN_STATUS_ARG;
}
#define CHECK_CLIPB(n) GEN_RAISE(check_clipb((n), __FILE__, __LINE__))

/* Writes the text of a label element. */
int set_label(int pd, const char *name, const char *text)
{
    // The text pointer travels as an integer resource value, so text only has to stay valid for
    // the duration of the call.
    const gui_page_res_struc res[1] = {{"text", (intptr_t)text}};
    GEN_RAISE(gui__page_set_values(pd, name, 1, nullptr, res, 1));
    return E_OK;
}

int get_int(int id, const char *prop, int *v)
{
    *v = 0;
    dml_data_arg arg = DML_ARG(prop, v);
    GEN_RAISE(dml__data_get(id, &arg, 1));
    return E_OK;
}

int get_name(int id, char *name)
{
    // The name is empty when the read fails.
    name[0] = '\0';
    GEN_RAISE(dml__data_get_name(id, name));
    return E_OK;
}

void copy49(char *to, const char *from)
{
    // Null copies "*". Text is cut to JOX_CLIPB_FILTER_LEN characters, so each destination must
    // hold that many plus the terminator.
    const std::string t = std::string(from ? from : "*").substr(0, JOX_CLIPB_FILTER_LEN);
    std::memcpy(to, t.c_str(), t.size() + 1);
}

void filter_reset(jox_clipb_struc *c)
{
    // The wildcard, user and db filters of every kind become "*", which matches everything.
    for (int k = 0; k < CLIPB_TYPE_NUM; k++) {
        copy49(c->wild[k], "*");
        copy49(c->user[k], "*");
        copy49(c->db[k], "*");
    }
}

/* The wildcard filters of the lists of a job are reset; the jobs list's stays. */
void filter_reset_wild(jox_clipb_struc *c)
{
    for (int k = 1; k < CLIPB_TYPE_NUM; k++)
        copy49(c->wild[k], "*");
}

gui_pixb_u_elem_struc button(const char *pixmap, const char *arm, const char *title, int selectable, int highlight)
{
    gui_pixb_u_elem_struc e{};
    // snprintf cuts names that are too long for the fixed fields of the record instead of
    // overrunning them.
    std::snprintf(e.pixmap, sizeof(e.pixmap), "%s", pixmap);
    std::snprintf(e.arm_pixmap, sizeof(e.arm_pixmap), "%s", arm);
    std::snprintf(e.title, sizeof(e.title), "%s", title);
    std::snprintf(e.font, sizeof(e.font), "cbr12");
    e.color_a = e.color_b = -1;
    e.title_color = 0;
    e.selectable = selectable;
    e.highlight = highlight;
    return e;
}

int jobs_elems(const jox_clipb_struc *c, std::vector<gui_pixb_u_elem_struc> &v)
{
    char **names = nullptr;
    int num = 0;
    // A failed job listing gives an empty jobs list instead of an error.
    if (jox__db_list_jobs(&names, &num) != E_OK) {
        names = nullptr;
        num = 0;
    }
    for (int i = 0; i < num; i++) {
        // Jobs that do not match the jobs list's wildcard get no button.
        if (!gen__str_match_wild_simple(names[i], c->wild[CLIPB_TYPE_JOBS]))
            continue;
        int32_t exists = 0;
        int id = NULL_DID;
        // A job whose lookup fails is logged and skipped, so one bad job does not empty the list.
        // exists tells whether the job is in the store and sets the button's highlight.
        int status = dml__data_find(DML_ENT_TYPE_JOB, names[i], ROOT_ID, 4, &exists, &id);
        if (status != E_OK) {
            gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
            gen__log_report("WARNING", "Job %s has an access/naming problem, continuing", names[i]);
            continue;
        }
        int is_lib = 0;
        if (i == 0 && exists)
            get_int(id, "is_lib", &is_lib);
        v.push_back(button(is_lib ? "wox_lib" : "wox_job", is_lib ? "wox_lib_arm" : "wox_job_arm", names[i], 1,
                           exists ? 1 : 0));
    }
    // The name list is freed once all buttons have copied their titles.
    gen__str_list_free(names, num);
    return E_OK;
}

int user_folder(int jobid, char *dir)
{
    char path[LEN_PATH + 1] = "";
    dml_data_arg arg = DML_ARG("dir_path", path);
    GEN_RAISE(dml__data_get(jobid, &arg, 1));
    // The job's dir_path with "/user" appended, cut to LEN_PATH characters.
    std::snprintf(dir, LEN_PATH + 1, "%s/user", path);
    return E_OK;
}

int ent_elems(const jox_clipb_struc *c, int kind, int jobid, std::vector<gui_pixb_u_elem_struc> &v)
{
    // The reserved kind has no row to list from.
    GEN_ASSERT(kind != CLIPB_TYPE_RESERVED, JOX_MAIN_STATUS_ARG);
    const kind_row &k = kinds[kind];
    char **names = nullptr;
    int num = 0;
    if (kind == CLIPB_TYPE_USER) {
        char dir[LEN_PATH + 1];
        GEN_RAISE(user_folder(jobid, dir));
        /* the list shows the folder; it never creates it */
        if (gen__fs_path_type(dir) == 2) {
            // Status 2004 is returned with the folder's path added to the error text; any other
            // failure is raised as it is.
            int status = gen__fs_dir_list(dir, "*", &names, &num, 1);
            if (status == 2004) {
                gen__err_ext_set(status, "path: %s", dir);
                return status;
            }
            GEN_RAISE(status);
        }
    } else if (k.list_type >= 0) {
        // Store kinds list all names and filter them below. Kinds with list_type -1, forms and
        // flows, leave the list empty.
        GEN_RAISE(dml__data_list_names(jobid, k.list_type, "*", false, false, &names, &num));
    }
    /* forms and flows: the viewer keeps none */
    char job[LEN_NAME + 1] = "";
    get_name(jobid, job);
    for (int i = 0; i < num; i++) {
        if (!gen__str_match_wild_simple(names[i], c->wild[kind]))
            continue;
        int opened = 0;
        // A store entity is highlighted while it is open in a page; user files are never
        // highlighted.
        if (k.list_type >= 0)
            wox__page_is_opened(jobid, k.list_type, names[i], &opened);
        v.push_back(button(k.pixmap, k.arm, names[i], 1, opened));
    }
    gen__str_list_free(names, num);
    return E_OK;
}

int build_elems(const jox_clipb_struc *c, int kind, int jobid, std::vector<gui_pixb_u_elem_struc> &v)
{
    // The jobs list, the contents of one job, or an entity list of the job.
    if (kind == CLIPB_TYPE_JOBS)
        return jobs_elems(c, v);
    if (kind == CLIPB_TYPE_JOB) {
        // The contents view always shows the same fixed buttons, none of them highlighted.
        for (const content_row &r : contents)
            v.push_back(button(r.pixmap, r.arm, r.title, r.selectable, 0));
        return E_OK;
    }
    GEN_RAISE(ent_elems(c, kind, jobid, v));
    return E_OK;
}

int set_title(int n)
{
    jox_clipb_struc *c = &clipbs[n];
    // A window without a page has no title to set.
    if (c->page < 0)
        return E_OK;
    char text[LEN_PATH + 1];
    // In the jobs list the title shows num_elem, the count from the last fill. Other kinds show
    // the name of the job held in c->ent.
    const char *fmt = gen__nls_nlst(kinds[c->type].title);
    if (c->type == CLIPB_TYPE_JOBS) {
        std::snprintf(text, sizeof(text), fmt, c->num_elem);
    } else {
        char name[LEN_NAME + 1] = "";
        get_name(c->ent, name);
        std::snprintf(text, sizeof(text), fmt, name);
    }
    GEN_RAISE(set_label(c->page, "clipb_title", text));
    return E_OK;
}

int show_filter(int n)
{
    jox_clipb_struc *c = &clipbs[n];
    if (c->page < 0)
        return E_OK;
    /* the bar changes only when it must: the first fill runs while the
     * window is being shown */
    const int want = c->type == CLIPB_TYPE_JOB ? 0 : 1;
    // The bar is disabled only in the job contents view, which has no names to filter. It is
    // changed only when its state differs from the one wanted.
    int now = -1;
    if (gui__page_get_sensitive(c->page, "filter_form", &now) != E_OK || now != want)
        GEN_RAISE(gui__page_set_sensitivity(c->page, "filter_form", want));
    char shown[JOX_CLIPB_FILTER_LEN + 2] = "";
    // The field is rewritten only when it differs from the current kind's wildcard, which is the
    // case after every change of kind.
    if (gui__page_get_text(c->page, "filter_name", shown, sizeof(shown)) != E_OK ||
        std::strcmp(shown, c->wild[c->type]) != 0)
        GEN_RAISE(gui__page_set_text(c->page, "filter_name", c->wild[c->type]));
    return E_OK;
}

int of_page(int pd, int *n)
{
    *n = -1;
    // build_main stores the window number in the page data; an invalid number is logged and
    // refused.
    GEN_RAISE(gui__page_get_data(pd, n));
    CHECK_CLIPB(*n);
    return E_OK;
}

/* The entity type a window's list refreshes on. */
int type_to_ent(int kind)
{
    // Numbers outside the table give -1, which no change notice matches.
    return kind >= 0 && kind < CLIPB_TYPE_NUM ? kinds[kind].ent_type : -1;
}

int issue_import(const char *path)
{
    GEN_RAISE(jox__comm_import_job(path));
    return E_OK;
}

/* ---- window callbacks ---- */

int select_cb(int bid, const char *, int, int)
{
    int n = -1;
    // A selection only reads the window number and changes no state.
    GEN_RAISE(gui__pixb_get_user_data(bid, &n));
    return E_OK;
}

int activate_cb(int bid, const char *title, int, const gui_page_event_struc *event, int clicks)
{
    int n = -1;
    GEN_RAISE(gui__pixb_get_user_data(bid, &n));
    // Only a double (or more) click of button 1 on a button with a title opens it; single clicks
    // and other buttons do nothing.
    if (event && event->button == 1 && title && clicks >= 2)
        GEN_RAISE(jox__clipb_open_elem(n, title));
    return E_OK;
}

int draw_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int n;
    GEN_RAISE(of_page(pd, &n));
    jox_clipb_struc *c = &clipbs[n];
    // Once the box exists, a draw only redraws it.
    if (c->bid >= 0) {
        GEN_RAISE(gui__pixb_redraw(c->bid));
        return E_OK;
    }
    void *da = nullptr, *sb = nullptr, *main = nullptr;
    GEN_RAISE(gui__page_get_widget(pd, "draw", nullptr, &da));
    GEN_RAISE(gui__page_get_widget(pd, "vs", nullptr, &sb));
    GEN_RAISE(gui__page_get_main_widget(pd, &main));
    static const gui_pixb_u_struc routines{select_cb, activate_cb};
    int bid = -1;
    // The first draw creates the button box on the draw area and scrollbar, with activate_cb as
    // its opening routine and the window number as its user data.
    GEN_RAISE(gui__pixb_create(0, resp->r.draw.gd, da, sb, main, &routines, n, 328068, 0, 990000, &bid));
    c->bid = bid;
    // The buttons are filled only now, because jox__clipb_set rebuilds buttons only when a box
    // exists.
    GEN_RAISE(jox__clipb_set(n, c->type, c->ent));
    return E_OK;
}

int draw_event_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int n;
    GEN_RAISE(of_page(pd, &n));
    // Events that arrive before the box exists, or without an event record, are ignored.
    if (clipbs[n].bid < 0 || !resp->event)
        return E_OK;
    GEN_RAISE(gui__pixb_input(clipbs[n].bid, resp->event, resp->r.draw.value));
    return E_OK;
}

int scroll_cb(int pd, const char *, gui_page_resp_struc *)
{
    int n;
    GEN_RAISE(of_page(pd, &n));
    if (clipbs[n].bid < 0)
        return E_OK;
    GEN_RAISE(gui__pixb_scroll(clipbs[n].bid));
    return E_OK;
}

int filter_cb(int pd, const char *, gui_page_resp_struc *)
{
    int n;
    GEN_RAISE(of_page(pd, &n));
    char text[500] = "";
    GEN_RAISE(gui__page_get_text(pd, "filter_name", text, sizeof(text)));
    const jox_clipb_struc *c = &clipbs[n];
    // Only the wildcard comes from the field; the kind's db and user filters are passed back
    // unchanged.
    GEN_RAISE(jox__clipb_set_filter(n, text, c->db[c->type], c->user[c->type]));
    return E_OK;
}

int destroy_cb(int pd)
{
    int n = -1;
    // The status of the page-data read is not checked; L_CLIPB below refuses a bad number. bid is
    // reset so later callbacks see no box.
    gui__page_get_data(pd, &n);
    if (L_CLIPB(n) && clipbs[n].bid >= 0) {
        gui__pixb_destroy(clipbs[n].bid);
        clipbs[n].bid = -1;
    }
    return E_OK;
}

int close_page(int pd, const char *, gui_page_resp_struc *)
{
    int n;
    GEN_RAISE(of_page(pd, &n));
    // Closing the page quits the whole toolkit, not only this window.
    GEN_RAISE(jox__clipb_quit());
    return E_OK;
}

int close_cb(void *, int pd, int)
{
    int n;
    GEN_RAISE(of_page(pd, &n));
    // Closing the shell quits the toolkit as well.
    GEN_RAISE(jox__clipb_quit());
    return E_OK;
}

/* ---- the element table ---- */

const gui_qt_menu_item_struc file_items[] = {{103, "&Open", 2, nullptr, "edit", 1, nullptr},
                                             {105, "&Print", 2, nullptr, "print", 1, nullptr},
                                             {108, "&Quit", 0, nullptr, nullptr, 1, nullptr},
                                             {}};
// Each item id here is a case of jox__clipb_menu_cb.
const gui_qt_menu_item_struc view_items[] = {{206, "&Entity attributes ...", 0, nullptr, nullptr, 1, nullptr},
                                             {300, "&Go up", 2, nullptr, "folder_up.xpm", 1, nullptr},
                                             {301, "&Refresh", 2, "Ctrl+f", "reload.xpm", 1, nullptr},
                                             {302, "&View Log ...", 0, nullptr, nullptr, 1, nullptr},
                                             {}};
const gui_qt_menu_item_struc options_items[] = {{502, "&Configuration ...", 0, nullptr, nullptr, 1, nullptr}, {}};
// Starts empty; case 5 of jox__clipb_menu_cb replaces this menu with the list wox returns.
const gui_qt_menu_item_struc windows_items[] = {{}};
const gui_qt_menu_item_struc help_items[] = {{602, "&JOX Documentation", 0, "F1", nullptr, 1, nullptr},
                                             {GUI_QT_MENU_SEPARATOR, "", 0, nullptr, nullptr, 1, nullptr},
                                             {600, "&About", 0, nullptr, nullptr, 1, nullptr},
                                             {}};
// The menu callback ignores the top ids 0 to 6, except 5, which rebuilds the Windows menu. 7, the
// logo, opens the web site.
const gui_qt_menu_top_struc tops[] = {{0, "&File", 0, file_items, 1},
                                      {2, "&View", 0, view_items, 1},
                                      {4, "&Options", 0, options_items, 1},
                                      {5, "&Windows", 0, windows_items, 1},
                                      {6, "&Help", 0, help_items, 1},
                                      {GUI_QT_MENU_SEPARATOR, "", 0, nullptr, 1},
                                      {7, "kavro_menu_logo.xpm", 2, nullptr, 1},
                                      {}};
const gui_qt_menubar_struc menubar{328068, -1, "tbr14", tops};

/* a one-line field of 20 columns */
const gui_page_textf_struc filter_textf{20, 1, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
// Mouse and key events on the draw area go to draw_event_cb.
const gui_page_draw_struc draw_area{500, 50, draw_event_cb, 0};
const int vertical = 1;

gui_page_e_struc elem(unsigned type, const char *name, int bg, const char *text, short row, const void *ext,
                      gui_page_cb cb, short stretch = -2)
{
    // min and max height and width all take stretch; callers set max_height to -1 afterwards where
    // they need it.
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = bg;
    e.fg = -1;
    e.text = text;
    e.row = row;
    e.min_height = stretch;
    e.max_height = stretch;
    e.min_width = e.max_width = stretch;
    e.ext = const_cast<void *>(ext);
    e.callback = cb;
    e.sensitive = 1;
    return e;
}

int build_main(int n)
{
    char title[LEN_PATH + 1];
    std::snprintf(title, sizeof(title), "%s [Main Window]", csn__ver_title(GEN_NLS_KEY("HXT++ Viewer")));
    void *shell = nullptr, *form = nullptr;
    // The status is not checked; the assertion below catches a missing shell or form.
    gui__xm_create_main_window(title, nullptr, 0, 520, 250, &shell, &form);
    GEN_ASSERT(L_PTR(shell) && L_PTR(form), JOX_MAIN_STATUS_ARG);
    main_widget = shell;

    // Static so the child arrays the elements point to outlive this call.
    static gui_page_e_struc filter_kids[2], draw_kids[3], elements[6];
    filter_kids[0] = elem(GUI_PAGE_E_TEXTF, "filter_name", -1, "Entity Filter : ", 0, &filter_textf, filter_cb, -1);
    filter_kids[1] = gui_page_e_struc{};
    draw_kids[0] = elem(GUI_PAGE_E_DRAW, "draw", 328068, nullptr, 0, &draw_area, draw_cb, -1);
    draw_kids[0].max_height = -1;
    draw_kids[1] = elem(GUI_PAGE_E_SCROLLBAR, "vs", -1, nullptr, 1, &vertical, scroll_cb, -2);
    draw_kids[1].max_height = -1;
    draw_kids[2] = gui_page_e_struc{};
    elements[0] = elem(GUI_PAGE_E_MENUBAR, "menubar", -1, nullptr, 0, &menubar, jox__clipb_menu_cb, -1);
    elements[1] = elem(GUI_PAGE_E_LABELS, "clipb_title", 999980, "qtsb_clipb_title", 0, nullptr, nullptr, -1);
    elements[2] = elem(GUI_PAGE_E_LABELS, "time", -1, "qtsb_date\ntime", 1, nullptr, nullptr);
    elements[3] = elem(GUI_PAGE_E_FORM, "filter_form", 328068, "qttb_filter_form", 0, filter_kids, nullptr, -1);
    elements[4] = elem(GUI_PAGE_E_FORM, "draw_form", 328068, nullptr, 0, draw_kids, nullptr, -1);
    elements[4].max_height = -1;
    elements[5] = gui_page_e_struc{};
    static gui_page_struc page{};
    page.bg = 608585;
    page.layout_kind = 0;
    page.tool_bar = 0;
    page.destroy_cb = destroy_cb;
    page.close_cb = close_page;
    int pd = -1;
    int status = gui__page_create_in_widget(form, &page, elements, &pd, 0);
    // A failed page creation destroys the shell and clears main_widget, so no half-built window is
    // left behind.
    if (status != E_OK) {
        gui__xm_destroy(shell, __FILE__, __LINE__);
        main_widget = nullptr;
        GEN_RAISE(status);
    }
    gui__xm_set_close_cb(shell, close_cb, pd);
    gui__page_set_icon(pd, "jox");
    // The page data holds the window number, and of_page reads it back in every callback.
    gui__page_set_data(pd, n);
    clipbs[n].page = pd;
    // The time is written now, and last_tick is cleared so the next tick writes it again.
    last_tick = 0;
    jox__clipb_show_time();
    gui__x_process_events();
    return E_OK;
}

int alloc_clipb(int *n_p)
{
    // Reuses the first slot from 1 up that has no page and is not in use.
    for (int i = 1; i < num_clipbs; i++)
        if (clipbs[i].page == -1 && !clipbs[i].in_use) {
            *n_p = i;
            return E_OK;
        }
    // Otherwise the table grows by 10 and slot 0 stays unused. An empty table becomes 11 slots and
    // returns 1; an 11-slot table grows to 21 and returns 11.
    const int old = num_clipbs == 0 ? 1 : num_clipbs;
    const int grown = old + 10;
    // The new records are zeroed, then every slot after the old ones gets page -1, which marks it
    // free.
    auto *t = static_cast<jox_clipb_struc *>(GEN_CALLOC(grown, sizeof(jox_clipb_struc)));
    GEN_ASSERT(L_PTR(t), JOX_MAIN_STATUS_ARG);
    if (clipbs) {
        std::memcpy(t, clipbs, num_clipbs * sizeof(jox_clipb_struc));
        GEN_FREE(clipbs);
    }
    for (int i = num_clipbs; i < grown; i++)
        t[i].page = -1;
    clipbs = t;
    num_clipbs = grown;
    *n_p = old;
    return E_OK;
}

/* The windows' log-file viewer reads the file the log writes. */
std::string log_path()
{
    char link[64], path[LEN_PATH + 1] = "";
    // The log file's path comes from the /proc link of the log's descriptor. An unopened log or a
    // failed readlink gives an empty path.
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", gen__log_fd());
    const ssize_t n = gen__log_fd() >= 0 ? ::readlink(link, path, sizeof(path) - 1) : -1;
    // readlink adds no terminator; n is at most sizeof(path)-1, so the terminator fits.
    if (n > 0)
        path[n] = '\0';
    return n > 0 ? path : "";
}

} // namespace

// Label and pattern pairs for the import dialog, ended by nullptr.
const char *const jox_db_import_filters[] = {
    "All HXT++ input files (*.tgz *.gz *.Z *.tar *.zip *.xml)", "*.tgz *.gz *.Z *.tar *.zip *.xml",
    "Compressed HXT++ job (*.tgz)", "*.tgz", "Compressed files (*.gz *.Z)", "*.gz *.Z", "Tar files (*.tar)", "*.tar",
    "Zip files (*.zip)", "*.zip", "HXT++(X) job (*.xml)", "*.xml", "All Files (*)", "*", nullptr};

// One line per button of the window's current list, rebuilt from the store rather than read from
// the box: pixmap, quoted title, selectable or fixed, highlighted or plain.
int jox__clipb_buttons_text(int n, std::string *out)
{
    CHECK_CLIPB(n);
    GEN_ASSERT(L_PTR(out), JOX_MAIN_STATUS_ARG);
    out->clear();
    const jox_clipb_struc *c = &clipbs[n];
    std::vector<gui_pixb_u_elem_struc> v;
    GEN_RAISE(build_elems(c, c->type, c->ent, v));
    for (const gui_pixb_u_elem_struc &e : v) {
        *out += std::string(e.pixmap) + " \"" + e.title + "\" " + (e.selectable ? "selectable" : "fixed") + " " +
                (e.highlight ? "highlighted" : "plain") + "\n";
    }
    return E_OK;
}

const jox_clipb_struc *jox__clipb_record(int n)
{
    // Null for an invalid or unused number.
    return L_CLIPB(n) ? &clipbs[n] : nullptr;
}

int jox__clipb_init(void)
{
    // main_widget is cleared on every call; the listener is added on the first call only.
    main_widget = nullptr;
    if (inform_registered)
        return E_OK;
    GEN_RAISE(dml__data_inform_add(jox__clipb_inform_cb));
    inform_registered = 1;
    return E_OK;
}

int jox__clipb_create_main(void)
{
    int n = -1;
    // The new window's filters are reset, because -1 names no source window.
    GEN_RAISE(jox__clipb_open(-1, &n));
    // type and ent are set after the open: the window shows the jobs list with no job.
    clipbs[n].type = CLIPB_TYPE_JOBS;
    clipbs[n].ent = NULL_DID;
    return E_OK;
}

int jox__clipb_open(int src, int *n_p)
{
    GEN_ASSERT(L_PTR(n_p), JOX_MAIN_STATUS_ARG);
    int n = -1;
    GEN_RAISE(alloc_clipb(&n));
    jox_clipb_struc *c = &clipbs[n];
    *c = jox_clipb_struc{};
    c->in_use = 1;
    c->page = c->last_job = c->bid = -1;
    // The filters are copied from another valid window if one is given; otherwise they are all
    // reset to "*".
    if (L_CLIPB(src) && src != n) {
        std::memcpy(c->wild, clipbs[src].wild, sizeof(c->wild));
        std::memcpy(c->user, clipbs[src].user, sizeof(c->user));
        std::memcpy(c->db, clipbs[src].db, sizeof(c->db));
    } else {
        filter_reset(c);
    }
    int status = jox__clipb_build(n);
    // A failed build clears the record and sets page -1, which leaves the slot free for
    // alloc_clipb.
    if (status != E_OK) {
        clipbs[n] = jox_clipb_struc{};
        clipbs[n].page = -1;
        GEN_RAISE(status);
    }
    *n_p = n;
    return E_OK;
}

int jox__clipb_build(int n)
{
    CHECK_CLIPB(n);
    // A window that already has a page is shown again.
    if (clipbs[n].page >= 0) {
        GEN_RAISE(gui__page_show(clipbs[n].page));
        return E_OK;
    }
    // Only window 1 can be built from scratch; any other number fails the assertion.
    GEN_ASSERT(IS_MAIN_CLIPB(n), JOX_MAIN_STATUS_ARG);
    GEN_RAISE(build_main(n));
    return E_OK;
}

int jox__clipb_main_widget(void **widget_p)
{
    GEN_ASSERT(L_PTR(widget_p), JOX_MAIN_STATUS_ARG);
    *widget_p = main_widget;
    return E_OK;
}

int jox__clipb_main_pd(int *pd_p)
{
    GEN_ASSERT(L_PTR(pd_p), JOX_MAIN_STATUS_ARG);
    *pd_p = -1;
    // Fails unless window 1 is in use and has a page; *pd_p then stays -1.
    GEN_ASSERT(L_CLIPB(1) && clipbs[1].page >= 0, JOX_MAIN_STATUS_ARG);
    *pd_p = clipbs[1].page;
    return E_OK;
}

int jox__clipb_show_main(void)
{
    int pd;
    GEN_RAISE(jox__clipb_main_pd(&pd));
    GEN_RAISE(gui__page_show(pd));
    return E_OK;
}

int jox__clipb_show_time(void)
{
    char text[200];
    const char *d = gen__unix_date_text(), *t = gen__unix_time_text();
    // Date and time go to every window with a page; a missing text prints as empty.
    std::snprintf(text, sizeof(text), "%s  %s", d ? d : "", t ? t : "");
    for (int i = 1; i < num_clipbs; i++)
        if (clipbs[i].in_use && clipbs[i].page >= 0)
            GEN_RAISE(set_label(clipbs[i].page, "time", text));
    return E_OK;
}

/* jox__clipb_set_clock
 *     Replaces the clock the ticks read (null: the wall clock); the next tick
 *     writes the time. */
int jox__clipb_set_clock(long long (*rtn)(void))
{
    // A null routine restores the wall clock.
    tick_clock = rtn ? rtn : wall_seconds;
    last_tick = 0;
    return E_OK;
}

int jox__clipb_tick(void)
{
    const long long now = tick_clock();
    // Writes at most once per 60 clock units after the last write. With the wall clock, readings
    // at 100 and 150 write once, and 160 writes again. A failed write is logged and never
    // returned.
    if (now - last_tick < 60)
        return E_OK;
    last_tick = now;
    if (jox__clipb_show_time() != E_OK)
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
    return E_OK;
}

/* jox__clipb_set
 *     Every change of list and every refill of a window goes through here; a
 *     failed refill leaves the window on its previous list. */
int jox__clipb_set(int n, int type, int jobid)
{
    CHECK_CLIPB(n);
    GEN_ASSERT(type >= 0 && type < CLIPB_TYPE_NUM && type != CLIPB_TYPE_RESERVED, JOX_MAIN_STATUS_ARG);
    jox_clipb_struc *c = &clipbs[n];
    // The old type, job and last job, and the wildcards below, are kept so a failed refill can
    // restore them.
    const int old_type = c->type, old_ent = c->ent, old_last = c->last_job;
    const int same = old_type == type && old_ent == jobid;
    // last_job follows the job shown. Going to the jobs list (NULL_DID) keeps it, so a return to
    // the same job keeps that job's filters.
    const int new_last = jobid == NULL_DID ? old_last : jobid;
    char saved_wild[CLIPB_TYPE_NUM][JOX_CLIPB_FILTER_LEN + 1];
    std::memcpy(saved_wild, c->wild, sizeof(saved_wild));
    // Moving to a different job resets the wildcards of the entity lists.
    if (new_last != old_last)
        filter_reset_wild(c);
    c->ent = jobid;
    c->type = type;
    c->last_job = new_last;
    // Without a box only the title and the filter bar change; draw_cb supplies the buttons once it
    // makes the box.
    if (c->bid >= 0) {
        int row = 0;
        // The scroll row is read before the refill moves it.
        gui__pixb_get_start_row(c->bid, &row);
        std::vector<gui_pixb_u_elem_struc> v;
        int status = build_elems(c, type, jobid, v);
        if (status == E_OK)
            status = gui__pixb_set_elems(c->bid, v.data(), (int)v.size(), same,
                                         type == CLIPB_TYPE_JOBS ? c->start_row : 0);
        if (status != E_OK) {
            c->type = old_type;
            c->ent = old_ent;
            c->last_job = old_last;
            std::memcpy(c->wild, saved_wild, sizeof(saved_wild));
            GEN_RAISE(status);
        }
        c->num_elem = (int)v.size();
        // Leaving the jobs list saves its scroll row for the return.
        if (old_type == CLIPB_TYPE_JOBS && type != CLIPB_TYPE_JOBS)
            c->start_row = row;
    }
    GEN_RAISE(set_title(n));
    GEN_RAISE(show_filter(n));
    return E_OK;
}

int jox__clipb_set_filter(int n, const char *wild, const char *db, const char *user)
{
    CHECK_CLIPB(n);
    GEN_ASSERT(L_PTR(wild), JOX_MAIN_STATUS_ARG);
    jox_clipb_struc *c = &clipbs[n];
    GEN_ASSERT((c->type >= 0 && c->type < CLIPB_TYPE_NUM), JOX_MAIN_STATUS_ARG);
    char t[3][500];
    const char *in[3] = {wild, db, user};
    for (int i = 0; i < 3; i++) {
        // Each filter is copied, cut to 499 characters and trimmed; null or blank becomes "*".
        // copy49 later cuts it to the filter length.
        std::snprintf(t[i], sizeof(t[i]), "%s", in[i] ? in[i] : "");
        gen__str_trim(t[i]);
        if (t[i][0] == '\0')
            std::snprintf(t[i], sizeof(t[i]), "*");
    }
    const int k = c->type;
    // No change means no refill.
    if (std::strcmp(t[0], c->wild[k]) == 0 && std::strcmp(t[1], c->db[k]) == 0 && std::strcmp(t[2], c->user[k]) == 0)
        return E_OK;
    // Only the wildcard is put back on failure; db and user keep their new values.
    char old[JOX_CLIPB_FILTER_LEN + 1];
    copy49(old, c->wild[k]);
    copy49(c->wild[k], t[0]);
    copy49(c->db[k], t[1]);
    copy49(c->user[k], t[2]);
    // The bar shows the new wildcard before the refill.
    show_filter(n);
    int status = jox__clipb_set(n, c->type, c->ent);
    if (status != E_OK) {
        copy49(c->wild[k], old);
        show_filter(n);
        GEN_RAISE(status);
    }
    return E_OK;
}

int jox__clipb_refresh_do(int jobid, int type, int)
{
    // Visits every window that is in use and whose job equals jobid.
    for (int i = 1; i < num_clipbs; i++) {
        if (!clipbs[i].in_use || clipbs[i].ent != jobid)
            continue;
        // With NULL_DID, every window with no job is refilled, whatever its kind. Otherwise only
        // kinds whose ent_type equals type are refilled; a changed step, for example, refills the
        // steps lists of its job.
        if (jobid != NULL_DID) {
            GEN_ASSERT(clipbs[i].type != CLIPB_TYPE_RESERVED, JOX_MAIN_STATUS_ARG);
            if (type_to_ent(clipbs[i].type) != type)
                continue;
        }
        GEN_RAISE(jox__clipb_set(i, clipbs[i].type, clipbs[i].ent));
    }
    return E_OK;
}

int jox__clipb_refresh(int jobid, int type)
{
    GEN_RAISE(jox__clipb_refresh_do(jobid, type, 1));
    return E_OK;
}

int jox__clipb_refresh_all(void)
{
    // Every window in use is refilled with its current list.
    for (int i = 1; i < num_clipbs; i++)
        if (clipbs[i].in_use)
            GEN_RAISE(jox__clipb_set(i, clipbs[i].type, clipbs[i].ent));
    return E_OK;
}

int jox__clipb_set_update(int flag)
{
    update_flag = flag;
    return E_OK;
}

// Maps a store type to the list kind shown in window 1. Matrices of a job that is not a library
// show the job contents instead.
int jox__clipb_show_job_list(int type, const char *job)
{
    GEN_ASSERT(L_PTR(job), JOX_MAIN_STATUS_ARG);
    int jobid = NULL_DID, is_lib = 0;
    GEN_RAISE(jox__db_get_job_id(job, &jobid));
    GEN_RAISE(get_int(jobid, "is_lib", &is_lib));
    int kind;
    switch (type) {
    case DML_ENT_TYPE_JOB: kind = CLIPB_TYPE_JOB; break;
    case DML_ENT_TYPE_STP: kind = CLIPB_TYPE_STEPS; break;
    case DML_ENT_TYPE_SYM: kind = CLIPB_TYPE_SYMBOLS; break;
    case DML_ENT_TYPE_STK: kind = CLIPB_TYPE_STACKUPS; break;
    case DML_ENT_TYPE_WHL: kind = CLIPB_TYPE_WHEELS; break;
    case DML_ENT_TYPE_LST: kind = is_lib ? CLIPB_TYPE_MATRICES : CLIPB_TYPE_JOB; break;
    case DML_ENT_TYPE_WTP: kind = CLIPB_TYPE_WHEEL_TEMPLATES; break;
    case DML_ENT_TYPE_BTP: kind = CLIPB_TYPE_BOM_TEMPLATES; break;
    case DML_ENT_TYPE_FTP: kind = CLIPB_TYPE_FOOTPRINTS; break;
    // Any other type fails the assertion.
    default: GEN_ASSERT(0, JOX_MAIN_STATUS_ARG);
    }
    GEN_RAISE(jox__clipb_set(1, kind, jobid));
    return E_OK;
}

int jox__clipb_job_closed(int jobid)
{
    // Only window 1 is checked. If it shows the closing job, it goes back to the jobs list.
    if (jobid == NULL_DID || !L_CLIPB(1) || clipbs[1].ent != jobid)
        return E_OK;
    GEN_RAISE(jox__clipb_set(1, CLIPB_TYPE_JOBS, NULL_DID));
    return E_OK;
}

int jox__clipb_show_matrix(int lstid, int iconic)
{
    int pd;
    GEN_RAISE(jox__clipb_main_pd(&pd));
    // The matrix is opened from the main page.
    GEN_RAISE(wox__lst_open_shown(lstid, pd, "product_name", iconic));
    return E_OK;
}

int jox__clipb_err_act_cb(int pd, const char *, int status)
{
    gui__util_error_box(pd, status);
    return E_OK;
}

/* ---- opening buttons ---- */

int jox__clipb_open_matrix(int n, const char *name)
{
    CHECK_CLIPB(n);
    const int jobid = clipbs[n].ent;
    int lstid = NULL_DID;
    // job_lstid is read even when a name is given, and a failed read fails the call.
    GEN_RAISE(get_int(jobid, "job_lstid", &lstid));
    char mname[LEN_NAME + 1] = "";
    // A given name wins. Otherwise the job's own matrix is opened, and a job without one returns
    // JOX_CLIPB_STATUS_NO_MAT.
    if (name && name[0]) {
        std::snprintf(mname, sizeof(mname), "%s", name);
    } else {
        if (lstid == NULL_DID)
            return JOX_CLIPB_STATUS_NO_MAT;
        GEN_RAISE(get_name(lstid, mname));
    }
    // The opening goes through a named command.
    GEN_RAISE(jox__comm_open_entity(jobid, DML_ENT_TYPE_LST, mname));
    return E_OK;
}

int jox__clipb_open_job_attr(int n)
{
    CHECK_CLIPB(n);
    int atrid = NULL_DID;
    // The job's attribute entity, found through job_atrid, is opened by its name.
    GEN_RAISE(get_int(clipbs[n].ent, "job_atrid", &atrid));
    char name[LEN_NAME + 1];
    GEN_RAISE(get_name(atrid, name));
    GEN_RAISE(jox__comm_open_entity(clipbs[n].ent, DML_ENT_TYPE_ATR, name));
    return E_OK;
}

int jox__clipb_descend(int n, const char *title)
{
    CHECK_CLIPB(n);
    GEN_ASSERT(L_PTR(title), JOX_MAIN_STATUS_ARG);
    jox_clipb_struc *c = &clipbs[n];
    // Only the job contents view can descend. List kinds 2 to 10 and 12 refuse with a navigation
    // status; any other kind is an argument error.
    if (c->type != CLIPB_TYPE_JOB) {
        if ((c->type >= 2 && c->type <= 10) || c->type == 12)
            return JOX_CLIPB_STATUS_NAV;
        GEN_ASSERT(0, JOX_MAIN_STATUS_ARG);
    }
    // Maps button titles to list kinds; the last match wins, and an unknown title is an argument
    // error.
    static const struct {
        const char *title;
        int kind;
    } to[] = {{"matrix", CLIPB_TYPE_MATRICES},     {"steps", CLIPB_TYPE_STEPS},
              {"symbols", CLIPB_TYPE_SYMBOLS},     {"footprints", CLIPB_TYPE_FOOTPRINTS},
              {"stackups", CLIPB_TYPE_STACKUPS},   {"wheels", CLIPB_TYPE_WHEELS},
              {"forms", CLIPB_TYPE_FORMS},         {"flows", CLIPB_TYPE_FLOWS},
              {"wheel templates", CLIPB_TYPE_WHEEL_TEMPLATES},
              {"bom templates", CLIPB_TYPE_BOM_TEMPLATES}, {"user", CLIPB_TYPE_USER}};
    int kind = -1;
    for (const auto &t : to)
        if (std::strcmp(t.title, title) == 0)
            kind = t.kind;
    GEN_ASSERT(kind >= 0, JOX_MAIN_STATUS_ARG);
    // Only library jobs have a matrices list.
    if (kind == CLIPB_TYPE_MATRICES) {
        int is_lib = 0;
        GEN_RAISE(get_int(c->ent, "is_lib", &is_lib));
        if (!is_lib)
            return JOX_CLIPB_STATUS_NAV;
    }
    const int jobid = c->ent;
    // A job with exactly one step also opens that step, and then still shows the steps list.
    if (kind == CLIPB_TYPE_STEPS) {
        char **steps = nullptr;
        int num = 0;
        GEN_RAISE(dml__data_list_names(jobid, DML_ENT_TYPE_STP, "*", false, false, &steps, &num));
        int status = num == 1 ? jox__comm_open_entity(jobid, DML_ENT_TYPE_STP, steps[0]) : E_OK;
        gen__str_list_free(steps, num);
        GEN_RAISE(status);
    }
    GEN_RAISE(jox__clipb_set(n, kind, jobid));
    return E_OK;
}

int jox__clipb_open_elem(int n, const char *title)
{
    CHECK_CLIPB(n);
    GEN_ASSERT(L_PTR(title), JOX_MAIN_STATUS_ARG);
    jox_clipb_struc *c = &clipbs[n];
    const int jobid = c->ent;
    switch (c->type) {
    case CLIPB_TYPE_JOBS: {
        /* a job double-clicked in the jobs list opens and shows its contents */
        int id = NULL_DID;
        // Opening a job from the jobs list shows its contents view.
        GEN_RAISE(jox__db_open_job(title, &id));
        GEN_RAISE(jox__clipb_set(n, CLIPB_TYPE_JOB, id));
        return E_OK;
    }
    case CLIPB_TYPE_JOB:
        // In the contents view, "matrix" on a job that is not a library opens its matrix directly,
        // and "attributes" opens the job's attribute entity; other titles descend into a list.
        if (std::strcmp(title, "matrix") == 0) {
            int is_lib = 0;
            GEN_RAISE(get_int(jobid, "is_lib", &is_lib));
            if (!is_lib) {
                GEN_RAISE(jox__clipb_open_matrix(n, nullptr));
                return E_OK;
            }
        }
        if (std::strcmp(title, "attributes") == 0) {
            GEN_RAISE(jox__clipb_open_job_attr(n));
            return E_OK;
        }
        GEN_RAISE(jox__clipb_descend(n, title));
        return E_OK;
    case CLIPB_TYPE_STEPS:
    case CLIPB_TYPE_SYMBOLS:
    case CLIPB_TYPE_STACKUPS:
    case CLIPB_TYPE_WHEELS:
    case CLIPB_TYPE_FOOTPRINTS:
        // Entity lists open the named entity of the kind's store type.
        GEN_RAISE(jox__comm_open_entity(jobid, kinds[c->type].list_type, title));
        return E_OK;
    case CLIPB_TYPE_MATRICES:
        GEN_RAISE(jox__clipb_open_matrix(n, title));
        return E_OK;
    case CLIPB_TYPE_FORMS:
    case CLIPB_TYPE_FLOWS: {
        char job[LEN_NAME + 1];
        GEN_RAISE(get_name(jobid, job));
        // The page kind passed to wox is 2 for forms and 3 for flows.
        GEN_RAISE(wox__page_show_fw(jobid, job, c->type == CLIPB_TYPE_FORMS ? 2 : 3, title));
        return E_OK;
    }
    case CLIPB_TYPE_WHEEL_TEMPLATES:
    case CLIPB_TYPE_BOM_TEMPLATES:
        /* templates open nothing */
        return E_OK;
    case CLIPB_TYPE_USER: {
        // Names containing a slash, and "..", are refused, so the path stays inside the job's user
        // folder.
        GEN_ASSERT(std::strchr(title, '/') == nullptr && std::strcmp(title, "..") != 0, JOX_MAIN_STATUS_ARG);
        char dir[LEN_PATH + 1];
        GEN_RAISE(user_folder(jobid, dir));
        const std::string path = std::string(dir) + "/" + title;
        GEN_RAISE(jox__clipb_open_user_file(path.c_str()));
        return E_OK;
    }
    default:
        GEN_ASSERT(0, JOX_MAIN_STATUS_ARG);
    }
}

/* ---- menus ---- */

int jox__clipb_go_up(int n)
{
    CHECK_CLIPB(n);
    jox_clipb_struc *c = &clipbs[n];
    // The jobs list and the contents view have no level above them in this window: a beep and no
    // change.
    if (c->type == CLIPB_TYPE_JOBS || c->type == CLIPB_TYPE_JOB) {
        gui__x_beep(50);
        return E_OK;
    }
    GEN_ASSERT(c->type != CLIPB_TYPE_RESERVED, JOX_MAIN_STATUS_ARG);
    // Every entity list goes up to its job's contents view.
    GEN_RAISE(jox__clipb_set(n, CLIPB_TYPE_JOB, c->ent));
    return E_OK;
}

int jox__clipb_attributes(int n)
{
    CHECK_CLIPB(n);
    jox_clipb_struc *c = &clipbs[n];
    if (c->type == CLIPB_TYPE_JOB) {
        GEN_RAISE(jox__comm_open_job_attr_page(c->ent));
        return E_OK;
    }
    // Kinds without a refreshing type, and kinds whose type is not steps or symbols, have no
    // attribute pages.
    const int type = type_to_ent(c->type);
    if (type < 0) {
        GEN_TRACE();
        return JOX_CLIPB_STATUS_NO_ATTR;
    }
    if (type != DML_ENT_TYPE_STP && type != DML_ENT_TYPE_SYM && type != DML_ENT_TYPE_JOB)
        return JOX_CLIPB_STATUS_NO_ATTR;
    int count = 0;
    char **titles = nullptr;
    int *udata = nullptr;
    // The selected titles are read from the box. Without a box, count stays 0 and the call reports
    // no selection.
    if (c->bid >= 0)
        GEN_RAISE(gui__pixb_get_selected(c->bid, &count, &titles, &udata));
    int status = count == 0 ? JOX_CLIPB_STATUS_NO_SEL : E_OK;
    // The loop stops at the first failure; that status is returned only after the titles and user
    // data are freed.
    for (int i = 0; i < count && status == E_OK; i++) {
        if (type == DML_ENT_TYPE_JOB) {
            GEN_CHECK(0);
            status = JOX_MAIN_STATUS_ARG;
            break;
        }
        int id = NULL_DID;
        status = jox__db_get_entity_id(c->ent, titles[i], type, 1, &id);
        if (status != E_OK)
            break;
        // Steps open the step attribute page; symbols go to gdm__etr_open.
        status = type == DML_ENT_TYPE_STP ? jox__comm_open_step_attr_page(id) : gdm__etr_open(id);
    }
    for (int i = 0; i < count; i++)
        GEN_FREE(titles[i]);
    if (titles)
        GEN_FREE(titles);
    if (udata)
        GEN_FREE(udata);
    GEN_RAISE(status);
    return E_OK;
}

int jox__clipb_view_file(const char *path, const char *title, int rows, int columns)
{
    gui_util_view_struc view{};
    view.rows = rows;
    view.columns = columns;
    // The viewer opens without a parent page.
    GEN_RAISE(gui__util_view_file(-1, nullptr, 0, path, &view, title, nullptr));
    return E_OK;
}

namespace {

// Program given each user file the user chooses to open; jox__clipb_set_desktop_program replaces
// it.
std::string desktop_program = "xdg-open";

/* Files that a desktop program would run rather than show: anything
 * executable, a script and a desktop entry. */
bool runs_itself(const std::string &path)
{
    struct stat st{};
    // Files that cannot be examined, files that are not regular, and files with any execute bit
    // all count as running themselves.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111))
        return true;
    const std::string desktop = ".desktop";
    // A name ending in .desktop, in any case, also runs itself.
    if (path.size() >= desktop.size() &&
        gen__str_cmp_nc(path.c_str() + path.size() - desktop.size(), desktop.c_str()) == 0)
        return true;
    // The first four bytes decide the rest: "#!" marks a script and the ELF header marks a binary.
    char head[4] = "";
    FILE *fp = std::fopen(path.c_str(), "rb");
    const size_t n = fp ? std::fread(head, 1, sizeof(head), fp) : 0;
    if (fp)
        std::fclose(fp);
    return (n >= 2 && head[0] == '#' && head[1] == '!') ||
           (n == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

} // namespace

void jox__clipb_set_desktop_program(const char *program)
{
    // Null restores xdg-open.
    desktop_program = program ? program : "xdg-open";
}

/* jox__clipb_open_user_file
 *     A user file goes to its desktop program only when the user says so and
 *     the file cannot run itself; otherwise, and when no program took it, it
 *     is shown in the "User File Viewer". */
int jox__clipb_open_user_file(const char *path)
{
    GEN_ASSERT(L_PTR(path), JOX_MAIN_STATUS_ARG);
    // Files that run themselves skip the question and go straight to the viewer.
    if (!runs_itself(path)) {
        int pd = -1;
        // pd stays -1 when there is no main window; the question is asked anyway.
        jox__clipb_main_pd(&pd);
        char question[LEN_PATH + 100];
        std::snprintf(question, sizeof(question), gen__nls_nlst(GEN_NLS_KEY("Open %s in its desktop program?")),
                      path);
        int ok = 0;
        GEN_RAISE(gui__util_question(pd, question, gen__nls_nlst(GEN_NLS_KEY("Open")),
                                     gen__nls_nlst(GEN_NLS_KEY("View")), &ok));
        // "Open" spawns the program with /dev/null as its output. Only a successful spawn with
        // exit code 0 returns; anything else falls through to the viewer.
        if (ok) {
            const char *argv[] = {desktop_program.c_str(), path, nullptr};
            int code = -1;
            gen__log_report("ACTION", "%s %s\n", argv[0], path);
            if (gen__com_spawn(argv, "/dev/null", nullptr, 1, &code) == E_OK && code == 0)
                return E_OK;
        }
    }
    GEN_RAISE(jox__clipb_view_file(path, "User File Viewer", 22, 80));
    return E_OK;
}

int jox__clipb_view_log(int pd, const char *anchor)
{
    // A negative pd anchors the viewer on the main window's title.
    if (pd < 0) {
        GEN_RAISE(jox__clipb_main_pd(&pd));
        anchor = "clipb_title";
    }
    gui_util_view_struc view{};
    view.rows = 40;
    view.columns = 80;
    int vpd = -1;
    // An empty path is passed on when the log's file cannot be found.
    const std::string path = log_path();
    GEN_RAISE(gui__util_view_file(pd, anchor, 0, path.c_str(), &view, "View Log", &vpd));
    if (vpd >= 0)
        gui__page_text_show_pos(vpd, "text", -1);
    return E_OK;
}

int jox__clipb_about(void)
{
    GEN_RAISE(csn__ver_show_about(GEN_NLS_KEY("HXT++ Viewer"), gui__qt_show_about));
    return E_OK;
}

int jox__clipb_quit(void)
{
    GEN_RAISE(jox__comm_close_toolkit(0));
    return E_OK;
}

int jox__clipb_import(void)
{
    char file[LEN_PATH + 1] = "", dir[LEN_PATH + 1] = "";
    int result = 0;
    GEN_RAISE(gui__file_dialog(main_widget, 3, nullptr, jox_db_import_filters, file, dir, nullptr, &result));
    // result 0 means the dialog was cancelled, and 2 means a directory was chosen rather than a
    // file.
    if (result == 0)
        return E_OK;
    GEN_RAISE(issue_import(result == 2 ? dir : file));
    return E_OK;
}

int jox__clipb_menu_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), JOX_MAIN_STATUS_ARG);
    const int id = resp->r.menubar.id;
    int first = 0;
    // Ids from the first window-menu id up are Windows menu entries built by wox. They are
    // dispatched before the window lookup.
    wox__page_win_menu_first_id(&first);
    if (id >= first) {
        GEN_RAISE(wox__page_win_menu_select(id));
        return E_OK;
    }
    int n;
    GEN_RAISE(of_page(pd, &n));
    jox_clipb_struc *c = &clipbs[n];
    switch (id) {
    case 0: case 1: case 2: case 3: case 4: case 6: return E_OK;
    // Opening the Windows menu rebuilds it from wox, passing the window's menu_serial; a null menu
    // leaves the current one in place.
    case 5: {
        wox_page_menu_item_struc *menu = nullptr;
        GEN_RAISE(wox__page_win_menu_get(&c->menu_serial, &menu));
        if (menu)
            GEN_RAISE(gui__page_menu_replace(pd, "menubar", 5, menu));
        return E_OK;
    }
    case 7: GEN_RAISE(gui__util_web_site()); return E_OK;
    case 103: GEN_RAISE(jox__clipb_import()); return E_OK;
    case 105: GEN_RAISE(gui__page_print_element(pd, "draw")); return E_OK;
    case 108: GEN_RAISE(jox__clipb_quit()); return E_OK;
    case 206: GEN_RAISE(jox__clipb_attributes(n)); return E_OK;
    case 300: GEN_RAISE(jox__clipb_go_up(n)); return E_OK;
    // Refresh refills the current list.
    case 301: GEN_RAISE(jox__clipb_set(n, c->type, c->ent)); return E_OK;
    case 302: GEN_RAISE(jox__clipb_view_log(pd, "clipb_title")); return E_OK;
    case 502: GEN_RAISE(csn__cfg_popup()); return E_OK;
    case 600: GEN_RAISE(jox__clipb_about()); return E_OK;
    case 602: GEN_RAISE(gui__util_online_help(0)); return E_OK;
    default: GEN_ASSERT(0, JOX_MAIN_STATUS_ARG);
    }
}

/* ---- change listener ---- */

int jox__clipb_inform_cb(dml_inform_struc *inform)
{
    GEN_ASSERT(L_PTR(inform), JOX_MAIN_STATUS_ARG);
    // Temporary changes and changes to layer and check entities never refresh.
    if (inform->temporary || inform->type == DML_ENT_TYPE_LYR || inform->type == DML_ENT_TYPE_CHK)
        return E_OK;
    // Every job notice first refills the windows that show no job. A deleting job sends window 1
    // back to the jobs list; a changed job refills the windows on that job whose kind refreshes on
    // jobs.
    if (inform->type == DML_ENT_TYPE_JOB) {
        GEN_RAISE(jox__clipb_refresh(NULL_DID, DML_ENT_TYPE_JOB));
        switch (inform->act) {
        case DML_INFORM_CREATED:
        case DML_INFORM_DELETED: return E_OK;
        case DML_INFORM_DELETING: GEN_RAISE(jox__clipb_job_closed(inform->id)); return E_OK;
        case DML_INFORM_CHANGED: GEN_RAISE(jox__clipb_refresh(inform->id, DML_ENT_TYPE_JOB)); return E_OK;
        default: GEN_ASSERT((inform->act & 0), JOX_MAIN_STATUS_ARG);
        }
    }
    // From here on only entity changes remain. They are skipped while updates are off, and for
    // entities being deleted or already deleted.
    if (!update_flag || inform->act == DML_INFORM_DELETING || inform->act == DML_INFORM_DELETED)
        return E_OK;
    int ptype = -1;
    // Only direct children of a job refresh, and then only the windows on that job that list the
    // child's type.
    if (inform->parent != NULL_DID && get_int(inform->parent, "type", &ptype) == E_OK &&
        ptype == DML_ENT_TYPE_JOB)
        GEN_RAISE(jox__clipb_refresh(inform->parent, inform->type));
    return E_OK;
}
