/* dml_fixture.h
 *     A small job for the entity-store tests: job "job" with its attribute
 *     table "attr", steps "pcb" and "panel" with three layers each, symbol
 *     "sym1" with its layer, and a listener that records what it is told. */
#ifndef JOX_TEST_DML_FIXTURE_H
#define JOX_TEST_DML_FIXTURE_H

#include "csn.h"
#include "dml.h"
#include "dml_cfg_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct dml_test_act {
    int act;
    int id;
    int type;
    std::string name;
};

/* Everything the recording listener heard, and whether it listens. */
inline std::vector<dml_test_act> &dml_test_acts()
{
    static std::vector<dml_test_act> acts;
    return acts;
}

inline int dml_test_record(dml_inform_struc *inform)
{
    dml_test_acts().push_back({inform->act, inform->id, inform->type, inform->name});
    return E_OK;
}

/* Registers the recording listener once for the whole run, disabled. */
inline void dml_test_listen(bool on)
{
    static bool added = false;
    if (!added) {
        ASSERT_EQ(dml__data_inform_add(dml_test_record), E_OK);
        added = true;
    }
    ASSERT_EQ(dml__data_inform_enable(dml_test_record, on ? 1 : 0), E_OK);
}

/* Number of slots in use; 0 between tests. */
inline int dml_test_used_slots()
{
    int n = 0;
    for (int i = 1; i < num_dml_table; i++)
        if (dml_table[i].type != DML_ENT_TYPE_NONE)
            n++;
    return n;
}

/* Valid children of an entity, from its own child list, in cell order. */
inline std::vector<int> dml_test_kids(int id)
{
    std::vector<int> v;
    for (int i = 0; i < dml_table[id].children->num_ids; i++)
        if (VALID_ID(dml_table[id].children->ids[i]))
            v.push_back(dml_table[id].children->ids[i]);
    return v;
}

inline int dml_test_create(int type, const char *name, int parent, int temporary = 0)
{
    int id = NULL_DID;
    EXPECT_EQ(dml__data_create(type, name, parent, temporary, &id), E_OK) << name;
    return id;
}

inline int dml_test_find(int type, const char *name, int parent)
{
    int32_t exists = 0;
    int id = NULL_DID;
    EXPECT_EQ(dml__data_find(type, name, parent, 0, &exists, &id), E_OK);
    return exists ? id : NULL_DID;
}

class DmlJob : public ::testing::Test
{
protected:
    int job = NULL_DID, attr = NULL_DID, pcb = NULL_DID, panel = NULL_DID, sym1 = NULL_DID, sym1_lyr = NULL_DID;
    int pcb_lyrs[3] = {NULL_DID, NULL_DID, NULL_DID};
    int panel_lyrs[3] = {NULL_DID, NULL_DID, NULL_DID};

    void SetUp() override
    {
        ASSERT_EQ(dml_test_used_slots(), 0) << "an earlier test left entities behind";
        dml_test_cfg_rows();
        dml__data_set_track(1);
        csn__ver_set_mode(CSN_VER_MODE_VIEWER);
        dml_test_listen(false);
        job = dml_test_create(DML_ENT_TYPE_JOB, "job", ROOT_ID);
        attr = dml_test_create(DML_ENT_TYPE_ATR, "attr", job);
        dml_data_arg a = DML_ARG("job_atrid", attr);
        ASSERT_EQ(dml__data_set(job, &a, 1), E_OK);
        pcb = dml_test_create(DML_ENT_TYPE_STP, "pcb", job);
        panel = dml_test_create(DML_ENT_TYPE_STP, "panel", job);
        sym1 = dml_test_create(DML_ENT_TYPE_SYM, "sym1", job);
        sym1_lyr = dml_test_create(DML_ENT_TYPE_LYR, "sym1", sym1);
        const char *names[3] = {"top", "bot", "drill"};
        for (int i = 0; i < 3; i++) {
            pcb_lyrs[i] = dml_test_create(DML_ENT_TYPE_LYR, names[i], pcb);
            panel_lyrs[i] = dml_test_create(DML_ENT_TYPE_LYR, names[i], panel);
        }
        dml_test_acts().clear();
        dml_test_listen(true);
    }

    void TearDown() override
    {
        dml_test_listen(false);
        dml__data_set_track(1);
        gen__cfg_set_level("get_def_units", nullptr, 8);
        EXPECT_EQ(dml__data_delete_no_record(job), E_OK);
        EXPECT_EQ(dml_test_used_slots(), 0);
        dml_test_acts().clear();
    }

    /* Marks every entity of the tree read, as a reader would. */
    void read_all(int id)
    {
        dml_table[id].is_read = 1;
        for (int k : dml_test_kids(id))
            read_all(k);
    }
};

#endif
