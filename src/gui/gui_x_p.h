/* gui_x_p.h
 *     The drawing layer's own records: the drawing descriptor, the recorded
 *     rubber-band operation and the helpers its source files share. Seen only
 *     by the gui_x sources. */
#ifndef JOX_GUI_X_P_H
#define JOX_GUI_X_P_H

#include "gui.h"
#include "mat.h"

#define GUI_X_DEV_NONE 0
#define GUI_X_KIND_WINDOW 0
#define GUI_X_KIND_PIXMAP 1
#define X_TCLIP_ON 1
#define NO_BM_PLANE 0
#define NUM_BM_PLANES 31
#define IS_BOUNDED(v, n) ((v) >= 0 && (v) < (n))

/* One recorded operation of a rubber band. */
typedef struct {
    short code;
    int args[11];
    double angles[2];
    void *ptr;     /* points, text (owned) or a pixmap (not owned) */
    char font[11]; /* code 14 */
} gui_x_rb_op;

typedef struct {
    int xmin, ymin, xmax, ymax;
    int width, height;
    int xll, yll, xur, yur;
    double ratio;
} gui_x_limits_struc;

typedef struct {
    int lw_world, lw_win;
    int style, cap, join;
    int fg_mask;
    int fg_color, fg_index;
    int bg_color, bg_index;
    int b_color, b_index;
    int sh_width, sh_color, sh_index;
    int poly_shape;
    int pat_kind;
    void *pat_pixmap;
    char font[11];
    int clip[4];
    int font_set;
    void *font_handle;
} gui_x_gc_struc;

typedef struct gui_x_draw_struc {
    int device;
    int tclip;
    int kind;
    void *target;
    void *font;
    gui_x_limits_struc limits;
    gui_x_gc_struc int_gc;
    int rb_mode;
    gui_x_rb_op *rbf;
    int rb_num, rb_alloc;
    int curr_bm_plane;
    unsigned char plane_clear[NUM_BM_PLANES + 1];
    unsigned char plane_changed[NUM_BM_PLANES + 1];
    bool plane_mode;
    bool pending_clear;
    bool trans_on;
    mat_trans_struc trans;
    mat_trans_struc back_trans;
} gui_x_draw_struc;

/* Shared between the gui_x sources. */
gui_x_draw_struc *gui_x_slot(int gd);
int gui_x_count(void);
int gui_x_tflag(const gui_x_draw_struc *draw);
int gui_x_to_win(const gui_x_draw_struc *draw, int x, int y, int *px, int *py, double *rx, double *ry);
int gui_x_len_to_win(const gui_x_draw_struc *draw, int len, int *p);
void gui_x_apply_trans(const gui_x_draw_struc *draw, int *x, int *y);
void gui_x_apply_back(const gui_x_draw_struc *draw, int *x, int *y);
int gui_x_rb_record(gui_x_draw_struc *draw, const gui_x_rb_op *op);
void gui_x_rb_forget(gui_x_draw_struc *draw);
int gui_x_prepare_plane(gui_x_draw_struc *draw);
int gui_x_restart_planes(gui_x_draw_struc *draw);
int gui_x_plane_pixel(int plane);
typedef int (*gui_x_curve_rtn)(int mode, mat_curve_struc *curve, double *w, double *ang, double *sweep);
gui_x_curve_rtn gui_x_curve_routine(void);
void gui_x_pixmap_cache_add(const char *name, int fg, int bg, int width, int height, void *pixmap);
void gui_x_pixmap_cache_drop(void *pixmap);
int gui_x_pixmaps_dir_of(char dir[512]);

int gui__x_rb_replay(int gd, const gui_x_rb_op *ops, int count);

/* The array calls in one painter pass (gui_x_draw.cpp); kind 0 circles,
 * 1 rectangles, 2 segments. */
bool gui_x_fast_arrays(const gui_x_draw_struc *draw);
int gui_x_fast_shapes(gui_x_draw_struc *draw, int gd, int kind, const mat_shape_struc *shapes, int num_shapes,
                      bool fill);
int gui_x_fast_arcs(gui_x_draw_struc *draw, int gd, const mat_shape_struc *shapes, int num_shapes);

#endif
