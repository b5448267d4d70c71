/* fuzz_notes.cpp
 *     The notes file of a layer, read for a new layer "notes" each time (its
 *     notes entity goes with it). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    int lyrid = NULL_DID;
    int status = dml__data_create(DML_ENT_TYPE_LYR, "notes", fuzz::world().stp, 0, &lyrid);
    if (status != E_OK)
        return status;
    fuzz::put("steps/pcb/layers/notes/notes", data, size);
    int notid = NULL_DID;
    return iol__corsane_read_notes(lyrid, &notid);
}
