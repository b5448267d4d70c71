/* gdm_standin.cpp
 *     Stand-ins for the popups' start-up services until they are built. */
#include "gdm.h"

int gdm__fsym_init(void *rtn)
{
    (void)rtn;
    return E_OK;
}

int gdm__etr_init(void *exec_rtn, void *close_rtn)
{
    (void)exec_rtn;
    (void)close_rtn;
    return E_OK;
}
