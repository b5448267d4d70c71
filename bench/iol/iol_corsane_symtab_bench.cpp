/* The symbol table of a layer using 10,000 user symbols, half of them
 * derived (resized and rotated) from the other half, numbered and written.
 * The benchmark makes its own job and removes it when it ends. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// job stays NULL_DID only when the job itself cannot be created, and that is the case the
// benchmark skips on.
struct symtab_job {
    int job = NULL_DID;
    std::vector<iol_fsym_struc> syms;

    symtab_job()
    {
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        if (dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &job) != E_OK)
            return;
        int atrid = NULL_DID;
        if (dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &atrid) != E_OK)
            return;
        dml_data_arg t = DML_ARG("job_atrid", atrid);
        dml__data_set(job, &t, 1);
        // Two halves of 5000 give 10,000 symbols in syms.
        const int half = 5000;
        std::vector<int> base(half);
        for (int i = 0; i < half; i++) {
            std::string name = "pad_a" + std::to_string(i);
            dml__fsym_create(job, name.c_str(), &base[i], 0);
            syms.push_back({DML_F_SYM_SPECIAL, base[i]});
        }
        for (int i = 0; i < half; i++) {
            std::string name = "pad_b" + std::to_string(i);
            int lyr = NULL_DID;
            // The returned id is treated as a layer whose parent is a step; that step's dependency
            // fields make this symbol derived from a base one.
            dml__fsym_create(job, name.c_str(), &lyr, 0);
            dml_stp_struc *s = ENT_PTR(ENT_PARENT(lyr)).stp;
            // Because 7 and 5000 share no factor, i -> 7i mod 5000 uses every base exactly once;
            // for example, i = 715 gives 5005 % 5000 = 5.
            s->dep_orig_id = base[(i * 7) % half];
            s->dep_orig_type = DML_F_SYM_SPECIAL;
            s->dep_resize = 2540;
            // The rotation cycles through 0, 90, 180 and 270 as i increases.
            s->dep_rotation = 90.0 * (i % 4);
            syms.push_back({DML_F_SYM_SPECIAL, lyr});
        }
    }
    ~symtab_job()
    {
        if (job != NULL_DID)
            dml__data_delete_no_record(job);
    }
};

void BM_sym_table_10000_half_derived(benchmark::State &state)
{
    symtab_job j;
    if (j.job == NULL_DID) {
        state.SkipWithError("fixture not made");
        return;
    }
    // Output goes to /dev/null, so no disk writes enter the timing.
    FILE *fp = std::fopen("/dev/null", "w");
    // Because out is static, it starts zeroed, and only fp and size are set here.
    static iol_out_struc out;
    out.fp = fp;
    for (auto _ : state) {
        // Resetting size on each pass starts every table write from an empty count.
        out.size = 0;
        iol_fsym_ex_struc *ex = nullptr;
        int status = iol__corsane_write_sym_table(j.syms.data(), (int)j.syms.size(), 0, &out, &ex);
        if (status != E_OK)
            state.SkipWithError("symbol table failed");
        benchmark::DoNotOptimize(ex);
        // When the writer sets ex, it is freed on each pass so that allocations do not pile up
        // across iterations.
        if (ex)
            gen__mem_free(ex, 1, __FILE__, __LINE__);
    }
    std::fclose(fp);
}
BENCHMARK(BM_sym_table_10000_half_derived)->Unit(benchmark::kMillisecond);

} // namespace
