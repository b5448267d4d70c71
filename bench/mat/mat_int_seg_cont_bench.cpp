/* True crossings of 10,000 segments with a contour of 100,000 edges, through a
 * bucket index of its edges and, for comparison, edge by edge. */
#include "mat.h"
#include "mat_bench_island.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

// Both benchmarks cut these 10,000 segments against the same contour, so their timings and
// "points" counters can be compared directly.
static const int SEGS = 10000;
// Passed to wavy_island as the size of the contour under test.
static const int EDGES = 100000;

/* Every edge entered under (polygon position) * nrec + (edge position). */
static int edge_index(mat_cont_struc *cont)
{
    // Starts at -1 and gen__2d_create stores the real index id here.
    int id = -1;
    gen__2d_create(NULL, 0, NULL, &id);
    mat_cont_poly_ref *list = NULL;
    int num = 0;
    mat__cont_poly_list(cont, &list, &num);
    for (int p = 0; p < num; p++) {
        mat_poly_struc *poly = NULL;
        mat__cont_poly_get(cont, list[p].rec_ind, &poly);
        for (int e = 0; e < C_POLY_NEDGE(poly); e++) {
            mat_limits_struc l;
            mat__trans_edge_limits(&poly[MAT_CONT_POLY_HDR_NUM + e], &l);
            // Boxes enter the index in units of 65536, via an arithmetic shift. The tag p * nrec +
            // e stays unique while every edge position is below nrec. For example, with nrec 1000,
            // edge 7 of the second polygon is entered as 1007.
            gen__2d_add(id, l.x_min >> 16, l.y_min >> 16, l.x_max >> 16, l.y_max >> 16, p * C_HDR_NREC(cont) + e);
        }
    }
    // The polygon list is needed only to walk the contour, so it is released before the index is
    // sorted and returned.
    GEN_FREE(list);
    gen__2d_sort(id, 1);
    return id;
}

/* Segments of length 10^6 starting anywhere in the island's box. */
static std::vector<mat_seg_struc> segments(int n)
{
    // A fixed seed gives the same segments on every run and in both benchmarks.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-11000000, 11000000);
    std::uniform_real_distribution<double> dir(0, 2 * M_PI);
    std::vector<mat_seg_struc> s((size_t)n);
    for (mat_seg_struc &seg : s) {
        seg.ps = {coord(rng), coord(rng)};
        double a = dir(rng);
        // The end lies 10^6 away at a random angle, truncated toward zero, so it may fall outside
        // the coordinate box by up to that length.
        seg.pe = {seg.ps.x + (int32_t)(1000000 * std::cos(a)), seg.ps.y + (int32_t)(1000000 * std::sin(a))};
    }
    return s;
}

static void seg_cont(benchmark::State &state, bool indexed)
{
    mat_cont_struc *cont = wavy_island(EDGES);
    // With -1 no index is built, and the crossing routine tests the contour edge by edge.
    int index = indexed ? edge_index(cont) : -1;
    std::vector<mat_seg_struc> segs = segments(SEGS);
    mat_ip_struc ip{};
    mat__int_init(&ip, 16);
    long points = 0;
    for (auto _ : state) {
        points = 0;
        for (const mat_seg_struc &s : segs) {
            int inout = 0;
            mat__int_seg_cont(&s, cont, 0, 4, index, &ip, &inout);
            // The crossing buffer is reused across calls, and each call's ip.num is added up.
            points += ip.num;
        }
        benchmark::DoNotOptimize(points);
    }
    // Points are reset each iteration, so the counter reports one pass over all segments.
    state.counters["points"] = (double)points;
    state.counters["segments"] = SEGS;
    mat__int_free(&ip);
    if (indexed)
        gen__2d_free(index);
    mat__cont_free(cont);
}

static void seg_cont_10k_segments_100k_edges_indexed(benchmark::State &state)
{
    seg_cont(state, true);
}
BENCHMARK(seg_cont_10k_segments_100k_edges_indexed)->Unit(benchmark::kMillisecond);

static void seg_cont_10k_segments_100k_edges_every_edge(benchmark::State &state)
{
    seg_cont(state, false);
}
// The unindexed run is far slower, so it is held to a single iteration.
BENCHMARK(seg_cont_10k_segments_100k_edges_every_edge)->Unit(benchmark::kMillisecond)->Iterations(1);
