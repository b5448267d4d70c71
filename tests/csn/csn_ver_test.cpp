/* Version record: stored texts, the long version text, about-box parts,
 * date parts and cut texts. */
#include "csn.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Each test starts in initial mode with version 08.02.81, built 29Mar09 at 154735, because several
// tests change the mode or the version record.
struct csn_ver_stored : testing::Test {
    void SetUp() override
    {
        csn__ver_set_mode(CSN_VER_MODE_INITIAL);
        csn__ver_set("08", "02", "81", "29Mar09", "154735");
    }
};

// The status of csn__ver_text is checked, but the buffer is returned either way.
std::string version_text(const char *title)
{
    char buf[2000];
    EXPECT_EQ(csn__ver_text(title, buf), E_OK);
    return buf;
}

} // namespace

TEST_F(csn_ver_stored, long_version_text)
{
    const char *os = nullptr;
    ASSERT_EQ(csn__ver_get_os_name(&os), E_OK);
    EXPECT_NE(std::string(os), "");
    // In initial mode the passed title is used. 29Mar09 becomes "29 Mar 2009" and 154735 becomes
    // "15:47:35". The OS name is read from the library, so the expectation holds on any platform.
    EXPECT_EQ(version_text("HXT++ Viewer"), std::string("Kavro HXT++ Viewer System Version 8.2 for ") + os +
                                                "\nBuild number 81 was created on 29 Mar 2009 at 15:47:35\n");
    /* in the viewer mode the viewer's own title is used whatever is passed */
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    // rfind at position 0 tests for a prefix, since the OS part of the text is not fixed.
    EXPECT_EQ(version_text("Other").rfind("Kavro HXT++ Viewer System Version 8.2 for ", 0), 0u);
}

TEST_F(csn_ver_stored, numbers_and_about_parts)
{
    int major = 0, minor = 0, local = 0;
    char date[20];
    // Null out-pointers are skipped. The numeric outputs are ints, so "08" comes back as 8.
    EXPECT_EQ(csn__ver_get_version(nullptr, nullptr, nullptr, date, nullptr, &major, &minor, &local), E_OK);
    EXPECT_EQ(major, 8);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(local, 81);
    EXPECT_STREQ(date, "29Mar09");

    char version[40], about_date[20], title[LEN_NAME + 1], maker[8];
    // The version is given as major.minor, the date as in the long text, and the maker in upper
    // case. Outside viewer mode the title is the one passed in. In viewer mode the viewer's title
    // is filled in even when the title argument is null.
    EXPECT_EQ(csn__ver_about_parts(&major, version, nullptr, about_date, title, maker, "Given"), E_OK);
    EXPECT_STREQ(version, "8.2");
    EXPECT_STREQ(about_date, "29 Mar 2009");
    EXPECT_STREQ(title, "Given");
    EXPECT_STREQ(maker, "KAVRO");
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    csn__ver_about_parts(nullptr, nullptr, nullptr, nullptr, title, nullptr, nullptr);
    EXPECT_STREQ(title, "HXT++ Viewer");
}

// Two-digit years below 90 map to 20xx and years from 90 up map to 19xx: 89 gives 2089, 90 gives
// 1990, 00 gives 2000.
TEST_F(csn_ver_stored, two_digit_years)
{
    struct row {
        const char *date;
        const char *want;
    } rows[] = {{"01Jan89", "01 Jan 2089"}, {"01Jan90", "01 Jan 1990"}, {"31Dec00", "31 Dec 2000"},
                {"15Jul99", "15 Jul 1999"}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.date);
        csn__ver_set("08", "02", "81", r.date, "000000");
        char date[20];
        csn__ver_about_parts(nullptr, nullptr, nullptr, date, nullptr, nullptr, nullptr);
        EXPECT_STREQ(date, r.want);
    }
}

// A major text longer than its field triggers the assertion report on stderr, but set still
// returns E_OK. It keeps the first 19 characters, the field size less its terminator.
TEST_F(csn_ver_stored, long_texts_are_cut_after_the_assertion)
{
    CaptureStderr();
    EXPECT_EQ(csn__ver_set("0123456789012345678901234", "02", "81", "29Mar09", "154735"), E_OK);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(STRLEN(asc_ver_major) <= (sizeof(csn_ver_major)-1)) at src/csn/csn_ver.cpp"),
              std::string::npos)
        << out;
    char major[20];
    csn__ver_get_version(major, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(major, "0123456789012345678");
}

// Each getter refuses a null out-pointer with CSN_VER_STATUS_ARG and reports the failed pointer
// check. With a valid pointer the patch id comes back as an empty string.
TEST_F(csn_ver_stored, invalid_out_pointers)
{
    CaptureStderr();
    EXPECT_EQ(csn__ver_get_patch_id(nullptr), CSN_VER_STATUS_ARG);
    EXPECT_EQ(csn__ver_get_os_name(nullptr), CSN_VER_STATUS_ARG);
    EXPECT_EQ(csn__ver_show_about(nullptr, nullptr), CSN_VER_STATUS_ARG);
    std::string out = GetCapturedStderr();
    EXPECT_NE(out.find("(L_PTR(patch_id_p)) at src/csn/csn_ver.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("(L_PTR(os_name_p)) at src/csn/csn_ver.cpp"), std::string::npos) << out;
    EXPECT_NE(out.find("(L_PTR(show_about_cb)) at src/csn/csn_ver.cpp"), std::string::npos) << out;
    const char *patch = nullptr;
    EXPECT_EQ(csn__ver_get_patch_id(&patch), E_OK);
    EXPECT_STREQ(patch, "");
}

TEST_F(csn_ver_stored, modes)
{
    // In initial mode the record is not view-only. Viewer mode makes it view-only but not direct
    // access, and direct mode makes it direct access.
    EXPECT_FALSE(csn__ver_is_view_only(0));
    csn__ver_set_mode(CSN_VER_MODE_VIEWER);
    EXPECT_TRUE(csn__ver_is_view_only(0));
    EXPECT_FALSE(csn__ver_is_direct_access(0));
    csn__ver_set_mode(CSN_VER_MODE_DIRECT);
    EXPECT_TRUE(csn__ver_is_direct_access(0));
}

// The argument selects the spelling of the edition: 0 without a space, 1 in lower case, 2
// capitalised, 3 in upper case.
TEST_F(csn_ver_stored, edition_forms)
{
    EXPECT_STREQ(csn__ver_get_edition(1), "kavro cam");
    EXPECT_STREQ(csn__ver_get_edition(0), "kavrocam");
    EXPECT_STREQ(csn__ver_get_edition(2), "Kavro cam");
    EXPECT_STREQ(csn__ver_get_edition(3), "KAVRO CAM");
}

TEST(csn_ver, component_table)
{
    // The table starts zeroed, so unused entries read as empty names.
    static csn_ver_comp_table_struc table = {};
    CaptureStderr();
    // A process name longer than 3 characters is cut to 3, with an assertion report. A second
    // registration under the same name updates that entry in place, so entry 2 stays empty.
    EXPECT_EQ(csn__ver_register("iolx", &table, "1", "2", "3", "01Jan09", "120000"), E_OK);
    EXPECT_NE(GetCapturedStderr().find("(STRLEN(proc_name) <= (3))"), std::string::npos);
    EXPECT_STREQ(table.entries[0].proc_name, "iol");
    EXPECT_EQ(csn__ver_register("dml", &table, "4", "5", "6", "d", "t"), E_OK);
    EXPECT_EQ(csn__ver_register("dml", &table, "7", "5", "6", "d", "t"), E_OK);
    EXPECT_STREQ(table.entries[1].major, "7");
    EXPECT_STREQ(table.entries[2].proc_name, "");
}
