/* mat_raster_dump.cpp
 *     The rasteriser's debug dump: one record a line for every symbol, symbol
 *     instance and shape a raster set receives, in a new private file of the
 *     temporary directory whose name is logged. */
#include "mat_raster_p.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

int g_dump_on = 0;        /* switched on by MAT_RASTER_PRINT at an open */
FILE *g_dump_fp = NULL;   /* the file of the last open, until its first line */
int g_dump_polarity = 1;  /* polarity of the last shape written */
std::string g_dump_name;

void write_polarity(int positive)
{
    if (positive != g_dump_polarity)
        std::fprintf(g_dump_fp, "%s\n", positive ? "P" : "N");
    g_dump_polarity = positive;
}

void write_shape(const mat_shape_struc *s)
{
    FILE *fp = g_dump_fp;
    switch (s->type) {
    case MAT_SHAPE_LINE: {
        const mat_line_struc &l = s->s.line;
        std::fprintf(fp, "l %d %d %d %d %d %s\n", l.seg.ps.x, l.seg.ps.y, l.seg.pe.x, l.seg.pe.y, MAT_W_R(l.w),
                     MAT_W_CAP(l.w) == MAT_CAP_SQUARE ? "S" : "r");
        break;
    }
    case MAT_SHAPE_CIRCLE:
        std::fprintf(fp, "c %d %d %d\n", s->s.circle.pc.x, s->s.circle.pc.y, s->s.circle.r);
        break;
    case MAT_SHAPE_SQUARE:
        std::fprintf(fp, "s %d %d %d\n", s->s.square.pc.x, s->s.square.pc.y, s->s.square.r);
        break;
    case MAT_SHAPE_ARC: {
        const mat_arc_struc &a = s->s.arc;
        std::fprintf(fp, "a %d %d %d %d %d %d %d %s\n", a.curve.ps.x, a.curve.ps.y, a.curve.pe.x, a.curve.pe.y,
                     a.curve.pc.x, a.curve.pc.y, MAT_W_R(a.w), MAT_CURVE_IS_CW(a.curve) ? "c" : "n");
        break;
    }
    case MAT_SHAPE_CONT:
        /* an invalid contour is reported and skipped */
        mat__cop_dump_cont(s->s.cont, fp);
        break;
    default:
        break;
    }
}

/* Rects and shapes of other types are not written, nor their polarity. */
void write_raster_shape(const mat_raster_shape_struc *sh)
{
    if (sh->kind != 1) {
        write_polarity(sh->polarity ? 1 : 0);
        std::fprintf(g_dump_fp, "S %d %d %d\n", sh->s.sym.sym, sh->s.sym.x, sh->s.sym.y);
        return;
    }
    switch (sh->s.shape.type) {
    case MAT_SHAPE_LINE:
    case MAT_SHAPE_CIRCLE:
    case MAT_SHAPE_SQUARE:
    case MAT_SHAPE_ARC:
    case MAT_SHAPE_CONT:
        write_polarity(sh->polarity ? 1 : 0);
        write_shape(&sh->s.shape);
        break;
    default:
        break;
    }
}

} // namespace

void mat__raster_dump_open(void)
{
    const char *env = std::getenv("MAT_RASTER_PRINT");
    if (env != NULL && std::strcmp(env, "1") == 0)
        g_dump_on = 1;
    if (!g_dump_on)
        return;
    mat__raster_dump_close();
    const char *tmp = gen__kavro_get_tmp();
    std::string name = std::string(tmp != NULL && *tmp ? tmp : "/tmp") + "/mat_raster.XXXXXX";
    int fd = mkstemp(&name[0]);
    g_dump_fp = fd >= 0 ? fdopen(fd, "w") : NULL;
    if (g_dump_fp == NULL) {
        if (fd >= 0)
            close(fd);
        g_dump_on = 0;
        return;
    }
    g_dump_name = name;
    gen__log_report("NONE", "Raster input written to %s", name.c_str());
    std::fprintf(g_dump_fp, "P\n");
    g_dump_polarity = 1;
}

int mat__raster_dump_active(void)
{
    return g_dump_fp != NULL;
}

void mat__raster_dump_shape(const mat_raster_shape_struc *shape_p)
{
    if (g_dump_fp != NULL)
        write_raster_shape(shape_p);
}

void mat__raster_dump_symbol(const mat_raster_sym_shapes_struc *sym_shape)
{
    if (g_dump_fp == NULL)
        return;
    std::fprintf(g_dump_fp, "I %d\n", sym_shape->sym);
    for (int i = 0; i < sym_shape->num_shapes; i++)
        write_raster_shape(&sym_shape->shapes[i]);
    std::fprintf(g_dump_fp, "Q\n");
}

void mat__raster_dump_close(void)
{
    if (g_dump_fp != NULL)
        std::fclose(g_dump_fp);
    g_dump_fp = NULL;
}

/* mat__raster_dump_name
 *     The name of the last dump file, empty before the first. */
const char *mat__raster_dump_name(void)
{
    return g_dump_name.c_str();
}

/* mat__raster_dump_reset
 *     Switches the dump off and closes a file still open. */
void mat__raster_dump_reset(void)
{
    mat__raster_dump_close();
    g_dump_on = 0;
}
