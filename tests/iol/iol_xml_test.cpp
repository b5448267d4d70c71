/* iol_xml_test.cpp
 *     The tag-table XML reader: what reaches the handlers for a table of small
 *     inputs, the inputs it refuses, the level limit, skipped elements, the
 *     element text, the event order and a nested read. */
#include "iol.h"
#include "iol_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using iol_test::count_reports;

// The handler tables take plain function pointers without user data, so every handler appends to
// this function-local static. The fixture clears it before each test.
std::vector<std::string> &trace()
{
    static std::vector<std::string> t;
    return t;
}

// Resolves a token reference given to a handler. A refused reference gives "<bad ref>", so it
// appears in the trace instead of aborting the handler.
std::string text_of(int ref)
{
    char *text = nullptr;
    if (iol__xml_get_text(ref, &text) != E_OK)
        return "<bad ref>";
    return text;
}

// Attribute handlers get a token reference, not the text, and resolve it through text_of.
int attr_x(int ref)
{
    trace().push_back("x=" + text_of(ref));
    return E_OK;
}
// Traced as lowercase y, while its row is named "Y". The cases where input x or y reaches these
// rows show that names match without case.
int attr_y(int ref)
{
    trace().push_back("y=" + text_of(ref));
    return E_OK;
}
int the_text(int ref)
{
    trace().push_back("text=" + text_of(ref));
    return E_OK;
}
// Element handlers take no arguments; each only records which one ran.
int start_a() { trace().push_back("start a"); return E_OK; }
int end_a() { trace().push_back("end a"); return E_OK; }
int start_b() { trace().push_back("start b"); return E_OK; }
int end_b() { trace().push_back("end b"); return E_OK; }
int start_e() { trace().push_back("e"); return E_OK; }
// For rows whose start or end needs no trace entry.
int nothing() { return E_OK; }
// Gets the reader's event number. events_come_in_order checks the order of 0 to 3 around
// attributes and handlers.
int event(int e)
{
    trace().push_back("event " + std::to_string(e));
    return E_OK;
}

// Tables end with a row whose name is null. "ignored" has a null handler.
const iol_xml_attr_struc xy_attrs[] = {{"x", attr_x}, {"Y", attr_y}, {"ignored", nullptr}, {nullptr, nullptr}};
// The same two attributes in opposite order. The test of the_text shows that the element text goes
// to the_text only when it is the first row.
const iol_xml_attr_struc text_first[] = {{"the_text", the_text}, {"x", attr_x}, {nullptr, nullptr}};
const iol_xml_attr_struc text_second[] = {{"x", attr_x}, {"the_text", the_text}, {nullptr, nullptr}};
// The children allowed inside a: only b, which has no children of its own.
const iol_xml_tag_struc b_rows[] = {{"b", xy_attrs, nullptr, start_b, end_b}, {nullptr, nullptr, nullptr, nullptr, nullptr}};
// deep_rows names itself as e's children, so e can nest as deep as the reader's level limit
// allows.
const iol_xml_tag_struc deep_rows[] = {{"e", nullptr, deep_rows, start_e, nothing},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};
const iol_xml_tag_struc root[] = {{"a", xy_attrs, b_rows, start_a, end_a},
                                  {"b", xy_attrs, nullptr, start_b, end_b},
                                  {"t1", text_first, nullptr, nothing, nothing},
                                  {"t2", text_second, nullptr, nothing, nothing},
                                  {"e", nullptr, deep_rows, start_e, nothing},
                                  {nullptr, nullptr, nullptr, nullptr, nullptr}};

class iol_xml : public iol_test::iol_dir
{
protected:
    void SetUp() override
    {
        iol_dir::SetUp();
        trace().clear();
    }
    // Passes the string's data and length, so the input need not end in a zero. root is the top
    // table, and the event callback is optional.
    int read(const std::string &s, iol_xml_event_rtn cb = nullptr)
    {
        return iol__xml_read_str(s.data(), (int)s.size(), root, cb);
    }
};

struct token_case {
    const char *id;
    const char *input;
    int status;
    // Handler calls in the order made: an element's attributes come before its start handler.
    std::vector<std::string> trace;
};

TEST_F(iol_xml, what_the_handlers_receive)
{
    // A failing case can still have run handlers for what came before the error, as the wrong end
    // tag case shows.
    const token_case cases[] = {
        {"empty element with one attribute", "<a x=\"1\"/><b y='2'/>", E_OK, {"x=1", "start a", "end a", "y=2", "start b", "end b"}},
        {"leaf closed by another name", "<b x=\"1\"></c>", E_OK, {"x=1", "start b", "end b"}},
        {"a child and a wrong end tag", "<a><b/></c>", IOL_XML_STATUS_ARG, {"start a", "start b", "end b"}},
        {"comment then start tag", "<!--c-->\n<b x=\"1\"/>", E_OK, {"x=1", "start b", "end b"}},
        {"bare value then >", "<a x=1><b Y=2 /></a>", E_OK, {"x=1", "start a", "y=2", "start b", "end b", "end a"}},
        {"a slash is part of a bare value", "<b x=2/></b>", E_OK, {"x=2/", "start b", "end b"}},
        {"a reference replaced once", "<b x=\"&amp;lt;&quot;&apos;&gt;\"/>", E_OK, {"x=&lt;\"'>", "start b", "end b"}},
        {"a numeric reference", "<b x=\"&#65;\"/>", IOL_XML_STATUS_ARG, {}},
        {"an unknown reference", "<b x=\"&bogus;\"/>", IOL_XML_STATUS_ARG, {}},
        {"a reference without semicolon", "<b x=\"&amp\"/>", IOL_XML_STATUS_ARG, {}},
        {"a name beginning with a digit", "<1a/>", IOL_XML_STATUS_CHAR, {}},
        {"two attribute names", "<b x y=\"1\"/>", IOL_XML_STATUS_CHAR, {}},
        {"a slash not ending the tag", "<b x=\"1\"/ >", IOL_XML_STATUS_CHAR, {}},
        {"attribute without value", "<b x/>", IOL_XML_STATUS_ARG, {}},
        {"quotes of the other kind, <, > and line breaks kept", "<b x='a\"<\n>'/>", E_OK, {"x=a\"<\n>", "start b", "end b"}},
        {"an end tag with a blank before >", "<a><b/></a >", IOL_XML_STATUS_ARG, {"start a", "start b", "end b"}},
        {"names without case", "<A X=\"1\"><B/></a>", E_OK, {"x=1", "start a", "start b", "end b", "end a"}},
        {"declarations and instructions skipped", "<?xml version=\"1.0\"?><!DOCTYPE a><b/>", E_OK, {"start b", "end b"}},
        {"an end tag with no element open", "</a>", IOL_XML_STATUS_ARG, {}},
        {"input ending in a tag", "<a><b x=\"1\"", IOL_XML_STATUS_ARG, {}},
        {"input ending in a comment", "<b/><!-- open", IOL_XML_STATUS_ARG, {}},
        {"input ending with an element open", "<a>\n<b/>\n", IOL_XML_STATUS_ARG, {"start a", "start b", "end b"}},
        {"text after the last element", "<b/>  tail", E_OK, {"start b", "end b"}},
        {"an empty input", "", E_OK, {}},
    };
    for (const token_case &c : cases) {
        SCOPED_TRACE(c.id);
        trace().clear();
        EXPECT_EQ(read(c.input), c.status);
        EXPECT_EQ(trace(), c.trace);
        // No read may be left running after a case, whether it failed or not, so the next read
        // starts fresh.
        EXPECT_FALSE(iol__xml_reading());
    }
}

TEST_F(iol_xml, an_unclosed_element_is_named_with_its_line)
{
    iol_test::reports().clear();
    EXPECT_EQ(read("<a>\n\n  <b/>\n"), IOL_XML_STATUS_ARG);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "Element a opened in line 1 is not closed"), 1)
        << iol_test::all_reports();
    iol_test::reports().clear();
    EXPECT_EQ(read("<a>\n<b x=\"&#65;\"/></a>"), IOL_XML_STATUS_ARG);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "Error in line 2"), 1) << iol_test::all_reports();
}

TEST_F(iol_xml, nineteen_open_levels_are_read_and_the_twentieth_fails)
{
    // n opening e tags, a comment inside the innermost one, then n closing tags. start_e adds one
    // trace entry per opened e, so 19 levels give 19 entries.
    auto nested = [](int n) {
        std::string s;
        for (int i = 0; i < n; i++)
            s += "<e>";
        s += "<!-- the innermost element stays open -->";
        for (int i = 0; i < n; i++)
            s += "</e>";
        return s;
    };
    EXPECT_EQ(read(nested(19)), E_OK);
    EXPECT_EQ(trace().size(), 19u);
    // Twenty open levels exceed the limit and the read fails.
    EXPECT_EQ(read(nested(20)), IOL_XML_STATUS_ARG);
}

TEST_F(iol_xml, an_unknown_element_is_skipped_with_its_content_and_one_warning)
{
    // zz is not in root, so it and everything inside it is skipped, known a and b included. Only
    // the b after it reaches its handlers, and one warning is logged.
    EXPECT_EQ(read("<zz x=\"1\"><a x=\"2\"><b/></a><qq/></zz><b x=\"3\"/>"), E_OK);
    EXPECT_EQ(trace(), (std::vector<std::string>{"x=3", "start b", "end b"}));
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Unrecognized tag (zz)"), 1);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_WARNING, "Unrecognized tag"), 1);
}

TEST_F(iol_xml, only_a_first_the_text_row_receives_the_text)
{
    // The text reaches the_text with its leading blanks dropped and the trailing one kept. t2's
    // text is dropped because the_text is its second row.
    EXPECT_EQ(read("<t1>  hello world </t1><t2 x=\"1\">dropped</t2>"), E_OK);
    EXPECT_EQ(trace(), (std::vector<std::string>{"text=hello world ", "x=1"}));
}

TEST_F(iol_xml, events_come_in_order)
{
    // Each element gives event 0 before its attributes, 1 before its start handler, 2 after it,
    // and 3 after its end handler. The unknown zz gives none.
    EXPECT_EQ(read("<a x=\"1\"><b/></a><zz/>", event), E_OK);
    EXPECT_EQ(trace(), (std::vector<std::string>{"event 0", "x=1", "event 1", "start a", "event 2", "event 0",
                                                 "event 1", "start b", "event 2", "end b", "event 3", "end a",
                                                 "event 3"}));
}

// Set by the nested-read handlers below and checked by the test after the outer read.
int outer_ref = 0;
std::string outer_seen;

int inner_start()
{
    /* A nested read of another text; the outer token stays reachable after it. */
    const char inner[] = "<b x=\"inner\"/>";
    // sizeof inner - 1 leaves out the terminating zero. The status of the inner read becomes the
    // start handler's result.
    int st = iol__xml_read_str(inner, (int)sizeof inner - 1, root, nullptr);
    outer_seen = text_of(outer_ref);
    return st;
}
// Keeps the outer x token so inner_start can resolve it after its own read.
int keep_ref(int ref)
{
    outer_ref = ref;
    return E_OK;
}
const iol_xml_attr_struc keep_attrs[] = {{"x", keep_ref}, {nullptr, nullptr}};
const iol_xml_tag_struc nest_root[] = {{"n", keep_attrs, nullptr, inner_start, nothing},
                                       {"b", xy_attrs, nullptr, start_b, end_b},
                                       {nullptr, nullptr, nullptr, nullptr, nullptr}};

TEST_F(iol_xml, a_nested_read_restores_the_outer_one)
{
    const std::string s = "<n x=\"outer\"/><b x=\"after\"/>";
    EXPECT_EQ(iol__xml_read_str(s.data(), (int)s.size(), nest_root, nullptr), E_OK);
    EXPECT_EQ(outer_seen, "outer");
    // The inner b's calls come first, from inside n's start handler, then the outer b's.
    EXPECT_EQ(trace(), (std::vector<std::string>{"x=inner", "start b", "end b", "x=after", "start b", "end b"}));
    EXPECT_FALSE(iol__xml_reading());
}

TEST_F(iol_xml, a_token_reference_must_lie_inside_the_input)
{
    char *text = nullptr;
    // With no read running, no reference is valid.
    EXPECT_EQ(iol__xml_get_text(5, &text), IOL_XML_STATUS_ARG); /* no read runs */
    const std::string s = "<n x=\"outer\"/>";
    outer_ref = 0;
    EXPECT_EQ(iol__xml_read_str(s.data(), (int)s.size(), nest_root, nullptr), E_OK);
    // A read given a null tag table is refused with the argument status.
    EXPECT_EQ(iol__xml_read_str("<b/>", 4, nullptr, nullptr), IOL_XML_STATUS_ARG);
}

TEST_F(iol_xml, a_file_is_read_whole_and_a_missing_one_fails)
{
    iol_test::write_file(dir / "a.xml", "<a x=\"f\">\n  <b Y=\"g\"/>\n</a>\n");
    EXPECT_EQ(iol__xml_read_file((dir / "a.xml").c_str(), root, nullptr), E_OK);
    EXPECT_EQ(trace(), (std::vector<std::string>{"x=f", "start a", "y=g", "start b", "end b", "end a"}));
    // A missing file and a folder are both refused with the argument status.
    EXPECT_EQ(iol__xml_read_file((dir / "none.xml").c_str(), root, nullptr), IOL_XML_STATUS_ARG);
    EXPECT_EQ(iol__xml_read_file(dir.c_str(), root, nullptr), IOL_XML_STATUS_ARG);
    EXPECT_FALSE(iol__xml_reading());
}

} // namespace

namespace
{

TEST_F(iol_xml, a_file_too_big_for_the_token_offsets_is_refused_before_loading)
{
    std::filesystem::path p = dir / "big.xml";
    iol_test::write_file(p, "<a/>");
    // resize_file extends the file to 2147483647 bytes without writing any data, the size given in
    // the expected report.
    std::filesystem::resize_file(p, 2147483647ull); /* sparse: nothing is written */
    gen_mem_info_struc before, after;
    ASSERT_EQ(gen__mem_get_info(&before), E_OK);
    EXPECT_EQ(iol__xml_read_file(p.c_str(), root, nullptr), IOL_XML_STATUS_ARG);
    ASSERT_EQ(gen__mem_get_info(&after), E_OK);
    // An unchanged allocation count shows the size is refused before any buffer is made.
    EXPECT_EQ(after.alloc_num, before.alloc_num);
    EXPECT_EQ(count_reports(GEN_LOG_TYPE_ERROR, "is too big (2147483647 bytes)"), 1) << iol_test::all_reports();
    // No handler ran for the refused file.
    EXPECT_TRUE(trace().empty());
}

} // namespace
