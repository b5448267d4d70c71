/* The editor's contour fill set and the step-and-repeat fill on a copy of
 * the sample job with a panel step made in memory (profile 8 x 6 inches,
 * one repeat of pcb at (1, 1)): the set as the editor opens it, its check,
 * the Contour Fill Parameters popup refused by the viewer and opened under a
 * test table of "fill_params" with its nine-pad preview, the fill worker's
 * refusals and a fill undone as one step, and the area check's answers. */
#include "edt_dim_cmd_fixture.h"
#include "edt_view_fixture.h"
#include "dml_stp_fill.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace edt_fx;

namespace stp_fill_fx
{

// Coordinate units per inch. Every distance here derives from it: a mil is INCH / 1000 = 10160
// units, so 0.5 mil is 5080 and 0.1 inch is 1016000.
const int INCH = 10160000;
// Name of the job copy. Both fixtures open this same copy, so the panel made by panel_step
// persists between tests.
const char *const COPY = "n2c_fill";

int copy_pcb()
{
    return open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), COPY, "pcb");
}

/* The fill's mark of its features, which the sample job does not define. */
void define_pattern_fill(int jobid)
{
    // A definition already present returns at once, so later calls on the same copy add no
    // duplicate element.
    int atr_num = -1;
    EXPECT_EQ(dml__atr_find(jobid, ".pattern_fill", -1, &atr_num), E_OK);
    if (atr_num >= 0)
        return;
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    EXPECT_EQ(dml__data_get(jobid, &a, 1), E_OK);
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(atrid).any;
    // The table grows by one element, and num_elem counts it at once. The element is zeroed before
    // its type, name and mask are set, so every other field starts at zero.
    atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
    dml_atr_elem &e = atr->elem[atr->num_elem++];
    std::memset(&e, 0, sizeof(e));
    e.type = DML_ATR_TYPE_BOL;
    std::strcpy(e.name, ".pattern_fill");
    e.ent_mask = DML_ATR_MASK_FEATURE;
    // The two job refresh calls come after the element is in place, so they see the grown table.
    EXPECT_EQ(dml__fatr_job_refresh(jobid), E_OK);
    EXPECT_EQ(dml__etr_complete_job(jobid), E_OK);
}

/* The panel of the copy: made once, kept with the copy. */
int panel_step()
{
    // Every call resolves the copy again. The job id is needed to look up and create the panel
    // step by name.
    const int pcb = copy_pcb();
    int jobid = NULL_DID;
    EXPECT_EQ(dml__data_job_resolve(pcb, &jobid), E_OK);
    int32_t exists = 0;
    int pnl = NULL_DID;
    EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, "panel", jobid, 3, &exists, &pnl), E_OK);
    // Later calls return here with the existing panel. Only the first call defines .pattern_fill
    // and builds the layers, profile and repeat.
    if (exists && pnl != NULL_DID)
        return pnl;
    define_pattern_fill(jobid);
    EXPECT_EQ(dml__data_create(DML_ENT_TYPE_STP, "panel", jobid, 0, &pnl), E_OK);
    // The panel gets three layers named as in pcb, each with is_read set to 1.
    for (const char *name : {"top", "bot", "drill"}) {
        int l = NULL_DID;
        EXPECT_EQ(dml__data_create(DML_ENT_TYPE_LYR, name, pnl, 0, &l), E_OK);
        dml_data_arg r = DML_ARG("is_read", 1);
        EXPECT_EQ(dml__data_set(l, &r, 1), E_OK);
    }
    dml_prf_set_struc prf{};
    prf.kind = DML_PRF_SET_RECT;
    // 8 x 6 inches is 81280000 x 60960000 units. The repeat and the area-check boxes in the tests
    // are placed against these bounds.
    prf.width = 8 * INCH;
    prf.height = 6 * INCH;
    EXPECT_EQ(dml__stp_prf_set(pnl, &prf), E_OK);
    dml_sr_line_struc line{};
    line.id = pcb;
    // The single repeat of pcb sits at (1, 1) inch. Tests therefore expect a repeated pad at x >=
    // INCH and treat the quarter-inch corner as free of the repeat.
    line.x = line.y = INCH;
    line.nx = line.ny = 1;
    EXPECT_EQ(dml__stp_sr_insert(pnl, &line, -1), E_OK);
    return pnl;
}

/* "fill_params" for tests: its handler stores the fields as the set. */
const char *const fp_types[] = {"solid", "pattern"};
const char *const fp_solid[] = {"surface", "filled"};
const char *const fp_origin[] = {"datum", "limits"};
const char *const fp_yes_no[] = {"yes", "no"};

// Each option field has exactly two choices, and its first choice is the default. num_opts is
// fixed at 2, so every list used with it holds two names.
#define FP_OPT(n, o)                                                                                                   \
    {                                                                                                                  \
        .type = GEN_LINE_OPTION, .name = (n), .def = (o)[0], .opts = (o), .num_opts = 2                                \
    }
// Real fields take their default as text and accept 0 to 1000, in the units the handler converts
// from: mils for brushes, inches for spacing.
#define FP_REAL(n, d)                                                                                                  \
    {                                                                                                                  \
        .type = GEN_LINE_REAL, .name = (n), .def = (d), .min_val = 0, .max_val = 1000                                  \
    }

// Thirteen fields. fp_handler reads all of them by name with a count of 13, so adding or dropping
// a field means changing that count too.
gen_line_field_struc fp_fields[] = {FP_OPT("type", fp_types),
                                    FP_OPT("solid_type", fp_solid),
                                    FP_REAL("min_brush", "0"),
                                    FP_OPT("use_arcs", fp_yes_no),
                                    {.type = GEN_LINE_TEXT, .name = "symbol", .def = "", .max_text_len = 64},
                                    FP_REAL("dx", "0.1"),
                                    FP_REAL("dy", "0.1"),
                                    FP_OPT("break_partial", fp_yes_no),
                                    FP_OPT("cut_prims", fp_yes_no),
                                    FP_OPT("origin_type", fp_origin),
                                    FP_OPT("outline_draw", fp_yes_no),
                                    FP_REAL("outline_width", "0"),
                                    FP_OPT("outline_invert", fp_yes_no)};

int fp_handler(int cnum, int group)
{
    // Option values arrive as indices into the field's list. Index 0 of a yes/no list is "yes",
    // which is why the flags below test for == 0.
    int type = 0, solid = 0, arcs = 0, brk = 0, cut = 0, origin = 0, outline = 0, inv = 0;
    double brush = 0, dx = 0, dy = 0, width = 0;
    char *symbol = nullptr;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 13, "type", JOX_ARG_OPTION, &type, "solid_type", JOX_ARG_OPTION,
                                      &solid, "min_brush", JOX_ARG_REAL, &brush, "use_arcs", JOX_ARG_OPTION, &arcs,
                                      "symbol", JOX_ARG_TEXT, &symbol, "dx", JOX_ARG_REAL, &dx, "dy", JOX_ARG_REAL, &dy,
                                      "break_partial", JOX_ARG_OPTION, &brk, "cut_prims", JOX_ARG_OPTION, &cut,
                                      "origin_type", JOX_ARG_OPTION, &origin, "outline_draw", JOX_ARG_OPTION, &outline,
                                      "outline_width", JOX_ARG_REAL, &width, "outline_invert", JOX_ARG_OPTION, &inv));
    // Brush and outline width are in mils, so 0.5 becomes 5080 units. dx and dy are in inches, so
    // 0.2 becomes 2032000. A missing symbol text is passed as "".
    const int status = edt__stp_fill_set(group, type, origin, solid, (int)std::lround(brush * 10160), arcs == 0,
                                         symbol ? symbol : "", (int)std::lround(dx * INCH), (int)std::lround(dy * INCH),
                                         brk == 0, cut == 0, outline == 0, (int)std::lround(width * 10160), inv == 0);
    // The symbol text from the argument read is released only after edt__stp_fill_set has taken
    // it.
    if (symbol)
        GEN_FREE(symbol);
    return status;
}

/* "sr_fill" for tests: its handler passes the fields to the worker and
 * keeps the attributes flag it was given. */
const char *const sf_pol[] = {"positive", "negative"};
// The dest choice is passed on as its index: 0 "affected", 1 "name". The 1 matches the by_name
// value that the fixture's fill() passes directly.
const char *const sf_dest[] = {"affected", "name"};
// Distances are in inches and may be negative, from -100 to 100, with a default of 0.
#define SF_DIST(n)                                                                                                     \
    {                                                                                                                  \
        .type = GEN_LINE_REAL, .name = (n), .def = "0", .min_val = -100, .max_val = 100                                \
    }

// Twelve fields, matching the count of 12 in sf_handler's argument read. "attributes" is an
// integer field limited to 0 or 1.
gen_line_field_struc sf_fields[] = {
    FP_OPT("nest_sr", fp_yes_no),
    SF_DIST("step_margin"),
    SF_DIST("step_max_dist"),
    SF_DIST("sr_margin"),
    FP_OPT("consider_feat", fp_yes_no),
    SF_DIST("feat_margin"),
    FP_OPT("consider_drill", fp_yes_no),
    SF_DIST("drill_margin"),
    FP_OPT("polarity", sf_pol),
    FP_OPT("dest", sf_dest),
    {.type = GEN_LINE_TEXT, .name = "layer", .def = "", .max_text_len = 64},
    {.type = GEN_LINE_INT, .name = "attributes", .def = "0", .min_val = 0, .max_val = 1}};

// Holds the attributes value of the last sf_handler run. -1 means the handler has not run since
// the test last reset it.
int sf_attributes = -1;

int sf_handler(int cnum, int group)
{
    int nest = 0, feat = 0, drill = 0, pol = 0, dest = 0, attributes = 0;
    double margin = 0, max_dist = 0, sr_margin = 0, feat_margin = 0, drill_margin = 0;
    char *layer = nullptr;
    GEN_RAISE(jox__comm_get_args_cnum(
        group, cnum, 12, "nest_sr", JOX_ARG_OPTION, &nest, "step_margin", JOX_ARG_REAL, &margin, "step_max_dist",
        JOX_ARG_REAL, &max_dist, "sr_margin", JOX_ARG_REAL, &sr_margin, "consider_feat", JOX_ARG_OPTION, &feat,
        "feat_margin", JOX_ARG_REAL, &feat_margin, "consider_drill", JOX_ARG_OPTION, &drill, "drill_margin",
        JOX_ARG_REAL, &drill_margin, "polarity", JOX_ARG_OPTION, &pol, "dest", JOX_ARG_OPTION, &dest, "layer",
        JOX_ARG_TEXT, &layer, "attributes", JOX_ARG_INT, &attributes));
    // Recorded before the worker runs, so the value is kept even when the fill fails.
    sf_attributes = attributes;
    // Converts inches to units with rounding, for example 2.0 becomes 20320000.
    auto u = [](double inch) { return (int)std::lround(inch * INCH); };
    // Yes/no indices are turned into flags (index 0, "yes", gives 1). Polarity and dest go through
    // as indices.
    const int status =
        edt__stp_sr_fill(group, pol, u(margin), u(max_dist), u(sr_margin), nest == 0, feat == 0, u(feat_margin),
                         drill == 0, u(drill_margin), dest, layer ? layer : "", attributes);
    if (layer)
        GEN_FREE(layer);
    return status;
}

int register_fill_params(int edt_num)
{
    // The table is static, so the array handed to the registration stays in place after the
    // function returns. Both commands carry view_ok = 1. Tests that skip this registration see the
    // viewer refuse the popups with GEN_LINE_STATUS_UNKNOWN.
    static gen_line_comm_struc table[] = {
        {.name = "fill_params", .rtn = fp_handler, .fields = fp_fields, .num_fields = DCF_LEN(fp_fields), .view_ok = 1},
        {.name = "sr_fill", .rtn = sf_handler, .fields = sf_fields, .num_fields = DCF_LEN(sf_fields), .view_ok = 1}};
    return jox__comm_register_group(edt_num, table, 2);
}

class StpFillSet : public JobEditor
{
protected:
    // Opens the editor on the copy, with copy_pcb making or finding the step.
    void SetUp() override { open_top(COPY, copy_pcb); }
    // A reference into the editor's fill state. Writes through it change what edt__stp_fill_check
    // and the fill worker read.
    edt_stp_fill_set_struc &set() { return edt__stp_fill_state(edt_num)->fill; }
    /* The pad centres of a layer, in feature order. */
    static std::vector<std::pair<int, int>> pads(int lyrid)
    {
        // Collects pad centres only; features of other types are skipped. A failed get skips that
        // index.
        std::vector<std::pair<int, int>> out;
        int n = 0;
        EXPECT_EQ(dml__f_num_f(lyrid, &n), E_OK);
        for (int i = 0; i < n; i++) {
            dml_f_struc f{};
            if (dml__f_get(lyrid, i, &f, __FILE__, __LINE__) != E_OK)
                continue;
            if (F_TYPE(&f) == DML_F_TYPE_PAD)
                out.push_back({f.f.pad.x, f.f.pad.y});
            dml__f_arr_free(&f, 1);
        }
        // Clears the extended error that a failed get may leave, so a later journal does not
        // report it.
        gen__err_ext_reset();
        return out;
    }
};

class StpPanelFill : public JobEditor
{
protected:
    // The panel step and its "top" layer. Both are set in SetUp.
    int pnl = NULL_DID, top = NULL_DID;

    void SetUp() override
    {
        // open_top makes the panel on first use, and the second panel_step call then returns the
        // same id. The check object is installed because the fill worker refuses with
        // EDT_STP_STATUS_ARG when ochk is null.
        open_top(COPY, panel_step);
        pnl = panel_step();
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "top", pnl, 0, &exists, &top), E_OK);
        edt()->ochk = &dim_cmd_fx::test_ochk();
    }
    void TearDown() override
    {
        // The check pointer is detached only while the editor's data record still exists.
        if (edt__data_rec(edt_num))
            edt()->ochk = nullptr;
        // The panel is kept with the copy, so fill output on its top layer is cleared here, with
        // its stderr output swallowed. Each test then starts with an empty top layer, which the
        // undo test relies on when it expects zero features.
        if (IS_LYR(top)) {
            testing::internal::CaptureStderr();
            dml__f_lyr_clear(top);
            testing::internal::GetCapturedStderr();
        }
        JobEditor::TearDown();
    }
    int num_f(int lyrid)
    {
        // n is the size reported for the layer. Only indices that dml__f_get returns count as
        // live, so this can be lower than n.
        int n = 0, live = 0;
        EXPECT_EQ(dml__f_num_f(lyrid, &n), E_OK);
        for (int i = 0; i < n; i++) {
            dml_f_struc f{};
            if (dml__f_get(lyrid, i, &f, __FILE__, __LINE__) == E_OK) {
                live++;
                dml__f_arr_free(&f, 1);
            }
        }
        gen__err_ext_reset();
        return live;
    }
    int fill(int margin, int max_dist, int by_name, const char *lyr, std::string *lines)
    {
        // Fills with polarity 0, the given margin and maximum distance, sr_margin 0, nesting on,
        // no feature or drill clearance and no attributes. by_name chooses between the named layer
        // and the affected layers. The journal text goes to lines.
        return journal(
            [&] { return edt__stp_sr_fill(edt_num, 0, margin, max_dist, 0, 1, 0, 0, 0, 0, by_name, lyr, 0); }, lines);
    }
    /* A pad of pcb's top as the panel shows it (through the repeat). */
    mat_point_struc repeated_pad()
    {
        // sr_travel = 1 collects features through the step's repeats, so pads of pcb appear at
        // their panel positions.
        dml_ftravel_struc t{};
        t.sr_travel = 1;
        dml_f_struc *f = nullptr;
        int num = 0;
        EXPECT_EQ(dml__ftravel_collect(top, &t, &f, &num), E_OK);
        // Stays (-1, -1) when no pad is found, which the callers' ASSERT_GE on x catches.
        mat_point_struc p{-1, -1};
        for (int i = 0; i < num; i++)
            if (F_TYPE(&f[i]) == DML_F_TYPE_PAD) {
                p = {f[i].f.pad.x, f[i].f.pad.y};
                break;
            }
        dml__f_arr_free(f, num);
        GEN_FREE(f);
        return p;
    }
    std::string check(const mat_limits_struc &box, int layer_mode, const char *lyr, int sr_mode, int profile,
                      int *status_p = nullptr)
    {
        // The answer buffer starts empty, so a call that writes nothing returns "".
        char response[300] = "";
        std::string lines;
        const int st = journal(
            [&] { return edt__stp_area_check(edt_num, &box, layer_mode, lyr, sr_mode, profile, response); }, &lines);
        // With status_p given, the status is handed back unchecked for tests that expect a
        // refusal; otherwise anything but E_OK fails with the journal shown.
        if (status_p)
            *status_p = st;
        else
            EXPECT_EQ(st, E_OK) << lines;
        return response;
    }
};

} // namespace stp_fill_fx

using namespace stp_fill_fx;

TEST_F(StpFillSet, a_new_editor_starts_solid_with_half_a_mil_and_a_tenth_inch_spacing)
{
    /* the viewer's parameter table does not carry edt_fill_min_brush, so
     * the set takes the half mil of a parameter without value */
    bool found = true;
    std::string value;
    ASSERT_EQ(gen__cfg_get_text("edt_fill_min_brush", &value, &found), E_OK);
    ASSERT_FALSE(found);
    EXPECT_EQ(set().type, 0);
    EXPECT_EQ(set().solid_type, 0);
    // 5080 is half a mil (0.5 x 10160) and 1016000 is 0.1 inch. sym -1 means no symbol is chosen.
    EXPECT_EQ(set().min_brush, 5080);
    EXPECT_EQ(set().dx, 1016000);
    EXPECT_EQ(set().dy, 1016000);
    EXPECT_EQ(set().sym, -1);
    EXPECT_EQ(set().use_arcs, 1);
    dml_fill_struc out{};
    EXPECT_EQ(edt__stp_fill_check(edt_num, &out), E_OK) << "the set of a new editor passes its check";
    EXPECT_EQ(out.brush, 5080);
}

TEST_F(StpFillSet, the_check_refuses_a_brush_below_one_unit_and_a_pattern_without_symbol)
{
    // Each case sets type, solid type, brush and symbol before one check. Fields not set stay as
    // the new editor opened them, which is why dx is always expected to be 1016000.
    const struct {
        int type, solid_type, min_brush, sym_type, sym;
        int status;
        const char *message;
    } cases[] = {
        {0, 0, 0, 0, -1, EDT_STP_STATUS_BRUSH, "illegal minimal brush - 0.000000"},
        {0, 1, 0, 0, -1, EDT_STP_STATUS_BRUSH, "illegal minimal brush - 0.000000"},
        {0, 1, 5080, 0, -1, E_OK, nullptr},
        {1, 0, 5080, 0, -1, EDT_STP_STATUS_PATTERN, nullptr},
        {1, 0, 5080, -1, 20320, EDT_STP_STATUS_PATTERN, nullptr},
        {1, 0, 0, 0, 20320, E_OK, nullptr},
        {2, 0, 5080, 0, 20320, EDT_STP_STATUS_ARG, "(fill->type & 0)"},
    };
    // Cases run on the same set without restoring it. Each case writes all five fields it depends
    // on, so the order of cases does not matter.
    for (const auto &c : cases) {
        set().type = c.type;
        set().solid_type = c.solid_type;
        set().min_brush = c.min_brush;
        set().sym_type = c.sym_type;
        set().sym = c.sym;
        dml_fill_struc out{};
        std::string lines;
        EXPECT_EQ(journal([&] { return edt__stp_fill_check(edt_num, &out); }, &lines), c.status) << c.type;
        // Refusals with a message must log it. Refusals without one, the pattern cases, must log
        // no "ERROR" line at all.
        if (c.message) {
            EXPECT_NE(lines.find(c.message), std::string::npos) << lines;
        } else if (c.status != E_OK) {
            EXPECT_EQ(lines.find("ERROR"), std::string::npos) << "a pattern without symbol is refused silently";
        }
        // The last accepted case shows that a pattern with a symbol passes with a zero brush: the
        // brush limit holds only for the solid type.
        if (c.status == E_OK) {
            EXPECT_EQ(out.type, c.type);
            EXPECT_EQ(out.pat_sym, c.sym);
            EXPECT_EQ(out.dx, 1016000);
            EXPECT_EQ(out.brush, c.min_brush);
        }
    }
}

TEST_F(StpFillSet, a_configured_minimal_brush_is_taken_in_mils_when_the_popup_opens)
{
    ASSERT_EQ(register_fill_params(edt_num), E_OK);
    /* the parameter as the full system's table has it (a text, empty by
     * default); the viewer leaves it out, the row here is the viewer's level */
    if (gen__cfg_find("edt_fill_min_brush") < 0) {
        gen_cfg_param_struc row{};
        row.type = GEN_CFG_TEXT;
        row.name = row.desc = "edt_fill_min_brush";
        row.max_len = 512;
        row.loc_mask = GEN_CFG_LEVEL_USER | GEN_CFG_LEVEL_JOX;
        row.def_val = "";
        ASSERT_EQ(gen__cfg_params_set(&row, 1), E_OK);
    }
    // The value is set at the JOX level just for the popup, then cleared before the status is
    // checked. This way a failing popup cannot leave the setting behind for later tests.
    ASSERT_EQ(gen__cfg_set_level("edt_fill_min_brush", "1.0", GEN_CFG_LEVEL_JOX), E_OK);
    const int status = edt__stp_fill_popup(edt_num);
    ASSERT_EQ(gen__cfg_set_level("edt_fill_min_brush", nullptr, GEN_CFG_LEVEL_JOX), E_OK);
    ASSERT_EQ(status, E_OK);
    // 1.0 mil from the parameter is stored as 10160 units, and the page shows it back in mils.
    EXPECT_EQ(set().min_brush, 10160);
    EXPECT_EQ(std::stod(field_text(edt__stp_fill_state(edt_num)->page, "min_brush")), 1.0);
    dim_cmd_fx::restore(edt_num);
}

TEST_F(StpFillSet, the_viewer_refuses_the_popup_at_its_first_field_and_keeps_the_set)
{
    const edt_stp_fill_set_struc before = set();
    std::string lines;
    // Without registered test commands, the viewer refuses at its first field. The logged lines
    // name the command, fill_params.
    EXPECT_EQ(journal([&] { return edt__stp_fill_popup(edt_num); }, &lines), GEN_LINE_STATUS_UNKNOWN);
    EXPECT_NE(lines.find("fill_params"), std::string::npos) << lines;
    EXPECT_EQ(edt__stp_fill_state(edt_num)->page, -1);
    EXPECT_EQ(set().min_brush, before.min_brush);
    EXPECT_EQ(edt__stp_fill_state(edt_num)->tmp_stpid, NULL_DID) << "no preview step is made";
}

// Registration first: with the test table, the popup opens a page and a preview layer.
TEST_F(StpFillSet, the_preview_shows_nine_pads_at_the_spacing_and_ok_stores_the_pattern)
{
    ASSERT_EQ(register_fill_params(edt_num), E_OK);
    ASSERT_EQ(edt__stp_fill_popup(edt_num), E_OK);
    edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
    ASSERT_GE(st->page, 0);
    ASSERT_NE(st->tmp_lyrid, NULL_DID);
    EXPECT_EQ(field_text(st->page, "symbol"), "");
    EXPECT_EQ(set().min_brush, 5080) << "no configured brush: the half mil stays";
    EXPECT_EQ(std::stod(field_text(st->page, "min_brush")), 0.5);
    EXPECT_TRUE(pads(st->tmp_lyrid).empty()) << "no symbol: nothing drawn";
    // Pattern fill with symbol r50 at 0.2 x 0.3 inch. The preview should then lay out a 3 x 3 grid
    // at 2032000 by 3048000 units.
    ASSERT_EQ(jox__comm_set_args(edt_num, "fill_params", 4, "type", JOX_ARG_OPTION, 1, "symbol", JOX_ARG_TEXT, "r50",
                                 "dx", JOX_ARG_REAL, 0.2, "dy", JOX_ARG_REAL, 0.3),
              E_OK);
    ASSERT_EQ(edt__stp_fill_preview(edt_num, 0), E_OK);
    std::vector<std::pair<int, int>> want;
    // Built x-major from the origin, matching the feature order the preview is expected to
    // produce.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            want.push_back({i * 2032000, j * 3048000});
    EXPECT_EQ(pads(st->tmp_lyrid), want);
    /* an unknown symbol leaves the preview as it was */
    ASSERT_EQ(jox__comm_set_args(edt_num, "fill_params", 1, "symbol", JOX_ARG_TEXT, "no_such_symbol"), E_OK);
    // The unknown symbol's complaint on stderr is swallowed. The preview still returns E_OK and
    // keeps its nine pads.
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__stp_fill_preview(edt_num, 0), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(pads(st->tmp_lyrid).size(), 9u);
    /* the command stores the pattern as the set */
    ASSERT_EQ(jox__comm_set_args(edt_num, "fill_params", 1, "symbol", JOX_ARG_TEXT, "r50"), E_OK);
    // Running the command calls fp_handler, which stores the page fields as the set. The expected
    // dx and dy are the 0.2 and 0.3 inch entered above.
    ASSERT_EQ(jox__comm_exec(edt_num, "fill_params"), E_OK);
    EXPECT_EQ(set().type, 1);
    EXPECT_EQ(set().sym_type, 0);
    // The value the set is expected to hold for r50.
    EXPECT_EQ(set().sym, 508000);
    EXPECT_EQ(set().dx, 2032000);
    EXPECT_EQ(set().dy, 3048000);
    dml_fill_struc out{};
    EXPECT_EQ(edt__stp_fill_check(edt_num, &out), E_OK);
    dim_cmd_fx::restore(edt_num);
}

TEST_F(StpPanelFill, the_worker_refuses_before_it_changes_anything)
{
    const int before = num_f(top);
    std::string lines;
    // A margin equal to the maximum distance leaves an empty band, which succeeds without adding
    // features.
    EXPECT_EQ(fill(INCH / 10, INCH / 10, 1, "top", &lines), E_OK) << "an empty band fills nothing";
    EXPECT_EQ(num_f(top), before);
    EXPECT_EQ(fill(0, INCH, 1, "nosuch", &lines), EDT_STP_STATUS_NO_LYR);
    EXPECT_NE(lines.find("layer does not exist - nosuch"), std::string::npos) << lines;
    // Every layer is set unaffected and the work layer is removed. The by-affected mode then has
    // no target and refuses. The work layer is put back after.
    for (int i = 0; i < edt()->num_lyrs; i++)
        edt__lyr_set_affected(edt_num, edt()->lyrs[i].lyrid, 0, 0);
    const int work = edt()->work_lyr;
    edt()->work_lyr = NULL_DID;
    EXPECT_EQ(fill(0, INCH, 0, "", &lines), EDT_STP_STATUS_NO_AFFECTED);
    edt()->work_lyr = work;
    edt_stp_fill_set_struc &f = edt__stp_fill_state(edt_num)->fill;
    // A zero brush is refused by the worker as by the check. It is restored to half a mil before
    // the next refusal is tried.
    f.min_brush = 0;
    EXPECT_EQ(fill(0, INCH, 1, "top", &lines), EDT_STP_STATUS_BRUSH);
    f.min_brush = 5080;
    // With the check object gone the worker refuses with ARG. The final count proves none of the
    // five refusals changed the layer.
    edt()->ochk = nullptr;
    EXPECT_EQ(fill(0, INCH, 1, "top", &lines), EDT_STP_STATUS_ARG);
    EXPECT_EQ(num_f(top), before);
}

TEST_F(StpPanelFill, a_fill_around_the_repeat_is_one_undo_step)
{
    std::string lines;
    // Fills the band from the profile edge up to 2 inches, on top by name.
    ASSERT_EQ(fill(0, 2 * INCH, 1, "top", &lines), E_OK) << lines;
    ASSERT_GT(num_f(top), 0);
    /* the surface keeps off the repeat: a point inside it is clear */
    const mat_point_struc p = repeated_pad();
    ASSERT_GE(p.x, INCH);
    // A 200-unit box around a repeated pad finds no feature, so the surface stays off the repeat.
    // A box at a quarter inch, inside the profile but away from the repeat, finds the fill.
    const mat_limits_struc on_pad{p.x - 100, p.y - 100, p.x + 100, p.y + 100};
    EXPECT_EQ(check(on_pad, 3, "top", 0, 0), "sr.none feature.no profile.none");
    const mat_limits_struc margin{INCH / 4, INCH / 4, INCH / 4 + 100, INCH / 4 + 100};
    EXPECT_EQ(check(margin, 3, "top", 0, 0), "sr.none feature.yes profile.none");
    // One undo takes the layer back to empty, so the whole fill was a single undo step.
    ASSERT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(num_f(top), 0);
}

TEST_F(StpPanelFill, the_area_check_answers_for_repeats_features_and_profile)
{
    const mat_point_struc p = repeated_pad();
    ASSERT_GE(p.x, INCH);
    const mat_limits_struc on_pad{p.x - 100, p.y - 100, p.x + 100, p.y + 100};
    // free_area lies inside the 8 x 6 profile and clear of the repeat. across runs from -1 to 1.5
    // inches, crossing the profile's corner and the start of the repeat. outside lies beyond both.
    const mat_limits_struc free_area{7 * INCH, 5 * INCH, 7 * INCH + 100, 5 * INCH + 100};
    const mat_limits_struc across{-INCH, -INCH, 3 * INCH / 2, 3 * INCH / 2};
    const mat_limits_struc outside{9 * INCH, 9 * INCH, 10 * INCH, 10 * INCH};
    // The layer here holds no fill, since TearDown clears it. A feature is found on the pad only
    // when sr_mode is non-zero, so the pad of the repeat is seen only through the repeat. With
    // layer_mode 0 the answers read "features.no".
    const struct {
        const mat_limits_struc *box;
        int layer_mode, sr_mode, profile;
        const char *answer;
    } cases[] = {
        {&on_pad, 3, 1, 1, "sr.inside feature.yes profile.inside"},
        {&on_pad, 1, 1, 1, "sr.inside feature.yes profile.inside"},
        {&on_pad, 3, 0, 0, "sr.none feature.no profile.none"},
        {&on_pad, 0, 1, 0, "sr.inside features.no profile.none"},
        {&free_area, 2, 1, 1, "sr.outside feature.no profile.inside"},
        {&across, 0, 2, 1, "sr.intersect features.no profile.intersect"},
        {&outside, 0, 1, 1, "sr.outside features.no profile.outside"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check(*c.box, c.layer_mode, "top", c.sr_mode, c.profile), c.answer)
            << c.layer_mode << " " << c.sr_mode << " " << c.profile;
    int status = E_OK;
    std::string lines;
    // An unknown layer is refused before any answer is written, so the uninitialised buffer is
    // never read.
    EXPECT_EQ(journal(
                  [&] {
                      char response[300];
                      return edt__stp_area_check(edt_num, &on_pad, 3, "nosuch", 1, 1, response);
                  },
                  &lines),
              EDT_STP_STATUS_NO_LYR);
    EXPECT_NE(lines.find("layer does not exist - nosuch"), std::string::npos) << lines;
    // layer_mode 4 is outside the accepted modes and returns EDT_STP_STATUS_ARG.
    check(on_pad, 4, "top", 0, 0, &status);
    EXPECT_EQ(status, EDT_STP_STATUS_ARG);
}

TEST_F(StpPanelFill, the_popup_runs_the_fill_with_attributes_and_the_viewer_refuses_it)
{
    std::string lines;
    // Without the test commands the popup is refused, and the screen lookup then shows no sr_fill
    // screen remains.
    EXPECT_EQ(journal([&] { return edt__stp_sr_fill_popup(edt_num, top); }, &lines), GEN_LINE_STATUS_UNKNOWN);
    int screen = -1;
    ASSERT_EQ(gui__screen_find(edt_num, "sr_fill", &screen), E_OK);
    EXPECT_LT(screen, 0) << "no popup is left";
    ASSERT_EQ(register_fill_params(edt_num), E_OK);
    // With the commands registered the popup opens, and its layer field holds the name of the
    // layer passed in, "top".
    ASSERT_EQ(edt__stp_sr_fill_popup(edt_num, top), E_OK);
    ASSERT_EQ(gui__screen_find(edt_num, "sr_fill", &screen), E_OK);
    ASSERT_GT(screen, 0);
    int page = -1;
    ASSERT_EQ(gui__screen_page_num(screen, &page), E_OK);
    EXPECT_EQ(field_text(page, "layer"), "top");
    // Fill by name on top from 0 to 2 inches, the same band as the undo test. The refresh puts
    // these arguments on the screen before apply.
    ASSERT_EQ(jox__comm_set_args(edt_num, "sr_fill", 4, "dest", JOX_ARG_OPTION, 1, "layer", JOX_ARG_TEXT, "top",
                                 "step_margin", JOX_ARG_REAL, 0.0, "step_max_dist", JOX_ARG_REAL, 2.0),
              E_OK);
    ASSERT_EQ(gui__screen_refresh(screen), E_OK);
    // Reset so the check below proves that apply ran sf_handler during this test.
    sf_attributes = -1;
    EXPECT_EQ(gui__screen_apply(screen), E_OK);
    EXPECT_EQ(sf_attributes, 1) << "the check routine sets the attributes flag";
    EXPECT_GT(num_f(top), 0);
    dim_cmd_fx::restore(edt_num);
}
