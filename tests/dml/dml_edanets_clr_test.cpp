/* Net-type clearance tables: reading blocks and one-line texts, printing,
 * the duplicate rule, clearance-set keys, the best-match lookup, the
 * constraint-area index and layers deleted from the step. */
#include "dml_edanets_fixture.h"

TEST_F(DmlEdaCns, blocks_read_into_entries_and_print_back)
{
    // Each case reads one block and checks the single entry it makes. With units 0, 0.006 becomes
    // 60960, so 1 scales to 10160000; with units 2, 0.1 becomes 40000, so 1 scales to 400000. slot
    // is the clearance index the value lands in, and printed is the whole text print returns in
    // the same units.
    const struct {
        const char *id;
        std::vector<kv> block;
        int units;
        int slot;
        int32_t value;
        const char *printed;
    } cases[] = {
        {"two names of one kind: the later wins, printed once by its first name",
         {{"net_type1", "A"}, {"via2trace", "0.005"}, {"trace2via", "0.006"}},
         0,
         1,
         60960,
         "{\n    net_type1 = A\n    net_type2 = *\n    layers = *\n    via2trace = 0.006000\n}\n"},
        {"a zero is stored and not printed",
         {{"net_type1", "A"}, {"via2via", "0"}, {"trace2trace", "0.001"}},
         0,
         0,
         0,
         "{\n    net_type1 = A\n    net_type2 = *\n    layers = *\n    trace2trace = 0.001000\n}\n"},
        {"no clearance at all: key lines only", {{"net_type1", "A"}}, 0, 0, 0,
         "{\n    net_type1 = A\n    net_type2 = *\n    layers = *\n}\n"},
        {"types are stored with type 1 not below type 2",
         {{"net_type1", "A"}, {"net_type2", "B"}, {"pin2pin", "0.01"}},
         0,
         7,
         101600,
         "{\n    net_type1 = B\n    net_type2 = A\n    layers = *\n    pin2pin = 0.010000\n}\n"},
        {"millimetres", {{"net_type1", "A"}, {"via2via", "0.1"}}, 2, 0, 40000,
         "{\n    net_type1 = A\n    net_type2 = *\n    layers = *\n    via2via = 0.100000\n}\n"},
        {"a name that is no layer is dropped; stars leave fields empty",
         {{"constr_area", "*"}, {"net_type1", "*"}, {"net_type2", "A"}, {"layers", "l1;nolayer"}, {"via2via", "1mil"}},
         0,
         0,
         10160000,
         "{\n    net_type1 = A\n    net_type2 = *\n    layers = l1\n    via2via = 1.000000\n}\n"},
        {"the number at the start of the value", {{"net_type1", "A"}, {"via2via", "abc"}}, 0, 0, 0,
         "{\n    net_type1 = A\n    net_type2 = *\n    layers = *\n}\n"},
    };
    // The cases trace these rules. via2trace and trace2via share slot 1, and the later 0.006 wins.
    // pin2pin is slot 7, where 0.01 gives 101600. Types A and B are stored as B and A. A star in
    // net_type1 leaves it empty, so A moves to type 1. 'nolayer' is no layer of the step and is
    // dropped. '1mil' and 'abc' are read by their leading number, 1 and 0, with no error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Freeing first makes each case entry 0 of an empty table, because read_clearances appends
        // to what is already there.
        ASSERT_EQ(dml__edanets_free_constraints(DML_EDA_REC(edaid)), E_OK);
        std::vector<dml_edanets_dict_struc> dicts = {dict(c.block)};
        // On failure the message shows what the reader reported.
        ASSERT_EQ(dml__edanets_read_clearances(edaid, dicts.data(), 1, c.units), E_OK) << log_text();
        ASSERT_EQ(rec()->num_net_type_clearances, 1);
        EXPECT_EQ(rec()->net_type_clearances[0].clearances[c.slot], c.value);
        // A zero slot is left out of the print, and empty type or layer fields print as '*'.
        EXPECT_EQ(print(0, c.units, 0), c.printed);
    }
    /* the with-area form names the area */
    EXPECT_EQ(print(0, 0, 1), "{\n    constr_area = *\n    net_type1 = A\n    net_type2 = *\n    layers = *\n}\n");
}

TEST_F(DmlEdaCns, unknown_keys_warn_and_a_bad_value_stops_the_read)
{
    // Clearance names are matched with case, so VIA2VIA is unknown, and an empty key is reported
    // as '< >'. Both only warn, and the block is still read.
    std::vector<dml_edanets_dict_struc> dicts = {dict({{"net_type1", "A"}, {"VIA2VIA", "0.1"}, {"", "1"}})};
    // Drains earlier output so the next log_text holds only this read.
    log_text();
    ASSERT_EQ(dml__edanets_read_clearances(edaid, dicts.data(), 1, 0), E_OK);
    std::string log = log_text();
    EXPECT_NE(log.find("Unknown clearance <VIA2VIA>"), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown clearance < >"), std::string::npos) << log;
    // The unknown key does not reach slot 0, which stays zero.
    EXPECT_EQ(rec()->net_type_clearances[0].clearances[0], 0);

    /* an empty value stops the read; the earlier entries stay */
    dicts = {dict({{"net_type1", "B"}}), dict({{"net_type1", "C"}, {"via2via", ""}}), dict({{"net_type1", "D"}})};
    // Reading stops at the second block with an argument error. A from the first read and B stay,
    // giving 2. C is not added and D is never read.
    EXPECT_EQ(dml__edanets_read_clearances(edaid, dicts.data(), 3, 0), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(STRLEN(dict_vals) > 0)"), std::string::npos);
    EXPECT_EQ(rec()->num_net_type_clearances, 2);
    // A units value of 4 is refused with an argument error.
    EXPECT_EQ(dml__edanets_read_clearances(edaid, dicts.data(), 1, 4), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaCns, the_newest_entry_wins_per_layer)
{
    /* different values: the first keeps l2, loses l1, one warning names l1 */
    std::vector<dml_edanets_dict_struc> dicts = {
        dict({{"net_type1", "A"}, {"net_type2", "B"}, {"layers", "l1;l2"}, {"via2via", "0.001"}}),
        dict({{"net_type1", "B"}, {"net_type2", "A"}, {"layers", "l1"}, {"via2via", "0.002"}})};
    // Drains earlier output so only this read's reports are counted.
    log_text();
    ASSERT_EQ(dml__edanets_read_clearances(edaid, dicts.data(), 2, 0), E_OK);
    std::string log = log_text();
    // Both entries store their types as B, A, so they share the key on l1. Because 0.001 and 0.002
    // differ, exactly one warning names that layer, and the earlier entry loses l1.
    EXPECT_EQ(count_of(log, "multiply defined. Overriding."), 1) << log;
    EXPECT_NE(log.find("Net type clearances for <B, A, *, l1> multiply defined. Overriding."), std::string::npos)
        << log;
    const dml_edanets_clearance_struc *e = rec()->net_type_clearances;
    // Entry 0 still covers l2, so it stays live with that one layer.
    ASSERT_EQ(e[0].lyrids.num, 1);
    EXPECT_EQ(e[0].lyrids.ids[0], l2);
    EXPECT_FALSE(e[0].deleted);

    /* equal values: silent; the earlier entry with only that layer is deleted */
    dicts = {dict({{"net_type1", "B"}, {"net_type2", "A"}, {"layers", "l1"}, {"via2via", "0.002"}})};
    // This entry repeats entry 1's key and value, so no warning is given. Entry 1, which held only
    // l1, is marked deleted instead.
    ASSERT_EQ(dml__edanets_read_clearances(edaid, dicts.data(), 1, 0), E_OK);
    EXPECT_EQ(count_of(log_text(), "multiply defined"), 0);
    EXPECT_TRUE(rec()->net_type_clearances[1].deleted);
    // A deleted entry prints nothing.
    EXPECT_EQ(print(1, 0, 0), "");
    int count = 0;
    // Three entries are stored, but the count skips the deleted one and gives 2.
    ASSERT_EQ(dml__edanets_count_clearances(edaid, &count), E_OK);
    EXPECT_EQ(count, 2);
}

TEST_F(DmlEdaCns, a_repeated_layerless_entry_leaves_lookups_on_the_earlier)
{
    // add calls dml__edanets_add_clearance directly, so both layerless entries are kept with no
    // duplicate check.
    add({"", "A", "", {}, {{0, 100}}});
    add({"", "A", "", {}, {{0, 200}}});
    int index = -1, found = 0;
    // With both exact flags and NULL_DID, the earlier of the two equal entries, index 0, is
    // returned.
    ASSERT_EQ(dml__edanets_find_clearance(rec(), "", "A", "", NULL_DID, &index, 1, 1, &found, nullptr, nullptr),
              E_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(index, 0);
    int32_t v = 0;
    // A layerless entry also covers l1, so the lookup on l1 reads 100 from the earlier entry.
    ASSERT_EQ(dml__edanets_get_clearance(edaid, "", "A", "", l1, EDA_CLEARANCE_TYPE_VIA2VIA, &v, nullptr), E_OK);
    EXPECT_EQ(v, 100);
}

TEST_F(DmlEdaCns, best_match_levels)
{
    add({"", "A", "B", {l1}, {{0, 1}}});  /* 0: exact on l1 */
    add({"", "A", "", {}, {{0, 2}}});     /* 1: A alone, every layer */
    add({"", "", "", {}, {{0, 3}}});      /* 2: no types, every layer */
    add({"", "C", "", {l2}, {{0, 4}}});   /* 3: C alone on l2 */
    // Each case gives the types, a layer code (0 is l1, 1 is l2, -1 is NULL_DID), the two exact
    // flags, and the expected index and found flag. found is 1 only where types and layer both
    // match an entry, in either type order.
    const struct {
        const char *id;
        const char *t1, *t2;
        int lyrid, exact_types, exact_lyrs;
        int index, found;
    } cases[] = {
        {"exact", "A", "B", 0, 1, 1, 0, 1},
        {"types in either order", "B", "A", 0, 0, 0, 0, 1},
        {"another layer falls to A alone", "A", "B", 1, 0, 0, 1, 0},
        {"exact flags find nothing else", "A", "B", 1, 1, 1, -1, 0},
        {"C on l2 alone", "C", "D", 1, 0, 0, 3, 0},
        {"unknown types: no types", "X", "Y", 0, 0, 0, 2, 0},
        {"NULL_DID sees layerless entries only", "A", "B", -1, 0, 0, 1, 0},
        {"one type: the entry of that type, or no types", "Q", "", 0, 0, 0, 2, 0},
    };
    // A, B on l2 skips entry 0 (l1 only) and takes 1, A alone on every layer. C, D on l2 prefers 3
    // over 2. X, Y and Q match no type and fall to 2. With the exact flags set only entry 0 would
    // qualify, so the result is -1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int lyrid = c.lyrid == 0 ? l1 : c.lyrid == 1 ? l2 : NULL_DID;
        // Neither start value is a valid result, so each case shows that both outputs are written.
        int index = -2, found = -1;
        ASSERT_EQ(dml__edanets_find_clearance(rec(), "", c.t1, c.t2, lyrid, &index, c.exact_types, c.exact_lyrs,
                                              &found, nullptr, nullptr),
                  E_OK);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(DmlEdaCns, clearance_set_keys_read_and_print)
{
    dml_edanets_dict_struc key = dict({{"net_type1", "A"}, {"net_type2", "B"}, {"constr_area", "*"}, {"layers", "l1"},
                                       {"set_name", "CSET00001"}});
    char area[80], t1[80], t2[80], lyrs[DML_EDANETS_LYRS_TEXT_LEN + 1], set[80];
    int main_set = -1, pos = -2;
    // Texts come back as given, the area's star included. main_set is 0 because the name came from
    // set_name, and pos is 3.
    ASSERT_EQ(dml__edanets_read_clearance_key(edaid, &key, area, t1, t2, lyrs, &main_set, set, &pos), E_OK);
    EXPECT_STREQ(area, "*");
    EXPECT_STREQ(t1, "A");
    EXPECT_STREQ(t2, "B");
    EXPECT_STREQ(lyrs, "l1");
    EXPECT_STREQ(set, "CSET00001");
    EXPECT_EQ(main_set, 0);
    EXPECT_EQ(pos, 3);

    /* a main set, keys without regard to case; without set outputs the
     * position is the last key pair's */
    dml_edanets_dict_struc main = dict({{"MAIN_SET_NAME", "CSET00002"}, {"net_type1", "A"}, {"net_type2", "*"},
                                        {"constr_area", "*"}, {"layers", "*"}, {"via2via", "0.001"}});
    // Keys match without regard to case here, unlike clearance names. MAIN_SET_NAME sets main_set
    // to 1, and the trailing via2via pair leaves the key outputs intact.
    ASSERT_EQ(dml__edanets_read_clearance_key(edaid, &main, area, t1, t2, lyrs, &main_set, set, &pos), E_OK);
    EXPECT_EQ(main_set, 1);
    EXPECT_STREQ(set, "CSET00002");
    EXPECT_EQ(pos, 3);
    // With both set outputs null, the position becomes 4, the index of this block's layers pair.
    ASSERT_EQ(dml__edanets_read_clearance_key(edaid, &main, area, t1, t2, lyrs, nullptr, nullptr, &pos), E_OK);
    EXPECT_EQ(pos, 4);
    /* a key block without its set: position -1 */
    dml_edanets_dict_struc part = dict({{"net_type1", "A"}, {"net_type2", "*"}});
    // A block with net types but no set name still succeeds and reports position -1.
    ASSERT_EQ(dml__edanets_read_clearance_key(edaid, &part, area, t1, t2, lyrs, &main_set, set, &pos), E_OK);
    EXPECT_EQ(pos, -1);
    // For this block, passing main_set while set is null is refused.
    EXPECT_EQ(dml__edanets_read_clearance_key(edaid, &part, area, t1, t2, lyrs, &main_set, nullptr, &pos),
              DML_EDA_STATUS_ARG);

    // 0.001 at slot 0. The types are stored as B, A, and the layers stay in the given order.
    add({"zone", "A", "B", {l1, l2}, {{0, 10160}}});
    gen_str_sprintf_struc text;
    ASSERT_EQ(gen__str_sprintf_init(&text), E_OK);
    // Set number 3 prints as CSET00003, padded to five digits. Main flag 0 writes set_name, and
    // the last argument 1 adds the constr_area line.
    ASSERT_EQ(dml__edanets_print_clearance_key(edaid, 0, &text, 3, 0, 1), E_OK);
    EXPECT_STREQ(text.line, "{\n    constr_area = zone\n    net_type1 = B\n    net_type2 = A\n    layers = l1;l2\n"
                            "    set_name = CSET00003\n}\n");
    // The buffer is reused without a fresh init, and its line holds only this second print.
    ASSERT_EQ(dml__edanets_print_clearance_key(edaid, 0, &text, 12, 1, 0), E_OK);
    EXPECT_STREQ(text.line, "{\n    net_type1 = B\n    net_type2 = A\n    layers = l1;l2\n"
                            "    main_set_name = CSET00012\n}\n");
    gen__str_sprintf_free(&text);
}

TEST_F(DmlEdaCns, one_line_texts)
{
    // Spaces around parentheses and '=' are optional. The third text lacks the outer closing
    // parenthesis and is still accepted.
    const char *strs[] = {"((net_type1 = A) (net_type2=B)(layers = l2) (via2pin = 0.002))",
                          " ( (net_type1 = C) (trace2trace = 0.003) )", "((net_type1 = D)"};
    ASSERT_EQ(dml__edanets_read_clearance_strs(edaid, strs, 3, 0), E_OK) << log_text();
    ASSERT_EQ(rec()->num_net_type_clearances, 3);
    const dml_edanets_clearance_struc *e = rec()->net_type_clearances;
    // A and B are stored as B and A. via2pin is slot 2, where 0.002 gives 20320, and trace2trace
    // is slot 4, where 0.003 gives 30480.
    EXPECT_STREQ(e[0].type1, "B");
    EXPECT_EQ(e[0].clearances[2], 20320);
    ASSERT_EQ(e[0].lyrids.num, 1);
    EXPECT_EQ(e[0].lyrids.ids[0], l2);
    EXPECT_EQ(e[1].clearances[4], 30480);
    EXPECT_STREQ(e[2].type1, "D");

    // A pair without '=' fails. An '=' with nothing after it gives an argument error and logs the
    // failed length check.
    const char *bad[] = {"((net_type1 = E) (via2via 0.1))"};
    EXPECT_NE(dml__edanets_read_clearance_strs(edaid, bad, 1, 0), E_OK);
    const char *empty[] = {"((net_type1 = E) (via2via = ))"};
    EXPECT_EQ(dml__edanets_read_clearance_strs(edaid, empty, 1, 0), DML_EDA_STATUS_ARG);
    EXPECT_NE(log_text().find("(STRLEN(pvalue) > 0)"), std::string::npos);
}

TEST_F(DmlEdaCns, the_area_index_keeps_file_order_and_sees_later_entries)
{
    // Four entries over two areas, added out of area order.
    add({"z2", "A", "", {}, {{0, 1}}});
    add({"z1", "A", "", {}, {{0, 2}}});
    add({"z2", "A", "", {}, {{0, 3}}}); /* the same key as the first: stays after it */
    add({"z1", "B", "", {l1}, {{0, 4}}});
    // Building sorts the entries by area and keeps input order within an area: z1 A (2), z1 B (4),
    // z2 A (1), z2 A (3).
    ASSERT_EQ(dml__edanets_build_clearance_index(edaid), E_OK);
    // Each area gets an index row with its first entry. An extra row with an empty name holds 4,
    // the entry count, and closes the last area's range.
    ASSERT_EQ(rec()->num_constr_areas, 2);
    const dml_edanets_clearance_index_struc *ix = rec()->net_type_clearances_index;
    EXPECT_STREQ(ix[0].constraint_area_name, "z1");
    EXPECT_EQ(ix[1].first, 2);
    EXPECT_STREQ(ix[2].constraint_area_name, "");
    EXPECT_EQ(ix[2].first, 4);
    EXPECT_EQ(rec()->net_type_clearances[2].clearances[0], 1);
    EXPECT_EQ(rec()->net_type_clearances[3].clearances[0], 3);

    /* of two equal keys the earlier answers */
    int32_t v = 0;
    int is_default = -1;
    // Of the two z2 A entries, now at 2 and 3, the lookup answers from the earlier one.
    ASSERT_EQ(dml__edanets_get_clearance(edaid, "z2", "A", "", NULL_DID, EDA_CLEARANCE_TYPE_VIA2VIA, &v, &is_default),
              E_OK);
    EXPECT_EQ(v, 1);
    /* an entry of a new area and one of a known area, added after the index */
    add({"z3", "A", "", {}, {{0, 5}}});
    // Both entries are added after the build: z3 has no index row, and z1 C lies past z1's range,
    // yet the lookups below find both.
    add({"z1", "C", "", {}, {{0, 6}}});
    ASSERT_EQ(dml__edanets_get_clearance(edaid, "z3", "A", "", NULL_DID, EDA_CLEARANCE_TYPE_VIA2VIA, &v, &is_default),
              E_OK);
    EXPECT_EQ(v, 5);
    ASSERT_EQ(dml__edanets_get_clearance(edaid, "z1", "C", "", NULL_DID, EDA_CLEARANCE_TYPE_VIA2VIA, &v, &is_default),
              E_OK);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(is_default, 0);
}

TEST_F(DmlEdaCns, a_deleted_layer_leaves_every_entry)
{
    add({"", "A", "", {l1, l2}, {{0, 1}}});
    add({"", "B", "", {l2}, {{0, 2}}});
    add({"", "C", "", {}, {{0, 3}}});
    // Deleting l2 from the step updates the table. Entry 0 drops l2. Entry 1 held only l2, so it
    // is marked deleted and its layer list freed. The layerless entry 2 is unchanged.
    ASSERT_EQ(dml__data_delete(l2), E_OK);
    const dml_edanets_clearance_struc *e = rec()->net_type_clearances;
    ASSERT_EQ(e[0].lyrids.num, 1);
    EXPECT_EQ(e[0].lyrids.ids[0], l1);
    EXPECT_TRUE(e[1].deleted);
    EXPECT_EQ(e[1].lyrids.ids, nullptr);
    EXPECT_FALSE(e[2].deleted);
    // NULL_DID is refused as the layer to remove.
    EXPECT_EQ(dml__edanets_clearances_lyr_deleted(edaid, NULL_DID), DML_EDA_STATUS_ARG);
}

TEST_F(DmlEdaCns, kind_codes_and_ids)
{
    int id = 0, code = 0;
    // Kind codes, ids and field names map as asserted. An input with no match gives -1 with E_OK
    // rather than an error, and 'Via2via' shows that field names are matched with case.
    ASSERT_EQ(dml__edanets_clearance_type2id(162, &id), E_OK);
    EXPECT_EQ(id, 62);
    ASSERT_EQ(dml__edanets_clearance_type2id(163, &id), E_OK);
    EXPECT_EQ(id, -1);
    ASSERT_EQ(dml__edanets_clearance_id2type(63, &code), E_OK);
    EXPECT_EQ(code, 99);
    int row = 0;
    ASSERT_EQ(dml__edanets_clearance_field("dpair_sep_scnd", &row), E_OK);
    EXPECT_EQ(row, 72);
    ASSERT_EQ(dml__edanets_clearance_field("Via2via", &row), E_OK);
    EXPECT_EQ(row, -1);
}
