/* mat_cont_records.cpp
 *     The two constructors of contour records that the rest of the system calls
 *     most: an empty contour, and an exact-size copy of a contour or polygon. */
#include "mat.h"

/* mat__cont_alloc
 *     Allocates an empty contour of nalloc records (header and empty limits).
 * Stores it through *contour_p; returns 0, 19001 for a bad argument, 19002 when
 * the allocation fails. */
int mat__cont_alloc(int nalloc, mat_cont_struc **contour_p, const char *file, int line)
{
    GEN_ASSERT(L_PTR(contour_p), MAT_CONT_STATUS_ARG);
    // clang-format off
    GEN_ASSERT(nalloc >=2, MAT_CONT_STATUS_ARG);
    // clang-format on
    mat_cont_struc *contour = (mat_cont_struc *)gen__mem_malloc((int)(sizeof(mat_cont_struc) * nalloc), 1, file, line);
    GEN_ASSERT(L_PTR(contour), MAT_CONT_STATUS_ALLOC);
    std::memset(contour, 0, sizeof(mat_cont_struc) * 2);
    C_SET_TYPE(&contour[0], MAT_CONT_TYPE_HDR);
    contour[0].e.hdr.nrec = MAT_CONT_CONT_HDR_NUM;
    contour[0].e.hdr.nalloc = nalloc;
    contour[0].e.hdr.h_ind_id = NO_HOLE_IND;
    C_SET_TYPE(&contour[1], MAT_CONT_TYPE_LIM);
    contour[1].e.lim.box = MAT_LIMITS_EMPTY_INIT;
    *contour_p = contour;
    return E_OK;
}

/* mat__cont_dup
 *     Makes an exact-size copy of a contour (nrec records) or a checked polygon
 *     (nedge + 2 records); a contour copy carries no hole grid index.
 * Stores it through *dup_cont_p; returns 0, 19001 for a bad argument, 19002 when
 * the allocation fails. */
int mat__cont_dup(const mat_cont_struc *contour, mat_cont_struc **dup_cont_p, const char *file, int line)
{
    GEN_ASSERT(L_PTR(contour), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(L_PTR(dup_cont_p), MAT_CONT_STATUS_ARG);
    GEN_ASSERT(C_LEGAL_CONT(contour) || C_LEGAL_POLY(contour), MAT_CONT_STATUS_ARG);
    int nrec;
    bool is_cont = C_LEGAL_CONT(contour);
    if (is_cont) {
        GEN_RAISE(mat__cont_nrec(contour, &nrec));
    } else {
        int nedge;
        GEN_RAISE(mat__poly_nedge(contour, &nedge));
        nrec = nedge + MAT_CONT_POLY_HDR_NUM;
    }
    mat_cont_struc *dup_cont = (mat_cont_struc *)gen__mem_malloc((int)(sizeof(mat_cont_struc) * nrec), 1, file, line);
    GEN_ASSERT(L_PTR(dup_cont), MAT_CONT_STATUS_ALLOC);
    std::memcpy(dup_cont, contour, sizeof(mat_cont_struc) * nrec);
    if (is_cont) {
        dup_cont[0].e.hdr.nalloc = nrec;
        dup_cont[0].e.hdr.h_ind_id = NO_HOLE_IND;
    } else {
        dup_cont[0].e.poly.nalloc = nrec;
    }
    *dup_cont_p = dup_cont;
    return E_OK;
}
