/* Clipping layers by an area in a real editor window, on a fresh copy of the
 * sample job per test whose doc layer holds three features: a pad inside
 * the box from (0.5, 0.5) to (1.5, 1.5) inch, a pad outside it and a line
 * crossing its right side. The commands go through a test-only command
 * table (the viewer registers none of them); the area is drawn through the
 * editor's graphic input in mouse state 114, and the Clip Area Popup's
 * outline and preview are read off the pixels of "main_da". */
#include "edt_view_fixture.h"


#include "dml/dml_f_records.h"
#include "edt_win_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <string>
#include <vector>

using namespace edt_fx;

namespace
{

/* The commands run, one word each with their points. */
std::vector<std::string> runs;
// Questions the editor asked through clip_question, in the order it asked them; SetUp clears it
// before each test.
std::vector<std::string> clip_asked;
// Answers waiting to be handed out, front first; once the queue is empty every further question is
// answered 1.
std::vector<int> clip_answers;

// Installed by SetUp through edt__lyr_set_question_rtn, so it replaces the interactive question
// during a test. It records the text and answers with the next queued value, or 1 when none is
// queued, and always returns E_OK. For example, with clip_answers = {0} the first question gets 0
// and any later one gets 1.
int clip_question(int, const char *question, int *ok_p)
{
    clip_asked.push_back(question);
    *ok_p = 1;
    if (!clip_answers.empty()) {
        *ok_p = clip_answers.front();
        clip_answers.erase(clip_answers.begin());
    }
    return E_OK;
}

// Records "strt" so tests can check the order of commands, then hands the group on to the editor's
// start routine.
int h_strt(int, int group)
{
    runs.push_back("strt");
    return edt__lyr_clip_area_strt(group);
}

// The entry records the integer x and y as they were parsed. The apply test compares them with
// std::to_string(in(...)) of the clicked inches.
int h_xy(int cnum, int group)
{
    int x = 0, y = 0;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 2, "x", JOX_ARG_X, &x, "y", JOX_ARG_Y, &y));
    runs.push_back("xy " + std::to_string(x) + " " + std::to_string(y));
    return edt__lyr_clip_area_xy(group, x, y);
}

int h_end(int cnum, int group)
{
    // cut starts at 1, the index of "no". The editor receives cut == 0, so contour_cut=yes (index
    // 0) means true, and the default "no" means false.
    int layers_mode = 0, area = 0, area_type = 0, inout = 0, cut = 1, margin = 0;
    char *layer = nullptr;
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 7, "layers_mode", JOX_ARG_OPTION, &layers_mode, "layer",
                                      JOX_ARG_TEXT, &layer, "area", JOX_ARG_OPTION, &area, "area_type",
                                      JOX_ARG_OPTION, &area_type, "inout", JOX_ARG_OPTION, &inout, "contour_cut",
                                      JOX_ARG_OPTION, &cut, "margin", JOX_ARG_SIZE, &margin));
    // An absent layer field is recorded as "end " followed by nothing. The editor is given "" in
    // that case, never a null pointer.
    runs.push_back("end " + std::string(layer ? layer : ""));
    const int status =
        edt__lyr_clip_area_end(group, layers_mode, layer ? layer : "", area, area_type, inout, cut == 0, margin);
    // The parsed text is freed only when it was set, and only after the end call has used it.
    if (layer)
        GEN_FREE(layer);
    return status;
}

// Each handler receives the index of the chosen option, not its text. For example, inout=outside
// arrives as 1 and area_type=polygon arrives as 1.
const char *layers_opts[] = {"affected_layers", "layer_name"};
const char *area_opts[] = {"manual", "profile"};
const char *clip_type_opts[] = {"rectangle", "polygon"};
const char *inout_opts[] = {"inside", "outside"};
const char *clip_yes_no[] = {"yes", "no"};
gen_line_field_struc xy_fields[] = {
    {.type = GEN_LINE_REAL_DIST, .name = "x", .def = "0", .min_val = -100, .max_val = 100},
    {.type = GEN_LINE_REAL_DIST, .name = "y", .def = "0", .min_val = -100, .max_val = 100},
};
// There are seven fields, matching the count of 7 in h_end's argument parse. A bare clip_area_end
// takes every default listed here.
gen_line_field_struc end_fields[] = {
    {.type = GEN_LINE_OPTION, .name = "layers_mode", .def = "affected_layers", .opts = layers_opts, .num_opts = 2},
    {.type = GEN_LINE_TEXT, .name = "layer", .def = "", .max_text_len = 200},
    {.type = GEN_LINE_OPTION, .name = "area", .def = "manual", .opts = area_opts, .num_opts = 2},
    {.type = GEN_LINE_OPTION, .name = "area_type", .def = "rectangle", .opts = clip_type_opts, .num_opts = 2},
    {.type = GEN_LINE_OPTION, .name = "inout", .def = "inside", .opts = inout_opts, .num_opts = 2},
    {.type = GEN_LINE_OPTION, .name = "contour_cut", .def = "no", .opts = clip_yes_no, .num_opts = 2},
    {.type = GEN_LINE_REAL_DIST, .name = "margin", .def = "0", .min_val = 0, .max_val = 100},
};
// SetUp registers these three entries against edt_num. The count it passes, 3, has to match the
// size of this table.
gen_line_comm_struc clip_comms[] = {
    {.name = "clip_area_strt", .rtn = h_strt, .view_ok = 1},
    {.name = "clip_area_xy", .rtn = h_xy, .fields = xy_fields, .num_fields = 2, .view_ok = 1},
    {.name = "clip_area_end", .rtn = h_end, .fields = end_fields, .num_fields = 7, .view_ok = 1},
};

/* A clock for the progress display that cancels its dialog, as a user
 * would, once it shows the second layer being clipped. */
std::vector<std::string> titles;
std::string seen;
// Serves as the progress clock. Each call advances a static time by 10 and scans the visible
// progress dialogs. Every label it sees is logged into seen for failure messages. Only labels
// containing "Clipping layer - " are counted, and the dialog is cancelled when the second distinct
// one appears.
double cancel_on_second()
{
    // The value is static, so time keeps rising across calls and across tests.
    static double t = 0;
    t += 10;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *p = qobject_cast<QProgressDialog *>(w);
        if (!p || !p->isVisible())
            continue;
        const std::string label = p->windowTitle().toStdString() + ":" + p->labelText().toStdString();
        seen += label + "|";
        if (label.find("Clipping layer - ") == std::string::npos)
            continue;
        // A label is appended only when it differs from the last one kept. titles therefore counts
        // changes of layer, not clock calls; the same layer seen over several ticks still counts
        // once.
        if (titles.empty() || titles.back() != label)
            titles.push_back(label);
        if (titles.size() == 2)
            p->cancel();
    }
    return t;
}

std::string clip_job_name;

// Copies the sample demo job into the work folder under a new name on each call (lyrclip1,
// lyrclip2, ...), so no test sees another test's edits. It registers and opens that job and
// returns the id of its step "pcb". Output on stderr from the add and the open is captured and
// dropped.
int fresh_clip_pcb()
{
    static int count = 0;
    clip_job_name = "lyrclip" + std::to_string(++count);
    const std::string dir = work() + "/" + clip_job_name;
    fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", dir, fs::copy_options::recursive);
    testing::internal::CaptureStderr();
    EXPECT_EQ(csn__fwutil_job_add(dir.c_str(), clip_job_name.c_str()), E_OK);
    int jobid = NULL_DID, stp = NULL_DID;
    EXPECT_EQ(jox__db_open_job(clip_job_name.c_str(), &jobid), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(jox__db_get_entity_id(jobid, "pcb", DML_ENT_TYPE_STP, 0, &stp), E_OK);
    return stp;
}

/* A live feature as its type and limits. */
struct Feat {
    int type;
    mat_limits_struc box;
};

class Clip : public Editor
{
protected:
    // stp is the step of the fresh job, and gd is the graphic descriptor of main_da, which pix and
    // press use for coordinates.
    int stp = NULL_DID, gd = -1;
    // Tests that expect a clip to run point edt()->ochk at this record. The refusal test shows
    // that without it clip_area_end returns EDT_LYR_STATUS_ARG.
    edt_ochk_struc ochk{};

    // The order matters. The editor's index, edt_num, has to be found before the display commands
    // run and before the command table is registered against it. The globals are reset before
    // fill_doc writes the three features.
    void SetUp() override
    {
        start_viewer(&JOB, &PCB);
        stp = fresh_clip_pcb();
        ASSERT_NE(stp, NULL_DID);
        ASSERT_EQ(run_line("open_entity,job=" + clip_job_name + ",type=step,name=pcb"), E_OK);
        ASSERT_EQ(edt__data_find_stp(stp, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
        gd = edt()->main_da[0].gd;
        ASSERT_GE(gd, 0);
        ASSERT_EQ(run_edt("display_layer,name=doc,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=doc"), E_OK);
        // This zoom shows 0 to 3 inches on both axes. It puts every feature in view and leaves the
        // corners at (5,5) and (6,6) off the display.
        ASSERT_EQ(run_edt("zoom_area,x1=0,y1=0,x2=3,y2=3"), E_OK);
        runs.clear();
        clip_asked.clear();
        clip_answers.clear();
        titles.clear();
        // Without this step, questions would go to jox__edt_question, which TearDown puts back
        // afterwards.
        ASSERT_EQ(edt__lyr_set_question_rtn(clip_question), E_OK);
        ASSERT_EQ(gen__line_register(clip_comms, 3, edt_num), E_OK);
        ASSERT_NO_FATAL_FAILURE(fill_doc());
        settle();
    }
    void TearDown() override
    {
        // Restoring the question routine and dropping to mouse state 0 happens only while the
        // editor record still exists, so TearDown works after a failed SetUp too.
        edt__lyr_set_question_rtn(jox__edt_question);
        if (edt__data_rec(edt_num))
            edt__gdi_enter_mouse_state(edt_num, 0);
        Editor::TearDown();
    }
    // Returns NULL_DID when the step has no layer of that name.
    int lyr(const char *name)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stp, 0, &exists, &id), E_OK);
        return exists ? id : NULL_DID;
    }
    void add(int lyrid, dml_f_struc f)
    {
        int ind = -1;
        ASSERT_EQ(dml__f_add(lyrid, &f, &ind, nullptr), E_OK);
    }
    // The layer is read first and cleared, so each call leaves exactly three features. The pad at
    // (1,1) lies inside the box, the pad at (2.5,2.5) lies outside it, and the line from (1.2,0.8)
    // to (2.2,0.8) crosses the box's right side at x = 1.5.
    void fill_doc()
    {
        const int doc = lyr("doc");
        testing::internal::CaptureStderr();
        ASSERT_EQ(dml__f_lyr_read(doc, 0), E_OK);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(dml__f_lyr_clear(doc), E_OK);
        add(doc, ftr_pad(in(1.0), in(1.0), in(0.04)));
        add(doc, ftr_pad(in(2.5), in(2.5), in(0.04)));
        add(doc, ftr_line(in(1.2), in(0.8), in(2.2), in(0.8), in(0.01)));
    }
    // Reads the layer fresh and returns every feature not flagged as deleted, with its type and
    // limits.
    std::vector<Feat> feats(int lyrid)
    {
        std::vector<Feat> v;
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_lyr_read(lyrid, 0), E_OK);
        testing::internal::GetCapturedStderr();
        // dml_table is read directly, which only works because the layer was read just before.
        const dml_lyr_struc *l = dml_table[lyrid].ptr.lyr;
        for (int i = 0; i < l->num_f; i++) {
            const dml_f_struc *f = DML_LYR_F(l) + i;
            if (F_DELETE(f))
                continue;
            Feat e{F_TYPE(f), {}};
            EXPECT_EQ(dml__f_limits(f, &e.box), E_OK);
            v.push_back(e);
        }
        return v;
    }
    /* The types and limits of a layer as one text, to compare layers. */
    std::string snapshot(int lyrid)
    {
        std::string s;
        for (const Feat &f : feats(lyrid))
            s += std::to_string(f.type) + ":" + std::to_string(f.box.x_min) + "," + std::to_string(f.box.y_min) +
                 "," + std::to_string(f.box.x_max) + "," + std::to_string(f.box.y_max) + ";";
        return s;
    }
    /* Strt, the points (";"-joined commands), end with its fields. */
    int clip_box(const char *points, const char *end_fields)
    {
        int status = run_edt("clip_area_strt");
        std::string rest = points;
        while (status == E_OK && !rest.empty()) {
            const size_t semi = rest.find(';');
            status = run_edt(rest.substr(0, semi));
            // When there is no ';' left, the last piece was the whole remaining text, so the loop
            // ends.
            rest = semi == std::string::npos ? "" : rest.substr(semi + 1);
        }
        if (status == E_OK)
            status = run_edt(std::string("clip_area_end,") + end_fields);
        return status;
    }
    /* Graphic input. */
    int press(double x, double y, int clicks = 1, int button = 1)
    {
        // Points are given in inches and pass through in(). clicks=2 gives a double click.
        return edt__gdi_press(edt_num, gd, clicks, button, 0, in(x), in(y), nullptr);
    }
    int page()
    {
        return edt()->g.clip.page;
    }
    // Opens the popup on the doc layer and clicks option 1 of its "mode" choice before the drawing
    // buttons are used.
    int open_popup()
    {
        GEN_RAISE(edt__lyr_clip_popup(edt_num, lyr("doc")));
        choice(page(), "mode", 1)->click();
        settle();
        return E_OK;
    }
    // A nonzero client acts as Apply and zero acts as OK; the tests show the popup stays open with
    // either.
    int apply(int client)
    {
        gui_page_resp_struc r{};
        r.client_data = client;
        return edt__lyr_clip_apply(page(), client ? "apply" : "ok", &r);
    }
    // Settles first so drawing has happened, then reads main_da as RGB32 so pixel values compare
    // directly.
    QImage picture()
    {
        settle();
        return saved("main_da").convertToFormat(QImage::Format_RGB32);
    }
    QPoint pix(double x, double y)
    {
        int px = 0, py = 0;
        EXPECT_EQ(gui__x_world_to_win(gd, in(x), in(y), &px, &py), E_OK);
        return {px, py};
    }
    /* Whether two pictures differ within r pixels of a point. */
    static bool differ(const QImage &a, const QImage &b, QPoint p, int r = 2)
    {
        for (int y = p.y() - r; y <= p.y() + r; y++)
            for (int x = p.x() - r; x <= p.x() + r; x++)
                if (a.valid(x, y) && b.valid(x, y) && (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                    return true;
        return false;
    }
};

} // namespace

/* ---- the commands ---- */

/* Strt, two corners in any order, end: only the side asked for stays, the
 * crossing line cut at the box's right side. */
TEST_F(Clip, a_rectangle_keeps_only_the_side_asked_for_whatever_the_corner_order)
{
    // The same record serves all four cases.
    edt()->ochk = &ochk;
    const struct {
        const char *id;
        const char *corners;
        const char *inout;
    } cases[] = {
        {"lower left, upper right; inside", "clip_area_xy,x=0.5,y=0.5;clip_area_xy,x=1.5,y=1.5", "inside"},
        {"upper right, lower left; inside", "clip_area_xy,x=1.5,y=1.5;clip_area_xy,x=0.5,y=0.5", "inside"},
        {"lower right, upper left; outside", "clip_area_xy,x=1.5,y=0.5;clip_area_xy,x=0.5,y=1.5", "outside"},
        {"upper left, lower right; outside", "clip_area_xy,x=0.5,y=1.5;clip_area_xy,x=1.5,y=0.5", "outside"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The layer is refilled for each case because the previous case already clipped it.
        ASSERT_NO_FATAL_FAILURE(fill_doc());
        const bool inside = std::string(c.inout) == "inside";
        ASSERT_EQ(clip_box(c.corners, (std::string("layers_mode=layer_name,layer=doc,inout=") + c.inout).c_str()),
                  E_OK);
        const std::vector<Feat> got = feats(lyr("doc"));
        ASSERT_EQ(got.size(), 2u);
        int pads = 0, lines = 0;
        for (const Feat &f : got) {
            // Two units of slack allow for rounding where the line is cut.
            const int slack = 2; /* rounding of the cut ends */
            const bool in_box = f.box.x_min >= in(0.5) - slack && f.box.x_max <= in(1.5) + slack &&
                                f.box.y_min >= in(0.5) - slack && f.box.y_max <= in(1.5) + slack;
            // Outside the box, the pad at (2.5,2.5) has both minimums far past 1.5. The remaining
            // line part starts at the box's right side, so its x_min is near in(1.5).
            const bool apart = f.box.x_min >= in(1.5) - slack || f.box.y_min >= in(1.5) - slack;
            EXPECT_TRUE(inside ? in_box : apart) << f.type << " " << f.box.x_min << " " << f.box.x_max;
            pads += f.type == DML_F_TYPE_PAD;
            lines += f.type == DML_F_TYPE_LINE;
        }
        EXPECT_EQ(pads, 1);
        EXPECT_EQ(lines, 1) << "the crossing line keeps its part on that side";
    }
}

TEST_F(Clip, the_refusals_change_nothing)
{
    // Every case compares against this one snapshot, so each refusal must also leave the layer as
    // the previous refusal found it.
    const std::string before = snapshot(lyr("doc"));
    const struct {
        const char *id;
        bool ochk;
        const char *points;
        const char *end;
        int status;
        const char *ext;
    } cases[] = {
        {"no online-check record", false, "clip_area_xy,x=0.5,y=0.5;clip_area_xy,x=1.5,y=1.5",
         "layers_mode=layer_name,layer=doc", EDT_LYR_STATUS_ARG, nullptr},
        {"unknown layer", true, "clip_area_xy,x=0.5,y=0.5;clip_area_xy,x=1.5,y=1.5",
         "layers_mode=layer_name,layer=nosuch", EDT_LYR_STATUS_NO_LYR, "Layer - nosuch"},
        {"rectangle of one point", true, "clip_area_xy,x=0.5,y=0.5", "layers_mode=layer_name,layer=doc",
         EDT_LYR_STATUS_NO_AREA, nullptr},
        {"self-crossing polygon", true,
         "clip_area_xy,x=0.5,y=0.5;clip_area_xy,x=1.5,y=1.5;clip_area_xy,x=1.5,y=0.5;clip_area_xy,x=0.5,y=1.5;"
         "clip_area_xy,x=0.5,y=0.5",
         "layers_mode=layer_name,layer=doc,area_type=polygon", 44026, nullptr},
        {"polygon not closed", true,
         "clip_area_xy,x=0.5,y=0.5;clip_area_xy,x=1.5,y=0.5;clip_area_xy,x=1.5,y=1.5;clip_area_xy,x=0.5,y=1.5",
         "layers_mode=layer_name,layer=doc,area_type=polygon", 44026, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Only the first case runs without a record.
        edt()->ochk = c.ochk ? &ochk : nullptr;
        EXPECT_EQ(clip_box(c.points, c.end), c.status);
        // The extra error text is checked only where a case gives one; a null text is compared as
        // "".
        if (c.ext) {
            const char *t = gen__err_ext_get(c.status);
            EXPECT_STREQ(t ? t : "", c.ext);
        }
        EXPECT_EQ(snapshot(lyr("doc")), before);
    }
}

/* The profile as the area of a step that has none: 131021, nothing clipped. */
TEST_F(Clip, the_profile_area_of_a_step_without_profile_is_refused)
{
    const std::string before = snapshot(lyr("doc"));
    edt()->ochk = &ochk;
    // The step's profile is cleared through a reference and put back before the comparison, so
    // later code sees the step unchanged. The empty points string issues only strt and end.
    int &profile = dml_table[stp].ptr.stp->profile;
    const int kept = profile;
    profile = NULL_DID;
    EXPECT_EQ(clip_box("", "layers_mode=layer_name,layer=doc,area=profile"), EDT_LYR_STATUS_NO_AREA);
    profile = kept;
    EXPECT_EQ(snapshot(lyr("doc")), before);
}

/* The points stay after clip_area_end: a second one clips by the same area. */
TEST_F(Clip, a_second_end_without_new_points_clips_by_the_same_area_again)
{
    edt()->ochk = &ochk;
    ASSERT_EQ(clip_box("clip_area_xy,x=0.5,y=0.5;clip_area_xy,x=1.5,y=1.5", "layers_mode=layer_name,layer=doc"),
              E_OK);
    // After the first end, doc keeps the inner pad and the inner part of the line.
    ASSERT_EQ(feats(lyr("doc")).size(), 2u);
    // The pad at (2,2) lies outside the stored box, so a second end that reuses the same points
    // must remove it.
    add(lyr("doc"), ftr_pad(in(2.0), in(2.0), in(0.04)));
    ASSERT_EQ(feats(lyr("doc")).size(), 3u);
    // Every field of this bare end takes its default.
    ASSERT_EQ(run_edt("clip_area_end"), E_OK);
    const std::vector<Feat> got = feats(lyr("doc"));
    ASSERT_EQ(got.size(), 2u);
    for (const Feat &f : got)
        EXPECT_LE(f.box.x_max, in(1.5) + 2);
}

/* A cancel while the second of three layers is clipped gives back all three. */
TEST_F(Clip, a_cancel_on_the_second_of_three_layers_restores_all_three)
{
    edt()->ochk = &ochk;
    // All three layers are marked affected, and the test checks the affected list has exactly
    // them. The id array the list returns is freed.
    const int ids[] = {lyr("top"), lyr("bot"), lyr("doc")};
    for (int id : ids)
        ASSERT_EQ(edt__lyr_set_affected(edt_num, id, 1, 0), E_OK);
    dml_id_list_struc affected{};
    ASSERT_EQ(edt__lyr_affected_list(edt_num, 0, &affected), E_OK);
    ASSERT_EQ(affected.num_ids, 3);
    GEN_FREE(affected.ids);
    std::string before[3];
    for (int i = 0; i < 3; i++)
        before[i] = snapshot(ids[i]);
    // The first run clips without a cancel. Undo with -1 then gives back the starting state, so
    // both runs begin from the same snapshots.
    ASSERT_EQ(clip_box("clip_area_xy,x=0.5,y=0.5;clip_area_xy,x=1.5,y=1.5", "inout=outside"), E_OK)
        << "without a cancel every layer is clipped";
    int done = 0;
    ASSERT_EQ(dml__data_undo(edt_num, -1, nullptr, &done), E_OK);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(snapshot(ids[i]), before[i]) << i;

    seen.clear();
    ASSERT_EQ(gen__com_progress_set_clock(cancel_on_second), E_OK);
    // Resetting here mirrors the event loop; without it, progress state from earlier calls could
    // carry over.
    gen__com_progress_reset(0); /* as the event loop does before each user event */
    // Calls the editor directly with layers_mode 0 (affected layers), area 0 (manual), area_type 0
    // (rectangle), inout 1 (outside), no contour cut and margin 0, using the points the first run
    // left in place.
    const int status = edt__lyr_clip_area_end(edt_num, 0, "", 0, 0, 1, 0, 0);
    // The clock is removed and progress reset so the remaining tests use the normal clock.
    gen__com_progress_set_clock(nullptr);
    gen__com_progress_reset(0);
    EXPECT_EQ(status, EDT_LYR_STATUS_DECLINED);
    EXPECT_EQ(titles.size(), 2u) << "the progress reached the second layer: " << seen;
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(snapshot(ids[i]), before[i]) << i;
}

/* ---- the popup and mouse state 114 ---- */

TEST_F(Clip, ok_with_nothing_drawn_issues_no_command)
{
    // No area is drawn before apply.
    ASSERT_EQ(open_popup(), E_OK);
    testing::internal::CaptureStderr();
    // Both OK and preview refuse with EDT_LYR_STATUS_NOT_DRAWN. Their stderr output is captured
    // and dropped.
    EXPECT_EQ(apply(0), EDT_LYR_STATUS_NOT_DRAWN);
    EXPECT_EQ(edt__lyr_clip_preview_cb(page(), "preview", nullptr), EDT_LYR_STATUS_NOT_DRAWN);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(shown(page()));
}

TEST_F(Clip, a_rectangle_off_the_display_asks_and_no_changes_nothing)
{
    edt()->ochk = &ochk;
    ASSERT_EQ(open_popup(), E_OK);
    const std::string before = snapshot(lyr("doc"));
    button("rect", page())->click();
    // Clicking "rect" enters mouse state 114.
    ASSERT_EQ(edt()->mouse_state, 114);
    // Both corners lie beyond the 0 to 3 inch zoom of SetUp.
    ASSERT_EQ(press(5, 5), E_OK);
    ASSERT_EQ(press(6, 6), E_OK);
    ASSERT_EQ(edt()->g.clip.drawn, 1);
    EXPECT_NE(edt()->mouse_state, 114) << "the second corner ends the state";
    // Answering 0 declines the question, so apply returns E_OK without issuing any command.
    clip_answers = {0};
    EXPECT_EQ(apply(1), E_OK);
    ASSERT_EQ(clip_asked.size(), 1u);
    EXPECT_EQ(clip_asked[0], "The clip area is out of the display. Continue ?");
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(edt()->g.clip.drawn, 1) << "the area stays";
    EXPECT_EQ(edt()->g.clip.num_p, 2);
    EXPECT_EQ(snapshot(lyr("doc")), before);
    EXPECT_TRUE(shown(page()));
}

TEST_F(Clip, a_polygon_refuses_a_crossing_click_and_a_double_click_on_two_points)
{
    ASSERT_EQ(open_popup(), E_OK);
    button("poly", page())->click();
    ASSERT_EQ(edt()->mouse_state, 114);
    ASSERT_EQ(edt()->g.clip.area_type, 1);
    const int bells = edt__gdi_bells();
    // A single click gives two points: the click and the floating copy that follows the mouse.
    ASSERT_EQ(press(0.5, 0.5), E_OK);
    ASSERT_EQ(edt()->g.clip.num_p, 2) << "the point and its floating copy";
    // A double click on the only point rings once, forgets the area and leaves mouse state 114.
    ASSERT_EQ(press(0.5, 0.5, 2), E_OK);
    EXPECT_EQ(edt__gdi_bells() - bells, 1);
    EXPECT_EQ(edt()->g.clip.num_p, 0) << "forgotten";
    EXPECT_NE(edt()->mouse_state, 114);

    button("poly", page())->click();
    // Three clicks plus the floating copy give num_p = 4.
    for (auto p : {std::pair{0.5, 0.5}, {1.5, 1.5}, {1.5, 0.5}})
        ASSERT_EQ(press(p.first, p.second), E_OK);
    ASSERT_EQ(edt()->g.clip.num_p, 4);
    // The side from (1.5,0.5) to (0.5,1.5) would cross the first side, from (0.5,0.5) to
    // (1.5,1.5). The click rings, and the state stays so drawing can go on.
    ASSERT_EQ(press(0.5, 1.5), E_OK) << "this side would cross the first";
    EXPECT_EQ(edt__gdi_bells() - bells, 2);
    EXPECT_EQ(edt()->g.clip.num_p, 4) << "no point was added";
    EXPECT_EQ(edt()->mouse_state, 114);
}

/* Apply: strt, one xy per point with the closing copy, end; the area goes,
 * the popup stays; the layer is clipped by the polygon. */
TEST_F(Clip, apply_issues_the_commands_and_forgets_the_area)
{
    edt()->ochk = &ochk;
    ASSERT_EQ(open_popup(), E_OK);
    button("poly", page())->click();
    const double pts[][2] = {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
    for (const auto &p : pts)
        ASSERT_EQ(press(p[0], p[1]), E_OK);
    // A double click on the last corner closes the polygon by appending a copy of its first point.
    ASSERT_EQ(press(0.5, 1.5, 2), E_OK);
    ASSERT_EQ(edt()->g.clip.drawn, 1);
    const int num_p = edt()->g.clip.num_p;
    ASSERT_GE(num_p, 5);
    EXPECT_EQ(edt()->g.clip.p[num_p - 1].x, in(0.5));
    EXPECT_EQ(edt()->g.clip.p[num_p - 1].y, in(0.5)) << "closed on its first point";
    ASSERT_EQ(apply(1), E_OK);
    // The expected count is one strt, num_p xy entries including the closing copy, and one end:
    // for example 5 points give 7 entries.
    ASSERT_EQ(runs.size(), (size_t)num_p + 2);
    EXPECT_EQ(runs.front(), "strt");
    EXPECT_EQ(runs[1], "xy " + std::to_string(in(0.5)) + " " + std::to_string(in(0.5)));
    EXPECT_EQ(runs[(size_t)num_p], "xy " + std::to_string(in(0.5)) + " " + std::to_string(in(0.5)));
    // The layer name comes from the popup, which open_popup opened on doc.
    EXPECT_EQ(runs.back(), "end doc");
    EXPECT_EQ(edt()->g.clip.num_p, 0);
    EXPECT_EQ(edt()->g.clip.drawn, 0);
    EXPECT_TRUE(shown(page()));
    const std::vector<Feat> got = feats(lyr("doc"));
    ASSERT_EQ(got.size(), 2u);
    for (const Feat &f : got)
        EXPECT_LE(f.box.x_max, in(1.5) + 2);
}

/* The outline and the preview's features are highlighted in "main_da";
 * Cancel takes them away. */
TEST_F(Clip, the_outline_and_preview_show_until_cancel)
{
    ASSERT_EQ(open_popup(), E_OK);
    const QImage plain = picture();
    // In window pixels: side lies on the box's bottom edge, kept is the inner pad's centre, cut is
    // on the line beyond the box, and gone is the outer pad.
    const QPoint side = pix(1.0, 0.5), kept = pix(1.0, 1.0), cut = pix(2.0, 0.8), gone = pix(2.5, 2.5);
    button("rect", page())->click();
    ASSERT_EQ(press(0.5, 0.5), E_OK);
    ASSERT_EQ(press(1.5, 1.5), E_OK);
    const QImage outline = picture();
    EXPECT_TRUE(differ(outline, plain, side)) << "the outline's bottom side";
    EXPECT_FALSE(differ(outline, plain, kept)) << "no preview yet";

    ASSERT_EQ(edt__lyr_clip_preview_cb(page(), "preview", nullptr), E_OK);
    const QImage preview = picture();
    // r=0 checks only the pad's centre pixel.
    EXPECT_TRUE(differ(preview, plain, kept, 0)) << "the pad inside is highlighted";
    EXPECT_FALSE(differ(preview, plain, gone)) << "the pad outside is not";
    EXPECT_FALSE(differ(preview, plain, cut)) << "nor the line's part outside";
    EXPECT_TRUE(differ(preview, plain, side));

    button("cancel", page())->click();
    const QImage after = picture();
    // After Cancel every sample point must match the picture taken before any drawing.
    for (QPoint p : {side, kept, cut, gone})
        EXPECT_FALSE(differ(after, plain, p)) << p.x() << "," << p.y();
    EXPECT_EQ(edt()->g.clip.num_p, 0);
}
