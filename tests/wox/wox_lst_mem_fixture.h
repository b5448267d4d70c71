/* A job built in memory for the matrix page tests: two steps, ten signal
 * rows, a drill, a mask and a misc document row, its matrix opened in a
 * page of the fixed size (see the matrix page fixture). */
#ifndef JOX_TESTS_WOX_LST_MEM_FIXTURE_H
#define JOX_TESTS_WOX_LST_MEM_FIXTURE_H

#include "wox_lst_fixture.h"

#include "dml.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace lst_mem {

using namespace lst_fx;

inline int n_jobs = 0;

/* A job in memory with steps and layer rows of the given types (board
 * context unless the type is given negative: misc). */
inline int make_job(const char *name, std::initializer_list<const char *> steps,
                    std::initializer_list<std::pair<const char *, int>> layers, int *lstid_p)
{
    int jobid = NULL_DID;
    EXPECT_EQ(dml__data_job_create(name, &jobid), E_OK);
    dml_data_arg arg = DML_ARG("job_lstid", lstid_p);
    EXPECT_EQ(dml__data_get(jobid, &arg, 1), E_OK);
    for (const char *s : steps) {
        int stpid = NULL_DID;
        EXPECT_EQ(dml__stp_create(jobid, s, NULL_DID, &stpid), E_OK) << s;
    }
    int row = 0; /* a new job's matrix has empty rows to fill */
    for (const auto &[lyr, type] : layers) {
        row++;
        dml_lst_elem e{};
        e.type = DML_LST_LYR;
        e.row = row;
        std::snprintf(e.u.lyr.name, sizeof(e.u.lyr.name), "%s", lyr);
        e.u.lyr.type = type < 0 ? -type : type;
        e.u.lyr.context = type < 0 ? 2 : 1;
        EXPECT_EQ(dml__lst_insert(*lstid_p, &e), E_OK) << lyr;
    }
    return jobid;
}

class Mem : public Page
{
protected:
    int MJOB = NULL_DID, MLST = NULL_DID, m_num = -1;

    void SetUp() override
    {
        Page::SetUp();
        char name[32];
        std::snprintf(name, sizeof(name), "mem%d", ++n_jobs);
        MJOB = make_job(name, {"a", "b"},
                        {{"l1", DML_LYR_TYPE_SIGNAL},
                         {"l2", DML_LYR_TYPE_SIGNAL},
                         {"l3", DML_LYR_TYPE_SIGNAL},
                         {"l4", DML_LYR_TYPE_SIGNAL},
                         {"l5", DML_LYR_TYPE_SIGNAL},
                         {"l6", DML_LYR_TYPE_SIGNAL},
                         {"l7", DML_LYR_TYPE_SIGNAL},
                         {"l8", DML_LYR_TYPE_SIGNAL},
                         {"l9", DML_LYR_TYPE_SIGNAL},
                         {"l10", DML_LYR_TYPE_SIGNAL},
                         {"d", DML_LYR_TYPE_DRL},
                         {"m", DML_LYR_TYPE_MASK},
                         {"doc", -DML_LYR_TYPE_DOC}},
                        &MLST);
        ASSERT_EQ(wox__lst_open_shown(MLST, -1, "product_name", 0), E_OK);
        ASSERT_EQ(wox__lst_find(MLST, &m_num), E_OK);
        ASSERT_NE(m_num, -1);
        cur = m_num;
        size(W, H, m_num);
    }
    void TearDown() override
    {
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        Page::TearDown();
        /* the test's job goes with it */
        if (VALID_ID(MJOB) && dml_table[MJOB].type == DML_ENT_TYPE_JOB) {
            EXPECT_EQ(dml__data_delete_no_record(MJOB), E_OK);
        }
    }
    int drill(const char *start, const char *end)
    {
        dml_lst_elem e{};
        bool found = false;
        EXPECT_EQ(dml__lst_find_lyr(MLST, "d", &e, &found), E_OK);
        std::snprintf(e.u.lyr.start_name, sizeof(e.u.lyr.start_name), "%s", start);
        std::snprintf(e.u.lyr.end_name, sizeof(e.u.lyr.end_name), "%s", end);
        return dml__lst_set_elem(MLST, &e);
    }
    /* The full modes, the tests' commands registered beside the job-level
     * ones, once per program for each table. */
    void full_modes(gen_line_comm_struc *table, int num, bool *registered)
    {
        csn__ver_set_mode(CSN_VER_MODE_INITIAL);
        if (!*registered) {
            ASSERT_EQ(gen__line_register(table, num, GEN_LINE_GROUP_NULL), E_OK);
        }
        *registered = true;
    }
    dml_lst_elem layer(const char *name)
    {
        dml_lst_elem e{};
        bool found = false;
        EXPECT_EQ(dml__lst_find_lyr(MLST, name, &e, &found), E_OK);
        EXPECT_TRUE(found) << name;
        return e;
    }
};

inline std::map<std::string, int> g_int;
inline std::map<std::string, std::string> g_text;

/* Reads the fields of a matrix command and finds its matrix. */
inline int fields(int cnum, std::initializer_list<const char *> texts, std::initializer_list<const char *> ints,
                  int *lstid_p)
{
    gen_line_arg_struc args[12];
    char *t[12] = {};
    int v[12] = {};
    int n = 0;
    for (const char *name : {"job", "matrix"}) {
        args[n].name = name;
        args[n].val.p = &t[n];
        n++;
    }
    for (const char *name : texts) {
        args[n].name = name;
        args[n].val.p = &t[n];
        n++;
    }
    const int first_int = n;
    for (const char *name : ints) {
        args[n].name = name;
        args[n].val.p = &v[n];
        n++;
    }
    int status = gen__line_get_args(cnum, args, n, 0);
    for (int i = 0; i < first_int; i++) {
        g_text[args[i].name] = t[i] ? t[i] : "";
        if (t[i])
            GEN_FREE(t[i]);
    }
    for (int i = first_int; i < n; i++)
        g_int[args[i].name] = v[i];
    GEN_RAISE(status);
    int jobid = NULL_DID;
    GEN_RAISE(jox__db_get_job_id(g_text["job"].c_str(), &jobid));
    GEN_RAISE(jox__db_get_entity_id(jobid, g_text["matrix"].c_str(), DML_ENT_TYPE_LST, 1, lstid_p));
    return E_OK;
}

/* Fields of the matrix commands that the tests register. */
#define NAME_FIELD(n) {.type = GEN_LINE_TEXT, .name = (n), .def = "", .max_text_len = LEN_NAME}
#define INT_FIELD(n) {.type = GEN_LINE_INT, .name = (n), .def = "1", .min_val = -1, .max_val = 100000}

} // namespace lst_mem

#endif
