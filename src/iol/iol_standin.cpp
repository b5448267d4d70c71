/* iol_standin.cpp
 *     Stand-ins for the job database's services whose modules are not built
 *     yet: start-up hooks, attribute definition and EDA files. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>
#include <set>
#include <string>

/* ---- iol_hdinets: HDI netlists ---- */

/* Writes an empty file; a folder that does not exist fails. */
static int standin_empty_file(const char *path)
{
    FILE *fp = iol__corsane_file_open(path, "w");
    if (!fp)
        return IOL_CORSANE_STATUS_OPEN;
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

int iol__hdinets_write(int id, const char *path)
{
    (void)id;
    return standin_empty_file(path);
}

