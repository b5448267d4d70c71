/* The contour graph's own contourization ("Dcont Contourize") beside the exact
 * engine on the same shapes: 1,000 and 10,000 overlapping square pads and
 * round lines; and the decomposition of an island with 1,000 holes, by
 * horizontal cuts and through the graph, beside one exact contourization of
 * that island. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <vector>

/* n shapes in rows of 100, each pad overlapped by the line after it. */
static std::vector<cont_op> pads_and_lines(int n)
{
    std::vector<cont_op> ops;
    for (int i = 0; i < n; i++) {
        int x = (i % 100) * 30000, y = (i / 100) * 60000;
        cont_op op = {};
        op.op = CONT_OP_UNION;
        if (i % 2 == 0) {
            op.shape.type = MAT_SHAPE_SQUARE;
            op.shape.s.square = {{x, y}, 12000};
        } else {
            op.shape.type = MAT_SHAPE_LINE;
            op.shape.s.line = {{{x - 25000, y + 5000}, {x + 5000, y + 5000}}, MAT_W_MAKE(6000, MAT_CAP_ROUND)};
        }
        ops.push_back(op);
    }
    return ops;
}

typedef int (*contourize_rtn)(const std::vector<cont_op> &ops, const cop_setup *setup, mat_cont_struc **res_p);

/* Times one contourization of the shapes per iteration. */
static void run_contourize(benchmark::State &state, const std::vector<cont_op> &ops, contourize_rtn rtn)
{
    cop_setup setup;
    mat__cop_setup_init(&setup);
    setup.simplify_tol = 0;
    int status = E_OK;
    for (auto _ : state) {
        mat_cont_struc *res = NULL;
        status = rtn(ops, &setup, &res);
        mat__cont_free(res);
    }
    if (status != E_OK)
        state.SkipWithError("contourization failed");
}

static int by_graph(const std::vector<cont_op> &ops, const cop_setup *setup, mat_cont_struc **res_p)
{
    return mat__dcont_contourize(ops.data(), (int)ops.size(), res_p, setup);
}

static int by_exact(const std::vector<cont_op> &ops, const cop_setup *setup, mat_cont_struc **res_p)
{
    return mat__cop_contourize(ops.data(), (int)ops.size(), setup, res_p);
}

static void dcont_contourize(benchmark::State &state)
{
    run_contourize(state, pads_and_lines((int)state.range(0)), by_graph);
}
BENCHMARK(dcont_contourize)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void cop_contourize(benchmark::State &state)
{
    run_contourize(state, pads_and_lines((int)state.range(0)), by_exact);
}
BENCHMARK(cop_contourize)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/* One island 2,000,000 units square with 1,000 square holes in a 40 x 25 grid. */
static std::vector<cont_op> island_with_holes()
{
    std::vector<cont_op> ops;
    cont_op island = {};
    island.op = CONT_OP_UNION;
    island.shape.type = MAT_SHAPE_RECT;
    island.shape.s.rect = {{0, 0}, 2000000, 1300000};
    ops.push_back(island);
    for (int i = 0; i < 1000; i++) {
        cont_op hole = {};
        hole.op = CONT_OP_DIFF;
        hole.shape.type = MAT_SHAPE_SQUARE;
        hole.shape.s.square = {{25000 + (i % 40) * 50000, 25000 + (i / 40) * 50000}, 10000};
        ops.push_back(hole);
    }
    return ops;
}

static mat_cont_struc *holed_island()
{
    std::vector<cont_op> ops = island_with_holes();
    mat_cont_struc *cont = NULL;
    if (mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &cont) != E_OK)
        return NULL;
    return cont;
}

typedef int (*decompose_rtn)(const mat_cont_struc *cont, poly_list *list);

/* Times one decomposition of the holed island per iteration. */
static void run_decompose(benchmark::State &state, decompose_rtn rtn)
{
    mat_cont_struc *cont = holed_island();
    int status = cont ? E_OK : 1;
    for (auto _ : state) {
        if (!cont)
            break;
        poly_list list = {};
        status = rtn(cont, &list);
        if (list.polys != NULL)
            mat__poly_list_free(&list, 1);
    }
    mat__cont_free(cont);
    if (status != E_OK)
        state.SkipWithError("decomposition failed");
}

static void decompose_cont(benchmark::State &state)
{
    run_decompose(state, [](const mat_cont_struc *c, poly_list *l) { return mat__decompose_cont(c, 0, 0, l); });
}
BENCHMARK(decompose_cont)->Unit(benchmark::kMillisecond);

static void decompose_dcont(benchmark::State &state)
{
    run_decompose(state, [](const mat_cont_struc *c, poly_list *l) { return mat__decompose_dcont(c, -1, l); });
}
BENCHMARK(decompose_dcont)->Unit(benchmark::kMillisecond);

static void cop_contourize_holed_island(benchmark::State &state)
{
    run_contourize(state, island_with_holes(), by_exact);
}
BENCHMARK(cop_contourize_holed_island)->Unit(benchmark::kMillisecond);
