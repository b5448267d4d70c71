/* Feature validation in both modes: the status and the repaired record. */
#include "dml_f_fixture.h"

#include <cmath>
#include <random>
#include <string>

namespace
{

// Builds a zeroed arc record; sym holds the width here and ind is -1. The cw flag picks which way
// the arc sweeps between the same two ends.
dml_f_struc arc(int xs, int ys, int xe, int ye, int xc, int yc, int size, int cw, int sym_type = DML_F_SYM_ROUND)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_ARC);
    F_SET_SYM_TYPE(&f, sym_type);
    F_SET_ARC_CW(&f, cw);
    f.sym = size;
    f.ind = -1;
    f.f.arc = {xs, ys, xe, ye, xc, yc};
    return f;
}

} // namespace

// Besides the base job, SetUp creates a "standard" font in it and a second job "other" with its
// own attribute entity and "standard" font, so texts can point at another job's font. TearDown
// deletes the second job before the base teardown.
class DmlFValidate : public DmlF
{
protected:
    int std_fnt = NULL_DID, other_job = NULL_DID, other_fnt = NULL_DID;
    // Every text() record points at this one par, so the cases below change par and then rebuild
    // the record.
    dml_f_text_param_struc par{};
    char str[4] = "AB";

    void SetUp() override
    {
        DmlF::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &std_fnt), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "other", ROOT_ID, 0, &other_job), E_OK);
        int other_attr = NULL_DID;
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", other_job, 0, &other_attr), E_OK);
        dml_data_arg a = DML_ARG("job_atrid", other_attr);
        ASSERT_EQ(dml__data_set(other_job, &a, 1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", other_job, 0, &other_fnt), E_OK);
        // 1016000 is 100 mils at 10160 units per mil.
        par.xsize = par.ysize = 1016000;
        par.width_factor = 1.0;
    }

    void TearDown() override
    {
        EXPECT_EQ(dml__data_delete_no_record(other_job), E_OK);
        DmlF::TearDown();
    }

    dml_f_struc text(int fntid)
    {
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_TEXT);
        f.ind = -1;
        f.f.text.x = f.f.text.y = 0;
        f.f.text.str = str;
        f.fntid = fntid;
        f.f.text.par = &par;
        return f;
    }
};

TEST_F(DmlFValidate, arcs)
{
    /* 270 degrees counter-clockwise from (5000,0) to (0,-5000) around the origin */
    const struct {
        // The two big cases differ only in cw: counter-clockwise from (5000,0) to (0,-5000) sweeps
        // 270 degrees, clockwise sweeps 90, and with a width of 100000, far above the radius of
        // 5000, both stay arcs of the same size. Radii 1,000,000 and 1,050,800 differ by 50800 (5
        // mils) and pass; one unit more is refused. The bound case uses 1016000001, one past
        // 1016000000.
        const char *id;
        dml_f_struc f;
        int strict;
        int status;
        int type;
        int size;
    } cases[] = {
        {"round, big size, long sweep: kept", arc(5000, 0, 0, -5000, 0, 0, 100000, 0), 1, E_OK, DML_F_TYPE_ARC,
         100000},
        {"round, big size, short sweep: kept", arc(5000, 0, 0, -5000, 0, 0, 100000, 1), 1, E_OK, DML_F_TYPE_ARC,
         100000},
        {"start = end = centre", arc(7, 7, 7, 7, 7, 7, 1000, 0), 0, E_OK, DML_F_TYPE_LINE, 1000},
        {"radii 1,000,000 and 1,050,800", arc(1000000, 0, 0, 1050800, 0, 0, 1000, 0), 1, E_OK, DML_F_TYPE_ARC, 1000},
        {"radii 1,000,000 and 1,050,801", arc(1000000, 0, 0, 1050801, 0, 0, 1000, 0), 1, DML_F_STATUS_RADII,
         DML_F_TYPE_ARC, 1000},
        {"square, strict", arc(1000, 0, 0, 1000, 0, 0, 500, 0, DML_F_SYM_SQUARE), 1, DML_F_STATUS_SQ_ARC,
         DML_F_TYPE_ARC, 500},
        {"special, strict", arc(1000, 0, 0, 1000, 0, 0, 500, 0, DML_F_SYM_SPECIAL), 1, DML_F_STATUS_SPECIAL,
         DML_F_TYPE_ARC, 500},
        {"coordinate out of bounds", arc(1016000001, 0, 0, 1000, 0, 0, 500, 0), 0, DML_F_STATUS_COORD, DML_F_TYPE_ARC,
         500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = c.f;
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_check_norm(top, &f, c.strict), c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(F_TYPE(&f), c.type);
        // The size is compared only for accepted records. The line case also checks that the
        // degenerate arc becomes a zero-length line on its centre.
        if (c.status == E_OK) {
            EXPECT_EQ(f.sym, c.size);
        }
        if (c.type == DML_F_TYPE_LINE && c.status == E_OK) {
            EXPECT_EQ(f.f.line.xs, c.f.f.arc.xc);
            EXPECT_EQ(f.f.line.xe, c.f.f.arc.xc);
            EXPECT_EQ(f.f.line.ys, c.f.f.arc.yc);
            EXPECT_EQ(f.f.line.ye, c.f.f.arc.yc);
        }
    }
    /* insertion mode makes a square arc round, same size */
    dml_f_struc f = arc(1000, 0, 0, 1000, 0, 0, 500, 0, DML_F_SYM_SQUARE);
    // Insertion mode (strict 0) makes the square arc round instead of refusing it as the strict
    // case above does.
    ASSERT_EQ(dml__f_check_norm(top, &f, 0), E_OK);
    EXPECT_EQ(F_SYM_TYPE(&f), DML_F_SYM_ROUND);
    EXPECT_EQ(f.sym, 500);
    EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_ARC);
    /* the centre moves onto the true centre */
    f = arc(1000, 0, 0, 1000, 3, 0, 10, 0);
    // The ends (1000,0) and (0,1000) lie on a circle about the origin. The given centre (3,0) is 3
    // units off and must come within 1 unit of (0,0); the width 10 is far below ten times the
    // radius.
    ASSERT_EQ(dml__f_check_norm(top, &f, 1), E_OK);
    EXPECT_LE(std::abs(f.f.arc.xc), 1);
    EXPECT_LE(std::abs(f.f.arc.yc), 1);
}

TEST_F(DmlFValidate, symbols_coordinates_and_surfaces)
{
    // 508000000 is the largest accepted round size and 1016000000 the largest coordinate. A
    // special symbol is accepted only as a pad that refers to a symbol layer of this job, so a
    // step layer is refused.
    const struct {
        const char *id;
        dml_f_struc f;
        int status;
    } cases[] = {
        {"round size at limit", dml_test_pad(0, 0, 508000000), E_OK},
        {"round size beyond", dml_test_pad(0, 0, 508000001), DML_F_STATUS_SIZE},
        {"negative square", dml_test_pad(0, 0, -1, DML_F_SYM_SQUARE), DML_F_STATUS_SIZE},
        {"pad x at bound", dml_test_pad(1016000000, 0, 10), E_OK},
        {"pad x beyond", dml_test_pad(1016000001, 0, 10), DML_F_STATUS_COORD},
        {"line end beyond", dml_test_line(0, 0, 0, -1016000001, 10), DML_F_STATUS_COORD},
        {"special line", dml_test_line(0, 0, 10, 0, 0, DML_F_SYM_SPECIAL), DML_F_STATUS_SPECIAL},
        {"special pad of this job's symbol", dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL), E_OK},
        {"special pad of a step layer", dml_test_pad(0, 0, top, DML_F_SYM_SPECIAL), DML_F_STATUS_NOT_LYR},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_struc f = c.f;
        EXPECT_EQ(dml__f_check_norm(top, &f, 1), c.status);
    }
    /* a symbol may not hold itself */
    dml_f_struc self = dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL);
    // Checked against sym_lyr itself, the pad would make the symbol contain itself.
    EXPECT_EQ(dml__f_check_norm(sym_lyr, &self, 1), DML_F_STATUS_LOOP);
    /* a special pad of another job's symbol */
    int osym = NULL_DID, osym_lyr = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "osym", other_job, 0, &osym), E_OK);
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "osym", osym, 0, &osym_lyr), E_OK);
    dml_f_struc foreign = dml_test_pad(0, 0, osym_lyr, DML_F_SYM_SPECIAL);
    // A symbol layer of another job is expected to give DML_F_STATUS_SIZE, not
    // DML_F_STATUS_NOT_LYR.
    EXPECT_EQ(dml__f_check_norm(top, &foreign, 1), DML_F_STATUS_SIZE);

    /* surfaces */
    dml_f_struc s;
    std::memset(&s, 0, sizeof(s));
    F_SET_TYPE(&s, DML_F_TYPE_SURFACE);
    // A surface without a contour and one with a freshly allocated, empty contour are both
    // refused.
    EXPECT_EQ(dml__f_check_norm(top, &s, 1), DML_F_STATUS_CONT);
    mat_cont_struc *empty = nullptr;
    ASSERT_EQ(mat__cont_alloc(2, &empty, __FILE__, __LINE__), E_OK);
    s.f.surface.cont = empty;
    EXPECT_EQ(dml__f_check_norm(top, &s, 1), DML_F_STATUS_CONT);
    mat__cont_free(empty);
}

TEST_F(DmlFValidate, texts)
{
    /* a font of another job becomes this job's "standard" font */
    dml_f_struc f = text(other_fnt);
    // With a layer given, the other job's font is swapped for this job's "standard" font; with
    // layer -1 it stays as it is.
    ASSERT_EQ(dml__f_check_norm(top, &f, 0), E_OK);
    EXPECT_EQ(f.fntid, std_fnt);
    /* without a layer the font is kept */
    f = text(other_fnt);
    ASSERT_EQ(dml__f_check_norm(-1, &f, 1), E_OK);
    EXPECT_EQ(f.fntid, other_fnt);

    // A zero y size and an x size one past 1016000000 are refused, the width factor must be above
    // 0, and sizes of 1 and 1016000000 with factor 0.1 pass.
    const struct {
        const char *id;
        int xsize, ysize;
        double wf;
        int status;
    } cases[] = {
        {"y size 0", 1016000, 0, 1.0, DML_F_STATUS_TEXT_SIZE},
        {"x size beyond", 1016000001, 1000, 1.0, DML_F_STATUS_TEXT_SIZE},
        {"width factor 0", 1000, 1000, 0.0, DML_F_STATUS_WFACTOR},
        {"width factor negative", 1000, 1000, -1.0, DML_F_STATUS_WFACTOR},
        {"sizes at bounds", 1, 1016000000, 0.1, E_OK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        par.xsize = c.xsize;
        par.ysize = c.ysize;
        par.width_factor = c.wf;
        f = text(std_fnt);
        EXPECT_EQ(dml__f_check_norm(top, &f, 1), c.status);
    }
    par.xsize = par.ysize = 1000;
    par.width_factor = 1.0;
    f = text(std_fnt);
    // A null string is refused even with valid sizes.
    f.f.text.str = nullptr;
    EXPECT_EQ(dml__f_check_norm(top, &f, 1), DML_F_STATUS_NO_STR);
    /* a job without a "standard" font cannot repair a foreign font */
    ASSERT_EQ(dml__data_delete_no_record(std_fnt), E_OK);
    f = text(other_fnt);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__f_check_norm(top, &f, 1), DML_F_STATUS_ARG);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("(exists)"), std::string::npos);
}

TEST_F(DmlFValidate, refused_record_leaves_layer_unchanged)
{
    add_raw(top, dml_test_pad(0, 0, 10));
    int before = lyr(top)->num_f;
    dml_f_struc f = arc(1000000, 0, 0, 1050801, 0, 0, 1000, 0);
    int ind = -1;
    // The record is refused for its radii, and the layer keeps its count.
    EXPECT_EQ(dml__f_add(top, &f, &ind, nullptr), DML_F_STATUS_RADII);
    EXPECT_EQ(lyr(top)->num_f, before);
}

/* A generated layer of 5,000 tiny arcs (radius up to 0.6 mil, widths of 1
 * to 20 mils, any sweep): each stays the arc it was, in both modes, with its
 * own limits, never a dot of the width grown by twice the radius. */
TEST_F(DmlFValidate, tiny_arcs_keep_their_own_extent)
{
    // A fixed seed makes the 5000 arcs the same on every run.
    std::mt19937 rng(5000);
    // Radius 100 to 6096 units (0.6 mil), width 10160 to 203200 (1 to 20 mils), start angle 0 to
    // 359 and sweep 1 to 360 degrees; coin picks the direction.
    std::uniform_int_distribution<int> radius(100, 6096), width(10160, 203200), deg(0, 359), coin(0, 1);
    for (int i = 0; i < 5000; i++) {
        const int r = radius(rng), w = width(rng), a0 = deg(rng), sweep = 1 + deg(rng), cw = coin(rng);
        const double s0 = a0 * M_PI / 180, s1 = (a0 + (cw ? -sweep : sweep)) * M_PI / 180;
        // The ends are rounded to whole units around an off-origin centre, so the start radius r1
        // below can differ slightly from r.
        const int xc = 500000, yc = -300000;
        dml_f_struc f0 = arc(xc + (int)std::lround(r * std::cos(s0)), yc + (int)std::lround(r * std::sin(s0)),
                             xc + (int)std::lround(r * std::cos(s1)), yc + (int)std::lround(r * std::sin(s1)), xc,
                             yc, w, cw);
        mat_limits_struc want = {0, 0, 0, 0};
        // The limits of the arc as generated, before any validation, serve as the expected extent.
        ASSERT_EQ(dml__f_limits(&f0, &want), E_OK);
        for (int strict = 0; strict < 2; strict++) {
            SCOPED_TRACE("arc " + std::to_string(i) + (strict ? " strict" : " inserted"));
            dml_f_struc f = f0;
            ASSERT_EQ(dml__f_check_norm(top, &f, strict), E_OK);
            ASSERT_EQ(F_TYPE(&f), DML_F_TYPE_ARC);
            EXPECT_EQ(f.sym, w);
            /* one wider than ten times its radius is left exactly as it is
             * (any other has its centre put on the true centre) */
            const double r1 = std::hypot((double)f0.f.arc.xs - xc, (double)f0.f.arc.ys - yc);
            // w / 10 is integer division. For w = 10160 it is 1016, so an arc of radius 2000 is
            // skipped, while one of radius 500 must keep its coordinates and limits exactly.
            if (w / 10 <= r1)
                continue;
            // The arc coordinates, centre included, must be bit-for-bit unchanged.
            EXPECT_EQ(std::memcmp(&f.f.arc, &f0.f.arc, sizeof(f.f.arc)), 0);
            mat_limits_struc got = {0, 0, 0, 0};
            ASSERT_EQ(dml__f_limits(&f, &got), E_OK);
            EXPECT_EQ(got.x_min, want.x_min);
            EXPECT_EQ(got.y_min, want.y_min);
            EXPECT_EQ(got.x_max, want.x_max);
            EXPECT_EQ(got.y_max, want.y_max);
        }
    }
}
