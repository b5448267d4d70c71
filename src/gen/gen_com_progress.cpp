/* gen_com_progress.cpp
 *     Progress frames: long operations report how far they are through nested,
 *     named frames and steps; one global position is handed at a bounded rate
 *     to the registered callback, which may ask for a stop. Also the elapsed-
 *     time routines for timing code. */
#include "gen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#define LENGTH(a) ((int)(sizeof(a) / sizeof((a)[0])))

static struct {
    int inited;
    int ended;
    int stop;
    int mode;
    gen_progress_callback callback;
    int first_delay;
    int rep_time_interval;
    double rep_size_interval;
    double total_size;
    double start_time;
    double last_time;
    int last_pos;
    double position;
    int num_frames;
    gen_progress_frame_struc frames[GEN_COM_MAX_FRAMES];
    int flag3;
    int trace;
    char title[50];
    int title_set;
    int show;
    int suspend;
} progress = {0, 0, 0, 0, nullptr, 10, 2, 10.0, 100.0, 0, 0, 0, 0, 0, {}, 1, 0, "", 0, 0, 0};

static gen_progress_clock_rtn test_clock = nullptr;

static double now_seconds(void)
{
    if (test_clock)
        return test_clock();
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static void copy_name(char *dst, const char *name)
{
    std::snprintf(dst, 129, "%.128s", gen__nls_nlst(name));
}

/* The innermost open frame of that name, or -1. */
static int find_frame(const char *name)
{
    char key[129];
    copy_name(key, name);
    for (int i = progress.num_frames - 1; i >= 0; i--)
        if (std::strcmp(progress.frames[i].name, key) == 0)
            return i;
    return -1;
}

/* The global end of the current step of every open frame bounds the position. */
static void bound_position(void)
{
    double limit = 2147483647.0;
    for (int i = 0; i < progress.num_frames; i++) {
        const gen_progress_frame_struc *f = &progress.frames[i];
        if (f->size > 0)
            limit = std::min(limit, f->step_start + f->global_size * f->step_size / f->size);
    }
    progress.position = std::min(progress.position, limit);
}

static int pos_int(void)
{
    return (int)(progress.position + (progress.position < 0 ? -0.5 : 0.5));
}

static void report(int forced, int *stop)
{
    if (stop)
        *stop = 0;
    double now = now_seconds();
    if (forced)
        progress.start_time = now - progress.first_delay;
    if (now - progress.start_time < progress.first_delay)
        return;
    if (!forced && !progress.ended) {
        double moved = progress.position - progress.last_pos;
        if (moved >= 0 && moved < progress.rep_size_interval &&
            now - progress.last_time < progress.rep_time_interval)
            return;
    }
    progress.last_pos = (int)progress.position;
    progress.last_time = now;
    if ((progress.num_frames == 0 && !progress.ended) || !progress.callback)
        return;
    const char *name = progress.num_frames > 0 ? progress.frames[progress.num_frames - 1].name : "";
    int cb_stop = 0;
    progress.callback(name, progress.mode, progress.ended, progress.position, progress.total_size,
                      progress.title, progress.title_set, progress.show, progress.flag3, &cb_stop);
    if (cb_stop) {
        progress.stop = 1;
        if (stop)
            *stop = 1;
    }
}

/* gen__com_progress_set_clock
 *     Replaces the monotonic clock the reports measure their delays with
 *     (tests make time pass); a null routine restores it. */
int gen__com_progress_set_clock(gen_progress_clock_rtn rtn)
{
    test_clock = rtn;
    return E_OK;
}

/* gen__com_progress_init
 *     Registers the callback and the report rates; once per process. */
int gen__com_progress_init(gen_progress_callback callback, int mode, int first_delay,
                           int rep_time_interval, double rep_size_interval, double total_size)
{
    GEN_ASSERT(!progress.inited, GEN_COM_STATUS_ARG);
    GEN_ASSERT(total_size > 0, GEN_COM_STATUS_ARG);
    GEN_ASSERT(rep_time_interval > 0, GEN_COM_STATUS_ARG);
    GEN_ASSERT(rep_size_interval > 0, GEN_COM_STATUS_ARG);
    progress.callback = callback;
    progress.first_delay = first_delay;
    progress.rep_time_interval = rep_time_interval;
    progress.rep_size_interval = rep_size_interval;
    progress.total_size = total_size;
    gen__com_progress_reset(mode);
    progress.inited = 1;
    const char *env = std::getenv("GEN_COM_TRACE_PROGRESS");
    progress.trace = 0;
    if (env && env[0] >= '0' && env[0] <= '3' && env[1] == '\0')
        progress.trace = env[0] - '0';
    return E_OK;
}

/* gen__com_progress_forget
 *     Forgets the registered callback, the open frames and a pending stop, so
 *     that the registration may be made again (tests install their own
 *     callback; the viewer registers once at start-up). */
int gen__com_progress_forget(void)
{
    progress.inited = 0;
    progress.callback = nullptr;
    gen__com_progress_reset(0);
    progress.title[0] = '\0';
    progress.title_set = 0;
    progress.show = 0;
    return E_OK;
}

/* gen__com_progress_reset
 *     Clears all frames and tells the callback that progress ended. */
int gen__com_progress_reset(int mode)
{
    progress.mode = mode;
    progress.ended = 0;
    progress.stop = 0;
    progress.last_time = 0;
    progress.last_pos = 0;
    progress.position = 0;
    progress.num_frames = 0;
    std::memset((void *)progress.frames, 0, sizeof(progress.frames));
    progress.flag3 = 1;
    progress.suspend = 0;
    if (progress.inited && progress.callback)
        progress.callback("", 0, 1, 0.0, 0.0, "", 0, 0, 0, nullptr);
    return E_OK;
}

/* gen__com_progress_title
 *     Sets the title shown with the progress (an empty text clears it). */
int gen__com_progress_title(const char *title)
{
    GEN_ASSERT(L_PTR(title), GEN_COM_STATUS_ARG);
    std::snprintf(progress.title, sizeof(progress.title), "%.49s", gen__nls_nlst(title));
    progress.title_set = 1;
    return E_OK;
}

int gen__com_progress_show(int flag)
{
    progress.show = flag;
    return E_OK;
}

int gen__com_progress_flag_set(int flag)
{
    progress.flag3 = flag;
    return E_OK;
}

/* gen__com_progress_suspend
 *     Nests (on) or unnests (off) a suspension: while suspended the position
 *     does not move. */
int gen__com_progress_suspend(int on, const char *, int)
{
    if (on)
        progress.suspend++;
    else if (progress.suspend > 0)
        progress.suspend--;
    return E_OK;
}

/* gen__com_progress_update
 *     Reports now, even during the first-report delay. */
int gen__com_progress_update(void)
{
    report(1, nullptr);
    return E_OK;
}

/* gen__com_progress_stopped
 *     Gives the stop flag and clears it. */
int gen__com_progress_stopped(int *stop)
{
    GEN_ASSERT(L_PTR(stop), GEN_COM_STATUS_ARG);
    *stop = progress.stop;
    progress.stop = 0;
    return E_OK;
}

int gen__com_progress_trace_set(int level)
{
    GEN_ASSERT(level >= 0 && level <= 3, GEN_COM_STATUS_ARG);
    progress.trace = level;
    return E_OK;
}

int gen__com_progress_trace_get(int *level)
{
    GEN_ASSERT(L_PTR(level), GEN_COM_STATUS_ARG);
    *level = progress.trace;
    return E_OK;
}

/* progress_open_frame
 *     Opens a frame of a size in its own units inside the current step of the
 *     enclosing frame. Misuse (more than 50 frames) is reported with the
 *     caller's position and returns 0. */
int progress_open_frame(const char *name, double size, const char *file, int line, int *stop)
{
    GEN_ASSERT(L_PTR(name), GEN_COM_STATUS_ARG);
    if (stop)
        *stop = 0;
    if (progress.num_frames >= GEN_COM_MAX_FRAMES) {
        gen__log_report("INTERNAL", GEN_NLS_KEY("progress_open_frame error(1) at file=%s line=%d\n"), file, line);
        return E_OK;
    }
    double global_size;
    if (progress.num_frames == 0) {
        global_size = progress.total_size;
        progress.start_time = now_seconds();
        progress.title[0] = '\0';
    } else {
        const gen_progress_frame_struc *enc = &progress.frames[progress.num_frames - 1];
        global_size = enc->size > 0 ? enc->step_size / enc->size * enc->global_size : 0;
        if (global_size < 0) {
            gen__log_report("INTERNAL", GEN_NLS_KEY("progress_open_frame error(2) at file=%s line=%d\n"), file, line);
            return E_OK;
        }
    }
    gen_progress_frame_struc *f = &progress.frames[progress.num_frames];
    f->global_size = global_size;
    f->global_start = progress.position;
    f->step_start = progress.position;
    f->size = size > 0 ? size : 0;
    f->step_size = 0;
    copy_name(f->name, name);
    f->file = file;
    f->line = line;
    progress.num_frames++;
    if ((progress.trace & 2) && progress.num_frames > 1)
        gen__log_print(0, "%-3d FRAME OPEN %4d (%d.%s) (%s - %d)\n", pos_int(), (int)f->size,
                       progress.num_frames, f->name, file ? file : "", line);
    return E_OK;
}

/* The global position at the end of a frame's current step; a frame of size
 * 0 has steps that span nothing. */
static double step_end(const gen_progress_frame_struc *f)
{
    double target = f->size > 0 ? f->step_start + f->step_size / f->size * f->global_size : f->step_start;
    return std::min(target, std::min(f->global_start + f->global_size, progress.total_size));
}

/* progress_step_open
 *     Opens the next step of the named frame, closing the frames inside it;
 *     with the advance flag the position moves to the step's end at once. */
int progress_step_open(const char *name, double step_size, int advance, const char *file, int line, int *stop)
{
    GEN_ASSERT(L_PTR(name), GEN_COM_STATUS_ARG);
    if (stop)
        *stop = 0;
    int i = find_frame(name);
    if (i < 0) {
        gen__log_report("INTERNAL", GEN_NLS_KEY("progress_step_open error at file=%s line=%d\n"), file, line);
        return E_OK;
    }
    progress.num_frames = i + 1;
    gen_progress_frame_struc *f = &progress.frames[i];
    f->step_start = progress.position;
    f->step_size = step_size > 0 ? step_size : 0;
    if (advance) {
        if (!progress.suspend)
            progress.position = step_end(f);
        if ((progress.trace & 2) && progress.num_frames > 1 && f->global_size > 0)
            gen__log_print(0, "%-3d STEP  %s %4d (%d.%s)  (%s - %d)\n", pos_int(), "ADVANCE", (int)f->step_size,
                           i + 1, f->name, file ? file : "", line);
    }
    bound_position();
    report(0, stop);
    return E_OK;
}

/* progress_step_close
 *     Closes the current step of the named frame: the position moves to the
 *     step's end, or back to its start with the reset flag. */
int progress_step_close(const char *name, int reset, const char *file, int line, int *stop)
{
    GEN_ASSERT(L_PTR(name), GEN_COM_STATUS_ARG);
    if (stop)
        *stop = 0;
    int i = find_frame(name);
    if (i < 0) {
        gen__log_report("INTERNAL", GEN_NLS_KEY("progress_step_close error at file=%s line=%d\n"), file, line);
        return E_OK;
    }
    progress.num_frames = i + 1;
    gen_progress_frame_struc *f = &progress.frames[i];
    if (!progress.suspend)
        progress.position = reset ? f->step_start : step_end(f);
    if (!reset && (progress.trace & 2) && progress.num_frames > 1 && f->global_size > 0)
        gen__log_print(0, "%-3d STEP  %s - (%d.%s) (%s - %d)\n", pos_int(), "CLOSE", i + 1, f->name,
                       file ? file : "", line);
    bound_position();
    report(0, stop);
    return E_OK;
}

/* progress_frame_close
 *     Closes the named frame and every frame inside it (no name: all frames).
 *     Closing the last one moves the position to the total and ends progress. */
int progress_frame_close(const char *name, const char *file, int line, int *stop)
{
    if (name)
        GEN_ASSERT(L_PTR(name), GEN_COM_STATUS_ARG);
    if (stop)
        *stop = 0;
    int i = 0;
    if (name) {
        i = find_frame(name);
        if (i < 0) {
            gen__log_report("INTERNAL", GEN_NLS_KEY("progress_frame_close error at file=%s line=%d\n"), file, line);
            return E_OK;
        }
    }
    if (progress.num_frames == 0 && !name) {
        i = 0;
    }
    gen_progress_frame_struc closed = progress.frames[i];
    progress.num_frames = i;
    if (progress.num_frames > 0) {
        if (!progress.suspend)
            progress.position = std::min(closed.global_start + closed.global_size, progress.total_size);
        if (name && (progress.trace & 1) && progress.num_frames >= 2)
            gen__log_print(0, "%-3d FRAME CLOSE (%d.%s) (%s - %d)\n", pos_int(), i + 1, closed.name,
                           file ? file : "", line);
    } else {
        if (!progress.suspend)
            progress.position = progress.total_size;
        progress.title[0] = '\0';
        progress.ended = 1;
    }
    bound_position();
    report(0, stop);
    return E_OK;
}

/* ---- elapsed time ---- */

/* gen__com_time_now
 *     The current time as whole seconds and microseconds. */
int gen__com_time_now(long *sec, long *usec)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    if (sec)
        *sec = (long)ts.tv_sec;
    if (usec)
        *usec = (long)(ts.tv_nsec / 1000);
    return E_OK;
}

static struct timespec tp_start[30];
static int cur_tp = -1;
static long timer_overhead = -1;

static long timer_pop(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!GEN_CHECK(cur_tp >= 0)) {
        cur_tp = -1;
        return 0;
    }
    const struct timespec *t = &tp_start[cur_tp--];
    return (long)(now.tv_sec - t->tv_sec) * 1000000L + (long)((now.tv_nsec - t->tv_nsec) / 1000);
}

/* gen__com_timer_start
 *     Pushes the current time on the timer stack (30 deep). */
int gen__com_timer_start(void)
{
    cur_tp++;
    if (!GEN_CHECK(cur_tp < LENGTH(tp_start)))
        cur_tp = 0;
    clock_gettime(CLOCK_MONOTONIC, &tp_start[cur_tp]);
    return E_OK;
}

/* gen__com_timer_stop
 *     Pops the last pushed time and gives the microseconds elapsed since, less
 *     the cost of one start/stop pair. */
int gen__com_timer_stop(long *elapsed)
{
    if (timer_overhead < 0) {
        long pushed = timer_pop();
        timer_overhead = 0;
        gen__com_timer_start();
        timer_overhead = timer_pop();
        if (elapsed)
            *elapsed = pushed - timer_overhead;
        return E_OK;
    }
    long e = timer_pop() - timer_overhead;
    if (elapsed)
        *elapsed = e;
    return E_OK;
}
