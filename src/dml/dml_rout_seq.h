/* dml_rout_seq.h
 *     Rout chain services of dml_rout.cpp that no path of the viewer calls
 *     (status module 223): a feature's place in its chain, the highest
 *     chain number, features added to a chain, a chain's parameters and
 *     number changed, pilot holes of listed chains rebuilt or deleted,
 *     chains reordered by an outside sequence, and a chain ordered from its
 *     first feature or from a chosen one. Callers include it beside dml.h. */
#ifndef JOX_DML_ROUT_SEQ_H
#define JOX_DML_ROUT_SEQ_H

#include "dml.h"

/* One entry of an outside sequence: a feature, its chain and its place. */
struct dml_rout_seq_struc {
    int32_t f_ind;
    int32_t num;
    int32_t order;
};

int dml__rout_f_serial(int lyrid, int f_ind, dml_rout_params *params_p, int *serial_p);
int dml__rout_max_num(int lyrid, int *max_num_p);
int dml__rout_chain_add_f(int lyrid, ind_str *ind, int num, int after_ind);
int dml__rout_chain_set_params(int lyrid, int num, const dml_rout_params *params);
int dml__rout_chain_renumber(int lyrid, int num, int new_num);
int dml__rout_f_set_comp(int lyrid, int f_ind, int comp);
int dml__rout_holes_rebuild(int lyrid, const int *list, int list_num, int size);
int dml__rout_holes_delete_list(int lyrid, const int *list, int list_num);
/* The smallest chain number of the sequence above prev (*found_p 0: none). */
int dml__rout_seq_next_chain(const dml_rout_seq_struc *seq, int num_seq, int prev, int *next_p, int *found_p);
/* The features of chain num in the sequence's order; the caller frees *f_ind_p. */
int dml__rout_seq_order(const dml_rout_seq_struc *seq, int num_seq, int num, int **f_ind_p, int *count_p);
int dml__rout_chains_resequence(int lyrid, const dml_rout_seq_struc *seq, int num_seq);
int dml__rout_chain_reorder(int lyrid, int num);
int dml__rout_chain_set_first(int lyrid, const ind_str *ind, int num, int reverse);

#endif
