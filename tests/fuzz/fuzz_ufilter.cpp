/* fuzz_ufilter.cpp
 *     A user filter file read into a new user filter entity. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("user_filters/uf1", data, size);
    int ufid = NULL_DID;
    int status = dml__data_create(DML_ENT_TYPE_UFILTER, "uf1", fuzz::world().job, 0, &ufid);
    if (status != E_OK)
        return status;
    return iol__serv_read_ufilter(ufid, path.c_str());
}
