/* Saving a job of one step of three layers of 200,000 lines and pads each,
 * every layer changed, through the job save (temporary files, companions,
 * the folders synced). Wall time: the save waits for the disk. The
 * benchmark makes its own job in a scratch folder and removes both at the
 * end. */
#include "iol.h"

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

bool write_text(const std::filesystem::path &path, const std::string &text)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE *fp = std::fopen(path.c_str(), "w");
    if (!fp)
        return false;
    std::fputs(text.c_str(), fp);
    return std::fclose(fp) == 0;
}

/* The job folder: one step, SAVE_LAYERS signal layers of SAVE_RECORDS
 * lines and pads. */
bool write_save_job(const std::filesystem::path &root)
{
    std::string matrix = "STEP {\n    COL=1\n    NAME=PCB\n}\n\n";
    for (int l = 1; l <= SAVE_LAYERS; l++)
        matrix += "LAYER {\n    ROW=" + std::to_string(l) + "\n    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=L" +
                  std::to_string(l) +
                  "\n    POLARITY=POSITIVE\n    START_NAME=\n    END_NAME=\n    OLD_NAME=\n    ADD_TYPE=\n"
                  "    COLOR=0\n}\n\n";
    if (!write_text(root / "matrix" / "matrix", matrix) ||
        !write_text(root / "misc" / "info", "JOB_NAME=savejob\nHXT_VERSION_MAJOR=7\nHXT_VERSION_MINOR=0\n") ||
        !write_text(root / "steps" / "pcb" / "stephdr", "X_DATUM=0\nY_DATUM=0\nX_ORIGIN=0\nY_ORIGIN=0\n"))
        return false;
    for (int l = 1; l <= SAVE_LAYERS; l++) {
        std::filesystem::path dir = root / "steps" / "pcb" / "layers" / ("l" + std::to_string(l));
        std::filesystem::create_directories(dir);
        FILE *fp = std::fopen((dir / "features").c_str(), "w");
        if (!fp)
            return false;
        std::fprintf(fp, "U I\nF %d\n$0 r10\n$1 s20\n", SAVE_RECORDS);
        for (int i = 0; i < SAVE_RECORDS; i++) {
            double x = (i % 1000) * 0.01, y = (i / 1000) * 0.01;
            if (i % 2)
                std::fprintf(fp, "P %.3f %.3f 1 P 0 8 0\n", x, y);
            else
                std::fprintf(fp, "L %.3f %.3f %.3f %.3f 0 P 0\n", x, y, x + 0.05, y);
        }
        if (std::fclose(fp) != 0)
            return false;
    }
    return true;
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
    if (!write_save_job(root) ||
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
