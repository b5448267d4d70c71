/* iol_corsane_lock.cpp
 *     The job lock slots an embedding application may fill, the switch for the
 *     extended checklist reading, and the test whether a path holds a job. */
#include "iol.h"

#include <cstring>
#include <strings.h>

static iol_corsane_lock_rtn lock_cb = NULL;
static iol_corsane_unlock_rtn unlock_cb = NULL;
static bool chk_read_extended = false;

/* iol__corsane_set_lock_cbs
 *     Registers the routines that take and release a job lock; once only.
 * Returns 0, or 60001 when routines are already set or either is invalid. */
int iol__corsane_set_lock_cbs(iol_corsane_lock_rtn lock_cb_p, iol_corsane_unlock_rtn unlock_cb_p)
{
    GEN_ASSERT(lock_cb == NULL && unlock_cb == NULL, IOL_CORSANE_STATUS_ARG);
    GEN_ASSERT(L_PTR(lock_cb_p) && L_PTR(unlock_cb_p), IOL_CORSANE_STATUS_ARG);
    lock_cb = lock_cb_p;
    unlock_cb = unlock_cb_p;
    return E_OK;
}

/* iol__corsane_lock_reset
 *     Empties the lock slots, so that routines can be registered again; for
 *     a test program that runs many embeddings in one process. */
void iol__corsane_lock_reset(void)
{
    lock_cb = NULL;
    unlock_cb = NULL;
}

/* iol__corsane_lock
 *     Takes the lock of kind "r" or "w" on a job name.
 * Returns the lock routine's status, 0 when none is registered. */
int iol__corsane_lock(const char *kind, const char *job_name)
{
    if (!L_PTR(lock_cb))
        return E_OK;
    return lock_cb(kind, 1, 0, job_name, 0);
}

/* iol__corsane_unlock
 *     Releases a lock taken with iol__corsane_lock.
 * Returns the unlock routine's status, 0 when none is registered. */
int iol__corsane_unlock(const char *kind, const char *job_name)
{
    if (!L_PTR(unlock_cb))
        return E_OK;
    return unlock_cb(kind, 0, job_name, 0);
}

/* iol__corsane_set_chk_read_mode
 *     Switches the extended reading of every checklist of a step on or off.
 * Returns 0. */
int iol__corsane_set_chk_read_mode(bool flag)
{
    chk_read_extended = flag;
    return E_OK;
}

/* iol__corsane_get_chk_read_mode
 *     Whether the step reader reads checklists in their extended mode. */
bool iol__corsane_get_chk_read_mode(void)
{
    return chk_read_extended;
}

/* iol__corsane_quiet_message
 *     A message routine that swallows every text; returns 0. */
int iol__corsane_quiet_message(int client, const char *text)
{
    (void)client;
    (void)text;
    return E_OK;
}

/* A folder is a job when it holds a "matrix" and a "steps" entry, case ignored. */
static bool corsane_dir_is_job(const char *path)
{
    char **list = NULL;
    int num = 0;
    if (gen__fs_dir_list(path, "*", &list, &num, 0) != E_OK)
        return false;
    bool matrix = false, steps = false;
    for (int i = 0; i < num && !(matrix && steps); i++) {
        if (!strcasecmp(list[i], "matrix"))
            matrix = true;
        else if (!strcasecmp(list[i], "steps"))
            steps = true;
    }
    gen__str_list_free(list, num);
    return matrix && steps;
}

/* iol__corsane_is_job_path
 *     Whether a path names a job: a folder with a matrix and steps, or an
 *     archive by its extension (tgz, gz, zip, Z, tar; case ignored).
 * Sets *is_job; returns 0 for a job, 60008 otherwise. */
int iol__corsane_is_job_path(const char *in_path, bool *is_job)
{
    if (L_PTR(is_job))
        *is_job = false;
    GEN_ASSERT(L_PTR(in_path), IOL_CORSANE_STATUS_MISSING);
    if (!*in_path)
        return IOL_CORSANE_STATUS_MISSING;
    char path[LEN_PATH + 1];
    if (std::strlen(in_path) > LEN_PATH)
        return IOL_CORSANE_STATUS_MISSING;
    GEN_RAISE(gen__unix_path_convert(in_path, path));
    bool job = false;
    if (gen__fs_path_type(path) == 2) {
        job = corsane_dir_is_job(path);
    } else {
        const char *dot = std::strrchr(path, '.');
        if (dot) {
            static const char *const exts[] = {"tgz", "gz", "zip", "Z", "tar"};
            for (const char *e : exts)
                if (!strcasecmp(dot + 1, e))
                    job = true;
        }
    }
    if (L_PTR(is_job))
        *is_job = job;
    return job ? E_OK : IOL_CORSANE_STATUS_MISSING;
}
