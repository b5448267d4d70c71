/* dml_edanets_fixture.h
 *     The EDA step of dml_eda_fixture.h with a second signal layer "l2",
 *     dictionaries of (key, value) texts held in the EDA's name pool, and
 *     clearance entries added directly. */
#ifndef JOX_TEST_DML_EDANETS_FIXTURE_H
#define JOX_TEST_DML_EDANETS_FIXTURE_H

#include "dml_eda_fixture.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

using kv = std::pair<std::string, std::string>;

/* A clearance entry to add: area, types, layers, (slot, value) pairs. */
struct dml_cns_test_entry {
    /* Empty texts and an empty lyrs list give an entry with no area, no types or no layers. values
       fills only the slots it names. */
    const char *area, *t1, *t2;
    std::vector<int> lyrs;
    std::vector<std::pair<int, int32_t>> values;
};

class DmlEdaCns : public DmlEdaStep
{
protected:
    /* Both are looked up in SetUp and must be layers of the step. */
    int l1 = NULL_DID, l2 = NULL_DID;
    /* A deque keeps each stored vector in place as more are added, so the pointers dict hands out
       stay valid for the whole test. */
    std::deque<std::vector<dml_edanets_dict_pair_struc>> pair_store;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        /* The lists are rebuilt after adding l2 and before the layers are looked up. */
        add_lyr(4, {"l2", DML_LYR_TYPE_SIGNAL});
        ASSERT_EQ(dml__lst_build(job), E_OK);
        l1 = lyr_of(pcb, "l1");
        l2 = lyr_of(pcb, "l2");
        ASSERT_TRUE(IS_LYR(l1) && IS_LYR(l2));
        /* Clearance info and the lookup memo are reset so nothing carries over from an earlier
           test. */
        dml__edanets_clearances_info_free();
        dml__edanets_reset_clearance_memo();
        /* stderr is captured from here on so log_text can read what the code reports. */
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        /* Ends the capture and drops its text before the step is torn down. */
        testing::internal::GetCapturedStderr();
        dml__edanets_clearances_info_free();
        DmlEdaStep::TearDown();
    }

    dml_eda_struc *rec() { return DML_EDA_REC(edaid); }

    /* What was reported since the last call. */
    std::string log_text()
    {
        std::string text = testing::internal::GetCapturedStderr();
        /* Capture restarts at once, so the next call sees only later output. */
        testing::internal::CaptureStderr();
        return text;
    }

    static int count_of(const std::string &text, const std::string &part)
    {
        int n = 0;
        /* Searching again from p + 1 also counts overlapping matches. */
        for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
            n++;
        return n;
    }

    int name_ix(const std::string &text)
    {
        int ix = -1, hash = 0;
        /* Adds the text to the EDA's name pool and returns its offset; the hash is discarded. */
        EXPECT_EQ(dml__eda_add_name(edaid, text.c_str(), &ix, &hash), E_OK);
        return ix;
    }

    /* One block as a dictionary; the pairs live as long as the test. */
    dml_edanets_dict_struc dict(const std::vector<kv> &pairs)
    {
        pair_store.emplace_back();
        for (const kv &p : pairs)
            pair_store.back().push_back({name_ix(p.first), name_ix(p.second)});
        /* The dictionary points into pair_store's newest vector, which is never touched again. */
        return {pair_store.back().data(), (int32_t)pair_store.back().size()};
    }

    int add_net(const char *name)
    {
        dml_eda_net_struc *net = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_net(edaid, &net, &num), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, name, &rec()->nets[num].name_ix, &rec()->nets[num].hash), E_OK);
        return num;
    }

    void add(const dml_cns_test_entry &e)
    {
        /* Unnamed slots stay zero. */
        int32_t values[EDA_MAX_NET_TYPE_CLEARANCES] = {0};
        for (const auto &v : e.values)
            values[v.first] = v.second;
        /* Copied into int32_t for the call's layer-id array; with no layers the count passed is 0. */
        std::vector<int32_t> ids(e.lyrs.begin(), e.lyrs.end());
        ASSERT_EQ(dml__edanets_add_clearance(edaid, e.area, e.t1, e.t2, ids.data(), (int)ids.size(), values, nullptr),
                  E_OK);
    }

    std::string print(int i, int units, int with_area)
    {
        gen_str_sprintf_struc text;
        EXPECT_EQ(gen__str_sprintf_init(&text), E_OK);
        EXPECT_EQ(dml__edanets_print_clearance(edaid, i, &text, units, with_area), E_OK);
        /* A null line, as after printing a deleted entry, becomes an empty string. */
        std::string s = text.line ? text.line : "";
        gen__str_sprintf_free(&text);
        return s;
    }

    int32_t query(const char *area, const char *t1, const char *t2, int lyrid, int kind, int *is_default = nullptr)
    {
        /* -2 marks a value the call did not write. */
        int32_t v = -2;
        EXPECT_EQ(dml__edanets_get_clearance(edaid, area, t1, t2, lyrid, kind, &v, is_default), E_OK);
        return v;
    }
};

#endif
