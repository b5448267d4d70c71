/* The Flow Direction Popup and the coupon placement elements on a copy of
 * the sample job whose attribute table gains the flow-direction and coupon
 * definitions: the stored direction shown as turns and mirror by process
 * and line direction, the rotate buttons, every turn stored through the
 * registered setter; the coupon options shown and read back from a page of
 * the named elements, and the layer check by coupon type. */
#include "edt_view_fixture.h"
#include "gui_util.h"

#include <QImage>
#include <cstring>
#include <string>
#include <vector>

using namespace edt_fx;

namespace stp_flow_fx
{

const char *const COPY = "n2c_flow";

int copy_pcb()
{
    // Each call opens or finds the "pcb" step of the copy and returns its id.
    return open_job_copy((std::string(JOX_SOURCE_DIR) + "/samples/demo").c_str(), COPY, "pcb");
}

/* Adds a definition to the copy's attribute table once; gives its number. */
int define(int id, const char *name, int type, uint32_t mask, std::vector<const char *> opts = {})
{
    // The definition goes into the job's table, whatever entity id is given.
    int job = NULL_DID;
    EXPECT_EQ(dml__data_job_resolve(id, &job), E_OK);
    int atr_num = -1;
    EXPECT_EQ(dml__atr_find(job, name, -1, &atr_num), E_OK);
    // A name already defined returns its existing number, so repeated SetUps on the same copy
    // reuse the definitions.
    if (atr_num >= 0)
        return atr_num;
    int atrid = NULL_DID;
    dml_data_arg a = DML_ARG("job_atrid", &atrid);
    EXPECT_EQ(dml__data_get(job, &a, 1), E_OK);
    dml_atr_struc *atr = (dml_atr_struc *)ENT_PTR(atrid).any;
    atr->elem = (dml_atr_elem *)GEN_REALLOC(atr->elem, (atr->num_elem + 1) * (int)sizeof(dml_atr_elem));
    // Unlike define_pattern_fill, num_elem grows only at the return. The index returned is the
    // slot filled here.
    dml_atr_elem &e = atr->elem[atr->num_elem];
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    std::strcpy(e.name, name);
    e.ent_mask = mask;
    // Option names are copied into their own allocated strings, in the order given. That order
    // fixes the index each option value refers to.
    if (type == DML_ATR_TYPE_OPT) {
        e.u.o.opts = (char **)GEN_CALLOC((int)opts.size(), (int)sizeof(char *));
        for (size_t i = 0; i < opts.size(); i++) {
            e.u.o.opts[i] = (char *)GEN_CALLOC((int)std::strlen(opts[i]) + 1, 1);
            std::strcpy(e.u.o.opts[i], opts[i]);
        }
        e.u.o.num_opts = (int)opts.size();
    }
    // Numeric definitions get a maximum of 100000 and, being zeroed, a minimum of 0.
    if (type == DML_ATR_TYPE_FLT)
        e.u.f.max_val = 100000;
    if (type == DML_ATR_TYPE_INT)
        e.u.i.max_val = 100000;
    EXPECT_EQ(dml__fatr_job_refresh(job), E_OK);
    EXPECT_EQ(dml__etr_complete_job(job), E_OK);
    return atr->num_elem++;
}

void set_opt(int id, int atr_num, int value)
{
    // Option attributes take the index into the definition's list, for example 1 for "top2bottom"
    // in the direction list.
    dml_atr_val v{};
    v.atr_num = atr_num;
    v.u.o = value;
    ASSERT_EQ(dml__etr_set_val(id, &v), E_OK);
}

void set_int(int id, int atr_num, int value)
{
    dml_atr_val v{};
    v.atr_num = atr_num;
    v.u.i = value;
    ASSERT_EQ(dml__etr_set_val(id, &v), E_OK);
}

// Entity masks have one bit per entity type. STEP marks step attributes and LAYER marks layer
// attributes.
const uint32_t STEP = 1u << DML_ENT_TYPE_STP;
const uint32_t LAYER = 1u << DML_ENT_TYPE_LYR;

// Each call of test_setter appends one "attribute=value" entry. SetUp clears the list after
// registering the setter.
std::vector<std::string> stored;

// Records the attribute and value and always reports success, ignoring its first argument.
int test_setter(int, const char *attr, const char *value)
{
    stored.push_back(std::string(attr) + "=" + value);
    return E_OK;
}

class StpFlow : public JobEditor
{
protected:
    int smt_top = -1, smt_bottom = -1;

    void SetUp() override
    {
        open_top(COPY, copy_pcb);
        // Index order matters: 0 left2right, 1 top2bottom, 2 right2left, 3 bottom2top. Stored
        // values and the expected turns refer to these indices.
        const std::vector<const char *> dirs = {"left2right", "top2bottom", "right2left", "bottom2top"};
        smt_top = define(edt()->stpid, ".smt_direction_top", DML_ATR_TYPE_OPT, STEP, dirs);
        smt_bottom = define(edt()->stpid, ".smt_direction_bottom", DML_ATR_TYPE_OPT, STEP, dirs);
        define(edt()->stpid, ".fs_direction_top", DML_ATR_TYPE_OPT, STEP, dirs);
        define(edt()->stpid, ".fs_direction_bottom", DML_ATR_TYPE_OPT, STEP, dirs);
        // With this setter registered, edt__stp_flow_store writes through test_setter instead of
        // the step's attributes.
        ASSERT_EQ(edt__stp_flow_set_attr_rtn(test_setter), E_OK);
        stored.clear();
    }
    edt_stp_flow_struc &flow() { return edt__stp_fill_state(edt_num)->flow; }
    QImage area_image()
    {
        // The old file is removed first, so a failed save gives a null image rather than an
        // earlier one.
        const std::string path = work() + "/tmp/fdp_view_da.xpm";
        fs::remove(path);
        EXPECT_EQ(gui__page_draw_save(flow().page, "fdp_view_da", path.c_str()), E_OK);
        return QImage(QString::fromStdString(path));
    }
    void choose(const char *name, int value)
    {
        // The page option is set first and the callback is then given the same value, as when a
        // user picks it.
        const int page = flow().page;
        ASSERT_EQ(gui__page_set_options(page, name, &value, 1), E_OK);
        gui_page_resp_struc r = option_resp({value});
        ASSERT_EQ(edt__stp_flow_option_cb(page, name, &r), E_OK);
    }
};

class StpCoupon : public JobEditor
{
protected:
    // The verification page. It stays -1 until make_page creates it, and TearDown destroys it only
    // when it exists.
    int pd = -1;
    int order_num = -1, type_num = -1;

    void SetUp() override
    {
        open_top(COPY, copy_pcb);
        const int id = edt()->stpid;
        type_num = define(id, ".se_coupon", DML_ATR_TYPE_OPT, STEP, {"any", "drill", "rout"});
        define(id, ".se_coupon_mode", DML_ATR_TYPE_OPT, STEP, {"auto", "manual"});
        order_num = define(id, ".se_coupon_order", DML_ATR_TYPE_INT, STEP);
        define(id, ".se_coupon_split_num", DML_ATR_TYPE_OPT, STEP, {"1", "2"});
        define(id, ".se_coupon_method", DML_ATR_TYPE_OPT, LAYER, {"none", "calc", "point"});
        define(id, ".se_coupon_dist_type", DML_ATR_TYPE_OPT, LAYER, {"edge", "centre"});
        for (const char *n : {".se_coupon_dist", ".se_coupon_min_size", ".se_coupon_max_size", ".se_coupon_slot_length",
                              ".se_coupon_slot_angle"})
            define(id, n, DML_ATR_TYPE_FLT, LAYER);
        define(id, ".se_coupon_min_hits", DML_ATR_TYPE_INT, LAYER);
        define(id, ".se_coupon_direct", DML_ATR_TYPE_OPT, LAYER, {"cw", "ccw"});
        make_page();
        edt_stp_fill_state_struc *st = edt__stp_fill_state(edt_num);
        // Three slots are allocated and reset, then the first is set to the test page, which the
        // coupon routines can find.
        st->se_verific_p = (int32_t *)GEN_CALLOC(3, (int)sizeof(int32_t));
        ASSERT_EQ(edt__stp_se_verific_reset(edt_num), E_OK);
        st->se_verific_p[0] = pd;
    }
    void TearDown() override
    {
        if (pd >= 0)
            gui__page_destroy(pd, 1);
        JobEditor::TearDown();
    }
    /* A verification page with the elements the coupon routines use. */
    void make_page()
    {
        // Static storage keeps the option lists, option structs and element arrays in place after
        // make_page returns. The type list has three entries, matching Any, Drill and Rout.
        static const char *types[] = {"Any", "Drill", "Rout"}, *two[] = {"A", "B"}, *methods[] = {"0", "1", "2"};
        static gui_page_opt_struc o3{0, 0, 0, 2, 0, 3, types, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
        static gui_page_opt_struc o2{0, 0, 0, 2, 0, 2, two, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
        static gui_page_opt_struc om{0, 0, 0, 2, 0, 3, methods, nullptr, nullptr, 0, {0, 0}, 0, {0, 0}, 0};
        static gui_page_textf_struc t{10, 1, nullptr, 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, 0, 0, 0, 0};
        auto e = [](unsigned type, const char *name, void *ext) {
            // Every element gets the same colour and font, with its name as its label.
            return gui__util_elem(type, name, 608585, "cbr12", name, 0, -1, -1, -1, -1, nullptr, 0, ext);
        };
        // Each element array ends with an empty entry. Forms nest through their children:
        // calc_params_form holds method_params_form, which holds point_method_params_form.
        static gui_page_e_struc point_kids[3], method_kids[8], rout_kids[3], calc_kids[4], mode_kids[2], elems[10];
        point_kids[0] = e(GUI_PAGE_E_TEXTF, "xp", &t);
        point_kids[1] = e(GUI_PAGE_E_TEXTF, "yp", &t);
        point_kids[2] = {};
        method_kids[0] = e(GUI_PAGE_E_OPTION, "dist_t", &o2);
        method_kids[1] = e(GUI_PAGE_E_TEXTF, "dist", &t);
        method_kids[2] = e(GUI_PAGE_E_TEXTF, "min_hits", &t);
        method_kids[3] = e(GUI_PAGE_E_TEXTF, "min_size", &t);
        method_kids[4] = e(GUI_PAGE_E_TEXTF, "max_size", &t);
        method_kids[5] = e(GUI_PAGE_E_OPTION, "direct", &o2);
        method_kids[6] = e(GUI_PAGE_E_FORM, "point_method_params_form", point_kids);
        method_kids[7] = {};
        rout_kids[0] = e(GUI_PAGE_E_TEXTF, "slot_len", &t);
        rout_kids[1] = e(GUI_PAGE_E_TEXTF, "slot_ang", &t);
        rout_kids[2] = {};
        calc_kids[0] = e(GUI_PAGE_E_OPTION, "method", &om);
        calc_kids[1] = e(GUI_PAGE_E_FORM, "method_params_form", method_kids);
        calc_kids[2] = e(GUI_PAGE_E_FORM, "rout_params_form", rout_kids);
        calc_kids[3] = {};
        mode_kids[0] = e(GUI_PAGE_E_OPTION, "mode", &o2);
        mode_kids[1] = {};
        elems[0] = e(GUI_PAGE_E_TEXTF, "step", &t);
        elems[1] = e(GUI_PAGE_E_BUTTON, "step_sel", nullptr);
        elems[2] = e(GUI_PAGE_E_OPTION, "type", &o3);
        elems[3] = e(GUI_PAGE_E_FORM, "mode_form", mode_kids);
        elems[4] = e(GUI_PAGE_E_TEXTF, "order", &t);
        elems[5] = e(GUI_PAGE_E_OPTION, "split", &o2);
        elems[6] = e(GUI_PAGE_E_TEXTF, "layer", &t);
        elems[7] = e(GUI_PAGE_E_FORM, "calc_params_form", calc_kids);
        elems[8] = {};
        static gui_page_struc page{};
        page.bg = 608585;
        ASSERT_EQ(gui__page_create_dialog("Verification", 0, edt()->page, "menubar", 0, 0, 0, 0, 1, &page, elems, &pd,
                                          nullptr, nullptr, 0),
                  E_OK);
    }
    int option(const char *name)
    {
        // v stays -1 if the page returns no option.
        int v = -1;
        EXPECT_EQ(gui__page_get_option(pd, name, &v), E_OK);
        return v;
    }
};

} // namespace stp_flow_fx

using namespace stp_flow_fx;

TEST_F(StpFlow, the_stored_direction_shows_as_turns_and_mirror_of_the_process)
{
    // Bottom is left2right (0) and top is top2bottom (1). The popup opens on SMT Top, so it shows
    // top's value.
    set_opt(edt()->stpid, smt_bottom, 0);
    set_opt(edt()->stpid, smt_top, 1);
    ASSERT_EQ(edt__stp_flow_popup(edt_num), E_OK);
    ASSERT_GE(flow().page, 0);
    EXPECT_EQ(flow().rotation, 3) << "SMT Top, Right: top2bottom is three quarter turns";
    EXPECT_EQ(flow().mirror, 0);
    // Choosing option 1 switches the view to the bottom, mirrored, and shows bottom's stored
    // value. The line direction then changes the turns but not the stored value.
    choose("fdp_process_opt", 1);
    EXPECT_EQ(text_of("fdp_view_label", flow().page), " View from Bottom ");
    EXPECT_EQ(flow().rotation, 2) << "SMT Bottom, Right: left2right";
    EXPECT_EQ(flow().mirror, 1);
    choose("fdp_line_direction_opt", 1);
    EXPECT_EQ(text_of("fdp_line_direction_label", flow().page), " <-- Line Direction <-- ");
    EXPECT_EQ(flow().rotation, 0) << "SMT Bottom, Left: left2right";
    EXPECT_GE(flow().da_gd, 0);
    EXPECT_EQ(edt__gdisp_draw_selected(edt_num), E_OK) << "the view is redrawn with the selection";
    /* the step is drawn, and a quarter turn draws it otherwise */
    const QImage before = area_image();
    ASSERT_FALSE(before.isNull());
    // The top-left pixel is taken as background. Any other pixel counts as drawn.
    const QRgb bg = before.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < before.height(); y++)
        for (int x = 0; x < before.width(); x++)
            drawn += before.pixel(x, y) != bg;
    EXPECT_GT(drawn, 0);
    // After a turn the saved image must differ from the one before.
    ASSERT_EQ(edt__stp_flow_rotate(edt_num, 2), E_OK);
    EXPECT_NE(area_image(), before);
}

TEST_F(StpFlow, rotate_left_turns_the_other_way_on_a_mirrored_view)
{
    ASSERT_EQ(edt__stp_flow_popup(edt_num), E_OK);
    const struct {
        int mirror, button, from, to;
    } cases[] = {{0, 1, 0, 3}, {1, 1, 0, 1}, {0, 2, 3, 0}, {1, 2, 0, 3}, {1, 0, 2, 0}};
    for (const auto &c : cases) {
        flow().mirror = c.mirror;
        flow().rotation = c.from;
        ASSERT_EQ(edt__stp_flow_rotate(edt_num, c.button), E_OK);
        EXPECT_EQ(flow().rotation, c.to) << c.mirror << " " << c.button;
    }
}

TEST_F(StpFlow, each_turn_stores_the_tables_value_through_the_setter)
{
    ASSERT_EQ(edt__stp_flow_popup(edt_num), E_OK);
    // Process option 1 stores into .smt_direction_bottom. The four stores cover every turn, in
    // order 0 to 3.
    choose("fdp_process_opt", 1);
    for (int r = 0; r < 4; r++) {
        flow().rotation = r;
        ASSERT_EQ(edt__stp_flow_store(flow().page), E_OK);
    }
    // Process option 3 with line direction 1 stores turn 1 into .fs_direction_top, as the last
    // expected entry shows.
    choose("fdp_process_opt", 3);
    choose("fdp_line_direction_opt", 1);
    flow().rotation = 1;
    ASSERT_EQ(edt__stp_flow_store(flow().page), E_OK);
    const std::vector<std::string> want = {".smt_direction_bottom=right2left", ".smt_direction_bottom=top2bottom",
                                           ".smt_direction_bottom=left2right", ".smt_direction_bottom=bottom2top",
                                           ".fs_direction_top=top2bottom"};
    EXPECT_EQ(stored, want);
}

TEST_F(StpCoupon, an_order_of_zero_shows_as_zero_and_reads_back_as_one)
{
    // Drill coupon with order 0. The page should show 0 as stored.
    set_opt(edt()->stpid, type_num, 1);
    set_int(edt()->stpid, order_num, 0);
    ASSERT_EQ(edt__stp_coupon_show(edt_num, pd, "pcb"), E_OK);
    EXPECT_EQ(field_text(pd, "order"), "0");
    EXPECT_EQ(option("type"), 1);
    const struct {
        const char *text;
        int order;
    } cases[] = {{"0", 1}, {"7", 7}, {"100", 100}, {"101", 1}, {"x", 1}, {" 12 ", 12}};
    for (const auto &c : cases) {
        ASSERT_EQ(gui__page_set_text(pd, "order", c.text), E_OK);
        int type = -1, mode = -1, split = -1, order = -1;
        ASSERT_EQ(edt__stp_coupon_read_step_params(edt_num, pd, &type, &mode, &split, &order), E_OK);
        EXPECT_EQ(order, c.order) << c.text;
        EXPECT_EQ(type, 1);
    }
}

TEST_F(StpCoupon, the_layer_must_suit_the_coupon_type)
{
    const struct {
        const char *step;
        int type;
        const char *layer;
        int status;
        const char *text;
    } cases[] = {
        {"pcb", 2, "drill", EDT_STP_STATUS_COUPON_ROUT, "Layer name: 'drill'"},
        {"pcb", 1, "drill", E_OK, nullptr},
        {"pcb", 0, "drill", E_OK, nullptr},
        {"pcb", 0, "top", EDT_STP_STATUS_COUPON_ANY, "Layer name: 'top'"},
        {"pcb", 1, "top", EDT_STP_STATUS_COUPON_DRILL, "Layer name: 'top'"},
        {"pcb", 1, "", EDT_STP_STATUS_NO_LYR_NAME, nullptr},
        {"", 1, "drill", EDT_STP_STATUS_NO_STEP_NAME, nullptr},
        {"nosuch", 1, "drill", EDT_STP_STATUS_NO_STEP, "Step name: 'nosuch'"},
        {"pcb", 1, "nosuch", EDT_STP_STATUS_NO_LYR, "Layer name: 'nosuch'"},
    };
    for (const auto &c : cases) {
        // Each case sets the step text and coupon type on the page before the check, because the
        // check reads them from the page.
        ASSERT_EQ(gui__page_set_text(pd, "step", c.step), E_OK);
        int type = c.type;
        ASSERT_EQ(gui__page_set_options(pd, "type", &type, 1), E_OK);
        // lyrid starts at 0, not NULL_DID, so the last check proves the routine writes NULL_DID on
        // every refusal.
        int lyrid = 0, status = -1;
        ASSERT_EQ(edt__stp_coupon_check(edt_num, pd, c.layer, &lyrid, &status), E_OK);
        EXPECT_EQ(status, c.status) << c.type << " " << c.layer;
        if (c.text) {
            // The refusal text is kept under the refusal's own status.
            EXPECT_STREQ(gen__err_ext_get(c.status), c.text);
        }
        EXPECT_EQ(lyrid != NULL_DID, c.status == E_OK);
    }
    /* a refused layer shows method 0 with the name only */
    ASSERT_EQ(gui__page_set_text(pd, "step", "pcb"), E_OK);
    // Rout with the drill layer is refused, so the layer is shown with method 0 and only its name.
    int rout = 2;
    ASSERT_EQ(gui__page_set_options(pd, "type", &rout, 1), E_OK);
    ASSERT_EQ(edt__stp_coupon_show_layer(edt_num, "drill"), E_OK);
    EXPECT_EQ(option("method"), 0);
    EXPECT_EQ(field_text(pd, "layer"), "drill");
}
