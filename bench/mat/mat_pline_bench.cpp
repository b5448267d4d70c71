/* Chaining loose edges: the 100,000 edges of 1,000 polygons (100 edges each,
 * every fifth an arc), shuffled and half reversed, chained into plines,
 * closed, made polygons and nested into contours; beside the contourization
 * of the same polygons. Counters: plines, polygons and contours made. */
#include "mat.h"
#include "mat_cop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

/* The edges of 1,000 polygons of about a fifth of an inch on a 40 x 25 grid
 * (ten by six inches); every third polygon is a hole in the one before. */
static std::vector<std::vector<mat_cont_struc>> polygons()
{
    std::vector<std::vector<mat_cont_struc>> polys;
    for (int p = 0; p < 1000; p++) {
        // Indices with p % 3 == 1 (1, 4, 7, ...) are holes. Each takes the cell of p - 1, so it
        // sits concentric inside that polygon. Even with the 5% wave, the outer polygon's radius
        // never drops below 950,000 and the hole's never exceeds 378,000.
        bool hole = p % 3 == 1;
        int cell = hole ? p - 1 : p;
        // Cells are numbered row by row, 40 to a row, with 2,540,000 between cells: cell 41 is
        // centred at (2540000, 2540000). The grid positions of the holes' own indices are left
        // empty.
        double cx = (cell % 40) * 2540000.0, cy = (cell / 40) * 2540000.0, r = hole ? 360000 : 1000000;
        std::vector<mat_point_struc> v;
        for (int k = 0; k < 100; k++) {
            // There are 100 vertices at equal angles, and seven lobes change the radius by up to
            // 5%; k = 0 gives t = 0 and rr = r.
            double t = 2 * M_PI * k / 100, rr = r * (1 + 0.05 * std::sin(7 * t));
            v.push_back({(int)std::lround(cx + rr * std::cos(t)), (int)std::lround(cy + rr * std::sin(t))});
        }
        std::vector<mat_cont_struc> edges;
        for (int k = 0; k < 100; k++) {
            mat_cont_struc e = {};
            // The index wraps, so edge 99 runs from vertex 99 back to vertex 0 and the ring is
            // closed.
            mat_point_struc a = v[(size_t)k], b = v[(size_t)(k + 1) % 100];
            // Edges 0, 5, ..., 95 become arcs about the polygon centre with flags 0, which is 20
            // arcs per polygon.
            if (k % 5 == 0) {
                C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
                e.e.curve = {a, b, {(int)cx, (int)cy}, 0};
            } else {
                C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
                e.e.seg.ps = a;
                e.e.seg.pe = b;
            }
            edges.push_back(e);
        }
        polys.push_back(edges);
    }
    return polys;
}

static std::vector<mat_shape_struc> shuffled_shapes(const std::vector<std::vector<mat_cont_struc>> &polys)
{
    // A fixed seed gives every run the same reversals and the same order.
    std::mt19937 rng(1000);
    std::vector<mat_shape_struc> shapes;
    for (const auto &edges : polys)
        for (mat_cont_struc e : edges) {
            // One random bit per edge decides whether its endpoints are swapped. For an arc, the
            // MAT_CURVE_CW flag is toggled along with the swap.
            if (rng() & 1) {
                std::swap(e.e.seg.ps, e.e.seg.pe);
                if (C_TYPE(&e) == MAT_CONT_TYPE_CURVE)
                    e.e.curve.flags ^= MAT_CURVE_CW;
            }
            mat_shape_struc s = {};
            if (C_TYPE(&e) == MAT_CONT_TYPE_CURVE) {
                s.type = MAT_SHAPE_CURVE;
                s.s.curve = e.e.curve;
            } else {
                s.type = MAT_SHAPE_SEG;
                s.s.seg = {e.e.seg.ps, e.e.seg.pe};
            }
            shapes.push_back(s);
        }
    // The shuffle uses the same generator after the reversal bits, so the final order depends on
    // both.
    std::shuffle(shapes.begin(), shapes.end(), rng);
    return shapes;
}

static void chain_to_contours(benchmark::State &state)
{
    // The input is built once, outside the timed loop. Each pass copies it, so every pass starts
    // from the same shapes.
    const std::vector<mat_shape_struc> input = shuffled_shapes(polygons());
    int status = E_OK, n_pline = 0, n_poly = 0, n_cont = 0;
    for (auto _ : state) {
        std::vector<mat_shape_struc> shapes = input;
        mat_pline_set_struc plines = {};
        mat_poly_struc **polys = NULL;
        int *ids = NULL;
        mat_cont_struc **conts = NULL;
        // The steps run in order: chain, close, polygons, contours. Each step runs only if the
        // previous one returned E_OK, and all of them get the tolerance 40.
        status = mat__pline_from_shapes(shapes.data(), NULL, (int)shapes.size(), 40, &plines, NULL);
        if (status == E_OK)
            status = mat__pline_set_close(&plines, 1, 40);
        // The pline count is taken after closing, whatever the status.
        n_pline = plines.num;
        if (status == E_OK)
            status = mat__pline_set_to_polys(&plines, 0, 40, &polys, &ids, &n_poly);
        if (status == E_OK)
            status = mat__pline_polys_to_conts(polys, n_poly, 0, &conts, &n_cont, NULL);
        // Only the counted contours and polygons are freed. This happens before the break, so a
        // failing pass still releases what it made.
        for (int i = 0; i < n_cont; i++)
            mat__cont_free(conts[i]);
        for (int i = 0; i < n_poly; i++)
            mat__poly_free(polys[i]);
        if (conts)
            GEN_FREE(conts);
        if (polys)
            GEN_FREE(polys);
        if (ids)
            GEN_FREE(ids);
        mat__pline_set_free(&plines);
        if (status != E_OK)
            break;
    }
    if (status != E_OK)
        state.SkipWithError("chaining failed");
    // The counters report the last pass.
    state.counters["plines"] = n_pline;
    state.counters["polygons"] = n_poly;
    state.counters["contours"] = n_cont;
}
BENCHMARK(chain_to_contours)->Unit(benchmark::kMillisecond);

/* The chaining alone. */
static void chain_only(benchmark::State &state)
{
    // Timing only the chaining lets a reader subtract it from chain_to_contours to get the cost of
    // the later steps.
    const std::vector<mat_shape_struc> input = shuffled_shapes(polygons());
    int status = E_OK, n_pline = 0;
    for (auto _ : state) {
        std::vector<mat_shape_struc> shapes = input;
        mat_pline_set_struc plines = {};
        status = mat__pline_from_shapes(shapes.data(), NULL, (int)shapes.size(), 40, &plines, NULL);
        n_pline = plines.num;
        mat__pline_set_free(&plines);
        if (status != E_OK) {
            state.SkipWithError("chaining failed");
            break;
        }
    }
    state.counters["plines"] = n_pline;
}
BENCHMARK(chain_only)->Unit(benchmark::kMillisecond);

static void contourize_the_polygons(benchmark::State &state)
{
    std::vector<mat_poly_struc *> polys;
    std::vector<cont_op> ops;
    int p = 0;
    for (auto &edges : polygons()) {
        mat_poly_struc *poly = NULL;
        mat__poly_alloc((int)edges.size() + 4, &poly, __FILE__, __LINE__);
        mat__poly_add_edges(&poly, edges.data(), (int)edges.size());
        mat__poly_close(poly);
        // A polygon that is not an island is reversed, so every polygon is handed over as an
        // island. Holes are made by CONT_OP_DIFF on the same p % 3 == 1 pattern.
        if (!C_POLY_ISLAND(poly))
            mat__poly_reverse(poly);
        polys.push_back(poly);
        cont_op op = {};
        op.shape.type = MAT_SHAPE_CONT;
        op.shape.s.cont = poly;
        op.op = p++ % 3 == 1 ? CONT_OP_DIFF : CONT_OP_UNION;
        ops.push_back(op);
    }
    int status = E_OK;
    for (auto _ : state) {
        mat_cont_struc *res = NULL;
        // The ops point into the polygons in polys, which stay alive until they are freed after
        // the loop.
        status = mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res);
        mat__cont_free(res);
        if (status != E_OK)
            break;
    }
    for (mat_poly_struc *poly : polys)
        mat__poly_free(poly);
    if (status != E_OK)
        state.SkipWithError("contourization failed");
}
BENCHMARK(contourize_the_polygons)->Unit(benchmark::kMillisecond);
