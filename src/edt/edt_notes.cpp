/* edt_notes.cpp
 *     The "Electronic Notes" popup of an editor and the editor's notes
 *     state: a layer's notes filtered by author and creation date, listed
 *     under their numbers, shown one at a time, stepped through across the
 *     step's layers and centred in the view. The popup is made once per
 *     editor and afterwards shown and hidden; while shown, the editor's item
 *     redraw marks the listed notes (edt_notes_mrk). */
#include "edt.h"

#include "csn.h"
#include "gui.h"
#include "gui_util.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>
#include <vector>

// ARG is the status that most assertions and set errors in this file report; a few instead return
// nullptr or one of the specific notes statuses.
#define ARG EDT_NOTES_STATUS_ARG

namespace {

// BG colours the ordinary elements, BG_MODE the mode buttons and the note form, and BG_HIGHLIGHT
// the one mode button that edt__notes_highlight marks as active. The numbers are passed to the gui
// layer unchanged.
const int BG = 608585;
const int BG_MODE = 607074;
const int BG_HIGHLIGHT = 999980;

// These are declared ahead so that build can put the callbacks into the element tables before
// their bodies appear.
int mode_cb(int pd, const char *name, gui_page_resp_struc *resp);
int step_cb(int pd, const char *name, gui_page_resp_struc *resp);
int del_cb(int pd, const char *name, gui_page_resp_struc *resp);
int pan_cb(int pd, const char *name, gui_page_resp_struc *resp);
int lyr_pb_cb(int pd, const char *name, gui_page_resp_struc *resp);
int layer_cb(int pd, const char *name, gui_page_resp_struc *resp);
int user_pb_cb(int pd, const char *name, gui_page_resp_struc *resp);
int user_cb(int pd, const char *name, gui_page_resp_struc *resp);
int date_cb(int pd, const char *name, gui_page_resp_struc *resp);
int list_cb(int pd, const char *name, gui_page_resp_struc *resp);
int note_cb(int pd, const char *name, gui_page_resp_struc *resp);
int close_cb(int pd, const char *name, gui_page_resp_struc *resp);

// pan_cb reads the chosen index of this option: index 0 ("Yes") turns panning on, and any other
// index turns it off.
const char *pan_opts[2] = {"Yes", "No"};
gui_page_opt_struc pan_ext = {0, 0, 0, 2, 0, 2, pan_opts, nullptr, "cbr12", 0, {0, 0}, 0, {0, 0}, 0};
// The From and To fields share date_ext. The layer and user fields each have their own struct with
// the same values.
gui_page_textf_struc layer_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_textf_struc user_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_textf_struc date_ext = {10, 1, "cbr12", 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
gui_page_textf_struc note_ext = {20, 6, "cbr12", 0, 1, 0, nullptr, nullptr, 0, 1, nullptr, 0, 0, 0, 0};
gui_page_list_struc list_ext = {8, 0, nullptr, 1, nullptr};
// Each table has one slot more than build fills. The extra slot holds the zeroed element that ends
// the list, so adding a child means growing its table by one.
gui_page_e_struc top_kids[11], layer_kids[4], user_kids[3], filter_kids[5], special_kids[3], list_kids[2],
    note_kids[3], btn_kids[2], elems[7];
// built makes the tables be filled once per process and shared by every editor's popup.
// specials_loaded likewise makes edt__notes_special_load run at most once, whichever editor opens
// a popup first.
bool built = false;
bool specials_loaded = false;

// This reorders its arguments for gui__util_elem, places font before text, and fixes two of the
// position arguments to -2. When not given, client data is 0, ext is null and the font is "cbr12".
gui_page_e_struc el(unsigned type, const char *name, int bg, const char *text, short row, short top, short left,
                    gui_page_cb cb, int client = 0, void *ext = nullptr, const char *font = "cbr12")
{
    return gui__util_elem(type, name, bg, font, text, row, top, -2, left, -2, cb, client, ext);
}

// The tables are static because the created page is built from elems and the kids tables that
// elems points to. They are filled only on the first call.
void build()
{
    if (built)
        return;
    built = true;
    int i = 0;
    // The client data of a mode button is its mode number: select 1, add 2, move 3, copy 4, delete
    // 5. edt__notes_update_buttons uses the same numbers to choose which button to highlight.
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_select", BG_MODE, "notes_select", 0, -1, -1, mode_cb, 1);
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_move", BG_MODE, "notes_move", 1, -1, -3, mode_cb, 3);
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_delete", BG_MODE, "notes_delete", 1, -1, -3, mode_cb, 5);
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_copy", BG_MODE, "notes_copy", 1, -1, -3, mode_cb, 4);
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_add", BG_MODE, "notes_add", 1, -1, -3, mode_cb, 2);
    // step_cb goes forward when the client data is 1 and back otherwise. del_cb likewise treats 1
    // as deleting all the text.
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_left", BG, "notes_left", 1, -1, -3, step_cb, 0);
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_right", BG, "notes_right", 1, -1, -3, step_cb, 1);
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_del_text", BG, "notes_del_text", 1, -1, -3, del_cb, 0);
    top_kids[i++] = el(GUI_PAGE_E_PIXBUTTON, "notes_del_text_all", BG, "notes_del_text_all", 1, -1, -3, del_cb, 1);
    top_kids[i++] = el(GUI_PAGE_E_OPTION, "pan", BG, "Pan:", 1, -1, -3, pan_cb, 0, &pan_ext);
    top_kids[i] = gui_page_e_struc{};
    i = 0;
    layer_kids[i++] = el(GUI_PAGE_E_BUTTON, "lyr_pb", BG, "Layer : ", 0, -1, -1, lyr_pb_cb);
    layer_kids[i++] = el(GUI_PAGE_E_TEXTF, "layer", BG, nullptr, 1, -1, -3, layer_cb, 0, &layer_ext);
    layer_kids[i++] = el(GUI_PAGE_E_LABELS, "lyr_lab", BG, " ", 1, -1, -3, nullptr, 0, nullptr, "cmr10");
    layer_kids[i] = gui_page_e_struc{};
    i = 0;
    // This button and the "User note: " button both carry the name "user_pb". user_pb_cb tells
    // them apart only by their client data, 0 or 1.
    user_kids[i++] = el(GUI_PAGE_E_BUTTON, "user_pb", BG, "User : ", 0, -1, -1, user_pb_cb, 0);
    user_kids[i++] = el(GUI_PAGE_E_TEXTF, "user", BG, nullptr, 1, -1, -3, user_cb, 0, &user_ext);
    user_kids[i] = gui_page_e_struc{};
    i = 0;
    filter_kids[i++] = el(GUI_PAGE_E_FORM, "layer_form", 328068, nullptr, 0, -1, -1, nullptr, 0, layer_kids);
    filter_kids[i++] = el(GUI_PAGE_E_FORM, "user_form", BG, nullptr, 1, -1, -3, nullptr, 0, user_kids);
    // Both date fields call date_cb. The client data, 0 for From and 1 for To, reaches
    // edt__notes_set_date as its to argument.
    filter_kids[i++] = el(GUI_PAGE_E_TEXTF, "from_text", BG, "From  :  ", 0, -3, -1, date_cb, 0, &date_ext);
    filter_kids[i++] = el(GUI_PAGE_E_TEXTF, "to_text", BG, "     To   :  ", 1, -3, -3, date_cb, 1, &date_ext);
    filter_kids[i] = gui_page_e_struc{};
    i = 0;
    special_kids[i++] = el(GUI_PAGE_E_BUTTON, "user_pb", BG, "User note: ", 0, -1, -1, user_pb_cb, 1);
    special_kids[i++] = el(GUI_PAGE_E_LABELS, "l_user_note", BG, " ", 1, -1, -3, nullptr);
    special_kids[i] = gui_page_e_struc{};
    i = 0;
    // Each list item carries as data its note's index plus one, as set by edt__notes_fill_list.
    // list_cb passes these data on.
    list_kids[i++] = el(GUI_PAGE_E_LIST, "list", 709999, nullptr, 0, -1, -1, list_cb, 0, &list_ext);
    list_kids[i] = gui_page_e_struc{};
    i = 0;
    note_kids[i++] = el(GUI_PAGE_E_LABELS, "note_lab", BG_MODE, " ", 0, -1, -1, nullptr, 0, nullptr, "cmr10");
    note_kids[i++] = el(GUI_PAGE_E_TEXTF, "one_note", BG_MODE, nullptr, 0, -3, -1, note_cb, 0, &note_ext);
    note_kids[i] = gui_page_e_struc{};
    i = 0;
    btn_kids[i++] = el(GUI_PAGE_E_BUTTON, "notes_close", BG, " Close ", 0, -1, -1, close_cb);
    btn_kids[i] = gui_page_e_struc{};
    i = 0;
    // "special" and "one_note_e" are the forms that edt__notes_update_buttons enables or
    // sensitises as a whole.
    elems[i++] = el(GUI_PAGE_E_FORM, "top_elem", BG, nullptr, 0, -1, -1, nullptr, 0, top_kids);
    elems[i++] = el(GUI_PAGE_E_FORM, "filter_elem", BG, nullptr, 0, -3, -1, nullptr, 0, filter_kids);
    elems[i++] = el(GUI_PAGE_E_FORM, "special", 709999, nullptr, 0, -3, -1, nullptr, 0, special_kids);
    elems[i++] = el(GUI_PAGE_E_FORM, "list_elem", BG, nullptr, 0, -3, -1, nullptr, 0, list_kids);
    elems[i++] = el(GUI_PAGE_E_FORM, "one_note_e", BG_MODE, nullptr, 0, -3, -1, nullptr, 0, note_kids);
    elems[i++] = el(GUI_PAGE_E_FORM, "btn_form", 328068, nullptr, 0, -3, -1, nullptr, 0, btn_kids);
    elems[i] = gui_page_e_struc{};
}

/* The editor of the popup's page and its notes state. */
int page_state(int pd, int *edt_num_p, edt_notes_state_struc **st_p)
{
    // gui__page_set_data stores the editor number in the page when the popup is made. Every
    // callback reads it back here. st_p is optional, and a missing state fails with ARG.
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    *edt_num_p = edt_num;
    if (st_p)
        *st_p = st;
    return E_OK;
}

/* The text of a text field's response, cut to 199 characters and trimmed. */
std::string field_text(const gui_page_resp_struc *resp)
{
    // A null response or a null text gives an empty string, so callers always get a string.
    std::string s = L_PTR(resp) && resp->r.textf.text ? resp->r.textf.text : "";
    // An over-long text is logged as an internal error and cut to 199 characters rather than
    // rejected.
    if (s.size() > 199) {
        gen__log_report("INTERNAL", "(strlen(text) <= 199) at %s %d\n", __FILE__, __LINE__);
        s.resize(199);
    }
    // gen__str_trim works in place, so the text is copied into a writable buffer that ends in NUL.
    std::vector<char> buf(s.begin(), s.end());
    buf.push_back('\0');
    gen__str_trim(buf.data());
    return buf.data();
}

// A layer that has no notes object counts as having 0 notes instead of failing.
int notes_count(int lyrid, int *num_p)
{
    *num_p = 0;
    int notid = NULL_DID;
    GEN_RAISE(dml__notes_get_notid(lyrid, &notid));
    if (notid != NULL_DID)
        GEN_RAISE(dml__notes_num(notid, num_p));
    return E_OK;
}

/* The layer ids of a list of layer names of the editor's step. */
int lyrids_of(int edt_num, bool with_comp, std::vector<int> *ids, std::vector<std::string> *names)
{
    // with_comp picks the listing that includes component layers; notes_step asks for the one
    // without them. ids and names stay parallel, one entry per listed name.
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    char **list = nullptr;
    int num = 0;
    if (with_comp)
        GEN_RAISE(edt__lyr_lyrs_list_comp(edt_num, edt->stpid, -1, -1, &list, &num));
    else
        GEN_RAISE(edt__lyr_lyrs_list(edt_num, edt->stpid, -1, -1, &list, &num));
    int status = E_OK;
    // The loop stops at the first failed lookup. The id of that failed lookup has already been
    // pushed by the time the status is raised.
    for (int i = 0; i < num && status == E_OK; i++) {
        int lyrid = NULL_DID;
        status = edt__lyr_find_by_name(edt_num, list[i], &lyrid);
        ids->push_back(lyrid);
        if (names)
            names->push_back(list[i]);
    }
    // The name list is freed before the status is raised, so a failed lookup does not leak it.
    gen__str_list_free(list, num);
    GEN_RAISE(status);
    return E_OK;
}

/* Centres the view on a note of a layer, the drawing's refresh held. */
int pan_to_note(int edt_num, int lyrid, int ind)
{
    // The coordinates are copied out before the note is freed. The refresh level is held at 0
    // during the pan and restored before its status is raised, so a failing pan does not leave
    // refresh held.
    int notid = NULL_DID;
    GEN_RAISE(dml__notes_get_notid(lyrid, &notid));
    dml_note_struc note{};
    GEN_RAISE(dml__notes_get(notid, ind, &note));
    const int x = note.x, y = note.y;
    dml__notes_free_note(&note);
    gui__x_refresh_level(0);
    const int status = edt__notes_pan_to(edt_num, x, y);
    gui__x_refresh_level(1);
    GEN_RAISE(status);
    return E_OK;
}

/* The current note is dropped when it no longer passes. */
int drop_cur_if_hidden(int edt_num, edt_notes_state_struc *st)
{
    // prev keeps the dropped index.
    if (st->cur == -1)
        return E_OK;
    int passes = 0;
    GEN_RAISE(edt__notes_passes(edt_num, st->cur, st->lyrid, &passes));
    if (!passes) {
        st->prev = st->cur;
        st->cur = -1;
    }
    return E_OK;
}

// lyr_items owns the strings, and lyr_item_ptrs points into them. Both live at file scope, so the
// pointers given to the list popup stay valid until the next lyr_pb_cb clears them.
std::vector<std::string> lyr_items;
std::vector<const char *> lyr_item_ptrs;
std::vector<const char *> user_item_ptrs;
// This is the user list shown by the last "User : " popup. It is freed only when the next one is
// built.
char **user_names = nullptr;
int num_user_names = 0;

// A popup item looks like the name padded with spaces and then "- N". Cutting at the first space
// recovers the name: "top      - 4" gives "top".
int lyr_chosen(int edt_num, const char *text)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (text), ARG);
    std::string name = text;
    const size_t sp = name.find(' ');
    if (sp != std::string::npos)
        name.resize(sp);
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    gen__str_trim(buf.data());
    int lyrid = NULL_DID;
    GEN_RAISE(edt__lyr_find_by_name(edt_num, buf.data(), &lyrid));
    // The layer must exist before it is set by name, which edt__notes_set_layer then looks up
    // again.
    GEN_ASSERT(lyrid != NULL_DID, ARG);
    GEN_RAISE(edt__notes_set_layer(edt_num, buf.data()));
    return E_OK;
}

int user_chosen(int edt_num, const char *text)
{
    // A null choice counts as empty, which clears the user filter.
    GEN_RAISE(edt__notes_set_user(edt_num, text ? text : ""));
    return E_OK;
}

/* The known user names (none in the viewer). */
int known_users(char ***names_p, int *num_p)
{
    *names_p = nullptr;
    *num_p = 0;
    // The outputs are reset first, so a failed call leaves callers with a null list of 0 names to
    // free.
    GEN_RAISE(csn__login_get_user(names_p, num_p));
    return E_OK;
}

int mode_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    // Without a response the select mode (1) is used.
    GEN_RAISE(edt__notes_mode_button(edt_num, L_PTR(resp) ? resp->client_data : 1));
    return E_OK;
}

int step_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    if (L_PTR(resp) && resp->client_data == 1)
        GEN_RAISE(edt__notes_next(edt_num));
    else
        GEN_RAISE(edt__notes_prev(edt_num));
    return E_OK;
}

int del_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    if (L_PTR(resp) && resp->client_data == 1)
        GEN_RAISE(edt__notes_del_text_all(edt_num));
    else
        GEN_RAISE(edt__notes_del_text(edt_num));
    return E_OK;
}

int pan_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_notes_state_struc *st = nullptr;
    GEN_RAISE(page_state(pd, &edt_num, &st));
    GEN_ASSERT(L_PTR (resp) && resp->r.opt.num >= 1, ARG);
    // opts[0] is the index chosen in the pan option.
    st->pan = resp->r.opt.opts[0] == 0 ? 1 : 0;
    return E_OK;
}

int lyr_pb_cb(int pd, const char *name, gui_page_resp_struc *)
{
    int edt_num = -1;
    edt_notes_state_struc *st = nullptr;
    GEN_RAISE(page_state(pd, &edt_num, &st));
    // Opening the layer chooser ends any stage of a mode in progress.
    st->stage = 0;
    std::vector<int> ids;
    std::vector<std::string> names;
    GEN_RAISE(lyrids_of(edt_num, true, &ids, &names));
    // Names are padded to the longest name plus three spaces so the note counts line up. With
    // names "top" and "bottom", "top" becomes "top      - 4" when it has 4 notes. A layer with no
    // notes, or with no id, shows only its padded name.
    size_t longest = 0;
    for (const std::string &n : names)
        longest = std::max(longest, n.size());
    lyr_items.clear();
    for (size_t i = 0; i < names.size(); i++) {
        std::string item = names[i];
        item.resize(longest + 3, ' ');
        int num = 0;
        if (ids[i] != NULL_DID)
            GEN_RAISE(notes_count(ids[i], &num));
        if (num > 0)
            item += "- " + std::to_string(num);
        lyr_items.push_back(item);
    }
    lyr_item_ptrs.clear();
    for (const std::string &s : lyr_items)
        lyr_item_ptrs.push_back(s.c_str());
    gui_util_list_ext_struc ext{};
    ext.title = "Lyrs Popup";
    ext.ok_cb = lyr_chosen;
    // The popup passes edt_num to lyr_chosen with the chosen item's text.
    GEN_RAISE(gui__util_list_popup(pd, name, lyr_item_ptrs.data(), (int)lyr_item_ptrs.size(), edt_num, &ext));
    return E_OK;
}

int layer_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    edt_notes_state_struc *st = nullptr;
    GEN_RAISE(page_state(pd, &edt_num, &st));
    st->stage = 0;
    // An empty field clears the popup's layer, since edt__notes_set_layer treats an empty name as
    // none.
    GEN_RAISE(edt__notes_set_layer(edt_num, field_text(resp).c_str()));
    return E_OK;
}

/* "User : " (client 0) chooses the user filter; "User note: " (client 1)
 * the special text. */
int user_pb_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    if (L_PTR(resp) && resp->client_data == 1) {
        GEN_RAISE(edt__notes_special_pb(pd, name));
        return E_OK;
    }
    // The previous popup's names are freed only now, because its item pointers pointed at them.
    if (user_names)
        gen__str_list_free(user_names, num_user_names);
    user_names = nullptr;
    num_user_names = 0;
    GEN_RAISE(known_users(&user_names, &num_user_names));
    // Only the pointers are copied; the strings stay owned by user_names.
    user_item_ptrs.assign(user_names, user_names + num_user_names);
    gui_util_list_ext_struc ext{};
    ext.title = "User Selection";
    ext.ok_cb = user_chosen;
    GEN_RAISE(gui__util_list_popup(pd, name, user_item_ptrs.data(), (int)user_item_ptrs.size(), edt_num, &ext));
    return E_OK;
}

int user_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    GEN_RAISE(edt__notes_set_user(edt_num, field_text(resp).c_str()));
    return E_OK;
}

int date_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    GEN_RAISE(edt__notes_set_date(edt_num, L_PTR(resp) ? resp->client_data : 0, field_text(resp).c_str()));
    return E_OK;
}

int list_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    GEN_ASSERT(L_PTR (resp), ARG);
    // The data are note indexes plus one, so a single selection of data 3 makes note index 2
    // current.
    GEN_RAISE(edt__notes_list_selected(edt_num, resp->r.list.data, resp->r.list.num));
    return E_OK;
}

int note_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    // Unlike the other fields, the note text is passed raw, neither cut nor trimmed.
    GEN_RAISE(edt__notes_text_changed(edt_num, L_PTR(resp) && resp->r.textf.text ? resp->r.textf.text : ""));
    return E_OK;
}

int close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    GEN_RAISE(edt__notes_close(edt_num));
    return E_OK;
}

// This is registered as the page's close_cb, so closing the window hides the popup the same way
// the Close button does.
int page_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int edt_num = -1;
    GEN_RAISE(page_state(pd, &edt_num, nullptr));
    GEN_RAISE(edt__notes_close(edt_num));
    return E_OK;
}

} // namespace

/* edt__notes_state
 *     The notes state of an editor, made at first use with the values the
 *     building of the editor's window gives it. */
edt_notes_state_struc *edt__notes_state(int edt_num)
{
    // The state is allocated with calloc at first use. Besides the explicit defaults this leaves
    // from_time, mode, stage, special and user at zero. It returns nullptr when the editor record
    // is missing.
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), nullptr);
    if (edt->notes == nullptr) {
        auto *st = (edt_notes_state_struc *)GEN_CALLOC(1, sizeof(edt_notes_state_struc));
        GEN_ASSERT(L_PTR (st), nullptr);
        st->page_num = -1;
        st->lyrid = NULL_DID;
        st->cur = st->prev = -1;
        st->to_time = EDT_NOTES_NO_BOUND;
        st->pan = 1;
        edt->notes = st;
    }
    return edt->notes;
}

/* edt__notes_free
 *     Forgets an editor's notes state (its page goes with the window). */
int edt__notes_free(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    // Only the state is freed; its page_num is not used after this.
    if (edt->notes)
        GEN_FREE(edt->notes);
    edt->notes = nullptr;
    return E_OK;
}

/* edt__notes_popup
 *     Opens or raises the popup; a layer other than the shown one becomes
 *     the popup's layer with no current note and no mode (NULL_DID: keep). */
int edt__notes_popup(int edt_num, int lyrid)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    // An editor without a page gets no popup, and this returns success.
    if (edt->page < 0)
        return E_OK;
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // page_num -1 means no popup exists yet. After this branch the page is reused, and later opens
    // only show it.
    if (st->page_num == -1) {
        if (!specials_loaded) {
            // The flag is set before loading, so the load and its "No specials defined" check run
            // only on the first open in the process.
            specials_loaded = true;
            GEN_RAISE(edt__notes_special_load());
            if (edt__notes_special_num() <= 0) {
                gen__err_ext_set(ARG, "No specials defined");
                return ARG;
            }
        }
        build();
        gui_page_struc page{};
        page.bg = BG;
        page.close_cb = page_close_cb;
        int pd = -1;
        GEN_RAISE(gui__page_create_dialog("Electronic Notes", 0, edt->page, "mouse", 0, 200, 0, 0, 1, &page, elems,
                                          &pd, nullptr, nullptr, 0));
        // This stores the editor number that page_state reads back in every callback.
        GEN_RAISE(gui__page_set_data(pd, edt_num));
        GEN_RAISE(gui__page_set_units(pd, edt->units));
        st->page_num = pd;
        // The state is reset to the same defaults edt__notes_state gives, since the popup may open
        // after earlier use of the state.
        st->cur = st->prev = -1;
        st->from_time = 0;
        st->to_time = EDT_NOTES_NO_BOUND;
        st->mode = st->stage = 0;
        st->user[0] = '\0';
        st->lyrid = NULL_DID;
        st->pan = 1;
        // In the viewer, every button that changes notes or their text is disabled once, when the
        // page is made.
        if (csn__ver_is_view_only(0)) {
            static const char *const editing[] = {"notes_move", "notes_delete", "notes_copy",
                                                  "notes_add",  "notes_del_text", "notes_del_text_all"};
            for (const char *name : editing)
                GEN_RAISE(gui__page_disable(pd, name));
        }
    }
    GEN_RAISE(gui__page_show(st->page_num));
    // Passing NULL_DID keeps the shown layer. A different layer starts with no current note and no
    // mode, while reopening on the same layer keeps them.
    if (lyrid != NULL_DID && lyrid != st->lyrid) {
        st->lyrid = lyrid;
        st->stage = st->mode = 0;
        st->cur = st->prev = -1;
    }
    // The fields are refilled, any mode is ended and the items are redrawn, so the markers of the
    // listed notes appear now that the popup is shown.
    GEN_RAISE(edt__notes_refresh(edt_num));
    GEN_RAISE(edt__notes_mouse_prompt(edt_num));
    GEN_RAISE(edt__notes_mode_end(edt_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__notes_refresh
 *     Every field of the popup from the state; the current note is selected
 *     in the list, centred and shown. */
int edt__notes_refresh(int edt_num)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    const int pd = st->page_num;
    if (pd == -1)
        return E_OK;
    // Without a mode no stage can be in progress.
    if (st->mode == 0)
        st->stage = 0;
    GEN_RAISE(edt__notes_show_layer(edt_num));
    GEN_RAISE(gui__page_set_text(pd, "user", st->user[0] ? st->user : "*"));
    GEN_RAISE(gui__page_set_text(pd, "from_text", st->from_time > 0 ? gen__str_date_text(st->from_time, 2, 1) : ""));
    GEN_RAISE(gui__page_set_text(pd, "to_text",
                                 st->to_time != EDT_NOTES_NO_BOUND ? gen__str_date_text(st->to_time, 2, 1) : ""));
    if (edt__notes_special_name(st->special))
        GEN_RAISE(edt__gdisp_page_text(pd, "l_user_note", edt__notes_special_name(st->special)));
    // The old selection is cleared before the list is refilled.
    GEN_RAISE(gui__page_list_select_pos(pd, "list", -1, 0));
    GEN_RAISE(edt__notes_fill_list(edt_num));
    GEN_RAISE(edt__notes_update_buttons(edt_num));
    // In add mode with no current note the note field is left as it is, so the text being entered
    // or the special text stays.
    if (st->cur == -1 && st->mode == 2)
        return E_OK;
    /* a current note the filter hides has no item: none is selected */
    int passes = 0, pos = -1;
    if (st->cur == -1)
        return E_OK;
    GEN_RAISE(edt__notes_passes(edt_num, st->cur, st->lyrid, &passes));
    // A current note that the filter hides is still shown in the note field, but nothing is
    // selected in the list.
    if (!passes) {
        GEN_RAISE(edt__notes_show_note(edt_num, st->lyrid, st->cur));
        return E_OK;
    }
    GEN_RAISE(edt__notes_list_pos(edt_num, st->cur, &pos));
    if (pos < 0)
        return E_OK;
    GEN_RAISE(gui__page_list_select_pos(pd, "list", pos, 1));
    GEN_RAISE(gui__page_list_show_pos(pd, "list", pos, 1));
    GEN_RAISE(edt__notes_show_note(edt_num, st->lyrid, st->cur));
    return E_OK;
}

/* edt__notes_fill_list
 *     One item per passing note: " %-3d %-s" with the number and the first
 *     line (at most 100 characters), or " %-3d    " for an empty text. */
int edt__notes_fill_list(int edt_num)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    GEN_RAISE(gui__page_list_clear(st->page_num, "list"));
    // The list is emptied first, so a popup without a layer, or a layer without notes, shows an
    // empty list.
    if (st->lyrid == NULL_DID)
        return E_OK;
    int notid = NULL_DID, num = 0;
    GEN_RAISE(dml__notes_get_notid(st->lyrid, &notid));
    if (notid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__notes_num(notid, &num));
    std::vector<std::string> items;
    std::vector<int> data;
    for (int i = 0; i < num; i++) {
        int passes = 0;
        GEN_RAISE(edt__notes_passes(edt_num, i, st->lyrid, &passes));
        if (!passes)
            continue;
        dml_note_struc note{};
        GEN_RAISE(dml__notes_get(notid, i, &note));
        std::string first = note.text ? note.text : "";
        dml__notes_free_note(&note);
        const size_t nl = first.find('\n');
        if (nl != std::string::npos)
            first.resize(nl);
        if (first.size() > 100)
            first.resize(100);
        char head[32];
        // "%-3d" left-aligns the number in three columns. Index 0 with text "Check pad\nmore"
        // gives " 1   Check pad", and with an empty text it gives " 1   " followed by three
        // spaces.
        std::snprintf(head, sizeof(head), " %-3d ", i + 1);
        items.push_back(first.empty() ? std::string(head) + "   " : std::string(head) + first);
        data.push_back(i + 1);
    }
    std::vector<const char *> texts;
    for (const std::string &s : items)
        texts.push_back(s.c_str());
    // When no note passes, the list is left empty.
    if (!texts.empty())
        GEN_RAISE(gui__page_list_set_items(st->page_num, "list", texts.data(), data.data(), (int)texts.size()));
    return E_OK;
}

/* edt__notes_show_note
 *     The heading and text of one note, or blanks (in the add mode with a
 *     file's special text chosen: that text). */
int edt__notes_show_note(int edt_num, int lyrid, int ind)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    const int pd = st->page_num;
    if (pd == -1)
        return E_OK;
    // A note is shown only when both a layer and an index are given. Any other call blanks the
    // heading.
    if (lyrid != NULL_DID && ind != -1) {
        int notid = NULL_DID;
        GEN_RAISE(dml__notes_get_notid(lyrid, &notid));
        dml_note_struc note{};
        GEN_RAISE(dml__notes_get(notid, ind, &note));
        char lname[LEN_NAME + 1] = "";
        // The heading is built only when the layer's name is found. Its status is chained with the
        // text update, so the note is freed before any failure is raised.
        int status = edt__lyr_prop_name(lyrid, lname);
        if (status == E_OK) {
            std::string date = gen__str_date_text(note.cre_time, 2, 1);
            std::string time = gen__str_time_text(note.cre_time, 2);
            // The buffer is sized from the variable parts plus 64 bytes for the fixed words and
            // the number. Note index 2 gives "# : 3, Date : <date> <time>, User : <user>, Layer :
            // <layer>".
            std::vector<char> lab(strlen(note.user) + strlen(lname) + date.size() + time.size() + 64);
            std::snprintf(lab.data(), lab.size(), "# : %d, Date : %s %s, User : %s, Layer : %s", ind + 1,
                          date.c_str(), time.c_str(), note.user, lname);
            status = edt__gdisp_page_text(pd, "note_lab", lab.data());
        }
        if (status == E_OK)
            status = gui__page_set_text(pd, "one_note", note.text ? note.text : "");
        dml__notes_free_note(&note);
        GEN_RAISE(status);
        return E_OK;
    }
    GEN_RAISE(edt__gdisp_page_text(pd, "note_lab", " "));
    const char *text = " ";
    // The special text replaces the blank only when no note is shown, the add mode is on, special
    // is above 1 and that special has a text.
    if (ind == -1 && st->special > 1 && st->mode == 2 && edt__notes_special_text(st->special))
        text = edt__notes_special_text(st->special);
    GEN_RAISE(gui__page_set_text(pd, "one_note", text));
    return E_OK;
}

/* edt__notes_show_selected
 *     The note of the list's one selected item, with the note field
 *     sensitive; else an empty view with the field insensitive. */
int edt__notes_show_selected(int edt_num)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    if (st->page_num == -1)
        return E_OK;
    int value = 0;
    // value is the data of the selected item, which is the note index plus one. A value of 0 or
    // less is taken as no single selection.
    GEN_RAISE(gui__util_get_list_data(st->page_num, "list", &value));
    if (value > 0 && st->lyrid != NULL_DID) {
        GEN_RAISE(edt__notes_show_note(edt_num, st->lyrid, value - 1));
        GEN_RAISE(gui__page_set_sensitivity(st->page_num, "one_note_e", 1));
    } else {
        GEN_RAISE(edt__notes_show_note(edt_num, st->lyrid, -1));
        GEN_RAISE(gui__page_set_sensitivity(st->page_num, "one_note_e", 0));
    }
    return E_OK;
}

/* edt__notes_show_layer
 *     The layer's name and its number of notes (" %d" below 10). */
int edt__notes_show_layer(int edt_num)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    const int pd = st->page_num;
    if (pd == -1)
        return E_OK;
    char lname[LEN_NAME + 1] = "";
    if (st->lyrid != NULL_DID)
        GEN_RAISE(edt__lyr_prop_name(st->lyrid, lname));
    GEN_RAISE(gui__page_set_text(pd, "layer", lname));
    if (st->lyrid != NULL_DID) {
        int num = 0;
        GEN_RAISE(notes_count(st->lyrid, &num));
        char count[32];
        // A count below 10 gets a leading space, so 7 shows as " 7" and 12 as "12". Without a
        // layer, lyr_lab keeps its previous text.
        std::snprintf(count, sizeof(count), num < 10 ? " %d" : "%d", num);
        GEN_RAISE(edt__gdisp_page_text(pd, "lyr_lab", count));
    }
    return E_OK;
}

/* edt__notes_set_layer
 *     The named layer (empty: none) becomes the popup's; a name the editor
 *     does not have is "Layer : %s" (154002) and the field shows the old. */
int edt__notes_set_layer(int edt_num, const char *name)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (name), ARG);
    // An empty name removes the layer, which also removes the current note.
    if (name[0] == '\0') {
        st->lyrid = NULL_DID;
        st->prev = st->cur;
        st->cur = -1;
    } else {
        int lyrid = NULL_DID;
        GEN_RAISE(edt__lyr_find_by_name(edt_num, name, &lyrid));
        // An unknown name changes no state. The field is rewritten with the old layer's name
        // before the status is returned.
        if (lyrid == NULL_DID) {
            gen__err_ext_set(EDT_NOTES_STATUS_NO_LYR, "Layer : %s", name);
            GEN_RAISE(edt__notes_show_layer(edt_num));
            return EDT_NOTES_STATUS_NO_LYR;
        }
        // Choosing the shown layer again keeps the current note and the mode.
        if (lyrid != st->lyrid) {
            st->lyrid = lyrid;
            st->prev = st->cur;
            st->cur = -1;
            st->mode = st->stage = 0;
        }
    }
    GEN_RAISE(drop_cur_if_hidden(edt_num, st));
    GEN_RAISE(edt__notes_refresh(edt_num));
    // The items are redrawn because the markers follow the popup's layer.
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__notes_set_user
 *     Empty or "*" clears the user filter; any other name must be a known
 *     user (any case; 154006 else), kept as the list writes it. */
int edt__notes_set_user(int edt_num, const char *name)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (name), ARG);
    // The kept name is at most 64 characters, since gen__str_ncpy is given one less than the
    // buffer size.
    char user[65] = "";
    if (name[0] != '\0' && std::strcmp(name, "*") != 0) {
        char **names = nullptr;
        int num = 0;
        GEN_RAISE(known_users(&names, &num));
        const int num_names = num;
        int i = 0;
        // The lookup is a linear search that ignores case. The stored name is the list's spelling,
        // so "ADMIN" is kept as the list writes it.
        while (i < num_names && strcasecmp(names[i], name) != 0)
            i++;
        if (i < num_names)
            gen__str_ncpy(user, names[i], sizeof(user) - 1);
        // The list is freed before the assertion, so an unknown name returns EDT_NOTES_STATUS_USER
        // without leaking it.
        if (names)
            gen__str_list_free(names, num);
        GEN_ASSERT((i<num_names), EDT_NOTES_STATUS_USER);
    }
    // A name that differs only in case from the current filter changes nothing and causes no
    // redraw.
    if (strcasecmp(user, st->user) == 0)
        return E_OK;
    std::strcpy(st->user, user);
    // Clearing the filter cannot hide the current note, so it is checked only when a user is set.
    if (st->user[0] != '\0')
        GEN_RAISE(drop_cur_if_hidden(edt_num, st));
    GEN_RAISE(edt__notes_refresh(edt_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    return E_OK;
}

/* edt__notes_day_bounds
 *     Local midnight of the day of a time and of the following day. */
int edt__notes_day_bounds(long long now, int *from_p, int *to_p)
{
    GEN_ASSERT(L_PTR (from_p) && L_PTR (to_p), ARG);
    time_t t = (time_t)now;
    struct tm day {};
    GEN_ASSERT(localtime_r(&t, &day) != nullptr, ARG);
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // tm_isdst -1 lets mktime decide whether daylight saving applies at midnight.
    day.tm_isdst = -1;
    struct tm next = day;
    // mktime normalises the overflowed day. For example, day 31 of a 31-day month becomes day 1 of
    // the next month.
    next.tm_mday += 1;
    const time_t a = mktime(&day), b = mktime(&next);
    GEN_ASSERT(a != (time_t)-1 && b != (time_t)-1, ARG);
    *from_p = (int)a;
    *to_p = b > INT_MAX ? INT_MAX : (int)b;
    return E_OK;
}

/* edt__notes_set_date
 *     A date of style 2 ("%d/%m/%Y", any one separator) or "today" (local
 *     midnight for From, the next midnight for To); empty or "*" removes the
 *     bound. A text that is no date: 154004 (From) or 154005 (To). */
int edt__notes_set_date(int edt_num, int to, const char *text)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (text), ARG);
    // The bound is cleared before the text is parsed, so a rejected text leaves it open. It then
    // returns the From or To status.
    int *bound = to ? &st->to_time : &st->from_time;
    *bound = to ? EDT_NOTES_NO_BOUND : 0;
    if (text[0] != '\0' && std::strcmp(text, "*") != 0) {
        long long value = 0;
        if (gen__str_text_to_date(text, 2, &value) != E_OK || value == -1)
            return to ? EDT_NOTES_STATUS_TO : EDT_NOTES_STATUS_FROM;
        // The parser's -6 result is replaced with today's bounds: the day's start for From and the
        // next day's start for To.
        if (value == -6) {
            int from = 0, next = 0;
            GEN_RAISE(edt__notes_day_bounds((long long)std::time(nullptr), &from, &next));
            value = to ? next : from;
        }
        *bound = value < 0 ? 0 : value > INT_MAX ? INT_MAX : (int)value;
    }
    // Only a set bound can hide notes, so only then is the current note checked.
    if (*bound != 0 && *bound != EDT_NOTES_NO_BOUND)
        GEN_RAISE(drop_cur_if_hidden(edt_num, st));
    GEN_RAISE(edt__notes_refresh(edt_num));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    GEN_RAISE(edt__notes_enter_state(edt_num));
    return E_OK;
}

/* Steps to the next (dir 1) or previous (-1) passing note across the
 * step's layers (component layers left out); the bell at the end. */
static int notes_step(int edt_num, int dir)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    std::vector<int> ids;
    GEN_RAISE(lyrids_of(edt_num, false, &ids, nullptr));
    // A step with no layers only rings the bell.
    if (ids.empty()) {
        edt__gdi_beep(50);
        return E_OK;
    }
    int li = -1;
    int cur = st->cur;
    // Without a popup layer, the step starts before the first layer's first note (forward) or
    // after the last layer's last note (back).
    if (st->lyrid == NULL_DID) {
        li = dir > 0 ? 0 : (int)ids.size() - 1;
        cur = -1;
    } else {
        // A popup layer missing from this list, such as a component layer, leaves li at -1, and
        // the loop then only rings the bell.
        for (size_t i = 0; i < ids.size(); i++)
            if (ids[i] == st->lyrid)
                li = (int)i;
    }
    int num = 0;
    if (li >= 0)
        GEN_RAISE(notes_count(ids[li], &num));
    // Forward starts one past the current note. Back starts one before it, or at the last note
    // when there is no current note. With cur 2, going back starts at 1.
    int ind = dir > 0 ? cur + 1 : (cur == -1 ? num - 1 : cur - 1);
    for (;;) {
        if (li < 0) {
            edt__gdi_beep(50);
            return E_OK;
        }
        GEN_RAISE(notes_count(ids[li], &num));
        // An out-of-range index moves to the neighbouring layer, at its first or last note. An
        // empty layer is skipped because both starts are out of range for 0 notes. With layers A
        // (3 notes), B (0) and C (2), next from A's note 2 lands on C's note 0.
        if (ind < 0 || ind >= num) {
            li += dir;
            if (li < 0 || li >= (int)ids.size()) {
                edt__gdi_beep(50);
                return E_OK;
            }
            GEN_RAISE(notes_count(ids[li], &num));
            ind = dir > 0 ? 0 : num - 1;
            continue;
        }
        int passes = 0;
        GEN_RAISE(edt__notes_passes(edt_num, ind, ids[li], &passes));
        if (passes)
            break;
        ind += dir;
    }
    // same is taken before lyrid changes. On the same layer only the current note's marker is
    // redrawn; a new layer needs all items redrawn.
    const bool same = ids[li] == st->lyrid;
    st->prev = st->cur;
    st->cur = ind;
    st->lyrid = ids[li];
    // The pan happens before the refresh, so the view already shows the note when the popup
    // updates.
    if (st->pan)
        GEN_RAISE(pan_to_note(edt_num, st->lyrid, ind));
    GEN_RAISE(edt__notes_refresh(edt_num));
    if (same) {
        GEN_RAISE(edt__notes_redraw_current(edt_num));
        GEN_RAISE(gui__x_refresh());
    } else {
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
        if (st->pan)
            GEN_RAISE(gui__x_refresh());
    }
    return E_OK;
}

int edt__notes_prev(int edt_num)
{
    GEN_RAISE(notes_step(edt_num, -1));
    return E_OK;
}

int edt__notes_next(int edt_num)
{
    GEN_RAISE(notes_step(edt_num, 1));
    return E_OK;
}

/* edt__notes_passes
 *     Whether a note of a layer exists and passes the popup's filter. */
int edt__notes_passes(int edt_num, int ind, int lyrid, int *passes_p)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (passes_p), ARG);
    *passes_p = 0;
    if (ind == -1 || lyrid == NULL_DID)
        return E_OK;
    int notid = NULL_DID, num = 0;
    GEN_RAISE(dml__notes_get_notid(lyrid, &notid));
    if (notid == NULL_DID)
        return E_OK;
    // Indexes outside the layer's notes count as not passing instead of failing.
    GEN_RAISE(dml__notes_num(notid, &num));
    if (ind < 0 || ind >= num)
        return E_OK;
    dml_note_struc note{};
    GEN_RAISE(dml__notes_get(notid, ind, &note));
    *passes_p = st->from_time < note.cre_time && note.cre_time < st->to_time &&
                (st->user[0] == '\0' || strcasecmp(st->user, note.user) == 0);
    dml__notes_free_note(&note);
    return E_OK;
}

/* edt__notes_list_pos
 *     The list position of a note: passing notes up to it, minus one (a
 *     hidden note gives the last passing one's). */
int edt__notes_list_pos(int edt_num, int ind, int *pos_p)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st) && L_PTR (pos_p), ARG);
    *pos_p = -1;
    if (st->lyrid == NULL_DID || ind == -1)
        return E_OK;
    int num = 0;
    GEN_RAISE(notes_count(st->lyrid, &num));
    int passes = 0, count = 0;
    GEN_RAISE(edt__notes_passes(edt_num, ind, st->lyrid, &passes));
    // A hidden note counts the passing notes up to the layer's last note. Suppose notes 0 to 4
    // where 0, 2 and 3 pass: index 3 gives position 2, and the hidden index 1 also gives 2.
    const int last = passes ? ind : num - 1;
    for (int i = 0; i <= last && i < num; i++) {
        int p = 0;
        GEN_RAISE(edt__notes_passes(edt_num, i, st->lyrid, &p));
        count += p;
    }
    *pos_p = count - 1;
    return E_OK;
}

/* edt__notes_pan_to
 *     Centres the main drawing area on a point and redraws the editor. */
int edt__notes_pan_to(int edt_num, int x, int y)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR (edt), ARG);
    const int gd = edt->main_da[0].gd;
    // A negative gd means there is no main drawing area, so nothing is panned.
    if (gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_set_limits_center(gd, x, y));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    return E_OK;
}

/* edt__notes_update_buttons
 *     The note field's sensitivity, the active mode's highlight, the special
 *     chooser (add mode only) and, in the viewer, the user filter off. */
int edt__notes_update_buttons(int edt_num)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    const int pd = st->page_num;
    if (pd == -1)
        return E_OK;
    int one = 0;
    // In add mode a selected list item makes the note field sensitive even without a current note.
    if (st->mode == 2) {
        int value = 0;
        GEN_RAISE(gui__util_get_list_data(pd, "list", &value));
        one = value > 0;
    }
    GEN_RAISE(gui__page_set_sensitivity(pd, "one_note_e", st->cur != -1 || one ? 1 : 0));
    static const char *const buttons[6] = {nullptr, "notes_select", "notes_add", "notes_move", "notes_copy",
                                           "notes_delete"};
    // Mode m lights the m-th name in this table. Every other mode button goes back to BG_MODE, and
    // mode 0 leaves none lit.
    for (int m = 1; m <= 5; m++)
        GEN_RAISE(edt__notes_highlight(pd, buttons[m], m == st->mode));
    /* the special text and the user filter stay in sight, greyed while they
     * cannot be used */
    GEN_RAISE(gui__page_set_enabled(pd, "special", st->mode == 2 ? 1 : 0));
    if (csn__ver_is_view_only(0)) {
        GEN_RAISE(gui__page_set_enabled(pd, "user_pb", 0));
        GEN_RAISE(gui__page_set_enabled(pd, "user", 0));
    }
    return E_OK;
}

int edt__notes_highlight(int pd, const char *name, int on)
{
    // This only sets the background colour. The button keeps working the same way.
    GEN_RAISE(gui__page_set_bg_color(pd, name, on ? BG_HIGHLIGHT : BG_MODE));
    return E_OK;
}

/* edt__notes_list_selected
 *     The list's selection: one item makes its note current (centred with
 *     pan on); none clears the current note. */
int edt__notes_list_selected(int edt_num, const int *data, int num)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // Anything but exactly one selected item, or no popup layer, clears the current note. prev
    // keeps the old index in both cases.
    if (num == 1 && L_PTR(data) && st->lyrid != NULL_DID) {
        st->prev = st->cur;
        // The selected data is the note index plus one, as set by edt__notes_fill_list.
        st->cur = data[0] - 1;
        if (st->pan)
            GEN_RAISE(pan_to_note(edt_num, st->lyrid, st->cur));
        GEN_RAISE(edt__notes_show_note(edt_num, st->lyrid, st->cur));
    } else {
        st->prev = st->cur;
        st->cur = -1;
        GEN_RAISE(edt__notes_show_note(edt_num, st->lyrid, -1));
    }
    // Only the current marker is redrawn, because the layer does not change here.
    GEN_RAISE(edt__notes_redraw_current(edt_num));
    GEN_RAISE(edt__notes_update_buttons(edt_num));
    GEN_RAISE(gui__x_refresh());
    return E_OK;
}

/* edt__notes_close
 *     Hides the popup; the markers go with the next item redraw; the editor
 *     returns to its control page's mouse mode. */
int edt__notes_close(int edt_num)
{
    edt_notes_state_struc *st = edt__notes_state(edt_num);
    GEN_ASSERT(L_PTR (st), ARG);
    // Any mode and its stage end before the page is hidden, so reopening starts without a mode.
    st->stage = st->mode = 0;
    GEN_RAISE(edt__gdisp_rb_clear(edt_num));
    if (st->page_num != -1)
        GEN_RAISE(gui__page_hide(st->page_num));
    // The page is hidden first, so this redraw of the items already runs with the popup no longer
    // shown.
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    GEN_RAISE(edt__gdi_apply_mouse_mode(edt_num));
    return E_OK;
}
