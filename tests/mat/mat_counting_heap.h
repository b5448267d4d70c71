/* A heap that grants a set number of requests and refuses every one after
 * them, to reach each allocation failure of an operation in turn. */
#ifndef JOX_TESTS_MAT_COUNTING_HEAP_H
#define JOX_TESTS_MAT_COUNTING_HEAP_H

#include "gen.h"

#include <cstdlib>

inline int counting_heap_left = 0;
inline void *counting_heap_alloc(std::size_t n)
{
    return counting_heap_left-- > 0 ? std::malloc(n) : nullptr;
}
inline void *counting_heap_resize(void *p, std::size_t n)
{
    return counting_heap_left-- > 0 ? std::realloc(p, n) : nullptr;
}
inline void counting_heap_release(void *p)
{
    std::free(p);
}
inline const gen_mem_heap_struc counting_heap = {counting_heap_alloc, counting_heap_resize, counting_heap_release};

/* Runs op with the first `grant` requests granted; returns its status. */
template <typename F> int with_counting_heap(int grant, F op)
{
    counting_heap_left = grant;
    gen__mem_set_heap(&counting_heap);
    int st = op();
    gen__mem_set_heap(nullptr);
    return st;
}

/* Blocks in use in the allocation table. */
inline int blocks_in_use()
{
    gen_mem_info_struc info{};
    gen__mem_get_info(&info);
    return info.alloc_num;
}

#endif
