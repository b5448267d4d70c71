/* SMD construction, placement: a family of equal shapes gets a symbol and its
 * groups become pads replacing their members, within the tests on single
 * members and on what lies beside a pad. Families are made by hand here, so
 * each case shows the group it places or refuses. */
#include "dml_smd_fixture.h"
#include "dml_test_util.h"

#include "../gen/gen_report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class DmlSmdPlace : public DmlSmdLayer
{
protected:
    std::vector<mat_sort_shape_struc> shapes;
    std::vector<int32_t> keys;
    mat_sort_group_struc group{};
    mat_sort_family_struc fam{};

    /* One family of one group (number 5) whose members and shapes are the
     * given features, at reference point (0, 0). */
    void family_of(const std::vector<int> &nfs)
    {
        shapes.clear();
        keys.assign(nfs.begin(), nfs.end());
        for (int nf : nfs) {
            dml_f_struc f;
            ASSERT_EQ(dml__f_get(top, nf, &f, __FILE__, __LINE__), E_OK);
            mat_sort_shape_struc s{};
            s.id = nf;
            s.group = 0;
            ASSERT_EQ(dml__f_to_shape(&f, 0, &s.shape), E_OK);
            shapes.push_back(s);
            dml__f_arr_free(&f, 1);
        }
        group = {};
        group.group = 5;
        group.keys = keys.data();
        group.num_keys = group.alloc_keys = (int)keys.size();
        fam = {};
        fam.shapes = shapes.data();
        fam.num_shapes = (int)shapes.size();
        fam.groups = &group;
        fam.num_groups = fam.alloc_groups = 1;
    }
    int place(int last_group, int flags, int modify, int select, int keep_existing = 0)
    {
        return dml__smd_families_place(top, -1, &fam, 1, last_group, 2540, flags, 1, 1, modify, keep_existing, nullptr,
                                       0, 0, &pads, &num_pads, &alloc_pads, nullptr, select, nullptr);
    }
    std::vector<int> live()
    {
        std::vector<int> out;
        int cnum = 0, nf = -1;
        while (dml__f_next_ind(top, 0, &cnum, nullptr, &nf))
            out.push_back(nf);
        return out;
    }
};

TEST_F(DmlSmdPlace, group_of_three_becomes_one_pad)
{
    struct place_case {
        const char *id;
        int last_group, flags, placed;
    } cases[] = {
        {"placed", 4, 2 | 8, 1},
        {"numbered_as_a_candidate_group", 5, 2 | 8, 0},
        {"no_symbol_for_two_outlines", 4, 2 | 8, 0},
    };
    for (const place_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        std::vector<int> nfs = smd_paint(top, 0, 0, 40, 5); /* three strokes */
        ASSERT_EQ(nfs.size(), 3u);
        if (std::string(c.id) == "no_symbol_for_two_outlines") /* one stroke far off: two polygons */
            nfs[2] = add_raw(top, dml_test_line(200 * MIL, 0, 240 * MIL, 0, 2 * MIL));
        /* members in no particular order */
        std::reverse(nfs.begin(), nfs.end());
        family_of(nfs);
        std::vector<int> before = live();
        num_pads = 0;
        ASSERT_EQ(place(c.last_group, c.flags, 1, 0), E_OK);
        ASSERT_EQ(num_pads, c.placed);
        std::vector<int> all = live();
        if (!c.placed) {
            EXPECT_EQ(all, before);
            continue;
        }
        /* the pad took the lowest index; the other two are gone */
        int lowest = *std::min_element(nfs.begin(), nfs.end());
        ASSERT_EQ(all, std::vector<int>{lowest});
        dml_f_struc f;
        ASSERT_EQ(dml__f_get(top, lowest, &f, __FILE__, __LINE__), E_OK);
        EXPECT_EQ(F_TYPE(&f), DML_F_TYPE_PAD);
        EXPECT_EQ(f.f.pad.x, 20 * MIL);
        EXPECT_EQ(f.f.pad.y, 25 * MIL / 10);
        EXPECT_EQ(f.sym, pads[0].sym);
        EXPECT_FALSE(F_SELECT(&f));
        dml__f_arr_free(&f, 1);
    }
}

TEST_F(DmlSmdPlace, single_members_that_stay)
{
    const dml_f_struc none = {};
    struct single_case {
        const char *id;
        dml_f_struc f, beside;
        int placed;
    } cases[] = {
        {"stroke", dml_test_line(0, 0, 40 * MIL, 0, 10 * MIL), none, 1},
        {"stroke_of_no_length", dml_test_line(0, 0, 0, 0, 10 * MIL), none, 0},
        {"pad", dml_test_pad(0, 0, 10 * MIL, DML_F_SYM_SQUARE), none, 0},
        {"stroke_ending_in_a_pad", dml_test_line(0, 0, 40 * MIL, 0, 10 * MIL), dml_test_pad(40 * MIL, 0, 10 * MIL), 0},
        {"stroke_continued", dml_test_line(0, 0, 40 * MIL, 0, 10 * MIL),
         dml_test_line(40 * MIL, 0, 80 * MIL, 0, 10 * MIL), 0},
        {"thinner_stroke_at_the_end", dml_test_line(0, 0, 40 * MIL, 0, 10 * MIL),
         dml_test_line(40 * MIL, 0, 80 * MIL, 0, 5 * MIL), 1},
    };
    for (const single_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        int nf = add_raw(top, c.f);
        if (c.beside.sym) /* something beside it */
            add_raw(top, c.beside);
        family_of({nf});
        num_pads = 0;
        ASSERT_EQ(place(-1, 8, 1, 0), E_OK);
        EXPECT_EQ(num_pads, c.placed);
        dml_f_struc f;
        ASSERT_EQ(dml__f_get(top, nf, &f, __FILE__, __LINE__), E_OK);
        EXPECT_EQ(F_TYPE(&f), c.placed ? DML_F_TYPE_PAD : F_TYPE(&c.f));
        dml__f_arr_free(&f, 1);
    }
}

TEST_F(DmlSmdPlace, modify_and_select_together_fail)
{
    family_of(smd_paint(top, 0, 0, 40, 5));
    std::vector<int> before = live();
    report_capture cap;
    EXPECT_EQ(place(4, 2 | 8, 1, 1), DML_SMD_STATUS_ARG);
    EXPECT_TRUE(cap.has("(!in_modify_mode || !in_select_mode)"));
    EXPECT_EQ(live(), before);
    EXPECT_EQ(num_pads, 0);
}

TEST_F(DmlSmdPlace, clearance_probes_the_long_sides)
{
    /* a pad of 100 by 50 mils (a square-ended stroke) and its turned twin,
     * with one stroke just outside one side */
    struct clear_case {
        const char *id;
        bool wide;
        int xs, ys, xe, ye;
        int ok;
    } cases[] = {
        {"wide_nothing_beside", true, 500, 500, 510, 500, 1},
        {"wide_stroke_above", true, 40, 51, 60, 51, 0},
        {"wide_stroke_below", true, 40, -1, 60, -1, 0},
        {"wide_stroke_left_unprobed", true, -1, 20, -1, 30, 1},
        {"tall_stroke_left", false, -1, 40, -1, 60, 0},
        {"tall_stroke_above_unprobed", false, 20, 101, 30, 101, 1},
    };
    for (const clear_case &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(dml__f_lyr_clear(top), E_OK);
        add_raw(top, dml_test_line(c.xs * MIL, c.ys * MIL, c.xe * MIL, c.ye * MIL, MIL));
        int fcb = -1;
        ASSERT_EQ(dml_smd_fc_all.lyr_create(top, 0, 0, &fcb), E_OK);
        dml_f_struc pad = c.wide ? dml_test_line(25 * MIL, 25 * MIL, 75 * MIL, 25 * MIL, 50 * MIL, DML_F_SYM_SQUARE)
                                 : dml_test_line(25 * MIL, 25 * MIL, 25 * MIL, 75 * MIL, 50 * MIL, DML_F_SYM_SQUARE);
        gen_ind_list_struc g{};
        int ok = -1;
        ASSERT_EQ(dml__smd_pad_clearance(fcb, &g, &pad, &ok), E_OK);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST_F(DmlSmdPlace, groups_sorted_and_numbered_per_rotation)
{
    /* groups of 1, 0, 10 and 3 members */
    std::vector<std::vector<int>> members = {{add_raw(top, dml_test_line(300 * MIL, 0, 340 * MIL, 0, 10 * MIL))},
                                             {},
                                             smd_paint(top, 0, 0, 40, 16),
                                             smd_paint(top, 100, 0, 40, 5)};
    ASSERT_EQ(members[2].size(), 10u);
    gen_ind_list_struc groups[4];
    for (int g = 0; g < 4; g++) {
        groups[g] = {};
        ASSERT_EQ(gen__sort_ind_list_init(&groups[g], 8, 8), E_OK);
        for (int nf : members[(size_t)g])
            ASSERT_EQ(gen__sort_ind_list_add(&groups[g], nf), E_OK);
    }
    std::vector<int> before = live();
    mat_sort_family_struc *families = nullptr;
    int num_families = 0;
    /* neither mode: the layer is left alone */
    ASSERT_EQ(dml__smd_groups_to_pads(top, -1, 2540, nullptr, 15, groups, 4, 0, 1, 1, 0, 1, nullptr, 0, 0, &families,
                                      &num_families, &pads, &num_pads, &alloc_pads, nullptr, 0, 0, nullptr),
              E_OK);
    EXPECT_EQ(groups[0].num, 10);
    EXPECT_EQ(groups[1].num, 3);
    EXPECT_EQ(groups[2].num, 1);
    EXPECT_EQ(groups[3].num, 0);
    /* three groups in four rotations: candidate groups 0 to 11, one family
     * each; what the families found is numbered above them */
    EXPECT_EQ(num_families, 12);
    int found = 0;
    for (int i = 0; i < num_families; i++)
        for (int k = 0; k < families[i].num_groups; k++, found++)
            EXPECT_GT(families[i].groups[k].group, 11);
    EXPECT_GE(found, 3);
    EXPECT_EQ(live(), before);
    mat__sort_free_families(&families, &num_families);
    dml__smd_group_list_free(groups, 4, 0);
}

TEST_F(DmlSmdPlace, pad_on_reference_samples_its_box)
{
    /* the reference: a square pad 100 mils wide at the origin */
    add_raw(top, dml_test_pad(0, 0, 100 * MIL, DML_F_SYM_SQUARE));
    int ref = -1;
    ASSERT_EQ(dml_smd_fc_all.lyr_create(top, 1, 1, &ref), E_OK);
    struct ref_case {
        const char *id;
        int x0, y0, x1, y1, single, ok;
    } cases[] = {
        {"inside", -40, -40, 40, 40, 0, 1},
        /* the quarter points reach x 55 beyond the edge at 50 */
        {"quarter_point_outside", -20, -10, 100, 10, 0, 0},
        /* one member: the long side is sampled one mil from its ends */
        {"single_inside", -48, -10, 48, 10, 1, 1},
        {"single_end_outside", -48, -10, 52, 10, 1, 0},
        /* five members see only the middle part of the same box */
        {"group_end_outside", -48, -10, 52, 10, 0, 1},
    };
    for (const ref_case &c : cases) {
        SCOPED_TRACE(c.id);
        mat_shape_struc r{};
        r.type = MAT_SHAPE_RECT;
        r.s.rect.pll = {c.x0 * MIL, c.y0 * MIL};
        r.s.rect.w = (c.x1 - c.x0) * MIL;
        r.s.rect.h = (c.y1 - c.y0) * MIL;
        int ok = -1;
        ASSERT_EQ(dml__smd_pad_on_reference(&r, ref, c.single, &ok), E_OK);
        EXPECT_EQ(ok, c.ok);
    }
}

} // namespace
