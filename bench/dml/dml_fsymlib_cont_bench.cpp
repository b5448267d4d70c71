/* Drawing the plain standard families as a symbol's first use does: every
 * family's features into a fresh symbol layer and its outline, per second. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int MIL = DML_UNITS_PER_MIL;

// Pairs a builder routine with the record it is given.
struct bench_family {
    dml_fsymlib_build_rtn build;
    sym_struc struc;
};

// Zeroes the whole record, then copies words into u.w in order, so unlisted words stay zero. The
// caller must not pass more words than u.w holds.
sym_struc bench_struc(int type, std::vector<int32_t> words)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = type;
    for (size_t i = 0; i < words.size(); i++)
        s.u.w[i] = words[i];
    return s;
}

// Fifteen families, each with a fixed record; for example, the rectangle gets words 40 × MIL and
// 20 × MIL.
std::vector<bench_family> bench_families()
{
    return {
        {dml__fsymlib_build_rect, bench_struc(DML_FSYMLIB_TYPE_RECT, {40 * MIL, 20 * MIL})},
        {dml__fsymlib_build_rect_r, bench_struc(DML_FSYMLIB_TYPE_RECT_R, {40 * MIL, 20 * MIL, 4 * MIL, 1, 0, 1, 0})},
        {dml__fsymlib_build_rect_c, bench_struc(DML_FSYMLIB_TYPE_RECT_C, {40 * MIL, 20 * MIL, 5 * MIL, 0, 1, 0, 0})},
        {dml__fsymlib_build_oval, bench_struc(DML_FSYMLIB_TYPE_OVAL, {60 * MIL, 20 * MIL})},
        {dml__fsymlib_build_diamond, bench_struc(DML_FSYMLIB_TYPE_DIAMOND, {40 * MIL, 20 * MIL})},
        {dml__fsymlib_build_octagon, bench_struc(DML_FSYMLIB_TYPE_OCTAGON, {30 * MIL, 20 * MIL, 5 * MIL})},
        {dml__fsymlib_build_hexagon_l, bench_struc(DML_FSYMLIB_TYPE_HEXAGON_L, {40 * MIL, 20 * MIL, 10 * MIL})},
        {dml__fsymlib_build_hexagon_s, bench_struc(DML_FSYMLIB_TYPE_HEXAGON_S, {20 * MIL, 40 * MIL, 10 * MIL})},
        {dml__fsymlib_build_bfr, bench_struc(DML_FSYMLIB_TYPE_BFR, {20 * MIL})},
        {dml__fsymlib_build_bfs, bench_struc(DML_FSYMLIB_TYPE_BFS, {20 * MIL})},
        {dml__fsymlib_build_triangle, bench_struc(DML_FSYMLIB_TYPE_TRIANGLE, {20 * MIL, 30 * MIL})},
        {dml__fsymlib_build_oval_h, bench_struc(DML_FSYMLIB_TYPE_OVAL_H, {40 * MIL, 20 * MIL})},
        {dml__fsymlib_build_ellipse, bench_struc(DML_FSYMLIB_TYPE_ELLIPSE, {50 * MIL, 20 * MIL})},
        {dml__fsymlib_build_morie, bench_struc(DML_FSYMLIB_TYPE_MORIE, {10 * MIL, 5 * MIL, 3, 4 * MIL, 80 * MIL, 30})},
        {dml__fsymlib_build_hole, bench_struc(DML_FSYMLIB_TYPE_HOLE, {30 * MIL})},
    };
}

// Sets viewer mode and makes a job whose attribute entity is set as job_atrid.
int bench_make_job()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    int job = NULL_DID, attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "symbench", ROOT_ID, 0, &job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(job, &a, 1);
    return job;
}

} // namespace

static void BM_dml_fsymlib_draw_every_plain_family(benchmark::State &state)
{
    // The family list is built once, outside the timed loop.
    const std::vector<bench_family> families = bench_families();
    int job = bench_make_job();
    for (auto _ : state) {
        for (const bench_family &f : families) {
            int sym = NULL_DID, lyr = NULL_DID;
            // Each family gets a new symbol and layer on every iteration. The symbol is deleted
            // afterwards so symbols do not pile up in the job.
            dml__data_create(DML_ENT_TYPE_SYM, "drawn", job, 1, &sym);
            dml__data_create(DML_ENT_TYPE_LYR, "drawn", sym, 1, &lyr);
            // Each builder is called twice: once in features mode into the layer, then in outline
            // mode with layer -1, returning an outline through cont, which is freed when present.
            f.build(lyr, &f.struc, DML_FSYMLIB_MODE_FEATURES, nullptr);
            mat_cont_struc *cont = nullptr;
            f.build(-1, &f.struc, DML_FSYMLIB_MODE_CONT, &cont);
            benchmark::DoNotOptimize(cont);
            if (cont)
                mat__cont_free(cont);
            dml__data_delete_no_record(sym);
        }
    }
    // Counts one item per family drawn, 15 per iteration.
    state.SetItemsProcessed(state.iterations() * (int64_t)families.size());
    dml__data_delete_no_record(job);
}
BENCHMARK(BM_dml_fsymlib_draw_every_plain_family)->Unit(benchmark::kMillisecond);
