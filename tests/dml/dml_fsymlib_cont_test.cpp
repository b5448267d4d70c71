/* Builders of the plain standard families: the features each draws on a symbol
 * layer, the outline contour it returns (islands, holes, box, area), that the
 * outline is the union of the features, and the refusals. */
#include "dml_f_fixture.h"

#include "../gen/gen_report_capture.h"

#include <cmath>
#include <string>
#include <vector>

// Test sizes are written in mils and multiplied by M to reach the units the builders and the
// contour library work in.
static const int M = DML_UNITS_PER_MIL;

// Zeroes the whole record so that every word the list leaves out, such as corner flags or counts,
// reads as zero. Then it stores each given word, scaled by M, from word 0 upward.
static sym_struc dml_test_struc(int type, std::vector<int32_t> words)
{
    sym_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = type;
    for (size_t i = 0; i < words.size(); i++)
        s.u.w[i] = words[i] * M;
    return s;
}

/* Corner flags are plain numbers, not sizes. */
static sym_struc dml_test_cornered(int type, int32_t w, int32_t h, int32_t r, std::vector<int32_t> corners)
{
    // Width, height and radius fill words 0 to 2 in scaled form. The corner flags go into words 3
    // onward as they stand. For example (RECT_R, 40, 20, 4, {1,0,0,0}) gives w[0]=40·M, w[1]=20·M,
    // w[2]=4·M and w[3]=1.
    sym_struc s = dml_test_struc(type, {w, h, r});
    for (size_t i = 0; i < corners.size(); i++)
        s.u.w[3 + i] = corners[i];
    return s;
}

/* Sizes in mils; the ring count and the angle stay plain numbers. */
static sym_struc dml_test_morie(int32_t ring_w, int32_t gap, int32_t rings, int32_t line_w, int32_t len, int32_t angle)
{
    // Word 2 is passed as 0 in the scaled list. The ring count and the line angle are then written
    // through the morie view without scaling, after the sizes are in place.
    sym_struc s = dml_test_struc(DML_FSYMLIB_TYPE_MORIE, {ring_w, gap, 0, line_w, len});
    s.u.morie.num_rings = rings;
    s.u.morie.line_angle = angle;
    return s;
}

// Maps a family type to its builder. Any type not listed here gives nullptr, so callers pass only
// the families named in the cases.
static dml_fsymlib_build_rtn dml_test_builder(int type)
{
    switch (type) {
    case DML_FSYMLIB_TYPE_RECT: return dml__fsymlib_build_rect;
    case DML_FSYMLIB_TYPE_RECT_R: return dml__fsymlib_build_rect_r;
    case DML_FSYMLIB_TYPE_RECT_C: return dml__fsymlib_build_rect_c;
    case DML_FSYMLIB_TYPE_OVAL: return dml__fsymlib_build_oval;
    case DML_FSYMLIB_TYPE_DIAMOND: return dml__fsymlib_build_diamond;
    case DML_FSYMLIB_TYPE_OCTAGON: return dml__fsymlib_build_octagon;
    case DML_FSYMLIB_TYPE_HEXAGON_L: return dml__fsymlib_build_hexagon_l;
    case DML_FSYMLIB_TYPE_HEXAGON_S: return dml__fsymlib_build_hexagon_s;
    case DML_FSYMLIB_TYPE_BFR: return dml__fsymlib_build_bfr;
    case DML_FSYMLIB_TYPE_BFS: return dml__fsymlib_build_bfs;
    case DML_FSYMLIB_TYPE_TRIANGLE: return dml__fsymlib_build_triangle;
    case DML_FSYMLIB_TYPE_OVAL_H: return dml__fsymlib_build_oval_h;
    case DML_FSYMLIB_TYPE_ELLIPSE: return dml__fsymlib_build_ellipse;
    case DML_FSYMLIB_TYPE_MORIE: return dml__fsymlib_build_morie;
    case DML_FSYMLIB_TYPE_HOLE: return dml__fsymlib_build_hole;
    default: return nullptr;
    }
}

// Gets the contour's polygon list and counts each entry as an island or a hole. If the list call
// fails, the ASSERT returns from this void helper early and both counts stay zero.
static void dml_test_isl_holes(const mat_cont_struc *cont, int *isl, int *holes)
{
    mat_cont_poly_ref *list = nullptr;
    int n = 0;
    *isl = *holes = 0;
    ASSERT_EQ(mat__cont_poly_list(cont, &list, &n), E_OK);
    for (int i = 0; i < n; i++)
        (list[i].is_island ? *isl : *holes) += 1;
    // The list is released only when the library handed one back.
    if (list)
        gen__mem_free(list, 1, __FILE__, __LINE__);
}

/* A feature as text in mils: "L sq 20 (0,-10)(0,10)", "S 6", "A r 10 (15,0)c(0,0) cw", "P r 30 (0,0)".
 * A surface gives its number of edges. */
static std::string dml_test_ftext(const dml_f_struc *f)
{
    // A whole number of mils prints plainly, so 20·M gives "20". Any other value prints as raw
    // units over M, which keeps off-grid coordinates visible in a failing comparison.
    auto mil = [](int32_t v) {
        char b[32];
        if (v % M == 0)
            std::snprintf(b, sizeof(b), "%d", v / M);
        else
            std::snprintf(b, sizeof(b), "%d/%d", v, M);
        return std::string(b);
    };
    auto pt = [&](int32_t x, int32_t y) { return "(" + mil(x) + "," + mil(y) + ")"; };
    // Only a square symbol prints "sq"; every other symbol type prints as "r".
    std::string sym = std::string(F_SYM_TYPE(f) == DML_F_SYM_SQUARE ? "sq " : "r ") + mil(f->sym);
    switch (F_TYPE(f)) {
    case DML_F_TYPE_LINE:
        return "L " + sym + " " + pt(f->f.line.xs, f->f.line.ys) + pt(f->f.line.xe, f->f.line.ye);
    case DML_F_TYPE_PAD:
        return "P " + sym + " " + pt(f->f.pad.x, f->f.pad.y);
    case DML_F_TYPE_ARC:
        return "A " + sym + " " + pt(f->f.arc.xs, f->f.arc.ys) + pt(f->f.arc.xe, f->f.arc.ye) + "c" +
               pt(f->f.arc.xc, f->f.arc.yc) + (F_ARC_CW(f) ? " cw" : " ccw");
    // A surface is reduced to its first polygon's edge count. "S ?" marks a surface with no
    // polygon or a failed lookup.
    case DML_F_TYPE_SURFACE: {
        mat_poly_struc *poly = nullptr;
        if (mat__cont_first_poly(F_SURFACE_CONT(f), &poly) != E_OK || !poly)
            return "S ?";
        return "S " + std::to_string(C_POLY_NEDGE(poly));
    }
    default:
        return "?";
    }
}

class DmlFsymlibCont : public DmlF
{
protected:
    // Counts the layers made so far, so that each new symbol gets a distinct name: std0, std1 and
    // so on.
    int n_syms = 0;

    /* A new symbol layer to draw on. */
    int new_lyr()
    {
        std::string name = "std" + std::to_string(n_syms++);
        int sym = NULL_DID, l = NULL_DID;
        // Creates a symbol under the job, then a layer of the same name under that symbol. It
        // returns the layer, which is what the builders draw on.
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_SYM, name.c_str(), job, 0, &sym), E_OK);
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name.c_str(), sym, 0, &l), E_OK);
        return l;
    }

    std::vector<std::string> ftexts(int l)
    {
        std::vector<std::string> v;
        // Texts follow the layer's feature order, so the comparison checks the order of drawing as
        // well as the content.
        for (int i = 0; i < lyr(l)->num_f; i++)
            v.push_back(dml_test_ftext(slot(l, i)));
        return v;
    }

    /* The union of a layer's features, as the outline the features draw. */
    mat_cont_struc *union_of(int l)
    {
        // Turns each feature into a shape (mode 0) and marks it for union. The contourized result
        // is therefore the area the features cover together. The caller frees it.
        std::vector<cont_op> ops(lyr(l)->num_f);
        for (int i = 0; i < lyr(l)->num_f; i++) {
            EXPECT_EQ(dml__f_to_shape(slot(l, i), 0, &ops[i].shape), E_OK);
            ops[i].op = CONT_OP_UNION;
        }
        mat_cont_struc *cont = nullptr;
        EXPECT_EQ(mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &cont), E_OK);
        return cont;
    }
};

struct cont_case {
    const char *id;
    sym_struc struc;
    // Listed in the order the builder adds them to the layer.
    std::vector<std::string> features; /* mode 0, in order */
    int islands, holes;
    // In mils; compared after scaling by M.
    mat_limits_struc box; /* mils */
    // Zero turns the area check off for that case.
    double area;          /* square mils, within 1% */
};

/* Each family drawn both ways: the features as the drawing gives them, the
 * outline's islands, holes, box and area, and the outline equal to the union
 * of the features (the area of the union and of the outline agree). */
TEST_F(DmlFsymlibCont, each_family_in_both_modes)
{
    const double pi = 3.14159265358979;
    // Expected areas are worked by hand. "oval wide" 60×20 is a 40×20 body (800) plus a disc of
    // radius 10 (π·100). In "rect_r r4 corner 1 sharp" each of the three rounded corners loses a
    // 4×4 square less a quarter disc, 16 − 4π. The chamfers of 5 in "rect_c" remove two triangles
    // of 12.5 (25), and in "octagon" four of them (50). The morie cross cases carry area 0 and
    // skip the check.
    const std::vector<cont_case> cases = {
        {"rect tall", dml_test_struc(DML_FSYMLIB_TYPE_RECT, {20, 40}), {"L sq 20 (0,-10)(0,10)"}, 1, 0,
         {-10, -20, 10, 20}, 800},
        {"rect wide", dml_test_struc(DML_FSYMLIB_TYPE_RECT, {40, 20}), {"L sq 20 (-10,0)(10,0)"}, 1, 0,
         {-20, -10, 20, 10}, 800},
        {"rect square", dml_test_struc(DML_FSYMLIB_TYPE_RECT, {30, 30}), {"L sq 30 (0,0)(0,0)"}, 1, 0,
         {-15, -15, 15, 15}, 900},
        {"oval disc", dml_test_struc(DML_FSYMLIB_TYPE_OVAL, {30, 30}), {"L r 30 (0,0)(0,0)"}, 1, 0,
         {-15, -15, 15, 15}, pi * 225},
        {"oval wide", dml_test_struc(DML_FSYMLIB_TYPE_OVAL, {60, 20}), {"L r 20 (-20,0)(20,0)"}, 1, 0,
         {-30, -10, 30, 10}, 800 + pi * 100},
        {"rect_r half radius", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_R, 40, 20, 10, {0, 0, 0, 0}),
         {"L r 20 (-10,0)(10,0)"}, 1, 0, {-20, -10, 20, 10}, 400 + pi * 100},
        {"rect_r r4 corner 1 sharp", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_R, 40, 20, 4, {1, 0, 0, 0}),
         {"L sq 12 (-14,0)(14,0)", "L r 8 (-16,6)(16,6)", "L r 8 (-16,-6)(16,-6)", "L sq 8 (16,6)(16,6)"}, 1, 0,
         {-20, -10, 20, 10}, 800 - 3 * (16 - pi * 4)},
        {"rect_r tall all sharp", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_R, 20, 40, 4, {1, 1, 1, 1}),
         {"L sq 12 (0,-14)(0,14)", "L r 8 (-6,-16)(-6,16)", "L r 8 (6,-16)(6,16)", "L sq 8 (6,16)(6,16)",
          "L sq 8 (-6,16)(-6,16)", "L sq 8 (-6,-16)(-6,-16)", "L sq 8 (6,-16)(6,-16)"},
         1, 0, {-10, -20, 10, 20}, 800},
        {"rect_r radius 0", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_R, 40, 20, 0, {0, 0, 0, 0}),
         {"L sq 20 (-10,0)(10,0)"}, 1, 0, {-20, -10, 20, 10}, 800},
        {"rect_c corners 2 and 4 sharp", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_C, 40, 20, 5, {0, 1, 0, 1}),
         {"S 6"}, 1, 0, {-20, -10, 20, 10}, 800 - 25},
        {"rect_c chamfer 0", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_C, 40, 20, 0, {0, 0, 0, 0}),
         {"L sq 20 (-10,0)(10,0)"}, 1, 0, {-20, -10, 20, 10}, 800},
        {"diamond", dml_test_struc(DML_FSYMLIB_TYPE_DIAMOND, {40, 20}), {"S 4"}, 1, 0, {-20, -10, 20, 10}, 400},
        {"octagon", dml_test_struc(DML_FSYMLIB_TYPE_OCTAGON, {30, 20, 5}), {"S 8"}, 1, 0, {-15, -10, 15, 10},
         600 - 50},
        {"hexagon_l", dml_test_struc(DML_FSYMLIB_TYPE_HEXAGON_L, {40, 20, 10}), {"S 6"}, 1, 0,
         {-20, -10, 20, 10}, 600},
        {"hexagon_s", dml_test_struc(DML_FSYMLIB_TYPE_HEXAGON_S, {20, 40, 10}), {"S 6"}, 1, 0,
         {-10, -20, 10, 20}, 600},
        {"triangle", dml_test_struc(DML_FSYMLIB_TYPE_TRIANGLE, {20, 30}), {"S 3"}, 1, 0, {-10, -15, 10, 15}, 300},
        {"bfr", dml_test_struc(DML_FSYMLIB_TYPE_BFR, {20}), {"S 3", "S 3"}, 2, 0, {-10, -10, 10, 10}, pi * 50},
        {"bfs", dml_test_struc(DML_FSYMLIB_TYPE_BFS, {20}), {"L sq 10 (-5,5)(-5,5)", "L sq 10 (5,-5)(5,-5)"}, 2,
         0, {-10, -10, 10, 10}, 200},
        {"oval_h long", dml_test_struc(DML_FSYMLIB_TYPE_OVAL_H, {40, 20}), {"L r 20 (10,0)(10,0)",
         "L sq 20 (-10,0)(0,0)"}, 1, 0, {-20, -10, 20, 10}, 600 + pi * 50},
        {"oval_h short body", dml_test_struc(DML_FSYMLIB_TYPE_OVAL_H, {30, 20}),
         {"L r 20 (5,0)(5,0)", "L sq 20 (-5,0)(-5,0)"}, 1, 0, {-15, -10, 15, 10}, 400 + pi * 50},
        {"oval_h narrow", dml_test_struc(DML_FSYMLIB_TYPE_OVAL_H, {20, 30}), {"S 4"}, 1, 0, {-10, -15, 10, 15},
         150 + pi * 225 / 2},
        {"morie rings", dml_test_morie(10, 5, 2, 0, 0, 0),
         {"A r 10 (15,0)(15,0)c(0,0) cw", "A r 10 (25,0)(25,0)c(0,0) cw", "L r 10 (0,0)(0,0)"}, 2, 1,
         {-30, -30, 30, 30}, pi * (900 - 100 + 25)},
        {"morie cross and ring", dml_test_morie(10, 5, 1, 4, 80, 0),
         {"L r 4 (-40,0)(40,0)", "L r 4 (0,-40)(0,40)", "A r 10 (15,0)(15,0)c(0,0) cw", "L r 10 (0,0)(0,0)"}, 1, 4,
         {-42, -42, 42, 42}, 0},
        {"morie cross turned 90", dml_test_morie(0, 5, 3, 4, 80, 90),
         {"L r 4 (0,40)(0,-40)", "L r 4 (-40,0)(40,0)"}, 1, 0, {-42, -42, 42, 42}, 0},
    };
    for (const cont_case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_fsymlib_build_rtn build = dml_test_builder(c.struc.type);
        int l = new_lyr();
        mat_cont_struc *unused = nullptr;
        // In feature mode the builder draws on layer l and must leave the contour pointer
        // untouched.
        ASSERT_EQ(build(l, &c.struc, DML_FSYMLIB_MODE_FEATURES, &unused), E_OK);
        EXPECT_EQ(unused, nullptr);
        EXPECT_EQ(ftexts(l), c.features);

        mat_cont_struc *cont = nullptr;
        // In contour mode no layer is drawn (−1); the outline comes back through cont.
        ASSERT_EQ(build(-1, &c.struc, DML_FSYMLIB_MODE_CONT, &cont), E_OK);
        ASSERT_NE(cont, nullptr);
        int isl = 0, holes = 0;
        dml_test_isl_holes(cont, &isl, &holes);
        EXPECT_EQ(isl, c.islands);
        EXPECT_EQ(holes, c.holes);
        mat_limits_struc box;
        ASSERT_EQ(mat__cont_limits(cont, &box), E_OK);
        EXPECT_EQ(box.x_min, c.box.x_min * M);
        EXPECT_EQ(box.y_min, c.box.y_min * M);
        EXPECT_EQ(box.x_max, c.box.x_max * M);
        EXPECT_EQ(box.y_max, c.box.y_max * M);
        double area = 0, union_area = 0;
        ASSERT_EQ(mat__cont_area(cont, &area), E_OK);
        // Converts square units to square mils so the area compares with the case values.
        area /= (double)M * M;
        if (c.area > 0) {
            EXPECT_NEAR(area, c.area, c.area * 0.01);
        }
        mat_cont_struc *u = union_of(l);
        ASSERT_NE(u, nullptr);
        ASSERT_EQ(mat__cont_area(u, &union_area), E_OK);
        // The union of the drawn features must match the returned outline within 0.1%. The extra
        // 0.01 square mil keeps some slack when the outline's area is zero.
        EXPECT_NEAR(union_area / ((double)M * M), area, area * 0.001 + 0.01);
        // Both contours are owned by the test and freed on every passing iteration.
        mat__cont_free(u);
        mat__cont_free(cont);
    }
}

/* Surfaces run through their points as given: the octagon's bottom and left
 * edges, the chamfered rectangle's six corners, the turned moire cross. */
TEST_F(DmlFsymlibCont, outline_points)
{
    struct pt_case {
        const char *id;
        sym_struc struc;
        std::vector<mat_point_struc> inside, outside; /* mils */
    };
    // Points are chosen close to edges. For the octagon 30×20 with chamfer 5, (−14,−9) lies 1 and
    // 1 mil in from the corner (−15,−10). That sum of 2 is below the chamfer of 5, so the point
    // falls in the cut-off triangle. (−9,−9) sums to 6 + 1 = 7, so it lies inside.
    const std::vector<pt_case> cases = {
        {"octagon edges", dml_test_struc(DML_FSYMLIB_TYPE_OCTAGON, {30, 20, 5}), {{-9, -9}, {-14, 0}, {0, 9}},
         {{-14, -9}, {14, 9}, {-14, 9}}},
        {"rect_c sharp corners", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_C, 40, 20, 5, {0, 1, 0, 1}),
         {{-19, 9}, {19, -9}}, {{19, 9}, {-19, -9}}},
        {"hexagon_l points", dml_test_struc(DML_FSYMLIB_TYPE_HEXAGON_L, {40, 20, 10}), {{-19, 0}, {19, 0}},
         {{-19, 9}, {19, -9}}},
        {"hexagon_s points", dml_test_struc(DML_FSYMLIB_TYPE_HEXAGON_S, {20, 40, 10}), {{0, -19}, {0, 19}},
         {{9, -19}, {-9, 19}}},
        {"triangle apex up", dml_test_struc(DML_FSYMLIB_TYPE_TRIANGLE, {20, 30}), {{0, 14}, {-9, -14}},
         {{-9, 14}, {9, 14}}},
        {"bfr quarters", dml_test_struc(DML_FSYMLIB_TYPE_BFR, {20}), {{-5, 5}, {5, -5}}, {{5, 5}, {-5, -5}}},
        {"bfs squares", dml_test_struc(DML_FSYMLIB_TYPE_BFS, {20}), {{-9, 9}, {9, -9}}, {{5, 5}, {-5, -5}}},
        {"oval_h narrow half disc", dml_test_struc(DML_FSYMLIB_TYPE_OVAL_H, {20, 30}), {{-9, 14}, {9, 0}},
         {{8, 14}, {9, -10}}},
        {"morie cross turned 30", dml_test_morie(0, 0, 0, 2, 80, 30),
         {{34, -20}, {-34, 20}, {20, 34}, {-20, -34}}, {{34, 20}, {-34, -20}, {0, 30}}},
    };
    for (const pt_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = nullptr;
        ASSERT_EQ(dml_test_builder(c.struc.type)(-1, &c.struc, DML_FSYMLIB_MODE_CONT, &cont), E_OK);
        for (const mat_point_struc &p : c.inside) {
            mat_point_struc q = {p.x * M, p.y * M};
            // Starts at the opposite of the expected answer, so a query that never writes it fails
            // the check.
            int in = 0;
            ASSERT_EQ(mat__query_point_in_cont(cont, &q, &in), E_OK);
            EXPECT_TRUE(in) << p.x << "," << p.y;
        }
        for (const mat_point_struc &p : c.outside) {
            mat_point_struc q = {p.x * M, p.y * M};
            int in = 1;
            ASSERT_EQ(mat__query_point_in_cont(cont, &q, &in), E_OK);
            EXPECT_FALSE(in) << p.x << "," << p.y;
        }
        mat__cont_free(cont);
    }
}

/* An ellipse needs a smaller half axis above the 5080-unit tolerance. */
TEST_F(DmlFsymlibCont, ellipse_limits_of_size)
{
    // A 5×1 mil ellipse has a smaller half axis of half a mil.
    sym_struc thin = dml_test_struc(DML_FSYMLIB_TYPE_ELLIPSE, {5, 1});
    mat_cont_struc *cont = nullptr;
    {
        // The capture is scoped so that it holds only the report of this one refused call.
        report_capture cap;
        EXPECT_EQ(dml__fsymlib_build_ellipse(-1, &thin, DML_FSYMLIB_MODE_CONT, &cont), MAT_FILL_STATUS_ARG);
        EXPECT_TRUE(cap.has("Status raised : module - src/dml/dml_fsymlib_cont.cpp")) << cap.all();
    }
    // A refused build leaves the contour pointer null.
    EXPECT_EQ(cont, nullptr);

    // 5×2 and 2×5 mils give a smaller half axis of one mil, both ways round.
    for (const sym_struc &s : {dml_test_struc(DML_FSYMLIB_TYPE_ELLIPSE, {5, 2}),
                               dml_test_struc(DML_FSYMLIB_TYPE_ELLIPSE, {2, 5})}) {
        SCOPED_TRACE(s.u.ellipse.width / M);
        int l = new_lyr();
        // Feature mode accepts a null contour pointer; only contour mode requires one.
        ASSERT_EQ(dml__fsymlib_build_ellipse(l, &s, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
        EXPECT_EQ(ftexts(l).size(), 1u);
        EXPECT_EQ(F_TYPE(slot(l, 0)), DML_F_TYPE_SURFACE);
        ASSERT_EQ(dml__fsymlib_build_ellipse(-1, &s, DML_FSYMLIB_MODE_CONT, &cont), E_OK);
        mat_limits_struc box;
        ASSERT_EQ(mat__cont_limits(cont, &box), E_OK);
        // The record holds scaled sizes, so the box spans are compared in units directly. The
        // outline may miss them by up to 5080 units.
        EXPECT_NEAR(box.x_max - box.x_min, s.u.ellipse.width, 5080);
        EXPECT_NEAR(box.y_max - box.y_min, s.u.ellipse.height, 5080);
        double area = 0;
        ASSERT_EQ(mat__cont_area(cont, &area), E_OK);
        // π·a·b with half axes 2.5 and 1 mil is π·2.5 square mils. The 10% margin allows for the
        // polygon approximation.
        EXPECT_NEAR(area / ((double)M * M), 3.14159265 * 2.5, 3.14159265 * 2.5 * 0.1);
        mat__cont_free(cont);
        // Reset so the next ellipse starts from a null output.
        cont = nullptr;
    }
}

/* A hole draws one pad and has no outline; a moire with neither cross nor
 * rings has an empty one. */
TEST_F(DmlFsymlibCont, hole_and_empty_moire)
{
    sym_struc hole = dml_test_struc(DML_FSYMLIB_TYPE_HOLE, {30, 0, 1, 1});
    int l = new_lyr();
    ASSERT_EQ(dml__fsymlib_build_hole(l, &hole, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
    EXPECT_EQ(ftexts(l), std::vector<std::string>{"P r 30 (0,0)"});
    // A non-null marker that points at the record. The hole's contour mode must return success
    // without replacing the pointer.
    mat_cont_struc *mark = (mat_cont_struc *)&hole;
    mat_cont_struc *cont = mark;
    EXPECT_EQ(dml__fsymlib_build_hole(-1, &hole, DML_FSYMLIB_MODE_CONT, &cont), E_OK);
    EXPECT_EQ(cont, mark);

    // Ring width 0 and line width 0: neither rings nor cross are drawn.
    sym_struc morie = dml_test_morie(0, 5, 3, 0, 10, 0);
    l = new_lyr();
    ASSERT_EQ(dml__fsymlib_build_morie(l, &morie, DML_FSYMLIB_MODE_FEATURES, nullptr), E_OK);
    EXPECT_EQ(lyr(l)->num_f, 0);
    cont = nullptr;
    ASSERT_EQ(dml__fsymlib_build_morie(-1, &morie, DML_FSYMLIB_MODE_CONT, &cont), E_OK);
    ASSERT_NE(cont, nullptr);
    int npoly = -1;
    // The contour exists but holds no polygon.
    ASSERT_EQ(mat__cont_npoly(cont, &npoly), E_OK);
    EXPECT_EQ(npoly, 0);
    mat__cont_free(cont);
}

/* Refusals: a record of another family or no record, no contour pointer in
 * contour mode, a rounded rectangle without size or radius, a half oval
 * shorter than half its height. */
TEST_F(DmlFsymlibCont, refusals)
{
    struct bad_case {
        const char *id;
        int type;         /* builder */
        // Null in the hole case, to test the missing-record check.
        const sym_struc *struc;
        int mode;
        bool cont_p;
        const char *text;
    };
    // Static records are built once, and the table keeps pointers to them.
    static const sym_struc round = dml_test_struc(DML_FSYMLIB_TYPE_ROUND, {10});
    static const sym_struc rect = dml_test_struc(DML_FSYMLIB_TYPE_RECT, {10, 20});
    static const sym_struc rr_zero = dml_test_cornered(DML_FSYMLIB_TYPE_RECT_R, 0, 20, 5, {0, 0, 0, 0});
    static const sym_struc rr_neg = dml_test_cornered(DML_FSYMLIB_TYPE_RECT_R, 40, 20, -5, {0, 0, 0, 0});
    // 10 wide and 30 high: refused with the blen check in both modes.
    static const sym_struc oh = dml_test_struc(DML_FSYMLIB_TYPE_OVAL_H, {10, 30});
    const std::vector<bad_case> cases = {
        {"oval given a rect", DML_FSYMLIB_TYPE_OVAL, &rect, 1, true,
         "(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_OVAL) at src/dml/dml_fsymlib_cont.cpp"},
        {"rect given a round", DML_FSYMLIB_TYPE_RECT, &round, 0, true,
         "(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_RECT) at"},
        {"hole given nothing", DML_FSYMLIB_TYPE_HOLE, nullptr, 0, true,
         "(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_HOLE) at"},
        {"morie given a rect", DML_FSYMLIB_TYPE_MORIE, &rect, 1, true,
         "(L_PTR (struc) && struc->type == DML_FSYMLIB_TYPE_MORIE) at"},
        {"rect without contour pointer", DML_FSYMLIB_TYPE_RECT, &rect, 1, false, "(L_PTR(cont_p)) at"},
        {"rect_r of width 0", DML_FSYMLIB_TYPE_RECT_R, &rr_zero, 0, true, "(w > 0 && h > 0 && r > 0) at"},
        {"rect_r of negative radius", DML_FSYMLIB_TYPE_RECT_R, &rr_neg, 1, true, "(w > 0 && h > 0 && r > 0) at"},
        {"oval_h 10 x 30", DML_FSYMLIB_TYPE_OVAL_H, &oh, 1, true, "(blen >= 0) at src/dml/dml_fsymlib_cont.cpp"},
        {"oval_h 10 x 30 features", DML_FSYMLIB_TYPE_OVAL_H, &oh, 0, true, "(blen >= 0) at"},
    };
    for (const bad_case &c : cases) {
        SCOPED_TRACE(c.id);
        int l = new_lyr();
        mat_cont_struc *cont = nullptr;
        report_capture cap;
        // Contour mode gets layer −1; feature mode gets the fresh layer, so anything drawn before
        // the refusal would show up in num_f.
        EXPECT_EQ(dml_test_builder(c.type)(c.mode ? -1 : l, c.struc, c.mode, c.cont_p ? &cont : nullptr),
                  DML_FSYMLIB_STATUS_ARG);
        // Refusals are reported with the INTERNAL prefix followed by the failed condition's text.
        EXPECT_TRUE(cap.has(std::string("INTERNAL|") + c.text)) << cap.all();
        EXPECT_EQ(cont, nullptr);
        // A refusal draws nothing on the layer.
        EXPECT_EQ(lyr(l)->num_f, 0);
    }
}

/* Every drawing releases what it made for itself: the surfaces handed to the
 * layer, the shapes united into the outline, and all of it on a refusal. */
TEST_F(DmlFsymlibCont, drawings_leave_no_memory_behind)
{
    // Counts the blocks the library's allocator holds at this moment.
    auto blocks = [] {
        gen_mem_info_struc info{};
        EXPECT_EQ(gen__mem_get_info(&info), E_OK);
        return info.alloc_num;
    };
    const std::vector<std::pair<const char *, sym_struc>> cases = {
        {"rect_r", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_R, 40, 20, 4, {1, 0, 1, 0})},
        {"rect_c", dml_test_cornered(DML_FSYMLIB_TYPE_RECT_C, 40, 20, 5, {0, 1, 0, 0})},
        {"octagon", dml_test_struc(DML_FSYMLIB_TYPE_OCTAGON, {30, 20, 5})},
        {"bfr", dml_test_struc(DML_FSYMLIB_TYPE_BFR, {20})},
        {"oval_h narrow", dml_test_struc(DML_FSYMLIB_TYPE_OVAL_H, {20, 30})},
        {"oval_h refused", dml_test_struc(DML_FSYMLIB_TYPE_OVAL_H, {10, 30})},
        {"ellipse", dml_test_struc(DML_FSYMLIB_TYPE_ELLIPSE, {5, 2})},
        {"ellipse refused", dml_test_struc(DML_FSYMLIB_TYPE_ELLIPSE, {5, 1})},
        {"morie", dml_test_morie(10, 5, 3, 4, 80, 30)},
        {"hole", dml_test_struc(DML_FSYMLIB_TYPE_HOLE, {30})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        dml_fsymlib_build_rtn build = dml_test_builder(c.second.type);
        // Two rounds of the same case; only the second is compared against its start.
        for (int round = 0; round < 2; round++) {
            int before = blocks();
            int sym = NULL_DID, l = NULL_DID;
            // Each round makes and deletes its own symbol and layer, so that the features drawn,
            // and anything they own, go with the layer.
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "drawn", job, 0, &sym), E_OK);
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "drawn", sym, 0, &l), E_OK);
            // Swallows the reports of the refused cases, whose statuses are ignored here on
            // purpose.
            report_capture cap;
            build(l, &c.second, DML_FSYMLIB_MODE_FEATURES, nullptr);
            // The symbol is deleted before the contour round, so both halves must return to the
            // starting count.
            ASSERT_EQ(dml__data_delete_no_record(sym), E_OK);
            mat_cont_struc *cont = nullptr;
            build(-1, &c.second, DML_FSYMLIB_MODE_CONT, &cont);
            // Only a contour that came back is freed; refused cases leave cont null.
            if (cont)
                mat__cont_free(cont);
            if (round == 1) { /* the first round may grow the entity table and the engine's buffers */
                EXPECT_EQ(blocks(), before);
            }
        }
    }
}
