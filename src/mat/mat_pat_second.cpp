/* mat_pat_second.cpp
 *     The secondary fill of the border cells of a pattern-filled island: a
 *     copy on each traced cell, each shape kept, dropped, set aside to be cut
 *     or (lines) clipped; and the growable shape arrays of the pattern fill. A contour shape in an
 *     array owns its contour, which the array's release frees. */
#include "mat.h"

#include <cstdlib>
#include <cstring>

#define P_ARG 25002

// Sets up an empty shape array with room for n_alloc shapes. n_alloc is zeroed before the
// allocation, so a failed malloc leaves an array that reads as empty with a NULL buffer.
int mat__pat_sa_init(mat_pat_sa_struc *sa, int n_alloc)
{
    GEN_ASSERT(L_PTR(sa), P_ARG);
    // clang-format off
    GEN_ASSERT(n_alloc>0, P_ARG);
    // clang-format on
    sa->n = 0;
    sa->n_alloc = 0;
    sa->s = (mat_shape_struc *)GEN_MALLOC(sizeof(mat_shape_struc) * (size_t)n_alloc);
    if (!L_PTR(sa->s)) {
        sa->s = NULL;
        GEN_ASSERT(L_PTR(sa->s), P_ARG);
    }
    sa->n_alloc = n_alloc;
    return E_OK;
}

// Reallocates the buffer to n_alloc shapes. Shrinking below the current count truncates n, and
// contours of the shapes cut off are not freed here.
int mat__pat_sa_resize(mat_pat_sa_struc *sa, int n_alloc)
{
    GEN_ASSERT(L_PTR(sa), P_ARG);
    // clang-format off
    GEN_ASSERT(n_alloc>0, P_ARG);
    // clang-format on
    GEN_ASSERT((int64_t)n_alloc * (int64_t)sizeof(mat_shape_struc) < MAXINT, P_ARG);
    mat_shape_struc *s = (mat_shape_struc *)GEN_REALLOC(sa->s, sizeof(mat_shape_struc) * (size_t)n_alloc);
    GEN_ASSERT(L_PTR(s), P_ARG);
    sa->s = s;
    sa->n_alloc = n_alloc;
    if (sa->n > n_alloc)
        sa->n = n_alloc;
    return E_OK;
}

// Appends a copy of *s, growing by block_size once n reaches n_alloc - 1. This keeps at least one
// unused slot past n, which mat__pat_cell_shape relies on when it builds a shape directly in s[n].
// Example: n_alloc 100 and n 99 grow to 200 with a block of 100 before the add.
int mat__pat_sa_add(mat_pat_sa_struc *sa, const mat_shape_struc *s, int block_size)
{
    GEN_ASSERT(L_PTR(sa), P_ARG);
    // clang-format off
    GEN_ASSERT(block_size>0, P_ARG);
    // clang-format on
    if (sa->n >= sa->n_alloc - 1)
        GEN_RAISE(mat__pat_sa_resize(sa, sa->n_alloc + block_size));
    sa->s[sa->n++] = *s;
    return E_OK;
}

// Frees the contour of every contour shape, then the buffer; other shape types hold nothing to
// free. The array is left empty and may be initialized again.
int mat__pat_sa_free(mat_pat_sa_struc *sa)
{
    GEN_ASSERT(L_PTR(sa), P_ARG);
    for (int i = 0; i < sa->n; i++) {
        if (sa->s[i].type != MAT_SHAPE_CONT)
            continue;
        GEN_ASSERT(L_PTR(sa->s[i].s.cont), P_ARG);
        mat__cont_free(sa->s[i].s.cont);
    }
    if (L_PTR(sa->s))
        GEN_FREE(sa->s);
    sa->s = NULL;
    sa->n = 0;
    sa->n_alloc = 0;
    return E_OK;
}

/* ==== Secondary fill of the border cells ==== */

int mat__pat_cell_crossing(const mat_pat_trace_struc *trace_buffer, int dx, int dy, int *is_crossing_p)
{
    // Sets *is_crossing_p for one traced cell. With LARGE_PATTERN every cell counts as crossing.
    // Otherwise the dx by dy rectangle at the trace point is tested against the traced edge, and
    // only MAT_PAT_REL_CROSS counts, so an undecided edge gives 0.
    GEN_ASSERT(L_PTR(trace_buffer), P_ARG);
    GEN_ASSERT(L_PTR(is_crossing_p), P_ARG);
    if (LARGE_PATTERN) {
        *is_crossing_p = 1;
        return E_OK;
    }
    mat_shape_struc cell{};
    cell.type = MAT_SHAPE_RECT;
    cell.s.rect = {{trace_buffer->x, trace_buffer->y}, dx, dy};
    int rel = MAT_PAT_REL_UNDEF;
    GEN_RAISE(mat__pat_edge_relation(&cell, &trace_buffer->poly[MAT_CONT_POLY_HDR_NUM + trace_buffer->edge], &rel));
    *is_crossing_p = rel == MAT_PAT_REL_CROSS;
    return E_OK;
}

// Decides whether a moved pattern shape lies in, out of, or across the island contour. A cheap
// test against the traced edge is tried first, only for a non-contour shape in a crossing cell
// with one trace entry. When that edge cannot decide, the full distance test against the whole
// contour is used.
int mat__pat_shape_relation(const mat_shape_struc *cur_pat, const mat_cont_struc *cont,
                            const mat_pat_trace_struc *trace_buffer, int n_trace, int is_crossing, int *rel)
{
    GEN_ASSERT(L_PTR(cur_pat), P_ARG);
    GEN_ASSERT(L_PTR(trace_buffer), P_ARG);
    // clang-format off
    GEN_ASSERT(n_trace>0, P_ARG);
    // clang-format on
    GEN_ASSERT(L_PTR(rel), P_ARG);
    if (!LARGE_PATTERN && cur_pat->type != MAT_SHAPE_CONT && n_trace == 1 && is_crossing) {
        int r = MAT_PAT_REL_UNDEF;
        GEN_RAISE(
            mat__pat_edge_relation(cur_pat, &trace_buffer->poly[MAT_CONT_POLY_HDR_NUM + trace_buffer->edge], &r));
        if (r != MAT_PAT_REL_UNDEF) {
            *rel = r;
            return E_OK;
        }
    }
    mat_shape_struc isl{};
    isl.type = MAT_SHAPE_CONT;
    isl.s.cont = (mat_cont_struc *)cont;
    mat_dist_struc d{};
    GEN_RAISE(mat__dist_shapes(cur_pat, &isl, &d, 0));
    // When the shapes are disjoint and the island is not inside the shape, the result is IN if the
    // shape lies inside the island and OUT otherwise. Any intersection, or the island inside the
    // shape, counts as CROSS.
    if (!d.intersect && d.inclusion != MAT_DIST_INC_2_IN_1)
        *rel = d.inclusion == MAT_DIST_INC_1_IN_2 ? MAT_PAT_REL_IN : MAT_PAT_REL_OUT;
    else
        *rel = MAT_PAT_REL_CROSS;
    return E_OK;
}

// Places one pattern shape at (x, y) and sorts it. IN keeps it in fill_shape and counts it in *n;
// OUT drops it. CROSS puts a fresh moved copy into cut_shape_p when cut_at_border is set. The
// shape is built straight into fill_shape->s[n], a free slot the caller must provide.
int mat__pat_cell_shape(const mat_shape_struc *s, int x, int y, const mat_cont_struc *cont,
                        const mat_pat_const_struc *pat_const, const mat_pat_trace_struc *trace_buffer, int n_trace,
                        int is_crossing, mat_pat_sa_struc *cut_shape_p, mat_pat_sa_struc *fill_shape, int *n)
{
    GEN_ASSERT(L_PTR(s), P_ARG);
    GEN_ASSERT(L_PTR(trace_buffer), P_ARG);
    GEN_ASSERT(L_PTR(cut_shape_p), P_ARG);
    GEN_ASSERT(L_PTR(fill_shape), P_ARG);
    GEN_ASSERT(L_PTR(n), P_ARG);
    // clang-format off
    GEN_ASSERT(n_trace>=0, P_ARG);
    // clang-format on
    mat_shape_struc *slot = &fill_shape->s[fill_shape->n];
    GEN_RAISE(mat__pat_shape_move(s, x, y, slot));
    int rel = MAT_PAT_REL_UNDEF;
    int st = mat__pat_shape_relation(slot, cont, trace_buffer, n_trace, is_crossing, &rel);
    // A shape that is not kept loses its moved contour here, since the slot is reused by the next
    // shape; a non-OK status is raised, while OUT and CROSS go on to the switch.
    if (st != E_OK || rel != MAT_PAT_REL_IN) {
        if (slot->type == MAT_SHAPE_CONT)
            mat__cont_free(slot->s.cont);
        GEN_RAISE(st);
    }
    switch (rel) {
    case MAT_PAT_REL_IN:
        fill_shape->n++;
        (*n)++;
        break;
    case MAT_PAT_REL_OUT:
        break;
    case MAT_PAT_REL_CROSS:
        if (pat_const->cut_at_border) {
            mat_shape_struc moved{};
            GEN_RAISE(mat__pat_shape_move(s, x, y, &moved));
            GEN_RAISE(mat__pat_sa_add(cut_shape_p, &moved, 100));
        }
        break;
    default:
        gen__log_report("INTERNAL", "(FALSE) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return P_ARG;
    }
    return E_OK;
}

// Places every shape of the pattern on one group of traced cells. Each array is grown ahead of
// each shape, so the in-place slot of mat__pat_cell_shape always exists.
int mat__pat_cell_fill(const mat_cont_struc *cont, const mat_pat_struc *pat, const mat_pat_const_struc *pat_const,
                       const mat_pat_trace_struc *trace_buffer, int n_trace, int dx, int dy,
                       mat_pat_sa_struc *fill_shape_p, mat_pat_sa_struc *cut_shape_p, mat_pat_sa_struc *line_shape_p)
{
    GEN_ASSERT(L_PTR(pat)&&pat->n_shapes >0, P_ARG);
    GEN_ASSERT(L_PTR(trace_buffer), P_ARG);
    if (!LARGE_PATTERN)
        GEN_ASSERT(L_PTR(trace_buffer->poly) &&C_LEGAL_POLY(trace_buffer->poly), P_ARG);
    GEN_ASSERT(L_PTR(fill_shape_p) && L_PTR(fill_shape_p->s), P_ARG);
    GEN_ASSERT(L_PTR(line_shape_p) && L_PTR(fill_shape_p->s), P_ARG);
    const int x = trace_buffer->x, y = trace_buffer->y;
    const int n_before = fill_shape_p->n;
    int is_crossing = 1;
    GEN_RAISE(mat__pat_cell_crossing(trace_buffer, dx, dy, &is_crossing));
    int kept = 0;
    for (int i = 0; i < pat->n_shapes; i++) {
        if (fill_shape_p->n >= fill_shape_p->n_alloc - 1)
            GEN_RAISE(mat__pat_sa_resize(fill_shape_p, fill_shape_p->n_alloc + pat->n_shapes + 100));
        const mat_shape_struc *s = &pat->shapes[i];
        // Lines that may stay partial and are not cut are set aside whole for later clipping, and
        // they count as kept.
        if (!pat_const->cut_at_border && pat_const->keep_partial && s->type == MAT_SHAPE_LINE) {
            mat_shape_struc moved{};
            GEN_RAISE(mat__pat_shape_move(s, x, y, &moved));
            GEN_RAISE(mat__pat_sa_add(line_shape_p, &moved, 1000));
            kept++;
            continue;
        }
        if (pat_const->cut_at_border && cut_shape_p->n >= cut_shape_p->n_alloc - 1)
            GEN_RAISE(mat__pat_sa_resize(cut_shape_p, cut_shape_p->n_alloc + pat->n_shapes + 100));
        GEN_RAISE(mat__pat_cell_shape(s, x, y, cont, pat_const, trace_buffer, n_trace, is_crossing, cut_shape_p,
                                      fill_shape_p, &kept));
    }
    // Example: a 5-shape pattern with 4 shapes kept and keep_partial off frees the 4 kept contours
    // and resets n to its value on entry.
    if (!pat_const->keep_partial && kept < pat->n_shapes) {
        /* a copy that does not fit whole is dropped */
        for (int i = n_before; i < fill_shape_p->n; i++)
            if (fill_shape_p->s[i].type == MAT_SHAPE_CONT)
                mat__cont_free(fill_shape_p->s[i].s.cont);
        fill_shape_p->n = n_before;
    }
    return E_OK;
}

// Runs the secondary fill over the traced border cells. It returns a caller-owned shape array
// trimmed to its length, or NULL and 0 when nothing remains. Crossing shapes are cut against the
// contour when cut_at_border is set, and set-aside lines are clipped to it. Every failure after
// the argument checks reports P_ARG.
int mat__pat_secondary_fill(const mat_cont_struc *cont, const mat_pat_struc *pat, const mat_pat_const_struc *pat_const,
                            const mat_pat_trace_struc *trace_buffer, int n_trace, int dx, int dy,
                            mat_shape_struc **fill_shape_p, int *num_fill_shape_p)
{
    GEN_ASSERT(C_LEGAL_CP(cont), P_ARG);
    GEN_ASSERT(L_PTR(pat)&&pat->n_shapes >0, P_ARG);
    GEN_ASSERT(L_PTR(trace_buffer) &&n_trace >=0, P_ARG);
    GEN_ASSERT(L_PTR(fill_shape_p), P_ARG);
    GEN_ASSERT(L_PTR(num_fill_shape_p), P_ARG);
    *fill_shape_p = NULL;
    *num_fill_shape_p = 0;
    if (n_trace == 0)
        return E_OK;
    // Starting capacity per array: a quarter of one copy per trace, plus 100. Example: 10 traces
    // of a 6-shape pattern give (60 + 100) / 4 = 40.
    const int64_t size = ((int64_t)n_trace * pat->n_shapes + 100) / 4;
    GEN_ASSERT(size * (int64_t)sizeof(mat_shape_struc) < MAXINT, P_ARG);
    mat_pat_sa_struc fill{}, cut{}, lines{};
    int st = mat__pat_sa_init(&fill, (int)size);
    if (st == E_OK)
        st = mat__pat_sa_init(&cut, (int)size);
    if (st == E_OK)
        st = mat__pat_sa_init(&lines, (int)size);
    // Entries within 2 units in both x and y of the group's first entry form one cell group.
    // Example: x values 0, 1, 3 at equal y give a group of two, and the entry at 3 starts the next
    // group.
    for (int i = 0; i < n_trace && st == E_OK;) {
        int j = i + 1;
        while (j < n_trace && std::abs(trace_buffer[j].x - trace_buffer[i].x) <= 2 &&
               std::abs(trace_buffer[j].y - trace_buffer[i].y) <= 2)
            j++;
        st = mat__pat_cell_fill(cont, pat, pat_const, trace_buffer + i, j - i, dx, dy, &fill, &cut, &lines);
        i = j;
    }
    if (st == E_OK && pat_const->cut_at_border && cut.n > 0)
        st = mat__pat_cut_shapes(cont, &fill.s, &fill.n, &fill.n_alloc, cut.s, cut.n);
    if (st == E_OK && lines.n > 0 && C_LEGAL_CONT(cont))
        st = mat__pat_lines_clip(&lines, cont, &fill);
    mat__pat_sa_free(&cut);
    mat__pat_sa_free(&lines);
    if (st != E_OK) {
        GEN_TRACE();
        mat__pat_sa_free(&fill);
        return P_ARG;
    }
    if (fill.n == 0) {
        mat__pat_sa_free(&fill);
        return E_OK;
    }
    mat_shape_struc *s = (mat_shape_struc *)GEN_REALLOC(fill.s, sizeof(mat_shape_struc) * (size_t)fill.n);
    if (!L_PTR(s)) {
        mat__pat_sa_free(&fill);
        gen__log_report("INTERNAL", "(L_PTR(fill_shapes.s)) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return P_ARG;
    }
    *fill_shape_p = s;
    *num_fill_shape_p = fill.n;
    return E_OK;
}
