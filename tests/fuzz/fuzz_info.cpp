/* fuzz_info.cpp
 *     The job's misc/info read into its properties. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("misc/info", data, size);
    return iol__corsane_read_info(fuzz::world().job);
}
