/* dml_f_afilter.cpp
 *     The advanced criteria of the feature filter: box, length, width,
 *     direction, arc measures, orientation, mirror and resize, outline counts
 *     and area, text criteria, selection and attribute state, one attribute
 *     value and the touch criteria against the solder-mask and drill layers;
 *     and the length and angle tests of the slot selections. */
#include "dml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#define DML_F_AFILTER_RAD 57.29577951308232
#define DML_F_AFILTER_TEXT_W 121920

/* The range rule: min up to max passes [min, max], min above max passes
 * what lies outside [max, min]. */
static bool dml_f_arange(double v, double lo, double hi)
{
    return lo <= hi ? (lo <= v && v <= hi) : (v < hi || v > lo);
}

/* The orientation class of an angle in degrees: 0 to 3 for quarter turns
 * (within 0.1 degree), 4 otherwise. */
static int dml_f_aclass(double degrees)
{
    mat_trans_struc t;
    std::memset(&t, 0, sizeof(t));
    if (mat__trans_set_angle(&t, degrees) != E_OK)
        return 4;
    return t.angle >= 0 ? t.angle : 4;
}

static bool dml_f_amask(uint32_t mask, int bit) { return (mask & (1u << bit)) != 0; }

static void dml_f_ashape_free(mat_shape_struc *s)
{
    if ((s->type == MAT_SHAPE_CONT || s->type == MAT_SHAPE_POLY) && L_PTR(s->s.cont))
        mat__cont_free(s->s.cont);
    s->type = 0;
}

/* The width of a line, arc (its round or square symbol) or text (its width
 * factor of 121,920 units); -1 for anything else. */
static int dml_f_awidth(const dml_f_struc *f)
{
    int type = F_TYPE(f);
    if ((type == DML_F_TYPE_LINE || type == DML_F_TYPE_ARC) && F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
        return f->sym;
    if (type == DML_F_TYPE_TEXT && L_PTR(F_TEXT_PARAM(f))) {
        double w = F_TEXT_PARAM(f)->width_factor * DML_F_AFILTER_TEXT_W;
        return (int)(w < 0 ? -std::floor(-w + 0.5) : std::floor(w + 0.5));
    }
    return -1;
}

/* The line's direction: 360 less the angle of (ye - ys, xe - xs). */
static double dml_f_adirection(const dml_f_struc *f)
{
    double a = std::atan2((double)f->f.line.xe - f->f.line.xs, (double)f->f.line.ye - f->f.line.ys);
    return mat__trans_angle_neg(a * DML_F_AFILTER_RAD);
}

/* Steps 1 to 13 of the test on the outline shape; *pass_p 0 at the first
 * criterion that fails. */
static int dml_f_amatch(const dml_f_struc *f, const f_filter *ff, mat_shape_struc *shape, int *pass_p)
{
    const struct a_filter *a = &ff->a_filter;
    int type = F_TYPE(f);
    *pass_p = 0;
    mat_limits_struc box;
    GEN_RAISE(dml__f_limits(f, &box));
    if (!dml_f_arange((double)box.x_max - box.x_min, a->min_dx, a->max_dx) ||
        !dml_f_arange((double)box.y_max - box.y_min, a->min_dy, a->max_dy))
        return E_OK;
    dml_f_struc copy = *f;
    GEN_RAISE(dml__f_to_cont(&copy, shape));
    /* length */
    if (type == DML_F_TYPE_LINE || type == DML_F_TYPE_ARC) {
        double len = 0;
        GEN_RAISE(mat__query_edge_length(shape, &len));
        if (!dml_f_arange(len, a->min_length, a->max_length))
            return E_OK;
    } else if (type == DML_F_TYPE_SURFACE && !ff->types[DML_F_TYPE_LINE] && !ff->types[DML_F_TYPE_ARC]) {
        double len = 0;
        GEN_RAISE(mat__cont_circumference(F_SURFACE_CONT(f), &len));
        if (!dml_f_arange(len, a->min_length, a->max_length))
            return E_OK;
    }
    /* width */
    int width = dml_f_awidth(f);
    if (width != -1 && !dml_f_arange(width, a->min_width, a->max_width))
        return E_OK;
    double direction = 0, sweep_deg = 0;
    if (type == DML_F_TYPE_LINE) {
        direction = dml_f_adirection(f);
        if (!dml_f_arange(direction, a->min_t_ang, a->max_t_ang))
            return E_OK;
    }
    if (type == DML_F_TYPE_ARC) {
        GEN_ASSERT(shape->type == MAT_SHAPE_ARC, DML_F_STATUS_ARG);
        double diameter = 0, start = 0, sweep = 0;
        GEN_RAISE(mat__trans_curve_to_angles(0, &shape->s.arc.curve, &diameter, &start, &sweep));
        sweep = std::fabs(sweep);
        if (start < 0)
            start += 2 * M_PI;
        sweep_deg = sweep * DML_F_AFILTER_RAD;
        if (!dml_f_arange(sweep_deg, a->min_sweep, a->max_sweep) ||
            !dml_f_arange(start * DML_F_AFILTER_RAD, a->min_t_ang, a->max_t_ang) ||
            !dml_f_arange(diameter, a->min_diameter, a->max_diameter) ||
            !dml_f_amask(a->cw, F_ARC_CW(f) ? 1 : 0))
            return E_OK;
    }
    /* orientation class of lines and arcs; an arc is classed by its sweep in
     * degrees */
    if (!ff->types[DML_F_TYPE_PAD] && !ff->types[DML_F_TYPE_TEXT]) {
        double v = type == DML_F_TYPE_LINE ? direction : type == DML_F_TYPE_ARC ? sweep_deg : 0;
        if (!dml_f_amask(a->angles, dml_f_aclass(v)))
            return E_OK;
    }
    if (type == DML_F_TYPE_PAD || type == DML_F_TYPE_TEXT) {
        int resize = 0;
        double rot = 0;
        GEN_RAISE(dml__f_sym_rot_resize(f, &resize, &rot, nullptr, a->ref_rotation));
        if (!dml_f_amask(a->angles, dml_f_aclass(rot)) ||
            !(a->min_angle - 0.0001 <= rot && rot <= a->max_angle + 0.0001) ||
            !dml_f_amask(a->mirror, F_MIRROR(f)) || !dml_f_arange(resize, a->min_resize, a->max_resize))
            return E_OK;
    }
    /* islands, holes and edges */
    if (!ff->types[DML_F_TYPE_SURFACE] && shape->type != 0 && shape->type != MAT_SHAPE_CONT)
        GEN_RAISE(mat__cont_shape_make_cont(shape));
    if (shape->type == MAT_SHAPE_CONT) {
        int holes = 0, islands = 0, edges = 0;
        GEN_RAISE(mat__cont_counts(shape->s.cont, &holes, &islands, &edges));
        if (!dml_f_arange(islands, a->min_islands, a->max_islands) ||
            !dml_f_arange(holes, a->min_holes, a->max_holes) || !dml_f_arange(edges, a->min_edges, a->max_edges))
            return E_OK;
    }
    if (type != DML_F_TYPE_TEXT) {
        double area = 0;
        GEN_RAISE(mat__query_shape_area(shape, &area));
        if (!dml_f_arange(area, a->min_area, a->max_area))
            return E_OK;
    }
    dml_f_ashape_free(shape);
    bool font_set = L_PTR(a->font) && a->font[0];
    if (type == DML_F_TYPE_TEXT) {
        const char *str = L_PTR(F_TEXT_STR(f)) ? F_TEXT_STR(f) : "";
        if (L_PTR(a->string) && !gen__str_match(str, a->string))
            return E_OK;
        if (font_set) {
            const char *name = "";
            if (VALID_ID(f->fntid))
                name = dml_table[f->fntid].name;
            if (!gen__str_match(name, a->font))
                return E_OK;
        }
        if (!dml_f_arange((double)std::strlen(str), a->min_strlen, a->max_strlen) ||
            !dml_f_amask(a->barcode, F_TEXT_BAR(f)))
            return E_OK;
    }
    if (!ff->types[DML_F_TYPE_TEXT] && font_set && !dml_f_arange(F_IND(f), a->min_strlen, a->max_strlen))
        return E_OK;
    if (!dml_f_amask(a->select, F_SELECT(f)) || !dml_f_amask(a->atr, F_HAS_ATTR(f)))
        return E_OK;
    *pass_p = 1;
    return E_OK;
}

/* dml__f_a_filter_match
 *     Found 1 when the feature passes every advanced criterion. Returns 0,
 *     44001 for a null feature or filter or an arc without an arc outline,
 *     or the status of a measure. */
int dml__f_a_filter_match(int lyrid, const dml_f_struc *f, const f_filter *f_filter, uint8_t *found_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(f_filter), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR(found_p), DML_F_STATUS_ARG);
    *found_p = 0;
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof(shape));
    int pass = 0;
    int status = dml_f_amatch(f, f_filter, &shape, &pass);
    dml_f_ashape_free(&shape);
    GEN_RAISE(status);
    if (!pass)
        return E_OK;
    int atr_pass = 1;
    GEN_RAISE(dml__fatr_a_filter(lyrid, F_IND(f), &f_filter->a_filter, &atr_pass));
    if (!atr_pass)
        return E_OK;
    GEN_RAISE(dml__f_a_filter_touch(lyrid, f, &f_filter->a_filter, found_p));
    return E_OK;
}

/* dml__f_a_filter_touch
 *     The tbsm criterion on outer copper layers, then the drilled criterion
 *     on copper layers. */
int dml__f_a_filter_touch(int lyrid, const dml_f_struc *f, const struct a_filter *a, uint8_t *found_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(a) && L_PTR(found_p), DML_F_STATUS_ARG);
    *found_p = 1;
    int outer_copper = 0, copper = 0;
    GEN_RAISE(dml__f_lyr_is_outer_copper(lyrid, &outer_copper));
    if (outer_copper && dml__f_touch_is_set(a->tbsm)) {
        int touched = 0;
        GEN_RAISE(dml__f_touch_tbsm(lyrid, a->tbsm_lyr, f, &touched));
        *found_p = (dml__f_touch_is_touch(a->tbsm) && touched) || (dml__f_touch_is_free(a->tbsm) && !touched);
    } else if (outer_copper && dml__f_touch_is_reject(a->tbsm)) {
        *found_p = 0;
    }
    if (!*found_p)
        return E_OK;
    GEN_RAISE(dml__f_lyr_is_copper(lyrid, &copper));
    if (!copper)
        return E_OK;
    if (dml__f_touch_is_set(a->drilled)) {
        int touched = 0;
        GEN_RAISE(dml__f_touch_drilled(lyrid, a->drilled_lyr, f, &touched));
        *found_p = (dml__f_touch_is_touch(a->drilled) && touched) || (dml__f_touch_is_free(a->drilled) && !touched);
    } else if (dml__f_touch_is_reject(a->drilled)) {
        *found_p = 0;
    }
    return E_OK;
}

static int dml_f_touch(int other, const dml_f_struc *f, int mode, int *touched_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(touched_p), DML_F_STATUS_ARG);
    *touched_p = 0;
    if (other == -1)
        return E_OK;
    mat_shape_struc shape;
    dml_f_struc copy = *f;
    GEN_RAISE(dml__f_to_cont(&copy, &shape));
    int status = dml__f_touch_fcb(other, &shape, mode, touched_p);
    dml_f_ashape_free(&shape);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_touch_tbsm, dml__f_touch_drilled
 *     Whether the feature's outline touches a feature of the other layer; a
 *     layer of -1 is never touched. */
int dml__f_touch_tbsm(int lyrid, int other, const dml_f_struc *f, int *touched_p)
{
    (void)lyrid;
    GEN_RAISE(dml_f_touch(other, f, 1, touched_p));
    return E_OK;
}
int dml__f_touch_drilled(int lyrid, int other, const dml_f_struc *f, int *touched_p)
{
    (void)lyrid;
    GEN_RAISE(dml_f_touch(other, f, 0, touched_p));
    return E_OK;
}

/* The items found by the touch query, kept between queries. */
static ind_str dml_f_touch_list = {nullptr, 0, 0};

/* dml__f_touch_fcb
 *     Asks the connectivity builder of the other layer for items whose box
 *     meets the shape's and measures each against the shape. */
int dml__f_touch_fcb(int other, const mat_shape_struc *shape, int mode, int *touched_p)
{
    GEN_ASSERT(L_PTR(shape) && L_PTR(touched_p), DML_F_STATUS_ARG);
    *touched_p = 0;
    int fcid = -1;
    GEN_RAISE(dml__fcb_lyr_create(other, 1, mode, &fcid));
    dml_fcg_query query;
    std::memset(&query, 0, sizeof(query));
    query.mode = 2;
    GEN_RAISE(mat__trans_shape_limits(shape, &query.limits));
    dml__f_ind_str_reset(&dml_f_touch_list);
    GEN_RAISE(dml__fcg_filter(fcid, &query, &dml_f_touch_list));
    for (int i = 0; i < dml_f_touch_list.num_ind && !*touched_p; i++) {
        mat_shape_struc item;
        GEN_RAISE(dml__fcg_get_shape_by_fc(fcid, dml_f_touch_list.ind[i], &item));
        mat_dist_struc dist;
        GEN_RAISE(mat__dist_shapes(shape, &item, &dist, 0));
        *touched_p = dist.intersect || dist.dist == 0;
    }
    return E_OK;
}

/* Layer classes of the touch criteria. */
int dml__f_lyr_is_copper(int lyrid, int *flag_p)
{
    GEN_ASSERT(L_PTR(flag_p), DML_F_STATUS_ARG);
    int type = 0;
    GEN_RAISE(dml__lst_lyr_type(lyrid, &type));
    *flag_p = type == DML_LYR_TYPE_SIGNAL || type == DML_LYR_TYPE_POWER_GROUND || type == DML_LYR_TYPE_MIXED;
    return E_OK;
}
int dml__f_lyr_is_outer(int lyrid, int *flag_p)
{
    GEN_ASSERT(IS_LYR(lyrid) && L_PTR(flag_p), DML_F_STATUS_ARG);
    *flag_p = 0;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_job_resolve(lyrid, &jobid));
    int lstid = dml_table[jobid].ptr.job->lstid;
    if (!IS_LST(lstid))
        return E_OK;
    int side = DML_LYR_SIDE_NONE;
    GEN_RAISE(dml__lst_lyr_side(lstid, dml_table[lyrid].name, &side));
    *flag_p = side == DML_LYR_SIDE_TOP || side == DML_LYR_SIDE_BOTTOM;
    return E_OK;
}
int dml__f_lyr_is_outer_copper(int lyrid, int *flag_p)
{
    GEN_RAISE(dml__f_lyr_is_copper(lyrid, flag_p));
    if (*flag_p)
        GEN_RAISE(dml__f_lyr_is_outer(lyrid, flag_p));
    return E_OK;
}

int dml__f_touch_is_reject(int mode) { return mode == 0; }
int dml__f_touch_is_free(int mode) { return mode == 1; }
int dml__f_touch_is_touch(int mode) { return mode == 2; }
int dml__f_touch_is_set(int mode) { return mode == 1 || mode == 2; }

/* dml__f_len_in_range, dml__f_ang_in_range
 *     Within the range, or within 30 units (0.05 degree) of either end. */
int dml__f_len_in_range(int len, int min, int max)
{
    return (min <= len && len <= max) || std::llabs((long long)len - min) <= 30 ||
           std::llabs((long long)len - max) <= 30;
}
int dml__f_ang_in_range(double angle, double min, double max)
{
    return (min <= angle && angle <= max) || std::fabs(angle - min) <= 0.05 || std::fabs(angle - max) <= 0.05;
}

static int dml_f_len_ang(const dml_f_struc *f, int min_len, int max_len, double min_angle, double max_angle,
                         uint8_t *pass_p)
{
    int len = 0;
    double angle = 0;
    GEN_RAISE(dml__f_len_angle(f, &len, &angle));
    *pass_p = dml__f_len_in_range(len, min_len, max_len) && dml__f_ang_in_range(angle, min_angle, max_angle);
    return E_OK;
}

/* dml__f_len_ang_line, dml__f_len_ang_oval
 *     A line (an oval pad) whose length and angle lie in the ranges. */
int dml__f_len_ang_line(const dml_f_struc *f, int min_len, int max_len, double min_angle, double max_angle,
                        uint8_t *pass_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(pass_p), DML_F_STATUS_ARG);
    *pass_p = 0;
    if (F_TYPE(f) != DML_F_TYPE_LINE)
        return E_OK;
    GEN_RAISE(dml_f_len_ang(f, min_len, max_len, min_angle, max_angle, pass_p));
    return E_OK;
}
int dml__f_len_ang_oval(const dml_f_struc *f, int min_len, int max_len, double min_angle, double max_angle,
                        uint8_t *pass_p)
{
    GEN_ASSERT(L_PTR(f) && L_PTR(pass_p), DML_F_STATUS_ARG);
    *pass_p = 0;
    uint8_t oval = 0;
    GEN_RAISE(dml__f_is_oval(f, &oval));
    if (!oval)
        return E_OK;
    GEN_RAISE(dml_f_len_ang(f, min_len, max_len, min_angle, max_angle, pass_p));
    return E_OK;
}
