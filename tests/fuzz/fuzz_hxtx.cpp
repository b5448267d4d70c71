/* fuzz_hxtx.cpp
 *     An HXT++(X) file (the XML form of a whole job: tokenizer, tag tables,
 *     steps, layers, features, EDA data, BOM, embedded files) read into a new
 *     empty job each time, whose folder is inside the private folder. */
#include "fuzz_reader.h"

int fuzz_read(const uint8_t *data, size_t size)
{
    std::string path = fuzz::put("board.xml", data, size);
    fuzz::drop("board");
    int job = NULL_DID;
    int status = dml__data_job_create("board", &job);
    if (status != E_OK)
        return status;
    std::string dir = fuzz::world().dir + "/board";
    dml_data_arg a = DML_ARG("dir_path", dir.c_str());
    status = dml__data_set(job, &a, 1);
    if (status != E_OK)
        return status;
    return iol__hxtx_read(path.c_str(), job);
}
