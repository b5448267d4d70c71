/* iol_hxtx_file.cpp
 *     The embedded files of an HXT++(X) file: DIR and FILE elements recreate
 *     a folder tree below the reader's folder, each file's Base64 text
 *     collected from its ENCODE elements. Folders are private (0700); a file
 *     is written into a new private sibling and linked into place only when
 *     it is complete, so that nothing that exists is ever overwritten. */
#include "iol.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define GS iol_hxtx_global_state
#define LS iol_hxtx_global_state->local_state
#define CF iol_hxtx_global_state->local_state->cur_file

namespace
{

const int FILE_BUFFER = 800;

int in_the_way(const char *what, const char *path)
{
    gen__log_report("ERROR", "Error creating %s %s ...", what, path);
    iol_hxtx_message(0);
    return E_OK;
}

/* The temporary sibling being filled goes. */
void drop_temp(void)
{
    if (CF.fd >= 0)
        close(CF.fd);
    CF.fd = -1;
    if (CF.tmp_path[0])
        unlink(CF.tmp_path);
    CF.tmp_path[0] = '\0';
    CF.write = 0;
}

/* Joins folder and name into out (LEN_PATH + 1 bytes); a path too long is
 * rejected input. */
int join(const char *folder, const char *name, char *out)
{
    size_t lf = std::strlen(folder), ln = std::strlen(name);
    if (lf + 1 + ln > LEN_PATH) {
        gen__log_report("ERROR", "Error: Path too long: %s/%s", folder, name);
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_DATA;
    }
    std::memcpy(out, folder, lf);
    out[lf] = '/';
    std::memcpy(out + lf + 1, name, ln + 1);
    return E_OK;
}

int name_slot(char **name_p)
{
    GEN_RAISE(iol_hxtx_get_text(GS->name, name_p));
    GEN_RAISE(iol_hxtx_file_name_check(*name_p));
    return E_OK;
}

} // namespace

/* iol_hxtx_file_name_check
 *     A folder or file name of the file is one path component: not empty,
 *     not "." or "..", without "/" or "\". 647003 otherwise. */
int iol_hxtx_file_name_check(const char *name)
{
    GEN_ASSERT(L_PTR(name), IOL_HXTX_STATUS_ARG);
    if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strchr(name, '/') ||
        std::strchr(name, '\\')) {
        gen__log_report("ERROR", "Illegal name: %s", name);
        iol_hxtx_message(0);
        return IOL_HXTX_STATUS_DATA;
    }
    return E_OK;
}

/* iol_hxtx_file_buffer_new
 *     A new, empty text buffer of 800 characters for ENCODE elements. */
int iol_hxtx_file_buffer_new(void)
{
    GEN_ASSERT(GS && LS, IOL_HXTX_STATUS_ARG);
    GEN_RAISE(iol_hxtx_file_buffer_free());
    CF.data = (char *)GEN_MALLOC(FILE_BUFFER + 1);
    if (!CF.data) {
        gen__log_report("INTERNAL", "(global_state->local_state->cur_file.data != NULL) at %s %d\n", __FILE__,
                        __LINE__);
        return IOL_HXTX_STATUS_ALLOC;
    }
    CF.data[0] = '\0';
    CF.len = 0;
    CF.alloc = FILE_BUFFER;
    return E_OK;
}

int iol_hxtx_file_buffer_free(void)
{
    GEN_ASSERT(GS && LS, IOL_HXTX_STATUS_ARG);
    if (CF.data)
        GEN_FREE(CF.data);
    CF.data = nullptr;
    CF.len = CF.alloc = 0;
    return E_OK;
}

/* iol_hxtx_file_release
 *     Whatever the current file holds goes: the half-written file, its
 *     temporary sibling and the text buffer (the reader's clean-up). */
int iol_hxtx_file_release(void)
{
    if (!GS || !LS)
        return E_OK;
    drop_temp();
    GEN_RAISE(iol_hxtx_file_buffer_free());
    CF.path[0] = CF.final_path[0] = '\0';
    return E_OK;
}

int iol_hxtx_file_list_start(void)
{
    gen__str_cpy(CF.path, GS->emb_dir, LEN_PATH);
    GEN_RAISE(iol_hxtx_file_buffer_new());
    return E_OK;
}

int iol_hxtx_file_list_end(void)
{
    GEN_RAISE(iol_hxtx_file_buffer_free());
    return E_OK;
}

int iol_hxtx_dir_start(void)
{
    char *name = nullptr;
    GEN_RAISE(name_slot(&name));
    char path[LEN_PATH + 1];
    GEN_RAISE(join(CF.path, name, path));
    gen__str_cpy(CF.path, path, LEN_PATH);
    struct stat st;
    if (lstat(path, &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            in_the_way("directory", path);
        return E_OK;
    }
    if (errno != ENOENT)
        return in_the_way("directory", path);
    if (gen__fs_mkdir(path, 0700, 0, nullptr) != E_OK)
        return in_the_way("directory", path);
    return E_OK;
}

int iol_hxtx_dir_end(void)
{
    char *p = std::strrchr(CF.path, '/');
    if (p == nullptr) {
        gen__log_report("INTERNAL", "(p != NULL) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    *p = '\0';
    return E_OK;
}

/* Start of FILE: a file that does not exist is prepared as a new private
 * sibling; an existing file is left as it is. */
int iol_hxtx_file_start(void)
{
    drop_temp();
    char *name = nullptr;
    GEN_RAISE(name_slot(&name));
    GEN_RAISE(join(CF.path, name, CF.final_path));
    if (CF.data) {
        CF.len = 0;
        CF.data[0] = '\0';
    }
    struct stat st;
    if (lstat(CF.final_path, &st) == 0) {
        if (!S_ISREG(st.st_mode))
            in_the_way("file", CF.final_path);
        return E_OK;
    }
    if (errno != ENOENT)
        return in_the_way("file", CF.final_path);
    if (lstat(CF.path, &st) != 0 && errno == ENOENT)
        gen__fs_mkdir(CF.path, 0700, 0, nullptr);
    for (int n = 0; n < 1000; n++) {
        char tmp_name[40];
        std::snprintf(tmp_name, sizeof tmp_name, ".hxtx_part%d", n);
        GEN_RAISE(join(CF.path, tmp_name, CF.tmp_path));
        int fd = open(CF.tmp_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            CF.fd = fd;
            CF.write = 1;
            return E_OK;
        }
        if (errno != EEXIST)
            break;
    }
    CF.tmp_path[0] = '\0';
    return in_the_way("file", CF.final_path);
}

/* End of FILE: the text is decoded and written, and the file linked into
 * place; a file that appeared meanwhile is left as it is. */
int iol_hxtx_file_end(void)
{
    if (!CF.write)
        return E_OK;
    if (CF.fd < 0) {
        gen__log_report("INTERNAL", "(global_state->local_state->cur_file.fd >= 0) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("open");
        drop_temp();
        return IOL_HXTX_STATUS_ARG;
    }
    GEN_ASSERT(CF.len <= INT_MAX, IOL_HXTX_STATUS_DATA);
    unsigned char *out = nullptr;
    int out_len = 0;
    int status = gen__str_base64_decode(CF.data ? CF.data : "", &out, (int)CF.len, &out_len);
    if (status != E_OK) {
        if (out)
            GEN_FREE(out);
        drop_temp();
        GEN_RAISE(status);
    }
    long long done = 0;
    while (done < out_len) {
        ssize_t n = write(CF.fd, out + done, (size_t)(out_len - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    GEN_FREE(out);
    int closed = close(CF.fd);
    CF.fd = -1;
    if (done != out_len || closed != 0) {
        gen__log_report("INTERNAL", "(actual == out_buf_len) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("write");
        drop_temp();
        return IOL_HXTX_STATUS_ARG;
    }
    bool linked = link(CF.tmp_path, CF.final_path) == 0;
    if (!linked)
        in_the_way("file", CF.final_path);
    drop_temp();
    /* the job's own attribute definitions: the values waiting for them
     * are assigned now */
    char userattr[LEN_PATH + 1];
    if (linked && !GS->user_attrs_done && iol_path_fmt(userattr, "%s/misc/userattr", GS->emb_dir) == E_OK &&
        std::strcmp(CF.final_path, userattr) == 0)
        GEN_RAISE(iol_hxtx_user_attrs(CF.final_path));
    return E_OK;
}

/* Start of ENCODE: the Base64 text V is appended to the buffer, which grows
 * tenfold up to 500,000 characters, fourfold up to 1,000,000, then twofold. */
int iol_hxtx_encode_start(void)
{
    char *enc = nullptr, *text = nullptr;
    GEN_RAISE(iol_hxtx_get_text(GS->name, &enc));
    if (gen__str_cmp_nc(enc, "BASE64") != 0) {
        gen__log_report("INTERNAL", "(gen__str_cmp_nc(value0, ENCODE_BASE64) == 0) at %s %d\n", __FILE__, __LINE__);
        return IOL_HXTX_STATUS_ARG;
    }
    GEN_RAISE(iol_hxtx_get_text(GS->value, &text));
    GEN_ASSERT(CF.data != nullptr, IOL_HXTX_STATUS_ARG);
    int64_t add = (int64_t)std::strlen(text);
    int64_t need = CF.len + add;
    if (need > CF.alloc) {
        int64_t cap = CF.alloc > 0 ? CF.alloc : FILE_BUFFER;
        while (cap < need)
            cap *= cap <= 500000 ? 10 : cap <= 1000000 ? 4 : 2;
        char *data = (char *)GEN_REALLOC(CF.data, (size_t)cap + 1);
        if (!L_PTR(data)) {
            gen__log_report("INTERNAL", "(L_PTR(data)) at %s %d\n", __FILE__, __LINE__);
            return IOL_HXTX_STATUS_ALLOC;
        }
        CF.data = data;
        CF.alloc = cap;
    }
    std::memcpy(CF.data + CF.len, text, (size_t)add + 1);
    CF.len = need;
    return E_OK;
}
