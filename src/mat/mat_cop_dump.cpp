/* mat_cop_dump.cpp
 *     Debug output of contourization: the input of a failing run written as a
 *     text dump (one item a line, whole board units) into a new private file of
 *     the temporary directory, and the print of the points and edges a failed
 *     attempt kept. */
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "mat.h"

namespace
{

std::string g_last_dump; /* name of the last dump written */

const double INCH = 1. / 10160000.;

/* A coordinate in inches as "%s" gives it, whatever the locale. */
std::string in(int v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v * INCH, std::chars_format::fixed, 6);
    std::string t(buf, r.ptr);
    if (t.size() < 10)
        t.insert(0, 10 - t.size(), ' ');
    return t;
}

/* The shape line of a dump (nothing for a contour, written as a block). */
void dump_shape(const mat_shape_struc *s, FILE *fp)
{
    switch (s->type) {
    case MAT_SHAPE_POINT:
        std::fprintf(fp, "Point - N/I\n");
        break;
    case MAT_SHAPE_SEG:
        std::fprintf(fp, "Seg - N/I\n");
        break;
    case MAT_SHAPE_CURVE:
        std::fprintf(fp, "Curve - N/I\n");
        break;
    case MAT_SHAPE_LINE: {
        const mat_line_struc &l = s->s.line;
        std::fprintf(fp, "l %d %d %d %d %d %s\n", l.seg.ps.x, l.seg.ps.y, l.seg.pe.x, l.seg.pe.y, l.w >> 1,
                     (l.w & 1) ? "S" : " ");
        break;
    }
    case MAT_SHAPE_CIRCLE:
        std::fprintf(fp, "c %d %d %d\n", s->s.circle.pc.x, s->s.circle.pc.y, s->s.circle.r);
        break;
    case MAT_SHAPE_SQUARE: {
        const mat_square_struc &q = s->s.square;
        std::fprintf(fp, "r %d %d %d %d\n", q.pc.x - q.r, q.pc.y - q.r, q.pc.x + q.r, q.pc.y + q.r);
        break;
    }
    case MAT_SHAPE_RECT: {
        const mat_rect_struc &r = s->s.rect;
        std::fprintf(fp, "r %d %d %d %d\n", r.pll.x, r.pll.y, r.pll.x + r.w, r.pll.y + r.h);
        break;
    }
    case MAT_SHAPE_ARC: {
        const mat_arc_struc &a = s->s.arc;
        std::fprintf(fp, "a %d %d %d %d %d %d %d %s\n", a.curve.ps.x, a.curve.ps.y, a.curve.pe.x, a.curve.pe.y,
                     a.curve.pc.x, a.curve.pc.y, a.w >> 1, MAT_CURVE_IS_CW(a.curve) ? "c" : "n");
        break;
    }
    case MAT_SHAPE_POLY: {
        const mat_vpoly_struc &v = s->s.poly;
        std::fprintf(fp, "C\n");
        if (v.num_p > 0 && L_PTR(v.p)) {
            std::fprintf(fp, "i %d %d %d\n", v.num_p, v.p[0].x, v.p[0].y);
            for (int i = 1; i <= v.num_p; i++)
                std::fprintf(fp, "e %d %d\n", v.p[i % v.num_p].x, v.p[i % v.num_p].y);
        }
        std::fprintf(fp, "E\n");
        break;
    }
    case MAT_SHAPE_CONT:
        mat__cop_dump_cont(s->s.cont, fp);
        break;
    default:
        break;
    }
}

} // namespace

/* mat__cop_dump_cont
 *     Writes one contour or stand-alone polygon as a dump block ("C" ... "E").
 * Returns 0, or 21001 (nothing written) for a bad file or contour. */
int mat__cop_dump_cont(const mat_cont_struc *contour, FILE *fp)
{
    GEN_ASSERT(fp != NULL && L_PTR(contour) && C_LEGAL_CP(contour), MAT_COP_STATUS_ARG);
    int nrec;
    if (C_LEGAL_CONT(contour))
        nrec = C_HDR_NREC(contour);
    else
        nrec = C_POLY_NEDGE(contour) + MAT_CONT_POLY_HDR_NUM;
    std::fprintf(fp, "C\n");
    for (int i = 0; i < nrec; i++) {
        const mat_cont_struc *r = &contour[i];
        switch (C_TYPE(r)) {
        case MAT_CONT_TYPE_POLY: {
            int x = 0, y = 0;
            if (C_POLY_NEDGE(r) > 0) {
                const mat_cont_struc *e = &r[MAT_CONT_POLY_HDR_NUM];
                x = C_TYPE(e) == MAT_CONT_TYPE_CURVE ? e->e.curve.ps.x : e->e.seg.ps.x;
                y = C_TYPE(e) == MAT_CONT_TYPE_CURVE ? e->e.curve.ps.y : e->e.seg.ps.y;
            }
            std::fprintf(fp, "%c %d %d %d\n", C_POLY_ISLAND(r) ? 'i' : 'h', C_POLY_NEDGE(r), x, y);
            break;
        }
        case MAT_CONT_TYPE_SEG:
            std::fprintf(fp, "e %d %d\n", r->e.seg.pe.x, r->e.seg.pe.y);
            break;
        case MAT_CONT_TYPE_CURVE:
            std::fprintf(fp, "c %d %d %d %d %c\n", r->e.curve.pe.x, r->e.curve.pe.y, r->e.curve.pc.x, r->e.curve.pc.y,
                         MAT_CURVE_IS_CW(r->e.curve) ? 'c' : 'n');
            break;
        default:
            break;
        }
    }
    std::fprintf(fp, "E\n");
    return E_OK;
}

/* mat__cop_dump_write
 *     Writes the dump of a cont_op array to an open file. Returns 0 or 21001. */
int mat__cop_dump_write(const cont_op *ops, int count, FILE *fp)
{
    GEN_ASSERT(fp != NULL && (count <= 0 || L_PTR(ops)), MAT_COP_STATUS_ARG);
    int b = 1, a = -1, n = 0;
    std::fprintf(fp, "n0\n");
    for (int i = 0; i < count; i++) {
        int op = ops[i].op;
        if (op == CONT_OP_UNION) {
            std::fprintf(fp, "P\n");
        } else if (op == CONT_OP_INTERSECT) {
            std::fprintf(fp, "n%d\n", b);
            b++;
            a++;
            n++;
        } else if (op == CONT_OP_DIFF) {
            std::fprintf(fp, "N\n");
        }
        dump_shape(&ops[i].shape, fp);
        if (op == CONT_OP_INTERSECT) {
            std::fprintf(fp, "n%d\n", b);
            std::fprintf(fp, "& %d %d\n", a, n);
            b++;
            a++;
            n++;
        }
    }
    return E_OK;
}

/* mat__cop_dump
 *     Writes the input of a contourization to a new private file of the
 *     temporary directory and logs its name; a file that cannot be made is
 *     reported and nothing else happens. */
void mat__cop_dump(const cont_op *ops, int count)
{
    const char *tmp = gen__kavro_get_tmp();
    std::string name = std::string(tmp != NULL && *tmp ? tmp : "/tmp") + "/mat_cop.XXXXXX";
    int fd = mkstemp(&name[0]);
    FILE *fp = fd >= 0 ? fdopen(fd, "w") : NULL;
    if (fp == NULL) {
        if (fd >= 0)
            close(fd);
        gen__log_report("INTERNAL", "(fp != NULL) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return;
    }
    mat__cop_dump_write(ops, count, fp);
    std::fclose(fp);
    g_last_dump = name;
    gen__log_report("NONE", "Contourization input written to %s", name.c_str());
}

/* mat__cop_dump_name
 *     The name of the last dump written, empty before the first. */
const char *mat__cop_dump_name(void)
{
    return g_last_dump.c_str();
}

/* mat__cop_kept_cp_print
 *     Prints the points and edges a failed attempt kept, in inches. */
void mat__cop_kept_cp_print(const cont_op *points, int count)
{
    if (count <= 0 || !L_PTR(points))
        return;
    gen__log_print(0, "\n ******** %d critical points: ********\n", count);
    for (int i = 0; i < count; i++) {
        const mat_shape_struc &s = points[i].shape;
        gen__log_print(0, "%3d: %X\n", i, (unsigned)(uint16_t)points[i].op);
        switch (s.type) {
        case MAT_SHAPE_POINT:
            gen__log_print(0, "POINT %s - %s\n", in(s.s.point.x).c_str(), in(s.s.point.y).c_str());
            break;
        case MAT_SHAPE_SEG:
            gen__log_print(0, "SEG: PS %s - %s\n", in(s.s.seg.ps.x).c_str(), in(s.s.seg.ps.y).c_str());
            gen__log_print(0, "     PE %s - %s\n", in(s.s.seg.pe.x).c_str(), in(s.s.seg.pe.y).c_str());
            break;
        case MAT_SHAPE_CURVE:
            gen__log_print(0, "CURVE: PS %s - %s\n", in(s.s.curve.ps.x).c_str(), in(s.s.curve.ps.y).c_str());
            gen__log_print(0, "       PE %s - %s\n", in(s.s.curve.pe.x).c_str(), in(s.s.curve.pe.y).c_str());
            gen__log_print(0, "       PC %s - %s\n", in(s.s.curve.pc.x).c_str(), in(s.s.curve.pc.y).c_str());
            break;
        default:
            break;
        }
    }
}
