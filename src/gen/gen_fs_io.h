/* gen_fs_io.h
 *     The system calls by which job files reach the disk (area header of
 *     gen.h, included by its callers): one table of routines that a test
 *     may replace to make the k-th write, sync or rename fail, or to stop a
 *     filter program once it runs; and filter programs run as children that
 *     end with this process. Statuses as gen_fs and gen_com. */
#ifndef JOX_GEN_FS_IO_H
#define JOX_GEN_FS_IO_H

#include "gen.h"

/* A null entry keeps the system's routine; child (optional) is told the
 * process id of a filter program once it runs, -1 when it did not start.
 * sync_fs syncs the whole file system of an open folder; when a table
 * replaces sync but not sync_fs, its sync serves both. */
typedef struct gen_fs_io_struc {
    size_t (*write)(const void *data, size_t size, FILE *fp);
    int (*sync)(int fd);
    int (*rename)(const char *from, const char *to);
    void (*child)(int pid);
    int (*sync_fs)(int fd);
} gen_fs_io_struc;

int gen__fs_io_set(const gen_fs_io_struc *io);
size_t gen__fs_io_write(const void *data, size_t size, FILE *fp);
int gen__fs_io_flush(FILE *fp);
int gen__fs_io_sync(FILE *fp);
int gen__fs_io_sync_dir(const char *path);
int gen__fs_io_sync_fs(const char *path);
int gen__fs_io_rename(const char *from, const char *to);
void gen__fs_io_child(int pid);

int gen__com_run_child(const char *const argv[], const char *in_path, const char *out_path, int *code_p);

#endif
