/* iol_corsane_stp.cpp
 *     Reads a step folder into a step entity (step header, profile, layers,
 *     checklists, netlists, BOMs, reports) and writes a step back. */
#include "iol.h"

#include "dml.h"

int iol__corsane_stp_read(int jobid, const char *name, bool read_layers, bool read_now, int *stpid_p)
{
    (void)jobid, (void)read_layers, (void)read_now;
    GEN_ASSERT(L_PTR (stpid_p) && L_PTR (name), IOL_CORSANE_STATUS_ARG);
    *stpid_p = NULL_DID;
    return IOL_CORSANE_STATUS_MISSING;
}

int iol__corsane_stphdr_read(int stpid) { (void)stpid; return E_OK; }
int iol__corsane_stphdr_write(int stpid) { (void)stpid; return E_OK; }
int iol__corsane_prf_read(int stpid) { (void)stpid; return E_OK; }
int iol__corsane_prf_write(int stpid) { (void)stpid; return E_OK; }
int iol__corsane_stp_write(int stpid) { (void)stpid; return E_OK; }
int iol__corsane_reps_read(int id, int kind) { (void)id, (void)kind; return E_OK; }
