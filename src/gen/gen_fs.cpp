/* gen_fs.cpp
 *     The file layer: classifying, loading, copying, renaming, removing and
 *     creating files and directories, tree sizes, listings and the current
 *     directory. Every failure names the path that caused it. */
#include "gen.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace stdfs = std::filesystem;

static char start_cwd[LEN_PATH + 1];

/* gen__fs_error_path
 *     Reports the path that caused a failure; 0. */
int gen__fs_error_path(const char *path)
{
    gen__log_report("INTERNAL", "file/dir causing error : %s", L_PTR(path) ? path : "");
    return E_OK;
}

static void fs_sys_error(const char *call, const char *path, const char *file, int line)
{
    gen__log_report("INTERNAL", "System %s call error : %s at %s %d", call, gen__err_sys_text(), file, line);
    gen__fs_error_path(path);
}
#define FS_SYS_ERROR(call, path) fs_sys_error((call), (path), __FILE__, __LINE__)

/* gen__fs_path_type
 *     0 missing, 1 file, 2 directory. */
int gen__fs_path_type(const char *path)
{
    return gen__unix_path_type(path);
}

/* gen__fs_file_size
 *     The size of a file in bytes, -1 when it cannot be determined. */
long long gen__fs_file_size(const char *path)
{
    struct stat st;
    if (!L_PTR(path) || stat(path, &st) != 0)
        return -1;
    return (long long)st.st_size;
}

/* gen__fs_load_file
 *     Reads a whole file into a new buffer (not terminated; null for an empty
 *     file) freed by the caller; *size_p, when given, its size. 0, 2007, 2009. */
int gen__fs_load_file(const char *path, char **buf_p, long long *size_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(buf_p), GEN_FS_STATUS_ARG);
    *buf_p = nullptr;
    if (L_PTR(size_p))
        *size_p = 0;
    long long size = gen__fs_file_size(path);
    if (size < 0) {
        gen__log_report("INTERNAL", "File %s does not exist", path);
        return GEN_FS_STATUS_OPEN_READ;
    }
    if (size == 0)
        return E_OK;
    int fd = open(path, O_RDONLY);
    if (fd < 0) {
        FS_SYS_ERROR("open", path);
        return GEN_FS_STATUS_OPEN_READ;
    }
    char *buf = (char *)GEN_MALLOC(size);
    if (!buf) {
        close(fd);
        GEN_ASSERT(buf != NULL, GEN_FS_STATUS_ALLOC);
    }
    long long got = 0;
    while (got < size) {
        ssize_t n = read(fd, buf + got, (size_t)(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    close(fd);
    if (got < size) {
        FS_SYS_ERROR("read", path);
        GEN_FREE(buf);
        return GEN_FS_STATUS_READ;
    }
    *buf_p = buf;
    if (L_PTR(size_p))
        *size_p = size;
    return E_OK;
}

/* The entries of a directory but "." and "..", appended to names. */
static int fs_list_names(const char *path, std::vector<std::string> &names)
{
    DIR *d = opendir(path);
    if (!d) {
        FS_SYS_ERROR("opendir", path);
        return GEN_FS_STATUS_OPENDIR;
    }
    for (struct dirent *e; (e = readdir(d)) != nullptr;)
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            names.push_back(e->d_name);
    closedir(d);
    return E_OK;
}

static int fs_write_all(int fd, const char *data, long long len)
{
    long long done = 0;
    while (done < len) {
        ssize_t n = write(fd, data + done, (size_t)(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += n;
    }
    return 0;
}

/* gen__fs_save_file
 *     Creates or truncates a file (mode 0664) and writes the data; 0, 2008, 2010. */
int gen__fs_save_file(const char *path, const void *data, long long len)
{
    GEN_ASSERT(L_PTR(path) && (len == 0 || L_PTR(data)) && len >= 0, GEN_FS_STATUS_ARG);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0664);
    if (fd < 0) {
        FS_SYS_ERROR("open", path);
        return GEN_FS_STATUS_OPEN_WRITE;
    }
    int rc = fs_write_all(fd, (const char *)data, len);
    if (close(fd) != 0)
        rc = -1;
    if (rc != 0) {
        FS_SYS_ERROR("write", path);
        return GEN_FS_STATUS_WRITE;
    }
    return E_OK;
}

/* Whether two existing paths are the same file under any spelling. */
static bool fs_same_file(const char *a, const char *b)
{
    std::error_code ec;
    bool same = stdfs::equivalent(a, b, ec);
    return !ec && same;
}

/* gen__fs_copy_file
 *     Copies one file. A copy onto the same file (also under another spelling)
 *     does nothing. 0, 2001, 2007, 2008, 2009, 2010. */
int gen__fs_copy_file(const char *path1, const char *path2)
{
    GEN_ASSERT(L_PTR(path1) && L_PTR(path2), GEN_FS_STATUS_ARG);
    if (std::strcmp(path1, path2) == 0 || fs_same_file(path1, path2))
        return E_OK;
    int in = open(path1, O_RDONLY);
    if (in < 0) {
        FS_SYS_ERROR("open", path1);
        return GEN_FS_STATUS_OPEN_READ;
    }
    int out = open(path2, O_WRONLY | O_CREAT | O_TRUNC, 0664);
    if (out < 0) {
        FS_SYS_ERROR("open", path2);
        close(in);
        return GEN_FS_STATUS_OPEN_WRITE;
    }
    std::vector<char> buf(65536);
    int status = E_OK;
    for (;;) {
        ssize_t n = read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            FS_SYS_ERROR("read", path1);
            status = GEN_FS_STATUS_READ;
            break;
        }
        if (n == 0)
            break;
        if (fs_write_all(out, buf.data(), n) != 0) {
            FS_SYS_ERROR("write", path2);
            status = GEN_FS_STATUS_WRITE;
            break;
        }
    }
    close(in);
    if (close(out) != 0 && status == E_OK) {
        FS_SYS_ERROR("write", path2);
        status = GEN_FS_STATUS_WRITE;
    }
    return status;
}

/* Makes the copy's folder path2 (an existing one is kept) and lists the
 * entries of path1 for a tree copy. */
static int fs_copy_dir_begin(const char *path1, const char *path2, std::vector<std::string> &names)
{
    if (mkdir(path2, 0775) != 0 && !(errno == EEXIST && gen__fs_path_type(path2) == 2)) {
        FS_SYS_ERROR("mkdir", path2);
        return GEN_FS_STATUS_MKDIR;
    }
    if (int status = fs_list_names(path1, names); status != E_OK)
        return status;
    return E_OK;
}

/* gen__fs_copy_dir
 *     Copies a file, or a whole tree into a destination directory made with
 *     mode 0775; stops at the first failure, leaving what was copied. */
int gen__fs_copy_dir(const char *path1, const char *path2)
{
    GEN_ASSERT(L_PTR(path1) && L_PTR(path2), GEN_FS_STATUS_ARG);
    struct stat st;
    int result = (lstat(path1, &st) == 0) ? 0 : GEN_UNIX_DIR_NEXIST;
    if (result == GEN_UNIX_DIR_NEXIST) {
        gen__log_report("INTERNAL", "(result != GEN_UNIX_DIR_NEXIST) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        FS_SYS_ERROR("stat", path1);
        return GEN_FS_STATUS_NO_PATH;
    }
    if (!S_ISDIR(st.st_mode)) {
        GEN_RAISE(gen__fs_copy_file(path1, path2));
        return E_OK;
    }
    std::vector<std::string> names;
    {
        int st_begin = fs_copy_dir_begin(path1, path2, names);
        if (st_begin != E_OK)
            return st_begin;
    }
    for (const std::string &n : names) {
        std::string s = std::string(path1) + "/" + n;
        std::string t = std::string(path2) + "/" + n;
        if (s.size() > 499 || t.size() > 499) {
            GEN_CHECK(s.size() <= 499 && t.size() <= 499);
            return GEN_FS_STATUS_ARG;
        }
        GEN_RAISE(gen__fs_copy_dir(s.c_str(), t.c_str()));
    }
    return E_OK;
}

/* gen__fs_copy_dir_match
 *     As gen__fs_copy_dir, but a source path (tested at every level) that does
 *     not match the wildcard is skipped; *count_p (optional) counts the files
 *     copied. */
int gen__fs_copy_dir_match(const char *path1, const char *path2, const char *wild, int *count_p)
{
    GEN_ASSERT(L_PTR(path1) && L_PTR(path2) && L_PTR(wild), GEN_FS_STATUS_ARG);
    size_t wild_len = std::strlen(wild), text_len = std::strlen(path1);
    char my_wild[200], my_text[200];
    GEN_ASSERT(wild_len < sizeof(my_wild), GEN_FS_STATUS_ARG);
    GEN_ASSERT(text_len < sizeof(my_text), GEN_FS_STATUS_ARG);
    if (!gen__str_match_wild(path1, wild))
        return E_OK;
    struct stat st;
    if (lstat(path1, &st) != 0) {
        gen__log_report("INTERNAL", "(result != GEN_UNIX_DIR_NEXIST) at %s %d\n", __FILE__, __LINE__);
        FS_SYS_ERROR("stat", path1);
        return GEN_FS_STATUS_NO_PATH;
    }
    if (!S_ISDIR(st.st_mode)) {
        GEN_RAISE(gen__fs_copy_file(path1, path2));
        if (L_PTR(count_p))
            (*count_p)++;
        return E_OK;
    }
    std::vector<std::string> names;
    {
        int st_begin = fs_copy_dir_begin(path1, path2, names);
        if (st_begin != E_OK)
            return st_begin;
    }
    for (const std::string &n : names) {
        std::string s = std::string(path1) + "/" + n;
        std::string t = std::string(path2) + "/" + n;
        GEN_RAISE(gen__fs_copy_dir_match(s.c_str(), t.c_str(), wild, count_p));
    }
    return E_OK;
}

/* gen__fs_move_merge
 *     Merges the source tree into the destination: entries missing there are
 *     moved by a rename, a file replaces the file of the same name, two
 *     directories of one name are merged. 0, 2001, 2004, 2011. */
int gen__fs_move_merge(const char *dest, const char *src)
{
    GEN_ASSERT(L_PTR(dest) && L_PTR(src), GEN_FS_STATUS_ARG);
    struct stat sd, ss;
    if (lstat(dest, &sd) != 0) {
        gen__log_report("ERROR", "cannot stat %s", dest);
        FS_SYS_ERROR("stat", dest);
        return GEN_FS_STATUS_NO_PATH;
    }
    if (lstat(src, &ss) != 0) {
        FS_SYS_ERROR("stat", src);
        return GEN_FS_STATUS_NO_PATH;
    }
    if (!S_ISDIR(ss.st_mode)) {
        int result1 = S_ISDIR(sd.st_mode) ? GEN_UNIX_FILE_IS_DIR : GEN_UNIX_FILE_OTHER;
        GEN_ASSERT(result1 != GEN_UNIX_FILE_IS_DIR, GEN_FS_STATUS_ARG);
        if (gen__unix_rename(src, dest) != 0) {
            FS_SYS_ERROR("rename", src);
            return GEN_FS_STATUS_RENAME;
        }
        return E_OK;
    }
    std::vector<std::string> names;
    if (int status = fs_list_names(src, names); status != E_OK)
        return status;
    for (const std::string &n : names) {
        std::string s = std::string(src) + "/" + n;
        std::string t = std::string(dest) + "/" + n;
        struct stat st;
        if (lstat(t.c_str(), &st) == 0) {
            GEN_RAISE(gen__fs_move_merge(t.c_str(), s.c_str()));
        } else if (gen__unix_rename(s.c_str(), t.c_str()) != 0) {
            FS_SYS_ERROR("rename", s.c_str());
            return GEN_FS_STATUS_RENAME;
        }
    }
    return E_OK;
}

/* gen__fs_same_content
 *     1 when both files can be read and hold the same bytes, else 0. */
int gen__fs_same_content(const char *path1, const char *path2)
{
    char *a = nullptr, *b = nullptr;
    long long na = 0, nb = 0;
    if (gen__fs_load_file(path1, &a, &na) != E_OK)
        return 0;
    if (gen__fs_load_file(path2, &b, &nb) != E_OK) {
        GEN_FREE(a);
        return 0;
    }
    int same = (na == nb && (na == 0 || std::memcmp(a, b, (size_t)na) == 0));
    GEN_FREE(a);
    GEN_FREE(b);
    return same;
}

/* gen__fs_rename
 *     Renames in one system call, replacing an existing destination file.
 *     Across file systems the source is copied to a sibling of the destination,
 *     renamed into place and then removed. 0, 2001, 2011 or a copy's status. */
int gen__fs_rename(const char *path1, const char *path2)
{
    GEN_ASSERT(L_PTR (path1) && L_PTR (path2), GEN_FS_STATUS_ARG);
    if (gen__unix_rename(path1, path2) == 0)
        return E_OK;
    if (errno != EXDEV) {
        FS_SYS_ERROR("rename", path1);
        gen__log_report("INTERNAL", "Error when renaming %s to %s", path1, path2);
        return GEN_FS_STATUS_RENAME;
    }
    int type = gen__fs_path_type(path1);
    if (type == 0) {
        FS_SYS_ERROR("rename", path1);
        gen__log_report("INTERNAL", "Error when renaming %s to %s", path1, path2);
        return GEN_FS_STATUS_RENAME;
    }
    /* A sibling of the destination on its own file system. */
    std::string dest(path2);
    size_t sl = dest.rfind('/');
    std::string dir = (sl == std::string::npos) ? "." : (sl == 0 ? "/" : dest.substr(0, sl));
    char sibling[LEN_PATH + 1];
    GEN_RAISE(gen__fs_temp_name(dir.c_str(), "mv", sibling));
    int st = (type == 2) ? gen__fs_copy_dir(path1, sibling) : gen__fs_copy_file(path1, sibling);
    if (st != E_OK) {
        gen__fs_remove(sibling, 0);
        GEN_TRACE();
        return st;
    }
    if (gen__unix_rename(sibling, path2) != 0) {
        FS_SYS_ERROR("rename", sibling);
        gen__log_report("INTERNAL", "Error when renaming %s to %s", path1, path2);
        gen__fs_remove(sibling, 0);
        return GEN_FS_STATUS_RENAME;
    }
    char src[LEN_PATH + 1];
    std::snprintf(src, sizeof(src), "%s", path1);
    GEN_RAISE(gen__fs_remove(src, 0));
    return E_OK;
}

/* Removes a path without following symbolic links. */
static int fs_remove_tree(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        FS_SYS_ERROR("stat", path.c_str());
        return GEN_FS_STATUS_NO_PATH;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (unlink(path.c_str()) != 0) {
            FS_SYS_ERROR("unlink", path.c_str());
            return GEN_FS_STATUS_UNLINK;
        }
        return E_OK;
    }
    std::vector<std::string> names;
    if (int status = fs_list_names(path.c_str(), names); status != E_OK)
        return status;
    for (const std::string &n : names) {
        std::string sub = path + "/" + n;
        if (sub.size() > 511) {
            GEN_CHECK(sub.size() <= 511);
            return GEN_FS_STATUS_ARG;
        }
        GEN_RAISE(fs_remove_tree(sub));
    }
    if (rmdir(path.c_str()) != 0) {
        FS_SYS_ERROR("rmdir", path.c_str());
        return GEN_FS_STATUS_RMDIR;
    }
    return E_OK;
}

/* gen__fs_remove
 *     Mode 0 removes the path itself (a file, or a directory with everything
 *     below it); mode 1 only the contents of a directory. Symbolic links are
 *     removed, never followed. A missing path is success. 0, 2001, 2004, 2012,
 *     2013. */
int gen__fs_remove(char *path, int mode)
{
    bool ok = false;
    bool *ok_p = &ok;
    GEN_ASSERT(L_PTR(path) && L_PTR(ok_p), GEN_FS_STATUS_ARG);
    if (*path == '\0')
        return E_OK;
    const char *sep = std::strrchr(path, '/');
    const char *leaf = sep ? sep + 1 : path;
    ok = (*leaf != '\0' && std::strcmp(leaf, ".") && std::strcmp(leaf, ".."));
    if (!ok) {
        gen__log_report("INTERNAL", "(ok) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        gen__fs_error_path(path);
        return GEN_FS_STATUS_ARG;
    }
    struct stat st;
    if (lstat(path, &st) != 0)
        return E_OK;
    if (mode == 0) {
        GEN_RAISE(fs_remove_tree(path));
        return E_OK;
    }
    if (mode == 1) {
        bool is_dir = S_ISDIR(st.st_mode);
        int result = is_dir ? GEN_UNIX_FILE_IS_DIR : GEN_UNIX_FILE_OTHER;
        GEN_ASSERT(result == GEN_UNIX_FILE_IS_DIR, GEN_FS_STATUS_ARG);
        std::vector<std::string> names;
        if (int status = fs_list_names(path, names); status != E_OK)
            return status;
        for (const std::string &n : names) {
            std::string sub = std::string(path) + "/" + n;
            struct stat es;
            if (lstat(sub.c_str(), &es) != 0) {
                FS_SYS_ERROR("stat", sub.c_str());
                return GEN_FS_STATUS_NO_PATH;
            }
            if (S_ISDIR(es.st_mode)) {
                GEN_CHECK(fs_remove_tree(sub) == E_OK);
            } else if (unlink(sub.c_str()) != 0) {
                FS_SYS_ERROR("unlink", sub.c_str());
                return GEN_FS_STATUS_UNLINK;
            }
        }
        return E_OK;
    }
    GEN_ASSERT(mode & 0, GEN_FS_STATUS_ARG);
    return E_OK;
}

/* gen__fs_mkdir
 *     Creates every missing parent of path, then its last part as a directory
 *     or, with as_file, as an empty file left open in *fd_p (else -1).
 *     0, 2001, 2005, 2014. */
int gen__fs_mkdir(const char *path, int mode, int as_file, int *fd_p)
{
    GEN_ASSERT(L_PTR(path), GEN_FS_STATUS_ARG);
    if (L_PTR(fd_p))
        *fd_p = -1;
    char conv[LEN_PATH + 1];
    gen__unix_path_convert(path, conv);
    std::string p(conv), prefix;
    size_t pos = 0;
    if (p.compare(0, 2, "//") == 0) {
        size_t e = p.find('/', 2);
        prefix = (e == std::string::npos) ? p : p.substr(0, e + 1);
        pos = prefix.size();
    } else if (!p.empty() && p[0] == '/') {
        prefix = "/";
        pos = 1;
    }
    bool mask = false, found = false;
    gen__cfg_get("wox_user_dir_mask", &mask, &found);
    if (found && mask)
        mode = 0777;
    std::vector<std::string> parts;
    while (pos < p.size()) {
        size_t e = p.find('/', pos);
        if (e == std::string::npos)
            e = p.size();
        if (e > pos)
            parts.push_back(p.substr(pos, e - pos));
        pos = e + 1;
    }
    const char *ptr = parts.empty() ? NULL : parts[0].c_str();
    GEN_ASSERT(ptr != NULL, GEN_FS_STATUS_ARG);
    std::string cur = prefix;
    for (size_t i = 0; i + 1 < parts.size(); i++) {
        cur += parts[i];
        if (gen__fs_path_type(cur.c_str()) == 0 && mkdir(cur.c_str(), (mode_t)mode) != 0 && errno != EEXIST) {
            FS_SYS_ERROR("mkdir", cur.c_str());
            return GEN_FS_STATUS_MKDIR;
        }
        cur += "/";
    }
    cur += parts.back();
    if (as_file) {
        int fd = open(cur.c_str(), O_RDWR | O_CREAT | O_TRUNC, (mode_t)mode);
        if (fd < 0) {
            FS_SYS_ERROR("open", cur.c_str());
            return GEN_FS_STATUS_CREATE;
        }
        if (L_PTR(fd_p))
            *fd_p = fd;
        else
            close(fd);
        return E_OK;
    }
    if (gen__fs_path_type(cur.c_str()) == 0 && mkdir(cur.c_str(), (mode_t)mode) != 0 && errno != EEXIST) {
        FS_SYS_ERROR("mkdir", cur.c_str());
        return GEN_FS_STATUS_MKDIR;
    }
    return E_OK;
}

/* gen__fs_byte_sum
 *     The sum of a file's bytes, each as a signed 8-bit value; 0, 2007, 2009. */
int gen__fs_byte_sum(const char *path, int *sum_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(sum_p), GEN_FS_STATUS_ARG);
    int fd = open(path, O_RDONLY);
    if (fd < 0) {
        FS_SYS_ERROR("open", path);
        return GEN_FS_STATUS_OPEN_READ;
    }
    std::vector<char> buf(65536);
    unsigned int sum = 0;
    for (;;) {
        ssize_t n = read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            FS_SYS_ERROR("read", path);
            close(fd);
            return GEN_FS_STATUS_READ;
        }
        if (n == 0)
            break;
        for (ssize_t i = 0; i < n; i++)
            sum += (unsigned int)(int)(signed char)buf[i];
    }
    close(fd);
    *sum_p = (int)sum;
    return E_OK;
}

/* gen__fs_tree_blocks
 *     Kilobyte blocks of a file or a whole tree, and optionally the byte sum of
 *     all its files. */
int gen__fs_tree_blocks(const char *path, long long *blocks_p, int *sum_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(blocks_p), GEN_FS_STATUS_ARG);
    struct stat st;
    if (lstat(path, &st) != 0) {
        FS_SYS_ERROR("stat", path);
        return GEN_FS_STATUS_NO_PATH;
    }
    long long size = (long long)st.st_size;
    long long blocks = S_ISDIR(st.st_mode) ? (size - 1) / 1024 + 1 : (size > 0 ? (size - 1) / 1024 + 1 : 0);
    int sum = 0;
    if (!S_ISDIR(st.st_mode)) {
        if (L_PTR(sum_p))
            GEN_RAISE(gen__fs_byte_sum(path, &sum));
    } else {
        std::vector<std::string> names;
        if (int status = fs_list_names(path, names); status != E_OK)
            return status;
        for (const std::string &n : names) {
            long long b = 0;
            int s = 0;
            std::string sub = std::string(path) + "/" + n;
            GEN_RAISE(gen__fs_tree_blocks(sub.c_str(), &b, L_PTR(sum_p) ? &s : nullptr));
            blocks += b;
            sum = (int)((unsigned int)sum + (unsigned int)s);
        }
    }
    *blocks_p = blocks;
    if (L_PTR(sum_p))
        *sum_p = sum;
    return E_OK;
}

/* gen__fs_tree_space
 *     The blocks of a tree with 3 % added. */
int gen__fs_tree_space(const char *path, long long *blocks_p)
{
    GEN_ASSERT(L_PTR(blocks_p), GEN_FS_STATUS_ARG);
    long long b = 0;
    GEN_RAISE(gen__fs_tree_blocks(path, &b, nullptr));
    *blocks_p = b * 103 / 100;
    return E_OK;
}

static int fs_tree_times_do(const std::string &path, int which, long long *lo, long long *hi)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        FS_SYS_ERROR("stat", path.c_str());
        return GEN_FS_STATUS_NO_PATH;
    }
    long long t = which == 0 ? st.st_atime : which == 1 ? st.st_mtime : st.st_ctime;
    *lo = std::min(*lo, t);
    *hi = std::max(*hi, t);
    if (!S_ISDIR(st.st_mode))
        return E_OK;
    std::vector<std::string> names;
    if (int status = fs_list_names(path.c_str(), names); status != E_OK)
        return status;
    for (const std::string &n : names)
        GEN_RAISE(fs_tree_times_do(path + "/" + n, which, lo, hi));
    return E_OK;
}

/* gen__fs_tree_times
 *     The earliest and latest access (0), modification (1) or status-change (2)
 *     time over a path and everything below it. */
int gen__fs_tree_times(const char *path, int which, long long *earliest_p, long long *latest_p)
{
    int mode = which;
    GEN_ASSERT(L_PTR(path) && L_PTR(earliest_p) && L_PTR(latest_p), GEN_FS_STATUS_ARG);
    if (mode < 0 || mode > 2)
        GEN_ASSERT(mode & 0, GEN_FS_STATUS_ARG);
    *earliest_p = (long long)std::time(nullptr);
    *latest_p = 0;
    GEN_RAISE(fs_tree_times_do(path, which, earliest_p, latest_p));
    return E_OK;
}

/* gen__fs_find
 *     Depth-first search below path for an entry whose leaf is name; its path
 *     into npath (LEN_PATH + 1 bytes). 0, 2001, 2003, 2004, 2017. */
int gen__fs_find(const char *path, const char *name, char *npath)
{
    GEN_ASSERT(path != NULL && name != NULL && npath != NULL, GEN_FS_STATUS_ARG);
    struct stat st;
    if (stat(path, &st) != 0)
        return GEN_FS_STATUS_NO_PATH;
    const char *sep = gen__unix_last_sep(path);
    const char *leaf = sep ? sep + 1 : path;
    if (std::strcmp(leaf, name) == 0) {
        std::snprintf(npath, LEN_PATH + 1, "%s", path);
        return E_OK;
    }
    if (!S_ISDIR(st.st_mode))
        return GEN_FS_STATUS_NOT_DIR;
    std::vector<std::string> names;
    if (int status = fs_list_names(path, names); status != E_OK)
        return status;
    for (const std::string &n : names) {
        std::string sub = std::string(path) + "/" + n;
        int st2 = gen__fs_find(sub.c_str(), name, npath);
        if (st2 == E_OK)
            return E_OK;
        if (st2 != GEN_FS_STATUS_NOT_DIR && st2 != GEN_FS_STATUS_NOT_FOUND && st2 != GEN_FS_STATUS_NO_PATH)
            return st2;
    }
    return GEN_FS_STATUS_NOT_FOUND;
}

/* gen__fs_dir_list
 *     The names in a directory that match a wildcard ("*" any run, case
 *     ignored), sorted in byte order, as a new list freed with
 *     gen__str_list_free. Kinds: 0 all, 1 files, 2 directories, 3 files not
 *     beginning with ".". An empty result leaves the list null. 0, 2001, 2006,
 *     2019. */
int gen__fs_dir_list(const char *path, const char *name, char ***list, int *num_list, int kind)
{
    GEN_ASSERT(path != NULL && name != NULL && list != NULL && num_list != NULL, GEN_FS_STATUS_ARG);
    *num_list = 0;
    *list = nullptr;
    DIR *d = opendir(path);
    if (!d) {
        FS_SYS_ERROR("opendir", path);
        return GEN_FS_STATUS_OPENDIR;
    }
    std::vector<std::string> names;
    for (struct dirent *e; (e = readdir(d)) != nullptr;) {
        const char *n = e->d_name;
        if (!std::strcmp(n, ".") || !std::strcmp(n, ".."))
            continue;
        if (!gen__str_match_wild(n, name))
            continue;
        if (kind >= 1 && kind <= 3) {
            std::string full = std::string(path) + "/" + n;
            int t = gen__fs_path_type(full.c_str());
            if (t != 0) {
                if ((kind == 1 || kind == 3) && t != 1)
                    continue;
                if (kind == 2 && t != 2)
                    continue;
            }
            if (kind == 3 && n[0] == '.')
                continue;
        }
        names.push_back(n);
    }
    closedir(d);
    if (names.empty())
        return E_OK;
    std::sort(names.begin(), names.end());
    *list = (char **)GEN_MALLOC(names.size() * sizeof(char *));
    GEN_ASSERT(*list != NULL, GEN_FS_STATUS_ALLOC);
    for (size_t i = 0; i < names.size(); i++) {
        *num_list = (int)i;
        (*list)[i] = (char *)GEN_MALLOC(names[i].size() + 1);
        if (!GEN_CHECK((*list)[*num_list] != NULL)) {
            gen__str_list_free(*list, (int)i);
            *list = nullptr;
            *num_list = 0;
            return GEN_FS_STATUS_ALLOC;
        }
        std::memcpy((*list)[i], names[i].c_str(), names[i].size() + 1);
    }
    *num_list = (int)names.size();
    return E_OK;
}

/* gen__fs_set_cwd
 *     Records the current directory once at start-up, without a trailing "/". */
int gen__fs_set_cwd(void)
{
    const char *cwd = gen__unix_cwd();
    GEN_ASSERT(cwd != NULL, GEN_FS_STATUS_ARG);
    std::snprintf(start_cwd, sizeof(start_cwd), "%s", cwd);
    size_t n = std::strlen(start_cwd);
    if (n > 1 && start_cwd[n - 1] == '/')
        start_cwd[n - 1] = '\0';
    return E_OK;
}

/* gen__fs_get_cwd
 *     The process's current directory now (module buffer), or null. */
const char *gen__fs_get_cwd(void)
{
    return gen__unix_cwd();
}

int gen__fs_get_start_cwd(char *buf)
{
    GEN_ASSERT(L_PTR(buf), GEN_FS_STATUS_ARG);
    std::memcpy(buf, start_cwd, sizeof(start_cwd));
    return E_OK;
}

/* gen__fs_path_missing
 *     True when a path is missing. A missing path whose last character is an
 *     upper-case letter is tried with that letter lower-cased; when that
 *     exists, the caller's text is changed to it and the answer is false. */
int gen__fs_path_missing(char *path)
{
    GEN_ASSERT(L_PTR(path), 1);
    if (gen__fs_path_type(path) != 0)
        return 0;
    size_t n = std::strlen(path);
    if (n == 0 || !(path[n - 1] >= 'A' && path[n - 1] <= 'Z'))
        return 1;
    std::string v(path);
    v[n - 1] = (char)(v[n - 1] - 'A' + 'a');
    if (gen__fs_path_type(v.c_str()) == 0)
        return 1;
    path[n - 1] = v[n - 1];
    return 0;
}

int gen__fs_same_path(const char *path1, const char *path2, int *same_p)
{
    GEN_ASSERT(L_PTR (path1) && L_PTR (path2) && L_PTR (same_p), GEN_FS_STATUS_ARG);
    *same_p = (strcasecmp(path1, path2) == 0);
    return E_OK;
}

/* gen__fs_name_ok
 *     1 for a usable file name: non-empty, printable, no white space, shorter
 *     than 256 characters; else 0. */
int gen__fs_name_ok(const char *filename)
{
    GEN_ASSERT(L_PTR(filename), GEN_FS_STATUS_ARG);
    size_t n = std::strlen(filename);
    if (n == 0 || n >= 256)
        return 0;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)filename[i];
        if (c <= ' ' || c == 127)
            return 0;
    }
    return 1;
}
