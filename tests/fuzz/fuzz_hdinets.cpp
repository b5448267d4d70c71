/* fuzz_hdinets.cpp
 *     The HDI netlist file of the step "pcb" (steps/pcb/eda/hdi_netlist). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/eda/hdi_netlist", data, size);
    return iol__hdinets_read(fuzz::world().stp);
}
