/* wox_stubs.cpp
 *     The full system's job-page functions that this system carries as stubs:
 *     each reports that it was reached and answers with success. */
#include "wox.h"

/* wox__db_set_attribute_exec
 *     Setting an attribute from the attributes popup: not carried. */
int wox__db_set_attribute_exec(int, const char *, const char *)
{
    jox__stubs_print("wox__db_set_attribute_exec");
    return E_OK;
}
