/* wox_standin.cpp
 *     The trail of calls that stand-ins of the job pages record for tests
 *     (none is left: it stays empty). */
#include "wox.h"

#include <string>

namespace {
std::string trail;
} // namespace

const char *wox__standin_trail(void)
{
    return trail.c_str();
}

void wox__standin_trail_clear(void)
{
    trail.clear();
}
