/* iol_standin.cpp
 *     Stand-ins for the job database's start-up services until it is built. */
#include "iol.h"

int iol__set_question_rtn(void *rtn)
{
    (void)rtn;
    return E_OK;
}
