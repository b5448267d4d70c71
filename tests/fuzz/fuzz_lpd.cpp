/* fuzz_lpd.cpp
 *     The plot parameters of the layer "top" (its lpd file). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/layers/top/lpd", data, size);
    return iol__corsane_read_lpd(fuzz::world().lyr);
}
