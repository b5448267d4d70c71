/* mat_fill_scan.cpp
 *     The surface fill's shared working state and the scan-line partition: the
 *     island's boundary goes into the fill edge set, horizontal scan segments
 *     run from every vertex to the nearest boundary on each side, the seams
 *     between the pieces are stroked, and the pieces are walked as the faces of
 *     the partition graph and filled by their class. */
#include "mat.h"

#include <cmath>
#include <cstring>

/* ---- Shared state ---- */

g_cont mat_fill_edges = {-1, -1, 0, -1, -1, 0, MAXINT, MAXINT, -MAXINT, -MAXINT};
gen_ind_list_struc mat_fill_ind_list = {};
gen_ind_list_struc mat_fill_ind_list2 = {};
mat_ip_struc mat_fill_ip = {};
int mat_fill_lines_index_id = -1;
int mat_fill_arcs_index_id = -1;
int mat_fill_verbose = 0;

static int fill_initialised = 0;

/* mat__fill_init_once
 *     Creates the intersection set (2 points) and the two index lists (1000,
 *     step 1000), empties the edge set and reads the verbose switch; runs once.
 * Returns 0 or a traced status. */
int mat__fill_init_once(void)
{
    if (fill_initialised)
        return E_OK;
    GEN_RAISE(mat__int_init(&mat_fill_ip, 2));
    GEN_RAISE(gen__sort_ind_list_init(&mat_fill_ind_list, 1000, 1000));
    GEN_RAISE(gen__sort_ind_list_init(&mat_fill_ind_list2, 1000, 1000));
    mat__cop_cont_init(&mat_fill_edges);
    mat_fill_lines_index_id = mat_fill_arcs_index_id = -1;
    mat_fill_verbose = gen__unix_getenv("MAT_FILL_PRINT") != NULL;
    fill_initialised = 1;
    return E_OK;
}

/* ---- Scan points and crossings ---- */

#define SCAN_POINTS_STEP 3000
#define CROSS_STEP 100

static mat_dpoint_struc *scan_points = NULL;
static int num_scan_points = 0, alloc_scan_points = 0;
static fill_cross_struc *cross_points = NULL;
static int num_cross_points = 0, alloc_cross_points = 0;

/* mat__fill_reset_counts
 *     Sets the partition's counters to 0; the arrays keep their room. Returns 0. */
int mat__fill_reset_counts(void)
{
    num_scan_points = 0;
    num_cross_points = 0;
    *mat__fill_cp_control()->num = 0;
    *mat__fill_ce_control()->num = 0;
    return E_OK;
}

/* mat__fill_scan_points
 *     The scan point list and its count. */
const mat_dpoint_struc *mat__fill_scan_points(int *num_p)
{
    if (L_PTR(num_p))
        *num_p = num_scan_points;
    return alloc_scan_points > 0 ? scan_points : NULL;
}

/* mat__fill_ray_points
 *     The crossings of the last rays and their count. */
const fill_cross_struc *mat__fill_ray_points(int *num_p)
{
    if (L_PTR(num_p))
        *num_p = num_cross_points;
    return alloc_cross_points > 0 ? cross_points : NULL;
}
