/* gui_util_p.h
 *     Private helper of the standard popups, the file viewer and online help:
 *     one element description of a popup's table. */
#ifndef JOX_GUI_UTIL_P_H
#define JOX_GUI_UTIL_P_H

#include "gui.h"

/* An element with its layout values; buttons get a border and black text,
 * other elements the page's colours; every element starts sensitive. */
gui_page_e_struc gui__util_elem(unsigned int type, const char *name, int bg, const char *font, const char *text,
                                short row, short min_h, short max_h, short min_w, short max_w, gui_page_cb cb,
                                int client, void *ext);

#endif
