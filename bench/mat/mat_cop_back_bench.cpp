/* The contour engine's back stages on a comb of n teeth hanging over a square's
 * top side: 2 n crossings to find and split, the selection of a union, and the
 * tracing of the result. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

void load(g_cont *c, const std::vector<std::pair<double, double>> &p)
{
    // The modulo joins the last point back to the first, closing the polygon; every edge starts
    // with the value BV_OUTSIDE.
    for (size_t i = 0; i < p.size(); i++) {
        const auto &a = p[i], &b = p[(i + 1) % p.size()];
        mat__cop_seg_edge(c, a.first, a.second, b.first, b.second, BV_OUTSIDE, NULL);
    }
}

int value(g_cont *o, const mat_dpoint_struc &p)
{
    g_cont scratch;
    mat__cop_cont_init(&scratch);
    int bv = BV_OUTSIDE;
    // Puts the point in as a zero-length edge in a scratch container, so the engine's mid-value
    // test can classify the point against o; the scratch container is cleared before returning.
    mat__cop_seg_edge(&scratch, p.x, p.y, p.x, p.y, BV_OUTSIDE, NULL);
    mat__cop_mid_bv(mat__cop_edge(scratch.first), o, &bv);
    mat__cop_cont_clear(&scratch);
    return bv;
}

void mark(g_cont *c, g_cont *o)
{
    for (int n = c->first; n >= 0; n = mat__cop_edge(n)->next) {
        mat_dpoint_struc ps = mat__cop_edge(n)->ps, pe = mat__cop_edge(n)->pe;
        int bv1 = value(o, ps), bv2 = value(o, pe);
        local_edge *e = mat__cop_edge(n);
        e->f.bv1 = (uint16_t)bv1;
        e->f.bv2 = (uint16_t)bv2;
        // Only edges whose two ends both lie not outside the other contour become candidates.
        if (bv1 != BV_OUTSIDE && bv2 != BV_OUTSIDE)
            mat__cop_cand_add(c, n);
    }
}

/* Clockwise comb: a bar above the square and n teeth down across its top. */
std::vector<std::pair<double, double>> comb(int n, double step)
{
    // Each tooth is half a step wide; with n = 100 and step 1000, w = 500 and the bar ends at
    // right = 99500, the last tooth's right side.
    double w = step / 2, right = (n - 1) * step + w;
    std::vector<std::pair<double, double>> p = {{0, 130000}, {right, 130000}};
    // Walks the teeth right to left to keep the order clockwise. Each tooth runs from 120000 down
    // to 90000, so it crosses the square's top side at 100000 twice. The rightmost tooth joins the
    // bar's corner directly, which is why it gets no 120000 point.
    for (int i = n - 1; i >= 0; i--) {
        double xl = i * step, xr = xl + w;
        if (i < n - 1)
            p.push_back({xr, 120000});
        p.push_back({xr, 90000});
        p.push_back({xl, 90000});
        p.push_back({xl, 120000});
    }
    return p;
}

} // namespace

static void BM_cop_comb_union(benchmark::State &state)
{
    const int n = (int)state.range(0);
    g_cont *c1 = mat__cop_engine_cont(0), *c2 = mat__cop_engine_cont(1);
    const double side = 100000;
    const auto teeth = comb(n, side / n);
    int polys = 0;
    for (auto _ : state) {
        // The engine's two containers and state are shared between rounds, so both are cleared and
        // reset before each load.
        mat__cop_cont_clear(c1);
        mat__cop_cont_clear(c2);
        mat__cop_state_reset();
        load(c1, {{0, 0}, {0, side}, {side, side}, {side, 0}});
        load(c2, teeth);
        mark(c1, c2);
        mark(c2, c1);
        int found = 0;
        // Crossings are found and split first, then the union is selected, then the result is
        // traced; the stages run in that order.
        mat__cop_int_conts(c1, c2, &found);
        mat__cop_select_edges(c1, c2, 1, CONT_OP_UNION, 1, NULL);
        mat_cont_struc *res = NULL;
        mat__cop_result(&res, NULL);
        polys = res ? 1 : 0;
        mat__cont_free(res);
    }
    // The counters are read from the engine after the last round and before the final clearing.
    state.counters["splits"] = mat__cop_state()->num_splits;
    state.counters["pool"] = *mat__cop_edges_control()->num_alloc;
    state.counters["result"] = polys;
    mat__cop_cont_clear(c1);
    mat__cop_cont_clear(c2);
}
BENCHMARK(BM_cop_comb_union)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
