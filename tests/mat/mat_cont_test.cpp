/* Contour records, shapes to contours and the island/hole form. */
#include "mat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/* Closed square polygon, (x, y) lower left, clockwise (island) or not (hole). */
mat_poly_struc *cont_square_poly(int x, int y, int s, bool island)
{
    // The corners run from the lower left up, across and down, the clockwise order; a hole takes
    // them as 3 - i, so it runs the other way.
    mat_point_struc cwp[4] = {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}};
    mat_poly_struc *poly = NULL;
    // Six records: two header records and four edges, the same nedge + 2 stride used below to walk
    // polygons.
    EXPECT_EQ(mat__poly_alloc(6, &poly, __FILE__, __LINE__), E_OK);
    mat_cont_struc e[4] = {};
    for (int i = 0; i < 4; i++) {
        C_SET_TYPE(&e[i], MAT_CONT_TYPE_SEG);
        // Only each segment's start point is set here; the island flag of the result is checked
        // once the polygon is closed.
        e[i].e.seg.ps = cwp[island ? i : 3 - i];
    }
    EXPECT_EQ(mat__poly_add_edges(&poly, e, 4), E_OK);
    EXPECT_EQ(mat__poly_close(poly), E_OK);
    EXPECT_EQ(C_POLY_ISLAND(poly), island);
    return poly;
}

struct cont_sq {
    int x, y, s;
    bool island;
};

mat_cont_struc *cont_contour_of(const std::vector<cont_sq> &polys)
{
    // The contour starts with just its two header records.
    mat_cont_struc *cont = NULL;
    EXPECT_EQ(mat__cont_alloc(2, &cont, __FILE__, __LINE__), E_OK);
    for (const cont_sq &q : polys) {
        mat_poly_struc *p = cont_square_poly(q.x, q.y, q.s, q.island);
        // Each square is freed right after it is added, and later reads of the contour still find
        // its edges, so the contour holds records of its own.
        EXPECT_EQ(mat__cont_add_poly(p, &cont), E_OK);
        mat__poly_free(p);
    }
    return cont;
}

/* One island of 1000 x 1000 with n small holes in a row inside it. */
std::vector<cont_sq> island_with_holes(int n)
{
    // Worked layout: hole i spans x from 10000 + 70000 i for 20000, so with 12 holes the last ends
    // at 800000, inside the 1000000 island.
    std::vector<cont_sq> v = {{0, 0, 1000000, true}};
    for (int i = 0; i < n; i++)
        v.push_back({10000 + i * 70000, 500000, 20000, false});
    return v;
}

mat_cont_kind kind_of(const mat_cont_struc *c)
{
    // If the call fails, the test fails and UNDEF_C is returned.
    mat_cont_kind k = UNDEF_C;
    EXPECT_EQ(mat__cont_type(c, &k), E_OK);
    return k;
}

struct edge_want {
    int type;
    mat_point_struc ps;
};

void expect_edges(const mat_poly_struc *poly, const std::vector<edge_want> &want)
{
    ASSERT_TRUE(C_LEGAL_POLY(poly));
    // The edge count must match exactly before any edge record is read.
    ASSERT_EQ(C_POLY_NEDGE(poly), (int)want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        const mat_cont_struc *e = &poly[MAT_CONT_POLY_HDR_NUM + i];
        EXPECT_EQ(C_TYPE(e), want[i].type);
        EXPECT_EQ(e->e.seg.ps.x, want[i].ps.x);
        EXPECT_EQ(e->e.seg.ps.y, want[i].ps.y);
    }
}

} // namespace

/* ---- Contour record ---- */

TEST(mat_cont, record_counts_and_access)
{
    // A closed square polygon takes six records: two header records and four edges.
    mat_poly_struc *poly = cont_square_poly(0, 0, 10, true);
    int nrec = 0;
    ASSERT_EQ(mat__cont_nrec(poly, &nrec), E_OK);
    EXPECT_EQ(nrec, 6);
    mat_cont_struc *cont = NULL;
    ASSERT_EQ(mat__cont_alloc(2, &cont, __FILE__, __LINE__), E_OK);
    ASSERT_EQ(mat__cont_nrec(cont, &nrec), E_OK);
    // An empty contour has only its two header records.
    EXPECT_EQ(nrec, 2);
    mat_poly_struc *first = NULL;
    // With no record past the header there is no first polygon to return.
    EXPECT_EQ(mat__cont_first_poly(cont, &first), MAT_CONT_STATUS_ARG); /* "(nr < nrec)" */

    mat_cont_struc *before = cont;
    ASSERT_EQ(mat__cont_add_poly(poly, &cont), E_OK);
    EXPECT_NE(cont, (mat_cont_struc *)NULL);
    (void)before;
    // Six polygon records on top of the two header records make eight in use, while the block is
    // allocated with room for 108.
    EXPECT_EQ(cont[0].e.hdr.nalloc, 108);
    EXPECT_EQ(C_HDR_NREC(cont), 8);
    EXPECT_FALSE(C_HDR_INH(cont));
    mat_cont_struc *after_first = cont;
    mat_poly_struc *hole = cont_square_poly(2, 2, 3, false);
    ASSERT_EQ(mat__cont_add_poly(hole, &cont), E_OK);
    EXPECT_EQ(cont, after_first); /* room was reserved */
    // 8 + 6 = 14 records, with the hole's records after the island's.
    EXPECT_EQ(C_HDR_NREC(cont), 14);
    mat_limits_struc l;
    // The hole lies inside the island, so the merged limits stay the island's 0..10.
    ASSERT_EQ(mat__cont_limits(cont, &l), E_OK);
    EXPECT_EQ(l.x_min, 0);
    EXPECT_EQ(l.x_max, 10);

    mat_cont_poly_ref *list = NULL;
    int n = 0;
    ASSERT_EQ(mat__cont_poly_list(cont, &list, &n), E_OK);
    ASSERT_EQ(n, 2);
    // rec_ind is the record index of each polygon header: the island at 2, the hole at 2 + 6 = 8.
    EXPECT_EQ(list[0].rec_ind, 2);
    EXPECT_EQ(list[0].is_island, 1);
    EXPECT_EQ(list[1].rec_ind, 8);
    EXPECT_EQ(list[1].is_island, 0);
    GEN_FREE(list);
    // On a bare polygon the list has a single entry at record 0.
    ASSERT_EQ(mat__cont_poly_list(hole, &list, &n), E_OK);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(list[0].rec_ind, 0);
    EXPECT_EQ(list[0].is_island, 0);
    GEN_FREE(list);

    mat_poly_struc *p = NULL;
    // An index of -1 yields no polygon and no error.
    EXPECT_EQ(mat__cont_poly_get(cont, -1, &p), E_OK);
    EXPECT_EQ(p, (mat_poly_struc *)NULL);
    EXPECT_EQ(mat__cont_poly_get(cont, 4, &p), MAT_CONT_STATUS_ARG); /* an edge record */
    ASSERT_EQ(mat__cont_poly_get(cont, 8, &p), E_OK);
    // The returned polygon points into the contour's own records.
    EXPECT_EQ(p, &cont[8]);
    int ind = 0, seen = 0;
    // The walk starts at index 0; past the last polygon it yields NULL and leaves the index at -1.
    for (mat__cont_next_poly(cont, &ind, &p); p != NULL; mat__cont_next_poly(cont, &ind, &p))
        seen++;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(ind, -1);

    // Freeing NULL is accepted.
    EXPECT_EQ(mat__cont_free(NULL), E_OK);
    EXPECT_EQ(mat__cont_free((mat_cont_struc *)1000), E_OK);
    mat__cont_free(cont);
    mat__cont_free(poly);
    mat__cont_free(hole);
}

TEST(mat_cont, polygon_filter_callbacks)
{
    mat_poly_struc *isl = cont_square_poly(0, 0, 10, true), *hole = cont_square_poly(2, 2, 3, false);
    // The counters are static because captureless lambdas convert to plain function pointers and
    // cannot reach locals.
    static int islands_seen, holes_seen;
    islands_seen = holes_seen = 0;
    mat_poly_filter_struc f = {};
    // The island callback clears passed and never touches enlarge.
    f.cb_island = [](mat_poly_struc *, void *, unsigned char *passed) {
        islands_seen++;
        *passed = 0;
        return 0;
    };
    // The hole callback leaves passed alone and sets enlarge to 7.
    f.cb_hole = [](mat_poly_struc *, void *, unsigned char *, void *, int *enlarge) {
        holes_seen++;
        *enlarge = 7;
        return 0;
    };
    unsigned char passed = 9;
    int enlarge = 9;
    ASSERT_EQ(mat__cont_poly_filter(isl, &f, &passed, NULL, &enlarge), E_OK);
    EXPECT_EQ(passed, 0);
    // enlarge was 9 before the call, so the filter itself writes 0 on the island path.
    EXPECT_EQ(enlarge, 0);
    ASSERT_EQ(mat__cont_poly_filter(hole, &f, &passed, NULL, &enlarge), E_OK);
    // passed comes back 1 though the previous call left it 0 and the hole callback never writes
    // it, so the filter sets it on this path.
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(enlarge, 7);
    // Each callback ran exactly once, one per polygon.
    EXPECT_EQ(islands_seen + holes_seen, 2);
    // With no filter no callback runs, and enlarge is still reset to 0.
    ASSERT_EQ(mat__cont_poly_filter(hole, NULL, &passed, NULL, &enlarge), E_OK);
    EXPECT_EQ(enlarge, 0);
    mat__poly_free(isl);
    mat__poly_free(hole);
}

TEST(mat_cont, dump_names)
{
    EXPECT_STREQ(mat__cont_type_name(MAT_CONT_TYPE_CURVE), "MAT_CONT_TYPE_CURVE");
    // A code with no name gets a fixed fallback text instead of an error.
    EXPECT_STREQ(mat__cont_type_name(7), "Unknown contour record type");
    EXPECT_STREQ(mat__cont_shape_type_name(MAT_SHAPE_CONT), "MAT_SHAPE_CONT");
    EXPECT_STREQ(mat__cont_shape_type_name(3), "Unknown shape type");
}

/* ---- Shapes to contours ---- */

TEST(mat_cont, shapes_to_contours)
{
    mat_cont_struc *c = NULL;
    mat_circle_struc circ = {{0, 0}, 10};
    // A circle of radius 10 becomes one clockwise curve edge that starts and ends at its leftmost
    // point (-10, 0).
    ASSERT_EQ(mat__cont_circle_to_cont(&circ, &c), E_OK);
    expect_edges(c, {{MAT_CONT_TYPE_CURVE, {-10, 0}}});
    EXPECT_TRUE(c[2].e.curve.flags & MAT_CURVE_CW);
    EXPECT_EQ(c[2].e.curve.pe.x, -10);
    EXPECT_TRUE(C_POLY_ISLAND(c));
    mat__cont_free(c);

    // A round-capped line along the x axis; the expected edges put its sides 10 away, at y = 10
    // and y = -10.
    mat_line_struc line = {{{0, 0}, {100, 0}}, MAT_W_MAKE(10, MAT_CAP_ROUND)};
    ASSERT_EQ(mat__cont_line_to_cont(&line, &c), E_OK);
    // The top side runs left to right, then the cap around (100, 0), the bottom side back, and the
    // cap around (0, 0).
    expect_edges(c, {{MAT_CONT_TYPE_SEG, {0, 10}},
                     {MAT_CONT_TYPE_CURVE, {100, 10}},
                     {MAT_CONT_TYPE_SEG, {100, -10}},
                     {MAT_CONT_TYPE_CURVE, {0, -10}}});
    // Record 3 is the second edge, since the first edge sits at record 2; record 5 is the fourth.
    EXPECT_EQ(c[3].e.curve.pc.x, 100);
    EXPECT_EQ(c[5].e.curve.pc.x, 0);
    EXPECT_TRUE(C_POLY_ISLAND(c));
    mat__cont_free(c);

    mat_point_struc ccw[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // Five points, the first repeated at the end.
    ASSERT_EQ(mat__cont_points_to_poly(ccw, 5, 0, &c), E_OK);
    EXPECT_EQ(C_POLY_NEDGE(c), 4); /* the repeated closing point is dropped */
    EXPECT_TRUE(C_POLY_ISLAND(c));
    mat__cont_free(c);
    // Two points are too few for a polygon.
    EXPECT_EQ(mat__cont_points_to_poly(ccw, 2, 0, &c), MAT_CONT_STATUS_ARG);

    mat_shape_struc pt = {};
    pt.type = MAT_SHAPE_POINT;
    // A point shape is turned down with an argument error.
    EXPECT_EQ(mat__cont_shape_to_cont(&pt, &c), MAT_CONT_STATUS_ARG);
}

TEST(mat_cont, rounded_rectangles)
{
    // nseg and ncurve are the expected counts of straight and curved edges for each size.
    struct {
        const char *id;
        mat_point_struc pc;
        int w, h, r;
        int nseg, ncurve;
    } cases[] = {
        {"chamfered", {0, 0}, 100, 60, 10, 8, 0},
        {"chamfered moved", {500, 500}, 100, 60, 10, 8, 0},
        {"rounded", {0, 0}, 1000, 600, 100, 4, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *poly = NULL;
        ASSERT_EQ(mat__cont_round_rect_to_cont(&c.pc, c.w, c.h, c.r, &poly), E_OK);
        ASSERT_TRUE(poly != NULL && C_LEGAL_POLY(poly));
        EXPECT_TRUE(C_POLY_ISLAND(poly));
        int nseg = 0, ncurve = 0;
        for (int i = 0; i < C_POLY_NEDGE(poly); i++)
            (C_TYPE(&poly[2 + i]) == MAT_CONT_TYPE_SEG ? nseg : ncurve)++;
        EXPECT_EQ(nseg, c.nseg);
        EXPECT_EQ(ncurve, c.ncurve);
        const mat_limits_struc &l = C_POLY_LIMITS(poly);
        // Worked limits for the moved case: x_min = 500 - 100 / 2 = 450 and y_max = 500 + 60 / 2 =
        // 530.
        EXPECT_EQ(l.x_min, c.pc.x - c.w / 2);
        EXPECT_EQ(l.y_max, c.pc.y + c.h / 2);
        mat_cont_struc *first = &poly[2];
        // The first edge starts r in from the left side, 0 - (50 - 10) = -40 in the first case.
        EXPECT_EQ(first->e.seg.ps.x, c.pc.x - (c.w / 2 - c.r));
        mat__cont_free(poly);
    }
    mat_point_struc o = {0, 0};
    // The output starts non-null, so the test can see the call clear it.
    mat_cont_struc *none = (mat_cont_struc *)&o;
    // With radius 40 and a height of 60, the call succeeds but yields no polygon.
    EXPECT_EQ(mat__cont_round_rect_to_cont(&o, 100, 60, 40, &none), E_OK);
    EXPECT_EQ(none, (mat_cont_struc *)NULL);
}

TEST(mat_cont, arcs_to_contours)
{
    /* closed ring: island and hole */
    mat_arc_struc ring = {{{500, 0}, {500, 0}, {0, 0}, MAT_CURVE_CW}, MAT_W_MAKE(100, MAT_CAP_ROUND)};
    mat_cont_struc *c = NULL;
    // A full clockwise circle of radius 500 with width 100 becomes an island and a hole: 2 header
    // records plus 3 records for each one-edge polygon.
    ASSERT_EQ(mat__cont_arc_to_cont(&ring, &c), E_OK);
    ASSERT_TRUE(C_LEGAL_CONT(c));
    EXPECT_EQ(C_HDR_NREC(c), 8);
    EXPECT_TRUE(C_POLY_ISLAND(&c[2]));
    // The outer circle starts at -(500 + 100), the inner one at -(500 - 100).
    EXPECT_EQ(c[4].e.curve.ps.x, -600);
    EXPECT_FALSE(C_POLY_ISLAND(&c[5]));
    EXPECT_EQ(c[7].e.curve.ps.x, -400);
    mat__cont_free(c);

    ring.w = MAT_W_MAKE(495, MAT_CAP_ROUND);
    // At width 495 the result is a single checked polygon instead of a contour.
    ASSERT_EQ(mat__cont_arc_to_cont(&ring, &c), E_OK);
    EXPECT_TRUE(C_LEGAL_POLY(c));
    mat__cont_free(c);

    /* ends 300 apart: a round line between them */
    mat_arc_struc near = {{{1000, 0}, {1000 - 300, 300}, {0, 0}, 0}, MAT_W_MAKE(50, MAT_CAP_ROUND)};
    near.curve.pe = {707, 707};
    near.curve.ps = {1000, 0};
    near.curve.pe = {800, 0};
    mat_arc_struc small = {{{1000, 0}, {700, 300}, {500, 0}, 0}, MAT_W_MAKE(50, MAT_CAP_ROUND)};
    (void)near;
    ASSERT_EQ(mat__cont_arc_to_cont(&small, &c), E_OK);
    ASSERT_TRUE(C_LEGAL_POLY(c));
    // Two sides and two caps.
    EXPECT_EQ(C_POLY_NEDGE(c), 4);
    EXPECT_EQ(c[3].e.curve.pc.x, 700); /* the end cap sits on the arc's end */
    mat__cont_free(c);

    /* a plain quarter arc: caps and sides, clockwise */
    mat_arc_struc q = {{{0, 10000}, {10000, 0}, {0, 0}, MAT_CURVE_CW}, MAT_W_MAKE(500, MAT_CAP_ROUND)};
    // A quarter arc of radius 10000 with width 500 reaches 10000 + 500 = 10500 in both x and y.
    ASSERT_EQ(mat__cont_arc_to_cont(&q, &c), E_OK);
    ASSERT_TRUE(C_LEGAL_POLY(c));
    EXPECT_TRUE(C_POLY_ISLAND(c));
    EXPECT_EQ(C_POLY_NEDGE(c), 4);
    const mat_limits_struc &l = C_POLY_LIMITS(c);
    EXPECT_EQ(l.x_max, 10500);
    EXPECT_EQ(l.y_max, 10500);
    mat__cont_free(c);

    /* square caps with width beyond the diameter: a sector from the centre */
    mat_arc_struc sect = {{{0, 100}, {100, 0}, {0, 0}, MAT_CURVE_CW}, MAT_W_MAKE(150, MAT_CAP_SQUARE)};
    ASSERT_EQ(mat__cont_arc_to_cont(&sect, &c), E_OK);
    ASSERT_TRUE(C_LEGAL_POLY(c));
    // The first edge starts at the arc's centre.
    EXPECT_EQ(c[2].e.seg.ps.x, 0);
    EXPECT_EQ(c[2].e.seg.ps.y, 0);
    mat__cont_free(c);
}

/* ---- Island and hole form ---- */

TEST(mat_cont, island_hole_form_and_hole_index)
{
    struct {
        const char *id;
        int holes;
        mat_cont_kind kind;
        bool index;
    } cases[] = {{"9 holes", 9, INH_ONE_C, false}, {"10 holes", 10, IND_INH_ONE_C, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = cont_contour_of(island_with_holes(c.holes));
        mat_cont_struc *before = cont;
        // The island already comes first with its holes after it, so the form is reached in place.
        ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
        EXPECT_EQ(cont, before); /* already in form: nothing moves */
        EXPECT_TRUE(C_HDR_INH(cont));
        EXPECT_EQ(C_HDR_HIND(cont) != NO_HOLE_IND, c.index);
        EXPECT_EQ(kind_of(cont), c.kind);
        int nisl = 0;
        ASSERT_EQ(mat__cont_nisl(cont, &nisl), E_OK);
        EXPECT_EQ(nisl, 1);
        mat__cont_free(cont);
    }
}

TEST(mat_cont, holes_only_become_empty)
{
    mat_cont_struc *cont = cont_contour_of({{0, 0, 10, false}, {20, 0, 10, false}});
    // Holes with no island are dropped, which leaves only the two header records.
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    EXPECT_EQ(C_HDR_NREC(cont), 2);
    EXPECT_EQ(kind_of(cont), EMPTY_C);
    mat__cont_free(cont);
}

TEST(mat_cont, contour_kinds)
{
    mat_poly_struc *p = cont_square_poly(0, 0, 10, true);
    // A bare polygon has a kind of its own, apart from any contour.
    EXPECT_EQ(kind_of(p), POLY_C);
    mat__poly_free(p);
    struct {
        const char *id;
        std::vector<cont_sq> polys;
        mat_cont_kind kind;
    } cases[] = {
        {"empty", {}, EMPTY_C},
        {"single hole", {{0, 0, 10, false}}, ONE_POLY_C},
        {"islands", {{0, 0, 10, true}, {20, 0, 10, true}}, ISLANDS_C},
        {"holes unsorted", {{0, 0, 100, true}, {20, 20, 10, false}}, HOLES_C},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case builds its contour without normalising, so the kind reflects the polygons as
        // added.
        mat_cont_struc *cont = cont_contour_of(c.polys);
        EXPECT_EQ(kind_of(cont), c.kind);
        mat__cont_free(cont);
    }
}

/* Holes are given to the innermost island that holds them, whatever the order. */
TEST(mat_cont, general_normalising_finds_the_inner_island)
{
    mat_cont_struc *cont = cont_contour_of({
        {400, 400, 50, false},   /* hole inside the inner island */
        {0, 0, 1000, true},      /* outer island */
        {5000, 0, 100, true},    /* a separate island */
        {300, 300, 400, true},   /* inner island, inside the outer one's box */
        {100, 100, 50, false},   /* hole of the outer island */
        {9000, 9000, 10, false}, /* in no island: dropped */
    });
    // The hole at 400 lies in both the outer and the inner island, and it goes to the inner one,
    // 300..700.
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    ASSERT_TRUE(C_HDR_INH(cont));
    /* islands by x_min: outer (0), inner (300), separate (5000); each followed by its holes */
    std::vector<std::pair<int, bool>> order;
    // Polygons are walked by header: each takes its nedge edge records plus two header records.
    for (int i = 2; i < C_HDR_NREC(cont); i += C_POLY_NEDGE(&cont[i]) + 2)
        order.push_back({C_POLY_LIMITS(&cont[i]).x_min, C_POLY_ISLAND(&cont[i])});
    std::vector<std::pair<int, bool>> want = {{0, true}, {100, false}, {300, true}, {400, false}, {5000, true}};
    EXPECT_EQ(order, want);
    int nisl = 0;
    ASSERT_EQ(mat__cont_nisl(cont, &nisl), E_OK);
    EXPECT_EQ(nisl, 3);
    mat_cont_struc *isl = NULL;
    // Island 1 is the inner island, extracted together with its one hole.
    ASSERT_EQ(mat__cont_get_island(cont, 1, &isl), E_OK);
    int nh, ni, ne;
    ASSERT_EQ(mat__cont_counts(isl, &nh, &ni, &ne), E_OK);
    EXPECT_EQ(ni, 1);
    EXPECT_EQ(nh, 1);
    EXPECT_EQ(C_POLY_LIMITS(&isl[2]).x_min, 300);
    mat__cont_free(isl);
    ASSERT_EQ(mat__cont_get_island(cont, 2, &isl), E_OK); /* from the memo */
    EXPECT_EQ(C_POLY_LIMITS(&isl[2]).x_min, 5000);
    mat__cont_free(isl);
    // Only islands 0 to 2 exist.
    EXPECT_EQ(mat__cont_get_island(cont, 3, &isl), MAT_CONT_STATUS_ARG);
    mat__cont_free(cont);
}

TEST(mat_cont, get_island_moves_the_hole_index)
{
    mat_cont_struc *cont = cont_contour_of(island_with_holes(12));
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    // Twelve holes give the contour a hole index.
    int id = C_HDR_HIND(cont);
    ASSERT_NE(id, NO_HOLE_IND);
    mat_cont_struc *isl = NULL;
    // Extracting the only island moves the hole index to the new contour and clears it on the
    // source, so the index has a single owner.
    ASSERT_EQ(mat__cont_get_island(cont, 0, &isl), E_OK);
    EXPECT_EQ(C_HDR_HIND(isl), id);
    EXPECT_EQ(C_HDR_HIND(cont), NO_HOLE_IND);
    EXPECT_EQ(kind_of(isl), IND_INH_ONE_C);
    mat__cont_free(cont);
    mat__cont_free(isl);
    EXPECT_EQ(gen__2d_is_legal(id), 1);
}

TEST(mat_cont, delete_and_compact_keep_the_index_right)
{
    mat_cont_struc *cont = cont_contour_of(island_with_holes(12));
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    ASSERT_NE(C_HDR_HIND(cont), NO_HOLE_IND);
    // The island takes records 2 to 7, so the first hole's header is at record 8.
    const int first_hole = 2 + 6;
    // Deleting only marks the hole's six records as deleted; nothing moves yet.
    ASSERT_EQ(mat__cont_delete_hole(cont, first_hole), E_OK);
    EXPECT_EQ(cont[0].e.hdr.ndel, 6);
    gen_ind_list_struc list = {};
    ASSERT_EQ(gen__sort_ind_list_init(&list, 10, 10), E_OK);
    /* the second hole's box, still at its old place */
    mat_limits_struc second = C_POLY_LIMITS(&cont[first_hole + 6]);
    ASSERT_EQ(mat__cont_compact(cont), E_OK);
    EXPECT_EQ(cont[0].e.hdr.ndel, 0);
    // After compacting: the island and eleven holes, 12 polygons of 6 records, plus 2 header
    // records, 74 in all.
    EXPECT_EQ(C_HDR_NREC(cont), 2 + 6 * 12);
    // The search by the second hole's box must report that hole at its new place, so the hole
    // index has to follow the moved records.
    ASSERT_EQ(mat__cont_touch_holes(cont, &second, &list), E_OK);
    ASSERT_GE(list.num, 1);
    bool found = false;
    for (int i = 0; i < list.num; i++)
        if (list.ind[i] == first_hole) { /* the second hole moved into the first one's place */
            found = true;
            EXPECT_EQ(C_POLY_LIMITS(&cont[first_hole]).x_min, second.x_min);
        }
    EXPECT_TRUE(found);
    gen__sort_ind_list_free(&list);
    mat__cont_free(cont);
}

TEST(mat_cont, outer_islands_and_one_polygon_contours)
{
    // The island at 100..150 lies within the one at 0..1000, so only the islands at 0 and 5000 are
    // outer.
    mat_cont_struc *cont = cont_contour_of({{0, 0, 1000, true}, {100, 100, 50, true}, {5000, 0, 10, true}});
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    int n = 0;
    mat_cont_struc *out = NULL;
    ASSERT_EQ(mat__cont_outer_islands(cont, &n, &out), E_OK);
    EXPECT_EQ(n, 2);
    int nh, ni, ne;
    ASSERT_EQ(mat__cont_counts(out, &nh, &ni, &ne), E_OK);
    EXPECT_EQ(ni, 2);
    // Two squares of four edges each.
    EXPECT_EQ(ne, 8);
    mat__cont_free(out);

    mat_cont_struc *one = NULL;
    // Record 2 is the first island's header; that one polygon becomes a contour of 2 + 6 records.
    ASSERT_EQ(mat__cont_poly_to_cont(&cont[2], 0, &one), E_OK);
    EXPECT_EQ(C_HDR_NREC(one), 8);
    EXPECT_EQ(kind_of(one), ONE_POLY_C);
    EXPECT_EQ(C_HDR_LIMITS(one).x_max, 1000);
    mat__cont_free(one);
    mat__cont_free(cont);
}

TEST(mat_cont, closest_hole_at_a_point)
{
    mat_cont_struc *cont = cont_contour_of({{0, 0, 1000, true}, {100, 100, 100, false}, {400, 400, 100, false}});
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    mat_point_struc pt = {450, 450};
    mat_poly_struc *hole = NULL;
    int ind = 0;
    unsigned char inner = 9;
    // The point (450, 450) lies in the hole 400..500, which is returned.
    ASSERT_EQ(mat__cont_closest_hole(cont, 5, &pt, &hole, &ind, &inner), E_OK);
    ASSERT_NE(hole, (mat_poly_struc *)NULL);
    EXPECT_EQ(C_POLY_LIMITS(hole).x_min, 400);
    EXPECT_EQ(inner, 0);
    pt = {700, 700};
    ASSERT_EQ(mat__cont_closest_hole(cont, 5, &pt, &hole, &ind, &inner), E_OK);
    // (700, 700) lies in neither hole, so no polygon is returned and the index is -1.
    EXPECT_EQ(hole, (mat_poly_struc *)NULL);
    EXPECT_EQ(ind, -1);
    mat__cont_free(cont);
}

/* Extracting islands in order is remembered; a contour changed in between must not
 * be answered from the memory of its old layout. */
TEST(mat_cont, island_memo_follows_changes)
{
    mat_cont_struc *cont =
        cont_contour_of({{0, 0, 100, true}, {10, 10, 5, false}, {1000, 0, 10, true}, {2000, 0, 10, true}});
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    ASSERT_EQ(C_POLY_LIMITS(&cont[8]).x_min, 10); /* the hole follows its island */
    mat_cont_struc *isl = NULL;
    // This extraction is what gets remembered before the contour is changed.
    ASSERT_EQ(mat__cont_get_island(cont, 1, &isl), E_OK);
    EXPECT_EQ(C_POLY_LIMITS(&isl[2]).x_min, 1000);
    mat__cont_free(isl);
    // Removing the hole at record 8 moves the later islands six records down once the deleted
    // records are squeezed out.
    ASSERT_EQ(mat__cont_delete_hole(cont, 8), E_OK);
    ASSERT_EQ(mat__cont_squeeze_deleted(cont, 2), E_OK);
    ASSERT_EQ(mat__cont_link_islands(cont), E_OK);
    // Island 2 must still be the one at 2000 after its records moved.
    ASSERT_EQ(mat__cont_get_island(cont, 2, &isl), E_OK);
    EXPECT_EQ(C_POLY_LIMITS(&isl[2]).x_min, 2000);
    mat__cont_free(isl);
    mat__cont_free(cont);
}

/* A contour shared by two holders keeps its block and hole index until the last
 * one gives it back. */
TEST(mat_cont, freeing_one_link_keeps_block_and_index)
{
    // Eleven holes are enough for a hole index.
    mat_cont_struc *cont = cont_contour_of(island_with_holes(11));
    ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
    int id = C_HDR_HIND(cont);
    ASSERT_NE(id, NO_HOLE_IND);
    // Linking adds a second holder, so the first free only lowers the count to one.
    ASSERT_EQ(mat__cont_link(cont), E_OK);
    ASSERT_EQ(mat__cont_free(cont), E_OK);
    int links = 0;
    ASSERT_EQ(gen__mem_link_count(cont, &links), E_OK);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(C_HDR_HIND(cont), id);
    gen_2d_info_struc info;
    EXPECT_EQ(gen__2d_info(id, &info), E_OK); /* still busy */
    ASSERT_EQ(mat__cont_free(cont), E_OK);
    EXPECT_EQ(gen__2d_info(id, &info), GEN_2D_STATUS_ARG); /* the index went with the block */
}

/* Wide arcs whose caps overlap: the fat arc (diameter within the width) and the
 * caps-meet case, which keeps an inner hole when there is room for one. */
TEST(mat_cont, arcs_with_overlapping_caps)
{
    struct {
        const char *id;
        mat_arc_struc arc;
        int x_min;   /* leftmost point of the outer side */
        bool ring;   /* an island with a hole */
    } cases[] = {
        {"fat arc", {{{100, 0}, {0, -100}, {0, 0}, 0}, MAT_W_MAKE(150, MAT_CAP_ROUND)}, -250, false},
        {"caps meet", {{{1000, 0}, {0, -1000}, {0, 0}, 0}, MAT_W_MAKE(750, MAT_CAP_ROUND)}, -1750, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *res = NULL;
        ASSERT_EQ(mat__cont_arc_to_cont(&c.arc, &res), E_OK);
        ASSERT_NE(res, (mat_cont_struc *)NULL);
        // A ring comes back as a contour whose first polygon header is at record 2; otherwise the
        // result is the polygon itself.
        mat_poly_struc *outer = C_LEGAL_CONT(res) ? &res[2] : res;
        ASSERT_TRUE(C_LEGAL_POLY(outer));
        EXPECT_TRUE(C_POLY_ISLAND(outer));
        EXPECT_EQ(C_POLY_LIMITS(outer).x_min, c.x_min);
        EXPECT_EQ(C_LEGAL_CONT(res), c.ring);
        if (C_LEGAL_CONT(res)) {
            // The hole's header comes right after the outer polygon's two header records and its
            // edges.
            EXPECT_FALSE(C_POLY_ISLAND(&res[2 + C_POLY_NEDGE(outer) + 2]));
        }
        mat__cont_free(res);
    }
}

/* A hole in the notch of U-shaped islands: with one candidate island it is taken
 * without a test; with several, none holds its first vertex and it is dropped. */
TEST(mat_cont, hole_outside_every_candidate)
{
    // The U is the square 0..1000 with a notch from x 300 to 700, open at the top from y 300 up.
    const mat_point_struc u[] = {{0, 0}, {0, 1000}, {300, 1000}, {300, 300}, {700, 300}, {700, 1000}, {1000, 1000},
                                 {1000, 0}};
    /* holes in the U's notch: the retry grows a hole by 100, which brings the
     * first one onto the notch's wall and leaves the second clear of it */
    const mat_point_struc near_wall[] = {{400, 600}, {600, 600}, {600, 800}, {400, 800}};
    // Grown by 100, this hole spans 350..650 in x, short of the walls at 300 and 700; the hole
    // above grows to 300..700 and reaches them.
    const mat_point_struc clear[] = {{450, 700}, {550, 700}, {550, 800}, {450, 800}};
    struct {
        const char *id;
        const mat_point_struc *h;
        int islands;
        int holes_kept;
    } cases[] = {{"one candidate", near_wall, 1, 1},
                 {"two candidates, the grown hole meets a wall", near_wall, 2, 1},
                 {"two candidates, the grown hole stays clear", clear, 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = NULL;
        ASSERT_EQ(mat__cont_alloc(2, &cont, __FILE__, __LINE__), E_OK);
        mat_poly_struc *hole = NULL;
        ASSERT_EQ(mat__cont_points_to_poly(c.h, 4, 0, &hole), E_OK);
        // Reversed so that the square runs as a hole.
        ASSERT_EQ(mat__poly_reverse(hole), E_OK);
        ASSERT_EQ(mat__cont_add_poly(hole, &cont), E_OK); /* the hole first: the general path runs */
        mat__poly_free(hole);
        // With two islands, both copies are the same U, so each is a candidate for the hole.
        for (int i = 0; i < c.islands; i++) {
            mat_poly_struc *isl = NULL;
            ASSERT_EQ(mat__cont_points_to_poly(u, 8, 0, &isl), E_OK);
            ASSERT_EQ(mat__cont_add_poly(isl, &cont), E_OK);
            mat__poly_free(isl);
        }
        ASSERT_EQ(mat__cont_to_inh(&cont), E_OK);
        int nh, ni, ne;
        ASSERT_EQ(mat__cont_counts(cont, &nh, &ni, &ne), E_OK);
        EXPECT_EQ(ni, c.islands);
        EXPECT_EQ(nh, c.holes_kept);
        EXPECT_TRUE(C_HDR_INH(cont));
        mat__cont_free(cont);
    }
}
