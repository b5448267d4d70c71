/* dml_f_reg_test.cpp
 *     Layer registration: which pads are registration points, and layers
 *     laid onto a reference layer's pads (left alone, already in place,
 *     shifted back under undo, cancelled part way, refused arguments). */
#include "dml_f_fixture.h"
#include "test_progress.h"

#include <string>
#include <vector>

namespace {

/* The progress display answers a stop while the title names this text. */
std::string cancel_on_title;
// Progress callback with the signature the progress display expects. It sets *stop when the title
// contains cancel_on_title, and an empty cancel_on_title never stops anything. It always returns
// E_OK, so the progress call itself never fails.
int stop_on_title(const char *, int, int, double, double, const char *title, int, int, int, int *stop)
{
    if (!cancel_on_title.empty() && title && std::string(title).find(cancel_on_title) != std::string::npos)
        *stop = 1;
    return E_OK;
}

/* An irregular set of pad centres, so that only one shift lays it on
 * itself. */
const std::vector<mat_point_struc> ref_points = {
    {0, 0}, {1016000, 0}, {2540000, 254000}, {508000, 1778000}, {3048000, 2032000}, {1524000, 3048000},
};

} // namespace

// Adds four layers to the fixture step: "ref", which holds the reference pads, and three layers l1
// to l3 that the tests register onto it.
class DmlFReg : public DmlF
{
protected:
    int ref = NULL_DID, l1 = NULL_DID, l2 = NULL_DID, l3 = NULL_DID;

    void SetUp() override
    {
        DmlF::SetUp();
        add_lyr(2, {"ref"});
        add_lyr(3, {"l1"});
        add_lyr(4, {"l2"});
        add_lyr(5, {"l3"});
        ref = lyr_of(pcb, "ref");
        l1 = lyr_of(pcb, "l1");
        l2 = lyr_of(pcb, "l2");
        l3 = lyr_of(pcb, "l3");
        // Features are added directly, not through a reader, so each layer is marked as already
        // read.
        for (int id : {top, ref, l1, l2, l3})
            dml_table[id].is_read = 1;
        pads(ref, 0, 0);
    }

    // Adds one pad at each point of ref_points, shifted by (dx, dy). The default symbol is round,
    // size 50800.
    void pads(int lyrid, int dx, int dy, int sym_type = DML_F_SYM_ROUND, int sym = 50800)
    {
        for (const mat_point_struc &p : ref_points)
            add_raw(lyrid, dml_test_pad(p.x + dx, p.y + dy, sym, sym_type));
    }

    /* The pad centres of a layer, in feature order. */
    std::vector<mat_point_struc> centres(int lyrid)
    {
        std::vector<mat_point_struc> out;
        int cnum = 0, ind = -1;
        // Walks the layer's features with cnum and ind as the cursor until dml__f_next_ind returns
        // 0. Features that are not pads are skipped.
        while (dml__f_next_ind(lyrid, 0, &cnum, nullptr, &ind)) {
            const dml_f_struc *f = slot(lyrid, ind);
            if (F_TYPE(f) == DML_F_TYPE_PAD)
                out.push_back({f->f.pad.x, f->f.pad.y});
        }
        return out;
    }

    // A zeroed record that names only the layer, so every output field starts at 0.
    static dml_reg_struc rec(int lyrid)
    {
        dml_reg_struc r;
        std::memset(&r, 0, sizeof(r));
        r.lyrid = lyrid;
        return r;
    }

    // Looks up a standard symbol by name and returns its id, with its type through type_p. If the
    // lookup fails, the test records a failure and the result is -1.
    int std_sym(const char *name, int *type_p)
    {
        int sym = -1;
        EXPECT_EQ(dml__fsym_get_by_name(job, name, 0, 0, type_p, &sym), E_OK) << name;
        return sym;
    }
};

// Exact comparison that depends on order: the two lists must have the same points in the same
// sequence.
static bool same_points(const std::vector<mat_point_struc> &a, const std::vector<mat_point_struc> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

// Round, square, the donuts listed and the round thermal count as registration pads, and each
// reports its centre (1234, -5678). Rect, oval and hexagon pads do not count.
TEST_F(DmlFReg, registration_pads_are_round_square_donut_and_thermal_pads)
{
    const struct {
        const char *id, *sym_name;
        uint8_t reg;
    } cases[] = {
        {"round", "r40", 1},          {"square", "s40", 1},         {"donut_r (8)", "donut_r100x50", 1},
        {"donut_s (9)", "donut_s100x50", 1}, {"donut_o (14)", "donut_o100x80x10", 1},
        {"thermal_r (21)", "thr100x80x45x4x10", 1}, {"rect (2)", "rect100x50", 0},
        {"oval (5)", "oval100x50", 0},  {"hexagon (15)", "hex_l100x80x20", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int type = -1;
        int sym = std_sym(c.sym_name, &type);
        dml_f_struc f = dml_test_pad(1234, -5678, sym, type);
        // Starts at 7 so the test can see that the call writes is_reg.
        uint8_t is_reg = 7;
        int x = 0, y = 0;
        ASSERT_EQ(dml__f_is_reg_pad(&f, &is_reg, &x, &y), E_OK);
        EXPECT_EQ(is_reg, c.reg);
        if (c.reg) {
            EXPECT_EQ(x, 1234);
            EXPECT_EQ(y, -5678);
        }
    }
    /* a user's special symbol and features that are not pads */
    dml_f_struc user = dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL);
    dml_f_struc line = dml_test_line(0, 0, 1000, 0, 500);
    for (const dml_f_struc *f : {&user, &line}) {
        uint8_t is_reg = 7;
        int x = 0, y = 0;
        ASSERT_EQ(dml__f_is_reg_pad(f, &is_reg, &x, &y), E_OK);
        EXPECT_EQ(is_reg, 0);
    }
}

TEST_F(DmlFReg, the_point_set_holds_the_centres_of_live_registration_pads)
{
    int rect_type = -1;
    int rect = std_sym("rect100x50", &rect_type);
    add_raw(l1, dml_test_pad(5, 6, rect, rect_type));
    // The round pad is deleted, and the rect pad does not count. That leaves only the square pad
    // at (9, 10) in the point set.
    int gone = add_raw(l1, dml_test_pad(7, 8, 300));
    add_raw(l1, dml_test_pad(9, 10, 300, DML_F_SYM_SQUARE));
    ASSERT_EQ(dml__f_delete_one(l1, gone, 1, nullptr), E_OK);
    mat_reg_pt_set set;
    uint8_t has_feats = 0;
    ASSERT_EQ(dml__f_reg_pt_set(l1, &set, &has_feats), E_OK);
    ASSERT_EQ(set.num_pt, 1);
    EXPECT_EQ(set.pt[0].x, 9);
    EXPECT_EQ(set.pt[0].y, 10);
    EXPECT_EQ(has_feats, 1);
    mat__reg_set_clear(&set, 2);

    ASSERT_EQ(dml__f_reg_pt_set(l2, &set, &has_feats), E_OK);
    EXPECT_EQ(set.num_pt, 0);
    // has_feats is 1 for l1 even though it has one registration point. It is 0 only when the layer
    // has no features.
    EXPECT_EQ(has_feats, 0) << "an empty layer";
    mat__reg_set_clear(&set, 2);
}

TEST_F(DmlFReg, layers_left_alone_and_layers_already_in_place)
{
    /* l1: no registration pad at all; l2: an exact copy of the reference */
    int rect_type = -1;
    int rect = std_sym("rect100x50", &rect_type);
    // l1 gets pads at the reference points but with a rect symbol, plus a line and a special pad.
    // It therefore has features, but none of them is a registration point.
    pads(l1, 0, 0, rect_type, rect);
    add_raw(l1, dml_test_line(0, 0, 1016000, 0, 5080));
    add_raw(l1, dml_test_pad(508000, 508000, sym_lyr, DML_F_SYM_SPECIAL));
    pads(l2, 0, 0);
    std::vector<mat_point_struc> before1 = centres(l1), before2 = centres(l2), before_ref = centres(ref);

    dml_reg_struc recs[3] = {rec(ref), rec(l1), rec(l2)};
    // Preset to 9 so the test sees that the call resets transformed to 0 for every record.
    recs[0].transformed = recs[1].transformed = 9;
    // Called with a tolerance of 400 and undo id -1. The test expects no transform at all: l1
    // cannot register, and the reference and the exact copy are already in place.
    ASSERT_EQ(dml__f_lyrs_register_tol(ref, recs, 3, -1, 0, 400), E_OK);

    const struct {
        const char *id;
        int lyrid;
        uint8_t registered;
        const std::vector<mat_point_struc> *before;
    } cases[] = {
        {"the reference", ref, 1, &before_ref},
        {"no registration pad", l1, 0, &before1},
        {"an exact copy", l2, 1, &before2},
    };
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(cases[i].id);
        EXPECT_EQ(recs[i].registered, cases[i].registered);
        EXPECT_EQ(recs[i].transformed, 0);
        EXPECT_EQ(recs[i].transform.offset.x, 0);
        EXPECT_EQ(recs[i].transform.offset.y, 0);
        EXPECT_EQ(recs[i].transform.origin.x, 0);
        EXPECT_EQ(recs[i].transform.angle, 0);
        EXPECT_TRUE(same_points(centres(cases[i].lyrid), *cases[i].before)) << "features untouched";
    }
}

TEST_F(DmlFReg, a_shifted_layer_is_moved_back_by_a_pure_shift_under_undo)
{
    // l1 is the reference pattern shifted by (1000, -500), a distance of about 1118 units.
    pads(l1, 1000, -500);
    add_raw(l1, dml_test_line(2000000, 2000000, 2500000, 2000000, 5080));
    ASSERT_EQ(dml__f_lyr_calc_limits(l1), E_OK);
    const mat_limits_struc old_limits = lyr(l1)->limits;
    const std::vector<mat_point_struc> shifted = centres(l1);

    /* at the default 1.5 mil the identity already lays the pads within tolerance */
    dml_reg_struc r = rec(l1);
    // With the default tolerance, the unshifted layer is accepted: registered is 1, transformed is
    // 0 and no feature moves.
    ASSERT_EQ(dml__f_lyrs_register(ref, &r, 1, -1, 0), E_OK);
    EXPECT_EQ(r.registered, 1);
    EXPECT_EQ(r.transformed, 0);
    EXPECT_TRUE(same_points(centres(l1), shifted));

    /* under 500 units the pads must move */
    int undo_id = -1;
    ASSERT_EQ(dml__data_undo_open(0, &undo_id), E_OK);
    r = rec(l1);
    // 1118 is more than 400, so the layer must move. The offset (-1000, 500) undoes the shift
    // exactly with no turn or mirror. It is applied to every feature, and the limits are
    // recomputed.
    ASSERT_EQ(dml__f_lyrs_register_tol(ref, &r, 1, undo_id, 0, 400), E_OK);
    EXPECT_EQ(r.registered, 1);
    EXPECT_EQ(r.transformed, 1);
    EXPECT_EQ(r.transform.origin.x, 0);
    EXPECT_EQ(r.transform.origin.y, 0);
    EXPECT_EQ(r.transform.offset.x, -1000);
    EXPECT_EQ(r.transform.offset.y, 500);
    EXPECT_EQ(r.transform.angle, 0);
    EXPECT_EQ(r.transform.mirror, 0);
    EXPECT_TRUE(same_points(centres(l1), ref_points)) << "pads back on the reference pads";
    const dml_f_struc *line = slot(l1, (int)ref_points.size());
    EXPECT_EQ(line->f.line.xs, 2000000 - 1000) << "every feature moves, not only the pads";
    EXPECT_EQ(line->f.line.ys, 2000000 + 500);
    EXPECT_EQ(lyr(l1)->limits.x_min, old_limits.x_min - 1000) << "limits recomputed";
    EXPECT_EQ(lyr(l1)->limits.y_max, old_limits.y_max + 500);

    int done = 0;
    // The shift was made under undo_id, so undoing it restores both the centres and the limits.
    ASSERT_EQ(dml__data_undo(0, undo_id, nullptr, &done), E_OK);
    EXPECT_TRUE(same_points(centres(l1), shifted)) << "undo restores the layer";
    EXPECT_EQ(lyr(l1)->limits.x_min, old_limits.x_min);
}

TEST_F(DmlFReg, a_cancel_during_the_first_layer_leaves_the_others_as_given)
{
    // Installs stop_on_title as the progress callback for this test.
    test_progress_callback progress(stop_on_title);
    ASSERT_EQ(progress.status, E_OK);
    pads(l1, 1000, -500);
    pads(l2, 2000, 0);
    pads(l3, 0, 3000);
    const std::vector<mat_point_struc> shifted2 = centres(l2);
    dml_reg_struc recs[3] = {rec(l1), rec(l2), rec(l3)};
    // The later records are preset to 5 and 77 to show they are left exactly as given.
    recs[1].registered = recs[2].registered = 5;
    recs[2].transform.offset.x = 77;

    cancel_on_title = "l1";
    // The stop fires while the title names l1. l1 is still moved and its record filled, and then
    // the call returns DML_F_STATUS_CANCEL before touching l2 or l3.
    EXPECT_EQ(dml__f_lyrs_register_tol(ref, recs, 3, -1, 0, 400), DML_F_STATUS_CANCEL);
    cancel_on_title.clear();
    int stop = 0;
    gen__com_progress_stopped(&stop);

    EXPECT_EQ(recs[0].registered, 1) << "the first layer keeps its outcome";
    EXPECT_EQ(recs[0].transformed, 1);
    EXPECT_TRUE(same_points(centres(l1), ref_points));
    EXPECT_EQ(recs[1].registered, 5) << "the second record stays as given";
    EXPECT_EQ(recs[2].registered, 5);
    EXPECT_EQ(recs[2].transform.offset.x, 77);
    EXPECT_TRUE(same_points(centres(l2), shifted2)) << "the second layer is not touched";
}

// A reference that is a step or NULL_DID, a count of 0, or a null record array each return
// DML_F_STATUS_ARG.
TEST_F(DmlFReg, a_bad_reference_or_count_is_refused)
{
    dml_reg_struc r = rec(l1);
    const struct {
        const char *id;
        int ref_lyrid;
        dml_reg_struc *reg;
        int num;
    } cases[] = {
        {"reference is a step", pcb, &r, 1},
        {"no reference", NULL_DID, &r, 1},
        {"count 0", ref, &r, 0},
        {"no records", ref, nullptr, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dml__f_lyrs_register_tol(c.ref_lyrid, c.reg, c.num, -1, 0, 400), DML_F_STATUS_ARG);
    }
    /* a record that names no layer ends the loop */
    dml_reg_struc recs[2] = {rec(pcb), rec(l1)};
    recs[1].registered = 5;
    EXPECT_EQ(dml__f_lyrs_register_tol(ref, recs, 2, -1, 0, 400), DML_F_STATUS_ARG);
    EXPECT_EQ(recs[0].registered, 0);
    EXPECT_EQ(recs[1].registered, 5);
}
