/* fuzz_font.cpp
 *     A stroke font file read into a new font entity. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("fonts/fuzz_font", data, size);
    int fntid = NULL_DID;
    int status = dml__data_create(DML_ENT_TYPE_FNT, "fuzz_font", fuzz::world().job, 0, &fntid);
    if (status != E_OK)
        return status;
    return iol__serv_read_font(fntid, path.c_str());
}
