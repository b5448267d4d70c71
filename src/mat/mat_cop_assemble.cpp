/* mat_cop_assemble.cpp
 *     Contours from ready edges: the exact engine's back stages run on edges
 *     the caller already holds. Every record becomes a local edge of the merged
 *     contour, each edge two critical points and a critical edge, the result
 *     stage traces the polygons, and nesting decides which are holes. */
#include "mat.h"

/* mat__cop_edges_to_cont
 *     See mat_cop.h. */
int mat__cop_edges_to_cont(const mat_cont_struc *edges, int count, mat_cont_struc **cres_p)
{
    GEN_ASSERT(L_PTR(edges) && L_PTR(cres_p), MAT_COP_STATUS_ARG);
    *cres_p = NULL;
    for (int i = 0; i < count; i++) {
        const mat_cont_struc *edge = &edges[i];
        GEN_ASSERT(((C_TYPE(edge) == MAT_CONT_TYPE_SEG) || (C_TYPE(edge) == MAT_CONT_TYPE_CURVE)), MAT_CONT_STATUS_ARG);
    }
    GEN_RAISE(mat__cop_engine_init());
    g_cont *g_c1 = mat__cop_engine_cont(0), *g_c2 = mat__cop_engine_cont(1);
    GEN_RAISE(mat__cop_cont_clear(g_c1));
    GEN_RAISE(mat__cop_cont_clear(g_c2));
    const cop_setup *setup = mat__cop_setup_default();
    GEN_RAISE(mat__cop_index_setup(g_c1, setup));
    for (int i = 0; i < count; i++)
        GEN_RAISE(mat__cop_rec_to_edge(&edges[i], g_c1, 0, BV_OUTSIDE));
    GEN_RAISE(mat__cop_cp_reset());
    for (int n = g_c1->first; n >= 0; n = mat__cop_edge(n)->next)
        GEN_RAISE(mat__cop_cp_add_edge(mat__cop_edge(n), n, mat__cop_cp_control(), mat__cop_ce_control()));
    mat__cop_keep_cp_set(0);
    mat_cont_struc *res = NULL;
    GEN_RAISE(mat__cop_result(&res, setup));
    int st = mat__cont_renest(&res);
    if (st != E_OK) {
        mat__cont_free(res);
        GEN_RAISE(st);
    }
    *cres_p = res;
    return E_OK;
}
