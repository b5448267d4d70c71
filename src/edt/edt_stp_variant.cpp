/* edt_stp_variant.cpp
 *     Component variants of a step: the job's variant names (the EDA
 *     property ".variant_list", moved there once from an older job
 *     attribute), the "Step Variants Popup" that lists them, and applying a
 *     variant: every component outside it gets ".comp_ignore", the step
 *     records ".current_variant" and the variant's part-number overrides are
 *     copied into ".cad_part_override". */
#include "edt.h"

#include "gui.h"
#include "gui_util.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int BG = 608585;
const char *const ALL_VARIANTS = "<All Variants>";
const int TEXT_MAX = 4096;

gui_page_list_struc list_ext = {20, 0, nullptr, 1, nullptr};
gui_page_e_struc btn_kids[4], elems[4];
gui_page_struc page_desc{};
bool built = false;

gui_page_e_struc el(unsigned type, const char *name, const char *text, short row, gui_page_cb cb, void *ext = nullptr)
{
    return gui__util_elem(type, name, BG, "cbr12", text, row, row ? -1 : -3, -2, row ? -3 : -1, -2, cb, 0, ext);
}

int popup_destroyed(int pd);

void build()
{
    if (built)
        return;
    built = true;
    btn_kids[0] = el(GUI_PAGE_E_BUTTON, "ok", "  OK  ", 0, edt__stp_variants_ok);
    btn_kids[1] = el(GUI_PAGE_E_BUTTON, "cancel", " Apply ", 1, edt__stp_variants_apply);
    btn_kids[2] = el(GUI_PAGE_E_BUTTON, "close", " Close ", 1, edt__stp_variants_close);
    btn_kids[3] = gui_page_e_struc{};
    elems[0] = el(GUI_PAGE_E_LABELS, "current_variant", "current variant = ", 0, nullptr);
    elems[1] = el(GUI_PAGE_E_LIST, "list", nullptr, 0, nullptr, &list_ext);
    elems[2] = el(GUI_PAGE_E_FORM, "btn_form", nullptr, 0, nullptr, btn_kids);
    elems[3] = gui_page_e_struc{};
    page_desc.bg = BG;
    page_desc.close_cb = edt__stp_variants_close;
    page_desc.destroy_cb = popup_destroyed;
}

/* The popup goes with the editor's window. */
int popup_destroyed(int pd)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    if (L_PTR(st) && st->variants_page == pd)
        st->variants_page = -1;
    return E_OK;
}

/* The editor of the popup's page. */
int page_edt(int pd, int *edt_num_p, edt_struc **edt_p)
{
    int edt_num = -1;
    GEN_RAISE(gui__page_get_data(pd, &edt_num));
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    *edt_num_p = edt_num;
    if (edt_p)
        *edt_p = edt;
    return E_OK;
}

/* Whether a variant is one of the ":"-separated items of a list (exactly). */
bool in_list(const char *list, const char *variant)
{
    const size_t n = std::strlen(variant);
    for (const char *p = list;;) {
        const char *end = std::strchr(p, ':');
        const size_t len = end ? (size_t)(end - p) : std::strlen(p);
        if (len == n && std::strncmp(p, variant, n) == 0)
            return true;
        if (!end)
            return false;
        p = end + 1;
    }
}

/* The text of a component's text attribute; *has_p false when it has none. */
int comp_text(int edaid, int side, int comp, int atr_num, std::string *text, bool *has_p)
{
    *has_p = false;
    text->clear();
    dml_fatr_struc set{};
    GEN_RAISE(dml__eda_get_comp_atr(edaid, side, comp, atr_num, &set));
    if (set.num_val <= 0)
        return E_OK;
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__eda_get_comp_feat(edaid, side, 0, comp, &lyrid, &nf));
    const char *s = nullptr;
    GEN_RAISE(dml__fatr_get_txt(lyrid, set.val[0].u.tind, &s));
    *has_p = true;
    *text = s ? s : "";
    return E_OK;
}

/* The one side's components: ignored outside the variant, overrides gone. */
int apply_side(int edaid, int side, const char *variant, int list_num, int ignore_num, int override_num)
{
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps(edaid, side, 1, &num));
    for (int c = 0; c < num; c++) {
        std::string list;
        bool has = false;
        GEN_RAISE(comp_text(edaid, side, c, list_num, &list, &has));
        const bool outside = has && (list.empty() || (variant && !in_list(list.c_str(), variant)));
        if (outside) {
            dml_fatr_struc set{};
            set.num_val = 1;
            set.val[0].atr_num = ignore_num;
            set.val[0].u.b = 1;
            GEN_RAISE(dml__eda_set_comp_atr(edaid, side, c, 0, &set));
        } else {
            GEN_RAISE(dml__eda_reset_comp_atr(edaid, side, c, ignore_num));
        }
        GEN_RAISE(dml__eda_reset_comp_atr(edaid, side, c, override_num));
    }
    return E_OK;
}

} // namespace

/* edt__stp_variants_popup
 *     Opens the Step Variants Popup (made on first use) with the current
 *     variant and the job's variants. */
int edt__stp_variants_popup(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_stp_state_struc *st = edt__stp_state(edt_num);
    GEN_ASSERT(L_PTR(edt) && L_PTR(st), EDT_STP_STATUS_ARG);
    int32_t *variants_p = &st->variants_page;
    if (*variants_p == -1) {
        const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
        GEN_ASSERT(L_PTR(w) && L_PTR(w->create_popup), EDT_STP_STATUS_ARG);
        build();
        int pd = -1;
        GEN_RAISE(w->create_popup(edt_num, edt->page, "menubar", &page_desc, elems, "Step Variants Popup", 50, -100, 0,
                                  0, &pd, 0));
        *variants_p = pd;
    }
    GEN_RAISE(edt__stp_variant_label(*variants_p, edt->stpid));
    GEN_RAISE(edt__stp_variants_fill(edt->stpid, *variants_p));
    GEN_RAISE(gui__page_show(*variants_p));
    return E_OK;
}

/* edt__stp_variant_label
 *     "current variant = <the step's .current_variant>". */
int edt__stp_variant_label(int pd, int stpid)
{
    std::vector<char> text(TEXT_MAX + 1, '\0');
    int found = 0;
    GEN_RAISE(dml__etr_get_str_by_name(stpid, ".current_variant", text.data(), &found));
    if (!found)
        text[0] = '\0';
    const std::string label = std::string("current variant = ") + text.data();
    GEN_RAISE(edt__gdisp_page_text(pd, "current_variant", label.c_str()));
    return E_OK;
}

/* edt__stp_variants_fill
 *     Lists "<All Variants>" and the job's variants. A job that keeps them
 *     only as the job attribute ".variant_list" has them moved into the EDA
 *     property (once, with a message). No EDA data: 138001. */
int edt__stp_variants_fill(int stpid, int pd)
{
    int jobid = NULL_DID;
    char job_name[LEN_NAME + 1];
    GEN_RAISE(dml__data_get_parent(stpid, &jobid, job_name));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID) {
        gen__log_report("ERROR", "There is no eda, probably because there are no component layers.");
        return EDT_STP_STATUS_ARG;
    }
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    int prop_num = -1;
    GEN_RAISE(dml__eda_find_prop(edaid, &eda->props, ".variant_list", &prop_num));
    std::string list;
    if (prop_num >= 0) {
        const char *t = eda->props.p[prop_num].text_value;
        list = t ? t : "";
    } else {
        std::vector<char> text(TEXT_MAX + 1, '\0');
        int found = 0;
        GEN_RAISE(dml__etr_get_str_by_name(jobid, ".variant_list", text.data(), &found));
        if (found && text[0] != '\0') {
            list = text.data();
            int num = -1;
            GEN_RAISE(dml__eda_add_prop(edaid, &eda->props, ".variant_list", list.c_str(), nullptr, 0, 1, &num));
            GEN_RAISE(dml__data_mark_changed(edaid));
            GEN_RAISE(gui__page_message_box(
                pd, "Job changed to store variants as a PROPERTY.\nChanges will be saved with the job."));
        }
    }
    std::vector<std::string> names{ALL_VARIANTS};
    if (!list.empty())
        for (size_t at = 0;;) {
            const size_t end = list.find(':', at);
            names.push_back(list.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    std::vector<char *> items;
    for (std::string &s : names)
        items.push_back(s.data());
    GEN_RAISE(gui__page_list_set_items(pd, "list", items.data(), nullptr, (int)items.size()));
    return E_OK;
}

/* edt__stp_variants_apply
 *     Applies the marked item (the first: all variants; any other: the
 *     variant named by its first word) and rewrites the label. */
int edt__stp_variants_apply(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    int edt_num = -1;
    edt_struc *edt = nullptr;
    GEN_RAISE(page_edt(pd, &edt_num, &edt));
    gui_page_resp_struc r{};
    GEN_RAISE(gui__page_get_resp(pd, "list", &r));
    bool marked = false, all = false;
    std::string variant;
    if (r.r.list.num > 0 && L_PTR(r.r.list.texts) && L_PTR(r.r.list.texts[0])) {
        marked = true;
        all = L_PTR(r.r.list.pos) && r.r.list.pos[0] == 1;
        const char *t = r.r.list.texts[0];
        t += std::strspn(t, " \t");
        variant.assign(t, std::strcspn(t, " \t"));
    }
    gui__page_free_resp(&r);
    if (!marked)
        return E_OK;
    GEN_RAISE(edt__stp_variant_apply(edt_num, all ? nullptr : variant.c_str()));
    GEN_RAISE(edt__stp_variant_label(pd, edt->stpid));
    return E_OK;
}

int edt__stp_variants_ok(int pd, const char *name, gui_page_resp_struc *resp)
{
    GEN_RAISE(edt__stp_variants_apply(pd, name, resp));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int edt__stp_variants_close(int pd, const char *name, gui_page_resp_struc *resp)
{
    (void)name, (void)resp;
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

/* edt__stp_variant_apply
 *     Applies a variant (null or empty: all variants) to the editor's step:
 *     a component with a variant list that is empty, or that does not name
 *     the variant, is ignored; every other one is not. Every component
 *     loses its part-number override; a named variant's overrides are then
 *     copied from the CAD property "assy_pn_override". A step without EDA
 *     data is left as it is. */
int edt__stp_variant_apply(int edt_num, const char *variant)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT(L_PTR(edt), EDT_STP_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    if (variant && variant[0] == '\0')
        variant = nullptr;
    int list_num = -1, ignore_num = -1, override_num = -1, current_num = -1;
    GEN_RAISE(dml__atr_name2num(edt->stpid, ".comp_variant_list", DML_ATR_MASK_COMPONENT, &list_num));
    GEN_RAISE(dml__atr_name2num(edt->stpid, ".comp_ignore", DML_ATR_MASK_COMPONENT, &ignore_num));
    GEN_RAISE(dml__atr_name2num(edt->stpid, ".cad_part_override", DML_ATR_MASK_COMPONENT, &override_num));
    GEN_RAISE(dml__atr_name2num(edt->stpid, ".current_variant", 1 << DML_ENT_TYPE_STP, &current_num));
    const edt_gdi_win_rtns_struc *w = edt__gdi_win_rtns();
    for (int side : {EDA_SIDE_TOP, EDA_SIDE_BOT}) {
        GEN_RAISE(apply_side(edaid, side, variant, list_num, ignore_num, override_num));
        GEN_RAISE(dml__etr_set_str(edt->stpid, current_num, variant ? variant : ""));
        if (L_PTR(w) && L_PTR(w->set_eda_flag))
            GEN_RAISE(w->set_eda_flag(edt_num, 1));
        if (variant)
            for (int s : {EDA_SIDE_TOP, EDA_SIDE_BOT})
                GEN_RAISE(dml__eda_props_to_atrs(edaid, s, variant, "assy_pn_override", ".cad_part_override"));
    }
    return E_OK;
}

int edt__stp_variant_apply_do(int edt_num, const char *variant)
{
    GEN_RAISE(edt__stp_variant_apply(edt_num, variant));
    return E_OK;
}
