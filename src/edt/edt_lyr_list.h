/* edt_lyr_list.h (included from edt.h)
 *     Lists of a step's layers and the Layers Popup (edt_lyr_list.cpp): the
 *     layer names of a step or symbol filtered by context and type, the first
 *     drill layer, the "Layers Popup" that hands a chosen layer name to its
 *     opener's routine, and the "Layer display popup" that shows one layer
 *     alone in a small graphic view. One Layers Popup is tracked per editor.
 * Contract: name lists are handed to the caller, who frees them with
 * gen__str_list_free. Statuses (module edt_lyr): 131001 failed check or
 * allocation, 131010 the chosen layer does not exist, 131011 no layer to
 * offer. */
#ifndef JOX_EDT_LYR_LIST_H
#define JOX_EDT_LYR_LIST_H

#define EDT_LYR_STATUS_NO_LYR 131010   /* the chosen layer does not exist */
#define EDT_LYR_STATUS_NO_LYRS 131011  /* no layer to offer */

int edt__lyr_lyrs_filter(int entity, int context_mask, int type_mask, int with_comp, char ***list_p,
                         int *num_list_p);
int edt__lyr_lyrs_list(int edt_num, int entity, int context_mask, int type_mask, char ***list_p, int *num_list_p);
int edt__lyr_lyrs_list_comp(int edt_num, int entity, int context_mask, int type_mask, char ***list_p,
                            int *num_list_p);
int edt__lyr_first_drill_name(int edt_num, int entity, int *found_p, char *name, int maxlen);
int edt__lyr_lyrs_popup(int edt_num, int stpid, int parent_pd, void *parent_w, int context_mask, int type_mask,
                        int x, int y, edt_lyr_list_rtn cb);
int edt__lyr_view_popup(int edt_num, int lyrid, const char *title, int parent_pd, void *parent_w, int *page_num_p,
                        int *view_num_p);

#endif
