/* wox_standin.cpp
 *     Stand-ins for the matrix page's attribute popups and entity letters
 *     until they are built: they record their calls for tests. */
#include "wox.h"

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

/* The attribute popups and entity letters of the matrix page are not built:
 * the letters show nothing and the popups only record their calls. */
int wox__lst_letr_build(int lst_num, int rebuild, int show)
{
    (void)rebuild, (void)show;
    note("lst_letr_build", lst_num);
    return E_OK;
}

int wox__lst_letr_show(int lst_num)
{
    note("lst_letr_show", lst_num);
    return E_OK;
}

int wox__lst_letr_popup(int lst_num)
{
    note("lst_letr_popup", lst_num);
    return E_OK;
}

int wox__lst_edit(int lst_num)
{
    note("lst_edit", lst_num);
    return E_OK;
}

int wox__lst_entity_attributes(int lst_num)
{
    note("lst_entity_attributes", lst_num);
    return E_OK;
}
