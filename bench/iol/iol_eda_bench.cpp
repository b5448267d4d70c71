/* Reading a generated EDA data file of 1,000,000 lines (100,000 nets, each
 * with a toeprint, a via, a trace and a plane subnet and four feature ids)
 * into a step's EDA record, beside a plain line count of the same file as
 * the I/O floor. The benchmark makes its own job and scratch folder and
 * removes both when it ends. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>

namespace
{

const int NETS = 100000;

double cpu_now()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

int quiet_msg(int, const char *)
{
    return E_OK;
}

/* A job "bench" in a scratch folder with a step "pcb" of two layers, and the
 * data file of NETS nets in the step's folder "eda". */
struct eda_job {
    std::string dir, eda_dir, path;
    int job = NULL_DID, stp = NULL_DID;
    bool ok = false;

    eda_job()
    {
        char tmpl[] = "/tmp/jox_bench_XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        eda_dir = dir + "/eda";
        path = eda_dir + "/data";
        std::filesystem::create_directories(eda_dir);
        iol__corsane_set_msg_rtn(quiet_msg, 0);
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        if (dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &job) != E_OK)
            return;
        dml_data_arg d = DML_ARG("dir_path", dir.c_str());
        dml__data_set(job, &d, 1);
        int atrid = NULL_DID, lyr = NULL_DID;
        dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &atrid);
        dml_data_arg t = DML_ARG("job_atrid", atrid);
        dml__data_set(job, &t, 1);
        dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp);
        dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &lyr);
        dml__data_create(DML_ENT_TYPE_LYR, "drill", stp, 0, &lyr);
        ok = write_data();
    }
    ~eda_job()
    {
        if (job != NULL_DID)
            dml__data_delete_no_record(job);
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }

    /* Ten lines a net. */
    bool write_data() const
    {
        FILE *fp = std::fopen(path.c_str(), "w");
        if (!fp)
            return false;
        std::fprintf(fp, "# 1 Jan 2026 12:00 PM\n#\nHDR Unknown input source\nLYR top drill \n#\n");
        for (int n = 0; n < NETS; n++)
            std::fprintf(fp,
                         "# NET %d\nNET N%d \nSNT TOP T %d %d\nFID C 0 %d\nSNT VIA\nFID H 1 %d\nSNT TRC\n"
                         "FID C 0 %d\nFID C 0 %d\nSNT PLN S C 0.01\n",
                         n, n, n / 4, n % 4, 4 * n, n, 4 * n + 1, 4 * n + 2);
        std::fprintf(fp, "#\n");
        return std::fclose(fp) == 0;
    }
};

int count_lines(const std::string &path)
{
    FILE *fp = std::fopen(path.c_str(), "r");
    if (!fp)
        return -1;
    char *line = nullptr;
    size_t cap = 0;
    int n = 0;
    while (getline(&line, &cap, fp) >= 0)
        n++;
    std::free(line);
    std::fclose(fp);
    return n;
}

/* Reading the file into the step's EDA record; "x_line_count" is the mean
 * reading time over the best plain line count of the file (processor time
 * of the thread). */
void BM_eda_read_1m_lines(benchmark::State &state)
{
    eda_job j;
    if (!j.ok) {
        state.SkipWithError("fixture not made");
        return;
    }
    double floor_s = 1e30;
    for (int k = 0; k < 3; k++) {
        double t0 = cpu_now();
        benchmark::DoNotOptimize(count_lines(j.path));
        floor_s = std::min(floor_s, cpu_now() - t0);
    }
    double read_s = 0;
    for (auto _ : state) {
        double t0 = cpu_now();
        int status = iol__eda_read(j.stp, j.eda_dir.c_str(), "layers", "components");
        read_s += cpu_now() - t0;
        int edaid = NULL_DID;
        dml__eda_get_edaid(j.stp, &edaid);
        if (status != E_OK || edaid == NULL_DID) {
            state.SkipWithError("read failed");
            return;
        }
        state.PauseTiming();
        dml__data_delete(edaid);
        state.ResumeTiming();
    }
    state.counters["x_line_count"] = read_s / (double)state.iterations() / floor_s;
    state.SetItemsProcessed(state.iterations() * NETS * 10);
    state.SetBytesProcessed(state.iterations() * (int64_t)std::filesystem::file_size(j.path));
}
BENCHMARK(BM_eda_read_1m_lines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
