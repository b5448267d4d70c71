/* fuzz_wheel.cpp
 *     A wheel of the job: its D-codes (wheels/w1/dcodes). */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("wheels/w1/dcodes", data, size);
    int whlid = NULL_DID;
    return iol__corsane_whl_read(fuzz::world().job, "w1", &whlid);
}
