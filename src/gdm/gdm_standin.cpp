/* gdm_standin.cpp
 *     Stand-ins for the popups until they are built: start-up services, and the
 *     entity attributes popup, which keeps its two routines and records its
 *     calls for tests. */
#include "gdm.h"

#include "gui.h"

#include <cstdio>
#include <string>

int gdm__fsym_init(void *rtn)
{
    (void)rtn;
    return E_OK;
}

namespace {
std::string trail;
gdm_etr_exec_rtn etr_exec = nullptr;
gdm_etr_close_rtn etr_close = nullptr;

void note(const char *what, int id)
{
    char buf[80];
    std::snprintf(buf, sizeof(buf), "%s %d;", what, id);
    trail += buf;
}
} // namespace

const char *gdm__standin_trail(void)
{
    return trail.c_str();
}

void gdm__standin_trail_clear(void)
{
    trail.clear();
}

int gdm__etr_init(gdm_etr_exec_rtn etr_exec_p, gdm_etr_close_rtn etr_exec_close_p)
{
    GEN_ASSERT(L_PTR(etr_exec_p), GDM_ETR_STATUS_ARG);
    GEN_ASSERT(L_PTR(etr_exec_close_p), GDM_ETR_STATUS_ARG);
    etr_exec = etr_exec_p;
    etr_close = etr_exec_close_p;
    note("etr_init", 0);
    return E_OK;
}

int gdm__etr_open(int id)
{
    GEN_ASSERT(id != -1 && L_PTR(etr_exec), GDM_ETR_STATUS_ARG);
    note("etr_open", id);
    return E_OK;
}

int gdm__etr_refresh(int id)
{
    note("etr_refresh", id);
    return E_OK;
}

/* gdm_fsym: the editor's symbol popup is not built; closing it only records. */
int gdm__fsym_popup_close(int page)
{
    note("fsym_popup_close", page);
    return E_OK;
}

/* gdm_gdisp: an editor's graphic views are not built; their units only record. */
int gdm__gdisp_set_units(int edt_num, int units)
{
    char buf[80];
    std::snprintf(buf, sizeof(buf), "gdisp_set_units %d %d;", edt_num, units);
    trail += buf;
    return E_OK;
}

/* gdm_gdisp: graphic views in a widget are not built; creating one hands out
 * a number, the others record their calls. */
int gdm__gdisp_view_create(void *parent, int a, int b, int c, int edt_num, int tag, int kind, int zero, int units,
                           int flag, int *view_p)
{
    (void)parent, (void)a, (void)b, (void)c, (void)tag, (void)kind, (void)zero, (void)units, (void)flag;
    GEN_ASSERT(L_PTR(view_p), GDM_GDISP_STATUS_ARG);
    static int last_view = 0;
    *view_p = ++last_view;
    char buf[80];
    std::snprintf(buf, sizeof(buf), "gdisp_view_create %d %d;", edt_num, *view_p);
    trail += buf;
    return E_OK;
}

int gdm__gdisp_view_close(int view)
{
    note("gdisp_view_close", view);
    return E_OK;
}

int gdm__gdisp_view_set_ent(int view, int zero, int id)
{
    (void)zero;
    char buf[80];
    std::snprintf(buf, sizeof(buf), "gdisp_view_set_ent %d %d;", view, id);
    trail += buf;
    return E_OK;
}

int gdm__gdisp_view_set_title(int view, const char *text)
{
    char buf[200];
    std::snprintf(buf, sizeof(buf), "gdisp_view_set_title %d %.150s;", view, text ? text : "");
    trail += buf;
    return E_OK;
}

/* The matrix colour of a layer: the matrix row's own colour, else one per
 * layer type. */
int gdm__gdisp_lyr_color(int lyrid, int *color_p)
{
    GEN_ASSERT(L_PTR(color_p), GDM_GDISP_STATUS_ARG);
    *color_p = 999999;
    dml_lst_elem elem{};
    bool found = false;
    GEN_RAISE(dml__lst_lyr_elem(lyrid, &elem, &found));
    if (!found)
        return E_OK;
    if (elem.u.lyr.color > 0) {
        *color_p = elem.u.lyr.color;
        return E_OK;
    }
    static const struct {
        int type, color;
    } by_type[] = {{DML_LYR_TYPE_SIGNAL, 996633}, {DML_LYR_TYPE_POWER_GROUND, 996633},
                   {DML_LYR_TYPE_MIXED, 996633},  {DML_LYR_TYPE_SOLDER_MASK, 339933},
                   {DML_LYR_TYPE_SILK_SCREEN, 999999}, {DML_LYR_TYPE_SOLDER_PASTE, 808080},
                   {DML_LYR_TYPE_DRL, 707099},    {DML_LYR_TYPE_ROUT, 707099},
                   {DML_LYR_TYPE_DOC, 909070},    {DML_LYR_TYPE_COMP, 709090},
                   {DML_LYR_TYPE_MASK, 609060}};
    for (const auto &t : by_type)
        if (elem.u.lyr.type == t.type)
            *color_p = t.color;
    return E_OK;
}

/* The standard colour of a layer context and type as a display pixel: one
 * colour for the misc context, one per type on the board. */
int gdm__gdisp_type_fg_index(int context, int type, int *fg_index_p)
{
    GEN_ASSERT(L_PTR(fg_index_p), GDM_GDISP_STATUS_ARG);
    static const struct {
        int type, color;
    } by_type[] = {{DML_LYR_TYPE_SIGNAL, 987730},       {DML_LYR_TYPE_POWER_GROUND, 856700},
                   {DML_LYR_TYPE_MIXED, 948752},        {DML_LYR_TYPE_SOLDER_MASK, 6448},
                   {DML_LYR_TYPE_SILK_SCREEN, 999999},  {DML_LYR_TYPE_SOLDER_PASTE, 999980},
                   {DML_LYR_TYPE_DRL, 607074},          {DML_LYR_TYPE_ROUT, 848484},
                   {DML_LYR_TYPE_DOC, 608585},          {DML_LYR_TYPE_MASK, 608585},
                   {DML_LYR_TYPE_COMP, 328068}};
    int color = -1;
    if (context == 2)
        color = 608585;
    else
        for (const auto &t : by_type)
            if (type == t.type)
                color = t.color;
    *fg_index_p = gui__x_color_pixel(color < 0 ? 608585 : color);
    GEN_ASSERT(color >= 0, GDM_GDISP_STATUS_ARG);
    return E_OK;
}

int gdm__gdisp_side_pixmap(int gd, int side, int x, int y)
{
    char buf[80];
    std::snprintf(buf, sizeof(buf), "gdisp_side_pixmap %d %d %d %d;", gd, side, x, y);
    trail += buf;
    return E_OK;
}

int gdm__gdisp_wb_pixmap(int gd, int kind, int x, int y)
{
    char buf[80];
    std::snprintf(buf, sizeof(buf), "gdisp_wb_pixmap %d %d %d %d;", gd, kind, x, y);
    trail += buf;
    return E_OK;
}

/* ---- gdm_eda: the component renderer ---- */

namespace {

/* A package or pin shape placed and drawn: outline (style 1) or filled (0). */
int draw_shape(int gd, const mat_shape_struc *shape, const mat_trans_struc *place, int style, int fg)
{
    if (shape->type == MAT_SHAPE_CIRCLE) {
        mat_point_struc c = shape->s.circle.pc;
        if (L_PTR(place))
            mat__trans_point(&c, place);
        const int r = shape->s.circle.r;
        GEN_RAISE(gui__x_ellipse(gd, c.x, c.y, r, r, style == 0 ? 2 : 1));
        return E_OK;
    }
    dml_f_struc f;
    GEN_RAISE(dml__eda_shape_to_f(shape, place, &f, 1));
    int status = E_OK;
    if (F_TYPE(&f) != DML_F_TYPE_SURFACE || F_SURFACE_CONT(&f) != nullptr)
        status = gdm__gdisp_draw_feature(gd, &f, style, 3, fg, 0);
    if (F_TYPE(&f) == DML_F_TYPE_SURFACE && F_SURFACE_CONT(&f) != nullptr)
        mat__cont_free(F_SURFACE_CONT(&f));
    GEN_RAISE(status);
    return E_OK;
}

} // namespace

/* gdm__eda_draw_comp
 *     Least form until the component renderer is built: the package outline
 *     and, with show pins, every toeprint's pin outline, placed by the
 *     component; a toeprint alone is its shape filled. No labels, pin-1
 *     marks or envelopes. */
int gdm__eda_draw_comp(int edaid, int side, int comp_num, int toep_num, const mat_trans_struc *trans, int gd,
                       const gdm_eda_disp_struc *disp, const mat_limits_struc *box, int, double)
{
    GEN_ASSERT(L_PTR(disp), GDM_EDA_STATUS_ARG);
    if (L_PTR(trans) && !(trans->angle >= -1 && trans->angle <= 3)) {
        gen__log_report("INTERNAL", "(IS_BETWEEN(-1, trans->angle, 3)) at %s %d\n", __FILE__, __LINE__);
        return GDM_EDA_STATUS_ARG;
    }
    dml_eda_struc *eda = nullptr;
    dml_eda_comp_struc *comp = nullptr;
    dml_eda_pkg_struc *pkg = nullptr;
    GEN_RAISE(dml__eda_get_eda(edaid, &eda));
    GEN_RAISE(dml__eda_get_comp(edaid, side, comp_num, &comp));
    GEN_ASSERT(L_PTR(comp), GDM_EDA_STATUS_ARG);
    GEN_RAISE(dml__eda_get_comp_pkg(eda, comp, &pkg));
    mat_trans_struc place;
    GEN_RAISE(dml__eda_get_comp_trans(comp, &place));
    if (L_PTR(trans))
        GEN_RAISE(mat__trans_compose(&place, trans));
    if (L_PTR(box)) {
        mat_limits_struc lim = MAT_LIMITS_EMPTY_INIT;
        const int xs[2] = {pkg->box[0], pkg->box[2]}, ys[2] = {pkg->box[1], pkg->box[3]};
        for (int x : xs)
            for (int y : ys) {
                mat_point_struc pt = {x, y};
                mat__trans_point(&pt, &place);
                GEN_RAISE(mat__trans_limits_add_point(&lim, &pt));
            }
        if (lim.x_max < box->x_min || lim.x_min > box->x_max || lim.y_max < box->y_min || lim.y_min > box->y_max)
            return E_OK;
    }
    int fg = 0;
    GEN_RAISE(gui__x_get_fg_index(gd, &fg));
    if (toep_num != -1) {
        mat_shape_struc shape{};
        GEN_RAISE(dml__eda_get_toep_shape(edaid, side, comp_num, toep_num, &shape));
        const int status = draw_shape(gd, &shape, trans, 0, fg);
        dml_eda_shape_free(&shape);
        GEN_RAISE(status);
        return E_OK;
    }
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    GEN_RAISE(draw_shape(gd, &pkg->outline, &place, 1, fg));
    GEN_RAISE(gui__x_set_line_width_win(gd, 1));
    if (disp->show_pins == 0)
        return E_OK;
    for (int t = 0; t < comp->num_toeprints; t++) {
        const int pin_num = comp->toeprints[t].pin_num;
        GEN_ASSERT(IS_BOUNDED(pin_num, pkg->num_pins), GDM_EDA_STATUS_ARG);
        GEN_RAISE(draw_shape(gd, &pkg->pins[pin_num].shape, &place, 1, fg));
    }
    return E_OK;
}
