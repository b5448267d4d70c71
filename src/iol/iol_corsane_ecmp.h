/* iol_corsane_ecmp.h
 *     Step files of the job database (area header of iol): the embedded
 *     components file of a step, and the older parser of a netlist file. */
#ifndef JOX_IOL_CORSANE_ECMP_H
#define JOX_IOL_CORSANE_ECMP_H

#include "iol.h"

#include "dml_ecmp.h"

/* The embedded-components store the reader and writer hand components to:
 * the data model's stubs unless a caller installs others. */
struct iol_ecmp_rtns {
    int (*init)(void **ecmp_p);
    int (*free)(void *ecmp);
    int (*add_comp)(void *ecmp, const dml_ecmp_comp_struc *comp);
    int (*get_comp_info)(void *ecmp, int *pos_p, dml_ecmp_comp_struc *comp);
};

/* Installs rtns (NULL: the data model's); *old_p (may be NULL) gets the previous ones. */
int iol__corsane_set_ecmp_rtns(const iol_ecmp_rtns *rtns, iol_ecmp_rtns *old_p);
int iol__corsane_read_embedded_comps(int stpid);
int iol__corsane_write_embedded_comps(int stpid);

/* iol_corsane_net: the older netlist parser ("@" lines skipped, progress
 * "Read Netlist", no line number on failure). */
int iol__corsane_read_netlist_old(int netid, const char *path);

#endif
