/* edt_standin.cpp
 *     The trail in which stand-ins for editor services not built yet record
 *     their calls for tests (none is left: the trail stays empty). */
#include "edt.h"

#include <string>

namespace {

std::string trail;

} // namespace

const char *edt__standin_trail(void)
{
    return trail.c_str();
}

void edt__standin_trail_clear(void)
{
    trail.clear();
}
