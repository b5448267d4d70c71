/* wox_lst_letr.cpp
 *     The matrix page's attribute entries: "&Edit ..." opens editors on the
 *     selected steps and layers, "Entity &attributes ..." opens their
 *     attributes popups, "&Layer attributes ..." chooses the layer attribute
 *     the cells show, and the entity letters show and set that attribute's
 *     value for the current layer and the selected ones. */
#include "wox_lst_p.h"

#include "edt.h"
#include "gdm.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

using namespace wox_lst_p;

namespace
{

// Background colors of the entry widgets and of their pages.
constexpr int LETR_BG = 608585;
constexpr int LETR_PAGE_BG = 328068;
// Upper bound on label and option text; text buffers are one larger to hold the terminator.
constexpr int LETR_TEXT_MAX = 199;
// A mask with only the DML_ENT_TYPE_LYR bit, so listings and name lookups see only attributes that
// apply to layers.
constexpr int LYR_MASK = 1 << DML_ENT_TYPE_LYR;

/* Whether the matrix belongs to the library job (the flag is the job's). */
int is_lib(const wox_lst_struc *lst, bool *lib_p)
{
    int32_t lib = 0;
    dml_data_arg arg = DML_ARG("is_lib", &lib);
    // Only the low byte of the job's "is_lib" value is tested.
    GEN_RAISE(dml__data_get(lst->jobid, &arg, 1));
    *lib_p = (lib & 0xff) != 0;
    return E_OK;
}

int job_atrid(const wox_lst_struc *lst, int *atrid_p)
{
    // A failed lookup fails the assertion with the lookup's own status.
    const int status = get_int(lst->jobid, "job_atrid", atrid_p);
    GEN_ASSERT(status == E_OK, status);
    return E_OK;
}

void free_ids(dml_lst_ids_struc *ids)
{
    // Leaves the list empty, so a second call frees nothing.
    if (ids->items)
        GEN_FREE(ids->items);
    ids->items = nullptr;
    ids->count = 0;
}

/* The page of a matrix record kept in a popup's or form's client value. */
int lst_of_client_page(int pd, bool form, int *lst_num_p)
{
    int n = -1;
    // The page's client value holds the record index. The record must still own this page as its
    // popup (or, with form, its field page), or an internal error is reported with a sound.
    GEN_RAISE(gui__page_get_data(pd, &n));
    wox_lst_struc *lst = wox__lst_rec(n);
    if (!lst || (form ? lst->letr.form_page : lst->letr.page) != pd) {
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return WOX_LST_STATUS_ARG;
    }
    *lst_num_p = n;
    return E_OK;
}

/* The layer of the current element, NULL_DID when it is no cell. */
int current_layer(const wox_lst_struc *lst, int *lyrid_p)
{
    *lyrid_p = NULL_DID;
    // A uid of -1 means there is no current element.
    if (lst->ext.uid == -1)
        return E_OK;
    dml_lst_elem e{};
    bool found = false;
    GEN_RAISE(dml__lst_find_uid_elem(lst->lstid, lst->ext.uid, &e, &found));
    // Only entity cells with a positive value name a layer; that value is the layer's id.
    if (found && e.type == DML_LST_ENT && e.u.val > 0)
        *lyrid_p = e.u.val;
    return E_OK;
}

/* The units of the editor that shows a layer's step; inch when none does. */
int layer_units(int lyrid, int *units_p)
{
    *units_p = 0;
    int stpid = NULL_DID, edt_num = -1;
    // The layer's parent is its step. Units are taken from the editor showing that step and stay 0
    // when no editor does.
    GEN_RAISE(get_int(lyrid, "parent", &stpid));
    GEN_RAISE(edt__data_find_stp(stpid, &edt_num));
    if (edt_num != -1)
        GEN_RAISE(edt__data_units(edt_num, units_p));
    return E_OK;
}

/* Whether an entity holds a value of an attribute. */
int holds_val(int id, int atr_num, bool *holds_p)
{
    *holds_p = false;
    int pos = 0, a = -1;
    for (;;) {
        // dml__etr_next walks the entity's attribute numbers; a negative number ends the walk
        // without a match.
        GEN_RAISE(dml__etr_next(id, &pos, &a));
        if (a < 0)
            return E_OK;
        if (a == atr_num) {
            *holds_p = true;
            return E_OK;
        }
    }
}

/* A prompt with its first character in upper case. */
std::string upper_first(const char *text)
{
    // A null text gives an empty string. Only a first character below 128 is upper-cased.
    std::string s = text ? text : "";
    if (!s.empty() && (unsigned char)s[0] < 128)
        s[0] = (char)gen__str_toupper((unsigned char)s[0]);
    return s;
}

/* ---- the "Layer Attributes Popup" ---- */

int letr_choose_cb(int pd, const char *name, gui_page_resp_struc *resp);
int letr_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int letr_set_atr(int client, const char *text);

gui_page_res_struc align33[2] = {{"alignment", 33}, {}};
// The list popup titled "Layer attributes" calls letr_set_atr with the chosen text.
gui_util_list_ext_struc choose_ext = {"Layer attributes", letr_set_atr, nullptr, nullptr, nullptr, 0, 0, 15,
                                      nullptr, 0};

/* Rebuilds the option lists: "None", then every layer attribute of the job. */
int build_opts(wox_lst_struc *lst)
{
    // The lists get count + 1 slots: "None" first, then one per layer attribute.
    int atrid = NULL_DID, count = 0;
    GEN_RAISE(job_atrid(lst, &atrid));
    GEN_RAISE(dml__atr_num_elem(atrid, 1, LYR_MASK, &count));
    auto **opts = static_cast<char **>(GEN_CALLOC(count + 1, sizeof(char *)));
    auto **atrs = static_cast<char **>(GEN_CALLOC(count + 1, sizeof(char *)));
    // If either allocation fails, both are freed before the assertion fails.
    if (!L_PTR(opts) || !L_PTR(atrs)) {
        GEN_FREE(opts);
        GEN_FREE(atrs);
        GEN_ASSERT(0, WOX_LST_STATUS_ARG);
    }
    int num_opts = 0;
    // opts holds the prompts shown and atrs holds the matching attribute names at the same index;
    // index 0 is "None" in both.
    opts[num_opts] = GEN_STRDUP("None");
    atrs[num_opts++] = GEN_STRDUP("None");
    int pos = 0;
    for (;;) {
        dml_atr_elem *elem = nullptr;
        const int status = dml__atr_next_elem(atrid, 1, LYR_MASK, &pos, &elem);
        // A failed step frees both partial lists, so the record keeps its previous lists.
        if (status != E_OK) {
            gen__str_list_free(opts, num_opts);
            gen__str_list_free(atrs, num_opts);
            GEN_RAISE(status);
        }
        if (!elem)
            break;
        // Stops if the walk yields more attributes than were counted, so no write goes past the
        // count + 1 slots.
        if (num_opts > count)
            break;
        opts[num_opts] = GEN_STRDUP(elem->prompt);
        atrs[num_opts++] = GEN_STRDUP(elem->name);
    }
    // The old lists are freed only after the new ones are complete.
    if (lst->letr.opts)
        gen__str_list_free(lst->letr.opts, lst->letr.num_opts);
    if (lst->letr.atrs)
        gen__str_list_free(lst->letr.atrs, lst->letr.num_atrs);
    lst->letr.opts = opts;
    lst->letr.atrs = atrs;
    lst->letr.num_opts = lst->letr.num_atrs = num_opts;
    // Subtracting "None" must give the counted number. For example, count 3 gives num_opts 4, then
    // 3. A mismatch fails the assertion after the new lists are installed.
    num_opts--;
    GEN_ASSERT(count == num_opts, WOX_LST_STATUS_ARG);
    return E_OK;
}

int set_label(wox_lst_struc *lst)
{
    char text[LETR_TEXT_MAX + 1];
    const char *fmt = gen__nls_nlst(GEN_NLS_KEY("Attribute : %s"));
    // An attribute of -1 means none is chosen.
    if (lst->letr.atr == -1) {
        std::snprintf(text, sizeof(text), fmt, "None");
    } else {
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(lst, &atrid));
        dml_atr_elem *def = nullptr;
        GEN_RAISE(dml__atr_get_elem(atrid, lst->letr.atr, &def));
        // The search starts at 1 to skip "None" and matches names regardless of case. The label
        // shows the prompt at the same index.
        int i = 1;
        while (i < lst->letr.num_opts && gen__str_cmp_nc(lst->letr.atrs[i], def->name) != 0)
            i++;
        GEN_ASSERT(i < lst->letr.num_opts, WOX_LST_STATUS_ARG);
        std::snprintf(text, sizeof(text), fmt, lst->letr.opts[i]);
    }
    GEN_RAISE(gui__page_set_label(lst->letr.page, "atr", text));
    return E_OK;
}

int letr_choose_cb(int pd, const char *, gui_page_resp_struc *)
{
    int lst_num = -1;
    GEN_RAISE(lst_of_client_page(pd, false, &lst_num));
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // The popup lists the prompts and carries lst_num as its client, which letr_set_atr receives.
    GEN_RAISE(gui__util_list_popup(pd, "atr", lst->letr.opts, lst->letr.num_opts, lst_num, &choose_ext));
    return E_OK;
}

/* The list popup's ok routine: the chosen prompt becomes the attribute the
 * cells show. */
int letr_set_atr(int client, const char *text)
{
    GEN_ASSERT(L_LST (client), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(client);
    int atr = -1;
    // "None" in any case leaves atr at -1. A null text enters the branch, finds no name, and fails
    // the assertion.
    if (!text || gen__str_cmp_nc(text, "None") != 0) {
        const char *name = nullptr;
        // Maps the chosen prompt back to its attribute name through the shared index.
        for (int k = 1; text && k < lst->letr.num_opts && !name; k++)
            if (gen__str_cmp_nc(lst->letr.opts[k], text) == 0)
                name = lst->letr.atrs[k];
        text = name;
        GEN_ASSERT(L_PTR (text), WOX_LST_STATUS_ARG);
        int atrid = NULL_DID;
        GEN_RAISE(job_atrid(lst, &atrid));
        GEN_RAISE(dml__atr_name2num(atrid, text, LYR_MASK, &atr));
    }
    // Choosing the current attribute again redraws nothing.
    if (atr == lst->letr.atr)
        return E_OK;
    lst->letr.atr = atr;
    // The cells are redrawn, the entity-letters field is rebuilt and filled for the new attribute,
    // and the popup's label is updated while the popup is open.
    GEN_RAISE(wox__lst_draw_elems(client, 0, 0));
    GEN_RAISE(wox__lst_letr_build(client, 1, 1));
    if (lst->letr.page != -1)
        GEN_RAISE(set_label(lst));
    return E_OK;
}

int letr_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    int lst_num = -1;
    GEN_RAISE(lst_of_client_page(pd, false, &lst_num));
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // The option lists live only as long as the popup. They are freed here, and page is set to -1
    // so wox__lst_letr_popup builds the popup afresh.
    if (lst->letr.opts)
        gen__str_list_free(lst->letr.opts, lst->letr.num_opts);
    if (lst->letr.atrs)
        gen__str_list_free(lst->letr.atrs, lst->letr.num_atrs);
    lst->letr.opts = lst->letr.atrs = nullptr;
    lst->letr.num_opts = lst->letr.num_atrs = 0;
    lst->letr.page = -1;
    GEN_RAISE(gui__page_destroy(pd, 1));
    return E_OK;
}

/* ---- the entity-letters field ---- */

int letr_apply_cb(int pd, const char *name, gui_page_resp_struc *resp);

/* Reads a number at the start of a trimmed text in the C locale. */
bool read_double(const char *text, double *v)
{
    const char *p = text;
    // A leading '+' is skipped because from_chars does not accept one. Trailing characters are
    // allowed: "2.5x" reads 2.5, while "x" or "" fail.
    if (*p == '+')
        p++;
    auto [ptr, ec] = std::from_chars(p, text + std::strlen(text), *v, std::chars_format::general);
    return ec == std::errc() && ptr != p;
}

} // namespace

/* ---- menu entries ---- */

int wox__lst_edit(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    bool lib = false;
    GEN_RAISE(is_lib(lst, &lib));
    // A library job's matrix only beeps and opens nothing.
    if (lib) {
        gui__x_beep(50);
        return E_OK;
    }
    int pos = 0;
    for (;;) {
        dml_lst_elem e{};
        bool found = false;
        // Each step of the matrix is visited in turn; its name is copied into a local buffer for
        // the calls that follow.
        GEN_RAISE(dml__lst_next_stp(lst->lstid, &pos, &e, &found));
        if (!found)
            return E_OK;
        char name[LEN_NAME + 1];
        std::snprintf(name, sizeof(name), "%s", e.u.stp.name);
        dml_lst_ids_struc ids{};
        GEN_RAISE(dml__lst_stp_lyr_ids(lst->lstid, name, 1, &ids));
        int status = E_OK;
        // When the model lists layers for the step, those layers are opened. Otherwise the step
        // itself is opened, but only when its head cell in row 0 is selected.
        if (ids.count > 0) {
            status = wox__lst_open_layers(lst_num, ids.items, ids.count);
        } else {
            int head = 0;
            status = dml__lst_get_select(lst->lstid, 0, e.col, &head);
            if (status == E_OK && head)
                status = wox__lst_open_step(lst_num, name);
        }
        // The ids are freed before the status is raised, so every path releases them.
        free_ids(&ids);
        GEN_RAISE(status);
    }
}

int wox__lst_entity_attributes(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    const wox_lst_struc *lst = wox__lst_rec(lst_num);
    bool lib = false;
    GEN_RAISE(is_lib(lst, &lib));
    if (lib) {
        gui__x_beep(50);
        return E_OK;
    }
    int *cols = nullptr, num_cols = 0;
    // Only the number of columns is used. When it is zero and more than four entities are
    // selected, the user is asked first; for example, 5 selected opens the question.
    GEN_RAISE(dml__lst_cols(lst->lstid, 0, &cols, &num_cols));
    if (cols)
        GEN_FREE(cols);
    if (num_cols == 0) {
        dml_lst_ids_struc ids{};
        GEN_RAISE(dml__lst_selected_ids(lst->lstid, &ids));
        const int count = ids.count;
        free_ids(&ids);
        if (count > 4) {
            char question[LEN_DESC + 1];
            std::snprintf(question, sizeof(question),
                          gen__nls_nlst(GEN_NLS_KEY("%d attribute windows will be opened. Continue ?")), count);
            void *w = nullptr;
            GEN_RAISE(gui__page_get_main_widget(lst->page, &w));
            int ok = 1;
            GEN_RAISE(gui__qt_question_box(w, question, &ok));
            if (!ok) {
                // Declining sets the extended error and returns without opening any window.
                gen__err_ext_set(WOX_LST_STATUS_DECLINED, "%s", GUI_UTIL_NO_TEXT);
                return WOX_LST_STATUS_DECLINED;
            }
        }
    }
    int pos = 0;
    for (;;) {
        dml_lst_elem e{};
        bool found = false;
        GEN_RAISE(dml__lst_next_stp(lst->lstid, &pos, &e, &found));
        if (!found)
            return E_OK;
        char name[LEN_NAME + 1];
        std::snprintf(name, sizeof(name), "%s", e.u.stp.name);
        int head = 0;
        GEN_RAISE(dml__lst_get_select(lst->lstid, 0, e.col, &head));
        // A selected step head opens the step's attributes and skips that step's layers. Otherwise
        // each listed layer is opened.
        if (head) {
            int stpid = NULL_DID;
            GEN_RAISE(wox__lst_stp_id(lst, name, &stpid));
            if (stpid != NULL_DID)
                GEN_RAISE(gdm__etr_open(stpid));
            continue;
        }
        dml_lst_ids_struc ids{};
        GEN_RAISE(dml__lst_stp_lyr_ids(lst->lstid, name, 1, &ids));
        int status = E_OK;
        // Opening stops at the first failure; the ids are still freed before the failure is
        // raised.
        for (int k = 0; k < ids.count && status == E_OK; k++)
            status = gdm__etr_open(ids.items[k]);
        free_ids(&ids);
        GEN_RAISE(status);
    }
}

int wox__lst_letr_popup(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    bool lib = false;
    GEN_RAISE(is_lib(lst, &lib));
    if (lib)
        return WOX_LST_STATUS_LIB;
    if (lst->letr.page != -1) {
        int visible = 0;
        GEN_RAISE(gui__page_is_visible(lst->letr.page, &visible));
        // A popup that exists but is hidden is destroyed and built again below.
        if (!visible) {
            GEN_RAISE(gui__page_destroy(lst->letr.page, 1));
            lst->letr.page = -1;
        }
    }
    if (lst->letr.page == -1) {
        // Without a display or a matrix page nothing is built, and the call succeeds.
        if (gui__x_no_display() || lst->page == -1)
            return E_OK;
        // The static elements are refilled on each build; the zeroed last entry ends the list.
        static gui_page_e_struc elems[3];
        elems[0] = gui__util_elem(GUI_PAGE_E_BUTTON, "atr", LETR_BG, "cbr12", GEN_NLS_KEY("Attribute : None"), 0,
                                  -1, -2, -1, -1, letr_choose_cb, 0, nullptr);
        elems[0].resources = align33;
        elems[1] = gui__util_elem(GUI_PAGE_E_BUTTON, "close", LETR_BG, "cbr12", GEN_NLS_KEY("Close"), 0, -3, -2, -1,
                                  -1, letr_close_cb, 0, nullptr);
        elems[2] = gui_page_e_struc{};
        gui_page_struc desc{};
        desc.bg = LETR_PAGE_BG;
        desc.layout_kind = 0;
        desc.close_cb = letr_close_cb;
        void *shell = nullptr, *form = nullptr;
        GEN_RAISE(gui__page_create_dialog(GEN_NLS_KEY("Layer Attributes Popup"), 14, lst->page, "menubar", 200, -100,
                                          300, 0, 1, &desc, elems, &lst->letr.page, &shell, &form, 0));
        // The record index is stored as the page's client value, where lst_of_client_page finds
        // it.
        GEN_RAISE(gui__page_set_data(lst->letr.page, lst_num));
        // The options are built before the label, because set_label looks the attribute up in
        // them.
        GEN_RAISE(build_opts(lst));
        GEN_RAISE(set_label(lst));
    }
    GEN_RAISE(gui__page_show(lst->letr.page));
    return E_OK;
}

/* ---- entity letters ---- */

int wox__lst_letr_build(int lst_num, int rebuild, int show)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    if (rebuild) {
        // A rebuild first removes the old field page, then its form widget.
        if (lst->letr.form_page != -1) {
            /* only the page inside the form: the matrix window stays */
            gui__page_destroy(lst->letr.form_page, 0);
            lst->letr.form_page = -1;
        }
        if (lst->letr.form_w) {
            gui__xm_destroy(lst->letr.form_w, __FILE__, __LINE__);
            lst->letr.form_w = nullptr;
        }
        // A new field is built only when an attribute is chosen, the matrix has a page and a
        // display exists.
        if (lst->letr.atr != -1 && lst->page != -1 && !gui__x_no_display()) {
            int atrid = NULL_DID;
            GEN_RAISE(job_atrid(lst, &atrid));
            dml_atr_elem *def = nullptr;
            GEN_RAISE(dml__atr_get_elem(atrid, lst->letr.atr, &def));
            // The label is the prompt with its first letter upper-cased, cut to LETR_TEXT_MAX
            // characters, then " : " is added.
            std::string label = upper_first(def->prompt).substr(0, LETR_TEXT_MAX) + " : ";
            std::vector<std::string> texts;
            std::vector<const char *> ptrs;
            gui_page_opt_struc opt{};
            gui_page_textf_struc textf{};
            gui_page_e_struc elems[2] = {};
            // kind is the units setting of a float attribute, 0 for other types. Kinds 1 and 2 get
            // a 10-column field with units; others get 15 columns.
            const int kind = def->type == DML_ATR_TYPE_FLT ? def->u.f.units : 0;
            // The field calls letr_apply_cb and carries the attribute number.
            elems[0] = gui__util_elem(GUI_PAGE_E_TEXTF, "letr_name", LETR_BG, "cbr12", label.c_str(), 0, -1, -2, -1,
                                      -2, letr_apply_cb, lst->letr.atr, nullptr);
            elems[0].fg = 0;
            elems[0].border = 1;
            switch (def->type) {
            case DML_ATR_TYPE_BOL:
            case DML_ATR_TYPE_OPT:
                if (def->type == DML_ATR_TYPE_BOL) {
                    // "No" and "Yes" sit at indexes 0 and 1, the indexes wox__lst_letr_show uses
                    // for a boolean's value.
                    texts = {GEN_NLS_KEY("No"), GEN_NLS_KEY("Yes")};
                } else {
                    for (int k = 0; k < def->u.o.num_opts; k++) {
                        std::string t = def->u.o.opts[k];
                        if (def->u.o.del && def->u.o.del[k])
                            t += "(Deleted)";
                        texts.push_back(t.substr(0, LETR_TEXT_MAX));
                    }
                }
                // ptrs points into texts, so texts must not change until the page is created
                // below.
                for (const std::string &t : texts)
                    ptrs.push_back(t.c_str());
                opt.mode = 2;
                opt.kind = 2;
                opt.label_pos = 2;
                opt.orientation = 2;
                opt.columns = 1;
                // At most MAX_OPT_W options are offered.
                opt.num_options = std::min((int)ptrs.size(), MAX_OPT_W);
                opt.options = ptrs.data();
                opt.opt_font = "cbr12";
                elems[0].type = GUI_PAGE_E_OPTION;
                elems[0].ext = &opt;
                break;
            case DML_ATR_TYPE_TXT:
            case DML_ATR_TYPE_INT:
            case DML_ATR_TYPE_FLT:
                textf.rows = 1;
                textf.columns = kind == 1 || kind == 2 ? 10 : 15;
                if (kind == 1 || kind == 2) {
                    textf.font = "cbr12";
                    textf.units_kind = kind;
                }
                elems[0].max_width = -1;
                elems[0].ext = &textf;
                break;
            // Any other attribute type fails the assertion.
            default:
                GEN_ASSERT(0, WOX_LST_STATUS_ARG);
            }
            void *outer = nullptr, *inner = nullptr;
            // The form goes into the inner widget of "ent_letr" when there is one, else into the
            // outer one.
            GEN_RAISE(gui__page_get_widget(lst->page, "ent_letr", &outer, &inner));
            gui_xm_res_struc res{};
            res.bg = LETR_BG;
            void *w_form = nullptr;
            // Each form gets a new serial, so its widget name differs from earlier ones.
            static int serial = 0;
            gui__xm_create_form(inner ? inner : outer, &res, 0, 0, gui__xm_name_index("wox_out", ++serial), &w_form);
            GEN_ASSERT(L_PTR (w_form), WOX_LST_STATUS_ARG);
            gui_page_struc desc{};
            desc.bg = LETR_PAGE_BG;
            desc.layout_kind = 0;
            int pd = -1;
            const int status = gui__page_create_in_widget(w_form, &desc, elems, &pd, 0);
            // If page creation fails, the new form is destroyed so no empty form is left.
            if (status != E_OK) {
                gui__xm_destroy(w_form, __FILE__, __LINE__);
                GEN_RAISE(status);
            }
            GEN_RAISE(gui__page_set_data(pd, lst_num));
            gui__xm_show(w_form);
            // The record stores the page and form only after both are created.
            lst->letr.form_page = pd;
            lst->letr.form_w = w_form;
        }
    }
    if (show)
        GEN_RAISE(wox__lst_letr_show(lst_num));
    return E_OK;
}

int wox__lst_letr_show(int lst_num)
{
    GEN_ASSERT(L_LST (lst_num), WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // With no attribute chosen there is nothing to show.
    if (lst->letr.atr == -1)
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(current_layer(lst, &lyrid));
    // The entity-letters entry is made sensitive even when there is no current layer.
    if (lst->page != -1)
        GEN_RAISE(gui__page_set_sensitive(lst->page, "ent_letr"));
    const int pd = lst->letr.form_page;
    if (lyrid == NULL_DID || pd == -1)
        return E_OK;
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(lst, &atrid));
    dml_atr_elem *def = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, lst->letr.atr, &def));
    bool holds = false;
    GEN_RAISE(holds_val(lyrid, lst->letr.atr, &holds));
    switch (def->type) {
    case DML_ATR_TYPE_BOL:
    case DML_ATR_TYPE_OPT: {
        // A boolean or option layer without a value leaves the field's choice as it was.
        if (!holds)
            return E_OK;
        dml_atr_val val{};
        GEN_RAISE(dml__etr_get_val(lyrid, lst->letr.atr, &val));
        // A boolean maps to 0 or 1, matching the "No"/"Yes" order built in wox__lst_letr_build.
        const int opt = def->type == DML_ATR_TYPE_BOL ? (val.u.b != 0 ? 1 : 0) : val.u.o;
        GEN_RAISE(gui__page_set_options(pd, "letr_name", &opt, 1));
        return E_OK;
    }
    case DML_ATR_TYPE_TXT:
    case DML_ATR_TYPE_INT:
    case DML_ATR_TYPE_FLT: {
        char text[LEN_DESC + 1] = "";
        // A float with units is formatted in the units of the layer's editor, and the field takes
        // those units. A layer without a value gets an empty text, which clears the field.
        if (def->type == DML_ATR_TYPE_FLT && def->u.f.units > 0) {
            int units = 0;
            GEN_RAISE(layer_units(lyrid, &units));
            if (holds)
                GEN_RAISE(dml__etr_get_str_mode(lyrid, lst->letr.atr, text, units));
            GEN_RAISE(gui__page_set_units(pd, units));
        } else if (holds) {
            GEN_RAISE(dml__etr_get_str(lyrid, lst->letr.atr, text));
        }
        GEN_RAISE(gui__page_set_text(pd, "letr_name", text));
        return E_OK;
    }
    default:
        GEN_ASSERT(0, WOX_LST_STATUS_ARG);
    }
}

int wox__lst_letr_value(int lst_num, char *text, int size)
{
    GEN_ASSERT(L_LST (lst_num) && L_PTR (text) && size > 0, WOX_LST_STATUS_ARG);
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    // The output is empty on every early return.
    text[0] = '\0';
    int lyrid = NULL_DID;
    GEN_RAISE(current_layer(lst, &lyrid));
    if (lyrid == NULL_DID || lst->letr.atr == -1)
        return E_OK;
    const int pd = lst->letr.form_page;
    // With a chosen attribute and a current layer, the field page must exist.
    GEN_ASSERT(pd != -1, WOX_LST_STATUS_ARG);
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(lst, &atrid));
    dml_atr_elem *def = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, lst->letr.atr, &def));
    dml_atr_val val{};
    val.atr_num = lst->letr.atr;
    char buf[LEN_DESC + 1] = "";
    switch (def->type) {
    case DML_ATR_TYPE_BOL:
    case DML_ATR_TYPE_OPT: {
        int opt = -1;
        GEN_RAISE(gui__page_get_option(pd, "letr_name", &opt));
        // The option index is stored as the value; for a boolean, index 1 means "Yes".
        val.u.i = opt;
        break;
    }
    case DML_ATR_TYPE_TXT:
        GEN_RAISE(gui__page_get_text(pd, "letr_name", buf, (int)sizeof(buf)));
        gen__str_trim(buf);
        // The trimmed text is duplicated; dml__atr_free_val releases it below.
        val.u.t = GEN_STRDUP(buf);
        GEN_ASSERT(L_PTR (val.u.t), WOX_LST_STATUS_ARG);
        break;
    case DML_ATR_TYPE_INT: {
        GEN_RAISE(gui__page_get_text(pd, "letr_name", buf, (int)sizeof(buf)));
        gen__str_trim(buf);
        int i = 0, is_int = 0;
        // A text that is no integer returns WOX_LST_STATUS_NUMBER.
        gen__str_to_int(buf, &i, &is_int);
        if (!is_int) {
            GEN_TRACE();
            return WOX_LST_STATUS_NUMBER;
        }
        val.u.i = i;
        break;
    }
    case DML_ATR_TYPE_FLT: {
        const int read = gui__page_get_text(pd, "letr_name", buf, (int)sizeof(buf));
        // A failed read of a field with units means the text is no number. Other read failures are
        // raised as they are.
        if (read != E_OK && def->u.f.units > 0) {
            /* a length field refuses a text that is no number */
            GEN_TRACE();
            return WOX_LST_STATUS_NUMBER;
        }
        GEN_RAISE(read);
        gen__str_trim(buf);
        double v = 0.0;
        if (!read_double(buf, &v)) {
            GEN_TRACE();
            return WOX_LST_STATUS_NUMBER;
        }
        int units = 0;
        GEN_RAISE(layer_units(lyrid, &units));
        // A value with units entered while the editor's units are 1 is multiplied by the factor
        // and rounded to 5 decimals (units kind 2) or 8. For example, 1.0 times the factor gives
        // 0.0393700787…, times 1e5 gives 3937.007…, rounds to 3937, and ends as 0.03937.
        if (def->u.f.units > 0 && units == 1) {
            const double scale = def->u.f.units == 2 ? 1e5 : 1e8;
            v = std::round(v * 0.03937007874015748 * scale) / scale;
        }
        // The value is stored as a float, so digits beyond float precision are lost.
        val.u.f = (float)v;
        break;
    }
    default:
        GEN_ASSERT(0, WOX_LST_STATUS_ARG);
    }
    // The value is checked, then written back as text. It is freed on every path before the status
    // is raised, and the text is cut to size.
    int status = dml__atr_check_val(atrid, &val);
    if (status == E_OK)
        status = dml__atr_val2str(atrid, &val, buf);
    dml__atr_free_val(atrid, &val);
    GEN_RAISE(status);
    std::snprintf(text, (size_t)size, "%s", buf);
    return E_OK;
}

namespace
{

/* The entity-letters field's routine: the typed or chosen value goes to
 * every selected layer; a typed one moves the current element down when at
 * most one layer is selected. */
int letr_apply_cb(int pd, const char *, gui_page_resp_struc *)
{
    int lst_num = -1;
    GEN_RAISE(lst_of_client_page(pd, true, &lst_num));
    wox_lst_struc *lst = wox__lst_rec(lst_num);
    int lyrid = NULL_DID;
    GEN_RAISE(current_layer(lst, &lyrid));
    if (lyrid == NULL_DID || lst->letr.atr == -1)
        return E_OK;
    int atrid = NULL_DID;
    GEN_RAISE(job_atrid(lst, &atrid));
    dml_atr_elem *def = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, lst->letr.atr, &def));
    char name[LEN_NAME + 1];
    std::snprintf(name, sizeof(name), "%s", def->name);
    // Text, integer and float attributes are typed; boolean and option attributes are chosen.
    const bool typed = def->type != DML_ATR_TYPE_BOL && def->type != DML_ATR_TYPE_OPT;
    char text[LEN_DESC + 1] = "";
    // The value is read once as text and then applied by attribute name to each selected layer.
    // Each layer is redrawn, and the loop stops at the first failure.
    GEN_RAISE(wox__lst_letr_value(lst_num, text, (int)sizeof(text)));
    dml_lst_ids_struc ids{};
    GEN_RAISE(dml__lst_selected_ids(lst->lstid, &ids));
    int status = E_OK;
    for (int k = 0; k < ids.count && status == E_OK; k++) {
        status = wox__db_set_attribute_exec(ids.items[k], name, text);
        if (status == E_OK)
            status = wox__lst_draw_ent(lst_num, ids.items[k]);
    }
    const int count = ids.count;
    free_ids(&ids);
    GEN_RAISE(status);
    // After a typed value with at most one layer selected, the current element moves down by one
    // so the next value can be typed at once.
    if (typed && count <= 1)
        GEN_RAISE(wox__lst_move_current(lst_num, 1));
    return E_OK;
}

} // namespace
