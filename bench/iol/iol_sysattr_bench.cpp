/* The installation's system attribute definitions read into a new job's
 * attribute table, and the sample job opened with and without them (the
 * installation's folder, or an empty one), so that the share of a job's
 * opening that the definitions take is seen. */
#include "iol.h"

#include "csn.h"
#include "dml.h"
#include "gen.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

const char *sysattr_bench_login()
{
    return "bench";
}

int sysattr_quiet_msg(int, const char *)
{
    return E_OK;
}

fs::path sysattr_source_dir()
{
    return fs::path(JOX_BENCH_SOURCE_DIR);
}

/* Points the installation directory at a folder while it lives. */
struct sysattr_edir {
    explicit sysattr_edir(const fs::path &dir)
    {
        gen__kavro_set_epath(dir.c_str());
        gen__kavro_reset();
    }
    ~sysattr_edir()
    {
        gen__kavro_reset();
    }
};

void BM_sysattr_read(benchmark::State &state)
{
    const std::string path = (sysattr_source_dir() / "installation" / "all" / "sysattr").string();
    int defs = 0;
    for (auto _ : state) {
        int job = NULL_DID;
        if (dml__data_job_create("sys", &job) != E_OK) {
            state.SkipWithError("no job");
            return;
        }
        int atrid = job;
        dml__atr_get_atrid(&atrid);
        if (iol__serv_read_atr(atrid, path.c_str(), 0) != E_OK) {
            state.SkipWithError("sysattr not read");
            return;
        }
        dml__atr_num_elem(atrid, 1, -1, &defs);
        state.PauseTiming();
        dml__data_delete_no_record(job);
        state.ResumeTiming();
    }
    state.counters["definitions"] = defs;
}
BENCHMARK(BM_sysattr_read)->Unit(benchmark::kMicrosecond);

/* Arg 1: the installation's folder; 0: an empty one. */
void BM_sample_job_open(benchmark::State &state)
{
    const fs::path scratch = fs::temp_directory_path() / ("jox-bench-sysattr-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "empty");
    fs::copy(sysattr_source_dir() / "samples" / "demo", scratch / "demo", fs::copy_options::recursive);
    dml_data_hook hook = {"login_name", (void *)sysattr_bench_login};
    dml__data_set_hooks(&hook, 1);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    iol__corsane_set_msg_rtn(sysattr_quiet_msg, 0);
    sysattr_edir edir(state.range(0) ? sysattr_source_dir() / "installation" : scratch / "empty");
    gen__log_echo_off();
    gen__log_set_redirect([](int, const char *, const char *, va_list) {});
    for (auto _ : state) {
        int jobid = NULL_DID;
        if (iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "demo", (scratch / "demo").c_str(), 1, &jobid) != E_OK) {
            state.SkipWithError("open failed");
            break;
        }
        state.PauseTiming();
        dml__data_delete_no_record(jobid);
        state.ResumeTiming();
    }
    gen__log_set_redirect(nullptr);
    gen__log_echo_on();
    fs::remove_all(scratch);
}
BENCHMARK(BM_sample_job_open)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
