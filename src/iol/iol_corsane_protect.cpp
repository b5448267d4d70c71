/* iol_corsane_protect.cpp
 *     Protected data files: a text stored as its enciphered image, compressed
 *     into the container first when asked, optionally gzipped beside the
 *     file; and the line splitter with which readers walk such a text. */
#include "iol.h"

#include <cstring>
#include <string>

/* The most a zlib stream restores from one byte of its data. */
#define PROTECT_MAX_RATIO 1032LL

/* Copies a path into a buffer of LEN_PATH + 1 bytes; a longer one is
 * reported and cut. */
static void protect_path_copy(char *file_path, const char *file_name)
{
    GEN_CHECK(STRLEN(file_name) <= (LEN_PATH + 1 - 1));
    gen__str_cpy(file_path, file_name, LEN_PATH);
}

static void protect_unlink(const char *path)
{
    if (!STREMPTY(path) && gen__fs_path_type(path) == 1)
        gen__unix_unlink(path);
}

/* Reads the whole file (size bytes) into a new buffer. The gunzipped
 * temporary copy of a ".gz" companion has no checksum companion and is
 * opened plainly. Returns 0, 60001, 60005 or 60033. */
static int protect_read_bytes(const char *path, bool temp, long long size, unsigned char **buf_p)
{
    *buf_p = NULL;
    FILE *fp = temp ? GEN_FOPEN(path, "rb") : iol__corsane_file_open(path, "rb");
    if (!fp) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_OPEN;
    }
    unsigned char *encr_buffer = (unsigned char *)GEN_MALLOC(size);
    if (!GEN_CHECK(encr_buffer != NULL)) {
        if (temp)
            gen__fs_fclose(fp, __FILE__, __LINE__);
        else
            iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_ARG;
    }
    size_t got = std::fread(encr_buffer, 1, (size_t)size, fp);
    if ((long long)got != size) {
        gen__log_report("ERROR", "error while reading %s file\n", path);
        GEN_FREE(encr_buffer);
        if (temp)
            gen__fs_fclose(fp, __FILE__, __LINE__);
        else
            iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_READ;
    }
    int status = temp ? gen__fs_fclose(fp, __FILE__, __LINE__) : iol__corsane_file_close(fp);
    if (status != E_OK) {
        GEN_FREE(encr_buffer);
        GEN_TRACE();
        return status;
    }
    *buf_p = encr_buffer;
    return E_OK;
}

/* Turns deciphered bytes into the text: a container is restored into a
 * buffer of its recorded length + 2048 bytes, other bytes are the text. The
 * deciphering buffer is freed or handed out. */
static int protect_restore(unsigned char *decr_buffer, int decr_len, char **text_p, int *len_p)
{
    int compressed = 0, orig_len = 0;
    int status = gen__compress_info(decr_buffer, decr_len, &compressed, &orig_len);
    if (status != E_OK) {
        GEN_FREE(decr_buffer);
        GEN_TRACE();
        return status;
    }
    if (!compressed) {
        *text_p = (char *)decr_buffer;
        *len_p = decr_len;
        return E_OK;
    }
    /* A recorded length that the data cannot hold is refused before any
     * allocation. */
    if (!GEN_CHECK(orig_len > 0 && (long long)orig_len <= (long long)decr_len * PROTECT_MAX_RATIO &&
                   (long long)orig_len + 2048 <= INT32_MAX)) {
        GEN_FREE(decr_buffer);
        return IOL_CORSANE_STATUS_ARG;
    }
    char *orig_buffer = (char *)GEN_MALLOC((long long)orig_len + 2048);
    if (!GEN_CHECK(orig_buffer != NULL)) {
        GEN_FREE(decr_buffer);
        return IOL_CORSANE_STATUS_ALLOC;
    }
    int out_len = 0;
    status = gen__compress_uncompress(decr_buffer, decr_len, orig_len + 2048, orig_buffer, &out_len);
    GEN_FREE(decr_buffer);
    if (status != E_OK) {
        GEN_FREE(orig_buffer);
        GEN_TRACE();
        return status;
    }
    orig_buffer[out_len] = '\0';
    *text_p = orig_buffer;
    *len_p = out_len;
    return E_OK;
}

/* iol__corsane_read_crypt_file
 *     Reads a protected file (or, when it is missing, its ".gz" companion)
 *     into a new terminated text. A missing file gives success with found
 *     false; an empty one success with found true; both with a NULL text.
 *     Returns 0, 60001, 60005, 60008, 60033, 314002 or the cipher's or
 *     container's status. */
int iol__corsane_read_crypt_file(int kind, int comp_bit, int further, const char *path, char **text_p, int *len_p,
                                 bool *found_p)
{
    GEN_ASSERT(L_PTR(path) && L_PTR(text_p) && L_PTR(len_p) && L_PTR(found_p), IOL_CORSANE_STATUS_ARG);
    *text_p = NULL;
    *len_p = 0;
    *found_p = false;
    char file_path[LEN_PATH + 1] = "";
    char temp_path[LEN_PATH + 1] = "";
    long long size = gen__fs_file_size(path);
    if (size < 0) {
        char comp_path[LEN_PATH + 1];
        std::string gz = std::string(path) + ".gz";
        protect_path_copy(comp_path, gz.c_str());
        if (gen__fs_path_missing(comp_path) || gen__fs_file_size(comp_path) <= 0)
            return E_OK;
        GEN_RAISE(iol__corsane_temp_file(temp_path));
        int status = gen__fs_gunzip_file(comp_path, temp_path);
        if (status != E_OK) {
            protect_unlink(temp_path);
            GEN_TRACE();
            return status;
        }
        if (gen__fs_path_type(temp_path) != 1) {
            gen__log_report("ERROR", "file does not exist - %s", temp_path);
            return IOL_CORSANE_STATUS_MISSING;
        }
        protect_path_copy(file_path, temp_path);
        size = gen__fs_file_size(file_path);
    } else {
        protect_path_copy(file_path, path);
    }
    *found_p = true;
    if (size < 1) {
        protect_unlink(temp_path);
        return E_OK;
    }
    GEN_ASSERT(size <= INT32_MAX - 16, IOL_CORSANE_STATUS_ARG);
    unsigned char *encr_buffer = NULL;
    int status = protect_read_bytes(file_path, !STREMPTY(temp_path), size, &encr_buffer);
    protect_unlink(temp_path);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    unsigned char *decr_buffer = (unsigned char *)GEN_MALLOC(size + 10);
    if (!GEN_CHECK(decr_buffer != NULL)) {
        GEN_FREE(encr_buffer);
        return IOL_CORSANE_STATUS_ARG;
    }
    int mode = kind | comp_bit | further;
    int decr_len = 0;
    status = gen__crypt_decrypt(mode, encr_buffer, (int)size, (int)size + 9, decr_buffer, &decr_len);
    GEN_FREE(encr_buffer);
    if (status != E_OK) {
        GEN_FREE(decr_buffer);
        GEN_TRACE();
        return status;
    }
    decr_buffer[decr_len] = '\0';
    GEN_RAISE(protect_restore(decr_buffer, decr_len, text_p, len_p));
    return E_OK;
}

/* Writes bytes into a file through the checksum-aware routines. */
static int protect_write_bytes(const char *path, const void *data, int len)
{
    FILE *fp = iol__corsane_file_open(path, "wb");
    if (!fp) {
        GEN_TRACE();
        return IOL_CORSANE_STATUS_OPEN;
    }
    if (len > 0 && std::fwrite(data, 1, (size_t)len, fp) != (size_t)len) {
        gen__log_report("ERROR", "error while writing to %s file\n", path);
        iol__corsane_file_close_err(fp);
        return IOL_CORSANE_STATUS_WRITE;
    }
    GEN_RAISE(iol__corsane_file_close(fp));
    return E_OK;
}

/* iol__corsane_write_crypt_file
 *     Writes a text as a protected file: compressed first when comp_bit is
 *     set (a failed compression is reported and the text goes uncompressed),
 *     then enciphered; with gzip, gzipped into the ".gz" companion in place
 *     of the file. A negative length or a null text is refused (60001).
 *     Returns 0, 60001, 60005, 60025, 314002 or the callee's status. */
int iol__corsane_write_crypt_file(int kind, int comp_bit, int further, const char *text, int len, const char *path,
                                  bool gzip)
{
    GEN_ASSERT(L_PTR(path), IOL_CORSANE_STATUS_ARG);
    char file_name[LEN_PATH + 1];
    protect_path_copy(file_name, path);
    if (len == 0) {
        GEN_RAISE(protect_write_bytes(file_name, "", 0));
        return E_OK;
    }
    GEN_ASSERT(len > 0 && L_PTR(text), IOL_CORSANE_STATUS_ARG);

    const void *data = text;
    int data_len = len;
    int mode = kind | further;
    char *comp_buffer = NULL;
    if (comp_bit) {
        long long alloc = (long long)(1.2 * len);
        if (alloc < 2048)
            alloc = 2048;
        GEN_ASSERT(alloc <= INT32_MAX, IOL_CORSANE_STATUS_ARG);
        comp_buffer = (char *)GEN_MALLOC(alloc);
        if (!GEN_CHECK(comp_buffer != NULL))
            return IOL_CORSANE_STATUS_ALLOC;
        int comp_len = 0;
        int status = gen__compress_buffer(-1, 1, text, len, (int)alloc, comp_buffer, &comp_len);
        if (status == E_OK) {
            data = comp_buffer;
            data_len = comp_len;
            mode |= comp_bit;
        } else {
            GEN_FREE(comp_buffer);
            comp_buffer = NULL;
            gen__log_report("ERROR", "%s", gen__nls_nlst(GEN_NLS_KEY(
                                 "HXT++ job disk capacity is larger than usual due to compression\n"
                                 "error occured during the 'save job' operation.\n"
                                 "Please send the HXT++ job to the support address of the maker.\n")));
        }
    }
    int encr_buffer_max_len = 0;
    int status = gen__crypt_size(mode, data_len, &encr_buffer_max_len);
    unsigned char *encr_buffer = NULL;
    if (status == E_OK && !GEN_CHECK(encr_buffer_max_len > 0))
        status = IOL_CORSANE_STATUS_ARG;
    if (status == E_OK) {
        encr_buffer = (unsigned char *)GEN_MALLOC(encr_buffer_max_len);
        if (!GEN_CHECK(encr_buffer != NULL))
            status = IOL_CORSANE_STATUS_ARG;
    }
    int encr_len = 0;
    if (status == E_OK)
        status = gen__crypt_encrypt(mode, data, data_len, encr_buffer_max_len, encr_buffer, &encr_len);
    if (comp_buffer)
        GEN_FREE(comp_buffer);
    if (status == E_OK)
        status = protect_write_bytes(file_name, encr_buffer, encr_len);
    if (encr_buffer)
        GEN_FREE(encr_buffer);
    if (status != E_OK) {
        GEN_TRACE();
        return status;
    }
    if (!gzip)
        return E_OK;

    iol__corsane_msg(0, "compressing file - %s", file_name);
    char comp_path[LEN_PATH + 1];
    protect_path_copy(comp_path, (std::string(file_name) + ".gz").c_str());
    int done = 0;
    status = gen__fs_gzip_file(file_name, comp_path, &done);
    if (status != E_OK) {
        protect_unlink(comp_path);
        GEN_TRACE();
        return status;
    }
    if (!done) {
        protect_unlink(comp_path);
        return E_OK;
    }
    if (gen__fs_path_type(file_name) == 1 && gen__unix_unlink(file_name) != 0) {
        gen__log_report("INTERNAL", "(status == 0) at %s %d\n", __FILE__, __LINE__);
        GEN_SYS_ERROR("unlink");
        return IOL_CORSANE_STATUS_ARG;
    }
    return E_OK;
}

/* iol__corsane_next_line
 *     Copies the line at pos (up to a newline or the end of the text) into
 *     line (line_size bytes, the terminator included) and gives the position
 *     after its newline, or NULL when the text ends there. A carriage return
 *     stays in the line. Returns 0, 60001, or 314001 for a line that does not
 *     fit. */
int iol__corsane_next_line(const char *pos, char *line, int line_size, const char **next_p)
{
    GEN_ASSERT(L_PTR(pos) && L_PTR(line) && L_PTR(next_p) && line_size > 0, IOL_CORSANE_STATUS_ARG);
    int max_line_len = line_size;
    int i = 0;
    while (pos[i] != '\0' && pos[i] != '\n') {
        if (!GEN_CHECK(i < max_line_len - 1)) {
            line[0] = '\0';
            *next_p = NULL;
            return IOL_CORSANE_STATUS_LINE;
        }
        line[i] = pos[i];
        i++;
    }
    line[i] = '\0';
    if (pos[i] == '\n' && pos[i + 1] != '\0')
        *next_p = pos + i + 1;
    else
        *next_p = NULL;
    return E_OK;
}
