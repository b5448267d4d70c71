/* Contour constructors: empty contours and exact-size copies. */
#include "mat.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

// Two records, a header alone, give a legal empty contour; one record, or a null output pointer,
// is refused with 19001.
TEST(mat_cont_records, alloc_gives_empty_contour_and_refuses_one_record)
{
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cont_alloc(2, &cont, __FILE__, __LINE__), E_OK);
    ASSERT_TRUE(C_LEGAL_CONT(cont));
    EXPECT_EQ(C_HDR_NREC(cont), 2);
    EXPECT_EQ(cont[0].e.hdr.nalloc, 2);
    EXPECT_EQ(C_HDR_HIND(cont), NO_HOLE_IND);
    EXPECT_FALSE(C_HDR_INH(cont));
    EXPECT_EQ(cont[0].e.hdr.ndel, 0);
    // An empty contour's limits start inverted, x_min at MAXINT and y_max at -MAXINT.
    EXPECT_EQ(C_HDR_LIMITS(cont).x_min, MAXINT);
    EXPECT_EQ(C_HDR_LIMITS(cont).y_max, -MAXINT);
    mat__cont_free(cont);

    mat_cont_struc *none = nullptr;
    EXPECT_EQ(mat__cont_alloc(1, &none, __FILE__, __LINE__), 19001);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(mat__cont_alloc(5, nullptr, __FILE__, __LINE__), 19001);
}

// The copy keeps the island/hole flag and the deletion count but not the hole index, and its block
// is cut down to its record count.
TEST(mat_cont_records, dup_of_contour_drops_grid_index_and_fits_size)
{
    mat_poly_struc *isl = fx_poly({fx_seg(0, 0), fx_seg(0, 100), fx_seg(100, 100), fx_seg(100, 0)});
    mat_poly_struc *hole = fx_poly({fx_seg(25, 25), fx_seg(75, 25), fx_seg(75, 75), fx_seg(25, 75)});
    ASSERT_TRUE(isl && hole);
    mat_cont_struc *cont = fx_cont({isl, hole});
    ASSERT_NE(cont, nullptr);
    cont[0].e.hdr.nalloc += 50; /* the source block is larger than needed */
    cont[0].e.hdr.is_inh = MAT_HDR_INH;
    /* a hole index of the source's own, which it frees with itself */
    gen_2d_param_struc param = {30, 30, 10000, 30};
    int index_id = -1;
    ASSERT_EQ(gen__2d_create(NULL, 0, &param, &index_id), E_OK);
    // The copy must show -1 here, so it never shares the index the source frees.
    cont[0].e.hdr.h_ind_id = index_id;
    cont[0].e.hdr.ndel = 6;

    mat_cont_struc *dup = nullptr;
    ASSERT_EQ(mat__cont_dup(cont, &dup, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(C_HDR_HIND(dup), -1);
    EXPECT_TRUE(C_HDR_INH(dup));
    EXPECT_EQ(dup[0].e.hdr.ndel, 6);
    // 14 = 2 contour header records + 2 polygons × (2 header records + 4 edges).
    EXPECT_EQ(C_HDR_NREC(dup), 14);
    EXPECT_EQ(dup[0].e.hdr.nalloc, C_HDR_NREC(dup));
    // Record 0 differs in nalloc and hole index, so the compare starts at record 1 and covers the
    // other 13.
    EXPECT_EQ(std::memcmp(&dup[1], &cont[1], sizeof(mat_cont_struc) * 13), 0);
    mat__cont_free(dup);
    mat__cont_free(cont);
}

// A polygon copy keeps its edges but cuts nalloc to 7, its 2 header records plus 5 edges; a
// one-edge polygon and a null source both give 19001 and no copy.
TEST(mat_cont_records, dup_of_polygon_and_refusals)
{
    mat_poly_struc *poly = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(5, 15), fx_seg(10, 10), fx_seg(10, 0)});
    ASSERT_NE(poly, nullptr);
    EXPECT_GT(poly[0].e.poly.nalloc, 7);
    mat_cont_struc *dup = nullptr;
    ASSERT_EQ(mat__cont_dup(poly, &dup, __FILE__, __LINE__), E_OK);
    EXPECT_EQ(C_POLY_NEDGE(dup), 5);
    EXPECT_EQ(dup[0].e.poly.nalloc, 7);
    EXPECT_EQ(std::memcmp(&dup[1], &poly[1], sizeof(mat_cont_struc) * 6), 0);
    mat__cont_free(dup);
    mat__poly_free(poly);

    mat_poly_struc *open = nullptr;
    ASSERT_EQ(mat__poly_alloc(10, &open, __FILE__, __LINE__), E_OK);
    mat_cont_struc e = fx_record(fx_seg(0, 0));
    ASSERT_EQ(mat__poly_add_edges(&open, &e, 1), E_OK);
    dup = nullptr;
    EXPECT_EQ(mat__cont_dup(open, &dup, __FILE__, __LINE__), 19001);
    EXPECT_EQ(dup, nullptr);
    EXPECT_EQ(mat__cont_dup(nullptr, &dup, __FILE__, __LINE__), 19001);
    mat__poly_free(open);
}
