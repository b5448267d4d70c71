/* Clipping a layer of 100,000 features (pads and short lines on a grid) by a
 * rectangle holding a tenth of them, keeping the inside: the whole worker of
 * clip_area_end (area check, filter, undo step, deleting what lies apart,
 * the clip, the editor's bookkeeping) beside the features module's clip of
 * the same layer by the same filter alone, in the same run. An editor
 * window on a copy of the sample job, offscreen, its doc layer (not shown)
 * filled again before each clip, untimed; the result is checked once. */
#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gui.h"
#include "jox.h"

#include "../jox/jox_bench_demo.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

const int MIL = 10160;
const int COLS = 400, ROWS = 250; /* 100,000 features, 10 mil apart */

struct bench_setup {
    int edt_num = -1, lyrid = NULL_DID;
    edt_ochk_struc ochk{};
    std::vector<dml_f_struc> feats;
    std::string error;
};

dml_f_struc feature(int i)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    const int x = (i % COLS) * 10 * MIL, y = (i / COLS) * 10 * MIL;
    F_SET_SYM_TYPE(&f, DML_F_SYM_ROUND);
    f.ind = -1;
    if (i % 2 == 0) {
        F_SET_TYPE(&f, DML_F_TYPE_PAD);
        f.sym = 5 * MIL;
        f.f.pad = {x, y};
    } else {
        F_SET_TYPE(&f, DML_F_TYPE_LINE);
        f.sym = 2 * MIL;
        f.f.line = {x - 6 * MIL, y, x + 6 * MIL, y};
    }
    return f;
}

int fill(bench_setup &b)
{
    GEN_RAISE(dml__f_lyr_clear(b.lyrid));
    for (dml_f_struc f : b.feats) {
        int ind = -1;
        GEN_RAISE(dml__f_add(b.lyrid, &f, &ind, nullptr));
    }
    return E_OK;
}

int live(int lyrid)
{
    const dml_lyr_struc *l = dml_table[lyrid].ptr.lyr;
    int n = 0;
    for (int i = 0; i < l->num_f; i++)
        n += !F_DELETE(DML_LYR_F(l) + i);
    return n;
}

/* The rectangle: the first 40 of the 400 columns, every row. */
const int X1 = -5 * MIL, Y1 = -5 * MIL, X2 = 395 * MIL, Y2 = (ROWS * 10 - 5) * MIL;

bench_setup &bench_get(void)
{
    static bench_setup b;
    if (b.edt_num >= 0 || !b.error.empty())
        return b;
    int pcb = NULL_DID;
    std::string work;
    jox_bench_open_demo_pcb("edt_lyr_clip_bench", &work, &pcb, &b.edt_num);
    if (b.edt_num < 0) {
        b.error = "no editor";
        return b;
    }
    edt_struc *edt = edt__data_rec(b.edt_num);
    edt->ochk = &b.ochk;
    int32_t exists = 0;
    if (dml__data_find(DML_ENT_TYPE_LYR, "doc", edt->stpid, 0, &exists, &b.lyrid) != E_OK || !exists ||
        dml__f_lyr_read(b.lyrid, 0) != E_OK) {
        b.error = "no layer";
        return b;
    }
    for (int i = 0; i < COLS * ROWS; i++)
        b.feats.push_back(feature(i));
    if (fill(b) != E_OK || edt__lyr_clip_area_strt(b.edt_num) != E_OK ||
        edt__lyr_clip_area_xy(b.edt_num, X1, Y1) != E_OK || edt__lyr_clip_area_xy(b.edt_num, X2, Y2) != E_OK ||
        edt__lyr_clip_area_end(b.edt_num, 1, "doc", 0, 0, 0, 0, 0) != E_OK) {
        b.error = "the clip failed";
        return b;
    }
    /* 40 columns of pads and lines, the last column's lines cut */
    if (live(b.lyrid) != COLS * ROWS / 10) {
        b.error = "the clip kept " + std::to_string(live(b.lyrid)) + " features";
        return b;
    }
    return b;
}

void BM_clip_area_end(benchmark::State &state)
{
    bench_setup &b = bench_get();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const int filled = fill(b);
        state.ResumeTiming();
        if (filled != E_OK || edt__lyr_clip_area_end(b.edt_num, 1, "doc", 0, 0, 0, 0, 0) != E_OK) {
            state.SkipWithError("the clip failed");
            break;
        }
    }
    state.counters["kept"] = live(b.lyrid);
}
BENCHMARK(BM_clip_area_end)->Unit(benchmark::kMillisecond)->Iterations(5);

/* The features module's clip alone, by the filter the worker builds. */
void BM_f_lyr_clip_alone(benchmark::State &state)
{
    bench_setup &b = bench_get();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    edt_struc *edt = edt__data_rec(b.edt_num);
    for (auto _ : state) {
        state.PauseTiming();
        int status = fill(b);
        f_filter filter;
        std::memset(&filter, 0, sizeof(filter));
        int undo_id = -1;
        if (status == E_OK)
            status = edt__lyr_clip_filter(b.edt_num, b.lyrid, 0, 0, edt->g.clip.xy_p, edt->g.clip.num_xy, 0, 0,
                                          &filter);
        if (status == E_OK)
            status = dml__data_undo_open(b.edt_num, &undo_id);
        state.ResumeTiming();
        if (status == E_OK)
            status = dml__f_lyr_clip(b.lyrid, &filter, 0, 0, undo_id, b.edt_num, &b.ochk.online);
        state.PauseTiming();
        dml__f_filter_free(&filter);
        state.ResumeTiming();
        if (status != E_OK) {
            state.SkipWithError("the clip failed");
            break;
        }
    }
    state.counters["kept"] = live(b.lyrid);
}
BENCHMARK(BM_f_lyr_clip_alone)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
