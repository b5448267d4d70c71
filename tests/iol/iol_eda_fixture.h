/* iol_eda_fixture.h
 *     A copy of the eda test job (tests/data/iol/eda: one step "pcb" with the
 *     layers top, bot, drill and doc, net attributes HIGH_SPEED and NET_CLASS)
 *     opened in the entity store, and a reader of data file texts for its step. */
#ifndef JOX_TESTS_IOL_EDA_FIXTURE_H
#define JOX_TESTS_IOL_EDA_FIXTURE_H

#include "iol_cfg_rows.h"
#include "iol_job_fixture.h"

namespace iol_test
{

class iol_eda_job : public iol_job_dir
{
protected:
    int jobid = NULL_DID, stpid = NULL_DID;
    std::filesystem::path job_dir, eda_dir;

    void SetUp() override
    {
        iol_job_dir::SetUp();
        use_system_compress();
        job_dir = dir / "eda";
        eda_dir = job_dir / "steps" / "pcb" / "eda";
        std::filesystem::copy(data_dir() / "eda", job_dir, std::filesystem::copy_options::recursive);
        open_job();
    }
    void TearDown() override
    {
        if (jobid != NULL_DID) {
            EXPECT_EQ(dml__data_delete_no_record(jobid), E_OK);
        }
        EXPECT_EQ(used_slots(), 0);
        iol_dir::TearDown();
    }

    void open_job()
    {
        ASSERT_EQ(iol__corsane_open(ROOT_ID, DML_ENT_TYPE_JOB, "eda", job_dir.c_str(), 1, &jobid), E_OK)
            << all_reports();
        int32_t exists = 0;
        ASSERT_EQ(dml__data_find(DML_ENT_TYPE_STP, "pcb", jobid, 0, &exists, &stpid), E_OK);
        ASSERT_TRUE(exists);
    }

    int edaid() const
    {
        int id = NULL_DID;
        EXPECT_EQ(dml__eda_get_edaid(stpid, &id), E_OK);
        return id;
    }
    dml_eda_struc *eda() const
    {
        dml_eda_struc *e = nullptr;
        int id = edaid();
        if (id != NULL_DID) {
            EXPECT_EQ(dml__eda_get_eda(id, &e), E_OK);
        }
        return e;
    }

    /* Reads the step's EDA data from the text given as its data file. */
    int read_text(const std::string &text)
    {
        std::filesystem::remove(eda_dir / "data.Z");
        write_file(eda_dir / "data", text);
        reports().clear();
        return iol__eda_read(stpid, eda_dir.c_str(), "layers", "components");
    }
    int read_dir()
    {
        reports().clear();
        return iol__eda_read(stpid, eda_dir.c_str(), "layers", "components");
    }
};

} // namespace iol_test

#endif
