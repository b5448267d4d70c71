/* The double-precision contour graph: a contour of 100,000 edges (square pads
 * and round-ended lines) loaded into a graph, walked and read back, beside the
 * exact engine assembling the same edge records into a contour. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <vector>

/* 12,500 square pads (4 edges) and 12,500 round-ended lines (2 segments, 2 curves). */
static mat_cont_struc *pads_and_lines()
{
    mat_cont_struc *cont = NULL;
    if (mat__cont_alloc(2, &cont, __FILE__, __LINE__) != E_OK)
        return NULL;
    for (int i = 0; i < 25000; i++) {
        int x = (i % 250) * 100000, y = (i / 250) * 100000;
        mat_shape_struc s = {};
        if (i % 2 == 0) {
            s.type = MAT_SHAPE_SQUARE;
            s.s.square = {{x, y}, 20000};
        } else {
            s.type = MAT_SHAPE_LINE;
            s.s.line = {{{x - 20000, y}, {x + 20000, y}}, MAT_W_MAKE(10000, MAT_CAP_ROUND)};
        }
        mat_cont_struc *one = NULL;
        if (mat__cont_shape_to_cont(&s, &one) != E_OK)
            continue;
        mat_poly_struc *poly = NULL;
        if (mat__cont_first_poly(one, &poly) == E_OK)
            mat__cont_add_poly(poly, &cont);
        mat__cont_free(one);
    }
    return cont;
}

static void graph_load_and_read(benchmark::State &state)
{
    mat_cont_struc *cont = pads_and_lines();
    int status = E_OK, nedges = 0;
    for (auto _ : state) {
        int dcd = 0;
        status = mat__dcont_create(&dcd);
        if (status == E_OK)
            status = mat__dcont_add_cont(cont, dcd);
        mat_dcont_struc *g = NULL;
        if (status == E_OK)
            status = mat__dcont_record(dcd, &g);
        if (status == E_OK)
            status = mat__dcont_rebuild(g);
        mat_cont_struc *out = NULL;
        if (status == E_OK) {
            nedges = g->nedges_live;
            status = mat__dcont_get_cont(dcd, &out, 0);
        }
        mat__cont_free(out);
        mat__dcont_free(dcd);
    }
    if (status != E_OK)
        state.SkipWithError("graph failed");
    state.counters["edges"] = nedges;
    mat__cont_free(cont);
}
BENCHMARK(graph_load_and_read)->Unit(benchmark::kMillisecond);

static void exact_edges_to_cont(benchmark::State &state)
{
    mat_cont_struc *cont = pads_and_lines();
    std::vector<mat_cont_struc> edges;
    int serial = 0;
    mat_cont_struc e;
    while (serial >= 0 && mat__cont_next_edge(cont, &serial, &e) == E_OK)
        if (C_LEGAL_EDGE(&e))
            edges.push_back(e);
    int status = E_OK;
    for (auto _ : state) {
        mat_cont_struc *out = NULL;
        status = mat__cop_edges_to_cont(edges.data(), (int)edges.size(), &out);
        mat__cont_free(out);
    }
    if (status != E_OK)
        state.SkipWithError("contourization failed");
    state.counters["edges"] = (double)edges.size();
    mat__cont_free(cont);
}
BENCHMARK(exact_edges_to_cont)->Unit(benchmark::kMillisecond);
