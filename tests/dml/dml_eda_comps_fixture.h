/* dml_eda_comps_fixture.h
 *     The EDA step of dml_eda_fixture.h with helpers that add packages of a
 *     rectangular body and round pins, and components of such a package
 *     with one toeprint per pin, as the EDA readers do. */
#ifndef JOX_TEST_DML_EDA_COMPS_FIXTURE_H
#define JOX_TEST_DML_EDA_COMPS_FIXTURE_H

#include "dml_eda_fixture.h"

#include <vector>

struct eda_test_pin {
    int x, y, r;
    const char *name = "1";
};

class DmlEdaComps : public DmlEdaStep
{
protected:
    /* A package with a rectangular body and round pins; its number. */
    int add_pkg(const char *name, mat_limits_struc body, const std::vector<eda_test_pin> &pins)
    {
        dml_eda_pkg_struc *pkg = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &pkg, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &pkg->name_ix, &pkg->hash), E_OK);
        pkg->outline.type = MAT_SHAPE_RECT;
        pkg->outline.s.rect = {{body.x_min, body.y_min}, body.x_max - body.x_min, body.y_max - body.y_min};
        for (const eda_test_pin &p : pins) {
            dml_eda_pin_struc *pin = nullptr;
            EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
            EXPECT_EQ(dml__eda_add_name(edaid, p.name, &pin->name_ix, &pin->hash), E_OK);
            pin->x = p.x;
            pin->y = p.y;
            pin->shape.type = MAT_SHAPE_CIRCLE;
            pin->shape.s.circle = {{p.x, p.y}, p.r};
        }
        EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        return num;
    }

    dml_eda_pkg_struc *pkg(int num) { return &DML_EDA_REC(edaid)->pkgs[num]; }

    /* A component of a package on a side's CAD layer, one toeprint per pin;
     * its number. */
    int add_comp(int side, const char *name, int pkg_num, int x = 0, int y = 0, double rot = 0, int mirror = 0)
    {
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        comp->pkg_num = pkg_num;
        comp->x = x;
        comp->y = y;
        comp->rotation = rot;
        comp->flags = mirror ? EDA_COMP_MIRROR : 0;
        for (int k = 0; k < pkg(pkg_num)->num_pins; k++) {
            dml_eda_toep_struc *toep = nullptr;
            EXPECT_EQ(dml__eda_add_toep(edaid, side, COMP_FORCE_MODE_CAD, num, &toep, nullptr), E_OK);
            EXPECT_EQ(dml__eda_toep_from_pin(edaid, pkg_num, k, comp_of(side, num), toep), E_OK);
        }
        return num;
    }

    dml_eda_comp_struc *comp_of(int side, int num, int mode = COMP_FORCE_MODE_CAD)
    {
        dml_eda_comp_struc *c = nullptr;
        EXPECT_EQ(dml__eda_get_comp_mode(edaid, side, mode, num, &c), E_OK);
        return c;
    }
};

#endif
