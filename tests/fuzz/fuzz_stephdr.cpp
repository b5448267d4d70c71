/* fuzz_stephdr.cpp
 *     A step header (step-and-repeat lines, datum, origin) read into the step "pcb". */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/stephdr", data, size);
    return iol__corsane_stphdr_read(fuzz::world().stp);
}
