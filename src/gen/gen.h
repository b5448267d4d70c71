/* gen.h
 *     The runtime library: status convention, reporter and log, memory, strings,
 *     files and paths, catalogues, tables, progress frames and the command language.
 * Calls no other module of the system; every other module calls it.
 * Statuses: gen_mem 1000, gen_fs 2000, gen_log 4000, gen_com 5000, gen_txt 6000,
 * gen_nls 7000, gen_line 8000, gen_2d 11000, gen_sort 12000, gen_kavro 12500,
 * gen_regexp 13000, gen_windows 13500, gen_unix 14500, gen_cfg 172000,
 * gen_crypt 801000, gen_compress 802000; the string routines return 1, 2, 3.
 * Memory returned by a gen routine is freed by its caller through gen__mem_free
 * unless the routine says otherwise. */
#ifndef JOX_GEN_H
#define JOX_GEN_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

/* ---- Status convention and common bounds ---- */

typedef int gen_status_code;

#define E_OK 0

#define LEN_NAME 64   /* entity names */
#define LEN_DESC 1000 /* descriptions */
#define LEN_PATH 512  /* paths */

/* A pointer argument is valid only above 1000. */
#define L_PTR(p) ((std::uintptr_t)(p) > 1000u)

#define STRLEN(s) ((s) ? std::strlen(s) : 0u)

#define GEN_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))

/* GEN_ASSERT(cond, ret)
 *     A failed argument or precondition check: reports "(cond) at <file> <line>"
 *     with the tag "INTERNAL", plays the error sound and returns ret (the module's
 *     serial-1 status, or null, false or -1 for routines without a status). */
#define GEN_ASSERT(cond, ret)                                                        \
    do {                                                                             \
        if (!(cond)) {                                                               \
            gen__log_report("INTERNAL", "(" #cond ") at %s %d\n", __FILE__, __LINE__); \
            gen__err_sound();                                                        \
            return ret;                                                              \
        }                                                                            \
    } while (0)

/* GEN_CHECK(cond): the same report and sound without returning; the expression
 * is true when the condition held. */
#define GEN_CHECK(cond)                                                              \
    ((cond) ? true                                                                   \
            : (gen__log_report("INTERNAL", "(" #cond ") at %s %d\n", __FILE__, __LINE__), \
               gen__err_sound(), false))

/* GEN_ASSERT_QUIET(cond, ret): an assertion for failures expected in normal work:
 * the report is not echoed to standard output and no sound plays. */
#define GEN_ASSERT_QUIET(cond, ret)                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            gen__log_echo_off();                                                     \
            gen__log_report("INTERNAL", "(" #cond ") at %s %d\n", __FILE__, __LINE__); \
            gen__log_echo_on();                                                      \
            return ret;                                                              \
        }                                                                            \
    } while (0)

/* GEN_TRACE(): one "Status raised" line for this level. */
#define GEN_TRACE()                                                                  \
    do {                                                                             \
        gen__log_report("NONE", "Status raised : module - %s, line - %d", __FILE__, __LINE__); \
        gen__log_status_break();                                                     \
    } while (0)

/* GEN_RAISE(expr): evaluates a callee's status; a non-zero one is traced and
 * returned unchanged. */
#define GEN_RAISE(expr)                                                              \
    do {                                                                             \
        int gen_raise_st_ = (expr);                                                  \
        if (gen_raise_st_ != E_OK) {                                                 \
            gen__log_report("NONE", "Status raised : module - %s, line - %d", __FILE__, __LINE__); \
            gen__log_status_break();                                                 \
            return gen_raise_st_;                                                    \
        }                                                                            \
    } while (0)

/* GEN_SYS_ERROR(call): reports a failed system call with the current errno text. */
#define GEN_SYS_ERROR(call)                                                          \
    gen__log_report("INTERNAL", "System %s call error : %s at %s %d", (call),        \
                    gen__err_sys_text(), __FILE__, __LINE__)

/* ---- gen_log: the reporter ---- */

#define GEN_LOG_STATUS_ARG 4001  /* invalid argument, failed trimming step */
#define GEN_LOG_STATUS_OPEN 4004 /* log file cannot be opened or measured */

typedef void (*gen_log_redirect_rtn)(int type, const char *data, const char *fmt, va_list args);

int gen__log_report(const char *tag, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int gen__log_print(int type, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int gen__log_print_data(int type, const char *data, const char *fmt, ...) GEN_PRINTF_LIKE(3, 4);
int gen__log_print_raw(const char *fmt, ...) GEN_PRINTF_LIKE(1, 2);
int gen__log_printf(const char *fmt, ...) GEN_PRINTF_LIKE(1, 2);
int gen__log_flush_line(void);
int gen__log_vprint(int type, const char *data, int raw, const char *fmt, va_list args);
void gen__log_status_break(void);
void gen__log_echo_off(void);
void gen__log_echo_on(void);

/* ---- gen_err: error catalogue and sound ---- */

void gen__err_sound(void);
const char *gen__err_sys_text(void);

/* ---- gen_mem: the memory layer ---- */

#define GEN_MEM_STATUS_ARG 1001   /* invalid arguments, table cannot grow */
#define GEN_MEM_STATUS_BLOCK 1002 /* invalid block pointer or broken guard word */
#define GEN_MEM_STATUS_TABLE 1003 /* block does not match its table entry */

void *gen__mem_malloc(int size, int track, const char *file, int line);
void *gen__mem_calloc(int count, int element_size, int track, const char *file, int line);
void *gen__mem_realloc(void *p, int size, int track, const char *file, int line);
void gen__mem_free(void *p, int track, const char *file, int line);

/* The usual way in: the caller's source position is passed along. */
#define GEN_MALLOC(size) gen__mem_malloc((int)(size), 1, __FILE__, __LINE__)
#define GEN_CALLOC(count, size) gen__mem_calloc((int)(count), (int)(size), 1, __FILE__, __LINE__)
#define GEN_REALLOC(p, size) gen__mem_realloc((p), (int)(size), 1, __FILE__, __LINE__)
#define GEN_FREE(p) gen__mem_free((p), 1, __FILE__, __LINE__)

/* ---- gen_nls: message catalogue (stand-in, gen_standin.cpp) ---- */

const char *gen__nls_nlst(const char *in_str);
int gen__nls_lang_id(void);

/* ---- gen_fs: files (stand-in, gen_standin.cpp) ---- */

#include <cstdio>

int gen__fs_read_line(FILE *fp, char **line_p, int *len_p);

#include <cstring>

#endif
