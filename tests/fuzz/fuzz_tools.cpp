/* fuzz_tools.cpp
 *     The drill tool table of the layer "top" (its tools file). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/layers/top/tools", data, size);
    return iol__corsane_read_tools(fuzz::world().lyr);
}
