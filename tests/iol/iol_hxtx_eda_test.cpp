/* iol_hxtx_eda_test.cpp
 *     The HXT++(X) reader's EDA data of a step: the EDA fixture read into a
 *     job, packages and pins, components with their BOM parts, encoded
 *     parts-library packages, step-and-repeat lines, errors with their line,
 *     and the fixture cut at every byte. */
#include "csn.h"
#include "iol.h"
#include "iol_hxtx_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{

using iol_test::all_reports;
using iol_test::used_slots;

using iol_test::hxtx_data;

// Counts collected reports whose text contains part anywhere, so a test can require a message
// exactly once.
int count_any(const std::string &part)
{
    int n = 0;
    for (const iol_test::report &r : iol_test::reports())
        if (r.text.find(part) != std::string::npos)
            n++;
    return n;
}

/* A whole metric document around a step body (layers top, bottom, drill). */
std::string eda_doc(const std::string &step, const std::string &units = "METRIC", const std::string &more_steps = "")
{
    // Wraps a step body in a full document: a header with the given units, the three layers, and
    // step pcb with the body. Any more_steps text comes after pcb inside the step list, which lets
    // step-and-repeat lines name a step defined later.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- a document of the HXT++(X) reader's EDA tests, long enough for the file test of two hundred -->\n"
           "<HXX>\n<HXX_CAD>\n<CAD_DATA>\n<CAD_DATA_HEADER UNITS=\"" +
           units +
           "\"/>\n<CAD_LAYER_LIST>\n"
           "<CAD_LAYER NAME=\"top\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"bottom\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"BOTTOM\" POLARITY=\"P\"/>\n"
           "<CAD_LAYER NAME=\"drill\" CONTEXT=\"BOARD\" TYPE=\"DRILL\" SIDE=\"NONE\" POLARITY=\"P\"/>\n"
           "</CAD_LAYER_LIST>\n<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n" +
           step + "\n</CAD_STEP>\n" + more_steps + "</CAD_STEP_LIST>\n</CAD_DATA>\n</HXX_CAD>\n</HXX>\n";
}

/* A closed polygon through the points (x y pairs, in millimetres). */
std::string polygon(const std::vector<double> &xy)
{
    // %g gives short forms such as 0.2, -5 or 0.0025, the way a hand-written document would have
    // them.
    auto num = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    // OB opens the polygon at the first pair and each further pair adds an OS. A final OS back to
    // the first pair closes the polygon before OE. A trailing unpaired value is dropped by the
    // loop bound.
    std::string s = "<POLYGON><OB X=\"" + num(xy[0]) + "\" Y=\"" + num(xy[1]) + "\"/>";
    for (size_t i = 2; i + 1 < xy.size(); i += 2)
        s += "<OS X=\"" + num(xy[i]) + "\" Y=\"" + num(xy[i + 1]) + "\"/>";
    s += "<OS X=\"" + num(xy[0]) + "\" Y=\"" + num(xy[1]) + "\"/><OE/></POLYGON>";
    return s;
}

std::string square_outline(double half = 0.2)
{
    // A square with corners at plus and minus half, taken from the lower left up, across and down.
    // The default half of 0.2 gives a side of 0.4.
    return "<CAD_OUTLINE>" + polygon({-half, -half, -half, half, half, half, half, -half}) + "</CAD_OUTLINE>";
}

// Pin n gets name "P"+n, type SURFACE and location (n, 0). extra is added to the start tag.
// Passing an empty outline yields a pin without one, as the missing-outline case needs.
std::string pin(int number, const std::string &extra = "", const std::string &outline = square_outline())
{
    std::string n = std::to_string(number);
    return "<CAD_PIN NUMBER=\"" + n + "\" NAME=\"P" + n + "\" TYPE=\"SURFACE\"" + extra + "><LOCATION X=\"" + n +
           "\" Y=\"0\"/>" + outline + "</CAD_PIN>";
}

/* A package with a square outline and pins 1 .. n. */
std::string package(const std::string &name, int pins = 2, const std::string &body = "")
{
    // Pins are numbered 1 to n in order, the only numbering the reader accepts; lists such as 1, 3
    // or starting from 0 are refused below. body goes between the package outline and the pin
    // list.
    std::string s = "<CAD_PACKAGE NAME=\"" + name + "\">" + square_outline(5) + body + "<CAD_PIN_LIST>";
    for (int i = 1; i <= pins; i++)
        s += pin(i);
    return s + "</CAD_PIN_LIST></CAD_PACKAGE>";
}

std::string packages(const std::string &list = package("PK"))
{
    return "<CAD_PACKAGE_LIST>" + list + "</CAD_PACKAGE_LIST>";
}

std::string component(const std::string &name, const std::string &extra = "", const std::string &pkg = "PK",
                      const std::string &body = "")
{
    // Every component sits at (10, 10) as part PART1 on TOP, at angle 0 and not mirrored. extra
    // adds attributes to the start tag, and body comes after the location.
    return "<CAD_COMPONENT NAME=\"" + name + "\" PACKAGE=\"" + pkg +
           "\" PART=\"PART1\" SIDE=\"TOP\" ANGLE=\"0\" MIRROR=\"NO\"" + extra +
           "><LOCATION X=\"10\" Y=\"10\"/>" + body + "</CAD_COMPONENT>";
}

std::string cad_comps(const std::string &list)
{
    return "<CAD_COMPONENT_LIST>" + list + "</CAD_COMPONENT_LIST>";
}

std::string rlq_comp(const std::string &name, const std::string &bom)
{
    // A parts-library component: the component element followed by its BOM text, inside one
    // CAD_RLQ_COMPONENT.
    return "<CAD_RLQ_COMPONENT>" + component(name) + bom + "</CAD_RLQ_COMPONENT>";
}

class iol_hxtx_eda : public iol_test::hxtx_job
{
protected:
    // Adds eda_attrs to the fixture's attribute files, so component attributes such as
    // .comp_weight can be looked up by name.
    iol_hxtx_eda() { attr_files.push_back("eda_attrs"); }

    // The EDA id of a step, queried again on every call so it follows the current job.
    int edaid(const char *stp = "pcb")
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__eda_get_edaid(step(stp), &id), E_OK);
        return id;
    }

    dml_eda_struc *eda(const char *stp = "pcb")
    {
        dml_eda_struc *e = nullptr;
        EXPECT_EQ(dml__eda_get_eda(edaid(stp), &e), E_OK);
        return e;
    }

    std::string name_of(int ix) { return EDA_NAME(eda(), ix) ? EDA_NAME(eda(), ix) : "<none>"; }

    int num_comps(int side, int mode)
    {
        int n = -1;
        EXPECT_EQ(dml__eda_get_num_comps_mode(edaid(), side, mode, 0, &n), E_OK);
        return n;
    }

    /* A component by name: its side, mode and number. */
    dml_eda_comp_struc *comp(const char *name, int *side_p = nullptr, int *mode_p = nullptr, int *num_p = nullptr)
    {
        // Searches both sides and every mode from COMP_FORCE_MODE_CAD to COMP_FORCE_MODE_RLQ; the
        // first component whose name matches wins. The count is queried again each time the loop
        // condition is checked.
        for (int side = EDA_SIDE_TOP; side <= EDA_SIDE_BOT; side++)
            for (int mode = COMP_FORCE_MODE_CAD; mode <= COMP_FORCE_MODE_RLQ; mode++)
                for (int i = 0; i < num_comps(side, mode); i++) {
                    dml_eda_comp_struc *c = nullptr;
                    EXPECT_EQ(dml__eda_get_comp_mode(edaid(), side, mode, i, &c), E_OK);
                    if (c && name_of(c->name_ix) == name) {
                        if (side_p)
                            *side_p = side;
                        if (mode_p)
                            *mode_p = mode;
                        if (num_p)
                            *num_p = i;
                        return c;
                    }
                }
        return nullptr;
    }

    /* The text of a component attribute on the component's feature. */
    std::string comp_attr(const char *comp_name, const char *attr)
    {
        int side = 0, mode = 0, num = -1;
        if (!comp(comp_name, &side, &mode, &num))
            return "<no component>";
        int lyrid = NULL_DID, nf = -1;
        EXPECT_EQ(dml__eda_get_comp_feat(edaid(), side, mode, num, &lyrid, &nf), E_OK);
        int atr_num = -1;
        // The attribute number is looked up by name among the attributes allowed on components.
        EXPECT_EQ(dml__atr_name2num_try(atrid, attr, (int)DML_ATR_MASK_COMPONENT, &atr_num), E_OK);
        dml_fatr_struc f;
        f.num_val = 0;
        EXPECT_EQ(dml__fatr_get_f(lyrid, atr_num, nf, &f), E_OK);
        if (f.num_val != 1)
            return "<none>";
        const char *txt = nullptr;
        // The attribute holds an index into the layer's text table, and the text is fetched
        // through it.
        EXPECT_EQ(dml__fatr_get_txt(lyrid, f.val[0].u.tind, &txt), E_OK);
        return txt ? txt : "<null>";
    }

    const dml_eda_pkg_struc *pkg(const char *name)
    {
        // A linear search; the first package with the name is returned, or null when none has it.
        for (int i = 0; i < eda()->num_pkgs; i++)
            if (name_of(eda()->pkgs[i].name_ix) == name)
                return &eda()->pkgs[i];
        return nullptr;
    }
};

/* ---- The EDA fixture ---- */

TEST_F(iol_hxtx_eda, the_eda_fixture_builds_packages_components_and_bom_parts)
{
    ASSERT_EQ(iol__hxtx_read((hxtx_data() / "eda.xml").c_str(), job), E_OK) << all_reports();
    // The reader must leave no temporary files behind after a successful read.
    EXPECT_TRUE(tmp_empty());
    ASSERT_NE(edaid(), NULL_DID);
    dml_eda_struc *e = eda();
    ASSERT_EQ(e->num_pkgs, 3);

    /* Outlines: the circle and the rectangle simplified, the rotated square kept. */
    const dml_eda_pkg_struc *circ = pkg("PKG_CIRC"), *rect = pkg("PKG_RECT"), *diamond = pkg("PKG_DIAMOND");
    ASSERT_TRUE(circ && rect && diamond);
    EXPECT_EQ(circ->outline.type, MAT_SHAPE_CIRCLE);
    EXPECT_EQ(circ->outline.s.circle.r, 800000);
    EXPECT_EQ(rect->outline.type, MAT_SHAPE_RECT);
    EXPECT_EQ(rect->outline.s.rect.w, 1600000);
    EXPECT_EQ(rect->outline.s.rect.h, 800000);
    EXPECT_EQ(diamond->outline.type, MAT_SHAPE_CONT);
    for (const dml_eda_pkg_struc *p : {circ, rect, diamond}) {
        SCOPED_TRACE(name_of(p->name_ix));
        ASSERT_EQ(p->num_pins, 3);
        EXPECT_EQ(p->envelope.magic, EDA_MAGIC_ENVELOPE);
        EXPECT_GT(p->pitch, 0);
        EXPECT_LT(p->box[0], p->box[2]);
    }
    /* Pins: names, codes and outlines moved to their centres. */
    EXPECT_EQ(name_of(circ->pins[2].name_ix), "C");
    EXPECT_EQ(circ->pins[2].mount, 6);
    EXPECT_EQ(circ->pins[2].etype, 2);
    EXPECT_EQ(circ->pins[0].type, 1);
    ASSERT_EQ(circ->pins[0].shape.type, MAT_SHAPE_CIRCLE);
    EXPECT_EQ(circ->pins[0].shape.s.circle.pc.x, -400000);
    EXPECT_EQ(circ->pins[0].shape.s.circle.r, 160000);
    ASSERT_EQ(rect->pins[0].shape.type, MAT_SHAPE_RECT);
    EXPECT_EQ(rect->pins[0].shape.s.rect.pll.x, -700000);
    EXPECT_EQ(rect->pins[0].shape.s.rect.pll.y, -200000);
    EXPECT_EQ(diamond->pins[1].mount, 1);
    EXPECT_EQ(diamond->pins[1].etype, 0);
    /* A package property with its text and number. */
    ASSERT_EQ(circ->props.num, 1);
    EXPECT_STREQ(circ->props.p[0].text_value, "round");
    ASSERT_EQ(circ->props.p[0].num_dvalues, 1);
    EXPECT_EQ(circ->props.p[0].dvalues[0], 3.0);

    /* Components: 4 CAD, 2 parts-library, each with its body feature. */
    EXPECT_EQ(num_comps(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD), 3);
    EXPECT_EQ(num_comps(EDA_SIDE_BOT, COMP_FORCE_MODE_CAD), 1);
    EXPECT_EQ(num_comps(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ), 1);
    EXPECT_EQ(num_comps(EDA_SIDE_BOT, COMP_FORCE_MODE_RLQ), 1);
    for (const char *name : {"U1", "R1", "R2", "Q1", "C1", "C2"}) {
        SCOPED_TRACE(name);
        int side = 0, mode = 0, num = -1;
        const dml_eda_comp_struc *c = comp(name, &side, &mode, &num);
        ASSERT_NE(c, nullptr);
        int lyrid = NULL_DID, nf = -1;
        ASSERT_EQ(dml__eda_get_comp_feat(edaid(), side, mode, num, &lyrid, &nf), E_OK);
        // Each component's body feature index must lie within its layer's feature count.
        EXPECT_TRUE(IS_BOUNDED(nf, ENT_PTR(lyrid).lyr->num_f));
    }
    const dml_eda_comp_struc *u1 = comp("U1"), *q1 = comp("Q1");
    EXPECT_EQ(name_of(u1->part_name_ix), "OPAMP_1");
    EXPECT_EQ(u1->x, 4000000);
    EXPECT_EQ(u1->pkg_num, 0);
    ASSERT_EQ(u1->props.num, 1);
    EXPECT_STREQ(u1->props.p[0].text_value, "LM358");
    EXPECT_EQ(q1->side, EDA_SIDE_BOT);
    // Q1 is on the bottom, turned 180 degrees and mirrored.
    EXPECT_EQ(q1->rotation, 180.0);
    EXPECT_TRUE(q1->flags & EDA_COMP_MIRROR);
    // Attribute values are written as text with six decimals. R1 has no weight attribute at all.
    EXPECT_EQ(comp_attr("U1", ".comp_weight"), "1.000000");
    EXPECT_EQ(comp_attr("U1", ".comp_height"), "0.100000");
    EXPECT_EQ(comp_attr("U1", ".comp_mount_type"), "thmt");
    EXPECT_EQ(comp_attr("R1", ".comp_weight"), "<none>");

    /* BOM parts of the parts-library components. */
    int side = 0, mode = 0, num = -1;
    ASSERT_NE(comp("C1", &side, &mode, &num), nullptr);
    EXPECT_EQ(mode, COMP_FORCE_MODE_RLQ);
    const char *cpn = nullptr, *ipn = nullptr, *bom_pkg = nullptr, *mpn = nullptr, *vendor = nullptr,
               *rlq_mpn = nullptr, *rlq_vendor = nullptr;
    int exists = 0;
    // The BOM is found by side and by number within the parts-library components of that side.
    ASSERT_EQ(dml__eda_get_comp_bom(edaid(), side, num, &cpn, &ipn, &bom_pkg, &mpn, &vendor, &rlq_mpn, &rlq_vendor,
                                    &exists),
              E_OK);
    ASSERT_TRUE(exists);
    EXPECT_STREQ(cpn, "CPN-100");
    EXPECT_STREQ(ipn, "IPN-100");
    EXPECT_STREQ(bom_pkg, "0603");
    const char *descs[4] = {};
    // On input this is the capacity of descs; on output it is the number of descriptions returned.
    int num_descs = 4;
    ASSERT_EQ(dml__eda_get_comp_desc(edaid(), side, num, descs, &num_descs), E_OK);
    ASSERT_EQ(num_descs, 2);
    EXPECT_STREQ(descs[1], "100nF 16V");
    int qualify = 0, chosen = 0, priority = 0;
    // Reset to the capacity again, because the previous call overwrote it with a count.
    num_descs = 4;
    ASSERT_EQ(dml__eda_get_comp_avl(edaid(), side, num, 0, &mpn, &vendor, &rlq_mpn, &rlq_vendor, &qualify, &chosen,
                                    &priority, descs, &num_descs, &exists),
              E_OK);
    ASSERT_TRUE(exists);
    EXPECT_STREQ(vendor, "MURATA");
    EXPECT_EQ(qualify, 1);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(priority, 1);
    ASSERT_EQ(num_descs, 1);
    EXPECT_STREQ(descs[0], "X7R");

    /* The drill layer's tools: zero tolerances, finished size the drill size. */
    dml_drl_tools tools;
    // Zeroed before the call so the structure starts empty before the getter fills it and
    // dml__drl_tools_free releases it.
    std::memset(&tools, 0, sizeof tools);
    ASSERT_EQ(dml__drl_get_tools(layer("drill"), 0, &tools), E_OK);
    ASSERT_EQ(tools.num_tools, 2);
    for (int t = 0; t < tools.num_tools; t++) {
        EXPECT_EQ(tools.tools[t].min_tol, 0);
        EXPECT_EQ(tools.tools[t].max_tol, 0);
        EXPECT_EQ(tools.tools[t].finish_size, tools.tools[t].drill_size);
        EXPECT_GT(tools.tools[t].drill_size, 0);
    }
    dml__drl_tools_free(&tools);
}

/* ---- Errors: the status, the text, its line, and no reader state ---- */

TEST_F(iol_hxtx_eda, data_errors_fail_with_their_text_and_line)
{
    std::string two_pkgs = packages(package("PK"));
    struct bad_case {
        const char *id;
        std::string text;
        int status;
        const char *message;
        int line; /* the line the report names, 0 not checked */
    } cases[] = {
        {"a component name with a blank", eda_doc(two_pkgs + cad_comps(component("U 1"))), IOL_HXTX_STATUS_DATA,
         "Illegal name: U 1", 0},
        {"a package name with a blank", eda_doc(packages(package("P K"))), IOL_HXTX_STATUS_DATA, "Illegal name: P K",
         0},
        {"a side LEFT",
         eda_doc(two_pkgs + cad_comps(component("U1", "", "PK").replace(component("U1").find("TOP"), 3, "LEFT"))),
         IOL_HXTX_STATUS_DATA, "Error: Unrecognized keyword : LEFT", 0},
        {"an unknown package at its list's end",
         eda_doc(two_pkgs + "<CAD_COMPONENT_LIST>\n" + component("U1", "", "NOPE") + "\n" + component("U2") +
                 "\n</CAD_COMPONENT_LIST>"),
         IOL_HXTX_STATUS_DATA, "Error: package NOPE is missing for component U1", 17},
        {"a BOM item before any component",
         eda_doc(two_pkgs + "<CAD_RLQ_COMPONENT_LIST><CAD_RLQ_COMPONENT><CAD_BOM_ITEM CPN=\"a\" IPN=\"b\" PKG=\"c\"/>" +
                 component("C1") + "</CAD_RLQ_COMPONENT></CAD_RLQ_COMPONENT_LIST>"),
         IOL_HXTX_STATUS_ARG, "(comp_ind >= 0)", 0},
        {"a vendor description before its vendor part",
         eda_doc(two_pkgs + "<CAD_RLQ_COMPONENT_LIST>" +
                 rlq_comp("C1", "<CAD_VMPN_LIST><CAD_AVL_MPN_DESC_LIST><CAD_AVL_MPN_DESC V=\"x\"/>"
                                "</CAD_AVL_MPN_DESC_LIST></CAD_VMPN_LIST>") +
                 "</CAD_RLQ_COMPONENT_LIST>"),
         IOL_HXTX_STATUS_ARG, "(comp_cp->num_comp_mp > 0)", 0},
        {"a priority -1",
         eda_doc(two_pkgs + "<CAD_RLQ_COMPONENT_LIST>" +
                 rlq_comp("C1", "<CAD_VMPN_LIST><CAD_VMPN CAD_AVL_MPN=\"m\" CAD_AVL_VENDOR=\"v\" CAD_RLQ_MPN=\"m\" "
                                "CAD_RLQ_VENDOR=\"v\" QUALIFY=\"Y\" CHOSEN=\"NO\" PRIORITY=\"-1\"/></CAD_VMPN_LIST>") +
                 "</CAD_RLQ_COMPONENT_LIST>"),
         IOL_HXTX_STATUS_ARG, "(is_int && comp_mp->priority>=0)", 0},
        {"pins 1, 3",
         eda_doc(packages("<CAD_PACKAGE NAME=\"PK\">" + square_outline() + "<CAD_PIN_LIST>" + pin(1) + pin(3) +
                          "</CAD_PIN_LIST></CAD_PACKAGE>")),
         IOL_HXTX_STATUS_ARG, "Error: Wrong pin number/order for package: PK", 0},
        {"pins from 0",
         eda_doc(packages("<CAD_PACKAGE NAME=\"PK\">" + square_outline() + "<CAD_PIN_LIST>" + pin(0) +
                          "</CAD_PIN_LIST></CAD_PACKAGE>")),
         IOL_HXTX_STATUS_ARG, "Error: Wrong pin number/order for package: PK", 0},
        {"a pin type ROUND",
         eda_doc(packages(package(
             "PK", 0, "<CAD_PIN_LIST>" + pin(1).replace(pin(1).find("SURFACE"), 7, "ROUND") + "</CAD_PIN_LIST>"))),
         IOL_HXTX_STATUS_DATA, "Error: Unrecognized pin type : ROUND", 0},
        {"a pin mount type X",
         eda_doc(packages(package("PK", 0, "<CAD_PIN_LIST>" + pin(1, " MTYPE=\"X\"") + "</CAD_PIN_LIST>"))),
         IOL_HXTX_STATUS_DATA, "Error: Unrecognized pin mount type : X", 0},
        {"a package without outline",
         eda_doc(packages("<CAD_PACKAGE NAME=\"PK\"><CAD_PIN_LIST>" + pin(1) + "</CAD_PIN_LIST></CAD_PACKAGE>")),
         IOL_HXTX_STATUS_DATA, "Error: Package outline is missing", 0},
        {"a pin without outline",
         eda_doc(packages("<CAD_PACKAGE NAME=\"PK\">" + square_outline() + "<CAD_PIN_LIST>" + pin(1, "", "") +
                          "</CAD_PIN_LIST></CAD_PACKAGE>")),
         IOL_HXTX_STATUS_DATA, "Error: Pin outline is missing", 0},
        {"a step-and-repeat line without MIRROR",
         eda_doc("<CAD_STEP_REPEAT_LIST><CAD_STEP_REPEAT BOARD=\"pcb2\" X=\"0\" Y=\"0\" DX=\"1\" DY=\"1\" NX=\"1\" "
                 "NY=\"1\" ANGLE=\"0\"/></CAD_STEP_REPEAT_LIST>"),
         IOL_XML_STATUS_ARG, "Error: A required attribute is missing", 0},
    };
    // Each case runs on a fresh job. Besides its status and message, a failed read must name some
    // line, leave no reader global state, leave XML reading off and leave no temporary files.
    for (bad_case &c : cases) {
        SCOPED_TRACE(c.id);
        fresh_job();
        EXPECT_EQ(read_text(c.text), c.status) << all_reports();
        EXPECT_EQ(count_any(c.message), 1) << all_reports();
        EXPECT_GE(count_any(" in line "), 1) << all_reports();
        if (c.line > 0) {
            EXPECT_GE(count_any("Error in line " + std::to_string(c.line)), 1) << all_reports();
        }
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        EXPECT_FALSE(iol__xml_reading());
        EXPECT_TRUE(tmp_empty());
    }
}

/* ---- Components ---- */

TEST_F(iol_hxtx_eda, component_values_as_the_file_gives_them)
{
    // Values are given in the file's units and stored in the attribute's own units. A weight of
    // 28.35 in METRIC becomes 1.000000, while 2 in IMPERIAL stays 2.000000. A height of 2.54 in
    // METRIC and 100 in IMPERIAL both give 0.100000.
    struct value_case {
        const char *id;
        const char *units;
        std::string extra;
        const char *attr;
        const char *expected;
    } cases[] = {
        {"28.35 grams", "METRIC", " WEIGHT=\"28.35\"", ".comp_weight", "1.000000"},
        {"2 ounces", "IMPERIAL", " WEIGHT=\"2\"", ".comp_weight", "2.000000"},
        {"2.54 mm high", "METRIC", " HEIGHT=\"2.54\"", ".comp_height", "0.100000"},
        {"100 mils high", "IMPERIAL", " HEIGHT=\"100\"", ".comp_height", "0.100000"},
        {"mounted smt", "METRIC", " MOUNT_TYPE=\"smt\"", ".comp_mount_type", "smt"},
    };
    for (value_case &c : cases) {
        SCOPED_TRACE(c.id);
        fresh_job();
        ASSERT_EQ(read_text(eda_doc(packages() + cad_comps(component("U1", c.extra)), c.units)), E_OK) << all_reports();
        EXPECT_EQ(comp_attr("U1", c.attr), c.expected);
    }
    /* A part name with blanks and a comma is stored sanitised. */
    fresh_job();
    std::string text = eda_doc(packages() + cad_comps(component("U1")));
    // Blanks become '_' and the comma '.', so "my part,2" is stored as "my_part.2".
    text.replace(text.find("PART1"), 5, "my part,2");
    ASSERT_EQ(read_text(text), E_OK) << all_reports();
    EXPECT_EQ(name_of(comp("U1")->part_name_ix), "my_part.2");
}

// Twelve BOM descriptions and twelve vendor-part descriptions are given, but each list reaches the
// data model capped at ten. QUALIFY "maybe" is read as 0 and CHOSEN "yes" as 1, and with no
// PRIORITY attribute the priority is 0. qualify and priority start at 7 to show that the getter
// overwrote them.
TEST_F(iol_hxtx_eda, twelve_descriptions_hand_the_first_ten_to_the_data_model)
{
    std::string descs = "<CAD_BOM_DESC_LIST>", mp_descs = "<CAD_AVL_MPN_DESC_LIST>";
    for (int i = 1; i <= 12; i++) {
        descs += "<CAD_BOM_DESC V=\"d" + std::to_string(i) + "\"/>";
        mp_descs += "<CAD_AVL_MPN_DESC V=\"m" + std::to_string(i) + "\"/>";
    }
    descs += "</CAD_BOM_DESC_LIST>";
    mp_descs += "</CAD_AVL_MPN_DESC_LIST>";
    std::string bom = "<CAD_BOM_ITEM CPN=\"c\" IPN=\"i\" PKG=\"p\"/>" + descs +
                      "<CAD_VMPN_LIST><CAD_VMPN CAD_AVL_MPN=\"m\" CAD_AVL_VENDOR=\"v\" CAD_RLQ_MPN=\"rm\" "
                      "CAD_RLQ_VENDOR=\"rv\" QUALIFY=\"maybe\" CHOSEN=\"yes\"/>" +
                      mp_descs + "</CAD_VMPN_LIST>";
    ASSERT_EQ(
        read_text(eda_doc(packages() + "<CAD_RLQ_COMPONENT_LIST>" + rlq_comp("C1", bom) + "</CAD_RLQ_COMPONENT_LIST>")),
        E_OK)
        << all_reports();
    int side = 0, mode = 0, num = -1;
    ASSERT_NE(comp("C1", &side, &mode, &num), nullptr);
    const char *descs_out[20] = {};
    int n = 20;
    ASSERT_EQ(dml__eda_get_comp_desc(edaid(), side, num, descs_out, &n), E_OK);
    ASSERT_EQ(n, 10);
    EXPECT_STREQ(descs_out[9], "d10");
    const char *mpn = nullptr, *vendor = nullptr, *rlq_mpn = nullptr, *rlq_vendor = nullptr;
    int qualify = 7, chosen = 0, priority = 7, exists = 0;
    n = 20;
    ASSERT_EQ(dml__eda_get_comp_avl(edaid(), side, num, 0, &mpn, &vendor, &rlq_mpn, &rlq_vendor, &qualify, &chosen,
                                    &priority, descs_out, &n, &exists),
              E_OK);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(qualify, 0);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(priority, 0);
    EXPECT_STREQ(rlq_vendor, "rv");
}

// C1 and C2 come from the parts-library list and C3 from the external list. All three end up as
// parts-library components on top, each exactly once, and none as CAD components.
TEST_F(iol_hxtx_eda, both_parts_library_lists_create_each_component_once)
{
    std::string bom = "<CAD_BOM_ITEM CPN=\"c\" IPN=\"i\" PKG=\"p\"/>";
    std::string text = eda_doc(packages() + "<CAD_RLQ_COMPONENT_LIST>" + rlq_comp("C1", bom) + rlq_comp("C2", bom) +
                               "</CAD_RLQ_COMPONENT_LIST><CAD_EXT_RLQ_COMPONENT_LIST>" + rlq_comp("C3", bom) +
                               "</CAD_EXT_RLQ_COMPONENT_LIST>");
    ASSERT_EQ(read_text(text), E_OK) << all_reports();
    EXPECT_EQ(num_comps(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ), 3);
    EXPECT_EQ(num_comps(EDA_SIDE_TOP, COMP_FORCE_MODE_CAD), 0);
    for (const char *name : {"C1", "C2", "C3"})
        EXPECT_NE(comp(name), nullptr) << name;
}

/* ---- Packages and pins ---- */

TEST_F(iol_hxtx_eda, package_and_pin_outlines)
{
    // A full circle written as one arc from (1, 0) back to (1, 0) about (0, 0), so its radius is
    // 1.
    std::string circle = "<CAD_OUTLINE><POLYGON><OB X=\"1\" Y=\"0\"/><OC X=\"1\" Y=\"0\" XC=\"0\" YC=\"0\" "
                         "CW=\"YES\"/><OE/></POLYGON></CAD_OUTLINE>";
    std::string diamond = "<CAD_OUTLINE>" + polygon({0, -1, -1, 0, 0, 1, 1, 0}) + "</CAD_OUTLINE>";
    // The points run lower left, lower right, upper right, upper left, the opposite way round to
    // the square in square_outline.
    std::string tall = "<CAD_OUTLINE>" + polygon({-1, -2, 1, -2, 1, 2, -1, 2}) + "</CAD_OUTLINE>";
    /* A pin rectangle about its origin whose centre is (1000, 2000) units. */
    std::string pin_rect = "<CAD_PIN NUMBER=\"1\" NAME=\"1\" TYPE=\"THRU\" MTYPE=\"h\"><LOCATION X=\"0.0025\" "
                           "Y=\"0.005\"/><CAD_OUTLINE>" +
                           polygon({-0.01, -0.02, -0.01, 0.02, 0.01, 0.02, 0.01, -0.02}) +
                           "</CAD_OUTLINE></CAD_PIN><CAD_PIN NUMBER=\"2\" NAME=\"2\" TYPE=\"thru\" MTYPE=\"N\">"
                           "<LOCATION X=\"1\" Y=\"1\"/>" +
                           diamond + "</CAD_PIN>";
    std::string list = "<CAD_PACKAGE NAME=\"CIRC\">" + circle + "</CAD_PACKAGE><CAD_PACKAGE NAME=\"DIAMOND\">" +
                       diamond + "</CAD_PACKAGE><CAD_PACKAGE NAME=\"TALL\">" + tall + "<CAD_PIN_LIST>" + pin_rect +
                       "</CAD_PIN_LIST></CAD_PACKAGE>";
    ASSERT_EQ(read_text(eda_doc(packages(list))), E_OK) << all_reports();
    ASSERT_EQ(eda()->num_pkgs, 3);
    const dml_eda_pkg_struc *circ = pkg("CIRC"), *dia = pkg("DIAMOND"), *tall_pkg = pkg("TALL");
    ASSERT_TRUE(circ && dia && tall_pkg);
    // Going by the expected values here, 1 in the file becomes 400000, so the radius-1 circle
    // gives r 400000, centred at the origin.
    ASSERT_EQ(circ->outline.type, MAT_SHAPE_CIRCLE);
    EXPECT_EQ(circ->outline.s.circle.r, 400000);
    EXPECT_EQ(circ->outline.s.circle.pc.x, 0);
    EXPECT_EQ(dia->outline.type, MAT_SHAPE_CONT);
    /* A rectangle whose points run the other way round. */
    ASSERT_EQ(tall_pkg->outline.type, MAT_SHAPE_RECT);
    // TALL spans -1..1 by -2..2, which gives a lower left of (-400000, -800000), a width of 800000
    // and a height of 1600000.
    EXPECT_EQ(tall_pkg->outline.s.rect.pll.x, -400000);
    EXPECT_EQ(tall_pkg->outline.s.rect.pll.y, -800000);
    EXPECT_EQ(tall_pkg->outline.s.rect.w, 800000);
    EXPECT_EQ(tall_pkg->outline.s.rect.h, 1600000);
    /* No property list: an empty range. */
    EXPECT_EQ(tall_pkg->props.num, 0);
    ASSERT_EQ(tall_pkg->num_pins, 2);
    const dml_eda_pin_struc &p1 = tall_pkg->pins[0], &p2 = tall_pkg->pins[1];
    ASSERT_EQ(p1.shape.type, MAT_SHAPE_RECT);
    // Pin 1's location (0.0025, 0.005) gives (1000, 2000). Its outline of ±0.01 by ±0.02 gives a
    // rectangle 8000 by 16000 whose lower left (-4000, -8000) is moved by the pin location.
    EXPECT_EQ(p1.shape.s.rect.pll.x, -4000 + 1000);
    EXPECT_EQ(p1.shape.s.rect.pll.y, -8000 + 2000);
    EXPECT_EQ(p1.shape.s.rect.w, 8000);
    EXPECT_EQ(p1.x, 1000);
    EXPECT_EQ(p1.y, 2000);
    // The lowercase "thru" and the mount letters "h" and "N" are accepted, giving mounts 6 and 7.
    EXPECT_EQ(p1.mount, 6);
    EXPECT_EQ(p1.type, 1);
    EXPECT_EQ(p2.mount, 7);
    EXPECT_EQ(p2.shape.type, MAT_SHAPE_CONT);
    mat_limits_struc lim;
    // Pin 2's diamond (±1) is moved by its location (1, 1) to span 0..2, so x_min is 0 and y_max
    // is 2 × 400000 = 800000.
    ASSERT_EQ(mat__cont_limits(p2.shape.s.cont, &lim), E_OK);
    EXPECT_EQ(lim.x_min, 0);
    EXPECT_EQ(lim.y_max, 800000);
}

TEST_F(iol_hxtx_eda, an_outline_with_a_hole_stays_a_contour)
{
    /* The polygons are built as the reader builds outlines, then joined. */
    auto make = [](const std::vector<mat_point_struc> &pts, bool island_poly) {
        // Builds a closed polygon of segments from each point to the next, with the last point
        // joined back to the first. It is reversed when its island flag differs from the one asked
        // for.
        mat_poly_struc *poly = nullptr;
        EXPECT_EQ(mat__poly_alloc(10, &poly, __FILE__, __LINE__), E_OK);
        for (size_t i = 0; i < pts.size(); i++) {
            mat_shape_struc seg;
            std::memset(&seg, 0, sizeof seg);
            seg.type = MAT_SHAPE_SEG;
            seg.s.seg.ps = pts[i];
            seg.s.seg.pe = pts[(i + 1) % pts.size()];
            EXPECT_EQ(mat__poly_add_shapes(&poly, &seg, 1), E_OK);
        }
        EXPECT_EQ(mat__poly_close(poly), E_OK);
        if (C_POLY_ISLAND(poly) != island_poly) {
            EXPECT_EQ(mat__poly_reverse(poly), E_OK);
        }
        return poly;
    };
    // A 400-by-400 square is united with nothing else and has a 100-by-100 square subtracted from
    // its inside, which leaves a contour with a hole. Simplifying it must keep the contour rather
    // than turn it into a plain rectangle.
    cont_op ops[2];
    std::memset(ops, 0, sizeof ops);
    ops[0].shape.type = ops[1].shape.type = MAT_SHAPE_CONT;
    ops[0].shape.s.cont = make({{0, 0}, {0, 400}, {400, 400}, {400, 0}}, true);
    ops[1].shape.s.cont = make({{100, 100}, {100, 200}, {200, 200}, {200, 100}}, false);
    ops[0].op = CONT_OP_UNION;
    ops[1].op = CONT_OP_DIFF;
    mat_cont_struc *cont = nullptr;
    ASSERT_EQ(mat__cop_contourize(ops, 2, mat__cop_setup_default(), &cont), E_OK);
    // The input polygons are freed once the contour is built; the resulting contour is freed at
    // the end of the test.
    mat__poly_free(ops[0].shape.s.cont);
    mat__poly_free(ops[1].shape.s.cont);
    mat_shape_struc shape;
    std::memset(&shape, 0, sizeof shape);
    shape.type = MAT_SHAPE_CONT;
    shape.s.cont = cont;
    ASSERT_EQ(iol_hxtx_simplify_outline(&shape), E_OK);
    EXPECT_EQ(shape.type, MAT_SHAPE_CONT);
    mat__cont_free(shape.s.cont);
}

/* ---- Encoded parts-library packages ---- */

namespace
{

/* The Base64 text of a package document: compressed, then enciphered. */
std::string encode_block(const std::string &inner, bool compress = true)
{
    // The output buffer is twice the input plus 4096 bytes. With compress false the text is copied
    // as it is, so the reader is tested on both compressed and plain blocks.
    std::vector<char> packed(inner.size() * 2 + 4096);
    int packed_len = 0;
    if (compress) {
        EXPECT_EQ(gen__compress_buffer(6, 0, inner.data(), (int)inner.size(), (int)packed.size(), packed.data(),
                                       &packed_len),
                  E_OK);
    } else {
        std::memcpy(packed.data(), inner.data(), inner.size());
        packed_len = (int)inner.size();
    }
    int size = 0;
    // Asks for the size of the enciphered output and allocates 64 spare bytes on top of it.
    EXPECT_EQ(gen__crypt_size(0, packed_len, &size), E_OK);
    std::vector<char> enc((size_t)size + 64);
    int enc_len = 0;
    EXPECT_EQ(gen__crypt_encrypt(0, packed.data(), packed_len, (int)enc.size(), enc.data(), &enc_len), E_OK);
    char *b64 = nullptr;
    // The Base64 text is allocated by the call and released with GEN_FREE; if no text came back,
    // an empty string is returned.
    EXPECT_EQ(gen__str_base64_encode((const unsigned char *)enc.data(), &b64, enc_len), E_OK);
    std::string out = b64 ? b64 : "";
    if (b64)
        GEN_FREE(b64);
    return out;
}

/* The block element with its Base64 text split over two ENCODE elements. */
std::string block_element(const std::string &b64, const char *encoding = "base64")
{
    // The split point is rounded down to a multiple of four, so each ENCODE holds whole Base64
    // groups. For example, a size of 22 halves to 11 and rounds to 8, so the parts hold 8 and 14
    // characters.
    size_t half = b64.size() / 2 / 4 * 4;
    return std::string("<CAD_EXT_RLQ_PACKAGE_DATA><ENCODE N=\"") + encoding + "\" V=\"" + b64.substr(0, half) +
           "\"/><ENCODE N=\"" + encoding + "\" V=\"" + b64.substr(half) + "\"/></CAD_EXT_RLQ_PACKAGE_DATA>";
}

std::string inner_doc(const std::string &list)
{
    // The inner document: a header with its count records, the package list, and a trailer record.
    return "<?xml version=\"1.0\"?>\n<RLQ_PACKAGE_DATA_HEADER><RLQ_PACKAGE_DATA_CAD_NUM V=\"1\"/>"
           "<RLQ_PACKAGE_DATA_USER_NUM V=\"0\"/><RLQ_PACKAGE_DATA_KAVRO_NUM V=\"1\"/></RLQ_PACKAGE_DATA_HEADER>\n"
           "<CAD_PACKAGE_LIST>" +
           list + "</CAD_PACKAGE_LIST>\n<RLQ_PACKAGE_DATA_TRAILER V=\"end\"/>\n";
}

} // namespace

// The regular package PK must come first, followed by LIB1 (3 pins) and LIB2 (1 pin) from the
// encoded block, in that order. C1 uses LIB2 and so gets pkg_num 2. The test runs for both a
// compressed and a plain block.
TEST_F(iol_hxtx_eda, encoded_packages_follow_the_regular_ones)
{
    std::string inner = inner_doc(package("LIB1", 3) + package("LIB2", 1));
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        fresh_job();
        std::string text = eda_doc(packages(package("PK")) + block_element(encode_block(inner, compress)) +
                                   "<CAD_EXT_RLQ_COMPONENT_LIST>" +
                                   rlq_comp("C1", "").replace(rlq_comp("C1", "").find("\"PK\""), 4, "\"LIB2\"") +
                                   "</CAD_EXT_RLQ_COMPONENT_LIST>");
        ASSERT_EQ(read_text(text), E_OK) << all_reports();
        ASSERT_EQ(eda()->num_pkgs, 3);
        EXPECT_EQ(name_of(eda()->pkgs[0].name_ix), "PK");
        EXPECT_EQ(name_of(eda()->pkgs[1].name_ix), "LIB1");
        EXPECT_EQ(name_of(eda()->pkgs[2].name_ix), "LIB2");
        EXPECT_EQ(eda()->pkgs[1].num_pins, 3);
        ASSERT_NE(comp("C1"), nullptr);
        EXPECT_EQ(comp("C1")->pkg_num, 2);
        EXPECT_TRUE(tmp_empty());
    }
}

// Each case damages one layer of the block and must fail with that layer's status: a false length
// in the compressed data, an encoding name other than base64, text that is not Base64, a damaged
// cipher, and an inner pin list that starts at 2. None may leave reader state or temporary files.
TEST_F(iol_hxtx_eda, unreadable_encoded_blocks_fail_without_a_large_allocation)
{
    std::string inner = inner_doc(package("LIB1"));
    std::string good = encode_block(inner);
    /* A container whose header records two billion bytes for a few. */
    std::string liar = encode_block(std::string(GEN_COMPRESS_MAGIC) + "01.00 2000000000# short", false);
    struct bad_case {
        const char *id;
        std::string element;
        int status;
    } cases[] = {
        {"a lying length", block_element(liar), IOL_HXTX_STATUS_DATA},
        {"hexadecimal", block_element(good, "HEX"), IOL_HXTX_STATUS_ARG},
        {"not Base64", block_element("!!!!" + good), 1},
        {"damaged cipher", block_element("AAAA" + good.substr(4)), GEN_CRYPT_STATUS_ARG},
        {"an inner pin list from 2",
         block_element(encode_block(inner_doc(package("LIB1", 0, "<CAD_PIN_LIST>" + pin(2) + "</CAD_PIN_LIST>")))),
         IOL_HXTX_STATUS_ARG},
    };
    for (bad_case &c : cases) {
        SCOPED_TRACE(c.id);
        fresh_job();
        // Every case uses the same valid outer document, so only the block element decides the
        // status.
        EXPECT_EQ(read_text(eda_doc(packages() + c.element)), c.status) << all_reports();
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        EXPECT_FALSE(iol__xml_reading());
        EXPECT_TRUE(tmp_empty());
    }
}

/* ---- Step-and-repeat lines ---- */

TEST_F(iol_hxtx_eda, step_and_repeat_lines_name_steps_defined_later_or_never)
{
    // The first line names step "later", which is defined after pcb; the second names "never",
    // which no step defines. The read must create both steps and warn about exactly one empty
    // step. In the expected values, X=1 gives 400000 and DY=20 gives 8000000. ANGLE 90 gives
    // orient 1, while 45 gives orient -1 with the angle kept in radians, π/4. MIRROR and FLIP YES
    // each give 1.
    std::string sr = "<CAD_STEP_REPEAT_LIST>"
                     "<CAD_STEP_REPEAT BOARD=\"later\" X=\"1\" Y=\"2\" DX=\"10\" DY=\"20\" NX=\"2\" NY=\"3\" "
                     "ANGLE=\"90\" MIRROR=\"NO\"/>"
                     "<CAD_STEP_REPEAT BOARD=\"never\" X=\"0\" Y=\"0\" DX=\"0\" DY=\"0\" NX=\"1\" NY=\"1\" "
                     "ANGLE=\"45\" MIRROR=\"YES\" FLIP=\"YES\"/></CAD_STEP_REPEAT_LIST>";
    std::string later = "<CAD_STEP NAME=\"later\"><CAD_PROFILE>" + polygon({0, 0, 0, 5, 5, 5, 5, 0}) +
                        "</CAD_PROFILE></CAD_STEP>\n";
    ASSERT_EQ(read_text(eda_doc(sr, "METRIC", later)), E_OK) << all_reports();
    EXPECT_EQ(iol_test::count_reports(GEN_LOG_TYPE_WARNING, "The job contains 1 empty step(s)"), 1) << all_reports();
    ASSERT_NE(step("later"), NULL_DID);
    ASSERT_NE(step("never"), NULL_DID);
    // dml__data_get fills sr_rec with its own table. The guard below frees it on every way out of
    // the test, including a failed ASSERT.
    dml_sr_struc sr_rec = {nullptr, 0};
    dml_data_arg a = DML_ARG("sr", &sr_rec);
    ASSERT_EQ(dml__data_get(step("pcb"), &a, 1), E_OK);
    /* the table comes as a copy, freed on every way out */
    struct sr_free {
        dml_sr_struc *r;
        ~sr_free()
        {
            if (r->s)
                GEN_FREE(r->s);
        }
    } sr_guard{&sr_rec};
    ASSERT_EQ(sr_rec.num_s, 2);
    const dml_sr_line_struc &l0 = sr_rec.s[0], &l1 = sr_rec.s[1];
    EXPECT_EQ(l0.id, step("later"));
    EXPECT_EQ(l0.x, 400000);
    EXPECT_EQ(l0.dy, 8000000);
    EXPECT_EQ(l0.nx, 2);
    EXPECT_EQ(l0.ny, 3);
    EXPECT_EQ(l0.orient, 1);
    EXPECT_EQ(l0.mirror, 0);
    EXPECT_EQ(l0.flip, 0);
    EXPECT_EQ(l1.id, step("never"));
    EXPECT_EQ(l1.orient, -1);
    EXPECT_NEAR(l1.angle, 0.7853981634, 1e-9);
    EXPECT_EQ(l1.mirror, 1);
    EXPECT_EQ(l1.flip, 1);
}

/* ---- The EDA fixture cut at every byte ---- */

TEST_F(iol_hxtx_eda, the_eda_fixture_cut_at_every_byte_is_an_error_until_its_end)
{
    // end is the offset just past "</HXX>". If the tag were not found, npos + 6 would wrap round
    // to 5, so the next check fails in that case too.
    std::string text = iol_test::read_file(hxtx_data() / "eda.xml");
    size_t end = text.find("</HXX>") + 6;
    ASSERT_GT(end, 6u);
    std::filesystem::path p = dir / "cut.xml";
    // Logging is discarded for the many failing reads and set back to collect afterwards.
    gen__log_set_redirect([](int, const char *, const char *, va_list) {});
    /* The stub of the netlist type speaks on the standard output at every
     * step; it is silenced meanwhile. */
    std::fflush(stdout);
    // stdout is flushed, saved and pointed at /dev/null. After the loop it is flushed again and
    // restored, so no buffered text goes to the wrong place.
    int saved_out = dup(1);
    int null_out = open("/dev/null", O_WRONLY);
    dup2(null_out, 1);
    int wrong = 0;
    // Every prefix of the file, from empty to whole, is read into a new job. A prefix must fail
    // while it ends before "</HXX>" and succeed once it includes it, and each read must leave no
    // reader state and no temporary files.
    for (size_t n = 0; n <= text.size(); n++) {
        iol_test::write_file(p, text.substr(0, n));
        drop_job();
        new_job(false);
        int st = iol__hxtx_read(p.c_str(), job);
        bool ok = st == E_OK;
        if (ok != (n >= end) || iol_hxtx_global_state != nullptr || iol__xml_reading() || !tmp_empty()) {
            ADD_FAILURE() << "cut at " << n << ": status " << st;
            // Stops after the sixth failing cut, which keeps the output short when many cuts fail.
            if (++wrong > 5)
                break;
        }
    }
    std::fflush(stdout);
    dup2(saved_out, 1);
    close(null_out);
    close(saved_out);
    gen__log_set_redirect(iol_test::collect);
    drop_job();
    new_job();
    // A full read on a new job must still succeed, showing that the loop left the reader and the
    // output usable.
    EXPECT_EQ(iol__hxtx_read((hxtx_data() / "eda.xml").c_str(), job), E_OK);
}

} // namespace
