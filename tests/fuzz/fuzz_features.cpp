/* fuzz_features.cpp
 *     A layer's features file (symbol table, attribute tables, features,
 *     surfaces) read into the layer "top". */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("steps/pcb/layers/top/features", data, size);
    return iol__corsane_read_features(path.c_str(), fuzz::world().lyr);
}
