/* Grid patterns: a pad of 100 x 100 cells covered with grown grid cells that
 * are united into one contour, beside the contourization of the same kept
 * cells alone. Counters: cells kept, edges of the result. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Also the unit of the pad's placement below: the rectangle is given as the point (G / 2, G / 2)
// and 99 pitches on each side.
const int G = 254000; /* cell pitch */
const int L = 25400;  /* cell growth */

// A fresh pad is built for each call because mat__clip_grid_cont may leave a contour in the shape
// it is given, which the caller then frees.
mat_shape_struc pad()
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{G / 2, G / 2}, 99 * G, 99 * G};
    return s;
}

// Returns only the edge count and drops holes and islands; a null contour, as left by a failed
// call, counts as 0 edges.
int edges_of(const mat_cont_struc *c)
{
    int holes = 0, islands = 0, edges = 0;
    if (c)
        mat__cont_counts(c, &holes, &islands, &edges);
    return edges;
}

void grid_cont(benchmark::State &state)
{
    int status = E_OK, edges = 0;
    for (auto _ : state) {
        mat_shape_struc p = pad();
        mat_cont_struc *res = NULL;
        // The origin is (0, 0), the pitch is G on both axes and the growth is L; the pad goes in
        // by pointer so the call can replace it.
        status = mat__clip_grid_cont(0, 0, G, G, L, 0, NULL, &p, &res);
        edges = edges_of(res);
        mat__cont_free(res);
        // Frees the contour the call left in p, so no iteration leaks it and the next one starts
        // again from pad().
        if (p.type == MAT_SHAPE_CONT)
            mat__cont_free(p.s.cont);
        // Stops after a failure so the error is reported once below; edges then holds the failed
        // round's value, 0 if no result came back.
        if (status != E_OK)
            break;
    }
    if (status != E_OK)
        state.SkipWithError("grid failed");
    state.counters["edges"] = edges;
}
BENCHMARK(grid_cont)->Unit(benchmark::kMillisecond);

void contourize_kept_cells(benchmark::State &state)
{
    mat_shape_struc p = pad();
    mat_cont_struc *area = NULL;
    mat_clip_cells_struc cells = {};
    // Each setup step runs only if the previous one succeeded; on a failure cells stays zeroed,
    // ops stays empty and the timed loop breaks at once.
    int status = mat__cont_shape_to_cont(&p, &area);
    mat_limits_struc box = {};
    if (status == E_OK)
        status = mat__cont_limits(area, &box);
    mat_shape_struc as = {};
    as.type = MAT_SHAPE_CONT;
    as.s.cont = area;
    if (status == E_OK)
        status = mat__clip_grid_square(&box, 0, 0, G, G, L, &cells, &as, MAT_CLIP_GRID_ALL);
    std::vector<cont_op> ops;
    for (int i = 0; i < cells.num; i++) {
        cont_op o = {};
        // Each op copies a cell shape, so cells is freed only after the timed loop has used ops.
        o.shape = cells.cell[i];
        o.op = CONT_OP_UNION;
        ops.push_back(o);
    }
    int edges = 0;
    for (auto _ : state) {
        if (status != E_OK)
            break;
        mat_cont_struc *res = NULL;
        status = mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res);
        edges = edges_of(res);
        mat__cont_free(res);
    }
    if (status != E_OK)
        state.SkipWithError("contourization failed");
    state.counters["cells"] = cells.num;
    state.counters["edges"] = edges;
    mat__clip_grid_cells_free(&cells);
    mat__cont_free(area);
}
BENCHMARK(contourize_kept_cells)->Unit(benchmark::kMillisecond);

} // namespace
