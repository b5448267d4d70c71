/* jox_standin.cpp
 *     The trail of calls that stand-ins of the editor window's services
 *     record until those services are built. No stand-in is left; the tests
 *     that check none was called still read the trail. */
#include "jox_edt_p.h"

#include <string>

namespace {

std::string trail;

} // namespace

void jox__standin_trail_clear(void)
{
    trail.clear();
}

const char *jox__standin_trail(void)
{
    return trail.c_str();
}
