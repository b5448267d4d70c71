/* mat_decompose.h
 *     Decomposition of a contour of islands and holes into stand-alone
 *     polygons without holes (area header of mat.h). Pieces meet along
 *     horizontal cut lines (turned by one of the trial angles when the straight
 *     try fails), or overlap by a chosen distance; thin seam lines may cover the
 *     cuts. The result list is the caller's: it must be empty on entry and its
 *     entries are checked islands (or the outlines of seam lines), freed with
 *     mat__poly_list_free and its free flag. Statuses 920001 (failed check or
 *     stage), 920002 (failed allocation), 920003 (cancel). */
#ifndef JOX_MAT_DECOMPOSE_H
#define JOX_MAT_DECOMPOSE_H

#define DEC_STATUS_ARG 920001
#define DEC_STATUS_ALLOC 920002
#define DEC_STATUS_CANCEL 920003

struct dec_setup {
    int32_t use_index;    /* grid index of the cut graph's edges */
    int32_t ref_size;     /* carried */
    int32_t min_size;     /* with min_size_div the small-polygon size */
    int32_t min_size_div;
    int32_t max_recs;     /* carried */
    int32_t min_height;   /* carried */
    int32_t recont_res;   /* carried */
    int32_t margin;       /* carried */
    int32_t small_size;   /* carried */
    int32_t cont_tol;     /* contourization tolerance of the overlap stage */
    int32_t seam_width;   /* width of the seam lines along cuts, 0 none */
};

/* Events offered to the test hook: a trial of one island at an angle (value
 * the angle in degrees; a non-zero answer fails the trial with it) and the
 * subdivision of an island (value its record count; the answer is ignored). */
#define DEC_EVENT_TRIAL 1
#define DEC_EVENT_SUBDIVIDE 2
typedef int (*mat_decompose_hook_rtn)(int event, int value, const mat_cont_struc *island);
mat_decompose_hook_rtn mat__decompose_hook_set(mat_decompose_hook_rtn hook);

int mat__decompose_cont(const mat_cont_struc *cont, int unused1, int unused2, poly_list *list);
int mat__decompose_holes(const mat_cont_struc *cont, int seam_width, int cont_tol, poly_list *list);
int mat__decompose_overlap(const mat_cont_struc *cont, int overlap, int unused, unsigned char holes_only,
                           int cont_tol, poly_list *list);
int mat__decompose_max_edges(const mat_cont_struc *cont, int max_edges, int method, poly_list *list);
int mat__decompose_dcont(const mat_cont_struc *cont, int max_edges, poly_list *list);

int mat__decompose_setup_init(dec_setup *setup);
int mat__decompose_run(const mat_cont_struc *cont, int overlap, int unused1, int unused2, int max_edges,
                       unsigned char holes_only, int method, int unused3, const dec_setup *setup, poly_list *list);
int mat__decompose_break_islands(mat_cont_struc *cont, int h, int max_edges, unsigned char holes_only, int method,
                                 int unused, const dec_setup *setup, poly_list *list);
int mat__decompose_island(mat_cont_struc *island, int h, int max_edges, unsigned char holes_only, int method,
                          int unused, const dec_setup *setup, poly_list *list);
int mat__decompose_subdivide(mat_cont_struc *island, int h, int max_edges, unsigned char holes_only, int method,
                             int unused, const dec_setup *setup, poly_list *list);
int mat__decompose_main(mat_cont_struc *island, int max_edges, unsigned char holes_only, int method, int unused,
                        const dec_setup *setup, poly_list *list);
int mat__decompose_by_dcont(mat_cont_struc *island, int max_edges, poly_list *list);
int mat__decompose_cut(mat_cont_struc *island, int max_edges, unsigned char holes_only, int method, int unused,
                       const dec_setup *setup, poly_list *list);

int mat__decompose_clean_list(poly_list *list, int h, int max_edges, unsigned char holes_only, int method,
                              int unused, const dec_setup *setup);
int mat__decompose_overlap_polys(mat_cont_struc *cont, int overlap, const dec_setup *setup, poly_list *list);
int mat__decompose_largest_island(mat_cont_struc *cont, const mat_cont_poly_ref *entries, int num,
                                  int *rec_ind_p);

#endif
