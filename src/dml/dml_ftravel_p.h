/* dml_ftravel_p.h
 *     The loops of the layer traversal shared by the general traversal
 *     (dml_ftravel.cpp) and the drawing traversal (dml_ftravel_draw.cpp). */
#ifndef JOX_DML_FTRAVEL_P_H
#define JOX_DML_FTRAVEL_P_H

#include "dml.h"

struct dml_ftravel_run;

/* One run of the feature loop over a layer: the settings, the layer and
 * its text layer, the transform T (may be null), the window cut to the
 * layer with its bucket masks, and the scale in force. */
struct dml_ftravel_loop {
    const dml_ftravel_struc *ft;
    int lyrid;
    int text_lyrid;
    const mat_trans_struc *trans;
    int top; /* the travelled step's own layer */
    int windowed;
    mat_limits_struc box;
    uint32_t xm, ym, xin, yin;
    int scaling;    /* the factors are not 1.0 and 1.0 */
    int scale_mode; /* 0 when scaling does not apply */
    double xs, ys;
    const mat_trans_struc *present; /* trans unless it is the identity (set by the loop) */
};

/* The feature step that receives every feature the loops let through. */
typedef int (*dml_ftravel_step_rtn)(const dml_ftravel_run *run, const dml_ftravel_loop *lp, const dml_f_struc *f,
                                    int scale_flag, void *data);

/* What stays the same over one traversal: the scale centre, the drawing
 * rules, the feature step and the count of features that decides when the
 * break routine is asked. */
struct dml_ftravel_run {
    int cx, cy;
    int draw;
    dml_ftravel_step_rtn step;
    long long *counted;
};

int dml_ftravel_trans_present(const mat_trans_struc *t);
int dml_ftravel_pad_trans(const dml_f_struc *f, int negative, const mat_trans_struc *trans, mat_trans_struc *t);
bool dml_ftravel_cont_records(const mat_cont_struc *cont, int *start_p, int *end_p);
int dml_ftravel_grow_by(void **buf, int *num, int *alloc, int size, int add);
int dml_ftravel_loop_run(const dml_ftravel_run *run, const dml_ftravel_loop *lp);
int dml_ftravel_level(const dml_ftravel_run *run, int lyrid, const dml_ftravel_struc *ft, int text_lyrid,
                      const mat_trans_struc *trans, int nested, int once);

#endif
