/* The orthogonal stretch on a generated layer of 100,000 selected pads (a
 * 400 x 250 grid), half of them in the selection rectangle: one pointer
 * motion of mouse state 122 (edt__fselect_orth_stretch_motion: the moved
 * copies of every operated feature from the gesture's classified features)
 * beside one edt__fselect_sel_transformed of the same selection, in the
 * same run; the ratio is reported. The gesture's first motion, which
 * collects and classifies, runs before the timing. */
#include "edt_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

const int N = 100000;
const int COLS = 400;
const int PITCH = 25400;

struct stretch_setup {
    int lyr = NULL_DID, edt_num = -1;
    edt_ochk_struc ochk{};
};

void fail(const char *what)
{
    std::fprintf(stderr, "%s failed\n", what);
    std::abort();
}

stretch_setup &setup_get(void)
{
    static stretch_setup b;
    if (b.lyr != NULL_DID)
        return b;
    edt_bench_qt_start();
    const int stp = edt_bench_job_step("stretchbench", "pcb");
    dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &b.lyr);
    dml_table[b.lyr].is_read = 1;
    dml_f_read_struc rd;
    dml__f_read_begin(b.lyr, &rd);
    for (int i = 0; i < N; i++) {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        f.ind = -1;
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 12700;
        f.f.pad = {(i % COLS) * PITCH, (i / COLS) * PITCH};
        dml__f_read_add(&rd, &f, nullptr);
    }
    dml__f_read_end(&rd);
    edt__data_open(stp, nullptr, nullptr, nullptr, DML_ENT_TYPE_STP, 3, nullptr, nullptr, nullptr, 0, &b.edt_num);
    edt_struc *edt = edt__data_rec(b.edt_num);
    if (!edt)
        fail("the editor");
    if (!edt->sel_opts)
        edt__ffilter_init(b.edt_num);
    edt__fselect_init(b.edt_num);
    edt__fselect_g_init(b.edt_num);
    if (edt__lyr_table_index(edt, b.lyr) < 0)
        edt__lyr_add(b.edt_num, b.lyr, 1);
    edt->max_disp_lyrs = 4;
    for (int s = 0; s < EDT_MAX_DISP_LYRS; s++)
        edt->disp_lyr[s] = NULL_DID;
    edt->disp_lyr[0] = b.lyr;
    edt->work_lyr = b.lyr;
    edt->ochk = &b.ochk;
    for (int i = 0; i < edt->num_lyrs; i++)
        edt__lyr_set_affected(b.edt_num, edt->lyrs[i].lyrid, edt->lyrs[i].lyrid == b.lyr, 0);
    for (int i = 0; i < N; i++)
        dml__f_select(b.lyr, i, 1);
    /* the left half of the grid is the selection rectangle */
    edt_fselect_state_struc *st = edt__fselect_state(b.edt_num);
    if (!st)
        fail("the selection state");
    st->sel_area_box = {0, 0, (COLS / 2) * PITCH, (N / COLS) * PITCH};
    edt_fselect_orth_stretch_struc *o = edt__fselect_orth_stretch_rec(b.edt_num);
    if (!o)
        fail("the stretch record");
    o->state = 1;
    o->direction = 1;
    o->x_first = (COLS / 2) * PITCH;
    o->y_first = 0;
    if (edt__fselect_orth_stretch_motion(b.edt_num, -1, 0, o->x_first + PITCH, 0) != E_OK)
        fail("the first motion");
    return b;
}

double secs(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

static void BM_edt_fselect_orth_motion_vs_sel_transformed(benchmark::State &state)
{
    stretch_setup &b = setup_get();
    double t_motion = 0, t_sel = 0;
    int step = 2;
    for (auto _ : state) {
        const int x = (COLS / 2 + step++ % 7) * PITCH;
        auto t0 = std::chrono::steady_clock::now();
        if (edt__fselect_orth_stretch_motion(b.edt_num, -1, 0, x, 0) != E_OK)
            fail("a motion");
        t_motion += secs(t0);
        mat_trans_struc t{};
        dml_f_struc *f = nullptr;
        int num = 0;
        t0 = std::chrono::steady_clock::now();
        if (edt__fselect_sel_transformed(b.edt_num, &t, &f, &num) != E_OK || num != N)
            fail("the selection's copies");
        t_sel += secs(t0);
        state.PauseTiming();
        dml__f_arr_free(f, num);
        GEN_FREE(f);
        state.ResumeTiming();
    }
    state.counters["motion_s"] = t_motion / (double)state.iterations();
    state.counters["sel_transformed_s"] = t_sel / (double)state.iterations();
    state.counters["ratio"] = t_sel > 0 ? t_motion / t_sel : 0;
}
BENCHMARK(BM_edt_fselect_orth_motion_vs_sel_transformed)->Unit(benchmark::kMillisecond)->Iterations(5);
