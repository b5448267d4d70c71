/* dml_f_reg.cpp
 *     Layer registration: the centres of a layer's registration pads (round,
 *     square, standard donuts and thermals), and the shift, quarter turn or
 *     mirror that lays each of a set of layers onto a reference layer's pads,
 *     applied to the layer's features under undo and a cancellable progress. */
#include "dml.h"

#include <cstdio>
#include <cstring>

/* Share of matching points and the default tolerance (1.5 mil). */
#define DML_F_REG_CORRELATION 30
#define DML_F_REG_TOLERANCE 15240

/* dml__f_is_reg_pad
 *     Whether a feature is a registration pad: a round or square pad, or a
 *     pad of a standard donut (families 8 to 14) or thermal (21 to 27).
 * Writes *is_reg_p and, for a registration pad, its centre into *x_p, *y_p.
 * Returns 0, 44001 for a bad argument, or the name parser's status. */
int dml__f_is_reg_pad(const dml_f_struc *f, uint8_t *is_reg_p, int *x_p, int *y_p)
{
    GEN_ASSERT(L_PTR (f) && L_PTR (is_reg_p) && L_PTR (x_p) && L_PTR (y_p), DML_F_STATUS_ARG);
    *is_reg_p = 0;
    if (F_TYPE(f) != DML_F_TYPE_PAD)
        return E_OK;
    bool reg = F_SYM_TYPE(f) == DML_F_SYM_ROUND || F_SYM_TYPE(f) == DML_F_SYM_SQUARE;
    if (!reg && F_SYM_TYPE(f) == DML_F_SYM_SPECIAL) {
        GEN_ASSERT(IS_LYR (f->sym), DML_F_STATUS_ARG);
        int symid = ENT_PARENT(f->sym);
        if (IS_SYM(symid) && dml_table[symid].ptr.stp->standard_fsym) {
            sym_struc struc;
            std::memset(&struc, 0, sizeof(struc));
            GEN_RAISE(dml__fsymlib_name_to_struc(dml_table[symid].name, dml_table[f->sym].ptr.lyr->units, &struc));
            reg = (struc.type >= DML_FSYMLIB_TYPE_DONUT_R && struc.type <= DML_FSYMLIB_TYPE_DONUT_O) ||
                  (struc.type >= DML_FSYMLIB_TYPE_THERMAL_R && struc.type <= DML_FSYMLIB_TYPE_THERMAL_O);
        }
    }
    if (reg) {
        *is_reg_p = 1;
        *x_p = f->f.pad.x;
        *y_p = f->f.pad.y;
    }
    return E_OK;
}

/* Appends a point, growing the set by twice its length within 5,000 and
 * 1,000,000 points; a failed growth frees the set. */
static int dml_f_reg_add(mat_reg_pt_set *set, int *alloc_p, mat_point_struc pt)
{
    if (set->num_pt == *alloc_p) {
        long long step = 2LL * *alloc_p;
        if (step < 5000)
            step = 5000;
        if (step > 1000000)
            step = 1000000;
        void *_new_buf = GEN_REALLOC(set->pt, (size_t)(*alloc_p + step) * sizeof(mat_point_struc));
        if (!L_PTR(_new_buf)) {
            mat__reg_set_clear(set, 2);
            *alloc_p = 0;
        }
        GEN_ASSERT(L_PTR(_new_buf), DML_F_STATUS_ARG);
        set->pt = (mat_point_struc *)_new_buf;
        *alloc_p += (int)step;
    }
    set->pt[set->num_pt++] = pt;
    return E_OK;
}

/* dml__f_reg_pt_set
 *     The centres of a layer's registration pads, in feature order (the
 *     layer is read first).
 * Fills *reg_set_p with a new set (the caller clears it with option 2) and
 * *empty_p with 1 when the layer has at least one live feature, else 0.
 * Returns 0, 44001 for a bad argument or a failed growth, or a callee's
 * status. */
int dml__f_reg_pt_set(int lyrid, mat_reg_pt_set *reg_set_p, uint8_t *empty_p)
{
    GEN_ASSERT(IS_LYR (lyrid) && L_PTR (reg_set_p) && L_PTR (empty_p), DML_F_STATUS_ARG);
    *reg_set_p = {nullptr, 0, -1};
    *empty_p = 0;
    GEN_RAISE(dml__f_lyr_read(lyrid, 0));
    int alloc = 0, cnum = 0, ind = -1;
    while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
        *empty_p = 1;
        const dml_f_struc *f = DML_LYR_F(dml_table[lyrid].ptr.lyr) + ind;
        uint8_t is_reg = 0;
        int x = 0, y = 0;
        int status = dml__f_is_reg_pad(f, &is_reg, &x, &y);
        if (status == E_OK && is_reg)
            status = dml_f_reg_add(reg_set_p, &alloc, {x, y});
        if (status != E_OK) {
            mat__reg_set_clear(reg_set_p, 2);
            GEN_RAISE(status);
        }
    }
    return E_OK;
}

/* Whether a transform leaves everything in place (every word zero). */
static bool dml_f_reg_is_zero(const mat_trans_struc *t)
{
    return t->origin.x == 0 && t->origin.y == 0 && t->offset.x == 0 && t->offset.y == 0 && t->angle == 0 &&
           t->mirror == 0 && t->negative == 0;
}

/* Registers one layer against the reference set: the engine's transform, a
 * pure shift when it neither turns nor mirrors, applied under undo when the
 * layer matched and something moves. *ran_p tells whether the engine ran. */
static int dml_f_reg_one(dml_reg_struc *r, mat_reg_pt_set *ref_set, int *ref_ind, int undo_id, int stack,
                         int tolerance, bool *ran_p)
{
    *ran_p = false;
    mat_reg_pt_set set;
    uint8_t has_feats = 0;
    GEN_RAISE(dml__f_reg_pt_set(r->lyrid, &set, &has_feats));
    if (set.num_pt == 0) {
        mat__reg_set_clear(&set, 2);
        return E_OK;
    }
    *ran_p = true;
    mat_trans_struc t;
    std::memset(&t, 0, sizeof(t));
    char match = 0;
    int status = mat__reg_register(ref_set, ref_ind, &set, DML_F_REG_CORRELATION, tolerance, &t, &match);
    mat__reg_set_clear(&set, 2);
    GEN_RAISE(status);
    if (t.angle == 0 && !t.mirror) {
        t.offset.x -= t.origin.x;
        t.offset.y -= t.origin.y;
        t.origin = {0, 0};
    }
    if (!match)
        return E_OK;
    r->registered = 1;
    if (dml_f_reg_is_zero(&t))
        return E_OK;
    if (undo_id >= 0)
        GEN_RAISE(dml__data_undo_save(r->lyrid, stack, undo_id, 3, nullptr));
    int count = 0;
    GEN_RAISE(dml__fglobal_transform(r->lyrid, 0, nullptr, &t, &count, nullptr));
    GEN_RAISE(dml__f_lyr_calc_limits(r->lyrid));
    r->transformed = 1;
    r->transform = t;
    return E_OK;
}

/* dml__f_lyrs_register_do
 *     Registers each layer of the records onto the reference layer's pads
 *     with the tolerance, in order, inside the progress "Layers registration
 *     ...". A failure or cancel ends the loop: records before keep their
 *     results, the failing one its cleared outputs, later ones stay as
 *     given. Returns 0, 44001 for a bad argument, 44035 on cancel, or a
 *     callee's status. */
static int dml__f_lyrs_register_do(int ref_lyrid, dml_reg_struc *reg, int num_reg, int undo_id, int stack,
                                   int tolerance)
{
    GEN_ASSERT(IS_LYR (ref_lyrid) && L_PTR (reg) && num_reg > 0, DML_F_STATUS_ARG);
    int ref_ind = -1;
    mat__reg_time_start(&ref_ind);
    mat_reg_pt_set ref_set;
    uint8_t ref_feats = 0;
    int status = dml__f_reg_pt_set(ref_lyrid, &ref_set, &ref_feats);
    if (status != E_OK) {
        mat__reg_time_end(&ref_ind);
        GEN_RAISE(status);
    }
    const char *frame = GEN_NLS_KEY("Layers registration ...");
    int stop = 0;
    progress_open_frame(frame, num_reg, __FILE__, __LINE__, &stop);
    for (int i = 0; i < num_reg && status == E_OK; i++) {
        dml_reg_struc *r = &reg[i];
        r->registered = r->transformed = 0;
        std::memset(&r->transform, 0, sizeof(r->transform));
        char title[LEN_NAME + 64];
        std::snprintf(title, sizeof(title), gen__nls_nlst(GEN_NLS_KEY("Processing layer - %s")),
                      VALID_ID(r->lyrid) ? dml_table[r->lyrid].name : "");
        gen__com_progress_title(title);
        progress_step_open(frame, 1, 0, __FILE__, __LINE__, &stop);
        bool ran = false;
        const int lyrid = r->lyrid;
        if (!GEN_CHECK(IS_LYR (lyrid)))
            status = DML_F_STATUS_ARG;
        else if (lyrid == ref_lyrid)
            r->registered = 1;
        else
            status = dml_f_reg_one(r, &ref_set, &ref_ind, undo_id, stack, tolerance, &ran);
        stop = 0;
        progress_step_close(frame, 0, __FILE__, __LINE__, &stop);
        if (status == E_OK && ran && stop)
            status = DML_F_STATUS_CANCEL;
    }
    int ignored = 0;
    progress_frame_close(frame, __FILE__, __LINE__, &ignored);
    mat__reg_set_clear(&ref_set, 2);
    int s = mat__reg_time_end(&ref_ind);
    GEN_CHECK(s == E_OK);
    GEN_RAISE(status);
    return E_OK;
}

/* dml__f_lyrs_register
 *     Registration of the records' layers onto the reference layer with the
 *     tolerance 15,240 units (1.5 mil); undo_id -1 saves no undo, else the
 *     layers moved are saved under it on the owner's stack.
 * Writes each record's registered, transformed and transform. Returns 0,
 * 44001, 44035 (cancelled) or a callee's status. */
int dml__f_lyrs_register(int ref_lyrid, dml_reg_struc *reg, int num_reg, int undo_id, int stack)
{
    GEN_RAISE(dml__f_lyrs_register_do(ref_lyrid, reg, num_reg, undo_id, stack, DML_F_REG_TOLERANCE));
    return E_OK;
}

/* dml__f_lyrs_register_tol
 *     dml__f_lyrs_register with the given tolerance in units. */
int dml__f_lyrs_register_tol(int ref_lyrid, dml_reg_struc *reg, int num_reg, int undo_id, int stack,
                             int tolerance)
{
    GEN_RAISE(dml__f_lyrs_register_do(ref_lyrid, reg, num_reg, undo_id, stack, tolerance));
    return E_OK;
}
