/* Side effects of layer changes: symbol caches, step refreshes, the
 * application's layer callbacks, the shape-list message, and the
 * self-intersection run of surface validation. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <vector>

namespace {

// One callback call: which of the two callbacks fired (1 or 2), with its id and value. operator==
// lets whole vectors of calls be compared with EXPECT_EQ.
struct cb_call {
    int which, id, value;
    bool operator==(const cb_call &o) const { return which == o.which && id == o.id && value == o.value; }
};

// Global because the callbacks are plain function pointers with no user data. It is cleared in
// SetUp and again in each case.
std::vector<cb_call> cb_calls;

int record_cb(int id, int value)
{
    cb_calls.push_back({1, id, value});
    return E_OK;
}

int record_cb2(int id, int value)
{
    cb_calls.push_back({2, id, value});
    return E_OK;
}

/* A surface of the given outline: a clean square, a square with a spike out
 * of its top edge and back (repaired in place), or a figure-eight. */
enum sip_shape { SQUARE, SPIKED, FIGURE_EIGHT };

// The feature is zeroed first so every field not set here is 0. The points become a polygon and
// then the surface contour, and the polygon is freed after the contour is built.
dml_f_struc test_surface(sip_shape shape = SQUARE)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    f.ind = -1;
    std::vector<mat_point_struc> pts;
    switch (shape) {
    case SQUARE: pts = {{0, 0}, {0, 50000}, {100000, 50000}, {100000, 0}}; break;
    // The spike goes up from (40000,50000) to (40000,90000) and back along the same line.
    case SPIKED: pts = {{0, 0}, {0, 50000}, {40000, 50000}, {40000, 90000}, {40000, 50000}, {100000, 50000}, {100000, 0}};
        break;
    // The edge from (0,50000) to (100000,0) crosses the closing edge from (100000,50000) to (0,0)
    // at (50000,25000).
    case FIGURE_EIGHT: pts = {{0, 0}, {0, 50000}, {100000, 0}, {100000, 50000}}; break;
    }
    mat_poly_struc *poly = nullptr;
    EXPECT_EQ(mat__cont_points_to_poly(pts.data(), (int)pts.size(), 0, &poly), E_OK);
    EXPECT_EQ(mat__cont_poly_to_cont(poly, 1, &F_SURFACE_CONT(&f)), E_OK);
    mat__poly_free(poly);
    return f;
}

/* A cached outline record for a symbol layer. */
void *test_outline()
{
    // Allocated with GEN_CALLOC because the code under test frees the cached outline when it drops
    // it. The tests free it themselves when it is kept.
    dml_f_struc *rec = (dml_f_struc *)GEN_CALLOC(1, sizeof(dml_f_struc));
    *rec = dml_test_pad(0, 0, 10);
    return rec;
}

} // namespace

/* Step "pcb" with layers top (signal), drill, smask, silk, rout and a
 * misc-context document layer. */
class DmlFSide : public DmlAtrDefs<DmlF>
{
protected:
    // Layer ids stay NULL_DID until SetUp looks them up. a_sip holds the index of the ".sip"
    // attribute.
    int drill = NULL_DID, smask = NULL_DID, silk = NULL_DID, rout = NULL_DID, note = NULL_DID;
    int a_sip = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a_sip = add_int(".sip", DML_ATR_MASK_FEATURE, 0, 0, 1);
        // The job's feature attribute table is refreshed after ".sip" is defined so that features
        // can carry it.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        add_lyr(2, {"drill", DML_LYR_TYPE_DRL});
        add_lyr(3, {"smask", DML_LYR_TYPE_SOLDER_MASK});
        add_lyr(4, {"silk", DML_LYR_TYPE_SILK_SCREEN});
        add_lyr(5, {"rout", DML_LYR_TYPE_ROUT});
        add_lyr(6, {"note", DML_LYR_TYPE_DOC, DML_LYR_CONTEXT_MISC});
        drill = lyr_of(pcb, "drill");
        smask = lyr_of(pcb, "smask");
        silk = lyr_of(pcb, "silk");
        rout = lyr_of(pcb, "rout");
        note = lyr_of(pcb, "note");
        // The calls list is cleared and both recording callbacks are installed for every test in
        // this fixture.
        cb_calls.clear();
        dml__data_set_lyr_cb(record_cb);
        dml__data_set_lyr_cb2(record_cb2);
    }

    // The teardown undoes everything SetUp and the tests set: both callbacks, the two config
    // levels, the repair-off switch and any open self-intersection run. This keeps it from
    // reaching the next test.
    void TearDown() override
    {
        dml__data_set_lyr_cb(nullptr);
        dml__data_set_lyr_cb2(nullptr);
        gen__cfg_set_level("sip_repair_input", nullptr, 8);
        gen__cfg_set_level("sip_enable_input", nullptr, 8);
        dml_f_sip_repair_off = 0;
        dml__f_sip_end(nullptr, nullptr);
        DmlAtrDefs<DmlF>::TearDown();
    }

    // Gives write access to a step's refresh field. Tests store 7 as a marker, so any write of 0
    // or 1 shows.
    int &refresh(int stpid) { return dml_table[stpid].ptr.stp->refresh; }
};

/* The layer callbacks hear of board layers only; the second one not of
 * solder mask, silk screen, solder paste and document layers. */
TEST_F(DmlFSide, layer_callbacks)
{
    // The table shows callback 1 firing for signal, drill, solder mask and silk, callback 2 only
    // for signal and drill, and neither for the misc document layer.
    struct {
        const char *id;
        int lyrid;
        std::vector<cb_call> want;
    } cases[] = {
        {"signal", top, {{1, 7, 3}, {2, 7, 3}}},
        {"drill", drill, {{1, 7, 3}, {2, 7, 3}}},
        {"solder mask", smask, {{1, 7, 3}}},
        {"silk screen", silk, {{1, 7, 3}}},
        {"misc document", note, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        cb_calls.clear();
        EXPECT_EQ(dml__f_lyr_cb_notify(7, c.lyrid, 3), E_OK);
        EXPECT_EQ(dml__f_lyr_cb2_notify(7, c.lyrid, 3), E_OK);
        EXPECT_EQ(cb_calls, c.want);
    }
    report_capture cap;
    // The step id pcb is not a layer, so both calls fail with NOT_LYR and the report names the
    // failed check.
    EXPECT_EQ(dml__f_lyr_cb_notify(7, pcb, 3), DML_F_STATUS_NOT_LYR);
    EXPECT_EQ(dml__f_lyr_cb2_notify(7, pcb, 3), DML_F_STATUS_NOT_LYR);
    EXPECT_TRUE(cap.has("(IS_LYR (lyrid))"));
}

/* A referenced, read symbol layer drops its cached outline when it changes
 * and every step is refreshed; otherwise nothing happens. A standard
 * symbol's layer never drops its cache. */
TEST_F(DmlFSide, symbol_layer_changes)
{
    // The cache is dropped and the step's refresh cleared only when the layer is read, referenced
    // and not a standard symbol's. A standard symbol's layer returns the argument status instead.
    struct {
        const char *id;
        bool read, referenced, standard;
        int want;
        bool dropped;
    } cases[] = {
        {"read and referenced", true, true, false, E_OK, true},
        {"unread", false, true, false, E_OK, false},
        {"not referenced", true, false, false, E_OK, false},
        {"standard symbol", true, true, true, DML_F_STATUS_ARG, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_lyr_struc *l = lyr(sym_lyr);
        l->f_cont = test_outline();
        l->referenced = c.referenced;
        l->standard_fsym = c.standard;
        dml_table[sym_lyr].is_read = c.read;
        refresh(pcb) = 7;
        report_capture cap;
        EXPECT_EQ(dml__f_sym_lyr_changed(sym_lyr), c.want);
        EXPECT_EQ(l->f_cont == nullptr, c.dropped);
        EXPECT_EQ(refresh(pcb), c.dropped ? 0 : 7);
        // An outline that was kept is freed here, and the layer is restored to unmarked and read
        // for the next case.
        if (l->f_cont) {
            dml__f_arr_free((dml_f_struc *)l->f_cont, 1);
            GEN_FREE(l->f_cont);
            l->f_cont = nullptr;
        }
        l->standard_fsym = 0;
        dml_table[sym_lyr].is_read = 1;
    }
}

/* Through feature edits: a special pad marks its symbol layer referenced;
 * an edit of that layer then drops the cache, an edit of a standard
 * symbol's layer keeps it. */
TEST_F(DmlFSide, edits_mark_and_drop_symbol_caches)
{
    dml_table[sym_lyr].is_read = 1;
    // A special pad whose symbol is the layer sym_lyr, added to top, marks that layer referenced.
    dml_f_struc special = dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL);
    ASSERT_EQ(dml__f_add(top, &special, nullptr, nullptr), E_OK);
    EXPECT_EQ(lyr(sym_lyr)->referenced, 1);

    struct {
        const char *id;
        bool standard;
        bool dropped;
    } cases[] = {{"symbol layer", false, true}, {"standard symbol's layer", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        lyr(sym_lyr)->f_cont = test_outline();
        lyr(sym_lyr)->standard_fsym = c.standard;
        // Adding a feature to the symbol layer counts as a change of it, so its cache is dropped
        // unless the layer is a standard symbol's.
        dml_f_struc p = dml_test_pad(5, 5, 100);
        EXPECT_EQ(dml__f_add(sym_lyr, &p, nullptr, nullptr), E_OK);
        EXPECT_EQ(lyr(sym_lyr)->f_cont == nullptr, c.dropped);
        lyr(sym_lyr)->standard_fsym = 0;
    }

    /* a standard symbol's layer is never marked */
    lyr(fp_lyr)->standard_fsym = 1;
    // Marking a standard symbol's layer succeeds but leaves it unreferenced.
    EXPECT_EQ(dml__f_sym_lyr_mark(fp_lyr), E_OK);
    EXPECT_EQ(lyr(fp_lyr)->referenced, 0);
    lyr(fp_lyr)->standard_fsym = 0;
    report_capture cap;
    // Marking top fails because it is not a symbol layer, and the report names the failed check.
    EXPECT_EQ(dml__f_sym_lyr_mark(top), DML_F_STATUS_ARG);
    EXPECT_TRUE(cap.has("(lyr->is_symbol)"));
}

/* A change of a read board drill or rout layer refreshes its step. */
TEST_F(DmlFSide, drill_layer_changes_refresh_the_step)
{
    // The refresh field is cleared only for a read drill or rout layer in board context. A signal
    // layer is refused with the argument status and leaves the marker.
    struct {
        const char *id;
        int lyrid;
        bool read;
        int context;
        int want;
        int refresh;
    } cases[] = {
        {"drill", drill, true, DML_LYR_CONTEXT_BOARD, E_OK, 0},
        {"rout", rout, true, DML_LYR_CONTEXT_BOARD, E_OK, 0},
        {"unread drill", drill, false, DML_LYR_CONTEXT_BOARD, E_OK, 7},
        {"misc drill", drill, true, DML_LYR_CONTEXT_MISC, E_OK, 7},
        {"signal", top, true, DML_LYR_CONTEXT_BOARD, DML_F_STATUS_ARG, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_table[c.lyrid].is_read = c.read;
        lyr(c.lyrid)->context = c.context;
        refresh(pcb) = 7;
        report_capture cap;
        EXPECT_EQ(dml__f_drl_lyr_changed(c.lyrid), c.want);
        EXPECT_EQ(refresh(pcb), c.refresh);
        dml_table[c.lyrid].is_read = 1;
        lyr(c.lyrid)->context = DML_LYR_CONTEXT_BOARD;
    }
    refresh(pcb) = 7;
    dml_f_struc p = dml_test_pad(0, 0, 100);
    // The same refresh happens through an ordinary feature add on the drill layer.
    EXPECT_EQ(dml__f_add(drill, &p, nullptr, nullptr), E_OK);
    EXPECT_EQ(refresh(pcb), 0);
}

TEST_F(DmlFSide, step_refresh_flag)
{
    // The step's refresh is cleared only when all three flags are 1; with one clear it is set to
    // 1. The job form reaches pcb too. A layer id, or a step given as a job, fails and leaves the
    // marker 7.
    struct {
        const char *id;
        int id_arg;
        int f1, f2, f3;
        bool job;
        int want;
        int refresh;
    } cases[] = {
        {"all three flags", pcb, 1, 1, 1, false, E_OK, 0},
        {"one flag clear", pcb, 1, 0, 1, false, E_OK, 1},
        {"job, all flags", job, 1, 1, 1, true, E_OK, 0},
        {"a layer is no step", top, 1, 1, 1, false, DML_STP_STATUS_ARG, 7},
        {"a step is no job", pcb, 1, 1, 1, true, DML_STP_STATUS_ARG, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        refresh(pcb) = 7;
        report_capture cap;
        int status = c.job ? dml__stp_online_refresh_job(c.id_arg, c.f1, c.f2, c.f3)
                           : dml__stp_online_refresh(c.id_arg, c.f1, c.f2, c.f3, DML_LYR_CONTEXT_OR_ALL,
                                                     DML_LYR_TYPE_OR_ALL);
        EXPECT_EQ(status, c.want);
        EXPECT_EQ(refresh(pcb), c.refresh);
    }
}

/* The loss of a shape list is logged; an inverse copy is named by the
 * layer it copies. */
TEST_F(DmlFSide, shapelist_message)
{
    {
        report_capture cap;
        EXPECT_EQ(dml__f_shapelist_deleted_msg(top), E_OK);
        // The double space in the expected text is where a layer that is no copy names nothing.
        EXPECT_TRUE(cap.has("ACTION|Shapelist for layer top  was deleted - continuing normally")) << cap.all();
    }
    // Status 2 with top as the original makes fp_lyr an inverse copy, so the message names top and
    // adds "(Positive copy)". Both fields are restored afterwards.
    lyr(fp_lyr)->inv_lyr_stat = 2;
    lyr(fp_lyr)->inv_lyr_match.orig_id = top;
    {
        report_capture cap;
        EXPECT_EQ(dml__f_shapelist_deleted_msg(fp_lyr), E_OK);
        EXPECT_TRUE(cap.has("ACTION|Shapelist for layer top (Positive copy) was deleted - continuing normally"))
            << cap.all();
    }
    lyr(fp_lyr)->inv_lyr_stat = 0;
    lyr(fp_lyr)->inv_lyr_match.orig_id = NULL_DID;
}

/* Surfaces validated during a self-intersection run: a self-intersecting
 * contour is repaired, kept or refused as configured; outside a run it
 * always passes. */
TEST_F(DmlFSide, self_intersection_run)
{
    uint8_t found = 9, accepted = 9;
    // With no run open, ending one reports zero found and zero accepted; the starting 9s show both
    // were written.
    EXPECT_EQ(dml__f_sip_end(&found, &accepted), E_OK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(accepted, 0);

    // fixable sets whether repair can succeed, through the repair-off switch. repair and accept
    // are the two config levels, with nullptr for unset. value is what dml__f_sip_value reports:
    // -1 where no outcome is recorded, 1 for repaired, 0 for kept. found and accepted are the
    // counts the run ends with.
    struct {
        const char *id;
        bool run;
        sip_shape shape;
        bool fixable;
        const char *repair, *accept;
        int want;
        int value;
        uint8_t found, accepted;
    } cases[] = {
        {"outside a run", false, FIGURE_EIGHT, false, nullptr, nullptr, E_OK, -1, 0, 0},
        {"clean contour", true, SQUARE, false, "yes", "yes", E_OK, -1, 0, 0},
        {"repaired", true, SPIKED, true, "yes", nullptr, E_OK, 1, 1, 0},
        {"repair fails, kept", true, SPIKED, false, "yes", "yes", E_OK, 0, 1, 1},
        {"no repair, kept", true, FIGURE_EIGHT, true, nullptr, "yes", E_OK, 0, 1, 1},
        {"refused", true, FIGURE_EIGHT, true, nullptr, nullptr, DML_F_STATUS_SIP, -1, 1, 0},
        {"repair fails, refused", true, SPIKED, false, "yes", nullptr, DML_F_STATUS_SIP, -1, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Only the square is free of self-intersection.
        bool sip = c.shape != SQUARE;
        gen__cfg_set_level("sip_repair_input", c.repair, 8);
        gen__cfg_set_level("sip_enable_input", c.accept, 8);
        dml_f_sip_repair_off = !c.fixable;
        if (c.run)
            dml__f_sip_start();
        dml_f_struc s = test_surface(c.shape);
        // Repair replaces the contour, so the pointer changes exactly when the value is 1.
        mat_cont_struc *before = F_SURFACE_CONT(&s);
        report_capture cap;
        EXPECT_EQ(dml__f_check(top, &s), c.want);
        EXPECT_EQ(dml__f_sip_value(), c.value);
        EXPECT_EQ(F_SURFACE_CONT(&s) != before, c.value == 1);
        EXPECT_EQ(cap.has("WARNING|SIP at layer : top"), c.run && sip) << cap.all();
        // A repaired contour is checked again and must have no self-intersection left.
        if (c.value == 1) {
            char found_again = 9;
            ASSERT_EQ(mat__sip_check(F_SURFACE_CONT(&s), &found_again), E_OK);
            EXPECT_EQ(found_again, 0);
            EXPECT_TRUE(cap.has("SIP was found and fixed.")) << cap.all();
        }
        // Each case ends its own run so that the counts belong to that case alone.
        EXPECT_EQ(dml__f_sip_end(&found, &accepted), E_OK);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(accepted, c.accepted);
        dml__f_arr_free(&s, 1);
    }
}

/* A surface added during a run records the outcome in ".sip"; outside a
 * run it gets no value. */
TEST_F(DmlFSide, surfaces_added_during_a_run_get_sip)
{
    // Both repair and acceptance are enabled, so the run outcome depends only on whether repair
    // can succeed.
    gen__cfg_set_level("sip_repair_input", "yes", 8);
    gen__cfg_set_level("sip_enable_input", "yes", 8);
    struct {
        const char *id;
        bool run, fixable;
        int want_vals;
        int value;
    } cases[] = {
        {"repaired", true, true, 1, 1},
        {"kept", true, false, 1, 0},
        {"outside a run", false, true, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_sip_repair_off = !c.fixable;
        if (c.run)
            dml__f_sip_start();
        dml_f_struc s = test_surface(SPIKED);
        int ind = -1;
        report_capture cap;
        ASSERT_EQ(dml__f_add(top, &s, &ind, nullptr), E_OK);
        // The local surface is freed right after the add, and the run is ended before the
        // attribute is read.
        dml__f_arr_free(&s, 1);
        dml__f_sip_end(nullptr, nullptr);
        dml_fatr_struc got;
        // num_val starts at 0 so a feature that got no ".sip" value reads as zero values.
        got.num_val = 0;
        ASSERT_EQ(dml__fatr_get_f(top, a_sip, ind, &got), E_OK);
        ASSERT_EQ(got.num_val, c.want_vals);
        if (c.want_vals) {
            EXPECT_EQ(got.val[0].u.i, c.value);
        }
    }
}

/* Contours and shapes appended as features: the caller keeps its contour,
 * polarity code 3 makes a negative feature. */
TEST_F(DmlFSide, contours_and_shapes_appended)
{
    dml_f_struc s = test_surface();
    // The layer's surface gets a contour pointer of its own, different from the caller's, which
    // the test then frees.
    ASSERT_EQ(dml__f_add_surface(top, F_SURFACE_CONT(&s)), E_OK);
    ASSERT_EQ(lyr(top)->num_f, 1);
    EXPECT_EQ(F_TYPE(slot(top, 0)), DML_F_TYPE_SURFACE);
    EXPECT_NE(F_SURFACE_CONT(slot(top, 0)), F_SURFACE_CONT(&s));
    dml__f_arr_free(&s, 1);

    // Polarity code 0 gives a positive feature and 3 a negative one. The checks show each circle's
    // centre in the line start and its symbol as twice the radius: 120 for 60.
    dml_f_shape_pol_struc shapes[2] = {};
    shapes[0].shape.type = MAT_SHAPE_CIRCLE;
    shapes[0].shape.s.circle = {{100, 200}, 50};
    shapes[0].pol = 0;
    shapes[1].shape.type = MAT_SHAPE_CIRCLE;
    shapes[1].shape.s.circle = {{300, 400}, 60};
    shapes[1].pol = 3;
    ASSERT_EQ(dml__f_add_shapes(top, shapes, 2), E_OK);
    ASSERT_EQ(lyr(top)->num_f, 3);
    EXPECT_EQ(F_POLARITY(slot(top, 1)), DML_F_POL_POS);
    EXPECT_EQ(F_POLARITY(slot(top, 2)), DML_F_POL_NEG);
    EXPECT_EQ(slot(top, 2)->sym, 120);
    EXPECT_EQ(slot(top, 2)->f.line.xs, 300);
}
