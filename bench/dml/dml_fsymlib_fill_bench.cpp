/* Standard-symbol tool fill: first fills of symbols of every family at three
 * sizes (their layers' caches emptied), the same again through the caches,
 * and building their outlines alone for comparison. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A local unit of 10160 per mil; the sizes below derive from it.
constexpr int MIL = 10160;

// syms[i] is the symbol made from recs[i], so the two vectors stay index-aligned. setup holds the
// fill limits.
struct fill_bench {
    int job = NULL_DID;
    std::vector<sym_struc> recs;
    std::vector<int> syms;
    dml_fill_setup setup{};
};

sym_struc bench_rec(int type, std::vector<int> w)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = type;
    for (size_t i = 0; i < w.size(); i++)
        s.u.w[i] = w[i];
    return s;
}

// Built once and kept static, with job != NULL_DID marking it built, so all three benchmarks share
// the same job, records, symbols and setup.
fill_bench &bench_setup()
{
    static fill_bench b;
    if (b.job != NULL_DID)
        return b;
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "bench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    // Round and square limits run from 10160 to 203200.
    b.setup.min_round = b.setup.min_square = 10160;
    b.setup.max_round = b.setup.max_square = 203200;
    /* every family at three sizes */
    for (int k = 1; k <= 3; k++) {
        // For example, k = 1 gives m = 25 × 10160 = 254,000 and q = 63,500; k = 3 gives m =
        // 762,000. The 30 families at 3 sizes make 90 records.
        int m = k * 25 * MIL, q = m / 4;
        using T = std::vector<int>;
        const std::pair<int, T> fams[] = {
            {DML_FSYMLIB_TYPE_ROUND, {m}},
            {DML_FSYMLIB_TYPE_SQUARE, {m}},
            {DML_FSYMLIB_TYPE_RECT, {2 * m, m}},
            {DML_FSYMLIB_TYPE_RECT_R, {2 * m, m, m / 5}},
            {DML_FSYMLIB_TYPE_RECT_C, {2 * m, m, m / 5}},
            {DML_FSYMLIB_TYPE_OVAL, {2 * m, m}},
            {DML_FSYMLIB_TYPE_DIAMOND, {2 * m, m}},
            {DML_FSYMLIB_TYPE_OCTAGON, {2 * m, m, q}},
            {DML_FSYMLIB_TYPE_DONUT_R, {2 * m, m}},
            {DML_FSYMLIB_TYPE_DONUT_S, {2 * m, m}},
            {DML_FSYMLIB_TYPE_DONUT_SR, {2 * m, m}},
            {DML_FSYMLIB_TYPE_DONUT_RS, {2 * m, m, m / 5}},
            {DML_FSYMLIB_TYPE_DONUT_RC, {2 * m, m, q}},
            {DML_FSYMLIB_TYPE_DONUT_RRC, {2 * m, m, q, m / 10}},
            {DML_FSYMLIB_TYPE_DONUT_O, {2 * m, m, q}},
            {DML_FSYMLIB_TYPE_HEXAGON_L, {2 * m, m, q}},
            {DML_FSYMLIB_TYPE_HEXAGON_S, {m, 2 * m, q}},
            {DML_FSYMLIB_TYPE_BFR, {m}},
            {DML_FSYMLIB_TYPE_BFS, {m}},
            {DML_FSYMLIB_TYPE_TRIANGLE, {2 * m, m}},
            {DML_FSYMLIB_TYPE_OVAL_H, {2 * m, m}},
            {DML_FSYMLIB_TYPE_THERMAL_R, {2 * m, m, 45, 4, q, 0}},
            {DML_FSYMLIB_TYPE_THERMAL_S, {2 * m, m, 45, 4, q, 1}},
            {DML_FSYMLIB_TYPE_THERMAL_SR, {2 * m, m, 45, 4, q}},
            {DML_FSYMLIB_TYPE_THERMAL_RC, {2 * m, m, 0, 4, q, q, 1}},
            {DML_FSYMLIB_TYPE_THERMAL_RS, {2 * m, m, m / 5, 0, 0, 0, 0, 45, 4, q}},
            {DML_FSYMLIB_TYPE_THERMAL_RRC, {2 * m, m, m / 10, 0, 0, 0, 0, 0, 4, q, q}},
            {DML_FSYMLIB_TYPE_THERMAL_O, {2 * m, m, 0, 4, q, q}},
            {DML_FSYMLIB_TYPE_ELLIPSE, {2 * m, m}},
            {DML_FSYMLIB_TYPE_MORIE, {m / 10, m / 10, 3, m / 10, 2 * m, 0}},
        };
        for (const auto &f : fams)
            b.recs.push_back(bench_rec(f.first, f.second));
    }
    for (sym_struc &s : b.recs) {
        int t = 0, sym = -1;
        // A failed symbol is reported on stderr but still pushed, so syms stays aligned with recs.
        int st = dml__fsymlib_struc_to_sym(b.job, &s, &t, &sym);
        if (st != E_OK)
            std::fprintf(stderr, "bench: symbol of family %d not made (%d)\n", s.type, st);
        b.syms.push_back(sym);
    }
    return b;
}

void BM_dml_fsymlib_fill_first(benchmark::State &state)
{
    fill_bench &b = bench_setup();
    int round = 0;
    for (auto _ : state) {
        // round 1 gives 203201 and round 2 gives 203200, so the limit changes on every iteration.
        b.setup.max_square = 203200 + (++round % 2); /* a limit other than the cache's */
        for (size_t i = 0; i < b.recs.size(); i++) {
            dml_f_struc *f = nullptr;
            int n = 0;
            int st = dml__fsymlib_fill_sym(b.job, &b.recs[i], b.syms[i], &b.setup, &f, &n);
            // A failed or empty fill marks the run as errored, though the loop goes on.
            if (st != E_OK || n == 0)
                state.SkipWithError("a fill failed");
            benchmark::DoNotOptimize(n);
        }
    }
    // setup is shared, so max_square is restored to 203200 for the benchmarks that follow.
    b.setup.max_square = 203200;
}
BENCHMARK(BM_dml_fsymlib_fill_first)->Unit(benchmark::kMillisecond);

void BM_dml_fsymlib_fill_cached(benchmark::State &state)
{
    fill_bench &b = bench_setup();
    // An untimed pass fills every record once before timing begins, so the timed fills repeat the
    // same inputs.
    for (size_t i = 0; i < b.recs.size(); i++) {
        dml_f_struc *f = nullptr;
        int n = 0;
        dml__fsymlib_fill_sym(b.job, &b.recs[i], b.syms[i], &b.setup, &f, &n);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < b.recs.size(); i++) {
            dml_f_struc *f = nullptr;
            int n = 0;
            dml__fsymlib_fill_sym(b.job, &b.recs[i], b.syms[i], &b.setup, &f, &n);
            benchmark::DoNotOptimize(n);
        }
    }
}
BENCHMARK(BM_dml_fsymlib_fill_cached)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void BM_dml_fsymlib_fill_outlines(benchmark::State &state)
{
    fill_bench &b = bench_setup();
    for (auto _ : state) {
        for (const sym_struc &s : b.recs) {
            mat_cont_struc *cont = nullptr;
            // The builder is looked up by type, and a type with none is skipped. The outline is
            // freed only when the build succeeds and returns one.
            dml_fsymlib_build_rtn build = dml__fsymlib_fill_builder(s.type);
            if (build && build(-1, &s, DML_FSYMLIB_MODE_CONT, &cont) == E_OK && cont)
                mat__cont_free(cont);
        }
    }
}
BENCHMARK(BM_dml_fsymlib_fill_outlines)->Unit(benchmark::kMillisecond);

} // namespace
