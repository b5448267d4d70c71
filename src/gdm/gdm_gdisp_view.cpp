/* gdm_gdisp_view.cpp
 *     Graphic views: small drawing windows that other windows embed to show
 *     one step or symbol, or one layer of it, with their own keyboard and
 *     mouse navigation, an optional title and coordinates line and an
 *     optional list of the entity's layers. Also the colours of layers by
 *     matrix row or type, the component-side and wire-bond pixmaps and the
 *     change listener that keeps the views on live entities. */
#include "gdm.h"

#include "gui.h"
#include "gui_page_ext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define L_VIEW(v) ((v) >= 0 && (v) < num_views && views[(v)].in_use)
#define VIEW_CHECK(v) GEN_ASSERT((L_VIEW(v)), GDM_GDISP_STATUS_ARG)

namespace
{

/* X11 key symbols the views answer */
enum {
    K_SPACE = 0x20,
    K_HOME = 0xff50,
    K_LEFT = 0xff51,
    K_UP = 0xff52,
    K_RIGHT = 0xff53,
    K_DOWN = 0xff54,
    K_PRIOR = 0xff55,
    K_NEXT = 0xff56,
    K_ESCAPE = 0xff1b,
};

const int ST_SHIFT = 1, ST_CONTROL = 4;

struct view_struc {
    int pd; /* the view's page; -1 for none (no display) */
    uint8_t in_use;
    int owner;
    int gd;
    int reserved;
    uint8_t drawn, home_taken, show_steps, hook1, hook2, show_chains, show_comp;
    int entity, layer;
    int width_mode, neg_stipple;
    int bg_colour, lyr_colour, steps_colour, hook1_colour, hook2_colour, chains_colour, comp_colour, rubber_colour;
    int has_coords;
    int x_origin, y_origin;
    int units;
    uint8_t view_saved;
    int saved[4];
    int has_list;
    int list_gd;
    int *list_ids;
    int list_count;
    uint8_t rubber;
    int anchor[2], corner[2];
    int zoom_box[4];
    uint8_t zoom_box_set;
    gdm_view_refresh_rtn refresh_cb;
    int client;
    gdm_view_input_rtn input_cb;
    /* the area's size at the last complete drawing: a report of the same
     * size repaints from the kept picture */
    int drawn_w, drawn_h;
    uint8_t stale; /* view or data changed since the last drawing */
    /* a drawing of the view is running, and the area reported during it:
     * the renderer lets window events through while it draws */
    uint8_t drawing, again;
};

view_struc *views = nullptr;
int num_views = 0;

int mid_anchor[2] = {-1, -1}; /* the middle-button anchor */
struct {
    int gd = -1, x = 0, y = 0, w = 0, h = 0;
} last_rubber;

void *side_pixmaps[2] = {nullptr, nullptr};
int side_w[2] = {0, 0}, side_h[2] = {0, 0};
void *wb_pixmaps[4] = {nullptr, nullptr, nullptr, nullptr};
int wb_w = 0, wb_h = 0;
bool wb_read = false;
bool listener_added = false;

/* ---- pages ---- */

const gui_page_draw_struc da_ext = {100, 100, gdm__gdisp_view_input_cb, 0};
const gui_page_draw_struc lyrs_ext = {90, 100, gdm__gdisp_lyrs_input_cb, 0};

gui_page_e_struc el(unsigned type, const char *name, int bg, const char *font, const char *text, short row,
                    short min_h, short max_h, short min_w, short max_w, gui_page_cb cb = nullptr,
                    const void *ext = nullptr)
{
    return gui__util_elem(type, name, bg, font, text, row, min_h, max_h, min_w, max_w, cb, 0,
                          const_cast<void *>(ext));
}

gui_page_e_struc plain_elems[2], coord_elems[4], rform_elems[4], list_elems[3], lyrs_form_elems[2];
bool elems_built = false;

void build_elems(void)
{
    if (elems_built)
        return;
    elems_built = true;
    const gui_page_e_struc da = el(GUI_PAGE_E_DRAW, "da", 608585, nullptr, nullptr, 0, -1, -1, -1, -1,
                                   gdm__gdisp_view_da_cb, &da_ext);
    /* the lines keep their natural height and the area takes the rest; a
     * first row whose top value is -2 would get a stretch above it */
    const gui_page_e_struc title = el(GUI_PAGE_E_LABELS, "title", 856700, "cbr12", " ", 0, -1, -2, -1, -1);
    const gui_page_e_struc coords = el(GUI_PAGE_E_LABELS, "coords", 709999, "cbr12", " ", 0, -2, -1, -1, -1);
    plain_elems[0] = da;
    plain_elems[1] = gui_page_e_struc{};
    coord_elems[0] = title;
    coord_elems[1] = da;
    coord_elems[2] = coords;
    coord_elems[3] = gui_page_e_struc{};
    for (int i = 0; i < 4; i++)
        rform_elems[i] = coord_elems[i];
    lyrs_form_elems[0] = el(GUI_PAGE_E_DRAW, "lyrs_da", 328068, nullptr, nullptr, 0, -1, -1, -1, -1,
                            gdm__gdisp_lyrs_da_cb, &lyrs_ext);
    lyrs_form_elems[1] = gui_page_e_struc{};
    list_elems[0] = el(GUI_PAGE_E_FORM, "lyrs_form", 328068, nullptr, nullptr, 0, -1, -1, -1, -2, nullptr,
                       lyrs_form_elems);
    list_elems[1] = el(GUI_PAGE_E_FORM, "rform", 328068, nullptr, nullptr, 1, -1, -1, -1, -1, nullptr, rform_elems);
    list_elems[2] = gui_page_e_struc{};
}

/* ---- the table ---- */

int alloc_view(int *view_num_p)
{
    for (int i = 1; i < num_views; i++)
        if (!views[i].in_use) {
            *view_num_p = i;
            return E_OK;
        }
    const int first = num_views == 0 ? 1 : num_views;
    const int grown = num_views + 20;
    auto *p = static_cast<view_struc *>(GEN_CALLOC((size_t)grown, sizeof(view_struc)));
    GEN_ASSERT((L_PTR(p)), GDM_GDISP_STATUS_ARG);
    if (views != nullptr) {
        std::memcpy(p, views, (size_t)num_views * sizeof(view_struc));
        GEN_FREE(views);
    }
    for (int i = num_views; i < grown; i++)
        p[i].pd = -1;
    views = p;
    num_views = grown;
    *view_num_p = first;
    return E_OK;
}

int view_of_page(int pd, bool list, int *view_num_p)
{
    *view_num_p = -1;
    for (int i = 1; i < num_views; i++)
        if (views[i].in_use && views[i].pd == pd && pd != -1 && (!list || views[i].has_list))
            *view_num_p = i;
    GEN_ASSERT((*view_num_p != -1), GDM_GDISP_STATUS_ARG);
    return E_OK;
}

int ent_int(int id, const char *prop, int *value)
{
    int32_t v = 0;
    dml_data_arg a = DML_ARG(prop, &v);
    GEN_RAISE(dml__data_get(id, &a, 1));
    *value = v;
    return E_OK;
}

bool valid(int id)
{
    return id > 0 && dml__data_check_id(id) == E_OK;
}

int set_label(int pd, const char *name, const char *text)
{
    const gui_page_res_struc res[2] = {{"text", (intptr_t)text}, {}};
    GEN_RAISE(gui__page_set_values(pd, name, 1, nullptr, res, 1));
    return E_OK;
}

/* ---- boxes and the rubber rectangle ---- */

int view_box(int gd, int box[4])
{
    GEN_RAISE(gui__x_get_view_box(gd, box));
    return E_OK;
}

/* Shows the rubber rectangle as the view's zoom window has it, alone on the
 * area's rubber-band overlay over the picture: nothing once the window ends
 * or while its corners meet. */
int draw_rubber(view_struc *v)
{
    if (v->gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_clear_overlay(v->gd));
    if (!v->rubber || (v->anchor[0] == v->corner[0] && v->anchor[1] == v->corner[1])) {
        GEN_RAISE(gui__x_update(v->gd));
        return E_OK;
    }
    const int x = std::min(v->anchor[0], v->corner[0]), y = std::min(v->anchor[1], v->corner[1]);
    const int w = std::abs(v->corner[0] - v->anchor[0]), h = std::abs(v->corner[1] - v->anchor[1]);
    GEN_RAISE(gui__x_set_line_style(v->gd, 0));
    GEN_RAISE(gui__x_set_line_width_win(v->gd, 2));
    GEN_RAISE(gui__x_set_plane(v->gd, v->rubber_colour ^ v->bg_colour));
    GEN_RAISE(gui__x_set_tclip(v->gd, 1));
    GEN_RAISE(gui__x_rect(v->gd, x, y, w, h, 1));
    GEN_RAISE(gui__x_set_tclip(v->gd, 0));
    GEN_RAISE(gui__x_update(v->gd));
    last_rubber.gd = v->gd;
    last_rubber.x = x;
    last_rubber.y = y;
    last_rubber.w = w;
    last_rubber.h = h;
    return E_OK;
}

/* Ends the zoom window and takes its rubber rectangle off. */
int end_rubber(view_struc *v)
{
    const bool shown = v->rubber && (v->anchor[0] != v->corner[0] || v->anchor[1] != v->corner[1]);
    v->rubber = 0;
    if (shown)
        GEN_RAISE(draw_rubber(v));
    return E_OK;
}

int set_limits(int gd, const int box[4])
{
    GEN_RAISE(gui__x_set_limits(gd, box));
    return E_OK;
}

/* Pan by a percentage of the view: dir 0 up, 1 down, 2 left, 3 right. */
int pan(int gd, int dir, int percent)
{
    int box[4];
    GEN_RAISE(view_box(gd, box));
    const bool vertical = dir < 2;
    const int span = vertical ? box[3] - box[1] : box[2] - box[0];
    const int d = (int)((double)span * percent / 100.0) * (dir == 0 || dir == 3 ? 1 : -1);
    if (vertical) {
        box[1] += d;
        box[3] += d;
    } else {
        box[0] += d;
        box[2] += d;
    }
    GEN_RAISE(set_limits(gd, box));
    return E_OK;
}

int zoom_out(int gd)
{
    bool ok = false;
    GEN_RAISE(gui__x_scale_is_valid(gd, 0.5, &ok));
    if (ok)
        GEN_RAISE(gui__x_set_scale(gd, 0.5));
    else
        GEN_RAISE(gui__x_beep(50));
    return E_OK;
}

/* A box normalised and set as limits when it has a width and a height;
 * *zoomed_p tells whether it was. */
int zoom_box(int gd, const int in[4], bool *zoomed_p)
{
    const int box[4] = {std::min(in[0], in[2]), std::min(in[1], in[3]), std::max(in[0], in[2]),
                        std::max(in[1], in[3])};
    *zoomed_p = box[2] > box[0] && box[3] > box[1];
    if (*zoomed_p)
        GEN_RAISE(set_limits(gd, box));
    return E_OK;
}

/* ---- layer list ---- */

int entry_box(int view_num, int da_h, int ind, int *limits_p)
{
    GEN_ASSERT((L_VIEW(view_num) && da_h >= 0 && ind >= 0 && L_PTR(limits_p)), GDM_GDISP_STATUS_ARG);
    limits_p[0] = 5;
    limits_p[1] = da_h - 16 * ind - 21;
    limits_p[2] = 85;
    limits_p[3] = da_h - 16 * ind - 5;
    return E_OK;
}

int lyrs_redraw_entry(int view_num, int lyrid)
{
    view_struc *v = &views[view_num];
    if (!v->has_list || v->list_gd < 0 || lyrid == NULL_DID)
        return E_OK;
    int w = 0, h = 0;
    GEN_RAISE(gui__x_get_size(v->list_gd, &w, &h));
    for (int i = 0; i < v->list_count; i++)
        if (v->list_ids[i] == lyrid) {
            GEN_RAISE(gdm__gdisp_lyrs_draw_entry(view_num, i, h));
            GEN_RAISE(gui__x_update(v->list_gd));
        }
    return E_OK;
}

int read_wb_pixmaps(void)
{
    if (wb_read)
        return E_OK;
    static const char *const names[4] = {"edt_wb_top_ok", "edt_wb_bot_ok", "edt_wb_top_def", "edt_wb_bot_def"};
    wb_w = wb_h = 0;
    for (int i = 0; i < 4; i++) {
        int w = 0, h = 0;
        wb_pixmaps[i] = gui__x_read_pixmap(names[i], 0, 0, &w, &h);
        if (wb_pixmaps[i] == nullptr)
            continue;
        wb_w = wb_w == 0 ? w : std::min(wb_w, w);
        wb_h = wb_h == 0 ? h : std::min(wb_h, h);
    }
    wb_read = true;
    return E_OK;
}

/* The colour table of layer types; 608585 (with *known_p false) for a type
 * outside it. */
int type_rrggbb(int context, int type, bool mask_known, bool *known_p)
{
    *known_p = true;
    if (context == DML_LYR_CONTEXT_MISC)
        return 608585;
    switch (type) {
    case DML_LYR_TYPE_SIGNAL: return 987730;
    case DML_LYR_TYPE_POWER_GROUND: return 856700;
    case DML_LYR_TYPE_MIXED: return 948752;
    case DML_LYR_TYPE_SOLDER_MASK: return 6448;
    case DML_LYR_TYPE_SILK_SCREEN: return 999999;
    case DML_LYR_TYPE_SOLDER_PASTE: return 999980;
    case DML_LYR_TYPE_DRL: return 607074;
    case DML_LYR_TYPE_ROUT: return 848484;
    case DML_LYR_TYPE_DOC: return 608585;
    case DML_LYR_TYPE_COMP: return 328068;
    default: break;
    }
    if (type == DML_LYR_TYPE_MASK && mask_known)
        return 608585;
    *known_p = false;
    return 608585;
}

} // namespace

/* ---- creating and closing ---- */

/* gdm__gdisp_view_create_sized
 *     A view in a widget whose area starts at the given size. */
int gdm__gdisp_view_create_sized(void *parent, int, int, int, int owner, int, int has_coords, int has_list, int units,
                                 int show_steps, int width, int height, int *view_num_p)
{
    GEN_ASSERT((L_PTR(parent) && L_PTR(view_num_p)), GDM_GDISP_STATUS_ARG);
    *view_num_p = -1;
    int n = -1;
    GEN_RAISE(alloc_view(&n));
    build_elems();
    gui_page_e_struc sized[4];
    const gui_page_e_struc *table = has_list ? list_elems : has_coords ? coord_elems : plain_elems;
    gui_page_draw_struc sized_ext = da_ext;
    if (width > 0 || height > 0) {
        sized_ext.width = width > 0 ? width : 100;
        sized_ext.height = height > 0 ? height : 100;
        const int num = has_coords && !has_list ? 3 : 1;
        for (int i = 0; i <= num; i++)
            sized[i] = (has_coords && !has_list ? coord_elems : plain_elems)[i];
        sized[has_coords && !has_list ? 1 : 0].ext = &sized_ext;
        if (!has_list)
            table = sized;
    }
    static gui_page_struc page{};
    page.bg = 328068;
    /* the page lives in a form of its own, so that closing the view leaves
     * the caller's widget alone */
    const gui_xm_res_struc res = {nullptr, nullptr, -1, 328068, -1, -1, -1, -1};
    void *form = nullptr;
    gui__xm_create_form(parent, &res, 0, 0, "view", &form);
    GEN_ASSERT((L_PTR(form)), GDM_GDISP_STATUS_ARG);
    int pd = -1;
    GEN_RAISE(gui__page_create_in_widget(form, &page, table, &pd, 0));
    view_struc *v = &views[n];
    std::memset(v, 0, sizeof(*v));
    v->in_use = 1;
    v->pd = pd;
    v->owner = owner;
    v->gd = -1;
    v->show_steps = (uint8_t)(show_steps != 0);
    v->hook1 = v->hook2 = 1;
    v->entity = v->layer = -1;
    v->bg_colour = 0;
    v->lyr_colour = 1;
    v->steps_colour = v->hook1_colour = v->hook2_colour = v->chains_colour = v->comp_colour = 16;
    v->rubber_colour = 64;
    v->has_coords = has_coords != 0 || has_list != 0;
    v->units = units;
    v->has_list = has_list != 0;
    v->list_gd = -1;
    v->stale = 1;
    *view_num_p = n;
    return E_OK;
}

/* gdm__gdisp_view_create
 *     A view in a widget that its caller owns; the number goes to
 *     *view_num_p (-1 on failure). Returns 0, 162001 or the page layer's
 *     status. */
int gdm__gdisp_view_create(void *parent, int a, int b, int c, int owner, int d, int has_coords, int has_list,
                           int units, int show_steps, int *view_num_p)
{
    GEN_RAISE(gdm__gdisp_view_create_sized(parent, a, b, c, owner, d, has_coords, has_list, units, show_steps, 0, 0,
                                           view_num_p));
    return E_OK;
}

int gdm__gdisp_view_close(int view_num)
{
    VIEW_CHECK(view_num);
    view_struc *v = &views[view_num];
    if (last_rubber.gd == v->gd)
        last_rubber.gd = -1;
    if (v->pd != -1)
        GEN_RAISE(gui__page_destroy(v->pd, 0));
    if (v->list_ids != nullptr)
        GEN_FREE(v->list_ids);
    std::memset(v, 0, sizeof(*v));
    v->pd = -1;
    return E_OK;
}

/* ---- what a view shows ---- */

/* gdm__gdisp_view_set_ent
 *     Shows an entity (a step or symbol) or one of its layers; a layer's
 *     parent becomes the entity. A view that comes to another entity takes
 *     the home limits again at its next drawing. A failing read keeps the
 *     previous entity and returns the read's status. */
int gdm__gdisp_view_set_ent(int view_num, int entity, int layer)
{
    VIEW_CHECK(view_num);
    view_struc *v = &views[view_num];
    int type = 0, status = E_OK;
    if (entity != -1) {
        status = ent_int(entity, "type", &type);
        GEN_ASSERT((status == E_OK), status);
        GEN_ASSERT((type == DML_ENT_TYPE_STP || type == DML_ENT_TYPE_SYM), GDM_GDISP_STATUS_ARG);
    }
    if (layer != -1) {
        int parent = -1;
        status = ent_int(layer, "type", &type);
        if (status == E_OK)
            status = ent_int(layer, "parent", &parent);
        GEN_ASSERT((status == E_OK), status);
        GEN_ASSERT((type == DML_ENT_TYPE_LYR), GDM_GDISP_STATUS_ARG);
        entity = parent;
    }
    const bool changed = entity != -1 && entity != v->entity;
    const int old = v->layer;
    v->layer = -1;
    GEN_RAISE(lyrs_redraw_entry(view_num, old));
    if (entity != -1)
        v->entity = entity;
    /* the home limits are kept while layers of one entity are compared, and
     * taken again for another entity: its extent may be quite another */
    if (changed)
        v->drawn = v->home_taken = 0;
    v->layer = layer;
    GEN_RAISE(lyrs_redraw_entry(view_num, layer));
    if (changed && v->has_list) {
        GEN_RAISE(gdm__gdisp_lyrs_fill(view_num, -1));
        GEN_RAISE(gdm__gdisp_lyrs_draw(view_num));
    }
    v->stale = 1;
    GEN_RAISE(gdm__gdisp_view_redraw(view_num));
    return E_OK;
}

int gdm__gdisp_view_set_title(int view_num, const char *title)
{
    GEN_ASSERT((L_VIEW(view_num) && L_PTR(title)), GDM_GDISP_STATUS_ARG);
    const view_struc *v = &views[view_num];
    if (!v->has_coords || v->pd == -1)
        return E_OK;
    GEN_RAISE(set_label(v->pd, "title", title));
    return E_OK;
}

/* gdm__gdisp_set_units
 *     The coordinates line of every view of an owner (an editor) follows
 *     its units. */
int gdm__gdisp_set_units(int owner, int units)
{
    for (int i = 1; i < num_views; i++)
        if (views[i].in_use && views[i].owner == owner)
            views[i].units = units;
    return E_OK;
}

int gdm__gdisp_view_set_refresh_cb(int view_num, gdm_view_refresh_rtn refresh_cb, int client)
{
    VIEW_CHECK(view_num);
    const uintptr_t p = reinterpret_cast<uintptr_t>(refresh_cb);
    if (p >= 1 && p <= 1000) {
        gen__log_report("INTERNAL", "(L_PTR(refresh_cb)) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return GDM_GDISP_STATUS_ARG;
    }
    views[view_num].refresh_cb = refresh_cb;
    views[view_num].client = client;
    views[view_num].stale = 1;
    return E_OK;
}

int gdm__gdisp_view_set_input_cb(int view_num, gdm_view_input_rtn input_cb)
{
    VIEW_CHECK(view_num);
    const uintptr_t p = reinterpret_cast<uintptr_t>(input_cb);
    if (p >= 1 && p <= 1000) {
        gen__log_report("INTERNAL", "(L_PTR(input_cb)) at %s %d\n", __FILE__, __LINE__);
        gen__err_sound();
        return GDM_GDISP_STATUS_ARG;
    }
    views[view_num].input_cb = input_cb;
    return E_OK;
}

int gdm__gdisp_view_info(int view_num, gdm_view_info_struc *view_info)
{
    VIEW_CHECK(view_num);
    GEN_ASSERT((L_PTR(view_info)), GDM_GDISP_STATUS_ARG);
    const view_struc *v = &views[view_num];
    view_info->gd = v->gd;
    view_info->reserved = v->reserved;
    view_info->width_mode = v->width_mode;
    view_info->neg_stipple = v->neg_stipple;
    return E_OK;
}

int gdm__gdisp_view_shown(int view_num, int *entity_p, int *layer_p)
{
    VIEW_CHECK(view_num);
    GEN_ASSERT((L_PTR(entity_p) && L_PTR(layer_p)), GDM_GDISP_STATUS_ARG);
    *entity_p = views[view_num].entity;
    *layer_p = views[view_num].layer;
    return E_OK;
}

/* ---- drawing ---- */

/* gdm__gdisp_zoom_home
 *     The home limits of a view: the zoom box when one is set, else the
 *     shown layer's limits (with show steps merged with the entity's
 *     profile box) grown by a tenth on each side. */
int gdm__gdisp_zoom_home(int view_num)
{
    VIEW_CHECK(view_num);
    view_struc *v = &views[view_num];
    if (v->zoom_box_set) {
        GEN_RAISE(set_limits(v->gd, v->zoom_box));
        return E_OK;
    }
    const bool lyr_ok = valid(v->layer);
    if (!lyr_ok && (!v->show_steps || !valid(v->entity)))
        return E_OK;
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    if (lyr_ok) {
        dml_data_arg a = DML_ARG("limits", &box);
        GEN_RAISE(dml__data_get(v->layer, &a, 1));
    }
    if (v->show_steps) {
        int ent = v->entity;
        if (!valid(ent))
            GEN_RAISE(ent_int(v->layer, "parent", &ent));
        mat_limits_struc prf = MAT_LIMITS_EMPTY_INIT;
        if (valid(ent) && ent == v->entity) {
            GEN_RAISE(dml__stp_prf_limits(ent, &prf));
            if (prf.x_min <= prf.x_max && prf.y_min <= prf.y_max) {
                box.x_min = std::min(box.x_min, prf.x_min);
                box.y_min = std::min(box.y_min, prf.y_min);
                box.x_max = std::max(box.x_max, prf.x_max);
                box.y_max = std::max(box.y_max, prf.y_max);
            }
        }
    }
    if (box.x_min > box.x_max || box.y_min > box.y_max)
        return E_OK;
    int gx = (int)(((long long)box.x_max - box.x_min) / 10), gy = (int)(((long long)box.y_max - box.y_min) / 10);
    gx = gx <= 0 ? 1016000 : gx;
    gy = gy <= 0 ? 1016000 : gy;
    const int limits[4] = {box.x_min - gx, box.y_min - gy, box.x_max + gx, box.y_max + gy};
    GEN_RAISE(set_limits(v->gd, limits));
    return E_OK;
}

namespace
{
/* One drawing of a view (see gdm__gdisp_view_redraw). */
int view_redraw_pass(int view_num)
{
    view_struc *v = &views[view_num];
    gdm__gdisp_read_rout_width();
    if (v->refresh_cb != nullptr) {
        GEN_RAISE(v->refresh_cb(view_num, v->gd, v->client));
        GEN_RAISE(draw_rubber(v));
        return E_OK;
    }
    GEN_RAISE(gdm__gdisp_clear(v->gd, nullptr, 0, -1));
    const bool lyr_ok = valid(v->layer);
    if (!lyr_ok && (!v->show_steps || !valid(v->entity))) {
        GEN_RAISE(gui__x_update(v->gd));
        return E_OK;
    }
    if (!v->drawn || (lyr_ok && !v->home_taken)) {
        if (lyr_ok)
            GEN_RAISE(dml__f_lyr_read(v->layer, 1));
        GEN_RAISE(gdm__gdisp_zoom_home(view_num));
        if (lyr_ok)
            v->home_taken = 1;
    }
    const mat_trans_struc ident{};
    if (lyr_ok) {
        int interrupted = 0;
        GEN_RAISE(gdm__gdisp_draw_lyr(v->gd, v->layer, 0, nullptr, nullptr, v->width_mode, nullptr, 1.0, 1.0, 0, 0, 0,
                                      v->lyr_colour, v->bg_colour, 1, 0, v->neg_stipple, &interrupted));
        /* window events ran meanwhile: the table may have grown */
        if (!L_VIEW(view_num))
            return E_OK;
        v = &views[view_num];
        if (v->hook2 && v->owner >= 0)
            GEN_RAISE(gdm__gdisp_call_hook2(v->owner, v->layer, v->gd, v->hook2_colour, 0, &ident));
        if (v->hook1 && v->owner >= 0)
            GEN_RAISE(gdm__gdisp_call_hook1(v->owner, v->layer, v->gd, v->hook1_colour, 0, &ident));
        if (v->show_chains)
            GEN_RAISE(gdm__gdisp_draw_rout_chains(v->gd, v->layer, &ident, 1.0, 1.0, 0, 0, 0, v->chains_colour,
                                                  v->bg_colour, 1));
        if (v->show_comp)
            GEN_RAISE(gdm__gdisp_draw_rout_comp(v->gd, v->layer, -1, v->width_mode, &ident, 1.0, 1.0, 0, 0, 0,
                                                v->comp_colour, v->bg_colour, 1));
    }
    if (v->show_steps) {
        int ent = v->entity;
        if (!valid(ent))
            GEN_RAISE(ent_int(v->layer, "parent", &ent));
        GEN_RAISE(gdm__gdisp_draw_sr_steps(v->gd, ent, &ident, 1.0, 1.0, 0, 0, 1, 0, v->steps_colour, v->bg_colour));
    }
    /* drawing into a plane takes its picture off the window until the next
     * refresh: the hooks and overlays drew after the renderer's (a step
     * shown without a layer had none) */
    GEN_RAISE(gui__x_refresh());
    v->drawn = 1;
    v->stale = 0;
    GEN_RAISE(gui__x_get_size(v->gd, &v->drawn_w, &v->drawn_h));
    GEN_RAISE(draw_rubber(v));
    GEN_RAISE(gui__x_update(v->gd));
    return E_OK;
}
} // namespace

/* gdm__gdisp_view_redraw
 *     Draws the view afresh: its refresh routine, or the shown layer with
 *     the layer hooks and the rout overlays, and the nested-step outlines;
 *     then the rubber rectangle.
 *     A view is not drawn inside its own drawing. The renderer hands pending
 *     window events on while it draws, and among them may be the area's
 *     report of a new size (a popup's first layout comes so): a drawing
 *     started there would be followed by the rest of the running one, drawn
 *     with the pixel sizes of the old area over the new picture. The report
 *     only marks the view, and the view is drawn once more when the running
 *     drawing ends, taking again the home limits that drawing took. */
int gdm__gdisp_view_redraw(int view_num)
{
    VIEW_CHECK(view_num);
    view_struc *v = &views[view_num];
    if (v->gd < 0)
        return E_OK;
    if (v->drawing) {
        v->again = 1;
        return E_OK;
    }
    v->drawing = 1;
    int status = E_OK;
    do {
        v->again = 0;
        const uint8_t drawn = v->drawn, home_taken = v->home_taken;
        status = view_redraw_pass(view_num);
        /* the table may have grown, or the view been closed, meanwhile */
        if (!L_VIEW(view_num))
            break;
        v = &views[view_num];
        if (v->again) {
            v->drawn = drawn;
            v->home_taken = home_taken;
        }
    } while (status == E_OK && v->again);
    if (L_VIEW(view_num))
        views[view_num].drawing = 0;
    GEN_RAISE(status);
    return E_OK;
}

int gdm__gdisp_view_redraw_busy(int view_num)
{
    VIEW_CHECK(view_num);
    GEN_RAISE(gui__qt_wait_cursor(1));
    const int status = gdm__gdisp_view_redraw(view_num);
    gui__qt_wait_cursor(0);
    GEN_RAISE(status);
    return E_OK;
}

int gdm__gdisp_view_draw(int view_num)
{
    VIEW_CHECK(view_num);
    if (views[view_num].gd < 0)
        return E_OK;
    GEN_RAISE(gdm__gdisp_zoom_home(view_num));
    GEN_RAISE(gdm__gdisp_view_redraw(view_num));
    return E_OK;
}

int gdm__gdisp_view_zoom_to(int view_num, const int box[4])
{
    VIEW_CHECK(view_num);
    GEN_ASSERT((L_PTR(box)), GDM_GDISP_STATUS_ARG);
    if (views[view_num].gd < 0)
        return E_OK;
    bool zoomed = false;
    GEN_RAISE(zoom_box(views[view_num].gd, box, &zoomed));
    GEN_RAISE(gdm__gdisp_view_redraw(view_num));
    return E_OK;
}

int gdm__gdisp_view_zoom(int view_num, int operation, int amount)
{
    VIEW_CHECK(view_num);
    const int gd = views[view_num].gd;
    if (gd < 0)
        return E_OK;
    switch (operation) {
    case 1: GEN_RAISE(pan(gd, 0, amount)); break;
    case 2: GEN_RAISE(pan(gd, 1, amount)); break;
    case 3: GEN_RAISE(pan(gd, 2, amount)); break;
    case 4: GEN_RAISE(pan(gd, 3, amount)); break;
    case 5: GEN_RAISE(gui__x_set_scale(gd, 2.0)); break;
    case 6: GEN_RAISE(zoom_out(gd)); break;
    case 7: GEN_RAISE(gdm__gdisp_view_draw(view_num)); return E_OK;
    default: GEN_ASSERT((0), GDM_GDISP_STATUS_ARG);
    }
    GEN_RAISE(gdm__gdisp_view_redraw(view_num));
    return E_OK;
}

int gdm__gdisp_view_set_zoom_box(int view_num, const int box[4])
{
    VIEW_CHECK(view_num);
    GEN_ASSERT((L_PTR(box)), GDM_GDISP_STATUS_ARG);
    std::memcpy(views[view_num].zoom_box, box, sizeof(views[view_num].zoom_box));
    views[view_num].zoom_box_set = 1;
    return E_OK;
}

int gdm__gdisp_view_zoom_box(int view_num, const int box[4])
{
    GEN_RAISE(gdm__gdisp_view_set_zoom_box(view_num, box));
    if (views[view_num].gd >= 0)
        GEN_RAISE(gdm__gdisp_zoom_home(view_num));
    return E_OK;
}

int gdm__gdisp_view_set_origin(int view_num, int x, int y)
{
    VIEW_CHECK(view_num);
    if (!views[view_num].has_coords)
        return E_OK;
    views[view_num].x_origin = x;
    views[view_num].y_origin = y;
    return E_OK;
}

int gdm__gdisp_view_center(int view_num, int x, int y)
{
    VIEW_CHECK(view_num);
    if (views[view_num].gd < 0)
        return E_OK;
    GEN_RAISE(gui__x_set_limits_center(views[view_num].gd, x, y));
    GEN_RAISE(gdm__gdisp_view_redraw(view_num));
    return E_OK;
}

int gdm__gdisp_view_set_cursor(int view_num, int shape)
{
    VIEW_CHECK(view_num);
    if (views[view_num].pd == -1)
        return E_OK;
    gui_x_cursor_struc c{};
    c.kind = 0;
    c.shape = shape;
    GEN_RAISE(gui__page_set_cursor(views[view_num].pd, "da", &c));
    return E_OK;
}

int gdm__gdisp_view_set_size(int view_num, int width, int height)
{
    VIEW_CHECK(view_num);
    const view_struc *v = &views[view_num];
    if (v->pd == -1)
        return E_OK;
    void *outer = nullptr, *inner = nullptr;
    GEN_RAISE(gui__page_get_widget(v->pd, "da", &outer, &inner));
    GEN_RAISE(gui__qt_draw_area_set_size(inner ? inner : outer, width < 0 ? 100 : width, height < 0 ? 100 : height));
    if (v->gd >= 0)
        GEN_RAISE(gui__x_update_size(v->gd));
    return E_OK;
}

/* gdm__gdisp_clear
 *     With a box: fills it in the colour on the plane of the pixel. Without:
 *     an odd pixel clears the whole descriptor, another the plane of the
 *     pixel. */
int gdm__gdisp_clear(int gd, const int *box, int colour, int pixel)
{
    if (gd < 0)
        return E_OK;
    if (box != nullptr) {
        GEN_RAISE(gui__x_set_plane(gd, pixel));
        GEN_RAISE(gui__x_set_fg_index(gd, colour));
        GEN_RAISE(gui__x_rect(gd, box[0], box[1], box[2] - box[0], box[3] - box[1], 2));
        return E_OK;
    }
    if (pixel & 1) {
        GEN_RAISE(gui__x_clear_bg(gd));
        return E_OK;
    }
    int plane = 0;
    GEN_RAISE(gui__x_pixel_to_plane(pixel, &plane));
    GEN_RAISE(gui__x_clear_plane(gd, plane));
    return E_OK;
}

int gdm__gdisp_clear_area(int gd, const int *box, int colour, int pixel)
{
    GEN_RAISE(gdm__gdisp_clear(gd, box, colour, pixel));
    return E_OK;
}

/* ---- keys and mouse ---- */

/* gdm__gdisp_view_coords
 *     "X = %s%s, Y = %s%s" of a world point, relative to the view's
 *     origin, in the view's units. */
int gdm__gdisp_view_coords(int view_num, int x, int y)
{
    VIEW_CHECK(view_num);
    const view_struc *v = &views[view_num];
    if (!v->has_coords)
        return E_OK;
    char xs[64] = "", ys[64] = "";
    GEN_RAISE(dml__data_val2str(x - v->x_origin, v->units, 0, 0, xs));
    GEN_RAISE(dml__data_val2str(y - v->y_origin, v->units, 0, 0, ys));
    const char *u = v->units != 0 ? "mm" : "\"";
    char text[160];
    std::snprintf(text, sizeof(text), "X = %s%s, Y = %s%s", xs, u, ys, u);
    if (v->pd != -1)
        GEN_RAISE(set_label(v->pd, "coords", text));
    gui__x_process_events();
    return E_OK;
}

/* gdm__gdisp_view_key
 *     The navigation keys of a view at a world point. */
int gdm__gdisp_view_key(int view_num, int keysym, int state, int x, int y)
{
    VIEW_CHECK(view_num);
    view_struc *v = &views[view_num];
    const int gd = v->gd;
    if (gd < 0)
        return E_OK;
    const bool ctrl = (state & ST_CONTROL) != 0, shift = (state & ST_SHIFT) != 0;
    const int percent = shift ? 10 : 90;
    const int lower = keysym >= 'A' && keysym <= 'Z' ? keysym + ('a' - 'A') : keysym;
    switch (lower) {
    case K_UP: GEN_RAISE(pan(gd, 0, percent)); break;
    case K_DOWN: GEN_RAISE(pan(gd, 1, percent)); break;
    case K_LEFT: GEN_RAISE(pan(gd, 2, percent)); break;
    case K_RIGHT: GEN_RAISE(pan(gd, 3, percent)); break;
    case K_PRIOR: GEN_RAISE(gui__x_set_scale(gd, 2.0)); break;
    case K_NEXT: GEN_RAISE(zoom_out(gd)); break;
    case K_HOME: GEN_RAISE(gdm__gdisp_zoom_home(view_num)); break;
    case K_ESCAPE:
        GEN_RAISE(end_rubber(v));
        return E_OK;
    case 'u': if (ctrl) GEN_RAISE(pan(gd, 0, percent)); break;
    case 'd': if (ctrl) GEN_RAISE(pan(gd, 1, percent)); break;
    case 'l': if (ctrl) GEN_RAISE(pan(gd, 2, percent)); break;
    case 'r': if (ctrl) GEN_RAISE(pan(gd, 3, percent)); break;
    case 'i': if (ctrl) GEN_RAISE(gui__x_set_scale(gd, 2.0)); break;
    case 'o': if (ctrl) GEN_RAISE(zoom_out(gd)); break;
    case 'h': if (ctrl) GEN_RAISE(gdm__gdisp_zoom_home(view_num)); break;
    case 'e': if (ctrl) GEN_RAISE(gui__x_set_limits_center(gd, x, y)); break;
    case 'w':
        if (ctrl)
            v->width_mode = (v->width_mode + 1) % 3;
        break;
    case 'f': break;
    case K_SPACE:
        if (ctrl && shift) {
            if (v->view_saved) {
                bool zoomed = false;
                GEN_RAISE(zoom_box(gd, v->saved, &zoomed));
            } else
                GEN_RAISE(gui__x_beep(50));
        } else if (ctrl) {
            int box[4];
            GEN_RAISE(view_box(gd, box));
            if (box[2] > box[0] && box[3] > box[1]) {
                std::memcpy(v->saved, box, sizeof(box));
                v->view_saved = 1;
            }
        }
        break;
    default: return E_OK;
    }
    GEN_RAISE(gdm__gdisp_view_redraw(view_num));
    return E_OK;
}

/* gdm__gdisp_view_input_cb
 *     Every event of a view's area: the client's input routine first, then
 *     the zoom window (button 1), the middle-button gestures, the
 *     coordinates line on motion and the keys. */
int gdm__gdisp_view_input_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT((L_PTR(resp)), GDM_GDISP_STATUS_ARG);
    int view_num = -1;
    GEN_RAISE(view_of_page(pd, false, &view_num));
    view_struc *v = &views[view_num];
    if (v->gd < 0 && resp->r.draw.gd >= 0)
        v->gd = resp->r.draw.gd;
    const gui_page_event_struc *ev = resp->event;
    if (ev == nullptr || v->gd < 0)
        return E_OK;
    if (v->input_cb != nullptr) {
        int handled = 0;
        GEN_RAISE(v->input_cb(view_num, v->gd, ev, v->client, resp->r.draw.value, &handled));
        if (handled)
            return E_OK;
    }
    int x = 0, y = 0;
    GEN_RAISE(gui__x_win_to_world(v->gd, ev->x, ev->y, &x, &y));
    switch (ev->type) {
    case 4:
        if (ev->button == 1) {
            if (v->rubber) {
                GEN_RAISE(end_rubber(v));
                if (v->anchor[0] != v->corner[0] && v->anchor[1] != v->corner[1]) {
                    const int box[4] = {v->anchor[0], v->anchor[1], v->corner[0], v->corner[1]};
                    bool zoomed = false;
                    GEN_RAISE(zoom_box(v->gd, box, &zoomed));
                    GEN_RAISE(gdm__gdisp_view_redraw(view_num));
                }
            } else {
                v->anchor[0] = v->corner[0] = x;
                v->anchor[1] = v->corner[1] = y;
                v->rubber = 1;
            }
        } else if (ev->button == 2) {
            if (v->rubber) {
                mid_anchor[0] = mid_anchor[1] = -1;
            } else {
                mid_anchor[0] = x;
                mid_anchor[1] = y;
            }
            GEN_RAISE(end_rubber(v));
        }
        break;
    case 5:
        if (ev->button == 2 && !(mid_anchor[0] == -1 && mid_anchor[1] == -1)) {
            if (x == mid_anchor[0] && y == mid_anchor[1])
                GEN_RAISE(gui__x_set_limits_center(v->gd, x, y));
            else if (mid_anchor[1] - y > 1000)
                GEN_RAISE(gui__x_set_scale(v->gd, 2.0));
            else if (y - mid_anchor[1] > 1000)
                GEN_RAISE(zoom_out(v->gd));
            mid_anchor[0] = mid_anchor[1] = -1;
            GEN_RAISE(gdm__gdisp_view_redraw(view_num));
        }
        break;
    case 6:
        GEN_RAISE(gdm__gdisp_view_coords(view_num, x, y));
        if (v->rubber) {
            if (v->anchor[0] != v->corner[0] || v->anchor[1] != v->corner[1])
                GEN_RAISE(draw_rubber(v));
            v->corner[0] = x;
            v->corner[1] = y;
            GEN_RAISE(draw_rubber(v));
        }
        break;
    case 2:
        GEN_RAISE(gdm__gdisp_view_key(view_num, ev->keysym, ev->state, x, y));
        break;
    default: break;
    }
    return E_OK;
}

/* gdm__gdisp_view_da_cb
 *     The area's reports: the first one gives the descriptor and the
 *     cross-hair; a view is drawn afresh when it is new, changed or resized,
 *     and otherwise shown again from the kept picture. */
int gdm__gdisp_view_da_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT((L_PTR(resp)), GDM_GDISP_STATUS_ARG);
    int view_num = -1;
    GEN_RAISE(view_of_page(pd, false, &view_num));
    view_struc *v = &views[view_num];
    if (v->gd < 0) {
        v->gd = resp->r.draw.gd;
        GEN_RAISE(gdm__gdisp_view_set_cursor(view_num, 34));
    }
    if (v->gd < 0)
        return E_OK;
    int w = 0, h = 0;
    GEN_RAISE(gui__x_get_size(v->gd, &w, &h));
    if (v->drawn && !v->stale && w == v->drawn_w && h == v->drawn_h) {
        GEN_RAISE(gui__x_update(v->gd));
        return E_OK;
    }
    GEN_RAISE(gdm__gdisp_view_redraw(view_num));
    return E_OK;
}

/* ---- layer list ---- */

/* gdm__gdisp_lyrs_fill
 *     The ids of the shown entity's layers, in list order, but the
 *     excluded one. */
int gdm__gdisp_lyrs_fill(int view_num, int excluded)
{
    VIEW_CHECK(view_num);
    view_struc *v = &views[view_num];
    if (!v->has_list)
        return E_OK;
    GEN_ASSERT((v->entity != NULL_DID), GDM_GDISP_STATUS_ARG);
    if (v->list_ids != nullptr)
        GEN_FREE(v->list_ids);
    v->list_ids = nullptr;
    v->list_count = 0;
    char **names = nullptr;
    int num = 0;
    GEN_RAISE(dml__data_list_names(v->entity, DML_ENT_TYPE_LYR, nullptr, false, false, &names, &num));
    int status = E_OK;
    if (num > 0) {
        v->list_ids = static_cast<int *>(GEN_CALLOC((size_t)num, sizeof(int)));
        if (!L_PTR(v->list_ids)) {
            gen__str_list_free(names, num);
            GEN_ASSERT((L_PTR(v->list_ids)), GDM_GDISP_STATUS_ARG);
        }
    }
    for (int i = 0; i < num && status == E_OK; i++) {
        int32_t exists = 0;
        int id = NULL_DID;
        status = dml__data_find(DML_ENT_TYPE_LYR, names[i], v->entity, 0, &exists, &id);
        if (status == E_OK && !exists) {
            gen__log_report("INTERNAL", "(exists) at %s %d\n", __FILE__, __LINE__);
            status = GDM_GDISP_STATUS_ARG;
        }
        if (status == E_OK && id != excluded)
            v->list_ids[v->list_count++] = id;
    }
    gen__str_list_free(names, num);
    GEN_RAISE(status);
    return E_OK;
}

int gdm__gdisp_lyrs_draw_entry(int view_num, int ind, int da_h)
{
    GEN_ASSERT((L_VIEW(view_num) && ind >= 0 && da_h >= 0), GDM_GDISP_STATUS_ARG);
    const view_struc *v = &views[view_num];
    GEN_ASSERT((ind < v->list_count), GDM_GDISP_STATUS_ARG);
    const int gd = v->list_gd, lyrid = v->list_ids[ind];
    int b[4];
    GEN_RAISE(entry_box(view_num, da_h, ind, b));
    const int w = b[2] - b[0], h = b[3] - b[1];
    GEN_ASSERT((w >= 0 && h >= 0), GDM_GDISP_STATUS_ARG);
    char name[LEN_NAME + 1] = "";
    int32_t lyr_comp = 0;
    dml_data_arg args[2] = {DML_ARG("name", name), DML_ARG("lyr_comp", &lyr_comp)};
    GEN_RAISE(dml__data_get(lyrid, args, 2));
    int pixel = 0;
    if (lyrid == v->layer)
        GEN_RAISE(gui__x_pixel_color(v->lyr_colour, &pixel));
    else
        GEN_RAISE(gdm__gdisp_lyr_fg_index(lyrid, &pixel));
    GEN_RAISE(gui__x_set_fg_index(gd, pixel));
    GEN_RAISE(gui__x_set_line_width_win(gd, 2));
    GEN_RAISE(gui__x_set_b_color(gd, 0));
    GEN_RAISE(gui__x_rect(gd, b[0], b[1], w, h, 3));
    if (lyr_comp == 1 || lyr_comp == 2) {
        GEN_RAISE(gdm__gdisp_side_pixmap(gd, b[0], b[1], lyr_comp == 1 ? EDA_SIDE_TOP : EDA_SIDE_BOT));
        return E_OK;
    }
    GEN_RAISE(gui__x_set_font(gd, "cbr12"));
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    GEN_RAISE(gui__x_text(gd, b[0] + 2, b[1], w - 4, h, name, 0, 1, 1));
    return E_OK;
}

/* gdm__gdisp_lyrs_draw
 *     The list area sized to its entries, in pixels as world units, each
 *     entry drawn. */
int gdm__gdisp_lyrs_draw(int view_num)
{
    VIEW_CHECK(view_num);
    view_struc *v = &views[view_num];
    if (!v->has_list)
        return E_OK;
    if (v->list_gd < 0)
        return E_OK;
    GEN_ASSERT((v->pd != -1), GDM_GDISP_STATUS_ARG);
    int w = 0, h = 0;
    GEN_RAISE(gui__x_get_size(v->list_gd, &w, &h));
    h = v->list_count * 16 + 10;
    void *outer = nullptr, *inner = nullptr;
    GEN_RAISE(gui__page_get_widget(v->pd, "lyrs_da", &outer, &inner));
    GEN_RAISE(gui__qt_draw_area_set_size(inner ? inner : outer, w, h));
    GEN_RAISE(gui__x_update_size(v->list_gd));
    GEN_RAISE(gui__x_get_size(v->list_gd, &w, &h));
    const int box[4] = {0, 0, w, h};
    GEN_RAISE(gui__x_set_limits(v->list_gd, box));
    GEN_RAISE(gui__x_clear_bg(v->list_gd));
    for (int i = 0; i < v->list_count; i++)
        GEN_RAISE(gdm__gdisp_lyrs_draw_entry(view_num, i, h));
    GEN_RAISE(gui__x_update(v->list_gd));
    return E_OK;
}

int gdm__gdisp_lyrs_da_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT((L_PTR(resp)), GDM_GDISP_STATUS_ARG);
    int view_num = -1;
    GEN_RAISE(view_of_page(pd, true, &view_num));
    views[view_num].list_gd = resp->r.draw.gd;
    GEN_RAISE(gdm__gdisp_lyrs_draw(view_num));
    return E_OK;
}

/* gdm__gdisp_lyrs_input_cb
 *     Button 1 on an entry shows that layer, or no layer when it is the
 *     shown one. */
int gdm__gdisp_lyrs_input_cb(int pd, const char *, gui_page_resp_struc *resp)
{
    GEN_ASSERT((L_PTR(resp)), GDM_GDISP_STATUS_ARG);
    int view_num = -1;
    GEN_RAISE(view_of_page(pd, true, &view_num));
    view_struc *v = &views[view_num];
    const gui_page_event_struc *ev = resp->event;
    if (ev == nullptr || ev->type != 4 || v->list_gd < 0)
        return E_OK;
    int x = 0, y = 0, w = 0, h = 0;
    GEN_RAISE(gui__x_win_to_world(v->list_gd, ev->x, ev->y, &x, &y));
    GEN_RAISE(gui__x_get_size(v->list_gd, &w, &h));
    for (int i = 0; i < v->list_count; i++) {
        int b[4];
        GEN_RAISE(entry_box(view_num, h, i, b));
        if (x < b[0] || x > b[2] || y < b[1] || y > b[3])
            continue;
        if (ev->button == 1)
            GEN_RAISE(gdm__gdisp_view_set_ent(view_num, -1, v->list_ids[i] == v->layer ? -1 : v->list_ids[i]));
        return E_OK;
    }
    return E_OK;
}

/* ---- colours ---- */

int gdm__gdisp_type_rrggbb(int context, int type, int *rrggbb_p)
{
    GEN_ASSERT((L_PTR(rrggbb_p)), GDM_GDISP_STATUS_ARG);
    bool known = false;
    *rrggbb_p = type_rrggbb(context, type, false, &known);
    GEN_ASSERT((known), GDM_GDISP_STATUS_ARG);
    return E_OK;
}

/* gdm__gdisp_type_fg_index
 *     The display pixel of a layer type's colour; a type outside the table
 *     reports and gives the document colour. */
int gdm__gdisp_type_fg_index(int context, int type, int *fg_index_p)
{
    GEN_ASSERT((L_PTR(fg_index_p)), GDM_GDISP_STATUS_ARG);
    bool known = false;
    const int rrggbb = type_rrggbb(context, type, true, &known);
    *fg_index_p = gui__x_color_pixel(rrggbb);
    if (!known)
        gen__log_report("INTERNAL", "(0) at %s %d\n", __FILE__, __LINE__);
    return E_OK;
}

/* gdm__gdisp_lyr_fg_index
 *     The display pixel of a layer's colour: its matrix row's own colour,
 *     else the colour of the row's context and type; a layer without a row
 *     counts as document in the misc context (a footprint's layer by its
 *     type on the board). */
int gdm__gdisp_lyr_fg_index(int lyrid, int *fg_index_p)
{
    GEN_ASSERT((L_PTR(fg_index_p)), GDM_GDISP_STATUS_ARG);
    int parent = NULL_DID, ptype = 0;
    GEN_RAISE(ent_int(lyrid, "parent", &parent));
    GEN_RAISE(ent_int(parent, "type", &ptype));
    dml_lst_elem elem{};
    bool found = false;
    if (ptype != DML_ENT_TYPE_SYM && ptype != DML_ENT_TYPE_FTP) {
        int lstid = NULL_DID;
        GEN_RAISE(ent_int(lyrid, "job_lstid", &lstid));
        if (lstid != NULL_DID) {
            char name[LEN_NAME + 1] = "";
            GEN_RAISE(dml__data_get_name(lyrid, name));
            GEN_RAISE(dml__lst_find_lyr(lstid, name, &elem, &found));
        }
    }
    if (found) {
        if (elem.u.lyr.context != DML_LYR_CONTEXT_MISC && elem.u.lyr.color > 0) {
            *fg_index_p = gui__x_color_pixel(elem.u.lyr.color);
            return E_OK;
        }
        GEN_RAISE(gdm__gdisp_type_fg_index(elem.u.lyr.context, elem.u.lyr.type, fg_index_p));
        return E_OK;
    }
    if (ptype == DML_ENT_TYPE_FTP) {
        int type = DML_LYR_TYPE_DOC;
        GEN_RAISE(ent_int(lyrid, "lyr_type", &type));
        GEN_RAISE(gdm__gdisp_type_fg_index(DML_LYR_CONTEXT_BOARD, type, fg_index_p));
        return E_OK;
    }
    GEN_RAISE(gdm__gdisp_type_fg_index(DML_LYR_CONTEXT_MISC, DML_LYR_TYPE_DOC, fg_index_p));
    return E_OK;
}

/* ---- pixmaps ---- */

/* gdm__gdisp_side_pixmap
 *     The component-side pixmap of a side with its lower left corner at a
 *     world point. */
int gdm__gdisp_side_pixmap(int gd, int x, int y, int side)
{
    GEN_ASSERT((side == EDA_SIDE_TOP || side == EDA_SIDE_BOT), GDM_GDISP_STATUS_ARG);
    if (side_pixmaps[side] == nullptr)
        side_pixmaps[side] = gui__x_read_pixmap_colors(side == EDA_SIDE_TOP ? "edt_eda_top" : "edt_eda_bot", -1,
                                                       328068, &side_w[side], &side_h[side]);
    if (side_pixmaps[side] == nullptr)
        return E_OK;
    GEN_RAISE(gui__x_pixmap(gd, x, y, side_pixmaps[side], side_w[side], side_h[side], 1));
    return E_OK;
}

/* gdm__gdisp_wb_pixmap
 *     The wire-bond pixmap of a side (defective with the flag) with its
 *     lower left corner at a world point, at the smallest size of the
 *     four. */
int gdm__gdisp_wb_pixmap(int gd, int x, int y, int side, int defect)
{
    GEN_ASSERT((side == EDA_SIDE_TOP || side == EDA_SIDE_BOT), GDM_GDISP_STATUS_ARG);
    GEN_RAISE(read_wb_pixmaps());
    const int pixmap_ind = side + (defect ? 2 : 0);
    GEN_ASSERT((pixmap_ind >= 0 && pixmap_ind < 4), GDM_GDISP_STATUS_ARG);
    GEN_ASSERT((wb_pixmaps[pixmap_ind] != nullptr), GDM_GDISP_STATUS_ARG);
    GEN_RAISE(gui__x_pixmap(gd, x, y, wb_pixmaps[pixmap_ind], wb_w, wb_h, 1));
    return E_OK;
}

/* ---- the change listener ---- */

/* gdm__gdisp_view_inform
 *     Keeps the views on live entities: a deleted step or symbol leaves its
 *     views empty; a deleted, created or renamed layer of a shown entity
 *     fills the layer list again (a deleted shown layer leaves the entity
 *     alone in the view). */
int gdm__gdisp_view_inform(dml_inform_struc *inform)
{
    GEN_ASSERT((L_PTR(inform)), GDM_GDISP_STATUS_ARG);
    const int act = inform->act;
    if (act != DML_INFORM_CREATED && act != DML_INFORM_DELETING && act != DML_INFORM_CHANGED)
        return E_OK;
    const int type = inform->type;
    /* the data model tells every listener of every entity type */
    if (type != DML_ENT_TYPE_STP && type != DML_ENT_TYPE_SYM && type != DML_ENT_TYPE_LYR)
        return E_OK;
    if (type != DML_ENT_TYPE_LYR && act != DML_INFORM_DELETING)
        return E_OK;
    for (int i = 1; i < num_views; i++) {
        view_struc *v = &views[i];
        if (!v->in_use)
            continue;
        int status = E_OK;
        if (type != DML_ENT_TYPE_LYR) {
            if (v->entity == inform->id) {
                status = gdm__gdisp_view_set_ent(i, -1, -1);
                v->entity = -1;
                v->layer = -1;
                v->stale = 1;
            }
        } else if (v->entity == inform->parent) {
            if (act == DML_INFORM_DELETING) {
                status = gdm__gdisp_lyrs_fill(i, inform->id);
                if (status == E_OK)
                    status = gdm__gdisp_lyrs_draw(i);
                if (status == E_OK && v->layer == inform->id)
                    status = gdm__gdisp_view_set_ent(i, v->entity, -1);
            } else {
                status = gdm__gdisp_lyrs_fill(i, -1);
                if (status == E_OK)
                    status = gdm__gdisp_lyrs_draw(i);
            }
            v->stale = 1;
        }
        if (status != E_OK)
            gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
    }
    return E_OK;
}

/* Registers the listener once, at the renderer's start-up. */
int gdm__gdisp_view_listen(void)
{
    if (listener_added)
        return E_OK;
    GEN_RAISE(dml__data_inform_add(gdm__gdisp_view_inform));
    listener_added = true;
    return E_OK;
}
