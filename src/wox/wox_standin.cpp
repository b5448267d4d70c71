/* wox_standin.cpp
 *     Stand-ins for the job pages' start-up services until they are built. */
#include "wox.h"

int wox__page_init(void)
{
    return E_OK;
}

int wox__lst_init(void)
{
    return E_OK;
}
