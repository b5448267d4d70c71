/* Saving a job of one step of three layers of 200,000 lines and pads each,
 * every layer changed. "unit:1": the job save as one unit (temporary files
 * and companions, one sync of the file system, the intent, the renames).
 * "unit:0": the same writers without the unit, each data file synced and
 * renamed into place and its companion written in place, as saves were
 * before the unit; the yardstick of the unit's cost, in the same run. Wall
 * time: the save waits for the disk; "syncs" counts the syncs of files,
 * folders and the file system of one save. The benchmark makes its own job
 * in a scratch folder (on the disk, not in a memory file system) and
 * removes both at the end. */
#include "iol.h"
#include "iol_bench_job.h"

#include "csn.h"
#include "dml.h"
#include "gen_fs_io.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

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

long num_syncs = 0;

int counting_sync(int fd)
{
    num_syncs++;
    return ::fsync(fd);
}

/* The save without the unit: the same writers under the job's write lock,
 * each file closed into place at once. */
int save_in_place(int jobid)
{
    char name[LEN_NAME + 1] = "";
    dml_data_arg nm = DML_ARG("name", name);
    int bad_id = NULL_DID, n = 0;
    if (dml__data_val(jobid, true, 1, false, &bad_id) != E_OK || dml__data_num_changed(jobid, &n) != E_OK ||
        dml__data_get(jobid, &nm, 1) != E_OK || iol__corsane_lock("w", name) != E_OK)
        return -1;
    int status = iol__corsane_save_ent(jobid);
    if (status == E_OK)
        status = iol__corsane_write_last_save(jobid);
    if (status == E_OK)
        status = iol__corsane_write_job_name(name);
    if (status == E_OK)
        status = iol__corsane_save_info(jobid);
    iol__corsane_unlock("w", name);
    return status;
}

/* Opens the job, reads its layers, then saves it with every layer changed
 * once per iteration; range 1 saves as one unit, 0 in place. */
void BM_job_save_3_layers_200k(benchmark::State &state)
{
    const bool unit = state.range(0) != 0;
    char tmpl[] = "/var/tmp/jox-bench-XXXXXX";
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
        gen_fs_io_struc io = {nullptr, counting_sync, nullptr, nullptr, nullptr};
        gen__fs_io_set(&io);
        num_syncs = 0;
        for (auto _ : state) {
            state.PauseTiming();
            for (int id : lyrs)
                dml__data_mark_changed(id);
            state.ResumeTiming();
            int status = unit ? iol__corsane_save_job(jobid, quiet_msg, 0) : save_in_place(jobid);
            if (status != E_OK) {
                state.SkipWithError("save failed");
                break;
            }
        }
        gen__fs_io_set(nullptr);
        state.counters["syncs"] = benchmark::Counter((double)num_syncs, benchmark::Counter::kAvgIterations);
    }
    if (jobid != NULL_DID)
        dml__data_delete_no_record(jobid);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_job_save_3_layers_200k)
    ->ArgName("unit")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace
