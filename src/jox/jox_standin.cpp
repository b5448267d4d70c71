/* jox_standin.cpp
 *     Stand-ins for the editor window's services that are not built yet:
 *     the component-search page. Every call is recorded in a trail. */
#include "jox_edt_p.h"

#include <string>

using namespace jox_edt_p;

namespace {

std::string trail;

void note(const std::string &s)
{
    trail += s;
    trail += ';';
}

int edt_note(const char *what, int edt_num)
{
    note(std::string(what) + " " + std::to_string(edt_num));
    return E_OK;
}

} // namespace

void jox__standin_trail_clear(void)
{
    trail.clear();
}

const char *jox__standin_trail(void)
{
    return trail.c_str();
}

/* ---- component search ---- */

int jox__edt_comp_search_cb(int pd, const char *, gui_page_resp_struc *)
{
    return edt_note("edt_comp_search", jox__edt_of_page(pd));
}
