/* dml_ftravel_fixture.h
 *     Layers for the traversal tests: the steps of dml_stp_fixture.h with
 *     helpers that add pads, lines, arcs and surfaces to a layer, and a
 *     routine that records what the traversal hands it. */
#ifndef JOX_TEST_DML_FTRAVEL_FIXTURE_H
#define JOX_TEST_DML_FTRAVEL_FIXTURE_H

#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_records.h"
#include "dml_stp_fixture.h"

#include <cstring>
#include <vector>

/* One thing handed to the recording routine. */
struct ftr_seen {
    int type;
    int x, y, xe, ye; /* pad position or line ends, in the handed record */
    int ind;
    int lyrid;
    int negative; /* the record's polarity bit */
    bool has_trans;
    mat_trans_struc trans;
    const dml_f_struc *ptr;
    void *data;
};

struct ftr_rec {
    std::vector<ftr_seen> seen;
    int fail_at = -1; /* the call (1 the first) that fails with 777 */
};

inline int ftr_record(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    ftr_rec *r = (ftr_rec *)user_data;
    ftr_seen s;
    std::memset(&s, 0, sizeof(s));
    s.type = F_TYPE(f);
    if (s.type == DML_F_TYPE_PAD) {
        s.x = f->f.pad.x;
        s.y = f->f.pad.y;
    } else if (s.type == DML_F_TYPE_LINE) {
        s.x = f->f.line.xs;
        s.y = f->f.line.ys;
        s.xe = f->f.line.xe;
        s.ye = f->f.line.ye;
    }
    s.ind = f->ind;
    s.lyrid = lyrid;
    s.negative = F_POLARITY(f);
    s.has_trans = trans != nullptr;
    if (trans)
        s.trans = *trans;
    s.ptr = f;
    r->seen.push_back(s);
    return (int)r->seen.size() == r->fail_at ? 777 : E_OK;
}

class DmlFtravel : public DmlAtrDefs<DmlStp>
{
protected:
    int top = NULL_DID, ptop = NULL_DID, sym = NULL_DID;

    void SetUp() override
    {
        DmlAtrDefs<DmlStp>::SetUp();
        top = pcb_lyrs[0];
        ptop = panel_lyrs[0];
        sym = sym1_lyr;
    }

    int add(int lyrid, dml_f_struc f)
    {
        int ind = -1;
        EXPECT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
        return ind;
    }

    /* A square surface of the given side with its lower-left corner at (x, y). */
    int add_square_surface(int lyrid, int x, int y, int side, int negative = 0)
    {
        mat_point_struc pts[4] = {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
        dml_f_struc f;
        EXPECT_EQ(dml__f_surface_from_cont(&f, pts, 4), E_OK);
        F_SET_POLARITY(&f, negative);
        int ind = -1;
        EXPECT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
        return ind;
    }

    dml_ftravel_struc settings(ftr_rec *r)
    {
        dml_ftravel_struc ft;
        std::memset(&ft, 0, sizeof(ft));
        ft.cb = ftr_record;
        ft.user_data = r;
        return ft;
    }

    const dml_f_struc *stored(int lyrid, int i) { return DML_LYR_F(dml_table[lyrid].ptr.lyr) + i; }
};

#endif
