/* dml_fglobal_p.h
 *     The common frame of the layer-wide operations, shared by
 *     dml_fglobal.cpp and dml_fglobal_cont.cpp: walking the picked features
 *     and the online stop rule. */
#ifndef JOX_DML_FGLOBAL_P_H
#define JOX_DML_FGLOBAL_P_H

#include "dml.h"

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

/* The stop rule: an online DRC or net check in mode 2 asks to stop. */
inline bool dml_fglobal_stop(const dml_f_online_struc *online)
{
    return L_PTR(online) &&
           ((online->drc_mode == 2 && !online->progress1) || (online->net_mode == 2 && !online->progress2));
}

#endif
