/* dml_fatr_test.cpp
 *     The feature-attribute store: pairs and their merging, deleting and
 *     reviving, the text table, value sets and their checks, the classes of
 *     layers, twins, the ".comp" bit and the layer queries. */
#include "dml_atr_fixture.h"
#include "dml_f_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Fixture with eight feature definitions, one of them limited to components, and 40 pads as
// features 0 to 39. Stderr is captured throughout; take() hands back what was printed and restarts
// the capture, so each check sees only its own messages.
class DmlFatr : public DmlAtrDefs<DmlF>
{
protected:
    int a_comp = -1, a_txt = -1, a_bool = -1, a_int = -1, a_comp_only = -1, a_drill = -1, a_area = -1, a_opt = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlF>::SetUp();
        a_comp = add_opt(".comp", {"none", "top"}, 0, DML_ATR_MASK_FEATURE);
        a_txt = add_txt("text", "", 0, 64, DML_ATR_MASK_FEATURE);
        a_bool = add_bool("flag", 0, DML_ATR_MASK_FEATURE);
        a_int = add_int("count", DML_ATR_MASK_FEATURE, 0, 0, 100);
        a_comp_only = add_int("comp_only", DML_ATR_MASK_COMPONENT, 0, 0, 100);
        // Named in upper case so that the tests show the special flag is matched ignoring case.
        a_drill = add_opt(".DRILL", {"plated", "non_plated", "via"}, 0, DML_ATR_MASK_FEATURE);
        a_area = add_txt(".area_name", "", 0, 64, DML_ATR_MASK_FEATURE);
        a_opt = add_opt("side", {"a", "b"}, 0, DML_ATR_MASK_FEATURE);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        for (int i = 0; i < 40; i++)
            add_raw(top, dml_test_pad(i * 1000, 0, 2540));
        testing::internal::CaptureStderr();
    }

    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        DmlAtrDefs<DmlF>::TearDown();
    }

    std::string take()
    {
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }

    // Direct views of the layer's store: one list per attribute number, each with a sorted array
    // and an array of added pairs.
    dml_fatr_lyr_struc *store(int id) { return &lyr(id)->fatr_lyr; }
    dml_fatr_list_struc *list_of(int id, int atr_num) { return store(id)->list + atr_num; }

    static dml_fatr_val val(int atr_num, int v)
    {
        dml_fatr_val x;
        x.atr_num = atr_num;
        x.u.i = v;
        return x;
    }

    // Collects the values into one set; replace 1 drops the feature's values that the set does not
    // hold.
    int set(int id, int f_ind, std::initializer_list<dml_fatr_val> vals, int replace = 0)
    {
        dml_fatr_struc set;
        set.num_val = 0;
        for (dml_fatr_val v : vals)
            set.val[set.num_val++] = v;
        return dml__fatr_set_f(id, &set, f_ind, replace, nullptr);
    }

    /* The value of one attribute of a feature; -1000 when absent. */
    int get(int id, int atr_num, int f_ind)
    {
        dml_fatr_struc set;
        EXPECT_EQ(dml__fatr_get_f(id, atr_num, f_ind, &set), E_OK);
        return set.num_val == 0 ? -1000 : set.val[0].u.i;
    }

    int txt(int id, const char *text)
    {
        int tind = -1;
        EXPECT_EQ(dml__fatr_find_txt(id, text, &tind, 0), E_OK) << text;
        return tind;
    }

    // Feature indices of a pair array, in array order, for comparison with expected lists.
    std::vector<int> f_inds(const dml_fatr_pair *pairs, int n)
    {
        std::vector<int> v;
        for (int i = 0; i < n; i++)
            v.push_back(pairs[i].f_ind);
        return v;
    }
};

TEST_F(DmlFatr, lists_follow_the_table)
{
    /* the layers were made before the definitions: the job refresh reaches
     * the layers of steps and symbols, not those of footprints */
    for (int id : {top, sym_lyr}) {
        SCOPED_TRACE(id);
        // 8 lists, one per definition; the base fixture defines none of its own.
        EXPECT_EQ(store(id)->num_list, 8);
        EXPECT_TRUE(list_of(id, a_drill)->special); /* ".DRILL": case ignored */
        EXPECT_FALSE(list_of(id, a_txt)->special);
    }
    EXPECT_EQ(store(fp_lyr)->num_list, 0);
    // A ninth definition; only the footprint layer is refreshed, so the top layer keeps 8 lists.
    int later = add_bool(".smd", 0, DML_ATR_MASK_FEATURE);
    ASSERT_EQ(dml__fatr_lyr_refresh(fp_lyr), E_OK);
    EXPECT_EQ(store(fp_lyr)->num_list, 9);
    EXPECT_TRUE(list_of(fp_lyr, later)->special);
    EXPECT_EQ(store(top)->num_list, 8);
    /* a new layer gets every definition at once */
    int lyr2 = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "extra", pcb, 0, &lyr2), E_OK);
    EXPECT_EQ(store(lyr2)->num_list, 9);
    /* a value of a definition the layer does not know yet is refused */
    EXPECT_EQ(set(top, 1, {val(later, 0)}), DML_FATR_STATUS_ARG);
}

TEST_F(DmlFatr, pairs_in_order_and_out_of_order)
{
    /* features 5, 3, 9: 5 and 9 are sorted, 3 waits */
    for (int f : {5, 3, 9})
        ASSERT_EQ(set(top, f, {val(a_int, f * 2)}), E_OK);
    const dml_fatr_list_struc *l = list_of(top, a_int);
    EXPECT_EQ(f_inds(l->val_sort, l->num_sort), (std::vector<int>{5, 9}));
    EXPECT_EQ(f_inds(l->val_add, l->num_add), (std::vector<int>{3}));
    for (int f : {5, 3, 9})
        EXPECT_EQ(get(top, a_int, f), f * 2) << f;
    EXPECT_EQ(get(top, a_int, 4), -1000);
    EXPECT_EQ(get(top, a_txt, 5), -1000);

    /* 30 pairs out of order wait until the next lookup, which merges them */
    std::vector<int> all = {5, 3, 9};
    for (int f : {0, 1, 2, 4, 6, 7, 8})
        all.push_back(f);
    all.push_back(39);
    for (int f = 38; f >= 17; f--)
        all.push_back(f);
    for (size_t i = 3; i < all.size(); i++)
        ASSERT_EQ(set(top, all[i], {val(a_int, all[i] * 2)}), E_OK);
    EXPECT_EQ(l->num_add, 30);
    EXPECT_EQ(l->num_sort, 3);
    // A single lookup merges all 30 waiting pairs into the sorted list.
    EXPECT_EQ(get(top, a_int, 20), 40);
    EXPECT_EQ(l->num_add, 0);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(f_inds(l->val_sort, l->num_sort), all);
    for (int f : all)
        EXPECT_EQ(get(top, a_int, f), f * 2) << f;
}

TEST_F(DmlFatr, deleting_and_reviving)
{
    // Feature 4 gets two values, so it still has attributes after the integer is deleted.
    ASSERT_EQ(set(top, 4, {val(a_int, 7), val(a_opt, 1)}), E_OK);
    ASSERT_EQ(dml__fatr_delete_f(top, a_int, 4, nullptr), E_OK);
    int has = -1;
    ASSERT_EQ(dml__fatr_lyr_has(top, a_int, &has), E_OK);
    // lyr_has counts the deleted pair, while lyr_ind lists only live pairs and gives a null array
    // when there are none.
    EXPECT_EQ(has, 1); /* the deleted pair still counts */
    EXPECT_EQ(get(top, a_int, 4), -1000);
    EXPECT_EQ(get(top, a_opt, 4), 1);
    EXPECT_TRUE(F_HAS_ATTR(slot(top, 4)));
    ind_str inds;
    ASSERT_EQ(dml__fatr_lyr_ind(top, a_int, &inds), E_OK);
    EXPECT_EQ(inds.num_ind, 0);
    EXPECT_EQ(inds.ind, nullptr);

    /* assigning again revives the same pair */
    ASSERT_EQ(set(top, 4, {val(a_int, 8)}), E_OK);
    // Still one sorted pair and nothing waiting: the deleted pair was revived, not added again.
    EXPECT_EQ(list_of(top, a_int)->num_sort, 1);
    EXPECT_EQ(list_of(top, a_int)->num_add, 0);
    EXPECT_EQ(get(top, a_int, 4), 8);
    ASSERT_EQ(dml__fatr_lyr_ind(top, a_int, &inds), E_OK);
    ASSERT_EQ(inds.num_ind, 1);
    EXPECT_EQ(inds.ind[0], 4);
    // The index array belongs to the caller and is freed here.
    dml__f_ind_str_free(&inds);

    /* removing everything clears the feature's bit; get_f then answers at once */
    ASSERT_EQ(dml__fatr_delete_f(top, -1, 4, nullptr), E_OK);
    EXPECT_FALSE(F_HAS_ATTR(slot(top, 4)));
    dml_fatr_struc got;
    ASSERT_EQ(dml__fatr_get_f(top, -1, 4, &got), E_OK);
    EXPECT_EQ(got.num_val, 0);

    /* replace drops the values the new set does not hold */
    ASSERT_EQ(set(top, 6, {val(a_int, 1), val(a_opt, 1)}), E_OK);
    ASSERT_EQ(set(top, 6, {val(a_int, 2)}, 1), E_OK);
    EXPECT_EQ(get(top, a_int, 6), 2);
    EXPECT_EQ(get(top, a_opt, 6), -1000);

    /* emptying the layer drops every pair */
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    ASSERT_EQ(dml__fatr_lyr_has(top, -1, &has), E_OK);
    EXPECT_EQ(has, 0);
    EXPECT_EQ(list_of(top, a_int)->val_sort, nullptr);
    EXPECT_TRUE(list_of(top, a_drill)->special);
}

TEST_F(DmlFatr, text_table_compares_exactly)
{
    // The cases check that only exact matches share an entry. "Ab" and "aB" have equal character
    // sums (65+98 = 97+66 = 163), as do "ab" and "ba", but each pair still gets two entries, as
    // does a trailing space.
    struct Case {
        const char *id;
        const char *a, *b;
        bool shared;
    } cases[] = {
        {"case variants, same sum", "Ab", "aB", false},
        {"case variants, other sum", "ab", "AB", false},
        {"same sum, other text", "ab", "ba", false},
        {"equal", "abc", "abc", true},
        {"empty", "", "", true},
        {"trailing space", "abc", "abc ", false},
    };
    // Both table modes must give the same result; each case uses a new layer that is deleted at
    // the end.
    for (int dedup : {0, 1})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.id) + (dedup ? " with duplicate table" : ""));
            int lyr2 = NULL_DID;
            ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "t", pcb, 0, &lyr2), E_OK);
            ASSERT_EQ(dml__fatr_txt_dedup(lyr2, dedup), E_OK);
            int ta = txt(lyr2, c.a), tb = txt(lyr2, c.b);
            EXPECT_EQ(ta == tb, c.shared);
            int num = 0;
            ASSERT_EQ(dml__fatr_num_txts(lyr2, &num), E_OK);
            EXPECT_EQ(num, c.shared ? 1 : 2);
            const char *back = nullptr;
            ASSERT_EQ(dml__fatr_get_txt(lyr2, tb, &back), E_OK);
            EXPECT_STREQ(back, c.b);
            ASSERT_EQ(dml__fatr_get_txt(lyr2, ta, &back), E_OK);
            EXPECT_STREQ(back, c.a);
            /* the lookup without adding finds the same entries */
            int again = -2;
            // Searching with the add flag 0 returns the existing index, or -1 for a text not in
            // the table, without adding it.
            ASSERT_EQ(dml__fatr_find_txt_do(store(lyr2), c.b, 0, &again, 0), E_OK);
            EXPECT_EQ(again, tb);
            ASSERT_EQ(dml__fatr_find_txt_do(store(lyr2), "absent", 0, &again, 0), E_OK);
            EXPECT_EQ(again, -1);
            ASSERT_EQ(dml__data_delete_no_record(lyr2), E_OK);
        }
    /* many texts: the table grows and every text keeps its index */
    std::vector<int> tinds;
    // 3000 texts force the table to grow; every index must stay valid after the growth.
    for (int i = 0; i < 3000; i++)
        tinds.push_back(txt(top, ("t" + std::to_string(i)).c_str()));
    for (int i = 0; i < 3000; i++)
        ASSERT_EQ(txt(top, ("t" + std::to_string(i)).c_str()), tinds[i]) << i;
    const char *back = nullptr;
    ASSERT_EQ(dml__fatr_get_txt(top, tinds[2999], &back), E_OK);
    EXPECT_STREQ(back, "t2999");
    // Index 3000 equals the count of texts, one past the last, and the precondition message names
    // the check.
    EXPECT_EQ(dml__fatr_get_txt(top, 3000, &back), DML_FATR_STATUS_ARG);
    EXPECT_NE(take().find("(tind < fatr_lyr->num_txt)"), std::string::npos);
}

TEST_F(DmlFatr, illegal_texts_when_checking)
{
    struct Case {
        const char *id;
        bool env;
        const char *text;
        int status;
    } cases[] = {
        {"leading star, checking", true, "*abc", DML_FATR_STATUS_TXT},
        {"inner star, checking", true, "a*b", E_OK},
        {"leading star, not checking", false, "*abc", E_OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // The check is enabled through this variable and read again only after
        // dml__fatr_check_txt_reset, so the reset must follow each change.
        if (c.env)
            setenv("CORSANE_CHECK_TXTATTR", "1", 1);
        else
            unsetenv("CORSANE_CHECK_TXTATTR");
        dml__fatr_check_txt_reset();
        int before = 0, after = 0, tind = -2;
        ASSERT_EQ(dml__fatr_num_txts(top, &before), E_OK);
        take();
        EXPECT_EQ(dml__fatr_check_txt(top, c.text, &tind), c.status);
        ASSERT_EQ(dml__fatr_num_txts(top, &after), E_OK);
        std::string said = take();
        if (c.status == E_OK) {
            EXPECT_EQ(after, before + 1);
            EXPECT_GE(tind, 0);
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(tind, -1);
            EXPECT_NE(said.find(std::string("text contains illegal characters - ") + c.text), std::string::npos)
                << said;
            EXPECT_EQ(said.find("Status raised"), std::string::npos) << said;
        }
    }
    unsetenv("CORSANE_CHECK_TXTATTR");
    dml__fatr_check_txt_reset();
}

TEST_F(DmlFatr, texts_through_the_callers_table)
{
    int td = 0;
    ASSERT_EQ(gen__sort_ttable_create(&td, "texts", 100, 1), E_OK);
    int t1 = -1, t2 = -1, t3 = -1;
    // Newlines, stars and carriage returns are stored as '-'. The same text gives the same index
    // twice, and the top layer gains a single entry.
    ASSERT_EQ(dml__atr_txt_key_find(td, "a\nb*c\r", top, &t1), E_OK);
    ASSERT_EQ(dml__atr_txt_key_find(td, "a\nb*c\r", top, &t2), E_OK);
    ASSERT_EQ(dml__atr_txt_key_find(td, "a\nb*c\r", sym_lyr, &t3), E_OK);
    EXPECT_EQ(t1, t2);
    int num = 0;
    ASSERT_EQ(dml__fatr_num_txts(top, &num), E_OK);
    EXPECT_EQ(num, 1);
    const char *back = nullptr;
    ASSERT_EQ(dml__fatr_get_txt(top, t1, &back), E_OK);
    EXPECT_STREQ(back, "a-b-c-");
    ASSERT_EQ(dml__fatr_get_txt(sym_lyr, t3, &back), E_OK);
    EXPECT_STREQ(back, "a-b-c-");
    std::string longer(1990, 'x');
    // 1990 characters exceed the key buffer less its 10 reserved bytes, so the call is refused.
    EXPECT_EQ(dml__atr_txt_key_find(td, longer.c_str(), top, &t1), DML_ATR_STATUS_ARG);
    EXPECT_NE(take().find("(STRLEN(string) < sizeof(key)-10)"), std::string::npos);
    gen__sort_ttable_free(td);
}

TEST_F(DmlFatr, value_sets_are_checked)
{
    // 70 characters, longer than the 64 allowed for "text".
    int tind = txt(top, std::string(70, 'x').c_str());
    struct Case {
        const char *id;
        dml_fatr_val v;
        int check;
        int status;
    } cases[] = {
        {"integer in range", val(a_int, 100), 1, E_OK},
        {"integer out of range, checking", val(a_int, 101), 1, DML_ATR_STATUS_VALUE},
        {"integer out of range, not checking", val(a_int, 101), 0, E_OK},
        {"option out of range, not checking", val(a_opt, 2), 0, DML_ATR_STATUS_VALUE},
        {"text too long, checking", val(a_txt, tind), 1, DML_ATR_STATUS_VALUE},
        {"text too long, not checking", val(a_txt, tind), 0, E_OK},
        {"text index outside the table", val(a_txt, 99), 0, DML_FATR_STATUS_ARG},
        {"boolean", val(a_bool, 5), 1, E_OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_fatr_struc set;
        ASSERT_EQ(dml__fatr_clear(&set), E_OK);
        dml_fatr_val v = c.v;
        EXPECT_EQ(dml__fatr_add_val(top, &v, &set, c.check), c.status);
        EXPECT_EQ(set.num_val, c.status == E_OK ? 1 : 0);
        if (c.v.atr_num == a_bool) {
            EXPECT_EQ(set.val[0].u.b, 0);
            EXPECT_EQ(v.u.b, 0);
        }
    }
    /* a set holds 100 values */
    dml_fatr_struc set;
    dml__fatr_clear(&set);
    // Fills the set to DML_FATR_MAX_VALS; the next add is refused and the count stays at the
    // maximum.
    for (int i = 0; i < DML_FATR_MAX_VALS; i++) {
        dml_fatr_val v = val(a_int, i);
        ASSERT_EQ(dml__fatr_add_val(top, &v, &set, 1), E_OK);
    }
    dml_fatr_val v = val(a_int, 1);
    take();
    EXPECT_EQ(dml__fatr_add_val(top, &v, &set, 1), DML_FATR_STATUS_ARG);
    EXPECT_EQ(set.num_val, DML_FATR_MAX_VALS);
    EXPECT_NE(take().find("fatr_p->num_val < LENGTH (fatr_p->val)"), std::string::npos);
}

TEST_F(DmlFatr, reading_more_than_a_set_holds)
{
    std::vector<int> nums;
    // 105 definitions are more than one set holds; their numbers are increasing, and each is given
    // to feature 2.
    for (int i = 0; i < 105; i++)
        nums.push_back(add_bool(("b" + std::to_string(i)).c_str(), 0, DML_ATR_MASK_FEATURE));
    ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    for (int n : nums)
        ASSERT_EQ(set(top, 2, {val(n, 1)}), E_OK);
    // The guard words sit right after the set, so a write past its end would change them.
    struct {
        dml_fatr_struc set;
        int guard[64];
    } out;
    for (int &g : out.guard)
        g = 0x5a5a5a5a;
    // Reading every attribute fills the set to the maximum, returns DML_FATR_STATUS_ARG, and
    // leaves the guard untouched.
    EXPECT_EQ(dml__fatr_get_f(top, -1, 2, &out.set), DML_FATR_STATUS_ARG);
    EXPECT_EQ(out.set.num_val, DML_FATR_MAX_VALS);
    for (int g : out.guard)
        ASSERT_EQ(g, 0x5a5a5a5a);
    /* the set is in attribute-number order */
    for (int i = 0; i < DML_FATR_MAX_VALS; i++)
        ASSERT_EQ(out.set.val[i].atr_num, nums[i]);
    /* one attribute is still read alone */
    EXPECT_EQ(get(top, nums[104], 2), 0);
}

TEST_F(DmlFatr, classes_of_layers)
{
    struct Case {
        const char *id;
        int lyr_comp;
        int atr;
        bool kept;
    } cases[] = {
        {"feature value, ordinary layer", LYR_COMP_NONE, 3, true},
        {"component-only value, ordinary layer", LYR_COMP_NONE, 4, false},
        {"component value, component layer", 1, 4, true},
        {"feature value, component layer", 1, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        lyr(top)->lyr_comp = c.lyr_comp;
        int atr_num = c.atr == 3 ? a_int : a_comp_only;
        int f = c.kept ? 10 : 11;
        take();
        EXPECT_EQ(set(top, f, {val(atr_num, 9)}), E_OK);
        EXPECT_EQ(take(), "");
        EXPECT_EQ(get(top, atr_num, f), c.kept ? 9 : -1000);
        EXPECT_EQ(F_HAS_ATTR(slot(top, f)), c.kept ? 1 : 0);
        // Clears feature 10 so the next case starts from no values.
        ASSERT_EQ(dml__fatr_delete_f(top, -1, 10, nullptr), E_OK);
    }
    lyr(top)->lyr_comp = LYR_COMP_NONE;
}

TEST_F(DmlFatr, twins_get_the_same_values)
{
    int twin = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_LYR, "top+", pcb, 0, &twin), E_OK);
    for (int i = 0; i < 40; i++)
        add_raw(twin, dml_test_pad(i * 1000, 0, 2540));
    struct Case {
        const char *id;
        int stat;
        int f_ind, twin_ind;
    } cases[] = {
        {"state 1: the next slot", 1, 5, 6},
        {"state 2: the slot before", 2, 8, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        lyr(top)->inv_lyr_stat = c.stat;
        lyr(top)->inv_lyr_match.orig_id = twin;
        ASSERT_EQ(set(top, c.f_ind, {val(a_int, 33)}), E_OK);
        EXPECT_EQ(get(top, a_int, c.f_ind), 33);
        EXPECT_EQ(get(twin, a_int, c.twin_ind), 33);
        EXPECT_EQ(get(twin, a_int, c.f_ind), -1000);
        ASSERT_EQ(dml__fatr_delete_f(top, a_int, c.f_ind, nullptr), E_OK);
        EXPECT_EQ(get(twin, a_int, c.twin_ind), -1000);
    }
    lyr(top)->inv_lyr_stat = 0;
    lyr(top)->inv_lyr_match.orig_id = NULL_DID;
}

TEST_F(DmlFatr, comp_value_sets_the_feature_bit)
{
    dml_table[top].is_read = 1;
    struct Case {
        const char *id;
        int atr, value;
        bool bit;
    } cases[] = {
        {"top", 0, 1, true},
        {"none", 0, 0, false},
        {"other attribute leaves it", 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(set(top, 12, {val(c.atr == 0 ? a_comp : a_opt, c.value)}), E_OK);
        EXPECT_EQ((slot(top, 12)->word & 0x80000000u) != 0, c.bit);
        EXPECT_EQ(F_TYPE(slot(top, 12)), DML_F_TYPE_PAD);
    }
    // The table remembers the number of ".comp".
    EXPECT_EQ(atr()->comp_num, a_comp);
}

TEST_F(DmlFatr, area_name_removal_clears_the_icon_word)
{
    /* a surface stand-in on a layer taken as not read, so that the feature
     * code never looks at its outline */
    int was_read = dml_table[top].is_read;
    dml_table[top].is_read = 0;
    dml_f_struc *f = slot(top, 14);
    F_SET_TYPE(f, DML_F_TYPE_SURFACE);
    f->f.surface.cont = nullptr;
    int tind = txt(top, "zone");
    ASSERT_EQ(set(top, 14, {val(a_area, tind), val(a_txt, tind)}), E_OK);
    slot(top, 14)->sym = 77; /* as if an icon had been found */
    // Deleting an unrelated text keeps the icon; deleting ".area_name" sets it to 0.
    ASSERT_EQ(dml__fatr_delete_f(top, a_txt, 14, nullptr), E_OK);
    EXPECT_EQ(slot(top, 14)->sym, 77);
    ASSERT_EQ(dml__fatr_delete_f(top, a_area, 14, nullptr), E_OK);
    EXPECT_EQ(slot(top, 14)->sym, 0);
    // Restores the pad type and the read state for the tests that follow.
    F_SET_TYPE(slot(top, 14), DML_F_TYPE_PAD);
    dml_table[top].is_read = was_read;
}

TEST_F(DmlFatr, special_values_and_errors)
{
    dml_fatr_struc set;
    dml__fatr_clear(&set);
    set.val[set.num_val++] = val(a_int, 1);
    int affected = -1;
    // The result stays 0 while the set holds only ordinary attributes and turns 1 once it holds
    // the special ".DRILL".
    ASSERT_EQ(dml__fatr_affected(top, &set, &affected), E_OK);
    EXPECT_EQ(affected, 0);
    set.val[set.num_val++] = val(a_drill, 1);
    ASSERT_EQ(dml__fatr_affected(top, &set, &affected), E_OK);
    EXPECT_EQ(affected, 1);

    struct Case {
        const char *id;
        int status;
        const char *says;
    } cases[] = {
        {"index past the features", dml__fatr_set_f(top, &set, 40, 0, nullptr), "(IS_BOUNDED(f_ind, lyr->num_f))"},
        {"not a layer", dml__fatr_get_f(pcb, -1, 0, &set), "(IS_LYR (lyrid) && L_PTR (fatr_p))"},
        {"index list of every attribute", dml__fatr_lyr_ind(top, -1, nullptr), "(atr_num != -1)"},
    };
    std::string said = take();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.status, DML_FATR_STATUS_ARG);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

TEST_F(DmlFatr, online_record_stops_an_assignment)
{
    /* the layer is taken as not read, so the record's flags are only read */
    int was_read = dml_table[top].is_read;
    dml_table[top].is_read = 0;
    struct Case {
        const char *id;
        int drc_mode, progress1, net_mode, progress2;
        bool stops;
    } cases[] = {
        {"drc check cleared its flag", 2, 0, 0, 1, true},
        {"net check cleared its flag", 0, 1, 2, 0, true},
        {"drc check with its flag set", 2, 1, 2, 1, false},
        {"flag cleared outside the checking mode", 1, 0, 1, 0, false},
    };
    int f = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_f_online_struc online;
        std::memset(&online, 0, sizeof online);
        online.drc_mode = c.drc_mode;
        online.progress1 = c.progress1;
        online.net_mode = c.net_mode;
        online.progress2 = c.progress2;
        dml_fatr_struc set;
        dml__fatr_clear(&set);
        set.val[set.num_val++] = val(a_int, 1);
        set.val[set.num_val++] = val(a_opt, 1);
        ASSERT_EQ(dml__fatr_set_f(top, &set, f, 0, &online), E_OK);
        EXPECT_EQ(get(top, a_int, f), 1);
        EXPECT_EQ(get(top, a_opt, f), c.stops ? -1000 : 1);
        f++;
    }
    dml_table[top].is_read = was_read;
}

TEST_F(DmlFatr, values_as_attribute_values)
{
    int tind = txt(top, "Net 1");
    struct Case {
        const char *id;
        dml_fatr_val v;
        int i;
        const char *t;
    } cases[] = {
        {"boolean is true", val(a_bool, 0), 1, nullptr},
        {"integer", val(a_int, 42), 42, nullptr},
        {"option", val(a_opt, 1), 1, nullptr},
        {"text", val(a_txt, tind), 0, "Net 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        dml_atr_val out;
        ASSERT_EQ(dml__fatr_val2atr(top, &c.v, &out), E_OK);
        EXPECT_EQ(out.atr_num, c.v.atr_num);
        if (c.t)
            EXPECT_STREQ(out.u.t, c.t);
        else
            EXPECT_EQ(out.u.i, c.i);
    }
}
