/* dml_eda_check.cpp
 *     The integrity check of an EDA record, run after reading: property
 *     lists, nets with their subnets and feature ids, components (with the
 *     rule against duplicate names), and the repair of packages: missing
 *     names generated, missing shapes replaced by defaults, every outline
 *     normalised into a shape that drawing and envelopes can use. */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

/* Set while duplicate component names are allowed without asking the
 * configuration (dml__eda_set_allow_dup_comp_name). */
extern int dml_eda_allow_dup_comp_name;

/* dml__eda_check_props
 *     Every property names a known, non-empty property name and has its
 *     value array when it counts values. An absent list passes. */
int dml__eda_check_props(int edaid, dml_eda_struc *eda, const dml_eda_props_struc *props)
{
    if (!L_PTR(props))
        return E_OK;
    if (!L_PTR(eda))
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < props->num; i++) {
        const dml_eda_prop_struc *prop = &props->p[i];
        int name_num = prop->prop_name_num;
        GEN_ASSERT(IS_BOUNDED(name_num, eda->num_prop_names), DML_EDA_STATUS_ARG);
        const dml_eda_prop_name_struc *prop_name = &eda->prop_names[name_num];
        GEN_ASSERT(!STREMPTY(EDA_NAME(eda, prop_name->name_ix)), DML_EDA_STATUS_ARG);
        if (prop->num_dvalues > 0)
            GEN_ASSERT(L_PTR(prop->dvalues), DML_EDA_STATUS_ARG);
    }
    return E_OK;
}

/* dml__eda_check_fid
 *     A feature id names an EDA layer and a known feature type. */
int dml__eda_check_fid(const dml_eda_struc *eda, const dml_eda_fid_struc *fid)
{
    GEN_ASSERT(L_PTR(eda), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(fid), DML_EDA_STATUS_ARG);
    int lyr_num = fid->lyr_num;
    GEN_ASSERT(IS_BOUNDED(lyr_num, eda->num_lyrs), DML_EDA_STATUS_ARG);
    GEN_ASSERT(fid->ftype == EDA_FTYPE_CPR || fid->ftype == EDA_FTYPE_LAM || fid->ftype == EDA_FTYPE_HOLE,
               DML_EDA_STATUS_ARG);
    return E_OK;
}

/* dml__eda_check_nets
 *     Every net is named and has its pad number; a toeprint subnet names a
 *     side and, when that side has a component layer, one of its
 *     components (numbered in the CAD layer: a parts-library layer shown in
 *     its place numbers its own components otherwise); the fids of the other
 *     subnets and the net's properties are checked. */
int dml__eda_check_nets(int edaid, dml_eda_struc *eda)
{
    if (!L_PTR(eda))
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_lyr_struc *lyrs[2] = {nullptr, nullptr};
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, COMP_FORCE_MODE_CAD, &lyrid));
        if (!IS_LYR(lyrid))
            continue;
        lyrs[side] = dml_table[lyrid].ptr.lyr;
        GEN_ASSERT(lyrs[side]->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
    }
    for (int n = 0; n < eda->num_nets; n++) {
        const dml_eda_net_struc *net = &eda->nets[n];
        GEN_ASSERT(!STREMPTY(EDA_NAME(eda, net->name_ix)), DML_EDA_STATUS_ARG);
        GEN_ASSERT(IS_BOUNDED(net->dummy_nf, eda->num_nets), DML_EDA_STATUS_ARG);
        for (int s = 0; s < net->num_subnets; s++) {
            const dml_eda_subnet_struc *subnet = &net->subnets[s];
            if (subnet->type < EDA_SUBNET_TOEP || subnet->type > EDA_SUBNET_PLN)
                GEN_ASSERT(subnet->type & 0, DML_EDA_STATUS_ARG);
            if (subnet->type == EDA_SUBNET_TOEP) {
                int comp_num = subnet->p1, side = subnet->p2;
                GEN_ASSERT(side >= EDA_SIDE_TOP && side <= EDA_SIDE_BOT, DML_EDA_STATUS_ARG);
                const dml_lyr_struc *lyr = lyrs[side];
                if (lyr)
                    GEN_ASSERT(IS_BOUNDED(comp_num, lyr->num_comps), DML_EDA_STATUS_ARG);
                continue;
            }
            for (int f = 0; f < subnet->num_fids; f++)
                GEN_RAISE(dml__eda_check_fid(eda, &subnet->fids[f]));
        }
        GEN_RAISE(dml__eda_check_props(edaid, eda, &net->props));
    }
    return E_OK;
}

/* ---- Outlines ---- */

/* The arc sweep below which an arc outline cannot stand for a circle. */
static const double DML_EDA_MIN_ARC_SWEEP = 5.340707511102648; /* 1.7 pi */
/* The width by which a too small outline is grown. */
static const int DML_EDA_OUTLINE_GROW = 20320;

/* Keeps the first polygon of a contour of several islands and holes. */
static int dml_eda_keep_first_poly(mat_shape_struc *outline)
{
    mat_cont_poly_ref *poly_list = nullptr;
    int num_poly_list = 0;
    GEN_RAISE(mat__cont_poly_list(outline->s.cont, &poly_list, &num_poly_list));
    if (!(num_poly_list > 0)) {
        if (poly_list)
            GEN_FREE(poly_list);
        GEN_ASSERT(num_poly_list > 0, DML_EDA_STATUS_ARG);
    }
    mat_poly_struc *poly = nullptr;
    int status = mat__cont_poly_get(outline->s.cont, poly_list[0].rec_ind, &poly);
    GEN_FREE(poly_list);
    GEN_RAISE(status);
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(mat__cont_alloc(100, &cont, __FILE__, __LINE__));
    status = mat__cont_add_poly(poly, &cont);
    if (status != E_OK) {
        mat__cont_free(cont);
        GEN_RAISE(status);
    }
    mat__cont_free(outline->s.cont);
    outline->s.cont = cont;
    return E_OK;
}

/* dml__eda_fix_outline
 *     Normalises an outline in place: an arc of nearly a full turn becomes
 *     a circle, a shape smaller than min_size is grown (a tiny one from a
 *     point), lines and arcs become contours, a contour keeps its first
 *     polygon and is simplified; one without edges becomes none. Returns
 *     230001 without a message for a line when lines are not allowed and
 *     for an arc of a shorter sweep. */
int dml__eda_fix_outline(mat_shape_struc *outline, int min_size, int allow_line)
{
    GEN_ASSERT(L_PTR(outline), DML_EDA_STATUS_ARG);
    if (outline->type == 0)
        return E_OK;
    if (outline->type == MAT_SHAPE_LINE && !allow_line)
        return DML_EDA_STATUS_ARG;
    if (outline->type == MAT_SHAPE_ARC) {
        mat_arc_struc arc = outline->s.arc;
        double diameter = 0, start = 0, sweep = 0;
        GEN_RAISE(mat__trans_curve_angles(0, &arc.curve, &diameter, &start, &sweep));
        if (std::fabs(sweep) < DML_EDA_MIN_ARC_SWEEP)
            return DML_EDA_STATUS_ARG;
        std::memset(outline, 0, sizeof(*outline));
        outline->type = MAT_SHAPE_CIRCLE;
        outline->s.circle.pc = arc.curve.pc;
        outline->s.circle.r = (int32_t)(MAT_W_R(arc.w) + diameter / 2.0);
    }
    mat_limits_struc box;
    GEN_RAISE(mat__trans_shape_limits(outline, &box));
    long long w = (long long)box.x_max - box.x_min, h = (long long)box.y_max - box.y_min;
    if (std::min(w, h) < min_size) {
        if (std::max(w, h) < min_size / 10) {
            mat_point_struc pc = {(int32_t)(((long long)box.x_min + box.x_max) / 2),
                                  (int32_t)(((long long)box.y_min + box.y_max) / 2)};
            dml_eda_shape_free(outline);
            outline->type = MAT_SHAPE_POINT;
            outline->s.point = pc;
        }
        GEN_RAISE(mat__util_shape_resize(outline, outline, DML_EDA_OUTLINE_GROW, -1));
    }
    switch (outline->type) {
    case MAT_SHAPE_CIRCLE:
    case MAT_SHAPE_SQUARE:
    case MAT_SHAPE_RECT: return E_OK;
    case MAT_SHAPE_LINE:
    case MAT_SHAPE_ARC: GEN_RAISE(mat__cont_shape_make_cont(outline)); break;
    case MAT_SHAPE_CONT: break;
    default: GEN_ASSERT(outline->type & 0, DML_EDA_STATUS_ARG);
    }
    int holes = 0, islands = 0, edges = 0;
    GEN_RAISE(mat__cont_counts(outline->s.cont, &holes, &islands, &edges));
    if (holes + islands > 1)
        GEN_RAISE(dml_eda_keep_first_poly(outline));
    if (edges == 0) {
        dml_eda_shape_free(outline);
        return E_OK;
    }
    GEN_RAISE(mat__util_shape_simplify(outline, 0));
    return E_OK;
}

/* ---- Packages ---- */

/* A box as four numbers, (0, 0, 0, 0) for the empty box. */
struct dml_eda_box {
    long long x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    long long w() const { return x_max - x_min; }
    long long h() const { return y_max - y_min; }
};

static dml_eda_box dml_eda_box_of(const mat_limits_struc &l)
{
    dml_eda_box b;
    if (l.x_min > l.x_max || l.y_min > l.y_max)
        return b;
    b.x_min = l.x_min, b.y_min = l.y_min, b.x_max = l.x_max, b.y_max = l.y_max;
    return b;
}

/* The pins of a package: names given, shapes normalised or defaulted; the
 * box of all pin shapes. */
static int dml_eda_repair_pins(int edaid, dml_eda_struc *eda, dml_eda_pkg_struc *pkg, dml_eda_box *pins_box)
{
    mat_limits_struc box;
    GEN_RAISE(dml__data_limits_init(&box));
    for (int k = 0; k < pkg->num_pins; k++) {
        dml_eda_pin_struc *pin = &pkg->pins[k];
        if (STREMPTY(EDA_NAME(eda, pin->name_ix))) {
            char name[32];
            std::snprintf(name, sizeof(name), "%d", k + 1);
            GEN_RAISE(dml__eda_add_name(edaid, name, &pin->name_ix, &pin->hash));
            gen__log_report("WARNING", gen__nls_nlst(GEN_NLS_KEY("Pin %s of package %s has no name")), name,
                            EDA_NAME(eda, pkg->name_ix));
        }
        GEN_RAISE(dml__eda_fix_outline(&pin->shape, 5080, 1));
        if (pin->shape.type == 0) {
            gen__log_report("WARNING", gen__nls_nlst(GEN_NLS_KEY("Pin %s of package %s has no shape - using default")),
                            EDA_NAME(eda, pin->name_ix), EDA_NAME(eda, pkg->name_ix));
            GEN_RAISE(dml__eda_pin_circle(pin->x, pin->y, &pin->shape));
        }
        mat_limits_struc pin_box;
        GEN_RAISE(mat__trans_shape_limits(&pin->shape, &pin_box));
        GEN_RAISE(mat__trans_limits_union(&pin_box, &box));
    }
    *pins_box = dml_eda_box_of(box);
    return E_OK;
}

/* One package repaired (its number k from 0). */
static int dml_eda_repair_pkg(int edaid, dml_eda_struc *eda, int k)
{
    if (STREMPTY(EDA_NAME(eda, eda->pkgs[k].name_ix))) {
        char name[64];
        std::snprintf(name, sizeof(name), "pkg%d-%d", k + 1, eda->pkgs[k].num_pins);
        int name_ix = 0, hash = 0;
        GEN_RAISE(dml__eda_add_name(edaid, name, &name_ix, &hash));
        eda->pkgs[k].name_ix = name_ix;
        eda->pkgs[k].hash = hash;
    }
    dml_eda_pkg_struc *pkg = &eda->pkgs[k];
    dml_eda_box pins;
    GEN_RAISE(dml_eda_repair_pins(edaid, eda, pkg, &pins));
    dml_eda_box body;
    if (pkg->outline.type != 0) {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_shape_limits(&pkg->outline, &l));
        body = dml_eda_box_of(l);
    }
    if (body.w() == 0 && body.h() == 0) {
        long long cx = (pins.x_min + pins.x_max) / 2, cy = (pins.y_min + pins.y_max) / 2;
        body.x_min = body.x_max = cx;
        body.y_min = body.y_max = cy;
    }
    const long long t = std::max(pins.w(), pins.h()) >= 203 ? 20320 : 2032;
    if (std::min(body.w(), body.h()) < t) {
        dml_eda_shape_free(&pkg->outline);
        long long pins_w = body.w() <= t ? pins.w() : 0;
        long long pins_h = body.h() <= t ? pins.h() : 0;
        if (body.w() + pins_w > t || body.h() + pins_h > t) {
            body.x_min -= pins_w / 2, body.x_max += pins_w / 2;
            body.y_min -= pins_h / 2, body.y_max += pins_h / 2;
        } else {
            GEN_RAISE(dml__eda_default_outline(&pkg->outline));
        }
    }
    GEN_RAISE(dml__eda_fix_outline(&pkg->outline, (int)t, 0));
    if (pkg->outline.type == 0) {
        gen__log_report("WARNING", gen__nls_nlst(GEN_NLS_KEY("Package %s has no shape - using default")),
                        EDA_NAME(eda, pkg->name_ix));
        mat_limits_struc l = {(int32_t)body.x_min, (int32_t)body.y_min, (int32_t)body.x_max, (int32_t)body.y_max};
        GEN_RAISE(mat__trans_limits_to_rect(&l, &pkg->outline));
    }
    GEN_RAISE(dml__eda_check_props(edaid, eda, &pkg->props));
    return E_OK;
}

/* dml__eda_repair_pkgs
 *     Repairs every package in order (the record is fetched when eda is
 *     null); names added to the pool stay. */
int dml__eda_repair_pkgs(int edaid, dml_eda_struc *eda)
{
    if (!L_PTR(eda))
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int k = 0; k < eda->num_pkgs; k++)
        GEN_RAISE(dml_eda_repair_pkg(edaid, eda, k));
    return E_OK;
}

/* ---- Components ---- */

/* Whether duplicate component names are allowed. */
static int dml_eda_dup_names_allowed(bool *allowed_p)
{
    *allowed_p = dml_eda_allow_dup_comp_name != 0;
    if (*allowed_p)
        return E_OK;
    std::string value;
    bool found = false;
    GEN_RAISE(gen__cfg_get_text("eda_allow_dup_comp_name", &value, &found));
    *allowed_p = found && strcasecmp(value.c_str(), "yes") == 0;
    return E_OK;
}

/* One component's name for the duplicate rule (its pool index: the pool
 * may move while toeprints get names). */
struct dml_eda_comp_key {
    int hash;
    int name_ix;
};

#ifndef IS_BETWEEN
#define IS_BETWEEN(lo, v, hi) ((lo) <= (v) && (v) <= (hi))
#endif

/* dml__eda_check_comps
 *     Checks the components of both sides' layers under a force mode: a
 *     name, unique without regard to case among them (unless duplicates
 *     are allowed; 230024 with the name as extended text), a part name, a
 *     rotation in [0, 360], a package; unnamed toeprints get their number
 *     as name; the property lists. */
int dml__eda_check_comps(int edaid, dml_eda_struc *eda, int force_mode)
{
    if (!L_PTR(eda))
        GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    bool allowed = false;
    GEN_RAISE(dml_eda_dup_names_allowed(&allowed));
    dml_lyr_struc *lyrs[2] = {nullptr, nullptr};
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        int lyrid = NULL_DID;
        GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
        if (!IS_LYR(lyrid))
            continue;
        dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
        GEN_ASSERT(lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
        lyrs[side] = lyr;
    }
    /* The names of both sides in checking order: each pair is compared
     * once, at the first of its two components. */
    std::vector<dml_eda_comp_key> keys;
    if (!allowed)
        for (const dml_lyr_struc *lyr : lyrs)
            for (int i = 0; lyr && i < lyr->num_comps; i++) {
                const char *name = EDA_NAME(eda, lyr->comps[i].name_ix);
                keys.push_back({name ? gen__str_hash_nc(name) : 0, lyr->comps[i].name_ix});
            }
    size_t at = 0;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++) {
        dml_lyr_struc *lyr = lyrs[side];
        for (int i = 0; lyr && i < lyr->num_comps; i++, at++) {
            dml_eda_comp_struc *comp = &lyr->comps[i];
            GEN_ASSERT(!STREMPTY(EDA_NAME(eda, comp->name_ix)), DML_EDA_STATUS_ARG);
            if (!allowed) {
                const dml_eda_comp_key &key = keys[at];
                const char *name = EDA_NAME(eda, key.name_ix);
                for (size_t j = at + 1; j < keys.size(); j++) {
                    if (keys[j].hash != key.hash)
                        continue;
                    const char *other = EDA_NAME(eda, keys[j].name_ix);
                    if (other && strcasecmp(other, name) == 0) {
                        gen__err_ext_set(DML_EDA_STATUS_DUP_NAME, "%s", name);
                        return DML_EDA_STATUS_DUP_NAME;
                    }
                }
            }
            GEN_ASSERT(EDA_NAME(eda, comp->part_name_ix) != NULL, DML_EDA_STATUS_ARG);
            GEN_ASSERT(IS_BETWEEN(0., comp->rotation, 360.), DML_EDA_STATUS_ARG);
            GEN_ASSERT(IS_BOUNDED(comp->pkg_num, eda->num_pkgs), DML_EDA_STATUS_ARG);
            for (int t = 0; t < comp->num_toeprints; t++) {
                dml_eda_toep_struc *toep = &comp->toeprints[t];
                if (!STREMPTY(EDA_NAME(eda, toep->name_ix)))
                    continue;
                char name[32];
                std::snprintf(name, sizeof(name), "%d", t + 1);
                GEN_RAISE(dml__eda_add_name(edaid, name, &toep->name_ix, &toep->hash));
            }
            GEN_RAISE(dml__eda_check_props(edaid, eda, &comp->props));
        }
    }
    return E_OK;
}
