/* edt_lyr_n2l.cpp
 *     The "Netlist to Layers" popup of the editor menu: the fields of the
 *     command netlist2layer, whose layer names default to the chosen
 *     netlist's short name until the user types (or, for top and through,
 *     chooses) a name of his own, which the editor window's record keeps. */
#include "edt_lyr_tools_p.h"

#include <string>

using namespace edt_lyr_p;

namespace {

const char *const COMM = "netlist2layer";

/* The short names of the netlists, by option index. */
const char *const short_names[4] = {"cadnet", "refnet", "curnet", "curcad"};

const char *short_name(int netlist)
{
    return short_names[netlist < 0 || netlist > 3 ? 1 : netlist];
}

int editor_of(int pd, edt_struc **edt_p)
{
    const int edt_num = page_editor(pd);
    edt_struc *edt = rec(edt_num);
    *edt_p = edt;
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    GEN_ASSERT(L_PTR(edt->g.n2l_p), EDT_LYR_STATUS_ARG);
    return E_OK;
}

/* Shows the hole size field (staggered No) or hides it. */
int staggered_forms(int pd, int staggered)
{
    if (staggered == 1) {
        GEN_RAISE(gui__page_set_sensitive(pd, "hole_size_data_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "hole_size_emp_form"));
    } else {
        GEN_RAISE(gui__page_set_sensitive(pd, "hole_size_emp_form"));
        GEN_RAISE(gui__page_set_insensitive(pd, "hole_size_data_form"));
    }
    return E_OK;
}

/* The default names of the netlist for every name the user did not set. */
int defaults(int edt_num, const edt_n2l_struc *n2l, int netlist)
{
    const std::string s = short_name(netlist);
    if (!n2l->top_set)
        GEN_RAISE(set_text(edt_num, COMM, "top_layer", (s + ".top").c_str()));
    if (!n2l->bot_set)
        GEN_RAISE(set_text(edt_num, COMM, "bot_layer", (s + ".bot").c_str()));
    if (!n2l->thr_set)
        GEN_RAISE(set_text(edt_num, COMM, "through_layer", (s + ".thr").c_str()));
    if (!n2l->inn_set)
        GEN_RAISE(set_text(edt_num, COMM, "inner_layer_prefix", s.c_str()));
    return E_OK;
}

int refresh(int edt_num)
{
    int screen = -1;
    GEN_RAISE(gui__screen_find(edt_num, COMM, &screen));
    GEN_ASSERT(screen >= 0, EDT_LYR_STATUS_ARG);
    GEN_RAISE(gui__screen_refresh(screen));
    return E_OK;
}

int choose_top(int edt_num, const char *name)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(edt->g.n2l_p), EDT_LYR_STATUS_ARG);
    if (!edt->g.n2l_p->thr_set)
        GEN_RAISE(edt__lyr_netlist2layer_set_field(edt_num, "through_layer", name));
    GEN_RAISE(edt__lyr_netlist2layer_set_field(edt_num, "top_layer", name));
    return E_OK;
}
int choose_bot(int edt_num, const char *name)
{
    return edt__lyr_netlist2layer_set_field(edt_num, "bot_layer", name);
}
int choose_through(int edt_num, const char *name)
{
    return edt__lyr_netlist2layer_set_field(edt_num, "through_layer", name);
}

const char *netlist_texts[] = {"CAD", "Reference", "Current", "Current based CAD"};
const char *yes_no_texts[] = {"Yes  ", "No   "};
gui_page_opt_struc netlist_opt = option(netlist_texts, 4), staggered_opt = option(yes_no_texts, 2),
                   finished_opt = option(yes_no_texts, 2), optimised_opt = option(yes_no_texts, 2),
                   comment_opt = option(yes_no_texts, 2);
gui_page_textf_struc hole_text = textf(16), top_text = textf(20), bot_text = textf(20), thr_text = textf(20),
                     inn_text = textf(20);
gui_page_e_struc emp_kids[1], data_kids[2], hole_kids[3], elems[15];
gui_page_struc page{};

void build()
{
    static bool built = false;
    if (built)
        return;
    built = true;
    gui_page_cb changed = edt__lyr_netlist2layer_changed_cb, list = edt__lyr_netlist2layer_list_cb;
    emp_kids[0] = gui_page_e_struc{};
    data_kids[0] = el(GUI_PAGE_E_TEXTF, "hole_size", "Default hole size  :  ", 0, nullptr, &hole_text);
    data_kids[1] = gui_page_e_struc{};
    hole_kids[0] = el(GUI_PAGE_E_FORM, "hole_size_emp_form", nullptr, 0, nullptr, emp_kids);
    hole_kids[1] = el(GUI_PAGE_E_FORM, "hole_size_data_form", nullptr, 0, nullptr, data_kids);
    hole_kids[2] = gui_page_e_struc{};
    int n = 0;
    elems[n++] = el(GUI_PAGE_E_OPTION, "netlist", "Netlist            :  ", 0, nullptr, &netlist_opt);
    elems[n++] = el(GUI_PAGE_E_OPTION, "staggered", "Staggered : ", 0, nullptr, &staggered_opt);
    elems[n++] = el(GUI_PAGE_E_OPTION, "finished", "Finished : ", 0, nullptr, &finished_opt);
    elems[n++] = el(GUI_PAGE_E_OPTION, "optimised", "Optimized : ", 0, nullptr, &optimised_opt);
    elems[n++] = el(GUI_PAGE_E_OPTION, "comment", "Comment  : ", 0, nullptr, &comment_opt);
    elems[n++] = el(GUI_PAGE_E_FORM, "hole_size_form", nullptr, 0, nullptr, hole_kids);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "top_layer_pb", "Top layer  name    : ", 0, list, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "top_layer", nullptr, 1, changed, &top_text);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "bot_layer_pb", "Bottom layer  name : ", 0, list, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "bot_layer", nullptr, 1, nullptr, &bot_text);
    elems[n++] = el(GUI_PAGE_E_BUTTON, "through_layer_pb", "Through layer  name: ", 0, list, nullptr);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "through_layer", nullptr, 1, changed, &thr_text);
    elems[n++] = el(GUI_PAGE_E_TEXTF, "inner_layer_prefix", "Inner layer prefix  : ", 0, changed, &inn_text);
    elems[n++] = gui_page_e_struc{};
    page.bg = 328068;
}

gui_page_cb changed_cb = edt__lyr_netlist2layer_changed_cb;
gui_screen_field_u_struc fields[] = {
    {"netlist", "netlist2layer", "netlist", 0, 0, nullptr, changed_cb},
    {"staggered", "netlist2layer", "staggered", 0, 0, nullptr, changed_cb},
    /* the default hole size is the one distance of the command */
    {"hole_size", "netlist2layer", "hole_size", 0, 0, edt__lyr_size_format, nullptr},
    {"finished", "netlist2layer", "finished", 0, 0, nullptr, nullptr},
    {"optimised", "netlist2layer", "optimised", 0, 0, nullptr, nullptr},
    {"comment", "netlist2layer", "comment", 0, 0, nullptr, nullptr},
    {"top_layer", "netlist2layer", "top_layer", 0, 0, nullptr, changed_cb},
    {"bot_layer", "netlist2layer", "bot_layer", 0, 0, nullptr, changed_cb},
    {"through_layer", "netlist2layer", "through_layer", 0, 0, nullptr, changed_cb},
    {"inner_layer_prefix", "netlist2layer", "inner_layer_prefix", 0, 0, nullptr, changed_cb},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *comms[] = {"netlist2layer", nullptr};

} // namespace

/* edt__lyr_n2l_alloc
 *     The editor window's netlist-to-layers record, every name unset.
 * Returns 0, or 131001 for a failed allocation. */
int edt__lyr_n2l_alloc(edt_struc *edt)
{
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    edt__lyr_n2l_free(edt);
    void *p = GEN_MALLOC(sizeof(edt_n2l_struc));
    GEN_ASSERT(L_PTR(p), EDT_LYR_STATUS_ARG);
    edt->g.n2l_p = (edt_n2l_struc *)p;
    *edt->g.n2l_p = edt_n2l_struc{};
    return E_OK;
}

void edt__lyr_n2l_free(edt_struc *edt)
{
    if (L_PTR(edt) && edt->g.n2l_p) {
        GEN_FREE(edt->g.n2l_p);
        edt->g.n2l_p = nullptr;
    }
}

/* edt__lyr_netlist2layer_popup
 *     Opens the "Netlist to Layers" popup at an element of a parent page:
 *     every empty layer name takes the netlist's default (and counts as not
 *     set), the prefix too while the user never typed one; the hole size
 *     shows for staggered No. Returns 0, 131001, or a callee's status (8008
 *     while no command table holds netlist2layer). */
int edt__lyr_netlist2layer_popup(int edt_num, int parent_pd, const char *parent_name)
{
    edt_struc *edt = rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_LYR_STATUS_ARG);
    GEN_ASSERT(L_PTR(edt->g.n2l_p), EDT_LYR_STATUS_ARG);
    edt_n2l_struc *n2l = edt->g.n2l_p;
    char top[LEN_NAME + 1] = "", bot[LEN_NAME + 1] = "", thr[LEN_NAME + 1] = "", inn[LEN_NAME + 1] = "";
    int netlist = 1, staggered = 0;
    GEN_RAISE(get_option(edt_num, COMM, "netlist", &netlist));
    GEN_RAISE(get_name(edt_num, COMM, "top_layer", top, EDT_LYR_STATUS_ARG,
                       "(STRLEN(top) <= (sizeof(top_layer_name)-1))"));
    GEN_RAISE(get_name(edt_num, COMM, "bot_layer", bot, EDT_LYR_STATUS_ARG,
                       "(STRLEN(bot) <= (sizeof(bot_layer_name)-1))"));
    GEN_RAISE(get_name(edt_num, COMM, "through_layer", thr, EDT_LYR_STATUS_ARG,
                       "(STRLEN(thr) <= (sizeof(thr_layer_name)-1))"));
    GEN_RAISE(get_name(edt_num, COMM, "inner_layer_prefix", inn, EDT_LYR_STATUS_ARG,
                       "(STRLEN(inn) <= (sizeof(inn_layer_name)-1))"));
    build();
    gui_screen_u_struc desc{fields, comms, 255, edt__lyr_netlist2layer_confirm, nullptr};
    int screen = -1;
    GEN_RAISE(gui__screen_create(COMM, &desc, &page, elems, edt_num, edt_num, GEN_NLS_KEY("Netlist to Layers"),
                                 edt->units, parent_pd, parent_name, 0, 0, 430, 0, &screen));
    int pd = -1;
    GEN_RAISE(gui__screen_page_num(screen, &pd));
    if (netlist < 0 || netlist > 3)
        netlist = 1;
    GEN_RAISE(get_option(edt_num, COMM, "staggered", &staggered));
    GEN_RAISE(staggered_forms(pd, staggered));
    if (top[0] == '\0')
        n2l->top_set = 0;
    if (bot[0] == '\0')
        n2l->bot_set = 0;
    if (thr[0] == '\0')
        n2l->thr_set = 0;
    const std::string s = short_name(netlist);
    if (top[0] == '\0')
        GEN_RAISE(set_text(edt_num, COMM, "top_layer", (s + ".top").c_str()));
    if (bot[0] == '\0')
        GEN_RAISE(set_text(edt_num, COMM, "bot_layer", (s + ".bot").c_str()));
    if (thr[0] == '\0')
        GEN_RAISE(set_text(edt_num, COMM, "through_layer", (s + ".thr").c_str()));
    if (!n2l->inn_set)
        GEN_RAISE(set_text(edt_num, COMM, "inner_layer_prefix", s.c_str()));
    GEN_RAISE(refresh(edt_num));
    return E_OK;
}

/* edt__lyr_netlist2layer_set_field: a list's choice into the popup. */
int edt__lyr_netlist2layer_set_field(int edt_num, const char *field, const char *text)
{
    GEN_RAISE(set_field(edt_num, COMM, field, text));
    return E_OK;
}

/* edt__lyr_netlist2layer_changed_cb
 *     The popup's changes: a new netlist gives its defaults to every name
 *     the user did not set; staggered shows or hides the hole size; a typed
 *     name counts as set (a typed top also becomes the through name while
 *     that was never set). Returns 0, 131001, 138001, or a callee's status. */
int edt__lyr_netlist2layer_changed_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    const std::string e = name ? name : "";
    if (e == "staggered") {
        GEN_ASSERT(L_PTR(resp) && resp->r.opt.num == 1, EDT_LYR_OPTION_STATUS_ARG);
        GEN_RAISE(staggered_forms(pd, resp->r.opt.opts[0]));
        return E_OK;
    }
    edt_struc *edt = nullptr;
    GEN_RAISE(editor_of(pd, &edt));
    const int edt_num = edt->num;
    edt_n2l_struc *n2l = edt->g.n2l_p;
    if (e == "netlist") {
        int netlist = 1;
        GEN_RAISE(get_option(edt_num, COMM, "netlist", &netlist));
        GEN_RAISE(defaults(edt_num, n2l, netlist));
        GEN_RAISE(refresh(edt_num));
    } else if (e == "top_layer") {
        n2l->top_set = 1;
        if (!n2l->thr_set) {
            char top[LEN_NAME + 1] = "";
            GEN_RAISE(get_name(edt_num, COMM, "top_layer", top, EDT_LYR_STATUS_ARG,
                               "(STRLEN(top) <= (sizeof(top_layer_name)-1))"));
            GEN_RAISE(edt__lyr_netlist2layer_set_field(edt_num, "through_layer", top));
        }
    } else if (e == "bot_layer") {
        n2l->bot_set = 1;
    } else if (e == "through_layer") {
        n2l->thr_set = 1;
    } else if (e == "inner_layer_prefix") {
        n2l->inn_set = 1;
    }
    return E_OK;
}

/* edt__lyr_netlist2layer_list_cb
 *     The list buttons: the editor's layers for the top, bottom and through
 *     names; a chosen top also becomes the through name while that was
 *     never set, and opening the through list marks it set. */
int edt__lyr_netlist2layer_list_cb(int pd, const char *name, gui_page_resp_struc *)
{
    edt_struc *edt = nullptr;
    GEN_RAISE(editor_of(pd, &edt));
    const std::string e = name ? name : "";
    if (e == "top_layer_pb") {
        GEN_RAISE(list_lyrs(pd, -1, choose_top));
    } else if (e == "bot_layer_pb") {
        GEN_RAISE(list_lyrs(pd, -1, choose_bot));
    } else {
        GEN_ASSERT(e == "through_layer_pb", EDT_LYR_STATUS_ARG);
        edt->g.n2l_p->thr_set = 1;
        GEN_RAISE(list_lyrs(pd, -1, choose_through));
    }
    return E_OK;
}

/* edt__lyr_netlist2layer_confirm
 *     An existing top layer runs the command at once; a missing one is
 *     offered for creation. Returns 0, 131013 for No, 131001, or a callee's
 *     status. */
int edt__lyr_netlist2layer_confirm(int, int edt_num, int, const char *)
{
    int stpid = NULL_DID;
    GEN_RAISE(edt__data_stpid(edt_num, &stpid));
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(get_name(edt_num, COMM, "top_layer", name, EDT_LYR_CONFIRM_STATUS_ARG,
                       "(STRLEN(name2) <= (sizeof(name)-1))"));
    int lyrid = NULL_DID;
    GEN_RAISE(find_lyr(stpid, name, &lyrid));
    if (lyrid != NULL_DID)
        return E_OK;
    GEN_RAISE(ask_named(edt_num, GEN_NLS_KEY("Layer - %s does not exist. Create it ?"), name));
    return E_OK;
}

/* edt__lyr_size_format
 *     The text of a distance field: its world value in mils, or in microns
 *     when the units are metric. Returns 0, or the data model's status. */
int edt__lyr_size_format(int, int, int, int units, void *number, char *text)
{
    GEN_ASSERT(L_PTR(number) && L_PTR(text), EDT_LYR_STATUS_ARG);
    GEN_RAISE(dml__data_val2str(*(const int *)number, units != 0 ? 1 : 0, 1, 0, text));
    return E_OK;
}
