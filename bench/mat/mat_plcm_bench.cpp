/* Pin fit of 1,000 16-pin components onto their 16,000 pads, each hinted at
 * its own place and angle, beside the 16,000 grid queries of the pin boxes
 * alone (what matching every pin once costs at least). */
#include "mat.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

mat_shape_struc rect_c(int cx, int cy, int w, int h)
{
    // Converts a centre and size into the lower-left corner. For example, w 25400 gives pll.x = cx
    // - 12700, by integer halving.
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {cx - w / 2, cy - h / 2};
    s.s.rect.w = w;
    s.s.rect.h = h;
    return s;
}

/* Body and four pins on each side, centred on the origin. */
std::vector<mat_shape_struc> part()
{
    // Element 0 is the body, which layer_pads leaves out. The 16 pins follow it, four per side.
    std::vector<mat_shape_struc> s = {rect_c(0, 0, 500000, 500000)};
    // The four pin positions along each side are 101,600 apart and symmetric about zero.
    const int pos[4] = {-152400, -50800, 50800, 152400};
    for (int p : pos)
        s.push_back(rect_c(p, 304800, 25400, 76200));
    for (int p : pos)
        s.push_back(rect_c(304800, p, 76200, 25400));
    for (int p : pos)
        s.push_back(rect_c(p, -304800, 25400, 76200));
    for (int p : pos)
        s.push_back(rect_c(-304800, p, 76200, 25400));
    return s;
}

/* Component k sits on a 1,500,000 grid, turned by k quarter turns. */
mat_trans_struc place_of(int k)
{
    mat_trans_struc t = {};
    // Component k is turned by k % 4 quarter turns, which BM_plcm_fit_1000_parts later converts to
    // degrees.
    t.angle = k % 4;
    // Forty components per row. For example, k = 41 lands at (1500000, 1500000), and 1000
    // components fill 25 rows.
    t.offset = {(k % 40) * 1500000, (k / 40) * 1500000};
    return t;
}

std::vector<mat_shape_struc> layer_pads(const std::vector<mat_shape_struc> &comp, int n)
{
    std::vector<mat_shape_struc> pads;
    for (int k = 0; k < n; k++) {
        mat_trans_struc t = place_of(k);
        // Starting at 1 skips the body, so only the 16 pins of each component become pads: 16,000
        // pads for 1000 components.
        for (size_t i = 1; i < comp.size(); i++) {
            mat_shape_struc s = comp[i];
            mat__trans_shape(&s, &t);
            pads.push_back(s);
        }
    }
    return pads;
}

void BM_plcm_fit_1000_parts(benchmark::State &state)
{
    std::vector<mat_shape_struc> comp = part();
    std::vector<mat_shape_struc> pads = layer_pads(comp, 1000);
    mat__plcm_init();
    // The pads are set once, before timing, so only the fits are measured.
    mat__plcm_set_pads(pads.data(), (int)pads.size(), NULL);
    for (auto _ : state) {
        int found = 0;
        for (int k = 0; k < 1000; k++) {
            mat_trans_struc t = place_of(k);
            mat_plcm_hints_struc hints = {};
            mat_plcm_resp_struc resp = {};
            // Each fit is hinted at exactly the offset and angle its pads were made with.
            mat__plcm_fit(comp.data(), (int)comp.size(), NULL, t.offset.x, t.offset.y, 90.0 * t.angle, 0, &hints,
                          &resp);
            // A component counts as found only when its first result has quality 10000.
            found += resp.r.num > 0 && resp.r.arr[0].quality == 10000;
            if (resp.r.arr != NULL)
                GEN_FREE(resp.r.arr);
        }
        // Anything short of all 1000 found marks the run as an error rather than reporting a
        // timing.
        if (found != 1000)
            state.SkipWithError("a part was not fitted");
    }
    mat__plcm_free();
}
BENCHMARK(BM_plcm_fit_1000_parts)->Unit(benchmark::kMillisecond);

void BM_plcm_pin_box_queries(benchmark::State &state)
{
    std::vector<mat_shape_struc> comp = part();
    std::vector<mat_shape_struc> pads = layer_pads(comp, 1000);
    int id = 0;
    gen__2d_create(NULL, 0, NULL, &id);
    std::vector<mat_limits_struc> boxes(pads.size());
    for (size_t i = 0; i < pads.size(); i++) {
        mat__trans_shape_limits(&pads[i], &boxes[i]);
        const mat_limits_struc &l = boxes[i];
        // Each pin box is shifted into index units of 65536 and widened by one unit on every side.
        gen__2d_add(id, (l.x_min >> 16) - 1, (l.y_min >> 16) - 1, (l.x_max >> 16) + 1, (l.y_max >> 16) + 1, (int)i);
    }
    gen__2d_sort(id, 0);
    gen_ind_list_struc list;
    // One result list is reused by all queries.
    gen__sort_ind_list_init(&list, 10, 10);
    for (auto _ : state) {
        long hits = 0;
        for (const mat_limits_struc &l : boxes) {
            // Every query uses the same widened box that the pin was entered with. Each query
            // finds at least that pin itself.
            gen__2d_query(id, (l.x_min >> 16) - 1, (l.y_min >> 16) - 1, (l.x_max >> 16) + 1, (l.y_max >> 16) + 1, 1,
                          &list);
            // Adds up the matches from each query, giving the floor cost the fit benchmark is
            // compared with.
            hits += list.num;
        }
        benchmark::DoNotOptimize(hits);
    }
    gen__sort_ind_list_free(&list);
    gen__2d_free(id);
}
BENCHMARK(BM_plcm_pin_box_queries)->Unit(benchmark::kMillisecond);

} // namespace
