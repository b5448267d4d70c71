/* jox_standin.cpp
 *     Stand-ins for the editor window's services that are not built yet:
 *     the BOM, netlist and symbol-replacement pages. Every
 *     call is recorded in a trail. */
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

/* ---- BOM, netlist and symbol pages, component search ---- */

int jox__edt_sym_repl_popup(int edt_num)
{
    return edt_note("edt_sym_repl_popup", edt_num);
}

int jox__edt_netlist_page(int edt_num)
{
    return edt_note("edt_netlist_page", edt_num);
}

int jox__edt_neutralize_nets(int stpid)
{
    return edt_note("edt_neutralize_nets", stpid);
}

int jox__edt_bom_open_popup(int edt_num)
{
    return edt_note("edt_bom_open_popup", edt_num);
}
