/* iol_job_fixture.h
 *     A job "job" in the entity store whose directory is a private scratch
 *     folder and an empty attribute table, a login name, a question routine that answers as told and
 *     counts its calls, and copies of the fixture files of tests/data/iol. */
#ifndef JOX_TESTS_IOL_JOB_FIXTURE_H
#define JOX_TESTS_IOL_JOB_FIXTURE_H

#include "csn.h"
#include "dml.h"
#include "iol_cfg_rows.h"
#include "iol_fixture.h"

namespace iol_test
{

inline const char *login_operator()
{
    return "operator";
}

struct question_state {
    int calls = 0;
    bool answer_ok = true;
    std::string last_text;
};

inline question_state &question()
{
    static question_state q;
    return q;
}

inline int answer_question(int, const char *text, bool *ok)
{
    question().calls++;
    question().last_text = text;
    *ok = question().answer_ok;
    return E_OK;
}

inline int used_slots()
{
    int n = 0;
    for (int i = 1; i < num_dml_table; i++)
        if (dml_table[i].type != DML_ENT_TYPE_NONE)
            n++;
    return n;
}

inline std::filesystem::path data_dir()
{
    return std::filesystem::path(JOX_TEST_DATA) / "iol";
}

/* A scratch folder for a whole job copied from test data: an empty entity
 * store, the operator's login, tracked changes, the viewer mode and the
 * configuration rows of the job files. */
class iol_job_dir : public iol_dir
{
protected:
    void SetUp() override
    {
        iol_dir::SetUp();
        ASSERT_EQ(used_slots(), 0) << "an earlier test left entities behind";
        dml_data_hook hook = {"login_name", (void *)login_operator};
        ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        iol_test_cfg_rows();
        iol_test_cfg_rows_files();
    }
    /* The system's compress and gzip for ".Z" files. */
    static void use_system_compress()
    {
        gen_arg_struc args[] = {{"Gen_fsNcompressFilePath", "/usr/bin/compress"},
                                {"Gen_fsNuncompressFilePath", "/usr/bin/gzip"}};
        ASSERT_EQ(gen__fs_init(args, 2), E_OK);
    }
};

class iol_job : public iol_dir
{
protected:
    int job = NULL_DID;
    int atrid = NULL_DID; /* the job's attribute table */

    void SetUp() override
    {
        iol_dir::SetUp();
        ASSERT_EQ(used_slots(), 0) << "an earlier test left entities behind";
        dml_data_hook hook = {"login_name", (void *)login_operator};
        ASSERT_EQ(dml__data_set_hooks(&hook, 1), E_OK);
        question() = question_state();
        iol__corsane_set_question_cb(answer_question);
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_JOB, "job", ROOT_ID, 0, &job), E_OK);
        std::string d = dir.string();
        dml_data_arg a = DML_ARG("dir_path", d.c_str());
        ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_ATR, "attr", job, 0, &atrid), E_OK);
        dml_data_arg t = DML_ARG("job_atrid", atrid);
        ASSERT_EQ(dml__data_set(job, &t, 1), E_OK);
    }

    void TearDown() override
    {
        if (job != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(job), E_OK);
        }
        EXPECT_EQ(used_slots(), 0);
        iol__corsane_set_question_cb(nullptr);
        iol_dir::TearDown();
    }

    /* Copies a fixture file into the job directory. */
    void copy_in(const std::string &from, const std::string &to)
    {
        std::filesystem::create_directories((dir / to).parent_path());
        std::filesystem::copy_file(data_dir() / from, dir / to, std::filesystem::copy_options::overwrite_existing);
    }
};

} // namespace iol_test

#endif
