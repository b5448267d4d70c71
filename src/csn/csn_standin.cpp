/* csn_standin.cpp
 *     Stand-ins for start-up services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "csn.h"

/* csn_ver: the viewer's mode is view-only whatever the feature. */
bool csn__ver_is_view_only(const char *feature)
{
    (void)feature;
    return true;
}
