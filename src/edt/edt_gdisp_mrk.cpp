/* edt_gdisp_mrk.cpp
 *     Graphic markers: line drawings read from the marker files of the
 *     installation's marker folder ("t05" for drill tool 5), kept in a table
 *     in order of first use and never removed; a tool cache from tool number
 *     to table index; the drawing of a marker scaled to a size, the
 *     drill-marker display of one feature and the 20 by 20 pixel icons that
 *     windows show by the marker's name. */
#include "edt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

char mrk_dir[200] = "";
edt_marker_struc *markers_array = nullptr;
int num_markers = 0, alloc_markers = 0;

/* tool number -> marker index; -1 not known yet, -2 no marker (reported) */
int *tool_cache = nullptr;
int num_tool_cache = 0;

constexpr int TOOL_UNKNOWN = -1;
constexpr int TOOL_MISSING = -2;

/* The segments of a marker file; a file without segments gives none. */
int read_segments(const char *path, edt_mrk_seg_struc **segs_p, int *num_p)
{
    *segs_p = nullptr;
    *num_p = 0;
    if (gen__fs_path_type(path) == 0) {
        gen__log_report("ERROR", "marker does not exist - %s", path);
        return EDT_GDISP_STATUS_ARG;
    }
    FILE *fp = GEN_FOPEN(path, "r");
    if (fp == nullptr) {
        gen__log_report("ERROR", "unable to open marker file - %s", path);
        return EDT_GDISP_STATUS_ARG;
    }
    edt_mrk_seg_struc *segs = nullptr;
    int num = 0, alloc = 0;
    char line[500];
    while (std::fgets(line, sizeof(line), fp)) {
        edt_mrk_seg_struc s{};
        if (std::sscanf(line, "%d %d %d %d %d", &s.x1, &s.y1, &s.x2, &s.y2, &s.width) != 5)
            continue;
        if (num >= alloc) {
            int inc = alloc < 10 ? 10 : alloc > 1000000 ? 1000000 : alloc;
            void *grown = GEN_REALLOC(segs, (size_t)(alloc + inc) * sizeof(edt_mrk_seg_struc));
            if (grown == nullptr) {
                if (segs)
                    GEN_FREE(segs);
                GEN_FCLOSE(fp);
                GEN_ASSERT(grown != NULL, EDT_GDISP_STATUS_ARG);
            }
            segs = (edt_mrk_seg_struc *)grown;
            alloc += inc;
        }
        segs[num++] = s;
    }
    GEN_FCLOSE(fp);
    *segs_p = segs;
    *num_p = num;
    return E_OK;
}

int grow_tool_cache(int tool)
{
    if (tool < num_tool_cache)
        return E_OK;
    void *grown = GEN_REALLOC(tool_cache, (size_t)(tool + 1) * sizeof(int));
    GEN_ASSERT(grown != NULL, EDT_GDISP_STATUS_ARG);
    tool_cache = (int *)grown;
    for (int i = num_tool_cache; i <= tool; i++)
        tool_cache[i] = TOOL_UNKNOWN;
    num_tool_cache = tool + 1;
    return E_OK;
}

double round_away(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

/* The marker size in world units: edt_drill_marker_size (inches) when set. */
int marker_size(void)
{
    const char *val = nullptr;
    bool found = false;
    if (gen__cfg_get("edt_drill_marker_size", &val, &found) != E_OK || !found || !L_PTR(val) || val[0] == '\0')
        return EDT_MARKER_SIZE;
    while (*val == ' ' || *val == '\t')
        val++;
    double inch = 0;
    const char *end = val + std::strlen(val);
    if (std::from_chars(*val == '+' ? val + 1 : val, end, inch).ec != std::errc())
        return EDT_MARKER_SIZE;
    return (int)round_away(inch * DML_UNITS_PER_INCH);
}

/* The stand-in of a marker that cannot be had: a cross of the marker size. */
int draw_cross(int gd, int size, int x, int y)
{
    const int h = size / 2;
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    GEN_RAISE(gui__x_line(gd, x - h, y - h, x + h, y + h));
    GEN_RAISE(gui__x_line(gd, x - h, y + h, x + h, y - h));
    return E_OK;
}



} // namespace

/* edt__gdisp_set_mrk_dir
 *     Takes the marker folder from the argument "Edt_gdispNmrkDir"; other
 *     arguments are left alone. */
int edt__gdisp_set_mrk_dir(const gen_arg_struc *args, int num_args)
{
    GEN_ASSERT((args != NULL && num_args >= 0), EDT_GDISP_STATUS_ARG);
    for (int i = 0; i < num_args; i++) {
        if (!L_PTR(args[i].name) || strcasecmp(args[i].name, "Edt_gdispNmrkDir") != 0)
            continue;
        GEN_CHECK((STRLEN(args[i].val) <= (sizeof(mrk_dir) - 1)));
        gen__str_cpy(mrk_dir, args[i].val ? args[i].val : "", sizeof(mrk_dir) - 1);
    }
    return E_OK;
}

/* edt__gdisp_marker_file_name
 *     "t%02d" of a number. */
int edt__gdisp_marker_file_name(int number, char *buf)
{
    GEN_ASSERT(L_PTR(buf), EDT_GDISP_STATUS_ARG);
    std::snprintf(buf, 16, "t%02d", number);
    return E_OK;
}

/* edt__gdisp_load_marker
 *     Reads the marker file of that name and appends it to the table. */
int edt__gdisp_load_marker(const char *name, int *num)
{
    GEN_ASSERT((L_PTR(name) && mrk_dir[0] != '\0'), EDT_GDISP_STATUS_ARG);
    const std::string path = std::string(mrk_dir) + "/" + name;
    edt_mrk_seg_struc *segs = nullptr;
    int nsegs = 0;
    GEN_RAISE(read_segments(path.c_str(), &segs, &nsegs));
    mat_limits_struc box{INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};
    for (int i = 0; i < nsegs; i++) {
        box.x_min = std::min({box.x_min, segs[i].x1, segs[i].x2});
        box.y_min = std::min({box.y_min, segs[i].y1, segs[i].y2});
        box.x_max = std::max({box.x_max, segs[i].x1, segs[i].x2});
        box.y_max = std::max({box.y_max, segs[i].y1, segs[i].y2});
    }
    if (nsegs == 0 || box.x_max <= box.x_min || box.y_max <= box.y_min) {
        if (segs)
            GEN_FREE(segs);
        gen__log_report("ERROR", "illegal marker file - %s", path.c_str());
        return EDT_GDISP_STATUS_MARKER;
    }
    if (num_markers >= alloc_markers) {
        const int inc = alloc_markers < 10 ? 10 : alloc_markers;
        void *grown = GEN_REALLOC(markers_array, (size_t)(alloc_markers + inc) * sizeof(edt_marker_struc));
        if (grown == nullptr)
            GEN_FREE(segs);
        GEN_ASSERT(grown != NULL, EDT_GDISP_STATUS_ARG);
        markers_array = (edt_marker_struc *)grown;
        alloc_markers += inc;
    }
    edt_marker_struc *m = &markers_array[num_markers];
    *m = edt_marker_struc{};
    GEN_CHECK((STRLEN(name) <= (sizeof(markers_array[num_markers].name) - 1)));
    gen__str_cpy(m->name, name, sizeof(m->name) - 1);
    m->segs = segs;
    m->num_segs = nsegs;
    m->xsize = box.x_max - box.x_min;
    m->ysize = box.y_max - box.y_min;
    if (L_PTR(num))
        *num = num_markers;
    num_markers++;
    return E_OK;
}

/* edt__gdisp_find_marker
 *     The table index of a marker, loaded on first use; -1 when it cannot be
 *     had. */
int edt__gdisp_find_marker(const char *name)
{
    if (!L_PTR(name))
        return -1;
    for (int i = 0; i < num_markers; i++)
        if (std::strcmp(markers_array[i].name, name) == 0)
            return i;
    int num = -1;
    if (edt__gdisp_load_marker(name, &num) != E_OK)
        return -1;
    return num;
}

const edt_marker_struc *edt__gdisp_marker(int num)
{
    return num >= 0 && num < num_markers ? &markers_array[num] : nullptr;
}

/* edt__gdisp_tool_marker
 *     The marker of a tool number ("t%02d"). A tool without marker is
 *     reported once and gives 121006 on every call. */
int edt__gdisp_tool_marker(int tool, int *num)
{
    GEN_ASSERT((tool >= 0 && L_PTR(num)), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(grow_tool_cache(tool));
    if (tool_cache[tool] >= 0) {
        *num = tool_cache[tool];
        return E_OK;
    }
    if (tool_cache[tool] == TOOL_MISSING)
        return EDT_GDISP_STATUS_NO_MARKER;
    char name[16];
    GEN_RAISE(edt__gdisp_marker_file_name(tool, name));
    const int found = edt__gdisp_find_marker(name);
    if (found < 0) {
        tool_cache[tool] = TOOL_MISSING;
        gen__log_report("ERROR", "graphic marker not found - %s", name);
        return EDT_GDISP_STATUS_NO_MARKER;
    }
    tool_cache[tool] = found;
    *num = found;
    return E_OK;
}

/* edt__gdisp_draw_marker
 *     A marker scaled to xsize by ysize with its reference point at (x, y)
 *     (through the transform when given): round-capped solid lines whose
 *     widths scale with x. */
int edt__gdisp_draw_marker(int gd, int num, int xsize, int ysize, int x, int y, const mat_trans_struc *trans)
{
    GEN_ASSERT((num >= 0 && num < num_markers), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((xsize > 0 && ysize > 0), EDT_GDISP_STATUS_ARG);
    const edt_marker_struc *m = &markers_array[num];
    GEN_ASSERT((m->xsize > 0 && m->ysize > 0), EDT_GDISP_STATUS_ARG);
    if (m->num_segs == 0)
        return E_OK;
    if (L_PTR(trans))
        GEN_RAISE(dml__trans_point(&x, &y, trans));
    const double fx = (double)xsize / m->xsize, fy = (double)ysize / m->ysize;
    GEN_RAISE(gui__x_set_line_cap(gd, 2));
    GEN_RAISE(gui__x_set_line_style(gd, 0));
    for (int i = 0; i < m->num_segs; i++) {
        const edt_mrk_seg_struc &s = m->segs[i];
        GEN_RAISE(gui__x_set_line_width(gd, (int)(s.width * fx)));
        GEN_RAISE(gui__x_line(gd, x + (int)(s.x1 * fx), y + (int)(s.y1 * fy), x + (int)(s.x2 * fx),
                              y + (int)(s.y2 * fy)));
    }
    return E_OK;
}

/* edt__gdisp_marker_icon
 *     The 20 by 20 pixel icon of a tool's marker, a pixmap named "t%02d". */
int edt__gdisp_marker_icon(int tool)
{
    int num = -1;
    GEN_RAISE(edt__gdisp_tool_marker(tool, &num));
    char name[16];
    GEN_RAISE(edt__gdisp_marker_file_name(tool, name));
    int gd = -1;
    void *pixmap = nullptr;
    GEN_RAISE(gui__x_create_pixmap(name, 20, 20, &gd, &pixmap));
    if (gd < 0)
        return E_OK; /* no display */
    const int box[4] = {-10, -10, 10, 10};
    GEN_RAISE(gui__x_set_limits(gd, box));
    GEN_RAISE(gui__x_clear(gd, gui__x_color_pixel(999999)));
    GEN_RAISE(gui__x_set_fg_color(gd, 0));
    GEN_RAISE(gui__x_set_line_width(gd, 0));
    GEN_RAISE(gui__x_rect(gd, -9, -9, 18, 18, 1));
    GEN_RAISE(edt__gdisp_draw_marker(gd, num, 14, 14, 0, 0, nullptr));
    return E_OK;
}

/* edt__gdisp_marker_icons
 *     The icons of every marker file of the marker folder named "t" and a
 *     number, once. A folder that does not exist holds no marker. */
int edt__gdisp_marker_icons(void)
{
    static bool made = false;
    if (made || mrk_dir[0] == '\0' || gen__fs_path_type(mrk_dir) != 2)
        return E_OK;
    made = true;
    char **list = nullptr;
    int num_list = 0;
    GEN_RAISE(gen__fs_dir_list(mrk_dir, "t*", &list, &num_list, 1));
    int status = E_OK;
    for (int i = 0; i < num_list && status == E_OK; i++) {
        int tool = -1;
        char rest[2];
        if (std::sscanf(list[i], "t%d%1s", &tool, rest) != 1 || tool < 0)
            continue;
        status = edt__gdisp_marker_icon(tool);
    }
    gen__str_list_free(list, num_list);
    GEN_RAISE(status);
    return E_OK;
}

/* edt__gdisp_draw_drill_marker
 *     One feature in the drill-marker display: the marker of its tool at a
 *     pad's centre or at both ends of a line or arc, then the feature itself
 *     thin (pads are not drawn). A tool without marker file shows a cross
 *     instead, so that one missing file does not stop the layer. */
int edt__gdisp_draw_drill_marker(int edt_num, int gd, const dml_f_struc *f, const mat_trans_struc *trans,
                                 int polarity_mode, int colour)
{
    edt_struc *edt = edt__data_rec(edt_num);
    GEN_ASSERT((L_PTR(edt) && L_PTR(f)), EDT_GDISP_STATUS_ARG);
    const int size = marker_size();
    int num = -1;
    const int status = edt__gdisp_tool_marker(F_DCODE(f), &num);
    if (status != E_OK && status != EDT_GDISP_STATUS_NO_MARKER)
        GEN_RAISE(status);
    GEN_RAISE(edt__gdisp_set_stipple(edt_num, gd, colour, polarity_mode == 1 ? 1 : 0, 0));
    int pts[2][2] = {{0, 0}, {0, 0}};
    int n = 0;
    switch (F_TYPE(f)) {
    case DML_F_TYPE_PAD:
        pts[n][0] = f->f.pad.x, pts[n++][1] = f->f.pad.y;
        break;
    case DML_F_TYPE_LINE:
        pts[n][0] = F_LINE_XS(f), pts[n++][1] = F_LINE_YS(f);
        pts[n][0] = F_LINE_XE(f), pts[n++][1] = F_LINE_YE(f);
        break;
    case DML_F_TYPE_ARC:
        pts[n][0] = f->f.arc.xs, pts[n++][1] = f->f.arc.ys;
        pts[n][0] = f->f.arc.xe, pts[n++][1] = f->f.arc.ye;
        break;
    case DML_F_TYPE_SURFACE:
    case DML_F_TYPE_TEXT:
        break;
    default:
        GEN_ASSERT((F_TYPE (f) & 0), EDT_GDISP_STATUS_ARG);
    }
    for (int i = 0; i < n; i++) {
        int x = pts[i][0], y = pts[i][1];
        if (num >= 0) {
            GEN_RAISE(edt__gdisp_draw_marker(gd, num, size, size, x, y, trans));
            continue;
        }
        if (L_PTR(trans))
            GEN_RAISE(dml__trans_point(&x, &y, trans));
        GEN_RAISE(draw_cross(gd, size, x, y));
    }
    if (F_TYPE(f) == DML_F_TYPE_PAD)
        return E_OK;
    dml_f_struc copy{};
    GEN_RAISE(dml__f_dup(f, &copy, __FILE__, __LINE__));
    copy.sym = 0;
    F_SET_SYM_TYPE(&copy, DML_F_SYM_ROUND);
    F_SET_POLARITY(&copy, DML_F_POL_POS);
    const int drawn = edt__gdisp_draw_feat(edt_num, gd, &copy, nullptr, 0, polarity_mode, colour);
    dml__f_arr_free(&copy, 1);
    GEN_RAISE(drawn);
    return E_OK;
}

/* ---- marker slots and markers as features ---- */

namespace {
struct marker_slot {
    int size;
    int in_use;
};
marker_slot slots[EDT_NUM_OF_MARKERS + 1]; /* slot 0 not used */
bool slots_made = false;
int slots_key[2] = {0, 0};
dml_f_struc *mrk_feats = nullptr; /* reused from call to call */
int alloc_mrk_feats = 0;
} // namespace

/* edt__gdisp_marker_slots_init
 *     Sets every slot free with the slot number as its size, the first time,
 *     when the remembered pair of values changes, or when forced. */
int edt__gdisp_marker_slots_init(int value1, int value2, int force)
{
    if (slots_made && !force && slots_key[0] == value1 && slots_key[1] == value2)
        return E_OK;
    for (int i = 0; i <= EDT_NUM_OF_MARKERS; i++)
        slots[i] = {i, 0};
    slots_key[0] = value1;
    slots_key[1] = value2;
    slots_made = true;
    return E_OK;
}

/* edt__gdisp_marker_slot
 *     The slot of a tool size: the slot in use that holds it, else the
 *     first free slot (taken for the size), else the last slot. Sizes above
 *     41 are looked for from the last slot down, others from slot 1 up. */
int edt__gdisp_marker_slot(int size, int *marker)
{
    GEN_ASSERT((L_PTR(marker)), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(edt__gdisp_marker_slots_init(slots_key[0], slots_key[1], 0));
    bool down = size > 41;
    int free_slot = 0;
    for (int k = 1; k <= EDT_NUM_OF_MARKERS; k++) {
        int i = down ? EDT_NUM_OF_MARKERS + 1 - k : k;
        if (slots[i].in_use && slots[i].size == size) {
            *marker = i;
            return E_OK;
        }
        if (!slots[i].in_use && free_slot == 0)
            free_slot = i;
    }
    if (free_slot == 0) {
        *marker = EDT_NUM_OF_MARKERS;
        return E_OK;
    }
    slots[free_slot] = {size, 1};
    *marker = free_slot;
    return E_OK;
}

/* edt__gdisp_marker_slot_file
 *     The marker file name of a slot's marker number, "t%02d". */
int edt__gdisp_marker_slot_file(int marker, char *buf)
{
    GEN_ASSERT((0 < marker && marker <= EDT_NUM_OF_MARKERS), EDT_GDISP_STATUS_ARG);
    GEN_RAISE(edt__gdisp_marker_file_name(marker, buf));
    return E_OK;
}

/* edt__gdisp_marker_feats
 *     A marker's segments as round line features of symbol size 40,640,
 *     scaled to a size and placed at a point (coordinates rounded half away
 *     from zero), in an array of this module that the next call reuses. */
int edt__gdisp_marker_feats(int num, int xsize, int ysize, int x, int y, dml_f_struc **feats_p, int *num_p)
{
    GEN_ASSERT((IS_BOUNDED(num, num_markers)), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((xsize > 0 && ysize > 0), EDT_GDISP_STATUS_ARG);
    GEN_ASSERT((L_PTR(feats_p) && L_PTR(num_p)), EDT_GDISP_STATUS_ARG);
    const edt_marker_struc *m = &markers_array[num];
    GEN_ASSERT((m->xsize > 0 && m->ysize > 0), EDT_GDISP_STATUS_ARG);
    if (m->num_segs > alloc_mrk_feats) {
        void *grown = GEN_REALLOC(mrk_feats, (size_t)m->num_segs * sizeof(dml_f_struc));
        GEN_ASSERT((grown != nullptr), EDT_GDISP_STATUS_ARG);
        mrk_feats = (dml_f_struc *)grown;
        alloc_mrk_feats = m->num_segs;
    }
    double fx = (double)xsize / m->xsize, fy = (double)ysize / m->ysize;
    for (int i = 0; i < m->num_segs; i++) {
        const edt_mrk_seg_struc &s = m->segs[i];
        dml_f_struc *f = &mrk_feats[i];
        std::memset(f, 0, sizeof(*f));
        F_SET_TYPE(f, DML_F_TYPE_LINE);
        F_SET_SYM_TYPE(f, DML_F_SYM_ROUND);
        f->sym = EDT_MARKER_FEAT_SYM;
        f->ind = -1;
        f->f.line = {x + (int)round_away(s.x1 * fx), y + (int)round_away(s.y1 * fy), x + (int)round_away(s.x2 * fx),
                     y + (int)round_away(s.y2 * fy)};
    }
    *feats_p = mrk_feats;
    *num_p = m->num_segs;
    return E_OK;
}
