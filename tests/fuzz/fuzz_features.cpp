/* fuzz_features.cpp
 *     A layer's features file (symbol table, attribute tables, features,
 *     surfaces) read into the layer "top", twice: the features and text
 *     modules keep buffers from one reading for the next, so a leak shows as
 *     blocks the second reading of the same input keeps beyond the first. */
#include "fuzz_reader.h"

static void twice(void)
{
    fuzz::read_twice = true;
}
static int set_up = fuzz::on_setup(twice);

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("steps/pcb/layers/top/features", data, size);
    return iol__corsane_read_features(path.c_str(), fuzz::world().lyr);
}
