/* Surfaces from corner points: one island whatever way the points run, its
 * first edge leaving the first point, repeats skipped; refusals. */
#include "dml.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <vector>

// Every case must give one island whose first edge starts at the first point. Repeated corners and
// a closing point equal to the first do not add edges.
TEST(dml_f_surface, points_become_one_island)
{
    struct surf_case {
        const char *id;
        std::vector<mat_point_struc> pts;
        int nedge;
    };
    const std::vector<surf_case> cases = {
        {"clockwise square", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, 4},
        {"counter-clockwise square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 4},
        {"closed back on the first", {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}, 4},
        {"repeated corner", {{0, 0}, {0, 100}, {0, 100}, {100, 100}, {100, 0}}, 4},
        {"triangle", {{-50, -50}, {0, 50}, {50, -50}}, 3},
    };
    for (const surf_case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f;
        // Filling the record with 0xff bytes shows that the call itself sets type, polarity and
        // symbol, rather than the test relying on zeroed memory.
        std::memset(&f, 0xff, sizeof(f));
        ASSERT_EQ(dml__f_surface_from_cont(&f, c.pts.data(), (int)c.pts.size()), E_OK);
        EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_SURFACE);
        EXPECT_EQ(F_POLARITY(&f), 0);
        EXPECT_EQ(f.sym, 0);
        mat_cont_struc *cont = F_SURFACE_CONT(&f);
        ASSERT_TRUE(cont && C_LEGAL_CONT(cont));
        int npoly = 0;
        ASSERT_EQ(mat__cont_npoly(cont, &npoly), E_OK);
        ASSERT_EQ(npoly, 1);
        mat_poly_struc *poly = nullptr;
        ASSERT_EQ(mat__cont_first_poly(cont, &poly), E_OK);
        EXPECT_TRUE(C_POLY_ISLAND(poly));
        EXPECT_EQ(C_POLY_NEDGE(poly), c.nedge);
        // The first segment follows the polygon header.
        const mat_cont_struc *e = poly + MAT_CONT_POLY_HDR_NUM;
        EXPECT_EQ(C_SEG_XS(e), c.pts[0].x);
        EXPECT_EQ(C_SEG_YS(e), c.pts[0].y);
        double area = 0;
        ASSERT_EQ(mat__cont_area(cont, &area), E_OK);
        // The area is positive for both the clockwise and the counter-clockwise square, so the
        // island comes out the same whichever way the points run.
        EXPECT_GT(area, 0);
        // Releases the contour the call attached to the record.
        dml__f_arr_free(&f, 1);
    }
}

TEST(dml_f_surface, refusals)
{
    // The three points go out and back along one line, enclosing no area.
    const mat_point_struc line[3] = {{0, 0}, {100, 0}, {0, 0}};
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    {
        report_capture cap;
        EXPECT_EQ(dml__f_surface_from_cont(nullptr, line, 3), DML_F_STATUS_ARG);
        EXPECT_EQ(dml__f_surface_from_cont(&f, nullptr, 3), DML_F_STATUS_ARG);
        // Null pointers fail the argument check, which is reported as an internal condition naming
        // the source file.
        EXPECT_TRUE(cap.has("INTERNAL|(L_PTR (f) && L_PTR (p)) at src/dml/dml_f_surface.cpp")) << cap.all();
    }
    report_capture cap;
    EXPECT_NE(dml__f_surface_from_cont(&f, line, 3), E_OK);
    EXPECT_TRUE(cap.has("Status raised : module - src/dml/dml_f_surface.cpp")) << cap.all();
    // A refused surface leaves no contour on the record.
    EXPECT_EQ(F_SURFACE_CONT(&f), nullptr);
}
