/* edt_lyr_create.h (included from edt.h)
 *     Create, delete and rename layers of the editor's step. In a job with a
 *     matrix a layer is a matrix row, so each changes the layer of that name
 *     in every step; without one only the step's entity. Delete and rename
 *     cannot be undone. Names typed by the user pass the entity-name rule
 *     and must be free. Statuses as in edt_lyr_op.h, and 131019 (the editor
 *     shows a symbol), 131020 (a layer of that name exists). */
#ifndef JOX_EDT_LYR_CREATE_H
#define JOX_EDT_LYR_CREATE_H

#define EDT_LYR_STATUS_SYMBOL 131019
#define EDT_LYR_STATUS_EXISTS 131020

int edt__lyr_create_popup(int edt_num, int lyrid);
int edt__lyr_create_confirm(int group, int edt_num, int pd, const char *command);
/* A list's choice of the insert-before layer, shown in its field. */
int edt__lyr_create_set_ins(int edt_num, const char *name);
/* The type option's change routine (138001 on a bad response). */
int edt__lyr_create_type_cb(int pd, const char *name, struct gui_page_resp_struc *resp);
/* The sub_type field for a layer type: insensitive and empty when the type
 * has no sub types; a text the type lacks is emptied. */
int edt__lyr_create_sub_type_refresh(int pd, int lstid, int type_bit);
int edt__lyr_create_sub_type_pb(int pd, const char *name, struct gui_page_resp_struc *resp);
int edt__lyr_create_sub_type_choice(int pd, const char *text);
int edt__lyr_create_sub_type_clear(int pd);
/* Worker of create_layer: the layer (and with a matrix its row, before the
 * row of ins_name or last for an empty one). */
int edt__lyr_create(int edt_num, const char *name, int context, int type_bit, int polarity, const char *sub_type,
                    const char *ins_name);
/* The layer menu's delete: two questions, then delete_layer. */
int edt__lyr_delete_ask(int edt_num, int lyrid);
/* Whether deleting the layer touches the netlist (57001 on bad arguments). */
int edt__lyr_netlist_relevant(int jobid, int lyrid, const char *name, int *flag_p);
/* Worker of delete_layer (also the selection's): nothing saved for undo. */
int edt__lyr_delete(int edt_num, const char *name);
int edt__lyr_rename_popup(int edt_num, int lyrid);
int edt__lyr_rename_set_name(int edt_num, const char *name);
int edt__lyr_rename_confirm(int group, int edt_num, int pd, const char *command);
/* Worker of rename_layer. */
int edt__lyr_rename(int edt_num, const char *name, const char *new_name);

#endif
