/* dml_fidx_p.h
 *     Inside the data model: the span of slots selected since a layer's
 *     selection was last cleared, kept beside the layer's spatial index
 *     (dml_fidx.cpp) and read by the clearing of the selection; the
 *     selection of a list of slots the index found (dml_f_travel.cpp); the
 *     query that tells the slots lying inside its box. */
#ifndef DML_FIDX_P_H
#define DML_FIDX_P_H

void dml__fidx_sel_note(int lyrid, int slot);
int dml__fidx_sel_span(int lyrid, int *lo_p, int *hi_p);
void dml__fidx_sel_none(int lyrid);
int dml__f_select_slots(int lyrid, int *slots, int *num_p, int select);
int dml__fidx_query_inner(int lyrid, const mat_limits_struc *box, ind_str *list, int *inner_p, int *used_p);

#endif
