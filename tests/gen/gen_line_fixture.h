/* A small command table shared by the command-language tests: one field of
 * every type, a row kept out of view mode and a row without a handler. */
#ifndef JOX_TESTS_GEN_LINE_FIXTURE_H
#define JOX_TESTS_GEN_LINE_FIXTURE_H

#include "gen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linefix {

// Value that vo hands to the registry as the current mode; tests can change it between calls.
inline int view_mode = 1;
inline int vo(int) { return view_mode; }
// Second mode routine for gen__line_set_mode_rtns; it always returns 0.
inline int doo(int) { return 0; }

struct call {
    int cnum;
    int group;
};
// inline variables (C++17) give one shared instance in every test file that includes this header.
// calls records each handler invocation in order and is cleared in SetUp.
inline std::vector<call> calls;
inline const char *response = nullptr; /* set by the handler when not null */
inline int handler_status = E_OK;

// Records the command number and group, sets the response text only when response is not null, and
// returns handler_status. A test can set handler_status to make a command fail.
inline int handler(int cnum, int group)
{
    calls.push_back({cnum, group});
    if (response)
        gen__line_response_set(response);
    return handler_status;
}

inline const char *const unit_opts[] = {"inch", "mm"};
inline const char *const yes_opts[] = {"no", "yes"};
inline const char *const set_opts[] = {"a", "b", "c"};

// Eight fields covering every type, plus "ent" limited to GEN_LINE_ENT_CHARS. The num_fields of 8
// in table must match this count.
inline gen_line_field_struc fix_fields[] = {
    {.type = GEN_LINE_INT, .name = "n", .def = "0", .min_val = -1000, .max_val = 1000},
    {.type = GEN_LINE_REAL, .name = "r", .def = "0", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_INT_DIST, .name = "id", .def = "0", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_REAL_DIST, .name = "rd", .def = "0", .min_val = -1e9, .max_val = 1e9},
    {.type = GEN_LINE_OPTION, .name = "opt", .def = "no", .opts = yes_opts, .num_opts = 2},
    {.type = GEN_LINE_TEXT, .name = "txt", .def = "", .max_text_len = 8},
    {.type = GEN_LINE_OPTIONS, .name = "set", .def = "", .opts = set_opts, .num_opts = 3},
    {.type = GEN_LINE_TEXT, .name = "ent", .def = "", .legal_chars = GEN_LINE_ENT_CHARS, .max_text_len = 64},
};

inline gen_line_field_struc units_fields[] = {
    {.type = GEN_LINE_OPTION, .name = "type", .def = "inch", .opts = unit_opts, .num_opts = 2},
};

// "no_handler" shares fix_fields but has a null routine. "edit_only" has no fields and view_ok 0.
inline gen_line_comm_struc table[] = {
    {.name = "fix", .rtn = handler, .fields = fix_fields, .num_fields = 8, .view_ok = 1},
    {.name = "edit_only", .rtn = handler, .view_ok = 0},
    {.name = "no_handler", .rtn = nullptr, .fields = fix_fields, .num_fields = 8, .view_ok = 1},
    {.name = "units", .rtn = handler, .fields = units_fields, .num_fields = 1, .view_ok = 1},
};
// Must equal the number of rows in table, since register is given this count.
inline const int table_rows = 4;

/* A fresh registry with the table under a group, in view mode. */
class registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called in both SetUp and TearDown, so each test starts and ends with the same
        // registration state.
        gen__line_unregister(-2);
        view_mode = 1;
        gen__line_set_mode_rtns(vo, doo);
        gen__line_set_scripts(nullptr, nullptr, nullptr);
        calls.clear();
        response = nullptr;
        handler_status = E_OK;
        ASSERT_EQ(gen__line_register(table, table_rows, GEN_LINE_GROUP_NULL), E_OK);
    }
    void TearDown() override { gen__line_unregister(-2); }

    // The helpers check with EXPECT, not ASSERT, so a failed lookup is recorded and the helper
    // still returns -1 or null.
    static int cnum_of(const char *name, int group = GEN_LINE_GROUP_NULL)
    {
        int cnum = -1;
        EXPECT_EQ(gen__line_find(name, group, &cnum), E_OK) << name;
        return cnum;
    }
    static gen_line_field_struc *field(const char *comm, const char *name)
    {
        gen_line_field_struc *f = nullptr;
        EXPECT_EQ(gen__line_field_value(comm, GEN_LINE_GROUP_NULL, name, &f), E_OK) << name;
        return f;
    }
    static std::string formatted(const char *comm, const char *name, int units)
    {
        char *text = nullptr;
        EXPECT_EQ(gen__line_format_value(field(comm, name), units, GEN_LINE_GROUP_NULL, &text), E_OK);
        std::string s = text ? text : "<null>";
        // The text returned by gen__line_format_value is freed with GEN_FREE after being copied. A
        // null text becomes "<null>".
        if (text)
            GEN_FREE(text);
        return s;
    }
};

} // namespace linefix

#endif
