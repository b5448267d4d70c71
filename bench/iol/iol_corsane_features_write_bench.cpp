/* Writing the features file of a layer of 100,000 lines and pads on a few
 * round symbols, through the buffered output and the temporary file. The
 * benchmark makes its own job and removes it when it ends. */
#include "iol.h"

#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Installed as the writer's message routine by write_job; it ignores its arguments and always
// reports E_OK.
int quiet_msg(int, const char *)
{
    return E_OK;
}

// Returned through the "login_name" data hook that write_job sets.
const char *bench_login()
{
    return "bench";
}

// Each failed creation step returns early and leaves lyr at NULL_DID, which is what the benchmark
// tests before running.
struct write_job {
    int job = NULL_DID, lyr = NULL_DID;
    std::string dir;
    std::vector<iol_fsym_struc> syms;

    write_job()
    {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/jox-bench-XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        dml_data_hook hook = {"login_name", (void *)bench_login};
        dml__data_set_hooks(&hook, 1);
        iol__corsane_set_msg_rtn(quiet_msg, 0);
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        if (dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &job) != E_OK)
            return;
        int atrid = NULL_DID, stp = NULL_DID;
        if (dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &atrid) != E_OK)
            return;
        dml_data_arg t = DML_ARG("job_atrid", atrid);
        dml__data_set(job, &t, 1);
        if (dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp) != E_OK ||
            dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &lyr) != E_OK)
            return;
        // Room for all 100,000 features is reserved before they are added one at a time below.
        dml__f_lyr_alloc(lyr, 100000);
        for (int i = 0; i < 100000; i++) {
            dml_f_struc f;
            std::memset(&f, 0, sizeof f);
            // Even i make lines and odd i make pads, 50,000 of each.
            F_SET_TYPE(&f, i % 2 ? DML_F_TYPE_PAD : DML_F_TYPE_LINE);
            F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
            // i % 8 gives eight sizes, from 10160*5 to 10160*12; for example, i = 3 is a pad with
            // symbol 81280 at (3810, 7620).
            f.sym = 10160 * (5 + i % 8);
            f.ind = -1;
            if (i % 2)
                f.f.pad = {i * 1270, i * 2540};
            else
                f.f.line = {i * 1270, 0, i * 1270 + 508000, 254000};
            int ind = -1;
            dml__f_add_raw(lyr, &f, &ind);
        }
        // These are the same eight sizes in the same order, so every feature's symbol appears in
        // syms.
        for (int k = 0; k < 8; k++)
            syms.push_back({DML_F_SYM_ROUND, 10160 * (5 + k)});
    }
    ~write_job()
    {
        if (job != NULL_DID)
            dml__data_delete_no_record(job);
        std::error_code ec;
        // dir stays empty when mkdtemp failed, so nothing is removed in that case.
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
};

void BM_features_write_100000(benchmark::State &state)
{
    write_job j;
    if (j.lyr == NULL_DID) {
        state.SkipWithError("fixture not made");
        return;
    }
    // Every iteration writes to this same path and replaces the previous file.
    std::string path = j.dir + "/features";
    for (auto _ : state) {
        int status = iol__corsane_write_features(path.c_str(), j.lyr, j.syms.data(), (int)j.syms.size());
        if (status != E_OK)
            state.SkipWithError("writing failed");
    }
}
BENCHMARK(BM_features_write_100000)->Unit(benchmark::kMillisecond);

} // namespace
