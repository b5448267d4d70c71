/* The drill path optimiser on 10,000 and 100,000 uniform random holes in a
 * 20 x 24 inch panel, beside a plain nearest-neighbour tour found through a
 * uniform grid in the same run; the counters give the ratio of the path
 * lengths (optimiser over nearest neighbour), the ratio of the times and the
 * passes the optimiser ran. */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

namespace {

const int INCH = 10160000;

std::vector<mat_tsp_point_struc> panel_holes(int n)
{
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> dx(0, 20 * INCH), dy(0, 24 * INCH);
    std::vector<mat_tsp_point_struc> p(n);
    for (auto &h : p)
        h = {0, 0, -1, {dx(rng), dy(rng)}, 0};
    return p;
}

double closed_length(const std::vector<mat_tsp_point_struc> &p, const std::vector<int> &r)
{
    double s = 0;
    for (size_t i = 0; i < r.size(); i++) {
        const mat_point_struc &a = p[r[i]].p, &b = p[r[(i + 1) % r.size()]].p;
        s += std::hypot((double)a.x - b.x, (double)a.y - b.y) + 0.5;
    }
    return s / INCH;
}

/* From hole 0 always on to the nearest unvisited hole, searched ring by ring
 * through a uniform grid. */
std::vector<int> nearest_neighbour(const std::vector<mat_tsp_point_struc> &p)
{
    int n = (int)p.size();
    int side = std::max(1, (int)std::sqrt(n / 2.0));
    long long w = 20LL * INCH / side + 1, h = 24LL * INCH / side + 1;
    std::vector<std::vector<int>> cells(side * side);
    auto cx = [&](int i) { return (int)std::min<long long>(p[i].p.x / w, side - 1); };
    auto cy = [&](int i) { return (int)std::min<long long>(p[i].p.y / h, side - 1); };
    for (int i = 0; i < n; i++)
        cells[cx(i) + cy(i) * side].push_back(i);
    std::vector<char> used(n, 0);
    std::vector<int> r;
    int cur = 0;
    used[0] = 1;
    r.push_back(0);
    for (int k = 1; k < n; k++) {
        int best = -1;
        double bd = 1e300;
        int x0 = cx(cur), y0 = cy(cur);
        for (int ring = 0; ring < 2 * side; ring++) {
            for (int gy = y0 - ring; gy <= y0 + ring; gy++)
                for (int gx = x0 - ring; gx <= x0 + ring; gx++) {
                    if (gx < 0 || gy < 0 || gx >= side || gy >= side)
                        continue;
                    if (std::max(std::abs(gx - x0), std::abs(gy - y0)) != ring)
                        continue;
                    auto &c = cells[gx + gy * side];
                    for (size_t q = 0; q < c.size();) {
                        int j = c[q];
                        if (used[j]) {
                            c[q] = c.back();
                            c.pop_back();
                            continue;
                        }
                        double d = std::hypot((double)p[j].p.x - p[cur].p.x, (double)p[j].p.y - p[cur].p.y);
                        if (d < bd)
                            bd = d, best = j;
                        q++;
                    }
                }
            /* a hole found in ring k is surely nearest once ring k + 1 is seen */
            if (best >= 0 && bd <= ring * (double)std::min(w, h))
                break;
        }
        used[best] = 1;
        r.push_back(best);
        cur = best;
    }
    return r;
}

void BM_tsp_drill_path(benchmark::State &state)
{
    const std::vector<mat_tsp_point_struc> holes = panel_holes((int)state.range(0));
    mat_tsp_space_struc space = {};
    space.metric = 1;
    space.v_max_x = space.v_max_y = 1000;
    mat_tsp_constr_struc constr = {{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, 0, 2540};
    double ratio = 0, time_ratio = 0;
    int passes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        mat_tsp_rout_struc sol;
        int st = mat__tsp_drill_path(&space, holes.data(), (int)holes.size(), &constr, -1, 0.001, &sol);
        auto t1 = std::chrono::steady_clock::now();
        std::vector<int> nn = nearest_neighbour(holes);
        auto t2 = std::chrono::steady_clock::now();
        if (st != E_OK) {
            state.SkipWithError("drill path failed");
            break;
        }
        ratio = sol.length_act / closed_length(holes, nn);
        time_ratio = std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count();
        passes = mat__tsp_passes_run();
        mat__tsp_rout_free(&sol);
    }
    state.counters["length_ratio"] = ratio;
    state.counters["time_ratio"] = time_ratio;
    state.counters["passes"] = passes;
}

} // namespace

BENCHMARK(BM_tsp_drill_path)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
