/* gui_standin.cpp
 *     Stand-ins for the GUI layer's services until the layer is built: the
 *     help start-up does nothing. */
#include "gui.h"

#include <string>

int gui__util_help_init(const char *dir)
{
    (void)dir;
    return E_OK;
}

namespace {
std::string gui_trail;
}

const char *gui__standin_trail(void)
{
    return gui_trail.c_str();
}

void gui__standin_trail_clear(void)
{
    gui_trail.clear();
}

/* The file viewer is not built: the call is recorded. */
int gui__util_view_file(int parent_pd, const char *, int, const char *path, const gui_util_view_struc *view,
                        const char *title, int *pd_p)
{
    gui_trail += "view_file " + std::to_string(parent_pd) + " " + (path ? path : "") + " " + (title ? title : "") +
                 " " + std::to_string(view ? view->rows : 0) + "x" + std::to_string(view ? view->columns : 0) + ";";
    if (pd_p)
        *pd_p = -1;
    return E_OK;
}

int gui__util_online_help(int refill)
{
    gui_trail += "online_help " + std::to_string(refill) + ";";
    return E_OK;
}

int gui__util_web_site(void)
{
    gui_trail += "web_site;";
    return E_OK;
}
