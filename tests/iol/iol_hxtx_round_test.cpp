/* iol_hxtx_round_test.cpp
 *     The job folder tests/data/iol/jobs/extras exported in inches and in
 *     millimetres and read back into a new job: the files the document carries
 *     embedded (a layer's notes, both checklists with their results, the
 *     wheel's D-codes) come back into the reader's folder byte for byte,
 *     but for the ".sum" files, which no document carries. */
#include "iol_hxtx_fixture.h"

#include <algorithm>
#include <vector>

using namespace iol_test;
namespace fs = std::filesystem;

namespace
{

class hxtx_round : public iol_job_dir
{
protected:
    int jobid = NULL_DID, backid = NULL_DID;
    fs::path job;

    void SetUp() override
    {
        iol_job_dir::SetUp();
        if (HasFatalFailure())
            return;
        use_system_compress();
        fs::create_directories(dir / "tmp");
        gen__kavro_set_tmp((dir / "tmp").c_str());
        job = dir / "extras";
        fs::copy(fs::path(JOX_TEST_DATA) / "iol" / "jobs" / "extras", job, fs::copy_options::recursive);
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "extras", job.c_str(), 1, &jobid), E_OK)
            << all_reports();
    }

    static int save_nothing(const char *, int) { return E_OK; }

    void TearDown() override
    {
        iol__hxtx_set_save_job_cb(nullptr, nullptr, nullptr, nullptr);
        for (int *id : {&jobid, &backid}) {
            if (*id != NULL_DID)
                EXPECT_EQ(dml__data_delete_no_record(*id), E_OK);
            *id = NULL_DID;
        }
        EXPECT_EQ(iol_hxtx_global_state, nullptr);
        gen__kavro_set_tmp(nullptr);
        iol_job_dir::TearDown();
    }

    /* The job's document in the units read back into the job "back" in its
     * own folder; that folder. */
    fs::path read_back(int units)
    {
        const fs::path doc = dir / "extras.xml";
        EXPECT_EQ(iol__hxtx_export_job(jobid, doc.c_str(), units, 1, 0, 0, 0, nullptr, 0, nullptr, 0, 1, 0), E_OK)
            << all_reports();
        if (backid != NULL_DID)
            EXPECT_EQ(dml__data_delete_no_record(backid), E_OK);
        backid = NULL_DID;
        const fs::path back = dir / ("back_" + std::to_string(units));
        EXPECT_EQ(dml__data_job_create("back", &backid), E_OK);
        const std::string d = back.string();
        dml_data_arg a = DML_ARG("dir_path", d.c_str());
        EXPECT_EQ(dml__data_set(backid, &a, 1), E_OK);
        EXPECT_EQ(iol__serv_read_atr(ENT_PTR(backid).job->atrid, (hxtx_data() / "attrs").c_str(), 0), E_OK);
        /* with a save routine the reader copies its folder into the job's */
        iol__hxtx_set_save_job_cb(save_nothing, nullptr, nullptr, nullptr);
        EXPECT_EQ(iol__hxtx_read(doc.c_str(), backid), E_OK) << all_reports();
        iol__hxtx_set_save_job_cb(nullptr, nullptr, nullptr, nullptr);
        return back;
    }
};

/* The files under the folder's notes, checklists and wheels, relative. */
std::vector<fs::path> embedded_files(const fs::path &root)
{
    std::vector<fs::path> files;
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        const fs::path rel = fs::relative(e.path(), root);
        const std::string s = rel.generic_string();
        /* the ".sum" files of a folder are left out of the document: the
         * save writes them afresh */
        if (s.size() > 4 && s.compare(s.size() - 4, 4, ".sum") == 0)
            continue;
        if (e.path().filename() == "notes" || s.find("/chk/") != std::string::npos || s.rfind("wheels/", 0) == 0)
            files.push_back(rel);
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST_F(hxtx_round, embedded_files_come_back_byte_for_byte)
{
    const std::vector<fs::path> files = embedded_files(job);
    ASSERT_FALSE(files.empty());
    for (const char *kind : {"notes", "chk/checks/", "chk/kavro_chk/", "wheels/w1/dcodes"})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                                [&](const fs::path &f) { return f.generic_string().find(kind) != std::string::npos; }))
            << "the fixture holds " << kind;
    for (int units : {0, 1}) {
        SCOPED_TRACE(units ? "mm" : "inch");
        const fs::path back = read_back(units);
        for (const fs::path &f : files) {
            SCOPED_TRACE(f.generic_string());
            ASSERT_TRUE(fs::is_regular_file(back / f));
            EXPECT_EQ(read_file(back / f), read_file(job / f));
        }
    }
}
