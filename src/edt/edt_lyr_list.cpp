/* edt_lyr_list.cpp
 *     Lists of a step's layers filtered by context and type, the first drill
 *     layer, the "Layers Popup" that hands a chosen layer name to its
 *     opener's routine, and the "Layer display popup" that shows one layer
 *     in a small graphic view. The popups find their editor through the
 *     page's client value. */
#include "edt.h"
#include "edt_chooser.h"

#include "gdm.h"
#include "gui.h"

#include <cstdio>
#include <cstring>

namespace {

// Every element made here gets the same font, "cbr12", and a 0 between the callback and the
// extension; elements without a callback or extension leave both as nullptr.
gui_page_e_struc elem(unsigned type, const char *name, int bg, const char *text, short row, short top, short bottom,
                      short left, short right, gui_page_cb cb = nullptr, void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, "cbr12", text, row, top, bottom, left, right, cb, 0, ext);
}

int list_ok_cb(int pd, const char *name, gui_page_resp_struc *resp);
int list_view_cb(int pd, const char *name, gui_page_resp_struc *resp);
int list_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int view_close_cb(int pd, const char *name, gui_page_resp_struc *resp);

// One set of tables is shared by both popups and every editor, so a popup open in one editor uses
// the same element arrays as another.
edt_chooser_elems_struc tables;
// These pointers name arrays inside the file-level tables, so they stay valid for the whole run;
// they hold nothing until build has run.
gui_page_e_struc *const list_elems = tables.list_elems;
gui_page_e_struc *const view_elems = tables.view_elems;

void build()
{
    // edt__chooser_elems fills the tables only on its first call, so build can run before each
    // page is made, and the list always shows 15 rows.
    edt__chooser_elems(&tables, 15, list_ok_cb, list_view_cb, list_close_cb, view_close_cb);
}

/* The editor of a popup page, from the page's client value. */
edt_struc *page_edt(int pd)
{
    // The value starts at -1; if the page holds no client value, this returns nullptr and each
    // caller's assertion turns that into 131001.
    int edt_num = -1;
    if (gui__page_get_data(pd, &edt_num) != E_OK)
        return nullptr;
    return edt__data_rec(edt_num);
}

/* The first selected name of the list, or an empty text. */
int selected_name(int pd, char *name, bool *selected_p)
{
    *selected_p = false;
    // The name is emptied first, so a caller sees an empty text whenever selected_p is false.
    name[0] = '\0';
    gui_page_resp_struc resp{};
    GEN_RAISE(gui__page_get_resp(pd, "list", &resp));
    // An empty selection, a missing text array or a missing first text all leave the output empty
    // and unselected.
    if (resp.r.list.num > 0 && L_PTR(resp.r.list.texts) && L_PTR(resp.r.list.texts[0])) {
        const char *first = resp.r.list.texts[0];
        (void)GEN_CHECK(STRLEN(first) <= (LEN_NAME));
        // The buffer is LEN_NAME + 1 long, so a longer name is cut to LEN_NAME characters plus the
        // terminator; the check's result does not stop the copy.
        std::snprintf(name, LEN_NAME + 1, "%s", first);
        *selected_p = true;
    }
    // The response is freed whether or not a name was found.
    gui__page_free_resp(&resp);
    return E_OK;
}

/* Closes the Layers Popup with the graphic view it opened. */
int close_list(int pd)
{
    edt_struc *edt = page_edt(pd);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    // The graphic view and its page exist only after a View press, so both are closed only when a
    // view number is recorded.
    if (edt->lyr_view_num != -1) {
        GEN_RAISE(gdm__gdisp_view_close(edt->lyr_view_num));
        // Resetting to -1 makes the next View in this editor create a fresh page and view instead
        // of reusing destroyed ones.
        edt->lyr_view_num = -1;
        if (edt->lyr_view_page != -1) {
            GEN_RAISE(gui__page_destroy(edt->lyr_view_page, 1));
            edt->lyr_view_page = -1;
        }
    }
    // The chooser page itself is destroyed last, after the view it opened.
    GEN_RAISE(gui__page_destroy(pd, 1));
    return E_OK;
}

int list_ok_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    edt_struc *edt = page_edt(pd);
    // The opener's routine must be recorded; edt__lyr_lyrs_popup stores it only after its page is
    // shown.
    GEN_ASSERT(L_PTR (edt) && L_PTR (edt->lyr_list_popup.cb), EDT_LYR_STATUS_ARG);
    const int edt_num = edt->num;
    const edt_lyr_list_rtn cb = edt->lyr_list_popup.cb;
    char lyr_name[LEN_NAME + 1];
    bool selected = false;
    GEN_RAISE(selected_name(pd, lyr_name, &selected));
    int status = E_OK;
    // With nothing selected, Ok only beeps, but the popup still closes below.
    if (!selected)
        gui__x_beep(50);
    else
        status = cb(edt_num, lyr_name);
    // The popup closes whatever the routine returned, and the routine's status is returned after
    // that.
    const int _s = close_list(pd);
    GEN_ASSERT(_s == E_OK, _s);
    if (status != E_OK)
        GEN_TRACE();
    return status;
}

int list_view_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    edt_struc *edt = page_edt(pd);
    GEN_ASSERT(L_PTR (edt), EDT_LYR_STATUS_ARG);
    char lyr_name[LEN_NAME + 1];
    bool selected = false;
    GEN_RAISE(selected_name(pd, lyr_name, &selected));
    // With nothing selected, View beeps and leaves the popup open.
    if (!selected) {
        gui__x_beep(50);
        return E_OK;
    }
    int32_t exists = 0;
    int lyrid = NULL_DID;
    // The name is looked up in the step recorded when the popup opened, not in the editor's
    // current step.
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lyr_name, edt->lyr_list_stpid, 0, &exists, &lyrid));
    // A name that no longer exists in that step gives 131010, and no view opens.
    if (!exists)
        return EDT_LYR_STATUS_NO_LYR;
    // Passing the editor's own page and view numbers lets a second View reuse the same page and
    // only swap the layer shown; the chooser becomes the view's parent.
    GEN_RAISE(edt__lyr_view_popup(edt->num, lyrid, "Layer display popup", pd, nullptr, &edt->lyr_view_page,
                                  &edt->lyr_view_num));
    return E_OK;
}

int list_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    // This routine is both the Close button and the page's close routine, so either way the view
    // and page are torn down.
    GEN_RAISE(close_list(pd));
    return E_OK;
}

int view_close_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    // Closing the view only hides it; the page and view stay recorded in the editor, so the next
    // View shows them again, and close_list destroys them.
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

} // namespace

/* edt__chooser_elems
 *     The tables of a chooser popup and its view window, filled once. */
void edt__chooser_elems(edt_chooser_elems_struc *c, int rows, gui_page_cb ok, gui_page_cb view, gui_page_cb close,
                        gui_page_cb view_close)
{
    // Later calls are ignored, even with different callbacks, so the first caller's callbacks stay
    // in the tables.
    if (c->built)
        return;
    c->built = true;
    // The list's extension lives inside the struct, so the pointer given to the list element stays
    // valid as long as the struct does.
    c->list_ext = gui_page_list_struc{rows, 0, ok, 1, nullptr};
    c->list_elems[0] = elem(GUI_PAGE_E_LIST, "list", 999980, nullptr, 0, -1, -3, -1, -1, nullptr, &c->list_ext);
    c->btn_kids[0] = elem(GUI_PAGE_E_BUTTON, "ok", 608585, "Ok", 0, -1, -1, -1, -2, ok);
    c->btn_kids[1] = elem(GUI_PAGE_E_BUTTON, "view", 608585, "  View  ", 1, -1, -1, -3, -2, view);
    c->btn_kids[2] = elem(GUI_PAGE_E_BUTTON, "close", 608585, "  Close  ", 1, -1, -1, -3, -1, close);
    // The zeroed element ends each table: the button form's children here, and the list and view
    // tables below.
    c->btn_kids[3] = gui_page_e_struc{};
    // The button form takes btn_kids as its children: Ok, View and Close.
    c->list_elems[1] = elem(GUI_PAGE_E_FORM, "btn_form", 328068, nullptr, 0, -2, -1, -1, -1, nullptr, c->btn_kids);
    c->list_elems[2] = gui_page_e_struc{};
    c->view_elems[0] = elem(GUI_PAGE_E_FORM, "form", 328068, nullptr, 0, -1, -3, -1, -1);
    c->view_elems[1] = elem(GUI_PAGE_E_BUTTON, "close", 608585, "Close", 0, -2, -1, -1, -1, view_close);
    c->view_elems[2] = gui_page_e_struc{};
}

/* edt__lyr_lyrs_filter
 *     The names of the entity's layers whose matrix context and type share a
 *     bit with the masks, in the entity's layer order; component layers only
 *     with with_comp. A library entity lists all its layers. */
int edt__lyr_lyrs_filter(int entity, int context_mask, int type_mask, int with_comp, char ***list_p,
                         int *num_list_p)
{
    GEN_ASSERT(L_PTR (list_p) && L_PTR (num_list_p), EDT_LYR_STATUS_ARG);
    *list_p = nullptr;
    *num_list_p = 0;
    int32_t is_lib = 0;
    dml_data_arg arg = DML_ARG("is_lib", &is_lib);
    // Only the is_lib attribute is read from the entity.
    GEN_RAISE(dml__data_get(entity, &arg, 1));
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(entity, DML_ENT_TYPE_LYR, nullptr, false, false, &list, &num));
    // A library entity skips the filter; the caller owns the full list.
    if (is_lib) {
        *list_p = list;
        *num_list_p = num;
        return E_OK;
    }
    int kept = 0;
    // Kept names are moved to the front, and each slot is nulled so that every pointer has one
    // owner; since kept is never greater than i, no entry still to be examined is overwritten.
    // Example: A, B, C keeping A and C gives A at 0, B freed, C at 1, and kept 2.
    for (int i = 0; i < num; i++) {
        int32_t exists = 0;
        int lyrid = NULL_DID, context = 0, type = 0;
        int status = dml__data_find(DML_ENT_TYPE_LYR, list[i], entity, 0, &exists, &lyrid);
        // A listed name that cannot be found becomes 131001 and is logged.
        if (status == E_OK && !(exists && lyrid != NULL_DID)) {
            gen__log_report("INTERNAL", "(exists && lyrid != NULL_DID) at %s %d\n", __FILE__, __LINE__);
            status = EDT_LYR_STATUS_ARG;
        }
        if (status == E_OK)
            status = dml__lst_lyr_context(lyrid, &context);
        if (status == E_OK)
            status = dml__lst_lyr_type(lyrid, &type);
        // On any lookup failure the list is freed and the outputs stay null and 0.
        if (status != E_OK) {
            gen__str_list_free(list, num);
            GEN_TRACE();
            return status;
        }
        // Each mask passes when it shares a bit with the layer's value, so -1 accepts every value;
        // component layers also need with_comp.
        const bool keep = (context & context_mask) && (type & type_mask) &&
                          (type != DML_LYR_TYPE_COMP || with_comp);
        if (keep) {
            char *name = list[i];
            list[i] = nullptr;
            list[kept++] = name;
        } else {
            GEN_FREE(list[i]);
            list[i] = nullptr;
        }
    }
    // When every name is kept, the original array goes to the caller unchanged.
    if (kept == num) {
        *list_p = list;
        *num_list_p = num;
        return E_OK;
    }
    char **new_list = nullptr;
    // Otherwise the kept pointers are copied into an array of exact size; kept 0 gives a null list
    // and a count of 0.
    if (kept > 0) {
        new_list = (char **)GEN_MALLOC((size_t)kept * sizeof(char *));
        if (!L_PTR(new_list)) {
            gen__str_list_free(list, kept);
            GEN_ASSERT(L_PTR (new_list), EDT_LYR_STATUS_ARG);
        }
        std::memcpy(new_list, list, (size_t)kept * sizeof(char *));
    }
    // Only the old array is freed here; its entries were already moved or freed.
    GEN_FREE(list);
    *list_p = new_list;
    *num_list_p = kept;
    return E_OK;
}

int edt__lyr_lyrs_list(int edt_num, int entity, int context_mask, int type_mask, char ***list_p, int *num_list_p)
{
    (void)edt_num;
    GEN_RAISE(edt__lyr_lyrs_filter(entity, context_mask, type_mask, 0, list_p, num_list_p));
    return E_OK;
}

int edt__lyr_lyrs_list_comp(int edt_num, int entity, int context_mask, int type_mask, char ***list_p,
                            int *num_list_p)
{
    (void)edt_num;
    GEN_RAISE(edt__lyr_lyrs_filter(entity, context_mask, type_mask, 1, list_p, num_list_p));
    return E_OK;
}

/* edt__lyr_first_drill_name
 *     The first drill layer of any context, and the number of them. */
int edt__lyr_first_drill_name(int edt_num, int entity, int *found_p, char *name, int maxlen)
{
    (void)edt_num;
    // maxlen counts characters without the terminator, so name must hold maxlen + 1 bytes.
    GEN_ASSERT(L_PTR (found_p) && L_PTR (name) && maxlen >= 0, EDT_LYR_STATUS_ARG);
    char **list = nullptr;
    int num = 0;
    // Context -1 accepts any context; only drill layers pass, and component layers are left out.
    GEN_RAISE(edt__lyr_lyrs_list(edt_num, entity, -1, DML_LYR_TYPE_DRL, &list, &num));
    *found_p = num;
    if (num > 0) {
        // A first name longer than maxlen gives 131001 instead of being cut.
        if (!GEN_CHECK(STRLEN(list[0]) <= (size_t)(maxlen))) {
            gen__str_list_free(list, num);
            return EDT_LYR_STATUS_ARG;
        }
        std::snprintf(name, (size_t)maxlen + 1, "%s", list[0]);
    }
    gen__str_list_free(list, num);
    return E_OK;
}

/* edt__lyr_lyrs_popup
 *     Opens the Layers Popup on the step's layers that pass the masks
 *     (without component layers); 131011 when there are none. */
int edt__lyr_lyrs_popup(int edt_num, int stpid, int parent_pd, void *parent_w, int context_mask, int type_mask,
                        int x, int y, edt_lyr_list_rtn cb)
{
    (void)parent_w;
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (cb), EDT_LYR_STATUS_ARG);
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(edt__lyr_lyrs_filter(stpid, context_mask, type_mask, 0, &list, &num));
    // With no layer to offer, no page is made and 131011 is returned.
    if (num == 0)
        return EDT_LYR_STATUS_NO_LYRS;
    build();
    gui_page_struc page{};
    page.bg = 328068;
    page.close_cb = list_close_cb;
    int pd = -1;
    int status = gui__page_create_dialog("Layers Popup", 0, parent_pd, nullptr, x, y, 0, 0, 1, &page, list_elems,
                                         &pd, nullptr, nullptr, 0);
    if (status == E_OK)
        status = gui__page_list_set_items(pd, "list", list, nullptr, num);
    // The list is freed right after it is copied into the page, whether or not that copy
    // succeeded.
    gen__str_list_free(list, num);
    // The editor number becomes the page's client value, which page_edt reads back in every
    // callback.
    if (status == E_OK)
        status = gui__page_set_data(pd, edt_num);
    if (status == E_OK)
        status = gui__page_show(pd);
    GEN_RAISE(status);
    // The editor's state is set only after the page shows: the step is used by View, and the -1
    // values make the first View create its page.
    edt->lyr_list_stpid = stpid;
    edt->lyr_view_num = -1;
    edt->lyr_view_page = -1;
    edt->lyr_list_popup.cb = cb;
    return E_OK;
}

/* edt__lyr_view_popup
 *     Opens (or shows again) the Layer display popup with the layer alone in
 *     its graphic view, titled by step and layer. */
int edt__lyr_view_popup(int edt_num, int lyrid, const char *title, int parent_pd, void *parent_w, int *page_num_p,
                        int *view_num_p)
{
    (void)parent_w;
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt) && L_PTR (title) && L_PTR (page_num_p) && L_PTR (view_num_p), EDT_LYR_STATUS_ARG);
    // A page and view are created only when no view number is recorded; otherwise the existing
    // page is shown again.
    if (*view_num_p == -1) {
        build();
        gui_page_struc page{};
        page.bg = 328068;
        page.close_cb = view_close_cb;
        // The view page opens at a fixed offset with a fixed 400 by 400 size.
        GEN_RAISE(gui__page_create_dialog(title, 0, parent_pd, nullptr, 100, -300, 400, 400, 1, &page, view_elems,
                                          page_num_p, nullptr, nullptr, 0));
        GEN_RAISE(gui__page_set_data(*page_num_p, edt_num));
        void *form = nullptr, *inner = nullptr;
        // The graphic view is built inside the page's "form" element.
        GEN_RAISE(gui__page_get_widget(*page_num_p, "form", &form, &inner));
        /* titled, with the coordinates line; the layer alone, without a
         * list of the others or the outlines of nested steps */
        GEN_RAISE(gdm__gdisp_view_create(form, -1, -1, -1, edt_num, 0, 1, 0, edt->units, 0, view_num_p));
    }
    GEN_RAISE(gui__page_show(*page_num_p));
    GEN_RAISE(gdm__gdisp_view_set_ent(*view_num_p, -1, lyrid));
    char lyr_name[LEN_NAME + 1] = "", stp_name[LEN_NAME + 1] = "";
    int32_t parent = NULL_DID;
    // The layer's name and its parent step are read together, then the step's name, to build the
    // title.
    dml_data_arg args[2] = {DML_ARG("name", lyr_name), DML_ARG("parent", &parent)};
    int status = dml__data_get(lyrid, args, 2);
    if (status == E_OK) {
        dml_data_arg sarg = DML_ARG("name", stp_name);
        status = dml__data_get(parent, &sarg, 1);
    }
    GEN_ASSERT(status == E_OK, status);
    // The buffer holds both names plus the fixed words, so the title is not cut.
    char text[2 * LEN_NAME + 40];
    std::snprintf(text, sizeof(text), "Step - %s, Layer - %s", stp_name, lyr_name);
    GEN_RAISE(gdm__gdisp_view_set_title(*view_num_p, text));
    return E_OK;
}
