/* fuzz_checksum.cpp
 *     A checksum file (.<name>.sum) of a job file. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("steps/pcb/layers/top/.features.sum", data, size);
    iol_sum_struc cs;
    std::memset(&cs, 0, sizeof cs);
    return iol__corsane_read_checksum(path.c_str(), &cs);
}
