/* Feature geometry: features to shapes and back, limits, box lines and
 * transforms. */
#include "dml_f_fixture.h"

TEST(dml_f_geom, features_to_shapes)
{
    dml_f_struc pad0 = dml_test_pad(10, 20, 0);
    mat_shape_struc s;
    // The second argument picks the result for a pad of size 0: with 0 it becomes a circle of
    // radius 1, with 1 a point at the pad's position.
    ASSERT_EQ(dml__f_to_shape(&pad0, 0, &s), E_OK);
    EXPECT_EQ(s.type, MAT_SHAPE_CIRCLE);
    EXPECT_EQ(s.s.circle.r, 1) << "a pad of size 0 is a circle of radius 1";
    ASSERT_EQ(dml__f_to_shape(&pad0, 1, &s), E_OK);
    EXPECT_EQ(s.type, MAT_SHAPE_POINT);

    // The line's symbol is 1001, the shape width comes out 1001, and converting back yields a
    // symbol of 1000 with square type, so the width's low bit carries the square cap rather than
    // the size.
    dml_f_struc sq = dml_test_line(0, 0, 5000, 0, 1001, DML_F_SYM_SQUARE);
    ASSERT_EQ(dml__f_to_shape(&sq, 0, &s), E_OK);
    ASSERT_EQ(s.type, MAT_SHAPE_LINE);
    EXPECT_EQ(s.s.line.w, 1001) << "1,000 with the square cap bit";
    dml_f_struc back;
    ASSERT_EQ(dml__f_from_shape(&s, 0, &back), E_OK);
    EXPECT_EQ(F_TYPE(&back), DML_F_TYPE_LINE);
    EXPECT_EQ(F_SYM_TYPE(&back), DML_F_SYM_SQUARE);
    EXPECT_EQ(back.sym, 1000);
    // A feature rebuilt from a shape carries no index, shown as -1.
    EXPECT_EQ(F_IND(&back), -1);

    // A special-symbol pad cannot become a shape: the call returns the argument status and prints
    // the failed check, which the captured stderr must contain.
    dml_f_struc sp = dml_test_pad(0, 0, 7, DML_F_SYM_SPECIAL);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_to_shape(&sp, 0, &s), DML_F_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(sym_type != DML_F_SYM_SPECIAL)"), std::string::npos) << err;

    // A square pad of size 200 turned by 45 degrees (given in radians) with free orientation
    // becomes a contour whose corner lies half a diagonal, 100 * sqrt(2), about 141, right of the
    // centre at 100; the test frees the contour.
    dml_f_struc sqp = dml_test_pad(100, 100, 200, DML_F_SYM_SQUARE);
    F_SET_ORIENT(&sqp, DML_F_ORIENT_FREE);
    sqp.angle = 0.7853981633974483;
    ASSERT_EQ(dml__f_to_shape(&sqp, 0, &s), E_OK);
    ASSERT_EQ(s.type, MAT_SHAPE_CONT) << "a square at a free angle is a turned contour";
    mat_limits_struc box;
    ASSERT_EQ(mat__cont_limits(s.s.cont, &box), E_OK);
    EXPECT_NEAR(box.x_max - 100, 141, 2);
    mat__cont_free(s.s.cont);
}

TEST(dml_f_geom, shapes_to_features)
{
    // A circle of radius 50 at (5, 6): with 0 it becomes a zero-length line whose symbol is the
    // diameter 100, with 1 a round pad at the centre.
    mat_shape_struc circle;
    circle.type = MAT_SHAPE_CIRCLE;
    circle.s.circle = {{5, 6}, 50};
    dml_f_struc f;
    ASSERT_EQ(dml__f_from_shape(&circle, 0, &f), E_OK);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_LINE);
    EXPECT_EQ(F_LINE_XS(&f), F_LINE_XE(&f));
    EXPECT_EQ(f.sym, 100);
    ASSERT_EQ(dml__f_from_shape(&circle, 1, &f), E_OK);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_PAD);
    EXPECT_EQ(F_SYM_TYPE(&f), DML_F_SYM_ROUND);
    EXPECT_EQ(f.f.pad.x, 5);

    // A 100 by 1000 rectangle becomes a square line as wide as the short side, running along x =
    // 50 with its ends pulled in by half the width (50 to 950), so the square caps reach the
    // rectangle's edges.
    mat_shape_struc rect;
    rect.type = MAT_SHAPE_RECT;
    rect.s.rect = {{0, 0}, 100, 1000};
    ASSERT_EQ(dml__f_from_shape(&rect, 0, &f), E_OK);
    EXPECT_EQ(F_SYM_TYPE(&f), DML_F_SYM_SQUARE);
    EXPECT_EQ(f.sym, 100);
    EXPECT_EQ(f.f.line.xs, 50);
    EXPECT_EQ(f.f.line.ys, 50);
    EXPECT_EQ(f.f.line.xe, 50);
    EXPECT_EQ(f.f.line.ye, 950);
}

TEST(dml_f_geom, box_lines)
{
    // The box spans x 1000 to 2000 and y 2000 to 2100; its line runs along the middle y 2050, ends
    // pulled in by half the height, and its width 101 is the height 100 with the low cap bit set,
    // as with the square line above.
    mat_limits_struc box = {1000, 2000, 2000, 2100};
    mat_shape_struc s;
    ASSERT_EQ(dml__f_box_to_line(&box, &s), E_OK);
    ASSERT_EQ(s.type, MAT_SHAPE_LINE);
    EXPECT_EQ(s.s.line.seg.ps.x, 1050);
    EXPECT_EQ(s.s.line.seg.ps.y, 2050);
    EXPECT_EQ(s.s.line.seg.pe.x, 1950);
    EXPECT_EQ(s.s.line.seg.pe.y, 2050);
    EXPECT_EQ(s.s.line.w, 101);
    // An empty box gives a shape of type 0 and still returns success.
    mat_limits_struc empty = MAT_LIMITS_EMPTY_INIT;
    ASSERT_EQ(dml__f_box_to_line(&empty, &s), E_OK);
    EXPECT_EQ(s.type, 0);

    // Four lines of symbol 10160 trace the box 0..100; lines[1] starts at (0, 100) and lines[3]
    // ends at (0, 0).
    dml_f_struc lines[4];
    mat_limits_struc small = {0, 0, 100, 100};
    ASSERT_EQ(dml__f_limits_to_lines(&small, lines), E_OK);
    for (const auto &l : lines)
        EXPECT_EQ(l.sym, 10160);
    EXPECT_EQ(lines[1].f.line.xs, 0);
    EXPECT_EQ(lines[1].f.line.ys, 100);
    EXPECT_EQ(lines[3].f.line.xe, 0);
    EXPECT_EQ(lines[3].f.line.ye, 0);
}

TEST(dml_f_geom, limits_by_type)
{
    // A line's box is its ends widened by half the symbol size on every side, for round and square
    // caps alike; a pad of size 20 at (10, 10) spans 0 to 20.
    struct {
        const char *id;
        dml_f_struc f;
        mat_limits_struc want;
    } cases[] = {
        {"round line", dml_test_line(0, 0, 1000, 0, 200), {-100, -100, 1100, 100}},
        {"square line", dml_test_line(0, 0, 1000, 0, 200, DML_F_SYM_SQUARE), {-100, -100, 1100, 100}},
        {"round pad", dml_test_pad(10, 10, 20), {0, 0, 20, 20}},
        {"square pad", dml_test_pad(10, 10, 20, DML_F_SYM_SQUARE), {0, 0, 20, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_limits_struc b;
        ASSERT_EQ(dml__f_limits(&c.f, &b), E_OK);
        EXPECT_EQ(b.x_min, c.want.x_min);
        EXPECT_EQ(b.y_min, c.want.y_min);
        EXPECT_EQ(b.x_max, c.want.x_max);
        EXPECT_EQ(b.y_max, c.want.y_max);
    }
    // The deleted second pad is skipped, so the box stops at half the first pad's size, 5.
    dml_f_struc arr[2] = {dml_test_pad(0, 0, 10), dml_test_pad(1000, 0, 10)};
    F_SET_DELETE(&arr[1], 1);
    mat_limits_struc b;
    ASSERT_EQ(dml__f_arr_limits(arr, 2, &b), E_OK);
    EXPECT_EQ(b.x_max, 5) << "deleted records are left out";
    // A negative count is rejected with the argument status and the failed check printed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_arr_limits(arr, -1, &b), DML_F_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(num_f >= 0 && L_PTR (limits))"), std::string::npos) << err;
}

/* A square-capped line's box is the box of its shape, whatever its
 * direction, length and size. */
TEST(dml_f_geom, square_line_limits_as_its_shape)
{
    // The ends include a zero-length line, reversed and diagonal directions and a tiny step; the
    // sizes include 0 and odd values, where the cap bit matters. Each box must equal the box of
    // the shape the feature converts to.
    const int ends[][4] = {{0, 0, 1000, 0}, {0, 0, 0, -1000}, {500, 500, 500, 500}, {0, 0, 1000, 700},
                           {-300, 40, -1000, 40}, {10, 10, 11, 12}};
    const int sizes[] = {0, 1, 2, 201, 1000};
    for (const auto &e : ends)
        for (int size : sizes) {
            SCOPED_TRACE(std::to_string(e[0]) + "," + std::to_string(e[1]) + " " + std::to_string(e[2]) + "," +
                         std::to_string(e[3]) + " size " + std::to_string(size));
            dml_f_struc f = dml_test_line(e[0], e[1], e[2], e[3], size, DML_F_SYM_SQUARE);
            mat_shape_struc s;
            ASSERT_EQ(dml__f_to_shape(&f, 0, &s), E_OK);
            mat_limits_struc want, b;
            ASSERT_EQ(mat__trans_shape_limits(&s, &want), E_OK);
            ASSERT_EQ(dml__f_limits(&f, &b), E_OK);
            EXPECT_EQ(b.x_min, want.x_min);
            EXPECT_EQ(b.y_min, want.y_min);
            EXPECT_EQ(b.x_max, want.x_max);
            EXPECT_EQ(b.y_max, want.y_max);
        }
}

TEST(dml_f_geom, transforms)
{
    // Mirroring about x = 0 sends the arc's first coordinate from 100 to -100 and turns its
    // counterclockwise flag into clockwise.
    dml_f_struc arc;
    std::memset(&arc, 0, sizeof(arc));
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    arc.sym = 100;
    arc.f.arc = {100, 0, 0, 100, 0, 0};
    F_SET_ARC_CW(&arc, 0);
    ASSERT_EQ(dml__f_mirror(&arc, 0, 0), E_OK);
    EXPECT_EQ(F_ARC_CW(&arc), 1);
    EXPECT_EQ(arc.f.arc.xs, -100);

    // A transform marked negative flips the pad's polarity to 1.
    dml_f_struc p = dml_test_pad(100, 0, 10, DML_F_SYM_SQUARE);
    mat_trans_struc neg;
    std::memset(&neg, 0, sizeof(neg));
    neg.negative = 1;
    ASSERT_EQ(dml__f_transform(&p, &neg), E_OK);
    EXPECT_EQ(F_POLARITY(&p), 1);

    // A pad at (100, 0) turned about the origin: 90.05 degrees is taken as a quarter turn
    // (orientation 1) and lands at (0, -100), so positive angles turn clockwise; 45 degrees only
    // moves a round pad, and 70.7 comes out as 70.
    struct {
        const char *id;
        double angle;
        int orient;
        int x, y;
    } turns[] = {
        {"near a quarter turn", 90.05, 1, 0, -100},
        {"free angle: position only", 45.0, 0, 70, -70},
    };
    for (const auto &t : turns) {
        SCOPED_TRACE(t.id);
        dml_f_struc q = dml_test_pad(100, 0, 10);
        ASSERT_EQ(dml__f_rotate(&q, 0, 0, t.angle), E_OK);
        EXPECT_EQ(F_ORIENT(&q), t.orient);
        EXPECT_EQ(q.f.pad.x, t.x);
        EXPECT_EQ(q.f.pad.y, t.y);
    }
    // A negative angle is rejected.
    dml_f_struc q = dml_test_pad(100, 0, 10);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_rotate(&q, 0, 0, -1), DML_F_STATUS_ARG);
    testing::internal::GetCapturedStderr();

    // Scaling about (10, 10) by 1.5 in x and -1 in y: the end (30, 20) becomes (10 + 20 * 1.5, 10
    // - 10) = (40, 0).
    dml_f_struc l = dml_test_line(10, 10, 30, 20, 5);
    ASSERT_EQ(dml__f_scale(&l, 10, 10, 1.5, -1), E_OK);
    EXPECT_EQ(l.f.line.xe, 40);
    EXPECT_EQ(l.f.line.ye, 0);
    EXPECT_EQ(l.sym, 5) << "symbol sizes are unchanged";
    // The centre of a line from 0 to 101 is 50, the halved sum rounded down.
    int cx = 0, cy = 0;
    dml_f_struc c = dml_test_line(0, 0, 101, 0, 0);
    ASSERT_EQ(dml__f_center(&c, &cx, &cy), E_OK);
    EXPECT_EQ(cx, 50);

    // A mirror change moves each end of the line to the other side of its own centre 50, swapping
    // 0 and 100.
    dml_f_change_struc ch = {1, DML_F_CHANGE_MIRROR, 0, 0, 0.0, 1.0, 1.0};
    dml_f_struc m = dml_test_line(0, 0, 100, 0, 5);
    ASSERT_EQ(dml__f_change(&m, &ch), E_OK);
    EXPECT_EQ(m.f.line.xs, 100) << "mirrored about its own centre";
    EXPECT_EQ(m.f.line.xe, 0);
}
