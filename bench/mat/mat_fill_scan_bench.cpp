/* The scan-line partition fill of a large island: a wavy border of 9,900
 * segments with 100 round holes (10,000 edges), with and without the grid
 * index of the edge set (argument use_index), beside the contourization of
 * the same island and holes. BM_fill_scan is the whole partition fill, the
 * class fillers included; BM_fill_partition the edge set, the scan with its
 * seams and the sorted partition graph alone; BM_fill_outline the ring of
 * strokes along the island's border alone. */
#include "mat.h"
#include "mat_bench_island.h"

#include <benchmark/benchmark.h>

#include <vector>

static const int HOLE_R = 200000;

static int hole_x(int i) { return -5400000 + 1200000 * (i / 10); }
static int hole_y(int i) { return -5400000 + 1200000 * (i % 10); }

/* The wavy island with a 10 x 10 grid of round holes of radius 200,000. */
static mat_cont_struc *island_with_holes(void)
{
    mat_cont_struc *cont = wavy_island(9900);
    for (int i = 0; i < 100; i++) {
        mat_cont_struc e = {};
        C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
        e.e.curve.ps = e.e.curve.pe = {hole_x(i) + HOLE_R, hole_y(i)};
        e.e.curve.pc = {hole_x(i), hole_y(i)};
        mat_poly_struc *hole = NULL;
        mat__poly_alloc(3, &hole, __FILE__, __LINE__);
        mat__poly_add_edges(&hole, &e, 1);
        mat__poly_check(hole, 0);
        if (C_POLY_ISLAND(hole))
            mat__poly_reverse(hole);
        mat__cont_add_poly(hole, &cont);
        mat__poly_free(hole);
    }
    return cont;
}

/* The island and the imperial setup with use_index from the benchmark's
 * argument, installed as the current setup while the benchmark runs. */
struct scan_bench {
    mat_cont_struc *cont = island_with_holes();
    fill_setup setup;
    explicit scan_bench(const benchmark::State &state)
    {
        mat__fill_setup_init(&setup, 0);
        setup.use_index = (unsigned char)state.range(0);
        mat_fill_cur_setup = &setup;
    }
    ~scan_bench()
    {
        mat_fill_cur_setup = &mat_fill_imperial_setup;
        mat__cont_free(cont);
    }
};

/* Times one fill routine on the island into fresh fill lines. */
static void run_fill(benchmark::State &state, int (*fill)(mat_cont_struc *, fill_lines *))
{
    scan_bench b(state);
    int strokes = 0, status = 0;
    for (auto _ : state) {
        fill_lines fl{};
        mat__fill_lines_init(&fl, 1000);
        status = fill(b.cont, &fl);
        strokes = fl.num + fl.num_arcs;
        mat__fill_lines_free(&fl);
    }
    state.counters["strokes"] = strokes;
    state.counters["status"] = status;
}

static void BM_fill_scan(benchmark::State &state)
{
    run_fill(state, mat__fill_scan);
}
BENCHMARK(BM_fill_scan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void BM_fill_partition(benchmark::State &state)
{
    scan_bench b(state);
    int points = 0, seams = 0;
    for (auto _ : state) {
        fill_lines fl{};
        mat__fill_lines_init(&fl, 1000);
        mat__fill_prepare_partition();
        mat__fill_copy_cont(b.cont, &mat_fill_edges, 0, 0, FILL_MODE_BOUNDARY);
        mat__fill_partition_scan(&fl, 0, 0);
        mat__fill_graph_points();
        mat__fill_sort_points();
        points = *mat__fill_cp_control()->num;
        seams = fl.num;
        mat__fill_lines_free(&fl);
    }
    state.counters["points"] = points;
    state.counters["seams"] = seams;
}
BENCHMARK(BM_fill_partition)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

static void BM_fill_outline(benchmark::State &state)
{
    run_fill(state, mat__fill_outline);
}
BENCHMARK(BM_fill_outline)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_fill_scan_contourize(benchmark::State &state)
{
    std::vector<cont_op> ops(101);
    ops[0].shape.type = MAT_SHAPE_CONT;
    ops[0].shape.s.cont = wavy_island(9900);
    ops[0].op = CONT_OP_UNION;
    for (int i = 0; i < 100; i++) {
        ops[(size_t)i + 1].shape.type = MAT_SHAPE_CIRCLE;
        ops[(size_t)i + 1].shape.s.circle.pc = {hole_x(i), hole_y(i)};
        ops[(size_t)i + 1].shape.s.circle.r = HOLE_R;
        ops[(size_t)i + 1].op = CONT_OP_DIFF;
    }
    int status = 0;
    for (auto _ : state) {
        mat_cont_struc *res = NULL;
        status = mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res);
        benchmark::DoNotOptimize(res);
        if (L_PTR(res))
            mat__cont_free(res);
    }
    state.counters["status"] = status;
    mat__cont_free(ops[0].shape.s.cont);
}
BENCHMARK(BM_fill_scan_contourize)->Unit(benchmark::kMillisecond);
