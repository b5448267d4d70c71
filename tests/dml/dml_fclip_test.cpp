/* Clip predicates: the seven modes against rectangles and contours, texts
 * tested stroke by stroke and special pads feature by feature; and the shape
 * classes of a layer, whose feature collections this program lacks. */
#include "../gen/gen_report_capture.h"
#include "dml_atr_fixture.h"
#include "dml_f_filter_fixture.h"
#include "dml_test_util.h"

#include <string>
#include <vector>

namespace {
} // namespace

// Fixture for the clip predicates: a 100 by 100 mil area at the origin, as a box and as the
// rectangle shape of that box; top, sym_lyr and flt used below come from the base fixture.
class DmlFclip : public DmlFFilter
{
protected:
    mat_limits_struc area_box = dml_test_box(0, 0, 100 * MIL, 100 * MIL);
    mat_shape_struc rect = dml_test_rect(area_box);

    // Runs mode numbers 0 to 7 in order and writes '1' or '0' for each, so one string pins every
    // mode. In each full string below, mode 7 is '0', modes 1 and 5 are the complements of 0 and
    // 4, and mode 6 is the complement of 3.
    std::string modes(const dml_f_struc &f, const mat_shape_struc &shape, const mat_limits_struc &b)
    {
        std::string s;
        for (int m = 0; m <= 7; m++)
            s += dml__fclip_test(m, &f, &b, &shape) ? '1' : '0';
        return s;
    }
    // For tests that only have a box: the shape is that same box's rectangle, so the two cannot
    // disagree.
    std::string modes(const dml_f_struc &f, const mat_limits_struc &b) { return modes(f, dml_test_rect(b), b); }
};

TEST_F(DmlFclip, modes_against_a_rectangle)
{
    // Centred on the right edge at x 100 mil: its centre counts as inside, and its box overlaps
    // the area but is not within it.
    dml_f_struc edge_pad = dml_test_pad(100 * MIL, 50 * MIL, 10 * MIL);
    /* modes 0..7: inside, outside, box overlap, box within, touch, clear, not within, unknown */
    EXPECT_EQ(modes(edge_pad, rect, area_box), "10101010");
    dml_f_struc far_pad = dml_test_pad(500 * MIL, 50 * MIL, 10 * MIL);
    // A pad 400 mil past the area misses the area's box, so both box modes are 0 and it is clear.
    EXPECT_EQ(modes(far_pad, rect, area_box), "01000110");
    dml_f_struc crossing = dml_test_line(50 * MIL, 50 * MIL, 200 * MIL, 50 * MIL, MIL);
    // From the centre to x 200 mil: one end lies outside, so mode 0 is 0 although half the line is
    // in the area.
    EXPECT_EQ(modes(crossing, rect, area_box), "01101010") << "touching, so not clear";

    /* a surface enclosing the area: not inside, touching, not clear */
    dml_f_struc big = dml_test_square_surface(-10 * MIL, -10 * MIL, 110 * MIL, 110 * MIL);
    // A square 10 mil past each side holds the whole area, yet mode 0 is 0 while touch is 1; only
    // three modes are pinned for it.
    std::string m = modes(big, rect, area_box);
    EXPECT_EQ(m[0], '0');
    EXPECT_EQ(m[4], '1');
    EXPECT_EQ(m[5], '0');
    // The surface is freed as an array of one, unlike the stack pads and lines.
    dml__f_arr_free(&big, 1);

    {
        // report_capture collects reports while it is in scope: mode 7 must answer 0 and leave an
        // internal report whose condition text is "0".
        report_capture cap;
        EXPECT_EQ(dml__fclip_test(7, &edge_pad, &area_box, &rect), 0);
        EXPECT_TRUE(cap.has("INTERNAL|(0) at ")) << "an unknown mode is reported";
    }

    /* mode 2 reads only the box: a bogus shape does not matter */
    mat_shape_struc none{};
    none.type = MAT_SHAPE_CONT;
    // The shape is zeroed apart from its type, yet mode 2 answers 1, since box overlap is decided
    // from the boxes alone.
    EXPECT_EQ(dml__fclip_test(2, &edge_pad, &area_box, &none), 1);
}

TEST_F(DmlFclip, line_ends_in_a_u_shaped_area)
{
    /* U: the notch between x 30 and 70 mil, from y 30 mil up */
    mat_point_struc u[9] = {{0, 0},          {0, 100 * MIL},  {30 * MIL, 100 * MIL}, {30 * MIL, 30 * MIL},
                            {70 * MIL, 30 * MIL}, {70 * MIL, 100 * MIL}, {100 * MIL, 100 * MIL}, {100 * MIL, 0},
                            {0, 0}};
    // The U is closed by repeating its first point, nine points in all; it becomes area 0 of flt,
    // whose limits and shape feed the predicates.
    ASSERT_EQ(dml__f_filter_add_poly(top, u, 9, 0, &flt), E_OK);
    const f_filter_area &a = flt.area[0];
    // At y 80 mil from x 10 to 90: both ends lie in the arms (x 0 to 30 and 70 to 100), and the
    // middle passes over the notch.
    dml_f_struc across = dml_test_line(10 * MIL, 80 * MIL, 90 * MIL, 80 * MIL, MIL);
    EXPECT_EQ(dml__fclip_test(0, &across, &a.limits, &a.shape), 1) << "only the ends count";
    EXPECT_EQ(dml__fclip_test(6, &across, &a.limits, &a.shape), 1) << "it crosses the notch";
    // A 1 mil pad at (50, 80) mil is in the notch: inside the U's box but outside its contour, so
    // both inside and touch are 0.
    dml_f_struc in_notch = dml_test_pad(50 * MIL, 80 * MIL, MIL);
    EXPECT_EQ(dml__fclip_test(0, &in_notch, &a.limits, &a.shape), 0);
    EXPECT_EQ(dml__fclip_test(4, &in_notch, &a.limits, &a.shape), 0);
}

TEST_F(DmlFclip, attribute_classes)
{
    dml_fatr_struc none{};
    dml_fatr_struc one{};
    one.num_val = 1;
    int v = 0;
    ASSERT_EQ(dml__fclip_atr_num(DML_ATR_TYPE_INT, &none, &v), E_OK);
    EXPECT_EQ(v, -1);
    // One value that is still all zero gives 1 for a boolean, so its presence, not its contents,
    // decides.
    ASSERT_EQ(dml__fclip_atr_num(DML_ATR_TYPE_BOL, &one, &v), E_OK);
    EXPECT_EQ(v, 1);
    one.val[0].u.f = 2.5f;
    // Floats round to the nearest integer with halves away from zero: 2.5 gives 3, and -2.5 gives
    // -3.
    ASSERT_EQ(dml__fclip_atr_num(DML_ATR_TYPE_FLT, &one, &v), E_OK);
    EXPECT_EQ(v, 3);
    one.val[0].u.f = -2.5f;
    ASSERT_EQ(dml__fclip_atr_num(DML_ATR_TYPE_FLT, &one, &v), E_OK);
    EXPECT_EQ(v, -3);
    // 9 is not a known type, and the call answers 51001 instead of E_OK.
    EXPECT_EQ(dml__fclip_atr_num(9, &one, &v), 51001);
    const char *t = nullptr;
    ASSERT_EQ(dml__fclip_atr_text(top, DML_ATR_TYPE_INT, &none, &t), E_OK);
    EXPECT_STREQ(t, "out");
    // "in" comes back although the value still holds the -2.5 float bits; an integer value is
    // written as its decimal digits.
    ASSERT_EQ(dml__fclip_atr_text(top, DML_ATR_TYPE_BOL, &one, &t), E_OK);
    EXPECT_STREQ(t, "in");
    one.val[0].u.i = 7;
    ASSERT_EQ(dml__fclip_atr_text(top, DML_ATR_TYPE_INT, &one, &t), E_OK);
    EXPECT_STREQ(t, "7");
}

/* "M" of the font "standard" at 100 mil: strokes up the left side, across
 * the top and down the right side; the area in its middle is reached by no
 * stroke although the text's box covers it. */
TEST_F(DmlFclip, texts_stroke_by_stroke)
{
    int fnt = NULL_DID;
    ASSERT_EQ(dml__data_create(DML_ENT_TYPE_FNT, "standard", job, 0, &fnt), E_OK);
    dml_fnt_struc *font = (dml_fnt_struc *)dml_table[fnt].ptr.any;
    // Cell of 1000 by 1000 font units, so the three strokes below run along its full left side,
    // top and right side.
    font->fnt_xsize = font->fnt_ysize = 1000;
    for (auto s : {std::vector<int>{0, 0, 0, 1000}, {0, 1000, 1000, 1000}, {1000, 1000, 1000, 0}}) {
        dml_f_struc stroke = dml_test_line(s[0], s[1], s[2], s[3], 100);
        // Each stroke is 100 font units wide and is added to the glyph of 'M'.
        ASSERT_EQ(dml__f_fnt_char(fnt, 'M', &stroke), E_OK);
    }
    dml_f_text_param_struc par{};
    par.xsize = par.ysize = 100 * MIL;
    par.width_factor = 1.0;
    char str[] = "M";
    dml_f_struc text;
    // Zeroed first, so every field not set below is 0.
    std::memset(&text, 0, sizeof(text));
    F_SET_TYPE(&text, DML_F_TYPE_TEXT);
    text.ind = -1;
    text.f.text.str = str;
    text.fntid = fnt;
    text.f.text.par = &par;

    /* where the strokes lie */
    dml_f_struc *lines = nullptr;
    int n = 0;
    // Breaking the text gives one line per stroke; their joint limits tell where the boxes below
    // must go.
    ASSERT_EQ(dml__f_text_to_lines(&text, 1, &lines, &n), E_OK);
    ASSERT_EQ(n, 3);
    mat_limits_struc strokes;
    ASSERT_EQ(dml__f_arr_limits(lines, n, &strokes), E_OK);
    // The lines are freed feature by feature, and then the array itself is released.
    dml__f_arr_free(lines, n);
    gen__mem_free(lines, 1, __FILE__, __LINE__);
    int w = strokes.x_max - strokes.x_min, h = strokes.y_max - strokes.y_min;
    // Shows the strokes were scaled from font units up to tens of mils.
    ASSERT_GT(w, 50 * MIL);

    // Middle third of the stroke box in both directions: inside the text's box, but reached by no
    // stroke.
    mat_limits_struc middle = dml_test_box(strokes.x_min + w / 3, strokes.y_min + h / 3, strokes.x_max - w / 3,
                                  strokes.y_max - h / 3);
    EXPECT_EQ(modes(text, middle), "01100110") << "box over the area, no stroke reaches it";
    // Takes the whole left stroke and half the top one, so the text touches, but the top stroke
    // crossing the right edge keeps it from being within.
    mat_limits_struc left = dml_test_box(strokes.x_min - 10 * MIL, strokes.y_min - 10 * MIL, strokes.x_min + w / 2,
                                strokes.y_max + 10 * MIL);
    EXPECT_EQ(modes(text, left), "10101010") << "inside, the top stroke across the edge: not within";
    mat_limits_struc all = dml_test_box(strokes.x_min - 10 * MIL, strokes.y_min - 10 * MIL, strokes.x_max + 10 * MIL,
                               strokes.y_max + 10 * MIL);
    EXPECT_EQ(modes(text, all), "10111000") << "wholly within";
}

/* A special pad of four round pads at the corners of a 100 mil square. */
TEST_F(DmlFclip, special_pads_feature_by_feature)
{
    // Four 10 mil pads at (±50, ±50) mil on the symbol layer; the special pad below is made of
    // these.
    for (int x : {-50 * MIL, 50 * MIL})
        for (int y : {-50 * MIL, 50 * MIL}) {
            dml_f_struc corner = dml_test_pad(x, y, 10 * MIL);
            int ind = -1;
            ASSERT_EQ(dml__f_add_raw(sym_lyr, &corner, &ind), E_OK);
        }
    dml_f_struc pad = dml_test_pad(0, 0, sym_lyr, DML_F_SYM_SPECIAL);
    // The box 10 to 30 mil lies inside the square that the corners frame, so box overlap is 1 but
    // touch is 0.
    EXPECT_EQ(modes(pad, dml_test_box(10 * MIL, 10 * MIL, 30 * MIL, 30 * MIL)), "01100110")
        << "between the corners: the box covers it, no feature reaches it";
    EXPECT_EQ(modes(pad, dml_test_box(40 * MIL, 40 * MIL, 60 * MIL, 60 * MIL)), "01101010") << "a corner reaches it";
    // Touch is 1 once the centre is inside, though this box comes no nearer than 40 mil to any
    // corner's centre.
    EXPECT_EQ(modes(pad, dml_test_box(-10 * MIL, -10 * MIL, 10 * MIL, 10 * MIL)), "10101010") << "its centre inside";
}

/* A failure inside a test (here breaking a text whose font is gone) is
 * reported and answers FALSE. */
TEST_F(DmlFclip, failures_answer_false)
{
    dml_f_text_param_struc par{};
    par.xsize = par.ysize = 100 * MIL;
    par.width_factor = 1.0;
    char str[] = "M";
    dml_f_struc text;
    std::memset(&text, 0, sizeof(text));
    F_SET_TYPE(&text, DML_F_TYPE_TEXT);
    text.ind = -1;
    // NULL_DID as the font makes breaking the text into strokes fail.
    text.fntid = NULL_DID;
    text.f.text = {50 * MIL, 50 * MIL, str, &par};
    mat_limits_struc b = dml_test_box(0, 0, 40 * MIL, 40 * MIL);
    mat_shape_struc r = dml_test_rect(b);
    report_capture cap;
    // Touch needs the strokes: the failure is reported, and the answer is 0, not an error.
    EXPECT_EQ(dml__fclip_touch(&text, &b, &r), 0);
    // The point (50, 50) lies outside the 40 mil box, which settles the answer without strokes.
    EXPECT_EQ(dml__fclip_not_within(&text, &b, &r), 1) << "its point is outside";
    text.f.text = {10 * MIL, 10 * MIL, str, &par};
    // With the point inside, the answer needs the strokes, and the failed break gives 0.
    EXPECT_EQ(dml__fclip_not_within(&text, &b, &r), 0);
    EXPECT_TRUE(cap.has("INTERNAL|(status == E_OK) at "));
}

/* ---- shape classes ---- */

class DmlFclipClass : public DmlAtrDefs<DmlFclip>
{
protected:
    // Number of the "zone" attribute, set in SetUp and written into each pad's value.
    int a_zone = -1;

    void SetUp() override
    {
        DmlAtrDefs<DmlFclip>::SetUp();
        a_zone = add_int("zone", DML_ATR_MASK_FEATURE, 0, 0, 100);
        // Refreshed after the definition so the class code can find "zone" by name.
        ASSERT_EQ(dml__fatr_job_refresh(job), E_OK);
    }
    void TearDown() override
    {
        // Frees the classes that shape_areas and class_get build, so none carries into the next
        // test.
        EXPECT_EQ(dml__fclip_classes_free(), E_OK);
        DmlAtrDefs<DmlFclip>::TearDown();
    }
    // Adds a 1 mil pad on top and returns its index; a negative zone leaves it without a value,
    // which the class lists as "out".
    int pad(int x, int y, int zone)
    {
        dml_f_struc f = dml_test_pad(x, y, MIL);
        int ind = -1;
        EXPECT_EQ(dml__f_add(top, &f, &ind, nullptr), E_OK);
        if (zone >= 0) {
            dml_fatr_struc fatr;
            fatr.num_val = 1;
            fatr.val[0].atr_num = a_zone;
            fatr.val[0].u.i = zone;
            EXPECT_EQ(dml__fatr_set_f(top, &fatr, ind, 0, nullptr), E_OK);
        }
        return ind;
    }
};

TEST_F(DmlFclipClass, areas_and_grid_of_a_layer)
{
    // Zones 3, none, 3 and 7: three pads 1 mil apart near the origin and one at (250, 150) mil.
    pad(0, 0, 3);
    pad(MIL, 0, -1);
    pad(2 * MIL, 0, 3);
    pad(250 * MIL, 150 * MIL, 7);
    shape_class c{};
    ASSERT_EQ(dml__fclip_class_init(&c, pcb, "top", "zone"), E_OK);
    EXPECT_EQ(c.lyrid, top);
    EXPECT_EQ(c.fcid, NULL_DID) << "no collection is made";
    EXPECT_EQ(c.atr_type, DML_ATR_TYPE_INT);
    // One area per distinct value, in the order values first occur: 3, then no value (-1), then 7.
    ASSERT_EQ(c.num_areas, 3) << "one area per value";
    EXPECT_STREQ(c.areas[0].text, "3");
    EXPECT_STREQ(c.areas[1].text, "out");
    EXPECT_EQ(c.areas[1].value, -1);
    EXPECT_STREQ(c.areas[2].text, "7");
    /* 0.1 inch cells over the layer's box of 251 x 151 mil */
    EXPECT_EQ(c.num_cols, 3);
    EXPECT_EQ(c.num_rows, 2);
    // Freeing resets areas and num_areas, which leaves the struct empty.
    ASSERT_EQ(dml__fclip_class_free(&c), E_OK);
    EXPECT_EQ(c.areas, nullptr);
    EXPECT_EQ(c.num_areas, 0);

    /* the grid alone answers, and no cell holds an area */
    mat_shape_struc r = dml_test_rect(dml_test_box(0, 0, 20 * MIL, 20 * MIL));
    dml_fclip_resp_areas resp{};
    // Preset to 9 so the test sees the count overwritten.
    resp.num_areas = 9;
    ASSERT_EQ(dml__fclip_shape_areas(pcb, "top", "zone", &r, &resp), E_OK);
    // fcid is NULL_DID, so no cell holds an area, and even over the zone 3 pads the answer is 0.
    EXPECT_EQ(resp.num_areas, 0);
    int ns = -1, again = -1;
    ASSERT_EQ(dml__fclip_class_get(pcb, "top", "zone", &ns), E_OK);
    ASSERT_EQ(dml__fclip_shape_areas(pcb, "top", "zone", &r, &resp), E_OK);
    ASSERT_EQ(dml__fclip_class_get(pcb, "top", "zone", &again), E_OK);
    // The same id before and after shape_areas: the class is made once and kept per job, layer and
    // attribute.
    EXPECT_EQ(again, ns) << "one class per job, layer and attribute";
}

TEST_F(DmlFclipClass, missing_layers_and_arguments)
{
    mat_shape_struc r = dml_test_rect(dml_test_box(0, 0, 20 * MIL, 20 * MIL));
    dml_fclip_resp_areas resp{};
    resp.num_areas = 9;
    ASSERT_EQ(dml__fclip_shape_areas(pcb, "nothing", "zone", &r, &resp), E_OK) << "no such layer";
    EXPECT_EQ(resp.num_areas, 0);
    resp.num_areas = 9;
    // An unknown layer and a name that cannot be a layer name both give E_OK with 0 areas.
    ASSERT_EQ(dml__fclip_shape_areas(pcb, "not a name!", "zone", &r, &resp), E_OK) << "no legal name";
    EXPECT_EQ(resp.num_areas, 0);

    /* an attribute the job lacks fails, and the class is not kept */
    pad(0, 0, 1);
    EXPECT_NE(dml__fclip_shape_areas(pcb, "top", "no_attr", &r, &resp), E_OK);
    // The second call fails like the first, so the failed class was not kept.
    EXPECT_NE(dml__fclip_shape_areas(pcb, "top", "no_attr", &r, &resp), E_OK);

    // A null shape, layer name, attribute name or response gives DML_FCLIP_STATUS_ARG.
    EXPECT_EQ(dml__fclip_shape_areas(pcb, "top", "zone", nullptr, &resp), DML_FCLIP_STATUS_ARG);
    EXPECT_EQ(dml__fclip_shape_areas(pcb, nullptr, "zone", &r, &resp), DML_FCLIP_STATUS_ARG);
    EXPECT_EQ(dml__fclip_shape_areas(pcb, "top", nullptr, &r, &resp), DML_FCLIP_STATUS_ARG);
    EXPECT_EQ(dml__fclip_shape_areas(pcb, "top", "zone", &r, nullptr), DML_FCLIP_STATUS_ARG);
}
