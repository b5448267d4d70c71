/* Operations on the selection on a generated layer of 1,000,000 pads (a
 * 1000 x 1000 grid), all selected: the operation driver moving them
 * (edt__fselect_apply, operation 2: its undo step with the layer's
 * snapshot, progress frame and marks) beside a bare dml__fglobal_transform
 * of the same selected features by the same offset, in the same run, the
 * driver's run undone (and checked) outside the timing; the ratio is
 * reported. And the
 * reference test "touch" of 10,000 target pads against 1,000 reference pads
 * through the references' bucket index (edt__ffilter_ref_hit) beside a
 * pairwise scan of every target against every reference; the hit counts
 * are compared (a difference aborts). */
#include "edt_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

const int BENCH_N = 1000000;
const int BENCH_PITCH = 25400;
const int REF_TARGETS = 10000;
const int REF_REFS = 1000;

struct bench_setup {
    int lyr = NULL_DID, targets = NULL_DID, refs = NULL_DID, edt_num = -1, index = -1;
    edt_ochk_struc ochk{};
};

dml_f_struc pad(int x, int y, int sym)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    f.sym = sym;
    f.f.pad = {x, y};
    return f;
}

// Lays n pads row by row, cols to a row, at pitch apart, both coordinates moved by shift; for
// example i = 123 with cols = 100 and pitch 25400 gives x = 23 * 25400 + shift, y = 1 * 25400 +
// shift. The layer is marked read and filled through one read session begun before and ended after
// the adds.
int make_layer(int stp, const char *name, int n, int pitch, int cols, int sym, int shift)
{
    int lyr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_LYR, name, stp, 0, &lyr);
    dml_table[lyr].is_read = 1;
    dml_f_read_struc rd;
    dml__f_read_begin(lyr, &rd);
    for (int i = 0; i < n; i++) {
        dml_f_struc f = pad((i % cols) * pitch + shift, (i / cols) * pitch + shift, sym);
        dml__f_read_add(&rd, &f, nullptr);
    }
    dml__f_read_end(&rd);
    return lyr;
}

// The first call builds everything; every later call returns the same static record, with lyr as
// the guard.
bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.lyr != NULL_DID)
        return b;
    edt_bench_qt_start();
    const int stp = edt_bench_job_step("fselbench", "pcb");
    b.lyr = make_layer(stp, "top", BENCH_N, BENCH_PITCH, 1000, 12700, 0);
    b.targets = make_layer(stp, "targets", REF_TARGETS, BENCH_PITCH, 100, 12700, 0);
    // Ten columns at ten times the pitch span the same width as the targets' hundred columns (10 *
    // 254000 = 100 * 25400), and the quarter-pitch shift puts each reference off the targets' grid
    // points, so whether a target touches depends on the pad shapes.
    b.refs = make_layer(stp, "refs", REF_REFS, 10 * BENCH_PITCH, 10, 12700, BENCH_PITCH / 4);
    edt__data_open(stp, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    edt_struc *edt = edt__data_rec(b.edt_num);
    if (!edt) {
        std::fprintf(stderr, "no editor\n");
        std::abort();
    }
    /* an editor without window has no filters, selection or popups record */
    if (!edt->sel_opts)
        edt__ffilter_init(b.edt_num);
    edt__fselect_init(b.edt_num);
    edt__fselect_g_init(b.edt_num);
    for (int id : {b.lyr, b.targets, b.refs})
        if (edt__lyr_table_index(edt, id) < 0)
            edt__lyr_add(b.edt_num, id, 1);
    edt->max_disp_lyrs = 4;
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        edt->disp_lyr[s] = NULL_DID;
    edt->disp_lyr[0] = b.lyr;
    edt->work_lyr = b.lyr;
    // ochk lives in the static setup, so the pointer the editor keeps stays valid for the whole
    // program.
    edt->ochk = &b.ochk;
    // Only the million-pad layer is marked affected, so the driver's move leaves the target and
    // reference layers where they are.
    for (int i = 0; i < edt->num_lyrs; i++)
        edt__lyr_set_affected(b.edt_num, edt->lyrs[i].lyrid, edt->lyrs[i].lyrid == b.lyr, 0);
    for (int i = 0; i < BENCH_N; i++)
        dml__f_select(b.lyr, i, 1);
    const gen_2d_param_struc param = {30, 30, 10000, 30};
    // Each reference's box, widened by one unit on every side, goes into the index shifted right
    // by 16 bits and tagged with the reference's number; for example a box from 70000 to 90000
    // enters as 69999 >> 16 = 1 to 90001 >> 16 = 1. The index is sorted once all are added.
    gen__2d_create(nullptr, 0, &param, &b.index);
    for (int i = 0; i < REF_REFS; i++) {
        dml_f_struc f{};
        dml__f_get(b.refs, i, &f, __FILE__, __LINE__);
        mat_limits_struc l;
        dml__f_limits(&f, &l);
        gen__2d_add(b.index, (l.x_min - 1) >> 16, (l.y_min - 1) >> 16, (l.x_max + 1) >> 16, (l.y_max + 1) >> 16, i);
        dml__f_arr_free(&f, 1);
    }
    gen__2d_sort(b.index, 0);
    return b;
}

double secs(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

// The driver and the bare transform are timed separately with the steady clock and summed over the
// iterations; the counters divide by the iteration count.
static void BM_edt_fselect_apply_move_vs_transform(benchmark::State &state)
{
    bench_setup &b = bench_get();
    double t_apply = 0, t_bare = 0;
    for (auto _ : state) {
        fselect fs{};
        fs.op = 2;
        fs.u.move.dx = 1000;
        // The selection is cleared and all pads selected again, so each run starts from the same
        // state whatever the previous iteration left.
        edt__fselect_clear(b.edt_num, NULL_DID, 0, 1);
        for (int i = 0; i < BENCH_N; i++)
            dml__f_select(b.lyr, i, 1);
        edt_struc *edt = edt__data_rec(b.edt_num);
        edt->sel_opts->clear_mode = FFILTER_SEL_CLEAR_NONE;
        auto t0 = std::chrono::steady_clock::now();
        if (edt__fselect_apply(b.edt_num, &fs) != E_OK) {
            std::fprintf(stderr, "the driver failed\n");
            std::abort();
        }
        t_apply += secs(t0);
        state.PauseTiming();
        int oldest = -1, newest = -1, done = 0;
        // The newest undo step, the one the driver just recorded, is undone outside the timing.
        dml__data_undo_range(b.edt_num, &oldest, &newest);
        dml__data_undo(b.edt_num, newest, nullptr, &done);
        /* the undo gives every pad its place back; the undone layer has
         * no selection, so the bare transform gets the same one again */
        for (int i = 0; i < BENCH_N; i += 997) {
            dml_f_struc f{};
            dml__f_get(b.lyr, i, &f, __FILE__, __LINE__);
            if (f.f.pad.x != (i % 1000) * BENCH_PITCH || f.f.pad.y != (i / 1000) * BENCH_PITCH) {
                std::fprintf(stderr, "pad %d not restored\n", i);
                std::abort();
            }
        }
        for (int i = 0; i < BENCH_N; i++)
            dml__f_select(b.lyr, i, 1);
        state.ResumeTiming();
        // The same offset as the driver's dx, so both sides do the same move.
        mat_trans_struc t{};
        t.offset.x = 1000;
        int n = 0;
        t0 = std::chrono::steady_clock::now();
        dml__fglobal_transform(b.lyr, 1, nullptr, &t, &n, nullptr);
        t_bare += secs(t0);
        if (n != BENCH_N) {
            std::fprintf(stderr, "the bare transform moved %d pads\n", n);
            std::abort();
        }
        // Moving back by the opposite offset puts the pads at their grid places again for the next
        // iteration's undo check; this step runs in the benchmark's own timing but is not added to
        // t_bare.
        t.offset.x = -1000;
        dml__fglobal_transform(b.lyr, 1, nullptr, &t, &n, nullptr);
    }
    state.counters["driver_s"] = t_apply / (double)state.iterations();
    state.counters["transform_s"] = t_bare / (double)state.iterations();
    state.counters["ratio"] = t_bare > 0 ? t_apply / t_bare : 0;
}
BENCHMARK(BM_edt_fselect_apply_move_vs_transform)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_edt_ffilter_ref_touch_vs_pairwise(benchmark::State &state)
{
    bench_setup &b = bench_get();
    double t_index = 0, t_pair = 0;
    const int refs[1] = {b.refs};
    for (auto _ : state) {
        int hits = 0, pair_hits = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < REF_TARGETS; i++) {
            dml_f_struc f{};
            dml__f_get(b.targets, i, &f, __FILE__, __LINE__);
            int hit = 0;
            // hit is added as a count, so hits is the number of targets touching at least one
            // reference.
            edt__ffilter_ref_hit(b.targets, &f, b.index, 0, refs, 1, &hit);
            hits += hit;
            dml__f_arr_free(&f, 1);
        }
        t_index += secs(t0);
        t0 = std::chrono::steady_clock::now();
        // The pairwise pass fetches and converts every reference again for each target and stops
        // at the first intersection, so pair_hits counts targets in the same way as hits.
        for (int i = 0; i < REF_TARGETS; i++) {
            dml_f_struc f{};
            dml__f_get(b.targets, i, &f, __FILE__, __LINE__);
            mat_shape_struc s1{};
            dml__f_to_shape(&f, 0, &s1);
            for (int r = 0; r < REF_REFS; r++) {
                dml_f_struc g{};
                dml__f_get(b.refs, r, &g, __FILE__, __LINE__);
                mat_shape_struc s2{};
                dml__f_to_shape(&g, 0, &s2);
                mat_dist_struc d{};
                mat__dist_shapes(&s1, &s2, &d, DIST_MODE_INT_ONLY);
                dml__f_arr_free(&g, 1);
                if (d.intersect) {
                    pair_hits++;
                    break;
                }
            }
            dml__f_arr_free(&f, 1);
        }
        t_pair += secs(t0);
        if (hits != pair_hits) {
            std::fprintf(stderr, "touch counts differ: %d %d\n", hits, pair_hits);
            std::abort();
        }
    }
    state.counters["index_s"] = t_index / (double)state.iterations();
    state.counters["pairwise_s"] = t_pair / (double)state.iterations();
    state.counters["ratio"] = t_index > 0 ? t_pair / t_index : 0;
}
BENCHMARK(BM_edt_ffilter_ref_touch_vs_pairwise)->Unit(benchmark::kMillisecond)->Iterations(1);
