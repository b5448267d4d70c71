/* dml_eda_pkg.cpp
 *     Packages, pins and toeprints of an EDA record: the adders and getters,
 *     finding a package by name or by name filter and geometry, the default
 *     package and shapes, deep copies of packages, toeprints made from pins,
 *     the package names of a component, the neutral form of a component's
 *     package for output, and package variants with other pin shapes. */
#include "dml.h"
#include "dml_tpl.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

/* The number of the component attribute ".neutralization_angle"; -1 until
 * it is looked up. */
static int dml_eda_neutral_angle_atr = -1;

/* ---- Adders and getters ---- */

/* dml__eda_add_pkg
 *     Appends a zeroed package (property kind 3); with mark set the EDA and
 *     its subtree are marked changed. */
int dml__eda_add_pkg(int edaid, dml_eda_pkg_struc **pkg_p, int *pkg_num_p, int mark)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_array_grow((void **)&eda->pkgs, &eda->num_pkgs, &eda->alloc_pkgs,
                                  (int)sizeof(dml_eda_pkg_struc), 50));
    int num = eda->num_pkgs++;
    dml_eda_pkg_struc *pkg = &eda->pkgs[num];
    pkg->props.kind = EDA_PROPS_PKG;
    if (pkg_p)
        *pkg_p = pkg;
    if (pkg_num_p)
        *pkg_num_p = num;
    if (mark)
        GEN_RAISE(dml__data_mark_changed_tree(edaid));
    return E_OK;
}

int dml__eda_add_pkg_mark(int edaid, dml_eda_pkg_struc **pkg_p, int *pkg_num_p)
{
    GEN_RAISE(dml__eda_add_pkg(edaid, pkg_p, pkg_num_p, 1));
    return E_OK;
}

/* dml__eda_get_pkg
 *     The record of package pkg_num. */
int dml__eda_get_pkg(int edaid, int pkg_num, dml_eda_pkg_struc **pkg_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_ASSERT(IS_BOUNDED(pkg_num, eda->num_pkgs) && L_PTR(pkg_p), DML_EDA_STATUS_ARG);
    *pkg_p = &eda->pkgs[pkg_num];
    return E_OK;
}

/* dml__eda_add_pin
 *     Appends a zeroed pin to a package. */
int dml__eda_add_pin(int edaid, int pkg_num, dml_eda_pin_struc **pin_p, int *pin_num_p)
{
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, pkg_num, &pkg));
    GEN_RAISE(dml__eda_array_grow((void **)&pkg->pins, &pkg->num_pins, &pkg->alloc_pins,
                                  (int)sizeof(dml_eda_pin_struc), 2));
    int num = pkg->num_pins++;
    if (pin_p)
        *pin_p = &pkg->pins[num];
    if (pin_num_p)
        *pin_num_p = num;
    return E_OK;
}

/* dml__eda_add_toep
 *     Appends a zeroed toeprint to a component: no net, no subnet, property
 *     kind 5. */
int dml__eda_add_toep(int edaid, int side, int force_mode, int comp_num, dml_eda_toep_struc **toep_p,
                      int *toep_num_p)
{
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    GEN_RAISE(dml__eda_array_grow((void **)&comp->toeprints, &comp->num_toeprints, &comp->alloc_toeprints,
                                  (int)sizeof(dml_eda_toep_struc), 2));
    int num = comp->num_toeprints++;
    dml_eda_toep_struc *toep = &comp->toeprints[num];
    toep->net_num = EDA_NET_NONE;
    toep->subnet_num = -1;
    toep->props.kind = EDA_PROPS_TOEP;
    if (toep_p)
        *toep_p = toep;
    if (toep_num_p)
        *toep_num_p = num;
    return E_OK;
}

int dml__eda_add_toep_dflt(int edaid, int side, int comp_num, dml_eda_toep_struc **toep_p, int *toep_num_p)
{
    GEN_RAISE(dml__eda_add_toep(edaid, side, 0, comp_num, toep_p, toep_num_p));
    return E_OK;
}

/* dml__eda_get_toep_pin
 *     The pin of a component's toeprint. */
int dml__eda_get_toep_pin(int edaid, const dml_eda_comp_struc *comp, int toep_num, dml_eda_pin_struc **pin_p)
{
    GEN_ASSERT(L_PTR(comp), DML_EDA_STATUS_ARG);
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &pkg));
    GEN_ASSERT(IS_BOUNDED(toep_num, comp->num_toeprints) && L_PTR(pin_p), DML_EDA_STATUS_ARG);
    int pin_num = comp->toeprints[toep_num].pin_num;
    GEN_ASSERT(IS_BOUNDED(pin_num, pkg->num_pins), DML_EDA_STATUS_ARG);
    *pin_p = &pkg->pins[pin_num];
    return E_OK;
}

/* ---- Finding packages ---- */

/* dml__eda_find_pkg
 *     The package of a name (hash first, then without regard to case), -1
 *     and NULL when none. */
int dml__eda_find_pkg(int edaid, const char *name, int *pkg_num_p, dml_eda_pkg_struc **pkg_p)
{
    GEN_ASSERT(L_PTR(name) && L_PTR(pkg_num_p), DML_EDA_STATUS_ARG);
    *pkg_num_p = -1;
    if (pkg_p)
        *pkg_p = nullptr;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    *pkg_num_p = dml_eda_find_named(eda, eda->pkgs, eda->num_pkgs, name);
    if (pkg_p && *pkg_num_p >= 0)
        *pkg_p = &eda->pkgs[*pkg_num_p];
    return E_OK;
}

/* Whether the limits of two shapes agree within tol. */
static int dml_eda_limits_equal(const mat_shape_struc *a, const mat_shape_struc *b, int tol, bool *equal_p)
{
    char flag = 0;
    GEN_RAISE(mat__util_shapes_limits_equal(a, b, tol, &flag));
    *equal_p = flag != 0;
    return E_OK;
}

/* Whether the pins of a package of this EDA agree with those of pkg. */
static int dml_eda_pins_match(const dml_eda_struc *eda, const dml_eda_pkg_struc *cand, const dml_eda_pkg_struc *pkg,
                              const dml_eda_struc *pkg_eda, bool by_name, int tol, bool *match_p)
{
    *match_p = false;
    for (int k = 0; k < pkg->num_pins; k++) {
        const dml_eda_pin_struc *p1 = &cand->pins[k], *p2 = &pkg->pins[k];
        if (by_name) {
            const char *n1 = EDA_NAME(eda, p1->name_ix), *n2 = EDA_NAME(pkg_eda, p2->name_ix);
            if (!n1 || !n2 || strcasecmp(n1, n2) != 0)
                return E_OK;
        }
        double dx = (double)p1->x - p2->x, dy = (double)p1->y - p2->y;
        if (std::sqrt(dx * dx + dy * dy) + 0.5 > tol)
            return E_OK;
        bool equal = false;
        GEN_RAISE(dml_eda_limits_equal(&p1->shape, &p2->shape, tol, &equal));
        if (!equal)
            return E_OK;
    }
    *match_p = true;
    return E_OK;
}

/* dml__eda_find_pkg_match
 *     A package whose name passes the filter and whose geometry agrees with
 *     pkg within tol; else -(i + 2) for the last package i whose name
 *     passed, or -1 when no name passed. A pattern filter also asks for equal
 *     pin names. Names of pkg are read from this EDA's pool. */
int dml__eda_find_pkg_match(int edaid, const dml_eda_pkg_struc *pkg, const char *name, int tol, int *pkg_num_p)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(name) && L_PTR(pkg_num_p), DML_EDA_STATUS_ARG);
    *pkg_num_p = -1;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    bool by_name = gen__str_is_pattern(name);
    for (int i = 0; i < eda->num_pkgs; i++) {
        const dml_eda_pkg_struc *cand = &eda->pkgs[i];
        const char *cand_name = EDA_NAME(eda, cand->name_ix);
        if (!gen__str_match(cand_name ? cand_name : "", name))
            continue;
        *pkg_num_p = -(i + 2);
        if (cand->num_pins != pkg->num_pins)
            continue;
        bool equal = false;
        GEN_RAISE(dml_eda_limits_equal(&cand->outline, &pkg->outline, tol, &equal));
        if (!equal)
            continue;
        bool match = false;
        GEN_RAISE(dml_eda_pins_match(eda, cand, pkg, eda, by_name, tol, &match));
        if (match) {
            *pkg_num_p = i;
            break;
        }
    }
    return E_OK;
}

/* ---- Default package and shapes ---- */

/* dml__eda_default_outline
 *     The outline of the default package: a 0.04 by 0.06 inch rectangle with
 *     its lower left corner cut off, a clockwise contour. */
int dml__eda_default_outline(mat_shape_struc *shape_p)
{
    GEN_ASSERT(L_PTR(shape_p), DML_EDA_STATUS_ARG);
    static const double pts_inch[5][2] = {{-0.01, -0.03}, {0.02, -0.03}, {0.02, 0.03}, {-0.02, 0.03}, {-0.02, -0.02}};
    mat_point_struc p[5];
    for (int k = 0; k < 5; k++)
        p[k] = {(int32_t)std::lround(pts_inch[k][0] * DML_UNITS_PER_INCH), (int32_t)std::lround(pts_inch[k][1] * DML_UNITS_PER_INCH)};
    mat_shape_struc segs[5];
    std::memset(segs, 0, sizeof(segs));
    for (int k = 0; k < 5; k++) {
        segs[k].type = MAT_SHAPE_SEG;
        segs[k].s.seg = {p[k], p[(k + 1) % 5]};
    }
    mat_poly_struc *poly = nullptr;
    GEN_RAISE(mat__poly_alloc(10, &poly, __FILE__, __LINE__));
    int status = mat__poly_add_shapes(&poly, segs, 5);
    if (status == E_OK)
        status = mat__poly_close(poly);
    int is_island = 1;
    if (status == E_OK)
        status = mat__poly_orient_area(poly, &is_island);
    if (status == E_OK && !is_island)
        status = mat__poly_reverse(poly);
    mat_cont_struc *cont = nullptr;
    if (status == E_OK)
        status = mat__cont_poly_to_cont(poly, 1, &cont);
    mat__poly_free(poly);
    GEN_RAISE(status);
    std::memset(shape_p, 0, sizeof(*shape_p));
    shape_p->type = MAT_SHAPE_CONT;
    shape_p->s.cont = cont;
    return E_OK;
}

/* dml__eda_pin_circle
 *     The default pin shape: a contour circle of radius 50,800 around (x, y). */
int dml__eda_pin_circle(int x, int y, mat_shape_struc *shape_p)
{
    GEN_ASSERT(L_PTR(shape_p), DML_EDA_STATUS_ARG);
    mat_circle_struc circle = {{x, y}, 50800};
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(mat__cont_circle_to_cont(&circle, &cont));
    std::memset(shape_p, 0, sizeof(*shape_p));
    shape_p->type = MAT_SHAPE_CONT;
    shape_p->s.cont = cont;
    return E_OK;
}

/* dml__eda_circle_shape
 *     A circle at the origin of radius diameter / 2, or 304,800 for a
 *     diameter of 0. */
int dml__eda_circle_shape(int diameter, mat_shape_struc *shape_p)
{
    GEN_ASSERT(L_PTR(shape_p), DML_EDA_STATUS_ARG);
    std::memset(shape_p, 0, sizeof(*shape_p));
    shape_p->type = MAT_SHAPE_CIRCLE;
    shape_p->s.circle.pc = {0, 0};
    shape_p->s.circle.r = diameter == 0 ? 304800 : diameter / 2;
    return E_OK;
}

/* dml__eda_get_default_pkg
 *     The package "kavro_default_package", created with the default
 *     outline and its envelope when missing. */
int dml__eda_get_default_pkg(int edaid, dml_eda_pkg_struc **pkg_p, int *pkg_num_p)
{
    GEN_ASSERT(L_PTR(pkg_p) && L_PTR(pkg_num_p), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_find_pkg(edaid, EDA_DEFAULT_PKG_NAME, pkg_num_p, pkg_p));
    if (*pkg_num_p >= 0)
        return E_OK;
    dml_eda_pkg_struc *pkg = nullptr;
    int num = -1;
    GEN_RAISE(dml__eda_add_pkg(edaid, &pkg, &num, 1));
    int name_ix = 0, hash = 0;
    GEN_RAISE(dml__eda_add_name(edaid, EDA_DEFAULT_PKG_NAME, &name_ix, &hash));
    GEN_RAISE(dml__eda_get_pkg(edaid, num, &pkg));
    pkg->name_ix = name_ix;
    pkg->hash = hash;
    pkg->pkg_origin = 0;
    GEN_RAISE(dml__eda_default_outline(&pkg->outline));
    GEN_RAISE(dml__eda_calc_pkg_envelope(edaid, pkg, nullptr, &pkg->envelope));
    GEN_RAISE(dml__data_mark_changed_tree(edaid));
    *pkg_p = pkg;
    *pkg_num_p = num;
    return E_OK;
}

/* ---- Freeing and copying ---- */

/* dml__eda_free_pkg
 *     Frees what a package owns: outline, with with_envelope a valid
 *     envelope, the pins and their shapes, the property list. */
int dml__eda_free_pkg(dml_eda_pkg_struc *pkg, int with_envelope)
{
    GEN_ASSERT(L_PTR(pkg), DML_EDA_STATUS_ARG);
    dml_eda_shape_free(&pkg->outline);
    if (with_envelope && pkg->envelope.magic == EDA_MAGIC_ENVELOPE) {
        dml_eda_shape_free(&pkg->envelope.shape);
        pkg->envelope.magic = 0;
    }
    for (int k = 0; k < pkg->num_pins; k++)
        dml_eda_shape_free(&pkg->pins[k].shape);
    if (pkg->pins)
        GEN_FREE(pkg->pins);
    pkg->pins = nullptr;
    pkg->num_pins = pkg->alloc_pins = 0;
    GEN_RAISE(dml__eda_free_props(&pkg->props));
    return E_OK;
}

/* dml__eda_copy_pkg
 *     A deep copy of a package; with with_envelope a valid envelope too. A
 *     failure leaves the destination partly filled for the caller to free. */
int dml__eda_copy_pkg(const dml_eda_pkg_struc *s_pkg, dml_eda_pkg_struc *d_pkg, int with_envelope)
{
    GEN_ASSERT(L_PTR(s_pkg) && L_PTR(d_pkg) && s_pkg != d_pkg, DML_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_free_pkg(d_pkg, with_envelope));
    dml_eda_envelope_struc d_envelope = d_pkg->envelope;
    *d_pkg = *s_pkg;
    d_pkg->props.p = nullptr;
    d_pkg->props.num = d_pkg->props.alloc = 0;
    d_pkg->pins = nullptr;
    d_pkg->num_pins = d_pkg->alloc_pins = 0;
    d_pkg->envelope = d_envelope;
    std::memset(&d_pkg->outline, 0, sizeof(d_pkg->outline));
    GEN_RAISE(dml_eda_shape_dup(&s_pkg->outline, &d_pkg->outline));
    if (with_envelope) {
        std::memset(&d_pkg->envelope, 0, sizeof(d_pkg->envelope));
        if (s_pkg->envelope.magic == EDA_MAGIC_ENVELOPE)
            GEN_RAISE(dml_eda_shape_dup(&s_pkg->envelope.shape, &d_pkg->envelope.shape));
        d_pkg->envelope.magic = s_pkg->envelope.magic;
    }
    if (s_pkg->num_pins > 0) {
        d_pkg->pins = (dml_eda_pin_struc *)GEN_CALLOC(s_pkg->num_pins, sizeof(dml_eda_pin_struc));
        GEN_ASSERT(d_pkg->pins != NULL, DML_EDA_STATUS_ALLOC);
        d_pkg->alloc_pins = s_pkg->num_pins;
        for (int k = 0; k < s_pkg->num_pins; k++) {
            d_pkg->pins[k] = s_pkg->pins[k];
            std::memset(&d_pkg->pins[k].shape, 0, sizeof(mat_shape_struc));
            d_pkg->num_pins = k + 1;
            GEN_RAISE(dml_eda_shape_dup(&s_pkg->pins[k].shape, &d_pkg->pins[k].shape));
        }
    }
    GEN_RAISE(dml__eda_copy_props(&s_pkg->props, &d_pkg->props, 0));
    return E_OK;
}

/* ---- Toeprints and package names ---- */

/* dml__eda_toep_from_pin
 *     Fills a toeprint from pin pin_num of a package placed by comp: pin
 *     number, name, mirror, rotation and board position. */
int dml__eda_toep_from_pin(int edaid, int pkg_num, int pin_num, const dml_eda_comp_struc *comp,
                           dml_eda_toep_struc *toep)
{
    GEN_ASSERT(L_PTR(toep) && L_PTR(comp), DML_EDA_STATUS_ARG);
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, pkg_num, &pkg));
    int nt = pin_num;
    GEN_ASSERT(IS_BOUNDED(nt, pkg->num_pins), DML_EDA_STATUS_ARG);
    const dml_eda_pin_struc *pin = &pkg->pins[nt];
    toep->pin_num = nt;
    toep->name_ix = pin->name_ix;
    toep->hash = pin->hash;
    toep->mirror = (uint8_t)(comp->flags & EDA_COMP_MIRROR);
    toep->rotation = comp->rotation;
    mat_trans_struc trans;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
    mat_point_struc pt = {pin->x, pin->y};
    mat__trans_point(&pt, &trans);
    toep->x = pt.x;
    toep->y = pt.y;
    return E_OK;
}

/* dml__eda_get_comp_pkg_name
 *     The name of the package of the component on the CAD layer, and the
 *     parts-library package name as the EDA shows it (only when it begins
 *     with "*"); an output not asked for, or not found, is left as it was. */
int dml__eda_get_comp_pkg_name(int edaid, int side, int comp_num, const char **cad_pkg_name_p,
                               const char **rlq_pkg_name_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    if (cad_pkg_name_p) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, comp_num, &comp));
        dml_eda_pkg_struc *pkg = nullptr;
        GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &pkg));
        *cad_pkg_name_p = EDA_NAME(eda, pkg->name_ix);
    }
    if (rlq_pkg_name_p) {
        dml_eda_comp_struc *comp = nullptr;
        GEN_RAISE(dml__eda_get_comp_mode(edaid, side, 0, comp_num, &comp));
        dml_eda_pkg_struc *pkg = nullptr;
        GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &pkg));
        const char *name = EDA_NAME(eda, pkg->name_ix);
        if (name && name[0] == '*')
            *rlq_pkg_name_p = name;
    }
    return E_OK;
}

/* ---- Neutral package ---- */

/* Whether packages are written neutralised; an unregistered parameter
 * reads as "no". */
static int dml_eda_output_neutralized(bool *on_p)
{
    *on_p = false;
    const char *value = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("iol_output_neutralized_packages", &value, &found));
    if (!found || !value)
        return E_OK;
    *on_p = strcasecmp(value, "yes") == 0 || strcasecmp(value, "y") == 0 || strcmp(value, "1") == 0 ||
            strcasecmp(value, "true") == 0;
    return E_OK;
}

/* The angle that turns a component's package into its neutral form. */
static int dml_eda_neutral_angle(int edaid, const dml_eda_comp_struc *comp, const dml_eda_pkg_struc *pkg,
                                 double *angle_p)
{
    *angle_p = 0;
    if (pkg->pkg_origin != 0)
        return E_OK;
    bool on = false;
    GEN_RAISE(dml_eda_output_neutralized(&on));
    if (!on || !IS_BOUNDED(comp->nf, INT32_MAX))
        return E_OK;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr(edaid, comp->side, &lyrid));
    if (!IS_LYR(lyrid) || !IS_BOUNDED(comp->nf, dml_table[lyrid].ptr.lyr->num_f))
        return E_OK;
    if (dml_eda_neutral_angle_atr < 0)
        GEN_RAISE(dml__atr_name2num_try(lyrid, ".neutralization_angle", DML_ATR_MASK_COMPONENT, &dml_eda_neutral_angle_atr));
    if (dml_eda_neutral_angle_atr < 0)
        return E_OK;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, dml_eda_neutral_angle_atr, comp->nf, &fatr));
    if (fatr.num_val > 0)
        *angle_p = mat__trans_angle_norm((double)fatr.val[0].u.f + comp->rotation);
    return E_OK;
}

/* dml__eda_get_neutral_pkg
 *     The neutral form of a component and its package: the package turned
 *     by the neutralisation angle with its centroid moved to the origin,
 *     the component placed so that it lands where it did. */
int dml__eda_get_neutral_pkg(int edaid, const dml_eda_comp_struc *comp, int centroid_type,
                             dml_eda_comp_struc *neutral_comp, dml_eda_pkg_struc *neutral_pkg)
{
    GEN_ASSERT(L_PTR(comp) && L_PTR(neutral_comp) && L_PTR(neutral_pkg), DML_EDA_STATUS_ARG);
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &pkg));
    std::memset(neutral_comp, 0, sizeof(*neutral_comp));
    GEN_RAISE(dml__eda_copy_comp(comp, neutral_comp, 1, 0));
    GEN_RAISE(dml__eda_copy_pkg(pkg, neutral_pkg, 1));

    double angle = 0;
    GEN_RAISE(dml_eda_neutral_angle(edaid, comp, pkg, &angle));
    mat_trans_struc trans;
    std::memset(&trans, 0, sizeof(trans));
    GEN_RAISE(mat__trans_set_angle(&trans, angle));
    mat_point_struc centroid = {0, 0};
    GEN_RAISE(dml__eda_get_pkg_centroid(pkg, &centroid, centroid_type));
    mat__trans_point(&centroid, &trans);
    trans.offset = {-centroid.x, -centroid.y};
    GEN_RAISE(dml__eda_transform_pkg(neutral_pkg, &trans));

    neutral_comp->rotation = mat__trans_angle_norm(neutral_comp->rotation - angle);
    mat_trans_struc placed;
    GEN_RAISE(dml__eda_get_comp_trans(neutral_comp, &placed));
    mat__trans_point(&centroid, &placed);
    neutral_comp->x = centroid.x;
    neutral_comp->y = centroid.y;
    GEN_RAISE(dml__eda_transform_comp_do(neutral_comp, neutral_pkg, nullptr));
    if (neutral_comp->envelope.magic == EDA_MAGIC_ENVELOPE)
        GEN_RAISE(mat__trans_shape(&neutral_comp->envelope.shape, &trans));
    return E_OK;
}

/* ---- Package variants ---- */

/* dml__eda_pkg_variant
 *     Gives a parts-library component a variant of its package, named
 *     "<package>-<suffix>", whose pins take the given shapes. */
int dml__eda_pkg_variant(int edaid, int side, int comp_num, const char *suffix, const mat_shape_struc *pinshapes,
                         int npins)
{
    GEN_ASSERT(L_PTR(suffix) && L_PTR(pinshapes), DML_EDA_STATUS_ARG);
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, &comp));
    dml_eda_pkg_struc *oldpkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, comp->pkg_num, &oldpkg));
    GEN_ASSERT(oldpkg->num_pins == npins, DML_EDA_STATUS_ARG);
    const char *old_name = EDA_NAME(eda, oldpkg->name_ix);
    size_t len = std::strlen(old_name ? old_name : "") + std::strlen(suffix) + 2;
    char *new_pkgname = (char *)GEN_MALLOC(len);
    GEN_ASSERT(new_pkgname != NULL, DML_EDA_STATUS_ALLOC);
    std::snprintf(new_pkgname, len, "%s-%s", old_name ? old_name : "", suffix);
    int pkg_num = -1;
    int status = dml__eda_find_pkg(edaid, new_pkgname, &pkg_num, nullptr);
    if (status == E_OK && pkg_num < 0) {
        int old_num = comp->pkg_num;
        dml_eda_pkg_struc *pkg = nullptr;
        status = dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0);
        if (status == E_OK) {
            eda = DML_EDA_REC(edaid);
            pkg = &eda->pkgs[pkg_num];
            status = dml__eda_copy_pkg(&eda->pkgs[old_num], pkg, 1);
        }
        if (status == E_OK)
            status = dml__eda_names_add(eda, new_pkgname, &pkg->name_ix, &pkg->hash);
        for (int k = 0; k < npins && status == E_OK; k++) {
            dml_eda_shape_free(&pkg->pins[k].shape);
            status = dml_eda_shape_dup(&pinshapes[k], &pkg->pins[k].shape);
        }
    }
    GEN_FREE(new_pkgname);
    GEN_RAISE(status);
    comp->pkg_num = pkg_num;
    return E_OK;
}

/* ---- Parts-library packages from templates ---- */

namespace {

/* The index of "PIN" in the name pool, checked against the pool text. */
int dml_eda_pin_name_ix = -1;

int rlq_pin_name(int edaid, int *name_ix_p, int *hash_p)
{
    dml_eda_struc *eda = DML_EDA_REC(edaid);
    const char *text = dml_eda_pin_name_ix >= 0 ? EDA_NAME(eda, dml_eda_pin_name_ix) : nullptr;
    int hash = 0;
    if (text == nullptr || std::strcmp(text, "PIN") != 0)
        GEN_RAISE(dml__eda_add_name(edaid, "PIN", &dml_eda_pin_name_ix, &hash));
    else
        for (const char *c = "pin"; *c; c++)
            hash += (unsigned char)*c;
    *name_ix_p = dml_eda_pin_name_ix;
    if (hash_p)
        *hash_p = hash;
    return E_OK;
}

/* One pin of the template appended to the package. */
int rlq_pin(int edaid, int pkg_num, const dml_tpl_struc *tpl, int group, int num, int *pin_num_p, int *unknown_p)
{
    const mat_shape_struc *shape = nullptr;
    mat_point_struc center{};
    GEN_RAISE(dml__tpl_get_pin_outline(tpl, group, num, &shape, &center));
    const dml_tpl_pgroup_struc *pg = nullptr;
    GEN_RAISE(dml__tpl_get_pgroup(tpl, group, &pg));
    dml_eda_pin_struc *pin = nullptr;
    GEN_RAISE(dml__eda_add_pin(edaid, pkg_num, &pin, pin_num_p));
    GEN_RAISE(rlq_pin_name(edaid, &pin->name_ix, &pin->hash));
    pin->x = center.x;
    pin->y = center.y;
    GEN_RAISE(dml_eda_shape_dup(shape, &pin->shape));
    pin->mount = pg->kind >= 0 && pg->kind <= 6 ? pg->kind + 1 : 0;
    pin->etype = pg->type == 0 ? 1 : pg->type == 1 ? 2 : 0;
    pin->direction = pg->direction;
    pin->form = pg->form;
    pin->length = pg->length;
    const int codes[4] = {pin->etype, pin->mount, pin->direction, pin->form};
    for (int k = 0; k < 4; k++)
        if (codes[k] == 0)
            *unknown_p |= 1 << k;
    return E_OK;
}

} // namespace

int dml__eda_make_rlq_pkg(int edaid, int side, int comp_num, const dml_tpl_struc *rlq_pkg,
                          const mat_trans_struc *trans, int pin1_group, int pin1_num, int replace)
{
    GEN_ASSERT(L_PTR(rlq_pkg), DML_EDA_STATUS_ARG);
    GEN_ASSERT(rlq_pkg->has_data, DML_EDA_STATUS_ARG);
    GEN_ASSERT(pin1_group >= 0 && pin1_num >= 0, DML_EDA_STATUS_ARG);
    int pin_ix = -1;
    GEN_RAISE(rlq_pin_name(edaid, &pin_ix, nullptr));
    const size_t len = std::strlen(rlq_pkg->name) + 2;
    char *pkg_name = (char *)GEN_MALLOC((int)len);
    GEN_ASSERT(pkg_name != NULL, DML_EDA_STATUS_ALLOC);
    std::snprintf(pkg_name, len, "*%s", rlq_pkg->name);
    int pkg_num = -1;
    int status = dml__eda_find_pkg(edaid, pkg_name, &pkg_num, nullptr);
    bool build = status == E_OK && (pkg_num < 0 || replace);
    if (status == E_OK && pkg_num < 0) {
        dml_eda_pkg_struc *pkg = nullptr;
        status = dml__eda_add_pkg(edaid, &pkg, &pkg_num, 1);
    } else if (status == E_OK && replace) {
        dml_eda_pkg_struc *pkg = &DML_EDA_REC(edaid)->pkgs[pkg_num];
        status = dml__eda_free_pkg(pkg, 1);
        if (status == E_OK) {
            std::memset(pkg, 0, sizeof(*pkg));
            pkg->props.kind = 3;
        }
    }
    if (status == E_OK && build) {
        dml_eda_pkg_struc *pkg = &DML_EDA_REC(edaid)->pkgs[pkg_num];
        status = dml__eda_add_name(edaid, pkg_name, &pkg->name_ix, &pkg->hash);
    }
    GEN_FREE(pkg_name);
    GEN_RAISE(status);
    if (build) {
        dml_eda_pkg_struc *pkg = &DML_EDA_REC(edaid)->pkgs[pkg_num];
        pkg->pkg_origin = rlq_pkg->kind != 0 ? rlq_pkg->kind : 1;
        int rlq_pin_count = 0;
        GEN_RAISE(dml__tpl_get_pin_count(rlq_pkg, &rlq_pin_count));
        if (rlq_pin_count == 0) {
            gen__err_ext_set(DML_EDA_STATUS_NO_PINS, "%s", rlq_pkg->name);
            return DML_EDA_STATUS_NO_PINS;
        }
        const mat_shape_struc *outline = nullptr;
        GEN_RAISE(dml__tpl_get_package_outline(rlq_pkg, &outline));
        GEN_RAISE(dml_eda_shape_dup(outline, &pkg->outline));
        if (trans != nullptr)
            GEN_RAISE(mat__trans_shape(&pkg->outline, trans));
        int unknown = 0, pin_num = -1;
        GEN_RAISE(rlq_pin(edaid, pkg_num, rlq_pkg, pin1_group, pin1_num, &pin_num, &unknown));
        GEN_ASSERT(pin_num == 0, DML_EDA_STATUS_ARG);
        int pos = 0, group = 0, num = 0;
        bool more = true;
        for (;;) {
            GEN_RAISE(dml__tpl_get_next_pin(rlq_pkg, &pos, &group, &num, &more));
            if (!more)
                break;
            if (group == pin1_group && num == pin1_num)
                continue;
            GEN_RAISE(rlq_pin(edaid, pkg_num, rlq_pkg, group, num, &pin_num, &unknown));
        }
        static const char *const warnings[4] = {
            GEN_NLS_KEY("Unrecognized pin type is treated as unknown. Pkg - %s"),
            GEN_NLS_KEY("Unrecognized pin mount is treated as unknown. Pkg - %s"),
            GEN_NLS_KEY("Unrecognized pin direction is treated as unknown. Pkg - %s"),
            GEN_NLS_KEY("Unrecognized pin form is treated as unknown. Pkg - %s")};
        for (int k = 0; k < 4; k++)
            if (unknown & (1 << k))
                gen__log_report("WARNING", gen__nls_nlst(warnings[k]), rlq_pkg->name);
        pkg = &DML_EDA_REC(edaid)->pkgs[pkg_num];
        GEN_ASSERT(rlq_pin_count == pkg->num_pins, DML_EDA_STATUS_ARG);
        GEN_RAISE(dml__eda_calc_pkg_envelope(edaid, pkg, nullptr, &pkg->envelope));
    }
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, &comp));
    comp->pkg_num = pkg_num;
    const int num_pins = DML_EDA_REC(edaid)->pkgs[pkg_num].num_pins;
    for (int i = 0; i < num_pins; i++) {
        if (i >= comp->num_toeprints) {
            dml_eda_toep_struc *toep = nullptr;
            GEN_RAISE(dml__eda_add_toep(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, &toep, nullptr));
            GEN_RAISE(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_RLQ, comp_num, &comp));
        }
        dml_eda_toep_struc *toep = &comp->toeprints[i];
        GEN_RAISE(dml__eda_toep_from_pin(edaid, pkg_num, i, comp, toep));
        toep->net_num = -1;
        toep->subnet_num = -1;
    }
    comp->num_toeprints = num_pins;
    return E_OK;
}
