/* fuzz_pnlclass.cpp
 *     The job's panel classes (misc/pnlclass). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("misc/pnlclass", data, size);
    int pclid = NULL_DID;
    return iol__corsane_read_pnlclass(fuzz::world().job, "pnlclass", &pclid);
}
