/* iol_hxtx_out_net.cpp
 *     HXT++(X) writer: the logical nets of a step's EDA data with the pins
 *     they connect, a toeprint subnet resolved to its component and pin, and
 *     the points of the physical netlists. */
#include "iol.h"
#include "dml_net_kind.h"

#include <cstdio>
#include <cstring>

/* Whether toeprint toep of comp is the one whose subnet this is. */
static bool points_back(const dml_eda_struc *eda, const dml_eda_comp_struc *comp, int toep,
                        const dml_eda_subnet_struc *subnet)
{
    // Each index is range-checked before it is used, so a subnet whose p1 or p3 is numbered for
    // another placement gives false instead of reading past an array.
    if (toep < 0 || toep >= comp->num_toeprints)
        return false;
    const dml_eda_toep_struc *t = &comp->toeprints[toep];
    if (t->net_num < 0 || t->net_num >= eda->num_nets)
        return false;
    const dml_eda_net_struc *n = &eda->nets[t->net_num];
    // The last test compares addresses, not contents, so only the subnet that this toeprint's own
    // net and subnet numbers select counts; an equal subnet elsewhere does not.
    return t->subnet_num >= 0 && t->subnet_num < n->num_subnets && &n->subnets[t->subnet_num] == subnet;
}

/* The component of a toeprint subnet and the placement it lies in: the
 * current one, unless only the other (CAD or parts-library) placement has
 * a component of that number whose toeprint points back at the subnet, as
 * a document read with both lists gives. */
static int subnet_comp(int edaid, const dml_eda_struc *eda, const dml_eda_subnet_struc *subnet,
                       dml_eda_comp_struc **comp_p, int *mode_p)
{
    // A toeprint subnet holds the component number in p1, the side in p2 and the toeprint index in
    // p3; iol__hxtx_toeprint reads them the same way.
    int comp_num = subnet->p1, side = subnet->p2, toep = subnet->p3;
    // Mode 0 is tried first, so the current placement wins whenever its component points back,
    // even if a CAD or parts-library component would too; CAD is tried before RLQ.
    const int modes[] = {0, COMP_FORCE_MODE_CAD, COMP_FORCE_MODE_RLQ};
    for (int mode : modes) {
        int num = 0;
        GEN_RAISE(dml__eda_get_num_comps_mode(edaid, side, mode, 0, &num));
        // A placement with too few components is skipped without a lookup: with comp_num 7 and 5
        // CAD components, the loop goes straight on to RLQ.
        if (comp_num < 0 || comp_num >= num)
            continue;
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, mode, comp_num, &comp));
        if (points_back(eda, comp, toep, subnet)) {
            *comp_p = comp;
            *mode_p = mode;
            return E_OK;
        }
    }
    *mode_p = 0;
    // When no placement points back, the current placement's component of that number is returned
    // with mode 0, so a successful call always sets both outputs.
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, 0, comp_num, comp_p));
    return E_OK;
}

/* Whether a component of a placement is active: no ".comp_ignore" value. */
static int comp_active(int edaid, int side, int mode, int comp_num, int *active_p)
{
    *active_p = 1;
    // The current placement has its own activity call; the ".comp_ignore" test below serves only
    // the CAD and parts-library placements.
    if (mode == 0) {
        GEN_RAISE(dml__eda_is_comp_active(edaid, side, comp_num, active_p));
        return E_OK;
    }
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num_try(edaid, ".comp_ignore", DML_ATR_MASK_COMPONENT, &atr_num));
    // A job that defines no ".comp_ignore" attribute leaves every such component active.
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc set;
    // Any value at all of that attribute makes the component inactive, whatever the value is.
    GEN_RAISE(dml__eda_get_comp_atr_mode(edaid, side, mode, comp_num, atr_num, &set));
    *active_p = set.num_val == 0 ? 1 : 0;
    return E_OK;
}

/* iol__hxtx_toeprint
 *     The component's (original) name, pin name, pin number (when pin_num_p is given) and
 *     active flag of a toeprint subnet. Returns 0, 647001, or 647010 for a
 *     toeprint index past the component's toeprints. */
int iol__hxtx_toeprint(int edaid, dml_eda_struc *eda, const dml_eda_subnet_struc *subnet, const char **comp_name_p,
                       const char **pin_name_p, int *pin_num_p, int *active_p)
{
    // pin_num_p is the only optional output; all other pointers must be given.
    GEN_ASSERT(L_PTR(eda) && L_PTR(subnet) && L_PTR(comp_name_p) && L_PTR(pin_name_p) && L_PTR(active_p),
               IOL_HXTX_STATUS_ARG);
    int comp_num = subnet->p1, side = subnet->p2, toep = subnet->p3, mode = 0;
    dml_eda_comp_struc *comp = nullptr;
    // The placement chosen here fixes both the component whose names are read and, through mode,
    // how its active flag is read below.
    GEN_RAISE(subnet_comp(edaid, eda, subnet, &comp, &mode));
    GEN_ASSERT(EDA_NAME(eda, comp->name_ix) != NULL, IOL_HXTX_STATUS_ARG);
    /* the name a reader keys the pins by: the original one of a component
     * renamed as a duplicate */
    const char *comp_name = nullptr;
    // The stored name must exist, but the name handed out is the one dml__eda_get_orig_name gives
    // for name_ix and the component's properties.
    GEN_RAISE(dml__eda_get_orig_name(edaid, comp->name_ix, &comp->props, &comp_name));
    GEN_ASSERT(comp_name != NULL, IOL_HXTX_STATUS_ARG);
    // Checked only once the component is known, since the toeprint count is that component's; no
    // output is set on this path.
    if (toep < 0 || toep >= comp->num_toeprints) {
        gen__log_report("ERROR", "Invalid toeprint data.Possible reason : Board Merge was not performed");
        return IOL_HXTX_STATUS_TOEPRINT;
    }
    const dml_eda_toep_struc *t = &comp->toeprints[toep];
    const char *pin_name = EDA_NAME(eda, t->name_ix);
    GEN_ASSERT(pin_name != NULL, IOL_HXTX_STATUS_ARG);
    *comp_name_p = comp_name;
    *pin_name_p = pin_name;
    // The names are set before the active lookup, so a failure there leaves them written but
    // active_p untouched.
    if (pin_num_p)
        *pin_num_p = t->pin_num;
    int active = 1;
    GEN_RAISE(comp_active(edaid, side, mode, comp_num, &active));
    *active_p = active;
    return E_OK;
}

/* iol__hxtx_write_net_atts
 *     A net's ATT_LIST at ind; nothing without values. */
int iol__hxtx_write_net_atts(iol_hxtx_out_state_struc *out, int lyr, const dml_fatr_struc *vals, int ind)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(vals), IOL_HXTX_STATUS_ARG);
    // A zero or negative count writes no empty ATT_LIST, so a net without values has no such
    // element.
    if (vals->num_val <= 0)
        return E_OK;
    GEN_RAISE(iol__hxtx_elem_open(out, "ATT_LIST", ind));
    for (int i = 0; i < vals->num_val; i++)
        GEN_RAISE(iol__hxtx_write_fatr(out, lyr, ind + 2, &vals->val[i]));
    GEN_RAISE(iol__hxtx_elem_close(out, "ATT_LIST", ind));
    return E_OK;
}

/* The CAD_LNP of a toeprint subnet, unless its component is left out. */
static int write_lnp(iol_hxtx_out_state_struc *out, const dml_eda_subnet_struc *subnet)
{
    const char *comp = nullptr, *pin = nullptr;
    int pin_num = 0, active = 1;
    GEN_RAISE(iol__hxtx_toeprint(out->edaid, out->eda, subnet, &comp, &pin, &pin_num, &active));
    // With active_only set, pins of inactive components are dropped from the pin list, while the
    // net itself is still written.
    if (out->active_only && !active)
        return E_OK;
    char number[16];
    // P is pin_num plus one: pin_num 0 is written as P="1". Sixteen bytes hold any int in decimal.
    std::snprintf(number, sizeof number, "%d", pin_num + 1);
    // Indentation 16 puts the pin under CAD_LNP_LIST at 14, inside CAD_LNET at 12.
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_LNP", 16));
    GEN_RAISE(iol__hxtx_attr_text(out, "C", comp));
    GEN_RAISE(iol__hxtx_attr(out, "P", number, 0));
    GEN_RAISE(iol__hxtx_attr_text(out, "T", pin));
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

/* iol__hxtx_write_lnets
 *     CAD_LNET_LIST of the current step at indentation 10; nothing for a
 *     step without nets. */
int iol__hxtx_write_lnets(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    // No EDA id, no EDA data or no nets gives no CAD_LNET_LIST at all rather than an empty one.
    if (out->edaid == NULL_DID || !out->eda || out->eda->num_nets <= 0)
        return E_OK;
    gen__log_print(2, " Writing step %s logical nets section\n", out->stp_name);
    dml_eda_struc *eda = out->eda;
    iol_hxtx_progress progress(GEN_NLS_KEY("Exporting (Nets)"), eda->num_nets);
    GEN_RAISE(iol__hxtx_elem_open(out, "CAD_LNET_LIST", 10));
    for (int n = 0; n < eda->num_nets; n++) {
        GEN_RAISE(progress.step(n, 20));
        const dml_eda_net_struc *net = &eda->nets[n];
        const char *name = EDA_NAME(eda, net->name_ix);
        GEN_ASSERT(name != NULL, IOL_HXTX_STATUS_ARG);
        GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_LNET", "NAME", name, 12, 0));
        dml_fatr_struc fatr;
        // Zeroed first so the value count reads zero for whatever the call leaves unset.
        std::memset(&fatr, 0, sizeof fatr);
        GEN_RAISE(dml__edanets_get_net_atr_vals(out->edaid, n, -1, &fatr));
        // Net attribute values are written against the EDA data's net attribute layer.
        GEN_RAISE(iol__hxtx_write_net_atts(out, eda->net_attr_lyrid, &fatr, 14));
        GEN_RAISE(iol__hxtx_write_prp_list(out, &net->props, 14));
        // CAD_LNP_LIST is opened even for a net with no toeprint subnets, so every CAD_LNET
        // carries the list, possibly empty.
        GEN_RAISE(iol__hxtx_elem_open(out, "CAD_LNP_LIST", 14));
        // Only toeprint subnets become CAD_LNP elements; subnets of other types are skipped.
        for (int s = 0; s < net->num_subnets; s++)
            if (net->subnets[s].type == EDA_SUBNET_TOEP)
                GEN_RAISE(write_lnp(out, &net->subnets[s]));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_LNP_LIST", 14));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_LNET", 12));
    }
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_LNET_LIST", 10));
    return E_OK;
}

// Maps a point's side character to its SIDE text; iol__hxtx_enum_name is given the count 4.
static const iol_hxtx_enum_struc pnp_side_names[] = {{"TOP", 'u'}, {"BOTTOM", 'd'}, {"BOTH", 'b'}, {"INNER", 'i'}};
// EP comes from bit 3 of the point's flags: 0 writes "E", 1 writes "M".
static const iol_hxtx_enum_struc pnp_ep_names[] = {{"E", 0}, {"M", 1}};
// EXP comes from the two low flag bits, so every value from 0 to 3 has a name.
static const iol_hxtx_enum_struc pnp_exp_names[] = {{"E", 0}, {"P", 1}, {"S", 2}, {"C", 3}};

/* A length in mils, trimmed, whatever the document's units. */
static int mils(int32_t value, char *text)
{
    // text must hold the whole result; every caller passes a 64-byte buffer.
    GEN_RAISE(dml__data_val2str(value, 0, 1, 1, text));
    return E_OK;
}

/* iol__hxtx_write_pnp
 *     One CAD_PNP at indentation 18. */
int iol__hxtx_write_pnp(iol_hxtx_out_state_struc *out, const dml_net_pt_struc *pt)
{
    GEN_ASSERT(L_PTR(out) && L_PTR(pt), IOL_HXTX_STATUS_ARG);
    const char *side = nullptr, *ep = nullptr, *exp = nullptr;
    GEN_RAISE(iol__hxtx_enum_name(pnp_side_names, 4, pt->side, &side));
    // Flags 9 (binary 1001) give bit 3 set, so EP="M", and low bits 01, so EXP="P".
    GEN_RAISE(iol__hxtx_enum_name(pnp_ep_names, 2, (pt->flags >> 3) & 1, &ep));
    GEN_RAISE(iol__hxtx_enum_name(pnp_exp_names, 4, pt->flags & 3, &exp));
    mat_point_struc p = {pt->x, pt->y};
    GEN_RAISE(iol__hxtx_tag_start(out, "CAD_PNP", 18));
    GEN_RAISE(iol__hxtx_attr_point(out, 1, &p, "X", "Y"));
    GEN_RAISE(iol__hxtx_attr(out, "SIDE", side, 0));
    GEN_RAISE(iol__hxtx_attr(out, "EP", ep, 0));
    GEN_RAISE(iol__hxtx_attr(out, "EXP", exp, 0));
    char s1[64] = "", s2[64] = "", sym[160] = "";
    // Only inner points get INNER_LYR; the layer number is the flag bits above
    // DML_NET_PT_LAYER_SHIFT, and the unsigned cast makes the shift fill with zeros.
    if (pt->side == 'i') {
        std::snprintf(s1, sizeof s1, "%d", (int)((uint32_t)pt->flags >> DML_NET_PT_LAYER_SHIFT));
        GEN_RAISE(iol__hxtx_attr(out, "INNER_LYR", s1, 0));
    }
    // A non-zero size gives a round symbol whatever width and height are; otherwise equal width
    // and height give a square and unequal ones a rectangle.
    if (pt->size != 0) {
        GEN_RAISE(mils(pt->size, s1));
        std::snprintf(sym, sizeof sym, "r%s", s1);
    } else if (pt->width == pt->height) {
        GEN_RAISE(mils(pt->width, s1));
        std::snprintf(sym, sizeof sym, "s%s", s1);
    } else {
        GEN_RAISE(mils(pt->width, s1));
        GEN_RAISE(mils(pt->height, s2));
        // With width and height converted to "10" and "20", the symbol is "rect10x20".
        std::snprintf(sym, sizeof sym, "rect%sx%s", s1, s2);
    }
    GEN_RAISE(iol__hxtx_attr(out, "SYM", sym, 0));
    // Each of these four flags is always written, as YES or NO.
    GEN_RAISE(iol__hxtx_attr(out, "COMMENT", (pt->flags & DML_NET_PT_C) ? "YES" : "NO", 0));
    GEN_RAISE(iol__hxtx_attr(out, "VIA", (pt->flags & DML_NET_PT_V) ? "YES" : "NO", 0));
    GEN_RAISE(iol__hxtx_attr(out, "FIDUCIAL", (pt->flags & DML_NET_PT_F) ? "YES" : "NO", 0));
    GEN_RAISE(iol__hxtx_attr(out, "TEST", (pt->flags & DML_NET_PT_T) ? "YES" : "NO", 0));
    // A negative stagger radius means no stagger: STGX, STGY and STGR are then all left out
    // together.
    if (pt->stag_r >= 0) {
        GEN_RAISE(mils(pt->stag_x, s1));
        GEN_RAISE(iol__hxtx_attr(out, "STGX", s1, 0));
        GEN_RAISE(mils(pt->stag_y, s1));
        GEN_RAISE(iol__hxtx_attr(out, "STGY", s1, 0));
        GEN_RAISE(mils(pt->stag_r, s1));
        GEN_RAISE(iol__hxtx_attr(out, "STGR", s1, 0));
    }
    GEN_RAISE(iol__hxtx_tag_end(out, 1));
    return E_OK;
}

// Indexed by netlist kind, over the same range 0 to 3 that iol__hxtx_write_pnets walks.
static const iol_hxtx_enum_struc pnet_group_names[] = {{"CAD", 0}, {"REFERENCE", 1}, {"CURRENT", 2}, {"CURRENT_CAD", 3}};

/* The CAD_PNET of net j of the netlist of kind. */
static int write_pnet(iol_hxtx_out_state_struc *out, int netid, int kind, int j, int tol)
{
    char name[LEN_PATH + 1] = "";
    GEN_RAISE(dml__net_get_name(netid, j, name));
    GEN_RAISE(iol__hxtx_elem_attr(out, "CAD_PNET", "NAME", name, 16, 0));
    dml_net_pt_struc *pts = nullptr;
    int num = 0;
    // The returned array belongs to this function and is freed below; tol is the step tolerance
    // read by iol__hxtx_write_pnets.
    GEN_RAISE(dml__net_get_points(out->stpid, kind, j, tol, &pts, &num));
    int st = E_OK;
    // Stops at the first point that fails; its status is kept, not raised, so the array is still
    // freed.
    for (int i = 0; i < num && st == E_OK; i++)
        st = iol__hxtx_write_pnp(out, &pts[i]);
    if (pts)
        GEN_FREE(pts);
    // Raised only after the free, so a failed point leaks nothing; CAD_PNET is then left unclosed.
    GEN_RAISE(st);
    GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PNET", 16));
    return E_OK;
}

/* iol__hxtx_write_pnets
 *     CAD_PNET_GROUP_LIST of the current step at indentation 10: one group
 *     per netlist kind the step has with nets. */
int iol__hxtx_write_pnets(iol_hxtx_out_state_struc *out)
{
    GEN_ASSERT(L_PTR(out), IOL_HXTX_STATUS_ARG);
    gen__log_print(2, " Writing step %s physical nets section\n", out->stp_name);
    // tol starts at 5080 and is passed by address to dml__net_get_info; whatever it holds
    // afterwards goes to every point lookup.
    int tol = 5080;
    GEN_RAISE(dml__net_get_info(out->stpid, &tol));
    int groups = 0;
    // Kinds 0 to 3 are named CAD, REFERENCE, CURRENT and CURRENT_CAD through pnet_group_names; a
    // kind with no netlist or no nets writes nothing.
    for (int kind = 0; kind < 4; kind++) {
        int netid = NULL_DID;
        GEN_RAISE(dml__net_get_attr(out->stpid, kind, &netid));
        if (netid == NULL_DID)
            continue;
        GEN_ASSERT(DML_IS_TYPE(netid, DML_ENT_TYPE_NET), IOL_HXTX_STATUS_ARG);
        int num = 0;
        GEN_RAISE(dml__net_get_num(netid, &num));
        if (num <= 0)
            continue;
        // The group list opens with the first group written, so a step with no such netlist writes
        // no CAD_PNET_GROUP_LIST; the closing tag is guarded by the same count.
        if (groups++ == 0)
            GEN_RAISE(iol__hxtx_elem_open(out, "CAD_PNET_GROUP_LIST", 10));
        bool optimized = false;
        GEN_RAISE(dml__net_get_optimize(netid, &optimized));
        const char *group = nullptr;
        GEN_RAISE(iol__hxtx_enum_name(pnet_group_names, 4, kind, &group));
        GEN_RAISE(iol__hxtx_tag_start(out, "CAD_PNET_GROUP", 12));
        GEN_RAISE(iol__hxtx_attr(out, "NAME", group, 0));
        GEN_RAISE(iol__hxtx_attr(out, "OPTIMIZED", optimized ? "YES" : "NO", 0));
        // Ended with 0, unlike the leaf tags ended with 1, as this element gets children and is
        // closed by elem_close further down.
        GEN_RAISE(iol__hxtx_tag_end(out, 0));
        GEN_RAISE(iol__hxtx_elem_open(out, "CAD_PNET_LIST", 14));
        for (int j = 0; j < num; j++)
            GEN_RAISE(write_pnet(out, netid, kind, j, tol));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PNET_LIST", 14));
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PNET_GROUP", 12));
        // Called once for each netlist written, after its group is closed.
        GEN_RAISE(iol__hxtx_drop_ent_files(out, netid));
    }
    if (groups)
        GEN_RAISE(iol__hxtx_elem_close(out, "CAD_PNET_GROUP_LIST", 10));
    return E_OK;
}
