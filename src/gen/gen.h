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
#include <cstdio>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <cstdio>

struct stat;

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

/* Catalogue key: marker, source path, marker, group, marker, line, marker,
 * default text. Every user-visible text is written as GEN_NLS_KEY("...") and
 * turned into the current language's text by gen__nls_nlst. */
#define GEN_NLS_MARKER "@$@#"
#define GEN_NLS_STR2_(x) #x
#define GEN_NLS_STR_(x) GEN_NLS_STR2_(x)
#define GEN_NLS_KEY(text) \
    GEN_NLS_MARKER __FILE__ GEN_NLS_MARKER "GENERAL" GEN_NLS_MARKER GEN_NLS_STR_(__LINE__) GEN_NLS_MARKER text

#define STREMPTY(s) (!(s) || !*(s))

/* A name/value pair handed to an initialiser; each initialiser knows its names. */
typedef struct gen_arg_struc {
    const char *name;
    const char *val;
} gen_arg_struc;

/* ---- gen_log: the reporter ---- */

#define GEN_LOG_STATUS_ARG 4001  /* invalid argument, failed trimming step */
#define GEN_LOG_STATUS_OPEN 4004 /* log file cannot be opened or measured */

/* Message types: 0 console text of the printf line buffer, 1 trace and raw
 * console text, 2 plain log text, 3 notice, 4 warning, 5 error, 6 fatal.
 * Types 3 to 6 are written after a header line. */
#define GEN_LOG_TYPE_PRINTF 0
#define GEN_LOG_TYPE_TRACE 1
#define GEN_LOG_TYPE_PLAIN 2
#define GEN_LOG_TYPE_NOTICE 3
#define GEN_LOG_TYPE_WARNING 4
#define GEN_LOG_TYPE_ERROR 5
#define GEN_LOG_TYPE_FATAL 6

#define GEN_LOG_BUF_SIZE 10000 /* one composed message, header included */

typedef void (*gen_log_redirect_rtn)(int type, const char *data, const char *fmt, va_list args);

int gen__log_report(const char *tag, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int gen__log_msg_type(const char *tag, int *type_p, const char **data_p);
int gen__log_print(int type, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int gen__log_print_data(int type, const char *data, const char *fmt, ...) GEN_PRINTF_LIKE(3, 4);
int gen__log_print_raw(const char *fmt, ...) GEN_PRINTF_LIKE(1, 2);
int gen__log_printf(const char *fmt, ...) GEN_PRINTF_LIKE(1, 2);
int gen__log_flush_line(void);
int gen__log_vprint(int type, const char *data, int raw, const char *fmt, va_list args);
int gen__log_header(int type, const char *data, char *buf, int *len);
int gen__log_header_named(const char *severity, const char *data, char *buf, int *len);
void gen__log_status_break(void);
void gen__log_set_redirect(gen_log_redirect_rtn rtn);
bool gen__log_debug_on(const char *section);
void gen__log_debug_reset(void);
bool gen__log_progress_rate(int done, int every, const char *unit, int total, const char *fmt, ...)
    GEN_PRINTF_LIKE(5, 6);
double gen__log_now(void);
int gen__log_set_info(int major, int minor, int local, const char *asc_date, const char *asc_time,
                      const char *asc_patch_id, const char *asc_osname);

/* ---- gen_log_file: the log file and the routing of messages ---- */

/* gen__log_route: 0 for the console error stream, 1 for the log. */
int gen__log_route(int type, const char *data, const char *text);
/* gen__log_fd: the open log's descriptor, -1 when no log is open. */
int gen__log_fd(void);
/* gen__log_write: writes to a destination with the echo and print-off rules. */
int gen__log_write(int fd, const char *bytes, int length);
/* gen__log_proc_info: the process name, process id and login of the log's
 * opening (empty texts and 0 before it). */
void gen__log_proc_info(const char **proc_name_p, int *pid_p, const char **login_p);
void gen__log_echo_off(void);
void gen__log_echo_on(void);
int gen__log_open(const char *log_name, const char *proc_name, int pid, const char *login_name);

/* ---- gen_com: external commands and sockets start-up (progress frames below) ---- */

#define GEN_COM_STATUS_ARG 5001     /* failed argument check or start-up failure */
#define GEN_COM_STATUS_SOCKET 5003  /* socket or socket-option failure */
#define GEN_COM_STATUS_PORT 5004    /* no port free */
#define GEN_COM_STATUS_RECV 5005    /* receive error */
#define GEN_COM_STATUS_ACCEPT 5007  /* accept failed */
#define GEN_COM_STATUS_SEND 5008    /* send error */
#define GEN_COM_STATUS_CONNECT 5009 /* connect failed */
#define GEN_COM_STATUS_GONE 5010    /* time-out or peer gone */
#define GEN_COM_STATUS_BLOCK 5011   /* send would block */

/* The program associated with a file kind into program (size bytes). */
typedef int (*gen_com_assoc_rtn)(const char *kind, char *program, int size);

int gen__com_init(const char *epath);
int gen__com_short_delay(void);
int gen__com_spawn(const char *const argv[], const char *in_path, const char *out_path, int wait, int *code_p);
int gen__com_run(const char *const argv[], int convert, int exit_code);
int gen__com_system(const char *const argv[]);
int gen__com_run_script(const char *command);
/* The service wrapper: on this system a program runs only in the console
 * (services come with packaging); see gen_com_service.cpp. */
int gen__com_service_start(int argc, char **argv, const char *name, int automatic);
int gen__com_service_entry(int argc, char **argv, const char *name, int automatic);
void gen__com_service_reset(void);
int gen__com_system_disable(void);
int gen__com_system_enable(void);
int gen__com_escape(const char *text, char *out);
int gen__com_edit_text(const char *path, int ignored, int background);
int gen__com_edit_icon(const char *path);
int gen__com_open_sheet(const char *path, int ignored, int background, gen_com_assoc_rtn lookup);
bool gen__com_is_dotted(const char *text);
const char *gen__com_host_ip(const char *host);
int gen__com_tcp_listen(int first_port, int end_port, int *port_p, int *sock_p);
int gen__com_tcp_accept(int ms, int *sock_p, char *peer, int peer_size);
int gen__com_tcp_connect(int timeout, int num_retries, const char *hostname, int port, int *sd_p);
int gen__com_tcp_probe(int timeout, int num_retries, const char *hostname, int port, int *result_p);
int gen__com_recv(int sd, void *buf, int len);
int gen__com_send(int sd, const void *data, int len);
int gen__com_usleep(long usec);

/* ---- gen_str: strings ----
 * Status: the bare serials 1 (bad argument), 2 (allocation failed), 3 (text
 * did not parse or did not fit). Texts from gen__str_dup and gen__str_unquote
 * are freed by the caller through gen__mem_free. */

int gen__str_set_not_multibyte(int flag);
int gen__str_not_multibyte_begin(void);
int gen__str_not_multibyte_end(int saved);

char *gen__str_chr(const char *s, int c);
char *gen__str_rchr(const char *s, int c);
char *gen__str_str(const char *s1, const char *s2);
std::size_t gen__str_spn(const char *s1, const char *s2);
std::size_t gen__str_cspn(const char *s1, const char *s2);
char *gen__str_pbrk(const char *s1, const char *s2);
int gen__str_ncmp(const char *s1, const char *s2, std::size_t n);
char *gen__str_ncpy(char *dest, const char *src, std::size_t n);
char *gen__str_ncat(char *dest, const char *src, std::size_t n);
char *gen__str_tok(char *s1, const char *s2);
int gen__str_ncmp_nc(const char *s1, const char *s2, int n);

bool gen__str_is_alpha(const char *p);
bool gen__str_is_alnum(const char *p);
bool gen__str_is_cntrl(const char *p);
bool gen__str_is_print(const char *p);
bool gen__str_is_graph(const char *p);
bool gen__str_is_punct(const char *p);
bool gen__str_is_upper(const char *p);
bool gen__str_is_lower(const char *p);
bool gen__str_is_space(int c);
bool gen__str_is_digit(int c);

int gen__str_tolower(int c);
int gen__str_toupper(int c);
int gen__str_lower_char(char *out, const char *p);
int gen__str_upper_char(char *out, const char *p);
char *gen__str_lower(char *text);
char *gen__str_upper(char *text);
char *gen__str_lower_copy(char *out, const char *text);

char *gen__str_cpy(char *dest, const char *src, int n);
char *gen__str_cat(char *buf, const char *src, int n);
char *gen__str_dup(const char *text, const char *file, int line);
char *gen__str_dup_plain(const char *text);
#define GEN_STRDUP(text) gen__str_dup((text), __FILE__, __LINE__)

int gen__str_cmp(const char *a, const char *b);
int gen__str_cmp_bytes(const char *a, const char *b);
int gen__str_cmp_nc(const char *a, const char *b);
bool gen__str_eq(const char *a, const char *b);
bool gen__str_eq_nc_not_multibyte(const char *a, const char *b);
int gen__str_ncmp_nc_not_multibyte(const char *a, const char *b, int n);
int gen__str_cmp_num(const char *a, const char *b);
int gen__str_cmp_num_last(const char *a, const char *b);
int gen__str_list_find_nc(const void *list, int size, int count, const char *str, int *index_p);
int gen__str_list_find_word(const char *const *list, const char *text, const char **rest_p);

char *gen__str_find(const char *text, const char *part);
char *gen__str_find_last(const char *text, const char *part);
char *gen__str_find_nc(const char *text, const char *part);
char *gen__str_str_bytes(const char *text, const char *part);
char *gen__str_nchr(const char *text, int len, int c);
bool gen__str_has_non_ascii(const char *text);

bool gen__str_match(const char *name, const char *filter);
bool gen__str_is_pattern(const char *filter);
bool gen__str_match_wild(const char *text, const char *pattern);
bool gen__str_match_wild_simple(const char *text, const char *pattern);
bool gen__str_match_list(const char *text, const char *list);

int gen__str_trim(char *text);
int gen__str_trim_space(char *text);
char *gen__str_remove_space(char *text);
char *gen__str_squeeze_blanks(char *text);
char *gen__str_chop_newline(char *text);
char *gen__str_chop_lf(char *text);
int gen__str_chop_cr(char *text);
char *gen__str_remove_nbsp(char *text);
char *gen__str_nbsp_to_space(char *text);
int gen__str_printable(char *text);
char *gen__str_replace_char(char *text, int from, int to);
int gen__str_strip_amp(const char *in_str, char *out_str, int out_len);

char *gen__str_tok_quoted(char *text, char sep);
/* Reads one "(key = value)" group at *cursor_p. */
int gen__str_scan_group(const char **cursor_p, char *key, int key_len, char *value, int value_len);
int gen__str_get_word(const char *text, char *out, int out_len, const char **rest_p);
int gen__str_get_char(const char *text, char *out, const char **rest_p);
int gen__str_get_quoted_word(const char *text, char *out, int out_len, const char **rest_p);
int gen__str_skip_space(const char *text, const char **rest_p);
int gen__str_get_pair(const char **cursor_p, char *name, int name_len, char *value, int value_len);
int gen__str_get_ints(const char *text, int count, int *values, int *num_p);
char *gen__str_quote(const char *text, char *out);
int gen__str_unquote(const char *text, char **out_p, const char *quotes);
int gen__str_quote_swap(char *text, char quote, char repl, char inner, char escape);

int gen__str_sum(const char *text);
int gen__str_hash_nc(const char *text);
int gen__str_checksum(const char *text, int *cs_p);

/* ---- gen_fs: external compression and archive tools ---- */

#define GEN_FS_FILTER_COMPRESS 0
#define GEN_FS_FILTER_UNCOMPRESS 1
#define GEN_FS_FILTER_GZIP 2
#define GEN_FS_FILTER_GUNZIP 3

int gen__fs_init(const gen_arg_struc *args, int num_args);
int gen__fs_run_filter(const char *in_path, const char *out_path, int mode, int *done_p);
int gen__fs_compress_file(const char *in_path, const char *out_path, int *done_p);
int gen__fs_uncompress_file(const char *in_path, const char *out_path);
int gen__fs_gzip_file(const char *in_path, const char *out_path, int *done_p);
int gen__fs_gunzip_file(const char *in_path, const char *out_path);
int gen__fs_check_members(const char *listing, const char *archive);
int gen__fs_extract(const char *path, const char *path2, int tar_mode, int tar_opt);

/* ---- gen_cfg: configuration files and typed parameters ---- */

#define GEN_CFG_STATUS_ARG 172001     /* bad argument or row number */
#define GEN_CFG_STATUS_ALLOC 172002   /* allocation of a typed value or of the table failed */
#define GEN_CFG_STATUS_UNKNOWN 172003 /* name not registered */
#define GEN_CFG_STATUS_TWICE 172004   /* name registered twice */
#define GEN_CFG_STATUS_INT 172005     /* integer value refused */
#define GEN_CFG_STATUS_REAL 172006    /* real value refused */
#define GEN_CFG_STATUS_BOOL 172007    /* boolean value refused */
#define GEN_CFG_STATUS_TEXT 172008    /* text value refused (or by a check routine) */
#define GEN_CFG_STATUS_LEVEL 172009   /* level not allowed for the parameter */

/* Levels: bits in loc_mask and in every call naming a level. */
#define GEN_CFG_LEVEL_USER 1
#define GEN_CFG_LEVEL_HOST 2
#define GEN_CFG_LEVEL_SYS 4
#define GEN_CFG_LEVEL_JOX 8 /* the viewer: the user file and value */

#define GEN_CFG_INT 0
#define GEN_CFG_REAL 1
#define GEN_CFG_BOOL 2
#define GEN_CFG_TEXT 3

typedef int (*gen_cfg_rtn)(const char *name, const char *value);
typedef int (*gen_cfg_lock_rtn)(const char *path, int mode);

/* One parameter row; the run-time part (user_val .. set_mask) is zero in a
 * table handed to registration. */
typedef struct gen_cfg_param_struc {
    int type;
    const char *name;
    const char *desc; /* catalogue key */
    double min, max;
    const char *legal_chars;
    int min_len, max_len;
    gen_cfg_rtn check_rtn;
    gen_cfg_rtn before_rtn;
    gen_cfg_rtn change_rtn;
    int loc_mask;
    const char *def_val;
    char *user_val; /* user or viewer level */
    char *host_val;
    char *sys_val;
    void *val; /* typed effective value: int, double, bool or text */
    int set_mask;
} gen_cfg_param_struc;

int gen__cfg_set_is_jox(int flag);
int gen__cfg_files(const char *sys_file, const char *host_file, const char *user_file, gen_cfg_lock_rtn lock,
                   gen_cfg_lock_rtn unlock);
int gen__cfg_user_file(const char *user_file);
int gen__cfg_params_set(const gen_cfg_param_struc *prm_list, int num_prm_list);
int gen__cfg_params_get(gen_cfg_param_struc **prm_list_p, int *num_prms_p);
int gen__cfg_load(int levels);
/* gen__cfg_get: the typed value of a parameter into val; *found whether it is registered. */
int gen__cfg_get(const char *name, void *val, bool *found);
int gen__cfg_find(const char *name);
/* gen__cfg_get_text: the value of a parameter of any type as text; *found_p when registered and not empty. */
int gen__cfg_get_text(const char *name, std::string *val, bool *found_p);
int gen__cfg_set_level(const char *name, const char *value, int level);
int gen__cfg_check_value(const char *name, const char *value);
int gen__cfg_level_legal(const char *name, int levels);
int gen__cfg_save(const char *name, const char *value, int level);
int gen__cfg_read_file(int level);
int gen__cfg_write_file(int level);
int gen__cfg_check_lyrtype(const char *name, const char *value);
int gen__cfg_check_no_underscore(const char *name, const char *value);
int gen__cfg_reset(void);

/* ---- gen_i18n: multibyte text ----
 * With the single-byte flag set (the default) every routine is the standard
 * library's; otherwise characters come whole from the locale's mblen. */

void gen__i18n_set_single_byte(int flag);
int gen__i18n_is_single_byte(void);
int gen__i18n_mblen(const char *s);
int gen__i18n_char_len(const char *s);
const char *gen__i18n_next(const char *s);
const char *gen__i18n_advance(const char *s, int n);
const char *gen__i18n_prev(const char *pStart, const char *pc);
const char *gen__i18n_back(const char *pStart, const char *pc, int n);
size_t gen__i18n_strlen(const char *s);
int gen__i18n_has_multibyte(const char *s);
int gen__i18n_is_valid(const char *s);
char *gen__i18n_strncpy(char *dst, const char *src, size_t n);
char *gen__i18n_strncpy_term(char *dst, const char *src, size_t n);
char *gen__i18n_strncpy_bytes(char *dst, const char *src, size_t n);
char *gen__i18n_strncat(char *dst, const char *src, size_t n);
char *gen__i18n_strncat_bytes(char *dst, const char *src, size_t n);
void *gen__i18n_memcpy(void *dst, const void *src, size_t n);
void *gen__i18n_memmove(void *dst, const void *src, size_t n);
void *gen__i18n_memccpy(void *dst, const void *src, int c, size_t n);
char *gen__i18n_strrev(char *s);
char *gen__i18n_strchr(const char *s, int c);
char *gen__i18n_strrchr(const char *s, int c);
void *gen__i18n_memchr(const void *s, int c, size_t n);
char *gen__i18n_strstr(const char *s, const char *pat);
size_t gen__i18n_strspn(const char *s, const char *set);
size_t gen__i18n_strcspn(const char *s, const char *set);
char *gen__i18n_strpbrk(const char *s, const char *set);
char *gen__i18n_strtok(char *s, const char *delim);
int gen__i18n_strcmp(const char *s1, const char *s2);
int gen__i18n_strncmp(const char *s1, const char *s2, size_t n);
int gen__i18n_strncmp_chars(const char *s1, const char *s2, size_t n);
int gen__i18n_strncasecmp(const char *s1, const char *s2, size_t n);
int gen__i18n_strncasecmp_chars(const char *s1, const char *s2, size_t n);
int gen__i18n_memcmp(const void *s1, const void *s2, size_t n);
int gen__i18n_isalpha(const char *s);
int gen__i18n_isalnum(const char *s);
int gen__i18n_isprint(const char *s);
int gen__i18n_isgraph(const char *s);
int gen__i18n_isdigit(const char *s);
int gen__i18n_ispunct(const char *s);
int gen__i18n_islower(const char *s);
int gen__i18n_isupper(const char *s);
int gen__i18n_iscntrl(const char *s);
int gen__i18n_isspace(const char *s);
int gen__i18n_toupper(char *out, const char *s);
int gen__i18n_tolower(char *out, const char *s);
int gen__i18n_sjis_len(const char *s);
int gen__i18n_euc_len(const char *s);
char *gen__i18n_sjis_to_euc(char *euc, const char *sjis, size_t n);
char *gen__i18n_euc_to_sjis(char *sjis, const char *euc, size_t n);

/* ---- gen_regexp: regular expressions ---- */

#define GEN_REGEXP_STATUS_ARG 13001     /* missing argument */
#define GEN_REGEXP_STATUS_COMPILE 13002 /* the expression does not compile */
#define GEN_REGEXP_STATUS_DAMAGED 13003 /* a program without its magic byte */
#define GEN_REGEXP_STATUS_MATCH 13004   /* a group's text ends early */

#define NSUBEXP 10

/* A compiled expression: one allocation, the record followed by its
 * program; freed by the caller through gen__mem_free. */
typedef struct gen_regexp_struc {
    const char *startp[NSUBEXP];
    const char *endp[NSUBEXP];
    char first_char;
    char anchored;
    const char *must;
    int must_len;
    char program[1];
} gen_regexp_struc;

int gen__regexp_comp(const char *exp, gen_regexp_struc **re_p);
int gen__regexp_exec(gen_regexp_struc *prog, const char *string, int *success_p);
int gen__regexp_sub(gen_regexp_struc *prog, const char *source, char *dest);
int gen__regexp_subexp(gen_regexp_struc *prog, const char *source, int num_subexp, char *dest, int dest_size);
int gen__regexp_is_meta(int c, int *out);
int gen__regexp_quote(char *s);
int gen__regexp_group(char *s);
int gen__regexp_file_match(gen_regexp_struc *expr, const char *path, int *success_p);

/* ---- gen_txt: text table files ---- */

#define GEN_TXT_STATUS_ARG 6001  /* bad argument, bad value, failed read or write */
#define GEN_TXT_STATUS_OPEN 6003 /* the file cannot be opened */
#define GEN_TXT_STATUS_FULL 6004 /* a fixed array is full */

#define GEN_TXT_INT 0
#define GEN_TXT_DOUBLE 1
#define GEN_TXT_OPTION 2
#define GEN_TXT_STRING 3
#define GEN_TXT_ARRAY 4       /* growing array: a pointer and a count in the record; the caller frees it */
#define GEN_TXT_FIXED_ARRAY 5 /* array inside the record with a count; capacity num_opts */
#define GEN_TXT_RECORD 6      /* one nested record */
#define GEN_TXT_SELECT 7      /* option choosing which of the num_opts following fields is written */
#define GEN_TXT_OPTION_CHAR 8 /* option stored in one byte */

typedef struct gen_txt_opt_struc {
    int value;
    const char *text;
} gen_txt_opt_struc;

typedef int (*gen_txt_check_rtn)(const char *value);
typedef int (*gen_txt_stop_rtn)(const char *line);
typedef int (*gen_txt_record_rtn)(void *element);
typedef FILE *(*gen_txt_fopen_rtn)(const char *path, const char *mode);
typedef int (*gen_txt_fclose_rtn)(FILE *fp);

/* One field of a record; a table ends with a null name. The field's place is
 * its address in a template record less the template's address. */
typedef struct gen_txt_field_struc {
    const char *name;
    int type;
    const char *def;
    const void *field_addr;
    const void *template_addr;
    int size;     /* string buffer size; element size of the array types */
    int num_opts; /* options; capacity of a fixed array */
    const gen_txt_opt_struc *opts;
    gen_txt_check_rtn check;
    const void *num_array; /* the count field in the template record */
    const struct gen_txt_field_struc *fields;
} gen_txt_field_struc;

int gen__txt_read(const char *path, void *data, const gen_txt_field_struc *fields, gen_txt_stop_rtn stop_rtn,
                  int case_mode);
int gen__txt_read_rtn(const char *path, void *data, const gen_txt_field_struc *fields, gen_txt_fopen_rtn fopen_rtn,
                      gen_txt_fclose_rtn fclose_rtn, gen_txt_fclose_rtn fclose_err_rtn, gen_txt_stop_rtn stop_rtn,
                      int case_mode);
int gen__txt_read_str(const char *path, void *data, const gen_txt_field_struc *fields, gen_txt_fopen_rtn fopen_rtn,
                      gen_txt_fclose_rtn fclose_rtn, gen_txt_fclose_rtn fclose_err_rtn, gen_txt_stop_rtn stop_rtn,
                      gen_txt_record_rtn record_rtn, int case_mode);
int gen__txt_write(const char *path, const void *data, const gen_txt_field_struc *fields, int case_mode);
int gen__txt_write_rtn(const char *path, const void *data, const gen_txt_field_struc *fields,
                       gen_txt_fopen_rtn fopen_rtn, gen_txt_fclose_rtn fclose_rtn, gen_txt_fclose_rtn fclose_err_rtn,
                       int indent, int case_mode);

/* ---- gen_mem: the memory layer ---- */

#define GEN_MEM_STATUS_ARG 1001   /* invalid arguments, table cannot grow or is inconsistent */
#define GEN_MEM_STATUS_BLOCK 1002 /* invalid block pointer or broken guard word */
#define GEN_MEM_STATUS_TABLE 1003 /* block does not match its table entry */

#define MALLOC_SENTINEL 0x23242526

/* The replaceable table of allocator operations. */
typedef struct {
    void *(*malloc_rtn)(int size, int track, const char *file, int line);
    void *(*calloc_rtn)(int count, int element_size, int track, const char *file, int line);
    void *(*realloc_rtn)(void *p, int size, int track, const char *file, int line);
    void (*free_rtn)(void *p, int track, const char *file, int line);
    int (*link_rtn)(void *p);
    int (*link_count_rtn)(void *p, int *count_p);
} gen_mem_ops_struc;

/* Statistics of the allocation table. */
typedef struct {
    int alloc_num;            /* blocks in use */
    unsigned int alloc_size;  /* their bytes, framing included */
    std::uint64_t highest;    /* highest block end address seen */
    int malloc_buf_num;       /* entries of the allocation table */
    int serial;               /* serial number of the next allocation */
} gen_mem_info_struc;

/* The heap under the default operations (replaceable so that a test can
 * make it fail). */
typedef struct {
    void *(*alloc)(std::size_t size);
    void *(*resize)(void *p, std::size_t size);
    void (*release)(void *p);
} gen_mem_heap_struc;

void *gen__mem_malloc(int size, int track, const char *file, int line);
void *gen__mem_calloc(int count, int element_size, int track, const char *file, int line);
void *gen__mem_realloc(void *p, int size, int track, const char *file, int line);
void gen__mem_free(void *p, int track, const char *file, int line);
int gen__mem_link(void *p);
int gen__mem_link_count(void *p, int *count_p);
int gen__mem_set_ops(const gen_mem_ops_struc *ops);
int gen__mem_set_heap(const gen_mem_heap_struc *heap);
int gen__mem_copy(void *dest, const void *src, int n);
void *gen__mem_cpy(void *dest, const void *src, int n);
void *gen__mem_move(void *dest, const void *src, int n);
void gen__mem_print_info(void);
int gen__mem_get_info(gen_mem_info_struc *mem_info_p);
int gen__mem_dump(void);
int gen__mem_dump_range(int first, int last);
int gen__mem_dump_to(const char *path);
int gen__mem_validate(void);
int gen__mem_table_release(void);
int gen__mem_set_gmf_code(int armed);
int gen__mem_get_gmf_code(int *code_p);
int gen__mem_set_heap_size(const char *text);
bool gen__mem_heap_corrupt(void);
int gen__mem_map(void);

/* The usual way in: the caller's source position is passed along. */
#define GEN_MALLOC(size) gen__mem_malloc((int)(size), 1, __FILE__, __LINE__)
#define GEN_CALLOC(count, size) gen__mem_calloc((int)(count), (int)(size), 1, __FILE__, __LINE__)
#define GEN_REALLOC(p, size) gen__mem_realloc((p), (int)(size), 1, __FILE__, __LINE__)
#define GEN_FREE(p) gen__mem_free((p), 1, __FILE__, __LINE__)

/* ---- gen_windows: the desktop's shell services ----
 * The choosers are the toolkit's, registered at start-up; without them a
 * chooser answers "not chosen". */

#define GEN_WINDOWS_STATUS_ARG 13501  /* failed argument check */
#define GEN_WINDOWS_STATUS_NONE 13502 /* nothing found */
#define GEN_WINDOWS_STATUS_FILE 13504 /* a file or mapping operation failed */

/* The toolkit's file chooser: (owner, initial folder, filter form (texts
 * each ended by a NUL, one more NUL at the end) and its length, title, save
 * flag, in/out path (LEN_PATH + 1), typed filter out, chosen out). */
typedef int (*gen_windows_file_rtn)(void *owner, const char *dir, const char *filter_form, int form_len,
                                    const char *title, int save, char *path, char *typed_filter, int *chosen_p);
/* The toolkit's folder chooser: (initial folder, title, folder out, chosen out). */
typedef int (*gen_windows_dir_rtn)(const char *dir, const char *title, char *out, int *chosen_p);

int gen__windows_set_rtns(gen_windows_file_rtn file, gen_windows_dir_rtn dir);
int gen__windows_set_main(intptr_t window);
int gen__windows_reset_main(void);
intptr_t gen__windows_get_main(void);
std::string gen__windows_file_filter(const char *const *filters);
int gen__windows_file_dialog(void *owner, const char *dir, const char *const *filters, const char *title, int kind,
                             char *path, char *typed_filter, int *chosen_p);
int gen__windows_dir_dialog(void *owner, const char *dir, char *out, int *chosen_p);
int gen__windows_assoc_command(const char *ext, char *command);
int gen__windows_find_exe(char *path, char *program);
int gen__windows_open_with(const char *user_path, int *handled_p);
int gen__windows_read_text(const char *name, const char *path, char **text_p, int *size_p);
int gen__windows_write_text(const char *name, const char *path, const char *text, int length);

/* ---- gen_unix: POSIX layer and directory-tree parsing ---- */

#define GEN_UNIX_STATUS_FAIL 14501     /* failed check or call */
#define GEN_UNIX_STATUS_VANISHED 14502 /* a path vanished during a tree parse */
#define GEN_UNIX_STATUS_NO_HOST 14503  /* no host name */

#define GEN_UNIX_DIR_NEXIST -1  /* stat-style test: the path does not exist */
#define GEN_UNIX_FILE_IS_DIR 2  /* stat-style test: a directory */
#define GEN_UNIX_FILE_OTHER -2  /* stat-style test: anything else */

/* One entry of a directory stream: its offset in the stream's name block,
 * its length and its name. */
typedef struct gen_unix_dirent_struc {
    int offset;
    int length;
    const char *name;
} gen_unix_dirent_struc;

typedef struct gen_unix_dir_struc gen_unix_dir_struc; /* an open directory stream */

/* A program started with pipes on its standard streams. */
typedef struct gen_unix_pipe_struc {
    int pid;
    int read_fd;     /* the program's output and errors */
    int write_fd;    /* the program's input */
    FILE *read_fp;
    FILE *write_fp;
} gen_unix_pipe_struc;

typedef struct gen_unix_uname_struc {
    char sysname[257];
    char nodename[257];
    char release[257];
    char version[257];
    char machine[257];
} gen_unix_uname_struc;

/* One file or directory of a parsed tree (pre-order: a directory is followed by
 * its files, then by its subdirectories with their contents). */
typedef struct gen_fs_parse_dir_struc {
    char name[100];
    short id;
    short level;     /* 0 for the root */
    short parent_id; /* -1 for the root */
    char is_dir;
    int size;        /* a directory: its own size plus everything below it */
    int atime;
    int mtime;
} gen_fs_parse_dir_struc;

int gen__unix_path_convert(const char *path, char *out);
int gen__unix_path_convert_plain(const char *path, char *out);
char *gen__unix_path_native(char *path);
const char *gen__unix_last_sep(const char *path);
const char *gen__unix_first_sep(const char *path);
int gen__unix_access(const char *path, int mode);
int gen__unix_access_read(const char *path);
int gen__unix_access_write(const char *path);
int gen__unix_open(const char *path, int flags, int mode = 0);
int gen__unix_mkdir(const char *path, int mode);
int gen__unix_rmdir(const char *path);
int gen__unix_close(int fd);
long gen__unix_read(int fd, void *buf, long len);
long gen__unix_write(int fd, const void *buf, long len);
long long gen__unix_lseek(int fd, long long offset, int whence);
int gen__unix_dup(int fd);
int gen__unix_dup2(int fd, int fd2);
int gen__unix_chmod(const char *path, int mode);
int gen__unix_unlink(const char *path);
int gen__unix_chdir(const char *path);
int gen__unix_sleep(int seconds);
void gen__unix_exit(void);
int gen__unix_socket_close(int fd);
const char *gen__unix_getenv(const char *name);
int gen__unix_stat(const char *path, struct stat *st);
int gen__unix_fd_size(int fd, long long *size_p);
int gen__unix_stub_zero(void);
int gen__unix_stub_zero2(void);
int gen__unix_rename(const char *from, const char *to);
int gen__unix_stat_exists(const char *path, int *exists_p);
int gen__unix_stat_type(const char *path, int *result_p);
int gen__unix_file_size(const char *path, long long *size_p);
int gen__unix_stat_info(const char *path, long long *size_p, int *mode_p, long long *atime_p,
                        long long *mtime_p, long long *ctime_p);
int gen__unix_same_path(const char *path1, const char *path2, int *same_p);
int gen__unix_same_file(const char *path1, const char *path2, int *match_p);
int gen__unix_path_type(const char *path);
int gen__unix_temp_dir(char *buf);
const char *gen__unix_cwd(void);
int gen__unix_setenv(const char *name, const char *value);
int gen__unix_hostname(char *name, int len);
int gen__unix_user_name(char *name);
const char *gen__unix_time_text(void);
const char *gen__unix_date_text(void);
int gen__unix_tool_path(const char *edir, const char *prog, char *buf);
int gen__unix_run(const char *cmd, int fdin, int fdout, char *const argv[], int wait);
int gen__unix_run_wait(const char *cmd, int fdin, int fdout, char *const argv[], int wait);
int gen__unix_popen(const char *cmd, char *const argv[], gen_unix_pipe_struc *pipe_p, int *opened_p);
int gen__unix_pclose(gen_unix_pipe_struc *pipe_p);
gen_unix_dir_struc *gen__unix_opendir(const char *path);
gen_unix_dirent_struc *gen__unix_readdir(gen_unix_dir_struc *dir);
void gen__unix_rewinddir(gen_unix_dir_struc *dir);
int gen__unix_closedir(gen_unix_dir_struc *dir);
int gen__unix_str_crypt(const char *ignored, const char *src, char *dest);
int gen__unix_str_decrypt(const char *ignored, const char *src, char *dest);
int gen__unix_uname(gen_unix_uname_struc *rec);
int gen__unix_shell_path(char *path);
int gen__unix_is_w2k(int *flag_p);
int gen__unix_alarm(int seconds);
int gen__unix_alarm_left(double *seconds_p);
int fs_parse_dir(const char *path, gen_fs_parse_dir_struc **recs_p, int *count_p, int *alloc_p,
                 int level, int limit, int id, int parent_id);
int gen__fs_parse_dir(char *path, gen_fs_parse_dir_struc **recs_p, int *count_p);
int gen__fs_path_levels(const gen_fs_parse_dir_struc *recs, int ignored, int index, char **path_p);

/* ---- gen_fs: paths, files and directory trees ---- */

#define GEN_FS_STATUS_ARG 2001        /* failed check; failed program start */
#define GEN_FS_STATUS_OWNER 2002      /* ownership-style call failed */
#define GEN_FS_STATUS_NOT_FOUND 2003  /* file not found */
#define GEN_FS_STATUS_NO_PATH 2004    /* a path that must exist does not */
#define GEN_FS_STATUS_MKDIR 2005      /* a directory cannot be created */
#define GEN_FS_STATUS_OPENDIR 2006    /* a directory cannot be listed */
#define GEN_FS_STATUS_OPEN_READ 2007  /* a file cannot be opened for reading */
#define GEN_FS_STATUS_OPEN_WRITE 2008 /* a file cannot be opened for writing */
#define GEN_FS_STATUS_READ 2009       /* a read failed or was short */
#define GEN_FS_STATUS_WRITE 2010      /* a write was short */
#define GEN_FS_STATUS_RENAME 2011     /* rename or move failed */
#define GEN_FS_STATUS_UNLINK 2012     /* a file cannot be deleted */
#define GEN_FS_STATUS_RMDIR 2013      /* a directory cannot be removed */
#define GEN_FS_STATUS_CREATE 2014     /* a file cannot be created by the directory maker */
#define GEN_FS_STATUS_EXIT 2015       /* an external program failed */
#define GEN_FS_STATUS_UNTRACKED 2016  /* a stream is not tracked */
#define GEN_FS_STATUS_NOT_DIR 2017    /* not a directory */
#define GEN_FS_STATUS_ALLOC 2019      /* allocation failed */
#define GEN_FS_STATUS_NO_STREAM 2020  /* no stream, or not a regular file */

int gen__fs_path_type(const char *path);
long long gen__fs_file_size(const char *path);
int gen__fs_load_file(const char *path, char **buf_p, long long *size_p);
int gen__fs_save_file(const char *path, const void *data, long long len);
int gen__fs_copy_file(const char *path1, const char *path2);
int gen__fs_copy_dir(const char *path1, const char *path2);
int gen__fs_copy_dir_match(const char *path1, const char *path2, const char *wild, int *count_p);
int gen__fs_move_merge(const char *dest, const char *src);
int gen__fs_same_content(const char *path1, const char *path2);
int gen__fs_rename(const char *path1, const char *path2);
int gen__fs_remove(char *path, int mode);
int gen__fs_mkdir(const char *path, int mode, int as_file, int *fd_p);
int gen__fs_byte_sum(const char *path, int *sum_p);
int gen__fs_tree_blocks(const char *path, long long *blocks_p, int *sum_p);
int gen__fs_tree_space(const char *path, long long *blocks_p);
int gen__fs_tree_times(const char *path, int which, long long *earliest_p, long long *latest_p);
int gen__fs_find(const char *path, const char *name, char *npath);
int gen__fs_dir_list(const char *path, const char *name, char ***list, int *num_list, int kind);
int gen__fs_set_cwd(void);
const char *gen__fs_get_cwd(void);
int gen__fs_get_start_cwd(char *buf);
int gen__fs_path_missing(char *path);
int gen__fs_same_path(const char *path1, const char *path2, int *same_p);
int gen__fs_name_ok(const char *filename);
int gen__fs_error_path(const char *path);

/* ---- gen_fs: tracked streams, temporary names, lines ---- */

typedef struct gen_fs_file_struc {
    FILE *fp;          /* null marks a free slot */
    const char *file;  /* the opener's source path (not a copy) */
    int line;          /* the opener's line */
    char mode[5];
    char path[LEN_PATH + 1];
    char name[128];    /* set by gen__fs_file_set_info */
} gen_fs_file_struc;

FILE *gen__fs_fopen(const char *path, const char *mode, const char *file, int line);
int gen__fs_fclose(FILE *fp, const char *file, int line);
int gen__fs_file_info(FILE *fp, const char **path_p, const char **name_p, const char **mode_p);
int gen__fs_file_set_info(FILE *fp, const char *path, const char *name);
int gen__fs_close_all(void);
int gen__fs_temp_name(const char *dir_path, const char *name, char *tempname_p);
int gen__fs_temp_create(const char *dir_path, const char *name, char *tempname_p, int *fd_p);
int gen__fs_is_temp(const char *file, int *is_temp_p);
int gen__fs_temp_cleanup(const char *dir_path);
int gen__fs_temp_cleanup_opt(const char *dir_path, int warn_only);
int gen__fs_read_line(FILE *fp, char **line_p, int *len_p);
int gen__fs_encode_file(const char *path, char **encoded_file_p);
int gen__fs_decode_file(const char *path, char **decoded_file_p, int *len_p);
int gen__fs_is_ascii_buf(const char *buf, long long len, int *is_ascii);
int gen__fs_is_ascii(const char *path, int *is_ascii);
int gen__fs_hex_dump(const char *path, long long first, long long last, int bytes_per_line, char **text_p,
                     int *max_len_p);

#define GEN_FOPEN(path, mode) gen__fs_fopen((path), (mode), __FILE__, __LINE__)
#define GEN_FCLOSE(fp) gen__fs_fclose((fp), __FILE__, __LINE__)

/* ---- gen_kavro: installation and site paths, entity names ---- */

#define GEN_KAVRO_STATUS_ARG 12501  /* failed argument check */
#define GEN_KAVRO_STATUS_NAME 12504 /* illegal name */

#define KAVRO_DIR_USER 8
#define KAVRO_DIR_HOST 4
#define KAVRO_DIR_SYS 2
#define KAVRO_DIR_EDIR 1
#define KAVRO_DIR_ALL (KAVRO_DIR_USER | KAVRO_DIR_HOST | KAVRO_DIR_SYS | KAVRO_DIR_EDIR)

#define KAVRO_LEGAL_CHARS "abcdefghijklmnopqrstuvwxyz0123456789+-_."

const char *gen__kavro_get_root(const char *sub_path);
const char *gen__kavro_get_epath(void);
int gen__kavro_set_epath(const char *edir);
const char *gen__kavro_get_tmp(void);
int gen__kavro_set_tmp(const char *dir);
const char *gen__kavro_user_dir(void);
const char *gen__kavro_host_dir(void);
const char *gen__kavro_sys_dir(void);
const char *gen__kavro_sys_dir2(void);
const char *gen__kavro_edir_all(void);
int gen__kavro_dir_path(int mode, const char *name, char *path, int path_size, int *found_p);
void gen__kavro_reset(void);
int gen__kavro_name_check(const char *name);
int gen__kavro_name_correct(char *name, char repl);
int gen__kavro_name_accept(char *name);
int gen__kavro_str_sanitize(char *text);

/* ---- gen_str: print buffers, lists, numbers, dates, special characters ---- */

#define STR_SPRINTF_MAGIC 10101010
#define NOT_A_SPECIAL_CHAR 5

typedef struct gen_str_sprintf_struc {
    int magic;
    char *line;
    int line_len;
    int line_alloc;
} gen_str_sprintf_struc;

/* A store of texts addressed by offset; offset 0 is the empty text. */
typedef struct gen_str_strings_struc {
    int td;         /* text table that finds stored texts; -1 ask for one, 0 none */
    char *line;
    int line_len;
    int line_alloc;
} gen_str_strings_struc;

int gen__str_sprintf_init(gen_str_sprintf_struc *str_sprintf);
int gen__str_sprintf_reset(gen_str_sprintf_struc *str_sprintf);
int gen__str_sprintf_free(gen_str_sprintf_struc *str_sprintf);
int gen__str_sprintf(gen_str_sprintf_struc *str_sprintf, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int gen__str_sprintf_big(gen_str_sprintf_struc *str_sprintf, int size, const char *fmt, ...) GEN_PRINTF_LIKE(3, 4);
int gen__str_split(const char *str, const char *delims, char ***list, int *num_list);
int gen__str_split_keep(const char *str, const char *delims, char ***list, int *num_list);
int gen__str_split_tokens(const char *str, const char *delims, char ***list, int *num_list);
int gen__str_split_inplace(char *str, char sep, char ***list, int *num_list);
int gen__str_list_join(char **list, int total, char sep, char **str_p);
int gen__str_list_free(char **list, int count);
/* Frees a string list when it goes out of scope. */
struct gen_str_list {
    char **list = nullptr;
    int num = 0;
    gen_str_list() = default;
    gen_str_list(const gen_str_list &) = delete;
    gen_str_list &operator=(const gen_str_list &) = delete;
    ~gen_str_list()
    {
        if (list)
            gen__str_list_free(list, num);
    }
};
int gen__str_strings_add(gen_str_strings_struc *strings, const char *text, int *str_ix);
int gen__str_strings_free(gen_str_strings_struc *strings);
int gen__str_to_num(const char *str, double *value_p, const char **rest_p);
int gen__str_to_int(const char *str, int *i_p, int *is_int_p);
int gen__str_get_int(const char *str, int *i_p, const char **rest_p);
int gen__str_is_number(const char *str, int allow_point);
int gen__str_scan_double(const char *str, double *value_p, const char **rest_p);
int gen__str_int_to_text(int value, char *buf, int *len_p);
int gen__str_double_to_text(double value, int decimals, int strip, char *buf, int *len_p);
int gen__str_format_double(double value, const char *fmt, char *buf);
const char *gen__str_date_text(long long time, int style, int four_digit_year);
int gen__str_text_to_date(const char *text, int style, long long *time_p);
const char *gen__str_time_text(long long time, int style);
const char *gen__str_now_text(int four_digit_year);
int gen__str_replace(const char *source, const char *s1, const char *s2, char **out_p);
int gen__str_escape_newlines(const char *text, char **out_p);
int gen__str_base64_encode(const unsigned char *buf, char **out_p, int len);
int gen__str_base64_decode(const char *text, unsigned char **out_p, int len, int *out_len_p);
int gen__str_wrap(char *text, int lmax);
int gen__str_special_init(void);
int gen__str_special_expand(const char *in_str, char *out_str);
int gen__str_special_decode(const char *in_str, char *out_str);
int gen__str_wide_to_ascii(char *text, int *len_p);
int gen__str_circle_c_sign(char **out_p);
int gen__str_special_ascii(const char *in, char *out);
int gen__str_align_columns(char **texts, int num_str, char sep, int reserved, int num_space);
int gen__str_text_size_snap(double *xsize_p, double *ysize_p, double *width_p, int kind);
const char *gen__str_bits_text(unsigned char byte);

/* ---- gen_sort: hash, text tables and unique ---- */

/* Statuses 12001 and 12002: see the index lists below. */
#define NULL_PTR -1

typedef struct gen_sort_htable_entry {
    unsigned int key;
    int value;
    int next;
} gen_sort_htable_entry;

typedef struct gen_sort_htable_struc {
    unsigned char busy;
    int num_he;
    int *he;
    int num_e;
    int alloc_e;
    gen_sort_htable_entry *e;
    int *free_e;
    int num_free;
    int alloc_free;
} gen_sort_htable_struc;

typedef struct gen_sort_itable_entry {
    int key;
    int value;
} gen_sort_itable_entry;

typedef struct gen_sort_itable_struc {
    unsigned char busy;
    unsigned char sorted;
    int num_e;
    int alloc_e;
    gen_sort_itable_entry *e;
} gen_sort_itable_struc;

typedef struct gen_sort_ttable_entry {
    int hash;
    int text_ix;
    int value;
    int next;
    int deleted;
} gen_sort_ttable_entry;

typedef struct gen_sort_ttable_struc {
    unsigned char busy;
    unsigned char case_sensitive;
    gen_sort_ttable_entry *entries;
    int num_entries;
    int alloc_entries;
    gen_str_strings_struc strings;
    int *pointers;
    char name[100];
    int num_pointers;
} gen_sort_ttable_struc;

int gen__sort_htable_create(int nhe, int alloc_e, int *hd_p);
int gen__sort_htable_add(int hd, unsigned int key, int value, int add, int *found_p, int *value_p);
int gen__sort_htable_remove(int hd, unsigned int key, int *found_p);
int gen__sort_htable_clear(int hd);
int gen__sort_htable_free(int hd);
int gen__sort_itable_create(int alloc_e, int *id_p);
int gen__sort_itable_add(int id, int key, int value);
int gen__sort_itable_sort(int id);
int gen__sort_itable_search(int id, int key, int keep, int tol, struct gen_ind_list_struc *ind_list);
int gen__sort_itable_clear(int id);
int gen__sort_itable_free(int id);
int gen__sort_ttable_create(int *td_p, const char *name, int num_pointers, int case_sensitive);
int gen__sort_ttable_add(int td, const char *text, int value);
int gen__sort_ttable_find(int td, const char *text, int *value_p, int *found_p);
int gen__sort_ttable_delete(int td, const char *text, int *found_p);
int gen__sort_ttable_next(int td, int *pos_p, const char **text_p, int *value_p);
int gen__sort_ttable_free(int td);
int gen__sort_ttable_free_p(int *td_p);
int gen__sort_unique(void *array, int num, int size, int (*equal)(const void *, const void *), int *num_p);

/* ---- gen_nls: message catalogue and languages ---- */

#define GEN_NLS_STATUS_ARG 7001   /* bad argument, missing or unreadable catalogue file */
#define GEN_NLS_STATUS_ALLOC 7002 /* failed allocation while loading */

#define NLS_LANG_ENGLISH 0
#define NLS_LANG_JAPANESE 1
#define NLS_LANG_TAIWANESE 2
#define NLS_LANG_CHINESE_GB 3
#define NLS_LANG_KOREAN 4
#define NLS_LANG_CHINESE_BIG5 11

typedef struct gen_nls_string_struc {
    int text_ix;  /* offset of the English text in the text pool */
    int trans_ix; /* offset of the translation, -1 for none */
    int magic;    /* 121212 */
    int line;
    int checksum; /* of the English text */
    char *group;
} gen_nls_string_struc;

typedef struct gen_nls_module_struc {
    char module[100];
    int key; /* checksum of the module name */
    gen_nls_string_struc *strings;
    int nls_strings_num;
    int nls_strings_alloc;
} gen_nls_module_struc;

int gen__nls_init(void);
const char *gen__nls_nlst(const char *in_str);
const char *gen__nls_default_text(const char *in_str);
const char *gen__nls_prog_text(const char *text);
int gen__nls_lang_id(void);
int gen__nls_code(void);
int gen__nls_encoding(const char **name_p);
bool gen__nls_single_byte(void);
bool gen__nls_native_encoding(void);
int gen__nls_str_to_native(const char *in_str, char **out_str_p);
int gen__nls_str_from_native(const char *in_str, char **out_str_p);
int gen__nls_str_to_native_any(const char *in_str, char **out_str_p);
const char *gen__nls_strings_path(int source);
const char *gen__nls_err_path(void);
const char *gen__nls_tips_path(void);
int gen__nls_lang_of(const char *name);
const char *gen__nls_lang_folder(int index);
int gen__nls_is_current_lang(const char *name, bool *out);
int gen__nls_add_module(const char *name);
int gen__nls_module_size(int index);
bool gen__nls_key_missing(const char *file, const char *group, const char *str);
int gen__nls_list_untranslated(void);
int gen__nls_cut(const char *in_str, const char **file_p, const char **group_p, int *line_p, const char **str_p);

/* ---- gen_err: error catalogue, extended error text, error sound ---- */

#define PAGE_MAX_ERRS 500

typedef struct gen_err_page_struc {
    char module[100];
    int *errs;  /* offsets into the English pool by index, -1 for none */
    int *trans; /* offsets into the translation pool, -1 for none */
    int num_errs;
    int num_trans;
} gen_err_page_struc;

void gen__err_sound(void);
/* The sound when no player program is found (the toolkit's beep). */
typedef void (*gen_err_beep_rtn)(void);
int gen__err_set_beep_rtn(gen_err_beep_rtn rtn);
int gen__err_sound_toggle(void);
const char *gen__err_sys_text(void);
int gen__err_sound_init(const gen_arg_struc *args, int num_args);
int gen__err_load(const char *dir, const char *wild);
int gen__err_add(int number, const char *module, const char *text, int translated);
const char *gen__err_text(int status, gen_err_page_struc **page_p);
int gen__err_status_text(int status, char *buf);
int gen__err_ext_set(int status, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
const char *gen__err_ext_get(int status);
void gen__err_ext_reset(void);
int gen__err_free(void);
int gen__err_list_untranslated(void);

/* ---- gen_log: the log file ---- */

typedef struct gen_log_msg_count_struc {
    int max_text;   /* most reports of one formatted message */
    int max_format; /* most reports of one format */
    int td;         /* text table that counts the reports */
    int status;     /* status reported under, 0 for a warning */
    int line;
    const char *file;
} gen_log_msg_count_struc;

int gen__log_open_mode(const char *log_name, const char *proc_name, int pid, const char *login_name,
                       int reserved, int mode);
int gen__log_set_login(const char *login_name);
int gen__log_init(const gen_arg_struc *args, int num_args);
const char *gen__log_name(void);
int gen__log_close(const char *path);
int gen__log_reset(void);
int gen__log_reset_silent(void);
int gen__log_trim(int fd, long long size);
int gen__log_file_error(gen_log_msg_count_struc *rec, const char *fmt, ...) GEN_PRINTF_LIKE(2, 3);
int gen__log_file_error_summary(gen_log_msg_count_struc *rec);


/* ---- gen_line: line-command registry, typed fields, execution ---- */

#define GEN_LINE_STATUS_ARG 8001      /* invalid argument, failed precondition or allocation */
#define GEN_LINE_STATUS_INT 8002      /* integer value refused */
#define GEN_LINE_STATUS_REAL 8003     /* floating value refused */
#define GEN_LINE_STATUS_OPTION 8004   /* option value refused */
#define GEN_LINE_STATUS_TEXT_LEN 8005 /* text too short or too long */
#define GEN_LINE_STATUS_CHARS 8006    /* text holds illegal characters */
#define GEN_LINE_STATUS_FIELD 8007    /* unknown field */
#define GEN_LINE_STATUS_UNKNOWN 8008  /* unknown command */
#define GEN_LINE_STATUS_ASSIGN 8009   /* assignment without "=" */
#define GEN_LINE_STATUS_EMPTY 8010    /* empty or nameless command line */
#define GEN_LINE_STATUS_CNUM 8011     /* invalid command number */
#define GEN_LINE_STATUS_GROUP 8012    /* invalid group */
#define GEN_LINE_STATUS_TWICE 8013    /* command already registered in the group */
#define GEN_LINE_STATUS_DISABLED 8015 /* command not enabled */
#define GEN_LINE_STATUS_VIEW 8016     /* command not allowed in view mode */

#define GEN_LINE_GROUP_NULL (-1)
#define GEN_LINE_GIVEN 0x80000000u   /* type word: the field received a value by name */
#define GEN_LINE_TYPE_MASK 0x3FFFFFFFu
#define GEN_LINE_MAX_TEXT 9900       /* longer texts are cut */
#define GEN_LINE_ENT_CHARS "abcdefghijklmnopqrstuvwxyz0123456789+-_."

typedef enum {
    GEN_LINE_INT = 0,
    GEN_LINE_REAL = 1,
    GEN_LINE_INT_DIST = 2,
    GEN_LINE_REAL_DIST = 3,
    GEN_LINE_OPTION = 4,
    GEN_LINE_TEXT = 5,
    GEN_LINE_OPTIONS = 6
} gen_line_field_type;

/* The 8 value bytes of a field or an argument. */
typedef union {
    int i;
    double d;
    char *s;
    unsigned int mask;
    void *p;
} gen_line_value;

typedef int (*gen_line_check_rtn)(gen_line_value *val, int group, void *check_data);
typedef int (*gen_line_conv_rtn)(const char *text, int units, char **new_text);
typedef int (*gen_line_comm_rtn)(int cnum, int group);
typedef int (*gen_line_mode_rtn)(int code);
typedef void (*gen_line_busy_rtn)(int flag);
typedef int (*gen_line_units_rtn)(int group, int *is_set, int *units);
typedef int (*gen_line_hook_rtn)(const char *script, const char *vars_file);

typedef struct gen_line_comm_struc gen_line_comm_struc;
typedef int (*gen_line_pre_rtn)(const char *line, gen_line_comm_struc *comm);

typedef struct gen_line_field_struc {
    unsigned int type = 0; /* bits 0-29 field type, bit 30 zero, bit 31 the given mark */
    const char *name = nullptr;
    gen_line_value val = {};
    const char *def = nullptr;
    void *check_data = nullptr;
    gen_line_check_rtn check_rtn = nullptr;
    const char *const *opts = nullptr;   /* option kinds */
    gen_line_conv_rtn conv_rtn = nullptr; /* text fields: rewrites the value when the units change */
    int num_opts = 0;
    int reserved1 = 0;
    double min_val = 0;
    double max_val = 0;
    const char *legal_chars = nullptr;
    int min_text_len = 0;
    int max_text_len = 0;
    int reserved2 = 0;
} gen_line_field_struc;

struct gen_line_comm_struc {
    const char *name = nullptr;
    int group = 0;
    int reserved1 = 0;
    int enabled = 0;
    int reserved2 = 0;
    gen_line_comm_rtn rtn = nullptr;
    gen_line_field_struc *fields = nullptr;
    int num_fields = 0;
    char reserved3 = 0;
    char view_ok = 0;
};

typedef struct gen_line_arg_struc {
    const char *name = nullptr;
    int reserved1 = 0;
    gen_line_value val = {}; /* setting: the typed value; reading: the out-address in p */
    int reserved2 = 0;
    int reserved3 = 0;
} gen_line_arg_struc;

/* L_CNUM: a command number names a registry row in use. */
#define L_CNUM(cnum) (gen__line_comm(cnum) != nullptr)

/* L_TYPE: a field type word names a known type and keeps bit 30 clear. */
#define L_TYPE(t) ((((t) & GEN_LINE_TYPE_MASK) <= GEN_LINE_OPTIONS) && !((t) & 0x40000000u))

int gen__line_register(gen_line_comm_struc *comms_list, int num_comms_list, int group);
int gen__line_unregister(int group);
int gen__line_find(const char *name, int group, int *cnum);
int gen__line_find_do(const char *name, int group, int no_fallback, int report, int *cnum);
int gen__line_field_find(const char *field_name, gen_line_comm_struc *comm, int *index);
int gen__line_field_value(const char *comm_name, int group, const char *field_name,
                          gen_line_field_struc **field);
int gen__line_field_options(const char *comm_name, int group, const char *field_name,
                            const char *const **opts, int *num_opts);
int gen__line_names(int group, char ***names, int *num_names);
int gen__line_dump(int cnum, FILE *fp, int units);
int gen__line_set_args(int cnum, gen_line_arg_struc *args, int num_args, int units);
int gen__line_get_args(int cnum, gen_line_arg_struc *args, int num_args, int units);
int gen__line_set_defaults(int cnum);
int gen__line_fields_mark(int cnum, int flag);
int gen__line_field_given(int cnum, const char *field_name, int *given);
int gen__line_units_changed(int group, int units);
int gen__line_group(int mode, int *group);
int gen__line_units(int group, int units, int *resolved);
int gen__line_field_check(gen_line_value *val, gen_line_field_struc *field, int group);
int gen__line_parse_value(gen_line_field_struc *field, const char *text, int units, int group);
int gen__line_format_value(gen_line_field_struc *field, int units, int group, char **text);
void gen__line_bad_syntax(const char *comm, const char *field);
gen_line_comm_struc *gen__line_comm(int cnum);
int gen__line_is_vo(int code);

int gen__line_exec_cnum(int cnum, int units, void *a, void *b);
int gen__line_run(const char *line, int group, int units, void *a, void *b, int defaults,
                  char **response, int script_pos);
int gen__line_format(int cnum, int units, char **line);
int gen__line_assign(const char *str, int units, gen_line_comm_struc *comm);
int gen__line_set_mode_rtns(gen_line_mode_rtn isvo, gen_line_mode_rtn isdo);
int gen__line_set_busy_rtn(gen_line_busy_rtn rtn);
int gen__line_set_pre_rtn(gen_line_pre_rtn rtn);
int gen__line_set_scripts(gen_line_hook_rtn runner, const char *dir, gen_line_units_rtn units_rtn);
int gen__line_hooks_init(void);
int gen__line_hook_run(int cnum, int pre, int units);
int gen__line_hook_value(char *text, char **result);
int gen__line_hook_skip(int flag);
int gen__line_skip_pre_hook(void);
int gen__line_in_hook(int *yes);
int gen__line_hook_exec(const char *script, const char *vars_file);
int gen__line_is_running(void);
int gen__line_script_pos(void);
int gen__line_response_set(const char *response);
int gen__line_response_get(char **response_p);
int gen__line_enable_all(void);
gen_line_units_rtn gen__line_units_rtn(void);

/* ---- gen_com: progress frames and timers ---- */

#define GEN_COM_STATUS_ARG 5001 /* failed argument check */
#define GEN_COM_MAX_FRAMES 50

typedef int (*gen_progress_callback)(const char *name, int mode, int ended, double position,
                                     double total, const char *title, int title_set, int show,
                                     int flag3, int *stop);

typedef struct {
    double global_size;
    double global_start;
    double size;
    double step_size;
    double step_start;
    char name[129];
    const char *file;
    int line;
} gen_progress_frame_struc;

typedef double (*gen_progress_clock_rtn)(void);
int gen__com_progress_set_clock(gen_progress_clock_rtn rtn);
int gen__com_progress_init(gen_progress_callback callback, int mode, int first_delay,
                           int rep_time_interval, double rep_size_interval, double total_size);
int gen__com_progress_reset(int mode);
int gen__com_progress_forget(void);
int gen__com_progress_title(const char *title);
int gen__com_progress_show(int flag);
int gen__com_progress_flag_set(int flag);
int gen__com_progress_suspend(int on, const char *file, int line);
int gen__com_progress_update(void);
int gen__com_progress_stopped(int *stop);
int gen__com_progress_trace_set(int level);
int gen__com_progress_trace_get(int *level);
int progress_open_frame(const char *name, double size, const char *file, int line, int *stop);
int progress_frame_close(const char *name, const char *file, int line, int *stop);
int progress_step_open(const char *name, double step_size, int advance, const char *file, int line,
                       int *stop);
int progress_step_close(const char *name, int reset, const char *file, int line, int *stop);

/* Scope guards that keep progress frames and steps balanced whatever way a
 * routine leaves; they name the caller's file and line. */
struct gen_progress_frame {
    const char *name, *file;
    int line;
    gen_progress_frame(const char *n, double size, const char *f = __builtin_FILE(), int l = __builtin_LINE())
        : name(n), file(f), line(l)
    {
        progress_open_frame(name, size, file, line, nullptr);
    }
    ~gen_progress_frame() { progress_frame_close(name, file, line, nullptr); }
    gen_progress_frame(const gen_progress_frame &) = delete;
    gen_progress_frame &operator=(const gen_progress_frame &) = delete;
};

struct gen_progress_step {
    const char *name, *file;
    int line;
    explicit gen_progress_step(const char *n, const char *f = __builtin_FILE(), int l = __builtin_LINE())
        : name(n), file(f), line(l)
    {
        progress_step_open(name, 1, 0, file, line, nullptr);
    }
    ~gen_progress_step() { progress_step_close(name, 0, file, line, nullptr); }
    gen_progress_step(const gen_progress_step &) = delete;
    gen_progress_step &operator=(const gen_progress_step &) = delete;
};
int gen__com_time_now(long *sec, long *usec);
int gen__com_timer_start(void);
int gen__com_timer_stop(long *elapsed);

/* ---- gen_stubs: the full system's privilege and shell-script list routines, and the
 * report of a stub (the viewer's stub printer sits here so that the stubs of every
 * module can reach it) ---- */

void jox__stubs_print(const char *name);
void jox__stubs_silent(const char *name);

int gen__priv_comm2enable(const char *name, int group, unsigned char *enable_p);
int gen__priv_get_su(unsigned char *su_p);
int gen__csh_list_reset(void *list);
int gen__csh_list_val_add(void *list, const char *name, const char *value);
int gen__csh_list_out(FILE *fp, void *list);
int gen__csh_list_free(void *list);
/* ---- gen_sort: index lists ---- */

#define GEN_SORT_STATUS_ARG 12001   /* bad handle, free table, invalid list or argument */
#define GEN_SORT_STATUS_ALLOC 12002 /* failed allocation; a list or table cannot grow */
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
int gen__sort_ind_list_add_grow(gen_ind_list_struc *ind_list, int value);

/* Appends an index; a list with room takes it here, any other goes through
 * gen__sort_ind_list_add_grow (checks, growth). Returns 0, 12001 or 12002. */
inline int gen__sort_ind_list_add(gen_ind_list_struc *ind_list, int value)
{
    if (ind_list != NULL && ind_list->magic == IND_LIST_MAGIC && ind_list->num < ind_list->alloc) {
        ind_list->ind[ind_list->num++] = value;
        return E_OK;
    }
    return gen__sort_ind_list_add_grow(ind_list, value);
}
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
    int touched_lo, touched_hi; /* items added since the creation or the last clear (hi < lo: none) */
    gen_2d_group_struc *d_group_x, *d_group_y;
    int num_d_groups;
    gen_2d_unsort_struc *b_unsort_array;
    int num_b_unsort, alloc_b_unsort;
    uint16_t query_stamp;
    uint64_t version; /* changes whenever what a query finds or its order may change */
    int *block_end_x, *block_end_y; /* per 16 bucket entries the highest start + extent among them */
    int alloc_block_end;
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
/* A number that differs after every change of the index that may change what
 * a query finds or the order it reports it in (never the same for two
 * indexes), so that a caller may keep the answers of repeated queries. */
int gen__2d_version(int id, uint64_t *version_p);
int gen__2d_mem_info(int id, long *mem_alloc_p, long *mem_used_p);
int gen__2d_copy(int id, int *new_id_p);

#include "gen_mempool.h"
#include "gen_pack.h"

#endif
