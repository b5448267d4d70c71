/* A job "ejob" in memory with steps and a symbol, the editor module started
 * once, and the viewer's routines replaced by recording fakes: what the
 * editor asked of the window and command tables is kept in a trail. */
#ifndef JOX_TESTS_EDT_FIXTURE_H
#define JOX_TESTS_EDT_FIXTURE_H

#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gui.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace edtfix {

// The trail: each fake appends its formatted call and a ';', so a test compares one string such as
// "register 1;show 1;". SetUp empties it after installing the fakes.
inline std::string calls;
// When nonzero, f_create returns 4711 instead of E_OK, so a test can make window creation fail.
// SetUp sets it back to 0 before each test.
inline int fail_create = 0;

inline void call(const char *fmt, ...)
{
    char buf[200];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf cuts the text at 199 characters, so a longer call is shortened in the trail but
    // never overflows buf.
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    calls += buf;
    calls += ';';
}

inline int f_register(int n)
{
    call("register %d", n);
    return E_OK;
}
inline int f_unregister(int n)
{
    call("unregister %d", n);
    return E_OK;
}
inline int f_show(int n)
{
    call("show %d", n);
    return E_OK;
}
inline int f_close(int n)
{
    call("close %d", n);
    return E_OK;
}
inline int f_create(int n, void *, const char *, const char *, int)
{
    call("create %d", n);
    return fail_create ? 4711 : E_OK;
}
// The variadic tail is read as num triples of field name, kind and value. num must match the
// triples passed, and each triple becomes its own "set" entry.
inline int f_set_args(int n, const char *comm, int num, ...)
{
    va_list ap;
    va_start(ap, num);
    for (int i = 0; i < num; i++) {
        const char *field = va_arg(ap, const char *);
        int kind = va_arg(ap, int);
        int value = va_arg(ap, int);
        call("set %d %s %s %d %d", n, comm, field, kind, value);
    }
    va_end(ap);
    return E_OK;
}
inline int f_exec(int n, const char *comm)
{
    call("exec %d %s", n, comm);
    return E_OK;
}

// Set by the first SetUp only, then kept for the whole program, because the job is made once and
// shared by every test.
inline int JOB = NULL_DID, ATTRS = NULL_DID;

inline int add_entity(int parent, int type, const char *name)
{
    int id = NULL_DID;
    // EXPECT rather than ASSERT, so a failed create is reported under the entity's name and the
    // function still returns (NULL_DID if id was never set).
    EXPECT_EQ(dml__data_create(type, name, parent, 0, &id), E_OK) << name;
    return id;
}

/* A step of the job, made on first use. */
inline int step(const char *name)
{
    int32_t exists = 0;
    int id = NULL_DID;
    EXPECT_EQ(dml__data_find(DML_ENT_TYPE_STP, name, JOB, 0, &exists, &id), E_OK);
    // Returns the existing step when found, so calling step("a") twice gives the same id instead
    // of a duplicate entity.
    return exists ? id : add_entity(JOB, DML_ENT_TYPE_STP, name);
}

class editors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The editor module, the display's pixmaps directory and the job are set up in the first
        // test only. Later tests reuse them, so a test must not delete "ejob" or "attrs".
        static bool once = false;
        if (!once) {
            once = true;
            // The last argument 0 keeps any CORSANE_EDIR already in the environment.
            setenv("CORSANE_EDIR", "/tmp", 0);
            csn__ver_set_mode(CSN_VER_MODE_VIEWER);
            /* the installation's pixmaps: the display reads its stipple at start */
            static char pixmaps[LEN_PATH + 1];
            // pixmaps is static because x_args only holds a pointer to the path, and
            // gui__x_set_args gets that pointer.
            std::snprintf(pixmaps, sizeof(pixmaps), "%s/installation/all/pixmaps", jox_test_source_dir());
            const gen_arg_struc x_args[1] = {{"Gui_xNpixmapsDir", pixmaps}};
            ASSERT_EQ(gui__x_set_args(x_args, 1), E_OK);
            ASSERT_EQ(edt__data_init(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr), E_OK);
            JOB = add_entity(ROOT_ID, DML_ENT_TYPE_JOB, "ejob");
            ATTRS = add_entity(JOB, DML_ENT_TYPE_ATR, "attrs");
            dml_data_arg atr = DML_ARG("job_atrid", ATTRS);
            // Links the attributes entity to the job through "job_atrid".
            ASSERT_EQ(dml__data_set(JOB, &atr, 1), E_OK);
        }
        // The fakes are installed again in every test because TearDown replaces them with an empty
        // table.
        edt_win_rtns_struc r = {};
        r.create_window = f_create;
        r.show = f_show;
        r.close = f_close;
        r.register_editor = f_register;
        r.unregister_editor = f_unregister;
        r.set_args = f_set_args;
        r.exec = f_exec;
        ASSERT_EQ(edt__data_set_win_rtns(&r), E_OK);
        calls.clear();
        fail_create = 0;
    }
    void TearDown() override
    {
        int num = 0, *nums = nullptr;
        // Closes every editor still open, so no editor number or window carries over into the next
        // test. nums is then freed with GEN_FREE.
        ASSERT_EQ(edt__data_list(&num, &nums), E_OK);
        for (int i = 0; i < num; i++)
            edt__data_close(nums[i]);
        GEN_FREE(nums);
        edt_win_rtns_struc none = {};
        edt__data_set_win_rtns(&none);
        // Origin mode goes back to 1 in case a test changed it.
        edt__gcoord_set_origin_mode(1);
    }

    static int open(int stpid, int mode = 1)
    {
        // Starts at -1, so a failed open that leaves num unset returns -1 to the test.
        int num = -1;
        // The empty strings and the null pointer leave the optional parts of the open unset. mode
        // defaults to 1.
        EXPECT_EQ(edt__data_open(stpid, "", "", "", DML_ENT_TYPE_STP, mode, nullptr, "", "", 0, &num), E_OK);
        return num;
    }
};

} // namespace edtfix

#endif
