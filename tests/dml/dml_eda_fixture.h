/* dml_eda_fixture.h
 *     A job whose step "pcb" has its EDA record and the layer rows
 *     "comp_+_top", "l1" and "comp_+_bot", the two component layers marked
 *     read and named by the EDA's sides; attribute definitions can be added
 *     to the job's table. */
#ifndef JOX_TEST_DML_EDA_FIXTURE_H
#define JOX_TEST_DML_EDA_FIXTURE_H

#include "dml_atr_fixture.h"
#include "dml_lst_fixture.h"

class DmlEdaStep : public DmlAtrDefs<DmlLst>
{
protected:
    int pcb = NULL_DID, edaid = NULL_DID, ctop = NULL_DID, cbot = NULL_DID;
    dml_eda_struc *eda = nullptr;

    void SetUp() override
    {
        DmlLst::SetUp();
        pcb = add_stp("pcb", 1);
        add_lyrs({{"comp_+_top", DML_LYR_TYPE_COMP}, {"l1", DML_LYR_TYPE_SIGNAL}, {"comp_+_bot", DML_LYR_TYPE_COMP}});
        ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
        ASSERT_EQ(dml__eda_get_edaid(pcb, &edaid), E_OK);
        ASSERT_NE(edaid, NULL_DID);
        ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
        ctop = lyr_of(pcb, "comp_+_top");
        cbot = lyr_of(pcb, "comp_+_bot");
        dml_table[ctop].is_read = dml_table[cbot].is_read = 1;
    }

    dml_lyr_struc *lyr(int id) { return dml_table[id].ptr.lyr; }
};

#endif
