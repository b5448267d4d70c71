/* mat_int_points.cpp
 *     Intersection-point sets: creation, growth, release and the removal of
 *     repeated points. Every pair operation of the intersection module delivers
 *     its points through mat__int_add_point. */
#include "mat.h"

#define IP_GROW 200

/* mat__int_init
 *     Makes ip an empty set with room for n points.
 * Returns 0, or 16001 for a bad pointer or a failed allocation. */
int mat__int_init(mat_ip_struc *ip, int n)
{
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    ip->pt = (mat_point_struc *)GEN_MALLOC(sizeof(mat_point_struc) * (n > 0 ? n : 0));
    GEN_ASSERT(ip->pt != NULL, MAT_INT_STATUS_ARG);
    ip->dpt = (mat_dpoint_struc *)GEN_MALLOC(sizeof(mat_dpoint_struc) * (n > 0 ? n : 0));
    if (ip->dpt == NULL) {
        GEN_FREE(ip->pt);
        ip->pt = NULL;
        GEN_ASSERT(ip->dpt != NULL, MAT_INT_STATUS_ARG);
    }
    ip->num_alloc = n;
    ip->magic = IP_MAGIC;
    ip->num = 0;
    return E_OK;
}

/* mat__int_free
 *     Releases the arrays of a set; the set must be initialised again before use.
 * Returns 0, or 16001 for a bad or uninitialised set. */
int mat__int_free(mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    if (ip->num_alloc > 0) {
        GEN_ASSERT(L_PTR(ip->pt), MAT_INT_STATUS_ARG);
        GEN_FREE(ip->pt);
        GEN_FREE(ip->dpt);
        ip->pt = NULL;
        ip->dpt = NULL;
    }
    ip->num_alloc = 0;
    ip->num = 0;
    return E_OK;
}

/* mat__int_add_point
 *     Appends one point, integer and double, growing the set by 200 when full.
 * Returns 0, 16001 for an uninitialised set, or 16004 when growth fails. */
int mat__int_add_point(mat_ip_struc *ip, int32_t x, int32_t y, double dx, double dy)
{
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    if (ip->num >= ip->num_alloc) {
        int n = ip->num_alloc + IP_GROW;
        void *_new_buf = GEN_REALLOC(ip->pt, sizeof(mat_point_struc) * n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_INT_STATUS_GROW);
        ip->pt = (mat_point_struc *)_new_buf;
        _new_buf = GEN_REALLOC(ip->dpt, sizeof(mat_dpoint_struc) * n);
        GEN_ASSERT(L_PTR(_new_buf), MAT_INT_STATUS_GROW);
        ip->dpt = (mat_dpoint_struc *)_new_buf;
        ip->num_alloc = n;
    }
    ip->pt[ip->num].x = x;
    ip->pt[ip->num].y = y;
    ip->dpt[ip->num].x = dx;
    ip->dpt[ip->num].y = dy;
    ip->num++;
    return E_OK;
}

/* mat__int_remove_point
 *     Removes point k of the set, the following points moving down by one. */
void mat__int_remove_point(mat_ip_struc *ip, int k)
{
    if (k < 0 || k >= ip->num)
        return;
    for (int i = k + 1; i < ip->num; i++) {
        ip->pt[i - 1] = ip->pt[i];
        ip->dpt[i - 1] = ip->dpt[i];
    }
    ip->num--;
}

/* mat__int_remove_dup
 *     Removes every point whose integer point repeats an earlier one, keeping the
 *     first occurrence and the order of the rest.
 * Returns 0, or 16001 for a bad or uninitialised set. */
int mat__int_remove_dup(mat_ip_struc *ip)
{
    GEN_ASSERT(L_PTR(ip), MAT_INT_STATUS_ARG);
    GEN_ASSERT(ip->magic == IP_MAGIC, MAT_INT_STATUS_ARG);
    for (int i = 0; i < ip->num; i++) {
        int k = i + 1;
        while (k < ip->num) {
            if (PT_EQ_INT(ip->pt[k], ip->pt[i]))
                mat__int_remove_point(ip, k);
            else
                k++;
        }
    }
    return E_OK;
}
