/* csn.h
 *     Start-up, configuration and command language: the version record, the
 *     configuration parameter table, job lists and the command language.
 * May call gen. Statuses: csn module numbers as their Parts give them. */
#ifndef JOX_CSN_H
#define JOX_CSN_H

#include "gen.h"

/* ---- Stand-ins (csn_standin.cpp) ---- */

/* csn_ver: the viewer always runs view-only. */
bool csn__ver_is_view_only(const char *feature);

#endif
