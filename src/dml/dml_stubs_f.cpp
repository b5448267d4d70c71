/* dml_stubs_f.cpp
 *     Connectivity and online-check functions of the full CAM system that
 *     feature edits and selection reach; the viewer does not carry them. */
#include "dml.h"

// Add, delete and change notices are taken silently; online is neither read nor written, so the
// caller's online-check state stays as it was.
int dml__fcb_f_add(int lyrid, int f_ind, dml_f_online_struc *online)
{
    (void)lyrid, (void)f_ind, (void)online;
    jox__stubs_silent("dml__fcb_f_add");
    return E_OK;
}

int dml__fcb_f_del(int lyrid, int f_ind, dml_f_online_struc *online)
{
    (void)lyrid, (void)f_ind, (void)online;
    jox__stubs_silent("dml__fcb_f_del");
    return E_OK;
}

int dml__fcb_f_chg(int lyrid, int f_ind, dml_f_online_struc *online)
{
    (void)lyrid, (void)f_ind, (void)online;
    jox__stubs_silent("dml__fcb_f_chg");
    return E_OK;
}

// Selecting a single feature or a collection here changes no connectivity selection.
int dml__fcb_f_select(int lyrid, int f_ind, int select)
{
    (void)lyrid, (void)f_ind, (void)select;
    jox__stubs_silent("dml__fcb_f_select");
    return E_OK;
}

int dml__fcb_fc_select(int lyrid, const void *none, int flag)
{
    (void)lyrid, (void)none, (void)flag;
    jox__stubs_silent("dml__fcb_fc_select");
    return E_OK;
}

// Unlike its neighbours, reports through jox__stubs_print; no check runs over box, so online gains
// no results.
int dml__fdrc_exec(dml_f_online_struc *online, const mat_limits_struc *box, int lyrid, int flag)
{
    (void)online, (void)box, (void)lyrid, (void)flag;
    jox__stubs_print("dml__fdrc_exec");
    return E_OK;
}

int dml__fdrc_check_online_close(int lyrid, dml_f_online_struc *online)
{
    (void)lyrid, (void)online;
    jox__stubs_silent("dml__fdrc_check_online_close");
    return E_OK;
}

// All three flags are ignored; no refresh of the layer's check results takes place.
int dml__fdrc_lyr_refresh(int lyrid, int flag1, int flag2, int flag3)
{
    (void)lyrid, (void)flag1, (void)flag2, (void)flag3;
    jox__stubs_silent("dml__fdrc_lyr_refresh");
    return E_OK;
}
