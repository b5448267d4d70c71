/* dml_eda_env.cpp
 *     The envelope of a package: one outline without holes around its body
 *     and all its pins, the union of body, pins and the connectors of pins
 *     apart from the body, with the bounding box and then the body itself
 *     as fallbacks. Rows of pins are merged into one rectangle before the
 *     union. At the end of every computation the pins get their orientation
 *     angles from the rows they stand in, or from their side. */
#include "dml.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#define ENV_MAX_UNION 1000      /* more entries give the bounding rectangle */
#define ENV_MAX_EXTENT 101600000 /* so does a width or height past ten inches */
#define ENV_ROW_TOL 10          /* end centres this close make a row straight */
#define ENV_ROW_NEAR 1000       /* size and offset slack of a row's middle pins */
#define ENV_ORIENT_GROW 101600  /* a row's box grown by this to catch its pins */

int dml_eda_envelope_problems = 0;

/* The shape type of a shape as a mask bit of MAT_SHAPE_POINT. */
static bool is_point_type(const mat_shape_struc *s)
{
    return (s->type & MAT_SHAPE_POINT) != 0;
}

/* A working copy of a shape placed by a transform (none: a plain copy);
 * a contour is duplicated so that the copy is owned. */
static int env_placed_copy(const mat_shape_struc *s, const mat_trans_struc *trans, mat_shape_struc *d)
{
    GEN_RAISE(dml_eda_shape_dup(s, d));
    if (trans) {
        int status = mat__trans_area_shape(d, trans);
        if (status != E_OK) {
            dml_eda_shape_free(d);
            GEN_RAISE(status);
        }
    }
    return E_OK;
}

static dml_eda_rect_struc env_rect_of(const mat_limits_struc &l)
{
    dml_eda_rect_struc r;
    r.x = l.x_min, r.y = l.y_min, r.w = l.x_max - l.x_min, r.h = l.y_max - l.y_min;
    return r;
}

static mat_shape_struc env_rect_shape(const dml_eda_rect_struc &r)
{
    mat_shape_struc s;
    std::memset(&s, 0, sizeof(s));
    s.type = MAT_SHAPE_RECT;
    s.s.rect.pll = {r.x, r.y};
    s.s.rect.w = r.w, s.s.rect.h = r.h;
    return s;
}

/* ---- Boxes, holes and rows ---- */

/* dml__eda_shapes_limits_rect
 *     The rectangle of the union of the limits of all entries' shapes.
 * Writes *limits (a MAT_SHAPE_RECT); returns 0, 230001 or a callee's status. */
int dml__eda_shapes_limits_rect(const cont_op *ops, int num_cont_op, mat_shape_struc *limits)
{
    GEN_ASSERT(L_PTR(ops) && num_cont_op > 1, DML_EDA_STATUS_ARG);
    GEN_ASSERT(L_PTR(limits), DML_EDA_STATUS_ARG);
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < num_cont_op; i++) {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_shape_limits(&ops[i].shape, &l));
        GEN_RAISE(mat__trans_limits_union(&l, &box));
    }
    GEN_RAISE(mat__trans_limits_to_rect(&box, limits));
    return E_OK;
}

/* dml__eda_envelope_drop_holes
 *     Deletes every hole of a one-island contour in place; a stand-alone
 *     polygon is left as it is.
 * Returns 0, 230001 for a record that is no contour, or a callee's status. */
int dml__eda_envelope_drop_holes(mat_cont_struc *envelope)
{
    GEN_ASSERT(L_PTR(envelope), DML_EDA_STATUS_ARG);
    if (C_LEGAL_POLY(envelope))
        return E_OK;
    GEN_ASSERT(C_LEGAL_CONT(envelope), DML_EDA_STATUS_ARG);
    bool deleted = false;
    for (int i = 4; i < C_HDR_NREC(envelope); i++)
        if (C_TYPE(&envelope[i]) == MAT_CONT_TYPE_POLY) {
            GEN_RAISE(mat__cont_delete_hole(envelope, i));
            deleted = true;
        }
    if (deleted)
        GEN_RAISE(mat__cont_compact(envelope));
    return E_OK;
}

static bool rect_has(const dml_eda_rect_struc &r, int x, int y)
{
    return x >= r.x && (long long)x <= (long long)r.x + r.w && y >= r.y && (long long)y <= (long long)r.y + r.h;
}

/* dml__eda_merge_rect_rows
 *     Replaces every row of rectangles by one rectangle from its first to
 *     its last member; the index entry of a grown rectangle becomes -1 and
 *     the other members leave the array (order kept). Overlapping members
 *     set ENVELOPE_PINS_OVERLAPPING.
 * Updates rects, rects_index and *num_rects_p; returns 0 or a callee's status. */
int dml__eda_merge_rect_rows(dml_eda_rect_struc *rects, int *rects_index, int *num_rects_p)
{
    GEN_ASSERT(L_PTR(rects) && L_PTR(rects_index) && L_PTR(num_rects_p), DML_EDA_STATUS_ARG);
    int n = *num_rects_p;
    std::vector<int> marker((size_t)n, 0);
    dml_smd_row_struc *rows = nullptr;
    int num_rows = 0;
    GEN_RAISE(dml__smd_pad_rows(rects, n, MAXINT, &rows, &num_rows, 0));
    for (int r = 0; r < num_rows; r++) {
        int x1 = rows[r].x1, y1 = rows[r].y1, x2 = rows[r].x2, y2 = rows[r].y2;
        bool vert;
        if (std::abs(x1 - x2) <= ENV_ROW_TOL) {
            vert = true;
            if (y1 > y2)
                std::swap(x1, x2), std::swap(y1, y2);
        } else if (std::abs(y1 - y2) <= ENV_ROW_TOL) {
            vert = false;
            if (x1 > x2)
                std::swap(x1, x2), std::swap(y1, y2);
        } else {
            continue;
        }
        int s = -1, e = -1;
        for (int i = 0; i < n && s < 0; i++)
            if (marker[(size_t)i] == 0 && rect_has(rects[i], x1, y1))
                s = i;
        if (s < 0)
            continue;
        marker[(size_t)s] = 1;
        for (int i = 0; i < n && e < 0; i++)
            if (i != s && marker[(size_t)i] == 0 && rect_has(rects[i], x2, y2))
                e = i;
        if (e < 0)
            continue;
        marker[(size_t)e] = -1;
        dml_eda_rect_struc &S = rects[s];
        const dml_eda_rect_struc &E = rects[e];
        if (vert) {
            if (S.x > E.x)
                S.w += S.x - E.x, S.x = E.x;
            S.w = std::max(S.w, E.w);
            if (E.y - S.y < S.h)
                dml_eda_envelope_problems |= ENVELOPE_PINS_OVERLAPPING;
            S.h = E.y - S.y + E.h;
            for (int k = 0; k < n; k++) {
                const dml_eda_rect_struc &K = rects[k];
                if (marker[(size_t)k] == 0 && K.y > y1 && K.y < y2 && x1 - K.x >= 0 && x1 - K.x <= K.w &&
                    K.w - S.w < ENV_ROW_NEAR && S.x - K.x < ENV_ROW_NEAR)
                    marker[(size_t)k] = -1;
            }
        } else {
            if (S.y > E.y)
                S.h += S.y - E.y, S.y = E.y;
            S.h = std::max(S.h, E.h);
            if (E.x - S.x < S.w)
                dml_eda_envelope_problems |= ENVELOPE_PINS_OVERLAPPING;
            S.w = E.x - S.x + E.w;
            for (int k = 0; k < n; k++) {
                const dml_eda_rect_struc &K = rects[k];
                if (marker[(size_t)k] == 0 && K.x > x1 && K.x < x2 && y1 - K.y >= 0 && y1 - K.y <= K.h &&
                    K.h - S.h < ENV_ROW_NEAR && S.y - K.y < ENV_ROW_NEAR)
                    marker[(size_t)k] = -1;
            }
        }
    }
    if (rows)
        GEN_FREE(rows);
    int m = 0;
    for (int i = 0; i < n; i++) {
        if (marker[(size_t)i] == -1)
            continue;
        rects[m] = rects[i];
        rects_index[m] = marker[(size_t)i] != 0 ? -1 : rects_index[i];
        m++;
    }
    *num_rects_p = m;
    return E_OK;
}

/* ---- The core union ---- */

/* The working memory of one core run, released on every path. */
struct env_work {
    mat_shape_struc body;
    bool body_owned = false;
    std::vector<mat_shape_struc> pins; /* placed pin shapes, owned */
    dml_eda_rect_struc *rects = nullptr, *sep_rects = nullptr;
    int *rects_index = nullptr, *sep_rects_index = nullptr;
    int num_rects = 0, num_sep = 0;
    cont_op *ops = nullptr;
    int num_ops = 0;
    std::vector<mat_shape_struc> conns; /* connectors */
    mat_cont_struc *res = nullptr;

    ~env_work()
    {
        if (body_owned)
            dml_eda_shape_free(&body);
        for (mat_shape_struc &s : pins)
            dml_eda_shape_free(&s);
        void *blocks[] = {rects, sep_rects, rects_index, sep_rects_index, ops};
        for (void *b : blocks)
            if (b)
                GEN_FREE(b);
        if (res)
            mat__cont_free(res);
    }
};

static void env_append(env_work &w, const mat_shape_struc &s)
{
    w.ops[w.num_ops].shape = s;
    w.ops[w.num_ops].op = CONT_OP_UNION;
    w.num_ops++;
}

/* Appends the connectors of a shape apart from the body; any count but 1
 * or 2 is a connection failure. */
static int env_append_connectors(env_work &w, const mat_shape_struc &s, const mat_dist_struc &d)
{
    mat_shape_struc conn[2];
    int num = 0;
    GEN_RAISE(dml__eda_connect_pin_to_body(&s, &w.body, &d, conn, &num));
    if (num != 1 && num != 2) {
        dml_eda_envelope_problems |= ENVELOPE_NO_CONNECTION;
        return DML_EDA_STATUS_ENVELOPE;
    }
    for (int k = 0; k < num; k++)
        env_append(w, conn[k]);
    return E_OK;
}

/* The shape of a working-list entry: the pin's own when it is a circle or a
 * contour, else the rectangle. */
static mat_shape_struc env_entry_shape(const env_work &w, const dml_eda_rect_struc &r, int index)
{
    if (index >= 0) {
        const mat_shape_struc &ps = w.pins[(size_t)index];
        if (ps.type == MAT_SHAPE_CIRCLE || ps.type == MAT_SHAPE_CONT)
            return ps;
    }
    return env_rect_shape(r);
}

static int env_core(const dml_eda_pkg_struc *pkg, const dml_eda_comp_struc *comp, env_work &w,
                    mat_shape_struc *envelope)
{
    mat_trans_struc trans;
    const mat_trans_struc *tp = nullptr;
    if (comp) {
        GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
        tp = &trans;
    }
    GEN_RAISE(env_placed_copy(&pkg->outline, tp, &w.body));
    w.body_owned = true;
    if (pkg->num_pins <= 0) {
        GEN_RAISE(dml_eda_shape_dup(&w.body, envelope));
        return E_OK;
    }
    bool point_mode = is_point_type(&w.body);
    mat_limits_struc B;
    GEN_RAISE(mat__trans_shape_limits(&w.body, &B));
    if (B.x_min > B.x_max || B.y_min > B.y_max) {
        /* a body without points (an outline contour read without edges) */
        dml_eda_envelope_problems |= ENVELOPE_BAD_BODY;
        return DML_EDA_STATUS_ENVELOPE;
    }

    int n = pkg->num_pins;
    w.rects = (dml_eda_rect_struc *)GEN_MALLOC(sizeof(dml_eda_rect_struc) * (size_t)n);
    GEN_ASSERT(w.rects != NULL, DML_EDA_STATUS_ALLOC);
    w.sep_rects = (dml_eda_rect_struc *)GEN_MALLOC(sizeof(dml_eda_rect_struc) * (size_t)n);
    GEN_ASSERT(w.sep_rects != NULL, DML_EDA_STATUS_ALLOC);
    w.rects_index = (int *)GEN_MALLOC(sizeof(int) * (size_t)n);
    GEN_ASSERT(w.rects_index != NULL, DML_EDA_STATUS_ALLOC);
    w.sep_rects_index = (int *)GEN_MALLOC(sizeof(int) * (size_t)n);
    GEN_ASSERT(w.sep_rects_index != NULL, DML_EDA_STATUS_ALLOC);

    w.pins.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
        mat_shape_struc ps;
        GEN_RAISE(env_placed_copy(&pkg->pins[i].shape, tp, &ps));
        w.pins.push_back(ps);
        mat_limits_struc P;
        GEN_RAISE(mat__trans_shape_limits(&ps, &P));
        if (P.x_min > P.x_max || P.y_min > P.y_max)
            continue; /* a pin shape without points adds nothing */
        bool inside = P.x_min >= B.x_min && P.y_min >= B.y_min && P.x_max <= B.x_max && P.y_max <= B.y_max;
        bool apart = P.x_min > B.x_max || P.y_min > B.y_max || P.x_max < B.x_min || P.y_max < B.y_min;
        if (point_mode && inside)
            continue;
        if (apart) {
            w.sep_rects[w.num_sep] = env_rect_of(P);
            w.sep_rects_index[w.num_sep++] = i;
            continue;
        }
        if (point_mode) {
            w.rects[w.num_rects] = env_rect_of(P);
            w.rects_index[w.num_rects++] = i;
            continue;
        }
        mat_shape_struc R;
        GEN_RAISE(mat__trans_limits_to_rect(&P, &R));
        mat_dist_struc d;
        GEN_RAISE(mat__dist_shapes(&R, &w.body, &d, DIST_MODE_FULL));
        if (d.intersect) {
            w.rects[w.num_rects] = env_rect_of(P);
            w.rects_index[w.num_rects++] = i;
        } else if (d.inclusion == MAT_DIST_INC_2_IN_1) {
            if (n == 1) {
                w.rects[w.num_rects] = env_rect_of(P);
                w.rects_index[w.num_rects++] = i;
            } else {
                *envelope = R;
                return E_OK;
            }
        } else if (d.inclusion == MAT_DIST_INC_NONE) {
            w.sep_rects[w.num_sep] = env_rect_of(P);
            w.sep_rects_index[w.num_sep++] = i;
        } else if (d.inclusion != MAT_DIST_INC_1_IN_2) {
            dml_eda_envelope_problems |= ENVELOPE_STRANGE_PINS;
            return DML_EDA_STATUS_ENVELOPE;
        }
    }
    if (w.num_rects == 0 && w.num_sep == 0) {
        GEN_RAISE(dml_eda_shape_dup(&w.body, envelope));
        return E_OK;
    }

    bool accurate = false;
    GEN_RAISE(dml__data_cfg_flag("edt_highest_accuracy_envelope", &accurate));
    if (!accurate) {
        if (w.num_rects > 1)
            GEN_RAISE(dml__eda_merge_rect_rows(w.rects, w.rects_index, &w.num_rects));
        if (w.num_sep > 1)
            GEN_RAISE(dml__eda_merge_rect_rows(w.sep_rects, w.sep_rects_index, &w.num_sep));
    }

    int room = point_mode ? w.num_rects + 3 * w.num_sep + 1 : (w.num_rects + w.num_sep) * 3 + 1;
    w.ops = (cont_op *)GEN_CALLOC(room, sizeof(cont_op));
    GEN_ASSERT(w.ops != NULL, DML_EDA_STATUS_ALLOC);
    env_append(w, w.body);
    for (int i = 0; i < w.num_rects; i++) {
        mat_shape_struc s = env_entry_shape(w, w.rects[i], w.rects_index[i]);
        if (point_mode) {
            env_append(w, s);
            continue;
        }
        mat_dist_struc d;
        GEN_RAISE(mat__dist_shapes(&s, &w.body, &d, DIST_MODE_FULL));
        if (d.intersect) {
            env_append(w, s);
        } else if (d.inclusion == MAT_DIST_INC_2_IN_1) {
            GEN_RAISE(dml_eda_shape_dup(&s, envelope));
            return E_OK;
        } else if (d.inclusion == MAT_DIST_INC_1_IN_2) {
            continue;
        } else if (d.inclusion == MAT_DIST_INC_NONE) {
            env_append(w, s);
            GEN_RAISE(env_append_connectors(w, s, d));
        } else {
            dml_eda_envelope_problems |= ENVELOPE_STRANGE_PINS;
            return DML_EDA_STATUS_ENVELOPE;
        }
    }
    for (int i = 0; i < w.num_sep; i++) {
        mat_shape_struc s = env_entry_shape(w, w.sep_rects[i], w.sep_rects_index[i]);
        mat_dist_struc d;
        GEN_RAISE(mat__dist_shapes(&s, &w.body, &d, DIST_MODE_FULL));
        env_append(w, s);
        if (!d.intersect && d.dist > 0)
            GEN_RAISE(env_append_connectors(w, s, d));
    }

    if (w.num_ops > ENV_MAX_UNION) {
        GEN_RAISE(dml__eda_shapes_limits_rect(w.ops, w.num_ops, envelope));
        return E_OK;
    }
    /* the union is rastered a line per 254 units of height: a package
     * larger than any real one would take millions of lines */
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = 0; i < w.num_ops; i++) {
        mat_limits_struc l;
        GEN_RAISE(mat__trans_shape_limits(&w.ops[i].shape, &l));
        GEN_RAISE(mat__trans_limits_union(&l, &box));
    }
    if ((int64_t)box.x_max - box.x_min > ENV_MAX_EXTENT || (int64_t)box.y_max - box.y_min > ENV_MAX_EXTENT) {
        GEN_RAISE(mat__trans_limits_to_rect(&box, envelope));
        return E_OK;
    }
    gen__com_progress_suspend(1, __FILE__, __LINE__);
    cop_setup setup;
    int status = mat__cop_setup_init(&setup);
    if (status == E_OK)
        status = mat__cop_contourize(w.ops, w.num_ops, &setup, &w.res);
    gen__com_progress_suspend(0, __FILE__, __LINE__);
    GEN_RAISE(status);
    GEN_RAISE(mat__cont_to_inh(&w.res));
    int nisl = 0;
    GEN_RAISE(mat__cont_nisl(w.res, &nisl));
    if (nisl == 0) {
        GEN_RAISE(dml_eda_shape_dup(&w.body, envelope));
        return E_OK;
    }
    mat_cont_struc *isl = nullptr;
    GEN_RAISE(mat__cont_get_island(w.res, 0, &isl));
    status = dml__eda_envelope_drop_holes(isl);
    if (status != E_OK) {
        mat__cont_free(isl);
        GEN_RAISE(status);
    }
    std::memset(envelope, 0, sizeof(*envelope));
    envelope->type = MAT_SHAPE_CONT;
    envelope->s.cont = isl;
    return E_OK;
}

/* dml__eda_envelope_from_pins
 *     The union of a package's body and pins (placed by the component when
 *     one is given), pins apart from the body joined by connectors, as one
 *     island without holes; a box or a copy of body or pin where the
 *     geometry makes the union needless.
 * Writes *envelope (the caller owns a contour); returns 0, 230001, 230002,
 * 230017 with a problem bit, or a callee's status (envelope left empty). */
int dml__eda_envelope_from_pins(const dml_eda_pkg_struc *pkg, const dml_eda_comp_struc *comp,
                                mat_shape_struc *envelope)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(envelope), DML_EDA_STATUS_ARG);
    std::memset(envelope, 0, sizeof(*envelope));
    env_work w;
    std::memset(&w.body, 0, sizeof(w.body));
    int status = env_core(pkg, comp, w, envelope);
    if (status != E_OK)
        std::memset(envelope, 0, sizeof(*envelope));
    return status;
}

/* dml__eda_pkg_bounding_box
 *     The rectangle of the body's limits merged with every pin shape's,
 *     each placed by the component when one is given.
 * Writes *bounding_box; returns 0, 230001 or a callee's status. */
int dml__eda_pkg_bounding_box(const dml_eda_pkg_struc *pkg, const dml_eda_comp_struc *comp,
                              mat_shape_struc *bounding_box)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(bounding_box), DML_EDA_STATUS_ARG);
    mat_trans_struc trans;
    const mat_trans_struc *tp = nullptr;
    if (comp) {
        GEN_RAISE(dml__eda_get_comp_trans(comp, &trans));
        tp = &trans;
    }
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    for (int i = -1; i < pkg->num_pins; i++) {
        const mat_shape_struc *s = i < 0 ? &pkg->outline : &pkg->pins[i].shape;
        mat_shape_struc placed;
        GEN_RAISE(env_placed_copy(s, tp, &placed));
        mat_limits_struc l;
        int status = mat__trans_shape_limits(&placed, &l);
        dml_eda_shape_free(&placed);
        GEN_RAISE(status);
        GEN_RAISE(mat__trans_limits_union(&l, &box));
    }
    GEN_RAISE(mat__trans_limits_to_rect(&box, bounding_box));
    return E_OK;
}

/* ---- One package, all packages ---- */

static void env_report_problems(int edaid, const dml_eda_pkg_struc *pkg)
{
    const char *name = nullptr;
    dml_eda_struc *eda = nullptr;
    if (dml__eda_get_eda_ptr(edaid, &eda) == E_OK && eda)
        name = EDA_NAME(eda, pkg->name_ix);
    if (name)
        gen__log_report("WARNING", "Problem in envelope calculation for package %s: ", name);
    else
        gen__log_report("WARNING", "Problem in envelope calculation for unnamed package: ");
    int m = dml_eda_envelope_problems;
    if (m & ENVELOPE_PINS_OVERLAPPING)
        gen__log_report("NONE", "Pins overlapping");
    if (m & ENVELOPE_STRANGE_PINS)
        gen__log_report("NONE", "Strange pins placement");
    if (m & ENVELOPE_NO_CONNECTION)
        gen__log_report("NONE", "Unable to connect pins to body");
    if (m & ENVELOPE_BAD_BODY)
        gen__log_report("NONE", "Unsupported shape of body");
    if (m & ENVELOPE_ALGORITHM_FAILURE)
        gen__log_report("NONE", "Algorithm failure");
}

/* dml__eda_calc_pkg_envelope
 *     Computes and stores the envelope of a package in ultra-high precision,
 *     falling back to the bounding box and then to the package outline with
 *     warnings, marks it computed and sets the pins' orientation angles.
 * Returns 0; 230001 or 230002 of the core (nothing stored); a failure of
 * the precision switch, the outline copy or the pin orientation. */
int dml__eda_calc_pkg_envelope(int edaid, dml_eda_pkg_struc *pkg, dml_eda_comp_struc *comp,
                               dml_eda_envelope_struc *envelope)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(envelope), DML_EDA_STATUS_ARG);
    dml_eda_envelope_problems = 0;
    if (envelope->magic == EDA_MAGIC_ENVELOPE && envelope->shape.type == MAT_SHAPE_CONT)
        dml_eda_shape_free(&envelope->shape);
    envelope->magic = 0;
    std::memset(&envelope->shape, 0, sizeof(envelope->shape));

    int saved = 0;
    GEN_RAISE(mat__cop_ultra_hi_prec_get(&saved));
    GEN_RAISE(mat__cop_ultra_hi_prec_set(1));
    int S = dml__eda_envelope_from_pins(pkg, comp, &envelope->shape);
    int restore = mat__cop_ultra_hi_prec_set(saved);
    if (restore != E_OK)
        dml_eda_shape_free(&envelope->shape);
    GEN_RAISE(restore);
    if (S == DML_EDA_STATUS_ARG || S == DML_EDA_STATUS_ALLOC)
        GEN_RAISE(S);

    if (dml_eda_envelope_problems != 0 || S != E_OK)
        env_report_problems(edaid, pkg);
    if (S != E_OK) {
        if (dml__eda_pkg_bounding_box(pkg, comp, &envelope->shape) == E_OK) {
            if (S != DML_EDA_STATUS_ENVELOPE)
                gen__log_report("NONE", "An error occured in mathematical calculations");
            gen__log_report("NONE", "*** ENVELOPE CALCULATED AS A BOUNDING BOX OF THE PACKAGE ***");
        } else {
            std::memset(&envelope->shape, 0, sizeof(envelope->shape));
            GEN_RAISE(dml_eda_shape_dup(&pkg->outline, &envelope->shape));
            gen__log_report("NONE", "*** PACKAGE OUTLINE USED AS ENVELOPE ***");
        }
    }
    envelope->magic = EDA_MAGIC_ENVELOPE;
    GEN_RAISE(dml__eda_set_pins_orientation(pkg));
    return E_OK;
}

/* dml__eda_calc_pkgs_envelope
 *     The envelope of every package of the EDA, in order; the first failing
 *     package ends the loop with its status. */
int dml__eda_calc_pkgs_envelope(int edaid)
{
    dml_eda_struc *eda = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    for (int i = 0; i < eda->num_pkgs; i++) {
        dml_eda_pkg_struc *pkg = &eda->pkgs[i];
        GEN_RAISE(dml__eda_calc_pkg_envelope(edaid, pkg, nullptr, &pkg->envelope));
    }
    return E_OK;
}

/* dml__eda_calc_envelopes
 *     The package envelopes after a step's EDA data is read; nothing is
 *     computed while the environment names KZB_SKIP_PKGS_ENVELOPE. */
int dml__eda_calc_envelopes(int edaid)
{
    if (std::getenv("KZB_SKIP_PKGS_ENVELOPE") != nullptr)
        return E_OK;
    GEN_RAISE(dml__eda_calc_pkgs_envelope(edaid));
    return E_OK;
}

/* dml__eda_get_pkg_envelope
 *     The envelope of a package, computed first when it is not (the core,
 *     else the bounding box; no warnings, no pin angles).
 * Writes *envelope with the contour shared with the package; returns 0 or
 * the status of the bounding box. */
int dml__eda_get_pkg_envelope(dml_eda_pkg_struc *pkg, mat_shape_struc *envelope)
{
    GEN_ASSERT(L_PTR(pkg) && L_PTR(envelope), DML_EDA_STATUS_ARG);
    if (pkg->envelope.magic != EDA_MAGIC_ENVELOPE) {
        if (dml__eda_envelope_from_pins(pkg, nullptr, &pkg->envelope.shape) != E_OK)
            GEN_RAISE(dml__eda_pkg_bounding_box(pkg, nullptr, &pkg->envelope.shape));
        pkg->envelope.magic = EDA_MAGIC_ENVELOPE;
    }
    *envelope = pkg->envelope.shape;
    return E_OK;
}

/* ---- Pin orientation ---- */

/* dml__eda_set_pins_orientation
 *     The orientation angle of every pin: pins of a horizontal row face up
 *     or down from the package centre (90 below or on it, 270 above), pins
 *     of a vertical row left or right (180 left or on it, 0 right); pins of
 *     a slanted row keep theirs; other pins by their side (top 270, bottom
 *     90, left 180, right 0, none -1).
 * Returns 0, 230002 or a callee's status. */
int dml__eda_set_pins_orientation(dml_eda_pkg_struc *pkg)
{
    GEN_ASSERT(L_PTR(pkg), DML_EDA_STATUS_ARG);
    int n = pkg->num_pins;
    if (n <= 0)
        return E_OK;
    /* a package read without an outline turns its pins about its origin */
    mat_point_struc C = {0, 0};
    if (pkg->outline.type != 0)
        GEN_RAISE(dml__eda_get_pkg_centroid(pkg, &C, EDA_LIMITS_BODY));
    dml_eda_rect_struc *pin_rects = (dml_eda_rect_struc *)GEN_MALLOC(sizeof(dml_eda_rect_struc) * (size_t)n);
    GEN_ASSERT(pin_rects != NULL, DML_EDA_STATUS_ALLOC);
    int status = E_OK;
    for (int i = 0; i < n && status == E_OK; i++) {
        mat_limits_struc l;
        status = mat__trans_shape_limits(&pkg->pins[i].shape, &l);
        if (l.x_min > l.x_max || l.y_min > l.y_max) /* a shape without points: the pin's point */
            l = {pkg->pins[i].x, pkg->pins[i].y, pkg->pins[i].x, pkg->pins[i].y};
        pin_rects[i] = env_rect_of(l);
    }
    dml_smd_row_struc *rows = nullptr;
    int num_rows = 0;
    if (status == E_OK)
        status = dml__smd_pad_rows(pin_rects, n, MAXINT, &rows, &num_rows, 0);
    for (int i = 0; i < n && status == E_OK; i++) {
        dml_eda_pin_struc *pin = &pkg->pins[i];
        int nr = -1;
        for (int r = 0; r < num_rows && nr < 0; r++) {
            long long x0 = std::min(rows[r].x1, rows[r].x2) - (long long)ENV_ORIENT_GROW;
            long long x1 = std::max(rows[r].x1, rows[r].x2) + (long long)ENV_ORIENT_GROW;
            long long y0 = std::min(rows[r].y1, rows[r].y2) - (long long)ENV_ORIENT_GROW;
            long long y1 = std::max(rows[r].y1, rows[r].y2) + (long long)ENV_ORIENT_GROW;
            if (pin->x >= x0 && pin->x <= x1 && pin->y >= y0 && pin->y <= y1)
                nr = r;
        }
        if (nr >= 0) {
            switch (rows[nr].f.orientation & 3) {
            case DML_SMD_ROW_HORIZ:
                pin->orientation = pin->y <= C.y ? 90 : 270;
                break;
            case DML_SMD_ROW_VERT:
                pin->orientation = pin->x <= C.x ? 180 : 0;
                break;
            case DML_SMD_ROW_DIAG:
                break;
            default:
                gen__log_report("INTERNAL", "(rows[nr].f.orientation & 0) at %s %d\n", __FILE__, __LINE__);
                gen__err_sound();
                status = DML_EDA_STATUS_ARG;
            }
            continue;
        }
        int side = DML_SMD_SIDE_NONE;
        status = dml__smd_pin_side(pin_rects, pkg, i, &side);
        static const int angle_of_side[4] = {270, 90, 180, 0};
        pin->orientation = side >= 0 && side <= 3 ? angle_of_side[side] : -1;
    }
    if (rows)
        GEN_FREE(rows);
    GEN_FREE(pin_rects);
    GEN_RAISE(status);
    return E_OK;
}
