/* fuzz_notes.cpp
 *     The notes file of the layer "top". */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("steps/pcb/layers/top/notes", data, size);
    int notid = NULL_DID;
    return iol__corsane_read_notes(fuzz::world().lyr, &notid);
}
