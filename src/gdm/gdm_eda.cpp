/* gdm_eda.cpp
 *     Component display: one placed component of a step's EDA data drawn
 *     into a drawing descriptor (body, envelope, pins with their texts and
 *     crosses, the first-pin mark and the label, as the editor's component
 *     options say), and the component histogram popup, which lists the rows
 *     of a histogram and hands Ok, Add and Close back to its opener. */
#include "gdm.h"

#include "dml.h"
#include "gui.h"
#include "gui_util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

#define IS_BETWEEN(a, x, b) ((a) <= (x) && (x) <= (b))

#define HIST_MIN_STEP 10
#define HIST_MAX_STEP 1000000

#define PIN1_MARK_MIN 10160
#define PIN1_MARK_MAX 81280

#define RAD_TO_DEG 57.29577951308232

/* ---- module state of the drawing ---- */

struct draw_state {
    int atrid = NULL_DID; /* the attribute table the numbers below belong to */
    int comp_polarity = -1, comp_height = -1, geometry = -1;
    bool debug_read = false, debug_switch = false;
    bool debug_draw = false;
    int prev_show_pins = -1;
    dml_eda_pkg_struc neutral_pkg{};
    dml_eda_comp_struc neutral_comp{};
    bool neutral_held = false;
    int cache_edaid = NULL_DID, cache_edt = -1;
};
draw_state st;

gdm_eda_find_edt_rtn find_edt = nullptr;
gdm_eda_edt_view_rtn edt_view = nullptr;

const char *const mount_names[8] = {"", "SMT", "SMT_RP", "TH", "TH_RH", "PRESS_FIT", "HOLE", "NON_BOARD"};
const char *const type_names[4] = {"", "th", "blind", "sm"};

int fail(const char *cond_text, const char *file, int line)
{
    gen__log_report("INTERNAL", "%s at %s %d\n", cond_text, file, line);
    gen__err_sound();
    return GDM_EDA_STATUS_ARG;
}
#define EDA_FAIL(cond_text) return fail(cond_text, __FILE__, __LINE__)

/* The attribute numbers of the job of an EDA entity, looked up again when
 * the job's attribute table is another one than at the last call. */
int lookup_attrs(int edaid)
{
    int atrid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(edaid, &arg, 1));
    if (atrid == st.atrid)
        return E_OK;
    int polarity = -1, height = -1, geometry = -1;
    GEN_RAISE(dml__atr_name2num_try(atrid, ".comp_polarity", DML_ATR_MASK_COMPONENT, &polarity));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".comp_height", DML_ATR_MASK_COMPONENT, &height));
    GEN_RAISE(dml__atr_name2num_try(atrid, ".geometry", DML_ATR_MASK_FEATURE, &geometry));
    st.atrid = atrid;
    st.comp_polarity = polarity;
    st.comp_height = height;
    st.geometry = geometry;
    if (!st.debug_read) {
        st.debug_read = true;
        st.debug_switch = gen__log_debug_on("gdm_eda");
    }
    return E_OK;
}

/* The first value of a component attribute; *has_p 0 when it has none. */
int comp_atr(int edaid, int side, int comp_num, int atr_num, dml_fatr_val *val_p, int *has_p)
{
    *has_p = 0;
    if (atr_num < 0)
        return E_OK;
    dml_fatr_struc set{};
    GEN_RAISE(dml__eda_get_comp_atr(edaid, side, comp_num, atr_num, &set));
    if (set.num_val > 0) {
        *has_p = 1;
        *val_p = set.val[0];
    }
    return E_OK;
}

/* A limits box moved by a transform (the box of its transformed corners). */
mat_limits_struc placed_box(const mat_limits_struc &box, const mat_trans_struc *trans)
{
    mat_limits_struc out = box;
    if (L_PTR(trans))
        mat__trans_limits(&out, trans);
    return out;
}

bool box_empty(const mat_limits_struc &b)
{
    return !(b.x_min < b.x_max) || !(b.y_min < b.y_max);
}

bool boxes_meet(const mat_limits_struc &a, const mat_limits_struc &b)
{
    return !(a.x_max < b.x_min || a.x_min > b.x_max || a.y_max < b.y_min || a.y_min > b.y_max);
}

/* The same box, keeping its size, centred on a point. */
mat_limits_struc centred_on(const mat_limits_struc &b, mat_point_struc c)
{
    const int w = b.x_max - b.x_min, h = b.y_max - b.y_min;
    return {c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h};
}

/* A text centred in a box when char_width x its length is below the room;
 * a text that does not fit is left out, never cut. */
int draw_text(int gd, const mat_limits_struc &box, const char *text, double room, int char_width, bool opaque)
{
    if (!L_PTR(text) || text[0] == '\0')
        return E_OK;
    if (!((double)char_width * (double)std::strlen(text) < room))
        return E_OK;
    GEN_RAISE(gui__x_text_box(gd, box.x_min, box.y_min, box.x_max - box.x_min, box.y_max - box.y_min, text, 1, 1, 0,
                              opaque ? 0 : 1));
    return E_OK;
}

/* Outlined pins that land as axis-parallel rectangles, kept to be drawn by
 * one array call. */
struct rect_batch {
    static const int ROOM = 64;
    bool on;
    int num = 0;
    mat_shape_struc rects[ROOM];
    explicit rect_batch(bool use) : on(use) {}
    bool full() const { return num == ROOM; }
    /* Takes a shape placed by trans when it is a square or a rectangle. */
    bool add(const mat_shape_struc &shape, const mat_trans_struc *trans)
    {
        if (!on || (shape.type != MAT_SHAPE_SQUARE && shape.type != MAT_SHAPE_RECT))
            return false;
        mat_shape_struc s = shape;
        if (mat__trans_shape(&s, trans) != E_OK || (s.type != MAT_SHAPE_SQUARE && s.type != MAT_SHAPE_RECT)) {
            if (s.type == MAT_SHAPE_CONT && L_PTR(s.s.cont))
                mat__cont_free(s.s.cont);
            return false;
        }
        mat_shape_struc &r = rects[num++];
        r = {};
        r.type = MAT_SHAPE_RECT;
        if (s.type == MAT_SHAPE_SQUARE)
            r.s.rect = {{s.s.square.pc.x - s.s.square.r, s.s.square.pc.y - s.s.square.r}, 2 * s.s.square.r,
                        2 * s.s.square.r};
        else
            r.s.rect = s.s.rect;
        return true;
    }
    int flush(int gd)
    {
        const int n = num;
        num = 0;
        if (n > 0)
            GEN_RAISE(gui__x_draw_rects(gd, rects, n));
        return E_OK;
    }
};

/* The descriptor's painter held open while one component is drawn. */
struct painter_hold {
    int gd;
    explicit painter_hold(int g) : gd(g) { gui__x_hold(gd, 1); }
    ~painter_hold() { gui__x_hold(gd, 0); }
    painter_hold(const painter_hold &) = delete;
    painter_hold &operator=(const painter_hold &) = delete;
};

/* The size of the first-pin mark of a pin box (package units). */
int pin1_mark_size(const mat_limits_struc &pin_box)
{
    const int h = std::min(pin_box.x_max - pin_box.x_min, pin_box.y_max - pin_box.y_min) / 2;
    if (h > 91439)
        return PIN1_MARK_MAX;
    if (h <= 20320)
        return PIN1_MARK_MIN;
    return h - PIN1_MARK_MIN;
}

/* The arrow of a pin's direction under the view: >, v, <, ^ or the angle. */
std::string direction_text(const dml_eda_pin_struc *pin, const mat_trans_struc &view)
{
    const int m = pin->orientation;
    if (m == -1)
        return "";
    const int a = view.angle;
    const int base = a >= 0 ? a * 90 : (int)(view.rad_angle * RAD_TO_DEG);
    int value = view.mirror ? (360 - base) + (180 - m) : base + m;
    if (pin->half_turn)
        value += 180;
    const double q = std::round((double)value / 90.0) * 90.0; /* halves away from zero */
    if (std::fabs((double)value - q) <= 10.0)
        value = (int)q;
    value = ((value % 360) + 360) % 360;
    switch (value) {
    case 0:
        return ">";
    case 90:
        return "v";
    case 180:
        return "<";
    case 270:
        return "^";
    default:
        return std::to_string(m);
    }
}

/* Whether a subnet's features link to another net, subnet, component,
 * side or toeprint than the toeprint's own. */
int net_mismatch(int edaid, int side, int comp_num, int toep_num, const dml_eda_toep_struc *toep, bool *bad_p)
{
    *bad_p = false;
    int counter = -1, lyrid = NULL_DID, nf = -1;
    while (gdm__eda_toep_feat_next(edaid, toep, &counter, &lyrid, &nf) == 1) {
        if (lyrid == NULL_DID || nf < 0)
            continue;
        int net = -1, sub = -1, comp = -1, c_side = -1, t = -1;
        GEN_RAISE(dml__eda_get_feat_link(edaid, lyrid, nf, &net, &sub, &comp, &c_side, &t));
        if (net != toep->net_num || sub != toep->subnet_num || comp != comp_num || c_side != side || t != toep_num) {
            *bad_p = true;
            return E_OK;
        }
    }
    return E_OK;
}

/* The text and the cross of one pin for pin displays 2 to 7. */
int pin_text(int edaid, int side, int comp_num, int t, const dml_eda_struc *eda, const dml_eda_comp_struc *comp,
             const dml_eda_pkg_struc *pkg, const dml_eda_pin_struc *pin, const gdm_eda_disp_struc *disp, bool pkg_mode,
             const mat_trans_struc &view, std::string *text_p, bool *cross_p, bool *comp_cross_p)
{
    (void)pkg;
    const dml_eda_toep_struc *toep = &comp->toeprints[t];
    const char *toep_name = EDA_NAME(eda, toep->name_ix);
    const char *pin_name = EDA_NAME(eda, pin->name_ix);
    *cross_p = false;
    text_p->clear();
    switch (disp->show_pins) {
    case 2:
        if (pkg_mode) {
            *text_p = pin_name ? pin_name : "";
            *cross_p = std::strcmp(pin_name ? pin_name : "", toep_name ? toep_name : "") != 0;
        } else {
            *text_p = toep_name ? toep_name : "";
        }
        break;
    case 3: {
        const char *name = IS_BOUNDED(pin->mount, 8) ? mount_names[pin->mount] : "";
        if (name[0] == '\0')
            name = IS_BOUNDED(pin->type, 4) ? type_names[pin->type] : "";
        *text_p = name;
        if (pin->etype == 2)
            *text_p += " (M)";
        if (pin->mount == 2 || pin->mount == 4)
            *comp_cross_p = true;
        break;
    }
    case 4:
        *text_p = std::to_string((pkg_mode ? toep->pin_num : t) + 1);
        *cross_p = pkg_mode && toep->pin_num != t;
        break;
    case 5:
        *text_p = direction_text(pin, view);
        if (st.debug_switch)
            *cross_p = toep->rotation != comp->rotation || toep->mirror != (comp->flags & 1);
        break;
    case 6: {
        const char *geometry = EDA_NAME(eda, pin->geometry_ix);
        if (L_PTR(geometry) && geometry[0] != '\0') {
            *text_p = geometry;
            break;
        }
        if (st.geometry < 0)
            break;
        int counter = -1, lyrid = NULL_DID, nf = -1;
        while (gdm__eda_toep_feat_next(edaid, toep, &counter, &lyrid, &nf) == 1) {
            if (lyrid == NULL_DID || nf < 0)
                continue;
            dml_fatr_struc fatr{};
            GEN_RAISE(dml__fatr_get_f(lyrid, st.geometry, nf, &fatr));
            if (fatr.num_val == 0)
                continue;
            const char *txt = nullptr;
            GEN_RAISE(dml__fatr_get_txt(lyrid, fatr.val[0].u.tind, &txt));
            *text_p = txt ? txt : "";
            break;
        }
        break;
    }
    case 7: {
        if (toep->net_num == EDA_NET_NONE)
            break;
        dml_eda_net_struc *net = nullptr;
        GEN_RAISE(dml__eda_get_net(edaid, toep->net_num, &net));
        if (st.debug_draw) {
            const int nfeat =
                IS_BOUNDED(toep->subnet_num, net->num_subnets) ? net->subnets[toep->subnet_num].num_fids : 0;
            char buf[64];
            std::snprintf(buf, sizeof(buf), "%d/%d (%d)", toep->net_num + 1, toep->subnet_num + 1, nfeat);
            *text_p = buf;
        } else {
            const char *name = EDA_NAME(eda, net->name_ix);
            *text_p = name ? name : "";
        }
        if (!IS_BOUNDED(toep->subnet_num, net->num_subnets)) {
            *cross_p = true;
        } else {
            bool bad = false;
            GEN_RAISE(net_mismatch(edaid, side, comp_num, t, toep, &bad));
            *cross_p = bad;
        }
        break;
    }
    default:
        break;
    }
    return E_OK;
}

/* The shape of a pin or body and its box in package units. */
int shape_box(const mat_shape_struc *shape, mat_limits_struc *box_p)
{
    *box_p = MAT_LIMITS_EMPTY_INIT;
    GEN_RAISE(mat__trans_shape_limits(shape, box_p));
    return E_OK;
}

} // namespace

/* ---- start-up ---- */

/* gdm__eda_set_edt_rtns
 *     Keeps the editor's routines that find the editor of a step and give an
 *     editor's step and view transform (the editor lies above this module). */
int gdm__eda_set_edt_rtns(gdm_eda_find_edt_rtn find_rtn, gdm_eda_edt_view_rtn view_rtn)
{
    find_edt = find_rtn;
    edt_view = view_rtn;
    st.cache_edaid = NULL_DID;
    st.cache_edt = -1;
    return E_OK;
}

/* ---- drawing ---- */

/* gdm__eda_grow_limits
 *     Widens a box on every side by 2 / ratio + 1 world units (nothing for
 *     a ratio of 0). */
int gdm__eda_grow_limits(int gd, const mat_limits_struc *box, mat_limits_struc *out)
{
    GEN_ASSERT(L_PTR(box) && L_PTR(out), GDM_EDA_STATUS_ARG);
    double ratio = 0.0;
    GEN_RAISE(gui__x_get_ratio(gd, &ratio));
    *out = *box;
    if (ratio == 0.0)
        return E_OK;
    const int grow = (int)(2.0 / ratio + 1.0);
    out->x_min -= grow;
    out->y_min -= grow;
    out->x_max += grow;
    out->y_max += grow;
    return E_OK;
}

/* gdm__eda_draw_shape
 *     Draws a circle, square, rectangle or contour through a transform (or
 *     none); fill 1 draws the outline, 2 fills. A contour's first polygon is
 *     drawn in line style 0, the others in style 2; the style is 0 after. */
int gdm__eda_draw_shape(int gd, const mat_shape_struc *shape, const mat_trans_struc *trans, int fill)
{
    GEN_ASSERT(L_PTR(shape), GDM_EDA_STATUS_ARG);
    mat_shape_struc s = *shape;
    const mat_trans_struc *poly_trans = trans;
    bool made = false;
    if (s.type != MAT_SHAPE_CONT && L_PTR(trans)) {
        GEN_RAISE(mat__trans_shape(&s, trans));
        made = s.type == MAT_SHAPE_CONT;
        poly_trans = nullptr;
    }
    int status = E_OK;
    switch (s.type) {
    case MAT_SHAPE_CIRCLE:
        status = gui__x_ellipse(gd, s.s.circle.pc.x, s.s.circle.pc.y, s.s.circle.r, s.s.circle.r, fill);
        break;
    case MAT_SHAPE_SQUARE:
        status = gui__x_rect(gd, s.s.square.pc.x - s.s.square.r, s.s.square.pc.y - s.s.square.r, 2 * s.s.square.r,
                             2 * s.s.square.r, fill);
        break;
    case MAT_SHAPE_RECT:
        status = gui__x_rect(gd, s.s.rect.pll.x, s.s.rect.pll.y, s.s.rect.w, s.s.rect.h, fill);
        break;
    case MAT_SHAPE_CONT: {
        if (!L_PTR(s.s.cont))
            break;
        double ratio = 1.0;
        status = gui__x_get_ratio(gd, &ratio);
        int ind = 0, n = 0;
        mat_poly_struc *poly = nullptr;
        mat_trans_struc t{};
        if (L_PTR(poly_trans))
            t = *poly_trans;
        while (status == E_OK && mat__cont_next_poly(s.s.cont, &ind, &poly) == E_OK && L_PTR(poly)) {
            mat_point_struc *points = nullptr;
            int num = 0, alloc = 0;
            status = mat__poly_to_points(poly, 1, L_PTR(poly_trans) ? &t : nullptr, ratio, &points, &num, &alloc);
            if (status == E_OK) {
                status = gui__x_set_line_style(gd, n == 0 ? 0 : 2);
                if (status == E_OK && num > 0)
                    status = gui__x_poly(gd, points, num, fill);
            }
            if (points)
                GEN_FREE(points);
            n++;
        }
        const int style_status = gui__x_set_line_style(gd, 0);
        if (status == E_OK)
            status = style_status;
        break;
    }
    default:
        break;
    }
    if (made)
        mat__cont_free(s.s.cont);
    GEN_RAISE(status);
    return E_OK;
}

/* gdm__eda_draw_cross
 *     With draw set, the two diagonals of a box. */
int gdm__eda_draw_cross(int gd, int draw, const mat_limits_struc *box)
{
    GEN_ASSERT(L_PTR(box), GDM_EDA_STATUS_ARG);
    if (!draw)
        return E_OK;
    GEN_RAISE(gui__x_line(gd, box->x_min, box->y_min, box->x_max, box->y_max));
    GEN_RAISE(gui__x_line(gd, box->x_min, box->y_max, box->x_max, box->y_min));
    return E_OK;
}

/* gdm__eda_view_trans
 *     The view transform of the editor that shows the EDA's step, NULL when
 *     none does. The editor found is kept for the next call and checked
 *     again each time: it must still be in use and show the same step. */
int gdm__eda_view_trans(int edaid, const mat_trans_struc **trans_p)
{
    GEN_ASSERT(L_PTR(trans_p), GDM_EDA_STATUS_ARG);
    *trans_p = nullptr;
    if (!find_edt || !edt_view || edaid == NULL_DID)
        return E_OK;
    int stpid = NULL_DID;
    dml_data_arg arg = DML_ARG("parent", &stpid);
    GEN_RAISE(dml__data_get(edaid, &arg, 1));
    if (edaid == st.cache_edaid && st.cache_edt >= 0) {
        int shown = NULL_DID;
        const mat_trans_struc *trans = nullptr;
        if (edt_view(st.cache_edt, &shown, &trans) == E_OK && shown != NULL_DID && shown == stpid) {
            *trans_p = trans;
            return E_OK;
        }
    }
    st.cache_edaid = NULL_DID;
    st.cache_edt = -1;
    int edt_num = -1;
    GEN_RAISE(find_edt(stpid, &edt_num));
    if (!IS_BETWEEN(0, edt_num, 49))
        return E_OK;
    int shown = NULL_DID;
    const mat_trans_struc *trans = nullptr;
    GEN_RAISE(edt_view(edt_num, &shown, &trans));
    if (shown == NULL_DID)
        return E_OK;
    st.cache_edaid = edaid;
    st.cache_edt = edt_num;
    *trans_p = trans;
    return E_OK;
}

/* gdm__eda_toep_feat_next
 *     The next feature of a toeprint's subnet: *counter_p starts at -1; the
 *     layer and the feature number (-1 when it cannot be resolved) come
 *     through the feature ids. Returns 1 while it yields a feature, 0 at the
 *     end or for a net or subnet outside the record. */
int gdm__eda_toep_feat_next(int edaid, const dml_eda_toep_struc *toep, int *counter_p, int *lyrid_p, int *nf_p)
{
    if (!L_PTR(toep) || !L_PTR(counter_p) || !L_PTR(lyrid_p) || !L_PTR(nf_p) || *counter_p < -1)
        return 0;
    dml_eda_struc *eda = nullptr;
    if (dml__eda_get_eda(edaid, &eda) != E_OK || !L_PTR(eda))
        return 0;
    if (!IS_BOUNDED(toep->net_num, eda->num_nets))
        return 0;
    const dml_eda_net_struc *net = &eda->nets[toep->net_num];
    if (!IS_BOUNDED(toep->subnet_num, net->num_subnets))
        return 0;
    const dml_eda_subnet_struc *sub = &net->subnets[toep->subnet_num];
    (*counter_p)++;
    if (*counter_p >= sub->num_fids)
        return 0;
    const dml_eda_fid_struc *fid = &sub->fids[*counter_p];
    *lyrid_p = IS_BOUNDED(fid->lyr_num, eda->num_lyrs) ? eda->lyrs[fid->lyr_num].lyrid : NULL_DID;
    int nf = -1;
    if (dml__eda_get_fid_feat(edaid, fid, &nf) != E_OK)
        nf = -1;
    *nf_p = nf;
    return 1;
}

/* gdm__eda_font
 *     Sets the font "cbr<size>" (10, 12, 14 or 18) and gives its character
 *     size. */
int gdm__eda_font(int gd, int size, int *char_size_p)
{
    GEN_ASSERT(L_PTR(char_size_p), GDM_EDA_STATUS_ARG);
    if (size != 10 && size != 12 && size != 14 && size != 18)
        GEN_ASSERT(size & 0, GDM_EDA_STATUS_ARG);
    char font[16];
    std::snprintf(font, sizeof(font), "cbr%d", size);
    GEN_RAISE(gui__x_set_font(gd, font));
    GEN_RAISE(gui__x_get_char_width(gd, char_size_p));
    return E_OK;
}

/* gdm__eda_draw_comp
 *     Draws a placed component (toep_num -1), or one toeprint filled, into a
 *     descriptor: placed by the component and then by trans; nothing when
 *     its box misses the window box. The caller sets font and colours.
 * Returns 0, 168001 for a bad argument, or a callee's status (what was
 * drawn before a failure stays). */
int gdm__eda_draw_comp(int edaid, int side, int comp_num, int toep_num, const mat_trans_struc *trans, int gd,
                       const gdm_eda_disp_struc *disp, const mat_limits_struc *box, int char_width, double scale)
{
    GEN_ASSERT(L_PTR(disp) && L_PTR(box), GDM_EDA_STATUS_ARG);
    GEN_RAISE(lookup_attrs(edaid));
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    GEN_ASSERT(L_PTR(comp), GDM_EDA_STATUS_ARG);
    if (L_PTR(trans) && !IS_BETWEEN(-1, trans->angle, 3))
        EDA_FAIL("(IS_BETWEEN(-1, trans->angle, 3))");

    if (disp->show_pins == 5 && st.prev_show_pins != 5 && st.debug_switch)
        st.debug_draw = !st.debug_draw;
    st.prev_show_pins = disp->show_pins;

    dml_eda_pkg_struc *pkg = nullptr;
    if (st.debug_draw) {
        if (st.neutral_held) {
            dml__eda_free_pkg(&st.neutral_pkg, 1);
            st.neutral_held = false;
        }
        std::memset(&st.neutral_pkg, 0, sizeof(st.neutral_pkg));
        std::memset(&st.neutral_comp, 0, sizeof(st.neutral_comp));
        GEN_RAISE(dml__eda_get_neutral_pkg(edaid, comp, -1, &st.neutral_comp, &st.neutral_pkg));
        st.neutral_held = true;
        comp = &st.neutral_comp;
        pkg = &st.neutral_pkg;
    } else {
        GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    }
    GEN_ASSERT(L_PTR(pkg), GDM_EDA_STATUS_ARG);

    mat_trans_struc place{};
    GEN_RAISE(dml__eda_get_comp_trans(comp, &place));
    if (L_PTR(trans))
        GEN_RAISE(mat__trans_compose(&place, trans));
    mat_limits_struc pkg_box = {pkg->box[0], pkg->box[1], pkg->box[2], pkg->box[3]};
    if (box_empty(pkg_box)) {
        GEN_RAISE(dml__eda_calc_pkgs_limits(edaid));
        pkg_box = {pkg->box[0], pkg->box[1], pkg->box[2], pkg->box[3]};
    }
    const mat_limits_struc comp_box = placed_box(pkg_box, &place);
    if (!boxes_meet(comp_box, *box))
        return E_OK;
    const painter_hold held(gd);

    mat_trans_struc view{};
    if (disp->show_pins == 5) {
        const mat_trans_struc *vt = nullptr;
        GEN_RAISE(gdm__eda_view_trans(edaid, &vt));
        if (L_PTR(vt))
            view = *vt;
        int a = view.angle;
        if (place.mirror) {
            view.mirror = !view.mirror;
            a = 4 - view.angle;
        }
        a += place.angle;
        view.angle = a % 4;
    }

    const bool whole = toep_num == -1;
    if (whole) {
        int width = 2;
        if (st.debug_switch && disp->show_pins == 3) {
            dml_fatr_val val{};
            int has = 0;
            GEN_RAISE(comp_atr(edaid, side, comp_num, st.comp_height, &val, &has));
            if (has)
                width = 2 + (int)std::min(100.0, (double)val.u.f * scale * 2000000.0);
        }
        GEN_RAISE(gui__x_set_line_width_win(gd, width));
        GEN_RAISE(gdm__eda_draw_shape(gd, &pkg->outline, &place, 1));
        if (disp->outline_mode == 1 || disp->outline_mode == 2) {
            mat_shape_struc env{};
            if (disp->outline_mode == 1)
                GEN_RAISE(dml__eda_get_pkg_envelope(pkg, &env));
            else
                GEN_RAISE(dml__eda_get_comp_envelope(edaid, side, comp_num, &env));
            if (env.type != 0 && !(env.type == MAT_SHAPE_CONT && !L_PTR(env.s.cont))) {
                GEN_RAISE(gui__x_set_line_style(gd, 1));
                const int status = gdm__eda_draw_shape(gd, &env, disp->outline_mode == 1 ? &place : trans, 1);
                gui__x_set_line_style(gd, 0);
                GEN_RAISE(status);
            }
        }
    }
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));

    if (!whole) {
        mat_shape_struc shape{};
        GEN_RAISE(dml__eda_get_toep_shape(edaid, side, comp_num, toep_num, &shape));
        const int status = gdm__eda_draw_shape(gd, &shape, nullptr, 2);
        dml_eda_shape_free(&shape);
        GEN_RAISE(status);
        return E_OK;
    }

    const bool pkg_mode = disp->name_disp == 2;
    bool comp_cross = false;
    if (disp->show_pins != 0) {
        if (pkg_mode && pkg->num_pins != comp->num_toeprints)
            comp_cross = true;
        /* without pin texts nothing opaque comes between the pins, so their
         * rectangles go to the toolkit together */
        rect_batch batch(disp->show_pins < 2);
        for (int t = 0; t < comp->num_toeprints; t++) {
            const dml_eda_toep_struc *toep = &comp->toeprints[t];
            const int pin_num = toep->pin_num;
            if (!IS_BOUNDED(pin_num, pkg->num_pins)) {
                batch.flush(gd);
                EDA_FAIL("(IS_BOUNDED(pin_num, pkg->num_pins))");
            }
            const dml_eda_pin_struc *pin = &pkg->pins[pin_num];
            if (!batch.add(pin->shape, &place))
                GEN_RAISE(gdm__eda_draw_shape(gd, &pin->shape, &place, 1));
            if (batch.full())
                GEN_RAISE(batch.flush(gd));
            mat_limits_struc pin_box{};
            GEN_RAISE(shape_box(&pin->shape, &pin_box));
            int mark = 0;
            if (pin_num == 0 && disp->show_pin1) {
                dml_fatr_val val{};
                int has = 0;
                GEN_RAISE(comp_atr(edaid, side, comp_num, st.comp_polarity, &val, &has));
                if (!has || val.u.i != 1) {
                    mark = pin1_mark_size(pin_box);
                    mat_point_struc c = {(int)(((long long)pin_box.x_min + pin_box.x_max) / 2),
                                         (int)(((long long)pin_box.y_min + pin_box.y_max) / 2)};
                    mat__trans_point(&c, &place);
                    if (st.debug_draw)
                        GEN_RAISE(gui__x_rect(gd, c.x - mark / 2, c.y - mark / 2, mark, mark, 2));
                    else
                        GEN_RAISE(gui__x_ellipse(gd, c.x, c.y, mark, mark, 2));
                }
            }
            if (disp->show_pins < 2)
                continue;
            const mat_limits_struc text_box = placed_box(pin_box, &place);
            std::string text;
            bool cross = false;
            GEN_RAISE(pin_text(edaid, side, comp_num, t, eda, comp, pkg, pin, disp, pkg_mode, view, &text, &cross,
                               &comp_cross));
            mat_limits_struc at = text_box;
            double room = (double)(text_box.x_max - text_box.x_min) * scale;
            if (disp->overflow_text) {
                room = (double)(comp_box.x_max - comp_box.x_min) * scale;
                mat_point_struc c = {toep->x, toep->y};
                if (pkg_mode) {
                    c = {pin->x, pin->y};
                    mat__trans_point(&c, &place);
                } else if (L_PTR(trans)) {
                    mat__trans_point(&c, trans);
                }
                at = centred_on(text_box, c);
            }
            const bool opaque = pin_num == 0 && mark > 0 && 2.0 * mark * scale > (double)char_width;
            GEN_RAISE(draw_text(gd, at, text.c_str(), room, char_width, opaque));
            GEN_RAISE(gdm__eda_draw_cross(gd, cross, &text_box));
        }
        GEN_RAISE(batch.flush(gd));
    }

    /* the label */
    mat_limits_struc outline_box{};
    GEN_RAISE(shape_box(&pkg->outline, &outline_box));
    const mat_limits_struc label_box = placed_box(outline_box, &place);
    char text[LEN_DESC + 1] = "";
    const char *name = nullptr;
    std::string label;
    if (disp->name_disp == 3 && disp->overflow_text) {
        std::snprintf(text, sizeof(text), "%d(%d)", (side == EDA_SIDE_TOP ? 1 : -1) * (comp_num + 1),
                      comp->pkg_num + 1);
        label = text;
    } else {
        GEN_RAISE(dml__eda_get_comp_disp_name(disp->name_disp, edaid, side, comp_num, text, (int)sizeof(text), &name));
        if (L_PTR(name)) {
            label = name;
            if (disp->name_disp == 7 && pkg->pkg_origin == 2)
                label += " (U)";
        }
    }
    mat_limits_struc at = label_box;
    double room = (double)(label_box.x_max - label_box.x_min) * scale;
    if (disp->overflow_text) {
        mat_point_struc c = {comp->x, comp->y};
        if (L_PTR(trans))
            mat__trans_point(&c, trans);
        at = centred_on(label_box, c);
        room = HUGE_VAL;
    }
    GEN_RAISE(draw_text(gd, at, label.c_str(), room, char_width, disp->font_size < 1));
    GEN_RAISE(gdm__eda_draw_cross(gd, comp_cross, &label_box));

    if (st.debug_draw)
        GEN_RAISE(dml__eda_transform_comp(edaid, side, comp_num, nullptr));
    return E_OK;
}

/* ---- the component histogram popup ---- */

namespace
{

struct hist_registry {
    gdm_eda_hist_page_struc *pages = nullptr;
    int num = 0, alloc = 0;
};
hist_registry reg;

int hist_btn_cb(int pd, const char *name, gui_page_resp_struc *resp);
int hist_default_cb(int pd, const char *name, gui_page_resp_struc *resp);
int hist_close_cb(int pd, const char *name, gui_page_resp_struc *resp);
int hist_destroy_cb(int pd);

#define BTN_BG 608585
#define PAGE_BG 328068
#define LIST_BG 1000492

gui_page_list_struc list_ext = {15, 0, hist_default_cb, 0, nullptr};
gui_page_e_struc btn_elems[4];
gui_page_e_struc page_elems[3];
gui_page_struc page_desc{};
bool elems_built = false;

void build_elems()
{
    if (elems_built)
        return;
    elems_built = true;
    btn_elems[0] =
        gui__util_elem(GUI_PAGE_E_BUTTON, "hist_ok", BTN_BG, "cbr12", "Ok", 0, -1, -1, -1, 33, hist_btn_cb, 0, nullptr);
    btn_elems[1] = gui__util_elem(GUI_PAGE_E_BUTTON, "hist_add", BTN_BG, "cbr12", "Add", 1, -1, -1, 33, 66, hist_btn_cb,
                                  1, nullptr);
    btn_elems[2] = gui__util_elem(GUI_PAGE_E_BUTTON, "hist_close", BTN_BG, "cbr12", "Close", 1, -1, -1, 66, -1,
                                  hist_close_cb, 0, nullptr);
    btn_elems[3] = gui_page_e_struc{};
    page_elems[0] = gui__util_elem(GUI_PAGE_E_LIST, "hist_list", LIST_BG, "cbr12", nullptr, 0, -1, -3, -1, -1, nullptr,
                                   0, &list_ext);
    page_elems[1] = gui__util_elem(GUI_PAGE_E_FORM, "hist_act_btn_form", PAGE_BG, nullptr, nullptr, 0, -2, -1, -1, -1,
                                   nullptr, 0, btn_elems);
    page_elems[2] = gui_page_e_struc{};
    page_desc.bg = PAGE_BG;
    page_desc.destroy_cb = hist_destroy_cb;
    page_desc.close_cb = hist_close_cb;
}

/* A free entry below num, else a new one at the end. */
int take_entry(gdm_eda_hist_page_struc **entry_p)
{
    for (int i = 0; i < reg.num; i++)
        if (!reg.pages[i].in_use) {
            *entry_p = &reg.pages[i];
            return E_OK;
        }
    if (reg.num >= reg.alloc) {
        const int step = std::min(std::max(2 * reg.alloc, HIST_MIN_STEP), HIST_MAX_STEP);
        void *_new_buf = GEN_REALLOC(reg.pages, (size_t)(reg.alloc + step) * sizeof(gdm_eda_hist_page_struc));
        GEN_ASSERT(L_PTR(_new_buf), GDM_EDA_STATUS_ALLOC);
        reg.pages = (gdm_eda_hist_page_struc *)_new_buf;
        reg.alloc += step;
    }
    *entry_p = &reg.pages[reg.num++];
    return E_OK;
}

/* Ok (data 0) or Add (data 1): the opener's routine, then the page hidden;
 * a failing routine keeps the page up. */
int hist_button(int pd, int udata)
{
    gdm_eda_hist_page_struc *entry = nullptr;
    GEN_RAISE(gdm__eda_hist_find(pd, &entry));
    gdm_eda_hist_rtn rtn = nullptr;
    if (udata == 0)
        rtn = entry->ok_cb;
    else if (udata == 1)
        rtn = entry->add_cb;
    else
        GEN_ASSERT(udata & 0, GDM_EDA_STATUS_ARG);
    if (rtn)
        GEN_RAISE(rtn(entry->client, pd));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int hist_btn_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT(L_PTR(resp), GDM_EDA_STATUS_ARG);
    GEN_RAISE(hist_button(pd, resp->client_data));
    return E_OK;
}

int hist_default_cb(int pd, const char *, gui_page_resp_struc *)
{
    GEN_RAISE(hist_button(pd, 0));
    return E_OK;
}

int hist_close_cb(int pd, const char *, gui_page_resp_struc *)
{
    gdm_eda_hist_page_struc *entry = nullptr;
    GEN_RAISE(gdm__eda_hist_find(pd, &entry));
    if (entry->close_cb)
        GEN_RAISE(entry->close_cb(entry->client, pd));
    GEN_RAISE(gui__page_hide(pd));
    return E_OK;
}

int hist_destroy_cb(int pd)
{
    for (int i = 0; i < reg.num; i++)
        if (reg.pages[i].in_use && reg.pages[i].page == pd) {
            reg.pages[i].page = -1;
            reg.pages[i].in_use = 0;
        }
    return E_OK;
}

} // namespace

/* gdm__eda_hist_find
 *     The registry entry of a popup page. */
int gdm__eda_hist_find(int page_num, gdm_eda_hist_page_struc **hist_page_p)
{
    GEN_ASSERT(page_num != -1 && L_PTR(hist_page_p), GDM_EDA_STATUS_ARG);
    for (int i = 0; i < reg.num; i++)
        if (reg.pages[i].in_use && reg.pages[i].page == page_num) {
            *hist_page_p = &reg.pages[i];
            return E_OK;
        }
    GEN_RAISE(GDM_EDA_STATUS_ARG);
    return GDM_EDA_STATUS_ARG;
}

/* gdm__eda_hist_fill
 *     Puts the rows of a histogram into the popup's list in display order:
 *     "%-24s %4d" (name, count) with with_count, else the padded name. */
int gdm__eda_hist_fill(int page, int with_count, const dml_eda_hist_struc *hist)
{
    GEN_ASSERT(L_PTR(hist), GDM_EDA_STATUS_ARG);
    GEN_RAISE(gui__page_list_clear(page, "hist_list"));
    const int num_cols = hist->num;
    if (num_cols <= 0)
        return E_OK;
    char **names = (char **)GEN_CALLOC(num_cols, sizeof(char *));
    GEN_ASSERT(names != NULL, GDM_EDA_STATUS_ALLOC);
    int status = E_OK;
    int nc = 0;
    for (; nc < num_cols; nc++) {
        const int serial = hist->order[nc];
        if (!IS_BOUNDED(serial, num_cols)) {
            gen__log_report("INTERNAL", "(IS_BOUNDED(serial, num_cols)) at %s %d\n", __FILE__, __LINE__);
            gen__err_sound();
            status = GDM_EDA_STATUS_ARG;
            break;
        }
        const dml_eda_hist_col_struc &col = hist->cols[serial];
        char row[EDA_HIST_NAME_LEN + 32];
        if (with_count)
            std::snprintf(row, sizeof(row), "%-24s %4d", col.name, col.count);
        else
            std::snprintf(row, sizeof(row), "%-24s", col.name);
        names[nc] = GEN_STRDUP(row);
        if (!L_PTR(names[nc])) {
            gen__log_report("INTERNAL", "(L_PTR(names[nc])) at %s %d\n", __FILE__, __LINE__);
            status = GDM_EDA_STATUS_ALLOC;
            break;
        }
    }
    if (status == E_OK)
        status = gui__page_list_set_items(page, "hist_list", names, nullptr, num_cols);
    for (int i = 0; i < num_cols; i++)
        if (names[i])
            GEN_FREE(names[i]);
    GEN_FREE(names);
    GEN_RAISE(status);
    return E_OK;
}

/* gdm__eda_hist_open
 *     Opens a component histogram popup under a parent page, at (x, y) from
 *     the parent element's top-left corner, with the opener's routines (Add
 *     insensitive without add_cb); its page goes into *page_num_p. A page
 *     that cannot be made leaves the registry and *page_num_p as they were.
 * Returns 0, 168001, 168002 or a callee's status. */
int gdm__eda_hist_open(const dml_eda_hist_struc *hist, int with_count, const char *title, int parent_pd,
                       const char *parent_name, int rows, int sel_type, int x, int y, int client,
                       gdm_eda_hist_rtn ok_cb, gdm_eda_hist_rtn add_cb, gdm_eda_hist_rtn close_cb, int *page_num_p)
{
    GEN_ASSERT(L_PTR(page_num_p), GDM_EDA_STATUS_ARG);
    build_elems();
    list_ext.visible = rows;
    list_ext.selection = sel_type;
    int pd = -1;
    GEN_RAISE(gui__page_create_dialog(title ? title : "", 14, parent_pd, parent_name, x, y, 0, 0, 1, &page_desc,
                                      page_elems, &pd, nullptr, nullptr, 0));
    gdm_eda_hist_page_struc *entry = nullptr;
    const int status = take_entry(&entry);
    if (status != E_OK) {
        gui__page_destroy(pd, 1);
        GEN_RAISE(status);
    }
    *page_num_p = pd;
    GEN_RAISE(gui__page_set_data(pd, client));
    std::memset(entry, 0, sizeof(*entry));
    entry->in_use = 1;
    entry->page = pd;
    entry->client = client;
    entry->ok_cb = ok_cb;
    entry->add_cb = add_cb;
    entry->close_cb = close_cb;
    if (add_cb)
        GEN_RAISE(gui__page_set_sensitive(pd, "hist_add"));
    else
        GEN_RAISE(gui__page_set_insensitive(pd, "hist_add"));
    GEN_RAISE(gdm__eda_hist_fill(pd, with_count, hist));
    GEN_RAISE(gui__page_show(pd));
    return E_OK;
}

/* gdm__eda_hist_update
 *     Refills an open popup from the record and shows it. */
int gdm__eda_hist_update(int page, int with_count, const dml_eda_hist_struc *hist)
{
    GEN_RAISE(gdm__eda_hist_fill(page, with_count, hist));
    GEN_RAISE(gui__page_show(page));
    return E_OK;
}

/* gdm__eda_hist_destroy
 *     Destroys a popup page with its sub-pages; its entry becomes free. */
int gdm__eda_hist_destroy(int page)
{
    GEN_RAISE(gui__page_destroy(page, 1));
    return E_OK;
}

/* gdm__eda_hist_registry
 *     The number of entries ever filled and the allocated number. */
int gdm__eda_hist_registry(int *num_p, int *alloc_p)
{
    GEN_ASSERT(L_PTR(num_p) && L_PTR(alloc_p), GDM_EDA_STATUS_ARG);
    *num_p = reg.num;
    *alloc_p = reg.alloc;
    return E_OK;
}
