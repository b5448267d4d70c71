/* wox_standin.cpp
 *     Stand-ins for the job pages and the matrix page until the viewer's windows
 *     are built: they record their calls for tests; opening an editor takes an
 *     editor record and answers its number as the running command's response,
 *     and no editor is found showing an entity. */
#include "wox.h"

#include "edt.h"

#include <cstdio>
#include <string>

namespace {
std::string trail;

void note(const char *what, int id)
{
    char buf[120];
    std::snprintf(buf, sizeof(buf), "%s %d;", what, id);
    trail += buf;
}
} // namespace

const char *wox__standin_trail(void)
{
    return trail.c_str();
}

void wox__standin_trail_clear(void)
{
    trail.clear();
}

int wox__page_init(void)
{
    note("page_init", 0);
    return E_OK;
}

int wox__lst_init(void)
{
    note("lst_init", 0);
    return E_OK;
}

int wox__page_find_entity(const char *job, int is_step, const char *name, int *edt_num_p)
{
    trail += std::string("find_entity ") + (job ? job : "") + " " + (is_step ? "step " : "symbol ") +
             (name ? name : "") + ";";
    if (edt_num_p)
        *edt_num_p = -1;
    return E_OK;
}

int wox__page_open_editor(int id, int iconic)
{
    int edt_num = -1;
    GEN_RAISE(edt__data_open(id, "", "", "", 0, 0, nullptr, "", "", iconic, &edt_num));
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%d", edt_num);
    GEN_RAISE(gen__line_response_set(buf));
    note(iconic ? "open_editor_iconic" : "open_editor", id);
    return E_OK;
}

int wox__page_panel_classes(int id)
{
    note("panel_classes", id);
    return E_OK;
}

int wox__page_user_attributes(int id)
{
    note("user_attributes", id);
    return E_OK;
}

int wox__lst_refresh(int lstid)
{
    note("lst_refresh", lstid);
    return E_OK;
}

int wox__lst_close(int lstid)
{
    note("lst_close", lstid);
    return E_OK;
}

/* ---- the job pages' answers to the job browser: nothing is open, no
 * Windows menu is built; calls are recorded ---- */

int wox__page_is_opened(int, int, const char *, int *flag_p)
{
    if (flag_p)
        *flag_p = 0;
    return E_OK;
}

int wox__page_set_inform(int flag)
{
    note("set_inform", flag);
    return E_OK;
}

int wox__page_win_menu_dirty(void)
{
    return E_OK;
}

int wox__page_win_menu_first_id(int *id_p)
{
    if (id_p)
        *id_p = 1000000;
    return E_OK;
}

int wox__page_win_menu_get(int *, const struct gui_qt_menu_item_struc **menu_p)
{
    if (menu_p)
        *menu_p = nullptr;
    return E_OK;
}

int wox__page_win_menu_select(int id)
{
    note("win_menu_select", id);
    return E_OK;
}

int wox__page_show_fw(int jobid, const char *, int, const char *)
{
    note("show_fw", jobid);
    return E_OK;
}

int wox__lst_open_shown(int lstid, int, const char *, int value)
{
    note(value ? "lst_open_shown_iconic" : "lst_open_shown", lstid);
    return E_OK;
}
