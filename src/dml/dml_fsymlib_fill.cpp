/* dml_fsymlib_fill.cpp
 *     Filling a standard symbol with round and square tools: the two entries,
 *     the stroke array, the tool size rounding, the size pre-check, the
 *     verification of a fill, the symbol layer's own features and its fill cache. */
#include "dml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Every fill checks that the gap between each maximum and minimum tool size is larger than this
// value. The variable is a non-const global, so each fill reads whatever value it holds at that
// moment.
int32_t FILL_OVERLAP = 10160;

/* ---- Module arrays, created by the first fill that needs them ---- */

static dml_fill_la_struc fill_la;      /* the strokes of the current fill */
static dml_fill_la_struc fill_ra;      /* replacement strokes of the outline fillers */
static fill_lines fill_fl;             /* the surface fill's lines */
// Each flag is set only after its array was allocated, so a failed init leaves it false and the
// next call tries again.
static bool fill_la_made, fill_ra_made, fill_fl_made;
// The result array lives across fills. The next fill_do frees its features, so a pointer handed
// out earlier is only valid until then.
static dml_f_struc *fill_res;          /* the result handed to the caller */
static int fill_res_num, fill_res_alloc;
// The features are filled in by fill_sym_collect as deep copies, and they are freed when
// dml__fsymlib_fill_sym_feats is next called.
static dml_f_struc *fill_sym_f;        /* the features of the symbol's own layer */
static int fill_sym_num, fill_sym_alloc;

// Builds the surface fill's lines on the first call, with room for 1000. It returns nullptr if
// init fails, and later calls then try again.
fill_lines *dml__fsymlib_fill_lines(void)
{
    if (!fill_fl_made) {
        if (mat__fill_lines_init(&fill_fl, 1000) != E_OK)
            return nullptr;
        fill_fl_made = true;
    }
    return &fill_fl;
}

// Builds the replacement stroke array on the first call, with room for 100 strokes, in the same
// way as the fill lines above.
dml_fill_la_struc *dml__fsymlib_fill_repl(void)
{
    if (!fill_ra_made) {
        if (dml__fsymlib_la_init(&fill_ra, 100) != E_OK)
            return nullptr;
        fill_ra_made = true;
    }
    return &fill_ra;
}

/* ---- The stroke array ---- */

int dml__fsymlib_la_init(dml_fill_la_struc *la, int n_alloc)
{
    dml_fill_la_struc *sa = la;
    GEN_ASSERT(L_PTR(sa), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(n_alloc>0, DML_FSYMLIB_STATUS_ARG);
    // The array starts empty with room for n_alloc strokes. The magic value is stamped only once
    // the buffer exists.
    sa->lines = (dml_fill_line *)GEN_MALLOC((size_t)n_alloc * sizeof(dml_fill_line));
    GEN_ASSERT(L_PTR(sa->lines), DML_FSYMLIB_STATUS_ARG);
    sa->magic = DML_FILL_LA_MAGIC;
    sa->num = 0;
    sa->n_alloc = n_alloc;
    return E_OK;
}

// A null pointer is accepted. The struct is then reset to its value-initialised state, so magic,
// counts and buffer are all cleared.
int dml__fsymlib_la_free(dml_fill_la_struc *la)
{
    if (L_PTR(la) && L_PTR(la->lines))
        GEN_FREE(la->lines);
    if (L_PTR(la))
        *la = dml_fill_la_struc{};
    return E_OK;
}

// n_alloc is the new total capacity, not an increment. If the reallocation fails, the old buffer
// is released and the array is left empty before the status is raised.
int dml__fsymlib_la_grow(dml_fill_la_struc *la, int n_alloc)
{
    GEN_ASSERT(VALID_DARRAY(la) && n_alloc > 0, DML_FSYMLIB_STATUS_ARG);
    dml_fill_line *_new_buf = (dml_fill_line *)GEN_REALLOC(la->lines, (size_t)n_alloc * sizeof(dml_fill_line));
    if (!L_PTR(_new_buf)) {
        GEN_FREE(la->lines);
        la->lines = nullptr;
        la->num = la->n_alloc = 0;
    }
    GEN_ASSERT(L_PTR(_new_buf), DML_FSYMLIB_STATUS_ARG);
    la->lines = _new_buf;
    la->n_alloc = n_alloc;
    return E_OK;
}

// Growth starts once num reaches n_alloc - 1, so one slot is always kept spare. For example, with
// n_alloc 100 and block_size 30, adding the 100th stroke first grows the array to 130. block_size
// is checked only when growth is needed.
int dml__fsymlib_la_add(dml_fill_la_struc *la, const dml_fill_line *line, int block_size)
{
    GEN_ASSERT(VALID_DARRAY(la) && L_PTR(line), DML_FSYMLIB_STATUS_ARG);
    if (la->num >= la->n_alloc - 1) {
        GEN_ASSERT(block_size>0, DML_FSYMLIB_STATUS_ARG);
        GEN_RAISE(dml__fsymlib_la_grow(la, la->n_alloc + block_size));
    }
    la->lines[la->num++] = *line;
    return E_OK;
}

// Grows in blocks of 30. It stops at the first failure, and the strokes already added stay in the
// array.
int dml__fsymlib_la_add_arr(dml_fill_la_struc *la, const dml_fill_line *lines, int n)
{
    for (int i = 0; i < n; i++)
        GEN_RAISE(dml__fsymlib_la_add(la, &lines[i], 30));
    return E_OK;
}

// Shifts both ends of each stroke in place. The width is left unchanged.
int dml__fsymlib_la_move(dml_fill_line *lines, int n, int dx, int dy)
{
    for (int i = 0; i < n; i++) {
        lines[i].x1 += dx;
        lines[i].y1 += dy;
        lines[i].x2 += dx;
        lines[i].y2 += dy;
    }
    return E_OK;
}

/* ---- Tool sizes ---- */

/* dml__fsymlib_fill_snap_size
 *     Snaps a size to the tool series 1270, 2540, 5080 and whole mils, at or
 *     above it (up) or below it (down). */
int dml__fsymlib_fill_snap_size(double size, int up, int *out)
{
    GEN_ASSERT(L_PTR(out), DML_FSYMLIB_STATUS_ARG);
    // q counts how many times size fits into 10160, and 1e-6 lets exact ratios reach the next
    // whole number. A NaN, negative or infinite q, or a size of 0 or less, all fall to case 8,
    // which gives 1270.
    double q = 10160.0 / size + 1e-6;
    int c = (q >= 8 || q < 0 || std::isnan(q)) ? 8 : (int)q;
    if (size <= 0)
        c = 8;
    switch (c) {
    // Sizes above 10160 snap to multiples of 10160. For 25000, int(2.46) gives 20320, or 30480
    // when rounding up. For 20320, int(1.999999) gives 10160 down and 20320 up, so an exact
    // multiple snaps to itself only when rounding up.
    case 0:
        *out = 10160 * (int)(size / 10160.0 - 1e-6) + (up ? 10160 : 0);
        break;
    // Sizes from just above 5080 up to 10160. Exactly 10160 stays 10160 either way; 8000 gives
    // 10160 up and 5080 down.
    case 1:
        *out = (std::fabs(10160.0 / size - 1) <= 1e-6 || up) ? 10160 : 5080;
        break;
    // q between 2 and 4, meaning sizes from just above 2540 up to 5080. For 3000, q is about 3.39,
    // giving 5080 up and 2540 down.
    case 2:
    case 3:
        *out = up ? 5080 : 2540;
        break;
    // q between 4 and 8, meaning sizes from just above 1270 up to 2540. 1400 gives 2540 up and
    // 1270 down, while 1270 itself has q just above 8 and lands in the default case.
    case 4: case 5: case 6: case 7:
        *out = up ? 2540 : 1270;
        break;
    default:
        *out = 1270;
        break;
    }
    return E_OK;
}

/* dml__fsymlib_fill_size_ok
 *     Whether the symbol is large enough for the smallest tools. Returns 0,
 *     42001 for a bad pointer or 42002 for an unknown family. */
int dml__fsymlib_fill_size_ok(const sym_struc *sym_struc, int min_round, int min_square, int *ok_p)
{
    GEN_ASSERT(L_PTR(sym_struc) && L_PTR(ok_p), DML_FSYMLIB_STATUS_ARG);
    // The record's union is read as raw size words. Most families are judged by the first word, or
    // by the smaller of the first two after each is rounded by dml__fsym_round_size.
    const int32_t *w = sym_struc->u.w;
    auto rs = [](int v) { return dml__fsym_round_size(v); };
    int lo2 = std::min(rs(w[0]), rs(w[1]));
    switch (sym_struc->type) {
    case DML_FSYMLIB_TYPE_ROUND: case DML_FSYMLIB_TYPE_HOLE:
    case DML_FSYMLIB_TYPE_BFR: case DML_FSYMLIB_TYPE_BFS:
        *ok_p = rs(w[0]) >= min_round;
        break;
    case DML_FSYMLIB_TYPE_SQUARE:
        *ok_p = rs(w[0]) >= min_square;
        break;
    case DML_FSYMLIB_TYPE_RECT_R: case DML_FSYMLIB_TYPE_OVAL: case DML_FSYMLIB_TYPE_DIAMOND:
    case DML_FSYMLIB_TYPE_TRIANGLE: case DML_FSYMLIB_TYPE_OVAL_H: case DML_FSYMLIB_TYPE_ELLIPSE:
        *ok_p = lo2 >= min_round;
        break;
    case DML_FSYMLIB_TYPE_RECT: case DML_FSYMLIB_TYPE_RECT_C: case DML_FSYMLIB_TYPE_OCTAGON:
    case DML_FSYMLIB_TYPE_HEXAGON_L: case DML_FSYMLIB_TYPE_HEXAGON_S:
        *ok_p = lo2 >= min_square;
        break;
    // For these ring families, the rounded first word minus the rounded second word must reach the
    // smallest square tool.
    case DML_FSYMLIB_TYPE_DONUT_R: case DML_FSYMLIB_TYPE_DONUT_S: case DML_FSYMLIB_TYPE_DONUT_SR:
    case DML_FSYMLIB_TYPE_DONUT_RS: case DML_FSYMLIB_TYPE_THERMAL_S: case DML_FSYMLIB_TYPE_THERMAL_SR:
    case DML_FSYMLIB_TYPE_THERMAL_RS:
        *ok_p = rs(w[0]) - rs(w[1]) >= min_square;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RC: case DML_FSYMLIB_TYPE_DONUT_O:
        *ok_p = rs(sym_struc->u.donut_rc.line_width) >= min_square;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RRC:
        *ok_p = rs(sym_struc->u.donut_rrc.line_width) >= min_square;
        break;
    case DML_FSYMLIB_TYPE_THERMAL_R:
        *ok_p = rs(w[0]) - rs(w[1]) >= min_round;
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RC:
        *ok_p = rs(sym_struc->u.thermal_rc.air_gap) >= min_square;
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RRC:
        *ok_p = rs(sym_struc->u.thermal_rrc.air_gap) >= min_square;
        break;
    case DML_FSYMLIB_TYPE_THERMAL_O:
        *ok_p = rs(sym_struc->u.thermal_o.air_gap) >= min_square;
        break;
    // The symbol passes if either the cross (line width plus length) or the rings (count times
    // ring width plus gap) reaches the smallest round tool. The ring count is put through the same
    // rounding as the sizes.
    case DML_FSYMLIB_TYPE_MORIE: {
        const auto &m = sym_struc->u.morie;
        int a = rs(m.line_width) + rs(m.line_length);
        int b = rs(m.num_rings) * (rs(m.ring_width) + rs(m.ring_gap));
        *ok_p = std::max(a, b) >= min_round;
        break;
    }
    // An empty symbol always passes, so the fill goes on to return an empty result.
    case DML_FSYMLIB_TYPE_NULL:
        *ok_p = 1;
        break;
    // A family not listed here raises the type status, not the argument status.
    default:
        GEN_ASSERT(0, DML_FSYMLIB_STATUS_TYPE);
    }
    return E_OK;
}

/* ---- Verification ---- */

/* dml__fsymlib_fill_count_islands
 *     Unites the strokes into one contour in island-and-hole form (returned,
 *     the caller frees it) and counts its islands and holes. */
int dml__fsymlib_fill_count_islands(const dml_fill_la_struc *la, mat_cont_struc **cont_p, int *islands_p,
                                    int *holes_p)
{
    // The outputs are zeroed first, so a caller that gets an error sees no contour and zero
    // counts.
    GEN_ASSERT(VALID_DARRAY(la) && L_PTR(cont_p) && L_PTR(islands_p) && L_PTR(holes_p), DML_FSYMLIB_STATUS_ARG);
    *cont_p = nullptr;
    *islands_p = *holes_p = 0;
    // Asks for at least one element, so an empty stroke array still gets a buffer to pass to the
    // contouring call.
    cont_op *_new_buf = (cont_op *)GEN_CALLOC((size_t)std::max(la->num, 1), sizeof(cont_op));
    GEN_ASSERT(L_PTR(_new_buf), DML_FSYMLIB_STATUS_ARG);
    for (int i = 0; i < la->num; i++) {
        const dml_fill_line &l = la->lines[i];
        _new_buf[i].shape.type = MAT_SHAPE_LINE;
        _new_buf[i].shape.s.line.seg.ps = {l.x1, l.y1};
        _new_buf[i].shape.s.line.seg.pe = {l.x2, l.y2};
        _new_buf[i].shape.s.line.w = l.w;
        _new_buf[i].op = 1;
    }
    mat_cont_struc *cont = nullptr;
    // Contours with no setup. The op buffer is freed before its status is checked, so it is
    // released whether contouring succeeds or fails.
    int status = mat__cop_contourize(_new_buf, la->num, nullptr, &cont);
    GEN_FREE(_new_buf);
    GEN_RAISE(status);
    // Converts to island-and-hole form only when the contour is legal and not already in that
    // form. On any later failure the contour is freed here rather than returned.
    if (L_PTR(cont) && C_LEGAL_CONT(cont) && !C_HDR_INH(cont))
        status = mat__cont_to_inh(&cont);
    if (status == E_OK && L_PTR(cont))
        status = dml__fsymlib_cont_isl_holes(cont, islands_p, holes_p);
    if (status != E_OK) {
        if (L_PTR(cont))
            mat__cont_free(cont);
        GEN_RAISE(status);
    }
    *cont_p = cont;
    return E_OK;
}

/* The thermal rule: expected islands and holes of a ring with n spokes of gap g and inner size i. */
static void fill_thermal_expect(int n, int g, int i, int *isl, int *hol)
{
    // With no spokes or a zero gap, a full ring is expected: 1 island and 1 hole. With a gap above
    // 1 the ring is cut, so n=4, g=2, i=5 gives 4 islands and no hole, and an inner size of 1 or
    // less gives one solid island. A gap of exactly 1 gives 1 island, with a hole only when i > 1.
    if (n == 0 || g == 0) {
        *isl = 1, *hol = 1;
    } else if (g > 1) {
        *isl = i > 1 ? n : 1;
        *hol = 0;
    } else {
        *isl = 1;
        *hol = i > 1 ? 1 : 0;
    }
}

// Here the inner size is checked first: below 1, one solid island is expected. Otherwise spokes
// with a gap above 1 give n islands and no hole, and every other case gives one ring with one
// hole.
static void fill_thermal_expect2(int n, int g, int i, int *isl, int *hol)
{
    if (i < 1)
        *isl = 1, *hol = 0;
    else if (n != 0 && g != 0 && g > 1)
        *isl = n, *hol = 0;
    else
        *isl = 1, *hol = 1;
}

/* dml__fsymlib_fill_verify
 *     Compares the union of the strokes with the symbol's box and its expected
 *     islands and holes; ok 0 when they differ or there are no strokes. */
int dml__fsymlib_fill_verify(const sym_struc *sym_struc, const dml_fill_la_struc *la, int tolerance, int *ok_p)
{
    // ok is zeroed first, so every raise leaves ok as 0. By default one island and no hole are
    // expected.
    GEN_ASSERT(L_PTR(sym_struc) && VALID_DARRAY(la) && L_PTR(ok_p), DML_FSYMLIB_STATUS_ARG);
    *ok_p = 0;
    const int32_t *w = sym_struc->u.w;
    int bw = 0, bh = 0, isl = 1, hol = 0, compared = 1;
    switch (sym_struc->type) {
    case DML_FSYMLIB_TYPE_ROUND: case DML_FSYMLIB_TYPE_SQUARE: case DML_FSYMLIB_TYPE_HOLE:
        bw = bh = w[0];
        break;
    case DML_FSYMLIB_TYPE_RECT: case DML_FSYMLIB_TYPE_RECT_R: case DML_FSYMLIB_TYPE_RECT_C:
    case DML_FSYMLIB_TYPE_OVAL: case DML_FSYMLIB_TYPE_DIAMOND: case DML_FSYMLIB_TYPE_OCTAGON:
    case DML_FSYMLIB_TYPE_HEXAGON_L: case DML_FSYMLIB_TYPE_HEXAGON_S: case DML_FSYMLIB_TYPE_TRIANGLE:
    case DML_FSYMLIB_TYPE_OVAL_H: case DML_FSYMLIB_TYPE_ELLIPSE:
        bw = w[0], bh = w[1];
        break;
    case DML_FSYMLIB_TYPE_DONUT_R: case DML_FSYMLIB_TYPE_DONUT_S: case DML_FSYMLIB_TYPE_DONUT_SR:
    case DML_FSYMLIB_TYPE_DONUT_RS:
        bw = bh = w[0];
        // The box is the first word in both directions. A hole is expected only when the second
        // word is above 1.
        hol = w[1] > 1 ? 1 : 0;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RC: case DML_FSYMLIB_TYPE_DONUT_O:
        bw = w[0], bh = w[1];
        // A hole is expected when the smaller side, minus twice the line width, is still above 1.
        // For example, 1000x800 with line width 300 gives 800 - 600 = 200, so one hole is
        // expected.
        hol = std::min(bw, bh) - 2 * sym_struc->u.donut_rc.line_width > 1 ? 1 : 0;
        break;
    case DML_FSYMLIB_TYPE_DONUT_RRC:
        bw = w[0], bh = w[1];
        hol = std::min(bw, bh) - 2 * sym_struc->u.donut_rrc.line_width > 1 ? 1 : 0;
        break;
    case DML_FSYMLIB_TYPE_THERMAL_R: case DML_FSYMLIB_TYPE_THERMAL_S: {
        const auto &t = sym_struc->u.thermal_r;
        bw = bh = t.outer;
        fill_thermal_expect(t.num_spokes, t.gap, t.inner, &isl, &hol);
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_SR: {
        const auto &t = sym_struc->u.thermal_sr;
        bw = bh = t.outer;
        fill_thermal_expect(t.num_spokes, t.gap, t.inner, &isl, &hol);
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_RC: {
        const auto &t = sym_struc->u.thermal_rc;
        bw = t.width, bh = t.height;
        // The inner size is the smaller side minus twice the air gap. For example, 1000x800 with
        // air gap 100 gives 600.
        fill_thermal_expect(t.num_spokes, t.gap, std::min(bw, bh) - 2 * t.air_gap, &isl, &hol);
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_RS: {
        const auto &t = sym_struc->u.thermal_rs;
        bw = bh = t.outer;
        fill_thermal_expect2(t.num_spokes, t.gap, t.inner, &isl, &hol);
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_RRC: {
        const auto &t = sym_struc->u.thermal_rrc;
        bw = t.width, bh = t.height;
        fill_thermal_expect2(t.num_spokes, t.gap, std::min(bw, bh) - 2 * t.air_gap, &isl, &hol);
        break;
    }
    case DML_FSYMLIB_TYPE_THERMAL_O: {
        const auto &t = sym_struc->u.thermal_o;
        bw = t.width, bh = t.height;
        fill_thermal_expect2(t.num_spokes, t.gap, std::min(bw, bh) - 2 * t.air_gap, &isl, &hol);
        break;
    }
    // These families get no box or topology check.
    default: /* BFR, BFS, MORIE, NULL */
        compared = 0;
        break;
    }
    // When there is no check, or the expected island count is below 1, ok is 1 exactly when there
    // are no strokes.
    if (!compared || isl < 1) {
        *ok_p = la->num == 0;
        return E_OK;
    }
    // A checked family with no strokes keeps ok at 0.
    if (la->num == 0)
        return E_OK;
    mat_limits_struc box{};
    int ok = 0;
    // A single stroke is not contoured. Its box comes from the line's own limits, and it counts as
    // ok only when one island and no hole are expected.
    if (la->num == 1) {
        mat_shape_struc s{};
        s.type = MAT_SHAPE_LINE;
        s.s.line.seg.ps = {la->lines[0].x1, la->lines[0].y1};
        s.s.line.seg.pe = {la->lines[0].x2, la->lines[0].y2};
        s.s.line.w = la->lines[0].w;
        GEN_RAISE(mat__trans_shape_limits(&s, &box));
        ok = isl == 1 && hol == 0;
    } else {
        mat_cont_struc *cont = nullptr;
        int n_isl = 0, n_hol = 0;
        GEN_RAISE(dml__fsymlib_fill_count_islands(la, &cont, &n_isl, &n_hol));
        ok = n_isl == isl && n_hol == hol;
        int status = L_PTR(cont) ? mat__cont_limits(cont, &box) : E_OK;
        if (L_PTR(cont))
            mat__cont_free(cont);
        GEN_RAISE(status);
    }
    // The box must be centred on the origin, with each edge within tolerance of plus or minus half
    // the size (integer halves). For example, with bw 1000 and tolerance 50, x_min must lie
    // between -550 and -450.
    if (std::abs(box.x_min + bw / 2) > tolerance || std::abs(box.x_max - bw / 2) > tolerance ||
        std::abs(box.y_min + bh / 2) > tolerance || std::abs(box.y_max - bh / 2) > tolerance)
        ok = 0;
    *ok_p = ok;
    return E_OK;
}

/* ---- The result array ---- */

/* Makes room for need records in the result array: grows by need - allocation
 * + 100, or by twice the allocation (at most 1,000,000) when that is more. */
static int fill_res_room(dml_f_struc **f_p_p, int *n_f_alloc_p, int need)
{
    // Worked examples: with an allocation of 0 and need 30, more = max(130, 0), giving room for
    // 130. With 1000 allocated and need 1001, more = max(101, 2000), giving 3000.
    if (need <= *n_f_alloc_p)
        return E_OK;
    int more = std::max(need - *n_f_alloc_p + 100, std::min(2 * *n_f_alloc_p, 1000000));
    dml_f_struc *_new_buf = (dml_f_struc *)GEN_REALLOC(*f_p_p, (size_t)(*n_f_alloc_p + more) * sizeof(dml_f_struc));
    GEN_ASSERT(L_PTR(_new_buf), DML_FSYMLIB_STATUS_ARG);
    *f_p_p = _new_buf;
    *n_f_alloc_p += more;
    return E_OK;
}

/* dml__fsymlib_la_to_feats
 *     One line feature per stroke into the result array (*n_f_p records). */
int dml__fsymlib_la_to_feats(const dml_fill_la_struc *la, dml_f_struc **f_p_p, int *n_f_p, int *n_f_alloc_p)
{
    // The array is overwritten from index 0, and the count is reset first, so on failure *n_f_p is
    // 0.
    GEN_ASSERT(VALID_DARRAY(la), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(f_p_p)&&L_PTR(n_f_p), DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(L_PTR(n_f_alloc_p), DML_FSYMLIB_STATUS_ARG);
    *n_f_p = 0;
    GEN_RAISE(fill_res_room(f_p_p, n_f_alloc_p, la->num));
    for (int i = 0; i < la->num; i++) {
        const dml_fill_line &l = la->lines[i];
        mat_shape_struc s{};
        s.type = MAT_SHAPE_LINE;
        s.s.line.seg.ps = {l.x1, l.y1};
        s.s.line.seg.pe = {l.x2, l.y2};
        s.s.line.w = l.w;
        // Each record is zeroed before the line shape is converted into it.
        std::memset(&(*f_p_p)[i], 0, sizeof(dml_f_struc));
        int status = dml__f_from_shape(&s, 0, &(*f_p_p)[i]);
        if (status != E_OK) {
            *n_f_p = 0;
            GEN_RAISE(status);
        }
    }
    *n_f_p = la->num;
    return E_OK;
}

/* ---- The symbol's own layer ---- */

static int fill_sym_collect(const dml_f_struc *f, const mat_trans_struc *trans, int lyrid, void *user_data)
{
    (void)trans, (void)lyrid, (void)user_data;
    // Grows by twice the allocation, clamped to between 100 and 1,000,000: first to 100, then 300,
    // then 700. The count goes up only after the copy succeeds.
    if (fill_sym_num >= fill_sym_alloc) {
        int more = std::clamp(2 * fill_sym_alloc, 100, 1000000);
        dml_f_struc *_new_buf =
            (dml_f_struc *)GEN_REALLOC(fill_sym_f, (size_t)(fill_sym_alloc + more) * sizeof(dml_f_struc));
        GEN_ASSERT(L_PTR(_new_buf), DML_FSYMLIB_STATUS_ARG);
        fill_sym_f = _new_buf;
        fill_sym_alloc += more;
    }
    GEN_RAISE(dml__f_dup(f, &fill_sym_f[fill_sym_num], __FILE__, __LINE__));
    fill_sym_num++;
    return E_OK;
}

/* dml__fsymlib_fill_sym_feats
 *     Copies the features of the symbol's layer (resolving the layer from the
 *     record when *sym_p is -1) into the module array f_fill points at. */
int dml__fsymlib_fill_sym_feats(int jobid, sym_struc *sym_struc, int *sym_p, dml_f_fill *f_fill)
{
    GEN_ASSERT(L_PTR (f_fill) && L_PTR (sym_p) && L_PTR (f_fill), DML_FSYMLIB_STATUS_ARG);
    // Frees the copies from the previous call before collecting again, which ends the life of any
    // pointers into them.
    if (fill_sym_num > 0)
        dml__f_arr_free(fill_sym_f, fill_sym_num);
    fill_sym_num = 0;
    int sym = *sym_p;
    // With -1, the layer is found from the record, and the record must map to a special symbol
    // type.
    if (sym == -1) {
        GEN_ASSERT(IS_JOB (jobid) && L_PTR (sym_struc), DML_FSYMLIB_STATUS_ARG);
        int sym_type = 0;
        GEN_RAISE(dml__fsymlib_struc_to_sym(jobid, sym_struc, &sym_type, &sym));
        GEN_ASSERT(sym_type == DML_F_SYM_SPECIAL, DML_FSYMLIB_STATUS_ARG);
    }
    dml_ftravel_struc ft;
    std::memset(&ft, 0, sizeof(ft));
    // The traversal is asked not to transform the features, so the callback ignores its trans,
    // lyrid and user_data arguments.
    ft.no_trans = 1;
    ft.cb = fill_sym_collect;
    GEN_RAISE(dml__ftravel_lyr(sym, &ft, nullptr));
    // f_fill is left pointing at the module's statics, not at a copy, so it reflects whatever the
    // next collection stores there.
    f_fill->f = &fill_sym_f;
    f_fill->num_f = &fill_sym_num;
    f_fill->num_alloc_f = &fill_sym_alloc;
    *sym_p = sym;
    return E_OK;
}

/* dml__fsymlib_fill_use_feats
 *     The symbol's features are the fill when all are lines and pads of round
 *     and square symbols within the limits: then copied into the result, ok 1. */
int dml__fsymlib_fill_use_feats(const dml_f_fill *f_fill, const dml_fill_setup *dml_fill_setup,
                                dml_f_struc **f_p_p, int *n_f_p, int *n_f_alloc_p, int *ok_p)
{
    // ok starts at 0. An empty or missing feature list leaves ok at 0 without raising an error.
    GEN_ASSERT(L_PTR(f_fill) &&L_PTR(f_p_p) &&L_PTR(n_f_p) &&L_PTR(n_f_alloc_p) &&L_PTR(ok_p),
               DML_FSYMLIB_STATUS_ARG);
    *ok_p = 0;
    if (!L_PTR(f_fill->f) || !L_PTR(*f_fill->f) || !L_PTR(f_fill->num_f) || *f_fill->num_f == 0)
        return E_OK;
    GEN_ASSERT((*f_fill->num_f)<= (*f_fill->num_alloc_f), DML_FSYMLIB_STATUS_ARG);
    const dml_f_struc *f_in = *f_fill->f;
    int n = *f_fill->num_f;
    for (int i = 0; i < n; i++) {
        // A symbol type other than round or square raises an error. By contrast, a feature that is
        // not a line or pad, or a tool size above its limit, only returns with ok 0.
        GEN_ASSERT(F_SYM_TYPE(&f_in[i]) == DML_F_SYM_ROUND || F_SYM_TYPE(&f_in[i]) == DML_F_SYM_SQUARE,
                   DML_FSYMLIB_STATUS_ARG);
        int type = F_TYPE(&f_in[i]);
        if (type != DML_F_TYPE_LINE && type != DML_F_TYPE_PAD)
            return E_OK;
        if (F_SYM_TYPE(&f_in[i]) == DML_F_SYM_ROUND ? f_in[i].sym > dml_fill_setup->max_round
                                                     : f_in[i].sym > dml_fill_setup->max_square)
            return E_OK;
    }
    GEN_RAISE(fill_res_room(f_p_p, n_f_alloc_p, n));
    // A byte copy, so the result records share any owned parts with the symbol's feature array.
    std::memcpy(*f_p_p, f_in, (size_t)n * sizeof(dml_f_struc));
    *n_f_p = n;
    *ok_p = 1;
    return E_OK;
}

/* ---- The dispatcher ---- */

/* Empties a layer's fill cache. */
static void fill_cache_clear(dml_lyr_struc *lyr)
{
    // The cached features are deep copies, so both the copies and the array are freed. The count
    // is cleared even when there was no cache.
    if (L_PTR(lyr->f2)) {
        dml__f_arr_free((dml_f_struc *)lyr->f2, lyr->num_f2);
        GEN_FREE(lyr->f2);
    }
    lyr->f2 = nullptr;
    lyr->num_f2 = 0;
}

// The cache is reused only when all four limits match. They are stored in the order min_square,
// max_square, min_round, max_round, the same order fill_do writes them.
static bool fill_cache_same(const dml_lyr_struc *lyr, const dml_fill_setup *s)
{
    return lyr->fill_setup[0] == s->min_square && lyr->fill_setup[1] == s->max_square &&
           lyr->fill_setup[2] == s->min_round && lyr->fill_setup[3] == s->max_round;
}

/* Copies n features into the result array (the copies own no parts of the originals). */
static int fill_res_copy(const dml_f_struc *f, int n)
{
    // The copies are made with dml__f_dup, and fill_res_num is set only after all n succeed.
    GEN_RAISE(fill_res_room(&fill_res, &fill_res_alloc, n));
    for (int i = 0; i < n; i++)
        GEN_RAISE(dml__f_dup(&f[i], &fill_res[i], __FILE__, __LINE__));
    fill_res_num = n;
    return E_OK;
}

/* The family filler by code (the general fill for the families without a layout). */
static int fill_family(const sym_struc *s, const dml_fill_setup *setup, fill_setup *settings, dml_f_fill *f_fill,
                       dml_fill_la_struc *la)
{
    // Dispatches on the family code. Any family code from 0 to 31 without its own filler uses the
    // general fill, and codes outside that range raise the argument status.
    switch (s->type) {
    case DML_FSYMLIB_TYPE_ROUND: case DML_FSYMLIB_TYPE_HOLE:
        GEN_RAISE(dml__fsymlib_fill_round(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_SQUARE:
        GEN_RAISE(dml__fsymlib_fill_square(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_RECT:
        GEN_RAISE(dml__fsymlib_fill_rect(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_RECT_R:
        GEN_RAISE(dml__fsymlib_fill_rect_r(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_OVAL:
        GEN_RAISE(dml__fsymlib_fill_oval(s, 3, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_DONUT_R:
        GEN_RAISE(dml__fsymlib_fill_donut_r(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_DONUT_S:
        GEN_RAISE(dml__fsymlib_fill_donut_s(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_OVAL_H:
        GEN_RAISE(dml__fsymlib_fill_oval_h(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_ELLIPSE:
        GEN_RAISE(dml__fsymlib_fill_ellipse(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_RECT_C:
        GEN_RAISE(dml__fsymlib_fill_rect_c(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_DIAMOND:
        GEN_RAISE(dml__fsymlib_fill_diamond(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_OCTAGON:
        GEN_RAISE(dml__fsymlib_fill_octagon(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_THERMAL_R:
        GEN_RAISE(dml__fsymlib_fill_thermal_r(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_THERMAL_S:
        GEN_RAISE(dml__fsymlib_fill_thermal_s(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_THERMAL_SR:
        GEN_RAISE(dml__fsymlib_fill_thermal_sr(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_THERMAL_RC:
        GEN_RAISE(dml__fsymlib_fill_thermal_rc(s, setup, settings, f_fill, la));
        break;
    case DML_FSYMLIB_TYPE_MORIE:
        GEN_RAISE(dml__fsymlib_fill_morie(s, setup, settings, f_fill, la));
        break;
    default:
        GEN_ASSERT(s->type >= 0 && s->type <= 31, DML_FSYMLIB_STATUS_ARG);
        GEN_RAISE(dml__fsymlib_fill_general(s, settings, la));
        break;
    }
    return E_OK;
}

static int fill_do(int jobid, sym_struc *sym_struc, int sym, const dml_fill_setup *dml_fill_setup, int accuracy,
                   dml_f_struc **f_p_p, int *num_f_p)
{
    GEN_ASSERT(L_PTR(dml_fill_setup) && L_PTR(sym_struc) && L_PTR(f_p_p) && L_PTR(num_f_p),
               DML_FSYMLIB_STATUS_ARG);
    // The spread between each pair of limits must exceed FILL_OVERLAP. For example, min_round 2540
    // with max_round 12700 gives exactly 10160 and is rejected.
    GEN_ASSERT(dml_fill_setup->max_round -dml_fill_setup->min_round > FILL_OVERLAP, DML_FSYMLIB_STATUS_ARG);
    GEN_ASSERT(dml_fill_setup->max_square - dml_fill_setup->min_square > FILL_OVERLAP, DML_FSYMLIB_STATUS_ARG);
    // These local copies are used only for the consistency check on the result array.
    int num_f = fill_res_num, n_f_alloc = fill_res_alloc;
    GEN_ASSERT(num_f <= n_f_alloc, DML_FSYMLIB_STATUS_ARG);
    *f_p_p = nullptr;
    *num_f_p = 0;
    GEN_ASSERT(L_PTR (dml__fsymlib_fill_repl()), DML_FSYMLIB_STATUS_ARG);
    // Frees the previous result's features, so the array the last call handed out no longer holds
    // valid records.
    if (fill_res_num > 0)
        dml__f_arr_free(fill_res, fill_res_num);
    fill_res_num = 0;
    int ok = 0;
    GEN_RAISE(dml__fsymlib_fill_size_ok(sym_struc, dml_fill_setup->min_round, dml_fill_setup->min_square, &ok));
    // Returned without tracing, and the entry functions pass this status through unraised.
    if (!ok)
        return DML_FSYMLIB_STATUS_SIZE;
    int type = sym_struc->type;
    // Families other than round and square consult their symbol layer: first its fill cache, then
    // its own features.
    int own = type != DML_FSYMLIB_TYPE_ROUND && type != DML_FSYMLIB_TYPE_SQUARE;
    if (own && sym != -1) {
        GEN_ASSERT(IS_LYR (sym), DML_FSYMLIB_STATUS_ARG);
        dml_lyr_struc *lyr = dml_table[sym].ptr.lyr;
        // A cache hit returns fresh deep copies of the cached fill and skips all filling.
        if (lyr->num_f2 > 0 && fill_cache_same(lyr, dml_fill_setup)) {
            GEN_RAISE(fill_res_copy((const dml_f_struc *)lyr->f2, lyr->num_f2));
            *f_p_p = fill_res;
            *num_f_p = fill_res_num;
            return E_OK;
        }
    }
    // An empty symbol yields an empty result once the size check has passed.
    if (type == DML_FSYMLIB_TYPE_NULL)
        return E_OK;
    if (!fill_la_made) {
        GEN_RAISE(dml__fsymlib_la_init(&fill_la, 100));
        fill_la_made = true;
    }
    // Both stroke arrays are emptied but keep their storage for this fill.
    fill_la.num = 0;
    fill_ra.num = 0;
    fill_setup settings{};
    settings.use_index = 1;
    settings.index_param[0] = 30, settings.index_param[1] = 30;
    settings.index_param[2] = 10000, settings.index_param[3] = 30;
    settings.print = 0;
    settings.overlap = 10160;
    // With an accuracy of 1 or more, the value is clamped to 10 through 5080 (so 3 becomes 10 and
    // 8000 becomes 5080), and every tool limit is halved. Otherwise the accuracy is 5080 and the
    // limits are used as given.
    if (accuracy >= 1) {
        settings.accuracy = std::clamp(accuracy, 10, 5080);
        settings.min_round = dml_fill_setup->min_round / 2;
        settings.max_round = dml_fill_setup->max_round / 2;
        settings.min_square = dml_fill_setup->min_square / 2;
        settings.max_square = dml_fill_setup->max_square / 2;
    } else {
        settings.accuracy = 5080;
        settings.min_round = dml_fill_setup->min_round;
        settings.max_round = dml_fill_setup->max_round;
        settings.min_square = dml_fill_setup->min_square;
        settings.max_square = dml_fill_setup->max_square;
    }
    settings.tolerance = 10160;
    settings.use_arcs = 0;
    // The fill lines are created if needed, then emptied of lines and arcs.
    GEN_ASSERT(L_PTR (dml__fsymlib_fill_lines()), DML_FSYMLIB_STATUS_ARG);
    fill_fl.num = 0;
    fill_fl.num_arcs = 0;
    dml_f_fill f_fill{};
    int sym_lyr = -1;
    if (own) {
        int sym_p = sym;
        // Collecting the layer's features also resolves the layer when sym is -1. A result that is
        // not a layer is rejected.
        GEN_RAISE(dml__fsymlib_fill_sym_feats(jobid, sym_struc, &sym_p, &f_fill));
        GEN_ASSERT(IS_LYR (sym_p), DML_FSYMLIB_STATUS_ARG);
        sym_lyr = sym_p;
        int use = 0;
        GEN_RAISE(dml__fsymlib_fill_use_feats(&f_fill, dml_fill_setup, &fill_res, &fill_res_num, &fill_res_alloc,
                                              &use));
        // The layer's own features become the result. The cache is cleared because this result
        // does not come from a fill.
        if (use) {
            /* the result took the symbol features' owned parts over */
            fill_sym_num = 0;
            fill_cache_clear(dml_table[sym_lyr].ptr.lyr);
            *f_p_p = fill_res;
            *num_f_p = fill_res_num;
            return E_OK;
        }
    }
    int failed = 0;
    // The coarse path uses only the general fill, with no verification. Any failure falls through
    // to the retry below.
    if (accuracy >= 1 && own) {
        failed = dml__fsymlib_fill_general(sym_struc, &settings, &fill_la) != E_OK;
    } else {
        GEN_ASSERT(type >= 0 && type <= 31, DML_FSYMLIB_STATUS_ARG);
        // Runs the family filler and then verification. An error status from either one sends the
        // fill to the retry.
        failed = fill_family(sym_struc, dml_fill_setup, &settings, &f_fill, &fill_la) != E_OK;
        if (!failed) {
            int vok = 0;
            failed = dml__fsymlib_fill_verify(sym_struc, &fill_la,
                                              std::min(dml_fill_setup->min_round, dml_fill_setup->min_square),
                                              &vok) != E_OK;
        }
    }
    // The retry starts over with the general fill. Its tolerance is the smaller of the settings'
    // minimum tools, which are halved in coarse mode, and the result must verify or the argument
    // status is raised.
    if (failed) {
        int tol = std::min(settings.min_round, settings.min_square);
        fill_la.num = 0;
        GEN_RAISE(dml__fsymlib_fill_general(sym_struc, &settings, &fill_la));
        int vok = 0;
        GEN_RAISE(dml__fsymlib_fill_verify(sym_struc, &fill_la, tol, &vok));
        int ok = vok;
        GEN_ASSERT(ok, DML_FSYMLIB_STATUS_ARG);
    }
    // The strokes become line features in the module result array.
    GEN_RAISE(dml__fsymlib_la_to_feats(&fill_la, &fill_res, &fill_res_num, &fill_res_alloc));
    // Stores deep copies of a non-empty result in the layer's cache, together with the four
    // limits. This covers symbols whose layer was consulted, not round or square.
    if (sym_lyr != -1) {
        dml_lyr_struc *lyr = dml_table[sym_lyr].ptr.lyr;
        fill_cache_clear(lyr);
        if (fill_res_num > 0) {
            dml_f_struc *f2 = (dml_f_struc *)GEN_CALLOC((size_t)fill_res_num, sizeof(dml_f_struc));
            GEN_ASSERT(L_PTR (f2), DML_FSYMLIB_STATUS_ARG);
            for (int i = 0; i < fill_res_num; i++)
                dml__f_dup(&fill_res[i], &f2[i], __FILE__, __LINE__);
            lyr->f2 = f2;
            lyr->num_f2 = fill_res_num;
            lyr->fill_setup[0] = dml_fill_setup->min_square;
            lyr->fill_setup[1] = dml_fill_setup->max_square;
            lyr->fill_setup[2] = dml_fill_setup->min_round;
            lyr->fill_setup[3] = dml_fill_setup->max_round;
        }
    }
    *f_p_p = fill_res;
    *num_f_p = fill_res_num;
    return E_OK;
}

/* dml__fsymlib_fill_sym_acc
 *     Fills a standard symbol with the tools the limits allow; an accuracy of
 *     1 or more fills its outline coarsely with halved limits. *f_p_p points
 *     at the module's result array until the next fill. Returns 0, 42001 for
 *     a failed check or a failed fill, 42002 for an unknown family, 42004 for
 *     a symbol too small for the smallest tools (no report). */
int dml__fsymlib_fill_sym_acc(int jobid, sym_struc *sym_struc, int sym, const dml_fill_setup *dml_fill_setup,
                              int accuracy, dml_f_struc **f_p_p, int *num_f_p)
{
    // The size status is returned as is, while every other failure is traced.
    int status = fill_do(jobid, sym_struc, sym, dml_fill_setup, accuracy, f_p_p, num_f_p);
    if (status == DML_FSYMLIB_STATUS_SIZE)
        return status;
    GEN_RAISE(status);
    return E_OK;
}

// Passes an accuracy of -1, so the limits stay unhalved and the family fillers and verification
// are used.
int dml__fsymlib_fill_sym(int jobid, sym_struc *sym_struc, int sym, const dml_fill_setup *dml_fill_setup,
                          dml_f_struc **f_p_p, int *num_f_p)
{
    int status = dml__fsymlib_fill_sym_acc(jobid, sym_struc, sym, dml_fill_setup, -1, f_p_p, num_f_p);
    if (status == DML_FSYMLIB_STATUS_SIZE)
        return status;
    GEN_RAISE(status);
    return E_OK;
}
