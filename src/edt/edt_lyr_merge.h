/* edt_lyr_merge.h (included from edt.h)
 *     Merge, unmerge and flatten, on the layer-operation frame: merge appends
 *     one layer's features to another layer of the step (optionally
 *     inverted) under one undo step; unmerge splits a layer into one positive
 *     layer per polarity run ("<layer><suffix><run>p|n"); flatten copies a
 *     layer and the same layer of every nested step-and-repeat step, placed,
 *     into one target layer. Merge and flatten need the editor's online-check
 *     record. Statuses as in edt_lyr_op.h, and 131026: more polarity runs
 *     than layers allowed. */
#ifndef JOX_EDT_LYR_MERGE_H
#define JOX_EDT_LYR_MERGE_H

#define EDT_LYR_STATUS_TOO_MANY_RUNS 131026

int edt__lyr_merge_popup(int edt_num, int lyrid);
int edt__lyr_unmerge_popup(int edt_num, int lyrid);
int edt__lyr_flatten_popup(int edt_num, int lyrid);
/* A list's choice written into a popup field (the popup must be open). */
int edt__lyr_merge_set_field(int edt_num, const char *field, const char *text);
int edt__lyr_unmerge_set_field(int edt_num, const char *field, const char *text);
int edt__lyr_flatten_set_field(int edt_num, const char *field, const char *text);
/* The screens' confirmations (group, value = editor, page, command). */
int edt__lyr_merge_confirm(int group, int edt_num, int pd, const char *command);
int edt__lyr_unmerge_confirm(int group, int edt_num, int pd, const char *command);
int edt__lyr_flatten_confirm(int group, int edt_num, int pd, const char *command);
/* Appends the source layer's features to the named layer of its step (made
 * with a default matrix row when missing); invert flips the copies. */
int edt__lyr_merge(int edt_num, int s_lyrid, const char *dest_lyr, int invert);
/* One positive layer per polarity run; *dest_num_p is set to 0. */
int edt__lyr_unmerge(int edt_num, const char *layer, const char *dest_suffix, int dest_max_layers,
                     int *dest_num_p);
/* The target (made when missing) emptied and filled with the source layer
 * of the step and of every nested step, placed. */
int edt__lyr_flatten(int edt_num, const char *source_lyr, const char *target_lyr);

#endif
