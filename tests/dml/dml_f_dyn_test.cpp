/* Dynamic fields of text strings: the field syntax (braces, blank, next
 * marker, rest), built-in fields with a fixed clock, entity attributes, the
 * marker flag and the 999-character limit. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <ctime>
#include <string>

namespace
{
// Value handed out by dml_test_dyn_clock. SetUp fixes it so the date and time fields expand to
// known strings.
long long dml_test_dyn_time = 0;
long long dml_test_dyn_clock(void) { return dml_test_dyn_time; }
} // namespace

class DmlFDyn : public DmlAtrDefs<DmlF>
{
protected:
    // Attribute index returned by add_txt, -1 until SetUp runs. Its mask holds only the job type's
    // bit.
    int customer = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        customer = this->add_txt("customer", "", 0, 64, 1u << DML_ENT_TYPE_JOB);
        ASSERT_EQ(dml__etr_complete_job(job), E_OK);
        // The job's attributes are completed before the value is set; the case table expects the
        // value uppercased in output.
        ASSERT_EQ(dml__etr_set_str(job, customer, "Acme inc"), E_OK);
        struct tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 2; /* March */
        t.tm_mday = 5;
        t.tm_hour = 14;
        t.tm_min = 7;
        // A negative tm_isdst lets mktime settle daylight saving itself, so the fixed time reads
        // back with the same local hour and minute.
        t.tm_isdst = -1;
        dml_test_dyn_time = (long long)std::mktime(&t);
        // The clock is installed for every test and removed in TearDown, so no other test sees it.
        dml__f_dyn_set_clock(dml_test_dyn_clock);
    }

    void TearDown() override
    {
        dml__f_dyn_set_clock(nullptr);
        DmlAtrDefs<DmlF>::TearDown();
    }

    /* The expansion of s for a text at (x, y) on layer top; a failure gives
     * "<status N>". */
    std::string expand(const std::string &s, int marker = 0, int x = 0, int y = 0)
    {
        // Zeroed text record: only its type and position are set for the expansion.
        dml_f_struc f;
        std::memset(&f, 0, sizeof(f));
        F_SET_TYPE(&f, DML_F_TYPE_TEXT);
        f.f.text.x = x;
        f.f.text.y = y;
        char *out = nullptr;
        int status = dml__f_text_expand(&f, s.c_str(), top, marker, &out);
        if (status != E_OK)
            return "<status " + std::to_string(status) + ">" + (out ? "+out" : "");
        std::string r = out;
        // The expansion belongs to the caller and is released with GEN_FREE once it is copied.
        GEN_FREE(out);
        return r;
    }
};

TEST_F(DmlFDyn, fields_expand_by_their_syntax)
{
    // marker is the flag passed to dml__f_text_expand: when it is set, $$ is left as written and
    // only $# expands. Unknown names, names followed by a dash, and lone markers pass through
    // unchanged.
    struct Case {
        const char *id, *s;
        int marker, x;
        const char *want;
    } cases[] = {
        {"job", "$$JOB", 0, 0, "JOB"},
        {"braces, case ignored", "$${job}", 0, 0, "JOB"},
        {"braces trimmed", "$${ layer }x", 0, 0, "TOPx"},
        {"x in mm", "$$X_MM", 0, 4000000, "10"},
        {"blank ends the first field", "$$LAYER $$STEP", 0, 0, "TOP PCB"},
        {"next marker ends the field", "$$JOB$$STEP", 0, 0, "JOBPCB"},
        {"blank rule first", "$$JOB$$STEP end", 0, 0, "$$JOBPCB end"},
        {"unknown name", "a $$nothing b", 0, 0, "a $$nothing b"},
        {"one dollar", "$", 0, 0, "$"},
        {"marker alone", "$$", 0, 0, "$$"},
        {"hash marker alone", "$#", 0, 0, "$#"},
        {"marker flag keeps $$", "$$JOB", 1, 0, "$$JOB"},
        {"marker flag expands $#", "$#JOB", 1, 0, "JOB"},
        {"$# without flag", "$#STEP", 0, 0, "PCB"},
        {"job attribute from the layer", "for $$customer", 0, 0, "for ACME INC"},
        {"date", "$$DATE", 0, 0, "03/05/26"},
        {"date day first, four digits", "$$DATE-DDMMYYYY", 0, 0, "05/03/2026"},
        {"time", "$$TIME", 0, 0, "14:07"},
        {"parts", "$$YYYY $$MM $$DD $$YY $$WW", 0, 0, "2026 03 05 26 09"},
        {"name with a dash is no field", "$$MM-$$DD", 0, 0, "$$MM-05"},
        {"week day", "$$WEEK-DAY", 0, 0, "THURSDAY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(expand(c.s, c.marker, c.x), c.want);
    }
}

TEST_F(DmlFDyn, output_past_999_characters_fails)
{
    // 999 characters is the most the output may hold. 994 plus the three letters of JOB makes 997
    // and fits; 997 plus three reaches 1000 and fails with the same status as 1000 plain
    // characters.
    EXPECT_EQ(expand(std::string(999, 'a')), std::string(999, 'a'));
    EXPECT_EQ(expand(std::string(1000, 'a')), "<status 44001>");
    /* a value that would not fit */
    EXPECT_EQ(expand(std::string(997, 'a') + "$$JOB"), "<status 44001>");
    EXPECT_EQ(expand(std::string(994, 'a') + "$$JOB"), std::string(994, 'a') + "JOB");
}

TEST_F(DmlFDyn, layer_fields_need_a_layer)
{
    dml_f_struc f;
    std::memset(&f, 0, sizeof(f));
    F_SET_TYPE(&f, DML_F_TYPE_TEXT);
    char *out = nullptr;
    // pcb is not a layer, so a layer field has nothing to read, and out stays null on refusal.
    EXPECT_EQ(dml__f_text_expand(&f, "$$LAYER", pcb, 0, &out), DML_F_STATUS_ARG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(dml__f_text_expand(nullptr, "$$X", top, 0, &out), DML_F_STATUS_ARG);
    EXPECT_EQ(out, nullptr);
}

TEST_F(DmlFDyn, names_offered)
{
    char **names = nullptr;
    int n = 0;
    ASSERT_EQ(dml__f_text_dyn_names(top, &names, &n), E_OK);
    // 20 names: the built-in fields first and the job attribute added in SetUp last.
    ASSERT_EQ(n, 20);
    EXPECT_STREQ(names[0], "DATE");
    EXPECT_STREQ(names[18], "Y_MM");
    EXPECT_STREQ(names[19], "customer");
    gen__str_list_free(names, n);
}
