/* Stubs of the full system: the printed line, the silent and zero stubs, the
 * privilege answers, and the numeric-text check. */
#include "gen.h"
#include "gui.h"
#include "jox.h"
#include "wox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(jox_stubs, printing_stub_writes_its_line)
{
    testing::internal::CaptureStdout();
    // Printing stubs write "***** STUB ***** name *****" to stdout, and wox__db_set_attribute_exec
    // is one of them; the silent and zero stubs print nothing, so the capture holds exactly two
    // lines.
    jox__stubs_print("dml__bom_init");
    EXPECT_EQ(wox__db_set_attribute_exec(7, "attr", "v"), E_OK);
    jox__stubs_silent("gen__priv_get_su");
    EXPECT_EQ(jox__stubs_zero(nullptr), E_OK);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "***** STUB ***** dml__bom_init *****\n***** STUB ***** wox__db_set_attribute_exec *****\n");
}

TEST(jox_stubs, privilege_stubs_enable_everything_for_a_plain_user)
{
    // Each starts at the opposite of what the stubs write, so the test sees enable set to 1 and su
    // set to 0.
    unsigned char enable = 0, su = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(gen__priv_comm2enable("anything", -1, &enable), E_OK);
    EXPECT_EQ(gen__priv_get_su(&su), E_OK);
    EXPECT_EQ(gen__priv_comm2enable("anything", -1, (unsigned char *)8), E_OK); /* invalid pointer: untouched */
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(su, 0);
}

TEST(jox_stubs, check_num_accepts_only_whole_numbers)
{
    struct {
        const char *id;
        const char *text;
        int status;
        double value;
        const char *copy;
    } cases[] = {
        {"decimal", "12.5", E_OK, 12.5, "12.5"},
        {"negative with line feed", "-3\n", E_OK, -3, "-3"},
        {"crlf", "7\r\n", E_OK, 7, "7"},
        {"unit suffix", "12.5mm", JOX_STUBS_STATUS_NUM, 0, nullptr},
        {"upper-case suffix", "4IN", JOX_STUBS_STATUS_NUM, 0, nullptr},
        {"two points", "1.2.3", JOX_STUBS_STATUS_NUM, 0, nullptr},
        {"trailing blank", "5 ", JOX_STUBS_STATUS_NUM, 0, nullptr},
        {"empty", "", JOX_STUBS_STATUS_ARG, 0, nullptr},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        char buf[64];
        // Each literal is copied into a writable 64-byte buffer, since the function takes a char
        // pointer; every text here is shorter than that.
        std::strcpy(buf, c.text);
        double v = 0;
        char *copy = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_EQ(jox__stubs_check_num(buf, 0, &copy, &v), c.status);
        testing::internal::GetCapturedStderr();
        // On success the copy is heap memory the caller frees with GEN_FREE, holding the text
        // without a trailing line feed or CR LF, as "7\r\n" gives "7"; on refusal it stays null.
        if (c.status == E_OK) {
            EXPECT_DOUBLE_EQ(v, c.value);
            ASSERT_NE(copy, nullptr);
            EXPECT_STREQ(copy, c.copy);
            GEN_FREE(copy);
        } else {
            EXPECT_EQ(copy, nullptr);
        }
    }
    /* to the error stream, or echoed from the journal of a viewer another
     * suite of this program started */
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // A null text is refused with the ARG status, and the report names the failed precondition.
    EXPECT_EQ(jox__stubs_check_num(nullptr, 0, nullptr, nullptr), JOX_STUBS_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStdout();
    err += testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(L_PTR(in_str) && STRLEN(in_str) > 0) at "), std::string::npos) << err;
}

// These stubs are declared here by hand; each declaration must match its definition for the call
// to link and pass its arguments correctly.
int dml__fdrc_get_drc_net_stat(int lyrid, int *stat1_p, int *stat2_p);
int dml__hdinets_get_list(int stpid, void **list_p, int *num_p);
int edt__fatr_update_page(int edt_num);
int csl__event_send(const char *event, const void *data, int size, const char *user, const char *display,
                    const char *process);
int sql__gen_set_print(void);
int edt__hmap_zoom_update(void);

TEST(jox_stubs, answers_and_names)
{
    struct {
        const char *id;
        int (*call)(void);
        std::string printed;
    } cases[] = {
        {"drc net states", [] {
             int a = 7, b = 7;
             dml__fdrc_get_drc_net_stat(1, &a, &b);
             // Both outputs start at 7, so the result 22 shows the stub wrote 2 into each.
             return a * 10 + b;
         },
         ""},
        {"drc net states, invalid pointers", [] { return dml__fdrc_get_drc_net_stat(1, nullptr, (int *)8); }, ""},
        {"empty list", [] {
             void *list = (void *)&list;
             int n = 9;
             dml__hdinets_get_list(1, &list, &n);
             // The count is set to 0 and the list pointer is left as it was, so 0 plus 100 gives
             // the expected 100.
             return n + (list == (void *)&list ? 100 : 0); /* the list pointer is left */
         },
         ""},
        {"named as another", [] { return edt__fatr_update_page(3); }, "***** STUB ***** edt__fadd_update_page *****\n"},
        {"event service", [] { return csl__event_send("csn_job_op", "x", 1, "*", "*", "*"); },
         "***** STUB ***** csl__event_send *****\n"},
        {"sql", [] { return sql__gen_set_print(); }, "***** STUB ***** sql__gen_set_print *****\n"},
        {"silent", [] { return edt__hmap_zoom_update(); }, ""},
    };
    // want runs parallel to cases: entry i is the return of case i, so both lists must keep the
    // same order.
    const int want[] = {22, 0, 100, 0, 0, 0, 0};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        SCOPED_TRACE(cases[i].id);
        testing::internal::CaptureStdout();
        EXPECT_EQ(cases[i].call(), want[i]);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), cases[i].printed);
    }
}
