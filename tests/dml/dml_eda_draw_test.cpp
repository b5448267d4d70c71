/* dml_eda_draw_test.cpp
 *     Drawing components into a layer: a side without component layer, the
 *     emptied target and its limits, pins too small to draw, the direction
 *     of the hatching, the board outline without a profile, a failure after
 *     the first features, the attributes and geometry summary of the drawn
 *     features, and the outline lines of one feature. */
#include "dml_eda_fixture.h"
#include "dml_f_fixture.h"
#include "dml_test_util.h"

#include <string>
#include <vector>

namespace
{

// Tests dml__eda_draw_to_lyr, which draws one side's components into layer l1, and the helpers
// around it. SetUp registers feature and component attributes and builds one package with three
// pins. It places U1 on top at (CX, CY) with rotation 0 and U9 on the bottom at the same point
// turned 90, each with one toeprint per pin, then updates both sides' features. draw() chooses the
// side and a flag combination. feats(), box() and texts() read back the non-deleted features of
// l1, their limits and their attribute texts. The loops expect each draw to replace the previous
// result, not add to it.
const int CX = 1000000, CY = 1000000; /* where U1 lies */

class DmlEdaDraw : public DmlEdaStep
{
protected:
    // l1 is the target layer; pkg is the package number that both components share.
    int l1 = NULL_DID, pkg = -1;
    int artwork = -1, geometry = -1, color = -1, height = -1, type = -1;

    void SetUp() override
    {
        DmlEdaStep::SetUp();
        // .artwork and .geometry may sit only on features, height and type only on components, and
        // .color on both; the attribute test expects a component's .color to reach its drawn
        // features.
        artwork = add_txt(".artwork", "", 0, 1000, DML_ATR_MASK_FEATURE);
        geometry = add_txt(".geometry", "", 0, 1000, DML_ATR_MASK_FEATURE);
        color = add_txt(".color", "", 0, 1000, DML_ATR_MASK_FEATURE | DML_ATR_MASK_COMPONENT);
        height = add_flt(".comp_height", 0, 0, 1000, 0, DML_ATR_MASK_COMPONENT);
        type = add_opt(".comp_type", {"smt", "thmt"}, 0, DML_ATR_MASK_COMPONENT);
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
        l1 = lyr_of(pcb, "l1");
        dml_table[l1].is_read = 1;
        pkg = add_pkg();
        add_comp(EDA_SIDE_TOP, "U1", CX, CY, 0);
        add_comp(EDA_SIDE_BOT, "U9", CX, CY, 90);
        ASSERT_EQ(dml__eda_update_side_feats(edaid, EDA_SIDE_TOP), E_OK);
        ASSERT_EQ(dml__eda_update_side_feats(edaid, EDA_SIDE_BOT), E_OK);
    }

    /* An outline of 800,000 x 300,000 units; a through pin of radius
     * 100,000 left, a pin of 0.9 mils in the middle, a square surface pin
     * right. */
    int add_pkg()
    {
        dml_eda_pkg_struc *p = nullptr;
        int num = -1;
        EXPECT_EQ(dml__eda_add_pkg(edaid, &p, &num, 0), E_OK);
        EXPECT_EQ(dml__eda_add_name(edaid, "BIG", &p->name_ix, &p->hash), E_OK);
        p->outline.type = MAT_SHAPE_RECT;
        // The rectangle is given by its lower-left corner and its size, so x runs from -400,000 to
        // 400,000 and y from -150,000 to 150,000 about the component origin.
        p->outline.s.rect = {{-400000, -150000}, 800000, 300000};
        // The pitch ends up as the last field of the .geometry text.
        p->pitch = 50800;
        struct {
            const char *name;
            int shape, x, r, type;
        } pins[] = {{"1", MAT_SHAPE_CIRCLE, -200000, 100000, 1},
                    {"2", MAT_SHAPE_CIRCLE, 0, 9 * MIL / 20, 3},
                    {"3", MAT_SHAPE_SQUARE, 200000, 100000, 3}};
        for (const auto &d : pins) {
            dml_eda_pin_struc *pin = nullptr;
            EXPECT_EQ(dml__eda_add_pin(edaid, num, &pin, nullptr), E_OK);
            EXPECT_EQ(dml__eda_add_name(edaid, d.name, &pin->name_ix, &pin->hash), E_OK);
            pin->x = d.x;
            pin->y = 0;
            pin->type = d.type;
            pin->shape.type = d.shape;
            if (d.shape == MAT_SHAPE_CIRCLE)
                pin->shape.s.circle = {{d.x, 0}, d.r};
            else
                pin->shape.s.square = {{d.x, 0}, d.r};
        }
        // Package limits are computed once every pin exists.
        EXPECT_EQ(dml__eda_calc_pkgs_limits(edaid), E_OK);
        return num;
    }

    void add_comp(int side, const char *name, int x, int y, double rotation)
    {
        dml_eda_comp_struc *c = nullptr;
        int num = -1;
        ASSERT_EQ(dml__eda_add_comp(edaid, side, COMP_FORCE_MODE_CAD, &c, &num), E_OK);
        ASSERT_EQ(dml__eda_add_name(edaid, name, &c->name_ix, &c->hash), E_OK);
        int hash = 0;
        // "PART" becomes the second field of the .geometry text.
        ASSERT_EQ(dml__eda_add_name(edaid, "PART", &c->part_name_ix, &hash), E_OK);
        c->pkg_num = pkg;
        c->side = side;
        c->x = x;
        c->y = y;
        // The rotation is in degrees; U9's 90 appears as "90.0 M" in its .geometry text.
        c->rotation = rotation;
        // Each package pin, 0 to 2, gets one toeprint, filled by dml__eda_toep_from_pin from that
        // pin and from the component as placed, which dml__eda_get_comp_mode returns.
        for (int p = 0; p < 3; p++) {
            dml_eda_toep_struc *toep = nullptr;
            ASSERT_EQ(dml__eda_add_toep(edaid, side, COMP_FORCE_MODE_CAD, num, &toep, nullptr), E_OK);
            dml_eda_comp_struc *placed = nullptr;
            ASSERT_EQ(dml__eda_get_comp_mode(edaid, side, COMP_FORCE_MODE_CAD, num, &placed), E_OK);
            ASSERT_EQ(dml__eda_toep_from_pin(edaid, pkg, p, placed, toep), E_OK);
        }
    }

    // The side defaults to top; all other arguments are fixed to pcb, edaid, layer l1 and zeros.
    int draw(int flags, int side = EDA_SIDE_TOP)
    {
        return dml__eda_draw_to_lyr(pcb, edaid, side, 0, l1, 0, flags, 0);
    }

    // Returns the features not flagged by F_DELETE, in layer order.
    std::vector<dml_f_struc> feats()
    {
        std::vector<dml_f_struc> out;
        for (int i = 0; i < lyr(l1)->num_f; i++)
            if (!F_DELETE(DML_LYR_F(lyr(l1)) + i))
                out.push_back(DML_LYR_F(lyr(l1))[i]);
        return out;
    }
    static mat_limits_struc box(const dml_f_struc &f)
    {
        mat_limits_struc b{};
        EXPECT_EQ(dml__f_limits(&f, &b), E_OK);
        return b;
    }
    /* Attribute texts of a drawn feature, "name=value" in number order. */
    std::vector<std::string> texts(int nf)
    {
        // Attribute number -1 fetches the feature's whole set; each value is then read as a text
        // index, so every attribute found is expected to be text.
        dml_fatr_struc set{};
        EXPECT_EQ(dml__fatr_get_f(l1, -1, nf, &set), E_OK);
        std::vector<std::string> out;
        for (int i = 0; i < set.num_val; i++) {
            const char *t = nullptr;
            EXPECT_EQ(dml__fatr_get_txt(l1, set.val[i].u.tind, &t), E_OK);
            dml_atr_elem *e = nullptr;
            EXPECT_EQ(dml__atr_get_elem(job, set.val[i].atr_num, &e), E_OK);
            out.push_back(std::string(e->name) + "=" + (t ? t : "?"));
        }
        return out;
    }
};

TEST_F(DmlEdaDraw, a_side_without_component_layer_leaves_the_target_untouched)
{
    dml_f_struc line = dml_test_line(0, 0, 1000, 0, 500);
    ASSERT_EQ(dml__f_add(l1, &line, nullptr, nullptr), E_OK);
    // With the bottom side's lyrid cleared, the draw still returns E_OK and the line added above
    // stays the only feature.
    eda->side[EDA_SIDE_BOT].lyrid = NULL_DID;
    EXPECT_EQ(draw(0x1 | 0x4 | 0x8, EDA_SIDE_BOT), E_OK);
    EXPECT_EQ(feats().size(), 1u);
    // A NULL_DID edaid also returns E_OK and leaves l1 as it was.
    EXPECT_EQ(dml__eda_draw_to_lyr(pcb, NULL_DID, EDA_SIDE_TOP, 0, l1, 0, 0x1, 0), E_OK);
    EXPECT_EQ(feats().size(), 1u);
}

TEST_F(DmlEdaDraw, flags_0_empty_the_target_and_set_its_limits)
{
    dml_f_struc line = dml_test_line(0, 0, 1000, 0, 500);
    ASSERT_EQ(dml__f_add(l1, &line, nullptr, nullptr), E_OK);
    ASSERT_EQ(draw(0), E_OK);
    EXPECT_TRUE(feats().empty());
    // Nothing is drawn, yet ff_limits still covers U1's outline: at least CX ± 400,000 in x and CY
    // ± 150,000 in y.
    const mat_limits_struc &ff = lyr(l1)->ff_limits;
    EXPECT_LE(ff.x_min, CX - 400000);
    EXPECT_GE(ff.x_max, CX + 400000);
    EXPECT_LE(ff.y_min, CY - 150000);
    EXPECT_GE(ff.y_max, CY + 150000);
}

TEST_F(DmlEdaDraw, pads_leave_out_pins_below_10160_units_entirely)
{
    for (int flags : {0x4 | 0x200, 0x4 | 0x200 | 0x400, 0x4 | 0x200 | 0x800}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(draw(flags), E_OK);
        int pads = 0;
        for (const dml_f_struc &f : feats()) {
            const mat_limits_struc b = box(f);
            // Pin 2 lies at U1's origin (CX, CY), so no feature's box may contain that point.
            EXPECT_FALSE(b.x_min <= CX && b.x_max >= CX && b.y_min <= CY && b.y_max >= CY)
                << "a feature over the 0.9-mil pin";
            // Only pads with a dcode above 0 are counted: one for pin 1 and one for pin 3.
            if (F_TYPE(&f) == DML_F_TYPE_PAD && F_DCODE(&f) > 0)
                pads++;
        }
        EXPECT_EQ(pads, 2) << "pins 1 and 3 with their toeprint numbers";
    }
    /* a pin exactly 10,160 units across is drawn */
    eda->pkgs[pkg].pins[1].shape.s.circle.r = MIL / 2;
    ASSERT_EQ(draw(0x4 | 0x200), E_OK);
    int marks = 0;
    for (const dml_f_struc &f : feats())
        if (F_TYPE(&f) == DML_F_TYPE_PAD && F_DCODE(&f) == 2) {
            marks++;
            EXPECT_EQ(f.sym, MIL);
            EXPECT_EQ(f.f.pad.x, CX);
        }
    EXPECT_EQ(marks, 1);
}

TEST_F(DmlEdaDraw, hatching_rises_on_a_through_pin_and_falls_on_a_surface_pin)
{
    ASSERT_EQ(draw(0x4 | 0x800), E_OK);
    int rising = 0, falling = 0;
    for (const dml_f_struc &f : feats()) {
        if (F_TYPE(&f) != DML_F_TYPE_LINE || f.sym != 20320)
            continue;
        // The differences are widened to long long because their product overflows int: a stroke
        // 200,000 by 200,000 gives 4 x 10^10.
        const long long dx = F_LINE_XE(&f) - F_LINE_XS(&f), dy = F_LINE_YE(&f) - F_LINE_YS(&f);
        // Strokes starting left of CX belong to pin 1 at CX - 200,000. A positive dx * dy means x
        // and y grow together; a negative one means y falls as x grows. Ends stay within the pins'
        // outer edges at CX ± 300,000.
        if (F_LINE_XS(&f) < CX) {
            EXPECT_GT(dx * dy, 0) << "through pin on the left";
            EXPECT_GE(F_LINE_XS(&f), CX - 300000);
            rising++;
        } else {
            EXPECT_LT(dx * dy, 0) << "surface pin on the right " << F_LINE_XS(&f) << "," << F_LINE_YS(&f) << " "
                                  << F_LINE_XE(&f) << "," << F_LINE_YE(&f);
            EXPECT_LE(F_LINE_XE(&f), CX + 300000);
            falling++;
        }
    }
    // Each pin must get at least two hatching strokes.
    EXPECT_GE(rising, 2);
    EXPECT_GE(falling, 2);
}

TEST_F(DmlEdaDraw, the_board_outline_of_a_step_without_profile_draws_nothing)
{
    // With only 0x20 set and no profile in the step, the layer ends empty.
    ASSERT_EQ(draw(0x20), E_OK);
    EXPECT_TRUE(feats().empty());
}

TEST_F(DmlEdaDraw, a_name_without_character_size_fails_after_the_earlier_features)
{
    // stderr is captured because the failing check prints its condition, "(char_width > 0)".
    testing::internal::CaptureStderr();
    // The call fails with DML_EDA_STATUS_ARG, but the feature drawn before the failure, of sym
    // 101600, stays in the layer.
    EXPECT_EQ(draw(0x8 | 0x10), DML_EDA_STATUS_ARG);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("(char_width > 0)"), std::string::npos) << err;
    ASSERT_EQ(feats().size(), 1u) << "the origin mark stays";
    EXPECT_EQ(feats()[0].sym, 101600);
}

TEST_F(DmlEdaDraw, drawn_features_name_their_component_and_the_mark_summarises_it)
{
    // Three values are set on U1: .color as the text index of "red", height 2.5, and option 1 of
    // .comp_type, which is "thmt".
    dml_fatr_struc set{};
    set.num_val = 3;
    ASSERT_EQ(dml__fatr_check_txt(ctop, "red", &set.val[0].u.tind), E_OK);
    set.val[0].atr_num = color;
    set.val[1].atr_num = height;
    set.val[1].u.f = 2.5f;
    set.val[2].atr_num = type;
    set.val[2].u.o = 1;
    ASSERT_EQ(dml__eda_set_comp_atr(edaid, EDA_SIDE_TOP, 0, 0, &set), E_OK);
    char pitch[64];
    // The expected pitch field is built with the same formatting call the .geometry text is
    // compared against.
    ASSERT_EQ(dml__data_val2str(50800, 0, 0, 0, pitch), E_OK);

    ASSERT_EQ(draw(0x1 | 0x8), E_OK);
    ASSERT_EQ(feats().size(), 2u);
    // Feature 0 is the body outline and feature 1 the mark; both carry .artwork and the
    // component's .color, and only the mark carries .geometry.
    EXPECT_EQ(F_TYPE(&feats()[0]), DML_F_TYPE_SURFACE) << "the body outline";
    EXPECT_EQ(texts(0), (std::vector<std::string>{".artwork=U1", ".color=red"}));
    // .geometry joins with '|' the component, part and package names, the height to four decimals,
    // the rotation, the type text and the pitch; U1 gives 2.5000, 0.0 and thmt.
    EXPECT_EQ(texts(1), (std::vector<std::string>{".artwork=U1", ".geometry=U1|PART|BIG|2.5000|0.0|thmt|" +
                                                                     std::string(pitch),
                                                  ".color=red"}));

    // U9 has no values set, so its height reads 0.0000, its type field is empty and no .color
    // appears; its 90-degree rotation gains " M".
    ASSERT_EQ(draw(0x8, EDA_SIDE_BOT), E_OK);
    ASSERT_EQ(feats().size(), 1u);
    EXPECT_EQ(texts(0), (std::vector<std::string>{".artwork=U9", ".geometry=U9|PART|BIG|0.0000|90.0 M||" +
                                                                     std::string(pitch)}))
        << "a bottom component's transform mirrors";
}

TEST_F(DmlEdaDraw, outline_lines_walk_the_contour_and_keep_the_mark)
{
    // A 1000 by 1000 square contour becomes a surface that carries dcode 7.
    const mat_point_struc pts[4] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
    dml_f_struc sq;
    ASSERT_EQ(dml__f_surface_from_cont(&sq, pts, 4), E_OK);
    F_SET_DCODE(&sq, 7);
    dml_f_struc *lines = nullptr;
    int num = 0;
    // Each of the four edges becomes one line of width 500 that keeps the surface's dcode.
    ASSERT_EQ(dml__eda_f_outline_lines(l1, &sq, 500, &lines, &num), E_OK);
    ASSERT_EQ(num, 4);
    for (int i = 0; i < num; i++) {
        EXPECT_EQ(F_TYPE(&lines[i]), DML_F_TYPE_LINE);
        EXPECT_EQ(lines[i].sym, 500);
        EXPECT_EQ(F_DCODE(&lines[i]), 7);
    }
    // The returned lines are released with GEN_FREE, the surface's data with dml__f_arr_free.
    GEN_FREE(lines);
    dml__f_arr_free(&sq, 1);

    dml_f_struc pad;
    std::memset(&pad, 0, sizeof(pad));
    F_SET_TYPE(&pad, DML_F_TYPE_PAD);
    pad.sym = 2000;
    pad.f.pad = {5000, 5000};
    // A pad of sym 2000 at (5000, 5000) gives only arcs, each centred at x 5000.
    ASSERT_EQ(dml__eda_f_outline_lines(l1, &pad, 300, &lines, &num), E_OK);
    ASSERT_GE(num, 1);
    for (int i = 0; i < num; i++) {
        EXPECT_EQ(F_TYPE(&lines[i]), DML_F_TYPE_ARC);
        EXPECT_EQ(lines[i].f.arc.xc, 5000);
    }
    GEN_FREE(lines);
}

TEST_F(DmlEdaDraw, a_long_name_on_a_tall_narrow_component_is_turned)
{
    int fnt = NULL_DID;
    // A font named "standard" gets 1000 by 1000 cells, and 'U' and '1' each get one diagonal
    // stroke, enough to draw "U1".
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
    /* a font of one character cell, a stroke across it */
    dml_fnt_struc *font = (dml_fnt_struc *)dml_table[fnt].ptr.any;
    font->fnt_xsize = font->fnt_ysize = 1000;
    for (int ch : {'U', '1'}) {
        dml_f_struc stroke = dml_test_line(0, 0, 1000, 1000, 100);
        ASSERT_EQ(dml__f_fnt_char(fnt, ch, &stroke), E_OK);
    }
    struct {
        double rotation;
        int orient;
    } cases[] = {{0, 0}, {90, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        dml_eda_comp_struc *u1 = nullptr;
        ASSERT_EQ(dml__eda_get_comp(edaid, EDA_SIDE_TOP, 0, &u1), E_OK);
        u1->rotation = c.rotation;
        ASSERT_EQ(draw(0x10 | 0x40), E_OK) << "large characters";
        ASSERT_EQ(feats().size(), 1u);
        const dml_f_struc t = feats()[0];
        ASSERT_EQ(F_TYPE(&t), DML_F_TYPE_TEXT);
        EXPECT_STREQ(F_TEXT_STR(&t), "U1");
        EXPECT_EQ(F_ORIENT(&t), c.orient);
        // Each character is 365,760 wide, so "U1" spans 731,520 and its half, 365,760, is taken
        // off along the text. The 152,400 is half the 304,800 height the fitted test expects of
        // these characters; turned, these offsets move to y and to +x.
        EXPECT_EQ(F_TEXT_PARAM(&t)->xsize, 365760);
        if (c.orient == 0) {
            EXPECT_EQ(t.f.text.x, CX - 365760) << "half the text to the left";
            EXPECT_EQ(t.f.text.y, CY - 152400);
        } else {
            EXPECT_EQ(t.f.text.x, CX + 152400);
            EXPECT_EQ(t.f.text.y, CY - 365760);
        }
    }
}

TEST_F(DmlEdaDraw, fitted_characters_shrink_to_the_package)
{
    int fnt = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
    dml_fnt_struc *font = (dml_fnt_struc *)dml_table[fnt].ptr.any;
    font->fnt_xsize = font->fnt_ysize = 1000;
    struct {
        int height, xsize, ysize;
    } cases[] = {
        /* (800,000 - 2 x 60,960) / 2 characters; 300,000 - 101,600 */
        {300000, 339040, 198400},
        /* 100,000 - 101,600 is negative: 0.8 of the smaller side */
        {100000, 339040, 80000},
        /* room enough for the large characters */
        {600000, 339040, 304800},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        // Only the outline's height changes between cases; its width stays 800,000.
        eda->pkgs[pkg].outline.s.rect = {{-400000, -c.height / 2}, 800000, c.height};
        ASSERT_EQ(draw(0x10 | 0x40 | 0x4000), E_OK);
        ASSERT_EQ(feats().size(), 1u);
        // xsize is 339,040 in every case. ysize is 198,400 for height 300,000. For 100,000 the
        // subtraction turns negative, giving 80,000. For 600,000 the difference of 498,400 exceeds
        // 304,800, so the large size is kept.
        EXPECT_EQ(F_TEXT_PARAM(&feats()[0])->xsize, c.xsize);
        EXPECT_EQ(F_TEXT_PARAM(&feats()[0])->ysize, c.ysize);
    }
}

} // namespace
