/* gdm_standin.cpp
 *     Stand-ins for the popups' start-up services until they are built. */
#include "gdm.h"

int gdm__fsym_init(void *rtn)
{
    (void)rtn;
    return E_OK;
}

int gdm__etr_init(gdm_etr_exec_rtn etr_exec_p, gdm_etr_close_rtn etr_exec_close_p)
{
    (void)etr_exec_p;
    (void)etr_exec_close_p;
    return E_OK;
}
