/* Physical parameters, electrical sets and ECSET-per-net entries of an EDA
 * record: blocks given as key/value dictionaries in the EDA's name pool,
 * their duplicate rules, the printed bodies and the resolving of every net's
 * ECSET. */
#include "../gen/gen_report_capture.h"
#include "dml_eda_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

using pairs_t = std::vector<std::pair<std::string, std::string>>;

class edanets_phys : public DmlEdaStep
{
protected:
    int l1 = NULL_DID, l2 = NULL_DID;
    // dicts points into store. Every blocks call rebuilds both, so dictionaries from an earlier
    // call are no longer valid.
    std::vector<dml_edanets_dict_struc> dicts;
    std::vector<std::vector<dml_edanets_dict_pair_struc>> store;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        add_lyr(4, {"l2", DML_LYR_TYPE_SIGNAL});
        l1 = lyr_of(pcb, "l1");
        l2 = lyr_of(pcb, "l2");
        ASSERT_NE(l2, NULL_DID);
    }

    /* The blocks as dictionaries of name-pool offsets. */
    const dml_edanets_dict_struc *blocks(const std::vector<pairs_t> &bodies)
    {
        // Clearing both here is what makes each read see only its own blocks.
        store.clear();
        dicts.clear();
        for (const pairs_t &body : bodies) {
            std::vector<dml_edanets_dict_pair_struc> pairs;
            for (const auto &kv : body) {
                dml_edanets_dict_pair_struc p = {0, 0};
                // Each text becomes a name-pool offset; no hash is requested.
                EXPECT_EQ(dml__eda_add_name(edaid, kv.first.c_str(), &p.key, nullptr), E_OK);
                EXPECT_EQ(dml__eda_add_name(edaid, kv.second.c_str(), &p.val, nullptr), E_OK);
                pairs.push_back(p);
            }
            store.push_back(pairs);
        }
        // dicts is filled only after store is complete, so no later push_back can move the pairs
        // it points to.
        for (auto &pairs : store)
            dicts.push_back({pairs.data(), (int32_t)pairs.size()});
        return dicts.data();
    }
    int num() const { return (int)dicts.size(); }
    int read_physical(const std::vector<pairs_t> &bodies, int units = 0)
    {
        blocks(bodies);
        // units defaults to 0, the scale in which 0.005 becomes 50800.
        return dml__edanets_read_physical_params(edaid, dicts.data(), num(), units);
    }
    int read_ecsets(const std::vector<pairs_t> &bodies)
    {
        blocks(bodies);
        return dml__edanets_read_ecsets(edaid, dicts.data(), num(), 0);
    }
    int read_entries(const std::vector<pairs_t> &bodies)
    {
        blocks(bodies);
        return dml__edanets_read_ecset_entries(edaid, dicts.data(), num());
    }

    void add_net(const char *name)
    {
        dml_eda_net_struc *net = nullptr;
        int net_num = -1;
        ASSERT_EQ(dml__eda_add_net(edaid, &net, &net_num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &net->name_ix, &net->hash), E_OK);
    }

    std::string printed_physical(int i)
    {
        gen_str_sprintf_struc text = {};
        EXPECT_EQ(gen__str_sprintf_init(&text), E_OK);
        EXPECT_EQ(dml__edanets_print_physical_params(edaid, i, &text, 0), E_OK);
        std::string s = text.line ? text.line : "";
        gen__str_sprintf_free(&text);
        return s;
    }
    int32_t ecset_value(int net_num)
    {
        int32_t v = -2;
        int dflt = -1;
        // Value 0 of the net's ECSET, looked up by net number. The default flag is read but not
        // returned.
        EXPECT_EQ(dml__edanets_get_net_num_electrical_param(edaid, net_num, 0, &v, &dflt), E_OK);
        return v;
    }
};

TEST_F(edanets_phys, physical_blocks_and_their_duplicates)
{
    // warnings counts report lines starting with WARNING|. printed says which entries still print,
    // since a deleted entry prints nothing.
    struct {
        const char *id;
        std::vector<pairs_t> bodies;
        int warnings;
        const char *warning; /* part of the one WARNING, when one is expected */
        std::vector<bool> printed;
    } cases[] = {
        {"two types without layers",
         {{{"net_type", "A"}, {"min_line_width", "0.005"}}, {{"net_type", "B"}, {"min_line_width", "0.006"}}},
         0,
         "",
         {true, true}},
        {"one type twice without layers: the first is deleted",
         {{{"net_type", "A"}, {"layers", "*"}}, {{"net_type", "A"}, {"layers", "*"}}},
         1,
         "Net type physical parameters for <A, *> multiply defined. Overriding.",
         {false, true}},
        {"A on l1 and l2, then A on l2: the first keeps l1",
         {{{"net_type", "A"}, {"layers", "l1;l2"}}, {{"net_type", "A"}, {"layers", "l2"}}},
         1,
         "Net type physical parameters for <A, *, l2> multiply defined. Overriding.",
         {true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Freeing between cases makes each read start from entry 0.
        ASSERT_EQ(dml__edanets_free_constraints(eda), E_OK);
        report_capture cap;
        ASSERT_EQ(read_physical(c.bodies), E_OK) << cap.all();
        int warnings = 0;
        // rfind at position 0 tests for the prefix only.
        for (const std::string &l : cap.lines)
            warnings += l.rfind("WARNING|", 0) == 0;
        EXPECT_EQ(warnings, c.warnings) << cap.all();
        if (c.warnings) {
            EXPECT_TRUE(cap.has(c.warning)) << cap.all();
        }
        // A deleted entry still counts in num_net_type_physical_params.
        ASSERT_EQ(eda->num_net_type_physical_params, (int)c.printed.size());
        for (size_t i = 0; i < c.printed.size(); i++)
            EXPECT_EQ(!printed_physical((int)i).empty(), c.printed[i]) << i;
    }
    /* the last case: the first entry holds on l1 only */
    ASSERT_EQ(eda->net_type_physical_params[0].lyrids.num, 1);
    // After the last case the first entry has lost l2 to the later block and keeps l1.
    EXPECT_EQ(eda->net_type_physical_params[0].lyrids.ids[0], l1);
}

TEST_F(edanets_phys, physical_entry_printed_and_found_with_its_fallback)
{
    // 'nolayer' is no layer of the step and is dropped. 0.005 becomes 50800 in units 0.
    ASSERT_EQ(read_physical({{{"CONSTR_AREA", "BGA"},
                                                         {"net_type", "PWR"},
                                                         {"layers", "l1;nolayer"},
                                                         {"min_line_width", "0.005"},
                                                         {"max_line_length", "2"}}}),
              E_OK);
    /* the default entry of l1 given in millimetres */
    ASSERT_EQ(read_physical({{{"net_type", "*"}, {"layers", "l1"}, {"min_neck_width", "0.1"}}}, 2),
              E_OK);
    // Zero fields are printed here, unlike in clearance prints. The second read, in millimetres,
    // appended a '*' entry on l1 with 0.1 as 40000 and left the first entry in place.
    EXPECT_EQ(printed_physical(0), "{\n    constr_area = BGA\n    net_type = PWR\n    layers = l1\n"
                                   "    min_line_width = 0.005000\n    min_neck_width = 0.000000\n"
                                   "    max_line_length = 2.000000\n}\n");
    int32_t v = 0;
    int dflt = -1;
    // Param 0 comes from the BGA PWR entry on l1, 50800, with dflt 0.
    ASSERT_EQ(dml__edanets_get_physical_param(edaid, "BGA", "PWR", l1, 0, &v, &dflt), E_OK);
    EXPECT_EQ(v, 50800);
    EXPECT_EQ(dflt, 0);
    // There is no GND entry, so param 1 falls back to the '*' entry on l1, even though it names no
    // area, and dflt is 1.
    ASSERT_EQ(dml__edanets_get_physical_param(edaid, "BGA", "GND", l1, 1, &v, &dflt), E_OK);
    EXPECT_EQ(v, 40000); /* 0.1 mm from the default entry */
    EXPECT_EQ(dflt, 1);
    // Neither entry covers l2, so the value is -1.
    ASSERT_EQ(dml__edanets_get_physical_param(edaid, "BGA", "PWR", l2, 0, &v, &dflt), E_OK);
    EXPECT_EQ(v, -1);
}

TEST_F(edanets_phys, ecsets_named_once_and_their_keys)
{
    report_capture cap;
    // Both blocks name E, and the second overrides the first. Its upper-case DPAIR_PRIM_GAP still
    // matches, so ECSET keys ignore case. dpair is no parameter name.
    ASSERT_EQ(read_ecsets({{{"ecset_name", "E"}, {"dpair_prim_gap", "0.004"}},
                                               {{"ecset_name", "E"},
                                                {"DPAIR_PRIM_GAP", "0.005"},
                                                {"dpair", "1"},
                                                {"dpair_phase_tolerance_pl", "0.5"}}}),
              E_OK);
    EXPECT_EQ(eda->num_net_electrical_params, 1);
    int errors = 0;
    for (const std::string &l : cap.lines)
        errors += l.rfind("ERROR|", 0) == 0;
    // Of the reports, exactly one is an ERROR line.
    EXPECT_EQ(errors, 1) << cap.all();
    EXPECT_TRUE(cap.has("ECSET <E> multiply defined. Overriding.")) << cap.all();
    EXPECT_TRUE(cap.has("Unknown electrical parameter <dpair>")) << cap.all();
    // 0.005 and 0.5 land at slots 0 and 11 as 50800 and 5080000.
    EXPECT_EQ(eda->net_electrical_params[0].params[0], 50800);
    EXPECT_EQ(eda->net_electrical_params[0].params[11], 5080000);

    gen_str_sprintf_struc text = {};
    ASSERT_EQ(gen__str_sprintf_init(&text), E_OK);
    ASSERT_EQ(dml__edanets_print_ecset(edaid, 0, &text, 0), E_OK);
    std::string s = text.line;
    gen__str_sprintf_free(&text);
    // Every field prints after the name line, zero ones included.
    EXPECT_EQ(s.rfind("{\n    ecset_name = E\n    dpair_prim_gap = 0.005000\n    dpair_line_width = 0.000000\n", 0), 0u) << s;
    EXPECT_NE(s.find("    dpair_phase_tolerance_pl = 0.500000\n}\n"), std::string::npos);

    // A star or empty ECSET name is refused, and neither adds an ECSET.
    EXPECT_EQ(read_ecsets({{{"ecset_name", "*"}, {"dpair_prim_gap", "1"}}}),
              DML_EDA_STATUS_ARG);
    EXPECT_EQ(read_ecsets({{{"ecset_name", ""}}}), DML_EDA_STATUS_ARG);
    EXPECT_EQ(eda->num_net_electrical_params, 1);
}

TEST_F(edanets_phys, entries_resolved_to_nets_and_ecsets)
{
    // Nets 0, 1 and 2 are N1, N3 and N4; no net N2 is made.
    add_net("N1");
    add_net("N3");
    add_net("N4");
    // As value 0, E gives 10160 and F gives 20320.
    ASSERT_EQ(read_ecsets({{{"ecset_name", "E"}, {"dpair_prim_gap", "0.001"}},
                                               {{"ecset_name", "F"}, {"dpair_prim_gap", "0.002"}}}),
              E_OK);
    // mode is the sort mode the index build settles on. values holds value 0 for N1, N3 and N4, or
    // -1 where no ECSET answers.
    struct {
        const char *id;
        std::vector<pairs_t> entries;
        int mode;
        std::vector<const char *> order; /* net names after resolving */
        std::vector<int32_t> values;     /* value 0 of nets N1, N3, N4 */
    } cases[] = {
        {"a net that is none: ordered by net number",
         {{{"net_name", "N2"}, {"ecset_name", "F"}},
          {{"net_name", "N1"}, {"ecset_name", "F"}},
          {{"net_name", "*"}, {"ecset_name", "E"}}},
         2,
         {"", "N1", "N2"},
         {20320, 10160, 10160}},
        {"everything resolved: the default for every other net",
         {{{"net_name", "N3"}, {"ecset_name", "F"}}, {{"net_name", "*"}, {"ecset_name", "E"}}},
         MODE_INDEX_EXISTS,
         {"", "N3"},
         {10160, 20320, 10160}},
        {"an ECSET that is none: ordered by name",
         {{{"net_name", "N4"}, {"ecset_name", "G"}}, {{"net_name", "N1"}, {"ecset_name", "F"}}},
         1,
         {"N1", "N4"},
         {20320, -1, -1}},
        {"a second entry for a net without an ECSET keeps the first",
         {{{"net_name", "N1"}, {"ecset_name", "F"}}, {{"net_name", "N1"}}},
         MODE_INDEX_EXISTS,
         {"N1"},
         {20320, -1, -1}},
    };
    // In case 1, N2 is no net, so entries are ordered by net number with the default first and no
    // index is built; N1 gets F and the other nets get E. In case 3, G is no ECSET, so entries are
    // ordered by name; N4 gets -1, and N3 also gets -1 because there is no default entry.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Resetting the count reuses the table for each case without freeing it.
        eda->num_net_electrical_params_entries = 0;
        report_capture cap;
        ASSERT_EQ(read_entries(c.entries), E_OK);
        // Not even the second N1 entry of the last case, which has no ECSET, raises a warning.
        EXPECT_FALSE(cap.has("WARNING|")) << cap.all();
        ASSERT_EQ(dml__edanets_build_ecset_index(edaid), E_OK);
        EXPECT_EQ(eda->el_params_entries_sort_mode, c.mode);
        ASSERT_EQ(eda->num_net_electrical_params_entries, (int)c.order.size());
        for (size_t i = 0; i < c.order.size(); i++)
            EXPECT_STREQ(eda->net_electrical_params_entries[i].net_name, c.order[i]) << i;
        // The index exists only in the cases where every entry resolved.
        EXPECT_EQ(eda->net_electrical_params_index != nullptr, c.mode == MODE_INDEX_EXISTS);
        for (int n = 0; n < 3; n++) {
            EXPECT_EQ(ecset_value(n), c.values[(size_t)n]) << n;
            int32_t by_name = -2;
            // Lookup by name must give the same value as lookup by number, whatever the sort mode.
            ASSERT_EQ(dml__edanets_get_net_electrical_param(edaid, n == 0 ? "N1" : n == 1 ? "N3" : "N4", 0, &by_name,
                                                            nullptr),
                      E_OK);
            EXPECT_EQ(by_name, c.values[(size_t)n]) << n;
        }
    }
}

TEST_F(edanets_phys, a_repeated_entry_with_an_ecset_overrides_with_a_warning)
{
    report_capture cap;
    // The second N1 block names an ECSET, so it overrides the first with a warning. 'net' is not
    // an entry keyword.
    ASSERT_EQ(read_entries({{{"net_name", "N1"}, {"ecset_name", "E"}},
                                                      {{"net_name", "N1"}, {"ecset_name", "F"}},
                                                      {{"net", "N1"}}}),
              E_OK);
    EXPECT_TRUE(cap.has("WARNING|ECSET for net <N1> multiply defined. Overriding.")) << cap.all();
    EXPECT_TRUE(cap.has("Unknown keyword in ecset entry <net>")) << cap.all();
    /* the third block names no net: it is the default entry */
    ASSERT_EQ(eda->num_net_electrical_params_entries, 2);
    EXPECT_STREQ(eda->net_electrical_params_entries[0].ecset_name, "F");
    EXPECT_EQ(eda->net_electrical_params_entries[1].net_num, -1);
}

} // namespace
