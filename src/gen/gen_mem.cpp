/* gen_mem.cpp
 *     The memory layer. First cut: plain heap calls. */
#include "gen.h"

#include <cstdlib>

void *gen__mem_malloc(int size, int, const char *, int)
{
    return size < 0 ? nullptr : std::malloc((size_t)size + 1);
}

void *gen__mem_calloc(int count, int element_size, int, const char *, int)
{
    return (count < 0 || element_size < 0) ? nullptr : std::calloc((size_t)count * element_size + 1, 1);
}

void *gen__mem_realloc(void *p, int size, int, const char *, int)
{
    return size < 0 ? nullptr : std::realloc(p, (size_t)size + 1);
}

void gen__mem_free(void *p, int, const char *, int)
{
    std::free(p);
}
