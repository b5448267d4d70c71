/* The view synchronisation: one whole cycle (view, two layer requests, end)
 * for all nine layout systems, as auto mode writes after every redraw,
 * beside one buffered write of the same bytes per file. */
#include "csn.h"
#include "dml.h"
#include "eif.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The job and step ids that each sync write refers to, and the directory the sync output goes to.
struct bench_sync {
    int job = NULL_DID, stp = NULL_DID;
    std::string dir;
};

// Adds an integer attribute that only jobs may carry, with a range of -100000 to 100000. It then
// looks up the attribute's number by name, completes the job's attribute values, and sets the
// value. For example, ".design_origin_x" becomes 25.
void bench_origin(int atrid, int job, const char *name, int value)
{
    dml_atr_elem e{};
    e.type = DML_ATR_TYPE_INT;
    std::snprintf(e.name, sizeof(e.name), "%s", name);
    std::snprintf(e.prompt, sizeof(e.prompt), "%s", name);
    e.ent_mask = 1u << DML_ENT_TYPE_JOB;
    e.u.i.min_val = -100000;
    e.u.i.max_val = 100000;
    dml__atr_add(atrid, &e, 1, 0);
    int num = -1;
    dml__atr_name2num(atrid, name, -1, &num);
    dml__etr_complete_up(job);
    dml_atr_val v{};
    v.atr_num = num;
    v.u.i = value;
    dml__etr_set_val(job, &v);
}

const bench_sync &bench_make()
{
    static bench_sync b;
    // The job id is only set on the first call, so every later call returns the same record
    // without creating a second job.
    if (b.job != NULL_DID)
        return b;
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "syncbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &b.stp);
    bench_origin(attr, b.job, ".design_origin_x", 25);
    bench_origin(attr, b.job, ".design_origin_y", -10);
    char tmpl[] = "/tmp/eif_bench_XXXXXX";
    // mkdtemp replaces the X's in tmpl in place, and the sync output goes to its dofiles
    // subdirectory. If mkdtemp fails, a fixed path is used instead.
    b.dir = mkdtemp(tmpl) ? std::string(tmpl) + "/dofiles" : std::string("/tmp/eif_bench_dofiles");
    // The third argument 1 overwrites any value already set in the environment.
    setenv("KAVRO_DOFILE_DIR", b.dir.c_str(), 1);
    eif__sync_set_identity("bench", "bench", ":0");
    // Registered once, because later calls return before this line. At exit the lambda calls
    // bench_make again, gets the same record, and removes the parent of dir.
    std::atexit(+[] { std::filesystem::remove_all(std::filesystem::path(bench_make().dir).parent_path()); });
    return b;
}

int bench_cycle(const bench_sync &b)
{
    const mat_limits_struc box = {10160000, 5080000, 30480000, 15240000};
    const char *all = "TOP&SIG2&SIG3&GND&PWR&BOTTOM";
    const char *l1 = "TOP,wiring-1";
    const char *l2 = "GND,SIG2";
    // One cycle is four writes: a view with the box and the six layers joined by "&", two layer
    // requests carrying "top" and "gnd", and an end. Their statuses are OR-ed together and
    // compared with E_OK by the callers.
    int st = eif__sync_write(b.job, b.stp, &box, &all, 1, 0, EIF_SYNC_VIEW, 0, nullptr, 0, 0);
    st |= eif__sync_write(b.job, b.stp, nullptr, &l1, 1, 1, EIF_SYNC_LAYER, 0, "top", 1, 0);
    st |= eif__sync_write(b.job, b.stp, nullptr, &l2, 1, 1, EIF_SYNC_LAYER, 0, "gnd", 0, 0);
    st |= eif__sync_write(b.job, b.stp, nullptr, nullptr, 0, 1, EIF_SYNC_END, 0, nullptr, 0, 0);
    return st;
}

void BM_eif_sync_nine_system_cycle(benchmark::State &state)
{
    const bench_sync &b = bench_make();
    for (auto _ : state)
        if (bench_cycle(b) != E_OK)
            state.SkipWithError("the cycle failed");
}
BENCHMARK(BM_eif_sync_nine_system_cycle)->Unit(benchmark::kMicrosecond);

void BM_eif_sync_same_bytes_one_write_per_file(benchmark::State &state)
{
    const bench_sync &b = bench_make();
    // One cycle runs first, so the directory holds the files the sync wrote.
    if (bench_cycle(b) != E_OK) {
        state.SkipWithError("the cycle failed");
        return;
    }
    std::map<std::string, std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(b.dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // Each file's bytes are written to a new ".plain" path beside it. The timed writes
        // therefore never replace the sync output, and the ".plain" files are removed after the
        // loop.
        files[e.path().string() + ".plain"] = s.str();
    }
    for (auto _ : state)
        for (const auto &[path, bytes] : files) {
            FILE *fp = std::fopen(path.c_str(), "wb");
            if (fp == nullptr) {
                state.SkipWithError("open failed");
                return;
            }
            std::fwrite(bytes.data(), 1, bytes.size(), fp);
            std::fclose(fp);
        }
    for (const auto &f : files)
        std::filesystem::remove(f.first);
}
BENCHMARK(BM_eif_sync_same_bytes_one_write_per_file)->Unit(benchmark::kMicrosecond);

} // namespace
