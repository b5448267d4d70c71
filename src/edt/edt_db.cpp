/* edt_db.cpp
 *     The editor's access to the job on disk: finding or reading the job and
 *     the entity an editor opens, and reading a layer's features without
 *     recording the reading as a change of the job. */
#include "edt.h"

#include "iol.h"

/* edt__db_open_stp
 *     Finds the job by name among the open jobs, else reads it from its
 *     directory; then finds or reads the entity of the type and name under
 *     it. A job read by this call goes again when its entity fails. */
int edt__db_open_stp(const char *job_name, const char *dir_path, const char *stp_name, int type, int *stpid_p)
{
    GEN_ASSERT(L_PTR (job_name) && L_PTR (dir_path) && L_PTR (stp_name) && L_PTR (stpid_p), EDT_DB_STATUS_ARG);
    *stpid_p = NULL_DID;
    int32_t exists = 0;
    int jobid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_JOB, job_name, NULL_DID, 0, &exists, &jobid));
    int job_read = 0;
    if (!exists) {
        GEN_RAISE(iol__corsane_open(NULL_DID, DML_ENT_TYPE_JOB, job_name, dir_path, 0, &jobid));
        job_read = 1;
    }
    int status = dml__data_find(type, stp_name, jobid, 0, &exists, stpid_p);
    if (status == E_OK && !exists)
        status = iol__corsane_open(jobid, type, stp_name, dir_path, 0, stpid_p);
    if (status == E_OK && *stpid_p == NULL_DID)
        status = EDT_DB_STATUS_ARG;
    if (status != E_OK) {
        if (job_read)
            dml__data_delete_no_record(jobid);
        *stpid_p = NULL_DID;
        GEN_RAISE(status);
    }
    return E_OK;
}

/* edt__db_lyr_read
 *     Makes sure a layer's features are in memory, with change tracking off
 *     for the reading and restored on every way out. */
int edt__db_lyr_read(int edt_num, int lyrid)
{
    GEN_ASSERT(L_PTR (edt__data_rec(edt_num)), EDT_DB_STATUS_ARG);
    int track = 0;
    GEN_RAISE(dml__data_get_track(&track));
    dml__data_set_track(0);
    int status = dml__f_lyr_read(lyrid, 0);
    dml__data_set_track(track);
    GEN_RAISE(status);
    return E_OK;
}
