/* edt_fsingle_p.h
 *     What the sources of the single-feature edits share
 *     (edt_fsingle*.cpp): the record of an editor in use and the report of a
 *     failed check. */
#ifndef JOX_EDT_FSINGLE_P_H
#define JOX_EDT_FSINGLE_P_H

#include "edt.h"
#include "gen.h"

/* The record of an editor in use, null otherwise. */
inline edt_struc *edt_fsingle_rec(int edt_num)
{
    if (edt_num < 0 || edt_num >= EDT_MAX_EDITORS)
        return nullptr;
    edt_struc *edt = edt__data_rec(edt_num);
    return L_PTR(edt) && edt->stpid != -1 ? edt : nullptr;
}

/* A failed check found after the fact: reported, the module's status. */
inline int edt_fsingle_bad(const char *cond, const char *file, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond, file, line);
    gen__err_sound();
    return EDT_FSINGLE_STATUS_ARG;
}
#define FSINGLE_BAD(cond) edt_fsingle_bad("(" cond ")", __FILE__, __LINE__)

#endif
