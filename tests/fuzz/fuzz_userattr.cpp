/* fuzz_userattr.cpp
 *     Attribute definitions (misc/userattr) read into a new definition table. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("misc/userattr", data, size);
    int atrid = NULL_DID;
    int status = dml__data_create(DML_ENT_TYPE_ATR, "fuzz_attr", fuzz::world().job, 0, &atrid);
    if (status != E_OK)
        return status;
    return iol__serv_read_atr(atrid, path.c_str(), 0);
}
