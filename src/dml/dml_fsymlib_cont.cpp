/* Builders of the plain standard families (rectangles, oval, polygons, butterflies,
 * ellipse, moire, hole): each draws its family centred on the origin, either as the
 * features of a symbol layer or as one outline contour of islands and holes. */
#include "dml.h"

int dml__fsymlib_build_rect(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_rect_r(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_rect_c(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_oval(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_diamond(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_octagon(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_hexagon_l(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_hexagon_s(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_bfr(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_bfs(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_triangle(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_oval_h(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_ellipse(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_morie(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_build_hole(int lyr, const sym_struc *struc, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)struc;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_rect_do(int lyr, int32_t w, int32_t h, int mode, mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)w;
    (void)h;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_rect_r_do(int lyr, int32_t w, int32_t h, int32_t r, const int32_t *corners, int mode,
                           mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)w;
    (void)h;
    (void)r;
    (void)corners;
    (void)mode;
    (void)cont_p;
    return 42003;
}

int dml__fsymlib_rect_c_do(int lyr, int32_t w, int32_t h, int32_t c, const int32_t *corners, int mode,
                           mat_cont_struc **cont_p)
{
    (void)lyr;
    (void)w;
    (void)h;
    (void)c;
    (void)corners;
    (void)mode;
    (void)cont_p;
    return 42003;
}
