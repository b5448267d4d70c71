/* gui_util_p.h
 *     Private header of the standard popups, the file viewer and online
 *     help. */
#ifndef JOX_GUI_UTIL_P_H
#define JOX_GUI_UTIL_P_H

#include "gui.h"

/* gui__util_elem, the element helper, is declared in gui_util.h. */

#endif
