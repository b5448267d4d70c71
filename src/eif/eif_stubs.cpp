/* eif_stubs.cpp
 *     Functions of the full system's external editors that this system does not carry
 *     and nothing here calls: each reports that it was reached (the silent
 *     ones not even that) and answers with success. */
#include "eif.h"

int eif__hxtg_export(void)
{
    jox__stubs_print("eif__hxtg_export");
    return E_OK;
}
