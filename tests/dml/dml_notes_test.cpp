/* Layer notes: growth of the array, the note checks, deleting and
 * replacing, the nearest note and the integrity check. */
#include "dml_lst_fixture.h"

#include <string>

class DmlNotes : public DmlLst
{
protected:
    // Ids of the step, its top layer and the top layer's notes entity, filled in by SetUp; every
    // helper below works on notid.
    int pcb = NULL_DID, top = NULL_DID, notid = NULL_DID;

    void SetUp() override
    {
        DmlLst::SetUp();
        pcb = add_stp("pcb", 1);
        add_lyrs({{"top"}});
        top = lyr_of(pcb, "top");
        // The notes calls address the entity id that belongs to the layer, not the layer id, so
        // the test fetches it once here and reuses it.
        ASSERT_EQ(dml__notes_get_notid(top, &notid), E_OK);
        ASSERT_TRUE(IS_NOT(notid));
        dml_table[top].is_read = 1;
    }

    // The note keeps the caller's text pointer, so the text must outlive the note. The user and
    // creation time are fixed, so only text and position vary between cases.
    static dml_note_struc note(const char *text, int x = 0, int y = 0)
    {
        dml_note_struc n;
        std::memset(&n, 0, sizeof(n));
        n.text = const_cast<char *>(text);
        n.x = x;
        n.y = y;
        std::strcpy(n.user, "ann");
        n.cre_time = 1700000000;
        return n;
    }

    // Returns the index the add reports, or -1 if the call never sets it.
    int add(const char *text, int x = 0, int y = 0)
    {
        dml_note_struc n = note(text, x, y);
        int ind = -1;
        EXPECT_EQ(dml__notes_add(notid, &n, &ind), E_OK);
        return ind;
    }

    // The fetched note is freed with dml__notes_free_note after its text has been copied into the
    // string. A null text comes back as an empty string.
    std::string text_of(int i)
    {
        dml_note_struc n;
        std::memset(&n, 0, sizeof(n));
        EXPECT_EQ(dml__notes_get(notid, i, &n), E_OK);
        std::string t = n.text ? n.text : "";
        dml__notes_free_note(&n);
        return t;
    }

    // Raw record access, so tests can read num_alloc and num_notes or corrupt a note behind the
    // checks.
    dml_notes_struc *rec() { return (dml_notes_struc *)ENT_PTR(notid).any; }
};

TEST_F(DmlNotes, array_grows_by_twice_its_length_from_five)
{
    std::vector<int> allocs;
    for (int i = 0; i < 46; i++) {
        EXPECT_EQ(add("n"), i);
        // Records each distinct capacity. For 46 notes the room goes 5, then 5+2*5=15, then
        // 15+30=45, and the 46th add forces 45+90=135.
        if (allocs.empty() || allocs.back() != rec()->num_alloc)
            allocs.push_back(rec()->num_alloc);
    }
    EXPECT_EQ(allocs, (std::vector<int>{5, 15, 45, 135}));
    int num = 0;
    EXPECT_EQ(dml__notes_num(notid, &num), E_OK);
    EXPECT_EQ(num, 46);
}

TEST_F(DmlNotes, checks_of_a_note)
{
    // One string exactly at DML_NOTES_MAX_TEXT and one a character past it, to test both sides of
    // the limit.
    std::string longest(DML_NOTES_MAX_TEXT, 'a'), too_long(DML_NOTES_MAX_TEXT + 1, 'a');
    struct {
        const char *id;
        dml_note_struc n;
        int want;
    } cases[] = {
        {"x at the bound", note("a", DML_MAX_COORD, 0), E_OK},
        {"x past the bound", note("a", DML_MAX_COORD + 1, 0), DML_NOTES_STATUS_COORD},
        {"y past the negative bound", note("a", 0, -DML_MAX_COORD - 1), DML_NOTES_STATUS_COORD},
        {"1,000 characters", note(longest.c_str()), E_OK},
        {"1,001 characters", note(too_long.c_str()), DML_NOTES_STATUS_TEXT},
        {"no text", note(nullptr), DML_NOTES_STATUS_ARG},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int ind = -1;
        int before = rec()->num_notes;
        EXPECT_EQ(dml__notes_add(notid, &c.n, &ind), c.want);
        // A rejected note must not be counted, so the count grows by one only on E_OK.
        EXPECT_EQ(rec()->num_notes, before + (c.want == E_OK ? 1 : 0));
    }
    // A negative creation time cannot be reached through note(), so it is checked directly with
    // dml__notes_check_note.
    dml_note_struc late = note("a");
    late.cre_time = -1;
    EXPECT_EQ(dml__notes_check_note(&late), DML_NOTES_STATUS_ARG);
}

TEST_F(DmlNotes, delete_closes_the_gap_and_replace_checks_the_note)
{
    add("zero");
    add("one");
    add("two");
    // Deleting index 0 shifts "one" and "two" down. With two notes left, index 2 lies past the end
    // and is refused.
    ASSERT_EQ(dml__notes_delete(notid, 0), E_OK);
    EXPECT_EQ(text_of(0), "one");
    EXPECT_EQ(text_of(1), "two");
    EXPECT_EQ(dml__notes_delete(notid, 2), DML_NOTES_STATUS_ARG);

    dml_note_struc far = note("far", DML_MAX_COORD + 1, 0);
    EXPECT_EQ(dml__notes_replace(notid, 1, &far), DML_NOTES_STATUS_COORD) << "a bad note is never stored";
    EXPECT_EQ(text_of(1), "two");
    dml_note_struc good = note("new");
    EXPECT_EQ(dml__notes_replace(notid, 1, &good), E_OK);
    EXPECT_EQ(text_of(1), "new");
    // Replace has the same range rule as delete: index 2 with two notes is refused.
    EXPECT_EQ(dml__notes_replace(notid, 2, &good), DML_NOTES_STATUS_ARG);
}

TEST_F(DmlNotes, find_takes_the_nearest_and_the_earlier_on_a_tie)
{
    int ind = 0;
    EXPECT_EQ(dml__notes_find(top, 0, 0, 1000, &ind), E_OK);
    EXPECT_EQ(ind, -1) << "no notes";
    // From the origin, a and b are both 500 away and c is 100 away, so c (index 2) is nearest
    // while a limit of 99 finds nothing.
    add("a", 300, 400);  /* distance 500 */
    add("b", -400, 300); /* 500 as well */
    add("c", 0, 100);
    struct {
        const char *id;
        int x, y, max_dist, want;
    } cases[] = {
        {"nearest", 0, 0, 1000, 2},
        {"too far", 0, 0, 99, -1},
        {"exactly at the point with 0", 0, 100, 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dml__notes_find(top, c.x, c.y, c.max_dist, &ind), E_OK);
        EXPECT_EQ(ind, c.want);
    }
    // With c gone, a and b tie at 500, which the limit admits. The first one in the array, index
    // 0, wins.
    ASSERT_EQ(dml__notes_delete(notid, 2), E_OK);
    EXPECT_EQ(dml__notes_find(top, 0, 0, 500, &ind), E_OK);
    EXPECT_EQ(ind, 0) << "equal distances: the earlier note";
}

TEST_F(DmlNotes, val_names_the_first_bad_note_and_passes)
{
    add("one");
    add("two");
    add("three");
    // Puts the third note out of range without going through the checks. val still returns E_OK
    // but leaves error text naming the note 1-based: index 2 becomes Note=3.
    rec()->notes[2].x = DML_MAX_COORD + 5;
    gen__err_ext_reset();
    EXPECT_EQ(dml__notes_val(notid), E_OK);
    const char *t = gen__err_ext_get(E_OK);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "Step=pcb,Layer=top,Note=3");
}

TEST_F(DmlNotes, copy_replaces_the_notes_of_another_layer)
{
    add_lyr(2, {"bot"});
    int bot_notid = NULL_DID;
    ASSERT_EQ(dml__notes_get_notid(lyr_of(pcb, "bot"), &bot_notid), E_OK);
    dml_table[lyr_of(pcb, "bot")].is_read = 1;
    // bot starts with one note of its own, which the copy must drop rather than append to.
    dml_note_struc old = note("old");
    int ind = -1;
    ASSERT_EQ(dml__notes_add(bot_notid, &old, &ind), E_OK);
    add("a");
    add("b");
    ASSERT_EQ(dml__notes_copy(notid, bot_notid), E_OK);
    const dml_notes_struc *d = (dml_notes_struc *)ENT_PTR(bot_notid).any;
    ASSERT_EQ(d->num_notes, 2);
    EXPECT_STREQ(d->notes[0].text, "a");
    EXPECT_STREQ(d->notes[1].text, "b");
    EXPECT_NE(d->notes[0].text, rec()->notes[0].text) << "texts are copies";
}
