/* wox_lst.cpp
 *     The matrix page: its records, opening, redrawing, hiding and deleting,
 *     the caption, the change listener, the element table and the menus. */
#include "wox_lst_p.h"

#include <cmath>

using namespace wox_lst_p;

namespace {

// Records are indexed from 1 and slot 0 is never handed out. A slot whose lstid is NULL_DID is
// free. Pointers into the table go stale whenever alloc_rec grows it.
wox_lst_struc *lst_table = nullptr;
// Counts every slot, including the unused slot 0. It stays 0 until the first page is opened.
int lst_size = 0;
// Set once the listener is registered, so repeated wox__lst_init calls register it only once.
bool listening = false;
// A counter rather than a flag, so a nested build keeps wox__lst_building true until the outermost
// build returns.
int building = 0; /* a page is being built: its areas report before it has a record */

/* ---- the element table ---- */

const gui_qt_menu_item_struc vo_file[] = {{103, "&Close", 0, nullptr, nullptr, 1, nullptr}, {}};
// The view-only menus reuse the ids of the full menus, so wox__lst_menu_action serves both without
// a mode check.
const gui_qt_menu_item_struc vo_actions[] = {{300, "&Refresh", 0, "Ctrl+f", nullptr, 1, nullptr},
                                             {303, "Entity &attributes ...", 0, nullptr, nullptr, 1, nullptr},
                                             {}};
const gui_qt_menu_item_struc options_items[] = {{400, "&Layer attributes ...", 0, nullptr, nullptr, 1, nullptr},
                                                {}};
// Empty until the Windows menu (id 5) is opened; wox__lst_set_windows_menu then replaces submenu 5
// of the page's menu bar.
const gui_qt_menu_item_struc windows_items[] = {{}};
const gui_qt_menu_top_struc vo_tops[] = {{1, "&File", 0, vo_file, 1},
                                         {3, "&Actions", 0, vo_actions, 1},
                                         {4, "&Options", 0, options_items, 1},
                                         {5, "&Windows", 0, windows_items, 1},
                                         {}};

const gui_qt_menu_item_struc locks_items[] = {{120, "Check &Out", 0, nullptr, nullptr, 1, nullptr},
                                              {121, "Check &In", 0, nullptr, nullptr, 1, nullptr},
                                              {122, "Locks &Status ...", 0, nullptr, nullptr, 1, nullptr},
                                              {}};
// Placeholder submenu for Script. wox__lst_open swaps in the script layer's menu when that layer
// returns one.
const gui_qt_menu_item_struc empty_items[] = {{}};
// Not const, because wox__lst_open writes full_file[1].sub_items. It asserts that slot 1 still
// carries id 101 before writing.
gui_qt_menu_item_struc full_file[] = {{100, "&Save", 0, nullptr, nullptr, 1, nullptr},
                                      {101, "Scri&pt", 0, nullptr, nullptr, 1, empty_items},
                                      {102, "&Locks", 0, nullptr, nullptr, 1, locks_items},
                                      {103, "&Close", 0, nullptr, nullptr, 1, nullptr},
                                      {}};
const gui_qt_menu_item_struc add_items[] = {{220, "&Row", 0, "Ctrl+r", nullptr, 1, nullptr},
                                            {221, "&Column", 0, "Ctrl+u", nullptr, 1, nullptr},
                                            {}};
const gui_qt_menu_item_struc edit_items[] = {{202, "&Delete", 0, "Ctrl+b", nullptr, 1, nullptr},
                                             {200, "&Move", 0, "Ctrl+x", nullptr, 1, nullptr},
                                             {201, "C&opy", 0, "Ctrl+c", nullptr, 1, nullptr},
                                             {203, "&Insert", 0, "Ctrl+i", nullptr, 1, nullptr},
                                             {204, "&Duplicate", 0, "Ctrl+d", nullptr, 1, nullptr},
                                             {205, "&Add", 0, "Ctrl+a", nullptr, 1, add_items},
                                             {}};
const gui_qt_menu_item_struc full_actions[] = {{300, "&Refresh", 0, "Ctrl+f", nullptr, 1, nullptr},
                                               {301, "Re-arran&ge rows ", 0, nullptr, nullptr, 1, nullptr},
                                               {302, "&Edit ...", 0, "Ctrl+e", nullptr, 1, nullptr},
                                               {303, "Entity &attributes ...", 0, nullptr, nullptr, 1, nullptr},
                                               {304, "&Input ...", 0, nullptr, nullptr, 1, nullptr},
                                               {305, "&Output ...", 0, nullptr, nullptr, 1, nullptr},
                                               {}};
const gui_qt_menu_top_struc full_tops[] = {{1, "&File", 0, full_file, 1},
                                           {2, "&Edit", 0, edit_items, 1},
                                           {3, "&Actions", 0, full_actions, 1},
                                           {4, "&Options", 0, options_items, 1},
                                           {5, "&Windows", 0, windows_items, 1},
                                           {}};
// One menu bar shared by every matrix page. wox__lst_open points its entries at vo_tops or
// full_tops just before each page is built.
gui_qt_menubar_struc menubar{328068, -1, "tbr14", full_tops};

const char *context_opts[] = {"board", "misc"};
const char *type_opts[] = {"signal",      "power_ground", "mixed", "solder_mask", "silk_screen",
                           "solder_paste", "drill",       "rout",  "document",    "mask"};
const char *polarity_opts[] = {"positive", "negative"};
// In each option the value just before the list (2, 10, 2) matches that list's length. A change to
// a list must change that value too.
gui_page_opt_struc context_opt = {2, 0, 0, 2, 0, 2, context_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc type_opt = {2, 0, 0, 2, 0, 10, type_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_opt_struc polarity_opt = {2, 0, 0, 2, 0, 2, polarity_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
gui_page_textf_struc stp_name_f = {20, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc lyr_name_f = {17, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc sub_type_f = {14, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 2, wox__lst_sub_type_list_cb,
                                   0, 0, 0, 0};
const gui_page_draw_struc draw_area{590, 400, wox__lst_input_cb, 0};
// Their addresses are the scroll bars' extension data. wox__lst_scroll_cb can tell the bars apart
// by them, so they need static storage.
const int vertical = 1, horizontal = 2;

// Each array holds its children plus one empty element that ends the list, so each size is the
// child count plus 1.
gui_page_e_struc uform_kids[2], emp_kids[1], stp_kids[2], lyr_kids[6], ent_kids[3], ext_kids[5], draw_kids[4],
    elements[5];
// The element arrays are filled once and shared by every page built afterwards.
bool table_built = false;

// Passes stretch to all four of gui__util_elem's stretch parameters. The const_cast is needed
// because elements hold their extension data through a non-const pointer.
gui_page_e_struc el(unsigned type, const char *name, int bg, const char *font, const char *text, short row,
                    short stretch, gui_page_cb cb = nullptr, const void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, font, text, row, stretch, stretch, stretch, stretch, cb, 0,
                          const_cast<void *>(ext));
}

/* The attachments top, bottom, left and right of an element. */
void attach(gui_page_e_struc *e, short top, short bottom, short left, short right)
{
    e->min_height = top;
    e->max_height = bottom;
    e->min_width = left;
    e->max_width = right;
}

// Builds a nested layout: elements holds the menu-bar form, the extension form, the drawing form
// and the guide line, and each form points at its own kids array.
void build_table()
{
    if (table_built)
        return;
    table_built = true;
    // The menu bar element refers to the shared menubar, so the entries chosen in wox__lst_open
    // decide which menus this build shows.
    uform_kids[0] = el(GUI_PAGE_E_MENUBAR, "menubar", 328068, "tbr14", nullptr, 0, -1, wox__lst_menu_cb, &menubar);
    attach(&uform_kids[0], -1, -2, -1, -3);
    uform_kids[1] = gui_page_e_struc{};

    emp_kids[0] = gui_page_e_struc{};
    stp_kids[0] = el(GUI_PAGE_E_TEXTF, "stp_name", 608585, "cbr12", "Step :", 0, -2, wox__lst_stp_name_cb,
                     &stp_name_f);
    stp_kids[1] = gui_page_e_struc{};
    lyr_kids[0] = el(GUI_PAGE_E_TEXTF, "lyr_name", 608585, "cbr12", "Layer :", 0, -2, wox__lst_lyr_name_cb,
                     &lyr_name_f);
    lyr_kids[1] = el(GUI_PAGE_E_OPTION, "lyr_context", 608585, "cbr12", nullptr, 1, -2, wox__lst_lyr_context_cb,
                     &context_opt);
    lyr_kids[2] = el(GUI_PAGE_E_OPTION, "lyr_type", 608585, "cbr12", nullptr, 1, -2, wox__lst_lyr_type_cb,
                     &type_opt);
    lyr_kids[3] = el(GUI_PAGE_E_OPTION, "lyr_polarity", 608585, "cbr12", nullptr, 1, -2, wox__lst_lyr_polarity_cb,
                     &polarity_opt);
    lyr_kids[4] = el(GUI_PAGE_E_TEXTF, "lyr_sub_type", 608585, "cbr12", "", 1, -2, nullptr, &sub_type_f);
    lyr_kids[5] = gui_page_e_struc{};
    ent_kids[0] = el(GUI_PAGE_E_LABELS, "ent_label", 608585, "cbr12", " ", 0, -2);
    // The ent_letr form reuses emp_kids, so it starts with no children.
    ent_kids[1] = el(GUI_PAGE_E_FORM, "ent_letr", 328068, nullptr, nullptr, 1, -2, nullptr, emp_kids);
    ent_kids[2] = gui_page_e_struc{};

    ext_kids[0] = el(GUI_PAGE_E_FORM, "emp_form", 328068, nullptr, nullptr, 0, -2, nullptr, emp_kids);
    ext_kids[1] = el(GUI_PAGE_E_FORM, "stp_form", 328068, nullptr, nullptr, 1, -2, nullptr, stp_kids);
    ext_kids[2] = el(GUI_PAGE_E_FORM, "lyr_form", 328068, nullptr, nullptr, 1, -2, nullptr, lyr_kids);
    ext_kids[3] = el(GUI_PAGE_E_FORM, "ent_form", 328068, nullptr, nullptr, 1, -2, nullptr, ent_kids);
    ext_kids[4] = gui_page_e_struc{};
    // Only the four real extension forms are made insensitive; index 4 is the terminator.
    for (int i = 0; i < 4; i++)
        ext_kids[i].sensitive = 0;

    draw_kids[0] = el(GUI_PAGE_E_DRAW, "draw", 328068, nullptr, nullptr, 0, -1, wox__lst_expose_cb, &draw_area);
    draw_kids[1] = el(GUI_PAGE_E_SCROLLBAR, "vs", 608585, nullptr, nullptr, 1, -2, wox__lst_scroll_cb, &vertical);
    draw_kids[1].max_height = -1;
    draw_kids[2] = el(GUI_PAGE_E_SCROLLBAR, "hs", 608585, nullptr, nullptr, 0, -2, wox__lst_scroll_cb, &horizontal);
    draw_kids[2].max_width = -1;
    draw_kids[3] = gui_page_e_struc{};

    elements[0] = el(GUI_PAGE_E_FORM, "uform", 328068, nullptr, nullptr, 0, -1, nullptr, uform_kids);
    attach(&elements[0], -1, -2, -1, -1);
    elements[1] = el(GUI_PAGE_E_FORM, "ext_form", 328068, nullptr, nullptr, 0, -2, nullptr, ext_kids);
    attach(&elements[1], -1, -2, -1, -1);
    elements[2] = el(GUI_PAGE_E_FORM, "draw_form", 328068, nullptr, nullptr, 0, -1, nullptr, draw_kids);
    attach(&elements[2], -1, -3, -1, -1);
    elements[3] = el(GUI_PAGE_E_LABELS, "guide_line", 999980, "cbr12", "qtsb_guide_line", 0, -1);
    attach(&elements[3], -1, -2, -1, -3);
    elements[4] = gui_page_e_struc{};
}

// Nothing to release here: a record and its pages are freed only by wox__lst_delete.
int destroy_cb(int)
{
    return E_OK;
}

// Closing does not hide the page directly. It goes through jox__comm_matrix_page_close with the
// page's matrix id.
int close_cb(int pd, const char *, gui_page_resp_struc *)
{
    LST_OF_PAGE(pd, lst);
    GEN_RAISE(jox__comm_matrix_page_close(lst->lstid));
    return E_OK;
}

/* The shell's close box. */
int shell_close_cb(void *, int pd, int)
{
    // The close box takes the same path as File > Close, with no response data.
    GEN_RAISE(close_cb(pd, nullptr, nullptr));
    return E_OK;
}

/* Entering the window sets the script environment (full modes). */
void enter_cb(int pd)
{
    // A page without a record yet, such as one still being built, is ignored silently, because
    // this callback cannot return a status.
    int n = -1;
    if (wox__lst_of_page(pd, &n) == E_OK)
        wox__lst_script_env(n);
}

// Reuses the lowest free slot from 1 up; otherwise it grows the table by 10. Example: with an
// empty table, first = 1 and grown = 11, so slot 1 is returned and slots 2 to 10 stay free. With
// 11 slots all used, first = 11, grown = 21 and slot 11 is returned.
int alloc_rec(int *lst_num_p)
{
    for (int i = 1; i < lst_size; i++)
        if (lst_table[i].lstid == NULL_DID) {
            *lst_num_p = i;
            return E_OK;
        }
    const int first = lst_size == 0 ? 1 : lst_size;
    const int grown = first + 10;
    auto *t = static_cast<wox_lst_struc *>(GEN_CALLOC(grown, sizeof(wox_lst_struc)));
    GEN_ASSERT(L_PTR(t), WOX_LST_STATUS_ARG);
    if (lst_table) {
        // Existing records are copied before the old table is freed; the zeroed new slots are then
        // marked free with NULL_DID.
        std::memcpy(t, lst_table, (size_t)lst_size * sizeof(wox_lst_struc));
        GEN_FREE(lst_table);
    }
    for (int i = lst_size; i < grown; i++)
        t[i].lstid = NULL_DID;
    lst_table = t;
    lst_size = grown;
    *lst_num_p = first;
    return E_OK;
}

// -1 marks a page, view or handle as not yet present. The caller must set lstid afterwards,
// because this overwrites it.
void init_rec(wox_lst_struc *lst)
{
    std::memset(lst, 0, sizeof(*lst));
    lst->lstid = lst->page = lst->view = lst->view_page = lst->gd = -1;
    lst->letr.page = lst->letr.atr = lst->letr.form_page = -1;
    lst->ext.uid = lst->ext.form = -1;
    lst->show_span = 1;
    lst->span_row = -1;
}

/* Issues a command of the job-level table by name (group -1) with its fields. */
int issue_by_name(const char *comm, const char *job)
{
    // Looks the command up in the null group. It passes a single "job" argument only when job is
    // non-null, otherwise no arguments.
    int cnum = -1;
    GEN_RAISE(gen__line_find(comm, GEN_LINE_GROUP_NULL, &cnum));
    gen_line_arg_struc LARGS[60];
    int LARGC = 0;
    if (job) {
        // Keeps LARGC inside the LARGS array.
        GEN_ASSERT((LARGC < LENGTH (LARGS)), WOX_LST_STATUS_ARG);
        LARGS[LARGC].name = "job";
        LARGS[LARGC].val.s = const_cast<char *>(job);
        LARGC++;
    }
    GEN_RAISE(gen__line_set_args(cnum, LARGS, LARGC, 0));
    GEN_RAISE(gen__line_exec_cnum(cnum, 0, nullptr, nullptr));
    return E_OK;
}

} // namespace

/* ---- records ---- */

bool wox__lst_building(void)
{
    return building > 0;
}

wox_lst_struc *wox__lst_rec(int lst_num)
{
    // Returns null for slot 0, for an index out of range and for a free slot.
    if (lst_num < 1 || lst_num >= lst_size || lst_table[lst_num].lstid == NULL_DID)
        return nullptr;
    return &lst_table[lst_num];
}

int wox__lst_of_page(int pd, int *lst_num_p)
{
    GEN_ASSERT(L_PTR(lst_num_p), WOX_LST_STATUS_ARG);
    *lst_num_p = -1;
    // A pd of -1 never matches. Unlike wox__lst_find, a miss here is an error status with a trace.
    for (int i = 1; i < lst_size; i++)
        if (lst_table[i].lstid != NULL_DID && lst_table[i].page == pd && pd != -1) {
            *lst_num_p = i;
            return E_OK;
        }
    GEN_TRACE();
    return WOX_LST_STATUS_ARG;
}

/* wox__lst_find
 *     The page that shows a matrix, -1 when none. */
int wox__lst_find(int lstid, int *num_p)
{
    // Linear scan. A matrix with no page gives *num_p = -1 and still returns E_OK; only lstid -1
    // or a null pointer fails.
    GEN_ASSERT(lstid != -1 && L_PTR(num_p), WOX_LST_STATUS_ARG);
    *num_p = -1;
    for (int i = 1; i < lst_size; i++)
        if (lst_table[i].lstid == lstid) {
            *num_p = i;
            break;
        }
    return E_OK;
}

// Same result as wox__lst_find.
int wox__lst_num(int lstid, int *num_p)
{
    GEN_RAISE(wox__lst_find(lstid, num_p));
    return E_OK;
}

/* ---- start-up, opening, refreshing and hiding ---- */

/* wox__lst_init
 *     Registers the page's change listener with the data model. */
int wox__lst_init(void)
{
    if (listening)
        return E_OK;
    GEN_RAISE(dml__data_inform_add(wox__lst_inform_cb));
    listening = true;
    return E_OK;
}

/* wox__lst_open
 *     Opens the page of a matrix, or redraws the one that shows it. The parent
 *     page and element are accepted but not used: the page is a main page. */
int wox__lst_open(int lstid, int, const char *, int value, int show, int *lst_num_p)
{
    // A matrix that already has a record skips creation and is only retitled, redrawn and
    // optionally shown.
    int lst_num = -1;
    GEN_RAISE(wox__lst_find(lstid, &lst_num));
    const bool view_only = csn__ver_is_view_only(0);
    menubar.entries = view_only ? vo_tops : full_tops;
    if (lst_num == -1) {
        int type = 0, jobid = NULL_DID, job_lstid = NULL_DID;
        {
            // The entity must be a matrix. jobid and job_lstid decide the title and whether this
            // is the job's own matrix.
            dml_data_arg args[3] = {DML_ARG("type", &type), DML_ARG("jobid", &jobid),
                                    DML_ARG("job_lstid", &job_lstid)};
            const int status = dml__data_get(lstid, args, 3);
            GEN_ASSERT(status == E_OK, status);
        }
        GEN_ASSERT(type == DML_ENT_TYPE_LST, WOX_LST_STATUS_ARG);
        char title[200];
        std::snprintf(title, sizeof(title), "%s", gen__nls_nlst(GEN_NLS_KEY("Job Matrix Popup")));
        if (!view_only) {
            GEN_ASSERT(full_file[1].id == 101, WOX_LST_STATUS_ARG);
            void *menu = nullptr;
            GEN_RAISE(scr__page_get_menu(&menu));
            if (menu)
                full_file[1].sub_items = static_cast<const gui_qt_menu_item_struc *>(menu);
        }
        build_table();
        // A single static descriptor, refilled on every open before it is passed to the page
        // layer.
        static gui_page_struc page{};
        page.bg = 328068;
        page.layout_kind = 0;
        page.destroy_cb = destroy_cb;
        page.close_cb = close_cb;
        int pd = -1;
        void *shell = nullptr, *form = nullptr;
        // The counter goes back down before the creation status is raised, so a failed build
        // cannot leave building stuck above 0.
        building++;
        const int created = gui__page_create_main_nls3(title, title, 14, 810, 0, &page, elements, &pd, &shell, &form,
                                                       value);
        building--;
        GEN_RAISE(created);
        // The record is taken only after the page exists. If no slot can be had, the page is
        // destroyed so no page is left without a record.
        const int status = alloc_rec(&lst_num);
        if (status != E_OK) {
            gui__page_destroy(pd, 1);
            GEN_RAISE(status);
        }
        // The pointer is taken after alloc_rec, because a growing table moves every record.
        wox_lst_struc *lst = &lst_table[lst_num];
        init_rec(lst);
        void *outer = nullptr;
        // First asks for each scroll bar with the inner widget in the second slot. When that gives
        // nothing, it retries with the first slot.
        gui__page_get_widget(pd, "vs", &outer, &lst->vs);
        gui__page_get_widget(pd, "hs", &outer, &lst->hs);
        if (!lst->vs)
            gui__page_get_widget(pd, "vs", &lst->vs, nullptr);
        if (!lst->hs)
            gui__page_get_widget(pd, "hs", &lst->hs, nullptr);
        lst->lstid = lstid;
        lst->jobid = jobid;
        lst->page = pd;
        // Marks a matrix other than the job's own; wox__lst_title picks its caption form from
        // this.
        lst->not_main = lstid != job_lstid;
        /* the drawing area may have reported itself while the page was built */
        gui__page_get_gd(pd, "draw", &lst->gd);
        if (shell)
            gui__xm_set_close_cb(shell, shell_close_cb, pd);
        if (view_only) {
            static const int off[] = {100, 102, 305, 2, 301, 302};
            for (int id : off)
                gui__page_menu_set_sensitive(pd, "menubar", id, 0);
        }
        // The mouse mode is set before the enter callback is installed, so entering the window
        // finds a record already in its mode.
        GEN_RAISE(wox__lst_set_mode(lst_num, 0));
        if (!view_only && shell)
            gui__xm_set_enter_cb(shell, enter_cb, pd);
    }
    if (lst_num_p)
        *lst_num_p = lst_num;
    // Runs for new and existing pages alike, so opening an open matrix also refreshes its caption
    // and drawing.
    GEN_RAISE(wox__lst_title(lst_num));
    GEN_RAISE(wox__lst_draw_all(lst_num));
    wox_lst_struc *lst = &lst_table[lst_num];
    if (show) {
        GEN_RAISE(gui__page_show(lst->page));
        // The drawing area may have no handle until the page is shown. It is fetched then and the
        // page is drawn again.
        if (lst->gd == -1) {
            gui__page_get_gd(lst->page, "draw", &lst->gd);
            GEN_RAISE(wox__lst_draw_all(lst_num));
        }
    }
    GEN_RAISE(gui__page_set_icon(lst->page, "wox_lst"));
    return E_OK;
}

int wox__lst_open_shown(int lstid, int parent_pd, const char *parent_name, int value)
{
    GEN_RAISE(wox__lst_open(lstid, parent_pd, parent_name, value, 1, nullptr));
    return E_OK;
}

int wox__lst_open_ex(int lstid, int parent_pd, const char *parent_name, int value, int *lst_num_p)
{
    GEN_RAISE(wox__lst_open(lstid, parent_pd, parent_name, value, 0, lst_num_p));
    return E_OK;
}

/* wox__lst_open_hidden
 *     The page of a matrix built with the job browser's page and left hidden. */
int wox__lst_open_hidden(int lstid, int *lst_num_p)
{
    // Built with the job browser's page as parent and then hidden at once. The record survives, so
    // later opens reuse the page.
    int pd = -1;
    GEN_RAISE(jox__clipb_main_pd(&pd));
    GEN_RAISE(wox__lst_open(lstid, pd, "product_name", 1, 0, lst_num_p));
    GEN_RAISE(wox__lst_close(lstid));
    return E_OK;
}

// A matrix with no page is not an error; there is nothing to redraw.
int wox__lst_refresh(int lstid)
{
    int lst_num = -1;
    GEN_RAISE(wox__lst_find(lstid, &lst_num));
    if (lst_num == -1)
        return E_OK;
    GEN_RAISE(wox__lst_draw_all(lst_num));
    return E_OK;
}

// Hides the page but keeps its record, unlike wox__lst_delete.
int wox__lst_close(int lstid)
{
    int lst_num = -1;
    GEN_RAISE(wox__lst_find(lstid, &lst_num));
    if (lst_num == -1)
        return E_OK;
    GEN_RAISE(gui__page_hide(lst_table[lst_num].page));
    return E_OK;
}

/* wox__lst_title
 *     "Job <job> Matrix" for a job's own matrix, "Matrix <name> Matrix" for
 *     another; written to the page's own window, not to the window of the
 *     matrix page opened last. */
int wox__lst_title(int lst_num)
{
    // Example: a matrix named m2 that is not the job's own gets "Matrix m2 Matrix" when the prefix
    // is untranslated. A record without a page is skipped.
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = &lst_table[lst_num];
    if (lst->page == -1)
        return E_OK;
    char name[LEN_NAME + 1] = "";
    const char *prefix;
    if (lst->not_main) {
        READ_NAME(lst->lstid, name);
        prefix = gen__nls_nlst(GEN_NLS_KEY("Matrix "));
    } else {
        READ_NAME(lst->jobid, name);
        prefix = gen__nls_nlst(GEN_NLS_KEY("Job "));
    }
    char caption[200];
    std::snprintf(caption, sizeof(caption), "%s%s Matrix", prefix, name);
    GEN_RAISE(gui__page_set_title(lst->page, caption));
    return E_OK;
}

/* ---- the change listener and deleting a page ---- */

int wox__lst_inform_cb(dml_inform_struc *inform)
{
    // Ignores temporary notices, other entity types and matrices with no page. A deletion tears
    // the page down; a change only retitles it.
    GEN_ASSERT(L_PTR (inform), WOX_LST_STATUS_ARG);
    if (inform->temporary || inform->type != DML_ENT_TYPE_LST)
        return E_OK;
    int lst_num = -1;
    GEN_RAISE(wox__lst_find(inform->id, &lst_num));
    if (lst_num == -1)
        return E_OK;
    if (inform->act == DML_INFORM_DELETED)
        GEN_RAISE(wox__lst_delete(inform->id));
    else if (inform->act == DML_INFORM_CHANGED)
        GEN_RAISE(wox__lst_title(lst_num));
    return E_OK;
}

// Order matters: the viewer closes first, then the layer-attributes form page and its widget, then
// the page. The string lists are freed last, before the slot is zeroed.
int wox__lst_delete(int lstid)
{
    int lst_num = -1;
    GEN_RAISE(wox__lst_find(lstid, &lst_num));
    if (lst_num == -1)
        return E_OK;
    wox_lst_struc *lst = &lst_table[lst_num];
    GEN_RAISE(wox__lst_viewer_close(lst_num));
    if (lst->letr.form_page != -1) {
        gui__page_destroy(lst->letr.form_page, 0);
        lst->letr.form_page = -1;
        if (lst->letr.form_w)
            gui__xm_destroy(lst->letr.form_w, __FILE__, __LINE__);
        lst->letr.form_w = nullptr;
    }
    if (lst->page != -1) {
        GEN_RAISE(gui__page_destroy(lst->page, 1));
        lst->page = -1;
    }
    if (lst->letr.opts)
        gen__str_list_free(lst->letr.opts, lst->letr.num_opts);
    if (lst->letr.atrs)
        gen__str_list_free(lst->letr.atrs, lst->letr.num_atrs);
    // Zeroing and then marking the slot NULL_DID lets alloc_rec reuse it.
    std::memset(lst, 0, sizeof(*lst));
    lst->lstid = NULL_DID;
    return E_OK;
}

/* ---- menus ---- */

int wox__lst_set_windows_menu(int lst_num)
{
    // The record's serial is passed by address to wox__page_win_menu_get. A null menu leaves the
    // current Windows submenu in place.
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = &lst_table[lst_num];
    wox_page_menu_item_struc *menu = nullptr;
    GEN_RAISE(wox__page_win_menu_get(&lst->win_serial, &menu));
    if (menu)
        GEN_RAISE(gui__page_menu_replace(lst->page, "menubar", 5, menu));
    return E_OK;
}

// Ids from the Windows menu's first id upward are dispatched without looking up the page's record.
// Script ids set the script environment first. Any other id ends the mouse mode before its action
// runs.
int wox__lst_menu_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), WOX_LST_STATUS_ARG);
    const int id = resp->r.menubar.id;
    int first = 0;
    GEN_RAISE(wox__page_win_menu_first_id(&first));
    if (id >= first) {
        GEN_RAISE(wox__page_win_menu_select(id));
        return E_OK;
    }
    int lst_num = -1;
    GEN_RAISE(wox__lst_of_page(pd, &lst_num));
    if (scr__page_is_menu_id(id)) {
        GEN_RAISE(wox__lst_script_env(lst_num));
        GEN_RAISE(scr__page_menu_cb(pd, id));
        return E_OK;
    }
    GEN_RAISE(wox__lst_end_mode(lst_num));
    GEN_RAISE(wox__lst_menu_action(lst_num, id));
    return E_OK;
}

/* wox__lst_menu_action
 *     One item of the menu bar, after the mouse mode has been ended. */
int wox__lst_menu_action(int lst_num, int id)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = &lst_table[lst_num];
    switch (id) {
    // Top-level menus and items that only open a submenu need no action.
    case 1: case 2: case 3: case 4: case 101: case 102: case 104: case 205:
        return E_OK;
    case 5:
        GEN_RAISE(wox__lst_set_windows_menu(lst_num));
        return E_OK;
    case 100: GEN_RAISE(wox__clipb_save_job(lst->page, lst->lstid)); return E_OK;
    case 103: GEN_RAISE(jox__comm_matrix_page_close(lst->lstid)); return E_OK;
    case 120: GEN_RAISE(wox__lst_checkinout(lst_num, 1)); return E_OK;
    case 121: GEN_RAISE(wox__lst_checkinout(lst_num, 0)); return E_OK;
    case 122: GEN_RAISE(wox__lst_lock_status(lst->page, "menubar")); return E_OK;
    case 200: GEN_RAISE(wox__lst_edit_move(lst_num, 0)); return E_OK;
    case 201: GEN_RAISE(wox__lst_edit_move(lst_num, 1)); return E_OK;
    case 202: GEN_RAISE(wox__lst_edit_delete(lst_num)); return E_OK;
    case 203: GEN_RAISE(wox__lst_edit_insert(lst_num)); return E_OK;
    case 204: GEN_RAISE(wox__lst_edit_dup(lst_num)); return E_OK;
    case 220: GEN_RAISE(wox__lst_edit_add_row(lst_num)); return E_OK;
    case 221: GEN_RAISE(wox__lst_edit_add_col(lst_num)); return E_OK;
    case 300: GEN_RAISE(wox__lst_draw_all(lst_num)); return E_OK;
    case 301: GEN_RAISE(wox__lst_edit_rearrange(lst_num)); return E_OK;
    case 302: GEN_RAISE(wox__lst_edit(lst_num)); return E_OK;
    case 303: GEN_RAISE(wox__lst_entity_attributes(lst_num)); return E_OK;
    case 304: {
        char job[LEN_NAME + 1] = "";
        get_name(lst->jobid, job);
        // The input page gets the job argument only when the job's name is not empty.
        GEN_RAISE(issue_by_name("input_show_page", job[0] ? job : nullptr));
        return E_OK;
    }
    case 305: {
        char job[LEN_NAME + 1] = "";
        if (lst->jobid != NULL_DID)
            get_name(lst->jobid, job);
        // The output page gets the job argument whenever the record has a job id.
        GEN_RAISE(issue_by_name("output_show_page", lst->jobid != NULL_DID ? job : nullptr));
        return E_OK;
    }
    case 400: GEN_RAISE(wox__lst_letr_popup(lst_num)); return E_OK;
    default:
        // Any id not listed fails with WOX_LST_STATUS_ARG.
        GEN_ASSERT(0, WOX_LST_STATUS_ARG);
    }
}

/* ---- helpers shared by the page's files ---- */

namespace wox_lst_p {

// Rounded base-2 logarithm: 8 gives 3, 12 gives 4 because log2 12 is about 3.58, and 0 or a
// negative value gives 0.
int bit_number(int value)
{
    return value > 0 ? (int)std::lround(std::log2((double)value)) : 0;
}

// Height of the drawing area. The width is discarded, and *h_p is 0 before the query in case it
// fails.
int window_height(const wox_lst_struc *lst, int *h_p)
{
    int w = 0;
    *h_p = 0;
    GEN_RAISE(gui__x_get_size(lst->gd, &w, h_p));
    return E_OK;
}

// Gets the names from the data model for the record's matrix.
int selected_layers(const wox_lst_struc *lst, char ***names_p, int *num_p)
{
    GEN_RAISE(dml__lst_lyr_names(lst->lstid, names_p, num_p));
    return E_OK;
}

} // namespace wox_lst_p
