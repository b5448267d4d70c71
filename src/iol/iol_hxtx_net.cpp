/* iol_hxtx_net.cpp
 *     The nets of an HXT++(X) step: logical nets with their pins, attributes
 *     and properties, the toeprints of the components, the subnets that tie
 *     toeprints, vias, traces and planes to their nets, and the physical
 *     netlist handed point by point to the netlist operations. */
#include "iol.h"
#include "dml_net_kind.h"

#include <cstdio>
#include <cstring>
#include <string>

#define GS iol_hxtx_global_state
#define LS iol_hxtx_global_state->local_state

namespace
{

const iol_hxtx_keyword_struc s_netlist_table[] = {{"CAD", 0}, {"REFERENCE", 1}, {"CURRENT", 2}, {"CURRENT_CAD", 3}};
const iol_hxtx_keyword_struc s_net_point_side_table[] = {{"TOP", 'u'}, {"BOTTOM", 'd'}, {"BOTH", 'b'}, {"INNER", 'i'}};
/* EP: "E" an end point (1), "M" a mid point (0) */
const iol_hxtx_keyword_struc s_net_point_mid_pt_table[] = {{"E", 1}, {"M", 0}};
const iol_hxtx_keyword_struc s_net_point_exp_pt_table[] = {{"E", 0}, {"P", 1}, {"S", 2}, {"C", 3}};

#define COUNT(t) ((int)(sizeof(t) / sizeof((t)[0])))

/* A point of the physical netlist. */
struct net_point {
    int32_t x, y, stg_x, stg_y, stg_r;
    int32_t w, h, d;
    int inner_lyr;
    int via, fiducial, test, end_pt, exposure, comment;
    char side;
    bool round;
};

int data_error(const char *fmt, const char *arg)
{
    gen__log_report("ERROR", fmt, arg);
    iol_hxtx_message(0);
    return IOL_HXTX_STATUS_DATA;
}

std::string trim_blanks(const char *text)
{
    std::string s = text ? text : "";
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

/* The pin key of a component pin: "component:pin", each part trimmed. */
std::string pin_key(const char *comp, const char *pin)
{
    return trim_blanks(comp) + ":" + trim_blanks(pin);
}

/* The index of a text in a keyword table, compared without regard to case;
 * count when absent. */
int table_index(const iol_hxtx_keyword_struc *table, int count, const char *text)
{
    int i = 0;
    while (i < count && gen__str_cmp_nc(table[i].text, text) != 0)
        i++;
    return i;
}

/* The physical netlist's operations: on the holder when there is one, else
 * the full system's (which report their name). */
bool have_holder(void)
{
    return GS->netlist_holder != NULL_DID && DML_IS_TYPE(GS->netlist_holder, DML_ENT_TYPE_NET);
}

} // namespace

/* iol_hxtx_get_net
 *     Finds the net of a name among the step's nets; an absent one is
 *     created with create (in the EDA data, the reader's net array and the
 *     "nets" table), else *index_p is -1. index_p, serial_p and num_p (the
 *     EDA net number) are written when valid. */
int iol_hxtx_get_net(const char *name, bool create, int *index_p, int *serial_p, int *num_p)
{
    GEN_ASSERT(GS && LS && L_PTR(name), IOL_HXTX_STATUS_ARG);
    int ix = 0, found = 0;
    GEN_RAISE(gen__sort_ttable_find(LS->td_nets, name, &ix, &found));
    if (!found) {
        if (!create) {
            if (L_PTR(index_p))
                *index_p = -1;
            return E_OK;
        }
        GEN_ASSERT(IS_EDA(LS->edaid), IOL_HXTX_STATUS_ARG);
        dml_eda_net_struc *net = nullptr;
        int num = -1;
        GEN_RAISE(dml__eda_add_named_net(LS->edaid, &net, &num, GS->netlist_holder, name, &LS->td_net_names));
        GEN_RAISE(iol_grow(&LS->nets, LS->num_nets, &LS->alloc_nets, 2000, IOL_HXTX_STATUS_ALLOC));
        ix = LS->num_nets;
        LS->nets[ix].serial = ix;
        LS->nets[ix].num = num;
        LS->num_nets++;
        GEN_RAISE(gen__sort_ttable_add(LS->td_nets, name, ix));
    }
    GEN_ASSERT(IS_BOUNDED(ix, LS->num_nets), IOL_HXTX_STATUS_ARG);
    if (L_PTR(index_p))
        *index_p = ix;
    if (L_PTR(serial_p))
        *serial_p = LS->nets[ix].serial;
    if (L_PTR(num_p))
        *num_p = LS->nets[ix].num;
    return E_OK;
}

/* iol_hxtx_subnet_key
 *     The key of a subnet: "T comp:pin" for a toeprint, "V net x y" for a
 *     via, empty for a trace or a plane (never shared). */
int iol_hxtx_subnet_key(int type, const char *comp_name, const char *pin_text, int net, int x, int y, char *key)
{
    GEN_ASSERT(L_PTR(key), IOL_HXTX_STATUS_ARG);
    key[0] = '\0';
    int n = 0;
    switch (type) {
    case EDA_SUBNET_TOEP:
        GEN_ASSERT(L_PTR(comp_name) && L_PTR(pin_text), IOL_HXTX_STATUS_ARG);
        n = std::snprintf(key, IOL_HXTX_KEY_LEN + 1, "T %s%c%s", comp_name, ':', pin_text);
        break;
    case EDA_SUBNET_VIA:
        n = std::snprintf(key, IOL_HXTX_KEY_LEN + 1, "V %d %d %d", net, x, y);
        break;
    case EDA_SUBNET_TRC:
    case EDA_SUBNET_PLN:
        break;
    default:
        gen__log_report("INTERNAL", "(subnet_type != subnet_type) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    GEN_ASSERT(n >= 0 && n <= IOL_HXTX_KEY_LEN, IOL_HXTX_STATUS_ARG);
    return E_OK;
}

/* iol_hxtx_get_subnet
 *     The subnet of a net (an EDA net number) that a key names, else a new
 *     one. A toeprint (comp_num, side, toeprint_num under force_mode)
 *     without a net gets a net of its own, "$none$<n>"; the toeprint takes
 *     its net and subnet. */
int iol_hxtx_get_subnet(int net, int type, int comp_num, int side, int toeprint_num, int force_mode, int x, int y,
                        int *subnet_p)
{
    GEN_ASSERT(GS && LS && L_PTR(subnet_p) && IS_EDA(LS->edaid), IOL_HXTX_STATUS_ARG);
    int edaid = LS->edaid;
    std::string comp_name;
    char pin_text[24] = "";
    if (type == EDA_SUBNET_TOEP) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
        if (!IS_BOUNDED(toeprint_num, comp->num_toeprints)) {
            gen__log_report("INTERNAL", "(IS_BOUNDED(toeprint_num, comp->num_toeprints)) at %s %d\n", __FILE__,
                            __LINE__);
            return IOL_HXTX_STATUS_ARG;
        }
        const char *name = nullptr;
        GEN_RAISE(dml__eda_get_orig_name(edaid, comp->name_ix, &comp->props, &name));
        comp_name = name ? name : "";
        std::snprintf(pin_text, sizeof pin_text, "%d", toeprint_num + 1);
    }
    char key[IOL_HXTX_KEY_LEN + 1] = "";
    bool have_key = false;
    int subnet = -1;
    if (net >= 0) {
        GEN_RAISE(iol_hxtx_subnet_key(type, comp_name.c_str(), pin_text, net, x, y, key));
        have_key = true;
        int found = 0, value = 0;
        if (key[0])
            GEN_RAISE(gen__sort_ttable_find(LS->td_subnets, key, &value, &found));
        if (found)
            subnet = value;
    } else {
        char name[32];
        std::snprintf(name, sizeof name, "$none$%d", LS->none_nets++);
        GEN_RAISE(iol_hxtx_get_net(name, true, nullptr, nullptr, &net));
        /* the pin's own net, for a pad that names the pin */
        if (type == EDA_SUBNET_TOEP)
            GEN_RAISE(gen__sort_ttable_add(LS->td_net_pins, pin_key(comp_name.c_str(), pin_text).c_str(), net));
    }
    if (subnet < 0) {
        dml_eda_subnet_struc *sn = nullptr;
        GEN_RAISE(dml__eda_add_subnet(edaid, net, &sn, &subnet));
        sn->type = type;
        if (type == EDA_SUBNET_TOEP) {
            sn->p1 = comp_num;
            sn->p2 = side;
            sn->p3 = toeprint_num;
        }
        if (!have_key)
            GEN_RAISE(iol_hxtx_subnet_key(type, comp_name.c_str(), pin_text, net, x, y, key));
        if (key[0])
            GEN_RAISE(gen__sort_ttable_add(LS->td_subnets, key, subnet));
    }
    if (type == EDA_SUBNET_TOEP) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
        comp->toeprints[toeprint_num].net_num = net;
        comp->toeprints[toeprint_num].subnet_num = subnet;
    }
    *subnet_p = subnet;
    return E_OK;
}

/* iol_hxtx_make_toeprints
 *     Gives a component one toeprint per pin of its package: placed by the
 *     component, named as CAD_LNP's T or as the pin, on the pin's net (or a
 *     net of its own) with a toeprint subnet. */
int iol_hxtx_make_toeprints(int side, int force_mode, int comp_num)
{
    GEN_ASSERT(GS && LS && IS_EDA(LS->edaid), IOL_HXTX_STATUS_ARG);
    int edaid = LS->edaid;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &pkg));
    const char *cname = nullptr;
    GEN_RAISE(dml__eda_get_orig_name(edaid, comp->name_ix, &comp->props, &cname));
    std::string comp_name = cname ? cname : "";
    int num_pins = pkg->num_pins, pkg_num = comp->pkg_num;
    for (int p = 0; p < num_pins; p++) {
        dml_eda_toep_struc *toep = nullptr;
        int toep_num = -1;
        GEN_RAISE(dml__eda_add_toep(edaid, side, force_mode, comp_num, &toep, &toep_num));
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
        GEN_RAISE(dml__eda_toep_from_pin(edaid, pkg_num, p, comp, toep));
        std::string key = pin_key(comp_name.c_str(), std::to_string(p + 1).c_str());
        int ref = 0, found = 0;
        GEN_RAISE(gen__sort_ttable_find(LS->td_net_toeprints, key.c_str(), &ref, &found));
        if (found && ref > 0) {
            char *text = nullptr;
            GEN_RAISE(iol__xml_get_text(ref, &text));
            std::string name = text;
            int name_ix = 0, hash = 0;
            GEN_RAISE(dml__eda_add_name(edaid, name.c_str(), &name_ix, &hash));
            GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
            comp->toeprints[toep_num].name_ix = name_ix;
            comp->toeprints[toep_num].hash = hash;
        }
        int net = -1;
        GEN_RAISE(gen__sort_ttable_find(LS->td_net_pins, key.c_str(), &net, &found));
        if (!found)
            net = -1;
        int subnet = -1;
        GEN_RAISE(iol_hxtx_get_subnet(net, EDA_SUBNET_TOEP, comp_num, side, toep_num, force_mode, 0, 0, &subnet));
    }
    return E_OK;
}

/* iol_hxtx_eda_lyr_num
 *     The index of a layer in the EDA record's layer list, appended when
 *     missing; the last layer looked up is remembered. */
int iol_hxtx_eda_lyr_num(int lyrid, int *lyr_num_p)
{
    GEN_ASSERT(GS && LS && IS_EDA(LS->edaid) && L_PTR(lyr_num_p), IOL_HXTX_STATUS_ARG);
    if (lyrid != LS->last_eda_lyrid || LS->last_eda_lyr_ind < 0) {
        int nl = -1;
        GEN_RAISE(dml__eda_find_lyr(LS->edaid, lyrid, &nl));
        if (nl < 0)
            GEN_RAISE(dml__eda_add_lyr(LS->edaid, lyrid, &nl));
        LS->last_eda_lyrid = lyrid;
        LS->last_eda_lyr_ind = nl;
    }
    *lyr_num_p = LS->last_eda_lyr_ind;
    return E_OK;
}

/* ---- Logical nets ---- */

int iol_hxtx_lnet_start(void)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->name, &text));
    char name[LEN_NAME + 1];
    gen__str_cpy(name, text, LEN_NAME);
    int num = -1;
    GEN_RAISE(iol_hxtx_get_net(name, true, nullptr, nullptr, &num));
    LS->cur_net = num;
    return E_OK;
}

int iol_hxtx_lnet_att_list_end(void)
{
    GEN_ASSERT(LS->cur_net >= 0, IOL_HXTX_STATUS_ARG);
    int lyrid = NULL_DID, nf = -1;
    GEN_RAISE(dml__edanets_get_net_fatr(LS->edaid, LS->cur_net, &lyrid, &nf));
    if (GS->attr_list.num_attrs > 0)
        GEN_RAISE(iol_hxtx_assign_attrs(lyrid, nf, &GS->attr_list, 2));
    return E_OK;
}

int iol_hxtx_lnet_prp_list_end(void)
{
    GEN_ASSERT(LS->cur_net >= 0 && IS_EDA(LS->edaid), IOL_HXTX_STATUS_ARG);
    dml_eda_net_struc *net = nullptr;
    GEN_RAISE(dml__eda_get_net(LS->edaid, LS->cur_net, &net));
    GEN_RAISE(iol_hxtx_add_props(&net->props, 0, GS->num_props));
    return E_OK;
}

int iol_hxtx_lnp_start(void)
{
    char *comp = nullptr, *pin = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->attr[0], &comp));
    GEN_RAISE(iol_hxtx_get_text(GS->attr[1], &pin));
    GEN_ASSERT(LS->cur_net >= 0, IOL_HXTX_STATUS_ARG);
    std::string key = pin_key(comp, pin);
    int net = -1, found = 0;
    GEN_RAISE(gen__sort_ttable_find(LS->td_net_pins, key.c_str(), &net, &found));
    if (!found)
        GEN_RAISE(gen__sort_ttable_add(LS->td_net_pins, key.c_str(), LS->cur_net));
    else if (net != LS->cur_net)
        return data_error("Error: Pin %s appears in two nets", key.c_str());
    GEN_RAISE(gen__sort_ttable_find(LS->td_net_toeprints, key.c_str(), &net, &found));
    if (!found)
        GEN_RAISE(gen__sort_ttable_add(LS->td_net_toeprints, key.c_str(), GS->attr[2] > 0 ? GS->attr[2] : 0));
    return E_OK;
}

/* End of the logical nets: every component gets its toeprints, the CAD
 * components first, then those of the parts library, each list in the
 * order of the file. */
int iol_hxtx_lnet_list_end(void)
{
    GEN_ASSERT(IS_EDA(LS->edaid), IOL_HXTX_STATUS_ARG);
    for (int c = 0; c < LS->num_components; c++)
        if (LS->components[c].comp_num >= 0)
            GEN_RAISE(iol_hxtx_make_toeprints(LS->components[c].side, COMP_FORCE_MODE_CAD, LS->components[c].comp_num));
    for (int c = 0; c < LS->num_components2; c++)
        if (LS->components2[c].comp_num >= 0)
            GEN_RAISE(
                iol_hxtx_make_toeprints(LS->components2[c].side, COMP_FORCE_MODE_RLQ, LS->components2[c].comp_num));
    return E_OK;
}

/* ---- The physical netlist ---- */

int iol_hxtx_pnet_group_start(void)
{
    char *name = nullptr, *opt = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->name, &name));
    GEN_RAISE(iol_hxtx_get_text(GS->attr[0], &opt));
    int i = table_index(s_netlist_table, COUNT(s_netlist_table), name);
    if (i >= COUNT(s_netlist_table)) {
        gen__log_report("INTERNAL", "(i < LENGTH(s_netlist_table)) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    const char *kind_name = nullptr;
    GEN_RAISE(dml__net_kind_name(s_netlist_table[i].value, &kind_name));
    GEN_RAISE(dml__net_set_type(LS->stpid, kind_name, &GS->netlist_holder));
    if (have_holder()) {
        GEN_RAISE(dml__net_close(GS->netlist_holder));
        GEN_RAISE(dml__net_begin(GS->netlist_holder));
        GEN_RAISE(dml__data_mark_changed_tree(GS->netlist_holder));
        if (gen__str_cmp_nc(opt, "YES") == 0)
            GEN_RAISE(dml__net_set_flag(GS->netlist_holder));
    } else {
        jox__stubs_print("dml__net_set_type");
        jox__stubs_print("dml__net_close");
        jox__stubs_print("dml__net_begin");
        if (gen__str_cmp_nc(opt, "YES") == 0)
            jox__stubs_print("dml__net_set_flag");
    }
    LS->pnet_count = 0;
    return E_OK;
}

int iol_hxtx_pnet_start(void)
{
    char *name = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->name, &name));
    if (have_holder())
        GEN_RAISE(dml__net_add_net(GS->netlist_holder, LS->pnet_count, name));
    else
        jox__stubs_print("dml__net_add_net");
    LS->pnet_count++;
    return E_OK;
}

namespace
{

int add_net_point(const net_point &pt)
{
    int net_num = LS->pnet_count - 1;
    if (net_num < 0) {
        gen__log_report("INTERNAL", "(net_num >= 0) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    bool holder = have_holder();
    if (pt.round) {
        if (holder)
            GEN_RAISE(dml__net_add_pt_and_via(GS->netlist_holder, net_num, pt.x, pt.y, pt.d, pt.side, pt.end_pt != 0,
                                              pt.exposure, pt.comment != 0, pt.via != 0, pt.fiducial != 0,
                                              pt.test != 0));
        else
            jox__stubs_print("dml__net_add_pt_and_via");
        return E_OK;
    }
    if (!(pt.w != 0 || pt.h != 0)) {
        gen__log_report("INTERNAL", "(net_point->w != 0 || net_point->h != 0) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    if (pt.side == 'i') {
        if (holder)
            GEN_RAISE(dml__net_add_pt_short(GS->netlist_holder, net_num, pt.x, pt.y, pt.w, pt.h, pt.inner_lyr));
        else
            jox__stubs_print("dml__net_add_pt_short");
    } else if (holder)
        GEN_RAISE(dml__net_add_pt_full(GS->netlist_holder, net_num, pt.x, pt.y, pt.w, pt.h, pt.side, pt.end_pt != 0,
                                       pt.exposure, pt.comment != 0, pt.fiducial != 0, pt.test != 0, pt.stg_r,
                                       pt.stg_x, pt.stg_y));
    else
        jox__stubs_print("dml__net_add_pt_full");
    return E_OK;
}

/* The value of a keyword slot by its table; 647001 outside it. */
int point_keyword(const iol_hxtx_keyword_struc *table, int count, int ref, const char *cond, int *value_p)
{
    char *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(ref, &text));
    int i = table_index(table, count, text);
    if (i >= count) {
        gen__log_report("INTERNAL", cond, __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    *value_p = table[i].value;
    return E_OK;
}

/* The stagger of a point, in mils whatever the document's units; a point
 * without STGX, STGY and STGR is not staggered (radius -1). */
int stagger(net_point *pt)
{
    pt->stg_x = pt->stg_y = 0;
    pt->stg_r = -1;
    if (GS->x2 <= 0 && GS->y2 <= 0 && GS->attr[9] <= 0)
        return E_OK;
    double factor = GS->units_factor;
    GS->units_factor = DML_UNITS_PER_MIL;
    int st = iol_hxtx_get_coord(GS->x2, &pt->stg_x);
    if (st == E_OK)
        st = iol_hxtx_get_coord(GS->y2, &pt->stg_y);
    if (st == E_OK)
        st = iol_hxtx_get_coord(GS->attr[9], &pt->stg_r);
    GS->units_factor = factor;
    GEN_RAISE(st);
    return E_OK;
}

} // namespace

int iol_hxtx_pnp_start(void)
{
    net_point pt;
    std::memset(&pt, 0, sizeof pt);
    GEN_RAISE(iol_hxtx_get_coord(GS->x, &pt.x));
    GEN_RAISE(iol_hxtx_get_coord(GS->y, &pt.y));
    GEN_RAISE(stagger(&pt));
    GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[6], &pt.via));
    GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[7], &pt.fiducial));
    GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[8], &pt.test));
    GEN_RAISE(iol_hxtx_get_yes_no(GS->attr[5], &pt.comment));
    int side = 0;
    GEN_RAISE(point_keyword(s_net_point_side_table, COUNT(s_net_point_side_table), GS->attr[0],
                            "(i < LENGTH(s_net_point_side_table)) at %s %d\n", &side));
    pt.side = (char)side;
    GEN_RAISE(point_keyword(s_net_point_mid_pt_table, COUNT(s_net_point_mid_pt_table), GS->attr[1],
                            "(i < LENGTH(s_net_point_mid_pt_table)) at %s %d\n", &pt.end_pt));
    GEN_RAISE(point_keyword(s_net_point_exp_pt_table, COUNT(s_net_point_exp_pt_table), GS->attr[2],
                            "(i < LENGTH(s_net_point_exp_pt_table)) at %s %d\n", &pt.exposure));
    if (GS->attr[3] > 0) {
        char *text = nullptr;
        GEN_RAISE(iol_hxtx_get_text(GS->attr[3], &text));
        int is_int = 0;
        GEN_RAISE(gen__str_to_int(text, &pt.inner_lyr, &is_int));
        GEN_ASSERT(is_int, IOL_HXTX_STATUS_ARG);
    }
    char *sym = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->attr[4], &sym));
    if (gen__str_cmp_nc(sym, "r0") == 0)
        return E_OK;
    int sym_type = 0, sym_val = 0;
    GEN_RAISE(dml__fsym_get_by_name(LS->stpid, sym, 0, 0, &sym_type, &sym_val));
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    F_SET_SYM_TYPE(&f, sym_type);
    f.sym = sym_val;
    mat_limits_struc box;
    GEN_RAISE(dml__f_limits(&f, &box));
    switch (sym_type) {
    case DML_F_SYM_ROUND:
        pt.round = true;
        pt.d = box.x_max - box.x_min;
        break;
    case DML_F_SYM_SQUARE:
    case DML_F_SYM_SPECIAL:
        pt.w = box.x_max - box.x_min;
        pt.h = box.y_max - box.y_min;
        break;
    default:
        gen__log_report("INTERNAL", "(sym_type != sym_type) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    GEN_RAISE(add_net_point(pt));
    return E_OK;
}
