/* Command language and progress frames: running journalled six-field lines and
 * opening and closing progress steps. */
#include "gen.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The buffer holds only the latest journal line, since each write overwrites it. vsnprintf
// truncates anything longer than 1023 characters.
char journal_buf[1024];

/* The journal is written, into a buffer instead of the console. */
void journal_to_buffer(int, const char *, const char *fmt, va_list args)
{
    std::vsnprintf(journal_buf, sizeof(journal_buf), fmt, args);
}

// The handler ignores its arguments and returns E_OK, so the timing covers parsing and dispatch
// rather than any command work.
int handler(int, int)
{
    return E_OK;
}

const char *const opts[] = {"inch", "mm"};
// There is one field of each kind except GEN_LINE_REAL_DIST, which appears twice. The benchmark
// line sets all six fields.
gen_line_field_struc fields[] = {
    {.type = GEN_LINE_INT, .name = "count", .def = "0", .min_val = 0, .max_val = 1e6},
    {.type = GEN_LINE_REAL, .name = "factor", .def = "1", .min_val = -1e6, .max_val = 1e6},
    {.type = GEN_LINE_REAL_DIST, .name = "x", .def = "0", .min_val = -100, .max_val = 100},
    {.type = GEN_LINE_REAL_DIST, .name = "y", .def = "0", .min_val = -100, .max_val = 100},
    {.type = GEN_LINE_OPTION, .name = "units", .def = "inch", .opts = opts, .num_opts = 2},
    {.type = GEN_LINE_TEXT, .name = "layer", .def = "", .legal_chars = GEN_LINE_ENT_CHARS, .max_text_len = 64},
};
// num_fields must equal the six entries in fields.
gen_line_comm_struc row[] = {{.name = "bench_cmd", .rtn = handler, .fields = fields, .num_fields = 6, .view_ok = 1}};

void BM_line_run_six_fields(benchmark::State &state)
{
    // The static flag makes the redirect and registration happen once per process, even when the
    // library calls this function several times.
    static bool ready = false;
    if (!ready) {
        gen__log_set_redirect(journal_to_buffer);
        gen__line_register(row, 1, 3);
        ready = true;
    }
    for (auto _ : state) {
        // Every value lies within its field's limits, and "mm" is one of the two listed options,
        // so the line is valid on every run.
        int status = gen__line_run("bench_cmd,count=12,factor=2.5,x=1.25,y=-3.5,units=mm,layer=top", 3, 1, nullptr,
                                   nullptr, 0, nullptr, -1);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_line_run_six_fields)->Iterations(100000);

// The callback ignores its arguments and returns 0, which keeps reporting cost out of the step
// timings.
int progress_cb(const char *, int, int, double, double, const char *, int, int, int, int *)
{
    return 0;
}

void BM_progress_step_pairs(benchmark::State &state)
{
    static bool ready = false;
    if (!ready) {
        gen__com_progress_init(progress_cb, 0, 3, 2, 5, 100);
        ready = true;
    }
    // The reset comes before the frame is opened, so each run starts from the same progress state.
    gen__com_progress_reset(0);
    // The outer frame is opened once outside the timed loop, so each iteration times only one step
    // open and close pair inside it.
    progress_open_frame("outer", 1e6, __FILE__, __LINE__, nullptr);
    for (auto _ : state) {
        progress_step_open("outer", 1, 0, __FILE__, __LINE__, nullptr);
        progress_step_close("outer", 0, __FILE__, __LINE__, nullptr);
    }
    // The frame is closed after the loop, pairing with the open above it.
    progress_frame_close(nullptr, __FILE__, __LINE__, nullptr);
}
BENCHMARK(BM_progress_step_pairs)->Iterations(1000000);

} // namespace
