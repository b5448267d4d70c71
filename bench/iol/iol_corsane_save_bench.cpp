/* Saving a job of one step of three layers of 200,000 lines and pads each,
 * every layer changed, through the job save (temporary files, companions,
 * the folders synced). Wall time: the save waits for the disk. The
 * benchmark makes its own job in a scratch folder and removes both at the
 * end. */
#include "iol.h"
#include "iol_bench_job.h"

#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

const int SAVE_LAYERS = 3;
const int SAVE_RECORDS = 200000;

int quiet_msg(int, const char *)
{
    return E_OK;
}

const char *bench_login()
{
    return "bench";
}

/* Opens the job, reads its layers, then saves it with every layer changed
 * once per iteration. */
void BM_job_save_3_layers_200k(benchmark::State &state)
{
    char tmpl[] = "/tmp/jox-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::filesystem::path root = std::filesystem::path(tmpl) / "savejob";
    dml_data_hook hook = {"login_name", (void *)bench_login};
    dml__data_set_hooks(&hook, 1);
    iol__corsane_set_msg_rtn(quiet_msg, 0);
    setenv("CORSANE_EDIR", tmpl, 0);
    dml__data_set_track(1);
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int jobid = NULL_DID;
    std::vector<int> lyrs;
    if (!iol_bench_write_job(root, "savejob", SAVE_LAYERS, SAVE_RECORDS) ||
        iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "savejob", root.c_str(), 1, &jobid) != E_OK) {
        state.SkipWithError("job not made");
    } else {
        for (int id = 1; id < num_dml_table; id++)
            if (dml_table[id].type == DML_ENT_TYPE_LYR && !dml_table[id].temporary && VALID_ID(ENT_PARENT(id)) &&
                ENT_PARENT(ENT_PARENT(id)) == jobid && dml__f_lyr_read(id, 0) == E_OK)
                lyrs.push_back(id);
        if ((int)lyrs.size() != SAVE_LAYERS)
            state.SkipWithError("layers not read");
    }
    if ((int)lyrs.size() == SAVE_LAYERS) {
        for (auto _ : state) {
            state.PauseTiming();
            for (int id : lyrs)
                dml__data_mark_changed(id);
            state.ResumeTiming();
            if (iol__corsane_save_job(jobid, quiet_msg, 0) != E_OK) {
                state.SkipWithError("save failed");
                break;
            }
        }
    }
    if (jobid != NULL_DID)
        dml__data_delete_no_record(jobid);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_job_save_3_layers_200k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
