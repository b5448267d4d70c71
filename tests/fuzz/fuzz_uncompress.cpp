/* fuzz_uncompress.cpp
 *     A compressed (.Z) job file unpacked into a temporary file. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("steps/pcb/layers/top/features.Z", data, size);
    char temp[LEN_PATH + 1] = "";
    int status = iol__corsane_uncompress_file(path.c_str(), temp);
    if (temp[0])
        unlink(temp);
    return status;
}
