/* The scan-line partition fill of a large island: a wavy border of 9,900
 * segments with 100 round holes (10,000 edges), with and without the grid
 * index of the edge set, beside the contourization of the same contour. */
#include "mat.h"
#include "mat_bench_island.h"

#include <benchmark/benchmark.h>

/* The wavy island with a 10 x 10 grid of round holes of radius 200,000. */
static mat_cont_struc *island_with_holes(void)
{
    mat_cont_struc *cont = wavy_island(9900);
    for (int i = 0; i < 10; i++) {
        for (int j = 0; j < 10; j++) {
            const int cx = -5400000 + 1200000 * i, cy = -5400000 + 1200000 * j, r = 200000;
            mat_cont_struc e = {};
            C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
            e.e.curve.ps = e.e.curve.pe = {cx + r, cy};
            e.e.curve.pc = {cx, cy};
            mat_poly_struc *hole = NULL;
            mat__poly_alloc(3, &hole, __FILE__, __LINE__);
            mat__poly_add_edges(&hole, &e, 1);
            mat__poly_check(hole, 0);
            if (C_POLY_ISLAND(hole))
                mat__poly_reverse(hole);
            mat__cont_add_poly(hole, &cont);
            mat__poly_free(hole);
        }
    }
    return cont;
}

static void BM_fill_scan(benchmark::State &state)
{
    mat_cont_struc *cont = island_with_holes();
    fill_setup setup;
    mat__fill_setup_init(&setup, 0);
    setup.use_index = (unsigned char)state.range(0);
    mat_fill_cur_setup = &setup;
    int strokes = 0, status = 0;
    for (auto _ : state) {
        fill_lines fl{};
        mat__fill_lines_init(&fl, 1000);
        status = mat__fill_scan(cont, &fl);
        strokes = fl.num + fl.num_arcs;
        mat__fill_lines_free(&fl);
    }
    state.counters["strokes"] = strokes;
    state.counters["status"] = status;
    mat_fill_cur_setup = &mat_fill_imperial_setup;
    mat__cont_free(cont);
}
BENCHMARK(BM_fill_scan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void BM_fill_scan_contourize(benchmark::State &state)
{
    mat_cont_struc *cont = island_with_holes();
    cont_op op = {};
    op.shape.type = MAT_SHAPE_CONT;
    op.shape.s.cont = cont;
    op.op = CONT_OP_UNION;
    for (auto _ : state) {
        mat_cont_struc *res = NULL;
        mat__cop_contourize(&op, 1, NULL, &res);
        benchmark::DoNotOptimize(res);
        if (L_PTR(res))
            mat__cont_free(res);
    }
    mat__cont_free(cont);
}
BENCHMARK(BM_fill_scan_contourize)->Unit(benchmark::kMillisecond);
