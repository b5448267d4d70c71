/* iol_commit.h
 *     A save as one unit (area header of iol.h, included by its callers):
 *     while a save runs every file it writes waits under a temporary name
 *     inside the job, moves and deletions of entity folders are written into
 *     the job's journal ".jox-save-journal" before they happen, and the save
 *     ends by writing the intent ".jox-save-intent" that lists the renames
 *     and removals, carrying them out and removing both files. Opening a job
 *     finishes an intent it finds, or undoes a journal and removes the
 *     save's temporary files ("*.tmp"); a deleted folder waits for the end
 *     of the save as "<name>#jox-del".
 * Statuses 60001 (failed check), 60003 (rename), 60005 (open), 60025
 * (write or sync), 60041 (a path that leads out of the job). */
#ifndef JOX_IOL_COMMIT_H
#define JOX_IOL_COMMIT_H

#include "iol.h"

#define IOL_CORSANE_STATUS_OUTSIDE 60041 /* a path that leads out of the job */

int iol__corsane_commit_recover(const char *job_dir);
int iol__corsane_commit_begin(const char *job_dir);
bool iol__corsane_commit_active(void);
int iol__corsane_commit_pause(bool pause);
int iol__corsane_commit_check(const char *path);
int iol__corsane_commit_file(const char *tmp, const char *final_path);
bool iol__corsane_commit_pending(const char *path, char *tmp);
int iol__corsane_commit_unlink(const char *path);
int iol__corsane_commit_move(const char *from, const char *to);
int iol__corsane_commit_remove_tree(const char *path);
int iol__corsane_commit_mkdir(const char *path);
int iol__corsane_commit_packed(const char *plain, const char *packed, int *done_p);
int iol__corsane_commit_end(int status);
FILE *iol__corsane_plain_open(const char *path);
int iol__corsane_plain_close(FILE *fp);

#endif
