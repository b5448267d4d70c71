/* eif_sync.h
 *     The view synchronisation files. One cycle of the editor display is a
 *     view request (append 0: every file starts afresh), one layer request per
 *     displayed layer with layout names, and an end request. Each request
 *     writes, for every system enabled by "eda_sync_systems", its part of the
 *     system's command file in the dofile directory ($KAVRO_DOFILE_DIR, else
 *     the share directory's "dofiles"); the file name ends in a suffix taken
 *     from the host, display or user name of the process ("eda_sync_suffix").
 *     Every request replaces its files through a temporary sibling and one
 *     rename, so a reader never sees half a line. Status module 581. */
#ifndef JOX_EIF_SYNC_H
#define JOX_EIF_SYNC_H

#include "mat.h"

#include <ctime>
#include <string>

#define EIF_SYNC_STATUS_ARG 581501 /* failed argument or precondition */
#define EIF_SYNC_STATUS_DIR 581002 /* the dofile directory is unusable */
#define EIF_SYNC_STATUS_ID 581003  /* the process identity is not available */

/* Request kinds (bits of the flags argument). */
#define EIF_SYNC_VIEW 1
#define EIF_SYNC_LAYER 2
#define EIF_SYNC_END 4
#define EIF_SYNC_LDATA_START 8
#define EIF_SYNC_LDATA_END 16

/* Units codes of the units table. */
#define EIF_SYNC_MIL 0
#define EIF_SYNC_INCH 1
#define EIF_SYNC_TMIL 2
#define EIF_SYNC_MICRON 3
#define EIF_SYNC_CM 4
#define EIF_SYNC_MM 5
#define EIF_SYNC_PIXEL 6

/* A writer: job, step, the bytes of its request (the "open file"), the view
 * box or null, names texts, number of texts, flags, suffix, dofile directory,
 * editor units (0 inch, 1 mm), layer name, work-layer flag, source units. */
typedef int (*eif_sync_writer_rtn)(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                                   const char *const *names, int num_names, int flags, const char *suffix,
                                   const char *dir, int edt_units, const char *lyr_name, int work_lyr, int src_units);

typedef struct {
    int id;            /* EDA input-source code of the system */
    char name[32];     /* system name, base of its file name */
    int enabled;
    eif_sync_writer_rtn writer;
} eif_sync_system_struc;

/* eif__sync_write: one request (see above). E_OK on success; a dofile path
 * that is no directory of ours, or cannot be made one, gives
 * EIF_SYNC_STATUS_DIR (reported once per process). A writer's failure is
 * returned at once; the systems after it are not written. */
int eif__sync_write(int jobid, int stpid, const mat_limits_struc *box, const char *const *names, int num_names,
                    int append, int flags, int edt_units, const char *lyr_name, int work_lyr, int src_units);

/* The index of the first row named `name` (any case), or -1 and found 0. */
int eif__sync_find_system(const eif_sync_system_struc *table, int num_rows, const char *name, int *ix_p,
                          int *found_p);

/* The box in the units chosen by "eda_sync_units" and the writer's
 * preferences (metric and imperial units codes or -1, the system of "pixel":
 * 1 imperial, 0 metric, -1 neither); the selected units code. */
int eif__sync_units(const mat_limits_struc *box, double *x1, double *y1, double *x2, double *y2, int edt_units,
                    int metric, int imperial, int pixel_sys, int *code_p, const char *sys_name, int src_units);

/* The CADIF directory ($KAVRO_CADIF_DOFILES_DIR, else `dir`), fixed on the
 * first call, and whether it came from the environment. */
int eif__sync_cadif_dir(const char *dir, std::string *cadif_dir, int *from_env_p);

/* ---- the writers, one per system ---- */

int eif__sync_write_mentor(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                           const char *const *names, int num_names, int flags, const char *suffix, const char *dir,
                           int edt_units, const char *lyr_name, int work_lyr, int src_units);
int eif__sync_write_cadence(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                            const char *const *names, int num_names, int flags, const char *suffix, const char *dir,
                            int edt_units, const char *lyr_name, int work_lyr, int src_units);
int eif__sync_write_cadence_vis(std::string *file, const mat_limits_struc *box, const char *const *names,
                                int num_names, int flags, int edt_units, int src_units, int fillin);
int eif__sync_write_cadif(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                          const char *const *names, int num_names, int flags, const char *suffix, const char *dir,
                          int edt_units, const char *lyr_name, int work_lyr, int src_units);
int eif__sync_cadif_colors(const char *path, std::string *pad, std::string *track, std::string *def);
int eif__sync_write_pws(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                        const char *const *names, int num_names, int flags, const char *suffix, const char *dir,
                        int edt_units, const char *lyr_name, int work_lyr, int src_units);
int eif__sync_write_bd(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                       const char *const *names, int num_names, int flags, const char *suffix, const char *dir,
                       int edt_units, const char *lyr_name, int work_lyr, int src_units);
int eif__sync_write_powerpcb(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                             const char *const *names, int num_names, int flags, const char *suffix, const char *dir,
                             int edt_units, const char *lyr_name, int work_lyr, int src_units);
int eif__sync_write_powerpcb_basic(std::string *file, const mat_limits_struc *box, const char *const *names,
                                   int num_names, int flags, int edt_units, int src_units);
int eif__sync_write_expedition(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                               const char *const *names, int num_names, int flags, const char *suffix,
                               const char *dir, int edt_units, const char *lyr_name, int work_lyr, int src_units);
int eif__sync_write_generic(int jobid, int stpid, std::string *file, const mat_limits_struc *box,
                            const char *const *names, int num_names, int flags, const char *suffix, const char *dir,
                            int edt_units, const char *lyr_name, int work_lyr, int src_units);

/* ---- module services shared by the frame and the writers ---- */

/* printf in the "C" locale into a growing text. */
std::string eif__sync_fmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
/* Replaces the file at `path` by `bytes` (after its present bytes when
 * `append`) through a temporary sibling and one rename; mode 0644. */
int eif__sync_file_put(const std::string &path, const std::string &bytes, int append);
/* The time of the date lines. */
std::time_t eif__sync_now(void);

/* ---- for tests: the process identity and the clock, and a fresh process
 * state (dofile directory, identity, CADIF directory, toggle, accumulators) ---- */
void eif__sync_set_identity(const char *host, const char *user, const char *display);
void eif__sync_set_clock(std::time_t t);
void eif__sync_reset(void);
void eif__sync_writers_reset(void);

#endif
