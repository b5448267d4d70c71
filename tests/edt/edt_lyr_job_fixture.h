/* An editor on the pcb step of a fresh copy of the sample job (pcb: top with
 * a line, pads 1 and 2, an arc, a surface and a text, all positive; bot;
 * doc; drill; the two component layers), with the layer operations'
 * questions answered by the test, and the helpers the layer-operation tests
 * share: layers by name, their features, matrix rows, a test-only online
 * check record and a layer whose features alternate in polarity. */
#ifndef JOX_TESTS_EDT_LYR_JOB_FIXTURE_H
#define JOX_TESTS_EDT_LYR_JOB_FIXTURE_H

#include "edt_view_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace edt_lyr_fx {

using namespace edt_fx;

/* The questions asked, and the answers to give (1 yes) in order; yes when
 * none is left. */
inline std::vector<std::string> &asked()
{
    static std::vector<std::string> v;
    return v;
}
inline std::vector<int> &answers()
{
    static std::vector<int> v;
    return v;
}

inline int test_question(int, const char *question, int *ok_p)
{
    asked().push_back(question);
    *ok_p = 1;
    if (!answers().empty()) {
        *ok_p = answers().front();
        answers().erase(answers().begin());
    }
    return E_OK;
}

/* A fresh copy of the sample job, opened; the id of its pcb step. */
inline int fresh_job(std::string *job_name)
{
    static int count = 0;
    *job_name = "lyrjob" + std::to_string(++count);
    const std::string dir = work() + "/" + *job_name;
    fs::remove_all(dir);
    fs::copy(std::string(JOX_SOURCE_DIR) + "/samples/demo", dir, fs::copy_options::recursive);
    testing::internal::CaptureStderr();
    EXPECT_EQ(csn__fwutil_job_add(dir.c_str(), job_name->c_str()), E_OK);
    int jobid = NULL_DID, stp = NULL_DID;
    EXPECT_EQ(jox__db_open_job(job_name->c_str(), &jobid), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(jox__db_get_entity_id(jobid, "pcb", DML_ENT_TYPE_STP, 0, &stp), E_OK);
    return stp;
}

class LyrJob : public Editor
{
protected:
    int stp = NULL_DID;
    std::string job_name;
    edt_ochk_struc ochk{};

    void SetUp() override
    {
        start_viewer(&JOB, &PCB);
        stp = fresh_job(&job_name);
        ASSERT_NE(stp, NULL_DID);
        open_step("pcb");
        asked().clear();
        answers().clear();
        ASSERT_EQ(edt__lyr_set_question_rtn(test_question), E_OK);
    }
    void TearDown() override
    {
        edt__lyr_set_question_rtn(jox__edt_question);
        Editor::TearDown();
    }
    /* An editor on a step of the job, with top shown and the work layer. */
    void open_step(const char *step)
    {
        ASSERT_EQ(run_line("open_entity,job=" + job_name + ",type=step,name=" + step), E_OK);
        int32_t exists = 0;
        int stpid = NULL_DID;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, step, jobid(), 0, &exists, &stpid), E_OK);
        ASSERT_EQ(edt__data_find_stp(stpid, &edt_num), E_OK);
        ASSERT_GE(edt_num, 0);
        settle();
        ASSERT_EQ(run_edt("display_layer,name=top,display=yes,number=1"), E_OK);
        ASSERT_EQ(run_edt("work_layer,name=top"), E_OK);
    }
    int jobid()
    {
        int32_t id = NULL_DID;
        dml_data_arg a = DML_ARG("jobid", &id);
        EXPECT_EQ(dml__data_get(stp, &a, 1), E_OK);
        return id;
    }
    int lstid()
    {
        int32_t id = NULL_DID;
        dml_data_arg a = DML_ARG("job_lstid", &id);
        EXPECT_EQ(dml__data_get(stp, &a, 1), E_OK);
        return id;
    }
    int lyr(const char *name, int stpid = NULL_DID)
    {
        int32_t exists = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(DML_ENT_TYPE_LYR, name, stpid == NULL_DID ? stp : stpid, 0, &exists, &id), E_OK);
        return exists ? id : NULL_DID;
    }
    /* The matrix row of a layer name (type 0 when it has none). */
    dml_lst_elem row(const char *name)
    {
        dml_lst_elem r{};
        bool found = false;
        EXPECT_EQ(dml__lst_find_lyr(lstid(), name, &r, &found), E_OK);
        if (!found)
            r = dml_lst_elem{};
        return r;
    }
    /* The live features of a layer (read when needed). */
    std::vector<dml_f_struc> live(int lyrid)
    {
        std::vector<dml_f_struc> v;
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__f_lyr_read(lyrid, 0), E_OK);
        testing::internal::GetCapturedStderr();
        int pos = 0;
        dml_f_struc f{};
        while (dml__f_next(lyrid, 0, &pos, nullptr, &f, __FILE__, __LINE__)) {
            v.push_back(f);
            dml__f_arr_free(&f, 1);
            f = dml_f_struc{};
        }
        return v;
    }
    /* The live features as type and polarity. */
    std::vector<std::pair<int, int>> feats(int lyrid)
    {
        std::vector<std::pair<int, int>> v;
        for (const dml_f_struc &f : live(lyrid))
            v.emplace_back(F_TYPE(&f), (int)F_POLARITY(&f));
        return v;
    }
    /* Appends the live features of one layer to another, inverted or not. */
    void append(int s_lyrid, int d_lyrid, int invert)
    {
        mat_trans_struc t{};
        t.cos_angle = 1.0;
        t.negative = invert;
        int count = 0;
        dml_fglobal_copy_struc c{};
        c.s_lyrid = s_lyrid;
        c.d_lyrid = d_lyrid;
        c.mode = 0;
        c.trans = &t;
        c.count_p = &count;
        ASSERT_EQ(dml__fglobal_copy(&c), E_OK);
    }
    /* A new layer of the pcb step: top's features positive, negative, then
     * positive again (three polarity runs). */
    int three_runs(const char *name)
    {
        int exists = 0, id = NULL_DID;
        EXPECT_EQ(dml__data_lyr_add(stp, name, nullptr, 0, &exists, &id), E_OK);
        dml_table[id].is_read = 1;
        live(lyr("top"));
        append(lyr("top"), id, 0);
        append(lyr("top"), id, 1);
        append(lyr("top"), id, 0);
        EXPECT_EQ(edt__lyr_add(edt_num, id, 1), E_OK);
        return id;
    }
    std::string ext_text(int status)
    {
        const char *t = gen__err_ext_get(status);
        return t ? t : "";
    }
    /* The newest undo step of the editor (to tell whether a call opened
     * one). */
    int newest_undo()
    {
        int oldest = -1, newest = -1;
        EXPECT_EQ(dml__data_undo_range(edt_num, &oldest, &newest), E_OK);
        return newest;
    }
};

} // namespace edt_lyr_fx

#endif
