/* csn.h
 *     Start-up support: the version record, configuration parameters and the
 *     site framework (user, host and system levels).
 * May call gen only. Statuses: csn_fwutil 354000, csn_ver 99000.
 * Texts handed out are static unless a routine says otherwise. */
#ifndef JOX_CSN_H
#define JOX_CSN_H

#include "gen.h"

/* ---- csn_fwutil: site directories (stand-in, csn_standin.cpp) ---- */

#define CSN_FWUTIL_STATUS_ARG 354001 /* invalid argument or search type */

int csn__fwutil_get_path(int search_type, const char *name, char *path_out, int size);

/* ---- csn_ver: version record (stand-in, csn_standin.cpp) ---- */

int csn__ver_get_os_name(const char **name_p);

#endif
