/* iol_stubs_sys.cpp
 *     Functions of the full system's job database that this system does not carry
 *     and nothing here calls: each reports that it was reached (the silent
 *     ones not even that) and answers with success. */
#include "iol.h"

int iol__bom_write_force(void)
{
    jox__stubs_print("iol__bom_write_force");
    return E_OK;
}

int iol__btp_copy(void)
{
    jox__stubs_print("iol__btp_copy");
    return E_OK;
}

int iol__etec_read(void)
{
    jox__stubs_print("iol__etec_read");
    return E_OK;
}

int iol__rlqio_export_selective_do(void)
{
    jox__stubs_print("iol__rlqio_export_selective_do");
    return E_OK;
}

int iol__tpl_find(void)
{
    jox__stubs_print("iol__tpl_find");
    return E_OK;
}

int iol__tpl_read_part(void)
{
    jox__stubs_print("iol__tpl_read_part");
    return E_OK;
}
