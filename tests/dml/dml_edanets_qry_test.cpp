/* Clearance queries (cache, memo, fallbacks), largest clearances, setting
 * values, and the constraint store as a whole: freeing, copying into
 * another step, layer references. */
#include "dml_edanets_fixture.h"

#include <cstring>

// The five entries give each fallback level its own value, so every case shows which level
// answered: the pair on l1 (5 in slot 0), A alone (10), B alone (20), the typeless entry (7 in
// slot 0, 30 in slot 1) and the C/D pair on l2 only (40).
TEST_F(DmlEdaCns, queries_fall_back_from_the_pair_to_single_types_to_none)
{
    // Short local names for the two kinds that the case table uses.
    const int VIA2VIA = EDA_CLEARANCE_TYPE_VIA2VIA, VIA2TRACE = EDA_CLEARANCE_TYPE_VIA2TRACE;
    // Only slot 0 is set here, so slot 1 of this pair entry stays 0; the first case expects that 0
    // back, not a fallback value.
    add({"", "A", "B", {l1}, {{0, 5}}});     /* via2via only, on l1 */
    add({"", "A", "", {}, {{1, 10}}});       /* A alone */
    add({"", "B", "", {}, {{1, 20}}});       /* B alone */
    add({"", "", "", {}, {{0, 7}, {1, 30}}}); /* no types */
    add({"", "C", "D", {l2}, {{0, 40}}});    /* on l2 only */
    const struct {
        const char *id;
        const char *t1, *t2;
        // The selector stays a small number so the table can be a static initializer; the loop
        // turns it into the layer id, because l1 and l2 belong to the fixture.
        int lyr; /* 1 l1, 2 l2, 0 NULL_DID */
        int kind;
        int32_t value;
    } cases[] = {
        {"the pair gives 0: no fallback", "A", "B", 1, VIA2TRACE, 0},
        {"the pair in either order", "B", "A", 1, VIA2VIA, 5},
        {"on another layer the single types answer, the larger wins", "A", "B", 2, VIA2TRACE, 20},
        {"NULL_DID: layerless entries only", "A", "B", 0, VIA2TRACE, 20},
        {"NULL_DID never sees the layer entry", "C", "D", 0, VIA2VIA, 7},
        {"unknown types go to no types", "X", "Y", 1, VIA2TRACE, 30},
        {"one type alone", "A", "", 1, VIA2TRACE, 10},
        {"an unknown single type: no types", "Q", "", 1, VIA2TRACE, 30},
        {"the layer entry on its layer", "D", "C", 2, VIA2VIA, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Turns the selector into an id: 1 gives l1, 2 gives l2, and anything else gives NULL_DID.
        int lyrid = c.lyr == 1 ? l1 : c.lyr == 2 ? l2 : NULL_DID;
        // The expected values follow the entries above: for A,B on l2 the pair entry is skipped
        // because it is on l1 only, and B's 20 beats A's 10.
        EXPECT_EQ(query("", c.t1, c.t2, lyrid, c.kind), c.value);
    }
    /* without entries nothing answers; a bad kind gives -1 with success */
    EXPECT_EQ(query("", "A", "B", l1, 99), -1);
    // The out-value is zeroed first, so the call has a known start when it is rejected.
    int32_t v = 0;
    // Called directly with kind 64, the cached query rejects the call with an argument status
    // instead of answering.
    EXPECT_EQ(dml__edanets_get_clearance_cached(edaid, "", "A", "B", l1, 64, &v), DML_EDA_STATUS_ARG);
    // Freeing removes every entry, so the next query has nothing to fall back to and gets -1.
    ASSERT_EQ(dml__edanets_free_constraints(rec()), E_OK);
    EXPECT_EQ(query("", "A", "B", l1, VIA2VIA), -1);
}

// One pair entry in area z1, a single-type entry in z1 and a default entry with no area; the cases
// check that inside an area neither a partial match nor another area's exact entry is used.
TEST_F(DmlEdaCns, with_areas_only_exact_entries_or_the_default_answer)
{
    const int VIA2VIA = EDA_CLEARANCE_TYPE_VIA2VIA;
    add({"z1", "A", "B", {l1}, {{0, 11}}});
    add({"z1", "A", "", {}, {{0, 12}}}); /* a partial match in z1 */
    add({"", "", "", {}, {{0, 99}}});    /* the default entry */
    // The index is built before any area query, so the lookups below go through it.
    ASSERT_EQ(dml__edanets_build_clearance_index(edaid), E_OK);
    const struct {
        const char *id;
        const char *area, *t1, *t2;
        int32_t value;
        int is_default;
    } cases[] = {
        {"exact", "z1", "B", "A", 11, 0},
        {"a partial match is skipped", "z1", "A", "C", 99, 1},
        {"an exact entry of another area is not used", "z2", "A", "B", 99, 1},
        {"the same query again, from the memo", "z2", "A", "B", 99, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Starting at -1 shows whether the query wrote the flag at all, because each case expects
        // 0 or 1.
        int is_default = -1;
        EXPECT_EQ(query(c.area, c.t1, c.t2, l1, VIA2VIA, &is_default), c.value);
        EXPECT_EQ(is_default, c.is_default);
    }
    /* the memo sees a change */
    ASSERT_EQ(dml__edanets_set_clearance(edaid, "z2", "A", "B", l1, EDA_CLEARANCE_OBJ_VIA, EDA_CLEARANCE_OBJ_VIA, 5),
              E_OK);
    int is_default = -1;
    EXPECT_EQ(query("z2", "A", "B", l1, VIA2VIA, &is_default), 5);
    EXPECT_EQ(is_default, 0);
}

// The entry covers l1 and l2 and sets slots 0, 1 and 45; setting slot 0 for l1 alone must split
// it, so that l2 keeps the old values.
TEST_F(DmlEdaCns, setting_takes_the_layer_out_of_a_shared_entry)
{
    add({"", "A", "B", {l1, l2}, {{0, 100}, {1, 200}, {45, 300}}});
    // This query runs first so the cache already exists, and the set below must update it.
    EXPECT_EQ(query("", "A", "B", l1, EDA_CLEARANCE_TYPE_VIA2VIA), 100); /* builds the cache */
    ASSERT_EQ(dml__edanets_set_clearance(edaid, "", "A", "B", l1, EDA_CLEARANCE_OBJ_VIA, EDA_CLEARANCE_OBJ_VIA, 150),
              E_OK);
    // The split keeps the old entry in place with only l2 and appends a new entry for l1.
    ASSERT_EQ(rec()->num_net_type_clearances, 2);
    const dml_edanets_clearance_struc *old_e = &rec()->net_type_clearances[0], *new_e = &rec()->net_type_clearances[1];
    ASSERT_EQ(old_e->lyrids.num, 1);
    EXPECT_EQ(old_e->lyrids.ids[0], l2);
    ASSERT_EQ(new_e->lyrids.num, 1);
    EXPECT_EQ(new_e->lyrids.ids[0], l1);
    // Every slot of the new entry is copied from the old one except slot 0, which takes the value
    // that was set.
    for (int id = 0; id < EDA_MAX_NET_TYPE_CLEARANCES; id++)
        EXPECT_EQ(new_e->clearances[id], id == 0 ? 150 : old_e->clearances[id]) << id;
    // Setting a clearance also raises the store's updated flag.
    EXPECT_EQ(rec()->net_prp_updated, 1);
    /* the queries see the change on l1 and not on l2 */
    EXPECT_EQ(query("", "A", "B", l1, EDA_CLEARANCE_TYPE_VIA2VIA), 150);
    EXPECT_EQ(query("", "A", "B", l2, EDA_CLEARANCE_TYPE_VIA2VIA), 100);

    /* now the entry on l1 alone is changed in place: every kind of a via */
    ASSERT_EQ(dml__edanets_set_clearance(edaid, "", "B", "A", l1, EDA_CLEARANCE_OBJ_VIA, 0, 7), E_OK);
    // The pair already has an entry on l1 alone, so this set changes it in place and adds no
    // entry; the order B,A still finds the A,B entry.
    ASSERT_EQ(rec()->num_net_type_clearances, 2);
    // A via against an unspecified second object sets slots 0 through 3, and slot 4 is left at 0.
    for (int id : {0, 1, 2, 3})
        EXPECT_EQ(rec()->net_type_clearances[1].clearances[id], 7) << id;
    EXPECT_EQ(rec()->net_type_clearances[1].clearances[4], 0);
    /* a pair of objects of two families changes nothing and fails */
    EXPECT_EQ(dml__edanets_set_clearance(edaid, "", "A", "B", l1, EDA_CLEARANCE_OBJ_VIA, EDA_CLEARANCE_OBJ_LINE, 1),
              DML_EDA_STATUS_ARG);
    /* no entry yet for the pair: a new one from zeros; no objects: all slots */
    ASSERT_EQ(dml__edanets_set_clearance(edaid, "", "E", "F", NULL_DID, 0, 0, 9), E_OK);
    ASSERT_EQ(rec()->num_net_type_clearances, 3);
    EXPECT_EQ(rec()->net_type_clearances[2].lyrids.num, 0);
    EXPECT_EQ(rec()->net_type_clearances[2].clearances[63], 9);
    // A layerless entry answers on any layer, here l2, and the types given in reverse order still
    // find it.
    EXPECT_EQ(query("", "F", "E", l2, EDA_CLEARANCE_TYPE_DPAIR_SEPARATION_SEC), 9);
}

// Each add must be visible to the next query even though the previous query already built the
// cache.
TEST_F(DmlEdaCns, a_query_after_an_add_sees_it)
{
    add({"", "A", "B", {}, {{0, 1}}});
    EXPECT_EQ(query("", "A", "B", l1, EDA_CLEARANCE_TYPE_VIA2VIA), 1);
    // A second entry for the same pair, limited to l1, now answers on l1 with 2.
    add({"", "A", "B", {l1}, {{0, 2}}});
    EXPECT_EQ(query("", "A", "B", l1, EDA_CLEARANCE_TYPE_VIA2VIA), 2);
    // A net type that first appears after the cache was built must still be found.
    add({"", "N", "", {}, {{0, 3}}}); /* a net type the cache did not know */
    EXPECT_EQ(query("", "N", "", l1, EDA_CLEARANCE_TYPE_VIA2VIA), 3);
}

// Each row pairs two object masks with the pair kind they map to; a kind of -1 marks a combination
// that must be rejected.
TEST_F(DmlEdaCns, object_kinds_and_largest_clearances)
{
    const struct {
        int a, b, kind;
    } pairs[] = {{1, 1, 100}, {2, 1, 101}, {16, 16, 109}, {4096, 32, 113}, {256, 256, 145}, {2, 64, -1}, {1, 8, 99}};
    for (const auto &p : pairs) {
        // The trace key packs both masks into one number, for example 4096 and 32 give 40960032.
        SCOPED_TRACE(p.a * 10000 + p.b);
        int kind = 0;
        int status = dml__edanets_clearance_type_of_kinds(p.a, p.b, &kind);
        if (p.kind < 0)
            EXPECT_EQ(status, DML_EDA_STATUS_ARG);
        else
            EXPECT_EQ(kind, p.kind);
    }
    // The buffer holds as many entries as there are pair kinds, so any object's list fits.
    int kinds[EDA_CLEARANCE_NUM_PAIR_KINDS], num = 0;
    ASSERT_EQ(dml__edanets_clearance_types_of_kind(EDA_CLEARANCE_OBJ_PLANE, kinds, &num), E_OK);
    EXPECT_EQ(std::vector<int>(kinds, kinds + num), (std::vector<int>{103, 106, 108, 109}));

    // The out-value starts at -5, so the expected 0 shows that an empty store reports 0 and not
    // the unset value.
    int32_t max = -5;
    ASSERT_EQ(dml__edanets_max_clearance(edaid, &max), E_OK);
    EXPECT_EQ(max, 0);
    // Entry A sets slots 0, 20 and 50, and entry B sets slots 10 and 45, so between them both
    // families appear.
    add({"", "A", "", {}, {{0, 10}, {20, 500}, {50, 900}}}); /* Mentor first */
    add({"", "B", "", {l1}, {{10, 30}, {45, 40}}});          /* Cadence first */
    int mentor = 0, cadence = 0;
    // Both flags must be set because the store holds entries of each family.
    ASSERT_EQ(dml__edanets_clearance_families(edaid, &mentor, &cadence), E_OK);
    EXPECT_TRUE(mentor && cadence);
    ASSERT_EQ(dml__edanets_max_clearance(edaid, &max), E_OK);
    // The maximum is taken over pair-kind slots only: 500 from slot 20 beats 10, 30 and 40.
    EXPECT_EQ(max, 500); /* id 50 is no pair kind */

    // Restricted to via kinds, A's only nonzero slot among them is slot 0, so the result is 10;
    // with no object (0) every slot counts and 500 wins.
    ASSERT_EQ(dml__edanets_max_kind_clearance(edaid, "", "A", NULL_DID, EDA_CLEARANCE_OBJ_VIA, &max), E_OK);
    EXPECT_EQ(max, 10);
    ASSERT_EQ(dml__edanets_max_kind_clearance(edaid, "", "A", NULL_DID, 0, &max), E_OK);
    EXPECT_EQ(max, 500);
    // B's entry exists only on l1; queried there for a through-via, slot 45 gives 40.
    ASSERT_EQ(dml__edanets_max_kind_clearance(edaid, "", "B", l1, EDA_CLEARANCE_OBJ_THRU_VIA, &max), E_OK);
    EXPECT_EQ(max, 40);
    // A layerless query does not see B's layer entry, so there is no value and -1 comes back.
    ASSERT_EQ(dml__edanets_max_kind_clearance(edaid, "", "B", NULL_DID, 0, &max), E_OK);
    EXPECT_EQ(max, -1);
}

// Freeing an empty store twice in a row must succeed both times and leave every field reset.
TEST_F(DmlEdaCns, freeing_an_empty_store_is_harmless)
{
    ASSERT_EQ(dml__edanets_free_constraints(rec()), E_OK);
    ASSERT_EQ(dml__edanets_free_constraints(rec()), E_OK);
    EXPECT_EQ(rec()->net_type_clearances, nullptr);
    EXPECT_EQ(rec()->num_net_type_clearances, 0);
    EXPECT_EQ(rec()->num_net_electrical_params, 0);
    EXPECT_EQ(rec()->el_params_entries_sort_mode, 0);
}

/* Fills the store with one clearance and one physical entry on the given
 * layer, an ECSET, two entries and a per-net index in mode 3. */
static void fill_store(dml_eda_struc *eda, int lyrid)
{
    // The arrays are allocated with the GEN allocators, because the store's own copy and free
    // routines take them over.
    eda->net_type_physical_params =
        (dml_edanets_physical_struc *)GEN_CALLOC(1, sizeof(dml_edanets_physical_struc));
    // Count and allocated size are both set; the copy uses the count.
    eda->num_net_type_physical_params = eda->alloc_net_type_physical_params = 1;
    std::strcpy(eda->net_type_physical_params[0].type, "A");
    eda->net_type_physical_params[0].lyrids.ids = (int32_t *)GEN_MALLOC(sizeof(int32_t));
    eda->net_type_physical_params[0].lyrids.ids[0] = lyrid;
    eda->net_type_physical_params[0].lyrids.num = 1;
    eda->net_electrical_params = (dml_edanets_ecset_struc *)GEN_CALLOC(1, sizeof(dml_edanets_ecset_struc));
    eda->num_net_electrical_params = eda->alloc_net_electrical_params = 1;
    std::strcpy(eda->net_electrical_params[0].ecset_name, "E");
    eda->net_electrical_params_entries =
        (dml_edanets_ecset_entry_struc *)GEN_CALLOC(2, sizeof(dml_edanets_ecset_entry_struc));
    eda->num_net_electrical_params_entries = eda->alloc_net_electrical_params_entries = 2;
    // The first entry has no net name, and the second names net N1 with 1 in its third field.
    eda->net_electrical_params_entries[0] = {"", "E", -1, 0};
    eda->net_electrical_params_entries[1] = {"N1", "E", 1, 0};
    // One index value per entry, both 0.
    eda->net_electrical_params_index = (int32_t *)GEN_MALLOC(2 * sizeof(int32_t));
    eda->net_electrical_params_index[0] = eda->net_electrical_params_index[1] = 0;
    // This is mode 3; the copy is expected to carry it over only while the index exists.
    eda->el_params_entries_sort_mode = MODE_INDEX_EXISTS;
    eda->net_prp_updated = 1;
}

// Copies a store into a step whose layers have the same names but different ids; the layer ids
// must be translated by name.
TEST_F(DmlEdaCns, a_copy_carries_layers_by_name)
{
    add_net("N0");
    add_net("N1");
    // The z1 entry is added first, but building the index moves the layerless default entry ahead
    // of it.
    add({"z1", "A", "", {l1, l2}, {{0, 1}}});
    add({"", "", "", {}, {{0, 2}}});
    // The index is built before the copy, so the copy must carry the area index over as well.
    ASSERT_EQ(dml__edanets_build_clearance_index(edaid), E_OK);
    fill_store(rec(), l2);

    /* another step of the matrix: the ids of its layers of the same names */
    int other = add_stp("copy", 2);
    // The matrix is refreshed after the new step is added and before its layers are looked up by
    // name.
    ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
    int d_edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(other, &d_edaid), E_OK);
    // On failure the captured report is printed with the assertion.
    ASSERT_EQ(dml__eda_copy(edaid, d_edaid), E_OK) << log_text();
    const dml_eda_struc *d = DML_EDA_REC(d_edaid);
    ASSERT_EQ(d->num_net_type_clearances, 2);
    // The entry array, the layer list, the index and the ECSET index are each checked to be
    // separate allocations in the copy.
    EXPECT_NE(d->net_type_clearances, rec()->net_type_clearances);
    /* the index sorted the layerless entry first */
    const dml_edanets_clearance_struc *ce = &d->net_type_clearances[1];
    ASSERT_EQ(ce->lyrids.num, 2);
    EXPECT_NE(ce->lyrids.ids, rec()->net_type_clearances[1].lyrids.ids);
    // Both ids are the destination step's l1 and l2, not pcb's ids.
    EXPECT_EQ(ce->lyrids.ids[0], lyr_of(other, "l1"));
    EXPECT_EQ(ce->lyrids.ids[1], lyr_of(other, "l2"));
    EXPECT_EQ(d->net_type_physical_params[0].lyrids.ids[0], lyr_of(other, "l2"));
    EXPECT_TRUE(d->has_constr_areas);
    ASSERT_EQ(d->num_constr_areas, 2);
    // Index slot 1 belongs to area z1, and slot 2 starts at 2, which is past the two entries.
    EXPECT_STREQ(d->net_type_clearances_index[1].constraint_area_name, "z1");
    EXPECT_EQ(d->net_type_clearances_index[2].first, 2);
    EXPECT_EQ(d->el_params_entries_sort_mode, MODE_INDEX_EXISTS);
    ASSERT_NE(d->net_electrical_params_index, nullptr);
    EXPECT_NE(d->net_electrical_params_index, rec()->net_electrical_params_index);
    EXPECT_EQ(d->net_electrical_params_index[1], 0);
    EXPECT_STREQ(d->net_electrical_params_entries[1].net_name, "N1");
    EXPECT_EQ(d->net_prp_updated, 1);
    int32_t v = 0;
    // A query against the copy, with the copy's own l2, finds the z1 entry's value.
    ASSERT_EQ(dml__edanets_get_clearance(d_edaid, "z1", "A", "", lyr_of(other, "l2"), EDA_CLEARANCE_TYPE_VIA2VIA, &v,
                                         nullptr),
              E_OK);
    EXPECT_EQ(v, 1);
    int in_use = 0;
    ASSERT_EQ(dml__edanets_lyr_in_constraints(d_edaid, lyr_of(other, "l2"), &in_use), E_OK);
    EXPECT_TRUE(in_use);

    /* mode 3 without an index: the copy falls back to mode 0 */
    GEN_FREE(rec()->net_electrical_params_index);
    rec()->net_electrical_params_index = nullptr;
    ASSERT_EQ(dml__eda_copy(edaid, d_edaid), E_OK);
    EXPECT_EQ(DML_EDA_REC(d_edaid)->el_params_entries_sort_mode, 0);

    /* a layer the destination step lacks fails the copy and names it */
    int extra = NULL_DID;
    // The new layer is created under pcb only, so the destination step has no layer with its name.
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "extra", pcb, 0, &extra), E_OK);
    add({"", "B", "", {extra}, {{0, 3}}});
    // Clears the captured output, so the search below only sees what the failing copy reported.
    log_text();
    EXPECT_EQ(dml__eda_copy(edaid, d_edaid), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("***LAYER: extra"), std::string::npos);
}

// With the flag set to 1, the copy into another step of the same job keeps the layer ids as they
// are.
TEST_F(DmlEdaCns, a_copy_within_the_job_keeps_ids_and_layer_references_are_found)
{
    add({"", "A", "", {l1}, {{0, 1}}});
    int other = add_stp("copy", 2);
    ASSERT_EQ(dml__lst_set_comp_lyrs(job, lst), E_OK);
    int d_edaid = NULL_DID;
    ASSERT_EQ(dml__eda_get_edaid(other, &d_edaid), E_OK);
    ASSERT_EQ(dml__edanets_copy_constraints(rec(), DML_EDA_REC(d_edaid), other, 1), E_OK);
    EXPECT_EQ(DML_EDA_REC(d_edaid)->net_type_clearances[0].lyrids.ids[0], l1);

    int any = 0;
    // The job-wide search goes by layer name: l1 is named by an entry and l2 by none.
    ASSERT_EQ(dml__edanets_job_lyr_in_constraints(job, "l1", &any), E_OK);
    EXPECT_TRUE(any);
    ASSERT_EQ(dml__edanets_job_lyr_in_constraints(job, "l2", &any), E_OK);
    EXPECT_FALSE(any);
    // Dropping l1 removes pcb's only entry, whose sole layer is l1.
    ASSERT_EQ(dml__edanets_drop_lyr_constraints(job, "l1"), E_OK);
    EXPECT_EQ(rec()->num_net_type_clearances, 0);
    /* the other step's entry names pcb's l1, not its own: it stays */
    EXPECT_EQ(DML_EDA_REC(d_edaid)->num_net_type_clearances, 1);
    // The copied store is freed explicitly by the test.
    ASSERT_EQ(dml__edanets_free_constraints(DML_EDA_REC(d_edaid)), E_OK);
}
