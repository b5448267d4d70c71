/* dml_ftravel_hist.h
 *     Travel histograms (dml_ftravel_hist.cpp): the features of a layer as
 *     the finished step shows it counted by kind, symbol and placement, and
 *     the distinct placements of its pad and line symbols. Status module 45;
 *     the arrays handed out are the caller's (GEN_FREE). */
#ifndef JOX_DML_FTRAVEL_HIST_H
#define JOX_DML_FTRAVEL_HIST_H

#include "dml.h"

/* One key of a feature histogram: the features of one kind, symbol and
 * placement. angle: radians (the free angle for orientation 7, else the
 * quarter turns); smd: the .smd attribute, 0 without an index. */
struct dml_ftravel_fhist_struc {
    int32_t count;
    int32_t type;
    int32_t sym_type;
    int32_t sym;
    char name[65];
    int32_t polarity;
    int32_t orient;
    double angle;
    int32_t mirror;
    uint8_t smd;
};

/* One distinct placement of a pad or line symbol. */
struct dml_ftravel_fsym_hist_struc {
    int32_t sym_type;
    int32_t sym;
    int32_t orient;
    double angle;
    int32_t mirror;
    uint8_t smd;
};

/* The arrays are the caller's (gen__mem_free). comp: the five enlargements
 * by feature type, required with enlarge. */
int dml__ftravel_fhist(int lyrid, mat_limits_struc *window, const mat_trans_struc *trans, int mode, ind_str *ind,
                       int sr_travel, int units, dml_ftravel_fhist_struc **fhist_p, int *num_fhist_p, int enlarge,
                       const int *comp, int out_attr, int with_extended, int sym_lines_as_pads);
int dml__ftravel_fsym_hist(int lyrid, int sr_travel, const mat_trans_struc *trans,
                           dml_ftravel_fsym_hist_struc **fsym_hist_p, int *num_fsym_hist_p, int enlarge,
                           const int *comp, int out_attr, int with_extended);

#endif
