/* dml_eda_filter.cpp
 *     Components against a features filter: the name-list test, the
 *     component test (areas, attribute criteria, names, BOM names, package
 *     size, pitch and pins, pin mount, rotation, mirror, side), stepping to
 *     the next passing component, selecting every passing component, and the
 *     selection and activity queries of one component. */
#include "dml.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{

#define ANGLE_NONE 360.1      /* no special rotation, or no tolerance */
#define ANGLE_BIT_OTHER 8     /* the bit of every rotation off the 45-degree steps */
#define NONE_PATTERN "<NONE>" /* the pattern that takes an absent or empty text */

/* The component layer a force mode chooses for a side, read when needed;
 * it must be a component layer. */
int comp_lyr(int edaid, int side, int force_mode, dml_lyr_struc **lyr_p, int *lyrid_p)
{
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_read(edaid, side, force_mode, 1, &lyrid));
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    *lyr_p = lyr;
    if (lyrid_p)
        *lyrid_p = lyrid;
    return E_OK;
}

/* The body feature of component nc of a component layer. */
int comp_feat(dml_lyr_struc *lyr, int nc, const dml_f_struc **f_p)
{
    GEN_ASSERT(IS_BOUNDED(nc, lyr->num_comps), DML_EDA_STATUS_ARG);
    const int nf = lyr->comps[nc].nf;
    GEN_ASSERT(IS_BOUNDED(nf, lyr->num_f), DML_EDA_STATUS_ARG);
    *f_p = DML_LYR_F(lyr) + nf;
    return E_OK;
}

/* A value against a (min, max) pair: inside [min, max], or with the pair
 * inverted outside [max, min]. */
bool in_range(double value, double min, double max)
{
    if (min <= max)
        return value >= min && value <= max;
    return value < max || value > min;
}

/* The bit of a rotation in the angles set: k for exactly k x 45 degrees
 * below 360, ANGLE_BIT_OTHER for any other rotation. */
int angle_bit(double r)
{
    if (r >= 0.0 && r < 360.0 && std::fmod(r, 45.0) == 0.0)
        return (int)(r / 45.0);
    return ANGLE_BIT_OTHER;
}

/* One name list against a text; the list's answer goes to pass_p. */
int names_pass(const char *text, const f_filter_names *list, int *pass_p)
{
    GEN_RAISE(dml__eda_name_list_match(text, list, pass_p));
    return E_OK;
}

/* The name criteria: designator, part, CAD package and nets. */
int names_test(int edaid, int side, int force_mode, int comp_num, dml_eda_struc *eda, const dml_eda_comp_struc *comp,
               const char *cad_pkg, const struct e_filter *e, int *pass_p)
{
    *pass_p = 0;
    int match = 1;
    if (e->ref_des_names.num_names > 0) {
        const char *name = EDA_NAME(eda, comp->name_ix);
        GEN_ASSERT(L_PTR(name), DML_EDA_STATUS_ARG);
        GEN_RAISE(names_pass(name, &e->ref_des_names, &match));
        if (!match)
            return E_OK;
    }
    if (e->part_names.num_names > 0) {
        const char *part_name = nullptr;
        GEN_RAISE(dml__eda_get_cad_part_override_mode(edaid, side, comp_num, comp, force_mode, &part_name));
        GEN_ASSERT(L_PTR(part_name), DML_EDA_STATUS_ARG);
        GEN_RAISE(names_pass(part_name, &e->part_names, &match));
        if (!match)
            return E_OK;
    }
    if (e->pkg_names.num_names > 0) {
        GEN_RAISE(names_pass(cad_pkg, &e->pkg_names, &match));
        if (!match)
            return E_OK;
    }
    if (e->net_names.num_names > 0) {
        match = 0;
        for (int t = 0; t < comp->num_toeprints && !match; t++) {
            const int net_num = comp->toeprints[t].net_num;
            if (net_num == EDA_NET_NONE)
                continue;
            GEN_ASSERT(IS_BOUNDED(net_num, eda->num_nets), DML_EDA_STATUS_ARG);
            const char *net_name = EDA_NAME(eda, eda->nets[net_num].name_ix);
            GEN_ASSERT(L_PTR(net_name), DML_EDA_STATUS_ARG);
            GEN_RAISE(names_pass(net_name, &e->net_names, &match));
        }
        if (!match)
            return E_OK;
    }
    *pass_p = 1;
    return E_OK;
}

/* The BOM name criteria; the parts-library package is tested whether or
 * not the component has a BOM part, the others fail without one. */
int bom_test(int edaid, int side, int comp_num, const char *rlq_pkg, const struct e_filter *e, int *pass_p)
{
    *pass_p = 0;
    const char *cpn = nullptr, *ipn = nullptr, *bom_pkg = nullptr, *mpn = nullptr, *vendor = nullptr;
    int has_bom = 0;
    GEN_RAISE(
        dml__eda_get_comp_bom(edaid, side, comp_num, &cpn, &ipn, &bom_pkg, &mpn, &vendor, nullptr, nullptr, &has_bom));
    const struct {
        const f_filter_names *list;
        const char *text;
        bool needs_bom;
    } tests[] = {
        {&e->cpn_names, cpn, true},       {&e->ipn_names, ipn, true},       {&e->mpn_names, mpn, true},
        {&e->vendor_names, vendor, true}, {&e->rpkg_names, rlq_pkg, false}, {&e->bpkg_names, bom_pkg, true},
    };
    for (const auto &t : tests) {
        if (t.list->num_names == 0)
            continue;
        if (t.needs_bom && !has_bom)
            return E_OK;
        int match = 0;
        GEN_RAISE(names_pass(t.text, t.list, &match));
        if (!match)
            return E_OK;
    }
    *pass_p = 1;
    return E_OK;
}

/* The package criteria: length, width, pitch, pin count and pin mount. */
int pkg_test(const dml_eda_pkg_struc *pkg, const struct e_filter *e, int *pass_p)
{
    *pass_p = 0;
    mat_limits_struc box;
    GEN_RAISE(mat__trans_shape_limits(&pkg->outline, &box));
    const int w = box.x_max - box.x_min, h = box.y_max - box.y_min;
    const int length = w > h ? w : h, width = w > h ? h : w;
    if (!in_range(length, e->min_length, e->max_length) || !in_range(width, e->min_width, e->max_width) ||
        !in_range(pkg->pitch, e->min_pitch, e->max_pitch) ||
        !in_range(pkg->num_pins, e->min_pin_count, e->max_pin_count))
        return E_OK;
    if (e->pin_type != 0) {
        bool found = false;
        for (int p = 0; p < pkg->num_pins && !found; p++) {
            const int mount = pkg->pins[p].mount;
            if (mount < 0)
                continue;
            found = mount == e->pin_type || (e->pin_type == 8 && (mount == 2 || mount == 4));
        }
        if (!found)
            return E_OK;
    }
    *pass_p = 1;
    return E_OK;
}

/* The rotation criteria: the angles set, the special rotation and its
 * tolerance (the difference taken modulo 360 degrees). */
bool angle_test(double r, const struct e_filter *e)
{
    const bool refused = e->angles != (uint32_t)-1 && !(e->angles & (1u << angle_bit(r)));
    if (e->spec_angle == ANGLE_NONE)
        return !refused;
    const double tol = e->spec_angle_tol == ANGLE_NONE ? 0.0 : e->spec_angle_tol;
    /* rotations are compared on the circle: 359.8 lies 0.3 from 0.1 */
    double d = std::fmod(std::fabs(e->spec_angle - r), 360.0);
    if (d > 180.0)
        d = 360.0 - d;
    if (d <= tol + 1e-9)
        return true;
    return !(e->angles == (uint32_t)-1 || refused);
}

bool mirror_test(int flags, int mirror)
{
    const bool mirrored = (flags & EDA_COMP_MIRROR) != 0;
    if (mirror == 1)
        return !mirrored;
    if (mirror == 2)
        return mirrored;
    return true;
}

/* The component of a side and force mode, after the layer checks. */
int comp_of(int edaid, int side, int force_mode, int comp_num, dml_eda_comp_struc **comp_p, int *lyrid_p)
{
    dml_lyr_struc *lyr = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(comp_lyr(edaid, side, force_mode, &lyr, &lyrid));
    const int nc = comp_num;
    GEN_ASSERT(IS_BOUNDED(nc, lyr->num_comps), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, comp_p));
    if (lyrid_p)
        *lyrid_p = lyrid;
    return E_OK;
}

} // namespace

/* dml__eda_name_list_match
 *     1 when the list is empty, when a pattern of the list matches the text
 *     (empty or "*" all, "~" a regular expression, else "*" wildcards), or
 *     when a pattern is "<NONE>" (any case) and the text is absent or
 *     empty. */
int dml__eda_name_list_match(const char *text, const f_filter_names *list, int *match_p)
{
    GEN_ASSERT(L_PTR(list) && L_PTR(match_p), DML_EDA_STATUS_ARG);
    *match_p = list->num_names == 0 ? 1 : 0;
    for (int i = 0; i < list->num_names && !*match_p; i++) {
        const char *pattern = list->names[i].name_str;
        if (pattern && strcasecmp(pattern, NONE_PATTERN) == 0)
            *match_p = STREMPTY(text) ? 1 : 0;
        else
            *match_p = gen__str_match(text, pattern) ? 1 : 0;
    }
    return E_OK;
}

/* dml__eda_filter_comp
 *     pass_p 1 when the component passes the filter: the active area
 *     entries always; with feature or component criteria asked and the
 *     filter on, its attribute criteria and attribute-value filter on the
 *     component's body feature, then, while the component criteria are on,
 *     every component criterion in turn. */
int dml__eda_filter_comp(int edaid, int side, int force_mode, int comp_num, const f_filter *filter, int feat_crit,
                         int comp_crit, int quick_area, int *pass_p)
{
    GEN_ASSERT(L_PTR(filter) && L_PTR(pass_p), DML_EDA_STATUS_ARG);
    *pass_p = 0;
    dml_lyr_struc *lyr = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(comp_lyr(edaid, side, force_mode, &lyr, &lyrid));
    const int nc = comp_num;
    GEN_ASSERT(IS_BOUNDED(nc, lyr->num_comps), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = &lyr->comps[nc];
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    const dml_f_struc *f = nullptr;
    GEN_RAISE(comp_feat(lyr, nc, &f));
    const char *cad_pkg = nullptr, *rlq_pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg_name(edaid, side, comp_num, &cad_pkg, &rlq_pkg));

    for (int i = 0; i < filter->num_area; i++)
        if (filter->area[i].kind != DML_F_FILTER_AREA_NONE && !dml__f_filter_area_test(f, &filter->area[i], quick_area))
            return E_OK;
    if ((!feat_crit && !comp_crit) || !filter->active) {
        *pass_p = 1;
        return E_OK;
    }
    if (filter->fatr_filter.num_elem > 0 && (!F_HAS_ATTR(f) || !dml__fatr_filter_f(lyrid, f, &filter->fatr_filter)))
        return E_OK;
    int atr_pass = 0;
    GEN_RAISE(dml__fatr_a_filter(lyrid, F_IND(f), &filter->a_filter, &atr_pass));
    if (!atr_pass)
        return E_OK;
    const struct e_filter *e = &filter->e_filter;
    if (!e->active) {
        *pass_p = 1;
        return E_OK;
    }
    int pass = 0;
    GEN_RAISE(names_test(edaid, side, force_mode, comp_num, eda, comp, cad_pkg, e, &pass));
    if (!pass)
        return E_OK;
    GEN_RAISE(bom_test(edaid, side, comp_num, rlq_pkg, e, &pass));
    if (!pass)
        return E_OK;
    GEN_RAISE(pkg_test(pkg, e, &pass));
    if (!pass || !angle_test(comp->rotation, e) || !mirror_test(comp->flags, e->mirror))
        return E_OK;
    if (e->side != 2 && comp->side != e->side)
        return E_OK;
    *pass_p = 1;
    return E_OK;
}

int dml__eda_filter_comp_def(int edaid, int side, int comp_num, const f_filter *filter, int feat_crit, int comp_crit,
                             int *pass_p)
{
    GEN_RAISE(dml__eda_filter_comp(edaid, side, 0, comp_num, filter, feat_crit, comp_crit, 1, pass_p));
    return E_OK;
}

/* dml__eda_find_comp_filter_mode
 *     Searches from *from_p (inclusive) forward, or backward, for the first
 *     component that passes the filter; inactive components are skipped
 *     with active_only. Found: *comp_num_p the component, *from_p the next
 *     start. Not found: *found_p 0 and the others unchanged. */
int dml__eda_find_comp_filter_mode(int edaid, int side, int force_mode, int backward, const f_filter *f_filter,
                                   int *from_p, int *found_p, int *comp_num_p, int active_only)
{
    GEN_ASSERT(L_PTR(f_filter) && L_PTR(from_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(found_p) && L_PTR(comp_num_p), DML_EDA_STATUS_ARG);
    *found_p = 0;
    dml_lyr_struc *lyr = nullptr;
    GEN_RAISE(comp_lyr(edaid, side, force_mode, &lyr, nullptr));
    const int step = backward ? -1 : 1;
    for (int nc = *from_p; nc >= 0 && nc < lyr->num_comps; nc += step) {
        if (active_only) {
            int active = 1;
            GEN_RAISE(dml__eda_is_comp_active(edaid, side, nc, &active));
            if (!active)
                continue;
        }
        int pass = 0;
        GEN_RAISE(dml__eda_filter_comp(edaid, side, force_mode, nc, f_filter, 1, 1, 1, &pass));
        if (pass) {
            *found_p = 1;
            *comp_num_p = nc;
            *from_p = nc + step;
            return E_OK;
        }
    }
    return E_OK;
}

int dml__eda_find_comp_filter(int edaid, int side, int backward, const f_filter *f_filter, int *from_p, int *found_p,
                              int *comp_num_p, int active_only)
{
    GEN_RAISE(
        dml__eda_find_comp_filter_mode(edaid, side, 0, backward, f_filter, from_p, found_p, comp_num_p, active_only));
    return E_OK;
}

/* dml__eda_select_comps_filter_mode
 *     Selects (or unselects) every component of the side that passes the
 *     filter, skipping inactive ones with active_only. count_p (optional)
 *     receives the number that passed; limits_p (optional) is reset and
 *     receives the union of the limits of the components whose selection
 *     state changed. */
int dml__eda_select_comps_filter_mode(int edaid, int side, int force_mode, const f_filter *filter, int select,
                                      int *count_p, mat_limits_struc *limits_p, int active_only)
{
    GEN_ASSERT(L_PTR(filter), DML_EDA_STATUS_ARG);
    if (count_p)
        *count_p = 0;
    if (limits_p)
        GEN_RAISE(dml__data_limits_init(limits_p));
    dml_lyr_struc *lyr = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(comp_lyr(edaid, side, force_mode, &lyr, &lyrid));
    int feat_crit = 0, comp_crit = 0;
    GEN_RAISE(dml__f_filter_is_active(lyrid, filter, &feat_crit));
    GEN_RAISE(dml__f_e_filter_is_active(lyrid, filter, &comp_crit));
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int nc = 0; nc < lyr->num_comps; nc++) {
        if (active_only) {
            int active = 1;
            GEN_RAISE(dml__eda_is_comp_active(edaid, side, nc, &active));
            if (!active)
                continue;
        }
        int pass = 0;
        GEN_RAISE(dml__eda_filter_comp(edaid, side, force_mode, nc, filter, feat_crit, comp_crit, 1, &pass));
        if (!pass)
            continue;
        if (count_p)
            (*count_p)++;
        int was = 0;
        GEN_RAISE(dml__eda_select_comp_mode(edaid, side, force_mode, nc, select, &was));
        if (limits_p && (was ? 1 : 0) != (select ? 1 : 0)) {
            mat_limits_struc box;
            GEN_RAISE(dml__eda_get_comp_limits(eda, &lyr->comps[nc], &box));
            GEN_RAISE(mat__trans_limits_union(&box, limits_p));
        }
    }
    return E_OK;
}

int dml__eda_select_comps_filter(int edaid, int side, const f_filter *filter, int select, int *count_p,
                                 mat_limits_struc *limits_p, int active_only)
{
    GEN_RAISE(dml__eda_select_comps_filter_mode(edaid, side, 0, filter, select, count_p, limits_p, active_only));
    return E_OK;
}

/* dml__eda_select_comp_mode
 *     Sets or clears the selected bit of the component's body feature;
 *     was_p (optional) receives the previous state. */
int dml__eda_select_comp_mode(int edaid, int side, int force_mode, int comp_num, int select, int *was_p)
{
    dml_eda_comp_struc *comp = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(comp_of(edaid, side, force_mode, comp_num, &comp, &lyrid));
    uint8_t was = 0;
    GEN_RAISE(dml__f_is_selected(lyrid, comp->nf, &was));
    if (was_p)
        *was_p = was ? 1 : 0;
    GEN_RAISE(dml__f_select(lyrid, comp->nf, select ? 1 : 0));
    return E_OK;
}

int dml__eda_select_comp(int edaid, int side, int comp_num, int select, int *was_p)
{
    GEN_RAISE(dml__eda_select_comp_mode(edaid, side, 0, comp_num, select, was_p));
    return E_OK;
}

/* dml__eda_unselect_comps_mode
 *     Clears the selection of the whole component layer. */
int dml__eda_unselect_comps_mode(int edaid, int side, int force_mode)
{
    dml_lyr_struc *lyr = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(comp_lyr(edaid, side, force_mode, &lyr, &lyrid));
    GEN_RAISE(dml__f_unselect_all(lyrid));
    return E_OK;
}

int dml__eda_unselect_comps(int edaid, int side)
{
    GEN_RAISE(dml__eda_unselect_comps_mode(edaid, side, 0));
    return E_OK;
}

/* dml__eda_get_num_selected_mode
 *     The component layer's count of selected features. */
int dml__eda_get_num_selected_mode(int edaid, int side, int force_mode, int *num_p)
{
    GEN_ASSERT(L_PTR(num_p), DML_EDA_STATUS_ARG);
    dml_lyr_struc *lyr = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(comp_lyr(edaid, side, force_mode, &lyr, &lyrid));
    GEN_RAISE(dml__f_num_select(lyrid, num_p));
    return E_OK;
}

int dml__eda_get_num_selected(int edaid, int side, int *num_p)
{
    GEN_RAISE(dml__eda_get_num_selected_mode(edaid, side, 0, num_p));
    return E_OK;
}

/* dml__eda_is_comp_selected_mode
 *     The selected bit of the component's body feature. */
int dml__eda_is_comp_selected_mode(int edaid, int side, int force_mode, int comp_num, int *selected_p)
{
    GEN_ASSERT(L_PTR(selected_p), DML_EDA_STATUS_ARG);
    *selected_p = 0;
    dml_eda_comp_struc *comp = nullptr;
    int lyrid = NULL_DID;
    GEN_RAISE(comp_of(edaid, side, force_mode, comp_num, &comp, &lyrid));
    uint8_t selected = 0;
    GEN_RAISE(dml__f_is_selected(lyrid, comp->nf, &selected));
    *selected_p = selected ? 1 : 0;
    return E_OK;
}

int dml__eda_is_comp_selected(int edaid, int side, int comp_num, int *selected_p)
{
    GEN_RAISE(dml__eda_is_comp_selected_mode(edaid, side, 0, comp_num, selected_p));
    return E_OK;
}

/* dml__eda_is_comp_active
 *     1 unless the component's body feature carries ".comp_ignore". The
 *     attribute's number is looked up in the component's own job on every
 *     call, as jobs number their attributes differently. */
int dml__eda_is_comp_active(int edaid, int side, int comp_num, int *active_p)
{
    GEN_ASSERT(L_PTR(active_p), DML_EDA_STATUS_ARG);
    *active_p = 1;
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num_try(edaid, ".comp_ignore", DML_ATR_MASK_COMPONENT, &atr_num));
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc atr_set;
    GEN_RAISE(dml__eda_get_comp_atr(edaid, side, comp_num, atr_num, &atr_set));
    *active_p = atr_set.num_val == 0 ? 1 : 0;
    return E_OK;
}
