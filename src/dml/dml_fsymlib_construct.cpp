/* dml_fsymlib_construct.cpp
 *     The symbol that draws a group of shapes: a standard symbol when their
 *     merged outline is recognised (placed at an angle and offset), else a
 *     special symbol of the job with the same outline (a construct), else a
 *     new construct holding the outline as one surface. */
#include "dml.h"
#include "dml_f_shape_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#define CONSTRUCT_FILL_BRUSH 5080
#define CONSTRUCT_LINE_MIN 10

static int cons_report(const char *cond, int line)
{
    gen__log_report("INTERNAL", "(%s) at %s %d\n", cond, __FILE__, line);
    return DML_FSYMLIB_STATUS_ARG;
}
#define CONS_CHECK(c)                                                                                         \
    do {                                                                                                      \
        if (!(c))                                                                                             \
            return cons_report(#c, __LINE__);                                                                 \
    } while (0)

/* ---- The list of constructs ---- */

/* dml__fsymlib_constructs_free
 *     Frees the outlines of every entry and the array. */
int dml__fsymlib_constructs_free(dml_fsymlib_constructs_struc *constructs)
{
    CONS_CHECK(L_PTR(constructs));
    for (int i = 0; i < constructs->num; i++) {
        if (constructs->c[i].grown)
            mat__cont_free(constructs->c[i].grown);
        if (constructs->c[i].shrunk)
            mat__cont_free(constructs->c[i].shrunk);
    }
    if (constructs->c)
        GEN_FREE(constructs->c);
    constructs->c = nullptr;
    constructs->num = constructs->alloc = 0;
    return E_OK;
}

/* dml__fsymlib_constructs_add
 *     Adds the symbol of a layer that holds exactly one feature, a surface;
 *     a layer whose outline cannot be grown or shrunk is left out. */
int dml__fsymlib_constructs_add(const char *name, dml_fsymlib_constructs_struc *constructs, int tol, int sym_lyr)
{
    (void)name;
    CONS_CHECK(L_PTR(constructs));
    int count = 0;
    GEN_RAISE(dml__f_count(sym_lyr, &count));
    if (count != 1)
        return E_OK;
    int state = 0, ind = -1;
    if (!dml__f_next_ind(sym_lyr, 0, &state, nullptr, &ind))
        return E_OK;
    const dml_f_struc *f = DML_LYR_F(dml_table[sym_lyr].ptr.lyr) + ind;
    if (F_TYPE(f) != DML_F_TYPE_SURFACE || !L_PTR(F_SURFACE_CONT(f)))
        return E_OK;
    dml_fsymlib_construct_struc e;
    std::memset(&e, 0, sizeof e);
    e.sym = sym_lyr;
    GEN_RAISE(mat__cont_limits(F_SURFACE_CONT(f), &e.box));
    GEN_RAISE(mat__cont_dup(F_SURFACE_CONT(f), &e.grown, __FILE__, __LINE__));
    unsigned char ok = 0;
    int status = mat__cont_resize(&e.grown, tol, &ok);
    if (status == E_OK && ok && L_PTR(e.grown)) {
        status = mat__cont_dup(e.grown, &e.shrunk, __FILE__, __LINE__);
        if (status == E_OK)
            status = mat__cont_resize(&e.shrunk, -2 * tol, &ok);
    }
    if (status != E_OK || !ok || !L_PTR(e.grown) || !L_PTR(e.shrunk)) {
        if (e.grown)
            mat__cont_free(e.grown);
        if (e.shrunk)
            mat__cont_free(e.shrunk);
        return E_OK;
    }
    if (constructs->num >= constructs->alloc) {
        int step = std::min(1000000, std::max(100, constructs->alloc));
        auto *grown = (dml_fsymlib_construct_struc *)GEN_REALLOC(
            constructs->c, (size_t)(constructs->alloc + step) * sizeof(dml_fsymlib_construct_struc));
        if (!L_PTR(grown)) {
            mat__cont_free(e.grown);
            mat__cont_free(e.shrunk);
            return cons_report("L_PTR(constructs->c)", __LINE__);
        }
        constructs->c = grown;
        constructs->alloc += step;
    }
    constructs->c[constructs->num++] = e;
    return E_OK;
}

/* dml__fsymlib_constructs_load
 *     Empties the list and fills it with the job's symbols named from the
 *     prefix whose layer holds one surface. */
int dml__fsymlib_constructs_load(int jobid, const char *prefix, int tol, dml_fsymlib_constructs_struc *constructs)
{
    CONS_CHECK(L_PTR(constructs));
    GEN_RAISE(dml__fsymlib_constructs_free(constructs));
    GEN_ASSERT(L_PTR (prefix), DML_FSYMLIB_STATUS_ARG);
    std::string pattern = std::string(prefix) + "*";
    dml_id_list_struc kids = {nullptr, 0};
    GEN_RAISE(dml__data_children_get(jobid, &kids));
    int status = E_OK;
    for (int i = 0; i < kids.num_ids && status == E_OK; i++) {
        int sym = kids.ids[i];
        if (!IS_SYM(sym) || !gen__str_match_wild(dml_table[sym].name, pattern.c_str()))
            continue;
        int32_t exists = 0;
        int lyr = NULL_DID;
        status = dml__fsym_exists(jobid, dml_table[sym].name, 0, &exists, &lyr);
        if (status == E_OK && !(exists && lyr != NULL_DID))
            status = cons_report("exists && sym_lyrid != NULL_DID", __LINE__);
        if (status == E_OK)
            status = dml__f_lyr_read(lyr, 0);
        if (status == E_OK)
            status = dml__fsymlib_constructs_add(dml_table[sym].name, constructs, tol, lyr);
    }
    if (kids.ids)
        GEN_FREE(kids.ids);
    GEN_RAISE(status);
    return E_OK;
}

static int cons_measure(const mat_cont_struc *c1, const mat_cont_struc *c2, int *inclusion_p)
{
    mat_shape_struc s1, s2;
    std::memset(&s1, 0, sizeof s1);
    std::memset(&s2, 0, sizeof s2);
    s1.type = s2.type = MAT_SHAPE_CONT;
    s1.s.cont = (mat_cont_struc *)c1;
    s2.s.cont = (mat_cont_struc *)c2;
    mat_dist_struc d;
    std::memset(&d, 0, sizeof d);
    GEN_RAISE(mat__dist_shapes(&s1, &s2, &d, DIST_MODE_FULL));
    *inclusion_p = d.inclusion;
    return E_OK;
}

/* dml__fsymlib_constructs_find
 *     The symbol of the first entry whose outline equals the contour within
 *     the tolerance, or -1. */
int dml__fsymlib_constructs_find(const mat_cont_struc *cont, const dml_fsymlib_constructs_struc *constructs, int tol,
                                 int *sym_p)
{
    CONS_CHECK(L_PTR(constructs));
    GEN_ASSERT(L_PTR (cont) && L_PTR (sym_p), DML_FSYMLIB_STATUS_ARG);
    *sym_p = -1;
    mat_limits_struc box;
    GEN_RAISE(mat__cont_limits(cont, &box));
    for (int i = 0; i < constructs->num; i++) {
        const dml_fsymlib_construct_struc &e = constructs->c[i];
        if (std::abs(box.x_min - e.box.x_min) > tol || std::abs(box.y_min - e.box.y_min) > tol ||
            std::abs(box.x_max - e.box.x_max) > tol || std::abs(box.y_max - e.box.y_max) > tol)
            continue;
        int inc = 0;
        GEN_RAISE(cons_measure(cont, e.shrunk, &inc));
        if (inc != MAT_DIST_INC_2_IN_1)
            continue;
        GEN_RAISE(cons_measure(cont, e.grown, &inc));
        if (inc == MAT_DIST_INC_1_IN_2) {
            *sym_p = e.sym;
            return E_OK;
        }
    }
    return E_OK;
}

/* dml__fsymlib_rot_angle
 *     The pad angle in degrees (clockwise, as pads turn) that draws a record
 *     recognised on its outline turned by rot quarter turns back onto the
 *     outline. */
int dml__fsymlib_rot_angle(int rot)
{
    return rot * 90;
}

/* ---- A standard record at a free angle ---- */

/* dml__fsymlib_struc_to_sym_angle
 *     The symbol of a standard record turned by angle degrees (clockwise, as
 *     pads turn): a quarter turn the record can express gives the turned
 *     record's symbol, any other angle a rotated symbol dependent on the
 *     record's. */
int dml__fsymlib_struc_to_sym_angle(int jobid, const sym_struc *struc, double angle, int *sym_p, int *sym_type_p)
{
    GEN_ASSERT(L_PTR (struc) && L_PTR (sym_p) && L_PTR (sym_type_p), DML_FSYMLIB_STATUS_ARG);
    sym_struc rec = *struc;
    int sym = NULL_DID, sym_type = 0;
    GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &rec, &sym_type, &sym));
    CONS_CHECK(sym != NULL_DID);
    double r = angle < 0 ? std::ceil(angle - 0.5) : std::floor(angle + 0.5);
    int is_std = 0;
    GEN_RAISE(dml__fsym_is_standard(sym_type, sym, &is_std));
    if (std::fabs(angle - r) <= 1e-6 && (long long)r % 90 == 0 && is_std) {
        long long a = (long long)r;
        if (a < 0)
            a = 359 - (359 - a) % 360;
        a %= 360;
        sym_struc turned = *struc;
        char ok = 0;
        GEN_RAISE(dml__fsymlib_struc_orient(&turned, (int)a, 0, &ok));
        if (ok) {
            GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &turned, sym_type_p, sym_p));
            return E_OK;
        }
    }
    int new_type = 0, new_sym = NULL_DID;
    GEN_RAISE(dml__fsym_rotate(sym_type, sym, angle, 0, jobid, &new_type, &new_sym));
    CONS_CHECK(new_sym != NULL_DID);
    *sym_p = new_sym;
    *sym_type_p = new_type;
    if (new_type == DML_F_SYM_SPECIAL && IS_LYR(new_sym) && (sym_type != DML_F_SYM_SPECIAL || new_sym != sym)) {
        int dep = 0, orig = NULL_DID, orig_type = -1, offset = 0;
        double rot = 0;
        int new_ent = ENT_PARENT(new_sym);
        GEN_RAISE(dml__data_dependent_get(new_ent, &dep, &orig, &orig_type, &offset, &rot));
        if (!dep) {
            GEN_RAISE(dml__data_dependent_set_orig(new_ent, sym, sym_type));
            GEN_RAISE(dml__data_dependent_set_rotation(new_ent, angle));
        }
    }
    return E_OK;
}

/* ---- Shapes to a symbol ---- */

namespace {

/* The contours of one call, freed on every way out. */
struct cons_work {
    mat_cont_struc *outline = nullptr, *unturned = nullptr;
    ~cons_work()
    {
        if (outline)
            mat__cont_free(outline);
        if (unturned)
            mat__cont_free(unturned);
    }
};

/* Moves a contour so that its box centre lies at the origin; the centre. */
int cons_centre(mat_cont_struc *cont, int *x_p, int *y_p, int *w_p, int *h_p)
{
    mat_limits_struc lim;
    GEN_RAISE(mat__cont_limits(cont, &lim));
    *x_p = (int)(((long long)lim.x_min + lim.x_max) / 2);
    *y_p = (int)(((long long)lim.y_min + lim.y_max) / 2);
    *w_p = lim.x_max - lim.x_min;
    *h_p = lim.y_max - lim.y_min;
    mat_trans_struc tr;
    std::memset(&tr, 0, sizeof tr);
    tr.cos_angle = 1;
    tr.offset = {-*x_p, -*y_p};
    GEN_RAISE(mat__cont_trans(cont, &tr));
    return E_OK;
}

/* A new special symbol named from the prefix; its layer in *lyr_p. */
int cons_new_symbol(int jobid, const char *prefix, int *lyr_p)
{
    char name[LEN_NAME + 1];
    GEN_RAISE(dml__data_dup_name(jobid, DML_ENT_TYPE_SYM, prefix, name));
    GEN_RAISE(dml__fsym_create(jobid, name, lyr_p, 1));
    return E_OK;
}

int cons_add_surface(int lyr, const mat_cont_struc *cont)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof s);
    s.type = MAT_SHAPE_CONT;
    s.s.cont = (mat_cont_struc *)cont;
    dml_f_struc f;
    GEN_RAISE(dml__f_from_shape(&s, 0, &f));
    int ind = -1;
    int status = dml__f_add(lyr, &f, &ind, nullptr);
    dml__f_arr_free(&f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* Whether a stroke fill of the outline works (its strokes are dropped). */
int cons_fill_ok(const mat_cont_struc *cont, bool *ok_p)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SURFACE_CONT(&f) = (mat_cont_struc *)cont;
    dml_fill_struc fill;
    std::memset(&fill, 0, sizeof fill);
    fill.type = DML_FILL_SOLID;
    fill.solid = 1;
    fill.brush = CONSTRUCT_FILL_BRUSH;
    dml_f_struc *strokes = nullptr;
    int num = 0;
    int status = dml__f_surface_fill(-1, &f, &fill, &strokes, &num);
    if (strokes) {
        dml__f_arr_free(strokes, num);
        GEN_FREE(strokes);
    }
    *ok_p = status == E_OK && num > 0;
    return E_OK;
}

} // namespace

/* dml__fsymlib_shapes_to_sym
 *     The symbol that draws a group of shapes, with the angle (degrees,
 *     clockwise) and the offset at which to place it; the symbol -1 when
 *     none fits. flags: 1 a recognised symbol must be symmetric, 2 one
 *     polygon only, 4 a standard symbol only (not oriented), 8 not oriented
 *     and no single-line shortcut.
 * Returns 0 (also with no symbol), 42001, or a failing step's status. */
int dml__fsymlib_shapes_to_sym(int jobid, const char *prefix_name, const dml_fsymlib_shape_rec *shapes, int num_shapes,
                               int tol, dml_fsymlib_constructs_struc *constructs, int flags, int *sym_type_p,
                               int *sym_p, int *angle_p, int *xoff_p, int *yoff_p)
{
    CONS_CHECK(L_PTR(shapes));
    CONS_CHECK(num_shapes > 0);
    CONS_CHECK(L_PTR(prefix_name));
    CONS_CHECK(L_PTR(constructs));
    CONS_CHECK(L_PTR(sym_type_p));
    CONS_CHECK(L_PTR(sym_p));
    CONS_CHECK(L_PTR(angle_p));
    CONS_CHECK(L_PTR(xoff_p));
    CONS_CHECK(L_PTR(yoff_p));
    *angle_p = *xoff_p = *yoff_p = 0;
    *sym_p = -1;
    *sym_type_p = DML_F_SYM_SPECIAL;

    bool negative = false;
    for (int i = 0; i < num_shapes; i++)
        negative = negative || shapes[i].negative;
    if (negative) {
        /* every shape a feature of a new symbol, at its own place */
        int lyr = NULL_DID;
        GEN_RAISE(cons_new_symbol(jobid, prefix_name, &lyr));
        for (int i = 0; i < num_shapes; i++) {
            dml_f_struc f;
            GEN_RAISE(dml__f_from_shape(&shapes[i].shape, 1, &f));
            F_SET_POLARITY(&f, shapes[i].negative ? DML_F_POL_NEG : DML_F_POL_POS);
            int ind = -1;
            int status = dml__f_add(lyr, &f, &ind, nullptr);
            dml__f_arr_free(&f, 1);
            GEN_RAISE(status);
        }
        *sym_p = lyr;
        return E_OK;
    }

    cons_work w;
    GEN_RAISE(dml__fsymlib_shapes_outline(shapes, num_shapes, tol, 0, &w.outline));
    int npoly = 0;
    if (L_PTR(w.outline))
        GEN_RAISE(mat__cont_npoly(w.outline, &npoly));
    if (npoly == 0)
        return E_OK;
    if ((flags & 2) && npoly > 1)
        return E_OK;

    /* orientation of a single polygon */
    bool oriented = false;
    mat_trans_struc orient;
    std::memset(&orient, 0, sizeof orient);
    if (!(flags & (4 | 8)) && npoly == 1) {
        double fit = 0;
        GEN_RAISE(mat__cont_orientation(w.outline, &orient, &fit));
        if (fit >= 0.75) {
            GEN_RAISE(mat__cont_dup(w.outline, &w.unturned, __FILE__, __LINE__));
            GEN_RAISE(mat__cont_trans(w.outline, &orient));
            oriented = true;
        }
    }
    int cx = 0, cy = 0, width = 0, height = 0;
    GEN_RAISE(cons_centre(w.outline, &cx, &cy, &width, &height));
    *xoff_p = cx, *yoff_p = cy;

    sym_struc struc;
    std::memset(&struc, 0, sizeof struc);
    int rot = 0, found = 0, symmetric = 0;
    GEN_RAISE(dml__fsymlib_recog_cont(w.outline, width, height, tol, &struc, &rot, &found, &symmetric));

    if (oriented) {
        /* the box centre, back in the outline's own place */
        mat_point_struc back = {cx, cy};
        mat_trans_struc inv;
        GEN_RAISE(mat__trans_inverse(&orient, &inv));
        mat__trans_point(&back, &inv);
        *xoff_p = back.x, *yoff_p = back.y;
        bool fitted = false;
        if (!found) {
            int avr = 0, r = 0, fw = 0, fh = 0;
            double rdiff = 1, odiff = 1;
            int ravr = 0, oavr = 0, orad = 0;
            mat_rect_struc rr;
            mat_seg_struc seg;
            std::memset(&rr, 0, sizeof rr);
            std::memset(&seg, 0, sizeof seg);
            int st_rr = mat__cont_fit_round_rect(w.outline, tol, &avr, &r, &fw, &fh);
            int st_r = mat__cont_fit_rect(w.outline, &rdiff, &ravr, &rr);
            int st_o = mat__cont_fit_oval(w.outline, &odiff, &oavr, &orad, &seg);
            if (st_rr == E_OK && tol / 2 < r && tol / 2 < std::min(width, height) - 2 * r) {
                if (avr < tol) {
                    struc.type = DML_FSYMLIB_TYPE_RECT_R;
                    struc.u.rect_r = {fw, fh, r, {0, 0, 0, 0}};
                    fitted = true;
                }
            } else if (st_r == E_OK && rdiff < odiff && rdiff < 0.05 && ravr < tol / 3) {
                struc.type = DML_FSYMLIB_TYPE_RECT;
                struc.u.rect = {rr.w, rr.h};
                fitted = true;
            } else if (st_o == E_OK && odiff < rdiff && odiff < 0.05 && oavr < tol / 3) {
                int ow = std::abs(seg.pe.x - seg.ps.x) + 2 * orad, oh = std::abs(seg.pe.y - seg.ps.y) + 2 * orad;
                sym_struc cand;
                std::memset(&cand, 0, sizeof cand);
                cand.type = DML_FSYMLIB_TYPE_OVAL;
                cand.u.oval = {std::max(0, ow - tol), std::max(0, oh - tol)};
                int in = 0;
                if (dml__fsymlib_try_struc(w.outline, &cand, 2, &in) == E_OK && in) {
                    struc.type = DML_FSYMLIB_TYPE_OVAL;
                    struc.u.oval = {ow, oh};
                    fitted = true;
                }
            }
        }
        if (found || fitted) {
            /* the orientation turned the outline clockwise by its angle */
            double a = mat__trans_angle_neg(std::atan2(orient.sin_angle, orient.cos_angle) * 180.0 / M_PI);
            *angle_p = (int)(a < 0 ? std::ceil(a - 0.5) : std::floor(a + 0.5));
            char name[LEN_NAME + 1];
            GEN_RAISE(dml__fsymlib_struc_to_name(&struc, 0, name));
            GEN_RAISE(dml__fsym_get_by_name(jobid, name, 0, 0, sym_type_p, sym_p));
            return E_OK;
        }
    }
    if ((flags & 1) && !symmetric)
        return E_OK;
    if (flags & 4) {
        if (!found)
            return E_OK;
    } else if (!found && !(flags & 8) && num_shapes == 1 && shapes[0].shape.type == MAT_SHAPE_LINE) {
        const mat_line_struc &l = shapes[0].shape.s.line;
        double len = std::hypot((double)l.seg.pe.x - l.seg.ps.x, (double)l.seg.pe.y - l.seg.ps.y);
        long long ilen = std::llround(len);
        if (ilen > CONSTRUCT_LINE_MIN) {
            int wd = l.w & ~1;
            sym_struc line;
            std::memset(&line, 0, sizeof line);
            line.type = (l.w & 1) ? DML_FSYMLIB_TYPE_RECT : DML_FSYMLIB_TYPE_OVAL;
            line.u.rect = {(int32_t)(ilen + wd), wd};
            double ang = -std::atan2((double)l.seg.pe.y - l.seg.ps.y, (double)l.seg.pe.x - l.seg.ps.x) * 180.0 / M_PI;
            *angle_p = (int)(ang < 0 ? std::ceil(ang - 0.5) : std::floor(ang + 0.5));
            *xoff_p = (int)(((long long)l.seg.ps.x + l.seg.pe.x) / 2);
            *yoff_p = (int)(((long long)l.seg.ps.y + l.seg.pe.y) / 2);
            GEN_RAISE(dml__fsymlib_struc_to_sym_angle(jobid, &line, ang, sym_p, sym_type_p));
            return E_OK;
        }
    }
    if (found) {
        GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, &struc, sym_type_p, sym_p));
        *angle_p = dml__fsymlib_rot_angle(rot);
        return E_OK;
    }

    /* a construct: found in the list or made */
    int sym = -1;
    GEN_RAISE(dml__fsymlib_constructs_find(w.outline, constructs, tol, &sym));
    if (sym != -1) {
        *sym_type_p = DML_F_SYM_SPECIAL;
        *sym_p = sym;
        *angle_p = 0;
        return E_OK;
    }
    bool fill_ok = false;
    GEN_RAISE(cons_fill_ok(w.outline, &fill_ok));
    if (!fill_ok)
        return E_OK;
    if (oriented) {
        mat__cont_free(w.outline);
        w.outline = w.unturned;
        w.unturned = nullptr;
        GEN_RAISE(cons_centre(w.outline, &cx, &cy, &width, &height));
        *xoff_p = cx, *yoff_p = cy;
    }
    int lyr = NULL_DID;
    GEN_RAISE(cons_new_symbol(jobid, prefix_name, &lyr));
    int symid = ENT_PARENT(lyr);
    int atrid = dml_table[jobid].ptr.job->atrid;
    int num = -1;
    GEN_RAISE(dml__atr_name2num(atrid, ".out_break", 1u << DML_ENT_TYPE_SYM, &num));
    dml_atr_val val;
    std::memset(&val, 0, sizeof val);
    val.atr_num = num;
    val.u.b = 1;
    GEN_RAISE(dml__etr_set_val(symid, &val));
    GEN_RAISE(cons_add_surface(lyr, w.outline));
    GEN_RAISE(dml__fsymlib_constructs_add(dml_table[symid].name, constructs, tol, lyr));
    *sym_type_p = DML_F_SYM_SPECIAL;
    *sym_p = lyr;
    *angle_p = 0;
    return E_OK;
}
