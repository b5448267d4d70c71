/* gen_fs_file.cpp
 *     Streams opened and closed through a table that remembers who opened
 *     them, unique temporary names and their removal at exit, reading whole
 *     lines of any length, Base64 of whole files and the ASCII test. */
#include "gen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static gen_fs_file_struc *fopen_buf = nullptr;
static int fopen_buf_num = 0;   /* slots in use, up to the last busy one */
static int fopen_buf_alloc = 0; /* slots allocated */

static int temp_pid = -1;
static char temp_host[LEN_PATH + 1];
static unsigned int temp_counter = 0;

static int fs_register(FILE *fp, const char *path, const char *mode, const char *file, int line)
{
    int slot = -1;
    for (int i = 0; i < fopen_buf_num; i++)
        if (!fopen_buf[i].fp) {
            slot = i;
            break;
        }
    if (slot < 0) {
        if (fopen_buf_num >= fopen_buf_alloc) {
            int grow = std::max(30, std::min(2 * fopen_buf_alloc, 1000000));
            GEN_ASSERT(fopen_buf_alloc + grow < 10000, GEN_FS_STATUS_ARG);
            void *_new_buf = GEN_REALLOC(fopen_buf, (size_t)(fopen_buf_alloc + grow) * sizeof(gen_fs_file_struc));
            GEN_ASSERT(L_PTR(_new_buf), GEN_FS_STATUS_ALLOC);
            fopen_buf = (gen_fs_file_struc *)_new_buf;
            std::memset(fopen_buf + fopen_buf_alloc, 0, (size_t)grow * sizeof(gen_fs_file_struc));
            fopen_buf_alloc += grow;
        }
        slot = fopen_buf_num++;
    }
    gen_fs_file_struc *r = &fopen_buf[slot];
    std::memset(r, 0, sizeof(*r));
    r->fp = fp;
    r->file = file;
    r->line = line;
    GEN_CHECK(STRLEN(mode) <= (sizeof(r->mode)-1));
    gen__str_cpy(r->mode, mode, (int)sizeof(r->mode) - 1);
    GEN_CHECK(STRLEN(path) <= (sizeof(r->path)-1));
    std::snprintf(r->path, sizeof(r->path), "%s", path);
    if (gen__log_debug_on("gen_fs"))
        gen__log_report("", "Opened file %-50s for %-2s (from %-25s line %5d)", path, mode,
                        L_PTR(file) ? file : "", line);
    return E_OK;
}

static gen_fs_file_struc *fs_find_stream(FILE *fp)
{
    if (!fp)
        return nullptr;
    for (int i = 0; i < fopen_buf_num; i++)
        if (fopen_buf[i].fp == fp)
            return &fopen_buf[i];
    return nullptr;
}

/* gen__fs_fopen
 *     Opens a stream (in binary mode unless the mode asks for text) and
 *     records the caller's source position with it; null on failure. */
FILE *gen__fs_fopen(const char *path, const char *mode, const char *file, int line)
{
    char my_mode[16];
    const char *m = L_PTR(mode) ? mode : "r";
    if (!std::strchr(m, 'b') && !std::strchr(m, 't'))
        std::snprintf(my_mode, sizeof(my_mode), "%s%c", m, 'b');
    else
        std::snprintf(my_mode, sizeof(my_mode), "%s", m);
    FILE *fp = nullptr;
    if (L_PTR(path) && *path) {
        /* The C library knows no text flag; it only marks the mode. */
        std::string open_mode;
        for (const char *c = my_mode; *c; c++)
            if (*c != 't')
                open_mode += *c;
        fp = std::fopen(path, open_mode.c_str());
        if (fp && fs_register(fp, path, my_mode, file, line) != E_OK) {
            std::fclose(fp);
            fp = nullptr;
        }
    }
    if (!fp) {
        gen__fs_error_path(L_PTR(path) ? path : "(empty path)");
        gen__log_report("INTERNAL", "System %s call error : %s at %s %d", "fopen", gen__err_sys_text(),
                        L_PTR(file) ? file : "", line);
    }
    return fp;
}

/* gen__fs_fclose
 *     Closes a tracked stream and frees its record. A stream that is not
 *     tracked is reported and left open. Always 0. */
int gen__fs_fclose(FILE *fp, const char *file, int line)
{
    gen_fs_file_struc *r = fs_find_stream(fp);
    if (!r) {
        gen__log_report("MEMORY", "gen__fs_fclose/ error at file %s - line %d\n", L_PTR(file) ? file : "", line);
        return E_OK;
    }
    std::memset(r, 0, sizeof(*r));
    while (fopen_buf_num > 0 && !fopen_buf[fopen_buf_num - 1].fp)
        fopen_buf_num--;
    std::fclose(fp);
    return E_OK;
}

/* gen__fs_file_info
 *     The path, file name and mode recorded for a tracked stream (pointers into
 *     its record; each out pointer optional). 0, 2016, 2020. */
int gen__fs_file_info(FILE *fp, const char **path_p, const char **name_p, const char **mode_p)
{
    if (!fp)
        return GEN_FS_STATUS_NO_STREAM;
    gen_fs_file_struc *r = fs_find_stream(fp);
    if (!r)
        return GEN_FS_STATUS_UNTRACKED;
    if (L_PTR(path_p))
        *path_p = r->path;
    if (L_PTR(name_p))
        *name_p = r->name;
    if (L_PTR(mode_p))
        *mode_p = r->mode;
    return E_OK;
}

int gen__fs_file_set_info(FILE *fp, const char *path, const char *name)
{
    if (!fp)
        return GEN_FS_STATUS_NO_STREAM;
    gen_fs_file_struc *r = fs_find_stream(fp);
    if (!r)
        return GEN_FS_STATUS_UNTRACKED;
    if (L_PTR(path))
        std::snprintf(r->path, sizeof(r->path), "%s", path);
    if (L_PTR(name))
        std::snprintf(r->name, sizeof(r->name), "%s", name);
    return E_OK;
}

/* gen__fs_close_all
 *     Closes every tracked stream; the count of the table before. */
int gen__fs_close_all(void)
{
    int n = fopen_buf_num;
    for (int i = 0; i < fopen_buf_num; i++)
        if (fopen_buf[i].fp) {
            std::fclose(fopen_buf[i].fp);
            std::memset(&fopen_buf[i], 0, sizeof(fopen_buf[i]));
        }
    fopen_buf_num = 0;
    return n;
}

/* Process id and the host name as a legal name, fixed on first use. */
static int fs_temp_init(void)
{
    if (temp_pid >= 0)
        return E_OK;
    char host[LEN_PATH + 1];
    GEN_RAISE(gen__unix_hostname(host, sizeof(host)));
    if (gen__kavro_name_correct(host, '-') != E_OK) {
        /* Too long for an entity name: the same characters all the same. */
        static const char legal[] = "abcdefghijklmnopqrstuvwxyz0123456789+-_.";
        for (char *c = host; *c; c++) {
            *c = (char)std::tolower((unsigned char)*c);
            if (!std::strchr(legal, *c))
                *c = '-';
        }
    }
    std::memcpy(temp_host, host, sizeof(temp_host));
    temp_pid = (int)getpid();
    return E_OK;
}

/* gen__fs_temp_name
 *     A path in dir_path that does not exist yet:
 *     "<dir>/<name>-corsane<counter>.<host>.<pid>" (or without "<name>-"),
 *     the counter in hexadecimal and never repeated in the process. tempname_p
 *     holds LEN_PATH + 1 bytes. 0, 2001 or the host name's status. */
int gen__fs_temp_name(const char *dir_path, const char *name, char *tempname_p)
{
    GEN_ASSERT(L_PTR (dir_path) && L_PTR (tempname_p), GEN_FS_STATUS_ARG);
    GEN_RAISE(fs_temp_init());
    char path[LEN_PATH * 3];
    for (;;) {
        temp_counter++;
        if (L_PTR(name))
            std::snprintf(path, sizeof(path), "%s/%s-corsane%x.%s.%d", dir_path, name, temp_counter, temp_host,
                          temp_pid);
        else
            std::snprintf(path, sizeof(path), "%s/corsane%x.%s.%d", dir_path, temp_counter, temp_host, temp_pid);
        struct stat st;
        if (lstat(path, &st) != 0)
            break;
    }
    GEN_CHECK(STRLEN(path) <= LEN_PATH);
    gen__unix_path_convert(path, tempname_p);
    return E_OK;
}

/* gen__fs_temp_create
 *     Makes a new private file under a temporary name: created exclusively,
 *     never through a symbolic link, mode 0600; when the name was taken in the
 *     meantime the next one is tried. The open descriptor into *fd_p (or
 *     closed when fd_p is null). 0, 2001, 2008. */
int gen__fs_temp_create(const char *dir_path, const char *name, char *tempname_p, int *fd_p)
{
    GEN_ASSERT(L_PTR (dir_path) && L_PTR (tempname_p), GEN_FS_STATUS_ARG);
    for (int tries = 0; tries < 1000; tries++) {
        GEN_RAISE(gen__fs_temp_name(dir_path, name, tempname_p));
        int fd = open(tempname_p, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            if (L_PTR(fd_p))
                *fd_p = fd;
            else
                close(fd);
            return E_OK;
        }
        if (errno != EEXIST)
            break;
    }
    gen__log_report("INTERNAL", "System %s call error : %s at %s %d", "open", gen__err_sys_text(), __FILE__,
                    __LINE__);
    gen__fs_error_path(tempname_p);
    return GEN_FS_STATUS_OPEN_WRITE;
}

/* gen__fs_is_temp
 *     Whether a file name ends with this host's and this process's suffix. */
int gen__fs_is_temp(const char *file, int *is_temp_p)
{
    GEN_ASSERT(L_PTR (file) && L_PTR (is_temp_p), GEN_FS_STATUS_ARG);
    GEN_RAISE(fs_temp_init());
    char wild[LEN_PATH + 32];
    std::snprintf(wild, sizeof(wild), "*.%s.%d", temp_host, temp_pid);
    *is_temp_p = gen__str_match_wild(file, wild) ? 1 : 0;
    return E_OK;
}

/* gen__fs_temp_cleanup_opt
 *     Removes every entry of dir_path that carries this host's and this
 *     process's suffix (symbolic links are removed, never followed). Plain
 *     cleanup stops at the first failure; warn_only reports and goes on. */
int gen__fs_temp_cleanup_opt(const char *dir_path, int warn_only)
{
    GEN_ASSERT(L_PTR (dir_path), GEN_FS_STATUS_ARG);
    char **list = nullptr;
    int num = 0;
    GEN_RAISE(gen__fs_dir_list(dir_path, "*", &list, &num, 0));
    int status = E_OK;
    for (int i = 0; i < num; i++) {
        int is_temp = 0;
        int st = gen__fs_is_temp(list[i], &is_temp);
        if (st != E_OK) {
            if (!warn_only) {
                status = st;
                break;
            }
            gen__log_report("WARNING", "unable to match temporary name - %s", list[i]);
            continue;
        }
        if (!is_temp)
            continue;
        char path[LEN_PATH + 1];
        std::snprintf(path, sizeof(path), "%s/%s", dir_path, list[i]);
        st = gen__fs_remove(path, 0);
        if (st != E_OK) {
            if (!warn_only) {
                gen__log_report("ERROR", "unable to delete - %s", path);
                status = st;
                break;
            }
            gen__log_report("WARNING", "unable to delete - %s,file in use", path);
        }
    }
    gen__str_list_free(list, num);
    return status;
}

/* gen__fs_temp_cleanup
 *     Removes this process's temporary files and trees from a directory. */
int gen__fs_temp_cleanup(const char *dir_path)
{
    return gen__fs_temp_cleanup_opt(dir_path, 0);
}

/* gen__fs_read_line
 *     Reads one whole line, with its line feed, into *line_p, which grows in
 *     steps of 256 bytes (allocated when null; the caller frees it). An empty
 *     text means the end of the input. 0, 2001, 2019. */
int gen__fs_read_line(FILE *fp, char **line_p, int *len_p)
{
    GEN_ASSERT(L_PTR(fp) && L_PTR(line_p) && L_PTR(len_p), GEN_FS_STATUS_ARG);
    if (*line_p == nullptr) {
        *line_p = (char *)GEN_CALLOC(256, 1);
        GEN_ASSERT(*line_p != NULL, GEN_FS_STATUS_ALLOC);
        *len_p = 256;
    }
    GEN_ASSERT(L_PTR(*line_p) && *len_p > 0, GEN_FS_STATUS_ARG);
    int offset = 0;
    for (;;) {
        char *line = *line_p;
        int size = *len_p;
        line[size - 1] = (char)163;
        if (!std::fgets(line + offset, size - offset, fp)) {
            line[offset] = '\0';
            return E_OK;
        }
        if (std::feof(fp))
            return E_OK;
        if ((unsigned char)line[size - 1] == 163 || (line[size - 1] == '\0' && size >= 2 && line[size - 2] == '\n'))
            return E_OK;
        void *_new_buf = GEN_REALLOC(line, size + 256);
        GEN_ASSERT(L_PTR(_new_buf), GEN_FS_STATUS_ALLOC);
        *line_p = (char *)_new_buf;
        *len_p = size + 256;
        offset = size - 1;
    }
}

/* gen__fs_encode_file
 *     The content of a file as a new Base64 text (empty for an empty file). */
int gen__fs_encode_file(const char *path, char **encoded_file_p)
{
    GEN_ASSERT(L_PTR(encoded_file_p), GEN_FS_STATUS_ARG);
    *encoded_file_p = nullptr;
    long long size = gen__fs_file_size(path);
    if (size < 0) {
        gen__log_report("INTERNAL", "File %s does not exist", L_PTR(path) ? path : "");
        return GEN_FS_STATUS_OPEN_READ;
    }
    char *buf = nullptr;
    GEN_RAISE(gen__fs_load_file(path, &buf, &size));
    int st = gen__str_base64_encode((const unsigned char *)buf, encoded_file_p, (int)size);
    GEN_FREE(buf);
    GEN_RAISE(st);
    return E_OK;
}

/* gen__fs_decode_file
 *     A Base64 file decoded into a new buffer; no data for an empty file. */
int gen__fs_decode_file(const char *path, char **decoded_file_p, int *len_p)
{
    GEN_ASSERT(L_PTR(decoded_file_p) && L_PTR(len_p), GEN_FS_STATUS_ARG);
    *decoded_file_p = nullptr;
    *len_p = 0;
    char *file_str = nullptr;
    long long size = 0;
    GEN_RAISE(gen__fs_load_file(path, &file_str, &size));
    if (size == 0)
        return E_OK;
    char *text = (char *)GEN_MALLOC(size + 1);
    GEN_ASSERT(text != NULL, GEN_FS_STATUS_ALLOC);
    std::memcpy(text, file_str, (size_t)size);
    text[size] = '\0';
    GEN_FREE(file_str);
    int st = gen__str_base64_decode(text, (unsigned char **)decoded_file_p, (int)size, len_p);
    GEN_FREE(text);
    GEN_RAISE(st);
    return E_OK;
}

int gen__fs_is_ascii_buf(const char *buf, long long len, int *is_ascii)
{
    GEN_ASSERT(L_PTR(buf) && L_PTR(is_ascii), GEN_FS_STATUS_ARG);
    *is_ascii = 1;
    for (long long i = 0; i < len; i++)
        if ((unsigned char)buf[i] & 0x80) {
            *is_ascii = 0;
            break;
        }
    return E_OK;
}

/* gen__fs_is_ascii
 *     A sampled test of a regular file: 5000 bytes in every 25,000. */
int gen__fs_is_ascii(const char *path, int *is_ascii)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(is_ascii), GEN_FS_STATUS_ARG);
    struct stat st;
    if (stat(path, &st) != 0)
        return GEN_FS_STATUS_NOT_FOUND;
    if (!S_ISREG(st.st_mode))
        return GEN_FS_STATUS_NO_STREAM;
    *is_ascii = 1;
    long long left = (long long)st.st_size;
    if (left == 0)
        return E_OK;
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("ERROR", "unable to open file - %s", path);
        return GEN_FS_STATUS_OPEN_READ;
    }
    char buf[5000];
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof(buf), fp);
        gen__fs_is_ascii_buf(buf, (long long)n, is_ascii);
        if (!*is_ascii || left <= 20000)
            break;
        if (std::fseek(fp, 20000, SEEK_CUR) != 0)
            break;
        left -= 20000;
        if (left <= 5000)
            break;
    }
    gen__fs_fclose(fp, __FILE__, __LINE__);
    return E_OK;
}

/* gen__fs_hex_dump
 *     A new text with the hex dump of a file from the line holding the first
 *     offset to the line holding the last (negative: from the start, to the
 *     end), bytes_per_line bytes a line (negative: 16); *max_len_p the longest
 *     line. 0, 2003, 2007. */
int gen__fs_hex_dump(const char *path, long long first, long long last, int bytes_per_line, char **text_p,
                     int *max_len_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(text_p), GEN_FS_STATUS_ARG);
    *text_p = nullptr;
    long long size = gen__fs_file_size(path);
    if (size < 0) {
        gen__log_report("ERROR", "file not found - %s", path);
        return GEN_FS_STATUS_NOT_FOUND;
    }
    int n = bytes_per_line < 0 ? 16 : std::clamp(bytes_per_line, 1, 16);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = size;
    FILE *fp = gen__fs_fopen(path, "r", __FILE__, __LINE__);
    if (!fp) {
        gen__log_report("ERROR", "unable to open file - %s", path);
        return GEN_FS_STATUS_OPEN_READ;
    }
    std::string out;
    out.reserve((size_t)((size + size / n * 20 + 20) * 4));
    int max_len = 0, lines = 0;
    std::vector<unsigned char> block((size_t)n * 100);
    long long offset = 0;
    bool done = false;
    int carry = 0; /* continuation bytes of a multibyte character shown on the line before */
    while (!done) {
        size_t got = std::fread(block.data(), 1, block.size(), fp);
        if (got == 0)
            break;
        for (size_t b = 0; b < got && !done; b += (size_t)n, offset += n) {
            size_t cnt = std::min((size_t)n, got - b);
            if (offset > last) {
                done = true;
                break;
            }
            if (offset + (long long)cnt - 1 < first)
                continue;
            char tmp[32];
            std::string line;
            std::snprintf(tmp, sizeof(tmp), "%7lld  ", offset);
            line += tmp;
            for (int i = 0; i < n; i++) {
                if ((size_t)i < cnt) {
                    std::snprintf(tmp, sizeof(tmp), "%02X ", block[b + (size_t)i]);
                    line += tmp;
                } else
                    line += "   ";
                if (n > 1 && (i + 1) % (n / 2) == 0)
                    line += "  ";
            }
            for (size_t i = 0; i < cnt; i++) {
                unsigned char c = block[b + i];
                if (carry > 0) {
                    line += '.';
                    carry--;
                    continue;
                }
                int mb = gen__nls_single_byte() ? 1 : std::max(1, (int)std::mblen((const char *)&block[b + i], cnt - i));
                if (mb > 1) {
                    line.append((const char *)&block[b + i], (size_t)mb);
                    i += (size_t)mb - 1;
                    continue;
                }
                if (c & 0x80 || c < 32 || c == 255)
                    line += '.';
                else
                    line += (char)c;
            }
            line += '\n';
            max_len = std::max(max_len, (int)line.size() - 1);
            out += line;
            if (++lines % 8 == 0)
                out += '\n';
        }
    }
    gen__fs_fclose(fp, __FILE__, __LINE__);
    *text_p = (char *)GEN_MALLOC(out.size() + 1);
    GEN_ASSERT(L_PTR(*text_p), GEN_FS_STATUS_ALLOC);
    std::memcpy(*text_p, out.c_str(), out.size() + 1);
    if (L_PTR(max_len_p))
        *max_len_p = max_len;
    return E_OK;
}
