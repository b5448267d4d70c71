/* Description texts of an editor: the display angle of a line, the "(?)"
 * mark of a line too short for its symbol, the multi-line description of
 * every feature type, the measurement text and the job line, in inch and
 * millimetre editors; on a step with EDA data the net, component and pin
 * of a feature, the EDA source in the job line, and a line's dx and dy
 * while the feature filter limits them. */
#include "dml/dml_eda_net_fixture.h"
#include "edt_fixture.h"

#include <cctype>
#include <cstring>
#include <string>

using namespace edtfix;

namespace {

// Builds a line feature from (xs, ys) to (xe, ye) with symbol sym; all other fields stay zero, its
// index among them.
dml_f_struc line(int xs, int ys, int xe, int ye, int sym)
{
    dml_f_struc f{};
    F_SET_TYPE(&f, DML_F_TYPE_LINE);
    f.f.line = {xs, ys, xe, ye};
    f.sym = sym;
    return f;
}

/* A text of the editor's routine, freed here. */
template <class F> std::string text_of(F f)
{
    char *text = nullptr;
    EXPECT_EQ(f(&text), E_OK);
    std::string s = text ? text : "<none>";
    if (text)
        GEN_FREE(text);
    return s;
}

// Counts '\n' characters, so a text whose last line has no newline counts one less than the lines
// it shows.
int lines_of(const std::string &s)
{
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

/* A messages fake that keeps the last text written to the message line. */
std::string last_message;
// Set as the message routine of the window routines; keeps the last text, empty when given null.
int keep_message(int, const char *text)
{
    last_message = text ? text : "";
    return E_OK;
}

class texts : public editors {
protected:
    int edt = -1;
    int lyrid = NULL_DID;
    void SetUp() override
    {
        editors::SetUp();
        const int stp = step("mess");
        int32_t exists = 0;
        // The layer is found or, when absent, created and marked as read, so every test has
        // "mess_top" in step "mess".
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_LYR, "mess_top", stp, 0, &exists, &lyrid), E_OK);
        if (!exists) {
            lyrid = add_entity(stp, DML_ENT_TYPE_LYR, "mess_top");
            dml_table[lyrid].is_read = 1;
        }
        edt = open(stp);
        ASSERT_GE(edt, 0);
    }
    /* The feature as a feature of the layer (its own index set). */
    dml_f_struc added(dml_f_struc f)
    {
        // dml__f_add sets the index; the copy carries it so the descriptions number the feature
        // ind + 1.
        int ind = -1;
        EXPECT_EQ(dml__f_add(lyrid, &f, &ind, nullptr), E_OK);
        f.ind = ind;
        return f;
    }
};

} // namespace

TEST(mess, a_line_shows_the_same_clockwise_angle_in_both_directions)
{
    // A rising line gives a negative angle and a falling one a positive angle, in either drawing
    // direction. 866025 / 500000 is tan 30°, so the last line gives -30.
    const struct {
        const char *id;
        dml_f_struc f;
        double angle;
    } cases[] = {
        {"diagonal", line(0, 0, 1, 1, 0), -45},
        {"diagonal drawn backwards", line(1, 1, 0, 0, 0), -45},
        {"horizontal", line(0, 0, 100, 0, 0), 0},
        {"horizontal backwards", line(100, 0, 0, 0, 0), 0},
        {"falling", line(0, 0, 100, -100, 0), 45},
        {"zero length", line(5, 5, 5, 5, 0), 0},
        {"30 degrees", line(0, 0, 866025, 500000, 0), -30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Starts at 99 so a call that writes no angle fails the check.
        double angle = 99;
        int sure = -1;
        ASSERT_EQ(edt__mess_line_angle(&c.f, &angle, &sure), E_OK);
        EXPECT_DOUBLE_EQ(angle, c.angle);
    }
    double a = 0;
    int s = 0;
    testing::internal::CaptureStderr();
    // A null feature fails with the prompt status.
    EXPECT_EQ(edt__mess_line_angle(nullptr, &a, &s), EDT_MESS_STATUS_PROMPT);
    testing::internal::GetCapturedStderr();
}

TEST_F(texts, a_line_not_longer_than_a_tenth_of_its_symbol_is_marked)
{
    const struct {
        int length;
        bool marked;
    } cases[] = {{5, true}, {10, true}, {11, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        const dml_f_struc f = added(line(0, 0, c.length, 0, 100));
        double angle = 0;
        int sure = 0;
        ASSERT_EQ(edt__mess_line_angle(&f, &angle, &sure), E_OK);
        // sure is 0 for a marked line and 1 otherwise; the marked line's text ends in "(?)".
        EXPECT_EQ(sure, c.marked ? 0 : 1);
        const std::string s = text_of([&](char **t) { return edt__mess_feat_line(edt, lyrid, &f, t); });
        EXPECT_EQ(s.size() >= 3 && s.compare(s.size() - 3, 3, "(?)") == 0, c.marked) << s;
        EXPECT_EQ(s.rfind("mess_top,#" + std::to_string(f.ind + 1) + ",Line,XS=", 0), 0u) << s;
    }
}

TEST_F(texts, the_one_line_descriptions_by_type)
{
    dml_f_struc pad{};
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    // A pad at 1 inch and -0.5 inch: coordinates print in inches with seven decimals, symbol
    // 254000 as r25, and negative polarity as NEG.
    pad.f.pad = {DML_UNITS_PER_INCH, -DML_UNITS_PER_INCH / 2};
    pad.sym = 254000;
    F_SET_POLARITY(&pad, DML_F_POL_NEG);
    pad = added(pad);
    EXPECT_EQ(text_of([&](char **t) { return edt__mess_feat_line(edt, lyrid, &pad, t); }),
              "mess_top,#" + std::to_string(pad.ind + 1) + ",Pad,X=1.0000000,Y=-0.5000000,r25,NEG");
    dml_f_struc arc{};
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    // Start (1, 0) and end (-1, 0) inch about centre (0, 0), clockwise: the text gives D=2, symbol
    // 0 as r0, and CW. The centre's zero prints as a bare 0.
    arc.f.arc = {DML_UNITS_PER_INCH, 0, -DML_UNITS_PER_INCH, 0, 0, 0};
    F_SET_ARC_CW(&arc, 1);
    arc = added(arc);
    const std::string a = text_of([&](char **t) { return edt__mess_feat_line(edt, lyrid, &arc, t); });
    EXPECT_NE(a.find(",Arc,XC=0,YC=0,XS=1.0000000,YS=0,XE=-1.0000000,YE=0,D=2,r0,POS,CW"), std::string::npos) << a;
    dml_f_struc bad{};
    // A type value outside the known feature types is refused with the argument status, as is
    // editor number EDT_MAX_EDITORS.
    F_SET_TYPE(&bad, 9);
    char *t = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__mess_feat_line(edt, lyrid, &bad, &t), EDT_MESS_STATUS_ARG);
    EXPECT_EQ(edt__mess_feat_line(EDT_MAX_EDITORS, lyrid, &pad, &t), EDT_MESS_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(texts, the_information_page_has_at_least_fourteen_lines)
{
    dml_f_struc pad{};
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    // This pad is not added, so its index 0 is shown as #1: symbol 101600 prints r10, orient 1 as
    // Angle 90, mirror as Yes, and dcode 12.
    pad.sym = 101600;
    F_SET_ORIENT(&pad, 1);
    F_SET_MIRROR(&pad, 1);
    F_SET_DCODE(&pad, 12);
    const std::string p = text_of([&](char **t) { return edt__mess_feat_info(edt, lyrid, &pad, t); });
    EXPECT_EQ(p.rfind("Pad #1 \n\nX        = 0 \nY        = 0 \nSymbol   = r10 \nPolarity = POS \nDcode    = 12 \n"
                      "Angle    = 90 \nMirror   = Yes ",
                      0),
              0u)
        << p;
    EXPECT_GE(lines_of(p), 14);
    // A 3-by-4 inch line gives Length = 5 and, from symbol 50800, r5.
    const dml_f_struc l = line(0, 0, 3 * DML_UNITS_PER_INCH, 4 * DML_UNITS_PER_INCH, 50800);
    const std::string s = text_of([&](char **t) { return edt__mess_feat_info(edt, lyrid, &l, t); });
    EXPECT_NE(s.find("Length   = 5\nSymbol   = r5 \nPolarity = POS \n"), std::string::npos) << s;
    EXPECT_GE(lines_of(s), 14);
}

TEST_F(texts, the_measurement_text_in_both_units)
{
    // A final argument of 1 appends the start point and units in parentheses; 0 leaves them out,
    // as the millimetre case shows.
    const std::string inch = text_of(
        [&](char **t) { return edt__mess_measure(edt, 0, 0, 3 * DML_UNITS_PER_INCH, 4 * DML_UNITS_PER_INCH, 1, t); });
    EXPECT_EQ(inch, "DX=3.0000000,DY=4.0000000,D=5.0000000 (XS=0,YS=0,U=INCH)");
    // Units 1 makes the editor metric, so one inch of DX prints as 25.4.
    edt__data_rec(edt)->units = 1;
    const std::string mm =
        text_of([&](char **t) { return edt__mess_measure(edt, 0, 0, DML_UNITS_PER_INCH, 0, 0, t); });
    EXPECT_EQ(mm.rfind("DX=25.4", 0), 0u) << mm;
    EXPECT_EQ(mm.find(" (XS="), std::string::npos);
    char *t = nullptr;
    testing::internal::CaptureStderr();
    // A null text pointer and editor -1 are both refused with the argument status.
    EXPECT_EQ(edt__mess_measure(edt, 0, 0, 1, 1, 0, nullptr), EDT_MESS_STATUS_ARG);
    EXPECT_EQ(edt__mess_measure(-1, 0, 0, 1, 1, 0, &t), EDT_MESS_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(texts, the_job_line_names_the_job_and_its_layers)
{
    // Only the message routine is set; keep_message records what the job line writes.
    edt_gdisp_win_rtns_struc w{};
    w.message = keep_message;
    ASSERT_EQ(edt__gdisp_set_win_rtns(&w), E_OK);
    last_message.clear();
    EXPECT_EQ(edt__mess_job_line(edt, JOB), E_OK);
    EXPECT_EQ(last_message, "ejob, 0 layers, source=, comment=");
    last_message.clear();
    dml_f_struc f = added(line(0, 0, 10, 0, 0));
    // The prompt writes the feature's one-line description to the message line.
    EXPECT_EQ(edt__mess_feat_prompt(edt, lyrid, &f, 1, 0), E_OK);
    EXPECT_EQ(last_message.rfind("mess_top,#" + std::to_string(f.ind + 1) + ",Line,", 0), 0u) << last_message;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__mess_feat_prompt(-1, lyrid, &f, 1, 0), EDT_MESS_STATUS_PROMPT);
    testing::internal::GetCapturedStderr();
    // Clears the window routines so no later test writes through keep_message.
    edt__gdisp_set_win_rtns(nullptr);
}

/* a layer's line: its type and sub-type from the job's layer list, a
 * negative mark, a drill layer's span, its feature count */
TEST_F(texts, the_layer_line_tells_type_span_and_features)
{
    // A job of its own whose attribute entity and layer list are linked through "job_atrid" and
    // "job_lstid", with one step "s" for the layers.
    int job = add_entity(ROOT_ID, DML_ENT_TYPE_JOB, "ljob");
    dml_data_arg atr = DML_ARG("job_atrid", add_entity(job, DML_ENT_TYPE_ATR, "attrs"));
    ASSERT_EQ(dml__data_set(job, &atr, 1), E_OK);
    int lst = add_entity(job, DML_ENT_TYPE_LST, "matrix");
    dml_data_arg l = DML_ARG("job_lstid", lst);
    ASSERT_EQ(dml__data_set(job, &l, 1), E_OK);
    int stp = add_entity(job, DML_ENT_TYPE_STP, "s");
    struct {
        const char *name;
        int type, polarity;
        const char *sub_type, *start, *end;
        int features, capitalise;
        const char *expected;
    } cases[] = {
        {"drl1", DML_LYR_TYPE_DRL, 0, "", "top", "bottom", 2, 1,
         "drl1 Drill, 2 features, top - bottom, eda layers=, comment="},
        {"inner2", DML_LYR_TYPE_SIGNAL, 1, "plane", "", "", 0, 0,
         "inner2 signal (plane) -, 0 features, eda layers=, comment="},
        {"other", -1, 0, "", "", "", 1, 1, "other , 1 features, eda layers=, comment="},
    };
    edt_gdisp_win_rtns_struc w{};
    w.message = keep_message;
    ASSERT_EQ(edt__gdisp_set_win_rtns(&w), E_OK);
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int lyr = add_entity(stp, DML_ENT_TYPE_LYR, c.name);
        dml_table[lyr].is_read = 1;
        for (int i = 0; i < c.features; i++) {
            dml_f_struc f = line(0, 0, 10, 0, 0);
            ASSERT_EQ(dml__f_add_raw(lyr, &f, nullptr), E_OK);
        }
        // A layer with a negative type gets no list row, so its line shows an empty type.
        if (c.type > 0) {
            dml_lst_elem e;
            std::memset(&e, 0, sizeof(e));
            e.type = DML_LST_LYR;
            // Rows are numbered 1, 2, ... in the order the cases add them.
            e.row = ++row;
            std::strcpy(e.u.lyr.name, c.name);
            e.u.lyr.type = c.type;
            e.u.lyr.context = DML_LYR_CONTEXT_BOARD;
            e.u.lyr.polarity = c.polarity;
            std::strcpy(e.u.lyr.sub_type, c.sub_type);
            std::strcpy(e.u.lyr.start_name, c.start);
            std::strcpy(e.u.lyr.end_name, c.end);
            ASSERT_EQ(dml__lst_insert_no_check(lst, &e), E_OK);
        }
        last_message.clear();
        // Capitalise 1 prints the type as "Drill", 0 as lower-case "signal"; polarity 1 adds " -"
        // after the sub-type, and a drill row's start and end names make its span "top - bottom".
        ASSERT_EQ(edt__mess_lyr_line(edt, lyr, c.capitalise), E_OK);
        EXPECT_EQ(last_message, c.expected);
    }
    edt__gdisp_set_win_rtns(nullptr);
    // The job and everything under it are deleted without being recorded.
    EXPECT_EQ(dml__data_delete_no_record(job), E_OK);
}

TEST_F(texts, a_description_and_a_measurement_read_back)
{
    const dml_f_struc f = added(line(0, 0, 10, 0, 0));
    char *text = nullptr;
    ASSERT_EQ(edt__mess_feat_line(edt, lyrid, &f, &text), E_OK);
    std::string s = text;
    GEN_FREE(text);
    // Upper-cases all but ',' and '#', so the read-back below must accept the layer name and type
    // in capitals.
    for (char &c : s)
        if (c != ',' && c != '#')
            c = (char)std::toupper((unsigned char)c);
    int l = NULL_DID, ind = -1;
    ASSERT_EQ(edt__mess_feat_from_line(edt, s.c_str(), &l, &ind), E_OK) << s;
    EXPECT_EQ(l, lyrid);
    EXPECT_EQ(ind, f.ind);
    testing::internal::CaptureStderr();
    // An unknown layer name and a line with no "#n" are both refused.
    EXPECT_EQ(edt__mess_feat_from_line(edt, "no_such,#1,Line", &l, &ind), EDT_MESS_STATUS_ARG);
    EXPECT_EQ(edt__mess_feat_from_line(edt, "mess_top,Line", &l, &ind), EDT_MESS_STATUS_ARG);
    testing::internal::GetCapturedStderr();

    const struct {
        int units;
        int x1, y1, x2, y2;
    } cases[] = {{0, DML_UNITS_PER_INCH, -DML_UNITS_PER_INCH / 4, 3 * DML_UNITS_PER_INCH, DML_UNITS_PER_INCH},
                 {1, 400000, 800000, -1200000, 2000000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.units);
        edt__data_rec(edt)->units = c.units;
        // Argument 1 keeps the start point in the text, which the parse needs: without it, as at
        // the end, parsing fails.
        ASSERT_EQ(edt__mess_measure(edt, c.x1, c.y1, c.x2, c.y2, 1, &text), E_OK);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        EXPECT_EQ(edt__mess_measure_parse(text, &x1, &y1, &x2, &y2), E_OK) << text;
        GEN_FREE(text);
        EXPECT_NEAR(x1, c.x1, 10);
        EXPECT_NEAR(y1, c.y1, 10);
        EXPECT_NEAR(x2, c.x2, 10);
        EXPECT_NEAR(y2, c.y2, 10);
    }
    int a = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(edt__mess_measure_parse("DX=1,DY=2,D=3", &a, &a, &a, &a), EDT_MESS_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

namespace {

/* An editor on a step with EDA data: layer "eda_sig" holds three pads, pad
 * 0 a trace of net GND, pad 1 the pad of toeprint "3" of component U1 on
 * GND, pad 2 on no net. The step is removed afterwards. */
class eda_texts : public editors {
protected:
    int stp = NULL_DID, edt = -1, sig = NULL_DID, edaid = NULL_DID;
    dml_eda_struc *eda = nullptr;
    dml_f_struc pads[3] = {};

    void SetUp() override
    {
        editors::SetUp();
        stp = add_entity(JOB, DML_ENT_TYPE_STP, "eda_mess");
        sig = add_entity(stp, DML_ENT_TYPE_LYR, "eda_sig");
        int comp_lyr = add_entity(stp, DML_ENT_TYPE_LYR, "comp_+_top");
        // Both layers are marked as read, and the second is typed as a component layer before it
        // becomes the top side's component layer.
        dml_table[sig].is_read = dml_table[comp_lyr].is_read = 1;
        dml_table[comp_lyr].ptr.lyr->type = DML_LYR_TYPE_COMP;
        edaid = add_entity(stp, DML_ENT_TYPE_EDA, "eda");
        dml_data_arg e = DML_ARG("edaid", edaid);
        ASSERT_EQ(dml__data_set(stp, &e, 1), E_OK);
        ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
        ASSERT_EQ(dml__eda_set_comp_lyr(edaid, EDA_SIDE_TOP, comp_lyr), E_OK);
        for (int k = 0; k < 3; k++) {
            F_SET_TYPE(&pads[k], DML_F_TYPE_PAD);
            // Pads at x = 0, 1 and 2 inches, each with symbol 254000.
            pads[k].f.pad = {DML_UNITS_PER_INCH * k, 0};
            pads[k].sym = 254000;
            int ind = -1;
            ASSERT_EQ(dml__f_add(sig, &pads[k], &ind, nullptr), E_OK);
            pads[k].ind = ind;
        }
        // The net is built before the editor opens on the step.
        build_net();
        edt = open(stp);
        ASSERT_GE(edt, 0);
    }
    void TearDown() override
    {
        editors::TearDown();
        // The step is deleted after the base teardown, with all its layers and EDA data.
        EXPECT_EQ(dml__data_delete(stp), E_OK);
    }

    void build_net()
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int pkg_num = -1, pin_num = -1;
        // One package with one pin, and component U1 of that package on the top side. The
        // component's index and the pin number go to dml_eda_test_gnd_net, which builds the net
        // over sig.
        ASSERT_EQ(dml__eda_add_pkg(edaid, &pkg, &pkg_num, 0), E_OK);
        dml_eda_pin_struc *pin = nullptr;
        ASSERT_EQ(dml__eda_add_pin(edaid, pkg_num, &pin, &pin_num), E_OK);
        dml_eda_comp_struc *comp = nullptr;
        int c = -1;
        ASSERT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, &comp, &c), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, "U1", &comp->name_ix, &comp->hash), E_OK);
        comp->pkg_num = pkg_num;
        dml_eda_test_gnd_net(edaid, sig, c, pin_num);
    }
};

} // namespace

TEST_F(eda_texts, a_feature_on_a_net_gets_its_eda_text_appended)
{
    const struct {
        int pad;
        const char *eda; /* the text after the two blanks, "" none */
    } cases[] = {{0, "Net=GND"}, {1, "Net=GND COMP=U1 PIN=3 PIN_TYPE="}, {2, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pad);
        const std::string s = text_of([&](char **t) { return edt__mess_feat_line(edt, sig, &pads[c.pad], t); });
        const std::string head = "eda_sig,#" + std::to_string(c.pad + 1) + ",Pad,";
        EXPECT_EQ(s.rfind(head, 0), 0u) << s;
        // The EDA text follows two blanks; no "Net=" may appear before them.
        const size_t at = s.find("  ");
        if (!*c.eda) {
            EXPECT_EQ(at, std::string::npos) << s;
            EXPECT_EQ(s.find("Net="), std::string::npos) << s;
        } else {
            ASSERT_NE(at, std::string::npos) << s;
            EXPECT_EQ(s.compare(at + 2, std::strlen(c.eda), c.eda), 0) << s;
            EXPECT_EQ(s.substr(0, at).find("Net="), std::string::npos) << s;
        }
    }
}

TEST_F(eda_texts, the_job_line_shows_the_eda_source)
{
    edt_gdisp_win_rtns_struc w{};
    w.message = keep_message;
    ASSERT_EQ(edt__gdisp_set_win_rtns(&w), E_OK);
    /* no text of its own: the text of the EDA's source code */
    eda->source = 3;
    last_message.clear();
    EXPECT_EQ(edt__mess_job_line(edt, JOB), E_OK);
    EXPECT_NE(last_message.find(", source=Cadence Allegro extract file, comment="), std::string::npos)
        << last_message;
    /* the record's own text comes first */
    eda->source_text = GEN_STRDUP("board.cad from the layout team");
    last_message.clear();
    EXPECT_EQ(edt__mess_job_line(edt, JOB), E_OK);
    EXPECT_NE(last_message.find(", source=board.cad from the layout team, comment="), std::string::npos)
        << last_message;
    GEN_FREE(eda->source_text);
    eda->source_text = nullptr;
    edt__gdisp_set_win_rtns(nullptr);
}

/* A panel's EDA record, made without a data file of its own, names no
 * source (its code is the table's first): the line of each step of the job
 * names the job's source, the text read into the board's record; with no
 * text read anywhere, the job's own source. */
TEST_F(eda_texts, the_job_line_names_the_jobs_source_for_every_step)
{
    edt_gdisp_win_rtns_struc w{};
    w.message = keep_message;
    ASSERT_EQ(edt__gdisp_set_win_rtns(&w), E_OK);
    const int panel = add_entity(JOB, DML_ENT_TYPE_STP, "panel");
    const int panel_eda = add_entity(panel, DML_ENT_TYPE_EDA, "eda");
    dml_data_arg e = DML_ARG("edaid", panel_eda);
    ASSERT_EQ(dml__data_set(panel, &e, 1), E_OK);
    const int panel_edt = open(panel);
    ASSERT_GE(panel_edt, 0);
    // The board's record gets source code 12 and the job a source text of its own; the panel's
    // record names no source.
    eda->source = 12;
    dml_data_arg js = DML_ARG("job_source", "from the job");
    ASSERT_EQ(dml__data_set(JOB, &js, 1), E_OK);
    const struct {
        const char *id;
        const char *board_text; /* read into the board's record, or none */
        int editor;
        const char *source;
    } cases[] = {
        {"board", "HXT++ Gateway (HXTG) file", edt, "HXT++ Gateway (HXTG) file"},
        {"panel", "HXT++ Gateway (HXTG) file", panel_edt, "HXT++ Gateway (HXTG) file"},
        {"board, no text read: its record's code", nullptr, edt, "HXT++ Gateway (HXTG) file"},
        {"panel, no text read: the job's source", nullptr, panel_edt, "from the job"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // The previous case's text is freed before the next is set.
        if (eda->source_text)
            GEN_FREE(eda->source_text);
        eda->source_text = c.board_text ? GEN_STRDUP(c.board_text) : nullptr;
        last_message.clear();
        EXPECT_EQ(edt__mess_job_line(c.editor, JOB), E_OK);
        EXPECT_NE(last_message.find(std::string(", source=") + c.source + ", comment="), std::string::npos)
            << last_message;
    }
    if (eda->source_text)
        GEN_FREE(eda->source_text);
    eda->source_text = nullptr;
    // The job source is cleared, the panel's editor closed and the panel deleted, so later tests
    // see the job as before.
    dml_data_arg none = DML_ARG("job_source", "");
    dml__data_set(JOB, &none, 1);
    edt__gdisp_set_win_rtns(nullptr);
    edt__data_close(panel_edt);
    EXPECT_EQ(dml__data_delete(panel), E_OK);
}

/* the line's dx and dy close its information only while the editor's
 * feature filter holds lines to a maximum dx or dy */
TEST_F(eda_texts, a_line_shows_dx_and_dy_while_the_filter_limits_them)
{
    // The line runs 3 inches right and 4 down; its dy still prints as a positive 4.
    const dml_f_struc l = line(0, 0, 3 * DML_UNITS_PER_INCH, -4 * DML_UNITS_PER_INCH, 50800);
    auto info = [&]() { return text_of([&](char **t) { return edt__mess_feat_info(edt, sig, &l, t); }); };
    EXPECT_EQ(info().find("DX="), std::string::npos);
    edt_a_filter_struc v{};
    int given[EDT_ADV_NUM] = {};
    const struct {
        const char *filter;
        int field;
        bool shown;
    } cases[] = {{"other", EDT_ADV_MAX_DX, false}, {EDT_FFILTER_POPUP, EDT_ADV_MIN_DX, false},
                 {EDT_FFILTER_POPUP, EDT_ADV_MAX_DX, true}, {EDT_FFILTER_POPUP, EDT_ADV_MAX_DY, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(c.field));
        // The popup filter is reset for each case, and only the case's field is marked as given,
        // with a value of 10 inches.
        ASSERT_EQ(edt__ffilter_filter_adv_reset(edt, EDT_FFILTER_POPUP), E_OK);
        std::fill(std::begin(given), std::end(given), 0);
        given[c.field] = 1;
        v.ival[c.field] = 10 * DML_UNITS_PER_INCH;
        ASSERT_EQ(edt__ffilter_filter_adv_set(edt, c.filter, 0, &v, given), E_OK);
        const std::string s = info();
        // When shown, dx and dy form the line right after the Dcode line.
        EXPECT_EQ(s.find("Dcode    = 0 \nDX=3.0000000, DY=4.0000000") != std::string::npos, c.shown) << s;
    }
    ASSERT_EQ(edt__ffilter_filter_adv_reset(edt, EDT_FFILTER_POPUP), E_OK);
    EXPECT_EQ(info().find("DX="), std::string::npos);
}
