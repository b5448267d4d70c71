/* wox_standin.cpp
 *     Stand-ins for the matrix page until it is built: they record their calls
 *     for tests; no matrix has a page. */
#include "wox.h"

#include <cstdio>
#include <string>

namespace {
std::string trail;

void note(const char *what, int id)
{
    char buf[120];
    std::snprintf(buf, sizeof(buf), "%s %d;", what, id);
    trail += buf;
}
} // namespace

const char *wox__standin_trail(void)
{
    return trail.c_str();
}

void wox__standin_trail_clear(void)
{
    trail.clear();
}

int wox__lst_init(void)
{
    note("lst_init", 0);
    return E_OK;
}

int wox__lst_refresh(int lstid)
{
    note("lst_refresh", lstid);
    return E_OK;
}

int wox__lst_close(int lstid)
{
    note("lst_close", lstid);
    return E_OK;
}

int wox__lst_num(int lstid, int *num_p)
{
    GEN_ASSERT(L_PTR(num_p), WOX_PAGE_STATUS_ARG);
    (void)lstid;
    *num_p = -1;
    return E_OK;
}

/* The matrix page shown in the job browser's place: recorded only. */
int wox__lst_open_shown(int lstid, int, const char *, int value)
{
    note(value ? "lst_open_shown_iconic" : "lst_open_shown", lstid);
    return E_OK;
}
