/* dml_f_resize.cpp
 *     Size changes of single feature records: growing or shrinking by a
 *     delta, scaling the symbol size or the covered area, stretching by x and
 *     y amounts, giving a feature another symbol and turning a pad into a
 *     slot. A standard special symbol becomes the standard symbol of the new
 *     size, a user symbol its resized copy; enlargements that cannot be made
 *     are warned about with the amount in mils and microns. The caller writes
 *     the record back. */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define UNITS_PER_MIL 10160.0
#define UNITS_PER_MICRON 400.0

static void dml_resize_warn(const dml_f_struc *f, int delta)
{
    gen__log_report("WARNING", "%s (%.2fmil / %.2fmicron) %s #%d\n", "Illegal enlargement", delta / UNITS_PER_MIL,
                    delta / UNITS_PER_MICRON, "for feature", F_IND(f) + 1);
}

static void dml_stretch_warn(const dml_f_struc *f, int dx, int dy)
{
    gen__log_report("WARNING", "%s (%.2f %.2f mil / %.2f %.2f micron) %s #%d\n", "Illegal stretch (X Y)",
                    dx / UNITS_PER_MIL, dy / UNITS_PER_MIL, dx / UNITS_PER_MICRON, dy / UNITS_PER_MICRON,
                    "for feature", F_IND(f) + 1);
}

/* The job a special symbol layer belongs to. */
static int dml_resize_sym_job(int sym)
{
    return ENT_PARENT(ENT_PARENT(sym));
}

/* The symbol of a standard record, got or made in the job; named in
 * microns, which keep sizes on the 0.1 micron grid exact. */
static int dml_resize_struc_sym(int jobid, const sym_struc *struc, int *sym_type_p, int *sym_p)
{
    char name[LEN_PATH + 1];
    GEN_RAISE(dml__fsymlib_struc_to_name(struc, 1, name));
    GEN_RAISE(dml__fsym_get_by_name(jobid, name, 1, 0, sym_type_p, sym_p));
    return E_OK;
}

/* A round or square size that is no longer than the largest symbol. */
static int dml_resize_size_check(long long n, int32_t *size_p)
{
    if (n < 0)
        n = 0;
    if (n > DML_F_MAX_SYM)
        return DML_F_STATUS_SIZE;
    *size_p = (int32_t)n;
    return E_OK;
}

/* A round or square size grown by delta: 0 stays 0, clamped at 0. */
static int dml_resize_size(dml_f_struc *f, int delta, int metric)
{
    int32_t size = f->sym;
    if (metric)
        GEN_RAISE(dml__data_snap_metric(&size));
    if (size == 0) {
        f->sym = 0;
        return E_OK;
    }
    return dml_resize_size_check((long long)size + delta, &f->sym);
}

/* The move of a resized TRIANGLE pad that keeps its tip in place. */
static void dml_resize_triangle_move(dml_f_struc *f, int old_base, int delta, int new_base, double theta_deg)
{
    if (F_TYPE(f) != DML_F_TYPE_PAD || theta_deg < -1e-6)
        return;
    double c = (old_base + delta - new_base) / 2.0;
    double t = theta_deg * M_PI / 180.0;
    f->f.pad.x += (int)(-c * std::sin(t));
    f->f.pad.y += (int)(-c * std::cos(t));
}

/* A feature of a special symbol grown by delta. */
static int dml_resize_special(dml_f_struc *f, int delta, int struc_flag, int metric)
{
    GEN_ASSERT(F_SYM_TYPE(f) == DML_F_SYM_SPECIAL || (0), DML_F_STATUS_SPECIAL);
    const int sym = f->sym;
    GEN_ASSERT(IS_LYR (sym), DML_F_STATUS_NOT_LYR);
    const int jobid = dml_resize_sym_job(sym);
    char is_std = 0;
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    GEN_RAISE(dml__fsymlib_lyr_struc(sym, &is_std, &struc));
    if (is_std) {
        if (metric)
            GEN_RAISE(dml__fsymlib_struc_snap_metric(&struc));
        const int old_base = struc.u.triangle.base;
        int st = dml__fsymlib_struc_resize(&struc, delta, struc_flag ? 1 : 0);
        if (st == DML_FSYMLIB_STATUS_SIZE) {
            dml_resize_warn(f, delta);
            return DML_FSYM_STATUS_STRETCH;
        }
        GEN_RAISE(st);
        int sym_type = DML_F_SYM_SPECIAL, new_sym = sym;
        GEN_RAISE(dml_resize_struc_sym(jobid, &struc, &sym_type, &new_sym));
        F_SET_SYM_TYPE(f, sym_type);
        f->sym = new_sym;
        /* a pad at a free angle is not moved and keeps its angle */
        if (struc.type == DML_FSYMLIB_TYPE_TRIANGLE && F_ORIENT(f) != DML_F_ORIENT_FREE)
            dml_resize_triangle_move(f, old_base, delta, struc.u.triangle.base, F_ORIENT(f) * 90.0);
        return E_OK;
    }
    int new_sym = NULL_DID;
    int st = dml__fsym_resize(DML_F_SYM_SPECIAL, sym, jobid, delta, &new_sym);
    if (st == DML_FSYM_STATUS_STRETCH) {
        dml_resize_warn(f, delta);
        return DML_FSYM_STATUS_STRETCH;
    }
    GEN_RAISE(st);
    if (new_sym != NULL_DID)
        f->sym = new_sym;
    return E_OK;
}

/* dml__f_resize_by
 *     Grows (delta > 0) or shrinks a record: surfaces by delta / 2 on every
 *     side, texts through their width factor, symbols by delta. *new_sym_p
 *     (when given) takes the resulting symbol word. */
int dml__f_resize_by(dml_f_struc *f, int delta, int *new_sym_p, int struc_flag, int metric)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE(f) < DML_F_TYPES_LEN || (F_TYPE(f) & 0), DML_F_STATUS_ARG);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_SURFACE: {
        if (delta / 2 == 0)
            break;
        GEN_ASSERT(L_PTR (F_SURFACE_CONT (f)) && C_LEGAL_CP (F_SURFACE_CONT (f)), DML_F_STATUS_CONT);
        unsigned char ok = 0;
        GEN_RAISE(mat__cont_resize(&F_SURFACE_CONT(f), delta / 2, &ok));
        if (!ok)
            dml_resize_warn(f, delta);
        GEN_ASSERT((L_PTR (F_SURFACE_CONT (f))), DML_F_STATUS_ARG);
        break;
    }
    case DML_F_TYPE_TEXT: {
        dml_f_text_param_struc *par = F_TEXT_PARAM(f);
        GEN_ASSERT(L_PTR (par), DML_F_STATUS_ARG);
        double old_wf = par->width_factor;
        double new_wf = old_wf + delta * (1.0 / 121920.0);
        par->width_factor = new_wf;
        if (old_wf != 0) {
            par->xsize = (int32_t)std::round(par->xsize * (new_wf / old_wf));
            par->ysize = (int32_t)std::round(par->ysize * (new_wf / old_wf));
        }
        break;
    }
    default:
        if (F_SYM_TYPE(f) == DML_F_SYM_ROUND || F_SYM_TYPE(f) == DML_F_SYM_SQUARE)
            GEN_RAISE(dml_resize_size(f, delta, metric));
        else
            GEN_RAISE(dml_resize_special(f, delta, struc_flag, metric));
        if (L_PTR(new_sym_p))
            *new_sym_p = f->sym;
    }
    return E_OK;
}

/* dml__f_resize
 *     dml__f_resize_by with the struc-resize flag and no metric flag. */
int dml__f_resize(dml_f_struc *f, int delta, int *new_sym_p)
{
    GEN_RAISE(dml__f_resize_by(f, delta, new_sym_p, 1, 0));
    return E_OK;
}

/* dml__f_resize_plain, dml__f_resize_metric
 *     dml__f_resize_by with the struc-resize flag 0, and 1 with the metric
 *     flag. */
int dml__f_resize_plain(dml_f_struc *f, int delta, int *new_sym_p)
{
    GEN_RAISE(dml__f_resize_by(f, delta, new_sym_p, 0, 0));
    return E_OK;
}

int dml__f_resize_metric(dml_f_struc *f, int delta, int *new_sym_p, int metric)
{
    GEN_RAISE(dml__f_resize_by(f, delta, new_sym_p, 1, metric));
    return E_OK;
}

/* dml__f_scale_sym
 *     A round or square size times the factor, rounded half away from
 *     zero; surfaces, texts and special symbols are left. */
int dml__f_scale_sym(dml_f_struc *f, double scale)
{
    GEN_ASSERT((L_PTR (f) && scale >= 0.0), DML_F_STATUS_ARG);
    int type = F_TYPE(f);
    if (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT)
        return E_OK;
    GEN_ASSERT(type < DML_F_TYPES_LEN || (F_TYPE (f) & 0), DML_F_STATUS_TYPE);
    if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL)
        return E_OK;
    double size = std::round((double)f->sym * scale);
    if (size < 0 || size > DML_F_MAX_SYM)
        return DML_F_STATUS_SIZE;
    f->sym = (int32_t)size;
    return E_OK;
}

/* dml__f_scale_area
 *     Resizes a pad or surface so that the area it covers grows by the
 *     factor; lines, arcs and texts are left. */
int dml__f_scale_area(dml_f_struc *f, double factor, int metric)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    GEN_ASSERT(F_TYPE(f) < DML_F_TYPES_LEN || (F_TYPE(f) & 0), DML_FSYM_STATUS_ARG);
    int delta = 0;
    const double k = std::sqrt(factor) - 1.0;
    mat_cont_struc *cont = nullptr;
    if (F_TYPE(f) == DML_F_TYPE_PAD && F_SYM_TYPE(f) != DML_F_SYM_SPECIAL) {
        int32_t size = f->sym;
        if (metric)
            GEN_RAISE(dml__data_snap_metric(&size));
        delta = (int)(k * size);
    } else if (F_TYPE(f) == DML_F_TYPE_PAD) {
        char is_std = 0;
        sym_struc struc;
        std::memset(&struc, 0, sizeof(struc));
        GEN_RAISE(dml__fsymlib_lyr_struc(f->sym, &is_std, &struc));
        if (is_std && (struc.type == DML_FSYMLIB_TYPE_BFR || struc.type == DML_FSYMLIB_TYPE_BFS)) {
            if (metric)
                GEN_RAISE(dml__fsymlib_struc_snap_metric(&struc));
            delta = (int)(k * struc.u.bfr.size);
        } else if (is_std && struc.type == DML_FSYMLIB_TYPE_MORIE) {
            return E_OK;
        } else {
            GEN_RAISE(dml__fglobal_f_to_cont(f->sym, f, &cont));
        }
    } else if (F_TYPE(f) == DML_F_TYPE_SURFACE) {
        GEN_RAISE(mat__cont_dup(F_SURFACE_CONT(f), &cont, __FILE__, __LINE__));
    } else {
        return E_OK;
    }
    if (L_PTR(cont)) {
        int st = mat__cont_area_resize(cont, factor, &delta);
        mat__cont_free(cont);
        GEN_RAISE(st);
    }
    if (delta == 0)
        return E_OK;
    int st = dml__f_resize_metric(f, delta, nullptr, metric);
    if (st == DML_FSYM_STATUS_STRETCH)
        return st;
    GEN_RAISE(st);
    return E_OK;
}

/* dml__f_stretch
 *     Stretches a feature by dx in x and dy in y: surfaces through their
 *     contour, round and square sizes evenly when dx and dy nearly agree,
 *     else into an ELLIPSE or RECT standard symbol; special symbols through
 *     the symbol library or the symbol module. */
int dml__f_stretch(dml_f_struc *f, int jobid, int dx, int dy, int *changed_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (changed_p), DML_F_STATUS_ARG);
    *changed_p = 0;
    if (std::abs(dx) <= 1 && std::abs(dy) < 2)
        return E_OK;
    switch (F_TYPE(f)) {
    case DML_F_TYPE_SURFACE: {
        unsigned char ok = 0;
        GEN_RAISE(mat__cont_resize_hi_prec(&F_SURFACE_CONT(f), dx / 2, dy / 2, &ok));
        if (!ok)
            dml_stretch_warn(f, dx, dy);
        GEN_ASSERT((L_PTR (F_SURFACE_CONT (f))), DML_F_STATUS_ARG);
        *changed_p = ok ? 1 : 0;
        return E_OK;
    }
    case DML_F_TYPE_TEXT:
        return E_OK;
    default:
        GEN_ASSERT(F_TYPE(f) < DML_F_TYPES_LEN || (F_TYPE(f) & 0), DML_F_STATUS_ARG);
    }
    if (F_SYM_TYPE(f) == DML_F_SYM_ROUND || F_SYM_TYPE(f) == DML_F_SYM_SQUARE) {
        GEN_ASSERT((jobid != NULL_DID), DML_F_STATUS_ARG);
        const int size = f->sym;
        if (std::abs(dx - dy) < 1016 && std::abs(dx - dy) < size / 10.0) {
            if (int st = dml_resize_size_check((long long)size + (dx + dy) / 2, &f->sym); st != E_OK)
                return st;
        } else {
            sym_struc struc;
            std::memset(&struc, 0, sizeof(struc));
            struc.type = F_SYM_TYPE(f) == DML_F_SYM_ROUND ? DML_FSYMLIB_TYPE_ELLIPSE : DML_FSYMLIB_TYPE_RECT;
            struc.u.rect.width = size + dx;
            struc.u.rect.height = size + dy;
            int sym_type = 0, sym = 0;
            GEN_RAISE(dml_resize_struc_sym(jobid, &struc, &sym_type, &sym));
            F_SET_SYM_TYPE(f, sym_type);
            f->sym = sym;
        }
        *changed_p = 1;
        return E_OK;
    }
    char is_std = 0;
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    GEN_RAISE(dml__fsymlib_lyr_struc(f->sym, &is_std, &struc));
    int sym_type = DML_F_SYM_SPECIAL, sym = NULL_DID, st = E_OK;
    if (is_std) {
        st = dml__fsymlib_struc_stretch(&struc, jobid, dx, dy, 508, &sym_type, &sym);
        if (st == E_OK && sym == -1)
            st = dml_resize_struc_sym(jobid, &struc, &sym_type, &sym);
        if (st == DML_FSYMLIB_STATUS_SIZE)
            st = DML_FSYM_STATUS_STRETCH;
    } else {
        st = dml__fsym_stretch(DML_F_SYM_SPECIAL, f->sym, jobid, dx, dy, &sym_type, &sym);
    }
    if (st == DML_FSYM_STATUS_STRETCH) {
        dml_stretch_warn(f, dx, dy);
        return st;
    }
    GEN_RAISE(st);
    F_SET_SYM_TYPE(f, sym_type);
    f->sym = sym;
    *changed_p = 1;
    return E_OK;
}

/* dml__f_surf_resize
 *     A surface resized by x in width and y in height (each split over both
 *     sides); a second method is tried when the first fails and both halves
 *     grow. */
int dml__f_surf_resize(dml_f_struc *f, int x, int y, int mode)
{
    GEN_RAISE(dml__f_surf_resize_op(f, x, y, nullptr, mode));
    return E_OK;
}

/* dml__f_surf_resize_op
 *     As dml__f_surf_resize, the general resize taking the resize operation
 *     (none: plain). 44023 when the surface cannot be resized. */
int dml__f_surf_resize_op(dml_f_struc *f, int x, int y, const mat_poly_filter_struc *op, int mode)
{
    GEN_ASSERT(L_PTR (f) && F_TYPE (f) == DML_F_TYPE_SURFACE, DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR (F_SURFACE_CONT (f)) && C_LEGAL_CP (F_SURFACE_CONT (f)), DML_F_STATUS_CONT);
    const int hx = x / 2, hy = y / 2;
    if (hx == 0 && hy == 0 && mode == 0 && !L_PTR(op))
        return E_OK;
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(mat__cont_dup(F_SURFACE_CONT(f), &cont, __FILE__, __LINE__));
    unsigned char ok = 0;
    int st = mat__cont_resize_xy(&cont, hx, hy, op, 1, &ok);
    if ((st != E_OK || !ok) && hx > 0 && hy > 0) {
        if (L_PTR(cont))
            mat__cont_free(cont);
        cont = nullptr;
        GEN_RAISE(mat__cont_dup(F_SURFACE_CONT(f), &cont, __FILE__, __LINE__));
        st = mat__cont_resize_xy_alt(&cont, hx, hy, 1, &ok);
    }
    if (st != E_OK || !ok) {
        if (L_PTR(cont))
            mat__cont_free(cont);
        return DML_F_STATUS_SURF_GONE;
    }
    GEN_ASSERT((L_PTR (cont)), DML_F_STATUS_ARG);
    mat__cont_free(F_SURFACE_CONT(f));
    F_SURFACE_CONT(f) = cont;
    return E_OK;
}

/* dml__f_sym_change
 *     Gives a line, pad or arc another symbol; a feature of a derived
 *     special symbol keeps the derivation (resize offset and rotation). */
int dml__f_sym_change(dml_f_struc *f, int units, int sym_type, int sym)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    if (F_TYPE(f) == DML_F_TYPE_SURFACE)
        return DML_F_STATUS_SURFACE_SYM;
    if (F_TYPE(f) == DML_F_TYPE_TEXT)
        return DML_F_STATUS_TEXT_SYM;
    int32_t word = sym;
    GEN_RAISE(dml__f_sym_check(F_TYPE(f), sym_type, &word));
    if (F_SYM_TYPE(f) != DML_F_SYM_SPECIAL) {
        F_SET_SYM_TYPE(f, sym_type);
        f->sym = word;
        return E_OK;
    }
    const int old = f->sym;
    const int jobid = dml_resize_sym_job(old);
    int dependent = 0, orig = NULL_DID, orig_type = 0, offset = 0;
    double rotation = 0;
    GEN_RAISE(dml__data_dependent_get(ENT_PARENT(old), &dependent, &orig, &orig_type, &offset, &rotation));
    F_SET_SYM_TYPE(f, sym_type);
    f->sym = word;
    if (!dependent)
        return E_OK;
    if (offset != 0)
        GEN_RAISE(dml__f_resize_by(f, offset, nullptr, 1, 0));
    if (rotation != 0)
        GEN_RAISE(dml__f_pad_rotate(jobid, units, f, rotation, F_SYM_TYPE(f), f->sym));
    return E_OK;
}

/* dml__f_line_shift
 *     Moves a line by d along its own direction. */
int dml__f_line_shift(dml_f_struc *f, int d)
{
    GEN_ASSERT(L_PTR (f) && F_TYPE (f) == DML_F_TYPE_LINE, DML_F_STATUS_ARG);
    double lx = (double)f->f.line.xe - f->f.line.xs, ly = (double)f->f.line.ye - f->f.line.ys;
    double len = std::hypot(lx, ly);
    double ux = len > 0 ? lx / len : 0, uy = len > 0 ? ly / len : 0;
    double nlen = ux * ux + uy * uy;
    GEN_ASSERT((0.98 <= nlen && nlen <= 1.02), DML_F_STATUS_ARG);
    double prev = lx * lx + ly * ly;
    int mx = (int)(ux * d), my = (int)(uy * d);
    f->f.line.xs += mx, f->f.line.ys += my, f->f.line.xe += mx, f->f.line.ye += my;
    double post = std::pow((double)f->f.line.xe - f->f.line.xs, 2) + std::pow((double)f->f.line.ye - f->f.line.ys, 2);
    GEN_ASSERT((std::abs(prev - post) < (prev / 50) || prev == 0), DML_F_STATUS_ARG);
    return E_OK;
}

/* dml__f_atr_text_set
 *     Gives a feature the text attribute of that name. */
int dml__f_atr_text_set(int lyrid, int f_ind, const char *atr_name, const char *text)
{
    GEN_ASSERT((IS_LYR (lyrid) && f_ind >= 0), DML_F_STATUS_ARG);
    GEN_ASSERT(L_PTR (atr_name) && L_PTR (text), DML_F_STATUS_ARG);
    GEN_RAISE(dml__fatr_set_str(lyrid, f_ind, atr_name, nullptr, text));
    return E_OK;
}

/* dml__f_pad_to_slot
 *     Adds a round line of the given size through a pad, length long at the
 *     angle (degrees), shifted along itself, with the pad's attributes and
 *     the drill text as its ".drill" attribute. */
int dml__f_pad_to_slot(int lyrid, const dml_f_struc *f_p, int length, int shift, double angle, int dcode,
                       const char *drill, int sym, dml_f_online_struc *online)
{
    GEN_ASSERT(L_PTR (f_p) && (F_TYPE (f_p) == DML_F_TYPE_PAD), DML_F_STATUS_ARG);
    dml_f_struc line;
    std::memset(&line, 0, sizeof(line));
    F_SET_TYPE(&line, DML_F_TYPE_LINE);
    F_SET_SYM_TYPE(&line, DML_F_SYM_ROUND);
    line.sym = sym;
    F_SET_DCODE(&line, dcode & DML_F_MAX_DCODE);
    F_SET_POLARITY(&line, F_POLARITY(f_p));
    F_SET_MIRROR(&line, F_MIRROR(f_p));
    line.ind = -1;
    const int h = length / 2;
    const double t = angle * M_PI / 180.0;
    const int dx = (int)(h * std::cos(t)), dy = (int)(h * std::sin(t));
    line.f.line = {f_p->f.pad.x - dx, f_p->f.pad.y - dy, f_p->f.pad.x + dx, f_p->f.pad.y + dy};
    if (shift != 0)
        GEN_RAISE(dml__f_line_shift(&line, shift));
    int ind = -1;
    GEN_RAISE(dml__f_add(lyrid, &line, &ind, online));
    if (F_IND(f_p) >= 0)
        GEN_RAISE(dml__fatr_copy_f(lyrid, F_IND(f_p), ind));
    if (L_PTR(drill))
        GEN_RAISE(dml__f_atr_text_set(lyrid, ind, ".drill", drill));
    return E_OK;
}

/* dml__f_special_pad_resize
 *     A pad of a standard special symbol (or of a symbol derived from one)
 *     takes the standard symbol grown by delta; a derived pad is then turned
 *     by the derivation's rotation. Other symbols are left, *changed_p 0. */
int dml__f_special_pad_resize(dml_f_struc *f, int delta, int *changed_p, int metric)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (changed_p), DML_F_STATUS_ARG);
    GEN_ASSERT((F_TYPE (f) == DML_F_TYPE_PAD), DML_F_STATUS_ARG);
    GEN_ASSERT((F_SYM_TYPE (f) == DML_F_SYM_SPECIAL), DML_F_STATUS_ARG);
    GEN_ASSERT((delta != 0), DML_F_STATUS_ARG);
    GEN_ASSERT((*changed_p == FALSE), DML_F_STATUS_ARG);
    const int jobid = dml_resize_sym_job(f->sym);
    int dependent = 0, orig = NULL_DID, orig_type = 0, offset = 0;
    double rotation = 0;
    GEN_RAISE(dml__data_dependent_get(ENT_PARENT(f->sym), &dependent, &orig, &orig_type, &offset, &rotation));
    int base = f->sym;
    if (dependent) {
        if (orig_type != DML_F_SYM_SPECIAL)
            return E_OK;
        base = orig;
    } else {
        rotation = 0;
    }
    char is_std = 0;
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    GEN_RAISE(dml__fsymlib_lyr_struc(base, &is_std, &struc));
    if (!is_std)
        return E_OK;
    if (metric)
        GEN_RAISE(dml__fsymlib_struc_snap_metric(&struc));
    GEN_RAISE(dml__fsymlib_struc_resize(&struc, delta, 1));
    *changed_p = TRUE;
    int sym_type = DML_F_SYM_SPECIAL, sym = base;
    GEN_RAISE(dml_resize_struc_sym(jobid, &struc, &sym_type, &sym));
    F_SET_SYM_TYPE(f, sym_type);
    f->sym = sym;
    if (rotation != 0)
        GEN_RAISE(dml__f_pad_rotate(jobid, 0, f, rotation, sym_type, sym));
    return E_OK;
}

/* dml__f_scale_size
 *     The symbol size times the factor: round and square sizes rounded to
 *     the symbol precision, a standard special symbol (also one turned by its
 *     name's suffix) through its scaled parameters. Surfaces and texts are
 *     left. 44040 for a factor that is not above 0; 42003 (no report) for a
 *     special symbol that is not standard. */
int dml__f_scale_size(dml_f_struc *f, double factor, int metric)
{
    GEN_ASSERT(L_PTR (f), DML_F_STATUS_ARG);
    if (!(factor > 0))
        return DML_F_STATUS_SCALE;
    const int type = F_TYPE(f);
    if (type == DML_F_TYPE_SURFACE || type == DML_F_TYPE_TEXT)
        return E_OK;
    GEN_ASSERT(type < DML_F_TYPES_LEN || (F_TYPE (f) & 0), DML_F_STATUS_ARG);
    if (F_SYM_TYPE(f) == DML_F_SYM_ROUND || F_SYM_TYPE(f) == DML_F_SYM_SQUARE) {
        int32_t size = f->sym;
        if (metric)
            GEN_RAISE(dml__data_snap_metric(&size));
        const int scaled = dml__fsym_round_size((int)(size * factor));
        GEN_RAISE(dml_resize_size_check(scaled, &f->sym));
        return E_OK;
    }
    GEN_ASSERT(F_SYM_TYPE(f) == DML_F_SYM_SPECIAL || (F_SYM_TYPE (f) & 0), DML_F_STATUS_SPECIAL);
    const int jobid = dml_resize_sym_job(f->sym);
    char base[LEN_PATH + 1] = "";
    double rotation = 0;
    int has_base = 0;
    GEN_RAISE(dml__fsym_base(f->sym, 0, base, &has_base, nullptr, &rotation, nullptr));
    if (!has_base)
        GEN_RAISE(dml__fsym_get_name(base, 0, DML_F_SYM_SPECIAL, f->sym));
    int is_std = 0;
    GEN_RAISE(dml__fsymlib_is_std_name(base, &is_std));
    if (!is_std)
        return DML_FSYMLIB_STATUS_NAME;
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    GEN_RAISE(dml__fsymlib_name_to_struc(base, 0, &struc));
    if (metric)
        GEN_RAISE(dml__fsymlib_struc_snap_metric(&struc));
    GEN_RAISE(dml__fsymlib_struc_scale(&struc, factor));
    int sym_type = DML_F_SYM_SPECIAL, sym = NULL_DID;
    GEN_RAISE(dml_resize_struc_sym(jobid, &struc, &sym_type, &sym));
    int new_sym_type = sym_type, new_sym = sym;
    if (rotation != 0)
        GEN_RAISE(dml__fsym_rotate(sym_type, sym, rotation, 0, jobid, &new_sym_type, &new_sym));
    GEN_ASSERT((new_sym_type == DML_F_SYM_SPECIAL), DML_F_STATUS_ARG);
    f->sym = new_sym;
    return E_OK;
}

/* dml__f_stretch_pad
 *     Stretches a pad's symbol by dx and dy: a standard special symbol
 *     through the symbol library, a round or square size only evenly.
 *     Anything else: *changed_p 0 and 44007. 44040 for no stretch at all. */
int dml__f_stretch_pad(dml_f_struc *f, int dx, int dy, int *changed_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (changed_p), DML_F_STATUS_ARG);
    *changed_p = 0;
    if (dx == 0 && dy == 0)
        return DML_F_STATUS_SCALE;
    if (F_TYPE(f) != DML_F_TYPE_PAD)
        return DML_F_STATUS_SPECIAL;
    if (F_SYM_TYPE(f) == DML_F_SYM_ROUND || F_SYM_TYPE(f) == DML_F_SYM_SQUARE) {
        if (dx != dy)
            return DML_F_STATUS_SPECIAL;
        const int grown = dml__fsym_round_size((int)std::min<long long>((long long)f->sym + dx, INT32_MAX));
        GEN_RAISE(dml_resize_size_check(grown, &f->sym));
        *changed_p = 1;
        return E_OK;
    }
    char is_std = 0;
    sym_struc struc;
    std::memset(&struc, 0, sizeof(struc));
    if (F_SYM_TYPE(f) == DML_F_SYM_SPECIAL)
        GEN_RAISE(dml__fsymlib_lyr_struc(f->sym, &is_std, &struc));
    if (!is_std)
        return DML_F_STATUS_SPECIAL;
    const int jobid = dml_resize_sym_job(f->sym);
    int sym_type = DML_F_SYM_SPECIAL, sym = NULL_DID;
    GEN_RAISE(dml__fsymlib_struc_stretch(&struc, jobid, dx, dy, 0, &sym_type, &sym));
    if (sym_type == DML_F_SYM_SPECIAL && sym == -1)
        GEN_RAISE(dml_resize_struc_sym(jobid, &struc, &sym_type, &sym));
    if (sym_type == DML_F_SYM_SPECIAL && sym == f->sym)
        return E_OK;
    GEN_ASSERT((sym_type == DML_F_SYM_SPECIAL), DML_F_STATUS_ARG);
    f->sym = sym;
    *changed_p = 1;
    return E_OK;
}
