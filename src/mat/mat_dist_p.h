/* mat_dist_p.h
 *     Small result setters shared by the distance routines of lines, arcs and boxes. */
#ifndef JOX_MAT_DIST_P_H
#define JOX_MAT_DIST_P_H

#include "mat.h"

static inline mat_ip_struc &shared_ip()
{
    return mat__dist_state()->ip;
}

static inline void set_crossing(mat_dist_struc *md)
{
    const mat_ip_struc &ip = shared_ip();
    md->p1 = ip.pt[0];
    md->p2 = ip.pt[0];
    md->dist = 0;
    md->intersect = 1;
}

static inline void set_touch(mat_dist_struc *md, const mat_point_struc &p)
{
    md->p1 = p;
    md->p2 = p;
    md->dist = 0;
    md->intersect = 1;
    md->inclusion = MAT_DIST_INC_NONE;
}

static inline void clear_flags(mat_dist_struc *md)
{
    md->intersect = 0;
    md->inclusion = MAT_DIST_INC_NONE;
}

#endif
