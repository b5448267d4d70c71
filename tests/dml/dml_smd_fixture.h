/* dml_smd_fixture.h
 *     Layer "top" read through the tests' connectivity layer, in a job whose
 *     attribute table holds what a constructed symbol carries, and the
 *     constructed-pad list of the test (freed afterwards). */
#ifndef JOX_TEST_DML_SMD_FIXTURE_H
#define JOX_TEST_DML_SMD_FIXTURE_H

#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"
#include "dml_smd_fc_layer.h"

class DmlSmdLayer : public DmlAtrDefs<DmlF>
{
protected:
    smd_fc_scope *fc = nullptr;
    dml_f_struc *pads = nullptr;
    int num_pads = 0, alloc_pads = 0;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        add_bool(".out_break", 0);
        add_bool(".out_scale", 0);
        fc = new smd_fc_scope;
    }
    void TearDown() override
    {
        free_pads();
        delete fc;
        DmlAtrDefs<DmlF>::TearDown();
    }
    void free_pads()
    {
        if (pads)
            GEN_FREE(pads);
        pads = nullptr;
        num_pads = alloc_pads = 0;
    }
};

#endif
