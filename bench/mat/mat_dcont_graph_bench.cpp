/* The double-precision contour graph: a contour of 100,000 edges (square pads
 * and round-ended lines) loaded into a graph, walked and read back, beside the
 * exact engine assembling the same edge records into a contour; and 100,000
 * points tested against a graph beside the same test on its contour. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

/* n / 2 square pads (4 edges) and n / 2 round-ended lines (2 segments, 2
 * curves) in rows of 250. */
static mat_cont_struc *pads_and_lines(int n = 25000)
{
    mat_cont_struc *cont = NULL;
    if (mat__cont_alloc(2, &cont, __FILE__, __LINE__) != E_OK)
        return NULL;
    for (int i = 0; i < n; i++) {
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
    /* the serial turns -1 after the last edge, which stays in e */
    while (mat__cont_next_edge(cont, &serial, &e) == E_OK && serial >= 0)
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

/* 100,000 points over a contour of 1,000 pads and lines (4,000 edges): the
 * contour's own test visits every edge per point, the graph only those its
 * grid index lists along the ray. */
static std::vector<mat_point_struc> points_over(const mat_cont_struc *cont)
{
    std::mt19937 rng(7);
    const mat_limits_struc &l = C_HDR_LIMITS(cont);
    std::vector<mat_point_struc> pts(100000);
    for (mat_point_struc &p : pts)
        p = {l.x_min + (int)(rng() % (uint32_t)(l.x_max - l.x_min + 1)),
             l.y_min + (int)(rng() % (uint32_t)(l.y_max - l.y_min + 1))};
    return pts;
}

static void graph_point_rel(benchmark::State &state)
{
    mat_cont_struc *cont = pads_and_lines(1000);
    std::vector<mat_point_struc> pts = points_over(cont);
    int dcd = 0, status = mat__dcont_create(&dcd), inside = 0;
    if (status == E_OK)
        status = mat__dcont_add_cont(cont, dcd);
    for (auto _ : state) {
        inside = 0;
        for (const mat_point_struc &p : pts) {
            mat_dpoint_struc dp = {(double)p.x, (double)p.y};
            int rel = 0;
            if (status == E_OK)
                status = mat__dcont_point_rel(dcd, &dp, &rel);
            inside += rel == DCONT_REL_INSIDE;
        }
    }
    if (status != E_OK)
        state.SkipWithError("point relation failed");
    state.counters["inside"] = inside;
    mat__dcont_free(dcd);
    mat__cont_free(cont);
}
BENCHMARK(graph_point_rel)->Unit(benchmark::kMillisecond);

static void contour_point_in(benchmark::State &state)
{
    mat_cont_struc *cont = pads_and_lines(1000);
    std::vector<mat_point_struc> pts = points_over(cont);
    int status = E_OK, inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (const mat_point_struc &p : pts) {
            int in = 0;
            if (status == E_OK)
                status = mat__query_point_in_cont(cont, &p, &in);
            inside += in;
        }
    }
    if (status != E_OK)
        state.SkipWithError("point test failed");
    state.counters["inside"] = inside;
    mat__cont_free(cont);
}
BENCHMARK(contour_point_in)->Unit(benchmark::kMillisecond);
