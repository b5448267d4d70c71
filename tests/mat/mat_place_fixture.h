/* Builders and helpers of the panel placement tests: outlines, a placement
 * call that owns its result, and the expansion of a result into outlines. */
#ifndef JOX_TESTS_MAT_PLACE_FIXTURE_H
#define JOX_TESTS_MAT_PLACE_FIXTURE_H

#include "mat.h"

#include <cmath>
#include <ostream>
#include <vector>

using pts = std::vector<mat_point_struc>;

inline pts fx_box(int x, int y, int w, int h)
{
    return {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
}

/* A box of size s at (x, y) without the quarter at one corner: 300 upper
 * right, 310 lower right, 320 lower left, 400 upper left. */
inline pts fx_l(int kind, int x, int y, int s)
{
    const int h = s / 2;
    switch (kind) {
    case 300:
        return {{x, y}, {x + s, y}, {x + s, y + h}, {x + h, y + h}, {x + h, y + s}, {x, y + s}};
    case 310:
        return {{x, y}, {x + h, y}, {x + h, y + h}, {x + s, y + h}, {x + s, y + s}, {x, y + s}};
    case 320:
        return {{x + h, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y + h}, {x + h, y + h}};
    default:
        return {{x, y}, {x + s, y}, {x + s, y + s}, {x + h, y + s}, {x + h, y + h}, {x, y + h}};
    }
}

inline pts fx_ngon(int n, int cx, int cy, int r)
{
    pts p;
    for (int i = 0; i < n; i++) {
        const double a = 2.0 * M_PI * i / n;
        p.push_back({cx + (int)std::lround(r * std::cos(a)), cy + (int)std::lround(r * std::sin(a))});
    }
    return p;
}

/* The result of one placement; released with the record. */
struct placed {
    int status = -1;
    mat_place_pack_struc *pack = nullptr;
    int num_pack = 0;
    mat_place_sr_struc *sr = nullptr;
    int num_sr = 0;
    double util = -1.0;

    placed() = default;
    placed(const placed &) = delete;
    placed &operator=(const placed &) = delete;
    ~placed() { release(); }
    void release()
    {
        if (pack) {
            mat__place_pack_free(pack, num_pack);
            GEN_FREE(pack);
        }
        if (sr)
            GEN_FREE(sr);
        pack = nullptr;
        sr = nullptr;
        num_pack = num_sr = 0;
    }
    std::vector<mat_place_sr_struc> records() const { return std::vector<mat_place_sr_struc>(sr, sr + num_sr); }
    /* every instance as a transform, in record order */
    std::vector<mat_trans_struc> transforms() const
    {
        std::vector<mat_trans_struc> all;
        const mat_point_struc origin = {0, 0};
        for (int i = 0; i < num_sr; i++) {
            mat_trans_struc *tr = nullptr;
            int ntr = 0;
            if (mat__place_sr_trans(1, &sr[i], pack, num_pack, &origin, 0, &tr, &ntr) != E_OK)
                return {};
            all.insert(all.end(), tr, tr + ntr);
            if (tr)
                GEN_FREE(tr);
        }
        return all;
    }
    int count() const
    {
        int n = 0;
        return mat__place_sr_count(sr, num_sr, pack, num_pack, &n) == E_OK ? n : -1;
    }
};

struct place_in {
    int w, h;                 /* the border, at (bx, by) */
    int pdx = 0, pdy = 0;     /* spacings */
    int border_dist = 0;
    bool center = true;
    int angle = -1;
    int allow_0 = 1, allow_90 = 1;
    int bx = 0, by = 0;
};

inline void place(const pts &outline, const place_in &in, placed &out)
{
    out.release();
    mat_place_poly_struc poly = {const_cast<mat_point_struc *>(outline.data()), (int)outline.size()};
    mat_place_border_struc border = {{{in.bx, in.by}, in.w, in.h}, nullptr, 0};
    mat_place_cont_struc cont = {(unsigned char)in.center, in.pdx, in.pdy, 0, in.border_dist, in.angle,
                                 in.allow_0, in.allow_90};
    out.status = mat__place_panel(&poly, &border, &cont, &out.pack, &out.num_pack, &out.sr, &out.num_sr, &out.util);
}

inline pts moved(const pts &outline, const mat_trans_struc &tr)
{
    pts p = outline;
    for (mat_point_struc &q : p)
        mat__trans_xy(&q.x, &q.y, &tr);
    return p;
}

inline bool operator==(const mat_place_sr_struc &a, const mat_place_sr_struc &b)
{
    return a.sr_num == b.sr_num && a.x == b.x && a.y == b.y && a.nx == b.nx && a.ny == b.ny && a.dx == b.dx &&
           a.dy == b.dy && a.rotation == b.rotation;
}

inline std::ostream &operator<<(std::ostream &os, const mat_place_sr_struc &s)
{
    return os << "(" << s.sr_num << ", " << s.x << ", " << s.y << ", " << s.nx << ", " << s.ny << ", " << s.dx
              << ", " << s.dy << ", " << s.rotation << ")";
}

/* The packers read the centre flag of the last placement: a small placement sets it. */
inline void set_center(bool on)
{
    const pts sq = fx_box(0, 0, 10, 10);
    placed p;
    place(sq, {100, 100, 0, 0, 0, on}, p);
}

#endif
