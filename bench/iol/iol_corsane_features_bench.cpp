/* Reading a generated features file of 1,000,000 records of mixed kinds
 * (lines, pads, arcs, small surfaces, texts, some with attributes) into a
 * layer, beside a plain line count of the same file as the I/O floor. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

const int RECORDS = 1000000;

/* A job with one step, a font and a scratch folder holding the file. */
struct features_job {
    int job = NULL_DID, stp = NULL_DID;
    std::string dir, path;
    int lines = 0;

    features_job()
    {
        char tmpl[] = "/tmp/jox_bench_XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        path = dir + "/features";
        write_file();
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        if (dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &job) != E_OK)
            return;
        dml_data_arg d = DML_ARG("dir_path", dir.c_str());
        dml__data_set(job, &d, 1);
        int atrid = NULL_DID, fnt = NULL_DID;
        dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &atrid);
        dml_data_arg t = DML_ARG("job_atrid", atrid);
        dml__data_set(job, &t, 1);
        dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt);
        ((dml_fnt_struc *)ENT_PTR(fnt).any)->fnt_xsize = 1016000;
        ((dml_fnt_struc *)ENT_PTR(fnt).any)->fnt_ysize = 1016000;
        dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp);
    }
    ~features_job()
    {
        if (job != NULL_DID)
            dml__data_delete_no_record(job);
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }

    void write_file()
    {
        FILE *fp = std::fopen(path.c_str(), "w");
        if (!fp)
            return;
        std::fprintf(fp, "U I\nF %d\n$0 r10\n$1 s20\n$2 r5.5\n@0 .smd\n&0 net1\n", RECORDS);
        lines = 7;
        for (int i = 0; i < RECORDS; i++) {
            double x = (i % 1000) * 0.01, y = (i / 1000) * 0.01;
            switch (i % 10) {
            case 0: case 1: case 2: case 3:
                std::fprintf(fp, "L %.3f %.3f %.3f %.3f %d P 0\n", x, y, x + 0.05, y, i % 3);
                lines++;
                break;
            case 4: case 5: case 6:
                std::fprintf(fp, "P %.3f %.3f %d P 0 %d;0\n", x, y, i % 3, i % 8);
                lines++;
                break;
            case 7:
                std::fprintf(fp, "A %.3f %.3f %.3f %.3f %.3f %.3f 0 P 0 Y\n", x + 0.01, y, x - 0.01, y, x,
                             y);
                lines++;
                break;
            case 8:
                std::fprintf(fp, "S P 0\nOB %.3f %.3f I\nOS %.3f %.3f\nOS %.3f %.3f\nOS %.3f %.3f\nOE\nSE\n",
                             x, y, x + 0.004, y, x + 0.004, y + 0.004, x, y);
                lines += 7;
                break;
            default:
                std::fprintf(fp, "T %.3f %.3f standard P 0 0.05 0.06 1 'R%d' 0;0\n", x, y, i);
                lines++;
                break;
            }
        }
        std::fclose(fp);
    }
};

features_job &job()
{
    static features_job j;
    return j;
}

void BM_features_read_1m_records(benchmark::State &state)
{
    features_job &j = job();
    for (auto _ : state) {
        int lyr = NULL_DID;
        if (dml__data_create(DML_ENT_TYPE_LYR, "top", j.stp, 0, &lyr) != E_OK) {
            state.SkipWithError("layer not created");
            return;
        }
        if (iol__corsane_read_features(j.path.c_str(), lyr) != E_OK) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(ENT_PTR(lyr).lyr->num_f);
        state.PauseTiming();
        dml__data_delete_no_record(lyr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
    state.SetBytesProcessed(state.iterations() * (int64_t)std::filesystem::file_size(j.path));
}
BENCHMARK(BM_features_read_1m_records)->Unit(benchmark::kMillisecond);

/* The floor: reading the same file line by line and counting lines. */
void BM_features_line_count(benchmark::State &state)
{
    features_job &j = job();
    for (auto _ : state) {
        FILE *fp = std::fopen(j.path.c_str(), "r");
        if (!fp) {
            state.SkipWithError("file missing");
            return;
        }
        char *line = nullptr;
        size_t cap = 0;
        int n = 0;
        while (getline(&line, &cap, fp) >= 0)
            n++;
        std::free(line);
        std::fclose(fp);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
    state.SetBytesProcessed(state.iterations() * (int64_t)std::filesystem::file_size(j.path));
}
BENCHMARK(BM_features_line_count)->Unit(benchmark::kMillisecond);

} // namespace
