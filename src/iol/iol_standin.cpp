/* iol_standin.cpp
 *     Stand-ins for the job database's services whose modules are not built
 *     yet: start-up hooks, attribute definition and EDA files. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

int iol__set_question_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}

/* ---- iol_eda: a step's EDA data files ---- */

int iol__eda_read(int stpid, const char *path, const char *lyrs_name, const char *comps_name)
{
    (void)stpid, (void)path, (void)lyrs_name, (void)comps_name;
    return E_OK;
}

int iol__eda_write(int edaid, const char *path)
{
    (void)edaid, (void)path;
    return E_OK;
}

/* ---- iol_serv: attribute definition files ---- */

int iol__serv_read_atr(int atrid, const char *path, int apply_force_lib)
{
    (void)atrid, (void)path, (void)apply_force_lib;
    return E_OK;
}

int iol__serv_write_atr(int atrid, const char *path)
{
    (void)atrid, (void)path;
    return E_OK;
}
