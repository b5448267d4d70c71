/* edt_standin.cpp
 *     Stand-ins for the editor's start-up services until the editor is built. */
#include "edt.h"

int edt__gdisp_set_plane_colors(const void *table)
{
    (void)table;
    return E_OK;
}

int edt__data_init(int flag, int mode, void *sound, void *rtn1, void *rtn2, void *rtn3, void *rtn4, int units,
                   void *rtn5)
{
    (void)flag;
    (void)mode;
    (void)sound;
    (void)rtn1;
    (void)rtn2;
    (void)rtn3;
    (void)rtn4;
    (void)units;
    (void)rtn5;
    return E_OK;
}
