/* gdm_fhist.cpp
 *     The features histogram popup (a tree of feature kinds grouped by type
 *     under a total, pads of one symbol gathered under one row) and the
 *     lines or slots histogram popup (a text report, one line per entry).
 *     Chosen rows become feature filters handed to the opener's routines.
 *     The popups of each kind live in a table of records found by page
 *     number; a table grows by 10 records when none is free. */
#include "gdm.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// ARG is the status each internal check in this file returns, including the page lookups in
// FHIST_OF and LHIST_OF and the type checks while rows are built.
#define ARG GDM_FHIST_STATUS_ARG

namespace {

/* One open popup of either kind. */
struct fhist_struc {
    // A page number of -1 marks the record as free; take_rec hands out such records and rec_of,
    // which skips negative numbers, never finds them.
    int32_t page_num; /* -1: free */
    int32_t edt_num;
    // rec_clear sets this to -1; open_page then stores the opener's value, which goes back
    // unchanged to each of the opener's routines.
    int32_t lyrid;
    // An f_hist array in a features record and an l_hist array in a lines record. take_entries
    // replaces it as a whole and rec_release frees it.
    void *hist; /* f_hist or l_hist entries, owned */
    // Counts the entries in hist for either kind, and so bounds the row numbers taken from the
    // tree and the scan of line_nums.
    int32_t num_f_hist;
    // Runs parallel to hist. A features record holds the tree row number of each entry; a lines
    // record holds the 1-based text line of each entry. Entries not yet placed hold -1.
    int32_t *line_nums; /* owned */
    // Passed to the symbol-name calls. In mid_length's fallback, 1 turns inches into millimetres
    // (times 25.4).
    int32_t units;
    // A features record sets build and select, a lines record sets lin_build and lin_select, and
    // both set off. A null routine turns the matching button into a no-op.
    gdm_fhist_build_rtn build;
    gdm_fhist_lin_build_rtn lin_build;
    gdm_fhist_select_rtn select;
    gdm_fhist_lin_select_rtn lin_select;
    gdm_fhist_off_rtn off;
};

// A flat array of num records that only grows, 10 at a time. Growing reallocates it, so pointers
// to records taken earlier may move.
struct fhist_table {
    fhist_struc *recs = nullptr;
    int num = 0;
};
// ftab holds features popups and ltab holds lines popups. Finding a page in ltab is how is_lines
// routes the shared callbacks.
fhist_table ftab, ltab;
// Shared by every lines popup. The first gdm__fhist_lin_open that is given a routine sets it;
// mid_length uses it to convert lengths, and slots reports cannot be built without it.
gdm_fhist_size_rtn glb_trans_routine = nullptr;

void rec_clear(fhist_struc *r)
{
    // Zeroing nulls the owned pointers and all routines, so a cleared record has nothing to free
    // and no action to run.
    std::memset((void *)r, 0, sizeof(*r));
    r->page_num = -1;
    r->lyrid = -1;
}

void rec_release(fhist_struc *r)
{
    // rec_release frees what the record owns and then clears it. Afterwards rec_of no longer finds
    // the page, so a later destroy_cb for that page has nothing to release.
    if (r->hist)
        GEN_FREE(r->hist);
    if (r->line_nums)
        GEN_FREE(r->line_nums);
    rec_clear(r);
}

/* The first free record, the table grown by 10 when none is. */
int take_rec(fhist_table *t, fhist_struc **rec_p)
{
    // A record freed by rec_release is reused before the table grows.
    for (int i = 0; i < t->num; i++)
        if (t->recs[i].page_num == -1) {
            *rec_p = &t->recs[i];
            return E_OK;
        }
    // With 10 records all taken, the array becomes 20 records, records 10 to 19 are cleared, and
    // record 10 is handed out.
    void *grown = GEN_REALLOC(t->recs, (size_t)(t->num + 10) * sizeof(fhist_struc));
    GEN_ASSERT(L_PTR(grown), ARG);
    t->recs = (fhist_struc *)grown;
    for (int i = t->num; i < t->num + 10; i++)
        rec_clear(&t->recs[i]);
    *rec_p = &t->recs[t->num];
    // num is advanced only after the first new slot (the old num) has been handed out.
    t->num += 10;
    return E_OK;
}

fhist_struc *rec_of(fhist_table *t, int page_num)
{
    // A negative page returns at once, so the free mark -1 can never match a free record.
    if (page_num < 0)
        return nullptr;
    for (int i = 0; i < t->num; i++)
        if (t->recs[i].page_num == page_num)
            return &t->recs[i];
    return nullptr;
}

// Declares fhist in the caller's scope. When the page is not a features popup, it logs, sounds an
// error and returns ARG from the caller.
#define FHIST_OF(fhist, page)                                                                                      \
    fhist_struc *fhist = rec_of(&ftab, (page));                                                                     \
    if (!((page) >= 0 && L_PTR(fhist))) {                                                                           \
        gen__log_report("INTERNAL", "(page_num >= 0 && L_PTR (fhist)) at %s %d\n", __FILE__, __LINE__);            \
        gen__err_sound();                                                                                           \
        return ARG;                                                                                                 \
    }
// The lines counterpart of FHIST_OF, looking the page up in ltab instead.
#define LHIST_OF(lhist, page)                                                                                      \
    fhist_struc *lhist = rec_of(&ltab, (page));                                                                     \
    if (!((page) >= 0 && L_PTR(lhist))) {                                                                           \
        gen__log_report("INTERNAL", "(page_num >= 0 && L_PTR (lhist)) at %s %d\n", __FILE__, __LINE__);            \
        gen__err_sound();                                                                                           \
        return ARG;                                                                                                 \
    }

int beep(void)
{
    // Tells the user that Select, Highlight or Unselect found nothing to act on; the popup's state
    // does not change.
    GEN_RAISE(gui__x_beep(50));
    return E_OK;
}

/* ---- element tables ---- */

int menu_cb(int pd, const char *name, gui_page_resp_struc *resp);
// These are declared ahead because build_tables stores them in the element tables before their
// bodies appear.
int select_cb(int pd, const char *name, gui_page_resp_struc *resp);
int off_cb(int pd, const char *name, gui_page_resp_struc *resp);
int update_cb(int pd, const char *name, gui_page_resp_struc *resp);
int expand_cb(int pd, const char *name, gui_page_resp_struc *resp);
int hide_cb(int pd, const char *name, gui_page_resp_struc *resp);
int destroy_cb(int pd);

// The single font used by every element made through el and by the text field's extension.
const char *const FONT = ".cbr12";
// An empty record closes each of these arrays, as it does in the element tables below. menu_cb
// handles menubar ids 1 and 2 and ignores all others.
const gui_qt_menu_item_struc edit_items[] = {{2, "&Search...", 0, "Ctrl+s", nullptr, 1, nullptr}, {}};
const gui_qt_menu_top_struc menu_tops[] = {{0, "&Edit", 0, edit_items, 1}, {}};
const gui_qt_menubar_struc menubar_ext{608585, 0, FONT, menu_tops};
// Two columns, matching the two texts to_items gives each row: the row name and its count.
const char *tree_titles[2] = {"name", "count"};
gui_page_tree_struc tree_ext{2, tree_titles, nullptr, 0, 1, 1};
gui_page_textf_struc text_ext = {38, 25, FONT, 0, 0, 1, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_res_struc title_res[2] = {{"alignment", 33}, {}};

// Wraps gui__util_elem with the shared font. The callback, client value and extension default to
// none, and the extension pointer is passed on without const.
gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, short row, short top, short bottom,
                    short left, short right, gui_page_cb cb = nullptr, int client = 0, const void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, FONT, text, row, top, bottom, left, right, cb, client, (void *)ext);
}

/* Select (1, 1), Unselect (1, 0) and Highlight (0, 1) carry their flags as
 * select * 2 + on in the client value. */
gui_page_e_struc f_sel[3], f_hl[3], f_btn[6], f_elems[6];
// These mirror the features tables, except that btn holds 4 records because a lines popup has no
// Expand All or Collapse buttons.
gui_page_e_struc l_sel[3], l_hl[3], l_btn[4], l_elems[6];
// Shared by both kinds of popup. Closing the window only hides it (hide_cb); the record goes away
// only in destroy_cb or in a close call.
gui_page_struc page_desc{};
// Every open calls build_tables, and this flag makes it fill the tables only once.
bool built = false;

void build_tables(void)
{
    if (built)
        return;
    built = true;
    page_desc.bg = 328068;
    page_desc.destroy_cb = destroy_cb;
    page_desc.close_cb = hide_cb;
    // Pass 0 builds the features set and pass 1 the lines set, whose names get the prefix "lin_".
    // set_title and set_sensitive find elements by these names, e.g. "lin_select_form".
    for (int lin = 0; lin < 2; lin++) {
        const std::string p = lin ? "lin_" : "";
        /* the names must outlive the tables: static storage per kind */
        static std::string names[2][12];
        const char *base[12] = {"select", "unselect", "highlight", "unhighlight", "select_form", "highlight_form",
                                "update", "buttons_form", "title", "menubar", "text", ""};
        // Only 11 of the 12 base names are used; the empty twelfth is never copied.
        for (int k = 0; k < 11; k++)
            names[lin][k] = p + base[k];
        const std::string *n = names[lin];
        gui_page_e_struc *sel = lin ? l_sel : f_sel, *hl = lin ? l_hl : f_hl, *btn = lin ? l_btn : f_btn,
                         *elems = lin ? l_elems : f_elems;
        sel[0] = el(GUI_PAGE_E_BUTTON, n[0].c_str(), 987730, "Select", 0, -1, -1, -1, -2, select_cb, 3);
        sel[1] = el(GUI_PAGE_E_BUTTON, n[1].c_str(), 987730, "Unselect", 1, -1, -1, -3, -1, select_cb, 2);
        sel[2] = gui_page_e_struc{};
        hl[0] = el(GUI_PAGE_E_BUTTON, n[2].c_str(), 999999, "Highlight", 0, -1, -1, -1, -2, select_cb, 1);
        // Turn Off carries no client value and goes to off_cb, which calls the opener's off
        // routine instead of building filters.
        hl[1] = el(GUI_PAGE_E_BUTTON, n[3].c_str(), 999999, "Turn Off", 1, -1, -1, -3, -1, off_cb);
        hl[2] = gui_page_e_struc{};
        // The Select and Highlight pairs sit in forms, so set_sensitive can enable or disable each
        // pair by a single name.
        btn[0] = el(GUI_PAGE_E_FORM, n[4].c_str(), 987730, nullptr, 0, -1, -1, -1, -2, nullptr, 0, sel);
        btn[1] = el(GUI_PAGE_E_FORM, n[5].c_str(), 999999, nullptr, 1, -1, -1, -3, -2, nullptr, 0, hl);
        // In a lines popup Update is the last button of its row, so it takes -1, the right value
        // every last button in these tables gets.
        btn[2] = el(GUI_PAGE_E_BUTTON, n[6].c_str(), 608585, "Update", 1, -1, -1, -3, lin ? -1 : -2, update_cb);
        if (lin) {
            btn[3] = gui_page_e_struc{};
        } else {
            // The client value goes straight to gui__page_tree_open_all: 1 opens every row and 0
            // closes them. These names carry no prefix because only features popups have them.
            btn[3] = el(GUI_PAGE_E_BUTTON, "expand", 999999, "Expand All", 1, -1, -1, -3, -2, expand_cb, 1);
            btn[4] = el(GUI_PAGE_E_BUTTON, "collapse", 999999, "Collapse", 1, -1, -1, -3, -1, expand_cb, 0);
            btn[5] = gui_page_e_struc{};
        }
        elems[0] = el(GUI_PAGE_E_LABELS, n[8].c_str(), 608585, "title", 0, -1, -2, -1, -1);
        elems[0].resources = title_res;
        elems[1] = el(GUI_PAGE_E_MENUBAR, n[9].c_str(), 608585, nullptr, 0, -3, -2, -1, -1, menu_cb, 0, &menubar_ext);
        // The element named "text" is a tree in a features popup and a text field in a lines
        // popup. f_update, f_choose and expand_cb address "text"; l_update and l_choose address
        // "lin_text".
        elems[2] = lin ? el(GUI_PAGE_E_TEXTF, n[10].c_str(), 328068, nullptr, 0, -3, -3, -1, -1, nullptr, 0, &text_ext)
                       : el(GUI_PAGE_E_TREE, n[10].c_str(), 328068, nullptr, 0, -3, -3, -1, -1, nullptr, 0, &tree_ext);
        elems[3] = el(GUI_PAGE_E_FORM, n[7].c_str(), 328068, nullptr, 0, -2, -3, -1, -1, nullptr, 0, btn);
        // Close hides the page like the window's own close, so the record and its entries survive
        // until the page is destroyed or closed through the close calls.
        elems[4] = el(GUI_PAGE_E_BUTTON, "close", 608585, "Close", 0, -2, -1, -1, -1, hide_cb);
        elems[5] = gui_page_e_struc{};
    }
}

/* ---- the tree of a features popup ---- */

/* One row while the tree is built. */
struct row_struc {
    // These are the two column texts later copied by to_items.
    std::string name, count;
    std::vector<row_struc> kids;
    // Becomes auto_number in to_items. Entry rows and joined pad rows set it; the Total and group
    // rows do not.
    bool numbered = false;
    // The running count of a group row. It is written into count when the next group starts or
    // when the rows end.
    int sum = 0;
};

// Indexed by the f_hist type; build_rows rejects any type outside 0 to 4 before indexing.
const char *const type_opts[5] = {"Lines", "Pads", "Surfaces", "Arcs", "Texts"};

/* The symbol name and the resize text of an entry in the units. */
int entry_name(const f_hist *h, int units, std::string *name, std::string *resize)
{
    char buf[LEN_NAME + 1] = "";
    resize->clear();
    // A special symbol derived from a base is shown by its base name plus "resize=" and the offset
    // in the current units. Every other symbol takes the plain name further down.
    if (h->sym_type == DML_F_SYM_SPECIAL) {
        int derived = 0, offset = 0;
        GEN_RAISE(dml__fsym_base(h->sym, units, buf, &derived, &offset, nullptr, nullptr));
        if (derived) {
            *name = buf;
            // A zero offset leaves the resize text empty.
            if (offset != 0) {
                char amount[64] = "";
                GEN_RAISE(dml__data_val2str(offset, units, 1, 1, amount));
                *resize = std::string("resize=") + amount;
            }
            return E_OK;
        }
    }
    GEN_RAISE(dml__fsym_get_name(buf, units, h->sym_type, h->sym));
    *name = buf;
    return E_OK;
}

/* The name of a pad row: the text between the leading blank and the next. */
std::string row_sym(const std::string &text)
{
    // Pad rows start with a blank (see the format further down), so for " r50  POS r=0.000 " the
    // next blank is at 4 and the result is "r50". A row already cut to " r50" has no further blank
    // and still yields "r50".
    const size_t end = text.find(' ', 1);
    return text.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

int build_rows(const f_hist *entries, int num, int units, int *line_nums, std::vector<row_struc> *top)
{
    // Summed as long long so that many large counts do not overflow the Total text.
    long long total = 0;
    for (int i = 0; i < num; i++)
        total += entries[i].count;
    // The Total row always comes first and is not numbered. With no entries it reads "0" and no
    // group rows follow.
    row_struc t;
    t.name = "Total";
    t.count = std::to_string(total);
    top->push_back(t);
    // row_num advances once per entry, so entry i gets row number i whether it becomes its own row
    // or joins a pad row.
    int row_num = 0, group = -1;
    row_struc *g = nullptr;
    char buf[LEN_NAME * 2 + 200];
    for (int i = 0; i < num; i++) {
        const f_hist *h = &entries[i];
        // A group row starts whenever the type differs from the previous entry's, so entries of
        // one type must be consecutive to fall under one group.
        if (h->type != group) {
            // Writes the finished group's count before g moves to the new group.
            if (g)
                g->count = std::to_string(g->sum);
            if (!(h->type >= 0 && h->type < 5)) {
                gen__log_report("INTERNAL", "(f_hist->type >= 0 && f_hist->type < LENGTH (type_opts)) at %s %d\n",
                                __FILE__, __LINE__);
                gen__err_sound();
                return ARG;
            }
            row_struc r;
            r.name = type_opts[h->type];
            top->push_back(r);
            // g is taken just after the push. Only group rows are pushed onto top, and each push
            // is followed by resetting g, so g never points at a moved row.
            g = &top->back();
            group = h->type;
        }
        const char *pol = h->negative ? "NEG" : "POS";
        const char *cont = h->is_surface ? "Cont" : "";
        char angle[64] = "";
        // A negative angle prints nothing. For example, a pad at 90 prints "r=90.000" and a text
        // at 90 prints "r=90.00".
        if (h->type == DML_F_TYPE_PAD && h->angle >= 0)
            std::snprintf(angle, sizeof(angle), "r=%.3f", h->angle);
        else if (h->type == DML_F_TYPE_TEXT && h->angle >= 0)
            std::snprintf(angle, sizeof(angle), "r=%.2f", h->angle);
        std::string name, resize;
        // Surfaces and texts are named by their type and need no symbol lookup, so they never get
        // a resize text.
        if (h->type == DML_F_TYPE_SURFACE)
            name = "Surface";
        else if (h->type == DML_F_TYPE_TEXT)
            name = "Text";
        else
            GEN_RAISE(entry_name(h, units, &name, &resize));
        // A pad joins only when the row just before it in this group has the same symbol; pads of
        // one symbol separated by other rows get separate rows.
        if (h->type == DML_F_TYPE_PAD && !g->kids.empty() && row_sym(g->kids.back().name) == name) {
            /* the pad joins the row of its symbol */
            row_struc &prev = g->kids.back();
            // On the first join the earlier row becomes a parent. Its text after the symbol moves,
            // with its count, to a first child, and its own name is cut to the symbol. For
            // example, " r50  POS r=0.000 " with count 3, joined by a NEG pad with count 2,
            // becomes " r50" with two children and count 5.
            if (prev.kids.empty()) {
                const size_t cut = prev.name.find(' ', 1);
                row_struc first;
                first.name = cut == std::string::npos ? "" : prev.name.substr(cut);
                first.count = prev.count;
                first.numbered = true;
                prev.kids.push_back(first);
                if (cut != std::string::npos)
                    prev.name.resize(cut);
            }
            std::snprintf(buf, sizeof(buf), "  %s %s %s", pol, angle, resize.c_str());
            row_struc kid;
            kid.name = buf;
            kid.count = std::to_string(h->count);
            kid.numbered = true;
            prev.kids.push_back(kid);
            int sum = 0;
            char rest = 0;
            // The parent's count is kept only as text, so it is read back; a count that cannot be
            // parsed is taken as 0 before the new pad's count is added.
            if (std::sscanf(prev.count.c_str(), "%d%c", &sum, &rest) < 1)
                sum = 0;
            prev.count = std::to_string(sum + h->count);
        } else {
            // Lines, surfaces and arcs start with "Cont" or nothing. Pads and texts start with the
            // blank that row_sym expects.
            if (h->type == DML_F_TYPE_LINE || h->type == DML_F_TYPE_SURFACE || h->type == DML_F_TYPE_ARC)
                std::snprintf(buf, sizeof(buf), "%s %s  %s %s", cont, name.c_str(), pol, resize.c_str());
            else
                std::snprintf(buf, sizeof(buf), " %s  %s %s %s", name.c_str(), pol, angle, resize.c_str());
            row_struc r;
            r.name = buf;
            r.count = std::to_string(h->count);
            r.numbered = true;
            g->kids.push_back(r);
        }
        // line_nums may be null when the caller only wants the tree.
        if (line_nums)
            line_nums[i] = row_num;
        row_num++;
        // The group's sum includes pads that joined another row, so group counts add up to the
        // Total.
        g->sum += h->count;
    }
    // The last group's count is written only when its sum is positive; groups finished earlier get
    // their count even when it is 0.
    if (g && g->sum > 0)
        g->count = std::to_string(g->sum);
    return E_OK;
}

/* The page layer's records of rows (texts copied). */
int to_items(const std::vector<row_struc> &rows, gui_qt_lview_item_struc **items_p)
{
    *items_p = nullptr;
    // No rows give a null item array, which free_items also accepts.
    if (rows.empty())
        return E_OK;
    gui_qt_lview_item_struc *items =
        (gui_qt_lview_item_struc *)GEN_CALLOC(rows.size(), sizeof(gui_qt_lview_item_struc));
    GEN_ASSERT(L_PTR(items), ARG);
    *items_p = items;
    for (size_t i = 0; i < rows.size(); i++) {
        gui_qt_lview_item_struc *it = &items[i];
        const char **col_str = (const char **)GEN_CALLOC(2, sizeof(char *));
        GEN_ASSERT(L_PTR(col_str), ARG);
        it->texts = col_str;
        it->num_texts = 2;
        col_str[0] = GEN_STRDUP(rows[i].name.c_str());
        col_str[1] = GEN_STRDUP(rows[i].count.c_str());
        // A failed copy returns 2 with the items built so far still linked in; gdm__fhist_items
        // frees them.
        if (!col_str[0] || !col_str[1])
            return 2;
        it->selectable = 1;
        it->auto_number = rows[i].numbered ? 1 : 0;
        it->value = -1;
        // Set before the recursion, so free_items walks the child array even if filling it stops
        // part-way; the zeroed records left over free nothing.
        it->num_children = (int)rows[i].kids.size();
        GEN_RAISE(to_items(rows[i].kids, &it->children));
    }
    return E_OK;
}

void free_items(gui_qt_lview_item_struc *items, int num)
{
    // free_items needs the same counts that to_items wrote; it frees the texts and the children
    // before each array.
    if (!items)
        return;
    for (int i = 0; i < num; i++) {
        gui_qt_lview_item_struc *it = &items[i];
        if (it->texts) {
            for (int k = 0; k < it->num_texts; k++)
                if (it->texts[k])
                    GEN_FREE((void *)it->texts[k]);
            GEN_FREE((void *)it->texts);
        }
        free_items(it->children, it->num_children);
    }
    GEN_FREE(items);
}

/* ---- updates ---- */

/* Takes new entries into a record: the old ones and the line numbers go,
 * the new line numbers start at -1. */
int take_entries(fhist_struc *r, void *hist, int num)
{
    // The record takes ownership of hist. The previous entries and their line numbers are freed
    // first.
    if (r->hist)
        GEN_FREE(r->hist);
    if (r->line_nums)
        GEN_FREE(r->line_nums);
    r->hist = hist;
    r->num_f_hist = num;
    r->line_nums = nullptr;
    // With no entries, line_nums stays null; it is never indexed in that case, because every loop
    // over it is bounded by num_f_hist.
    if (num > 0) {
        r->line_nums = (int32_t *)GEN_MALLOC((size_t)num * sizeof(int32_t));
        GEN_ASSERT(r->line_nums != NULL, ARG);
        for (int i = 0; i < num; i++)
            r->line_nums[i] = -1;
    }
    return E_OK;
}

int f_update(int page)
{
    FHIST_OF(fhist, page);
    // Without a build routine the tree keeps whatever it last showed.
    if (!L_PTR(fhist->build))
        return E_OK;
    f_hist *hist = nullptr;
    int num = 0;
    // If the build fails, the call returns before take_entries, so the record's old entries and
    // tree stay as they were.
    GEN_RAISE(fhist->build(fhist->edt_num, fhist->lyrid, &hist, &num));
    GEN_RAISE(take_entries(fhist, hist, num));
    gui_qt_lview_list_struc items{};
    // The tree is rebuilt from the record's own entries, and line_nums is filled with each entry's
    // row number.
    int status = gdm__fhist_items((const f_hist *)fhist->hist, fhist->num_f_hist, fhist->units, fhist->line_nums,
                                  &items);
    if (status == E_OK)
        status = gui__page_tree_set_items(page, "text", &items);
    // The item list is freed here whether or not setting the tree succeeded.
    gdm__fhist_items_free(&items);
    GEN_RAISE(status);
    return E_OK;
}

/* The length text of a lines popup's entry: the middle of its range. */
int mid_length(const fhist_struc *lhist, const l_hist *h, double *len_p)
{
    // The sum is taken as long long so two large lengths cannot overflow; for example, 10 and 30
    // give 20.
    const int mid = (int)(((long long)h->min_len + h->max_len) / 2);
    if (L_PTR(glb_trans_routine)) {
        GEN_RAISE(glb_trans_routine(lhist->edt_num, mid, 0, len_p));
    } else {
        *len_p = mid / (double)DML_UNITS_PER_INCH;
        if (lhist->units == 1)
            *len_p *= 25.4;
    }
    return E_OK;
}

int l_update(int page)
{
    LHIST_OF(lhist, page);
    // Without a lin_build routine the text keeps whatever it last showed.
    if (!L_PTR(lhist->lin_build))
        return E_OK;
    l_hist *hist = nullptr;
    int num = 0, slots = 0;
    GEN_RAISE(lhist->lin_build(lhist->edt_num, lhist->lyrid, &hist, &num, &slots));
    GEN_RAISE(take_entries(lhist, hist, num));
    const l_hist *rows = (const l_hist *)lhist->hist;
    long long total = 0;
    for (int i = 0; i < num; i++)
        total += rows[i].count;
    std::string text;
    char buf[LEN_NAME + 200];
    std::snprintf(buf, sizeof(buf), "Total Slots = %lld\n", total);
    text = buf;
    int line = 2, prev_type = -1;
    for (int i = 0; i < num; i++) {
        const l_hist *h = &rows[i];
        // Only types 0 and 1 can be written; any other type stops the report before the text is
        // set.
        if (!(h->type == 0 || h->type == 1)) {
            gen__log_report("INTERNAL", "(TYPE_IS_LINE_OR_PAD (l_hist->type)) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            return ARG;
        }
        if (i == 0 || h->type != prev_type) {
            text += slots ? gen__nls_nlst(GEN_NLS_KEY("\nSymbol        Len     Angle(deg) Num\n"
                                                      "--------------------------------------\n"))
                          : gen__nls_nlst(GEN_NLS_KEY("\nPol Symbol        Len     Num\n"
                                                      "------------------------------\n"));
            line += 3;
        }
        prev_type = h->type;
        char name[LEN_NAME + 1] = "";
        GEN_RAISE(dml__fsym_get_name(name, lhist->units, h->sym_type, h->sym));
        double len = 0;
        // Slots reports need the shared conversion routine; without it the report stops before any
        // text is set.
        if (slots && !L_PTR(glb_trans_routine)) {
            gen__log_report("INTERNAL", "(L_PTR (glb_trans_routine)) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            return ARG;
        }
        GEN_RAISE(mid_length(lhist, h, &len));
        // A slots row shows symbol, middle length, middle angle and count; a lines row shows
        // polarity, symbol, middle length and count.
        if (slots)
            std::snprintf(buf, sizeof(buf), "%-14s%-8.3f%-11.2f%d\n", name, len, (h->min_angle + h->max_angle) * 0.5,
                          h->count);
        else
            std::snprintf(buf, sizeof(buf), "%-4s%-14s%-8.3f%d\n", h->negative ? "NEG" : "POS", name, len, h->count);
        text += buf;
        // Records the text line of each entry; l_choose maps selected lines back to entries
        // through these numbers.
        lhist->line_nums[i] = line++;
    }
    GEN_RAISE(gui__page_set_text(page, "lin_text", text.c_str()));
    // After the text is replaced, the view returns to its first line.
    GEN_RAISE(gui__page_text_goto_line(page, "lin_text", 1, 0));
    return E_OK;
}

int set_title(int page, const char *label, const char *text, int pixel)
{
    // A null text keeps the label's text, and a negative pixel keeps its colour.
    if (text)
        GEN_RAISE(gui__page_set_label(page, label, text));
    if (pixel >= 0) {
        int rrggbb = 0;
        GEN_RAISE(gui__x_pixel_to_rrggbb(pixel, &rrggbb));
        GEN_RAISE(gui__page_set_bg_color(page, label, rrggbb));
    }
    return E_OK;
}

int set_sensitive(int page, const char *prefix, int flag, int part)
{
    // The prefix is "" for a features popup and "lin_" for a lines popup, matching the names made
    // in build_tables. Any other part is logged and ARG is returned.
    const char *what = part == GDM_FHIST_PART_SELECT      ? "select_form"
                       : part == GDM_FHIST_PART_HIGHLIGHT ? "highlight_form"
                       : part == GDM_FHIST_PART_UPDATE    ? "update"
                                                          : nullptr;
    if (!what) {
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return ARG;
    }
    const std::string name = std::string(prefix) + what;
    GEN_RAISE(gui__page_set_sensitivity(page, name.c_str(), flag));
    return E_OK;
}

/* ---- rows to filters ---- */

void free_filters(f_filter *filters, int num)
{
    // Only the first num filters are freed; callers pass just the count that dml__f_filter_init
    // has set up.
    if (!filters)
        return;
    for (int i = 0; i < num; i++)
        dml__f_filter_free(&filters[i]);
    GEN_FREE(filters);
}

int fill_filter(const f_hist *h, int units, f_filter *f)
{
    // Exactly one type flag is set; a type outside 0 to 4 falls back to slot 0.
    for (int &t : f->types)
        t = 0;
    f->types[h->type >= 0 && h->type < 5 ? h->type : 0] = 1;
    f->polarity[0] = f->polarity[1] = 0;
    // Polarity slot 0 is positive and slot 1 is negative; exactly one is set.
    f->polarity[h->negative ? 1 : 0] = 1;
    char name[LEN_NAME + 1] = "";
    switch (h->type) {
    case DML_F_TYPE_LINE:
    case DML_F_TYPE_PAD: {
        int derived = 0, offset = 0;
        // A derived special symbol filters on its base name, with the resize range pinned to the
        // offset. Any other symbol uses its plain name and a resize of 0. The angle range is
        // pinned to the entry's angle in both cases.
        if (h->sym_type == DML_F_SYM_SPECIAL)
            GEN_RAISE(dml__fsym_base(h->sym, units, name, &derived, &offset, nullptr, nullptr));
        if (!derived)
            GEN_RAISE(dml__fsym_get_name(name, units, h->sym_type, h->sym));
        f->a_filter.min_resize = f->a_filter.max_resize = derived ? offset : 0;
        f->a_filter.min_angle = f->a_filter.max_angle = h->angle;
        GEN_RAISE(dml__f_filter_set_fsym(0, units, name, f));
        break;
    }
    case DML_F_TYPE_ARC:
        GEN_RAISE(dml__fsym_get_name(name, units, h->sym_type, h->sym));
        GEN_RAISE(dml__f_filter_set_fsym(0, units, name, f));
        break;
    // A surface is filtered by type and polarity alone.
    case DML_F_TYPE_SURFACE:
        break;
    case DML_F_TYPE_TEXT:
        f->a_filter.min_angle = f->a_filter.max_angle = h->angle;
        break;
    default:
        GEN_ASSERT(0, ARG);
    }
    return E_OK;
}

int f_choose(int page, int select, int on)
{
    FHIST_OF(fhist, page);
    int *nums = nullptr, count = 0;
    // The tree reports selected row numbers. Because build_rows gives entry i the row number i,
    // these numbers index hist directly.
    GEN_RAISE(gui__page_tree_get_selected(page, "text", &nums, &count));
    // Nothing selected sounds a beep and calls no routine.
    if (count == 0) {
        if (nums)
            GEN_FREE(nums);
        GEN_RAISE(beep());
        return E_OK;
    }
    // Without a select routine the selection is dropped, but the number list is still freed.
    if (!L_PTR(fhist->select)) {
        GEN_FREE(nums);
        return E_OK;
    }
    f_filter *filters = (f_filter *)GEN_CALLOC(count, sizeof(f_filter));
    if (!L_PTR(filters)) {
        GEN_FREE(nums);
        GEN_ASSERT(L_PTR(filters), ARG);
    }
    int n = 0, status = E_OK;
    const f_hist *rows = (const f_hist *)fhist->hist;
    // The loop stops at the first failure. n counts only the filters that were set up, so
    // free_filters frees exactly those.
    for (int i = 0; i < count && status == E_OK; i++) {
        if (nums[i] < 0)
            continue;
        if (nums[i] >= fhist->num_f_hist) {
            gen__log_report("INTERNAL", "(IS_BOUNDED(num, fhist->num_f_hist)) at %s %d\n", __FILE__, __LINE__);
            status = ARG;
            break;
        }
        status = dml__f_filter_init(&filters[n]);
        if (status == E_OK) {
            n++;
            status = fill_filter(&rows[nums[i]], fhist->units, &filters[n - 1]);
        }
    }
    // The select routine is called only when at least one row turned into a filter.
    if (status == E_OK && n > 0)
        status = fhist->select(fhist->edt_num, fhist->lyrid, select, on, filters, n);
    free_filters(filters, n);
    GEN_FREE(nums);
    GEN_RAISE(status);
    return E_OK;
}

int l_choose(int page, int select, int on)
{
    LHIST_OF(lhist, page);
    void *w = nullptr;
    GEN_RAISE(gui__page_get_text_widget(page, "lin_text", &w));
    int selected = 0, from_index = 0, to_index = 0, from_line = 0, to_line = 0;
    // Nothing selected sounds a beep.
    GEN_RAISE(gui__xm_text_get_selection(w, &selected, &from_index, &to_index, &from_line, &to_line));
    if (!selected) {
        GEN_RAISE(beep());
        return E_OK;
    }
    from_line++;
    to_line++;
    GEN_ASSERT((to_line >= from_line), ARG);
    if (!L_PTR(lhist->lin_select))
        return E_OK;
    int from = -1, to = -1;
    for (int i = 0; i < lhist->num_f_hist; i++) {
        if (from < 0 && lhist->line_nums[i] >= from_line)
            from = i;
        if (lhist->line_nums[i] >= 0 && lhist->line_nums[i] <= to_line)
            to = i;
    }
    if (from < 0 || to < 0 || to < from) {
        GEN_RAISE(beep());
        return E_OK;
    }
    const int num = to - from + 1;
    const l_hist *rows = (const l_hist *)lhist->hist;
    // The filters and the five arrays run in parallel, one slot per entry from from to to, at
    // index i - from.
    f_filter *filters = (f_filter *)GEN_CALLOC(num, sizeof(f_filter));
    int *min_len_array = (int *)GEN_CALLOC(num, sizeof(int));
    int *max_len_array = (int *)GEN_CALLOC(num, sizeof(int));
    double *min_angle_array = (double *)GEN_CALLOC(num, sizeof(double));
    double *max_angle_array = (double *)GEN_CALLOC(num, sizeof(double));
    int *filter_typ_array = (int *)GEN_CALLOC(num, sizeof(int));
    int status = E_OK, num_l_filter = 0;
    if (!L_PTR(filters) || !L_PTR(min_len_array) || !L_PTR(max_len_array) || !L_PTR(min_angle_array) ||
        !L_PTR(max_angle_array) || !L_PTR(filter_typ_array)) {
        gen__log_report("INTERNAL", "(L_PTR (l_filter)) at %s %d\n", __FILE__, __LINE__);
        status = ARG;
    }
    for (int i = from; i <= to && status == E_OK; i++) {
        const l_hist *h = &rows[i];
        status = dml__f_filter_init(&filters[num_l_filter]);
        if (status != E_OK)
            break;
        f_filter *f = &filters[num_l_filter++];
        char name[LEN_NAME + 1] = "";
        // The symbol is named and set with units 0, so the filter does not depend on the popup's
        // units.
        status = dml__fsym_get_name(name, 0, h->sym_type, h->sym);
        if (status == E_OK)
            status = dml__f_filter_set_fsym(0, 0, name, f);
        for (int &t : f->types)
            t = 0;
        // Each filter allows both lines and pads. The entry's own type, and its length and angle
        // ranges, go to lin_select in the parallel arrays.
        f->types[DML_F_TYPE_LINE] = f->types[DML_F_TYPE_PAD] = 1;
        f->polarity[0] = f->polarity[1] = 0;
        f->polarity[h->negative ? 1 : 0] = 1;
        const int k = i - from;
        min_len_array[k] = h->min_len;
        max_len_array[k] = h->max_len;
        min_angle_array[k] = h->min_angle;
        max_angle_array[k] = h->max_angle;
        filter_typ_array[k] = h->type;
    }
    // Every entry in the range must have produced a filter before lin_select is called.
    if (status == E_OK && num_l_filter != to - from + 1) {
        gen__log_report("INTERNAL", "(num_l_filter == to-from+1) at %s %d\n", __FILE__, __LINE__);
        status = ARG;
    }
    if (status == E_OK)
        status = lhist->lin_select(lhist->edt_num, lhist->lyrid, select, on, min_len_array, max_len_array,
                                   min_angle_array, max_angle_array, filter_typ_array, filters, num_l_filter);
    // The arrays are freed whatever the status; the filters are freed up to the count that was set
    // up.
    for (void *p : {(void *)min_len_array, (void *)max_len_array, (void *)min_angle_array, (void *)max_angle_array,
                    (void *)filter_typ_array})
        if (p)
            GEN_FREE(p);
    free_filters(filters, num_l_filter);
    GEN_RAISE(status);
    return E_OK;
}

/* ---- callbacks ---- */

bool is_lines(int pd)
{
    // A page in neither table counts as a features page, and FHIST_OF then rejects it.
    return rec_of(&ltab, pd) != nullptr;
}

int menu_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), ARG);
    // Id 1 opens the go-to-line popup and id 2 a search. A lines popup searches its text; a
    // features popup searches its tree.
    switch (resp->r.menubar.id) {
    case 1:
        GEN_RAISE(gui__page_goto_line_popup(pd));
        break;
    case 2:
        if (is_lines(pd))
            GEN_RAISE(gui__page_search_popup(pd));
        else
            GEN_RAISE(gui__page_tree_search_popup(pd));
        break;
    default:
        break;
    }
    return E_OK;
}

int select_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), ARG);
    // The client value holds select * 2 + on, so 3 gives Select, 2 Unselect and 1 Highlight.
    const int select = resp->client_data >> 1, on = resp->client_data & 1;
    if (is_lines(pd))
        GEN_RAISE(l_choose(pd, select, on));
    else
        GEN_RAISE(f_choose(pd, select, on));
    return E_OK;
}

int off_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Turn Off is shared by both kinds, so both tables are searched.
    fhist_struc *r = rec_of(&ftab, pd);
    if (!r)
        r = rec_of(&ltab, pd);
    GEN_ASSERT(pd >= 0 && L_PTR(r), ARG);
    if (L_PTR(r->off))
        GEN_RAISE(r->off(r->edt_num, r->lyrid));
    return E_OK;
}

int update_cb(int pd, const char *, gui_page_resp_struc *)
{
    if (is_lines(pd)) {
        int edt_num = -1;
        // The editor number comes from the page data that open_page stored.
        GEN_RAISE(gui__page_get_data(pd, &edt_num));
        GEN_RAISE(gdm__fhist_lin_update(pd, edt_num));
    } else {
        GEN_RAISE(gdm__fhist_update(pd));
    }
    return E_OK;
}

int expand_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), ARG);
    // The client value set in build_tables picks expand (1) or collapse (0).
    GEN_RAISE(gui__page_tree_open_all(pd, "text", resp->client_data));
    return E_OK;
}

int hide_cb(int pd, const char *, gui_page_resp_struc *)
{
    // Hiding keeps the record, so Update and the opener's calls still work on the page.
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int destroy_cb(int pd)
{
    // The page may belong to either table; a record already released by a close call is no longer
    // found.
    if (fhist_struc *r = rec_of(&ftab, pd))
        rec_release(r);
    if (fhist_struc *r = rec_of(&ltab, pd))
        rec_release(r);
    return E_OK;
}

/* Makes the hidden page of a popup and takes a record for it. */
int open_page(fhist_table *t, const char *title, const gui_page_e_struc *elems, int parent_pd,
              const char *parent_name, int x, int y, int edt_num, int lyrid, int units, int *page_p,
              fhist_struc **rec_p)
{
    GEN_ASSERT(L_PTR(page_p), ARG);
    build_tables();
    fhist_struc *r = nullptr;
    // take_rec leaves the record marked free until the page exists, so a failed page creation
    // takes nothing away from the table.
    GEN_RAISE(take_rec(t, &r));
    int pd = -1;
    GEN_RAISE(gui__page_create_dialog(title, 14, parent_pd, parent_name, x, y, 0, 0, 1, &page_desc, elems, &pd,
                                      nullptr, nullptr, 0));
    // Clears anything the reused record still held before the new page's values are stored.
    rec_clear(r);
    r->page_num = pd;
    r->edt_num = edt_num;
    r->lyrid = lyrid;
    r->units = units;
    *page_p = pd;
    *rec_p = r;
    // Stores the editor number with the page, where update_cb reads it back.
    GEN_RAISE(gui__page_set_data(pd, edt_num));
    return E_OK;
}

int refresh_if_visible(int page, bool lines, int edt_num)
{
    int visible = 0;
    GEN_RAISE(gui__page_is_visible(page, &visible));
    // A hidden popup is not rebuilt now; its show call rebuilds it through f_update or l_update.
    if (!visible)
        return E_OK;
    if (lines)
        GEN_RAISE(gdm__fhist_lin_update(page, edt_num));
    else
        GEN_RAISE(gdm__fhist_update(page));
    return E_OK;
}

} // namespace

/* gdm__fhist_items
 *     The tree of a features histogram: "Total", then per type a group row
 *     with its rows; pads of one symbol gather under one row. Writes each
 *     entry's row number into line_nums (when given) and the items into
 *     *items_p. Returns 0, 161001 for a bad type or allocation, 2 for a
 *     failed copy of a row text. */
int gdm__fhist_items(const f_hist *entries, int num, int units, int *line_nums, gui_qt_lview_list_struc *items_p)
{
    // num may be 0 with null entries, which gives just a Total row of "0".
    GEN_ASSERT(L_PTR(items_p) && (num == 0 || L_PTR(entries)), ARG);
    items_p->num_items = 0;
    items_p->items = nullptr;
    std::vector<row_struc> top;
    // A bad type ends the call before any item is allocated.
    GEN_RAISE(build_rows(entries, num, units, line_nums, &top));
    const int status = to_items(top, &items_p->items);
    // Set even when to_items fails, so gdm__fhist_items_free walks every record that was
    // allocated.
    items_p->num_items = (int)top.size();
    if (status != E_OK) {
        gdm__fhist_items_free(items_p);
        GEN_RAISE(status);
    }
    return E_OK;
}

void gdm__fhist_items_free(gui_qt_lview_list_struc *items)
{
    if (!items)
        return;
    // The list is reset after freeing, so freeing it again does nothing.
    free_items(items->items, items->num_items);
    items->items = nullptr;
    items->num_items = 0;
}

/* gdm__fhist_open
 *     Opens a features histogram popup: the hidden page made under the
 *     parent, the opener's routines kept, filled and shown. */
int gdm__fhist_open(int parent_pd, const char *parent_name, int x, int y, int edt_num, int lyrid, int units,
                    gdm_fhist_build_rtn build, gdm_fhist_select_rtn select, gdm_fhist_off_rtn off, int *page_p)
{
    GEN_ASSERT(L_PTR(page_p), ARG);
    build_tables();
    fhist_struc *r = nullptr;
    int pd = -1;
    GEN_RAISE(open_page(&ftab, "Features Histogram Popup", f_elems, parent_pd, parent_name, x, y, edt_num, lyrid,
                        units, &pd, &r));
    // The routines are stored after open_page, which leaves them null; the show below then fills
    // the tree through build.
    r->build = L_PTR(build) ? build : nullptr;
    r->select = L_PTR(select) ? select : nullptr;
    r->off = L_PTR(off) ? off : nullptr;
    *page_p = pd;
    GEN_RAISE(gdm__fhist_show(pd));
    return E_OK;
}

int gdm__fhist_show(int page)
{
    // The tree is filled before the page appears.
    GEN_RAISE(f_update(page));
    GEN_RAISE(gui__page_show(page));
    return E_OK;
}

/* gdm__fhist_update
 *     Asks the build routine for the entries and rebuilds the tree; a
 *     failing build keeps the tree shown. */
int gdm__fhist_update(int page)
{
    // The work is done by f_update, which FHIST_OF guards against a page that is not a features
    // popup.
    GEN_RAISE(f_update(page));
    return E_OK;
}

int gdm__fhist_refresh(int page)
{
    FHIST_OF(fhist, page);
    // Only a visible popup is rebuilt now.
    GEN_RAISE(refresh_if_visible(page, false, fhist->edt_num));
    return E_OK;
}

int gdm__fhist_set_units(int page, int units)
{
    FHIST_OF(fhist, page);
    // The same units do nothing; new units rebuild a visible popup at once and a hidden one at its
    // next show.
    if (fhist->units == units)
        return E_OK;
    fhist->units = units;
    GEN_RAISE(gdm__fhist_refresh(page));
    return E_OK;
}

int gdm__fhist_set_title(int page, const char *text, int pixel)
{
    FHIST_OF(fhist, page);
    // "title" is the features name; the lines popup uses "lin_title".
    GEN_RAISE(set_title(page, "title", text, pixel));
    return E_OK;
}

int gdm__fhist_set_sensitive(int page, int flag, int part)
{
    FHIST_OF(fhist, page);
    // The features elements carry no prefix.
    GEN_RAISE(set_sensitive(page, "", flag, part));
    return E_OK;
}

int gdm__fhist_close(int page, int destroy)
{
    FHIST_OF(fhist, page);
    // The record is released before the page is destroyed, so destroy_cb finds nothing more to
    // free. Without destroy the page stays, but later calls with this page number fail the lookup.
    rec_release(fhist);
    if (destroy)
        GEN_RAISE(gui__page_destroy(page, 1));
    return E_OK;
}

int gdm__fhist_close_edt(int edt_num)
{
    // Closing only clears a record in place, so the table does not move during this scan.
    for (int i = 0; i < ftab.num; i++)
        if (ftab.recs[i].page_num != -1 && ftab.recs[i].edt_num == edt_num)
            GEN_RAISE(gdm__fhist_close(ftab.recs[i].page_num, 1));
    return E_OK;
}

/* gdm__fhist_lin_open
 *     Opens a lines histogram popup (the slots histogram with the flag). The
 *     size routine is taken only when none is kept yet. */
int gdm__fhist_lin_open(int size_edt_num, int parent_pd, const char *parent_name, int x, int y, int edt_num,
                        int lyrid, int units, int slots, gdm_fhist_lin_build_rtn build,
                        gdm_fhist_lin_select_rtn select, gdm_fhist_off_rtn off, int *page_p,
                        gdm_fhist_size_rtn size_rtn)
{
    GEN_ASSERT(L_PTR(page_p), ARG);
    build_tables();
    // The first routine given is kept for every lines popup; routines given later are ignored.
    if (!L_PTR(glb_trans_routine) && L_PTR(size_rtn))
        glb_trans_routine = size_rtn;
    fhist_struc *r = nullptr;
    int pd = -1;
    GEN_RAISE(open_page(&ltab, slots ? "Slots Histogram Popup" : "Lines Histogram Popup", l_elems, parent_pd,
                        parent_name, x, y, edt_num, lyrid, units, &pd, &r));
    // Makes the report text the target of the Search menu item.
    GEN_RAISE(gui__page_set_search_text(pd, "lin_text"));
    r->lin_build = L_PTR(build) ? build : nullptr;
    r->lin_select = L_PTR(select) ? select : nullptr;
    r->off = L_PTR(off) ? off : nullptr;
    *page_p = pd;
    // The report is built before the page appears.
    GEN_RAISE(gdm__fhist_lin_show(pd, size_edt_num));
    return E_OK;
}

int gdm__fhist_lin_show(int page, int edt_num)
{
    GEN_RAISE(gdm__fhist_lin_update(page, edt_num));
    GEN_RAISE(gui__page_show(page));
    return E_OK;
}

int gdm__fhist_lin_update(int page, int)
{
    GEN_RAISE(l_update(page));
    return E_OK;
}

int gdm__fhist_lin_refresh(int page, int edt_num)
{
    LHIST_OF(lhist, page);
    // Only a visible popup is rebuilt now.
    GEN_RAISE(refresh_if_visible(page, true, edt_num));
    return E_OK;
}

int gdm__fhist_lin_set_units(int page, int units, int edt_num)
{
    LHIST_OF(lhist, page);
    // The same units do nothing; new units rebuild a visible popup at once and a hidden one at its
    // next show.
    if (lhist->units == units)
        return E_OK;
    lhist->units = units;
    GEN_RAISE(gdm__fhist_lin_refresh(page, edt_num));
    return E_OK;
}

int gdm__fhist_lin_set_title(int page, const char *text, int pixel)
{
    LHIST_OF(lhist, page);
    // The lines popup's title label carries the "lin_" prefix.
    GEN_RAISE(set_title(page, "lin_title", text, pixel));
    return E_OK;
}

int gdm__fhist_lin_set_sensitive(int page, int flag, int part)
{
    LHIST_OF(lhist, page);
    // The "lin_" prefix matches the lines names made in build_tables.
    GEN_RAISE(set_sensitive(page, "lin_", flag, part));
    return E_OK;
}

int gdm__fhist_lin_close(int page, int destroy)
{
    LHIST_OF(lhist, page);
    // The record is released before the page is destroyed, so destroy_cb finds nothing more to
    // free.
    rec_release(lhist);
    if (destroy)
        GEN_RAISE(gui__page_destroy(page, 1));
    return E_OK;
}
