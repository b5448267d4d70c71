/* wox.h
 *     Job pages and the matrix page of the viewer.
 * May call every module but jox and eif. Statuses: wox_lst and wox_page 112000.
 */
#ifndef JOX_WOX_H
#define JOX_WOX_H

#include "gen.h"

/* ---- wox_page: job pages and entity editors (stand-in) ---- */

int wox__page_init(void);
int wox__page_find_entity(const char *job, int is_step, const char *name, int *edt_num_p);
int wox__page_open_editor(int id, int iconic);
int wox__page_panel_classes(int id);
int wox__page_user_attributes(int id);
int wox__page_is_opened(int jobid, int type, const char *name, int *flag_p);
int wox__page_set_inform(int flag);
int wox__page_win_menu_dirty(void);
int wox__page_win_menu_first_id(int *id_p);
int wox__page_win_menu_get(int *serial_p, const struct gui_qt_menu_item_struc **menu_p);
int wox__page_win_menu_select(int id);
int wox__page_show_fw(int jobid, const char *job, int kind, const char *name);
int wox__lst_open_shown(int lstid, int parent_pd, const char *parent_name, int value);

/* ---- wox_lst: the matrix page (stand-in) ---- */

int wox__lst_init(void);
int wox__lst_refresh(int lstid);
int wox__lst_close(int lstid);

/* ---- wox_db: the full system's attribute setter, carried as a stub ---- */

int wox__db_set_attribute_exec(int id, const char *attr_name, const char *value);

/* ---- stand-ins: the calls they received, for tests ---- */

const char *wox__standin_trail(void);
void wox__standin_trail_clear(void);

#endif
