/* edt_eda_edit.cpp
 *     Edits on the selected components of an editor's component layer: the
 *     ignore mark, a customer part number and its BOM data, the chosen AVL
 *     entry, the package change and the reset to the CAD package, moving
 *     components to the other board side and deleting them. Also showing a
 *     component found by name and small lookups of CPNs and layers. */
#include "edt.h"

#include "gui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

/* A failed precondition of this module: the "INTERNAL" report and 152001. */
#define EDIT_FAIL(cond_text)                                                                                         \
    do {                                                                                                             \
        gen__log_report("INTERNAL", cond_text " at %s %d\n", __FILE__, __LINE__);                                   \
        gen__err_sound();                                                                                            \
        return EDT_EDA_STATUS_ARG;                                                                                   \
    } while (0)

/* The data model's status of a component whose BOM part is not the one
 * expected. */
#define EDIT_DML_FAIL(cond_text)                                                                                     \
    do {                                                                                                             \
        gen__log_report("INTERNAL", cond_text " at %s %d\n", __FILE__, __LINE__);                                   \
        return DML_EDA_STATUS_ARG;                                                                                   \
    } while (0)

/* What every per-layer edit starts from: the editor, the step's EDA and
 * the side of the current layer (-1 when the layer is neither side's). */
struct edit_ctx {
    edt_struc *edt = nullptr;
    int edaid = NULL_DID;
    dml_eda_struc *eda = nullptr;
    int side = -1;
};

int edit_begin(int edt_num, int lyrid, edit_ctx *c)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && edt->stpid != NULL_DID))
        EDIT_FAIL("(L_PTR(edt) && edt->stpid != NULL_DID)");
    c->edt = edt;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &c->edaid));
    if (c->edaid == NULL_DID)
        return E_OK;
    GEN_RAISE(dml__eda_get_eda(c->edaid, &c->eda));
    if (lyrid == NULL_DID)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int ok = 0;
        GEN_RAISE(dml__eda_is_side_comp_lyr(c->edaid, side, lyrid, &ok));
        if (ok) {
            c->side = side;
            break;
        }
    }
    return E_OK;
}

/* The opening of the edits on the selected components of the current layer:
 * the count zeroed, the context taken; *go is false when the step has no EDA
 * data or the layer is neither side's component layer (nothing to do). */
int counted_begin(int edt_num, int lyrid, int *count_p, edit_ctx *c, bool *go)
{
    *go = false;
    if (!L_PTR(count_p))
        EDIT_FAIL("(L_PTR(count_p))");
    *count_p = 0;
    GEN_RAISE(edit_begin(edt_num, lyrid, c));
    *go = c->edaid != NULL_DID && c->side >= 0;
    return E_OK;
}

/* Leading and trailing blanks and tabs away. */
std::string stripped(const char *text)
{
    std::string t = text ? text : "";
    const size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos)
        return std::string();
    return t.substr(a, t.find_last_not_of(" \t") - a + 1);
}

/* A CPN, IPN, vendor or MPN as entered: full-width characters made plain. */
std::string prepared(const char *text)
{
    std::string t = text ? text : "";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    gen__str_wide_to_ascii(buf.data(), nullptr);
    return std::string(buf.data());
}

/* A description line as entered: stripped, every "^" a comma (commas
 * cannot stand in a command field), full-width characters made plain. */
std::string prepared_desc(const char *text)
{
    std::string t = stripped(text);
    std::replace(t.begin(), t.end(), '^', ',');
    return prepared(t.c_str());
}

std::string pool_text(const dml_eda_struc *eda, int name_ix)
{
    const char *t = EDA_NAME(eda, name_ix);
    return t ? std::string(t) : std::string();
}

/* The components of the side's layer under a force mode that the travel
 * mode gives: all (0) or those whose body feature is selected (1). The
 * layer is read when needed. */
int travel_comps(int edaid, int side, int force_mode, int travel_mode, std::vector<int> *nums)
{
    nums->clear();
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, &lyrid));
    if (lyrid == NULL_DID)
        return E_OK;
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, force_mode, 1, &num));
    for (int n = 0; n < num; n++) {
        int selected = 1;
        if (travel_mode != 0)
            GEN_RAISE(dml__eda_is_comp_selected_mode(edaid, side, force_mode, n, &selected));
        if (selected)
            nums->push_back(n);
    }
    return E_OK;
}

/* The layer ids of a side: CAD, parts library, default (each NULL_DID
 * when missing). */
struct side_lyrs {
    int cad = NULL_DID, rlq = NULL_DID, dflt = NULL_DID;
};

int side_layers(int edaid, int side, side_lyrs *l)
{
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &l->cad));
    if (l->cad != NULL_DID)
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_RLQ, &l->rlq));
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &l->dflt));
    return E_OK;
}

/* Rebuilds the Component Information Popup when it shows a component that
 * changed. */
int info_refresh(int edt_num, const edit_ctx &c, int side, const std::vector<int> &nums)
{
    const edt_eda_page_struc *page = edt__eda_page(edt_num);
    if (!page || page->info_comp < 0 || page->info_stpid != c.edt->stpid || page->info_side != side)
        return E_OK;
    if (std::find(nums.begin(), nums.end(), page->info_comp) != nums.end())
        GEN_RAISE(edt__eda_info_popup_refresh(edt_num));
    return E_OK;
}

/* After a change of components: the layer's features again from its
 * components, the editor's component layers refreshed, the information
 * popup rebuilt. */
int after_change(int edt_num, const edit_ctx &c, int lyrid, const std::vector<int> &nums)
{
    GEN_RAISE(dml__eda_update_lyr(lyrid));
    edt_eda_page_struc *page = edt__eda_page(edt_num);
    if (page)
        GEN_RAISE(edt__eda_comp_lyrs_refresh(edt_num, c.edt, page));
    GEN_RAISE(info_refresh(edt_num, c, c.side, nums));
    return E_OK;
}

/* The library merge of the full system, called with the default component
 * layers of the two sides. */
int lib_merge(int edt_num, int edaid)
{
    int top = NULL_DID, bot = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, EDA_SIDE_TOP, &top));
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, EDA_SIDE_BOT, &bot));
    GEN_RAISE(edt__eda_lib_merge(edt_num, top, bot));
    return E_OK;
}

/* One AVL entry copied out of the name pool. */
struct avl_copy {
    std::string mpn, vendor, rlq_mpn, rlq_vcode;
    int qualify = 0, chosen = 0, priority = 0;
    std::vector<std::string> desc;
};

/* The BOM part a CPN edit copies from, out of the name pool. */
struct part_copy {
    std::string cpn, ipn, bom_pkg;
    std::vector<std::string> desc;
    std::vector<avl_copy> avl;
};

void copy_part(const dml_eda_struc *eda, const dml_eda_cp_struc *cp, part_copy *p)
{
    p->cpn = pool_text(eda, cp->cust_part_num.name_ix);
    p->ipn = pool_text(eda, cp->intrn_part_num.name_ix);
    p->bom_pkg = pool_text(eda, cp->bom_pkg_name.name_ix);
    for (int d = 0; d < cp->desc.num; d++)
        p->desc.push_back(cp->desc.elem ? pool_text(eda, cp->desc.elem[d].name_ix) : std::string());
    for (int m = 0; m < cp->num_mp; m++) {
        const dml_eda_mp_struc &mp = cp->mp[m];
        avl_copy a;
        a.mpn = pool_text(eda, mp.manufact_part.name_ix);
        a.vendor = pool_text(eda, mp.vendor_name.name_ix);
        a.rlq_mpn = pool_text(eda, mp.rlq_mpn.name_ix);
        a.rlq_vcode = pool_text(eda, mp.rlq_vcode.name_ix);
        a.qualify = mp.qualify;
        a.chosen = mp.chosen;
        a.priority = mp.priority;
        for (int d = 0; d < mp.desc.num && d < EDT_EDA_DESC_LINES; d++)
            a.desc.push_back(mp.desc.elem ? pool_text(eda, mp.desc.elem[d].name_ix) : std::string());
        p->avl.push_back(a);
    }
}

/* The ten description slots of an edit: a given line, else the source's
 * line of that index (stripped), else empty; the count is the last
 * non-empty slot plus one. */
int fill_slots(const edt_eda_desc_struc *desc, const std::vector<std::string> *source, std::string slots[],
               int *count_p)
{
    *count_p = 0;
    for (int i = 0; i < EDT_EDA_DESC_LINES; i++) {
        slots[i].clear();
        if (desc && i < desc->num && desc->given[i])
            slots[i] = prepared_desc(desc->text[i]);
        else if (source && i < (int)source->size())
            slots[i] = stripped((*source)[(size_t)i].c_str());
        if (!slots[i].empty())
            *count_p = i + 1;
    }
    return E_OK;
}

/* Sets a description line of a component's part ("" keeps the line empty
 * but counted). */
int set_desc(int edaid, int side, int comp_num, const std::string &cpn, int index, const std::string &text)
{
    GEN_RAISE(dml__eda_set_comp_bom(edaid, side, comp_num, cpn.c_str(), nullptr, text.empty() ? " " : text.c_str(),
                                    index, nullptr));
    return E_OK;
}

/* The description count of a component's single part set to count. */
int set_desc_count(int edaid, int side, int comp_num, int count)
{
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, &comp));
    if (comp->ext.num_cp != 1)
        EDIT_DML_FAIL("(comp->ext.num_cp == 1)");
    dml_eda_desc_struc &d = comp->ext.cp[0].desc;
    GEN_ASSERT(count <= d.alloc || count <= d.num, DML_EDA_STATUS_ARG);
    d.num = count;
    return E_OK;
}

/* Line k of a description list set to a text (the list grows as needed). */
int desc_put(dml_eda_struc *eda, dml_eda_desc_struc *d, int k, const std::string &text)
{
    if (k >= d->alloc) {
        const int grow = k + 10 - d->alloc;
        void *b = GEN_REALLOC(d->elem, (size_t)(d->alloc + grow) * sizeof(dml_eda_name_ref_struc));
        GEN_ASSERT(L_PTR(b), DML_EDA_STATUS_ALLOC);
        d->elem = (dml_eda_name_ref_struc *)b;
        std::memset(d->elem + d->alloc, 0, (size_t)grow * sizeof(dml_eda_name_ref_struc));
        d->alloc += grow;
    }
    int ix = 0, hash = 0;
    GEN_RAISE(dml__eda_names_add(eda, text.c_str(), &ix, &hash));
    d->elem[k].name_ix = ix;
    d->elem[k].hash = hash;
    return E_OK;
}

/* The parts-library counterpart of a component loses its BOM part. */
int empty_part(int edaid, int side, int comp_num)
{
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, &comp));
    GEN_RAISE(dml__eda_free_comp_ext(comp));
    return E_OK;
}

/* The component (side, number) of the parts-library layers whose CPN is
 * cpn without regard to case; side -1 when none has it. */
int find_cpn_comp(int edaid, const char *cpn, int *side_p, int *comp_num_p)
{
    *side_p = -1;
    *comp_num_p = -1;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int rlq = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, COMP_FORCE_MODE_RLQ, 1, &rlq));
        if (rlq == NULL_DID)
            continue;
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, COMP_FORCE_MODE_RLQ, 1, &num));
        for (int n = 0; n < num; n++) {
            const char *c = nullptr;
            GEN_RAISE(dml__eda_get_comp_cpn_mode(edaid, side, COMP_FORCE_MODE_RLQ, n, &c));
            if (c && strcasecmp(c, cpn) == 0) {
                *side_p = side;
                *comp_num_p = n;
                return E_OK;
            }
        }
    }
    return E_OK;
}

edt_eda_bom_rtns_struc bom_rtns{};

/* The part index of a CPN (without regard to case) in the affecting BOM
 * of a step, -1 when none. */
int find_bom_part(int stpid, const char *cpn, int *part_p)
{
    *part_p = -1;
    int num = 0;
    GEN_RAISE(edt__eda_bom_num_parts(stpid, &num));
    for (int i = 0; i < num; i++) {
        const char *c = nullptr, *ipn = nullptr;
        GEN_RAISE(edt__eda_bom_part(stpid, i, &c, &ipn));
        if (c && strcasecmp(c, cpn) == 0) {
            *part_p = i;
            return E_OK;
        }
    }
    return E_OK;
}

/* The ".comp_ignore" attribute number of the step's table, -1 without. */
int ignore_atr(int stpid, int *atr_num_p)
{
    *atr_num_p = -1;
    GEN_RAISE(dml__atr_name2num_try(stpid, ".comp_ignore", DML_ATR_MASK_COMPONENT, atr_num_p));
    return E_OK;
}

bool trans_given(const mat_trans_struc &t)
{
    static const mat_trans_struc none{};
    return std::memcmp(&t, &none, sizeof(t)) != 0;
}

} // namespace

/* edt__eda_set_bom_rtns
 *     Takes the routines through which the edits read the affecting BOM
 *     (null: no BOM store). */
int edt__eda_set_bom_rtns(const edt_eda_bom_rtns_struc *rtns)
{
    bom_rtns = rtns ? *rtns : edt_eda_bom_rtns_struc{};
    return E_OK;
}

/* edt__eda_bom_num_parts
 *     The number of parts of the BOM that affects a step: 0 without one or
 *     without a BOM store. */
int edt__eda_bom_num_parts(int stpid, int *num_p)
{
    if (!L_PTR(num_p))
        EDIT_FAIL("(L_PTR(num_p))");
    *num_p = 0;
    if (!bom_rtns.num_parts)
        return E_OK;
    GEN_RAISE(bom_rtns.num_parts(stpid, num_p));
    return E_OK;
}

/* edt__eda_bom_part
 *     The CPN and IPN of a part of the affecting BOM. */
int edt__eda_bom_part(int stpid, int index, const char **cpn_p, const char **ipn_p)
{
    if (!(L_PTR(cpn_p) && L_PTR(ipn_p) && L_PTR(bom_rtns.part)))
        EDIT_FAIL("(L_PTR(cpn_p) && L_PTR(ipn_p) && L_PTR(bom_rtns.part))");
    *cpn_p = *ipn_p = nullptr;
    GEN_RAISE(bom_rtns.part(stpid, index, cpn_p, ipn_p));
    return E_OK;
}

/* edt__eda_sel_set_ignore
 *     Sets (clear 0) or removes (clear 1) the ".comp_ignore" mark of the
 *     selected components of the current layer; removing also drops
 *     ".no_pop", on both layers of the side. The selection is cleared and
 *     the editor redrawn in every case. *count_p stays 0; 152011 when no
 *     component was selected. */
int edt__eda_sel_set_ignore(int edt_num, int lyrid, int clear, int travel_mode, int *count_p)
{
    (void)travel_mode;
    edit_ctx c;
    bool go = false;
    GEN_RAISE(counted_begin(edt_num, lyrid, count_p, &c, &go));
    if (!go)
        return E_OK;
    int mode = 0;
    GEN_RAISE(dml__eda_get_lyr_force_mode(c.edaid, lyrid, &mode));
    std::vector<int> nums;
    GEN_RAISE(travel_comps(c.edaid, c.side, mode, 1, &nums));
    int atr_num = -1, no_pop = -1;
    GEN_RAISE(ignore_atr(c.edt->stpid, &atr_num));
    GEN_RAISE(dml__atr_name2num_try(c.edt->stpid, ".no_pop", DML_ATR_MASK_COMPONENT, &no_pop));
    side_lyrs l;
    GEN_RAISE(side_layers(c.edaid, c.side, &l));
    for (int n : nums) {
        if (!clear) {
            if (atr_num < 0)
                continue;
            dml_fatr_struc set{};
            set.num_val = 1;
            set.val[0].atr_num = atr_num;
            set.val[0].u.b = 1;
            GEN_RAISE(dml__eda_set_comp_atr_mode(c.edaid, c.side, mode, n, 0, &set));
            continue;
        }
        for (int fm : {COMP_FORCE_MODE_CAD, COMP_FORCE_MODE_RLQ}) {
            if (fm == COMP_FORCE_MODE_RLQ && l.rlq == NULL_DID)
                continue;
            for (int a : {atr_num, no_pop})
                if (a >= 0)
                    GEN_RAISE(dml__eda_reset_comp_atr_mode(c.edaid, c.side, fm, n, a));
        }
    }
    GEN_RAISE(edt__fselect_clear(edt_num, NULL_DID, 0, 1));
    GEN_RAISE(edt__gdisp_redraw(edt_num));
    if (nums.empty())
        return EDT_EDA_STATUS_NONE_SEL;
    return E_OK;
}

/* edt__eda_sel_set_cpn
 *     Gives the components that the travel mode gives on the side's default
 *     layer a CPN. A CPN no component and no BOM part has: each loses its
 *     BOM part and gets a new one with the CPN, the given IPN and the given
 *     description lines. A known CPN: each gets the source's BOM package,
 *     IPN (unless one is given), description lines (given ones first) and,
 *     unless it is the source, the source's AVL entries. *count_p: the
 *     number of components changed. */
int edt__eda_sel_set_cpn(int edt_num, int lyrid, const char *cpn_in, const char *ipn_in, int ipn_given,
                         const edt_eda_desc_struc *desc, int travel_mode, int *count_p)
{
    if (!(L_PTR(count_p) && L_PTR(cpn_in)))
        EDIT_FAIL("(L_PTR(count_p) && L_PTR(cpn_in))");
    *count_p = 0;
    edit_ctx c;
    GEN_RAISE(edit_begin(edt_num, lyrid, &c));
    if (c.edaid == NULL_DID || c.side < 0)
        return E_OK;
    const std::string cpn = prepared(cpn_in);
    const std::string ipn = prepared(ipn_in);
    int src_side = -1, src_num = -1, part = -1;
    GEN_RAISE(find_cpn_comp(c.edaid, cpn.c_str(), &src_side, &src_num));
    if (src_side < 0)
        GEN_RAISE(find_bom_part(c.edt->stpid, cpn.c_str(), &part));
    side_lyrs l;
    GEN_RAISE(side_layers(c.edaid, c.side, &l));
    std::vector<int> nums;
    GEN_RAISE(travel_comps(c.edaid, c.side, 0, travel_mode, &nums));

    if (src_side < 0 && part < 0) {
        for (int n : nums) {
            GEN_RAISE(empty_part(c.edaid, c.side, n));
            GEN_RAISE(dml__eda_set_comp_bom(c.edaid, c.side, n, cpn.c_str(), nullptr, nullptr, 0,
                                            ipn_given ? ipn.c_str() : nullptr));
            for (int i = 0; desc && i < desc->num && i < EDT_EDA_DESC_LINES; i++)
                if (desc->given[i])
                    GEN_RAISE(set_desc(c.edaid, c.side, n, cpn, i, prepared_desc(desc->text[i])));
            (*count_p)++;
        }
        return E_OK;
    }

    part_copy src;
    if (src_side >= 0) {
        dml_eda_comp_struc *s = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(c.edaid, src_side, COMP_FORCE_MODE_RLQ, src_num, &s));
        if (s->ext.num_cp != 1)
            EDIT_DML_FAIL("(s->ext.num_cp == 1)");
        copy_part(c.eda, &s->ext.cp[0], &src);
    } else {
        const char *bom_cpn = nullptr, *bom_ipn = nullptr;
        GEN_RAISE(edt__eda_bom_part(c.edt->stpid, part, &bom_cpn, &bom_ipn));
        src.cpn = bom_cpn ? bom_cpn : "";
        src.ipn = bom_ipn ? bom_ipn : "";
    }
    const std::string &set_ipn = ipn_given ? ipn : src.ipn;
    std::string slots[EDT_EDA_DESC_LINES];
    int count = 0;
    GEN_RAISE(fill_slots(desc, &src.desc, slots, &count));
    const bool dflt_is_rlq = l.rlq != NULL_DID && l.dflt == l.rlq;
    for (int n : nums) {
        if (dflt_is_rlq)
            GEN_RAISE(dml__eda_reset_rlq_comp(c.edaid, c.side, n, 0));
        const bool is_source = src_side == c.side && src_num == n;
        if (!is_source)
            GEN_RAISE(empty_part(c.edaid, c.side, n));
        GEN_RAISE(dml__eda_set_comp_bom(c.edaid, c.side, n, cpn.c_str(), src.bom_pkg.c_str(), nullptr, 0,
                                        set_ipn.c_str()));
        if (is_source) {
            for (int i = 0; desc && i < desc->num && i < EDT_EDA_DESC_LINES; i++)
                if (desc->given[i])
                    GEN_RAISE(set_desc(c.edaid, c.side, n, cpn, i, slots[i]));
            GEN_RAISE(set_desc_count(c.edaid, c.side, n, count));
        } else {
            for (int i = 0; i < count; i++)
                GEN_RAISE(set_desc(c.edaid, c.side, n, cpn, i, slots[i]));
            for (const avl_copy &a : src.avl) {
                const char *d[EDT_EDA_DESC_LINES];
                for (size_t k = 0; k < a.desc.size(); k++)
                    d[k] = a.desc[k].empty() ? nullptr : a.desc[k].c_str();
                GEN_RAISE(dml__eda_set_comp_mpn(c.edaid, c.side, n, cpn.c_str(), a.mpn.c_str(), a.vendor.c_str(),
                                                a.rlq_mpn.c_str(), a.rlq_vcode.c_str(), a.qualify, a.chosen,
                                                a.priority, d, (int)a.desc.size()));
            }
        }
        (*count_p)++;
    }
    GEN_RAISE(lib_merge(edt_num, c.edaid));
    if (*count_p > 0)
        GEN_RAISE(after_change(edt_num, c, l.dflt, nums));
    return E_OK;
}

/* edt__eda_sel_check_vmpn
 *     Whether every selected component of the side holds the vendor+MPN in
 *     its AVL: 230010 for an empty key or a component without it. */
int edt__eda_sel_check_vmpn(int edt_num, int lyrid, const char *package, const char *vendor_mpn, int travel_mode,
                            int *count_p, int reset)
{
    (void)package, (void)travel_mode, (void)reset, (void)count_p;
    if (STREMPTY(vendor_mpn))
        return DML_EDA_STATUS_NO_AVL;
    edit_ctx c;
    GEN_RAISE(edit_begin(edt_num, lyrid, &c));
    if (c.edaid == NULL_DID || c.side < 0)
        return E_OK;
    std::vector<int> nums;
    GEN_RAISE(travel_comps(c.edaid, c.side, 0, 1, &nums));
    for (int n : nums) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp(c.edaid, c.side, n, &comp));
        if (comp->ext.num_cp < 1 || comp->ext.cp[0].num_mp < 1)
            return DML_EDA_STATUS_NO_AVL;
        int index = -1;
        GEN_RAISE(dml__eda_find_comp_vmpn(c.edaid, comp, vendor_mpn, &index));
        if (index < 0)
            return DML_EDA_STATUS_NO_AVL;
    }
    return E_OK;
}

/* edt__eda_sel_comp_change
 *     The component change on the components the travel mode gives: with
 *     reset set the vendor+MPN's entry leaves the AVL; without, the entry
 *     becomes the only chosen one and a package text the BOM package. */
int edt__eda_sel_comp_change(int edt_num, int lyrid, const char *package, const char *vendor_mpn, int travel_mode,
                             int *count_p, int reset)
{
    edit_ctx c;
    bool go = false;
    GEN_RAISE(counted_begin(edt_num, lyrid, count_p, &c, &go));
    if (!go)
        return E_OK;
    side_lyrs l;
    GEN_RAISE(side_layers(c.edaid, c.side, &l));
    if (l.dflt == NULL_DID)
        return E_OK;
    const bool same = l.rlq != NULL_DID && l.dflt == l.rlq;
    std::vector<int> nums;
    GEN_RAISE(travel_comps(c.edaid, c.side, 0, travel_mode, &nums));
    for (int n : nums) {
        if (same && !reset)
            GEN_RAISE(dml__eda_reset_rlq_comp(c.edaid, c.side, n, 0));
        GEN_RAISE(dml__eda_choose_comp_avl(c.edaid, c.side, n, package ? package : "", vendor_mpn, reset ? 1 : 0,
                                           same ? 1 : 0));
        (*count_p)++;
    }
    GEN_RAISE(lib_merge(edt_num, c.edaid));
    if (*count_p > 0)
        GEN_RAISE(after_change(edt_num, c, l.dflt, nums));
    return E_OK;
}

/* edt__eda_sel_set_avl
 *     On a parts-library layer only: each selected component with a BOM
 *     part gets the vendor+MPN entry (appended qualified and not chosen, or
 *     the existing one updated) with the priority and the description
 *     slots; an entry alone in its AVL becomes chosen. *count_p stays 0. */
int edt__eda_sel_set_avl(int edt_num, int lyrid, const char *vendor_in, const char *mpn_in, int priority,
                         const edt_eda_desc_struc *desc, int travel_mode, int *count_p)
{
    (void)travel_mode;
    edit_ctx c;
    bool go = false;
    GEN_RAISE(counted_begin(edt_num, lyrid, count_p, &c, &go));
    if (!go)
        return E_OK;
    const std::string vendor = prepared(vendor_in), mpn = prepared(mpn_in);
    const std::string key = vendor + "+" + mpn;
    side_lyrs l;
    GEN_RAISE(side_layers(c.edaid, c.side, &l));
    if (l.rlq == NULL_DID || l.dflt != l.rlq)
        return E_OK;
    std::vector<int> nums;
    GEN_RAISE(travel_comps(c.edaid, c.side, COMP_FORCE_MODE_RLQ, 1, &nums));
    std::string slots[EDT_EDA_DESC_LINES];
    int count = 0;
    bool first = true;
    for (int n : nums) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(c.edaid, c.side, COMP_FORCE_MODE_RLQ, n, &comp));
        if (comp->ext.num_cp < 1)
            continue;
        int index = -1;
        GEN_RAISE(dml__eda_find_comp_vmpn(c.edaid, comp, key.c_str(), &index));
        if (first) {
            std::vector<std::string> src;
            if (index >= 0) {
                const dml_eda_mp_struc &mp = comp->ext.cp[0].mp[index];
                for (int d = 0; d < mp.desc.num; d++)
                    src.push_back(mp.desc.elem ? pool_text(c.eda, mp.desc.elem[d].name_ix) : std::string());
            }
            GEN_RAISE(fill_slots(desc, &src, slots, &count));
            first = false;
        }
        const std::string cpn = pool_text(c.eda, comp->ext.cp[0].cust_part_num.name_ix);
        if (index < 0) {
            const char *d[EDT_EDA_DESC_LINES];
            for (int k = 0; k < count; k++)
                d[k] = slots[k].empty() ? nullptr : slots[k].c_str();
            GEN_RAISE(dml__eda_set_comp_mpn(c.edaid, c.side, n, cpn.c_str(), mpn.c_str(), vendor.c_str(), "", "", 1,
                                            0, priority, d, count));
        } else {
            dml_eda_mp_struc &mp = comp->ext.cp[0].mp[index];
            mp.priority = priority;
            for (int k = 0; k < count; k++)
                GEN_RAISE(desc_put(c.eda, &mp.desc, k, slots[k]));
            mp.desc.num = count;
        }
        GEN_RAISE(dml__eda_get_comp_mode(c.edaid, c.side, COMP_FORCE_MODE_RLQ, n, &comp));
        if (comp->ext.cp[0].num_mp == 1)
            comp->ext.cp[0].mp[0].chosen = 1;
    }
    return E_OK;
}

/* edt__eda_sel_reset_pkg
 *     On a parts-library layer only: the components the travel mode gives
 *     are rebuilt from their CAD components (package and toeprints). */
int edt__eda_sel_reset_pkg(int edt_num, int lyrid, int travel_mode, int *count_p)
{
    edit_ctx c;
    bool go = false;
    GEN_RAISE(counted_begin(edt_num, lyrid, count_p, &c, &go));
    if (!go)
        return E_OK;
    side_lyrs l;
    GEN_RAISE(side_layers(c.edaid, c.side, &l));
    if (l.rlq == NULL_DID || l.dflt != l.rlq)
        return E_OK;
    std::vector<int> nums;
    GEN_RAISE(travel_comps(c.edaid, c.side, COMP_FORCE_MODE_RLQ, travel_mode, &nums));
    for (int n : nums) {
        GEN_RAISE(dml__eda_reset_rlq_comp(c.edaid, c.side, n, 0));
        (*count_p)++;
    }
    if (*count_p > 0)
        GEN_RAISE(after_change(edt_num, c, l.rlq, nums));
    return E_OK;
}

/* edt__eda_reset_pkg_ask
 *     Asks " Reset To Cad Package ? " and on yes issues "comp_reset_pkg"
 *     with its current fields; no ends with success. */
int edt__eda_reset_pkg_ask(int edt_num)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        EDIT_FAIL("(L_PTR(edt))");
    int ok = 0;
    GEN_RAISE(gui__util_question(edt->page, " Reset To Cad Package ? ", "Yes", "No", &ok));
    if (!ok)
        return E_OK;
    int cnum = -1;
    GEN_RAISE(gen__line_find("comp_reset_pkg", edt_num, &cnum));
    GEN_RAISE(gen__line_exec_cnum(cnum, edt->units, nullptr, nullptr));
    return E_OK;
}

namespace {

/* Asks whether a side's missing component layer is to be made: "Yes" makes
 * it, "No" ends with 152007. */
int ask_create(int edt_num, int edaid, int side, int *lyrid_p)
{
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, lyrid_p));
    if (*lyrid_p != NULL_DID)
        return E_OK;
    const edt_struc *edt = edt__data_rec(edt_num);
    int ok = 0;
    GEN_RAISE(gui__util_question(edt->page,
                                 side == EDA_SIDE_TOP ? "Top Component Layer Does Not Exist. Create ?"
                                                      : "Bottom Component Layer Does Not Exist. Create ?",
                                 "Yes", "No", &ok));
    if (!ok)
        return EDT_EDA_STATUS_NO_COMP_LYR;
    GEN_RAISE(dml__eda_create_comp_lyr(edaid, side, lyrid_p));
    return E_OK;
}

/* Makes the parts-library layer of a side from its CAD components, the
 * selection of their body features carried over. */
int make_rlq(int edaid, int side, int cad, int *rlq_p)
{
    GEN_RAISE(dml__eda_create_rlq_lyr(edaid, side, 1, rlq_p));
    int num = 0;
    GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, COMP_FORCE_MODE_CAD, 1, &num));
    for (int n = 0; n < num; n++) {
        int selected = 0;
        GEN_RAISE(dml__eda_is_comp_selected_mode(edaid, side, COMP_FORCE_MODE_CAD, n, &selected));
        if (!selected)
            continue;
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, n, &comp));
        GEN_RAISE(dml__f_select(*rlq_p, comp->nf, 1));
    }
    (void)cad;
    return E_OK;
}

/* Moves one component of a force mode from the source side to the other:
 * a copy appended on the destination layer, its package centroid kept in
 * place, its attribute values carried over, the source deleted. */
int move_one(int edaid, int src_side, int mode, int comp_num)
{
    const int dst_side = 1 - src_side;
    int src_lyr = NULL_DID, dst_lyr = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, src_side, mode, &src_lyr));
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, dst_side, mode, &dst_lyr));
    dml_eda_comp_struc *src = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, src_side, mode, comp_num, &src));
    dml_fatr_struc taken{};
    GEN_RAISE(dml__fatr_get_f(src_lyr, -1, src->nf, &taken));

    dml_eda_comp_struc *dst = nullptr;
    int dst_num = -1;
    GEN_RAISE(dml__eda_add_comp(edaid, dst_side, mode, &dst, &dst_num));
    GEN_RAISE(dml__eda_get_comp_mode(edaid, src_side, mode, comp_num, &src));
    src->flags &= ~EDA_COMP_FLAG2;
    GEN_RAISE(dml__eda_copy_comp_keep(src, dst, 1, 0));
    dst->side = dst_side;

    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, src, &pkg));
    mat_point_struc c_src{}, c_dst{};
    GEN_RAISE(dml__eda_get_pkg_centroid(pkg, &c_src, -1));
    c_dst = c_src;
    mat_trans_struc t_src{}, t_dst{};
    GEN_RAISE(dml__eda_get_comp_trans(src, &t_src));
    GEN_RAISE(dml__eda_get_comp_trans(dst, &t_dst));
    mat__trans_point(&c_src, &t_src);
    mat__trans_point(&c_dst, &t_dst);
    mat_trans_struc shift{};
    GEN_RAISE(mat__trans_set_angle(&shift, 0));
    shift.offset.x = c_src.x - c_dst.x;
    shift.offset.y = c_src.y - c_dst.y;
    GEN_RAISE(dml__eda_transform_comp_mode(edaid, dst_side, mode, dst_num, &shift));
    GEN_RAISE(dml__eda_update_comp_lyr(edaid, dst_side, mode, dst_num, 1));

    dml_fatr_struc given{};
    GEN_RAISE(dml__fatr_copy_set(src_lyr, dst_lyr, &taken, &given));
    if (given.num_val > 0)
        GEN_RAISE(dml__eda_set_comp_atr_mode(edaid, dst_side, mode, dst_num, 0, &given));
    GEN_RAISE(dml__eda_set_comp_flag(edaid, dst_side, mode, dst_num, 1));
    GEN_RAISE(dml__eda_delete_comp(edaid, src_side, mode, comp_num));
    return E_OK;
}

/* The undo states of a move or delete, saved once before the first
 * change. */
int save_undo(int edt_num, int undo_id, const std::vector<std::pair<int, int>> &lyrs, int edaid)
{
    for (const auto &[lyrid, kind] : lyrs)
        if (lyrid != NULL_DID)
            GEN_RAISE(dml__data_undo_save(lyrid, edt_num, undo_id, kind, nullptr));
    GEN_RAISE(dml__data_undo_save(edaid, edt_num, undo_id, 0, nullptr));
    return E_OK;
}

} // namespace

/* edt__eda_sel_move_comps
 *     Moves the selected components of the current layer to the other
 *     side. A missing component layer is made when the user says "Yes"
 *     ("No": 152007, nothing changes); both are then displayed. The
 *     components are gathered first and moved from the highest number
 *     down, so that the numbers still to move stay valid. *count_p: the
 *     number moved; 152011 when none was selected. */
int edt__eda_sel_move_comps(int edt_num, int lyrid, int travel_mode, int undo_id, int *count_p)
{
    (void)travel_mode;
    edit_ctx c;
    bool go = false;
    GEN_RAISE(counted_begin(edt_num, lyrid, count_p, &c, &go));
    if (!go)
        return E_OK;
    const int src_side = c.side, dst_side = 1 - c.side;
    int top = NULL_DID, bot = NULL_DID;
    GEN_RAISE(ask_create(edt_num, c.edaid, EDA_SIDE_TOP, &top));
    GEN_RAISE(ask_create(edt_num, c.edaid, EDA_SIDE_BOT, &bot));
    const int shown[2] = {top, bot};
    GEN_RAISE(edt__gdisp_display_lyrs(edt_num, 1, shown, 2));

    side_lyrs s, d;
    GEN_RAISE(side_layers(c.edaid, src_side, &s));
    GEN_RAISE(side_layers(c.edaid, dst_side, &d));
    if (s.cad == NULL_DID || d.cad == NULL_DID)
        return EDT_EDA_STATUS_NO_COMP_LYR;
    if (s.rlq != NULL_DID && d.rlq == NULL_DID)
        GEN_RAISE(make_rlq(c.edaid, dst_side, d.cad, &d.rlq));
    else if (s.rlq == NULL_DID && d.rlq != NULL_DID)
        GEN_RAISE(make_rlq(c.edaid, src_side, s.cad, &s.rlq));
    GEN_RAISE(side_layers(c.edaid, src_side, &s));

    std::vector<int> nums;
    GEN_RAISE(travel_comps(c.edaid, src_side, 0, 1, &nums));
    if (nums.empty())
        return EDT_EDA_STATUS_NONE_SEL;
    std::vector<std::pair<int, int>> undo = {{d.cad, 5}, {s.cad, 6}};
    if (s.rlq != NULL_DID && d.rlq != NULL_DID) {
        undo.push_back({d.rlq, 5});
        undo.push_back({s.rlq, 6});
    }
    GEN_RAISE(save_undo(edt_num, undo_id, undo, c.edaid));
    for (auto it = nums.rbegin(); it != nums.rend(); ++it) {
        GEN_RAISE(move_one(c.edaid, src_side, COMP_FORCE_MODE_CAD, *it));
        if (s.rlq != NULL_DID)
            GEN_RAISE(move_one(c.edaid, src_side, COMP_FORCE_MODE_RLQ, *it));
        (*count_p)++;
    }
    for (int l : {s.cad, d.cad, s.rlq, d.rlq})
        if (l != NULL_DID)
            GEN_RAISE(dml__eda_update_lyr(l));
    return E_OK;
}

/* edt__eda_sel_delete_comps
 *     Deletes the selected components of the current layer from the side's
 *     CAD and parts-library layers (152007 without a CAD layer). They are
 *     gathered first and deleted from the highest number down. *count_p:
 *     the number deleted; 152011 when none was selected. */
int edt__eda_sel_delete_comps(int edt_num, int lyrid, int travel_mode, int undo_id, int *count_p)
{
    (void)travel_mode;
    edit_ctx c;
    bool go = false;
    GEN_RAISE(counted_begin(edt_num, lyrid, count_p, &c, &go));
    if (!go)
        return E_OK;
    side_lyrs l;
    GEN_RAISE(side_layers(c.edaid, c.side, &l));
    if (l.cad == NULL_DID)
        return EDT_EDA_STATUS_NO_COMP_LYR;
    int mode = 0;
    GEN_RAISE(dml__eda_get_lyr_force_mode(c.edaid, lyrid, &mode));
    std::vector<int> nums;
    GEN_RAISE(travel_comps(c.edaid, c.side, mode, 1, &nums));
    if (nums.empty())
        return EDT_EDA_STATUS_NONE_SEL;
    GEN_RAISE(save_undo(edt_num, undo_id, {{l.cad, 6}, {l.rlq, 6}}, c.edaid));
    for (auto it = nums.rbegin(); it != nums.rend(); ++it) {
        for (int fm : {COMP_FORCE_MODE_CAD, COMP_FORCE_MODE_RLQ}) {
            if (fm == COMP_FORCE_MODE_RLQ && l.rlq == NULL_DID)
                continue;
            GEN_RAISE(dml__eda_set_comp_flag(c.edaid, c.side, fm, *it, 0));
            GEN_RAISE(dml__eda_delete_comp(c.edaid, c.side, fm, *it));
        }
        (*count_p)++;
    }
    return E_OK;
}

/* edt__eda_show_comp
 *     Highlights the component of that name and shows its box doubled:
 *     view mode 0 zooms the main view to it, 1 centres the main view on it,
 *     2 shows it in a pop-view (opened when *pv_p is none, else moved); its
 *     line goes to the message line. Not found: the items are redrawn. */
int edt__eda_show_comp(int edt_num, int stpid, const char *name, int view_mode, int *pv_p)
{
    (void)stpid;
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && L_PTR(name) && L_PTR(pv_p)))
        EDIT_FAIL("(L_PTR(edt) && L_PTR(name) && L_PTR(pv_p))");
    if (view_mode < 0 || view_mode > 2)
        EDIT_FAIL("(view_mode >= 0 && view_mode <= 2)");
    GEN_RAISE(edt__eda_clear_highlight(edt_num));
    int lyrid = -1, side = -1, comp_num = -1;
    GEN_RAISE(edt__eda_find_comp(edt_num, name, &lyrid, &side, &comp_num));
    if (lyrid == -1) {
        GEN_RAISE(edt__gdisp_draw_items(edt_num));
        return E_OK;
    }
    char lyr_name[LEN_NAME + 1] = "";
    dml_data_arg arg = DML_ARG("name", lyr_name);
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));
    const edt_gdi_win_rtns_struc *win = edt__gdi_win_rtns();
    if (win && win->set_args && win->exec) {
        GEN_RAISE(win->set_args(edt_num, "display_layer", 1, "name", EDT_ARG_TEXT, lyr_name));
        GEN_RAISE(win->exec(edt_num, "display_layer"));
    }
    GEN_RAISE(edt__eda_highlight_comp(edt_num, edt->stpid, side, comp_num, nullptr));
    GEN_RAISE(edt__gdisp_draw_items(edt_num));
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    mat_limits_struc box;
    GEN_RAISE(dml__eda_get_comp_limits(eda, comp, &box));
    if (view_mode != 2) {
        GEN_RAISE(edt__gdisp_show_box(edt_num, pv_p, view_mode, &box));
    } else {
        const int dx = (int)(((long long)box.x_max - box.x_min) / 2), dy = (int)(((long long)box.y_max - box.y_min) / 2);
        GEN_RAISE(mat__trans_limits_grow(&box, dx, dy));
        const edt_gdisp_win_rtns_struc *w = edt__gdisp_win_rtns();
        const int pv = *pv_p;
        if (pv > 0 && pv < EDT_MAX_DA && edt->main_da[pv].page != -1) {
            if (w && w->popview_set_box)
                GEN_RAISE(w->popview_set_box(edt_num, pv, box.x_min, box.y_min, box.x_max, box.y_max, 1));
        } else {
            GEN_RAISE(edt__gdisp_zoom_home(edt_num, 1));
            if (w && w->popview_open)
                GEN_RAISE(w->popview_open(edt_num, box.x_min, box.y_min, box.x_max, box.y_max, 800, 0, 320, 240, pv_p));
        }
    }
    GEN_RAISE(edt__eda_comp_info_line(edt_num, edt->stpid, side, comp_num, nullptr, 0));
    return E_OK;
}

/* edt__eda_cad_lyr_of
 *     The CAD component layer of the side whose default component layer is
 *     lyrid; NULL_DID when lyrid is no side's default layer. */
int edt__eda_cad_lyr_of(int edt_num, int stpid, int lyrid, int *cad_lyrid_p)
{
    (void)edt_num;
    if (!L_PTR(cad_lyrid_p))
        EDIT_FAIL("(L_PTR(cad_lyrid_p))");
    *cad_lyrid_p = NULL_DID;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        side_lyrs l;
        GEN_RAISE(side_layers(edaid, side, &l));
        if (l.dflt != NULL_DID && l.dflt == lyrid) {
            *cad_lyrid_p = l.cad;
            return E_OK;
        }
    }
    return E_OK;
}

/* edt__eda_highlight_limits
 *     Starts from an empty box and merges the box of each highlighted
 *     component (placed as it is drawn); without a component display state
 *     the box stays as it is. */
int edt__eda_highlight_limits(int edt_num, mat_limits_struc *box)
{
    if (!L_PTR(box))
        EDIT_FAIL("(L_PTR(box))");
    const edt_eda_page_struc *page = edt__eda_page(edt_num);
    if (!page)
        return E_OK;
    *box = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < page->num_highlights; i++) {
        const edt_eda_highlight_struc &h = page->highlights[i];
        if (h.side != EDA_SIDE_TOP && h.side != EDA_SIDE_BOT)
            EDIT_FAIL("(h.side == EDA_SIDE_TOP || h.side == EDA_SIDE_BOT)");
        int edaid = NULL_DID;
        GEN_RAISE(dml__eda_get_edaid(h.stpid, &edaid));
        if (edaid == NULL_DID)
            continue;
        dml_eda_struc *eda = nullptr;
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp(edaid, h.side, h.comp_num, &comp));
        mat_limits_struc one;
        GEN_RAISE(dml__eda_get_comp_limits(eda, comp, &one));
        if (trans_given(h.trans))
            mat__trans_limits(&one, &h.trans);
        GEN_RAISE(mat__trans_limits_union(&one, box));
    }
    return E_OK;
}

/* edt__eda_sel_common_cpn
 *     The CPN shared by every selected component of the parts-library
 *     layers (without regard to case); empty when none is selected, 152015
 *     for two different ones. */
int edt__eda_sel_common_cpn(int edt_num, char *cpn, int size)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && L_PTR(cpn) && size > 0))
        EDIT_FAIL("(L_PTR(edt) && L_PTR(cpn) && size > 0)");
    cpn[0] = '\0';
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    std::string found;
    bool any = false;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        std::vector<int> nums;
        GEN_RAISE(travel_comps(edaid, side, COMP_FORCE_MODE_RLQ, 1, &nums));
        for (int n : nums) {
            const char *c = nullptr;
            GEN_RAISE(dml__eda_get_comp_cpn_mode(edaid, side, COMP_FORCE_MODE_RLQ, n, &c));
            const std::string t = c ? c : "";
            if (any && strcasecmp(t.c_str(), found.c_str()) != 0)
                return EDT_EDA_STATUS_CPN_DIFFER;
            found = t;
            any = true;
        }
    }
    std::snprintf(cpn, (size_t)size, "%s", found.c_str());
    return E_OK;
}

/* edt__eda_find_cpn
 *     The component of the parts-library layers whose CPN is cpn without
 *     regard to case, else a part of the affecting BOM. */
int edt__eda_find_cpn(int edt_num, const char *cpn, int *side_p, int *comp_num_p, int *part_p, int *found_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && L_PTR(cpn) && L_PTR(side_p) && L_PTR(comp_num_p) && L_PTR(part_p) && L_PTR(found_p)))
        EDIT_FAIL("(L_PTR(edt) && L_PTR(cpn) && L_PTR(side_p) && L_PTR(comp_num_p) && L_PTR(part_p) && "
                  "L_PTR(found_p))");
    *found_p = 0;
    *part_p = -1;
    *side_p = *comp_num_p = -1;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid != NULL_DID)
        GEN_RAISE(find_cpn_comp(edaid, cpn, side_p, comp_num_p));
    if (*side_p < 0)
        GEN_RAISE(find_bom_part(edt->stpid, cpn, part_p));
    *found_p = *side_p >= 0 || *part_p >= 0;
    return E_OK;
}

/* edt__eda_find_comp_cpn
 *     The first component of either side (default layers; selected ones
 *     only when asked) whose CPN is exactly cpn; side -1 when none. */
int edt__eda_find_comp_cpn(int edt_num, const char *cpn, int selected_only, int *side_p, int *comp_num_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && L_PTR(cpn) && L_PTR(side_p) && L_PTR(comp_num_p)))
        EDIT_FAIL("(L_PTR(edt) && L_PTR(cpn) && L_PTR(side_p) && L_PTR(comp_num_p))");
    *side_p = *comp_num_p = -1;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        std::vector<int> nums;
        GEN_RAISE(travel_comps(edaid, side, 0, selected_only ? 1 : 0, &nums));
        for (int n : nums) {
            const char *c = nullptr;
            GEN_RAISE(dml__eda_get_comp_cpn(edaid, side, n, &c));
            if (c && std::strcmp(c, cpn) == 0) {
                *side_p = side;
                *comp_num_p = n;
                return E_OK;
            }
        }
    }
    return E_OK;
}

/* edt__eda_page_set_cpn_fields
 *     Writes a component's CPN and IPN into the elements "set_cpn" and
 *     "set_cpn_ipn" of a page; with lines given also its description lines,
 *     each "Desc<n>: " (or the affecting BOM's alias) and the text. */
int edt__eda_page_set_cpn_fields(int edt_num, int pd, const char *name, int side, int comp_num,
                                 char lines[][EDT_EDA_DESC_LEN + 80], int *num_lines_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!L_PTR(edt))
        EDIT_FAIL("(L_PTR(edt))");
    if (num_lines_p)
        *num_lines_p = 0;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    if (name) {
        int lyrid = -1;
        side = comp_num = -1;
        GEN_RAISE(edt__eda_find_comp(edt_num, name, &lyrid, &side, &comp_num));
        if (side < 0)
            return E_OK;
    }
    const char *cpn = nullptr, *ipn = nullptr;
    int exists = 0;
    GEN_RAISE(dml__eda_get_comp_bom(edaid, side, comp_num, &cpn, &ipn, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    &exists));
    GEN_RAISE(gui__page_set_text(pd, "set_cpn", cpn ? cpn : ""));
    GEN_RAISE(gui__page_set_text(pd, "set_cpn_ipn", ipn ? ipn : ""));
    if (!lines || !num_lines_p)
        return E_OK;
    const char *desc[EDT_EDA_DESC_LINES] = {};
    int num = EDT_EDA_DESC_LINES;
    GEN_RAISE(dml__eda_get_comp_desc(edaid, side, comp_num, desc, &num));
    for (int i = 0; i < num && i < EDT_EDA_DESC_LINES; i++) {
        char label[80];
        std::snprintf(label, sizeof(label), "Desc%d:", i + 1);
        std::snprintf(lines[i], EDT_EDA_DESC_LEN + 80, "%s %s", label, stripped(desc[i]).c_str());
        (*num_lines_p)++;
    }
    return E_OK;
}

/* edt__eda_sel_user_bom_rev
 *     The ".user_bom_rev" text of the first selected component, top side
 *     first; empty when none has it. */
int edt__eda_sel_user_bom_rev(int edt_num, char *rev, int size)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && L_PTR(rev) && size > 0))
        EDIT_FAIL("(L_PTR(edt) && L_PTR(rev) && size > 0)");
    rev[0] = '\0';
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num_try(edt->stpid, ".user_bom_rev", DML_ATR_MASK_COMPONENT, &atr_num));
    if (atr_num < 0)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        std::vector<int> nums;
        GEN_RAISE(travel_comps(edaid, side, 0, 1, &nums));
        if (nums.empty())
            continue;
        dml_fatr_struc set{};
        GEN_RAISE(dml__eda_get_comp_atr(edaid, side, nums[0], atr_num, &set));
        if (set.num_val < 1)
            return E_OK;
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        const char *txt = nullptr;
        GEN_RAISE(dml__fatr_get_txt(lyrid, set.val[0].u.tind, &txt));
        std::snprintf(rev, (size_t)size, "%s", txt ? txt : "");
        return E_OK;
    }
    return E_OK;
}

/* edt__eda_has_rlq_lyrs
 *     Whether a side has a parts-library layer; each side's CAD layer is
 *     read, and the last side with one decides. */
int edt__eda_has_rlq_lyrs(int edt_num, int *has_p)
{
    edt_struc *edt = edt__data_rec(edt_num);
    if (!(L_PTR(edt) && L_PTR(has_p)))
        EDIT_FAIL("(L_PTR(edt) && L_PTR(has_p))");
    *has_p = 0;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int cad = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, COMP_FORCE_MODE_CAD, 1, &cad));
        if (cad == NULL_DID)
            continue;
        int rlq = NULL_DID;
        GEN_RAISE(dml__eda_get_rlq_lyr(cad, &rlq));
        *has_p = rlq != NULL_DID;
    }
    return E_OK;
}

/* edt__eda_reinit_stp
 *     Makes the component display state of the editor that shows a step
 *     again. */
int edt__eda_reinit_stp(int stpid)
{
    int edt_num = -1;
    GEN_RAISE(edt__data_find_stp(stpid, &edt_num));
    if (edt_num < 0)
        return E_OK;
    GEN_RAISE(edt__eda_free(edt_num));
    GEN_RAISE(edt__eda_init(edt_num));
    return E_OK;
}

/* ---- the selected components while the selection is dragged ---- */

/* edt__eda_sel_comps_rb_draw
 *     Each selected component of the default component layer of both sides
 *     (active ones only when placed components alone are used): its body
 *     and toeprint features, moved by the drag offset, drawn as rubber
 *     bands in the mode given. Returns 0 or a callee's status. */
int edt__eda_sel_comps_rb_draw(int edt_num, int mode)
{
    edt_struc *edt = edt__data_rec(edt_num);
    edt_fselect_g_struc *g = edt__fselect_g(edt_num);
    if (!L_PTR(edt) || !L_PTR(g))
        return E_OK;
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(edt->stpid, &edaid));
    if (edaid == NULL_DID)
        return E_OK;
    mat_trans_struc t{};
    t.offset.x = g->move.cur_x - g->move.src_x;
    t.offset.y = g->move.cur_y - g->move.src_y;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr(edaid, side, &lyrid));
        if (!IS_LYR(lyrid))
            continue;
        const dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        for (int c = 0; c < lyr->num_comps; c++) {
            const dml_eda_comp_struc &comp = lyr->comps[c];
            if (!IS_BOUNDED(comp.nf, lyr->num_f) || !F_SELECT(DML_LYR_F(lyr) + comp.nf))
                continue;
            int inactive = 0;
            GEN_RAISE(edt__ffilter_comp_inactive(edt_num, lyrid, comp.nf, &inactive));
            if (inactive)
                continue;
            std::vector<int> feats{comp.nf};
            for (int k = 0; k < comp.num_toeprints; k++)
                if (comp.toeprints[k].nf > 0)
                    feats.push_back(comp.toeprints[k].nf);
            for (int nf : feats) {
                edt_rb_struc rb{};
                rb.type = EDT_RB_F;
                GEN_RAISE(dml__f_get(lyrid, nf, &rb.u.f, __FILE__, __LINE__));
                int status = dml__f_transform(&rb.u.f, &t);
                if (status == E_OK)
                    status = edt__gdisp_rb_draw(edt_num, &rb, mode, 0);
                dml__f_arr_free(&rb.u.f, 1);
                GEN_RAISE(status);
            }
        }
    }
    return E_OK;
}
