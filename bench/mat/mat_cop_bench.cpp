/* Contourization: 10,000 disjoint pads, the same pads overlapping by half, and
 * 2,000 lines across a square. Counters: the attempt that succeeded and the
 * local-edge pool's size. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <vector>

static cont_op pad(int x, int y, int r)
{
    cont_op o = {};
    o.shape.type = MAT_SHAPE_CIRCLE;
    o.shape.s.circle = {{x, y}, r};
    o.op = CONT_OP_UNION;
    return o;
}

/* 100 by 100 round pads of radius 0.01 inch at the given pitch. */
static std::vector<cont_op> pad_grid(int pitch)
{
    std::vector<cont_op> ops;
    for (int i = 0; i < 10000; i++)
        ops.push_back(pad((i % 100) * pitch, (i / 100) * pitch, 101600));
    return ops;
}

// The ops are taken by value. Only the last status is checked, and the attempt and pool counters
// describe the last contourization.
static void run(benchmark::State &state, std::vector<cont_op> ops)
{
    int status = E_OK;
    for (auto _ : state) {
        mat_cont_struc *res = NULL;
        status = mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res);
        mat__cont_free(res);
    }
    if (status != E_OK)
        state.SkipWithError("contourization failed");
    state.counters["attempt"] = mat__cop_attempt();
    state.counters["pool"] = *mat__cop_edges_control()->num_alloc;
}

static void disjoint_pads(benchmark::State &state)
{
    run(state, pad_grid(508000));
}
BENCHMARK(disjoint_pads)->Unit(benchmark::kMillisecond);

static void pads_overlapping_by_half(benchmark::State &state)
{
    run(state, pad_grid(101600));
}
BENCHMARK(pads_overlapping_by_half)->Unit(benchmark::kMillisecond);

static void lines_across_a_square(benchmark::State &state)
{
    std::vector<cont_op> ops;
    cont_op sq = {};
    sq.shape.type = MAT_SHAPE_RECT;
    sq.shape.s.rect = {{0, 0}, 20320000, 20320000}; /* two inches */
    sq.op = CONT_OP_UNION;
    ops.push_back(sq);
    for (int i = 0; i < 2000; i++) {
        cont_op l = {};
        l.shape.type = MAT_SHAPE_LINE;
        // The lines start 11176 apart and rise by 3048000 across x from -1016000 to 21336000,
        // overhanging the square on both sides; every third line, i % 3 == 2, is subtracted.
        int y = -1016000 + i * 11176;
        l.shape.s.line.seg = {{-1016000, y}, {21336000, y + 3048000}};
        l.shape.s.line.w = MAT_W_MAKE(20320, MAT_CAP_ROUND);
        l.op = (int16_t)(i % 3 == 2 ? CONT_OP_DIFF : CONT_OP_UNION);
        ops.push_back(l);
    }
    run(state, ops);
}
BENCHMARK(lines_across_a_square)->Unit(benchmark::kMillisecond);
