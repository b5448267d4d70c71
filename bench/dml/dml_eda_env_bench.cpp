/* Package envelopes: the envelopes of 1,000 packages of 16 pins (two rows
 * of 8 beside a rectangular body) beside the bounding boxes of the same
 * packages. */
#include "csn.h"
#include "dml.h"

#include <benchmark/benchmark.h>

namespace {

// Holds the ids of the job, the step and the EDA entity; no layer is needed here.
struct bench_env {
    int job = NULL_DID, stp = NULL_DID, edaid = NULL_DID;
};

// Returns a rectangle shape at (x, y) of width w and height h, with every other field zeroed.
mat_shape_struc bench_rect(int x, int y, int w, int h)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{x, y}, w, h};
    return s;
}

/* 1,000 packages: a body 5 mm by 4 mm, 8 gull-wing pins above and below
 * it, 1.27 mm apart (units of 10,160,000 to the inch). */
bench_env bench_make_pkgs()
{
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    bench_env b;
    int attr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_JOB, "envbench", ROOT_ID, 0, &b.job);
    dml__data_create(DML_ENT_TYPE_ATR, "attr", b.job, 0, &attr);
    dml_data_arg a = DML_ARG("job_atrid", attr);
    dml__data_set(b.job, &a, 1);
    dml__data_create(DML_ENT_TYPE_STP, "pcb", b.job, 0, &b.stp);
    dml__data_create(DML_ENT_TYPE_EDA, "eda", b.stp, 0, &b.edaid);
    // mm is 400,000 units and pitch is 508,000 units, which is 1.27 mm.
    const int mm = 400000, pitch = 508000;
    for (int k = 0; k < 1000; k++) {
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        dml__eda_add_pkg(b.edaid, &pkg, &num, 0);
        pkg->outline = bench_rect(0, 0, 5 * mm, 4 * mm);
        for (int side = 0; side < 2; side++)
            for (int i = 0; i < 8; i++) {
                dml_eda_pin_struc *pin = nullptr;
                dml__eda_add_pin(b.edaid, num, &pin, nullptr);
                // Pin x = mm/4 + i·pitch, so i = 0 gives 100,000 and i = 7 gives 3,656,000. The
                // bottom row sits at y = −400,000 and the top row at y = 1,600,000 − 80,000 =
                // 1,520,000.
                int x = mm / 4 + i * pitch, y = side == 0 ? -mm : 4 * mm - mm / 5;
                // The pin width is mm/5 + k % 7, that is 80,000 to 80,006, so packages in a run of
                // seven differ in pin width. The pin height is 480,000.
                pin->shape = bench_rect(x, y, mm / 5 + k % 7, mm + mm / 5);
                // Each pin's point is its rectangle's point moved by (40,000, 240,000).
                pin->x = x + mm / 10;
                pin->y = y + mm * 6 / 10;
            }
    }
    // Limits are computed once, after all 1,000 packages exist and before either benchmark runs.
    dml__eda_calc_pkgs_limits(b.edaid);
    return b;
}

void BM_dml_eda_calc_pkgs_envelope_1000x16(benchmark::State &state)
{
    bench_env b = bench_make_pkgs();
    // The envelopes of all 1,000 packages are recomputed in every iteration, with the same
    // packages each time.
    for (auto _ : state)
        dml__eda_calc_pkgs_envelope(b.edaid);
    state.SetItemsProcessed(state.iterations() * 1000);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_eda_calc_pkgs_envelope_1000x16)->Unit(benchmark::kMillisecond);

void BM_dml_eda_pkg_bounding_box_1000x16(benchmark::State &state)
{
    bench_env b = bench_make_pkgs();
    dml_eda_struc *eda = DML_EDA_REC(b.edaid);
    for (auto _ : state)
        for (int k = 0; k < eda->num_pkgs; k++) {
            mat_shape_struc box;
            // Each package's box is computed on its own; the result is only consumed.
            dml__eda_pkg_bounding_box(&eda->pkgs[k], nullptr, &box);
            benchmark::DoNotOptimize(box);
        }
    state.SetItemsProcessed(state.iterations() * 1000);
    dml__data_delete_no_record(b.job);
}
BENCHMARK(BM_dml_eda_pkg_bounding_box_1000x16)->Unit(benchmark::kMillisecond);

} // namespace
