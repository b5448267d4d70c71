/* Reader of contourization dumps: the text written by mat__cop_dump back into a
 * cont_op array, for fixtures, regression inputs and the cop_run tool. Every
 * block becomes a contour owned by the array (freed with cop_dump_free). */
#ifndef JOX_TESTS_MAT_COP_DUMP_READ_H
#define JOX_TESTS_MAT_COP_DUMP_READ_H

#include "mat.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

/* Only contour entries point at allocated records; every other shape is held by value inside the
   cont_op. Clearing the vector afterwards leaves a second call nothing to free. */
inline void cop_dump_free(std::vector<cont_op> *ops)
{
    for (cont_op &o : *ops)
        if (o.shape.type == MAT_SHAPE_CONT)
            mat__cont_free(o.shape.s.cont);
    ops->clear();
}

/* One polygon of a block: its letter, its first point and its edges. */
struct cop_dump_poly {
    /* True for an 'i' line, false for an 'h' line. */
    bool island;
    /* Segment and curve records in file order; the reader starts each one where the previous one
       ended. */
    std::vector<mat_cont_struc> edges;
};

/* Lays everything out in one allocation: the contour header, then for each polygon its header
   records followed by its edges. For polygons of 4 and 3 edges, n is MAT_CONT_CONT_HDR_NUM + 2 *
   MAT_CONT_POLY_HDR_NUM + 7. */
inline mat_cont_struc *cop_dump_make_cont(const std::vector<cop_dump_poly> &polys)
{
    int n = MAT_CONT_CONT_HDR_NUM;
    for (const cop_dump_poly &p : polys)
        n += MAT_CONT_POLY_HDR_NUM + (int)p.edges.size();
    mat_cont_struc *cont = nullptr;
    /* A failed allocation gives nullptr, which the reader counts as a failed read. */
    if (mat__cont_alloc(n, &cont, __FILE__, __LINE__) != E_OK)
        return nullptr;
    int k = MAT_CONT_CONT_HDR_NUM;
    for (const cop_dump_poly &p : polys) {
        mat_cont_struc *h = &cont[k];
        /* Zeroes the polygon record and the limits record before their fields are set. */
        std::memset(h, 0, sizeof(mat_cont_struc) * 2);
        C_SET_TYPE(&h[0], MAT_CONT_TYPE_POLY);
        h[0].e.poly.nedge = (int)p.edges.size();
        h[0].e.poly.ntop = -1;
        h[0].e.poly.ytop = -MAXINT;
        h[0].e.poly.next_isl = MAT_CONT_POLY_NULL;
        h[0].e.poly.flags = MAT_POLY_CHECKED | (p.island ? MAT_POLY_ISLAND : 0u);
        C_SET_TYPE(&h[1], MAT_CONT_TYPE_LIM);
        /* The box starts empty and mat__cont_recalc_limits fills it from the edges below. */
        h[1].e.lim.box = MAT_LIMITS_EMPTY_INIT;
        for (size_t i = 0; i < p.edges.size(); i++)
            cont[k + MAT_CONT_POLY_HDR_NUM + (int)i] = p.edges[i];
        k += MAT_CONT_POLY_HDR_NUM + (int)p.edges.size();
    }
    /* k has stepped over every record written, so it equals n. */
    C_HDR_NREC(cont) = k;
    /* If the limits cannot be worked out, the array is freed here, so the caller gets nothing it
       must free. */
    if (mat__cont_recalc_limits(cont, NULL, 0) != E_OK) {
        mat__cont_free(cont);
        return nullptr;
    }
    return cont;
}

/* Reads a dump; false (and nothing kept) on a line it does not know. */
inline bool cop_dump_read(const std::string &path, std::vector<cont_op> *ops)
{
    std::ifstream in(path);
    if (!in)
        return false;
    /* The whole file is read first because an 'n' line takes its meaning from the line after it. */
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ops->clear();
    /* The operation for the next shape, set by P, N or an 'n' line. It is reset once a shape takes
       it, so a shape with no such line before it gets 0. */
    int16_t pending = 0;
    bool ok = true;
    for (size_t i = 0; i < lines.size() && ok; i++) {
        const std::string &l = lines[i];
        /* Only a first-line "n0" is skipped; anywhere else it would reach the 'n' branch below. */
        if (i == 0 && l == "n0")
            continue;
        if (l == "P") {
            pending = CONT_OP_UNION;
            continue;
        }
        if (l == "N") {
            pending = CONT_OP_DIFF;
            continue;
        }
        if (!l.empty() && l[0] == '&')
            continue;
        if (l.size() > 1 && l[0] == 'n') { /* before an intersected shape, or closing it */
            /* An 'n' line followed by a shape line such as "C" marks that shape as intersected.
               Followed by an '&' line, an empty line or the end of the file, it only closes and
               changes nothing. */
            if (i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1][0] != '&')
                pending = CONT_OP_INTERSECT;
            continue;
        }
        cont_op o = {};
        o.op = pending;
        pending = 0;
        mat_shape_struc &s = o.shape;
        int v[8];
        char c = 0;
        if (l == "Point - N/I") {
            s.type = MAT_SHAPE_POINT;
        } else if (l == "Seg - N/I") {
            s.type = MAT_SHAPE_SEG;
        } else if (l == "Curve - N/I") {
            s.type = MAT_SHAPE_CURVE;
        } else if (std::sscanf(l.c_str(), "l %d %d %d %d %d %c", &v[0], &v[1], &v[2], &v[3], &v[4], &c) >= 5) {
            s.type = MAT_SHAPE_LINE;
            s.s.line.seg = {{v[0], v[1]}, {v[2], v[3]}};
            s.s.line.w = MAT_W_MAKE(v[4], c == 'S' ? MAT_CAP_SQUARE : MAT_CAP_ROUND);
        } else if (std::sscanf(l.c_str(), "c %d %d %d", &v[0], &v[1], &v[2]) == 3) {
            s.type = MAT_SHAPE_CIRCLE;
            s.s.circle = {{v[0], v[1]}, v[2]};
        } else if (std::sscanf(l.c_str(), "r %d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4) {
            s.type = MAT_SHAPE_RECT;
            /* The file holds two corners, and the rect keeps the first with its width and height:
               "r 1 2 31 42" becomes (1, 2), 30, 40. */
            s.s.rect = {{v[0], v[1]}, v[2] - v[0], v[3] - v[1]};
        } else if (std::sscanf(l.c_str(), "a %d %d %d %d %d %d %d %c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                               &c) == 8) {
            s.type = MAT_SHAPE_ARC;
            /* 'c' marks a clockwise arc and any other letter a counter-clockwise one; arcs always
               get a round cap. */
            s.s.arc.curve = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, c == 'c' ? MAT_CURVE_CW : 0u};
            s.s.arc.w = MAT_W_MAKE(v[6], MAT_CAP_ROUND);
        } else if (l == "C") {
            std::vector<cop_dump_poly> polys;
            mat_point_struc at = {0, 0};
            /* Consumes the block up to "E", and the outer loop's own step then skips the "E". A
               file that ends before "E" still builds the contour from what was read. */
            for (i++; i < lines.size() && lines[i] != "E" && ok; i++) {
                const std::string &r = lines[i];
                char letter = 0;
                if (std::sscanf(r.c_str(), "%c %d %d %d", &letter, &v[0], &v[1], &v[2]) == 4 &&
                    (letter == 'i' || letter == 'h')) {
                    polys.push_back({letter == 'i', {}});
                    at = {v[1], v[2]};
                } else if (std::sscanf(r.c_str(), "e %d %d", &v[0], &v[1]) == 2 && !polys.empty()) {
                    mat_cont_struc e = {};
                    C_SET_TYPE(&e, MAT_CONT_TYPE_SEG);
                    e.e.seg.ps = at;
                    e.e.seg.pe = {v[0], v[1]};
                    polys.back().edges.push_back(e);
                    at = e.e.seg.pe;
                } else if (std::sscanf(r.c_str(), "c %d %d %d %d %c", &v[0], &v[1], &v[2], &v[3], &c) == 5 &&
                           !polys.empty()) {
                    mat_cont_struc e = {};
                    C_SET_TYPE(&e, MAT_CONT_TYPE_CURVE);
                    /* The curve ends at the first pair, turns about the second, and is clockwise
                       only for 'c'. */
                    e.e.curve = {at, {v[0], v[1]}, {v[2], v[3]}, c == 'c' ? MAT_CURVE_CW : 0u};
                    polys.back().edges.push_back(e);
                    at = e.e.curve.pe;
                } else {
                    ok = false;
                }
            }
            s.type = MAT_SHAPE_CONT;
            /* After a bad line no contour is built and the shape is dropped. */
            s.s.cont = ok ? cop_dump_make_cont(polys) : nullptr;
            ok = ok && s.s.cont != nullptr;
        } else {
            /* Any other line, including an empty one, makes the whole read fail. */
            ok = false;
        }
        if (ok)
            ops->push_back(o);
    }
    /* Contours kept from earlier blocks are freed, so a failed read leaves ops empty. */
    if (!ok)
        cop_dump_free(ops);
    return ok;
}

#endif
