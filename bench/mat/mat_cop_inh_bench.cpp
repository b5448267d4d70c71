/* One pad subtracted from an indexed island with 10,000 holes, with the
 * islands-with-holes pre-pass and with the full merge. */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "mat.h"

namespace
{

mat_cont_struc *indexed_island(int *id_p)
{
    const int n = 100, pitch = 1000, side = 400, nedge = 4;
    // Two header records plus nedge + 2 records for each of the 1 + n * n polygons: with n = 100,
    // 2 + 6 * 10001 = 60008.
    int nrec = 2 + (nedge + 2) * (1 + n * n);
    mat_cont_struc *cont = nullptr;
    mat__cont_alloc(nrec, &cont, __FILE__, __LINE__);
    auto add = [&](int x0, int y0, int x1, int y1, bool island) {
        // The hole's corners run in the reverse order of the island's, giving the opposite
        // orientation.
        std::vector<mat_point_struc> p = island ? std::vector<mat_point_struc>{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}
                                                : std::vector<mat_point_struc>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        mat_poly_struc *poly = nullptr;
        mat__poly_alloc(0, &poly, __FILE__, __LINE__);
        std::vector<mat_cont_struc> e(4);
        for (int k = 0; k < 4; k++) {
            std::memset(&e[k], 0, sizeof e[k]);
            C_SET_TYPE(&e[k], MAT_CONT_TYPE_SEG);
            // Only start points are set; mat__poly_close joins the last edge back to the first.
            e[k].e.seg.ps = p[k];
        }
        mat__poly_add_edges(&poly, e.data(), 4);
        mat__poly_close(poly);
        mat__cont_append_poly(cont, poly, C_POLY_NEDGE(poly), island ? 1 : 0);
        mat__poly_free(poly);
    };
    // The island spans 0 to (n + 1) * pitch = 101000; hole (i, j) starts at pitch * (i + 1), so
    // hole (0, 0) spans 1000 to 1400.
    add(0, 0, n * pitch + pitch, n * pitch + pitch, true);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            add(pitch + i * pitch, pitch + j * pitch, pitch + i * pitch + side, pitch + j * pitch + side, false);
    cont[0].e.hdr.is_inh |= MAT_HDR_INH;
    const gen_2d_param_struc param = {200, 200, 1000, 200};
    gen__2d_create(NULL, 0, &param, id_p);
    mat__cont_build_hole_index(cont, *id_p);
    return cont;
}

void BM_pad_from_indexed_island(benchmark::State &state)
{
    int id = -1;
    mat_cont_struc *cont = indexed_island(&id);
    // Both runs use the default setup and differ only in inh_merge, which is 1 or 0 from the
    // argument.
    cop_setup setup = *mat__cop_setup_default();
    setup.inh_merge = (uint8_t)state.range(0);
    cont_op ops[2] = {};
    ops[0].shape.type = MAT_SHAPE_CONT;
    ops[0].shape.s.cont = cont;
    ops[0].op = CONT_OP_UNION;
    ops[1].shape.type = MAT_SHAPE_RECT;
    // Placed at hole (49, 49), which spans 50000 to 50400 on both axes.
    ops[1].shape.s.rect = {{50200, 50200}, 1000, 300};
    ops[1].op = CONT_OP_DIFF;
    for (auto _ : state) {
        mat_cont_struc *res = nullptr;
        // A failure marks the run as errored but does not stop the loop; the result is freed
        // either way.
        if (mat__cop_contourize(ops, 2, &setup, &res) != E_OK)
            state.SkipWithError("contourize failed");
        mat__cont_free(res);
    }
    mat__cont_free(cont);
}
BENCHMARK(BM_pad_from_indexed_island)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
