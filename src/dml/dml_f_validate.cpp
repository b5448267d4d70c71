/* dml_f_validate.cpp
 *     Validation of a feature record before it enters a layer: its symbol
 *     against its type, coordinates, contour, arc geometry and text font, with
 *     the repairs made on the way (degenerate arcs become lines, arc centres
 *     are recomputed, a foreign font becomes the job's "standard" font). */
#include "dml.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

#define DML_F_MAX_RADII_DIFF 50800

static bool dml_f_coord_ok(int32_t v)
{
    return v >= -DML_MAX_COORD && v <= DML_MAX_COORD;
}

static bool dml_f_limits_ok(const mat_limits_struc &l)
{
    return dml_f_coord_ok(l.x_min) && dml_f_coord_ok(l.y_min) && dml_f_coord_ok(l.x_max) && dml_f_coord_ok(l.y_max);
}

static int dml_f_job_of(int id)
{
    int jobid = NULL_DID;
    if (!VALID_ID(id) || dml__data_job_resolve(id, &jobid) != E_OK)
        return NULL_DID;
    return jobid;
}

static int dml_f_memo_lyr_job(dml_f_job_memo *m)
{
    if (!m->lyr_known) {
        m->lyr_job = dml_f_job_of(m->lyrid);
        m->lyr_known = 1;
    }
    return m->lyr_job;
}

static int dml_f_memo_job_of(dml_f_job_memo *m, int id)
{
    if (id != m->fntid || id == NULL_DID) {
        m->fnt_job = dml_f_job_of(id);
        m->fntid = id;
    }
    return m->fnt_job;
}

#define IS_FSYM(id) (IS_LYR(id) && IS_SYM(ENT_PARENT(id)))

/* dml__f_sym_check
 *     The symbol of a record against its type: 0, or 44002, 44003, 44005,
 *     44007, 44010. */
int dml__f_sym_check(int type, int sym_type, const int32_t *sym_p)
{
    GEN_ASSERT(L_PTR (sym_p), DML_F_STATUS_ARG);
    if (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT)
        return E_OK;
    int32_t sym = *sym_p;
    switch (sym_type) {
    case DML_F_SYM_ROUND:
        if (sym < 0 || sym > DML_F_MAX_SYM)
            return DML_F_STATUS_SIZE;
        return E_OK;
    case DML_F_SYM_SQUARE:
        if (type == DML_F_TYPE_ARC)
            return DML_F_STATUS_SQ_ARC;
        if (sym < 0 || sym > DML_F_MAX_SYM)
            return DML_F_STATUS_SIZE;
        return E_OK;
    case DML_F_SYM_SPECIAL:
        if (type == DML_F_TYPE_LINE || type == DML_F_TYPE_ARC)
            return DML_F_STATUS_SPECIAL;
        if (type == DML_F_TYPE_PAD)
            return VALID_ID(sym) && IS_SYM(ENT_PARENT(sym)) ? E_OK : DML_F_STATUS_NOT_LYR;
        GEN_ASSERT(type & 0, DML_F_STATUS_TYPE);
        return DML_F_STATUS_TYPE;
    default:
        GEN_ASSERT(sym_type & 0, DML_F_STATUS_SPECIAL);
        return DML_F_STATUS_SPECIAL;
    }
}

/* dml__f_sym_loop_check
 *     Whether placing symbol sym (a symbol's layer) on symbol layer lyrid
 *     would make a symbol contain itself: 0, or 44031. */
int dml__f_sym_loop_check(int lyrid, int sym)
{
    GEN_ASSERT(IS_FSYM(lyrid) && IS_FSYM(sym), DML_F_STATUS_ARG);
    if (sym == lyrid)
        return DML_F_STATUS_LOOP;
    bool derived = false;
    int symid = ENT_PARENT(lyrid);
    GEN_RAISE(dml__data_is_dependent(symid, &derived));
    if (!derived) {
        symid = ENT_PARENT(sym);
        GEN_RAISE(dml__data_is_dependent(symid, &derived));
    }
    if (derived && ENT_PTR(symid).stp->dep_orig_id == lyrid)
        return DML_F_STATUS_LOOP;
    const dml_lyr_struc *lyr = ENT_PTR(sym).lyr;
    const dml_f_struc *arr = (const dml_f_struc *)lyr->f;
    for (int k = 0; L_PTR(arr) && k < lyr->num_f; k++) {
        const dml_f_struc *f = &arr[k];
        int type = F_TYPE(f);
        if (F_DELETE(f) || F_SYM_TYPE(f) != DML_F_SYM_SPECIAL)
            continue;
        if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD && type != DML_F_TYPE_ARC)
            continue;
        if (!IS_FSYM(f->sym))
            continue;
        int status = dml__f_sym_loop_check(lyrid, f->sym);
        if (status != E_OK)
            return status;
    }
    return E_OK;
}

int dml_f_sip_repair_off = 0;

/* Repairs a copy of the contour: in place, else by contourizing it again
 * with accuracy 508, then 1,016. The repaired copy, or null when every way
 * fails. */
static int dml_f_sip_repaired(const mat_cont_struc *cont, mat_cont_struc **out_p)
{
    *out_p = nullptr;
    if (dml_f_sip_repair_off)
        return E_OK;
    mat_cont_struc *copy = nullptr;
    GEN_RAISE(mat__cont_dup(cont, &copy, __FILE__, __LINE__));
    char found = 0, fixed = 0;
    if (mat__sip_fix(&copy, &found, &fixed) == E_OK && fixed) {
        *out_p = copy;
        return E_OK;
    }
    static const int accuracies[] = {508, 1016};
    for (int accuracy : accuracies) {
        char sip_found = 1;
        if (mat__sip_repair(&copy, accuracy, &sip_found) == E_OK && !sip_found) {
            *out_p = copy;
            return E_OK;
        }
    }
    mat__cont_free(copy);
    return E_OK;
}

static int dml_f_sip_value = -1;

/* dml__f_sip_check
 *     During a self-intersection run, tests a surface's contour: a
 *     self-intersecting one is repaired ("sip_repair_input") or kept
 *     ("sip_enable_input"), else refused with 44042. Outside a run, and for
 *     other features, 0. */
int dml__f_sip_check(dml_f_struc *f, int lyrid)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    dml_f_sip_value = -1;
    if (!dml__f_sip_active() || F_TYPE(f) != DML_F_TYPE_SURFACE)
        return E_OK;
    char found = 0;
    GEN_RAISE(mat__sip_check(F_SURFACE_CONT(f), &found));
    if (!found)
        return E_OK;
    char name[LEN_NAME + 1] = "";
    if (IS_LYR(lyrid))
        dml__data_get_name(lyrid, name);
    gen__log_report("WARNING", "SIP at layer : %s", name);
    dml__f_sip_count(1);
    bool repair = false, accept = false;
    GEN_RAISE(dml__data_cfg_flag("sip_repair_input", &repair));
    GEN_RAISE(dml__data_cfg_flag("sip_enable_input", &accept));
    if (repair) {
        mat_cont_struc *fixed = nullptr;
        GEN_RAISE(dml_f_sip_repaired(F_SURFACE_CONT(f), &fixed));
        if (fixed) {
            mat__cont_free(F_SURFACE_CONT(f));
            F_SURFACE_CONT(f) = fixed;
            dml_f_sip_value = 1;
            return E_OK;
        }
    }
    if (!accept)
        return DML_F_STATUS_SIP;
    dml__f_sip_accept();
    dml_f_sip_value = 0;
    return E_OK;
}

/* dml__f_sip_value
 *     The ".sip" value the last validation decided: 1 repaired, 0 kept as
 *     it was, -1 none. */
int dml__f_sip_value(void)
{
    return dml_f_sip_value;
}

static void dml_f_arc_to_point_line(dml_f_struc *f)
{
    int32_t xc = f->f.arc.xc, yc = f->f.arc.yc;
    F_SET_TYPE(f, DML_F_TYPE_LINE);
    f->f.line.xs = f->f.line.xe = xc;
    f->f.line.ys = f->f.line.ye = yc;
}

/* Checks an arc; *lim gets its limits as it came. */
static int dml_f_check_arc(dml_f_struc *f, int32_t *sym, int strict, mat_limits_struc *lim_p)
{
    mat_limits_struc &lim = *lim_p;
    GEN_RAISE(dml__f_limits(f, &lim));
    if (lim.x_min > lim.x_max || lim.y_min > lim.y_max || !dml_f_limits_ok(lim))
        return DML_F_STATUS_ARC_LIM;
    const auto &a = f->f.arc;
    double r1 = std::hypot((double)a.xs - a.xc, (double)a.ys - a.yc);
    double r2 = std::hypot((double)a.xe - a.xc, (double)a.ye - a.yc);
    if ((int64_t)std::fabs(r1 - r2) > DML_F_MAX_RADII_DIFF)
        return DML_F_STATUS_RADII;
    if (a.xs == a.xe && a.ys == a.ye && a.xs == a.xc && a.ys == a.yc) {
        dml_f_arc_to_point_line(f);
        return E_OK;
    }
    /* A round arc much wider than its radius stays as it is, centre and all:
     * made a dot of its width grown by twice the radius, it would cover more
     * than the arc does, change its limits and be saved as a line. */
    if (F_SYM_TYPE(f) == DML_F_SYM_ROUND && *sym / 10 > r1)
        return E_OK;
    mat_dcurve_struc d = {{(double)a.xs, (double)a.ys},
                          {(double)a.xe, (double)a.ye},
                          {(double)a.xc, (double)a.yc},
                          F_ARC_CW(f) ? MAT_CURVE_CW : 0u};
    double r = 0;
    GEN_RAISE(mat__trans_dcurve_radius(&d, &r));
    f->f.arc.xc = (int32_t)d.pc.x;
    f->f.arc.yc = (int32_t)d.pc.y;
    if (!strict && F_SYM_TYPE(f) != DML_F_SYM_ROUND)
        F_SET_SYM_TYPE(f, DML_F_SYM_ROUND);
    return E_OK;
}

static int dml_f_check_text(int lyrid, dml_f_struc *f, dml_f_job_memo *m)
{
    if (!L_PTR(f->f.text.str))
        return DML_F_STATUS_NO_STR;
    int lyr_job = IS_LYR(lyrid) ? dml_f_memo_lyr_job(m) : NULL_DID;
    if (IS_LYR(lyrid) && !(IS_FNT(f->fntid) && dml_f_memo_job_of(m, f->fntid) == lyr_job)) {
        int32_t exists = 0;
        int fntid = NULL_DID;
        GEN_RAISE(dml__data_find(DML_ENT_TYPE_FNT, "standard", lyr_job, 0, &exists, &fntid));
        GEN_ASSERT(exists, DML_F_STATUS_ARG);
        f->fntid = fntid;
    }
    if (!IS_FNT(f->fntid))
        return DML_F_STATUS_FONT;
    const dml_f_text_param_struc *par = f->f.text.par;
    GEN_ASSERT(L_PTR (par), DML_F_STATUS_ARG);
    if (par->xsize < 1 || par->xsize > DML_MAX_COORD || par->ysize < 1 || par->ysize > DML_MAX_COORD)
        return DML_F_STATUS_TEXT_SIZE;
    if (F_TEXT_BAR(f)) {
        if ((par->bar_word & 7) != 0)
            GEN_ASSERT(0, DML_F_STATUS_ARG);
        return E_OK;
    }
    if (!(par->width_factor > 0))
        return DML_F_STATUS_WFACTOR;
    if (IS_LYR(lyrid) && dml_f_memo_job_of(m, f->fntid) != lyr_job)
        return DML_F_STATUS_FONT;
    return E_OK;
}

/* dml__f_check_norm with the jobs it asks for memoised; an arc whose check
 * leaves it as it came gives its limits in *lim_p (*lim_known_p set).
 * Inline in its two entries: a reader checks every record. */
[[gnu::always_inline]] static inline int dml_f_check_norm_do(int lyrid, dml_f_struc *f, int strict, dml_f_job_memo *m, mat_limits_struc *lim_p,
                               bool *lim_known_p)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    *lim_known_p = false;
    int32_t sym = f->sym;
    int type = F_TYPE(f);
    int sym_type = F_SYM_TYPE(f);
    /* a round symbol, or a square one off an arc, of a size in range passes */
    bool plain = (sym_type == DML_F_SYM_ROUND || (sym_type == DML_F_SYM_SQUARE && type != DML_F_TYPE_ARC)) &&
                 sym >= 0 && sym <= DML_F_MAX_SYM;
    if (!plain && !(type == DML_F_TYPE_ARC && sym_type != DML_F_SYM_ROUND && !strict)) {
        int status = dml__f_sym_check(type, sym_type, &sym);
        if (status != E_OK)
            return status;
    }
    if ((type == DML_F_TYPE_LINE || type == DML_F_TYPE_PAD || type == DML_F_TYPE_ARC) &&
        sym_type == DML_F_SYM_SPECIAL && IS_LYR(lyrid)) {
        if (dml_f_job_of(sym) != dml_f_memo_lyr_job(m))
            return DML_F_STATUS_SIZE;
        if (IS_FSYM(lyrid)) {
            int status = dml__f_sym_loop_check(lyrid, sym);
            if (status != E_OK)
                return status;
        }
    }
    int status = E_OK;
    switch (type) {
    case DML_F_TYPE_LINE: {
        const auto &l = f->f.line;
        if (!dml_f_coord_ok(l.xs) || !dml_f_coord_ok(l.ys) || !dml_f_coord_ok(l.xe) || !dml_f_coord_ok(l.ye))
            return DML_F_STATUS_COORD;
        break;
    }
    case DML_F_TYPE_PAD:
        if (!dml_f_coord_ok(f->f.pad.x) || !dml_f_coord_ok(f->f.pad.y))
            return DML_F_STATUS_COORD;
        break;
    case DML_F_TYPE_ARC: {
        const auto &a = f->f.arc;
        if (!dml_f_coord_ok(a.xs) || !dml_f_coord_ok(a.ys) || !dml_f_coord_ok(a.xe) || !dml_f_coord_ok(a.ye) ||
            !dml_f_coord_ok(a.xc) || !dml_f_coord_ok(a.yc))
            return DML_F_STATUS_COORD;
        const dml_f_struc was = *f;
        status = dml_f_check_arc(f, &sym, strict, lim_p);
        *lim_known_p = status == E_OK && sym == was.sym && f->word == was.word &&
                       std::memcmp(&f->f.arc, &was.f.arc, sizeof was.f.arc) == 0;
        break;
    }
    case DML_F_TYPE_SURFACE: {
        mat_cont_struc *cont = f->f.surface.cont;
        if (!L_PTR(cont))
            return DML_F_STATUS_CONT;
        mat_cont_kind kind = UNDEF_C;
        GEN_RAISE(mat__cont_type(cont, &kind));
        if (kind == EMPTY_C)
            return DML_F_STATUS_CONT;
        mat_limits_struc lim;
        GEN_RAISE(mat__cont_limits(cont, &lim));
        if (!dml_f_limits_ok(lim))
            return DML_F_STATUS_COORD;
        break;
    }
    case DML_F_TYPE_TEXT:
        if (!dml_f_coord_ok(f->f.text.x) || !dml_f_coord_ok(f->f.text.y))
            return DML_F_STATUS_COORD;
        status = dml_f_check_text(lyrid, f, m);
        break;
    default:
        GEN_ASSERT(0, DML_F_STATUS_TYPE);
        return DML_F_STATUS_TYPE;
    }
    if (status != E_OK)
        return status;
    /* stored only when it changed: the caller copies the record next, and
     * a copy read just after a store to part of it waits for the store */
    if (f->sym != sym)
        f->sym = sym;
    /* only a surface can be self-intersecting */
    if (type == DML_F_TYPE_SURFACE)
        GEN_RAISE(dml__f_sip_check(f, lyrid));
    else
        dml_f_sip_value = -1;
    return E_OK;
}

/* dml__f_check_norm
 *     Validates a record for layer lyrid (-1: no layer) and repairs what it
 *     can. strict refuses arcs whose symbol is not round; otherwise such an
 *     arc is made round. 0 or a status of dml_f; a refused record may be
 *     partly repaired. */
int dml__f_check_norm(int lyrid, dml_f_struc *f, int strict)
{
    dml_f_job_memo m = {lyrid, 0, NULL_DID, NULL_DID, NULL_DID};
    mat_limits_struc lim;
    bool lim_known = false;
    GEN_RAISE(dml_f_check_norm_do(lyrid, f, strict, &m, &lim, &lim_known));
    return E_OK;
}

/* dml__f_check_norm_read
 *     dml__f_check_norm (not strict) for a record of the layer a reader
 *     fills, the jobs it asks for kept from record to record; *lim_known_p
 *     set when *lim_p holds the limits the check found for the record as it
 *     leaves it. */
int dml__f_check_norm_read(dml_f_read_struc *rd, dml_f_struc *f, mat_limits_struc *lim_p, int *lim_known_p)
{
    GEN_ASSERT(L_PTR (rd) && L_PTR (lim_p) && L_PTR (lim_known_p), DML_F_STATUS_ARG);
    bool known = false;
    GEN_RAISE(dml_f_check_norm_do(rd->lyrid, f, 0, &rd->jobs, lim_p, &known));
    *lim_known_p = known;
    return E_OK;
}

/* dml__f_check
 *     dml__f_check_norm in strict mode. */
int dml__f_check(int lyrid, dml_f_struc *f)
{
    return dml__f_check_norm(lyrid, f, 1);
}
