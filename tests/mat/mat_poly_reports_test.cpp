/* The texts that failed checks of the polygon, list, query and intersection
 * routines report, with the source file that raised them. */
#include "mat.h"
#include "mat_poly_fixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>

namespace
{

// Only the death-test children write this, because collect is installed nowhere else, so each
// case's child starts with it empty.
std::string reports;

// Matches the redirect callback the log accepts; the first two arguments are ignored and only the
// formatted text is kept. vsnprintf cuts any message longer than 511 characters so that it fits
// buf with its terminator.
void collect(int, const char *, const char *fmt, va_list args)
{
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, args);
    reports += buf;
}

/* Runs op in a child whose reports are collected; exits 0 when op returned
 * status and the reports hold text. */
void child(const std::function<int()> &op, int status, const std::string &text)
{
    // The redirect has to be in place before op runs; otherwise op's reports go to the normal log
    // and the search below finds nothing.
    gen__log_set_redirect(collect);
    int st = op();
    // Both must hold: the exact status, and the expected fragment somewhere in the collected text.
    // Each fragment pairs the failed condition with the source file that reported it.
    bool ok = st == status && reports.find(text) != std::string::npos;
    // Goes to stderr, which gtest prints beside the failure because the empty matcher accepts any
    // stderr.
    if (!ok)
        std::fprintf(stderr, "status %d, reports: %s\n", st, reports.c_str());
    // The exit code is the only verdict the parent sees; EXPECT_EXIT checks for 0.
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST(mat_poly_reports, failed_checks_name_their_condition)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Each case pairs an operation that should fail a check with its status and report fragment.
    // The statuses follow the reporting file: 19001 for contour records, 20001 for polygon files,
    // 17001 for the query file, and 16001 and 16003 for intersection files.
    const struct {
        const char *id;
        std::function<int()> op;
        int status;
        const char *text;
    } cases[] = {
        {"contour of one record",
         [] {
             mat_cont_struc *c = nullptr;
             // Asks for one record, while the check demands at least two.
             return mat__cont_alloc(1, &c, __FILE__, __LINE__);
         },
         19001, "(nalloc >=2) at src/mat/mat_cont_records.cpp"},
        {"one-segment polygon",
         [] {
             mat_poly_struc *p = nullptr;
             // A polygon given a single edge is then closed, which the measuring check rejects.
             mat__poly_alloc(0, &p, __FILE__, __LINE__);
             mat_cont_struc e = fx_record(fx_seg(0, 0));
             mat__poly_add_edges(&p, &e, 1);
             return mat__poly_close(p);
         },
         20001, "(type == 4) at src/mat/mat_poly_measure.cpp"},
        {"edge index out of range",
         [] {
             mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(10, 0)});
             mat_cont_struc *e = nullptr;
             // The fixture polygon has edges 0 to 2, so index 3 is one past the end.
             return mat__poly_edge(p, 3, &e);
         },
         20001, "(ne>=0 && ne < C_POLY_NEDGE(poly)) at src/mat/mat_poly_build.cpp"},
        {"appending a record that is not an edge",
         [] {
             mat_poly_struc *p = nullptr;
             mat__poly_alloc(0, &p, __FILE__, __LINE__);
             mat_cont_struc e[2] = {fx_record(fx_seg(0, 0)), fx_record(fx_seg(0, 10))};
             // The pair passed to the append now mixes a deleted record with an edge.
             C_SET_TYPE(&e[0], MAT_CONT_TYPE_DEL);
             return mat__poly_add_edges(&p, e, 2);
         },
         20001, "(C_TYPE(edge) != C_TYPE(edge)) at src/mat/mat_poly_build.cpp"},
        {"ratio zero",
         [] {
             mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(10, 0)});
             mat_point_struc *pts = nullptr;
             int n = 0, na = 0;
             return mat__poly_to_points(p, 1, nullptr, 0, &pts, &n, &na);
         },
         20001, "(ratio > 0) at src/mat/mat_poly_points.cpp"},
        {"list with a wrong magic",
         [] {
             mat_poly_struc *p = fx_poly({fx_seg(0, 0), fx_seg(0, 10), fx_seg(10, 0)});
             poly_list l{};
             // The first add passes with the right magic; only the second, after the magic is
             // spoiled, should fail.
             mat__poly_list_add(&l, p);
             l.magic = 7;
             const int st = mat__poly_list_add(&l, p);
             // The magic is restored so that freeing the list passes its own check and releases
             // the polygon.
             l.magic = POLY_LIST_MAGIC;
             mat__poly_list_free(&l, 1);
             return st;
         },
         20001, "(poly_list->magic == POLY_LIST_MAGIC) at src/mat/mat_poly_lists.cpp"},
        {"unchecked polygon asked for a point",
         [] {
             mat_poly_struc *p = nullptr;
             // The polygon is only allocated, never given edges, so both pointers are valid and
             // only the legality part of the check fails.
             mat__poly_alloc(0, &p, __FILE__, __LINE__);
             mat_point_struc pt = {0, 0};
             int in = 0;
             return mat__query_point_in_poly(p, &pt, &in);
         },
         17001, "(L_PTR (poly) && L_PTR (point) && C_LEGAL_POLY(poly)) at src/mat/mat_query_inclusion.cpp"},
        {"set never initialised",
         [] {
             // Zeroed and never passed to mat__int_init, so its magic cannot match.
             mat_ip_struc ip{};
             return mat__int_free(&ip);
         },
         16001, "(ip->magic == IP_MAGIC) at src/mat/mat_int_points.cpp"},
        {"negative radius",
         [] {
             mat_ip_struc ip{};
             // Initialising first leaves the radius as the only failing check; the status is kept
             // before the set is freed.
             mat__int_init(&ip, 2);
             mat_seg_struc s = {{0, 0}, {1, 1}};
             mat_circle_struc c = {{0, 0}, -1};
             const int st = mat__int_seg_circle(&s, &c, &ip, 0);
             mat__int_free(&ip);
             return st;
         },
         16003, "(dcircle->r >= 0) at src/mat/mat_int_curves.cpp"},
    };
    for (const auto &c : cases) {
        // Names the case in any failure, since all cases share one EXPECT_EXIT line.
        SCOPED_TRACE(c.id);
        EXPECT_EXIT(child(c.op, c.status, c.text), testing::ExitedWithCode(0), "");
    }
}
