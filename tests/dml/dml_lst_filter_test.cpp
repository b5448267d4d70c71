/* Layer filters: parsing texts, printing them back, and testing layers of a
 * small stack with drills, HDI types and a layer outside the matrix. */
#include "dml_atr_fixture.h"
#include "dml_lst_fixture.h"
#include "dml_test_util.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Parses in the constructor and keeps the status even on failure; the destructor frees the filter,
// so every case releases its names and regex.
struct lyr_parsed {
    dml_lst_filter_struc f;
    int status;
    explicit lyr_parsed(const char *text) { status = dml__lst_filter_parse(text, &f); }
    ~lyr_parsed() { dml__lst_filter_free(&f); }
    std::string print()
    {
        char *t = nullptr;
        EXPECT_EQ(dml__lst_filter2text(&f, &t), E_OK);
        // A null text from the printer shows as "<null>"; the text is freed before returning.
        std::string s = t ? t : "<null>";
        GEN_FREE(t);
        return s;
    }
};

} // namespace

TEST(DmlLstFilter, parses_keys_names_and_aliases)
{
    const struct {
        const char *text;
        int status;
        int type, context, side, pol, drill, hdi;
    } cases[] = {
        {"", E_OK, -1, -1, -1, -1, -1, -1},
        {"TYPE=Signal", E_OK, 1, -1, -1, -1, -1, -1},
        {"type=signal|drill&", E_OK, 65, -1, -1, -1, -1, -1},
        {"side=outer", E_OK, -1, -1, 3, -1, -1, -1},
        {" type = copper | | mask &context=misc", E_OK, 1 | 2 | 4 | 1024, 2, -1, -1, -1, -1},
        {"pol=negative&drill_type=blind|buried&hdi_type=core", E_OK, -1, -1, -1, 2, 6, 2},
        {"side=top&side=inner", E_OK, -1, -1, 4, -1, -1, -1},
        {"side=", E_OK, -1, -1, 0, -1, -1, -1},
        {"layer=x", DML_LST_STATUS_FILTER, -1, -1, -1, -1, -1, -1},
        {"type=outer", DML_LST_STATUS_FILTER, -1, -1, -1, -1, -1, -1},
        {"side=top&&type=signal", DML_LST_STATUS_FILTER, -1, -1, 1, -1, -1, -1},
        {"&type=signal", DML_LST_STATUS_FILTER, -1, -1, -1, -1, -1, -1},
        {"type=signal|gold", DML_LST_STATUS_FILTER, -1, -1, -1, -1, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        lyr_parsed p(c.text);
        EXPECT_EQ(p.status, c.status);
        // The magic is set even when the parse fails.
        EXPECT_EQ(p.f.magic, DML_LST_FILTER_MAGIC);
        EXPECT_EQ(p.f.type, c.type);
        EXPECT_EQ(p.f.context, c.context);
        EXPECT_EQ(p.f.side, c.side);
        EXPECT_EQ(p.f.pol, c.pol);
        EXPECT_EQ(p.f.drill_type, c.drill);
        EXPECT_EQ(p.f.hdi_type, c.hdi);
    }
}

TEST(DmlLstFilter, name_parts)
{
    // The wname list is split on ';', giving two patterns in order.
    lyr_parsed w("wname=a*;b*");
    ASSERT_EQ(w.status, E_OK);
    EXPECT_EQ(w.f.name_def, DML_LST_FILTER_WNAMES);
    ASSERT_EQ(w.f.num_names, 2);
    EXPECT_STREQ(w.f.names[1], "b*");

    lyr_parsed n("name=top&sub_type=x");
    EXPECT_EQ(n.f.name_def, DML_LST_FILTER_NAME);
    EXPECT_STREQ(n.f.name, "top");
    EXPECT_TRUE(n.f.sub_type_def);

    // A later rname replaces the wname list: the names are gone, and a compiled regex is present.
    lyr_parsed later("wname=a*;b*&rname=^l[0-9]$");
    ASSERT_EQ(later.status, E_OK);
    EXPECT_EQ(later.f.name_def, DML_LST_FILTER_RNAME);
    EXPECT_EQ(later.f.names, nullptr) << "a later name part replaces the list";
    EXPECT_NE(later.f.re, nullptr);

    testing::internal::CaptureStderr();
    // An unclosed bracket fails to compile; stderr is captured, and the name kind is reset to
    // none.
    lyr_parsed bad("rname=l[");
    testing::internal::GetCapturedStderr();
    EXPECT_NE(bad.status, E_OK);
    EXPECT_EQ(bad.f.name_def, DML_LST_FILTER_NAME_NONE);

    // A 70-character name is cut to 64 characters. The parse still succeeds, and only the
    // assertion text on stderr tells of the cut.
    std::string longname = "name=" + std::string(70, 'a');
    testing::internal::CaptureStderr();
    lyr_parsed cut(longname.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cut.status, E_OK);
    EXPECT_EQ(std::strlen(cut.f.name), 64u);
    EXPECT_NE(err.find("(STRLEN(pval) <= (sizeof(filter_p->name) - 1))"), std::string::npos) << err;
}

TEST(DmlLstFilter, prints_back_what_parses_to_the_same_test)
{
    const struct {
        const char *text, *printed;
    } cases[] = {
        {"", ""},
        {"wname=a*;b*", "wname=a*;b*"},
        {"name=top&sub_type=x", "name=top&sub_type=x"},
        {"sub_type=x&name=top", "name=top&sub_type=x"},
        {"pol=positive", "pol=positive"},
        {"side=outer&type=copper", "type=signal|power_ground|mixed&side=top|bottom"},
        {"hdi_type=buildup|core&drill_type=through|blind|buried&side=top|bottom|inner|none", ""},
        {"hdi_type=core&drill_type=blind", "drill_type=blind&hdi_type=core"},
        {"context=board&rname=^l[0-9]$", "context=board&rname=^l[0-9]$"},
        {"wname=l*&side=", "side=&wname=l*"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        lyr_parsed p(c.text);
        ASSERT_EQ(p.status, E_OK);
        const std::string printed = p.print();
        EXPECT_EQ(printed, c.printed);
        lyr_parsed again(printed.c_str());
        ASSERT_EQ(again.status, E_OK);
        // Printing must be stable: the reparsed filter prints the same text.
        EXPECT_EQ(again.print(), printed);
        // Types 2047 and hdi_type 3 print as nothing, so the reparsed filter has -1 there.
        EXPECT_EQ(again.f.type, p.f.type == 2047 ? -1 : p.f.type);
        EXPECT_EQ(again.f.hdi_type, p.f.hdi_type == 3 ? -1 : p.f.hdi_type);
    }

    /* a record with every mask -1 (as a popup's all-chosen sides give it) */
    dml_lst_filter_struc all;
    // After init, setting only pol prints just that key.
    ASSERT_EQ(dml__lst_filter_init(&all), E_OK);
    all.pol = 1;
    char *t = nullptr;
    ASSERT_EQ(dml__lst_filter2text(&all, &t), E_OK);
    EXPECT_STREQ(t, "pol=positive");
    GEN_FREE(t);
    // An unknown name kind, and then a zeroed magic, each make printing fail with an argument
    // status.
    all.name_def = 9;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__lst_filter2text(&all, &t), DML_LST_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    all.magic = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__lst_filter2text(&all, &t), DML_LST_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

// One step pcb with ten rows: four copper layers, four drills whose spans make through, blind-top,
// blind-bottom and buried holes, a misc document layer and a solder mask, plus an option attribute
// for the HDI type.
class DmlLstFilterLyrs : public DmlAtrDefs<DmlLst>
{
protected:
    int pcb = NULL_DID, hdi = -1;
    /* rows: 1 top, 2 l2, 3 l12, 4 bot, 5 d_thr, 6 d_blind, 7 d_bot, 8 d_bur, 9 doc, 10 sm */
    void SetUp() override
    {
        DmlLst::SetUp();
        hdi = add_opt(".layer_hdi_type", {"buildup", "core"}, 0, 1u << DML_ENT_TYPE_LYR);
        pcb = add_stp("pcb", 1);
        add_lyrs({{"top"},
                  {"l2"},
                  {"l12", PG},
                  {"bot"},
                  {"d_thr", DRL},
                  {"d_blind", DRL},
                  {"d_bot", DRL},
                  {"d_bur", DRL},
                  {"doc", DOC, MISC},
                  {"sm", SM}});
        // The spans are written straight into the headers before the job is completed, so the
        // drill tests see them.
        span(5, "top", "bot");
        span(6, "top", "l12");
        span(7, "l2", "bot");
        span(8, "l2", "l12");
        ASSERT_EQ(dml__etr_complete_job(job), E_OK);
    }

    void span(int r, const char *start, const char *end)
    {
        std::strcpy(DML_LST(lst)->elem[r][0].u.lyr->start_name, start);
        std::strcpy(DML_LST(lst)->elem[r][0].u.lyr->end_name, end);
    }

    /* The layers of pcb that pass the filter, in row order. */
    std::string passing(const char *text, const std::vector<const char *> &names)
    {
        lyr_parsed p(text);
        EXPECT_EQ(p.status, E_OK);
        std::string out;
        for (const char *n : names) {
            // found starts true for each name, so a layer is listed unless the call clears it.
            bool found = true;
            EXPECT_EQ(dml__lst_filter_lyr(lyr_of(pcb, n), &p.f, &found), E_OK) << n;
            if (found)
                out += std::string(n) + " ";
        }
        return out;
    }

    void set_hdi(const char *name, const char *value)
    {
        ASSERT_EQ(dml__etr_set_str(lyr_of(pcb, name), hdi, value), E_OK) << name;
    }
};

TEST_F(DmlLstFilterLyrs, drill_rule_side_and_names)
{
    const std::vector<const char *> all = {"top", "l2", "l12", "bot", "d_thr", "d_blind", "d_bot", "d_bur", "doc", "sm"};
    const std::vector<const char *> drills = {"d_thr", "d_blind", "d_bot", "d_bur"};
    const struct {
        const char *text;
        const std::vector<const char *> *names;
        const char *want;
    } cases[] = {
        {"type=drill&drill_type=blind&side=top", &drills, "d_blind "},
        {"type=drill&drill_type=blind&side=bottom", &drills, "d_bot "},
        {"type=drill&drill_type=blind|buried", &drills, "d_blind d_bot d_bur "},
        {"type=drill&drill_type=through", &drills, "d_thr "},
        {"type=drill&side=top", &drills, "d_thr d_blind d_bur "},
        {"type=drill&side=inner&drill_type=blind", &drills, ""},
        {"side=top", &all, "top d_thr d_blind d_bur doc "},
        {"side=bottom&context=board", &all, "bot d_thr d_bot d_bur sm "},
        {"type=copper&side=inner", &all, "l2 l12 "},
        {"rname=^l[0-9]$", &all, "l2 "},
        {"wname=d_b*;*p", &all, "top d_blind d_bot d_bur "},
        {"name=TOP", &all, "top "},
        {"pol=negative", &all, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(passing(c.text, *c.names), c.want);
    }
}

TEST_F(DmlLstFilterLyrs, hdi_type_tests_copper_rows_only)
{
    set_hdi("top", "core");
    set_hdi("bot", "buildup");
    // The HDI test applies to copper rows only: doc, sm and the drill pass whatever their value,
    // and bot, set to buildup, fails.
    EXPECT_EQ(passing("hdi_type=core", {"top", "bot", "doc", "sm", "d_thr"}), "top doc sm d_thr ");
    EXPECT_EQ(passing("hdi_type=buildup", {"top", "bot"}), "bot ");
    EXPECT_EQ(passing("hdi_type=buildup|core", {"top", "bot"}), "top bot ");
}

TEST_F(DmlLstFilterLyrs, sub_types_and_rows_with_a_given_side)
{
    std::strcpy(DML_LST(lst)->elem[1][0].u.lyr->sub_type, "bga");
    dml_lst_elem e;
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lst, "top", &e, &found), E_OK);
    const struct {
        const char *text;
        int side;
        bool want;
    } cases[] = {
        {"sub_type=bga", 1, true},   {"sub_type=BGA", 1, false}, {"sub_type=x| bga ", 1, true},
        {"sub_type=", 1, false},     {"side=bottom", 1, false},  {"side=bottom", 8, true},
        {"type=signal&pol=positive", 4, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        lyr_parsed p(c.text);
        ASSERT_EQ(dml__lst_filter_elem(&e, c.side, &p.f, &found), E_OK);
        EXPECT_EQ(found, c.want);
    }
}

TEST_F(DmlLstFilterLyrs, a_layer_outside_the_matrix_is_not_found)
{
    int extra = NULL_DID;
    // A layer made under pcb with no matrix row fails even an empty filter, and the call still
    // returns E_OK.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "extra", pcb, 0, &extra), E_OK);
    lyr_parsed p("");
    bool found = true;
    EXPECT_EQ(dml__lst_filter_lyr(extra, &p.f, &found), E_OK);
    EXPECT_FALSE(found);
}

TEST_F(DmlLstFilterLyrs, selected_layer_names_and_row_texts)
{
    // Selects the header cells of rows 2 and 9; the names come back in row order.
    ASSERT_EQ(dml__lst_set_select(lst, 2, 0, 1, nullptr), E_OK);
    ASSERT_EQ(dml__lst_set_select(lst, 9, 0, 1, nullptr), E_OK);
    char **names = nullptr;
    int num = -1;
    ASSERT_EQ(dml__lst_lyr_names(lst, &names, &num), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_STREQ(names[0], "l2");
    EXPECT_STREQ(names[1], "doc");
    gen__str_list_free(names, num);

    dml_lst_elem e;
    bool found = false;
    ASSERT_EQ(dml__lst_find_lyr(lst, "doc", &e, &found), E_OK);
    const char *t = "unchanged";
    ASSERT_EQ(dml__lst_elem_text(&e, &t), E_OK);
    EXPECT_STREQ(t, "document");
    ASSERT_EQ(dml__lst_context_text(&e, &t), E_OK);
    EXPECT_STREQ(t, "misc");
    ASSERT_EQ(dml__lst_side_text(4, &t), E_OK);
    EXPECT_STREQ(t, "inner");
    // t still holds "inner" from the previous call, which is what the check sees.
    ASSERT_EQ(dml__lst_side_text(3, &t), E_OK);
    EXPECT_STREQ(t, "inner") << "other values leave the text";
}

// Uses the base fixture, where no HDI attribute is defined, to test when the filter looks for it.
TEST_F(DmlLst, hdi_test_only_for_copper_rows_the_filter_takes)
{
    int pcb = add_stp("pcb", 1);
    add_lyrs({{"top"}, {"d", DRL}});
    const struct {
        const char *text, *layer;
        int status;
        bool found;
    } cases[] = {
        {"type=drill&hdi_type=", "top", E_OK, false},
        {"type=drill&hdi_type=", "d", E_OK, true},
        {"hdi_type=core", "d", E_OK, true},
        {"hdi_type=core", "top", -1, false}, /* -1: the missing attribute's failure */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.layer);
        lyr_parsed p(c.text);
        // found starts opposite to the expected value, so each case proves the call wrote it.
        bool found = !c.found;
        testing::internal::CaptureStderr();
        const int status = dml__lst_filter_lyr(lyr_of(pcb, c.layer), &p.f, &found);
        if (c.status == -1)
            EXPECT_NE(status, E_OK);
        else
            EXPECT_EQ(status, c.status);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(found, c.found);
    }
}
