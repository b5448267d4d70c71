/* The EDA data file of a step: the record loop, the records and their
 * failures, read into the step of the eda test job; and the writers' forms of
 * names, lengths and properties. */
#include "iol_eda_fixture.h"
#include "iol_test_util.h"

#include <functional>

namespace
{

const std::string eda_head = "# 1 Jan 2026 12:00 PM\n#\nHDR Cadence Allegro extract file\nLYR top bot drill doc\n#\n";
// A package with an RC outline line; the PKG line alone, without that line, makes a following PIN
// fail.
const std::string chip = "PKG CHIP 0.06 -0.05 -0.025 0.05 0.025\nRC -0.05 -0.025 0.1 0.05\n";
// Every read error report starts with this text, followed by the data file's path and ", line - ".
const char *const read_error = "error while reading eda file\n(path - ";

struct data_read_case {
    const char *id;
    std::string body;
    int status;
    // When set, the reports must contain it somewhere.
    const char *report;  /* a text the reports must hold, or nullptr */
    // Each rejected line adds one; a skipped unknown block adds one per line.
    int error_lines;     /* "error while reading eda file" reports */
    // Called with the EDA data after reading, null when the reading left none.
    std::function<void(dml_eda_struc *)> check;
};

class eda_read : public iol_test::iol_eda_job
{
};

TEST_F(eda_read, records_and_their_failures)
{
    const data_read_case cases[] = {
        {"keywords without regard to case, @ skipped",
         "net N1\n" + chip +
             "PIN 1 S 0 0 0 U S\nCR 0 0 0.01\n@PIN_EXT 1 DIRECTION S\nPIN 2 S 0 0 0\nCR 0 0 0.01\n"
             "pin_ext 2 FORM B LENGTH 0.05\n",
         E_OK, nullptr, 0,
         [](dml_eda_struc *e) {
             ASSERT_EQ(e->num_nets, 1);
             ASSERT_EQ(e->num_pkgs, 1);
             ASSERT_EQ(e->pkgs[0].num_pins, 2);
             EXPECT_EQ(e->pkgs[0].pins[0].direction, 1);
             EXPECT_EQ(e->pkgs[0].pins[1].form, 2);
             // 0.05 is stored as 0.05 × 10160000 = 508000 units.
             EXPECT_EQ(e->pkgs[0].pins[1].length, 508000);
             EXPECT_EQ(e->pkgs[0].pins[1].etype, 0);
             EXPECT_EQ(e->pkgs[0].pins[1].mount, 0);
         }},
        {"an unknown block is skipped, its lines reported", "FOO {\nA 1\nB 2\n}\nNET N1\n", E_OK, nullptr, 4,
         [](dml_eda_struc *e) { EXPECT_EQ(e->num_nets, 1); }},
        {"an unknown word without a block", "NET N1\nFOO bar\n", IOL_EDA_STATUS_ARG, nullptr, 1, nullptr},
        {"DIRECTION alone is unknown", chip + "PIN 1 S 0 0 0 U S\nCR 0 0 0.01\nDIRECTION S\n", IOL_EDA_STATUS_ARG,
         nullptr, 1, [](dml_eda_struc *e) { EXPECT_EQ(e, nullptr); }},
        {"properties: empty text and numbers; a word ends the numbers", "PRP SCALE '' 1 2.5\nPRP NOTE 'a b' x 3\n",
         E_OK, nullptr, 0,
         [](dml_eda_struc *e) {
             ASSERT_EQ(e->props.num, 2);
             // The empty quoted text '' gives a null text value, while 1 and 2.5 are kept as
             // numbers.
             EXPECT_EQ(e->props.p[0].text_value, nullptr);
             ASSERT_EQ(e->props.p[0].num_dvalues, 2);
             EXPECT_EQ(e->props.p[0].dvalues[0], 1.0);
             EXPECT_EQ(e->props.p[0].dvalues[1], 2.5);
             ASSERT_NE(e->props.p[1].text_value, nullptr);
             EXPECT_STREQ(e->props.p[1].text_value, "a b");
             // The word x ends the numbers, so the 3 after it is not taken.
             EXPECT_EQ(e->props.p[1].num_dvalues, 0);
         }},
        {"a property text without its closing quote", "PRP NOTE 'a b\n", IOL_EDA_STATUS_ARG, "(*p == SINGLE_QUOTE)", 1,
         nullptr},
        {"FID before any SNT", "FID C 0 1\n", IOL_EDA_STATUS_ARG, "(net_num >= 0)", 1, nullptr},
        {"FID layer 5 of five layers", "NET N1\nSNT VIA\nFID C 5 1\n", IOL_EDA_STATUS_ARG,
         "(IS_BOUNDED(lyr_num, eda->num_lyrs))", 1, nullptr},
        {"a second LYR", "LYR top\n", IOL_EDA_STATUS_ARG, "(eda->num_lyrs == 0)", 1, nullptr},
        {"plane fill size in units; group type in lower case",
         "NET N1\nSNT PLN h e 0.01\nFID l 1 0\nFGR text\nFID H 2 1\n", E_OK, nullptr, 0,
         [](dml_eda_struc *e) {
             ASSERT_EQ(e->nets[0].num_subnets, 1);
             const dml_eda_subnet_struc &s = e->nets[0].subnets[0];
             EXPECT_EQ(s.type, EDA_SUBNET_PLN);
             EXPECT_EQ(s.p1, 1);
             EXPECT_EQ(s.p2, 3);
             // The 0.01 of the SNT line becomes 0.01 × 10160000 = 101600 units.
             EXPECT_EQ(s.p3, 101600);
             ASSERT_EQ(s.num_fids, 1);
             EXPECT_EQ(s.fids[0].ftype, EDA_FTYPE_LAM);
             ASSERT_EQ(e->num_fgroups, 1);
             ASSERT_EQ(e->fgroups[0].num_fids, 1);
             // The lower-case group type of FGR is accepted, and the FID after it goes into that
             // group, not into the subnet.
             EXPECT_EQ(e->fgroups[0].fids[0].ftype, EDA_FTYPE_HOLE);
         }},
        {"PKG then PIN without outline", chip.substr(0, chip.find('\n') + 1) + "PIN 1 S 0 0 0 U S\nCR 0 0 0.01\n",
         IOL_EDA_STATUS_ARG, "(ns < LENGTH(shape_types))", 1, nullptr},
        {"outline keywords are case-sensitive", "PKG P 0 0 0 0 0\ncr 0 0 0.01\n", IOL_EDA_STATUS_ARG,
         "(ns < LENGTH(shape_types))", 1, nullptr},
        {"a pin type outside its table", chip + "PIN 1 X 0 0 0 U S\nCR 0 0 0.01\n", IOL_EDA_STATUS_ARG, nullptr, 1,
         nullptr},
        {"an unknown electrical type warns once a reading",
         chip + "PIN 1 S 0 0 0 M S\nCR 0 0 0.01\nPIN 2 S 0 0 0 M Q\nCR 0 0 0.01\n", E_OK,
         "Unrecognized pin mount is treated as unknown", 0,
         [](dml_eda_struc *e) {
             // Both unknown letters fall back to 0, and the reading still succeeds with only
             // warnings.
             EXPECT_EQ(e->pkgs[0].pins[0].etype, 0);
             EXPECT_EQ(e->pkgs[0].pins[1].mount, 0);
         }},
        {"PKG at the end of the file", "PKG P 0 0 0 0 0\n", IOL_EDA_STATUS_ARG, nullptr, 1, nullptr},
        {"PIN at the end of the file", chip + "PIN 1 S 0 0 0 U S\n", IOL_EDA_STATUS_ARG, nullptr, 1, nullptr},
        {"PIN_EXT for another pin", chip + "PIN 1 S 0 0 0 U S\nCR 0 0 0.01\nPIN_EXT 2 DIRECTION S\n",
         IOL_EDA_STATUS_ARG, nullptr, 0, [](dml_eda_struc *e) { EXPECT_EQ(e, nullptr); }},
        {"ETYPE in PIN_EXT is skipped with its letter",
         chip + "PIN 1 S 0 0 0 E S\nCR 0 0 0.01\nPIN_EXT 1 ETYPE N DIRECTION R\n", E_OK, nullptr, 0,
         [](dml_eda_struc *e) {
             EXPECT_EQ(e->pkgs[0].pins[0].etype, 1);
             EXPECT_EQ(e->pkgs[0].pins[0].direction, 2);
         }},
        {"a line longer than 199,998 characters", "NET N1\nPRP LONG '" + std::string(199998, 'x') + "'\n",
         IOL_EDA_STATUS_ARG, nullptr, 1, nullptr},
    };
    for (const data_read_case &c : cases) {
        SCOPED_TRACE(c.id);
        // read_text writes the header and body as the step's data file and reads it.
        EXPECT_EQ(read_text(eda_head + c.body), c.status);
        std::string all = iol_test::all_reports();
        if (c.report) {
            EXPECT_NE(all.find(c.report), std::string::npos) << all;
        }
        // The count must match exactly, so a case that reports one line twice fails here.
        EXPECT_EQ(count(all, "error while reading eda file"), c.error_lines) << all;
        if (c.error_lines > 0) {
            EXPECT_NE(all.find(read_error + (eda_dir / "data").string() + ", line - "), std::string::npos) << all;
        }
        if (c.status == E_OK) {
            // The unknown-letter case expects exactly two "Unrecognized pin" texts, and every
            // other successful case none.
            EXPECT_EQ(count(all, "Unrecognized pin"), c.report ? 2 : 0) << all;
        }
        if (c.check)
            c.check(eda());
        /* a bad record leaves the step without EDA data */
        if (c.status != E_OK) {
            // A failed reading leaves the step without an EDA entity rather than with partial
            // data.
            EXPECT_EQ(edaid(), NULL_DID);
        }
    }
}

TEST_F(eda_read, a_failure_names_its_line)
{
    EXPECT_EQ(read_text(eda_head + "NET N1\nSNT VIA\n\nFID X 0 1\n"), IOL_EDA_STATUS_ARG);
    std::string want = read_error + (eda_dir / "data").string() + ", line - 9)";
    EXPECT_NE(iol_test::all_reports().find(want), std::string::npos) << iol_test::all_reports();
    EXPECT_NE(iol_test::all_reports().find("(fid_type_asc & 0)"), std::string::npos);
}

/* The second pass numbers nets by their NET lines, with or without ";". */
TEST_F(eda_read, net_attributes_follow_their_nets)
{
    // The "#@" and "#&" lines name net attributes and a text value; A gets none, B gets attribute
    // 0, C gets attribute 1 with value POWER.
    std::string text = eda_head + "#@0 high_speed\n#@1 net_class\n#&0 POWER\nNET A\nNET B ;0\nNET C ;1=0\n";
    ASSERT_EQ(read_text(text), E_OK) << iol_test::all_reports();
    for (int n = 0; n < 3; n++) {
        SCOPED_TRACE(n);
        int lyrid = NULL_DID, nf = -1;
        // The layer and feature that hold net n's attributes, found by the net's number.
        ASSERT_EQ(dml__edanets_get_net_fatr(edaid(), n, &lyrid, &nf), E_OK);
        dml_fatr_struc fatr;
        fatr.num_val = 0;
        ASSERT_EQ(dml__fatr_get_f(lyrid, -1, nf, &fatr), E_OK);
        // Only net A, the one without ";", has no value.
        EXPECT_EQ(fatr.num_val, n == 0 ? 0 : 1);
    }
}

/* ---- Writers' forms ---- */

TEST(eda_write_forms, names_lengths)
{
    struct {
        const char *in, *out;
    } names[] = {{"a b,c", "a_b.c"}, {"q\"t\tx", "qt_x"}, {"", "??"}};
    for (auto &n : names) {
        SCOPED_TRACE(n.in);
        char out[IOL_EDA_NAME_MAX + 2];
        EXPECT_EQ(iol__eda_out_name(n.in, out), E_OK);
        EXPECT_STREQ(out, n.out);
    }
    char out[IOL_EDA_NAME_MAX + 2];
    EXPECT_EQ(iol__eda_out_name(std::string(70, 'n').c_str(), out), E_OK);
    // A 70-character name is cut to 65 characters.
    EXPECT_EQ(std::string(out), std::string(65, 'n'));

    struct {
        int32_t units;
        const char *text;
    } lens[] = {{101600, "0.01"}, {0, "0"}, {-254000, "-0.025"}, {10160000, "1"}, {1, "0.0000001"}, {-1, "-0.0000001"}};
    for (auto &l : lens) {
        char text[32];
        iol__eda_len_str(l.units, text);
        EXPECT_STREQ(text, l.text);
    }
    const char *p = "0.01 x";
    int32_t v = 0;
    // Reading moves p past "0.01"; the following " x" is no length, so the second reading fails.
    EXPECT_EQ(iol__eda_read_len(&p, &v), E_OK);
    EXPECT_EQ(v, 101600);
    EXPECT_NE(iol__eda_read_len(&p, &v), E_OK);
}

} // namespace
