/* Error catalogue: pages, the fixture catalogue files, status texts, the
 * extended error text. */
#include "gen.h"
#include "gen_test_util.h"

#include <clocale>
#include <gtest/gtest.h>

static const std::string errs_dir = std::string(JOX_TEST_DATA) + "/gen/inst/all/errs";

TEST(gen_err, pages_of_statuses)
{
    ASSERT_EQ(gen__err_add(7001, "m14a", "seven thousand one", 0), E_OK);
    ASSERT_EQ(gen__err_add(7499, "m14b", "last of page 14", 0), E_OK);
    ASSERT_EQ(gen__err_add(7501, "m15", "first of page 15", 0), E_OK);
    ASSERT_EQ(gen__err_add(12001, "m24", "twelve thousand one", 0), E_OK);
    ASSERT_EQ(gen__err_add(12501, "m25", "twelve thousand five hundred one", 0), E_OK);
    gen_err_page_struc *page = nullptr;
    struct {
        int status;
        const char *module, *text;
    } cases[] = {
        {7001, "m14b", "seven thousand one"}, /* one page: the last module given */
        {7501, "m15", "first of page 15"},
        {12001, "m24", "twelve thousand one"},
        {12501, "m25", "twelve thousand five hundred one"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.status);
        const char *t = gen__err_text(c.status, &page);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t, c.text);
        EXPECT_STREQ(page->module, c.module);
    }
    EXPECT_STREQ(gen__err_text(0, nullptr), "OK");
    fd_capture err(2);
    EXPECT_EQ(gen__err_add(-5, "m", "negative", 0), -1);
    /* a number of the page no module uses (the low ones are the message
     * catalogue's own, which other tests of the program register) */
    EXPECT_EQ(gen__err_text(7498, &page), nullptr);
}

TEST(gen_err, per_module_files)
{
    ASSERT_EQ(gen__err_load(errs_dir.c_str(), "*errs"), E_OK);
    gen_err_page_struc *page = nullptr;
    EXPECT_STREQ(gen__err_text(7001, &page), "Invalid argument or catalogue file");
    EXPECT_STREQ(page->module, "gen_nls");
    /* Three lines, two line ends; the "#" line is skipped. */
    EXPECT_STREQ(gen__err_text(7002, &page), "Allocation failed\nwhile loading\nthe catalogue");
    char buf[LEN_DESC + 1];
    EXPECT_EQ(gen__err_status_text(12504, buf), E_OK);
    EXPECT_STREQ(buf, "gen_kavro-12504-Illegal entity name");
    EXPECT_EQ(gen__err_status_text(12001, buf), E_OK);
    EXPECT_STREQ(buf, "gen_sort-12001-Bad table handle");

    /* No text: the fallback, reported quietly (not echoed to standard output). */
    fd_capture out(1);
    fd_capture err(2);
    EXPECT_EQ(gen__err_status_text(7003, buf), E_OK);
    EXPECT_STREQ(buf, "Error status = 7003");
    EXPECT_EQ(gen__err_status_text(99999999, buf), E_OK);
    EXPECT_STREQ(buf, "Error status = 99999999");
    EXPECT_EQ(out.stop(), "");
    EXPECT_NE(err.stop().find("(((unsigned int)(err_text) > 1000))"), std::string::npos);
}

TEST(gen_err, combined_file)
{
    test_dir d;
    write_file(d / "ALL_ERRS", "header line ignored\n$gen_log $4001   Bad argument  \n$gen_log $4004 No log\n  second line\n");
    write_file(d / "gen_mem.errs", "$1001 not read\n");
    ASSERT_EQ(gen__err_load(d.path.c_str(), "*errs"), E_OK);
    gen_err_page_struc *page = nullptr;
    EXPECT_STREQ(gen__err_text(4001, &page), "Bad argument");
    EXPECT_STREQ(page->module, "gen_log");
    EXPECT_STREQ(gen__err_text(4004, &page), "No log\nsecond line");
    fd_capture err(2);
    EXPECT_EQ(gen__err_text(1001, &page), nullptr);
}

/* A bad entry line (a negative number, one past the int range, one whose
 * page lies past every module's) ends the reading of its file with the
 * report "error while reading errors file", the entries before it kept;
 * the other files of the folder are read and the load succeeds. Each case
 * uses pages of its own, so that an earlier case's entries do not count. */
TEST(gen_err, a_bad_entry_line_is_reported_and_its_file_skipped)
{
    struct {
        const char *name, *bad_line;
        int base; /* a page no other test fills */
    } cases[] = {
        {"negative", "$-5 below every page", 9000},
        {"past the int range", "$99999999999 wraps if read as an int", 10000},
        {"past every page", "$2000000000 would make the page table huge", 10500},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        test_dir d;
        const std::string before = std::to_string(c.base + 1), after = std::to_string(c.base + 2),
                          other = std::to_string(c.base + 3);
        write_file(d / "a_bad.errs", "$" + before + " kept\n" + c.bad_line + "\n$" + after + " not read\n");
        write_file(d / "b_good.errs", "$" + other + " read from the next file\n");
        fd_capture out(1);
        fd_capture err(2);
        EXPECT_EQ(gen__err_load(d.path.c_str(), "*errs"), E_OK);
        gen_err_page_struc *page = nullptr;
        const char *kept = gen__err_text(c.base + 1, &page);
        EXPECT_STREQ(kept ? kept : "(none)", "kept");
        EXPECT_EQ(gen__err_text(c.base + 2, &page), nullptr);
        const char *next = gen__err_text(c.base + 3, &page);
        EXPECT_STREQ(next ? next : "(none)", "read from the next file");
        const std::string said = out.stop() + err.stop();
        EXPECT_NE(said.find("error while reading errors file - " + (d / "a_bad.errs")), std::string::npos) << said;
        EXPECT_EQ(said.find("b_good.errs"), std::string::npos) << said;
    }
}

TEST(gen_err, extended_text)
{
    EXPECT_EQ(gen__err_ext_set(7001, "bad %s", "thing"), (int)std::strlen("bad thing") + 1);
    EXPECT_STREQ(gen__err_ext_get(7001), "bad thing");
    EXPECT_EQ(gen__err_ext_get(7002), nullptr);
    gen__err_ext_set(7002, "%s", "other");
    EXPECT_EQ(gen__err_ext_get(7001), nullptr);
    gen__err_ext_reset();
    EXPECT_EQ(gen__err_ext_get(7002), nullptr);
    EXPECT_EQ(gen__err_ext_get(-1), nullptr);
}

TEST(gen_err, translation_only_for_a_multibyte_language)
{
    const std::string inst = std::string(JOX_TEST_DATA) + "/gen/inst";
    EXPECT_EXIT(
        {
            setenv("CORSANE_EDIR", inst.c_str(), 1);
            setenv("CORSANE_LANG", "C", 1);
            std::setlocale(LC_ALL, "C.UTF-8");
            gen__nls_init();
            gen__err_load(errs_dir.c_str(), "*errs");
            std::exit(std::string(gen__err_text(7001, nullptr)) == "Invalid argument or catalogue file" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            setenv("CORSANE_EDIR", inst.c_str(), 1);
            setenv("CORSANE_LANG", "ja", 1);
            unsetenv("LANG");
            std::setlocale(LC_ALL, "C.UTF-8");
            gen__nls_init();
            gen__err_load(errs_dir.c_str(), "*errs");
            bool ok = std::string(gen__err_text(7001, nullptr)) == "TRANSLATED";
            ok = ok && std::string(gen__err_text(7002, nullptr)).rfind("Allocation failed", 0) == 0;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(gen_err, sound_init_arguments)
{
    gen_arg_struc args[] = {{"Gen_fsNaudioPath", "/dev/audioIU"}, {"GEN_FSNSOUNDPATH", "/x/all/error.snd"}, {"other", "y"}};
    EXPECT_EQ(gen__err_sound_init(args, 3), E_OK);
    fd_capture err(2);
    EXPECT_EQ(gen__err_sound_init(nullptr, 1), -1);
    EXPECT_NE(err.stop().find("(args != NULL && num_args >= 0)"), std::string::npos);
}

/* Freeing the catalogue reports nothing (most pages of the table hold no
 * texts, none a translation), leaves every status without a text, and a
 * later load fills it again; a second free finds nothing to free. */
TEST(gen_err, free_reports_nothing_and_a_load_fills_again)
{
    ASSERT_EQ(gen__err_load(errs_dir.c_str(), "*errs"), E_OK);
    ASSERT_NE(gen__err_text(12504, nullptr), nullptr);
    {
        fd_capture out(1);
        fd_capture err(2);
        EXPECT_EQ(gen__err_free(), E_OK);
        EXPECT_EQ(gen__err_free(), E_OK);
        const std::string said = out.stop() + err.stop();
        EXPECT_EQ(said, "");
    }
    char buf[LEN_DESC + 1];
    {
        fd_capture err(2);
        EXPECT_EQ(gen__err_status_text(12504, buf), E_OK);
    }
    EXPECT_STREQ(buf, "Error status = 12504");
    ASSERT_EQ(gen__err_load(errs_dir.c_str(), "*errs"), E_OK);
    EXPECT_EQ(gen__err_status_text(12504, buf), E_OK);
    EXPECT_STREQ(buf, "gen_kavro-12504-Illegal entity name");
}
