/* gen_standin.cpp
 *     Stand-ins for runtime services whose real modules are not built yet.
 *     Each is the least its callers need and goes when its module lands. */
#include "gen.h"

#include <cerrno>
#include <cstring>

/* gen_err: silent error sound. */
void gen__err_sound(void) {}

/* gen_err: text of the current error number. */
const char *gen__err_sys_text(void)
{
    return std::strerror(errno);
}
