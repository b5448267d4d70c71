/* dml_eda_test.cpp
 *     The EDA record of a step: sides named by the matrix's component rows,
 *     the layer of a side by force mode, the name pool, and components added,
 *     found, deleted and copied. */
#include "dml_eda_fixture.h"
#include "dml_f_records.h"
#include "dml_test_util.h"

#include <string>

// EDA fixture with helpers that build partner layers and components by hand, and read back
// component numbers, names and side layers.
class DmlEda : public DmlEdaStep
{
protected:

    /* A partner layer of the top side, as the parts-library copy makes one. */
    int add_partner()
    {
        int rlq = NULL_DID;
        // The temporary layer is made a top-side component layer and linked from ctop, so ctop and
        // rlq form a CAD/partner pair.
        EXPECT_EQ(dml__data_tmp_lyr_create(pcb, &rlq), E_OK);
        lyr(rlq)->type = CMP;
        lyr(rlq)->lyr_comp = LYR_COMP_TOP;
        lyr(ctop)->rlq_lyrid = rlq;
        return rlq;
    }

    /* Component name on a side: a body pad and one pad per toeprint, each
     * toeprint on a subnet of its own of net 0. */
    int add_comp(int side, const char *name, int num_toeps)
    {
        int lyrid = side == EDA_SIDE_TOP ? ctop : cbot;
        dml_eda_comp_struc *comp = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &comp, &num), E_OK);
        if (!comp)
            return -1;
        EXPECT_EQ(dml__eda_add_name(edaid, name, &comp->name_ix, &comp->hash), E_OK);
        // The first call makes room through dml__eda_array_grow and sets one net. Every toeprint
        // added afterwards hangs a subnet off that net 0.
        if (eda->num_nets == 0) {
            EXPECT_EQ(dml__eda_array_grow((void **)&eda->nets, &eda->num_nets, &eda->alloc_nets,
                                          (int)sizeof(dml_eda_net_struc), 1000),
                      E_OK);
            eda->num_nets = 1;
        }
        dml_eda_net_struc *net = &eda->nets[0];
        int save = lyr(lyrid)->lyr_comp;
        lyr(lyrid)->lyr_comp = LYR_COMP_NONE;
        // k runs from 0 to num_toeps: k 0 is the body pad and each later k is a toeprint pad. For
        // component 1 with 2 toeprints, the pads are at (1000, 0), (1000, 100) and (1000, 200).
        for (int k = 0; k <= num_toeps; k++) {
            dml_f_struc f = ftr_pad(1000 * num, 100 * k, 500);
            EXPECT_EQ(dml__eda_set_f_comp_num(&f, num), E_OK);
            int ind = -1;
            EXPECT_EQ(dml__f_add_raw(lyrid, &f, &ind), E_OK);
            if (k == 0)
                comp->nf = ind;
            // The pads are added one after another, so nf is the body pad and last_nf the last
            // toeprint pad; toeprint t is feature nf + 1 + t.
            comp->last_nf = ind;
        }
        lyr(lyrid)->lyr_comp = save;
        comp->toeprints = (dml_eda_toep_struc *)GEN_CALLOC(num_toeps, sizeof(dml_eda_toep_struc));
        comp->num_toeprints = comp->alloc_toeprints = num_toeps;
        for (int t = 0; t < num_toeps; t++) {
            // The array grows to hold one more subnet, which is written at num_subnets before the
            // count goes up.
            EXPECT_EQ(dml__eda_array_grow((void **)&net->subnets, &net->num_subnets, &net->alloc_subnets,
                                          (int)sizeof(dml_eda_subnet_struc), 1),
                      E_OK);
            dml_eda_subnet_struc *sub = &net->subnets[net->num_subnets];
            *sub = {EDA_SUBNET_TOEP, num, side, t, nullptr, 0, 0};
            comp->toeprints[t].net_num = 0;
            comp->toeprints[t].subnet_num = net->num_subnets++;
            comp->toeprints[t].nf = comp->nf + 1 + t;
        }
        return num;
    }

    int f_comp_num(int lyrid, int nf)
    {
        // -2 is distinct from -1, so an unwritten output shows.
        int c = -2;
        EXPECT_EQ(dml__eda_get_f_comp_num(lyrid, nf, &c), E_OK) << nf;
        return c;
    }

    std::string comp_name(int id, int side, int force_mode, int comp_num)
    {
        // The buffer starts as "x", so a call that writes nothing shows up in the comparison.
        char name[LEN_NAME + 1] = "x";
        EXPECT_EQ(dml__eda_get_comp_name_mode(id, side, force_mode, comp_num, name, LEN_NAME), E_OK);
        return name;
    }

    int layer_of(int side, int force_mode)
    {
        int l = -2;
        EXPECT_EQ(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &l), E_OK);
        return l;
    }
};

TEST_F(DmlEda, matrix_rows_name_the_sides_of_a_new_eda)
{
    EXPECT_EQ(eda->side[EDA_SIDE_TOP].lyrid, ctop);
    EXPECT_EQ(eda->side[EDA_SIDE_BOT].lyrid, cbot);
    EXPECT_EQ(eda->comp_mode, 1);
    EXPECT_EQ(eda->net_attr_lyrid, NULL_DID);
    EXPECT_EQ(dml_table[edaid].is_read, 1);
    EXPECT_EQ(dml_table[edaid].parent, pcb);
    int mode = -1, ok = 0, rlq = -2;
    EXPECT_EQ(dml__eda_get_lyr_force_mode(edaid, cbot, &mode), E_OK);
    EXPECT_EQ(mode, COMP_FORCE_MODE_CAD);
    EXPECT_EQ(dml__eda_is_side_comp_lyr(edaid, EDA_SIDE_BOT, cbot, &ok), E_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(dml__eda_is_side_comp_lyr(edaid, EDA_SIDE_TOP, cbot, &ok), E_OK);
    EXPECT_FALSE(ok);
    EXPECT_EQ(dml__eda_get_rlq_lyr(ctop, &rlq), E_OK);
    EXPECT_EQ(rlq, NULL_DID);
    /* without partners force mode 0 gives the CAD layer, 2 none */
    EXPECT_EQ(layer_of(EDA_SIDE_TOP, 0), ctop);
    EXPECT_EQ(layer_of(EDA_SIDE_TOP, COMP_FORCE_MODE_RLQ), NULL_DID);
    /* running the matrix again keeps the one EDA */
    ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
    int again = NULL_DID;
    EXPECT_EQ(dml__eda_get_edaid(pcb, &again), E_OK);
    EXPECT_EQ(again, edaid);
}

TEST_F(DmlEda, a_side_without_cad_layer)
{
    ASSERT_EQ(dml__eda_set_comp_lyr(edaid, EDA_SIDE_BOT, NULL_DID), E_OK);
    for (int force_mode : {0, COMP_FORCE_MODE_CAD, COMP_FORCE_MODE_RLQ}) {
        SCOPED_TRACE(force_mode);
        EXPECT_EQ(layer_of(EDA_SIDE_BOT, force_mode), NULL_DID);
        int num = -1;
        EXPECT_EQ(dml__eda_get_num_comps_mode(edaid, EDA_SIDE_BOT, force_mode, 1, &num), E_OK);
        EXPECT_EQ(num, 0);
        EXPECT_EQ(comp_name(edaid, EDA_SIDE_BOT, force_mode, 0), "?????");
        int found = 7;
        EXPECT_EQ(dml__eda_find_comp_lyr(edaid, EDA_SIDE_BOT, force_mode, "U1", &found), E_OK);
        EXPECT_EQ(found, -1);
    }
    int ok = 1;
    EXPECT_EQ(dml__eda_is_side_comp_lyr(edaid, EDA_SIDE_BOT, cbot, &ok), E_OK);
    EXPECT_FALSE(ok);
    /* the id of no EDA and a side other than 0 or 1 give the same name */
    EXPECT_EQ(comp_name(pcb, EDA_SIDE_TOP, 0, 0), "?????");
    EXPECT_EQ(comp_name(edaid, 2, 0, 0), "?????");
    int lyrid = -2;
    EXPECT_EQ(dml__eda_get_comp_lyr(NULL_DID, EDA_SIDE_TOP, &lyrid), E_OK);
    EXPECT_EQ(lyrid, NULL_DID);

    // stderr is captured, so the refusal message can be checked for the text of the failed
    // condition.
    testing::internal::CaptureStderr();
    dml_eda_comp_struc *comp = nullptr;
    // With no partner, adding in RLQ mode is refused; comp stays null and the bottom layer gains
    // no component.
    EXPECT_EQ(dml__eda_add_comp(edaid, EDA_SIDE_BOT, COMP_FORCE_MODE_RLQ, &comp, nullptr), DML_EDA_STATUS_ARG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(force_mode != COMP_FORCE_MODE_RLQ)"), std::string::npos) << err;
    EXPECT_EQ(comp, nullptr);
    EXPECT_EQ(lyr(cbot)->num_comps, 0);
}

TEST_F(DmlEda, force_mode_0_follows_comp_mode)
{
    int rlq = add_partner();
    // With force mode 0, comp_mode chooses: 1 gives the partner and 0 the CAD layer. The explicit
    // force modes ignore comp_mode.
    struct {
        int comp_mode, force_mode, want;
    } cases[] = {
        {1, 0, rlq}, {0, 0, ctop}, {1, COMP_FORCE_MODE_CAD, ctop}, {0, COMP_FORCE_MODE_RLQ, rlq},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.comp_mode << "/" << c.force_mode);
        eda->comp_mode = c.comp_mode;
        EXPECT_EQ(layer_of(EDA_SIDE_TOP, c.force_mode), c.want);
    }
    // A comp_mode of 2 is refused with force mode 0, and a force mode of 3 is refused on its own.
    eda->comp_mode = 2;
    int l = -2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__eda_get_comp_lyr_mode(edaid, EDA_SIDE_TOP, 0, &l), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_get_comp_lyr_mode(edaid, EDA_SIDE_TOP, 3, &l), DML_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    eda->comp_mode = 1;

    /* the two lookups between the pair, and the partner's force mode */
    int cad = -2, back = -2, mode = -1;
    EXPECT_EQ(dml__eda_get_cad_lyr(rlq, &cad), E_OK);
    EXPECT_EQ(cad, ctop);
    EXPECT_EQ(dml__eda_get_rlq_lyr(ctop, &back), E_OK);
    EXPECT_EQ(back, rlq);
    // ctop is not a partner, so asking for its CAD layer gives NULL_DID.
    EXPECT_EQ(dml__eda_get_cad_lyr(ctop, &cad), E_OK);
    EXPECT_EQ(cad, NULL_DID);
    EXPECT_EQ(dml__eda_get_lyr_force_mode(edaid, rlq, &mode), E_OK);
    EXPECT_EQ(mode, COMP_FORCE_MODE_RLQ);

    /* components of the partner are its own */
    dml_eda_comp_struc *comp = nullptr;
    ASSERT_EQ(dml__eda_add_comp_dflt(edaid, EDA_SIDE_TOP, &comp, nullptr), E_OK);
    EXPECT_EQ(lyr(rlq)->num_comps, 1);
    EXPECT_EQ(lyr(ctop)->num_comps, 0);
    EXPECT_EQ(comp->props.kind, EDA_PROPS_COMP);

    /* a changed partner marks its CAD layer changed */
    dml_table[ctop].change->flags = 0;
    dml_table[ctop].change->changed = 0;
    EXPECT_EQ(dml__eda_mark_cad_lyr(rlq), E_OK);
    EXPECT_NE(dml_table[ctop].change->flags, 0);
}

TEST_F(DmlEda, name_pool)
{
    int ix1 = -1, ix2 = -1, h1 = 0, h2 = 0, empty = -1, none = -1;
    ASSERT_EQ(dml__eda_add_name(edaid, "U1", &ix1, &h1), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, "U1", &ix2, &h2), E_OK);
    // Adding the same name twice gives two separate indices.
    EXPECT_NE(ix1, ix2);
    EXPECT_GT(ix1, 0);
    // The hash of "U1" equals 'u' + '1', so the hash adds the characters with 'U' taken in lower
    // case.
    EXPECT_EQ(h1, 'u' + '1');
    EXPECT_EQ(h2, h1);
    EXPECT_STREQ(EDA_NAME(eda, ix1), "U1");
    EXPECT_STREQ(EDA_NAME(eda, ix2), "U1");
    ASSERT_EQ(dml__eda_add_name(edaid, "", &empty, nullptr), E_OK);
    ASSERT_EQ(dml__eda_add_name(edaid, nullptr, &none, nullptr), E_OK);
    // An empty name and a null name both give index 0, which reads as "".
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(none, 0);
    EXPECT_STREQ(EDA_NAME(eda, 0), "");
    // Index -1 and index line_len are outside the pool and read as null.
    EXPECT_EQ(EDA_NAME(eda, -1), nullptr);
    EXPECT_EQ(EDA_NAME(eda, eda->names.line_len), nullptr);
    /* growing the pool past its first 1000 characters keeps the names */
    std::string big(1500, 'a');
    int ix3 = -1;
    ASSERT_EQ(dml__eda_add_name(edaid, big.c_str(), &ix3, nullptr), E_OK);
    EXPECT_EQ(EDA_NAME(eda, ix3), big);
    EXPECT_STREQ(EDA_NAME(eda, ix1), "U1");
}

TEST_F(DmlEda, components_found_by_name)
{
    add_comp(EDA_SIDE_TOP, "U1", 0);
    add_comp(EDA_SIDE_TOP, "r7", 0);
    struct {
        const char *name;
        int want;
    } cases[] = {{"U1", 0}, {"u1", 0}, {"R7", 1}, {"U2", -1}, {"", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int found = 9;
        EXPECT_EQ(dml__eda_find_comp(edaid, EDA_SIDE_TOP, c.name, &found), E_OK);
        EXPECT_EQ(found, c.want);
    }
    int found = 9;
    EXPECT_EQ(dml__eda_find_comp(edaid, EDA_SIDE_BOT, "U1", &found), E_OK);
    EXPECT_EQ(found, -1);
    EXPECT_EQ(comp_name(edaid, EDA_SIDE_TOP, 0, 1), "r7");
    EXPECT_EQ(comp_name(edaid, EDA_SIDE_TOP, 0, 2), "?????");
    char cut[3] = "";
    testing::internal::CaptureStderr();
    // A length of 1 cuts "r7" to "r"; any message is captured.
    EXPECT_EQ(dml__eda_get_comp_name(edaid, EDA_SIDE_TOP, 1, cut, 1), E_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(cut, "r");
}

TEST_F(DmlEda, deleting_the_middle_component_moves_the_last_into_its_place)
{
    add_comp(EDA_SIDE_TOP, "U1", 2);
    add_comp(EDA_SIDE_TOP, "U2", 2);
    add_comp(EDA_SIDE_TOP, "U3", 3);
    // A copy of U3 and U2's feature range and subnets are taken before the delete, to check
    // against afterwards.
    const dml_eda_comp_struc moved = lyr(ctop)->comps[2];
    const int del_first = lyr(ctop)->comps[1].nf, del_last = lyr(ctop)->comps[1].last_nf;
    const int del_subnets[2] = {lyr(ctop)->comps[1].toeprints[0].subnet_num, lyr(ctop)->comps[1].toeprints[1].subnet_num};

    ASSERT_EQ(dml__eda_delete_comp_dflt(edaid, EDA_SIDE_TOP, 1), E_OK);
    dml_lyr_struc *l = lyr(ctop);
    ASSERT_EQ(l->num_comps, 2);
    EXPECT_EQ(l->lyr_comp, LYR_COMP_TOP);
    for (int nf = del_first; nf <= del_last; nf++)
        EXPECT_TRUE(F_DELETE(DML_LYR_F(l) + nf)) << nf;
    for (int s : del_subnets)
        EXPECT_EQ(eda->nets[0].subnets[s].type, EDA_SUBNET_VIA) << s;

    const dml_eda_comp_struc *c = &l->comps[1];
    EXPECT_STREQ(EDA_NAME(eda, c->name_ix), "U3");
    EXPECT_EQ(c->comp_num, 1);
    EXPECT_EQ(c->nf, moved.nf);
    EXPECT_EQ(c->last_nf, moved.last_nf);
    ASSERT_EQ(c->num_toeprints, 3);
    for (int nf = c->nf; nf <= c->last_nf; nf++) {
        EXPECT_FALSE(F_DELETE(DML_LYR_F(l) + nf)) << nf;
        // U3 keeps its features but now sits in slot 1 with component number 1. Its features and
        // subnets (p1) carry the new number.
        EXPECT_EQ(f_comp_num(ctop, nf), 1) << nf;
    }
    for (int t = 0; t < 3; t++) {
        const dml_eda_subnet_struc *sub = &eda->nets[0].subnets[c->toeprints[t].subnet_num];
        EXPECT_EQ(sub->type, EDA_SUBNET_TOEP) << t;
        EXPECT_EQ(sub->p1, 1) << t;
        EXPECT_EQ(sub->p2, EDA_SIDE_TOP) << t;
        EXPECT_EQ(sub->p3, t) << t;
    }
    /* the first one is untouched */
    EXPECT_STREQ(EDA_NAME(eda, l->comps[0].name_ix), "U1");
    EXPECT_EQ(f_comp_num(ctop, l->comps[0].nf), 0);
    EXPECT_EQ(eda->nets[0].subnets[l->comps[0].toeprints[0].subnet_num].type, EDA_SUBNET_TOEP);

    /* deleting the last one only shrinks the array */
    ASSERT_EQ(dml__eda_delete_comp_dflt(edaid, EDA_SIDE_TOP, 1), E_OK);
    EXPECT_EQ(lyr(ctop)->num_comps, 1);
    EXPECT_STREQ(EDA_NAME(eda, lyr(ctop)->comps[0].name_ix), "U1");
}

/* A refused delete leaves every feature of the layer alive. */
TEST_F(DmlEda, delete_checks_side_number_and_layer_before_deleting_features)
{
    add_comp(EDA_SIDE_TOP, "U1", 1);
    add_comp(EDA_SIDE_TOP, "U2", 1);
    struct {
        const char *id;
        int side, comp_num, lyr_comp;
    } cases[] = {
        {"side 2", 2, 0, LYR_COMP_TOP},
        {"number past the end", EDA_SIDE_TOP, 2, LYR_COMP_TOP},
        {"negative number", EDA_SIDE_TOP, -1, LYR_COMP_TOP},
        {"layer without a side", EDA_SIDE_TOP, 0, LYR_COMP_NONE},
        {"side without layer", EDA_SIDE_BOT, 0, LYR_COMP_TOP},
    };
    // The bottom side loses its layer, for the "side without layer" case.
    ASSERT_EQ(dml__eda_set_comp_lyr(edaid, EDA_SIDE_BOT, NULL_DID), E_OK);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        lyr(ctop)->lyr_comp = c.lyr_comp;
        testing::internal::CaptureStderr();
        EXPECT_EQ(dml__eda_delete_comp(edaid, c.side, 0, c.comp_num), DML_EDA_STATUS_ARG);
        testing::internal::GetCapturedStderr();
        // Every refused case must leave both components and all features in place.
        EXPECT_EQ(lyr(ctop)->num_comps, 2);
        for (int nf = 0; nf < lyr(ctop)->num_f; nf++)
            EXPECT_FALSE(F_DELETE(DML_LYR_F(lyr(ctop)) + nf)) << nf;
    }
    lyr(ctop)->lyr_comp = LYR_COMP_TOP;
}

TEST_F(DmlEda, component_number_of_a_feature)
{
    add_comp(EDA_SIDE_TOP, "U1", 1);
    add_comp(EDA_SIDE_TOP, "U2", 1);
    // U1 holds features 0 and 1 and U2 holds features 2 and 3, so feature 3 belongs to component
    // 1.
    EXPECT_EQ(f_comp_num(ctop, 3), 1);
    dml_f_struc line = ftr_line(0, 0, 10, 10, 100);
    int save = lyr(ctop)->lyr_comp, ind = -1;
    lyr(ctop)->lyr_comp = LYR_COMP_NONE;
    ASSERT_EQ(dml__f_add_raw(ctop, &line, &ind), E_OK);
    lyr(ctop)->lyr_comp = save;
    int c = 0;
    testing::internal::CaptureStderr();
    // A line carries no component number and gives an EDA error. An index past the end and feature
    // 0 of l1 give feature errors.
    EXPECT_EQ(dml__eda_get_f_comp_num(ctop, ind, &c), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_get_f_comp_num(ctop, ind + 1, &c), DML_F_STATUS_ARG);
    EXPECT_EQ(dml__eda_get_f_comp_num(lyr_of(pcb, "l1"), 0, &c), DML_F_STATUS_ARG);
    EXPECT_EQ(dml__eda_set_f_comp_num(&line, 1), DML_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    /* moving a pad keeps its number */
    dml_f_struc pad = ftr_pad(0, 0, 100);
    ASSERT_EQ(dml__eda_set_f_comp_num(&pad, 42), E_OK);
    // The pad is moved after its number is set; the number 42 survives the add.
    pad.f.pad = {5, 6};
    ASSERT_EQ(dml__f_add_raw(ctop, &pad, &ind), E_OK);
    EXPECT_EQ(f_comp_num(ctop, ind), 42);
}

TEST_F(DmlEda, copying_a_component)
{
    add_comp(EDA_SIDE_TOP, "U1", 2);
    dml_eda_comp_struc *s = &lyr(ctop)->comps[0];
    // The source gets one property "10k", a toeprint property, and one BOM part with two mount
    // entries, so the copy has nested blocks to duplicate.
    s->props.p = (dml_eda_prop_struc *)GEN_CALLOC(1, sizeof(dml_eda_prop_struc));
    s->props.num = s->props.alloc = 1;
    s->props.p[0].text_value = GEN_STRDUP("10k");
    s->toeprints[0].props.kind = EDA_PROPS_TOEP;
    s->toeprints[0].props.p = (dml_eda_prop_struc *)GEN_CALLOC(1, sizeof(dml_eda_prop_struc));
    s->toeprints[0].props.num = s->toeprints[0].props.alloc = 1;
    s->ext.cp = (dml_eda_cp_struc *)GEN_CALLOC(1, sizeof(dml_eda_cp_struc));
    s->ext.num_cp = s->ext.alloc_cp = 1;
    s->ext.cp[0].mp = (dml_eda_mp_struc *)GEN_CALLOC(2, sizeof(dml_eda_mp_struc));
    s->ext.cp[0].num_mp = s->ext.cp[0].alloc_mp = 2;

    dml_eda_comp_struc d;
    std::memset(&d, 0, sizeof(d));
    // With both flags 1, the copy gets its own toeprint array with toeprint properties dropped and
    // nets reset (EDA_NET_NONE, subnet -1). Properties and BOM data are duplicated into new
    // blocks, and the source's nets stay as they were.
    ASSERT_EQ(dml__eda_copy_comp(s, &d, 1, 1), E_OK);
    EXPECT_EQ(d.num_toeprints, 2);
    EXPECT_NE(d.toeprints, s->toeprints);
    EXPECT_EQ(d.toeprints[0].props.num, 0);
    EXPECT_EQ(d.toeprints[0].props.p, nullptr);
    EXPECT_EQ(d.toeprints[0].net_num, EDA_NET_NONE);
    EXPECT_EQ(d.toeprints[1].subnet_num, -1);
    ASSERT_EQ(d.props.num, 1);
    EXPECT_STREQ(d.props.p[0].text_value, "10k");
    EXPECT_NE(d.props.p[0].text_value, s->props.p[0].text_value);
    ASSERT_EQ(d.ext.num_cp, 1);
    EXPECT_NE(d.ext.cp, s->ext.cp);
    EXPECT_EQ(d.ext.cp[0].num_mp, 2);
    EXPECT_EQ(s->toeprints[0].net_num, 0);

    /* the keeping form: number and features stay, toeprints lose theirs */
    d.comp_num = 5;
    d.nf = 40;
    d.last_nf = 44;
    ASSERT_EQ(dml__eda_copy_comp_keep(s, &d, 0, 0), E_OK);
    EXPECT_EQ(d.comp_num, 5);
    EXPECT_EQ(d.nf, 40);
    EXPECT_EQ(d.last_nf, 44);
    EXPECT_EQ(d.toeprints[1].nf, 0);
    EXPECT_EQ(d.toeprints[1].net_num, 0);
    EXPECT_EQ(d.props.num, 1) << "the destination keeps its own properties";
    EXPECT_EQ(dml__eda_free_comp_data(&d), E_OK);

    /* a second BOM part is refused */
    s->ext.num_cp = 2;
    std::memset(&d, 0, sizeof(d));
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__eda_copy_comp(s, &d, 0, 0), DML_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    s->ext.num_cp = 1;
    EXPECT_EQ(dml__eda_free_comp_data(&d), E_OK);
}

/* Copying components over a layer that holds some releases them first, so
 * that copying again leaves the same blocks in use. */
TEST_F(DmlEda, copying_a_component_layer_over_one_with_components)
{
    add_comp(EDA_SIDE_TOP, "U1", 2);
    add_comp(EDA_SIDE_TOP, "U2", 1);
    for (const char *name : {"R1", "R2", "R3"})
        add_comp(EDA_SIDE_BOT, name, 1);
    // Top's two components replace bottom's three; bottom's toeprints are new blocks but keep
    // their net.
    ASSERT_EQ(dml__eda_copy_comp_lyr(ctop, cbot), E_OK);
    ASSERT_EQ(lyr(cbot)->num_comps, 2);
    EXPECT_STREQ(EDA_NAME(eda, lyr(cbot)->comps[1].name_ix), "U2");
    EXPECT_NE(lyr(cbot)->comps[0].toeprints, lyr(ctop)->comps[0].toeprints);
    EXPECT_EQ(lyr(cbot)->comps[0].toeprints[1].net_num, 0) << "nets are kept";
    gen_mem_info_struc before, after;
    ASSERT_EQ(gen__mem_get_info(&before), E_OK);
    ASSERT_EQ(dml__eda_copy_comp_lyr(ctop, cbot), E_OK);
    ASSERT_EQ(gen__mem_get_info(&after), E_OK);
    // The second copy over an already copied layer leaves the number of live blocks unchanged, so
    // the earlier components were released.
    EXPECT_EQ(after.alloc_num, before.alloc_num);
    EXPECT_EQ(lyr(cbot)->num_comps, 2);
    /* a layer onto itself is left as it is */
    ASSERT_EQ(dml__eda_copy_comp_lyr(ctop, ctop), E_OK);
    EXPECT_EQ(lyr(ctop)->num_comps, 2);
    testing::internal::CaptureStderr();
    // l1 is not a component layer, so it is refused as a destination.
    EXPECT_EQ(dml__eda_copy_comp_lyr(ctop, lyr_of(pcb, "l1")), DML_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
}

TEST_F(DmlEda, records_come_and_go_with_the_entity)
{
    /* the check of a record that was never created passes */
    ASSERT_EQ(dml__eda_free(edaid), E_OK);
    dml_eda_struc *none = eda;
    EXPECT_EQ(dml__eda_get_eda_ptr(edaid, &none), E_OK);
    EXPECT_EQ(none, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(dml__eda_get_eda(edaid, &none), DML_EDA_STATUS_ARG);
    EXPECT_EQ(dml__eda_get_eda(pcb, &none), DML_EDA_STATUS_ARG);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dml__eda_check(edaid), E_OK);
    // A record created again has no side layers and comp_mode 1 until a layer is set.
    ASSERT_EQ(dml__eda_create(edaid), E_OK);
    ASSERT_EQ(dml__eda_get_eda(edaid, &eda), E_OK);
    EXPECT_EQ(eda->side[EDA_SIDE_TOP].lyrid, NULL_DID);
    EXPECT_EQ(eda->comp_mode, 1);
    ASSERT_EQ(dml__eda_set_comp_lyr(edaid, EDA_SIDE_TOP, ctop), E_OK);
    EXPECT_EQ(dml__eda_check(edaid), E_OK);
    /* a new step column gets an EDA of its own naming its own layers */
    int pnl = add_stp("pnl", 2), other = NULL_DID;
    EXPECT_EQ(dml__eda_get_edaid(pnl, &other), E_OK);
    ASSERT_NE(other, NULL_DID);
    EXPECT_NE(other, edaid);
    dml_eda_struc *pnl_eda = nullptr;
    ASSERT_EQ(dml__eda_get_eda(other, &pnl_eda), E_OK);
    // The new step's EDA names that step's own "comp_+_bot" layer for its bottom side.
    EXPECT_EQ(pnl_eda->side[EDA_SIDE_BOT].lyrid, lyr_of(pnl, "comp_+_bot"));
    /* a symbol has no EDA data */
    int sym = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_SYM, "s1", job, 0, &sym), E_OK);
    EXPECT_EQ(dml__eda_get_edaid(sym, &other), E_OK);
    EXPECT_EQ(other, NULL_DID);
}

/* Inverting the selection of a component layer, on the CAD layer and on a
 * partner found as the layer the EDA does not show: whole-component
 * features (code 1) turn, others keep their state (a line carries no
 * component number). */
TEST_F(DmlEda, selection_inverted_on_component_layers)
{
    add_comp(EDA_SIDE_TOP, "U1", 1);
    int rlq = add_partner();
    // comp_mode 0 makes ctop the shown layer, so rlq is the partner the EDA does not show.
    eda->comp_mode = 0;
    for (int id : {ctop, rlq}) {
        SCOPED_TRACE(id);
        dml_f_struc body = ftr_pad(0, 0, 100), line = ftr_line(0, 0, 10, 10, 100);
        ASSERT_EQ(dml__eda_set_f_comp_num(&body, 0), E_OK);
        // The body pad (component 0) and the line both get dcode 1; both must end up selected
        // after the inversion.
        F_SET_DCODE(&body, 1);
        F_SET_DCODE(&line, 1);
        int save = lyr(id)->lyr_comp, body_ind = -1, line_ind = -1;
        lyr(id)->lyr_comp = LYR_COMP_NONE;
        ASSERT_EQ(dml__f_add_raw(id, &body, &body_ind), E_OK);
        ASSERT_EQ(dml__f_add_raw(id, &line, &line_ind), E_OK);
        lyr(id)->lyr_comp = save;
        // The layer is marked as read before the selection is inverted.
        dml_table[id].is_read = 1;
        ASSERT_EQ(dml__f_select_invert(edaid, id, 1), E_OK);
        EXPECT_TRUE(F_SELECT(DML_LYR_F(lyr(id)) + body_ind));
        EXPECT_TRUE(F_SELECT(DML_LYR_F(lyr(id)) + line_ind));
    }
}
