/* dml_fsymlib_sym.cpp
 *     The symbol of a standard record in a job: round and square records are
 *     references by size; every other family is a temporary symbol entity
 *     named by the record, drawn once by the family's builder and kept with
 *     its outline for as long as the job is in memory. */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

/* The builder of each family, by family code; none for ROUND, SQUARE and
 * NULL. features_only marks the family whose layer gets no outline. */
struct family_builder {
    dml_fsymlib_build_rtn build;
    bool features_only;
};

const family_builder family_builders[32] = {
    {nullptr, false},                          /* ROUND */
    {nullptr, false},                          /* SQUARE */
    {dml__fsymlib_build_rect, false},          /* RECT */
    {dml__fsymlib_build_rect_r, false},        /* RECT_R */
    {dml__fsymlib_build_rect_c, false},        /* RECT_C */
    {dml__fsymlib_build_oval, false},          /* OVAL */
    {dml__fsymlib_build_diamond, false},       /* DIAMOND */
    {dml__fsymlib_build_octagon, false},       /* OCTAGON */
    {dml__fsymlib_build_donut, false},         /* DONUT_R */
    {dml__fsymlib_build_donut, false},         /* DONUT_S */
    {dml__fsymlib_build_donut_sr, false},      /* DONUT_SR */
    {dml__fsymlib_build_donut_rs, false},      /* DONUT_RS */
    {dml__fsymlib_build_donut_rc, false},      /* DONUT_RC */
    {dml__fsymlib_build_donut_rrc, false},     /* DONUT_RRC */
    {dml__fsymlib_build_donut_o, false},       /* DONUT_O */
    {dml__fsymlib_build_hexagon_l, false},     /* HEXAGON_L */
    {dml__fsymlib_build_hexagon_s, false},     /* HEXAGON_S */
    {dml__fsymlib_build_bfr, false},           /* BFR */
    {dml__fsymlib_build_bfs, false},           /* BFS */
    {dml__fsymlib_build_triangle, false},      /* TRIANGLE */
    {dml__fsymlib_build_oval_h, false},        /* OVAL_H */
    {dml__fsymlib_build_thermal_r, false},     /* THERMAL_R */
    {dml__fsymlib_build_thermal_s, false},     /* THERMAL_S */
    {dml__fsymlib_build_thermal_sr, false},    /* THERMAL_SR */
    {dml__fsymlib_build_thermal_rc, false},    /* THERMAL_RC */
    {dml__fsymlib_build_thermal_rs, false},    /* THERMAL_RS */
    {dml__fsymlib_build_thermal_rrc, false},   /* THERMAL_RRC */
    {dml__fsymlib_build_thermal_o, false},     /* THERMAL_O */
    {dml__fsymlib_build_ellipse, false},       /* ELLIPSE */
    {dml__fsymlib_build_morie, false},         /* MORIE */
    {dml__fsymlib_build_hole, true},           /* HOLE */
    {nullptr, false},                          /* NULL */
};

/* A value as the comparisons of the simplification see it: as it stands in
 * inches, rounded to a multiple of 4 units in metric. */
int32_t simple_value(int32_t v, int units)
{
    if (units != 1)
        return v;
    return (int32_t)(std::round(v * 0.25) * 4);
}

bool simple_equal(int32_t a, int32_t b, int units)
{
    return simple_value(a, units) == simple_value(b, units);
}

int corner_sum(const int32_t *corners)
{
    return corners[0] + corners[1] + corners[2] + corners[3];
}

/* A record of a plainer family with the first sizes given, the rest zero. */
void simple_set(sym_struc *s, int type, int32_t w0, int32_t w1)
{
    std::memset(s, 0, sizeof(*s));
    s->type = type;
    s->u.w[0] = w0;
    s->u.w[1] = w1;
}

/* Applies one rule of the simplification; *again_p asks for another round
 * with the new family. Returns whether a rule applied. */
bool simple_step(sym_struc *s, int units, bool *again_p)
{
    *again_p = false;
    switch (s->type) {
    case DML_FSYMLIB_TYPE_RECT:
        if (!simple_equal(s->u.rect.width, s->u.rect.height, units))
            return false;
        simple_set(s, DML_FSYMLIB_TYPE_SQUARE, (s->u.rect.width + s->u.rect.height) / 2, 0);
        return true;
    case DML_FSYMLIB_TYPE_OVAL:
        if (!simple_equal(s->u.oval.width, s->u.oval.height, units))
            return false;
        simple_set(s, DML_FSYMLIB_TYPE_ROUND, (s->u.oval.width + s->u.oval.height) / 2, 0);
        return true;
    case DML_FSYMLIB_TYPE_RECT_R: {
        int sum = corner_sum(s->u.rect_r.corners);
        int32_t w = s->u.rect_r.width, h = s->u.rect_r.height;
        if (sum == 0 && simple_equal(s->u.rect_r.corner_rad, std::min(w, h) / 2, units)) {
            simple_set(s, DML_FSYMLIB_TYPE_OVAL, w, h);
            *again_p = true;
            return true;
        }
        if (sum == 4) {
            simple_set(s, DML_FSYMLIB_TYPE_RECT, w, h);
            *again_p = true;
            return true;
        }
        return false;
    }
    case DML_FSYMLIB_TYPE_RECT_C:
        if (corner_sum(s->u.rect_c.corners) != 4)
            return false;
        simple_set(s, DML_FSYMLIB_TYPE_RECT, s->u.rect_c.width, s->u.rect_c.height);
        *again_p = true;
        return true;
    case DML_FSYMLIB_TYPE_OCTAGON:
    case DML_FSYMLIB_TYPE_HEXAGON_L:
    case DML_FSYMLIB_TYPE_HEXAGON_S:
        if (s->u.octagon.corner_size > 0)
            return false;
        simple_set(s, DML_FSYMLIB_TYPE_RECT, s->u.octagon.width, s->u.octagon.height);
        *again_p = true;
        return true;
    case DML_FSYMLIB_TYPE_DONUT_R:
        if (s->u.donut_r.inner > 0)
            return false;
        simple_set(s, DML_FSYMLIB_TYPE_ROUND, s->u.donut_r.outer, 0);
        return true;
    case DML_FSYMLIB_TYPE_DONUT_S:
    case DML_FSYMLIB_TYPE_DONUT_SR:
        if (s->u.donut_s.inner > 0)
            return false;
        simple_set(s, DML_FSYMLIB_TYPE_SQUARE, s->u.donut_s.outer, 0);
        return true;
    default:
        return false;
    }
}

/* Draws the symbol layer: its features, then its outline. */
int draw_symbol(int lyrid, const sym_struc *struc)
{
    const family_builder &fb = family_builders[struc->type];
    if (!fb.build)
        return E_OK;
    mat_cont_struc *unused = nullptr;
    GEN_RAISE(fb.build(lyrid, struc, DML_FSYMLIB_MODE_FEATURES, &unused));
    if (fb.features_only)
        return E_OK;
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(fb.build(-1, struc, DML_FSYMLIB_MODE_CONT, &cont));
    if (!L_PTR(cont))
        return E_OK;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    f.x_mask = 0xffffffffu;
    f.y_mask = 0xffffffffu;
    F_SURFACE_CONT(&f) = cont;
    int status = dml__f_lyr_set_f_cont(lyrid, &f);
    mat__cont_free(cont);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* dml__fsymlib_struc_to_sym_do
 *     The reference of a standard record in a job for the given units (0
 *     inch, 1 metric): the record is first simplified to a plainer family
 *     where one fits; round and square give a reference by size, any other
 *     family the layer of the job's symbol of the record's name, made and
 *     drawn when the job has none. A record whose family stays is normalised
 *     in place. Fills *sym_type and *sym; returns 0, 42001, the
 *     normaliser's status, or a callee's status (no half-drawn symbol is
 *     left). */
int dml__fsymlib_struc_to_sym_do(int jobid, sym_struc *struc, int units, int *sym_type, int *sym)
{
    GEN_ASSERT(L_PTR (struc) && L_PTR (sym_type) && L_PTR (sym), DML_FSYMLIB_STATUS_ARG);
    sym_struc copy = *struc;
    bool changed = false, again = true;
    while (again && copy.type >= 0 && copy.type < 32) {
        bool applied = simple_step(&copy, units, &again);
        changed = changed || applied;
        if (!applied)
            break;
    }
    sym_struc *work = changed ? &copy : struc;

    if (work->type == DML_FSYMLIB_TYPE_ROUND || work->type == DML_FSYMLIB_TYPE_SQUARE) {
        GEN_RAISE(dml__fsym_struc_to_ref(work, sym_type, sym));
        return E_OK;
    }
    int status = dml__fsymlib_struc_norm(work, units);
    if (status != E_OK)
        return status;
    *sym_type = DML_F_SYM_SPECIAL;
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__fsymlib_struc_to_name(work, 0, name));
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__fsym_exists(jobid, name, 0, &exists, &lyrid));
    if (exists && lyrid != NULL_DID) {
        *sym = lyrid;
        return E_OK;
    }
    GEN_RAISE(dml__fsym_create_standard(jobid, work, 0, &lyrid));
    *sym = lyrid;
    status = dml__data_set_lyr_units(lyrid, 0);
    if (status == E_OK)
        status = draw_symbol(lyrid, work);
    if (status != E_OK) {
        dml__data_delete(ENT_PARENT(lyrid));
        *sym = NULL_DID;
        GEN_RAISE(status);
    }
    return E_OK;
}

/* dml__fsymlib_struc_to_sym
 *     dml__fsymlib_struc_to_sym_do with the data model's symbol units (0
 *     when none is set). Stores -1 through sym first; returns 0, 42001 or
 *     the worker's status. */
int dml__fsymlib_struc_to_sym(int jobid, sym_struc *struc, int *sym_type, int *sym)
{
    GEN_ASSERT(L_PTR (sym), DML_FSYMLIB_STATUS_ARG);
    *sym = -1;
    int units = dml__data_get_sym_units();
    if (units < 0)
        units = 0;
    GEN_RAISE(dml__fsymlib_struc_to_sym_do(jobid, struc, units, sym_type, sym));
    return E_OK;
}
