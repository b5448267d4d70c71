/* gdm_stubs_sys.cpp
 *     Functions of the full system's feature renderer that this system does not carry
 *     and nothing here calls: each reports that it was reached (the silent
 *     ones not even that) and answers with success. */
#include "gdm.h"

int gdm__rep_get_modes(void)
{
    jox__stubs_print("gdm__rep_get_modes");
    return E_OK;
}

int gdm__tpl_disp_pkg_close(void)
{
    jox__stubs_print("gdm__tpl_disp_pkg_close");
    return E_OK;
}

int gdm__tpl_display_packages(void)
{
    jox__stubs_print("gdm__tpl_display_packages");
    return E_OK;
}

int gdm__tpl_update_display_packages(void)
{
    jox__stubs_print("gdm__tpl_update_display_packages");
    return E_OK;
}
