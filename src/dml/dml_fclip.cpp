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
#include <utility>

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
[[gnu::always_inline]] static inline int dml_fclip_point(const mat_shape_struc *shape, int x, int y)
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

/* The intersection sets of the touch and the not-within tests, made on first
 * use and kept; a test fills its set only after any recursion into pieces. */
static mat_ip_struc dml_fclip_ip[2];
static bool dml_fclip_ip_ready[2];

/* The tests on the feature's own shape (steps after the pieces). */
static int dml_fclip_shape_test(const dml_f_struc *f, const mat_shape_struc *fs, const mat_limits_struc *box,
                                const mat_shape_struc *shape, int not_within, int touch)
{
    mat_ip_struc *ip = &dml_fclip_ip[not_within];
    int status = mat__int_shapes(fs, shape, ip, 0);
    if (!GEN_CHECK(status == E_OK))
        return 0;
    if (ip->num > 0)
        return 1;
    bool f_cont = fs->type == MAT_SHAPE_CONT || fs->type == MAT_SHAPE_POLY;
    if (!not_within && touch && f_cont) {
        int serial = 0;
        mat_cont_struc edge;
        std::memset(&edge, 0, sizeof(edge));
        if (mat__cont_next_edge(fs->s.cont, &serial, &edge) != E_OK)
            return 1;
        mat_shape_struc es;
        if (mat__cont_edge_to_shape(&edge, &es) != E_OK || (es.type != MAT_SHAPE_SEG && es.type != MAT_SHAPE_CURVE))
            return 1;
        mat_point_struc ps = es.type == MAT_SHAPE_SEG ? es.s.seg.ps : es.s.curve.ps;
        return dml_fclip_point(shape, ps.x, ps.y);
    }
    if (f_cont || shape->type == MAT_SHAPE_CONT || shape->type == MAT_SHAPE_POLY) {
        int in = 0;
        status = mat__dist_shape_in_shape(fs, shape, 0, &in);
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
    status = mat__dist_shapes(fs, shape, &d, 0);
    if (!GEN_CHECK(status == E_OK))
        return 0;
    return d.inclusion != MAT_DIST_INC_NONE;
}

/* The touch test (not_within 0) and the not-within test (1). Every failure
 * (of an intersection set, a piece, a geometry call) is reported and answers
 * FALSE. */
static int dml__fclip_touch_do(const dml_f_struc *f, const mat_limits_struc *box, const mat_shape_struc *shape,
                               int not_within)
{
    if (!dml_fclip_ip_ready[not_within]) {
        int status = mat__int_init(&dml_fclip_ip[not_within], 4);
        if (!GEN_CHECK(status == E_OK))
            return 0;
        dml_fclip_ip_ready[not_within] = true;
    }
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
    int result = dml_fclip_shape_test(f, &fs, box, shape, not_within, touch);
    /* a square pad at a free angle comes as a contour of its own */
    if (type != DML_F_TYPE_SURFACE && (fs.type == MAT_SHAPE_CONT || fs.type == MAT_SHAPE_POLY) && fs.s.cont)
        mat__cont_free(fs.s.cont);
    return result;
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
    return DML_FCLIP_STATUS_ARG;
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
    return DML_FCLIP_STATUS_ARG;
}

/* ---- Shape classes ---- */

#define DML_FCLIP_MAX_GROW 1000000

/* The classes made so far, one per (job, layer name, attribute name). */
static shape_class *dml_fclip_classes = nullptr;
static int num_shape_classes = 0, alloc_shape_classes = 0;
/* The index list of collection queries (made on first use). */
static ind_str dml_fclip_fc_list = {nullptr, 0, 0};

/* The growth of a table of alloc records by twice its length, at least low
 * and at most a million records. */
static int dml_fclip_grow(int alloc, int low)
{
    long long step = 2LL * alloc;
    if (step < low)
        step = low;
    if (step > DML_FCLIP_MAX_GROW)
        step = DML_FCLIP_MAX_GROW;
    return alloc + (int)step;
}

/* Adds an area number to a result unless it is there; an eleventh fails. */
static int dml_fclip_resp_add(int *found, int *num_p, int area)
{
    for (int i = 0; i < *num_p; i++)
        if (found[i] == area)
            return E_OK;
    if (*num_p >= DML_FCLIP_RESP_MAX) {
        GEN_TRACE();
        return DML_FCLIP_STATUS_MANY;
    }
    found[(*num_p)++] = area;
    return E_OK;
}

/* dml__fclip_class_free
 *     Frees a class's grid and areas. */
int dml__fclip_class_free(shape_class *shape_class)
{
    GEN_ASSERT(L_PTR(shape_class), DML_FCLIP_STATUS_ARG);
    if (shape_class->boxes)
        GEN_FREE(shape_class->boxes);
    if (shape_class->areas)
        GEN_FREE(shape_class->areas);
    shape_class->boxes = nullptr;
    shape_class->areas = nullptr;
    shape_class->num_rows = shape_class->num_cols = 0;
    shape_class->num_areas = shape_class->alloc_areas = 0;
    return E_OK;
}

/* dml__fclip_classes_free
 *     Frees every class and the table. */
int dml__fclip_classes_free(void)
{
    int status = E_OK;
    for (int i = 0; i < num_shape_classes; i++) {
        int st = dml__fclip_class_free(&dml_fclip_classes[i]);
        if (status == E_OK)
            status = st;
    }
    if (dml_fclip_classes)
        GEN_FREE(dml_fclip_classes);
    dml_fclip_classes = nullptr;
    num_shape_classes = alloc_shape_classes = 0;
    if (dml_fclip_fc_list.ind)
        GEN_FREE(dml_fclip_fc_list.ind);
    dml_fclip_fc_list = {nullptr, 0, 0};
    GEN_RAISE(status);
    return E_OK;
}

/* Queries the class's collection for the features meeting a box. */
static int dml_fclip_query(const shape_class *shape_class, const mat_limits_struc *box)
{
    if (!dml_fclip_fc_list.ind) {
        dml_fclip_fc_list.ind = (int *)GEN_CALLOC(10, sizeof(int));
        GEN_ASSERT(L_PTR(dml_fclip_fc_list.ind), DML_FCLIP_STATUS_ARG);
        dml_fclip_fc_list.alloc_ind = 10;
    }
    dml_fcg_query query;
    std::memset(&query, 0, sizeof(query));
    query.mode = 2;
    query.limits = *box;
    GEN_RAISE(dml__fcg_filter(shape_class->fcid, &query, &dml_fclip_fc_list));
    return E_OK;
}

/* Measures a feature of the collection against a shape (the shape first
 * when shape_first is set). */
static int dml_fclip_fc_dist(const shape_class *shape_class, int fc, const mat_shape_struc *shape, int shape_first,
                             int dist_mode, mat_dist_struc *mat_dist)
{
    mat_shape_struc fs;
    std::memset(&fs, 0, sizeof(fs));
    GEN_RAISE(dml__fcg_get_shape_by_fc(shape_class->fcid, fc, &fs));
    std::memset(mat_dist, 0, sizeof(*mat_dist));
    if (shape_first)
        GEN_RAISE(mat__dist_shapes(shape, &fs, mat_dist, dist_mode));
    else
        GEN_RAISE(mat__dist_shapes(&fs, shape, mat_dist, dist_mode));
    return E_OK;
}

/* dml__fclip_f_area
 *     The area number of a feature of the class's collection. */
int dml__fclip_f_area(shape_class *shape_class, int fc, int *area_p)
{
    GEN_ASSERT(L_PTR(shape_class) && L_PTR(area_p), DML_FCLIP_STATUS_ARG);
    int lyrid = NULL_DID, f_ind = -1, skip = 0;
    GEN_RAISE(dml__fcg_get_info_by_fc(shape_class->fcid, fc, &lyrid, &f_ind, &skip));
    dml_fatr_struc fatr;
    GEN_RAISE(dml__fatr_get_f(shape_class->lyrid, shape_class->atr_num, f_ind, &fatr));
    int value = 0;
    GEN_RAISE(dml__fclip_atr_num(shape_class->atr_type, &fatr, &value));
    int na = 0;
    while (na < shape_class->num_areas && shape_class->areas[na].value != value)
        na++;
    GEN_ASSERT(na < shape_class->num_areas, DML_FCLIP_STATUS_ARG);
    if (na >= 256) {
        GEN_TRACE();
        return DML_FCLIP_STATUS_AREA;
    }
    *area_p = na;
    return E_OK;
}

/* dml__fclip_class_areas
 *     One area for every distinct value of the class attribute among the
 *     layer's features (features without a value make the area "out"). */
int dml__fclip_class_areas(shape_class *shape_class)
{
    GEN_ASSERT(L_PTR(shape_class) && IS_LYR(shape_class->lyrid), DML_FCLIP_STATUS_ARG);
    int cnum = 0, ind = -1;
    while (dml__f_next_ind(shape_class->lyrid, 0, &cnum, nullptr, &ind)) {
        dml_fatr_struc fatr;
        GEN_RAISE(dml__fatr_get_f(shape_class->lyrid, shape_class->atr_num, ind, &fatr));
        int value = 0;
        GEN_RAISE(dml__fclip_atr_num(shape_class->atr_type, &fatr, &value));
        bool known = false;
        for (int i = 0; i < shape_class->num_areas && !known; i++)
            known = shape_class->areas[i].value == value;
        if (known)
            continue;
        const char *text = nullptr;
        GEN_RAISE(dml__fclip_atr_text(shape_class->lyrid, shape_class->atr_type, &fatr, &text));
        if (shape_class->num_areas == shape_class->alloc_areas) {
            int alloc = dml_fclip_grow(shape_class->alloc_areas, 50);
            void *_new_buf = GEN_REALLOC(shape_class->areas, alloc * (int)sizeof(dml_fclip_area_struc));
            GEN_ASSERT(L_PTR(_new_buf), DML_FCLIP_STATUS_ARG);
            shape_class->areas = (dml_fclip_area_struc *)_new_buf;
            shape_class->alloc_areas = alloc;
        }
        dml_fclip_area_struc *area = &shape_class->areas[shape_class->num_areas++];
        area->value = value;
        GEN_CHECK(STRLEN(text) <= (sizeof(area->text)-1));
        gen__str_cpy(area->text, text, (int)sizeof(area->text) - 1);
    }
    return E_OK;
}

/* dml__fclip_class_boxes
 *     The grid over the layer: a cell takes the areas whose features cover
 *     it, and is mixed when a feature's outline crosses it. */
int dml__fclip_class_boxes(shape_class *shape_class)
{
    GEN_ASSERT(L_PTR(shape_class) && IS_LYR(shape_class->lyrid), DML_FCLIP_STATUS_ARG);
    GEN_RAISE(dml__f_lyr_limits(shape_class->lyrid, &shape_class->limits));
    const mat_limits_struc &l = shape_class->limits;
    if (l.x_min > l.x_max || l.y_min > l.y_max)
        return E_OK;
    shape_class->num_rows = (int)(((long long)l.y_max - l.y_min) / DML_FCLIP_CELL + 1);
    shape_class->num_cols = (int)(((long long)l.x_max - l.x_min) / DML_FCLIP_CELL + 1);
    shape_class->boxes = (uint8_t (*)[8])GEN_CALLOC(shape_class->num_rows * shape_class->num_cols, 8);
    GEN_ASSERT(L_PTR(shape_class->boxes), DML_FCLIP_STATUS_ARG);
    for (int nr = 0; nr < shape_class->num_rows; nr++)
        for (int nc = 0; nc < shape_class->num_cols; nc++) {
            uint8_t *cell = shape_class->boxes[nr * shape_class->num_cols + nc];
            mat_shape_struc rect;
            std::memset(&rect, 0, sizeof(rect));
            rect.type = MAT_SHAPE_RECT;
            rect.s.rect.pll = {l.x_min + nc * DML_FCLIP_CELL, l.y_min + nr * DML_FCLIP_CELL};
            rect.s.rect.w = rect.s.rect.h = DML_FCLIP_CELL;
            mat_limits_struc box = {rect.s.rect.pll.x, rect.s.rect.pll.y, rect.s.rect.pll.x + DML_FCLIP_CELL,
                                    rect.s.rect.pll.y + DML_FCLIP_CELL};
            GEN_RAISE(dml_fclip_query(shape_class, &box));
            for (int i = 0; i < dml_fclip_fc_list.num_ind && !cell[7]; i++) {
                int fc = dml_fclip_fc_list.ind[i];
                mat_dist_struc mat_dist;
                GEN_RAISE(dml_fclip_fc_dist(shape_class, fc, &rect, 1, DIST_MODE_FULL_BOUNDED, &mat_dist));
                if (mat_dist.inclusion == MAT_DIST_INC_2_IN_1 ||
                    (mat_dist.inclusion == MAT_DIST_INC_NONE && mat_dist.intersect)) {
                    cell[7] = 1;
                } else if (mat_dist.inclusion == MAT_DIST_INC_1_IN_2) {
                    int area = 0;
                    GEN_RAISE(dml__fclip_f_area(shape_class, fc, &area));
                    bool known = false;
                    for (int k = 0; k < cell[6] && !known; k++)
                        known = cell[k] == area;
                    if (known)
                        continue;
                    if (cell[6] >= 6) {
                        GEN_TRACE();
                        return DML_FCLIP_STATUS_MANY;
                    }
                    cell[cell[6]++] = (uint8_t)area;
                }
                /* a feature apart from the cell leaves it as it is */
            }
        }
    return E_OK;
}

/* dml__fclip_class_init
 *     A new class: the layer of the name under the job (NULL_DID when there
 *     is none), its collection, the attribute, its areas and the grid. */
int dml__fclip_class_init(shape_class *shape_class, int job, const char *lname, const char *attr_name)
{
    GEN_ASSERT(L_PTR(shape_class) && L_PTR(lname) && L_PTR(attr_name), DML_FCLIP_STATUS_ARG);
    shape_class->in_use = 1;
    shape_class->job = job;
    shape_class->lyrid = shape_class->fcid = NULL_DID;
    GEN_CHECK(STRLEN(lname) <= (sizeof(shape_class->lname)-1));
    gen__str_cpy(shape_class->lname, lname, (int)sizeof(shape_class->lname) - 1);
    GEN_CHECK(STRLEN(attr_name) <= (sizeof(shape_class->attr_name)-1));
    gen__str_cpy(shape_class->attr_name, attr_name, (int)sizeof(shape_class->attr_name) - 1);
    if (dml__data_check_name(lname) != E_OK)
        return E_OK;
    int32_t exists = 0;
    int lyrid = NULL_DID;
    GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, lname, job, 0, &exists, &lyrid));
    if (!exists || !IS_LYR(lyrid))
        return E_OK;
    shape_class->lyrid = lyrid;
    GEN_RAISE(dml__fcb_lyr_create(lyrid, 1, 0, &shape_class->fcid));
    GEN_RAISE(dml__atr_name2num(job, attr_name, DML_ATR_MASK_FEATURE, &shape_class->atr_num));
    int32_t atrid = NULL_DID;
    dml_data_arg arg = DML_ARG("job_atrid", &atrid);
    GEN_RAISE(dml__data_get(job, &arg, 1));
    shape_class->atrid = atrid;
    dml_atr_elem *elem = nullptr;
    GEN_RAISE(dml__atr_get_elem(atrid, shape_class->atr_num, &elem));
    shape_class->atr_type = elem->type;
    GEN_RAISE(dml__fclip_class_areas(shape_class));
    GEN_RAISE(dml__fclip_class_boxes(shape_class));
    return E_OK;
}

/* dml__fclip_class_get
 *     The index of the class of (job, lname, attr_name), made when new. A
 *     class that fails to be made is not kept. */
int dml__fclip_class_get(int job, const char *lname, const char *attr_name, int *ns_p)
{
    GEN_ASSERT(L_PTR(lname) && L_PTR(attr_name) && L_PTR(ns_p), DML_FCLIP_STATUS_ARG);
    for (int ns = 0; ns < num_shape_classes; ns++) {
        const shape_class *c = &dml_fclip_classes[ns];
        if (c->in_use && c->job == job && gen__str_cmp(c->lname, lname) == 0 &&
            gen__str_cmp(c->attr_name, attr_name) == 0) {
            *ns_p = ns;
            return E_OK;
        }
    }
    if (num_shape_classes == alloc_shape_classes) {
        int alloc = dml_fclip_grow(alloc_shape_classes, 5);
        void *_new_buf = GEN_REALLOC(dml_fclip_classes, alloc * (int)sizeof(shape_class));
        GEN_ASSERT(L_PTR(_new_buf), DML_FCLIP_STATUS_ARG);
        dml_fclip_classes = (shape_class *)_new_buf;
        alloc_shape_classes = alloc;
    }
    shape_class *c = &dml_fclip_classes[num_shape_classes];
    std::memset(c, 0, sizeof(*c));
    int status = dml__fclip_class_init(c, job, lname, attr_name);
    if (status != E_OK) {
        dml__fclip_class_free(c);
        GEN_TRACE();
        return status;
    }
    *ns_p = num_shape_classes++;
    return E_OK;
}

/* dml__fclip_shape_areas
 *     The areas of the class that the shape meets: from the grid cells under
 *     the shape's box, or, when one of them is mixed, from the features the
 *     shape meets. Two areas come ordered by name. */
int dml__fclip_shape_areas(int job, const char *lname, const char *attr_name, const mat_shape_struc *shape,
                           dml_fclip_resp_areas *resp_areas)
{
    GEN_ASSERT(L_PTR(shape), DML_FCLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(lname), DML_FCLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(attr_name), DML_FCLIP_STATUS_ARG);
    GEN_ASSERT(L_PTR(resp_areas), DML_FCLIP_STATUS_ARG);
    resp_areas->num_areas = 0;
    int ns = -1;
    GEN_RAISE(dml__fclip_class_get(job, lname, attr_name, &ns));
    GEN_ASSERT(ns >= 0 && ns < num_shape_classes, DML_FCLIP_STATUS_ARG);
    shape_class *shape_class = &dml_fclip_classes[ns];
    if (shape_class->lyrid == NULL_DID)
        return E_OK;
    mat_limits_struc sl;
    GEN_RAISE(mat__trans_shape_limits(shape, &sl));
    const mat_limits_struc &cl = shape_class->limits;
    long long c0 = ((long long)sl.x_min - cl.x_min) / DML_FCLIP_CELL, c1 = ((long long)sl.x_max - cl.x_min) / DML_FCLIP_CELL;
    long long r0 = ((long long)sl.y_min - cl.y_min) / DML_FCLIP_CELL, r1 = ((long long)sl.y_max - cl.y_min) / DML_FCLIP_CELL;
    c0 = c0 < 0 ? 0 : c0;
    r0 = r0 < 0 ? 0 : r0;
    c1 = c1 > shape_class->num_cols - 1 ? shape_class->num_cols - 1 : c1;
    r1 = r1 > shape_class->num_rows - 1 ? shape_class->num_rows - 1 : r1;
    shape_class->num_queries++;
    int found[DML_FCLIP_RESP_MAX], num_found = 0;
    bool mixed = false;
    for (int nr = (int)r0; nr <= r1 && !mixed; nr++)
        for (int nc = (int)c0; nc <= c1 && !mixed; nc++) {
            GEN_ASSERT(nr >= 0 && nr < shape_class->num_rows, DML_FCLIP_STATUS_ARG);
            GEN_ASSERT(nc >= 0 && nc < shape_class->num_cols, DML_FCLIP_STATUS_ARG);
            const uint8_t *cell = shape_class->boxes[nr * shape_class->num_cols + nc];
            if (cell[7]) {
                mixed = true;
                break;
            }
            for (int k = 0; k < cell[6]; k++)
                GEN_RAISE(dml_fclip_resp_add(found, &num_found, cell[k]));
        }
    if (mixed) {
        GEN_RAISE(dml_fclip_query(shape_class, &sl));
        for (int i = 0; i < dml_fclip_fc_list.num_ind; i++) {
            int fc = dml_fclip_fc_list.ind[i];
            mat_dist_struc mat_dist;
            GEN_RAISE(dml_fclip_fc_dist(shape_class, fc, shape, 0, DIST_MODE_INT_ONLY, &mat_dist));
            if (!mat_dist.intersect)
                continue;
            int area = 0;
            GEN_RAISE(dml__fclip_f_area(shape_class, fc, &area));
            GEN_RAISE(dml_fclip_resp_add(found, &num_found, area));
        }
        shape_class->num_exact++;
    } else {
        shape_class->num_grid++;
    }
    if (num_found == 2) {
        int area_num0 = found[0], area_num1 = found[1];
        GEN_ASSERT(area_num0 >= 0 && area_num0 < shape_class->num_areas, DML_FCLIP_STATUS_ARG);
        GEN_ASSERT(area_num1 >= 0 && area_num1 < shape_class->num_areas, DML_FCLIP_STATUS_ARG);
        if (gen__str_cmp(shape_class->areas[area_num0].text, shape_class->areas[area_num1].text) > 0)
            std::swap(found[0], found[1]);
    }
    for (int na = 0; na < num_found; na++) {
        int area_num = found[na];
        GEN_ASSERT(area_num >= 0 && area_num < shape_class->num_areas, DML_FCLIP_STATUS_ARG);
        GEN_CHECK(STRLEN(shape_class->areas[area_num].text) <= (sizeof(resp_areas->areas[na].name)-1));
        gen__str_cpy(resp_areas->areas[na].name, shape_class->areas[area_num].text,
                     (int)sizeof(resp_areas->areas[na].name) - 1);
    }
    resp_areas->num_areas = num_found;
    return E_OK;
}
