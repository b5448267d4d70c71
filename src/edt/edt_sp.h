/* edt_sp.h
 *     Sub-panel optimisation of an editor: the marked one-up (profile, datum,
 *     margin) on a flat panel, the repeats found on it as step-and-repeat
 *     definitions, the per-layer cut results and the one-up step's commands.
 * Part of the editor (edt); calls gen, mat, dml, gui and gdm. Statuses 146000
 * (a few entries answer 138001 or 133001, as noted). The state is a member of
 * the editor record and owns its arrays; edt__sp_free releases them.
 * Included from edt.h. */
#ifndef JOX_EDT_SP_H
#define JOX_EDT_SP_H

#include "dml.h"
#include "gen.h"
#include "mat.h"

#include <cstdint>

#define EDT_SP_STATUS_ARG 146001       /* failed precondition */
#define EDT_SP_STATUS_NO_LYR 146002    /* a layer-name field names no layer ("Layer : %s") */
#define EDT_SP_STATUS_NO_SEL 146003    /* Selected found no usable line or arc */
#define EDT_SP_STATUS_TOO_MANY 146004  /* Selected found more than 500 ("Features : %d") */
#define EDT_SP_STATUS_REG 146005       /* registration: no profile or polygon, or no fit */
#define EDT_SP_STATUS_NO_REF 146006    /* no reference layer given */
#define EDT_SP_STATUS_NO_REG_LYR 146007 /* no registration layer given */
#define EDT_SP_STATUS_NO_LAST 146008   /* Last without an earlier registration */
#define EDT_SP_STATUS_NO_PRF 146010    /* no profile shapes */
#define EDT_SP_STATUS_NO_POLY 146011   /* the profile gives no polygon */
#define EDT_SP_STATUS_EMPTY 146012     /* no reference feature inside the profile */
#define EDT_SP_STATUS_NO_SR 146013     /* no step-and-repeat definitions */
#define EDT_SP_STATUS_NO_ROW 146014    /* no list row chosen */
#define EDT_SP_STATUS_INCOMPLETE 146015 /* a layer without a complete match ("Layer : %s") */
#define EDT_SP_STATUS_NO_HL 146016     /* the chosen highlight list is empty */
#define EDT_SP_STATUS_NO_STEP 146017   /* no step name, or the commands gave no profile */
#define EDT_SP_STATUS_DECLINED 146018  /* the user declined (".no.text.no.text.123") */
#define EDT_SP_STATUS_BAD_POLY 146019  /* the command profile is not a legal polygon */
#define EDT_SP_STATUS_CANCEL 146020    /* the user cancelled a progress frame */
#define EDT_SP_STATUS_NAME 146021      /* a step or flat-copy name that is no legal entity name ("Name : %s") */
#define EDT_SP_STATUS_CB_ARG 138001    /* list buttons, mouse-state prompts and leaves */
#define EDT_SP_STATUS_GROW 133001      /* the selected-shape array cannot grow */

#define EDT_SP_MAX_SELECTED 500      /* at most this many features for Selected */
#define EDT_SP_MAX_GAP 304800000     /* chaining gap of Selected: 30 inches */
#define EDT_SP_SORT_TOL 5085         /* pad-sort shape tolerance */
#define EDT_SP_SORT_WINDOW 10170     /* pad-sort position window */
#define EDT_SP_GRID_TOL 1016         /* largest grid remainder */
#define EDT_SP_CANDIDATE_TAG 2147483647
#define EDT_SP_DATUM_PIXELS 16       /* width of the datum mark */
#define EDT_SP_NAME_LEN 199          /* longest text read from a name field */

/* The result of one layer's analysis or run. When complete is 0 both lists
 * are empty. */
struct edt_sp_cut_struc {
    int32_t lyrid;
    ind_str ind;     /* features that the repeats reproduce */
    ind_str ind_add; /* other features inside the repeat areas */
    uint8_t complete; /* every repeat matched the one-up content */
};

/* A list of layer ids, owned. */
struct edt_sp_ids_struc {
    int32_t *ids;
    int32_t num_ids;
};

/* The sub-panel state of one editor (edt->g.sp). A definition is an
 * step-and-repeat line: id -1, x, y the one-up datum in the repeat at
 * ix = iy = 0, dx, dy the spacing, nx, ny at least 1, orient 0..3 quarter
 * turns, mirror 0. */
struct edt_sp_struc {
    int32_t page_num;  /* the Sub Panel Optimization popup, -1 none */
    int32_t prf_margin; /* world units, around the profile for every area test */
    int32_t sr_draw_gd; /* the popup's drawing area, -1 until it reports */
    mat_shape_struc *shapes; /* the profile: closed chain of SEG and CURVE, owned */
    int32_t num_shape;
    int32_t x_datum, y_datum; /* one-up datum, panel coordinates */
    int32_t rect_first;       /* state 116 holds a first corner */
    int32_t rect_x1, rect_y1, rect_x2, rect_y2;
    int32_t reg_valid; /* an automatic registration succeeded */
    mat_trans_struc reg_trans;
    int32_t action; /* 0 All, 1 Affected */
    dml_sr_line_struc *s; /* the definitions, owned */
    int32_t num_s;
    edt_sp_cut_struc *cut; /* per-layer results, owned */
    int32_t num_cut;
    int32_t prf_preview_page; /* profile "Preview Popup", -1 none */
    int32_t sr_preview_page;  /* step-and-repeat "Preview Popup", -1 none */
    int32_t review_page;      /* "Review Popup", -1 none */
    mat_shape_struc *cmd_shapes; /* profile collected by the commands, owned */
    int32_t cmd_num_shape;
    dml_sr_line_struc *cmd_s; /* definitions collected by the commands, owned */
    int32_t cmd_num_s;
    int32_t cmd_x, cmd_y; /* start point of the command polygon */
    int32_t keep_flat;      /* 0 No, 1 Yes */
    int32_t complete_match; /* 0 No, 1 Yes */
};

/* ---- edt_sp: state, popup, shared routines ---- */

/* edt__sp_init
 *     Stores the routine of the layer matrix area's "Layer Operations" menu.
 * Returns 0. */
int edt__sp_init(void *rtn);
/* The stored routine, or null when none was given. */
void *edt__sp_layer_ops_rtn(void);
/* edt__sp_free
 *     At editor close: destroys the popup with its dialogs and frees every
 *     array of the state. Returns 0 or 146001. */
int edt__sp_free(int edt_num);
int edt__sp_units_changed(int edt_num);
/* edt__sp_lyr_deleted
 *     Drops all cut results (and hides the result popups) when one names the
 *     deleted layer; otherwise nothing. */
int edt__sp_lyr_deleted(int edt_num, int lyrid);
/* edt__sp_popup_open
 *     Shows the "Sub Panel Optimization" popup, creating it on first use. */
int edt__sp_popup_open(int edt_num);
int edt__sp_popup_refresh(int edt_num);
int edt__sp_close(int edt_num);
int edt__sp_step_get(int edt_num, char *name, int *id_p);
int edt__sp_lyr_field_get(int edt_num, const char *elem, int *id_p);
/* edt__sp_lyr_ids
 *     The layers to work on: action 0 every layer of the editor (read), 1 the
 *     affected ones, in matrix order. The caller frees ids->ids. */
int edt__sp_lyr_ids(int edt_num, int action, edt_sp_ids_struc *ids);
int edt__sp_lyr_ids_order(int edt_num, edt_sp_ids_struc *ids);
void edt__sp_ids_free(edt_sp_ids_struc *ids);
/* edt__sp_repeat_trans
 *     The transform from the marked one-up onto repeat (ix, iy) of a
 *     definition. */
int edt__sp_repeat_trans(int edt_num, int line, int ix, int iy, mat_trans_struc *trans);
int edt__sp_sr_reset(int edt_num);
int edt__sp_sr_list_show(int edt_num);
int edt__sp_num_3dec(char *text);
int edt__sp_cut_free(edt_sp_cut_struc **cut_p, int *num_cut_p);
int edt__sp_margin_show(int edt_num);
/* Margin field: the typed text parsed in mil or micron. */
int edt__sp_margin_set(int edt_num, const char *text);
int edt__sp_action_set(int edt_num, int action);

/* ---- edt_sp_prf: profile, datum and drawing ---- */

int edt__sp_profile_poly(const mat_shape_struc *shapes, int num_shape, int margin, const mat_trans_struc *trans,
                         mat_poly_struc **poly_p);
int edt__sp_shapes_limits(const mat_shape_struc *shapes, int num_shape, int margin, const mat_trans_struc *trans,
                          mat_limits_struc *limits);
int edt__sp_shapes_points(int gd, const mat_shape_struc *shapes, int num_shape, int margin,
                          const mat_trans_struc *trans, mat_point_struc **points_p, int *count_p);
/* edt__sp_feats_inside
 *     Indexes of the layer's live features inside the contour (pads and texts
 *     by their point, lines and arcs by both ends, surfaces by inclusion).
 * Fills *ind (the caller frees ind->ind). */
int edt__sp_feats_inside(int lyrid, const mat_cont_struc *area, ind_str *ind);
/* edt__sp_tmp_lyr_inside
 *     A temporary layer of the same step holding copies of the features inside
 *     the contour; the caller deletes it. */
int edt__sp_tmp_lyr_inside(int lyrid, const mat_cont_struc *area, int *tmp_lyrid_p);
int edt__sp_draw(int edt_num, int gd);
int edt__sp_area_draw(int edt_num);
int edt__sp_area_gd_set(int edt_num, int gd);
int edt__sp_profile_draw(int edt_num, int gd, const mat_trans_struc *trans, int width);
int edt__sp_profile_set(int edt_num, const mat_shape_struc *shapes, int num_shape);
int edt__sp_poly_leave(int edt_num);
int edt__sp_rect_set(int edt_num);
int edt__sp_profile_from_selected(int edt_num);
int edt__sp_profile_cancel(int edt_num);
int edt__sp_rect_start(int edt_num);
int edt__sp_datum_start(int edt_num);
int edt__sp_poly_start(int edt_num);
int edt__sp_prf_preview_open(int edt_num);
int edt__sp_prf_highlight(int edt_num, int lyrid);
/* mouse state 115 */
int edt__sp_datum_prompt(int edt_num);
int edt__sp_datum_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__sp_datum_leave(int edt_num, int same);
/* mouse state 116 */
int edt__sp_rect_prompt(int edt_num);
int edt__sp_rect_press(int edt_num, int gd, int clicks, int button, int modifiers, int *x, int *y, int *consumed);
int edt__sp_rect_motion(int edt_num, int gd, int modifiers, int x, int y);
int edt__sp_rect_feedback(int edt_num, int erase);
int edt__sp_rect_leave(int edt_num, int same);

/* ---- edt_sp_sr: repeat matching ---- */

/* edt__sp_generate
 *     Finds the copies of the one-up in the reference layer and replaces the
 *     definitions by them, complete grids merged. */
int edt__sp_generate(int edt_num);
int edt__sp_onup_signature(int edt_num, int sortd, mat_limits_struc limits[4]);
int edt__sp_panel_candidates(int edt_num, int sortd);
int edt__sp_sr_from_families(int edt_num, const mat_limits_struc limits[4], const mat_sort_family_struc *families,
                             int num_families);
/* edt__sp_sr_group
 *     Merges the singles of each orientation into one nx x ny line when they
 *     form a complete grid. Replaces *s_p and *num_s_p. */
int edt__sp_sr_group(dml_sr_line_struc **s_p, int *num_s_p);

/* ---- edt_sp_cut: cut analysis ---- */

/* The profile grown by the margin under the transform (none: as it lies),
 * as a contour; 146010 without profile, 146011 without polygon. */
int edt__sp_area_cont(int edt_num, const mat_trans_struc *trans, mat_cont_struc **cont_p);
int edt__sp_cut_repeat(int edt_num, int o_lyrid, int lyrid, int line, int ix, int iy, ind_str *matched,
                       ind_str *extra, int *ok_p);
int edt__sp_cut_lyr(int edt_num, int lyrid, ind_str *ind, ind_str *ind_add, uint8_t *complete_p);
/* Feature comparisons made by repeat matching so far (for measurements). */
long long edt__sp_cut_compares(void);
/* edt__sp_cut_analyse
 *     One cut record per layer of the action (0 All, 1 Affected). 146013
 *     without definitions, 146020 on cancel; the caller frees the records
 *     with edt__sp_cut_free. */
int edt__sp_cut_analyse(int edt_num, int action, edt_sp_cut_struc **cut_p, int *num_cut_p);
/* A result row: "%-18s %s" with the layer's name and "No match", or
 * "Match , Num=%d" / "Match+, Num=%d". */
int edt__sp_cut_row_text(const edt_sp_cut_struc *cut, char *text, int text_len);
int edt__sp_sr_preview(int edt_num);
int edt__sp_sr_preview_open(int edt_num);
/* Highlight Match (which 0) and Highlight + (1) of the chosen row's layer. */
int edt__sp_sr_preview_highlight(int edt_num, int lyrid, int which);
int edt__sp_review_open(int edt_num);

/* ---- edt_sp_cmd: the "sub_pnl_" commands and the one-up step ---- */

/* A yes/no question: *ok_p 1 for yes. */
typedef int (*edt_sp_question_rtn)(int edt_num, const char *question, int *ok_p);
int edt__sp_set_question_rtn(edt_sp_question_rtn rtn);
bool edt__sp_name_legal(const char *name);
int edt__sp_apply(int edt_num);
int edt__sp_ok(int edt_num);
int edt__sp_cmds_issue(int edt_num);
int edt__sp_cmd_sr_reset(int edt_num);
int edt__sp_cmd_sr_add(int edt_num, int x, int y, int nx, int ny, int dx, int dy, int angle);
int edt__sp_cmd_poly_strt(int edt_num, int x, int y);
int edt__sp_cmd_poly_seg(int edt_num, int x, int y);
int edt__sp_cmd_poly_crv(int edt_num, int xc, int yc, int xe, int ye, int cw);
/* edt__sp_cmd_exec
 *     sub_pnl_exec: world values and yes flags (1 yes). */
int edt__sp_cmd_exec(int edt_num, const char *step, int x_datum, int y_datum, int action, int prf_margin,
                     int keep_flat, int complete_match);
int edt__sp_run(int edt_num, const char *step, int action, int keep_flat, int complete_match,
                edt_sp_cut_struc **cut_p, int *num_cut_p);
int edt__sp_onup_step_cut(int edt_num, const char *step, const edt_sp_ids_struc *ids, int *stpid_p);

/* ---- edt_sp_reg: one-up layer registration ---- */

int edt__sp_reg_auto(int edt_num);
int edt__sp_register(int edt_num, int ref_lyrid, int reg_lyrid);
int edt__sp_reg_last(int edt_num);
/* Copies a layer to every repeat of the definitions, in place of what it held. */
int edt__sp_spread_repeats(int edt_num, int lyrid);


/* A failed check of the sub-panel modules: reported as INTERNAL with the
 * condition and place, the error sound, then the status. */
int edt__sp_bad(const char *what, const char *file, int line, int status);
#define SP_ASSERT(cond, status)                                                                                      \
    do {                                                                                                             \
        if (!(cond))                                                                                                 \
            return edt__sp_bad("(" #cond ")", __FILE__, __LINE__, (status));                                        \
    } while (0)

#endif
