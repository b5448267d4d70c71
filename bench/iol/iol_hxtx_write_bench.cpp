/* iol_hxtx_write_bench.cpp
 *     Exporting a job whose one layer holds 1,000,000 features (lines, pads,
 *     arcs and small surfaces) as an HXT++(X) document in millimetres, beside
 *     writing the same layer's features file in the same run: features per
 *     second and bytes written per feature of each. */
#include "csn.h"
#include "dml.h"
#include "iol.h"
#include "iol_hxtx_write.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

const int NUM_FEATURES = 1000000;

void quiet(int, const char *, const char *, va_list) {}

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
        write_source(src);
        std::string job_dir = (dir / "bench").string();
        if (dml__data_job_create("bench", &job) != E_OK)
            return;
        dml_data_arg a = DML_ARG("dir_path", job_dir.c_str());
        if (dml__data_set(job, &a, 1) != E_OK || iol__hxtx_read(src.c_str(), job) != E_OK)
            return;
        std::filesystem::remove(src);
        int32_t exists = 0;
        int stp = NULL_DID;
        if (dml__data_find(DML_ENT_TYPE_STP, "pcb", job, 0, &exists, &stp) != E_OK || !exists ||
            dml__data_find(DML_ENT_TYPE_LYR, "top", stp, 0, &exists, &lyr) != E_OK || !exists) {
            lyr = NULL_DID;
            return;
        }
        dml_fsym_hist_struc *hist = nullptr;
        int num = 0, alloc = 0;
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
        if (job != NULL_DID)
            dml__data_delete_no_record(job);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void write_source(const std::filesystem::path &path)
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!-- a generated job of the writer benchmark: one step, one signal layer, a million features -->\n"
               "<HXX>\n<HXX_CAD>\n<HXX_HEADER VERSION=\"4.1\" TITLE=\"bench\"/>\n<CAD_DATA>\n"
               "<CAD_DATA_HEADER UNITS=\"METRIC\"/>\n<CAD_LAYER_LIST>\n"
               "<CAD_LAYER NAME=\"top\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
               "</CAD_LAYER_LIST>\n<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n<CAD_LYR_F_LIST>\n"
               "<CAD_LYR_F LYR_NAME=\"top\">\n<CAD_SET SYM=\"r100\" POL=\"P\"/>\n";
        char buf[512];
        for (int i = 0; i < NUM_FEATURES; i++) {
            double x = (i % 1000) * 0.5, y = (i / 1000) * 0.5;
            int n = 0;
            switch (i % 20) {
            case 0:
                n = std::snprintf(buf, sizeof buf,
                                  "<CAD_S><ISLAND><POLYGON><OB X=\"%.3f\" Y=\"%.3f\"/><OS X=\"%.3f\" Y=\"%.3f\"/>"
                                  "<OS X=\"%.3f\" Y=\"%.3f\"/><OS X=\"%.3f\" Y=\"%.3f\"/><OE/></POLYGON></ISLAND>"
                                  "</CAD_S>\n",
                                  x, y, x + 0.2, y, x + 0.2, y + 0.2, x, y);
                break;
            case 1:
            case 2:
            case 3:
                n = std::snprintf(buf, sizeof buf,
                                  "<CAD_A XS=\"%.3f\" YS=\"%.3f\" XE=\"%.3f\" YE=\"%.3f\" XC=\"%.3f\" YC=\"%.3f\" "
                                  "CW=\"YES\"/>\n",
                                  x, y, x + 0.2, y, x + 0.1, y);
                break;
            default:
                if (i % 2)
                    n = std::snprintf(buf, sizeof buf, "<CAD_L XS=\"%.3f\" YS=\"%.3f\" XE=\"%.3f\" YE=\"%.3f\"/>\n",
                                      x, y, x + 0.3, y + 0.1);
                else
                    n = std::snprintf(buf, sizeof buf, "<CAD_P SYM=\"rect200x100\" X=\"%.3f\" Y=\"%.3f\"/>\n", x, y);
                break;
            }
            out.write(buf, n);
        }
        out << "</CAD_LYR_F>\n</CAD_LYR_F_LIST>\n</CAD_STEP>\n</CAD_STEP_LIST>\n</CAD_DATA>\n</HXX_CAD>\n</HXX>\n";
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
    state.counters["features/s"] =
        benchmark::Counter((double)NUM_FEATURES * (double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["bytes/feature"] = ec ? 0.0 : (double)bytes / NUM_FEATURES;
    std::filesystem::remove(written, ec);
}

void BM_hxtx_export_job(benchmark::State &state)
{
    const generated_job &j = job();
    if (j.lyr == NULL_DID) {
        state.SkipWithError("job not made");
        return;
    }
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
