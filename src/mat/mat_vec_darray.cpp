/* mat_vec_darray.cpp
 *     The growable arrays of the offset engine: runs of contour edge records
 *     that grow while an offset line is built, and the loop sets cut from it.
 *     Appending merges an edge smaller than 10 units into the edge before it, so
 *     a run stays connected. */
#include "mat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#define DARRAY_CUT_STEP 100 /* growth step of a cut's target */

/* mat__vec_darray_init
 *     A live empty array with room for n_alloc zeroed records.
 * Returns 0, or 23001 for a bad argument or a failed allocation. */
int mat__vec_darray_init(mat_darray_struc *sa, int n_alloc)
{
    GEN_ASSERT(L_PTR(sa), MAT_VEC_STATUS_ARG);
    // clang-format off
    GEN_ASSERT(n_alloc>0, MAT_VEC_STATUS_ARG);
    // clang-format on
    sa->s = (mat_cont_struc *)GEN_CALLOC(n_alloc, sizeof(mat_cont_struc));
    GEN_ASSERT(L_PTR(sa->s), MAT_VEC_STATUS_ARG);
    sa->magic = DARRAY_INIT;
    sa->num = 0;
    sa->n_alloc = n_alloc;
    return E_OK;
}

/* mat__vec_darray_realloc
 *     Gives the array room for n_alloc records (new ones zeroed); records
 *     beyond a smaller room are lost. Returns 0, or 23001. */
int mat__vec_darray_realloc(mat_darray_struc *sa, int n_alloc)
{
    GEN_ASSERT(L_PTR(sa), MAT_VEC_STATUS_ARG);
    // clang-format off
    GEN_ASSERT(n_alloc>0, MAT_VEC_STATUS_ARG);
    // clang-format on
    GEN_ASSERT(sa->magic == DARRAY_INIT, MAT_VEC_STATUS_ARG);
    void *grown = GEN_REALLOC(sa->s, sizeof(mat_cont_struc) * n_alloc);
    if (!L_PTR(grown))
        MAT_FAIL("L_PTR(sa->s)", MAT_VEC_STATUS_ARG);
    sa->s = (mat_cont_struc *)grown;
    if (n_alloc > sa->n_alloc)
        std::memset(&sa->s[sa->n_alloc], 0, sizeof(mat_cont_struc) * (n_alloc - sa->n_alloc));
    sa->n_alloc = n_alloc;
    if (sa->num > n_alloc)
        sa->num = n_alloc;
    return E_OK;
}

/* The Chebyshev extent of an edge: a segment's, or a curve's radius at its end. */
static int64_t edge_size(const mat_cont_struc *edge)
{
    const mat_point_struc &pe = edge->e.seg.pe;
    const mat_point_struc &o = C_TYPE(edge) == MAT_CONT_TYPE_CURVE ? edge->e.curve.pc : edge->e.seg.ps;
    return std::max(std::abs((int64_t)pe.x - o.x), std::abs((int64_t)pe.y - o.y));
}

/* mat__vec_darray_add
 *     Appends an edge, first growing the array by n_add when at most one slot is
 *     free. An edge smaller than 10 units is not stored: the last edge instead
 *     ends where it ends (an empty array drops it).
 * Returns 0, 23001 for a bad array, or a raised status. */
int mat__vec_darray_add(mat_darray_struc *sa, const mat_cont_struc *edge, int n_add)
{
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(edge), MAT_VEC_STATUS_ARG);
    if (sa->num >= sa->n_alloc - 1)
        GEN_RAISE(mat__vec_darray_realloc(sa, sa->n_alloc + n_add));
    if (edge_size(edge) >= MAT_VEC_DARRAY_SMALL) {
        sa->s[sa->num++] = *edge;
        return E_OK;
    }
    if (sa->num == 0)
        return E_OK;
    mat_cont_struc last = sa->s[sa->num - 1];
    GEN_RAISE(mat__vec_edge_set_point(&last, &edge->e.seg.pe, 0, &sa->s[sa->num - 1]));
    return E_OK;
}

/* mat__vec_darray_delete
 *     Removes records first..last; later records move down.
 * Returns 0, or 23001 for a bad array or range. */
int mat__vec_darray_delete(mat_darray_struc *sa, int first, int last)
{
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(first >= 0 && first < sa->num, MAT_VEC_STATUS_ARG);
    GEN_ASSERT(last >= 0 && last < sa->num, MAT_VEC_STATUS_ARG);
    int n = last - first + 1;
    std::memmove(&sa->s[first], &sa->s[last + 1], sizeof(mat_cont_struc) * (sa->num - last - 1));
    sa->num -= n;
    return E_OK;
}

/* mat__vec_darray_cut
 *     Moves records first..last into the emptied target, appending them one by
 *     one (so small ones merge), and removes them from the array.
 * Returns 0, 23001 for a bad array or range, or a raised status. */
int mat__vec_darray_cut(mat_darray_struc *sa, int first, int last, mat_darray_struc *cut_p)
{
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(DARRAY_LEGAL(cut_p), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(first >= 0 && first < sa->num, MAT_VEC_STATUS_ARG);
    GEN_ASSERT(last >= 0 && last < sa->num, MAT_VEC_STATUS_ARG);
    cut_p->num = 0;
    for (int i = first; i <= last; i++)
        GEN_RAISE(mat__vec_darray_add(cut_p, &sa->s[i], DARRAY_CUT_STEP));
    GEN_RAISE(mat__vec_darray_delete(sa, first, last));
    return E_OK;
}

/* mat__vec_darray_copy
 *     A copy of the array, with storage of its own of the same room.
 * Returns 0, or 23001 for a bad array or a failed allocation. */
int mat__vec_darray_copy(const mat_darray_struc *sa, mat_darray_struc *out)
{
    GEN_ASSERT(DARRAY_LEGAL(sa), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(L_PTR(out), MAT_VEC_STATUS_ARG);
    mat_cont_struc *p = (mat_cont_struc *)GEN_MALLOC(sizeof(mat_cont_struc) * sa->n_alloc);
    GEN_ASSERT(L_PTR(p), MAT_VEC_STATUS_ARG);
    std::memcpy(p, sa->s, sizeof(mat_cont_struc) * sa->n_alloc);
    out->magic = sa->magic;
    out->num = sa->num;
    out->n_alloc = sa->n_alloc;
    out->s = p;
    return E_OK;
}

/* mat__vec_darray_free
 *     Releases the storage and zeroes the record; freeing twice fails.
 * Returns 0, or 23001. */
int mat__vec_darray_free(mat_darray_struc *sa)
{
    GEN_ASSERT(L_PTR(sa) && L_PTR(sa->s), MAT_VEC_STATUS_ARG);
    GEN_ASSERT(sa->magic == DARRAY_INIT, MAT_VEC_STATUS_ARG);
    if (sa->n_alloc > 0)
        GEN_FREE(sa->s);
    std::memset(sa, 0, sizeof(*sa));
    return E_OK;
}

/* mat__vec_loops_free
 *     Frees every loop of the set and its slots, and zeroes the set.
 * Returns 0, or 23001. */
int mat__vec_loops_free(mat_vec_loop_struc *loop)
{
    GEN_ASSERT(L_PTR(loop), MAT_VEC_STATUS_ARG);
    if (loop->n_alloc <= 0)
        return E_OK;
    GEN_ASSERT(L_PTR(loop->loops), MAT_VEC_STATUS_ARG);
    for (int i = 0; i < loop->num; i++)
        (void)mat__vec_darray_free(&loop->loops[i]);
    GEN_FREE(loop->loops);
    std::memset(loop, 0, sizeof(*loop));
    return E_OK;
}
