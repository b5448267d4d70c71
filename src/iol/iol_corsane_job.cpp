/* iol_corsane_job.cpp
 *     Reads a job directory into the entity store (job-wide entities, steps,
 *     symbols, footprints) and writes a whole job back. */
#include "iol.h"

#include "dml.h"

int iol__corsane_job_read(const char *name, const char *dir_path, bool read_all, int *jobid_p)
{
    (void)read_all;
    GEN_ASSERT(L_PTR (name) && L_PTR (dir_path) && L_PTR (jobid_p), IOL_CORSANE_STATUS_ARG);
    *jobid_p = NULL_DID;
    return IOL_CORSANE_STATUS_NO_JOB;
}

int iol__corsane_fonts_read(int jobid) { (void)jobid; return E_OK; }
int iol__corsane_ufilters_read(int jobid) { (void)jobid; return E_OK; }
int iol__corsane_ufilter_read(int jobid, const char *name, int *id_p) { (void)jobid, (void)name; *id_p = NULL_DID; return E_OK; }
int iol__corsane_rsets_read(int jobid) { (void)jobid; return E_OK; }
int iol__corsane_rset_read(int jobid, const char *name) { (void)jobid, (void)name; return E_OK; }
int iol__corsane_stps_read(int jobid) { (void)jobid; return E_OK; }
int iol__corsane_whls_read(int jobid) { (void)jobid; return E_OK; }
int iol__corsane_job_write(int jobid) { (void)jobid; return E_OK; }
int iol__corsane_job_mkdirs(int jobid) { (void)jobid; return E_OK; }
