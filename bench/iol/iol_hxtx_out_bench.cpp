/* iol_hxtx_out_bench.cpp
 *     The HXT++(X) writer's CAD_FILE_LIST of a job folder of 100 files of
 *     1 MB each, written to a document, beside gen__fs_encode_file of the
 *     same files in the same run: megabytes of the job's files per second and
 *     the peak resident memory of each (reset before each benchmark). */
#include "csn.h"
#include "dml.h"
#include "iol.h"
#include "iol_hxtx_write.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

// bench/iol/iol_hxtx_out_bench.cpp uses both constants as the byte count that set_counters
// reports. One iteration counts 100 × 1,048,576 = 104,857,600 bytes, the whole job, so the two
// benchmarks report megabytes per second on the same basis.
const int NUM_FILES = 100;
const int FILE_BYTES = 1 << 20;

// Log redirect that drops every message, so logging stays out of the timings.
void quiet(int, const char *, const char *, va_list) {}

/* The job folder, made once and removed at exit. */
struct generated_job {
    std::filesystem::path dir, job, doc;
    std::vector<std::string> files;

    generated_job()
    {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array. Without
        // the folder neither benchmark can run, hence the abort.
        char templ[] = "/tmp/jox-hxtx-out-bench-XXXXXX";
        if (!mkdtemp(templ))
            std::abort();
        dir = templ;
        job = dir / "bench";
        doc = dir / "bench.xml";
        // The fixed seed makes every run write the same bytes.
        std::mt19937 rnd(7);
        std::vector<char> bytes(FILE_BYTES);
        for (int i = 0; i < NUM_FILES; i++) {
            // Ten files go in each subfolder, so i = 37 is written to user/d3/f37.
            std::filesystem::path sub = job / "user" / ("d" + std::to_string(i / 10));
            std::filesystem::create_directories(sub);
            for (char &b : bytes)
                b = (char)(rnd() & 0xff);
            std::filesystem::path p = sub / ("f" + std::to_string(i));
            std::ofstream(p, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
            files.push_back(p.string());
        }
    }
    ~generated_job() { std::filesystem::remove_all(dir); }
};

const generated_job &job()
{
    // Made on the first call from whichever benchmark runs first and shared by both. Its
    // destructor removes the folder at exit.
    static generated_job j;
    return j;
}

void set_up()
{
    // Both benchmarks call set_up; the flag applies the redirect and viewer mode only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    gen__log_set_redirect(quiet);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
}

/* The process's peak resident memory starts again from what it holds now. */
void reset_peak()
{
    // On Linux, writing 5 here resets VmHWM, which peak_mb reads.
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peak_mb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void set_counters(benchmark::State &state)
{
    state.SetBytesProcessed((int64_t)NUM_FILES * FILE_BYTES * state.iterations());
    state.counters["peak_MB"] = peak_mb();
}

void BM_hxtx_file_list(benchmark::State &state)
{
    set_up();
    const generated_job &j = job();
    int jobid = NULL_DID;
    std::string path = j.job.string();
    dml_data_arg a = DML_ARG("dir_path", path.c_str());
    if (dml__data_job_create("bench", &jobid) != E_OK || dml__data_set(jobid, &a, 1) != E_OK ||
        iol__hxtx_escape_init() != E_OK) {
        state.SkipWithError("job not made");
        return;
    }
    // The reset comes after the job and its files are made, so the peak covers only the timed
    // loop.
    reset_peak();
    for (auto _ : state) {
        iol_hxtx_out_state_struc *out = nullptr;
        int st = iol__hxtx_out_open(&out, jobid, j.doc.c_str(), 0, 0, 0, 0, 0, 0, -1, 1);
        if (st == E_OK)
            st = iol__hxtx_write_files(out);
        if (st == E_OK)
            st = iol__hxtx_out_finish(out);
        // Close runs whether or not an earlier step failed, including when open left out null.
        iol__hxtx_out_close(out);
        if (st != E_OK) {
            state.SkipWithError("file list not written");
            break;
        }
    }
    set_counters(state);
    dml__data_delete_no_record(jobid);
}
BENCHMARK(BM_hxtx_file_list)->Unit(benchmark::kMillisecond);

void BM_fs_encode_file(benchmark::State &state)
{
    set_up();
    const generated_job &j = job();
    reset_peak();
    for (auto _ : state) {
        for (const std::string &f : j.files) {
            char *enc = nullptr;
            // Returns rather than breaks, so set_counters is not run after a failure.
            if (gen__fs_encode_file(f.c_str(), &enc) != E_OK) {
                state.SkipWithError("not encoded");
                return;
            }
            benchmark::DoNotOptimize(enc);
            // Each encoding is freed before the next file is encoded.
            GEN_FREE(enc);
        }
    }
    set_counters(state);
}
BENCHMARK(BM_fs_encode_file)->Unit(benchmark::kMillisecond);

} // namespace
