/* gui_standin.cpp
 *     Stand-ins for GUI-layer services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gui.h"

static int no_display_flag = 0;

/* gui_x: the global no-display flag. */
int gui__x_no_display(void)
{
    return no_display_flag;
}

/* gui_x: sets the global no-display flag. */
void gui__x_set_no_display(int flag)
{
    no_display_flag = flag;
}
