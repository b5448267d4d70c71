/* fuzz_netlist.cpp
 *     A netlist of the step "pcb" (steps/pcb/netlists/cad/netlist). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/netlists/cad/netlist", data, size);
    int netid = NULL_DID;
    return iol__corsane_net_read(fuzz::world().stp, "cad", &netid);
}
