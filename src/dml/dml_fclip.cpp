/* dml_fclip.cpp
 *     Clip predicates: whether a feature lies inside, touches or stays clear
 *     of a clip area (a rectangle or a contour with its box), in seven modes:
 *     0 inside, 1 outside, 2 box overlap, 3 box within, 4 touching, 5 clear,
 *     6 not within. A failing geometry call answers FALSE. */
#include "dml.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

static int dml__fclip_touch_do(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape,
                               int not_within);

static bool dml_fclip_limits(const dml_f_struc *f, mat_limits_struc *l)
{
    return dml__f_limits(f, l) == E_OK;
}

/* dml__fclip_lim_touch */
int dml__fclip_lim_touch(const dml_f_struc *f, const mat_limits_struc *box)
{
    mat_limits_struc l;
    if (!dml_fclip_limits(f, &l))
        return 0;
    return !(box->x_max < l.x_min || box->y_max < l.y_min || l.x_max < box->x_min || l.y_max < box->y_min);
}

/* dml__fclip_lim_inside */
int dml__fclip_lim_inside(const dml_f_struc *f, const mat_limits_struc *box)
{
    mat_limits_struc l;
    if (!dml_fclip_limits(f, &l))
        return 0;
    auto in = [](int a, int v, int b) { return a <= v && v <= b; };
    return in(box->x_min, l.x_min, box->x_max) && in(box->y_min, l.y_min, box->y_max) &&
           in(box->x_min, l.x_max, box->x_max) && in(box->y_min, l.y_max, box->y_max);
}

/* dml__fclip_point_in_cont */
int dml__fclip_point_in_cont(const mat_cont_struc *cont, int x, int y)
{
    mat_point_struc p = {x, y};
    int in = 0;
    if (mat__query_point_in_cont(cont, &p, &in) != E_OK)
        return 0;
    return in ? 1 : 0;
}

/* The point test against the clip shape; rectangle edges count as inside. */
static int dml_fclip_point(const mat_shape_struc *shape, int x, int y)
{
    if (shape->type == MAT_SHAPE_RECT) {
        const mat_rect_struc &r = shape->s.rect;
        return x >= r.pll.x && y >= r.pll.y && (long long)r.pll.x + r.w >= x && (long long)r.pll.y + r.h >= y;
    }
    return dml__fclip_point_in_cont(shape->s.cont, x, y);
}

/* dml__fclip_inside
 *     TRUE when the feature lies inside the clip shape; *touch_p tells
 *     whether a surface's distance to it is 0. */
int dml__fclip_inside(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape, int *touch_p)
{
    if (touch_p)
        *touch_p = 0;
    switch (F_TYPE(f)) {
    case DML_F_TYPE_PAD:
        return dml_fclip_point(shape, f->f.pad.x, f->f.pad.y);
    case DML_F_TYPE_TEXT:
        return dml_fclip_point(shape, f->f.text.x, f->f.text.y);
    case DML_F_TYPE_LINE:
        return dml_fclip_point(shape, f->f.line.xs, f->f.line.ys) && dml_fclip_point(shape, f->f.line.xe, f->f.line.ye);
    case DML_F_TYPE_ARC:
        return dml_fclip_point(shape, f->f.arc.xs, f->f.arc.ys) && dml_fclip_point(shape, f->f.arc.xe, f->f.arc.ye);
    case DML_F_TYPE_SURFACE: {
        if (!dml__fclip_lim_touch(f, box))
            return 0;
        mat_shape_struc fs;
        std::memset(&fs, 0, sizeof(fs));
        fs.type = MAT_SHAPE_CONT;
        fs.s.cont = F_SURFACE_CONT(f);
        mat_dist_struc d;
        std::memset(&d, 0, sizeof(d));
        int status = mat__dist_shapes(&fs, shape, &d, 0);
        if (!GEN_CHECK(status == E_OK))
            return 0;
        if (touch_p)
            *touch_p = d.dist == 0;
        return d.inclusion == MAT_DIST_INC_1_IN_2;
    }
    default:
        GEN_CHECK(0);
        return 0;
    }
}

int dml__fclip_outside(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape)
{
    return !dml__fclip_inside(f, box, shape, nullptr);
}

/* dml__fclip_touch
 *     TRUE when the feature lies inside or touches the clip shape. */
int dml__fclip_touch(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape)
{
    return dml__fclip_touch_do(f, box, shape, 0);
}

int dml__fclip_no_touch(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape)
{
    return !dml__fclip_touch(f, box, shape);
}

/* dml__fclip_not_within
 *     TRUE when the feature is not wholly inside the clip shape. */
int dml__fclip_not_within(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape)
{
    return dml__fclip_touch_do(f, box, shape, 1);
}

/* The touch test (not_within 0) and the not-within test (1). Every failure
 * answers FALSE. */
static int dml__fclip_touch_do(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape,
                               int not_within)
{
    int touch = 0;
    if (not_within) {
        if (dml__fclip_outside(f, box, shape))
            return 1;
    } else if (dml__fclip_inside(f, box, shape, &touch)) {
        return 1;
    }
    int type = F_TYPE(f);
    bool special = F_SYM_TYPE(f) == DML_F_SYM_SPECIAL && (type == DML_F_TYPE_PAD || type == DML_F_TYPE_LINE ||
                                                          type == DML_F_TYPE_ARC);
    if (type == DML_F_TYPE_TEXT || special) {
        dml_f_struc *pieces = nullptr;
        int num = 0;
        int status = dml__f_break(f, 1, &pieces, &num);
        if (!GEN_CHECK(status == E_OK))
            return 0;
        int result = 0;
        for (int i = 0; i < num && !result; i++)
            result = dml__fclip_touch_do(&pieces[i], box, shape, not_within);
        dml__f_arr_free(pieces, num);
        if (pieces)
            GEN_FREE(pieces);
        return result;
    }
    mat_shape_struc fs;
    std::memset(&fs, 0, sizeof(fs));
    int status = dml__f_to_shape(f, 0, &fs);
    if (!GEN_CHECK(status == E_OK))
        return 0;
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof(ip));
    status = mat__int_init(&ip, 4);
    if (!GEN_CHECK(status == E_OK))
        return 0;
    status = mat__int_shapes(&fs, shape, &ip, 0);
    int crossings = ip.num;
    mat__int_free(&ip);
    if (!GEN_CHECK(status == E_OK))
        return 0;
    if (crossings > 0)
        return 1;
    bool f_cont = fs.type == MAT_SHAPE_CONT || fs.type == MAT_SHAPE_POLY;
    if (!not_within && touch && f_cont) {
        int serial = 0;
        mat_cont_struc edge;
        std::memset(&edge, 0, sizeof(edge));
        if (mat__cont_next_edge(fs.s.cont, &serial, &edge) != E_OK)
            return 1;
        mat_shape_struc es;
        if (mat__cont_edge_to_shape(&edge, &es) != E_OK || (es.type != MAT_SHAPE_SEG && es.type != MAT_SHAPE_CURVE))
            return 1;
        mat_point_struc ps = es.type == MAT_SHAPE_SEG ? es.s.seg.ps : es.s.curve.ps;
        return dml_fclip_point(shape, ps.x, ps.y);
    }
    if (f_cont || shape->type == MAT_SHAPE_CONT || shape->type == MAT_SHAPE_POLY) {
        int in = 0;
        status = mat__dist_shape_in_shape(&fs, shape, 0, &in);
        if (!GEN_CHECK(status == E_OK))
            return 0;
        if (in)
            return 1;
    }
    mat_limits_struc l;
    if (!GEN_CHECK(dml_fclip_limits(f, &l)))
        return 0;
    if (l.x_min == INT_MAX)
        return 0;
    if (!(l.x_min <= box->x_min && l.x_max >= box->x_max && l.y_min <= box->y_min && l.y_max >= box->y_max))
        return 0;
    mat_dist_struc d;
    std::memset(&d, 0, sizeof(d));
    status = mat__dist_shapes(&fs, shape, &d, 0);
    if (!GEN_CHECK(status == E_OK))
        return 0;
    return d.inclusion != MAT_DIST_INC_NONE;
}

/* dml__fclip_test
 *     TRUE when the feature satisfies the clip mode against the area. */
int dml__fclip_test(int mode, const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape)
{
    if (!GEN_CHECK(L_PTR(f) && L_PTR(box) && L_PTR(shape)))
        return 0;
    switch (mode) {
    case 0:
        return dml__fclip_inside(f, box, shape, nullptr);
    case 1:
        return dml__fclip_outside(f, box, shape);
    case 2:
        return dml__fclip_lim_touch(f, box);
    case 3:
        return dml__fclip_lim_inside(f, box);
    case 4:
        return dml__fclip_lim_touch(f, box) && dml__fclip_touch(f, box, shape);
    case 5:
        return !dml__fclip_lim_touch(f, box) || !dml__fclip_touch(f, box, shape);
    case 6:
        return !dml__fclip_lim_touch(f, box) || dml__fclip_not_within(f, box, shape);
    default:
        GEN_CHECK(0);
        return 0;
    }
}

/* ---- Attribute values of shape classes ---- */

#define DML_FCLIP_STATUS_ARG 51001

/* dml__fclip_atr_num
 *     The class number of a feature's value of one attribute (fatr holds the
 *     feature's values of it): -1 for none, 1 for a boolean, the stored number
 *     of a text, option or integer, a float rounded half away from zero. */
int dml__fclip_atr_num(int atr_type, const dml_fatr_struc *fatr, int *value_p)
{
    GEN_ASSERT(L_PTR(fatr), DML_FCLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(value_p), DML_FCLIP_STATUS_ARG);
    if (fatr->num_val <= 0) {
        *value_p = -1;
        return E_OK;
    }
    const dml_fatr_u &u = fatr->val[0].u;
    switch (atr_type) {
    case DML_ATR_TYPE_BOL: *value_p = 1; return E_OK;
    case DML_ATR_TYPE_TXT: *value_p = u.tind; return E_OK;
    case DML_ATR_TYPE_OPT: *value_p = u.o; return E_OK;
    case DML_ATR_TYPE_INT: *value_p = u.i; return E_OK;
    case DML_ATR_TYPE_FLT: *value_p = (int)std::round((double)u.f); return E_OK;
    default:
        GEN_ASSERT(atr_type != atr_type, DML_FCLIP_STATUS_ARG);
    }
}

/* dml__fclip_atr_text
 *     The class name of a feature's value: "out" for none, "in" for a
 *     boolean, the text, the option's name, or the number. Option and number
 *     texts live in a module buffer that the next call overwrites. */
int dml__fclip_atr_text(int lyrid, int atr_type, const dml_fatr_struc *fatr, const char **text_p)
{
    static char buf[LEN_NAME * 4];
    GEN_ASSERT(L_PTR(fatr), DML_FCLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(text_p), DML_FCLIP_STATUS_ARG);
    if (fatr->num_val <= 0) {
        *text_p = "out";
        return E_OK;
    }
    const dml_fatr_val &v = fatr->val[0];
    switch (atr_type) {
    case DML_ATR_TYPE_BOL:
        *text_p = "in";
        return E_OK;
    case DML_ATR_TYPE_TXT:
        GEN_RAISE(dml__fatr_get_txt(lyrid, v.u.tind, text_p));
        return E_OK;
    case DML_ATR_TYPE_OPT: {
        GEN_ASSERT(IS_LYR (lyrid), DML_FCLIP_STATUS_ARG);
        dml_atr_elem *elem = nullptr;
        GEN_RAISE(dml__atr_get_elem(dml_table[lyrid].ptr.lyr->atrid, v.atr_num, &elem));
        GEN_ASSERT(L_PTR(elem) && v.u.o >= 0 && v.u.o < elem->u.o.num_opts, DML_FCLIP_STATUS_ARG);
        gen__str_cpy(buf, elem->u.o.opts[v.u.o], (int)sizeof(buf) - 1);
        *text_p = buf;
        return E_OK;
    }
    case DML_ATR_TYPE_INT:
        std::snprintf(buf, sizeof(buf), "%d", v.u.i);
        *text_p = buf;
        return E_OK;
    case DML_ATR_TYPE_FLT:
        std::snprintf(buf, sizeof(buf), "%d", (int)std::round((double)v.u.f));
        *text_p = buf;
        return E_OK;
    default:
        GEN_ASSERT(atr_type != atr_type, DML_FCLIP_STATUS_ARG);
    }
}
