/* fuzz_sync_colors.cpp
 *     The colours file of the CADIF view synchronisation. */
#include "fuzz_reader.h"

#include "eif_sync.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("cadif/colors", data, size);
    std::string pad, track, def;
    return eif__sync_cadif_colors(path.c_str(), &pad, &track, &def);
}
