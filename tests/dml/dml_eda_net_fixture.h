/* dml_eda_net_fixture.h
 *     Net GND of an EDA on one layer, for the tests of a feature's EDA
 *     text: feature 0 a trace of the net, feature 1 the pad of toeprint "3"
 *     (on a given pin) of a top component; the point backs are rebuilt. */
#ifndef JOX_TEST_DML_EDA_NET_FIXTURE_H
#define JOX_TEST_DML_EDA_NET_FIXTURE_H

#include "dml.h"

#include <gtest/gtest.h>

inline void dml_eda_test_gnd_net(int edaid, int lyrid, int comp_num, int pin_num)
{
    dml_eda_toep_struc *toep = nullptr;
    int toep_num = -1;
    ASSERT_EQ(dml__eda_add_toep(edaid, EDA_SIDE_TOP, COMP_FORCE_MODE_CAD, comp_num, &toep, &toep_num), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, "3", &toep->name_ix, &toep->hash), E_OK);
    toep->pin_num = pin_num;
    dml_eda_net_struc *net = nullptr;
    int net_num = -1, nl = -1;
    ASSERT_EQ(dml__eda_add_net(edaid, &net, &net_num), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, "GND", &net->name_ix, &net->hash), E_OK);
    ASSERT_EQ(dml__eda_add_lyr(edaid, lyrid, &nl), E_OK);
    const struct {
        int type, p1, p2, p3, nf;
    } subs[] = {{EDA_SUBNET_TRC, 0, 0, 0, 0}, {EDA_SUBNET_TOEP, comp_num, EDA_SIDE_TOP, toep_num, 1}};
    for (const auto &s : subs) {
        dml_eda_subnet_struc *sub = nullptr;
        int sn = -1;
        ASSERT_EQ(dml__eda_add_subnet(edaid, net_num, &sub, &sn), E_OK);
        sub->type = s.type;
        sub->p1 = s.p1, sub->p2 = s.p2, sub->p3 = s.p3;
        dml_eda_fid_struc *fid = nullptr;
        ASSERT_EQ(dml__eda_add_subnet_fid(edaid, net_num, sn, &fid, nullptr), E_OK);
        *fid = {nl, s.nf, EDA_FTYPE_CPR};
        if (s.type == EDA_SUBNET_TOEP) {
            dml_eda_comp_struc *comp = nullptr;
            ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, comp_num, &comp), E_OK);
            comp->toeprints[toep_num].net_num = net_num;
            comp->toeprints[toep_num].subnet_num = sn;
        }
    }
    ASSERT_EQ(dml__eda_add_point_back(edaid), E_OK);
}

#endif
