/* dml_cont_test.cpp
 *     Surfaces broken into islands and holes and rebuilt from the pieces,
 *     with the ".orig_surf" values, the questions and the refusals; the
 *     counts of a contour. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_f_shape_ops.h"
#include "dml_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

/* Polygons {x, y, side, hole} as one surface. */
dml_f_struc surface(std::initializer_list<std::vector<int>> polys, int negative = 0)
{
    // Each entry is {x, y, side, hole} for one square polygon, and a non-zero fourth value makes
    // it a hole. Each polygon is freed right after it is added to the contour.
    mat_cont_struc *cont = nullptr;
    EXPECT_EQ(mat__cont_alloc(40, &cont, __FILE__, __LINE__), E_OK);
    for (const std::vector<int> &p : polys) {
        mat_poly_struc *poly = square_poly(p[0], p[1], p[2], p[3] != 0);
        EXPECT_EQ(mat__cont_add_poly(poly, &cont), E_OK);
        mat__poly_free(poly);
    }
    dml_f_struc f;
    // Zeroing the whole struct first leaves every field that the macros below do not set at zero.
    std::memset(&f, 0, sizeof f);
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SET_POLARITY(&f, negative);
    F_SURFACE_CONT(&f) = cont;
    f.ind = -1;
    return f;
}

// Holds every text that confirm is asked, in order. SetUp clears it, so a test can check how many
// questions it caused.
std::vector<std::string> questions;
// The yes value that confirm hands back. SetUp resets it to 1, and tests set it to 0 to answer no.
int answer = 1;
// This is the confirmation callback given to the break and replace calls. It ignores its first
// argument, records the text and always returns E_OK.
int confirm(void *, const char *text, int *yes_p)
{
    questions.push_back(text);
    *yes_p = answer;
    return E_OK;
}

// Adds the integer feature attributes ".orig_surf" (range 0 to 1000000) and "other". It also adds
// the layers isl and hol, which receive island and hole pieces from the step's top layer.
class DmlCont : public DmlAtrDefs<DmlF>
{
protected:
    int isl = NULL_DID, hol = NULL_DID, orig = -1, other = -1;
    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        orig = add_int(".orig_surf", DML_ATR_MASK_FEATURE, 0, 0, 1000000);
        other = add_int("other", DML_ATR_MASK_FEATURE, 0, 0, 1000);
        // Both attribute definitions are added first, and then the job's attribute table is
        // refreshed once before any feature uses them.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        add_lyr(2, {"isl"});
        add_lyr(3, {"hol"});
        isl = lyr_of(pcb, "isl");
        hol = lyr_of(pcb, "hol");
        questions.clear();
        answer = 1;
    }
    // Adds f to top and frees the arrays of the local copy. It sets ".orig_surf" only when
    // orig_val is 0 or more, so the default of -1 leaves the surface without a value.
    int add_surface(dml_f_struc f, int orig_val = -1)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add(top, &f, &ind, nullptr), E_OK);
        dml__f_arr_free(&f, 1);
        if (orig_val >= 0)
            set(top, ind, orig, orig_val);
        return ind;
    }
    void set(int id, int ind, int atr, int v)
    {
        dml_fatr_struc s;
        s.num_val = 1;
        s.val[0].atr_num = atr;
        s.val[0].u.i = v;
        ASSERT_EQ(dml__fatr_set_f(id, &s, ind, 0, nullptr), E_OK);
    }
    // Returns -1 when the feature has no value for atr, so "no value" can be told apart from any
    // value in the attributes' 0-based ranges.
    int get(int id, int ind, int atr)
    {
        dml_fatr_struc s;
        EXPECT_EQ(dml__fatr_get_f(id, atr, ind, &s), E_OK);
        return s.num_val ? s.val[0].u.i : -1;
    }
    int live(int id)
    {
        int n = 0;
        EXPECT_EQ(dml__f_count(id, &n), E_OK);
        return n;
    }
    // Breaks the surfaces of top with 0 as the second argument. NewValuesFollowTheLargest passes 1
    // together with a selected feature instead.
    int brk(int *n)
    {
        return dml__cont_break_surfaces(top, 0, isl, hol, n, confirm, nullptr, 0);
    }
};

TEST_F(DmlCont, BreakGivesPiecesWithTheSurfacesValue)
{
    // Builds one negative surface with two islands and one hole: square (0,0,100000), square
    // (200000,0,50000), and hole (20000,20000,20000), which lies inside the first square.
    int s = add_surface(surface({{0, 0, 100000, 0}, {20000, 20000, 20000, 1}, {200000, 0, 50000, 0}}, 1));
    set(top, s, other, 42);
    int n = -1;
    ASSERT_EQ(brk(&n), E_OK);
    EXPECT_EQ(n, 1);
    // No surface on the layer had a value yet, so the broken surface receives 1.
    EXPECT_EQ(get(top, s, orig), 1);
    ASSERT_EQ(live(isl), 2);
    ASSERT_EQ(live(hol), 1);
    for (int id : {isl, hol}) {
        int state = 0, ind = -1;
        while (dml__f_next_ind(id, 0, &state, nullptr, &ind)) {
            const dml_f_struc *f = slot(id, ind);
            EXPECT_EQ(F_TYPE(f), DML_F_TYPE_SURFACE);
            // The pieces are positive even though the source surface was negative.
            EXPECT_EQ(F_POLARITY(f), DML_F_POL_POS);
            EXPECT_EQ(get(id, ind, orig), 1);
            EXPECT_EQ(get(id, ind, other), 42);
            int nh = -1, ni = -1;
            ASSERT_EQ(dml__cont_f_count(f, &nh, &ni, nullptr), E_OK);
            EXPECT_EQ(nh, 0);
            EXPECT_EQ(ni, 1) << "the hole piece is an island";
        }
    }
    // isl and hol were empty, so the first break asks nothing.
    EXPECT_TRUE(questions.empty());

    /* a second break asks once; no leaves the pieces */
    answer = 0;
    // The pieces now exist, so the second break asks once. When the answer is no, the call returns
    // 53010 and leaves the pieces as they were.
    EXPECT_EQ(brk(&n), 53010);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Existing sub-surfaces will be overridden . Continue ?");
    EXPECT_EQ(live(isl), 2);
    answer = 1;
    // When the answer is yes, the pieces are replaced rather than added again, so the counts stay
    // at 2 and 1.
    ASSERT_EQ(brk(&n), E_OK);
    EXPECT_EQ(live(isl), 2);
    EXPECT_EQ(live(hol), 1);

    /* rebuilt from its pieces: two islands and a hole again */
    int count = -1;
    // Rebuilds surface s from the pieces that carry its value 1. The two islands and the hole come
    // back in one contour.
    ASSERT_EQ(dml__cont_replace_surfaces(top, 0, isl, hol, &count, confirm, nullptr, 0), E_OK);
    EXPECT_EQ(count, 1);
    int nh = -1, ni = -1;
    ASSERT_EQ(dml__cont_f_count(slot(top, s), &nh, &ni, nullptr), E_OK);
    EXPECT_EQ(ni, 2);
    EXPECT_EQ(nh, 1);
}

TEST_F(DmlCont, NewValuesFollowTheLargest)
{
    // This surface already has 7, the largest value on the layer.
    add_surface(surface({{0, 0, 10000, 0}}), 7);
    int fresh = add_surface(surface({{50000, 0, 10000, 0}}));
    dml__f_select(top, fresh, 1);
    int n = -1;
    // Mode 1 breaks only the selected surface. It receives 8, which is one more than the largest
    // value, 7.
    ASSERT_EQ(dml__cont_break_surfaces(top, 1, isl, hol, &n, confirm, nullptr, 0), E_OK);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(get(top, fresh, orig), 8);

    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    ASSERT_EQ(dml__f_lyr_clear(isl), E_OK);
    int first = add_surface(surface({{0, 0, 10000, 0}}));
    ASSERT_EQ(brk(&n), E_OK);
    // Once both layers are cleared, no value exists, so the count starts again at 1.
    EXPECT_EQ(get(top, first, orig), 1);
}

TEST_F(DmlCont, Refusals)
{
    // A line feature on top makes both calls refuse with 53006.
    add_raw(top, dml_test_line(0, 0, 1000, 0, 254));
    int n = -1, count = -1;
    EXPECT_EQ(brk(&n), 53006);
    EXPECT_EQ(dml__cont_replace_surfaces(top, 0, isl, hol, &count, confirm, nullptr, 0), 53006);

    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    int s = add_surface(surface({{0, 0, 100000, 0}}));
    ASSERT_EQ(brk(&n), E_OK);
    /* the island pieces deleted */
    int state = 0, ind = -1;
    while (dml__f_next_ind(isl, 0, &state, nullptr, &ind))
        ASSERT_EQ(dml__f_delete(isl, ind, 1, 2, nullptr), E_OK);
    // The island pieces are gone and only the hole piece is left, so the rebuild refuses with
    // 53009.
    EXPECT_EQ(dml__cont_replace_surfaces(top, 0, isl, hol, &count, confirm, nullptr, 0), 53009);
    /* a surface without a value */
    ASSERT_EQ(dml__fatr_delete_f(top, orig, s, nullptr), E_OK);
    // Once the surface's own value is deleted, the rebuild refuses with 53008 instead.
    EXPECT_EQ(dml__cont_replace_surfaces(top, 0, isl, hol, &count, confirm, nullptr, 0), 53008);
    // Called with a null callback, the confirm helper returns E_OK.
    EXPECT_EQ(dml__cont_confirm(nullptr, "x"), E_OK);
}

TEST_F(DmlCont, HoleWithoutValueInsideAMatchingIslandIsUsed)
{
    int s = add_surface(surface({{0, 0, 100000, 0}}), 5);
    int ind = -1;
    dml_f_struc i = surface({{0, 0, 100000, 0}});
    ASSERT_EQ(dml__f_add(isl, &i, &ind, nullptr), E_OK);
    dml__f_arr_free(&i, 1);
    set(isl, ind, orig, 5);
    // The hole piece gets no ".orig_surf" value. It lies inside the island that carries 5, the
    // same value as surface s, and the rebuild still uses it without asking.
    dml_f_struc h = surface({{40000, 40000, 20000, 0}});
    ASSERT_EQ(dml__f_add(hol, &h, &ind, nullptr), E_OK);
    dml__f_arr_free(&h, 1);
    int count = -1;
    ASSERT_EQ(dml__cont_replace_surfaces(top, 0, isl, hol, &count, confirm, nullptr, 0), E_OK);
    EXPECT_TRUE(questions.empty());
    int nh = -1, ni = -1;
    ASSERT_EQ(dml__cont_f_count(slot(top, s), &nh, &ni, nullptr), E_OK);
    EXPECT_EQ(ni, 1);
    EXPECT_EQ(nh, 1);
}

TEST(DmlContCount, FourEdgePolygonIs192Bytes)
{
    mat_poly_struc *p = square_poly(0, 0, 1000, false);
    ASSERT_EQ(mat__poly_check(p, 0), E_OK);
    const mat_cont_struc *data = nullptr;
    int size = -1;
    ASSERT_EQ(dml__cont_count(p, &data, &size), E_OK);
    EXPECT_EQ(data, p);
    // For a four-edge polygon, dml__cont_count points data at the polygon itself and reports 192
    // bytes.
    EXPECT_EQ(size, 192);
    mat__poly_free(p);
}

} // namespace
