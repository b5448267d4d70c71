/* gui_standin.cpp
 *     Stand-ins for the GUI layer's services until the layer is built: the
 *     help start-up does nothing. */
#include "gui.h"

int gui__util_help_init(const char *dir)
{
    (void)dir;
    return E_OK;
}
