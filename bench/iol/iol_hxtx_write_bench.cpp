/* iol_hxtx_write_bench.cpp
 *     Exporting a job whose one layer holds 1,000,000 features (lines, pads,
 *     arcs and small surfaces) as an HXT++(X) document in millimetres, beside
 *     writing the same layer's features file in the same run: features per
 *     second and bytes written per feature of each. */
#include "csn.h"
#include "dml.h"
#include "iol.h"
#include "iol_bench_hxtx.h"
#include "iol_hxtx_write.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// set_rates divides by this count, so it must equal the number passed to iol_bench_write_hxtx.
const int NUM_FEATURES = 1000000;

void quiet(int, const char *, const char *, va_list) {}

// Returned through the "login_name" hook that the constructor sets.
const char *bench_login()
{
    return "bench";
}

/* The job, read once from a generated document into a private folder, and
 * the symbols its layer uses; removed at exit. */
struct generated_job {
    std::filesystem::path dir;
    int job = NULL_DID, lyr = NULL_DID;
    std::vector<iol_fsym_struc> fsyms;

    generated_job()
    {
        gen__log_set_redirect(quiet);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        dml_data_hook hook = {"login_name", (void *)bench_login};
        dml__data_set_hooks(&hook, 1);
        char templ[] = "/tmp/jox-hxtx-write-bench-XXXXXX";
        if (!mkdtemp(templ))
            std::abort();
        dir = templ;
        std::filesystem::path src = dir / "source.xml";
        iol_bench_write_hxtx(src, NUM_FEATURES);
        std::string job_dir = (dir / "bench").string();
        // Any early return leaves lyr at NULL_DID, which both benchmarks check before skipping.
        // job may already be set, so the destructor still deletes it.
        if (dml__data_job_create("bench", &job) != E_OK)
            return;
        dml_data_arg a = DML_ARG("dir_path", job_dir.c_str());
        if (dml__data_set(job, &a, 1) != E_OK || iol__hxtx_read(src.c_str(), job) != E_OK)
            return;
        // The source document is removed once read, leaving only the job's folder.
        std::filesystem::remove(src);
        int32_t exists = 0;
        int stp = NULL_DID;
        // Finds step pcb in the job, then layer top in that step; either one missing clears lyr.
        if (dml__data_find(DML_ENT_TYPE_STP, "pcb", job, 0, &exists, &stp) != E_OK || !exists ||
            dml__data_find(DML_ENT_TYPE_LYR, "top", stp, 0, &exists, &lyr) != E_OK || !exists) {
            lyr = NULL_DID;
            return;
        }
        dml_fsym_hist_struc *hist = nullptr;
        int num = 0, alloc = 0;
        // Gathers the symbols the layer's features use; iol__corsane_write_features takes them as
        // fsyms.
        if (dml__f_fsym_hist(&lyr, 1, nullptr, DML_F_FIND_ALL, &hist, &num, &alloc) != E_OK) {
            lyr = NULL_DID;
            return;
        }
        for (int i = 0; i < num; i++)
            fsyms.push_back({hist[i].sym_type, hist[i].sym});
        if (hist)
            GEN_FREE(hist);
    }
    ~generated_job()
    {
        // Deletes the job only if it was created.
        if (job != NULL_DID)
            dml__data_delete_no_record(job);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during exit.
        std::filesystem::remove_all(dir, ec);
    }
};

const generated_job &job()
{
    static generated_job j;
    return j;
}

/* Features per second and bytes of the written file per feature. */
void set_rates(benchmark::State &state, const std::filesystem::path &written)
{
    std::error_code ec;
    auto bytes = std::filesystem::file_size(written, ec);
    // kIsRate divides by the elapsed time. For example, 2 iterations × 1,000,000 features in 4 s
    // gives 500,000 features/s.
    state.counters["features/s"] =
        benchmark::Counter((double)NUM_FEATURES * (double)state.iterations(), benchmark::Counter::kIsRate);
    // Gives 0 if the size could not be read. Otherwise, 60,000,000 bytes gives 60 bytes/feature.
    state.counters["bytes/feature"] = ec ? 0.0 : (double)bytes / NUM_FEATURES;
    // Removes the written file so the next benchmark starts without it.
    std::filesystem::remove(written, ec);
}

void BM_hxtx_export_job(benchmark::State &state)
{
    const generated_job &j = job();
    if (j.lyr == NULL_DID) {
        state.SkipWithError("job not made");
        return;
    }
    // Every iteration overwrites the same document, and set_rates measures the last one.
    std::filesystem::path doc = j.dir / "bench.xml";
    for (auto _ : state) {
        int status =
            iol__hxtx_export_job(j.job, doc.c_str(), 1, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0);
        if (status != E_OK) {
            state.SkipWithError("export failed");
            break;
        }
    }
    set_rates(state, doc);
}
BENCHMARK(BM_hxtx_export_job)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_corsane_write_features(benchmark::State &state)
{
    const generated_job &j = job();
    if (j.lyr == NULL_DID) {
        state.SkipWithError("job not made");
        return;
    }
    std::filesystem::path path = j.dir / "features";
    for (auto _ : state) {
        int status = iol__corsane_write_features(path.c_str(), j.lyr, j.fsyms.data(), (int)j.fsyms.size());
        if (status != E_OK) {
            state.SkipWithError("writing failed");
            break;
        }
    }
    set_rates(state, path);
}
BENCHMARK(BM_corsane_write_features)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
