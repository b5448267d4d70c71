/* fuzz_eda.cpp
 *     A step's EDA data file (eda/data: layers, nets, subnets, packages,
 *     pins, outlines, feature groups, properties) read into the step "pcb". */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/eda/data", data, size);
    std::string dir = fuzz::world().dir + "/steps/pcb/eda";
    return iol__eda_read(fuzz::world().stp, dir.c_str(), "layers", "components");
}
