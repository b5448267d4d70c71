/* gui_page.cpp
 *     Pages: turns a page description and its table of element descriptions
 *     into toolkit widgets, keeps a runtime copy of every element in the page
 *     table and hands out the page number (pd). Creation of main windows,
 *     dialogs and pages inside existing widgets, the page tool bar, showing,
 *     hiding, closing and destroying pages. */
#include "gui_page_p.h"

#include <cstdio>
#include <cstring>

// True when i lies in 0..n-1; each public entry point uses it to check a pd against num_gui_pages
// before indexing gui_pages.
#define IS_BOUNDED(i, n) ((i) >= 0 && (i) < (n))

// The page table, indexed by pd; a slot is in use only while its busy flag is set, and page_new
// reuses freed slots, so a pd can be handed out again after its page is destroyed.
gui_page_rec_struc *gui_pages = nullptr;
// One past the highest slot ever handed out; only gui__page_init lowers it, so slots below it may
// be free (busy 0).
int num_gui_pages = 0;

namespace
{

// Allocated slots in gui_pages; it grows in steps of 50, and every slot from num_gui_pages up to
// this count is kept zeroed.
int cap_gui_pages = 0;
// Used by gui_page_report_status when the pd is out of range or its page has no err_act of its
// own; set only by gui__page_init.
gui_page_err_rtn default_err_act = nullptr;
// A fixed non-null value written in place of a widget when there is no display, so that callers'
// non-null checks pass; it is not the address of any widget.
void *const DUMMY_WIDGET = (void *)(uintptr_t)0x10001;

/* Copies a text into a buffer of size n+1, reporting and cutting a longer one. */
void copy_cut(char *dst, const char *src, int n, const char *what)
{
    // A null source is copied as an empty text.
    const char *s = src ? src : "";
    // Reports before cutting, so the log shows the whole text; with n = 3, "abcdef" is logged and
    // "abc" is stored.
    if ((int)std::strlen(s) > n)
        gen__log_report("INTERNAL", "%s too long, cut to %d characters: %s", what, n, s);
    // snprintf with size n+1 writes at most n characters plus the terminator, so dst must have
    // room for n+1 bytes.
    std::snprintf(dst, (size_t)n + 1, "%s", s);
}

bool starts_with(const char *text, const char *prefix)
{
    // A null text never matches; an empty prefix matches any non-null text.
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

/* Frees what a runtime element holds beyond itself. */
void free_element_data(gui_page_elem_struc *ep)
{
    // Only menu bars, drawing areas and lists hold data outside the element record; every other
    // type's ext lives inside the element and goes with the array.
    switch (ep->type) {
    case GUI_PAGE_E_MENUBAR:
        gui__page_menubar_destroy(ep);
        break;
    case GUI_PAGE_E_DRAW:
        gui__page_draw_destroy(ep);
        break;
    case GUI_PAGE_E_LIST:
        gui__page_list_destroy(ep);
        break;
    default:
        break;
    }
}

/* Frees the elements and sub-page list of a record. */
void free_page_data(gui_page_rec_struc *pg)
{
    // Sub-page numbers are freed here without touching those pages; page_destroy destroys them
    // before it calls this.
    if (pg->sub_pages)
        GEN_FREE(pg->sub_pages);
    pg->sub_pages = nullptr;
    pg->num_sub_pages = pg->cap_sub_pages = 0;
    // Each element's own data is freed before the array that holds it.
    for (int i = 0; i < pg->num_elements; i++)
        free_element_data(&pg->elements[i]);
    if (pg->elements)
        GEN_FREE(pg->elements);
    pg->elements = nullptr;
    // The counts are zeroed with the pointers, so a second call does nothing; busy and the widget
    // pointers are left alone.
    pg->num_elements = pg->cap_elements = 0;
}

/* Step 1 and 2 of creation: a zeroed record for a new page. */
int page_new(const gui_page_struc *page, void *w_main, int *pd_p)
{
    // Takes the first free slot below num_gui_pages, or num_gui_pages itself; with three pages and
    // slot 1 free, the new pd is 1.
    int pd = 0;
    while (pd < num_gui_pages && gui_pages[pd].busy)
        pd++;
    // Because pd never exceeds num_gui_pages and num_gui_pages never exceeds cap_gui_pages, growth
    // happens only when the table is full; pointers into gui_pages taken before this call are
    // stale after it.
    if (pd >= cap_gui_pages) {
        void *_new_buf = GEN_REALLOC(gui_pages, (size_t)(cap_gui_pages + 50) * sizeof(gui_page_rec_struc));
        GEN_ASSERT(L_PTR(_new_buf), GUI_PAGE_STATUS_ALLOC);
        gui_pages = static_cast<gui_page_rec_struc *>(_new_buf);
        std::memset(&gui_pages[cap_gui_pages], 0, 50 * sizeof(gui_page_rec_struc));
        cap_gui_pages += 50;
    }
    gui_page_rec_struc *pg = &gui_pages[pd];
    // The record starts zeroed and busy stays 0; page_create and gui__page_create_for_widget set
    // busy only after success, so a failed build leaves the slot free.
    std::memset(pg, 0, sizeof(*pg));
    pg->parent = -1;
    // -1 is what gui__page_get_data returns until gui__page_set_data is called.
    pg->client_data = -1;
    if (page) {
        pg->close_cb = page->close_cb;
        pg->destroy_cb = page->destroy_cb;
        // The directory is cut to GUI_PAGE_DIR_LEN-1 characters, so it fits the record's buffer
        // with its terminator.
        copy_cut(pg->pixmap_dir, page->pixmap_dir, GUI_PAGE_DIR_LEN - 1, "pixmap directory");
    }
    pg->w_main = w_main;
    pg->focus_element = -1;
    pg->goto_pd = pg->search_pd = -1;
    GEN_RAISE(gui__page_default_cursor(&pg->cursor));
    // The count is raised only once the cursor step has gone through, when a slot beyond the old
    // end was taken.
    if (pd >= num_gui_pages)
        num_gui_pages = pd + 1;
    *pd_p = pd;
    return E_OK;
}

/* Sets the background colour of a widget, when one is given. */
void set_background(void *w, int rrggbb)
{
    // A negative colour means "none": callers pass -1 when there is no page description.
    if (rrggbb < 0 || !L_PTR(w))
        return;
    // The colour is converted to a pixel value and handed over as a single name/value resource
    // pair.
    const gui_page_res_struc pairs[1] = {{"backgroundColor", (intptr_t)gui__x_color_pixel(rrggbb)}};
    gui__xm_set_values(w, nullptr, pairs, 1);
}

// Declared ahead because forms, panes and tabs in build_type call build_array for their children,
// which in turn calls build_type.
int build_array(int pd, void *parent, const gui_page_e_struc *ea, int enclosing, int kind, bool update);

/* Appends a runtime element; returns its index or -1 after a failed growth. */
int append_element(gui_page_rec_struc *pg)
{
    // Grows by 20 and zeroes the new slots, so a fresh element starts with every field 0; the
    // array may move, so callers must re-take element pointers after this call.
    if (pg->num_elements >= pg->cap_elements) {
        void *_new_buf = GEN_REALLOC(pg->elements, (size_t)(pg->cap_elements + 20) * sizeof(gui_page_elem_struc));
        if (!GEN_CHECK(L_PTR(_new_buf)))
            return -1;
        pg->elements = static_cast<gui_page_elem_struc *>(_new_buf);
        std::memset(&pg->elements[pg->cap_elements], 0, 20 * sizeof(gui_page_elem_struc));
        pg->cap_elements += 20;
    }
    // Returns the index of the new element, which is the count before the increment.
    return pg->num_elements++;
}

// Counts entries up to the first one with a null name; a null list counts 0.
int count_resources(const gui_page_res_struc *r)
{
    int n = 0;
    while (r && r[n].name)
        n++;
    return n;
}

/* The pixmap path of a picture element: directory, "/", text without prefix. */
int pixmap_path(const gui_page_rec_struc *pg, const gui_page_e_struc *e, const char *prefix, char (&path)[512])
{
    // The assertion bounds directory plus text plus separator by the 512-byte buffer before
    // anything is written.
    const char *pixmap_dir = pg->pixmap_dir;
    // clang-format off
    GEN_ASSERT(STRLEN(pixmap_dir)+STRLEN(e->text)+1 < sizeof(path)-1, GUI_PAGE_STATUS_ARG);
    // clang-format on
    const char *name = e->text ? e->text : "";
    // With directory "pix" and text "qttb_save" under prefix "qttb_", the path is "pix/save"; with
    // an empty directory it is just "save", without a slash.
    if (starts_with(name, prefix))
        name += std::strlen(prefix);
    std::snprintf(path, sizeof(path), "%s%s%s", pixmap_dir, pixmap_dir[0] ? "/" : "", name);
    return E_OK;
}

/* Counts the entries of a menu bar record and records the built items. */
int menubar_items(gui_page_elem_struc *ep, const gui_page_e_struc *e)
{
    // Entries run up to the first one with a null text; a missing description or entry list counts
    // 0, and nothing is allocated.
    const gui_qt_menubar_struc *x = static_cast<const gui_qt_menubar_struc *>(e->ext);
    int n = 0;
    while (x && x->entries && x->entries[n].text != nullptr)
        n++;
    GEN_ASSERT(n <= MAX_MENU_W, GUI_PAGE_STATUS_ARG);
    if (n == 0)
        return E_OK;
    // Room is made for all n entries, but only those whose item class is shown are filled, so
    // num_items can be smaller than n.
    ep->ext.menubar.items = static_cast<gui_page_menu_item_struc *>(GEN_CALLOC(n, sizeof(gui_page_menu_item_struc)));
    GEN_ASSERT(L_PTR(ep->ext.menubar.items), GUI_PAGE_STATUS_ALLOC);
    int m = 0;
    for (int i = 0; i < n; i++) {
        const gui_qt_menu_top_struc &t = x->entries[i];
        if (!gui__qt_item_class_shown(t.item_class))
            continue;
        gui_page_menu_item_struc &it = ep->ext.menubar.items[m++];
        it.id = t.id;
        // Kind 4 is a separator, 1 an entry with sub-items, 3 an entry whose flags have bit 2 set,
        // and 2 any other; an entry with items and bit 2 set gets kind 1.
        it.kind = t.id == GUI_QT_MENU_SEPARATOR ? 4 : t.items ? 1 : (t.flags & 2) ? 3 : 2;
        it.widget = nullptr;
    }
    ep->ext.menubar.num_items = m;
    return E_OK;
}

/* Step 7: the builder of each element type. Fills the element's widgets. */
int build_type(int pd, int ie, void *parent, const gui_page_e_struc *e, int kind, bool update)
{
    gui_page_rec_struc *pg = &gui_pages[pd];
    gui_page_elem_struc *ep = &pg->elements[ie];
    void *w = nullptr;
    int status = E_OK;
    const char *name = ep->name;
    // Update mode builds nothing: it only applies the element's resource list again to its inner
    // widget.
    if (update) {
        const int n = count_resources(e->resources);
        if (n > 0)
            gui__xm_set_values(ep->w_int, nullptr, e->resources, n);
        return E_OK;
    }
    switch (e->type) {
    case GUI_PAGE_E_FORM:
        // Children of a form are built with this element as their enclosing index, and the form is
        // laid out only after all of them exist.
        GEN_RAISE(gui__qt_create_page_form(parent, name, &w, e));
        ep->w_int = w;
        if (L_PTR(w) && L_PTR(e->ext)) {
            GEN_RAISE(build_array(pd, w, static_cast<const gui_page_e_struc *>(e->ext), ie, kind, false));
            gui__qt_relayout_form(w);
        }
        break;
    case GUI_PAGE_E_HSEP:
        GEN_RAISE(gui__qt_create_hseparator(parent, e, &w));
        ep->w_int = w;
        break;
    case GUI_PAGE_E_VSEP:
        GEN_RAISE(gui__qt_create_vseparator(parent, e, &w));
        ep->w_int = w;
        break;
    case GUI_PAGE_E_BUTTON:
    case GUI_PAGE_E_ARROW: {
        // An arrow is always created with the text "A"; the "qttb_" prefix (5 characters) is
        // removed from button texts.
        const char *text = e->type == GUI_PAGE_E_ARROW ? "A" : e->text;
        if (starts_with(text, "qttb_"))
            text += 5;
        GEN_RAISE(gui__qt_create_tool_item(parent, name, text, gui_page_button_rtn, pd, nullptr, &w, e));
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_PIXBUTTON: {
        char path[512];
        // The pixmap path is made from the page's pixmap directory and the element text, with
        // "qttb_" removed.
        GEN_RAISE(pixmap_path(pg, e, "qttb_", path));
        GEN_RAISE(gui__qt_create_tool_item(parent, name, nullptr, gui_page_button_rtn, pd, path, &w, e));
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_LABELS: {
        const char *text = e->text;
        // The "qtsb_" prefix (5 characters) is removed from label texts, as "qttb_" is from
        // buttons.
        if (starts_with(text, "qtsb_"))
            text += 5;
        GEN_RAISE(gui__qt_create_label(parent, name, text, e, nullptr, &w, 0));
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_PIXLABEL: {
        char path[512];
        GEN_RAISE(pixmap_path(pg, e, "qtsb_", path));
        GEN_RAISE(gui__qt_create_label(parent, name, nullptr, e, path, &w, 0));
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_TEXTF: {
        const gui_page_textf_struc *x = static_cast<const gui_page_textf_struc *>(e->ext);
        // Without a description the text-field fields keep the zeros from append_element: no
        // callbacks, no units.
        if (x) {
            copy_cut(ep->ext.textf.font, x->font, GUI_PAGE_FONT_LEN, "font name");
            ep->ext.textf.changed_cb = x->changed_cb;
            ep->ext.textf.select_cb = x->select_cb;
            ep->ext.textf.button_cb = x->button_cb;
            ep->ext.textf.units_kind = x->units_kind;
            ep->ext.textf.reserved[0] = x->reserved1;
            ep->ext.textf.reserved[1] = x->reserved2;
            ep->ext.textf.reserved[2] = x->reserved3;
            ep->ext.textf.reserved[3] = x->reserved4;
        }
        // A units widget is requested, with a two-space text, only when units_kind is non-zero.
        const char *units = ep->ext.textf.units_kind ? "  " : nullptr;
        status = gui__qt_create_text_field(parent, name, e, gui_page_textf_rtn, gui_page_textf_changed_rtn,
                                           gui_page_textf_select_rtn, pd, 0, units, &w, &ep->ext.textf.w_label,
                                           &ep->ext.textf.w_text, &ep->ext.textf.w_button, &ep->ext.textf.w_units);
        // The status is also kept in a variable so that it is what the function returns after the
        // common resource step.
        GEN_RAISE(status);
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_OPTION: {
        const gui_page_opt_struc *x = static_cast<const gui_page_opt_struc *>(e->ext);
        GEN_ASSERT(L_PTR(x), GUI_PAGE_STATUS_ARG);
        GEN_ASSERT(x->num_options <= MAX_OPT_W, GUI_PAGE_STATUS_ARG);
        ep->ext.opt.mode = x->mode;
        // A negative option count is stored as 0.
        ep->ext.opt.num_b = x->num_options > 0 ? x->num_options : 0;
        copy_cut(ep->ext.opt.font, x->opt_font, GUI_PAGE_FONT_LEN, "font name");
        GEN_RAISE(gui__qt_create_option(parent, name, e, gui_page_option_rtn, pd, &w, nullptr, &ep->ext.opt.w_group,
                                        ep->ext.opt.buttons, &ep->ext.opt.w_combo));
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_MENUBAR:
        GEN_RAISE(menubar_items(ep, e));
        // The items are counted before the bar is created and registered with
        // gui__page_menubar_built after it.
        GEN_RAISE(gui__qt_create_menu_bar(parent, name, e, gui_page_menubar_rtn, pd, &w));
        ep->w_int = w;
        gui__page_menubar_built(ep);
        break;
    case GUI_PAGE_E_DRAW: {
        const gui_page_draw_struc *x = static_cast<const gui_page_draw_struc *>(e->ext);
        ep->ext.draw.pd = pd;
        // -1 marks a drawing area that has no gd yet.
        ep->ext.draw.gd = -1;
        ep->ext.draw.input_cb = x ? x->input_cb : nullptr;
        GEN_RAISE(gui__qt_create_draw_area(parent, name, gui_page_draw_rtn, pd, 0, &w, e));
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_SCROLLBAR: {
        // The scroll-bar description, when present, is a single int giving the orientation; 1 is
        // used without one.
        const int orientation = L_PTR(e->ext) ? *static_cast<const int *>(e->ext) : 1;
        GEN_RAISE(gui__qt_create_scroll_bar(parent, name, orientation, gui_page_scrollbar_rtn, pd, &w));
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_LIST: {
        const gui_page_list_struc *x = static_cast<const gui_page_list_struc *>(e->ext);
        ep->ext.list.no_filter = x ? x->no_filter : 0;
        ep->ext.list.default_cb = x ? x->default_cb : nullptr;
        ep->ext.list.filter_cb = x ? x->filter_cb : nullptr;
        ep->ext.list.search_pd = -1;
        // A new list starts with the filter "*".
        std::strcpy(ep->ext.list.filter, "*");
        GEN_RAISE(gui__qt_create_list(parent, name, e, gui_page_list_rtn, gui_page_list_filter_rtn, pd, &w,
                                      &ep->ext.list.w_list, &ep->ext.list.w_filter));
        ep->ext.list.xm_list.filter = ep->ext.list.w_filter;
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_SCALE: {
        const gui_page_scale_struc *x = static_cast<const gui_page_scale_struc *>(e->ext);
        const int orientation = x ? x->orientation : 1;
        const int min = x ? x->min : 0;
        // Without a description the scale runs from 0 to 100 with orientation 1; a maximum not
        // above the minimum is raised to it, so min 10 and max 5 give 10..10.
        const int max = x ? (x->max > x->min ? x->max : x->min) : 100;
        // A negative or zero decimal count gives 0 decimals.
        const int decimals = x && x->decimals > 0 ? x->decimals : 0;
        GEN_RAISE(gui__qt_create_scale(parent, name, orientation, min, max, decimals, gui_page_scale_rtn, pd,
                                       &ep->ext.scale.w_slider, &w, e));
        ep->w_int = w;
        break;
    }
    case GUI_PAGE_E_SCROLLED:
        /* the form was made with its scroll view */
        break;
    case GUI_PAGE_E_PANED: {
        const gui_page_e_struc *kids = static_cast<const gui_page_e_struc *>(e->ext);
        // The splitter is vertical when there are no children, when the child list is empty, or
        // when the first child has a positive min_height.
        const bool vertical = kids == nullptr || kids[0].type == 0 || kids[0].min_height > 0;
        GEN_RAISE(gui__qt_create_splitter(parent, name, &w, e, vertical ? 1 : 0));
        ep->w_int = w;
        if (kids) {
            // Children are appended from this index on, so the loop below only looks at elements
            // made by this build.
            const int first = pg->num_elements;
            GEN_RAISE(build_array(pd, w, kids, ie, kind, false));
            /* a pane and the element it wraps stretch along the splitter:
             * their layout values are the pane's smallest and largest size */
            for (int i = first; i < gui_pages[pd].num_elements; i++)
                if (gui_pages[pd].elements[i].parent_index == ie) {
                    const gui_page_elem_struc *pane = &gui_pages[pd].elements[i];
                    gui__qt_splitter_pane(pane->w_ext, w);
                    if (L_PTR(pane->w_int) && pane->w_int != pane->w_ext)
                        gui__qt_splitter_pane(pane->w_int, w);
                }
            gui__qt_splitter_last_stretches(w);
        }
        gui__qt_show(w);
        break;
    }
    case GUI_PAGE_E_TABS: {
        const gui_page_e_struc *kids = static_cast<const gui_page_e_struc *>(e->ext);
        GEN_RAISE(gui__qt_create_tab_widget(parent, name, &w, e));
        ep->w_int = w;
        for (int i = 0; kids && kids[i].type != 0; i++) {
            void *tab_form = nullptr;
            const char *title = gen__nls_nlst(kids[i].text ? kids[i].text : "");
            // Without a display, each tab's children are built into DUMMY_WIDGET and no tab is
            // added.
            if (gui__x_no_display())
                tab_form = DUMMY_WIDGET;
            else
                GEN_RAISE(gui__qt_add_tab(w, title, kids[i].name, &tab_form, &kids[i]));
            // Each tab child is built alone, as a two-entry array whose second, zeroed entry ends
            // it for build_array.
            const gui_page_e_struc one[2] = {kids[i], {}};
            GEN_RAISE(build_array(pd, tab_form, one, ie, kind, false));
            gui__qt_relayout_form(tab_form);
        }
        gui__qt_show(w);
        break;
    }
    case GUI_PAGE_E_TREE: {
        const gui_page_tree_struc *x = static_cast<const gui_page_tree_struc *>(e->ext);
        // A tree requires its description for the value callback.
        GEN_ASSERT(L_PTR(x), GUI_PAGE_STATUS_ARG);
        ep->ext.tree.value_cb = x->value_cb;
        GEN_RAISE(gui__qt_create_list_view(parent, name, gui_page_tree_rtn, pd, &w, e));
        ep->w_int = w;
        break;
    }
    default:
        // The condition can never be true, so any type not listed takes the assertion's failure
        // path.
        GEN_ASSERT(e->type != e->type, GUI_PAGE_STATUS_ARG);
    }
    /* children may have moved the element array */
    ep = &gui_pages[pd].elements[ie];
    // The description's resources are applied last, after the builder's own settings, and only
    // when a widget exists.
    const int n = count_resources(e->resources);
    if (n > 0 && L_PTR(ep->w_int))
        gui__xm_set_values(ep->w_int, nullptr, e->resources, n);
    return status;
}

/* Builds one element (the dispatcher). */
int build_element(int pd, void *parent, const gui_page_e_struc *e, int enclosing, int kind, bool update, int debug)
{
    // Every element needs a non-empty name, since updates and gui__page_find_element look elements
    // up by name.
    GEN_ASSERT(L_PTR(e->name), GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(e->name[0] != 0, GUI_PAGE_STATUS_ARG);
    // An unknown pd is reported together with the element's description rather than only asserted.
    if (!IS_BOUNDED(pd, num_gui_pages)) {
        gui__page_report_element(e);
        return GUI_PAGE_STATUS_ARG;
    }
    gui_page_rec_struc *pg = &gui_pages[pd];
    int ie;
    if (update) {
        // Case-insensitive name match; the first element with that name is the one updated.
        for (ie = 0; ie < pg->num_elements; ie++)
            if (gen__str_eq_nc_not_multibyte(pg->elements[ie].name, e->name))
                break;
        GEN_ASSERT(ie < pg->num_elements, GUI_PAGE_STATUS_ARG);
    } else {
        ie = append_element(pg);
        if (ie < 0)
            return GUI_PAGE_STATUS_ALLOC;
        gui_page_elem_struc *ep = &pg->elements[ie];
        // A new element records its page, own index, enclosing index (-1 at the top) and parent
        // widget; these are fixed for its life.
        ep->pd = pd;
        ep->index = ie;
        ep->parent_index = enclosing;
        ep->type = e->type;
        copy_cut(ep->name, e->name, GUI_PAGE_NAME_LEN, "element name");
        ep->sensitive = e->sensitive;
        ep->callback = e->callback;
        ep->client_data = e->client_data;
        ep->w_parent = parent;
        GEN_RAISE(gui__page_default_cursor(&ep->cursor));
    }
    gui_page_elem_struc *ep = &pg->elements[ie];
    // Row and layout values are copied in both modes, so an update can change them.
    ep->row = e->row;
    ep->min_height = e->min_height;
    ep->max_height = e->max_height;
    ep->min_width = e->min_width;
    ep->max_width = e->max_width;
    copy_cut(ep->font, e->font, GUI_PAGE_FONT_LEN, "font name");

    if (!update) {
        // Row 0 starts a new form row, except for top-level elements of a fixed layout (kind 1),
        // which are placed by geometry instead.
        if (e->row == 0 && !(kind == 1 && enclosing == -1))
            gui__qt_form_new_row(parent);
        if (e->type == GUI_PAGE_E_SCROLLED) {
            GEN_ASSERT(L_PTR(e->frame), GUI_PAGE_STATUS_ARG);
            // For a scrolled element, the scroll form itself is the inner widget and w_scroll is
            // its view; its children go into that form.
            GEN_RAISE(gui__qt_create_scroll_form(parent, &ep->w_int, &ep->w_scroll, e, 1));
            gui__qt_form_new_row(ep->w_int);
        } else {
            // A scrolled frame puts the element in a new scroll form; a frame wrapper, if one is
            // needed too, goes inside it, so the order from outside in is scroll view, frame,
            // element.
            if (e->frame && e->frame->scrolled) {
                void *form = nullptr;
                GEN_RAISE(gui__qt_create_scroll_form(parent, &form, &ep->w_scroll, e, 1));
                gui__qt_form_new_row(form);
                parent = form;
            }
            // Only the low 16 bits of border, read as signed, count: a positive value gives a
            // wrapping frame when explicit styling is on.
            if ((e->frame && e->frame->margin > 0) || (gui__qt_explicit_style() && (short)(e->border & 0xffff) > 0)) {
                GEN_RAISE(gui__qt_create_frame(parent, "wrapping_frame", &ep->w_frame, e));
                parent = ep->w_frame;
            }
        }
    }
    GEN_RAISE(build_type(pd, ie, parent, e, kind, update));
    // build_type may have grown gui_pages or the element array, so both pointers are taken again.
    pg = &gui_pages[pd];
    ep = &pg->elements[ie];

    if (!update) {
        // w_ext is the outermost widget: the scroll view, else the frame, else the element itself.
        ep->w_ext = ep->w_scroll ? ep->w_scroll : ep->w_frame ? ep->w_frame : ep->w_int;
        gui_page_apply_sensitive(ep);
        /* a scrolled drawing area keeps its drawing size and its view scrolls */
        if (e->type == GUI_PAGE_E_DRAW && ep->w_scroll && L_PTR(ep->w_int))
            GEN_RAISE(gui__qt_draw_area_keep_size(ep->w_int, ep->w_scroll, e->bg));
    }
    if (update) {
        gui__qt_attach(ep->w_int, e);
    } else {
        gui__qt_attach(ep->w_int, e);
        if (ep->w_frame) {
            gui__qt_attach(ep->w_frame, e);
            gui__qt_set_frame_style(ep->w_frame, e);
        }
        if (ep->w_scroll && e->type != GUI_PAGE_E_SCROLLED)
            gui__qt_attach(ep->w_scroll, e);
        else if (ep->w_scroll)
            gui__qt_attach(ep->w_scroll, e);
    }
    if (debug > 0 && !update)
        std::printf("Widget type=%d name=%-10s ext_w=%08X int_w=%08X parent=%08X\n", (int)e->type, ep->name,
                    (unsigned)(uintptr_t)ep->w_ext, (unsigned)(uintptr_t)ep->w_int, (unsigned)(uintptr_t)parent);
    return E_OK;
}

int build_array_dbg(int pd, void *parent, const gui_page_e_struc *ea, int enclosing, int kind, bool update, int debug)
{
    // Stops at the first entry whose type is 0, and at the first failure, leaving the elements
    // already built in place.
    for (int i = 0; ea && ea[i].type != 0; i++) {
        const int status = build_element(pd, parent, &ea[i], enclosing, kind, update, debug);
        if (status != E_OK)
            return status;
        // Fixed geometry applies only in layout kind 1, to entries placed directly in the page's
        // scroll form, and never on update.
        if (kind == 1 && enclosing == -1 && !update) {
            const gui_page_elem_struc *ep = &gui_pages[pd].elements[gui_pages[pd].num_elements - 1];
            gui__qt_set_geometry(ep->w_ext, ea[i].min_height, ea[i].max_height, ea[i].min_width, ea[i].max_width);
        }
    }
    return E_OK;
}

// The debug level of the page being built, set by page_create for the whole build so that nested
// build_array calls print too; it is reset to 0 afterwards.
int page_debug = 0;

int build_array(int pd, void *parent, const gui_page_e_struc *ea, int enclosing, int kind, bool update)
{
    return build_array_dbg(pd, parent, ea, enclosing, kind, update, page_debug);
}

/* The standard page tool bar. */
int build_tool_bar(int pd, const gui_page_struc *page)
{
    gui_page_rec_struc *pg = &gui_pages[pd];
    // The tool bar is a new form on its own row, below the page's elements.
    gui__qt_form_new_row(pg->w_main);
    void *bar = nullptr;
    GEN_RAISE(gui__qt_create_page_form(pg->w_main, "page_tool_bar", &bar, nullptr));
    gui_pages[pd].tool_bar = bar;
    gui__qt_form_new_row(bar);
    struct Row {
        int bit;
        bool pixmap;
        const char *text;
        const char *font;
        gui_qt_cb rtn;
    } rows[2] = {{2, true, "print", nullptr, gui__page_print_button_cb},
                 {1, false, "Close", ".cbr12", gui__page_close_button_cb}};
    for (const Row &r : rows) {
        if (!(page->tool_bar & r.bit))
            continue;
        // The description is passed only to the toolkit call for colours, font and layout;
        // tool-bar buttons are not added to the page's elements, so they cannot be found by name.
        gui_page_e_struc te{};
        te.type = GUI_PAGE_E_BUTTON;
        te.name = r.text;
        te.bg = 608585;
        te.fg = -1;
        te.font = r.font;
        te.text = r.text;
        te.row = 1;
        te.min_height = te.max_height = te.min_width = te.max_width = -2;
        te.sensitive = 1;
        char path[LEN_PATH + GUI_PAGE_DIR_LEN + 2];
        if (r.pixmap)
            std::snprintf(path, sizeof(path), "%s/%s", gui_pages[pd].pixmap_dir, r.text);
        void *w = nullptr;
        const int status = gui__qt_create_tool_item(bar, r.text, r.pixmap ? nullptr : r.text, r.rtn, pd,
                                                    r.pixmap ? path : nullptr, &w, &te);
        // Any failed button ends the call with GUI_PAGE_STATUS_ARG, whatever the toolkit status
        // was.
        GEN_ASSERT(status == E_OK, GUI_PAGE_STATUS_ARG);
    }
    gui__qt_relayout_form(bar);
    gui_pages[pd].tool_bar = bar;
    return E_OK;
}

/* Steps 1 to 6 of creation. On failure the widgets built so far under
 * w_main are left to the caller and the record is freed. */
int page_create(const gui_page_struc *page, void *w_main, const gui_page_e_struc *elements, int debug, int *pd_p)
{
    int pd;
    // The record exists but stays free (busy 0) until the whole build has succeeded.
    GEN_RAISE(page_new(page, w_main, &pd));
    const int bg = page ? page->bg : -1;
    void *w_parent = gui__qt_get_parent(w_main);
    // The background goes on w_main's parent widget when it has one, else on w_main.
    set_background(L_PTR(w_parent) ? w_parent : w_main, bg);
    const int kind = page ? page->layout_kind : 0;
    int status = E_OK;
    page_debug = debug;
    void *scroll_view = nullptr;
    // Kind 1 needs a page description, which holds because a null page gives kind 0.
    if (kind == 1) {
        gui__qt_form_new_row(w_main);
        void *form = nullptr, *&view = scroll_view;
        status = gui__qt_create_scroll_form(w_main, &form, &view, nullptr, 0);
        if (status == E_OK) {
            gui__qt_resize(form, page->width, page->height);
            // The scroll view's minimum size is the page's size plus 20 each way, so a 400 x 300
            // page gets 420 x 320.
            gui__qt_set_scroll_min_size(view, page->width + 20, page->height + 20);
            set_background(view, bg);
            set_background(form, bg);
            // Explicit styling and fixed geometry are on only for this build; the previous style
            // setting is restored and fixed geometry switched off whatever the status.
            const char colors = gui__qt_set_explicit_style(1);
            gui__qt_set_fixed_geometry(1);
            status = build_array(pd, form, elements, -1, 1, false);
            gui__qt_set_explicit_style(colors);
            gui__qt_set_fixed_geometry(0);
        }
    } else {
        status = build_array(pd, w_main, elements, -1, 0, false);
        if (status == E_OK)
            gui__qt_relayout_form(w_main);
    }
    // The tool bar is built only after all elements have been built successfully.
    if (status == E_OK && page && page->tool_bar)
        status = build_tool_bar(pd, page);
    page_debug = 0;
    if (status != E_OK) {
        /* the widgets built so far go with the elements */
        gui_page_rec_struc *pg = &gui_pages[pd];
        // Only top-level outer widgets are scheduled for deletion: nested widgets go with their
        // parents.
        for (int i = 0; i < pg->num_elements; i++)
            if (pg->elements[i].parent_index == -1 && L_PTR(pg->elements[i].w_ext))
                gui__qt_delete_later(pg->elements[i].w_ext);
        if (L_PTR(pg->tool_bar))
            gui__qt_delete_later(pg->tool_bar);
        if (L_PTR(scroll_view))
            gui__qt_delete_later(scroll_view);
        free_page_data(&gui_pages[pd]);
        // The zeroed record leaves the slot free for page_new.
        std::memset(&gui_pages[pd], 0, sizeof(gui_page_rec_struc));
        GEN_TRACE();
        return status;
    }
    // busy is set last, so gui_page_of accepts the pd only after a complete build.
    gui_pages[pd].busy = 1;
    *pd_p = pd;
    return E_OK;
}

/* Adds a page to its parent's sub-page list. */
int add_sub_page(int parent, int pd)
{
    gui_page_rec_struc *pg = &gui_pages[parent];
    if (pg->num_sub_pages >= pg->cap_sub_pages) {
        // The list grows by 10 and accepts duplicates; entries that page_destroy sets to -1 are
        // not reused.
        void *_new_buf = GEN_REALLOC(pg->sub_pages, (size_t)(pg->cap_sub_pages + 10) * sizeof(int));
        GEN_ASSERT(L_PTR(_new_buf), GUI_PAGE_STATUS_ALLOC);
        pg->sub_pages = static_cast<int *>(_new_buf);
        pg->cap_sub_pages += 10;
    }
    pg->sub_pages[pg->num_sub_pages++] = pd;
    return E_OK;
}

/* True when an element and every enclosing element are sensitive. */
bool sensitive_through(const gui_page_rec_struc *pg, int ie)
{
    // Walks the parent_index chain up to -1; an element is sensitive only if each step up is.
    while (ie >= 0) {
        if (!pg->elements[ie].sensitive)
            return false;
        ie = pg->elements[ie].parent_index;
    }
    return true;
}

void focus_first_text(int pd)
{
    const gui_page_rec_struc *pg = &gui_pages[pd];
    // The first text field in element order (build order, enclosing element before its children)
    // with a sensitive chain gets the focus; with none, the focus is left as it is.
    for (int i = 0; i < pg->num_elements; i++)
        if (pg->elements[i].type == GUI_PAGE_E_TEXTF && sensitive_through(pg, i)) {
            gui__qt_set_focus(pg->elements[i].ext.textf.w_text);
            return;
        }
}

int main_close_rtn(void *w, int pd, int value)
{
    (void)value;
    gui_page_rec_struc *pg = gui_page_of(pd);
    // A pd that is no longer in use ignores the close request.
    if (pg == nullptr)
        return E_OK;
    // With a close_cb, that callback alone decides what happens to the window; a failing status is
    // only checked.
    if (pg->close_cb) {
        const int status = pg->close_cb(pd, "close", nullptr);
        GEN_CHECK(status == E_OK);
        return E_OK;
    }
    gui__qt_hide(w);
    gen__log_report("NONE", "Sorry, no close_cb() for main page %d", pd);
    return E_OK;
}

int dialog_close_rtn(void *w, int pd, int value)
{
    gui_page_rec_struc *pg = gui_page_of(pd);
    if (pg == nullptr)
        return E_OK;
    if (pg->close_cb) {
        // A dialog's close_cb receives a zeroed response with the toolkit value as client_data.
        gui_page_resp_struc resp;
        std::memset(&resp, 0, sizeof(resp));
        resp.client_data = value;
        const int status = pg->close_cb(pd, "close", &resp);
        GEN_CHECK(status == E_OK);
        return E_OK;
    }
    gui__qt_hide(w);
    gen__log_report("NONE", "Sorry, no close_cb() for dialog page %d", pd);
    return E_OK;
}

void configure_rtn(int pd)
{
    // A stale pd or a cleared callback makes the geometry notice do nothing.
    if (IS_BOUNDED(pd, num_gui_pages) && gui_pages[pd].busy && gui_pages[pd].configure_cb)
        gui_pages[pd].configure_cb(pd);
}

int page_destroy(int pd, int whole)
{
    GEN_ASSERT(IS_BOUNDED(pd, num_gui_pages), GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(gui_pages[pd].busy, GUI_PAGE_STATUS_ARG);
    // Sub-pages are destroyed first, recursively; freed entries (-1) and a page listed as its own
    // sub-page are skipped, and a failing sub-page stops the whole destroy.
    for (int i = 0; i < gui_pages[pd].num_sub_pages; i++) {
        const int sp = gui_pages[pd].sub_pages[i];
        if (sp == -1)
            continue;
        if (!GEN_CHECK(sp != pd))
            continue;
        GEN_RAISE(page_destroy(sp, whole));
    }
    gui_page_rec_struc *pg = &gui_pages[pd];
    // Element data is freed before destroy_cb runs, so the callback sees a busy page without
    // elements.
    free_page_data(pg);
    if (pg->destroy_cb)
        pg->destroy_cb(pd);
    // The record is taken again because destroy_cb may have created pages and moved the table.
    pg = &gui_pages[pd];
    void *w_main_form = pg->w_main;
    GEN_ASSERT(w_main_form != NULL, GUI_PAGE_STATUS_ARG);
    void *w = w_main_form;
    // With whole set, the page's top-level window is destroyed, otherwise only its main form.
    if (whole) {
        w = gui__qt_get_top_level(w_main_form);
        GEN_ASSERT(w != NULL, GUI_PAGE_STATUS_ARG);
    }
    gui__qt_destroy(w);
    pg->busy = 0;
    // Every other page's reference to this pd becomes -1, so a later hide or destroy of the parent
    // skips it.
    for (int p = 0; p < num_gui_pages; p++)
        for (int i = 0; p != pd && i < gui_pages[p].num_sub_pages; i++)
            if (gui_pages[p].sub_pages[i] == pd)
                gui_pages[p].sub_pages[i] = -1;
    std::memset(pg, 0, sizeof(*pg));
    return E_OK;
}

void no_display_outs(int *pd_p, void **shell_p, void **form_p)
{
    // Each output is optional; the pd becomes -1 and the widgets DUMMY_WIDGET.
    if (pd_p)
        *pd_p = -1;
    if (shell_p)
        *shell_p = DUMMY_WIDGET;
    if (form_p)
        *form_p = DUMMY_WIDGET;
}

} // namespace

gui_page_rec_struc *gui_page_of(int pd)
{
    // Null for a pd out of range or a free slot, after the assertion's report.
    GEN_ASSERT(IS_BOUNDED(pd, num_gui_pages), nullptr);
    GEN_ASSERT(gui_pages[pd].busy, nullptr);
    return &gui_pages[pd];
}

void gui_page_report_status(int pd, const char *name, int status)
{
    // Status 0 is never reported; the page's own routine comes before the default one, and with
    // neither nothing happens.
    if (status == E_OK)
        return;
    gui_page_err_rtn err = nullptr;
    if (IS_BOUNDED(pd, num_gui_pages))
        err = gui_pages[pd].err_act;
    if (err == nullptr)
        err = default_err_act;
    if (err)
        err(pd, name, status);
}

void gui_page_apply_sensitive(gui_page_elem_struc *ep)
{
    // Sensitivity acts on the outer widget; a sensitive element is also shown, but an insensitive
    // one is not hidden.
    gui__qt_set_active(ep->w_ext, ep->sensitive ? 1 : 0);
    if (ep->sensitive)
        gui__qt_show(ep->w_int);
}

/* gui__page_init
 *     Registers the default error routine of pages without their own, empties
 *     the page table and stores the print program path. Returns 0. */
int gui__page_init(gui_page_err_rtn err_act, const char *print_prog)
{
    // Only element and sub-page data is freed; the widgets of pages already built are not touched.
    default_err_act = err_act;
    for (int pd = 0; pd < num_gui_pages; pd++)
        free_page_data(&gui_pages[pd]);
    if (gui_pages)
        GEN_FREE(gui_pages);
    gui_pages = nullptr;
    num_gui_pages = cap_gui_pages = 0;
    gui_page_print_init(print_prog);
    return E_OK;
}

int gui__page_create_main(const char *title, const char *icon_title, int reserved, int width, int height,
                          const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p, void **shell_p,
                          void **form_p, int debug)
{
    (void)icon_title;
    (void)reserved;
    // Without a display nothing is created, and the call succeeds with the placeholder outputs.
    if (gui__x_no_display()) {
        no_display_outs(pd_p, shell_p, form_p);
        return E_OK;
    }
    GEN_ASSERT(L_PTR(pd_p), GUI_PAGE_STATUS_ARG);
    // The watch cursor is on during creation and switched off on each path that follows.
    gui__page_set_watch_cursor(1);
    void *shell = nullptr, *form = nullptr;
    int status = gui__qt_create_main_window(title, width, height, &shell, &form);
    if (!GEN_CHECK(status == E_OK)) {
        gui__page_set_watch_cursor(0);
        return status;
    }
    int pd = -1;
    status = page_create(page, form, elements, debug, &pd);
    gui__page_set_watch_cursor(0);
    if (status != E_OK) {
        // Destroying the shell also removes the form that page_create built into.
        gui__qt_destroy(shell);
        GEN_TRACE();
        return status;
    }
    gui_page_rec_struc *pg = &gui_pages[pd];
    pg->w_shell = shell;
    set_background(form, page ? page->bg : -1);
    // The page is marked main, gets its close handler and is popped up before the pd is handed
    // back.
    focus_first_text(pd);
    pg->is_main = 1;
    pg->parent = -1;
    gui__qt_set_close_callback(shell, main_close_rtn, pd);
    pg->shown = 1;
    gui__qt_popup(shell);
    *pd_p = pd;
    if (shell_p)
        *shell_p = shell;
    if (form_p)
        *form_p = form;
    return E_OK;
}

static int create_main_nls(const char *title, const char *icon_title, int reserved, int width, int height,
                           const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p, void **shell_p,
                           void **form_p, int debug)
{
    if (gui__x_no_display()) {
        no_display_outs(pd_p, shell_p, form_p);
        return E_OK;
    }
    char t[LEN_PATH + 1], it[LEN_PATH + 1];
    // Titles are translated, then cut to LEN_PATH characters.
    std::snprintf(t, sizeof(t), "%s", title ? gen__nls_nlst(title) : "");
    std::snprintf(it, sizeof(it), "%s", icon_title ? gen__nls_nlst(icon_title) : "");
    void *shell = nullptr;
    // A local shell is passed so that the caller's shell_p is written only on success.
    const int status =
        gui__page_create_main(t, it, reserved, width, height, page, elements, pd_p, &shell, form_p, debug);
    if (status == E_OK && shell_p)
        *shell_p = shell;
    return status;
}

int gui__page_create_main_nls(const char *title, const char *icon_title, int reserved, int width, int height,
                              const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p, void **shell_p,
                              void **form_p, int debug)
{
    // Same behaviour under three public names.
    return create_main_nls(title, icon_title, reserved, width, height, page, elements, pd_p, shell_p, form_p, debug);
}

int gui__page_create_main_nls2(const char *title, const char *icon_title, int reserved, int width, int height,
                               const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p, void **shell_p,
                               void **form_p, int debug)
{
    return create_main_nls(title, icon_title, reserved, width, height, page, elements, pd_p, shell_p, form_p, debug);
}

int gui__page_create_main_nls3(const char *title, const char *icon_title, int reserved, int width, int height,
                               const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p, void **shell_p,
                               void **form_p, int debug)
{
    return create_main_nls(title, icon_title, reserved, width, height, page, elements, pd_p, shell_p, form_p, debug);
}

int gui__page_create_dialog(const char *title, int reserved, int parent_pd, const char *parent_name, int x, int y,
                            int width, int height, int relative, const gui_page_struc *page,
                            const gui_page_e_struc *elements, int *pd_p, void **shell_p, void **form_p, int debug)
{
    // A non-modal dialog.
    return gui__page_create_dialog_ex(title, reserved, parent_pd, parent_name, x, y, width, height, relative, page,
                                      elements, pd_p, shell_p, form_p, debug, 0);
}

/* gui__page_create_dialog_ex
 *     Creates a dialog under the parent page (or one of its elements) and
 *     builds the page in it. Writes the pd, shell and form; returns 0, 32001
 *     or 32002, or the status of a failed build. */
int gui__page_create_dialog_ex(const char *title, int reserved, int parent_pd, const char *parent_name, int x, int y,
                               int width, int height, int relative, const gui_page_struc *page,
                               const gui_page_e_struc *elements, int *pd_p, void **shell_p, void **form_p, int debug,
                               int modal)
{
    (void)reserved;
    if (gui__x_no_display()) {
        no_display_outs(pd_p, shell_p, form_p);
        return E_OK;
    }
    GEN_ASSERT(L_PTR(pd_p), GUI_PAGE_STATUS_ARG);
    gui_page_rec_struc *parent = gui_page_of(parent_pd);
    GEN_ASSERT(parent != NULL, GUI_PAGE_STATUS_ARG);
    void *w_parent = parent->w_main;
    // A non-empty parent_name makes that element's inner widget the dialog's parent instead of the
    // parent page's main form.
    if (!STREMPTY(parent_name)) {
        int ie;
        GEN_RAISE(gui__page_find_element(parent_pd, parent_name, &ie));
        w_parent = gui_pages[parent_pd].elements[ie].w_int;
    }
    gui__page_set_watch_cursor(1);
    void *shell = nullptr, *form = nullptr;
    int status = gui__qt_create_dialog(w_parent, "dialog", title, modal, &form, &shell, nullptr);
    if (status != E_OK) {
        gui__page_set_watch_cursor(0);
        GEN_TRACE();
        return status;
    }
    // With relative 1, x and y are offsets from the parent widget's origin; a negative result
    // becomes 30, so a parent at (100, 50) with x = -200 gives x = 30.
    if (relative == 1) {
        int px = 0, py = 0;
        gui__qt_map_point(w_parent, 0, 0, &px, &py, 0);
        x += px;
        y += py;
        if (x < 0)
            x = 30;
        if (y < 0)
            y = 30;
    }
    // Without a positive width and height, the dialog is only moved.
    if (width <= 0 || height <= 0)
        gui__qt_move(shell, x, y, 0);
    else
        gui__qt_set_geometry(shell, x, y, width, height);
    int pd = -1;
    status = page_create(page, form, elements, debug, &pd);
    gui__page_set_watch_cursor(0);
    if (status != E_OK) {
        gui__qt_destroy(shell);
        GEN_TRACE();
        return status;
    }
    set_background(form, page ? page->bg : -1);
    // A dialog is listed as a sub-page of its parent, so hiding or destroying the parent hides or
    // destroys it too; if listing fails, the new page is destroyed with its window.
    status = add_sub_page(parent_pd, pd);
    if (status != E_OK) {
        page_destroy(pd, 1);
        return status;
    }
    gui_page_rec_struc *pg = &gui_pages[pd];
    pg->w_shell = shell;
    focus_first_text(pd);
    pg->is_dialog = 1;
    pg->parent = parent_pd;
    // Unlike the main window, the dialog is not popped up here and shown stays 0 until
    // gui__page_show.
    gui__qt_set_close_callback(shell, dialog_close_rtn, pd);
    *pd_p = pd;
    if (shell_p)
        *shell_p = shell;
    if (form_p)
        *form_p = form;
    return E_OK;
}

/* gui__page_create_in_widget
 *     Builds a page inside an existing widget. Writes the pd; returns 0 or the
 *     status of a failed build (its widgets are destroyed). */
int gui__page_create_in_widget(void *parent, const gui_page_struc *page, const gui_page_e_struc *elements, int *pd_p,
                               int debug)
{
    if (gui__x_no_display()) {
        no_display_outs(pd_p, nullptr, nullptr);
        return E_OK;
    }
    GEN_ASSERT(L_PTR(pd_p), GUI_PAGE_STATUS_ARG);
    GEN_ASSERT(L_PTR(parent), GUI_PAGE_STATUS_ARG);
    // Such a page has no shell, no tool-bar handling beyond its description and no parent page.
    return page_create(page, parent, elements, debug, pd_p);
}

/* gui__page_create_for_widget
 *     A page of one element standing for an existing widget. */
int gui__page_create_for_widget(void *parent, void *widget, const char *name, int *pd_p)
{
    if (gui__x_no_display()) {
        no_display_outs(pd_p, nullptr, nullptr);
        return E_OK;
    }
    GEN_ASSERT(L_PTR(pd_p) && L_PTR(name), GUI_PAGE_STATUS_ARG);
    int pd;
    GEN_RAISE(page_new(nullptr, widget, &pd));
    gui_page_rec_struc *pg = &gui_pages[pd];
    // The page has exactly one element, the given widget, as both its inner and outer widget.
    const int ie = append_element(pg);
    if (ie < 0) {
        // Zeroing leaves busy at 0, so the slot goes back to page_new.
        std::memset(pg, 0, sizeof(*pg));
        return GUI_PAGE_STATUS_ALLOC;
    }
    gui_page_elem_struc *ep = &pg->elements[ie];
    ep->pd = pd;
    ep->index = ie;
    ep->parent_index = -1;
    ep->type = GUI_PAGE_E_WIDGET;
    copy_cut(ep->name, name, GUI_PAGE_NAME_LEN, "element name");
    ep->sensitive = 1;
    ep->w_parent = parent;
    ep->w_ext = ep->w_int = widget;
    pg->busy = 1;
    *pd_p = pd;
    return E_OK;
}

static int update_array(int pd, const gui_page_e_struc *ea)
{
    for (int i = 0; ea && ea[i].type != 0; i++) {
        // build_element in update mode finds the element by name and fails when the name is not
        // built.
        GEN_RAISE(build_element(pd, nullptr, &ea[i], -1, 0, true, 0));
        int ie;
        GEN_RAISE(gui__page_find_element(pd, ea[i].name, &ie));
        gui_page_elem_struc *ep = &gui_pages[pd].elements[ie];
        // Font, text and colours are applied again; the four remaining values are -1.
        gui_xm_res_struc res = {ea[i].font, ea[i].text, ea[i].fg, ea[i].bg, -1, -1, -1, -1};
        gui__xm_set_values(ep->w_int, &res, nullptr, 0);
        if (ep->type == GUI_PAGE_E_DRAW)
            gui__xqt_set_draw_bg(ep->w_int, -1);
        // Forms, panes and tabs carry their children in ext, which are updated by the same rules.
        if (ea[i].type == GUI_PAGE_E_FORM || ea[i].type == GUI_PAGE_E_PANED || ea[i].type == GUI_PAGE_E_TABS)
            GEN_RAISE(update_array(pd, static_cast<const gui_page_e_struc *>(ea[i].ext)));
    }
    return E_OK;
}

/* gui__page_update_elements
 *     Applies colours, font, text, resources and layout values of each
 *     described element again to the built element of that name. */
int gui__page_update_elements(int pd, const gui_page_e_struc *elements)
{
    if (gui__x_no_display())
        return E_OK;
    // The pd must be a page in use.
    GEN_ASSERT(gui_page_of(pd) != NULL, GUI_PAGE_STATUS_ARG);
    return update_array(pd, elements);
}

int gui__page_set_err_act(int pd, gui_page_err_rtn rtn)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    pg->err_act = rtn;
    return E_OK;
}

int gui__page_set_configure_cb(int pd, gui_page_pd_rtn rtn)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    pg->configure_cb = rtn;
    // Only pages with a shell (main windows and dialogs) get a geometry notice; for others the
    // routine is stored but never called.
    if (pg->w_shell)
        GEN_RAISE(gui__qt_set_geometry_callback(pg->w_shell, configure_rtn, pd));
    return E_OK;
}

/* gui__page_show
 *     Marks the page shown and shows and raises its top-level window. */
int gui__page_show(int pd)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    pg->shown = 1;
    void *top = gui__qt_get_top_level(pg->w_main);
    GEN_ASSERT(top != NULL, GUI_PAGE_STATUS_ARG);
    // The top-level window is kept on screen before it is shown and raised.
    gui__qt_keep_on_screen(top);
    gui__qt_popup(top);
    return E_OK;
}

int gui__page_show_main(int pd)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_ASSERT(gui_page_of(pd) != NULL, GUI_PAGE_STATUS_ARG);
    // Climbs from a dialog to its parent while the parent is in use; with dialog 3 under main page
    // 1, page 1 is shown.
    while (gui_pages[pd].is_dialog && IS_BOUNDED(gui_pages[pd].parent, num_gui_pages) &&
           gui_pages[gui_pages[pd].parent].busy)
        pd = gui_pages[pd].parent;
    return gui__page_show(pd);
}

/* gui__page_hide
 *     Hides the page's sub-pages, then its top-level window. */
int gui__page_hide(int pd)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    for (int i = 0; i < gui_pages[pd].num_sub_pages; i++) {
        const int sp = gui_pages[pd].sub_pages[i];
        // Sub-pages are hidden first, recursively; freed, out-of-range and self entries are
        // skipped.
        if (sp >= 0 && sp != pd && IS_BOUNDED(sp, num_gui_pages) && gui_pages[sp].busy)
            GEN_RAISE(gui__page_hide(sp));
    }
    pg = &gui_pages[pd];
    gui__qt_hide(gui__qt_get_top_level(pg->w_main));
    // shown is the recorded flag that gui__page_is_shown reports.
    pg->shown = 0;
    return E_OK;
}

int gui__page_hide2(int pd)
{
    // Same as gui__page_hide.
    return gui__page_hide(pd);
}

int gui__page_is_shown(int pd, int *flag_p)
{
    if (gui__x_no_display()) {
        if (flag_p)
            *flag_p = 0;
        return E_OK;
    }
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL && L_PTR(flag_p), GUI_PAGE_STATUS_ARG);
    *flag_p = pg->shown;
    return E_OK;
}

int gui__page_is_visible(int pd, int *flag_p)
{
    if (gui__x_no_display()) {
        if (flag_p)
            *flag_p = 0;
        return E_OK;
    }
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL && L_PTR(flag_p), GUI_PAGE_STATUS_ARG);
    // Starts as hidden, so the page counts as not visible when the query leaves it unchanged.
    char hidden = 1;
    gui__qt_is_hidden(gui__qt_get_top_level(pg->w_main), &hidden);
    *flag_p = hidden ? 0 : 1;
    return E_OK;
}

int gui__page_get_main_widget(int pd, void **w_p)
{
    if (gui__x_no_display()) {
        if (w_p)
            *w_p = DUMMY_WIDGET;
        return E_OK;
    }
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL && L_PTR(w_p), GUI_PAGE_STATUS_ARG);
    void *w_main = pg->w_main;
    GEN_ASSERT(w_main != NULL, GUI_PAGE_STATUS_ARG);
    *w_p = w_main;
    return E_OK;
}

int gui__page_set_title(int pd, const char *text)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    /* the caption is the window's, as for the icon */
    return gui__qt_set_caption(gui__qt_get_top_level(pg->w_main), text);
}

/* gui__page_set_geometry
 *     Replaces each non-negative value of the window's position and size (y is
 *     taken as the given y plus 30). */
int gui__page_set_geometry(int pd, int x, int y, int width, int height)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    void *top = gui__qt_get_top_level(pg->w_main);
    int cx = 0, cy = 0, cw = 0, ch = 0;
    // Starts from the window's current geometry so that negative arguments keep their value.
    GEN_RAISE(gui__qt_get_geometry(top, 0, &cx, &cy, &cw, &ch));
    if (x >= 0)
        cx = x;
    // y = 100 places the window at 130.
    if (y >= 0)
        cy = y + 30;
    if (width >= 0)
        cw = width;
    if (height >= 0)
        ch = height;
    return gui__qt_set_geometry(top, cx, cy, cw, ch);
}

int gui__page_message_box(int pd, const char *text)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    // The box is parented to the page's main form.
    return gui__qt_message_box(pg->w_main, text, 1, 1, nullptr);
}

/* gui__page_set_icon
 *     The window icon from a pixmap file: "<name>.bm" in two colours when
 *     PCMAP is set, else the named file in its own colours. */
int gui__page_set_icon(int pd, const char *name)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL && L_PTR(name), GUI_PAGE_STATUS_ARG);
    char file[500];
    void *pixmap;
    int w, h;
    /* the widgets' reader: a two-colour bitmap keeps its own black and white */
    if (gui__x_pcmap())
        std::snprintf(file, sizeof(file), "%s.bm", name);
    else
        copy_cut(file, name, 499, "icon name");
    // A pixmap that cannot be read leaves the icon unchanged, and the call still returns 0.
    pixmap = gui__x_read_pixmap_sized(file, -1, -1, &w, &h);
    if (L_PTR(pixmap))
        gui__qt_set_icon(gui__qt_get_top_level(pg->w_main), pixmap);
    return E_OK;
}

int gui__page_set_data(int pd, int value)
{
    if (gui__x_no_display())
        return E_OK;
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL, GUI_PAGE_STATUS_ARG);
    pg->client_data = value;
    return E_OK;
}

int gui__page_get_data(int pd, int *value_p)
{
    if (gui__x_no_display()) {
        // -1 is written without a display, matching the value a new page starts with.
        if (value_p)
            *value_p = -1;
        return E_OK;
    }
    gui_page_rec_struc *pg = gui_page_of(pd);
    GEN_ASSERT(pg != NULL && L_PTR(value_p), GUI_PAGE_STATUS_ARG);
    *value_p = pg->client_data;
    return E_OK;
}

/* gui__page_destroy
 *     Destroys the page's dialogs, frees its elements, calls its destroy
 *     routine and deletes its window (the whole top-level window with the
 *     flag), then processes pending window events. Returns 0 or 32001. */
int gui__page_destroy(int pd, int whole)
{
    if (gui__x_no_display())
        return E_OK;
    GEN_RAISE(page_destroy(pd, whole));
    // Pending window events are processed after the destroy.
    gui__x_process_events();
    return E_OK;
}

int gui__page_destroy_keep(int pd, int whole)
{
    // Same as gui__page_destroy.
    return gui__page_destroy(pd, whole);
}

/* gui__page_close_button_cb
 *     The "Close" button of the page tool bar: destroys the page with its
 *     whole window. */
int gui__page_close_button_cb(void *widget, int pd, int value)
{
    (void)widget;
    (void)value;
    if (gui__x_no_display())
        return E_OK;
    // Destroys the whole window but, unlike gui__page_destroy, does not process pending events.
    return page_destroy(pd, 1);
}
