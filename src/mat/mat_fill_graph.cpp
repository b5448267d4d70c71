/* mat_fill_graph.cpp
 *     The partition graph of the fill: every edge of the fill edge set gives two
 *     partition points; the points are sorted and grouped by location, and each
 *     face of the graph is walked into a simple polygon that is classified and
 *     filled. */
#include "mat.h"

#include <cmath>
#include <cstring>

/* The fill's own point and edge arrays, apart from the contour engine's. */
static crit_point *fill_cp = NULL;
static int fill_cp_num = 0, fill_cp_alloc = 0;
static crit_edge *fill_ce = NULL;
static int fill_ce_num = 0, fill_ce_alloc = 0;
static cp_control_struc fill_cpc = {&fill_cp_num, &fill_cp_alloc, &fill_cp};
static ce_control_struc fill_cec = {&fill_ce_num, &fill_ce_alloc, &fill_ce};

/* mat__fill_cp_control
 *     The control record of the fill's partition points. */
cp_control_struc *mat__fill_cp_control(void)
{
    return &fill_cpc;
}

/* mat__fill_ce_control
 *     The control record of the fill's partition edges. */
ce_control_struc *mat__fill_ce_control(void)
{
    return &fill_cec;
}
