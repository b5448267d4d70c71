/* dml_eda_draw.cpp
 *     Draw to layer: the components of one board side become ordinary
 *     features of a layer of the same step (outlines as pads, surfaces or
 *     lines, pins, pin hatching, origin marks, name texts and the board
 *     outline), each carrying attributes that name its component, and one
 *     feature per component a summary of its geometry. */
#include "dml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace
{

// The outline width from the configuration is given in mils and is multiplied by this factor; the
// default 6.0 mils becomes 6.0 * 10160 = 60960 units after rounding.
#define DRAW_UNITS_PER_MIL 10160
#define DRAW_OUTLINE_WIDTH_PARAM "edt_draw_to_layer_outline_width"
#define DRAW_TEXT_WIDTH_PARAM "edt_draw_to_layer_text_width"
// Used when the parameter is not set or does not scan as a number. With it, the outline width is
// 60960 units and the pin width is 2 * 60960 / 3 = 40640.
#define DRAW_OUTLINE_WIDTH_DEF 6.0 /* mils */
// The text width is read in microns and turned into mils by DRAW_MICRON_TO_MIL, so the default
// 10.0 gives a stroke of about 0.3937 mils.
#define DRAW_TEXT_WIDTH_DEF 10.0   /* microns */
#define DRAW_MICRON_TO_MIL 0.03937007874015748
#define DRAW_RAD_TO_DEG 57.29577951308232
// The round symbol of every hatch line; the next constant is the vertical distance between the
// start points of neighbouring hatch segments.
#define DRAW_HATCH_SYM 20320
#define DRAW_HATCH_STEP 81280
// The size of the round pad placed at each component's origin.
#define DRAW_ORIGIN_SYM 101600
// Only with EDA_DRAW_PIN_PADS: a pin whose untransformed box is narrower or lower than this is
// skipped entirely.
#define DRAW_MIN_PIN 10160
// Subtracted from the smaller package side when the name height is fitted.
#define DRAW_FIT_MARGIN 101600
// The counter must exceed this value before progress is reported, so a report comes once every 101
// counted components.
#define DRAW_PROGRESS_EVERY 100
#define DRAW_TEXT_TABLE "COMPONENTS"
// Passed as the size when the call's text table is created.
#define DRAW_TEXT_TABLE_SIZE 4000
#define DRAW_BOARD_OUTLINE "Board Outline"
// The buffers grow by doubling, adding at least 100 hatch segments or 10 outline records and at
// most 1,000,000 entries per step.
#define DRAW_GROW_MIN_SEGS 100
#define DRAW_GROW_MIN_LINES 10
#define DRAW_GROW_MAX 1000000

/* The text table of the call that runs: texts of attribute values cached
 * by (text, layer). */
int draw_td = -1;

/* The hatch segment buffer, kept between calls. */
mat_shape_struc *hatch_segs = nullptr;
// The capacity of hatch_segs. The buffer is reused by every pin and every call and is never freed
// here.
int hatch_alloc = 0;

// Attribute numbers looked up once per draw: _f are feature attributes of the target and _c are
// component attributes. A negative number means the attribute is not defined, and its value is
// then skipped.
struct draw_atrs {
    int color_f, color_c, polarity_c, artwork_f;
};

/* A real configuration parameter; the default when it is not set or not a
 * number. */
double cfg_real(const char *name, double def, bool report)
{
    // The status is checked before found, so a failed read gives the default even when the
    // parameter exists.
    std::string text;
    bool found = false;
    const int status = gen__cfg_get_text(name, &text, &found);
    if (status != E_OK) {
        // Only the outline width reports a failed read; the text width falls back silently.
        if (report)
            GEN_CHECK(status == 0);
        return def;
    }
    if (!found)
        return def;
    double value = 0.0;
    const char *rest = nullptr;
    // The scan's rest pointer is not examined, so any text after the number does not affect the
    // result here.
    if (gen__str_scan_double(text.c_str(), &value, &rest) != E_OK)
        return def;
    return value;
}

/* Half away from zero. */
int round_half_out(double v)
{
    // A negative value is mirrored before flooring, so 2.5 gives 3 and -2.5 gives -3.
    return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

/* A text value of the target layer's text table, through the call's cache. */
int text_value(int lyrid, int atr_num, const char *text, dml_fatr_val *val)
{
    int tind = -1;
    // draw_td must already have been created by dml__eda_draw_to_lyr. The key is the text together
    // with the layer, so the same text on the same layer gives back the same index.
    GEN_RAISE(dml__atr_txt_key_find(draw_td, text, lyrid, &tind));
    val->atr_num = atr_num;
    val->u.tind = tind;
    return E_OK;
}

// Appends one value. It fails with DML_EDA_STATUS_ARG once the set already holds DML_FATR_MAX_VALS
// values. The sets built here hold at most two values (color and artwork) or one (geometry).
int set_add(dml_fatr_struc *set, const dml_fatr_val &val)
{
    GEN_ASSERT(set->num_val < DML_FATR_MAX_VALS, DML_EDA_STATUS_ARG);
    set->val[set->num_val++] = val;
    return E_OK;
}

/* Appends a feature (its copy) to the target and gives it the value sets. */
int add_feat(int lyrid, dml_f_struc *f, const dml_fatr_struc *base, const dml_fatr_struc *geom)
{
    int nf = -1;
    // A negative index means no feature was added; the function then succeeds without setting
    // attributes.
    GEN_RAISE(dml__f_add(lyrid, f, &nf, nullptr));
    if (nf < 0)
        return E_OK;
    // The base set is applied before the geometry set. A null or empty set is skipped, and each
    // set is copied because dml__fatr_set_f takes a non-const set.
    for (const dml_fatr_struc *set : {base, geom}) {
        if (!set || set->num_val == 0)
            continue;
        dml_fatr_struc copy = *set;
        GEN_RAISE(dml__fatr_set_f(lyrid, &copy, nf, 0, nullptr));
    }
    return E_OK;
}

/* Adds a feature, then frees what the caller's record owns. */
int add_feat_free(int lyrid, dml_f_struc *f, const dml_fatr_struc *base, const dml_fatr_struc *geom)
{
    const int status = add_feat(lyrid, f, base, geom);
    // The record is freed before the status is raised, so the caller's record is released even
    // when adding fails.
    dml__f_arr_free(f, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* The outline lines of a feature added one by one with a value set. */
int add_outline(int lyrid, const dml_f_struc *f, int width, const dml_fatr_struc *base)
{
    dml_f_struc *lines = nullptr;
    int num = 0;
    // Each line or arc record carries the feature's component mark. The loop stops at the first
    // failed add, and only the array is freed here.
    GEN_RAISE(dml__eda_f_outline_lines(lyrid, f, width, &lines, &num));
    int status = E_OK;
    for (int i = 0; i < num && status == E_OK; i++)
        status = add_feat(lyrid, &lines[i], base, nullptr);
    if (lines)
        GEN_FREE(lines);
    GEN_RAISE(status);
    return E_OK;
}

/* Room for one more hatch segment. */
int hatch_grow(int num)
{
    // Called with the current count before each write, and grows only when the count has reached
    // the capacity. Capacities go 0 → 100 → 300 → 900, because each step is twice the old
    // capacity.
    if (num < hatch_alloc)
        return E_OK;
    const int step = std::min(std::max(2 * hatch_alloc, DRAW_GROW_MIN_SEGS), DRAW_GROW_MAX);
    void *_new_buf = GEN_REALLOC(hatch_segs, (size_t)(hatch_alloc + step) * sizeof(mat_shape_struc));
    GEN_ASSERT(L_PTR(_new_buf), DML_EDA_STATUS_ALLOC);
    hatch_segs = (mat_shape_struc *)_new_buf;
    hatch_alloc += step;
    return E_OK;
}

/* Hatches a pin feature: parallel segments 81,280 units apart across its
 * box, rising to the right (falling for a surface pin), clipped to its
 * contour, each a line of the hatch symbol. */
int hatch_pin(int lyrid, const dml_f_struc *pf, int surface, const dml_fatr_struc *base)
{
    mat_cont_struc *cont = nullptr;
    // A feature without a contour gets no hatching.
    GEN_RAISE(dml__fglobal_f_to_cont(lyrid, pf, &cont));
    if (!cont)
        return E_OK;
    const mat_limits_struc box = C_HDR_LIMITS(cont);
    // Each segment spans the box width and rises by that same width, giving a 45-degree slope.
    // Negating w for a surface pin makes the lines fall instead.
    int w = box.x_max - box.x_min;
    if (surface)
        w = -w;
    int num = 0, status = E_OK;
    // The start is lowered by w so that rising lines also cover the lower-right corner. The loop
    // stops when the lower end passes y_max. For a box from 0 to 100000 with w = 100000, y takes
    // the values -100000, -18720 and 62560.
    for (int y = box.y_min - std::max(w, 0); y - std::max(-w, 0) <= box.y_max; y += DRAW_HATCH_STEP) {
        status = hatch_grow(num);
        if (status != E_OK)
            break;
        mat_shape_struc &s = hatch_segs[num++];
        // Zeroing leaves the unused fields of the shape union at zero.
        std::memset(&s, 0, sizeof(s));
        s.type = MAT_SHAPE_SEG;
        s.s.seg.ps = {box.x_min, y};
        s.s.seg.pe = {box.x_max, y + w};
    }
    mat_clip_struc *clipped = nullptr;
    int num_clipped = 0;
    // Only the parts of the segments inside the pin contour are kept. The clip is skipped when
    // growth failed or no segment was made.
    if (status == E_OK && num > 0) {
        mat_shape_struc clipper;
        std::memset(&clipper, 0, sizeof(clipper));
        clipper.type = MAT_SHAPE_CONT;
        clipper.s.cont = cont;
        status = mat__clip_shapes(hatch_segs, num, &clipper, 0, MAT_CLIP_INSIDE, &clipped, &num_clipped);
    }
    // Adding stops at the first failure; the clipped pieces and the contour are still freed below.
    for (int i = 0; i < num_clipped && status == E_OK; i++) {
        const mat_shape_struc &s = clipped[i].shape;
        /* a piece where a segment only touches the outline is no hatch line */
        if (s.type != MAT_SHAPE_SEG || (s.s.seg.ps.x == s.s.seg.pe.x && s.s.seg.ps.y == s.s.seg.pe.y))
            continue;
        dml_f_struc line;
        std::memset(&line, 0, sizeof(line));
        F_IND(&line) = -1;
        F_SET_TYPE(&line, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(&line, DML_F_SYM_ROUND);
        line.sym = DRAW_HATCH_SYM;
        line.f.line = {s.s.seg.ps.x, s.s.seg.ps.y, s.s.seg.pe.x, s.s.seg.pe.y};
        status = add_feat(lyrid, &line, base, nullptr);
    }
    if (clipped) {
        // The clipped shapes are freed before their array. The contour is freed last because the
        // clipper pointed at it.
        mat__clip_free_shapes(num_clipped, clipped);
        GEN_FREE(clipped);
    }
    mat__cont_free(cont);
    GEN_RAISE(status);
    return E_OK;
}

/* The base value set of a component: its own ".color" text when it has
 * one, then ".artwork" with its name. */
int base_set(int comp_lyrid, int lyrid, int edaid, int side, int force_mode, int comp_num, const char *comp_name,
             const draw_atrs &atrs, dml_fatr_struc *set)
{
    // The set is emptied first, so a component without .color or .artwork contributes no values.
    set->num_val = 0;
    // Color is copied only when .color exists both as a component attribute and as a feature
    // attribute.
    if (atrs.color_c >= 0 && atrs.color_f >= 0) {
        dml_fatr_struc color;
        GEN_RAISE(dml__eda_get_comp_atr_mode(edaid, side, force_mode, comp_num, atrs.color_c, &color));
        if (color.num_val > 0) {
            dml_atr_elem *elem = nullptr;
            GEN_RAISE(dml__atr_get_elem(edaid, atrs.color_c, &elem));
            GEN_ASSERT(L_PTR(elem), DML_EDA_STATUS_ARG);
            GEN_ASSERT(elem->type == DML_ATR_TYPE_TXT, DML_EDA_STATUS_ARG);
            const char *color_txt = nullptr;
            // The component value is a text index into the component layer's table. It is read as
            // text there and looked up again in the target layer's table. Only the first value is
            // used.
            GEN_RAISE(dml__fatr_get_txt(comp_lyrid, color.val[0].u.tind, &color_txt));
            GEN_ASSERT(L_PTR(color_txt), DML_EDA_STATUS_ARG);
            dml_fatr_val val;
            GEN_RAISE(text_value(lyrid, atrs.color_f, color_txt, &val));
            GEN_RAISE(set_add(set, val));
        }
    }
    // .artwork holds the component name; the board outline uses "Board Outline" instead.
    if (atrs.artwork_f >= 0) {
        dml_fatr_val val;
        GEN_RAISE(text_value(lyrid, atrs.artwork_f, comp_name, &val));
        GEN_RAISE(set_add(set, val));
    }
    return E_OK;
}

/* The first value of a component attribute as a real, 0 when absent. */
int comp_real(int edaid, int side, int force_mode, int comp_num, int atr_num, double *value_p)
{
    *value_p = 0.0;
    // An undefined attribute or a component without a value leaves 0.0, so a missing height shows
    // as 0.0000 in .geometry.
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc set;
    GEN_RAISE(dml__eda_get_comp_atr_mode(edaid, side, force_mode, comp_num, atr_num, &set));
    if (set.num_val == 0)
        return E_OK;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(edaid, atr_num, &elem));
    GEN_ASSERT(L_PTR(elem), DML_EDA_STATUS_ARG);
    *value_p = elem->type == DML_ATR_TYPE_FLT ? (double)set.val[0].u.f : (double)set.val[0].u.i;
    return E_OK;
}

/* The option name of the component's type attribute, empty when it has
 * none or the attribute is no option attribute. */
int comp_type_name(int edaid, int side, int force_mode, int comp_num, std::string *name)
{
    name->clear();
    int atr_num = -1;
    // ".comp_type" is looked up only when "_comp_type" is not defined. If "_comp_type" is defined
    // but the component has no value for it, the name stays empty.
    GEN_RAISE(dml__atr_name2num_try(edaid, "_comp_type", DML_ATR_MASK_COMPONENT, &atr_num));
    if (atr_num < 0)
        GEN_RAISE(dml__atr_name2num_try(edaid, ".comp_type", DML_ATR_MASK_COMPONENT, &atr_num));
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc set;
    GEN_RAISE(dml__eda_get_comp_atr_mode(edaid, side, force_mode, comp_num, atr_num, &set));
    if (set.num_val == 0)
        return E_OK;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(edaid, atr_num, &elem));
    GEN_ASSERT(L_PTR(elem), DML_EDA_STATUS_ARG);
    if (elem->type != DML_ATR_TYPE_OPT)
        return E_OK;
    const int index = set.val[0].u.o;
    // An option index out of range, or an option without text, also leaves the name empty.
    if (IS_BOUNDED(index, elem->u.o.num_opts) && L_PTR(elem->u.o.opts[index]))
        *name = elem->u.o.opts[index];
    return E_OK;
}

/* printf-like fixed notation with the point whatever the locale. */
std::string fixed(double value, int decimals)
{
    char buf[64];
    // to_chars ignores the locale, so fixed(1.5, 4) gives "1.5000" and always uses a point.
    const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, decimals);
    return std::string(buf, res.ptr);
}

/* One edge of a contour as a line or arc record of the width. */
int edge_to_f(const mat_cont_struc *edge, int width, int mark, dml_f_struc *f)
{
    // The record is zeroed first, then given a round symbol of the width. The component mark is
    // stored as its dcode, so outline pieces keep the pin number of the feature they came from.
    std::memset(f, 0, sizeof(*f));
    F_IND(f) = -1;
    F_SET_SYM_TYPE(f, DML_F_SYM_ROUND);
    f->sym = width;
    F_SET_DCODE(f, mark);
    if (C_TYPE(edge) == MAT_CONT_TYPE_SEG) {
        F_SET_TYPE(f, DML_F_TYPE_LINE);
        f->f.line = {C_SEG_XS(edge), C_SEG_YS(edge), C_SEG_XE(edge), C_SEG_YE(edge)};
        return E_OK;
    }
    if (C_TYPE(edge) == MAT_CONT_TYPE_CURVE) {
        const mat_curve_struc &c = edge->e.curve;
        F_SET_TYPE(f, DML_F_TYPE_ARC);
        F_SET_ARC_CW(f, MAT_CURVE_IS_CW(c) ? 1 : 0);
        f->f.arc = {c.ps.x, c.ps.y, c.pe.x, c.pe.y, c.pc.x, c.pc.y};
        return E_OK;
    }
    // The condition is always false, so any edge that is neither a segment nor a curve fails with
    // DML_EDA_STATUS_ARG.
    GEN_ASSERT(C_TYPE(edge) & 0, DML_EDA_STATUS_ARG);
    return E_OK;
}

/* The name text of a component at its centre: unturned, or turned by a
 * quarter-turn code 3 when the component is narrow and high and the text
 * does not fit across. */
int name_text(int jobid, int lyrid, const mat_limits_struc &comp_box, const char *name, int cw, int ch,
              double stroke_mils, dml_f_struc *f)
{
    const int n = (int)std::strlen(name);
    // The coordinates are summed in long long so that two large coordinates cannot overflow before
    // halving.
    const int cx = (int)(((long long)comp_box.x_min + comp_box.x_max) / 2);
    const int cy = (int)(((long long)comp_box.y_min + comp_box.y_max) / 2);
    // Half the estimated text width (n characters of width cw), used to centre the text.
    const int half = (int)((long long)n * cw / 2);
    const int h = ch / 2;
    // This first text is built unturned at the centre only to measure it; it is freed whichever
    // way the measurement ends.
    GEN_RAISE(dml__f_text_make(jobid, f, lyrid, "standard", cx, cy, cw, ch, (float)stroke_mils, name, 0, 0, 0, -1, 1));
    mat_limits_struc tl;
    int status = dml__f_limits(f, &tl);
    if (status != E_OK) {
        dml__f_arr_free(f, 1);
        GEN_RAISE(status);
    }
    const int box_w = comp_box.x_max - comp_box.x_min, box_h = comp_box.y_max - comp_box.y_min;
    // The text is turned only on a box higher than wide, when the measured width plus half the
    // estimate reaches the box width. For example, 4 characters of 304800 give half = 609600,
    // which alone exceeds a 500000-wide box.
    const bool turn = box_w < box_h && (long long)(tl.x_max - tl.x_min) + half >= box_w;
    dml__f_arr_free(f, 1);
    // The turned text starts at (cx + h, cy - half) and the unturned one at (cx - half, cy - h),
    // so either one sits roughly centred on the box.
    if (turn)
        GEN_RAISE(dml__f_text_make(jobid, f, lyrid, "standard", cx + h, cy - half, cw, ch, (float)stroke_mils, name, 0,
                                   3, 0, -1, 1));
    else
        GEN_RAISE(dml__f_text_make(jobid, f, lyrid, "standard", cx - half, cy - h, cw, ch, (float)stroke_mils, name, 0,
                                   0, 0, -1, 1));
    return E_OK;
}

/* Frees the call's text table whatever way the call ends. */
struct text_table_guard {
    // It runs on every exit of dml__eda_draw_to_lyr, including early error returns and a cancel.
    // It checks draw_td first, so it is harmless when creation failed.
    ~text_table_guard()
    {
        if (draw_td >= 0)
            gen__sort_ttable_free_p(&draw_td);
        draw_td = -1;
    }
};

/* Everything drawn for one component. */
struct draw_req {
    // name_mode is used only with EDA_DRAW_NAME_MODE. pin_width is two thirds of width and is used
    // for pin outlines.
    int stpid, jobid, edaid, side, force_mode, comp_lyrid, lyrid, name_mode, flags;
    int width, pin_width;
    double stroke_mils;
    draw_atrs atrs;
    dml_eda_struc *eda;
};

int draw_comp(const draw_req &r, int nc)
{
    // comp is taken from the component layer's array and is taken again after a component envelope
    // is computed, so it follows any change that computation makes to the array.
    dml_lyr_struc *comp_lyr = dml_table[r.comp_lyrid].ptr.lyr;
    dml_eda_comp_struc *comp = &comp_lyr->comps[nc];
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_comp_pkg(r.eda, comp, &pkg));
    const char *comp_name = EDA_NAME(r.eda, comp->name_ix);
    GEN_ASSERT(L_PTR(comp_name), DML_EDA_STATUS_ARG);

    dml_fatr_struc base;
    GEN_RAISE(base_set(r.comp_lyrid, r.lyrid, r.edaid, r.side, r.force_mode, nc, comp_name, r.atrs, &base));

    mat_trans_struc trans;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
    mat_limits_struc pkg_box;
    // The package box is measured without the component transform, and only for fitting the name
    // text.
    GEN_RAISE(mat__trans_shape_limits(&pkg->outline, &pkg_box));
    const int pkg_w = pkg_box.x_max - pkg_box.x_min, pkg_h = pkg_box.y_max - pkg_box.y_min;

    /* The outline. */
    const mat_shape_struc *outline = &pkg->outline;
    const mat_trans_struc *outline_trans = &trans;
    mat_trans_struc identity;
    std::memset(&identity, 0, sizeof(identity));
    // The package envelope takes precedence over the component envelope. It is computed once and
    // cached in pkg->envelope, with the magic value marking it as valid, and is drawn with the
    // component transform.
    if (r.flags & EDA_DRAW_PKG_ENVELOPE) {
        if (pkg->envelope.magic != EDA_MAGIC_ENVELOPE)
            GEN_RAISE(dml__eda_calc_pkg_envelope(r.edaid, pkg, nullptr, &pkg->envelope));
        GEN_ASSERT(pkg->envelope.magic == EDA_MAGIC_ENVELOPE, DML_EDA_STATUS_NO_ENVELOPE);
        outline = &pkg->envelope.shape;
    } else if (r.flags & EDA_DRAW_T_ENVELOPE) {
        if (comp->envelope.magic != EDA_MAGIC_ENVELOPE)
            GEN_RAISE(dml__eda_calc_comp_envelope_mode(r.edaid, r.side, nc, r.force_mode));
        comp = &comp_lyr->comps[nc];
        GEN_ASSERT(comp->envelope.magic == EDA_MAGIC_ENVELOPE, DML_EDA_STATUS_NO_ENVELOPE);
        outline = &comp->envelope.shape;
        // The component envelope is drawn with the zeroed transform record named identity rather
        // than the component transform.
        outline_trans = &identity;
    }
    if (r.flags & (EDA_DRAW_OUTLINE_PAD | EDA_DRAW_OUTLINE_LINES)) {
        dml_f_struc of;
        // The last argument asks for the pad form when EDA_DRAW_OUTLINE_PAD is set. The record is
        // freed before the status is raised.
        GEN_RAISE(dml__eda_shape_to_f(outline, outline_trans, &of, r.flags & EDA_DRAW_OUTLINE_PAD));
        int status = E_OK;
        if (r.flags & EDA_DRAW_OUTLINE_PAD)
            status = add_feat(r.lyrid, &of, &base, nullptr);
        if (status == E_OK && (r.flags & EDA_DRAW_OUTLINE_LINES))
            status = add_outline(r.lyrid, &of, r.width, &base);
        dml__f_arr_free(&of, 1);
        GEN_RAISE(status);
    }

    /* Pins. */
    if (r.flags & EDA_DRAW_PINS) {
        for (int t = 0; t < comp->num_toeprints; t++) {
            const int pin_num = comp->toeprints[t].pin_num;
            // Every toeprint must name a pin of the package, or the draw fails with
            // DML_EDA_STATUS_ARG.
            GEN_ASSERT(IS_BOUNDED(pin_num, pkg->num_pins), DML_EDA_STATUS_ARG);
            const dml_eda_pin_struc *pin = &pkg->pins[pin_num];
            // Only the first toeprint gets a square mark at its pin position. The size is width /
            // 3 when .comp_polarity is exactly 1.0 and width otherwise, for example 20320 against
            // 60960.
            if (t == 0) {
                double polarity = 0.0;
                GEN_RAISE(comp_real(r.edaid, r.side, r.force_mode, nc, r.atrs.polarity_c, &polarity));
                mat_shape_struc mark;
                std::memset(&mark, 0, sizeof(mark));
                mark.type = MAT_SHAPE_SQUARE;
                mark.s.square.pc = {pin->x, pin->y};
                mark.s.square.r = polarity == 1.0 ? r.width / 3 : r.width;
                dml_f_struc mf;
                GEN_RAISE(dml__eda_shape_to_f(&mark, &trans, &mf, 1));
                GEN_RAISE(add_feat_free(r.lyrid, &mf, &base, nullptr));
            }
            // Tiny pins are skipped only when pads are drawn; with lines or hatching alone, every
            // pin is drawn.
            if (r.flags & EDA_DRAW_PIN_PADS) {
                mat_limits_struc pb;
                GEN_RAISE(mat__trans_shape_limits(&pin->shape, &pb));
                if (pb.x_max - pb.x_min < DRAW_MIN_PIN || pb.y_max - pb.y_min < DRAW_MIN_PIN)
                    continue;
            }
            dml_f_struc pf;
            GEN_RAISE(dml__eda_shape_to_f(&pin->shape, &trans, &pf, 1));
            // The pin carries its toeprint order counted from 1, and its outline lines inherit it
            // through dml__eda_f_outline_lines.
            F_SET_DCODE(&pf, t + 1);
            int status = E_OK;
            if (r.flags & EDA_DRAW_PIN_PADS)
                status = add_feat(r.lyrid, &pf, &base, nullptr);
            // Hatching also draws the pin outline, even without EDA_DRAW_PIN_LINES.
            if (status == E_OK && (r.flags & (EDA_DRAW_PIN_LINES | EDA_DRAW_PIN_HATCH)))
                status = add_outline(r.lyrid, &pf, r.pin_width, &base);
            if (status == E_OK && (r.flags & EDA_DRAW_PIN_HATCH))
                status = hatch_pin(r.lyrid, &pf, pin->type == 3, &base);
            dml__f_arr_free(&pf, 1);
            GEN_RAISE(status);
        }
    }

    /* Origin mark and the geometry summary. */
    dml_fatr_struc geom;
    // The summary is built at most once. The origin pad gets it, and the name text reuses it
    // below.
    geom.num_val = 0;
    bool geom_built = false;
    if (r.flags & EDA_DRAW_ORIGIN) {
        GEN_RAISE(dml__eda_geometry_atr(r.comp_lyrid, r.lyrid, r.edaid, r.eda, comp, pkg, &trans, &geom, r.edaid,
                                        r.side, nc, r.force_mode));
        geom_built = true;
        dml_f_struc of;
        std::memset(&of, 0, sizeof(of));
        F_IND(&of) = -1;
        F_SET_TYPE(&of, DML_F_TYPE_PAD);
        F_SET_SYM_TYPE(&of, DML_F_SYM_ROUND);
        of.sym = DRAW_ORIGIN_SYM;
        of.f.pad = {comp->x, comp->y};
        GEN_RAISE(add_feat(r.lyrid, &of, &base, &geom));
    }

    /* Name text. */
    int mode = -1;
    // EDA_DRAW_NAME wins and uses mode 0; otherwise name_mode is used only with
    // EDA_DRAW_NAME_MODE. With neither flag, the component ends here.
    if (r.flags & EDA_DRAW_NAME)
        mode = 0;
    else if (r.flags & EDA_DRAW_NAME_MODE)
        mode = r.name_mode;
    if (mode < 0)
        return E_OK;
    // The buffer has room for four names. A null name means the component shows no name and
    // nothing more is drawn.
    char disp[LEN_NAME * 4 + 1] = "";
    const char *name = nullptr;
    GEN_RAISE(dml__eda_get_comp_disp_name(mode, r.edaid, r.side, nc, disp, (int)sizeof(disp), &name));
    if (!name)
        return E_OK;
    int cw = 0, ch = 0;
    // Later flags overwrite earlier ones, so SMALL wins over MEDIUM and MEDIUM over LARGE. With no
    // size flag, cw stays 0 and the assertion fails.
    if (r.flags & EDA_DRAW_CHARS_LARGE)
        cw = 365760, ch = 304800;
    if (r.flags & EDA_DRAW_CHARS_MEDIUM)
        cw = 304800, ch = 254000;
    if (r.flags & EDA_DRAW_CHARS_SMALL)
        cw = 243840, ch = 203200;
    const int char_width = cw;
    GEN_ASSERT(char_width > 0, DML_EDA_STATUS_ARG);
    const int n = (int)std::strlen(name);
    if (r.flags & EDA_DRAW_FIT) {
        /* an empty name has no characters to fit */
        if (n == 0)
            return E_OK;
        // The height is capped at the smaller side minus the margin, or at 80% of that side when
        // the margin does not fit. The width is capped at the longer side, less two outline
        // widths, divided by the character count. For a 300000 × 1000000 package, width 60960 and
        // 4 characters, ch becomes 198400 and cw becomes 219520.
        const int min = std::min(pkg_w, pkg_h), max = std::max(pkg_w, pkg_h);
        if (ch > min - DRAW_FIT_MARGIN)
            ch = min - DRAW_FIT_MARGIN >= 0 ? min - DRAW_FIT_MARGIN : (int)(min * 0.8);
        const int width_limit = (max - 2 * r.width) / n;
        if (cw >= width_limit)
            cw = width_limit;
    }
    mat_limits_struc comp_box;
    // The text is centred on the component's board limits, while the fitting above uses the
    // package box.
    GEN_RAISE(dml__eda_get_comp_limits(r.eda, comp, &comp_box));
    dml_f_struc tf;
    GEN_RAISE(name_text(r.jobid, r.lyrid, comp_box, name, cw, ch, r.stroke_mils, &tf));
    int status = E_OK;
    // When no origin mark was drawn, the summary is built here, so the name text still carries
    // .geometry.
    if (!geom_built)
        status = dml__eda_geometry_atr(r.comp_lyrid, r.lyrid, r.edaid, r.eda, comp, pkg, &trans, &geom, r.edaid,
                                       r.side, nc, r.force_mode);
    if (status == E_OK)
        status = add_feat(r.lyrid, &tf, &base, &geom);
    dml__f_arr_free(&tf, 1);
    GEN_RAISE(status);
    return E_OK;
}

/* The board outline: the step's profile as lines of the outline width. */
int draw_board(int stpid, int lyrid, int width, int artwork_f)
{
    mat_cont_struc *cont = nullptr;
    int exists = 0;
    // A step without a profile contour draws nothing.
    GEN_RAISE(dml__stp_prf_cont_copy(stpid, nullptr, &cont, &exists));
    if (!cont)
        return E_OK;
    dml_fatr_struc set;
    set.num_val = 0;
    int status = E_OK;
    if (artwork_f >= 0) {
        dml_fatr_val val;
        status = text_value(lyrid, artwork_f, DRAW_BOARD_OUTLINE, &val);
        if (status == E_OK)
            status = set_add(&set, val);
    }
    dml_f_struc sf;
    std::memset(&sf, 0, sizeof(sf));
    F_IND(&sf) = -1;
    F_SET_TYPE(&sf, DML_F_TYPE_SURFACE);
    // The contour is placed in the surface record and is not freed separately here.
    F_SURFACE_CONT(&sf) = cont;
    if (status == E_OK)
        status = add_outline(lyrid, &sf, width, &set);
    dml__f_arr_free(&sf, 1);
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* dml__eda_f_outline_lines
 *     The outline of a feature (its contour after contourization) as a new
 *     array of line and arc records of the width, each with the feature's
 *     component mark; no contour gives no lines. The caller adds the
 *     records and frees the array. */
int dml__eda_f_outline_lines(int lyrid, const dml_f_struc *f, int width, dml_f_struc **lines_p, int *num_lines_p)
{
    // Outputs are reset before the contour is read, so a feature without a contour gives a null
    // array and zero lines.
    GEN_ASSERT(L_PTR(f) && L_PTR(lines_p) && L_PTR(num_lines_p), DML_EDA_STATUS_ARG);
    *lines_p = nullptr;
    *num_lines_p = 0;
    mat_cont_struc *cont = nullptr;
    GEN_RAISE(dml__fglobal_f_to_cont(lyrid, f, &cont));
    if (!cont)
        return E_OK;
    dml_f_struc *lines = nullptr;
    int num = 0, alloc = 0, serial = 0, status = E_OK;
    // Edges are taken in order until the serial becomes -1 or a call fails.
    while (status == E_OK) {
        mat_cont_struc edge;
        std::memset(&edge, 0, sizeof(edge));
        status = mat__cont_next_edge(cont, &serial, &edge);
        if (status != E_OK || serial == -1)
            break;
        if (num >= alloc) {
            const int step = std::min(std::max(2 * alloc, DRAW_GROW_MIN_LINES), DRAW_GROW_MAX);
            void *_new_buf = GEN_REALLOC(lines, (size_t)(alloc + step) * sizeof(dml_f_struc));
            if (!GEN_CHECK(L_PTR(_new_buf))) {
                status = DML_EDA_STATUS_ALLOC;
                break;
            }
            lines = (dml_f_struc *)_new_buf;
            alloc += step;
        }
        // The record is counted only when it converts; a failed conversion ends the loop with its
        // status.
        status = edge_to_f(&edge, width, F_DCODE(f), &lines[num]);
        if (status == E_OK)
            num++;
    }
    mat__cont_free(cont);
    // On any failure, the records made so far are dropped and the outputs stay null and zero.
    if (status != E_OK) {
        if (lines)
            GEN_FREE(lines);
        GEN_RAISE(status);
    }
    *lines_p = lines;
    *num_lines_p = num;
    return E_OK;
}

/* dml__eda_geometry_atr
 *     Fills fatr_p with the one ".geometry" value of a component: name,
 *     part name, package name, height, rotation, mirror, type and pitch. */
int dml__eda_geometry_atr(int comp_lyrid, int lyrid, int edaid, dml_eda_struc *eda, dml_eda_comp_struc *comp,
                          dml_eda_pkg_struc *pkg, const mat_trans_struc *trans, dml_fatr_struc *fatr_p, int edaid2,
                          int side, int comp_num, int force_mode)
{
    (void)comp_lyrid;
    (void)edaid2;
    GEN_ASSERT(L_PTR(eda) && L_PTR(fatr_p), DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(comp) && L_PTR(pkg) && L_PTR(trans), DML_EDA_STATUS_ARG);
    fatr_p->num_val = 0;
    int geometry = -1, height = -1;
    // Without a ".geometry" feature attribute the set stays empty, and the caller adds no summary.
    GEN_RAISE(dml__atr_name2num_try(edaid, ".geometry", DML_ATR_MASK_FEATURE, &geometry));
    if (geometry < 0)
        return E_OK;
    GEN_RAISE(dml__atr_name2num_try(edaid, ".comp_height", DML_ATR_MASK_COMPONENT, &height));
    const char *comp_name = EDA_NAME(eda, comp->name_ix);
    GEN_ASSERT(L_PTR(comp_name), DML_EDA_STATUS_ARG);
    const char *part_name = nullptr;
    // The part name comes from the override lookup, which takes force_mode into account, rather
    // than directly from the component record.
    GEN_RAISE(dml__eda_get_cad_part_override_mode(edaid, side, comp_num, comp, force_mode, &part_name));
    GEN_ASSERT(L_PTR(part_name), DML_EDA_STATUS_ARG);
    const char *pkg_name = EDA_NAME(eda, pkg->name_ix);
    GEN_ASSERT(L_PTR(pkg_name), DML_EDA_STATUS_ARG);
    double comp_height = 0.0;
    GEN_RAISE(comp_real(edaid, side, force_mode, comp_num, height, &comp_height));
    // A non-negative angle counts quarter turns, so 1 gives 90.0. Otherwise the radian angle is
    // converted, so 0.5236 gives about 30.0.
    const double rotation = trans->angle >= 0 ? trans->angle * 90.0 : trans->rad_angle * DRAW_RAD_TO_DEG;
    std::string type_name;
    GEN_RAISE(comp_type_name(edaid, side, force_mode, comp_num, &type_name));
    char pitch[64] = "";
    GEN_RAISE(dml__data_val2str(pkg->pitch, 0, 0, 0, pitch));
    // The fields are joined by "|", and a mirrored component appends " M" to the rotation. For
    // example, "R5|P1|K1|0.0000|90.0 M||" is followed by the pitch text.
    const std::string text = std::string(comp_name) + "|" + part_name + "|" + pkg_name + "|" + fixed(comp_height, 4) +
                             "|" + fixed(rotation, 1) + (trans->mirror ? " M" : "") + "|" + type_name + "|" + pitch;
    dml_fatr_val val;
    GEN_RAISE(text_value(lyrid, geometry, text.c_str(), &val));
    GEN_RAISE(set_add(fatr_p, val));
    return E_OK;
}

/* dml__eda_draw_to_lyr
 *     Empties layer lyrid of step stpid and draws into it the components of
 *     a side taken from the component layer that force_mode chooses, as the
 *     drawing flags ask; with active_only, components that carry
 *     ".comp_ignore" are left out. A side without a component layer leaves
 *     the target untouched. Features drawn before a failure or a cancel
 *     stay. Returns 0, 230001, 230002, 230005 (cancelled), 230016 (an
 *     envelope missing) or a callee's status. */
int dml__eda_draw_to_lyr(int stpid, int edaid, int side, int force_mode, int lyrid, int name_mode, int flags,
                         int active_only)
{
    // The width is read before edaid is checked, and it is also used for the board outline.
    const double width_mils = cfg_real(DRAW_OUTLINE_WIDTH_PARAM, DRAW_OUTLINE_WIDTH_DEF, true);
    const int width = round_half_out(width_mils * DRAW_UNITS_PER_MIL);
    if (edaid == NULL_DID)
        return E_OK;
    int comp_lyrid = NULL_DID;
    GEN_RAISE(dml__eda_get_comp_lyr_mode(edaid, side, force_mode, &comp_lyrid));
    if (comp_lyrid == NULL_DID)
        return E_OK;
    // Progress reports are suspended while the component layer is read. The status is raised only
    // after resuming, so the suspension is always undone.
    gen__com_progress_suspend(1, __FILE__, __LINE__);
    const int read_status = dml__f_lyr_read(comp_lyrid, 0);
    gen__com_progress_suspend(0, __FILE__, __LINE__);
    GEN_RAISE(read_status);
    GEN_ASSERT(IS_LYR(comp_lyrid), DML_EDA_STATUS_ARG);
    dml_lyr_struc *comp_lyr = dml_table[comp_lyrid].ptr.lyr;
    GEN_ASSERT(comp_lyr->type == DML_LYR_TYPE_COMP, DML_EDA_STATUS_ARG);

    draw_req r;
    // The request is zeroed first; jobid is filled later from the target layer.
    std::memset(&r, 0, sizeof(r));
    r.stpid = stpid;
    r.edaid = edaid;
    r.side = side;
    r.force_mode = force_mode;
    r.comp_lyrid = comp_lyrid;
    r.lyrid = lyrid;
    r.name_mode = name_mode;
    r.flags = flags;
    r.width = width;
    r.pin_width = (2 * width) / 3;
    r.stroke_mils = cfg_real(DRAW_TEXT_WIDTH_PARAM, DRAW_TEXT_WIDTH_DEF, false) * DRAW_MICRON_TO_MIL;
    GEN_RAISE(dml__eda_get_eda(edaid, &r.eda));
    GEN_RAISE(dml__atr_name2num_try(edaid, ".color", DML_ATR_MASK_FEATURE, &r.atrs.color_f));
    GEN_RAISE(dml__atr_name2num_try(edaid, ".color", DML_ATR_MASK_COMPONENT, &r.atrs.color_c));
    GEN_RAISE(dml__atr_name2num_try(edaid, ".comp_polarity", DML_ATR_MASK_COMPONENT, &r.atrs.polarity_c));
    GEN_RAISE(dml__atr_name2num_try(edaid, ".artwork", DML_ATR_MASK_FEATURE, &r.atrs.artwork_f));

    GEN_ASSERT(IS_LYR(lyrid), DML_EDA_STATUS_ARG);
    // The target is cleared only after the component layer has been checked, so the earlier
    // failures leave it unchanged.
    GEN_RAISE(dml__f_lyr_clear(lyrid));
    dml_data_arg arg = DML_ARG("jobid", &r.jobid);
    // The target layer's job id is used to make the name texts.
    GEN_RAISE(dml__data_get(lyrid, &arg, 1));

    /* The fast-find limits cover every component that takes part. */
    mat_limits_struc all;
    // The limits unite the boxes of the active components. Selection is not checked here, and
    // texts and the board outline are not included.
    GEN_RAISE(dml__data_limits_init(&all));
    const int num_comps = comp_lyr->num_comps;
    for (int nc = 0; nc < num_comps; nc++) {
        if (active_only) {
            int active = 1;
            GEN_RAISE(dml__eda_is_comp_active(edaid, side, nc, &active));
            if (!active)
                continue;
        }
        mat_limits_struc box;
        GEN_RAISE(dml__eda_get_comp_limits(r.eda, &comp_lyr->comps[nc], &box));
        GEN_RAISE(mat__trans_limits_union(&box, &all));
    }
    dml_lyr_struc *lyr = dml_table[lyrid].ptr.lyr;
    // With no component taking part, the limits stay empty (x_min > x_max) and the fast-find
    // limits are left as they were.
    if (all.x_min <= all.x_max)
        GEN_RAISE(dml__ff_calc_limits(-1, &all, &lyr->ff_limits, &lyr->x_ffb, &lyr->y_ffb));

    const std::string frame =
        std::string("Draw to layer (") + (side == EDA_SIDE_TOP ? "Top" : "Bottom") + ")";
    int stop = 0;
    gen_progress_frame progress(frame.c_str(), num_comps);
    // The guard is declared before the table is created, so every later return frees it.
    text_table_guard table_guard;
    GEN_RAISE(gen__sort_ttable_create(&draw_td, DRAW_TEXT_TABLE, DRAW_TEXT_TABLE_SIZE, 1));

    int since_report = 0;
    for (int nc = 0; nc < num_comps; nc++) {
        if (active_only) {
            int active = 1;
            GEN_RAISE(dml__eda_is_comp_active(edaid, side, nc, &active));
            if (!active)
                continue;
        }
        // Only active components count toward progress, and unselected ones count too. A cancel
        // returns DML_EDA_STATUS_CANCEL and keeps what was drawn.
        if (++since_report > DRAW_PROGRESS_EVERY) {
            progress_step_open(frame.c_str(), since_report, 1, __FILE__, __LINE__, &stop);
            progress_step_close(frame.c_str(), 0, __FILE__, __LINE__, &stop);
            since_report = 0;
            if (stop)
                return DML_EDA_STATUS_CANCEL;
        }
        // Selection is checked after the progress step, so a skipped component still counts toward
        // the next report.
        if (flags & EDA_DRAW_SELECTED) {
            int selected = 0;
            GEN_RAISE(dml__eda_is_comp_selected_mode(edaid, side, force_mode, nc, &selected));
            if (!selected)
                continue;
        }
        GEN_RAISE(draw_comp(r, nc));
    }
    // The board outline is drawn last, with the component outline width and the "Board Outline"
    // artwork text.
    if (flags & EDA_DRAW_BOARD)
        GEN_RAISE(draw_board(stpid, lyrid, width, r.atrs.artwork_f));
    return E_OK;
}
