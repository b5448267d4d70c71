/* gen_compress.cpp
 *     The compressed buffer container: a text header with the magic, the
 *     version and the uncompressed length, then one zlib stream per chunk of
 *     the input, the streams back to back. */
#include "gen.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#define COMPRESS_HEADER_MAX 64

/* The length of the next chunk of a buffer with rest bytes left: 65,536,
 * or all of it when less than 16,384 would remain after the chunk. */
static int compress_chunk_len(int rest)
{
    if (rest <= GEN_COMPRESS_CHUNK)
        return rest;
    int after = rest - GEN_COMPRESS_CHUNK;
    return after < GEN_COMPRESS_MIN_TAIL ? rest : GEN_COMPRESS_CHUNK;
}

/* Writes the header of a container of orig_len bytes into buf (room for
 * COMPRESS_HEADER_MAX bytes) and gives its length. */
static int compress_header_write(char *buf, const char *version, int orig_len)
{
    return std::snprintf(buf, COMPRESS_HEADER_MAX, "%s%s %d# ", GEN_COMPRESS_MAGIC, version, orig_len);
}

/* gen__compress_parse_header
 *     Tells a container from other data: *compressed_p 0 when buf does not
 *     begin with the magic (no error); otherwise 1, with the recorded length
 *     and the header's length. buf_len bounds the reading (-1: a terminated
 *     text). Returns 0 or 802001 for a header without two fields or with a
 *     length not above 0. */
int gen__compress_parse_header(const void *buf, int buf_len, int *orig_len_p, int *header_len_p, int *compressed_p)
{
    GEN_ASSERT(L_PTR(buf) && L_PTR(compressed_p), GEN_COMPRESS_STATUS_ARG);
    const char *p = (const char *)buf;
    const int magic_len = (int)std::strlen(GEN_COMPRESS_MAGIC);
    *compressed_p = 0;
    if (buf_len >= 0 && buf_len < magic_len)
        return E_OK;
    if (std::memcmp(p, GEN_COMPRESS_MAGIC, (size_t)magic_len) != 0)
        return E_OK;
    *compressed_p = 1;
    /* The fields end at the "#"; they are read from a bounded copy, so that
     * a damaged header never reads past the data. */
    int avail = buf_len < 0 ? COMPRESS_HEADER_MAX : std::min(buf_len - magic_len, COMPRESS_HEADER_MAX);
    char text[COMPRESS_HEADER_MAX + 1];
    int n = 0;
    while (n < avail && p[magic_len + n] != '\0' && p[magic_len + n] != '#') {
        text[n] = p[magic_len + n];
        n++;
    }
    text[n] = '\0';
    char version[COMPRESS_HEADER_MAX + 1] = "";
    long long length = 0;
    int fields = std::sscanf(text, "%64s %lld", version, &length);
    GEN_ASSERT(fields == 2, GEN_COMPRESS_STATUS_ARG);
    GEN_ASSERT(length > 0, GEN_COMPRESS_STATUS_ARG);
    GEN_ASSERT(length <= INT32_MAX, GEN_COMPRESS_STATUS_ARG);
    char header[COMPRESS_HEADER_MAX];
    int header_len = magic_len + (int)std::strlen(version) + std::snprintf(header, sizeof(header), " %lld# ", length);
    if (L_PTR(orig_len_p))
        *orig_len_p = (int)length;
    if (L_PTR(header_len_p))
        *header_len_p = header_len;
    return E_OK;
}

/* gen__compress_info
 *     Whether buf holds a container and the length it records. Returns 0 or
 *     802001 (see gen__compress_parse_header). */
int gen__compress_info(const void *buf, int buf_len, int *compressed_p, int *orig_len_p)
{
    GEN_RAISE(gen__compress_parse_header(buf, buf_len, orig_len_p, NULL, compressed_p));
    return E_OK;
}

/* gen__compress_uncompress
 *     Restores a container of src_len bytes into dst (room dst_alloc) and
 *     gives the restored length. Every stream must end, and the restored
 *     length must be the recorded one. Returns 0 or 802001 (not a container,
 *     too little room, damaged or cut data). */
int gen__compress_uncompress(const void *src, int src_len, int dst_alloc, void *dst, int *dst_len_p)
{
    GEN_ASSERT(L_PTR(src) && L_PTR(dst) && L_PTR(dst_len_p) && src_len >= 0 && dst_alloc >= 0,
               GEN_COMPRESS_STATUS_ARG);
    *dst_len_p = 0;
    int orig_len = 0, header_len = 0, compressed = 0;
    GEN_RAISE(gen__compress_parse_header(src, src_len, &orig_len, &header_len, &compressed));
    GEN_ASSERT(compressed, GEN_COMPRESS_STATUS_ARG);
    GEN_ASSERT(orig_len <= dst_alloc, GEN_COMPRESS_STATUS_ARG);
    GEN_ASSERT(header_len <= src_len, GEN_COMPRESS_STATUS_ARG);

    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    int zst = inflateInit2(&zs, 15);
    if (zst != Z_OK) {
        gen__log_report("INTERNAL", "(inflateInit2) %s at %s %d\n", zs.msg ? zs.msg : "", __FILE__, __LINE__);
        return GEN_COMPRESS_STATUS_ARG;
    }
    zs.next_in = (Bytef *)((const char *)src + header_len);
    zs.avail_in = (uInt)(src_len - header_len);
    zs.next_out = (Bytef *)dst;
    zs.avail_out = (uInt)orig_len;
    int status = E_OK;
    int cnt = 0;
    while (zs.avail_in > 0) {
        if (!GEN_CHECK(cnt < src_len)) {
            status = GEN_COMPRESS_STATUS_ARG;
            break;
        }
        zst = inflate(&zs, Z_NO_FLUSH);
        if (zst == Z_STREAM_END) {
            cnt++;
            if (zs.avail_in > 0)
                inflateReset(&zs);
            continue;
        }
        /* A stream that stops short of its end: cut data, or data that
         * would restore more than the recorded length. */
        gen__log_report("INTERNAL", "(stream end) %s at %s %d\n", zs.msg ? zs.msg : "data cut or too long",
                        __FILE__, __LINE__);
        status = GEN_COMPRESS_STATUS_ARG;
        break;
    }
    int total = (int)((char *)zs.next_out - (char *)dst);
    inflateEnd(&zs);
    if (status != E_OK)
        return status;
    GEN_ASSERT(total == orig_len, GEN_COMPRESS_STATUS_ARG);
    *dst_len_p = total;
    return E_OK;
}

/* gen__compress_buffer
 *     Writes the container of src into dst (room dst_alloc) at a zlib level
 *     (negative: zlib's default) and gives its whole length. With verify
 *     the container is restored again and compared with src. Returns 0,
 *     802001 (too little room, zlib failure, failed check) or 802002. */
int gen__compress_buffer(int level, int verify, const void *src, int src_len, int dst_alloc, void *dst,
                         int *dst_len_p)
{
    GEN_ASSERT(L_PTR(dst) && L_PTR(dst_len_p) && src_len >= 0 && dst_alloc >= 0 && (src_len == 0 || L_PTR(src)),
               GEN_COMPRESS_STATUS_ARG);
    GEN_ASSERT(level <= 9, GEN_COMPRESS_STATUS_ARG);
    *dst_len_p = 0;
    char header[COMPRESS_HEADER_MAX];
    int header_len = compress_header_write(header, GEN_COMPRESS_VERSION, src_len);
    GEN_ASSERT(header_len <= dst_alloc, GEN_COMPRESS_STATUS_ARG);
    std::memcpy(dst, header, (size_t)header_len);

    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    int zst = deflateInit2(&zs, level < 0 ? Z_DEFAULT_COMPRESSION : level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY);
    if (zst != Z_OK) {
        gen__log_report("INTERNAL", "(deflateInit2) %s at %s %d\n", zs.msg ? zs.msg : "", __FILE__, __LINE__);
        return zst == Z_MEM_ERROR ? GEN_COMPRESS_STATUS_ALLOC : GEN_COMPRESS_STATUS_ARG;
    }
    long long total = header_len;
    int pos = 0;
    int status = E_OK;
    while (pos < src_len) {
        int chunk = compress_chunk_len(src_len - pos);
        zs.next_in = (Bytef *)((const char *)src + pos);
        zs.avail_in = (uInt)chunk;
        zs.next_out = (Bytef *)dst + total;
        zs.avail_out = (uInt)(dst_alloc - total);
        zst = deflate(&zs, Z_FINISH);
        if (zst != Z_STREAM_END) {
            gen__log_report("INTERNAL", "(zlib_status == Z_STREAM_END) at %s %d\n", __FILE__, __LINE__);
            status = GEN_COMPRESS_STATUS_ARG;
            break;
        }
        total = (char *)zs.next_out - (char *)dst;
        pos += chunk;
        deflateReset(&zs);
    }
    deflateEnd(&zs);
    if (status != E_OK)
        return status;
    *dst_len_p = (int)total;
    if (!verify)
        return E_OK;

    long long temp_len = 1024 + (long long)(1.1 * src_len);
    if (temp_len > INT32_MAX)
        temp_len = INT32_MAX;
    char *temp_buffer = (char *)GEN_MALLOC(temp_len);
    GEN_ASSERT(L_PTR(temp_buffer), GEN_COMPRESS_STATUS_ALLOC);
    int temp_buffer_length = 0;
    status = gen__compress_uncompress(dst, (int)total, (int)temp_len, temp_buffer, &temp_buffer_length);
    if (status == E_OK) {
        int orig_buffer_length = src_len;
        bool same_size = orig_buffer_length == temp_buffer_length;
        if (!GEN_CHECK(orig_buffer_length == temp_buffer_length))
            status = GEN_COMPRESS_STATUS_ARG;
        else {
            same_size = std::memcmp(src, temp_buffer, (size_t)src_len) == 0;
            if (!GEN_CHECK(same_size))
                status = GEN_COMPRESS_STATUS_ARG;
        }
    } else {
        GEN_TRACE();
    }
    GEN_FREE(temp_buffer);
    if (status != E_OK)
        *dst_len_p = 0;
    return status;
}
