/* gen_pack.h
 *     The compressed buffer container (gen_compress, statuses 802000) and the
 *     block cipher of data files (gen_crypt, statuses 801000): a buffer in
 *     memory made into a self-describing compressed or enciphered form and
 *     back. Included from gen.h. The caller owns every buffer; the routines
 *     write into the room they are given and say how much they used.
 */
#ifndef JOX_GEN_PACK_H
#define JOX_GEN_PACK_H

#include <cstdint>

/* ---- gen_compress: compressed buffer container ---- */

#define GEN_COMPRESS_STATUS_ARG 802001   /* bad container, too little room, zlib failure, failed check */
#define GEN_COMPRESS_STATUS_ALLOC 802002 /* no memory */

#define GEN_COMPRESS_MAGIC "#@COMPRESSED BUFFER VER" /* 23 characters */
#define GEN_COMPRESS_VERSION "01.00"
#define GEN_COMPRESS_CHUNK 65536     /* input bytes of one zlib stream */
#define GEN_COMPRESS_MIN_TAIL 16384  /* a shorter remainder joins the chunk before it */

int gen__compress_buffer(int level, int verify, const void *src, int src_len, int dst_alloc, void *dst,
                         int *dst_len_p);
int gen__compress_uncompress(const void *src, int src_len, int dst_alloc, void *dst, int *dst_len_p);
int gen__compress_parse_header(const void *buf, int buf_len, int *orig_len_p, int *header_len_p,
                               int *compressed_p);
int gen__compress_info(const void *buf, int buf_len, int *compressed_p, int *orig_len_p);

/* ---- gen_crypt: block cipher of data files ---- */

#define GEN_CRYPT_STATUS_ARG 801001   /* bad argument or damaged form */
#define GEN_CRYPT_STATUS_ALLOC 801002 /* a working buffer cannot be allocated */

/* Mode word: bits 0-7 the parameter set, then these flags. */
#define GEN_CRYPT_SET_MASK 0xFF
#define GEN_CRYPT_HEX 0x100      /* written as hexadecimal text, lines of 80 characters */
#define GEN_CRYPT_BY_SIZE 0x1000 /* chunks of random size, else of whole lines */
#define GEN_CRYPT_PARAMS_SETS_NUM 5
#define GEN_CRYPT_VERSION "01.00"
#define GEN_CRYPT_MINKEYBYTES 16
#define GEN_CRYPT_MAXKEYBYTES 56

/* One cipher state: 18 subkeys and four substitution boxes. */
typedef struct gen_crypt_state_struc {
    uint32_t p[18];
    uint32_t s[4][256];
} gen_crypt_state_struc;

int gen__crypt_encrypt(int mode, const void *src, int src_len, int dst_alloc, void *dst, int *dst_len_p);
int gen__crypt_decrypt(int mode, const void *src, int src_len, int dst_alloc, void *dst, int *dst_len_p);
int gen__crypt_size(int mode, int src_len, int *size_p);
int gen__crypt_filler_len(int n, int *len_p);
int gen__crypt_filler(int len, char *buf);

/* The block function and its key schedule. init NULL: the construction's
 * standard initial state. */
const gen_crypt_state_struc *gen__crypt_std_state(void);
int gen__crypt_key_state(gen_crypt_state_struc *state, const gen_crypt_state_struc *init, const unsigned char *key,
                         int key_len);
void gen__crypt_block_encipher(const gen_crypt_state_struc *state, uint32_t *l, uint32_t *r);
void gen__crypt_block_decipher(const gen_crypt_state_struc *state, uint32_t *l, uint32_t *r);

/* The fixed keys of the parameter sets are settings: which 0 the header key,
 * 1 the chunk-header key; 1 to 56 bytes. gen__crypt_key_get gives the value
 * in force (the configuration parameters "gen_crypt_key_<set>_<0|1>", as
 * hexadecimal text, win over the built-in values when registered). */
int gen__crypt_key_set(int set, int which, const unsigned char *key, int key_len);
int gen__crypt_key_get(int set, int which, unsigned char *key, int *key_len_p);
int gen__crypt_key_reset(void);

#endif
