/* mat_pat_second.cpp
 *     The growable shape arrays of the pattern fill. A contour shape in an
 *     array owns its contour, which the array's release frees. */
#include "mat.h"

#include <cstring>

#define P_ARG 25002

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
