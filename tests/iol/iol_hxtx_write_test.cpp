/* iol_hxtx_write_test.cpp
 *     The HXT++(X) writer's symbols, features, layers, packages,
 *     components, nets and layer features: small documents read into a job,
 *     exported, and the written elements compared. */
#include "iol_hxtx_fixture.h"
#include "iol_hxtx_xml_check.h"
#include "iol_test_util.h"
#include "test_progress.h"

#include <cstring>
#include <functional>
#include <sstream>

using namespace iol_test;

namespace
{

const char *const head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!-- a document of the HXT++(X) writer tests, long enough for the file test of two "
                         "hundred bytes -->\n";

/* A metric document: layers top, inner, bottom, drill, rout, silk, the
 * symbols before the steps and one step "pcb". */
std::string write_doc(const std::string &step, const std::string &symbols = "")
{
    // Inserts the symbols text between the layer list and the step list, and the step text inside
    // the one CAD_STEP "pcb". The drill layer is the only one given a SPAN, which layer_list
    // relies on when it counts SPAN once and expects six CAD_LAYER_ATT.
    return std::string(head) + "<HXX>\n<HXX_CAD>\n<CAD_DATA>\n<CAD_DATA_HEADER UNITS=\"METRIC\"/>\n"
           "<CAD_LAYER_LIST>\n"
           "<CAD_LAYER NAME=\"silk\" CONTEXT=\"BOARD\" TYPE=\"SILK_SCREEN\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"top\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"inner\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"INNER\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"bottom\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"BOTTOM\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"drill\" CONTEXT=\"BOARD\" TYPE=\"DRILL\" SIDE=\"NONE\" POLARITY=\"P\" "
           "SPAN=\"top:bottom\"/>\n"
           "<CAD_LAYER NAME=\"rout\" CONTEXT=\"BOARD\" TYPE=\"ROUT\" SIDE=\"NONE\" POLARITY=\"P\"/>\n"
           "</CAD_LAYER_LIST>\n" +
           symbols + "<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n" + step +
           "\n</CAD_STEP>\n</CAD_STEP_LIST>\n</CAD_DATA>\n</HXX_CAD>\n</HXX>\n";
}

std::string features_xml(const std::string &lyr, const std::string &body)
{
    // Wraps the body in a single CAD_LYR_F inside its own list. The body starts on a fresh line,
    // so the rest of the open tag's line is empty in the written output as well.
    return "<CAD_LYR_F_LIST><CAD_LYR_F LYR_NAME=\"" + lyr + "\">\n" + body + "\n</CAD_LYR_F></CAD_LYR_F_LIST>";
}

// A line from (x,0) to (1,1). The x argument lets successive lines differ, for example line(2)
// starts at (2,0). Input attributes use NAME="v" with no spaces.
std::string line(int x = 0) { return "<CAD_L XS=\"" + std::to_string(x) + "\" YS=\"0\" XE=\"1\" YE=\"1\"/>"; }

// A pad at (1,2) with symbol r20; extra is placed inside the tag before "/>", as in pad("
// ANGLE=\"180\"").
std::string pad(const std::string &extra = "") { return "<CAD_P X=\"1\" Y=\"2\" SYM=\"r20\"" + extra + "/>"; }

// A closed square polygon: OB at (x0,y0), then OS up, right, down and back to the start, then OE.
// For example, square(1,1,1) gives OB (1,1), OS (1,2), (2,2), (2,1), (1,1).
std::string square(double x0, double y0, double s)
{
    // Numbers are printed with %g, so 4 prints as "4" and -0.2 as "-0.2", with no trailing zeros.
    auto n = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return std::string(b);
    };
    return "<POLYGON><OB X=\"" + n(x0) + "\" Y=\"" + n(y0) + "\"/><OS X=\"" + n(x0) + "\" Y=\"" + n(y0 + s) +
           "\"/><OS X=\"" + n(x0 + s) + "\" Y=\"" + n(y0 + s) + "\"/><OS X=\"" + n(x0 + s) + "\" Y=\"" + n(y0) +
           "\"/><OS X=\"" + n(x0) + "\" Y=\"" + n(y0) + "\"/><OE/></POLYGON>";
}

/* The lines of a text, leading spaces removed. */
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        v.push_back(l.substr(l.find_first_not_of(' ') == std::string::npos ? l.size() : l.find_first_not_of(' ')));
    return v;
}

// Fixture for writer tests: a job from hxtx_job, a job directory, and helpers that read a
// document, export it, and cut elements out of the result.
class hxtx_write : public hxtx_job
{
protected:
    // The file each export writes, inside the fixture directory; export_doc reads it back.
    std::filesystem::path xml;

    void SetUp() override
    {
        // Set before hxtx_job::SetUp is called.
        attr_files = {"out_attrs", "w_attrs"};
        hxtx_job::SetUp();
        // After a fatal failure in the base setup, the directories and escape tables are not
        // prepared.
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(dir / "job");
        xml = dir / "out.xml";
        // Prepares the escaping used for written text such as "A&lt;1", before any export in the
        // test.
        iol__hxtx_escape_init();
    }

    /* The document of the job as it stands, in millimetres (units 1) or
     * inches (0); "" when the export fails. */
    std::string export_doc(int units = 1, int active_only = 0, int lyrs_mode = 0)
    {
        // Only units, active_only and lyrs_mode vary; every other export argument stays fixed for
        // all callers.
        int st = iol__hxtx_export_job(job, xml.c_str(), units, 0, active_only, 0, 0, nullptr, lyrs_mode, nullptr, 0,
                                      1, 0);
        EXPECT_EQ(st, E_OK) << all_reports();
        // On failure, "" is returned so callers can test for emptiness instead of reading a stale
        // file.
        if (st != E_OK)
            return "";
        std::string t = read_file(xml);
        // Each exported document must also parse as XML without error.
        EXPECT_EQ(xml_error(t), "");
        return t;
    }

    /* A document read into a fresh job and exported. */
    std::string round(const std::string &text, int units = 1)
    {
        // Starts from an empty job and recreates the job directory, as SetUp does, before reading.
        fresh_job();
        std::filesystem::create_directories(dir / "job");
        int st = read_text(text);
        EXPECT_EQ(st, E_OK) << all_reports();
        // Export is skipped when reading fails, so the result is "" in both failure cases.
        return st == E_OK ? export_doc(units) : "";
    }

    /* The body of one written CAD_LYR_F. */
    static std::string layer_body(const std::string &t, const std::string &lyr)
    {
        // The writer puts spaces around '=' in element attributes, so the open tag is searched in
        // that form, for example LYR_NAME = "top". If the layer was not written, the result is "".
        // If no close tag follows, find gives npos and substr takes the rest of the text.
        std::string open = "<CAD_LYR_F LYR_NAME = \"" + lyr + "\">";
        size_t a = t.find(open);
        if (a == std::string::npos)
            return "";
        a += open.size();
        return t.substr(a, t.find("</CAD_LYR_F>", a) - a);
    }
};

} // namespace

/* ---- the feature writer ---- */

TEST_F(hxtx_write, feature_state_and_elements)
{
    // Each case has a trace id, the body of layer "top", and a check run on the written body of
    // that layer.
    struct {
        const char *id;
        std::string body;
        std::function<void(const std::string &)> check;
    } cases[] = {
        {"two positive r10 lines, then a negative one",
         "<CAD_SET POL=\"P\" SYM=\"r10\"/>" + line() + line(2) + "<CAD_SET POL=\"N\"/>" + line(3),
         [](const std::string &b) {
             // A CAD_SET carries both polarity and symbol: the change to N writes a new set that
             // repeats r10, while the second positive line needs none.
             EXPECT_EQ(count(b, "<CAD_SET POL = \"P\" SYM = \"r10\"/>"), 1) << b;
             EXPECT_EQ(count(b, "<CAD_SET POL = \"N\" SYM = \"r10\"/>"), 1) << b;
             // All three lines are written, whatever their polarity.
             EXPECT_EQ(count(b, "<CAD_L "), 3);
         }},
        {"line, pad, line of one symbol",
         "<CAD_SET POL=\"P\" SYM=\"r10\"/>" + line() + pad() + line(2),
         [](const std::string &b) {
             // A pad between two lines of r10 does not force the symbol to be set again: one
             // CAD_SET covers the whole sequence.
             EXPECT_EQ(count(b, "SYM = \"r10\"/>"), 1) << b;
             EXPECT_EQ(count(b, "<CAD_SET POL"), 1) << b;
         }},
        {"orientation and mirror", pad(" ANGLE=\"180\" MIRROR=\"YES\"") + pad(),
         [](const std::string &b) {
             EXPECT_EQ(count(b, "ANGLE = \"180\""), 1) << b;
             EXPECT_EQ(count(b, "MIRROR = \"YES\""), 1) << b;
             // MIRROR appears only on the mirrored pad; a plain pad writes no MIRROR attribute at
             // all.
             EXPECT_EQ(count(b, "MIRROR"), 1) << b;
         }},
        {"a standard symbol at a free angle, named by the symbol itself",
         "<CAD_P X=\"1\" Y=\"2\" SYM=\"rect20x30\" ANGLE=\"30\"/>"
         "<CAD_P X=\"1\" Y=\"2\" SYM=\"rect20x30\" ANGLE=\"-90\"/>",
         [](const std::string &b) {
             EXPECT_EQ(count(b, "SYM = \"rect20x30\" ANGLE = \"30\"/>"), 1) << b;
             // An angle of -90 is written as 270, and the symbol keeps its standard name at a free
             // angle.
             EXPECT_EQ(count(b, "SYM = \"rect20x30\" ANGLE = \"270\"/>"), 1) << b;
             EXPECT_EQ(count(b, "v-+"), 0) << b;
         }},
        {"island and hole",
         "<CAD_S><ISLAND>" + square(0, 0, 4) + "</ISLAND><HOLE>" + square(1, 1, 1) + "</HOLE></CAD_S>",
         [](const std::string &b) {
             // The lines run from <CAD_S>, one element per line: 0 CAD_S, 1 ISLAND, 2 POLYGON, 3
             // OB, 4 to 7 the four OS, 8 OE, 9 /POLYGON, 10 /ISLAND, 11 HOLE, 12 POLYGON, 13 OB.
             // The size check keeps every index used below in range.
             std::vector<std::string> l = lines(b.substr(b.find("<CAD_S>")));
             ASSERT_GE(l.size(), 17u) << b;
             EXPECT_EQ(l[1], "<ISLAND>");
             EXPECT_EQ(l[2], "<POLYGON>");
             EXPECT_EQ(l[3].rfind("<OB ", 0), 0u) << l[3];
             EXPECT_EQ(l[8], "<OE/>");
             EXPECT_EQ(l[10], "</ISLAND>");
             EXPECT_EQ(l[11], "<HOLE>");
             EXPECT_EQ(l[13].rfind("<OB ", 0), 0u) << l[13];
         }},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case gets a fresh job through round, so state from one case cannot carry into the
        // next.
        std::string t = round(write_doc(features_xml("top", c.body)));
        c.check(layer_body(t, "top"));
    }
}

/* A surface whose box is a line, and one without contour, write nothing. */
TEST_F(hxtx_write, degenerate_surface_writes_nothing)
{
    iol_hxtx_out_state_struc *out = nullptr;
    // With no file name, the writer collects its output in out_buf and out_size, which the test
    // reads directly.
    ASSERT_EQ(iol__hxtx_out_open(&out, job, nullptr, 1, 0, 0, 1, 0, 0, -1, 1), E_OK);
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof shape);
    // The shape is zeroed, so only w is set: a rectangle of width 40000 and height 0, whose
    // contour has a box that is a line.
    shape.type = MAT_SHAPE_RECT;
    shape.s.rect.w = 40000;
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cont_shape_to_cont(&shape, &cont), E_OK);
    dml_f_struc f;
    std::memset(&f, 0, sizeof f);
    F_SET_TYPE(&f, DML_F_TYPE_SURFACE);
    F_SET_POLARITY(&f, 1);
    // The same feature is written twice: once with the flat contour and once with no contour at
    // all.
    for (mat_cont_struc *c : {cont, (mat_cont_struc *)nullptr}) {
        F_SURFACE_CONT(&f) = c;
        EXPECT_EQ(iol__hxtx_write_feature(out, 14, NULL_DID, &f), E_OK);
    }
    // Neither write produced any bytes; on failure, the message prints whatever was written.
    EXPECT_EQ(out->out_size, 0) << std::string(out->out_buf, (size_t)out->out_size);
    // The contour was made by the test and is freed by it after the feature stops using it.
    mat__cont_free(cont);

    /* an arc of a square symbol of 30 microns is drawn with the round one */
    dml_f_struc arc;
    std::memset(&arc, 0, sizeof arc);
    F_SET_TYPE(&arc, DML_F_TYPE_ARC);
    F_SET_SYM_TYPE(&arc, DML_F_SYM_SQUARE);
    // At 400000 units per millimetre, as label_boxes uses, 12000 units is 0.03 mm, which is 30
    // microns, so the expected round symbol is r30.
    arc.sym = 12000;
    arc.f.arc = {0, 400000, 400000, 0, 0, 0};
    F_SET_ARC_CW(&arc, 1);
    ASSERT_EQ(iol__hxtx_write_feature(out, 14, NULL_DID, &arc), E_OK);
    // out_size was still 0 from the degenerate writes, so the buffer holds only the arc.
    std::string t(out->out_buf, (size_t)out->out_size);
    EXPECT_NE(t.find("<CAD_SET POL = \"P\" SYM = \"r30\"/>"), std::string::npos) << t;
    EXPECT_NE(t.find("CW = \"YES\""), std::string::npos) << t;
    iol__hxtx_out_close(out);
}

TEST_F(hxtx_write, symbols)
{
    std::string t = round(write_doc(features_xml("top", pad())));
    // A pad with the standard symbol r20 does not cause a symbol list to be written.
    EXPECT_EQ(t.find("CAD_SYMBOL_LIST"), std::string::npos);

    std::string syms = "<CAD_SYMBOL_LIST>"
                       "<CAD_SYMBOL NAME=\"outer_sym\"><CAD_SYM_F><CAD_P X=\"1\" Y=\"1\" SYM=\"r77\"/>"
                       "<CAD_P X=\"2\" Y=\"2\" SYM=\"s55\"/></CAD_SYM_F></CAD_SYMBOL>"
                       "</CAD_SYMBOL_LIST>\n";
    t = round(write_doc(features_xml("top", pad()), syms));
    size_t a = t.find("<CAD_SYMBOL NAME = \"outer_sym\">");
    ASSERT_NE(a, std::string::npos) << t;
    // The text of the written symbol, from its open tag up to its close tag.
    std::string outer = t.substr(a, t.find("</CAD_SYMBOL>", a) - a);
    EXPECT_NE(outer.find("SYM = \"r77\""), std::string::npos) << outer;
    EXPECT_NE(outer.find("SYM = \"s55\""), std::string::npos) << outer;
    // Features inside a symbol are written without the layer reset that adds NET.
    EXPECT_EQ(outer.find("NET"), std::string::npos) << "no layer state inside a symbol";
}

/* ---- layer features ---- */

TEST_F(hxtx_write, layer_state)
{
    // Every written layer starts with a CAD_SET that clears net, usage, tp, geom and text. On the
    // drill layer, the same set ends with PLT = "YES".
    const std::string reset = "<CAD_SET NET = \"\" USAGE = \"NONE\" TP = \"NO\" GEOM = \"\" TEXT = \"\"";
    struct {
        const char *id;
        const char *lyr;
        std::string body;
        // Each expected string is compared as a prefix, starting at l[1], because l[0] is the
        // empty rest of the open-tag line.
        std::vector<std::string> expected; /* lines in order, from the first */
    } cases[] = {
        {"reset on a signal layer", "top", pad(), {reset + "/>", "<CAD_SET POL = \"P\"/>"}},
        {"reset on drill", "drill", pad(), {reset + " PLT = \"YES\"/>"}},
        {"A after B, then none",
         "top",
         "<ATT N=\".wb\" V=\"1\"/>" + pad() + "<ATT_RESET/><ATT N=\".wa\" V=\"1\"/>" + pad() + pad() +
             "<ATT_RESET/>" + pad(),
         {reset + "/>", "<ATT N=\".wb\" V=\"1\"/>", "<CAD_SET POL = \"P\"/>", "<CAD_P", "<ATT_RESET/>",
          "<ATT N=\".wa\" V=\"1\"/>", "<CAD_P", "<CAD_P", "<ATT_RESET/>", "<CAD_P"}},
        {"texts abc, none, abc",
         "top",
         "<CAD_SET TEXT=\"abc\"/>" + pad() + "<CAD_SET TEXT=\"\"/>" + pad() + "<CAD_SET TEXT=\"abc\"/>" + pad(),
         {reset + "/>", "<CAD_SET TEXT = \"abc\"/>", "<CAD_SET POL = \"P\"/>", "<CAD_P", "<CAD_SET TEXT = \"\"/>",
          "<CAD_P", "<CAD_SET TEXT = \"abc\"/>", "<CAD_P"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string b = layer_body(round(write_doc(features_xml(c.lyr, c.body))), c.lyr);
        std::vector<std::string> l = lines(b);
        // The assertion guards the indexing below: one extra line is needed for l[0].
        ASSERT_GE(l.size(), c.expected.size() + 1) << b;
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(l[i + 1].substr(0, c.expected[i].size()), c.expected[i]) << "line " << i << "\n" << b;
    }
}

TEST_F(hxtx_write, attribute_values)
{
    std::string b =
        layer_body(round(write_doc(features_xml("top", "<ATT N=\".wsmd\" V=\"YES\"/><ATT N=\".wratio\" V=\"1.5\"/>"
                                                       "<ATT N=\".wpick\" V=\"a&lt;b\"/>" +
                                                           pad()))),
                   "top");
    // Boolean attributes are written as given. Float values use six decimals, so 1.5 becomes
    // 1.500000. Text with '<' is escaped again on output.
    EXPECT_NE(b.find("<ATT N=\".wsmd\" V=\"YES\"/>"), std::string::npos) << b;
    EXPECT_NE(b.find("<ATT N=\".wratio\" V=\"1.500000\"/>"), std::string::npos) << b;
    EXPECT_NE(b.find("<ATT N=\".wpick\" V=\"a&lt;b\"/>"), std::string::npos) << "escaped option text\n" << b;
}

/* ---- layers ---- */

TEST_F(hxtx_write, layer_list)
{
    std::string t = round(write_doc(features_xml("top", pad())));
    // The written drill layer has SPAN after SIDE and before POLARITY, although the input had
    // POLARITY first.
    EXPECT_NE(t.find("<CAD_LAYER NAME = \"drill\" CONTEXT = \"BOARD\" TYPE = \"DRILL\" SIDE = \"NONE\" "
                     "SPAN = \"top:bottom\" POLARITY = \"P\"/>"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("<CAD_LAYER NAME = \"inner\" CONTEXT = \"BOARD\" TYPE = \"SIGNAL\" SIDE = \"INNER\" "
                     "POLARITY = \"P\"/>"),
              std::string::npos);
    EXPECT_EQ(count(t, "SPAN"), 1);
    // write_doc defines six layers, so six layer attribute elements are expected.
    EXPECT_EQ(count(t, "<CAD_LAYER_ATT LYR_NAME"), 6) << "one per layer of the step";
}

/* ---- packages, components and nets ---- */

namespace
{

std::string outline_square(double half)
{
    // A square centred on the origin with side 2*half; for example, outline_square(5) spans -5 to
    // 5.
    return "<CAD_OUTLINE>" + square(-half, -half, 2 * half) + "</CAD_OUTLINE>";
}

std::string pin_xml(int n, const std::string &name)
{
    std::string s = std::to_string(n);
    // Pin n is placed at (n,0) and has an outline of half 0.2. For pin 2, the location is X 2, and
    // the outline still starts at (-0.2,-0.2), because it is given about the pin centre.
    return "<CAD_PIN NUMBER=\"" + s + "\" NAME=\"" + name + "\" TYPE=\"SURFACE\"><LOCATION X=\"" + s +
           "\" Y=\"0\"/>" + outline_square(0.2) + "</CAD_PIN>";
}

/* One package PK (pins "A&lt;1" and P2) and the components U1 (top,
 * rotated and mirrored, with physical attributes) and U2 (bottom). */
std::string eda_step_xml(const std::string &u2_extra = "", const std::string &nets = "")
{
    // The text u2_extra goes into U2's ATT_LIST, and the nets text follows the component list. The
    // pin name A&lt;1 is already escaped in the source document.
    return "<CAD_PACKAGE_LIST><CAD_PACKAGE NAME=\"PK\">" + outline_square(5) + "<CAD_PIN_LIST>" + pin_xml(1, "A&lt;1") +
           pin_xml(2, "P2") +
           "</CAD_PIN_LIST></CAD_PACKAGE></CAD_PACKAGE_LIST>"
           "<CAD_COMPONENT_LIST>"
           "<CAD_COMPONENT NAME=\"U1\" PACKAGE=\"PK\" PART=\"PART1\" SIDE=\"TOP\" ANGLE=\"90\" MIRROR=\"YES\" "
           "MOUNT_TYPE=\"smt\" WEIGHT=\"2\" HEIGHT=\"2.54\"><LOCATION X=\"10\" Y=\"10\"/></CAD_COMPONENT>"
           "<CAD_COMPONENT NAME=\"U2\" PACKAGE=\"PK\" PART=\"PART2\" SIDE=\"BOTTOM\" ANGLE=\"0\" MIRROR=\"NO\">"
           "<ATT_LIST><ATT N=\".wsmd\" V=\"YES\"/>" +
           u2_extra + "</ATT_LIST><LOCATION X=\"20\" Y=\"10\"/></CAD_COMPONENT></CAD_COMPONENT_LIST>" + nets;
}

std::string element(const std::string &t, const std::string &start)
{
    // The text from start to the end of its line; "" if start is absent.
    size_t a = t.find(start);
    if (a == std::string::npos)
        return "";
    return t.substr(a, t.find('\n', a) - a);
}

} // namespace

/* Which layers CAD_LYR_F_LIST writes: mode 0 by the content flags (inner
 * copper bit 9, misc layers other than documents bit 10, documents bit 6,
 * board drill and rout bit 5, board solder mask, silk screen and paste bit
 * 4; outer copper only its pads without bit 8), mode 1 all, mode 2 none,
 * mode 3 the listed ones (and a list always means mode 3); a components
 * layer never. Every layer holds a line and a pad. */
TEST_F(hxtx_write, layer_selection_by_mode_and_content)
{
    // Each row gives name, context, type and side for one layer of a document built here, because
    // write_doc's layer set is fixed.
    const char *const rows[][4] = {
        {"top", "BOARD", "SIGNAL", "TOP"},         {"inner", "BOARD", "SIGNAL", "INNER"},
        {"bottom", "BOARD", "SIGNAL", "BOTTOM"},   {"mask", "BOARD", "SOLDER_MASK", "TOP"},
        {"silk", "BOARD", "SILK_SCREEN", "TOP"},   {"paste", "BOARD", "SOLDER_PASTE", "TOP"},
        {"drill", "BOARD", "DRILL", "NONE"},       {"rout", "BOARD", "ROUT", "NONE"},
        {"bdoc", "BOARD", "DOCUMENT", "NONE"},     {"mdoc", "MISC", "DOCUMENT", "NONE"},
        {"msig", "MISC", "SIGNAL", "NONE"},
    };
    std::string doc = std::string(head) +
                      "<HXX>\n<HXX_CAD>\n<CAD_DATA>\n<CAD_DATA_HEADER UNITS=\"METRIC\"/>\n<CAD_LAYER_LIST>\n";
    std::string feats = "<CAD_LYR_F_LIST>\n";
    for (const auto &r : rows) {
        doc += std::string("<CAD_LAYER NAME=\"") + r[0] + "\" CONTEXT=\"" + r[1] + "\" TYPE=\"" + r[2] +
               "\" SIDE=\"" + r[3] + "\" POLARITY=\"P\"/>\n";
        // Each layer gets one r10 line and one r20 pad, so "with_lines" can tell whether a layer
        // was written fully or with pads only.
        feats += std::string("<CAD_LYR_F LYR_NAME=\"") + r[0] + "\"><CAD_SET POL=\"P\" SYM=\"r10\"/>" + line() +
                 pad() + "</CAD_LYR_F>\n";
    }
    /* the components make the components layers of both sides */
    doc += "</CAD_LAYER_LIST>\n<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n" + eda_step_xml() + feats +
           "</CAD_LYR_F_LIST>\n</CAD_STEP>\n</CAD_STEP_LIST>\n</CAD_DATA>\n</HXX_CAD>\n</HXX>\n";
    fresh_job();
    ASSERT_EQ(read_text(doc), E_OK) << all_reports();
    ASSERT_NE(step(), NULL_DID);
    // Looks up a layer id; a missing layer is reported but does not stop the test.
    auto lyr_id = [&](const char *name) {
        const int id = layer(name);
        EXPECT_NE(id, NULL_DID) << name;
        return id;
    };
    const std::vector<int> top_drill = {lyr_id("top"), lyr_id("drill")};
    // comp_+_top is a components layer that the reader creates; listing it with mask shows that a
    // list cannot force it out.
    const std::vector<int> with_comp = {lyr_id("comp_+_top"), lyr_id("mask")};
    /* every flag but the embedded files */
    const uint32_t all = ~0x800u;
    const std::string every = "top inner bottom mask silk paste drill rout bdoc mdoc msig";
    struct {
        const char *id;
        int mode;
        uint32_t content;
        const std::vector<int> *list;
        std::string written;      /* the CAD_LYR_F names in order */
        std::string with_lines;   /* the written layers that hold their line */
    } cases[] = {
        {"mode 0, every flag", 0, all, nullptr, every, every},
        {"mode 0 without inner copper", 0, all & ~0x200u, nullptr,
         "top bottom mask silk paste drill rout bdoc mdoc msig", "top bottom mask silk paste drill rout bdoc mdoc msig"},
        {"mode 0 without misc layers", 0, all & ~0x400u, nullptr, "top inner bottom mask silk paste drill rout bdoc mdoc",
         "top inner bottom mask silk paste drill rout bdoc mdoc"},
        {"mode 0 without documents", 0, all & ~0x40u, nullptr, "top inner bottom mask silk paste drill rout msig",
         "top inner bottom mask silk paste drill rout msig"},
        {"mode 0 without drill and rout", 0, all & ~0x20u, nullptr, "top inner bottom mask silk paste bdoc mdoc msig",
         "top inner bottom mask silk paste bdoc mdoc msig"},
        {"mode 0 without mask, silk and paste", 0, all & ~0x10u, nullptr, "top inner bottom drill rout bdoc mdoc msig",
         "top inner bottom drill rout bdoc mdoc msig"},
        {"mode 0, outer copper pads only", 0, all & ~0x100u, nullptr, every,
         "inner mask silk paste drill rout bdoc mdoc msig"},
        {"mode 0, no flag", 0, 0, nullptr, "top bottom", ""},
        {"mode 1, no flag", 1, 0, nullptr, every, every},
        {"mode 2, every flag", 2, all, nullptr, "", ""},
        {"mode 3", 3, 0, &top_drill, "top drill", "top drill"},
        {"a list in mode 2", 2, all, &top_drill, "top drill", "top drill"},
        {"a components layer listed", 3, all, &with_comp, "mask", "mask"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Each case opens a fresh output state in memory and sets its content flags directly,
        // without going through an export.
        iol_hxtx_out_state_struc *out = nullptr;
        ASSERT_EQ(iol__hxtx_out_open(&out, job, nullptr, 1, 0, 0, 1, 0, 0, -1, 1), E_OK);
        out->content = c.content;
        const int *list = c.list ? c.list->data() : nullptr;
        const int n = c.list ? (int)c.list->size() : 0;
        EXPECT_EQ(iol__hxtx_write_job_doc(out, nullptr, c.mode, list, n), E_OK) << all_reports();
        const std::string t(out->out_buf, (size_t)out->out_size);
        iol__hxtx_out_close(out);
        std::string written, with_lines;
        const std::string open = "<CAD_LYR_F LYR_NAME = \"";
        for (size_t a = t.find(open); a != std::string::npos; a = t.find(open, a + 1)) {
            // The layer name lies between the fixed open prefix and the next quote. Names are
            // collected in the order they appear and joined by single spaces.
            const std::string name = t.substr(a + open.size(), t.find('"', a + open.size()) - a - open.size());
            written += (written.empty() ? "" : " ") + name;
            const std::string body = layer_body(t, name);
            // Every written layer keeps exactly one pad, whatever its mode or flags.
            EXPECT_EQ(count(body, "<CAD_P "), 1) << name;
            if (count(body, "<CAD_L ") > 0)
                with_lines += (with_lines.empty() ? "" : " ") + name;
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(with_lines, c.with_lines);
        EXPECT_EQ(count(t, "<CAD_LYR_F_LIST>"), 1) << "the list is written even when empty";
    }
    /* a mode outside 0 to 3 */
    iol_hxtx_out_state_struc *out = nullptr;
    ASSERT_EQ(iol__hxtx_out_open(&out, job, nullptr, 1, 0, 0, 1, 0, 0, -1, 1), E_OK);
    // Mode 4 is rejected with IOL_HXTX_STATUS_ARG instead of being treated like another mode.
    EXPECT_EQ(iol__hxtx_write_job_doc(out, nullptr, 4, nullptr, 0), IOL_HXTX_STATUS_ARG);
    iol__hxtx_out_close(out);
}

TEST_F(hxtx_write, packages_and_pins)
{
    std::string t = round(write_doc(eda_step_xml()));
    EXPECT_NE(t.find("<CAD_PACKAGE NAME = \"PK\">"), std::string::npos) << t;
    // ETYPE and MTYPE are written as "U" although the input pin had neither. The pin name stays
    // escaped.
    EXPECT_EQ(element(t, "<CAD_PIN NUMBER = \"1\""),
              "<CAD_PIN NUMBER = \"1\" NAME = \"A&lt;1\" TYPE = \"SURFACE\" ETYPE = \"U\" MTYPE = \"U\">");
    size_t a = t.find("<CAD_PIN NUMBER = \"2\"");
    ASSERT_NE(a, std::string::npos);
    std::vector<std::string> l = lines(t.substr(a));
    // After the pin line come LOCATION, CAD_OUTLINE, POLYGON and then OB, so l[4] is the outline's
    // first point.
    EXPECT_EQ(l[1], "<LOCATION X=\"2\" Y=\"0\"/>");
    EXPECT_EQ(l[4], "<OB X=\"-0.2\" Y=\"-0.2\"/>") << "outline about the pin centre";
}

TEST_F(hxtx_write, components)
{
    struct {
        const char *id;
        int units;
        std::vector<std::string> u1;
    } cases[] = {
        {"mm",
         1,
         {"<CAD_COMPONENT NAME = \"U1\" PACKAGE = \"PK\" PART = \"PART1\" SIDE = \"TOP\" ANGLE = \"90.00\" "
          "MIRROR = \"YES\" MOUNT_TYPE = \"SMT\" WEIGHT = \"2.000\" HEIGHT = \"2.54\">"}},
        {"inch",
         0,
         {"<CAD_COMPONENT NAME = \"U1\" PACKAGE = \"PK\" PART = \"PART1\" SIDE = \"TOP\" ANGLE = \"90.00\" "
          "MIRROR = \"YES\" MOUNT_TYPE = \"SMT\" WEIGHT = \"0.071\" HEIGHT = \"100\">"}},
    };
    std::string text = write_doc(eda_step_xml());
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string t = round(text, c.units);
        size_t a = t.find("<CAD_COMPONENT NAME = \"U1\"");
        ASSERT_NE(a, std::string::npos) << t;
        std::string u1 = t.substr(a, t.find("</CAD_COMPONENT>", a) - a);
        EXPECT_EQ(lines(u1)[0], c.u1[0]);
        // Only the millimetre case checks the location, because those coordinates match the input
        // as written.
        if (c.units == 1) {
            EXPECT_NE(u1.find("<LOCATION X=\"10\" Y=\"10\"/>"), std::string::npos) << u1;
        }
        // U1's mount type, weight and height go on the element itself, so it has no attribute
        // list.
        EXPECT_EQ(u1.find("ATT_LIST"), std::string::npos) << "only the three written on the element";
        std::string u2 = t.substr(t.find("<CAD_COMPONENT NAME = \"U2\""));
        EXPECT_NE(u2.find("MIRROR = \"NO\""), std::string::npos);
        // U2's .wsmd, read from its ATT_LIST, is written back inside its attribute list.
        EXPECT_NE(u2.find("<ATT N=\".wsmd\" V=\"YES\"/>"), std::string::npos) << u2;
        EXPECT_EQ(t.find("CAD_BOM_ITEM"), std::string::npos);
    }
}

TEST_F(hxtx_write, active_only_drops_ignored_components_and_their_pins)
{
    std::string nets = "<CAD_LNET_LIST><CAD_LNET NAME=\"A\"><CAD_LNP_LIST><CAD_LNP C=\"U1\" P=\"1\"/>"
                       "<CAD_LNP C=\"U2\" P=\"2\"/></CAD_LNP_LIST></CAD_LNET></CAD_LNET_LIST>";
    // U2 is given .comp_ignore. The document is read into the fixture's job, and the export below
    // passes active_only 1.
    ASSERT_EQ(read_text(write_doc(eda_step_xml("<ATT N=\".comp_ignore\" V=\"YES\"/>", nets))), E_OK) << all_reports();
    std::string t = export_doc(1, 1);
    EXPECT_NE(t.find("<CAD_COMPONENT NAME = \"U1\""), std::string::npos);
    EXPECT_EQ(t.find("<CAD_COMPONENT NAME = \"U2\""), std::string::npos);
    EXPECT_NE(t.find("<CAD_LNET NAME = \"A\">"), std::string::npos) << "the net stays";
    // U1's pin remains in net A, with T set to the pin name; the ignored U2's pin point is
    // dropped.
    EXPECT_NE(t.find("<CAD_LNP C = \"U1\" P = \"1\" T = \"A&lt;1\"/>"), std::string::npos) << t;
    EXPECT_EQ(t.find("<CAD_LNP C = \"U2\""), std::string::npos);
}

TEST_F(hxtx_write, logical_nets)
{
    std::string t = round(write_doc(eda_step_xml()));
    // A step with components but no nets writes no net list.
    EXPECT_EQ(t.find("CAD_LNET_LIST"), std::string::npos) << "no nets, no list";

    std::string nets = "<CAD_LNET_LIST><CAD_LNET NAME=\"A\"><CAD_LNP_LIST><CAD_LNP C=\"U1\" P=\"1\"/>"
                       "</CAD_LNP_LIST></CAD_LNET><CAD_LNET NAME=\"B\"/></CAD_LNET_LIST>";
    t = round(
        write_doc(eda_step_xml("", nets) + features_xml("top", "<CAD_P X=\"1\" Y=\"2\" SYM=\"r20\" PIN=\"U1:1\"/>")));
    EXPECT_NE(t.find("<CAD_LNP C = \"U1\" P = \"1\" T = \"A&lt;1\"/>"), std::string::npos) << t;
    size_t b = t.find("<CAD_LNET NAME = \"B\">");
    ASSERT_NE(b, std::string::npos);
    std::vector<std::string> l = lines(t.substr(b));
    // An empty net still writes an open and a close CAD_LNP_LIST, on consecutive lines.
    EXPECT_EQ(l[1], "<CAD_LNP_LIST>");
    EXPECT_EQ(l[2], "</CAD_LNP_LIST>");
}

TEST_F(hxtx_write, invalid_toeprint)
{
    std::string nets = "<CAD_LNET_LIST><CAD_LNET NAME=\"A\"><CAD_LNP_LIST><CAD_LNP C=\"U1\" P=\"1\"/>"
                       "</CAD_LNP_LIST></CAD_LNET></CAD_LNET_LIST>";
    ASSERT_EQ(read_text(write_doc(eda_step_xml("", nets))), E_OK) << all_reports();
    dml_eda_struc *eda = nullptr;
    int edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(step(), &edaid), E_OK);
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    ASSERT_GE(eda->num_nets, 1);
    // A copy of the first subnet of the first net, so changing it leaves the job's data as it is.
    dml_eda_subnet_struc sub = eda->nets[0].subnets[0];
    dml_eda_comp_struc *comp = nullptr;
    ASSERT_EQ(dml__eda_get_comp_mode(edaid, sub.p2, 0, sub.p1, &comp), E_OK);
    // Set to the component's toeprint count, a value equal to the number of toeprints.
    sub.p3 = comp->num_toeprints;
    const char *c = nullptr, *p = nullptr;
    int num = 0, active = 0;
    // The reports are cleared so that exactly one matching error can be counted below.
    reports().clear();
    // With that value, the call returns 647010 and logs one error with the board-merge text.
    EXPECT_EQ(iol__hxtx_toeprint(edaid, eda, &sub, &c, &p, &num, &active), 647010);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "Invalid toeprint data.Possible reason : Board Merge was not performed"), 1)
        << all_reports();
}

TEST_F(hxtx_write, physical_net_points)
{
    iol_hxtx_out_state_struc *out = nullptr;
    // As in degenerate_surface_writes_nothing, output is collected in memory.
    ASSERT_EQ(iol__hxtx_out_open(&out, job, nullptr, 1, 0, 0, 1, 0, 0, -1, 1), E_OK);
    struct {
        const char *id;
        dml_net_pt_struc pt;
        std::string expected;
    } cases[] = {
        {"square", {0, 0, 0, 'u', 0, 10160, 10160, 0, 0, 0, -1},
         "<CAD_PNP X=\"0\" Y=\"0\" SIDE = \"TOP\" EP = \"E\" EXP = \"E\" SYM = \"s1\" COMMENT = \"NO\" VIA = \"NO\" "
         "FIDUCIAL = \"NO\" TEST = \"NO\"/>"},
        {"rectangle", {0, 0, 0, 'd', 0, 20320, 10160, 0x8 | 2 | DML_NET_PT_V, 0, 0, -1},
         "<CAD_PNP X=\"0\" Y=\"0\" SIDE = \"BOTTOM\" EP = \"M\" EXP = \"S\" SYM = \"rect2x1\" COMMENT = \"NO\" "
         "VIA = \"YES\" FIDUCIAL = \"NO\" TEST = \"NO\"/>"},
        {"round inner", {0, 0, 0, 'i', 5080, 0, 0, 3 << DML_NET_PT_LAYER_SHIFT, 10160, 0, 0},
         "<CAD_PNP X=\"0\" Y=\"0\" SIDE = \"INNER\" EP = \"E\" EXP = \"E\" INNER_LYR = \"3\" SYM = \"r0.5\" "
         "COMMENT = \"NO\" VIA = \"NO\" FIDUCIAL = \"NO\" TEST = \"NO\" STGX = \"1\" STGY = \"0\" STGR = \"0\"/>"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Resetting out_size makes the buffer hold only the current point.
        out->out_size = 0;
        ASSERT_EQ(iol__hxtx_write_pnp(out, &c.pt), E_OK);
        EXPECT_EQ(lines(std::string(out->out_buf, (size_t)out->out_size))[0], c.expected);
    }
    iol__hxtx_out_close(out);
}

/* ---- fragments ---- */

namespace
{

/* A fragment as text; its buffer freed. */
std::string take(char *buf, int len)
{
    // A null buffer gives "<null>", so a missing fragment shows up in the failure output instead
    // of crashing.
    std::string s = buf ? std::string(buf, (size_t)len) : std::string("<null>");
    if (buf)
        GEN_FREE(buf);
    return s;
}

} // namespace

TEST_F(hxtx_write, fragments)
{
    ASSERT_EQ(read_text(write_doc(eda_step_xml() + features_xml("top", pad()))), E_OK) << all_reports();
    char *buf = nullptr;
    int len = 0;
    ASSERT_EQ(iol__hxtx_fragment_symbols(job, &buf, &len), E_OK);
    // With no symbols, the fragment is the frame alone, with an ISO-8859-1 declaration; the buffer
    // is never null.
    EXPECT_EQ(take(buf, len), "<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>\n  <HXX_FRAGMENT>\n"
                              "  </HXX_FRAGMENT>\n")
        << "no symbols: the frame only, never NULL";

    ASSERT_EQ(iol__hxtx_fragment_layer(job, "pcb", "top", 0, &buf, &len), E_OK) << all_reports();
    std::string t = take(buf, len);
    EXPECT_EQ(xml_error(t), "");
    EXPECT_EQ(count(t, "<CAD_LYR_F "), 1) << t;
    // The pad at (1,2) mm appears as 39.37 and 78.74, that is 1 / 0.0254 and 2 / 0.0254.
    EXPECT_NE(t.find("<CAD_P X=\"39.37\" Y=\"78.74\""), std::string::npos) << "inches: " << t;

    reports().clear();
    // An unknown layer name fails with an argument status and leaves the buffer null.
    EXPECT_EQ(iol__hxtx_fragment_layer(job, "pcb", "nosuch", 0, &buf, &len), IOL_HXTX_STATUS_ARG);
    EXPECT_EQ(buf, nullptr);

    // The step's EDA fragment includes packages and components, including U2.
    ASSERT_EQ(iol__hxtx_fragment_step_eda(job, "pcb", 0, 0, 1, 0, &buf, &len), E_OK) << all_reports();
    t = take(buf, len);
    EXPECT_NE(t.find("<CAD_PACKAGE NAME = \"PK\">"), std::string::npos);
    EXPECT_NE(t.find("<CAD_COMPONENT NAME = \"U2\""), std::string::npos);

    ASSERT_EQ(iol__hxtx_fragment_step_names(job, &buf, &len), E_OK);
    EXPECT_NE(take(buf, len).find("<CAD_STEP NAME = \"pcb\"/>"), std::string::npos);

    reports().clear();
    ASSERT_EQ(iol__hxtx_export_fragment(job, &buf, &len), E_OK);
    t = take(buf, len);
    // The full fragment has an imperial header with thickness 0, indented six spaces.
    EXPECT_NE(t.find("      <CAD_DATA_HEADER UNITS = \"IMPERIAL\" THICKNESS = \"0\"/>"), std::string::npos) << t;

}

/* Silk-screen texts naming components give their label boxes; the first
 * component of a name takes them, and a turned text is measured unturned. */
TEST_F(hxtx_write, label_boxes)
{
    std::string comps = "<CAD_COMPONENT_LIST>"
                        "<CAD_COMPONENT NAME=\"U1\" PACKAGE=\"PK\" PART=\"P\" SIDE=\"TOP\" ANGLE=\"0\" MIRROR=\"NO\">"
                        "<LOCATION X=\"10\" Y=\"10\"/></CAD_COMPONENT>"
                        "<CAD_COMPONENT NAME=\"U9\" PACKAGE=\"PK\" PART=\"P\" SIDE=\"TOP\" ANGLE=\"0\" MIRROR=\"NO\">"
                        "<LOCATION X=\"30\" Y=\"10\"/></CAD_COMPONENT></CAD_COMPONENT_LIST>";
    // The package has an outline but no pins. The silk texts U1 and U9 name components, while
    // "nobody" matches none.
    std::string step = "<CAD_PACKAGE_LIST><CAD_PACKAGE NAME=\"PK\">" + outline_square(5) +
                       "</CAD_PACKAGE></CAD_PACKAGE_LIST>" + comps +
                       features_xml("silk", "<CAD_SET TEXT=\"U1\"/><CAD_P X=\"1\" Y=\"2\" SYM=\"rect200x100\"/>"
                                            "<CAD_SET TEXT=\"U9\"/><ATT N=\".string_angle\" V=\"90\"/>"
                                            "<CAD_P X=\"4\" Y=\"2\" SYM=\"rect200x100\"/>"
                                            "<CAD_SET TEXT=\"nobody\"/><CAD_P X=\"9\" Y=\"9\" SYM=\"r10\"/>");
    ASSERT_EQ(read_text(write_doc(step)), E_OK) << all_reports();
    iol_hxtx_out_state_struc *out = nullptr;
    ASSERT_EQ(iol__hxtx_out_open(&out, job, nullptr, 1, 0, 0, 1, 0, 0, 1, 1), E_OK);
    // The step is selected on the output state before label boxes are asked for.
    ASSERT_EQ(iol__hxtx_select_step(out, "pcb"), E_OK);
    iol_hxtx_label_struc *top = nullptr, *bottom = nullptr;
    ASSERT_EQ(iol__hxtx_label_boxes(out, 0, 1, &top, &bottom), E_OK) << all_reports();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(bottom, nullptr) << "no bottom components";
    // Coordinates are stored at 400000 units per millimetre. The 0.2 by 0.1 mm rect200x100 is
    // therefore 80000 by 40000 units, half-sizes 40000 and 20000.
    const int mm = 400000;
    EXPECT_TRUE(top[0].found);
    EXPECT_EQ(top[0].angle, 0);
    // U1's text box is centred on the pad at (1,2) mm: x spans 1 mm ± 40000 and y starts at 2 mm -
    // 20000.
    EXPECT_NEAR(top[0].box.x_min, 1 * mm - 40000, 2);
    EXPECT_NEAR(top[0].box.x_max, 1 * mm + 40000, 2);
    EXPECT_NEAR(top[0].box.y_min, 2 * mm - 20000, 2);
    EXPECT_TRUE(top[1].found);
    EXPECT_EQ(top[1].angle, 90);
    /* measured unturned: the 0.2 x 0.1 box keeps its size in the text's
     * direction, so it lies 0.1 wide and 0.2 high once turned back */
    EXPECT_NEAR(top[1].box.x_max - top[1].box.x_min, 40000, 4);
    EXPECT_NEAR(top[1].box.y_max - top[1].box.y_min, 80000, 4);
    EXPECT_NE(top[1].box.x_min, 4 * mm - 20000) << "the lower-left corner is turned";
    // The top array belongs to the caller and is freed with GEN_FREE before the output state
    // closes.
    GEN_FREE(top);
    iol__hxtx_out_close(out);
}

/* A physical netlist read from a document is written back as it was. */
TEST_F(hxtx_write, physical_nets_read_back)
{
    std::string t = round(write_doc(features_xml("top", pad())));
    // A step without a physical netlist writes no group list.
    EXPECT_EQ(t.find("CAD_PNET_GROUP_LIST"), std::string::npos) << "no netlist, no list";

    std::string pnets =
        "<CAD_PNET_GROUP_LIST><CAD_PNET_GROUP NAME=\"CAD\" OPTIMIZED=\"YES\"><CAD_PNET_LIST><CAD_PNET NAME=\"A\">"
        "<CAD_PNP SIDE=\"INNER\" EP=\"M\" EXP=\"S\" INNER_LYR=\"2\" SYM=\"s8\" COMMENT=\"NO\" VIA=\"NO\" "
        "FIDUCIAL=\"NO\" TEST=\"NO\" STGR=\"0\" X=\"1\" Y=\"1\" STGX=\"0\" STGY=\"0\"/>"
        "<CAD_PNP SIDE=\"TOP\" EP=\"E\" EXP=\"P\" SYM=\"r4\" COMMENT=\"NO\" VIA=\"YES\" "
        "FIDUCIAL=\"NO\" TEST=\"YES\" STGR=\"-1\" X=\"2\" Y=\"1\" STGX=\"0\" STGY=\"0\"/>"
        "</CAD_PNET></CAD_PNET_LIST></CAD_PNET_GROUP></CAD_PNET_GROUP_LIST>";
    t = round(write_doc(pnets + features_xml("top", pad())));
    EXPECT_NE(t.find("<CAD_PNET_GROUP NAME = \"CAD\" OPTIMIZED = \"YES\">"), std::string::npos) << t;
    EXPECT_NE(t.find("<CAD_PNET NAME = \"A\">"), std::string::npos);
    EXPECT_EQ(count(t, "<CAD_PNP "), 2);
    EXPECT_NE(t.find("SIDE = \"INNER\""), std::string::npos) << t;
    // Only the start of each symbol is checked; its value may be converted on the way out.
    EXPECT_NE(t.find("INNER_LYR = \"2\" SYM = \"s"), std::string::npos);
    EXPECT_NE(t.find("EXP = \"P\" SYM = \"r"), std::string::npos);
    EXPECT_NE(t.find("COMMENT = \"NO\" VIA = \"YES\" FIDUCIAL = \"NO\" TEST = \"YES\"/>"), std::string::npos);
    // Only the group that the step holds is written, with no empty group of another kind.
    EXPECT_EQ(count(t, "CAD_PNET_GROUP NAME"), 1) << "only the kind the step has";
}

/* Net points of a metric document come back as written: the EP code, the
 * symbol and the stagger in mils, and no stagger where none was written. */
TEST_F(hxtx_write, net_points_come_back_as_written)
{
    // Input and expected output are the same strings, in the writer's own spacing. The first point
    // has a stagger and the other two have none.
    const char *const points[] = {
        "<CAD_PNP X=\"1\" Y=\"1\" SIDE = \"TOP\" EP = \"E\" EXP = \"C\" SYM = \"rect2x1\" COMMENT = \"NO\" "
        "VIA = \"NO\" FIDUCIAL = \"NO\" TEST = \"YES\" STGX = \"1.5\" STGY = \"-2\" STGR = \"3\"/>",
        "<CAD_PNP X=\"2\" Y=\"1\" SIDE = \"BOTTOM\" EP = \"M\" EXP = \"S\" SYM = \"s8\" COMMENT = \"YES\" "
        "VIA = \"NO\" FIDUCIAL = \"YES\" TEST = \"NO\"/>",
        "<CAD_PNP X=\"3\" Y=\"1\" SIDE = \"BOTH\" EP = \"M\" EXP = \"P\" SYM = \"r31.5\" COMMENT = \"NO\" "
        "VIA = \"YES\" FIDUCIAL = \"NO\" TEST = \"NO\"/>",
    };
    std::string pnets = "<CAD_PNET_GROUP_LIST><CAD_PNET_GROUP NAME=\"CAD\" OPTIMIZED=\"NO\"><CAD_PNET_LIST>"
                        "<CAD_PNET NAME=\"A\">";
    for (const char *p : points)
        pnets += p;
    pnets += "</CAD_PNET></CAD_PNET_LIST></CAD_PNET_GROUP></CAD_PNET_GROUP_LIST>";
    std::string t = round(write_doc(pnets + features_xml("top", pad())));
    for (const char *p : points) {
        SCOPED_TRACE(p);
        // Each point must appear exactly once, in exactly the form read.
        EXPECT_EQ(count(t, p), 1) << t;
    }
    /* and once more from what was written */
    std::string again = round(t);
    for (const char *p : points)
        EXPECT_EQ(count(again, p), 1) << again;
}

/* Pins of the CAD and of the parts-library components are written, whichever
 * placement is current, and the document reads back. */
TEST_F(hxtx_write, pins_of_both_placements)
{
    // A fixture document; the four pins named below each carry their pin name as T.
    std::string t = round(read_file(hxtx_data() / "eda.xml"));
    for (const char *lnp : {"<CAD_LNP C = \"U1\" P = \"1\" T = \"GND_PAD\"/>", "<CAD_LNP C = \"Q1\" P = \"3\" T = \"S\"/>",
                            "<CAD_LNP C = \"C1\" P = \"1\" T = \"1\"/>", "<CAD_LNP C = \"C2\" P = \"1\" T = \"1\"/>"}) {
        SCOPED_TRACE(lnp);
        EXPECT_EQ(count(t, lnp), 1) << t;
    }
    EXPECT_NE(t.find("PIN = \"U1:1\""), std::string::npos);
    std::string again = round(t);
    // After a second round trip, the count of logical net points is unchanged.
    EXPECT_EQ(count(again, "<CAD_LNP "), count(t, "<CAD_LNP "));
}

/* ---- progress ---- */

namespace
{

// Name of the progress frame in which the callback asks for a stop; empty means never.
std::string stop_frame;

// Progress callback: sets *stop only when the frame name matches stop_frame and a stop pointer is
// given. It always returns E_OK, so only the stop flag ends the export.
int stop_in_frame(const char *name, int, int, double, double, const char *, int, int, int, int *stop)
{
    if (name && stop_frame == name && stop)
        *stop = 1;
    return E_OK;
}

} // namespace

/* A stop asked for while the features or the nets are written ends the
 * export with 647006 and leaves no document. */
TEST_F(hxtx_write, a_stop_cancels_the_export)
{
    std::string nets = "<CAD_LNET_LIST>";
    // 25 empty nets named N0 to N24; the last one is looked for after the uncancelled export.
    for (int n = 0; n < 25; n++)
        nets += "<CAD_LNET NAME=\"N" + std::to_string(n) + "\"/>";
    nets += "</CAD_LNET_LIST>";
    ASSERT_EQ(read_text(write_doc(eda_step_xml("", nets) + features_xml("top", pad()))), E_OK) << all_reports();
    for (const char *frame : {"Exporting (Features)", "Exporting (Nets)"}) {
        SCOPED_TRACE(frame);
        // The old file is removed first, so the exists check below can only see a file written by
        // this export.
        std::filesystem::remove(xml);
        stop_frame = frame;
        {
            // The callback stays installed only within this block, so it is gone before the file
            // check and the next frame.
            test_progress_callback progress(stop_in_frame);
            ASSERT_EQ(progress.status, E_OK);
            EXPECT_EQ(iol__hxtx_export_job(job, xml.c_str(), 1, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0),
                      IOL_HXTX_STATUS_CANCEL);
        }
        EXPECT_FALSE(std::filesystem::exists(xml));
    }
    // The frame is cleared so that the final export runs without any stop.
    stop_frame.clear();
    EXPECT_NE(export_doc().find("<CAD_LNET NAME = \"N24\">"), std::string::npos) << "no stop, no cancel";
}

/* A metric job exported in inches and read back: a pad on the grid of a
 * thousandth of a mil keeps its place, one off that grid moves by at most
 * five units. */
TEST_F(hxtx_write, inch_documents_keep_places_on_their_grid)
{
    struct {
        const char *id, *x;
        int32_t want, tolerance;
    } cases[] = {
        {"on the grid: 1 mil", "0.0254", 10160, 0},
        {"on the grid: 2.5 mils", "0.0635", 25400, 0},
        {"off the grid: one unit past 1 mm", "1.0000025", 400001, 5},
        {"off the grid: 0.3333 mm", "0.3333", 133320, 5},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        std::string t =
            round(write_doc(features_xml("top", "<CAD_P X=\"" + std::string(c.x) + "\" Y=\"0\" SYM=\"r20\"/>")), 0);
        ASSERT_FALSE(t.empty());
        fresh_job();
        ASSERT_EQ(read_text(t), E_OK) << all_reports();
        int lyr = layer("top");
        ASSERT_NE(lyr, NULL_DID);
        // The layer's features are loaded before num_f and the feature array are used.
        ASSERT_EQ(dml__f_lyr_read(lyr, 0), E_OK);
        ASSERT_EQ(ENT_PTR(lyr).lyr->num_f, 1);
        const dml_f_struc *f = DML_LYR_F(ENT_PTR(lyr).lyr);
        EXPECT_NEAR(f->f.pad.x, c.want, c.tolerance) << t.substr(t.find("<CAD_P "), 60);
        // Y was 0 and must stay exactly 0 after the inch round trip.
        EXPECT_EQ(f->f.pad.y, 0);
    }
}
