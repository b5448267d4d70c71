/* edt_fselect.h (included from edt.h)
 *     The selection of an editor: the selected flags of its layers' features
 *     (kept by the data model) and the services on them (clear, count,
 *     limits), the single pick at a point and by layer and index with the
 *     pile-up list (edt_ffilter_pick.cpp); area selection with the drill and
 *     solder-mask pair of a filter pass (edt_ffilter_area.cpp); selections of
 *     whole layers through a filter and the highlight through a filter
 *     (edt_ffilter_sel.cpp); the handlers of the selection mouse states 15
 *     to 18 and the builder of the area command sequence
 *     (edt_ffilter_mouse.cpp).
 * Statuses: 133001 a bad editor of the services; 139001 a failed check,
 * 139006 a cancel, 139007 no affected layer, 139010 a failed allocation,
 * 139015 "max_len" below "min_len", 139016 a negative "min_len", 139017 a
 * length bound over 100 inches, 139018 lines and ovals together; 152001 an
 * editor without its EDA page. Every worker walks the affected layers, the
 * work layer first; a layer with a parts-library partner stands for it. */
#ifndef JOX_EDT_FSELECT_H
#define JOX_EDT_FSELECT_H

#include "dml.h"
#include "edt_ffilter.h"

#include <vector>

#define EDT_FSELECT_STATUS_ARG 133001
#define EDT_FFILTER_STATUS_CANCEL 139006
#define EDT_FFILTER_STATUS_NO_LYR 139007
#define EDT_FFILTER_STATUS_MIN_MAX 139015
#define EDT_FFILTER_STATUS_MIN_NEG 139016
#define EDT_FFILTER_STATUS_LEN 139017
#define EDT_FFILTER_STATUS_LINES_OVALS 139018
#define EDT_FFILTER_STATUS_NO_EDA 152001

#define EDT_PILE_MAX 10         /* features a pile-up list holds */
#define EDT_MAX_SELECTED_NUM 128 /* candidates of an inclusion pick */
#define EDT_WIDEN_HALF 1016     /* half width of a widened two-point area */
#define EDT_MAX_LEN_BOUND 1016000000

#ifndef IS_BETWEEN
#define IS_BETWEEN(lo, v, hi) ((lo) <= (v) && (v) <= (hi))
#endif

/* Area types of an area selection (the options of "area_type"). */
#define EDT_AREA_NONE 0
#define EDT_AREA_RECT 1
#define EDT_AREA_POLY 2

/* The area of one selection or highlight; the points are the editor's. */
struct filter_area_struc {
    int32_t area_type;
    int32_t inside;
    int32_t intersect;
    const mat_point_struc *points;
    int32_t num_points;
};

/* The pile-up list: the layer, the current index (the first feature of the
 * last collection, or where the next cyclic search starts), the features
 * collected and the point. */
struct pile_up {
    int32_t lyrid;
    int32_t cur;
    int32_t ind[EDT_PILE_MAX];
    int32_t num;
    int32_t x, y;
};

/* The drill and solder-mask pair of one filter pass on one copper layer. */
struct cpr2_drill_and_sm {
    int32_t cpr_lyr;
    int32_t drill_lyr; /* temporary layer with a copy of the drill features */
    int32_t sm_lyr;
};

/* The selection state of an editor, fresh at every opening. */
struct edt_fselect_state_struc {
    pile_up pile;
    mat_limits_struc sel_box;      /* emptied by every single pick */
    mat_limits_struc sel_area_box; /* the last rectangle area selection */
    std::vector<mat_point_struc> area;  /* "filter_area_xy" points */
    std::vector<mat_point_struc> gest;  /* the points of a gesture under way */
    cpr2_drill_and_sm cpr2;
};

/* One step of a worker's progress frame per layer, titled "Processing
 * layer - %s"; each answers true when the user cancelled. */
bool edt__fselect_step_open(const char *frame, int lyrid);
bool edt__fselect_step_close(const char *frame);

/* The state of an open editor, else null; made fresh when the editor
 * opens and dropped when it closes (with a filled pair emptied). */
edt_fselect_state_struc *edt__fselect_state(int edt_num);
int edt__fselect_init(int edt_num);
int edt__fselect_free(int edt_num);

/* ---- edt_ffilter_pick: selection state and single pick ---- */

int edt__fselect_clear(int edt_num, int lyrid, int redraw, int force);
int edt__fselect_count(int edt_num, int *count);
int edt__fselect_count_mode(int edt_num, int lyrid, int wanted, int *find_mode, int *count);
int edt__fselect_limits(int edt_num, mat_limits_struc *limits);
int edt__ffilter_sel_single(int edt_num, int select, int cyclic, int x, int y, int tol, int shift);
int edt__ffilter_sel_layer_feat(int edt_num, int select, int lyrid, int index);
int edt__ffilter_single_info(int edt_num, int lyrid, int index);
int edt__ffilter_pileup_on(int edt_num);
int edt__ffilter_is_comp_lyr(int lyrid, int *is_comp_p);
int edt__ffilter_comp_inactive(int edt_num, int lyrid, int f_ind, int *inactive_p);
/* The next-feature pick: *found_p 1 with the index in *f_ind_p. */
int edt__ffilter_pick_next(int edt_num, int lyrid, int x, int y, int tol, int cyclic, int unselect, int *found_p,
                           int *f_ind_p);
/* The first feature of the layer from start whose distance from the point
 * is below tol (else the first at exactly tol); -1 when none. */
int edt__ffilter_search_at(int edt_num, int lyrid, int x, int y, int tol, int start, int *f_ind_p);

/* ---- edt_ffilter_area: area selection and the drill and solder-mask pair ---- */

/* 139018 for lines and ovals together, 139017 for either with a length
 * bound over 100 inches. */
int edt__ffilter_slot_kind(int lines_only, int ovals_only, int max_len);
/* The ranges of a line or oval pass: 139001 after the failed check. */
int edt__ffilter_check_slots(int min_len, int max_len, double min_angle, double max_angle);
int edt__ffilter_area_strt(int edt_num);
int edt__ffilter_area_xy(int edt_num, int x, int y);
/* Sets the command's response to the number of features (components)
 * changed on the layers that count. */
int edt__ffilter_area_end(int edt_num, int lyrid, const char *name, int select, const f_filter *filter,
                          const filter_area_struc *area, int lines_only, int ovals_only, int min_len, int max_len,
                          double min_angle, double max_angle);
int edt__ffilter_area_filter(int edt_num, const char *name, f_filter *filter, int lyrid,
                             const filter_area_struc *area);
int edt__ffilter_cpr2_prepare(int edt_num, int lyrid, f_filter *filter, int *created_p);
int edt__ffilter_cpr2_close(int edt_num, int lyrid, int created);
/* Runs a filter pass with the pair prepared for it and closed after it on
 * every path. */
template <class F> int edt__ffilter_cpr2_pass(int edt_num, int lyrid, f_filter *filter, F pass)
{
    int created = 0;
    GEN_RAISE(edt__ffilter_cpr2_prepare(edt_num, lyrid, filter, &created));
    const int status = pass();
    const int closed = edt__ffilter_cpr2_close(edt_num, lyrid, created);
    GEN_RAISE(status);
    GEN_RAISE(closed);
    return E_OK;
}
int edt__ffilter_area_widen(int edt_num);

/* ---- edt_ffilter_sel: selections of whole layers through a filter ---- */

int edt__ffilter_sel_lines_length(int edt_num, int lyrid, const char *name, int select, int min_len, int max_len,
                                  int unselect_prev, int longest_only, const filter_area_struc *area);
int edt__ffilter_sel_reverse(int edt_num);
int edt__ffilter_sel_multi_feat(int edt_num, int select, int line, int pad, int surface, int arc, int text,
                                int resize_by, const char *syms);
int edt__ffilter_sel_multi_comp(int edt_num, int select, int select_type, const char *names);
int edt__ffilter_highlight(int edt_num, int lyrid, const char *name, const f_filter *filter,
                           const filter_area_struc *area, int lines_only, int ovals_only, int min_len, int max_len,
                           double min_angle, double max_angle);
int edt__ffilter_highlight_lyr(int edt_num, int lyrid, const char *name, const f_filter *filter,
                               const filter_area_struc *area, int lines_only, int ovals_only, int min_len,
                               int max_len, double min_angle, double max_angle);
int edt__ffilter_unselect_affected(int edt_num);
int edt__ffilter_unselect_lyr(int lyrid);

/* ---- edt_ffilter_mouse: selection mouse states ---- */

int edt__ffilter_mouse_end(int edt_num);
int edt__ffilter_cmd_filter_area(int edt_num, int lyrid, const char *name, int select, int lines_only,
                                 int ovals_only, int min_len, int max_len, double min_angle, double max_angle,
                                 int area_type, int inside, int intersect, const mat_point_struc *points,
                                 int num_points);
int edt__ffilter_clear_if_any(int edt_num);

#endif
