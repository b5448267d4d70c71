/* Tests of the offset engine's growable arrays and loop sets. */
#include <gtest/gtest.h>

#include <cstring>

#include "../gen/gen_report_capture.h"
#include "mat.h"

namespace
{

// Zero-fills the record with memset, so every flag and unused field is zero before the type and
// the ends are set.
mat_cont_struc vec_darray_seg(int x1, int y1, int x2, int y2)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_SEG);
    r.e.seg.ps = {x1, y1};
    r.e.seg.pe = {x2, y2};
    return r;
}

mat_cont_struc vec_darray_curve(mat_point_struc ps, mat_point_struc pe, mat_point_struc pc, bool cw)
{
    mat_cont_struc r;
    std::memset(&r, 0, sizeof r);
    C_SET_TYPE(&r, MAT_CONT_TYPE_CURVE);
    r.e.curve.ps = ps;
    r.e.curve.pe = pe;
    r.e.curve.pc = pc;
    // MAT_CURVE_CW marks a clockwise curve, and a counter-clockwise one carries no flags.
    r.e.curve.flags = cw ? MAT_CURVE_CW : 0u;
    return r;
}

// Each test starts from a reset tolerance and an array with room for one edge.
struct mat_darray : testing::Test {
    mat_darray_struc sa = {};
    void SetUp() override
    {
        mat__vec_tol_reset();
        ASSERT_EQ(mat__vec_darray_init(&sa, 1), E_OK);
    }
    void TearDown() override
    {
        // A test that frees the array itself leaves magic cleared, so TearDown skips a second
        // free.
        if (sa.magic == DARRAY_INIT)
            mat__vec_darray_free(&sa);
    }
};

} // namespace

TEST_F(mat_darray, an_array_of_room_1_grows_before_its_first_store)
{
    mat_cont_struc e = vec_darray_seg(0, 0, 50, 0);
    // The step of 100 passed to add drives growth: room 1 becomes 1 + 100 = 101 before the first
    // edge is stored.
    ASSERT_EQ(mat__vec_darray_add(&sa, &e, 100), E_OK);
    EXPECT_EQ(sa.num, 1);
    EXPECT_EQ(sa.n_alloc, 101);
    EXPECT_EQ(sa.s[0].e.seg.pe.x, 50);
}

TEST_F(mat_darray, small_edges_merge_into_the_edge_before_them)
{
    mat_cont_struc small = vec_darray_seg(50, 0, 59, 0);
    // An edge 9 long added to an empty array has nothing before it to merge into, so it is
    // dropped.
    ASSERT_EQ(mat__vec_darray_add(&sa, &small, 100), E_OK);
    EXPECT_EQ(sa.num, 0);

    mat_cont_struc big = vec_darray_seg(0, 0, 50, 0);
    ASSERT_EQ(mat__vec_darray_add(&sa, &big, 100), E_OK);
    // After the 50-long edge, the small edge merges into it, and that edge then ends at x 59.
    ASSERT_EQ(mat__vec_darray_add(&sa, &small, 100), E_OK);
    ASSERT_EQ(sa.num, 1);
    EXPECT_EQ(sa.s[0].e.seg.ps.x, 0);
    EXPECT_EQ(sa.s[0].e.seg.pe.x, 59);

    /* exactly 10 is kept */
    mat_cont_struc ten = vec_darray_seg(59, 0, 59, 10);
    ASSERT_EQ(mat__vec_darray_add(&sa, &ten, 100), E_OK);
    EXPECT_EQ(sa.num, 2);

    /* a curve whose end lies 9 from its centre in x and y is small, though its
     * chord is 25 long */
    mat_cont_struc c = vec_darray_curve({50, 1}, {68, 19}, {59, 10}, true);
    // The curve is merged into the seg before it, whose end becomes the curve's end (68, 19).
    ASSERT_EQ(mat__vec_darray_add(&sa, &c, 100), E_OK);
    ASSERT_EQ(sa.num, 2);
    EXPECT_EQ(sa.s[1].e.seg.pe.x, 68);
    EXPECT_EQ(sa.s[1].e.seg.pe.y, 19);
}

TEST_F(mat_darray, cutting_2_to_4_of_6_leaves_0_1_5)
{
    for (int i = 0; i < 6; i++) {
        mat_cont_struc e = vec_darray_seg(i * 100, 0, i * 100 + 100, 0);
        ASSERT_EQ(mat__vec_darray_add(&sa, &e, 100), E_OK);
    }
    mat_darray_struc cut = {};
    ASSERT_EQ(mat__vec_darray_init(&cut, 1), E_OK);
    // Cutting indices 2 to 4 inclusive moves three edges, in order, into cut and closes the gap in
    // sa.
    ASSERT_EQ(mat__vec_darray_cut(&sa, 2, 4, &cut), E_OK);
    ASSERT_EQ(sa.num, 3);
    EXPECT_EQ(sa.s[0].e.seg.ps.x, 0);
    EXPECT_EQ(sa.s[1].e.seg.ps.x, 100);
    EXPECT_EQ(sa.s[2].e.seg.ps.x, 500);
    ASSERT_EQ(cut.num, 3);
    EXPECT_EQ(cut.s[0].e.seg.ps.x, 200);
    EXPECT_EQ(cut.s[2].e.seg.pe.x, 500);

    mat_darray_struc copy = {};
    // The copy has storage of its own, separate from cut's.
    ASSERT_EQ(mat__vec_darray_copy(&cut, &copy), E_OK);
    EXPECT_NE(copy.s, cut.s);
    EXPECT_EQ(copy.num, 3);
    EXPECT_EQ(copy.s[1].e.seg.ps.x, 300);

    mat_vec_loop_struc loops = {};
    // The loop set is built by hand with GEN_CALLOC. Once cut and copy are stored in it,
    // mat__vec_loops_free frees them, not separate calls.
    loops.loops = (mat_darray_struc *)GEN_CALLOC(4, sizeof(mat_darray_struc));
    loops.n_alloc = 4;
    loops.loops[0] = cut;
    loops.loops[1] = copy;
    loops.num = 2;
    EXPECT_EQ(mat__vec_loops_free(&loops), E_OK);
    EXPECT_EQ(loops.loops, nullptr);
    EXPECT_EQ(loops.n_alloc, 0);

    report_capture cap;
    // Index 3 is past the last of the 3 edges left, so the delete is refused with status 23001 and
    // its check is reported.
    EXPECT_EQ(mat__vec_darray_delete(&sa, 1, 3), 23001);
    EXPECT_TRUE(cap.has("INTERNAL|(last >= 0 && last < sa->num)")) << cap.all();
}

TEST_F(mat_darray, freeing_twice_and_a_bad_room_are_refused)
{
    // Freeing clears magic and the storage pointer.
    ASSERT_EQ(mat__vec_darray_free(&sa), E_OK);
    EXPECT_EQ(sa.magic, 0);
    EXPECT_EQ(sa.s, nullptr);
    report_capture cap;
    // A second free, an array of room 0 and an add into an array never initialised are each
    // refused with the same status and their own check.
    EXPECT_EQ(mat__vec_darray_free(&sa), 23001);
    EXPECT_TRUE(cap.has("INTERNAL|(L_PTR(sa) && L_PTR(sa->s))")) << cap.all();
    mat_darray_struc other = {};
    EXPECT_EQ(mat__vec_darray_init(&other, 0), 23001);
    EXPECT_TRUE(cap.has("INTERNAL|(n_alloc>0)")) << cap.all();
    mat_cont_struc e = vec_darray_seg(0, 0, 50, 0);
    EXPECT_EQ(mat__vec_darray_add(&other, &e, 100), 23001);
    EXPECT_TRUE(cap.has("INTERNAL|(DARRAY_LEGAL(sa))")) << cap.all();
}
