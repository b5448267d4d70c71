/* iol_hxtx_test.cpp
 *     The HXT++(X) reader: the board fixture read into a job, small documents
 *     that show one rule each, malformed and cut files, the value services and
 *     the file test. */
#include "csn.h"
#include "iol.h"
#include "iol_hxtx_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using iol_test::all_reports;
using iol_test::count_reports;
using iol_test::used_slots;

using iol_test::hxtx_data;

/* A whole document around a step body: metric units, the layers top,
 * bottom and drill, the given symbols. */
std::string doc(const std::string &step, const std::string &before_step = "",
                const std::string &header = "<CAD_DATA_HEADER UNITS=\"METRIC\"/>")
{
    // The three declared layers are top, bottom and drill. The before_step text lands between the
    // layer list and the step list. The step body is wrapped in a single step named "pcb". Passing
    // another header lets a case change or drop the units. An empty step with the default header
    // gives the same string every time, so the cases below can find offsets in doc("") and apply
    // them to another copy.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- a document of the HXT++(X) reader tests, long enough for the file test of two hundred bytes -->\n"
           "<HXX>\n<HXX_CAD>\n<CAD_DATA>\n" +
           header +
           "\n<CAD_LAYER_LIST>\n"
           "<CAD_LAYER NAME=\"top\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"bottom\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"BOTTOM\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"drill\" CONTEXT=\"BOARD\" TYPE=\"DRILL\" SIDE=\"NONE\" POLARITY=\"P\"/>\n"
           "</CAD_LAYER_LIST>\n" +
           before_step + "\n<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n" + step +
           "\n</CAD_STEP>\n</CAD_STEP_LIST>\n</CAD_DATA>\n</HXX_CAD>\n</HXX>\n";
}

// Wraps a features body in a one-layer features list for "top", so a case only writes the CAD_SET,
// CAD_P, CAD_L and similar elements it tests.
std::string top_features(const std::string &body)
{
    // The body sits on its own line between the open and close tags, so a reported line number
    // refers to the body itself.
    return "<CAD_LYR_F_LIST><CAD_LYR_F LYR_NAME=\"top\">\n" + body + "\n</CAD_LYR_F></CAD_LYR_F_LIST>";
}

// Tests of the reader on a fixture whose job, atrid and dir come from iol_test::hxtx_job; each
// test reads into that job and inspects the matrix, layers, features and attributes it built.
class iol_hxtx : public iol_test::hxtx_job
{
protected:
    // Reads board.xml from the shared data directory into the fixture's job and returns the
    // reader's status unchanged.
    int read_board() { return iol__hxtx_read((hxtx_data() / "board.xml").c_str(), job); }

    // Plain pointer arithmetic on the layer's feature array with no bounds check, so the tests
    // assert num_f before they index.
    const dml_f_struc *feature(int lyrid, int i) { return DML_LYR_F(ENT_PTR(lyrid).lyr) + i; }
    int num_f(int lyrid) { return ENT_PTR(lyrid).lyr->num_f; }

    // Returns the attribute number for name within the entity mask, or -1 with a recorded failure
    // when the lookup fails; the mask defaults to features, and job or layer lookups pass the bit
    // of their entity type.
    int atr(const char *name, uint32_t mask = DML_ATR_MASK_FEATURE)
    {
        int num = -1;
        EXPECT_EQ(dml__atr_name2num_try(atrid, name, (int)mask, &num), E_OK);
        return num;
    }

    /* The values of one attribute of a feature. */
    std::vector<dml_fatr_val> fatr(int lyrid, const char *name, int f_ind)
    {
        dml_fatr_struc f;
        // Zeroing the count keeps the returned vector empty when the attribute is unknown and the
        // getter is never called.
        f.num_val = 0;
        int num = atr(name);
        EXPECT_GE(num, 0) << name;
        if (num >= 0) {
            EXPECT_EQ(dml__fatr_get_f(lyrid, num, f_ind, &f), E_OK);
        }
        // Copies the num_val entries out of the record, so the caller holds the values after f
        // goes out of scope.
        return std::vector<dml_fatr_val>(f.val, f.val + f.num_val);
    }

    std::string job_attr(const char *name)
    {
        // Sized LEN_DESC plus one for the terminator; the getter writes the string here.
        char str[LEN_DESC + 1] = "";
        int num = atr(name, 1u << DML_ENT_TYPE_JOB);
        if (num < 0 || dml__etr_get_str(job, num, str) != E_OK)
            return "<none>";
        return str;
    }
};

/* ---- The board fixture ---- */

TEST_F(iol_hxtx, the_board_fixture_builds_matrix_symbols_datum_and_features)
{
    // Besides the status, every read must leave no temporary entities behind, which tmp_empty
    // checks.
    ASSERT_EQ(read_board(), E_OK) << all_reports();
    EXPECT_TRUE(tmp_empty());

    /* Matrix: top, bottom, drill spanning them; no row for the component layer. */
    int lstid = ENT_PTR(job).job->lstid;
    // Index 0 is unused so that the array index equals the matrix row, which starts at 1.
    const char *rows[4] = {nullptr, "top", "bottom", "drill"};
    for (int row = 1; row <= 3; row++) {
        SCOPED_TRACE(rows[row]);
        dml_lst_elem e;
        // Column 0 of each row holds the layer element.
        ASSERT_EQ(dml__lst_get_elem(lstid, row, 0, &e), E_OK);
        ASSERT_EQ(e.type, DML_LST_LYR);
        EXPECT_STREQ(e.u.lyr.name, rows[row]);
    }
    dml_lst_elem drill;
    bool found = false;
    // The span names are read from the drill row that the reader created.
    ASSERT_EQ(dml__lst_find_lyr(lstid, "drill", &drill, &found), E_OK);
    EXPECT_STREQ(drill.u.lyr.start_name, "top");
    EXPECT_STREQ(drill.u.lyr.end_name, "bottom");
    EXPECT_EQ(drill.u.lyr.type, DML_LYR_TYPE_DRL);
    // Only the found flag matters here, so no element is passed.
    ASSERT_EQ(dml__lst_find_lyr(lstid, "comp_+_top", nullptr, &found), E_OK);
    EXPECT_FALSE(found);

    /* The symbol r10 is created as s.r10, with its warning, and a pad of r10 uses it. */
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Symbol name matches an HXT++ standard name"), 1);
    int32_t exists = 0;
    int symid = NULL_DID;
    // The lookup is by the created name s.r10, not the name in the file.
    ASSERT_EQ(dml__data_find(DML_ENT_TYPE_SYM, "s.r10", job, 0, &exists, &symid), E_OK);
    ASSERT_TRUE(exists);
    int top = layer("top");
    // The size-0 pad is dropped, so the indexes below are 0 line, 1 to 4 pads, 5 arc, 6 surface.
    ASSERT_EQ(num_f(top), 7); /* line, 4 pads (the size-0 pad left out), arc, surface */
    EXPECT_EQ(F_SYM_TYPE(feature(top, 1)), DML_F_SYM_SPECIAL);
    int sym_lyr = NULL_DID;
    // A pad that uses a special symbol stores the id of that symbol's layer in its sym field, so
    // this is the value compared.
    ASSERT_EQ(dml__fsym_find_lyr(symid, &sym_lyr), E_OK);
    EXPECT_EQ(feature(top, 1)->sym, sym_lyr);

    /* Datum 1, 2 mm. */
    int32_t x = 0, y = 0;
    // DML_ARG pairs a data field name with the variable that receives it.
    dml_data_arg d[2] = {DML_ARG("x_datum", &x), DML_ARG("y_datum", &y)};
    ASSERT_EQ(dml__data_get(step(), d, 2), E_OK);
    // At 400000 units per millimetre, the metric factor the value tests also use, 1 mm gives
    // 400000 and 2 mm gives 800000.
    EXPECT_EQ(x, 400000);
    EXPECT_EQ(y, 800000);

    /* ANGLE 90 is a quarter turn; 45 and -90 are free angles, which turn the symbol. */
    EXPECT_EQ(F_ORIENT(feature(top, 2)), 1);
    // A quarter turn is carried in the orientation alone, leaving the free angle at zero.
    EXPECT_EQ(feature(top, 2)->angle, 0.0);
    const int rect = feature(top, 2)->sym;
    // The pad written with -90 is expected at 270: -90 plus 360, the same turn stated as a
    // positive angle.
    const std::pair<int, double> turned[] = {{3, 45.0}, {4, 270.0}};
    for (const auto &[ind, rotation] : turned) {
        SCOPED_TRACE(ind);
        /* the pad stays unturned on a rotated copy of its symbol */
        const dml_f_struc *f = feature(top, ind);
        EXPECT_EQ(F_ORIENT(f), 0);
        EXPECT_EQ(f->angle, 0.0);
        ASSERT_EQ(F_SYM_TYPE(f), DML_F_SYM_SPECIAL);
        EXPECT_NE(f->sym, rect);
        int dep = 0, orig = NULL_DID, orig_type = -1, offset = 0;
        double rot = 0;
        // The turned symbol is a dependent copy; this returns whether it is dependent, the
        // original, its type, an offset and the rotation applied to it.
        ASSERT_EQ(dml__data_dependent_get(ENT_PARENT(f->sym), &dep, &orig, &orig_type, &offset, &rot), E_OK);
        EXPECT_EQ(dep, 1);
        EXPECT_EQ(orig, rect);
        EXPECT_EQ(orig_type, DML_F_SYM_SPECIAL);
        EXPECT_DOUBLE_EQ(rot, rotation);
    }

    /* The line, the arc and the surface: one island and one hole. */
    EXPECT_EQ(F_TYPE(feature(top, 0)), DML_F_TYPE_LINE);
    EXPECT_EQ(feature(top, 0)->f.line.xe, 4000000);
    EXPECT_EQ(F_TYPE(feature(top, 5)), DML_F_TYPE_ARC);
    // The arc is checked for its clockwise flag, which the reader derives from the element.
    EXPECT_EQ(F_ARC_CW(feature(top, 5)), 1);
    ASSERT_EQ(F_TYPE(feature(top, 6)), DML_F_TYPE_SURFACE);
    int holes = 0, islands = 0, edges = 0;
    // Counts islands, holes and edges over the surface's contour.
    ASSERT_EQ(mat__cont_counts(F_SURFACE_CONT(feature(top, 6)), &holes, &islands, &edges), E_OK);
    EXPECT_EQ(islands, 1);
    EXPECT_EQ(holes, 1);

    /* Bottom: the negative line. */
    int bottom = layer("bottom");
    ASSERT_EQ(num_f(bottom), 2);
    // The two bottom features must differ in polarity, with only the second reading 0.
    EXPECT_EQ(F_POLARITY(feature(bottom, 0)), 1);
    EXPECT_EQ(F_POLARITY(feature(bottom, 1)), 0);

    /* Drill: a via pad gets ".drill" via (2) whatever its plating; a pad plated NO gets 1. */
    int drl = layer("drill");
    ASSERT_EQ(num_f(drl), 2);
    // Option values are compared by number: 2 for a via pad and 1 for the unplated pad checked at
    // index 1.
    std::vector<dml_fatr_val> v = fatr(drl, ".drill", 0);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].u.o, 2);
    v = fatr(drl, ".pad_usage", 0);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].u.o, 1);
    v = fatr(drl, ".drill", 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].u.o, 1);

    /* Job attributes: header list, comment, thickness in inches. */
    EXPECT_EQ(job_attr(".customer"), "acme");
    EXPECT_EQ(job_attr(".comment"), "a test board");
    // The thickness is stored in inches, so a board of 1.6 mm reads as 1.6 / 25.4 = 0.062992.
    EXPECT_EQ(job_attr(".board_thickness"), "0.062992");
}

TEST_F(iol_hxtx, a_system_attribute_the_job_lacks_is_one_warning_and_not_assigned)
{
    drop_job();
    // A job made with false lacks the .drill and .pad_usage definitions, as the warnings counted
    // below show. The read must still succeed.
    new_job(false);
    ASSERT_EQ(read_board(), E_OK) << all_reports();
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "System attribute .drill is not defined"), 1);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "System attribute .pad_usage is not defined"), 1);
    // With the definition missing, the drill feature carries no attribute at all.
    EXPECT_EQ(F_HAS_ATTR(feature(layer("drill"), 0)), 0);
}

/* ---- One rule each ---- */

TEST_F(iol_hxtx, documents_that_read_with_a_message)
{
    // Each case gives a document, the status the read must return and one report that must appear
    // exactly once. The newer-version case inserts a header just after "<HXX_CAD>", which is 9
    // characters long. The drill cases replace the 12 characters of TYPE="DRILL". Some documents
    // read with E_OK and a warning; the others fail with a data error.
    struct message_case {
        const char *id;
        std::string text;
        int status;
        int type;
        const char *message;
    } cases[] = {
        {"a newer version", doc("", "", "<CAD_DATA_HEADER UNITS=\"METRIC\"/>").insert(
                                 std::string(doc("")).find("<HXX_CAD>") + 9,
                                 "<HXX_HEADER VERSION=\"5.0\"/>"),
         E_OK, GEN_LOG_TYPE_WARNING, "File has Version 5 of the HXT++(x) format while application\nsupports only version 4"},
        {"units of another name", doc("", "", "<CAD_DATA_HEADER UNITS=\"inch\"/>"), IOL_HXTX_STATUS_DATA,
         GEN_LOG_TYPE_ERROR, "Error: Unrecognized units directive: inch "},
        {"an arc with a square symbol",
         doc(top_features("<CAD_SET SYM=\"s100\"/><CAD_A XS=\"0\" YS=\"0\" XE=\"2\" YE=\"0\" XC=\"1\" YC=\"0\"/>")),
         IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR, "Error: Cannot use symbol s100 for arc"},
        {"a line with an oval symbol",
         doc(top_features("<CAD_SET SYM=\"oval100x50\"/><CAD_L XS=\"0\" YS=\"0\" XE=\"2\" YE=\"0\"/>")),
         IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR, "Error: Cannot use symbol oval100x50 for line"},
        {"a drill span of one layer",
         doc("", "").replace(doc("").find("TYPE=\"DRILL\""), 12, "TYPE=\"DRILL\" SPAN=\"top\""), E_OK,
         GEN_LOG_TYPE_WARNING, "Drill Layer 'drill' Span 'top' is invalid - setting default span as through hole"},
        {"features of an undeclared layer",
         doc("<CAD_LYR_F_LIST><CAD_LYR_F LYR_NAME=\"inner\"/></CAD_LYR_F_LIST>"), IOL_HXTX_STATUS_DATA,
         GEN_LOG_TYPE_ERROR, "Error: LYR inner in unknown layer name"},
        {"a symbol nowhere", doc(top_features("<CAD_SET SYM=\"nosuch\"/><CAD_L XS=\"0\" YS=\"0\" XE=\"2\" YE=\"0\"/>")),
         IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR, "Cannot access symbol name nosuch"},
        {"an unknown layer type",
         doc("").replace(doc("").find("TYPE=\"DRILL\""), 12, "TYPE=\"DRIL\""), IOL_HXTX_STATUS_DATA,
         GEN_LOG_TYPE_ERROR, "Layer 'drill': unknown type DRIL."},
        {"an unknown polarity", doc(top_features("<CAD_SET POL=\"X\"/>")), IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR,
         "Error: POL - Unrecognized polarity: X "},
        {"a pin name without colon",
         doc(top_features("<CAD_P SYM=\"r100\" X=\"1\" Y=\"1\" PIN=\"U13\"/>")), IOL_HXTX_STATUS_DATA,
         GEN_LOG_TYPE_ERROR, "Error: PIN - illegal pin name U13"},
        {"an open polygon", doc("<CAD_PROFILE><POLYGON><OB X=\"0\" Y=\"0\"/><OS X=\"1\" Y=\"0\"/></POLYGON></CAD_PROFILE>"),
         IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR, "Error: Illegal polygon shape"},
        {"two symbols of one name",
         doc("", "<CAD_SYMBOL_LIST><CAD_SYMBOL NAME=\"a\"/><CAD_SYMBOL NAME=\"a\"/></CAD_SYMBOL_LIST>"),
         IOL_HXTX_STATUS_DATA, GEN_LOG_TYPE_ERROR, "Duplicate symbol name a"},
    };
    for (message_case &c : cases) {
        SCOPED_TRACE(c.id);
        // Reports and the job are reset for each case, so the counts cover only this document.
        iol_test::reports().clear();
        drop_job();
        new_job();
        EXPECT_EQ(read_text(c.text), c.status) << all_reports();
        EXPECT_EQ(count_reports(c.type, c.message), 1) << all_reports();
        // The reader must release its global state and temporaries on success and on failure
        // alike.
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        EXPECT_TRUE(tmp_empty());
    }
}

TEST_F(iol_hxtx, a_layer_attribute_list_of_an_undeclared_layer_is_a_failed_precondition)
{
    // An undeclared layer in the attribute list gives the argument status, where an undeclared
    // features layer gives the data status.
    EXPECT_EQ(read_text(doc("<CAD_LAYER_ATT_LIST><CAD_LAYER_ATT LYR_NAME=\"inner\"/></CAD_LAYER_ATT_LIST>")),
              IOL_HXTX_STATUS_ARG);
}

TEST_F(iol_hxtx, layer_attributes_reach_the_step_layer_found_without_case)
{
    ASSERT_EQ(read_board(), E_OK) << all_reports();
    char str[LEN_DESC + 1] = "";
    // The layer attribute is looked up with the layer entity bit, not the feature default.
    int num = atr(".layer_note", 1u << DML_ENT_TYPE_LYR);
    ASSERT_GE(num, 0);
    ASSERT_EQ(dml__etr_get_str(layer("top"), num, str), E_OK);
    EXPECT_STREQ(str, "outer");
}

/* A layer whose ".ecmp_layer_tech" is not "none" becomes an embedded
 * component row with the uid the matrix holds for that sub type. */
TEST_F(iol_hxtx, an_embedded_component_layer_takes_the_uid_of_its_sub_type)
{
    const int lstid = ENT_PTR(job).job->lstid;
    int got = 0;
    // A colour of 4242 is registered for sub type "embedded_r" before the read. After the read the
    // row for top must carry that type, sub type and colour.
    ASSERT_EQ(dml__lst_lyr_color(lstid, "embedded_r", DML_LYR_TYPE_MASK, 4242, 0, &got), E_OK);
    ASSERT_EQ(read_text(doc("<CAD_LAYER_ATT_LIST><CAD_LAYER_ATT LYR_NAME=\"top\"><ATT_LIST>"
                            "<ATT N=\".ecmp_layer_tech\" V=\"resistor\"/></ATT_LIST></CAD_LAYER_ATT>"
                            "</CAD_LAYER_ATT_LIST>")),
              E_OK)
        << all_reports();
    dml_lst_elem row{};
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lstid, "top", &row, &found), E_OK);
    ASSERT_TRUE(found);
    EXPECT_EQ(row.u.lyr.type, DML_LYR_TYPE_MASK);
    EXPECT_STREQ(row.u.lyr.sub_type, "embedded_r");
    EXPECT_EQ(row.u.lyr.color, 4242);
}

TEST_F(iol_hxtx, layer_attribute_lists_are_emptied_at_each_step)
{
    // Only the first step carries a layer attribute list.
    std::string text = doc("<CAD_LAYER_ATT_LIST><CAD_LAYER_ATT LYR_NAME=\"top\"><ATT_LIST>"
                           "<ATT N=\".layer_note\" V=\"first\"/></ATT_LIST></CAD_LAYER_ATT></CAD_LAYER_ATT_LIST>");
    // Inserted before the list's close, so the empty step "second" follows "pcb".
    text.insert(text.find("</CAD_STEP_LIST>"), "<CAD_STEP NAME=\"second\"/>\n");
    ASSERT_EQ(read_text(text), E_OK) << all_reports();
    int num = atr(".layer_note", 1u << DML_ENT_TYPE_LYR);
    ASSERT_GE(num, 0);
    char str[LEN_DESC + 1] = "";
    ASSERT_EQ(dml__etr_get_str(layer("top"), num, str), E_OK);
    EXPECT_STREQ(str, "first");
    // Cleared first because the get below may fail without writing, and an empty string still
    // differs from "first".
    str[0] = '\0';
    // The status is not checked, since the second step's top layer may have no value for the
    // attribute at all.
    dml__etr_get_str(layer("top", "second"), num, str);
    EXPECT_STRNE(str, "first");
}

TEST_F(iol_hxtx, the_second_features_list_of_a_layer_replaces_the_first)
{
    // Two features lists for the same layer: two pads, then one line.
    std::string two = "<CAD_LYR_F_LIST>"
                      "<CAD_LYR_F LYR_NAME=\"top\"><CAD_SET SYM=\"r100\"/>"
                      "<CAD_P SYM=\"r100\" X=\"1\" Y=\"1\"/><CAD_P SYM=\"r100\" X=\"2\" Y=\"1\"/></CAD_LYR_F>"
                      "<CAD_LYR_F LYR_NAME=\"top\"><CAD_SET SYM=\"r100\"/>"
                      "<CAD_L XS=\"0\" YS=\"0\" XE=\"3\" YE=\"0\"/></CAD_LYR_F>"
                      "</CAD_LYR_F_LIST>";
    ASSERT_EQ(read_text(doc(two)), E_OK) << all_reports();
    int top = layer("top");
    // Only the line survives, so the pads of the first list were dropped, not merged.
    ASSERT_EQ(num_f(top), 1);
    EXPECT_EQ(F_TYPE(feature(top, 0)), DML_F_TYPE_LINE);
}

TEST_F(iol_hxtx, an_attribute_in_a_features_list_holds_from_there_to_its_reset)
{
    // The two ATT elements come after the first pad and before ATT_RESET, so only the second and
    // third pads carry them. That matches the pattern 0, 1, 1, 0 checked below.
    std::string body = "<CAD_SET SYM=\"r100\"/>"
                       "<CAD_P SYM=\"r100\" X=\"1\" Y=\"1\"/>"
                       "<ATT N=\".note\" V=\"hello\"/><ATT N=\".smd\" V=\"Yes\"/>"
                       "<CAD_P SYM=\"r100\" X=\"2\" Y=\"1\"/>"
                       "<CAD_P SYM=\"r100\" X=\"3\" Y=\"1\"/>"
                       "<ATT_RESET/>"
                       "<CAD_P SYM=\"r100\" X=\"4\" Y=\"1\"/>";
    ASSERT_EQ(read_text(doc(top_features(body))), E_OK) << all_reports();
    int top = layer("top");
    ASSERT_EQ(num_f(top), 4);
    const int expect_note[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fatr(top, ".note", i).size(), (size_t)expect_note[i]);
        EXPECT_EQ(fatr(top, ".smd", i).size(), (size_t)expect_note[i]);
    }
    std::vector<dml_fatr_val> v = fatr(top, ".note", 1);
    ASSERT_EQ(v.size(), 1u);
    const char *txt = nullptr;
    // A text value is stored as an index into the layer's text table and resolved here.
    ASSERT_EQ(dml__fatr_get_txt(top, v[0].u.tind, &txt), E_OK);
    EXPECT_STREQ(txt, "hello");
}

TEST_F(iol_hxtx, two_hundred_fifty_attributes_of_one_feature_are_all_assigned)
{
    std::string defs;
    std::string atts;
    for (int i = 0; i < 250; i++) {
        // Each definition is an integer attribute from 0 to 100000 on features. The values written
        // are at most 249 * 3 = 747, so all of them are within range.
        defs += "INTEGER {\n    NAME=.a" + std::to_string(i) + "\n    MIN_VAL=0\n    MAX_VAL=100000\n"
                "    ENTITY=feature\n}\n";
        atts += "<ATT N=\".a" + std::to_string(i) + "\" V=\"" + std::to_string(i * 3) + "\"/>";
    }
    iol_test::write_file(dir / "many_attrs", defs);
    // The definitions are added to the fixture's attribute table before the read, so each .aN is
    // known when the pad is built.
    ASSERT_EQ(iol__serv_read_atr(atrid, (dir / "many_attrs").c_str(), 0), E_OK);
    ASSERT_EQ(read_text(doc(top_features(atts + "<CAD_P SYM=\"r100\" X=\"1\" Y=\"1\"/>"))), E_OK) << all_reports();
    int top = layer("top");
    for (int i = 0; i < 250; i++) {
        std::string name = ".a" + std::to_string(i);
        std::vector<dml_fatr_val> v = fatr(top, name.c_str(), 0);
        ASSERT_EQ(v.size(), 1u) << name;
        // Each value i*3 must come back on the single pad, so no attribute is lost once there are
        // many.
        EXPECT_EQ(v[0].u.i, i * 3) << name;
    }
}

TEST_F(iol_hxtx, a_counter_clockwise_polygon_turns_clockwise)
{
    /* A counter-clockwise island alone gives a surface of one island. */
    std::string s = "<CAD_S><ISLAND><POLYGON><OB X=\"0\" Y=\"0\"/><OS X=\"4\" Y=\"0\"/><OS X=\"4\" Y=\"4\"/>"
                    "<OS X=\"0\" Y=\"4\"/><OS X=\"0\" Y=\"0\"/><OE/></POLYGON></ISLAND></CAD_S>";
    // The square runs (0,0), (4,0), (4,4), (0,4), which is counter-clockwise with y up. It must
    // still read as an island, not a hole.
    ASSERT_EQ(read_text(doc(top_features(s))), E_OK) << all_reports();
    int top = layer("top");
    ASSERT_EQ(num_f(top), 1);
    int holes = 0, islands = 0, edges = 0;
    ASSERT_EQ(mat__cont_counts(F_SURFACE_CONT(feature(top, 0)), &holes, &islands, &edges), E_OK);
    EXPECT_EQ(islands, 1);
    EXPECT_EQ(holes, 0);
}

/* The value slots are cleared after every start handler. */
int start_saw = -1, end_saw = -1;
// Records the name slot as seen inside the start handler.
int slot_start() { start_saw = iol_hxtx_global_state->name; return E_OK; }
// Records the name slot as seen inside the end handler; the test expects 0 here.
int slot_end() { end_saw = iol_hxtx_global_state->name; return E_OK; }
// The NAME attribute of E is stored through iol_hxtx_slot_name.
const iol_xml_attr_struc slot_attrs[] = {{"NAME", iol_hxtx_slot_name}, {nullptr, nullptr}};
// A row of nulls ends the tag table.
const iol_xml_tag_struc slot_rows[] = {{"E", slot_attrs, nullptr, slot_start, slot_end},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};

/* A reader state outside a read, for the value services. */
struct bare_state {
    explicit bare_state(int jobid, int atrid, int units)
    {
        // calloc zeroes every field, so only the four set below differ from zero.
        iol_hxtx_global_state = (iol_hxtx_global_state_struc *)std::calloc(1, sizeof(iol_hxtx_global_state_struc));
        iol_hxtx_global_state->jobid = jobid;
        iol_hxtx_global_state->atrid = atrid;
        iol_hxtx_global_state->units = units;
        iol_hxtx_global_state->units_set = 1;
        // Units 0 use 400000 per unit read, any other value 10160; units_set lets the number
        // conversions run.
        iol_hxtx_global_state->units_factor = units == 0 ? 400000 : 10160;
    }
    ~bare_state()
    {
        // Nulls the global as well, so checks that the reader left no state behind still hold
        // after a bare_state is destroyed.
        std::free(iol_hxtx_global_state);
        iol_hxtx_global_state = nullptr;
    }
};

TEST_F(iol_hxtx, an_end_handler_finds_the_value_slots_cleared)
{
    // The state must exist before parsing, since the handlers dereference the global.
    bare_state st(job, atrid, 0);
    const std::string s = "<E NAME=\"x\"></E>";
    ASSERT_EQ(iol__xml_read_str(s.data(), (int)s.size(), slot_rows, iol_hxtx_event), E_OK);
    // Nonzero means the slot was filled when the start handler ran; 0 at the end handler means it
    // was cleared between the two.
    EXPECT_GT(start_saw, 0);
    EXPECT_EQ(end_saw, 0);
}

/* ---- Values ---- */

double angle_radians = 0;
// Results go into globals because the handlers have no other way out.
int angle_orient = 0, int_value = 0, value_status = 0;
int angle_start()
{
    // The V attribute lands in attr[0]. The converter's status is saved and E_OK is returned, so a
    // bad value does not stop the parse and the test reads value_status.
    value_status = iol_hxtx_get_angle(iol_hxtx_global_state->attr[0], &angle_radians, &angle_orient);
    return E_OK;
}
int int_start()
{
    value_status = iol_hxtx_get_int(iol_hxtx_global_state->attr[0], &int_value);
    return E_OK;
}
// V is stored through iol_hxtx_slot_attr1 for both tags.
const iol_xml_attr_struc v_attrs[] = {{"V", iol_hxtx_slot_attr1}, {nullptr, nullptr}};
const iol_xml_tag_struc value_rows[] = {{"A", v_attrs, nullptr, angle_start, iol_hxtx_nop},
                                        {"I", v_attrs, nullptr, int_start, iol_hxtx_nop},
                                        {nullptr, nullptr, nullptr, nullptr, nullptr}};

int read_value(const std::string &s)
{
    // Parses one small string with the value rows, using the reader's own event dispatcher.
    return iol__xml_read_str(s.data(), (int)s.size(), value_rows, iol_hxtx_event);
}

TEST_F(iol_hxtx, numbers_become_units_rounded_half_away_from_zero)
{
    // Traced at 400000 per mm: 12.7 gives 5080000; -0.00001 gives -4; -0.000001 gives -0.4 and
    // rounds to 0; 0.00000125 gives 0.5 and rounds to 1, and its negative to -1. Surrounding
    // spaces and exponents are accepted: 25 gives 10000000. 2540 is the largest value accepted,
    // 1016000000, and 2540.001 is refused. Text, overflow, nan, inf, an empty string and a comma
    // are refused.
    struct unit_case {
        const char *text;
        int units;
        int status;
        int32_t value;
    } cases[] = {
        {"12.7", 0, E_OK, 5080000},         {"1", 1, E_OK, 10160},         {"-0.00001", 0, E_OK, -4},
        {"-0.000001", 0, E_OK, 0},          {"0.00000125", 0, E_OK, 1},    {"-0.00000125", 0, E_OK, -1},
        {" 2.5e1 ", 0, E_OK, 10000000},     {"2540", 0, E_OK, 1016000000}, {"2540.001", 0, IOL_HXTX_STATUS_DATA, 0},
        {"abc", 0, IOL_HXTX_STATUS_DATA, 0}, {"1e999", 0, IOL_HXTX_STATUS_DATA, 0},
        {"nan", 0, IOL_HXTX_STATUS_DATA, 0}, {"inf", 1, IOL_HXTX_STATUS_DATA, 0}, {"", 0, IOL_HXTX_STATUS_DATA, 0},
        {"1,5", 0, IOL_HXTX_STATUS_DATA, 0},
    };
    for (const unit_case &c : cases) {
        SCOPED_TRACE(c.text);
        // Built inside the loop so that each case has a fresh state with its own units.
        bare_state st(job, atrid, c.units);
        int32_t v = 0;
        EXPECT_EQ(iol_hxtx_to_units(c.text, &v), c.status);
        if (c.status == E_OK) {
            EXPECT_EQ(v, c.value);
        }
    }
    bare_state st(job, atrid, 0);
    // With the units not yet declared, even a plain number is refused.
    iol_hxtx_global_state->units_set = 0;
    int32_t v = 0;
    EXPECT_EQ(iol_hxtx_to_units("1", &v), IOL_HXTX_STATUS_DATA);
}

TEST_F(iol_hxtx, angles_and_integers)
{
    bare_state st(job, atrid, 0);
    ASSERT_EQ(read_value("<A V=\"90\"/>"), E_OK);
    EXPECT_EQ(value_status, E_OK);
    // 90 degrees must convert to exactly pi/2, compared bit for bit.
    EXPECT_EQ(angle_radians, 1.5707963267948966);
    EXPECT_EQ(angle_orient, 1);
    ASSERT_EQ(read_value("<A V=\"45\"/>"), E_OK);
    // 45 is not a quarter turn, which the orientation reports as -1.
    EXPECT_EQ(angle_orient, -1);
    ASSERT_EQ(read_value("<A V=\"360\"/>"), E_OK);
    // 360 wraps to orientation 0.
    EXPECT_EQ(angle_orient, 0);
    ASSERT_EQ(read_value("<I V=\"-1234\"/>"), E_OK);
    EXPECT_EQ(value_status, E_OK);
    EXPECT_EQ(int_value, -1234);
    ASSERT_EQ(read_value("<I V=\"99999999999\"/>"), E_OK);
    // Out of the integer range is a data error, while trailing characters give the argument
    // status.
    EXPECT_EQ(value_status, IOL_HXTX_STATUS_DATA);
    ASSERT_EQ(read_value("<I V=\"12a\"/>"), E_OK);
    EXPECT_EQ(value_status, IOL_HXTX_STATUS_ARG);
}

TEST_F(iol_hxtx, boolean_attribute_values_become_yes_or_no)
{
    bare_state st(job, atrid, 0);
    const char *cases[][2] = {{"No", "no"}, {"n", "no"}, {"Y", "yes"}, {"1", "yes"}, {"true", "yes"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        // The first argument 0 targets the job, which is where job_attr reads the result back.
        ASSERT_EQ(iol_hxtx_set_ent_attr(0, nullptr, nullptr, ".flag", c[0]), E_OK);
        EXPECT_EQ(job_attr(".flag"), c[1]);
    }
    /* An attribute the table lacks and a missing step are warnings. */
    EXPECT_EQ(iol_hxtx_set_ent_attr(0, nullptr, nullptr, ".nosuch", "1"), E_OK);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Warning: No attr '.nosuch' for entity type 'job'"), 1);
    EXPECT_EQ(iol_hxtx_set_ent_attr(1, "nostep", nullptr, ".flag", "1"), E_OK);
}

TEST_F(iol_hxtx, entity_names_are_checked_and_corrected)
{
    struct name_case {
        const char *in;
        bool strict;
        int status;
        const char *out;
    } cases[] = {
        {"CON", true, IOL_HXTX_STATUS_DATA, nullptr}, {"con.x", true, IOL_HXTX_STATUS_DATA, nullptr},
        {"CON", false, E_OK, "con"},                  {"con.x", false, E_OK, "con.x"},
        {"Abc-1", true, E_OK, "abc-1"},               {"a.b.", true, E_OK, "a.b_"},
        {"-top", true, E_OK, "_top"},                 {"", true, IOL_HXTX_STATUS_DATA, nullptr},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(c.in);
        char name[LEN_NAME + 1];
        // A writable copy, since the check changes the name in place.
        gen__str_cpy(name, c.in, LEN_NAME);
        // Strict mode refuses CON and con.x, while the lenient mode only lowercases them.
        // Corrections lowercase letters and turn a trailing dot or a leading dash into an
        // underscore. An empty name is refused in strict mode.
        EXPECT_EQ(iol_hxtx_check_name(name, c.strict), c.status);
        if (c.out) {
            EXPECT_STREQ(name, c.out);
        }
    }
}

/* ---- Malformed and cut files ---- */

TEST_F(iol_hxtx, malformed_files_fail_with_their_line_and_leave_nothing_behind)
{
    // lol2 to lol9 each refer to the one before twice, so a full expansion would double at every
    // level.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE HXX [\n <!ENTITY lol \"lol\">\n";
    for (int i = 2; i <= 9; i++)
        laughs += " <!ENTITY lol" + std::to_string(i) + " \"" + std::string(10, ' ') + "&lol" +
                  std::to_string(i - 1) + ";&lol" + std::to_string(i - 1) + ";\">\n";
    laughs += "]>\n<HXX>&lol9;</HXX>\n";
    struct bad_case {
        const char *id;
        std::string text;
        int status;
        const char *message;
    } cases[] = {
        {"a billion laughs", laughs, IOL_XML_STATUS_ARG, "Error in line 4"},
        {"unclosed elements", doc("").substr(0, doc("").find("</CAD_DATA>")), IOL_XML_STATUS_ARG,
         "Element CAD_DATA opened in line 5 is not closed"},
        {"a file ending in a tag", doc("").substr(0, doc("").find("</CAD_STEP>") + 5), IOL_XML_STATUS_ARG,
         "Input ends inside an end tag"},
        {"a file ending in a comment", doc("") + "<!-- open", IOL_XML_STATUS_ARG, "Input ends inside a comment"},
        {"a line without XE", doc(top_features("<CAD_SET SYM=\"r1\"/>\n<CAD_L XS=\"0\" YS=\"0\" YE=\"1\"/>")),
         IOL_XML_STATUS_ARG, "Error: CAD_L has no attribute XE"},
        {"a coordinate abc", doc(top_features("<CAD_SET SYM=\"r1\"/><CAD_L XS=\"abc\" YS=\"0\" XE=\"1\" YE=\"1\"/>")),
         IOL_HXTX_STATUS_DATA, "Error: Illegal number: abc"},
        {"a coordinate 1e999", doc(top_features("<CAD_SET SYM=\"r1\"/><CAD_L XS=\"1e999\" YS=\"0\" XE=\"1\" YE=\"1\"/>")),
         IOL_HXTX_STATUS_DATA, "Error: Illegal number: 1e999"},
        {"a coordinate nan", doc(top_features("<CAD_SET SYM=\"r1\"/><CAD_L XS=\"nan\" YS=\"0\" XE=\"1\" YE=\"1\"/>")),
         IOL_HXTX_STATUS_DATA, "Error: Illegal number: nan"},
        {"a coordinate beyond the bound",
         doc(top_features("<CAD_SET SYM=\"r1\"/><CAD_L XS=\"2540.001\" YS=\"0\" XE=\"1\" YE=\"1\"/>")),
         IOL_HXTX_STATUS_DATA, "Error: Illegal coordinate: 2540.001"},
        {"a coordinate before the units", doc(top_features("<CAD_L XS=\"1\" YS=\"0\" XE=\"1\" YE=\"1\"/>"), "",
                                              "<CAD_DATA_HEADER THICKNESS=\"1\" UNITS=\"METRIC\"/>"),
         IOL_HXTX_STATUS_DATA, "before the UNITS"},
    };
    for (bad_case &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::reports().clear();
        drop_job();
        new_job();
        EXPECT_EQ(read_text(c.text), c.status) << all_reports();
        EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, c.message), 1) << all_reports();
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        // The XML layer must also be out of its reading state, or the next read would not start.
        EXPECT_FALSE(iol__xml_reading());
        EXPECT_TRUE(tmp_empty());
    }
    /* Nothing was expanded: the laughs file fails at its first reference. */
    EXPECT_LT(laughs.size(), 2000u);
}

TEST_F(iol_hxtx, the_board_cut_at_every_byte_is_an_error_until_its_end)
{
    std::string board = iol_test::read_file(hxtx_data() / "board.xml");
    // The board's end is the index just past "</HXX>"; any bytes after it do not matter to the
    // read.
    size_t end = board.find("</HXX>") + 6;
    // If the tag were absent, npos plus 6 would wrap to 5 and fail this check.
    ASSERT_GT(end, 6u);
    std::filesystem::path p = dir / "cut.xml";
    // Reports are discarded during the loop, since every short cut logs errors.
    gen__log_set_redirect([](int, const char *, const char *, va_list) {});
    int wrong = 0;
    /* From here on every cut read builds everything once and fails. */
    size_t all_features = board.find("</CAD_LYR_F_LIST>");
    gen_mem_info_struc early = {}, late = {};
    // Every length from 0 to the full size is read, including the empty file and the whole one.
    for (size_t n = 0; n <= board.size(); n++) {
        iol_test::write_file(p, board.substr(0, n));
        drop_job();
        new_job(false);
        int st = iol__hxtx_read(p.c_str(), job);
        bool ok = st == E_OK;
        // A cut read must succeed exactly when it contains all of the root element. Every read
        // must leave no global state, no open XML read and no temporaries.
        if (ok != (n >= end) || iol_hxtx_global_state != nullptr || iol__xml_reading() || !tmp_empty()) {
            ADD_FAILURE() << "cut at " << n << ": status " << st;
            // Stops after six wrong cuts so one failure does not flood the output.
            if (++wrong > 5)
                break;
        }
        // Memory is sampled with the job dropped at two points: once when the cut reaches the end
        // of the features list, and once after the full file.
        if (n == all_features || n == board.size()) {
            drop_job();
            ASSERT_EQ(gen__mem_get_info(n == all_features ? &early : &late), E_OK);
        }
    }
    // Restores the collector so later reports are counted again.
    gen__log_set_redirect(iol_test::collect);
    /* Failed reads leave no memory behind (caches of the data model are
     * filled by the reads before the checkpoint). */
    EXPECT_LE(late.alloc_num, early.alloc_num);
    /* The next read starts at once and reads the whole board. */
    drop_job();
    new_job();
    EXPECT_EQ(read_board(), E_OK);
}

/* ---- The file test ---- */

TEST_F(iol_hxtx, the_file_test)
{
    // The head includes a carriage return, which is allowed where a tab is not.
    std::string head = "<?xml version=\"1.0\"?>\n<HXX>\r\n";
    std::string pad(200, 'x');
    struct file_case {
        const char *id;
        std::string text;
        // To pass, the first 200 bytes must contain HXX, xml, < and > in any order and hold no
        // zero byte or tab. A file shorter than 200 bytes fails.
        int is_xml;
    } cases[] = {
        {"a document", head + pad, 1},
        {"shorter than 200 bytes", head + std::string(100, 'x'), 0},
        {"a zero byte in the first 200", head + std::string(1, '\0') + pad, 0},
        {"a tab in the first 200", head + "\t" + pad, 0},
        {"no HXX in the first 200", "<?xml?>" + pad + "<HXX>", 0},
        {"everything anywhere in the first 200", pad.substr(0, 150) + "HXX>xml<" + pad, 1},
        {"199 bytes", "<xml HXX>" + pad.substr(0, 190), 0},
        {"exactly 200 bytes", "<xml HXX>" + pad.substr(0, 191), 1},
        {"a zero byte at byte 100", "<xml HXX>" + pad.substr(0, 91) + std::string(1, '\0') + pad, 0},
    };
    // "<xml HXX>" is 9 bytes. With 191 more the file is 200 bytes and passes, with 190 it is 199
    // and fails. With 91 more, the zero byte sits at offset 100, inside the window.
    for (const file_case &c : cases) {
        SCOPED_TRACE(c.id);
        iol_test::write_file(dir / "f.xml", c.text);
        int is_xml = -1;
        EXPECT_EQ(iol__hxtx_is_xml((dir / "f.xml").c_str(), &is_xml), E_OK);
        EXPECT_EQ(is_xml, c.is_xml);
    }
    int is_xml = -1;
    // A directory and a missing path are not errors; both simply answer 0.
    EXPECT_EQ(iol__hxtx_is_xml(dir.c_str(), &is_xml), E_OK);
    EXPECT_EQ(is_xml, 0);
    EXPECT_EQ(iol__hxtx_is_xml((dir / "none").c_str(), &is_xml), E_OK);
    EXPECT_EQ(is_xml, 0);
    /* A file that is not one fails the read before any state is made. */
    iol_test::write_file(dir / "notes.txt", std::string(300, 'n'));
    // 300 bytes with no marker pass the length test but fail the content test, so the read stops
    // with the not-XML status.
    EXPECT_EQ(iol__hxtx_read((dir / "notes.txt").c_str(), job), IOL_HXTX_STATUS_NOT_XML);
}

} // namespace
