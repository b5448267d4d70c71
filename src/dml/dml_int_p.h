/* dml_int_p.h
 *     What the join solver's files share: one crossing of the geometry core
 *     run into a scratch point set. */
#ifndef DML_INT_P_H
#define DML_INT_P_H

#include "dml.h"

#include <algorithm>
#include <cstring>

/* Runs cross on a point set of the given room: *num_p points found, the
 * first two of them copied to pts when given; the crossing's status. */
template <class Cross> int dml_int_cross(Cross cross, int room, int *num_p, mat_point_struc *pts = nullptr)
{
    mat_ip_struc ip;
    std::memset(&ip, 0, sizeof(ip));
    GEN_RAISE(mat__int_init(&ip, room));
    int status = cross(&ip);
    *num_p = ip.num;
    for (int i = 0; pts && i < std::min(ip.num, 2); i++)
        pts[i] = ip.pt[i];
    mat__int_free(&ip);
    return status;
}

#endif
