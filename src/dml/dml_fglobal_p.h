/* dml_fglobal_p.h
 *     The common frame of the layer-wide operations, shared by
 *     dml_fglobal.cpp and dml_fglobal_cont.cpp: walking the picked features
 *     and the online stop rule. */
#ifndef JOX_DML_FGLOBAL_P_H
#define JOX_DML_FGLOBAL_P_H

#include "dml.h"

#include <functional>

/* A walk over the features a mode and selector pick, in ascending order
 * (mode 2: list order). */
struct dml_fglobal_walk {
    int lyrid;
    int mode;
    const ind_str *list;
    const f_filter *filter;
    int ext;
    int cnum;
};

int dml_fglobal_walk_init(dml_fglobal_walk *w, int lyrid, int mode, const void *sel);
/* 1 with *f a copy of the next picked feature (the caller frees its owned
 * parts), 0 at the end or on a failure (*status_p). */
int dml_fglobal_walk_next(dml_fglobal_walk *w, dml_f_struc *f, int *status_p);
/* The same yielding only the index. */
int dml_fglobal_walk_next_ind(dml_fglobal_walk *w, int *f_ind_p, int *status_p);

/* The stop rule, asked after each feature: an online DRC or net check in
 * mode 2 whose go-on flag is clear asks to stop. */
bool dml_fglobal_stop(dml_f_online_struc *online);

/* What the edit of one feature asks of dml_fglobal_rewrite. */
#define FG_WRITE 1 /* write the feature back */
#define FG_COUNT 2 /* count it */

/* The common frame of the rewriting operations: the prologue, each picked
 * feature edited (the edit sets FG_ bits), written back with rel_mode when
 * asked and counted, the stop rule after each; the count written at the
 * normal end only. */
int dml_fglobal_rewrite(int lyrid, int mode, const void *sel, int rel_mode, int *count_p,
                        dml_f_online_struc *online, const std::function<int(dml_f_struc *, int *)> &edit);

#endif
