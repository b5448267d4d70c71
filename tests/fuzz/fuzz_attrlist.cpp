/* fuzz_attrlist.cpp
 *     An entity's attribute values (its attrlist file), read for a new step each time. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    int stpid = NULL_DID;
    int status = dml__data_create(DML_ENT_TYPE_STP, "fuzz_stp", fuzz::world().job, 0, &stpid);
    if (status != E_OK)
        return status;
    fuzz::put("steps/fuzz_stp/attrlist", data, size);
    return iol__corsane_read_attrlist(stpid);
}
