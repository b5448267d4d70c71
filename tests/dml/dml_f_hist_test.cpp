/* Feature and symbol histograms: appearance keys, selection, base form of
 * derived symbols, placements of nested steps, failing layers and the
 * symbol list text. */
#include "dml_f_filter_fixture.h"
#include "dml_stp_fixture.h"

#include <string>
#include <vector>

namespace {

/* A histogram in the caller's hands, freed at the end of the scope. */
template <typename T> struct owned_list {
    // The three fields match the list, count and allocation out-parameters of the histogram calls;
    // a call that fails leaves h null, so the destructor frees nothing.
    T *h = nullptr;
    int num = 0, alloc = 0;
    ~owned_list()
    {
        if (h)
            GEN_FREE(h);
    }
};
using hist_list = owned_list<f_hist>;
using fsym_list = owned_list<dml_fsym_hist_struc>;

// Takes the feature by value, so the caller's copy keeps its orientation.
dml_f_struc with_orient(dml_f_struc f, int orient)
{
    F_SET_ORIENT(&f, orient);
    return f;
}

// A 100 by 100 square surface at the origin with the given polarity.
dml_f_struc surface_like(int negative)
{
    dml_f_struc f = dml_test_square_surface(0, 0, 100, 100);
    F_SET_POLARITY(&f, negative);
    return f;
}

class DmlFHist : public DmlF
{
protected:
    /* Puts features into the layer's array as a reader would leave them. */
    void put(int id, const std::vector<dml_f_struc> &fs)
    {
        for (const dml_f_struc &f : fs)
            add_raw(id, f);
    }
};

// records is the expected number of histogram records; their counts must add up to the number of
// features in fs.
struct key_case {
    const char *id;
    std::vector<dml_f_struc> fs;
    int records;
    std::vector<double> angles; /* of the records, in order; empty: not checked */
};

TEST_F(DmlFHist, appearance_keys)
{
    dml_f_struc sp = dml_test_pad(0, 0, 0, DML_F_SYM_SPECIAL);
    std::vector<key_case> cases = {
        {"special pads at codes 0 and 1 are two", {with_orient(dml_test_pad(0, 0, 0), 0), {}}, 0, {}},
        {"square pads differing in code are one",
         {with_orient(dml_test_pad(0, 0, 40, DML_F_SYM_SQUARE), 0),
          with_orient(dml_test_pad(5, 0, 40, DML_F_SYM_SQUARE), 3)},
         1,
         {0}},
        {"positive surfaces are one", {surface_like(0), surface_like(0), surface_like(0)}, 1, {}},
        {"polarity splits a record", {surface_like(0), surface_like(1), dml_test_line(0, 0, 5, 5, 10)}, 3, {}},
        {"sizes split lines", {dml_test_line(0, 0, 5, 5, 10), dml_test_line(0, 0, 5, 5, 12),
                                 dml_test_line(1, 0, 5, 5, 10)},
         2,
         {}},
    };
    sp.sym = sym_lyr;
    cases[0].fs = {with_orient(sp, 0), with_orient(sp, 1)};
    cases[0].records = 2;
    cases[0].angles = {0, 90};
    // Each case clears the layer first, so records and counts of one case never reach the next.
    for (const key_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        put(top, c.fs);
        hist_list l;
        ASSERT_EQ(dml__f_hist_lyrs(&top, 1, nullptr, DML_F_FIND_ALL, &l.h, &l.num, &l.alloc), E_OK);
        ASSERT_EQ(l.num, c.records);
        int total = 0;
        for (int i = 0; i < l.num; i++)
            total += l.h[i].count;
        EXPECT_EQ(total, (int)c.fs.size());
        for (size_t i = 0; i < c.angles.size(); i++)
            EXPECT_DOUBLE_EQ(l.h[i].angle, c.angles[i]);
    }
}

/* The rotation a pad is counted with: none for a round or square symbol,
 * which looks the same under every quarter turn (and a round one under any
 * angle), so such pads differing in orientation share a record; a special
 * pad keeps its quarter turn or free angle. */
TEST_F(DmlFHist, pad_rotation_only_for_special_symbols)
{
    // The free angle is given to the feature in radians and read back in degrees; round and square
    // pads report 0 whatever their turn, and no case asks for a resize.
    dml_f_struc sp = dml_test_pad(0, 0, 0, DML_F_SYM_SPECIAL);
    sp.sym = sym_lyr;
    dml_f_struc free_sp = with_orient(sp, 7), free_round = with_orient(dml_test_pad(0, 0, 40), 7);
    free_sp.angle = free_round.angle = 30.0 / 57.29577951308232;
    struct {
        const char *id;
        dml_f_struc f;
        double angle;
    } cases[] = {
        {"round at a quarter turn", with_orient(dml_test_pad(0, 0, 40), 1), 0},
        {"round at a free angle", free_round, 0},
        {"square at three quarter turns", with_orient(dml_test_pad(0, 0, 40, DML_F_SYM_SQUARE), 3), 0},
        {"special at a quarter turn", with_orient(sp, 1), 90},
        {"special at a free angle", free_sp, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        int resize = -1;
        double angle = -1;
        ASSERT_EQ(dml__f_sym_rot_resize(&c.f, &resize, &angle, nullptr, 0), E_OK);
        EXPECT_NEAR(angle, c.angle, 1e-9);
        EXPECT_EQ(resize, 0);
    }
}

TEST_F(DmlFHist, sorted_by_type_symbol_then_polarity)
{
    // The expected rows, as type, symbol type, size, negative and surface, show lines first, then
    // pads by symbol type and size with positive before negative, then surfaces.
    dml_f_struc neg = dml_test_pad(0, 0, 30);
    F_SET_POLARITY(&neg, 1);
    put(top, {surface_like(0), neg, dml_test_pad(0, 0, 40, DML_F_SYM_SQUARE), dml_test_pad(0, 0, 30),
              dml_test_line(0, 0, 1, 1, 8)});
    hist_list l;
    ASSERT_EQ(dml__f_hist_lyrs(&top, 1, nullptr, DML_F_FIND_ALL, &l.h, &l.num, &l.alloc), E_OK);
    ASSERT_EQ(l.num, 5);
    std::vector<std::vector<int>> got;
    for (int i = 0; i < l.num; i++)
        got.push_back({l.h[i].type, l.h[i].sym_type, l.h[i].sym, l.h[i].negative, l.h[i].is_surface});
    std::vector<std::vector<int>> want = {{0, 0, 8, 0, 0}, {1, 0, 30, 0, 0}, {1, 0, 30, 1, 0},
                                          {1, 1, 40, 0, 0}, {2, 0, 0, 0, 1}};
    EXPECT_EQ(got, want);
}

TEST_F(DmlFHist, select_mode_and_deleted_slots)
{
    // In select mode with nothing selected the list stays null and empty, for both histograms.
    put(top, {dml_test_pad(0, 0, 30), dml_test_pad(1, 0, 30), dml_test_pad(2, 0, 50)});
    hist_list none;
    ASSERT_EQ(dml__f_hist_lyrs(&top, 1, nullptr, DML_F_FIND_SELECT, &none.h, &none.num, &none.alloc), E_OK);
    EXPECT_EQ(none.num, 0);
    EXPECT_EQ(none.h, nullptr);
    fsym_list none_sym;
    ASSERT_EQ(dml__f_fsym_hist(&top, 1, nullptr, DML_F_FIND_SELECT, &none_sym.h, &none_sym.num, &none_sym.alloc),
              E_OK);
    EXPECT_EQ(none_sym.num, 0);

    // Slot 2 is marked selected and slot 0 deleted; the layer's select count is set as well as the
    // flag.
    F_SET_SELECT(slot(top, 2), 1);
    F_SET_DELETE(slot(top, 0), 1);
    lyr(top)->num_select = 1;
    hist_list sel;
    ASSERT_EQ(dml__f_hist_lyrs(&top, 1, nullptr, DML_F_FIND_SELECT, &sel.h, &sel.num, &sel.alloc), E_OK);
    ASSERT_EQ(sel.num, 1);
    EXPECT_EQ(sel.h[0].sym, 50);
    // In all mode the deleted pad is left out: two records, and the size-30 one counts a single
    // pad.
    hist_list all;
    ASSERT_EQ(dml__f_hist_lyrs(&top, 1, nullptr, DML_F_FIND_ALL, &all.h, &all.num, &all.alloc), E_OK);
    ASSERT_EQ(all.num, 2);
    EXPECT_EQ(all.h[0].count, 1); /* the deleted 30 is not counted */
}

TEST_F(DmlFHist, failing_layer_frees_the_list)
{
    // The second id, pcb, makes the call fail; the list already built for top is freed and all
    // three outputs are set back to null and zero.
    put(top, {dml_test_pad(0, 0, 30), dml_test_pad(1, 0, 50)});
    int ids[2] = {top, pcb};
    hist_list l;
    EXPECT_EQ(dml__f_hist_lyrs(ids, 2, nullptr, DML_F_FIND_ALL, &l.h, &l.num, &l.alloc), DML_F_STATUS_ARG);
    EXPECT_EQ(l.h, nullptr);
    EXPECT_EQ(l.num, 0);
    EXPECT_EQ(l.alloc, 0);
    fsym_list s;
    EXPECT_EQ(dml__f_fsym_hist_base(ids, 2, nullptr, DML_F_FIND_ALL, &s.h, &s.num, &s.alloc), DML_F_STATUS_ARG);
    EXPECT_EQ(s.h, nullptr);
    EXPECT_EQ(s.num + s.alloc, 0);
    /* a find mode the feature histogram does not know */
    EXPECT_EQ(dml__f_hist_lyrs(&top, 1, nullptr, 2, &l.h, &l.num, &l.alloc), DML_F_STATUS_ARG);
    EXPECT_EQ(l.h, nullptr);
}

TEST_F(DmlFHist, base_form_counts_turned_copies_under_the_square)
{
    int t = -1, turned = -1, t2 = -1, turned2 = -1;
    // Turning the size-40 square by 45 and by 30 degrees gives two special symbols, turned and
    // turned2, whose parents are then marked as derived from that square.
    ASSERT_EQ(dml__fsym_rotate(DML_F_SYM_SQUARE, 40, 45, 0, pcb, &t, &turned), E_OK);
    ASSERT_EQ(dml__fsym_rotate(DML_F_SYM_SQUARE, 40, 30, 0, pcb, &t2, &turned2), E_OK);
    ASSERT_EQ(t, DML_F_SYM_SPECIAL);
    /* the copies name the square they were turned from */
    ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(turned), 40, DML_F_SYM_SQUARE), E_OK);
    ASSERT_EQ(dml__data_dependent_set_orig(ENT_PARENT(turned2), 40, DML_F_SYM_SQUARE), E_OK);
    dml_f_struc copy = dml_test_pad(0, 0, turned, DML_F_SYM_SPECIAL);
    dml_f_struc copy2 = dml_test_pad(0, 0, turned2, DML_F_SYM_SPECIAL);
    dml_f_struc square = dml_test_pad(0, 0, 40, DML_F_SYM_SQUARE);
    // The base histogram merges copies and their square into one record of count 2: the square is
    // shown whenever it is present, otherwise the first copy met. The plain symbol histogram keeps
    // two records.
    struct base_case {
        const char *id;
        std::vector<dml_f_struc> fs;
        int kind, sym;
    } cases[] = {
        {"square first", {square, copy}, DML_F_SYM_SQUARE, 40},
        {"copy first", {copy, square}, DML_F_SYM_SQUARE, 40},
        {"two copies show the first met", {copy2, copy}, DML_F_SYM_SPECIAL, turned2},
    };
    for (const base_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        put(top, c.fs);
        fsym_list s;
        ASSERT_EQ(dml__f_fsym_hist_base(&top, 1, nullptr, DML_F_FIND_ALL, &s.h, &s.num, &s.alloc), E_OK);
        ASSERT_EQ(s.num, 1);
        EXPECT_EQ(s.h[0].sym_type, c.kind);
        EXPECT_EQ(s.h[0].sym, c.sym);
        EXPECT_EQ(s.h[0].count, 2);
        fsym_list plain;
        ASSERT_EQ(dml__f_fsym_hist(&top, 1, nullptr, DML_F_FIND_ALL, &plain.h, &plain.num, &plain.alloc), E_OK);
        EXPECT_EQ(plain.num, 2);
    }
    /* the derived symbol forms its own feature record, next to its original */
    ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
    put(top, {copy, dml_test_pad(0, 0, 60, DML_F_SYM_SQUARE), square, dml_test_pad(0, 0, 10, DML_F_SYM_SQUARE)});
    hist_list l;
    ASSERT_EQ(dml__f_hist_lyrs(&top, 1, nullptr, DML_F_FIND_ALL, &l.h, &l.num, &l.alloc), E_OK);
    ASSERT_EQ(l.num, 4);
    EXPECT_EQ(l.h[0].sym, 10);
    EXPECT_EQ(l.h[3].sym, 60);
    EXPECT_TRUE((l.h[1].sym == 40 && l.h[2].sym == turned) || (l.h[1].sym == turned && l.h[2].sym == 40));
}

TEST_F(DmlFHist, symbol_list_text)
{
    // The expected strings join one entry per record with semicolons, with the sizes shown as r10
    // and s20 and the symbol layer by its name; a count of 0 gives an empty string.
    dml_fsym_hist_struc recs[3] = {{0, 101600, 1, 0, 0}, {1, 203200, 1, 0, 0}, {2, sym_lyr, 1, 0, 0}};
    struct text_case {
        int num;
        const char *want;
    } cases[] = {{3, "r10;s20;sym1"}, {1, "r10"}, {0, ""}};
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.want);
        char *str = nullptr;
        ASSERT_EQ(dml__f_fsym_hist_to_str(recs, c.num, 0, &str), E_OK);
        EXPECT_STREQ(str, c.want);
        GEN_FREE(str);
    }
    // A null array with a nonzero count is rejected.
    char *str = nullptr;
    EXPECT_EQ(dml__f_fsym_hist_to_str(nullptr, 2, 0, &str), DML_F_STATUS_ARG);
}

class DmlFHistSr : public DmlStp
{
};

TEST_F(DmlFHistSr, nested_step_placed_four_times_counts_four_times)
{
    // The pad sits on pcb's first layer and the line on the panel's first layer; the panel repeats
    // pcb in a 2 by 2 array, so the nested pad is counted four times while the line record comes
    // first and counts once. The caller frees the list.
    dml_f_struc pad = dml_test_pad(0, 0, 30);
    int ind = -1;
    ASSERT_EQ(dml__f_add_raw(pcb_lyrs[0], &pad, &ind), E_OK);
    dml_f_struc line = dml_test_line(0, 0, 5, 5, 10);
    ASSERT_EQ(dml__f_add_raw(panel_lyrs[0], &line, &ind), E_OK);
    set_table(panel, {dml_test_sr(pcb, 0, 0, 1000, 1000, 2, 2)});
    f_hist *h = nullptr;
    int num = 0;
    ASSERT_EQ(dml__f_hist_sr(panel_lyrs[0], &h, &num), E_OK);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(h[0].type, DML_F_TYPE_LINE);
    EXPECT_EQ(h[0].count, 1);
    EXPECT_EQ(h[1].type, DML_F_TYPE_PAD);
    EXPECT_EQ(h[1].count, 4);
    GEN_FREE(h);
}

} // namespace
