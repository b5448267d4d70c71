/* BOM and report entities of steps and jobs. */
#include "iol_job_fixture.h"

#include <cstring>

namespace
{

using iol_test::iol_job;
using iol_test::write_file;

class iol_bom : public iol_job
{
protected:
    // Step created in SetUp; it is the parent of the step BOMs and reports.
    int pcb = NULL_DID;

    void SetUp() override
    {
        iol_job::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &pcb), E_OK);
    }

    bool exists(int type, const char *name, int parent)
    {
        int32_t found = 0;
        int id = NULL_DID;
        EXPECT_EQ(dml__data_find(type, name, parent, 0, &found, &id), E_OK);
        // Needs both the found flag and a real id.
        return found && id != NULL_DID;
    }

    int is_read(int id)
    {
        // Starts at -1, so a get that fills nothing shows up as -1 rather than 0.
        int32_t flag = -1;
        dml_data_arg a = DML_ARG("is_read", &flag);
        EXPECT_EQ(dml__data_get(id, &a, 1), E_OK);
        return flag;
    }
};

} // namespace

TEST_F(iol_bom, boms_and_reports_are_read_when_their_file_exists)
{
    write_file(dir / "steps" / "pcb" / "boms" / "bom1", "x\n");
    write_file(dir / "misc" / "reps" / "summary", "x\n");
    write_file(dir / "steps" / "pcb" / "reps" / "drc", "x\n");
    struct {
        const char *id;
        bool bom;
        int parent_is_job;
        const char *name;
        bool file;
    } cases[] = {
        {"bom_with_file", true, 0, "bom1", true},          {"bom_missing_file", true, 0, "bom2", false},
        {"job_report", false, 1, "summary", true},         {"step_report", false, 0, "drc", true},
        {"report_missing_file", false, 1, "other", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int parent = c.parent_is_job ? job : pcb;
        // Preset to a value other than NULL_DID, so it shows whether the reader wrote the id out.
        int id = 12345;
        int status = c.bom ? iol__corsane_read_bom(parent, c.name, &id) : iol__corsane_read_report(parent, c.name, &id);
        ASSERT_EQ(status, E_OK) << iol_test::all_reports();
        int type = c.bom ? DML_ENT_TYPE_BOM : DML_ENT_TYPE_REP;
        // The entity is created even when its file is missing. The id out is NULL_DID then, and a
        // real id, marked read, only when the file exists.
        EXPECT_TRUE(exists(type, c.name, parent));
        if (c.file) {
            ASSERT_NE(id, NULL_DID);
            EXPECT_EQ(is_read(id), 1);
            EXPECT_EQ(c.bom ? iol__corsane_write_bom(id) : iol__corsane_write_report(id), E_OK);
        } else {
            EXPECT_EQ(id, NULL_DID);
        }
    }
    // Writing with NULL_DID is accepted and returns E_OK for both kinds.
    EXPECT_EQ(iol__corsane_write_bom(NULL_DID), E_OK);
    EXPECT_EQ(iol__corsane_write_report(NULL_DID), E_OK);
}

TEST_F(iol_bom, a_bom_is_read_again_into_the_same_entity)
{
    write_file(dir / "steps" / "pcb" / "boms" / "bom1", "x\n");
    int first = NULL_DID, second = NULL_DID;
    ASSERT_EQ(iol__corsane_read_bom(pcb, "bom1", &first), E_OK);
    // A null id out is accepted. Reading the same BOM a third time gives back the first entity
    // rather than a new one.
    ASSERT_EQ(iol__corsane_read_bom(pcb, "bom1", nullptr), E_OK);
    ASSERT_EQ(iol__corsane_read_bom(pcb, "bom1", &second), E_OK);
    EXPECT_EQ(first, second);
}

TEST_F(iol_bom, null_names_fail_with_the_id_out_cleared)
{
    // Preset to 77, so the check shows that a failing call still clears the id out.
    int id = 77;
    EXPECT_EQ(iol__corsane_read_bom(pcb, nullptr, &id), IOL_CORSANE_STATUS_ARG);
    EXPECT_EQ(id, NULL_DID);
    id = 77;
    EXPECT_EQ(iol__corsane_read_report(job, nullptr, &id), IOL_CORSANE_STATUS_ARG);
    EXPECT_EQ(id, NULL_DID);
}
