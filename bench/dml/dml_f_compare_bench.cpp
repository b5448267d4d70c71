/* Comparison of two equal layers of 100,000 mixed features (pads, lines,
 * arcs) against one plain walk of a layer with dml__f_next. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Each of the two layers holds this many features.
const int CMP_N = 100000;

// Holds the ids of the two layers being compared.
struct cmp_layers {
    int lyr1 = NULL_DID, lyr2 = NULL_DID;
};

// Gives the same feature for the same i, placed 300 to a row and 25400 apart. i % 4 picks pad,
// pad, line, arc, so the set is 50,000 pads, 25,000 lines and 25,000 arcs.
dml_f_struc cmp_feature(int i)
{
    int x = (i % 300) * 25400, y = (i / 300) * 25400;
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    switch (i % 4) {
    case 0:
    case 1:
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 2540;
        f.f.pad = {x, y};
        break;
    case 2:
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 1016;
        // Each line runs from the grid point to (x + 10000, y + 7000).
        f.f.line = {x, y, x + 10000, y + 7000};
        break;
    default:
        F_SET_TYPE(&f, DML_F_TYPE_ARC);
        f.sym = 1016;
        // The arc fields take the values (x + 5000, y), (x, y + 5000) and (x, y), all built from
        // the grid point.
        f.f.arc = {x + 5000, y, x, y + 5000, x, y};
        break;
    }
    return f;
}

// Builds both layers once and caches them in a static. Because cmp_feature gives the same feature
// for each i, the layers come out equal.
cmp_layers &cmp_get_layers()
{
    static cmp_layers c;
    if (c.lyr1 != NULL_DID)
        return c;
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int job = NULL_DID, attr = NULL_DID, stp = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "cmpbench", ROOT_ID, 0, &job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp);
    dml__data_create(DML_ENT_TYPE_LYR, "l1", stp, 0, &c.lyr1);
    dml__data_create(DML_ENT_TYPE_LYR, "l2", stp, 0, &c.lyr2);
    for (int id : {c.lyr1, c.lyr2}) {
        dml_table[id].is_read = 1;
        dml__f_reserve(id, CMP_N);
        for (int i = 0; i < CMP_N; i++) {
            dml_f_struc f = cmp_feature(i);
            dml__f_add_raw(id, &f, nullptr);
        }
    }
    return c;
}

} // namespace

static void BM_dml_f_lyr_compare_trans(benchmark::State &state)
{
    cmp_layers &c = cmp_get_layers();
    for (auto _ : state) {
        int eq = 0;
        // A result of eq = 0 marks the run as failed, since the layers are built equal.
        dml__f_lyr_compare_trans(c.lyr1, c.lyr2, nullptr, nullptr, &eq);
        if (!eq)
            state.SkipWithError("layers differ");
        benchmark::DoNotOptimize(eq);
    }
    state.SetItemsProcessed(state.iterations() * CMP_N);
}
BENCHMARK(BM_dml_f_lyr_compare_trans)->Unit(benchmark::kMillisecond);

static void BM_dml_f_compare_next_walk(benchmark::State &state)
{
    cmp_layers &c = cmp_get_layers();
    for (auto _ : state) {
        int cnum = 0;
        long long n = 0;
        dml_f_struc f;
        // dml__f_next copies each live feature into f, and each copy is freed before the next
        // call.
        while (dml__f_next(c.lyr1, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
            n++;
            dml__f_arr_free(&f, 1);
        }
        benchmark::DoNotOptimize(n);
    }
    // Items are counted per feature of one layer, matching the comparison benchmark's count.
    state.SetItemsProcessed(state.iterations() * CMP_N);
}
BENCHMARK(BM_dml_f_compare_next_walk)->Unit(benchmark::kMillisecond);
