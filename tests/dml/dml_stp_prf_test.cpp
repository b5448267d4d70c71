/* Profiles: the single-surface check, the profile box, setting a profile
 * from each kind of request, the outline as points and as a contour, the
 * combined outline of a panel, shapes against the profile, and the
 * profile's edges as features. */
#include "dml_stp_fixture.h"

#include <string>

namespace {

/* A surface of one rectangle island per box. */
dml_f_struc rects_surface(const std::vector<mat_limits_struc> &boxes)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    mat_cont_struc *cont = nullptr;
    // The contour is allocated with room for 50. Each box then adds one four-point island, and the
    // polygon is freed right after it is added.
    EXPECT_EQ(mat__cont_alloc(50, &cont, __FILE__, __LINE__), E_OK);
    for (const mat_limits_struc &b : boxes) {
        mat_point_struc pts[4] = {{b.x_min, b.y_min}, {b.x_min, b.y_max}, {b.x_max, b.y_max}, {b.x_max, b.y_min}};
        mat_poly_struc *poly = nullptr;
        EXPECT_EQ(mat__cont_points_to_poly(pts, 4, 0, &poly), E_OK);
        EXPECT_EQ(mat__cont_add_poly(poly, &cont), E_OK);
        mat__poly_free(poly);
    }
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    f.ind = -1;
    // The surface holds the contour. The caller either adds the surface to a layer or frees it
    // with dml__f_arr_free.
    F_SURFACE_CONT(&f) = cont;
    return f;
}

dml_prf_set_struc req_of(int kind)
{
    dml_prf_set_struc r;
    std::memset(&r, 0, sizeof(r));
    // Everything except kind is zero, so each request sets only the fields its kind reads.
    r.kind = kind;
    return r;
}

dml_prf_set_struc rect_req(int x, int y, int w, int h)
{
    dml_prf_set_struc r = req_of(DML_PRF_SET_RECT);
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    return r;
}

int live_features(int lyrid)
{
    int n = 0;
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    for (int i = 0; i < lyr->num_f; i++)
        n += F_DELETE(DML_LYR_F(lyr) + i) ? 0 : 1;
    return n;
}

} // namespace

TEST_F(DmlStp, profile_check_and_box)
{
    int prfid = dml_table[pcb].ptr.stp->profile;
    ASSERT_TRUE(IS_LYR(prfid));
    mat_limits_struc box;
    ASSERT_EQ(dml__stp_prf_limits(pcb, &box), E_OK);
    EXPECT_EQ(box.x_min, 0);
    EXPECT_EQ(box.y_min, 0);
    EXPECT_EQ(box.x_max, 0);
    // The fixture gives pcb an empty profile layer, which reads as an all-zero box and still
    // passes the check.
    EXPECT_EQ(box.y_max, 0) << "no profile: (0, 0, 0, 0)";
    EXPECT_EQ(dml__stp_prf_check(pcb), E_OK);
    EXPECT_EQ(dml__stp_prf_check(sym1), E_OK) << "a symbol has no profile";

    struct {
        const char *id;
        std::vector<std::vector<mat_limits_struc>> surfaces; /* features of the profile layer */
        bool line;
        int status;
    } cases[] = {
        {"one island", {{{0, 0, 100, 200}}}, false, E_OK},
        {"two islands", {{{0, 0, 100, 200}, {300, 0, 400, 200}}}, false, DML_STP_STATUS_PRF},
        {"two surfaces", {{{0, 0, 100, 200}}, {{300, 0, 400, 200}}}, false, DML_STP_STATUS_PRF},
        {"a line", {}, true, DML_STP_STATUS_PRF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The profile layer is cleared each time, so every case is checked alone.
        ASSERT_EQ(dml__f_lyr_clear(prfid), E_OK);
        for (const auto &s : c.surfaces) {
            dml_f_struc f = rects_surface(s);
            int ind = -1;
            ASSERT_EQ(dml__f_add_raw(prfid, &f, &ind), E_OK);
        }
        if (c.line) {
            dml_f_struc f;
            std::memset(&f, 0, sizeof(f));
            F_SET_TYPE(&f, DML_F_TYPE_LINE);
            f.sym = 10;
            f.ind = -1;
            f.f.line = {0, 0, 100, 0};
            int ind = -1;
            ASSERT_EQ(dml__f_add_raw(prfid, &f, &ind), E_OK);
        }
        EXPECT_EQ(dml__stp_prf_check(pcb), c.status);
    }
    // Clearing at the end leaves pcb with no profile for later code in this test body.
    ASSERT_EQ(dml__f_lyr_clear(prfid), E_OK);
}

TEST_F(DmlStp, setting_a_profile)
{
    int prfid = dml_table[pcb].ptr.stp->profile;
    // The starting profile is 100 + 1000 by 200 + 2000, giving the box 100, 200, 1100, 2200.
    // Refused requests must leave this box unchanged.
    set_rect_profile(pcb, 100, 200, 1000, 2000);
    // Resetting change flags here means changed() at the end reports only what the cases did.
    dml__data_change_reset(job, 1);

    dml_f_struc two = rects_surface({{0, 0, 10, 10}, {20, 0, 30, 10}});
    mat_point_struc tri[3] = {{0, 0}, {0, 600}, {900, 0}};
    dml_f_struc list[1];
    std::memset(list, 0, sizeof(list));
    dml_prf_set_struc feat_req = req_of(DML_PRF_SET_FEATURE);
    feat_req.f = &two;
    dml_f_struc one = rects_surface({{10, 20, 30, 40}});
    dml_prf_set_struc one_req = req_of(DML_PRF_SET_FEATURE);
    one_req.f = &one;
    dml_prf_set_struc list_req = req_of(DML_PRF_SET_FEATURES);
    list_req.flist = list;
    list_req.num_flist = 1;
    dml_prf_set_struc lyrs_req = req_of(DML_PRF_SET_LYRS_LIMITS);
    lyrs_req.lyrids = pcb_lyrs;
    lyrs_req.num_lyrids = 3;
    dml_prf_set_struc poly_req = req_of(DML_PRF_SET_POLYGON);
    poly_req.points = tri;
    poly_req.num_points = 3;
    struct {
        const char *id;
        dml_prf_set_struc req;
        int status;
        mat_limits_struc box; /* the profile box afterwards */
    } cases[] = {
        {"zero width keeps the old profile", rect_req(0, 0, 0, 50), DML_STP_STATUS_PRF, {100, 200, 1100, 2200}},
        {"negative height", rect_req(0, 0, 50, -1), DML_STP_STATUS_ARG, {100, 200, 1100, 2200}},
        {"two islands", feat_req, DML_STP_STATUS_PRF, {100, 200, 1100, 2200}},
        {"a list of features builds nothing", list_req, DML_STP_STATUS_PRF, {100, 200, 1100, 2200}},
        {"limits of empty layers change nothing", lyrs_req, E_OK, {100, 200, 1100, 2200}},
        {"step limits of empty layers", req_of(DML_PRF_SET_STP_LIMITS), E_OK, {100, 200, 1100, 2200}},
        {"unknown kind", req_of(9), DML_STP_STATUS_ARG, {100, 200, 1100, 2200}},
        {"polygon", poly_req, E_OK, {0, 0, 900, 600}},
        {"a copy of a surface", one_req, E_OK, {10, 20, 30, 40}},
        {"rectangle", rect_req(-50, -60, 70, 80), E_OK, {-50, -60, 20, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Stderr is captured and dropped to keep the messages from refused requests out of the
        // test output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__stp_prf_set(pcb, &c.req), c.status);
        testing::internal::GetCapturedStderr();
        mat_limits_struc box;
        ASSERT_EQ(dml__stp_prf_limits(pcb, &box), E_OK);
        EXPECT_EQ(box.x_min, c.box.x_min);
        EXPECT_EQ(box.y_min, c.box.y_min);
        EXPECT_EQ(box.x_max, c.box.x_max);
        EXPECT_EQ(box.y_max, c.box.y_max);
        // Whatever the outcome, the profile layer is left with exactly one live feature that
        // passes the single-surface check.
        EXPECT_EQ(live_features(prfid), 1);
        EXPECT_EQ(dml__stp_prf_check(pcb), E_OK);
    }
    EXPECT_TRUE(changed(pcb));
    // Setting a profile leaves its layer marked read.
    EXPECT_TRUE(dml_table[prfid].is_read);
    // Surfaces that were only copied into the profile are still owned here and freed.
    dml__f_arr_free(&two, 1);
    dml__f_arr_free(&one, 1);

    /* from the limits of a layer with a pad */
    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    pad.sym = 100;
    pad.ind = -1;
    // The pad of symbol 100 at (1000, 1000) spans 950..1050, so the profile taken from layer
    // limits starts at x 950 and ends at y 1050.
    pad.f.pad = {1000, 1000};
    int ind = -1;
    ASSERT_EQ(dml__f_add_raw(pcb_lyrs[2], &pad, &ind), E_OK);
    ASSERT_EQ(dml__stp_prf_set(pcb, &lyrs_req), E_OK);
    mat_limits_struc box;
    ASSERT_EQ(dml__stp_prf_limits(pcb, &box), E_OK);
    EXPECT_EQ(box.x_min, 950);
    EXPECT_EQ(box.y_max, 1050);
}

TEST_F(DmlStp, profile_outline)
{
    set_rect_profile(pcb, 0, 0, 1000, 2000);
    mat_trans_struc t = {};
    t.offset = {5000, 0};
    // With this transform the 1000 x 2000 box comes out as x 5000..7000 and y -1000..0. That is a
    // quarter turn clockwise, then a shift of 5000 in x.
    t.angle = 1;

    mat_simple_points_struc pts = {nullptr, 0};
    int exists = 0;
    ASSERT_EQ(dml__stp_prf_cont(pcb, &t, 0, &pts, &exists), E_OK);
    ASSERT_EQ(exists, 1);
    ASSERT_GE(pts.num, 4);
    mat_limits_struc box = {INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};
    for (int i = 0; i < pts.num; i++)
        mat__trans_limits_add_point(&box, &pts.points[i]);
    EXPECT_EQ(box.x_min, 5000);
    EXPECT_EQ(box.x_max, 7000);
    EXPECT_EQ(box.y_min, -1000);
    EXPECT_EQ(box.y_max, 0);

    mat_simple_points_struc diff = {nullptr, 0};
    // Flag 1 keeps the first point absolute and gives each later point as its difference from the
    // previous one.
    ASSERT_EQ(dml__stp_prf_cont(pcb, &t, 1, &diff, &exists), E_OK);
    ASSERT_EQ(diff.num, pts.num);
    EXPECT_EQ(diff.points[0].x, pts.points[0].x);
    for (int i = 1; i < pts.num; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(diff.points[i].x, pts.points[i].x - pts.points[i - 1].x);
        EXPECT_EQ(diff.points[i].y, pts.points[i].y - pts.points[i - 1].y);
    }
    GEN_FREE(pts.points);
    GEN_FREE(diff.points);

    mat_cont_struc *cont = nullptr;
    // A null transform gives the contour in step coordinates. The copy belongs to the caller, who
    // frees it with mat__cont_free.
    ASSERT_EQ(dml__stp_prf_cont_copy(pcb, nullptr, &cont, &exists), E_OK);
    ASSERT_EQ(exists, 1);
    mat_limits_struc cbox;
    ASSERT_EQ(mat__cont_limits(cont, &cbox), E_OK);
    EXPECT_EQ(cbox.x_max, 1000);
    EXPECT_EQ(cbox.y_max, 2000);
    mat__cont_free(cont);

    ASSERT_EQ(dml__stp_prf_cont_copy(sub, nullptr, &cont, &exists), E_OK);
    // With no profile the call still succeeds, but it reports exists 0 and a null contour.
    EXPECT_EQ(exists, 0) << "no profile";
    EXPECT_EQ(cont, nullptr);
}

TEST_F(DmlStp, combined_outline_and_shapes)
{
    set_rect_profile(pcb, 0, 0, 1000, 1000);
    set_rect_profile(panel, 0, 0, 10000, 5000);
    // The panel places two 1000 squares of pcb, at (1000, 1000) and (4000, 1000), inside its own
    // 10000 x 5000 profile.
    set_table(panel, {dml_test_sr(pcb, 1000, 1000, 3000, 0, 2, 1)});

    struct {
        const char *id;
        int include_self;
        int islands, holes;
    } cases[] = {
        {"placed profiles only", 0, 2, 0},
        {"panel with the repeats cut out", 1, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = nullptr;
        ASSERT_EQ(dml__stp_prf_union_cont(panel, c.include_self, 0, 0, c.include_self ? 0 : -1, 0, &cont), E_OK);
        ASSERT_NE(cont, nullptr);
        int holes = -1, isls = -1, edges = -1;
        ASSERT_EQ(mat__cont_counts(cont, &holes, &isls, &edges), E_OK);
        // Without the panel itself the result is the two placed squares. With it, the result is
        // one panel island with the two squares as holes.
        EXPECT_EQ(isls, c.islands);
        EXPECT_EQ(holes, c.holes);
        mat__cont_free(cont);
    }

    /* through a sub-panel: nested, the boards inside it count and the
     * sub-panel itself (which places steps) does not; direct, only the
     * sub-panel's own (missing) profile would */
    set_table(sub, {dml_test_sr(pcb, 0, 0, 2000, 0, 3, 1)});
    // sub places three boards at a 2000 pitch, and the panel places sub once. Nested, the result
    // is three islands; direct, it is none, because sub has no profile.
    set_table(panel, {dml_test_sr(sub, 1000, 1000, 0, 0, 1, 1)});
    struct {
        const char *id;
        int nested;
        int islands;
    } nesting[] = {
        {"nested", 1, 3},
        {"direct", 0, 0},
    };
    for (const auto &c : nesting) {
        SCOPED_TRACE(c.id);
        mat_cont_struc *cont = nullptr;
        ASSERT_EQ(dml__stp_prf_union_cont(panel, 0, c.nested, 0, -1, 0, &cont), E_OK);
        int holes = -1, isls = -1, edges = -1;
        ASSERT_EQ(mat__cont_counts(cont, &holes, &isls, &edges), E_OK);
        EXPECT_EQ(isls, c.islands);
        mat__cont_free(cont);
    }
    set_table(panel, {dml_test_sr(pcb, 1000, 1000, 3000, 0, 2, 1)});

    struct {
        const char *id;
        int own, combined;
        mat_point_struc centre;
        int radius;
        int state;
    } shapes[] = {
        {"inside the panel", 1, 0, {8000, 2500}, 100, 2},
        {"outside the panel", 1, 0, {20000, 2500}, 100, 1},
        {"across the panel edge", 1, 0, {10000, 2500}, 100, 3},
        {"inside a placed board", 0, 1, {1500, 1500}, 100, 2},
        {"outside every board", 0, 1, {8000, 2500}, 100, 1},
        {"across a board edge", 0, 1, {2000, 1500}, 100, 3},
        {"neither flag", 0, 0, {1500, 1500}, 100, 0},
    };
    for (const auto &c : shapes) {
        SCOPED_TRACE(c.id);
        mat_shape_struc shape;
        std::memset(&shape, 0, sizeof(shape));
        shape.type = MAT_SHAPE_CIRCLE;
        shape.s.circle.pc = c.centre;
        shape.s.circle.r = c.radius;
        int state = -1;
        ASSERT_EQ(dml__stp_prf_check_shape(panel, &shape, c.own, c.combined, 0, &state), E_OK);
        EXPECT_EQ(state, c.state);
    }
}

TEST_F(DmlStp, profile_to_features)
{
    int lyr = pcb_lyrs[0];
    // Without a profile there is nothing to draw, and the call returns DML_STP_STATUS_NO_PRF.
    EXPECT_EQ(dml__stp_prf_to_lyr(0, -1, pcb, lyr, 0), DML_STP_STATUS_NO_PRF);
    set_rect_profile(pcb, 0, 0, 1000, 2000);
    ASSERT_EQ(dml__stp_prf_to_lyr(0, -1, pcb, lyr, 0), E_OK);
    dml_lyr_struc *l = dml_table[lyr].ptr.lyr;
    // A rectangle profile becomes four positive round lines of symbol 0. Each line ends where the
    // next begins, and the last closes back onto the first.
    ASSERT_EQ(l->num_f, 4);
    dml_f_struc *f = DML_LYR_F(l);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(F_TYPE(&f[i]), DML_F_TYPE_LINE);
        EXPECT_EQ(f[i].sym, 0);
        EXPECT_EQ(F_SYM_TYPE(&f[i]), DML_F_SYM_ROUND);
        EXPECT_EQ(F_POLARITY(&f[i]), DML_F_POL_POS);
        int next = (i + 1) % 4;
        EXPECT_EQ(f[i].f.line.xe, f[next].f.line.xs) << "edges chain";
        EXPECT_EQ(f[i].f.line.ye, f[next].f.line.ys);
    }
    testing::internal::CaptureStderr();
    // The last argument -1 is refused with DML_STP_STATUS_ARG. Its message goes to the captured
    // stderr.
    EXPECT_EQ(dml__stp_prf_to_lyr(0, -1, pcb, lyr, -1), DML_STP_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}
