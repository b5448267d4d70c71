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
int gen__mem_link(void *p);
int gen__mem_link_count(void *p, int *count_p);

/* The usual way in: the caller's source position is passed along. */
#define GEN_MALLOC(size) gen__mem_malloc((int)(size), 1, __FILE__, __LINE__)
#define GEN_CALLOC(count, size) gen__mem_calloc((int)(count), (int)(size), 1, __FILE__, __LINE__)
#define GEN_REALLOC(p, size) gen__mem_realloc((p), (int)(size), 1, __FILE__, __LINE__)
#define GEN_FREE(p) gen__mem_free((p), 1, __FILE__, __LINE__)

/* ---- gen_sort: index lists ---- */

#define GEN_SORT_STATUS_ARG 12001   /* invalid list or argument */
#define GEN_SORT_STATUS_ALLOC 12002 /* the list cannot grow */
#define IND_LIST_MAGIC 12121212

/* A growing list of int indexes. */
struct gen_ind_list_struc {
    int *ind;      /* the indexes */
    int num;       /* in use */
    int alloc;     /* capacity */
    int add_alloc; /* growth step */
    int magic;     /* IND_LIST_MAGIC once initialised */
};

int gen__sort_ind_list_init(gen_ind_list_struc *ind_list, int alloc, int add_alloc);
int gen__sort_ind_list_reset(gen_ind_list_struc *ind_list);
int gen__sort_ind_list_add(gen_ind_list_struc *ind_list, int value);
int gen__sort_ind_list_remove(gen_ind_list_struc *ind_list, int value);
int gen__sort_ind_list_free(gen_ind_list_struc *ind_list);
int gen__sort_ind_list_copy(const gen_ind_list_struc *src_list, gen_ind_list_struc *dst_list);

/* ---- gen_2d: two-dimensional bucket index ---- */

#define GEN_2D_STATUS_ARG 11001   /* bad id, free slot, bad argument, inconsistency */
#define GEN_2D_STATUS_ALLOC 11002 /* failed allocation */
#define GEN_2D_ID_BASE 10000      /* ids count from here */

/* Thresholds and growth steps of one index. */
struct gen_2d_param_struc {
    int sort_num;          /* pending count of the first sort (200) */
    int merge_num;         /* pending count of a merge (200) */
    int alloc_b_step;      /* growth of the item array (1000) */
    int alloc_unsort_step; /* growth of the pending array when automatic (200) */
};

/* One item: box x..x+dx by y..y+dy; flags bit 0 present, bit 1 pending, bits 2-15
 * the stamp of the last query that reported it. */
struct gen_2d_b_struc {
    int16_t x;
    uint16_t dx;
    int16_t y;
    uint16_t dy;
    uint16_t flags;
};

/* Bucket entry, named for the X array (the Y array swaps x and y). */
struct gen_2d_b_ind_struc {
    int16_t start;
    uint16_t d;
    int16_t min, max;
    int ind;
    int num_insert;
};

struct gen_2d_group_struc {
    uint16_t d_max; /* largest extent of the group */
    int b_ind_start;
    int num;
    int num_new;
    int last_key; /* last search of this group, -2147483647 for none */
    int last_pos;
};

struct gen_2d_unsort_struc {
    int ind;
    int index_loc[2];
    int16_t nd[2];
    int16_t start[2];
};

struct gen_2d_indx_struc {
    uint8_t busy, sorted, auto_sort;
    int num_sorts;
    int reserved;
    gen_2d_param_struc param;
    int alloc_hint;
    int next_alloc_b;
    gen_2d_b_ind_struc *b_ind_x, *b_ind_y;
    int num_index, alloc_index;
    gen_2d_b_struc *b_array;
    int alloc_b;
    gen_2d_group_struc *d_group_x, *d_group_y;
    int num_d_groups;
    gen_2d_unsort_struc *b_unsort_array;
    int num_b_unsort, alloc_b_unsort;
    uint16_t query_stamp;
};

struct gen_2d_info_struc {
    int num_index, alloc_index, num_d_groups, num_b_unsort, alloc_b_unsort, num_sorts, reserved;
};

/* Boxes are signed 16-bit cells; geometry maps coordinates by an arithmetic >> 16. */
int gen__2d_create(const int *d_groups, int num_d_groups, const gen_2d_param_struc *params, int *id_p);
int gen__2d_set_alloc(int id, int num);
int gen__2d_set_mode(int id, int mode);
int gen__2d_add(int id, int x1, int y1, int x2, int y2, int ind);
int gen__2d_remove(int id, int ind);
int gen__2d_sort(int id, int release);
int gen__2d_query(int id, int x1, int y1, int x2, int y2, int sort, gen_ind_list_struc *ind_list);
int gen__2d_query_near(int id, int x1, int y1, int x2, int y2, int sort, gen_ind_list_struc *ind_list);
int gen__2d_clear(int id);
int gen__2d_free(int id);
int gen__2d_free_p(int *id_p);
int gen__2d_is_legal(int id);
int gen__2d_info(int id, gen_2d_info_struc *info_p);
int gen__2d_mem_info(int id, long *mem_alloc_p, long *mem_used_p);
int gen__2d_copy(int id, int *new_id_p);

#include <cstring>

#endif
