/* mat_cop.cpp
 *     Contourization: the settings record with its defaults and the ultra-high
 *     precision switch, and the attempt driver's adjustments of the input: marking
 *     shapes without extent, removing duplicate lines, gluing lines that continue
 *     each other, and shifting the shapes by small zigzag offsets between attempts. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "mat.h"

namespace
{

cop_setup g_default = {0, MAXINT, MAXINT, NULL, 1, {30, 30, 10000, 30}, 0, 0, 254, 20, 0};
int g_ultra_hi_prec = 0;

uint8_t *g_skip = NULL; /* one byte per input shape */
int g_skip_alloc = 0;
int g_num_flagged = 0;

const double GLUE_TOL = 0.003490658503988659;       /* 0.2 degrees */
const double GLUE_TOL_FINE = 0.0003490658503988659; /* 0.02 degrees */
const double GLUE_NEAR = 100.;                      /* squared: 10 units */

} // namespace

/* mat__cop_setup_default
 *     The module's default settings (changed by the ultra-high precision switch). */
const cop_setup *mat__cop_setup_default(void)
{
    return &g_default;
}

/* mat__cop_setup_init
 *     Copies the default settings into the caller's record. Returns 0 or 21001. */
int mat__cop_setup_init(cop_setup *cop_setup)
{
    GEN_ASSERT(L_PTR(cop_setup), MAT_COP_STATUS_ARG);
    *cop_setup = g_default;
    return E_OK;
}

/* mat__cop_ultra_hi_prec_on
 *     Ultra-high precision: the defaults keep every detail and lines are not snapped. */
int mat__cop_ultra_hi_prec_on(void)
{
    g_default.simplify_tol = 0;
    g_default.flatten_tol = 1;
    g_ultra_hi_prec = 1;
    return E_OK;
}

/* mat__cop_ultra_hi_prec_off
 *     Back to the ordinary tolerances. */
int mat__cop_ultra_hi_prec_off(void)
{
    g_default.simplify_tol = 254;
    g_default.flatten_tol = 20;
    g_ultra_hi_prec = 0;
    return E_OK;
}

/* mat__cop_ultra_hi_prec_get
 *     Stores the switch (0 or 1). */
int mat__cop_ultra_hi_prec_get(int *flag_p)
{
    if (L_PTR(flag_p))
        *flag_p = g_ultra_hi_prec;
    return E_OK;
}

/* mat__cop_ultra_hi_prec_set
 *     On when flag is non-zero, else off. */
int mat__cop_ultra_hi_prec_set(int flag)
{
    return flag ? mat__cop_ultra_hi_prec_on() : mat__cop_ultra_hi_prec_off();
}

/* ---- Skip flags ---- */

/* mat__cop_skip_reset
 *     Grows the skip buffer to count shapes and clears it and the flagged count.
 * Returns 0 or 21002. */
int mat__cop_skip_reset(int count)
{
    if (count > g_skip_alloc) {
        uint8_t *_new_buf = (uint8_t *)GEN_REALLOC(g_skip, (size_t)count);
        GEN_ASSERT(L_PTR(_new_buf), MAT_COP_STATUS_ALLOC);
        g_skip = _new_buf;
        g_skip_alloc = count;
    }
    if (g_skip_alloc > 0)
        std::fill(g_skip, g_skip + g_skip_alloc, 0);
    g_num_flagged = 0;
    return E_OK;
}

/* mat__cop_skip_get
 *     1 when shape i is left out of the merge. */
int mat__cop_skip_get(int i)
{
    return i >= 0 && i < g_skip_alloc && g_skip[i];
}

/* mat__cop_num_flagged
 *     The number of shapes left out. */
int mat__cop_num_flagged(void)
{
    return g_num_flagged;
}

static void skip_set(int i)
{
    if (!g_skip[i]) {
        g_skip[i] = 1;
        g_num_flagged++;
    }
}

/* mat__cop_mark_degenerate
 *     Flags every shape whose least extent is not positive (points, segments and
 *     curves always; polygons never). Clears earlier flags. Returns 0 or 21002. */
int mat__cop_mark_degenerate(const cont_op *ops, int count)
{
    GEN_RAISE(mat__cop_skip_reset(count));
    for (int i = 0; i < count; i++) {
        const mat_shape_struc *s = &ops[i].shape;
        long long ext = 1;
        switch (s->type) {
        case MAT_SHAPE_LINE:
            ext = s->s.line.w & ~1;
            break;
        case MAT_SHAPE_CIRCLE:
            ext = 2LL * s->s.circle.r;
            break;
        case MAT_SHAPE_SQUARE:
            ext = 2LL * s->s.square.r;
            break;
        case MAT_SHAPE_RECT:
            ext = std::min(s->s.rect.w, s->s.rect.h);
            break;
        case MAT_SHAPE_ARC:
            ext = s->s.arc.w & ~1;
            break;
        case MAT_SHAPE_CONT: {
            mat_limits_struc lim;
            if (L_PTR(s->s.cont) && mat__cont_limits(s->s.cont, &lim) == E_OK)
                ext = std::min((long long)lim.x_max - lim.x_min, (long long)lim.y_max - lim.y_min);
            break;
        }
        case MAT_SHAPE_POINT:
        case MAT_SHAPE_SEG:
        case MAT_SHAPE_CURVE:
            ext = 0;
            break;
        default:
            break;
        }
        if (ext <= 0)
            skip_set(i);
    }
    return E_OK;
}

/* ---- Duplicate lines ---- */

/* mat__cop_remove_dup_lines
 *     Flags lines equal to a later line of the same operation (same width word,
 *     same ends in either order); of each group the last one stays. Adds the
 *     number flagged to *num_p. Returns 0 or 21002. */
int mat__cop_remove_dup_lines(const cont_op *ops, int count, int *num_p)
{
    GEN_ASSERT(L_PTR(num_p), MAT_COP_STATUS_ARG);
    struct mid {
        int x, y, i;
    };
    int n_lines = 0;
    for (int i = 0; i < count; i++)
        if (ops[i].shape.type == MAT_SHAPE_LINE)
            n_lines++;
    if (n_lines < 2)
        return E_OK;
    mid *mid_p_array = (mid *)GEN_MALLOC(sizeof(mid) * (size_t)n_lines);
    GEN_ASSERT(L_PTR(mid_p_array), MAT_COP_STATUS_ALLOC);
    int n = 0;
    for (int i = 0; i < count; i++) {
        if (ops[i].shape.type != MAT_SHAPE_LINE)
            continue;
        const mat_seg_struc &g = ops[i].shape.s.line.seg;
        mid_p_array[n++] = {(int)(((double)g.ps.x + g.pe.x) * 0.5), (int)(((double)g.ps.y + g.pe.y) * 0.5), i};
    }
    std::sort(mid_p_array, mid_p_array + n, [](const mid &a, const mid &b) {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.i > b.i;
    });
    for (int k = 0; k < n; k++) {
        int i = mid_p_array[k].i;
        if (g_skip[i])
            continue;
        const mat_line_struc &a = ops[i].shape.s.line;
        for (int m = k + 1; m < n && mid_p_array[m].x == mid_p_array[k].x && mid_p_array[m].y == mid_p_array[k].y;
             m++) {
            int j = mid_p_array[m].i;
            const mat_line_struc &b = ops[j].shape.s.line;
            if (g_skip[j] || b.w != a.w || ops[j].op != ops[i].op)
                continue;
            bool same = PT_EQ_INT(a.seg.ps, b.seg.ps) && PT_EQ_INT(a.seg.pe, b.seg.pe);
            bool rev = PT_EQ_INT(a.seg.ps, b.seg.pe) && PT_EQ_INT(a.seg.pe, b.seg.ps);
            if (same || rev) {
                skip_set(j);
                (*num_p)++;
            }
        }
    }
    GEN_FREE(mid_p_array);
    return E_OK;
}

/* ---- Gluing lines ---- */

static double sq(double a)
{
    return a * a;
}

static double dist2(const mat_point_struc &a, const mat_point_struc &b)
{
    return sq((double)a.x - b.x) + sq((double)a.y - b.y);
}

static double angle_of(const mat_point_struc &s, const mat_point_struc &e)
{
    double a = std::atan2((double)e.y - s.y, (double)e.x - s.x);
    return a < 0 ? a + 2 * M_PI : a;
}

static bool has_extent(const mat_seg_struc &g)
{
    return std::abs((long long)g.ps.x - g.pe.x) >= 1 || std::abs((long long)g.ps.y - g.pe.y) >= 1;
}

/* Tries to glue line j into line i (direction alpha of i); true when j was merged. */
static bool glue_pair(cont_op *ops, int i, int j, double alpha, bool *dup_p)
{
    mat_seg_struc &a = ops[i].shape.s.line.seg;
    const mat_seg_struc b = ops[j].shape.s.line.seg;
    *dup_p = false;
    bool ss = dist2(a.ps, b.ps) <= GLUE_NEAR, ee = dist2(a.pe, b.pe) <= GLUE_NEAR;
    bool se = dist2(a.ps, b.pe) <= GLUE_NEAR, es = dist2(a.pe, b.ps) <= GLUE_NEAR;
    if ((ss && ee) || (se && es)) {
        *dup_p = true;
        return true;
    }
    mat_seg_struc nw, back;
    double dir;
    if (es) { /* j continues i */
        dir = angle_of(b.ps, b.pe);
        nw = {a.ps, b.pe};
        back = {b.pe, b.ps};
    } else if (se) { /* j precedes i */
        dir = angle_of(b.ps, b.pe);
        nw = {b.ps, a.pe};
        back = {b.pe, b.ps};
    } else if (ss) {
        dir = angle_of(b.pe, b.ps);
        nw = {b.pe, a.pe};
        back = b;
    } else if (ee) {
        dir = angle_of(b.pe, b.ps);
        nw = {a.ps, b.ps};
        back = b;
    } else {
        return false;
    }
    double d = std::fabs(alpha - dir);
    if (d > M_PI)
        d = 2 * M_PI - d;
    const double hi = 3.1381019950858047, hi_fine = 3.1412435877393943;
    if (d >= GLUE_TOL && d <= hi)
        return false;
    if (d > hi) {
        double la = dist2(a.ps, a.pe), lb = dist2(b.ps, b.pe);
        nw = la < lb ? back : a;
    }
    if ((d > GLUE_TOL_FINE && d <= GLUE_TOL) || (d >= hi && d < hi_fine)) {
        if (std::fabs(std::sin(d)) * dist2(nw.ps, nw.pe) > GLUE_NEAR)
            return false;
    }
    a = nw;
    return true;
}

/* mat__cop_glue_lines
 *     Joins lines that continue one another (ends within 10 units, directions
 *     within 0.2 degrees) or repeat one another, among neighbours in the array with
 *     the same operation and width word. The absorbed line is flagged; *num_p gets
 *     the number glued. Returns 0 or 21001. */
int mat__cop_glue_lines(cont_op *ops, int count, int *num_p)
{
    GEN_ASSERT(L_PTR(num_p), MAT_COP_STATUS_ARG);
    *num_p = 0;
    if (count >= 2) {
        for (int i = 0; i < count; i++) {
            if (ops[i].shape.type != MAT_SHAPE_LINE || g_skip[i] || !has_extent(ops[i].shape.s.line.seg))
                continue;
            const mat_seg_struc &g = ops[i].shape.s.line.seg;
            double alpha = angle_of(g.ps, g.pe);
            int end = std::min(i + 2, count);
            for (int j = i + 1; j < end; j++) {
                const cont_op &o = ops[j];
                if (o.shape.type != MAT_SHAPE_LINE || g_skip[j] || o.op != ops[i].op ||
                    o.shape.s.line.w != ops[i].shape.s.line.w || !has_extent(o.shape.s.line.seg))
                    continue;
                bool dup;
                if (!glue_pair(ops, i, j, alpha, &dup))
                    continue;
                skip_set(j);
                (*num_p)++;
                if (dup)
                    end = std::min(end + 1, count);
            }
        }
    }
    gen__log_report("NONE", "Contourization params: %d %d GL", count, count - *num_p);
    return E_OK;
}

/* ---- Shifting ---- */

/* mat__cop_shift_level
 *     The shift level for the level argument k and the number of shapes. */
int mat__cop_shift_level(int k, int count)
{
    if (count <= 1000)
        return k;
    if (count < 10000) {
        if (k < 0)
            return 10;
        if (k <= 1)
            return k;
        return k == 2 ? 6 : 10;
    }
    return k <= 1 ? k : 10;
}

/* mat__cop_shift_shapes
 *     Moves the shapes by offsets running in a zigzag whose start, step and bound
 *     follow from the level. Returns 0 or the contour transform's status. */
int mat__cop_shift_shapes(cont_op *ops, int count, int k)
{
    if (count < 2)
        return E_OK;
    int level = mat__cop_shift_level(k, count);
    int c, s, b;
    switch (level) {
    case 0:
    case 1:
        c = 0;
        s = 1;
        b = 2;
        break;
    case 2:
        c = 1;
        s = 1;
        b = 5;
        break;
    case 3:
        c = -1;
        s = -1;
        b = 5;
        break;
    case 4:
        c = 1;
        s = 1;
        b = 10;
        break;
    case 5:
        c = -1;
        s = -1;
        b = 10;
        break;
    case 6:
        c = 2;
        s = 2;
        b = 20;
        break;
    case 7:
        c = -2;
        s = -2;
        b = 20;
        break;
    case 9:
        c = -10;
        s = -10;
        b = 200;
        break;
    default:
        c = 10;
        s = 10;
        b = 200;
        break;
    }
    gen__log_report("NONE", "Contourization params: #%d %d %d %d SK", k, c, s, b);
    for (int i = 0; i < count; i++) {
        mat_shape_struc *sh = &ops[i].shape;
        switch (sh->type) {
        case MAT_SHAPE_LINE:
            sh->s.line.seg.ps.x += c;
            sh->s.line.seg.ps.y += c;
            sh->s.line.seg.pe.x += c;
            sh->s.line.seg.pe.y += c;
            break;
        case MAT_SHAPE_CIRCLE:
            sh->s.circle.pc.x += c;
            sh->s.circle.pc.y += c;
            break;
        case MAT_SHAPE_SQUARE:
            sh->s.square.pc.x += c;
            sh->s.square.pc.y += c;
            break;
        case MAT_SHAPE_RECT:
            sh->s.rect.pll.x += c;
            sh->s.rect.pll.y += c;
            break;
        case MAT_SHAPE_ARC:
            sh->s.arc.curve.ps.x += c;
            sh->s.arc.curve.ps.y += c;
            sh->s.arc.curve.pe.x += c;
            sh->s.arc.curve.pe.y += c;
            sh->s.arc.curve.pc.x += c;
            sh->s.arc.curve.pc.y += c;
            break;
        case MAT_SHAPE_CONT: {
            mat_trans_struc t = {};
            GEN_RAISE(mat__trans_set_angle(&t, 0));
            t.offset.x = t.offset.y = c;
            GEN_RAISE(mat__cont_trans(sh->s.cont, &t));
            break;
        }
        default:
            continue;
        }
        c += s;
        if (std::abs(c) >= b)
            s = -s;
    }
    return E_OK;
}

/* ---- The attempt driver ---- */

namespace
{

const cont_op *g_input = NULL; /* input of the current call, for the debug output */
int g_input_count = 0;
int g_attempt = 0;
int g_first_replaced = 0; /* the pre-pass replaced the first shape's contour */

/* Private copies of the caller's shapes: every contour is duplicated so that the
 * retries move copies and the caller's input comes back as it was. */
struct work_copy {
    cont_op *ops = NULL;
    std::vector<char> owned; /* the copy's contour is its own */
    ~work_copy()
    {
        for (size_t i = 0; i < owned.size(); i++) {
            if (!owned[i])
                continue;
            mat_cont_struc *c = ops[i].shape.s.cont;
            if (C_LEGAL_CONT(c))
                C_HDR_HIND(c) = NO_HOLE_IND; /* borrowed from the caller's contour */
            mat__cont_free(c);
        }
        if (ops != NULL)
            GEN_FREE(ops);
    }
};

int copy_input(const cont_op *ops, int count, work_copy *w)
{
    w->ops = (cont_op *)GEN_MALLOC(sizeof(cont_op) * (size_t)count);
    GEN_ASSERT(L_PTR(w->ops), MAT_COP_STATUS_ALLOC);
    std::copy(ops, ops + count, w->ops);
    w->owned.assign((size_t)count, 0);
    for (int i = 0; i < count; i++) {
        const mat_cont_struc *c = ops[i].shape.s.cont;
        if (ops[i].shape.type != MAT_SHAPE_CONT || !L_PTR(c) || !C_LEGAL_CP(c))
            continue;
        GEN_RAISE(mat__cont_dup(c, &w->ops[i].shape.s.cont, __FILE__, __LINE__));
        w->owned[(size_t)i] = 1;
        if (C_LEGAL_CONT(c))
            C_HDR_HIND(w->ops[i].shape.s.cont) = C_HDR_HIND(c);
    }
    return E_OK;
}

/* When the hole punch moved the first contour's index into the result, the
 * caller's contour no longer owns it. A first contour replaced by the pre-pass
 * has an index of its own, and when it became the result, the result owns it. */
void index_handover(const cont_op *ops, work_copy &w, const mat_cont_struc *res)
{
    if (w.owned.empty() || !w.owned[0] || !C_LEGAL_CONT(ops[0].shape.s.cont))
        return;
    if (g_first_replaced) {
        if (w.ops[0].shape.s.cont == res)
            w.owned[0] = 0;
        return;
    }
    if (C_HDR_HIND(w.ops[0].shape.s.cont) == NO_HOLE_IND)
        C_HDR_HIND(ops[0].shape.s.cont) = NO_HOLE_IND;
}

bool env_is(const char *name, const char *value)
{
    const char *v = gen__unix_getenv(name);
    return v != NULL && (value == NULL || std::strcmp(v, value) == 0);
}

/* After a failed attempt: the dump and the retry-debug flag as the debug
 * switch asks. */
void after_failure(const cont_op *ops, int count)
{
    if (env_is("MAT_COP_ERR_DEBUG", NULL)) {
        if (env_is("MAT_COP_ERR_DEBUG", "1"))
            mat__cop_dump(ops, count);
        mat__cop_retry_debug_set(1);
    } else {
        mat__cop_retry_debug_set(0);
    }
}

/* Prints and forgets the points and edges kept by the last failed attempt. */
void print_kept(void)
{
    cop_kept_struc *kept = mat__cop_kept();
    if (kept->num > 0) {
        mat__cop_kept_cp_print(kept->ops, kept->num);
        mat__cop_keep_cp_set(mat__cop_keep_cp_get());
    }
}

/* Ends what a call set up for the back stages, on every way out. */
struct call_guard {
    ~call_guard()
    {
        mat__cop_keep_cp_set(0);
        g_input = NULL;
        g_input_count = 0;
    }
};

int stopping(int status)
{
    return status == MAT_COP_STATUS_FAIL || status == 277003;
}

} // namespace

/* mat__cop_input
 *     The input array and count of the running contourization (debug output). */
const cont_op *mat__cop_input(int *count_p)
{
    if (L_PTR(count_p))
        *count_p = g_input_count;
    return g_input;
}

/* mat__cop_first_replaced_set
 *     Records that the pre-pass replaced the first shape's contour of the
 *     running contourization. */
void mat__cop_first_replaced_set(int on)
{
    g_first_replaced = on;
}

/* mat__cop_first_replaced
 *     1 when the pre-pass replaced the first shape's contour. */
int mat__cop_first_replaced(void)
{
    return g_first_replaced;
}

/* mat__cop_attempt
 *     The attempt (0 to 9) the running contourization has reached. */
int mat__cop_attempt(void)
{
    return g_attempt;
}

/* mat__cop_contourize
 *     Merges shapes with their operations into one new contour of islands and
 *     holes at *res_cont_p (the caller's, freed with mat__cont_free). Retries with
 *     cleaned and slightly moved copies of the input; the caller's shapes are not
 *     changed. NULL setup means the defaults. Returns 0, 21001 for a bad result
 *     pointer, or the status of the last failed attempt (21003 and 277003 end
 *     the attempts at once). */
int mat__cop_contourize(const cont_op *ops, int count, const cop_setup *setup, mat_cont_struc **res_cont_p)
{
    GEN_ASSERT(L_PTR(res_cont_p), MAT_COP_STATUS_ARG);
    call_guard guard;
    g_input = ops;
    g_input_count = count;
    g_attempt = 0;
    g_first_replaced = 0;
    mat__cop_keep_cp_set(env_is("MAT_COP_ERR_DEBUG", "1") ? 1 : 0);
    g_num_flagged = 0;
    mat_cont_struc *res = NULL;
    if (count <= 0) {
        GEN_RAISE(mat__cont_alloc(2, &res, __FILE__, __LINE__));
        *res_cont_p = res;
        return E_OK;
    }
    GEN_ASSERT(L_PTR(ops), MAT_COP_STATUS_ARG);
    GEN_RAISE(mat__cop_state_reset());
    work_copy w;
    GEN_RAISE(copy_input(ops, count, &w));
    g_input = w.ops;
    GEN_RAISE(mat__cop_mark_degenerate(w.ops, count));
    int status = E_OK, k = 1;
    bool glued = false;
    for (int a = 0; a < 10; a++) {
        g_attempt = a;
        bool merge_now = a == 0;
        if (a == 1) {
            int d = 0;
            GEN_RAISE(mat__cop_remove_dup_lines(w.ops, count, &d));
            merge_now = d > 0;
        }
        if (a >= 1 && !merge_now) {
            print_kept();
            if (!glued) {
                glued = true;
                int n = 0;
                GEN_RAISE(mat__cop_glue_lines(w.ops, count, &n));
                merge_now = n > 0;
            }
            if (!merge_now) {
                GEN_RAISE(mat__cop_shift_shapes(w.ops, count, k));
                k++;
            }
        }
        res = NULL;
        if (a <= 8)
            status = mat__cop_merge(w.ops, count, &res, setup);
        else
            status = mat__blaze_contourize(w.ops, count, &res, setup != NULL ? setup : mat__cop_setup_default());
        if (status == E_OK)
            break;
        if (L_PTR(res))
            mat__cont_free(res);
        res = NULL;
        if (stopping(status))
            GEN_RAISE(status);
        after_failure(w.ops, count);
    }
    if (status != E_OK) {
        mat__cop_dump(w.ops, count);
        GEN_RAISE(status);
    }
    index_handover(ops, w, res);
    if (mat__cop_check_res(res_cont_p) != E_OK) {
        mat__cont_free(res);
        return MAT_COP_STATUS_ARG;
    }
    *res_cont_p = res;
    return E_OK;
}

/* Contourization of two contours: c1 united with c2 by op. */
static int two_conts(mat_cont_struc *c1, mat_cont_struc *c2, int op, mat_cont_struc **res_cont_p,
                     const cop_setup *setup)
{
    if (!L_PTR(c2) || !(C_LEGAL_CONT(c2) || C_LEGAL_POLY(c2)))
        MAT_FAIL("C_LEGAL_CONT(c2) || C_LEGAL_POLY(c2)", MAT_COP_STATUS_ARG);
    cont_op in[2] = {};
    in[0].shape.type = MAT_SHAPE_CONT;
    in[0].shape.s.cont = c1;
    in[0].op = CONT_OP_UNION;
    in[1].shape.type = MAT_SHAPE_CONT;
    in[1].shape.s.cont = c2;
    in[1].op = (int16_t)op;
    GEN_ASSERT(L_PTR(res_cont_p), MAT_COP_STATUS_ARG);
    call_guard guard;
    g_input = in;
    g_input_count = 2;
    g_num_flagged = 0;
    g_first_replaced = 0;
    work_copy w;
    GEN_RAISE(copy_input(in, 2, &w));
    g_input = w.ops;
    GEN_RAISE(mat__cop_state_reset());
    GEN_RAISE(mat__cop_mark_degenerate(w.ops, 2));
    int status = E_OK;
    mat_cont_struc *res = NULL;
    for (int a = 0; a < 10; a++) {
        g_attempt = a;
        if (a > 0) {
            print_kept();
            GEN_RAISE(mat__cop_shift_shapes(w.ops, 2, a));
        }
        res = NULL;
        status = mat__cop_merge(w.ops, 2, &res, setup);
        if (status == E_OK || status == MAT_COP_STATUS_FAIL)
            break;
        if (L_PTR(res))
            mat__cont_free(res);
        res = NULL;
        after_failure(w.ops, 2);
    }
    if (status == E_OK)
        index_handover(in, w, res);
    GEN_RAISE(mat__cop_check_res(res_cont_p));
    GEN_RAISE(status);
    *res_cont_p = res;
    return E_OK;
}

/* mat__cop_cont_union
 *     c1 united with c2 into a new contour at *res_cont_p. Returns as
 *     mat__cop_contourize; 21001 when c2 is not a contour or checked polygon. */
int mat__cop_cont_union(mat_cont_struc *c1, mat_cont_struc *c2, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    GEN_RAISE(two_conts(c1, c2, CONT_OP_UNION, res_cont_p, setup));
    return E_OK;
}

/* mat__cop_cont_intersect
 *     What c1 and c2 have in common, as a new contour at *res_cont_p. */
int mat__cop_cont_intersect(mat_cont_struc *c1, mat_cont_struc *c2, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    GEN_RAISE(two_conts(c1, c2, CONT_OP_INTERSECT, res_cont_p, setup));
    return E_OK;
}

/* mat__cop_cont_diff
 *     c1 without c2, as a new contour at *res_cont_p. */
int mat__cop_cont_diff(mat_cont_struc *c1, mat_cont_struc *c2, mat_cont_struc **res_cont_p, const cop_setup *setup)
{
    GEN_RAISE(two_conts(c1, c2, CONT_OP_DIFF, res_cont_p, setup));
    return E_OK;
}
