/* Tests of nesting island polygons into islands and holes. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_cop.h"
#include "mat_contour_check.h"
#include "mat_log_capture.h"
#include "mat_cont_ops_fixture.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

mat_poly_struc *nest_sq(int cx, int cy, int side)
{
    // side / 2 is integer division, so an odd side loses one unit.
    return isl(cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2);
}
std::string poly_text(mat_poly_struc *p)
{
    // Labels a polygon by its kind and its bounding box only, which is enough to tell the nesting
    // apart.
    const mat_limits_struc &l = C_POLY_LIMITS(p);
    return std::string(C_POLY_ISLAND(p) ? "I" : "H") + "(" + std::to_string(l.x_min) + ", " + std::to_string(l.y_min) +
           ")-(" + std::to_string(l.x_max) + ", " + std::to_string(l.y_max) + ")";
}
std::vector<std::string> polys_text(mat_cont_struc *c)
{
    std::vector<std::string> v;
    for (mat_poly_struc *p : mat_check_polys(c))
        v.push_back(poly_text(p));
    return v;
}

// Turns each box into an island polygon; the caller frees them.
std::vector<mat_poly_struc *> islands_of(const std::vector<mat_limits_struc> &boxes)
{
    std::vector<mat_poly_struc *> polys;
    for (const mat_limits_struc &b : boxes)
        polys.push_back(isl(b.x_min, b.y_min, b.x_max, b.y_max));
    return polys;
}

/* The texts reported as warnings while a warning_capture lives. */
std::string g_warnings;
void collect_warnings(int type, const char *, const char *fmt, va_list args)
{
    // Only warnings are kept; every other log type is dropped.
    if (type != GEN_LOG_TYPE_WARNING)
        return;
    char buf[512];
    // Messages are formatted into a 512-byte buffer, and anything longer is cut off.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    g_warnings += buf;
}
struct warning_capture {
    // The text is cleared and the redirect set when a capture is created, and the redirect is
    // removed when it is destroyed, so warnings are gathered only within one case's scope.
    warning_capture()
    {
        g_warnings.clear();
        gen__log_set_redirect(collect_warnings);
    }
    ~warning_capture() { gen__log_set_redirect(NULL); }
};

} // namespace

TEST(MatContNest, nest_cases)
{
    struct nest_case {
        const char *id;
        std::vector<mat_limits_struc> boxes;
        int max_shrink;
        int status;
        std::vector<std::string> result;
    } cases[] = {
        {"three concentric squares",
         {{-1000, -1000, 1000, 1000}, {-5000, -5000, 5000, 5000}, {-3000, -3000, 3000, 3000}},
         -1,
         E_OK,
         {"I(-5000, -5000)-(5000, 5000)", "H(-3000, -3000)-(3000, 3000)", "I(-1000, -1000)-(1000, 1000)"}},
        {"two disjoint: smaller box first",
         {{0, 0, 3000, 3000}, {5000, 0, 7000, 2000}},
         -1,
         E_OK,
         {"I(5000, 0)-(7000, 2000)", "I(0, 0)-(3000, 3000)"}},
        {"touching the inside: pulled in",
         {{0, 0, 10000, 10000}, {0, 2000, 3000, 5000}},
         -1,
         E_OK,
         {"I(0, 0)-(10000, 10000)", "H(1016, 3016)-(1984, 3984)"}},
        {"overlapping by 500: both islands",
         {{0, 0, 10000, 10000}, {9500, 0, 19500, 10000}},
         -1,
         E_OK,
         {"I(0, 0)-(10000, 10000)", "I(9500, 0)-(19500, 10000)"}},
        {"overlapping by 5000: the warning", {{0, 0, 10000, 10000}, {5000, 0, 15000, 10000}}, -1, 19001, {}},
    };
    for (const nest_case &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_poly_struc *> polys = islands_of(c.boxes);
        mat_cont_struc *cont = nullptr;
        warning_capture log;
        ASSERT_EQ(mat__cont_nest_islands(polys.data(), (int)polys.size(), c.max_shrink, &cont), c.status);
        if (c.status == E_OK) {
            std::vector<std::string> got = polys_text(cont);
            // Crossing cases are spotted by their id. Their output order is not fixed, so it is
            // sorted, and they skip the validity check.
            bool crossing = std::string(c.id).find("overlapping") != std::string::npos;
            if (crossing)
                std::sort(got.begin(), got.end());
            EXPECT_EQ(got, c.result);
            if (!crossing) { /* crossing islands are left for the caller to merge */
                EXPECT_TRUE(mat_valid_contour(cont));
            }
            mat__cont_free(cont);
        } else {
            // On failure no contour comes back and exactly one warning line was logged.
            EXPECT_EQ(cont, nullptr);
            EXPECT_EQ(g_warnings, "Contour may contain illegal self intersection\n");
        }
        for (mat_poly_struc *p : polys)
            mat__poly_free(p);
    }
}

TEST(MatContNest, pull_in_that_falls_apart)
{
    /* a dumbbell whose neck is thinner than two pull-ins, touching its holder */
    mat_poly_struc *holder = isl(-10000, -10000, 10000, 10000);
    // The neck spans y -500..500. At 1000 thick, it is less than two pull-ins of 1016, and the
    // left end touches the holder at x -10000.
    mat_poly_struc *bell = fx_poly(fx_segs({{-10000, -3000},
                                           {-10000, 3000},
                                           {-2000, 3000},
                                           {-2000, 500},
                                           {2000, 500},
                                           {2000, 3000},
                                           {8000, 3000},
                                           {8000, -3000},
                                           {2000, -3000},
                                           {2000, -500},
                                           {-2000, -500},
                                           {-2000, -3000}}));
    ASSERT_NE(bell, nullptr);
    ASSERT_TRUE(C_POLY_ISLAND(bell));
    mat_poly_struc *polys[2] = {holder, bell};
    mat_poly_struc **alt = nullptr;
    int alt_n = 0;
    mat_cont_struc *cont = nullptr;
    // A single pass returns no contour. Instead it hands back an alternate list of three polygons,
    // one more than its two inputs.
    ASSERT_EQ(mat__cont_nest_islands_pass(polys, 2, -1, &cont, &alt, &alt_n), E_OK);
    EXPECT_EQ(cont, nullptr);
    EXPECT_EQ(alt_n, 3) << "one longer than its input";
    // The alternate polygons and their array belong to the caller.
    for (int i = 0; i < alt_n; i++)
        mat__poly_free(alt[i]);
    GEN_FREE(alt);

    // The full call reaches a contour: the holder plus two holes, one for each half of the
    // dumbbell.
    ASSERT_EQ(mat__cont_nest_islands(polys, 2, -1, &cont), E_OK);
    std::vector<std::string> got = polys_text(cont);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "I(-10000, -10000)-(10000, 10000)");
    EXPECT_EQ(got[1][0], 'H');
    EXPECT_EQ(got[2][0], 'H');
    EXPECT_TRUE(mat_valid_contour(cont));
    mat__cont_free(cont);
    mat__poly_free(holder);
    mat__poly_free(bell);
}

TEST(MatContNest, failures_and_renest)
{
    mat_poly_struc *h = fx_poly(fx_segs({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
    mat_poly_struc *list[1] = {h};
    mat_cont_struc *cont = nullptr;
    {
        log_capture log;
        // A hole in the list and a zero count are both refused with 19001.
        EXPECT_EQ(mat__cont_nest_islands(list, 1, -1, &cont), 19001) << "a hole in the list";
        EXPECT_EQ(mat__cont_nest_islands(list, 0, -1, &cont), 19001) << "no polygons";
        // Renesting a null pointer, or a pointer to a null contour, is refused with 21001.
        EXPECT_EQ(mat__cont_renest(nullptr), 21001);
        mat_cont_struc *none = nullptr;
        EXPECT_EQ(mat__cont_renest(&none), 21001);
    }
    mat__poly_free(h);

    /* holes marked as islands come back as holes */
    mat_cont_struc *wrong = fx_cont({nest_sq(0, 0, 10000), nest_sq(0, 0, 6000), nest_sq(0, 0, 2000)});
    ASSERT_EQ(mat__cont_renest(&wrong), E_OK);
    EXPECT_EQ(polys_text(wrong), (std::vector<std::string>{"I(-5000, -5000)-(5000, 5000)",
                                                          "H(-3000, -3000)-(3000, 3000)",
                                                          "I(-1000, -1000)-(1000, 1000)"}));
    EXPECT_TRUE(mat_valid_contour(wrong));
    mat__cont_free(wrong);
}

TEST(MatContNest, simpler_and_even_odd_forms)
{
    enum form { MERGE, NO_MERGE, EVEN_ODD };
    struct form_case {
        const char *id;
        form how;
        std::vector<mat_limits_struc> boxes;
        int status;
        std::vector<std::string> result; /* sorted when the form keeps no order */
        bool valid;
    } cases[] = {
        {"merge form: three concentric squares",
         MERGE,
         {{-1000, -1000, 1000, 1000}, {-5000, -5000, 5000, 5000}, {-3000, -3000, 3000, 3000}},
         E_OK,
         {"I(-5000, -5000)-(5000, 5000)", "H(-3000, -3000)-(3000, 3000)", "I(-1000, -1000)-(1000, 1000)"},
         true},
        {"no merge: touching the inside, shrunk once",
         NO_MERGE,
         {{0, 0, 10000, 10000}, {0, 2000, 3000, 5000}},
         E_OK,
         {"I(0, 0)-(10000, 10000)", "H(1016, 3016)-(1984, 3984)"},
         true},
        {"merge form: crossing islands become one",
         MERGE,
         {{0, 0, 10000, 10000}, {5000, 0, 15000, 10000}, {30000, 0, 31000, 1000}},
         E_OK,
         {"I(30000, 0)-(31000, 1000)", "I(0, 0)-(15000, 10000)"},
         true},
        /* without the merge a meeting polygon counts as held: no retry, no warning */
        {"no merge: a crossing polygon is taken as held",
         NO_MERGE,
         {{5000, 0, 16000, 10000}, {0, 0, 10000, 10000}},
         E_OK,
         {"I(5000, 0)-(16000, 10000)", "H(1016, 1016)-(8984, 8984)"},
         false},
        {"even-odd: concentric squares in input order",
         EVEN_ODD,
         {{-5000, -5000, 5000, 5000}, {-1000, -1000, 1000, 1000}, {-3000, -3000, 3000, 3000}, {9000, 0, 9500, 500}},
         E_OK,
         {"I(-5000, -5000)-(5000, 5000)", "I(-1000, -1000)-(1000, 1000)", "H(-3000, -3000)-(3000, 3000)",
          "I(9000, 0)-(9500, 500)"},
         true},
        {"even-odd: touching the inside, shrunk once",
         EVEN_ODD,
         {{0, 2000, 3000, 5000}, {0, 0, 10000, 10000}},
         E_OK,
         {"H(1016, 3016)-(1984, 3984)", "I(0, 0)-(10000, 10000)"},
         true},
        {"even-odd: crossing without a holding box", EVEN_ODD, {{0, 0, 10000, 10000}, {5000, 0, 16000, 10000}}, 19001,
         {}, false},
    };
    for (const form_case &c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<mat_poly_struc *> polys = islands_of(c.boxes);
        mat_cont_struc *cont = nullptr;
        log_capture log;
        // how == NO_MERGE is passed as the flag that turns the merge off.
        int st = c.how == EVEN_ODD ? mat__cont_nest_even_odd(polys.data(), (int)polys.size(), &cont)
                                   : mat__cont_nest_islands_merge(polys.data(), (int)polys.size(), c.how == NO_MERGE,
                                                                  &cont);
        ASSERT_EQ(st, c.status);
        if (st == E_OK) {
            std::vector<std::string> got = polys_text(cont);
            EXPECT_EQ(got, c.result);
            // No successful form may log the self-intersection warning.
            EXPECT_EQ(g_log.find("illegal self intersection"), std::string::npos);
            if (c.valid) {
                EXPECT_TRUE(mat_valid_contour(cont));
            }
            mat__cont_free(cont);
        } else {
            EXPECT_EQ(cont, nullptr);
        }
        for (mat_poly_struc *p : polys)
            mat__poly_free(p);
    }

    /* the checks of the list */
    mat_poly_struc *h = hole(0, 0, 1000, 1000);
    mat_poly_struc *list[1] = {h};
    mat_cont_struc *cont = nullptr;
    log_capture log;
    // Both list forms apply the same checks: a hole or a zero count is refused with 19001.
    EXPECT_EQ(mat__cont_nest_islands_merge(list, 1, 0, &cont), 19001) << "a hole in the list";
    EXPECT_EQ(mat__cont_nest_even_odd(list, 1, &cont), 19001) << "a hole in the list";
    EXPECT_EQ(mat__cont_nest_islands_merge(list, 0, 0, &cont), 19001) << "no polygons";
    EXPECT_EQ(mat__cont_nest_even_odd(list, 0, &cont), 19001) << "no polygons";
    mat__poly_free(h);
}

TEST(MatContNest, merge_pass)
{
    /* a chain of three crossing squares and one apart: the first merges its
     * two neighbours, the one apart stays */
    std::vector<mat_poly_struc *> polys = {isl(0, 0, 10000, 10000), isl(8000, 0, 18000, 10000),
                                           isl(-8000, 0, 2000, 10000), isl(50000, 0, 51000, 1000)};
    int n = (int)polys.size();
    // The entries are built by hand as the nesting code would build them, with no parent and the
    // box area. One extra slot is allocated beyond the count.
    mat_cont_nest_entry *ent = (mat_cont_nest_entry *)GEN_MALLOC(sizeof(mat_cont_nest_entry) * (size_t)(n + 1));
    ASSERT_NE(ent, nullptr);
    for (int i = 0; i < n; i++) {
        ent[i] = mat_cont_nest_entry{};
        ent[i].poly = polys[(size_t)i];
        ent[i].parent = -1;
        ASSERT_EQ(mat__poly_limits(polys[(size_t)i], &ent[i].limits), E_OK);
        const mat_limits_struc &l = ent[i].limits;
        ent[i].area = ((double)l.x_max - l.x_min) * ((double)l.y_max - l.y_min);
    }
    // ent and n are passed by address so the pass can rewrite both the list and its count.
    ASSERT_EQ(mat__cont_merge_crossing_islands(&ent, &n), E_OK);
    ASSERT_EQ(n, 2);
    std::vector<std::string> got;
    for (int i = 0; i < n; i++) {
        const mat_limits_struc &l = ent[i].limits;
        got.push_back(std::to_string(l.x_min) + ".." + std::to_string(l.x_max) + (ent[i].owned ? " owned" : ""));
        EXPECT_DOUBLE_EQ(ent[i].area, ((double)l.x_max - l.x_min) * ((double)l.y_max - l.y_min));
    }
    // The chain -8000..18000 becomes one new polygon marked owned, while the distant square keeps
    // its entry. The merged entry's area is updated to its new box.
    EXPECT_EQ(got, (std::vector<std::string>{"-8000..18000 owned", "50000..51000"}));
    mat_cont_struc *one = fx_cont({isl(-8000, 0, 18000, 10000)});
    // The merged outline's area must match that of one box -8000..18000 by 0..10000, that is 26000
    // by 10000 = 260e6.
    EXPECT_NEAR(area_of(ent[0].poly), area_of(one), 1);
    mat__cont_free(one);
    // Only owned entries hold new polygons; the rest are the inputs, freed below.
    for (int i = 0; i < n; i++)
        if (ent[i].owned)
            mat__poly_free(ent[i].poly);
    GEN_FREE(ent);
    for (mat_poly_struc *p : polys)
        mat__poly_free(p);

    log_capture log;
    // A null entry list is refused with 19001.
    EXPECT_EQ(mat__cont_merge_crossing_islands(nullptr, &n), 19001);
}
