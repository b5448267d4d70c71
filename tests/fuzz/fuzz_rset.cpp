/* fuzz_rset.cpp
 *     A rule set file read into a new rule set entity. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("rule_sets/rs1", data, size);
    int rsid = NULL_DID;
    int status = dml__data_create(DML_ENT_TYPE_RSET, "rs1", fuzz::world().job, 0, &rsid);
    if (status != E_OK)
        return status;
    return iol__serv_read_rset(rsid, path.c_str());
}
