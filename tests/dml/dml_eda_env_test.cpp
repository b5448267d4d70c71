/* dml_eda_env_test.cpp
 *     Package envelopes (body and pins united, with their fallbacks and
 *     warnings), pin orientation angles, the connectors that join pins to
 *     the body, component envelopes with their stale sides, and the pad
 *     groups of a component envelope. */
#include "dml_eda_fixture.h"
#include "dml_test_util.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Builds a MAT_SHAPE_RECT whose first point is the lower-left corner, with w and h added to it:
// env_rect(0, 0, 1000, 500) has the limits 0, 0, 1000, 500.
static mat_shape_struc env_rect(int x, int y, int w, int h)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_RECT;
    s.s.rect = {{x, y}, w, h};
    return s;
}

// Builds a MAT_SHAPE_SQUARE from a centre and a half side: square(0, 0, 5) has its corners at -5
// and 5 on both axes.
static mat_shape_struc square(int x, int y, int r)
{
    mat_shape_struc s = {};
    s.type = MAT_SHAPE_SQUARE;
    s.s.square = {{x, y}, r};
    return s;
}

// Starts from the empty limits so that only the shape sets them. A failing call is recorded as a
// test failure, but the limits are still returned, so later checks fail as well rather than crash.
static mat_limits_struc limits_of(const mat_shape_struc &s)
{
    mat_limits_struc l = MAT_LIMITS_EMPTY_INIT;
    EXPECT_EQ(mat__trans_shape_limits(&s, &l), E_OK);
    return l;
}

// The do/while (0) wrapper lets the four checks stand as a single statement, so the macro is safe
// after an if without braces.
#define EXPECT_LIMITS(l, x0, y0, x1, y1)                                                     \
    do {                                                                                     \
        EXPECT_EQ((l).x_min, x0);                                                            \
        EXPECT_EQ((l).y_min, y0);                                                            \
        EXPECT_EQ((l).x_max, x1);                                                            \
        EXPECT_EQ((l).y_max, y1);                                                            \
    } while (0)

/* Whether a point lies in a shape (borders included). */
static bool covers(const mat_shape_struc &s, int x, int y)
{
    mat_shape_struc p = {};
    p.type = MAT_SHAPE_POINT;
    p.s.point = {x, y};
    mat_dist_struc d = {};
    // The point is measured against the shape in full mode, so the result tells both whether they
    // touch and which lies inside the other.
    EXPECT_EQ(mat__dist_shapes(&p, &s, &d, DIST_MODE_FULL), E_OK);
    return d.intersect || d.inclusion == MAT_DIST_INC_1_IN_2;
}

static int blocks_in_use()
{
    // The allocator's count of live blocks. Tests read it before and after an operation, and an
    // unchanged count means nothing leaked.
    gen_mem_info_struc info = {};
    EXPECT_EQ(gen__mem_get_info(&info), E_OK);
    return info.alloc_num;
}

static int num_polys(const mat_shape_struc &s)
{
    // Stays -1 when the shape is no contour, so a caller expecting 1 polygon also fails, and the
    // reason is already recorded by the type check.
    int n = -1;
    EXPECT_EQ(s.type, MAT_SHAPE_CONT);
    if (s.type == MAT_SHAPE_CONT) {
        EXPECT_EQ(mat__cont_npoly(s.s.cont, &n), E_OK);
    }
    return n;
}

// Fixture for envelope tests. It builds packages and components in the EDA data of the DmlEdaStep
// base and reads back what the library stores in them.
class DmlEdaEnv : public DmlEdaStep
{
protected:
    void SetUp() override
    {
        DmlEdaStep::SetUp();
        // The distance engine is set up here because covers(), join() and the envelope code all
        // measure shapes against each other.
        mat__dist_setup();
        int32_t found = 0;
        int l1 = NULL_DID;
        // ASSERT stops SetUp when layer l1 is missing from the pcb entity, so no test runs on a
        // half-built job. Its is_read flag is then set directly in dml_table.
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "l1", pcb, 0, &found, &l1), E_OK);
        dml_table[l1].is_read = 1;
    }

    void TearDown() override
    {
        // The accuracy level and the skip variable are process-wide, so both are cleared here to
        // keep one test's settings out of the next.
        gen__cfg_set_level("edt_highest_accuracy_envelope", nullptr, GEN_CFG_LEVEL_JOX);
        unsetenv("KZB_SKIP_PKGS_ENVELOPE");
        DmlEdaStep::TearDown();
    }

    // Sets edt_highest_accuracy_envelope to "yes" or "no" at JOX level. The tests show two
    // effects: with "yes", more than 1000 entries still give a bounding rectangle, and
    // dml__eda_group_pads leaves its list ungrouped.
    void accurate(bool on) { gen__cfg_set_level("edt_highest_accuracy_envelope", on ? "yes" : "no", GEN_CFG_LEVEL_JOX); }

    /* A package of a body and pin shapes (each pin centred in its shape's box). */
    int add_pkg(const char *name, const mat_shape_struc &body, const std::vector<mat_shape_struc> &pins)
    {
        dml_eda_pkg_struc *p = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &p, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &p->name_ix, &p->hash), E_OK);
        p->outline = body;
        for (const mat_shape_struc &s : pins) {
            dml_eda_pin_struc *pin = nullptr;
            EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
            pin->shape = s;
            mat_limits_struc l = limits_of(s);
            // The midpoint is summed in long long so that boxes near the int range cannot
            // overflow. For env_rect(-400, 100, 200, 300) the box is -400..-200 by 100..400, which
            // puts the pin at (-300, 250).
            pin->x = (int)(((long long)l.x_min + l.x_max) / 2);
            pin->y = (int)(((long long)l.y_min + l.y_max) / 2);
            // -7 is no angle the library assigns, so the orientation tests can tell that the
            // envelope calculation wrote each pin's angle.
            pin->orientation = -7;
        }
        // The package limits are recalculated only after all pins are added, so they cover both
        // the body and the pins.
        EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        return num;
    }

    dml_eda_pkg_struc *pkg(int num) { return &DML_EDA_REC(edaid)->pkgs[num]; }

    /* Computes a package's envelope; the reporter's lines are returned. */
    std::string calc(int num, int expect_status = E_OK)
    {
        testing::internal::CaptureStderr();
        // The envelope is written into the package's own envelope field. Its warnings go to
        // stderr, and the capture hands them back as text for the tests to search.
        EXPECT_EQ(dml__eda_calc_pkg_envelope(edaid, pkg(num), nullptr, &pkg(num)->envelope), expect_status);
        return testing::internal::GetCapturedStderr();
    }

    // The rotation is in degrees; one test places the same package at 0 and at 90. The side is
    // stored on the component as well as being passed to the add call.
    int add_comp(int side, const char *name, int pkg_num, int x, int y, double rot)
    {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        comp->pkg_num = pkg_num;
        comp->x = x, comp->y = y, comp->rotation = rot, comp->side = side;
        return num;
    }

    dml_eda_comp_struc *comp(int side, int num)
    {
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp(edaid, side, num, &c), E_OK);
        return c;
    }
};

/* ---- Package envelope ---- */

TEST_F(DmlEdaEnv, package_envelope_shapes)
{
    // Each case puts one set of pins around the same 1000 by 500 body and checks the type and
    // limits of the resulting envelope.
    const mat_shape_struc body = env_rect(0, 0, 1000, 500);
    struct env_case {
        const char *id;
        std::vector<mat_shape_struc> pins;
        int type;
        mat_limits_struc limits;
    } cases[] = {
        {"no pins", {}, MAT_SHAPE_RECT, {0, 0, 1000, 500}},
        {"all inside", {circle(200, 250, 50), env_rect(600, 100, 100, 100)}, MAT_SHAPE_RECT, {0, 0, 1000, 500}},
        {"a box encloses the body: the first such",
         {circle(-300, 250, 50), env_rect(-100, -100, 1200, 700), env_rect(-200, -200, 1400, 900)},
         MAT_SHAPE_RECT,
         {-100, -100, 1100, 600}},
        {"one circle encloses the body", {circle(500, 250, 2000)}, MAT_SHAPE_CIRCLE, {-1500, -1750, 2500, 2250}},
        {"one circle crosses the body", {circle(1000, 250, 300)}, MAT_SHAPE_CONT, {0, -50, 1300, 550}},
        {"pins apart are joined", {env_rect(-400, 100, 200, 300), env_rect(1200, 100, 200, 300)}, MAT_SHAPE_CONT,
         {-400, 0, 1400, 500}},
    };
    for (const env_case &c : cases) {
        SCOPED_TRACE(c.id);
        int p = add_pkg(c.id, body, c.pins);
        std::string out = calc(p);
        // None of these shapes may make the reporter write a problem line.
        EXPECT_EQ(out.find("Problem in envelope"), std::string::npos) << out;
        const dml_eda_envelope_struc &env = pkg(p)->envelope;
        EXPECT_EQ(env.magic, EDA_MAGIC_ENVELOPE);
        ASSERT_EQ(env.shape.type, c.type);
        EXPECT_LIMITS(limits_of(env.shape), c.limits.x_min, c.limits.y_min, c.limits.x_max, c.limits.y_max);
        // Wherever a union is made (a circle of x 700..1300 crossing the body, or pins at
        // -400..-200 and 1200..1400), it must form one polygon. The limits are then 0, -50, 1300,
        // 550 and -400, 0, 1400, 500.
        if (c.type == MAT_SHAPE_CONT) {
            EXPECT_EQ(num_polys(env.shape), 1);
        }
    }
}

TEST_F(DmlEdaEnv, pins_apart_join_the_body_by_thin_connectors)
{
    // The pin spans -400..-200 by 100..400, so its right corners (-200, 100) and (-200, 400) face
    // the body's left side at x 0.
    int p = add_pkg("SIP", env_rect(0, 0, 1000, 500), {env_rect(-400, 100, 200, 300)});
    calc(p);
    const mat_shape_struc &env = pkg(p)->envelope.shape;
    ASSERT_EQ(env.type, MAT_SHAPE_CONT);
    EXPECT_EQ(num_polys(env), 1);
    /* the pin's two facing corners are joined by lines 20 wide; the space
     * they close in with pin and body is no hole */
    EXPECT_TRUE(covers(env, -100, 91));
    // At x -100 the lower connector's axis lies at y 100 and its half width is 10. So y 91 is
    // inside it and y 85 is 15 away, outside; y 409 and 415 behave the same way around the upper
    // axis at 400. The point at y 250 shows that the space between the connectors is filled.
    EXPECT_FALSE(covers(env, -100, 85));
    EXPECT_TRUE(covers(env, -100, 250));
    EXPECT_TRUE(covers(env, -100, 409));
    EXPECT_FALSE(covers(env, -100, 415));
}

TEST_F(DmlEdaEnv, pins_round_a_hollow_leave_no_hole)
{
    // Four bars form a 1000-square frame around a 100-square body at its centre. The pins then
    // ring a hollow with the body inside it.
    std::vector<mat_shape_struc> frame = {env_rect(0, 0, 1000, 100), env_rect(0, 900, 1000, 100), env_rect(0, 0, 100, 1000),
                                          env_rect(900, 0, 100, 1000)};
    int p = add_pkg("FRAME", env_rect(450, 450, 100, 100), frame);
    calc(p);
    const mat_shape_struc &env = pkg(p)->envelope.shape;
    ASSERT_EQ(env.type, MAT_SHAPE_CONT);
    EXPECT_EQ(num_polys(env), 1);
    // A 10 extension along a 45° diagonal moves about 7 on each axis, and the round cap adds its
    // radius of 10, which is how the limits reach 17 past the frame's 0 and 1000.
    EXPECT_TRUE(covers(env, 200, 200));
    /* the bars' inner corners are joined to the body; each connector reaches
     * 10 beyond its corner, with a round cap of radius 10 */
    EXPECT_LIMITS(limits_of(env), -17, -17, 1017, 1017);
}

TEST_F(DmlEdaEnv, more_than_1000_entries_give_the_bounding_rectangle)
{
    accurate(true);
    // 1001 pins, each 100 wide at a 150 pitch, spanning y 900..1100. Each one overlaps the
    // 1000-high body by 100.
    std::vector<mat_shape_struc> pins;
    for (int i = 0; i < 1001; i++)
        pins.push_back(env_rect(i * 150, 900, 100, 200));
    int p = add_pkg("BIG", env_rect(0, 0, 150 * 1001, 1000), pins);
    calc(p);
    const mat_shape_struc &env = pkg(p)->envelope.shape;
    ASSERT_EQ(env.type, MAT_SHAPE_RECT);
    // The top limit of 1100 comes from the pins. Even with highest accuracy, no union is made
    // beyond 1000 entries.
    EXPECT_LIMITS(limits_of(env), 0, 0, 150 * 1001, 1100);
}

TEST_F(DmlEdaEnv, a_package_past_ten_inches_gets_the_bounding_rectangle)
{
    /* a body of 60 inches would be rastered in millions of lines; one of
     * ten inches is still united */
    const int inch = 10160000;
    // inch is 1000 mils of 10160 units. The 60-inch body gives a rectangle bounding the body and
    // the pin at x -400, while the 10-inch one is still united into a contour.
    int big = add_pkg("HUGE", env_rect(0, 0, 1000, 60 * inch), {env_rect(-400, 100, 200, 300)});
    calc(big);
    const mat_shape_struc &env = pkg(big)->envelope.shape;
    ASSERT_EQ(env.type, MAT_SHAPE_RECT);
    EXPECT_LIMITS(limits_of(env), -400, 0, 1000, 60 * inch);
    int tall = add_pkg("TALL", env_rect(0, 0, 1000, 10 * inch), {env_rect(-400, 100, 200, 300)});
    calc(tall);
    EXPECT_EQ(pkg(tall)->envelope.shape.type, MAT_SHAPE_CONT);
}

TEST_F(DmlEdaEnv, a_pin_that_cannot_be_joined_falls_back_to_the_bounding_box)
{
    /* a rectangular pin cannot be joined to a line body */
    int p = add_pkg("LINEBODY", line(0, 0, 1000, 0, 50), {env_rect(300, 400, 200, 100)});
    // The reporter names the package, then the reason, then the fallback banner. It writes no
    // general math error and no "Unable to connect" line.
    std::string out = calc(p);
    EXPECT_NE(out.find("Problem in envelope calculation for package LINEBODY: "), std::string::npos) << out;
    EXPECT_NE(out.find("Unsupported shape of body"), std::string::npos) << out;
    EXPECT_NE(out.find("*** ENVELOPE CALCULATED AS A BOUNDING BOX OF THE PACKAGE ***"), std::string::npos) << out;
    EXPECT_EQ(out.find("An error occured in mathematical calculations"), std::string::npos) << out;
    EXPECT_EQ(out.find("Unable to connect"), std::string::npos) << out;
    const dml_eda_envelope_struc &env = pkg(p)->envelope;
    EXPECT_EQ(env.magic, EDA_MAGIC_ENVELOPE);
    ASSERT_EQ(env.shape.type, MAT_SHAPE_RECT);
    // The box spans the line body together with the pin's top at y 500.
    EXPECT_LIMITS(limits_of(env.shape), -50, -50, 1050, 500);
}

TEST_F(DmlEdaEnv, a_recomputed_envelope_releases_the_old_contour)
{
    int p = add_pkg("SIP", env_rect(0, 0, 1000, 500), {env_rect(-400, 100, 200, 300)});
    calc(p);
    ASSERT_EQ(pkg(p)->envelope.shape.type, MAT_SHAPE_CONT);
    // The count is taken after the first contour exists. An equal count after recomputing shows
    // that the old contour was freed before the new one was stored.
    int before = blocks_in_use();
    calc(p);
    EXPECT_EQ(blocks_in_use(), before);
}

namespace {
/* The heap call, counted from 1, that fails (the allocator's retry right
 * after it too). */
int env_fail_at = 0;
// Set when the counted call fails, so that the very next heap call fails too, and then cleared.
bool env_retry_fails = false;
// Example with env_fail_at 3: calls 1 and 2 succeed while the counter falls to 1, call 3 takes it
// to 0 and fails, and call 4 fails through the retry flag. From call 5 on, every call succeeds
// because the counter stays at 0.
bool env_heap_fails()
{
    if (env_retry_fails) {
        env_retry_fails = false;
        return true;
    }
    if (env_fail_at > 0 && --env_fail_at == 0) {
        env_retry_fails = true;
        return true;
    }
    return false;
}
void *env_alloc(std::size_t size) { return env_heap_fails() ? nullptr : std::malloc(size); }
void *env_resize(void *p, std::size_t size) { return env_heap_fails() ? nullptr : std::realloc(p, size); }
// Release never fails, so a block allocated before a failure can still be returned and counted as
// freed.
void env_release(void *p) { std::free(p); }
} // namespace

TEST_F(DmlEdaEnv, a_failed_allocation_stores_nothing_and_leaks_nothing)
{
    // A pin apart and a circle crossing the body make the calculation use both connectors and a
    // union, which gives many allocation points to fail at.
    int p = add_pkg("SIP", env_rect(0, 0, 1000, 500), {env_rect(-400, 100, 200, 300), circle(1300, 250, 100)});
    calc(p); /* the contour engine's scratch lists are made on first use */
    // The loop below clears the envelope with memset before each round, so the contour from the
    // warm-up call is freed here instead of being lost.
    if (pkg(p)->envelope.magic == EDA_MAGIC_ENVELOPE)
        dml_eda_shape_free(&pkg(p)->envelope.shape); /* each round below stores its own */
    const gen_mem_heap_struc failing = {env_alloc, env_resize, env_release};
    int failed = 0;
    // Round `at` fails the at-th heap call. Rounds continue until the calculation makes fewer
    // calls than `at`, with 199 as the upper bound.
    for (int at = 1; at < 200; at++) {
        SCOPED_TRACE("allocation " + std::to_string(at));
        pkg(p)->envelope.magic = 0;
        std::memset(&pkg(p)->envelope.shape, 0, sizeof(mat_shape_struc));
        int before = blocks_in_use();
        env_fail_at = at;
        env_retry_fails = false;
        // Only the envelope call runs on the failing heap. The default heap is restored before
        // blocks are counted or shapes freed.
        gen__mem_set_heap(&failing);
        testing::internal::CaptureStderr();
        int st = dml__eda_calc_pkg_envelope(edaid, pkg(p), nullptr, &pkg(p)->envelope);
        testing::internal::GetCapturedStderr();
        gen__mem_set_heap(nullptr);
        // A counter still above 0 means the calculation never reached the failing call. That clean
        // run must succeed, and it ends the loop.
        bool hit = env_fail_at == 0;
        env_fail_at = 0;
        if (!hit) {
            EXPECT_EQ(st, E_OK);
            break;
        }
        /* a failure inside the union falls back to a stored envelope; one in
         * the core's working lists stores nothing */
        if (st == E_OK) {
            EXPECT_EQ(pkg(p)->envelope.magic, EDA_MAGIC_ENVELOPE);
        }
        // Only rounds that report the allocation status and store no envelope are counted. The
        // test then requires at least one such round, so the no-store path is exercised.
        if (st == DML_EDA_STATUS_ALLOC && pkg(p)->envelope.magic != EDA_MAGIC_ENVELOPE)
            failed++;
        if (pkg(p)->envelope.magic == EDA_MAGIC_ENVELOPE)
            dml_eda_shape_free(&pkg(p)->envelope.shape);
        // Each stored envelope is freed first, so any difference in the count is a block the
        // failed calculation kept.
        EXPECT_EQ(blocks_in_use(), before);
    }
    EXPECT_GT(failed, 0);
}

TEST_F(DmlEdaEnv, skip_variable_even_empty_computes_nothing)
{
    int p = add_pkg("SIP", env_rect(0, 0, 1000, 500), {env_rect(-400, 100, 200, 300)});
    // The variable is set to an empty value. Its presence alone stops dml__eda_calc_envelopes from
    // computing the package's envelope.
    setenv("KZB_SKIP_PKGS_ENVELOPE", "", 1);
    EXPECT_EQ(dml__eda_calc_envelopes(edaid), E_OK);
    EXPECT_NE(pkg(p)->envelope.magic, EDA_MAGIC_ENVELOPE);
    unsetenv("KZB_SKIP_PKGS_ENVELOPE");
    // Once the variable is removed, the same call fills the envelope, which shows it was the
    // variable that blocked it.
    EXPECT_EQ(dml__eda_calc_envelopes(edaid), E_OK);
    EXPECT_EQ(pkg(p)->envelope.magic, EDA_MAGIC_ENVELOPE);
}

TEST_F(DmlEdaEnv, envelope_getter_computes_once_and_shares_the_contour)
{
    int p = add_pkg("SIP", env_rect(0, 0, 1000, 500), {env_rect(-400, 100, 200, 300)});
    mat_shape_struc a = {}, b = {};
    // The getter runs the calculation on first use and marks the package's envelope as computed.
    ASSERT_EQ(dml__eda_get_pkg_envelope(pkg(p), &a), E_OK);
    ASSERT_EQ(a.type, MAT_SHAPE_CONT);
    EXPECT_EQ(pkg(p)->envelope.magic, EDA_MAGIC_ENVELOPE);
    // The returned shape points at the same contour as the stored envelope. A second call returns
    // that pointer again, so nothing is recomputed.
    EXPECT_EQ(a.s.cont, pkg(p)->envelope.shape.s.cont);
    ASSERT_EQ(dml__eda_get_pkg_envelope(pkg(p), &b), E_OK);
    EXPECT_EQ(b.s.cont, a.s.cont);
}

/* ---- Pin orientation ---- */

/* One mil: the row search's tolerances are a mil and more, so rows are
 * drawn to scale. */
static const int U = 10160;

// The 300-mil body has three 20-mil pins on each side, added in the order bottom, top, left,
// right.
TEST_F(DmlEdaEnv, pins_of_rows_face_away_from_the_centre)
{
    /* a body 300 mil square with a row of 3 pins 20 mil square on each side */
    std::vector<mat_shape_struc> pins;
    for (int i = 0; i < 3; i++)
        pins.push_back(env_rect((90 + i * 50) * U, -30 * U, 20 * U, 20 * U)); /* bottom row */
    for (int i = 0; i < 3; i++)
        pins.push_back(env_rect((90 + i * 50) * U, 310 * U, 20 * U, 20 * U)); /* top row */
    for (int i = 0; i < 3; i++)
        pins.push_back(env_rect(-30 * U, (90 + i * 50) * U, 20 * U, 20 * U)); /* left column */
    for (int i = 0; i < 3; i++)
        pins.push_back(env_rect(310 * U, (90 + i * 50) * U, 20 * U, 20 * U)); /* right column */
    int p = add_pkg("QUAD", env_rect(0, 0, 300 * U, 300 * U), pins);
    calc(p);
    // Pins below the body get 90, above 270, left 180 and right 0. The pins come in threes per
    // side, so i / 3 picks each pin's side.
    const int expect[4] = {90, 270, 180, 0};
    for (int i = 0; i < 12; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pkg(p)->pins[i].orientation, expect[i / 3]);
    }
}

TEST_F(DmlEdaEnv, pins_on_the_centre_line_and_pins_without_rows)
{
    /* a row along the centroid's y gets 90, a column along its x 180 */
    std::vector<mat_shape_struc> row, col;
    for (int i = 0; i < 3; i++)
        row.push_back(env_rect((10 + i * 50) * U, 40 * U, 20 * U, 20 * U));
    // The row's pins span y 40..60 mil on a body 100 high, so they lie on the centroid's line.
    int r = add_pkg("ROW", env_rect(0, 0, 140 * U, 100 * U), row);
    calc(r);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(pkg(r)->pins[i].orientation, 90) << i;
    for (int i = 0; i < 3; i++)
        col.push_back(env_rect(40 * U, (10 + i * 50) * U, 20 * U, 20 * U));
    int c = add_pkg("COL", env_rect(0, 0, 100 * U, 140 * U), col);
    calc(c);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(pkg(c)->pins[i].orientation, 180) << i;

    /* four pins, one on each side: by their side */
    int s = add_pkg("CROSS", env_rect(0, 0, 100 * U, 100 * U),
                    {env_rect(45 * U, 110 * U, 10 * U, 10 * U), env_rect(45 * U, -20 * U, 10 * U, 10 * U),
                     env_rect(-20 * U, 45 * U, 10 * U, 10 * U), env_rect(110 * U, 45 * U, 10 * U, 10 * U)});
    // Each of the four single pins is placed above, below, left and right of the centre, and gets
    // the angle of its side, as the rows did: 270, 90, 180 and 0.
    calc(s);
    const int expect[4] = {270, 90, 180, 0};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(pkg(s)->pins[i].orientation, expect[i]) << i;
}

TEST_F(DmlEdaEnv, overlapping_pins_of_a_row_are_reported_but_united)
{
    /* a row of three above the body whose wide first and last pins overlap
     * along the row once the row is one rectangle from first to last (the
     * middle one is taller, so that neither lies inside another) */
    const int y = 200000, x0 = 100000;
    // The first pin spans x 84920..115080 and the last 108920..139080, so the two overlap by 6160
    // along the row. The middle pin, 50000 high, is not inside the row rectangle of height 20000.
    int p = add_pkg("OVL", env_rect(0, 0, 300000, 100000),
                    {env_rect(x0 - 15080, y, 30160, 20000), env_rect(x0 + 2000, y, 20000, 50000),
                     env_rect(x0 + 24000 - 15080, y, 30160, 20000)});
    std::string out = calc(p);
    EXPECT_NE(out.find("Problem in envelope calculation for package OVL: "), std::string::npos) << out;
    EXPECT_NE(out.find("Pins overlapping"), std::string::npos) << out;
    // Overlapping pins make the reporter write a problem, but no bounding-box fallback follows.
    EXPECT_EQ(out.find("BOUNDING BOX"), std::string::npos) << out;
    const mat_shape_struc &env = pkg(p)->envelope.shape;
    ASSERT_EQ(env.type, MAT_SHAPE_CONT);
    // The top of 250000 comes from the taller middle pin, which stays its own entry.
    EXPECT_EQ(num_polys(env), 1);
    /* the taller middle pin stays an entry of its own */
    EXPECT_LIMITS(limits_of(env), 0, 0, 300000, y + 50000);
}

/* ---- Connectors ---- */

struct conn_result {
    // status and num come from the connector call, and c holds at most two connectors.
    int status, num;
    mat_shape_struc c[2];
};

static conn_result join(const mat_shape_struc &pin, const mat_shape_struc &body)
{
    mat_dist_struc d = {};
    // The connector call needs the pin-to-body distance, so it is measured here first.
    EXPECT_EQ(mat__dist_shapes(&pin, &body, &d, DIST_MODE_FULL), E_OK);
    conn_result r = {};
    // The problem bits are global and accumulate, so they are cleared before each call to make
    // them report that call alone.
    dml_eda_envelope_problems = 0;
    r.status = dml__eda_connect_pin_to_body(&pin, &body, &d, r.c, &r.num);
    return r;
}

static void expect_seg(const mat_shape_struc &c, int xs, int ys, int xe, int ye)
{
    // ps lies at one end and pe at the other. Which end belongs to the pin depends on the case, as
    // the body-corner case below shows.
    EXPECT_EQ(c.type, MAT_SHAPE_LINE);
    EXPECT_EQ(c.s.line.w, 20); /* round cap, 20 wide */
    EXPECT_EQ(c.s.line.seg.ps.x, xs);
    EXPECT_EQ(c.s.line.seg.ps.y, ys);
    EXPECT_EQ(c.s.line.seg.pe.x, xe);
    EXPECT_EQ(c.s.line.seg.pe.y, ye);
}

TEST_F(DmlEdaEnv, connectors_by_the_shapes_of_pin_and_body)
{
    const mat_shape_struc body = env_rect(0, 0, 100, 100);
    {
        SCOPED_TRACE("a round pin apart: one connector along its nearest points, 10 into both");
        // The nearest points are (250, 50) on the pin and (100, 50) on the body. Moving each 10
        // into its own shape gives 260 and 90.
        conn_result r = join(circle(300, 50, 50), body);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, 1);
        expect_seg(r.c[0], 260, 50, 90, 50);
    }
    {
        SCOPED_TRACE("a rectangular pin facing the body: two corners within 10");
        // The pin's lower corners (0, 300) and (100, 300) lie straight above the body's upper
        // corners. Each connector runs from 10 inside the pin to 10 inside the body.
        conn_result r = join(env_rect(0, 300, 100, 100), body);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, 2);
        expect_seg(r.c[0], 0, 310, 0, 90);
        expect_seg(r.c[1], 100, 310, 100, 90);
    }
    {
        SCOPED_TRACE("a square diagonal to a square body: its nearest corner and a neighbour");
        conn_result r = join(square(300, 300, 50), square(0, 0, 50));
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, 2);
        mat_point_struc a = r.c[0].s.line.seg.ps, b = r.c[1].s.line.seg.ps;
        // The nearest corners (250, 250) and (50, 50) lie on a diagonal. A 10 extension adds about
        // 7 on each axis, giving roughly 257, hence the tolerance of 2 around 258.
        EXPECT_NEAR(a.x, 250 + 8, 2); /* from (250, 250) towards (50, 50), lengthened by 10 */
        EXPECT_NEAR(a.y, 250 + 8, 2);
        EXPECT_TRUE((std::abs(b.x - 350) < 12 && std::abs(b.y - 250) < 12) ||
                    (std::abs(b.x - 250) < 12 && std::abs(b.y - 350) < 12))
            << b.x << "," << b.y;
    }
    {
        SCOPED_TRACE("a wide pin above a narrow body, lower corners apart by more than 10: the body's upper corners");
        // The pin's lower corners, at x -500 and 200, are 500 and 100 away from the body's corners
        // at 0 and 100. So the connectors rise from the body's upper corners instead, and start on
        // the body side at y 90.
        conn_result r = join(env_rect(-500, 300, 700, 100), body);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, 2);
        expect_seg(r.c[0], 0, 90, 0, 310);
        expect_seg(r.c[1], 100, 90, 100, 310);
    }
    {
        SCOPED_TRACE("the same pin centred over the body: its own lower corners");
        conn_result r = join(env_rect(-300, 300, 700, 100), body);
        ASSERT_EQ(r.status, E_OK);
        ASSERT_EQ(r.num, 2);
        /* from (-300, 300) and (400, 300) towards the body's upper corners */
        expect_seg(r.c[0], -308, 305, 8, 94);
        // From (-300, 300) towards (0, 100), the unit step is about (0.83, -0.55). Ten back gives
        // (-308.3, 305.5) and ten on gives (8.3, 94.5). The mirror case gives 91.7 for 91, so the
        // stored values drop their fractions.
        expect_seg(r.c[1], 408, 305, 91, 94);
    }
}

TEST_F(DmlEdaEnv, connector_dead_ends_set_their_problem_bits)
{
    {
        SCOPED_TRACE("a corner touching the body");
        // The pin's corner (100, 100) touches the body's corner. NO_CONNECTION is checked as a
        // masked bit, so other bits may be set too.
        conn_result r = join(env_rect(100, 100, 50, 50), env_rect(0, 0, 100, 100));
        EXPECT_EQ(r.status, DML_EDA_STATUS_ENVELOPE);
        EXPECT_EQ(dml_eda_envelope_problems & ENVELOPE_NO_CONNECTION, ENVELOPE_NO_CONNECTION);
    }
    {
        SCOPED_TRACE("a rectangular pin to a line body");
        conn_result r = join(env_rect(300, 400, 200, 100), line(0, 0, 1000, 0, 50));
        EXPECT_EQ(r.status, DML_EDA_STATUS_ENVELOPE);
        // Here the bits must equal BAD_BODY exactly, so a rectangular pin against a line body sets
        // nothing else.
        EXPECT_EQ(dml_eda_envelope_problems, ENVELOPE_BAD_BODY);
    }
    {
        SCOPED_TRACE("a round pin to a line body");
        conn_result r = join(circle(500, 400, 50), line(0, 0, 1000, 0, 50));
        // A round pin can still be joined to a line body, with one connector and no problem bits.
        EXPECT_EQ(r.status, E_OK);
        EXPECT_EQ(r.num, 1);
        EXPECT_EQ(dml_eda_envelope_problems, 0);
    }
    {
        SCOPED_TRACE("corners of a shape that is no box");
        mat_shape_struc corners[4];
        mat_shape_struc c = circle(0, 0, 10);
        // The bits are cleared by hand here because the call is direct and does not go through
        // join().
        dml_eda_envelope_problems = 0;
        EXPECT_EQ(dml__eda_box_corners(&c, corners), DML_EDA_STATUS_ENVELOPE);
        EXPECT_EQ(dml_eda_envelope_problems, ENVELOPE_ALGORITHM_FAILURE);
    }
}

// The corners come clockwise from the lower left: (10, 20), (10, 60), (40, 60), (40, 20) for
// env_rect(10, 20, 30, 40).
TEST_F(DmlEdaEnv, box_corners_run_round_from_lower_left)
{
    mat_shape_struc c[4];
    mat_shape_struc r = env_rect(10, 20, 30, 40), s = square(0, 0, 5);
    ASSERT_EQ(dml__eda_box_corners(&r, c), E_OK);
    const int want_r[4][2] = {{10, 20}, {10, 60}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(c[i].s.point.x == want_r[i][0] && c[i].s.point.y == want_r[i][1]) << i;
    ASSERT_EQ(dml__eda_box_corners(&s, c), E_OK);
    const int want_s[4][2] = {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(c[i].s.point.x == want_s[i][0] && c[i].s.point.y == want_s[i][1]) << i;
}

/* ---- Component envelope ---- */

TEST_F(DmlEdaEnv, each_component_envelope_is_its_placed_outline)
{
    // The pin lies outside the body at x -400..-200, yet the expected limits are those of the
    // placed body alone. So the component envelope does not include the package's pins.
    int p = add_pkg("SIP", env_rect(0, 0, 1000, 500), {env_rect(-400, 100, 200, 300)});
    int c0 = add_comp(EDA_SIDE_TOP, "U1", p, 5000, 7000, 0);
    int c1 = add_comp(EDA_SIDE_TOP, "U2", p, 5000, 7000, 90);
    mat_shape_struc e0 = {}, e1 = {};
    ASSERT_EQ(dml__eda_get_comp_envelope(edaid, EDA_SIDE_TOP, c0, &e0), E_OK);
    ASSERT_EQ(dml__eda_get_comp_envelope(edaid, EDA_SIDE_TOP, c1, &e1), E_OK);
    // The component's own transform is applied to a copy of the body, giving the expected
    // placement.
    mat_shape_struc placed0 = env_rect(0, 0, 1000, 500), placed1 = env_rect(0, 0, 1000, 500);
    mat_trans_struc t;
    ASSERT_EQ(dml__eda_get_comp_trans(comp(EDA_SIDE_TOP, c0), &t), E_OK);
    ASSERT_EQ(mat__trans_area_shape(&placed0, &t), E_OK);
    ASSERT_EQ(dml__eda_get_comp_trans(comp(EDA_SIDE_TOP, c1), &t), E_OK);
    ASSERT_EQ(mat__trans_area_shape(&placed1, &t), E_OK);
    mat_limits_struc l0 = limits_of(placed0), l1 = limits_of(placed1);
    EXPECT_LIMITS(limits_of(e0), l0.x_min, l0.y_min, l0.x_max, l0.y_max);
    EXPECT_LIMITS(limits_of(e1), l1.x_min, l1.y_min, l1.x_max, l1.y_max);
    // A 90° rotation swaps width and height, so the two placed widths of 1000 and 500 differ. This
    // shows that the rotation was applied.
    EXPECT_NE(l0.x_max - l0.x_min, l1.x_max - l1.x_min);
    EXPECT_EQ(comp(EDA_SIDE_TOP, c0)->envelope.magic, EDA_MAGIC_ENVELOPE);

    mat_shape_struc bad = {};
    testing::internal::CaptureStderr();
    // Side 2 is neither top nor bottom, and a null output pointer is refused too. Each refusal
    // prints the failed argument check to stderr.
    EXPECT_EQ(dml__eda_get_comp_envelope(edaid, 2, c0, &bad), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_get_comp_envelope(edaid, EDA_SIDE_TOP, c0, nullptr), DML_EDA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(comp_side == EDA_SIDE_TOP || comp_side == EDA_SIDE_BOT)"), std::string::npos) << err;
    EXPECT_NE(err.find("(L_PTR(envelope))"), std::string::npos) << err;
}

TEST_F(DmlEdaEnv, a_stale_side_invalidates_all_its_envelopes_at_the_next_request)
{
    // The package has no pins, so each envelope is only the placed body, which is cheap to
    // compute.
    int p = add_pkg("SIP", env_rect(0, 0, 1000, 500), {});
    int c0 = add_comp(EDA_SIDE_TOP, "U1", p, 0, 0, 0);
    int c1 = add_comp(EDA_SIDE_TOP, "U2", p, 3000, 0, 0);
    int b0 = add_comp(EDA_SIDE_BOT, "U3", p, 0, 0, 0);
    mat_shape_struc e = {};
    for (int c : {c0, c1})
        ASSERT_EQ(dml__eda_get_comp_envelope(edaid, EDA_SIDE_TOP, c, &e), E_OK);
    ASSERT_EQ(dml__eda_get_comp_envelope(edaid, EDA_SIDE_BOT, b0, &e), E_OK);
    // The flag is set directly. Nothing is reset at this point; the next request on the side
    // resets it.
    eda->side[EDA_SIDE_TOP].envelopes_stale = 1;
    EXPECT_EQ(comp(EDA_SIDE_TOP, c1)->envelope.magic, EDA_MAGIC_ENVELOPE); /* nothing before the request */
    // The request clears the flag and resets every envelope on the top side, then computes only
    // the one requested. c1 is left without an envelope, and the bottom side is left untouched.
    ASSERT_EQ(dml__eda_get_comp_envelope(edaid, EDA_SIDE_TOP, c0, &e), E_OK);
    EXPECT_EQ(eda->side[EDA_SIDE_TOP].envelopes_stale, 0);
    EXPECT_EQ(comp(EDA_SIDE_TOP, c0)->envelope.magic, EDA_MAGIC_ENVELOPE);
    EXPECT_NE(comp(EDA_SIDE_TOP, c1)->envelope.magic, EDA_MAGIC_ENVELOPE);
    EXPECT_EQ(comp(EDA_SIDE_BOT, b0)->envelope.magic, EDA_MAGIC_ENVELOPE);
}

TEST_F(DmlEdaEnv, envelopes_of_components_drawn_into_layers)
{
    int p = add_pkg("SIP", env_rect(0, 0, 1000, 500), {env_rect(-400, 100, 200, 300)});
    int c0 = add_comp(EDA_SIDE_BOT, "U1", p, 0, 0, 0);
    ASSERT_EQ(dml__eda_calc_comp_envelope_mode(edaid, EDA_SIDE_BOT, c0, COMP_FORCE_MODE_CAD), E_OK);
    EXPECT_EQ(comp(EDA_SIDE_BOT, c0)->envelope.magic, EDA_MAGIC_ENVELOPE);
    testing::internal::CaptureStderr();
    // Only one bottom component exists, so c0 + 1 fails the bounds check, and the check's text is
    // printed.
    EXPECT_EQ(dml__eda_calc_comp_envelope_mode(edaid, EDA_SIDE_BOT, c0 + 1, COMP_FORCE_MODE_CAD), DML_EDA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("IS_BOUNDED(comp_num"), std::string::npos) << err;
    // After a reset the envelope counts as not computed, until dml__eda_calc_component_envelope
    // fills it again.
    ASSERT_EQ(dml__eda_reset_comp_envelope(comp(EDA_SIDE_BOT, c0)), E_OK);
    EXPECT_NE(comp(EDA_SIDE_BOT, c0)->envelope.magic, EDA_MAGIC_ENVELOPE);
    ASSERT_EQ(dml__eda_calc_comp_envelope(edaid, EDA_SIDE_BOT, c0), E_OK);
    EXPECT_EQ(comp(EDA_SIDE_BOT, c0)->envelope.magic, EDA_MAGIC_ENVELOPE);
}

/* ---- Pad relations and groups ---- */

TEST_F(DmlEdaEnv, pads_against_a_rectangular_body)
{
    // The body box is passed beside the body so that the relation call need not compute it.
    mat_shape_struc body = env_rect(0, 0, 1000, 1000);
    mat_limits_struc B = limits_of(body);
    struct {
        const char *id;
        mat_shape_struc pad;
        int relation;
    } cases[] = {
        {"inside", env_rect(100, 100, 100, 100), PAD_INSIDE_BODY},
        {"on the border, inside", env_rect(0, 0, 100, 100), PAD_INSIDE_BODY},
        {"apart", circle(2000, 500, 100), PAD_OUTSIDE_BODY},
        {"overlapping the box only", circle(1070, 1070, 100), PAD_OVERLAP_BODY},
        {"including the body", env_rect(-10, -10, 2000, 2000), PAD_OVERLAP_BODY},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int rel = 0;
        ASSERT_EQ(dml__eda_pad_body_relation(&body, &B, &c.pad, &rel), E_OK);
        EXPECT_EQ(rel, c.relation);
    }
    mat_shape_struc round_body = circle(0, 0, 500);
    mat_limits_struc RB = limits_of(round_body);
    mat_shape_struc big = circle(0, 0, 900), corner = env_rect(400, 400, 90, 90);
    int rel = 0;
    ASSERT_EQ(dml__eda_pad_body_relation(&round_body, &RB, &big, &rel), E_OK);
    EXPECT_EQ(rel, PAD_INCLUDE_BODY);
    // The corner pad lies in the round body's box, but its nearest corner (400, 400) is about 566
    // from the centre, beyond the radius of 500, so it counts as outside.
    ASSERT_EQ(dml__eda_pad_body_relation(&round_body, &RB, &corner, &rel), E_OK);
    EXPECT_EQ(rel, PAD_OUTSIDE_BODY);

    dml_eda_pads_struc out = {}, over = {}, inc = {};
    mat_shape_struc inside = env_rect(100, 100, 100, 100), apart = circle(2000, 500, 100);
    // The inside pad goes into no list and the pad apart goes into the outside list. So only out
    // gets entries, and its array is freed at the end.
    ASSERT_EQ(dml__eda_classify_pad(&body, &B, &inside, &out, &over, &inc), E_OK);
    ASSERT_EQ(dml__eda_classify_pad(&body, &B, &apart, &out, &over, &inc), E_OK);
    EXPECT_EQ(out.num, 1);
    EXPECT_EQ(over.num + inc.num, 0);
    GEN_FREE(out.toeps);
}

TEST_F(DmlEdaEnv, an_exposed_pad_without_mask_over_it_does_not_count)
{
    mat_shape_struc body = env_rect(0, 0, 1000, 1000), pad = env_rect(1200, 0, 100, 100);
    mat_limits_struc B = limits_of(body);
    dml_eda_pads_struc out = {}, over = {}, inc = {};
    // With no layers given for the exposure, no list receives the pad, even though it lies outside
    // the body.
    ASSERT_EQ(dml__eda_classify_exposed_pad(&body, &B, &pad, &out, &over, &inc, NULL_DID, NULL_DID), E_OK);
    EXPECT_EQ(out.num + over.num + inc.num, 0);
}

static dml_eda_pads_struc pad_list(const std::vector<mat_shape_struc> &shapes)
{
    dml_eda_pads_struc p = {};
    // The array is made exactly as large as the list, through GEN_MALLOC, so that the library's
    // own allocator can grow or free it.
    p.alloc = (int)shapes.size();
    p.toeps = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * shapes.size());
    for (const mat_shape_struc &s : shapes)
        p.toeps[p.num++] = s;
    return p;
}

static void pads_free(dml_eda_pads_struc &p)
{
    // Grouping can replace pads with contours, which must be freed before the array itself.
    for (int i = 0; i < p.num; i++)
        if (p.toeps[i].type == MAT_SHAPE_CONT)
            mat__cont_free(p.toeps[i].s.cont);
    GEN_FREE(p.toeps);
}

TEST_F(DmlEdaEnv, pad_groups)
{
    {
        SCOPED_TRACE("two pads never form a group");
        // Two pads are left as they are, whatever the spacing.
        dml_eda_pads_struc p = pad_list({env_rect(0, 0, 10 * U, 10 * U), env_rect(30 * U, 0, 10 * U, 10 * U)});
        ASSERT_EQ(dml__eda_group_pads(&p), E_OK);
        EXPECT_EQ(p.num, 2);
        pads_free(p);
    }
    const std::vector<mat_shape_struc> three = {env_rect(0, 0, 10 * U, 10 * U), env_rect(30 * U, 0, 10 * U, 10 * U),
                                                env_rect(60 * U, 0, 10 * U, 10 * U)};
    {
        SCOPED_TRACE("highest accuracy keeps the list");
        accurate(true);
        dml_eda_pads_struc p = pad_list(three);
        ASSERT_EQ(dml__eda_group_pads(&p), E_OK);
        EXPECT_EQ(p.num, 3);
        pads_free(p);
        // Accuracy is switched off again at once, because the next scopes in the same test expect
        // grouping.
        accurate(false);
    }
    {
        SCOPED_TRACE("a row of rectangular pads becomes its bounding rectangle");
        dml_eda_pads_struc p = pad_list(three);
        ASSERT_EQ(dml__eda_group_pads(&p), E_OK);
        ASSERT_EQ(p.num, 1);
        EXPECT_EQ(p.toeps[0].type, MAT_SHAPE_RECT);
        // The three 10-mil pads at 0, 30 and 60 mil become one rectangle from 0 to 70 mil.
        EXPECT_LIMITS(limits_of(p.toeps[0]), 0, 0, 70 * U, 10 * U);
        pads_free(p);
    }
    {
        SCOPED_TRACE("a row of round pads becomes one contour of its end pads and two bridges");
        dml_eda_pads_struc p = pad_list({circle(50 * U, 50 * U, 20 * U), circle(150 * U, 50 * U, 20 * U),
                                         circle(250 * U, 50 * U, 20 * U), env_rect(0, 300 * U, 10 * U, 10 * U)});
        ASSERT_EQ(dml__eda_group_pads(&p), E_OK);
        // The far rectangle at y 300 mil belongs to no row and stays as the second entry.
        ASSERT_EQ(p.num, 2);
        const mat_shape_struc &g = p.toeps[0];
        ASSERT_EQ(g.type, MAT_SHAPE_CONT);
        EXPECT_EQ(num_polys(g), 1);
        // The circles of radius 20 mil at x 50, 150 and 250 bound the contour at 30..270 by 30..70
        // mil.
        EXPECT_LIMITS(limits_of(g), 30 * U, 30 * U, 270 * U, 70 * U);
        /* the bridges run along the row's long sides from end pad to end
         * pad, the space they close in is no hole, and the ends stay round */
        EXPECT_TRUE(covers(g, 100 * U, 70 * U - 10));
        EXPECT_TRUE(covers(g, 200 * U, 30 * U + 10));
        EXPECT_TRUE(covers(g, 150 * U, 50 * U));
        // The box corner (31, 31) mil lies about 26.9 mil from the end pad's centre at (50, 50),
        // beyond its radius of 20, so the round end leaves it out. The same holds for (269, 69).
        EXPECT_FALSE(covers(g, 31 * U, 31 * U));
        EXPECT_FALSE(covers(g, 269 * U, 69 * U));
        EXPECT_EQ(p.toeps[1].type, MAT_SHAPE_RECT);
        pads_free(p);
    }
}
