/* fuzz_sr_names.cpp
 *     The names of the steps that a step header's step-and-repeat lines place. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("steps/pcb/stephdr", data, size);
    char **list = nullptr;
    int num = 0;
    int status = iol__corsane_stphdr_sr_names(path.c_str(), &list, &num);
    if (status == E_OK)
        gen__str_list_free(list, num);
    return status;
}
