/* edt_eda_edit_popup.cpp
 *     The popups in which the user enters the values of the component
 *     edits: the CPN popup, the chosen-AVL popup and the rename popup, each
 *     a screen bound to its command, with their confirmations; the
 *     selection lists that fill them (CPNs, Vendor+MPN lines, component
 *     names), the formatted AVL lines of a component, the "View
 *     Package(s)" display, the feature pick of the rename popup and the
 *     BOM path browse. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

#define POPUP_FAIL(cond_text)                                                                                        \
    do {                                                                                                             \
        gen__log_report("INTERNAL", cond_text " at %s %d\n", __FILE__, __LINE__);                                   \
        gen__err_sound();                                                                                            \
        return EDT_EDA_STATUS_ARG;                                                                                   \
    } while (0)

const char *const popup_font = "cbr12";

/* set_cpn_ipn holds the IPN of a CPN chosen from the list. */
int ipn_from_list = 0;
/* The package display of "View Package(s)" is open. */
int pkg_display_open = 0;

/* The texts of the list popup that is open (they must live as long as it). */
std::vector<std::string> list_texts;
std::vector<const char *> list_items;

void list_fill(const std::vector<std::string> &texts)
{
    list_texts = texts;
    list_items.clear();
    for (const std::string &t : list_texts)
        list_items.push_back(t.c_str());
}

gui_page_e_struc elem(unsigned int type, const char *name, const char *text, short row, void *ext)
{
    gui_page_e_struc e{};
    e.type = type;
    e.name = name;
    e.bg = e.fg = -1;
    e.font = popup_font;
    e.text = text;
    e.row = row;
    e.min_height = e.max_height = e.min_width = e.max_width = -1;
    e.ext = ext;
    e.sensitive = 1;
    return e;
}

gui_page_textf_struc textf(int columns, gui_page_cb changed, gui_page_cb button)
{
    gui_page_textf_struc t{};
    t.columns = columns;
    t.rows = 1;
    t.font = popup_font;
    t.changed_cb = changed;
    t.label_mode = button ? 2 : 0;
    t.button_cb = button;
    return t;
}

/* ---- the CPN popup ---- */

gui_page_textf_struc cpn_text = textf(20, edt__eda_set_cpn_changed_cb, edt__eda_cpn_list_cb);
gui_page_textf_struc cpn_ipn_text = textf(20, nullptr, nullptr);
gui_page_textf_struc cpn_rev_text = textf(20, nullptr, nullptr);
gui_page_e_struc cpn_elems[] = {elem(GUI_PAGE_E_TEXTF, "set_cpn", "CPN      :", 0, &cpn_text),
                                elem(GUI_PAGE_E_TEXTF, "set_cpn_ipn", "IPN      :", 0, &cpn_ipn_text),
                                elem(GUI_PAGE_E_TEXTF, "set_cpn_rev", "revision :", 0, &cpn_rev_text),
                                elem(GUI_PAGE_E_LABELS, "rev_label", "(.user_bom_rev)", 1, nullptr),
                                {}};
gui_screen_field_u_struc cpn_fields[] = {{"set_cpn", "set_comp_new_cpn", "set_cpn", 0, 0, nullptr, nullptr},
                                         {"set_cpn_ipn", "set_comp_new_cpn", "set_cpn_ipn", 0, 0, nullptr, nullptr},
                                         {"set_cpn_rev", "set_comp_new_cpn", "set_cpn_rev", 0, 0, nullptr, nullptr},
                                         {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *cpn_comms[] = {"set_comp_new_cpn", nullptr};

/* ---- the chosen-AVL popup ---- */

gui_page_textf_struc avl_text = textf(30, nullptr, edt__eda_vmpn_list_cb);
gui_page_e_struc avl_elems[] = {elem(GUI_PAGE_E_TEXTF, "vendor_mpn", "Vendor+MPN    :", 0, &avl_text), {}};
gui_screen_field_u_struc avl_fields[] = {{"vendor_mpn", "set_comp_chosen_avl", "vendor_mpn", 0, 0, nullptr, nullptr},
                                         {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *avl_comms[] = {"set_comp_chosen_avl", nullptr};

/* ---- the rename popup ---- */

int rename_pick_cb(int pd, const char *name, gui_page_resp_struc *resp);

gui_page_textf_struc name_text = textf(10, nullptr, edt__eda_comp_name_list_cb);
gui_page_textf_struc new_name_text = textf(10, nullptr, nullptr);
gui_page_e_struc rename_elems[] = {elem(GUI_PAGE_E_PIXBUTTON, "name_sel", "sym_sel", 0, nullptr),
                                   elem(GUI_PAGE_E_TEXTF, "name", "Name     :", 1, &name_text),
                                   elem(GUI_PAGE_E_TEXTF, "new_name", "New Name     :", 0, &new_name_text),
                                   {}};
gui_screen_field_u_struc rename_fields[] = {{"name", "rename_component", "name", 0, 0, nullptr, nullptr},
                                            {"new_name", "rename_component", "new_name", 0, 0, nullptr, nullptr},
                                            {nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr}};
const char *rename_comms[] = {"rename_component", nullptr};

bool rename_table_ready = false;

/* Opens (or finds again) a screen of an editor under the caller's element. */
int open_screen(int edt_num, int parent_pd, const char *elem_name, const char *name, const char *title, int width,
                gui_screen_field_u_struc *fields, const char **comms, gui_screen_before_rtn before,
                gui_page_e_struc *elems, int *screen_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        POPUP_FAIL("(L_PTR(edt))");
    gui_screen_u_struc desc{fields, comms, 7, before, nullptr};
    gui_page_struc page{};
    page.bg = -1;
    int s = -1;
    GEN_RAISE(gui__screen_create(name, &desc, &page, elems, edt_num, 0, title, edt->units,
                                 parent_pd >= 0 ? parent_pd : edt->page, elem_name ? elem_name : "", 0, 0, width, 0,
                                 &s));
    if (screen_p)
        *screen_p = s;
    return E_OK;
}

/* The editor of a popup page (its screen's group). */
int editor_of(int pd, int *edt_num_p)
{
    int s = -1;
    GEN_RAISE(gui__screen_of_page(pd, &s));
    int group = -1;
    GEN_RAISE(gui__page_get_data(pd, &group));
    if (!L_PTR(edt__data_rec(group)))
        POPUP_FAIL("(L_PTR(edt__data_rec(group)))");
    *edt_num_p = group;
    return E_OK;
}

int editor_eda(int edt_num, int *edaid_p)
{
    const edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        POPUP_FAIL("(L_PTR(edt))");
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, edaid_p));
    return E_OK;
}

/* The first selected component of the default component layers, top side
 * first; comp_num -1 when none is selected. */
int first_selected(int edaid, int *side_p, int *comp_num_p)
{
    *side_p = *comp_num_p = -1;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, 0, 1, &lyrid));
        if (lyrid == NULL_DID)
            continue;
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
        for (int n = 0; n < num; n++) {
            int selected = 0;
            GEN_RAISE(dml__eda_is_comp_selected(edaid, side, n, &selected));
            if (selected) {
                *side_p = side;
                *comp_num_p = n;
                return E_OK;
            }
        }
    }
    return E_OK;
}

/* The text of an AVL line before its last "=", without trailing blanks. */
std::string vmpn_of_line(const char *line)
{
    std::string t = line ? line : "";
    const size_t eq = t.rfind('=');
    if (eq != std::string::npos)
        t.erase(eq);
    const size_t end = t.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : t.substr(0, end + 1);
}

int screen_cmd(int group, const char *command, int *cnum_p)
{
    if (!(L_PTR(command) && L_PTR(edt__data_rec(group))))
        POPUP_FAIL("(L_PTR(command) && L_PTR(edt__data_rec(group)))");
    if (gen__line_find_do(command, group, 1, 0, cnum_p) != E_OK || !L_CNUM(*cnum_p))
        POPUP_FAIL("(L_CNUM(cnum))");
    return E_OK;
}

/* A text field of a command, "" when unset. */
int field_text(int cnum, const char *name, std::string *out)
{
    char *t = nullptr;
    gen_line_arg_struc arg{};
    arg.name = name;
    arg.val.p = &t;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    *out = t ? t : "";
    if (t)
        GEN_FREE(t);
    return E_OK;
}

/* Asks a confirmation; no sets the no-message text of 152003 and returns
 * it, so the command does not run. */
int confirm(int pd, const std::string &question)
{
    int ok = 0;
    GEN_RAISE(gui__util_question(pd, question.c_str(), "Yes", "No", &ok));
    if (ok)
        return E_OK;
    gen__err_ext_set(EDT_EDA_STATUS_CANCEL, "%s", EDT_EDA_NO_MESSAGE);
    return EDT_EDA_STATUS_CANCEL;
}

int list_cpn_ok(int client, const char *text)
{
    return edt__eda_cpn_choose(client, text);
}

int list_vmpn_ok(int client, const char *text)
{
    return edt__eda_vmpn_choose(client, text);
}

int list_vmpn_view(int client, const char *text)
{
    (void)text;
    int edt_num = -1;
    GEN_RAISE(editor_of(client, &edt_num));
    GEN_RAISE(edt__eda_view_pkgs(edt_num, -1, -1, 1));
    return E_OK;
}

int list_vmpn_close(int client)
{
    (void)client;
    if (pkg_display_open) {
        pkg_display_open = 0;
        GEN_RAISE(edt__eda_pkg_display(-1, -1, nullptr, 0));
    }
    return E_OK;
}

int list_name_ok(int client, const char *text)
{
    GEN_RAISE(gui__page_set_text(client, "name", text ? text : ""));
    return E_OK;
}

int rename_pick_done(int edt_num, int data, int lyrid, const void *pick)
{
    const edt_gsnap_ge_struc *ge = static_cast<const edt_gsnap_ge_struc *>(pick);
    GEN_RAISE(edt__eda_rename_pick(edt_num, data, lyrid, ge ? ge->f_ind : -1));
    return E_OK;
}

int rename_pick_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    GEN_RAISE(edt__gdi_f_sel_start(edt_num, pd, pd, "name", rename_pick_done));
    return E_OK;
}

} // namespace

int edt__eda_cpn_ipn_from_list(void)
{
    return ipn_from_list;
}

/* edt__eda_set_cpn_popup
 *     Opens the CPN popup of an editor with its three fields empty and the
 *     ".user_bom_rev" text of the first selected component as revision. */
int edt__eda_set_cpn_popup(int edt_num, const char *elem_name, int *screen_p)
{
    int s = -1;
    GEN_RAISE(open_screen(edt_num, -1, elem_name, "edit_comp_change_cpn", "Component Set CPN", 500, cpn_fields,
                          cpn_comms, edt__eda_set_cpn_confirm, cpn_elems, &s));
    ipn_from_list = 0;
    if (screen_p)
        *screen_p = s;
    if (s < 0)
        return E_OK;
    int pd = -1;
    GEN_RAISE(gui__screen_page_num(s, &pd));
    char rev[LEN_DESC + 1] = "";
    GEN_RAISE(edt__eda_sel_user_bom_rev(edt_num, rev, (int)sizeof(rev)));
    GEN_RAISE(gui__page_set_text(pd, "set_cpn", ""));
    GEN_RAISE(gui__page_set_text(pd, "set_cpn_ipn", ""));
    GEN_RAISE(gui__page_set_text(pd, "set_cpn_rev", rev));
    ipn_from_list = 0;
    return E_OK;
}

/* edt__eda_set_avl_popup
 *     Opens the chosen-AVL popup with vendor_mpn empty. */
int edt__eda_set_avl_popup(int edt_num, const char *elem_name, int *screen_p)
{
    int s = -1;
    GEN_RAISE(open_screen(edt_num, -1, elem_name, "edit_comp_set_chosen_avl", "Component Set Chosen AVL", 500,
                          avl_fields, avl_comms, edt__eda_set_avl_confirm, avl_elems, &s));
    if (screen_p)
        *screen_p = s;
    if (s < 0)
        return E_OK;
    int pd = -1;
    GEN_RAISE(gui__screen_page_num(s, &pd));
    GEN_RAISE(gui__page_set_text(pd, "vendor_mpn", ""));
    return E_OK;
}

/* edt__eda_rename_popup
 *     Opens the "Rename Component Popup" under an element of a page. */
int edt__eda_rename_popup(int edt_num, int pd, const char *elem_name, int *screen_p)
{
    if (!rename_table_ready) {
        rename_elems[0].callback = rename_pick_cb;
        rename_table_ready = true;
    }
    GEN_RAISE(open_screen(edt_num, pd, elem_name, "rename_component", "Rename Component Popup", 300, rename_fields,
                          rename_comms, edt__eda_rename_confirm, rename_elems, screen_p));
    return E_OK;
}

/* edt__eda_avl_lines
 *     One text per AVL entry of a component in five padded columns:
 *     Vendor+MPN, Pkg, Chs, Qualify, Pty; with header set two heading lines
 *     come first. The component is the one given, or with first_sel the
 *     first selected one (no line when none is selected). */
int edt__eda_avl_lines(int edaid, char ***lines_p, int *num_p, int desc, int header, int *side_p, int *comp_num_p,
                       int first_sel)
{
    (void)desc;
    if (!(L_PTR(lines_p) && L_PTR(num_p) && L_PTR(side_p) && L_PTR(comp_num_p)))
        POPUP_FAIL("(L_PTR(lines_p) && L_PTR(num_p) && L_PTR(side_p) && L_PTR(comp_num_p))");
    *lines_p = nullptr;
    *num_p = 0;
    if (first_sel) {
        GEN_RAISE(first_selected(edaid, side_p, comp_num_p));
        if (*comp_num_p < 0)
            return E_OK;
    }
    if (*side_p > 2)
        POPUP_FAIL("(*side_p <= 2)");
    int num_avl = 0;
    GEN_RAISE(dml__eda_get_comp_num_avl(edaid, *side_p, *comp_num_p, &num_avl));
    struct row {
        std::string vm, pkg, chs, qual;
        int pty;
    };
    std::vector<row> rows;
    size_t w_vm = 10, w_pkg = 3, w_qual = 7;
    int w_pty = 3;
    for (int i = 0; i < num_avl; i++) {
        const char *mpn = nullptr, *vendor = nullptr, *rlq_mpn = nullptr, *rlq_vendor = nullptr;
        int qualify = 0, chosen = 0, priority = 0, exists = 0;
        GEN_RAISE(dml__eda_get_comp_avl(edaid, *side_p, *comp_num_p, i, &mpn, &vendor, &rlq_mpn, &rlq_vendor,
                                        &qualify, &chosen, &priority, nullptr, nullptr, &exists));
        if (!exists)
            break;
        row r;
        const bool lib_vendor = rlq_vendor && rlq_vendor[0] && rlq_vendor[0] != ' ';
        r.vm = std::string(lib_vendor ? rlq_vendor : (vendor ? vendor : "")) + "+" + (mpn ? mpn : "");
        char pkg[LEN_NAME + 1] = "";
        if (lib_vendor && rlq_mpn && rlq_mpn[0])
            GEN_RAISE(edt__eda_rlq_part_pkg(rlq_vendor, rlq_mpn, pkg, (int)sizeof(pkg)));
        r.pkg = pkg[0] ? pkg : " - ";
        r.chs = chosen ? " Y " : " N ";
        r.qual = qualify == 1 ? "QUALIFIED" : qualify == -1 ? "UNQUALIFIED" : "UNKNOWN";
        r.pty = priority;
        w_vm = std::max(w_vm, r.vm.size());
        w_pkg = std::max(w_pkg, r.pkg.size());
        w_qual = std::max(w_qual, r.qual.size());
        if (priority > 9999)
            w_pty = 5;
        else if (priority > 999)
            w_pty = std::max(w_pty, 4);
        rows.push_back(r);
    }
    w_vm += 1;
    std::vector<std::string> out;
    auto format = [](const char *fmt, int a, const char *t1, int b, const char *t2, int c, const char *t3, int d,
                     const char *t4, int e, const char *t5) {
        const int n = std::snprintf(nullptr, 0, fmt, a, t1, b, t2, c, t3, d, t4, e, t5);
        std::string s((size_t)std::max(n, 0), '\0');
        std::snprintf(s.data(), s.size() + 1, fmt, a, t1, b, t2, c, t3, d, t4, e, t5);
        return s;
    };
    const char *head_fmt = "%-*s     %-*s  %-*s  %-*s %-*s ";
    if (header && !rows.empty()) {
        out.push_back(format(head_fmt, (int)w_vm, "Vendor+MPN", (int)w_pkg, "Pkg", 3, "Chs", (int)w_qual, "Qualify",
                             w_pty, "Pty"));
        out.push_back(format(head_fmt, (int)w_vm, "----------", (int)w_pkg, "---", 3, "---", (int)w_qual, "-------",
                             w_pty, "---"));
    }
    for (const row &r : rows) {
        const int n = std::snprintf(nullptr, 0, "%-*s  =  %-*s  %-*s  %-*s %-*d ", (int)w_vm, r.vm.c_str(),
                                    (int)w_pkg, r.pkg.c_str(), 3, r.chs.c_str(), (int)w_qual, r.qual.c_str(), w_pty,
                                    r.pty);
        std::string s((size_t)n, '\0');
        std::snprintf(s.data(), s.size() + 1, "%-*s  =  %-*s  %-*s  %-*s %-*d ", (int)w_vm, r.vm.c_str(), (int)w_pkg,
                      r.pkg.c_str(), 3, r.chs.c_str(), (int)w_qual, r.qual.c_str(), w_pty, r.pty);
        out.push_back(s);
    }
    if (out.empty())
        return E_OK;
    char **lines = (char **)GEN_CALLOC(out.size(), sizeof(char *));
    if (!L_PTR(lines))
        return EDT_EDA_STATUS_ALLOC;
    for (size_t i = 0; i < out.size(); i++) {
        lines[i] = GEN_STRDUP(out[i].c_str());
        if (!L_PTR(lines[i])) {
            edt__eda_avl_lines_free(lines, (int)i);
            return EDT_EDA_STATUS_ALLOC;
        }
    }
    *lines_p = lines;
    *num_p = (int)out.size();
    return E_OK;
}

void edt__eda_avl_lines_free(char **lines, int num)
{
    if (!lines)
        return;
    for (int i = 0; i < num; i++)
        if (lines[i])
            GEN_FREE(lines[i]);
    GEN_FREE(lines);
}

/* edt__eda_first_sel_avl
 *     AVL entry index of the first selected component: MPN, vendor,
 *     parts-library MPN and vendor, description lines (buffers of the
 *     caller); nothing when no component is selected. */
int edt__eda_first_sel_avl(int edaid, int index, char *mpn, char *vendor, char *rlq_mpn, char *rlq_vendor,
                           char descs[][EDT_EDA_DESC_LEN + 1], int *num_desc_p)
{
    if (!(L_PTR(mpn) && L_PTR(vendor) && L_PTR(rlq_mpn) && L_PTR(rlq_vendor) && L_PTR(num_desc_p)))
        POPUP_FAIL("(L_PTR(mpn) && L_PTR(vendor) && L_PTR(rlq_mpn) && L_PTR(rlq_vendor) && L_PTR(num_desc_p))");
    *num_desc_p = 0;
    int side = -1, comp_num = -1;
    GEN_RAISE(first_selected(edaid, &side, &comp_num));
    if (comp_num < 0)
        return E_OK;
    if (side > 2)
        POPUP_FAIL("(side <= 2)");
    const char *m = nullptr, *v = nullptr, *rm = nullptr, *rv = nullptr;
    const char *d[EDT_EDA_DESC_LINES] = {};
    int nd = EDT_EDA_DESC_LINES, exists = 0;
    GEN_RAISE(dml__eda_get_comp_avl(edaid, side, comp_num, index, &m, &v, &rm, &rv, nullptr, nullptr, nullptr, d,
                                    &nd, &exists));
    if (!exists)
        return E_OK;
    std::snprintf(mpn, LEN_NAME + 1, "%s", m ? m : "");
    std::snprintf(vendor, LEN_NAME + 1, "%s", v ? v : "");
    std::snprintf(rlq_mpn, LEN_NAME + 1, "%s", rm ? rm : "");
    std::snprintf(rlq_vendor, LEN_NAME + 1, "%s", rv ? rv : "");
    for (int i = 0; descs && i < nd && i < EDT_EDA_DESC_LINES; i++) {
        std::snprintf(descs[i], EDT_EDA_DESC_LEN + 1, "%s", d[i] ? d[i] : "");
        (*num_desc_p)++;
    }
    return E_OK;
}

/* ---- confirmations: the screens' routines before their command runs ---- */

/* edt__eda_set_cpn_confirm
 *     The CPN change runs without a question. */
int edt__eda_set_cpn_confirm(int group, int value, int pd, const char *command)
{
    (void)value, (void)pd;
    int cnum = -1;
    GEN_RAISE(screen_cmd(group, command, &cnum));
    return E_OK;
}

/* edt__eda_set_avl_confirm
 *     "Change components to:" and the vendor+MPN; no: 152003. */
int edt__eda_set_avl_confirm(int group, int value, int pd, const char *command)
{
    (void)value;
    int cnum = -1;
    GEN_RAISE(screen_cmd(group, command, &cnum));
    std::string vmpn;
    GEN_RAISE(field_text(cnum, "vendor_mpn", &vmpn));
    std::string q = "Change components to:";
    if (!vmpn.empty())
        q += "\nVendor+MPN = " + vmpn;
    GEN_RAISE(confirm(pd, q));
    return E_OK;
}

/* edt__eda_comp_change_confirm
 *     "Change components to:" with the package, the vendor+MPN and the
 *     reset request; no: 152003. */
int edt__eda_comp_change_confirm(int group, int value, int pd, const char *command)
{
    (void)value;
    int cnum = -1;
    GEN_RAISE(screen_cmd(group, command, &cnum));
    std::string vmpn, package;
    GEN_RAISE(field_text(cnum, "vendor_mpn", &vmpn));
    GEN_RAISE(field_text(cnum, "package", &package));
    int reset = 0;
    gen_line_arg_struc arg{};
    arg.name = "reset_pkg";
    arg.val.p = &reset;
    GEN_RAISE(gen__line_get_args(cnum, &arg, 1, 0));
    std::string q = "Change components to:";
    if (!package.empty())
        q += "\nPackage    = " + package;
    if (!vmpn.empty())
        q += "\nVendor+MPN = " + vmpn;
    if (reset)
        q += "\nReset To Cad Package";
    if (q.size() > 999)
        q.resize(999);
    GEN_RAISE(confirm(pd, q));
    return E_OK;
}

/* edt__eda_rename_confirm
 *     "Rename Component %s to %s" (translated); no: 152003. */
int edt__eda_rename_confirm(int group, int value, int pd, const char *command)
{
    (void)value;
    int cnum = -1;
    GEN_RAISE(screen_cmd(group, command, &cnum));
    std::string name, new_name;
    GEN_RAISE(field_text(cnum, "name", &name));
    GEN_RAISE(field_text(cnum, "new_name", &new_name));
    const char *fmt = gen__nls_nlst("Rename Component %s to %s");
    const int n = std::snprintf(nullptr, 0, fmt, name.c_str(), new_name.c_str());
    std::string q((size_t)std::max(n, 0), '\0');
    std::snprintf(q.data(), q.size() + 1, fmt, name.c_str(), new_name.c_str());
    GEN_RAISE(confirm(pd, q));
    return E_OK;
}

/* ---- element routines ---- */

/* edt__eda_set_cpn_changed_cb
 *     Typing in set_cpn drops an IPN that came from the CPN list. */
int edt__eda_set_cpn_changed_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    if (!ipn_from_list)
        return E_OK;
    ipn_from_list = 0;
    GEN_RAISE(gui__page_set_text(pd, "set_cpn_ipn", ""));
    return E_OK;
}

/* edt__eda_cpn_list_cb
 *     The "CPN Selection" list: the CPNs of the affecting BOM's parts, then
 *     the non-empty CPNs of the top and bottom components, each once. */
int edt__eda_cpn_list_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int edt_num = -1, edaid = NULL_DID;
    GEN_RAISE(editor_of(pd, &edt_num));
    GEN_RAISE(editor_eda(edt_num, &edaid));
    int table = -1;
    GEN_RAISE(gen__sort_ttable_create(&table, "CPNS", 2048, 1));
    std::vector<std::string> cpns;
    int status = E_OK;
    auto add = [&](const char *cpn) {
        if (status != E_OK || !cpn || !*cpn)
            return;
        int found = 0, value = 0;
        status = gen__sort_ttable_find(table, cpn, &value, &found);
        if (status == E_OK && !found) {
            status = gen__sort_ttable_add(table, cpn, (int)cpns.size());
            cpns.push_back(cpn);
        }
    };
    const edt_struc *edt = edt__data_rec(edt_num);
    int num_parts = 0;
    status = edt__eda_bom_num_parts(edt->stpid, &num_parts);
    for (int i = 0; status == E_OK && i < num_parts; i++) {
        const char *cpn = nullptr, *ipn = nullptr;
        status = edt__eda_bom_part(edt->stpid, i, &cpn, &ipn);
        add(cpn);
    }
    for (int side = EDA_SIDE_TOP; status == E_OK && edaid != NULL_DID && side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID, num = 0;
        status = dml__eda_get_comp_lyr_read(edaid, side, 0, 1, &lyrid);
        if (status != E_OK || lyrid == NULL_DID)
            continue;
        status = dml__eda_get_num_comps(edaid, side, 1, &num);
        for (int n = 0; status == E_OK && n < num; n++) {
            const char *cpn = nullptr;
            status = dml__eda_get_comp_cpn(edaid, side, n, &cpn);
            add(cpn);
        }
    }
    gen__sort_ttable_free(table);
    GEN_RAISE(status);
    list_fill(cpns);
    gui_util_list_ext_struc ext{};
    ext.title = "CPN Selection";
    ext.ok_cb = list_cpn_ok;
    ext.num_visible = 10;
    GEN_RAISE(gui__util_list_popup(pd, "set_cpn", list_items.data(), (int)list_items.size(), pd, &ext));
    return E_OK;
}

/* edt__eda_cpn_choose
 *     A CPN chosen from the list goes into set_cpn; the affecting BOM's
 *     first part of that CPN (without regard to case) gives set_cpn_ipn. */
int edt__eda_cpn_choose(int pd, const char *cpn)
{
    int edt_num = -1;
    GEN_RAISE(editor_of(pd, &edt_num));
    ipn_from_list = 0;
    GEN_RAISE(gui__page_set_text(pd, "set_cpn", cpn ? cpn : ""));
    if (!cpn)
        return E_OK;
    const edt_struc *edt = edt__data_rec(edt_num);
    int num_parts = 0;
    GEN_RAISE(edt__eda_bom_num_parts(edt->stpid, &num_parts));
    for (int i = 0; i < num_parts; i++) {
        const char *c = nullptr, *ipn = nullptr;
        GEN_RAISE(edt__eda_bom_part(edt->stpid, i, &c, &ipn));
        if (c && strcasecmp(c, cpn) == 0) {
            GEN_RAISE(gui__page_set_text(pd, "set_cpn_ipn", ipn ? ipn : ""));
            ipn_from_list = 1;
            break;
        }
    }
    return E_OK;
}

/* edt__eda_vmpn_list_cb
 *     The AVL lines of the first selected component: one line fills
 *     vendor_mpn at once, several open the "Vendor+MPN Selection" list. */
int edt__eda_vmpn_list_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int edt_num = -1, edaid = NULL_DID;
    GEN_RAISE(editor_of(pd, &edt_num));
    GEN_RAISE(editor_eda(edt_num, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    char **lines = nullptr;
    int num = 0, side = -1, comp_num = -1;
    GEN_RAISE(edt__eda_avl_lines(edaid, &lines, &num, 0, 0, &side, &comp_num, 1));
    std::vector<std::string> texts;
    for (int i = 0; i < num; i++)
        texts.push_back(lines[i]);
    edt__eda_avl_lines_free(lines, num);
    if (texts.empty())
        return E_OK;
    if (texts.size() == 1) {
        GEN_RAISE(gui__page_set_text(pd, "vendor_mpn", vmpn_of_line(texts[0].c_str()).c_str()));
        return E_OK;
    }
    list_fill(texts);
    gui_util_list_ext_struc ext{};
    ext.title = "Vendor+MPN Selection";
    ext.ok_cb = list_vmpn_ok;
    ext.close_cb = list_vmpn_close;
    ext.middle_cb = list_vmpn_view;
    ext.middle_label = "View Package(s)";
    ext.middle_empty = 1;
    ext.num_visible = 10;
    GEN_RAISE(gui__util_list_popup(pd, "vendor_mpn", list_items.data(), (int)list_items.size(), pd, &ext));
    return E_OK;
}

/* edt__eda_vmpn_choose
 *     A chosen AVL line gives vendor_mpn its Vendor+MPN text. */
int edt__eda_vmpn_choose(int pd, const char *line)
{
    GEN_RAISE(gui__page_set_text(pd, "vendor_mpn", vmpn_of_line(line).c_str()));
    return E_OK;
}

/* edt__eda_view_pkgs
 *     Shows the packages of the AVL lines of a component (with first_sel
 *     the first selected one) in the full system's package display: 152012
 *     when there is no line or no package. */
int edt__eda_view_pkgs(int edt_num, int side, int comp_num, int first_sel)
{
    int edaid = NULL_DID;
    GEN_RAISE(editor_eda(edt_num, &edaid));
    if (edaid == NULL_DID)
        return EDT_EDA_STATUS_NO_AVL_LINE;
    char **lines = nullptr;
    int num = 0;
    GEN_RAISE(edt__eda_avl_lines(edaid, &lines, &num, 0, 0, &side, &comp_num, first_sel));
    std::vector<std::string> texts;
    for (int i = 0; i < num; i++)
        texts.push_back(lines[i]);
    edt__eda_avl_lines_free(lines, num);
    if (texts.empty())
        return EDT_EDA_STATUS_NO_AVL_LINE;
    std::vector<std::string> pkgs;
    for (const std::string &t : texts) {
        const size_t eq = t.find('=');
        if (eq == std::string::npos)
            POPUP_FAIL("(eq != std::string::npos)");
        size_t q = std::string::npos;
        for (const char *word : {"QUALIFIED", "UNQUALIFIED", "UNKNOWN"})
            q = std::min(q, t.find(word, eq));
        if (q == std::string::npos || q < eq + 1 + 7)
            continue;
        const size_t end = q - 7;
        const size_t start = t.find_first_not_of(' ', eq + 1);
        if (start == std::string::npos || start >= end)
            continue;
        std::string word = t.substr(start, end - start);
        word.erase(word.find_last_not_of(' ') + 1);
        if (word.empty() || word[0] == '-')
            continue;
        pkgs.push_back(word);
    }
    if (pkgs.empty())
        return EDT_EDA_STATUS_NO_AVL_LINE;
    std::vector<const char *> items;
    for (const std::string &p : pkgs)
        items.push_back(p.c_str());
    GEN_RAISE(edt__eda_pkg_display(edt_num, pkg_display_open ? 0 : 1, items.data(), (int)items.size()));
    pkg_display_open = 1;
    return E_OK;
}

/* edt__eda_comp_name_list_cb
 *     The names of the step's components: one goes into the name field,
 *     several open the "Component Selection" list. */
int edt__eda_comp_name_list_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int edt_num = -1, edaid = NULL_DID;
    GEN_RAISE(editor_of(pd, &edt_num));
    GEN_RAISE(editor_eda(edt_num, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__eda_get_comp_names(edaid, &names, &num));
    std::vector<std::string> texts;
    for (int i = 0; i < num; i++)
        texts.push_back(names[i]);
    if (names)
        gen__str_list_free(names, num);
    if (texts.empty())
        return E_OK;
    if (texts.size() == 1) {
        GEN_RAISE(gui__page_set_text(pd, "name", texts[0].c_str()));
        return E_OK;
    }
    list_fill(texts);
    gui_util_list_ext_struc ext{};
    ext.title = "Component Selection";
    ext.ok_cb = list_name_ok;
    ext.num_visible = 6;
    GEN_RAISE(gui__util_list_popup(pd, "name", list_items.data(), (int)list_items.size(), pd, &ext));
    return E_OK;
}

/* edt__eda_rename_pick
 *     A feature picked for the rename popup: on a component layer the name
 *     of its component goes into the name field; on another layer nothing
 *     happens; no pick or no EDA data rings the bell. */
int edt__eda_rename_pick(int edt_num, int pd, int lyrid, int f_ind)
{
    int edaid = NULL_DID;
    GEN_RAISE(editor_eda(edt_num, &edaid));
    if (lyrid == NULL_DID || f_ind < 0 || edaid == NULL_DID) {
        edt__gdi_beep(50);
        return E_OK;
    }
    int lyr_comp = 0;
    GEN_RAISE(dml__eda_get_lyr_comp(lyrid, &lyr_comp));
    if (lyr_comp == 0)
        return E_OK;
    if (lyr_comp != 1 && lyr_comp != 2)
        POPUP_FAIL("(lyr_comp == 1 || lyr_comp == 2)");
    const int side = lyr_comp == 1 ? EDA_SIDE_TOP : EDA_SIDE_BOT;
    int comp_num = -1;
    GEN_RAISE(dml__eda_get_f_comp_num(lyrid, f_ind, &comp_num));
    if (comp_num < 0)
        return E_OK;
    char name[LEN_NAME + 1] = "";
    GEN_RAISE(dml__eda_get_comp_name(edaid, side, comp_num, name, (int)sizeof(name)));
    GEN_RAISE(gui__page_set_text(pd, "name", name));
    return E_OK;
}

/* edt__eda_bom_path_browse_cb
 *     The file dialog on the text of bom_path; a chosen file goes there. */
int edt__eda_bom_path_browse_cb(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    char start[513] = "";
    GEN_RAISE(gui__page_get_text(pd, "bom_path", start, (int)sizeof(start)));
    void *outer = nullptr, *inner = nullptr;
    GEN_RAISE(gui__page_get_widget(pd, "bom_path", &outer, &inner));
    char file[LEN_PATH + 1] = "", dir[LEN_PATH + 1] = "", filter[LEN_PATH + 1] = "";
    int ok = 0;
    GEN_RAISE(gui__file_dialog(outer, 0, start, nullptr, file, dir, filter, &ok));
    if (ok && file[0])
        GEN_RAISE(gui__page_set_text(pd, "bom_path", file));
    return E_OK;
}
