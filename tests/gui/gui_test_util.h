/* gui_test_util.h
 *     A widget's handle as its object and the allocator's count of live
 *     blocks, which several gui tests share: one definition here, so that
 *     the tests compile together in one unity batch. */
#ifndef JOX_TEST_GUI_TEST_UTIL_H
#define JOX_TEST_GUI_TEST_UTIL_H

#include "gen.h"

#include <QObject>

/* The Qt object behind a widget handle. */
inline QObject *obj(void *h)
{
    return static_cast<QObject *>(h);
}

/* The number of blocks the allocator holds now. */
inline int allocations()
{
    gen_mem_info_struc info{};
    gen__mem_get_info(&info);
    return info.alloc_num;
}

#endif
