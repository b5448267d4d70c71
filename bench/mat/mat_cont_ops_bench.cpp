/* Contour operations beside the contour engine doing comparable work:
 * resizing an island with 1,000 holes by +-1000 against one contourization of
 * its polygons; nesting 10,000 squares (three-deep nests on a grid) against contourizing
 * them with alternating polarities; 1,000 circles taken out of an indexed
 * island one by one against one difference of all of them. */
#include "mat.h"
#include "mat_bench_island.h"

#include <benchmark/benchmark.h>

#include <vector>

static const int PITCH = 508000; /* 0.05 inch */

// Contourizes the same ops in every iteration and frees each result; only the last iteration's
// status is checked.
static void contourize_each_time(benchmark::State &state, std::vector<cont_op> &ops)
{
    int status = E_OK;
    for (auto _ : state) {
        mat_cont_struc *res = NULL;
        status = mat__cop_contourize(ops.data(), (int)ops.size(), NULL, &res);
        mat__cont_free(res);
    }
    if (status != E_OK)
        state.SkipWithError("contourization failed");
}

// Adds the polygon and frees it at once, so callers can pass a freshly built polygon without
// keeping it.
static void append(mat_cont_struc **cont_p, mat_poly_struc *poly)
{
    mat__cont_add_poly(poly, cont_p);
    mat__poly_free(poly);
}

/* One island of 40 by 25 cells, a square hole of half the pitch in each. */
static mat_cont_struc *island_with_1000_holes(void)
{
    mat_cont_struc *cont = NULL;
    mat__cont_alloc(2, &cont, __FILE__, __LINE__);
    append(&cont, bench_rect(0, 0, 40 * PITCH, 25 * PITCH, true));
    for (int i = 0; i < 1000; i++) {
        // Cell i lies in column i % 40 and row i / 40, and its hole is inset by a quarter pitch;
        // for example, i = 41 gives x = y = PITCH + PITCH / 4 = 635000.
        int x = (i % 40) * PITCH + PITCH / 4, y = (i / 40) * PITCH + PITCH / 4;
        append(&cont, bench_rect(x, y, x + PITCH / 2, y + PITCH / 2, false));
    }
    // Puts the flat list of polygons into island/hole form once, so every benchmark that uses this
    // island starts from that form.
    mat__cont_to_inh(&cont);
    return cont;
}

static void resize_island_1000_holes(benchmark::State &state)
{
    int dist = (int)state.range(0);
    mat_cont_struc *src = island_with_1000_holes();
    int status = E_OK;
    unsigned char ok = 0;
    for (auto _ : state) {
        // Resizing works through &cont, so each round resizes an untimed copy and src stays
        // unchanged for the next round.
        state.PauseTiming();
        mat_cont_struc *cont = NULL;
        mat__cont_dup(src, &cont, __FILE__, __LINE__);
        state.ResumeTiming();
        status = mat__cont_resize(&cont, dist, &ok);
        state.PauseTiming();
        mat__cont_free(cont);
        state.ResumeTiming();
    }
    // Only the last iteration's status and ok flag decide the error.
    if (status != E_OK || !ok)
        state.SkipWithError("resize failed");
    mat__cont_free(src);
}
BENCHMARK(resize_island_1000_holes)->Arg(1000)->Arg(-1000)->Unit(benchmark::kMillisecond);

/* The same island merged from scratch: the island and its holes, read as
 * islands, taken away. */
static void contourize_island_1000_holes(benchmark::State &state)
{
    mat_cont_struc *src = island_with_1000_holes();
    std::vector<cont_op> ops;
    int ind = 0;
    for (;;) {
        mat_poly_struc *poly = NULL;
        // ind is the cursor of the walk, and a null polygon ends it; src is freed only after the
        // contourization that uses the polygons it yielded.
        mat__cont_next_poly(src, &ind, &poly);
        if (!poly)
            break;
        cont_op op = {};
        op.op = C_POLY_ISLAND(poly) ? CONT_OP_UNION : CONT_OP_DIFF;
        // The op was already chosen from the polygon's original orientation, so reversing a hole
        // here does not change its subtraction.
        if (!C_POLY_ISLAND(poly))
            mat__poly_reverse(poly);
        op.shape.type = MAT_SHAPE_CONT;
        op.shape.s.cont = poly;
        ops.push_back(op);
    }
    contourize_each_time(state, ops);
    mat__cont_free(src);
}
BENCHMARK(contourize_island_1000_holes)->Unit(benchmark::kMillisecond);

/* 3,333 nests of three concentric squares on a grid and one square alone:
 * 10,000 island polygons, outer first in each nest. */
static std::vector<mat_poly_struc *> nests(void)
{
    std::vector<mat_poly_struc *> polys;
    for (int i = 0; i < 3333; i++) {
        // There are 58 nests to a row; i = 59 gives a centre of (PITCH, PITCH). The outer square
        // is 0.8 pitch wide, so neighbouring nests never touch.
        int cx = (i % 58) * PITCH, cy = (i / 58) * PITCH;
        for (int half : {PITCH * 2 / 5, PITCH / 4, PITCH / 10})
            polys.push_back(bench_rect(cx - half, cy - half, cx + half, cy + half, true));
    }
    // The lone square spans -PITCH to -PITCH / 2 on both axes, below and left of nest 0, whose
    // outer square starts at -0.4 pitch.
    polys.push_back(bench_rect(-PITCH, -PITCH, -PITCH / 2, -PITCH / 2, true));
    return polys;
}

static void nest_10000_squares(benchmark::State &state)
{
    std::vector<mat_poly_struc *> polys = nests();
    int status = E_OK;
    for (auto _ : state) {
        mat_cont_struc *cont = NULL;
        status = mat__cont_nest_islands(polys.data(), (int)polys.size(), -1, &cont);
        // Restoring the orientation outside the timing gives each timed call the same all-island
        // input.
        state.PauseTiming();
        mat__cont_free(cont);
        for (mat_poly_struc *p : polys) /* the middle squares came back as holes */
            if (!C_POLY_ISLAND(p))
                mat__poly_reverse(p);
        state.ResumeTiming();
    }
    if (status != E_OK)
        state.SkipWithError("nesting failed");
    for (mat_poly_struc *p : polys)
        mat__poly_free(p);
}
BENCHMARK(nest_10000_squares)->Unit(benchmark::kMillisecond);

static void contourize_10000_squares(benchmark::State &state)
{
    std::vector<mat_poly_struc *> polys = nests();
    std::vector<cont_op> ops(polys.size());
    for (size_t k = 0; k < polys.size(); k++) {
        ops[k].shape.type = MAT_SHAPE_CONT;
        ops[k].shape.s.cont = polys[k];
        // Within each nest, index 3i + 1 is the middle square, so polarities run union,
        // difference, union; for example, k = 4 is nest 1's middle square. The lone last square, k
        // = 9999, is a union.
        ops[k].op = (int16_t)(k % 3 == 1 && k + 1 < polys.size() ? CONT_OP_DIFF : CONT_OP_UNION);
    }
    contourize_each_time(state, ops);
    for (mat_poly_struc *p : polys)
        mat__poly_free(p);
}
BENCHMARK(contourize_10000_squares)->Unit(benchmark::kMillisecond);

/* An indexed island of 40 by 25 pitches and 1,000 circles, one in each cell. */
static mat_cont_struc *indexed_island(void)
{
    mat_cont_struc *cont = NULL;
    mat__cont_alloc(2, &cont, __FILE__, __LINE__);
    append(&cont, bench_rect(0, 0, 40 * PITCH, 25 * PITCH, true));
    // Marks the header as island/hole form directly and ends the island chain after the single
    // polygon, instead of running mat__cont_to_inh.
    cont[0].e.hdr.is_inh |= MAT_HDR_INH;
    cont[MAT_CONT_CONT_HDR_NUM].e.poly.next_isl = MAT_CONT_POLY_NULL;
    const gen_2d_param_struc p = {200, 200, 1000, 200};
    int id = -1;
    // The hole index is built on the grid created here, whose handle comes back in id.
    gen__2d_create(NULL, 0, &p, &id);
    mat__cont_build_hole_index(cont, id);
    return cont;
}

static std::vector<mat_shape_struc> circles(void)
{
    std::vector<mat_shape_struc> shapes(1000);
    for (int i = 0; i < 1000; i++) {
        shapes[(size_t)i].type = MAT_SHAPE_CIRCLE;
        // Each circle sits at a cell's centre with a radius of a quarter pitch; i = 0 gives centre
        // (254000, 254000) and radius 127000, well inside the island.
        shapes[(size_t)i].s.circle = {{(i % 40) * PITCH + PITCH / 2, (i / 40) * PITCH + PITCH / 2}, PITCH / 4};
    }
    return shapes;
}

static void add_1000_circles_one_by_one(benchmark::State &state)
{
    std::vector<mat_shape_struc> shapes = circles();
    gen_ind_list_struc list = {};
    int status = E_OK;
    for (auto _ : state) {
        state.PauseTiming();
        // The island is rebuilt without timing in every round, because adding holes changes it
        // through &cont.
        mat_cont_struc *cont = indexed_island(), *extra = NULL;
        state.ResumeTiming();
        for (const mat_shape_struc &s : shapes) {
            unsigned char outside = 0;
            // The same list is refilled by every touch test and freed once after all rounds.
            status = mat__cont_shape_touch(cont, &s, &list, &outside, NULL);
            // A circle becomes a hole only when it touches no existing polygon and does not lie
            // outside the island.
            if (status == E_OK && list.num == 0 && !outside)
                status = mat__cont_add_hole(&cont, &s, &extra);
            if (status != E_OK)
                break;
        }
        state.PauseTiming();
        mat__cont_free(cont);
        if (extra)
            mat__cont_free(extra);
        state.ResumeTiming();
    }
    if (status != E_OK)
        state.SkipWithError("adding holes failed");
    gen__sort_ind_list_free(&list);
}
BENCHMARK(add_1000_circles_one_by_one)->Unit(benchmark::kMillisecond);

static void diff_inh_1000_circles(benchmark::State &state)
{
    std::vector<mat_shape_struc> shapes = circles();
    mat_cont_struc *all = NULL;
    mat__cont_alloc(2, &all, __FILE__, __LINE__);
    for (const mat_shape_struc &s : shapes) {
        mat_cont_struc *c = NULL;
        mat__cont_shape_to_cont(&s, &c);
        // The polygon is c itself if c is a legal polygon, or else the record after c's header.
        mat_poly_struc *poly = C_LEGAL_POLY(c) ? c : &c[MAT_CONT_CONT_HDR_NUM];
        mat__cont_add_poly(poly, &all);
        mat__cont_free(c);
    }
    int status = E_OK;
    for (auto _ : state) {
        state.PauseTiming();
        mat_cont_struc *cont = indexed_island();
        state.ResumeTiming();
        // The difference works through &cont, so each round needs a fresh indexed island.
        status = mat__cont_diff_inh(&cont, all);
        state.PauseTiming();
        mat__cont_free(cont);
        state.ResumeTiming();
    }
    if (status != E_OK)
        state.SkipWithError("difference failed");
    mat__cont_free(all);
}
BENCHMARK(diff_inh_1000_circles)->Unit(benchmark::kMillisecond);
