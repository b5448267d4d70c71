/* gui_x_draw.h (included from gui.h)
 *     Drawing calls of the drawing layer that the feature renderer needs
 *     beyond the primitives: direct drawing on a plane-mode window, the break
 *     key during a long drawing, and the array calls drawn in one painter
 *     pass (gui_x_draw.cpp). */
#ifndef JOX_GUI_X_DRAW_H
#define JOX_GUI_X_DRAW_H

/* gui__x_set_direct: on a plane-mode window, primitives then draw straight
 * into the window's picture in the pixel (-1 keeps the pen colour) until the
 * next gui__x_set_plane; on other descriptors the same as gui__x_set_fg_index.
 * gui__x_break_pressed: looks at the pending window input (which is dropped,
 * as while any command runs) and tells whether the break key
 * (gui__x_break_keysym) was pressed. */
int gui__x_set_direct(int gd, int pixel);
int gui__x_break_pressed(int *pressed_p);

#endif
