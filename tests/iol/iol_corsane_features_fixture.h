/* iol_corsane_features_fixture.h
 *     A job with a step "pcb", its layer "top", the font "standard" and
 *     attribute definitions made on demand, for the features-file tests. */
#ifndef JOX_TESTS_IOL_CORSANE_FEATURES_FIXTURE_H
#define JOX_TESTS_IOL_CORSANE_FEATURES_FIXTURE_H

#include "dml.h"
#include "iol_job_fixture.h"

#include <cstring>

namespace iol_test
{

// Test fixture that gives each test a step "pcb" with a layer "top" and a font "standard", all
// made in the job set up by the base class.
class features_job : public iol_job
{
protected:
    int pcb = NULL_DID, top = NULL_DID, fnt = NULL_DID;
    std::string path;

    // ASSERT_EQ returns from SetUp on failure, and the layer is made only after "pcb" exists
    // because it is created under that step.
    void SetUp() override
    {
        iol_job::SetUp();
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_STP, "pcb", job, 0, &pcb), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top", pcb, 0, &top), E_OK);
        ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
        ((dml_fnt_struc *)ENT_PTR(fnt).any)->fnt_xsize = 1016000;
        ((dml_fnt_struc *)ENT_PTR(fnt).any)->fnt_ysize = 1016000;
        path = (dir / "features").string();
    }

    dml_lyr_struc *lyr() { return dml_table[top].ptr.lyr; }
    int num_f() { return lyr()->num_f; }
    // Points straight into the layer's feature array without a bounds check; a later read or clear
    // can make the pointer stale.
    dml_f_struc *f(int i) { return DML_LYR_F(lyr()) + i; }

    // Each call overwrites the same file, then reads it into "top" and returns the reader's status
    // unchanged.
    int read(const std::string &text)
    {
        write_file(path, text);
        return iol__corsane_read_features(path.c_str(), top);
    }

    // Appends one zeroed definition to the job's attribute table and returns its index, which
    // files use as the attribute number; tests call dml__fatr_lyr_refresh afterwards.
    int add_def(const char *name, int type)
    {
        dml_atr_struc *a = (dml_atr_struc *)ENT_PTR(atrid).any;
        a->elem = (dml_atr_elem *)GEN_REALLOC(a->elem, (a->num_elem + 1) * (int)sizeof(dml_atr_elem));
        dml_atr_elem &e = a->elem[a->num_elem];
        std::memset(&e, 0, sizeof e);
        e.type = type;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        std::snprintf(e.prompt, sizeof e.prompt, "%s", name);
        e.ent_mask = 0xffffffffu;
        switch (type) {
        case DML_ATR_TYPE_TXT:
            e.u.t.def = GEN_STRDUP("");
            e.u.t.min_len = 0;
            e.u.t.max_len = 100;
            break;
        // Three options give valid option numbers 0 to 2, so a value such as 9 is out of range.
        case DML_ATR_TYPE_OPT: {
            const char *opts[] = {"low", "mid", "high"};
            e.u.o.num_opts = 3;
            e.u.o.opts = (char **)GEN_CALLOC(3, sizeof(char *));
            e.u.o.del = (int32_t *)GEN_CALLOC(3, sizeof(int32_t));
            for (int k = 0; k < 3; k++)
                e.u.o.opts[k] = GEN_STRDUP(opts[k]);
            break;
        }
        case DML_ATR_TYPE_INT:
            e.u.i.min_val = -1000;
            e.u.i.max_val = 1000;
            break;
        case DML_ATR_TYPE_FLT:
            e.u.f.min_val = -1000;
            e.u.f.max_val = 1000;
            break;
        default:
            break;
        }
        return a->num_elem++;
    }

    /* The values of feature i, attribute by attribute. */
    dml_fatr_struc values(int i)
    {
        // Starts at zero so a failed get still yields an empty set.
        dml_fatr_struc v;
        v.num_val = 0;
        EXPECT_EQ(dml__fatr_get_f(top, -1, i, &v), E_OK);
        return v;
    }
};

} // namespace iol_test

#endif
