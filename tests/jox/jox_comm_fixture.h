/* A viewer with the job-level commands registered in view mode, one open job
 * "demo" (step, matrix, stackup, font, attributes, panel classes) and an
 * editor record holding a small editor command table. */
#ifndef JOX_TESTS_JOX_COMM_FIXTURE_H
#define JOX_TESTS_JOX_COMM_FIXTURE_H

#include "csn.h"
#include "dml.h"
#include "edt.h"
#include "gdm.h"
#include "gui.h"
#include "jox.h"
#include "wox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace joxfix {

/* Entity ids of the job "demo" of the viewer tests, made for their suite
 * and deleted after it (the editor tests open the sample job of that name). */
inline int JOB = NULL_DID, STEP = NULL_DID, MATRIX = NULL_DID, STACKUP = NULL_DID, FONT = NULL_DID, ATTRS = NULL_DID,
           PCLASSES = NULL_DID;

/* What the editor fixture command's handler read. */
inline double last_percent = -1;
inline int last_x = 0, last_size = 0, last_mil = 0;
inline int pan_runs = 0;
inline int fail_pan = 0;
inline int pan_refresh_level = 99;

inline int h_pan(int cnum, int group)
{
    pan_runs++;
    gui__x_refresh_level(0); /* lowering and raising again reads the level */
    pan_refresh_level = gui__x_refresh_level(1);
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 1, "percent", JOX_ARG_REAL, &last_percent));
    return fail_pan ? 4711 : E_OK;
}

inline int h_area(int cnum, int group)
{
    GEN_RAISE(jox__comm_get_args_cnum(group, cnum, 3, "x", JOX_ARG_X, &last_x, "size", JOX_ARG_SIZE, &last_size,
                                      "mil", JOX_ARG_SIZE_MIL, &last_mil));
    return E_OK;
}

inline gen_line_field_struc pan_fields[] = {
    {.type = GEN_LINE_REAL, .name = "percent", .def = "90.0", .min_val = 0, .max_val = 100}};
inline gen_line_field_struc area_fields[] = {
    {.type = GEN_LINE_REAL_DIST, .name = "x", .def = "0", .min_val = -200, .max_val = 200},
    {.type = GEN_LINE_REAL_DIST, .name = "size", .def = "0", .min_val = -200, .max_val = 200},
    {.type = GEN_LINE_REAL_DIST, .name = "mil", .def = "0", .min_val = -200000, .max_val = 200000}};
inline gen_line_comm_struc editor_table[] = {
    {.name = "pan_up", .rtn = h_pan, .fields = pan_fields, .num_fields = 1, .view_ok = 1},
    {.name = "area", .rtn = h_area, .fields = area_fields, .num_fields = 3, .view_ok = 1},
};

inline int add_entity(int jobid, int type, const char *name)
{
    int id = NULL_DID;
    EXPECT_EQ(dml__data_create(type, name, jobid == NULL_DID ? ROOT_ID : jobid, 0, &id), E_OK) << name;
    return id;
}

/* The log as a viewer that opened none has it, so that reports reach the
 * console: a test detaches the log a started viewer of the same program
 * holds, and reattach() opens it again (appending) when the test ends. */
struct log_detach {
    std::string name, proc, login;
    int pid = 0;

    void detach()
    {
        name.clear();
        if (gen__log_fd() < 0)
            return;
        name = gen__log_name();
        const char *p = nullptr, *l = nullptr;
        gen__log_proc_info(&p, &pid, &l);
        proc = p ? p : "";
        login = l ? l : "";
        gen__log_close(nullptr);
    }
    void reattach()
    {
        if (!name.empty()) {
            EXPECT_EQ(gen__log_open(name.c_str(), proc.c_str(), pid, login.c_str()), E_OK);
        }
        name.clear();
    }
};

/* True when the job-level commands are registered (a started viewer has them). */
inline bool job_table_registered()
{
    int cnum = -1;
    testing::internal::CaptureStderr();
    const bool found = gen__line_find_do("open_entity", GEN_LINE_GROUP_NULL, 1, 0, &cnum) == E_OK;
    testing::internal::GetCapturedStderr();
    return found;
}

class viewer : public ::testing::Test {
protected:
    int edt_num = -1;
    log_detach log;

    static void SetUpTestSuite()
    {
        static bool once = false;
        if (!once) {
            once = true;
            gen__line_set_mode_rtns(jox__main_isvo, jox__main_isdo);
            ASSERT_EQ(gdm__etr_init(wox__db_set_attribute_exec, jox__comm_close_attr_page), E_OK);
            dml__data_set_track(1);
            csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        }
        /* the sample job an editor test left open gives way */
        int open = NULL_DID;
        if (jox__db_get_job_id("demo", &open) == E_OK && VALID_ID(open)) {
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            jox__db_close_job("demo");
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
        }
        JOB = add_entity(NULL_DID, DML_ENT_TYPE_JOB, "demo");
        ATTRS = add_entity(JOB, DML_ENT_TYPE_ATR, "attrs");
        dml_data_arg atr = DML_ARG("job_atrid", ATTRS);
        ASSERT_EQ(dml__data_set(JOB, &atr, 1), E_OK);
        STEP = add_entity(JOB, DML_ENT_TYPE_STP, "pcb");
        MATRIX = add_entity(JOB, DML_ENT_TYPE_LST, "matrix");
        STACKUP = add_entity(JOB, DML_ENT_TYPE_STK, "stk");
        FONT = add_entity(JOB, DML_ENT_TYPE_FNT, "f");
        PCLASSES = add_entity(JOB, DML_ENT_TYPE_PCL, "pcl");
    }
    static void TearDownTestSuite()
    {
        if (VALID_ID(JOB)) {
            EXPECT_EQ(dml__data_delete_no_record(JOB), E_OK);
        }
        JOB = STEP = MATRIX = STACKUP = FONT = ATTRS = PCLASSES = NULL_DID;
    }
    void SetUp() override
    {
        log.detach();
        had_job_table = job_table_registered();
        gen__line_unregister(-2);
        ASSERT_EQ(jox__comm_set_job_units(0), E_OK);
        ASSERT_EQ(jox__comm_register_job(), E_OK);
        /* an editor record without a window, as before the viewer starts: a
         * started viewer's window routines stand aside for the test */
        saved_win_rtns = *edt__data_win_rtns();
        edt_win_rtns_struc none = {};
        edt__data_set_win_rtns(&none);
        ASSERT_EQ(edt__data_open(STEP, "demo", "", "pcb", DML_ENT_TYPE_STP, 0, nullptr, "", "", 0, &edt_num), E_OK);
        ASSERT_EQ(gen__line_register(editor_table, 2, edt_num), E_OK);
        last_percent = -1;
        pan_runs = 0;
        fail_pan = 0;
        pan_refresh_level = 99;
    }
    void TearDown() override
    {
        gen__line_unregister(-2);
        edt__data_close(edt_num);
        log.reattach();
        edt__data_set_win_rtns(&saved_win_rtns);
        /* a started viewer's job-level commands stay registered */
        if (had_job_table) {
            EXPECT_EQ(jox__comm_register_job(), E_OK);
        }
    }
    edt_win_rtns_struc saved_win_rtns = {};
    bool had_job_table = false;

    /* Runs a line; gives the status, the response and the console text. */
    static int run(const char *line, std::string *response = nullptr, std::string *console = nullptr)
    {
        char *resp = nullptr;
        testing::internal::CaptureStderr();
        int status = gen__line_run(line, GEN_LINE_GROUP_NULL, 0, nullptr, nullptr, 0, &resp, -1);
        std::string err = testing::internal::GetCapturedStderr();
        if (response)
            *response = resp ? resp : "<none>";
        if (console)
            *console = err;
        return status;
    }
};

} // namespace joxfix

#endif
