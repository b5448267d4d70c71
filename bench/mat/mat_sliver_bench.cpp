/* Sliver finder over a generated layer of 10,000 islands (pads and short
 * traces at random spacings), in sliver and in bottleneck mode, beside the
 * contourization of the same shapes (the area work the layer costs at least). */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const int N_ISLANDS = 10000;

/* Pads and traces on a 100 x 100 grid of 60,000 cells, each shifted at
 * random so that neighbours come between 500 and 6,000 apart. */
std::vector<cont_op> layer_ops()
{
    std::mt19937 rng(10000);
    std::uniform_int_distribution<int> jit(0, 5500), kind(0, 2);
    std::vector<cont_op> ops;
    for (int k = 0; k < N_ISLANDS; k++) {
        int x = (k % 100) * 60000 + jit(rng), y = (k / 100) * 60000 + jit(rng);
        cont_op op = {};
        op.op = CONT_OP_UNION;
        if (kind(rng) == 0) {
            op.shape.type = MAT_SHAPE_LINE;
            op.shape.s.line.seg.ps = {x + 5000, y + 25000};
            op.shape.s.line.seg.pe = {x + 50000, y + 25000};
            op.shape.s.line.w = MAT_W_MAKE(2540, MAT_CAP_ROUND);
        } else {
            op.shape.type = MAT_SHAPE_RECT;
            op.shape.s.rect.pll = {x, y};
            op.shape.s.rect.w = 54000;
            op.shape.s.rect.h = 50000;
        }
        ops.push_back(op);
    }
    return ops;
}

mat_cont_struc *layer()
{
    std::vector<cont_op> ops = layer_ops();
    mat_cont_struc *c = NULL;
    mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &c);
    return c;
}

void free_list(mat_sliver_list_struc *l)
{
    for (int i = 0; i < l->num; i++)
        if (l->arr[i].type == MAT_SHAPE_CONT)
            mat__cont_free(l->arr[i].s.cont);
    if (l->arr != NULL)
        GEN_FREE(l->arr);
    if (l->val != NULL)
        GEN_FREE(l->val);
    *l = {};
}

void run_find(benchmark::State &state, int mode)
{
    mat_cont_struc *base = layer();
    for (auto _ : state) {
        state.PauseTiming();
        mat_cont_struc *c = NULL;
        mat__cont_dup(base, &c, __FILE__, __LINE__);
        state.ResumeTiming();
        mat_sliver_param_struc p = {};
        p.mode = mode;
        /* Necks are searched inside islands only; between islands the
         * closing test serves the sliver mode alone. */
        p.diff_net_mode = mode == MAT_SLIVER_FIND_BOTTLENECKS ? MAT_SLIVER_DIFF_NET_IGNORE : MAT_SLIVER_DIFF_NET_CHECK;
        p.max_dist = 2540;
        p.perim_min = 10160;
        p.size_min = 5080;
        p.dist2sliver_min = 4;
        mat_sliver_list_struc s = {}, n = {};
        if (mat__sliver_find(&c, 1, &p, &s, &n) != E_OK)
            state.SkipWithError("mat__sliver_find failed");
        state.PauseTiming();
        free_list(&s);
        free_list(&n);
        mat__cont_free(c);
        state.ResumeTiming();
    }
    mat__cont_free(base);
}

void BM_sliver_find_slivers(benchmark::State &state)
{
    run_find(state, MAT_SLIVER_FIND_SEGMENTS);
}

void BM_sliver_find_bottlenecks(benchmark::State &state)
{
    run_find(state, MAT_SLIVER_FIND_BOTTLENECKS);
}

void BM_sliver_contourize_layer(benchmark::State &state)
{
    std::vector<cont_op> ops = layer_ops();
    for (auto _ : state) {
        mat_cont_struc *c = NULL;
        mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &c);
        benchmark::DoNotOptimize(c);
        if (c != NULL)
            mat__cont_free(c);
    }
}

} // namespace

BENCHMARK(BM_sliver_find_slivers)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_sliver_find_bottlenecks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_sliver_contourize_layer)->Unit(benchmark::kMillisecond)->Iterations(1);
