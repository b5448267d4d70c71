/* fuzz_bom.cpp
 *     A BOM of the step "pcb" (steps/pcb/boms/bom1). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/boms/bom1", data, size);
    int bomid = NULL_DID;
    return iol__corsane_read_bom(fuzz::world().stp, "bom1", &bomid);
}
