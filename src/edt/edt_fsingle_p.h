/* edt_fsingle_p.h
 *     What the sources of the single-feature edits share
 *     (edt_fsingle*.cpp): the record of an editor in use, as the operations
 *     on the selection check it, and the report of a failed check. */
#ifndef JOX_EDT_FSINGLE_P_H
#define JOX_EDT_FSINGLE_P_H

#include "edt_fselect_p.h"

inline edt_struc *edt_fsingle_rec(int edt_num)
{
    return edt_fselect_rec(edt_num);
}

/* A failed check found after the fact: reported, 132001. */
inline int edt_fsingle_bad(const char *cond, const char *file, int line)
{
    edt_fselect_bad(cond, file, line);
    return EDT_FSINGLE_STATUS_ARG;
}
#define FSINGLE_BAD(cond) edt_fsingle_bad("(" cond ")", __FILE__, __LINE__)

#endif
