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

/* gen_mem: owner links are not counted yet; every block has one owner. */
int gen__mem_link(void *)
{
    return 0;
}

/* gen_mem: owner count of a block (1 for any block, 0 for null). */
int gen__mem_link_count(void *p, int *count_p)
{
    *count_p = p != NULL ? 1 : 0;
    return 0;
}
