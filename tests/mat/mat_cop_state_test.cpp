/* Tests of the contour engine's state print, failure note and reset. */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "mat_cop_fixture.h"

using namespace cop_fixture;

namespace {

// Collects every message that a live capture redirects; each capture clears it.
std::string g_out;

// Formats each log call into a 512-byte buffer, so longer messages are cut short, and ignores the
// level and origin arguments.
void state_collect(int, const char *, const char *fmt, va_list args)
{
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    g_out += buf;
}

// While it lives, log output goes to g_out; the inner blocks end it before the asserts, so the
// asserts' own output is not collected.
struct capture {
    capture()
    {
        g_out.clear();
        gen__log_set_redirect(state_collect);
    }
    ~capture() { gen__log_set_redirect(NULL); }
};

class mat_cop_state : public engine
{
};

} // namespace

TEST_F(mat_cop_state, empty_contours_print_two_headers)
{
    {
        capture cap;
        ASSERT_EQ(mat__cop_state_print(0), E_OK);
    }
    const std::string head = "---------------------------------------\n";
    EXPECT_EQ(g_out.rfind(head, 0), 0u);
    // An empty contour prints its limits at their starting extremes: INT_MAX for the minimum
    // corner and its negation for the maximum corner.
    EXPECT_NE(g_out.find(" c1 (0 edges) lim=(2147483647 2147483647) (-2147483647 -2147483647) \n"), std::string::npos);
    EXPECT_NE(g_out.find(" c2 (0 edges) lim=(2147483647 2147483647) (-2147483647 -2147483647) \n"), std::string::npos);
    EXPECT_NE(g_out.find("GLOBAL : alloc = "), std::string::npos);
    EXPECT_EQ(g_out.find("res ("), std::string::npos);
}

TEST_F(mat_cop_state, edges_print_with_their_values)
{
    // The fractional ends print rounded in the limits below, 1.4 as 1 and -2.5 as -3.
    ASSERT_EQ(mat__cop_seg_edge(c2, 1.4, -2.5, 10, 20, BV_OUTSIDE, NULL), E_OK);
    local_edge *e = mat__cop_edge(c2->first);
    e->f.bv1 = BV_INSIDE;
    e->f.bv2 = BV_BOUNDARY;
    e->f.bve = BV_NONE;
    struct {
        int which;
        bool c1, c2;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.which);
        {
            capture cap;
            ASSERT_EQ(mat__cop_state_print(c.which), E_OK);
        }
        EXPECT_EQ(g_out.find(" c1 (") != std::string::npos, c.c1);
        EXPECT_EQ(g_out.find(" c2 (1 edges) lim=(1 -3) (10 20)") != std::string::npos, c.c2);
        char line[128];
        // The edge line names the edge's pool index, so the expected text is built from c2->first.
        std::snprintf(line, sizeof line, " 0 s%2d : 1     -3    10    20    bv1=I bv2=B bve=?\n", c2->first);
        EXPECT_EQ(g_out.find(line) != std::string::npos, c.c2);
        EXPECT_EQ(g_out.find("GLOBAL") != std::string::npos, c.which == 0);
    }
}

TEST_F(mat_cop_state, reset_frees_the_failed_polygon)
{
    cop_state_struc *st = mat__cop_state();
    // The failed polygon is taken from GEN_CALLOC so that the reset can release it as its own; it
    // holds a single segment record.
    st->fail_poly = (mat_cont_struc *)GEN_CALLOC(1, sizeof(mat_cont_struc));
    ASSERT_NE(st->fail_poly, nullptr);
    C_SET_TYPE(&st->fail_poly[0], MAT_CONT_TYPE_SEG);
    st->fail_poly[0].e.seg.ps = {1, 2};
    st->fail_poly[0].e.seg.pe = {3, 4};
    st->fail_poly_num = 1;
    {
        capture cap;
        ASSERT_EQ(mat__cop_state_print(0), E_OK);
    }
    // A failed polygon prints as "res" with one line per segment.
    EXPECT_NE(g_out.find("res (1 edges)\ns0 : (1     2    ) (3     4    )\n"), std::string::npos);
    ASSERT_EQ(mat__cop_state_reset(), E_OK);
    EXPECT_EQ(st->fail_poly, nullptr);
    {
        capture cap;
        ASSERT_EQ(mat__cop_state_print(0), E_OK);
    }
    EXPECT_EQ(g_out.find("res ("), std::string::npos);
}

TEST_F(mat_cop_state, failure_note_takes_an_edges_ends)
{
    int n = -1;
    ASSERT_EQ(mat__cop_seg_edge(c1, 1, 2, 3, 4, BV_OUTSIDE, &n), E_OK);
    // The note copies the edge's end coordinates; the second call shows that an edge of another
    // type, here a polygon, zeroes them.
    ASSERT_EQ(mat__cop_fail_note(mat__cop_edge(n)), E_OK);
    const cop_state_struc *st = mat__cop_state();
    EXPECT_EQ(st->fail_x1, 1);
    EXPECT_EQ(st->fail_y2, 4);
    local_edge other = {};
    other.type = MAT_CONT_TYPE_POLY;
    ASSERT_EQ(mat__cop_fail_note(&other), E_OK);
    EXPECT_EQ(st->fail_x1, 0);
    EXPECT_EQ(st->fail_y2, 0);
}

TEST_F(mat_cop_state, result_pointer_check)
{
    mat_cont_struc *res = NULL;
    EXPECT_EQ(mat__cop_check_res(&res), E_OK);
    {
        capture cap;
        // A null result pointer returns the argument status and logs the text of the failed check.
        EXPECT_EQ(mat__cop_check_res(NULL), MAT_COP_STATUS_ARG);
    }
    EXPECT_NE(g_out.find("(L_PTR(res_cont_p)) at "), std::string::npos);
}
