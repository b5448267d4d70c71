/* gen_fs_io.cpp
 *     The few system calls through which a job's files reach the disk: a
 *     block written, a file, a folder or a whole file system synced, a
 *     rename, a filter program started. They pass one table of routines, so that a test can make
 *     any one of them fail (or end the program) and see what is left. */
#include "gen_fs_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

static size_t io_write_sys(const void *data, size_t size, FILE *fp)
{
    return std::fwrite(data, 1, size, fp);
}

static int io_sync_sys(int fd)
{
    return ::fsync(fd);
}

static int io_sync_fs_sys(int fd)
{
    return ::syncfs(fd);
}

static int io_rename_sys(const char *from, const char *to)
{
    return std::rename(from, to);
}

static gen_fs_io_struc io_rtns = {io_write_sys, io_sync_sys, io_rename_sys, nullptr, io_sync_fs_sys};

/* gen__fs_io_set
 *     Replaces the routines of the table; a null entry (or a null table)
 *     restores the system's. Always 0. */
int gen__fs_io_set(const gen_fs_io_struc *io)
{
    io_rtns.write = io && io->write ? io->write : io_write_sys;
    io_rtns.sync = io && io->sync ? io->sync : io_sync_sys;
    io_rtns.rename = io && io->rename ? io->rename : io_rename_sys;
    io_rtns.child = io ? io->child : nullptr;
    io_rtns.sync_fs = io && io->sync_fs ? io->sync_fs : (io && io->sync ? io->sync : io_sync_fs_sys);
    return E_OK;
}

/* gen__fs_io_write: writes size bytes to fp; gives the count written. */
size_t gen__fs_io_write(const void *data, size_t size, FILE *fp)
{
    return io_rtns.write(data, size, fp);
}

/* gen__fs_io_flush
 *     Hands what a stream holds to the system, without waiting for the
 *     disk. 0, or -1 (a write of it failed). */
int gen__fs_io_flush(FILE *fp)
{
    return std::fflush(fp) != 0 || std::ferror(fp) ? -1 : 0;
}

/* gen__fs_io_sync
 *     Flushes a stream and syncs its file to the disk. 0, or -1 with errno. */
int gen__fs_io_sync(FILE *fp)
{
    if (gen__fs_io_flush(fp) != 0)
        return -1;
    int rc = io_rtns.sync(fileno(fp));
    return rc != 0 && errno == EINVAL ? 0 : rc; /* a file system that cannot sync */
}

/* gen__fs_io_sync_dir
 *     Syncs a folder, so that the names created, renamed or removed in it
 *     last. 0, or -1 with errno. */
int gen__fs_io_sync_dir(const char *path)
{
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int rc = io_rtns.sync(fd);
    int err = errno;
    ::close(fd);
    errno = err;
    return rc != 0 && errno == EINVAL ? 0 : rc;
}

/* gen__fs_io_sync_fs
 *     Syncs the whole file system that holds the folder path: every file
 *     and name written on it before reaches the disk, in one call. 0, or -1
 *     with errno. */
int gen__fs_io_sync_fs(const char *path)
{
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int rc = io_rtns.sync_fs(fd);
    int err = errno;
    ::close(fd);
    errno = err;
    return rc;
}

/* gen__fs_io_rename: renames from onto to (replacing it). 0, or -1. */
int gen__fs_io_rename(const char *from, const char *to)
{
    return io_rtns.rename(from, to);
}

/* gen__fs_io_child: tells the table that a filter program has started. */
void gen__fs_io_child(int pid)
{
    if (io_rtns.child)
        io_rtns.child(pid);
}
