/* edt_chooser.h
 *     The element tables of the editor's chooser popups (the Layers Popup,
 *     the Steps Popup): a list with "Ok", "  View  " and "  Close  " below
 *     it, and the small window that "View" opens (a form and "Close"). Each
 *     popup keeps one record and fills it once with its own routines.
 */
#ifndef JOX_EDT_CHOOSER_H
#define JOX_EDT_CHOOSER_H

#include "gui.h"

typedef struct {
    gui_page_list_struc list_ext;
    gui_page_e_struc btn_kids[4], list_elems[3], view_elems[3];
    bool built;
} edt_chooser_elems_struc;

/* Fills the tables on the first call (later calls leave them): a list of
 * `rows` visible rows whose default action is `ok`. */
void edt__chooser_elems(edt_chooser_elems_struc *c, int rows, gui_page_cb ok, gui_page_cb view, gui_page_cb close,
                        gui_page_cb view_close);

#endif
