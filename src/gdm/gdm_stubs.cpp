/* gdm_stubs.cpp
 *     The full system's report popup, carried as a stub that reports its name
 *     and returns 0. */
#include "gdm.h"

int gdm__tpl_report_close(int page)
{
    (void)page;
    jox__stubs_print("gdm__tpl_report_close");
    return E_OK;
}
