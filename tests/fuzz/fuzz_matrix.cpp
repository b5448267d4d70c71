/* fuzz_matrix.cpp
 *     The job's matrix file read into a new matrix entity. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    fuzz::put("matrix/matrix", data, size);
    int lstid = NULL_DID;
    return iol__corsane_read_matrix(fuzz::world().job, "matrix", &lstid);
}
