/* The surface fill driver on a 10,000-edge surface: a 4 x 4 inch island with a
 * zigzag outline of 1,600 edges and 262 round 32-gon holes. BM_fill_cont with
 * the round-hole pre-pass on (argument 1) and off (0), BM_fill_partition the
 * fill polygon list of it, BM_fill_cont_contourize the contourization of the
 * same contour beside them. */
#include "mat.h"

#include "mat_bench_surface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

static void BM_fill_cont(benchmark::State &state)
{
    setenv("MAT_FILL_NO_ROUND_TO_SQUARE", state.range(0) ? "0" : "1", 1);
    mat_cont_struc *cont = surface();
    fill_setup setup;
    fill_lines fl;
    mat__fill_lines_init(&fl, 1000);
    for (auto _ : state) {
        mat__fill_setup_init(&setup, 0);
        if (mat__fill_cont(cont, &fl, &setup) != E_OK)
            state.SkipWithError("the fill failed");
        benchmark::DoNotOptimize(fl.num);
    }
    state.counters["strokes"] = fl.num + fl.num_arcs;
    mat__fill_lines_free(&fl);
    mat__cont_free(cont);
    unsetenv("MAT_FILL_NO_ROUND_TO_SQUARE");
}
BENCHMARK(BM_fill_cont)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void BM_fill_partition(benchmark::State &state)
{
    mat_cont_struc *cont = surface();
    int num = 0;
    for (auto _ : state) {
        mat_fill_poly_list list = {};
        if (mat__fill_partition(cont, 0, 0, &list) != E_OK)
            state.SkipWithError("the partition failed");
        num = list.num;
        if (list.magic == PL_MAGIC)
            mat__fill_poly_list_free(&list, 1);
    }
    state.counters["polygons"] = num;
    mat__cont_free(cont);
}
BENCHMARK(BM_fill_partition)->Unit(benchmark::kMillisecond);

static void BM_fill_cont_contourize(benchmark::State &state)
{
    mat_cont_struc *cont = surface();
    /* the island united, each hole (turned into an island) taken away */
    std::vector<mat_poly_struc *> polys;
    std::vector<cont_op> ops;
    for (int i = MAT_CONT_CONT_HDR_NUM; i < C_HDR_NREC(cont); i += C_POLY_NEDGE(&cont[i]) + MAT_CONT_POLY_HDR_NUM) {
        mat_poly_struc *p = NULL;
        mat__cont_dup(&cont[i], &p, __FILE__, __LINE__);
        const bool hole = !C_POLY_ISLAND(p);
        if (hole)
            mat__poly_reverse(p);
        polys.push_back(p);
        cont_op op = {};
        op.shape.type = MAT_SHAPE_CONT;
        op.shape.s.cont = p;
        op.op = hole ? CONT_OP_DIFF : CONT_OP_UNION;
        ops.push_back(op);
    }
    for (auto _ : state) {
        mat_cont_struc *res = NULL;
        if (mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res) != E_OK)
            state.SkipWithError("the contourization failed");
        if (res)
            mat__cont_free(res);
    }
    for (mat_poly_struc *p : polys)
        mat__poly_free(p);
    mat__cont_free(cont);
}
BENCHMARK(BM_fill_cont_contourize)->Unit(benchmark::kMillisecond);
