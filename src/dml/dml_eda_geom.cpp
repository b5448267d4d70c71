/* dml_eda_geom.cpp
 *     Geometry of packages and placed components: placement transforms,
 *     body and pin shapes in board coordinates, package limits by type, the
 *     package centroid chosen by configuration, pin pitch, the pin-one
 *     location code, toeprint and component mount types, features built
 *     from package shapes, the side of a component layer and the table of
 *     EDA input sources. */
#include "dml.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

const dml_eda_source_struc eda_sources[19] = {
    {0, "Mentor Boardstation neutral file", "mentor"},
    {1, "Mentor Boardstation database", "mentor"},
    {2, "Mentor Hybrid database", "mentor"},
    {3, "Cadence Allegro extract file", "cadence"},
    {4, "Zuken Redac CADIF file", "cadif"},
    {5, "Zuken Redac MCM CADIF file", "cadif"},
    {6, "Zuken PWS files", "pws"},
    {8, "Mentor PowerPCB file", "pads"},
    {10, "Unknown input source", "other"},
    {11, "CPL file", "cpl"},
    {12, "HXT++ Gateway (HXTG) file", "hxt++gateway"},
    {13, "Unknown input source", "other"},
    {14, "GenCAD file", "gencad"},
    {15, "FABmaster FATF file", "fatf"},
    {16, "IDF file", "idf"},
    {7, "Zuken BD file(s)", "bd"},
    {17, "P-CAD/Accel file", "pcad"},
    {18, "Protel file", "protel"},
    {19, "Orcad Layout file", "orcad"},
};

/* ---- Transforms and placed shapes ---- */

/* The transform of a position, rotation and mirror; the mirror is set after
 * the angle and inverted on the bottom side. */
static int dml_eda_place_trans(int x, int y, double rotation, int mirror, bool bottom, mat_trans_struc *trans_p)
{
    std::memset(trans_p, 0, sizeof(*trans_p));
    trans_p->offset = {x, y};
    GEN_RAISE(mat__trans_set_angle(trans_p, rotation));
    trans_p->mirror = (mirror ? 1 : 0) ^ (bottom ? 1 : 0);
    return E_OK;
}

/* dml__eda_get_comp_trans
 *     The placement transform of a component (identity for none). */
int dml__eda_get_comp_trans(const dml_eda_comp_struc *comp, mat_trans_struc *trans_p)
{
    GEN_ASSERT(L_PTR(trans_p), DML_EDA_STATUS_ARG);
    std::memset(trans_p, 0, sizeof(*trans_p));
    if (!comp)
        return E_OK;
    GEN_RAISE(dml_eda_place_trans(comp->x, comp->y, comp->rotation, comp->flags & EDA_COMP_MIRROR,
                                  comp->side == EDA_SIDE_BOT, trans_p));
    return E_OK;
}

/* dml__eda_get_toep_trans
 *     The placement transform of a toeprint on a side. */
int dml__eda_get_toep_trans(const dml_eda_toep_struc *toep, int side, mat_trans_struc *trans_p)
{
    GEN_ASSERT(L_PTR(toep) && L_PTR(trans_p), DML_EDA_STATUS_ARG);
    GEN_RAISE(dml_eda_place_trans(toep->x, toep->y, toep->rotation, toep->mirror, side == EDA_SIDE_BOT, trans_p));
    return E_OK;
}

/* dml__eda_get_comp_pkg
 *     The package record of a component. */
int dml__eda_get_comp_pkg(dml_eda_struc *eda, const dml_eda_comp_struc *comp, dml_eda_pkg_struc **pkg_p)
{
    GEN_ASSERT(L_PTR(eda) && L_PTR(comp) && L_PTR(pkg_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(IS_BOUNDED(comp->pkg_num, eda->num_pkgs), DML_EDA_STATUS_ARG);
    *pkg_p = &eda->pkgs[comp->pkg_num];
    return E_OK;
}

/* A copy of a shape (contour duplicated) placed by a transform; the result
 * owns a new contour whenever it is a contour. */
static int dml_eda_place_shape(const mat_shape_struc *src, const mat_trans_struc *trans, mat_shape_struc *shape_p)
{
    *shape_p = *src;
    if (src->type == MAT_SHAPE_CONT && src->s.cont) {
        shape_p->s.cont = nullptr;
        GEN_RAISE(mat__cont_dup(src->s.cont, &shape_p->s.cont, __FILE__, __LINE__));
        int status = mat__cont_trans(shape_p->s.cont, trans);
        if (status != E_OK) {
            mat__cont_free(shape_p->s.cont);
            shape_p->s.cont = nullptr;
            GEN_RAISE(status);
        }
        return E_OK;
    }
    GEN_RAISE(mat__trans_area_shape(shape_p, trans));
    return E_OK;
}

/* dml__eda_comp_shape
 *     The package outline placed by the component. */
int dml__eda_comp_shape(dml_eda_struc *eda, const dml_eda_comp_struc *comp, mat_shape_struc *shape_p)
{
    GEN_ASSERT(L_PTR(shape_p), DML_EDA_STATUS_ARG);
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    mat_trans_struc trans;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
    GEN_RAISE(dml_eda_place_shape(&pkg->outline, &trans, shape_p));
    return E_OK;
}

int dml__eda_get_comp_shape_mode(int edaid, int side, int force_mode, int comp_num, mat_shape_struc *shape_p)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    GEN_RAISE(dml__eda_comp_shape(eda, comp, shape_p));
    return E_OK;
}

int dml__eda_get_comp_shape(int edaid, int side, int comp_num, mat_shape_struc *shape_p)
{
    GEN_RAISE(dml__eda_get_comp_shape_mode(edaid, side, 0, comp_num, shape_p));
    return E_OK;
}

/* dml__eda_get_toep_shape_mode
 *     The pin shape of a toeprint placed by the component transform. */
int dml__eda_get_toep_shape_mode(int edaid, int side, int force_mode, int comp_num, int ntoep,
                                 mat_shape_struc *toep_shape)
{
    GEN_ASSERT(L_PTR(toep_shape), DML_EDA_STATUS_ARG);
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    GEN_ASSERT(IS_BOUNDED(ntoep, comp->num_toeprints), DML_EDA_STATUS_ARG);
    dml_eda_pin_struc *pin = nullptr;
    GEN_RAISE(dml__eda_get_toep_pin(edaid, comp, ntoep, &pin));
    mat_trans_struc trans;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
    GEN_RAISE(dml_eda_place_shape(&pin->shape, &trans, toep_shape));
    return E_OK;
}

int dml__eda_get_toep_shape(int edaid, int side, int comp_num, int ntoep, mat_shape_struc *toep_shape)
{
    GEN_RAISE(dml__eda_get_toep_shape_mode(edaid, side, 0, comp_num, ntoep, toep_shape));
    return E_OK;
}

static void dml_eda_free_shapes(mat_shape_struc *shapes, int n)
{
    for (int i = 0; i < n; i++)
        if (shapes[i].type == MAT_SHAPE_CONT && shapes[i].s.cont)
            mat__cont_free(shapes[i].s.cont);
    GEN_FREE(shapes);
}

/* dml__eda_get_comp_shapes_mode
 *     A new array of the package outline and the pin shapes of the
 *     component's toeprints, in package coordinates; pins without pad (mount
 *     code N) are left out on the parts-library layer. */
int dml__eda_get_comp_shapes_mode(int edaid, int side, int force_mode, int comp_num, mat_shape_struc **shapes_p,
                                  int *nshapes_p)
{
    GEN_ASSERT(L_PTR(shapes_p) && L_PTR(nshapes_p), DML_EDA_STATUS_ARG);
    *shapes_p = nullptr;
    *nshapes_p = 0;
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    mat_shape_struc *shapelist = (mat_shape_struc *)GEN_CALLOC(1 + comp->num_toeprints, sizeof(mat_shape_struc));
    GEN_ASSERT(shapelist != NULL, DML_EDA_STATUS_ALLOC);
    int n = 0;
    int status = dml_eda_shape_dup(&pkg->outline, &shapelist[n]);
    if (status == E_OK)
        n++;
    for (int t = 0; t < comp->num_toeprints && status == E_OK; t++) {
        dml_eda_pin_struc *pin = nullptr;
        status = dml__eda_get_toep_pin(edaid, comp, t, &pin);
        if (status != E_OK)
            break;
        if (force_mode == COMP_FORCE_MODE_RLQ && pin->mount == EDA_PIN_MOUNT_NONE)
            continue;
        status = dml_eda_shape_dup(&pin->shape, &shapelist[n]);
        if (status == E_OK)
            n++;
    }
    if (status != E_OK) {
        dml_eda_free_shapes(shapelist, n);
        GEN_RAISE(status);
    }
    *shapes_p = shapelist;
    *nshapes_p = n;
    return E_OK;
}

int dml__eda_get_comp_shapes(int edaid, int side, int comp_num, mat_shape_struc **shapes_p, int *nshapes_p)
{
    GEN_RAISE(dml__eda_get_comp_shapes_mode(edaid, side, 0, comp_num, shapes_p, nshapes_p));
    return E_OK;
}

/* dml__eda_shape_to_f
 *     A feature built from a package or pin shape under a transform:
 *     circles and unturned squares become round or square pads (lines of
 *     zero length without as_pad); turned squares, rectangles and the first
 *     polygon of a contour become surfaces owning a new contour. */
int dml__eda_shape_to_f(const mat_shape_struc *shape, const mat_trans_struc *trans, dml_f_struc *f_p, int as_pad)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(f_p), DML_EDA_STATUS_ARG);
    std::memset(f_p, 0, sizeof(*f_p));
    F_IND(f_p) = -1;
    mat_cont_struc *cont = nullptr;
    bool turns = trans && (trans->angle != 0);
    mat_point_struc pc = {0, 0};
    int size = 0, sym_type = DML_F_SYM_ROUND;
    switch (shape->type) {
    case MAT_SHAPE_CIRCLE:
        pc = shape->s.circle.pc;
        size = 2 * shape->s.circle.r;
        break;
    case MAT_SHAPE_SQUARE:
        if (turns) {
            GEN_RAISE(mat__cont_square_to_cont(&shape->s.square, &cont));
            break;
        }
        pc = shape->s.square.pc;
        size = 2 * shape->s.square.r;
        sym_type = DML_F_SYM_SQUARE;
        break;
    case MAT_SHAPE_RECT:
        GEN_RAISE(mat__cont_rect_to_cont(&shape->s.rect, &cont));
        break;
    case MAT_SHAPE_CONT: {
        mat_poly_struc *poly = nullptr;
        if (shape->s.cont)
            GEN_RAISE(mat__cont_first_poly(shape->s.cont, &poly));
        if (!poly)
            return E_OK;
        GEN_RAISE(mat__cont_poly_to_cont(poly, 1, &cont));
        break;
    }
    default:
        GEN_ASSERT(shape->type & 0, DML_EDA_STATUS_ARG);
    }
    if (cont) {
        int status = trans ? mat__cont_trans(cont, trans) : E_OK;
        if (status != E_OK) {
            mat__cont_free(cont);
            GEN_RAISE(status);
        }
        F_SET_TYPE(f_p, DML_F_TYPE_SURFACE);
        F_SURFACE_CONT(f_p) = cont;
        return E_OK;
    }
    if (trans)
        mat__trans_point(&pc, trans);
    F_SET_SYM_TYPE(f_p, sym_type);
    f_p->sym = size;
    if (as_pad) {
        F_SET_TYPE(f_p, DML_F_TYPE_PAD);
        f_p->f.pad = {pc.x, pc.y};
    } else {
        F_SET_TYPE(f_p, DML_F_TYPE_LINE);
        f_p->f.line = {pc.x, pc.y, pc.x, pc.y};
    }
    return E_OK;
}

/* ---- Limits and centroid ---- */

/* dml__eda_get_pkg_limits
 *     The box of a package by limits type: none (zeros), body, pins (empty
 *     without pins) or the stored box. */
int dml__eda_get_pkg_limits(const dml_eda_pkg_struc *pkg, int limits_type, mat_limits_struc *limits_p)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(limits_p), DML_EDA_STATUS_ARG);
    switch (limits_type) {
    case EDA_LIMITS_NONE:
        *limits_p = {0, 0, 0, 0};
        break;
    case EDA_LIMITS_BODY:
        GEN_RAISE(mat__trans_shape_limits(&pkg->outline, limits_p));
        break;
    case EDA_LIMITS_PINS:
        *limits_p = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
        for (int k = 0; k < pkg->num_pins; k++) {
            mat_limits_struc pin_limits;
            GEN_RAISE(mat__trans_shape_limits(&pkg->pins[k].shape, &pin_limits));
            GEN_RAISE(mat__trans_limits_union(&pin_limits, limits_p));
        }
        break;
    case EDA_LIMITS_BOTH:
        *limits_p = {pkg->box[0], pkg->box[1], pkg->box[2], pkg->box[3]};
        break;
    default:
        GEN_ASSERT(limits_type & 0, DML_EDA_STATUS_ARG);
    }
    return E_OK;
}

/* dml__eda_calc_pkgs_limits
 *     Stores in every package the box of its body and pins together. */
int dml__eda_calc_pkgs_limits(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_pkgs; i++) {
        dml_eda_pkg_struc *pkg = &eda->pkgs[i];
        mat_limits_struc body, pins;
        GEN_RAISE(dml__eda_get_pkg_limits(pkg, EDA_LIMITS_BODY, &body));
        GEN_RAISE(dml__eda_get_pkg_limits(pkg, EDA_LIMITS_PINS, &pins));
        GEN_RAISE(mat__trans_limits_union(&pins, &body));
        pkg->box[0] = body.x_min;
        pkg->box[1] = body.y_min;
        pkg->box[2] = body.x_max;
        pkg->box[3] = body.y_max;
    }
    return E_OK;
}

/* dml__eda_get_comp_limits
 *     The stored package box placed by the component. */
int dml__eda_get_comp_limits(dml_eda_struc *eda, const dml_eda_comp_struc *comp, mat_limits_struc *limits_p)
{
    GEN_ASSERT(L_PTR(limits_p), DML_EDA_STATUS_ARG);
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    GEN_RAISE(dml__eda_get_pkg_limits(pkg, EDA_LIMITS_BOTH, limits_p));
    mat_trans_struc trans;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
    mat__trans_limits(limits_p, &trans);
    return E_OK;
}

/* The limits type that "eda_pkg_centroid_type" names; an unregistered
 * parameter reads as "Body". */
static int dml_eda_centroid_type(int *type_p)
{
    const char *value = nullptr;
    bool found = false;
    GEN_RAISE(gen__cfg_get("eda_pkg_centroid_type", &value, &found));
    std::string v = found && value ? value : "Body";
    for (char &c : v)
        c = (char)std::tolower((unsigned char)c);
    int type = EDA_LIMITS_BODY;
    if (v.compare(0, 2, "no") == 0 || v == "origin" || v == "o" || v == "0")
        type = EDA_LIMITS_NONE;
    if (v == "body" || v == "b")
        type = EDA_LIMITS_BODY;
    if (v == "pins" || v == "p")
        type = EDA_LIMITS_PINS;
    if (v == "envelope" || v == "e")
        type = EDA_LIMITS_BOTH;
    if (v.find("body") != std::string::npos && v.find("pins") != std::string::npos)
        type = EDA_LIMITS_BOTH;
    *type_p = type;
    return E_OK;
}

/* dml__eda_get_pkg_centroid
 *     The centre of the package box of a limits type (-1: the configured
 *     one); the origin for type 0 and for the pins of a package without. */
int dml__eda_get_pkg_centroid(const dml_eda_pkg_struc *pkg, mat_point_struc *loc_p, int centroid_type)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(loc_p), DML_EDA_STATUS_ARG);
    if (centroid_type == -1)
        GEN_RAISE(dml_eda_centroid_type(&centroid_type));
    *loc_p = {0, 0};
    if (centroid_type == EDA_LIMITS_NONE || (centroid_type == EDA_LIMITS_PINS && pkg->num_pins == 0))
        return E_OK;
    mat_limits_struc box;
    GEN_RAISE(dml__eda_get_pkg_limits(pkg, centroid_type, &box));
    loc_p->x = (int32_t)(((long long)box.x_min + box.x_max) / 2);
    loc_p->y = (int32_t)(((long long)box.y_min + box.y_max) / 2);
    return E_OK;
}

/* ---- Pitch ---- */

/* dml__eda_calc_pkg_pitch
 *     The smallest distance between two distinct pin centres of a package,
 *     0 with fewer than two pins. */
int dml__eda_calc_pkg_pitch(int edaid, int pkg_num)
{
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_pkg(edaid, pkg_num, &pkg));
    pkg->pitch = 0;
    if (pkg->num_pins < 2)
        return E_OK;
    mat_shape_struc *pin_shapes = (mat_shape_struc *)GEN_MALLOC((size_t)pkg->num_pins * sizeof(mat_shape_struc));
    GEN_ASSERT(pin_shapes != NULL, DML_EDA_STATUS_ALLOC);
    for (int k = 0; k < pkg->num_pins; k++)
        pin_shapes[k] = pkg->pins[k].shape;
    int pitch = 0;
    int status = dml__smd_min_pitch(pin_shapes, pkg->num_pins, 0, &pitch);
    GEN_FREE(pin_shapes);
    GEN_RAISE(status);
    pkg->pitch = pitch;
    return E_OK;
}

int dml__eda_calc_comp_pitch(int edaid, int side, int comp_num)
{
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    GEN_RAISE(dml__eda_calc_pkg_pitch(edaid, comp->pkg_num));
    return E_OK;
}

int dml__eda_calc_pkgs_pitch(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_pkgs; i++)
        GEN_RAISE(dml__eda_calc_pkg_pitch(edaid, i));
    return E_OK;
}

/* ---- Pin one and rotations ---- */

static int dml_eda_pin_centre(const dml_eda_pin_struc *pin, mat_point_struc *c_p, mat_limits_struc *box_p)
{
    GEN_RAISE(mat__trans_shape_limits(&pin->shape, box_p));
    c_p->x = (int32_t)(((long long)box_p->x_min + box_p->x_max) / 2);
    c_p->y = (int32_t)(((long long)box_p->y_min + box_p->y_max) / 2);
    return E_OK;
}

/* dml__eda_get_pkg_pin1_loc
 *     Where pin one lies against the pins: a code 0..8. */
int dml__eda_get_pkg_pin1_loc(const dml_eda_pkg_struc *pkg, int *loc_p)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(loc_p), DML_EDA_STATUS_ARG);
    *loc_p = EDA_LOC_CENTER;
    GEN_ASSERT(pkg->num_pins > 0, DML_EDA_STATUS_ARG);
    mat_limits_struc box;
    if (pkg->num_pins == 3) {
        mat_point_struc c[3];
        for (int k = 0; k < 3; k++)
            GEN_RAISE(dml_eda_pin_centre(&pkg->pins[k], &c[k], &box));
        const int32_t mil = 10160;
        for (int k = 0; k < 3; k++) {
            const mat_point_struc &a = c[k], &b = c[(k + 1) % 3], &p = c[(k + 2) % 3];
            if (a.y == b.y && std::llabs((long long)p.y - a.y) > mil && p.x > std::min(a.x, b.x) &&
                p.x < std::max(a.x, b.x)) {
                *loc_p = p.y > a.y ? EDA_LOC_LOWER_LEFT : EDA_LOC_UPPER_RIGHT;
                return E_OK;
            }
            if (a.x == b.x && std::llabs((long long)p.x - a.x) > mil && p.y > std::min(a.y, b.y) &&
                p.y < std::max(a.y, b.y)) {
                *loc_p = p.x > a.x ? EDA_LOC_UPPER_LEFT : EDA_LOC_LOWER_RIGHT;
                return E_OK;
            }
        }
    }
    mat_point_struc p, q;
    GEN_RAISE(dml_eda_pin_centre(&pkg->pins[0], &p, &box));
    mat_limits_struc all = {INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    for (int k = 0; k < pkg->num_pins; k++) {
        mat_point_struc c;
        GEN_RAISE(dml_eda_pin_centre(&pkg->pins[k], &c, &box));
        GEN_RAISE(mat__trans_limits_union(&box, &all));
    }
    q.x = (int32_t)(((long long)all.x_min + all.x_max) / 2);
    q.y = (int32_t)(((long long)all.y_min + all.y_max) / 2);
    long long dx = (long long)p.x - q.x, dy = (long long)p.y - q.y;
    if (std::llabs(dy) > 8 * std::llabs(dx))
        *loc_p = dy > 0 ? EDA_LOC_TOP : EDA_LOC_BOTTOM;
    else if (std::llabs(dx) > 8 * std::llabs(dy))
        *loc_p = dx > 0 ? EDA_LOC_RIGHT : EDA_LOC_LEFT;
    else if (dy > 0)
        *loc_p = dx > 0 ? EDA_LOC_UPPER_RIGHT : EDA_LOC_UPPER_LEFT;
    else if (dy < 0)
        *loc_p = dx > 0 ? EDA_LOC_LOWER_RIGHT : EDA_LOC_LOWER_LEFT;
    else
        *loc_p = EDA_LOC_CENTER;
    return E_OK;
}

/* dml__eda_loc_rotation
 *     The rotation in degrees that carries one location code to another. */
int dml__eda_loc_rotation(int from_loc, int to_loc, int *rot_p)
{
    GEN_ASSERT(L_PTR(rot_p), DML_EDA_STATUS_ARG);
    *rot_p = 0;
    if (from_loc >= 8 || to_loc >= 8)
        return E_OK;
    if ((from_loc <= 3) == (to_loc <= 3)) {
        *rot_p = ((to_loc - from_loc + 8) % 4) * 90;
        return E_OK;
    }
    int s = std::min(from_loc, to_loc), l = std::max(from_loc, to_loc);
    *rot_p = (((s - l + 8) % 4) / 2) * 180;
    return E_OK;
}

/* dml__eda_print_loc_rotations
 *     Logs the table of rotations between all location codes. */
int dml__eda_print_loc_rotations(void)
{
    for (int from = 0; from < 10; from++) {
        gen__log_report("NONE", "\n%2d:", from);
        for (int to = 0; to < 10; to++) {
            int rot = 0;
            GEN_RAISE(dml__eda_loc_rotation(from, to, &rot));
            gen__log_report("NONE", " %3d", rot);
        }
    }
    return E_OK;
}

/* ---- Mount types ---- */

/* dml__eda_get_toep_mount_type
 *     The mount class of a toeprint: from the pin's mount code, else from
 *     the feature ids of its subnet (any hole: through), else the pin's
 *     type code. */
int dml__eda_get_toep_mount_type(int edaid, const dml_eda_comp_struc *comp, int ntoep, int *ptype)
{
    GEN_ASSERT(L_PTR(ptype), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(comp) && IS_BOUNDED(ntoep, comp->num_toeprints), DML_EDA_STATUS_ARG);
    dml_eda_pin_struc *pin = nullptr;
    GEN_RAISE(dml__eda_get_toep_pin(edaid, comp, ntoep, &pin));
    *ptype = pin->type;
    switch (pin->mount) {
    case 1:
    case 2:
        *ptype = EDA_MOUNT_CLASS_SURFACE;
        return E_OK;
    case 3:
    case 4:
    case 5:
        *ptype = EDA_MOUNT_CLASS_THROUGH;
        return E_OK;
    default:
        break;
    }
    const dml_eda_toep_struc *toep = &comp->toeprints[ntoep];
    if (toep->net_num == EDA_NET_NONE)
        return E_OK;
    dml_eda_subnet_struc *subnet = nullptr;
    GEN_RAISE(dml__eda_get_subnet(edaid, toep->net_num, toep->subnet_num, &subnet));
    if (subnet->num_fids <= 0)
        return E_OK;
    *ptype = EDA_MOUNT_CLASS_SURFACE;
    for (int i = 0; i < subnet->num_fids; i++)
        if (subnet->fids[i].ftype == EDA_FTYPE_HOLE) {
            *ptype = EDA_MOUNT_CLASS_THROUGH;
            break;
        }
    return E_OK;
}

/* dml__eda_get_comp_mount_type
 *     The mount type of a component from the counts of its through, surface
 *     and press-fit toeprints. */
int dml__eda_get_comp_mount_type(int edaid, const dml_eda_comp_struc *comp, int *mount_p)
{
    GEN_ASSERT(L_PTR(comp) && L_PTR(mount_p), DML_EDA_STATUS_ARG);
    int through = 0, surface = 0, press = 0;
    for (int t = 0; t < comp->num_toeprints; t++) {
        int cls = 0;
        GEN_RAISE(dml__eda_get_toep_mount_type(edaid, comp, t, &cls));
        if (cls == EDA_MOUNT_CLASS_THROUGH || cls == EDA_MOUNT_CLASS_BLIND)
            through++;
        else if (cls == EDA_MOUNT_CLASS_SURFACE)
            surface++;
        dml_eda_pin_struc *pin = nullptr;
        GEN_RAISE(dml__eda_get_toep_pin(edaid, comp, t, &pin));
        if (pin->mount == 5)
            press++;
    }
    if (press > 0 && press > through - press && press > surface)
        *mount_p = EDA_COMP_MOUNT_PRESSFIT;
    else if (through + surface > 0)
        *mount_p = through > surface ? EDA_COMP_MOUNT_THMT : EDA_COMP_MOUNT_SMT;
    else
        *mount_p = EDA_COMP_MOUNT_NONE;
    return E_OK;
}

/* Writes ".comp_mount_type" of one component of a layer (its body
 * feature's value) when it has none or force is set. */
static int dml_eda_mount_type_one(int edaid, int lyrid, int atr_num, dml_eda_comp_struc *comp, bool force)
{
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    if (!IS_BOUNDED(comp->nf, lyr->num_f))
        return E_OK;
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(lyrid, atr_num, comp->nf, &fatr));
    if (fatr.num_val > 0 && !force)
        return E_OK;
    int mount = 0;
    GEN_RAISE(dml__eda_get_comp_mount_type(edaid, comp, &mount));
    std::memset(&fatr, 0, sizeof(fatr));
    fatr.val[0].atr_num = atr_num;
    fatr.val[0].u.o = mount;
    fatr.num_val = 1;
    GEN_RAISE(dml__fatr_set_f(lyrid, &fatr, comp->nf, 0, nullptr));
    return E_OK;
}

/* dml__eda_set_comp_mount_type
 *     Writes the mount type of one component. */
int dml__eda_set_comp_mount_type(int edaid, int side, int force_mode, int comp_num)
{
    int lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &lyrid));
    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    int atr_num = -1;
    GEN_RAISE(dml__atr_name2num(lyrid, ".comp_mount_type", DML_ATR_MASK_COMPONENT, &atr_num));
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    GEN_RAISE(dml_eda_mount_type_one(edaid, lyrid, atr_num, comp, true));
    return E_OK;
}

/* dml__eda_set_mount_types
 *     Writes the mount type of every component of both sides, CAD and
 *     parts-library layers, that has none, or of all with force set. */
int dml__eda_set_mount_types(int edaid, int force)
{
    if (edaid == NULL_DID)
        return E_OK;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
        for (int mode = COMP_FORCE_MODE_CAD; mode <= COMP_FORCE_MODE_RLQ; mode++) {
            int lyrid = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, mode, &lyrid));
            if (lyrid == NULL_DID)
                continue;
            GEN_ASSERT(IS_LYR(lyrid) && dml_table[lyrid].ptr.lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);
            int atr_num = -1;
            GEN_RAISE(dml__atr_name2num(lyrid, ".comp_mount_type", DML_ATR_MASK_COMPONENT, &atr_num));
            for (int c = 0; c < dml_table[lyrid].ptr.lyr->num_comps; c++)
                GEN_RAISE(dml_eda_mount_type_one(edaid, lyrid, atr_num, &dml_table[lyrid].ptr.lyr->comps[c],
                                                 force != 0));
        }
    return E_OK;
}

/* dml__eda_set_comp_flag
 *     Sets the component flag after the mirror bit to bit 0 of flag. */
int dml__eda_set_comp_flag(int edaid, int side, int force_mode, int comp_num, int flag)
{
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_comp_mode(edaid, side, force_mode, comp_num, &comp));
    comp->flags = (comp->flags & ~EDA_COMP_FLAG2) | ((flag & 1) ? EDA_COMP_FLAG2 : 0);
    return E_OK;
}

/* ---- Sides and input sources ---- */

/* dml__eda_get_lyr_side
 *     The EDA and side of a component layer, the CAD or the partner layer. */
int dml__eda_get_lyr_side(int lyrid, int *edaid_p, int *side_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(edaid_p) && L_PTR(side_p), DML_EDA_STATUS_ARG);
    int edaid = NULL_DID;
    GEN_RAISE(dml__eda_get_edaid(ENT_PARENT(lyrid), &edaid));
    GEN_ASSERT(edaid != NULL_DID, DML_EDA_STATUS_ARG);
    bool found = false;
    for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT && !found; side++)
        for (int mode = COMP_FORCE_MODE_CAD; mode <= COMP_FORCE_MODE_RLQ && !found; mode++) {
            int l = NULL_DID;
            GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, mode, &l));
            if (l == lyrid) {
                *edaid_p = edaid;
                *side_p = side;
                found = true;
            }
        }
    GEN_ASSERT(found, DML_EDA_STATUS_ARG);
    return E_OK;
}

/* Copies a text into a buffer of text_max characters, cut when longer. */
static void dml_eda_source_copy(const char *src, char *text, int text_max)
{
    GEN_CHECK(STRLEN(src) <= (size_t)(text_max));
    gen__str_cpy(text, src, text_max);
}

/* The text or the short text of the first row of a code; "Unknown input
 * source" when no row has it. */
static int dml_eda_source_of(int code, bool short_text, char *text, int text_max)
{
    GEN_ASSERT(L_PTR(text) && text_max >= 0, DML_EDA_STATUS_ARG);
    const char *found = "Unknown input source";
    for (const dml_eda_source_struc &row : eda_sources)
        if (row.code == code) {
            found = short_text ? row.short_text : row.text;
            break;
        }
    dml_eda_source_copy(found, text, text_max);
    return E_OK;
}

int dml__eda_get_source_text(int code, char *text, int text_max)
{
    GEN_RAISE(dml_eda_source_of(code, false, text, text_max));
    return E_OK;
}

int dml__eda_get_source_short(int code, char *text, int text_max)
{
    GEN_RAISE(dml_eda_source_of(code, true, text, text_max));
    return E_OK;
}

/* dml__eda_get_source_code
 *     The code of a source text (without regard to case), 13 when none. */
int dml__eda_get_source_code(const char *text, int *source_p)
{
    GEN_ASSERT(L_PTR(text) && L_PTR(source_p), DML_EDA_STATUS_ARG);
    *source_p = 13;
    for (const dml_eda_source_struc &row : eda_sources)
        if (strcasecmp(row.text, text) == 0) {
            *source_p = row.code;
            break;
        }
    return E_OK;
}
