/* SMD pads: the rows of a 40 x 40 grid of pads beside a plain sort of their
 * centres (the row search sorts them twice and walks the sorted arrays); the
 * construction of pads from drawn outlines beside the pad sort alone. */
#include "csn.h"
#include "dml.h"
#include "../../tests/dml/dml_smd_fc_layer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

std::vector<dml_smd_rect_struc> bench_grid(int n)
{
    std::vector<dml_smd_rect_struc> rects;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
            rects.push_back({i * 127000 - 10000, j * 127000 - 10000, 20000, 20000});
    /* an input order unlike either sort */
    std::reverse(rects.begin(), rects.end());
    return rects;
}

void BM_smd_pad_rows_grid(benchmark::State &state)
{
    std::vector<dml_smd_rect_struc> rects = bench_grid(40);
    for (auto _ : state) {
        dml_smd_row_struc *rows = nullptr;
        int num = 0;
        dml__smd_pad_rows(rects.data(), (int)rects.size(), MAXINT, &rows, &num, 0);
        benchmark::DoNotOptimize(num);
        if (rows)
            GEN_FREE(rows);
    }
}
BENCHMARK(BM_smd_pad_rows_grid);

void BM_smd_sort_centres(benchmark::State &state)
{
    std::vector<dml_smd_rect_struc> rects = bench_grid(40);
    for (auto _ : state) {
        std::vector<std::pair<int, int>> centres;
        centres.reserve(rects.size());
        for (const dml_smd_rect_struc &r : rects)
            centres.push_back({r.x + r.w / 2, r.y + r.h / 2});
        std::sort(centres.begin(), centres.end());
        benchmark::DoNotOptimize(centres.data());
    }
}
BENCHMARK(BM_smd_sort_centres);

} // namespace

/* SMD construction from drawn outlines: a layer of 2,000 pads painted with
 * four strokes each beside 2,000 thin traces, read through the tests'
 * connectivity layer (a grid of cells), constructed automatically; beside
 * it the pad sort of the same pads' strokes alone. Pads per second. */
namespace
{

const int SMD_PADS = 2000;

struct smd_bench_job {
    int job = NULL_DID, attr = NULL_DID, lyr = NULL_DID;
    smd_bench_job()
    {
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        int stp = NULL_DID;
        dml__data_create(DML_ENT_TYPE_JOB, "smdbench", ROOT_ID, 0, &job);
        dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &attr);
        dml_data_arg a = DML_ARG("job_atrid", attr);
        dml__data_set(job, &a, 1);
        /* constructed symbols carry the break and scale attributes */
        dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(attr).any;
        for (const char *name : {".out_break", ".out_scale"}) {
            atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
            dml_atr_elem &e = atr->elem[atr->num_elem++];
            std::memset(&e, 0, sizeof(e));
            e.type = DML_ATR_TYPE_BOL;
            std::snprintf(e.name, sizeof(e.name), "%s", name);
            e.ent_mask = 0xffffffffu;
        }
        dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &stp);
        dml__data_create(DML_ENT_TYPE_LYR, "top", stp, 0, &lyr);
    }
    ~smd_bench_job() { dml__data_delete_no_record(job); }
    /* the pads (50 a row, 60 by 20 mils apart) and the traces above them */
    void fill()
    {
        dml__f_lyr_clear(lyr);
        for (int i = 0; i < SMD_PADS; i++)
            smd_paint(lyr, (i % 50) * 60, (i / 50) * 20, 40, 7);
        const int mil = 10160;
        for (int i = 0; i < 2000; i++) {
            dml_f_struc t;
            std::memset(&t, 0, sizeof(t));
            F_SET_TYPE(&t, DML_F_TYPE_LINE);
            t.sym = 4 * mil;
            t.ind = -1;
            int x = (i % 10) * 400 * mil, y = 1000 * mil + (i / 10) * 10 * mil;
            t.f.line = {x, y, x + 300 * mil, y};
            int ind = -1;
            dml__f_add_raw(lyr, &t, &ind);
        }
    }
};

void BM_smd_construct_auto(benchmark::State &state)
{
    smd_bench_job b;
    int64_t pads_made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.fill();
        smd_fc_scope fc;
        state.ResumeTiming();
        dml_f_struc *pads = nullptr;
        int num = 0;
        int st = dml__smd_construct_auto(b.lyr, NULL_DID, 2540, nullptr, 100 * 10160, 5 * 10160, 0, 0, &pads, &num,
                                         nullptr, 0);
        state.PauseTiming();
        if (st != E_OK)
            state.SkipWithError("the construction failed");
        pads_made = num;
        if (pads)
            GEN_FREE(pads);
        state.ResumeTiming();
    }
    state.counters["pads"] = (double)pads_made;
    state.SetItemsProcessed(state.iterations() * SMD_PADS);
}
BENCHMARK(BM_smd_construct_auto)->Unit(benchmark::kMillisecond);

void BM_smd_sort_families_of_pads(benchmark::State &state)
{
    smd_bench_job b;
    b.fill();
    /* the strokes of the pads: the first pad's as the sample group */
    std::vector<mat_sort_shape_struc> recs;
    int cnum = 0;
    dml_f_struc f;
    while (dml__f_next(b.lyr, 0, &cnum, nullptr, &f, __FILE__, __LINE__)) {
        if (f.sym == 2 * 10160) {
            mat_sort_shape_struc r;
            std::memset(&r, 0, sizeof(r));
            r.id = f.ind;
            r.group = MAT_SORT_NO_GROUP;
            dml__f_to_shape(&f, 0, &r.shape);
            recs.push_back(r);
        }
        dml__f_arr_free(&f, 1);
    }
    for (auto _ : state) {
        int sortd = -1;
        mat__sort_open(&sortd);
        for (size_t i = 0; i < 4 && i < recs.size(); i++) {
            mat_sort_shape_struc r = recs[i];
            r.group = 0;
            mat__sort_add(sortd, 1, &r);
        }
        for (const mat_sort_shape_struc &r : recs)
            mat__sort_add(sortd, 1, &r);
        mat_sort_family_struc *fam = nullptr;
        int num = 0;
        mat__sort_families(sortd, 1270, 2540, 0, &fam, &num, 0);
        benchmark::DoNotOptimize(num);
        mat__sort_free_families(&fam, &num);
        mat__sort_close(sortd);
    }
    state.SetItemsProcessed(state.iterations() * SMD_PADS);
}
BENCHMARK(BM_smd_sort_families_of_pads)->Unit(benchmark::kMillisecond);

} // namespace
