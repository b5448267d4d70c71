/* iol.h
 *     The job database on disk, the EDA files and the XML job variant.
 * May call gen, csn, mat and dml. Statuses: iol_corsane 60000 and the other
 * iol modules as listed with the reporter.
 */
#ifndef JOX_IOL_H
#define JOX_IOL_H

#include "gen.h"

/* ---- iol: start-up services (stand-ins) ---- */

int iol__set_question_rtn(void *rtn);

#endif
