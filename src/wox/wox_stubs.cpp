/* wox_stubs.cpp
 *     The full system's job-page functions that this system carries as stubs:
 *     each reports that it was reached and answers with success. */
#include "wox.h"

#include "gui.h"

#include <cstdio>

static void stub_print(const char *name)
{
    std::printf("***** STUB ***** %s *****\n", name);
    std::fflush(stdout);
    gui__x_beep(10);
}

/* wox__db_set_attribute_exec
 *     Setting an attribute from the attributes popup: not carried. */
int wox__db_set_attribute_exec(int, const char *, const char *)
{
    stub_print("wox__db_set_attribute_exec");
    return E_OK;
}
