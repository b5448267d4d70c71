/* Layer registration in a real editor window on a fresh copy of the sample
 * job, against a reference layer of six round pads: the worker and what it
 * keeps, the Registration Report and Reference Registration popups (under
 * the Register Layers popup of a test-only command table), and the manual
 * registration worker that register_manual calls. */
#include "edt_lyr_job_fixture.h"

#include "../dml/dml_f_records.h"

#include <QListWidget>

using namespace edt_lyr_fx;

namespace
{

const std::vector<mat_point_struc> ref_points = {
    {0, 0}, {1016000, 0}, {2540000, 254000}, {508000, 1778000}, {3048000, 2032000}, {1524000, 3048000},
};

bool same(const std::vector<mat_point_struc> &a, const std::vector<mat_point_struc> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

int manual_runs = 0;

/* register_manual as a handler of the full system would run it: the
 * fields back into a transform for the worker. */
int h_manual(int cnum, int group)
{
    manual_runs++;
    char *layers = nullptr;
    int x = 0, y = 0, dx = 0, dy = 0, angle = 0, mirror = 1;
    int status = jox__comm_get_args_cnum(group, cnum, 7, "layers", JOX_ARG_TEXT, &layers, "x_anchor", JOX_ARG_X, &x,
                                         "y_anchor", JOX_ARG_Y, &y, "x_off", JOX_ARG_SIZE, &dx, "y_off",
                                         JOX_ARG_SIZE, &dy, "angle", JOX_ARG_OPTION, &angle, "mirror",
                                         JOX_ARG_OPTION, &mirror);
    mat_trans_struc t{};
    t.origin = {x, y};
    t.offset = {dx, dy};
    t.angle = angle;
    t.mirror = mirror == 0;
    t.cos_angle = 1.0;
    if (status == E_OK)
        status = edt__lyr_register_manual(group, layers ? layers : "", &t);
    if (layers)
        GEN_FREE(layers);
    return status;
}

int h_nothing(int, int)
{
    return E_OK;
}

const char *mode_opts[] = {"affected_layers", "layer_name"};
const char *angle_opts[] = {"0", "90", "180", "270"};
const char *reg_yes_no[] = {"yes", "no"};
gen_line_field_struc reg_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "reference_layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_REAL, .name = "tolerance", .def = "1.5", .min_val = 0, .max_val = 1e6},
    {.type = GEN_LINE_OPTION, .name = "reg_mode", .def = "affected_layers", .opts = mode_opts, .num_opts = 2},
    {.type = GEN_LINE_TEXT, .name = "register_layer", .def = "", .max_text_len = 200},
};
gen_line_field_struc manual_fields[] = {
    {.type = GEN_LINE_TEXT, .name = "layers", .def = "", .max_text_len = 2000},
    {.type = GEN_LINE_REAL, .name = "x_anchor", .def = "0", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_REAL, .name = "y_anchor", .def = "0", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_REAL, .name = "x_off", .def = "0", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_REAL, .name = "y_off", .def = "0", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_OPTION, .name = "angle", .def = "0", .opts = angle_opts, .num_opts = 4},
    {.type = GEN_LINE_OPTION, .name = "mirror", .def = "no", .opts = reg_yes_no, .num_opts = 2},
};
gen_line_comm_struc reg_comms[] = {
    {.name = "register_layers", .rtn = h_nothing, .fields = reg_fields, .num_fields = 4, .view_ok = 1},
    {.name = "register_manual", .rtn = h_manual, .fields = manual_fields, .num_fields = 7, .view_ok = 1},
};

class LyrReg : public LyrJob
{
protected:
    const int tol = 25400;
    int ref = NULL_DID, shifted = NULL_DID, nopads = NULL_DID, other = NULL_DID;

    int new_layer(const char *name)
    {
        int exists = 0, id = NULL_DID;
        EXPECT_EQ(dml__data_lyr_add(stp, name, nullptr, 0, &exists, &id), E_OK);
        dml_table[id].is_read = 1;
        EXPECT_EQ(edt__lyr_add(edt_num, id, 1), E_OK);
        return id;
    }
    void pads(int lyrid, int dx, int dy)
    {
        for (const mat_point_struc &p : ref_points) {
            dml_f_struc f = ftr_pad(p.x + dx, p.y + dy, 50800);
            int ind = -1;
            ASSERT_EQ(dml__f_add(lyrid, &f, &ind, 0), E_OK);
        }
        ASSERT_EQ(dml__f_lyr_calc_limits(lyrid), E_OK);
    }
    std::vector<mat_point_struc> centres(int lyrid)
    {
        std::vector<mat_point_struc> v;
        for (const dml_f_struc &f : live(lyrid))
            if (F_TYPE(&f) == DML_F_TYPE_PAD)
                v.push_back({f.f.pad.x, f.f.pad.y});
        return v;
    }
    void SetUp() override
    {
        LyrJob::SetUp();
        ref = new_layer("ref");
        pads(ref, 0, 0);
        shifted = new_layer("shifted");
        pads(shifted, 127000, -254000);
        other = new_layer("other");
        pads(other, 127000, -254000);
        nopads = new_layer("nopads");
        append(lyr("bot"), nopads, 0);
        /* the reference is the work layer, which is always affected */
        ASSERT_EQ(run_edt("display_layer,name=ref,display=yes,number=2"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=ref"), E_OK);
        for (int i = 0; i < edt()->num_lyrs; i++)
            ASSERT_EQ(edt__lyr_set_affected(edt_num, edt()->lyrs[i].lyrid, 0, 0), E_OK);
        for (int id : {shifted, nopads})
            ASSERT_EQ(edt__lyr_set_affected(edt_num, id, 1, 0), E_OK);
    }
    void TearDown() override
    {
        gen__line_unregister(edt_num);
        LyrJob::TearDown();
    }
    /* The Register Layers popup, its two sub-popups made under it. */
    void with_popup()
    {
        ASSERT_EQ(gen__line_register(reg_comms, 2, edt_num), E_OK);
        ASSERT_EQ(edt__lyr_register_popup(edt_num, ref), E_OK);
        settle();
    }
    /* The items a list element shows. */
    std::vector<std::string> items(int page, const char *name)
    {
        std::vector<std::string> out;
        QWidget *w = widget(name, page);
        QListWidget *l = w ? qobject_cast<QListWidget *>(w) : nullptr;
        if (w && !l)
            l = w->findChild<QListWidget *>();
        EXPECT_NE(l, nullptr) << name;
        for (int i = 0; l && i < l->count(); i++)
            out.push_back(l->item(i)->text().toStdString());
        return out;
    }
};

/* The reference among the affected layers is already registered, a
 * shifted copy is moved back exactly, a layer without pads stays; the
 * report and the reference list show them. */
TEST_F(LyrReg, registration_moves_the_shifted_layer_and_reports_each_kind)
{
    with_popup();
    ASSERT_EQ(edt__lyr_register(edt_num, "ref", 0, "", tol), E_OK);
    ASSERT_EQ(edt()->num_reg, 3);
    EXPECT_TRUE(same(centres(shifted), centres(ref))) << "moved back onto the reference";
    const int report = edt()->reg_report_pd, manual = edt()->reg_manual_pd;
    ASSERT_GE(report, 0);
    EXPECT_EQ(items(report, "list1"), std::vector<std::string>{"ref"});
    EXPECT_EQ(items(report, "list2"), std::vector<std::string>{"shifted"});
    EXPECT_EQ(items(report, "list3"), std::vector<std::string>{"nopads"});
    ASSERT_EQ(edt__lyr_reg_manual_show(edt_num), E_OK);
    ASSERT_GE(edt()->reg_manual_pd, 0);
    EXPECT_EQ(items(edt()->reg_manual_pd, "list"), std::vector<std::string>{"nopads"});
    (void)manual;

    /* the registration is one undo step */
    ASSERT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_EQ(centres(shifted)[0].x, 127000);

    /* a name chosen in a report list is shown in the last display slot */
    gui_page_resp_struc r{};
    char *texts[1] = {(char *)"nopads"};
    r.r.list.num = 1;
    r.r.list.texts = texts;
    ASSERT_EQ(edt__lyr_reg_report_select(report, "list3", &r), E_OK);
    EXPECT_EQ(edt()->disp_lyr[edt()->max_disp_lyrs - 1], nopads);
}

/* The reference alone stores nothing; a missing reference or layer is
 * refused before any undo step opens. */
TEST_F(LyrReg, registration_edges_keep_what_was_stored)
{
    const int undo_before = newest_undo();
    EXPECT_EQ(edt__lyr_register(edt_num, "ref", 1, "ref", tol), E_OK);
    EXPECT_EQ(edt()->num_reg, 0);
    EXPECT_EQ(edt()->reg, nullptr);
    EXPECT_EQ(edt__lyr_register(edt_num, "nosuch", 1, "shifted", tol), EDT_LYR_STATUS_NO_LYR);
    EXPECT_EQ(edt__lyr_register(edt_num, "ref", 1, "nosuch", tol), EDT_LYR_STATUS_NO_LYR);
    EXPECT_EQ(edt__lyr_register(edt_num, "ref", 7, "", tol), EDT_LYR_STATUS_ARG);
    EXPECT_EQ(newest_undo(), undo_before) << "no undo step for a refused registration";
}

/* Reference registration: the chosen layers move by exactly the transform
 * the reference layer got; a reference that did not move: 131025; nothing
 * chosen: 131024. */
TEST_F(LyrReg, reference_registration_moves_by_the_reference_transform)
{
    with_popup();
    edt()->ochk = &ochk;
    ASSERT_EQ(edt__lyr_register(edt_num, "ref", 1, "shifted", tol), E_OK);
    ASSERT_EQ(edt()->num_reg, 1);
    ASSERT_TRUE(edt()->reg[0].transformed);
    ASSERT_EQ(edt__lyr_reg_manual_show(edt_num), E_OK);
    const int page = edt()->reg_manual_pd;
    ASSERT_GE(page, 0);

    gui_page_resp_struc ok{};
    ASSERT_EQ(gui__page_set_text(page, "ref", "  "), E_OK);
    EXPECT_EQ(edt__lyr_reg_manual_ok(page, "screen_ok", &ok), EDT_LYR_STATUS_NO_LYR);
    ASSERT_EQ(gui__page_set_text(page, "ref", "ref"), E_OK);
    EXPECT_EQ(edt__lyr_reg_manual_ok(page, "screen_ok", &ok), EDT_LYR_STATUS_NOT_MOVED)
        << "the reference is not among the records";
    ASSERT_EQ(edt__lyr_reg_manual_ref_choice(edt_num, "shifted"), E_OK);
    EXPECT_EQ(field_text(page, "ref"), "shifted");
    EXPECT_EQ(edt__lyr_reg_manual_ok(page, "screen_ok", &ok), EDT_LYR_STATUS_NONE_CHOSEN);
    EXPECT_EQ(manual_runs, 0);

    /* "other" was not part of the registration: offer it and choose it */
    const char *offered[] = {"other"};
    ASSERT_EQ(gui__page_list_set_items(page, "list", offered, nullptr, 1), E_OK);
    ASSERT_EQ(gui__page_list_select_pos(page, "list", 0, 1), E_OK);
    ok.client_data = 1;
    ASSERT_EQ(edt__lyr_reg_manual_ok(page, "screen_apply", &ok), E_OK);
    EXPECT_EQ(manual_runs, 1);
    EXPECT_TRUE(same(centres(other), centres(ref))) << "moved exactly as the reference layer";
    EXPECT_TRUE(shown(page)) << "Apply keeps the page";
}

/* The manual worker: an identity returns 0 before any other test; without
 * the online-check record 131001; a component layer or a missing one
 * moves nothing. */
TEST_F(LyrReg, the_manual_worker_checks_before_it_moves)
{
    mat_trans_struc id{};
    id.cos_angle = 1.0;
    EXPECT_EQ(edt__lyr_register_manual(edt_num, "nosuch", &id), E_OK) << "identity first";
    mat_trans_struc t{};
    t.offset = {-127000, 254000};
    t.cos_angle = 1.0;
    EXPECT_EQ(edt__lyr_register_manual(edt_num, "other", &t), EDT_LYR_STATUS_ARG) << "no online-check record";
    edt()->ochk = &ochk;
    const auto before = centres(other);
    EXPECT_EQ(edt__lyr_register_manual(edt_num, "other;comp_+_top", &t), EDT_LYR_STATUS_COMP_LYR);
    EXPECT_EQ(edt__lyr_register_manual(edt_num, "other;nosuch", &t), EDT_LYR_STATUS_NO_LYR);
    EXPECT_EQ(ext_text(EDT_LYR_STATUS_NO_LYR), "Layer : nosuch");
    EXPECT_TRUE(same(centres(other), before));
    ASSERT_EQ(edt__lyr_register_manual(edt_num, "other", &t), E_OK);
    EXPECT_TRUE(same(centres(other), centres(ref)));
    ASSERT_EQ(edt__data_undo(edt_num), E_OK);
    EXPECT_TRUE(same(centres(other), before)) << "one undo step";
}

} // namespace
