/* fuzz_img_count.cpp
 *     The job's image output count (misc/img_count). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("misc/img_count", data, size);
    int count = 0;
    return iol__corsane_read_img_count(fuzz::world().job, &count);
}
