/* A paste of the selection buffer holding 100,000 pads into two affected
 * layers (edt__fselect_buffer_paste: its undo step with both layers'
 * snapshots, progress frame, copies through the offset and the marks)
 * beside two bare dml__fglobal_copy of the buffer into the same layers
 * through the same offset, in the same run; the paste is checked and
 * undone, the bare copies emptied, outside the timing. The ratio is
 * reported. */
#include "edt_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// 100,000 pads in rows of 1000 make 100 rows; the last pad, number 99999, sits at column 999 and
// row 99, which the place check in the loop relies on.
const int BUF_N = 100000;
const int PITCH = 25400;

struct bench_setup {
    int top = NULL_DID, l2 = NULL_DID, edt_num = -1;
    // ochk is kept in the static setup, so the pointer the editor holds stays valid for the
    // program's life.
    edt_ochk_struc ochk{};
};

// Creates an empty layer: marked read, with a read session begun and ended and no features added,
// so later counts start at zero.
int make_layer(int stp, const char *name)
{
    int lyr = NULL_DID;
    dml__data_create(DML_ENT_TYPE_LYR, name, stp, 0, &lyr);
    dml_table[lyr].is_read = 1;
    dml_f_read_struc rd;
    dml__f_read_begin(lyr, &rd);
    dml__f_read_end(&rd);
    return lyr;
}

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.top != NULL_DID)
        return b;
    edt_bench_qt_start();
    const int stp = edt_bench_job_step("fbufbench", "pcb");
    b.top = make_layer(stp, "top");
    b.l2 = make_layer(stp, "l2");
    edt__data_open(stp, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    edt_struc *edt = edt__data_rec(b.edt_num);
    if (!edt)
        fail("no editor");
    /* an editor without window has no filters, selection or popups record */
    if (!edt->sel_opts)
        edt__ffilter_init(b.edt_num);
    edt__fselect_init(b.edt_num);
    edt__fselect_g_init(b.edt_num);
    for (int id : {b.top, b.l2})
        if (edt__lyr_table_index(edt, id) < 0)
            edt__lyr_add(b.edt_num, id, 1);
    edt->max_disp_lyrs = 4;
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        edt->disp_lyr[s] = NULL_DID;
    edt->disp_lyr[0] = b.top;
    edt->disp_lyr[1] = b.l2;
    edt->work_lyr = b.top;
    edt->ochk = &b.ochk;
    // Every layer in the editor's table is marked affected, so the paste goes into both layers.
    for (int i = 0; i < edt->num_lyrs; i++)
        edt__lyr_set_affected(b.edt_num, edt->lyrs[i].lyrid, 1, 0);
    if (edt__fselect_buffer_init() != E_OK)
        fail("no buffer");
    // The buffer layer is filled once here with dml__f_add; each paste and copy reads from it and
    // never changes it.
    const int buf = edt__fselect_buffer_lyr();
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    f.ind = -1;
    F_SET_TYPE(&f, DML_F_TYPE_PAD);
    f.sym = 12700;
    for (int i = 0; i < BUF_N; i++) {
        f.f.pad = {(i % 1000) * PITCH, (i / 1000) * PITCH};
        int ind = -1;
        if (dml__f_add(buf, &f, &ind, nullptr) != E_OK)
            fail("the buffer takes no pad");
    }
    return b;
}

double secs(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The feature count of a layer, which the checks compare against BUF_N or zero.
int live(int lyr)
{
    int n = 0;
    dml__f_count(lyr, &n);
    return n;
}

} // namespace

static void BM_edt_fselect_buffer_paste_vs_copy(benchmark::State &state)
{
    bench_setup &b = bench_get();
    const int buf = edt__fselect_buffer_lyr();
    double t_paste = 0, t_bare = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (edt__fselect_buffer_paste(b.edt_num, 1000, 2000) != E_OK)
            fail("the paste failed");
        t_paste += secs(t0);
        state.PauseTiming();
        if (live(b.top) != BUF_N || live(b.l2) != BUF_N)
            fail("the paste missed pads");
        dml_f_struc f{};
        // The last pad of l2 is expected at 999 * PITCH + 1000, 99 * PITCH + 2000, which shows
        // that the offset was applied and that the second layer was filled.
        dml__f_get(b.l2, BUF_N - 1, &f, __FILE__, __LINE__);
        if (f.f.pad.x != 999 * PITCH + 1000 || f.f.pad.y != 99 * PITCH + 2000)
            fail("a pasted pad is not at its place");
        // The undo must leave both layers empty, so the bare copies start from the same empty
        // layers as the paste did.
        if (edt__data_undo(b.edt_num) != E_OK || live(b.top) != 0 || live(b.l2) != 0)
            fail("the undo left pads");
        state.ResumeTiming();
        // The same offset as the paste's (1000, 2000), so both sides write the same pads.
        mat_trans_struc t{};
        t.offset.x = 1000;
        t.offset.y = 2000;
        int n1 = 0, n2 = 0;
        t0 = std::chrono::steady_clock::now();
        const dml_fglobal_copy_struc c1{buf, b.top, 0, nullptr, &t, &n1, nullptr};
        const dml_fglobal_copy_struc c2{buf, b.l2, 0, nullptr, &t, &n2, nullptr};
        dml__fglobal_copy(&c1);
        dml__fglobal_copy(&c2);
        t_bare += secs(t0);
        state.PauseTiming();
        if (n1 != BUF_N || n2 != BUF_N)
            fail("the bare copies missed pads");
        // Both layers are cleared outside the timing, so the next paste again finds empty layers
        // and the live counts equal BUF_N.
        dml__f_lyr_clear(b.top);
        dml__f_lyr_clear(b.l2);
        state.ResumeTiming();
    }
    state.counters["paste_s"] = t_paste / (double)state.iterations();
    state.counters["copies_s"] = t_bare / (double)state.iterations();
    // ratio is paste time over copy time; it stays 0 if the copies took no measurable time.
    state.counters["ratio"] = t_bare > 0 ? t_paste / t_bare : 0;
}
BENCHMARK(BM_edt_fselect_buffer_paste_vs_copy)->Unit(benchmark::kMillisecond)->Iterations(3);
