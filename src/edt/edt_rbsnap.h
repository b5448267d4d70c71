/* edt_rbsnap.h (included from edt.h)
 *     Rubber-band items and the full-window cross-hair (edt_gdisp_rb.cpp),
 *     snapping points to the grid and to features and picking the feature
 *     under the pointer (edt_gsnap.cpp), the measure state of the graphic
 *     input (edt_gdi_meas.cpp) and the view handed to the layout editors'
 *     synchronisation writer (edt_gdisp_sync.cpp).
 * Rubber-band items are drawn on role 7, solid in its colour on an overlay
 * over the area's picture: every item drawn there is recorded with its area
 * and editor, and the records say what the overlay shows. Drawing an item
 * that shows takes it off again (the overlay is painted anew from the
 * records); the picture under it is never changed, so redrawing the layers
 * keeps the bands.
 * Snapping works in place on the point it is given and leaves it unchanged
 * when nothing qualifies. Statuses: rubber bands 121001; snapping 122001 bad
 * editor or argument, 122002 grid step below 1, 122003 unknown snap mode;
 * measuring 128001 bad editor or phase, 128002 no net result, 128003 a mode
 * changed between the picks; synchronisation 128001, 581501 layer units. */
#ifndef JOX_EDT_RBSNAP_H
#define JOX_EDT_RBSNAP_H

#include "dml.h"
#include "edt_gdi.h"

#include <cstdint>

/* edt__opening_recs_add
 *     Registers a module's records of the editors' openings with the routine
 *     that forgets one editor's record; at most 16 modules.
 * edt__opening_recs_end
 *     Forgets every module's record of the editor's opening (the editor
 *     closes), so that the next opening of the same slot starts fresh. */
typedef void (*edt_opening_forget_rtn)(void *recs, int edt_num);
void edt__opening_recs_add(void *recs, edt_opening_forget_rtn forget);
void edt__opening_recs_end(int edt_num);

/* The record a module keeps for each editor, fresh for each opening: it is
 * forgotten when the editor closes, and made again when the editor's step or
 * temporary step is not the one it was made for. Closing an editor runs the
 * modules' free routines before it deletes the temporary step, so each
 * frees the record of the opening that ends. */
template <class T> class edt_opening_recs
{
public:
    edt_opening_recs()
    {
        edt__opening_recs_add(this, [](void *recs, int edt_num) {
            static_cast<edt_opening_recs *>(recs)->recs[edt_num].used = false;
        });
    }
    edt_opening_recs(const edt_opening_recs &) = delete;
    edt_opening_recs &operator=(const edt_opening_recs &) = delete;

    T *of(const edt_struc *edt, const T &fresh)
    {
        slot &s = recs[edt->num];
        if (!s.used || s.stpid != edt->stpid || s.temp_stpid != edt->temp_stpid)
            s = {true, edt->stpid, edt->temp_stpid, fresh};
        return &s.rec;
    }

private:
    struct slot {
        bool used;
        int32_t stpid, temp_stpid;
        T rec;
    };
    slot recs[EDT_MAX_EDITORS]{};
};

/* ---- edt_gdisp_rb: rubber-band items ---- */

enum edt_rb_type {
    EDT_RB_F = 0,
    EDT_RB_RECT = 1,
    EDT_RB_LINE = 2,
    EDT_RB_TEXT = 3,
    EDT_RB_PIX = 4,
    EDT_RB_ANCHOR = 5,
    EDT_RB_ARC = 6
};

#define EDT_RB_PIX_NAME_LEN 99

/* A rectangle: corner, size, primitive mode (bit 0 outline, bit 1 fill,
 * bit 2 shadow); width (pixels) and style apply with bit 0 only. */
struct edt_rb_rect_struc {
    int32_t x, y, width, height;
    int32_t mode;
    int32_t line_width, line_style;
};

struct edt_rb_line_struc {
    int32_t x1, y1, x2, y2;
    int32_t cap, style, width; /* width in pixels */
};

/* A text at a point (top set: the point is the text's top, else its
 * baseline); flag goes unchanged to the drawing layer. */
struct edt_rb_text_struc {
    int32_t x, y;
    int32_t top, flag;
    const char *str;  /* catalogue text */
    const char *font; /* font name */
};

struct edt_rb_pix_struc {
    int32_t x, y;
    char name[EDT_RB_PIX_NAME_LEN + 1];
};

/* A square with a cross; size in pixels, 1 to 200 (else 8). */
struct edt_rb_anchor_struc {
    int32_t x, y, size;
};

struct edt_rb_arc_struc {
    int32_t xs, ys, xe, ye, xc, yc;
    int32_t cw; /* bit 0 clockwise */
    int32_t cap, style, width;
};

/* A rubber-band item: its type and the data of that type. */
struct edt_rb_struc {
    int32_t type; /* edt_rb_type */
    union {
        dml_f_struc f;
        edt_rb_rect_struc rect;
        edt_rb_line_struc line;
        edt_rb_text_struc text;
        edt_rb_pix_struc pix;
        edt_rb_anchor_struc anchor;
        edt_rb_arc_struc arc;
    } u;
};

/* Modes: 0 draw (and record on role 7), 1 erase (on role 7: the area's
 * recorded items are taken off and forgotten), 2 draw without recording
 * meaning (the repaint's mode). Width mode -1: the editor's.
 * erase_gd forgets an area's items, free_gd and free_edt an area's or an
 * editor's (each taken off the screen); erase_edt turns the editor's items
 * off, or those it turned off back on, keeping them. */
int edt__gdisp_rb_draw(int edt_num, const edt_rb_struc *rb, int mode, int with_overview);
int edt__gdisp_rb_draw_width(int edt_num, const edt_rb_struc *rb, int mode, int with_overview, int width_mode);
int edt__gdisp_rb_draw_item(int edt_num, const edt_rb_struc *rb, int mode, int gd, int width_mode);
int edt__gdisp_rb_draw_f(int edt_num, int gd, const dml_f_struc *f, int mode, int width_mode);
int edt__gdisp_rb_draw_rect(int edt_num, int gd, const edt_rb_rect_struc *rect, int mode);
int edt__gdisp_rb_draw_line(int edt_num, int gd, const edt_rb_line_struc *line, int mode);
int edt__gdisp_rb_draw_text(int edt_num, int gd, const edt_rb_text_struc *text, int mode);
int edt__gdisp_rb_draw_pix(int edt_num, int gd, const edt_rb_pix_struc *pix, int mode);
int edt__gdisp_rb_draw_anchor(int edt_num, int gd, const edt_rb_anchor_struc *anchor, int mode);
int edt__gdisp_rb_draw_arc(int edt_num, int gd, const edt_rb_arc_struc *arc, int mode);
int edt__gdisp_rb_keep(int edt_num, int gd, const edt_rb_struc *rb, int width_mode);
int edt__gdisp_rb_erase_gd(int gd);
int edt__gdisp_rb_erase_edt(int edt_num);
int edt__gdisp_rb_free_gd(int gd);
int edt__gdisp_rb_free_edt(int edt_num);
int edt__gdisp_rb_clear(int edt_num);
/* The number of recorded items of an area (gd >= 0) or of an editor. */
int edt__gdisp_rb_count(int edt_num, int gd, int *count_p);
/* The n-th recorded item of an editor (0 first) and its area; 121001 when
 * there are fewer. */
int edt__gdisp_rb_get(int edt_num, int n, edt_rb_struc *rb_p, int *gd_p);

/* The cross-hair of the graphic cursor mode "full_screen". */
int edt__gdisp_cursor_redraw(int edt_num, int with_feedback);
int edt__gdisp_cursor_draw_gd(int edt_num, int gd, int erase_only, int draw);
int edt__gdisp_cross_hair(int edt_num, int gd, int x, int y, int mode);
/* Takes the cross-hair off every area; it stays off until drawn again. */
int edt__gdisp_cursor_take_down(int edt_num);
/* Whether the cross-hair is on the screen, and where it was last drawn. */
int edt__gdisp_cross_hair_state(int edt_num, int *drawn_p, int *x_p, int *y_p);

/* ---- edt_gsnap: snapping and feature picking ---- */

#define EDT_GSNAP_STATUS_ARG 122001
#define EDT_GSNAP_STATUS_GRID 122002
#define EDT_GSNAP_STATUS_MODE 122003

/* Feature snap modes. */
enum edt_snap_mode {
    EDT_SNAP_OFF = 0,
    EDT_SNAP_CENTER = 1,
    EDT_SNAP_SKELETON = 2,
    EDT_SNAP_EDGE = 3,
    EDT_SNAP_INTERSECT = 4,
    EDT_SNAP_MID = 5,
    EDT_SNAP_PROFILE = 6,
    EDT_SNAP_BETWEEN = 7
};

#define EDT_SNAP_TOL_PIX 10   /* snapping */
#define EDT_PICK_TOL_PIX 5    /* picking */
#define EDT_PICK_COMP_TOL_PIX 10 /* picking on component layers */

/* The snap settings of an editor, kept by its window: the grid switch, the
 * feature snap mode, the type filter (line, pad, surface, arc, text; 0 never
 * snapped to) and the EDA page's two component-display flags. */
struct edt_snap_set_struc {
    int32_t grid;
    int32_t feat_mode;
    int32_t types[5];
    int32_t comp_flags[2];
};

/* The routine the viewer hands over that gives an editor's settings; none:
 * no snapping, every type, no component-display flag. */
typedef int (*edt_gsnap_settings_rtn)(int edt_num, edt_snap_set_struc *set);
int edt__gsnap_set_settings_rtn(edt_gsnap_settings_rtn rtn);
int edt__gsnap_settings(int edt_num, edt_snap_set_struc *set);

/* Result of a nearest-feature search. */
struct edt_gsnap_ge_struc {
    int32_t found;
    int32_t f_ind; /* -1 none */
    int32_t dist;  /* INT_MAX at start */
    int32_t x, y;  /* the point given, replaced by the point found */
};

/* The pick cursor of an editor: placement serial, layer, next feature
 * index; the pick-active and component-pick flags. */
struct edt_gsnap_pick_struc {
    int32_t serial;
    int32_t lyrid;
    int32_t f_ind;
    uint8_t pick_active;
    uint8_t comp_pick;
};

int edt__gsnap_snap(int edt_num, int gd, int grid, int feat, int skip, int *x, int *y);
int edt__gsnap_grid(int edt_num, int gd, int *x, int *y);
int edt__gsnap_feat(int edt_num, int gd, int skip, int *x, int *y);
int edt__gsnap_intersect(int edt_num, int lyrid, int tol, int *x, int *y);
int edt__gsnap_intersect_pair(const dml_f_struc *f1, const dml_f_struc *f2, int x, int y, int *found_p, int *xp,
                              int *yp, int *dist_p);
int edt__gsnap_profile(int edt_num, int tol, int *x, int *y);
int edt__gsnap_between(int edt_num, int lyrid, int tol, int *x, int *y);
int edt__gsnap_to_feat(int edt_num, int gd, const dml_f_struc *f, int *x, int *y);
int edt__gsnap_nearest_feat(int edt_num, int gd, int x, int y, int *lyrid_p, edt_gsnap_ge_struc *ge);
int edt__gsnap_pick_cyclic(int edt_num, int gd, int x, int y);
int edt__gsnap_pick_reset(int edt_num);
int edt__gsnap_pick_cursor_reset(int edt_num);
int edt__gsnap_pick_show(int edt_num, int lyrid, int f_ind, const mat_trans_struc *trans);
/* The pick cursor and flags of an editor, for reading. */
int edt__gsnap_pick_state(int edt_num, edt_gsnap_pick_struc *pick);

/* ---- edt_gdi_meas: the measure state (mouse state 2; handlers in edt_gdi.h) ---- */

/* The measure record of an editor. */
struct edt_measure_struc {
    int32_t phase; /* 0 waiting for the first pick, 1 first pick made */
    int16_t mode;  /* 0 point to point, 1 feature, 2 net, 3 clearances */
    int16_t net_result_display;
    int32_t x1, y1, x2, y2;
    int32_t last_picked;
    int16_t mode_of_prev_selection;
};

int edt__gdi_measure_reset(int edt_num);
/* The measure record of an editor (null for a bad editor). */
edt_measure_struc *edt__gdi_measure_rec(int edt_num);

/* ---- edt_gdisp_sync: the view for the layout editors ---- */

#define EDT_SYNC_STATUS_UNITS 581501

int edt__gdisp_eda_sync_view(int edt_num, int pv_num, int forced);

#endif
