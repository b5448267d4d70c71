/* Offsetting large islands by 1000 units, growing and shrinking, beside the
 * contourization of the same polygon alone (the floor of the clean-up every
 * island offset ends with). */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

/* n edges round a circle of radius r, clockwise: every fifth edge a shallow
 * outward arc, every tenth vertex a spike (sharp corners), the rest a gentle
 * zig-zag (blunt corners). */
static mat_poly_struc *bench_island(int n, double r)
{
    std::vector<mat_point_struc> pts(n);
    for (int k = 0; k < n; k++) {
        double a = -2 * M_PI * k / n;
        double rr = r + (k % 10 == 0 ? 6000 : (k % 2 ? 300 : -300));
        pts[k] = {(int32_t)std::lround(rr * std::cos(a)), (int32_t)std::lround(rr * std::sin(a))};
    }
    std::vector<mat_cont_struc> edges(n);
    for (int k = 0; k < n; k++) {
        mat_cont_struc &e = edges[k];
        std::memset(&e, 0, sizeof e);
        const mat_point_struc &p = pts[k], &q = pts[(k + 1) % n];
        if (k % 5 == 2) {
            /* centre well inside, on the chord's normal: the arc bulges out */
            double mx = (p.x + (double)q.x) / 2, my = (p.y + (double)q.y) / 2;
            double dx = (double)q.x - p.x, dy = (double)q.y - p.y, len = std::hypot(dx, dy);
            double nx = dy / len, ny = -dx / len; /* right of the travel: inside */
            C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
            e.e.curve.ps = p;
            e.e.curve.pc = {(int32_t)std::lround(mx + 3 * len * nx), (int32_t)std::lround(my + 3 * len * ny)};
            e.e.curve.flags = MAT_CURVE_CW;
        } else {
            C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
            e.e.seg.ps = p;
        }
    }
    mat_poly_struc *poly = nullptr;
    if (mat__poly_alloc(n + 2, &poly, __FILE__, __LINE__) != E_OK ||
        mat__poly_add_edges(&poly, edges.data(), n) != E_OK || mat__poly_close(poly) != E_OK)
        return nullptr;
    return poly;
}

static double radius_for(int n)
{
    return n * 3000.0 / (2 * M_PI); /* edges about 3000 units long */
}

static void bm_mat_vec_offset_island(benchmark::State &state)
{
    int n = (int)state.range(0);
    double d = (double)state.range(1);
    mat_poly_struc *poly = bench_island(n, radius_for(n));
    int st = E_OK, nrec = 0;
    for (auto _ : state) {
        mat_cont_struc *res = nullptr;
        st = mat__vec_offset_island(poly, d, &res);
        benchmark::DoNotOptimize(res);
        if (res) {
            mat__cont_nrec(res, &nrec);
            mat__cont_free(res);
        }
    }
    state.counters["records"] = nrec;
    if (st != E_OK)
        state.SkipWithError("offset failed");
    mat__poly_free(poly);
}
BENCHMARK(bm_mat_vec_offset_island)
    ->Args({10000, 1000})
    ->Args({10000, -1000})
    ->Args({100000, 1000})
    ->Args({100000, -1000})
    ->Unit(benchmark::kMillisecond);

static void bm_mat_cop_contourize_island(benchmark::State &state)
{
    int n = (int)state.range(0);
    mat_poly_struc *poly = bench_island(n, radius_for(n));
    cont_op op;
    op.shape.type = MAT_SHAPE_CONT;
    op.shape.s.cont = poly;
    op.op = CONT_OP_UNION;
    int st = E_OK, nrec = 0;
    for (auto _ : state) {
        mat_cont_struc *res = nullptr;
        st = mat__cop_contourize(&op, 1, nullptr, &res);
        benchmark::DoNotOptimize(st);
        if (res) {
            nrec = C_HDR_NREC(res);
            mat__cont_free(res);
        }
    }
    if (st != E_OK)
        state.SkipWithError("contourization failed");
    state.counters["records"] = nrec;
    mat__poly_free(poly);
}
BENCHMARK(bm_mat_cop_contourize_island)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
