/* Fast contourization beside exact contourization of the same input: 10,000
 * and 100,000 overlapping round and square pads joined by traces, a tenth of
 * the traces cut away again; the fast method on coarser grids too, and the
 * engine the callers' rule chooses. Counters: islands, holes and area (square
 * millimetres) of the result. */
#include "mat.h"
#include "mat_blaze_rule.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

/* n shapes on a grid of pads at a pitch of 0.05 inch: each pad is followed by
 * a trace to a neighbour, so that pads and traces overlap into nets. */
std::vector<cont_op> pads_and_lines(int n)
{
    std::mt19937 rng(122);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int pitch = 508000, cols = 200;
    std::vector<cont_op> ops;
    ops.reserve((size_t)n);
    for (int i = 0; ops.size() < (size_t)n; i++) {
        const int x = (i % cols) * pitch, y = (i / cols) * pitch;
        cont_op pad = {};
        pad.op = CONT_OP_UNION;
        if (i % 3 == 0) {
            pad.shape.type = MAT_SHAPE_SQUARE;
            pad.shape.s.square = {{x, y}, in(80000, 160000)};
        } else {
            pad.shape.type = MAT_SHAPE_CIRCLE;
            pad.shape.s.circle = {{x, y}, in(80000, 200000)};
        }
        ops.push_back(pad);
        if (ops.size() >= (size_t)n)
            break;
        cont_op line = {};
        line.shape.type = MAT_SHAPE_LINE;
        const int dx = in(0, 1) * pitch, dy = dx == 0 ? pitch : in(-1, 1) * pitch;
        line.shape.s.line.seg = {{x, y}, {x + dx, y + dy}};
        line.shape.s.line.w = MAT_W_MAKE(in(20000, 60000), in(0, 4) == 0 ? MAT_CAP_SQUARE : MAT_CAP_ROUND);
        line.op = (int16_t)(i % 10 == 9 ? CONT_OP_DIFF : CONT_OP_UNION);
        ops.push_back(line);
    }
    return ops;
}

void report(benchmark::State &state, int status, mat_cont_struc *res)
{
    if (status != E_OK) {
        state.SkipWithError("contourization failed");
        return;
    }
    int holes = 0, islands = 0, edges = 0;
    double area = 0;
    mat__cont_counts(res, &holes, &islands, &edges);
    mat__cont_area(res, &area);
    state.counters["islands"] = islands;
    state.counters["holes"] = holes;
    state.counters["area_mm2"] = area / (400000.0 * 400000.0);
}

enum engine { FAST, EXACT, CHOSEN };

/* The same input through the fast method, the exact engine or the one the
 * callers' rule chooses (counter exact 1 or 0); a second argument gives the
 * fast method's accuracy (its grid about a quarter of it). */
void run(benchmark::State &state, engine how)
{
    std::vector<cont_op> ops = pads_and_lines((int)state.range(0));
    cop_setup setup;
    mat__cop_setup_init(&setup);
    const bool own = state.range(1) > 0;
    if (own)
        setup.simplify_tol = (int)state.range(1);
    int status = E_OK, exact = how == EXACT;
    mat_cont_struc *res = NULL;
    for (auto _ : state) {
        mat__cont_free(res);
        res = NULL;
        status = how == CHOSEN ? mat__blaze_prefer_exact(ops.data(), (int)ops.size(), own ? &setup : NULL, &exact)
                               : E_OK;
        if (status == E_OK)
            status = exact ? mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res)
                           : mat__blaze_contourize(ops.data(), (int)ops.size(), &res, own ? &setup : NULL);
    }
    if (how == CHOSEN)
        state.counters["exact"] = exact;
    report(state, status, res);
    mat__cont_free(res);
}

void chosen(benchmark::State &state)
{
    run(state, CHOSEN);
}

void fast(benchmark::State &state)
{
    run(state, FAST);
}

void exact(benchmark::State &state)
{
    run(state, EXACT);
}

} // namespace

BENCHMARK(fast)
    ->Name("fast_contourize")
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 10160})
    ->Args({10000, 40640})
    ->Args({10000, 162560})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(chosen)
    ->Name("chosen_contourize")
    ->Args({10000, 0})
    ->Args({10000, 40640})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(exact)
    ->Name("exact_contourize")
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
